// The arrangement arithmetic of the dock layer, as tables of cases.
#include "toolkit/bars/ExtDockLayout.h"

#include <gtest/gtest.h>
#include <afxext.h>
#include <array>

using namespace ExtDockLayout;

namespace {

RowItem Item(int nStart, int nEnd, int nMin)
{
    RowItem it;
    it.nStart = nStart;
    it.nEnd = nEnd;
    it.nMin = nMin;
    return it;
}

std::vector<RowItem> Items(std::initializer_list<std::array<int, 3>> list)
{
    std::vector<RowItem> v;
    for (const auto& a : list)
        v.push_back(Item(a[0], a[1], a[2]));
    return v;
}

std::vector<std::pair<int, int>> Spans(const std::vector<RowItem>& v)
{
    std::vector<std::pair<int, int>> r;
    for (const RowItem& it : v)
        r.emplace_back(it.nStart, it.nEnd);
    return r;
}

} // namespace

TEST(DockLayout, FitRowClosesGapsThenShrinksFromTheEnd)
{
    struct Case
    {
        const char* name;
        std::vector<RowItem> items;
        int nLength;
        bool bFits;
        std::vector<std::pair<int, int>> spans;
        bool bFull;
    } cases[] = {
        // Only the gap in front of the last bar closes.
        {"gaps",
         Items({{0, 100, 100}, {110, 210, 100}, {220, 320, 100}}),
         310,
         true,
         {{0, 100}, {110, 210}, {210, 310}},
         false},
        // The last bar gives up 20, the middle one 30.
        {"shrink",
         Items({{0, 100, 100}, {100, 230, 100}, {230, 350, 100}}),
         300,
         true,
         {{0, 100}, {100, 200}, {200, 300}},
         true},
        // Even the minimum lengths do not fit: nothing changes.
        {"too long",
         Items({{0, 100, 100}, {100, 200, 100}, {200, 300, 90}}),
         280,
         false,
         {{0, 100}, {100, 200}, {200, 300}},
         false},
        {"fits already", Items({{0, 50, 10}, {60, 100, 10}}), 200, true, {{0, 50}, {60, 100}}, false},
    };
    for (auto& c : cases) {
        bool bFull = false;
        EXPECT_EQ(FitRow(c.items, 0, (int)c.items.size() - 1, c.nLength, &bFull), c.bFits) << c.name;
        EXPECT_EQ(Spans(c.items), c.spans) << c.name;
        EXPECT_EQ(bFull, c.bFull) << c.name;
    }
}

