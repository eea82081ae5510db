// The printed test record: geometry and version line, then whole records of
// sample projects printed through the private CUPS queue (tools/cups-env),
// the PostScript turned into page texts by Ghostscript and each section
// looked for on its page.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <afxcmn.h>
#include "base/StringEx.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "platform/afx/testing/DibCanvas.h"
#include "platform/afx/testing/PrintQueue.h"
#include "platform/afx/testing/afxtest.h"
#include "report/tests/PruefprotokollDruck.h"
#include "report/tests/ReportTestHelpers.h"
#include "service/VerdrahtungstestDaten.h"
#include "service/VerdrahtungstestGrafik.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace reporttest;

namespace {

// Page texts are UTF-8 (Ghostscript); the record's texts are code page 1252.
std::string Utf8(const CString& str)
{
    const int n = ::MultiByteToWideChar(1252, 0, str, -1, NULL, 0);
    std::wstring w(n, L'\0');
    ::MultiByteToWideChar(1252, 0, str, -1, w.data(), n);
    const int m = ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, NULL, 0, NULL, NULL);
    std::string s(m, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), m, NULL, NULL);
    s.resize(m > 0 ? m - 1 : 0);
    return s;
}

std::string S(UINT nID)
{
    return Utf8(CStringEx(nID));
}

class CGeometrie : public CPruefprotokoll
{
public:
    CGeometrie(int nDpiX, int nDpiY) : CPruefprotokoll(NULL)
    {
        m_dSkalierungX = nDpiX / 2540.0;
        m_dSkalierungY = nDpiY / 2540.0;
    }
};

} // namespace

TEST(Pruefprotokoll, PaperFromA4PortraitUpIsAccepted)
{
    struct
    {
        int nBreite, nHoehe;
        BOOL bOK;
    } const aFaelle[] = {
        {21000, 29700, TRUE},  // A4 portrait
        {29700, 21000, FALSE}, // A4 landscape
        {14800, 21000, FALSE}, // A5
        {30000, 30000, TRUE},  // square
        {21590, 27940, TRUE},  // Letter
        {19999, 29700, FALSE}, {20000, 26999, FALSE},
    };
    for (const auto& f : aFaelle)
        EXPECT_EQ(f.bOK, CPruefprotokoll::IsPapierformatOK(f.nBreite, f.nHoehe)) << f.nBreite << " x " << f.nHoehe;
}

TEST(Pruefprotokoll, LogoTouchesTheHeaderHeightOrWidthAtTheTopRight)
{
    struct
    {
        int w, h;
        CRect rect;
    } const aFaelle[] = {
        {200, 50, CRect(600, 10, 1000, 110)}, // small: scaled up to the height
        {4000, 100, CRect(0, 10, 1000, 35)},  // wider than the header: down to its width
        {10, 10, CRect(900, 10, 1000, 110)},  // square
        {0, 10, CRect(1000, 10, 1000, 10)},   // no picture
    };
    for (const auto& f : aFaelle)
        EXPECT_EQ(f.rect, CPruefprotokoll::LogoRechteck(CRect(0, 10, 1000, 110), f.w, f.h)) << f.w << " x " << f.h;
}

TEST(Pruefprotokoll, LengthsRoundToDeviceUnits)
{
    CGeometrie g(600, 600);
    EXPECT_EQ(591, g.HmmToDevX(2500));
    EXPECT_EQ(154, g.HmmToDevY(650));
    EXPECT_EQ(118, g.HmmToDevY(500));
    CGeometrie g300(300, 300);
    EXPECT_EQ(295, g300.HmmToDevX(2500)); // 295.27
    EXPECT_EQ(6, g300.HmmToDevY(50));     // 5.9
}

TEST(Pruefprotokoll, VersionLineOfProductAndTesterVersions)
{
    EXPECT_STREQ("AV01020304 CV0214 FV0141 DS0017/DO00",
                 CPruefprotokoll::FormatVersionszeile("1.2.3.4", 0x0017, 0x0214, 0x0141));
    EXPECT_STREQ("AV02000000 CV0000 FV0000 DS0000/DO00", CPruefprotokoll::FormatVersionszeile("2", 0, 0, 0));
    EXPECT_STREQ("AV00000000 CV0001 FV0002 DS0003/DO00", CPruefprotokoll::FormatVersionszeile("x.y", 3, 1, 2));
}

/////////////////////////////////////////////////////////////////////////////
// Records printed through CUPS

namespace {

CVELKDocDaten* s_pDaten = nullptr;
CVELKDocDaten* AktuelleDaten()
{
    return s_pDaten;
}

_STRUCT_M3_READDATA M3(int nProzent)
{
    _STRUCT_M3_READDATA m3 = {};
    m3.Status = StatusAusQualitaetswert(nProzent);
    return m3;
}

bool HasPrinter()
{
    CWinApp* pApp = AfxGetApp();
    PRINTDLG pd = {};
    pd.lStructSize = sizeof(pd);
    return !afxtest::PrintDir().IsEmpty() && pApp != NULL && pApp->GetPrinterDeviceDefaults(&pd);
}

// Every page of a PostScript job as a file of Ghostscript's device (options
// pszGeraet, files ending in the three letters pszEndung): Ghostscript is a
// Unix program, started by Wine like any other.
std::vector<std::string> GhostscriptSeiten(const CString& strPS, LPCSTR pszGeraet, LPCSTR pszEndung)
{
    std::vector<std::string> seiten;
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    CString strMuster;
    strMuster.Format("%svelk_pp_%lu_%%d.%s", szTemp, ::GetCurrentProcessId(), pszEndung);
    char szUnixPS[MAX_PATH * 2] = {}, szUnixOut[MAX_PATH * 2] = {};
    auto unix = [](const CString& str, char* pszOut) {
        // Z:\ is the Unix root in the test prefixes.
        CString s(str);
        if (s.Left(2).CompareNoCase("Z:") == 0)
            s = s.Mid(2);
        else {
            char szVoll[MAX_PATH];
            ::GetFullPathNameA(s, MAX_PATH, szVoll, NULL);
            s = szVoll;
        }
        s.Replace('\\', '/');
        lstrcpyA(pszOut, s);
    };
    unix(strPS, szUnixPS);
    // The temporary folder lies in the prefix: ask Wine for its Unix name.
    typedef char*(CDECL * PFN)(LPCWSTR);
    PFN pfn = (PFN)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    std::wstring w(strMuster.GetLength() + 1, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, strMuster, -1, w.data(), (int)w.size());
    char* pszUnix = pfn != NULL ? pfn(w.c_str()) : NULL;
    if (pszUnix == NULL)
        return seiten;
    lstrcpyA(szUnixOut, pszUnix);
    ::HeapFree(::GetProcessHeap(), 0, pszUnix);
    // Wine starts a Unix program without a handle to wait on: the shell
    // leaves a marker file when Ghostscript has finished.
    CString strFertig;
    strFertig.Format("%svelk_pp_%lu.fertig", szTemp, ::GetCurrentProcessId());
    ::DeleteFileA(strFertig);
    CString strCmd;
    strCmd.Format("/bin/sh -c \"/usr/bin/gs -q -dNOPAUSE -dBATCH -dSAFER %s -sOutputFile='%s' '%s'; "
                  "touch '%s.fertig'\"",
                  pszGeraet, szUnixOut, szUnixPS, (LPCTSTR)CString(szUnixOut).Left(lstrlenA(szUnixOut) - 7));
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(NULL, strCmd.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return seiten;
    strCmd.ReleaseBuffer();
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    afxtest::PumpUntil([&] { return ::GetFileAttributesA(strFertig) != INVALID_FILE_ATTRIBUTES; }, 120000);
    ::DeleteFileA(strFertig);
    for (int i = 1;; i++) {
        CString strSeite;
        strSeite.Format(strMuster, i);
        if (::GetFileAttributesA(strSeite) == INVALID_FILE_ATTRIBUTES)
            break;
        seiten.push_back(LeseDatei((LPCTSTR)strSeite));
        ::DeleteFileA(strSeite);
    }
    return seiten;
}

std::vector<std::string> SeitenTexte(const CString& strPS)
{
    return GhostscriptSeiten(strPS, "-sDEVICE=txtwrite", "txt");
}

// A page as Ghostscript's raw PPM (100 dpi unless asked): width, height and RGB bytes.
struct SeitenBild
{
    int cx = 0, cy = 0;
    std::string rgb;
    COLORREF At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * cx + x) * 3;
        return RGB((BYTE)rgb[i], (BYTE)rgb[i + 1], (BYTE)rgb[i + 2]);
    }
};

