// Bitmap skins of scroll bars and zoom sliders: the loaders that cut skin
// strips into parts and states, and the skinned painter.
#include "toolkit/paint/ExtPaintManagerScrollBar.h"

#include "toolkit/paint/ExtPaintManagerOffice2007.h"

typedef CExtPaintManager::SCROLLBARSKINDATA SKIN;
typedef CExtPaintManager::PAINTSCROLLBARDATA SBD;

namespace {

// A zero id means there is no picture for that place: the result is false without a load attempt,
// and the caller decides whether that counts as a failure.
bool LoadImage32(CExtBitmap& bmp, UINT nId)
{
    return nId != 0 && CExtPaintManagerOffice2007_Impl::LoadSkinBitmap(bmp, nId);
}

// Row nRow (height h) of a vertical strip.
bool CutRow(CExtBitmap& dst, const CExtBitmap& src, int nRow, int h)
{
    SIZE size = src.GetSize();
    // With h 20, row 2 covers 40 to 60 of the source. In a picture only 50 high that row ends
    // below the bottom edge, so the cut fails and dst is left as it was.
    RECT rc = {0, nRow * h, size.cx, (nRow + 1) * h};
    if (src.IsEmpty() || h < 1 || rc.bottom > size.cy)
        return false;
    return dst.CopyFromRect(src, &rc);
}

} // namespace

SKIN::SCROLLBARSKINDATA()
{
    Empty();
}

// (COLORREF)-1 marks a colour as not set, and GetPart tests for it. Both LoadZoom and LoadStrip
// call this first, so nothing of an earlier skin shows through where a new picture fails to load.
void SKIN::Empty()
{
    for (int i = 0; i < 4; i++)
        m_arrTrackColors[i] = (COLORREF)-1;
    m_bmpBk.Empty();
    ::SetRectEmpty(&m_rcBkPadding);
    ::SetRectEmpty(&m_rcContentPadding);
    for (int i = 0; i < PART_COUNT * STATE_COUNT; i++) {
        ::SetRectEmpty(&m_arrPartPadding[i]);
        m_arrPartBmp[i].Empty();
        m_arrPartColor[i] = (COLORREF)-1;
    }
}

// A state without a picture of its own borrows the one of the next lower state, step by step down
// to state 0, so loaders need to fill only the states that differ. The padding comes from the
// state whose picture is returned. The result may still be empty, and callers must test for that.
// An index out of range gives a shared empty picture and leaves *pColor untouched.
const CExtBitmap& SKIN::GetPart(int nState, int nPart, RECT& rcPadding, COLORREF* pColor) const
{
    if (nState < 0 || nState >= STATE_COUNT || nPart < 0 || nPart >= PART_COUNT) {
        static const CExtBitmapCache s_empty;
        ::SetRectEmpty(&rcPadding);
        return s_empty;
    }
    int c = nPart + PART_COUNT * nState;
    if (pColor != NULL)
        *pColor = m_arrPartColor[c];
    // The colour falls back separately from the picture: a colour set for the requested state is
    // kept by passing NULL further down, while an unset one lets the lower state overwrite
    // *pColor.
    if (m_arrPartBmp[c].IsEmpty() && nState > 0)
        return GetPart(nState - 1, nPart, rcPadding, m_arrPartColor[c] == (COLORREF)-1 ? pColor : NULL);
    rcPadding = m_arrPartPadding[c];
    return m_arrPartBmp[c];
}

