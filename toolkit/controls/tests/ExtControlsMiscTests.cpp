// Group box, slider and progress window: caption placement, the theme's
// parts asked by the slider, slider values by real keys, progress bar
// geometry in normal, block and endless modes, and painting.
#include <gtest/gtest.h>

#include "ExtLabelEditTestUtil.h"
#include "platform/afx/testing/RealInput.h"
#include "toolkit/controls/ExtGroupBox.h"
#include "toolkit/controls/ExtProgressWnd.h"
#include "toolkit/controls/ExtSliderWnd.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintManagerRecorder.h"

using namespace lbltest;

namespace {

// A real, visible top-level window that owns the controls under test. Tests declare it after the
// theme and before the controls, so C++ destroys the controls first, then the host, and the theme
// last.
class Host : public CWnd
{
public:
    // cx and cy are the outer size. The client area is smaller by the border on each side, so
    // child rectangles have to leave that room.
    explicit Host(int cx = 360, int cy = 240)
    {
        // COLOR_BTNFACE + 1 is the Win32 way to name a system colour as a class brush; the added 1
        // keeps colour index 0 apart from a null brush.
        LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        CreateEx(WS_EX_TOPMOST, lpszClass, _T("Controls"), WS_POPUP | WS_VISIBLE | WS_BORDER, 90, 90, cx, cy, NULL,
                 NULL);
        SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    }
    ~Host() override
    {
        // The handle is NULL when creation failed or the window is already gone; then there is
        // nothing to destroy.
        if (m_hWnd != NULL)
            DestroyWindow();
    }
};

} // namespace

TEST(ExtGroupBox, CaptionGapAndFramePlacement)
{
    ThemeScope<CExtPaintManager> theme;
    Host host;
    CExtGroupBox box;
    ASSERT_TRUE(
        box.Create(_T("Messung"), WS_CHILD | WS_VISIBLE | BS_GROUPBOX | BS_CENTER, CRect(10, 10, 310, 150), &host, 1));
    box.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    // The target has the box's own size, 300 x 140, so its pixel coordinates are the box's
    // coordinates.
    PrintTarget t(300, 140);
    t.Print(box.m_hWnd);
    RECT rcCap = box.GetLastCaptionRect();
    int w = rcCap.right - rcCap.left;
    ASSERT_GT(w, 10);
    // Centred in the caption area from 9 to width - 9.
    EXPECT_EQ(rcCap.left, 9 + (300 - 18 - w) / 2);
    // The frame's top line runs through the middle of the caption: a caption 13 pixels high puts
    // it at 6, as the division drops the half.
    EXPECT_EQ(box.GetLastFrameRect().top, (rcCap.bottom - rcCap.top) / 2);
    // Without a caption the frame starts 6 pixels down and there is no caption.
    box.SetWindowText(_T(""));
    // Print again after each change, since the caption and frame rectangles read below come from
    // the last painting.
    t.Print(box.m_hWnd);
    EXPECT_TRUE(::IsRectEmpty(&box.GetLastCaptionRect()));
    EXPECT_EQ(box.GetLastFrameRect().top, 6);
    // Caption bar style: the caption is drawn inside the header strip, no gap.
    box.SetWindowText(_T("Kopf"));
    box.m_nFrameStyle = CExtGroupBox::FS_CAPTION_BAR;
    box.m_clrFrameNormal = RGB(0, 0, 200);
    t.Print(box.m_hWnd);
    // Row 2 lies above the frame's top at 6, so this colour can only come from the header strip,
    // not from the frame line.
    EXPECT_EQ(t.At(150, 2), RGB(0, 0, 200));
    EXPECT_EQ(box.GetLastFrameRect().top, 6);
}

