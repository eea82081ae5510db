// Drop shadows of popup windows: the shadow painted onto the screen pixels
// around a popup (CExtWndShadow) and the layered shadow window placed below
// a popup (CExtShadowCtrl).
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxgdi.h>

#include "toolkit/core/ExtBitmap.h"

class CExtPaintManager;

class CExtWndShadow
{
public:
    enum e_flags_t
    {
        CACHE = 0x01,
        TINT = 0x02
    };

    CExtWndShadow();
    virtual ~CExtWndShadow();

    // Draws the shadow of rcWnd (DC coordinates) into dc. rcJoinSelf and
    // rcJoinOther (screen coordinates) join the shadow with a neighbour's
    // (both empty: nothing joined). pWndLive (with its screen rectangle
    // pRcLive) is a window whose current image lies under the shadow.
    // True when nothing needed drawing or the drawing succeeded.
    bool Paint(CExtPaintManager* pPM, CDC& dc, const RECT& rcWnd, const RECT& rcJoinSelf, const RECT& rcJoinOther,
               UINT nSize, int nBrightnessMin, int nBrightnessMax, bool bCache, bool bTint, bool bCompose = false,
               CWnd* pWndPopup = NULL, CWnd* pWndLive = NULL, const RECT* pRcLive = NULL);
    // Forgets the saved background and the cache.
    void Destroy();

    CBitmap m_bmpCacheRight, m_bmpCacheBottom;
    CBitmap m_bmpBackRight, m_bmpBackBottom;
    RGBQUAD* m_pBits;
    RECT m_rcWnd;
    RECT m_rcJoinSelf, m_rcJoinOther;
    UINT m_nSize;
    int m_nBrightnessMin, m_nBrightnessMax;
    BYTE m_nShadowFlags;
    CRgn m_rgnClip;

protected:
    bool SaveBackground(CDC& dc);
    bool RestoreFromCache(CDC& dc);
    bool PaintRamp(CExtPaintManager* pPM, CDC& dc, CWnd* pWndLive, const RECT* pRcLive);
    bool PaintDither(CDC& dc, CWnd* pWndLive, const RECT* pRcLive);
    bool SaveCache(CDC& dc);
    // Copies the live window's current image into the work DC (origin at the shadowed rectangle's corner).
    void DrawLiveWindow(CDC& dcWork, CWnd* pWndLive, const RECT* pRcLive, CDC& dcTarget);

private:
    CExtWndShadow(const CExtWndShadow&) = delete;
    void operator=(const CExtWndShadow&) = delete;
};

class CExtShadowCtrl : public CWnd
{
public:
    CExtShadowCtrl();
    virtual ~CExtShadowCtrl();

    using CWnd::Create;
    // Layered windows, both layered-window functions, more than 14 bits per pixel, and a screen
    // that blends the window's alpha with what lies below it.
    virtual bool IsAvailable();
    // Creates the shadow window of hWndTarget (a top-level window) with size 1..6 (more counts as 6).
    virtual bool Create(HWND hWndTarget, int nSize);
    // Shows hBitmap (32 bits, premultiplied alpha) with the constant alpha over the whole window.
    virtual bool UpdateLayer(HBITMAP hBitmap, BYTE nAlpha);

    bool SetAlpha(BYTE nAlpha) { return UpdateLayer((HBITMAP)m_bmpLayer.GetSafeHandle(), nAlpha); }

    // The built-in shadow image of a size 1..6 (32 x 32, 32 bits with alpha) and its nine-part margin.
    static bool LoadShadowImage(CExtBitmap& bmp, int nSize);
    static int GetShadowImageMargin(int nSize);

    // Whether the screen blends a layered window's per-pixel alpha: -1 until it has been looked
    // at (on the first IsAvailable), then 0 or 1. Tests set it to take either way.
    static int g_nScreenBlendsAlpha;

    CExtBitmap m_bmpImage;
    CBitmap m_bmpLayer;
    RECT m_rcOuter;
    RECT m_rcNineMargins;
    HWND m_hWndTarget;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool RenderLayer(const RECT& rcWnd);
};
