#include "app/main/VELKApp.h"

#include "emulator/EmuSetup.h"

namespace {

// Without a tester driver (as under Wine) the program talks to the emulated
// testers that VELK_EMULATOR names; without the variable nothing is plugged.
void InstallTesters()
{
    EmuInstallFromEnvironment();
}

struct CInstallHook
{
    CInstallHook() { g_pfnVELKInstallTesters = InstallTesters; }
} s_installHook;

} // namespace

CVELKApp theApp;
