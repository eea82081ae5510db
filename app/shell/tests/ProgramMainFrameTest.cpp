// The main window in the running program: the graphics' hint tip, the info
// bar's LED, bus-load staircase, clicks and project take-over, the close
// question, the print commands while measuring and the snapping of the frame.
#include "ProgramHarness.h"

#include <uxtheme.h>

#include <climits>

using namespace programtest;

namespace {

// The visible tip windows of the program.
std::vector<HWND> ShownTips(CVelkProcess& velk)
{
    std::vector<HWND> tips;
    for (HWND h : velk.Visible()) {
        char szKlasse[64] = "";
        ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
        if (strcmp(szKlasse, "tooltips_class32") == 0)
            tips.push_back(h);
    }
    return tips;
}

// The tip with a text that shows within 5 s; NULL when none does.
HWND WaitForShownTip(CVelkProcess& velk)
{
    HWND hTip = NULL;
    afxtest::PumpUntil(
        [&] {
            for (HWND h : ShownTips(velk))
                if (!WindowText(h).empty())
                    return (hTip = h) != NULL;
            return false;
        },
        5000);
    return hTip;
}

// Whether a tip shows a title with the information icon: the icon's blue in
// the tip's top left corner.
bool TipHasInfoTitle(HWND hTip)
{
    RECT rc = {};
    ::GetWindowRect(hTip, &rc);
    rc.right = std::min(rc.right, rc.left + 40);
    rc.bottom = std::min(rc.bottom, rc.top + 30);
    int nBlau = 0;
    for (DWORD c : ScreenPixels(rc)) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        nBlau += b > 150 && r < 120 && b - g > 40 ? 1 : 0;
    }
    return nBlau >= 10;
}

