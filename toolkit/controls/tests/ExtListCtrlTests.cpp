// The list sort order, the themed header and the report list: sorting by
// real clicks on the header (ascending, descending, several columns),
// column resizing by dragging a divider, fitting a column on a divider
// double-click, and the column state archive.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/testing/RealInput.h"
#include "toolkit/controls/ExtListCtrl.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"

#include "ExtLabelEditTestUtil.h"

namespace {

using SortOrder = CExtListCtrlDataSortOrder;

SortOrder Order(std::initializer_list<std::pair<int, bool>> cols)
{
    SortOrder o;
    for (auto& c : cols)
        o.m_arrItems.Add(SortOrder::COLUMN_INFO(c.first, c.second));
    return o;
}

std::vector<BYTE> Store(SortOrder& o)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        o.Serialize(ar);
    }
    std::vector<BYTE> v((size_t)f.GetLength());
    f.SeekToBegin();
    f.Read(v.data(), (UINT)v.size());
    return v;
}

} // namespace

TEST(ExtListCtrlDataSortOrder, UpdateMergesAndInverts)
{
    struct Case
    {
        SortOrder own, other;
        bool invert;
        SortOrder expected;
    } cases[] = {
        {Order({}), Order({{2, false}}), true, Order({{2, false}})},                   // empty: copy
        {Order({{0, true}}), Order({{1, true}}), true, Order({{0, true}, {1, true}})}, // appended
        {Order({{0, true}}), Order({{0, true}}), true, Order({{0, false}})},           // same: inverted
        {Order({{0, true}}), Order({{0, true}}), false, Order({{0, true}})},           // same: kept
        {Order({{0, false}}), Order({{0, true}}), true, Order({{0, true}})},           // other direction: inverted
        {Order({{0, false}}), Order({{0, true}}), false, Order({{0, true}})},          // takes the other's
    };
    for (Case& c : cases) {
        c.own.Update(c.other, c.invert);
        EXPECT_TRUE(c.own == c.expected);
    }
    SortOrder o = Order({{3, true}, {1, false}, {3, false}});
    EXPECT_EQ(o.FindColumn(3), 0);
    EXPECT_EQ(o.FindColumn(1), 1);
    EXPECT_EQ(o.FindColumn(7), -1);
    EXPECT_TRUE(SortOrder::COLUMN_INFO(1, false) < SortOrder::COLUMN_INFO(1, true));
    EXPECT_TRUE(SortOrder::COLUMN_INFO(0, true) < SortOrder::COLUMN_INFO(1, false));
}

TEST(ExtListCtrlDataSortOrder, ArchiveBytes)
{
    SortOrder o = Order({{2, true}, {-1, false}});
    const std::vector<BYTE> golden = {0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
                                      0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(Store(o), golden);
    // Loading replaces the old entries; only bit 0 of the direction counts.
    BYTE bytes[] = {0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0xFE};
    CMemFile f(bytes, sizeof(bytes));
    CArchive ar(&f, CArchive::load);
    SortOrder loaded = Order({{0, true}, {1, true}});
    loaded.Serialize(ar);
    EXPECT_TRUE(loaded == Order({{5, false}}));
}

namespace {

// A top-level window with a report list of three columns.
class ListHost : public CWnd
{
public:
    CExtListCtrl list;
    std::vector<UINT> headerNotes;
    bool Open(DWORD dwExStyle = LVS_EX_HEADERDRAGDROP)
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        if (!CreateEx(WS_EX_TOPMOST, lpszClass, _T("List test"), WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 60, 420, 260,
                      NULL, NULL))
            return false;
        if (!list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(5, 5, 405, 245),
                         this, 100))
            return false;
        list.SetExtendedStyle(dwExStyle | LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 100);
        list.InsertColumn(1, _T("Gruppe"), LVCFMT_LEFT, 100);
        list.InsertColumn(2, _T("Wert"), LVCFMT_LEFT, 100);
        const char* rows[][3] = {
            {"delta", "b", "4"}, {"alpha", "a", "2"}, {"charlie", "b", "1"}, {"bravo", "a", "3"}, {"echo", "a", "5"}};
        for (int i = 0; i < 5; i++) {
            list.InsertItem(i, rows[i][0]);
            list.SetItemText(i, 1, rows[i][1]);
            list.SetItemText(i, 2, rows[i][2]);
            list.SetItemData(i, (DWORD_PTR)(100 + i));
        }
        afxtest::PumpUntil([this] { return list.GetHeaderCtrl().m_hWnd != NULL; }, 2000);
        realinput::Front(m_hWnd);
        return true;
    }
    ~ListHost() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }
    std::string Column(int nCol)
    {
        std::string s;
        for (int i = 0; i < list.GetItemCount(); i++)
            s += std::string((LPCTSTR)list.GetItemText(i, nCol)) + " ";
        return s;
    }
    // Screen point inside the header item, dx from its left edge.
    POINT HeaderPoint(int nItem, int dx)
    {
        CExtHeaderCtrl& h = list.GetHeaderCtrl();
        RECT rc;
        h.GetItemRect(nItem, &rc);
        POINT pt = {dx >= 0 ? rc.left + dx : rc.right + dx, (rc.top + rc.bottom) / 2};
        h.ClientToScreen(&pt);
        return pt;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        headerNotes.push_back(((NMHDR*)lParam)->code);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

// A click with Shift held. The pointer is placed first: a pointer warp
// reports the display's modifier state, which knows nothing of the key.
void ShiftClick(POINT pt)
{
    realinput::MoveTo(pt);
    afxtest::PumpUntil([] { return false; }, 60);
    realinput::Key(VK_SHIFT, false);
    realinput::Button(MOUSEEVENTF_LEFTDOWN);
    realinput::Button(MOUSEEVENTF_LEFTUP);
    realinput::Key(VK_SHIFT, true);
}

} // namespace

