// The tree property sheet: tree built from page paths, navigation by
// keyboard and pointer, pages created when first shown, a page that refuses
// to be left, data taken on OK and dropped on Cancel.
#include "WidgetTestRes.h"
#include "WidgetTestUtil.h"
#include "widgets/PropPageFrame.h"
#include "widgets/TreePropSheet.h"

#include <commoncontrols.h>

#include <functional>
#include <memory>

namespace {

// A page with one edit field, exchanged with m_strName. The title doubles as the page path:
// "Setup::Farben" puts the page below a node "Setup".
class CNamePage : public CTreeExtResizablePropertyPage
{
public:
    CString m_strName;
    BOOL m_bBleiben = FALSE; // OnKillActive refuses
    CNamePage(LPCTSTR lpszTitle, LPCTSTR lpszName) : CTreeExtResizablePropertyPage(IDD_SEITE_NAME), m_strName(lpszName)
    {
        m_strTitel = lpszTitle;
        // pszTitle points into the buffer of m_strTitel, so that string must live as long as the
        // page and must not be changed afterwards.
        m_psp.pszTitle = m_strTitel;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    BOOL OnKillActive() override
    {
        // Returns before the base class is called, so a refusal also skips whatever the base does
        // when a page is left.
        if (m_bBleiben)
            return FALSE;
        return CTreeExtResizablePropertyPage::OnKillActive();
    }

protected:
    CString m_strTitel;
    void DoDataExchange(CDataExchange* pDX) override
    {
        CTreeExtResizablePropertyPage::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_SEITE_NAME, m_strName);
    }
};

// Exposes the protected operations and runs a script once the sheet is up.
class CTestSheet : public CTreePropSheet
{
public:
    using CTreePropSheet::CTreePropSheet;
    using CTreePropSheet::FormatEmptyPageMessage;
    // Set it before the sheet is created, because OnInitDialog posts WM_SCRIPT only if a script is
    // there. It runs once.
    std::function<void()> m_script;
    enum
    {
        WM_SCRIPT = WM_APP + 77
    };

    BOOL OnInitDialog() override
    {
        BOOL b = CTreePropSheet::OnInitDialog();
        // Posted, not sent: the script starts from the message loop after OnInitDialog has
        // returned. For a modal sheet that is the only way in, since DoModal does not return until
        // the sheet closes.
        if (m_script)
            PostMessage(WM_SCRIPT);
        return b;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SCRIPT) {
            std::function<void()> f;
            // The swap empties the member and keeps the closure in a local, so it stays alive
            // while it runs, even if the script closes the sheet.
            f.swap(m_script);
            f();
            return 0;
        }
        return CTreePropSheet::WindowProc(message, wParam, lParam);
    }
};

void Pump(DWORD ms = 200)
{
    // The condition never holds, so only the time limit ends the pumping. Used to let pending
    // messages settle where there is no state to wait for.
    afxtest::PumpUntil([] { return false; }, ms);
}

CString ItemText(CTreeCtrl* pTree, HTREEITEM h)
{
    return h != NULL ? pTree->GetItemText(h) : CString(_T("<none>"));
}

CString Selected(CTreePropSheet& sheet)
{
    return ItemText(sheet.GetPageTreeControl(), sheet.GetPageTreeControl()->GetSelectedItem());
}

// Real keys through the system's input queue.
void Tasten(std::initializer_list<WORD> vks)
{
    // Presses the keys in list order and releases them in reverse, as a hand does with a shortcut.
    // {VK_CONTROL, VK_TAB} becomes four events: Ctrl down, Tab down, Tab up, Ctrl up. They go out
    // in one SendInput call, so no other input can fall between them.
    std::vector<INPUT> in;
    for (WORD vk : vks) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        in.push_back(i);
    }
    // The iterator starts behind the last key and is decremented in the body before it is read,
    // which is why the loop head has no step.
    for (auto it = vks.end(); it != vks.begin();) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *--it;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
    // SendInput only queues the events; the sheet has to handle them before the caller checks the
    // result.
    CTestParent::Pumpen(10);
}

