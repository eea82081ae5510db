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
    bool PaintThemed(CDC& dc, CExtPaintManager& pm);
    void PaintClassic(CDC& dc, CExtPaintManager& pm);
};

// The outline of an ellipse, each pixel blended between clrA (towards the
// upper left) and clrB by its angle.
void PaintGradientEllipse(CDC& dc, POINT ptCenter, int nRadiusX, int nRadiusY, COLORREF clrA, COLORREF clrB);