TEST(ExtListCtrl, HeaderClicksSortAscendingDescendingAndBySeveralColumns)
{
    ListHost host;
    ASSERT_TRUE(host.Open());
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    ASSERT_TRUE(header.m_hWnd != NULL);
    realinput::Click(host.HeaderPoint(0, 30));
    EXPECT_EQ(host.Column(0), "alpha bravo charlie delta echo ");
    EXPECT_TRUE(header.SortOrder() == Order({{0, true}}));
    realinput::NoDoubleClick();
    realinput::Click(host.HeaderPoint(0, 30));
    EXPECT_EQ(host.Column(0), "echo delta charlie bravo alpha ");
    EXPECT_TRUE(header.SortOrder() == Order({{0, false}}));
    realinput::NoDoubleClick();
    realinput::Click(host.HeaderPoint(0, 30));
    EXPECT_EQ(host.Column(0), "alpha bravo charlie delta echo ");
    // Another column starts ascending; rows keep their item data.
    realinput::NoDoubleClick();
    realinput::Click(host.HeaderPoint(1, 30));
    EXPECT_EQ(host.Column(1), "a a a b b ");
    EXPECT_TRUE(header.SortOrder() == Order({{1, true}}));
    for (int i = 0; i < host.list.GetItemCount(); i++) {
        CString name = host.list.GetItemText(i, 0);
        int nData = (int)host.list.GetItemData(i);
        const char* names[] = {"delta", "alpha", "charlie", "bravo", "echo"};
        EXPECT_STREQ(names[nData - 100], (LPCTSTR)name);
    }
    // Shift adds the second key ascending; Shift again turns it descending.
    realinput::NoDoubleClick();
    host.list.SetFocus();
    ShiftClick(host.HeaderPoint(2, 30));
    EXPECT_TRUE(header.SortOrder() == Order({{1, true}, {2, true}}));
    EXPECT_EQ(host.Column(2), "2 3 5 1 4 ");
    realinput::NoDoubleClick();
    ShiftClick(host.HeaderPoint(2, 30));
    EXPECT_TRUE(header.SortOrder() == Order({{1, true}, {2, false}}));
    EXPECT_EQ(host.Column(2), "5 3 2 4 1 ");
    EXPECT_EQ(host.Column(1), "a a a b b ");
}

TEST(ExtListCtrl, HeaderItemTipShowsInTheToolkitTipWindowUnlessAMenuTracks)
{
    ListHost host;
    ASSERT_TRUE(host.Open());
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    header.GetItemExtendedData(1).m_strTipTextItem = _T("Gruppe der Zeile");
    auto tipShows = [](LPCTSTR lpszText) {
        CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.GetTipWnd();
        return pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible() && pTip->GetText() == lpszText;
    };
    realinput::MoveTo(host.HeaderPoint(1, 30));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return tipShows(_T("Gruppe der Zeile")); }, 5000));
    EXPECT_EQ(g_PopupMenuSite.GetTipWnd()->GetShape(), header.m_nAdvancedTipStyle);
    // An item without a tip text hides it.
    realinput::MoveTo(host.HeaderPoint(0, 30));
    EXPECT_TRUE(afxtest::PumpUntil(
        [] {
            CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.GetTipWnd();
            return pTip->GetSafeHwnd() == NULL || !pTip->IsWindowVisible();
        },
        5000));
    // While a popup menu tracks the header does not hover.
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(host.m_hWnd));
    ASSERT_TRUE(pMenu->ItemInsertSpecific(1, -1, _T("Eins")));
    RECT rcHost;
    host.GetWindowRect(&rcHost);
    ASSERT_TRUE(pMenu->TrackPopupMenu(CExtPopupMenuWnd::TPMX_NO_WM_COMMAND | CExtPopupMenuWnd::TPMX_FORCE_NO_ANIMATION,
                                      rcHost.left + 250, rcHost.top + 150, NULL, NULL, NULL, NULL));
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    realinput::MoveTo(host.HeaderPoint(1, 40));
    afxtest::PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(tipShows(_T("Gruppe der Zeile")));
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000);
    // Tip shape 0: the header has no tip window and shows none.
    header.m_nAdvancedTipStyle = 0;
    EXPECT_TRUE(header.GetTipWnd() == NULL);
    realinput::MoveTo(host.HeaderPoint(0, 30));
    realinput::MoveTo(host.HeaderPoint(1, 30));
    afxtest::PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(tipShows(_T("Gruppe der Zeile")));
    header.m_nAdvancedTipStyle = 4;
    EXPECT_EQ(header.GetTipWnd(), g_PopupMenuSite.GetTipWnd());
}