// Whether the program's tip shows the title strTitle with the icon nIcon
// above its text: a tip of this process (the same control, style and width)
// with that title and the program's tip's text, shown where nothing else is,
// then looks the same pixel for pixel. (ReadTipTitle gives the title the
// program set; this shows it is the one drawn.)
::testing::AssertionResult TipShowsTitle(HWND hTip, const std::string& strTitle, int nIcon = TTI_INFO)
{
    HWND hOwner = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    HWND hRef = NULL;
    std::string strText;
    // The test's tip with the program's tip's text of now.
    auto neu = [&] {
        if (hRef != NULL)
            ::DestroyWindow(hRef);
        strText = WindowText(hTip);
        hRef = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hOwner, NULL, NULL, NULL);
        ::SendMessageA(hRef, TTM_SETMAXTIPWIDTH, 0, 200);
        TTTOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        ti.hwnd = hOwner;
        ti.uId = 1;
        ti.lpszText = const_cast<char*>(strText.c_str());
        ::SendMessageA(hRef, TTM_ADDTOOLA, 0, (LPARAM)&ti);
        ::SendMessageA(hRef, TTM_SETTITLEA, nIcon, (LPARAM)strTitle.c_str());
        // Near the screen's corner, off the program's window (a tip placed at
        // the very corner would stand partly off the screen).
        ::SendMessageA(hRef, TTM_TRACKPOSITION, 0, MAKELPARAM(20, 20));
        ::SendMessageA(hRef, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
    };
    if (hOwner == NULL)
        return ::testing::AssertionFailure() << "no window of the test";
    neu();
    RECT rcTip = {}, rcRef = {};
    const bool bGleich = afxtest::PumpUntil(
        [&] {
            // The program's tip may still take a later text of its hint (the
            // pointer's last move): a test tip with that text follows.
            if (WindowText(hTip) != strText) {
                neu();
                return false;
            }
            rcTip = WindowRect(hTip);
            rcRef = WindowRect(hRef);
            return ::IsWindowVisible(hRef) && rcTip.right - rcTip.left == rcRef.right - rcRef.left
                   && rcTip.bottom - rcTip.top == rcRef.bottom - rcRef.top
                   && ScreenPixels(rcTip) == ScreenPixels(rcRef);
        },
        5000);
    // Where the two differ, for the failure message.
    std::string strUnterschied;
    if (!bGleich && rcTip.right - rcTip.left == rcRef.right - rcRef.left
        && rcTip.bottom - rcTip.top == rcRef.bottom - rcRef.top) {
        const std::vector<DWORD> a = ScreenPixels(rcTip), b = ScreenPixels(rcRef);
        const int cx = rcTip.right - rcTip.left;
        RECT rcDiff = {INT_MAX, INT_MAX, -1, -1};
        int n = 0;
        for (size_t i = 0; i < a.size(); i++)
            if (a[i] != b[i]) {
                const int x = (int)(i % cx), y = (int)(i / cx);
                rcDiff = {std::min<LONG>(rcDiff.left, x), std::min<LONG>(rcDiff.top, y),
                          std::max<LONG>(rcDiff.right, x), std::max<LONG>(rcDiff.bottom, y)};
                if (n++ == 0) {
                    char sz[64];
                    snprintf(sz, sizeof(sz), "; first at %d,%d: %06lX / %06lX", x, y, (unsigned long)(a[i] & 0xFFFFFF),
                             (unsigned long)(b[i] & 0xFFFFFF));
                    strUnterschied = sz;
                }
            }
        strUnterschied += "; " + std::to_string(n) + " pixels differ in " + std::to_string(rcDiff.left) + ","
                          + std::to_string(rcDiff.top) + " .. " + std::to_string(rcDiff.right) + ","
                          + std::to_string(rcDiff.bottom);
    }
    ::DestroyWindow(hRef);
    ::DestroyWindow(hOwner);
    if (bGleich)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tip (" << rcTip.right - rcTip.left << " x " << rcTip.bottom - rcTip.top
                                         << ") does not look like one titled \"" << strTitle << "\" ("
                                         << rcRef.right - rcRef.left << " x " << rcRef.bottom - rcRef.top << ")"
                                         << strUnterschied;
}

// The titles of the hint kinds 487, 492, 493 and 530, and the tip's title without a hint (600).
std::string HintTitle(UINT nKind)
{
    const bool bEn = Lang() == "en";
    switch (nKind) {
        case 487: return bEn ? "Time stamp" : "Zeitstempel";
        case 492: return bEn ? "Critical quality level" : "Kritischer Qualit\xE4tswert";
        case 493: return bEn ? "Critical disturbance-free voltage range" : "Kritischer St\xF6rspannungsabstand";
        case 600: return bEn ? "Note" : "Hinweis";
        default: return bEn ? "Measurement" : "Messung";
    }
}

// The title the program's tip gives back for TTM_GETTITLE (asked into a
// buffer in the program's memory), in the ANSI code page, with its icon.
struct TipTitle
{
    std::string strTitle;
    UINT nIcon = 0;
    bool operator==(const TipTitle& o) const { return strTitle == o.strTitle && nIcon == o.nIcon; }
};

std::ostream& operator<<(std::ostream& os, const TipTitle& t)
{
    return os << "\"" << t.strTitle << "\" (icon " << t.nIcon << ")";
}

TipTitle ReadTipTitle(CVelkProcess& velk, HWND hTip)
{
    struct Remote
    {
        TTGETTITLE get;
        WCHAR wsz[100];
    };
    TipTitle t;
    t.strTitle = "<not read>";
    auto* pRemote = static_cast<Remote*>(
        ::VirtualAllocEx(velk.m_pi.hProcess, NULL, sizeof(Remote), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (pRemote == NULL)
        return t;
    Remote r = {};
    r.get.dwSize = sizeof(TTGETTITLE);
    r.get.cch = 100;
    r.get.pszTitle = pRemote->wsz;
    DWORD_PTR dwResult = 0;
    if (::WriteProcessMemory(velk.m_pi.hProcess, pRemote, &r, sizeof(r), NULL)
        && ::SendMessageTimeoutW(hTip, TTM_GETTITLE, 0, (LPARAM)pRemote, SMTO_ABORTIFHUNG, 5000, &dwResult)
        && ::ReadProcessMemory(velk.m_pi.hProcess, pRemote, &r, sizeof(r), NULL)) {
        r.wsz[99] = L'\0';
        char sz[200] = "";
        ::WideCharToMultiByte(1252, 0, r.wsz, -1, sz, sizeof(sz), NULL, NULL);
        t.strTitle = sz;
        t.nIcon = r.get.uTitleBitmap;
    }
    ::VirtualFreeEx(velk.m_pi.hProcess, pRemote, 0, MEM_RELEASE);
    return t;
}

// Waits until the tip's title is nKind's title with the icon nIcon.
::testing::AssertionResult TipTitled(CVelkProcess& velk, HWND hTip, UINT nKind, UINT nIcon = TTI_INFO)
{
    const TipTitle erwartet = {HintTitle(nKind), nIcon};
    TipTitle t;
    if (afxtest::PumpUntil([&] { return (t = ReadTipTitle(velk, hTip)) == erwartet; }, 5000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tip's title is " << t << ", not " << erwartet;
}

// The observation's recording in the online-trigger view (its twelve slots
// start 40 pixels right of the graphic's left edge); the screen point of slot
// nSlot in the middle of the channels.
POINT SlotPoint(CVelkProcess& velk, int nSlot)
{
    RECT rc = WindowRect(::GetDlgItem(ViewWnd(velk), 1147));
    return POINT{rc.left + 40 + nSlot, rc.top + 120};
}

TEST_F(ProgramTest, HintTipFollowsThePointerWithItsTitleAndGoesWithTheLastHint)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    const std::string strXml = TempPath("velk-hint.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDNO));
    ::DeleteFileA(strXml.c_str());
    ASSERT_TRUE(BringToFront(velk));

    // The left button held on the recording: the tip with the slot's time
    // stamp, 15 pixels right of and below the pointer.
    const POINT pt = SlotPoint(velk, 3);
    ::SetCursorPos(pt.x - 2, pt.y);
    afxtest::PumpFor(100);
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpFor(200);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    HWND hTip = WaitForShownTip(velk);
    ASSERT_NE(hTip, nullptr) << "no tip at " << pt.x << "," << pt.y;
    // The title: the kind's string with the information icon.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return TipHasInfoTitle(hTip); }, 5000));
    EXPECT_TRUE(TipShowsTitle(hTip, HintTitle(487)));
    EXPECT_TRUE(TipTitled(velk, hTip, 487));
    SaveShot(NULL, "hint-tip");
    RECT rcTip = WindowRect(hTip);
    EXPECT_NEAR(rcTip.left, pt.x + 15, 2);
    EXPECT_NEAR(rcTip.top, pt.y + 15, 2);
    const std::string strText = WindowText(hTip);
    EXPECT_FALSE(strText.empty());
    // Its last line names the observation's resolution by the project's text
    // for it: none for 5 ms, which the project's own resolutions do not offer.
    const std::string strAufloesung = Lang() == "en" ? "\r\nResolution:  " : "\r\nAufl\xF6sung:  ";
    EXPECT_TRUE(strText.size() >= strAufloesung.size()
                && strText.compare(strText.size() - strAufloesung.size(), std::string::npos, strAufloesung) == 0)
        << strText;

    // Dragged to a later slot: the tip follows with that slot's text.
    const POINT pt2 = SlotPoint(velk, 9);
    MoveTo(pt, pt2);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            rcTip = WindowRect(hTip);
            return abs(rcTip.left - (pt2.x + 15)) <= 2 && ::IsWindowVisible(hTip);
        },
        5000))
        << rcTip.left << " for the pointer at " << pt2.x;
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(hTip) != strText; }, 5000)) << strText;

    // Released: no hint is left, the tip goes and takes its general title again.
    MouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hTip); }, 5000));
    EXPECT_TRUE(TipTitled(velk, hTip, 600));

    // Held again, then another view: no tip of the previous view stays.
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpFor(200);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hTip) != FALSE; }, 5000));
    velk.Command(32799);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hTip); }, 5000));
    MouseButton(MOUSEEVENTF_LEFTUP);
    ::SetCursorPos(0, 0);

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The online-trigger view's value column names in the program's tip the
// values it shows: current values first, then after each right click there
// the worst, the best and the current values again.
TEST_F(ProgramTest, OnlineTriggerValueColumnTipNamesTheValuesShown)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    const std::string strXml = TempPath("velk-wertspalte.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDNO));
    ::DeleteFileA(strXml.c_str());
    ASSERT_TRUE(BringToFront(velk));
    const bool bEn = Lang() == "en";
    const std::string astrText[4] = {bEn ? "Current values" : "Aktuelle Werte",
                                     bEn ? "Worst values" : "Schlechteste Werte", bEn ? "Best values" : "Beste Werte",
                                     bEn ? "Current values" : "Aktuelle Werte"};
    // The value column lies at x 543 .. 599 of the graphic, y 0 .. 235; left
    // of it the channels, where no tip of its own shows without a button held.
    const RECT rc = WindowRect(::GetDlgItem(ViewWnd(velk), 1147));
    const POINT ptSpalte = {rc.left + 575, rc.top + 150}, ptKanaele = {rc.left + 300, rc.top + 150};
    ::SetCursorPos(ptKanaele.x, ptKanaele.y);
    afxtest::PumpFor(200);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        MoveTo(ptKanaele, ptSpalte);
        std::string strShown;
        const bool bShown = afxtest::PumpUntil(
            [&] {
                for (HWND h : ShownTips(velk))
                    if ((strShown = WindowText(h)) == astrText[i])
                        return true;
                return false;
            },
            5000);
        EXPECT_TRUE(bShown) << "tip: \"" << strShown << "\"";
        if (i == 0)
            SaveShot(NULL, "value-column-tip");
        if (i == 3)
            break;
        MouseButton(MOUSEEVENTF_RIGHTDOWN);
        afxtest::PumpFor(100);
        MouseButton(MOUSEEVENTF_RIGHTUP);
        afxtest::PumpFor(200);
        MoveTo(ptSpalte, ptKanaele);
        afxtest::PumpFor(200);
    }
    ::SetCursorPos(0, 0);
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The critical limits dragged with the left button: the quality level of
// the all-nodes view's bars (a red line at 230 - 2 x level pixels of the
// graphic, handle at its left end) up by 10 pixels, and the noise-margin mark
// of the one-node view's voltmeter (a triangle on its scale) from 1.6 V over
// to the 2.0 V strip. The tip titled with the limit's kind shows its new
// value beside the pointer while the button is held and goes when it is
// released, and the tip takes its general title again.
TEST_F(ProgramTest, CriticalLimitsDraggedShowTheirHintsTitled)
{
    const bool bEn = Lang() == "en";
    const struct
    {
        UINT nAnsicht;
        int nGrafik;
        POINT ptGriff, ptZiel; // in the graphic
        UINT nKind;
        std::string strText;
    } faelle[] = {{32800, 1074, {35, 110}, {35, 100}, 492, " 65 %"},
                  {32801, 1072, {201, 63}, {241, 63}, 493, bEn ? "2.00 V" : "2,00 V"}};
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nKind);
        ASSERT_TRUE(SwitchTo(velk, f.nAnsicht, f.nGrafik));
        ASSERT_TRUE(BringToFront(velk));
        // A new project's limits: 60 % and 1.6 V.
        // The view may still lay out its controls after the switch: the
        // graphic's place is read again until its handle shows there.
        RECT rcGrafik = {};
        POINT ptGriff = {}, ptZiel = {};
        // The graphic places its handle when it draws it: the press waits for its red.
        auto rot = [&] {
            rcGrafik = WindowRect(::GetDlgItem(ViewWnd(velk), f.nGrafik));
            ptGriff = {rcGrafik.left + f.ptGriff.x, rcGrafik.top + f.ptGriff.y};
            ptZiel = {rcGrafik.left + f.ptZiel.x, rcGrafik.top + f.ptZiel.y};
            const RECT rc = {ptGriff.x, ptGriff.y, ptGriff.x + 1, ptGriff.y + 1};
            const DWORD c = ScreenPixels(rc)[0];
            return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80;
        };
        ASSERT_TRUE(afxtest::PumpUntil(rot, 5000)) << "no handle at " << ptGriff.x << "," << ptGriff.y;
        MoveTo(POINT{ptGriff.x - 4, ptGriff.y}, ptGriff);
        afxtest::PumpFor(100);
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MoveTo(ptGriff, ptZiel);
        HWND hTip = WaitForShownTip(velk);
        ASSERT_NE(hTip, nullptr) << "no tip for the handle at " << ptGriff.x << "," << ptGriff.y;
        EXPECT_TRUE(TipTitled(velk, hTip, f.nKind));
        EXPECT_TRUE(TipShowsTitle(hTip, HintTitle(f.nKind)));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(hTip) == f.strText; }, 5000)) << WindowText(hTip);
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                const RECT rc = WindowRect(hTip);
                return abs(rc.left - (ptZiel.x + 15)) <= 2 && abs(rc.top - (ptZiel.y + 15)) <= 2;
            },
            5000));
        SaveShot(NULL, "hint-limit-" + std::to_string(f.nKind));
        MouseButton(MOUSEEVENTF_LEFTUP);
        MoveTo(ptZiel, POINT{ptZiel.x + 3, ptZiel.y});
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hTip); }, 5000));
        EXPECT_TRUE(TipTitled(velk, hTip, 600));
        ::SetCursorPos(0, 0);
    }

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The screen colour of one point.
DWORD PixelAt(POINT pt)
{
    const RECT rc = {pt.x, pt.y, pt.x + 1, pt.y + 1};
    return ScreenPixels(rc)[0] & 0xFFFFFF;
}

