// The item scroll window on real windows: its window class, the item style
// taken at subclassing, bars per scroll mode, the visible-range record and its
// veto, virtual scrolling, thumb tracking options and the items painted at the
// scrolled position.
#include "toolkit/controls/ExtScrollItemWnd.h"
#include "toolkit/controls/ExtScrollBar.h"

#include <gtest/gtest.h>
#include <climits>
#include <utility>
#include <vector>

#include "ExtScrollWndTestUtil.h"

using namespace swtest;

namespace {

// Drives an item scroll window on real HWNDs and checks its offsets, visible-range record, scroll
// bars and painted pixels. CItemGrid supplies the content through overrides: counts and extents
// feed the scroll ranges, PaintItem fills each cell with a colour derived from its indices and
// logs it, and the range callback can refuse a move. Tests create a host, then a grid inside it,
// send scroll messages synchronously and read the results back. The grid's settings are plain
// fields, so a change after creation shows only once something makes the window recalculate, such
// as UpdateBars, a style change or a resize. Two derived grids add a bar control and skipped or
// stopped painting.
COLORREF ItemColor(int nCol, int nRow)
{
    // The modulo keeps each channel within a byte: cell (1, 3) gives red 57 and green 78.
    // Neighbouring columns differ in red and neighbouring rows in green, so one pixel tells which
    // cell was drawn there.
    return RGB((nCol * 40 + 17) % 256, (nRow * 23 + 9) % 256, 0xA0);
}

// A grid of equal items, painted in one colour each.
class CItemGrid : public CExtScrollItemWnd
{
public:
    CSize m_sizeCount{5, 30}; // columns, rows
    CSize m_sizeItem{50, 20};
    bool m_bVeto = false;
    int m_nRangeCalls = 0;
    bool m_bAtBegin = true, m_bAtEnd = false; // of the virtual vertical content
    std::vector<std::pair<int, int>> m_vPainted;

    // Starts from the base size so that a direction in neither pixel nor item mode keeps the
    // base's value; virtual mode relies on this for its INT_MAX extent. Otherwise the unit follows
    // the mode: 30 rows of 20 give 600 in pixel mode and 30 in item mode.
    CSize GetContentSize() override
    {
        CSize size = CExtScrollItemWnd::GetContentSize();
        for (int nDir = 0; nDir < 2; nDir++) {
            const bool bHorz = nDir == 0;
            LONG& v = bHorz ? size.cx : size.cy;
            const int nCount = bHorz ? m_sizeCount.cx : m_sizeCount.cy;
            switch (GetScrollMode(bHorz)) {
                case ESIM_PIXELS: v = nCount * (bHorz ? m_sizeItem.cx : m_sizeItem.cy); break;
                case ESIM_ITEMS: v = nCount; break;
                default: break;
            }
        }
        return size;
    }
    CSize GetItemSize() override { return m_sizeItem; }
    int GetHorzItemExtent(int n, int* pBefore, int* pAfter) override
    {
        if (pBefore)
            *pBefore = 0;
        if (pAfter)
            *pAfter = 0;
        // An index outside the grid has no extent. With m_sizeCount.cx set to 0 even column 0 is 0
        // wide, which is how a test gets rows that paint nothing.
        return n >= 0 && n < m_sizeCount.cx ? m_sizeItem.cx : 0;
    }
    int GetVertItemExtent(int n, int* pBefore, int* pAfter) override
    {
        if (pBefore)
            *pBefore = 0;
        if (pAfter)
            *pAfter = 0;
        // Virtual content has no row count, so every index gets a height there, even one far
        // beyond m_sizeCount.cy.
        return (n >= 0 && n < m_sizeCount.cy) || GetScrollMode(false) == ESIM_VIRTUAL ? m_sizeItem.cy : 0;
    }
    bool PaintItem(CDC& dc, int nCol, int nRow, const RECT& rcItem, const RECT&, const RECT&, bool&, bool) override
    {
        dc.FillSolidRect(&rcItem, ItemColor(nCol, nRow));
        // The log keeps the painting order and grows with every paint. Tests clear it before the
        // print they want to examine.
        m_vPainted.emplace_back(nCol, nRow);
        return true;
    }
    bool OnVisibleRangeChanging(const VisibleRange_t&, const VisibleRange_t&) override
    {
        // Counted before the veto is applied, so refused changes count as well.
        m_nRangeCalls++;
        return !m_bVeto;
    }
    // The two flags matter in virtual mode only; in the other modes both queries answer true.
    bool IsAtBeginning(bool bHorz) override { return GetScrollMode(bHorz) == ESIM_VIRTUAL ? m_bAtBegin : true; }
    bool IsAtEnd(bool bHorz) override { return GetScrollMode(bHorz) == ESIM_VIRTUAL ? m_bAtEnd : true; }

