// Intel HEX reader, FPGA converter and both downloads against the emulated tester.
#include "device/tests/LinkFixture.h"

#include "service/FirmwareUpdate.h"
#include "service/ServiceResource.h"

#include <fstream>

namespace {

// A record with its checksum, written out by hand for each case below.
std::string Datei(std::initializer_list<const char*> zeilen)
{
    std::string s;
    // Each record ends in CR LF, so a text of n records has n line ends and the reader is also
    // tested on the last one.
    for (const char* z : zeilen)
        s += std::string(z) + "\r\n";
    return s;
}

TEST(HexToBin, RecordTypes)
{
    // Type 2 puts the next data at segment 0x1000 x 16; type 4 and the end-of-file
    // record are skipped, so the segment stays and the record after the end counts.
    std::string text = Datei({":0400000001020304F2", ":020000021000EC", ":02001000AABB89", ":020000040000FA",
                              ":0200080055663B", ":00000001FF", ":010020007768"});
    std::vector<BYTE> image;
    CString fehler;
    ASSERT_TRUE(CHexToBinLib::Konvertiere(text.data(), (int)text.size(), 0x20000, image, fehler)) << (LPCTSTR)fehler;
    // The last data byte lies at 0x10000 + 0x20 = 0x10020, so the data ends at 0x10021.
    // Konvertiere pads the image to an even length, which gives 0x10022.
    ASSERT_EQ(0x10022u, image.size());
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4, 0xFF}), std::vector<BYTE>(image.begin(), image.begin() + 5));
    // The range takes in one byte on either side of the record at 0x10008. The neighbours must
    // read 0xFF, and the record must count although its address is lower than that of the record
    // before it.
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0x55, 0x66, 0xFF}),
              std::vector<BYTE>(image.begin() + 0x10007, image.begin() + 0x1000B));
    EXPECT_EQ((std::vector<BYTE>{0xAA, 0xBB, 0xFF}),
              std::vector<BYTE>(image.begin() + 0x10010, image.begin() + 0x10013));
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0x77, 0xFF}),
              std::vector<BYTE>(image.begin() + 0x1001F, image.begin() + 0x10022));
    // With a NULL buffer HexToBin just measures. It returns the address after the highest data
    // byte, without the rounding to an even length that Konvertiere adds.
    EXPECT_EQ(0x10021u, CHexToBinLib::HexToBin(text.data(), (int)text.size(), NULL, 0));
}

TEST(HexToBin, LinearBaseNearTheTopIsSkippedAndNothingWritesPastTheBuffer)
{
    // A type-4 base of 0xFFFF would put the data at 0xFFFFFFF8 and wrap its end.
    std::string text = Datei({":02000004FFFFFC", ":10FFF800000102030405060708090A0B0C0D0E0F81", ":00000001FF"});
    std::vector<BYTE> image;
    CString fehler;
    ASSERT_TRUE(CHexToBinLib::Konvertiere(text.data(), (int)text.size(), 0x20000, image, fehler)) << (LPCTSTR)fehler;
    // The image starts at its first byte that is not 0xFF: the record's, placed at 0xFFF8.
    EXPECT_EQ((std::vector<BYTE>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), image);
    // The type-4 base is ignored, so the data runs from 0xFFF8 to 0xFFF8 + 0x10 = 0x10008 and
    // crosses the 64 KB line without wrapping to 0.
    EXPECT_EQ(0x10008u, CHexToBinLib::HexToBin(text.data(), (int)text.size(), NULL, 0));
    std::vector<BYTE> voll(0x10008);
    EXPECT_EQ(0x10008u, CHexToBinLib::HexToBin(text.data(), (int)text.size(), voll.data(), (DWORD)voll.size()));
    // The vector starts out as zeros, so an 0xFF here shows that HexToBin fills the gaps itself.
    EXPECT_EQ(0xFF, voll[0xFFF7]);
    EXPECT_EQ(std::vector<BYTE>(image), std::vector<BYTE>(voll.begin() + 0xFFF8, voll.end()));

    // A buffer too small for the record stays 0xFF and the guard behind it untouched.
    std::vector<BYTE> puffer(0x20, 0xAA);
    // The result is the size needed, not the size written: 0x10008 comes back although the buffer
    // holds 0x10 bytes. A caller has to compare it with its buffer size.
    EXPECT_EQ(0x10008u, CHexToBinLib::HexToBin(text.data(), (int)text.size(), puffer.data(), 0x10));
    EXPECT_EQ(std::vector<BYTE>(0x10, 0xFF), std::vector<BYTE>(puffer.begin(), puffer.begin() + 0x10));
    EXPECT_EQ(std::vector<BYTE>(0x10, 0xAA), std::vector<BYTE>(puffer.begin() + 0x10, puffer.end()));
}