// The oscilloscope of the online-trigger view measures a frame that the right
// button drags in its physical mode: the tip of the kind "Messung" follows
// the pointer. With the left button held on the recording first (its time
// stamp shows) and the pointer taken straight over to the oscilloscope (the
// recording keeps its hint while the pointer is off the graphic), both kinds
// are shown at once: the tip stays when the frame goes and goes with the
// last hint.
TEST_F(ProgramTest, MeasuringHintOfTheOscilloscopeAndTwoHintsAtOnce)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    const std::string strXml = TempPath("velk-hint2.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDNO));
    ::DeleteFileA(strXml.c_str());
    ASSERT_TRUE(BringToFront(velk));
    const RECT rcOszi = WindowRect(::GetDlgItem(ViewWnd(velk), 1168));
    // The physical mode: its button at 690..707, 30..47 of the graphic.
    const POINT ptPhys = {rcOszi.left + 698, rcOszi.top + 38};
    ASSERT_LT(ptPhys.x, rcOszi.right);
    MoveTo(POINT{ptPhys.x - 3, ptPhys.y}, ptPhys);
    PressButtonHere();
    // The frame from A to B; the tip stands right of and below B, off the frame.
    const POINT ptA = {rcOszi.left + 200, rcOszi.top + 40}, ptB = {rcOszi.left + 320, rcOszi.top + 100};
    const POINT ptMitte = {(ptA.x + ptB.x) / 2, (ptA.y + ptB.y) / 2};
    MoveTo(ptPhys, ptA);
    afxtest::PumpFor(300);
    const DWORD dwOhneRahmen = PixelAt(ptMitte);
    auto measure = [&] {
        MouseButton(MOUSEEVENTF_RIGHTDOWN);
        afxtest::PumpFor(100);
        MoveTo(ptA, ptB);
    };

    // The frame alone.
    measure();
    HWND hTip = WaitForShownTip(velk);
    ASSERT_NE(hTip, nullptr) << velk.OtherWindowsText();
    EXPECT_TRUE(TipShowsTitle(hTip, HintTitle(530)));
    EXPECT_TRUE(TipTitled(velk, hTip, 530));
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            const RECT rc = WindowRect(hTip);
            return abs(rc.left - (ptB.x + 15)) <= 2 && abs(rc.top - (ptB.y + 15)) <= 2;
        },
        5000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return PixelAt(ptMitte) != dwOhneRahmen; }, 5000));
    SaveShot(NULL, "hint-measuring");
    MouseButton(MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hTip); }, 5000));
    EXPECT_TRUE(TipTitled(velk, hTip, 600));

    // The time stamp held on the recording, then the frame beside it.
    const POINT ptSlot = SlotPoint(velk, 5);
    MoveTo(ptB, ptSlot);
    afxtest::PumpFor(200);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hTip) != FALSE; }, 5000));
    EXPECT_TRUE(TipShowsTitle(hTip, HintTitle(487)));
    EXPECT_TRUE(TipTitled(velk, hTip, 487));
    ::SetCursorPos(ptA.x, ptA.y);
    afxtest::PumpFor(200);
    measure();
    EXPECT_TRUE(afxtest::PumpUntil([&] { return PixelAt(ptMitte) != dwOhneRahmen; }, 5000));
    EXPECT_TRUE(TipShowsTitle(hTip, HintTitle(530)));
    EXPECT_TRUE(TipTitled(velk, hTip, 530));
    SaveShot(NULL, "hint-two-kinds");
    // The frame goes (its picture with it): the time stamp's hint keeps the tip.
    MouseButton(MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return PixelAt(ptMitte) == dwOhneRahmen; }, 5000));
    EXPECT_TRUE(::IsWindowVisible(hTip));
    // Back on the recording and released there: the last hint goes.
    ::SetCursorPos(ptSlot.x, ptSlot.y);
    afxtest::PumpFor(200);
    MoveTo(ptSlot, POINT{ptSlot.x + 2, ptSlot.y});
    EXPECT_TRUE(TipShowsTitle(hTip, HintTitle(487)));
    EXPECT_TRUE(TipTitled(velk, hTip, 487));
    MouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hTip); }, 5000));
    EXPECT_TRUE(TipTitled(velk, hTip, 600));
    ::SetCursorPos(0, 0);

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Ends the running recording: abort where the tester offers it, else stop
// and then abort (a stop may also end it after its pass); the take-over
// question after it is answered "no". TRUE when the program is idle again.
bool EndMeasuring(CVelkProcess& velk)
{
    auto idle = [&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); };
    velk.Command(32807);
    if (!afxtest::PumpUntil(idle, 5000)) {
        velk.Command(32980);
        afxtest::PumpUntil([&] { return idle() || (velk.HasButton(32981) && velk.ButtonEnabled(32981)); }, 30000);
        if (!idle())
            velk.Command(32981);
    }
    const bool bIdle = afxtest::PumpUntil(idle, 30000);
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);
    return bIdle;
}

// The colour of the LED: 'r', 'y', 'g', or '-' for grey (no coloured pixel).
char LedColour(HWND hLed)
{
    int anZahl[3] = {};
    for (DWORD c : ScreenPixels(WindowRect(hLed))) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        if (r > 150 && g < 110 && b < 110)
            anZahl[0]++;
        else if (r > 150 && g > 150 && b < 110)
            anZahl[1]++;
        else if (g > 130 && r < 110 && b < 110)
            anZahl[2]++;
    }
    const int nMax = std::max({anZahl[0], anZahl[1], anZahl[2]});
    if (nMax < 10)
        return '-';
    return nMax == anZahl[0] ? 'r' : nMax == anZahl[1] ? 'y' : 'g';
}

// The lit blocks of the staircase that the bar has room for: block k stands
// 4 + 9k pixels from the left, 8 wide, two pixels above the bottom; lit is
// coloured, unlit grey.
int LitBlocks(HWND hBar)
{
    RECT rcClient = {};
    ::GetClientRect(hBar, &rcClient);
    POINT ptOrigin = {0, 0};
    ::ClientToScreen(hBar, &ptOrigin);
    int n = 0;
    for (int k = 0; k < 10; k++) {
        const RECT rcBlock = {ptOrigin.x + 6 + 9 * k, ptOrigin.y + rcClient.bottom - 3, ptOrigin.x + 10 + 9 * k,
                              ptOrigin.y + rcClient.bottom - 2};
        if (12 + 9 * k > rcClient.right)
            break;
        bool bFarbig = false;
        for (DWORD c : ScreenPixels(rcBlock)) {
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            bFarbig = bFarbig || std::max({r, g, b}) - std::min({r, g, b}) > 40;
        }
        n += bFarbig ? 1 : 0;
    }
    return n;
}

