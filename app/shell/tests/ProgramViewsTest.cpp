// The measurement views in the running program.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

TEST_F(ProgramTest, SegmentScanThenAllNodesAndOneNodeMeasureTheEmulatedSegment)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    // The segment configuration view comes first and offers no measurement,
    // only the scans once the tester is there.
    ASSERT_TRUE(SwitchTo(velk, 32799, 1021));
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
    EXPECT_FALSE(velk.ButtonEnabled(32978));
    // Its name goes to the project (the title marks it modified).
    HWND hName = ::GetDlgItem(ViewWnd(velk), 1046);
    ::SendMessageA(hName, WM_SETTEXT, 0, (LPARAM) "Halle 3");
    ::SendMessageA(ViewWnd(velk), WM_COMMAND, MAKEWPARAM(1046, EN_CHANGE), (LPARAM)hName);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(velk.m_hMain).find("*") != std::string::npos; }));
    ASSERT_TRUE(ScanNodes(velk));

    // All nodes: one measurement, then the question whether to take the
    // standard measurement over, which only comes with values.
    ASSERT_TRUE(SwitchTo(velk, 32800, 1149));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    velk.Command(32978);
    EXPECT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDNO, 60000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));

    // One node: the prompt and the three nodes; the second node measured once.
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    HWND hNode = ::GetDlgItem(ViewWnd(velk), 1070);
    ASSERT_EQ(ComboCount(hNode), 4);
    ::SendMessageA(hNode, CB_SETCURSEL, 2, 0);
    ::SendMessageA(ViewWnd(velk), WM_COMMAND, MAKEWPARAM(1070, CBN_SELCHANGE), (LPARAM)hNode);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    velk.Command(32978);
    EXPECT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDNO, 60000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, OnlineTriggerRecordingStartsAndStops)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    // While recording, the trigger settings are locked.
    HWND hKanal = ::GetDlgItem(ViewWnd(velk), 1170);
    ASSERT_NE(hKanal, nullptr);
    velk.Command(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowEnabled(hKanal); }));
    // Stop ends the recording after its pass; abort ends it at once.
    velk.Command(32980);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32981) && velk.ButtonEnabled(32981); }, 20000));
    velk.Command(32981);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 30000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(hKanal) != FALSE; }));
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// In each measuring view the tester goes while measuring: the measurement
// ends, the view takes its settings back, no box stays and the program ends
// cleanly. One program and emulator per view (replugging after an unplug
// while measuring is left to the device model).
TEST_F(ProgramTest, TesterUnplugInEachMeasuringViewEndsItsMeasurement)
{
    struct Fall
    {
        UINT nView;
        int nControl; // a control of the view, disabled while measuring
    };
    static const Fall aFaelle[] = {{32800, 1069}, {32801, 1070}, {32802, 1170}};
    for (const Fall& f : aFaelle) {
        CEmulatorProcess emu;
        CVelkProcess velk;
        ASSERT_TRUE(emu.Start("71301-00/12345"));
        ASSERT_TRUE(velk.Start("pipe", "/View=4", emu.m_strPipe.c_str()));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
        ASSERT_TRUE(ScanNodes(velk)) << f.nView;
        ASSERT_TRUE(SwitchTo(velk, f.nView, f.nControl)) << f.nView;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000)) << f.nView;
        velk.Command(32979);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000))
            << f.nView;
        HWND hControl = ::GetDlgItem(ViewWnd(velk), f.nControl);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowEnabled(hControl); })) << f.nView;
        // One node view with no node chosen: all nodes in turn, with the
        // progress window centred over the main window.
        HWND hFortschritt = NULL;
        if (f.nView == 32801) {
            EXPECT_TRUE(afxtest::PumpUntil(
                [&] {
                    char sz[64] = "";
                    for (HWND h : velk.Visible())
                        if (::GetClassNameA(h, sz, sizeof(sz)) > 0 && strcmp(sz, "SplashScreenClass") == 0)
                            hFortschritt = h;
                    return hFortschritt != NULL;
                },
                10000));
            CRect rc, rcMain;
            ::GetWindowRect(hFortschritt, &rc);
            ::GetWindowRect(velk.m_hMain, &rcMain);
            EXPECT_EQ(rc.Size(), CSize(367, 206));
            EXPECT_LE(abs(rc.CenterPoint().x - rcMain.CenterPoint().x), 1);
            SaveShot(NULL, "progress");
        }
        emu.Send("unplug 71301-00/12345");
        // A take-over question may come for the values measured before the
        // end: "no"; the bars show the state once it is gone.
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] {
                return velk.NoTakeOverQuestion() && velk.OtherWindows() == 0 && !velk.ButtonEnabled(32978)
                       && !velk.ButtonEnabled(32980);
            },
            20000))
            << f.nView;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(hControl) != FALSE; }, 10000)) << f.nView;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.OtherWindows() == 0; }, 5000)) << f.nView;
        if (hFortschritt != NULL)
            EXPECT_FALSE(::IsWindow(hFortschritt));
        EXPECT_TRUE(CloseWithoutSaving(velk)) << f.nView;
        EXPECT_EQ(velk.ExitCode(), 0u) << f.nView;
    }
}

} // namespace