TEST(HexToBin, HighestSegmentEndsBelowTheWrap)
{
    // Segment 0xFFFF, address 0xFFFF: the last byte lands at 0x10FFEF.
    std::string text = Datei({":02000002FFFFFE", ":01FFFF0042BF"});
    // 0xFFFF x 16 + 0xFFFF = 0xFFFF0 + 0xFFFF = 0x10FFEF, the highest address a segment record can
    // reach. The returned end is one more.
    EXPECT_EQ(0x10FFF0u, CHexToBinLib::HexToBin(text.data(), (int)text.size(), NULL, 0));
    std::vector<BYTE> puffer(0x10FFF0);
    EXPECT_EQ(0x10FFF0u, CHexToBinLib::HexToBin(text.data(), (int)text.size(), puffer.data(), (DWORD)puffer.size()));
    EXPECT_EQ(0x42, puffer.back());
    EXPECT_EQ(0xFF, puffer[puffer.size() - 2]);
}

TEST(HexToBin, CorruptFilesAreRefused)
{
    // The grund text must appear in the error message. Records are counted from 1 there, and the
    // umlaut and the sharp s are single bytes, as in the Windows Western code page. In the case
    // "too large" the first record pins the image start at 0, so the byte at 0x1FFFF makes it
    // 0x20000 long against a limit of 0x10000.
    struct
    {
        const char* name;
        std::string text;
        const char* grund;
    } cases[] = {
        {"checksum", Datei({":0400000001020304F2", ":0400040001020304EF"}), "Datensatz 2"},
        {"not hex", Datei({":04000000010G0304F2"}), "Ung\xFCltiger Datensatz 1"},
        {"short", Datei({":0400000001020304"}), "Ung\xFCltiger Datensatz 1"},
        {"no data", Datei({":00000001FF"}), "Keine Daten"},
        {"only 0xFF", Datei({":02000000FFFF00"}), "Keine Daten"},
        {"too large", Datei({":0100000001FE", ":020000021000EC", ":01FFFF000100"}), "zu gro\xDF"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image starts with three old bytes, so the check for empty below shows that a refused
        // file also clears what the caller had in it.
        std::vector<BYTE> image(3, 1);
        CString fehler;
        EXPECT_FALSE(CHexToBinLib::Konvertiere(c.text.data(), (int)c.text.size(), 0x10000, image, fehler));
        EXPECT_TRUE(image.empty());
        EXPECT_NE(-1, fehler.Find(c.grund)) << (LPCTSTR)fehler;
    }
    // HexToBin has no error text; a corrupt file shows as length 0.
    EXPECT_EQ(0u, CHexToBinLib::HexToBin(cases[0].text.data(), (int)cases[0].text.size(), NULL, 0));
}

TEST(FpgaDatei, Converter)
{
    std::vector<BYTE> image;
    CString fehler;
    // The length 8 includes the CR LF at the end, which is dropped. Hex digits count in upper and
    // lower case.
    ASSERT_TRUE(FpgaKonvertiere("0A0B0c\r\n", 8, image, fehler));
    // The image is a header of 8 bytes followed by the data. The second four header bytes are the
    // data length, low byte first: 3 for the digits 0A0B0C.
    EXPECT_EQ((std::vector<BYTE>{0x46, 0x50, 0x47, 0x41, 3, 0, 0, 0, 0x0A, 0x0B, 0x0C}), image);
    // A line break is accepted at the end but not between digits, and a file holding nothing else
    // is refused as empty. The case "too long" has two digits, that is one byte, more than the
    // limit.
    struct
    {
        const char* name;
        std::string text;
    } bad[] = {
        {"odd", "0A0B0"},
        {"not hex", "0A0Z0C"},
        {"line break inside", "0A\r\n0B"},
        {"empty", "\r\n"},
        {"too long", std::string(2 * FPGA_MAX_DATEN + 2, '0')},
    };
    for (auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FpgaKonvertiere(c.text.data(), c.text.size(), image, fehler));
        EXPECT_TRUE(image.empty());
    }
    // Exactly FPGA_MAX_DATEN bytes still pass; the limit counts the data without the header of 8
    // bytes.
    EXPECT_TRUE(FpgaKonvertiere(std::string(2 * FPGA_MAX_DATEN, 'f').data(), 2 * FPGA_MAX_DATEN, image, fehler));
    EXPECT_EQ(FPGA_MAX_DATEN + 8, image.size());
}