TEST_F(SharedTesterTest, InfoBarLedFollowsTheBusStateAndTheStaircaseTheBusLoad)
{
    HWND hLed = CVelkProcess::FindChild(velk.m_hMain, 1024);
    HWND hBar = CVelkProcess::FindChild(velk.m_hMain, 1059);
    ASSERT_NE(hLed, nullptr);
    ASSERT_NE(hBar, nullptr);
    ASSERT_TRUE(BringToFront(velk));
    // The tester's bus state byte: 3 traffic (green, the load counts),
    // 2 static recessive (yellow), 1 static dominant (red), 4 undefined (grey).
    struct Fall
    {
        int nZustand;
        int nLast;
        char cLed;
        int nBloecke; // lit blocks (none without a valid load)
    };
    const Fall aFaelle[] = {{3, 20, 'g', 2}, {3, 73, 'g', 8}, {2, 50, 'y', 0},
                            {1, 50, 'r', 0}, {4, 50, '-', 0}, {3, 100, 'g', 10}};
    // The info bar gives the bar less room when its texts need more: the
    // blocks that fit.
    RECT rcClient = {};
    ::GetClientRect(hBar, &rcClient);
    const int nPlatz = std::min(10, (int)(rcClient.right - 12) / 9 + 1);
    EXPECT_GE(nPlatz, 5);
    for (Fall f : aFaelle) {
        f.nBloecke = std::min(f.nBloecke, nPlatz);
        emu.Send("bus 71301-00/12345 " + std::to_string(f.nZustand) + " " + std::to_string(f.nLast));
        EXPECT_TRUE(
            afxtest::PumpUntil([&] { return LedColour(hLed) == f.cLed && LitBlocks(hBar) == f.nBloecke; }, 10000))
            << "state " << f.nZustand << ", load " << f.nLast << ": LED " << LedColour(hLed) << ", blocks "
            << LitBlocks(hBar) << [&] {
                   POINT pt = {0, 0};
                   ::ClientToScreen(hBar, &pt);
                   RECT rcClient;
                   ::GetClientRect(hBar, &rcClient);
                   std::string str = "; bottom rows of the bar:";
                   for (int y = 4; y >= 1; y--) {
                       str += "\n";
                       const RECT rcZeile = {pt.x, pt.y + rcClient.bottom - y, pt.x + rcClient.right,
                                             pt.y + rcClient.bottom - y + 1};
                       for (DWORD c : ScreenPixels(rcZeile)) {
                           char sz[12];
                           snprintf(sz, sizeof(sz), " %06lX", (unsigned long)c);
                           str += sz;
                       }
                   }
                   return str;
               }();
        EXPECT_EQ(::IsWindowEnabled(hBar) != FALSE, f.nZustand == 3) << f.nZustand;
    }
    // During a measurement, for a look by hand.
    emu.Send("bus 71301-00/12345 3 47");
    StartMeasuring();
    afxtest::PumpUntil([&] { return LitBlocks(hBar) == std::min(5, nPlatz); }, 10000);
    SaveShot(velk.m_hMain, "infobar-measuring");
    emu.Send("bus 71301-00/12345 -1 20");
    EXPECT_TRUE(EndMeasuring(velk));
    // The same in a theme of another family, then back (the themes are
    // chosen between measurements: the theme button is disabled during one).
    UINT nTheme = 0;
    afxtest::PumpUntil([&] { return (nTheme = CurrentTheme(velk)) != 0; }, 10000);
    const UINT nAndere = nTheme == 29767 ? 29758 : 29767;
    if (nTheme != 0 && ChooseTheme(velk, nAndere)) {
        emu.Send("bus 71301-00/12345 3 47");
        StartMeasuring();
        afxtest::PumpUntil([&] { return LitBlocks(hBar) == std::min(5, nPlatz); }, 10000);
        SaveShot(velk.m_hMain, "infobar-measuring-" + std::to_string(nAndere));
        emu.Send("bus 71301-00/12345 -1 20");
        EXPECT_TRUE(EndMeasuring(velk));
        EXPECT_TRUE(ChooseTheme(velk, nTheme));
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// The info bar's dialog (the parent of its LED).
HWND InfoBar(CVelkProcess& velk)
{
    return ::GetParent(CVelkProcess::FindChild(velk.m_hMain, 1024));
}

// Real clicks (of the right button when bRight) at the centre of a field;
// two come as a double click.
void ClickField(HWND hField, bool bRight = false, int nClicks = 1)
{
    const RECT rc = WindowRect(hField);
    const POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    MoveTo(POINT{pt.x - 3, pt.y}, pt);
    for (int i = 0; i < nClicks; i++)
        PressButtonHere(bRight);
}

// The bus-state texts of the info bar.
std::string BusStateText(int nState)
{
    const bool bEn = Lang() == "en";
    switch (nState) {
        case 2: return bEn ? "Bus statically recessive" : "Bus statisch rezessiv";
        case 3: return bEn ? "Level changes on\nthe bus" : "Pegelwechsel auf Bus\nvorhanden";
        default: return std::string();
    }
}

// The switch turns the bus-load recording on (view 1's box follows); a double
// click on the bar starts the recording again and view 1 shows it at once
// (the tester reports only changes, so no bus information comes on its own);
// a right click on the error-frame fields switches between totals and counts
// per second and stores the mode.
TEST_F(SharedTesterTest, InfoBarClicksSwitchResetAndToggleTheirFields)
{
    ASSERT_TRUE(SwitchTo(velk, 32799, 1152));
    HWND hView = ViewWnd(velk);
    HWND hInfo = InfoBar(velk);
    ASSERT_NE(hInfo, nullptr);
    HWND hBar = ::GetDlgItem(hInfo, 1059);
    ASSERT_TRUE(BringToFront(velk));
    auto feld = [&](int nID) { return WindowText(::GetDlgItem(hView, nID)); };
    EXPECT_EQ(SendToProgram(::GetDlgItem(hView, 1152), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ClickField(::GetDlgItem(hInfo, 1168));
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return SendToProgram(::GetDlgItem(hView, 1152), BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5000));
    // Recorded: 73, then 20.
    for (int nLast : {73, 20}) {
        emu.Send("bus 71301-00/12345 3 " + std::to_string(nLast));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return feld(1155) == std::to_string(nLast) + " %"; }, 10000))
            << nLast << ": " << feld(1155);
    }
    EXPECT_EQ(feld(1154), "20 %");
    EXPECT_EQ(feld(1156), "73 %");

    ClickField(hBar, false, 2);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return feld(1154) == "-" && feld(1155) == "-" && feld(1156) == "-"; }, 5000))
        << feld(1154) << " / " << feld(1155) << " / " << feld(1156);
    emu.Send("bus 71301-00/12345 3 30");
    EXPECT_TRUE(afxtest::PumpUntil([&] { return feld(1156) == "30 %"; }, 10000)) << feld(1156);

    // The mode starts at 0 (totals): right clicks on the values and on the labels.
    HWND hWerte = ::GetDlgItem(hInfo, 1031);
    const struct
    {
        int nID;
        const char* pszMode;
    } aKlicks[] = {{1031, "1"}, {1033, "0"}};
    for (const auto& klick : aKlicks) {
        ClickField(::GetDlgItem(hInfo, klick.nID), true);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return GetOption("ErrorFrameDisplayMode") == klick.pszMode; }, 5000))
            << klick.nID << ": " << GetOption("ErrorFrameDisplayMode");
        const bool bProSekunde = strcmp(klick.pszMode, "1") == 0;
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] { return (WindowText(hWerte).find(" / s") != std::string::npos) == bProSekunde; }, 5000))
            << klick.nID << ": " << WindowText(hWerte);
        // The release goes on to the bar as well, which opens its menu of
        // bars: it goes again before the next click.
        const RECT rcMenu = WaitForPopupMenu(velk);
        EXPECT_FALSE(::IsRectEmpty(&rcMenu)) << velk.OtherWindowsText();
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; }, 5000))
            << velk.OtherWindowsText();
    }
    ::SetCursorPos(0, 0);
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// A double click on the error-frame labels or values resets the tester's
// counters (one counter command; the emulated tester then reports totals of
// 0) and the document's statistics (view 1's maxima start again from the
// next count), not the bus load's.
TEST_F(SharedTesterTest, InfoBarDoubleClickOnTheErrorFramesResetsTheirCounters)
{
    ASSERT_TRUE(SwitchTo(velk, 32799, 1152));
    HWND hView = ViewWnd(velk);
    HWND hInfo = InfoBar(velk);
    ASSERT_NE(hInfo, nullptr);
    HWND hWerte = ::GetDlgItem(hInfo, 1031);
    ASSERT_TRUE(BringToFront(velk));
    auto feld = [&](int nID) { return WindowText(::GetDlgItem(hView, nID)); };
    // Both recordings on through the info bar's switches.
    for (int nSchalter : {1167, 1168}) {
        ClickField(::GetDlgItem(hInfo, nSchalter));
        ::SetCursorPos(0, 0);
    }
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            return SendToProgram(::GetDlgItem(hView, 1153), BM_GETCHECK, 0, 0) == BST_CHECKED
                   && SendToProgram(::GetDlgItem(hView, 1152), BM_GETCHECK, 0, 0) == BST_CHECKED;
        },
        5000));
    const bool bProSekunde = GetOption("ErrorFrameDisplayMode") == "1";
    // Maxima 7 and 3 per second, then 2 and 1; a bus load of 40 %, then 20 %.
    emu.Send("bus 71301-00/12345 3 40");
    emu.Send("errorframes 71301-00/12345 321 12 7 3");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return feld(1159) == "7" && feld(1156) == "40 %"; }, 10000))
        << feld(1159) << ", " << feld(1156);
    emu.Send("bus 71301-00/12345 3 20");
    emu.Send("errorframes 71301-00/12345 321 12 2 1");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return feld(1158) == "2" && feld(1155) == "20 %"; }, 10000))
        << feld(1158) << ", " << feld(1155);
    EXPECT_EQ(feld(1165), "321");
    EXPECT_EQ(feld(1161), "12");
    EXPECT_EQ(feld(1159), "7");
    EXPECT_EQ(WindowText(hWerte), bProSekunde ? "2 / s\r\n1 / s" : "321\r\n12");
    auto befehle = [&] { return emu.InfoNumber("71301-00/12345", "errorframecounter"); };
    const int nVorher = befehle();
    ASSERT_GE(nVorher, 1); // (the model's own at the connection)

    // On the labels, then on the values.
    int nKlicks = 0;
    for (int nID : {1033, 1031}) {
        ClickField(::GetDlgItem(hInfo, nID), false, 2);
        ::SetCursorPos(0, 0);
        ++nKlicks;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return befehle() == nVorher + nKlicks; }, 10000))
            << nID << ": " << befehle();
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                return feld(1165) == "0" && feld(1161) == "0" && feld(1159) == "2" && feld(1167) == "1"
                       && WindowText(hWerte) == (bProSekunde ? "2 / s\r\n1 / s" : "0\r\n0");
            },
            10000))
            << nID << ": totals " << feld(1165) << " / " << feld(1161) << ", maxima " << feld(1159) << " / "
            << feld(1167) << ", info bar " << WindowText(hWerte);
        EXPECT_EQ(feld(1156), "40 %") << nID;
        // Counting again for the second double click.
        emu.Send("errorframes 71301-00/12345 55 6 5 4");
        EXPECT_TRUE(afxtest::PumpUntil([&] { return feld(1159) == "5"; }, 10000)) << feld(1159);
        emu.Send("errorframes 71301-00/12345 55 6 2 1");
        EXPECT_TRUE(afxtest::PumpUntil([&] { return feld(1158) == "2"; }, 10000)) << feld(1158);
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// A tester whose bus state is not known yet (state code 0): the info bar
// still shows the error frames it counts (the fields disabled, as without a
// bus state). The refreshes that bus information brings leave the CAN-type
// logo alone (its image and place are taken from the document when it
// changes, not at each refresh).
TEST_F(ProgramTest, InfoBarShowsErrorFramesWithoutABusStateAndKeepsItsLogoAtRefreshes)
{
    CEmulatorProcess emu;
    ASSERT_TRUE(emu.Start("71301-00/12345"));
    ASSERT_TRUE(emu.SendAndWait("bus 71301-00/12345 0 0"));
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("pipe", "/View=4", emu.m_strPipe.c_str()));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    HWND hInfo = InfoBar(velk);
    ASSERT_NE(hInfo, nullptr);
    HWND hWerte = ::GetDlgItem(hInfo, 1031), hLogo = ::GetDlgItem(hInfo, 1032);
    const bool bProSekunde = GetOption("ErrorFrameDisplayMode") == "1";
    emu.Send("errorframes 71301-00/12345 321 12 7 3");
    EXPECT_TRUE(
        afxtest::PumpUntil([&] { return WindowText(hWerte) == (bProSekunde ? "7 / s\r\n3 / s" : "321\r\n12"); }, 10000))
        << WindowText(hWerte);
    EXPECT_FALSE(::IsWindowEnabled(hWerte));
    EXPECT_EQ(WindowText(::GetDlgItem(hInfo, 1030)), "");

    // The logo taken 3 pixels lower: taking the document's logo again would
    // put it back (2 pixels from the top for this CAN type).
    auto logoTop = [&] {
        POINT pt = {0, WindowRect(hLogo).top};
        ::ScreenToClient(hInfo, &pt);
        return (int)pt.y;
    };
    ASSERT_EQ(logoTop(), 2);
    POINT ptLogo = {WindowRect(hLogo).left, 0};
    ::ScreenToClient(hInfo, &ptLogo);
    ASSERT_TRUE(PlaceProgramWindow(hLogo, NULL, ptLogo.x, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_EQ(logoTop(), 5);
    // Three refreshes, each seen in the error-frame field.
    for (int nGesamt : {400, 401, 402}) {
        emu.Send("errorframes 71301-00/12345 " + std::to_string(nGesamt) + " 12 " + std::to_string(nGesamt - 390)
                 + " 3");
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                return WindowText(hWerte)
                       == (bProSekunde ? std::to_string(nGesamt - 390) + " / s\r\n3 / s"
                                       : std::to_string(nGesamt) + "\r\n12");
            },
            10000))
            << WindowText(hWerte);
    }
    EXPECT_EQ(logoTop(), 5);
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// View 1 runs the wiring test with the configuration sheet flag set: the info
// bar keeps what it showed while view 1 goes on taking the bus information,
// and refreshes once the sheet is closed.
TEST_F(SharedTesterTest, InfoBarStandsStillWhileTheWiringTestSheetIsOpen)
{
    ASSERT_TRUE(SwitchTo(velk, 32799, 1152));
    HWND hView = ViewWnd(velk);
    HWND hInfo = InfoBar(velk);
    ASSERT_NE(hInfo, nullptr);
    HWND hZustand = ::GetDlgItem(hInfo, 1030), hBar = ::GetDlgItem(hInfo, 1059), hLed = ::GetDlgItem(hInfo, 1024);
    ASSERT_TRUE(BringToFront(velk));
    // With the recording on, view 1 shows each bus information's load.
    ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hView, 1152), BST_CHECKED));
    // The LED is read from the screen: no tip of a control under the pointer
    // may lie over it.
    ::SetCursorPos(0, 0);
    emu.Send("bus 71301-00/12345 2 0");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return WindowText(hZustand) == BusStateText(2); }, 20000))
        << WindowText(hZustand);
    // (The button asks for a bus without supply voltage, which the emulated
    // tester always has: its command goes to the view.)
    ClickInView(velk, 1128);
    HWND hSheet = NULL;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && ::GetDlgItem(h, 0x3024) != NULL)
                    return (hSheet = h) != NULL;
            return false;
        },
        20000));
    // Two loads one after the other: once view 1 shows the second, the info
    // bar has had the first.
    for (int nLast : {45, 46}) {
        emu.Send("bus 71301-00/12345 3 " + std::to_string(nLast));
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] { return WindowText(::GetDlgItem(hView, 1155)) == std::to_string(nLast) + " %"; }, 10000))
            << nLast;
    }
    EXPECT_EQ(WindowText(hZustand), BusStateText(2));
    EXPECT_FALSE(::IsWindowEnabled(hBar));
    // The LED is read from the screen: the sheet's windows (with the service
    // mode on, its debug window too) are moved off it first.
    auto ueberLed = [&](HWND h) {
        RECT rcLed = WindowRect(hLed), rc = WindowRect(h), rcBoth;
        return ::IntersectRect(&rcBoth, &rcLed, &rc) != FALSE;
    };
    for (HWND h : velk.Visible())
        if (h != velk.m_hMain && ueberLed(h))
            ::SetWindowPos(h, NULL, WindowRect(hInfo).right + 20, WindowRect(h).top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && ueberLed(h))
                    return false;
            return true;
        },
        5000))
        << velk.OtherWindowsText();
    // (Uncovered, the LED paints again.)
    EXPECT_TRUE(afxtest::PumpUntil([&] { return LedColour(hLed) == 'y'; }, 5000))
        << LedColour(hLed) << "; " << velk.OtherWindowsText();

    ClickItem(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    // The next bus information after the sheet refreshes everything.
    emu.Send("bus 71301-00/12345 3 47");
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return WindowText(hZustand) == BusStateText(3) && ::IsWindowEnabled(hBar) && LedColour(hLed) == 'g'; },
        10000))
        << WindowText(hZustand) << ", LED " << LedColour(hLed);
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// The wiring test and its results open from the segment configuration view
// only (which marks the sheet open for the info bar): sent to the frame while
// another view is active, their commands open nothing. (A sheet that opened
// would hold the send until it closed.)
TEST_F(SharedTesterTest, WiringTestCommandsOpenNothingOutsideTheSegmentView)
{
    ASSERT_TRUE(SwitchTo(velk, 32800, 1149));
    for (UINT nCommand : {1128u, 1130u}) {
        DWORD_PTR r = 0;
        EXPECT_TRUE(::SendMessageTimeoutA(velk.m_hMain, WM_COMMAND, nCommand, 0, SMTO_NORMAL, 30000, &r))
            << nCommand << ": " << velk.OtherWindowsText();
        EXPECT_EQ(velk.OtherWindows(), 0) << nCommand << ": " << velk.OtherWindowsText();
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// A DeviceNet project of the file format's schema 4, byte by byte: only the
// standard measurement and one inactive node.
std::vector<unsigned char> DeviceNetProjekt()
{
    static const char szHex[] =
        "FFFF040016004356454C4B446F63446174656E4465766963654E6574FFFF04000F00434D657373756E67656E4C69737465000000"
        "00000000000000000000000000000000000600000001000000FFFF04001000435465696C6E65686D65724C697374650000000000"
        "000000FFFF04001D00435465696C6E65686D65724F6E6C696E655472696767657244756D6D791C5465696C6E65686D65724F6E6C"
        "696E655472696767657244756D6D7901000000FFFFFFFF000000000100FFFF04000F00434D6573734F626A656B74416C6C650100"
        "FFFF04001400435465696C6E65686D65724465766963654E65740656656E74696C00000000FFFFFFFF3F00000001000980044E65"
        "747A010000003C000000400600000E0000001C00000002000000204E00000000000000000000000000000000000000000000F0BF"
        "000000000000F0BFFFFF000100000001000000010000000100000001000000010000000100000001000000010000000100000001"
        "00000001000000010000000100000000010000000100000001000000010000000100000001000000010000000100000001000000"
        "01000000640001000000010000000100000001000000010000000100000001000000010000000000000000000000000000000000"
        "0000000000000000000001000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
        "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF7F0100000000000000010000000100000001000000010000000100000001000000"
        "010000000100000000000000FFFFFFFFFFFFFFFF00000000";
    std::vector<unsigned char> bytes;
    for (size_t i = 0; szHex[i] != 0 && szHex[i + 1] != 0; i += 2)
        bytes.push_back((unsigned char)strtoul(std::string(szHex + i, 2).c_str(), NULL, 16));
    return bytes;
}

// Without a tester no bus information comes: File New and Open still bring
// the project's CAN-type logo (DeviceNet's at the top, the others 2 pixels
// lower) and its recording switches (off in a new or opened project) into the
// info bar.
TEST_F(ProgramTest, InfoBarTakesOverTheProjectAfterNewAndOpenWithoutATester)
{
    const std::string strCan = TempPath("shelltest_infobar_can.velk");
    const std::string strDeviceNet = TempPath("shelltest_infobar_devicenet.velk");
    ::DeleteFileA(strCan.c_str());
    const std::vector<unsigned char> devicenet = DeviceNetProjekt();
    ASSERT_EQ(devicenet.size(), 596u);
    WriteText(strDeviceNet, std::string(devicenet.begin(), devicenet.end()));
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("0"));
    HWND hInfo = InfoBar(velk);
    ASSERT_NE(hInfo, nullptr);
    HWND hLogo = ::GetDlgItem(hInfo, 1032), hSchalter = ::GetDlgItem(hInfo, 1168);
    ASSERT_TRUE(BringToFront(velk));
    auto logoOben = [&] { return WindowRect(hLogo).top - WindowRect(hInfo).top; };
    auto bild = [&](HWND h) { return ScreenPixels(WindowRect(h)); };
    ASSERT_TRUE(afxtest::PumpUntil([&] { return logoOben() == 2; }, 5000)) << logoOben();
    const std::vector<DWORD> logoCan = bild(hLogo), aus = bild(hSchalter);

    ASSERT_TRUE(SaveAsByDialog(velk, strCan));

    // The recording switched on (a project does not keep it): File New and
    // Open each bring it back off.
    auto einschalten = [&] {
        ClickField(hSchalter);
        // (No tip over the switch.)
        ::SetCursorPos(0, 0);
        return afxtest::PumpUntil([&] { return bild(hSchalter) != aus; }, 5000);
    };
    ASSERT_TRUE(einschalten());
    velk.Command(57600);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return bild(hSchalter) == aus; }, 5000));
    ASSERT_TRUE(einschalten());

    // Opened: the DeviceNet project's logo at the top, then the CAN project's
    // logo again.
    velk.Command(57601);
    ASSERT_TRUE(ConfirmFileDialog(velk, strDeviceNet));
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return logoOben() == 0 && bild(hLogo) != logoCan && bild(hSchalter) == aus; }, 5000))
        << "logo at " << logoOben() << (bild(hLogo) == logoCan ? ", the CAN logo" : "")
        << (bild(hSchalter) == aus ? "" : ", switch not off");
    SaveShot(hInfo, "infobar-devicenet");
    // A new project is a CAN project again.
    velk.Command(57600);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return logoOben() == 2 && bild(hLogo) == logoCan; }, 5000))
        << "logo at " << logoOben() << velk.OtherWindowsText();
    velk.Command(57601);
    ASSERT_TRUE(ConfirmFileDialog(velk, strCan));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return logoOben() == 2 && bild(hLogo) == logoCan; }, 5000))
        << "logo at " << logoOben();
    EXPECT_TRUE(velk.CloseAndWait());
    ::DeleteFileA(strCan.c_str());
    ::DeleteFileA(strDeviceNet.c_str());
}