// Over a themed dialog background the box's own child windows stay cut out of
// the frame too: the frame line does not run under a child.
TEST(ExtGroupBox, FrameLeavesOutTheBoxsChildrenOverAThemedBackground)
{
    ThemeScope<CExtPaintManagerOffice2007_R2_LunaBlue> theme;
    Host host;
    CExtGroupBox box;
    ASSERT_TRUE(box.Create(_T(""), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 310, 150), &host, 1));
    if (!theme.pPM->IsDialogBkgndThemed(&box))
        GTEST_SKIP() << "the look paints no dialog background";
    // A flat frame in one known colour lets single pixels be compared exactly.
    box.m_nFrameStyle = CExtGroupBox::FS_FLAT;
    box.m_clrFrameNormal = RGB(200, 0, 0);
    CWnd child;
    // The child covers x 0 to 29 and y 40 to 59, right over the box's left frame line. Row 50 is
    // therefore under the child, and row 100 shows the line uncovered.
    ASSERT_TRUE(child.CreateEx(0, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 40, 30, 60), &box, 2));
    PrintTarget t(300, 140);
    t.Print(box.m_hWnd);
    EXPECT_EQ(t.At(0, 100), RGB(200, 0, 0)); // the frame line
    EXPECT_NE(t.At(0, 50), RGB(200, 0, 0));  // under the child
}

// In the dark looks a group box's caption is drawn in the box's own colour
// for its state; without one in the look's light colour, grey when disabled.
TEST(ExtGroupBox, DarkLooksPaintTheCaptionInTheBoxsOwnColour)
{
    // NONE has its high byte set, so no RGB() value can equal it. LIGHT is only a marker in the
    // table, replaced below by the light colour of the look being tested.
    const COLORREF RED = RGB(255, 0, 0), NONE = (COLORREF)-1, GREY = RGB(0x8D, 0x8D, 0x8D), LIGHT = 1;
    struct Case
    {
        COLORREF normal, disabled;
        bool enabled;
        COLORREF expected;
    };
    // Each row sets the two own colours and the state, then names the colour the caption must
    // have. An unset colour falls back to the light colour when enabled and to grey when disabled.
    const Case cases[] = {
        {NONE, NONE, true, LIGHT}, {RED, NONE, true, RED}, {NONE, NONE, false, GREY}, {NONE, RED, false, RED}};
    // Must be called while the ThemeScope of the look is alive; it builds a new host and box, so
    // nothing carries over from one look to the next.
    auto check = [&](COLORREF clrLight) {
        Host host;
        CExtGroupBox box;
        ASSERT_TRUE(
            box.Create(_T("Mmmm Wwww"), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 310, 150), &host, 1));
        box.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        // One box serves all the cases, so each case sets both colours and the enabled state
        // again; leaving one out would let the previous case leak in.
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.normal << " " << c.disabled << " " << c.enabled);
            box.m_clrTextNormal = c.normal;
            box.m_clrTextDisabled = c.disabled;
            box.EnableWindow(c.enabled);
            PrintTarget t(300, 140);
            t.Print(box.m_hWnd);
            // Counting only inside the caption rectangle keeps the frame and the rest of the
            // background out of the result.
            const RECT rcCap = box.GetLastCaptionRect();
            const COLORREF clrExpected = c.expected == LIGHT ? clrLight : c.expected;
            // A lower bound instead of an exact number, because the count of text pixels depends
            // on the font and its rendering.
            EXPECT_GT(t.Count(clrExpected, rcCap), 10);
            // The other candidate colours must be absent altogether. With a red caption, for
            // example, neither the light colour nor the grey may appear, which shows that the
            // fallback was not painted as well.
            for (COLORREF clrOther : {clrLight, RED, GREY})
                if (clrOther != clrExpected)
                    EXPECT_EQ(t.Count(clrOther, rcCap), 0) << std::hex << clrOther;
        }
    };
    {
        ThemeScope<CExtPaintManagerOffice2007_R2_Obsidian> theme;
        // The expected colours belong to the normal dark look; on a desktop in high contrast the
        // test stops here instead of comparing wrong colours.
        ASSERT_FALSE(theme.pPM->IsHighContrast());
        check(RGB(255, 255, 255));
    }
    {
        ThemeScope<CExtPaintManagerOffice2010_R2_Black> theme;
        // The same four cases, but this look's light colour is a light grey and not white.
        check(RGB(0xDC, 0xDC, 0xDC));
    }
}