// Records what a download reports in place of a dialog, so the tests can compare the order of the
// calls afterwards. The start values, such as -1 for the range and 0 for the timer, show that a
// call did not come.
struct Anzeige : CUpdateAnzeige
{
    std::vector<UINT> fehler;
    std::vector<UINT> status;
    std::string log;
    int nSchritte = 0;
    int nBereich = -1;
    UINT nTimer = 0;
    BOOL bEnde = FALSE;
    BOOL bStopp = FALSE;

    void Status(UINT nID, DWORD, DWORD, LPCTSTR) override { status.push_back(nID); }
    void Log(LPCTSTR psz) override { log += psz; }
    void Fehler(UINT nID) override { fehler.push_back(nID); }
    void FortschrittBereich(int n) override { nBereich = n; }
    void FortschrittSchritt() override { nSchritte++; }
    void TimerNeu(UINT ms) override { nTimer = ms; }
    void TimerStopp() override { bStopp = TRUE; }
    void Ende() override { bEnde = TRUE; }
};

class Download : public LinkTest
{
protected:
    // The link belongs to the base class and therefore exists before geraet is built on it.
    Download() : geraet(link) {}

    std::string Pfad(const char* name, const std::string& inhalt)
    {
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        // The process id in the name keeps test processes that run at the same time from
        // overwriting each other's files.
        std::string p = std::string(dir) + std::to_string(::GetCurrentProcessId()) + "_" + name;
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the CR LF pairs as they are.
        std::ofstream(p, std::ios::binary) << inhalt;
        dateien.push_back(p);
        return p;
    }

    void TearDown() override
    {
        for (const std::string& p : dateien)
            ::DeleteFileA(p.c_str());
        LinkTest::TearDown();
    }

    template <class T>
    void Laufe(T& u)
    {
        // OnTimer is called directly, one step of the download per call. The limit of 1000 turns a
        // download that never ends into a failed test instead of a hang.
        for (int i = 0; i < 1000 && !anzeige.bEnde; i++)
            u.OnTimer();
        ASSERT_TRUE(anzeige.bEnde);
        EXPECT_EQ(0, u.GetZustand());
    }

    int Anzahl(BYTE code)
    {
        int n = 0;
        // The command code is byte 6 of a recorded frame; the comparison adds 1 for a match and 0
        // otherwise.
        for (const auto& f : tester.GetFrames())
            n += f[6] == code;
        return n;
    }

    CServiceGeraetLink geraet;
    Anzeige anzeige;
    std::vector<std::string> dateien;
};

// 1025 data bytes from 0x10: the first 0x10 bytes of the file are 0xFF data
// and are not written; the image is rounded up to 1026.
std::string Firmware()
{
    std::string s = ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00\r\n";
    BYTE sum;
    for (int a = 0x10; a < 0x10 + 1025; a += 16) {
        // 1025 is 64 x 16 + 1, so the last record, at 0x410, holds a single byte.
        int n = std::min(16, 0x10 + 1025 - a);
        char buf[80];
        snprintf(buf, sizeof(buf), ":%02X%04X00", n, a);
        std::string z = buf;
        sum = (BYTE)(n + (a >> 8) + (a & 0xFF));
        for (int i = 0; i < n; i++) {
            // A data byte is the low byte of its address, so byte i of the finished image must be
            // (BYTE)(0x10 + i).
            BYTE b = (BYTE)(a + i);
            snprintf(buf, sizeof(buf), "%02X", b);
            z += buf;
            sum = (BYTE)(sum + b);
        }
        // The checksum brings the sum of the whole record to 0 modulo 256. The cast also covers a
        // sum of 0, where 0x100 becomes 00.
        snprintf(buf, sizeof(buf), "%02X\r\n", (BYTE)(0x100 - sum));
        s += z + buf;
    }
    return s + ":00000001FF\r\n";
}