    bool Make(CWnd* pParent, DWORD dwItemStyle, int cx = 200, int cy = 150)
    {
        return CreateItemWindow(pParent, CRect(0, 0, cx, cy), 100, dwItemStyle, WS_CHILD | WS_VISIBLE);
    }
    // An lParam of 0 marks the message as coming from the window's own bar, not from a bar
    // control. The position travels in the high word of wParam, so only 16 bits of nPos arrive.
    void VScroll(UINT nCode, UINT nPos = 0) { SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, nPos), 0); }
    void HScroll(UINT nCode, UINT nPos = 0) { SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, nPos), 0); }
};

// Measured, not assumed from the window size, because a horizontal bar takes its height from the
// client area.
int ClientHeight(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    return rc.Height();
}

} // namespace

TEST(ScrollItemWnd, WindowClassAndCreation)
{
    CHost host(300, 200);
    CItemGrid wnd;
    EXPECT_EQ(wnd.m_nCreateFlags, CExtScrollItemWnd::ESICF_STYLE_FROM_WINDOW);
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_V_ITEMS));
    TCHAR szClass[64] = {};
    ::GetClassName(wnd.m_hWnd, szClass, 63);
    EXPECT_STREQ(szClass, "Lumbra-ScrollItemWindow");
    // Masking first means that these bits must all be set while other class style bits are
    // ignored.
    EXPECT_EQ(::GetClassLong(wnd.m_hWnd, GCL_STYLE) & 0x400B, 0x400Bu);
    // Make passes only WS_CHILD and WS_VISIBLE, so the clipping styles must have been added during
    // creation.
    EXPECT_EQ(wnd.GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), (DWORD)(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_NE(wnd.m_nCreateFlags & CExtScrollItemWnd::ESICF_CREATED, 0);
    EXPECT_EQ(wnd.GetItemStyle(), (DWORD)CExtScrollItemWnd::ESIS_V_ITEMS);
    // Destroyed while the CItemGrid is still whole. Left to the CWnd destructor, the window would
    // go when the overrides are no longer in effect.
    wnd.DestroyWindow();

    // A window of the class that is subclassed gives its low style word as item style.
    HWND hWnd = ::CreateWindowEx(0, _T("Lumbra-ScrollItemWindow"), _T(""),
                                 WS_CHILD | WS_VISIBLE | CExtScrollItemWnd::ESIS_V_ITEMS
                                     | CExtScrollItemWnd::ESIS_H_NO_THUMB_TRACK,
                                 0, 0, 200, 150, host.wnd.m_hWnd, NULL, ::GetModuleHandle(NULL), NULL);
    ASSERT_TRUE(hWnd != NULL);
    CItemGrid sub;
    ASSERT_TRUE(sub.SubclassWindow(hWnd));
    EXPECT_EQ(sub.GetItemStyle(), (DWORD)(CExtScrollItemWnd::ESIS_V_ITEMS | CExtScrollItemWnd::ESIS_H_NO_THUMB_TRACK));
    // The item style has moved out of the window style: the low word that carried it at creation
    // is now cleared.
    EXPECT_EQ(sub.GetStyle() & 0xFFFF, 0u);
    EXPECT_TRUE(sub.IsBarEnabled(false)); // InitialUpdate ran: 30 rows need the bar
    sub.DestroyWindow();
}

