// Graphics saved as image files: names from free text stay in their folder,
// the encoder follows the extension, and the files read back as pictures.
#include "GraphicsTestUtil.h"
#include "graphics/GrafikExport.h"

using namespace Gdiplus;

namespace {
// The process id keeps runs of different processes apart. The result of the creation isn't
// checked, so a folder that already exists is reused. Callers remove it as their last step, which
// Windows refuses while a file is left in it.
std::string Ordner()
{
    char sz[MAX_PATH];
    ::GetTempPathA(MAX_PATH, sz);
    std::string s = std::string(sz) + "velk_grafik_" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(s.c_str(), NULL);
    return s;
}

bool Existiert(const CString& s)
{
    // Folders have attributes too, so this is true for them as well as for files.
    return ::GetFileAttributesA(s) != INVALID_FILE_ATTRIBUTES;
}
} // namespace

TEST(GrafikExport, FileNamesFromFreeText)
{
    // Each separator, reserved or control character becomes one underscore. Trailing dots and
    // spaces go, and a name with nothing left becomes "_". Device names are reserved even with an
    // extension, hence "_com1.txt". The byte E4 is negative as a signed char and must not pass for
    // a control character.
    struct
    {
        const char* pszText;
        const char* pszName;
    } const faelle[] = {
        {"Knoten 12", "Knoten 12"},
        {"..\\..\\Windows\\win.ini", ".._.._Windows_win.ini"},
        {"../x", ".._x"},
        {"a:b*c?d\"e<f>g|h/i", "a_b_c_d_e_f_g_h_i"},
        {"..", "_"},
        {"name. . ", "name"},
        {"", "_"},
        {"CON", "_CON"},
        {"com1.txt", "_com1.txt"},
        {"Tab\tNeu", "Tab_Neu"},
        {"Qualit\xE4tswert", "Qualit\xE4tswert"},
    };
    for (const auto& f : faelle)
        EXPECT_STREQ(MakeGrafikDateiname(f.pszText), f.pszName) << f.pszText;
    // Only the name is cleaned: the folder keeps its colon and backslash.
    EXPECT_STREQ(MakeGrafikPfad("C:\\Export", "..\\x", ".png"), "C:\\Export\\.._x.png");
}

TEST(GrafikExport, SavesPngBmpAndJpegThatReadBack)
{
    std::string strOrdner = Ordner();
    for (const char* pszExt : {".png", ".bmp", ".jpg"}) {
        CString strPfad = MakeGrafikPfad(strOrdner.c_str(), "..\\Bus:Last?<1>", pszExt);
        ASSERT_EQ(strPfad.Find(strOrdner.c_str()), 0);
        // Only the left half is painted, so the right half shows the background that the export
        // supplies itself.
        ASSERT_TRUE(SaveGrafikBild(strPfad, 40, 30, [](Graphics& g) {
            SolidBrush rot(Color(255, 255, 0, 0));
            g.FillRectangle(&rot, 0, 0, 20, 30);
        })) << pszExt;
        // The question mark and the angle bracket give one underscore each, hence two before the
        // 1.
        EXPECT_TRUE(Existiert(strOrdner.c_str() + CString("\\.._Bus_Last__1_") + pszExt));
        EXPECT_FALSE(Existiert(strPfad + ".tmp"));
        std::wstring w(strPfad.GetString(), strPfad.GetString() + strPfad.GetLength());
        Bitmap gelesen(w.c_str());
        ASSERT_EQ(gelesen.GetLastStatus(), Ok) << pszExt;
        EXPECT_EQ(gelesen.GetWidth(), 40u);
        EXPECT_EQ(gelesen.GetHeight(), 30u);
        // x 5 and x 35 lie 15 pixels either side of the colour edge at 20, outside the JPEG blocks
        // that straddle it; the tolerances absorb the remaining loss.
        EXPECT_TRUE(IstRot(Pixel(gelesen, 5, 15))) << pszExt;
        EXPECT_EQ(Abstand(Pixel(gelesen, 35, 15), RGB(255, 255, 255)) < 8, true) << pszExt;
        ::DeleteFileA(strPfad);
    }
    ::RemoveDirectoryA(strOrdner.c_str());
}

