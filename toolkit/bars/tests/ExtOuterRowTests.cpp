// The rows of the outer dock bars: fitting, wrapping, priorities,
// remembered places and dragging a bar along its row, as tables of cases.
#include "toolkit/bars/tests/DockTestUtil.h"

#include <array>

using namespace DockTest;

namespace {

typedef CExtDockOuterBar::OuterLayoutItemData Rec;
typedef CExtDockOuterBar::OuterLayoutItemArray Recs;

// A tool-bar-like bar of a given wanted and smallest length, with or
// without a row-position record, fixed (a tool bar) or resizable.
class CSizedBar : public CRowBar
{
public:
    int m_nWant = 120, m_nMin = 20;
    bool m_bRecord = true;
    void SetFixed(bool bFixed) { m_bFixedSize = bFixed ? 1 : 0; }
    CSize CalcDynamicLayout(int, DWORD nMode) override
    {
        return (nMode & LM_VERTDOCK) != 0 ? CSize(28, m_nWant) : CSize(m_nWant, 28);
    }
    // m_nMin is the smallest length of the bar's row record (its non-client
    // extent counted) unless bMinIsOwn.
    bool m_bMinIsOwn = false;
    CSize GetMinimalSize() const override
    {
        CSize size(m_nMin, m_nMin);
        if (!m_bMinIsOwn && m_hWnd != NULL) {
            CRect rcWnd, rcClient;
            GetWindowRect(&rcWnd);
            GetClientRect(&rcClient);
            size -= rcWnd.Size() - rcClient.Size();
        }
        return size;
    }
    DockRowPosition* GetDockRowPosition() override { return m_bRecord ? &m_pos : NULL; }
};

// One bar of a case: its span along the row, its smallest length and its
// row-position record (order < 0: none).
struct B
{
    int lo, hi, min;
    int order = -1, remLo = 0, remHi = 0, remLen = 0;
};

CRect Span(int lo, int hi, bool bHorz, int nAcross = 0)
{
    return bHorz ? CRect(lo, nAcross, hi, nAcross + 28) : CRect(nAcross, lo, nAcross + 28, hi);
}

void SetUp(CSizedBar& bar, const B& b, bool bHorz)
{
    bar.m_nMin = b.min;
    bar.m_bRecord = b.order >= 0;
    bar.m_pos.Reset();
    if (b.order >= 0) {
        bar.m_pos.m_nOrder = b.order;
        if (b.remHi > b.remLo)
            bar.m_pos.m_rc = Span(b.remLo, b.remHi, bHorz);
        (bHorz ? bar.m_pos.m_nWidth : bar.m_pos.m_nHeight) = b.remLen;
    }
}

// Records of bars without windows, laid out where the case says.
struct LooseRow
{
    std::array<CSizedBar, 4> bars;
    Recs recs;
    LooseRow(const std::vector<B>& v, bool bHorz)
    {
        for (size_t i = 0; i < v.size(); ++i) {
            SetUp(bars[i], v[i], bHorz);
            Rec r;
            r.m_pLayoutBar = &bars[i];
            r.m_bShown = true;
            r.m_rcLayoutArea = r.m_rcActual = Span(v[i].lo, v[i].hi, bHorz);
            r.m_sizeLeast = CSize(v[i].min, v[i].min);
            r.m_sizeWanted = r.m_rcActual.Size();
            recs.push_back(r);
        }
    }
    std::vector<std::pair<int, int>> Spans(bool bHorz) const
    {
        std::vector<std::pair<int, int>> r;
        for (const Rec& rec : recs)
            r.emplace_back(bHorz ? rec.m_rcLayoutArea.left : rec.m_rcLayoutArea.top,
                           bHorz ? rec.m_rcLayoutArea.right : rec.m_rcLayoutArea.bottom);
        return r;
    }
};

// Bars in one row of the top outer dock bar, their windows where the case
// says, the dock bar nLength long.
struct DockedRow
{
    CDockFixture f;
    std::array<CSizedBar, 3> bars;
    CExtDockOuterBar* pTop = NULL;
    DockedRow(const std::vector<B>& v, const std::vector<int>& wanted, const std::vector<bool>& resizable,
              int nLength)
    {
        pTop = static_cast<CExtDockOuterBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
        for (size_t i = 0; i < v.size(); ++i) {
            bars[i].m_nWant = wanted[i];
            bars[i].SetFixed(!resizable[i]);
            EXPECT_TRUE(f.CreateBar(bars[i], 4700 + (UINT)i, _T("Leiste")));
            pTop->DockControlBar(&bars[i]);
        }
        pTop->m_arrBars.RemoveAll();
        pTop->m_arrBars.Add(NULL);
        for (size_t i = 0; i < v.size(); ++i)
            pTop->m_arrBars.Add(&bars[i]);
        pTop->m_arrBars.Add(NULL);
        pTop->SetWindowPos(NULL, 0, 0, nLength, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (size_t i = 0; i < v.size(); ++i) {
            bars[i].SetWindowPos(NULL, v[i].lo, 0, v[i].hi - v[i].lo, 28, SWP_NOZORDER | SWP_NOACTIVATE);
            SetUp(bars[i], v[i], true);
        }
    }
    CRect Client(CWnd& wnd)
    {
        CRect rc = WndRect(wnd);
        pTop->ScreenToClient(&rc);
        return rc;
    }
};

} // namespace

TEST(OuterRow, FitRowClosesGapsThenShrinksFromTheEnd)
{
    struct Case
    {
        const char* name;
        std::vector<B> bars;
        int nLength;
        bool bFits;
        std::vector<std::pair<int, int>> spans;
        bool bFull;
    } cases[] = {
        // Only the gap in front of the last bar closes.
        {"gaps", {{0, 100, 100}, {110, 210, 100}, {220, 320, 100}}, 310, true, {{0, 100}, {110, 210}, {210, 310}}, false},
        // The last bar gives up 20, the middle one 30.
        {"shrink", {{0, 100, 100}, {100, 230, 100}, {230, 350, 100}}, 300, true, {{0, 100}, {100, 200}, {200, 300}}, true},
        // Even the minimum lengths do not fit: nothing changes.
        {"too long", {{0, 100, 100}, {100, 200, 100}, {200, 300, 90}}, 280, false, {{0, 100}, {100, 200}, {200, 300}}, false},
        {"fits already", {{0, 50, 10}, {60, 100, 10}}, 200, true, {{0, 50}, {60, 100}}, false},
    };
    for (bool bHorz : {true, false}) {
        for (auto& c : cases) {
            LooseRow row(c.bars, bHorz);
            bool bFull = false, bRestore = true;
            EXPECT_EQ(CExtDockOuterBar::FitRow(row.recs, 0, (int)c.bars.size() - 1, c.nLength, bHorz, bRestore, &bFull),
                      c.bFits)
                << c.name << bHorz;
            EXPECT_EQ(row.Spans(bHorz), c.spans) << c.name << bHorz;
            EXPECT_EQ(bFull, c.bFull) << c.name << bHorz;
            EXPECT_EQ(bRestore, c.bFits) << c.name << bHorz;
        }
    }
}

TEST(OuterRow, ASqueezedRowGivesLengthBackByPriority)
{
    struct Case
    {
        const char* name;
        std::vector<B> bars;
        int nLength;
        std::vector<std::pair<int, int>> spans;
    } cases[] = {
        // Shrunk from the end, the last bar (priority 1) takes its 30 back
        // from the bar of the lowest priority (the middle one).
        {"lowest priority gives",
         {{0, 100, 60, 2, 0, 100, 100}, {100, 200, 60, 3, 100, 200, 100}, {200, 330, 60, 1, 200, 330, 130}},
         300,
         {{0, 100}, {100, 170}, {170, 300}}},
        // Without records nothing is given back: the last bar gives up alone.
        {"no records", {{0, 130, 60}, {130, 230, 60}, {230, 330, 60}}, 300, {{0, 130}, {130, 230}, {230, 300}}},
        // Priority 1 at the end: it keeps its length, the first bars give.
        {"last has priority",
         {{0, 100, 60, 3, 0, 100, 100}, {100, 200, 60, 2, 100, 200, 100}, {200, 330, 60, 1, 200, 330, 130}},
         300,
         {{0, 70}, {70, 170}, {170, 300}}},
    };
    for (auto& c : cases) {
        LooseRow row(c.bars, true);
        bool bFull = false, bRestore = true;
        ASSERT_TRUE(CExtDockOuterBar::FitRow(row.recs, 0, (int)c.bars.size() - 1, c.nLength, true, bRestore, &bFull))
            << c.name;
        EXPECT_EQ(row.Spans(true), c.spans) << c.name;
        EXPECT_TRUE(bFull) << c.name;
    }
}

TEST(OuterRow, RowOrderFollowsPrioritiesAndAssignsWhatIsMissing)
{
    // Two numbered bars, one without a number, one without a record.
    LooseRow row({{0, 100, 20, 3, 0, 100, 100}, {100, 180, 20, 0}, {180, 300, 20, 1, 180, 300, 150}, {300, 340, 20}},
                 true);
    std::vector<int> order;
    CExtDockOuterBar::BuildRowOrder(true, order, row.recs, false, 0);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 3}));
    row.recs[2].m_sizeWanted.cx = 120;
    CExtDockOuterBar::BuildRowOrder(true, order, row.recs, true, 0, 3);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 3}));
    // The bar without a number gets the first free one from count + 1 on;
    // its present place and length are remembered, lengths never above wanted.
    EXPECT_EQ(row.bars[1].m_pos.m_nOrder, 5);
    EXPECT_EQ(CRect(row.bars[1].m_pos.m_rc), CRect(100, 0, 180, 28));
    EXPECT_EQ(row.bars[1].m_pos.m_nWidth, 80);
    EXPECT_EQ(row.bars[2].m_pos.m_nWidth, 120);
    // Only the run asked for, the others last without assignment.
    CExtDockOuterBar::BuildRowOrder(true, order, row.recs, false, 1, 2);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(OuterRow, ARowKeepsGapsFitsWrapsAndMovesBarsBackToTheirPlaces)
{
    struct Case
    {
        const char* name;
        std::vector<B> bars;
        std::vector<int> wanted;
        std::vector<bool> resizable;
        int nLength;
        std::vector<std::pair<int, int>> spans;
        std::vector<int> lines;
        bool bFull;
    } cases[] = {
        // The user's gap in front of the second bar stays.
        {"gap kept", {{0, 0, 20}, {150, 150, 20}}, {100, 100}, {false, false}, 400, {{0, 100}, {150, 250}}, {0, 0}, false},
        // Too long: the second bar is shrunk to fit.
        {"fit", {{0, 0, 50}, {0, 0, 50}}, {100, 130}, {false, false}, 200, {{0, 100}, {100, 200}}, {0, 0}, true},
        // Even minimum lengths do not fit: the row wraps at the second bar.
        {"wrap", {{0, 0, 100}, {0, 0, 100}}, {100, 130}, {false, false}, 150, {{0, 100}, {0, 130}}, {0, 1}, true},
        // A resizable bar is only cut at the end, never below its minimum.
        {"resizable cut", {{0, 0, 20}, {0, 0, 80}}, {100, 100}, {false, true}, 150, {{0, 100}, {100, 180}}, {0, 0}, false},
        // Only a cut stops at the smallest length: a bar asking for less
        // than that keeps what it asks for.
        {"below its minimum", {{0, 0, 150}, {0, 0, 20}}, {100, 100}, {false, false}, 400, {{0, 100}, {100, 200}}, {0, 0}, false},
        // A bar remembered further right slides there when the row has room.
        {"slides right",
         {{0, 100, 20, 1, 0, 100, 100}, {100, 200, 20, 2, 250, 350, 100}, {400, 480, 20, 3, 400, 480, 80}},
         {100, 100, 80},
         {false, false, false},
         600,
         {{0, 100}, {250, 350}, {400, 480}},
         {0, 0, 0},
         false},
        // The first bar remembered at 120 pushes the second one (remembered at
        // 100) along, as it has the higher priority.
        {"pushes",
         {{0, 100, 20, 1, 120, 220, 100}, {100, 200, 20, 2, 100, 200, 100}},
         {100, 100},
         {false, false},
         600,
         {{120, 220}, {220, 320}},
         {0, 0},
         false},
        // A row that had to wrap stays as laid out.
        {"wrapped",
         {{0, 100, 100, 1, 0, 100, 100}, {100, 230, 100, 2, 50, 180, 130}},
         {100, 130},
         {false, false},
         150,
         {{0, 100}, {0, 130}},
         {0, 1},
         true},
    };
    for (auto& c : cases) {
        DockedRow row(c.bars, c.wanted, c.resizable, c.nLength);
        Recs recs;
        std::vector<CRect> before;
        for (size_t i = 0; i < c.bars.size(); ++i) {
            recs.push_back(Rec(&row.bars[i], true, CSize(c.nLength, 90)));
            before.push_back(row.Client(row.bars[i]));
        }
        CSize size(0, 0);
        CPoint pt(0, 0);
        int nLines = 0;
        bool bFull = false;
        row.pTop->LayoutRow(size, CSize(c.nLength, 90), pt, true, NULL, recs, &nLines, &bFull);
        ASSERT_EQ(recs.size(), c.bars.size()) << c.name;
        std::vector<std::pair<int, int>> spans;
        std::vector<int> lines;
        for (size_t i = 0; i < recs.size(); ++i) {
            spans.emplace_back(recs[i].m_rcLayoutArea.left, recs[i].m_rcLayoutArea.right);
            lines.push_back(recs[i].m_rcLayoutArea.top / 28);
            EXPECT_EQ(recs[i].m_rcLayoutArea.Height(), 28) << c.name;
            // A query moves nothing.
            EXPECT_EQ(row.Client(row.bars[i]), before[i]) << c.name;
        }
        EXPECT_EQ(spans, c.spans) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(nLines, c.lines.back() + 1) << c.name;
        EXPECT_EQ(bFull, c.bFull) << c.name;
        // The next row starts below the last line.
        EXPECT_EQ(pt, CPoint(0, 28 * nLines)) << c.name;
    }
}

