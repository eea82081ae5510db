// A frame with a menu bar, a tool bar, a docked bar holding a panel of
// controls and a status bar, switched through every theme: each theme draws
// each part, the switches leave no GDI objects behind; screenshots for review.
#include "toolkit/toolbars/ExtMenuControlBar.h"
#include "toolkit/toolbars/ExtToolControlBar.h"

#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtStatusControlBar.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/controls/ExtCheckBox.h"
#include "toolkit/controls/ExtComboBox.h"
#include "toolkit/controls/ExtEdit.h"
#include "toolkit/controls/ExtProgressWnd.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintThemeList.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/DibCanvas.h"
#include "platform/afx/testing/DisplayRunLock.h"
#include "platform/afx/testing/TextContrast.h"
#include "ToolBarsTestRes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const LPCTSTR PROFILE = _T("ThemeFrameTests");
const DWORD BAR_STYLE =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// With VELK_LANG set to "en" the 410 wide frame spans x 430 to 840, otherwise, also with the
// variable unset, 10 to 420. The two places never overlap, which matters because the tests read
// their pixels from the screen.
int X0()
{
    const char* p = getenv("VELK_LANG");
    return (p != NULL && strcmp(p, "en") == 0) ? 430 : 10;
}

class CThemeFrame : public CFrameWnd
{
public:
    // Not owned. The fixture sets it before the menu bar's window is created and clears it before
    // the frame is destroyed; NULL means messages go straight to the base class.
    CExtMenuControlBar* m_pMenuBar = NULL;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The menu bar is asked before the base class, so a message it takes is neither translated
        // nor dispatched again.
        if (m_pMenuBar != NULL && m_pMenuBar->TranslateFrameMessage(pMsg))
            return TRUE;
        return CFrameWnd::PreTranslateMessage(pMsg);
    }
    // The platform's version deletes the object. This frame is a member of the fixture, so it must
    // stay alive after its window is gone.
    void PostNcDestroy() override {}
    // MFC disables commands that have no handler when an idle update asks for it, as the one in
    // Switch does. This handler keeps the commands from ID_TB_NEW to ID_TB_SAVE enabled, so their
    // buttons are drawn in the normal state.
    void OnUpdateAny(CCmdUI* p) { p->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThemeFrame, CFrameWnd)
ON_UPDATE_COMMAND_UI_RANGE(ID_TB_NEW, ID_TB_SAVE, CThemeFrame::OnUpdateAny)
END_MESSAGE_MAP()

// The panel of controls inside the docked bar.
class CControlPanel : public CWnd
{
public:
    CExtButton m_button, m_default;
    CExtCheckBox m_check;
    CExtRadioButton m_radio;
    CExtEdit m_edit;
    CExtComboBox m_combo;
    CExtProgressWnd m_progress;
    // Creates the panel window first, as it is the parent of the seven controls. Returns false as
    // soon as one window cannot be created; the fixture then stays not ready.
    bool CreatePanel(CWnd* pParent)
    {
        if (!CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE)),
                      _T(""), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 150, 190), pParent, 100))
            return false;
        const DWORD S = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        // The && chain stops at the first control that fails. The combo box's height of 118
        // includes its drop-down list; closed, it shows just the field, so the progress bar at y
        // 156 stays uncovered.
        bool bOk = m_button.Create(_T("Messen"), S | BS_PUSHBUTTON, CRect(6, 8, 72, 32), this, 101)
                   && m_default.Create(_T("OK"), S | BS_DEFPUSHBUTTON, CRect(76, 8, 142, 32), this, 102)
                   && m_check.Create(_T("Kontrolle"), S | BS_AUTOCHECKBOX, CRect(6, 40, 142, 60), this, 103)
                   && m_radio.Create(_T("Auswahl"), S | BS_AUTORADIOBUTTON, CRect(6, 64, 142, 84), this, 104)
                   && m_edit.CreateEx(WS_EX_CLIENTEDGE, _T("EDIT"), _T("125 kBit/s"), S | ES_AUTOHSCROLL,
                                      CRect(6, 92, 142, 114), this, 105)
                   && m_combo.Create(S | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(6, 122, 142, 240), this, 106)
                   && m_progress.Create(WS_CHILD | WS_VISIBLE, CRect(6, 156, 142, 172), this, 107);
        if (!bOk)
            return false;
        // Windows controls start with the old system font. The stock font belongs to the system
        // and needs no deleting, and no redraw is asked for because nothing has been shown yet.
        SendMessageToDescendants(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
        m_check.SetCheck(BST_CHECKED);
        m_radio.SetCheck(BST_CHECKED);
        m_combo.AddString(_T("CANopen"));
        m_combo.SetCurSel(0);
        m_progress.SetRange(0, 100);
        // At 60 of 100 the bar has a filled and an empty part, so both get drawn.
        m_progress.SetPos(60);
        return true;
    }
};

