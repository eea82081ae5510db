// Tester replies: reply payloads of every reading command through the command set against the
// emulated tester (with the link's own faults mixed in), and transfers of the CAN and debug
// pipes through the reader threads' handlers.
#include "FuzzHarness.h"

#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Lesebefehl
{
    BYTE code;
    DWORD dwErgebnis; // bytes the command writes
    std::function<BOOL(CVELKModell&, BYTE*)> call;
};

const std::vector<Lesebefehl>& Befehle()
{
    static const std::vector<Lesebefehl> befehle = {
        {0x07, 0,
         [](CVELKModell& l, BYTE*) {
             _STRUCT_VERSION v;
             return l.VELKReadVersion(&v);
         }},
        {0x0A, 0, [](CVELKModell& l, BYTE*) { return l.VELKReadDebugLevel(); }},
        {0x0E, 16, [](CVELKModell& l, BYTE* p) { return l.VELKGetCanTypes(p); }},
        {0x12, 12, [](CVELKModell& l, BYTE* p) { return l.VELKReadM0(p); }},
        {0x15, 5, [](CVELKModell& l, BYTE* p) { return l.VELKReadM1(p); }},
        {0x18, 10324, [](CVELKModell& l, BYTE* p) { return l.VELKReadM2(p); }},
        {0x1B, 35, [](CVELKModell& l, BYTE* p) { return l.VELKReadM3(p); }},
        {0x1E, 4102, [](CVELKModell& l, BYTE* p) { return l.VELKReadM4(p); }},
        {0x23, 1018, [](CVELKModell& l, BYTE* p) { return l.VELKReadM5A(p); }},
        {0x24, 10314, [](CVELKModell& l, BYTE* p) { return l.VELKReadM5B(p); }},
        {0x82, 10, [](CVELKModell& l, BYTE* p) { return l.VELKReadP0(p); }},
        {0xF2, 5,
         [](CVELKModell& l, BYTE* p) {
             static const BYTE rec[21] = {1, 0, 0, 0, 8};
             return l.VELKCANControllerAddCyclicCANMessage(rec, p);
         }},
    };
    return befehle;
}

void Protokoll(LPCSTR, void*)
{}

// Input: command index, fault, then the reply payload.
TEST(Fuzz, Reply)
{
    CEmuTester tester;
    CVELKModell link;
    CUsbIo& device = link; // the model is the tester's USB device
    UsbIoSetBackend(CUsbEmuBus::Get());
    tester.Plug();
    const int nGeraet = CUsbEmuBus::Get()->GetDeviceCount() - 1;
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    ASSERT_EQ(0u, device.Open(nGeraet, list, &USBIO_IID_VELK));
    ASSERT_EQ(0u, device.SetConfiguration(12351));
    ASSERT_EQ(0u, link.OpenPipes(nGeraet, list, &USBIO_IID_VELK));
    CUsbIo::FreeInterfaceList(list);
    link.SetLogProc(Protokoll, nullptr);

    std::vector<std::string> seeds;
    for (size_t i = 0; i < Befehle().size(); i++) {
        std::string s(2 + Befehle()[i].dwErgebnis, '\0');
        s[0] = (char)i;
        for (size_t k = 2; k < s.size(); k++)
            s[k] = (char)(k * 7);
        seeds.push_back(s);
    }
    static const EMU_FAULT fehler[] = {EMU_FAULT_BAD_LENGTH, EMU_FAULT_BAD_CHECKSUM, EMU_FAULT_STALE_REPLY,
                                       EMU_FAULT_ZERO_LENGTH_READ};
    std::vector<BYTE> out(10400 + 64);
    fuzz::Driver d{"reply", seeds, {}, 800};
    d.load = [&](const std::string& input) {
        if (input.empty())
            return fuzz::REFUSED;
        const Lesebefehl& b = Befehle()[(BYTE)input[0] % Befehle().size()];
        tester.ClearFaults();
        // the emulator records every host frame: a log of a whole campaign would grow past any
        // one input's memory limit when its vector is reallocated
        tester.ClearLog();
        if (input.size() > 1 && (BYTE)input[1] % 8 < 4)
            tester.InjectFault(fehler[(BYTE)input[1] % 4], 1, b.code);
        const std::string payload = input.size() > 2 ? input.substr(2) : std::string();
        tester.OverrideReply(b.code, std::vector<BYTE>(payload.begin(), payload.end()));
        std::fill(out.begin(), out.end(), 0xA5);
        const BOOL bOk = b.call(link, out.data());
        for (size_t i = b.dwErgebnis; i < out.size(); i++)
            if (out[i] != 0xA5) {
                ADD_FAILURE() << "reply written past the result at " << i;
                break;
            }
        return bOk ? fuzz::ACCEPTED : fuzz::REFUSED;
    };
    d.flush = [&] {
        tester.ClearFaults();
        tester.ClearLog();
        // a reply that the link did not read after a fault (the stale one, the one after a bad
        // length) waits on the reply pipe; it is the emulated tester's, not the reader's
        CUsbEmuBus::Get()->FlushIn(&tester, 0x81);
    };
    fuzz::Run(d);
    EXPECT_EQ(0u, link.Pool().GetBytesOut());
    link.ClosePipes();
    device.UnconfigureDevice();
    device.Close();
    tester.Unplug();
}