TEST(ExtSliderWnd, ThemeDrawsTicksAndInTheThemedLookChannelAndThumb)
{
    // The recorder counts the paint calls by name, so the test sees which parts the slider asks
    // the theme for without looking at pixels.
    ThemeScope<CExtPaintManagerRecorder> theme;
    Host host;
    CExtSliderWnd slider;
    ASSERT_TRUE(
        slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, CRect(10, 10, 210, 50), &host, 2));
    slider.SetRange(0, 10, TRUE);
    // Creating the slider and setting its range may already have painted, so the counts are
    // cleared right before the redraw under test.
    theme.pPM->Clear();
    // RDW_UPDATENOW paints before the call returns, so the counts can be read on the next line
    // without pumping messages.
    slider.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(theme.pPM->Count("PaintSliderTicks"), 0);
    EXPECT_EQ(theme.pPM->Count("PaintSliderThumb"), 0);
    EXPECT_EQ(theme.pPM->Count("PaintSliderChannel"), 0);
    // A plain member assignment; the test asks for the redraw itself, after clearing the counts of
    // the former look.
    slider.m_nLook = CExtSliderWnd::ELS_THEMED;
    theme.pPM->Clear();
    slider.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(theme.pPM->Count("PaintSliderThumb"), 0);
    EXPECT_GT(theme.pPM->Count("PaintSliderChannel"), 0);
    // Without a thumb the theme is never asked for one.
    slider.ModifyStyle(0, TBS_NOTHUMB);
    theme.pPM->Clear();
    slider.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(theme.pPM->Count("PaintSliderThumb"), 0);
}

TEST(ExtSliderWnd, RealKeysMoveTheValue)
{
    ThemeScope<CExtPaintManager> theme;
    Host host;
    CExtSliderWnd slider;
    ASSERT_TRUE(
        slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, CRect(10, 10, 210, 50), &host, 2));
    slider.SetRange(0, 20, TRUE);
    // A page of 5 differs from the arrow key's step of 1, so the two kinds of key cannot be
    // mistaken for each other: 3 goes to 4, then to 9, then to the end at 20.
    slider.SetPageSize(5);
    slider.SetPos(3);
    // Real keystrokes go to the focused window of the foreground thread, so the host must come to
    // the front and the slider take the focus before the first key.
    realinput::Front(host.m_hWnd);
    slider.SetFocus();
    realinput::Type(VK_RIGHT);
    // The key arrives through the message queue, so the test pumps until the value has changed.
    // Waiting after each key keeps the steps apart.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return slider.GetPos() == 4; }, 2000));
    realinput::Type(VK_NEXT);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return slider.GetPos() == 9; }, 2000));
    realinput::Type(VK_END);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return slider.GetPos() == 20; }, 2000));
    // A custom background colour gives a solid brush of that colour.
    slider.m_clrBackground = RGB(10, 20, 30);
    CClientDC dc(&slider);
    LOGBRUSH lb = {};
    ::GetObject(slider.GetBackgroundBrush(dc), sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
}

// A slider without a parent window is still repainted after a colour change.
TEST(ExtSliderWnd, WithoutAParentAColourChangeRepaints)
{
    ThemeScope<CExtPaintManager> theme;
    CExtSliderWnd slider;
    ASSERT_TRUE(slider.CreateEx(WS_EX_TOPMOST, TRACKBAR_CLASS, _T(""), WS_POPUP | WS_VISIBLE | TBS_HORZ | TBS_AUTOTICKS,
                                CRect(100, 100, 300, 140), NULL, 0));
    // For a popup GetParent returns the owner, so NULL shows that the slider has neither a parent
    // nor an owner.
    ASSERT_TRUE(::GetParent(slider.m_hWnd) == NULL);
    // Gets the first paint over with before counting starts.
    slider.UpdateWindow();
    // Counts the WM_PAINT messages of the hooked window; the comparison adds 1 or 0. Returning
    // false claims none of the messages as handled.
    struct CPaintCount : CExtHookSink
    {
        int m_n = 0;
        bool OnHookWndMsg(LRESULT&, HWND, UINT nMessage, WPARAM&, LPARAM&) override
        {
            m_n += nMessage == WM_PAINT;
            return false;
        }
    } paints;
    ASSERT_TRUE(paints.SetupHookWndSink(slider.m_hWnd, false, true));
    slider.SendMessage(WM_SYSCOLORCHANGE);
    // No messages are pumped in between, so the repaint has to happen before SendMessage returns;
    // an area merely marked for a later paint would leave the count at 0.
    EXPECT_GT(paints.m_n, 0);
    // The sink is a local object, so it is unhooked before the slider's window is destroyed.
    paints.SetupHookWndSink(slider.m_hWnd, true);
    slider.DestroyWindow();
}