TEST(ExtListCtrl, SelectionMovesWithItsRow)
{
    ListHost host;
    ASSERT_TRUE(host.Open());
    host.list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); // "delta"
    ASSERT_TRUE(host.list.SortItems(Order({{0, true}})));
    EXPECT_EQ(host.list.GetItemState(3, LVIS_SELECTED), (UINT)LVIS_SELECTED);
    EXPECT_STREQ((LPCTSTR)host.list.GetItemText(3, 0), "delta");
    EXPECT_EQ(host.list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(host.list.GetFocusedItem(), 3);
    // Orders naming columns outside the header are refused.
    EXPECT_FALSE(host.list.SortItems(Order({{3, true}})));
    EXPECT_FALSE(host.list.SortItems(Order({{-1, true}})));
}

namespace {

// A cursor's picture: hot spot, then the bits of its mask and colour bitmaps.
std::vector<BYTE> CursorPicture(HCURSOR hCursor)
{
    std::vector<BYTE> picture;
    ICONINFO ii = {};
    if (hCursor == NULL || !::GetIconInfo(hCursor, &ii))
        return picture;
    picture.push_back((BYTE)ii.xHotspot);
    picture.push_back((BYTE)ii.yHotspot);
    for (HBITMAP hBmp : {ii.hbmMask, ii.hbmColor}) {
        if (hBmp == NULL)
            continue;
        BITMAP bm = {};
        ::GetObject(hBmp, sizeof(bm), &bm);
        std::vector<BYTE> bits((size_t)bm.bmWidthBytes * bm.bmHeight);
        ::GetBitmapBits(hBmp, (LONG)bits.size(), bits.data());
        picture.insert(picture.end(), bits.begin(), bits.end());
        ::DeleteObject(hBmp);
    }
    return picture;
}

// The header's own cursors.
class CCursorHeader : public CExtHeaderCtrl
{
public:
    std::vector<HCURSOR> Own() const { return {m_hCursorDivider, m_hCursorDividerHidden, m_hCursorNoDrop}; }
};

} // namespace

// The header takes its cursors from the toolkit's own module, whatever
// resource module the program has set.
TEST(ExtListCtrl, HeaderLoadsItsCursorsFromTheToolkitsModule)
{
    const HINSTANCE hProgram = AfxGetResourceHandle();
    const HINSTANCE hOther = ::GetModuleHandle(_T("kernel32.dll"));
    AfxSetResourceHandle(hOther);
    {
        CCursorHeader header;
        for (HCURSOR h : header.Own())
            EXPECT_TRUE(h != NULL);
        EXPECT_EQ(AfxGetResourceHandle(), hOther);
    }
    AfxSetResourceHandle(hProgram);
}

TEST(ExtListCtrl, DraggingADividerResizesWithinTheLimits)
{
    ListHost host;
    ASSERT_TRUE(host.Open());
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    header.GetItemExtendedData(0).m_nExtentMax = 150;
    POINT pt = host.HeaderPoint(0, -1);
    realinput::MoveTo(pt);
    // On the divider the toolkit's own cursor shows, its hot spot in the bar.
    HCURSOR hDivider = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30262));
    ASSERT_TRUE(hDivider != NULL);
    const std::vector<BYTE> divider = CursorPicture(hDivider);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return CursorPicture(::GetCursor()) == divider; }, 1000));
    ICONINFO ii = {};
    ASSERT_TRUE(::GetIconInfo(hDivider, &ii));
    EXPECT_EQ(ii.xHotspot, 12u);
    EXPECT_EQ(ii.yHotspot, 7u);
    ::DeleteObject(ii.hbmMask);
    if (ii.hbmColor != NULL)
        ::DeleteObject(ii.hbmColor);
    for (UINT nId : {30263u, 30290u})
        EXPECT_TRUE(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nId)) != NULL) << nId;
    realinput::Button(MOUSEEVENTF_LEFTDOWN);
    EXPECT_NE(header.GetTrackFlags() & CExtHeaderCtrl::TRACK_ON_DIVIDER, 0);
    realinput::DragTo(POINT{pt.x + 30, pt.y});
    EXPECT_EQ(host.list.GetColumnWidth(0), 130);
    realinput::DragTo(POINT{pt.x + 90, pt.y});
    EXPECT_EQ(host.list.GetColumnWidth(0), 150); // the maximum
    realinput::Button(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(header.GetPressedItem(), -1);
    EXPECT_EQ(host.list.GetColumnWidth(0), 150);
    // Tracking notifications reach the list's parent through the list's own handling, the end one too.
    EXPECT_TRUE(host.list.GetColumnWidth(1) == 100);
    // A column whose minimum equals its maximum has no divider: the press is a click.
    header.GetItemExtendedData(1).m_nExtentMin = header.GetItemExtendedData(1).m_nExtentMax = 100;
    bool bOnDivider = true;
    POINT ptClient = host.HeaderPoint(1, -1);
    header.ScreenToClient(&ptClient);
    EXPECT_EQ(header.HitTest(ptClient, NULL, &bOnDivider, true), 1);
    EXPECT_FALSE(bOnDivider);
}

// Headers made one after another show the toolkit's divider cursor, and the
// arrow over an item: a header that is gone takes no other header's cursor with it.
TEST(ExtListCtrl, HeadersMadeOneAfterAnotherShowTheSameCursors)
{
    const std::vector<BYTE> divider = CursorPicture(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30262)));
    HCURSOR hArrow = ::LoadCursor(NULL, IDC_ARROW);
    ASSERT_FALSE(divider.empty());
    for (int nHeader = 0; nHeader < 2; nHeader++) {
        SCOPED_TRACE(nHeader);
        ListHost host;
        ASSERT_TRUE(host.Open());
        realinput::MoveTo(host.HeaderPoint(1, 30));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return ::GetCursor() == hArrow; }, 1000));
        realinput::MoveTo(host.HeaderPoint(0, -1));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return CursorPicture(::GetCursor()) == divider; }, 1000));
    }
}

