// The arrangement arithmetic of the dock layer, as tables of cases.
#include "toolkit/bars/ExtDockLayout.h"

#include <gtest/gtest.h>
#include <afxext.h>
#include <array>

using namespace ExtDockLayout;

// The difference is shared evenly, not in proportion: growing {100, 60} to 200 adds 20 to each,
// where a proportional split would give 125 and 75. A length at its minimum drops out of the
// sharing, so shrinking {100, 50, 100} to 230 takes 10 from each outer one.
TEST(DockLayout, NestedRowLengthsAreSpreadOnePixelAtATime)
{
    struct Case
    {
        const char* name;
        std::vector<int> lengths, mins;
        // A protected length is left alone while an unprotected one exists, even if the target is
        // then missed. With all of them protected, the flags have no effect: 220 - 200 gives 10 to
        // each.
        std::vector<bool> prot;
        // A goal, not a guaranteed sum, because minimums win. {5, 100} with target 100 must lose
        // 5, all from the second length; raising the first to 20 is not charged to anyone, so the
        // row ends at 115.
        int nTarget;
        std::vector<int> expected;
    } cases[] = {
        {"grow", {100, 60}, {10, 10}, {false, false}, 200, {120, 80}},
        {"shrink, one at its minimum", {100, 50, 100}, {10, 50, 10}, {false, false, false}, 230, {90, 50, 90}},
        {"below minimum raised without a pixel", {5, 100}, {20, 20}, {false, false}, 100, {20, 95}},
        {"shown bar keeps its length", {100, 100}, {10, 10}, {true, false}, 150, {100, 50}},
        {"all protected take part", {100, 100}, {10, 10}, {true, true}, 220, {110, 110}},
        {"shown bar keeps its length when the others are at their minimum", {100, 30}, {10, 20}, {true, false}, 100, {100, 20}},
        {"all at minimum keep the rest", {20, 20}, {20, 20}, {false, false}, 30, {20, 20}},
    };
    // Not const, because DistributeLengths writes its result into c.lengths.
    for (auto& c : cases) {
        std::vector<bool> prot = c.prot;
        DistributeLengths(c.lengths, c.mins, c.nTarget, &prot);
        EXPECT_EQ(c.lengths, c.expected) << c.name;
    }
}

TEST(DockLayout, EdgeStripsAreTriedTopBottomLeftRight)
{
    // The single-edge points use x = 300 or y = 250, far from the other pair of edges, so one
    // strip at most can match. (101, 101) lies 1 inside both top and left, which makes the order
    // of trying decide.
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
    // The band lies inside P against the named side: 500 - 30 = 470.
    RECT rcBand = EdgeBand(P, SIDE_RIGHT, 30);
    EXPECT_EQ(rcBand.left, 470);
    EXPECT_EQ(rcBand.right, 500);
}

// A rectangle that still overlaps the area keeps its position; one wholly outside is shifted just
// far enough, as 1400 - 1000 = 400 to the left. Excess width is cut at the right: 1200 becomes
// 1000 with the left edge still at -50.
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
    // Here the caption's height of 20 counts, not overlap: a top of 695 would need 715, so it
    // moves to 700 - 20 = 680. At 650 the caption ends at 670 and the top stays, although the body
    // reaches 900.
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
    // Both variants accept 27 positions, 102 to 128 or 100 to 126; the far side shifts the window
    // by two pixels.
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
    // Reaching the dock bar's length already blocks: 150 + 149 + 100 = 399 passes, 150 + 150 + 100
    // = 400 does not. The sum matters only when the next row is flagged full, so 300 + 100 + 100
    // passes without the flag.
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
    // The neighbour keeps its thickness and moves towards higher coordinates in either direction.
    // With the higher own row, 112 - 78 = 34 turns 50..78 into 84..112; for the column right, 90 -
    // 56 = 34 turns 56..90 into 90..124.
    for (const auto& c : swaps) {
        RECT r = RowSwapRect(c.next, c.own, rcDock, c.bHorz, c.bBefore);
        EXPECT_TRUE(::EqualRect(&r, &c.expected))
            << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    // Without a next row the other flags are ignored. A block rules out joining, and being in the
    // swap rectangle replaces the swap by a move along the row, so a bar that is both blocked and
    // in the rectangle just moves along.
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