TEST(ScrollItemWnd, ItemModeBarsStepsAndVisibleRange)
{
    CHost host(300, 200);
    CItemGrid wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_V_ITEMS));
    // Integer division counts whole rows only: a client height of 150 gives 7, with 10 pixels left
    // for part of an eighth row.
    const int nPerPage = ClientHeight(wnd) / 20;
    ASSERT_EQ(wnd.GetItemsPerPage().cy, nPerPage);
    EXPECT_TRUE(wnd.IsBarEnabled(false));
    EXPECT_FALSE(wnd.IsBarEnabled(true)); // no horizontal scrolling in mode 0
    SCROLLINFO si = BarInfo(wnd.m_hWnd, SB_VERT);
    EXPECT_EQ(si.nMin, 0);
    // The range is inclusive, so 30 rows end at index 29.
    EXPECT_EQ(si.nMax, 29);
    EXPECT_EQ((int)si.nPage, nPerPage);
    EXPECT_EQ(wnd.GetLineStep(1), CSize(0, 1));
    EXPECT_EQ(wnd.GetPageStep(1), CSize(0, nPerPage));

    // The highest first row that still fills the page: with 7 rows per page 30 - 7 = 23, the same
    // as nMax - nPage + 1 = 29 - 7 + 1.
    const int nLimit = 30 - nPerPage;
    struct Step
    {
        UINT nCode;
        // Position expected after the code. The steps build on each other, so their order matters:
        // with 7 rows per page they give 1, 8, 1, 0, 0, 23, 23, 0. The second line up and the line
        // down after the bottom check that the ends hold.
        int nPos;
    } steps[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 1 + nPerPage}, {SB_PAGEUP, 1},        {SB_LINEUP, 0},
                 {SB_LINEUP, 0},   {SB_BOTTOM, nLimit},         {SB_LINEDOWN, nLimit}, {SB_TOP, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.nCode);
        wnd.VScroll(s.nCode);
        EXPECT_EQ(wnd.GetScrollOffset().y, s.nPos);
        const CExtScrollItemWnd::VisibleRange_t& r = wnd.GetVisibleRange();
        EXPECT_EQ(r.m_nPosV, s.nPos);
        EXPECT_EQ(r.m_nLimitV, nLimit);
        // The partly visible row below counts while rows follow.
        EXPECT_EQ(r.m_nPageV, nPerPage + (s.nPos < nLimit ? 1 : 0));
        EXPECT_EQ((r.m_dwFlags & CExtScrollItemWnd::ESVR_V_BEGIN) != 0, s.nPos == 0);
        EXPECT_EQ((r.m_dwFlags & CExtScrollItemWnd::ESVR_V_END) != 0, s.nPos == nLimit);
        CRect rcRange = wnd.GetVisibleItemRange();
        EXPECT_EQ(rcRange.top, s.nPos);
        // The bottom is the last visible row itself, not one past it. With 7 rows per page,
        // position 0 gives rows 0 to 7, the last one partly visible, and position 23 gives 23 to
        // 29.
        EXPECT_EQ(rcRange.bottom, std::min(s.nPos + nPerPage, 29));
    }
    // SetItemScrollPos: negative keeps, large values are clamped.
    EXPECT_TRUE(wnd.SetItemScrollPos(-1, 5, true));
    EXPECT_EQ(wnd.GetScrollOffset().y, 5);
    EXPECT_TRUE(wnd.SetItemScrollPos(-1, 1000, true));
    EXPECT_EQ(wnd.GetScrollOffset().y, nLimit);
    wnd.DestroyWindow();
}

