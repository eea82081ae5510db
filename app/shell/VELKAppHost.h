// The device model's host in the program: the main window, the active view,
// the monitor frames and the output window are reached
// through it, and the tester's versions reach the project.
#pragma once

#include "model/VELKDocHost.h"

class CVELKAppHost : public CVELKDocHost
{
public:
    CVELKAppHost();
    ~CVELKAppHost() override;

    HWND GetMainWnd() override;
    HWND GetActiveViewWnd() override;
    BOOL PostToTxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL PostToRxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void PrintOut2(LPCSTR pszText) override;
    // Serial number, firmware and FPGA version of the opened tester go into
    // the project data (project file and test record).
    void SetVersionen(WORD wSerial, WORD wFirmware, WORD wFpga) override;
    // A new project takes the versions of the tester that is open.
    void ApplyVersionen();
    BOOL RunChangeSerialNumberDlg(CStringA& strSerial, BYTE* pCanTypes16) override;
    // The project document: the first document of the first template.
    CVELKDoc* GetDocument() override;

    // The main window is gone: no document any more (its frame took it).
    void SetClosed();

protected:
    BOOL m_bClosed;
    BOOL m_bVersionen;
    WORD m_awVersionen[3];
};