TEST_F(Download, FirmwareImageLandsInTheStagingAreaAndIsCopied)
{
    CFirmwareUpdate u(&geraet, &anzeige, Pfad("velk_fw.h86", Firmware()).c_str());
    u.Init();
    Laufe(u);
    EXPECT_TRUE(anzeige.fehler.empty());
    // Integer division: 1026 / 1024 is 1, so the range is 4.
    EXPECT_EQ(1026 / 1024 + 3, anzeige.nBereich);
    std::vector<BYTE> mem = tester.ReadMemory(0x60000, 1026);
    for (int i = 0; i < 1025; i++)
        ASSERT_EQ((BYTE)(0x10 + i), mem[i]) << i;
    // The file has 1025 data bytes; this is the one added to make the length even.
    EXPECT_EQ(0xFF, mem[1025]);
    EXPECT_EQ(0xFF, tester.ReadMemory(0x60000 + 1026, 1)[0]);
    auto copies = tester.GetCopies();
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(0x60000u, copies[0].dwSource);
    EXPECT_EQ(0x40000u, copies[0].dwDestination);
    EXPECT_EQ(1026u, copies[0].dwLength);
    EXPECT_EQ(1, copies[0].flag);
    EXPECT_EQ(mem, tester.ReadMemory(0x40000, 1026));
    // 1026 bytes go out as a block of 0x400 and a rest of 2, the second one 0x400 further on.
    EXPECT_EQ("VELKWriteMemory at 0x60000 Length: 0x400 \r\nVELKWriteMemory at 0x60400 Length: 0x2 \r\n", anzeige.log);
    EXPECT_EQ(
        (std::vector<UINT>{IDS_FW_KONVERTIEREN, IDS_FW_DOWNLOAD, IDS_FW_DOWNLOAD, IDS_FW_UMKOPIEREN, IDS_FW_NEUSTART}),
        anzeige.status);
    EXPECT_EQ(3000u, anzeige.nTimer);
    EXPECT_EQ(5, anzeige.nSchritte);
    EXPECT_EQ(1, Anzahl(0xF0)); // the controller configuration at the start
}

TEST_F(Download, CorruptOrMissingFirmwareWritesNothing)
{
    std::string text = Firmware();
    // Counted from the end, this is the low digit of the record type: 13 characters of end record,
    // then line end, checksum and data byte come after it. The 0 becomes 1 and the checksum no
    // longer fits.
    text[text.size() - 20] = text[text.size() - 20] == '0' ? '1' : '0'; // a digit of the last data record
    std::string pfade[] = {Pfad("velk_bad.h86", text), "Z:\\nicht\\da.h86"};
    for (const std::string& p : pfade) {
        SCOPED_TRACE(p);
        // A fresh display is needed for each run: with bEnde still TRUE from the first one, Laufe
        // would not call OnTimer at all.
        anzeige = Anzeige();
        CFirmwareUpdate u(&geraet, &anzeige, p.c_str());
        Laufe(u);
        EXPECT_EQ((std::vector<UINT>{IDS_FW_FEHLER_KONVERTIEREN}), anzeige.fehler);
    }
    // The counts cover both runs. Neither a block write (0x05) nor a copy (0x06) may reach the
    // tester when the file cannot be converted.
    EXPECT_EQ(0, Anzahl(0x05));
    EXPECT_EQ(0, Anzahl(0x06));
    EXPECT_FALSE(tester.IsMemoryWritten(0x60000));
}