TEST(ScrollItemWnd, AllItemsFittingDisableOrHideTheBar)
{
    CHost host(300, 200);
    for (bool bKeep : {false, true}) {
        SCOPED_TRACE(bKeep ? "kept" : "hidden");
        CItemGrid wnd;
        // Four rows of 20 need only 80 pixels, so the whole content fits in the window's height of
        // 150.
        wnd.m_sizeCount = CSize(2, 4);
        DWORD dwStyle = CExtScrollItemWnd::ESIS_V_ITEMS | (bKeep ? (DWORD)CExtScrollItemWnd::ESIS_V_KEEP_BAR : 0u);
        ASSERT_TRUE(wnd.Make(&host.wnd, dwStyle));
        EXPECT_FALSE(wnd.IsBarEnabled(false));
        // The bar is disabled in both cases; the keep style decides only whether it stays on the
        // window.
        EXPECT_EQ((wnd.GetStyle() & WS_VSCROLL) != 0, bKeep);
        wnd.VScroll(SB_LINEDOWN);
        EXPECT_EQ(wnd.GetScrollOffset().y, 0);
        // More rows bring the bar; the style change takes effect at once.
        wnd.m_sizeCount = CSize(2, 40);
        DWORD dwOld = wnd.ModifyItemStyle(0, CExtScrollItemWnd::ESIS_V_NO_THUMB_TRACK);
        EXPECT_EQ(dwOld, dwStyle);
        EXPECT_TRUE(wnd.IsBarEnabled(false));
        EXPECT_NE(wnd.GetStyle() & WS_VSCROLL, 0u);
        // Removing and adding nothing leaves the style alone, so the returned old value is simply
        // the current style.
        EXPECT_EQ(wnd.ModifyItemStyle(0, 0), dwStyle | CExtScrollItemWnd::ESIS_V_NO_THUMB_TRACK);
        wnd.DestroyWindow();
    }
}

TEST(ScrollItemWnd, RefusedRangeChangeKeepsTheWindowStill)
{
    CHost host(300, 200);
    CItemGrid wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_V_ITEMS));
    // Moves off the top first, so that SB_TOP below is a real change that has to be refused too.
    wnd.VScroll(SB_LINEDOWN);
    ASSERT_EQ(wnd.GetScrollOffset().y, 1);
    wnd.m_bVeto = true;
    int nCalls = wnd.m_nRangeCalls;
    for (UINT nCode : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_TOP}) {
        wnd.VScroll(nCode);
        EXPECT_EQ(wnd.GetScrollOffset().y, 1);
        EXPECT_EQ(wnd.GetVisibleRange().m_nPosV, 1);
    }
    // Shows that the callback was asked, so the window stood still because of the veto and not
    // because the messages were ignored.
    EXPECT_GT(wnd.m_nRangeCalls, nCalls);
    EXPECT_FALSE(wnd.SetItemScrollPos(-1, 4, false));
    wnd.m_bVeto = false;
    wnd.VScroll(SB_LINEDOWN);
    // The refused moves leave nothing behind: the next line down goes from 1 to 2.
    EXPECT_EQ(wnd.GetScrollOffset().y, 2);
    wnd.DestroyWindow();
}

TEST(ScrollItemWnd, VirtualModeShowsASyntheticPosition)
{
    CHost host(300, 200);
    CItemGrid wnd;
    wnd.m_nBehaviourOptions &= ~CExtScrollWnd::ESWBF_SCROLL_INFO; // thumb positions from the message
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_V_VIRTUAL));
    EXPECT_EQ(wnd.GetContentSize().cy, INT_MAX);
    EXPECT_TRUE(wnd.IsBarEnabled(false));
    const int nLimit = wnd.GetScrollLimit(SB_VERT);
    EXPECT_EQ(BarInfo(wnd.m_hWnd, SB_VERT).nMax, INT_MAX - 1);
    // Subtracting the page before adding 1 keeps the sum within int. With 7 rows per page the
    // limit is INT_MAX - 7.
    EXPECT_EQ(nLimit, INT_MAX - 1 - wnd.GetItemsPerPage().cy + 1);
    EXPECT_EQ(::GetScrollPos(wnd.m_hWnd, SB_VERT), 0); // at the beginning
    wnd.m_bAtBegin = false;
    // The flags are plain fields; the window asks for them again when its bars are updated.
    wnd.UpdateBars();
    // Half of INT_MAX, rounded down. It stands for "somewhere between the ends" and says nothing
    // about a row number.
    EXPECT_EQ(::GetScrollPos(wnd.m_hWnd, SB_VERT), 0x3FFFFFFF); // in the middle
    wnd.m_bAtEnd = true;
    wnd.UpdateBars();
    // The thumb cannot pass the scroll limit, which is the smaller value once a page holds two
    // rows or more.
    EXPECT_EQ(::GetScrollPos(wnd.m_hWnd, SB_VERT), std::min(0x7FFFFFFE, nLimit)); // at the end
    // Both ends at once: nothing to scroll.
    wnd.m_bAtBegin = true;
    wnd.UpdateBars();
    EXPECT_FALSE(wnd.IsBarEnabled(false));

    // In the middle: the thumb released anywhere but 0 jumps to the end.
    wnd.m_bAtBegin = wnd.m_bAtEnd = false;
    wnd.UpdateBars();
    wnd.VScroll(SB_THUMBPOSITION, 5);
    EXPECT_EQ(wnd.GetScrollOffset().y, nLimit);
    wnd.m_bAtEnd = false;
    // With neither end reported the position returns to the middle, so the release at 0 below is a
    // real move.
    wnd.UpdateBars();
    wnd.VScroll(SB_THUMBPOSITION, 0);
    EXPECT_EQ(wnd.GetScrollOffset().y, 0);
    // Live tracking needs a themed bar control.
    wnd.m_bAtBegin = false;
    wnd.UpdateBars();
    EXPECT_FALSE(wnd.CanTrackThumb(false));
    wnd.VScroll(SB_THUMBTRACK, 7);
    // The tracked position 7 is ignored and the synthetic middle stays.
    EXPECT_EQ(wnd.GetScrollOffset().y, 0x3FFFFFFF);
    // A page down saturates instead of overflowing.
    wnd.VScroll(SB_BOTTOM);
    wnd.VScroll(SB_PAGEDOWN);
    EXPECT_EQ(wnd.GetScrollOffset().y, nLimit);
    wnd.DestroyWindow();
}

