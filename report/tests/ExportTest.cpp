// The export sheet and its file names: names from free text stay in the
// chosen folder; the sheet, run for real, writes the CSV file and the image
// files under the names it proposes.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "report/CSVDatei.h"
#include "report/ExportSheet.h"
#include "report/ReportResource.h"
#include "report/tests/ReportTestHelpers.h"
#include "graphics/GrafikExport.h"

#include <gdiplus.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace reporttest;

TEST(ExportDateiname, CharactersAFileCannotHoldAreReplaced)
{
    struct
    {
        const char* pszText;
        const char* pszName;
    } const aFaelle[] = {
        {"Messung (Halle 3)", "Messung (Halle 3)"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"..\\..\\Windows\\win", ".._.._Windows_win"},
        {"..", "_"},
        {"Ende. . ", "Ende"},
        {"", "_"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com7", "_com7"},
        {"COMA", "COMA"},
        {"Zeile\r\nzwei\t", "Zeile__zwei_"},
        {"Prüfung äöü", "Prüfung äöü"},
    };
    for (const auto& f : aFaelle)
        EXPECT_STREQ(f.pszName, MakeGrafikDateiname(f.pszText)) << f.pszText;
    EXPECT_STREQ("C:\\Export\\a_b.png", MakeGrafikPfad("C:\\Export", "a/b", ".png"));
    EXPECT_STREQ("C:\\Export\\.._x.csv", MakeGrafikPfad("C:\\Export\\", "..\\x", ".csv"));
}

TEST(ExportGrafikTypes, FilterPairsBecomeTypesWithTheirExtensions)
{
    CExportGrafikTypes typen("BMP (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*|PNG (*.png)|*.png|JPEG (*.jpg)", FALSE);
    ASSERT_EQ(2, typen.GetCount());
    EXPECT_STREQ(".bmp", typen.GetAt(0).strErweiterung);
    EXPECT_STREQ("PNG (*.png)", typen.GetAt(1).strBeschreibung);
    EXPECT_STREQ(".png", typen.GetAt(1).strErweiterung);
    const CExportGrafikTypes::_STRUCT_EXPORT_GRAFIK_TYP ohne = typen.GetAt(2);
    EXPECT_STREQ("", ohne.strBeschreibung);
    EXPECT_STREQ("", ohne.strErweiterung);
    EXPECT_STREQ("", typen.GetAt(-1).strBeschreibung);
    EXPECT_STREQ(".bmp", typen.GetCurrent());
    EXPECT_EQ(0, typen.GetCurrentIndex());
    typen.SetCurrent(1);
    EXPECT_STREQ(".png", typen.GetCurrent());
    typen.SetCurrent(5);
    EXPECT_STREQ(".png", typen.GetCurrent());
    EXPECT_EQ(1, typen.GetCurrentIndex());

    // A pair with an empty description is a type too; the types come from the first 259
    // characters, the filter is the whole text.
    const CString strLang = "|*.gif|" + CString('x', 300) + "|*.tif|";
    CExportGrafikTypes leer(strLang, FALSE);
    ASSERT_EQ(1, leer.GetCount());
    EXPECT_STREQ("", leer.GetAt(0).strBeschreibung);
    EXPECT_STREQ(".gif", leer.GetAt(0).strErweiterung);
    EXPECT_STREQ(strLang, leer.GetFilter());
}

namespace {

CVELKDocDaten* s_pDaten = nullptr;
CVELKDocDaten* AktuelleDaten()
{
    return s_pDaten;
}

// The sheet with its destination chosen by the test: the folder, and the
// file part of the name the sheet proposes, with the type's extension. The
// sheet presses OK on itself once it stands, on the page asked for.
class CTestSheet : public CTreePropSheetExport
{
public:
    explicit CTestSheet(int nSeite) : CTreePropSheetExport(NULL, nSeite) {}
    CString strOrdner;
    CString strZiel;
    CString strVorschlag;
    int nSeite = 0;
    // Runs on the standing sheet before OK is pressed.
    std::function<void(CTestSheet&)> pruefe;

    // The destination, in place of the sheet's dialogs.
    static BOOL WaehleTestZiel(CTreePropSheetExport* pSheet, CString& str)
    {
        return static_cast<CTestSheet*>(pSheet)->Ziel(str);
    }

protected:
    BOOL OnInitDialog() override
    {
        BOOL b = CTreePropSheetExport::OnInitDialog();
        SetActivePage(nSeite);
        if (pruefe)
            pruefe(*this);
        PostMessage(WM_COMMAND, IDOK);
        return b;
    }
    BOOL Ziel(CString& str)
    {
        strVorschlag = m_strDateiname;
        if (m_bProTeilnehmer) {
            str = strZiel = strOrdner;
            return TRUE;
        }
        const int n = m_strDateiname.ReverseFind('\\');
        str = strOrdner + "\\" + m_strDateiname.Mid(n + 1)
              + (m_nExportArt == 1 ? CString(".csv") : m_pTypen->GetCurrent());
        strZiel = str;
        return TRUE;
    }
};

// The views' exports as the sheet calls them: each call is recorded; a
// single graphic is written as a white picture of 800 x 500, the graphics of
// all nodes succeed when the folder exists.
struct AUFRUF
{
    int nArt;
    int nMessungID;
    CString strZiel;
    CString strErweiterung;
    // How a view's export was asked: "Rect" (size), "DC" (drawing), "" (file).
    const char* pszWeg;
};
std::vector<AUFRUF> s_aAufrufe;
const int BILD_BREITE = 800;
const int BILD_HOEHE = 500;

// For the clipboard: a graphic of 120 x 80 whose left half is red.
const int KOPIE_BREITE = 120;
const int KOPIE_HOEHE = 80;

BOOL ExportGrafikStub(CVELKDoc*, int nArt, int nMessungID, int, const CString& strDatei, CDC* pDC, CRect* pRect)
{
    s_aAufrufe.push_back({nArt, nMessungID, strDatei, CString(), pRect != NULL ? "Rect" : pDC != NULL ? "DC" : ""});
    if (pRect != NULL) {
        pRect->SetRect(0, 0, KOPIE_BREITE, KOPIE_HOEHE);
        return FALSE;
    }
    if (pDC != NULL) {
        pDC->FillSolidRect(0, 0, KOPIE_BREITE, KOPIE_HOEHE, RGB(255, 255, 255));
        pDC->FillSolidRect(0, 0, KOPIE_BREITE / 2, KOPIE_HOEHE, RGB(255, 0, 0));
        return FALSE;
    }
    return SaveGrafikBild(strDatei, BILD_BREITE, BILD_HOEHE, [](Gdiplus::Graphics&) {});
}

BOOL ExportAlleStub(CVELKDoc*, int nMessungID, const CString& strOrdner, const CString& strErweiterung)
{
    s_aAufrufe.push_back({3, nMessungID, strOrdner, strErweiterung, ""});
    const DWORD dw = ::GetFileAttributesA(strOrdner);
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The device model's project document: the test's.
class CDokumentHost : public CVELKModellHost
{
public:
    CVELKDoc* pDoc = nullptr;
    CVELKDoc* GetDocument() override { return pDoc; }
};

class ExportSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_aAufrufe.clear();
        g_pfnExportZielWaehlen = CTestSheet::WaehleTestZiel;
        g_pfnExportGrafik = ExportGrafikStub;
        g_pfnExportOsziGrafikenAlleTeilnehmer = ExportAlleStub;
        SetzeSprache();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_ulGdiplus, &input, NULL);
        m_pApp.reset(new CWinApp("ExportTests"));
        m_pDoc.reset(new CTestDoc);
        m_pDoc->m_bAutoDelete = FALSE;
        m_pDaten = new CVELKDocDatenCAN;
        m_pDoc->SetzeDaten(m_pDaten);
        m_Host.pDoc = m_pDoc.get();
        m_pModell.reset(new CVELKModell);
        m_pModell->SetHost(&m_Host);
        g_pVELKModell = m_pModell.get();
        s_pDaten = m_pDaten;
        g_ModelHooks.pfnGetDocDaten = AktuelleDaten;
        char sz[MAX_PATH];
        ::GetTempPathA(MAX_PATH, sz);
        m_strOrdner.Format("%svelk_export_%lu", sz, ::GetCurrentProcessId());
        ::CreateDirectoryA(m_strOrdner, NULL);
        m_pDoc->SetPathName("C:\\Projekte\\Anlage 7.velk", FALSE);
        // A location with characters no file name can hold.
        m_pDaten->GetMessungenListe()->AddMessung(
            _STRUCT_MESSUNG_INTERN{1, 1, "", "Halle 3/4: \"Nord\" <A|B>?*", {1700000000, 0}});
        for (int i = 0; i < 3; i++) {
            const DWORD dwID = 0x100 + i;
            m_pDaten->AddTeilnehmer(-1, &dwID);
            _STRUCT_M3_READDATA m3 = {};
            m3.Status = StatusAusQualitaetswert(60 + i);
            m_pDaten->GetTeilnehmerListe()->GetTeilnehmer(i)->GetMessObjektByID(1)->SetQualitaetsfaktorDaten(m3);
        }
        m_pDaten->GetMessungenListe()->SetAktuelleMessungID(1, 1);
    }
    void TearDown() override
    {
        CExportGrafikTypes::g_pAppTypen = NULL;
        m_pTypen.reset();
        g_pVELKModell = NULL;
        m_pModell.reset();
        g_pfnExportGrafik = NULL;
        g_pfnExportOsziGrafikenAlleTeilnehmer = NULL;
        g_pfnExportZielWaehlen = NULL;
        g_ModelHooks.pfnGetDocDaten = NULL;
        s_pDaten = nullptr;
        m_pDoc.reset();
        WIN32_FIND_DATAA fd;
        HANDLE h = ::FindFirstFileA(m_strOrdner + "\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                ::DeleteFileA(m_strOrdner + "\\" + fd.cFileName);
            while (::FindNextFileA(h, &fd));
            ::FindClose(h);
        }
        ::RemoveDirectoryA(m_strOrdner);
        m_pApp.reset();
        Gdiplus::GdiplusShutdown(m_ulGdiplus);
    }
    int Dateien()
    {
        int n = 0;
        WIN32_FIND_DATAA fd;
        HANDLE h = ::FindFirstFileA(m_strOrdner + "\\*", &fd);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        do
            n += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        while (::FindNextFileA(h, &fd));
        ::FindClose(h);
        return n;
    }

    // The CSV sections the tests export: the node list and the quality level.
    void WaehleTeilnehmerUndQualitaet()
    {
        _STRUCT_CSVEXPORTEINSTELLUNGEN e = {};
        e.adwSchalter[CSV_TEILNEHMERLISTE] = e.adwSchalter[CSV_QUALITAETSWERT] = 1;
        m_pDaten->SetCSVExportEinstellungen(e);
    }

    // The application's image types as the sheet takes them: those of string 756.
    CExportGrafikTypes& AppTypen()
    {
        m_pTypen.reset(new CExportGrafikTypes(CString(CStringEx(756)), FALSE));
        CExportGrafikTypes::g_pAppTypen = m_pTypen.get();
        return *m_pTypen;
    }

    ULONG_PTR m_ulGdiplus = 0;
    std::unique_ptr<CWinApp> m_pApp;
    CDokumentHost m_Host;
    std::unique_ptr<CVELKModell> m_pModell;
    std::unique_ptr<CExportGrafikTypes> m_pTypen;
    std::unique_ptr<CTestDoc> m_pDoc;
    CVELKDocDaten* m_pDaten = nullptr;
    CString m_strOrdner;
};

} // namespace

