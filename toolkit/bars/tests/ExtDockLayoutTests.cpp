// The arrangement arithmetic of the dock layer, as tables of cases.
#include "toolkit/bars/ExtDockLayout.h"

#include <gtest/gtest.h>
#include <afxext.h>

using namespace ExtDockLayout;

namespace {

std::vector<RowItem> Items(std::initializer_list<std::array<int, 3>> list)
{
    std::vector<RowItem> v;
    for (const auto& a : list) {
        RowItem it;
        it.nStart = a[0];
        it.nEnd = a[1];
        it.nMin = a[2];
        v.push_back(it);
    }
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
