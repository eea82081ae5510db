// The toolkit combo boxes with real keyboard and pointer input: completion
// of typed text, the auto-complete list (filtering behind address prefixes,
// arrow keys, Enter), keys of a closed combo that skip disabled items, and
// the dropped list chosen with the pointer, where disabled items cannot be
// chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/testing/RealInput.h"
#include "toolkit/controls/ExtComboBox.h"
#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include "ExtLabelEditTestUtil.h"

namespace {

// Pumps like the program's message loop: each message is offered to the
// windows' PreTranslateMessage first.
template <class Done>
bool PumpPre(Done done, DWORD timeoutMs = 3000)
{
    return afxtest::PumpUntilTranslated(done, timeoutMs);
}

void Settle(DWORD ms = 80)
{
    PumpPre([] { return false; }, ms);
}

void TypeKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    Settle(60);
}

class ComboHost : public CWnd
{
public:
    CExtComboBox combo;
    struct Cmd
    {
        UINT code;
        int sel;
    };
    std::vector<Cmd> cmds;
    bool Open(DWORD dwComboStyle, std::initializer_list<const char*> items)
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        if (!CreateEx(WS_EX_TOPMOST, lpszClass, _T("Combo test"), WS_POPUP | WS_VISIBLE | WS_BORDER, 80, 80, 320, 260,
                      NULL, NULL))
            return false;
        if (!combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_HASSTRINGS | dwComboStyle,
                          CRect(10, 10, 250, 200), this, 200))
            return false;
        combo.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        for (const char* s : items)
            combo.AddString(s);
        realinput::Front(m_hWnd);
        return true;
    }
    ~ComboHost() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }
    // An owner-drawn drop-down list of 100 nodes, the first one selected.
    bool OpenHundredNodes()
    {
        if (!Open(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, {}))
            return false;
        for (int i = 0; i < 100; i++) {
            CString s;
            s.Format(_T("Knoten %d"), i);
            combo.AddString(s);
        }
        combo.SetCurSel(0);
        return true;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 200)
            cmds.push_back(Cmd{HIWORD(wParam), combo.GetCurSel()});
        return CWnd::OnCommand(wParam, lParam);
    }
    int Count(UINT code) const
    {
        int n = 0;
        for (const Cmd& c : cmds)
            n += c.code == code;
        return n;
    }
    CString Text()
    {
        CString s;
        combo.GetWindowText(s);
        return s;
    }
    std::pair<int, int> EditSel()
    {
        DWORD dw = combo.GetEditSel();
        return {(int)LOWORD(dw), (int)HIWORD(dw)};
    }
};

} // namespace

TEST(ExtComboBox, TypedTextIsCompletedFromTheList)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"Abcde", "abx", "Zeta"}));
    ASSERT_TRUE(host.combo.GetEditCtrl() != NULL);
    host.combo.GetEditCtrl()->SetFocus();
    TypeKey('A');
    TypeKey('B');
    EXPECT_TRUE(PumpPre([&] { return host.Text() == "Abcde"; }));
    EXPECT_EQ(host.EditSel(), std::make_pair(2, 5)); // the completed tail is selected
    // Backspace removes the selected tail and completes nothing.
    TypeKey(VK_BACK);
    Settle();
    EXPECT_STREQ((LPCTSTR)host.Text(), "Ab");
    // Case-sensitive completion picks the item that matches exactly.
    host.combo.SetWindowText("");
    host.combo.SetAutoCompleteCaseSensitive(true);
    TypeKey('A'); // typed lower-case: no Shift
    TypeKey('B');
    EXPECT_TRUE(PumpPre([&] { return host.Text() == "abx"; }));
    EXPECT_EQ(host.EditSel(), std::make_pair(2, 3));
    // Without completion the typed text stays as it is.
    host.combo.SetWindowText("");
    host.combo.SetAutoComplete(false);
    TypeKey('Z');
    Settle();
    EXPECT_STREQ((LPCTSTR)host.Text(), "z");
}

