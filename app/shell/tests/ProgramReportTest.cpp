// The test record and the export sheet in the running program.
#include "ProgramHarness.h"
#include "ScreenImage.h"
#include <cmath>
#include <map>
#include "platform/afx/testing/PrintQueue.h"
#include "toolkit/paint/tests/MnemonicInkTestUtil.h"

using namespace programtest;

TEST_F(ProgramTest, FileMenuPreviewsAndPrintsTheTestRecord)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    // The segment view's value fields have their tips: the pointer resting on
    // the current bus load shows its text.
    {
        RECT rcFeld;
        ASSERT_TRUE(::GetWindowRect(::GetDlgItem(ViewWnd(velk), 1155), &rcFeld));
        ASSERT_TRUE(BringToFront(velk));
        const POINT pt = {(rcFeld.left + rcFeld.right) / 2, (rcFeld.top + rcFeld.bottom) / 2};
        ::SetCursorPos(pt.x - 2, pt.y);
        afxtest::PumpFor(100);
        ::SetCursorPos(pt.x, pt.y);
        EXPECT_EQ(WaitForTip(velk),
                  Lang() == "en" ? "Shows the current bus load." : "Zeigt die aktuelle Busauslastung an.");
        ::SetCursorPos(0, 0);
    }
    // Print preview (File menu): the settings dialog first, then the preview
    // container takes the view's place in the frame.
    HWND hView = ViewWnd(velk);
    ASSERT_NE(hView, nullptr);
    RECT rcView;
    ::GetWindowRect(hView, &rcView);
    HWND hEinstellungen = OpenSheet(velk, 32969);
    ASSERT_NE(hEinstellungen, nullptr);
    EXPECT_EQ(WindowText(hEinstellungen),
              Lang() == "en" ? "Print test record - Settings" : "Prüfprotokoll drucken - Einstellungen");
    EXPECT_NE(::GetDlgItem(hEinstellungen, 1069), nullptr);
    // No wiring test was run: its check box is off and disabled.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hEinstellungen, 1065)));
    EXPECT_EQ(SendToProgram(::GetDlgItem(hEinstellungen, 1065), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Customer data can be changed while the address field is on.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hEinstellungen, 1058)));
    // Without a measurement of one node the node choice is hidden, its label
    // with it.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hEinstellungen, 1070)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hEinstellungen, 1295)));
    SaveShot(NULL, "settings");
    // The group captions "Druckoptionen" and "Anhänge" carry a line beside
    // them: some row of the caption's right half is one colour, and not the
    // dialog's background.
    for (const int nGruppe : {1085, 1083}) {
        RECT rc;
        ASSERT_TRUE(::GetWindowRect(::GetDlgItem(hEinstellungen, nGruppe), &rc));
        HDC hScreen = ::GetDC(NULL);
        const COLORREF clrGrund = ::GetPixel(hScreen, rc.right - 2, rc.top - 2);
        BOOL bLinie = FALSE;
        for (int y = rc.top; y < rc.bottom && !bLinie; y++) {
            const COLORREF clr = ::GetPixel(hScreen, (rc.left + rc.right) / 2, y);
            BOOL bGleich = clr != clrGrund;
            for (int x = (rc.left + rc.right) / 2; x < rc.right - 4 && bGleich; x++)
                bGleich = ::GetPixel(hScreen, x, y) == clr;
            bLinie = bGleich;
        }
        ::ReleaseDC(NULL, hScreen);
        EXPECT_TRUE(bLinie) << nGruppe;
    }
    // The preview's container: a pane (0xE900) of the frame beside the view.
    auto vorschau = [&] {
        for (HWND h = ::GetWindow(velk.m_hMain, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            if (h != hView && ::GetDlgCtrlID(h) == 0xE900 && ::GetDlgItem(h, 0xE805) != NULL)
                return h;
        return (HWND)NULL;
    };
    ClickItem(hEinstellungen, IDOK);
    HWND hContainer = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hContainer = vorschau()) != NULL; }, 20000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hContainer) != FALSE; }, 10000));
    // It stands where the view stood; the view is hidden meanwhile.
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            RECT rc;
            ::GetWindowRect(hContainer, &rc);
            return ::EqualRect(&rc, &rcView) != FALSE;
        },
        10000));
    EXPECT_FALSE(::IsWindowVisible(hView));
    SaveShot(NULL, "preview");
    // Nothing of the view shows through: where the segment name's edit is,
    // the screen shows what the preview shows beside it.
    HWND hName = ::GetDlgItem(hView, 1046);
    ASSERT_NE(hName, nullptr);
    RECT rcName;
    ::GetWindowRect(hName, &rcName);
    const POINT ptName = {(rcName.left + rcName.right) / 2, (rcName.top + rcName.bottom) / 2};
    auto bildpunkt = [](int x, int y) {
        HDC hScreen = ::GetDC(NULL);
        const COLORREF c = ::GetPixel(hScreen, x, y);
        ::ReleaseDC(NULL, hScreen);
        return c;
    };
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return bildpunkt(ptName.x, ptName.y) == bildpunkt(rcName.left - 6, ptName.y); }, 5000));
    EXPECT_NE(::WindowFromPoint(ptName), hName);
    // A second preview command while one is open does nothing.
    velk.Command(32969);
    // Close button of the preview's tool bar: its command goes to the host.
    HWND hHost = NULL;
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return (hHost = CVelkProcess::FindChild(hContainer, 0xE900)) != NULL; }, 10000));
    // The tool bar along the top, the host below it with the toolkit's scroll bars.
    HWND hBar = NULL;
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return (hBar = CVelkProcess::FindChild(hContainer, 0xE805)) != NULL; }, 10000));
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            RECT rcBar, rcHost;
            ::GetWindowRect(hBar, &rcBar);
            ::GetWindowRect(hHost, &rcHost);
            return rcHost.top == rcBar.bottom && rcBar.bottom > rcBar.top;
        },
        10000));
    EXPECT_NE(::FindWindowExA(hContainer, NULL, "Lumbra-NCSB_ScrollContainer", NULL), nullptr);
    // The page shows the record laid out on the printer's sheet: the grey
    // title bars of its sections across the content.
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            const ScreenImage img = WindowImage(hHost, true);
            return std::count(img.pixels.begin(), img.pixels.end(), DWORD(0xC0C0C0)) > 1000;
        },
        10000));
    // The tool bar offers the layouts up to four pages and the zoom, but
    // neither page margins nor the six- and eight-page layouts.
    auto knopf = [&](UINT nID) {
        DWORD_PTR r = (DWORD_PTR)-1;
        ::SendMessageTimeoutA(hBar, TB_COMMANDTOINDEX, nID, 0, SMTO_ABORTIFHUNG, 5000, &r);
        return (int)r;
    };
    for (UINT nID : {30553u, 30554u, 30555u, 30556u, 30557u, 30566u, 30571u})
        EXPECT_GE(knopf(nID), 0) << nID;
    for (UINT nID : {30568u, 30558u, 30559u})
        EXPECT_EQ(knopf(nID), -1) << nID;
    ::PostMessageA(hHost, WM_COMMAND, 30571, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hContainer); }, 10000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hView) != FALSE; }, 5000));
    EXPECT_EQ(ViewWnd(velk), hView);

    // A view switch closes an open preview; the new view stands alone.
    hEinstellungen = OpenSheet(velk, 32969);
    ASSERT_NE(hEinstellungen, nullptr);
    ClickItem(hEinstellungen, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hContainer = vorschau()) != NULL; }, 20000));
    velk.Command(32800);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hContainer); }, 10000));
    // The switch gives the new view the pane's id before it shows it: read
    // once it has shown the one and hidden the other.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::GetDlgItem(ViewWnd(velk), 1117) != NULL; }, 10000));
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return ::IsWindowVisible(ViewWnd(velk)) && !::IsWindowVisible(hView); }, 10000))
        << "new view " << (::IsWindowVisible(ViewWnd(velk)) ? "shown" : "hidden") << ", old view "
        << (::IsWindowVisible(hView) ? "shown" : "hidden");

    // Printing without the print dialog from the one-node view (which passes
    // the command on to the frame) asks for the record's settings and lands as
    // one job with one page.
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    if (::GetEnvironmentVariableA("VELK_PRINT_DIR", NULL, 0) != 0) {
        const std::string strJob = PrintAndWaitForJob(velk, 57608); // print direct
        EXPECT_FALSE(strJob.empty()) << "no print job";
        if (!strJob.empty()) {
            std::vector<unsigned char> ps = ReadFile(strJob);
            std::string str(ps.begin(), ps.end());
            EXPECT_NE(str.find("%%Page: 1"), std::string::npos);
            ::DeleteFileA(strJob.c_str());
        }
    }
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, FileMenuOpensTheExportSheet)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    HWND hSheet = OpenSheet(velk, 32958);
    ASSERT_NE(hSheet, nullptr);
    EXPECT_EQ(WindowText(hSheet), Lang() == "en" ? "Export measurement as..." : "Messung exportieren als...");
    EXPECT_EQ(WindowText(::GetDlgItem(hSheet, IDOK)), Lang() == "en" ? "Export CSV file" : "CSV-Datei exportieren");
    EXPECT_NE(::GetDlgItem(hSheet, 1296), nullptr);
    SaveShot(NULL, "export");

    // The CSV page with the segment overview ticked; OK asks for the file and
    // writes it: the measurement's lines, then the segment's.
    HWND hPage = SelectPage(hSheet, 0);
    ASSERT_NE(hPage, nullptr);
    ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1057), BST_CHECKED));
    const std::string strCsv = TempPath("velk-export.csv");
    ::DeleteFileA(strCsv.c_str());
    ClickItem(hSheet, IDOK);
    ASSERT_TRUE(ConfirmFileDialog(velk, strCsv));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    const std::vector<unsigned char> csv = ReadFile(strCsv);
    const std::string strText(csv.begin(), csv.end());
    EXPECT_NE(strText.find(Lang() == "en" ? "Measuring point:;" : "Messort:;"), std::string::npos) << strText;
    EXPECT_NE(strText.find(Lang() == "en" ? "\r\nCAN type:;CAN\r\n" : "\r\nCAN-Typ:;CAN\r\n"), std::string::npos)
        << strText;
    ::DeleteFileA(strCsv.c_str());

    // The choice is kept in the project: opened again, the box is ticked.
    hSheet = OpenSheet(velk, 32958);
    ASSERT_NE(hSheet, nullptr);
    hPage = SelectPage(hSheet, 0);
    ASSERT_NE(hPage, nullptr);
    EXPECT_EQ(SendToProgram(::GetDlgItem(hPage, 1057), BM_GETCHECK, 0, 0), BST_CHECKED);
    ClickItem(hSheet, IDCANCEL);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