// The print, preview, page-setup and export commands while a measurement runs:
// nothing opens; the about box asked for after them comes alone. Ctrl+P prints
// nothing then, and opens the record's settings once the measurement is over.
TEST_F(SharedTesterTest, PrintCommandsAndCtrlPDoNothingWhileMeasuring)
{
    const std::string strEinstellungen =
        Lang() == "en" ? "Print test record - Settings" : "Prüfprotokoll drucken - Einstellungen";
    StartMeasuring();
    EXPECT_FALSE(velk.ButtonEnabled(32970));
    EXPECT_FALSE(velk.ButtonEnabled(32972));
    ASSERT_TRUE(BringToFront(velk));
    const std::vector<std::string> vorher = afxtest::PrintJobs();
    for (UINT nCommand : {32969u, 32970u, 32971u, 32972u, 32989u, 32958u, 57607u})
        velk.Command(nCommand);
    // Ctrl+P by the keyboard.
    Chord({VK_CONTROL}, 'P', [] { return false; }, 500);
    HWND hAbout = velk.OpenAboutBox();
    ASSERT_NE(hAbout, nullptr) << velk.OtherWindowsText();
    EXPECT_EQ(velk.OtherWindows(), 1) << velk.OtherWindowsText();
    ClickItem(hAbout, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
    EXPECT_EQ(afxtest::PrintJobs(), vorher);

    ASSERT_TRUE(EndMeasuring(velk));
    EXPECT_TRUE(velk.ButtonEnabled(32972));
    // Idle: Ctrl+P asks for the record's settings.
    ASSERT_TRUE(BringToFront(velk));
    HWND hEinstellungen = NULL;
    EXPECT_TRUE(Chord(
        {VK_CONTROL}, 'P', [&] { return (hEinstellungen = velk.FindWindowTitled(strEinstellungen)) != NULL; }, 10000))
        << velk.OtherWindowsText();
    if (hEinstellungen != NULL) {
        ClickItem(hEinstellungen, IDCANCEL);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hEinstellungen); }));
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// The remembered answer of a do-not-ask-again box; 0 when there is none.
DWORD StoredAnswer(const char* pszName)
{
    HKEY hKey;
    DWORD dw = 0, cb = sizeof(dw);
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, (RegKey() + "\\DoNotAskAgainMessageBox").c_str(), 0, KEY_READ, &hKey)
        == ERROR_SUCCESS) {
        if (::RegQueryValueExA(hKey, pszName, NULL, NULL, (BYTE*)&dw, &cb) != ERROR_SUCCESS)
            dw = 0;
        ::RegCloseKey(hKey);
    }
    return dw;
}