std::vector<SeitenBild> SeitenBilder(const CString& strPS, int nDpi = 100)
{
    std::vector<SeitenBild> bilder;
    CString strGeraet;
    strGeraet.Format("-sDEVICE=ppmraw -r%d", nDpi);
    for (const std::string& ppm : GhostscriptSeiten(strPS, strGeraet, "ppm")) {
        // "P6", width, height, maximum, each after blanks or comment lines.
        size_t pos = 2;
        int anWert[3] = {};
        for (int& n : anWert) {
            while (pos < ppm.size() && (isspace((BYTE)ppm[pos]) || ppm[pos] == '#'))
                pos = ppm[pos] == '#' ? ppm.find('\n', pos) : pos + 1;
            n = atoi(ppm.c_str() + pos);
            while (pos < ppm.size() && isdigit((BYTE)ppm[pos]))
                pos++;
        }
        SeitenBild bild;
        bild.cx = anWert[0];
        bild.cy = anWert[1];
        bild.rgb = ppm.substr(pos + 1);
        if (ppm.compare(0, 2, "P6") == 0 && bild.rgb.size() >= static_cast<size_t>(bild.cx) * bild.cy * 3)
            bilder.push_back(bild);
    }
    return bilder;
}

bool HasGhostscript()
{
    return ::GetFileAttributesA("Z:\\usr\\bin\\gs") != INVALID_FILE_ATTRIBUTES;
}

// Text on a page, blanks and line breaks taken as one blank each side.
bool Enthaelt(const std::string& strSeite, const std::string& str)
{
    auto normal = [](const std::string& s0) {
        // Ghostscript names some glyphs by their look: a no-break space, a
        // soft hyphen for '-', a bullet operator for the middle dot.
        std::string s = s0;
        for (const auto& e : {std::pair<std::string, std::string>{"\xC2\xA0", " "},
                              {"\xC2\xAD", "-"},
                              {"\xE2\x88\x99", "\xC2\xB7"},
                              {"\xE2\x80\x90", "-"}}) {
            for (size_t pos = 0; (pos = s.find(e.first, pos)) != std::string::npos; pos += e.second.size())
                s.replace(pos, e.first.size(), e.second);
        }
        std::string r;
        for (char c : s) {
            const bool bLeer = c == ' ' || c == '\r' || c == '\n' || c == '\t';
            if (bLeer) {
                if (!r.empty() && r.back() != ' ')
                    r += ' ';
            } else
                r += c;
        }
        return r;
    };
    return normal(strSeite).find(normal(str)) != std::string::npos;
}

// The version line reads upwards along the left margin: in the page text its
// characters stand one per line, left of the content.
std::string Versionszeile(const std::string& strSeite)
{
    std::string str;
    std::istringstream in(strSeite);
    for (std::string strZeile; std::getline(in, strZeile);) {
        while (!strZeile.empty() && (strZeile.back() == '\r' || strZeile.back() == ' '))
            strZeile.pop_back();
        const size_t n = strZeile.find_first_not_of(' ');
        if (n != std::string::npos && n < 14 && (n + 1 >= strZeile.size() || strZeile[n + 1] == ' '))
            str += strZeile[n];
    }
    return std::string(str.rbegin(), str.rend());
}

int SeiteMit(const std::vector<std::string>& seiten, const std::string& str, int nAb = 0)
{
    for (size_t i = static_cast<size_t>(nAb); i < seiten.size(); i++)
        if (Enthaelt(seiten[i], str))
            return static_cast<int>(i) + 1;
    return 0;
}

// The record draws with GDI+, which the program starts at its beginning.
struct CGdiplus
{
    ULONG_PTR nToken = 0;
    CGdiplus()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&nToken, &input, NULL);
    }
    ~CGdiplus() { Gdiplus::GdiplusShutdown(nToken); }
} s_Gdiplus;

// A text of a page that is shown, with the format it was drawn with.
struct GezeichneterText
{
    std::string str; // UTF-8
    Gdiplus::RectF rect;
    Gdiplus::StringAlignment nZeile;       // line alignment
    Gdiplus::StringAlignment nAusrichtung; // alignment
};

class CPapierTest : public CPruefprotokoll
{
public:
    using CPruefprotokoll::CPruefprotokoll;
    int nMeldungen = 0;
    void MeldePapierformat() override { nMeldungen++; }
    std::vector<GezeichneterText> texte;
    Gdiplus::Status DrawDruckText(Gdiplus::Graphics* g, const CString& str, const Gdiplus::Font* font,
                                  const Gdiplus::RectF& rect, const Gdiplus::StringFormat* format) override
    {
        if (!m_bUnsichtbar && format != NULL)
            texte.push_back({Utf8(str), rect, format->GetLineAlignment(), format->GetAlignment()});
        return CPruefprotokoll::DrawDruckText(g, str, font, rect, format);
    }
};

class CTestDruck : public CPruefprotokollDruck
{
public:
    CTestDruck(CVELKDoc* pDoc, CWnd* pParent) : CPruefprotokollDruck(pParent, new CPapierTest(pDoc), pDoc) {}
    std::vector<UINT> fehler;
    void ShowPrintError(UINT nID) override { fehler.push_back(nID); }
    // Pages nVon to nBis only, as chosen in the print dialog (0: all).
    UINT nVon = 0, nBis = 0;
    bool PreparePrinting(CPrintInfo* pInfo) override
    {
        const bool b = CPruefprotokollDruck::PreparePrinting(pInfo);
        if (nVon != 0) {
            pInfo->m_pd.Flags |= PD_PAGENUMS;
            pInfo->m_pd.nFromPage = static_cast<WORD>(nVon);
            pInfo->m_pd.nToPage = static_cast<WORD>(nBis);
        }
        return b;
    }
};

