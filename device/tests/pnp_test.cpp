// Tester enumeration and plug and play against the emulated bus.
#include <gtest/gtest.h>

#include "TestWindow.h"

#include "device/USBBasic.h"
#include "device/VELKMessages.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"
#include "platform/usbio/UsbIoDefs.h"

#include <dbt.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds copies of the strings, because the structure behind the message is read only while the
// message is being handled.
struct OwnerEvent
{
    bool bConnected;
    std::string strPath;
    std::wstring strSerial;
};

std::vector<OwnerEvent> g_OwnerEvents;

LRESULT CALLBACK OwnerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both messages carry a pointer to a USB_DEVICE_INFO in wParam, so one branch serves both and
    // the flag tells them apart.
    if (message == USB_MESSAGE_DEVICE_CONNECTED || message == USB_MESSAGE_DEVICE_REMOVED) {
        const USB_DEVICE_INFO* p = (const USB_DEVICE_INFO*)wParam;
        g_OwnerEvents.push_back({message == USB_MESSAGE_DEVICE_CONNECTED, p->szDevicePath, p->szSerialNumber});
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

HWND CreateOwner()
{
    return CreateTestWindow("pnp-test-owner", OwnerProc);
}

// The same arrivals and removals come through these virtual methods and as messages to the owner
// window. Recording both lets a test compare the two ways.
class CCountingBasic : public CUSBBasic
{
public:
    void OnDeviceConnected(USB_DEVICE_INFO* p) override { connected.push_back(p->szSerialNumber); }
    void OnDeviceRemoved(USB_DEVICE_INFO* p) override { removed.push_back(p->szSerialNumber); }
    std::vector<std::wstring> connected, removed;
};

EMU_TESTER_CONFIG Serial(const char* psz)
{
    EMU_TESTER_CONFIG c;
    c.strSerial = psz;
    return c;
}

class PnpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UsbIoSetBackend(CUsbEmuBus::Get());
        g_OwnerEvents.clear();
        hOwner = CreateOwner();
        ASSERT_TRUE(hOwner != NULL);
    }
    void TearDown() override
    {
        // The object must go before the owner window it reports to and before the backend through
        // which it reaches the bus.
        basic.reset();
        ::DestroyWindow(hOwner);
        UsbIoSetBackend(NULL);
    }

    HWND hOwner = NULL;
    std::unique_ptr<CCountingBasic> basic = std::make_unique<CCountingBasic>();
};

} // namespace

TEST(RegisteredMessages, NamesNumbersAndSharedGuids)
{
    // A fixed number, so adding or removing a registered message means changing this line too.
    ASSERT_EQ(50, VELKGetRegisteredMessageCount());
    const VELK_REGISTERED_MESSAGE* p = VELKGetRegisteredMessages();
    EXPECT_STREQ("WM_USER_SHOWSTATUS-{953513BC-2ECA-4cba-ADB9-1A9BBBA1A28D}", p[0].pszName);
    EXPECT_EQ(WM_USER_SHOWSTATUS, p[0].nMessage);
    for (int i = 0; i < VELKGetRegisteredMessageCount(); i++) {
        EXPECT_GE(p[i].nMessage, 0xC000u) << p[i].pszName;
        // The number is the platform's for that name, the same in every module.
        EXPECT_EQ(::RegisterWindowMessageA(p[i].pszName), p[i].nMessage);
        // Compares each message with all earlier ones, so every pair is checked once. Two equal
        // names would get the same number and one handler would receive the other's message.
        for (int j = 0; j < i; j++)
            EXPECT_NE(p[i].nMessage, p[j].nMessage) << p[i].pszName << " " << p[j].pszName;
    }
    EXPECT_NE(WM_USER_DIALOG_DISPLAYED_MESSAGE, WM_USER_THEMESWITCH_BEFORE_CHANGING);
    EXPECT_NE(WM_CTREEPROPSHEET_SELECTITEM, LVN_CLISTCTRLEX_BUTTONCLICKED);
    // The platform goes by the whole string, so the odd spelling is part of the name. Correcting
    // it would give another number, and modules using the old name would no longer be understood.
    EXPECT_EQ(::RegisterWindowMessageA("WM_USER_CLOSEABOUTDL-{3F92E92B-7145-4646-A28D-0C99BDE8295D}"),
              WM_USER_CLOSEABOUTDL);
    EXPECT_EQ(::RegisterWindowMessageA("USB_MESSAGE_DEVICE_CONNECTED_{7D54B5D6-FDC4-43c5-A6CF-51D644E39CE9}"),
              USB_MESSAGE_DEVICE_CONNECTED);
    EXPECT_EQ(::RegisterWindowMessageA("USB_MESSAGE_DEVICE_REMOVED_{978C0910-1630-4856-8C22-09EC1BF6BD2F}"),
              USB_MESSAGE_DEVICE_REMOVED);
}