TEST(GrafikExport, RefusesUnknownTypesAndLeavesNothing)
{
    std::string strOrdner = Ordner();
    CString strPfad = MakeGrafikPfad(strOrdner.c_str(), "bild", ".gif2");
    EXPECT_FALSE(SaveGrafikBild(strPfad, 10, 10, [](Graphics&) {}));
    EXPECT_FALSE(Existiert(strPfad));
    EXPECT_FALSE(SaveGrafikBild(MakeGrafikPfad(strOrdner.c_str(), "leer", ".png"), 0, 10, [](Graphics&) {}));
    // Type and size are valid here, so it is the two missing folder levels that make the save
    // fail.
    CString strFehlt = MakeGrafikPfad((strOrdner + "\\fehlt\\tief").c_str(), "bild", ".png");
    EXPECT_FALSE(SaveGrafikBild(strFehlt, 10, 10, [](Graphics&) {}));
    EXPECT_FALSE(Existiert(strFehlt + ".tmp"));
    ::RemoveDirectoryA(strOrdner.c_str());
}

// The type is the extension from the last dot exactly as written: only
// ".png", ".bmp" and ".jpg" name one; capitals and ".jpeg" write nothing.
TEST(GrafikExport, TypeFollowsTheExtensionExactlyAsWritten)
{
    std::string strOrdner = Ordner();
    struct
    {
        const char* pszName;
        bool bGeschrieben;
    } const faelle[] = {
        {"bild.png", true},      {"bild.bmp", true},  {"bild.jpg", true},  {"bild.PNG", false},
        {"bild.Bmp", false},     {"bild.JPG", false}, {"bild.jpeg", false}, {"bild.JPEG", false},
        {"bild.png.txt", false}, {"bild", false},     {"bild.", false},
    };
    for (const auto& f : faelle) {
        // Joined by hand, since the name cleaning would trim the dot of "bild." before the encoder
        // lookup sees it.
        const CString strPfad = CString(strOrdner.c_str()) + "\\" + f.pszName;
        CLSID clsid = CLSID_NULL;
        EXPECT_EQ(GetGrafikEncoder(strPfad, &clsid) != FALSE, f.bGeschrieben) << f.pszName;
        EXPECT_EQ(SaveGrafikBild(strPfad, 10, 10, [](Graphics&) {}) != FALSE, f.bGeschrieben) << f.pszName;
        EXPECT_EQ(Existiert(strPfad), f.bGeschrieben) << f.pszName;
        ::DeleteFileA(strPfad);
    }
    ::RemoveDirectoryA(strOrdner.c_str());
}

TEST(GrafikExport, EncoderByMimeTypeAnswersItsIndexOrMinusOne)
{
    UINT nAnzahl = 0, nGroesse = 0;
    ASSERT_EQ(GetImageEncodersSize(&nAnzahl, &nGroesse), Ok);
    // GDI+ puts the strings of the codec records behind the records in the same buffer, so it
    // needs the reported size in bytes and must outlive each use of pInfo.
    std::vector<BYTE> puffer(nGroesse);
    ImageCodecInfo* pInfo = (ImageCodecInfo*)puffer.data();
    ASSERT_EQ(GetImageEncoders(nAnzahl, nGroesse, pInfo), Ok);
    for (LPCWSTR pszMime : {L"image/jpeg", L"image/png", L"image/bmp"}) {
        CLSID clsid = {};
        // The index counts in the order of GetImageEncoders, so it must hit the matching entry of
        // the list fetched above.
        int n = GetEncoderClsid(pszMime, &clsid);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, (int)nAnzahl);
        EXPECT_STREQ(pInfo[n].MimeType, pszMime);
        EXPECT_TRUE(IsEqualCLSID(clsid, pInfo[n].Clsid));
    }
    CLSID clsid = CLSID_NULL;
    EXPECT_EQ(GetEncoderClsid(L"image/x-none", &clsid), -1);
    EXPECT_EQ(GetEncoderClsid(L"", &clsid), -1);
    // A failed lookup leaves the caller's CLSID untouched.
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_NULL));
}