// Laid out for real, a row drops the bars that do not show and shows a bar
// waiting for a delayed show.
TEST(OuterRow, ARowLaysOutShownBarsAndCarriesADelayedShowOut)
{
    DockedRow row({{0, 100, 20}, {100, 200, 20}, {200, 300, 20}}, {100, 100, 100}, {false, false, false}, 600);
    row.bars[0].ShowWindow(SW_HIDE);
    row.bars[2].ShowWindow(SW_HIDE);
    row.f.frame.ShowControlBar(&row.bars[2], TRUE, TRUE);
    ASSERT_TRUE(row.bars[2].IsVisible());
    ASSERT_EQ(row.bars[2].GetStyle() & WS_VISIBLE, 0u);
    Recs recs;
    for (CSizedBar& bar : row.bars)
        recs.push_back(Rec(&bar, true, CSize(600, 90)));
    CSize size(0, 0);
    CPoint pt(0, 0);
    AFX_SIZEPARENTPARAMS layout = {};
    layout.hDWP = ::BeginDeferWindowPos(3);
    row.pTop->LayoutRow(size, CSize(600, 90), pt, true, &layout, recs);
    ::EndDeferWindowPos(layout.hDWP);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].m_pLayoutBar, &row.bars[1]);
    EXPECT_EQ(recs[1].m_pLayoutBar, &row.bars[2]);
    EXPECT_NE(row.bars[2].GetStyle() & WS_VISIBLE, 0u);
    EXPECT_EQ(row.bars[0].GetStyle() & WS_VISIBLE, 0u);
    EXPECT_EQ(row.Client(row.bars[1]), CRect(100, 0, 200, 28));
    EXPECT_EQ(row.Client(row.bars[2]), CRect(200, 0, 300, 28));
}