// The pages stand before pSheet, so they are destroyed after it and the sheet's page pointers stay
// valid to the end. Erzeugen may be called more than once in a test with the same pages.
struct SheetFixture : ::testing::Test
{
    CNamePage allgemein{_T("Allgemein"), _T("a")};
    CNamePage farben{_T("Setup::Farben"), _T("f")};
    CNamePage schriften{_T("Setup::Schriften"), _T("s")};
    CNamePage anzeige{_T("Anzeige"), _T("z")};
    std::unique_ptr<CTestSheet> pSheet;

    CTestSheet& Erzeugen(int nStart = 0)
    {
        // The old window goes first, and the windows of its pages with it, so that the pages can
        // be added to the new sheet.
        if (pSheet && pSheet->GetSafeHwnd() != NULL)
            pSheet->DestroyWindow();
        pSheet.reset(new CTestSheet(_T("Optionen"), NULL, nStart));
        CTestSheet& sheet = *pSheet;
        // The view mode has to be set before Create; once the window exists the setter returns
        // FALSE. The second argument turns on the caption bar above the page.
        sheet.SetTreeViewMode(TRUE, TRUE, FALSE);
        sheet.SetEmptyPageText(_T("Bitte eine Seite unter \"%s\" w\xE4hlen."));
        // The order of adding fixes the page indices: Allgemein 0, Farben 1, Schriften 2, Anzeige
        // 3. The tests compare the tree's item data with these numbers.
        for (CNamePage* p : {&allgemein, &farben, &schriften, &anzeige})
            sheet.AddPage(p);
        EXPECT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME));
        // Waits for the sheet's own report and for the tree, since Create returning is not taken
        // as proof that both are ready.
        afxtest::PumpUntil([&] { return sheet.IsSheetSetUp() && sheet.GetPageTreeControl() != NULL; });
        Pump();
        return sheet;
    }
    void TearDown() override
    {
        // Closes the window while the pages still exist. A test may have closed it already or
        // never made one, hence both checks.
        if (pSheet && pSheet->GetSafeHwnd() != NULL)
            pSheet->DestroyWindow();
        ::SetCursorPos(2, 2);
    }
    // Finds an item by its page path, one level per pass. For "Setup::Farben" the first pass
    // searches the root items for "Setup", the second searches its children for "Farben". An empty
    // path or an element without a match gives NULL; among equal siblings the first wins.
    HTREEITEM Item(LPCTSTR lpszPath)
    {
        CTreeCtrl* pTree = pSheet->GetPageTreeControl();
        CString strPath(lpszPath);
        HTREEITEM h = pTree->GetRootItem();
        HTREEITEM hFound = NULL;
        while (!strPath.IsEmpty()) {
            // SplitPagePath returns the first element and cuts it off strPath, so the loop ends
            // once the path is used up.
            CString strElement = CTreePropSheet::SplitPagePath(strPath);
            // hFound is reset on each level; otherwise a failed search would return the parent
            // found one pass earlier.
            for (hFound = NULL; h != NULL; h = pTree->GetNextSiblingItem(h))
                if (pTree->GetItemText(h) == strElement) {
                    hFound = h;
                    break;
                }
            if (hFound == NULL)
                return NULL;
            h = pTree->GetChildItem(hFound);
        }
        return hFound;
    }
};

} // namespace

TEST(TreePropSheet, PagePathsSplitAtUnescapedSeparators)
{
    struct Fall
    {
        const char* pszPfad;
        const char* pszErstes;
        const char* pszRest;
    };
    // The C++ literals double each backslash. In memory the second path is Setup\::Schriften: the
    // backslash escapes the separator and the whole is one element. The third is
    // Setup\\::Schriften: the pair stands for one real backslash, so the separator counts again
    // and the path splits.
    const Fall faelle[] = {
        {"Setup::Farben", "Setup", "Farben"},
        {"Setup\\::Schriften", "Setup::Schriften", ""},
        {"Setup\\\\::Schriften", "Setup\\", "Schriften"},
        {"::Farben", "", "Farben"},
        {"A::B::C", "A", "B::C"},
        {"Allgemein", "Allgemein", ""},
        {"A\\::B::C", "A::B", "C"},
    };
    for (const Fall& f : faelle) {
        CString strPfad(f.pszPfad);
        CString strErstes = CTreePropSheet::SplitPagePath(strPfad);
        EXPECT_STREQ(strErstes, f.pszErstes) << f.pszPfad;
        EXPECT_STREQ(strPfad, f.pszRest) << f.pszPfad;
    }
}