TEST(DockLayout, RowLayoutKeepsGapsFitsAndWraps)
{
    struct Case
    {
        const char* name;
        std::vector<RowItem> items;
        std::vector<int> wanted;
        std::vector<bool> resizable;
        int nLength;
        std::vector<std::pair<int, int>> spans;
        std::vector<int> lines;
    } cases[] = {
        // The user's gap in front of the second bar stays.
        {"gap kept",
         Items({{0, 0, 20}, {150, 150, 20}}),
         {100, 100},
         {false, false},
         400,
         {{0, 100}, {150, 250}},
         {0, 0}},
        // Too long: the second bar is shrunk to fit.
        {"fit", Items({{0, 0, 50}, {0, 0, 50}}), {100, 130}, {false, false}, 200, {{0, 100}, {100, 200}}, {0, 0}},
        // Even minimum lengths do not fit: the row wraps at the second bar.
        {"wrap", Items({{0, 0, 100}, {0, 0, 100}}), {100, 130}, {false, false}, 150, {{0, 100}, {0, 130}}, {0, 1}},
        // A resizable bar is only cut at the end, never below its minimum.
        {"resizable cut",
         Items({{0, 0, 20}, {0, 0, 80}}),
         {100, 100},
         {false, true},
         150,
         {{0, 100}, {100, 180}},
         {0, 0}},
    };
    for (auto& c : cases) {
        bool bFull = false;
        std::vector<int> lines = LayoutRowItems(c.items, c.wanted, c.resizable, c.nLength, false, &bFull);
        EXPECT_EQ(Spans(c.items), c.spans) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

namespace {

// Items that keep row-position records: {start, end, min, order, remembered
// start, remembered end, remembered length}.
std::vector<RowItem> Recorded(std::initializer_list<std::array<int, 7>> list)
{
    std::vector<RowItem> v;
    for (const auto& a : list) {
        RowItem it = Item(a[0], a[1], a[2]);
        it.bHasRecord = true;
        it.nOrder = a[3];
        it.nRemStart = a[4];
        it.nRemEnd = a[5];
        it.nRemLength = a[6];
        v.push_back(it);
    }
    return v;
}

} // namespace

TEST(DockLayout, RowOrderFollowsPrioritiesAndAssignsWhatIsMissing)
{
    // Two numbered bars, one without a number, one without a record.
    std::vector<RowItem> v = Recorded({{0, 100, 20, 3, 0, 100, 100},
                                       {100, 180, 20, 0, 0, 0, 0},
                                       {180, 300, 20, 1, 180, 300, 150},
                                       {300, 340, 20, 0, 0, 0, 0}});
    v[3].bHasRecord = false;
    EXPECT_EQ(BuildRowOrder(v, 0, 3, false), (std::vector<int>{2, 0, 1, 3}));
    std::vector<int> wanted{100, 90, 120, 40};
    EXPECT_EQ(BuildRowOrder(v, 0, 3, true, &wanted), (std::vector<int>{2, 0, 1, 3}));
    // The bar without a number gets the first free one from count + 1 on;
    // its present place and length are remembered, lengths never above wanted.
    EXPECT_EQ(v[1].nOrder, 5);
    EXPECT_EQ(std::make_pair(v[1].nRemStart, v[1].nRemEnd), std::make_pair(100, 180));
    EXPECT_EQ(v[1].nRemLength, 80);
    EXPECT_EQ(v[2].nRemLength, 120);
    EXPECT_EQ(v[3].nOrder, 0);
}

TEST(DockLayout, ASqueezedRowGivesLengthBackByPriority)
{
    struct Case
    {
        const char* name;
        std::vector<RowItem> items;
        int nLength;
        std::vector<std::pair<int, int>> spans;
    } cases[] = {
        // Shrunk from the end, the last bar (priority 1) takes its 30 back
        // from the bar of the lowest priority (the middle one).
        {"lowest priority gives",
         Recorded({{0, 100, 60, 2, 0, 100, 100}, {100, 200, 60, 3, 100, 200, 100}, {200, 330, 60, 1, 200, 330, 130}}),
         300,
         {{0, 100}, {100, 170}, {170, 300}}},
        // Without records nothing is given back: the last bar gives up alone.
        {"no records", Items({{0, 130, 60}, {130, 230, 60}, {230, 330, 60}}), 300, {{0, 130}, {130, 230}, {230, 300}}},
        // Priority 1 at the end: it keeps its length, the first bars give.
        {"last has priority",
         Recorded({{0, 100, 60, 3, 0, 100, 100}, {100, 200, 60, 2, 100, 200, 100}, {200, 330, 60, 1, 200, 330, 130}}),
         300,
         {{0, 70}, {70, 170}, {170, 300}}},
    };
    for (auto& c : cases) {
        bool bFull = false;
        ASSERT_TRUE(FitRow(c.items, 0, (int)c.items.size() - 1, c.nLength, &bFull)) << c.name;
        EXPECT_EQ(Spans(c.items), c.spans) << c.name;
        EXPECT_TRUE(bFull) << c.name;
    }
}

TEST(DockLayout, BarsMoveBackTowardsTheirRememberedPlaces)
{
    struct Case
    {
        const char* name;
        std::vector<RowItem> items;
        std::vector<int> wanted;
        int nLength;
        std::vector<std::pair<int, int>> spans;
    } cases[] = {
        // A bar remembered further right slides there when the row has room.
        {"slides right",
         Recorded({{0, 100, 20, 1, 0, 100, 100}, {100, 200, 20, 2, 250, 350, 100}, {400, 480, 20, 3, 400, 480, 80}}),
         {100, 100, 80},
         600,
         {{0, 100}, {250, 350}, {400, 480}}},
        // The first bar remembered at 120 pushes the second one (remembered at
        // 100) along, as it has the higher priority.
        {"pushes",
         Recorded({{0, 100, 20, 1, 120, 220, 100}, {100, 200, 20, 2, 100, 200, 100}}),
         {100, 100},
         600,
         {{120, 220}, {220, 320}}},
        // A row that had to wrap stays as laid out.
        {"wrapped",
         Recorded({{0, 100, 100, 1, 0, 100, 100}, {100, 230, 100, 2, 50, 180, 130}}),
         {100, 130},
         150,
         {{0, 100}, {0, 130}}},
    };
    for (auto& c : cases) {
        std::vector<bool> resizable(c.items.size(), false);
        LayoutRowItems(c.items, c.wanted, resizable, c.nLength, false, NULL);
        EXPECT_EQ(Spans(c.items), c.spans) << c.name;
    }
}

TEST(DockLayout, DraggingAlongARowMovesResizesOrPlacesTheBar)
{
    struct Case
    {
        const char* name;
        std::vector<RowItem> items;
        std::vector<int> wanted;
        int nLength;
        int nBar, nOffset;
        int nKind;
        bool bFirstPriority;
        int nSwapWith;
        bool bRowFull;
        std::array<int, 3> rem; // the dragged bar's remembered start, end, length
    } cases[] = {
        // Room after the bar: it moves, its remembered place with it.
        {"gap after",
         Recorded({{0, 100, 50, 2, 0, 100, 100}, {100, 200, 50, 1, 100, 200, 100}}),
         {100, 100},
         400,
         1,
         50,
         ROW_DRAG_MOVE,
         false,
         -1,
         false,
         {150, 250, 100}},
        // Room right in front of the bar when dragged towards the start.
        {"gap before",
         Recorded({{0, 100, 50, 1, 0, 100, 100}, {150, 250, 50, 2, 150, 250, 100}}),
         {100, 100},
         400,
         1,
         -30,
         ROW_DRAG_MOVE,
         false,
         -1,
         false,
         {120, 220, 100}},
        // No room in front: the bar is placed where the layout keeps it and
        // takes priority 1, not yet past its neighbour.
        {"placed",
         Recorded({{0, 100, 50, 1, 0, 100, 100}, {100, 200, 50, 2, 100, 200, 100}}),
         {100, 100},
         400,
         1,
         -30,
         ROW_DRAG_PLACE,
         true,
         -1,
         false,
         {100, 200, 100}},
        // Past the start of the left neighbour: the two exchange places and
        // the bar remembers the neighbour's place.
        {"passes left",
         Recorded({{0, 100, 50, 1, 0, 100, 100}, {100, 200, 50, 2, 100, 200, 100}}),
         {100, 100},
         400,
         1,
         -100,
         ROW_DRAG_PLACE,
         true,
         0,
         false,
         {0, 100, 100}},
        // A row filled exactly has no gap after the bar: it passes the right
        // neighbour once its end reaches the neighbour's end.
        {"passes right",
         Recorded({{0, 100, 50, 2, 0, 100, 100}, {100, 200, 50, 1, 100, 200, 100}}),
         {100, 100},
         200,
         0,
         100,
         ROW_DRAG_PLACE,
         true,
         1,
         false,
         {100, 200, 100}},
        // A full row on one line: dragging towards the end shortens the bar
        // (not below its minimum) ...
        {"full, shorter",
         Recorded({{0, 100, 100, 1, 0, 100, 100}, {100, 200, 60, 2, 100, 200, 130}, {200, 300, 100, 3, 200, 300, 120}}),
         {100, 130, 120},
         300,
         1,
         25,
         ROW_DRAG_LENGTH,
         true,
         -1,
         true,
         {125, 225, 75}},
        // ... towards the start lengthens it, up to its wanted length ...
        {"full, longer",
         Recorded({{0, 100, 100, 1, 0, 100, 100}, {100, 200, 60, 2, 100, 200, 100}, {200, 300, 100, 3, 200, 300, 120}}),
         {100, 130, 120},
         300,
         1,
         -50,
         ROW_DRAG_LENGTH,
         true,
         -1,
         true,
         {50, 150, 130}},
        // ... and the first bar of such a row is placed without a priority change.
        {"full, first bar",
         Recorded(
             {{0, 100, 100, 2, 0, 100, 100}, {100, 200, 100, 1, 100, 200, 130}, {200, 300, 100, 3, 200, 300, 120}}),
         {100, 130, 120},
         300,
         0,
         10,
         ROW_DRAG_PLACE,
         false,
         -1,
         false,
         {0, 100, 100}},
        // A row that wraps is always placed; the wrapped bar, now starting
        // before its neighbour, passes it.
        {"wrapped",
         Recorded({{0, 150, 150, 1, 0, 150, 150}, {150, 300, 150, 2, 150, 300, 150}}),
         {150, 150},
         200,
         1,
         -20,
         ROW_DRAG_PLACE,
         true,
         0,
         false,
         {0, 150, 150}},
        // A bar without a record simply moves.
        {"no record",
         Items({{0, 100, 50}, {100, 200, 50}}),
         {100, 100},
         400,
         1,
         40,
         ROW_DRAG_MOVE,
         false,
         -1,
         false,
         {0, 0, 0}},
        {"no offset", Items({{0, 100, 50}}), {100}, 400, 0, 0, ROW_DRAG_NONE, false, -1, false, {0, 0, 0}},
    };
    for (auto& c : cases) {
        std::vector<bool> resizable(c.items.size(), false);
        std::vector<RowItem> before(c.items);
        RowDrag r = DragItemInRow(c.items, c.wanted, resizable, c.nBar, c.nOffset, c.nLength);
        EXPECT_EQ(r.nKind, c.nKind) << c.name;
        EXPECT_EQ(r.bFirstPriority, c.bFirstPriority) << c.name;
        EXPECT_EQ(r.nSwapWith, c.nSwapWith) << c.name;
        EXPECT_EQ(r.bRowFull, c.bRowFull) << c.name;
        const RowItem& me = c.items[(size_t)(r.nSwapWith >= 0 ? r.nSwapWith : c.nBar)];
        if (me.bHasRecord) {
            EXPECT_EQ((std::array<int, 3>{me.nRemStart, me.nRemEnd, me.nRemLength}), c.rem) << c.name;
        } else if (c.nOffset != 0) {
            EXPECT_EQ(me.nStart, before[(size_t)c.nBar].nStart + c.nOffset) << c.name;
        }
        // Only the dragged bar's record changes.
        for (size_t i = 0; i < c.items.size(); ++i) {
            if ((int)i != c.nBar && (int)i != r.nSwapWith) {
                EXPECT_EQ(c.items[i].nRemLength, before[i].nRemLength) << c.name;
            }
        }
    }
}

TEST(DockLayout, NestedRowLengthsAreSpreadOnePixelAtATime)
{
    struct Case
    {
        const char* name;
        std::vector<int> lengths, mins;
        std::vector<bool> prot;
        int nTarget;
        std::vector<int> expected;
    } cases[] = {
        {"grow", {100, 60}, {10, 10}, {false, false}, 200, {120, 80}},
        {"shrink, one at its minimum", {100, 50, 100}, {10, 50, 10}, {false, false, false}, 230, {90, 50, 90}},
        {"below minimum raised without a pixel", {5, 100}, {20, 20}, {false, false}, 100, {20, 95}},
        {"shown bar keeps its length", {100, 100}, {10, 10}, {true, false}, 150, {100, 50}},
        {"all protected take part", {100, 100}, {10, 10}, {true, true}, 220, {110, 110}},
        {"all at minimum keep the rest", {20, 20}, {20, 20}, {false, false}, 30, {20, 20}},
    };
    for (auto& c : cases) {
        std::vector<bool> prot = c.prot;
        DistributeLengths(c.lengths, c.mins, c.nTarget, &prot);
        EXPECT_EQ(c.lengths, c.expected) << c.name;
    }
}

TEST(DockLayout, EdgeStripsAreTriedTopBottomLeftRight)
{
    const RECT P = {100, 100, 500, 400};
    struct Case
    {
        POINT pt;
        DWORD dwAllowed;
        int nSide;
    } cases[] = {
        {{300, 89}, CBRS_ALIGN_ANY, SIDE_TOP},   // 11 outside
        {{300, 88}, CBRS_ALIGN_ANY, SIDE_TOP},   // 12 outside
        {{300, 87}, CBRS_ALIGN_ANY, SIDE_NONE},  // 13 outside: out
        {{300, 103}, CBRS_ALIGN_ANY, SIDE_TOP},  // 3 inside
        {{300, 104}, CBRS_ALIGN_ANY, SIDE_NONE}, // 4 inside: out
        {{300, 398}, CBRS_ALIGN_ANY, SIDE_BOTTOM},
        {{95, 250}, CBRS_ALIGN_ANY, SIDE_LEFT},
        {{505, 250}, CBRS_ALIGN_ANY, SIDE_RIGHT},
        {{101, 101}, CBRS_ALIGN_ANY, SIDE_TOP},   // the corner goes to the first side tried
        {{101, 101}, CBRS_ALIGN_LEFT, SIDE_LEFT}, // unless that side is not allowed
        {{300, 95}, CBRS_ALIGN_BOTTOM, SIDE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitEdgeStrip(P, c.pt, 12, 4, c.dwAllowed), c.nSide) << c.pt.x << "," << c.pt.y;
    RECT rcBand = EdgeBand(P, SIDE_RIGHT, 30);
    EXPECT_EQ(rcBand.left, 470);
    EXPECT_EQ(rcBand.right, 500);
}

TEST(DockLayout, FloatingFramesAreKeptOnTheScreen)
{
    const RECT W = {0, 0, 1000, 700};
    struct Case
    {
        const char* name;
        RECT rc;
        RECT expected;
    } cases[] = {
        {"inside", {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"right of", {1200, 100, 1400, 200}, {800, 100, 1000, 200}},
        {"left of", {-400, 100, -200, 200}, {0, 100, 200, 200}},
        {"below", {100, 900, 300, 1000}, {100, 600, 300, 700}},
        // Left of and above: only the shift down in this run.
        {"left of and above", {-400, -300, -200, -100}, {-400, 0, -200, 200}},
        {"larger than the area", {-50, 10, 1150, 200}, {-50, 10, 950, 200}},
        {"partly outside stays", {900, 600, 1100, 800}, {900, 600, 1100, 800}},
    };
    for (const auto& c : cases) {
        RECT r = KeepRectOnScreen(c.rc, W);
        EXPECT_TRUE(::EqualRect(&r, &c.expected))
            << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    struct CaptionCase
    {
        RECT rc;
        int nTop;
    } captions[] = {
        {{100, -300, 300, -100}, 0}, // wholly above: to the top
        {{100, 695, 300, 900}, 680}, // caption below the bottom: just inside
        {{100, 650, 300, 900}, 650}, // caption visible: unchanged
    };
    for (const auto& c : captions)
        EXPECT_EQ(KeepCaptionOnScreen(c.rc, W, 20).top, c.nTop);
}

TEST(DockLayout, ALoneBarDraggedOutOfItsRowJoinsSwapsOrStays)
{
    // Across a row lying at [100, 128): one pixel more each way, the first
    // two (in a right or bottom dock bar the last two) counting outside.
    struct CrossCase
    {
        int nCross;
        bool bFarSide;
        int nWhere;
    } crosses[] = {
        {101, false, ROW_CROSS_BEFORE}, {102, false, ROW_CROSS_IN},    {128, false, ROW_CROSS_IN},
        {129, false, ROW_CROSS_AFTER},  {60, false, ROW_CROSS_BEFORE}, {99, true, ROW_CROSS_BEFORE},
        {100, true, ROW_CROSS_IN},      {126, true, ROW_CROSS_IN},     {127, true, ROW_CROSS_AFTER},
    };
    for (const auto& c : crosses)
        EXPECT_EQ(RowCrossPosition(c.nCross, 100, 128, c.bFarSide), c.nWhere) << c.nCross << (c.bFarSide ? " far" : "");

    // Blocked: own row full, or the neighbouring row full without room for
    // the bar's minimal length (dock bar 400 long).
    struct BlockCase
    {
        const char* name;
        bool bOwnFull, bNextFull;
        std::vector<int> next;
        int nOwnMin;
        bool bBlocked;
    } blocks[] = {
        {"room", false, false, {120, 120}, 100, false},
        {"own row full", true, false, {120}, 100, true},
        {"next full, room left", false, true, {150, 149}, 100, false},
        {"next full, exactly full", false, true, {150, 150}, 100, true},
        {"next not full, no room counted", false, false, {300, 100}, 100, false},
    };
    for (const auto& c : blocks)
        EXPECT_EQ(IsRowChangeBlocked(c.bOwnFull, c.bNextFull, c.next, c.nOwnMin, 400), c.bBlocked) << c.name;

    // The swap rectangle: the neighbouring row over the whole dock bar, moved
    // across by the difference of the far edges.
    const RECT rcDock = {10, 50, 610, 134};
    struct SwapCase
    {
        const char* name;
        RECT next, own;
        bool bHorz, bBefore;
        RECT expected;
    } swaps[] = {
        {"row above, equal rows", {10, 50, 200, 78}, {10, 78, 130, 106}, true, true, {10, 78, 610, 106}},
        {"row above, own row higher", {10, 50, 200, 78}, {10, 78, 130, 112}, true, true, {10, 84, 610, 112}},
        {"row below", {10, 106, 300, 134}, {10, 78, 130, 106}, true, false, {10, 134, 610, 162}},
        {"column left", {0, 60, 28, 200}, {28, 60, 56, 180}, false, true, {28, 50, 56, 134}},
        {"column right", {56, 60, 90, 200}, {28, 60, 56, 180}, false, false, {90, 50, 124, 134}},
    };
    for (const auto& c : swaps) {
        RECT r = RowSwapRect(c.next, c.own, rcDock, c.bHorz, c.bBefore);
        EXPECT_TRUE(::EqualRect(&r, &c.expected))
            << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    struct MoveCase
    {
        bool bHasNext, bBlocked, bInSwap;
        int nMove;
    } moves[] = {
        {false, false, false, LONE_ALONG},
        {false, true, true, LONE_ALONG},
        {true, false, false, LONE_JOIN_ELSE_SWAP},
        {true, false, true, LONE_JOIN_ELSE_ALONG},
        {true, true, false, LONE_SWAP},
        {true, true, true, LONE_ALONG},
    };
    for (const auto& c : moves)
        EXPECT_EQ(LoneBarRowMove(c.bHasNext, c.bBlocked, c.bInSwap), c.nMove) << c.bHasNext << c.bBlocked << c.bInSwap;
}
