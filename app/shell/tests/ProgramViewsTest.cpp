// The measurement views in the running program.
#include "ProgramHarness.h"

#include <algorithm>

#include <gdiplus.h>

#include "graphics/LCDPlus.h"
#include "toolkit/paint/tests/MnemonicInkTestUtil.h"

using namespace programtest;

namespace {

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

// Text typed on the keyboard into the program's window that has the focus
// (letters, digits and blanks; capitals with the shift key).
void TypeText(const char* pszText)
{
    realinput::TypeChars(pszText);
    afxtest::PumpFor(100);
}

// A real click in the middle of a window of the program.
void ClickWindow(HWND hWnd)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    ClickAt(hWnd, rc);
}

int SelectedRow(HWND hList)
{
    return (int)SendToProgram(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

// Text pixels (dark, or the grey of a disabled text) in the columns x0 to x1
// of a button's picture, in the rows between its frames.
int TextPixels(const ScreenImage& img, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x < x1; x++)
        for (int y = 3; y < img.cy - 3; y++) {
            const DWORD c = img.At(x, y);
            n += std::min({(int)(c >> 16 & 0xFF), (int)(c >> 8 & 0xFF), (int)(c & 0xFF)}) < 180;
        }
    return n;
}

// The text pixels in the last three columns before an icon button's text
// clip, a quarter icon (4 pixels) from its right edge, once the button shows
// more than nText text pixels right of its icon; -1 when it never does.
int TextPixelsBeforeTheClip(HWND hButton, int nText)
{
    ::RedrawWindow(hButton, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    int nBeforeClip = -1;
    const bool bShown = afxtest::PumpUntil([&] {
        const ScreenImage img = WindowImage(hButton, true);
        if (img.Empty())
            return false;
        nBeforeClip = TextPixels(img, img.cx - 4 - 3, img.cx - 4);
        return TextPixels(img, 24, img.cx - 4) > nText;
    });
    return bShown ? nBeforeClip : -1;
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
    ASSERT_TRUE(TypeInto(hName, "Halle 3"));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(velk.m_hMain).find("*") != std::string::npos; }));
    ASSERT_TRUE(ScanNodes(velk));

    // All nodes: one measurement, then the question whether to take the
    // standard measurement over, which only comes with values.
    ASSERT_TRUE(SwitchTo(velk, 32800, 1149));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    velk.Command(32978);
    EXPECT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDNO, 60000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    // Once it has ended nothing is left to stop or abort.
    auto nichtsZuBeenden = [&](const char* pszAnsicht) {
        EXPECT_TRUE(velk.HasButton(32981)) << pszAnsicht;
        EXPECT_FALSE(velk.ButtonEnabled(32980)) << pszAnsicht;
        EXPECT_FALSE(velk.ButtonEnabled(32981)) << pszAnsicht;
    };
    nichtsZuBeenden("all nodes");

    // One node: the prompt and the three nodes; the second node measured once.
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    HWND hNode = ::GetDlgItem(ViewWnd(velk), 1070);
    ASSERT_EQ(ComboCount(hNode), 4);
    ASSERT_TRUE(SelectNode(velk, 2));
    EXPECT_TRUE(MeasureOnce(velk));
    nichtsZuBeenden("one node");

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The take-over button of each measuring view shows its whole text with its
// "...": the text, clipped a quarter icon (4 pixels) from the right edge,
// leaves the last columns before that clip free.
TEST_F(ProgramTest, TakeOverButtonShowsItsWholeText)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    for (UINT nAnsicht : {32800u, 32801u, 32802u}) {
        ASSERT_TRUE(SwitchTo(velk, nAnsicht, 1117)) << nAnsicht;
        HWND hButton = ::GetDlgItem(ViewWnd(velk), 1117);
        const std::string strText = WindowText(hButton);
        ASSERT_GT(strText.size(), 3u) << nAnsicht;
        EXPECT_EQ(strText.substr(strText.size() - 3), "...") << nAnsicht;
        ASSERT_TRUE(BringToFront(velk));
        const int nFrei = TextPixelsBeforeTheClip(hButton, 50);
        ASSERT_GE(nFrei, 0) << nAnsicht;
        EXPECT_EQ(nFrei, 0) << nAnsicht << " \"" << strText << "\" reaches the clip";
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The text buttons above the node list (new, delete, rename, ID type, ID,
// enabled or not) keep their texts clear of the clip a quarter icon (4 pixels)
// from the right edge: the last columns before it stay free.
TEST_F(ProgramTest, NodeListButtonTextsStayClearOfTheirRightEdges)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(SwitchTo(velk, 32799, 1060));
    ASSERT_TRUE(BringToFront(velk));
    for (int nButton : {1063, 1064, 1065, 1069, 1068}) {
        HWND hButton = CVelkProcess::FindChild(ViewWnd(velk), nButton);
        ASSERT_NE(hButton, nullptr) << nButton;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hButton) != FALSE; })) << nButton;
        const int nFrei = TextPixelsBeforeTheClip(hButton, 10);
        ASSERT_GE(nFrei, 0) << nButton;
        EXPECT_EQ(nFrei, 0) << nButton << " \"" << WindowText(hButton) << "\" reaches the clip";
    }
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
    EXPECT_TRUE(StopRecording(velk));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(hKanal) != FALSE; }));
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);

    // File, Import, Lorvanta from the segment view: after the file dialog the
    // online-trigger view runs the import. The imported recording has values,
    // so the take-over question follows; "yes" opens the take-over dialog.
    ForgetAnswer("DeleteMeasurement");
    ASSERT_TRUE(SwitchTo(velk, 32799, 1060));
    const std::string strXml = TempPath("velk-lorvanta.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDYES));
    HWND hTake = NULL;
    const std::string strTakeTitle = Lang() == "en" ? "Take over standard measurement" : "Standardmessung übernehmen";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hTake = velk.FindWindowTitled(strTakeTitle)) != NULL; }));
    // No online-trigger measurement is stored yet: only a new one can be made.
    EXPECT_EQ(SendToProgram(::GetDlgItem(hTake, 1119), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hTake, 1120)));
    HWND hOrt = ::FindWindowExA(::GetDlgItem(hTake, 1122), NULL, "Edit", NULL);
    ASSERT_NE(hOrt, nullptr);
    ClickWindow(hOrt);
    TypeText("Linie 3");
    HWND hKommentar = ::GetDlgItem(hTake, 1068);
    ClickWindow(hKommentar);
    TypeText("Import");
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(hKommentar) == "Import"; })) << WindowText(hKommentar);
    ClickWindow(::GetDlgItem(hTake, IDOK));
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
    ASSERT_EQ(SendToProgram(hListe, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ListText(velk, hListe, 1, 1), "Linie 3");
    RECT rcZeile = ItemRect(velk, hListe, LVM_GETITEMRECT, 1);
    ClickAt(hListe, rcZeile);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SelectedRow(hListe) == 1; }));
    HWND hPane = ::GetParent(hListe);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(::GetDlgItem(hPane, 1068)) == "Import"; }));
    // Its context menu on that row: "show measurement" brings the
    // online-trigger view with the stored recording chosen.
    ClickAt(hListe, rcZeile, true);
    // Keys only once the menu is open and still, each seen moving the highlight.
    const RECT rcMenu = WaitForPopupMenu(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcMenu));
    ASSERT_TRUE(PressMenuKey(rcMenu, VK_DOWN));
    afxtest::PumpFor(100);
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
    ASSERT_TRUE(ClickItem(hPane, 1064));
    EXPECT_TRUE(
        AnswerBox(velk, Lang() == "en" ? "Note: delete measurement" : "Hinweis: Messung löschen", IDYES, 10000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return SendToProgram(hListe, LVM_GETITEMCOUNT, 0, 0) == 1; }));
    ::DeleteFileA(strXml.c_str());

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Two recordings taken over by the pointer and the keyboard: the first into a
// new measurement at a typed location, the second into that measurement
// (the take-over dialog's second mode). The list then holds the standard
// measurement and the one stored measurement only.
TEST_F(ProgramTest, TakeOverIntoAnExistingMeasurementByThePointer)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    const std::string strTakeTitle = Lang() == "en" ? "Take over standard measurement" : "Standardmessung übernehmen";
    auto klicke = ClickWindow;
    // The radio button on its box.
    auto klickeKnopf = [](HWND hKnopf) {
        RECT rc;
        ::GetClientRect(hKnopf, &rc);
        rc.right = rc.left + 12;
        ClickAt(hKnopf, rc);
    };
    auto gesetzt = [](HWND hKnopf) { return SendToProgram(hKnopf, BM_GETCHECK) == BST_CHECKED; };
    // A single recording, "yes" to the question: the take-over dialog.
    auto aufnahme = [&]() -> HWND {
        if (!afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000) || !BringToFront(velk))
            return NULL;
        RECT rc = ItemRect(velk, velk.ToolBar(), TB_GETRECT, 32978);
        ClickAt(velk.ToolBar(), rc);
        HWND hBox = NULL;
        if (!afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(UebernehmenCaption())) != NULL; }, 60000))
            return NULL;
        ::SetCursorPos(0, 0);
        klicke(::GetDlgItem(hBox, IDYES));
        HWND hTake = NULL;
        afxtest::PumpUntil([&] { return (hTake = velk.FindWindowTitled(strTakeTitle)) != NULL; });
        return hTake;
    };

    HWND hTake = aufnahme();
    ASSERT_NE(hTake, nullptr);
    EXPECT_TRUE(gesetzt(::GetDlgItem(hTake, 1119)));
    HWND hOrtEdit = ::FindWindowExA(::GetDlgItem(hTake, 1122), NULL, "Edit", NULL);
    ASSERT_NE(hOrtEdit, nullptr);
    klicke(hOrtEdit);
    TypeText("Ort 7");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return WindowText(hOrtEdit) == "Ort 7"; })) << WindowText(hOrtEdit);
    klicke(::GetDlgItem(hTake, IDOK));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hTake); }));

    hTake = aufnahme();
    ASSERT_NE(hTake, nullptr);
    HWND hNeu = ::GetDlgItem(hTake, 1119), hVorhanden = ::GetDlgItem(hTake, 1120);
    ASSERT_TRUE(::IsWindowEnabled(hVorhanden));
    klickeKnopf(hVorhanden);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return gesetzt(hVorhanden); }));
    afxtest::PumpFor(300);
    SaveShot(hTake, "take-over-existing");
    EXPECT_FALSE(gesetzt(hNeu));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hTake, 1122)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hTake, 1069)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hTake, 1125)));
    EXPECT_NE(ComboSelText(::GetDlgItem(hTake, 1069)).find("Ort 7"), std::string::npos)
        << ComboSelText(::GetDlgItem(hTake, 1069));
    klicke(::GetDlgItem(hTake, IDOK));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hTake); }));

    HWND hListe = ShowMeasurementList(velk);
    ASSERT_NE(hListe, nullptr);
    EXPECT_EQ(SendToProgram(hListe, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ListText(velk, hListe, 1, 1), "Ort 7");

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The segment view's node list pane.
HWND NodeList(CVelkProcess& velk)
{
    return CVelkProcess::FindChild(ViewWnd(velk), 1061);
}

int Rows(HWND hList)
{
    return (int)SendToProgram(hList, LVM_GETITEMCOUNT, 0, 0);
}

// A real right click on the node list, on row nRow or (-1) below the rows;
// the rectangle of the popup menu it opens.
RECT RightClickNodeList(CVelkProcess& velk, HWND hList, int nRow)
{
    RECT rc = {};
    if (nRow >= 0) {
        rc = ItemRect(velk, hList, LVM_GETITEMRECT, nRow);
        rc.right = rc.left + 60; // on the name
    } else {
        ::GetClientRect(hList, &rc);
        rc.top = rc.bottom - 20;
    }
    ClickAt(hList, rc, true);
    return WaitForPopupMenu(velk);
}

// A shown edit among a window's children (a cell editor), else NULL.
HWND ShownEdit(HWND hParent)
{
    HWND hFound = NULL;
    ::EnumChildWindows(
        hParent,
        [](HWND h, LPARAM l) -> BOOL {
            char szKlasse[32] = "";
            ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
            if (_stricmp(szKlasse, "Edit") != 0 || !::IsWindowVisible(h))
                return TRUE;
            *reinterpret_cast<HWND*>(l) = h;
            return FALSE;
        },
        (LPARAM)&hFound);
    return hFound;
}

bool OpenNodeListMenu(CVelkProcess& velk, HWND hList, int nRow)
{
    const RECT rc = RightClickNodeList(velk, hList, nRow);
    return !::IsRectEmpty(&rc);
}

// The node list's menu, opened by real right clicks: seven items on a row,
// three beside the rows (all of one height), and its commands reach the pane.
TEST_F(ProgramTest, NodeListMenuOnARowAndBesideTheRowsRunsItsCommands)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(ScanNodes(velk));
    ASSERT_TRUE(BringToFront(velk));
    HWND hList = NodeList(velk);
    ASSERT_NE(hList, nullptr);
    ASSERT_EQ(Rows(hList), 3);

    const RECT rcZeile = RightClickNodeList(velk, hList, 1);
    ASSERT_FALSE(::IsRectEmpty(&rcZeile));
    SaveShot(NULL, "nodelist-menu-row");
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; }));
    const RECT rcLeer = RightClickNodeList(velk, hList, -1);
    ASSERT_FALSE(::IsRectEmpty(&rcLeer));
    SaveShot(NULL, "nodelist-menu-empty");
    // Seven and three items: the difference is four item heights, the rest
    // (borders) is the same in both.
    const int nZeile = rcZeile.bottom - rcZeile.top, nLeer = rcLeer.bottom - rcLeer.top;
    const int nItem = (nZeile - nLeer) / 4;
    EXPECT_EQ((nZeile - nLeer) % 4, 0) << nZeile << " " << nLeer;
    EXPECT_GE(nItem, 16) << nZeile << " " << nLeer;
    EXPECT_LE(nItem, 40) << nZeile << " " << nLeer;
    EXPECT_GT(nLeer - 3 * nItem, 0) << nZeile << " " << nLeer;
    EXPECT_LT(nLeer - 3 * nItem, nItem) << nZeile << " " << nLeer;

    // The tester is idle with traffic on the bus: the node scan comes first
    // and is enabled; it opens the scan, which is ended at once.
    ASSERT_TRUE(ChooseMenuItem(velk, 1));
    const std::string strScan = Lang() == "en" ? "Station scan" : "Teilnehmerscan";
    HWND hScan = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hScan = velk.FindWindowTitled(strScan)) != NULL; }));
    ClickItem(hScan, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hScan); }));
    ASSERT_TRUE(BringToFront(velk));
    ASSERT_EQ(Rows(hList), 3);

    // Beside the rows: insert a node.
    ASSERT_TRUE(OpenNodeListMenu(velk, hList, -1));
    ASSERT_TRUE(ChooseMenuItem(velk, 2));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return Rows(hList) == 4; })) << Rows(hList);

    // On a row: delete the clicked node.
    const std::string strErster = ListText(velk, hList, 0, 0);
    ASSERT_TRUE(OpenNodeListMenu(velk, hList, 0));
    ASSERT_TRUE(ChooseMenuItem(velk, 3));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return Rows(hList) == 3; })) << Rows(hList);
    EXPECT_NE(ListText(velk, hList, 0, 0), strErster);

    // Rename: the name cell's editor opens with the name; Escape leaves it.
    const std::string strName = ListText(velk, hList, 0, 0);
    ASSERT_TRUE(OpenNodeListMenu(velk, hList, 0));
    ASSERT_TRUE(ChooseMenuItem(velk, 5));
    HWND hEdit = NULL;
    EXPECT_TRUE(afxtest::PumpUntil([&] { return (hEdit = ShownEdit(::GetParent(hList))) != NULL; }));
    if (hEdit != NULL) {
        EXPECT_EQ(WindowText(hEdit), strName);
        SaveShot(NULL, "nodelist-rename");
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hEdit) || !::IsWindowVisible(hEdit); }));
    }
    EXPECT_EQ(ListText(velk, hList, 0, 0), strName);

    // Delete all nodes.
    ASSERT_TRUE(OpenNodeListMenu(velk, hList, 0));
    ASSERT_TRUE(ChooseMenuItem(velk, 4));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return Rows(hList) == 0; })) << Rows(hList);

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Saturated pixels (bars of the channels' colours) in a part of the screen.
int ColouredPixels(const RECT& rc)
{
    int n = 0;
    for (DWORD c : ScreenPixels(rc)) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        n += std::max({r, g, b}) - std::min({r, g, b}) > 60;
    }
    return n;
}