class CPanelBar : public CExtControlBar
{
public:
    CControlPanel m_panel;
};

// Handles messages for about dwMs milliseconds, standing in for the application's message loop. It
// makes at least one pass, even for 0. Between passes it sleeps until input comes, 10 ms at most,
// so the end time is checked often enough.
void PumpFrame(CWnd* pFrame, DWORD dwMs)
{
    ULONGLONG end = ::GetTickCount64() + dwMs;
    do {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            // Gives the windows from the message's target up to the frame their
            // PreTranslateMessage, which is how CThemeFrame gets to ask the menu bar. The handle
            // is tested for each message, since an earlier one may have destroyed the frame; the
            // destructor passes NULL.
            if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL && CWnd::WalkPreTranslateTree(pFrame->m_hWnd, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    } while (::GetTickCount64() < end);
}

// Members are destroyed in reverse order, so the bars go before the frame object. By then the
// destructor body has already destroyed the windows.
struct ThemeFrameFixture
{
    CThemeFrame frame;
    CExtMenuControlBar menuBar;
    CExtToolControlBar toolBar;
    CPanelBar panelBar;
    CExtStatusControlBar statusBar;
    // A constructor cannot return a failure, so each early return leaves this false. Tests must
    // assert it before they touch a bar.
    bool m_bReady = false;
    ThemeFrameFixture()
    {
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
        if (!frame.Create(NULL, _T("Themen"), WS_OVERLAPPEDWINDOW, CRect(X0(), 40, X0() + 410, 420)))
            return;
        g_CmdManager->SetupProfile(PROFILE, frame.m_hWnd);
        ::SetMenu(frame.m_hWnd, ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_MENU)));
        frame.m_pMenuBar = &menuBar;
        // An id of 0 is a separator in MFC's terms, so the panes need no string resources; their
        // texts are set below.
        const UINT ids[] = {0, 0, 0};
        // The order counts: the frame's window exists already, and each bar is created before the
        // call that fills it. The first failure skips the rest.
        if (!menuBar.Create(_T("Menu"), &frame, AFX_IDW_DIALOGBAR + 1, BAR_STYLE)
            || !toolBar.Create(_T("Standard"), &frame, AFX_IDW_TOOLBAR, BAR_STYLE)
            || !toolBar.LoadToolBar(IDR_TEST_TOOLBAR)
            || !panelBar.Create(_T("Steuerelemente"), &frame, AFX_IDW_TOOLBAR + 3, BAR_STYLE)
            || !panelBar.m_panel.CreatePanel(&panelBar)
            || !statusBar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | SBARS_SIZEGRIP, AFX_IDW_STATUS_BAR)
            || !statusBar.SetIndicators(ids, 3))
            return;
        statusBar.SetPaneInfo(1, 0, SBPS_NORMAL, 60);
        statusBar.SetPaneInfo(2, 0, SBPS_NORMAL, 60);
        statusBar.SetPaneText(0, _T("Bereit"));
        statusBar.SetPaneText(1, _T("CAN"));
        statusBar.SetPaneText(2, _T("125 kBit/s"));
        // The bars state which sides they accept, then the frame gets its dock bars, and only then
        // can anything be docked.
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        toolBar.EnableDocking(CBRS_ALIGN_ANY);
        panelBar.EnableDocking(CBRS_ALIGN_ANY);
        if (!CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true))
            return;
        frame.DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
        frame.DockControlBar(&toolBar, AFX_IDW_DOCKBAR_TOP);
        if (!panelBar.DockControlBarAtSide(AFX_IDW_DOCKBAR_LEFT, false, &frame, true))
            return;
        // Shown only once all bars are docked. The frame comes to the foreground because the tests
        // copy from the screen, where a window lying over it would be copied instead.
        frame.ShowWindow(SW_SHOW);
        frame.RecalcLayout();
        frame.SetForegroundWindow();
        PumpFrame(&frame, 100);
        m_bReady = true;
    }
    ~ThemeFrameFixture()
    {
        // Cleared first, so that messages handled during the teardown no longer reach the menu bar
        // through the frame.
        frame.m_pMenuBar = NULL;
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
        // The frame has no window any more, so the remaining messages are dispatched without the
        // pre-translate walk.
        PumpFrame(NULL, 20);
        // The profile goes after the windows that used it. The plain manager installed next keeps
        // this test's last theme from reaching the next test.
        g_CmdManager->RemoveProfile(PROFILE, true);
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
    }
    // Installs the theme as the application does (docker backgrounds on) and
    // lets the frame repaint.
    void Switch(CRuntimeClass* pClass)
    {
        EXPECT_TRUE(g_PaintManager.InstallPaintManagerClass(pClass)) << pClass->m_lpszClassName;
        // Set after the installation, because the call must reach the new manager and not the one
        // it replaced.
        g_PaintManager->SetDockerBkgndEnabled(true);
        frame.RecalcLayout();
        // MFC's own message loop sends this when idle, but no such loop runs here. The first TRUE
        // disables commands without a handler.
        frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        // RDW_UPDATENOW paints before the call returns, and RDW_FRAME includes the non-client
        // parts such as borders.
        frame.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        afxtest::PumpPending();
    }
};