TEST_F(ExportSheet, CsvPageWritesTheFileUnderTheCleanedProposedName)
{
    WaehleTeilnehmerUndQualitaet();
    AppTypen();
    m_pDoc->SetAusgabeAuswahl(-1, 2);
    CString strZiel;
    {
        CTestSheet sheet(0);
        sheet.strOrdner = m_strOrdner;
        sheet.nSeite = 0;
        EXPECT_EQ(IDOK, sheet.SetAusgabe(1));
        strZiel = sheet.strZiel;
        CString strMessung;
        strMessung.Format(CStringEx(758), " - ", "Halle 3_4_ _Nord_ _A_B___");
        EXPECT_STREQ("C:\\Projekte\\Anlage 7" + strMessung, sheet.strVorschlag);
    }
    ASSERT_EQ(1, Dateien());
    EXPECT_EQ(0, strZiel.Find(m_strOrdner + "\\"));
    // The file holds what the CSV writer writes for the measurement.
    const CString strVergleich = m_strOrdner + "\\vergleich.tmp";
    CCSVDatei datei;
    ASSERT_TRUE(datei.Write(strVergleich, m_pDoc.get(), 1));
    EXPECT_EQ(LeseDatei((LPCTSTR)strVergleich), LeseDatei((LPCTSTR)strZiel));
    EXPECT_NE(LeseDatei((LPCTSTR)strZiel).find((LPCTSTR)CStringEx(IDS_CSV_TEILNEHMERLISTE)), std::string::npos);
    // The selection of the views is back as it was; the output choice keeps
    // the measurement the CSV page chose, for all nodes.
    EXPECT_EQ(1u, m_pDaten->GetMessungenListe()->GetAktuelleMessungID(1));
    EXPECT_EQ(1, m_pDoc->GetAusgabeMessungID());
    EXPECT_EQ(-1, m_pDoc->GetAusgabeTeilnehmer());
}

