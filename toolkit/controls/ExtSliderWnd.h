// Track bar adapted to the themes: the theme draws the tick marks and, in
// the themed look, the channel and the thumb; the background brush matches
// the theme.
#pragma once

#include <afxcmn.h>

#include "toolkit/core/ExtPmBridge.h"

class CExtSliderWnd : public CSliderCtrl, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtSliderWnd)
public:
    enum e_look_t
    {
        ELS_PLATFORM = 0,
        ELS_THEMED = 1
    };
    CExtSliderWnd();
    ~CExtSliderWnd() override;

    COLORREF m_clrBackground; // -1: the theme's

protected:
    COLORREF m_clrBrush; // the colour of m_brushBackground; 0 while it is a pattern brush
    CBrush m_brushBackground;

public:
    int m_nLook;

    virtual bool PaintChannel(CDC& dc, const RECT& rc, UINT nItemState);
    virtual bool PaintThumb(CDC& dc, const RECT& rc, UINT nItemState);
    virtual bool PaintTics(CDC& dc, const RECT& rc, UINT nItemState);

    void OnPaintManagerChanged(CExtPaintManager* pPM) override;
    HBRUSH GetBackgroundBrush(CDC& dc);

protected:
    void Refresh();
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