class PruefprotokollDruck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetzeSprache();
        m_strKey.Format("VelkPrintTest%lu", ::GetCurrentProcessId());
        m_pApp.reset(new CWinApp("PrintTests"));
        m_pApp->SetRegistryKey(m_strKey);
        SchreibeKontaktdaten(m_pApp.get());
        ASSERT_TRUE(m_Frame.CreateEx(0, AfxRegisterWndClass(0), "Pruefprotokoll", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                     NULL, NULL));
        m_pApp->m_pMainWnd = &m_Frame;
        m_pDoc.reset(new CTestDoc);
        m_pDoc->m_bAutoDelete = FALSE;
        m_pDaten = new CVELKDocDatenCAN;
        m_pDoc->SetzeDaten(m_pDaten);
        s_pDaten = m_pDaten;
        g_ModelHooks.pfnGetDocDaten = AktuelleDaten;
        InstallKabelGrafikHooks();
        m_strTitel.Format("VELK Protokoll %lu-%llu", ::GetCurrentProcessId(), ::GetTickCount64());
        m_pDoc->SetTitle(m_strTitel);
        m_pDoc->SetPathName("C:\\Projekte\\Anlage 7.velk", FALSE);
        m_pDoc->SetTitle(m_strTitel);
        // The icons of the measurement kinds, as the program keeps them.
        m_Icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1);
        for (UINT nIcon : {236u, 237u, 238u, 255u})
            if (HICON h = (HICON)::LoadImageA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(nIcon), IMAGE_ICON, 16, 16, 0))
                m_Icons.Add(h);
        CVELKDocDaten::SetMessartImageList(&m_Icons);
    }

    void TearDown() override
    {
        CVELKDocDaten::SetMessartImageList(NULL);
        g_ModelHooks.pfnGetDocDaten = NULL;
        g_pfnKabelGewaehlterStecker = NULL;
        g_pfnKabelFormatWiderstand = NULL;
        s_pDaten = nullptr;
        m_pDoc.reset();
        if (m_pApp)
            m_pApp->m_pMainWnd = NULL;
        if (m_Frame.m_hWnd != NULL)
            m_Frame.DestroyWindow();
        m_pApp.reset();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, CString("Software\\") + m_strKey);
    }

    // A project of nNodes nodes with quality values of measurement 1, a wiring
    // test, an online-trigger recording of the standard measurement, remarks.
    void BaueProjekt(int nKnoten)
    {
        CVELKDocDaten* p = m_pDaten;
        p->SetSegmentname("Halle 3 / Linie A");
        p->SetKundendaten(_STRUCT_KUNDENDATEN{"Muster GmbH", "Hauptstraße 5", "12345 Musterstadt", "Deutschland"});
        p->SetKritQualitaetswert(60);
        p->SetAutomatischeBewertung(TRUE);
        p->SetVersionen(_STRUCT_VERSIONEN{0x0017, 0x0214, 0x0141});
        _STRUCT_VERDRAHTUNGSTEST_DATEN vt = VerdrahtungstestLeer();
        vt.bDurchgefuehrt = 1;
        vt.adw3[VT_VERSORGUNG_GEMESSEN] = 1;
        vt.adw5[VT_SCHLEIFE_CAN] = 1234;
        vt.adw5[VT_SCHLEIFE_VERSORGUNG] = 5678;
        vt.adw5[VT_TERMINIERUNG_ENDE] = 120000;
        vt.adw5[VT_TERMINIERUNG_ANFANG] = 60400;
        vt.d = 123.4;
        p->SetVerdrahtungstestDaten(vt);
        CMessungenListe* pMessungen = p->GetMessungenListe();
        pMessungen->AddMessung(_STRUCT_MESSUNG_INTERN{1, 1, "Kommentar zur Messung", "Schaltschrank 1", {1700000000, 0}});
        CTeilnehmerListe* pListe = p->GetTeilnehmerListe();
        for (int i = 0; i < nKnoten; i++) {
            const DWORD dwID = 0x100 + i;
            p->AddTeilnehmer(-1, &dwID);
            CString strName;
            strName.Format("Knoten %03d", i);
            pListe->GetTeilnehmer(i)->SetName(strName);
            pListe->GetTeilnehmer(i)->GetMessObjektByID(1)->SetQualitaetsfaktorDaten(M3(45 + i % 50));
        }
        pListe->CreateMessObjekte(1, MESSART_ONLINETRIGGER);
        CMessObjektOnlinetrigger* pOT = AsOnlinetrigger(pListe->GetOnlineTriggerMessObjektByID(0));
        ASSERT_NE(pOT, nullptr);
        _STRUCT_AUFZEICHNUNG* pA = pOT->GetKanaele();
        pA->Startzeit = _STRUCT_ZEITSTEMPEL{1717243205, 0};
        pA->wAufloesung = 1000;
        pA->dwSlots = 86400;
        pA->Kanal[5].bEingeschaltet = 1;
        pA->Kanal[5].strGrenzwert = "1.60 V";
        pA->Kanal[5].daWechsel.Add(1000);
        pA->Kanal[5].daWechsel.Add(1432);
        p->SetBemerkungen("Anlage geprüft.\r\nKeine Mängel. " + CString('W', 400) + " Ende der Bemerkungen.");
    }

    void Einstellungen(std::vector<int> schalter)
    {
        _STRUCT_DRUCKEINSTELLUNGEN e = {};
        for (int k : schalter)
            e.adwSchalter[k] = 1;
        for (int k = 0; k < 10; k++)
            e.adwUebernehmen[k] = 1;
        m_pDaten->SetDruckEinstellungen(e);
    }

    // Prints the record and returns the texts of its pages (and their images).
    std::vector<std::string> Drucke(WORD* pwSeiten = nullptr, std::vector<SeitenBild>* pBilder = nullptr,
                                    UINT nVon = 0, UINT nBis = 0, int nDpi = 100)
    {
        CString strJob = afxtest::PrintJobFile(m_strTitel);
        ::DeleteFileA(strJob);
        CTestDruck druck(m_pDoc.get(), &m_Frame);
        druck.nVon = nVon;
        druck.nBis = nBis;
        EXPECT_TRUE(druck.Drucken(FALSE));
        EXPECT_TRUE(druck.fehler.empty());
        if (pwSeiten != nullptr)
            *pwSeiten = druck.GetProtokoll().GetSeitenzahl();
        if (m_nachDruck)
            m_nachDruck(druck.GetProtokoll());
        EXPECT_TRUE(afxtest::WaitForPrintJob(strJob));
        std::string ps = LeseDatei((LPCTSTR)strJob);
        int nPS = 0;
        for (size_t pos = 0; (pos = ps.find("\n%%Page:", pos)) != std::string::npos; pos++)
            nPS++;
        std::vector<std::string> seiten = SeitenTexte(strJob);
        EXPECT_EQ(static_cast<size_t>(nPS), seiten.size());
        if (pBilder != nullptr)
            *pBilder = SeitenBilder(strJob, nDpi);
        // VELK_REPORT_SHOT keeps the jobs for a look at the pages by hand.
        if (::GetEnvironmentVariableA("VELK_REPORT_SHOT", NULL, 0) == 0)
            ::DeleteFileA(strJob);
        return seiten;
    }

    // Looks at the record's page geometry once it is printed.
    std::function<void(CPruefprotokoll&)> m_nachDruck;
    CString m_strKey;
    CString m_strTitel;
    std::unique_ptr<CWinApp> m_pApp;
    CImageList m_Icons;
    CWnd m_Frame;
    std::unique_ptr<CTestDoc> m_pDoc;
    CVELKDocDaten* m_pDaten = nullptr;
};

#define REQUIRE_PRINTER()                                                                                              \
    do {                                                                                                               \
        if (!HasPrinter() || !HasGhostscript())                                                                        \
            GTEST_SKIP() << "No test printer (tools/cups-env) or no Ghostscript: the record is not printed here";      \
    } while (0)

std::string Seite(UINT nSeite, UINT nVon)
{
    CString str;
    str.Format(CStringEx(704), nSeite, nVon);
    return Utf8(str);
}

} // namespace

TEST_F(PruefprotokollDruck, AllSectionsOffPrintsOnePageWithTheFrame)
{
    REQUIRE_PRINTER();
    BaueProjekt(3);
    Einstellungen({});
    // The frame's logo is hidden from the start of the job to its end.
    static std::vector<BOOL> s_logo;
    s_logo.clear();
    g_ModelHooks.pfnRahmenLogoZeigen = [](BOOL bZeigen) { s_logo.push_back(bZeigen); };
    WORD wSeiten = 0;
    const std::vector<std::string> seiten = Drucke(&wSeiten);
    g_ModelHooks.pfnRahmenLogoZeigen = NULL;
    // (The print loop may begin a job more than once before its pages.)
    ASSERT_GE(s_logo.size(), 2u);
    EXPECT_EQ(1, std::count(s_logo.begin(), s_logo.end(), TRUE));
    EXPECT_EQ(TRUE, s_logo.back());
    EXPECT_EQ(1, wSeiten);
    ASSERT_EQ(1u, seiten.size());
    EXPECT_TRUE(Enthaelt(seiten[0], S(702))) << seiten[0];
    EXPECT_TRUE(Enthaelt(seiten[0], S(711)));
    EXPECT_TRUE(Enthaelt(seiten[0], Seite(1, 1)));
    EXPECT_EQ("AV00000000CV0214FV0141DS0017/DO00", Versionszeile(seiten[0])) << seiten[0];
    EXPECT_FALSE(Enthaelt(seiten[0], S(712)));
    EXPECT_FALSE(Enthaelt(seiten[0], S(716)));
}