// A project never saved proposes the measurement part alone.
TEST_F(ExportSheet, UnsavedProjectProposesTheMeasurementAlone)
{
    WaehleTeilnehmerUndQualitaet();
    AppTypen();
    m_pDoc->VergissPfad();
    CTestSheet sheet(0);
    sheet.strOrdner = m_strOrdner;
    EXPECT_EQ(IDOK, sheet.SetAusgabe(1));
    CString strMessung;
    strMessung.Format(CStringEx(758), " - ", "Halle 3_4_ _Nord_ _A_B___");
    EXPECT_STREQ(strMessung, sheet.strVorschlag);
}

namespace {

// A sheet whose start is taken over: it only records the view index.
class CStartSheet : public CTreePropSheetExport
{
public:
    using CTreePropSheetExport::CTreePropSheetExport;
    int nAnsicht = -1;
    INT_PTR SetAusgabe(int n) override
    {
        nAnsicht = n;
        return 42;
    }
};

} // namespace

// The sheet and its pages answer with their own classes, and a sheet derived
// from the export sheet takes its start over.
TEST_F(ExportSheet, SheetAndPagesKnowTheirClassesAndTheStartIsTakenOver)
{
    AppTypen();
    CTreePropSheetExport sheet(NULL);
    struct
    {
        CObject* p;
        const char* pszKlasse;
        CRuntimeClass* pBasis;
    } const aFaelle[] = {
        {&sheet, "CTreePropSheetExport", RUNTIME_CLASS(CTreePropSheet)},
        {&sheet.m_SeiteCSV, "CPropertyPageExportCSV", RUNTIME_CLASS(CTreeExtResizablePropertyPage)},
        {&sheet.m_SeiteGrafik, "CPropertyPageExportGrafik", RUNTIME_CLASS(CTreeExtResizablePropertyPage)},
    };
    for (const auto& f : aFaelle) {
        EXPECT_STREQ(f.pszKlasse, f.p->GetRuntimeClass()->m_lpszClassName);
        EXPECT_TRUE(f.p->IsKindOf(f.pBasis)) << f.pszKlasse;
    }
    EXPECT_EQ(&sheet.m_SeiteCSV, DYNAMIC_DOWNCAST(CPropertyPageExportCSV, sheet.GetPage(0)));
    EXPECT_EQ(NULL, DYNAMIC_DOWNCAST(CPropertyPageExportCSV, sheet.GetPage(1)));
    EXPECT_EQ(&sheet.m_SeiteGrafik, DYNAMIC_DOWNCAST(CPropertyPageExportGrafik, sheet.GetPage(1)));

    CStartSheet start(NULL);
    CTreePropSheetExport& basis = start;
    EXPECT_EQ(42, basis.SetAusgabe(3));
    EXPECT_EQ(3, start.nAnsicht);
}

