#include <afxwin.h>

#include "resources/resource.h"

namespace {

// Window class and title of the tray companion; also its single-instance name.
const char kTrayName[] = "VELKTray-v1.2-{4EA397EF-8F53-4e6d-B0E0-6E489BCCF080}";

class CTrayWindow : public CWnd
{
protected:
    void PostNcDestroy() override { delete this; }
};

class CVELKTrayApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hIcon = ::LoadIcon(wc.hInstance, MAKEINTRESOURCE(IDR_TRAY));
        wc.lpszClassName = kTrayName;
        if (!RegisterClassA(&wc))
            return FALSE;
        auto* wnd = new CTrayWindow;
        if (!wnd->CreateEx(0, kTrayName, kTrayName, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr)) {
            delete wnd;
            return FALSE;
        }
        m_pMainWnd = wnd;
        return TRUE;
    }
};

CVELKTrayApp theTrayApp;

} // namespace