namespace {

// Width and height of an image file by its format (PNG, BMP or JPEG); the
// format's name, or what was wrong with the file.
struct BildInfo
{
    std::string strFormat;
    int cx = 0, cy = 0;
};

BildInfo LiesBildInfo(const std::vector<unsigned char>& b)
{
    BildInfo info;
    auto be16 = [&](size_t i) { return (int)(b[i] << 8 | b[i + 1]); };
    auto le32 = [&](size_t i) { return (int)(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | (unsigned)b[i + 3] << 24); };
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() > 24 && memcmp(b.data(), png, 8) == 0 && memcmp(&b[12], "IHDR", 4) == 0) {
        info.strFormat = "png";
        info.cx = be16(16) << 16 | be16(18);
        info.cy = be16(20) << 16 | be16(22);
    } else if (b.size() > 26 && b[0] == 'B' && b[1] == 'M' && (size_t)le32(2) == b.size()) {
        info.strFormat = "bmp";
        info.cx = le32(18);
        info.cy = abs(le32(22));
    } else if (b.size() > 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // The frame header (SOF0 .. SOF3) gives height, then width.
        for (size_t i = 2; i + 9 < b.size() && b[i] == 0xFF;) {
            const unsigned char m = b[i + 1];
            if (m >= 0xC0 && m <= 0xC3) {
                info.strFormat = "jpg";
                info.cy = be16(i + 5);
                info.cx = be16(i + 7);
                break;
            }
            i += 2 + be16(i + 2);
        }
    }
    if (info.strFormat.empty())
        info.strFormat = "<" + std::to_string(b.size()) + " bytes of no known image>";
    return info;
}