TEST(TreePropSheet, SettersBeforeTheWindowAndDefaultImages)
{
    CTestSheet sheet(_T("x"));
    EXPECT_TRUE(sheet.IsTreeViewMode());
    EXPECT_EQ(sheet.GetTreeWidth(), 150);
    EXPECT_TRUE(sheet.SetTreeWidth(180));
    EXPECT_EQ(sheet.GetTreeWidth(), 180);
    // The setter returns the previous format, and without a frame there is none to report.
    EXPECT_EQ(sheet.SetEmptyPageTextFormat(DT_CENTER), 0u); // no frame yet
    CImageList bilder;
    // Starts empty and is filled one icon at a time, so the setter sees one, two and three images.
    // Only exactly two are accepted.
    ASSERT_TRUE(bilder.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1));
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    bilder.Add(hIcon);
    EXPECT_FALSE(sheet.SetTreeDefaultImages(&bilder)); // one image
    bilder.Add(hIcon);
    EXPECT_TRUE(sheet.SetTreeDefaultImages(&bilder));
    bilder.Add(hIcon);
    EXPECT_FALSE(sheet.SetTreeDefaultImages(&bilder)); // three
    EXPECT_FALSE(sheet.SetTreeDefaultIconById(4711));  // no such icon
    // Only the first %s takes the node's name and %% becomes a single percent sign. The later %d
    // and %s stay as plain text, so a message with surplus placeholders never reads arguments that
    // were not passed.
    EXPECT_STREQ(sheet.FormatEmptyPageMessage(_T("Knoten %s (100%%) %d %s"), _T("Setup")),
                 _T("Knoten Setup (100%) %d %s"));
}