// Fills a zoom slider skin from three pictures, each a column of rows that nMode maps to states.
// pColors must hold four entries. A picture that fails to load makes the result false, but the
// others are still loaded, so a partly filled skin can be drawn.
bool SKIN::LoadZoom(int nMode, UINT nIdA, UINT nIdB, UINT nIdC, const COLORREF* pColors, UINT nDockSide)
{
    Empty();
    for (int i = 0; i < 4; i++)
        m_arrTrackColors[i] = pColors[i];
    struct
    {
        UINT id;
        int part;
        bool thumb;
    } images[3] = {{nIdA, PART_BUTTON_SECOND, false}, {nIdB, PART_BUTTON_FIRST, false}, {nIdC, PART_THUMB, true}};
    bool bAll = true;
    for (const auto& img : images) {
        CExtBitmap src;
        if (!LoadImage32(src, img.id)) {
            bAll = false;
            continue;
        }
        SIZE size = src.GetSize();
        int nRows = (nMode == 1 && img.thumb) ? 2 : 3;
        // The division drops a remainder: a picture 62 high with three rows gives rows of 20, and
        // its last 2 lines are not used.
        int h = size.cy / nRows;
        // (row, state) pairs of the form
        int map[3][2];
        int n = 0;
        // Mode 0 stores the rows as hover, hot, pressed. Mode 1 uses row 1 for both hot and
        // pressed, which is why its thumb needs only two rows. Mode 2 keeps that first order for
        // the thumb, but its buttons start with hot and pressed and have hover in row 2.
        if (nMode == 0) {
            int m[3][2] = {{0, STATE_BAR_HOVER}, {1, STATE_HOT}, {2, STATE_PRESSED}};
            memcpy(map, m, sizeof(m)), n = 3;
        } else if (nMode == 1) {
            int m[3][2] = {{0, STATE_BAR_HOVER}, {1, STATE_HOT}, {1, STATE_PRESSED}};
            memcpy(map, m, sizeof(m)), n = 3;
        } else {
            int m[3][2] = {{img.thumb ? 0 : 2, STATE_BAR_HOVER},
                           {img.thumb ? 1 : 0, STATE_HOT},
                           {img.thumb ? 2 : 1, STATE_PRESSED}};
            memcpy(map, m, sizeof(m)), n = 3;
        }
        for (int k = 0; k < n; k++)
            CutRow(Part(map[k][1], img.part), src, map[k][0], h);
        // The normal and disabled pictures are copies of the hover one, so the grey conversion of
        // mode 1 has to come before the copies; in that mode the normal state is grey too. The
        // disabled copy is also made fainter.
        CExtBitmapCache& hover = Part(STATE_BAR_HOVER, img.part);
        if (nMode == 1)
            hover.MakeGrayscale();
        Part(STATE_NORMAL, img.part).AssignFromOther(hover);
        CExtBitmapCache& disabled = Part(STATE_DISABLED, img.part);
        disabled.AssignFromOther(hover);
        disabled.MakeGrayscale();
        disabled.AdjustAlpha(-0.25);
    }
    // Just the thumb is turned to suit the docking side, and a side not named here keeps the
    // picture as loaded. This runs after the states are derived, so the normal and disabled copies
    // are turned as well. If a rotation fails, the thumb stays unturned.
    int nAngle = nDockSide == AFX_IDW_DOCKBAR_BOTTOM  ? 180
                 : nDockSide == AFX_IDW_DOCKBAR_LEFT  ? 270
                 : nDockSide == AFX_IDW_DOCKBAR_RIGHT ? 90
                                                      : 0;
    if (nAngle != 0) {
        for (int s = 0; s < STATE_COUNT; s++) {
            CExtBitmapCache& thumb = Part(s, PART_THUMB);
            if (thumb.IsEmpty())
                continue;
            SIZE size = thumb.GetSize();
            CExtBitmap turned;
            if (turned.CreateRotated(thumb, nAngle, 1, size.cx, size.cy, true, nAngle != 180))
                thumb.AssignFromOther(turned);
        }
    }
    return bAll;
}

// Mode 0: all three pictures have three rows, in the order hover, hot, pressed.
bool SKIN::LoadZoomSkin(UINT a, UINT b, UINT c, COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4, UINT nSide, bool)
{
    COLORREF colors[4] = {c1, c2, c3, c4};
    return LoadZoom(0, a, b, c, colors, nSide);
}

// Mode 1: the thumb picture has two rows and the button pictures three, and the hover look is
// turned grey.
bool SKIN::LoadZoomSkinThirds(UINT a, UINT b, UINT c, COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4, UINT nSide,
                              bool)
{
    COLORREF colors[4] = {c1, c2, c3, c4};
    return LoadZoom(1, a, b, c, colors, nSide);
}

