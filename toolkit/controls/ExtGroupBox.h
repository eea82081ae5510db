// Group box drawn in the current theme: background, a frame in one of five
// styles and the caption, with optional custom colours.
#pragma once

#include <afxwin.h>

#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

// The public fields are read at painting time and setting one does not repaint, so invalidate the
// window after a change.
class CExtGroupBox : public CButton, public CExtPmBridge, public IExtPaintControlText
{
    DECLARE_DYNCREATE(CExtGroupBox)
public:
    enum e_caption_align_t
    {
        CA_FROM_STYLE = 0,
        CA_LEFT = 1,
        CA_RIGHT = 2,
        CA_CENTER = 3
    };
    enum e_frame_style_t
    {
        FS_THEMED = 0,
        FS_ETCHED = 1,
        FS_ROUNDED = 2,
        FS_FLAT = 3,
        FS_CAPTION_BAR = 4
    };

    CExtGroupBox();
    ~CExtGroupBox() override;

    int m_nCaptionAlign;
    // An e_frame_style_t value; with any other value no frame is drawn, but the caption still is.
    int m_nFrameStyle;
    int m_nCaptionBarHeight;
    COLORREF m_clrBackground;
    // -1 means no custom colour. PaintCaption hands it on to the paint manager unchanged, while
    // the caption bar replaces it with theme colour 5.
    COLORREF m_clrTextNormal, m_clrTextDisabled;
    COLORREF m_clrFrameNormal, m_clrFrameDisabled;

    virtual void PaintBox(CDC* pDC, const RECT& rcClient);
    virtual HFONT GetBoxFont();
    virtual void PaintCaption(CDC* pDC, const RECT& rcCaption, LPCTSTR lpszText, UINT nDrawTextFlags, bool bEnabled);
    virtual void PaintFrame(CDC* pDC, const RECT& rcFrame, bool bEnabled);
    virtual COLORREF GetTextColor(bool bEnabled) { return bEnabled ? m_clrTextNormal : m_clrTextDisabled; }
    virtual COLORREF GetFrameColor(bool bEnabled) { return bEnabled ? m_clrFrameNormal : m_clrFrameDisabled; }
    COLORREF GetBkColor() const { return m_clrBackground; }
    void PaintControl_GetTextColors(COLORREF& clrNormal, COLORREF& clrHover, COLORREF& clrPressed,
                                    COLORREF& clrDisabled) const override
    {
        // GetTextColor is virtual and not const, so the cast is what lets a derived class's
        // colours be reported here.
        CExtGroupBox* pThis = const_cast<CExtGroupBox*>(this);
        clrNormal = pThis->GetTextColor(true);
        clrDisabled = pThis->GetTextColor(false);
        clrHover = clrPressed = (COLORREF)-1;
    }

    // Where the last painting put the caption (client coordinates; empty without caption).
    const RECT& GetLastCaptionRect() const { return m_rcLastCaption; }
    // The rectangle given to PaintFrame, empty before the first painting. For FS_CAPTION_BAR it
    // starts 6 pixels below the client top, although the border drawn encloses the whole client
    // area.
    const RECT& GetLastFrameRect() const { return m_rcLastFrame; }

protected:
    RECT m_rcLastCaption, m_rcLastFrame;
    int CaptionAlign() const;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