TEST(ExtComboBox, AutoCompleteListFiltersBehindPrefixesAndCommitsWithEnter)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"http://www.ondrafix.de", "ftp://ondrafix.com",
                                                           "www.example.org", "ondra", "Otto", "wwwstats"}));
    host.combo.SetAutoComplete(false);
    host.combo.SetAutoCompleteList(true);
    host.combo.GetEditCtrl()->SetFocus();
    TypeKey('O');
    TypeKey('N');
    TypeKey('D');
    ASSERT_TRUE(PumpPre([&] { return host.combo.IsAutoCompleteListVisible(); }));
    CExtComboBoxFilterPopupListBox* pList = host.combo.m_pAutoCompleteList;
    ASSERT_TRUE(pList != NULL);
    std::vector<std::string> shown;
    for (int i = 0; i < pList->GetCount(); i++) {
        CString s;
        pList->GetText(i, s);
        shown.push_back((LPCTSTR)s);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"http://www.ondrafix.de", "ftp://ondrafix.com", "ondra"}));
    // The list sits under the combo, at least 150 pixels wide.
    RECT rcCombo, rcList;
    host.combo.GetWindowRect(&rcCombo);
    pList->GetWindowRect(&rcList);
    EXPECT_EQ(rcList.left, rcCombo.left);
    EXPECT_EQ(rcList.top, rcCombo.bottom);
    // Down previews the item in the combo; Enter takes it and hides the list.
    TypeKey(VK_DOWN);
    EXPECT_EQ(pList->GetCurSel(), 0);
    EXPECT_STREQ((LPCTSTR)host.Text(), "http://www.ondrafix.de");
    TypeKey(VK_DOWN);
    EXPECT_STREQ((LPCTSTR)host.Text(), "ftp://ondrafix.com");
    host.cmds.clear();
    TypeKey(VK_RETURN);
    EXPECT_FALSE(host.combo.IsAutoCompleteListVisible());
    EXPECT_EQ(host.combo.GetCurSel(), 1);
    EXPECT_GE(host.Count(CBN_SELENDOK), 1);
    // Typing the prefix with the host name matches none of the prefixed items.
    host.combo.SetWindowText("");
    for (WORD vk : {'W', 'W', 'W'})
        TypeKey(vk);
    ASSERT_TRUE(PumpPre([&] { return host.combo.IsAutoCompleteListVisible(); }));
    ASSERT_EQ(pList->GetCount(), 1);
    CString strOnly;
    pList->GetText(0, strOnly);
    EXPECT_STREQ((LPCTSTR)strOnly, "wwwstats");
    // Escape hides the list and keeps its size for the next time.
    RECT rcBefore;
    pList->GetWindowRect(&rcBefore);
    TypeKey(VK_ESCAPE);
    EXPECT_FALSE(host.combo.IsAutoCompleteListVisible());
    EXPECT_EQ(host.combo.m_nAutoCompleteWidth, rcBefore.right - rcBefore.left);
}

TEST(ExtComboBox, ClosedComboKeysSkipDisabledItems)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWNLIST, {"eins", "zwei", "drei", "vier"}));
    host.combo.EnableItem(0, false);
    host.combo.EnableItem(2, false);
    host.combo.SetFocus();
    Settle();
    TypeKey(VK_DOWN); // no current item: the first selectable one
    EXPECT_EQ(host.combo.GetCurSel(), 1);
    EXPECT_EQ(host.Count(CBN_SELENDOK), 1);
    EXPECT_EQ(host.Count(CBN_SELCHANGE), 1);
    TypeKey(VK_DOWN); // over the disabled "drei"
    EXPECT_EQ(host.combo.GetCurSel(), 3);
    host.cmds.clear();
    TypeKey(VK_DOWN); // nothing below: nothing sent
    EXPECT_EQ(host.combo.GetCurSel(), 3);
    EXPECT_TRUE(host.cmds.empty());
    TypeKey(VK_HOME); // the first item is disabled
    EXPECT_EQ(host.combo.GetCurSel(), 1);
    host.cmds.clear();
    TypeKey(VK_UP); // all above are disabled: nothing changes, nothing is sent
    EXPECT_EQ(host.combo.GetCurSel(), 1);
    EXPECT_TRUE(host.cmds.empty());
    // Programmatic selection notifies only with that option.
    host.combo.SetCurSel(3);
    EXPECT_TRUE(host.cmds.empty());
    host.combo.SetNotifyProgrammatic(true);
    host.combo.SetCurSel(1);
    EXPECT_EQ(host.Count(CBN_SELENDOK), 1);
    host.combo.SetCurSel(1); // the same index: nothing
    EXPECT_EQ(host.Count(CBN_SELENDOK), 1);
}

TEST(ExtComboBox, DroppedListIsChosenWithThePointerButNotItsDisabledItems)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, {"Rot", "Gruen", "Blau", "Gelb"}));
    host.combo.EnableItem(1, false);
    host.combo.SetCurSel(0);
    RECT rc;
    host.combo.GetWindowRect(&rc);
    POINT ptButton = {rc.right - 6, (rc.top + rc.bottom) / 2};
    realinput::Click(ptButton);
    ASSERT_TRUE(PumpPre([&] { return host.combo.GetDroppedState() != FALSE; }));
    ASSERT_TRUE(PumpPre([&] { return host.combo.m_pPopupList != NULL; }));
    HWND hList = host.combo.m_pPopupList->m_hWnd;
    auto itemPoint = [&](int n) {
        RECT r;
        ::SendMessage(hList, LB_GETITEMRECT, n, (LPARAM)&r);
        POINT pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(hList, &pt);
        return pt;
    };
    // A click on the disabled item does nothing and the list stays open.
    realinput::Click(itemPoint(1));
    Settle(200);
    EXPECT_TRUE(host.combo.GetDroppedState() != FALSE);
    EXPECT_EQ(host.combo.GetCurSel(), 0);
    // A click on an enabled item takes it.
    realinput::Click(itemPoint(2));
    EXPECT_TRUE(PumpPre([&] { return host.combo.GetDroppedState() == FALSE; }));
    EXPECT_EQ(host.combo.GetCurSel(), 2);
    EXPECT_GE(host.Count(CBN_SELCHANGE), 1);
    ::SetCursorPos(2, 2);
}