TEST(ScrollItemWnd, NoThumbTrackingStyleScrollsOnlyAtTheEnd)
{
    CHost host(300, 200);
    CItemGrid wnd;
    // Twenty columns of 50 need 1000 pixels and must scroll, while three rows fit.
    wnd.m_sizeCount = CSize(20, 3);
    // No real thumb is dragged here, so the bar has no tracked position to offer; the window has
    // to take it from the message.
    wnd.m_nBehaviourOptions &= ~CExtScrollWnd::ESWBF_SCROLL_INFO;
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_H_ITEMS | CExtScrollItemWnd::ESIS_H_NO_THUMB_TRACK));
    ASSERT_TRUE(wnd.IsBarEnabled(true));
    EXPECT_FALSE(wnd.CanTrackThumb(true));
    // The style bit belongs to one direction: vertical tracking stays allowed.
    EXPECT_TRUE(wnd.CanTrackThumb(false));
    wnd.HScroll(SB_THUMBTRACK, 6);
    // While the thumb is dragged nothing moves; the release below applies the position.
    EXPECT_EQ(wnd.GetScrollOffset().x, 0);
    wnd.HScroll(SB_THUMBPOSITION, 6);
    EXPECT_EQ(wnd.GetScrollOffset().x, 6);
    wnd.DestroyWindow();
}

TEST(ScrollItemWnd, PixelModeStepsByThreePixels)
{
    CHost host(300, 200);
    CItemGrid wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_V_PIXELS));
    EXPECT_EQ(wnd.GetContentSize().cy, 600);
    EXPECT_EQ(wnd.GetLineStep(1).cy, 3);
    // A page in pixel mode is the full client height, not a whole number of rows. A client 150
    // high gives 3, then 153, then 450 as the bottom.
    EXPECT_EQ(wnd.GetPageStep(1).cy, ClientHeight(wnd));
    wnd.VScroll(SB_LINEDOWN);
    EXPECT_EQ(wnd.GetScrollOffset().y, 3);
    wnd.VScroll(SB_PAGEDOWN);
    EXPECT_EQ(wnd.GetScrollOffset().y, 3 + ClientHeight(wnd));
    wnd.VScroll(SB_BOTTOM);
    EXPECT_EQ(wnd.GetScrollOffset().y, 600 - ClientHeight(wnd));
    wnd.DestroyWindow();
}