// A header's cursors are its own and go with it; another header's stay.
TEST(ExtListCtrl, HeaderReleasesItsOwnCursors)
{
    CCursorHeader* pFirst = new CCursorHeader;
    CCursorHeader second;
    const std::vector<HCURSOR> first = pFirst->Own();
    for (UINT n = 0; n < first.size(); n++) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(first[n] != NULL);
        EXPECT_NE(first[n], second.Own()[n]);
        EXPECT_FALSE(CursorPicture(first[n]).empty());
    }
    delete pFirst;
    for (UINT n = 0; n < first.size(); n++) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(CursorPicture(first[n]).empty()) << "still there after its header is gone";
        EXPECT_FALSE(CursorPicture(second.Own()[n]).empty());
    }
}

TEST(ExtListCtrl, DividerDoubleClickFitsTheColumnToItsHeader)
{
    ListHost host;
    ASSERT_TRUE(host.Open());
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    const int nBest = header.CalcItemBestSize(1).cx;
    ASSERT_GT(nBest, 6);
    EXPECT_LT(nBest, 100);
    POINT pt = host.HeaderPoint(1, -1);
    realinput::Click(pt);
    realinput::Click(pt);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return host.list.GetColumnWidth(1) == nBest; }, 2000));
    // With the column sorted the arrow and its gap count as well.
    header.SetSortOrder(Order({{1, true}}));
    EXPECT_EQ(header.CalcItemBestSize(1).cx, nBest + 15 + 3);
}

// Fitting to both header and content gives the wider of the two, and a second
// fit keeps it.
TEST(ExtListCtrl, FittingToHeaderAndContentTakesTheWiderAndKeepsIt)
{
    ListHost host;
    ASSERT_TRUE(host.Open());
    host.list.SetItemText(3, 2, _T("ein sehr langer Wert in der dritten Spalte"));
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    struct Case
    {
        int nColumn;
        bool bHeaderWider;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.nColumn);
        const int nBest = header.CalcItemBestSize(c.nColumn).cx;
        host.list.SetColumnWidth(c.nColumn, LVSCW_AUTOSIZE);
        const int nContent = host.list.GetColumnWidth(c.nColumn);
        ASSERT_EQ(nBest > nContent, c.bHeaderWider);
        host.list.SetColumnWidth(c.nColumn, 300);
        for (int nRound = 0; nRound < 2; nRound++) {
            host.list.AutoSizeColumn(c.nColumn, true, true);
            EXPECT_EQ(host.list.GetColumnWidth(c.nColumn), std::max(nBest, nContent)) << "round " << nRound;
        }
    }
}

namespace {

// A theme with header metrics of its own, all different, that counts the
// background paintings.
class CHeaderMetricsTheme : public CExtPaintManager
{
public:
    int nBackgrounds = 0;
    void PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam) override
    {
        nBackgrounds++;
        CExtPaintManager::PaintHeaderItemBkgnd(dc, rc, pHelper, lParam);
    }
    void GetHeaderItemMargins(RECT& rc, int, int, CObject*, LPARAM) override { ::SetRect(&rc, 4, 3, 6, 5); }
    void GetHeaderItemIconMargins(int& nLeft, int& nRight, int, int, CObject*, LPARAM) override
    {
        nLeft = 7;
        nRight = 9;
    }
    int GetHeaderSortArrowSpacing(int, int, CObject*, LPARAM) override { return 11; }
    int GetHeaderButtonIconSpacing(int, int, CObject*, LPARAM) override { return 13; }
    int GetHeaderSortArrowWidth(int, int, CObject*, LPARAM) override { return 17; }
};

void AssignBitmapIcon(CExtCmdIcon& icon, int cx, int cy)
{
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(NULL, hScreen);
    icon.AssignFromHBITMAP(hBitmap);
    ::DeleteObject(hBitmap);
}

} // namespace

