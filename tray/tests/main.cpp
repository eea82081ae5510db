// The tray tests run with GDI+ started and the framework's instance set, as in the program.
#include <afxwin.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR nToken = 0;
    Gdiplus::GdiplusStartup(&nToken, &input, NULL);
    AfxWinInit(::GetModuleHandleA(NULL), NULL, ::GetCommandLineA(), SW_HIDE);
    ::testing::InitGoogleTest(&argc, argv);
    int nResult = RUN_ALL_TESTS();
    Gdiplus::GdiplusShutdown(nToken);
    return nResult;
}