// The online-trigger view's channel menu, opened by a real right click in the
// channel area: "deselect all", "select all" and one channel hide and show
// the bars of the imported recording.
TEST_F(ProgramTest, OnlineTriggerChannelMenuHidesAndShowsTheChannels)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    const std::string strXml = TempPath("velk-lorvanta-kanal.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDNO));
    ::DeleteFileA(strXml.c_str());
    ASSERT_TRUE(BringToFront(velk));
    HWND hView = ViewWnd(velk);
    RECT rcGrafik;
    ASSERT_TRUE(::GetWindowRect(::GetDlgItem(hView, 1147), &rcGrafik));
    // The channels' strips (x 40 .. 540, channel i at y 40 + 24.5 i, 14 high).
    const RECT rcKanaele = {rcGrafik.left + 40, rcGrafik.top + 38, rcGrafik.left + 540, rcGrafik.top + 234};
    const RECT rcKanal1 = {rcGrafik.left + 40, rcGrafik.top + 58, rcGrafik.left + 540, rcGrafik.top + 86};
    int nAlle = 0, nKanal1 = 0;
    ASSERT_TRUE(afxtest::PumpUntil([&] {
        return (nAlle = ColouredPixels(rcKanaele)) > 0 && (nKanal1 = ColouredPixels(rcKanal1)) > 0;
    })) << nAlle
        << " " << nKanal1;
    // (Channel 1 is in error all the time: its bar is as long as the recording.)
    auto menu = [&](int nDown) {
        RECT rcClient = {rcGrafik.left + 280, rcGrafik.top + 120, rcGrafik.left + 300, rcGrafik.top + 140};
        ::ScreenToClient(hView, (POINT*)&rcClient.left);
        ::ScreenToClient(hView, (POINT*)&rcClient.right);
        ClickAt(hView, rcClient, true);
        const RECT rc = WaitForPopupMenu(velk);
        if (nDown == 10)
            SaveShot(NULL, "channel-menu");
        return !::IsRectEmpty(&rc) && ChooseMenuItem(velk, nDown);
    };
    // Eight channels, a separator, "select all" and "deselect all".
    ASSERT_TRUE(menu(10));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ColouredPixels(rcKanaele) == 0; })) << ColouredPixels(rcKanaele);
    ASSERT_TRUE(menu(9));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ColouredPixels(rcKanaele) == nAlle; })) << ColouredPixels(rcKanaele);
    ASSERT_TRUE(menu(2));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ColouredPixels(rcKanal1) == 0; })) << ColouredPixels(rcKanal1);
    EXPECT_EQ(ColouredPixels(rcKanaele), nAlle - nKanal1);
    ASSERT_TRUE(menu(2));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ColouredPixels(rcKanaele) == nAlle; })) << ColouredPixels(rcKanaele);

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// A recording stopped while it waits for a trigger that cannot come (no
// trigger channel chosen): the large tool bar puts Abort in Stop's place
// at once, and Abort ends the recording. All by the pointer.
TEST_F(ProgramTest, StopOffersAbortInTheToolBarAtOnce)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000));
    ASSERT_TRUE(BringToFront(velk));
    HWND hView = ViewWnd(velk);
    for (int i = 0; i < 8; i++) {
        HWND hKanal = ::GetDlgItem(hView, 1170 + i);
        ASSERT_NE(hKanal, nullptr) << i;
        if (SendToProgram(hKanal, BM_GETCHECK) != BST_CHECKED)
            continue;
        RECT rc;
        ::GetClientRect(hKanal, &rc);
        ClickAt(hKanal, rc);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return SendToProgram(hKanal, BM_GETCHECK) != BST_CHECKED; }, 5000)) << i;
    }
    auto klicke = [&](UINT nID) {
        RECT rc = ItemRect(velk, velk.ToolBar(), TB_GETRECT, nID);
        ASSERT_FALSE(::IsRectEmpty(&rc)) << nID;
        ClickAt(velk.ToolBar(), rc);
    };
    klicke(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    klicke(32980);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32981) && velk.ButtonEnabled(32981); }, 10000));
    EXPECT_FALSE(velk.HasButton(32980));
    EXPECT_FALSE(velk.ButtonEnabled(32978));
    if (velk.HasButton(32981))
        klicke(32981);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 30000));
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// A single recording started by the pointer on the Start button, which stays
// there: when the take-over question for the ended recording comes, no tip
// of the program shows beside it and the tool bar offers Start again, with
// nothing to stop or abort.
TEST_F(ProgramTest, TakeOverQuestionShowsWithoutTipsAndWithTheBarsOfTheEnd)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ASSERT_TRUE(BringToFront(velk));
    RECT rc = ItemRect(velk, velk.ToolBar(), TB_GETRECT, 32978);
    ASSERT_FALSE(::IsRectEmpty(&rc));
    ClickAt(velk.ToolBar(), rc);
    HWND hBox = NULL;
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(UebernehmenCaption())) != NULL; }, 60000));
    // What the question shows beside it once it is up.
    afxtest::PumpFor(1500);
    std::vector<std::string> tips;
    for (HWND h : velk.Visible()) {
        char szKlasse[64] = "";
        ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
        if ((strcmp(szKlasse, "tooltips_class32") == 0 || strcmp(szKlasse, "Lumbra-PopupMenuTip") == 0)
            && !WindowText(h).empty())
            tips.push_back(WindowText(h));
    }
    SaveShot(NULL, "take-over-question");
    EXPECT_TRUE(tips.empty()) << tips[0];
    EXPECT_TRUE(velk.ButtonEnabled(32978));
    EXPECT_FALSE(velk.HasButton(32980) && velk.ButtonEnabled(32980));
    EXPECT_FALSE(velk.HasButton(32981) && velk.ButtonEnabled(32981));
    ::SetCursorPos(0, 0);
    ClickItem(hBox, IDNO);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hBox); }));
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
        // The take-over question is posted once the view has handled the end,
        // so it may come after the bars and the control show the end.
        EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.OtherWindows() == 0; }, 10000))
            << f.nView << ": " << velk.OtherWindowsText();
        if (hFortschritt != NULL)
            EXPECT_FALSE(::IsWindow(hFortschritt));
        EXPECT_TRUE(CloseWithoutSaving(velk)) << f.nView << ": " << velk.OtherWindowsText();
        EXPECT_EQ(velk.ExitCode(), 0u) << f.nView;
    }
}

