// A progress bar with its window text written centred over the bar.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxcmn.h>

#include "toolkit/controls/ExtProgressWnd.h"

typedef CExtProgressWnd CProgressCtrlExBase;

class CProgressCtrlEx : public CProgressCtrlExBase
{
    DECLARE_DYNAMIC(CProgressCtrlEx)
public:
    CProgressCtrlEx();
    ~CProgressCtrlEx() override;

    // Draws the window text over the bar into a device context of the control.
    void PaintText(CDC* pDC);

protected:
    // The toolkit bar paints itself first; the text goes over it on every paint.
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// The edit of the debug window's panes: after a key, a scroll or a wheel
// message it tells its parent its vertical scroll position
// (WM_USER_SCROLLUPDATE, wParam the edit object, lParam the position).
class CEditDebug : public CEdit
{
public:
    CEditDebug();
    ~CEditDebug() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};