TEST_F(ExportSheet, GraphicsPageWritesEachImageType)
{
    struct
    {
        int nTyp;
        const char* pszErweiterung;
        std::string strKopf;
    } const aTypen[] = {
        {0, ".bmp", "BM"},
        {1, ".jpg", "\xFF\xD8\xFF"},
        {2, ".png", "\x89PNG"},
    };
    CExportGrafikTypes& typen = AppTypen();
    for (const auto& t : aTypen) {
        typen.SetCurrent(t.nTyp);
        CString strZiel;
        {
            CTestSheet sheet(1);
            sheet.strOrdner = m_strOrdner;
            sheet.nSeite = 1;
            EXPECT_EQ(IDOK, sheet.SetAusgabe(1));
            strZiel = sheet.strZiel;
            CString strTitel;
            strTitel.Format(" - %s%s", (LPCTSTR)CStringEx(734), t.pszErweiterung);
            EXPECT_EQ(strZiel.GetLength() - strTitel.GetLength(), strZiel.Find(strTitel)) << (LPCTSTR)strZiel;
        }
        const std::string str = LeseDatei((LPCTSTR)strZiel);
        ASSERT_GT(str.size(), t.strKopf.size()) << (LPCTSTR)strZiel;
        EXPECT_EQ(t.strKopf, str.substr(0, t.strKopf.size())) << (LPCTSTR)strZiel;
        // The all-nodes view wrote the picture of the sheet's measurement.
        ASSERT_EQ(1u, s_aAufrufe.size());
        EXPECT_STREQ("", s_aAufrufe[0].pszWeg);
        EXPECT_EQ(2, s_aAufrufe[0].nArt);
        EXPECT_EQ(1, s_aAufrufe[0].nMessungID);
        s_aAufrufe.clear();
        WCHAR szPfad[MAX_PATH * 2] = {};
        ::MultiByteToWideChar(CP_ACP, 0, strZiel, -1, szPfad, MAX_PATH * 2);
        {
            Gdiplus::Bitmap bild(szPfad);
            EXPECT_EQ((UINT)BILD_BREITE, bild.GetWidth());
            EXPECT_EQ((UINT)BILD_HOEHE, bild.GetHeight());
        }
        ::DeleteFileA(strZiel);
    }
    EXPECT_EQ(0, Dateien());
}

namespace {

// The text of the export's failure message, closed by the test once it shows.
std::string s_strMeldung;
void CALLBACK SchliesseMeldung(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM) -> BOOL {
            char sz[512] = {};
            ::GetWindowTextA(hWnd, sz, sizeof(sz));
            if (CString(sz) != CString(CStringEx(192)) || ::GetDlgItem(hWnd, 0xFFFF) == NULL)
                return TRUE;
            ::GetDlgItemTextA(hWnd, 0xFFFF, sz, sizeof(sz));
            s_strMeldung = sz;
            ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
            return FALSE;
        },
        0);
}

} // namespace

TEST_F(ExportSheet, OscilloscopeGraphicsOfAllNodesGoIntoTheChosenFolder)
{
    // A signal/noise measurement with data for nodes 0 and 2; node 1 has none.
    m_pDaten->GetMessungenListe()->AddMessung(_STRUCT_MESSUNG_INTERN{2, 2, "", "Verteiler", {1700000000, 0}});
    CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    pListe->CreateMessObjekte(2, 2);
    pListe->GetTeilnehmer(0)->SetName("Motor");
    SetzeStoerabstand(pListe->GetTeilnehmer(0)->GetMessObjektByID(2), 1800);
    SetzeStoerabstand(pListe->GetTeilnehmer(2)->GetMessObjektByID(2), 1200);
    m_pDaten->GetMessungenListe()->SetAktuelleMessungID(3, 2);
    pListe->SetSelIndex(-1);
    _STRUCT_GRAFIKEXPORTEINSTELLUNGEN optionen = {{1, 0, 1, 1, 1}};
    m_pDaten->SetGrafikExportEinstellungen(optionen);
    CExportGrafikTypes& typen = AppTypen();
    typen.SetCurrent(2);
    CString strBereich;
    auto pruefe = [&](CTestSheet& sheet) {
        CWnd* pSeite = sheet.GetActivePage();
        ASSERT_NE(pSeite, nullptr);
        // "Alle Teilnehmer" is the first node item and stands selected.
        CWnd* pKnoten = pSeite->GetDlgItem(1070);
        ASSERT_NE(pKnoten, nullptr);
        EXPECT_EQ(4, pKnoten->SendMessage(CB_GETCOUNT));
        EXPECT_EQ(0, pKnoten->SendMessage(CB_GETCURSEL));
        // The area combo: the two oscilloscope graphics, checked as the options say.
        CComboBox* pBereich = static_cast<CComboBox*>(pSeite->GetDlgItem(1071));
        ASSERT_NE(pBereich, nullptr);
        ASSERT_EQ(2, pBereich->GetCount());
        EXPECT_EQ(1u, pBereich->GetItemData(0));
        EXPECT_EQ(0u, pBereich->GetItemData(1));
        static_cast<CCheckComboBox*>(CWnd::FromHandlePermanent(pBereich->m_hWnd))->GetWindowTextOfChecks(strBereich);
        char sz[100] = {};
        sheet.GetDlgItem(IDOK)->GetWindowText(sz, sizeof(sz));
        EXPECT_STREQ(CStringEx(592), sz);
        EXPECT_TRUE(sheet.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(sheet.m_btnKopieren.IsWindowEnabled());
    };
    {
        CTestSheet sheet(1);
        sheet.strOrdner = m_strOrdner;
        sheet.nSeite = 1;
        sheet.pruefe = pruefe;
        EXPECT_EQ(IDOK, sheet.SetAusgabe(3));
    }
    EXPECT_STREQ(CStringEx(580), strBereich);
    // The one-node view writes one file per node into the chosen folder, of the
    // chosen type (its names are the views' tests' part).
    ASSERT_EQ(1u, s_aAufrufe.size());
    EXPECT_EQ(2, s_aAufrufe[0].nMessungID);
    EXPECT_STREQ(m_strOrdner, s_aAufrufe[0].strZiel);
    EXPECT_STREQ(".png", s_aAufrufe[0].strErweiterung);
    // A folder that cannot be written: message 209 with the type, and the sheet closes.
    s_strMeldung.clear();
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, SchliesseMeldung);
    {
        CTestSheet sheet(1);
        sheet.strOrdner = m_strOrdner + "\\fehlt";
        sheet.nSeite = 1;
        EXPECT_EQ(IDOK, sheet.SetAusgabe(3));
    }
    ::KillTimer(NULL, nTimer);
    CString strMeldung;
    strMeldung.Format(CStringEx(209), "png");
    strMeldung.Replace("\n", "");
    CString strGesehen(s_strMeldung.c_str());
    strGesehen.Replace("\n", "");
    strGesehen.Replace("\r", "");
    EXPECT_STREQ(strMeldung, strGesehen);
    // The views' selections are back.
    EXPECT_EQ(2u, m_pDaten->GetMessungenListe()->GetAktuelleMessungID(3));
}