TEST(ExtComboBox, DroppedListScrollsWithAThemedBarAndTheFaceGoesThroughTheAnimationSite)
{
    ComboHost host;
    ASSERT_TRUE(host.OpenHundredNodes());
    host.combo.UpdateWindow();
    // The face goes through the animation site with the toolkit's default
    // parameters: no steps, the new look at once.
    EXPECT_EQ(host.combo.GetAnimationStepCount(0), 0);
    const int nStateBefore = host.combo.GetLastPaintedState();
    RECT rc;
    host.combo.GetWindowRect(&rc);
    realinput::Click(POINT{rc.right - 6, (rc.top + rc.bottom) / 2});
    ASSERT_TRUE(PumpPre([&] { return host.combo.GetDroppedState() != FALSE; }));
    ASSERT_TRUE(PumpPre([&] { return host.combo.m_pPopupList != NULL; }));
    EXPECT_TRUE(PumpPre([&] { return host.combo.GetLastPaintedState() != nStateBefore; }));
    EXPECT_FALSE(host.combo.GetAnimationFrame(true).IsEmpty());
    EXPECT_FALSE(host.combo.GetAnimationFrame(false).IsEmpty());
    EXPECT_FALSE(host.combo.IsAnimationInProgress(0));
    // The dropped list's scroll bar is the toolkit's, over the list's own.
    auto* pList = dynamic_cast<CExtNCSB<CExtComboBoxPopupListBox>*>(host.combo.m_pPopupList);
    ASSERT_TRUE(pList != NULL);
    EXPECT_TRUE(PumpPre([&] {
        CExtScrollBar* pBar = pList->NcsbGetBar(false);
        return pBar != NULL && pBar->IsWindowVisible();
    }));
    CExtScrollBar* pBar = pList->NcsbGetBar(false);
    ASSERT_TRUE(pBar != NULL);
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(pBar->GetScrollInfo(&si, SIF_ALL));
    EXPECT_EQ(si.nMax, 99);
    // Scrolling the list moves the themed bar's thumb.
    ::SendMessage(pList->m_hWnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_TRUE(PumpPre([&] { return pBar->GetScrollPos() > 0; }));
    TypeKey(VK_ESCAPE);
    EXPECT_TRUE(PumpPre([&] { return host.combo.GetDroppedState() == FALSE; }));
    ::SetCursorPos(2, 2);
}

// The drop-down list gets its themed bars' containers when it is attached,
// before it has ever been shown; they stay hidden until it shows.
TEST(ExtComboBox, AttachedListLaysOutItsThemedBarsAtOnce)
{
    ComboHost host;
    ASSERT_TRUE(host.OpenHundredNodes());
    COMBOBOXINFO cbi = {sizeof(cbi)};
    ASSERT_TRUE(::GetComboBoxInfo(host.combo.m_hWnd, &cbi));
    ASSERT_FALSE(::IsWindowVisible(cbi.hwndList));
    auto* pList = dynamic_cast<CExtNCSB<CExtComboBoxPopupListBox>*>(host.combo.GetPopupListBox(cbi.hwndList));
    ASSERT_TRUE(pList != NULL);
    for (int nKind : {CExtNCSB_ScrollContainer::ENCSB_HORZ, CExtNCSB_ScrollContainer::ENCSB_VERT,
                      CExtNCSB_ScrollContainer::ENCSB_CORNER}) {
        CWnd* pContainer = pList->NcsbGetContainer(nKind);
        ASSERT_TRUE(pContainer != NULL) << nKind;
        EXPECT_FALSE(pContainer->IsWindowVisible()) << nKind;
    }
}

TEST(ExtComboBox, ItemRecordsFollowTheList)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWNLIST, {"a", "b"}));
    EXPECT_EQ(host.combo.m_arrItems.GetSize(), 2);
    host.combo.InsertString(0, "z");
    ASSERT_EQ(host.combo.m_arrItems.GetSize(), 3);
    EXPECT_STREQ((LPCTSTR)host.combo.GetItemRecord(0)->GetCell(0)->m_strText, "z");
    host.combo.DeleteString(1);
    EXPECT_STREQ((LPCTSTR)host.combo.GetItemRecord(1)->GetCell(0)->m_strText, "b");
    // Column widths: none stored gives 25, below 25 becomes 25, a stored 0 hides the column.
    EXPECT_EQ(host.combo.GetColumnWidth(0), 25);
    host.combo.SetColumnWidth(1, 10);
    EXPECT_EQ(host.combo.GetColumnWidth(1), 25);
    host.combo.SetColumnWidth(2, 0);
    EXPECT_EQ(host.combo.GetColumnWidth(2), 0);
    host.combo.SetNotifyProgrammatic(true);
    host.combo.ResetContent();
    EXPECT_EQ(host.combo.m_arrItems.GetSize(), 0);
    EXPECT_EQ(host.Count(CBN_SELCHANGE), 1); // sent even with nothing selected
}

