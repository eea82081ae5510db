// Intel HEX and FPGA files through the converters of the firmware and FPGA updates.
#include "FuzzHarness.h"

#include "service/FirmwareUpdate.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// One record with its checksum.
std::string Record(int nType, unsigned nAddress, std::initializer_list<int> data)
{
    char sz[16];
    // The checksum covers the count, both address bytes, the type and the data. It is the two's
    // complement of the low byte of their sum: Record(1, 0, {}) sums to 1 and ends in FF, giving
    // ":00000001FF".
    unsigned sum = (unsigned)data.size() + (nAddress >> 8) + (nAddress & 0xFF) + (unsigned)nType;
    snprintf(sz, sizeof sz, ":%02X%04X%02X", (unsigned)data.size(), nAddress & 0xFFFF, nType);
    std::string s = sz;
    for (int b : data) {
        snprintf(sz, sizeof sz, "%02X", b & 0xFF);
        s += sz;
        sum += (unsigned)b;
    }
    // The outer mask turns 0x100 into 00 when the low byte of the sum is zero.
    snprintf(sz, sizeof sz, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return s + sz;
}

std::vector<std::string> HexSeeds()
{
    // 64 records of 16 bytes without a gap, 1024 bytes in all.
    std::string big;
    for (unsigned a = 0; a < 0x400; a += 16)
        big += Record(0, a, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The third seed puts its eight bytes at 0xFFFFFFF8 to 0xFFFFFFFF, the very end of the 32-bit
    // address range, where a further step wraps to 0. The fourth has start address records and no
    // end record.
    return {
        Record(0, 0, {1, 2, 3, 4}) + Record(2, 0, {0x10, 0x00}) + Record(0, 0x10, {0xAA, 0xBB}) + Record(4, 0, {0, 0})
            + Record(1, 0, {}),
        Record(2, 0, {0x1F, 0xFF}) + Record(0, 0xFFF0, {1, 2, 3, 4, 5, 6, 7, 8}) + Record(1, 0, {}),
        Record(4, 0, {0xFF, 0xFF}) + Record(0, 0xFFF8, {1, 2, 3, 4, 5, 6, 7, 8}) + Record(1, 0, {}),
        Record(3, 0, {0, 0, 0x12, 0x34}) + Record(5, 0, {0, 0, 0x12, 0x34}) + Record(0, 0x100, {0x55}),
        big + Record(1, 0, {}),
    };
}

TEST(Fuzz, Hex)
{
    fuzz::Driver d{"hex", HexSeeds(), {":", "\r\n", "\n", "00", "FF", "02", "04", "10", "FFFF"}, 3000};
    // The 64 bytes after FW_MAX_GROESSE are a guard zone that the converter is not told about.
    std::vector<BYTE> out(FW_MAX_GROESSE + 64);
    d.load = [&](const std::string& text) {
        std::vector<BYTE> image;
        CString strFehler;
        const BOOL bOk = CHexToBinLib::Konvertiere(text.data(), (int)text.size(), FW_MAX_GROESSE, image, strFehler);
        // An accepted file gives a non-empty image within the limit, a refused one an error text.
        EXPECT_TRUE(bOk ? image.size() <= FW_MAX_GROESSE && !image.empty() : !strFehler.IsEmpty());
        // the placing pass writes only into the buffer it is given
        std::fill(out.begin(), out.end(), 0xA5);
        // Runs for refused texts too, since this pass has to keep to its buffer whatever the input
        // is.
        CHexToBinLib::HexToBin(text.data(), (int)text.size(), out.data(), FW_MAX_GROESSE);
        for (size_t i = FW_MAX_GROESSE; i < out.size(); i++)
            if (out[i] != 0xA5) {
                // One failure for each input is enough, so the scan stops at the first changed
                // byte.
                ADD_FAILURE() << "written past the buffer at " << i;
                break;
            }
        return bOk ? fuzz::ACCEPTED : fuzz::REFUSED;
    };
    fuzz::Run(d);
}

TEST(Fuzz, Fpga)
{
    fuzz::Driver d{"fpga",
                   {"0A0B0c\r\n", "00112233445566778899AABBCCDDEEFF\r\n", std::string(512, 'f') + "\r\n", "DEADBEEF"},
                   {"\r\n", "\n", "0", "00", "Z", " "},
                   3000};
    d.load = [](const std::string& text) {
        std::vector<BYTE> image;
        CString strFehler;
        const BOOL bOk = FpgaKonvertiere(text.data(), text.size(), image, strFehler);
        if (bOk) {
            // An accepted image starts with 8 bytes of header, whose second DWORD is the number of
            // data bytes: 16 data bytes make an image of 24 with 16 at offset 4.
            EXPECT_GE(image.size(), 8u);
            EXPECT_LE(image.size(), FPGA_MAX_DATEN + 8);
            EXPECT_EQ(image.size() - 8, (size_t) * (const DWORD*)(image.data() + 4));
        } else
            EXPECT_TRUE(image.empty());
        return bOk ? fuzz::ACCEPTED : fuzz::REFUSED;
    };
    fuzz::Run(d);
}

} // namespace