// Mode 2: three rows in each picture, with the button rows in the order hot, pressed, hover.
bool SKIN::LoadZoomSkinRows(UINT a, UINT b, UINT c, COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4, UINT nSide,
                            bool)
{
    COLORREF colors[4] = {c1, c2, c3, c4};
    return LoadZoom(2, a, b, c, colors, nSide);
}

// Builds a scroll bar skin in which one strip supplies both buttons and the thumb, with arrows and
// gripper as separate pictures. bEx selects a strip that starts at row 0 instead of 1, a gripper
// with one row per state, and glyphs flagged as premultiplied. pGlyphs must hold four ids. The
// result tells whether the strip rows and glyphs were found; the gripper, background and pressed
// page pictures are optional and do not affect it.
bool SKIN::LoadStrip(bool bEx, UINT nStripId, int nRowHeight, UINT nGripperId, int nGripperRowHeight,
                     const RECT& rcButtonPadding, COLORREF clr, COLORREF clrPressedPage, const UINT* pGlyphs,
                     bool bHorz, UINT nBkId, UINT nPressedPageId, const RECT& rcBkPadding, const RECT& rcContentPadding)
{
    Empty();
    for (int i = 0; i < PART_COUNT * STATE_COUNT; i++)
        m_arrPartColor[i] = clr;
    // These two entries override the common colour, so they must follow the loop that sets it
    // everywhere.
    m_arrPartColor[PART_PAGE_BEFORE + PART_COUNT * STATE_PRESSED] = clrPressedPage;
    m_arrPartColor[PART_PAGE_AFTER + PART_COUNT * STATE_PRESSED] = clrPressedPage;
    bool bAll = true;
    CExtBitmap strip;
    if (LoadImage32(strip, nStripId)) {
        // With rows 20 high, the plain form reads from 20 to 80 and so needs a strip of 80, while
        // the bEx form reads 0 to 60.
        int nFirst = bEx ? 0 : 1;
        // row: thumb of state 1 and both buttons of state 2; then hot; then pressed
        struct
        {
            int row, state;
            bool thumb, buttons;
        } cuts[4] = {{nFirst, STATE_NORMAL, true, false},
                     {nFirst, STATE_BAR_HOVER, false, true},
                     {nFirst + 1, STATE_HOT, true, true},
                     {nFirst + 2, STATE_PRESSED, true, true}};
        // The buttons get no picture for the normal state, so they stay undrawn until the pointer
        // is over the bar. The thumb has one, which GetPart also returns for the bar hover state.
        for (const auto& c : cuts) {
            CExtBitmap row;
            if (!CutRow(row, strip, c.row, nRowHeight)) {
                bAll = false;
                continue;
            }
            for (int nPart : {PART_BUTTON_FIRST, PART_BUTTON_SECOND, PART_THUMB}) {
                if ((nPart == PART_THUMB) ? !c.thumb : !c.buttons)
                    continue;
                Part(c.state, nPart).AssignFromOther(row);
                Padding(c.state, nPart) = rcButtonPadding;
            }
        }
    } else {
        bAll = false;
    }
    CExtBitmap gripper;
    if (nGripperId != 0 && LoadImage32(gripper, nGripperId)) {
        int states[3] = {STATE_NORMAL, STATE_HOT, STATE_PRESSED};
        for (int k = 0; k < 3; k++) {
            // Without bEx the whole gripper picture serves all three states, and nGripperRowHeight
            // is not used.
            if (bEx)
                CutRow(Part(states[k], PART_GRIPPER), gripper, k, nGripperRowHeight);
            else
                Part(states[k], PART_GRIPPER).AssignFromOther(gripper);
        }
    }
    struct
    {
        UINT id;
        int state, part;
    } glyphs[4] = {{pGlyphs[0], STATE_NORMAL, PART_GLYPH_FIRST},
                   {pGlyphs[1], STATE_DISABLED, PART_GLYPH_FIRST},
                   {pGlyphs[2], STATE_NORMAL, PART_GLYPH_SECOND},
                   {pGlyphs[3], STATE_DISABLED, PART_GLYPH_SECOND}};
    for (const auto& g : glyphs) {
        CExtBitmap img;
        if (!LoadImage32(img, g.id)) {
            bAll = false;
            continue;
        }
        // The same glyph pictures serve both directions; a horizontal bar turns them by 270
        // degrees.
        if (bHorz) {
            SIZE size = img.GetSize();
            CExtBitmap turned;
            if (turned.CreateRotated(img, 270, 1, size.cx, size.cy, false, true))
                img.AssignFromOther(turned);
        }
        if (bEx)
            img.SetPreMultipliedFlag(true);
        Part(g.state, g.part).AssignFromOther(img);
    }
    CExtBitmap bk;
    if (LoadImage32(bk, nBkId))
        m_bmpBk.AssignFromOther(bk);
    CExtBitmap page;
    if (LoadImage32(page, nPressedPageId)) {
        Part(STATE_PRESSED, PART_PAGE_AFTER).AssignFromOther(page);
        Part(STATE_PRESSED, PART_PAGE_BEFORE).AssignFromOther(page);
    }
    m_rcBkPadding = rcBkPadding;
    m_rcContentPadding = rcContentPadding;
    return bAll;
}