// Drawing an item fills its rectangle first; the fill of the last item runs
// down to the bottom of the combo's client area when the item ends above it,
// in the selection field as well (there in the combo's own background
// colour), and never further than that.
TEST(ExtComboBox, LastItemFillRunsToTheCombosClientBottom)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, {"a", "b"}));
    const COLORREF clrField = RGB(10, 200, 30), clrMark = RGB(250, 0, 250);
    host.combo.SetBkColor(clrField);
    RECT rcClient;
    host.combo.GetClientRect(&rcClient);
    const int cy = rcClient.bottom + 40;
    CClientDC dcScreen(&host.combo);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, 60, cy));
    CBitmap* pOld = dc.SelectObject(&bmp);
    const COLORREF clrWindow = dc.GetNearestColor(g_PaintManager->GetColor(COLOR_WINDOW, &host.combo));
    struct Case
    {
        UINT nItem, nState;
        int nTop, nBottom;
        COLORREF clrFill; // expected between the item's bottom and the client bottom
    } cases[] = {
        {1, ODS_COMBOBOXEDIT, 2, rcClient.bottom - 4, dc.GetNearestColor(clrField)},
        {1, 0, 2, rcClient.bottom - 4, clrWindow},
        {0, ODS_COMBOBOXEDIT, 2, rcClient.bottom - 4, dc.GetNearestColor(clrMark)}, // not the last item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nItem << " " << c.nState);
        dc.FillSolidRect(0, 0, 60, cy, clrMark);
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = c.nItem;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = c.nState;
        dis.hwndItem = host.combo.m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        ::SetRect(&dis.rcItem, 0, c.nTop, 60, c.nBottom);
        host.combo.DrawItem(&dis);
        EXPECT_EQ(dc.GetPixel(55, c.nBottom + 1), c.clrFill);
        EXPECT_EQ(dc.GetPixel(55, rcClient.bottom - 1), c.clrFill);
        EXPECT_EQ(dc.GetPixel(55, rcClient.bottom), dc.GetNearestColor(clrMark));
    }
    // A last item drawn for a taller list window than the combo: the fill stops at the combo's bottom.
    dc.FillSolidRect(0, 0, 60, cy, clrMark);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_COMBOBOX;
    dis.itemID = 1;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = host.m_hWnd;
    dis.hDC = dc.GetSafeHdc();
    ::SetRect(&dis.rcItem, 0, rcClient.bottom + 2, 60, rcClient.bottom + 18);
    host.combo.DrawItem(&dis);
    EXPECT_EQ(dc.GetPixel(55, rcClient.bottom + 17), clrWindow);
    EXPECT_EQ(dc.GetPixel(55, rcClient.bottom + 19), dc.GetNearestColor(clrMark));
    dc.SelectObject(pOld);
}

// The animation starts afresh over the client area when the combo is attached
// to its window and whenever it is sized: no picture of the old size stays.
TEST(ExtComboBox, AnimationStartsAfreshWhenAttachedAndWhenSized)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWNLIST, {}));
    auto fillFrames = [](CExtComboBoxBase& combo) {
        ASSERT_TRUE(combo.GetAnimationFrame(false).CreateSolidColor(RGB(255, 0, 0), CSize(4, 4), 255, false));
        ASSERT_TRUE(combo.GetAnimationFrame(true).CreateSolidColor(RGB(0, 0, 255), CSize(4, 4), 255, false));
        const RECT rcStale = {1, 2, 3, 4};
        combo.SetAnimationRect(&rcStale);
    };
    auto expectFresh = [](CExtComboBoxBase& combo) {
        EXPECT_TRUE(combo.AreAnimationFramesEmpty());
        RECT rcClient, rcAnimation;
        combo.GetClientRect(&rcClient);
        combo.GetAnimationRect(&rcAnimation);
        EXPECT_TRUE(::EqualRect(&rcClient, &rcAnimation))
            << rcAnimation.left << "," << rcAnimation.top << "," << rcAnimation.right << "," << rcAnimation.bottom;
    };
    {
        SCOPED_TRACE("attached to a combo that exists");
        HWND hWnd = ::CreateWindow(_T("COMBOBOX"), _T(""), WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                                   10, 220, 150, 100, host.m_hWnd, (HMENU)201, NULL, NULL);
        ASSERT_TRUE(hWnd != NULL);
        CExtComboBox combo;
        fillFrames(combo);
        ASSERT_TRUE(combo.SubclassWindow(hWnd));
        expectFresh(combo);
        combo.DestroyWindow();
    }
    {
        SCOPED_TRACE("sized");
        fillFrames(host.combo);
        host.combo.SetWindowPos(NULL, 0, 0, 180, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        expectFresh(host.combo);
    }
}