// The export sheet of the online-trigger view on its graphics page with the
// stored measurement strName chosen; the sheet, NULL when it did not come so.
HWND OpenGraphicsPage(CVelkProcess& velk, const std::string& strName, HWND* phPage)
{
    HWND hSheet = OpenSheet(velk, 32958);
    HWND hPage = hSheet != NULL ? SelectPage(hSheet, 1) : NULL;
    if (hPage == NULL)
        return NULL;
    HWND hMessung = ::GetDlgItem(hPage, 1069);
    const int nItem = ComboFind(hMessung, strName);
    if (nItem < 0 || !ChooseInCombo(hMessung, nItem))
        return NULL;
    *phPage = hPage;
    return afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(hSheet, IDOK)) != FALSE; }) ? hSheet : NULL;
}

} // namespace

// The export sheet's graphics page with a stored online-trigger measurement:
// OK saves the graphic through the save dialog in the format of the file
// name's extension, at the size of the online-trigger graphic with the
// logical signal below it (the project's default choice); the copy button
// puts the same picture on the clipboard.
TEST_F(ProgramTest, GraphicsPageSavesTheOnlineTriggerGraphicAndCopiesItToTheClipboard)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    const std::string strXml = TempPath("velk-lorvanta-export.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDYES));
    ::DeleteFileA(strXml.c_str());
    HWND hTake = NULL;
    const std::string strTakeTitle = Lang() == "en" ? "Take over standard measurement" : "Standardmessung übernehmen";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hTake = velk.FindWindowTitled(strTakeTitle)) != NULL; }));
    ASSERT_TRUE(TypeInto(::GetDlgItem(hTake, 1122), "Halle 7"));
    ClickItem(hTake, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hTake); }));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ComboHasText(::GetDlgItem(ViewWnd(velk), 1069), "Halle 7"); }));
    RECT rcGrafik;
    ASSERT_TRUE(::GetWindowRect(::GetDlgItem(ViewWnd(velk), 1147), &rcGrafik));
    const int cx = rcGrafik.right - rcGrafik.left + 1, cy = rcGrafik.bottom - rcGrafik.top + 116;

    for (const char* pszTyp : {"png", "bmp", "jpg"}) {
        HWND hPage = NULL;
        HWND hSheet = OpenGraphicsPage(velk, "Halle 7", &hPage);
        ASSERT_NE(hSheet, nullptr) << pszTyp;
        EXPECT_EQ(WindowText(::GetDlgItem(hSheet, IDOK)), Lang() == "en" ? "Export graphic" : "Grafik exportieren");
        if (strcmp(pszTyp, "png") == 0)
            SaveShot(hSheet, "export-graphics");
        const std::string strBild = TempPath((std::string("velk-export.") + pszTyp).c_str());
        ::DeleteFileA(strBild.c_str());
        ClickItem(hSheet, IDOK);
        ASSERT_TRUE(ConfirmFileDialog(velk, strBild)) << pszTyp;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); })) << pszTyp;
        const BildInfo info = LiesBildInfo(ReadFile(strBild));
        EXPECT_EQ(info.strFormat, pszTyp);
        EXPECT_EQ(info.cx, cx) << pszTyp;
        EXPECT_EQ(info.cy, cy) << pszTyp;
        ::DeleteFileA(strBild.c_str());
    }

    // The copy button: the clipboard gets the picture, and the sheet stays.
    HWND hPage = NULL;
    HWND hSheet = OpenGraphicsPage(velk, "Halle 7", &hPage);
    ASSERT_NE(hSheet, nullptr);
    HWND hKopieren = ::GetDlgItem(hSheet, 1296);
    EXPECT_EQ(WindowText(hKopieren),
              Lang() == "en" ? "Copy graphic into clipboard" : "Grafik in Zwischenablage kopieren");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(hKopieren) != FALSE; }));
    ASSERT_TRUE(afxtest::PumpUntil([] { return ::OpenClipboard(NULL) != FALSE; }));
    ::EmptyClipboard();
    ::CloseClipboard();
    ASSERT_TRUE(ClickItem(hSheet, 1296));
    ASSERT_TRUE(afxtest::PumpUntil([] { return ::IsClipboardFormatAvailable(CF_DIB) != FALSE; }));
    ASSERT_TRUE(afxtest::PumpUntil([] { return ::OpenClipboard(NULL) != FALSE; }));
    HANDLE hDib = ::GetClipboardData(CF_DIB);
    const auto* pBih = hDib != NULL ? static_cast<const BITMAPINFOHEADER*>(::GlobalLock(hDib)) : nullptr;
    ASSERT_NE(pBih, nullptr);
    EXPECT_EQ(pBih->biWidth, cx);
    EXPECT_EQ(abs(pBih->biHeight), cy);
    // A drawing on white: white and other pixels.
    int nWeiss = 0, nAndere = 0;
    if (pBih->biBitCount == 32 && pBih->biCompression == BI_RGB) {
        const auto* pPixel = reinterpret_cast<const DWORD*>(pBih + 1);
        for (int i = 0; i < cx * abs(pBih->biHeight); i++)
            ((pPixel[i] & 0xFFFFFF) == 0xFFFFFF ? nWeiss : nAndere)++;
        EXPECT_GT(nWeiss, cx * cy / 2);
        EXPECT_GT(nAndere, 100);
    }
    ::GlobalUnlock(hDib);
    ::CloseClipboard();
    EXPECT_TRUE(::IsWindowVisible(hSheet));
    ClickItem(hSheet, IDCANCEL);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Print Setup (File menu, 32989): not while a measurement runs; then the