bool SKIN::LoadStripSkin(UINT nStripId, int nRowHeight, UINT nGripperId, const RECT& rcButtonPadding, COLORREF clr,
                         COLORREF clrPressedPage, UINT g1, UINT g1d, UINT g2, UINT g2d, bool bHorz, UINT nBkId,
                         UINT nPressedPageId, const RECT& rcBkPadding, const RECT& rcContentPadding)
{
    UINT glyphs[4] = {g1, g1d, g2, g2d};
    return LoadStrip(false, nStripId, nRowHeight, nGripperId, 0, rcButtonPadding, clr, clrPressedPage, glyphs, bHorz,
                     nBkId, nPressedPageId, rcBkPadding, rcContentPadding);
}

bool SKIN::LoadStripSkinEx(UINT nStripId, int nRowHeight, UINT nGripperId, int nGripperRowHeight,
                           const RECT& rcButtonPadding, COLORREF clr, COLORREF clrPressedPage, UINT g1, UINT g1d,
                           UINT g2, UINT g2d, bool bHorz, UINT nBkId, UINT nPressedPageId, const RECT& rcBkPadding,
                           const RECT& rcContentPadding)
{
    UINT glyphs[4] = {g1, g1d, g2, g2d};
    return LoadStrip(true, nStripId, nRowHeight, nGripperId, nGripperRowHeight, rcButtonPadding, clr, clrPressedPage,
                     glyphs, bHorz, nBkId, nPressedPageId, rcBkPadding, rcContentPadding);
}

/////////////////////////////////////////////////////////////////////////////
// The skinned painter