// A face change captures the end picture; only an empty start picture is
// filled from it, a start picture once there stays.
TEST(ExtComboBox, FaceChangesFillOnlyAnEmptyStartPicture)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWNLIST, {"Knoten 1"}));
    CRect rc;
    host.combo.GetClientRect(&rc);
    CClientDC dcScreen(&host.combo);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, rc.Width(), rc.Height()));
    CBitmap* pOld = dc.SelectObject(&bmp);
    auto same = [](const CExtBitmap& a, const CExtBitmap& b) {
        SIZE sa = a.GetSize(), sb = b.GetSize();
        if (sa.cx != sb.cx || sa.cy != sb.cy || sa.cx == 0)
            return false;
        for (int y = 0; y < sa.cy; y++)
            for (int x = 0; x < sa.cx; x++)
                if (a.GetPixelColor(x, y) != b.GetPixelColor(x, y))
                    return false;
        return true;
    };
    host.combo.PaintComboFace(false, false, &dc);
    host.combo.GetAnimationFrame(false).Empty();
    host.combo.GetAnimationFrame(true).Empty();
    // Dropped: the first picture is both start and end.
    host.combo.PaintComboFace(true, false, &dc);
    const CExtBitmap bmpDropped = host.combo.GetAnimationFrame(true);
    ASSERT_FALSE(bmpDropped.IsEmpty());
    EXPECT_TRUE(same(host.combo.GetAnimationFrame(false), bmpDropped));
    // Closed: a new end picture, the start picture stays.
    host.combo.PaintComboFace(false, false, &dc);
    const CExtBitmap bmpClosed = host.combo.GetAnimationFrame(true);
    ASSERT_FALSE(same(bmpClosed, bmpDropped));
    EXPECT_TRUE(same(host.combo.GetAnimationFrame(false), bmpDropped));
    // Dropped again: still the first start picture, not the last end picture.
    host.combo.PaintComboFace(true, false, &dc);
    EXPECT_TRUE(same(host.combo.GetAnimationFrame(true), bmpDropped));
    EXPECT_TRUE(same(host.combo.GetAnimationFrame(false), bmpDropped));
    dc.SelectObject(pOld);
}

namespace {

// A tool bar as the themes see one, whose tip for a point is "Knotenliste".
class CTipBar : public CWnd, public IExtPaintBar
{
public:
    mutable POINT m_ptAsked = {-1, -1};
    mutable HWND m_hWndAsked = NULL;
    int PaintBar_GetKind() const override { return PB_TOOL_BAR; }
    bool PaintBar_IsTransparent() const override { return false; }
    HWND PaintBar_GetDockSite() const override { return NULL; }
    HWND PaintBar_GetDockBar() const override { return NULL; }
    bool PaintBar_IsFloating() const override { return false; }
    bool PaintBar_IsDockedHorizontally() const override { return true; }
    bool PaintBar_IsDockedVertically() const override { return false; }
    BYTE PaintBar_GetOptions() const override { return 0; }
    DWORD PaintBar_GetBarStyle() const override { return 0; }
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override
    {
        m_ptAsked = point;
        if (pTI == NULL)
            return 7;
        m_hWndAsked = pTI->hwnd;
        pTI->lpszText = (LPTSTR)malloc(32);
        lstrcpy(pTI->lpszText, _T("Knotenliste"));
        return 7;
    }
};

} // namespace

// A combo in a tool bar shows the bar's tip for it in its own tooltip control,
// and the framework shows none itself.
TEST(ExtComboBox, ToolTipsAreOnAndABarsTipShowsInTheCombosOwnControl)
{
    CExtComboBox fresh;
    EXPECT_NE(0u, fresh.m_nFlags & WF_TOOLTIPS);

    CTipBar bar;
    ASSERT_TRUE(
        bar.CreateEx(0, AfxRegisterWndClass(0), _T("Leiste"), WS_POPUP | WS_VISIBLE, CRect(60, 60, 460, 120), NULL, 0));
    CExtComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(30, 5, 230, 150), &bar, 300));
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = combo.m_hWnd;
    combo.GetClientRect(&ti.rect);
    const RECT rcTool = ti.rect;
    EXPECT_EQ(-1, combo.OnToolHitTest(CPoint(4, 3), &ti));
    EXPECT_EQ(34, bar.m_ptAsked.x);
    EXPECT_EQ(8, bar.m_ptAsked.y);
    EXPECT_EQ(bar.m_hWnd, bar.m_hWndAsked);
    EXPECT_EQ(combo.m_hWnd, ti.hwnd);
    EXPECT_TRUE(::EqualRect(&rcTool, &ti.rect));
    EXPECT_TRUE(ti.lpszText == NULL);
    ASSERT_TRUE(combo.m_wndToolTip.m_hWnd != NULL);
    CString strTip;
    combo.m_wndToolTip.GetText(strTip, &combo, 1);
    EXPECT_STREQ(_T("Knotenliste"), (LPCTSTR)strTip);
    combo.DestroyWindow();
    bar.DestroyWindow();
}

// The edit of a combo in a tool bar, and a toolkit edit in a tool bar, show the
// bar's tip in the edit's own tooltip control; the tool record is put back.
TEST(ExtComboBox, EditsInAToolBarShowTheBarsTipInTheirOwnControl)
{
    CTipBar bar;
    ASSERT_TRUE(
        bar.CreateEx(0, AfxRegisterWndClass(0), _T("Leiste"), WS_POPUP | WS_VISIBLE, CRect(60, 60, 460, 120), NULL, 0));
    CExtComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(30, 5, 230, 150), &bar, 300));
    CExtEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(250, 5, 350, 25), &bar, 301));
    CExtEditBase* edits[] = {(CExtEditBase*)combo.GetEditCtrl(), &edit};
    for (CExtEditBase* pEdit : edits) {
        ASSERT_TRUE(pEdit != NULL);
        SCOPED_TRACE(pEdit == &edit ? "edit" : "combo edit");
        bar.m_ptAsked = POINT{-1, -1};
        bar.m_hWndAsked = NULL;
        TOOLINFO ti = {};
        ti.cbSize = sizeof(ti);
        ti.hwnd = pEdit->m_hWnd;
        pEdit->GetClientRect(&ti.rect);
        const RECT rcTool = ti.rect;
        EXPECT_EQ(-1, pEdit->OnToolHitTest(CPoint(4, 3), &ti));
        POINT ptExpected = {4, 3};
        pEdit->MapWindowPoints(&bar, &ptExpected, 1);
        EXPECT_EQ(ptExpected.x, bar.m_ptAsked.x);
        EXPECT_EQ(ptExpected.y, bar.m_ptAsked.y);
        EXPECT_EQ(bar.m_hWnd, bar.m_hWndAsked);
        EXPECT_EQ(pEdit->m_hWnd, ti.hwnd);
        EXPECT_TRUE(::EqualRect(&rcTool, &ti.rect));
        EXPECT_TRUE(ti.lpszText == NULL);
        ASSERT_TRUE(pEdit->m_wndToolTip.m_hWnd != NULL);
        CString strTip;
        pEdit->m_wndToolTip.GetText(strTip, pEdit, 1);
        EXPECT_STREQ(_T("Knotenliste"), (LPCTSTR)strTip);
    }
    edit.DestroyWindow();
    combo.DestroyWindow();
    bar.DestroyWindow();
}