// printer dialog opens, Cancel drops and OK keeps the orientation chosen in
// it, and the test record prints on the printer chosen there.
// The printed record names the tester the program runs with: a change of
// the profile by someone else meanwhile does not reach it.
TEST_F(ProgramTest, PrintedRecordNamesTheTesterOfTheRunningProgram)
{
    if (::GetEnvironmentVariableA("VELK_PRINT_DIR", NULL, 0) == 0
        || ::GetFileAttributesA("Z:\\usr\\bin\\gs") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no test printer or no Ghostscript";
    SetOptionText("Options", "Contact_Name", "Anna Anfang");
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    SetOptionText("Options", "Contact_Name", "Paul Profil");
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    const std::string strJob = PrintAndWaitForJob(velk, 57608); // print direct
    ASSERT_FALSE(strJob.empty()) << "no print job";
    const std::vector<unsigned char> text = GhostscriptSeite1(strJob, "-sDEVICE=txtwrite", "velk_pruefer_seite.txt");
    ::DeleteFileA(strJob.c_str());
    std::string strSeite(text.begin(), text.end());
    // Ghostscript writes the blanks as no-break spaces.
    for (size_t pos = 0; (pos = strSeite.find("\xC2\xA0", pos)) != std::string::npos;)
        strSeite.replace(pos, 2, " ");
    EXPECT_NE(strSeite.find("Anna Anfang"), std::string::npos) << strSeite;
    EXPECT_EQ(strSeite.find("Paul Profil"), std::string::npos) << strSeite;
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, PrintSetupOpensWhenNoMeasurementRunsAndKeepsItsChoice)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000));
    // The print setup dialog: the one with the printer list and the orientation.
    auto setup = [&] {
        for (HWND h : velk.Visible())
            if (h != velk.m_hMain && ::GetDlgItem(h, 0x470) != NULL && ::GetDlgItem(h, 0x421) != NULL)
                return h;
        return (HWND)NULL;
    };
    velk.Command(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    // While measuring, the command is refused: the about box asked for after it
    // comes alone.
    velk.Command(32989);
    HWND hAbout = velk.OpenAboutBox();
    ASSERT_NE(hAbout, nullptr) << velk.OtherWindowsText();
    EXPECT_EQ(setup(), nullptr);
    ClickItem(hAbout, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
    if (HWND h = setup())
        ClickItem(h, IDCANCEL);
    velk.Command(32980);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32981) && velk.ButtonEnabled(32981); }, 20000));
    velk.Command(32981);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 30000));
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);

    // The dialog needs a printer: the test printer of the private print
    // queue, when there is one.
    if (!afxtest::PrintDir().IsEmpty()) {
        // Cancel, then landscape with OK, then portrait with OK: the dialog
        // opens each time with the orientation chosen last, and the record
        // prints on the portrait paper.
        struct Schritt
        {
            int nAntwort;
            int nAusrichtung; // radio button of the orientation, 0: untouched
            int nVorher;      // the one checked when the dialog opens
        };
        const Schritt aSchritte[] = {{IDCANCEL, 0x421, 0x420}, {IDOK, 0x421, 0x420}, {IDOK, 0x420, 0x421}};
        for (const Schritt& schritt : aSchritte) {
            velk.Command(32989);
            HWND hSetup = NULL;
            ASSERT_TRUE(afxtest::PumpUntil([&] { return (hSetup = setup()) != NULL; }, 20000)) << schritt.nAusrichtung;
            EXPECT_TRUE(afxtest::PumpUntil([&] { return ComboHasText(::GetDlgItem(hSetup, 0x470), "VELK-Print"); }));
            EXPECT_EQ(SendToProgram(::GetDlgItem(hSetup, schritt.nVorher), BM_GETCHECK, 0, 0), BST_CHECKED)
                << schritt.nAusrichtung;
            ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hSetup, schritt.nAusrichtung), BST_CHECKED));
            if (schritt.nAntwort == IDOK && schritt.nAusrichtung == 0x421)
                SaveShot(hSetup, "print-setup");
            ClickItem(hSetup, schritt.nAntwort);
            ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSetup); })) << schritt.nAusrichtung;
        }
        // Printed without the print dialog from the one-node view (which passes
        // the command on to the frame), after the record's settings.
        ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
        const std::string strJob = PrintAndWaitForJob(velk, 57608);
        ASSERT_FALSE(strJob.empty()) << "no print job";
        const std::vector<unsigned char> ps = ReadFile(strJob);
        const std::string str(ps.begin(), ps.end());
        EXPECT_NE(str.find("%%Page: 1"), std::string::npos);
        ::DeleteFileA(strJob.c_str());
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// A close posted to the main window while a modal box of the program is up
// (the task bar's close does the same) is handled inside the box's loop: it
// must not take the frame and its document away under the code that waits
// for the box. The program goes on after the box and ends normally later.
TEST_F(ProgramTest, CloseWhileABoxIsOpenLeavesTheProgramRunning)
{
    if (afxtest::PrintDir().IsEmpty())
        GTEST_SKIP() << "no test printer";
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    auto ended = [&] { return ::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0; };
    // Posts the close while the box with the caption is up, then answers it.
    auto closeUnderBox = [&](const std::string& strCaption, int nAnswer) {
        HWND hBox = NULL;
        if (!afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(strCaption)) != NULL; }, 30000))
            return ::testing::AssertionFailure() << "no box \"" << strCaption << "\"";
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        // (The box's loop takes the close at once.)
        if (afxtest::PumpUntil([&] { return ended() || !::IsWindow(velk.m_hMain); }, 3000))
            return ::testing::AssertionFailure()
                   << "the close under \"" << strCaption << "\" ended the frame, exit code "
                   << ExitCodeText(velk.m_pi.hProcess);
        ClickItem(hBox, nAnswer);
        if (!afxtest::PumpUntil([&] { return ended() || !::IsWindow(hBox); }))
            return ::testing::AssertionFailure() << "\"" << strCaption << "\" stays";
        if (afxtest::PumpUntil([&] { return ended() || !::IsWindow(velk.m_hMain); }, 2000))
            return ::testing::AssertionFailure() << "the program ended after \"" << strCaption << "\", exit code "
                                                 << ExitCodeText(velk.m_pi.hProcess);
        return ::testing::AssertionSuccess();
    };

    // A measurement's question (a box the frame owns).
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000));
    velk.Command(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    // Stop, not abort: the recording ends at its next trigger with the
    // trigger's data, so the take-over question comes. (An abort keeps data
    // only when the recording had read some: under load it had not.)
    velk.Command(32980);
    EXPECT_TRUE(closeUnderBox(UebernehmenCaption(), IDNO));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 30000));

    // The record on landscape paper: the print setup dialog chooses it.
    velk.Command(32989);
    HWND hSetup = NULL;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && ::GetDlgItem(h, 0x470) != NULL && ::GetDlgItem(h, 0x421) != NULL)
                    return (hSetup = h) != NULL;
            return false;
        },
        20000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ComboHasText(::GetDlgItem(hSetup, 0x470), "VELK-Print"); }));
    ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hSetup, 0x421), BST_CHECKED));
    ClickItem(hSetup, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSetup); }));
    // A direct print refuses the paper once, when the platform's print loop
    // begins the job (the loop is then under the box, which has no owner).
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    const std::vector<std::string> vorher = afxtest::PrintJobs();
    const std::string strHinweis = Lang() == "en" ? "Note" : "Hinweis";
    velk.Command(57608);
    ASSERT_TRUE(ConfirmReportSettings(velk));
    EXPECT_TRUE(closeUnderBox(strHinweis, IDOK));
    EXPECT_FALSE(afxtest::PumpUntil([&] { return velk.FindWindowTitled(strHinweis) != NULL; }, 3000));

    // Nothing was lost: the program still works and ends normally.
    EXPECT_NE(velk.AboutTesterText().find("71301"), std::string::npos);
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
    // The refused job still reaches the queue (without pages); it goes, so
    // that later print tests see their own job under the same name.
    afxtest::PumpUntil([&] { return afxtest::PrintJobs() != vorher; }, 10000);
    for (const std::string& s : afxtest::PrintJobs())
        if (std::find(vorher.begin(), vorher.end(), s) == vorher.end())
            ::DeleteFileA(s.c_str());
}