TEST_F(SheetFixture, TreeFromPagePathsBesideTheFrame)
{
    CTestSheet& sheet = Erzeugen();
    CTreeCtrl* pTree = sheet.GetPageTreeControl();
    ASSERT_TRUE(pTree != NULL);
    EXPECT_EQ(pTree->GetDlgCtrlID(), CTreePropSheet::IDC_PAGE_TREE);
    // Four pages give five items: "Setup" is no page itself and gets one node that Farben and
    // Schriften share.
    EXPECT_EQ(pTree->GetCount(), 5u);
    HTREEITEM hSetup = Item(_T("Setup"));
    ASSERT_TRUE(hSetup != NULL);
    // -1 in the item data marks a node without page; the other items carry their page index.
    EXPECT_EQ((int)pTree->GetItemData(hSetup), -1);
    EXPECT_EQ((int)pTree->GetItemData(Item(_T("Allgemein"))), 0);
    EXPECT_EQ((int)pTree->GetItemData(Item(_T("Setup::Farben"))), 1);
    EXPECT_EQ((int)pTree->GetItemData(Item(_T("Setup::Schriften"))), 2);
    EXPECT_EQ((int)pTree->GetItemData(Item(_T("Anzeige"))), 3);
    EXPECT_EQ(sheet.FindPageTreeItem(2), Item(_T("Setup::Schriften")));
    EXPECT_EQ(sheet.FindPageTreeItem(4), (HTREEITEM)NULL);
    // "Setup" does carry -1, yet a search for -1 must not find it, because -1 is not a page index.
    EXPECT_EQ(sheet.FindPageTreeItem(-1), (HTREEITEM)NULL);

    // Not resizable; the tab row is hidden, the frame stands right of the tree.
    EXPECT_EQ(sheet.GetStyle() & WS_THICKFRAME, 0u);
    HWND hTab = (HWND)sheet.SendMessage(PSM_GETTABCONTROL);
    EXPECT_FALSE(::IsWindowVisible(hTab));
    CWnd* pFrame = sheet.GetDlgItem(CTreePropSheet::IDC_PAGE_FRAME);
    ASSERT_TRUE(pFrame != NULL);
    CRect rcTree = afxtest::ChildRect(sheet, *pTree), rcFrame = afxtest::ChildRect(sheet, *pFrame);
    // The tree window comes out 5 pixels narrower than the tree width, which is 150 by default.
    EXPECT_EQ(rcTree.Width(), 150 - 5);
    EXPECT_GT(rcFrame.left, rcTree.right);
    EXPECT_GT(sheet.GetCaptionHeight(), 0);
    EXPECT_TRUE(sheet.GetFrameControl()->IsCaptionBarShown());
    EXPECT_EQ(sheet.GetFrameControl()->GetCaptionBarHeight(), sheet.GetCaptionHeight());
    // The page lies inside the frame, below its caption.
    CRect rcPage = afxtest::ChildRect(sheet, allgemein);
    EXPECT_GE(rcPage.left, rcFrame.left);
    EXPECT_GE(rcPage.top, rcFrame.top + sheet.GetCaptionHeight());
    EXPECT_LE(rcPage.right, rcFrame.right);
    EXPECT_STREQ(Selected(sheet), _T("Allgemein"));
    EXPECT_STREQ(sheet.GetFrameControl()->GetCaptionText(), _T("Allgemein"));
    // Pages are created when first shown.
    EXPECT_TRUE(allgemein.GetSafeHwnd() != NULL);
    EXPECT_TRUE(farben.GetSafeHwnd() == NULL);
    EXPECT_TRUE(anzeige.GetSafeHwnd() == NULL);
    // Once the window exists the set-up is fixed.
    EXPECT_FALSE(sheet.SetTreeWidth(100));
    EXPECT_FALSE(sheet.SetTreeViewMode(FALSE));
    // With a frame in place the setter returns the format in force until now, here the frame's
    // default.
    EXPECT_EQ(sheet.SetEmptyPageTextFormat(DT_CENTER | DT_VCENTER | DT_NOPREFIX),
              (DWORD)(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
}

TEST_F(SheetFixture, CtrlTabWalksTheTreeInPreOrderAndWraps)
{
    CTestSheet& sheet = Erzeugen();
    sheet.GetPageTreeControl()->SetFocus();
    ::SetForegroundWindow(sheet.m_hWnd);
    // Injected keys go to the foreground window, and the switch to the foreground need not be
    // complete when the call returns. So wait, but for two seconds at most.
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == sheet.m_hWnd; }, 2000);
    // The start is Allgemein, so five steps visit the other four items and wrap round to it.
    // "Setup" is a stop of its own although it has no page.
    const LPCTSTR vor[] = {_T("Setup"), _T("Farben"), _T("Schriften"), _T("Anzeige"), _T("Allgemein")};
    for (LPCTSTR p : vor) {
        Tasten({VK_CONTROL, VK_TAB});
        EXPECT_STREQ(Selected(sheet), p);
        if (lstrcmp(p, _T("Setup")) == 0) {
            // A node without page hides the page and shows the message.
            EXPECT_FALSE(::IsWindowVisible(allgemein.m_hWnd));
            EXPECT_STREQ(sheet.GetFrameControl()->GetMessageText(), _T("Bitte eine Seite unter \"Setup\" w\xE4hlen."));
        } else {
            CPropertyPage* pActive = sheet.GetActivePage();
            ASSERT_TRUE(pActive != NULL);
            EXPECT_TRUE(::IsWindowVisible(pActive->m_hWnd)) << p;
            // Tree and sheet have to agree: the item of the active page index is the selected one.
            EXPECT_EQ(sheet.FindPageTreeItem(sheet.GetActiveIndex()), sheet.GetPageTreeControl()->GetSelectedItem());
        }
    }
    // Backwards from the root item to the last item of the tree.
    Tasten({VK_CONTROL, VK_SHIFT, VK_TAB});
    EXPECT_STREQ(Selected(sheet), _T("Anzeige"));
    Tasten({VK_CONTROL, VK_SHIFT, VK_TAB});
    EXPECT_STREQ(Selected(sheet), _T("Schriften"));
    // Two steps without a check between them: from Schriften over Farben to Setup.
    Tasten({VK_CONTROL, VK_SHIFT, VK_TAB});
    Tasten({VK_CONTROL, VK_SHIFT, VK_TAB});
    EXPECT_STREQ(Selected(sheet), _T("Setup"));
    // Choosing the page again brings it back.
    Tasten({VK_CONTROL, VK_TAB});
    EXPECT_STREQ(Selected(sheet), _T("Farben"));
    // Farben was the last page shown before Setup hid it, so its window exists already and has to
    // become visible again.
    EXPECT_TRUE(::IsWindowVisible(farben.m_hWnd));
}