TEST_F(PnpTest, CreateReportsPresentTestersInInterfaceOrder)
{
    CEmuTester a(Serial("71301-00/11111")), b(Serial("71301-00/22222"));
    a.Plug();
    b.Plug();
    ASSERT_EQ(0u, basic->Create(USBIO_IID_VELK, hOwner, TRUE));
    // No messages are pumped here, so the events have to arrive before Create returns.
    ASSERT_EQ(2u, g_OwnerEvents.size());
    EXPECT_TRUE(g_OwnerEvents[0].bConnected);
    EXPECT_EQ(L"71301-00/11111", g_OwnerEvents[0].strSerial);
    EXPECT_EQ(L"71301-00/22222", g_OwnerEvents[1].strSerial);
    EXPECT_EQ((std::vector<std::wstring>{L"71301-00/11111", L"71301-00/22222"}), basic->connected);

    CDynamicArray<USB_DEVICE_INFO> list;
    basic->CopyDeviceList(list);
    ASSERT_EQ(2, list.GetSize());
    EXPECT_STREQ(L"Ondrafix", list.GetAt(0).szProduct);
    EXPECT_STREQ(L"Emulated tester", list.GetAt(1).szManufacturer);
    // Device numbers count from 0, so the second tester has 1.
    EXPECT_EQ(1u, list.GetAt(1).dwDeviceNumber);
    // The scan's probe handles are closed again.
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetOpenHandleCount(&a));
    // Destroyed before the testers are unplugged, so their removal is no longer reported to
    // anyone.
    basic.reset();
    b.Unplug();
    a.Unplug();
}

TEST_F(PnpTest, PlugAndUnplugAfterCreate)
{
    ASSERT_EQ(0u, basic->Create(USBIO_IID_VELK, hOwner, TRUE));
    EXPECT_TRUE(g_OwnerEvents.empty());
    CEmuTester a(Serial("71301-00/11111")), b(Serial("71301-00/22222"));
    a.Plug();
    b.Plug();
    ASSERT_EQ(2u, g_OwnerEvents.size());
    EXPECT_EQ(L"71301-00/22222", g_OwnerEvents[1].strSerial);

    // Saved because the list is cleared next. The removal must carry the same path as the arrival,
    // as the owner has nothing else that surely names the device.
    std::string pathB = g_OwnerEvents[1].strPath;
    g_OwnerEvents.clear();
    b.Unplug();
    ASSERT_EQ(1u, g_OwnerEvents.size());
    EXPECT_FALSE(g_OwnerEvents[0].bConnected);
    EXPECT_EQ(pathB, g_OwnerEvents[0].strPath);
    EXPECT_EQ(std::vector<std::wstring>{L"71301-00/22222"}, basic->removed);

    CDynamicArray<USB_DEVICE_INFO> list;
    basic->CopyDeviceList(list);
    ASSERT_EQ(1, list.GetSize());
    EXPECT_STREQ(L"71301-00/11111", list.GetAt(0).szSerialNumber);

    // Replugging reports it again (with a new path).
    g_OwnerEvents.clear();
    b.Plug();
    ASSERT_EQ(1u, g_OwnerEvents.size());
    EXPECT_TRUE(g_OwnerEvents[0].bConnected);
    basic.reset();
    a.Unplug();
    b.Unplug();
}

