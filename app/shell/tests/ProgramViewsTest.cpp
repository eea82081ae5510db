// The measurement views in the running program.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

// An observation file of the bus monitor: twelve one-second slots.
const char kBeobachtung[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<observation obsVersion="2" obsResolution="5" obsNumberOfSlots="12" obsStartDateTimeUTC="2024/03/05-14:07:09">
<criticalvalues critQualityLevel="60" critDisturbanceFreeVoltageRange="500" critRisingEdge="10" critFallingEdge="12"/>
<currentvalues curQualityLevel="85" curDisturbanceFreeVoltageRange="1200" curRisingEdge="4" curFallingEdge="5"/>
<bestvalues bestQualityLevel="97" bestDisturbanceFreeVoltageRange="1850" bestRisingEdge="3" bestFallingEdge="3"/>
<worstvalues worstQualityLevel="70" worstDisturbanceFreeVoltageRange="640" worstRisingEdge="9" worstFallingEdge="11"/>
<slotvalues><channel1>000111000111</channel1><channel2>111111111111</channel2><channel3>000000000000</channel3>
<channel4>010101010101</channel4><channel5>100000000001</channel5><channel6>001100110011</channel6>
<channel7>000000000010</channel7><channel8>100000000000</channel8></slotvalues>
</observation>
)";

// The text of a combo box's item (the owner-drawn boxes keep their texts
// as wide strings: asked for wide, then turned into the program's code page).
std::string ComboText(HWND hCombo, int nItem)
{
    WCHAR wsz[512] = L"";
    if (nItem >= 0 && ::SendMessageW(hCombo, CB_GETLBTEXTLEN, nItem, 0) < 512)
        ::SendMessageW(hCombo, CB_GETLBTEXT, nItem, (LPARAM)wsz);
    char sz[512] = "";
    ::WideCharToMultiByte(1252, 0, wsz, -1, sz, sizeof(sz), NULL, NULL);
    return sz;
}

std::string ComboSelText(HWND hCombo)
{
    return ComboText(hCombo, (int)::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
}

bool ComboHasText(HWND hCombo, const std::string& strPart)
{
    for (int i = 0; i < ComboCount(hCombo); i++)
        if (ComboText(hCombo, i).find(strPart) != std::string::npos)
            return true;
    return false;
}

// The measurement list on the segment view's second tab, shown.
HWND ShowMeasurementList(CVelkProcess& velk)
{
    if (!SwitchTo(velk, 32799, 1060) || !BringToFront(velk))
        return NULL;
    HWND hTab = ::GetDlgItem(ViewWnd(velk), 1060);
    HWND hListe = CVelkProcess::FindChild(ViewWnd(velk), 1062);
    if (hListe == NULL)
        return NULL;
    if (!::IsWindowVisible(hListe))
        ClickAt(hTab, ItemRect(velk, hTab, TCM_GETITEMRECT, 1));
    return afxtest::PumpUntil([&] { return ::IsWindowVisible(hListe) != FALSE; }) ? hListe : NULL;
}

int SelectedRow(HWND hList)
{
    return (int)::SendMessageA(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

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

    // File, Import, Lorvanta from the segment view: after the file dialog the
    // online-trigger view runs the import. The imported recording has values,
    // so the take-over question follows; "yes" opens the take-over dialog.
    ForgetAnswer("StoreStandardMeasurement");
    ForgetAnswer("DeleteMeasurement");
    ASSERT_TRUE(SwitchTo(velk, 32799, 1060));
    const std::string strXml = TempPath("velk-lorvanta.xml");
    WriteText(strXml, kBeobachtung);
    velk.Command(32932);
    ASSERT_TRUE(ConfirmFileDialog(velk, strXml));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetDlgItem(ViewWnd(velk), 1170) != NULL; }));
    ASSERT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDYES, 30000));
    HWND hTake = NULL;
    const std::string strTakeTitle = Lang() == "en" ? "Take over standard measurement" : "Standardmessung übernehmen";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hTake = velk.FindWindowTitled(strTakeTitle)) != NULL; }));
    // No online-trigger measurement is stored yet: only a new one can be made.
    EXPECT_EQ(::SendMessageA(::GetDlgItem(hTake, 1119), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hTake, 1120)));
    ::SendMessageA(::GetDlgItem(hTake, 1122), WM_SETTEXT, 0, (LPARAM) "Linie 3");
    HWND hKommentar = ::GetDlgItem(hTake, 1068);
    ::SendMessageA(hKommentar, WM_SETTEXT, 0, (LPARAM) "Import");
    ::SendMessageA(hTake, WM_COMMAND, MAKEWPARAM(1068, EN_CHANGE), (LPARAM)hKommentar);
    ::PostMessageA(hTake, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hTake); }));
    // The view's recording list offers the stored measurement beside the standard one.
    HWND hAufnahmen = ::GetDlgItem(ViewWnd(velk), 1069);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ComboHasText(hAufnahmen, "Linie 3"); })) << [&] {
        std::string s = std::to_string(ComboCount(hAufnahmen)) + ":";
        for (int i = 0; i < ComboCount(hAufnahmen); i++)
            s += " [" + ComboText(hAufnahmen, i) + "]";
        return s;
    }();

    // The segment view's measurement list has it under the standard
    // measurement, with its comment.
    HWND hListe = ShowMeasurementList(velk);
    ASSERT_NE(hListe, nullptr);
    ASSERT_EQ(::SendMessageA(hListe, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ListText(velk, hListe, 1, 1), "Linie 3");
    RECT rcZeile = ItemRect(velk, hListe, LVM_GETITEMRECT, 1);
    ClickAt(hListe, rcZeile);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SelectedRow(hListe) == 1; }));
    HWND hPane = ::GetParent(hListe);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(::GetDlgItem(hPane, 1068)) == "Import"; }));
    // Its context menu on that row: "show measurement" brings the
    // online-trigger view with the stored recording chosen.
    ClickAt(hListe, rcZeile, true);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.OtherWindows() > 0; }));
    afxtest::PumpFor(300);
    PressKey(VK_DOWN);
    afxtest::PumpFor(200);
    PressKey(VK_RETURN);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetDlgItem(ViewWnd(velk), 1170) != NULL; }));
    EXPECT_TRUE(afxtest::PumpUntil([&] {
        return ComboSelText(::GetDlgItem(ViewWnd(velk), 1069)).find("Linie 3") != std::string::npos;
    })) << ComboSelText(::GetDlgItem(ViewWnd(velk), 1069));

    // Deleting it from the list asks first; after "yes" the row is gone.
    hListe = ShowMeasurementList(velk);
    ASSERT_NE(hListe, nullptr);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SelectedRow(hListe) == 1; }));
    hPane = ::GetParent(hListe);
    ::PostMessageA(hPane, WM_COMMAND, MAKEWPARAM(1064, BN_CLICKED), (LPARAM)::GetDlgItem(hPane, 1064));
    EXPECT_TRUE(
        AnswerBox(velk, Lang() == "en" ? "Note: delete measurement" : "Hinweis: Messung löschen", IDYES, 10000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::SendMessageA(hListe, LVM_GETITEMCOUNT, 0, 0) == 1; }));
    ::DeleteFileA(strXml.c_str());

    EXPECT_TRUE(CloseWithoutSaving(velk));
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
