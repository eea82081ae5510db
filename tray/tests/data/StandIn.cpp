// Stand-in for the operating software and the PDF viewer in the tray's
// tests: appends its command line to the file named by VELK_TRAY_STANDIN_LOG;
// with VELK_TRAY_STANDIN_HOLD set it opens the first free tester, as the
// operating software does, and holds it until the event named there is set.
#include "device/UsbIo.h"

#include <stdio.h>
#include <stdlib.h>

int main()
{
    const char* pszLog = getenv("VELK_TRAY_STANDIN_LOG");
    if (pszLog == NULL)
        return 1;
    const char* pszHold = getenv("VELK_TRAY_STANDIN_HOLD");
    CUsbIo io;
    if (pszHold != NULL) {
        void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
        for (int k = 0; list != NULL && k < 127; k++) {
            if (io.Open(k, list, &USBIO_IID_VELK, FALSE) != 0)
                break;
            BYTE info[USBIO_DEVICE_INFO_SIZE];
            DWORD dwHandles = 0;
            if (io.GetDeviceInfo(info) == 0)
                memcpy(&dwHandles, info + 4, 4);
            if (dwHandles == 1)
                break; // free: kept open
            io.Close();
        }
        CUsbIo::FreeInterfaceList(list);
    }
    FILE* f = fopen(pszLog, "ab");
    if (f != NULL) {
        fprintf(f, "%s\n", GetCommandLineA());
        fclose(f);
    }
    if (pszHold != NULL) {
        HANDLE hQuit = CreateEventA(NULL, TRUE, FALSE, pszHold);
        WaitForSingleObject(hQuit, 30000);
        CloseHandle(hQuit);
    }
    return 0;
}