// Closing with an unsaved standard measurement asks through the box with the
// "do not ask again" check; "no" keeps the program; once the box is ticked,
// the next close asks nothing.
// The five views of the frame (the active one as the first pane, the others
// by their templates' ids) carry the themed dialog texture, the tab pane's
// texture where visual styles draw. The visual-styles library keeps a
// window's texture flags in its window property "ux_dialogtheme" (its query
// answers TRUE also for a window it was never asked about).
TEST_F(ProgramTest, TheFiveViewsCarryTheThemedDialogTexture)
{
    ::LoadLibraryA("uxtheme.dll");
    const ATOM atomTextur = ::GlobalFindAtomA("ux_dialogtheme");
    ASSERT_NE(atomTextur, 0);
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    for (int nID : {0xE900, 149, 151, 153, 155}) {
        HWND hView = ::GetDlgItem(velk.m_hMain, nID);
        ASSERT_NE(hView, nullptr) << nID;
        EXPECT_EQ((DWORD_PTR)(ETDT_ENABLE | ETDT_USETABTEXTURE), (DWORD_PTR)::GetPropA(hView, MAKEINTATOM(atomTextur)))
            << nID;
    }
    EXPECT_TRUE(velk.CloseAndWait());
}

// The fifth view's menu command and tool-bar command (both taken off the bars
// at start) switch to it as the other view commands switch to theirs.
TEST_F(ProgramTest, TheFifthViewsCommandsSwitchToIt)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    const std::string strTitel = Lang() == "en" ? " - View 5" : " - Ansicht 5";
    auto fuenfte = [&] {
        const std::string s = WindowText(velk.m_hMain);
        return s.size() > strTitel.size() && s.compare(s.size() - strTitel.size(), strTitel.size(), strTitel) == 0
               && ::GetDlgItem(velk.m_hMain, 155) == NULL && ::GetDlgItem(velk.m_hMain, 130) != NULL;
    };
    for (UINT nCommand : {32803u, 32977u}) {
        velk.Command(32799);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetDlgItem(velk.m_hMain, 130) == NULL; }, 10000)) << nCommand;
        EXPECT_FALSE(fuenfte());
        velk.Command(nCommand);
        EXPECT_TRUE(afxtest::PumpUntil(fuenfte, 10000)) << nCommand << ": " << WindowText(velk.m_hMain);
    }
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ProgramTest, CloseQuestionAboutUnsavedMeasurementIsRememberedOnceTicked)
{
    ForgetAnswer("MessdatenVorhanden");
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    const std::string strXml = TempPath("velk-close.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDNO));
    ::DeleteFileA(strXml.c_str());
    const std::string strFrage =
        Lang() == "en" ? "Note: Unsaved Measurement Data" : "Hinweis: Ungespeicherte Messdaten";
    for (bool bAnkreuzen : {false, true}) {
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        HWND hBox = NULL;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(strFrage)) != NULL; }, 10000))
            << velk.OtherWindowsText();
        HWND hCheck = ::GetDlgItem(hBox, 666);
        ASSERT_NE(hCheck, nullptr);
        EXPECT_NE(::GetDlgItem(hBox, IDYES), nullptr);
        if (bAnkreuzen) {
            ASSERT_TRUE(ClickCheckTo(hCheck, BST_CHECKED));
            SaveShot(hBox, "close-question");
        }
        ClickItem(hBox, IDNO);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hBox); }));
        afxtest::PumpFor(300);
        EXPECT_EQ(::WaitForSingleObject(velk.m_pi.hProcess, 0), (DWORD)WAIT_TIMEOUT);
    }
    EXPECT_EQ(StoredAnswer("MessdatenVorhanden"), 1u);

    // The close now goes on without the question (the project's save
    // question is answered "no").
    bool bGefragt = false;
    ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            if (::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
                return true;
            for (HWND h : velk.Visible()) {
                const bool bFrage = WindowText(h) == strFrage;
                bGefragt = bGefragt || bFrage;
                if (bFrage
                    || (h != velk.m_hMain && ::GetDlgItem(h, IDCANCEL) != NULL && ::GetDlgItem(h, IDNO) != NULL)) {
                    ClickItem(h, bFrage ? IDYES : IDNO);
                    afxtest::PumpUntil([&] { return !::IsWindow(h); }, 5000);
                }
            }
            return false;
        },
        30000));
    EXPECT_FALSE(bGefragt);
    EXPECT_EQ(velk.ExitCode(), 0u);
    ForgetAnswer("MessdatenVorhanden");
}

