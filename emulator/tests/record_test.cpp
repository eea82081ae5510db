// The device CAN record the emulated tester streams, byte for byte.
#include "emulator/EmuTester.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The vector comes back cut to the length EmuMakeCanRecord returns, so a comparison checks the
// record's size as well as its bytes. The longest case, extended with eight data bytes, fills out
// exactly: 4 + 2 + 1 + 4 + 8 = 19.
std::vector<BYTE> Record(DWORD sec, WORD ms, BOOL ext, BOOL rtr, BYTE dlc, DWORD id, std::vector<BYTE> data)
{
    BYTE out[19] = {};
    // Short or empty test data is padded with zeros, so eight bytes can be read whatever dlc says.
    data.resize(8);
    int n = EmuMakeCanRecord(sec, ms, ext, rtr, dlc, id, data.data(), out);
    return std::vector<BYTE>(out, out + n);
}

} // namespace

TEST(EmuRecord, IdentifierInControllerLayout)
{
    // A standard identifier is shifted left by 5 into two bytes, high byte first: 0x7FF becomes FF
    // E0. An extended one is shifted by 3 into four: 0x123 becomes 00 00 09 18.
    struct Case
    {
        const char* name;
        std::vector<BYTE> got, want;
    } cases[] = {
        {"standard 0x004, two bytes",
         Record(1, 2, FALSE, FALSE, 2, 0x004, {0xAA, 0xBB}),
         {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x80, 0xAA, 0xBB}},
        {"standard 0x7FF, no data",
         Record(0x01020304, 999, FALSE, FALSE, 0, 0x7FF, {}),
         {0x04, 0x03, 0x02, 0x01, 0xE7, 0x03, 0x00, 0xFF, 0xE0}},
        {"extended 0x1FFFFFFF, remote",
         Record(5, 0, TRUE, TRUE, 4, 0x1FFFFFFF, {1, 2, 3, 4}),
         {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC4, 0xFF, 0xFF, 0xFF, 0xF8}},
        {"extended 0x123, length code 15 sends 8",
         Record(7, 1, TRUE, FALSE, 15, 0x123, {1, 2, 3, 4, 5, 6, 7, 8}),
         {0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x8F, 0x00, 0x00, 0x09, 0x18, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(EmuRecord, PatternNeverStartsAtSecondZero)
{
    // All-zero seconds mark an overrun in the receive monitor.
    for (DWORD i : {0u, 1u, 999u, 1000u}) {
        BYTE rec[19] = {};
        CEmuTester::MakePatternRecord(i, rec);
        EXPECT_NE(rec[0] | rec[1] | rec[2] | rec[3], 0) << i;
    }
}