// The copy button of the graphics page asks the view for its graphic's size,
// lets it draw into a bitmap of that size and puts the bitmap on the clipboard.
TEST_F(ExportSheet, GraphicsPageCopiesTheViewsGraphicAtItsSize)
{
    AppTypen();
    {
        CTestSheet sheet(1);
        sheet.strOrdner = m_strOrdner;
        sheet.nSeite = 1;
        // Pressed once the sheet stands, before its OK.
        sheet.pruefe = [](CTestSheet& s) { s.PostMessage(WM_COMMAND, IDC_EXPORT_KOPIEREN); };
        EXPECT_EQ(IDOK, sheet.SetAusgabe(1));
    }
    ASSERT_GE(s_aAufrufe.size(), 2u);
    EXPECT_STREQ("Rect", s_aAufrufe[0].pszWeg);
    EXPECT_STREQ("DC", s_aAufrufe[1].pszWeg);
    EXPECT_EQ(2, s_aAufrufe[1].nArt);
    EXPECT_EQ(1, s_aAufrufe[1].nMessungID);
    ASSERT_TRUE(::OpenClipboard(NULL));
    HBITMAP hBild = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    BITMAP bm = {};
    COLORREF links = CLR_INVALID, rechts = CLR_INVALID;
    if (hBild != NULL && ::GetObject(hBild, sizeof(bm), &bm) != 0) {
        HDC hDC = ::CreateCompatibleDC(NULL);
        HGDIOBJ hAlt = ::SelectObject(hDC, hBild);
        links = ::GetPixel(hDC, 5, 40);
        rechts = ::GetPixel(hDC, KOPIE_BREITE - 5, 40);
        ::SelectObject(hDC, hAlt);
        ::DeleteDC(hDC);
    }
    ::EmptyClipboard();
    ::CloseClipboard();
    ASSERT_NE(hBild, nullptr);
    EXPECT_EQ(KOPIE_BREITE, bm.bmWidth);
    EXPECT_EQ(KOPIE_HOEHE, bm.bmHeight);
    EXPECT_EQ(RGB(255, 0, 0), links);
    EXPECT_EQ(RGB(255, 255, 255), rechts);
}