TEST(ExtProgressWnd, BarGeometryForValues)
{
    ThemeScope<CExtPaintManager> theme;
    Host host;
    CExtProgressWnd progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 214, 34), &host, 3));
    // The control's 204 x 24 area less 2 pixels on each side: 200 pixels of length, so one percent
    // is 2 pixels.
    RECT rcInner = {2, 2, 202, 22};
    struct Case
    {
        int lower, upper, pos;
        LONG right;
    } cases[] = {{0, 100, 0, 2}, {0, 100, 50, 102}, {0, 100, 100, 202}, {10, 20, 15, 102}};
    // The right edge is the left edge plus the position's share of the length: 15 in the range 10
    // to 20 is one half, so 2 + 100 = 102.
    for (const Case& c : cases) {
        progress.SetRange32(c.lower, c.upper);
        progress.SetPos(c.pos);
        RECT rc = progress.CalcBarRect(rcInner);
        // A right edge equal to the left edge of 2 stands for position 0, where the bar must be
        // empty.
        if (c.right == 2)
            EXPECT_TRUE(::IsRectEmpty(&rc));
        else
            EXPECT_EQ(rc.right, c.right) << c.pos;
    }
    // Endless mode: a third of the length that reaches the right edge at the upper bound.
    progress.m_nOptions |= CExtProgressWnd::EPO_ENDLESS;
    progress.SetRange32(0, 100);
    progress.SetPos(100);
    RECT rc = progress.CalcBarRect(rcInner);
    EXPECT_EQ(rc.right, 202);
    // MulDiv rounds to the nearest, so a third of 200 is 67 and the block spans 135 to 202.
    EXPECT_EQ(rc.right - rc.left, ::MulDiv(200, 1, 3));
    progress.SetPos(0);
    rc = progress.CalcBarRect(rcInner);
    EXPECT_EQ(rc.left, 2);
    // A range of 0 paints no bar, in either mode.
    progress.SetRange32(5, 5);
    // With equal bounds the share would be a division by zero, so both modes need their own guard.
    // The endless bit is still set from above and is cleared in the second pass.
    for (BYTE nMode : {(BYTE)CExtProgressWnd::EPO_ENDLESS, (BYTE)0}) {
        progress.m_nOptions = (BYTE)((progress.m_nOptions & ~CExtProgressWnd::EPO_ENDLESS) | nMode);
        rc = progress.CalcBarRect(rcInner);
        EXPECT_TRUE(::IsRectEmpty(&rc)) << (int)nMode;
    }
    // Restores a usable range; with the empty one nothing would be painted below.
    progress.SetRange32(0, 100);
    // Painted: the bar colour reaches the middle at 50 %, the background stays right of it.
    progress.m_nOptions = 0x0F;
    progress.m_clrBar = RGB(0, 128, 0);
    // Without lightening at either end the bar has exactly m_clrBar, so pixels can be compared for
    // equality.
    progress.m_dLightnessBar = progress.m_dLightnessBarEnd = 0;
    progress.m_clrBackground = RGB(200, 200, 200);
    progress.SetPos(50);
    PrintTarget t(204, 24);
    t.Print(progress.m_hWnd);
    // At 50 the bar ends at x 102, so 50 lies inside it and 150 outside.
    EXPECT_EQ(t.At(50, 12), RGB(0, 128, 0));
    EXPECT_EQ(t.At(150, 12), RGB(200, 200, 200));
    // Block mode paints whole blocks with gaps.
    progress.ModifyStyle(PBS_SMOOTH, 0);
    // At the full position the blocks spread over the whole length, so background pixels in the
    // count below can only be gaps.
    progress.SetPos(100);
    t.Print(progress.m_hWnd);
    int nBar = 0;
    // Counts bar pixels along the middle row. A smooth bar would give all 200 columns; blocks with
    // gaps must give fewer, yet more than half.
    for (int x = 2; x < 202; x++)
        nBar += t.At(x, 12) == RGB(0, 128, 0);
    EXPECT_GT(nBar, 100);
    EXPECT_LT(nBar, 200);
}