// A disabled icon button draws its icon greyed in the icon's shape: inside the
// icon's 16 x 16 cell the transparent parts show the button face, and the
// shape itself is drawn.
TEST_F(ProgramTest, DisabledIconButtonsShowTheirIconGreyedInItsShape)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(SwitchTo(velk, 32799, 1128));
    ASSERT_TRUE(BringToFront(velk));
    // Wiring test (no nodes yet) and the node list's Delete (nothing selected).
    for (int nId : {1128, 1064}) {
        HWND hButton = CVelkProcess::FindChild(velk.m_hMain, nId);
        ASSERT_NE(hButton, nullptr) << nId;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hButton) && !::IsWindowEnabled(hButton); }))
            << nId;
        ::RedrawWindow(hButton, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        afxtest::PumpFor(300);
        RECT rc;
        ::GetWindowRect(hButton, &rc);
        const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        const std::vector<DWORD> px = ScreenPixels(rc);
        // The face inside the button's edge; the icon sits a quarter of its
        // width from the left, centred vertically.
        const DWORD dwFace = px[(size_t)(cy / 2) * cx + 3];
        const int x0 = 16 / 4, y0 = (cy - 16) / 2;
        int nFace = 0;
        for (int y = y0; y < y0 + 16; y++)
            for (int x = x0; x < x0 + 16; x++)
                nFace += px[(size_t)y * cx + x] == dwFace;
        SaveShot(hButton, "disabled-button-" + std::to_string(nId));
        EXPECT_GE(nFace, 64) << nId << ": the icon's cell is filled";
        EXPECT_LE(nFace, 256 - 16) << nId << ": no icon drawn";
    }
    EXPECT_TRUE(velk.CloseAndWait());
}