TEST_F(PnpTest, ForeignOrShortBroadcastsCauseNoScan)
{
    // Without registration the bus does not tell the window; broadcasts are sent by hand.
    ASSERT_EQ(0u, basic->Create(USBIO_IID_VELK, hOwner, FALSE));
    CEmuTester a;
    a.Plug();
    EXPECT_TRUE(g_OwnerEvents.empty());

    // A broadcast for another device type. It is still answered with TRUE but must not start a
    // scan.
    DEV_BROADCAST_VOLUME vol = {};
    vol.dbcv_size = sizeof(vol);
    vol.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    EXPECT_EQ(TRUE, ::SendMessageA(basic->GetSafeHwnd(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, (LPARAM)&vol));

    struct
    {
        // dbcc_name is declared with a single character. The extra bytes after it give room for
        // the longer names written below, and dbcc_size covers them.
        DEV_BROADCAST_DEVICEINTERFACE_A b;
        char more[16];
    } bc = {};
    bc.b.dbcc_size = sizeof(bc);
    bc.b.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    bc.b.dbcc_classguid = USBIO_IID_VELK;
    // Four characters are too short for a device name and cause no scan, even for an arrival. Five
    // are enough, as the last send shows.
    strcpy(bc.b.dbcc_name, "abcd");
    EXPECT_EQ(TRUE, ::SendMessageA(basic->GetSafeHwnd(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, (LPARAM)&bc));
    strcpy(bc.b.dbcc_name, "abcde");
    // The name is now long enough, so it is the event that must be turned down: a query is not a
    // removal.
    EXPECT_EQ(TRUE, ::SendMessageA(basic->GetSafeHwnd(), WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, (LPARAM)&bc));
    EXPECT_TRUE(g_OwnerEvents.empty());

    EXPECT_EQ(TRUE, ::SendMessageA(basic->GetSafeHwnd(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, (LPARAM)&bc));
    // The scan finds the tester plugged in at the start, although the broadcast names something
    // else. The message only triggers the scan, and the devices come from the enumeration.
    EXPECT_EQ(1u, g_OwnerEvents.size());
    basic.reset();
    a.Unplug();
}

TEST_F(PnpTest, OpenByNameAndErrorTexts)
{
    CEmuTester a(Serial("71301-00/11111")), b(Serial("71301-00/22222"));
    a.Plug();
    b.Plug();
    // Without an owner window no messages are sent, but the device list is filled all the same.
    ASSERT_EQ(0u, basic->Create(USBIO_IID_VELK, NULL, TRUE));
    CDynamicArray<USB_DEVICE_INFO> list;
    basic->CopyDeviceList(list);
    ASSERT_EQ(2, list.GetSize());

    USB_DEVICE_INFO unknown;
    strcpy(unknown.szDevicePath, "\\\\?\\nothing");
    // A path that is not in the list gives this code, and nothing is opened.
    EXPECT_EQ(0xF0000008u, basic->OpenByName(unknown));

    USB_DEVICE_INFO second = list.GetAt(1);
    CharUpperA(second.szDevicePath); // compared without case
    EXPECT_EQ(0u, basic->OpenByName(second));
    EXPECT_TRUE(basic->IsDeviceOpen());
    EXPECT_EQ(1, CUsbEmuBus::Get()->GetOpenHandleCount(&b));
    // Only one device can be open per object. The attempt is refused with its own code, and the
    // tester already open stays open until Close.
    EXPECT_EQ(0xF0000004u, basic->OpenByName(list.GetAt(0)));
    EXPECT_EQ(0u, basic->Close());
    EXPECT_FALSE(basic->IsDeviceOpen());
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetOpenHandleCount(&b));

    char sz[128];
    // With room for 10 characters the text is cut to 9, so that the terminating zero still fits.
    CUSBBasic::GetErrorText(sz, 10, 0xF0000004);
    EXPECT_STREQ("One USB d", sz);
    EXPECT_EQ(9u, strlen(sz));
    CUSBBasic::GetErrorText(sz, sizeof(sz), 0xF0000001);
    EXPECT_STREQ("An error occured while trying to create the window.", sz);
    CUSBBasic::GetErrorText(sz, sizeof(sz), 0xF0000002);
    EXPECT_STREQ("The registration of the device notification was not possible.", sz);
    // This code has no text of its own, so the general one with the number in it is returned.
    CUSBBasic::GetErrorText(sz, sizeof(sz), 0xF0000008);
    EXPECT_STREQ("Error code 0xF0000008: Windows system error code.", sz);
    basic.reset();
    a.Unplug();
    b.Unplug();
}
