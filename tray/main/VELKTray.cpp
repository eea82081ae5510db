// VELKTray: the tray companion of the operating software.
#include "tray/TrayProgram.h"

namespace {

// GDI+ runs from before the program's entry to after its end: the tray
// menu's side bitmap comes from a GDI+ bitmap.
class CGdiplusSession
{
public:
    CGdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_nToken, &input, NULL);
    }
    ~CGdiplusSession() { Gdiplus::GdiplusShutdown(m_nToken); }

private:
    ULONG_PTR m_nToken = 0;
};

CGdiplusSession s_Gdiplus;
[[maybe_unused]] const UINT s_nTrayMessage = CTrayProgram::RegisterTrayMessage();
CTrayProgram s_Tray;

} // namespace

int WINAPI WinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPSTR /*lpCmdLine*/, int nCmdShow)
{
    return s_Tray.WinMain(::GetModuleHandleA(NULL), nCmdShow);
}
