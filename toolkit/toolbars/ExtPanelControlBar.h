// A tool bar without buttons that hosts one child window (typically a
// dialog) and sizes itself to that window plus margins.
#pragma once

#include "toolkit/toolbars/ExtToolControlBar.h"

class CExtPanelControlBar : public CExtToolControlBar
{
    DECLARE_DYNCREATE(CExtPanelControlBar)
public:
    // Modes of the size queries.
    enum : int
    {
        PCB_FLOATING = 0,
        PCB_DOCKED_H = 1,
        PCB_DOCKED_V = 2
    };

    CExtPanelControlBar();
    ~CExtPanelControlBar() override;

    virtual void OnQueryPanelSize(SIZE& size, int nMode);
    virtual void OnQueryPanelMargins(RECT& rc) { rc = m_rcMargins; }
    virtual void GetPanelSize(SIZE& size, int nMode) { OnQueryPanelSize(size, nMode); }
    virtual void RepositionPanelWindow(bool bRedraw);
    virtual void GetPanelWindowSize(SIZE& size);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcLayout(DWORD nMode, int nLength = -1) override;
    CSize CalcMinDockedSize(bool bHorz) override;
    bool IsButtonBar() const override { return false; }
    bool IsAltLayoutMode() const override { return false; }
    int HelpHitTest(CPoint) override { return -1; }
    int GetMinimalWidth() const override;
    int GetMinimalHeight() const override;
    CSize GetMinimalFloatingSize() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    RECT m_rcMargins;
};
