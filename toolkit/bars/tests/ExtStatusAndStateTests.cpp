// The status bar's panes, icons and pane controls, and the dock state
// stream: its bytes, a save and load round trip, and damaged streams.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/ExtStatusControlBar.h"
#include "toolkit/bars/tests/DockTestUtil.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtRegistry.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/DibCanvas.h"
#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintManagerRecorder.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <algorithm>
#include <vector>

using namespace DockTest;

namespace {

struct StatusFixture
{
    CDockFrame frame;
    CExtStatusControlBar status;
    StatusFixture()
    {
        EXPECT_TRUE(frame.CreateFrame());
        EXPECT_TRUE(status.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | SBARS_SIZEGRIP, AFX_IDW_STATUS_BAR));
        const UINT ids[] = {0, 4102, 4103};
        EXPECT_TRUE(status.SetIndicators(ids, 3));
        frame.RecalcLayout();
    }
    ~StatusFixture()
    {
        frame.DestroyWindow();
        Pump();
    }
};

bool IsLiveIcon(HICON hIcon)
{
    ICONINFO ii = {};
    if (hIcon == NULL || !::GetIconInfo(hIcon, &ii))
        return false;
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);
    return true;
}

} // namespace

TEST(StatusBar, AddingAPaneKeepsTheOldPanes)
{
    StatusFixture f;
    f.status.SetPaneText(1, _T("12 Knoten"));
    f.status.SetPaneInfo(2, 4103, SBPS_POPOUT, 77);
    f.status.SetPaneText(2, _T("10:15"));
    HICON hIcon = ::LoadIcon(NULL, IDI_INFORMATION);
    f.status.SetPaneIcon(1, hIcon);
    ASSERT_TRUE(f.status.AddPane(4101, 0));
    ASSERT_EQ(f.status.GetPaneCount(), 4);
    EXPECT_EQ(f.status.GetItemID(0), 4101u);
    EXPECT_EQ(f.status.GetPaneText(0), CString(_T("Messung läuft")));
    EXPECT_EQ(f.status.GetItemID(2), 4102u);
    EXPECT_EQ(f.status.GetPaneText(2), CString(_T("12 Knoten")));
    UINT nID, nStyle;
    int cx;
    f.status.GetPaneInfo(3, nID, nStyle, cx);
    EXPECT_EQ(nID, 4103u);
    EXPECT_EQ(nStyle, (UINT)SBPS_POPOUT);
    EXPECT_EQ(cx, 77);
    EXPECT_EQ(f.status.GetPaneText(3), CString(_T("10:15")));
    EXPECT_TRUE(f.status.GetPaneIcon(2) != NULL);
    EXPECT_TRUE(f.status.GetPaneIcon(0) == NULL);
    // Refused: an id that exists, an index outside 0..count.
    EXPECT_FALSE(f.status.AddPane(4102, 1));
    EXPECT_FALSE(f.status.AddPane(4104, 5));
    EXPECT_FALSE(f.status.AddPane(4104, -1));
    EXPECT_EQ(f.status.GetPaneCount(), 4);
}

TEST(StatusBar, RemovingAPaneDropsItsDataAndKeepsTheOthers)
{
    StatusFixture f;
    f.status.SetPaneDrawTextFlags(1, 37);
    f.status.SetPaneTipText(1, _T("Knotenzahl"));
    f.status.SetPaneTextColor(2, true, RGB(200, 0, 0));
    EXPECT_EQ(f.status.GetPaneDrawTextFlags(0), 36u); // the bar's default
    EXPECT_EQ(f.status.GetPaneKind(0), 1);
    EXPECT_EQ(f.status.GetPaneKind(1), 2);
    ASSERT_TRUE(f.status.RemovePane(4102));
    EXPECT_FALSE(f.status.RemovePane(4102));
    ASSERT_EQ(f.status.GetPaneCount(), 2);
    EXPECT_EQ(f.status.GetItemID(1), 4103u);
    EXPECT_EQ(f.status.GetPaneTextColor(1, true), RGB(200, 0, 0));
    // Added again, the pane has none of its former data.
    ASSERT_TRUE(f.status.AddPane(4102, 1));
    EXPECT_EQ(f.status.GetPaneDrawTextFlags(1), 36u);
    EXPECT_TRUE(f.status.GetPaneTipText(1).IsEmpty());
    // Bad indexes give the defaults.
    EXPECT_EQ(f.status.GetPaneDrawTextFlags(9), 36u);
    EXPECT_EQ(f.status.GetPaneKind(9), 2);
    EXPECT_EQ(f.status.GetPaneBkColor(-1), (COLORREF)-1);
}

// A theme listener that counts the system changes the theme's owner passes on,
// by the window they came from.
struct CChangeListener : public CExtPmBridge
{
    std::vector<std::pair<UINT, HWND>> changes;
    CChangeListener() { InstallBridge(); }
    ~CChangeListener() override { UninstallBridge(); }
    HWND GetBridgeWindow() const override { return NULL; }
    void OnSysColorChange(CExtPaintManager*, HWND hWnd) override { changes.push_back({WM_SYSCOLORCHANGE, hWnd}); }
    void OnSettingChange(CExtPaintManager*, HWND hWnd, UINT, LPCTSTR) override
    {
        changes.push_back({WM_SETTINGCHANGE, hWnd});
    }
    void OnDisplayChange(CExtPaintManager*, HWND hWnd, int, int, int) override
    {
        changes.push_back({WM_DISPLAYCHANGE, hWnd});
    }
    void OnThemeChanged(CExtPaintManager*, HWND hWnd, WPARAM, LPARAM) override
    {
        changes.push_back({WM_THEMECHANGED, hWnd});
    }
};

// The system tells the frame of a change of colours, settings or display (and
// every window of a change of visual style): the status bar, the frame's
// notification source, passes each on once, and the theme takes it.
TEST(StatusBar, SystemChangesReachTheThemeOnceThroughTheStatusBar)
{
    StatusFixture f;
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&f.frame, CBRS_ALIGN_ANY, true));
    CChangeListener listener;
    const struct
    {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
        bool bToAll; // sent to every window, as the system does for a visual style
    } cases[] = {{WM_SYSCOLORCHANGE, 0, 0, false},
                 {WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, (LPARAM) _T("WindowMetrics"), false},
                 {WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768), false},
                 {WM_THEMECHANGED, 0, 0, true}};
    for (const auto& c : cases) {
        listener.changes.clear();
        f.frame.SendMessage(c.nMsg, c.wParam, c.lParam);
        if (c.bToAll)
            CWnd::SendMessageToDescendants(f.frame.m_hWnd, c.nMsg, c.wParam, c.lParam, TRUE, FALSE);
        EXPECT_EQ(listener.changes, (std::vector<std::pair<UINT, HWND>>{{c.nMsg, f.status.m_hWnd}})) << c.nMsg;
    }
}

// The first pane without id stretches without borders; every pane without id
// starts a quarter of the screen wide.
TEST(StatusBar, PanesWithoutIdAreAQuarterOfTheScreenWide)
{
    StatusFixture f;
    const UINT ids[] = {0, 4102, 0};
    ASSERT_TRUE(f.status.SetIndicators(ids, 3));
    const int cxQuarter = ::GetSystemMetrics(SM_CXSCREEN) / 4;
    UINT nID, nStyle;
    int cx;
    f.status.GetPaneInfo(0, nID, nStyle, cx);
    EXPECT_EQ(nStyle, (UINT)(SBPS_NOBORDERS | SBPS_STRETCH));
    EXPECT_EQ(cx, cxQuarter);
    f.status.GetPaneInfo(2, nID, nStyle, cx);
    EXPECT_EQ(nStyle, (UINT)SBPS_NORMAL);
    EXPECT_EQ(cx, cxQuarter);
    EXPECT_EQ(f.status.GetPaneText(1), CString(_T("Knoten")));
}

