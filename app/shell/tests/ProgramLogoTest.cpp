// The branding library beside the program: the frame shows its logo, the
// about box its maker texts and links, the printed test record carries its
// print logo. The test library goes next to
// a copy of VELK.exe of this test's own, never next to the build's program.
#include "ProgramHarness.h"
#include "platform/afx/testing/PrintQueue.h"

using namespace programtest;

namespace {

bool Magenta(COLORREF c)
{
    return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) > 110 && GetBValue(c) < 210;
}

// Magenta pixels of page 1 of a PostScript job, rendered by Ghostscript (a
// Unix program started by Wine) at 30 dpi; -1 when it could not be rendered.
int MagentaAufSeite1(const std::string& strJob)
{
    const std::vector<unsigned char> ppm = GhostscriptSeite1(strJob, "-sDEVICE=ppmraw -r30", "velk_logo_seite.ppm");
    if (ppm.empty())
        return -1;
    // "P6", width, height, maximum, each after blanks or comment lines.
    size_t pos = 2;
    int an[3] = {};
    for (int& n : an) {
        while (pos < ppm.size() && (isspace(ppm[pos]) || ppm[pos] == '#')) {
            if (ppm[pos] == '#')
                while (pos < ppm.size() && ppm[pos] != '\n')
                    pos++;
            pos++;
        }
        for (; pos < ppm.size() && isdigit(ppm[pos]); pos++)
            n = n * 10 + (ppm[pos] - '0');
    }
    pos++;
    if (ppm.size() < pos + (size_t)an[0] * an[1] * 3)
        return -1;
    int nMagenta = 0;
    for (size_t i = pos; i + 2 < ppm.size(); i += 3)
        nMagenta += Magenta(RGB(ppm[i], ppm[i + 1], ppm[i + 2])) ? 1 : 0;
    return nMagenta;
}

} // namespace