TEST_F(SheetFixture, PointerClickOnATreeItemShowsItsPage)
{
    CTestSheet& sheet = Erzeugen();
    CTreeCtrl* pTree = sheet.GetPageTreeControl();
    EXPECT_TRUE(anzeige.GetSafeHwnd() == NULL);
    CRect rc;
    // TRUE asks for the rectangle of the item's text alone, so its centre is sure to lie on the
    // label. The result is in client coordinates and has to be converted for the pointer.
    ASSERT_TRUE(pTree->GetItemRect(Item(_T("Anzeige")), &rc, TRUE));
    pTree->ClientToScreen(&rc);
    RealKlick(rc.CenterPoint(), pTree->m_hWnd);
    EXPECT_STREQ(Selected(sheet), _T("Anzeige"));
    ASSERT_TRUE(anzeige.GetSafeHwnd() != NULL); // made on its first show
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_TRUE(::IsWindowVisible(anzeige.m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(allgemein.m_hWnd));
    EXPECT_STREQ(sheet.GetFrameControl()->GetCaptionText(), _T("Anzeige"));

    // A page that refuses to be left keeps the selection where it was.
    anzeige.m_bBleiben = TRUE;
    // "Setup" has no page to switch to, but leaving for it must still ask the current page through
    // OnKillActive.
    ASSERT_TRUE(pTree->GetItemRect(Item(_T("Setup")), &rc, TRUE));
    pTree->ClientToScreen(&rc);
    RealKlick(rc.CenterPoint(), pTree->m_hWnd);
    EXPECT_STREQ(Selected(sheet), _T("Anzeige"));
    EXPECT_TRUE(::IsWindowVisible(anzeige.m_hWnd));
    anzeige.m_bBleiben = FALSE;
}

TEST_F(SheetFixture, FirstSelectionFollowsTheConstructor)
{
    EXPECT_STREQ(Selected(Erzeugen(-1)), _T("Allgemein")); // the root item
    // The second call closes the sheet made by the first and opens on index 2. Farben, index 1,
    // must not be created on the way there.
    CTestSheet& sheet = Erzeugen(2);
    EXPECT_STREQ(Selected(sheet), _T("Schriften"));
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_TRUE(farben.GetSafeHwnd() == NULL);
}

TEST(TreePropSheet, WithoutTreeModeTheTabsStay)
{
    CNamePage a(_T("A"), _T("1")), b(_T("B"), _T("2"));
    CTestSheet sheet(_T("Tabs"));
    ASSERT_TRUE(sheet.SetTreeViewMode(FALSE, TRUE, TRUE));
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); });
    EXPECT_TRUE(sheet.GetPageTreeControl() == NULL);
    // Without tree mode there is neither tree nor frame, although the caption bar was asked for in
    // SetTreeViewMode.
    EXPECT_TRUE(sheet.GetFrameControl() == NULL);
    EXPECT_TRUE(::IsWindowVisible((HWND)sheet.SendMessage(PSM_GETTABCONTROL)));
    EXPECT_EQ(sheet.GetStyle() & WS_THICKFRAME, 0u);
    // With two pages the steps run 0, 1 and back to 0; one step backwards from 0 then wraps to 1.
    sheet.ActivateNextPage();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    sheet.ActivateNextPage();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    sheet.ActivatePreviousPage();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    sheet.DestroyWindow();
}