// The combo's tooltip control is made on the first key or mouse message that
// reaches its pre-translation, and not while a popup menu tracks.
TEST(ExtComboBox, FirstKeyOrMouseMessageMakesTheToolTipControl)
{
    for (UINT nMsg : {(UINT)WM_KEYDOWN, (UINT)WM_MOUSEMOVE, (UINT)WM_TIMER}) {
        SCOPED_TRACE(nMsg);
        ComboHost host;
        ASSERT_TRUE(host.Open(CBS_DROPDOWN, {"Abcde"}));
        ASSERT_TRUE(host.combo.m_wndToolTip.m_hWnd == NULL);
        MSG msg = {host.combo.m_hWnd, nMsg, nMsg == WM_KEYDOWN ? (WPARAM)VK_SHIFT : 0, 0};
        host.combo.PreTranslateMessage(&msg);
        EXPECT_EQ(host.combo.m_wndToolTip.m_hWnd != NULL, nMsg != WM_TIMER);
    }
}

// The auto-complete list draws its items by sending WM_DRAWITEM to itself;
// hovering below the last item changes nothing; the combo's parent being sized,
// or any message of the family while a control bar is dragged, hides it, and
// the hook is told so, except for a key (which would be swallowed).
TEST(ExtComboBox, AutoCompleteListHoverDrawingAndOutsideEvents)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"ondra 1", "ondra 2", "ondra 3"}));
    host.combo.SetAutoComplete(false);
    host.combo.SetAutoCompleteList(true);
    host.combo.ShowAutoCompleteList(_T("ond"));
    ASSERT_TRUE(host.combo.IsAutoCompleteListVisible());
    CExtComboBoxFilterPopupListBox* pList = host.combo.m_pAutoCompleteList;
    ASSERT_TRUE(pList != NULL);
    ASSERT_EQ(pList->GetCount(), 3);
    struct CDrawCount : CExtHookSink
    {
        int m_n = 0;
        bool OnHookWndMsg(LRESULT&, HWND, UINT nMessage, WPARAM&, LPARAM&) override
        {
            m_n += nMessage == WM_DRAWITEM;
            return false;
        }
    } draws;
    ASSERT_TRUE(draws.SetupHookWndSink(pList->m_hWnd, false, true));
    pList->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(draws.m_n, 3);
    draws.SetupHookWndSink(pList->m_hWnd, true);

    pList->SetCurSel(0);
    RECT rcLast, rcClient;
    pList->GetItemRect(2, &rcLast);
    pList->GetClientRect(&rcClient);
    ASSERT_LT(rcLast.bottom + 4, rcClient.bottom);
    pList->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, rcLast.bottom + 3));
    EXPECT_EQ(pList->GetCurSel(), 0);
    pList->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, (rcLast.top + rcLast.bottom) / 2));
    EXPECT_EQ(pList->GetCurSel(), 2);

    MSG msg = {host.m_hWnd, WM_SIZE, 0, MAKELPARAM(300, 200)};
    EXPECT_TRUE(host.combo.OnSpySecondChance(&msg));
    EXPECT_FALSE(host.combo.IsAutoCompleteListVisible());
    // The list hidden already: still handled while the combo is visible, not once the combo is hidden.
    EXPECT_TRUE(host.combo.OnSpySecondChance(&msg));
    EXPECT_FALSE(host.combo.IsAutoCompleteListVisible());
    host.combo.ShowWindow(SW_HIDE);
    EXPECT_FALSE(host.combo.OnSpySecondChance(&msg));
    host.combo.ShowWindow(SW_SHOW);

    bool (*pfnOld)() = CExtPopupMenuWnd::g_pfnIsBarDragging;
    CExtPopupMenuWnd::g_pfnIsBarDragging = [] { return true; };
    for (UINT nMsg : {(UINT)WM_PAINT, (UINT)WM_KEYDOWN}) {
        SCOPED_TRACE(nMsg);
        host.combo.ShowAutoCompleteList(_T("ond"));
        ASSERT_TRUE(host.combo.IsAutoCompleteListVisible());
        MSG m = {host.combo.m_hWnd, nMsg, 0, 0};
        EXPECT_EQ(host.combo.OnSpySecondChance(&m), nMsg != WM_KEYDOWN);
        EXPECT_FALSE(host.combo.IsAutoCompleteListVisible());
    }
    CExtPopupMenuWnd::g_pfnIsBarDragging = pfnOld;
}