TEST_F(PruefprotokollDruck, ManyNodesRunOverPagesAndEverySectionIsOnItsPage)
{
    REQUIRE_PRINTER();
    BaueProjekt(90);
    m_pDoc->SetAusgabeAuswahl(1, -1);
    Einstellungen({0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13});
    WORD wSeiten = 0;
    const std::vector<std::string> seiten = Drucke(&wSeiten);
    ASSERT_EQ(static_cast<size_t>(wSeiten), seiten.size());
    ASSERT_GE(seiten.size(), 5u);
    const UINT n = static_cast<UINT>(seiten.size());
    for (UINT i = 0; i < n; i++)
        EXPECT_TRUE(Enthaelt(seiten[i], Seite(i + 1, n))) << "page " << i + 1 << ":\n" << seiten[i];

    // Page 1: letter head, customer, tester, title, segment and monitoring.
    EXPECT_TRUE(Enthaelt(seiten[0], "Muster GmbH"));
    EXPECT_TRUE(Enthaelt(seiten[0], "pruefer@example.com"));
    EXPECT_TRUE(Enthaelt(seiten[0], S(711)));
    EXPECT_TRUE(Enthaelt(seiten[0], S(712)));
    EXPECT_TRUE(Enthaelt(seiten[0], "Halle 3 / Linie A"));
    EXPECT_TRUE(Enthaelt(seiten[0], S(729)));
    EXPECT_TRUE(Enthaelt(seiten[0], S(783)));
    for (const std::string& strSeite : seiten)
        EXPECT_EQ("AV00000000CV0214FV0141DS0017/DO00", Versionszeile(strSeite));

    // The wiring test, never split: its title and its values on one page.
    const int nVerdrahtung = SeiteMit(seiten, S(788));
    ASSERT_GE(nVerdrahtung, 1);
    EXPECT_TRUE(Enthaelt(seiten[nVerdrahtung - 1], S(789) + " 123 m"));
    EXPECT_TRUE(Enthaelt(seiten[nVerdrahtung - 1], S(793) + " 120 Ohm"));

    // The node list: every node on some page, in order; a split list goes on
    // under "(Forts.)" with the first node not yet printed.
    const int nListe = SeiteMit(seiten, S(716));
    ASSERT_GE(nListe, 1);
    int nLetzte = nListe;
    for (int i = 0; i < 90; i++) {
        CString str;
        str.Format("Knoten %03d", i);
        const int nSeite = SeiteMit(seiten, (LPCTSTR)str, nLetzte - 1);
        ASSERT_GE(nSeite, nLetzte) << (LPCTSTR)str;
        if (nSeite > nLetzte) {
            EXPECT_TRUE(Enthaelt(seiten[nSeite - 1], S(716) + " " + S(700))) << "page " << nSeite;
            CString strHinweis;
            strHinweis.Format(CStringEx(701), nLetzte + 1);
            EXPECT_TRUE(Enthaelt(seiten[nLetzte - 1], Utf8(strHinweis))) << "page " << nLetzte;
        }
        nLetzte = nSeite;
    }
    EXPECT_GT(nLetzte, nListe);

    // The measurement list names each measurement by its measuring point, the
    // standard measurement too; the comments are not printed.
    const int nMessungen = SeiteMit(seiten, "Schaltschrank 1");
    EXPECT_GE(nMessungen, 1);
    EXPECT_NE(SeiteMit(seiten, S(437)), 0);
    EXPECT_EQ(SeiteMit(seiten, "Kommentar zur Messung"), 0);
    EXPECT_EQ(SeiteMit(seiten, S(436).substr(0, 12)), 0);

    // Quality table after the lists, with the evaluation of a critical node.
    const int nQualitaet = SeiteMit(seiten, S(735));
    EXPECT_GE(nQualitaet, nLetzte);
    // Remarks: the overlong word is printed whole, cut into lines, and the
    // text after it follows.
    const int nBemerkung = SeiteMit(seiten, S(721));
    ASSERT_GT(nBemerkung, 0);
    std::string strAlle;
    for (size_t i = static_cast<size_t>(nBemerkung) - 1; i < seiten.size(); i++)
        strAlle += seiten[i];
    size_t nW = 0;
    for (char c : strAlle)
        nW += c == 'W';
    EXPECT_GE(nW, 400u);
    EXPECT_NE(SeiteMit(seiten, "Ende der Bemerkungen.", nBemerkung - 1), 0);
    // The line break ends the first line: "Anlage geprüft." stands alone on
    // its line, and the line after it is not printed over by the long word.
    bool bAllein = false;
    std::istringstream zeilen(seiten[nBemerkung - 1]);
    for (std::string strZeile; std::getline(zeilen, strZeile);) {
        // Blanks and no-break spaces (C2 A0) at the end do not count.
        const size_t e = strZeile.find_last_not_of(" \t\r\xC2\xA0");
        if (Enthaelt(strZeile, Utf8(CString("Anlage geprüft."))) && e != std::string::npos && strZeile[e] == '.')
            bAllein = true;
    }
    EXPECT_TRUE(bAllein) << seiten[nBemerkung - 1];
    EXPECT_NE(SeiteMit(seiten, Utf8(CString("Keine Mängel.")), nBemerkung - 1), 0);
    // Signatures, then the appendix on a page of its own.
    const int nUnterschrift = SeiteMit(seiten, S(718) + " (Muster GmbH)");
    EXPECT_GE(nUnterschrift, nBemerkung);
    const int nAnhang = SeiteMit(seiten, S(734));
    EXPECT_EQ(static_cast<int>(n), nAnhang);
    EXPECT_TRUE(Enthaelt(seiten[n - 1], S(702) + " " + S(703)));
    EXPECT_FALSE(Enthaelt(seiten[0], S(703)));
}

// The signature block stands at the bottom of the page the remarks end on
// whenever its 36 mm are left below their last line; with less it goes to
// the next page's bottom.
TEST_F(PruefprotokollDruck, SignaturesStayOnThePageWhenTheRemarksLeaveTheirRoom)
{
    REQUIRE_PRINTER();
    BaueProjekt(1);
    Einstellungen({DRUCK_BEMERKUNGEN, DRUCK_UNTERSCHRIFTEN});
    // With no sections before them the remarks' lines start below the
    // results title (at 28.8 mm, 8 mm high, 8 mm below it) and their own
    // title bar (5.5 mm and 4 mm): the number of lines that leaves 36 to
    // 40 mm above the content's bottom.
    int nZeilen = -1;
    m_nachDruck = [&](CPruefprotokoll& p) {
        const float fStart = static_cast<float>(p.PageY(2880) + p.HmmToDevY(800) + p.HmmToDevY(800))
                             + p.HmmToDevY(400) + p.HmmToDevY(550);
        const int h = p.HmmToDevY(400);
        for (int n = 0; n < 60 && nZeilen < 0; n++) {
            const float fRest = p.GetInhalt().bottom - (fStart + n * h);
            if (fRest > p.HmmToDevY(3600) && fRest <= p.HmmToDevY(3600) + h)
                nZeilen = n;
        }
    };
    auto bemerkungen = [](int n) {
        CString str;
        for (int i = 1; i <= n; i++)
            str.AppendFormat("%sZeile %03d", i > 1 ? "\r\n" : "", i);
        return str;
    };
    m_pDaten->SetBemerkungen(bemerkungen(1));
    Drucke();
    m_nachDruck = nullptr;
    ASSERT_GT(nZeilen, 10);
    const struct
    {
        int nZeilen;
        size_t nSeiten;
    } faelle[] = {{nZeilen, 1}, {nZeilen + 1, 2}};
    for (const auto& f : faelle) {
        m_pDaten->SetBemerkungen(bemerkungen(f.nZeilen));
        const std::vector<std::string> seiten = Drucke();
        ASSERT_EQ(f.nSeiten, seiten.size()) << f.nZeilen << " lines";
        CString strLetzte;
        strLetzte.Format("Zeile %03d", f.nZeilen);
        EXPECT_TRUE(Enthaelt(seiten[0], (LPCTSTR)strLetzte)) << seiten[0];
        EXPECT_EQ(static_cast<int>(f.nSeiten), SeiteMit(seiten, S(718) + " (Muster GmbH)")) << f.nZeilen << " lines";
    }
}

TEST_F(PruefprotokollDruck, APagePrintedAloneIsThatPageOfTheWholeRecord)
{
    REQUIRE_PRINTER();
    BaueProjekt(90);
    m_pDoc->SetAusgabeAuswahl(1, -1);
    Einstellungen({0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12});
    WORD wSeiten = 0;
    const std::vector<std::string> seiten = Drucke(&wSeiten);
    ASSERT_GE(seiten.size(), 4u);
    // Pages 1 and 2 are laid out unseen first: page 3 continues the node
    // list where page 2 left it, and nothing of pages 1 and 2 shows on it.
    const std::vector<std::string> einzeln = Drucke(nullptr, nullptr, 3, 3);
    ASSERT_EQ(1u, einzeln.size());
    EXPECT_EQ(seiten[2], einzeln[0]);
    EXPECT_TRUE(Enthaelt(einzeln[0], Seite(3, static_cast<UINT>(seiten.size()))));
}

TEST_F(PruefprotokollDruck, WiringTestSectionPrintsTheCableGraphicOfItsResult)
{
    REQUIRE_PRINTER();
    BaueProjekt(1);
    Einstellungen({DRUCK_VERDRAHTUNGSTEST});
    auto gruen = [](COLORREF c) { return GetGValue(c) > GetRValue(c) + 60 && GetGValue(c) > GetBValue(c) + 60; };
    auto rot = [](COLORREF c) { return GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60; };
    struct Fall
    {
        BOOL bFehler;
        const char* pszName;
    };
    int anRot[2] = {};
    for (const Fall& f : {Fall{FALSE, "passed"}, Fall{TRUE, "short circuit CAN_H - CAN_L"}}) {
        _STRUCT_VERDRAHTUNGSTEST_DATEN vt = m_pDaten->GetVerdrahtungstestDaten();
        vt.bFehler = f.bFehler;
        vt.adw3[VT_FEHLERKLASSE] = f.bFehler ? 1 : 0;
        vt.adw7[VT_FEHLERLEITUNG_A] = 0;
        vt.adw7[VT_FEHLERLEITUNG_B] = 1;
        m_pDaten->SetVerdrahtungstestDaten(vt);
        std::vector<SeitenBild> bilder;
        const std::vector<std::string> seiten = Drucke(nullptr, &bilder);
        ASSERT_EQ(1u, seiten.size()) << f.pszName;
        ASSERT_EQ(1u, bilder.size()) << f.pszName;
        EXPECT_TRUE(Enthaelt(seiten[0], S(788))) << f.pszName;
        // The graphic is drawn on the page itself: its signal names are text.
        EXPECT_TRUE(Enthaelt(seiten[0], "CAN_SHLD")) << f.pszName << "\n" << seiten[0];
        const SeitenBild& b = bilder[0];
        // A4 at 100 dpi: 827 x 1169. The graphic's green check mark of a passed
        // test; the red of a fault, only on the faulty record.
        EXPECT_GE(b.cx, 800);
        int nGruen = 0;
        for (int y = 0; y < b.cy; y++)
            for (int x = 0; x < b.cx; x++) {
                nGruen += gruen(b.At(x, y)) ? 1 : 0;
                anRot[f.bFehler ? 1 : 0] += rot(b.At(x, y)) ? 1 : 0;
            }
        if (f.bFehler)
            EXPECT_EQ(0, nGruen);
        else
            EXPECT_GE(nGruen, 4);
    }
    EXPECT_GE(anRot[1], anRot[0] + 4);
}