// With both pixel bars enabled, each range ends the vertical bar's width beyond the content.
TEST(ScrollItemWnd, PixelModeRangesCoverTheVerticalBarWhenBothBarsAreEnabled)
{
    CHost host(300, 200);
    CItemGrid wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_H_PIXELS | CExtScrollItemWnd::ESIS_V_PIXELS));
    ASSERT_TRUE(wnd.IsBarEnabled(true) && wnd.IsBarEnabled(false));
    // The vertical bar's width is expected in both ranges, the vertical one included. With a bar
    // 17 wide the maxima are 266 and 616.
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(BarInfo(wnd.m_hWnd, SB_HORZ).nMax, 250 - 1 + cxBar);
    EXPECT_EQ(BarInfo(wnd.m_hWnd, SB_VERT).nMax, 600 - 1 + cxBar);
    // Only the vertical bar: the plain content.
    wnd.m_sizeCount.cx = 2;
    // Changing the count notifies nobody. Resizing to 210 and back forces two recalculations and
    // ends at the original size; setting the same size at once would not count as a size change.
    wnd.SetWindowPos(NULL, 0, 0, 210, 150, SWP_NOMOVE | SWP_NOZORDER);
    wnd.SetWindowPos(NULL, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_FALSE(wnd.IsBarEnabled(true));
    ASSERT_TRUE(wnd.IsBarEnabled(false));
    EXPECT_EQ(BarInfo(wnd.m_hWnd, SB_VERT).nMax, 600 - 1);
    wnd.DestroyWindow();
}

TEST(ScrollItemWnd, ItemsArePaintedFromTheScrolledPosition)
{
    CHost host(300, 200);
    for (bool bByColumns : {false, true}) {
        SCOPED_TRACE(bByColumns ? "by columns" : "by rows");
        CItemGrid wnd;
        DWORD dwStyle = CExtScrollItemWnd::ESIS_H_ITEMS | CExtScrollItemWnd::ESIS_V_ITEMS
                        | (bByColumns ? (DWORD)CExtScrollItemWnd::ESIS_PAINT_BY_COLUMNS : 0u);
        ASSERT_TRUE(wnd.Make(&host.wnd, dwStyle));
        ASSERT_TRUE(wnd.IsBarEnabled(true));
        ASSERT_TRUE(wnd.IsBarEnabled(false));
        EXPECT_TRUE(wnd.SetItemScrollPos(1, 3, true));
        EXPECT_EQ(wnd.GetScrollOffset(), CPoint(1, 3));
        // Item modes start painting at the scrolled item instead of shifting the drawing origin,
        // so no pixel offset is left to apply.
        EXPECT_EQ(wnd.GetScrollOffsetForPaint(), CPoint(0, 0));
        wnd.m_vPainted.clear();
        EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 5), ItemColor(1, 3));
        // x 55 lies in the second column on screen and y 25 in the second row, so the offset (1,
        // 3) makes it cell (2, 4).
        EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 55, 25), ItemColor(2, 4));
        // Stops the test here if too little was painted, since the next lines index the log
        // directly.
        ASSERT_GE(wnd.m_vPainted.size(), 2u);
        EXPECT_EQ(wnd.m_vPainted[0], std::make_pair(1, 3));
        // The second logged cell reveals the walking order: down the column to (1, 4), or along
        // the row to (2, 3).
        EXPECT_EQ(wnd.m_vPainted[1], bByColumns ? std::make_pair(1, 4) : std::make_pair(2, 3));
        EXPECT_EQ(ScreenPixel(wnd.m_hWnd, 55, 25, ItemColor(2, 4)), ItemColor(2, 4));
        // A line down moves the picture by one row.
        wnd.VScroll(SB_LINEDOWN);
        EXPECT_EQ(ScreenPixel(wnd.m_hWnd, 55, 25, ItemColor(2, 5)), ItemColor(2, 5));
        wnd.DestroyWindow();
    }
}