TEST_F(ProgramTest, BrandingLibraryBesideTheProgramGivesTheFrameAndRecordLogos)
{
    // The test's own copy of the program with the test branding library.
    CProgramWithLogo programm("velk_logo_programm");
    {
        CVelkProcess velk;
        ASSERT_TRUE(programm.Start(velk, "71301-00/12345"));
        // The logo control (0xFFFF) right of the tool bar shows the picture.
        HWND hLogo = CVelkProcess::FindChild(velk.m_hMain, 0xFFFF);
        ASSERT_NE(hLogo, nullptr);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hLogo) != FALSE; }, 5000));
        RECT rc = {};
        ::GetWindowRect(hLogo, &rc);
        EXPECT_GT(rc.right - rc.left, 20);
        int nMagenta = 0;
        afxtest::PumpUntil(
            [&] {
                HDC hScreen = ::GetDC(NULL);
                nMagenta = 0;
                for (int x = rc.left; x < rc.right; x += 4)
                    nMagenta += Magenta(::GetPixel(hScreen, x, rc.top + (rc.bottom - rc.top) / 5)) ? 1 : 0;
                ::ReleaseDC(NULL, hScreen);
                return nMagenta > (rc.right - rc.left) / 8;
            },
            5000);
        EXPECT_GT(nMagenta, (rc.right - rc.left) / 8);
        SaveShot(NULL, "logo");
        // The about box shows the maker's texts and links of the library, the
        // maker text in the language the program told the library.
        HWND hAbout = velk.OpenAboutBox();
        ASSERT_NE(hAbout, nullptr);
        EXPECT_EQ(WindowText(::GetDlgItem(hAbout, 1010)),
                  Lang() == "en" ? "Test Maker Logo Ltd." : "Testhersteller Logo GmbH");
        EXPECT_EQ(WindowText(::GetDlgItem(hAbout, 1007)), "Musterweg 1\r\n12345 Beispielstadt");
        EXPECT_EQ(WindowText(::GetDlgItem(hAbout, 1012)), "https://logo.example.com/");
        EXPECT_EQ(WindowText(::GetDlgItem(hAbout, 1011)), "service@logo.example.com");
        // The update marks lie behind the update buttons and stay off: the
        // tester's firmware and FPGA are current.
        for (int i = 0; i < 2; i++) {
            HWND hMarke = ::GetDlgItem(hAbout, 1000 + i), hKnopf = ::GetDlgItem(hAbout, 1002 + i);
            ASSERT_NE(hMarke, nullptr);
            RECT rcMarke, rcKnopf, rcSchnitt;
            ::GetWindowRect(hMarke, &rcMarke);
            ::GetWindowRect(hKnopf, &rcKnopf);
            ::UnionRect(&rcSchnitt, &rcMarke, &rcKnopf);
            EXPECT_TRUE(::EqualRect(&rcSchnitt, &rcMarke)) << i;
            EXPECT_GT(rcMarke.right - rcMarke.left, rcKnopf.right - rcKnopf.left) << i;
            bool bDahinter = false;
            for (HWND h = ::GetWindow(hKnopf, GW_HWNDNEXT); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
                bDahinter = bDahinter || h == hMarke;
            EXPECT_TRUE(bDahinter) << i;
            EXPECT_FALSE(::IsWindowEnabled(hMarke)) << i;
        }
        // The update buttons have their tips (the tester is free: they are on).
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(hAbout, 1003)) != FALSE; }, 10000));
        for (int i = 0; i < 2; i++) {
            RECT rcKnopf;
            ::GetWindowRect(::GetDlgItem(hAbout, 1002 + i), &rcKnopf);
            const POINT pt = {(rcKnopf.left + rcKnopf.right) / 2, (rcKnopf.top + rcKnopf.bottom) / 2};
            ::SetCursorPos(pt.x - 2, pt.y);
            afxtest::PumpFor(100);
            ::SetCursorPos(pt.x, pt.y);
            const std::string strWant = i == 0 ? (Lang() == "en" ? "Updates the firmware of the microprocessor."
                                                                 : "Aktualisiert die Firmware des Mikroprozessors.")
                                               : (Lang() == "en" ? "Updates the configuration of the FPGA."
                                                                 : "Aktualisiert die Konfiguration des FPGAs.");
            EXPECT_EQ(WaitForTip(velk, strWant), strWant) << i;
        }
        SaveShot(hAbout, "logo_about");
        ::SetCursorPos(0, 0);
        ClickItem(hAbout, IDOK);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
        // File New offers the CAN types the library allows (CAN and CANopen,
        // both supported by the tester), the project's type chosen.
        velk.Command(57600);
        HWND hNeu = WaitForWindowWithChild(velk, 1243);
        ASSERT_NE(hNeu, nullptr);
        EXPECT_NE(::GetDlgItem(hNeu, 1244), nullptr);
        for (int nID : {1245, 1246, 1247})
            EXPECT_EQ(::GetDlgItem(hNeu, nID), nullptr) << nID;
        EXPECT_EQ(SendToProgram(::GetDlgItem(hNeu, 1243), BM_GETCHECK, 0, 0), BST_CHECKED);
        SaveShot(hNeu, "logo_cantypes");
        ClickItem(hNeu, IDCANCEL);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hNeu); }));
        // A project type the tester lacks: the box names the types the tester
        // supports, on one line.
        ::PostMessageA(
            velk.m_hMain,
            ::RegisterWindowMessageA("WM_USER_SHOWCANTYPNOTSUPPORTEDDLG-{BE507954-05F7-47de-A9F1-570FA620320D}"), 0, 0);
        HWND hBox = NULL;
        ASSERT_TRUE(afxtest::PumpUntil([&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && WindowText(h) == AppTitle())
                    return (hBox = h) != NULL;
            return false;
        }));
        EXPECT_EQ(StaticTexts(hBox),
                  Lang() == "en" ? "The CAN type selected in the document is not\r\nsupported by the connected "
                                   "Ondrafix.\r\n\r\nPlease select one of the following CAN types:\r\n"
                                   "\"CAN, CANopen, DeviceNet, J1939\""
                                 : "Der im Dokument ausgew\xe4hlte CAN-Typ wird vom\r\nangeschlossenen Ondrafix "
                                   "nicht unterst\xfctzt.\r\n\r\nBitte stellen Sie einen von folgenden "
                                   "CAN-Typen ein:\r\n\"CAN, CANopen, DeviceNet, J1939\"");
        ClickItem(hBox, IDOK);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hBox); }));
        // The printed record carries the print logo; the frame's logo is back afterwards.
        if (::GetEnvironmentVariableA("VELK_PRINT_DIR", NULL, 0) != 0) {
            ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
            const std::string strJob = PrintAndWaitForJob(velk, 57608); // print direct
            ASSERT_FALSE(strJob.empty()) << "no print job";
            const int nSeite = MagentaAufSeite1(strJob);
            ::DeleteFileA(strJob.c_str());
            // (-1: no Ghostscript to render the page.)
            if (::GetFileAttributesA("Z:\\usr\\bin\\gs") != INVALID_FILE_ATTRIBUTES)
                EXPECT_GT(nSeite, 10);
            EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hLogo) != FALSE; }, 10000));
        }
        EXPECT_TRUE(velk.CloseAndWait());
        EXPECT_EQ(velk.ExitCode(), 0u);
    }
}