// The auto-complete list's entries let go of the combo's records the combo
// deletes: one string, all of them, and all at the end of the window.
TEST(ExtComboBox, TheAutoCompleteListLetsGoOfRecordsTheComboDeletes)
{
    for (UINT nMsg : {(UINT)CB_DELETESTRING, (UINT)CB_RESETCONTENT, (UINT)WM_DESTROY}) {
        SCOPED_TRACE(nMsg);
        ComboHost host;
        ASSERT_TRUE(host.Open(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"ondra 1", "ondra 2", "ondra 3"}));
        host.combo.SetAutoComplete(false);
        host.combo.SetAutoCompleteList(true);
        host.combo.ShowAutoCompleteList(_T("ond"));
        CExtComboBoxFilterPopupListBox* pList = host.combo.m_pAutoCompleteList;
        ASSERT_TRUE(pList != NULL);
        ASSERT_EQ(pList->GetCount(), 3);
        for (int i = 0; i < 3; i++)
            ASSERT_EQ(pList->ItemRecord(i), host.combo.GetItemRecord(i)) << i;
        if (nMsg == WM_DESTROY)
            host.combo.DestroyWindow();
        else
            host.combo.SendMessage(nMsg, 1, 0);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(pList->ItemRecord(i) == NULL, nMsg != CB_DELETESTRING || i == 1) << i;
        if (pList->m_hWnd != NULL)
            pList->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

// Without CBS_HASSTRINGS the combo measures nothing.
TEST(ExtComboBox, AComboWithoutStringsMeasuresNothing)
{
    struct CMeasureCombo : CExtComboBox
    {
        using CExtComboBox::MeasureItem;
    };
    afxtest::ParentWnd parent;
    CMeasureCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(5, 5, 200, 150),
                             &parent.wnd, 300));
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_COMBOBOX;
    mis.itemID = (UINT)-1;
    mis.itemWidth = mis.itemHeight = 99;
    combo.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 99u);
    EXPECT_EQ(mis.itemHeight, 99u);
    combo.DestroyWindow();
}

// The combo's own end of window only lets go of the hooks and the item
// records: the auto-complete list is left to the outside-event rule, which
// does not apply to a hidden combo, so its list keeps its place and no size
// is taken.
TEST(ExtComboBox, DestroyingTheComboDropsItsRecordsAndLeavesTheListToTheOutsideEvents)
{
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"ondra 1", "ondra 2"}));
    host.combo.SetAutoComplete(false);
    host.combo.SetAutoCompleteList(true);
    host.combo.ShowAutoCompleteList(_T("ond"));
    ASSERT_TRUE(host.combo.IsAutoCompleteListVisible());
    host.combo.ShowWindow(SW_HIDE);
    ASSERT_TRUE(host.combo.IsAutoCompleteListVisible());
    ASSERT_EQ(host.combo.m_arrItems.GetSize(), 2);
    host.combo.DestroyWindow();
    EXPECT_EQ(host.combo.m_arrItems.GetSize(), 0);
    EXPECT_TRUE(host.combo.m_pAutoCompleteList != NULL && host.combo.m_pAutoCompleteList->m_hWnd != NULL
                && ::IsWindowVisible(host.combo.m_pAutoCompleteList->m_hWnd));
    EXPECT_EQ(host.combo.m_nAutoCompleteWidth, -1);
    EXPECT_EQ(host.combo.m_nAutoCompleteHeight, -1);
}