TEST_F(PruefprotokollDruck, OnlineTriggerRecordingPrintsItsChannels)
{
    REQUIRE_PRINTER();
    BaueProjekt(2);
    m_pDoc->SetAusgabeAuswahl(0, -1);
    Einstellungen({10});
    WORD wSeiten = 0;
    const std::vector<std::string> seiten = Drucke(&wSeiten);
    ASSERT_EQ(1u, seiten.size());
    EXPECT_TRUE(Enthaelt(seiten[0], S(760)));
    EXPECT_TRUE(Enthaelt(seiten[0], S(769))) << seiten[0];
    EXPECT_TRUE(Enthaelt(seiten[0], "432/86400"));
    EXPECT_TRUE(Enthaelt(seiten[0], "(0.50 %)"));
    EXPECT_TRUE(Enthaelt(seiten[0], "1.60 V"));
}

// The lines of text (top rows of ink bands at least 1.2 mm high, rules
// are thinner) in the columns nVonMM..nBisMM of a page of nDpi.
std::vector<int> Textzeilen(const SeitenBild& b, int nVonMM, int nBisMM, int nDpi = 100)
{
    std::vector<int> zeilen;
    const int x0 = nVonMM * nDpi * 10 / 254, x1 = nBisMM * nDpi * 10 / 254;
    const int nMindestens = nDpi / 20;
    int nOben = -1;
    for (int y = 0; y <= b.cy; y++) {
        bool bTinte = false;
        for (int x = x0; y < b.cy && x < x1 && x < b.cx && !bTinte; x++) {
            const COLORREF c = b.At(x, y);
            bTinte = GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
        }
        if (bTinte && nOben < 0)
            nOben = y;
        if (!bTinte && nOben >= 0) {
            if (y - nOben >= nMindestens)
                zeilen.push_back(nOben);
            nOben = -1;
        }
    }
    return zeilen;
}

TEST_F(PruefprotokollDruck, OnlineTriggerHeaderCellsAreOneRowHigh)
{
    REQUIRE_PRINTER();
    BaueProjekt(2);
    m_pDoc->SetAusgabeAuswahl(0, -1);
    Einstellungen({10});
    std::vector<SeitenBild> bilder;
    Drucke(nullptr, &bilder);
    ASSERT_EQ(1u, bilder.size());
    // A4 with the content from 25 mm to 200 mm: the track column from 29 mm,
    // the error count from 149 mm. "Fehleranzahl" stands on the line of
    // "Spur", as the count "432/86400" on the line of the track "5".
    const std::vector<int> spur = Textzeilen(bilder[0], 29, 34);
    const std::vector<int> anzahl = Textzeilen(bilder[0], 150, 158);
    ASSERT_EQ(2u, anzahl.size());
    for (int y : anzahl)
        EXPECT_TRUE(std::any_of(spur.begin(), spur.end(), [y](int ySpur) { return abs(ySpur - y) <= 2; })) << y;
}

// The header's track, type and threshold captions keep the title's line
// alignment (centred in their 4 mm cell), as the error count's caption has it
// again; the actual-value caption between them stands at the top of its cell.
// "Fehlertyp" and "Fehleranzahl" ("Error type", "Error count") begin alike,
// so their ink starts on the same row when both are centred. At 600 dpi the
// top of the cell lies about 6 pixels higher.
TEST_F(PruefprotokollDruck, OnlineTriggerCaptionsBeforeTheActualValueAreCentredOnTheirLine)
{
    REQUIRE_PRINTER();
    BaueProjekt(2);
    m_pDoc->SetAusgabeAuswahl(0, -1);
    Einstellungen({10});
    const int nDpi = 600;
    std::vector<SeitenBild> bilder;
    Drucke(nullptr, &bilder, 0, 0, nDpi);
    ASSERT_EQ(1u, bilder.size());
    // The error count's column holds only its caption and the channel's count.
    const std::vector<int> anzahl = Textzeilen(bilder[0], 150, 158, nDpi);
    ASSERT_EQ(2u, anzahl.size());
    // The type caption from 39 mm, the line nearest the error count's caption.
    int yTyp = -1;
    for (int y : Textzeilen(bilder[0], 40, 60, nDpi))
        if (yTyp < 0 || abs(y - anzahl[0]) < abs(yTyp - anzahl[0]))
            yTyp = y;
    EXPECT_LE(abs(yTyp - anzahl[0]), nDpi / 300) << yTyp << " " << anzahl[0];
}

// Each text stands in its cell as its section sets the format: the label
// and value sections put their rows at the top of the row after the title;
// the tables keep the title's centred line for what comes before the column
// header (the measurement row too) and for the column header's captions
// unless a caption sets its own, and set the rows' own. The graphics keep
// the title's centred line for all their labels and rows; the remarks set
// their lines to the top.
TEST_F(PruefprotokollDruck, SectionTextsStandInTheirCellsAsTheirSectionSetsTheFormat)
{
    REQUIRE_PRINTER();
    BaueProjekt(2);
    m_pDoc->SetAusgabeAuswahl(1, -1);
    // A channel with data under the online-trigger graphic of measurement 1.
    AsOnlinetrigger(m_pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjektByID(1))
        ->GetKanaele()
        ->Kanal[2]
        .bEingeschaltet = 1;
    Einstellungen({DRUCK_SEGMENT, DRUCK_ONLINEUEBERWACHUNG, DRUCK_VERDRAHTUNGSTEST, DRUCK_TEILNEHMERLISTE,
                   DRUCK_MESSUNGENLISTE, DRUCK_QUALITAETSWERT, DRUCK_STOERABSTAND, DRUCK_BEMERKUNGEN,
                   DRUCK_GRAFIK_QUALITAETSWERT, DRUCK_GRAFIK_OSZI, DRUCK_GRAFIK_ONLINETRIGGER});
    std::vector<GezeichneterText> texte;
    m_nachDruck = [&](CPruefprotokoll& p) { texte = static_cast<CPapierTest&>(p).texte; };
    Drucke();
    m_nachDruck = nullptr;
    ASSERT_FALSE(texte.empty());
    CTeilnehmer* pKnoten = m_pDaten->GetTeilnehmerListe()->GetTeilnehmer(0);
    CMessObjektQualitaetsfaktor* pQ = AsQualitaetsfaktor(pKnoten->GetMessObjektByID(1));
    ASSERT_NE(pQ, nullptr);
    _STRUCT_MESSUNG_INTERN messung;
    ASSERT_TRUE(m_pDaten->GetMessungenListe()->GetMessungByID(1, messung));
    const std::string strMessung = Utf8(messung.strMessort + ", " + FormatDatumUhrzeit(messung.Zeit, FALSE));
    const std::string strKnoten =
        Utf8(pKnoten->GetDisplayName() + ", " + pKnoten->GetIDTypText() + ", " + pKnoten->GetIDText());
    const Gdiplus::StringAlignment N = Gdiplus::StringAlignmentNear, C = Gdiplus::StringAlignmentCenter,
                                   F = Gdiplus::StringAlignmentFar;
    const struct
    {
        UINT nTitel; // the section: the first text after its title
        std::string str;
        Gdiplus::StringAlignment nZeile, nAusrichtung;
    } faelle[] = {
        {712, " " + S(712), C, N},
        {712, S(713), N, N},
        {712, "CAN", N, N},
        {712, S(714), N, N},
        {712, "Halle 3 / Linie A", N, N},
        {712, S(715), N, N},
        {729, " " + S(729), C, N},
        {729, S(763), N, N},
        {729, S(781), N, N},
        {729, S(794), N, N},
        {788, " " + S(788), C, N},
        {788, S(517), N, N},
        {788, S(518), N, N},
        {788, S(519), N, N},
        {788, S(521), N, N},
        {788, S(520), N, N},
        {788, S(792), N, N},
        {788, S(790), N, N},
        {788, S(789), N, N},
        {716, " " + S(716) + " ", C, N},
        {716, S(717), C, N},
        {716, S(722), C, C},
        {716, S(723), N, C},
        {716, S(724), N, C},
        {716, "Knoten 000", N, N},
        {716, Utf8(pKnoten->GetIDTypText()), N, C},
        {716, Utf8(pKnoten->GetIDText()), N, F},
        {725, S(726), C, N},
        {725, S(727), C, N},
        {725, S(728), C, C},
        {725, S(251), C, C},
        {725, S(437), C, N},
        {725, Utf8(messung.strMessort), C, N},
        {725, Utf8(FormatDatum(messung.Zeit)), C, C},
        {730, " " + S(730) + " ", C, N},
        {730, S(735), C, F},
        {730, S(731), C, N},
        {730, strMessung, C, N},
        {730, S(717), C, N},
        {730, S(730), N, C},
        {730, S(736), N, C},
        {730, S(737), N, C},
        {730, S(738), C, C},
        {730, "Knoten 000", N, N},
        {730, Utf8(pQ->GetMinText()), N, C},
        {730, Utf8(pQ->GetBewertungText()), N, C},
        {733, S(732), C, F},
        {733, S(731), C, N},
        {733, strMessung, C, N},
        {733, S(717), C, N},
        {733, S(730), N, C},
        {733, S(736), N, C},
        {733, S(740), C, C},
        {733, S(739), C, C},
        {733, S(741), C, C},
        {733, S(738), C, C},
        {733, "Knoten 000", N, N},
        {721, " " + S(721) + " ", C, N},
        {721, Utf8(CString("Anlage geprüft.")), N, N},
        {734, " " + S(734), C, N},
        {734, S(731), C, N},
        {734, strMessung, C, N},
        {742, " " + S(742) + " ", C, N},
        {742, S(731), C, N},
        {742, strMessung, C, N},
        {742, S(743), C, N},
        {742, strKnoten, C, N},
        {742, S(744), C, N},
        {742, S(745), C, N},
        {749, " " + S(749), C, N},
        {749, S(731), C, N},
        {749, strMessung, C, N},
        {749, S(745), C, N},
    };
    for (const auto& f : faelle) {
        const std::string strTitel = " " + S(f.nTitel);
        auto it = std::find_if(texte.begin(), texte.end(), [&](const GezeichneterText& t) {
            return t.str.compare(0, strTitel.size(), strTitel) == 0;
        });
        ASSERT_NE(it, texte.end()) << strTitel;
        it = std::find_if(it, texte.end(), [&](const GezeichneterText& t) { return t.str == f.str; });
        ASSERT_NE(it, texte.end()) << strTitel << ": " << f.str;
        EXPECT_EQ(f.nZeile, it->nZeile) << strTitel << ": " << f.str;
        EXPECT_EQ(f.nAusrichtung, it->nAusrichtung) << strTitel << ": " << f.str;
    }
}