// Screen pixels of rc (screen coordinates) that differ from the colour at ptHinten.
int FremdePixel(const RECT& rc, POINT ptHinten)
{
    const RECT rcHinten = {ptHinten.x, ptHinten.y, ptHinten.x + 1, ptHinten.y + 1};
    const DWORD dwHinten = ScreenPixels(rcHinten)[0];
    int n = 0;
    for (DWORD c : ScreenPixels(rc))
        n += c != dwHinten;
    return n;
}

// Screen rectangle of a control of the active view (hidden placeholders too).
CRect ControlRect(CVelkProcess& velk, int nId)
{
    CRect rc;
    ::GetWindowRect(::GetDlgItem(ViewWnd(velk), nId), &rc);
    return rc;
}

// The graphics of the all-nodes and the one-node view while a measurement
// repaints them and after it: where the bar chart and the value tables draw
// nothing, the view's background shows, not a copy of the controls at the
// view's top-left corner.
TEST_F(ProgramTest, MeasuringViewsShowTheirOwnBackgroundBehindTheirGraphics)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(ScanNodes(velk));
    ASSERT_TRUE(BringToFront(velk));
    SaveShot(velk.m_hMain, "view1-rest");
    ASSERT_TRUE(SwitchTo(velk, 32800, 1149));
    ASSERT_TRUE(BringToFront(velk));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000));
    SaveShot(velk.m_hMain, "view2-rest");
    // Above the chart's axes (the arrow and the axis title at its left aside)
    // and left of the table's header row nothing is drawn.
    auto LeereStellen = [&](int nBalken, int nInfo) {
        const CRect rcBalken = ControlRect(velk, nBalken), rcInfo = ControlRect(velk, nInfo);
        int n = 0;
        if (nBalken != 0)
            n += FremdePixel(CRect(rcBalken.left + 160, rcBalken.top, rcBalken.right - 40, rcBalken.top + 15),
                             CPoint(rcBalken.left + 160, rcBalken.top - 3));
        n += FremdePixel(CRect(rcInfo.right - 381, rcInfo.bottom - 99, rcInfo.right - 290, rcInfo.bottom - 79),
                         CPoint(rcInfo.right - 384, rcInfo.bottom - 90));
        return n;
    };
    velk.Command(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    // The blinking bar repaints the chart every 250 ms.
    afxtest::PumpFor(1500);
    SaveShot(velk.m_hMain, "view2-measuring");
    EXPECT_EQ(LeereStellen(1074, 1076), 0);
    velk.Command(32981);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 30000));
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);
    afxtest::PumpFor(500);
    SaveShot(velk.m_hMain, "view2-after");
    EXPECT_EQ(LeereStellen(1074, 1076), 0);

    // One node: the second node measured once.
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    ASSERT_TRUE(SelectNode(velk, 2));
    SaveShot(velk.m_hMain, "view3-rest");
    velk.Command(32978);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !velk.ButtonEnabled(32978); }, 20000));
    afxtest::PumpFor(300);
    SaveShot(velk.m_hMain, "view3-measuring");
    EXPECT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDNO, 60000));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    afxtest::PumpFor(500);
    SaveShot(velk.m_hMain, "view3-after");
    EXPECT_EQ(LeereStellen(0, 1077), 0);

    ASSERT_TRUE(SwitchTo(velk, 32802, 1170));
    afxtest::PumpFor(500);
    SaveShot(velk.m_hMain, "view4-rest");
    ASSERT_TRUE(SwitchTo(velk, 32799, 1021));
    afxtest::PumpFor(500);
    SaveShot(velk.m_hMain, "view1");
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