// A theme change repaints the whole control.
TEST(ExtProgressWnd, ThemeChangeRepaintsTheControl)
{
    ThemeScope<CExtPaintManager> theme;
    Host host;
    CExtProgressWnd progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 214, 34), &host, 3));
    progress.UpdateWindow();
    // Empties the update region, so whatever is found in it later comes from the theme change.
    progress.ValidateRect(NULL);
    RECT rcUpdate;
    ASSERT_FALSE(::GetUpdateRect(progress.m_hWnd, &rcUpdate, FALSE));
    {
        // Installs a second theme while the control exists; the first one stays in scope around
        // it.
        ThemeScope<CExtPaintManagerOffice2007_R2_LunaBlue> themeNew;
        // FALSE only queries the region without erasing. No messages are pumped before this, so
        // the invalid area is still waiting to be read.
        ASSERT_TRUE(::GetUpdateRect(progress.m_hWnd, &rcUpdate, FALSE));
        EXPECT_EQ(CRect(rcUpdate), CRect(0, 0, 204, 24));
    }
    progress.DestroyWindow();
}

// In the skinned looks the theme paints the bar: in endless mode the
// position places a block a third of the length long instead of filling.
TEST(ExtProgressWnd, SkinnedLookPaintsTheEndlessBlock)
{
    ThemeScope<CExtPaintManagerOffice2007_R2_LunaBlue> theme;
    ASSERT_FALSE(theme.pPM->IsHighContrast());
    Host host;
    CExtProgressWnd progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 310, 34), &host, 3));
    progress.SetRange32(0, 100);
    // The skin's colours are not known here, so the test compares three prints of the same size
    // pixel by pixel instead of naming colours.
    PrintTarget empty(300, 24), block(300, 24), full(300, 24);
    progress.SetPos(0);
    empty.Print(progress.m_hWnd); // only the bar's 10-pixel end at the start
    // Taken before the endless flag is set, so it shows the ordinary filled bar at the same
    // position.
    progress.SetPos(100);
    full.Print(progress.m_hWnd);
    progress.m_nOptions |= CExtProgressWnd::EPO_ENDLESS;
    block.Print(progress.m_hWnd);
    // The block sits in the last third; before it the bar is empty.
    for (int x : {60, 150})
        EXPECT_EQ(block.At(x, 12), empty.At(x, 12)) << x;
    // At position 100 the block covers about x 200 to 300, so 250 is inside it while 60 and 150
    // are before it.
    EXPECT_NE(block.At(250, 12), empty.At(250, 12));
    // The cross-check: a filled bar does change the pixel at 150, so its equality above is a real
    // finding and not a point that never changes.
    EXPECT_NE(full.At(150, 12), empty.At(150, 12));
    // At position 0 the block starts at the beginning.
    progress.SetPos(0);
    block.Print(progress.m_hWnd);
    // Now the block covers about x 0 to 100, so the two sample points swap their roles.
    EXPECT_NE(block.At(60, 12), empty.At(60, 12));
    EXPECT_EQ(block.At(250, 12), empty.At(250, 12));
}

#include "toolkit/windows/tests/TestUtil.h"
#include "toolkit/controls/ExtComboBox.h"
#include "toolkit/controls/ExtListCtrl.h"