// With items in one direction only, a row still walks the visible range of
// the other direction, each cell as wide as its column extent says: rows of
// columns without extent paint nothing, and the pixel range of a pixel
// direction names the columns.
TEST(ScrollItemWnd, RowsWalkTheOtherDirectionsRangeByItsExtents)
{
    CHost host(300, 200);
    struct Case
    {
        DWORD dwModeH;
        // Becomes m_sizeCount.cx, and so decides which columns have an extent.
        int nColumns;
        std::vector<int> vRowZero; // columns painted in row 0
    };
    const Case cases[] = {
        {CExtScrollItemWnd::ESIS_H_NONE, 0, {}},
        {CExtScrollItemWnd::ESIS_H_NONE, 5, {0}},
        {CExtScrollItemWnd::ESIS_H_PIXELS, 5, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dwModeH << " " << c.nColumns);
        CItemGrid wnd;
        wnd.m_sizeCount.cx = c.nColumns;
        ASSERT_TRUE(wnd.Make(&host.wnd, c.dwModeH | CExtScrollItemWnd::ESIS_V_ITEMS));
        wnd.m_vPainted.clear();
        // Called only to make the window paint into the log; the colour is not needed.
        PrintedPixel(wnd.m_hWnd, 5, 5);
        std::vector<int> vRowZero;
        // Every visible row repeats the same columns, so row 0 is enough to compare.
        for (const auto& cell : wnd.m_vPainted)
            if (cell.second == 0)
                vRowZero.push_back(cell.first);
        EXPECT_EQ(vRowZero, c.vRowZero);
        if (!c.vRowZero.empty()) {
            // Looks into the last column painted: for columns 0 to 3 that is x = 5 + 150 = 155.
            EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5 + 50 * c.vRowZero.back(), 5), ItemColor(c.vRowZero.back(), 0));
        } else {
            EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 5), ::GetSysColor(COLOR_WINDOW));
        }
        wnd.DestroyWindow();
    }
}

TEST(ScrollItemWnd, BackgroundOutsideTheItems)
{
    CHost host(300, 200);
    CItemGrid wnd;
    wnd.m_sizeCount = CSize(1, 2); // one column of 50, two rows of 20
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_H_ITEMS | CExtScrollItemWnd::ESIS_V_ITEMS));
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 10, 10), ItemColor(0, 0));
    // PrintedPixel starts from a black bitmap, so the system colour proves that the window itself
    // filled the area beside the item.
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 120, 10), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 10, 100), ::GetSysColor(COLOR_WINDOW));
    wnd.EnableWindow(FALSE);
    // A disabled window fills the area outside its items with the button face colour instead.
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 120, 10), ::GetSysColor(COLOR_BTNFACE));
    wnd.DestroyWindow();
}

namespace {

// The grid with a themed vertical bar control beside it.
class CItemGridWithBar : public CItemGrid
{
public:
    CExtScrollBar m_bar;
    CScrollBar* GetScrollBarCtrl(int nBar) const override
    {
        // Until the control exists this returns NULL, which is the state during CreateItemWindow.
        // The cast is needed because the method is const but has to hand out a modifiable bar.
        return nBar == SB_VERT && m_bar.GetSafeHwnd() != NULL ? const_cast<CExtScrollBar*>(&m_bar) : NULL;
    }
    // The order is fixed: the bar is a child of this window, so the window comes first and is
    // first set up without it. The layout and bar updates at the end then bring the control in; it
    // is created with an empty rectangle and gets its place from RecalcLayout.
    bool MakeWithBar(CWnd* pParent, DWORD dwItemStyle)
    {
        m_bar.m_nLookOptions |= CExtScrollBar::ESBL_THEMED;
        if (!CreateItemWindow(pParent, CRect(0, 0, 200, 150), 100, dwItemStyle, WS_CHILD | WS_VISIBLE))
            return false;
        if (!m_bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, 1))
            return false;
        RecalcLayout();
        UpdateBars();
        return true;
    }
};

} // namespace