void SBD::PaintSkinned(CDC& dc, CExtPaintManager& pm, const SCROLLBARSKINDATA& skin, BYTE nAlpha)
{
    IExtPaintScrollBar* pBar = GetBar();
    bool bZoom = pBar != NULL && pBar->PaintScrollBar_IsZoom();
    HDC hDC = dc.GetSafeHdc();
    bool bHorz = IsHorz(), bEnabled = IsEnabled();
    // The zoom background and track mark go first so that the buttons and thumb end up on top.
    // Track colours 0 and 1 are for an enabled bar, 2 and 3 for a disabled one. The last argument
    // comes from the thumb's length along the bar: a thumb of 12 gives 12 / 2 - 2 = 4.
    if (bZoom) {
        RECT rcPad;
        const SIZE sizeThumb = skin.GetPart(SKIN::STATE_BAR_HOVER, SKIN::PART_THUMB, rcPad).GetSize();
        PaintZoomBackground(dc, pm);
        PaintZoomTrackMark(dc, skin.m_arrTrackColors[bEnabled ? 1 : 3], skin.m_arrTrackColors[bEnabled ? 0 : 2],
                           (bHorz ? sizeThumb.cx : sizeThumb.cy) / 2 - 2);
    }
    if (!skin.m_bmpBk.IsEmpty())
        const_cast<CExtBitmapCache&>(skin.m_bmpBk)
            .AlphaBlendSkinParts(hDC, m_rcBar, skin.m_rcBkPadding, 2, true, false, nAlpha);
    int nBase =
        !bEnabled ? SKIN::STATE_DISABLED : (m_nHitArea != ESBA_NOWHERE ? SKIN::STATE_BAR_HOVER : SKIN::STATE_NORMAL);
    const RECT& m = skin.m_rcContentPadding;
    // The order is from back to front: track, page areas, buttons, thumb, then the glyphs and
    // gripper, which would be covered if they came earlier.
    static const int order[9] = {0, 4, 5, 1, 2, 3, 6, 7, 8};
    for (int nPart : order) {
        // Parts 6, 7 and 8 become areas 1, 2 and 3, so a glyph or gripper turns hot or pressed
        // together with the button or thumb it lies on.
        int nArea = nPart == 0 ? -100 : (nPart <= 5 ? nPart : nPart - 5);
        int nState = nBase;
        if (bEnabled && nArea == m_nHitArea)
            nState = IsPressed() ? SKIN::STATE_PRESSED : SKIN::STATE_HOT;
        CRect rc;
        switch (nPart) {
            case 0: rc = m_rcTrack; break;
            case 4: rc = m_rcPageBefore; break;
            case 5: rc = m_rcPageAfter; break;
            // The content padding is taken off the outer sides of a button, not off the side
            // facing the track, so no gap opens there. The thumb below is inset across the bar
            // only.
            case 1:
            case 6:
                rc = m_rcButtonFirst;
                rc.left += m.left, rc.top += m.top;
                if (bHorz)
                    rc.bottom -= m.bottom;
                else
                    rc.right -= m.right;
                break;
            case 2:
            case 7:
                rc = m_rcButtonSecond;
                rc.right -= m.right, rc.bottom -= m.bottom;
                if (bHorz)
                    rc.top += m.top;
                else
                    rc.left += m.left;
                break;
            default:
                rc = m_rcThumb;
                if (bHorz)
                    rc.top += m.top, rc.bottom -= m.bottom;
                else
                    rc.left += m.left, rc.right -= m.right;
                break;
        }
        if (rc.IsRectEmpty())
            continue;
        RECT rcPad;
        CExtBitmap& bmp = const_cast<CExtBitmap&>(skin.GetPart(nState, nPart, rcPad));
        if (bmp.IsEmpty())
            continue;
        // Glyphs, the gripper and a zoom bar's buttons and thumb are centred; everything else is
        // stretched over its rectangle using the padding.
        bool bCentred = nPart >= 6 || (bZoom && nPart >= 1 && nPart <= 3);
        if (!bCentred) {
            bmp.AlphaBlendSkinParts(hDC, rc, rcPad, 2, true, false, nAlpha);
            continue;
        }
        SIZE size = bmp.GetSize();
        // A picture must be strictly smaller than the free space or it is left out: a glyph 9 wide
        // needs at least 10. Zoom bars skip this test.
        if (!bZoom
            && (size.cx >= rc.Width() - rcPad.left - rcPad.right || size.cy >= rc.Height() - rcPad.top - rcPad.bottom))
            continue;
        // The gripper needs more than 4 pixels to spare along the bar: one of 8 is dropped on a
        // thumb of 12 and drawn on one of 13.
        if (nPart == 8 && (bHorz ? size.cx : size.cy) >= (bHorz ? m_rcThumb.Width() : m_rcThumb.Height()) - 4)
            continue;
        // A zoom bar on a screen of more than 96 DPI draws its pictures at 7/8 of
        // their scaled size.
        SIZE sizeDraw = size;
        if (bZoom && pm.IsDpiScalingEnabled(0) && pm.IsDpiScalingEnabled(1) && g_PaintManager.m_nDpiX > 96
            && g_PaintManager.m_nDpiY > 96) {
            sizeDraw.cx = ::MulDiv(pm.ScaleByDpi(size.cx, 0), 7, 8);
            sizeDraw.cy = ::MulDiv(pm.ScaleByDpi(size.cy, 1), 7, 8);
        }
        // A zoom picture larger than its rectangle gives a negative offset and extends past the
        // edges.
        int x = rc.left + (rc.Width() - sizeDraw.cx) / 2, y = rc.top + (rc.Height() - sizeDraw.cy) / 2;
        bmp.AlphaBlend(hDC, x, y, sizeDraw.cx, sizeDraw.cy, 0, 0, size.cx, size.cy, nAlpha);
    }
}