// The tester's contact data are the running program's, which may differ from
// what the profile holds (the profile here is the harness's sample data).
TEST_F(PruefprotokollDruck, TesterContactComesFromTheRunningProgramsOptions)
{
    REQUIRE_PRINTER();
    BaueProjekt(1);
    Einstellungen({DRUCK_ADRESSFELD, DRUCK_KONTAKTDATEN, DRUCK_UNTERSCHRIFTEN});
    g_pfnKontaktText = [](LPCTSTR pszName) { return CString("Laufend ") + (pszName + 8); };
    std::vector<GezeichneterText> texte;
    m_nachDruck = [&](CPruefprotokoll& p) { texte = static_cast<CPapierTest&>(p).texte; };
    Drucke();
    m_nachDruck = nullptr;
    g_pfnKontaktText = NULL;
    auto gezeichnet = [&](const std::string& str) {
        return std::any_of(texte.begin(), texte.end(), [&](const GezeichneterText& t) { return t.str == str; });
    };
    const std::string astr[] = {
        Utf8("Laufend Company \xB7 Laufend Street \xB7 Laufend Town, Laufend Country"),
        "Laufend Name",
        "Laufend Company",
        "Laufend Street",
        "Laufend Town",
        "Laufend Country",
        "Laufend Phone",
        "Laufend EMail",
        S(718) + " (Muster GmbH)",
        S(718) + " (Laufend Name, Laufend Company)",
    };
    for (const std::string& str : astr)
        EXPECT_TRUE(gezeichnet(str)) << str;
    for (LPCSTR psz : {"Erika Prüfer", "Prüfdienst AG", "Messweg 1", "+49 123 4567", "pruefer@example.com"})
        EXPECT_FALSE(gezeichnet(Utf8(psz))) << Utf8(psz);
}

TEST_F(PruefprotokollDruck, SignalNoiseTableHeaderWrapsItsCaptionsInTheirCells)
{
    REQUIRE_PRINTER();
    BaueProjekt(2);
    m_pDoc->SetAusgabeAuswahl(1, -1);
    Einstellungen({DRUCK_STOERABSTAND});
    const std::vector<std::string> seiten = Drucke();
    ASSERT_EQ(1u, seiten.size());
    EXPECT_TRUE(Enthaelt(seiten[0], S(733)));
    // "Störsp.-Abstand (V)" is wider than its 20 mm cell: it goes on in the
    // cell's second line, whole.
    EXPECT_TRUE(Enthaelt(seiten[0], "(V)")) << seiten[0];
    EXPECT_TRUE(Enthaelt(seiten[0], "Knoten 001"));
}

namespace {

// One call of the views' graphics hook: the graphic, its rectangle, the
// selection the views see while they draw, the page's resolution.
struct GrafikAufruf
{
    int nGrafik;
    CRect rect;
    DWORD dwMessung;
    int nTeilnehmer;
    int nDpiY;
};
std::vector<GrafikAufruf> s_aufrufe;

// Stands in for the views: marks the rectangle's top left with a black
// square of 5 mm, drawn with the page's graphics.
void MerkeGrafik(Gdiplus::Graphics* g, int nGrafik, const CRect& rect, CVELKDoc* pDoc)
{
    static const int anAnsicht[] = {1, 3, 3, 4, 4};
    CVELKDocDaten* p = pDoc->GetDocDaten();
    s_aufrufe.push_back({nGrafik, rect, p->GetMessungenListe()->GetAktuelleMessungID(anAnsicht[nGrafik]),
                         p->GetTeilnehmerListe()->GetSelIndex(), static_cast<int>(g->GetDpiY() + 0.5f)});
    Gdiplus::SolidBrush schwarz(Gdiplus::Color(255, 0, 0, 0));
    const float f = g->GetDpiX() * 5 / 25.4f;
    g->FillRectangle(&schwarz, static_cast<float>(rect.left), static_cast<float>(rect.top), f, f);
}

} // namespace

// The appendix hands the views the page's graphics with the rectangles of
// its sections, the output measurement (and node) selected only while they
// draw; what they draw is on the printed page.
TEST_F(PruefprotokollDruck, AppendixGraphicsAreDrawnOnThePageInTheirRectangles)
{
    REQUIRE_PRINTER();
    BaueProjekt(2);
    m_pDaten->GetTeilnehmerListe()->SetSelIndex(1);
    s_aufrufe.clear();
    g_pfnDruckGrafik = MerkeGrafik;
    struct Fall
    {
        int nMessung;
        std::vector<int> grafiken;
    } const faelle[] = {
        // Measurement 1 has no online-trigger channel with data: no
        // oscilloscope under the online-trigger graphic.
        {1,
         {DRUCKGRAFIK_BALKEN, DRUCKGRAFIK_OSZI_LOGISCH, DRUCKGRAFIK_OSZI_PHYSIKALISCH, DRUCKGRAFIK_OSZI_LOGISCH,
          DRUCKGRAFIK_OSZI_PHYSIKALISCH, DRUCKGRAFIK_ONLINETRIGGER}},
        {0,
         {DRUCKGRAFIK_BALKEN, DRUCKGRAFIK_OSZI_LOGISCH, DRUCKGRAFIK_OSZI_PHYSIKALISCH, DRUCKGRAFIK_OSZI_LOGISCH,
          DRUCKGRAFIK_OSZI_PHYSIKALISCH, DRUCKGRAFIK_ONLINETRIGGER, DRUCKGRAFIK_ONLINETRIGGER_OSZI}},
    };
    for (const Fall& f : faelle) {
        s_aufrufe.clear();
        m_pDoc->SetAusgabeAuswahl(f.nMessung, -1);
        Einstellungen({DRUCK_GRAFIK_QUALITAETSWERT, DRUCK_GRAFIK_OSZI, DRUCK_GRAFIK_ONLINETRIGGER});
        std::vector<SeitenBild> bilder;
        const std::vector<std::string> seiten = Drucke(nullptr, &bilder);
        const std::vector<GrafikAufruf> aufrufe = s_aufrufe;
        ASSERT_EQ(f.grafiken.size(), aufrufe.size()) << f.nMessung;
        // The user's choice is back after the print.
        EXPECT_EQ(1, m_pDaten->GetTeilnehmerListe()->GetSelIndex());
        for (int nAnsicht : {1, 3, 4})
            EXPECT_EQ(0u, m_pDaten->GetMessungenListe()->GetAktuelleMessungID(nAnsicht));
        const int nDpi = aufrufe[0].nDpiY;
        auto mm = [nDpi](int nDev) { return nDev * 25.4 / nDpi; };
        int nOszi = 0;
        for (size_t i = 0; i < aufrufe.size(); i++) {
            const GrafikAufruf& a = aufrufe[i];
            EXPECT_EQ(f.grafiken[i], a.nGrafik) << i;
            EXPECT_EQ(static_cast<DWORD>(f.nMessung), a.dwMessung) << i;
            if (a.nGrafik == DRUCKGRAFIK_OSZI_LOGISCH || a.nGrafik == DRUCKGRAFIK_OSZI_PHYSIKALISCH)
                EXPECT_EQ(nOszi++ / 2, a.nTeilnehmer) << i;
            // From 4 mm into the content to its right, down to 4 mm above
            // the content's bottom: the same for every graphic.
            EXPECT_EQ(aufrufe[0].rect.left, a.rect.left) << i;
            EXPECT_EQ(aufrufe[0].rect.right, a.rect.right) << i;
            EXPECT_EQ(aufrufe[0].rect.bottom, a.rect.bottom) << i;
        }
        // Each node's physical signal 45 mm below its logical one (graphic
        // 39 mm, gap 2 mm, label 4 mm); the oscilloscope of the online trigger
        // 94 mm below its graphic.
        EXPECT_NEAR(45.0, mm(aufrufe[2].rect.top - aufrufe[1].rect.top), 0.3);
        EXPECT_NEAR(45.0, mm(aufrufe[4].rect.top - aufrufe[3].rect.top), 0.3);
        if (f.nMessung == 0)
            EXPECT_NEAR(94.0, mm(aufrufe[6].rect.top - aufrufe[5].rect.top), 0.3);
        // The bar chart and the online-trigger graphic start below title bar
        // (9.5 mm), measurement row (8 mm) and, for the online trigger, one
        // row more: both at a page's content top.
        EXPECT_NEAR(4.0, mm(aufrufe[5].rect.top - aufrufe[0].rect.top), 0.3);
        // The pages after the title's: the bar chart, the two nodes, the
        // online trigger; each carries the squares drawn with its graphics.
        ASSERT_EQ(4u, bilder.size()) << f.nMessung;
        EXPECT_EQ(2, SeiteMit(seiten, S(734)));
        EXPECT_EQ(3, SeiteMit(seiten, S(742)));
        EXPECT_EQ(4, SeiteMit(seiten, S(749)));
        const int anSeite[] = {1, 2, 2, 2, 2, 3, 3};
        for (size_t i = 0; i < aufrufe.size(); i++) {
            const SeitenBild& b = bilder[anSeite[i]];
            int nSchwarz = 0;
            // The 5 mm square lies within 15 mm of the rectangle's corner (the
            // page's printable area starts a little in).
            const int x0 = static_cast<int>(aufrufe[i].rect.left * 100.0 / nDpi);
            const int y0 = static_cast<int>(aufrufe[i].rect.top * 100.0 / nDpi);
            for (int y = y0; y < std::min(b.cy, y0 + 60); y++)
                for (int x = x0; x < std::min(b.cx, x0 + 60); x++)
                    nSchwarz += b.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
            EXPECT_GT(nSchwarz, 300) << i;
        }
    }
    g_pfnDruckGrafik = NULL;
}