TEST(ScrollItemWnd, ThemedBarControlTracksAndPagesFromItsTrackPosition)
{
    CHost host(300, 200);
    CItemGridWithBar wnd;
    ASSERT_TRUE(wnd.MakeWithBar(&host.wnd, CExtScrollItemWnd::ESIS_V_ITEMS));
    ASSERT_TRUE(wnd.m_bar.IsThemed());
    EXPECT_TRUE(wnd.IsBarEnabled(false));
    EXPECT_TRUE(wnd.m_bar.IsWindowVisible());
    EXPECT_EQ((wnd.GetStyle() & WS_VSCROLL), 0u); // the own bar is not used
    // The bar lays itself out at the right edge; the items get the rest.
    CRect rcBar, rcContent;
    wnd.m_bar.GetWindowRect(&rcBar);
    wnd.ScreenToClient(&rcBar);
    wnd.GetContentRect(&rcContent);
    EXPECT_EQ(rcBar.right, 200);
    EXPECT_EQ(rcContent.right, rcBar.left);
    const int nPerPage = wnd.GetItemsPerPage().cy;
    EXPECT_EQ(nPerPage, 150 / 20);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ASSERT_TRUE(wnd.m_bar.GetScrollInfo(&si));
    EXPECT_EQ(si.nMax, 29);
    EXPECT_EQ((int)si.nPage, nPerPage);
    // Notifications of the bar scroll the window.
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)wnd.m_bar.m_hWnd);
    EXPECT_EQ(wnd.GetScrollOffset().y, 1);
    // The new offset is also written back to the control, so its thumb agrees with the window.
    EXPECT_EQ(wnd.m_bar.GetScrollPos(), 1);
    // While the bar holds the mouse, a page down starts from its tracked position.
    wnd.m_bar.m_nTrackedPos = 10;
    wnd.m_bar.m_nState |= CExtScrollBar::ESBS_TRACK_POS;
    wnd.m_bar.SetCapture();
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), (LPARAM)wnd.m_bar.m_hWnd);
    ::ReleaseCapture();
    wnd.m_bar.m_nState &= ~CExtScrollBar::ESBS_TRACK_POS;
    EXPECT_EQ(wnd.GetScrollOffset().y, 10 + nPerPage);
    // Without the capture it starts from the position.
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), (LPARAM)wnd.m_bar.m_hWnd);
    // From 17 a page of 7 would reach 24, which is clamped to the limit 23. A page from the old
    // tracked position would end at 17 again.
    EXPECT_EQ(wnd.GetScrollOffset().y, std::min(10 + 2 * nPerPage, 30 - nPerPage));
    // In virtual mode the themed bar allows live thumb tracking.
    EXPECT_FALSE(wnd.CanTrackThumb(false) == false);
    // Removing the whole vertical mask first replaces the item mode; adding the virtual bits alone
    // would mix the two modes.
    wnd.ModifyItemStyle(CExtScrollItemWnd::ESIS_V_MASK, CExtScrollItemWnd::ESIS_V_VIRTUAL);
    EXPECT_TRUE(wnd.CanTrackThumb(false));
    wnd.DestroyWindow();
}

namespace {

// Odd rows are skipped; painting stops after the item (2, 4).
class CSkippingGrid : public CItemGrid
{
public:
    bool SkipRow(int nIndex, const RECT&) override { return (nIndex % 2) != 0; }
    bool PaintItem(CDC& dc, int nCol, int nRow, const RECT& rcItem, const RECT& rcCell, const RECT& rcRange,
                   bool& bStop, bool bFocus) override
    {
        CItemGrid::PaintItem(dc, nCol, nRow, rcItem, rcCell, rcRange, bStop, bFocus);
        // Set after the base has painted and logged the cell, so (2, 4) itself still appears and
        // only what follows it is dropped.
        bStop = nCol == 2 && nRow == 4;
        return true;
    }
};

} // namespace

TEST(ScrollItemWnd, SkippedRowsAndTheStopFlag)
{
    CHost host(300, 200);
    CSkippingGrid wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, CExtScrollItemWnd::ESIS_H_ITEMS | CExtScrollItemWnd::ESIS_V_ITEMS));
    wnd.m_vPainted.clear();
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 5), ItemColor(0, 0));
    const std::vector<std::pair<int, int>> vExpected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 2}, {1, 2},
                                                        {2, 2}, {3, 2}, {0, 4}, {1, 4}, {2, 4}};
    // Compared after a single print, because every further PrintedPixel call appends to the log.
    EXPECT_EQ(wnd.m_vPainted, vExpected);
    // A skipped row and the rows after the stop show the background.
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 25), ::GetSysColor(COLOR_WINDOW));
    // y 125 falls in row 6, which is even and would be painted if the stop ended only the current
    // row.
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 125), ::GetSysColor(COLOR_WINDOW));
    // This point lies in cell (3, 4), directly after the stopping item in the same row.
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 160, 85), ::GetSysColor(COLOR_WINDOW));
    wnd.DestroyWindow();
}