TEST(TreePropSheet, ModalSheetTakesDataOnOkAndDropsItOnCancel)
{
    for (UINT nKnopf : {IDOK, IDCANCEL}) {
        // New pages in each pass, so the Cancel pass starts from "alt" again and not from the text
        // the OK pass stored.
        CNamePage eins(_T("Knoten::Eins"), _T("alt")), zwei(_T("Knoten::Zwei"), _T("zwei"));
        CTestSheet sheet(_T("Modal"), NULL, 0);
        sheet.SetTreeViewMode(TRUE, FALSE, FALSE);
        sheet.AddPage(&eins);
        sheet.AddPage(&zwei);
        // Set at the end of the script. It shows that the checks inside really ran to the end,
        // which the return value of DoModal does not tell.
        bool bGelaufen = false;
        // Capturing by reference works here because DoModal blocks in this scope, so the locals
        // outlive the script.
        sheet.m_script = [&] {
            Pump(100);
            // Typed into the edit, then confirmed or cancelled with the pointer.
            CWnd* pEdit = eins.GetDlgItem(IDC_SEITE_NAME);
            ASSERT_TRUE(pEdit != NULL);
            RealKlickMitte(pEdit->m_hWnd);
            // The click may put the caret anywhere in "alt"; End moves it behind the last letter,
            // so the typed text is appended.
            Tasten({VK_END});
            // The virtual-key codes of letters equal their capital letters in ASCII. Shift is not
            // pressed, so N, E, U arrive as "neu".
            for (WORD vk : {'N', 'E', 'U'})
                Tasten({vk});
            CString str;
            pEdit->GetWindowText(str);
            EXPECT_STREQ(str, _T("altneu"));
            // Without a page caption the frame starts at the top of the old tab area.
            EXPECT_FALSE(sheet.GetFrameControl()->IsCaptionBarShown());
            RealKlickMitte(::GetDlgItem(sheet.m_hWnd, nKnopf));
            bGelaufen = true;
        };
        INT_PTR nErgebnis = sheet.DoModal();
        EXPECT_TRUE(bGelaufen);
        EXPECT_EQ(nErgebnis, (INT_PTR)nKnopf);
        // OK writes the edit's text back into the page's member. Cancel leaves the member as the
        // constructor set it, even though the edit already showed "altneu".
        EXPECT_STREQ(eins.m_strName, nKnopf == IDOK ? _T("altneu") : _T("alt"));
        EXPECT_STREQ(zwei.m_strName, _T("zwei")); // never shown, never exchanged
    }
    ::SetCursorPos(2, 2);
}

TEST(PropPageFrame, GradientRunsFromColourToColour)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 40;
    // The negative height makes the bitmap top-down, so pBits[x] is pixel x of the top row.
    bi.bmiHeader.biHeight = -4;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hBmp = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    ASSERT_TRUE(hBmp != NULL);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBmp);
    ::PatBlt(dc.m_hDC, 0, 0, 40, 4, WHITENESS);
    CPropPageFrameDefault::FillGradient(&dc, CRect(0, 0, 20, 4), RGB(0, 0, 200), RGB(200, 100, 0));
    // Width 0: one column in the start colour.
    CPropPageFrameDefault::FillGradient(&dc, CRect(30, 0, 30, 4), RGB(10, 20, 30), RGB(200, 200, 200));
    ::GdiFlush();
    // A DIB pixel holds blue in its lowest byte while a COLORREF holds red there, so GetBValue
    // yields the red part and GetRValue the blue one. The flush before it makes sure that batched
    // drawing has reached the memory.
    auto px = [&](int x) { return RGB(GetBValue(pBits[x]), GetGValue(pBits[x]), GetRValue(pBits[x])); };
    EXPECT_EQ(px(0), RGB(0, 0, 200));
    // Halfway, at 10 of 20: red 0 + 200 * 10 / 20 = 100, green 0 + 100 * 10 / 20 = 50, blue 200 -
    // 200 * 10 / 20 = 100.
    EXPECT_EQ(px(10), RGB(100, 50, 100));
    EXPECT_EQ(px(20), RGB(200, 100, 0)); // the right edge is included
    EXPECT_EQ(px(21), RGB(255, 255, 255));
    EXPECT_EQ(px(30), RGB(10, 20, 30));
    EXPECT_EQ(px(31), RGB(255, 255, 255));
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBmp);
}

