#include "EmuSetup.h"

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

} // namespace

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