// The item's parts are laid out with the theme's padding, button margins,
// icon gap, sort-arrow width and arrow gap; the best size adds the same.
TEST(ExtHeaderCtrl, ItemLayoutAndBestSizeUseTheThemesHeaderMetrics)
{
    lbltest::ThemeScope<CHeaderMetricsTheme> theme;
    ListHost host;
    ASSERT_TRUE(host.Open());
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    const int nPlain = header.CalcItemBestSize(1).cx;
    CExtHeaderCtrl::EXTENDED_ITEM_DATA& eii = header.GetItemExtendedData(1);
    AssignBitmapIcon(eii.m_iconButton, 10, 8);
    AssignBitmapIcon(eii.m_iconItem, 12, 6);
    ASSERT_FALSE(eii.m_iconButton.IsEmpty());
    ASSERT_FALSE(eii.m_iconItem.IsEmpty());
    header.SetSortOrder(Order({{1, false}}));
    const RECT rcItem = {100, 0, 300, 24};
    RECT rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon;
    bool bSorted = false;
    int nAscending = -1;
    header.CalcItemLayout(1, rcItem, rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon, &bSorted,
                          &nAscending);
    // Button: 10 wide plus margins 7 and 9 at the right end.
    EXPECT_EQ(CRect(rcButton), CRect(274, 0, 300, 24));
    EXPECT_EQ(CRect(rcButtonIcon), CRect(281, 8, 291, 16));
    // Content: the rest less the padding (4, 3, 6, 5).
    EXPECT_EQ(CRect(rcContent), CRect(104, 3, 268, 19));
    EXPECT_EQ(CRect(rcIcon), CRect(104, 8, 116, 14));
    // Text after the icon and its gap 13; arrow 17 wide at its end, gap 11 before it.
    EXPECT_EQ(CRect(rcArrow), CRect(251, 3, 268, 19));
    EXPECT_EQ(CRect(rcText), CRect(129, 3, 240, 19));
    EXPECT_TRUE(bSorted);
    EXPECT_EQ(nAscending, 0);
    EXPECT_EQ(header.CalcItemBestSize(1).cx, nPlain + (7 + 10 + 9) + (12 + 13) + (11 + 17));
    const int nBefore = theme.pPM->nBackgrounds;
    ::RedrawWindow(header.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(theme.pPM->nBackgrounds, nBefore);
}

// Each painted item comes with all its fields read (the filter excepted),
// its item data among them.
TEST(ExtHeaderCtrl, PaintedItemsComeWithAllTheirFields)
{
    struct CFieldsHeader : CExtHeaderCtrl
    {
        std::vector<std::pair<UINT, LPARAM>> seen;
        void PaintItem(CDC& dc, const HDITEM& hdi, int nItem, const RECT& rcItem, bool bDragImage) override
        {
            if (!bDragImage)
                seen.push_back({hdi.mask, hdi.lParam});
            CExtHeaderCtrl::PaintItem(dc, hdi, nItem, rcItem, bDragImage);
        }
    };
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), _T("Header test"), WS_POPUP | WS_VISIBLE, 60, 60, 300, 60,
                              NULL, NULL));
    CFieldsHeader header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ, CRect(0, 0, 280, 24), &host, 7));
    HDITEM hdi = {};
    hdi.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
    hdi.pszText = (LPTSTR) _T("Spalte");
    hdi.cxy = 120;
    hdi.lParam = 4711;
    ASSERT_EQ(header.InsertItem(0, &hdi), 0);
    header.seen.clear();
    header.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_FALSE(header.seen.empty());
    EXPECT_EQ(header.seen.back().first, 0xFFFFFFFF & ~(UINT)HDI_FILTER);
    EXPECT_EQ(header.seen.back().second, 4711);
    header.DestroyWindow();
    host.DestroyWindow();
}

TEST(ExtListCtrl, ColumnStateRoundTripAndPartsMustMatch)
{
    ListHost host;
    ASSERT_TRUE(host.Open());
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    host.list.SetColumnWidth(2, 77);
    header.GetItemExtendedData(2).m_nExtentMin = 11;
    int order[3] = {2, 0, 1};
    header.SetOrderArray(3, order);
    header.SetSortOrder(Order({{1, false}}));
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        host.list.SerializeColumnState(ar, true, true, true, true);
    }
    BYTE head[12] = {};
    f.SeekToBegin();
    f.Read(head, 12);
    const BYTE goldenHead[12] = {0, 0, 0, 0, 0x0F, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(memcmp(head, goldenHead, 12), 0);

    ListHost other;
    ASSERT_TRUE(other.Open());
    f.SeekToBegin();
    {
        CArchive ar(&f, CArchive::load);
        other.list.SerializeColumnState(ar, true, true, true, true);
    }
    EXPECT_EQ(other.list.GetColumnWidth(2), 77);
    EXPECT_EQ(other.list.GetHeaderCtrl().GetItemExtendedData(2).m_nExtentMin, 11);
    EXPECT_EQ(other.list.GetHeaderCtrl().ItemAtOrder(0), 2);
    EXPECT_TRUE(other.list.GetHeaderCtrl().SortOrder() == Order({{1, false}}));
    EXPECT_EQ(other.Column(1), "b b a a a ");
    // Stored with every part, loaded with widths only: refused.
    f.SeekToBegin();
    bool bThrown = false;
    try {
        CArchive ar(&f, CArchive::load);
        other.list.SerializeColumnState(ar, true, false, false, false);
    } catch (CUserException* e) {
        e->Delete();
        bThrown = true;
    }
    EXPECT_TRUE(bThrown);
    // The registry round trip under the profile tree.
    EXPECT_TRUE(host.list.SaveColumnState(_T("Ondrafix"), _T("VELK-Test"), _T("ListTest")));
    other.list.SetColumnWidth(2, 40);
    EXPECT_TRUE(other.list.LoadColumnState(_T("Ondrafix"), _T("VELK-Test"), _T("ListTest")));
    EXPECT_EQ(other.list.GetColumnWidth(2), 77);
    EXPECT_FALSE(other.list.LoadColumnState(_T("Ondrafix"), _T("VELK-Test"), _T("ListTest"), HKEY_CURRENT_USER, true,
                                            false, false, false));
    ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\Ondrafix\\VELK-Test"));
}