// A text set without update reaches the status control when the bar paints.
TEST(StatusBar, PaintingHandsThePaneTextsToTheControl)
{
    StatusFixture f;
    f.frame.ShowWindow(SW_SHOWNOACTIVATE);
    Pump();
    ASSERT_TRUE(f.status.SetPaneText(1, _T("Zwischenstand"), FALSE));
    f.status.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    char szText[64] = "";
    f.status.SendMessage(SB_GETTEXT, 1, (LPARAM)szText);
    EXPECT_STREQ(szText, "Zwischenstand");
    // The pane's description carries the pending update until the text is
    // handed over.
    CExtStatusControlBar::_STATUSBAR_PANE_ pane;
    ASSERT_TRUE(f.status.GetPaneDesc(1, pane));
    EXPECT_EQ(pane.nFlags & SBPF_UPDATE, 0u);
    ASSERT_TRUE(f.status.SetPaneText(1, _T("Endstand"), FALSE));
    ASSERT_TRUE(f.status.GetPaneDesc(1, pane));
    EXPECT_EQ(pane.nFlags & SBPF_UPDATE, (UINT)SBPF_UPDATE);
    EXPECT_EQ(pane.strText, CString(_T("Endstand")));
    f.status.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_TRUE(f.status.GetPaneDesc(1, pane));
    EXPECT_EQ(pane.nFlags & SBPF_UPDATE, 0u);
}

namespace {

int CountDark(const afxtest::DibCanvas& canvas, const RECT& rc)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            COLORREF c = canvas.At(x, y);
            n += GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
        }
    return n;
}

} // namespace

// Unthemed, the status control draws the panes' texts itself on the bar's
// background; the bar paints around them (its pane colours and borders) and
// draws no second text.
TEST(StatusBar, UnthemedBarLetsTheControlPaintItsTexts)
{
    StatusFixture f;
    f.status.m_nOptions &= (BYTE)~CExtStatusControlBar::THEMED;
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    f.status.SetPaneInfo(1, 4102, SBPS_NOBORDERS, 90);
    f.status.SetPaneText(1, _T("WWWWWW"));
    f.status.UpdateColors();
    Pump();
    CRect rcClient;
    f.status.GetClientRect(&rcClient);
    const CRect rcPane = f.status.GetPaneRect(1);
    ASSERT_FALSE(rcPane.IsRectEmpty());
    {
        afxtest::DibCanvas canvas(rcClient.Width(), rcClient.Height());
        CDC* pDC = CDC::FromHandle(canvas.hDC);
        f.status.PaintBarBackground(*pDC, rcClient);
        EXPECT_GT(CountDark(canvas, rcPane), 10);
    }
    {
        afxtest::DibCanvas canvas(rcClient.Width(), rcClient.Height(), RGB(255, 255, 255));
        CDC* pDC = CDC::FromHandle(canvas.hDC);
        f.status.PaintPane(*pDC, 1, rcPane, SBPS_NOBORDERS, NULL, _T("WWWWWW"), 36);
        EXPECT_EQ(CountDark(canvas, rcPane), 0);
    }
    // On the screen the control's texts stay visible: a pane's own background
    // colour is the themed bar's, nothing covers the control's drawing.
    f.status.SetPaneInfo(2, 4103, SBPS_NORMAL, 90);
    f.status.SetPaneText(2, _T("WWWWWW"));
    f.status.SetPaneBkColor(2, RGB(250, 0, 0));
    f.status.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    afxtest::DibCanvas screen(rcClient.Width(), rcClient.Height());
    HDC hdc = ::GetDC(f.status.m_hWnd);
    ::BitBlt(screen.hDC, 0, 0, rcClient.Width(), rcClient.Height(), hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(f.status.m_hWnd, hdc);
    for (int nPane : {1, 2}) {
        const CRect rc = f.status.GetPaneRect(nPane);
        EXPECT_GT(CountDark(screen, rc), 10) << nPane;
        EXPECT_EQ(screen.Count(RGB(250, 0, 0), rc), 0) << nPane;
    }
}

namespace {

int CountNear(const afxtest::DibCanvas& canvas, const RECT& rc, COLORREF clr)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            COLORREF c = canvas.At(x, y);
            n += abs(GetRValue(c) - GetRValue(clr)) < 60 && abs(GetGValue(c) - GetGValue(clr)) < 60
                 && abs(GetBValue(c) - GetBValue(clr)) < 60;
        }
    return n;
}

// A theme that paints none of the status bar's parts itself.
struct CPlainStatusTheme
{
    CExtPaintManagerRecorder* m_pPM = new CExtPaintManagerRecorder;
    CPlainStatusTheme()
    {
        m_pPM->m_bAnswer = false;
        g_PaintManager.InstallPaintManager(m_pPM);
    }
    ~CPlainStatusTheme() { g_PaintManager.InstallPaintManager(new CExtPaintManagerXP); }
};

} // namespace

// The themed bar draws a pane's text itself when the theme does not: in the
// pane's own colour, a disabled pane in the disabled text colour, any other
// in the colour selected into the device context.
TEST(StatusBar, PaneTextsTakeTheirOwnTheDisabledOrTheSelectedColour)
{
    CPlainStatusTheme theme;
    StatusFixture f;
    f.status.m_nOptions &= (BYTE)~CExtStatusControlBar::NO_DISABLED_TEXT;
    const COLORREF clrSelected = RGB(0, 0, 255), clrBar = RGB(0, 160, 0), clrOwn = RGB(220, 0, 0);
    const struct
    {
        UINT nStyle;
        bool bOwn;
        COLORREF clrExpected;
    } cases[] = {
        {SBPS_NOBORDERS, false, clrSelected},
        {SBPS_NOBORDERS | SBPS_DISABLED, false, clrBar},
        {SBPS_NOBORDERS, true, clrOwn},
        {SBPS_NOBORDERS | SBPS_DISABLED, true, clrOwn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nStyle << (c.bOwn ? " own" : ""));
        f.status.SetPaneTextColor(1, true, c.bOwn ? clrOwn : (COLORREF)-1);
        f.status.SetPaneTextColor(1, false, c.bOwn ? clrOwn : (COLORREF)-1);
        f.status.m_clrText = clrBar;
        f.status.m_clrTextDisabled = clrBar;
        const CRect rc(0, 0, 120, 24);
        afxtest::DibCanvas canvas(rc.Width(), rc.Height(), RGB(255, 255, 255));
        CDC* pDC = CDC::FromHandle(canvas.hDC);
        pDC->SetTextColor(clrSelected);
        pDC->SetBkMode(TRANSPARENT);
        f.status.PaintPane(*pDC, 1, rc, c.nStyle, NULL, _T("WWWWWW"), 36);
        EXPECT_GT(CountNear(canvas, rc, c.clrExpected), 10);
        for (COLORREF clr : {clrSelected, clrBar, clrOwn}) {
            if (clr != c.clrExpected) {
                EXPECT_EQ(CountNear(canvas, rc, clr), 0) << std::hex << clr;
            }
        }
        EXPECT_EQ(pDC->GetTextColor(), clrSelected);
    }
}

// Without pane borders the bar draws a separator between two panes over
// the gap between them, one pixel shorter at the top and the bottom.
TEST(StatusBar, SeparatorsFillTheGapBetweenTwoPanes)
{
    CPlainStatusTheme theme;
    StatusFixture f;
    afxtest::DibCanvas canvas(200, 24);
    CDC* pDC = CDC::FromHandle(canvas.hDC);
    const struct
    {
        CRect rcBefore, rcAfter, rcExpected;
    } cases[] = {
        {CRect(2, 2, 60, 22), CRect(60, 2, 120, 22), CRect(60, 3, 60, 21)},
        {CRect(2, 2, 60, 22), CRect(61, 2, 120, 22), CRect(60, 3, 61, 21)},
        {CRect(2, 2, 60, 22), CRect(64, 1, 120, 23), CRect(60, 2, 64, 22)},
    };
    for (const auto& c : cases) {
        theme.m_pPM->Clear();
        f.status.PaintPaneSeparator(*pDC, 1, c.rcBefore, c.rcAfter);
        const CExtPaintManagerRecorder::Call* pCall = theme.m_pPM->Last("PaintSeparator");
        ASSERT_TRUE(pCall != NULL);
        EXPECT_EQ(CRect(pCall->m_rc), c.rcExpected);
    }
}