TEST(PropPageFrame, CaptionAndMessageAreas)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    CPropPageFrameDefault frame;
    CPropPageFrame& f = frame;
    EXPECT_EQ(f.GetMessageFormat(), (DWORD)(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
    f.SetMessageText(_T("vor dem Fenster")); // no window: nothing to invalidate
    // The rectangle from (10, 10) to (210, 110) makes the frame 200 wide and 100 high; the areas
    // checked below are in the frame's own coordinates and start at 0.
    ASSERT_TRUE(f.CreateFrame(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 110), &parent, 0xFFFF));
    EXPECT_EQ(f.GetFrameWnd(), &frame);
    CString strText;
    frame.GetWindowText(strText);
    EXPECT_STREQ(strText, _T("Page Frame"));
    // Setting a height does not show the bar. While it is hidden the caption area has height 0 and
    // the message has the full 100; once shown, the bar takes the top 20 and the message begins
    // there.
    f.SetCaptionBarHeight(20);
    afxtest::ExpectRect(f.GetCaptionRect(), 0, 0, 200, 0); // hidden
    afxtest::ExpectRect(f.GetMessageRect(), 0, 0, 200, 100);
    f.ShowCaptionBar(TRUE);
    afxtest::ExpectRect(f.GetCaptionRect(), 0, 0, 200, 20);
    afxtest::ExpectRect(f.GetMessageRect(), 0, 20, 200, 100);
    // The caption keeps its own copy of the icon.
    HICON hIcon = ::CopyIcon(::LoadIcon(NULL, IDI_INFORMATION));
    f.SetCaptionContent(_T("Farben"), hIcon);
    ::DestroyIcon(hIcon);
    EXPECT_EQ(frame.GetCaptionImages().GetImageCount(), 1);
    // Content without an icon drops the whole image list, not just its image.
    f.SetCaptionContent(_T("Ohne"), NULL);
    EXPECT_TRUE(frame.GetCaptionImages().GetSafeHandle() == NULL);
    frame.DestroyWindow();
}

// The tab control's image list is freed exactly once when the sheet closes,
// whether it is the sheet's own (a page icon could not be loaded, so the
// tab control kept it) or the one the tree sheet made. The test holds a
// reference of its own, so a second destroy shows as a dead list.
TEST(TreePropSheet, TabImageListFreedOnceWhenTheSheetCloses)
{
    // 0: the second page has no icon; else an icon id found in no module.
    for (UINT nZweitesIcon : {0u, 4711u}) {
        SCOPED_TRACE(nZweitesIcon);
        CNamePage a(_T("A"), _T("1")), b(_T("B"), _T("2"));
        CTestSheet sheet(_T("Bilder"));
        sheet.SetTreeViewMode(TRUE, TRUE, TRUE);
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        CTreePropSheet::SetPageIcon(&a, ::LoadIcon(NULL, IDI_APPLICATION));
        if (nZweitesIcon != 0) {
            // Only the ID goes into the page here; loading the icon is left to the property sheet,
            // where it fails for this ID.
            b.m_psp.dwFlags |= PSP_USEICONID;
            b.m_psp.pszIcon = MAKEINTRESOURCE(nZweitesIcon);
        }
        ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME));
        afxtest::PumpUntil([&] { return sheet.IsSheetSetUp() && sheet.GetPageTreeControl() != NULL; });
        HWND hTab = (HWND)sheet.SendMessage(PSM_GETTABCONTROL);
        HIMAGELIST hListe = TabCtrl_GetImageList(hTab);
        ASSERT_TRUE(hListe != NULL);
        // One image in both passes, since only the first page supplies an icon that can be loaded.
        EXPECT_EQ(ImageList_GetImageCount(hListe), 1);
        // A reference of the test's own (the import library lacks the call).
        typedef HRESULT(WINAPI * PFNQUERY)(HIMAGELIST, REFIID, void**);
        PFNQUERY pfnQuery =
            (PFNQUERY)(void (*)())::GetProcAddress(::GetModuleHandle(_T("comctl32.dll")), "HIMAGELIST_QueryInterface");
        ASSERT_TRUE(pfnQuery != NULL);
        const IID iidImageList = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};
        IImageList* pRef = NULL;
        // The query adds a reference. Closing the sheet should take away one and leave this one; a
        // second destroy would use it up, and the count read below would no longer be 1.
        ASSERT_EQ(pfnQuery(hListe, iidImageList, (void**)&pRef), S_OK);
        sheet.DestroyWindow();
        Pump(50);
        // Still alive through the test's reference, and ours is the last one.
        int nBilder = ImageList_GetImageCount(hListe);
        EXPECT_EQ(nBilder, 1);
        // Release is called only on a list that still answers. A result of 0 shows the opposite
        // error is absent too: the sheet has left no reference behind.
        if (nBilder == 1)
            EXPECT_EQ(pRef->Release(), 0u);
    }
}