namespace {

// A combo item chosen as the user chooses it: selected, and the page told.
void Waehle(CWnd* pSeite, int nCombo, int nItem)
{
    CWnd* pCombo = pSeite->GetDlgItem(nCombo);
    pCombo->SendMessage(CB_SETCURSEL, nItem);
    pSeite->SendMessage(WM_COMMAND, MAKEWPARAM(nCombo, CBN_SELCHANGE), (LPARAM)pCombo->m_hWnd);
}

// The measurement combo's item of a measurement, -1 when it has none.
int MessungsItem(CWnd* pSeite, int nMessungID)
{
    auto* pCombo = static_cast<CSepComboBox*>(CWnd::FromHandlePermanent(pSeite->GetDlgItem(1069)->m_hWnd));
    for (int i = 0; i < pCombo->GetCount(); i++)
        if (pCombo->GetItemValue(i) == nMessungID)
            return i;
    return -1;
}

// The text on the clipboard, "<none>" when it holds none.
std::string Zwischenablage()
{
    std::string str = "<none>";
    if (!::OpenClipboard(NULL))
        return "<not opened>";
    if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
        str = static_cast<const char*>(::GlobalLock(h));
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return str;
}

// TMP names the folder while the object lives (the page's temporary file goes there).
class CTmpOrdner
{
public:
    explicit CTmpOrdner(const CString& strOrdner)
    {
        m_bAlt = ::GetEnvironmentVariableA("TMP", m_szAlt, sizeof(m_szAlt)) != 0;
        ::SetEnvironmentVariableA("TMP", strOrdner);
    }
    ~CTmpOrdner() { ::SetEnvironmentVariableA("TMP", m_bAlt ? m_szAlt : NULL); }

private:
    char m_szAlt[MAX_PATH] = "";
    bool m_bAlt = false;
};

// The first temporary file left in the folder, "" when there is none.
std::string ErsteTmpDatei(const CString& strOrdner)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(strOrdner + "\\*.tmp", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return "";
    ::FindClose(h);
    return fd.cFileName;
}

void SetzeZwischenablage(const char* psz)
{
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strlen(psz) + 1);
    memcpy(::GlobalLock(h), psz, strlen(psz) + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

} // namespace

// The CSV page offers the sections of the measurement list, the results and
// the online trigger only where the project holds their data, unchecked
// otherwise; a measurement with other data offers other sections (a section
// cleared before stays unchecked), and the project keeps the choices made
// for the sections it holds no data for.
TEST_F(ExportSheet, CsvPageOffersTheSectionsWithDataAndTheProjectKeepsTheOtherChoices)
{
    m_pDaten->GetMessungenListe()->AddMessung(_STRUCT_MESSUNG_INTERN{2, 2, "", "Verteiler", {1700000000, 0}});
    CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    pListe->CreateMessObjekte(2, 2);
    SetzeStoerabstand(pListe->GetTeilnehmer(0)->GetMessObjektByID(2), 1800);
    _STRUCT_CSVEXPORTEINSTELLUNGEN e = {};
    for (DWORD& d : e.adwSchalter)
        d = 1;
    for (DWORD& d : e.adwUebernehmen)
        d = 1;
    m_pDaten->SetCSVExportEinstellungen(e);
    const BOOL bBewertung = m_pDoc->IsAutomatischeBewertung();
    AppTypen();
    // Per box: offered and checked with the quality measurement, then with
    // the signal/noise measurement, then with the quality measurement again.
    struct BOX
    {
        UINT nID;
        int aStand[3];
    };
    const int AN = 3, AUS = 0, LEER = 2; // enabled and checked; disabled and unchecked; enabled, unchecked
    const BOX boxen[] = {
        {1065, {AUS, AUS, AUS}},  // wiring test: none done
        {1060, {AN, AN, AN}},     // node list
        {1073, {AN, AN, AN}},     // measurement list
        {1074, {AN, AUS, LEER}},  // quality level of the measurement
        {1075, {AUS, LEER, AUS}}, // signal/noise margin of the measurement
        {1180, {AUS, AUS, AUS}},  // online trigger: none recorded
    };
    std::vector<std::string> fehler;
    auto pruefe = [&](CTestSheet& sheet) {
        CWnd* pSeite = sheet.GetActivePage();
        ASSERT_NE(pSeite, nullptr);
        const int aMessung[3] = {1, 2, 1};
        for (int n = 0; n < 3; n++) {
            if (n > 0) {
                const int nItem = MessungsItem(pSeite, aMessung[n]);
                ASSERT_GE(nItem, 0) << aMessung[n];
                // A measurement chosen offers the sheet's OK and copy buttons again.
                sheet.GetDlgItem(IDOK)->EnableWindow(FALSE);
                sheet.m_btnKopieren.EnableWindow(FALSE);
                Waehle(pSeite, 1069, nItem);
                if (!sheet.GetDlgItem(IDOK)->IsWindowEnabled() || !sheet.m_btnKopieren.IsWindowEnabled())
                    fehler.push_back("OK or copy not enabled, step " + std::to_string(n));
            }
            for (const BOX& b : boxen) {
                CWnd* pBox = pSeite->GetDlgItem(b.nID);
                const int nStand = (pBox->IsWindowEnabled() ? 2 : 0) + (pBox->SendMessage(BM_GETCHECK) == BST_CHECKED);
                if (nStand != b.aStand[n])
                    fehler.push_back("box " + std::to_string(b.nID) + ", step " + std::to_string(n) + ": "
                                     + std::to_string(nStand));
            }
            CWnd* pBewertung = pSeite->GetDlgItem(1064);
            if ((pBewertung->IsWindowEnabled() != FALSE) != (bBewertung != FALSE))
                fehler.push_back("box 1064, step " + std::to_string(n));
        }
    };
    {
        CTestSheet sheet(0);
        sheet.strOrdner = m_strOrdner;
        sheet.nSeite = 0;
        sheet.pruefe = pruefe;
        EXPECT_EQ(IDOK, sheet.SetAusgabe(1));
    }
    EXPECT_TRUE(fehler.empty()) << ::testing::PrintToString(fehler);
    // Stored with OK: the sections without data keep the project's choice,
    // the one cleared on the page with data goes.
    const _STRUCT_CSVEXPORTEINSTELLUNGEN gespeichert = m_pDaten->GetCSVExportEinstellungen();
    EXPECT_EQ(1u, gespeichert.adwSchalter[6]);  // wiring test
    EXPECT_EQ(1u, gespeichert.adwSchalter[7]);  // node list
    EXPECT_EQ(0u, gespeichert.adwSchalter[9]);  // quality level: cleared while unavailable
    EXPECT_EQ(1u, gespeichert.adwSchalter[10]); // signal/noise margin: unavailable at OK
    EXPECT_EQ(1u, gespeichert.adwSchalter[11]); // online trigger
}

// The copy button puts the CSV text on the clipboard: the bytes the export
// writes, by way of a temporary file that is gone afterwards. When the
// temporary file cannot be made, the clipboard keeps what it held.
TEST_F(ExportSheet, CsvPageCopiesTheTextOfItsFileAndNothingWithoutATemporaryFile)
{
    WaehleTeilnehmerUndQualitaet();
    AppTypen();
    const CString strTemp = m_strOrdner + "\\temp";
    ::CreateDirectoryA(strTemp, NULL);
    struct CASE
    {
        const char* pszWas;
        CString strTemp;
        bool bKopiert;
    };
    const CASE faelle[] = {{"temporary folder", strTemp, true},
                           {"no temporary folder", m_strOrdner + "\\fehlt", false}};
    for (const CASE& c : faelle) {
        SCOPED_TRACE(c.pszWas);
        SetzeZwischenablage("vorher");
        CString strZiel;
        {
            CTmpOrdner tmp(c.strTemp);
            CTestSheet sheet(0);
            sheet.strOrdner = m_strOrdner;
            sheet.nSeite = 0;
            sheet.pruefe = [](CTestSheet& s) { s.PostMessage(WM_COMMAND, IDC_EXPORT_KOPIEREN); };
            EXPECT_EQ(IDOK, sheet.SetAusgabe(1));
            strZiel = sheet.strZiel;
        }
        const std::string strDatei = LeseDatei((LPCTSTR)strZiel);
        ASSERT_FALSE(strDatei.empty());
        EXPECT_EQ(Zwischenablage(), c.bKopiert ? strDatei : std::string("vorher"));
        ::DeleteFileA(strZiel);
        EXPECT_EQ("", ErsteTmpDatei(strTemp));
    }
    ::RemoveDirectoryA(strTemp);
}

namespace {

// The failure message seen, without its line breaks.
std::string OhneZeilen(std::string str)
{
    str.erase(std::remove_if(str.begin(), str.end(), [](char c) { return c == '\r' || c == '\n'; }), str.end());
    return str;
}

} // namespace

// An export onto a CSV file that another program holds open (a spreadsheet
// showing it) fails with its message, and the file keeps every byte it had,
// with no scrap beside it. The copy button, pressed while the file is still
// held, puts the whole CSV text on the clipboard: the text the export writes
// into the file once it is free.
TEST_F(ExportSheet, CsvExportOntoAHeldFileKeepsItWholeAndTheCopyStillGivesTheText)
{
    WaehleTeilnehmerUndQualitaet();
    AppTypen();
    const CString strTemp = m_strOrdner + "\\temp";
    ::CreateDirectoryA(strTemp, NULL);
    std::unique_ptr<CTmpOrdner> tmp(new CTmpOrdner(strTemp));
    // The file under the name the sheet proposes is there, held open.
    CString strMessung;
    strMessung.Format(CStringEx(758), " - ", "Halle 3_4_ _Nord_ _A_B___");
    const CString strDatei = m_strOrdner + "\\Anlage 7" + strMessung + ".csv";
    const std::string strAlt = "alt;1\r\nalt;2\r\n";
    std::ofstream((LPCTSTR)strDatei, std::ios::binary) << strAlt;
    HANDLE hGehalten = ::CreateFileA(strDatei, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hGehalten);
    SetzeZwischenablage("vorher");
    const std::string strMeldung = OhneZeilen((LPCTSTR)CStringEx(186));
    // First OK alone, then the copy button and OK; with the file free at last, OK alone.
    struct CASE
    {
        const char* pszWas;
        bool bKopieren;
        bool bGehalten;
    };
    const CASE faelle[] = {{"export onto the held file", false, true},
                           {"copy, then the export again", true, true},
                           {"export onto the freed file", false, false}};
    for (const CASE& c : faelle) {
        SCOPED_TRACE(c.pszWas);
        if (!c.bGehalten && hGehalten != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hGehalten);
            hGehalten = INVALID_HANDLE_VALUE;
            EXPECT_EQ(strAlt, LeseDatei((LPCTSTR)strDatei));
        }
        s_strMeldung.clear();
        const UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, SchliesseMeldung);
        {
            CTestSheet sheet(0);
            sheet.strOrdner = m_strOrdner;
            sheet.nSeite = 0;
            if (c.bKopieren)
                sheet.pruefe = [](CTestSheet& s) { s.PostMessage(WM_COMMAND, IDC_EXPORT_KOPIEREN); };
            EXPECT_EQ(IDOK, sheet.SetAusgabe(1));
            EXPECT_STREQ(strDatei, sheet.strZiel);
        }
        ::KillTimer(NULL, nTimer);
        EXPECT_EQ(c.bGehalten ? strMeldung : std::string(), OhneZeilen(s_strMeldung));
        // Only the file itself in its folder, and nothing left in the temporary folder.
        EXPECT_EQ(1, Dateien());
        EXPECT_EQ("", ErsteTmpDatei(strTemp));
        if (!c.bGehalten)
            continue;
        if (!c.bKopieren) {
            EXPECT_EQ("vorher", Zwischenablage());
            continue;
        }
        const std::string strText = Zwischenablage();
        EXPECT_NE(strText.find((LPCTSTR)CStringEx(IDS_CSV_TEILNEHMERLISTE)), std::string::npos) << strText;
    }
    if (hGehalten != INVALID_HANDLE_VALUE)
        ::CloseHandle(hGehalten);
    tmp.reset();
    ::RemoveDirectoryA(strTemp);
    // The freed file holds exactly the text that was copied while it was held.
    EXPECT_EQ(Zwischenablage(), LeseDatei((LPCTSTR)strDatei));
    EXPECT_NE(strAlt, LeseDatei((LPCTSTR)strDatei));
}