namespace {

int Helligkeit(DWORD c)
{
    return (30 * (int)((c >> 16) & 0xFF) + 59 * (int)((c >> 8) & 0xFF) + 11 * (int)(c & 0xFF)) / 100;
}

// Dark (text) pixels of a rectangle given relative to rcBezug's top-left corner.
int DunklePixel(const CRect& rcBezug, const CRect& rc)
{
    int n = 0;
    for (DWORD c : ScreenPixels(rc + rcBezug.TopLeft()))
        n += Helligkeit(c) < 100;
    return n;
}

} // namespace

// The one-node view after a measurement: the digital readings of the
// voltmeter sit on dark displays, their lit segments brighter than the unlit
// ones and than the display; the value table's middle column is bold (a
// heavier stroke than the same texts in the other columns), not thin letters
// on wide spacing.
TEST_F(ProgramTest, OneNodeViewShowsItsReadingsLitOnDarkDisplaysAndItsMiddleColumnBold)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(ScanNodes(velk));
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    ASSERT_TRUE(BringToFront(velk));
    ASSERT_TRUE(SelectNode(velk, 2));
    ASSERT_TRUE(MeasureOnce(velk));
    ::RedrawWindow(velk.m_hMain, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    afxtest::PumpFor(500);
    SaveShot(velk.m_hMain, "view3-readings");

    // The large digit of the absolute value (below 4 V: at least one segment
    // lit and one unlit) at (40, 186) of the voltmeter, 26 pixels high.
    const CRect rcVolt = ControlRect(velk, 1072);
    const CLCDPlus lcd(26);
    std::vector<int> anSegment;
    for (int s = 0; s < 7; s++) {
        int n = 0;
        const Gdiplus::PointF* apt = lcd.GetSegment(s, &n);
        float x = 0, y = 0;
        for (int i = 0; i < n; i++) {
            x += apt[i].X;
            y += apt[i].Y;
        }
        const CPoint pt = rcVolt.TopLeft() + CPoint((int)(40 + x / n + 0.5f), (int)(186 + y / n + 0.5f));
        anSegment.push_back(Helligkeit(ScreenPixels(CRect(pt, CSize(1, 1)))[0]));
    }
    const int nAn = *std::max_element(anSegment.begin(), anSegment.end());
    const int nAus = *std::min_element(anSegment.begin(), anSegment.end());
    const int nGrund = Helligkeit(ScreenPixels(CRect(rcVolt.TopLeft() + CPoint(37, 199), CSize(1, 1)))[0]);
    EXPECT_LT(nGrund, 60) << "display ground";
    EXPECT_GT(nAn, nGrund + 80) << "lit segment on the display";
    EXPECT_GT(nAn, nAus + 60) << "lit against unlit segment";

    // One measurement: minimum, current and maximum are the same value at the
    // same time, so the three columns hold the same texts.
    const CRect rcInfo = ControlRect(velk, 1077);
    const CRect rcTabelle(rcInfo.right - 381 - rcInfo.left, rcInfo.Height() - 99, rcInfo.Width(), rcInfo.Height());
    for (int nZeile : {1, 2}) {
        const int y = nZeile == 1 ? rcTabelle.top + 21 : rcTabelle.top + 59;
        auto Zelle = [&](int c) { return CRect(rcTabelle.left + 96 * c, y, rcTabelle.left + 96 * c + 91, y + 38); };
        const int nLinks = DunklePixel(rcInfo, Zelle(1)), nMitte = DunklePixel(rcInfo, Zelle(2));
        const int nRechts = DunklePixel(rcInfo, Zelle(3));
        EXPECT_GT(nLinks, 10) << nZeile;
        EXPECT_EQ(nLinks, nRechts) << nZeile;
        EXPECT_GT(nMitte * 100, nLinks * 130) << nZeile << ": middle " << nMitte << ", left " << nLinks;
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The online-trigger view's channel rows stand on the trigger panel: beside
// each check box's text the panel's colour shows, as left of the box.
TEST_F(ProgramTest, OnlineTriggerChannelRowsShowThePanelBehindThem)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetDlgItem(ViewWnd(velk), 1170) != NULL; }, 20000));
    ASSERT_TRUE(BringToFront(velk));
    ::RedrawWindow(velk.m_hMain, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    afxtest::PumpFor(500);
    SaveShot(velk.m_hMain, "view4-panel");
    const CRect rcPanel = ControlRect(velk, 1148);
    for (int nId = 1170; nId <= 1177; nId++) {
        const CRect rcBox = ControlRect(velk, nId);
        const int y = rcBox.CenterPoint().y;
        const DWORD dwPanel = ScreenPixels(CRect(CPoint(rcPanel.left + 3, y), CSize(1, 1)))[0];
        const DWORD dwZeile = ScreenPixels(CRect(CPoint(rcBox.right - 2, y), CSize(1, 1)))[0];
        EXPECT_EQ(dwZeile, dwPanel) << nId;
    }
    EXPECT_TRUE(velk.CloseAndWait());
}

