#include "app/main/VELKApp.h"

#include "resources/resource.h"

namespace {

// Main window of the program; deletes itself when destroyed.
class CMainWindow : public CWnd
{
protected:
    void PostNcDestroy() override { delete this; }
};

} // namespace

CVELKApp theApp;

CVELKApp::CVELKApp() = default;

BOOL CVELKApp::InitInstance()
{
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);

    HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    LPCTSTR wndClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon);

    auto* frame = new CMainWindow;
    if (!frame->CreateEx(0, wndClass, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                         nullptr, nullptr)) {
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    return TRUE;
}

int CVELKApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}
