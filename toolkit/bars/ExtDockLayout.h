// The arrangement rules of the dock layer that are pure arithmetic: fitting
// a row of bars into a dock bar, sharing a nested row's length, the drop
// strips along the edges of an area, and keeping a floating frame on the
// screen. The dock bars, containers and mini frames apply them to windows.
#pragma once

#include <windows.h>
#include <vector>

namespace ExtDockLayout {

// One bar of a row, along the row only.
struct RowItem
{
    int nStart = 0;
    int nEnd = 0;
    int nMin = 0; // smallest length
    int Length() const { return nEnd - nStart; }
    // The bar's row-position record, along the row (bHasRecord false: none).
    bool bHasRecord = false;
    int nOrder = 0;                 // priority in the row, 1 highest; 0 none yet
    int nRemStart = 0, nRemEnd = 0; // remembered place; empty: none
    int nRemLength = 0;             // length to get back when there is room; 0 none
    bool HasRemembered() const { return nRemEnd > nRemStart; }
};

// The items [nFirst, nLast] in priority order: those with a record by order
// number (equal numbers in row order), then the others. With bAssign every
// record gets what it lacks: a free order number, its present place as the
// remembered one, its present length (never above wanted) as the remembered
// length. Without bAssign records lacking a number or a place go last.
std::vector<int> BuildRowOrder(std::vector<RowItem>& items, int nFirst, int nLast, bool bAssign,
                               const std::vector<int>* pWanted = NULL);

// Makes items [nFirst, nLast] fit into [0, nLength]: first the gaps close
// (from the end of the row), then the bars shrink towards their minimum
// lengths, the last bar first. False, and nothing changed, when even that
// does not fit. pbRowFull (when given and still false) becomes true when
// the run starts at the row's first item or ends at its last one and the
// bars now lie from 0 without gaps up to at least nLength. A run made to fit
// by shrinking gives lengths back by priority: a bar shorter than its
// remembered length takes it back from the bars after it in priority.
bool FitRow(std::vector<RowItem>& items, int nFirst, int nLast, int nLength, bool* pbRowFull);

// Moves item nIndex of [nFirst, nLast] towards its remembered place: only
// into the free space between its neighbours (Slide), or pushing the
// neighbours in front of it within [0, nLength] (Push).
void SlideTowardsRemembered(std::vector<RowItem>& items, int nFirst, int nLast, int nIndex);
void PushTowardsRemembered(std::vector<RowItem>& items, int nFirst, int nLast, int nIndex, int nLength);

// Lays a row of an outer dock bar out: each bar at its wanted length from
// the current position, not before its present start (the user's gaps
// stay); a bar reaching past nLength makes the run fit (FitRow) and, when
// that fails, the row wraps there. Resizable bars never fit or wrap; they
// are only cut at the end. Items with records get their order numbers and
// remembered places first; when no fitting failed and nothing wrapped, the bars move
// back towards their remembered places, lowest priority first. Answers the
// line index of each item.
std::vector<int> LayoutRowItems(std::vector<RowItem>& items, const std::vector<int>& wanted,
                                const std::vector<bool>& resizable, int nLength, bool bFloating, bool* pbRowFull);

// What dragging item nBar of a row by nOffset along it does (DragItemInRow).
enum e_row_drag_t
{
    ROW_DRAG_NONE = 0,
    ROW_DRAG_LENGTH = 1, // a full row: the bar's remembered length changed
    ROW_DRAG_MOVE = 2,   // the bar moves into free space (or keeps no record)
    ROW_DRAG_PLACE = 3   // the bar is placed: it takes priority, may pass a neighbour
};
struct RowDrag
{
    int nKind = ROW_DRAG_NONE;
    bool bFirstPriority = false; // the bar takes priority 1 in its row
    int nSwapWith = -1;          // the neighbour it passed (the two exchange places)
    bool bRowFull = false;       // the row is full (a length change or a move)
};
// The bar's remembered place moves by nOffset (kept in [0, nLength]); a bar
// without a record moves itself. The row is laid out as a query: in a full
// row on one line dragging a bar other than the first towards the start
// lengthens it (up to its wanted length), towards the end shortens it (not
// below its minimum); in a row that is not full the bar moves when there is
// a gap after it (towards the end) or right before it (towards the start).
// Otherwise the bar is placed: it remembers its laid-out place, takes
// priority 1 (not the first bar of a full one-line row) and exchanges
// places with the neighbour in the drag direction once it has passed it.
// items holds the records; nSwapWith is already exchanged in items.
RowDrag DragItemInRow(std::vector<RowItem>& items, const std::vector<int>& wanted, const std::vector<bool>& resizable,
                      int nBar, int nOffset, int nLength);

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
// command) keep their length while others can take the change.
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