namespace {

// The other top-level window of the program with an OK button (a sheet
// opened over hSheet), NULL when none shows.
HWND SheetOver(CVelkProcess& velk, HWND hSheet)
{
    for (HWND h : velk.Visible())
        if (h != velk.m_hMain && h != hSheet && ::GetDlgItem(h, IDOK) != NULL)
            return h;
    return NULL;
}

HWND ChildOfClass(HWND hParent, const char* pszClass)
{
    struct FIND
    {
        const char* pszClass;
        HWND hFound;
    } find = {pszClass, NULL};
    ::EnumChildWindows(
        hParent,
        [](HWND h, LPARAM l) -> BOOL {
            FIND* p = reinterpret_cast<FIND*>(l);
            char sz[64] = "";
            ::GetClassNameA(h, sz, sizeof(sz));
            if (_stricmp(sz, p->pszClass) != 0)
                return TRUE;
            p->hFound = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.hFound;
}

// The pixels of a window as the screen shows them: coloured ones, and grey
// ones darker than the light background.
struct PIXELS
{
    int nColoured = 0;
    int nDarkGrey = 0;
};

PIXELS ScreenPixels(HWND hWnd)
{
    PIXELS px;
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    for (DWORD c : programtest::ScreenPixels(rc)) {
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        const int nMax = std::max({r, g, b}), nMin = std::min({r, g, b});
        if (nMax - nMin > 24)
            ++px.nColoured;
        else if (nMax < 200)
            ++px.nDarkGrey;
    }
    return px;
}

} // namespace

// The CSV page's buttons follow their check boxes, clicked as a user clicks
// them, and open the project's properties on the customer data and the
// program's properties on the tester data, each with its page tree 190
// pixels wide (the tree window is 5 narrower).
TEST_F(ProgramTest, CsvPageButtonsFollowTheirBoxesAndOpenTheCustomerAndTesterPages)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    HWND hSheet = OpenSheet(velk, 32958);
    ASSERT_NE(hSheet, nullptr);
    HWND hPage = SelectPage(hSheet, 0);
    ASSERT_NE(hPage, nullptr);
    ::SetForegroundWindow(hSheet);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hSheet; }, 5000));
    struct CASE
    {
        int nBox, nButton;
        int nPageControl; // an edit of the page the button opens
        const char* pszName;
    };
    const CASE cases[] = {{1055, 1058, 1051, "customer"}, {1056, 1059, 1044, "tester"}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        HWND hBox = ::GetDlgItem(hPage, c.nBox);
        HWND hButton = ::GetDlgItem(hPage, c.nButton);
        ASSERT_NE(hButton, nullptr);
        auto checked = [&] { return SendToProgram(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED; };
        EXPECT_EQ(::IsWindowEnabled(hButton) != FALSE, checked());
        for (int nClick = 0; nClick < 2; nClick++) {
            const bool bWill = !checked();
            RECT rc = {};
            ::GetClientRect(hBox, &rc);
            rc.right = 12;
            ClickAt(hBox, rc);
            ASSERT_TRUE(afxtest::PumpUntil([&] { return checked() == bWill; }));
            EXPECT_TRUE(afxtest::PumpUntil([&] { return (::IsWindowEnabled(hButton) != FALSE) == bWill; }));
        }
        if (!checked()) {
            RECT rc = {};
            ::GetClientRect(hBox, &rc);
            rc.right = 12;
            ClickAt(hBox, rc);
            ASSERT_TRUE(afxtest::PumpUntil([&] { return checked() && ::IsWindowEnabled(hButton); }));
        }
        RECT rcButton = {};
        ::GetClientRect(hButton, &rcButton);
        ClickAt(hButton, rcButton);
        HWND hOptions = NULL;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hOptions = SheetOver(velk, hSheet)) != NULL; }));
        HWND hShown = NULL;
        EXPECT_TRUE(afxtest::PumpUntil([&] {
            hShown = (HWND)SendToProgram(hOptions, PSM_GETCURRENTPAGEHWND, 0, 0);
            return hShown != NULL && ::GetDlgItem(hShown, c.nPageControl) != NULL;
        }));
        HWND hTree = ChildOfClass(hOptions, "SysTreeView32");
        ASSERT_NE(hTree, nullptr);
        RECT rcTree = {};
        ::GetWindowRect(hTree, &rcTree);
        EXPECT_EQ(rcTree.right - rcTree.left, 190 - 5);
        SaveShot(hOptions, std::string("export-csv-") + c.pszName);
        ClickItem(hOptions, IDCANCEL);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hOptions); }));
        // The modal options gave the sheet back: enabled again and in front.
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] {
                if (::IsWindowEnabled(hSheet) && ::GetForegroundWindow() != hSheet)
                    ::SetForegroundWindow(hSheet);
                return ::IsWindowEnabled(hSheet) && ::GetForegroundWindow() == hSheet;
            },
            10000));
    }
    SaveShot(hSheet, "export-csv");
    ClickItem(hSheet, IDCANCEL);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The graphics page's preview of a stored signal/noise measurement of one