// Without pane borders the themed bar draws separators between the panes;
// unthemed the control's own pane edges stay alone.
TEST(StatusBar, OnlyTheThemedBarSeparatesPanesWithoutBorders)
{
    CPlainStatusTheme theme;
    StatusFixture f;
    f.status.SetNoPaneBorders(true);
    f.frame.ShowWindow(SW_SHOWNOACTIVATE);
    Pump();
    for (bool bThemed : {true, false}) {
        if (!bThemed)
            f.status.m_nOptions &= (BYTE)~CExtStatusControlBar::THEMED;
        theme.m_pPM->Clear();
        f.status.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump();
        EXPECT_EQ(theme.m_pPM->Count("StatusBar_PaintSeparator") > 0, bThemed) << bThemed;
    }
}

// A theme that hides the pane borders (the skinned ones) takes them away
// from the themed bar: its pane controls then fill the panes as without
// borders. Unthemed the bar keeps its own choice.
TEST(StatusBar, ThemeHidesThePaneBordersOfTheThemedBar)
{
    struct Case
    {
        CRuntimeClass* pTheme;
        bool bThemed;
        bool bNoBorders;
    } cases[] = {
        {RUNTIME_CLASS(CExtPaintManagerXP), true, false},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), true, true},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black), true, true},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), false, false},
    };
    const int e = ::GetSystemMetrics(SM_CXEDGE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pTheme->m_lpszClassName);
        SCOPED_TRACE(c.bThemed ? "themed" : "unthemed");
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(c.pTheme));
        StatusFixture f;
        if (!c.bThemed)
            f.status.m_nOptions &= (BYTE)~CExtStatusControlBar::THEMED;
        EXPECT_EQ(f.status.HasNoPaneBorders(), c.bNoBorders);
        f.status.SetPaneInfo(1, 4102, SBPS_NORMAL, 120);
        CWnd edit;
        ASSERT_TRUE(edit.CreateEx(0, _T("EDIT"), NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &f.status, 2));
        ASSERT_TRUE(f.status.AddPaneControl(&edit, 4102, false));
        const CRect rcPane = f.status.GetPaneRect(1);
        CRect rcCtl;
        edit.GetWindowRect(&rcCtl);
        f.status.ScreenToClient(&rcCtl);
        const int nInset = c.bNoBorders ? 1 : e;
        EXPECT_EQ(rcCtl, CRect(rcPane.left + e, rcPane.top + nInset, rcPane.right - e, rcPane.bottom - nInset));
        f.status.RemovePaneControl(4102);
        edit.DestroyWindow();
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
}

// The toolkit's no-sizing option takes the size grip away: no grip area, and
// its corner hit-tests as the client area.
TEST(StatusBar, NoSizingOptionTakesTheSizeGripAway)
{
    StatusFixture f;
    f.frame.ShowWindow(SW_SHOWNOACTIVATE);
    Pump();
    CRect rcClient, rcGrip;
    f.status.GetClientRect(&rcClient);
    CPoint ptCorner(rcClient.right - 2, rcClient.bottom - 2);
    f.status.ClientToScreen(&ptCorner);
    const LPARAM lCorner = MAKELPARAM(ptCorner.x, ptCorner.y);
    ASSERT_TRUE(f.status.IsResizingGripperAllowed());
    EXPECT_TRUE(f.status.GetGripRect(rcGrip));
    EXPECT_EQ(f.status.SendMessage(WM_NCHITTEST, 0, lCorner), (LRESULT)HTBOTTOMRIGHT);
    CExtPopupMenuWnd::g_bNoSizing = true;
    EXPECT_FALSE(f.status.IsResizingGripperAllowed());
    EXPECT_FALSE(f.status.GetGripRect(rcGrip));
    EXPECT_EQ(f.status.SendMessage(WM_NCHITTEST, 0, lCorner), (LRESULT)HTCLIENT);
    CExtPopupMenuWnd::g_bNoSizing = false;
    EXPECT_TRUE(f.status.IsResizingGripperAllowed());
}

// The bars menu of the status bar lists the frame's bars and takes the focus
// to the status bar while it shows.
TEST(StatusBar, ContextMenuListsTheBarsWithTheFocusOnTheStatusBar)
{
    StatusFixture f;
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&f.frame, CBRS_ALIGN_ANY, true));
    ASSERT_TRUE(g_CmdManager->SetupProfile(_T("StatusMenuTest"), f.frame.m_hWnd));
    CExtControlBar bar;
    ASSERT_TRUE(bar.Create(_T("Knoten"), &f.frame, 4420, DOCK_BAR_STYLE));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar.DockControlBarAtSide(AFX_IDW_DOCKBAR_LEFT, false, &f.frame, true));
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    f.frame.SetForegroundWindow();
    f.frame.RecalcLayout();
    Pump();
    f.frame.SetFocus();
    CRect rc;
    f.status.GetWindowRect(&rc);
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    f.status.SendMessage(WM_CONTEXTMENU, (WPARAM)f.status.m_hWnd, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    EXPECT_TRUE(afxtest::PumpUntil([] { return CExtPopupMenuWnd::IsMenuTracking(); }, 3000));
    EXPECT_EQ(::GetFocus(), f.status.m_hWnd);
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 3000);
    g_CmdManager->RemoveProfile(_T("StatusMenuTest"), true);
}

// Printed (WM_PRINT, WM_PRINTCLIENT), the themed bar draws what it paints: a
// pane's own background colour shows in the picture.
TEST(StatusBar, PrintedBarShowsItsThemedPanes)
{
    StatusFixture f;
    f.frame.ShowWindow(SW_SHOWNOACTIVATE);
    Pump();
    f.status.SetPaneBkColor(2, RGB(250, 0, 0));
    CRect rcWnd, rcClient;
    f.status.GetWindowRect(&rcWnd);
    f.status.GetClientRect(&rcClient);
    const CRect rcPane = f.status.GetPaneRect(2);
    ASSERT_FALSE(rcPane.IsRectEmpty());
    for (UINT nMsg : {(UINT)WM_PRINT, (UINT)WM_PRINTCLIENT}) {
        afxtest::DibCanvas canvas(rcWnd.Width(), rcWnd.Height());
        f.status.SendMessage(nMsg, (WPARAM)canvas.hDC, PRF_CLIENT | PRF_ERASEBKGND);
        EXPECT_GT(canvas.Count(RGB(250, 0, 0), rcPane), 2 * rcPane.Width()) << nMsg;
    }
}

TEST(StatusBar, IconsCopiedWhilePanesAreRebuiltAreFreed)
{
    StatusFixture f;
    HICON hOriginal = ::CreateIcon(AfxGetInstanceHandle(), 16, 16, 1, 1, std::vector<BYTE>(32, 0xFF).data(),
                                   std::vector<BYTE>(32, 0x00).data());
    ASSERT_TRUE(hOriginal != NULL);
    f.status.SetPaneIcon(2, hOriginal);
    std::vector<HICON> copies;
    // The program rebuilds the panes around every measurement.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(f.status.AddPane(4101, 1));
        copies.push_back(f.status.GetPaneIcon(3));
        ASSERT_TRUE(f.status.RemovePane(4101));
        copies.push_back(f.status.GetPaneIcon(2));
    }
    EXPECT_EQ(f.status.GetOwnedIconCount(), 1);
    for (size_t i = 0; i + 1 < copies.size(); ++i)
        EXPECT_FALSE(IsLiveIcon(copies[i])) << i;
    EXPECT_TRUE(IsLiveIcon(copies.back()));
    EXPECT_TRUE(IsLiveIcon(hOriginal)); // the program's own icon stays its own
    ::DestroyIcon(hOriginal);
}