namespace {

// The views' drawing of the preview: the calls counted, the field red.
int s_nVorschauen = 0;
void VorschauStub(CDC* pDC, int, const CRect& rect, CVELKDoc*, int, int, const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN&)
{
    ++s_nVorschauen;
    pDC->FillSolidRect(&rect, RGB(255, 0, 0));
}

} // namespace

// The preview shows a grey text instead of a graphic for the oscilloscope
// graphics of all nodes (even when the measurement has data), and the hint
// "no measurement data" for a node without data and for an online-trigger
// measurement without a recording; the graphic only for a node with data,
// drawn after the field's frame and so over it.
TEST_F(ExportSheet, PreviewShowsTheAllNodesTextAndTheNoDataHintInsteadOfAGraphic)
{
    CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    m_pDaten->GetMessungenListe()->AddMessung(_STRUCT_MESSUNG_INTERN{2, 2, "", "Verteiler", {1700000000, 0}});
    pListe->CreateMessObjekte(2, 2);
    SetzeStoerabstand(pListe->GetTeilnehmer(0)->GetMessObjektByID(2), 1800);
    m_pDaten->GetMessungenListe()->AddMessung(_STRUCT_MESSUNG_INTERN{3, 3, "", "Schrank", {1700000000, 0}});
    m_pDaten->GetMessungenListe()->SetAktuelleMessungID(3, 2);
    pListe->SetSelIndex(-1);
    _STRUCT_GRAFIKEXPORTEINSTELLUNGEN optionen = {{1, 1, 1, 1, 1}};
    m_pDaten->SetGrafikExportEinstellungen(optionen);
    g_pfnExportVorschau = VorschauStub;
    const CString strAlle = CString(CStringEx(580)) + " + " + CString(CStringEx(578)) + " " + CString(CStringEx(591));
    const CString strKeineDaten = CStringEx(576);
    struct CASE
    {
        const char* pszWas;
        int nMessungID;
        int nKnotenItem; // 0 all nodes, then the nodes
        CString strHinweis;
    };
    const CASE faelle[] = {
        {"all nodes", 2, 0, strAlle},
        {"node with data", 2, 1, ""},
        {"node without data", 2, 2, strKeineDaten},
        {"online trigger without recording", 3, 0, strKeineDaten},
    };
    std::vector<std::string> fehler;
    auto pruefe = [&](CTestSheet& sheet) {
        CWnd* pSeite = sheet.GetActivePage();
        ASSERT_NE(pSeite, nullptr);
        auto* pVorschau =
            dynamic_cast<CStaticExportGrafik*>(CWnd::FromHandlePermanent(pSeite->GetDlgItem(1297)->m_hWnd));
        ASSERT_NE(pVorschau, nullptr);
        // The sheet still builds itself: shown, so that the field paints.
        sheet.ShowWindow(SW_SHOW);
        sheet.UpdateWindow();
        for (const CASE& c : faelle) {
            const int nItem = MessungsItem(pSeite, c.nMessungID);
            if (pSeite->SendDlgItemMessage(1069, CB_GETCURSEL) != nItem)
                Waehle(pSeite, 1069, nItem);
            if (c.nMessungID == 2)
                Waehle(pSeite, 1070, c.nKnotenItem);
            s_nVorschauen = 0;
            pVorschau->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
            CRect rc;
            pVorschau->GetClientRect(&rc);
            const bool bGrafik = c.strHinweis.IsEmpty();
            int nRot = 0, nGrau = 0;
            {
                CClientDC dc(pVorschau);
                for (int y = 2; y < rc.bottom - 2; y++)
                    for (int x = 2; x < rc.right - 2; x++) {
                        const COLORREF p = dc.GetPixel(x, y);
                        nRot += p == RGB(255, 0, 0);
                        nGrau += GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p) && GetRValue(p) < 200;
                    }
                // The frame, at the middle of each side: under the graphic
                // where it reaches it, grey otherwise.
                const COLORREF crRahmen = bGrafik ? RGB(255, 0, 0) : RGB(120, 120, 120);
                const CPoint aRahmen[] = {{0, rc.bottom / 2}, {rc.right - 1, rc.bottom / 2}, {rc.right / 2, 0},
                                          {rc.right / 2, rc.bottom - 1}};
                for (const CPoint& pt : aRahmen)
                    if (dc.GetPixel(pt) != crRahmen)
                        fehler.push_back(std::string(c.pszWas) + ": frame at " + std::to_string(pt.x) + ","
                                         + std::to_string(pt.y) + " is " + std::to_string(dc.GetPixel(pt)));
            }
            const CString strHinweis = pVorschau->GetHinweis();
            if (strHinweis != c.strHinweis || (s_nVorschauen > 0) != bGrafik || (nRot > 0) != bGrafik
                || (nGrau > 20) == bGrafik)
                fehler.push_back(std::string(c.pszWas) + ": '" + (LPCTSTR)strHinweis + "', drawn "
                                 + std::to_string(s_nVorschauen) + ", red " + std::to_string(nRot) + ", grey "
                                 + std::to_string(nGrau));
        }
    };
    AppTypen();
    {
        CTestSheet sheet(1);
        sheet.strOrdner = m_strOrdner;
        sheet.nSeite = 1;
        sheet.pruefe = pruefe;
        sheet.SetAusgabe(3);
    }
    g_pfnExportVorschau = NULL;
    EXPECT_TRUE(fehler.empty()) << ::testing::PrintToString(fehler);
}

