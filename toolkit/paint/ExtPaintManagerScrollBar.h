// The paint record of a toolkit scroll bar: lays the bar out from its window
// and scroll information, hit-tests points and paints the bar with a theme.
#pragma once

#include "toolkit/paint/ExtPaintManager.h"

// What the record reads from a toolkit scroll bar (the scroll bar control
// implements it beside its own bases; the themes never need the class).
class IExtPaintScrollBar
{
public:
    virtual ~IExtPaintScrollBar() {}
    // The bar's window (null: none).
    virtual HWND PaintScrollBar_GetWnd() const = 0;
    // 0 top, 1 bottom (horizontal), 2 left, 3 right (vertical); other: no layout.
    virtual int PaintScrollBar_GetKind() const = 0;
    // Arrow button extent and minimum thumb extent along the bar, in pixels.
    virtual void PaintScrollBar_GetExtents(bool bHorz, int& nButtonExtent, int& nMinThumbExtent) const = 0;
    // The zoom-slider variant (fixed-size thumb).
    virtual bool PaintScrollBar_IsZoom() const = 0;
};

struct CExtPaintManager::PAINTSCROLLBARDATA
{
    // Areas of a scroll bar.
    enum e_area_t
    {
        ESBA_NOWHERE = -1,
        ESBA_BUTTON_FIRST = 1,  // left or up arrow
        ESBA_BUTTON_SECOND = 2, // right or down arrow
        ESBA_THUMB = 3,
        ESBA_PAGE_BEFORE = 4, // page area before the thumb
        ESBA_PAGE_AFTER = 5,  // page area after the thumb
    };
    enum e_flags_t
    {
        HORZ = 0x01,
        ENABLED = 0x02,
        PRESSED = 0x04,
        LIGHT = 0x08
    };

    BYTE m_nFlags;
    int m_nHitArea;
    CRect m_rcBar;
    CRect m_rcPageBefore;
    CRect m_rcPageAfter;
    CRect m_rcButtonFirst;
    CRect m_rcButtonSecond;
    CRect m_rcThumb;
    CRect m_rcTrack;
    CObject* m_pScrollBar;
    LPARAM m_lParam;
    SCROLLINFO m_DSI; // normalised: nMin is 0

    PAINTSCROLLBARDATA(CObject* pScrollBar = NULL, bool bPressed = false, int nHitArea = ESBA_NOWHERE,
                       LPARAM lParam = 0);
    virtual ~PAINTSCROLLBARDATA() {}
    virtual void Paint(CDC& dc, CExtPaintManager& pm);
    virtual void PaintSkinned(CDC& dc, CExtPaintManager& pm, const SCROLLBARSKINDATA& skin, BYTE nAlpha);
    virtual int HitTest(POINT pt) const;
    virtual int UpdateHitTest(POINT pt);
    virtual CRect GetAreaRect(int nArea) const;
    virtual CRect GetHitAreaRect() const { return GetAreaRect(m_nHitArea); }

    bool IsHorz() const { return (m_nFlags & HORZ) != 0; }
    bool IsEnabled() const { return (m_nFlags & ENABLED) != 0; }
    bool IsPressed() const { return (m_nFlags & PRESSED) != 0; }
    bool IsLight() const { return (m_nFlags & LIGHT) != 0; }
    void SetFlag(BYTE nFlag, bool bOn) { m_nFlags = (BYTE)(bOn ? (m_nFlags | nFlag) : (m_nFlags & ~nFlag)); }
    IExtPaintScrollBar* GetBar() const;

protected:
    void PaintZoom(CDC& dc, CExtPaintManager& pm);
    // The zoom bar's background and its track mark (a line along the track and
    // a tick across its middle, each in clrLine and again one pixel lower and
    // further on in clrLight; -1: not drawn).
    void PaintZoomBackground(CDC& dc, CExtPaintManager& pm);
    // The tick moves along the bar by nTickShift pixels.
    void PaintZoomTrackMark(CDC& dc, COLORREF clrLine, COLORREF clrLight, int nTickShift = 0);
    bool PaintThemed(CDC& dc, CExtPaintManager& pm);
    void PaintClassic(CDC& dc, CExtPaintManager& pm);
};

// The outline of an ellipse, each pixel blended between clrA (towards the
// upper left) and clrB by its angle.
void PaintGradientEllipse(CDC& dc, POINT ptCenter, int nRadiusX, int nRadiusY, COLORREF clrA, COLORREF clrB);

