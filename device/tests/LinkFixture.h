// A tester on the emulated bus, configured and with the link's pipes bound.
#pragma once

#include <gtest/gtest.h>

#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"

#include <string>
#include <vector>

inline void AppendLog(LPCSTR pszText, void* pContext)
{
    *(std::string*)pContext += pszText;
}

inline std::vector<BYTE> Bytes(std::initializer_list<int> list)
{
    std::vector<BYTE> v;
    for (int b : list)
        v.push_back((BYTE)b);
    return v;
}

class LinkTest : public ::testing::Test
{
protected:
    explicit LinkTest(EMU_TESTER_CONFIG config = EMU_TESTER_CONFIG()) : tester(config) {}

    void SetUp() override
    {
        UsbIoSetBackend(CUsbEmuBus::Get());
        tester.Plug();
        void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
        ASSERT_EQ(0u, device.Open(DeviceNumber(), list, &USBIO_IID_VELK));
        ASSERT_EQ(0u, device.SetConfiguration(12351));
        ASSERT_EQ(0u, link.OpenPipes(DeviceNumber(), list, &USBIO_IID_VELK));
        CUsbIo::FreeInterfaceList(list);
        link.SetLogProc(AppendLog, &log);
        tester.ClearLog();
    }

    void TearDown() override
    {
        link.StopDebugThread();
        link.StopCANMessageThread();
        link.ClosePipes();
        device.UnconfigureDevice();
        device.Close();
        tester.Unplug();
    }

    // Index of our tester in the bus's list.
    int DeviceNumber() { return CUsbEmuBus::Get()->GetDeviceCount() - 1; }

    // The tester's state, byte 2 of its status record.
    BYTE PollState()
    {
        BYTE status[37];
        EXPECT_TRUE(link.ReadStatus(status));
        return status[2];
    }

    std::vector<BYTE> LastFrame()
    {
        auto frames = tester.GetFrames();
        return frames.empty() ? std::vector<BYTE>() : frames.back();
    }

    CEmuTester tester;
    std::string log; // outlives the model, which logs while it closes
    CVELKModell link;
    CUsbIo& device = link; // the model is the tester's USB device
};