TEST(StatusBar, PaneControlsFollowTheirPanes)
{
    StatusFixture f;
    f.status.SetPaneInfo(1, 4102, SBPS_NORMAL, 120);
    CWnd* pProgress = new CWnd;
    ASSERT_TRUE(pProgress->CreateEx(0, PROGRESS_CLASS, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &f.status, 1));
    ASSERT_TRUE(f.status.AddPaneControl(pProgress, 4102, false));
    EXPECT_FALSE(f.status.AddPaneControl(pProgress->m_hWnd, 4999, false));
    const int e = ::GetSystemMetrics(SM_CXEDGE);
    CRect rcPane = f.status.GetPaneRect(1), rcCtl;
    pProgress->GetWindowRect(&rcCtl);
    f.status.ScreenToClient(&rcCtl);
    EXPECT_EQ(rcCtl, CRect(rcPane.left + e, rcPane.top + e, rcPane.right - e, rcPane.bottom - e));
    f.status.SetNoPaneBorders(true);
    pProgress->GetWindowRect(&rcCtl);
    f.status.ScreenToClient(&rcCtl);
    EXPECT_EQ(rcCtl, CRect(rcPane.left + e, rcPane.top + 1, rcPane.right - e, rcPane.bottom - 1));
    // A second control replaces the first, which is hidden (and destroyed
    // when it was added with auto-destroy).
    CWnd edit;
    ASSERT_TRUE(edit.CreateEx(0, _T("EDIT"), NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &f.status, 2));
    ASSERT_TRUE(f.status.AddPaneControl(&edit, 4102, true));
    EXPECT_FALSE(pProgress->IsWindowVisible());
    EXPECT_TRUE(::IsWindow(pProgress->m_hWnd));
    EXPECT_EQ(f.status.GetPaneControl(4102), edit.m_hWnd);
    HWND hEdit = edit.m_hWnd;
    EXPECT_TRUE(f.status.RemovePaneControl(4102));
    EXPECT_FALSE(::IsWindow(hEdit));
    pProgress->DestroyWindow();
    delete pProgress;
}

// The themes see the panes' kinds and rectangles and the pane of a control.
TEST(StatusBar, ThemesSeeThePanesAndTheirControls)
{
    StatusFixture f;
    IExtPaintStatusBar* pBar = &f.status;
    ASSERT_EQ(pBar->PaintStatus_GetPaneCount(), 3);
    EXPECT_EQ(pBar->PaintStatus_GetPaneKind(0), 1);
    EXPECT_EQ(pBar->PaintStatus_GetPaneKind(2), 2);
    EXPECT_EQ(CRect(pBar->PaintStatus_GetPaneRect(2)), f.status.GetPaneRect(2));
    CWnd edit;
    ASSERT_TRUE(edit.CreateEx(0, _T("EDIT"), NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &f.status, 2));
    ASSERT_TRUE(f.status.AddPaneControl(&edit, 4103, false));
    EXPECT_EQ(pBar->PaintStatus_GetControlPane(edit.m_hWnd), 2);
    EXPECT_EQ(pBar->PaintStatus_GetControlPane(f.frame.m_hWnd), -1);
    EXPECT_TRUE(f.status.RemovePaneControl(4103));
    edit.DestroyWindow();
}

TEST(StatusBar, PaneTipShowsInTheToolkitTipUnderThePointer)
{
    StatusFixture f;
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    f.frame.SetForegroundWindow();
    f.status.SetPaneInfo(1, 4102, SBPS_NORMAL, 120);
    f.status.SetPaneTipText(1, _T("Knotenzahl"));
    f.frame.RecalcLayout();
    Pump();
    g_PopupMenuSite.DestroyTipWnd();
    CWnd* pTip = f.status.GetPaneTipWnd();
    ASSERT_TRUE(pTip != NULL);
    CExtPopupMenuTipWnd* pToolkitTip = static_cast<CExtPopupMenuTipWnd*>(pTip);
    CRect rcPane = f.status.GetPaneRect(1);
    f.status.ClientToScreen(&rcPane);
    SendMouse(0, rcPane.CenterPoint());
    EXPECT_TRUE(afxtest::PumpUntil([&] { return pTip->IsWindowVisible() != FALSE; }, 3000));
    EXPECT_STREQ((LPCTSTR)pToolkitTip->GetText(), _T("Knotenzahl"));
    EXPECT_EQ(pToolkitTip->GetShape(), 4);
    // The platform's tool tips stay out meanwhile.
    EXPECT_EQ(f.status.OnToolHitTest(rcPane.CenterPoint() - WndRect(f.status).TopLeft(), NULL), -1);
    // Pane 0 has no tip: leaving for it hides the shown one.
    CRect rcPane0 = f.status.GetPaneRect(0);
    f.status.ClientToScreen(&rcPane0);
    SendMouse(0, rcPane0.CenterPoint());
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !pTip->IsWindowVisible(); }, 3000));
    // Tip style 0: no toolkit tip; the platform's tool tips get the pane's text.
    f.status.m_nTipStyle = 0;
    EXPECT_TRUE(f.status.GetPaneTipWnd() == NULL);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    CPoint ptClient = f.status.GetPaneRect(1).CenterPoint();
    EXPECT_EQ(f.status.OnToolHitTest(ptClient, &ti), (INT_PTR)4102);
    ASSERT_TRUE(ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK);
    EXPECT_STREQ(ti.lpszText, _T("Knotenzahl"));
    free(ti.lpszText);
    g_PopupMenuSite.DestroyTipWnd();
}

/////////////////////////////////////////////////////////////////////////////
// Dock state

namespace {

std::vector<BYTE> SaveState(CFrameWnd& frame, bool bFixed = true, bool bResizable = true)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(CExtControlBar::SerializeBarState(ar, &frame, NULL, bFixed, bResizable));
        ar.Close();
    }
    std::vector<BYTE> v((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(v.data(), (UINT)v.size());
    return v;
}

bool LoadState(CFrameWnd& frame, std::vector<BYTE> v, bool bFixed = true, bool bResizable = true)
{
    CMemFile file(v.data(), (UINT)v.size());
    CArchive ar(&file, CArchive::load);
    bool b = CExtControlBar::SerializeBarState(ar, &frame, NULL, bFixed, bResizable);
    ar.Close();
    return b;
}

struct Arrangement
{
    UINT nSide, nCircle;
    bool bFloating;
    CRect rc;
};

Arrangement ArrangementOf(CExtControlBar& bar)
{
    Arrangement a;
    a.bFloating = bar.IsFloating() != FALSE;
    a.nSide = bar.m_pDockBar != NULL ? (UINT)bar.m_pDockBar->GetDlgCtrlID() : 0;
    a.nCircle = CircleOf(bar);
    a.rc = WndRect(a.bFloating ? *bar.GetParentFrame() : static_cast<CWnd&>(bar));
    return a;
}

} // namespace