TEST_F(Download, FailingBlockEndsWithoutCopy)
{
    // The tester answers the block write with 1, which the download takes as a failure. It must
    // stop after that first block, because a copy would put an incomplete image over the running
    // one.
    tester.OverrideReply(0x05, {1});
    CFirmwareUpdate u(&geraet, &anzeige, Pfad("velk_fw2.h86", Firmware()).c_str());
    Laufe(u);
    EXPECT_EQ((std::vector<UINT>{IDS_FW_FEHLER_DOWNLOAD}), anzeige.fehler);
    EXPECT_EQ(1, Anzahl(0x05));
    EXPECT_EQ(0, Anzahl(0x06));
}

// The tester answers the copy command with nothing (it copies and restarts): what can fail is the
// write of the command, which is written once and reported; a copy that is written goes on to the
// restart without reading anything.
TEST_F(Download, FailedCopyIsReportedAsFailure)
{
    tester.InjectFault(EMU_FAULT_WRITE_FAILS, 1, 0x06);
    CFirmwareUpdate u(&geraet, &anzeige, Pfad("velk_fw3.h86", Firmware()).c_str());
    Laufe(u);
    EXPECT_EQ((std::vector<UINT>{IDS_FW_FEHLER_UMKOPIEREN}), anzeige.fehler);
    EXPECT_EQ((std::vector<UINT>{IDS_FW_KONVERTIEREN, IDS_FW_DOWNLOAD, IDS_FW_DOWNLOAD, IDS_FW_UMKOPIEREN}),
              anzeige.status);
    EXPECT_TRUE(tester.GetCopies().empty());
    EXPECT_EQ(0u, anzeige.nTimer);
    EXPECT_EQ(0xFF, tester.ReadMemory(0x40000, 1)[0]);
    tester.ClearFaults();

    anzeige = Anzeige();
    CFirmwareUpdate ok(&geraet, &anzeige, Pfad("velk_fw4.h86", Firmware()).c_str());
    Laufe(ok);
    EXPECT_TRUE(anzeige.fehler.empty());
    // The emulator keeps its list of copies over both runs, so a count of 1 also shows that the
    // failed command copied nothing.
    EXPECT_EQ(1u, tester.GetCopies().size());
    // No reply may be left waiting on the input endpoint, where a later command would read it as
    // its own answer.
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetQueuedIn(&tester, 0x81));
    EXPECT_EQ(IDS_FW_NEUSTART, anzeige.status.back());
}

TEST_F(Download, FpgaImageAndReset)
{
    CFpgaUpdate u(&geraet, &anzeige, Pfad("velk_fpga.hex", "0A0B0C\r\n").c_str());
    Laufe(u);
    EXPECT_TRUE(anzeige.fehler.empty());
    // 0 - 0x78000 wraps in 32 bits to 0xFFF88000, the address in the log below. The length 11 is
    // the 8 header bytes plus 3 data bytes.
    EXPECT_EQ((std::vector<BYTE>{0x46, 0x50, 0x47, 0x41, 3, 0, 0, 0, 0x0A, 0x0B, 0x0C}),
              tester.ReadMemory(0u - 0x78000u, 11));
    EXPECT_EQ("VELKWriteMemory at 0xFFF88000 Length: 0xB \r\n", anzeige.log);
    EXPECT_EQ(1, tester.GetControllerResets());
    EXPECT_EQ(3000u, anzeige.nTimer);
}

TEST_F(Download, CorruptFpgaFileIsRefusedBeforeAnyWrite)
{
    CFpgaUpdate u(&geraet, &anzeige, Pfad("velk_fpga_bad.hex", "0A0B0X").c_str());
    Laufe(u);
    EXPECT_EQ((std::vector<UINT>{IDS_FPGA_DATEI_FEHLERHAFT}), anzeige.fehler);
    EXPECT_EQ(0, Anzahl(0x05));
    EXPECT_EQ(0, tester.GetControllerResets());
    anzeige = Anzeige();
    // A file that cannot be opened has its own message, distinct from that for bad contents.
    CFpgaUpdate fehlt(&geraet, &anzeige, "Z:\\nicht\\da.hex");
    Laufe(fehlt);
    EXPECT_EQ((std::vector<UINT>{IDS_FPGA_FEHLER_OEFFNEN}), anzeige.fehler);
}

} // namespace