// Colours seen in a window's screen rectangle.
size_t ColoursOf(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    // A window without area yields 0, which fails the caller's minimum of 2, and no empty canvas
    // is created.
    if (rc.IsRectEmpty())
        return 0;
    // The canvas has the size of the window and takes the copy at its origin, so At(0, 0) is the
    // window's top left pixel. The source is the screen, hence the window must be visible and
    // uncovered.
    afxtest::DibCanvas c(rc.Width(), rc.Height());
    HDC hScreen = ::GetDC(NULL);
    ::BitBlt(c.hDC, 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(NULL, hScreen);
    std::set<COLORREF> colours;
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            colours.insert(c.At(x, y));
    return colours.size();
}

std::vector<CRuntimeClass*> ThemeClasses()
{
    // Filled in by the call with the number of classes. The cast below only drops the const that
    // Switch does not accept.
    int n = 0;
    const CRuntimeClass* const* pp = ExtPaintGetThemeClasses(n);
    std::vector<CRuntimeClass*> v;
    for (int i = 0; i < n; ++i)
        v.push_back(const_cast<CRuntimeClass*>(pp[i]));
    return v;
}

} // namespace

TEST(ThemeFrame, EveryThemeDrawsEveryPartOfTheFrame)
{
    ThemeFrameFixture f;
    ASSERT_TRUE(f.m_bReady);
    CControlPanel& p = f.panelBar.m_panel;
    struct
    {
        const char* m_lpszName;
        CWnd* m_pWnd;
    } parts[] = {{"menu bar", &f.menuBar},     {"tool bar", &f.toolBar},     {"docked bar", &f.panelBar},
                 {"status bar", &f.statusBar}, {"button", &p.m_button},      {"default button", &p.m_default},
                 {"check box", &p.m_check},    {"radio button", &p.m_radio}, {"edit", &p.m_edit},
                 {"combo box", &p.m_combo},    {"progress", &p.m_progress}};
    const char* pDir = getenv("VELK_SHOT_DIR");
    for (CRuntimeClass* pClass : ThemeClasses()) {
        f.Switch(pClass);
        EXPECT_EQ(g_PaintManager->GetRuntimeClass(), pClass);
        for (const auto& part : parts) {
            // A missing window ends the test, since the checks after it need a handle. The other
            // checks go on, so one run reports each theme and part that fails.
            ASSERT_TRUE(part.m_pWnd->GetSafeHwnd() != NULL) << part.m_lpszName;
            EXPECT_TRUE(part.m_pWnd->IsWindowVisible()) << pClass->m_lpszClassName << ": " << part.m_lpszName;
            // A part left as one flat area yields a single colour; two or more mean that something
            // was drawn on its background.
            EXPECT_GE(ColoursOf(*part.m_pWnd), 2u) << pClass->m_lpszClassName << ": " << part.m_lpszName;
        }
        // Pictures are saved only when a directory is given. For CExtPaintManager and VELK_LANG=en
        // the file would be theme_CExtPaintManager_en.bmp; without a language "xx" takes its
        // place.
        if (pDir != NULL && *pDir != 0) {
            PumpFrame(&f.frame, 100); // the screen shows the finished paint
            CRect rc;
            f.frame.GetWindowRect(&rc);
            std::string path = std::string(pDir) + "/theme_" + pClass->m_lpszClassName + "_"
                               + (getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx") + ".bmp";
            EXPECT_TRUE(afxtest::SaveScreenBmp(rc, rc.Width(), rc.Height(), path));
        }
    }
}

TEST(ThemeFrame, TenSwitchesLeaveTheGdiObjectCount)
{
    ThemeFrameFixture f;
    ASSERT_TRUE(f.m_bReady);
    std::vector<CRuntimeClass*> classes = ThemeClasses();
    // One round first: every theme has built what it keeps for the process.
    for (CRuntimeClass* pClass : classes)
        f.Switch(pClass);
    // Both counts are taken with this same theme installed, so objects that belong to a current
    // theme cancel out.
    f.Switch(RUNTIME_CLASS(CExtPaintManager));
    const DWORD nFirst = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    // Starts at index 1 and wraps around: with four classes the order is 1, 2, 3, 0, 1 and so on.
    // The list must not be empty, as its size is the divisor.
    for (int i = 0; i < 10; ++i)
        f.Switch(classes[(i + 1) % classes.size()]);
    f.Switch(RUNTIME_CLASS(CExtPaintManager));
    const DWORD nAfter = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    // Exact equality, so even one object left over from the ten switches fails the test.
    EXPECT_EQ(nAfter, nFirst);
    RecordProperty("GdiObjects", (int)nAfter);
}

// The Office 2003 tool bar gradient frames every button but colour buttons
// and buttons with a separated drop-down part (the no-frame flag).
TEST(ThemeFrame, ButtonsWithASeparatedDropDownAskForNoGradientFrame)
{
    // The buttons belong to no bar, so the answers can only come from the buttons themselves.
    CExtBarButton plain(NULL, ID_TB_NEW, 0), split(NULL, ID_TB_OPEN, 0);
    split.SetSeparatedDropDown(true);
    EXPECT_FALSE(plain.GetNoFrameFlag());
    EXPECT_FALSE(plain.PaintButton_HasNoFrame());
    EXPECT_TRUE(split.GetNoFrameFlag());
    EXPECT_TRUE(split.PaintButton_HasNoFrame());
    // The answer follows the current setting; it must not stick once the drop-down part is joined
    // again.
    split.SetSeparatedDropDown(false);
    EXPECT_FALSE(split.PaintButton_HasNoFrame());
}

namespace {

// A golden image as runs of equal pixels: width, height, then (count, pixel)
// pairs, all 32-bit. VELK_UPDATE_GOLDEN=1 writes it anew.
void ExpectFrameGolden(const afxtest::DibCanvas& c, const std::string& name)
{
    const char* pDir = getenv("VELK_TEST_DATA");
    // An ASSERT in a helper leaves only the helper. The calling loop goes on with the next image.
    ASSERT_TRUE(pDir != NULL);
    std::string path = std::string(pDir) + "/" + name;
    ::GdiFlush();
    // GDI may batch its drawing, so the flush has to come before the bits are read directly.
    std::vector<DWORD> px(c.pBits, c.pBits + c.cx * c.cy);
    // The top byte of a 32-bit pixel carries no colour and may hold anything after a copy, so it
    // is cleared before comparing or writing.
    for (DWORD& d : px)
        d &= 0xFFFFFF;
    const char* pUpdate = getenv("VELK_UPDATE_GOLDEN");
    if (pUpdate != NULL && strcmp(pUpdate, "1") == 0) {
        std::vector<DWORD> out = {(DWORD)c.cx, (DWORD)c.cy};
        // Each pass takes one run, from i up to the first different pixel at j. Pixels A A A B
        // become (3, A), (1, B). Runs continue across row ends, since the image is treated as one
        // sequence.
        for (size_t i = 0; i < px.size();) {
            size_t j = i;
            while (j < px.size() && px[j] == px[i])
                ++j;
            out.push_back((DWORD)(j - i));
            out.push_back(px[i]);
            i = j;
        }
        // Binary mode, here and for reading, keeps the C library from translating line-end bytes
        // inside the numbers.
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f != NULL) << path;
        fwrite(out.data(), sizeof(DWORD), out.size(), f);
        fclose(f);
        // An update run compares nothing; it passes when the file could be opened.
        return;
    }
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_TRUE(f != NULL) << "missing golden image " << path;
    std::vector<DWORD> in;
    DWORD v = 0;
    // Reads whole 32-bit values; an incomplete one at the end of the file is dropped.
    while (fread(&v, sizeof(v), 1, f) == 1)
        in.push_back(v);
    fclose(f);
    // The two header values must exist before they are indexed.
    ASSERT_GE(in.size(), 2u);
    ASSERT_EQ(in[0], (DWORD)c.cx) << name;
    ASSERT_EQ(in[1], (DWORD)c.cy) << name;
    std::vector<DWORD> ref;
    // Starts behind the header and inserts in[i] copies of pixel in[i + 1]. The loop ends once ref
    // is longer than the image, so a file with too many runs stops early and fails the size check
    // below.
    for (size_t i = 2; i + 1 < in.size() && ref.size() <= px.size(); i += 2)
        ref.insert(ref.end(), in[i], in[i + 1]);
    // Equal sizes are needed before the pixel loop, which indexes both vectors with the same i.
    ASSERT_EQ(ref.size(), px.size()) << name;
    size_t nDiffer = 0, nFirst = 0;
    // The counter goes up only for differing pixels, and its old value is 0 just once, so nFirst
    // keeps the first of them.
    for (size_t i = 0; i < px.size(); ++i)
        if (px[i] != ref[i] && nDiffer++ == 0)
            nFirst = i;
    // Turns the index back into a position: at a width of 410, index 1000 is x=180, y=2.
    EXPECT_EQ(nDiffer, 0u) << name << " differs first at x=" << nFirst % c.cx << " y=" << nFirst / c.cx;
}

} // namespace