TEST(ExtListCtrl, DraggingAHeaderItemReordersTheColumns)
{
    ListHost host;
    ASSERT_TRUE(host.Open());
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    POINT pt = host.HeaderPoint(0, 40);
    POINT ptTarget = host.HeaderPoint(2, 80); // nearer the right edge of the last column: after it
    realinput::MoveTo(pt);
    afxtest::PumpUntil([] { return false; }, 60);
    // The drag runs a loop of its own: the pointer is moved and released from another thread.
    bool bSawDrag = false;
    volatile bool bDone = false;
    std::thread mover([&] {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        ::SendInput(1, &in, sizeof(in));
        ::Sleep(100);
        for (int i = 1; i <= 8; i++) {
            realinput::MoveAbsolute(POINT{pt.x + (ptTarget.x - pt.x) * i / 8, pt.y});
            ::Sleep(60);
        }
        ::Sleep(200);
        bSawDrag = header.IsDragging();
        in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(1, &in, sizeof(in));
        ::Sleep(100);
        bDone = true;
    });
    afxtest::PumpUntil([&] { return bDone && !header.IsDragging(); }, 8000);
    mover.join();
    afxtest::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(bSawDrag);
    EXPECT_FALSE(header.IsDragging());
    EXPECT_EQ(header.ItemAtOrder(0), 1);
    EXPECT_EQ(header.ItemAtOrder(1), 2);
    EXPECT_EQ(header.ItemAtOrder(2), 0);
    // Dropping an item right after itself changes nothing.
    header.MoveItemBefore(1, 2);
    EXPECT_EQ(header.ItemAtOrder(0), 1);
}

// The header on screen in the Office 2003 look: an item's background runs
// from its light colour at the top to its dark one at the bottom, getting
// darker all the way down (a screenshot with VELK_SHOT_DIR).
TEST(ExtListCtrl, Office2003HeaderItemsShowTheirGradientOnScreen)
{
    lbltest::ThemeScope<CExtPaintManagerOffice2003> theme;
    if (theme.pPM->IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        GTEST_SKIP() << "flat colours";
    // Away from the header: an item under the pointer is painted hovered.
    ASSERT_TRUE(realinput::MoveTo(POINT{::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1}));
    ListHost host;
    ASSERT_TRUE(host.Open());
    CExtHeaderCtrl& header = host.list.GetHeaderCtrl();
    ::RedrawWindow(header.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    afxtest::PumpFor(50);
    RECT rc;
    header.GetItemRect(2, &rc);
    const COLORREF clr = theme.pPM->GetColor(2001, &header), clrTop = CExtPaintManager::AdjustColorHLS(clr, 0, 0.05, 0),
                   clrBottom = CExtPaintManager::AdjustColorHLS(clr, 0, -0.25, 0);
    HDC hDC = ::GetDC(header.m_hWnd);
    const int x = rc.left + 80; // right of the text, left of the divider
    auto sum = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    auto isNear = [](COLORREF a, COLORREF b) {
        return abs(GetRValue(a) - GetRValue(b)) <= 12 && abs(GetGValue(a) - GetGValue(b)) <= 12
               && abs(GetBValue(a) - GetBValue(b)) <= 12;
    };
    std::vector<COLORREF> column;
    for (int y = rc.top + 2; y < rc.bottom - 2; y++)
        column.push_back(::GetPixel(hDC, x, y));
    ::ReleaseDC(header.m_hWnd, hDC);
    ASSERT_GE(column.size(), 8u);
    EXPECT_TRUE(isNear(column.front(), clrTop)) << std::hex << column.front() << " " << clrTop;
    EXPECT_TRUE(isNear(column.back(), clrBottom)) << std::hex << column.back() << " " << clrBottom;
    EXPECT_GT(sum(column.front()), sum(column.back()) + 60);
    for (size_t i = 1; i < column.size(); i++)
        EXPECT_LE(sum(column[i]), sum(column[i - 1])) << i;
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir != NULL && *pDir != 0) {
        RECT rcShot;
        header.GetWindowRect(&rcShot);
        const char* pLang = getenv("VELK_LANG");
        std::string path = std::string(pDir[0] == '/' ? "Z:" : "") + pDir + "/header_office2003_"
                           + (pLang != NULL ? pLang : "") + ".bmp";
        EXPECT_TRUE(afxtest::SaveScreenBmp(rcShot, rcShot.right - rcShot.left, rcShot.bottom - rcShot.top, path));
    }
}

namespace {

// A header of three items 100 pixels wide on a popup of its own. Each time the
// drag asks for a drop target it notes where the drag picture stands, and it
// runs a test step on the first ask (inside the drag's own message loop).
class CProbeHeader : public CExtHeaderCtrl
{
public:
    std::vector<RECT> pictures;
    std::function<void(CProbeHeader&)> onFirstTarget;
    int DropTargetFromPoint(int x, int y) override
    {
        RECT rc = {};
        if (m_wndDragPicture.m_hWnd != NULL)
            ::GetWindowRect(m_wndDragPicture.m_hWnd, &rc);
        pictures.push_back(rc);
        if (pictures.size() == 1 && onFirstTarget)
            onFirstTarget(*this);
        return CExtHeaderCtrl::DropTargetFromPoint(x, y);
    }
    HWND Picture() const { return m_wndDragPicture.m_hWnd; }
    void PostMove(int x, int y) { PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
};

// Three columns "Col 0" to "Col 2", 100 pixels wide each.
void InsertThreeColumns(CHeaderCtrl& header)
{
    for (int i = 0; i < 3; i++) {
        HDITEM hdi = {};
        hdi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        hdi.cxy = 100;
        hdi.fmt = HDF_LEFT | HDF_STRING;
        TCHAR szText[8];
        wsprintf(szText, _T("Col %d"), i);
        hdi.pszText = szText;
        header.InsertItem(i, &hdi);
    }
}

class HeaderHost : public CWnd
{
public:
    CProbeHeader header;
    bool Open()
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        if (!CreateEx(WS_EX_TOPMOST, lpszClass, _T("Header test"), WS_POPUP | WS_VISIBLE | WS_BORDER, 80, 80, 340, 60,
                      NULL, NULL))
            return false;
        if (!header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_DRAGDROP, CRect(5, 5, 325, 30), this, 1))
            return false;
        InsertThreeColumns(header);
        realinput::Front(m_hWnd);
        afxtest::PumpUntil([] { return false; }, 50);
        return true;
    }
    ~HeaderHost() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }
    std::vector<int> Order()
    {
        std::vector<int> order(3);
        header.GetOrderArray(order.data(), 3);
        return order;
    }
    // Presses item 0 at (40, 12), lets post() queue the drag's messages and runs
    // the drag from there; returns the press point on screen.
    POINT Drag(const std::function<void()>& post)
    {
        POINT pt = {40, 12};
        header.ClientToScreen(&pt);
        realinput::MoveTo(pt);
        afxtest::PumpUntil([] { return false; }, 60);
        header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 12));
        post();
        // A drag that missed its messages still ends (the test then fails on its checks).
        static HWND s_hWndHeader;
        s_hWndHeader = header.m_hWnd;
        UINT_PTR nWatchdog = ::SetTimer(
            NULL, 0, 4000, [](HWND, UINT, UINT_PTR, DWORD) { ::PostMessage(s_hWndHeader, WM_KEYDOWN, VK_ESCAPE, 0); });
        header.DoDragItem(0, pt.x, pt.y, false);
        ::KillTimer(NULL, nWatchdog);
        afxtest::PumpUntil([] { return false; }, 30);
        return pt;
    }
};

} // namespace