// Page keys in the dropped list move the top and the selection by pages; the
// parent hears of a selection change only when the selection really changed.
TEST(ExtComboBox, DroppedListPageKeysNotifyOnlyASelectionChange)
{
    ComboHost host;
    ASSERT_TRUE(host.OpenHundredNodes());
    RECT rc;
    host.combo.GetWindowRect(&rc);
    realinput::Click(POINT{rc.right - 6, (rc.top + rc.bottom) / 2});
    ASSERT_TRUE(PumpPre([&] { return host.combo.GetDroppedState() != FALSE; }));
    ASSERT_TRUE(PumpPre([&] { return host.combo.m_pPopupList != NULL; }));
    HWND hList = host.combo.m_pPopupList->m_hWnd;
    Settle(100);
    // The top scrolled away from the selected first item: Page Up brings the top back, the selection stays.
    ::SendMessage(hList, LB_SETTOPINDEX, 10, 0);
    host.cmds.clear();
    ::SendMessage(hList, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(::SendMessage(hList, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(host.combo.GetCurSel(), 0);
    EXPECT_EQ(host.Count(CBN_SELCHANGE), 0);
    // Page Down: the top one page on, the selection at the end of the next page.
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(hList, SB_VERT, &si));
    ASSERT_GT((int)si.nPage, 1);
    ::SendMessage(hList, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(host.combo.GetCurSel(), 2 * (int)si.nPage - 1);
    EXPECT_EQ(::SendMessage(hList, LB_GETTOPINDEX, 0, 0), (LRESULT)si.nPage);
    EXPECT_EQ(host.Count(CBN_SELCHANGE), 1);
    TypeKey(VK_ESCAPE);
    EXPECT_TRUE(PumpPre([&] { return host.combo.GetDroppedState() == FALSE; }));
    ::SetCursorPos(2, 2);
}

// A simple combo printed has the background it paints: the flat colour 1000
// below its list where the list's whole items leave a strip free.
TEST(ExtComboBox, SimpleComboPrintsTheBackgroundItPaints)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    ComboHost host;
    ASSERT_TRUE(host.Open(CBS_SIMPLE, {"eins", "zwei", "drei", "vier", "fuenf", "sechs", "sieben", "acht"}));
    ASSERT_FALSE(theme.pPM->IsDialogBkgndThemed(&host.combo));
    ASSERT_TRUE(PumpPre([&] { return host.combo.m_pPopupList != NULL; }));
    RECT rcList = {}, rcClient = {};
    for (int cy = 80; cy < 140; cy++) {
        host.combo.SetWindowPos(NULL, 0, 0, 200, cy, SWP_NOMOVE | SWP_NOZORDER);
        host.combo.m_pPopupList->GetWindowRect(&rcList);
        host.combo.ScreenToClient(&rcList);
        host.combo.GetClientRect(&rcClient);
        if (rcList.bottom + 4 < rcClient.bottom)
            break;
    }
    ASSERT_LT(rcList.bottom + 4, rcClient.bottom) << "no free strip below the list";
    Settle();
    CClientDC dcScreen(&host);
    CDC dc;
    dc.CreateCompatibleDC(&dcScreen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dcScreen, rcClient.right, rcClient.bottom);
    CBitmap* pOld = dc.SelectObject(&bmp);
    const COLORREF clrMark = RGB(1, 2, 3);
    dc.FillSolidRect(&rcClient, clrMark);
    host.combo.SendMessage(WM_PRINT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
    const COLORREF clr = dc.GetPixel(rcClient.right / 2, rcClient.bottom - 1);
    dc.SelectObject(pOld);
    EXPECT_EQ(clr, theme.pPM->GetColor(1000, &host.combo));
}

namespace {

// Dark pixels (the drop-down arrow) inside the left and right button strips of
// a printed combo face, its outer frame rings left out.
template <class PM>
std::pair<int, int> ArrowPixelsLeftAndRight(DWORD dwExStyle)
{
    lbltest::ThemeScope<PM> theme;
    ComboHost host;
    if (!host.Open(CBS_DROPDOWNLIST, {}))
        return {-1, -1};
    host.combo.SetWindowPos(NULL, 0, 0, 160, 200, SWP_NOMOVE | SWP_NOZORDER);
    host.combo.ModifyStyleEx(0, dwExStyle);
    Settle();
    RECT rc;
    host.combo.GetClientRect(&rc);
    CClientDC dcScreen(&host);
    CDC dc;
    dc.CreateCompatibleDC(&dcScreen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dcScreen, rc.right, rc.bottom);
    CBitmap* pOld = dc.SelectObject(&bmp);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    host.combo.SendMessage(WM_PRINT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
    const int w = theme.pPM->GetDropDownButtonWidth(&host.combo);
    auto dark = [&](int x0, int x1) {
        int n = 0;
        for (int y = 3; y < rc.bottom - 3; y++)
            for (int x = x0; x < x1; x++) {
                COLORREF c = dc.GetPixel(x, y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 150;
            }
        return n;
    };
    std::pair<int, int> r(dark(3, w + 1), dark(rc.right - w - 1, rc.right - 3));
    dc.SelectObject(pOld);
    return r;
}

} // namespace

// The drop-down button stands at the left edge with the left-scroll-bar style
// in every look, at the right edge without it; a right-aligned combo
// (WS_EX_RIGHT) keeps it at the right.
TEST(ExtComboBox, ButtonAtTheLeftWithTheLeftScrollBarStyleInEveryLook)
{
    typedef std::pair<int, int> (*Print)(DWORD);
    const struct
    {
        const char* name;
        Print print;
    } looks[] = {
        {"base", &ArrowPixelsLeftAndRight<CExtPaintManager>},
        {"XP", &ArrowPixelsLeftAndRight<CExtPaintManagerXP>},
        {"Office 2003", &ArrowPixelsLeftAndRight<CExtPaintManagerOffice2003>},
        {"Office 2007", &ArrowPixelsLeftAndRight<CExtPaintManagerOffice2007_R2_LunaBlue>},
        {"native", &ArrowPixelsLeftAndRight<CExtPaintManagerNativeXP>},
    };
    for (const auto& look : looks)
        for (DWORD dwEx : {0ul, (DWORD)WS_EX_LEFTSCROLLBAR, (DWORD)WS_EX_RIGHT}) {
            SCOPED_TRACE(testing::Message() << look.name << " " << std::hex << dwEx);
            std::pair<int, int> n = look.print(dwEx);
            const bool bLeft = dwEx == WS_EX_LEFTSCROLLBAR;
            EXPECT_EQ(bLeft, n.first > 0);
            // The platform's own combo keeps its button at the right whatever
            // the style, so only our button's side is checked there.
            if (!bLeft)
                EXPECT_GT(n.second, 0);
        }
}