// The frame in three themes as the screen shows it, per language (the menu
// texts differ), made under the pinned Wine prefix.
TEST(ThemeFrame, GoldenImages)
{
    ThemeFrameFixture f;
    ASSERT_TRUE(f.m_bReady);
    const char* pLang = getenv("VELK_LANG");
    // Part of the file name, as in frame_2010_black_en.bin. A run without VELK_LANG looks for its
    // own images ending in "_xx".
    const std::string lang = pLang != NULL ? pLang : "xx";
    struct
    {
        const char* m_lpszFile;
        CRuntimeClass* m_pClass;
    } goldens[] = {
        {"frame_studio2008", RUNTIME_CLASS(CExtPaintManagerStudio2008)},
        {"frame_2007_luna_blue", RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)},
        {"frame_2010_black", RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black)},
    };
    for (const auto& g : goldens) {
        f.Switch(g.m_pClass);
        PumpFrame(&f.frame, 100); // the screen shows the finished paint
        CRect rc;
        f.frame.GetWindowRect(&rc);
        afxtest::DibCanvas c(rc.Width(), rc.Height());
        HDC hScreen = ::GetDC(NULL);
        ::BitBlt(c.hDC, 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(NULL, hScreen);
        ExpectFrameGolden(c, std::string(g.m_lpszFile) + "_" + lang + ".bin");
    }
}