// Bitmap skin of a scroll bar or zoom slider: nine parts in five states
// (index part + 9 x state), each a nine-grid bitmap with margins and a colour.
struct CExtPaintManager::SCROLLBARSKINDATA
{
    enum
    {
        PART_COUNT = 9,
        STATE_COUNT = 5,
        // parts
        PART_TRACK = 0,
        PART_BUTTON_FIRST = 1,
        PART_BUTTON_SECOND = 2,
        PART_THUMB = 3,
        PART_PAGE_BEFORE = 4,
        PART_PAGE_AFTER = 5,
        PART_GLYPH_FIRST = 6,
        PART_GLYPH_SECOND = 7,
        PART_GRIPPER = 8,
        // states
        STATE_DISABLED = 0,
        STATE_NORMAL = 1,
        STATE_BAR_HOVER = 2,
        STATE_HOT = 3,
        STATE_PRESSED = 4
    };
    CExtBitmapCache m_arrPartBmp[PART_COUNT * STATE_COUNT];
    RECT m_arrPartPadding[PART_COUNT * STATE_COUNT];
    COLORREF m_arrPartColor[PART_COUNT * STATE_COUNT];
    COLORREF m_arrTrackColors[4]; // enabled highlight, line; disabled highlight, line
    CExtBitmapCache m_bmpBk;
    RECT m_rcBkPadding;
    RECT m_rcContentPadding;

    SCROLLBARSKINDATA();
    virtual ~SCROLLBARSKINDATA() {}
    virtual void Empty();
    // The bitmap of [state][part], falling back to lower states while empty.
    virtual const CExtBitmap& GetPart(int nState, int nPart, RECT& rcPadding, COLORREF* pColor = NULL) const;
    virtual bool LoadZoomSkin(UINT nIdA, UINT nIdB, UINT nIdC, COLORREF clr1, COLORREF clr2, COLORREF clr3,
                              COLORREF clr4, UINT nDockSide, bool bResourceFlag);
    virtual bool LoadZoomSkinThirds(UINT nIdA, UINT nIdB, UINT nIdC, COLORREF clr1, COLORREF clr2, COLORREF clr3,
                                    COLORREF clr4, UINT nDockSide, bool bResourceFlag);
    virtual bool LoadZoomSkinRows(UINT nIdA, UINT nIdB, UINT nIdC, COLORREF clr1, COLORREF clr2, COLORREF clr3,
                                  COLORREF clr4, UINT nDockSide, bool bResourceFlag);
    virtual bool LoadStripSkin(UINT nStripId, int nRowHeight, UINT nGripperId, const RECT& rcButtonPadding,
                               COLORREF clr, COLORREF clrPressedPage, UINT nGlyphFirst, UINT nGlyphFirstDisabled,
                               UINT nGlyphSecond, UINT nGlyphSecondDisabled, bool bHorz, UINT nBkId,
                               UINT nPressedPageId, const RECT& rcBkPadding, const RECT& rcContentPadding);
    virtual bool LoadStripSkinEx(UINT nStripId, int nRowHeight, UINT nGripperId, int nGripperRowHeight,
                                 const RECT& rcButtonPadding, COLORREF clr, COLORREF clrPressedPage, UINT nGlyphFirst,
                                 UINT nGlyphFirstDisabled, UINT nGlyphSecond, UINT nGlyphSecondDisabled, bool bHorz,
                                 UINT nBkId, UINT nPressedPageId, const RECT& rcBkPadding,
                                 const RECT& rcContentPadding);

    CExtBitmapCache& Part(int nState, int nPart) { return m_arrPartBmp[nPart + PART_COUNT * nState]; }
    RECT& Padding(int nState, int nPart) { return m_arrPartPadding[nPart + PART_COUNT * nState]; }

private:
    // nMode 0: three rows each; 1: thirds; 2: rows in the order 2, 0, 1.
    bool LoadZoom(int nMode, UINT nIdA, UINT nIdB, UINT nIdC, const COLORREF* pColors, UINT nDockSide);
    bool LoadStrip(bool bEx, UINT nStripId, int nRowHeight, UINT nGripperId, int nGripperRowHeight,
                   const RECT& rcButtonPadding, COLORREF clr, COLORREF clrPressedPage, const UINT* pGlyphs, bool bHorz,
                   UINT nBkId, UINT nPressedPageId, const RECT& rcBkPadding, const RECT& rcContentPadding);
};