TEST(OuterRow, DraggingAlongARowMovesResizesOrPlacesTheBar)
{
    struct Case
    {
        const char* name;
        std::vector<B> bars;
        std::vector<int> wanted;
        int nLength;
        int nBar, nOffset;
        int nSwapWith;
        bool bRowFull;
        int nOrder;             // the dragged bar's order number after
        std::array<int, 3> rem; // its remembered start, end, length
        int nWindowAt;          // where its window starts after
    } cases[] = {
        // Room after the bar: it moves, its remembered place with it.
        {"gap after",
         {{0, 100, 50, 1, 0, 100, 100}, {100, 200, 50, 2, 100, 200, 100}},
         {100, 100},
         400,
         1,
         50,
         -1,
         false,
         2,
         {150, 250, 100},
         150},
        // Room right in front of the bar when dragged towards the start.
        {"gap before",
         {{0, 100, 50, 1, 0, 100, 100}, {150, 250, 50, 2, 150, 250, 100}},
         {100, 100},
         400,
         1,
         -30,
         -1,
         false,
         2,
         {120, 220, 100},
         120},
        // No room in front: the bar is placed where the layout keeps it and
        // takes priority 1, not yet past its neighbour.
        {"placed",
         {{0, 100, 50, 1, 0, 100, 100}, {100, 200, 50, 2, 100, 200, 100}},
         {100, 100},
         400,
         1,
         -30,
         -1,
         false,
         1,
         {100, 200, 100},
         100},
        // Past the start of the left neighbour: the two exchange places in
        // the dock bar; the bar remembers the neighbour's place.
        {"passes left",
         {{0, 100, 50, 1, 0, 100, 100}, {100, 200, 50, 2, 100, 200, 100}},
         {100, 100},
         400,
         1,
         -100,
         0,
         false,
         1,
         {0, 100, 100},
         0},
        // A row filled exactly has no gap after the bar: it passes the right
        // neighbour once its end reaches the neighbour's end.
        {"passes right",
         {{0, 100, 50, 2, 0, 100, 100}, {100, 200, 50, 1, 100, 200, 100}},
         {100, 100},
         200,
         0,
         100,
         1,
         false,
         1,
         {100, 200, 100},
         100},
        // A full row on one line: dragging towards the end shortens the bar
        // (not below its minimum) ...
        {"full, shorter",
         {{0, 100, 100, 1, 0, 100, 100}, {100, 200, 60, 2, 100, 200, 130}, {200, 300, 100, 3, 200, 300, 120}},
         {100, 130, 120},
         300,
         1,
         25,
         -1,
         true,
         1,
         {125, 225, 75},
         100},
        // ... towards the start lengthens it, up to its wanted length ...
        {"full, longer",
         {{0, 100, 100, 1, 0, 100, 100}, {100, 200, 60, 2, 100, 200, 100}, {200, 300, 100, 3, 200, 300, 120}},
         {100, 130, 120},
         300,
         1,
         -50,
         -1,
         true,
         1,
         {50, 150, 130},
         100},
        // ... and the first bar of such a row is placed without a priority change.
        {"full, first bar",
         {{0, 100, 100, 2, 0, 100, 100}, {100, 200, 100, 1, 100, 200, 130}, {200, 300, 100, 3, 200, 300, 120}},
         {100, 130, 120},
         300,
         0,
         10,
         -1,
         false,
         2,
         {0, 100, 100},
         0},
        // A row that wraps is always placed; the wrapped bar, now starting
        // before its neighbour, passes it and is laid out first (its present
        // place kept, moved back into the row).
        {"wrapped",
         {{0, 150, 150, 1, 0, 150, 150}, {150, 300, 150, 2, 150, 300, 150}},
         {150, 150},
         200,
         1,
         -20,
         0,
         false,
         1,
         {0, 150, 150},
         50},
        // A bar without a record simply moves.
        {"no record", {{0, 100, 50}, {100, 200, 50}}, {100, 100}, 400, 1, 40, -1, false, -1, {0, 0, 0}, 140},
        {"no offset", {{0, 100, 50}, {100, 200, 50}}, {100, 100}, 400, 1, 0, -1, false, -1, {0, 0, 0}, 100},
    };
    for (auto& c : cases) {
        DockedRow row(c.bars, c.wanted, std::vector<bool>(c.bars.size(), false), c.nLength);
        std::vector<int> remLengths;
        for (size_t i = 0; i < c.bars.size(); ++i)
            remLengths.push_back(row.bars[i].m_pos.m_nWidth);
        CSizedBar& bar = row.bars[(size_t)c.nBar];
        bool bFull = !c.bRowFull;
        row.pTop->DragBarInRow(&bar, c.nOffset, &bFull);
        EXPECT_EQ(bFull, c.bRowFull) << c.name;
        const int nAt = c.nSwapWith >= 0 ? c.nSwapWith : c.nBar;
        EXPECT_EQ(row.pTop->FindBar(&bar), nAt + 1) << c.name;
        if (c.nOrder >= 0) {
            EXPECT_EQ(bar.m_pos.m_nOrder, c.nOrder) << c.name;
            EXPECT_EQ((std::array<int, 3>{bar.m_pos.m_rc.left, bar.m_pos.m_rc.right, bar.m_pos.m_nWidth}), c.rem)
                << c.name;
        }
        EXPECT_EQ(row.Client(bar).left, c.nWindowAt) << c.name;
        // Only the dragged bar's remembered length changes.
        for (size_t i = 0; i < c.bars.size(); ++i)
            if ((int)i != c.nBar && c.bars[i].order >= 0) {
                EXPECT_EQ(row.bars[i].m_pos.m_nWidth, remLengths[i]) << c.name;
            }
    }
}