using afxtest::Hex;
using afxtest::TextContrast;
using afxtest::TextContrastIn;

// Menu bar items and status bar texts stand out from their backgrounds in the
// dark looks (light text) as in the light ones (dark text): the contrast of
// the text's strongest pixel against the background of its row, 4.5 at least.
TEST(ThemeFrame, MenuBarAndStatusBarTextsAreReadableInEveryOfficeLook)
{
    ThemeFrameFixture f;
    ASSERT_TRUE(f.m_bReady);
    // The first pane holds the prompt as in the program's frames.
    f.statusBar.SetPaneInfo(0, 0, SBPS_NOBORDERS | SBPS_STRETCH, 0);
    f.statusBar.SetPaneText(0, _T("Bereit"));
    // The new pane style must be laid out before the pane's rectangle is asked for below.
    f.frame.RecalcLayout();
    // The pointer away from the menu bar, whose items would light up under it.
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    ::SetCursorPos(rcFrame.right + 50, rcFrame.bottom + 50);
    CRuntimeClass* looks[] = {
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian), RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_Black),       RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Silver),
    };
    for (CRuntimeClass* pClass : looks) {
        f.Switch(pClass);
        PumpFrame(&f.frame, 100); // the screen shows the finished paint
        ASSERT_GT(f.menuBar.GetButtonsCount(), 0);
        CExtBarButton* pItem = f.menuBar.GetButton(0);
        ASSERT_TRUE(pItem != NULL);
        // A lit item has another background, so its contrast would say nothing about the normal
        // state.
        ASSERT_FALSE(pItem->IsHover()) << pClass->m_lpszClassName;
        TextContrast menu = TextContrastIn(f.menuBar, pItem->Rect());
        EXPECT_GE(menu.m_dRatio, 4.5) << pClass->m_lpszClassName << ": menu bar text " << Hex(menu.m_clrText)
                                      << " on " << Hex(menu.m_clrBack);
        CRect rcPane;
        f.statusBar.GetItemRect(0, &rcPane);
        // A pane squeezed to almost nothing would leave no text to measure.
        ASSERT_GT(rcPane.Width(), 40) << pClass->m_lpszClassName;
        // Taken after the assertions above, so a look that fails one of them leaves no picture,
        // while one with too weak a menu contrast still does.
        const char* pDir = getenv("VELK_SHOT_DIR");
        if (pDir != NULL && *pDir != 0) {
            std::string path = std::string(pDir) + "/texts_" + pClass->m_lpszClassName + "_"
                               + (getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx") + ".bmp";
            CRect rc;
            f.frame.GetWindowRect(&rc);
            EXPECT_TRUE(afxtest::SaveScreenBmp(rc, rc.Width(), rc.Height(), path));
        }
        TextContrast status = TextContrastIn(f.statusBar, rcPane);
        EXPECT_GE(status.m_dRatio, 4.5) << pClass->m_lpszClassName << ": status bar text " << Hex(status.m_clrText)
                                        << " on " << Hex(status.m_clrBack);
    }
}