// With one output node only that node's oscilloscope is printed, and none
// when that node is not active.
TEST_F(PruefprotokollDruck, OscilloscopeOfTheOutputNodeOnlyWhenItIsActive)
{
    REQUIRE_PRINTER();
    BaueProjekt(3);
    const struct
    {
        BOOL bAktiv;
        size_t nAufrufe;
    } faelle[] = {{TRUE, 2}, {FALSE, 0}};
    g_pfnDruckGrafik = MerkeGrafik;
    for (const auto& f : faelle) {
        s_aufrufe.clear();
        m_pDaten->GetTeilnehmerListe()->GetTeilnehmer(1)->SetAktiv(f.bAktiv);
        m_pDoc->SetAusgabeAuswahl(1, 1);
        Einstellungen({DRUCK_GRAFIK_OSZI});
        const std::vector<std::string> seiten = Drucke();
        ASSERT_EQ(f.nAufrufe, s_aufrufe.size()) << f.bAktiv;
        for (const GrafikAufruf& a : s_aufrufe)
            EXPECT_EQ(1, a.nTeilnehmer);
        EXPECT_EQ(f.bAktiv ? 2 : 0, SeiteMit(seiten, S(742))) << f.bAktiv;
    }
    g_pfnDruckGrafik = NULL;
}

// The edge columns of the signal/noise table carry the program's rising- and
// falling-edge symbols under their caption, 3 mm x 3 mm each: a step from
// low on the left to high on the right, and the other way round.
// The first row of y0..y1 dark over nine tenths of 30..195 mm and not at
// 27 mm: the rule under a table's header (the page header's line starts at
// 25 mm). x maps millimetres to columns; -1 when there is none.
template <class X, class Dunkel>
int SucheKopfRegel(int y0, int y1, X x, Dunkel dunkel)
{
    for (int y = y0; y < y1; y++) {
        int n = 0;
        for (int px = x(30); px < x(195); px++)
            n += dunkel(px, y) ? 1 : 0;
        if (n > (x(195) - x(30)) * 9 / 10 && !dunkel(x(27), y))
            return y;
    }
    return -1;
}

TEST_F(PruefprotokollDruck, SignalNoiseTableHeaderShowsTheEdgeSymbols)
{
    ASSERT_NE(m_pDoc->GetDruckBild(0), nullptr);
    ASSERT_NE(m_pDoc->GetDruckBild(1), nullptr);
    REQUIRE_PRINTER();
    BaueProjekt(2);
    m_pDoc->SetAusgabeAuswahl(1, -1);
    Einstellungen({DRUCK_STOERABSTAND});
    std::vector<SeitenBild> bilder;
    Drucke(nullptr, &bilder);
    ASSERT_EQ(1u, bilder.size());
    const SeitenBild& b = bilder[0];
    auto px = [](double mm) { return static_cast<int>(mm * 100 / 25.4 + 0.5); };
    auto dunkel = [&](int x, int y) {
        const COLORREF c = b.At(x, y);
        return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
    };
    // The header's rule runs from 29 mm to the content's right (200 mm),
    // 10 mm below the header's top.
    const int yRegel = SucheKopfRegel(0, b.cy, px, dunkel);
    ASSERT_GT(yRegel, 0);
    // Ink in the box x0..x1, y0..y1 (millimetres from the page's left and
    // from the header's top).
    const double yKopf = yRegel * 25.4 / 100 - 10;
    auto tinte = [&](double x0, double x1, double y0, double y1) {
        int n = 0;
        for (int y = px(yKopf + y0); y < px(yKopf + y1); y++)
            for (int x = px(x0); x < px(x1); x++)
                n += dunkel(x, y) ? 1 : 0;
        return n;
    };
    // Edges column from 137 mm: the rising cell's symbol at 141..144 mm, the
    // falling cell's at 154..157 mm, both 5..8 mm below the header's top.
    const struct
    {
        double x;
        bool bSteigend;
    } symbole[] = {{141, true}, {154, false}};
    for (const auto& f : symbole) {
        const int nUntenLinks = tinte(f.x, f.x + 1, 6.6, 8), nObenLinks = tinte(f.x, f.x + 1, 5, 6.4);
        const int nUntenRechts = tinte(f.x + 2, f.x + 3, 6.6, 8), nObenRechts = tinte(f.x + 2, f.x + 3, 5, 6.4);
        if (f.bSteigend) {
            EXPECT_GT(nUntenLinks, 0) << f.x;
            EXPECT_GT(nObenRechts, 0) << f.x;
            EXPECT_EQ(nObenLinks, 0) << f.x;
            EXPECT_EQ(nUntenRechts, 0) << f.x;
        } else {
            EXPECT_GT(nObenLinks, 0) << f.x;
            EXPECT_GT(nUntenRechts, 0) << f.x;
            EXPECT_EQ(nUntenLinks, 0) << f.x;
            EXPECT_EQ(nObenRechts, 0) << f.x;
        }
        // Nothing else in the cell's second line around the symbol.
        EXPECT_EQ(tinte(f.x - 3.5, f.x - 0.5, 5, 8), 0) << f.x;
    }
}

TEST_F(PruefprotokollDruck, ResolutionLineNamesTheTableEntryAndNothingElse)
{
    REQUIRE_PRINTER();
    BaueProjekt(1);
    m_pDoc->SetAusgabeAuswahl(0, -1);
    Einstellungen({10});
    // 5 ms is no entry of the project's table (an imported recording's own):
    // the project has no text for it.
    const struct
    {
        WORD wAufloesung;
        const char* pszText;
    } faelle[] = {{1000, " 1 s "}, {5, " "}};
    for (const auto& f : faelle) {
        AsOnlinetrigger(m_pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjektByID(0))->GetKanaele()->wAufloesung =
            f.wAufloesung;
        const std::vector<std::string> seiten = Drucke();
        ASSERT_EQ(1u, seiten.size());
        EXPECT_TRUE(Enthaelt(seiten[0], S(772) + f.pszText + S(780))) << f.wAufloesung << "\n" << seiten[0];
    }
}