// Asked for its size outside a frame layout, an outer dock bar lays its rows
// out: a bar put off its place goes back there and remembers it.
TEST(OuterRow, AnOuterDockBarAskedOutsideTheFrameLayoutLaysItsRowsOut)
{
    CDockFixture f(true);
    CFixedBar one, two;
    CExtDockBar* pTop = DockInRow(f, one, two, 4761, 150);
    ASSERT_TRUE(pTop != NULL);
    ASSERT_TRUE(pTop->IsKindOf(RUNTIME_CLASS(CExtDockOuterBar)));
    const CRect rcTwo = WndRect(two);
    ASSERT_EQ(rcTwo.top, WndRect(one).top);
    two.m_pDockContext->m_rectMRUDockPos = CRect(1, 2, 3, 4);
    CRect rc = rcTwo;
    pTop->ScreenToClient(&rc);
    two.SetWindowPos(NULL, rc.left, rc.top + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pTop->CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(WndRect(two), rcTwo);
    EXPECT_EQ(CRect(two.m_pDockContext->m_rectMRUDockPos), rcTwo);
}

// A record's smallest size is the bar's non-client extent plus its minimal
// size; its wanted size comes in the floating mode for a bar of dynamic
// size with the floating style, else in the docked mode of the orientation.
TEST(OuterRow, ARecordTakesTheNonClientExtentAndTheModeOfTheBarsStyle)
{
    DockedRow row({{0, 100, 30}}, {100}, {false}, 400);
    CSizedBar& bar = row.bars[0];
    bar.m_bMinIsOwn = true;
    CRect rcClient;
    bar.GetClientRect(&rcClient);
    const CSize sizeNc = WndRect(bar).Size() - rcClient.Size();
    ASSERT_GT(sizeNc.cx + sizeNc.cy, 0);
    struct Case
    {
        bool bHorz;
        DWORD dwStyle;
        CSize sizeWanted;
    } cases[] = {
        {true, 0, CSize(100, 28)},
        {false, 0, CSize(28, 100)},
        {false, CBRS_SIZE_DYNAMIC, CSize(28, 100)},
        {false, CBRS_FLOATING, CSize(28, 100)},
        {false, CBRS_FLOATING | CBRS_SIZE_DYNAMIC, CSize(100, 28)},
    };
    const DWORD dwOld = bar.m_dwStyle;
    for (const Case& c : cases) {
        bar.m_dwStyle = (dwOld & ~(CBRS_FLOATING | CBRS_SIZE_DYNAMIC)) | c.dwStyle;
        Rec rec(&bar, c.bHorz, CSize(400, 400));
        EXPECT_EQ(rec.m_sizeLeast, sizeNc + CSize(30, 30)) << c.bHorz << " " << c.dwStyle;
        EXPECT_EQ(rec.m_sizeWanted, c.sizeWanted) << c.bHorz << " " << c.dwStyle;
    }
    bar.m_dwStyle = dwOld;
}
