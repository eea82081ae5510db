#include "EmuSetup.h"
#include "EmuSignals.h"

#include <stdlib.h>

namespace {

std::vector<CEmuTester*> g_Installed;
bool g_bInstalled = false;

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The options "#firmware=XXXX" and "#fpga=XXXX" (four hex digits each) at
// the end of an item: the version words the tester reports. They are taken
// off the item; false for an unknown or malformed option.
bool TakeVersionOptions(std::string& item, EMU_TESTER_CONFIG& c)
{
    const size_t hash = item.find('#');
    if (hash == std::string::npos)
        return true;
    std::string options = item.substr(hash);
    item = Trim(item.substr(0, hash));
    for (size_t pos = 0; pos < options.size();) {
        size_t end = options.find('#', pos + 1);
        if (end == std::string::npos)
            end = options.size();
        const std::string option = Trim(options.substr(pos + 1, end - pos - 1));
        pos = end;
        const size_t eq = option.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string name = option.substr(0, eq), value = option.substr(eq + 1);
        if (value.size() != 4 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        const WORD w = (WORD)strtoul(value.c_str(), NULL, 16);
        if (name == "firmware")
            c.wFirmware = w;
        else if (name == "fpga")
            c.wFpga = w;
        else
            return false;
    }
    return true;
}

} // namespace

std::vector<EMU_NODE> EmuDefaultSegment()
{
    // Two standard nodes (CANopen node ids 1 and 2 send on 0x181, 0x182) and an
    // extended one, each with its own signal quality.
    EMU_SIGNAL good;
    EMU_SIGNAL weak;
    weak.bDominantOben = 80;
    weak.bRezessivUnten = 170;
    weak.nQualitaet = 71;
    weak.nStoerabstand = 900;
    weak.nFlankeSteigend = 12;
    EMU_SIGNAL ext;
    ext.nQualitaet = 88;
    const BYTE d1[8] = {0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0};
    const BYTE d2[8] = {0x01, 0x02, 0, 0, 0, 0, 0, 0};
    const BYTE d3[8] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04};
    return {EmuMakeNode(0x181, good, 4, d1), EmuMakeNode(0x182, weak, 2, d2),
            EmuMakeNode(0x80000000u | 0x18FEF100u, ext, 8, d3)};
}

std::vector<EMU_TESTER_CONFIG> EmuParseTesterList(const char* pszValue)
{
    std::vector<EMU_TESTER_CONFIG> list;
    if (pszValue == NULL)
        return list;
    std::string value = Trim(pszValue);
    if (value.empty())
        return list;
    if (value.find_first_not_of("0123456789") == std::string::npos) {
        int n = atoi(value.c_str());
        for (int i = 0; i < n && i < 16; i++) {
            EMU_TESTER_CONFIG c;
            c.strSerial = "71301-00/" + std::to_string(12345 + i);
            c.nodes = EmuDefaultSegment();
            list.push_back(c);
        }
        return list;
    }
    size_t pos = 0;
    while (pos <= value.size()) {
        size_t end = value.find_first_of(";,", pos);
        if (end == std::string::npos)
            end = value.size();
        std::string item = Trim(value.substr(pos, end - pos));
        pos = end + 1;
        if (item.empty())
            continue;
        EMU_TESTER_CONFIG c;
        if (!TakeVersionOptions(item, c))
            return std::vector<EMU_TESTER_CONFIG>();
        size_t at = item.find('@');
        if (at != std::string::npos) {
            std::string mps = item.substr(at + 1);
            item = Trim(item.substr(0, at));
            if (mps != "64" && mps != "512")
                return std::vector<EMU_TESTER_CONFIG>();
            c.wMaxPacketSize = (WORD)atoi(mps.c_str());
        }
        if (item.empty() || item.size() > 126)
            return std::vector<EMU_TESTER_CONFIG>();
        c.strSerial = item;
        c.nodes = EmuDefaultSegment();
        list.push_back(c);
        if (list.size() >= 16)
            break;
    }
    return list;
}

int EmuInstallFromEnvironment()
{
    if (g_bInstalled)
        return (int)g_Installed.size();
    g_bInstalled = true;
    // At the process's end the testers go before the bus they are plugged
    // into: a tester's threads (cyclic transmissions, a stream) take the
    // bus's lock until the tester is deleted, and on a bus already gone they
    // wrote into freed memory. Exit handlers run newest first: the bus is
    // made before the handler is registered.
    CUsbEmuBus::Get();
    static const bool s_bRemovedAtExit = atexit(EmuRemoveInstalled) == 0;
    (void)s_bRemovedAtExit;
    for (const EMU_TESTER_CONFIG& c : EmuParseTesterList(getenv("VELK_EMULATOR"))) {
        CEmuTester* p = new CEmuTester(c);
        p->Plug();
        g_Installed.push_back(p);
    }
    return (int)g_Installed.size();
}

void EmuRemoveInstalled()
{
    for (CEmuTester* p : g_Installed)
        delete p;
    g_Installed.clear();
    g_bInstalled = false;
}

std::vector<CEmuTester*> EmuGetInstalled()
{
    return g_Installed;
}