TEST_F(PruefprotokollDruck, PaperSmallerThanA4IsRefusedWithTheMessage)
{
    BaueProjekt(1);
    CPapierTest protokoll(m_pDoc.get());
    // A metafile of A5 size stands in for a printer with A5 paper.
    CDC dc;
    CRect rect(0, 0, 14800, 21000);
    HDC hRef = ::GetDC(NULL);
    HDC hMeta = ::CreateEnhMetaFileA(hRef, NULL, &rect, NULL);
    ::ReleaseDC(NULL, hRef);
    ASSERT_NE(hMeta, nullptr);
    dc.Attach(hMeta);
    CPrintInfo info;
    const BOOL bOK = protokoll.BeginPrinting(&dc, &info);
    dc.Detach();
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(hMeta));
    // A screen-sized context is no A4 portrait sheet either way: refused.
    EXPECT_FALSE(bOK);
    EXPECT_EQ(1, protokoll.nMeldungen);
    EXPECT_FALSE(protokoll.HasRessourcen());
    EXPECT_FALSE(info.m_bContinuePrinting);
    EXPECT_EQ(0u, info.GetMaxPage());
}

// A record dropped while its job is still open ends the job: the frame's
// logo comes back; one whose job ended leaves the logo alone.
TEST_F(PruefprotokollDruck, ARecordDroppedInsideItsJobEndsTheJob)
{
    BaueProjekt(1);
    struct COffenerJob : CPruefprotokoll
    {
        using CPruefprotokoll::CPruefprotokoll;
        void Oeffne() { m_DruckLayout.bDruckObjekte = TRUE; }
    };
    static std::vector<BOOL> s_logo;
    s_logo.clear();
    g_ModelHooks.pfnRahmenLogoZeigen = [](BOOL bZeigen) { s_logo.push_back(bZeigen); };
    {
        COffenerJob offen(m_pDoc.get());
        offen.Oeffne();
        ASSERT_TRUE(offen.HasRessourcen());
    }
    const std::vector<BOOL> nachOffen = s_logo;
    s_logo.clear();
    {
        COffenerJob beendet(m_pDoc.get());
        beendet.Oeffne();
        beendet.EndPrinting(NULL, NULL);
        EXPECT_FALSE(beendet.HasRessourcen());
        s_logo.clear();
    }
    const std::vector<BOOL> nachBeendet = s_logo;
    g_ModelHooks.pfnRahmenLogoZeigen = NULL;
    EXPECT_EQ(std::vector<BOOL>{TRUE}, nachOffen);
    EXPECT_TRUE(nachBeendet.empty());
}

namespace {
// The host window's client area as painted into a memory bitmap.
struct HostBild
{
    int cx = 0, cy = 0;
    std::vector<DWORD> px;
    COLORREF At(int x, int y) const
    {
        const DWORD d = px[static_cast<size_t>(y) * cx + x];
        return RGB((d >> 16) & 0xFF, (d >> 8) & 0xFF, d & 0xFF);
    }
};

HostBild MaleHost(CWnd* pHost)
{
    HostBild bild;
    CRect rc;
    pHost->GetClientRect(&rc);
    bild.cx = rc.Width();
    bild.cy = rc.Height();
    afxtest::DibCanvas t(bild.cx, bild.cy);
    t.Print(pHost->m_hWnd, WM_PRINTCLIENT, PRF_CLIENT);
    bild.px.assign(t.pBits, t.pBits + bild.cx * bild.cy);
    return bild;
}
} // namespace

// The preview shows the printed page: the grey title bars, the footer under
// the content and, on page 2, the record going on below the header.
// The edge symbols show in the preview too, at the screen's scale.
TEST_F(PruefprotokollDruck, PreviewShowsTheEdgeSymbols)
{
    REQUIRE_PRINTER();
    BaueProjekt(2);
    m_pDoc->SetAusgabeAuswahl(1, -1);
    Einstellungen({DRUCK_STOERABSTAND});
    m_Frame.SetWindowPos(NULL, 0, 0, 1200, 1000, SWP_NOZORDER | SWP_SHOWWINDOW);
    CTestDruck druck(m_pDoc.get(), &m_Frame);
    ASSERT_TRUE(druck.Vorschau());
    CExtPPVW_HostWnd* pHost = druck.m_pWndHost;
    ASSERT_NE(pHost, nullptr);
    pHost->UpdateWindow();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pHost->m_pages[0].sizeScale.cx != 0; }, 5000));
    const HostBild bild = MaleHost(pHost);
    const RECT& r = pHost->m_pages[0].rcScreen;
    const double dBreite = pHost->m_dcPrinter.GetDeviceCaps(PHYSICALWIDTH) * 25.4
                           / pHost->m_dcPrinter.GetDeviceCaps(LOGPIXELSX);
    const double dPxProMm = (r.right - r.left - 3) / dBreite;
    auto x = [&](double mm) { return r.left + 1 + static_cast<int>(mm * dPxProMm); };
    auto dunkel = [&](int px, int py) {
        const COLORREF c = bild.At(px, py);
        return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
    };
    const int yRegel =
        SucheKopfRegel(max(0, static_cast<int>(r.top)), min(bild.cy, static_cast<int>(r.bottom)), x, dunkel);
    ASSERT_GT(yRegel, 0);
    // The rising symbol at 141..144 mm, the falling one at 154..157 mm, both
    // 5..8 mm below the header's top (10 mm above its rule).
    const int y0 = yRegel - static_cast<int>(5.5 * dPxProMm), y1 = yRegel - static_cast<int>(1.5 * dPxProMm);
    for (double mm : {141.0, 154.0}) {
        int n = 0;
        for (int py = y0; py < y1; py++)
            for (int px = x(mm - 0.5); px < x(mm + 3.5); px++)
                n += dunkel(px, py) ? 1 : 0;
        EXPECT_GT(n, 2) << mm << " mm";
    }
    pHost->ClosePreview();
}

TEST_F(PruefprotokollDruck, PreviewShowsTitleBarsFooterAndTheSecondPage)
{
    REQUIRE_PRINTER();
    BaueProjekt(3);
    Einstellungen({0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12});
    m_Frame.SetWindowPos(NULL, 0, 0, 1200, 1000, SWP_NOZORDER | SWP_SHOWWINDOW);
    CTestDruck druck(m_pDoc.get(), &m_Frame);
    ASSERT_TRUE(druck.Vorschau());
    CExtPPVW_HostWnd* pHost = druck.m_pWndHost;
    ASSERT_NE(pHost, nullptr);
    pHost->UpdateWindow();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pHost->m_pages[1].sizeScale.cx != 0; }, 5000));
    ASSERT_GE(druck.GetProtokoll().GetSeitenzahl(), 2);
    ASSERT_EQ(2, pHost->m_nPagesShown);
    const HostBild bild = MaleHost(pHost);
    // Screen rows and columns of a place on the sheet, in 1/100 mm.
    const double dHoehe = pHost->m_dcPrinter.GetDeviceCaps(PHYSICALHEIGHT) * 2540.0
                          / pHost->m_dcPrinter.GetDeviceCaps(LOGPIXELSY);
    const double dBreite = pHost->m_dcPrinter.GetDeviceCaps(PHYSICALWIDTH) * 2540.0
                           / pHost->m_dcPrinter.GetDeviceCaps(LOGPIXELSX);
    struct Feld
    {
        int nLinks, nOben, nRechts, nUnten; // 1/100 mm from the sheet's top left
    };
    auto zaehle = [&](int nSeite, Feld f, auto passt) {
        const RECT& r = pHost->m_pages[nSeite].rcScreen;
        const int x0 = r.left + 1 + static_cast<int>((r.right - r.left - 3) * f.nLinks / dBreite);
        const int x1 = r.left + 1 + static_cast<int>((r.right - r.left - 3) * f.nRechts / dBreite);
        const int y0 = r.top + 1 + static_cast<int>((r.bottom - r.top - 3) * f.nOben / dHoehe);
        const int y1 = r.top + 1 + static_cast<int>((r.bottom - r.top - 3) * f.nUnten / dHoehe);
        int n = 0;
        for (int y = max(0, y0); y < min(bild.cy, y1); y++)
            for (int x = max(0, x0); x < min(bild.cx, x1); x++)
                n += passt(bild.At(x, y)) ? 1 : 0;
        return n;
    };
    auto tinte = [](COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; };
    auto grau = [](COLORREF c) { return c == RGB(192, 192, 192); };
    const int nRechts = static_cast<int>(dBreite) - 1000;
    const int nUnten = static_cast<int>(dHoehe) - 850;
    // Title bars across the content on page 1.
    EXPECT_GT(zaehle(0, Feld{2500, 3000, nRechts, nUnten}, grau), 1000);
    for (int nSeite : {0, 1}) {
        // The footer band: its rule, the project path and the page number.
        EXPECT_GT(zaehle(nSeite, Feld{2500, nUnten - 800, nRechts, nUnten + 100}, tinte), 20) << "page " << nSeite + 1;
    }
    // Page 2 goes on below its header.
    EXPECT_GT(zaehle(1, Feld{2500, 3000, nRechts, nUnten - 800}, tinte), 50);
    pHost->ClosePreview();
}