// The monitoring rows' small labels stand once beside their fields after the
// start and after a window covered them and moved off again, as they stand
// after a view switch (the band of two lines left of each placeholder's right
// edge shows the same pixels), in the default look and in Office 2010 Black.
TEST_F(ProgramTest, SegmentViewMonitoringLabelsStandOnce)
{
    StoredThemeReset reset;
    for (UINT nTheme : {0u, 29767u}) {
        if (nTheme != 0) {
            CVelkProcess velk;
            ASSERT_TRUE(velk.Start("71301-00/12345"));
            ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL; }, 20000));
            ASSERT_TRUE(ChooseTheme(velk, nTheme));
            ASSERT_TRUE(velk.CloseAndWait());
        }
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345"));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetDlgItem(ViewWnd(velk), 1162) != NULL; }, 20000));
        ASSERT_TRUE(BringToFront(velk));
        afxtest::PumpFor(1000);
        const int anIds[] = {1162, 1163, 1164, 1168, 1169, 1170, 1171, 1172, 1173, 1174, 1175};
        auto labels = [&] {
            std::vector<std::vector<DWORD>> pictures;
            for (int nId : anIds) {
                const CRect rc = ControlRect(velk, nId);
                pictures.push_back(ScreenPixels(CRect(rc.right - 28, rc.bottom - 22, rc.right + 1, rc.bottom)));
            }
            return pictures;
        };
        SaveShot(velk.m_hMain, nTheme != 0 ? "view1-labels-2010-black" : "view1-labels");
        const auto atStart = labels();
        // A window over the rows and off again.
        RECT rcView;
        ::GetWindowRect(ViewWnd(velk), &rcView);
        HWND hCover = ::CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_BLACKRECT, rcView.left,
                                        rcView.top, 400, 300, NULL, NULL, NULL, NULL);
        afxtest::PumpFor(500);
        ::DestroyWindow(hCover);
        afxtest::PumpFor(1000);
        const auto uncovered = labels();
        ASSERT_TRUE(SwitchTo(velk, 32800, 1149));
        ASSERT_TRUE(SwitchTo(velk, 32799, 1021));
        afxtest::PumpFor(1000);
        const auto switched = labels();
        for (size_t i = 0; i < switched.size(); i++) {
            int nText = 0;
            for (DWORD c : switched[i])
                nText += Helligkeit(c) < 100;
            EXPECT_GT(nText, 10) << nTheme << " " << anIds[i];
            EXPECT_TRUE(atStart[i] == switched[i]) << "after the start " << nTheme << " " << anIds[i];
            EXPECT_TRUE(uncovered[i] == switched[i]) << "uncovered " << nTheme << " " << anIds[i];
        }
        EXPECT_TRUE(CloseWithoutSaving(velk));
    }
}


// The access keys of view 1's labels are underlined under their letters, as
// the user sees them on the screen.
TEST_F(ProgramTest, SegmentViewLabelsUnderlineTheirAccessKeys)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetDlgItem(ViewWnd(velk), 1148) != NULL; }, 20000));
    ASSERT_TRUE(BringToFront(velk));
    afxtest::PumpFor(500);
    for (int nId : {1148, 1149, 1150}) {
        HWND hLabel = ::GetDlgItem(ViewWnd(velk), nId);
        char szCaption[64] = "";
        ::GetWindowTextA(hLabel, szCaption, sizeof(szCaption));
        ASSERT_NE(strchr(szCaption, '&'), (const char*)NULL) << nId;
        mnemonictest::Mnemonic m = mnemonictest::FindScreenMnemonic(hLabel, szCaption, [] { afxtest::PumpFor(300); });
        EXPECT_TRUE(mnemonictest::UnderTheLetter(m)) << mnemonictest::Describe(szCaption, m);
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

} // namespace