TEST(DockState, StreamBytesOfOneDockedBar)
{
    CDockFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.CreateBar(bar, 4201, _T("Knoten")));
    bar.m_sizeVertDock = CSize(150, 300);
    bar.m_sizeHorzDock = CSize(400, 90);
    bar.m_sizeFloating = CSize(210, 160);
    ASSERT_TRUE(bar.DockControlBarAtSide(AFX_IDW_DOCKBAR_LEFT, false, &f.frame, true));
    f.Layout();
    bar.m_ptFloatingAt = CPoint(111, 222);
    bar.m_pDockContext->m_rectMRUDockPos = CRect(1, 2, 3, 4);
    bar.m_pDockContext->m_ptMRUFloatPos = CPoint(5, 6);
    bar.m_pDockContext->m_dwMRUFloatStyle = 0x2000;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    ::GetWindowPlacement(f.frame.m_hWnd, &wp);
    CRect rcClient;
    f.frame.GetClientRect(&rcClient);
    std::vector<BYTE> v = SaveState(f.frame);

    Bytes b;
    b.U32(3); // fixed and resizable bars
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.Str("Lumbra (v. 1.4.2.0) control bar state");
    b.U32(0x01040200);
    b.U32(0x00000104);
    for (int i = 0; i < 3; ++i)
        b.U32(0);
    char szPlacement[80];
    sprintf(szPlacement, "%d,%d,%d,%d,%d,%d", (int)wp.rcNormalPosition.left, (int)wp.rcNormalPosition.top,
            (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom, (int)wp.showCmd, (int)wp.flags);
    b.Str(szPlacement);
    // The platform's dock state: the four outer dock bars, empty.
    b.U32(2);
    b.Pt(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    b.U16(4);
    const DWORD outer[4][2] = {{0xE81B, 1}, {0xE81E, 1}, {0xE81C, 0}, {0xE81D, 0}};
    for (const auto& o : outer) {
        b.U32(o[0]);
        b.U32(1);    // visible
        b.U32(0);    // not floating
        b.U32(o[1]); // horizontal
        b.Pt(-1, -1);
        b.U32(32767); // MRU width
        b.U32(0);     // no docking data
        b.U16(0);     // no bars
    }
    b.U32(0); // no outer items
    b.U32(1); // one bar record
    b.U32(4201);
    b.U32(0xE81C); // left
    b.U32(1);      // circle 1
    b.U32(32767);
    b.U32(bar.m_dwStyle);
    b.U32(0x11); // simple bar, visible
    b.U32(0x2000);
    b.Pt(111, 222);
    b.Pt(5, 6);
    b.Rc(CRect(1, 2, 3, 4));
    b.Rc(CRect(0, 0, 200, 200)); // no floating frame
    b.U32(WS_CHILD);
    b.U32(0);                                  // saved extent
    b.Rc(CRect(0, 0, 150, rcClient.Height())); // in the dock bar
    b.Pt(400, 90);
    b.Pt(150, rcClient.Height());
    b.Pt(210, 160);
    b.U32(0); // no children
    ASSERT_EQ(v.size(), b.v.size());
    for (size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(v[i], b.v[i]) << "byte " << i;
}

TEST(DockState, SavedArrangementComesBackInARebuiltFrame)
{
    std::vector<BYTE> state;
    Arrangement before[4];
    {
        CDockFixture f;
        CExtControlBar a, b, c, d;
        ASSERT_TRUE(f.AddBar(a, 4211, _T("A"), AFX_IDW_DOCKBAR_LEFT));
        ASSERT_TRUE(f.AddBar(b, 4212, _T("B"), AFX_IDW_DOCKBAR_BOTTOM));
        ASSERT_TRUE(f.AddBar(c, 4213, _T("C"), AFX_IDW_DOCKBAR_RIGHT));
        ASSERT_TRUE(f.CreateBar(d, 4214, _T("D")));
        d.m_sizeFloating = CSize(170, 130);
        d.FloatControlBar(420, 330);
        f.Layout();
        c.m_sizeVertDock.cx = 133;
        f.Layout();
        before[0] = ArrangementOf(a);
        before[1] = ArrangementOf(b);
        before[2] = ArrangementOf(c);
        before[3] = ArrangementOf(d);
        state = SaveState(f.frame);
    }
    // The rebuilt frame docks its defaults; the state moves the bars back.
    CDockFixture f;
    CExtControlBar a, b, c, d;
    ASSERT_TRUE(f.AddBar(a, 4211, _T("A"), AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(f.AddBar(b, 4212, _T("B"), AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(f.AddBar(c, 4213, _T("C"), AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(f.AddBar(d, 4214, _T("D"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    ASSERT_TRUE(LoadState(f.frame, state));
    f.Layout();
    CExtControlBar* bars[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        Arrangement now = ArrangementOf(*bars[i]);
        EXPECT_EQ(now.bFloating, before[i].bFloating) << i;
        EXPECT_EQ(now.nSide, before[i].nSide) << i;
        EXPECT_EQ(now.nCircle, before[i].nCircle) << i;
        EXPECT_EQ(now.rc, before[i].rc) << i;
    }
    EXPECT_EQ(c.m_sizeVertDock.cx, 133);
}

namespace {

// The record of one simple bar as the stream holds it, from the bar's values.
void BarRecordBytes(Bytes& b, CExtControlBar& bar, DWORD dwFlags, DWORD nDockBarID, DWORD nCircle)
{
    b.U32((DWORD)bar.GetDlgCtrlID());
    b.U32(nDockBarID);
    b.U32(nCircle);
    b.U32((DWORD)bar.m_nMRUWidth);
    b.U32(bar.m_dwStyle);
    b.U32(dwFlags);
    b.U32(bar.m_pDockContext->m_dwMRUFloatStyle);
    b.Pt(bar.m_ptFloatingAt.x, bar.m_ptFloatingAt.y);
    b.Pt(bar.m_pDockContext->m_ptMRUFloatPos.x, bar.m_pDockContext->m_ptMRUFloatPos.y);
    b.Rc(bar.m_pDockContext->m_rectMRUDockPos);
    b.Rc(CRect(0, 0, 200, 200)); // no floating frame of its own
    b.U32(WS_CHILD);
    b.U32((DWORD)bar.m_nHiddenExtent);
    CRect rc = WndRect(bar);
    bar.GetParent()->ScreenToClient(&rc);
    b.Rc(rc);
    b.Pt(bar.m_sizeHorzDock.cx, bar.m_sizeHorzDock.cy);
    b.Pt(bar.m_sizeVertDock.cx, bar.m_sizeVertDock.cy);
    b.Pt(bar.m_sizeFloating.cx, bar.m_sizeFloating.cy);
}

} // namespace

TEST(DockState, StreamBytesOfAContainerWithTwoBars)
{
    CDockFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 4241, _T("Oben"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.CreateBar(b, 4242, _T("Unten")));
    b.FloatControlBar(400, 300);
    f.Layout();
    ASSERT_TRUE(b.DockControlBarBesideBar(50, &a, AFX_IDW_DOCKBAR_BOTTOM, true));
    f.Layout();
    CExtDynControlBar* pDyn = a.GetParentDynControlBar();
    ASSERT_TRUE(pDyn != NULL);
    for (CExtControlBar* p : {static_cast<CExtControlBar*>(pDyn), &a, &b}) {
        p->m_ptFloatingAt = CPoint(p->GetDlgCtrlID() % 1000, 7);
        p->m_pDockContext->m_ptMRUFloatPos = CPoint(8, 9);
        p->m_pDockContext->m_rectMRUDockPos = CRect(1, 2, 3, 4);
        p->m_pDockContext->m_dwMRUFloatStyle = 0x2000;
    }
    std::vector<BYTE> v = SaveState(f.frame);

    // The records at the end of the stream: one container with the two bars
    // in one column (no row break between them).
    Bytes e;
    e.U32(1);
    BarRecordBytes(e, *pDyn, 0x12, AFX_IDW_DOCKBAR_LEFT, 1); // container, visible
    // The container's count of children sits where a simple bar's record ends.
    e.U32(2);
    BarRecordBytes(e, a, 0x91, AFX_IDW_DOCKBAR_LEFT, 0); // child, visible, simple
    e.U32(0);
    BarRecordBytes(e, b, 0x91, AFX_IDW_DOCKBAR_LEFT, 0);
    e.U32(0);
    ASSERT_GT(v.size(), e.v.size());
    const size_t nAt = v.size() - e.v.size();
    for (size_t i = 0; i < e.v.size(); ++i)
        ASSERT_EQ(v[nAt + i], e.v[i]) << "record byte " << i;
    // The container's id names the nested dock bar's side: a column.
    EXPECT_EQ(pDyn->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
}

TEST(DockState, NestedAndFloatingContainersComeBackWithTheirRows)
{
    std::vector<BYTE> state;
    CRect rcBefore[5], rcFloatingFrame;
    {
        CDockFixture f;
        CExtControlBar a, b, c, d, e;
        ASSERT_TRUE(f.AddBar(a, 4251, _T("A"), AFX_IDW_DOCKBAR_LEFT));
        a.m_sizeVertDock = CSize(220, 300);
        CExtControlBar* later[4] = {&b, &c, &d, &e};
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(f.CreateBar(*later[i], (UINT)(4252 + i), _T("X")));
        b.FloatControlBar(400, 300);
        c.FloatControlBar(420, 320);
        d.m_sizeFloating = CSize(200, 160);
        d.FloatControlBar(360, 200);
        e.FloatControlBar(440, 340);
        f.Layout();
        // A above B in a column; B and C side by side in a container inside it.
        ASSERT_TRUE(b.DockControlBarBesideBar(50, &a, AFX_IDW_DOCKBAR_BOTTOM, true));
        f.Layout();
        ASSERT_TRUE(c.DockControlBarBesideBar(50, &b, AFX_IDW_DOCKBAR_RIGHT, true));
        f.Layout();
        // D and E share a floating frame.
        ASSERT_TRUE(e.DockControlBarBesideBar(50, &d, AFX_IDW_DOCKBAR_BOTTOM, true));
        f.Layout();
        ASSERT_TRUE(b.GetParentDynControlBar() != NULL);
        ASSERT_EQ(b.GetParentDynControlBar(), c.GetParentDynControlBar());
        ASSERT_EQ(b.GetParentDynControlBar()->GetParentDynControlBar(), a.GetParentDynControlBar());
        ASSERT_TRUE(d.GetParentDynControlBar() != NULL && d.GetParentDynControlBar()->IsFloating());
        CExtControlBar* bars[5] = {&a, &b, &c, &d, &e};
        for (int i = 0; i < 5; ++i)
            rcBefore[i] = WndRect(*bars[i]);
        rcFloatingFrame = WndRect(*d.GetParentDynControlBar()->GetParentFrame());
        state = SaveState(f.frame);
    }
    // The rebuilt frame docks its defaults; the state builds the containers again.
    CDockFixture f;
    CExtControlBar a, b, c, d, e;
    CExtControlBar* bars[5] = {&a, &b, &c, &d, &e};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(f.AddBar(*bars[i], (UINT)(4251 + i), _T("X"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    ASSERT_TRUE(LoadState(f.frame, state));
    f.Layout();
    Pump();
    CExtDynControlBar* pOuter = a.GetParentDynControlBar();
    ASSERT_TRUE(pOuter != NULL);
    EXPECT_EQ(pOuter->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_TRUE(pOuter->IsDockedAtLeft());
    CExtDynControlBar* pInner = b.GetParentDynControlBar();
    ASSERT_TRUE(pInner != NULL);
    EXPECT_EQ(c.GetParentDynControlBar(), pInner);
    EXPECT_EQ(pInner->GetParentDynControlBar(), pOuter);
    EXPECT_EQ(pInner->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP); // a row
    CExtDynControlBar* pFloating = d.GetParentDynControlBar();
    ASSERT_TRUE(pFloating != NULL);
    EXPECT_EQ(e.GetParentDynControlBar(), pFloating);
    EXPECT_TRUE(pFloating->IsFloating());
    EXPECT_EQ(WndRect(*pFloating->GetParentFrame()), rcFloatingFrame);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(WndRect(*bars[i]), rcBefore[i]) << i;
    // Saved again, the frame gives the same stream.
    std::vector<BYTE> again = SaveState(f.frame);
    EXPECT_EQ(again.size(), state.size());
    // Cut inside the records, the stream changes nothing.
    for (size_t nCut : {state.size() - 4, state.size() - 100, state.size() - 300}) {
        std::vector<BYTE> cut(state.begin(), state.begin() + nCut);
        EXPECT_FALSE(LoadState(f.frame, cut)) << nCut;
        f.Layout();
        EXPECT_EQ(a.GetParentDynControlBar(), pOuter) << nCut;
        EXPECT_EQ(b.GetParentDynControlBar(), pInner) << nCut;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(WndRect(*bars[i]), rcBefore[i]) << nCut << " " << i;
    }
}

namespace {

bool Contains(const std::vector<BYTE>& v, const std::vector<BYTE>& part)
{
    return std::search(v.begin(), v.end(), part.begin(), part.end()) != v.end();
}

} // namespace

TEST(DockState, RowPositionsOfFixedBarsAreKept)
{
    std::vector<BYTE> state;
    {
        CDockFixture f;
        CRowBar one, two;
        CExtDockBar* pTop = DockInRow(f, one, two, 4261, 160);
        ASSERT_TRUE(pTop != NULL);
        // The layout numbered the records and remembered the places.
        EXPECT_EQ(one.m_pos.m_nOrder, 3);
        EXPECT_EQ(two.m_pos.m_nOrder, 4);
        EXPECT_EQ(two.m_pos.m_rc.left, 160);
        EXPECT_EQ(two.m_pos.m_nWidth, 120);
        // Dragged along the row into free room, the second bar moves there
        // and remembers where it was put; the priorities stay.
        static_cast<CExtDockOuterBar*>(pTop)->DragBarInRow(&two, 40);
        f.Layout();
        EXPECT_EQ(two.m_pos.m_nOrder, 4);
        EXPECT_EQ(one.m_pos.m_nOrder, 3);
        EXPECT_EQ(two.m_pos.m_rc.left, 200);
        EXPECT_EQ(WndRect(two).left - WndRect(*pTop).left, 200);
        two.m_pos.m_dwFlags = 0x5;
        state = SaveState(f.frame, true, false);
        // The outer item of the second bar, its record not empty.
        Bytes item;
        item.U32(2); // visible, docked
        item.U32(4262);
        item.Pt(two.m_ptFloatingAt.x, two.m_ptFloatingAt.y);
        item.Pt(two.m_sizeHorzDock.cx, two.m_sizeHorzDock.cy);
        item.Pt(two.m_sizeVertDock.cx, two.m_sizeVertDock.cy);
        item.Pt(two.m_sizeFloating.cx, two.m_sizeFloating.cy);
        item.U32(0); // a record follows
        item.U32(4); // priority 4
        item.Rc(two.m_pos.m_rc);
        item.U32(120);
        item.U32((DWORD)two.m_pos.m_nHeight);
        item.U32(0x5);
        EXPECT_TRUE(Contains(state, item.v));
    }
    // Loaded into a frame whose bars have no records yet, they get them back.
    CDockFixture f;
    CRowBar one, two;
    ASSERT_TRUE(DockInRow(f, one, two, 4261, 0) != NULL);
    ASSERT_TRUE(LoadState(f.frame, state, true, false));
    EXPECT_EQ(two.m_pos.m_nOrder, 4);
    EXPECT_EQ(two.m_pos.m_dwFlags, 0x5u);
    EXPECT_EQ(two.m_pos.m_rc.left, 200);
    EXPECT_EQ(one.m_pos.m_nOrder, 3);
    // Truncated inside the record, nothing is applied.
    two.m_pos.Reset();
    std::vector<BYTE> cut(state.begin(), state.end() - 6);
    EXPECT_FALSE(LoadState(f.frame, cut, true, false));
    EXPECT_TRUE(two.m_pos.IsEmpty());
}

TEST(DockState, DamagedOrForeignStreamsChangeNothing)
{
    CDockFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 4221, _T("A"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(b, 4222, _T("B"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    std::vector<BYTE> state = SaveState(f.frame);
    // The defaults of the frame now.
    b.DockControlBarAtSide(AFX_IDW_DOCKBAR_RIGHT, false);
    f.Layout();
    Arrangement aBefore = ArrangementOf(a), bBefore = ArrangementOf(b);
    auto unchanged = [&](const char* what) {
        f.Layout();
        Arrangement aNow = ArrangementOf(a), bNow = ArrangementOf(b);
        EXPECT_EQ(aNow.nSide, aBefore.nSide) << what;
        EXPECT_EQ(aNow.rc, aBefore.rc) << what;
        EXPECT_EQ(bNow.nSide, bBefore.nSide) << what;
        EXPECT_EQ(bNow.rc, bBefore.rc) << what;
    };
    // Truncated anywhere.
    for (size_t n : {(size_t)3, (size_t)30, state.size() / 2, state.size() - 1}) {
        std::vector<BYTE> cut(state.begin(), state.begin() + n);
        EXPECT_FALSE(LoadState(f.frame, cut)) << n;
        unchanged("truncated");
    }
    // A stream saved for other groups of bars.
    EXPECT_FALSE(LoadState(f.frame, state, true, false));
    unchanged("options");
    // A compatible version above the loader's.
    const size_t nCompat = 20 + 1 + strlen("Lumbra (v. 1.4.2.0) control bar state") + 4;
    std::vector<BYTE> newer(state);
    newer[nCompat] = 0x09;
    newer[nCompat + 1] = 0x02;
    EXPECT_FALSE(LoadState(f.frame, newer));
    unchanged("version");
    // A record count that cannot be real.
    std::vector<BYTE> huge(state);
    huge[huge.size() - 4] = 0xFF;
    EXPECT_FALSE(LoadState(f.frame, huge));
    // An older compatible version with another header text loads.
    std::vector<BYTE> foreign(state);
    foreign[21] = 'X';
    foreign[nCompat] = 0x07;
    foreign[nCompat + 1] = 0x02;
    EXPECT_TRUE(LoadState(f.frame, foreign));
    f.Layout();
    EXPECT_TRUE(b.IsDockedAtTop());
    // Nothing in the registry: the load fails and the frame keeps its bars.
    g_CmdManager->SetupProfile(_T("DockStateTest"), f.frame.m_hWnd);
    CString strPath = BuildStateRegistryPath(_T("ControlBar"), _T("DockStateTest"), _T("VelkTests"), _T("Nirgends"));
    RegistryDeleteEntry(HKEY_CURRENT_USER, strPath);
    EXPECT_FALSE(
        CExtControlBar::LoadBarStateFromRegistry(&f.frame, _T("VelkTests"), _T("Nirgends"), _T("DockStateTest")));
    EXPECT_TRUE(b.IsDockedAtTop());
    g_CmdManager->RemoveProfile(_T("DockStateTest"), true);
}

// A frame inside another window: a load with a placement sizes the frame to
// the stored rectangle and moves and sizes the window that holds it there.
TEST(DockState, PlacementOfAFrameInsideAnotherWindow)
{
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), _T("Halter"), WS_OVERLAPPEDWINDOW, 40, 40, 600, 450, NULL, NULL));
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(NULL, _T("Innen"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 380), &host));
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
    std::vector<BYTE> v = SaveState(frame);
    WINDOWPLACEMENT wpSaved = {};
    wpSaved.length = sizeof(wpSaved);
    ASSERT_TRUE(::GetWindowPlacement(host.m_hWnd, &wpSaved));
    const CRect rcStored(wpSaved.rcNormalPosition);
    host.SetWindowPos(NULL, 90, 70, 520, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    frame.SetWindowPos(NULL, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    {
        CMemFile file(v.data(), (UINT)v.size());
        CArchive ar(&file, CArchive::load);
        WINDOWPLACEMENT wp = {};
        EXPECT_TRUE(CExtControlBar::SerializeBarState(ar, &frame, &wp));
        ar.Close();
    }
    EXPECT_EQ(WndRect(frame).Size(), rcStored.Size());
    EXPECT_EQ(WndRect(host).Size(), rcStored.Size());
    frame.DestroyWindow();
    host.DestroyWindow();
}

TEST(DockState, RegistryRoundTripAndFloatingPositionOffTheScreen)
{
    CDockFixture f;
    g_CmdManager->SetupProfile(_T("DockStateTest"), f.frame.m_hWnd);
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 4231, _T("A"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.CreateBar(b, 4232, _T("B")));
    b.m_sizeFloating = CSize(150, 100);
    b.FloatControlBar(300, 300);
    f.Layout();
    // Saved while it floated where no monitor is.
    b.m_ptFloatingAt = CPoint(-5000, -4000);
    b.GetParentFrame()->SetWindowPos(NULL, -5000, -4000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(CExtControlBar::SaveBarStateToRegistry(&f.frame, _T("VelkTests"), _T("Docking"), _T("DockStateTest")));
    b.DockControlBarAtSide(AFX_IDW_DOCKBAR_TOP, false);
    f.Layout();
    ASSERT_FALSE(b.IsFloating());
    ASSERT_TRUE(
        CExtControlBar::LoadBarStateFromRegistry(&f.frame, _T("VelkTests"), _T("Docking"), _T("DockStateTest")));
    f.Layout();
    Pump();
    ASSERT_TRUE(b.IsFloating());
    CRect rcMini = WndRect(*b.GetParentFrame());
    CRect rcWork;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
    CRect rcIsect;
    EXPECT_TRUE(rcIsect.IntersectRect(&rcMini, &rcWork)) << rcMini.left << "," << rcMini.top;
    EXPECT_TRUE(a.IsDockedAtLeft());
    RegistryDeleteEntry(HKEY_CURRENT_USER,
                        BuildStateRegistryPath(_T("ControlBar"), _T("DockStateTest"), _T("VelkTests"), _T("Docking")));
    g_CmdManager->RemoveProfile(_T("DockStateTest"), true);
}

namespace {

void* KeptPlace(UINT nID)
{
    return (void*)(UINT_PTR)nID;
}

// Where the dock bars of the frame (and the nested ones of its containers)
// keep a place for the bar nID: how many places there are.
int CountKeptPlaces(CFrameWnd& frame, UINT nID)
{
    int n = 0;
    for (CExtDockBar* pDock : CExtDockBar::FrameDockBars(&frame))
        for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); ++i)
            n += pDock->m_arrBars[i] == KeptPlace(nID);
    return n;
}

// A resizable bar docked at the left with a fixed bar below it in a
// container, and two fixed bars in the top row; the fixed bar in the
// container and the first one at the top floated by the toggle, so that the
// container and the top row keep their places.
struct KeptPlacesFrame
{
    CDockFixture f;
    CExtControlBar a;
    CFixedBar b, tool, next;
    CExtDynControlBar* pDyn = NULL;
    CExtDockBar* pTop = NULL;
    bool Build(UINT nID)
    {
        pDyn = NestBeside(f, a, b, nID, AFX_IDW_DOCKBAR_BOTTOM);
        if (pDyn == NULL)
            return false;
        pTop = DockInRow(f, tool, next, nID + 2, 140);
        b.ToggleDocking();
        tool.ToggleDocking();
        f.Layout();
        return pTop != NULL && b.IsFloating() && tool.IsFloating()
               && pDyn->m_pNestedDockBar->m_arrBars[2] == KeptPlace(nID + 1) && pTop->m_arrBars[1] == KeptPlace(nID + 2)
               && pTop->m_arrBars[2] == &next;
    }
};

} // namespace

TEST(DockState, StreamBytesOfKeptPlaces)
{
    KeptPlacesFrame k;
    ASSERT_TRUE(k.Build(4271));
    for (CExtControlBar* p : {static_cast<CExtControlBar*>(k.pDyn), &k.a, static_cast<CExtControlBar*>(&k.b)}) {
        p->m_ptFloatingAt = CPoint(p->GetDlgCtrlID() % 1000, 7);
        p->m_pDockContext->m_ptMRUFloatPos = CPoint(8, 9);
        p->m_pDockContext->m_rectMRUDockPos = CRect(1, 2, 3, 4);
        p->m_pDockContext->m_dwMRUFloatStyle = 0x2000;
    }
    std::vector<BYTE> v = SaveState(k.f.frame);

    // The top dock bar's entry names the floating tool bar and the docked
    // one in its one row.
    Bytes top;
    top.U32(0xE81B);
    top.U32(1); // visible
    top.U32(0); // not floating
    top.U32(1); // horizontal
    top.Pt(-1, -1);
    top.U32(32767);
    top.U32(0);
    top.U16(2); // the kept place, then the docked bar
    top.U32(4273);
    top.U32(4274);
    EXPECT_TRUE(Contains(v, top.v));

    // The records: the container holds the docked bar only; the place it
    // keeps for the floating bar is no record.
    Bytes e;
    e.U32(1);
    BarRecordBytes(e, *k.pDyn, 0x12, AFX_IDW_DOCKBAR_LEFT, 1);
    e.U32(1);
    BarRecordBytes(e, k.a, 0x91, AFX_IDW_DOCKBAR_LEFT, 0);
    e.U32(0);
    ASSERT_GT(v.size(), e.v.size());
    const size_t nAt = v.size() - e.v.size();
    for (size_t i = 0; i < e.v.size(); ++i)
        ASSERT_EQ(v[nAt + i], e.v[i]) << "record byte " << i;
}

TEST(DockState, FloatingBarsAfterALoadKeepOnlyTheFixedBarsPlaces)
{
    std::vector<BYTE> state;
    CRect rcTool;
    {
        KeptPlacesFrame k;
        ASSERT_TRUE(k.Build(4281));
        state = SaveState(k.f.frame);
        // Where toggling puts the tool bar back in the saved frame.
        k.tool.ToggleDocking();
        k.f.Layout();
        rcTool = WndRect(k.tool);
    }
    // The rebuilt frame docks its defaults: the fixed bars in rows of their
    // own at the top, the last one first.
    CDockFixture f;
    CExtControlBar a;
    CFixedBar b, tool, next;
    ASSERT_TRUE(f.AddBar(a, 4281, _T("Oben"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.CreateBar(b, 4282, _T("Unten")));
    ASSERT_TRUE(f.CreateBar(tool, 4283, _T("Eins")));
    ASSERT_TRUE(f.CreateBar(next, 4284, _T("Zwei")));
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBar(&next);
    pTop->DockControlBar(&b);
    pTop->DockControlBar(&tool);
    f.Layout();
    ASSERT_TRUE(LoadState(f.frame, state));
    f.Layout();
    // Both float. The top row keeps the tool bar's place before the other
    // tool bar; the container's place for the bar below was not stored, so
    // that bar keeps only the one it left in its row of its own at the top.
    ASSERT_TRUE(b.IsFloating());
    ASSERT_TRUE(tool.IsFloating());
    EXPECT_TRUE(a.IsDockedAtLeft());
    EXPECT_TRUE(a.GetParentDynControlBar() == NULL);
    const void* rows[] = {NULL, KeptPlace(4282), NULL, KeptPlace(4283), &next, NULL};
    ASSERT_EQ(pTop->m_arrBars.GetSize(), (INT_PTR)(sizeof(rows) / sizeof(rows[0])));
    for (INT_PTR i = 0; i < pTop->m_arrBars.GetSize(); ++i)
        EXPECT_EQ(pTop->m_arrBars[i], rows[i]) << i;
    EXPECT_EQ(CountKeptPlaces(f.frame, 4282), 1);
    EXPECT_EQ(CountKeptPlaces(f.frame, 4283), 1);

    // A cut or damaged stream changes nothing, kept places included.
    for (size_t nCut : {state.size() - 4, state.size() / 2}) {
        std::vector<BYTE> cut(state.begin(), state.begin() + nCut);
        EXPECT_FALSE(LoadState(f.frame, cut)) << nCut;
        f.Layout();
        EXPECT_EQ(pTop->m_arrBars[3], KeptPlace(4283)) << nCut;
        EXPECT_EQ(CountKeptPlaces(f.frame, 4282), 1) << nCut;
        EXPECT_EQ(CountKeptPlaces(f.frame, 4283), 1) << nCut;
        EXPECT_TRUE(b.IsFloating() && tool.IsFloating()) << nCut;
    }

    // Toggled, the tool bar docks into its kept place where it stood.
    tool.ToggleDocking();
    f.Layout();
    ASSERT_FALSE(tool.IsFloating());
    EXPECT_EQ(pTop->m_arrBars[3], &tool);
    EXPECT_EQ(pTop->m_arrBars[4], &next);
    EXPECT_EQ(WndRect(tool), rcTool);
    EXPECT_EQ(CountKeptPlaces(f.frame, 4283), 0);
}

TEST(DockState, FixedBarsStateCapturedAndAppliedOnItsOwn)
{
    CDockFixture f;
    CRowBar one, two;
    CExtDockBar* pTop = DockInRow(f, one, two, 4271, 160);
    ASSERT_TRUE(pTop != NULL);
    const CRect rcTwo = WndRect(two);
    CDockState state;
    CArray<CExtControlBar::OuterItemData_t, const CExtControlBar::OuterItemData_t&> items;
    CExtControlBar::CaptureFixedBarsState(&f.frame, state, items);
    EXPECT_EQ(items.GetSize(), 2);
    // The top dock bar's entry names both bars in one row.
    bool bTopEntry = false;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        const CControlBarInfo* p = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (p->m_nBarID != AFX_IDW_DOCKBAR_TOP)
            continue;
        bTopEntry = true;
        ASSERT_EQ(p->m_arrBarID.GetSize(), 2);
        EXPECT_EQ(p->m_arrBarID[0], 4271u);
        EXPECT_EQ(p->m_arrBarID[1], 4272u);
    }
    EXPECT_TRUE(bTopEntry);
    // Moved off, the second bar floats and its row record is gone.
    two.ToggleDocking();
    two.m_pos.Reset();
    f.Layout();
    ASSERT_TRUE(two.IsFloating());
    // Not selected: nothing is applied.
    CExtControlBar::ApplyFixedBarsState(&f.frame, state, items, false, true);
    EXPECT_TRUE(two.IsFloating());
    EXPECT_TRUE(two.m_pos.IsEmpty());
    CExtControlBar::ApplyFixedBarsState(&f.frame, state, items, true, true);
    f.Layout();
    EXPECT_FALSE(two.IsFloating());
    EXPECT_TRUE(two.m_pDockBar == pTop);
    EXPECT_EQ(two.m_pos.m_nOrder, 4);
    EXPECT_EQ(WndRect(two).left, rcTwo.left);
    EXPECT_EQ(WndRect(two).top, rcTwo.top);
}

TEST(DockState, LoadingUpdatesTheOleContainerMarks)
{
    CDockFixture f;
    CRowBar one, two;
    ASSERT_TRUE(DockInRow(f, one, two, 4281, 0) != NULL);
    std::vector<BYTE> state = SaveState(f.frame, true, false);
    // No window holds an OLE control: a load clears stale marks, also when it fails.
    const DWORD WF_OLECTLCONTAINER = 0x0100;
    for (bool bDamaged : {false, true}) {
        f.frame.m_nFlags |= WF_OLECTLCONTAINER;
        one.m_nFlags |= WF_OLECTLCONTAINER;
        std::vector<BYTE> bytes(state.begin(), bDamaged ? state.end() - 6 : state.end());
        EXPECT_EQ(LoadState(f.frame, bytes, true, false), !bDamaged);
        EXPECT_EQ(f.frame.m_nFlags & WF_OLECTLCONTAINER, 0u) << bDamaged;
        EXPECT_EQ(one.m_nFlags & WF_OLECTLCONTAINER, 0u) << bDamaged;
    }
    EXPECT_FALSE(CExtControlBar::UpdateOleContainerFlags(&f.frame));
}