struct Gesammelt
{
    CThreadBufferPool* pPool;
    int nBloecke = 0;
    bool bText = false;
};

BOOL Sammle(UINT, WPARAM wParam, LPARAM lParam, void* pContext)
{
    Gesammelt* p = (Gesammelt*)pContext;
    p->nBloecke++;
    const DWORD dwGroesse = p->pPool->GetBlockSize((void*)wParam);
    if (p->bText)
        EXPECT_EQ('\0', ((const char*)wParam)[dwGroesse - 1]);
    else
        EXPECT_EQ((DWORD)VELK_CANRECORD_SIZE * VELKCanRecordCount(lParam), dwGroesse);
    p->pPool->Free((void*)wParam);
    return TRUE;
}

// Input: one transfer; its first byte picks the pipe and a transferred count that may exceed
// the buffer, as a faulty driver could report.
TEST(Fuzz, Reader)
{
    CThreadBufferPool pool;
    pool.SetLimit(1 << 20);
    Gesammelt gesammelt{&pool};
    VELK_READER_TARGET t;
    t.pPool = &pool;
    t.nMessage = WM_USER;
    t.pfnPost = Sammle;
    t.pContext = &gesammelt;
    CVELKReaderCANMessage can;
    can.SetTarget(t);
    CVELKReaderDebug debug;
    debug.SetTarget(t);
    std::vector<std::string> seeds;
    BYTE rec[VELK_CANRECORD_SIZE];
    static const BYTE data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string records(1, '\0');
    for (int i = 0; i < 12; i++)
        records.append((const char*)rec, (size_t)EmuMakeCanRecord(1700000000 + i, (WORD)i, i & 1, (i & 2) != 0,
                                                                  (BYTE)(i % 9), 0x100 + i, data, rec));
    seeds.push_back(records);
    seeds.push_back(std::string("\x01Messung gestartet\r\n", 20));
    seeds.push_back(std::string(1, '\x02') + records.substr(1, 40));
    fuzz::Driver d{"reader", seeds, {}, 3000};
    d.load = [&](const std::string& input) {
        if (input.empty())
            return fuzz::REFUSED;
        const BYTE sel = (BYTE)input[0];
        CUsbIoBuffer buf(512);
        const size_t n = std::min<size_t>(input.size() - 1, 512);
        memcpy(buf.Buffer(), input.data() + 1, n);
        buf.BytesTransferred = (sel & 0x80) ? 0xFFFFFFFFu - (sel & 0x0F) : (DWORD)n;
        buf.Status = (sel & 0x40) ? 0xE0000001u : 0;
        gesammelt.bText = (sel & 1) != 0;
        if (gesammelt.bText)
            debug.HandleBuffer(&buf);
        else
            can.HandleBuffer(&buf);
        EXPECT_EQ(0u, pool.GetBytesOut());
        return buf.Status == 0 ? fuzz::ACCEPTED : fuzz::REFUSED;
    };
    fuzz::Run(d);
}

} // namespace
