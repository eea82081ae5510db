// The arrangement rules of the dock layer that are pure arithmetic: where a
// dragged bar lies across its rows, sharing a nested row's length, the drop
// strips along the edges of an area, and keeping a floating frame on the
// screen. The dock bars, containers and mini frames apply them to windows.
#pragma once

#include <windows.h>
#include <vector>

namespace ExtDockLayout {

// A fixed bar dragged across its own dock bar. Where the pointer lies
// across the bar's row [nRowStart, nRowEnd): in it, before it or after it.
// The row counts one pixel larger each way and its first two pixels (its
// last two in a right or bottom dock bar, bFarSide) count outside.
enum e_row_cross_t
{
    ROW_CROSS_BEFORE = -1,
    ROW_CROSS_IN = 0,
    ROW_CROSS_AFTER = 1
};
int RowCrossPosition(int nCross, int nRowStart, int nRowEnd, bool bFarSide);
// A bar alone in its row may not join the neighbouring row when its own row
// is full, or when the neighbouring row is full and the lengths of its bars
// plus the bar's minimal length reach the dock bar's length.
bool IsRowChangeBlocked(bool bOwnRowFull, bool bNextRowFull, const std::vector<int>& nextLengths, int nOwnMin,
                        int nDockLength);
// The rectangle in which the pointer keeps a lone bar in its own row rather
// than exchange it with the neighbouring row: the neighbouring row stretched
// over the dock bar's whole length, moved across by the difference of the two
// rows' far edges (bottom, or right in a vertical dock bar); bBefore: the
// neighbouring row lies before the bar's row.
RECT RowSwapRect(const RECT& rcNextRow, const RECT& rcOwnRow, const RECT& rcDockBar, bool bHorz, bool bBefore);
// What a lone bar dragged out of its row does.
enum e_lone_row_t
{
    LONE_ALONG = 0,       // moves along its own row
    LONE_JOIN_ELSE_ALONG, // tries to join the neighbouring row, else moves along
    LONE_JOIN_ELSE_SWAP,  // tries to join it, else the two rows exchange places
    LONE_SWAP             // the two rows exchange places
};
int LoneBarRowMove(bool bHasNextRow, bool bBlocked, bool bInSwapRect);

// Spreads nTarget - sum(lengths) over the lengths one pixel at a time in
// sweeps in order; shrinking raises a length below its minimum to it, and
// passes over lengths at their minimum. Protected entries (shown by their
// command) keep their length while others take the change; what no other
// can take, the row keeps.
void DistributeLengths(std::vector<int>& lengths, const std::vector<int>& mins, int nTarget,
                       std::vector<bool>* pProtected = NULL);

// Sides in the order they are tried.
enum e_side_t
{
    SIDE_NONE = -1,
    SIDE_TOP = 0,
    SIDE_BOTTOM = 1,
    SIDE_LEFT = 2,
    SIDE_RIGHT = 3
};
// The alignment bit (CBRS_ALIGN_*) of a side.
DWORD SideAlignment(int nSide);
// The first allowed side (dwAllowed: CBRS_ALIGN_ bits) whose strip along
// the edge of rc holds the point: the strip reaches nOutside pixels out of
// rc and nInside pixels into it.
int HitEdgeStrip(const RECT& rc, POINT pt, int nOutside, int nInside, DWORD dwAllowed);
// The band along a side of rc, nThickness thick.
RECT EdgeBand(const RECT& rc, int nSide, int nThickness);

// Brings a floating frame back onto the work area: a frame larger than the
// area shrinks to it; one lying wholly outside is shifted so that its edge
// lies on the area's edge (only the last that applies of left of, above,
// right of, below). rc unchanged when nothing applies.
RECT KeepRectOnScreen(RECT rc, const RECT& rcWork);
// After a move: a frame wholly above the area comes down to its top; one
// whose caption lies below the area's bottom moves up so that the caption
// is just inside (never above the area's top).
RECT KeepCaptionOnScreen(RECT rc, const RECT& rcWork, int nCaptionHeight);

} // namespace ExtDockLayout