TEST_F(ProgramTest, FrameDraggedNearTheWorkAreasEdgeSnapsUnlessShiftIsHeld)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(BringToFront(velk));
    RECT rcWork = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // The caption must be reachable: the frame starts centred.
    RECT rc = WindowRect(velk.m_hMain);
    ASSERT_GT(rc.left, rcWork.left + 40);
    ASSERT_GT(rc.top, rcWork.top + 40);

    // With Shift held the frame goes exactly where it is dragged: 6 pixels
    // from the left and 7 from the top edge.
    EXPECT_TRUE(DragFrame(velk.m_hMain, rcWork.left + 6 - rc.left, rcWork.top + 7 - rc.top, true));
    rc = WindowRect(velk.m_hMain);
    EXPECT_EQ(rc.left, rcWork.left + 6);
    EXPECT_EQ(rc.top, rcWork.top + 7);
    // Without, an edge within 10 pixels jumps onto the work area's edge.
    EXPECT_TRUE(DragFrame(velk.m_hMain, 3, 1, false));
    rc = WindowRect(velk.m_hMain);
    EXPECT_EQ(rc.left, rcWork.left);
    EXPECT_EQ(rc.top, rcWork.top);
    // Farther than 10 pixels it stays where it was dragged.
    EXPECT_TRUE(DragFrame(velk.m_hMain, 30, 40, false));
    rc = WindowRect(velk.m_hMain);
    EXPECT_EQ(rc.left, rcWork.left + 30);
    EXPECT_EQ(rc.top, rcWork.top + 40);
    // The right edge snaps as well.
    EXPECT_TRUE(DragFrame(velk.m_hMain, rcWork.right - 8 - rc.right, 0, false));
    rc = WindowRect(velk.m_hMain);
    EXPECT_EQ(rc.right, rcWork.right);
    SaveShot(NULL, "snapped");
    ::SetCursorPos(0, 0);

    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Move chosen from the system menu (the keyboard's form of the command): the
// arrow keys take the frame 8 pixels a step to within 10 pixels of the work
// area's left edge, and it stays exactly there, unsnapped.
// The bars of a first start (no stored arrangement) stand at the top, each in
// a row of its own in the order menu, tool and info bar, with the view below
// them and the logo right of the tool bar; a second start puts them back where
// the first one left them.
TEST_F(ProgramTest, BarsOfAFirstStartStandInTheirRowsAndComeBackThere)
{
    struct Placement
    {
        RECT rcMenu, rcTool, rcInfo, rcDock, rcView;
        bool InRows() const
        {
            for (const RECT& rc : {rcMenu, rcTool, rcInfo})
                if (rc.bottom <= rc.top || rc.left != rcDock.left)
                    return false;
            return rcMenu.top == rcDock.top && rcTool.top == rcMenu.bottom && rcInfo.top == rcTool.bottom
                   && rcDock.bottom == rcInfo.bottom && rcView.top == rcDock.bottom;
        }
        bool operator==(const Placement& o) const
        {
            return ::EqualRect(&rcMenu, &o.rcMenu) && ::EqualRect(&rcTool, &o.rcTool) && ::EqualRect(&rcInfo, &o.rcInfo)
                   && ::EqualRect(&rcDock, &o.rcDock) && ::EqualRect(&rcView, &o.rcView);
        }
        std::string Text() const
        {
            std::string s;
            for (const RECT& rc : {rcMenu, rcTool, rcInfo, rcDock, rcView})
                s += " (" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ";" + std::to_string(rc.right)
                     + "," + std::to_string(rc.bottom) + ")";
            return s;
        }
    };
    auto placement = [](HWND hMain) {
        HWND hTop = ::GetDlgItem(hMain, AFX_IDW_DOCKBAR_TOP);
        return Placement{WindowRect(::GetDlgItem(hTop, 32985)), WindowRect(::GetDlgItem(hTop, 32986)),
                         WindowRect(::GetDlgItem(hTop, 32987)), WindowRect(hTop),
                         WindowRect(::GetDlgItem(hMain, AFX_IDW_PANE_FIRST))};
    };
    Placement first = {};
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345"));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return (first = placement(velk.m_hMain)).InRows(); }, 10000))
            << "menu, tool, info bar, top dock bar, view:" << first.Text();
        HWND hLogo = ::GetDlgItem(velk.m_hMain, 0xFFFF);
        if (hLogo != NULL && ::IsWindowVisible(hLogo)) {
            const RECT rcLogo = WindowRect(hLogo);
            EXPECT_GE(rcLogo.left, first.rcTool.right);
            EXPECT_GE(rcLogo.top, first.rcTool.top);
            EXPECT_LE(rcLogo.bottom, first.rcTool.bottom);
        }
        EXPECT_TRUE(velk.CloseAndWait());
        EXPECT_EQ(velk.ExitCode(), 0u);
    }
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    Placement again = {};
    EXPECT_TRUE(afxtest::PumpUntil([&] { return (again = placement(velk.m_hMain)) == first; }, 10000))
        << "first:" << first.Text() << "\nagain:" << again.Text();
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// A bar hidden by its command stays hidden at the next start, and the bars
// and the view stand where they stood in the frame (which the start centres
// again): the info bar in the tool bar's row.
TEST_F(ProgramTest, ToolBarHiddenByItsCommandStaysHiddenAtTheNextStart)
{
    // The frame's size, then menu bar, info bar, view and status bar from its corner.
    auto rects = [](HWND hMain) {
        HWND hTop = ::GetDlgItem(hMain, AFX_IDW_DOCKBAR_TOP);
        std::vector<RECT> v = {
            WindowRect(hMain), WindowRect(::GetDlgItem(hTop, 32985)), WindowRect(::GetDlgItem(hTop, 32987)),
            WindowRect(::GetDlgItem(hMain, AFX_IDW_PANE_FIRST)), WindowRect(::GetDlgItem(hMain, AFX_IDW_STATUS_BAR))};
        const POINT ptFrame = {v[0].left, v[0].top};
        for (RECT& rc : v)
            ::OffsetRect(&rc, -ptFrame.x, -ptFrame.y);
        return v;
    };
    auto text = [](const std::vector<RECT>& v) {
        std::string s;
        for (const RECT& rc : v)
            s += " (" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ";" + std::to_string(rc.right) + ","
                 + std::to_string(rc.bottom) + ")";
        return s;
    };
    auto toolBarShown = [](HWND hMain) {
        HWND hTool = CVelkProcess::FindChild(hMain, 32986);
        return hTool != NULL && ::IsWindowVisible(hTool);
    };
    std::vector<RECT> before;
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345"));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return toolBarShown(velk.m_hMain); }, 10000));
        const RECT rcView = rects(velk.m_hMain)[3];
        velk.Command(32986);
        // The frame has fitted itself round the view again, which keeps its
        // size: the status bar ends at the frame's client bottom. (Read too
        // early, the bars stood in their rows for the lower frame while the
        // frame was still as high as with the tool bar: 40 pixels more.)
        auto clientBottom = [](HWND hMain) {
            RECT rcClient, rcFrame;
            ::GetClientRect(hMain, &rcClient);
            ::MapWindowPoints(hMain, NULL, (POINT*)&rcClient, 2);
            ::GetWindowRect(hMain, &rcFrame);
            return rcClient.bottom - rcFrame.top;
        };
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                before = rects(velk.m_hMain);
                return !toolBarShown(velk.m_hMain) && before[2].top == before[1].bottom
                       && before[3].top == before[2].bottom && before[3].bottom == before[4].top
                       && before[3].bottom - before[3].top == rcView.bottom - rcView.top
                       && before[4].bottom == clientBottom(velk.m_hMain);
            },
            10000))
            << "frame, menu, info bar, view, status bar:" << text(before)
            << " client bottom: " << clientBottom(velk.m_hMain);
        EXPECT_TRUE(velk.CloseAndWait());
        EXPECT_EQ(velk.ExitCode(), 0u);
    }
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    std::vector<RECT> again;
    auto same = [&] {
        for (size_t i = 0; i < before.size(); ++i)
            if (!::EqualRect(&before[i], &again[i]))
                return false;
        return true;
    };
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            again = rects(velk.m_hMain);
            return same();
        },
        10000))
        << "before:" << text(before) << "\nagain: " << text(again);
    EXPECT_FALSE(toolBarShown(velk.m_hMain));
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, FrameMovedWithTheKeyboardIsNotSnapped)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(BringToFront(velk));
    RECT rcWork = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    const RECT rc = WindowRect(velk.m_hMain);
    const int nSchritte = (rc.left - rcWork.left - 10 + 7) / 8;
    const int nZiel = rc.left - 8 * nSchritte;
    ASSERT_GT(nZiel, rcWork.left);
    ASSERT_LE(nZiel, rcWork.left + 10);
    const DWORD dwThread = ::GetWindowThreadProcessId(velk.m_hMain, NULL);
    auto inMoveLoop = [&] {
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof(gti);
        return ::GetGUIThreadInfo(dwThread, &gti) && (gti.flags & GUI_INMOVESIZE) != 0;
    };
    ::PostMessageA(velk.m_hMain, WM_SYSCOMMAND, SC_MOVE, 0);
    ASSERT_TRUE(afxtest::PumpUntil(inMoveLoop, 10000));
    for (int i = 1; i <= nSchritte; i++) {
        PressKey(VK_LEFT);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowRect(velk.m_hMain).left == rc.left - 8 * i; }, 10000))
            << i << ": " << WindowRect(velk.m_hMain).left;
    }
    PressKey(VK_RETURN);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !inMoveLoop(); }, 10000));
    const RECT rcNachher = WindowRect(velk.m_hMain);
    EXPECT_EQ(rcNachher.left, nZiel);
    EXPECT_EQ(rcNachher.top, rc.top);
    ::SetCursorPos(0, 0);

    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

} // namespace

