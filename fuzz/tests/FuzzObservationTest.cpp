// Observation files of the bus monitor through the import: the file read as the import thread
// reads it, and every logger block of an accepted file built.
#include "FuzzHarness.h"

#include "model/ObservationImport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every logger block of the file, as the import thread sends them.
void BausteineAbgehen(const CObservationDatei& datei, _STRUCT_M5A_READDATA& block)
{
    // FuelleBlock takes the position through dwPos and hands back the new one, so each call goes
    // on where the last one ended.
    DWORD dwPos = 0;
    BOOL bLetzter = FALSE;
    for (DWORD n = 0; !bLetzter; n++) {
        // A block holds at most 1000 samples, so this bounds the blocks a file at the slot limit
        // can need, with 2 to spare for rounding. A failed ASSERT returns from this function,
        // which also ends a loop that would otherwise go on.
        ASSERT_LE(n, OBSERVATION_MAX_SLOTS / 1000 + 2) << "blocks do not end";
        const DWORD dwVorher = dwPos;
        const int nProben = datei.FuelleBlock(&dwPos, block, &bLetzter);
        ASSERT_GE(nProben, 0);
        ASSERT_LE(nProben, 1000);
        // Only the last block may leave the position where it was; without progress the next call
        // would build the same block again.
        ASSERT_TRUE(bLetzter || dwPos > dwVorher) << "no progress";
    }
}

TEST(Fuzz, Observation)
{
    std::vector<std::string> seeds;
    for (const char* f : {"import_utf8.xml", "import_utf8bom.xml", "import_utf16le.xml"})
        seeds.push_back(fuzz::ReadSourceFile((std::string("model/tests/data/") + f).c_str()));
    // GetTempFileNameA with 0 creates the file under a free name; every input overwrites it and it
    // is deleted after the run.
    char szTemp[MAX_PATH], szPfad[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    ::GetTempFileNameA(szTemp, "obs", 0, szPfad);
    fuzz::Driver d{"observation",
                   seeds,
                   {"<",
                    ">",
                    "/>",
                    "\"",
                    "=",
                    "&#",
                    ";",
                    "0",
                    "1",
                    "-1",
                    "x",
                    "<channel1>",
                    "</channel1>",
                    "obsNumberOfSlots=\"",
                    "obsResolution=\"",
                    "obsStartDateTimeUTC=\"",
                    "<slotvalues>",
                    "</slotvalues>",
                    "\xFF\xFE",
                    "\xEF\xBB\xBF"},
                   600};
    // Allocated once before the run, so the block does not count as memory taken by an input.
    auto block = std::make_unique<_STRUCT_M5A_READDATA>();
    d.load = [&](const std::string& text) {
        // Binary mode keeps line ends and UTF-16 bytes as they are, and "w" cuts off the rest of a
        // longer input before.
        if (FILE* f = fopen(szPfad, "wb")) {
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
        CObservationDatei datei;
        CString strFehler;
        if (!datei.Lesen(szPfad, strFehler)) {
            // A refusal has to come with a text for the user.
            EXPECT_FALSE(strFehler.IsEmpty());
            return fuzz::REFUSED;
        }
        EXPECT_LE(datei.GetSlotAnzahl(), OBSERVATION_MAX_SLOTS);
        if (datei.HasSlotwerte())
            BausteineAbgehen(datei, *block);
        return fuzz::ACCEPTED;
    };
    fuzz::Run(d);
    ::DeleteFileA(szPfad);
}

} // namespace