// node: the grey hint "no measurement data" for a node the measurement has
// no data of (OK disabled), the oscilloscope picture for the measured node.
TEST_F(ProgramTest, GraphicsPreviewShowsTheHintWithoutDataAndThePictureWithData)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(ScanNodes(velk));
    // The second node measured once and taken over as "Halle 9".
    ForgetAnswer("StoreStandardMeasurement");
    ASSERT_TRUE(MeasureOneNode(velk, 2, IDYES));
    HWND hTake = NULL;
    const std::string strTakeTitle = Lang() == "en" ? "Take over standard measurement" : "Standardmessung übernehmen";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hTake = velk.FindWindowTitled(strTakeTitle)) != NULL; }));
    ASSERT_TRUE(TypeInto(::GetDlgItem(hTake, 1122), "Halle 9"));
    ClickItem(hTake, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hTake); }));

    HWND hSheet = OpenSheet(velk, 32958);
    ASSERT_NE(hSheet, nullptr);
    HWND hPage = SelectPage(hSheet, 1);
    ASSERT_NE(hPage, nullptr);
    HWND hMessung = ::GetDlgItem(hPage, 1069);
    const int nItem = ComboFind(hMessung, "Halle 9");
    ASSERT_GE(nItem, 0);
    ASSERT_TRUE(ChooseInCombo(hMessung, nItem));
    HWND hVorschau = ::GetDlgItem(hPage, 1297);
    ASSERT_NE(hVorschau, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hVorschau));
    HWND hKnoten = ::GetDlgItem(hPage, 1070);
    // Items: "all nodes", then the three nodes; the second node has the data.
    struct CASE
    {
        int nItem;
        bool bData;
    };
    for (const CASE& c : {CASE{1, false}, CASE{2, true}, CASE{3, false}}) {
        SCOPED_TRACE(c.nItem);
        // Each case shows something else than the one before (the first
        // follows the hint for all nodes): the read waits for a new picture
        // of the kind the node gives, since a repaint of the picture before
        // may still reach the screen first.
        const std::vector<DWORD> before = programtest::ScreenPixels(WindowRect(hVorschau));
        ASSERT_TRUE(ChooseInCombo(hKnoten, c.nItem));
        EXPECT_TRUE(
            afxtest::PumpUntil([&] { return (::IsWindowEnabled(::GetDlgItem(hSheet, IDOK)) != FALSE) == c.bData; }));
        const auto shows = [&] {
            const PIXELS px = ScreenPixels(hVorschau);
            return c.bData ? px.nColoured > 200 : px.nColoured < 20 && px.nDarkGrey > 30;
        };
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] { return programtest::ScreenPixels(WindowRect(hVorschau)) != before && shows(); }, 10000));
        const PIXELS px = ScreenPixels(hVorschau);
        if (c.bData) {
            EXPECT_GT(px.nColoured, 200);
            SaveShot(hSheet, "export-graphics-data");
        } else {
            // Grey text on white: no colour, some dark grey.
            EXPECT_LT(px.nColoured, 20);
            EXPECT_GT(px.nDarkGrey, 30);
            if (c.nItem == 1)
                SaveShot(hSheet, "export-graphics-nodata");
        }
    }
    ClickItem(hSheet, IDCANCEL);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The settings dialog's check boxes (the platform's buttons) underline their
// access key under its letter, early, middle or late in the text, in the
// platform's look and in Office 2010 Black. Apart from the underline an
// enabled and a disabled check box look as with the text without its mark:
// box, text and disabled look stay the platform's.
TEST_F(ProgramTest, PrintSettingsCheckBoxesUnderlineTheirAccessKeys)
{
    StoredThemeReset reset;
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    for (const char* pszLook : {"native", "office2010black"}) {
        if (strcmp(pszLook, "office2010black") == 0)
            ASSERT_TRUE(ChooseTheme(velk, 29767));
        HWND hSettings = OpenSheet(velk, 32969);
        ASSERT_NE(hSettings, nullptr);
        afxtest::PumpFor(500);
        SaveShot(NULL, std::string("settings-check-boxes-") + pszLook);
        auto caption = [&](int nId) {
            char sz[128] = "";
            ::GetWindowTextA(::GetDlgItem(hSettings, nId), sz, sizeof(sz));
            return std::string(sz);
        };
        // Address field, online monitoring, list of stations, graphics quality level.
        for (int nId : {1055, 1066, 1060, 1076}) {
            const std::string strCaption = caption(nId);
            ASSERT_NE(strCaption.find('&'), std::string::npos) << nId;
            mnemonictest::Mnemonic m = mnemonictest::FindScreenMnemonic(::GetDlgItem(hSettings, nId), strCaption,
                                                                        [] { afxtest::PumpFor(300); });
            EXPECT_TRUE(mnemonictest::UnderTheLetter(m)) << pszLook << ": " << mnemonictest::Describe(strCaption, m);
        }
        // The wiring test's box is disabled (no wiring test was run).
        ASSERT_FALSE(::IsWindowEnabled(::GetDlgItem(hSettings, 1065)));
        for (int nId : {1055, 1065}) {
            HWND hBox = ::GetDlgItem(hSettings, nId);
            const std::string strCaption = caption(nId);
            const size_t nMark = strCaption.find('&');
            RECT rc;
            ::GetWindowRect(hBox, &rc);
            ::SetWindowTextA(hBox, (strCaption.substr(0, nMark) + strCaption.substr(nMark + 1)).c_str());
            afxtest::PumpFor(300);
            const std::vector<DWORD> plain = ScreenPixels(rc);
            ::SetWindowTextA(hBox, strCaption.c_str());
            afxtest::PumpFor(300);
            const std::vector<DWORD> marked = ScreenPixels(rc);
            int nTop = -1, nBottom = -1, nLeft = -1;
            for (int y = 0; y < rc.bottom - rc.top; y++)
                for (int x = 0; x < rc.right - rc.left; x++)
                    if (plain[(size_t)y * (rc.right - rc.left) + x] != marked[(size_t)y * (rc.right - rc.left) + x]) {
                        nTop = nTop < 0 ? y : nTop;
                        nBottom = y;
                        nLeft = nLeft < 0 || x < nLeft ? x : nLeft;
                    }
            // One row of underline, two where the disabled text is embossed; right of the box.
            EXPECT_GE(nTop, 0) << pszLook << " " << nId;
            EXPECT_LE(nBottom - nTop, ::IsWindowEnabled(hBox) ? 0 : 1) << pszLook << " " << nId;
            EXPECT_GE(nLeft, 14) << pszLook << " " << nId;
        }
        ClickItem(hSettings, IDCANCEL);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSettings); }));
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

