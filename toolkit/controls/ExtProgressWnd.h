// Progress bar painted by the toolkit: double-buffered, optional border,
// solid or block bar with a lightness gradient, horizontal or vertical, and
// an endless mode in which a bar of fixed relative length travels.
#pragma once

#include <afxcmn.h>

#include "toolkit/core/ExtPmBridge.h"

class CExtProgressWnd : public CProgressCtrl, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtProgressWnd)
public:
    enum e_options_t
    {
        EPO_BORDER = 0x01,
        EPO_GRADIENT_DIRECTION = 0x02,
        EPO_IMMEDIATE_UPDATE = 0x04,
        EPO_THEME_FIRST = 0x08,
        EPO_ENDLESS = 0x10,
    };
    CExtProgressWnd();
    ~CExtProgressWnd() override;

    COLORREF m_clrBar, m_clrBarEnd, m_clrBackground, m_clrBorder, m_clrBorderSecond; // -1: the theme's
    double m_dLightnessBar, m_dLightnessBarEnd;
    int m_nBorderWidth, m_nBorderHeight;
    int m_nBlockGapH, m_nBlockGapV;
    int m_nBlockRatioHNum, m_nBlockRatioHDen;
    int m_nBlockRatioVNum, m_nBlockRatioVDen;
    BYTE m_nOptions;
    int m_nEndlessNum, m_nEndlessDen;

    virtual void PaintProgress(CDC& dc, const RECT& rc);
    // The bar rectangle inside the inner rectangle for the current range and position (empty: no bar).
    RECT CalcBarRect(const RECT& rcInner) const;
    // The bar rectangle as painted into the client rectangle, inside the border (empty: no bar).
    RECT GetClientBarRect();
    HWND GetBridgeWindow() const override { return m_hWnd; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Paints the whole bar through an off-screen context over the paint context.
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
