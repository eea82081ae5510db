// Emulated testers named by the environment, for running the programs
// without a tester: VELK_EMULATOR is either a count ("2") or a list of
// serial numbers ("71301-00/12345;71301-00/12346"), each optionally followed
// by "@512" for a high-speed command endpoint and by "#firmware=0213" or
// "#fpga=0140" (hex version words) for a tester of older versions.
#pragma once

#include "EmuTester.h"

#include <string>
#include <vector>

// The testers a value names (empty for an empty or malformed value).
std::vector<EMU_TESTER_CONFIG> EmuParseTesterList(const char* pszValue);
// The bus segment every tester named by VELK_EMULATOR sees: three nodes at 500 kbit/s.
std::vector<EMU_NODE> EmuDefaultSegment();
// Plugs the testers named by VELK_EMULATOR into the process's emulated bus;
// returns how many. Calling it again plugs nothing more. The testers are
// removed when the process ends, before the bus.
int EmuInstallFromEnvironment();
// Pulls and deletes the testers plugged by EmuInstallFromEnvironment.
void EmuRemoveInstalled();
// The installed testers (for tests and tools).
std::vector<CEmuTester*> EmuGetInstalled();
