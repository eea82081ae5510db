// The end of an emulated tester while the cable pull it was told to make is
// still being announced.
#include "device/tests/LinkFixture.h"

#include <dbt.h>
#include <memory>

namespace {

// The pull's announcements that reached the window.
int g_nRemovals = 0;

LRESULT CALLBACK CountRemovals(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE && wParam == DBT_DEVICEREMOVECOMPLETE)
        g_nRemovals++;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// The pull is announced with SendMessage from a thread of its own; the window
// told of it belongs to the thread that ends the tester (as a model test's
// window does when the test stops early). The end takes the announcement
// while it waits for that thread, instead of waiting for ever.
TEST(EmuTesterEnd, EndsWhileItsPullIsAnnouncedToAWindowOfTheEndingThread)
{
    UsbIoSetBackend(CUsbEmuBus::Get());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountRemovals;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "EmuTesterEndTests";
    ::RegisterClassA(&wc);
    HWND hWnd = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ASSERT_NE(hWnd, nullptr);
    auto pTester = std::make_unique<CEmuTester>();
    pTester->Plug();
    CVELKModell link;
    CUsbIo& device = link; // the model is the tester's USB device
    const int nNumber = CUsbEmuBus::Get()->GetDeviceCount() - 1;
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    ASSERT_EQ(0u, device.Open(nNumber, list, &USBIO_IID_VELK));
    ASSERT_EQ(0u, device.SetConfiguration(12351));
    ASSERT_EQ(0u, link.OpenPipes(nNumber, list, &USBIO_IID_VELK));
    CUsbIo::FreeInterfaceList(list);
    CUsbEmuBus::Get()->AddNotifyWindow(hWnd, USBIO_IID_VELK);
    g_nRemovals = 0;

    // The status command goes unanswered; the tester is pulled meanwhile.
    pTester->InjectFault(EMU_FAULT_UNPLUG_UNANSWERED);
    BYTE status[37];
    EXPECT_FALSE(link.ReadStatus(status));
    // Pulled: its announcement now waits for this thread, which takes no
    // message until the tester ends.
    const ULONGLONG tEnd = ::GetTickCount64() + 10000;
    while (pTester->IsPlugged() && ::GetTickCount64() < tEnd)
        ::Sleep(10);
    ASSERT_FALSE(pTester->IsPlugged());
    pTester.reset();
    EXPECT_EQ(1, g_nRemovals);

    CUsbEmuBus::Get()->RemoveNotifyWindow(hWnd);
    ::DestroyWindow(hWnd);
    link.ClosePipes();
    device.UnconfigureDevice();
    device.Close();
}

} // namespace