namespace {

// A clipboard owner that closes the clipboard of whoever empties it, so that
// the data given next is refused.
class CClipboardThief : public CWnd
{
public:
    CClipboardThief()
    {
        EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), "thief", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
        EXPECT_TRUE(OpenClipboard());
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    ~CClipboardThief() override { DestroyWindow(); }
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_DESTROYCLIPBOARD) {
            ::CloseClipboard();
            return 0;
        }
        return CWnd::WindowProc(m, w, l);
    }
};

} // namespace

// A clipboard that refuses the text or the picture leaves the copy failed on
// both pages.
TEST_F(ExportSheet, CopyRefusedByTheClipboardFails)
{
    WaehleTeilnehmerUndQualitaet();
    AppTypen();
    for (int nSeite : {0, 1}) {
        SCOPED_TRACE(nSeite);
        BOOL bKopiert = TRUE;
        {
            CTestSheet sheet(nSeite);
            sheet.strOrdner = m_strOrdner;
            sheet.nSeite = nSeite;
            sheet.pruefe = [&](CTestSheet& s) {
                CClipboardThief thief;
                bKopiert = nSeite == 0 ? s.m_SeiteCSV.CopyToClipboard() : s.m_SeiteGrafik.CopyToClipboard();
            };
            EXPECT_EQ(IDOK, sheet.SetAusgabe(1));
        }
        EXPECT_FALSE(bKopiert);
    }
}

// Each page holds its controls as its own objects: the CSV page its check
// and push buttons, the graphics page its area label.
TEST_F(ExportSheet, PagesHoldTheirControls)
{
    AppTypen();
    for (int nSeite : {0, 1}) {
        SCOPED_TRACE(nSeite);
        std::vector<UINT> ids;
        CTestSheet sheet(nSeite);
        sheet.strOrdner = m_strOrdner;
        sheet.nSeite = nSeite;
        sheet.pruefe = [&](CTestSheet& s) {
            CWnd* pSeite = nSeite == 0 ? static_cast<CWnd*>(&s.m_SeiteCSV) : &s.m_SeiteGrafik;
            const std::vector<UINT> soll =
                nSeite == 0 ? std::vector<UINT>{1307, 1069, 1183, 1055, 1058, 1056, 1059,
                                                1064, 1065, 1060, 1073, 1074, 1075, 1180}
                            : std::vector<UINT>{1069, 1295, 1307, 1070, 1183, 1184, 1299, 1071, 1297};
            for (UINT id : soll) {
                HWND h = ::GetDlgItem(pSeite->m_hWnd, (int)id);
                if (h == NULL || CWnd::FromHandlePermanent(h) == NULL)
                    ids.push_back(id);
            }
            s.PostMessage(WM_COMMAND, IDCANCEL);
        };
        sheet.SetAusgabe(1);
        EXPECT_TRUE(ids.empty()) << ids.size() << " controls without their object, first " << ids[0];
    }
}