// The Office 2003 look draws a docked tool bar's content-expand button as the
// bar's rounded tail: moved to the end of the bar, a gradient from 3004 at the
// top, the glyphs in 3013 over a shade of 3012; any other source gets XP's
// button where it was asked.
TEST(ThemeFrame, Office2003ChevronIsTheBarsRoundedTail)
{
    ThemeFrameFixture f;
    ASSERT_TRUE(f.m_bReady);
    f.Switch(RUNTIME_CLASS(CExtPaintManagerOffice2003));
    CExtPaintManager* pm = g_PaintManager.GetPaintManager();
    ASSERT_FALSE(pm->IsHighContrast());
    CExtBarContentExpandButton* pButton = f.toolBar.GetRightButton();
    ASSERT_TRUE(pButton != NULL);
    CRect rcClient;
    f.toolBar.GetClientRect(&rcClient);
    // Leaves room for the places probed: at a width of 400 the asked rectangle spans x 360 to 374,
    // with probes at 362 inside it and at 392 near the bar's end.
    ASSERT_GT(rcClient.Width(), 60);
    const CRect rcAsked(rcClient.right - 40, rcClient.top, rcClient.right - 26, rcClient.bottom);
    // A marker colour that fills each canvas beforehand. A pixel that still has it was not
    // painted, which shows where the button went.
    const COLORREF W = RGB(1, 2, 3);
    auto count = [&](const afxtest::DibCanvas& c, COLORREF clr) { return c.Count(clr, rcClient); };
    afxtest::DibCanvas tail(rcClient.Width(), rcClient.Height(), W);
    // FromHandle returns a temporary CDC that MFC deletes at idle time, so it is used within the
    // call and not kept.
    pm->PaintToolBarExpandButton(*CDC::FromHandle(tail.hDC), rcAsked, true, false, true, false, false, pButton);
    // This probe lies well to the right of the asked rectangle, so the theme colour here proves
    // that the button moved to the end.
    EXPECT_EQ(tail.At(rcClient.right - 8, 0), pm->GetColor(3004));
    EXPECT_EQ(tail.At(rcAsked.left + 2, rcClient.Height() / 2), W); // nothing where it was asked
    EXPECT_GE(count(tail, pm->GetColor(3013)), 9);
    EXPECT_GE(count(tail, pm->GetColor(3012)), 1);
    afxtest::DibCanvas xp(rcClient.Width(), rcClient.Height(), W);
    // The same call with NULL as the source. Both probes must now turn round: the bar's end
    // untouched, the asked place painted.
    pm->PaintToolBarExpandButton(*CDC::FromHandle(xp.hDC), rcAsked, true, false, true, false, false, NULL);
    EXPECT_EQ(xp.At(rcClient.right - 8, 0), W);
    EXPECT_NE(xp.At(rcAsked.left + 2, rcClient.Height() / 2), W);
    // State bit 2 of the tool bar: its dock site gives it no themed
    // background, and the chevron is XP's button where it was asked, unless
    // option bit 2 forces the themed background.
    const BYTE nFlags = f.toolBar.m_nBarFlags, nOptions = f.toolBar.m_nBarOptions;
    f.toolBar.m_nBarFlags |= CExtToolControlBar::TBF_NO_SITE_BKGND;
    afxtest::DibCanvas unthemed(rcClient.Width(), rcClient.Height(), W);
    pm->PaintToolBarExpandButton(*CDC::FromHandle(unthemed.hDC), rcAsked, true, false, true, false, false, pButton);
    EXPECT_EQ(unthemed.At(rcClient.right - 8, 0), W);
    EXPECT_NE(unthemed.At(rcAsked.left + 2, rcClient.Height() / 2), W);
    // Added while TBF_NO_SITE_BKGND is still set, so this shows that the option outweighs the
    // state bit.
    f.toolBar.m_nBarOptions |= IExtPaintBar::PB_OPT_FORCE_ROW_BKGND;
    afxtest::DibCanvas forced(rcClient.Width(), rcClient.Height(), W);
    pm->PaintToolBarExpandButton(*CDC::FromHandle(forced.hDC), rcAsked, true, false, true, false, false, pButton);
    EXPECT_EQ(forced.At(rcClient.right - 8, 0), pm->GetColor(3004));
    EXPECT_EQ(forced.At(rcAsked.left + 2, rcClient.Height() / 2), W);
    // Only EXPECTs stand between the saving and this point, so a failed check does not skip
    // putting the values back.
    f.toolBar.m_nBarFlags = nFlags;
    f.toolBar.m_nBarOptions = nOptions;
}