// The tool bar dragged by its gripper into the view floats; its floating
// frame then moves with the pointer pressed on its caption, and afterwards the
// program takes clicks again (no window keeps the pointer).
TEST_F(ProgramTest, FloatingToolBarMovesByItsCaptionAndLeavesNoCapture)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    HWND hBar = NULL;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] { return Switcher(velk) != NULL && velk.ButtonEnabled(29999) && (hBar = velk.ToolBar()) != NULL; },
        20000));
    ASSERT_TRUE(BringWindowToFront(velk.m_hMain, [] { return true; }, 10000));
    const DWORD dwThread = ::GetWindowThreadProcessId(velk.m_hMain, NULL);
    auto captureOf = [&] {
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof(gti);
        ::GetGUIThreadInfo(dwThread, &gti);
        return gti.hwndCapture;
    };
    auto drag = [&](POINT ptFrom, POINT ptTo) {
        ::SetCursorPos(ptFrom.x, ptFrom.y);
        afxtest::PumpFor(200);
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        afxtest::PumpFor(200);
        for (int i = 1; i <= 6; i++) {
            realinput::MoveAbsolute(
                POINT{ptFrom.x + (ptTo.x - ptFrom.x) * i / 6, ptFrom.y + (ptTo.y - ptFrom.y) * i / 6});
            afxtest::PumpFor(100);
        }
        afxtest::PumpFor(200);
        MouseButton(MOUSEEVENTF_LEFTUP);
        afxtest::PumpFor(300);
    };

    // By the gripper into the middle of the main frame: floating.
    const RECT rcBar = WindowRect(hBar);
    const RECT rcMain = WindowRect(velk.m_hMain);
    const POINT ptGrip = {rcBar.left + 3, (rcBar.top + rcBar.bottom) / 2};
    const POINT ptMid = {(rcMain.left + rcMain.right) / 2, (rcMain.top + rcMain.bottom) / 2 + 60};
    drag(ptGrip, ptMid);
    HWND hMini = NULL;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] { return (hMini = ::GetAncestor(hBar, GA_ROOT)) != velk.m_hMain && hMini != NULL; }, 10000));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return captureOf() == NULL; }, 5000));

    // By the floating frame's caption: the frame follows.
    const RECT rcMini = WindowRect(hMini);
    POINT ptCaption = {rcMini.left + 30, rcMini.top + 2};
    while (ptCaption.y < rcMini.top + 30
           && SendToProgram(hMini, WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)) != HTCAPTION)
        ptCaption.y++;
    ASSERT_EQ(SendToProgram(hMini, WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)), HTCAPTION);
    drag(ptCaption, POINT{ptCaption.x - 40, ptCaption.y - 50});
    RECT rcMoved = {};
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            rcMoved = WindowRect(hMini);
            return rcMoved.left != rcMini.left || rcMoved.top != rcMini.top;
        },
        5000))
        << "the floating frame stayed at " << rcMini.left << "," << rcMini.top;
    EXPECT_TRUE(afxtest::PumpUntil([&] { return captureOf() == NULL; }, 5000))
        << "the pointer is still captured by " << WindowName(captureOf());
    SaveShot(NULL, "floating-toolbar-moved");
}