// A dialog-like window with every control of this family, for review by eye; only with VELK_SHOT_DIR.
TEST(ExtControlsScreenshot, EveryControl)
{
    std::string path = ShotPath("controls-dialog.bmp");
    if (path.empty())
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    ThemeScope<CExtPaintManagerXP> theme;
    const bool de = PRIMARYLANGID(::GetUserDefaultLangID()) == LANG_GERMAN;
    // Picks the German or the English text by the user's language and hands back the pointer it
    // was given, without copying.
    auto T = [de](LPCTSTR d, LPCTSTR e) { return de ? d : e; };
    Host host(520, 400);
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    CExtGroupBox boxList, boxValues;
    boxList.Create(T(_T("Knoten"), _T("Nodes")), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(8, 8, 512, 200), &host, 10);
    boxValues.Create(T(_T("Einstellungen"), _T("Settings")), WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                     CRect(8, 206, 512, 392), &host, 11);
    CExtListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_BORDER, CRect(18, 28, 502, 190), &host, 12);
    list.SetFont(CFont::FromHandle(hFont));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    list.InsertColumn(0, T(_T("Knoten"), _T("Node")), LVCFMT_LEFT, 120);
    list.InsertColumn(1, T(_T("Baudrate"), _T("Baud rate")), LVCFMT_LEFT, 120);
    list.InsertColumn(2, T(_T("Zustand"), _T("State")), LVCFMT_LEFT, 140);
    const TCHAR* rows[][3] = {{_T("12"), _T("500 kBit/s"), _T("Operational")},
                              {_T("3"), _T("250 kBit/s"), _T("Pre-Op")},
                              {_T("7"), _T("125 kBit/s"), _T("Stopped")}};
    for (int i = 0; i < 3; i++) {
        // The row has to exist before the texts of its columns 1 and 2 can be set.
        list.InsertItem(i, rows[i][0]);
        list.SetItemText(i, 1, rows[i][1]);
        list.SetItemText(i, 2, rows[i][2]);
    }
    // The sort order set below goes to the header too, so its window must exist first; messages
    // are pumped until it does.
    afxtest::PumpUntil([&] { return list.GetHeaderCtrl().m_hWnd != NULL; }, 2000);
    CExtListCtrlDataSortOrder order;
    order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(1, false));
    // The list sorts its rows and the header is told separately; both get the same order so that
    // they agree.
    list.SortItems(order);
    list.GetHeaderCtrl().SetSortOrder(order);
    CExtComboBox combo;
    // For a drop-down combo box the height given at creation includes the opened list, which is
    // why the rectangle reaches down to 400.
    combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS | WS_VSCROLL, CRect(120, 228, 330, 400), &host,
                 13);
    combo.SetFont(CFont::FromHandle(hFont));
    for (LPCTSTR s : {_T("CANopen"), _T("DeviceNet"), _T("J1939")})
        combo.AddString(s);
    combo.SetCurSel(0);
    CStatic lblCombo, lblSlider, lblProgress;
    lblCombo.Create(T(_T("Protokoll:"), _T("Protocol:")), WS_CHILD | WS_VISIBLE, CRect(20, 231, 115, 250), &host);
    lblSlider.Create(T(_T("Abtastrate:"), _T("Sample rate:")), WS_CHILD | WS_VISIBLE, CRect(20, 271, 115, 290), &host);
    lblProgress.Create(T(_T("Fortschritt:"), _T("Progress:")), WS_CHILD | WS_VISIBLE, CRect(20, 321, 115, 340), &host);
    for (CStatic* p : {&lblCombo, &lblSlider, &lblProgress})
        p->SetFont(CFont::FromHandle(hFont));
    CExtSliderWnd slider;
    slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_AUTOTICKS, CRect(120, 264, 480, 300), &host, 14);
    slider.m_nLook = CExtSliderWnd::ELS_THEMED;
    slider.SetRange(0, 10, TRUE);
    slider.SetPos(6);
    CExtProgressWnd progress, progressSmooth;
    // Two bars, one in blocks and one smooth, so the picture shows both styles.
    progress.Create(WS_CHILD | WS_VISIBLE, CRect(120, 318, 480, 338), &host, 15);
    progress.SetRange32(0, 100);
    progress.SetPos(65);
    progressSmooth.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(120, 348, 480, 368), &host, 16);
    progressSmooth.SetRange32(0, 100);
    progressSmooth.SetPos(40);
    // SWP_NOSIZE makes the two zeros for the size count for nothing; only the position and the
    // topmost order change.
    host.SetWindowPos(&CWnd::wndTopMost, 30, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    // RDW_ALLCHILDREN paints the controls as well as the host, before the call returns.
    host.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The condition is never true, so this pumps messages for the whole time and lets late
    // painting finish before the picture is taken.
    afxtest::PumpUntil([] { return false; }, 400);
    EXPECT_TRUE(SaveWindowShot(host.m_hWnd, path));
}
