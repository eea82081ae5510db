// Status LED: a static control showing one of four round LED pictures
// (grey, red, yellow, green); follows the toolkit's theme for its background.
#pragma once

#include <afxwin.h>
#include "toolkit/core/ExtPmBridge.h"
#include "widgets/GdiPlusBitmap.h"

class CStatusLED : public CStatic, public CExtPmBridge
{
    DECLARE_DYNCREATE(CStatusLED)
public:
    CStatusLED();
    ~CStatusLED() override;

    // 0 and any value outside 1..3 grey, 1 red, 2 yellow, 3 green.
    void SetStatus(int nStatus);
    int GetStatus() const { return m_nStatus; }

    void InstallBridge(bool bAddTail = true) override;
    void UninstallBridge() override;
    HWND GetBridgeWindow() const override { return NULL; }
    CExtPaintManager* GetBridgePaintManager() override;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CGdiPlusBitmapResource m_aBild[4];
    CSize m_size;
    int m_nStatus;
};