namespace {

// The preview the program opened beside the view: its container once it
// shows, with the tool bar and the page host in it.
bool WaitForPreview(CVelkProcess& velk, HWND hView, HWND& hContainer, HWND& hBar, HWND& hHost)
{
    return afxtest::PumpUntil(
        [&] {
            for (HWND h = ::GetWindow(velk.m_hMain, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
                if (h != hView && ::GetDlgCtrlID(h) == 0xE900 && (hBar = ::GetDlgItem(h, 0xE805)) != NULL
                    && (hHost = CVelkProcess::FindChild(h, 0xE900)) != NULL && ::IsWindowVisible(h))
                    return (hContainer = h) != NULL;
            return false;
        },
        20000);
}

// The test record's preview as the user opens it: File > Print Preview, then
// a click on the settings sheet's OK button; the preview's container, its tool
// bar and its page host once it shows.
bool OpenRecordPreview(CVelkProcess& velk, HWND& hContainer, HWND& hBar, HWND& hHost)
{
    HWND hView = ViewWnd(velk);
    HWND hSettings = OpenSheet(velk, 32969);
    if (hSettings == NULL || !BringWindowToFront(hSettings, [] { return true; }, 10000))
        return false;
    HWND hOk = ::GetDlgItem(hSettings, IDOK);
    RECT rc;
    ::GetClientRect(hOk, &rc);
    ClickAt(hOk, rc);
    return WaitForPreview(velk, hView, hContainer, hBar, hHost);
}

} // namespace

// In Office 2010 Black the print preview's tool bar shows its labels on its
// face readable: the label text stands out from the face by a contrast of at
// least 3 (the look's light button text stood on the light face at 1.4).
TEST_F(ProgramTest, PreviewToolBarLabelsAreReadableInTheDarkLook)
{
    StoredThemeReset reset;
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(ChooseTheme(velk, 29767));
    HWND hContainer = NULL, hBar = NULL, hHost = NULL;
    ASSERT_TRUE(OpenRecordPreview(velk, hContainer, hBar, hHost));
    auto Luminance = [](DWORD c) {
        auto Channel = [](DWORD v) {
            const double d = v / 255.0;
            return d <= 0.03928 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * Channel((c >> 16) & 0xFF) + 0.7152 * Channel((c >> 8) & 0xFF) + 0.0722 * Channel(c & 0xFF);
    };
    for (UINT nLabel : {30550u, 30552u}) {
        RECT rc = ItemRect(velk, hBar, TB_GETRECT, nLabel);
        ASSERT_GT(rc.right, rc.left) << nLabel;
        ::MapWindowPoints(hBar, NULL, (POINT*)&rc, 2);
        double fBest = 0;
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                const ScreenImage img = ScreenImageOf(rc);
                std::map<DWORD, int> counts;
                for (DWORD c : img.pixels)
                    counts[c]++;
                DWORD nFace = 0;
                int nMost = 0;
                for (const auto& [c, n] : counts)
                    if (n > nMost)
                        nFace = c, nMost = n;
                const double fFace = Luminance(nFace);
                fBest = 0;
                for (const auto& [c, n] : counts) {
                    const double f = Luminance(c);
                    fBest = std::max(fBest, (std::max(f, fFace) + 0.05) / (std::min(f, fFace) + 0.05));
                }
                return fBest >= 3.0;
            },
            5000))
            << nLabel << ": contrast " << fBest;
    }
    SaveShot(velk.m_hMain, "preview-dark-labels");
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The export sheet's graphics page before a measurement is chosen: the
// disabled default button "Grafik exportieren" keeps the default button's face
// in the Office 2003 and Studio looks, unlike the disabled copy button beside it.
TEST_F(ProgramTest, DisabledDefaultExportButtonKeepsTheDefaultFace)
{
    StoredThemeReset reset;
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    for (UINT nTheme : {29752u, 29755u}) {
        ASSERT_TRUE(ChooseTheme(velk, nTheme)) << nTheme;
        HWND hSheet = OpenSheet(velk, 32958);
        ASSERT_NE(hSheet, nullptr) << nTheme;
        ASSERT_NE(SelectPage(hSheet, 1), nullptr) << nTheme;
        HWND hExport = ::GetDlgItem(hSheet, IDOK), hKopieren = ::GetDlgItem(hSheet, 1296);
        ASSERT_FALSE(::IsWindowEnabled(hExport)) << nTheme;
        ASSERT_FALSE(::IsWindowEnabled(hKopieren)) << nTheme;
        ::SetForegroundWindow(hSheet);
        // The face's left column inside the frame, top to bottom, of both buttons.
        std::string strExport, strKopieren;
        auto Column = [](HWND hButton) {
            const ScreenImage img = WindowImage(hButton);
            std::string s;
            for (int y = 2; y < img.cy - 2; y++)
                s += std::to_string(img.At(2, y)) + " ";
            return s;
        };
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                strExport = Column(hExport);
                strKopieren = Column(hKopieren);
                return !strExport.empty() && !strKopieren.empty() && strExport != strKopieren;
            },
            5000))
            << nTheme << ": " << strExport << "| " << strKopieren;
        SaveShot(hSheet, "export-graphics-disabled-" + std::to_string(nTheme));
        ClickItem(hSheet, IDCANCEL);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); })) << nTheme;
    }
    EXPECT_TRUE(velk.CloseAndWait());
}