// The drag picture follows the pointer's offset from the press point, which is
// given on screen; Escape drops the column at the place found last.
TEST(ExtHeaderCtrl, DragPictureFollowsThePointerAndEscapeDropsAtTheTarget)
{
    HeaderHost host;
    ASSERT_TRUE(host.Open());
    CProbeHeader& header = host.header;
    host.Drag([&] {
        header.PostMove(50, 12);
        header.PostMove(60, 12);
        header.PostMove(290, 12); // nearer the right edge of the last column: after it
        header.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    });
    ASSERT_GE(header.pictures.size(), 3u);
    EXPECT_EQ(header.pictures[1].left - header.pictures[0].left, 10);
    EXPECT_EQ(header.pictures[1].top, header.pictures[0].top);
    EXPECT_EQ(header.pictures[2].left - header.pictures[0].left, 20);
    EXPECT_EQ(host.Order(), (std::vector<int>{1, 2, 0}));
    EXPECT_FALSE(header.IsDragging());
}

namespace {

// A header whose storage outlives its deletion, filled with a mark when it is
// deleted: a write after the deletion shows as a changed byte.
class CDeletedMarkHeader : public CProbeHeader
{
public:
    static constexpr unsigned char MARK = 0xA5;
    static void* s_pBlock;
    static size_t s_nBlock;
    static void* operator new(size_t n)
    {
        s_pBlock = ::operator new(n);
        s_nBlock = n;
        return s_pBlock;
    }
    static void operator delete(void* p, size_t n) { memset(p, MARK, n); }
    static bool MarkIntact()
    {
        const unsigned char* p = static_cast<const unsigned char*>(s_pBlock);
        return std::all_of(p, p + s_nBlock, [](unsigned char c) { return c == MARK; });
    }
};
void* CDeletedMarkHeader::s_pBlock = NULL;
size_t CDeletedMarkHeader::s_nBlock = 0;

} // namespace

// A header destroyed and deleted by its owner while a column is dragged: the
// drag windows close with it and the drag touches nothing of it afterwards.
TEST(ExtHeaderCtrl, AHeaderDeletedDuringADragIsNotTouchedAfterwards)
{
    // The owner destroys and deletes its header on WM_APP, dispatched by the drag's loop.
    struct DeletingHost : CWnd
    {
        CDeletedMarkHeader* pHeader = NULL;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_APP && pHeader != NULL) {
                pHeader->DestroyWindow();
                delete pHeader;
                pHeader = NULL;
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } host;
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    ASSERT_TRUE(host.CreateEx(WS_EX_TOPMOST, lpszClass, _T("Header test"), WS_POPUP | WS_VISIBLE, 80, 80, 340, 60,
                              NULL, NULL));
    CDeletedMarkHeader* pHeader = new CDeletedMarkHeader;
    host.pHeader = pHeader;
    ASSERT_TRUE(pHeader->Create(WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_DRAGDROP, CRect(5, 5, 325, 30), &host, 1));
    InsertThreeColumns(*pHeader);
    HWND hWndPicture = NULL;
    pHeader->onFirstTarget = [&](CProbeHeader& header) { hWndPicture = header.Picture(); };
    POINT pt = {40, 12};
    pHeader->ClientToScreen(&pt);
    pHeader->PostMove(60, 12);
    host.PostMessage(WM_APP);
    pHeader->DoDragItem(0, pt.x, pt.y, false);
    afxtest::PumpUntil([] { return false; }, 30);
    EXPECT_TRUE(host.pHeader == NULL);
    EXPECT_TRUE(hWndPicture != NULL);
    EXPECT_FALSE(::IsWindow(hWndPicture));
    EXPECT_TRUE(CDeletedMarkHeader::MarkIntact());
    ::operator delete(CDeletedMarkHeader::s_pBlock);
    host.DestroyWindow();
}

