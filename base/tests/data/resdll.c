/* Entry point of the test resource DLLs; they hold nothing but resources. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE hInst, DWORD dwReason, LPVOID pReserved)
{
    (void)hInst;
    (void)dwReason;
    (void)pReserved;
    return TRUE;
}