// The test record of a scanned and measured segment fills more than one
// page, which the preview opens two side by side: its page label counts both,
// and reads as the two-page layout chosen on the tool bar makes it read, not
// as one page.
TEST_F(ProgramTest, PreviewPageLabelCountsBothPagesOfTheTwoPageLayout)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(ScanNodes(velk));
    ASSERT_TRUE(SwitchTo(velk, 32800, 1149));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ASSERT_TRUE(MeasureOnce(velk));
    ASSERT_TRUE(SwitchTo(velk, 32799, 1021));
    HWND hContainer = NULL, hBar = NULL, hHost = NULL;
    ASSERT_TRUE(OpenRecordPreview(velk, hContainer, hBar, hHost));
    // The label as it settles on the screen: the same pixels for 300 ms.
    auto label = [&] {
        ScreenImage img;
        int nSame = 0;
        afxtest::PumpUntil(
            [&] {
                afxtest::PumpFor(50);
                RECT rc = ItemRect(velk, hBar, TB_GETRECT, 30550);
                if (rc.right <= rc.left)
                    return false;
                ::MapWindowPoints(hBar, NULL, (POINT*)&rc, 2);
                ScreenImage now = ScreenImageOf(rc);
                nSame = !now.Empty() && now.cx == img.cx && now.pixels == img.pixels ? nSame + 1 : 0;
                img = now;
                return nSame >= 6;
            },
            10000);
        return img;
    };
    const ScreenImage opened = label();
    ASSERT_FALSE(opened.Empty());
    SaveShot(velk.m_hMain, "preview-two-pages");
    SendToProgram(hHost, WM_COMMAND, 30553); // one page: "1-1/..."
    const ScreenImage one = label();
    SendToProgram(hHost, WM_COMMAND, 30554); // two pages: "1-2/..."
    const ScreenImage two = label();
    EXPECT_FALSE(one.cx == two.cx && one.pixels == two.pixels) << "one and two pages read alike";
    EXPECT_TRUE(opened.cx == two.cx && opened.pixels == two.pixels) << "the opened preview's label counts one page";
    ::PostMessageA(hHost, WM_COMMAND, 30571, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hContainer); }, 10000));
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The magnified preview is larger than its window: both scroll bars move the
// page under the real pointer, by the thumb, the arrows and the trough.
TEST_F(ProgramTest, MagnifiedPreviewScrollsByBothBarsUnderThePointer)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    HWND hContainer = NULL, hBar = NULL, hHost = NULL;
    ASSERT_TRUE(OpenRecordPreview(velk, hContainer, hBar, hHost));
    ASSERT_TRUE(BringToFront(velk));
    // The themed bar of each direction, in its container beside the host.
    auto bar = [&](bool bHorz) -> HWND {
        for (HWND hC = ::FindWindowExA(hContainer, NULL, "Lumbra-NCSB_ScrollContainer", NULL); hC != NULL;
             hC = ::FindWindowExA(hContainer, hC, "Lumbra-NCSB_ScrollContainer", NULL)) {
            HWND hSb = ::FindWindowExA(hC, NULL, "ScrollBar", NULL);
            if (hSb != NULL && ((::GetWindowLongA(hSb, GWL_STYLE) & SBS_VERT) == 0) == bHorz)
                return hSb;
        }
        return (HWND)NULL;
    };
    auto usable = [&](bool bHorz) {
        HWND h = bar(bHorz);
        return h != NULL && ::IsWindowVisible(h) && ::IsWindowEnabled(h);
    };
    // View mode "Magnify", then the slider's zoom-in arrow until the page
    // is wider than the window.
    HWND hSlider = ::GetDlgItem(hBar, 30572);
    ASSERT_NE(hSlider, nullptr);
    // A press and release with the pointer moved there as the mouse moves it.
    auto click = [&](HWND hWnd, const RECT& rc) {
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ::ClientToScreen(hWnd, &pt);
        realinput::MoveAbsolute(POINT{pt.x - 2, pt.y});
        afxtest::PumpFor(100);
        realinput::MoveAbsolute(pt);
        afxtest::PumpUntil([&] { return ::WindowFromPoint(pt) == hWnd; }, 5000);
        afxtest::PumpFor(200);
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        afxtest::PumpFor(100);
        MouseButton(MOUSEEVENTF_LEFTUP);
        afxtest::PumpFor(200);
        realinput::NoDoubleClick();
    };
    // The tool bar laid out: its magnify button stands still.
    RECT rcMagnify = {};
    int nSame = 0;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            afxtest::PumpFor(100);
            const RECT rc = ItemRect(velk, hBar, TB_GETRECT, 30564);
            nSame = rc.right > rc.left && ::EqualRect(&rc, &rcMagnify) ? nSame + 1 : 0;
            rcMagnify = rc;
            return nSame >= 3;
        },
        10000));
    click(hBar, rcMagnify);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(hSlider) != FALSE; }, 5000));
    // Up to the last level, where the page is far wider and higher than the window.
    for (int i = 0; i < 14 && SendToProgram(hSlider, SBM_GETPOS) < 14; i++) {
        RECT rc;
        ::GetClientRect(hSlider, &rc);
        click(hSlider, RECT{rc.right - 8, rc.top, rc.right - 4, rc.bottom});
    }
    EXPECT_EQ(SendToProgram(hSlider, SBM_GETPOS), 14);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return usable(true) && usable(false); }, 5000));
    SaveShot(velk.m_hMain, "preview-magnified");
    for (bool bHorz : {false, true}) {
        SCOPED_TRACE(bHorz ? "horizontal" : "vertical");
        HWND hSb = bar(bHorz);
        auto pos = [&] { return (int)SendToProgram(hSb, SBM_GETPOS); };
        const RECT rc = WindowRect(hSb);
        const int nLength = bHorz ? rc.right - rc.left : rc.bottom - rc.top;
        const int nArrow = bHorz ? rc.bottom - rc.top : rc.right - rc.left;
        auto along = [&](int d) {
            return bHorz ? POINT{rc.left + d, (rc.top + rc.bottom) / 2} : POINT{(rc.left + rc.right) / 2, rc.top + d};
        };
        // Pressed at pt, moved to ptTo, let go: the position grows (bMore) or shrinks. The host sets
        // its bar back to its own position after each notification: the bar's is the host's.
        auto press = [&](POINT pt, POINT ptTo, bool bMore) {
            const int nBefore = pos();
            realinput::MoveAbsolute(pt);
            afxtest::PumpFor(200);
            MouseButton(MOUSEEVENTF_LEFTDOWN);
            afxtest::PumpFor(150);
            for (int i = 1; i <= 4 && (ptTo.x != pt.x || ptTo.y != pt.y); i++) {
                realinput::MoveAbsolute(POINT{pt.x + (ptTo.x - pt.x) * i / 4, pt.y + (ptTo.y - pt.y) * i / 4});
                afxtest::PumpFor(60);
            }
            MouseButton(MOUSEEVENTF_LEFTUP);
            EXPECT_TRUE(afxtest::PumpUntil([&] { return bMore ? pos() > nBefore : pos() < nBefore; }, 5000))
                << "from " << nBefore << " to " << pos();
            afxtest::PumpFor(300);
            realinput::NoDoubleClick();
        };
        // The page at its start (the whole-page view left the first page's number, 1): the thumb at
        // the start of the track, dragged on.
        ASSERT_LE(pos(), 1);
        press(along(nArrow + 4), along(nArrow + 4 + nLength / 5), true);
        // The first arrow: back a line.
        press(along(nArrow / 2), along(nArrow / 2), false);
        // The second arrow: on a line.
        press(along(nLength - nArrow / 2), along(nLength - nArrow / 2), true);
        // The trough at the end: on a page.
        press(along(nLength - nArrow - 4), along(nLength - nArrow - 4), true);
    }
    SaveShot(velk.m_hMain, "preview-magnified-scrolled");
    ::PostMessageA(hHost, WM_COMMAND, 30571, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hContainer); }, 10000));
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}