// Losing the capture or a cancel-mode message ends the press even while the column is dragged.
TEST(ExtHeaderCtrl, CancelModeDuringADragEndsThePress)
{
    for (UINT nMsg : {(UINT)WM_CANCELMODE, (UINT)WM_CAPTURECHANGED}) {
        SCOPED_TRACE(nMsg);
        HeaderHost host;
        ASSERT_TRUE(host.Open());
        CProbeHeader& header = host.header;
        int nPressedBefore = -2, nPressedAfter = -2;
        header.onFirstTarget = [&](CProbeHeader& h) {
            nPressedBefore = h.GetPressedItem();
            h.SendMessage(nMsg, 0, 0);
            nPressedAfter = h.GetPressedItem();
            h.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        };
        host.Drag([&] { header.PostMove(50, 12); });
        EXPECT_EQ(nPressedBefore, 0);
        EXPECT_EQ(nPressedAfter, -1);
    }
}

// Which messages end a column drag, leaving the column where it was, and which
// the drag lets through: after each, the pointer moves past the last column and
// Escape drops there, unless the drag has ended already.
TEST(ExtHeaderCtrl, MessagesThatEndAColumnDrag)
{
    enum Target
    {
        HOST,
        HEADER,
        PICTURE
    };
    struct Case
    {
        const char* name;
        UINT nMsg;
        WPARAM wParam;
        bool bControlNotify; // lParam: the header window, as a control sends it
        Target target;
        bool bEnds;
    };
    const Case cases[] = {
        {"button notification", WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), true, HOST, false},
        {"menu command", WM_COMMAND, MAKEWPARAM(7, 0), false, HOST, true},
        {"accelerator command", WM_COMMAND, MAKEWPARAM(7, 1), false, HOST, true},
        {"non-client button up", WM_NCLBUTTONUP, HTCAPTION, false, HOST, true},
        {"non-client right button up", WM_NCRBUTTONUP, HTCAPTION, false, HOST, true},
        {"mouse move over the picture", WM_MOUSEMOVE, 0, false, PICTURE, true},
        {"wheel over the picture", WM_MOUSEWHEEL, MAKEWPARAM(0, 120), false, PICTURE, true},
        {"wheel of the header", WM_MOUSEWHEEL, MAKEWPARAM(0, 120), false, HEADER, false},
        {"key", WM_KEYDOWN, VK_SHIFT, false, HEADER, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderHost host;
        ASSERT_TRUE(host.Open());
        CProbeHeader& header = host.header;
        header.onFirstTarget = [&](CProbeHeader& h) {
            HWND hWnd = c.target == HOST ? host.m_hWnd : c.target == HEADER ? h.m_hWnd : h.Picture();
            ASSERT_TRUE(hWnd != NULL);
            ::PostMessage(hWnd, c.nMsg, c.wParam, c.bControlNotify ? (LPARAM)h.m_hWnd : 0);
            h.PostMove(290, 12);
            h.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        };
        host.Drag([&] { header.PostMove(50, 12); });
        EXPECT_EQ(host.Order(), c.bEnds ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{1, 2, 0}));
        EXPECT_FALSE(header.IsDragging());
    }
}

// Reordering by drag follows the parent list view's extended style, whatever
// class wraps it; a header on its own follows its own style.
TEST(ExtHeaderCtrl, DragIsEnabledByTheParentListViewStyle)
{
    CWnd host;
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    ASSERT_TRUE(host.CreateEx(0, lpszClass, _T("List view test"), WS_POPUP | WS_VISIBLE, 60, 60, 300, 200, NULL, NULL));
    CWnd view; // a plain window object, not a list control class
    ASSERT_TRUE(
        view.CreateEx(0, WC_LISTVIEW, _T(""), WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 290, 190), &host, 5));
    LVCOLUMN col = {};
    col.mask = LVCF_WIDTH;
    col.cx = 80;
    ListView_InsertColumn(view.m_hWnd, 0, &col);
    ListView_InsertColumn(view.m_hWnd, 1, &col);
    CExtHeaderCtrl header;
    ASSERT_TRUE(header.SubclassWindow(ListView_GetHeader(view.m_hWnd)));
    header.GetItemExtendedData(1).m_bDisableDnd = true;
    struct Case
    {
        DWORD dwListEx;
        bool bHeaderDragDrop;
        int nItem;
        bool bEnabled;
    };
    const Case cases[] = {
        {0, true, 0, false},
        {LVS_EX_HEADERDRAGDROP, false, 0, true},
        {LVS_EX_HEADERDRAGDROP, false, 1, false},
        {LVS_EX_HEADERDRAGDROP, false, -1, true},
        {LVS_EX_HEADERDRAGDROP, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dwListEx << " " << c.bHeaderDragDrop << " " << c.nItem);
        ListView_SetExtendedListViewStyle(view.m_hWnd, c.dwListEx);
        header.ModifyStyle(c.bHeaderDragDrop ? 0 : HDS_DRAGDROP, c.bHeaderDragDrop ? HDS_DRAGDROP : 0);
        EXPECT_EQ(header.IsDragEnabled(c.nItem), c.bEnabled);
    }
    header.UnsubclassWindow();
    host.DestroyWindow();
}
