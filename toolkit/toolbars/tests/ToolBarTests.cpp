// Tool bars and the menu bar in a real frame under Wine: a bar from a
// resource with separators, check and drop-down buttons driven by the real
// pointer; the command-UI update; the chevron of a narrowed frame; the menu
// bar driven by the real keyboard; screenshots for review.
#include "toolkit/controls/ExtButton.h"
#include "toolkit/toolbars/ExtBarButtonLED.h"
#include "toolkit/toolbars/ExtBarMdiButtons.h"
#include "toolkit/toolbars/ExtBarColorButton.h"
#include "toolkit/toolbars/ExtBarSliderButton.h"
#include "toolkit/toolbars/ExtMenuControlBar.h"
#include "toolkit/toolbars/ExtPanelControlBar.h"
#include "toolkit/toolbars/ExtToolControlBar.h"

#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupColorMenuWnd.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/tests/MenuTestUtil.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/DibCanvas.h"
#include "platform/afx/testing/DisplayRunLock.h"
#include "FadingButtonsTheme.h"
#include "ToolBarsTestRes.h"

#include <algorithm>
#include <set>
#include <functional>
#include <map>
#include <cstdlib>
#include <string>
#include <thread>
#include <set>
#include <vector>

namespace {

::testing::Environment* const g_pDisplayLock = ::testing::AddGlobalTestEnvironment(new CDisplayRunLock);

const LPCTSTR PROFILE = _T("ToolBarTests");

// Both language runs share the display: each keeps its windows in its own half.
int X0()
{
    const char* p = getenv("VELK_LANG");
    return (p != NULL && strcmp(p, "en") == 0) ? 430 : 10;
}

// A menu of the tests stays open when another program on the shared display
// takes the activation.
template <class TMenu>
class CStayOpen : public TMenu
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATEAPP)
            return 0;
        return TMenu::WindowProc(message, wParam, lParam);
    }
};
typedef CStayOpen<CExtPopupMenuWnd> CStayOpenMenu;
typedef CStayOpen<CExtPopupColorMenuWnd> CStayOpenColorMenu;

class CTestFrame : public CFrameWnd
{
public:
    std::vector<std::pair<COLORREF, LPARAM>> m_colors; // final colour notifications
    int m_nCustomColor = 0;
    std::vector<UINT> m_commands;
    bool m_bOpenEnabled = true;
    int m_nBoldCheck = 0;
    CExtMenuControlBar* m_pMenuBar = NULL;
    CExtToolControlBar* m_pTearOffBar = NULL; // answers the tear-off of a menu
    std::vector<int> m_tearOffStages;
    int m_nTearOffDragSteps = 0;   // stage-1 notifications
    int m_nTearOffStepLimit = 0;   // > 0: the drag is cancelled after this many steps
    std::vector<WPARAM> m_prompts; // WM_SETMESSAGESTRING
    int m_nPreparedLevels = 0;     // g_nMsgPrepareOneMenuLevel that reached the frame
    int m_nHandledMenuEvent = -1;  // the bar menu event the frame builds itself (adding nothing)

    int Count(UINT nID) const
    {
        int n = 0;
        for (UINT id : m_commands)
            n += id == nID ? 1 : 0;
        return n;
    }
    std::vector<std::pair<UINT, WPARAM>> m_barKeys; // key messages the menu bar took
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (m_pMenuBar != NULL && m_pMenuBar->TranslateFrameMessage(pMsg)) {
            if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
                m_barKeys.emplace_back(pMsg->message, pMsg->wParam);
            return TRUE;
        }
        return CFrameWnd::PreTranslateMessage(pMsg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) <= 1 && LOWORD(wParam) >= 22100 && LOWORD(wParam) < 22400) {
            m_commands.push_back(LOWORD(wParam));
            if (LOWORD(wParam) == ID_TB_BOLD)
                m_nBoldCheck = m_nBoldCheck == 1 ? 0 : 1;
            return 0;
        }
        if (message == CExtControlBar::g_nMsgConstructPopupMenu) {
            auto* pData = (CExtControlBar::POPUP_MENU_EVENT_DATA*)wParam;
            return pData->m_nHelperNotificationType == m_nHandledMenuEvent && (pData->m_nFlags & 1) == 0 ? 1 : 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgTearOff) {
            auto* pTn = (CExtPopupMenuWnd::TEAROFFNOTIFICATON*)wParam;
            if (m_tearOffStages.empty() || m_tearOffStages.back() != pTn->m_nStage)
                m_tearOffStages.push_back(pTn->m_nStage);
            if (pTn->m_nStage == 0 && m_pTearOffBar != NULL)
                pTn->m_hWndBar = m_pTearOffBar->m_hWnd;
            if (pTn->m_nStage == 1 && ++m_nTearOffDragSteps == m_nTearOffStepLimit)
                pTn->m_nFlags |= CExtPopupMenuWnd::TEAROFFNOTIFICATON::TF_CANCELLED;
            return 0;
        }
        if (message == 0x0362) // WM_SETMESSAGESTRING
            m_prompts.push_back(wParam);
        if (message == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel)
            ++m_nPreparedLevels;
        if (message == CExtPopupMenuWnd::g_nMsgInstantiatePopupMenu) {
            auto* pReq = (CExtPopupMenuWnd::InstantiateRequest*)wParam;
            if (pReq->m_pClass == RUNTIME_CLASS(CExtPopupColorMenuWnd))
                pReq->m_pResult = new CStayOpenColorMenu;
            else
                pReq->m_pResult = new CStayOpenMenu;
            return 0;
        }
        if (message == CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally) {
            m_colors.emplace_back((COLORREF)wParam, lParam);
            return 0;
        }
        if (message == CExtPopupColorMenuWnd::g_nMsgNotifyCustColor) {
            ++m_nCustomColor;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override {} // the tests own the object
    void OnUpdateOpen(CCmdUI* p) { p->Enable(m_bOpenEnabled); }
    void OnUpdateBold(CCmdUI* p)
    {
        p->Enable(TRUE);
        p->SetCheck(m_nBoldCheck);
    }
    void OnUpdateAny(CCmdUI* p) { p->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_UPDATE_COMMAND_UI(ID_TB_OPEN, CTestFrame::OnUpdateOpen)
ON_UPDATE_COMMAND_UI(ID_TB_BOLD, CTestFrame::OnUpdateBold)
ON_UPDATE_COMMAND_UI(ID_TB_NEW, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_TB_DROP, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_TB_HELP, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_TB_SAVE, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_FILE_EXIT, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_VIEW_GRID, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_HELP_ABOUT, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_DROP_ONE, CTestFrame::OnUpdateAny)
ON_UPDATE_COMMAND_UI(ID_DROP_TWO, CTestFrame::OnUpdateAny)
END_MESSAGE_MAP()

const DWORD BAR_STYLE =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// Pumps like the application: the frame's pre-translation first.
void PumpFrame(CWnd* pFrame, DWORD dwMs)
{
    ULONGLONG end = ::GetTickCount64() + dwMs;
    do {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL && CWnd::WalkPreTranslateTree(pFrame->m_hWnd, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    } while (::GetTickCount64() < end);
}

template <class Done>
bool PumpFrameUntil(CWnd* pFrame, Done done, DWORD dwMs = 3000)
{
    ULONGLONG end = ::GetTickCount64() + dwMs;
    while (!done()) {
        if (::GetTickCount64() > end)
            return false;
        PumpFrame(pFrame, 10);
    }
    return true;
}

struct Fixture
{
    CTestFrame frame;
    CExtToolControlBar bar;
    Fixture(int cx = 640, bool bMenu = false)
    {
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
        CExtPopupMenuWnd::g_bHideRarelyUsed = false; // every item shows from the first opening
        EXPECT_TRUE(frame.Create(NULL, _T("Leisten"), WS_OVERLAPPEDWINDOW, CRect(X0(), 40, X0() + cx, 360)));
        g_CmdManager->SetupProfile(PROFILE, frame.m_hWnd);
        if (bMenu)
            ::SetMenu(frame.m_hWnd, ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_MENU)));
        frame.EnableDocking(CBRS_ALIGN_ANY);
    }
    ~Fixture()
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllMenuTracking();
        PumpFrame(&frame, 20);
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
        g_CmdManager->RemoveProfile(PROFILE, true);
    }
    bool AddToolBar(CExtToolControlBar& b, UINT nID, UINT nRes)
    {
        if (!b.Create(_T("Standard"), &frame, nID, BAR_STYLE))
            return false;
        if (!b.LoadToolBar(nRes))
            return false;
        b.EnableDocking(CBRS_ALIGN_ANY);
        frame.DockControlBar(&b, AFX_IDW_DOCKBAR_TOP);
        return true;
    }
    // Narrows the frame until the bar's buttons up to nLast fit.
    void NarrowToButton(int nLast)
    {
        int nNeeded = bar.GetButton(nLast)->Rect().right + bar.GetRightButton()->Rect().Width() + 4;
        CRect rcWnd, rcClient, rcBar, rcBarClient;
        frame.GetWindowRect(&rcWnd);
        frame.GetClientRect(&rcClient);
        bar.GetWindowRect(&rcBar);
        bar.GetClientRect(&rcBarClient);
        int nNc = rcBar.Width() - rcBarClient.Width();
        frame.SetWindowPos(NULL, 0, 0, nNeeded + nNc + (rcWnd.Width() - rcClient.Width()), rcWnd.Height(),
                           SWP_NOMOVE | SWP_NOZORDER);
        frame.RecalcLayout();
        PumpFrame(&frame, 50);
    }
    void Show()
    {
        frame.ShowWindow(SW_SHOW);
        frame.RecalcLayout();
        frame.SetForegroundWindow();
        frame.SetFocus();
        UpdateUI();
        PumpFrameUntil(
            &frame, [this] { return ::GetForegroundWindow() == frame.m_hWnd; }, 2000);
        PumpFrame(&frame, 50);
    }
    // Floats the bar in the frame's lower left part; whether it floats.
    bool FloatBarBelow()
    {
        CRect rcFrame;
        frame.GetWindowRect(&rcFrame);
        frame.FloatControlBar(&bar, CPoint(rcFrame.left + 60, rcFrame.bottom - 120));
        PumpFrame(&frame, 50);
        return bar.IsFloating() != FALSE;
    }
    // A tool bar whose button 4 drops the test menu, opened by the pointer;
    // the menu (the caller destroys it), NULL when it did not open.
    HMENU OpenButtonMenu()
    {
        if (!AddToolBar(bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR))
            return NULL;
        HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
        if (!bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true)) {
            ::DestroyMenu(hMenu);
            return NULL;
        }
        Show();
        Click(bar, 4);
        if (!PumpFrameUntil(&frame, menutest::IsTrackingAndOpened)) {
            ::DestroyMenu(hMenu);
            return NULL;
        }
        return hMenu;
    }
    // A tool bar whose button 4 drops the test menu from a separated part: the
    // button, NULL when the bar or its menu could not be set up (the caller
    // destroys hMenu).
    CExtBarButton* AddSplitDropButton(HMENU& hMenu)
    {
        hMenu = NULL;
        if (!AddToolBar(bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR))
            return NULL;
        hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
        if (!bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true))
            return NULL;
        CExtBarButton* pDrop = bar.GetButton(4);
        pDrop->SetSeparatedDropDown(true);
        return pDrop;
    }
    void UpdateUI()
    {
        frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        PumpFrame(&frame, 10);
    }
    // The real pointer clicks the centre of a button.
    void Click(CExtToolControlBar& b, int nIndex)
    {
        CRect rc = b.GetButton(nIndex)->Rect();
        b.ClientToScreen(&rc);
        ClickAt(rc.CenterPoint(), b.m_hWnd);
    }
    // The pointer to pt, its move handled (over hExpected when given).
    void PointAt(CPoint pt, HWND hExpected)
    {
        // From a point beside it when the pointer stands there already: a
        // warp to where it is moves nothing, and the window under it would
        // not learn of the pointer.
        POINT ptNow = {};
        if (::GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y) {
            ::SetCursorPos(pt.x - 3, pt.y);
            PumpFrameUntil(
                &frame,
                [pt] {
                    POINT p = {};
                    return ::GetCursorPos(&p) && p.x == pt.x - 3;
                },
                1500);
        }
        ::SetCursorPos(pt.x, pt.y);
        PumpFrameUntil(
            &frame,
            [pt, hExpected] {
                POINT p = {};
                return ::GetCursorPos(&p) && p.x == pt.x && p.y == pt.y
                       && (hExpected == NULL || ::WindowFromPoint(pt) == hExpected);
            },
            1500);
        PumpFrame(&frame, 30);
    }
    void Button(DWORD dwFlags, DWORD dwMs)
    {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = dwFlags;
        ::SendInput(1, &in, sizeof(INPUT));
        PumpFrame(&frame, dwMs);
    }
    void PressAt(CPoint pt, HWND hExpected)
    {
        PointAt(pt, hExpected);
        Button(MOUSEEVENTF_LEFTDOWN, 40);
    }
    void ClickAt(CPoint pt, HWND hExpected)
    {
        PressAt(pt, hExpected);
        Button(MOUSEEVENTF_LEFTUP, 60);
    }
    void Key(WORD vk, bool bUp)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof(in));
        PumpFrame(&frame, 40);
    }
    void Tap(WORD vk)
    {
        Key(vk, false);
        Key(vk, true);
    }
};

// The screen rectangle of a menu item once the menu shows it and takes clicks.
CRect ItemScreenRect(CWnd* pFrame, CExtPopupMenuWnd* pMenu, int nItem)
{
    CRect rc(0, 0, 0, 0);
    PumpFrameUntil(pFrame, [&] {
        if (pMenu->GetSafeHwnd() == NULL || !pMenu->IsWindowVisible() || !menutest::IsOpened())
            return false;
        RECT r;
        pMenu->GetItemRect(nItem, r);
        rc = r;
        pMenu->ClientToScreen(&rc);
        return !rc.IsRectEmpty() && ::WindowFromPoint(rc.CenterPoint()) == pMenu->m_hWnd;
    });
    return rc;
}

int CountOfKind(CExtToolControlBar& b, bool bSeparators)
{
    int n = 0;
    for (int i = 0; i < b.GetButtonsCount(); ++i)
        n += (b.GetButton(i)->IsSeparator() == bSeparators && !b.IsChevronAt(i)) ? 1 : 0;
    return n;
}

} // namespace

TEST(ToolBar, LoadedFromAResourceWithSeparatorsAndTheChevronLast)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    ASSERT_EQ(f.bar.GetButtonsCount(), 8);
    const UINT ids[] = {ID_TB_NEW, ID_TB_OPEN, 0, ID_TB_BOLD, ID_TB_DROP, 0, ID_TB_HELP};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f.bar.GetButtonID(i), ids[i]) << i;
    EXPECT_TRUE(f.bar.GetButton(2)->IsSeparator());
    EXPECT_TRUE(f.bar.GetButton(5)->IsSeparator());
    EXPECT_TRUE(f.bar.IsChevronAt(7));
    EXPECT_EQ(CountOfKind(f.bar, true), 2);
    // Buttons sit in one row from left to right, separators 6 pixels wide.
    for (int i = 1; i < 7; ++i)
        EXPECT_LE(f.bar.GetButton(i - 1)->Rect().right, f.bar.GetButton(i)->Rect().left) << i;
    EXPECT_EQ(f.bar.GetButton(2)->Rect().Width(), 6);
    // The icons come from the resource bitmap.
    EXPECT_TRUE(f.bar.GetButton(0)->GetIconPtr() != NULL);
    EXPECT_EQ(f.bar.CommandToIndex(ID_TB_HELP), 6);
    EXPECT_EQ(f.bar.CommandToIndex(4711), -1);
    // Inserting at the end goes before the chevron; the chevron cannot go.
    EXPECT_TRUE(f.bar.InsertButton(-1, ID_TB_SAVE, true));
    EXPECT_EQ(f.bar.GetButtonID(7), (UINT)ID_TB_SAVE);
    EXPECT_TRUE(f.bar.IsChevronAt(8));
    EXPECT_FALSE(f.bar.RemoveButton(8));
    EXPECT_TRUE(f.bar.RemoveButton(7));
}

namespace {
// A button that counts its deletions.
struct CCountedButton : CExtBarButton
{
    int* m_pnDeleted;
    CCountedButton(CExtToolControlBar* pBar, UINT nID, int* pnDeleted)
        : CExtBarButton(pBar, nID), m_pnDeleted(pnDeleted)
    {}
    ~CCountedButton() override { ++*m_pnDeleted; }
};
} // namespace

TEST(ToolBar, RemovingAButtonDeletesItAndItsChildrenThatSatInTheBar)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    int nDeleted = 0;
    auto* pParent = new CCountedButton(&f.bar, ID_TB_SAVE, &nDeleted);
    auto* pChild = new CCountedButton(&f.bar, ID_TB_NEW, &nDeleted);
    auto* pGrandChild = new CCountedButton(&f.bar, ID_TB_OPEN, &nDeleted);
    pParent->ChildButtonInsert(-1, pChild);
    pChild->ChildButtonInsert(-1, pGrandChild);
    ASSERT_TRUE(f.bar.InsertSpecButton(0, pParent, false));
    ASSERT_TRUE(f.bar.InsertSpecButton(1, pChild, false));
    ASSERT_TRUE(f.bar.InsertSpecButton(2, pGrandChild, false));
    ASSERT_EQ(f.bar.GetButtonsCount(), 11);
    ASSERT_TRUE(f.bar.RemoveButton(0, false));
    EXPECT_EQ(f.bar.GetButtonsCount(), 8);
    EXPECT_EQ(nDeleted, 3);
    EXPECT_EQ(f.bar.GetButtonID(0), (UINT)ID_TB_NEW);
}

TEST(ToolBar, ButtonsGrowWithTheirIcons)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    // A 32 x 32 icon for the first command, as a large tool-bar resource gives.
    CExtCmdIcon* pIcon = g_CmdManager->GetCommandIcon(PROFILE, ID_TB_NEW);
    ASSERT_TRUE(pIcon != NULL);
    HICON hIcon = (HICON)::LoadImage(NULL, IDI_APPLICATION, IMAGE_ICON, 32, 32, LR_SHARED);
    ASSERT_TRUE(hIcon != NULL);
    pIcon->AssignFromHICON(::CopyIcon(hIcon), false);
    ASSERT_EQ(pIcon->GetSize().cy, 32);
    f.frame.RecalcLayout();
    f.Show();
    // Icon, 2 pixels of margin on each side and the 1-pixel face border.
    CRect rcBig = f.bar.GetButton(0)->Rect();
    EXPECT_EQ(rcBig.Height(), 32 + 4 + 2);
    EXPECT_EQ(rcBig.Width(), 32 + 4 + 2);
    // The bar is as high as its largest button.
    CRect rcClient;
    f.bar.GetClientRect(&rcClient);
    EXPECT_GE(rcClient.Height(), rcBig.Height());
}

namespace {

// A button class that sets its own metrics and counts the bar's offers of
// its deferred-position batch.
class CMetricsButton : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    int m_nDeferOffers = 0;
    HDWP m_hLastBatch = NULL;
    CRect GetMarginsOuter(bool) const override { return CRect(5, 4, 5, 4); }
    CRect GetIconMargins(bool) const override { return CRect(1, 1, 1, 1); }
    CExtToolControlBar* OnDeferCtrlPos(HDWP* pHDWP) override
    {
        ++m_nDeferOffers;
        m_hLastBatch = pHDWP != NULL ? *pHDWP : NULL;
        return CExtBarButton::OnDeferCtrlPos(pHDWP);
    }
};

} // namespace

// The layout asks the button for its margins; the bar offers every button
// its batch of deferred window positions.
TEST(ToolBar, AButtonsOwnMarginsSizeItAndTheBarOffersItTheDeferredPositions)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    ASSERT_TRUE(f.bar.RemoveButton(0, false));
    CMetricsButton* pButton = new CMetricsButton(&f.bar, ID_TB_NEW, 0);
    ASSERT_TRUE(f.bar.InsertSpecButton(0, pButton));
    f.frame.RecalcLayout();
    f.Show();
    CExtCmdIcon* pIcon = pButton->GetIconPtr();
    ASSERT_TRUE(pIcon != NULL && !pIcon->IsEmpty());
    const CSize szIcon = pIcon->GetSize();
    EXPECT_EQ(pButton->Rect().Width(), szIcon.cx + 1 + 1 + 5 + 5);
    EXPECT_EQ(pButton->Rect().Height(), szIcon.cy + 1 + 1 + 4 + 4);
    // The plain button beside it keeps the default margins.
    EXPECT_LT(f.bar.GetButton(1)->Rect().Width(), pButton->Rect().Width());
    EXPECT_TRUE(f.bar.DeferCtrlPositions(NULL));
    EXPECT_EQ(pButton->m_nDeferOffers, 1);
    EXPECT_TRUE(pButton->m_hLastBatch != NULL);
}

namespace {

// A text button whose text may be held to a width of its own.
class CWrapButton : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    int m_nMaxTextWidth = -1;
    int GetMaxTextWidth(bool) const override { return m_nMaxTextWidth; }
};

// Notes how one button's face is painted: its text in several lines.
class CNotingFaceTheme : public CExtPaintManager
{
public:
    CObject* m_pSource = NULL;
    int m_nPainted = 0;
    bool m_bMultiLine = false;
    void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override
    {
        if (data.source == m_pSource) {
            ++m_nPainted;
            m_bMultiLine = data.multiLine;
        }
        CExtPaintManager::PaintPushButton(dc, data);
    }
};

} // namespace

// A button with a maximum text width measures its text broken into lines of
// that width (narrower and taller than on one line) and has it painted so.
TEST(ToolBar, AButtonsMaximumTextWidthBreaksItsTextIntoLines)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(PROFILE, ID_TB_NEW);
    ASSERT_TRUE(pCmd != NULL);
    pCmd->m_sToolbarText = _T("Neue leere Datei anlegen");
    ASSERT_TRUE(f.bar.RemoveButton(0, false));
    CWrapButton* pButton = new CWrapButton(&f.bar, ID_TB_NEW, 0);
    ASSERT_TRUE(f.bar.InsertSpecButton(0, pButton));
    CNotingFaceTheme* pTheme = new CNotingFaceTheme;
    pTheme->m_pSource = pButton;
    g_PaintManager.InstallPaintManager(pTheme);
    f.frame.RecalcLayout();
    f.Show();
    const CRect rcOneLine = pButton->Rect();
    ASSERT_GT(rcOneLine.Width(), 60);
    pButton->m_nMaxTextWidth = 40;
    f.bar.SetButtonStyle(0, f.bar.GetButtonStyle(0)); // a new layout
    f.frame.RecalcLayout();
    f.bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    const CRect rcLines = pButton->Rect();
    EXPECT_LT(rcLines.Width(), rcOneLine.Width());
    EXPECT_GT(rcLines.Height(), rcOneLine.Height());
    ASSERT_GT(pTheme->m_nPainted, 0);
    EXPECT_TRUE(pTheme->m_bMultiLine);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

namespace {

// Counts the calls of the style-change hook.
class CStyleNotingButton : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    int m_nStyleChanges = 0;
    void OnStyleChanged() override { ++m_nStyleChanges; }
};

} // namespace

// The button notes whether the pointer is on its separated drop-down part
// (painted then as the face is: the paint record has no hot state of the
// part) and not when it is on the face. Setting the hover to what it is
// still tells the button of a change.
TEST(ToolBar, TheButtonNotesThePointerOnItsDropDownPart)
{
    Fixture f;
    HMENU hMenu = NULL;
    CExtBarButton* pDrop = f.AddSplitDropButton(hMenu);
    ASSERT_NE(pDrop, nullptr);
    CNotingFaceTheme* pTheme = new CNotingFaceTheme;
    pTheme->m_pSource = pDrop;
    g_PaintManager.InstallPaintManager(pTheme);
    f.frame.RecalcLayout();
    f.Show();
    const CRect rcPart = pDrop->RectDropDown();
    ASSERT_LT(rcPart.Width(), pDrop->Rect().Width());
    struct Case
    {
        CPoint pt;
        bool bHot;
    } cases[] = {{rcPart.CenterPoint(), true}, {CPoint(pDrop->Rect().left + 3, rcPart.CenterPoint().y), false}};
    for (const Case& c : cases) {
        pDrop->OnToolHitTest(c.pt, NULL);
        pTheme->m_nPainted = 0;
        f.bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        ASSERT_GT(pTheme->m_nPainted, 0) << c.bHot;
        EXPECT_EQ((pDrop->m_nFlagsB & CExtBarButton::FB_ON_DD) != 0, c.bHot);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    ::DestroyMenu(hMenu);

    CStyleNotingButton button(&f.bar, ID_TB_NEW, 0);
    ASSERT_FALSE(button.IsHover());
    button.SetHover(false);
    EXPECT_EQ(button.m_nStyleChanges, 1);
    button.SetHover(true);
    button.SetHover(true);
    EXPECT_EQ(button.m_nStyleChanges, 3);
    EXPECT_TRUE(button.IsHover());
}

// The release of a split button runs its command unless both the press and
// the release were on its drop-down part.
TEST(ToolBar, ASplitButtonsReleaseRunsItsCommandUnlessPressAndReleaseWereOnTheArrow)
{
    Fixture f;
    HMENU hMenu = NULL;
    CExtBarButton* pDrop = f.AddSplitDropButton(hMenu);
    ASSERT_NE(pDrop, nullptr);
    f.frame.RecalcLayout();
    f.Show();
    const CPoint ptArrow = pDrop->RectDropDown().CenterPoint();
    const CPoint ptMain(pDrop->Rect().left + 3, ptArrow.y);
    ASSERT_FALSE(pDrop->RectDropDown().PtInRect(ptMain));
    struct Case
    {
        bool bPressOnArrow;
        CPoint ptRelease;
        int nRuns;
    } cases[] = {{false, ptMain, 1}, {true, ptMain, 1}, {false, ptArrow, 1}, {true, ptArrow, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bPressOnArrow << " " << (c.ptRelease == ptArrow));
        f.frame.m_commands.clear();
        pDrop->m_nFlagsB = (BYTE)(c.bPressOnArrow ? (pDrop->m_nFlagsB | CExtBarButton::FB_ON_DD)
                                                  : (pDrop->m_nFlagsB & ~CExtBarButton::FB_ON_DD));
        pDrop->OnClick(c.ptRelease, false);
        PumpFrame(&f.frame, 20);
        EXPECT_EQ(f.frame.Count(ID_TB_DROP), c.nRuns);
        EXPECT_EQ(pDrop->m_nFlagsB & CExtBarButton::FB_ON_DD, 0);
    }
    ::DestroyMenu(hMenu);
}

// A hidden bar leaves its buttons' states alone unless it asks for updates
// while hidden.
TEST(ToolBar, AHiddenBarUpdatesItsButtonsOnlyWhenItAsksForIt)
{
    for (bool bWhenHidden : {false, true}) {
        SCOPED_TRACE(bWhenHidden);
        Fixture f;
        ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
        f.Show();
        f.frame.ShowControlBar(&f.bar, FALSE, FALSE);
        PumpFrame(&f.frame, 20);
        ASSERT_EQ(f.bar.GetStyle() & WS_VISIBLE, 0u);
        ASSERT_EQ(f.bar.GetButtonStyle(1) & TBBS_DISABLED, 0u);
        f.bar.m_bUpdateCmdUiWhenHidden = bWhenHidden;
        f.frame.m_bOpenEnabled = false;
        f.bar.OnUpdateCmdUI(&f.frame, TRUE);
        EXPECT_EQ((f.bar.GetButtonStyle(1) & TBBS_DISABLED) != 0, bWhenHidden);
    }
}

TEST(ToolBar, RealClicksRunCommandsAndToggleCheckButtons)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    f.Click(f.bar, 0);
    EXPECT_EQ(f.frame.Count(ID_TB_NEW), 1);
    // The update handler makes Bold a check box; a click toggles it.
    f.UpdateUI();
    EXPECT_NE(f.bar.GetButtonStyle(3) & TBBS_CHECKBOX, 0u);
    EXPECT_EQ(f.bar.GetButtonStyle(3) & TBBS_CHECKED, 0u);
    f.Click(f.bar, 3);
    EXPECT_EQ(f.frame.Count(ID_TB_BOLD), 1);
    EXPECT_NE(f.bar.GetButtonStyle(3) & TBBS_CHECKED, 0u);
    // Indeterminate from the handler shows as such.
    f.frame.m_nBoldCheck = 2;
    f.UpdateUI();
    EXPECT_NE(f.bar.GetButtonStyle(3) & TBBS_INDETERMINATE, 0u);
    EXPECT_EQ(f.bar.GetButtonStyle(3) & TBBS_CHECKED, 0u);
    // No button stays pressed.
    for (int i = 0; i < f.bar.GetButtonsCount(); ++i)
        EXPECT_EQ(f.bar.GetButtonStyle(i) & TBBS_PRESSED, 0u) << i;
}

// A click delivers through the command item of the bar's profile: a button
// whose command has none there delivers nothing.
TEST(ToolBar, AClickDeliversThroughTheCommandItemOfTheBarsProfile)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    ASSERT_TRUE(f.bar.InsertButton(0, ID_TB_SAVE, true));
    g_CmdManager->RemoveCommand(PROFILE, ID_TB_SAVE);
    f.Show();
    f.UpdateUI();
    ASSERT_EQ(f.bar.GetButtonStyle(0) & TBBS_DISABLED, 0u);
    f.Click(f.bar, 0);
    EXPECT_EQ(f.frame.Count(ID_TB_SAVE), 0);
    ASSERT_TRUE(g_CmdManager->AllocateCommand(PROFILE, ID_TB_SAVE) != NULL);
    f.Click(f.bar, 0);
    EXPECT_EQ(f.frame.Count(ID_TB_SAVE), 1);
}

// The pointer on a button shows its prompt. The mouse capture released with
// no window taking it (as a closing menu does) keeps the hover, so that once
// a window opens over the resting pointer the button's leave brings the idle
// prompt back.
TEST(ToolBar, ACaptureReleasedToNoWindowKeepsTheHoverWhoseLeaveShowsTheIdlePrompt)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    CRect rc = f.bar.GetButton(0)->Rect();
    f.bar.ClientToScreen(&rc);
    const CPoint pt = rc.CenterPoint();
    auto Prompted = [&f](WPARAM nID) {
        return std::find(f.frame.m_prompts.begin(), f.frame.m_prompts.end(), nID) != f.frame.m_prompts.end();
    };
    ::SetCursorPos(pt.x + 1, pt.y);
    PumpFrame(&f.frame, 50);
    ::SetCursorPos(pt.x, pt.y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return f.bar.GetHoverButton() == 0 && Prompted(ID_TB_NEW); }));
    // (Read before the queue runs: the pointer move the release brings would
    // hover the button again, which a closing menu does not let through.)
    if (::GetCapture() != f.bar.m_hWnd)
        f.bar.SetCapture();
    ::ReleaseCapture();
    EXPECT_EQ(f.bar.GetHoverButton(), 0);
    EXPECT_TRUE(f.bar.GetButton(0)->IsHover());
    PumpFrame(&f.frame, 50);
    // A window over the pointer, which does not move.
    f.frame.m_prompts.clear();
    HWND hCover = ::CreateWindowEx(WS_EX_TOOLWINDOW, _T("STATIC"), _T(""), WS_POPUP | WS_VISIBLE | SS_NOTIFY,
                                   pt.x - 40, pt.y - 40, 80, 80, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hCover != NULL);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [&] { return Prompted(AFX_IDS_IDLEMESSAGE); }));
    EXPECT_EQ(f.bar.GetHoverButton(), -1);
    EXPECT_FALSE(f.bar.GetButton(0)->IsHover());
    ::DestroyWindow(hCover);
}

TEST(ToolBar, ACommandDisabledByItsUpdateHandlerIsNotRunFromItsButton)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    f.frame.m_bOpenEnabled = false;
    f.UpdateUI();
    EXPECT_NE(f.bar.GetButtonStyle(1) & TBBS_DISABLED, 0u);
    f.Click(f.bar, 1);
    EXPECT_EQ(f.frame.Count(ID_TB_OPEN), 0);
    // The handler is asked again at the press: disabled meanwhile, nothing runs
    // even though the button still looked enabled.
    f.frame.m_bOpenEnabled = true;
    f.UpdateUI();
    EXPECT_EQ(f.bar.GetButtonStyle(1) & TBBS_DISABLED, 0u);
    f.frame.m_bOpenEnabled = false;
    f.Click(f.bar, 1);
    EXPECT_EQ(f.frame.Count(ID_TB_OPEN), 0);
    f.frame.m_bOpenEnabled = true;
    f.Click(f.bar, 1);
    EXPECT_EQ(f.frame.Count(ID_TB_OPEN), 1);
}

// The controls a tool bar hosts follow the command-UI handlers at the bar's
// update: an edit whose id has a handler is enabled and disabled by it; a
// push button without a handler is disabled, an edit without one is left.
TEST(ToolBar, TheIdleUpdateReachesTheControlsTheBarHosts)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    CEdit edit, free;
    CButton button;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 40, 18), &f.bar, ID_TB_OPEN));
    ASSERT_TRUE(free.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 40, 18), &f.bar, 4321));
    ASSERT_TRUE(button.Create(_T("x"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 18), &f.bar, 4322));
    f.Show();
    f.frame.m_bOpenEnabled = false;
    f.UpdateUI();
    EXPECT_FALSE(edit.IsWindowEnabled());
    EXPECT_TRUE(free.IsWindowEnabled());
    EXPECT_FALSE(button.IsWindowEnabled());
    f.frame.m_bOpenEnabled = true;
    f.UpdateUI();
    EXPECT_TRUE(edit.IsWindowEnabled());
}

TEST(ToolBar, DropDownButtonOpensItsMenuAndTheChosenItemRuns)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    ASSERT_TRUE(f.bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true));
    f.Show();
    EXPECT_TRUE(f.bar.GetButton(4)->IsAbleToTrackMenu());
    EXPECT_TRUE(f.bar.GetButton(4)->IsDropDownArrowShown());
    // The arrow part makes the button wider than a plain one.
    EXPECT_GT(f.bar.GetButton(4)->Rect().Width(), f.bar.GetButton(3)->Rect().Width());
    f.Click(f.bar, 4);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    EXPECT_TRUE(CExtToolControlBar::g_bMenuTracking);
    EXPECT_EQ(f.bar.GetMenuTrackingButton(), 4);
    EXPECT_EQ(f.frame.Count(ID_TB_DROP), 0); // a menu button delivers no command of its own
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pMenu != NULL);
    CRect rc = ItemScreenRect(&f.frame, pMenu, 1);
    f.ClickAt(rc.CenterPoint(), pMenu->m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.frame.Count(ID_DROP_TWO) == 1; }));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
    EXPECT_EQ(f.bar.GetMenuTrackingButton(), -1);
    EXPECT_EQ(f.bar.GetButtonStyle(4) & TBBS_PRESSED, 0u);
    ::DestroyMenu(hMenu);
}

// While its menu is open a button is painted without a face of its own: not
// hovered, pushed or checked, with a transparent background.
TEST(ToolBar, AButtonWhoseMenuIsOpenIsPaintedWithoutItsOwnFace)
{
    class CNotingButtonsTheme : public CExtPaintManager
    {
    public:
        CObject* pSource = NULL;
        bool bNoted = false, bHover = false, bPushed = false, bChecked = false, bTransparent = false;
        void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override
        {
            if (data.source == pSource) {
                bNoted = true;
                bHover = data.hover;
                bPushed = data.pushed;
                bChecked = data.checked;
                bTransparent = data.transparentBackground;
            }
            CExtPaintManager::PaintPushButton(dc, data);
        }
    };
    Fixture f;
    CNotingButtonsTheme* pTheme = new CNotingButtonsTheme;
    g_PaintManager.InstallPaintManager(pTheme);
    HMENU hMenu = f.OpenButtonMenu();
    ASSERT_NE(hMenu, nullptr);
    CExtBarButton* pButton = f.bar.GetButton(4);
    ASSERT_EQ(f.bar.GetMenuTrackingButton(), 4);
    ASSERT_TRUE(pButton->IsPressed()); // its own record would have a face
    pTheme->pSource = pButton;
    {
        CClientDC dc(&f.bar);
        pButton->PaintEx(dc, 0);
    }
    ASSERT_TRUE(pTheme->bNoted);
    EXPECT_FALSE(pTheme->bHover);
    EXPECT_FALSE(pTheme->bPushed);
    EXPECT_FALSE(pTheme->bChecked);
    EXPECT_TRUE(pTheme->bTransparent);
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtToolControlBar::g_bMenuTracking; }));
    ::DestroyMenu(hMenu);
}

// A button whose fade still runs is painted into the menu that joins it with
// its own look, not with a frame of the fade.
TEST(ToolBar, AButtonFadingWhileItsMenuOpensIsPaintedIntoTheMenuAsItIs)
{
    class CSlowFadeTheme : public CExtPaintManager
    {
    public:
        CObject* pSource = NULL;
        bool bIntoMenu = false;
        const CExtAnimationParameters* GetAnimationParameters(int, CObject* pHelper, const void*, LPARAM) const override
        {
            static const CExtAnimationParameters s_params(100, 100);
            if (pHelper != NULL && pHelper->IsKindOf(RUNTIME_CLASS(CExtBarButton)))
                return &s_params;
            return &g_DefAnimationParameters;
        }
        bool IsMenuCombinedWithExcludeArea(CObject*) override { return true; }
        void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override
        {
            if (data.source != NULL && data.source == pSource && g_pExtObjectPaintedIntoMenu == pSource)
                bIntoMenu = true;
            CExtPaintManager::PaintPushButton(dc, data);
        }
    };
    Fixture f;
    CSlowFadeTheme* pTheme = new CSlowFadeTheme;
    g_PaintManager.InstallPaintManager(pTheme);
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    ASSERT_TRUE(f.bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true));
    pTheme->pSource = f.bar.GetButton(4);
    f.Show();
    f.Click(f.bar, 4);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    ASSERT_TRUE(f.bar.GetButton(4)->IsAnimationInProgress(f.bar.GetButton(4)->GetAnimationType()));
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [pTheme] { return pTheme->bIntoMenu; }));
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtToolControlBar::g_bMenuTracking; }));
    ::DestroyMenu(hMenu);
}

// A bar menu open on one UI thread (the main frame's) is not one of another
// UI thread (a CAN monitor frame's): that thread's menus see no bar tracking
// and no tracked button, and its own tracking is not seen here.
TEST(ToolBar, MenuTrackingIsThatOfTheBarsOwnUiThread)
{
    Fixture f;
    HMENU hMenu = f.OpenButtonMenu();
    ASSERT_NE(hMenu, nullptr);
    ASSERT_TRUE(CExtPopupMenuWnd::IsBarMenuTracking());
    bool bOtherSawTracking = true, bOtherSawItsOwn = false;
    CExtBarButton* pOtherButton = f.bar.GetButton(4);
    const bool bExpandedHere = CExtToolControlBar::g_bMenuExpandedMode;
    std::thread other([&] {
        bOtherSawTracking = CExtPopupMenuWnd::IsBarMenuTracking();
        pOtherButton = CExtToolControlBar::g_pTrackingMenuButton;
        CExtToolControlBar::g_bMenuTracking = true;
        CExtToolControlBar::g_bMenuExpandedMode = !bExpandedHere;
        bOtherSawItsOwn = CExtPopupMenuWnd::IsBarMenuTracking();
    });
    other.join();
    EXPECT_FALSE(bOtherSawTracking);
    EXPECT_EQ(pOtherButton, nullptr);
    EXPECT_TRUE(bOtherSawItsOwn);
    EXPECT_EQ(CExtToolControlBar::g_bMenuExpandedMode, bExpandedHere);
    EXPECT_EQ(CExtToolControlBar::g_pTrackingMenuButton, f.bar.GetButton(4));
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtToolControlBar::g_bMenuTracking; }));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    ::DestroyMenu(hMenu);
}

TEST(ToolBar, NarrowedFrameHidesButtonsBehindTheChevronWhoseMenuRunsThem)
{
    Fixture f(420);
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    ASSERT_TRUE(f.bar.GetRightButton() != NULL);
    EXPECT_EQ(f.bar.GetRightButton()->GetHiddenButtons().GetSize(), 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(f.bar.GetButton(i)->IsVisible()) << i;
    // Narrow the frame until only New and Open fit.
    CRect rcWnd;
    f.frame.GetWindowRect(&rcWnd);
    f.NarrowToButton(1);
    const auto& hidden = f.bar.GetRightButton()->GetHiddenButtons();
    ASSERT_GE(hidden.GetSize(), 3);
    EXPECT_TRUE(f.bar.GetButton(0)->IsVisible());
    EXPECT_FALSE(f.bar.GetButton(6)->IsVisible());
    // In bar order, with the separator between Drop and Help kept between them.
    EXPECT_EQ(hidden[hidden.GetSize() - 1]->GetCmdID(false), (UINT)ID_TB_HELP);
    EXPECT_TRUE(hidden[hidden.GetSize() - 2]->IsSeparator());
    EXPECT_TRUE(f.bar.GetRightButton()->IsVisible());
    // The chevron's menu lists the hidden buttons; Help runs from it.
    f.Click(f.bar, f.bar.GetButtonsCount() - 1);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pMenu != NULL);
    int nHelp = pMenu->ItemFindByCmdID(ID_TB_HELP);
    ASSERT_GE(nHelp, 0);
    for (int i = 0; i < hidden.GetSize(); ++i)
        if (!hidden[i]->IsSeparator())
            EXPECT_GE(pMenu->ItemFindByCmdID(hidden[i]->GetCmdID(false)), 0) << i;
    EXPECT_LT(pMenu->ItemFindByCmdID(ID_TB_NEW), 0);
    // Below them, after a separator, the frame's bars to show or hide, this one checked.
    int nBars = pMenu->ItemGetCount() - 1;
    ASSERT_GE(nBars, 1);
    EXPECT_EQ(pMenu->ItemGetCmdID(nBars - 1), 0u);
    EXPECT_FALSE(pMenu->ItemGetText(nBars).IsEmpty());
    CExtPopupMenuWnd* pBars = pMenu->ItemGetPopup(nBars);
    ASSERT_TRUE(pBars != NULL);
    int nStandard = pBars->ItemFindByCmdID(AFX_IDW_TOOLBAR);
    ASSERT_GE(nStandard, 0);
    EXPECT_TRUE(pBars->ItemGetInfo(nStandard).IsChecked());
    CRect rc = ItemScreenRect(&f.frame, pMenu, nHelp);
    f.ClickAt(rc.CenterPoint(), pMenu->m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.frame.Count(ID_TB_HELP) == 1; }));
    // Wide again: nothing hidden.
    f.frame.SetWindowPos(NULL, 0, 0, 640, rcWnd.Height(), SWP_NOMOVE | SWP_NOZORDER);
    f.frame.RecalcLayout();
    PumpFrame(&f.frame, 30);
    EXPECT_EQ(f.bar.GetRightButton()->GetHiddenButtons().GetSize(), 0);
    EXPECT_TRUE(f.bar.GetButton(6)->IsVisible());
    // With nothing hidden the chevron's menu holds the bars list alone.
    f.Click(f.bar, f.bar.GetButtonsCount() - 1);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pMenu != NULL);
    ASSERT_EQ(pMenu->ItemGetCount(), 1);
    EXPECT_TRUE(pMenu->ItemGetPopup(0) != NULL);
    f.Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
}

// The frame may build the bars list itself: handling the list's item
// (event 13) leaves the hidden buttons and the separator that precedes the
// list; handling the list's own content (event 14) keeps the item with the
// sub-menu the frame filled.
TEST(ToolBar, TheChevronMenuKeepsWhatTheFrameLeavesOfTheBarsList)
{
    const struct
    {
        int nEvent;
        bool bBarsItem;
    } cases[] = {{13, false}, {14, true}};
    for (const auto& c : cases) {
        Fixture f(420);
        ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
        f.Show();
        f.NarrowToButton(1);
        ASSERT_GE(f.bar.GetRightButton()->GetHiddenButtons().GetSize(), 3) << c.nEvent;
        f.frame.m_nHandledMenuEvent = c.nEvent;
        f.Click(f.bar, f.bar.GetButtonsCount() - 1);
        ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened)) << c.nEvent;
        CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
        ASSERT_TRUE(pMenu != NULL);
        const int nLast = pMenu->ItemGetCount() - 1;
        ASSERT_GE(nLast, 2) << c.nEvent;
        EXPECT_GE(pMenu->ItemFindByCmdID(ID_TB_HELP), 0) << c.nEvent;
        int nSeparators = 0;
        for (int i = 0; i <= nLast; ++i)
            nSeparators += pMenu->ItemGetCmdID(i) == 0 ? 1 : 0;
        EXPECT_EQ(nSeparators, 1) << c.nEvent;
        if (c.bBarsItem) {
            EXPECT_EQ(pMenu->ItemGetCmdID(nLast - 1), 0u) << c.nEvent;
            ASSERT_TRUE(pMenu->ItemGetPopup(nLast) != NULL) << c.nEvent;
            EXPECT_EQ(pMenu->ItemGetPopup(nLast)->ItemGetCount(), 0) << c.nEvent;
        } else {
            EXPECT_EQ(pMenu->ItemGetCmdID(nLast), 0u) << c.nEvent;
        }
        f.Tap(VK_ESCAPE);
        EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    }
}

TEST(ToolBar, FloatingBarWrapsIntoRowsForANarrowWidth)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    ASSERT_TRUE(f.FloatBarBelow());
    CSize szWide = f.bar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    CSize szNarrow = f.bar.CalcDynamicLayout(70, LM_HORZ | LM_COMMIT);
    EXPECT_LT(szNarrow.cx, szWide.cx);
    EXPECT_GT(szNarrow.cy, szWide.cy);
    int nWraps = 0;
    for (int i = 0; i < f.bar.GetButtonsCount(); ++i)
        nWraps += f.bar.GetButton(i)->IsWrap(2) ? 1 : 0;
    EXPECT_GE(nWraps, 2);
    // The floating bar does not count the chevron and hides it.
    f.bar.RecalcPositions();
    EXPECT_FALSE(f.bar.GetRightButton()->IsVisible());
    // Still at least twice the default width.
    EXPECT_GE(f.bar.CalcDynamicLayout(1, LM_HORZ).cx, 46);
}

// The rows of a wrapped floating bar lie the looks' row gap apart: 6 pixels
// in the base looks, none in the Office 2003 looks, whose row backgrounds meet.
TEST(ToolBar, TheRowsOfAFloatingBarLieTheLooksRowGapApart)
{
    struct Case
    {
        CRuntimeClass* pLook;
        int nGap;
    };
    const Case cases[] = {{RUNTIME_CLASS(CExtPaintManager), 6}, {RUNTIME_CLASS(CExtPaintManagerOffice2003), 0}};
    for (const Case& c : cases) {
        Fixture f;
        g_PaintManager.InstallPaintManager((CExtPaintManager*)c.pLook->CreateObject());
        ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
        f.Show();
        ASSERT_TRUE(f.FloatBarBelow());
        ASSERT_EQ(g_PaintManager->GetToolBarGripperWidth(&f.bar), c.nGap) << c.pLook->m_lpszClassName;
        f.bar.CalcDynamicLayout(70, LM_HORZ | LM_COMMIT);
        f.bar.RecalcPositions();
        int nWrap = -1;
        for (int i = 0; i < f.bar.GetButtonsCount() && nWrap < 0; ++i)
            if (f.bar.GetButton(i)->IsWrap(2))
                nWrap = i;
        ASSERT_GE(nWrap, 0) << c.pLook->m_lpszClassName;
        int nNext = nWrap + 1;
        while (nNext < f.bar.GetButtonsCount() && f.bar.GetButton(nNext)->IsSeparator())
            ++nNext;
        ASSERT_LT(nNext, f.bar.GetButtonsCount());
        CRect rcFirst = f.bar.GetButton(0)->Rect();
        CRect rcSecondRow = f.bar.GetButton(nNext)->Rect();
        ASSERT_EQ(rcFirst.Height(), rcSecondRow.Height());
        EXPECT_EQ(rcSecondRow.top - rcFirst.bottom, c.nGap) << c.pLook->m_lpszClassName;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The chevron's tip is the tool-bar options text of the build's language.
TEST(ToolBar, TheChevronsTipIsTheToolbarOptionsText)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    CExtBarContentExpandButton* pChevron = f.bar.GetRightButton();
    ASSERT_TRUE(pChevron != NULL);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    EXPECT_EQ(pChevron->OnToolHitTest(pChevron->Rect().CenterPoint(), &ti), (INT_PTR)0xE001);
    ASSERT_TRUE(ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK);
    const char* pLang = getenv("VELK_LANG");
    const bool bDe = pLang != NULL && strcmp(pLang, "de") == 0;
    EXPECT_EQ(CString(ti.lpszText), bDe ? CString(_T("Optionen für Leisten")) : CString(_T("Toolbar Options")));
    free(ti.lpszText);
}

// A floating bar whose row is longer than its client (its wraps taken away)
// hides the buttons past its right end and lists them in its (hidden) chevron.
TEST(ToolBar, AFloatingBarHidesTheButtonsPastItsEnd)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    ASSERT_TRUE(f.FloatBarBelow());
    // Four more buttons at the end, the bar's size left as it is.
    for (UINT nID : {ID_TB_SAVE, ID_EDIT_CUT, ID_EDIT_UNDO, ID_VIEW_GRID})
        ASSERT_TRUE(f.bar.InsertButton(-1, nID, false));
    const int nPlace = f.bar.GetButtonsCount() - 1; // before the chevron
    CRect rcClient;
    f.bar.GetClientRect(&rcClient);
    for (int i = 0; i < nPlace; ++i)
        f.bar.GetButton(i)->SetWrap(2, false);
    f.bar.RecalcPositions();
    int nHidden = 0;
    for (int i = 0; i < nPlace; ++i) {
        CExtBarButton* p = f.bar.GetButton(i);
        if (p->IsVisible())
            EXPECT_LE(p->Rect().right, rcClient.right + 2) << i;
        else if (!p->IsSeparator())
            ++nHidden;
    }
    EXPECT_GT(nHidden, 0);
    const auto& hidden = f.bar.GetRightButton()->GetHiddenButtons();
    EXPECT_EQ(hidden.GetSize(), nHidden);
    for (int i = 0; i < hidden.GetSize(); ++i)
        EXPECT_FALSE(hidden[i]->IsVisible()) << i;
    EXPECT_FALSE(f.bar.GetRightButton()->IsVisible());
}

namespace {

// A theme that paints a background behind each row of a tool bar; it notes
// the rows it is asked to paint.
class CRowBackgroundTheme : public CExtPaintManager
{
public:
    std::vector<std::pair<LPARAM, CRect>> m_rows;
    CObject* m_pLastBar = NULL;
    bool IsToolBarRowBkgndNeeded(CObject*) override { return true; }
    void PaintDockerBkgnd(CDC&, CObject* pHelper, LPARAM lIndex, const RECT& rc) override
    {
        m_rows.push_back({lIndex, CRect(rc)});
        m_pLastBar = pHelper;
    }
};

bool SameRects(const CArray<RECT, RECT>& a, const CArray<RECT, RECT>& b, CPoint ptShift = CPoint(0, 0))
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (CRect(a[i]) != CRect(b[i]) + ptShift)
            return false;
    return true;
}

} // namespace

// The row parts a hosted control finds are painted by the looks of their bar,
// which may differ from the program's.
TEST(ToolBar, RowBackgroundPartsArePaintedByTheLooksOfTheirBar)
{
    class COwnLooksBar : public CExtToolControlBar
    {
    public:
        CRowBackgroundTheme m_looks;
        CExtPaintManager* GetBridgePaintManager() override { return &m_looks; }
    };
    Fixture f;
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&f.frame, CBRS_ALIGN_ANY, true));
    COwnLooksBar bar;
    bar.m_looks.InitFonts();
    bar.m_looks.InitTranslatedColors();
    bar.m_looks.InitHelperBrushes();
    ASSERT_TRUE(f.AddToolBar(bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    CEdit edit;
    ASSERT_TRUE(
        edit.CreateEx(WS_EX_CLIENTEDGE, _T("EDIT"), NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 18), &bar, 4323));
    f.Show();
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    f.frame.FloatControlBar(&bar, CPoint(rcFrame.left + 60, rcFrame.bottom - 120));
    PumpFrame(&f.frame, 50);
    ASSERT_TRUE(bar.GetParentFrame()->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)));
    CExtControlBar::BarBackgroundParts hosted;
    ASSERT_TRUE(hosted.Collect(edit.m_hWnd));
    ASSERT_GT(hosted.m_arrRects.GetSize(), 0);
    bar.m_looks.m_rows.clear();
    {
        CClientDC dc(&bar);
        hosted.Paint(&dc);
    }
    EXPECT_EQ((INT_PTR)bar.m_looks.m_rows.size(), hosted.m_arrRects.GetSize());
    EXPECT_EQ(bar.m_looks.m_pLastBar, &bar);
    f.frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    PumpFrame(&f.frame, 20);
}

// A floating bar wrapped into rows gives one part per row, each with the index
// of the button where its row ends and the last with the button count; the
// rows follow each other from the client's top without a band between. A
// control hosted in the bar finds them only while the bar floats in the
// toolkit's floating frame, and has them moved into its own coordinates and
// painted where its DC's clipping meets them.
TEST(ToolBar, RowBackgroundPartsOfAWrappedFloatingBar)
{
    typedef CExtControlBar::BarBackgroundParts Parts;
    Fixture f;
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&f.frame, CBRS_ALIGN_ANY, true));
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, _T("EDIT"), NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 18), &f.bar,
                              4323));
    // The base theme has none.
    Parts parts;
    EXPECT_FALSE(f.bar.CollectRowBackgroundParts(&parts, NULL));
    EXPECT_EQ(parts.m_arrRects.GetSize(), 0);
    EXPECT_FALSE(parts.Collect(edit.m_hWnd));
    auto* pTheme = new CRowBackgroundTheme;
    g_PaintManager.InstallPaintManager(pTheme);
    // Docked in the main frame: none for a hosted control.
    EXPECT_FALSE(parts.Collect(edit.m_hWnd));
    EXPECT_TRUE(parts.m_pBar == NULL);
    EXPECT_TRUE(parts.m_pFrame == NULL);
    EXPECT_EQ(parts.m_hWnd, edit.m_hWnd);
    EXPECT_EQ(parts.m_arrRects.GetSize(), 0);
    ASSERT_TRUE(f.FloatBarBelow());
    ASSERT_TRUE(f.bar.GetParentFrame()->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)));
    f.bar.CalcDynamicLayout(70, LM_HORZ | LM_COMMIT);
    f.bar.RecalcPositions(); // the buttons take their places in the rows
    std::vector<int> expectedEnds;
    for (int i = 0; i < f.bar.GetButtonsCount(); ++i)
        if (f.bar.GetButton(i)->IsVisible() && f.bar.GetButton(i)->IsWrap(2))
            expectedEnds.push_back(i);
    ASSERT_GE(expectedEnds.size(), 2u);
    expectedEnds.push_back(f.bar.GetButtonsCount());
    Parts rows;
    ASSERT_TRUE(f.bar.CollectRowBackgroundParts(&rows, NULL));
    ASSERT_EQ((size_t)rows.m_arrRects.GetSize(), expectedEnds.size());
    ASSERT_EQ((size_t)rows.m_arrPartIndices.GetSize(), expectedEnds.size());
    CRect rcClient;
    f.bar.GetClientRect(&rcClient);
    for (INT_PTR i = 0; i < rows.m_arrRects.GetSize(); ++i) {
        const RECT& rc = rows.m_arrRects[i];
        EXPECT_EQ(rows.m_arrPartIndices[i], expectedEnds[i]) << i;
        EXPECT_EQ(rc.left, rcClient.left) << i;
        EXPECT_EQ(rc.right, rcClient.right) << i;
        EXPECT_LT(rc.top, rc.bottom) << i;
        if (i == 0) {
            EXPECT_EQ(rc.top, rcClient.top);
        } else {
            const RECT& rcPrev = rows.m_arrRects[i - 1];
            EXPECT_TRUE(rc.top > rcPrev.top && rc.top <= rcPrev.bottom + 1)
                << i << ": " << rc.top << " after " << rcPrev.top << ".." << rcPrev.bottom;
        }
    }
    // Painted into a DC: the same rows with the same indices, by the bar.
    pTheme->m_rows.clear();
    {
        CClientDC dc(&f.bar);
        EXPECT_TRUE(f.bar.CollectRowBackgroundParts(NULL, &dc));
    }
    ASSERT_EQ((INT_PTR)pTheme->m_rows.size(), rows.m_arrRects.GetSize());
    for (size_t i = 0; i < pTheme->m_rows.size(); ++i) {
        EXPECT_EQ(pTheme->m_rows[i].first, (LPARAM)rows.m_arrPartIndices[i]) << i;
        EXPECT_EQ(pTheme->m_rows[i].second, CRect(rows.m_arrRects[i])) << i;
    }
    EXPECT_EQ(pTheme->m_pLastBar, &f.bar);
    // The hosted control finds them through the floating frame; the bar
    // itself asks for none of its own.
    Parts hosted;
    ASSERT_TRUE(hosted.Collect(edit.m_hWnd));
    EXPECT_EQ(hosted.m_pBar, &f.bar);
    EXPECT_EQ((CWnd*)hosted.m_pFrame, f.bar.GetParentFrame());
    EXPECT_EQ(hosted.m_hWnd, edit.m_hWnd);
    EXPECT_TRUE(SameRects(hosted.m_arrRects, rows.m_arrRects));
    EXPECT_EQ(hosted.m_arrPartIndices.GetSize(), rows.m_arrPartIndices.GetSize());
    Parts own;
    EXPECT_FALSE(own.Collect(f.bar.m_hWnd));
    // Where the clipping meets only the first row (right of the control),
    // only that row is painted.
    {
        const CRect rcFirst = rows.m_arrRects[0];
        ASSERT_GT(rcFirst.right, 44);
        CClientDC dc(&f.bar);
        dc.IntersectClipRect(CRect(CPoint(rcFirst.right - 3, rcFirst.CenterPoint().y), CSize(1, 1)));
        pTheme->m_rows.clear();
        hosted.Paint(&dc);
        ASSERT_EQ(pTheme->m_rows.size(), 1u);
        EXPECT_EQ(pTheme->m_rows[0].first, (LPARAM)rows.m_arrPartIndices[0]);
        EXPECT_EQ(pTheme->m_rows[0].second, rcFirst);
        EXPECT_EQ(pTheme->m_pLastBar, &f.bar);
    }
    // Into the control's client coordinates, and relative to its window rectangle.
    CPoint ptBar(0, 0), ptEdit(0, 0);
    f.bar.ClientToScreen(&ptBar);
    edit.ClientToScreen(&ptEdit);
    CRect rcEdit;
    edit.GetWindowRect(&rcEdit);
    ASSERT_NE(ptEdit, rcEdit.TopLeft()); // the border tells them apart
    hosted.ToClientCoords();
    EXPECT_TRUE(SameRects(hosted.m_arrRects, rows.m_arrRects, ptBar - ptEdit));
    Parts inWindow;
    ASSERT_TRUE(inWindow.Collect(edit.m_hWnd));
    inWindow.ToWindowCoords();
    EXPECT_TRUE(SameRects(inWindow.m_arrRects, rows.m_arrRects, ptBar - rcEdit.TopLeft()));
    // Into the coordinates of a window that is gone: the parts stay where they are.
    {
        CEdit gone;
        ASSERT_TRUE(gone.Create(WS_CHILD | WS_VISIBLE, CRect(50, 0, 70, 18), &f.bar, 4324));
        Parts left;
        ASSERT_TRUE(left.Collect(gone.m_hWnd));
        gone.DestroyWindow();
        left.ToClientCoords();
        EXPECT_TRUE(SameRects(left.m_arrRects, rows.m_arrRects));
        left.ToWindowCoords();
        EXPECT_TRUE(SameRects(left.m_arrRects, rows.m_arrRects));
    }
    // Each collection starts afresh: for a window behind no bar nothing is
    // left of the last one.
    ASSERT_TRUE(hosted.Collect(edit.m_hWnd));
    EXPECT_FALSE(hosted.Collect(f.frame.m_hWnd));
    EXPECT_EQ(hosted.m_arrRects.GetSize(), 0);
    EXPECT_EQ(hosted.m_arrPartIndices.GetSize(), 0);
    EXPECT_TRUE(hosted.m_pBar == NULL);
    EXPECT_TRUE(hosted.m_pFrame == NULL);
    EXPECT_EQ(hosted.m_hWnd, f.frame.m_hWnd);
    // A bar whose buttons are all hidden answers with no parts.
    for (int i = 0; i < f.bar.GetButtonsCount(); ++i)
        f.bar.GetButton(i)->ModifyStyle(TBBS_HIDDEN, 0);
    f.bar.RecalcPositions();
    ASSERT_TRUE(hosted.Collect(edit.m_hWnd));
    EXPECT_EQ(hosted.m_pBar, &f.bar);
    EXPECT_EQ(hosted.m_arrRects.GetSize(), 0);
    edit.DestroyWindow();
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// Only the toolkit's floating frame counts: a bar floating in the platform's
// mini frame gives its hosted control no parts.
TEST(ToolBar, ABarInThePlatformsFloatingFrameGivesNoRowBackgroundParts)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 18), &f.bar, 4323));
    g_PaintManager.InstallPaintManager(new CRowBackgroundTheme);
    ASSERT_TRUE(f.FloatBarBelow());
    ASSERT_TRUE(f.bar.GetParentFrame()->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    ASSERT_FALSE(f.bar.GetParentFrame()->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)));
    CExtControlBar::BarBackgroundParts parts;
    EXPECT_TRUE(f.bar.CollectRowBackgroundParts(&parts, NULL));
    EXPECT_FALSE(parts.Collect(edit.m_hWnd));
    EXPECT_TRUE(parts.m_pBar == NULL);
    EXPECT_TRUE(parts.m_pFrame == NULL);
    edit.DestroyWindow();
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

/////////////////////////////////////////////////////////////////////////////
// The menu bar

namespace {

struct MenuFixture : Fixture
{
    CExtMenuControlBar menuBar;
    explicit MenuFixture(int cx = 640) : Fixture(cx, true)
    {
        frame.m_pMenuBar = &menuBar;
        EXPECT_TRUE(menuBar.Create(_T("Menu"), &frame, AFX_IDW_DIALOGBAR + 1, BAR_STYLE));
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        frame.DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
    }
    ~MenuFixture() { frame.m_pMenuBar = NULL; }
};

} // namespace

// A button's menu and a menu bar's menu are prepared by the frame: the
// per-level preparation reaches it (the theme list fills its placeholder so).
TEST(MenuBar, ButtonAndMenuBarMenusAreOfferedToTheFrameToPrepare)
{
    MenuFixture f;
    HMENU hMenu = f.OpenButtonMenu();
    ASSERT_NE(hMenu, nullptr);
    EXPECT_GE(f.frame.m_nPreparedLevels, 1);
    CExtPopupMenuWnd::CancelMenuTracking();
    CExtToolControlBar::CancelAllMenuTracking();
    PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    f.frame.m_nPreparedLevels = 0;
    f.Tap(VK_MENU);
    f.Tap(VK_DOWN);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    EXPECT_GE(f.frame.m_nPreparedLevels, 1);
    ::DestroyMenu(hMenu);
}

// The menu bar's default button is 22 x 19 while docked at the top or bottom,
// 19 x 22 otherwise, floating too.
TEST(MenuBar, DefaultButtonSizeIsWideOnlyWhileDockedHorizontally)
{
    MenuFixture f;
    f.Show();
    EXPECT_EQ(f.menuBar.GetDefaultButtonSize(), CSize(22, 19));
    f.frame.DockControlBar(&f.menuBar, AFX_IDW_DOCKBAR_LEFT);
    PumpFrame(&f.frame, 50);
    ASSERT_TRUE(f.menuBar.IsDockedVertically());
    EXPECT_EQ(f.menuBar.GetDefaultButtonSize(), CSize(19, 22));
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    f.frame.FloatControlBar(&f.menuBar, CPoint(rcFrame.left + 60, rcFrame.bottom - 120));
    PumpFrame(&f.frame, 50);
    ASSERT_TRUE(f.menuBar.IsFloating());
    EXPECT_EQ(f.menuBar.GetDefaultButtonSize(), CSize(19, 22));
}

// A top-level item without sub-menu whose command the profile lacks gets a
// command only from a bar that creates missing commands; the commands the
// bar makes are marked as its own and basic.
TEST(MenuBar, APlainItemGetsAMissingCommandOnlyWhenTheBarCreatesThem)
{
    const UINT ID_PLAIN = 22390;
    for (bool bCreate : {false, true}) {
        MenuFixture f;
        if (bCreate)
            f.menuBar.m_nOptions1 |= CExtMenuControlBar::MO1_CREATE_MISSING;
        ASSERT_TRUE(f.menuBar.GetMenu() != NULL);
        ASSERT_TRUE(::AppendMenu(f.menuBar.GetMenu()->GetSafeHmenu(), MF_STRING, ID_PLAIN, _T("&Plain")));
        ASSERT_TRUE(f.menuBar.UpdateMenuBar(false));
        EXPECT_EQ(f.menuBar.GetButtonID(4), ID_PLAIN) << bCreate;
        CExtCmdItem* pPlain = g_CmdManager->GetCommand(PROFILE, ID_PLAIN);
        if (!bCreate) {
            EXPECT_TRUE(pPlain == NULL);
        } else {
            ASSERT_TRUE(pPlain != NULL);
            EXPECT_EQ(pPlain->m_dwStateFlags & 0x51, 0x50u);
            EXPECT_EQ(pPlain->m_sMenuText, _T("&Plain"));
        }
        CExtCmdItem* pFile = g_CmdManager->GetCommand(PROFILE, f.menuBar.GetButtonID(0));
        ASSERT_TRUE(pFile != NULL);
        EXPECT_EQ(pFile->m_dwStateFlags & 0x50, 0x50u);
        // The next rebuild removes what this one made.
        f.menuBar.m_nOptions1 &= ~CExtMenuControlBar::MO1_CREATE_MISSING;
        ASSERT_TRUE(f.menuBar.UpdateMenuBar(false));
        EXPECT_TRUE(g_CmdManager->GetCommand(PROFILE, ID_PLAIN) == NULL);
    }
}

// A menu bar with a help accelerator (F1) takes the key, down and up, while
// the pointer stands on a tool-bar button of its frame; elsewhere the key
// goes on.
TEST(MenuBar, TheHelpAcceleratorOverAToolBarButtonIsTheMenuBars)
{
    class CHelpKeyMenuBar : public CExtMenuControlBar
    {
    public:
        const ACCEL* GetHelpAccelerator() override
        {
            static const ACCEL a = {FVIRTKEY, VK_F1, 0};
            return &a;
        }
    };
    Fixture f(640, true);
    CHelpKeyMenuBar menuBar;
    f.frame.m_pMenuBar = &menuBar;
    ASSERT_TRUE(menuBar.Create(_T("Menu"), &f.frame, AFX_IDW_DIALOGBAR + 1, BAR_STYLE));
    f.frame.DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    CRect rc = f.bar.GetButton(0)->Rect();
    f.bar.ClientToScreen(&rc);
    f.PointAt(rc.CenterPoint(), f.bar.m_hWnd);
    f.Tap(VK_F1);
    const std::vector<std::pair<UINT, WPARAM>> both = {{WM_KEYDOWN, VK_F1}, {WM_KEYUP, VK_F1}};
    EXPECT_EQ(f.frame.m_barKeys, both);
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    f.frame.m_barKeys.clear();
    f.PointAt(CPoint(rcFrame.CenterPoint().x, rcFrame.bottom - 20), f.frame.m_hWnd);
    f.Tap(VK_F1);
    EXPECT_TRUE(f.frame.m_barKeys.empty());
    f.frame.m_pMenuBar = NULL;
}

// With the resource manager's right-to-left setting the menu bar lists the
// top-level items in reverse order.
TEST(MenuBar, ARightToLeftSettingReversesTheButtons)
{
    MenuFixture f;
    f.Show();
    ASSERT_EQ(f.menuBar.GetButtonsCount(), 4);
    const CString sFirst = f.menuBar.GetButton(0)->GetText(), sLast = f.menuBar.GetButton(3)->GetText();
    ASSERT_NE(sFirst, sLast);
    const int nOld = g_ResourceManager->SetRightToLeftMode(1);
    EXPECT_TRUE(f.menuBar.UpdateMenuBar(false));
    g_ResourceManager->SetRightToLeftMode(nOld);
    ASSERT_EQ(f.menuBar.GetButtonsCount(), 4);
    EXPECT_EQ(f.menuBar.GetButton(0)->GetText(), sLast);
    EXPECT_EQ(f.menuBar.GetButton(3)->GetText(), sFirst);
    EXPECT_TRUE(f.menuBar.UpdateMenuBar(false));
    EXPECT_EQ(f.menuBar.GetButton(0)->GetText(), sFirst);
}

// In right-to-left layout the menu bar's buttons stand at its right end, the
// last one 7 pixels before the client's right edge.
TEST(MenuBar, RightToLeftButtonsEndSevenPixelsBeforeTheRightEdge)
{
    MenuFixture f;
    f.Show();
    const int nOld = g_ResourceManager->SetRightToLeftMode(1);
    EXPECT_TRUE(f.menuBar.UpdateMenuBar(false));
    f.frame.RecalcLayout();
    f.menuBar.RecalcPositions();
    CRect rcClient;
    f.menuBar.GetClientRect(&rcClient);
    const int n = f.menuBar.GetButtonsCount();
    std::vector<CRect> rects;
    for (int i = 0; i < n; ++i)
        rects.push_back(f.menuBar.GetButton(i)->Rect());
    g_ResourceManager->SetRightToLeftMode(nOld);
    EXPECT_TRUE(f.menuBar.UpdateMenuBar(false));
    ASSERT_EQ(n, 4);
    EXPECT_EQ(rects[n - 1].right, rcClient.right - 7);
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(rects[i - 1].right, rects[i].left) << i;
}

TEST(MenuBar, TakesTheFrameMenuAsOneButtonPerTopLevelItem)
{
    MenuFixture f;
    f.Show();
    EXPECT_TRUE(::GetMenu(f.frame.m_hWnd) == NULL);
    ASSERT_EQ(f.menuBar.GetButtonsCount(), 4); // no chevron in a menu bar
    EXPECT_TRUE(f.menuBar.GetRightButton() == NULL);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(f.menuBar.GetButton(i)->IsAbleToTrackMenu()) << i;
        EXPECT_FALSE(f.menuBar.GetButton(i)->IsDropDownArrowShown()) << i;
    }
    const char* pLang = getenv("VELK_LANG");
    bool bDe = pLang != NULL && strcmp(pLang, "de") == 0;
    EXPECT_EQ(f.menuBar.GetButton(0)->GetText(), bDe ? CString(_T("&Datei")) : CString(_T("&File")));
    EXPECT_EQ(f.menuBar.MnemonicToIndex(bDe ? 'B' : 'E'), 1);
    EXPECT_EQ(f.menuBar.MnemonicToIndex('Q'), -1);
    ASSERT_TRUE(f.menuBar.GetMenu() != NULL);
    EXPECT_EQ(f.menuBar.GetMenu()->GetMenuItemCount(), 4);
}

TEST(MenuBar, AltAloneHighlightsArrowsWalkEscapeLeaves)
{
    MenuFixture f;
    f.Show();
    f.Tap(VK_MENU);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking(); }));
    EXPECT_EQ(f.menuBar.GetFlatTrackingIndex(), 0);
    EXPECT_NE(f.menuBar.GetButtonStyle(0) & TBBS_PRESSED, 0u);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    f.Tap(VK_RIGHT);
    EXPECT_EQ(f.menuBar.GetFlatTrackingIndex(), 1);
    EXPECT_EQ(f.menuBar.GetButtonStyle(0) & TBBS_PRESSED, 0u);
    EXPECT_NE(f.menuBar.GetButtonStyle(1) & TBBS_PRESSED, 0u);
    f.Tap(VK_LEFT);
    f.Tap(VK_LEFT);
    EXPECT_EQ(f.menuBar.GetFlatTrackingIndex(), 3); // wraps to the last
    f.Tap(VK_ESCAPE);
    EXPECT_FALSE(f.menuBar.IsFlatTracking());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.menuBar.GetButtonStyle(i) & TBBS_PRESSED, 0u) << i;
    // Alt pressed and released again also leaves.
    f.Tap(VK_MENU);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking(); }));
    f.Tap(VK_MENU);
    EXPECT_FALSE(f.menuBar.IsFlatTracking());
}

// A bar that starts resizing its row, or the border to a neighbour, ends the
// keyboard tracking of the frame's menu bar.
TEST(MenuBar, ABarStartingToResizeEndsTheMenuBarsKeyboardTracking)
{
    struct Case
    {
        const char* name;
        void (*start)(CExtControlBar&);
    };
    const Case cases[] = {
        {"row resizing", [](CExtControlBar& b) { b.StartRowResizing(); }},
        {"row recalcing", [](CExtControlBar& b) { b.StartRowRecalcing(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        CExtControlBar bar;
        ASSERT_TRUE(bar.Create(_T("Seite"), &f.frame, AFX_IDW_DIALOGBAR + 2, BAR_STYLE));
        bar.EnableDocking(CBRS_ALIGN_ANY);
        f.frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
        f.Show();
        f.Tap(VK_MENU);
        ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking(); }));
        // The loop ends at the first cancelling message.
        bar.PostMessage(WM_CANCELMODE);
        c.start(bar);
        EXPECT_FALSE(f.menuBar.IsFlatTracking());
        EXPECT_FALSE(bar.IsRowResizing() || bar.IsRowRecalcing());
    }
}

// Alt+Space opens the frame's system menu as a toolkit menu whose Size item
// follows the frame's sizing border; Maximize follows the maximise box.
TEST(MenuBar, AltSpaceSystemMenuOfAFrameWithoutSizingBorderGreysSize)
{
    const struct
    {
        DWORD dwRemove;
        bool bSize, bMaximize;
    } cases[] = {{0, true, true}, {WS_THICKFRAME | WS_MAXIMIZEBOX, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwRemove);
        MenuFixture f;
        f.frame.ModifyStyle(c.dwRemove, 0, SWP_FRAMECHANGED);
        f.Show();
        f.Key(VK_MENU, false);
        f.Tap(VK_SPACE);
        f.Key(VK_MENU, true);
        ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
        CExtPopupMenuWnd* pSysMenu = CExtPopupMenuWnd::GetTrackedMenu();
        ASSERT_TRUE(pSysMenu != NULL);
        EXPECT_EQ(pSysMenu->GetCmdReceiverHWND(), f.frame.m_hWnd);
        const int nSize = pSysMenu->ItemFindByCmdID(SC_SIZE), nMax = pSysMenu->ItemFindByCmdID(SC_MAXIMIZE);
        const int nMove = pSysMenu->ItemFindByCmdID(SC_MOVE);
        ASSERT_GE(nSize, 0);
        ASSERT_GE(nMax, 0);
        ASSERT_GE(nMove, 0);
        EXPECT_EQ(pSysMenu->ItemIsEnabled(nSize), c.bSize);
        EXPECT_EQ(pSysMenu->ItemIsEnabled(nMax), c.bMaximize);
        EXPECT_TRUE(pSysMenu->ItemIsEnabled(nMove));
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllMenuTracking();
        PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    }
}

// In keyboard tracking Tab moves like Right (wrapping at the last button) and
// Shift+Tab like Left; F10 is no menu key: left alone without keyboard
// tracking, eaten without action with it; Alt held while typing a character
// code on the numeric pad starts no keyboard tracking.
// A menu bar made with its chevron: the arrows and Tab in keyboard tracking
// reach the chevron like any other button.
TEST(MenuBar, KeyboardTrackingReachesTheChevronOfAMenuBarThatHasOne)
{
    Fixture f(640, true);
    CExtMenuControlBar menuBar;
    menuBar.m_nOptions1 &= (BYTE)~CExtMenuControlBar::MO1_NO_CHEVRON;
    f.frame.m_pMenuBar = &menuBar;
    ASSERT_TRUE(menuBar.Create(_T("Menu"), &f.frame, AFX_IDW_DIALOGBAR + 1, BAR_STYLE));
    menuBar.EnableDocking(CBRS_ALIGN_ANY);
    f.frame.DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
    f.Show();
    ASSERT_TRUE(menuBar.GetRightButton() != NULL);
    ASSERT_EQ(menuBar.GetButtonsCount(), 5);
    f.Tap(VK_MENU);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return menuBar.IsFlatTracking(); }));
    ASSERT_EQ(menuBar.GetFlatTrackingIndex(), 0);
    f.Tap(VK_LEFT);
    EXPECT_EQ(menuBar.GetFlatTrackingIndex(), 4);
    f.Tap(VK_RIGHT);
    EXPECT_EQ(menuBar.GetFlatTrackingIndex(), 0);
    f.Tap(VK_ESCAPE);
    EXPECT_FALSE(menuBar.IsFlatTracking());
    f.frame.m_pMenuBar = NULL;
}

TEST(MenuBar, TabMovesTheHighlightF10IsNoMenuKeyAndAltWithTheNumericPadTypes)
{
    MenuFixture f;
    f.Show();
    MSG f10 = {f.frame.m_hWnd, WM_KEYDOWN, VK_F10, 0, 0, {0, 0}};
    EXPECT_FALSE(f.menuBar.TranslateFrameMessage(&f10));
    f.Tap(VK_MENU);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking(); }));
    ASSERT_EQ(f.menuBar.GetFlatTrackingIndex(), 0);
    const struct
    {
        WORD vk;
        bool bShift;
        int nExpected;
    } steps[] = {{VK_TAB, false, 1}, {VK_TAB, false, 2}, {VK_TAB, false, 3},
                 {VK_TAB, false, 0}, {VK_TAB, true, 3},  {VK_TAB, true, 2}};
    for (const auto& st : steps) {
        if (st.bShift)
            f.Key(VK_SHIFT, false);
        f.Tap(st.vk);
        if (st.bShift)
            f.Key(VK_SHIFT, true);
        EXPECT_EQ(f.menuBar.GetFlatTrackingIndex(), st.nExpected);
    }
    EXPECT_TRUE(f.menuBar.TranslateFrameMessage(&f10));
    PumpFrame(&f.frame, 30);
    EXPECT_TRUE(f.menuBar.IsFlatTracking());
    EXPECT_EQ(f.menuBar.GetFlatTrackingIndex(), 2);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    f.Tap(VK_ESCAPE);
    ASSERT_FALSE(f.menuBar.IsFlatTracking());
    f.Key(VK_MENU, false);
    for (WORD vk : {VK_NUMPAD0, VK_NUMPAD2, VK_NUMPAD2, VK_NUMPAD8})
        f.Tap(vk);
    f.Key(VK_MENU, true);
    PumpFrame(&f.frame, 50);
    EXPECT_FALSE(f.menuBar.IsFlatTracking());
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.menuBar.GetButtonStyle(i) & TBBS_PRESSED, 0u) << i;
    EXPECT_TRUE(f.frame.m_commands.empty());
}

namespace {

// Ends the platform's own menu mode should a test enter it (its loop would
// hold the thread until the next input) and notes that it did.
struct PlatformMenuModeGuard
{
    static inline bool s_bEntered = false;
    UINT_PTR m_nTimer;
    PlatformMenuModeGuard()
    {
        s_bEntered = false;
        m_nTimer = ::SetTimer(NULL, 0, 50, Tick);
    }
    ~PlatformMenuModeGuard() { ::KillTimer(NULL, m_nTimer); }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        GUITHREADINFO gi = {sizeof(gi)};
        if (::GetGUIThreadInfo(::GetCurrentThreadId(), &gi) && (gi.flags & GUI_INMENUMODE) != 0) {
            s_bEntered = true;
            ::EndMenu();
        }
    }
};

} // namespace

TEST(MenuBar, AltReleasedAfterTheFocusCameToTheFrameEntersKeyboardTracking)
{
    MenuFixture f;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &f.frame, 4711));
    f.Show();
    edit.SetFocus();
    PumpFrame(&f.frame, 40);
    PlatformMenuModeGuard guard;
    f.Key(VK_MENU, false);
    f.frame.SetFocus();
    f.Key(VK_MENU, true);
    PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking() || PlatformMenuModeGuard::s_bEntered; });
    PumpFrame(&f.frame, 100);
    EXPECT_FALSE(PlatformMenuModeGuard::s_bEntered);
    EXPECT_TRUE(f.menuBar.IsFlatTracking());
    EXPECT_EQ(f.menuBar.GetFlatTrackingIndex(), 0);
    f.Tap(VK_ESCAPE);
    EXPECT_FALSE(f.menuBar.IsFlatTracking());
}

// The frame's messages that only its hook sees reach the bar too: restoring
// the minimised frame asks for the bar to be built anew.
TEST(MenuBar, RestoringTheMinimisedFrameSchedulesTheBarsRebuild)
{
    MenuFixture f;
    f.Show();
    f.frame.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] {
        return f.frame.IsIconic() && (f.menuBar.m_nOptions1 & CExtMenuControlBar::MO1_PENDING_REBUILD) == 0;
    }));
    f.frame.ShowWindow(SW_RESTORE);
    EXPECT_NE(f.menuBar.m_nOptions1 & CExtMenuControlBar::MO1_PENDING_REBUILD, 0);
    EXPECT_FALSE(f.frame.IsIconic());
    EXPECT_TRUE(PumpFrameUntil(
        &f.frame, [&f] { return (f.menuBar.m_nOptions1 & CExtMenuControlBar::MO1_PENDING_REBUILD) == 0; }));
}

TEST(MenuBar, DownOpensTheMenuRightMovesToTheNextEscapeCloses)
{
    MenuFixture f;
    f.Show();
    f.Tap(VK_MENU);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking(); }));
    f.Tap(VK_DOWN);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), 0);
    f.Tap(VK_RIGHT);
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [&f] { return f.menuBar.GetMenuTrackingButton() == 1 && menutest::IsTrackingAndOpened(); }));
    f.Tap(VK_ESCAPE);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), -1);
    EXPECT_TRUE(f.frame.m_commands.empty());
}

TEST(MenuBar, AltWithAMnemonicOpensTheMenuAndTheItemMnemonicRunsIt)
{
    MenuFixture f;
    f.Show();
    const char* pLang = getenv("VELK_LANG");
    bool bDe = pLang != NULL && strcmp(pLang, "de") == 0;
    f.Key(VK_MENU, false);
    f.Tap(bDe ? 'B' : 'E');
    f.Key(VK_MENU, true);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), 1);
    EXPECT_FALSE(f.menuBar.IsFlatTracking()); // the release of Alt after the mnemonic does not start it
    f.Tap(bDe ? 'A' : 'T');
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.frame.Count(ID_EDIT_CUT) == 1; }));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    // A letter that is no mnemonic anywhere is left to the window.
    f.Key(VK_MENU, false);
    f.Tap('Q');
    f.Key(VK_MENU, true);
    PumpFrame(&f.frame, 50);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(f.menuBar.IsFlatTracking());
    EXPECT_EQ(f.frame.m_commands.size(), 1u);
}

// Ctrl with Alt (AltGr on many layouts) makes the key give another character
// or none: no mnemonic opens a menu then.
TEST(MenuBar, CtrlAltWithAMnemonicLetterOpensNoMenu)
{
    MenuFixture f;
    f.Show();
    const char* pLang = getenv("VELK_LANG");
    bool bDe = pLang != NULL && strcmp(pLang, "de") == 0;
    f.Key(VK_CONTROL, false);
    f.Key(VK_MENU, false);
    f.Tap(bDe ? 'B' : 'E');
    f.Key(VK_MENU, true);
    f.Key(VK_CONTROL, true);
    PumpFrame(&f.frame, 100);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), -1);
    // Alt alone still opens it.
    f.Key(VK_MENU, false);
    f.Tap(bDe ? 'B' : 'E');
    f.Key(VK_MENU, true);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), 1);
    f.Tap(VK_ESCAPE);
    f.Tap(VK_ESCAPE);
    PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); });
}

TEST(MenuBar, AMnemonicOfAToolBarButtonIsFoundThroughTheMenuBar)
{
    MenuFixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(PROFILE, ID_TB_HELP);
    ASSERT_TRUE(pCmd != NULL);
    pCmd->m_sToolbarText = _T("Hil&fe");
    EXPECT_EQ(f.bar.MnemonicToIndex('F'), 6);
    MSG msg = {f.frame.m_hWnd, WM_SYSKEYDOWN, 'F', 0x20000000, 0, {0, 0}};
    // 'F' is File in English: the menu bar's own mnemonic wins there.
    const char* pLang = getenv("VELK_LANG");
    bool bDe = pLang != NULL && strcmp(pLang, "de") == 0;
    EXPECT_TRUE(f.menuBar.TranslateFrameMessage(&msg));
    PumpFrame(&f.frame, 50);
    EXPECT_EQ(f.frame.Count(ID_TB_HELP), bDe ? 1 : 0);
}

TEST(MenuBar, NarrowFrameWrapsTheMenuBarIntoTwoRows)
{
    MenuFixture f;
    f.Show();
    CRect rcOne;
    f.menuBar.GetWindowRect(&rcOne);
    int nRight = f.menuBar.GetButton(3)->Rect().right;
    CRect rcWnd, rcClient;
    f.frame.GetWindowRect(&rcWnd);
    f.frame.GetClientRect(&rcClient);
    f.frame.SetWindowPos(NULL, 0, 0, nRight / 2 + (rcWnd.Width() - rcClient.Width()) + 20, rcWnd.Height(),
                         SWP_NOMOVE | SWP_NOZORDER);
    f.frame.RecalcLayout();
    PumpFrame(&f.frame, 50);
    CRect rcTwo;
    f.menuBar.GetWindowRect(&rcTwo);
    EXPECT_GT(rcTwo.Height(), rcOne.Height());
    // Every button stays visible: the menu bar hides nothing.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(f.menuBar.GetButton(i)->IsVisible()) << i;
    EXPECT_GT(f.menuBar.GetButton(3)->Rect().top, f.menuBar.GetButton(0)->Rect().top);
}

namespace {

// The base theme under another display name.
class CNamedTheme : public CExtPaintManager
{
public:
    explicit CNamedTheme(UINT nName) : m_nName(nName) {}
    UINT GetThemeNameStringId() const override { return m_nName; }
    UINT m_nName;
};

// A flat button, lower than the bar's default button.
class CFlatButton : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    CSize CalculateLayout(CDC&, CSize, bool) override
    {
        SetSize(CSize(20, 12));
        return GetSize();
    }
};

} // namespace

// The menu bar in its rows: the classic looks (display names 29750 and 29751)
// move its buttons one pixel down, every other look two.
TEST(MenuBar, RowsMoveDownOnePixelInTheClassicLooksAndTwoInOthers)
{
    MenuFixture f;
    f.Show();
    std::map<UINT, int> tops;
    for (UINT nName : {29750u, 29751u, 29752u, 29758u}) {
        g_PaintManager.InstallPaintManager(new CNamedTheme(nName));
        f.frame.RecalcLayout();
        PumpFrame(&f.frame, 30);
        tops[nName] = f.menuBar.GetButton(0)->Rect().top;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    EXPECT_EQ(tops[29751], tops[29750]);
    EXPECT_EQ(tops[29752], tops[29750] + 1);
    EXPECT_EQ(tops[29758], tops[29750] + 1);
}

// In a floating bar a separator reaches across its row from the highest top
// to the lowest bottom of the row's buttons, however high the bar's default
// button is.
TEST(ToolBar, FloatingSeparatorsSpanTheirRowsButtons)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    // Flat buttons in place of all but the separators.
    for (int i : {0, 1, 3, 4, 6}) {
        const UINT nCmd = f.bar.GetButton(i)->GetCmdID(false);
        ASSERT_TRUE(f.bar.RemoveButton(i, false));
        ASSERT_TRUE(f.bar.InsertSpecButton(i, new CFlatButton(&f.bar, nCmd, 0)));
    }
    f.Show();
    ASSERT_TRUE(f.FloatBarBelow());
    f.bar.RecalcPositions();
    CExtBarButton* pSep = f.bar.GetButton(2);
    ASSERT_TRUE(pSep->IsSeparator());
    ASSERT_TRUE(pSep->IsVisible());
    const CRect rcOpen = f.bar.GetButton(1)->Rect(), rcBold = f.bar.GetButton(3)->Rect();
    ASSERT_EQ(rcOpen.Height(), 12);
    EXPECT_EQ(pSep->Rect().top, min(rcOpen.top, rcBold.top));
    EXPECT_EQ(pSep->Rect().bottom, max(rcOpen.bottom, rcBold.bottom));
}

namespace {

// The base theme with rounded bar ends: extra room before the chevron.
class CChevronSpacingTheme : public CExtPaintManager
{
public:
    void GetCornerRoundingSize(SIZE& size) const override { size.cx = 9, size.cy = 7; }
};

// A tool bar in the multi-row layout while it is docked in a frame.
class CMultiRowBar : public CExtToolControlBar
{
public:
    bool IsAltLayoutMode() const override
    {
        return GetSafeHwnd() != NULL && !IsFloating() && GetDockSiteFrame() != NULL;
    }
};

} // namespace

// No look leaves extra room before the chevron, rounded bar ends or not: a
// bar that just holds its buttons with 4 pixels to spare keeps the last one
// also in a look that rounds by 9 (7 along a vertical bar).
TEST(ToolBar, NoLookShortensTheRoomOfTheButtonsBeforeTheChevron)
{
    for (bool bHorz : {true, false}) {
        Fixture f(640);
        ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
        if (!bHorz)
            f.frame.DockControlBar(&f.bar, AFX_IDW_DOCKBAR_LEFT);
        f.Show();
        CExtBarButton* pHelp = f.bar.GetButton(6);
        CExtBarContentExpandButton* pChevron = f.bar.GetRightButton();
        ASSERT_TRUE(pChevron != NULL && pHelp->IsVisible()) << bHorz;
        // The bar's client just long enough for the buttons, the chevron and 4 pixels.
        CRect rcBar, rcBarClient;
        f.bar.GetWindowRect(&rcBar);
        f.bar.GetClientRect(&rcBarClient);
        const int nEnd = bHorz ? pHelp->Rect().right : pHelp->Rect().bottom;
        const int nChevron = bHorz ? pChevron->Rect().Width() : pChevron->Rect().Height();
        CRect rcFit(0, 0, rcBar.Width(), rcBar.Height());
        if (bHorz)
            rcFit.right = nEnd + nChevron + 4 + rcBar.Width() - rcBarClient.Width();
        else
            rcFit.bottom = nEnd + nChevron + 4 + rcBar.Height() - rcBarClient.Height();
        f.bar.SetWindowPos(NULL, 0, 0, rcFit.Width(), rcFit.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        f.bar.RecalcPositions();
        EXPECT_TRUE(pHelp->IsVisible()) << bHorz;
        EXPECT_EQ(pChevron->GetHiddenButtons().GetSize(), 0) << bHorz;
        g_PaintManager.InstallPaintManager(new CChevronSpacingTheme);
        f.bar.SetWindowPos(NULL, 0, 0, rcFit.Width(), rcFit.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        f.bar.RecalcPositions();
        EXPECT_TRUE(pHelp->IsVisible()) << bHorz;
        EXPECT_EQ(pChevron->GetHiddenButtons().GetSize(), 0) << bHorz;
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
    }
}

// A multi-row bar docked at the left lays its columns out in the height its
// dock bar has left once the bar docked at the top took its part, in the
// platform's dock bars and in the toolkit's: at every frame height the bar
// fits its dock bar and shows its buttons whole.
TEST(ToolBar, AMultiRowBarWrapsInTheRoomItsDockRowIsLeft)
{
    for (bool bToolkitDocking : {false, true}) {
        Fixture f(640);
        CMultiRowBar side;
        if (bToolkitDocking)
            ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&f.frame, CBRS_ALIGN_ANY, true));
        ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
        ASSERT_TRUE(f.AddToolBar(side, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR));
        f.frame.DockControlBar(&side, AFX_IDW_DOCKBAR_LEFT);
        f.Show();
        CRect rcTop;
        f.bar.GetWindowRect(&rcTop);
        ASSERT_GT(rcTop.Height(), 20) << bToolkitDocking;
        CRect rcWnd, rcClient;
        f.frame.GetWindowRect(&rcWnd);
        f.frame.GetClientRect(&rcClient);
        const int nNcHeight = rcWnd.Height() - rcClient.Height();
        int nMaxColumns = 1;
        for (int nClient = 420; nClient >= 160; nClient -= 4) {
            f.frame.SetWindowPos(NULL, 0, 0, rcWnd.Width(), nClient + nNcHeight,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            f.frame.RecalcLayout();
            CRect rcSide, rcSideClient, rcDock;
            side.GetWindowRect(&rcSide);
            side.GetClientRect(&rcSideClient);
            side.GetParent()->GetWindowRect(&rcDock);
            EXPECT_LE(rcSide.bottom, rcDock.bottom) << bToolkitDocking << " " << nClient;
            std::set<int> columns;
            for (int i = 0; i < side.GetButtonsCount(); ++i) {
                CExtBarButton* p = side.GetButton(i);
                if (!p->IsVisible() || p->IsSeparator())
                    continue;
                EXPECT_LE(p->Rect().bottom, rcSideClient.bottom) << bToolkitDocking << " " << nClient << " " << i;
                if (!side.IsChevronAt(i))
                    columns.insert(p->Rect().left);
            }
            nMaxColumns = std::max(nMaxColumns, (int)columns.size());
        }
        // The heights tried make the bar wrap.
        EXPECT_GE(nMaxColumns, 2) << bToolkitDocking;
    }
}

// A multi-row bar shifts its client away from the bar's edge (1 pixel in the
// classic and XP looks, 2 in the others); its chevron moves back by 1 pixel
// in the classic and XP looks and by 2 in the skin look, and stays with the
// client in every other look.
TEST(ToolBar, TheChevronOfAMultiRowBarMovesBackByItsLooksOwnShift)
{
    Fixture f(640);
    CMultiRowBar side;
    ASSERT_TRUE(f.AddToolBar(side, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR));
    f.Show();
    struct Case
    {
        UINT nDockBar;
        UINT nName;
        int nOffset; // of the chevron from the client's edge it stands at, towards the other edge
    } cases[] = {
        {AFX_IDW_DOCKBAR_TOP, 29750, 0}, {AFX_IDW_DOCKBAR_TOP, 29751, 0},  {AFX_IDW_DOCKBAR_TOP, 29752, 2},
        {AFX_IDW_DOCKBAR_TOP, 29769, 0}, {AFX_IDW_DOCKBAR_LEFT, 29750, 0}, {AFX_IDW_DOCKBAR_LEFT, 29752, 2},
        {AFX_IDW_DOCKBAR_LEFT, 29769, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nDockBar << " " << c.nName);
        f.frame.DockControlBar(&side, c.nDockBar);
        g_PaintManager.InstallPaintManager(new CNamedTheme(c.nName));
        f.frame.RecalcLayout();
        PumpFrame(&f.frame, 20);
        ASSERT_TRUE(side.IsAltLayoutMode());
        const int nChevron = side.GetButtonsCount() - 1;
        ASSERT_TRUE(side.IsChevronAt(nChevron));
        const CRect rc = side.GetButton(nChevron)->Rect();
        CRect rcClient;
        side.GetClientRect(&rcClient);
        if (c.nDockBar == AFX_IDW_DOCKBAR_TOP)
            EXPECT_EQ(rc.top - rcClient.top, c.nOffset);
        else
            EXPECT_EQ(rcClient.right - rc.right, c.nOffset);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

namespace {

// The base look with the rounded bar corners of a themed background and
// extra room before the chevron.
class CRoundedChevronTheme : public CChevronSpacingTheme
{
public:
    void GetCornerRoundingSize(SIZE& size) const override { size.cx = size.cy = 4; }
};

} // namespace

// Over a themed bar background the chevron's repaint takes in the look's
// spacing before it; other buttons and plain looks repaint their rectangle
// and one pixel around it.
TEST(ToolBar, AChevronOverAThemedBackgroundRepaintsItsSpacingToo)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    const int nChevron = f.bar.GetButtonsCount() - 1;
    struct Case
    {
        bool bThemed;
        int nIndex;
        int dx, dy;
    } cases[] = {{false, nChevron, 1, 1}, {true, nChevron, 11, 9}, {true, 0, 1, 1}};
    for (const Case& c : cases) {
        g_PaintManager.InstallPaintManager(c.bThemed ? new CRoundedChevronTheme : new CChevronSpacingTheme);
        f.bar.RecalcPositions();
        PumpFrame(&f.frame, 30);
        f.bar.ValidateRect(NULL);
        f.bar.InvalidateButton(c.nIndex);
        CRect rcUpdate;
        ASSERT_TRUE(f.bar.GetUpdateRect(&rcUpdate)) << c.nIndex;
        CRect rcWant = f.bar.GetButton(c.nIndex)->Rect();
        rcWant.InflateRect(c.dx, c.dy);
        CRect rcClient;
        f.bar.GetClientRect(&rcClient);
        rcWant &= rcClient;
        EXPECT_EQ(rcUpdate, rcWant) << c.bThemed << " " << c.nIndex;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The button whose menu is open is painted into the menu's joined area, but
// not the chevron of a tool bar over a themed background, whose tail the
// menu's border draws.
TEST(ToolBar, TheTrackedChevronIsNotPaintedIntoAThemedMenu)
{
    Fixture f;
    HMENU hMenu = f.OpenButtonMenu();
    ASSERT_TRUE(hMenu != NULL);
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pMenu != NULL && pMenu->GetSafeHwnd() != NULL);
    CRect rcArea(0, 0, 20, 20);
    afxtest::DibCanvas canvas(40, 40);
    CDC* pDC = CDC::FromHandle(canvas.hDC);
    const int nChevron = f.bar.GetButtonsCount() - 1;
    struct Case
    {
        bool bThemed;
        int nTracked;
        bool bPainted;
    } cases[] = {{false, nChevron, true}, {true, nChevron, false}, {true, 4, true}};
    for (const Case& c : cases) {
        g_PaintManager.InstallPaintManager(c.bThemed ? new CRoundedChevronTheme : new CExtPaintManager);
        f.bar.SetMenuTrackingButton(c.nTracked);
        EXPECT_EQ(CExtToolControlBar::PaintTrackedButtonInMenu((LPARAM)&f.bar, *pDC, *pMenu, rcArea, 0), c.bPainted)
            << c.bThemed << " " << c.nTracked;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpFrame(&f.frame, 50);
    ::DestroyMenu(hMenu);
}

// A bar with tool tips shows the tip of the button under the pointer in the
// toolkit's tip window, over the button, and none through the platform's.
TEST(ToolBar, TheHoveredButtonsTipShowsInTheToolkitsTipWindow)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(PROFILE, ID_TB_OPEN);
    ASSERT_TRUE(pCmd != NULL);
    ASSERT_FALSE(pCmd->m_sTipTool.IsEmpty());
    CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.GetTipWnd();
    ASSERT_TRUE(pTip != NULL);
    CRect rc = f.bar.GetButton(1)->Rect();
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    EXPECT_EQ(f.bar.OnToolHitTest(rc.CenterPoint(), &ti), -1);
    f.bar.ClientToScreen(&rc);
    f.PointAt(rc.CenterPoint(), f.bar.m_hWnd);
    f.PointAt(rc.CenterPoint() + CPoint(1, 0), f.bar.m_hWnd);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [&] {
        return pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible() && pTip->GetText() == pCmd->m_sTipTool;
    }));
    EXPECT_TRUE(::EqualRect(&pTip->m_rcExclude, &rc));
    CString sTitle;
    pTip->GetWindowText(sTitle);
    EXPECT_EQ(sTitle, pCmd->m_sTipTool);
    // Off the bar the watchdog hides it.
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    f.PointAt(CPoint(rcFrame.CenterPoint().x, rcFrame.bottom - 20), NULL);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [&] { return pTip->GetSafeHwnd() == NULL || !pTip->IsWindowVisible(); }));
}

// A disabled button does not open its menu through the bar's request.
TEST(ToolBar, ADisabledButtonsMenuIsNotOpenedOnRequest)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    ASSERT_TRUE(f.bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true));
    f.Show();
    f.bar.SetButtonStyle(4, f.bar.GetButtonStyle(4) | TBBS_DISABLED);
    EXPECT_FALSE(f.bar.TrackButtonMenuAt(4, false, false, false));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    f.bar.SetButtonStyle(4, f.bar.GetButtonStyle(4) & ~TBBS_DISABLED);
    EXPECT_TRUE(f.bar.TrackButtonMenuAt(4, false, false, false));
    EXPECT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpFrame(&f.frame, 50);
    ::DestroyMenu(hMenu);
}

namespace {

// A look that gives tool bars borders and gripper extents of its own.
class CBarMetricsTheme : public CExtPaintManager
{
public:
    bool ToolBar_GetBorders(RECT& rc, int& nGripW, int& nGripH, CObject*, LPARAM) override
    {
        ::SetRect(&rc, 3, 4, 5, 6);
        nGripW = 12;
        nGripH = 9;
        return true;
    }
};

// Notes the rectangles the bar's separators are painted in.
class CSeparatorNotingTheme : public CExtPaintManager
{
public:
    std::vector<CRect> m_rects;
    void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                        LPARAM lParam) override
    {
        m_rects.push_back(rc);
        CExtPaintManager::PaintSeparator(dc, rc, bHorz, bTransparentBk, pHelper, lParam);
    }
};

} // namespace

// A look with bar metrics deflates the bar's client area by its borders and
// gives a docked bar its gripper rectangle at the leading edge.
TEST(ToolBar, ALooksBarMetricsFrameTheClientAndPlaceTheGripper)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    g_PaintManager.InstallPaintManager(new CBarMetricsTheme);
    ASSERT_TRUE(f.bar.QueryBarMetrics());
    CRect rcWnd;
    f.bar.GetWindowRect(&rcWnd);
    EXPECT_EQ(f.bar.GetNcGripperRect(), CRect(0, 0, 12, rcWnd.Height()));
    f.bar.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    f.bar.GetWindowRect(&rcWnd);
    CRect rcClient;
    f.bar.GetClientRect(&rcClient);
    f.bar.ClientToScreen(&rcClient);
    EXPECT_EQ(rcClient, CRect(rcWnd.left + 3, rcWnd.top + 4, rcWnd.right - 5, rcWnd.bottom - 6));
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    EXPECT_FALSE(f.bar.QueryBarMetrics());
}

// A changed system setting and a new size of a docked bar mark the frame's
// layout for the next idle pass.
TEST(ToolBar, ASettingChangeOrANewSizeAsksForTheFramesLayout)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    const UINT nBoth = CFrameWnd::idleLayout | CFrameWnd::idleNotify;
    f.frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    ASSERT_EQ(f.frame.m_nIdleFlags & nBoth, 0u);
    f.bar.SendMessage(WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(f.frame.m_nIdleFlags & nBoth, nBoth);
    f.frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    ASSERT_EQ(f.frame.m_nIdleFlags & nBoth, 0u);
    CRect rc;
    f.bar.GetWindowRect(&rc);
    f.bar.SetWindowPos(NULL, 0, 0, rc.Width() - 10, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_NE(f.frame.m_nIdleFlags & CFrameWnd::idleLayout, 0u);
}

// In a bar docked at the side, a separator with no button after it stays in
// its own band; a separator between buttons is a line across the bar in its band.
TEST(ToolBar, SeparatorsOfASideBarArePaintedInTheirOwnBands)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    const UINT ids[] = {ID_TB_NEW, 0, ID_TB_OPEN, 0};
    ASSERT_TRUE(f.bar.SetButtons(ids, 4));
    f.frame.DockControlBar(&f.bar, AFX_IDW_DOCKBAR_LEFT);
    CSeparatorNotingTheme* pTheme = new CSeparatorNotingTheme;
    g_PaintManager.InstallPaintManager(pTheme);
    f.Show();
    ASSERT_TRUE(f.bar.GetButton(1)->IsVisible() && f.bar.GetButton(3)->IsVisible());
    pTheme->m_rects.clear();
    f.bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(pTheme->m_rects.size(), 2u);
    CRect rcClient;
    f.bar.GetClientRect(&rcClient);
    const CRect rcMid = f.bar.GetButton(1)->Rect(), rcEnd = f.bar.GetButton(3)->Rect();
    EXPECT_EQ(pTheme->m_rects[0], CRect(rcClient.left + 2, rcMid.top, rcClient.right - 2, rcMid.top + 6));
    EXPECT_EQ(pTheme->m_rects[1], CRect(rcEnd.left, rcEnd.top + 2, rcEnd.right, rcEnd.bottom - 2));
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The bar offers its buttons the deferred positions only while it is with
// the active window.
TEST(ToolBar, DeferredPositionsOnlyWithTheActiveWindow)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    ASSERT_TRUE(f.bar.RemoveButton(0, false));
    CMetricsButton* pButton = new CMetricsButton(&f.bar, ID_TB_NEW, 0);
    ASSERT_TRUE(f.bar.InsertSpecButton(0, pButton));
    f.Show();
    HWND hOther = ::CreateWindowEx(0, _T("STATIC"), _T("Andere"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, X0() + 100, 420,
                                   200, 100, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hOther != NULL);
    ::SetActiveWindow(hOther);
    PumpFrameUntil(&f.frame, [&] { return ::GetActiveWindow() == hOther; });
    ASSERT_EQ(::GetActiveWindow(), hOther);
    EXPECT_FALSE(f.bar.DeferCtrlPositions(NULL));
    EXPECT_EQ(pButton->m_nDeferOffers, 0);
    ::DestroyWindow(hOther);
    f.frame.SetActiveWindow();
    PumpFrame(&f.frame, 50);
    EXPECT_TRUE(f.bar.DeferCtrlPositions(NULL));
    EXPECT_EQ(pButton->m_nDeferOffers, 1);
}

// A mnemonic that clicks a toolkit button sets the flag to whether Alt is down.
TEST(MenuBar, MnemonicClickOfAButtonNotesWhetherAltIsDown)
{
    afxtest::ParentWnd parent;
    CExtButton btn;
    ASSERT_TRUE(btn.Create(_T("&Start"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 80, 24), &parent.wnd, 101));
    ASSERT_EQ(::GetKeyState(VK_MENU) & 0x8000, 0);
    CExtMenuControlBar::g_bAltUsedWithKey = true;
    EXPECT_TRUE(btn.OnMnemonicClick(false));
    EXPECT_FALSE(CExtMenuControlBar::g_bAltUsedWithKey);
    btn.DestroyWindow();
}

TEST(MenuBar, TheAltUsedFlagBelongsToTheThread)
{
    CExtMenuControlBar::g_bAltUsedWithKey = true;
    bool bSeenInThread = true, bAfterSet = false;
    std::thread t([&] {
        bSeenInThread = CExtMenuControlBar::g_bAltUsedWithKey;
        CExtMenuControlBar::g_bAltUsedWithKey = false;
        bAfterSet = CExtMenuControlBar::g_bAltUsedWithKey;
    });
    t.join();
    EXPECT_FALSE(bSeenInThread);
    EXPECT_FALSE(bAfterSet);
    EXPECT_TRUE(CExtMenuControlBar::g_bAltUsedWithKey);
    CExtMenuControlBar::g_bAltUsedWithKey = false;
}

/////////////////////////////////////////////////////////////////////////////
// Panel bar

TEST(PanelBar, SizesItselfToItsHostedWindowPlusMargins)
{
    Fixture f;
    CExtPanelControlBar panel;
    ASSERT_TRUE(panel.Create(_T("Info"), &f.frame, AFX_IDW_TOOLBAR + 7, BAR_STYLE));
    panel.EnableDocking(CBRS_ALIGN_ANY);
    f.frame.DockControlBar(&panel, AFX_IDW_DOCKBAR_TOP);
    // Without a hosted window only the margins count.
    SIZE sz;
    panel.GetPanelSize(sz, CExtPanelControlBar::PCB_DOCKED_H);
    EXPECT_EQ(sz.cx, 10);
    EXPECT_EQ(sz.cy, 10);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 100), &panel, 4711));
    f.Show();
    CRect rcHosted;
    edit.GetWindowRect(&rcHosted);
    panel.GetPanelSize(sz, CExtPanelControlBar::PCB_DOCKED_H);
    EXPECT_EQ(sz.cx, rcHosted.Width() + 10);
    EXPECT_EQ(sz.cy, rcHosted.Height() + 10);
    // Docked: 2 x 2 more and the gripper beside the panel, as wide as its rectangle.
    CSize szBar = panel.CalcFixedLayout(FALSE, TRUE);
    ASSERT_GT(panel.GetNcGripperRect().Width(), 0);
    EXPECT_EQ(panel.GetNcGripperRect().Width(), panel.GetGripperWidthAtLeft());
    EXPECT_EQ(szBar.cx, sz.cx + 2 + panel.GetNcGripperRect().Width());
    EXPECT_EQ(szBar.cy, sz.cy + 2);
    CRect rcEdit;
    edit.GetWindowRect(&rcEdit);
    panel.ScreenToClient(&rcEdit);
    EXPECT_EQ(rcEdit.TopLeft(), CPoint(5, 5));
    EXPECT_EQ(panel.GetButtonsCount(), 0);
    EXPECT_TRUE(panel.GetRightButton() == NULL);
    panel.SetFocus();
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
}

// Tool bars and the menu bar are button bars; the control bar and the
// panel bar are not.
// The buttons of a panel bar sit 2 pixels off the edge it is docked along:
// down in a bar docked at the top, right in one docked at the left.
TEST(PanelBar, ItsButtonsMoveTwoPixelsAwayFromTheEdgeItIsDockedAlong)
{
    const struct
    {
        UINT nDockBar;
        CPoint ptFirst;
    } cases[] = {{AFX_IDW_DOCKBAR_TOP, CPoint(0, 2)}, {AFX_IDW_DOCKBAR_LEFT, CPoint(2, 0)}};
    for (const auto& c : cases) {
        Fixture f;
        CExtPanelControlBar panel;
        ASSERT_TRUE(panel.Create(_T("Info"), &f.frame, AFX_IDW_TOOLBAR + 7, BAR_STYLE));
        panel.EnableDocking(CBRS_ALIGN_ANY);
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 120, 120), &panel, 4711));
        f.frame.DockControlBar(&panel, c.nDockBar);
        ASSERT_TRUE(panel.InsertButton(0, ID_TB_NEW, true));
        f.Show();
        ASSERT_EQ(panel.IsDockedVertically() != FALSE, c.nDockBar == AFX_IDW_DOCKBAR_LEFT);
        ASSERT_TRUE(panel.GetButton(0)->IsVisible()) << c.nDockBar;
        EXPECT_EQ(panel.GetButton(0)->Rect().TopLeft(), c.ptFirst) << c.nDockBar;
    }
}

TEST(PanelBar, IsNoButtonBarUnlikeTheToolBars)
{
    CExtControlBar control;
    CExtToolControlBar tool;
    CExtMenuControlBar menu;
    CExtPanelControlBar panel;
    const struct
    {
        const CExtControlBar* pBar;
        bool bButtons;
        const char* name;
    } cases[] = {{&control, false, "control bar"}, {&tool, true, "tool bar"}, {&menu, true, "menu bar"},
                 {&panel, false, "panel bar"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.pBar->IsButtonBar(), c.bButtons) << c.name;
}

/////////////////////////////////////////////////////////////////////////////
// The state lamp

TEST(LedButton, ReplacesAButtonShowsItsIconAndTipAndTellsTheHostWhileThePointerIsOver)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    // As the monitor frames do: the button of the command goes, the lamp takes its place.
    const int nIndex = f.bar.CommandToIndex(ID_TB_OPEN);
    ASSERT_EQ(nIndex, 1);
    const int nCount = f.bar.GetButtonsCount();
    ASSERT_TRUE(f.bar.RemoveButton(nIndex, false));
    CExtBarButtonLED* pLED = new CExtBarButtonLED(&f.bar, ID_TB_OPEN, 0, &f.frame);
    for (TCHAR ch : pLED->m_szToolTip)
        ASSERT_EQ(ch, 0);
    ASSERT_TRUE(f.bar.InsertSpecButton(nIndex, pLED));
    EXPECT_EQ(f.bar.GetButtonsCount(), nCount);
    EXPECT_EQ(f.bar.GetButton(nIndex), pLED);
    // The picture: an icon handle of 16 x 16 replaces the command's icon in the profile.
    HICON hIcon = (HICON)::LoadImage(NULL, IDI_ERROR, IMAGE_ICON, 16, 16, LR_SHARED);
    ASSERT_TRUE(hIcon != NULL);
    ASSERT_TRUE(pLED->SetIcon(hIcon));
    ASSERT_TRUE(pLED->GetIconPtr() != NULL);
    EXPECT_EQ(CSize(pLED->GetIconPtr()->GetSize()), CSize(16, 16));
    EXPECT_EQ(g_CmdManager->GetCommandIcon(PROFILE, ID_TB_OPEN), pLED->GetIconPtr());
    // The tip keeps at most 255 characters.
    pLED->SetToolTipText(CString(_T('x'), 300));
    EXPECT_EQ(lstrlen(pLED->GetToolTipText()), 255);
    pLED->SetToolTipText(_T("Bus Status OK"));
    f.Show();
    CRect rc = pLED->Rect();
    ASSERT_FALSE(rc.IsRectEmpty());
    TOOLINFO ti = {};
    // The bar shows its tips in the toolkit's tip window, from the button's answer.
    EXPECT_EQ(f.bar.OnToolHitTest(rc.CenterPoint(), &ti), -1);
    EXPECT_EQ(pLED->OnToolHitTest(rc.CenterPoint(), &ti), (INT_PTR)ID_TB_OPEN);
    EXPECT_EQ(ti.cbSize, (UINT)sizeof(TOOLINFO));
    EXPECT_EQ(ti.uId, (UINT_PTR)ID_TB_OPEN);
    EXPECT_EQ(CRect(ti.rect), rc);
    EXPECT_EQ(ti.hwnd, f.bar.m_hWnd);
    ASSERT_TRUE(ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK);
    EXPECT_STREQ(ti.lpszText, _T("Bus Status OK"));
    free(ti.lpszText);

    // The hover steps take back the hot look the bar's tracking gives.
    pLED->SetHover(true);
    pLED->OnHovering(rc.CenterPoint());
    EXPECT_FALSE(pLED->IsHover());
    pLED->SetHover(true);
    bool bHandled = true;
    pLED->OnHover(rc.CenterPoint(), false, &bHandled);
    EXPECT_FALSE(pLED->IsHover());
    EXPECT_FALSE(bHandled);

    // The real pointer over the lamp: the host is told the command.
    f.frame.m_prompts.clear();
    f.bar.ClientToScreen(&rc);
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] {
        return std::find(f.frame.m_prompts.begin(), f.frame.m_prompts.end(), (WPARAM)ID_TB_OPEN)
               != f.frame.m_prompts.end();
    }));
    // A real click runs nothing and leaves it neither pressed nor pushed.
    f.ClickAt(rc.CenterPoint(), f.bar.m_hWnd);
    EXPECT_EQ(f.frame.Count(ID_TB_OPEN), 0);
    EXPECT_EQ(pLED->GetStyle() & (TBBS_PRESSED | TBBS_CHECKED), 0u);
    EXPECT_FALSE(pLED->IsPushed());
    // Nor hot while the pointer stays on it.
    EXPECT_FALSE(pLED->IsHover());
    // Leaving it: the idle prompt.
    f.frame.m_prompts.clear();
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    ::SetCursorPos(rcFrame.CenterPoint().x, rcFrame.bottom - 20);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [&f] {
        return std::find(f.frame.m_prompts.begin(), f.frame.m_prompts.end(), (WPARAM)AFX_IDS_IDLEMESSAGE)
               != f.frame.m_prompts.end();
    }));
    // The neighbour still works: a click on New runs it.
    f.Click(f.bar, 0);
    EXPECT_EQ(f.frame.Count(ID_TB_NEW), 1);
}

/////////////////////////////////////////////////////////////////////////////
// Hover and press fades

namespace {

// A button that notes each fade step it paints: (event, step), and whether
// the bar's timer ran for it while a step was painted.
class CStepNotingButton : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    std::vector<std::pair<int, int>> m_steps;
    bool m_bPaintedUnderTimer = false;
    bool PaintAnimationStep(CDC* pDC) override
    {
        if (!CExtBarButton::PaintAnimationStep(pDC))
            return false;
        m_steps.emplace_back(GetAnimationType(), GetAnimationStep());
        if (GetBar() != nullptr && GetBar()->GetClientTimerId(this) != 0)
            m_bPaintedUnderTimer = true;
        return true;
    }
    // The steps painted for one event, in order.
    std::vector<int> StepsOf(int nEvent) const
    {
        std::vector<int> v;
        for (const auto& e : m_steps)
            if (e.first == nEvent)
                v.push_back(e.second);
        return v;
    }
};

} // namespace

TEST(BarButtonFade, HoverAndPressFadeThroughTheBarsTimerOnlyWhereTheThemeGivesSteps)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    ASSERT_TRUE(f.bar.RemoveButton(0, false));
    auto* p = new CStepNotingButton(&f.bar, ID_TB_NEW, 0);
    ASSERT_TRUE(f.bar.InsertSpecButton(0, p));
    ASSERT_GE(f.bar.FindClient(p), 0); // the bar's animation site holds the button
    f.Show();
    CRect rc = p->Rect();
    ASSERT_FALSE(rc.IsRectEmpty());
    f.bar.ClientToScreen(&rc);
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    const CPoint ptAway(rcFrame.CenterPoint().x, rcFrame.bottom - 20);
    const auto settled = [&] {
        return f.bar.GetClientTimerId(p) == 0 && !p->IsAnimationInProgress(p->GetAnimationType());
    };

    // The plain theme gives no steps: the hover shows at once, no timer, nothing captured.
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [p] { return p->IsHover(); }));
    PumpFrame(&f.frame, 60);
    EXPECT_EQ(f.bar.GetClientTimerId(p), 0u);
    EXPECT_TRUE(p->AreAnimationFramesEmpty());
    EXPECT_TRUE(p->m_steps.empty());
    EXPECT_FALSE(p->m_bPaintedUnderTimer);
    ::SetCursorPos(ptAway.x, ptAway.y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [p] { return !p->IsHover(); }));
    EXPECT_TRUE(p->m_steps.empty());

    // A theme with steps: entering fades (event 0) through the bar's timer to the end.
    g_PaintManager.InstallPaintManager(new CFadingButtonsTheme);
    PumpFrame(&f.frame, 30);
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [p] { return p->IsHover(); }));
    // The fade may already have ended on a busy machine: what shows the timer
    // is a step painted while it ran.
    ASSERT_TRUE(PumpFrameUntil(&f.frame, settled));
    EXPECT_TRUE(p->m_bPaintedUnderTimer);
    PumpFrame(&f.frame, 30);
    std::vector<int> v = p->StepsOf(0);
    ASSERT_GE(v.size(), 2u);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_GT(v.back(), 0); // steps after the first came from the timer
    EXPECT_LT(v.back(), 3);
    EXPECT_EQ(p->GetAnimationStep(), 3);
    EXPECT_FALSE(p->AreAnimationFramesEmpty());

    // A press fades from the hovered look (event 2), the release back (event 3).
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &in, sizeof(in));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [p] { return (p->GetStyle() & TBBS_PRESSED) != 0; }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return settled() && !p->StepsOf(2).empty(); }));
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.frame.Count(ID_TB_NEW) == 1; }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return settled() && !p->StepsOf(3).empty(); }));
    EXPECT_EQ(p->GetStyle() & TBBS_PRESSED, 0u);

    // Leaving fades too (event 1); then no timer is left.
    ::SetCursorPos(ptAway.x, ptAway.y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [p] { return !p->IsHover(); }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return settled() && !p->StepsOf(1).empty(); }));
    for (int nEvent = 0; nEvent < 4; ++nEvent) {
        v = p->StepsOf(nEvent);
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << nEvent;
    }
    EXPECT_EQ(f.bar.GetClientTimerId(p), 0u);
    // A new layout drops the captured looks.
    f.frame.RecalcLayout();
    CRect rcNow = p->Rect();
    p->SetRect(rcNow);
    EXPECT_TRUE(p->AreAnimationFramesEmpty());
}

namespace {

// Notes every hover update with its nesting depth and the fade timer state.
class CHoverNotingBar : public CExtToolControlBar
{
public:
    struct Call
    {
        CPoint pt;
        int nDepth;
        bool bFadeRunning;
    };
    std::vector<Call> m_calls;
    CExtBarButton* m_pWatched = NULL;
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
    bool UpdateHover(int x, int y, bool bUpdateNow) override
    {
        ++m_nDepth;
        m_nMaxDepth = std::max(m_nMaxDepth, m_nDepth);
        m_calls.push_back({CPoint(x, y), m_nDepth, m_pWatched != NULL && GetClientTimerId(m_pWatched) != 0});
        bool b = CExtToolControlBar::UpdateHover(x, y, bUpdateNow);
        --m_nDepth;
        return b;
    }
    // Updates from the pointer's current position made while no fade ran.
    int RefreshesAfterFade() const
    {
        return (int)std::count_if(m_calls.begin(), m_calls.end(),
                                  [](const Call& c) { return c.pt == CPoint(-1, -1) && !c.bFadeRunning; });
    }
};

} // namespace

TEST(BarButtonFade, AFadeThatEndsRefreshesTheHoverButStoppingOneForAHoverChangeDoesNotRecurse)
{
    Fixture f;
    CHoverNotingBar bar;
    ASSERT_TRUE(f.AddToolBar(bar, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR));
    g_PaintManager.InstallPaintManager(new CFadingButtonsTheme);
    f.Show();
    int nIndex = bar.CommandToIndex(ID_TB_NEW);
    CExtBarButton* p = bar.GetButton(nIndex);
    ASSERT_NE(p, nullptr);
    bar.m_pWatched = p;
    CRect rc = p->Rect();
    bar.ClientToScreen(&rc);
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    const CPoint ptAway(rcFrame.CenterPoint().x, rcFrame.bottom - 20);
    const auto settled = [&] {
        return bar.GetClientTimerId(p) == 0 && !p->IsAnimationInProgress(p->GetAnimationType());
    };

    // The pointer enters: the fade runs on the bar's timer; when it ends by
    // itself the bar asks for the hover at the pointer again.
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [p] { return p->IsHover(); }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return bar.RefreshesAfterFade() > 0; }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, settled));
    EXPECT_TRUE(p->IsHover());
    EXPECT_EQ(bar.GetHoverButton(), nIndex);
    EXPECT_EQ(bar.m_nMaxDepth, 1);

    // A hover change that meets a fade whose steps are done but whose timer
    // still runs stops that fade itself: no hover update nests in it. The
    // entering move is handed to the bar directly and nothing is pumped until
    // the change: pumped, the fade's timer may end it first on a busy machine.
    ::SetCursorPos(ptAway.x, ptAway.y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [p] { return !p->IsHover(); }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, settled));
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    CPoint ptBarIn(rc.CenterPoint());
    bar.ScreenToClient(&ptBarIn);
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptBarIn.x, ptBarIn.y));
    ASSERT_TRUE(p->IsHover());
    ASSERT_NE(bar.GetClientTimerId(p), 0u);
    ASSERT_TRUE(p->IsAnimationInProgress(p->GetAnimationType()));
    p->SetAnimationStep(p->GetAnimationStepCount(p->GetAnimationType()));
    ASSERT_FALSE(p->IsAnimationInProgress(p->GetAnimationType()));
    bar.m_calls.clear();
    CPoint ptBarAway(32767, 32767);
    bar.UpdateHover(ptBarAway.x, ptBarAway.y, false);
    EXPECT_FALSE(p->IsHover());
    EXPECT_EQ(bar.m_nMaxDepth, 1);
    ASSERT_FALSE(bar.m_calls.empty());
    EXPECT_EQ(bar.m_calls.front().pt, ptBarAway);
    ::SetCursorPos(ptAway.x, ptAway.y);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, settled));
    EXPECT_EQ(bar.m_nMaxDepth, 1);
}

/////////////////////////////////////////////////////////////////////////////
// Tear-off

namespace {

// Steps of the drag that run inside the tear-off's own loop.
POINT g_ptDragTo;
int g_nDragStep = 0;
bool g_bTrackingAfterCancel = false;

std::set<HWND> g_floatingFrames; // the floating frames the bar had during the drag
int g_nCustomFloatPos = 0;        // g_nMsgCustomFloatPos sent to the bar's floating frame

void NoteFloatingFrame()
{
    CExtPopupMenuWnd::TEAROFFNOTIFICATON* pTn = CExtPopupMenuWnd::g_pRunningTearOff;
    if (pTn != NULL && pTn->m_pBar != NULL && pTn->m_pBar->IsFloating())
        g_floatingFrames.insert(pTn->m_pBar->GetParentFrame()->GetSafeHwnd());
}

LRESULT CALLBACK CountCustomFloatPos(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && p->message == CExtPopupMenuWnd::g_nMsgCustomFloatPos && (HWND)p->wParam == p->hwnd)
        ++g_nCustomFloatPos;
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

void CALLBACK DragStepTimer(HWND, UINT, UINT_PTR nID, DWORD)
{
    NoteFloatingFrame();
    // The steps begin once the press has started the drag.
    if (g_nDragStep == 0 && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0)
        return;
    ++g_nDragStep;
    if (g_nDragStep == 1) {
        ::SetCursorPos(g_ptDragTo.x - 40, g_ptDragTo.y - 20);
        return;
    }
    if (g_nDragStep == 3) {
        ::SetCursorPos(g_ptDragTo.x, g_ptDragTo.y);
        // A cancel by code while the drag runs leaves the menu to the drag.
        CExtPopupMenuWnd::CancelMenuTracking();
        g_bTrackingAfterCancel = CExtPopupMenuWnd::IsMenuTracking();
        return;
    }
    if (g_nDragStep >= 6) {
        ::KillTimer(NULL, nID);
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(1, &in, sizeof(in));
    }
}

// Ends the calling thread timer and presses Escape (down and up).
void StopAndPressEscape(UINT_PTR nID)
{
    ::KillTimer(NULL, nID);
    INPUT k[2] = {};
    k[0].type = k[1].type = INPUT_KEYBOARD;
    k[0].ki.wVk = k[1].ki.wVk = VK_ESCAPE;
    k[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, k, sizeof(INPUT));
}

// While the drag runs, moves the pointer to g_ptDragTo; whether the bar
// floats there.
bool BarFloatsAtTheDragPoint()
{
    if (CExtPopupMenuWnd::g_pRunningTearOff == NULL)
        return false;
    POINT p = {};
    ::GetCursorPos(&p);
    if (p.x != g_ptDragTo.x || p.y != g_ptDragTo.y) {
        ::SetCursorPos(g_ptDragTo.x, g_ptDragTo.y);
        return false;
    }
    CControlBar* pBar = CExtPopupMenuWnd::g_pRunningTearOff->m_pBar;
    return pBar != NULL && pBar->IsFloating() && pBar->IsWindowVisible();
}

// Moves the pointer to g_ptDragTo while the drag runs, then presses Escape
// once the bar floats there.
void CALLBACK DragThenEscapeTimer(HWND, UINT, UINT_PTR nID, DWORD)
{
    if (BarFloatsAtTheDragPoint())
        StopAndPressEscape(nID);
}

// A thread timer that stops with the test, whether or not it stopped itself.
struct ThreadTimer
{
    UINT_PTR m_id;
    ThreadTimer(UINT nMs, TIMERPROC pfn) : m_id(::SetTimer(NULL, 0, nMs, pfn)) {}
    ~ThreadTimer() { ::KillTimer(NULL, m_id); }
};

} // namespace

// A frame whose receiver answers a tear-off with a hidden docked tool bar,
// and an open menu with a tear-off bar.
// Counts the broadcast that comes before a menu tracks.
class CBroadcastNotingBar : public CExtToolControlBar
{
public:
    int m_nBeforeTracking = 0;
    void OnBeforePopupMenuTracking() override { ++m_nBeforeTracking; }
};

struct TearOffFixture
{
    Fixture f;
    CBroadcastNotingBar tearBar;
    CExtPopupMenuWnd* pMenu = NULL;
    CRect rcFrame, rcTear;
    bool Open(bool bColours = false)
    {
        if (!tearBar.Create(_T("Drop"), &f.frame, AFX_IDW_TOOLBAR + 5, BAR_STYLE & ~WS_VISIBLE))
            return false;
        const UINT ids[] = {ID_DROP_ONE, ID_DROP_TWO};
        if (!tearBar.SetButtons(ids, 2))
            return false;
        tearBar.EnableDocking(CBRS_ALIGN_ANY);
        f.frame.DockControlBar(&tearBar, AFX_IDW_DOCKBAR_TOP);
        f.frame.ShowControlBar(&tearBar, FALSE, FALSE);
        g_CmdManager->UpdateFromMenuResource(PROFILE, IDR_TEST_DROPMENU);
        f.frame.m_pTearOffBar = &tearBar;
        f.Show();
        if (bColours) {
            pMenu = new CStayOpenColorMenu;
            if (!pMenu->CreatePopupMenu(f.frame.m_hWnd))
                return false;
        } else {
            pMenu = new CStayOpenMenu;
            if (!pMenu->CreatePopupMenu(f.frame.m_hWnd)
                || !pMenu->LoadMenuResource(f.frame.m_hWnd, IDR_TEST_DROPMENU, true))
                return false;
        }
        f.frame.GetWindowRect(&rcFrame);
        if (!pMenu->TrackPopupMenu(CExtPopupMenuWnd::TPMX_TEAROFF | CExtPopupMenuWnd::TPMX_FORCE_NO_ANIMATION,
                                   rcFrame.left + 60, rcFrame.top + 90))
            return false;
        // The menu ignores clicks until it has finished opening (at the first
        // tick of its opening timer, late on a busy machine): a press before
        // that would start no tear-off.
        CExtPopupMenuWnd* p = pMenu;
        if (!PumpFrameUntil(&f.frame, [p] {
                return p->GetSafeHwnd() != NULL && p->IsWindowVisible() && !::IsRectEmpty(&p->m_rcTearOff)
                       && p->IsAnimationFinished() && menutest::IsOpened();
            }))
            return false;
        rcTear = pMenu->m_rcTearOff;
        pMenu->ClientToScreen(&rcTear);
        return true;
    }
    ~TearOffFixture() { f.frame.m_pTearOffBar = NULL; }
};

// Dragged off by its tear-off bar, the menu floats as the receiver's bar,
// whose buttons run the menu's commands.
TEST(TearOff, ADraggedOffMenuFloatsAsABarThatRunsItsCommands)
{
    TearOffFixture t;
    ASSERT_TRUE(t.Open());
    Fixture& f = t.f;
    CExtToolControlBar& tearBar = t.tearBar;
    g_ptDragTo = CPoint(t.rcFrame.left + 220, t.rcFrame.top + 220);
    g_nDragStep = 0;
    g_bTrackingAfterCancel = false;
    g_floatingFrames.clear();
    g_nCustomFloatPos = 0;
    struct Hook
    {
        HHOOK h = ::SetWindowsHookEx(WH_CALLWNDPROC, CountCustomFloatPos, NULL, ::GetCurrentThreadId());
        ~Hook() { ::UnhookWindowsHookEx(h); }
    } hook;
    ThreadTimer timer(60, DragStepTimer);
    // As when a bar's button opened the menu: the bars track menus.
    struct BarsTrack
    {
        BarsTrack() { CExtToolControlBar::g_bMenuTracking = true; }
        ~BarsTrack() { CExtToolControlBar::g_bMenuTracking = false; }
    } barsTrack;
    // The press starts the drag; the timer moves and releases. A second
    // release would click the floating frame's caption button under the
    // pointer.
    f.PressAt(t.rcTear.CenterPoint(), t.pMenu->m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    // Torn off, the menu ended the bars' tracking with it.
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
    EXPECT_GE(g_nDragStep, 3);
    EXPECT_TRUE(g_bTrackingAfterCancel);
    EXPECT_TRUE(tearBar.IsFloating());
    EXPECT_TRUE(tearBar.IsWindowVisible());
    ASSERT_GE(f.frame.m_tearOffStages.size(), 3u);
    EXPECT_EQ(f.frame.m_tearOffStages.front(), 0);
    EXPECT_EQ(f.frame.m_tearOffStages.back(), 2);
    // The floating bar sits where the pointer let go of it.
    CRect rcMini;
    tearBar.GetParentFrame()->GetWindowRect(&rcMini);
    EXPECT_LE(std::abs(rcMini.left - (g_ptDragTo.x - 30)), 12);
    // One floating frame followed the pointer: the bar's own floating moves
    // it and tells it so first.
    EXPECT_EQ(g_floatingFrames.size(), 1u);
    EXPECT_EQ(*g_floatingFrames.begin(), tearBar.GetParentFrame()->m_hWnd);
    EXPECT_GE(g_nCustomFloatPos, 1);
    // The menu torn off, the bars were told before it was cancelled.
    EXPECT_GE(t.tearBar.m_nBeforeTracking, 1);
    // Its buttons run the menu's commands.
    PumpFrame(&f.frame, 100);
    f.UpdateUI();
    f.Click(tearBar, 1);
    EXPECT_EQ(f.frame.Count(ID_DROP_TWO), 1);
}

// The press on the tear-off bar posts the start of the drag; a release taken
// by the thread before the drag loop runs never reaches the drag's hooks, and
// the drag must not wait for it. Here the start comes with the button up and
// no press seen by the menus: the drag ends at its first step, the menu stays.
TEST(TearOff, AButtonReleasedBeforeTheDragLoopEndsTheDragAtOnce)
{
    TearOffFixture t;
    ASSERT_TRUE(t.Open());
    Fixture& f = t.f;
    f.frame.m_nTearOffStepLimit = 40; // a drag that goes on is cancelled here
    f.PointAt(t.rcTear.CenterPoint(), t.pMenu->m_hWnd);
    ASSERT_FALSE(t.pMenu->GetSite().IsLeftButtonHeld());
    t.pMenu->PostMessage(CExtPopupMenuWnd::WM_EXT_START_TEAROFF);
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [&f] { return !f.frame.m_tearOffStages.empty() && f.frame.m_tearOffStages.back() == 2; }))
        << f.frame.m_tearOffStages.size() << " stages, " << f.frame.m_nTearOffDragSteps << " steps";
    EXPECT_EQ(f.frame.m_tearOffStages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.frame.m_nTearOffDragSteps, 1); // the last step only
    EXPECT_EQ(CExtPopupMenuWnd::g_pRunningTearOff, nullptr);
    // Ended on its bar, the menu stays.
    EXPECT_FALSE(t.tearBar.IsWindowVisible());
    PumpFrame(&f.frame, 30);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_TRUE(t.pMenu->IsWindowVisible());
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
}

// Any press on the tear-off bar starts the tear-off, the right button's too,
// in an ordinary menu and in a colour menu.
TEST(TearOff, ARightPressOnTheTearOffBarStartsTheTearOff)
{
    for (bool bColours : {false, true}) {
        SCOPED_TRACE(bColours);
        TearOffFixture t;
        ASSERT_TRUE(t.Open(bColours));
        Fixture& f = t.f;
        f.frame.m_nTearOffStepLimit = 40; // a drag that goes on is cancelled here
        f.PointAt(t.rcTear.CenterPoint(), t.pMenu->m_hWnd);
        f.Button(MOUSEEVENTF_RIGHTDOWN, 40);
        EXPECT_TRUE(PumpFrameUntil(&f.frame, [&f] { return !f.frame.m_tearOffStages.empty(); }));
        f.Button(MOUSEEVENTF_RIGHTUP, 60);
        ASSERT_TRUE(PumpFrameUntil(
            &f.frame, [&f] { return !f.frame.m_tearOffStages.empty() && f.frame.m_tearOffStages.back() == 2; }));
        EXPECT_EQ(f.frame.m_tearOffStages.front(), 0);
        CExtPopupMenuWnd::CancelMenuTracking();
        EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    }
}

// The start of a drag answers whether the drag ended by a release or a key:
// ended on its bar, the menu stays and the answer is yes all the same.
TEST(TearOff, ADragEndedOnItsBarAnswersThatItEnded)
{
    TearOffFixture t;
    ASSERT_TRUE(t.Open());
    Fixture& f = t.f;
    f.PointAt(t.rcTear.CenterPoint(), t.pMenu->m_hWnd);
    ASSERT_FALSE(t.pMenu->GetSite().IsLeftButtonHeld());
    EXPECT_TRUE(t.pMenu->StartTearOff());
    EXPECT_TRUE(t.pMenu->IsWindowVisible());
    EXPECT_EQ(t.tearBar.m_nBeforeTracking, 0); // not torn off: no broadcast
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
}

// A key ends the drag where the pointer is: the bar stays floating there.
TEST(TearOff, AKeyEndsTheDragWithTheBarFloatingAtThePointer)
{
    TearOffFixture t;
    ASSERT_TRUE(t.Open());
    Fixture& f = t.f;
    f.frame.m_nTearOffStepLimit = 400; // a drag that goes on is cancelled here
    g_ptDragTo = CPoint(t.rcFrame.left + 240, t.rcFrame.top + 200);
    // The drag loop runs inside the click's pump; the timer moves the pointer,
    // then presses Escape once the bar floats there.
    ThreadTimer timer(30, DragThenEscapeTimer);
    f.PressAt(t.rcTear.CenterPoint(), t.pMenu->m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [&f] { return !f.frame.m_tearOffStages.empty() && f.frame.m_tearOffStages.back() == 2; }, 6000))
        << f.frame.m_tearOffStages.size() << " stages, " << f.frame.m_nTearOffDragSteps << " steps";
    // The button let go of away from the floating bar (the drag is over).
    ::SetCursorPos(t.rcFrame.left + 60, t.rcFrame.bottom - 40);
    f.Button(MOUSEEVENTF_LEFTUP, 60);
    EXPECT_LT(f.frame.m_nTearOffDragSteps, 400);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    EXPECT_TRUE(t.tearBar.IsFloating());
    EXPECT_TRUE(t.tearBar.IsWindowVisible());
    CRect rcMini;
    t.tearBar.GetParentFrame()->GetWindowRect(&rcMini);
    EXPECT_LE(std::abs(rcMini.left - (g_ptDragTo.x - 30)), 12);
}

namespace {

int g_nOutsideTicks = 0;

// Moves the pointer to g_ptDragTo while the drag runs, then presses Escape a
// few ticks later, whether or not the bar floats.
void CALLBACK DragOutThenEscapeTimer(HWND, UINT, UINT_PTR nID, DWORD)
{
    if (CExtPopupMenuWnd::g_pRunningTearOff == NULL)
        return;
    ::SetCursorPos(g_ptDragTo.x, g_ptDragTo.y);
    if (++g_nOutsideTicks < 6)
        return;
    StopAndPressEscape(nID);
}

} // namespace

// Dragged off to a place outside the frame that holds the bar, the bar does
// not float there: it is shown where it was docked.
TEST(TearOff, ADragOutsideTheBarsFrameFloatsNothingThere)
{
    TearOffFixture t;
    ASSERT_TRUE(t.Open());
    Fixture& f = t.f;
    f.frame.m_nTearOffStepLimit = 400; // a drag that goes on is cancelled here
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    if (t.rcFrame.right + 100 < cxScreen)
        g_ptDragTo = CPoint(t.rcFrame.right + 60, t.rcFrame.top + 100);
    else
        g_ptDragTo = CPoint(t.rcFrame.left + 100, t.rcFrame.bottom + 40);
    ASSERT_LT(g_ptDragTo.y, cyScreen);
    g_nOutsideTicks = 0;
    ThreadTimer timer(30, DragOutThenEscapeTimer);
    f.PressAt(t.rcTear.CenterPoint(), t.pMenu->m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [&f] { return !f.frame.m_tearOffStages.empty() && f.frame.m_tearOffStages.back() == 2; }, 6000))
        << f.frame.m_tearOffStages.size() << " stages, " << f.frame.m_nTearOffDragSteps << " steps";
    ::SetCursorPos(t.rcFrame.left + 60, t.rcFrame.bottom - 40);
    f.Button(MOUSEEVENTF_LEFTUP, 60);
    EXPECT_GE(g_nOutsideTicks, 6);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    EXPECT_FALSE(t.tearBar.IsFloating());
    EXPECT_TRUE(t.tearBar.IsWindowVisible());
}

namespace {

CPoint g_ptBackTo;
int g_nBackTicks = 0;

// Moves the pointer to g_ptDragTo while the drag runs; once the bar floats
// there, on to g_ptBackTo in one step, then presses Escape a few ticks later.
void CALLBACK DragThenBackTimer(HWND, UINT, UINT_PTR nID, DWORD)
{
    if (CExtPopupMenuWnd::g_pRunningTearOff == NULL)
        return;
    CControlBar* pBar = CExtPopupMenuWnd::g_pRunningTearOff->m_pBar;
    if (g_nBackTicks == 0) {
        ::SetCursorPos(g_ptDragTo.x, g_ptDragTo.y);
        if (pBar == NULL || !pBar->IsFloating() || !pBar->IsWindowVisible())
            return;
    }
    ::SetCursorPos(g_ptBackTo.x, g_ptBackTo.y);
    if (++g_nBackTicks < 6)
        return;
    StopAndPressEscape(nID);
}

} // namespace

// A floating bar dragged back up and to the left in one step follows the
// pointer there.
TEST(TearOff, AFloatingBarDraggedUpAndLeftFollowsThePointer)
{
    TearOffFixture t;
    ASSERT_TRUE(t.Open());
    Fixture& f = t.f;
    f.frame.m_nTearOffStepLimit = 400; // a drag that goes on is cancelled here
    g_ptDragTo = CPoint(t.rcFrame.left + 240, t.rcFrame.top + 200);
    g_ptBackTo = CPoint(t.rcFrame.left + 140, t.rcFrame.top + 150);
    g_nBackTicks = 0;
    ThreadTimer timer(30, DragThenBackTimer);
    f.PressAt(t.rcTear.CenterPoint(), t.pMenu->m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [&f] { return !f.frame.m_tearOffStages.empty() && f.frame.m_tearOffStages.back() == 2; }, 6000));
    ::SetCursorPos(t.rcFrame.left + 60, t.rcFrame.bottom - 40);
    f.Button(MOUSEEVENTF_LEFTUP, 60);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    CRect rcMini;
    t.tearBar.GetParentFrame()->GetWindowRect(&rcMini);
    EXPECT_TRUE(t.tearBar.IsFloating());
    EXPECT_LE(std::abs(rcMini.left - (g_ptBackTo.x - 30)), 12);
    EXPECT_LE(std::abs(rcMini.top - (g_ptBackTo.y - 10)), 30);
}

namespace {

DWORD g_dwSecondDown = 0;         // the press of another button during the drag
int g_nSecondDownTicks = 0;       // ticks since that press (0: not pressed yet)
bool g_bDragOutlivedPress = false; // the drag still ran long after the press
std::vector<UINT> g_passedPresses; // presses the menus' hook passed on

LRESULT CALLBACK NotePassedPresses(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && (wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN))
        g_passedPresses.push_back((UINT)wParam);
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

// Moves the pointer to g_ptDragTo while the drag runs; once the bar floats
// there, presses g_dwSecondDown there. A drag still running some ticks later
// is ended with Escape.
void CALLBACK DragThenPressTimer(HWND, UINT, UINT_PTR nID, DWORD)
{
    if (CExtPopupMenuWnd::g_pRunningTearOff == NULL)
        return;
    if (g_nSecondDownTicks == 0) {
        if (!BarFloatsAtTheDragPoint())
            return;
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = g_dwSecondDown;
        ::SendInput(1, &in, sizeof(in));
        g_nSecondDownTicks = 1;
        return;
    }
    if (++g_nSecondDownTicks < 10)
        return;
    g_bDragOutlivedPress = true;
    StopAndPressEscape(nID);
}

} // namespace

// Another button pressed while the menu is dragged off is no end of the drag:
// it takes the menus' way, a press outside every menu closing them (the drag
// with them, the bar left floating) and reaching the window.
TEST(TearOff, AnotherButtonPressedDuringTheDragTakesTheMenusWay)
{
    const struct
    {
        DWORD dwDown, dwUp;
        UINT nMessage;
    } cases[] = {
        {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, WM_RBUTTONDOWN},
        {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, WM_MBUTTONDOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMessage);
        g_passedPresses.clear();
        struct Hook
        {
            HHOOK h = ::SetWindowsHookEx(WH_MOUSE, NotePassedPresses, NULL, ::GetCurrentThreadId());
            ~Hook() { ::UnhookWindowsHookEx(h); }
        } hook; // before the menus' hooks: it sees what they pass on
        TearOffFixture t;
        ASSERT_TRUE(t.Open());
        Fixture& f = t.f;
        f.frame.m_nTearOffStepLimit = 400; // a drag that goes on is cancelled here
        g_ptDragTo = CPoint(t.rcFrame.left + 240, t.rcFrame.top + 200);
        g_dwSecondDown = c.dwDown;
        g_nSecondDownTicks = 0;
        g_bDragOutlivedPress = false;
        {
            ThreadTimer timer(30, DragThenPressTimer);
            f.PressAt(t.rcTear.CenterPoint(), t.pMenu->m_hWnd);
            ASSERT_TRUE(PumpFrameUntil(
                &f.frame, [] { return g_nSecondDownTicks > 0 && CExtPopupMenuWnd::g_pRunningTearOff == NULL; },
                6000))
                << f.frame.m_nTearOffDragSteps << " steps";
        }
        // Both buttons let go of away from the floating bar (the drag is over).
        ::SetCursorPos(t.rcFrame.left + 60, t.rcFrame.bottom - 40);
        f.Button(c.dwUp, 30);
        f.Button(MOUSEEVENTF_LEFTUP, 60);
        EXPECT_FALSE(g_bDragOutlivedPress);
        EXPECT_EQ(g_passedPresses, (std::vector<UINT>{c.nMessage}));
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
        // The menu was gone when the drag ended: no last stage.
        ASSERT_FALSE(f.frame.m_tearOffStages.empty());
        EXPECT_EQ(f.frame.m_tearOffStages.back(), 1);
        EXPECT_LT(f.frame.m_nTearOffDragSteps, 400);
        EXPECT_TRUE(t.tearBar.IsFloating());
        EXPECT_TRUE(t.tearBar.IsWindowVisible());
        CRect rcMini;
        t.tearBar.GetParentFrame()->GetWindowRect(&rcMini);
        EXPECT_LE(std::abs(rcMini.left - (g_ptDragTo.x - 30)), 12);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Screenshot

// The frame with its menu bar, a docked and a floating tool bar and an open
// menu, saved for review when VELK_SHOT_DIR names a folder.
TEST(ToolBarShot, FrameWithMenuBarToolBarsAndAnOpenMenu)
{
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir == NULL || *pDir == 0)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    MenuFixture f(460);
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    // A state lamp in place of Open.
    ASSERT_TRUE(f.bar.RemoveButton(1, false));
    CExtBarButtonLED* pLED = new CExtBarButtonLED(&f.bar, ID_TB_OPEN, 0, &f.frame);
    ASSERT_TRUE(f.bar.InsertSpecButton(1, pLED));
    EXPECT_TRUE(pLED->SetIcon((HICON)::LoadImage(NULL, IDI_ERROR, IMAGE_ICON, 16, 16, LR_SHARED)));
    HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    f.bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true);
    CExtToolControlBar bar2;
    ASSERT_TRUE(f.AddToolBar(bar2, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR2));
    // The floating bar: text and fill colour buttons and a slider.
    ASSERT_TRUE(bar2.RemoveButton(0, false));
    auto* pText = new CExtBarColorButton(&bar2, ID_TB_SAVE, 0, 0, RGB(220, 0, 0), 0, true, true, NULL, NULL,
                                         CExtBarColorButton::ICON_TEXT_BITMAP);
    ASSERT_TRUE(bar2.InsertSpecButton(0, pText, false));
    pText->UpdateIcon();
    ASSERT_TRUE(bar2.RemoveButton(1, false));
    auto* pFill = new CExtBarColorButton(&bar2, ID_EDIT_CUT, 0, 0, RGB(255, 230, 0), 0, true, true, NULL, NULL,
                                         CExtBarColorButton::ICON_FILL_BITMAP);
    ASSERT_TRUE(bar2.InsertSpecButton(1, pFill, false));
    pFill->UpdateIcon();
    ASSERT_TRUE(bar2.RemoveButton(2, false));
    ASSERT_TRUE(bar2.InsertSpecButton(2, new CExtBarSliderButton(&bar2, ID_EDIT_UNDO, 0, 110, 40, 10, 12, 12, 80, 80)));
    f.Show();
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    f.frame.FloatControlBar(&bar2, CPoint(rcFrame.left + 80, rcFrame.top + 200));
    f.frame.m_nBoldCheck = 1;
    f.UpdateUI();
    f.Show();
    f.Tap(VK_MENU);
    f.Tap(VK_LEFT);
    f.Tap(VK_DOWN);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    PumpFrame(&f.frame, 300);
    CRect rcAll(rcFrame);
    CWnd* pMini = bar2.GetParentFrame();
    if (pMini != NULL && pMini != &f.frame) {
        CRect rcMini;
        pMini->GetWindowRect(&rcMini);
        rcAll.UnionRect(&rcAll, &rcMini);
    }
    rcAll.InflateRect(4, 4);
    std::string path = std::string(pDir) + "/toolbars_" + (getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx") + ".bmp";
    EXPECT_TRUE(afxtest::SaveScreenBmp(rcAll, rcAll.Width(), rcAll.Height(), path));
    CExtPopupMenuWnd::CancelMenuTracking();
    ::DestroyMenu(hMenu);
}

namespace {

// Keys typed by the real keyboard from a timer, so that they also reach a menu
// that runs its own message loop: each tick types the next key once the
// tracked menu has opened. VK_LBUTTON lets the left mouse button go.
struct TimedKeys
{
    static std::vector<WORD> s_keys;
    static size_t s_next;
    static int s_nReadyTicks;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
        if (pMenu == NULL || !pMenu->IsAnimationFinished() || !menutest::IsOpened()) {
            s_nReadyTicks = 0;
            return;
        }
        // One more tick once the menu is open: it takes keys from then on.
        if (++s_nReadyTicks < 2)
            return;
        if (s_next >= s_keys.size()) {
            ::KillTimer(NULL, id);
            return;
        }
        if (s_keys[s_next] == VK_LBUTTON) {
            ++s_next;
            INPUT up = {};
            up.type = INPUT_MOUSE;
            up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
            ::SendInput(1, &up, sizeof(INPUT));
            return;
        }
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = s_keys[s_next++];
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
    }
    explicit TimedKeys(std::vector<WORD> keys)
    {
        s_keys = std::move(keys);
        s_next = 0;
        s_nReadyTicks = 0;
        m_id = ::SetTimer(NULL, 0, 120, &Tick);
    }
    ~TimedKeys() { ::KillTimer(NULL, m_id); }
    UINT_PTR m_id;
};
std::vector<WORD> TimedKeys::s_keys;
size_t TimedKeys::s_next = 0;
int TimedKeys::s_nReadyTicks = 0;

// The test bar with a colour button in place of Bold, black at first; NULL
// when it could not be set up.
CExtBarColorButton* AddColorButtonForBold(Fixture& f)
{
    if (!f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR))
        return NULL;
    auto* pColor = new CExtBarColorButton(&f.bar, ID_TB_BOLD, 0, RGB(255, 0, 0), RGB(0, 0, 0), 77);
    if (!f.bar.RemoveButton(3) || !f.bar.InsertSpecButton(3, pColor)) {
        delete pColor;
        return NULL;
    }
    return pColor;
}

} // namespace

TEST(ColorButton, AColourChosenInItsPopupReachesTheTargetAndTheIcon)
{
    Fixture f;
    CExtBarColorButton* pColor = AddColorButtonForBold(f);
    ASSERT_TRUE(pColor != NULL);
    pColor->UpdateIcon();
    f.Show();
    ASSERT_TRUE(pColor->GetIconPtr() != NULL);
    EXPECT_FALSE(pColor->GetIconPtr()->IsEmpty());
    // Two cells right of black is dark olive green; Enter chooses it.
    {
        TimedKeys keys({VK_RIGHT, VK_RIGHT, VK_RETURN});
        f.Click(f.bar, 3);
        PumpFrameUntil(&f.frame, [&f] { return !f.frame.m_colors.empty(); });
    }
    ASSERT_EQ(f.frame.m_colors.size(), 1u);
    EXPECT_EQ(f.frame.m_colors[0].first, RGB(0, 64, 64));
    EXPECT_EQ(f.frame.m_colors[0].second, (LPARAM)77);
    EXPECT_EQ(pColor->GetColor(true), RGB(0, 64, 64));
    EXPECT_TRUE(f.frame.m_commands.empty()); // no command besides the colour
    // The popup opens on the button's colour: Up from the first row wraps to the last.
    {
        TimedKeys keys({VK_UP, VK_RETURN});
        f.Click(f.bar, 3);
        PumpFrameUntil(&f.frame, [&f] { return f.frame.m_colors.size() == 2; });
    }
    ASSERT_EQ(f.frame.m_colors.size(), 2u);
    EXPECT_EQ(f.frame.m_colors[1].first, RGB(255, 255, 224));
    // Esc chooses nothing; a disabled colour button opens nothing.
    {
        TimedKeys keys({VK_ESCAPE});
        f.Click(f.bar, 3);
        PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    }
    EXPECT_EQ(f.frame.m_colors.size(), 2u);
    pColor->ModifyStyle(TBBS_DISABLED);
    EXPECT_EQ(pColor->TrackButtonMenu(0, 0, false, false), (UINT)-1);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

TEST(ColorButton, AfterItsPopupTheButtonIsReleasedAndTheNextClickElsewhereCounts)
{
    Fixture f;
    CExtBarColorButton* pColor = AddColorButtonForBold(f);
    ASSERT_TRUE(pColor != NULL);
    CButton other;
    ASSERT_TRUE(
        other.Create(_T("OK"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(200, 200, 280, 230), &f.frame, ID_TB_SAVE));
    f.Show();
    // The user presses the button, lets it go while the popup shows and
    // chooses a colour with the keys.
    CRect rc = pColor->Rect();
    f.bar.ClientToScreen(&rc);
    {
        TimedKeys keys({VK_LBUTTON, VK_RIGHT, VK_RETURN});
        f.PressAt(rc.CenterPoint(), f.bar.m_hWnd);
        PumpFrameUntil(&f.frame, [&f] { return !f.frame.m_colors.empty(); });
    }
    PumpFrame(&f.frame, 50);
    ASSERT_EQ(f.frame.m_colors.size(), 1u);
    EXPECT_NE(::GetCapture(), f.bar.m_hWnd);
    EXPECT_EQ(pColor->GetStyle() & TBBS_PRESSED, 0u);
    EXPECT_FALSE(pColor->IsPushed());
    // A click on another window reaches it.
    CRect rcOther;
    other.GetWindowRect(&rcOther);
    f.ClickAt(rcOther.CenterPoint(), other.m_hWnd);
    PumpFrameUntil(&f.frame, [&f] { return f.frame.Count(ID_TB_SAVE) > 0; });
    EXPECT_EQ(f.frame.Count(ID_TB_SAVE), 1);
    EXPECT_EQ(pColor->GetStyle() & TBBS_PRESSED, 0u);
}

TEST(ColorButton, PictureKindsKeepMagentaSeeThroughAndPaintTheColourBarUnderIt)
{
    struct Case
    {
        int nKind;
        CPoint ptInk; // a pixel of the picture itself
    };
    const Case cases[] = {{CExtBarColorButton::ICON_TEXT_BITMAP, CPoint(7, 1)},
                          {CExtBarColorButton::ICON_FILL_BITMAP, CPoint(7, 0)}};
    const COLORREF K = RGB(0x12, 0x9A, 0xC3);
    for (const Case& c : cases) {
        CExtBarColorButton btn(NULL, ID_TB_BOLD, 0, RGB(255, 0, 0), K, 0, true, true, NULL, NULL, c.nKind);
        CExtCmdIcon icon;
        btn.OnGenerateIcon(icon);
        ASSERT_FALSE(icon.IsEmpty()) << c.nKind;
        const CExtBitmap& bmp = icon.m_bmpNormal;
        EXPECT_EQ(bmp.GetSize().cx, 16);
        EXPECT_EQ(bmp.GetSize().cy, 16);
        BYTE a = 0;
        // The bar: x 1..14, y 12..15 in the colour, fully opaque; its frame see-through.
        for (int y = 12; y <= 15; ++y)
            for (int x = 0; x <= 15; ++x) {
                COLORREF clr = bmp.GetPixelColor(x, y, &a);
                if (x >= 1 && x <= 14) {
                    EXPECT_EQ(clr, K) << c.nKind << " " << x << "," << y;
                    EXPECT_EQ(a, 255) << c.nKind << " " << x << "," << y;
                } else
                    EXPECT_EQ(a, 0) << c.nKind << " " << x << "," << y;
            }
        // Magenta around the picture is see-through, the picture opaque.
        bmp.GetPixelColor(0, 0, &a);
        EXPECT_EQ(a, 0) << c.nKind;
        bmp.GetPixelColor(15, 11, &a);
        EXPECT_EQ(a, 0) << c.nKind;
        COLORREF clrInk = bmp.GetPixelColor(c.ptInk.x, c.ptInk.y, &a);
        EXPECT_EQ(a, 255) << c.nKind;
        EXPECT_NE(clrInk, RGB(255, 0, 255)) << c.nKind;
        // No choice: an empty 16 x 16 picture.
        btn.SetColor((COLORREF)-1, true);
        btn.OnGenerateIcon(icon);
        EXPECT_EQ(icon.m_bmpNormal.GetSize().cx, 16);
        icon.m_bmpNormal.GetPixelColor(7, 13, &a);
        EXPECT_EQ(a, 0) << c.nKind;
    }
}

// Two tool bars in the toolkit's own dock bars (floating frames with the
// caption buttons), docked at the top and shown.
struct ToolkitDockFixture : Fixture
{
    CExtToolControlBar bar2;
    bool m_bReady;
    ToolkitDockFixture()
    {
        m_bReady = CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true)
                   && AddToolBar(bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR)
                   && AddToolBar(bar2, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR2);
        if (m_bReady)
            Show();
    }
};

// Floats the second bar and clicks its caption's options button with the
// real pointer; the button, or null when it cannot be reached.
CExtBarNcAreaButton* ClickOptionsOfFloatingBar(ToolkitDockFixture& f)
{
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    f.frame.FloatControlBar(&f.bar2, CPoint(rcFrame.left + 80, rcFrame.bottom - 120));
    PumpFrame(&f.frame, 50);
    CExtBarNcAreaButton* pOptions = NULL;
    for (int i = 0; i < f.bar2.GetNcAreaButtonCount(); ++i)
        if (f.bar2.GetNcAreaButton(i)->IsKindOf(RUNTIME_CLASS(CExtBarNcAreaButtonMenu)))
            pOptions = f.bar2.GetNcAreaButton(i);
    CWnd* pMini = f.bar2.GetParentFrame();
    if (!f.bar2.IsFloating() || pOptions == NULL || DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pMini) == NULL)
        return NULL;
    pMini->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    // The caption and its buttons are laid out as the floating frame paints.
    if (!PumpFrameUntil(&f.frame, [pOptions] { return pOptions->OnQueryVisibility(); }))
        return NULL;
    CRect rcMini;
    pMini->GetWindowRect(&rcMini);
    f.ClickAt(pOptions->GetRect().CenterPoint() + rcMini.TopLeft(), pMini->m_hWnd);
    return pOptions;
}

TEST(ToolBar, TheOptionsButtonOfAFloatingBarListsTheFrameBars)
{
    ToolkitDockFixture f;
    ASSERT_TRUE(f.m_bReady);
    ASSERT_TRUE(ClickOptionsOfFloatingBar(f) != NULL);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pMenu != NULL);
    ASSERT_GE(pMenu->ItemGetCount(), 1);
    int nLast = pMenu->ItemGetCount() - 1;
    // The bars list under the text of the string resource, in either language.
    CString sText = pMenu->ItemGetText(nLast);
    EXPECT_TRUE(sText == _T("&Show or Hide Panels") || sText == _T("Leisten anzeigen oder ausblenden "))
        << (LPCTSTR)sText;
    CExtPopupMenuWnd* pBars = pMenu->ItemGetPopup(nLast);
    ASSERT_TRUE(pBars != NULL);
    // The docked bar is listed, checked as shown.
    int nFirst = pBars->ItemFindByCmdID(AFX_IDW_TOOLBAR);
    ASSERT_GE(nFirst, 0);
    EXPECT_TRUE(pBars->ItemGetInfo(nFirst).IsChecked());
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
}

// Docked in a row of the toolkit's outer dock bar, tool bars keep the place
// the row layout gives them: numbered by priority, the place remembered.
TEST(ToolBar, DockedToolBarsKeepTheirPlaceInTheirRow)
{
    ToolkitDockFixture f;
    ASSERT_TRUE(f.m_bReady);
    CExtControlBar::DockRowPosition* p1 = f.bar.GetDockRowPosition();
    CExtControlBar::DockRowPosition* p2 = f.bar2.GetDockRowPosition();
    ASSERT_TRUE(p1 != NULL && p2 != NULL);
    EXPECT_FALSE(p1->IsEmpty());
    EXPECT_FALSE(p2->IsEmpty());
    // Each remembers where the layout put it in its dock bar.
    for (CExtToolControlBar* pBar : {&f.bar, &f.bar2}) {
        CRect rcDock, rcBar;
        pBar->GetParent()->GetWindowRect(&rcDock);
        pBar->GetWindowRect(&rcBar);
        EXPECT_EQ(pBar->GetDockRowPosition()->m_rc.left, rcBar.left - rcDock.left);
        EXPECT_EQ(pBar->GetDockRowPosition()->m_rc.top, rcBar.top - rcDock.top);
    }
    // A record handed back is kept as it is; a reset empties it.
    CExtControlBar::DockRowPosition pos = *p2;
    pos.m_dwFlags = 0x5;
    f.bar2.ApplyDockRowPosition(&pos);
    EXPECT_EQ(f.bar2.GetDockRowPosition()->m_dwFlags, 0x5u);
    f.bar2.ResetDockRowPosition();
    EXPECT_TRUE(f.bar2.GetDockRowPosition()->IsEmpty());
    EXPECT_EQ(f.bar2.GetDockRowPosition()->m_dwFlags, 1u);
}

namespace {

// A tool bar dragged by its gripper with the real pointer: a thread timer
// moves the pointer along the path and notes where the bar is after each
// move, while the button is still down; then it releases.
struct GripperDrag
{
    struct Seen
    {
        bool bFloating;
        UINT nDockBarID;
        CRect rcFrame; // the floating frame, or the bar
    };
    CExtToolControlBar* pBar = NULL;
    std::vector<CPoint> path;
    std::vector<Seen> seen;
    size_t nStep = 0;
    bool bReleased = false;
};
GripperDrag g_gripperDrag;

void CALLBACK GripperDragStep(HWND, UINT, UINT_PTR, DWORD)
{
    GripperDrag& d = g_gripperDrag;
    if (d.bReleased)
        return;
    if (d.nStep > 0) {
        GripperDrag::Seen s = {d.pBar->IsFloating() != FALSE, 0, CRect(0, 0, 0, 0)};
        if (d.pBar->m_pDockBar != NULL)
            s.nDockBarID = (UINT)d.pBar->m_pDockBar->GetDlgCtrlID();
        (s.bFloating ? d.pBar->GetParentFrame() : static_cast<CWnd*>(d.pBar))->GetWindowRect(&s.rcFrame);
        d.seen.push_back(s);
    }
    INPUT in = {};
    in.type = INPUT_MOUSE;
    if (d.nStep < d.path.size()) {
        const CPoint pt = d.path[d.nStep];
        in.mi.dx = MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    } else {
        in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        d.bReleased = true;
    }
    ::SendInput(1, &in, sizeof(in));
    ++d.nStep;
}

} // namespace

// A tool bar is moved live: dragged by its gripper it floats under the
// pointer (held where the gripper was), follows it, and docks at the frame's
// left side as soon as the pointer reaches that side, all before the button
// is released.
TEST(ToolBar, DraggedByItsGripperTheBarFloatsFollowsAndDocksLive)
{
    ToolkitDockFixture f;
    ASSERT_TRUE(f.m_bReady);
    ASSERT_FALSE(f.bar2.IsFloating());
    CRect rcGrip = f.bar2.GetNcGripperRect(), rcBar, rcClient;
    ASSERT_FALSE(rcGrip.IsRectEmpty());
    const int T = min(rcGrip.Width(), rcGrip.Height());
    f.bar2.GetWindowRect(&rcBar);
    rcGrip.OffsetRect(rcBar.TopLeft());
    f.frame.GetClientRect(&rcClient);
    f.frame.ClientToScreen(&rcClient);
    // Into the middle of the frame (no side near), two steps on, then to the left edge.
    const CPoint ptMid(rcClient.CenterPoint().x, rcClient.CenterPoint().y + 30);
    g_gripperDrag = GripperDrag();
    g_gripperDrag.pBar = &f.bar2;
    g_gripperDrag.path = {ptMid, ptMid + CSize(20, 10), ptMid + CSize(35, 15), CPoint(rcClient.left + 4, ptMid.y + 10)};
    ThreadTimer timer(150, GripperDragStep);
    f.PressAt(rcGrip.CenterPoint(), f.bar2.m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [] { return g_gripperDrag.bReleased; }, 5000));
    PumpFrame(&f.frame, 100);
    ASSERT_EQ(g_gripperDrag.seen.size(), 4u);
    const GripperDrag::Seen* seen = g_gripperDrag.seen.data();
    // Floating while the button is down: floated with its top-left corner
    // at the pointer less the gripper's size, then following the pointer.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(seen[i].bFloating) << i;
        EXPECT_EQ(seen[i].nDockBarID, (UINT)AFX_IDW_DOCKBAR_FLOAT) << i;
    }
    EXPECT_EQ(seen[0].rcFrame.TopLeft(), CPoint(ptMid.x - T, ptMid.y - T / 2));
    EXPECT_EQ(seen[2].rcFrame.TopLeft() - seen[1].rcFrame.TopLeft(), CSize(15, 5));
    // Docked at the left side before the release, and staying there.
    EXPECT_FALSE(seen[3].bFloating);
    EXPECT_EQ(seen[3].nDockBarID, (UINT)AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(f.bar2.IsFloating());
    EXPECT_TRUE(f.bar2.IsDockedAtLeft());
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
}

// A floating tool bar is moved live by its frame's caption: pressed there, the
// frame follows the pointer while the button is down.
TEST(ToolBar, AFloatingBarPressedOnItsCaptionFollowsThePointer)
{
    ToolkitDockFixture f;
    ASSERT_TRUE(f.m_bReady);
    CRect rcClient;
    f.frame.GetClientRect(&rcClient);
    f.frame.ClientToScreen(&rcClient);
    f.frame.FloatControlBar(&f.bar2, CPoint(rcClient.left + 60, rcClient.CenterPoint().y));
    PumpFrame(&f.frame, 50);
    CWnd* pMini = f.bar2.GetParentFrame();
    ASSERT_TRUE(f.bar2.IsFloating());
    ASSERT_TRUE(DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pMini) != NULL);
    pMini->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    PumpFrame(&f.frame, 50);
    CRect rcMini;
    pMini->GetWindowRect(&rcMini);
    // On the caption, clear of its buttons at the right.
    CPoint ptCaption(rcMini.left + 12, rcMini.top + 5);
    for (; ptCaption.y < rcMini.top + 20; ++ptCaption.y)
        if (pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)) == HTCAPTION)
            break;
    ASSERT_EQ(pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)), HTCAPTION);
    g_gripperDrag = GripperDrag();
    g_gripperDrag.pBar = &f.bar2;
    g_gripperDrag.path = {ptCaption + CSize(10, 6), ptCaption + CSize(30, 16), ptCaption + CSize(45, 21)};
    ThreadTimer timer(150, GripperDragStep);
    f.PressAt(ptCaption, pMini->m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [] { return g_gripperDrag.bReleased; }, 5000));
    PumpFrame(&f.frame, 100);
    ASSERT_EQ(g_gripperDrag.seen.size(), 3u);
    const GripperDrag::Seen* seen = g_gripperDrag.seen.data();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(seen[i].bFloating) << i;
    EXPECT_EQ(seen[2].rcFrame.TopLeft() - seen[1].rcFrame.TopLeft(), CSize(15, 5));
    EXPECT_NE(seen[2].rcFrame.TopLeft(), rcMini.TopLeft());
    EXPECT_TRUE(f.bar2.IsFloating());
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
}

/////////////////////////////////////////////////////////////////////////////
// The slider button

TEST(SliderButton, PartsFollowRangePositionPageAndArrows)
{
    typedef CExtBarSliderButton S;
    struct Case
    {
        UINT nTotal, nPos, nPage;
        int nArrow;
        CRect rcThumb, rcBack, rcForward, rcArrowBack, rcArrowForward;
    };
    const CRect E(0, 0, 0, 0);
    // The button spans x 0..80, y 0..20; the track is its last 50 pixels (x 30..80).
    const Case cases[] = {
        // No page, no arrows: a 6-pixel thumb over the whole track.
        {100, 0, 0, 0, CRect(30, 0, 36, 20), E, CRect(36, 0, 80, 20), E, E},
        {100, 50, 0, 0, CRect(52, 0, 58, 20), CRect(30, 0, 52, 20), CRect(58, 0, 80, 20), E, E},
        // At the end of the range: no page-forward area.
        {100, 100, 0, 0, CRect(74, 0, 80, 20), CRect(30, 0, 74, 20), E, E, E},
        // Page 10 of 110 with 10-pixel arrows: range 100, channel 40..70, thumb at least 6.
        {110, 0, 10, 10, CRect(40, 0, 46, 20), E, CRect(46, 0, 70, 20), CRect(30, 0, 40, 20), CRect(70, 0, 80, 20)},
        {110, 100, 10, 10, CRect(64, 0, 70, 20), CRect(40, 0, 64, 20), E, CRect(30, 0, 40, 20), CRect(70, 0, 80, 20)},
        // A page of half the total gives a thumb of half the channel.
        {100, 0, 50, 10, CRect(40, 0, 55, 20), E, CRect(55, 0, 70, 20), CRect(30, 0, 40, 20), CRect(70, 0, 80, 20)},
        // A channel shorter than 6 pixels shows neither thumb nor page areas.
        {110, 50, 10, 23, E, E, E, CRect(30, 0, 53, 20), CRect(57, 0, 80, 20)},
        // A page covering the total: nothing to scroll.
        {10, 0, 10, 10, E, E, E, CRect(30, 0, 40, 20), CRect(70, 0, 80, 20)},
    };
    for (size_t i = 0; i < _countof(cases); ++i) {
        const Case& c = cases[i];
        S btn(NULL, ID_TB_HELP, 0, c.nTotal, c.nPos, c.nPage, c.nArrow, c.nArrow, 50, 50);
        btn.SetRect(CRect(0, 0, 80, 20));
        EXPECT_EQ(btn.GetPartRect(S::PART_CONTENT), CRect(0, 0, 30, 20)) << i;
        EXPECT_EQ(btn.GetPartRect(S::PART_TRACK), CRect(30, 0, 80, 20)) << i;
        EXPECT_EQ(btn.GetPartRect(S::PART_THUMB), c.rcThumb) << i;
        EXPECT_EQ(btn.GetPartRect(S::PART_PAGE_BACK), c.rcBack) << i;
        EXPECT_EQ(btn.GetPartRect(S::PART_PAGE_FORWARD), c.rcForward) << i;
        EXPECT_EQ(btn.GetPartRect(S::PART_ARROW_BACK), c.rcArrowBack) << i;
        EXPECT_EQ(btn.GetPartRect(S::PART_ARROW_FORWARD), c.rcArrowForward) << i;
    }
    // Arrows of 20 pixels leave a channel of 10 (x 50..60): the thumb is as long as an arrow.
    {
        S btnLong(NULL, ID_TB_HELP, 0, 100, 0, 0, 20, 20, 50, 50);
        btnLong.SetRect(CRect(0, 0, 80, 20));
        EXPECT_EQ(btnLong.GetPartRect(S::PART_THUMB), CRect(50, 0, 70, 20));
    }
    // Arrows longer than half the track keep their length; no channel is left for a thumb.
    {
        S btnWide(NULL, ID_TB_HELP, 0, 100, 0, 0, 30, 30, 50, 50);
        btnWide.SetRect(CRect(0, 0, 80, 20));
        EXPECT_EQ(btnWide.GetPartRect(S::PART_ARROW_BACK), CRect(30, 0, 60, 20));
        EXPECT_EQ(btnWide.GetPartRect(S::PART_ARROW_FORWARD), CRect(50, 0, 80, 20));
        EXPECT_TRUE(btnWide.GetPartRect(S::PART_THUMB).IsRectEmpty());
    }
    // Setters answer the old value; a total below the position pulls the position down.
    S btn(NULL, ID_TB_HELP, 0, 100, 80, 0, 0, 0, 50, 50);
    btn.SetRect(CRect(0, 0, 80, 20));
    EXPECT_EQ(btn.SetScrollTotalRange(40), 100u);
    EXPECT_EQ(btn.GetScrollPos(), 40u);
    EXPECT_EQ(btn.GetPartRect(S::PART_THUMB), CRect(74, 0, 80, 20));
    EXPECT_EQ(btn.SetScrollPos(0), 40u);
    EXPECT_EQ(btn.GetPartRect(S::PART_THUMB), CRect(30, 0, 36, 20));
    EXPECT_EQ(btn.GetScrollRange(), 40u);
    EXPECT_EQ(btn.SetScrollPageSize(50), 0u);
    EXPECT_EQ(btn.GetScrollRange(), 0u);
}

namespace {

// Steps run one per tick of a thread timer while a button's own press loop
// holds the thread; each step answers true when it is done.
struct TimedSteps
{
    static std::vector<std::function<bool()>> s_steps;
    static size_t s_next;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_next < s_steps.size() && s_steps[s_next]())
            ++s_next;
    }
    explicit TimedSteps(std::vector<std::function<bool()>> steps)
    {
        s_steps = std::move(steps);
        s_next = 0;
        m_id = ::SetTimer(NULL, 0, 30, &Tick);
    }
    ~TimedSteps() { ::KillTimer(NULL, m_id); }
    bool Done() const { return s_next >= s_steps.size(); }
    UINT_PTR m_id;
};
std::vector<std::function<bool()>> TimedSteps::s_steps;
size_t TimedSteps::s_next = 0;

void MouseButton(bool bDown)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(INPUT));
}

// Notes how a slider's thumb is painted while it is being dragged.
class CThumbNotingTheme : public CExtPaintManager
{
public:
    CExtBarSliderButton* m_pSlider = NULL;
    int m_nDraggedPaints = 0, m_nPushedPaints = 0;
    void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override
    {
        if (m_pSlider != NULL && data.source == m_pSlider && m_pSlider->GetHotPart() == CExtBarSliderButton::PART_THUMB
            && CRect(data.rect) == m_pSlider->GetPartRect(CExtBarSliderButton::PART_THUMB)) {
            ++m_nDraggedPaints;
            m_nPushedPaints += data.pushed ? 1 : 0;
        }
        CExtPaintManager::PaintPushButton(dc, data);
    }
};

} // namespace

// A press on an arrow that is released before the first repeat steps nothing:
// the steps come from the repeat timer and from the pointer's moves.
TEST(SliderButton, APressReleasedAtOnceStepsNothing)
{
    typedef CExtBarSliderButton S;
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    auto* pSlider = new S(&f.bar, ID_TB_HELP, 0, 110, 0, 10, 12, 12, 80, 80);
    ASSERT_TRUE(f.bar.RemoveButton(6));
    ASSERT_TRUE(f.bar.InsertSpecButton(6, pSlider));
    f.Show();
    CRect rcFwd = pSlider->GetPartRect(S::PART_ARROW_FORWARD);
    ASSERT_FALSE(rcFwd.IsRectEmpty());
    f.bar.ClientToScreen(&rcFwd);
    f.PointAt(rcFwd.CenterPoint(), f.bar.m_hWnd);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
    PumpFrame(&f.frame, 200);
    EXPECT_EQ(pSlider->GetScrollPos(), 0u);
    EXPECT_EQ(pSlider->GetHotPart(), -1);
}

TEST(SliderButton, HeldArrowRepeatsPausesOutsideAndADraggedThumbFollowsThePointer)
{
    typedef CExtBarSliderButton S;
    Fixture f;
    CThumbNotingTheme* pTheme = new CThumbNotingTheme;
    g_PaintManager.InstallPaintManager(pTheme);
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    // The slider takes the place of Help: 110 in pages of 10, 12-pixel arrows, an 80-pixel track.
    auto* pSlider = new S(&f.bar, ID_TB_HELP, 0, 110, 0, 10, 12, 12, 80, 80);
    ASSERT_TRUE(f.bar.RemoveButton(6));
    ASSERT_TRUE(f.bar.InsertSpecButton(6, pSlider));
    pTheme->m_pSlider = pSlider;
    f.Show();
    ASSERT_EQ(pSlider->GetScrollRange(), 100u);
    CRect rcFwd = pSlider->GetPartRect(S::PART_ARROW_FORWARD);
    ASSERT_FALSE(rcFwd.IsRectEmpty());
    f.bar.ClientToScreen(&rcFwd);
    CRect rcContent = pSlider->GetPartRect(S::PART_CONTENT);
    f.bar.ClientToScreen(&rcContent);
    UINT nPaused = 0;
    {
        int nTicks = 0;
        TimedSteps steps({
            [&] { // held on the arrow: it repeats
                if (pSlider->GetScrollPos() < 3)
                    return false;
                ::SetCursorPos(rcContent.CenterPoint().x, rcContent.CenterPoint().y);
                return true;
            },
            [&] { // outside the arrow the repeat pauses
                if (pSlider->GetHotPart() != -1)
                    return false;
                nPaused = pSlider->GetScrollPos();
                return true;
            },
            [&] { return ++nTicks >= 5; },
            [&] { // and goes on when the pointer comes back
                EXPECT_EQ(pSlider->GetScrollPos(), nPaused);
                ::SetCursorPos(rcFwd.CenterPoint().x, rcFwd.CenterPoint().y);
                return true;
            },
            [&] {
                if (pSlider->GetScrollPos() <= nPaused)
                    return false;
                MouseButton(false);
                return true;
            },
        });
        ::SetCursorPos(rcFwd.CenterPoint().x, rcFwd.CenterPoint().y);
        PumpFrameUntil(
            &f.frame, [&] { return ::WindowFromPoint(rcFwd.CenterPoint()) == f.bar.m_hWnd; }, 1500);
        PumpFrame(&f.frame, 30);
        MouseButton(true);
        EXPECT_TRUE(PumpFrameUntil(
            &f.frame, [&] { return steps.Done(); }, 5000));
        PumpFrame(&f.frame, 60);
    }
    EXPECT_GE(nPaused, 3u);
    EXPECT_GT(pSlider->GetScrollPos(), nPaused);
    EXPECT_LE(pSlider->GetScrollPos(), 100u);
    EXPECT_EQ(pSlider->GetHotPart(), -1);
    // The thumb dragged by half the free channel moves the position by half the range.
    pSlider->SetScrollPos(0);
    CRect rcThumb = pSlider->GetPartRect(S::PART_THUMB);
    int nFree = pSlider->GetPartRect(S::PART_CHANNEL).Width() - rcThumb.Width();
    ASSERT_GT(nFree, 10);
    f.bar.ClientToScreen(&rcThumb);
    CPoint ptFrom = rcThumb.CenterPoint(), ptTo = ptFrom + CPoint(nFree / 2, 0);
    {
        TimedSteps steps({
            [&] {
                if (pSlider->GetHotPart() != S::PART_THUMB)
                    return false;
                ::SetCursorPos(ptTo.x, ptTo.y);
                return true;
            },
            [&] {
                if (pSlider->GetScrollPos() == 0)
                    return false;
                MouseButton(false);
                return true;
            },
        });
        ::SetCursorPos(ptFrom.x, ptFrom.y);
        PumpFrameUntil(
            &f.frame, [&] { return ::WindowFromPoint(ptFrom) == f.bar.m_hWnd; }, 1500);
        PumpFrame(&f.frame, 30);
        MouseButton(true);
        EXPECT_TRUE(PumpFrameUntil(
            &f.frame, [&] { return steps.Done(); }, 5000));
        PumpFrame(&f.frame, 60);
    }
    EXPECT_EQ(pSlider->GetScrollPos(), (UINT)::MulDiv(100, nFree / 2, nFree));
    // Moving the value runs no command.
    EXPECT_EQ(f.frame.Count(ID_TB_HELP), 0);
    // The dragged thumb is painted hovered, never pushed.
    EXPECT_GT(pTheme->m_nDraggedPaints, 0);
    EXPECT_EQ(pTheme->m_nPushedPaints, 0);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

namespace {

// A tool bar that may be made inert.
class CInertToolBar : public CExtToolControlBar
{
public:
    bool m_bInert = false;
    bool IsInertBar() const override { return m_bInert; }
};

} // namespace

// The buttons of an inert bar ignore the pointer: no prompt on hover, no
// command on a click, no menu from a button or the chevron, no slider drag;
// the bar asks for the alternative layout while docked.
TEST(ToolBar, TheButtonsOfAnInertBarIgnoreHoverClicksAndMenus)
{
    typedef CExtBarSliderButton S;
    for (bool bInert : {false, true}) {
        SCOPED_TRACE(bInert ? "inert" : "not inert");
        Fixture f;
        CInertToolBar bar;
        ASSERT_TRUE(f.AddToolBar(bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
        HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
        ASSERT_TRUE(bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true));
        // The slider takes the place of Help: 110 in pages of 10, 12-pixel arrows, an 80-pixel track.
        auto* pSlider = new S(&bar, ID_TB_HELP, 0, 110, 0, 10, 12, 12, 80, 80);
        ASSERT_TRUE(bar.RemoveButton(6));
        ASSERT_TRUE(bar.InsertSpecButton(6, pSlider));
        f.Show();
        EXPECT_FALSE(bar.IsAltLayoutMode());
        bar.m_bInert = bInert;
        EXPECT_EQ(bar.IsAltLayoutMode(), bInert);
        // Hover: the prompt of the button's command.
        f.frame.m_prompts.clear();
        CRect rc = bar.GetButton(0)->Rect();
        bar.ClientToScreen(&rc);
        f.PointAt(rc.CenterPoint(), bar.m_hWnd);
        ASSERT_TRUE(PumpFrameUntil(&f.frame, [&bar] { return bar.GetHoverButton() == 0; }));
        PumpFrame(&f.frame, 50);
        bool bPrompted = std::find(f.frame.m_prompts.begin(), f.frame.m_prompts.end(), (WPARAM)ID_TB_NEW)
                         != f.frame.m_prompts.end();
        EXPECT_EQ(bPrompted, !bInert);
        // A click runs the command.
        f.Click(bar, 0);
        EXPECT_EQ(f.frame.Count(ID_TB_NEW), bInert ? 0 : 1);
        // The chevron opens its menu (the frame's bars at least).
        f.Click(bar, bar.GetButtonsCount() - 1);
        EXPECT_EQ(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened, bInert ? 300 : 3000), !bInert);
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllMenuTracking();
        PumpFrame(&f.frame, 50);
        // The bar opens the drop-down button's menu on request.
        EXPECT_EQ(bar.TrackButtonMenuAt(4, false, false, false), !bInert);
        EXPECT_EQ(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened, bInert ? 300 : 3000), !bInert);
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllMenuTracking();
        PumpFrame(&f.frame, 50);
        // The button itself opens it.
        f.Click(bar, 4);
        EXPECT_EQ(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened, bInert ? 300 : 3000), !bInert);
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllMenuTracking();
        PumpFrame(&f.frame, 50);
        // The slider's thumb follows a drag.
        CRect rcThumb = pSlider->GetPartRect(S::PART_THUMB);
        int nFree = pSlider->GetPartRect(S::PART_CHANNEL).Width() - rcThumb.Width();
        ASSERT_GT(nFree, 10);
        bar.ClientToScreen(&rcThumb);
        CPoint ptFrom = rcThumb.CenterPoint(), ptTo = ptFrom + CPoint(nFree / 2, 0);
        f.PointAt(ptFrom, bar.m_hWnd);
        {
            TimedSteps steps({
                [&] {
                    if (!bInert && pSlider->GetHotPart() != S::PART_THUMB)
                        return false;
                    ::SetCursorPos(ptTo.x, ptTo.y);
                    return true;
                },
                [&] {
                    if (!bInert && pSlider->GetScrollPos() == 0)
                        return false;
                    MouseButton(false);
                    return true;
                },
            });
            MouseButton(true);
            EXPECT_TRUE(PumpFrameUntil(
                &f.frame, [&] { return steps.Done(); }, 5000));
            PumpFrame(&f.frame, 60);
        }
        EXPECT_EQ(pSlider->GetScrollPos() != 0, !bInert);
        ::DestroyMenu(hMenu);
    }
}

/////////////////////////////////////////////////////////////////////////////
// The MDI document and window buttons

namespace {

// What the MDI children were told: activations and frame changes, in order.
struct MdiChildEvent
{
    HWND hWnd;
    UINT message;
    bool bActivated;    // WM_MDIACTIVATE: this child becomes the active one
    bool bFrameChanged; // WM_WINDOWPOSCHANGED with SWP_FRAMECHANGED
};
std::vector<MdiChildEvent> g_mdiChildEvents;

LRESULT CALLBACK MdiChildProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDIACTIVATE)
        g_mdiChildEvents.push_back({hWnd, message, (HWND)lParam == hWnd, false});
    else if (message == WM_CONTEXTMENU)
        g_mdiChildEvents.push_back({hWnd, message, false, false});
    else if (message == WM_WINDOWPOSCHANGED)
        g_mdiChildEvents.push_back({hWnd, message, false, (((WINDOWPOS*)lParam)->flags & SWP_FRAMECHANGED) != 0});
    return ::DefMDIChildProc(hWnd, message, wParam, lParam);
}

// The MDI client's own procedure, below every hook: notes when the client
// itself has finished an activation.
WNDPROC g_pfnMdiClientProc = NULL;
LRESULT CALLBACK MdiClientProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lr = ::CallWindowProc(g_pfnMdiClientProc, hWnd, message, wParam, lParam);
    if (message == WM_MDIACTIVATE)
        g_mdiChildEvents.push_back({hWnd, message, false, false});
    return lr;
}

// A frame whose client area is an MDI client, with the menu bar in MDI mode.
struct MdiFixture : Fixture
{
    CExtMenuControlBar menuBar;
    HWND hClient = NULL;
    MdiFixture() : Fixture(560, true)
    {
        frame.m_pMenuBar = &menuBar;
        CLIENTCREATESTRUCT ccs = {NULL, 0xFF00};
        hClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, _T("MDICLIENT"), NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                   0, 100, 100, frame.m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST,
                                   ::GetModuleHandle(NULL), &ccs);
        EXPECT_TRUE(hClient != NULL);
        g_pfnMdiClientProc = (WNDPROC)::SetWindowLongPtr(hClient, GWLP_WNDPROC, (LONG_PTR)MdiClientProc);
        WNDCLASS wc = {};
        wc.lpfnWndProc = MdiChildProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.hIcon = ::LoadIcon(NULL, IDI_INFORMATION);
        wc.lpszClassName = _T("VelkTestMdiChild");
        ::RegisterClass(&wc);
        menuBar.m_nOptions1 |= CExtMenuControlBar::MO1_MDI;
        EXPECT_TRUE(menuBar.Create(_T("Menu"), &frame, AFX_IDW_DIALOGBAR + 1, BAR_STYLE));
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        frame.DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
    }
    ~MdiFixture() { frame.m_pMenuBar = NULL; }
    HWND NewChild()
    {
        MDICREATESTRUCT mcs = {};
        mcs.szClass = _T("VelkTestMdiChild");
        mcs.szTitle = _T("Dokument");
        mcs.hOwner = ::GetModuleHandle(NULL);
        mcs.x = mcs.y = 10;
        mcs.cx = 200;
        mcs.cy = 120;
        mcs.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        return (HWND)::SendMessage(hClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    }
    bool HasDocButton() const
    {
        CExtBarButton* p = menuBar.GetButton(0);
        return p != NULL && p->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton))
               && !p->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton));
    }
    CExtBarMdiRightButton* WindowButton() const
    {
        for (int i = menuBar.GetButtonsCount() - 1; i >= 0; --i)
            if (CExtBarMdiRightButton* p = DYNAMIC_DOWNCAST(CExtBarMdiRightButton, menuBar.GetButton(i)))
                return p;
        return NULL;
    }
    // The real pointer clicks the window button's caption button of a system command.
    void ClickCaptionButton(UINT nSysCmd)
    {
        CExtBarMdiRightButton* p = WindowButton();
        ASSERT_TRUE(p != NULL);
        CExtMenuControlBar::MDI_BUTTONS_LAYOUT layout;
        ASSERT_TRUE(p->GetLayout(layout, true));
        CRect rc = nSysCmd == SC_CLOSE ? layout.m_rcClose : layout.m_rcRestore;
        menuBar.ClientToScreen(&rc);
        ClickAt(rc.CenterPoint(), menuBar.m_hWnd);
    }
};

} // namespace

// A window button's caption glyph takes the caller's text colour of the
// button's state; the dark Office 2007 schemes give the idle ones white.
TEST(MdiButtons, CaptionGlyphsTakeTheButtonsTextColour)
{
    CExtBarMdiRightButton button;
    const COLORREF BK = RGB(1, 2, 3), RED = RGB(255, 0, 0), GREEN = RGB(0, 255, 0);
    struct
    {
        CExtPaintManager* pm;
        bool hover;
        COLORREF normal, hoverColor, expected;
    } cases[] = {
        {new CExtPaintManager, false, RED, GREEN, RED},
        {new CExtPaintManager, true, RED, GREEN, GREEN},
        {new CExtPaintManagerXP, false, RED, (COLORREF)-1, RED},
        {new CExtPaintManagerOffice2007_R2_Obsidian, false, (COLORREF)-1, (COLORREF)-1, RGB(255, 255, 255)},
    };
    for (const auto& k : cases) {
        g_PaintManager.InstallPaintManager(k.pm);
        afxtest::DibCanvas c(20, 20, BK);
        CDC* pDC = CDC::FromHandle(c.hDC);
        CExtPaintManager::PushButtonPaintData_t data(&button, true, CRect(2, 2, 18, 18), _T(""), NULL, true, k.hover,
                                                     false, false, true, true, false, false, 9, NULL, false, SC_CLOSE,
                                                     true);
        data.iconAlign = 9;
        data.textColorNormal = k.normal;
        data.textColorHover = k.hoverColor;
        g_PaintManager->PaintPushButtonMdiRight(*pDC, data);
        const RECT rcAll = {0, 0, 20, 20};
        EXPECT_GT(c.Count(k.expected, rcAll), 4) << k.pm->GetRuntimeClass()->m_lpszClassName << k.hover;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(MdiButtons, AMaximisedChildBringsTheDocumentAndWindowButtonsWhichRestoreAndCloseIt)
{
    MdiFixture f;
    f.Show();
    int nTopLevel = f.menuBar.GetButtonsCount();
    HWND hChild = f.NewChild();
    ASSERT_TRUE(hChild != NULL);
    PumpFrame(&f.frame, 50);
    EXPECT_FALSE(f.HasDocButton());
    EXPECT_TRUE(f.WindowButton() == NULL);
    // Maximised: the document button first, the window button last before the chevron.
    ::SendMessage(f.hClient, WM_MDIMAXIMIZE, (WPARAM)hChild, 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.HasDocButton() && f.WindowButton() != NULL; }));
    EXPECT_EQ(f.menuBar.GetButtonsCount(), nTopLevel + 2);
    CExtBarMdiRightButton* pRight = f.WindowButton();
    int nRight = f.menuBar.GetButtonsCount() - 1;
    while (f.menuBar.GetButton(nRight) != pRight)
        --nRight;
    EXPECT_TRUE(nRight == f.menuBar.GetButtonsCount() - 1 || f.menuBar.IsChevronAt(nRight + 1));
    // Minimise, restore and close, left to right, in a button 2 + 3 x (w + 2) wide.
    CExtMenuControlBar::MDI_BUTTONS_LAYOUT layout;
    ASSERT_TRUE(pRight->GetLayout(layout, true));
    EXPECT_EQ(pRight->Rect().Width(), 2 + 3 * (layout.m_cxButton + 2));
    EXPECT_LT(layout.m_rcMinimize.left, layout.m_rcRestore.left);
    EXPECT_LT(layout.m_rcRestore.left, layout.m_rcClose.left);
    EXPECT_TRUE(layout.m_rcMaximize.IsRectEmpty());
    EXPECT_TRUE(layout.m_rcHelp.IsRectEmpty());
    EXPECT_EQ(pRight->OnToolHitTest(layout.m_rcClose.CenterPoint(), NULL), 61190);
    EXPECT_EQ(pRight->OnToolHitTest(layout.m_rcMinimize.CenterPoint(), NULL), 61186);
    // The document button shows the child's icon and stands for it.
    CExtBarMdiDocButton* pDoc = (CExtBarMdiDocButton*)f.menuBar.GetButton(0);
    EXPECT_TRUE(pDoc->GetIconPtr() != NULL);
    EXPECT_EQ(pDoc->GetCmdTargetWnd()->GetSafeHwnd(), hChild);
    if (const char* pDir = getenv("VELK_SHOT_DIR")) {
        CRect rcFrame;
        f.frame.GetWindowRect(&rcFrame);
        std::string path =
            std::string(pDir) + "/mdi_buttons_" + (getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx") + ".bmp";
        EXPECT_TRUE(afxtest::SaveScreenBmp(rcFrame, rcFrame.Width(), rcFrame.Height(), path));
    }
    // A click on the document button opens the child's system menu.
    CRect rcDoc = pDoc->Rect();
    f.menuBar.ClientToScreen(&rcDoc);
    f.ClickAt(rcDoc.CenterPoint(), f.menuBar.m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    CExtPopupMenuWnd* pSysMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pSysMenu != NULL);
    EXPECT_GE(pSysMenu->ItemFindByCmdID(SC_CLOSE), 0);
    EXPECT_EQ(pSysMenu->GetCmdReceiverHWND(), hChild);
    CExtPopupMenuWnd::CancelMenuTracking();
    CExtToolControlBar::CancelAllMenuTracking();
    PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    // Restore: both buttons go.
    f.ClickCaptionButton(SC_RESTORE);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return !f.HasDocButton() && f.WindowButton() == NULL; }));
    EXPECT_FALSE(::IsZoomed(hChild));
    EXPECT_TRUE(::IsWindow(hChild));
    EXPECT_EQ(f.menuBar.GetButtonsCount(), nTopLevel);
    // Maximised again, the close button closes the child.
    ::SendMessage(f.hClient, WM_MDIMAXIMIZE, (WPARAM)hChild, 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.HasDocButton() && f.WindowButton() != NULL; }));
    f.ClickCaptionButton(SC_CLOSE);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return !::IsWindow(hChild); }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return !f.HasDocButton() && f.WindowButton() == NULL; }));
}

TEST(MdiButtons, ActivatingAMaximisedChildRefreshesItsFrameAndOnlyFrameChangesRebuildTheBar)
{
    MdiFixture f;
    f.Show();
    HWND hFirst = f.NewChild();
    HWND hSecond = f.NewChild();
    ASSERT_TRUE(hFirst != NULL && hSecond != NULL);
    ::SendMessage(f.hClient, WM_MDIMAXIMIZE, (WPARAM)hSecond, 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.HasDocButton() && f.WindowButton() != NULL; }));

    // The client activates the first child maximised; once the client is
    // done, that child's frame is recalculated, and the buttons stand for it.
    g_mdiChildEvents.clear();
    ::SendMessage(f.hClient, WM_MDIACTIVATE, (WPARAM)hFirst, 0);
    EXPECT_EQ((HWND)::SendMessage(f.hClient, WM_MDIGETACTIVE, 0, 0), hFirst);
    EXPECT_TRUE(::IsZoomed(hFirst));
    EXPECT_TRUE(std::any_of(g_mdiChildEvents.begin(), g_mdiChildEvents.end(),
                            [&](const MdiChildEvent& e) { return e.hWnd == hFirst && e.bActivated; }));
    auto itClientDone = std::find_if(g_mdiChildEvents.begin(), g_mdiChildEvents.end(),
                                     [&](const MdiChildEvent& e) { return e.hWnd == f.hClient; });
    ASSERT_TRUE(itClientDone != g_mdiChildEvents.end());
    EXPECT_TRUE(std::any_of(itClientDone, g_mdiChildEvents.end(),
                            [&](const MdiChildEvent& e) { return e.hWnd == hFirst && e.bFrameChanged; }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] {
        return f.HasDocButton() && f.menuBar.GetButton(0)->GetCmdTargetWnd()->GetSafeHwnd() == hFirst;
    }));
    EXPECT_TRUE(f.WindowButton() != NULL);

    // Restored, the watched child's moves leave the bar alone; a frame change rebuilds it.
    ::SendMessage(f.hClient, WM_MDIRESTORE, (WPARAM)hFirst, 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return !f.HasDocButton() && f.WindowButton() == NULL; }));
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [&f] { return (f.menuBar.m_nOptions1 & CExtMenuControlBar::MO1_PENDING_REBUILD) == 0; }));
    ::SetWindowPos(hFirst, NULL, 20, 20, 180, 110, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(f.menuBar.m_nOptions1 & CExtMenuControlBar::MO1_PENDING_REBUILD, 0);
    ::SetWindowPos(hFirst, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EXPECT_NE(f.menuBar.m_nOptions1 & CExtMenuControlBar::MO1_PENDING_REBUILD, 0);
    ASSERT_TRUE(PumpFrameUntil(
        &f.frame, [&f] { return (f.menuBar.m_nOptions1 & CExtMenuControlBar::MO1_PENDING_REBUILD) == 0; }));
    EXPECT_FALSE(f.HasDocButton());
}

namespace {

// The open toolkit menu's command receiver once a menu shows and takes keys,
// else null.
HWND TrackedMenuReceiver()
{
    CExtPopupMenuWnd* p = CExtPopupMenuWnd::IsMenuTracking() ? CExtPopupMenuWnd::GetTrackedMenu() : NULL;
    return p != NULL && p->GetSafeHwnd() != NULL && p->IsWindowVisible() && menutest::IsOpened()
               ? p->GetCmdReceiverHWND()
               : NULL;
}

} // namespace

TEST(MdiButtons, AltMinusTheArrowsAndTheCaptionReachTheChildsSystemMenu)
{
    MdiFixture f;
    f.Show();
    HWND hChild = f.NewChild();
    ASSERT_TRUE(hChild != NULL);
    CWnd wndChild; // the application's child windows are its own objects
    ASSERT_TRUE(wndChild.SubclassWindow(hChild));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return f.menuBar.GetActiveMdiChildHwnd(NULL) == hChild; }));
    const HWND hFrame = f.frame.m_hWnd;

    // Alt+minus: the child's system menu with its first item chosen.
    f.Key(VK_MENU, false);
    f.Tap(VK_OEM_MINUS);
    f.Key(VK_MENU, true);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return TrackedMenuReceiver() == hChild; }));
    int nClose = CExtPopupMenuWnd::GetTrackedMenu()->ItemFindByCmdID(SC_CLOSE);
    ASSERT_GE(nClose, 0);
    EXPECT_STREQ(_T("Ctrl+F4"), (LPCTSTR)CExtPopupMenuWnd::GetTrackedMenu()->ItemGetAccelText(nClose));
    EXPECT_FALSE(f.menuBar.IsFlatTracking());
    // Right: the first top-level menu; Left again: the child's; Left: the frame's; Right: the child's.
    f.Tap(VK_RIGHT);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return f.menuBar.GetMenuTrackingButton() == 0; }));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return TrackedMenuReceiver() != NULL; }));
    EXPECT_NE(TrackedMenuReceiver(), hChild);
    f.Tap(VK_LEFT);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return TrackedMenuReceiver() == hChild; }));
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), -1);
    f.Tap(VK_LEFT);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return TrackedMenuReceiver() == hFrame; }));
    f.Tap(VK_RIGHT);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return TrackedMenuReceiver() == hChild; }));
    f.Tap(VK_ESCAPE);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    EXPECT_TRUE(f.frame.m_commands.empty());
    EXPECT_TRUE(::IsWindow(hChild));

    // A right click on the child's caption opens the toolkit's menu there.
    CRect rcChild;
    ::GetWindowRect(hChild, &rcChild);
    CPoint ptCaption(rcChild.CenterPoint().x,
                     rcChild.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2);
    ASSERT_EQ(::SendMessage(hChild, WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)), HTCAPTION);
    ::SetCursorPos(ptCaption.x, ptCaption.y);
    PumpFrameUntil(
        &f.frame, [&] { return ::WindowFromPoint(ptCaption) == hChild; }, 1500);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(2, in, sizeof(INPUT));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return TrackedMenuReceiver() == hChild; }));
    CRect rcMenu;
    CExtPopupMenuWnd::GetTrackedMenu()->GetWindowRect(&rcMenu);
    EXPECT_LE(std::abs(rcMenu.left - ptCaption.x), 8) << "at the cursor";
    CExtPopupMenuWnd::CancelMenuTracking();
    CExtToolControlBar::CancelAllMenuTracking();
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));

    // Maximised, Alt+minus opens the document button's menu: the same system menu.
    ::SendMessage(f.hClient, WM_MDIMAXIMIZE, (WPARAM)hChild, 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.HasDocButton(); }));
    f.Key(VK_MENU, false);
    f.Tap(VK_OEM_MINUS);
    f.Key(VK_MENU, true);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return TrackedMenuReceiver() == hChild; }));
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), 0);
    f.Tap(VK_ESCAPE);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    ::SendMessage(f.hClient, WM_MDIDESTROY, (WPARAM)hChild, 0);
    wndChild.m_hWnd = NULL;
}

// The watched child's messages reach the bar's frame translation too: while
// the bar tracks the keyboard the child's context menu request is eaten.
TEST(MdiButtons, TheWatchedChildsContextMenuRequestWaitsWhileTheBarTracksTheKeyboard)
{
    MdiFixture f;
    f.Show();
    HWND hChild = f.NewChild();
    ASSERT_TRUE(hChild != NULL);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return f.menuBar.m_hWndWatched == hChild; }));
    auto requests = [&] {
        return std::count_if(g_mdiChildEvents.begin(), g_mdiChildEvents.end(),
                             [&](const MdiChildEvent& e) { return e.hWnd == hChild && e.message == WM_CONTEXTMENU; });
    };
    for (bool bTracking : {true, false}) {
        if (bTracking) {
            f.Tap(VK_MENU);
            ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking(); }));
        }
        g_mdiChildEvents.clear();
        ::SendMessage(hChild, WM_CONTEXTMENU, (WPARAM)hChild, MAKELPARAM(-1, -1));
        EXPECT_EQ(requests(), bTracking ? 0 : 1) << bTracking;
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); });
        if (bTracking) {
            f.Tap(VK_ESCAPE);
            ASSERT_FALSE(f.menuBar.IsFlatTracking());
        }
    }
    ::SendMessage(f.hClient, WM_MDIDESTROY, (WPARAM)hChild, 0);
}

TEST(MdiButtons, WithoutAChildAltMinusIsEatenAndOpensNothing)
{
    MdiFixture f;
    f.Show();
    f.Key(VK_MENU, false);
    f.Tap(VK_OEM_MINUS);
    f.Key(VK_MENU, true);
    PumpFrame(&f.frame, 60);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    // The Alt release after the key starts neither the bar's keyboard tracking
    // nor the system's own menu mode (which would hold the test in its loop).
    EXPECT_FALSE(f.menuBar.IsFlatTracking());
}

TEST(MdiButtons, ARightClickOnTheClientOffersTheFramesBars)
{
    MdiFixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    ASSERT_TRUE(f.bar.IsWindowVisible());
    CRect rcClient;
    ::GetWindowRect(f.hClient, &rcClient);
    const CPoint pt(rcClient.right - 30, rcClient.bottom - 30);
    ::SetCursorPos(pt.x, pt.y);
    PumpFrameUntil(
        &f.frame, [&] { return ::WindowFromPoint(pt) == f.hClient; }, 1500);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(2, in, sizeof(INPUT));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    CRect rcMenu;
    pMenu->GetWindowRect(&rcMenu);
    EXPECT_LE(std::abs(rcMenu.left - pt.x), 8) << "at the cursor";
    // The tool bar is listed, checked while it shows; choosing it hides the bar.
    int nItem = pMenu->ItemFindByCmdID(AFX_IDW_TOOLBAR);
    ASSERT_GE(nItem, 0);
    EXPECT_TRUE(pMenu->ItemGetInfo(nItem).IsChecked());
    CRect rcItem = ItemScreenRect(&f.frame, pMenu, nItem);
    ASSERT_FALSE(rcItem.IsRectEmpty());
    f.ClickAt(rcItem.CenterPoint(), pMenu->m_hWnd);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [&f] { return !f.bar.IsWindowVisible(); }));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

TEST(MdiButtons, TheWatchedChildMovingEndsTheBarsKeyboardTrackingMenuAndPress)
{
    MdiFixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    HWND hChild = f.NewChild();
    ASSERT_TRUE(hChild != NULL);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return f.menuBar.m_hWndWatched == hChild; }));
    // Alt alone: the bar highlights its first item; the child moving ends that.
    f.Tap(VK_MENU);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking(); }));
    ::SetWindowPos(hChild, NULL, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(f.menuBar.IsFlatTracking());
    // An open menu closes as well.
    f.Click(f.menuBar, 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    ASSERT_EQ(f.menuBar.GetMenuTrackingButton(), 0);
    ::SetWindowPos(hChild, NULL, 0, 0, 260, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), -1);
    // A tool-bar button held down loses the press: its release runs nothing.
    CRect rc = f.bar.GetButton(0)->Rect();
    f.bar.ClientToScreen(&rc);
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    PumpFrameUntil(
        &f.frame, [&] { return ::WindowFromPoint(rc.CenterPoint()) == f.bar.m_hWnd; }, 1500);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &in, sizeof(in));
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return ::GetCapture() == f.bar.m_hWnd; }));
    ::SetWindowPos(hChild, NULL, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_NE(::GetCapture(), f.bar.m_hWnd);
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    PumpFrame(&f.frame, 100);
    EXPECT_TRUE(f.frame.m_commands.empty());
    ::SendMessage(f.hClient, WM_MDIDESTROY, (WPARAM)hChild, 0);
}

TEST(MdiButtons, TheDocumentMenuSetThroughTheClientReplacesTheFramesMenuOnTheBar)
{
    MdiFixture f;
    f.Show();
    const int nFrameItems = f.menuBar.GetButtonsCount();
    HMENU hDoc = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    ASSERT_TRUE(hDoc != NULL);
    const int nDocItems = ::GetMenuItemCount(hDoc);
    ASSERT_NE(nDocItems, nFrameItems);
    EXPECT_EQ(::SendMessage(f.hClient, WM_MDISETMENU, (WPARAM)hDoc, 0), 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return f.menuBar.GetButtonsCount() == nDocItems; }));
    EXPECT_EQ(f.menuBar.GetMenu()->GetSafeHmenu(), hDoc);
    EXPECT_TRUE(::GetMenu(f.frame.m_hWnd) == NULL);
    // Its top-level item opens from the bar and its command reaches the frame.
    f.Click(f.menuBar, 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pMenu != NULL);
    int nItem = pMenu->ItemFindByCmdID(ID_DROP_TWO);
    ASSERT_GE(nItem, 0);
    CRect rcItem = ItemScreenRect(&f.frame, pMenu, nItem);
    ASSERT_FALSE(rcItem.IsRectEmpty());
    f.ClickAt(rcItem.CenterPoint(), pMenu->m_hWnd);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.frame.Count(ID_DROP_TWO) == 1; }));
    // Taken back, the caller gets it again and the frame's menu returns.
    EXPECT_EQ((HMENU)::SendMessage(f.hClient, WM_MDISETMENU, 0, 0), hDoc);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&] { return f.menuBar.GetButtonsCount() == nFrameItems; }));
    EXPECT_NE(f.menuBar.GetMenu()->GetSafeHmenu(), hDoc);
    ::DestroyMenu(hDoc);
}

TEST(MdiButtons, ChevronEntriesOfTheDocumentAndWindowButtons)
{
    MdiFixture f;
    f.Show();
    HWND hChild = f.NewChild();
    ASSERT_TRUE(hChild != NULL);
    ::SendMessage(f.hClient, WM_MDIMAXIMIZE, (WPARAM)hChild, 0);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.HasDocButton() && f.WindowButton() != NULL; }));
    auto* pPopup = new CExtPopupMenuWnd;
    ASSERT_TRUE(pPopup->CreatePopupMenu(f.frame.m_hWnd));
    // The document button: "Active document" with the child's system menu, then a separator.
    ASSERT_TRUE(f.menuBar.GetButton(0)->PutToPopupMenu(pPopup));
    ASSERT_EQ(pPopup->ItemGetCount(), 2);
    const char* pLang = getenv("VELK_LANG");
    bool bDe = pLang != NULL && strcmp(pLang, "de") == 0;
    EXPECT_EQ(pPopup->ItemGetText(0), bDe ? CString(_T("Aktives Dokument")) : CString(_T("Active document")));
    CExtPopupMenuWnd* pSub = pPopup->ItemGetPopup(0);
    ASSERT_TRUE(pSub != NULL);
    int nClose = pSub->ItemFindByCmdID(SC_CLOSE);
    ASSERT_GE(nClose, 0);
    EXPECT_EQ(pSub->ItemGetInfo(nClose).m_hWndCmdReceiver, hChild);
    EXPECT_EQ(pPopup->ItemGetCmdID(1), 0u);
    // The window button adds minimise, restore, maximise and close for the child.
    ASSERT_TRUE(f.WindowButton()->PutToPopupMenu(pPopup));
    const UINT expected[] = {SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE, SC_CLOSE};
    ASSERT_EQ(pPopup->ItemGetCount(), 2 + 4); // no second separator after the first
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pPopup->ItemGetCmdID(2 + i), expected[i]) << i;
        EXPECT_EQ(pPopup->ItemGetInfo(2 + i).m_hWndCmdReceiver, hChild) << i;
    }
    pPopup->DestroyWindow();
    delete pPopup;
    // A child whose close is greyed: no close entry, and the document button's double click does nothing.
    ::EnableMenuItem(::GetSystemMenu(hChild, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    pPopup = new CExtPopupMenuWnd;
    ASSERT_TRUE(pPopup->CreatePopupMenu(f.frame.m_hWnd));
    ASSERT_TRUE(f.WindowButton()->PutToPopupMenu(pPopup));
    EXPECT_LT(pPopup->ItemFindByCmdID(SC_CLOSE), 0);
    EXPECT_GE(pPopup->ItemFindByCmdID(SC_RESTORE), 0);
    pPopup->DestroyWindow();
    delete pPopup;
    EXPECT_TRUE(f.menuBar.GetButton(0)->OnDblClick(CPoint(5, 5)));
    PumpFrame(&f.frame, 60);
    EXPECT_TRUE(::IsWindow(hChild));
}

/////////////////////////////////////////////////////////////////////////////
// Menus joined to the tool bar button that opened them

namespace {

// A theme of the Office 2003 family that takes its colours from the system's look.
class COsColoursOffice2003 : public CExtPaintManagerOffice2003NoThemes
{
public:
    bool IsUsingOsThemeColors() const override { return true; }
};

// Leaves the pointer off the frames of the tests that follow (a pointer
// left over a button would show it hovered in their images).
struct ParkPointerAfter
{
    ~ParkPointerAfter() { ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1); }
};

// Waits until the tracked menu shows and takes input; null when none does.
CExtPopupMenuWnd* ShownMenu(CWnd* pFrame)
{
    PumpFrameUntil(pFrame, [] {
        CExtPopupMenuWnd* p = CExtPopupMenuWnd::GetTrackedMenu();
        return p != NULL && p->GetSafeHwnd() != NULL && p->IsWindowVisible() && menutest::IsOpened();
    });
    return CExtPopupMenuWnd::GetTrackedMenu();
}

void SaveShot(CWnd* pFrame, const char* pszName)
{
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir == NULL || *pDir == 0)
        return;
    PumpFrame(pFrame, 200);
    CRect rc;
    pFrame->GetWindowRect(&rc);
    rc.bottom += 120;
    std::string path =
        std::string(pDir) + "/" + pszName + "_" + (getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx") + ".bmp";
    EXPECT_TRUE(afxtest::SaveScreenBmp(rc, rc.Width(), rc.Height(), path));
}

} // namespace

// Clicked with the real pointer, a button's menu is joined to its button in
// the XP, Office 2003 and Office 2007/2010 looks; the chevron's menu only in XP.
TEST(JoinedMenu, ButtonMenusJoinTheirButtonTheChevronsOnlyInXp)
{
    ParkPointerAfter park;
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    ASSERT_TRUE(f.bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true));
    struct Case
    {
        CRuntimeClass* pClass;
        bool chevronJoined;
    };
    const Case cases[] = {{RUNTIME_CLASS(CExtPaintManager), false},
                          {RUNTIME_CLASS(CExtPaintManagerXP), true},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes), false},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), false},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black), false}};
    for (const Case& cs : cases) {
        CExtPaintManager* pm = (CExtPaintManager*)cs.pClass->CreateObject();
        g_PaintManager.InstallPaintManager(pm);
        if (pm->IsHighContrast())
            continue; // every look joins the chevron's menu then
        const bool bJoins = cs.pClass != RUNTIME_CLASS(CExtPaintManager);
        f.Show();
        f.Click(f.bar, 4);
        CExtPopupMenuWnd* pMenu = ShownMenu(&f.frame);
        ASSERT_TRUE(pMenu != NULL) << cs.pClass->m_lpszClassName;
        EXPECT_EQ(pMenu->IsCombined(), bJoins) << cs.pClass->m_lpszClassName;
        EXPECT_EQ(pMenu->GetCombinedAreaOwner(), bJoins ? (CObject*)&f.bar : NULL);
        if (bJoins) {
            EXPECT_EQ(pMenu->m_nCombineSide, 1); // below the button
            EXPECT_TRUE(pMenu->PaintMenu_IsDefaultCombinedAreaPainter());
        }
        f.Tap(VK_ESCAPE);
        ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
        f.Click(f.bar, f.bar.GetButtonsCount() - 1);
        pMenu = ShownMenu(&f.frame);
        ASSERT_TRUE(pMenu != NULL) << cs.pClass->m_lpszClassName;
        EXPECT_EQ(f.bar.GetMenuTrackingButton(), f.bar.GetButtonsCount() - 1);
        EXPECT_EQ(pMenu->IsCombined(), cs.chevronJoined) << cs.pClass->m_lpszClassName;
        if (cs.chevronJoined)
            SaveShot(&f.frame, "joined_chevron_xp");
        CExtPopupMenuWnd::CancelMenuTracking();
        ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    }
    ::DestroyMenu(hMenu);
}

// The Office 2003 joined border, drawn for the menus of a real tool bar: a
// button with an icon gets the menu-coloured area, a button without one the
// plain bar-coloured area with its edges moved on the left and right sides;
// with the chevron tracked only the patches continuing its rounded tail.
TEST(JoinedMenu, Office2003BorderOfButtonAndChevronMenus)
{
    ParkPointerAfter park;
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    ASSERT_TRUE(f.bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true));
    // A text button without an icon, with the same menu.
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(PROFILE, ID_DROP_ONE);
    if (pCmd == NULL)
        pCmd = g_CmdManager->AllocateCommand(PROFILE, ID_DROP_ONE);
    ASSERT_TRUE(pCmd != NULL);
    pCmd->m_sToolbarText = _T("Mehr");
    const int nText = f.bar.GetButtonsCount() - 1; // before the chevron
    ASSERT_TRUE(f.bar.InsertButton(nText, ID_DROP_ONE));
    ASSERT_TRUE(f.bar.SetButtonMenu(nText, ::GetSubMenu(hMenu, 0), false, false, true));
    auto* pm = new CExtPaintManagerOffice2003NoThemes;
    g_PaintManager.InstallPaintManager(pm);
    if (pm->IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        GTEST_SKIP() << "true-colour, not high-contrast display needed";
    ASSERT_NE(pm->GetColor(2000), pm->GetColor(2001));
    f.Show();
    const COLORREF BK = RGB(1, 2, 3);
    const RECT ALL = {0, 0, 160, 110};
    const COLORREF FRAME = pm->GetColor(2008);
    // Per joined side: the area, the menu, a frame pixel and the pixel just
    // outside it (plain look, then the other look), and the area's middle.
    struct Side
    {
        int side;
        RECT a, m;
        POINT edge[2], outside[2], middle;
    };
    const Side sides[] = {
        {1, {20, 10, 50, 32}, {0, 32, 140, 100}, {{20, 20}, {20, 20}}, {{19, 20}, {19, 20}}, {35, 20}},
        {4, {20, 10, 50, 32}, {50, 0, 140, 100}, {{48, 20}, {50, 20}}, {{49, 20}, {51, 20}}, {35, 20}},
        {3, {40, 10, 70, 32}, {0, 0, 40, 100}, {{40, 20}, {39, 20}}, {{39, 20}, {38, 20}}, {55, 20}},
    };
    const struct
    {
        int nButton;
        bool plain;
        const char* shot;
    } buttons[] = {{4, false, "joined_icon_button_2003"}, {nText, true, "joined_text_button_2003"}};
    for (const auto& b : buttons) {
        f.Click(f.bar, b.nButton);
        CExtPopupMenuWnd* pMenu = ShownMenu(&f.frame);
        ASSERT_TRUE(pMenu != NULL) << b.nButton;
        ASSERT_TRUE(pMenu->IsCombined());
        EXPECT_EQ(f.bar.GetMenuTrackingButton(), b.nButton);
        SaveShot(&f.frame, b.shot);
        for (const Side& s : sides) {
            afxtest::DibCanvas c(160, 110, BK);
            pm->PaintJoinedMenuBorder(*CDC::FromHandle(c.hDC), s.a, s.m, s.side, pMenu);
            const int k = b.plain ? 0 : 1;
            EXPECT_EQ(c.At(s.middle.x, s.middle.y), pm->GetColor(b.plain ? 2000 : 2001)) << b.plain << s.side;
            EXPECT_EQ(c.At(s.edge[k].x, s.edge[k].y), FRAME) << b.plain << " side " << s.side;
            EXPECT_EQ(c.At(s.outside[k].x, s.outside[k].y), BK) << b.plain << " side " << s.side;
        }
        // The joint: the frame's line runs on the menu's border row.
        afxtest::DibCanvas c(160, 110, BK);
        pm->PaintJoinedMenuBorder(*CDC::FromHandle(c.hDC), sides[0].a, sides[0].m, 1, pMenu);
        EXPECT_EQ(c.At(35, 32), FRAME);
        EXPECT_EQ(c.At(35, 33), BK);
        CExtPopupMenuWnd::CancelMenuTracking();
        ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    }

    // The chevron's menu, joined to it here on purpose (this look does not
    // join it by itself), with the chevron tracked as when it opens its menu.
    const int nChevron = f.bar.GetButtonsCount() - 1;
    CRect rcChevron = f.bar.GetButton(nChevron)->Rect();
    f.bar.ClientToScreen(&rcChevron);
    f.bar.SetMenuTrackingButton(nChevron);
    CExtPopupMenuWnd* pMenu = new CStayOpenMenu;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.frame.m_hWnd));
    ASSERT_TRUE(pMenu->ItemInsertSpecific(ID_TB_HELP, -1, _T("Hilfe")));
    ASSERT_TRUE(pMenu->TrackPopupMenu(CExtPopupMenuWnd::TPMX_BOTTOMALIGN | CExtPopupMenuWnd::TPMX_COMBINE_ANY,
                                      rcChevron.left, rcChevron.bottom, &rcChevron, &f.bar,
                                      CExtToolControlBar::PaintTrackedButtonInMenu, NULL, true));
    ASSERT_EQ(ShownMenu(&f.frame), pMenu);
    ASSERT_TRUE(pMenu->IsCombined());
    SaveShot(&f.frame, "joined_chevron_2003");
    // Patches of colour 3008 (corner size 4 by 4) and nothing else.
    const COLORREF TAIL = pm->GetColor(3008);
    const RECT a = {20, 10, 50, 32}, m = {0, 0, 140, 100};
    struct Patches
    {
        int side;
        std::vector<RECT> rects;
    };
    const Patches patches[] = {
        {1, {{44, 27, 50, 31}}},
        {2, {{44, 11, 50, 15}, {46, 27, 50, 31}}},
        {3, {{46, 27, 50, 31}}},
        {4, {{44, 28, 49, 32}}},
    };
    for (const Patches& p : patches) {
        afxtest::DibCanvas c(160, 110, BK);
        pm->PaintJoinedMenuBorder(*CDC::FromHandle(c.hDC), a, m, p.side, pMenu);
        int nArea = 0;
        for (const RECT& r : p.rects) {
            nArea += (r.right - r.left) * (r.bottom - r.top);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    ASSERT_EQ(c.At(x, y), TAIL) << "side " << p.side << " at " << x << "," << y;
        }
        EXPECT_EQ(c.Count(BK, ALL), 160 * 110 - nArea) << "side " << p.side;
    }
    // Taking its colours from the system's look, the theme draws nothing there.
    COsColoursOffice2003 osColours;
    afxtest::DibCanvas c(160, 110, BK);
    osColours.PaintJoinedMenuBorder(*CDC::FromHandle(c.hDC), a, m, 1, pMenu);
    EXPECT_EQ(c.Count(BK, ALL), 160 * 110);
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    ::DestroyMenu(hMenu);
}

// The options menu of a floating bar's caption, opened with the real
// pointer, is joined to its button, which paints itself into the joined area,
// in every look that joins menus; in Office 2007/2010 because the menu comes
// from a bar's caption button. The Office 2007 look draws the Office 2003
// family's joined border: the area in the menu colour inside a frame.
TEST(JoinedMenu, FloatingBarsOptionsMenuJoinsItsButton)
{
    ParkPointerAfter park;
    const struct
    {
        CRuntimeClass* pClass;
        bool joins;
        const char* shot;
    } cases[] = {{RUNTIME_CLASS(CExtPaintManager), false, NULL},
                 {RUNTIME_CLASS(CExtPaintManagerXP), true, NULL},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes), true, "joined_options_2003"},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), true, "joined_options_2007"}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.pClass->m_lpszClassName);
        ToolkitDockFixture f;
        ASSERT_TRUE(f.m_bReady);
        CExtPaintManager* pm = (CExtPaintManager*)cs.pClass->CreateObject();
        g_PaintManager.InstallPaintManager(pm);
        CExtBarNcAreaButton* pOptions = ClickOptionsOfFloatingBar(f);
        ASSERT_TRUE(pOptions != NULL);
        CExtPopupMenuWnd* pMenu = ShownMenu(&f.frame);
        ASSERT_TRUE(pMenu != NULL);
        ASSERT_EQ(pMenu->IsCombined(), cs.joins);
        if (cs.joins) {
            EXPECT_EQ(pMenu->GetCombinedAreaOwner(), (CObject*)pOptions);
            EXPECT_FALSE(pMenu->PaintMenu_IsDefaultCombinedAreaPainter());
            if (cs.shot != NULL)
                SaveShot(&f.frame, cs.shot);
            // The joined area on screen, inside its frame, in the area's fill.
            const CRect rcArea = pMenu->m_rcExclude;
            afxtest::DibCanvas screen(rcArea.Width(), rcArea.Height(), RGB(1, 2, 3));
            HDC hScreen = ::GetDC(NULL);
            ::BitBlt(screen.hDC, 0, 0, rcArea.Width(), rcArea.Height(), hScreen, rcArea.left, rcArea.top, SRCCOPY);
            ::ReleaseDC(NULL, hScreen);
            const COLORREF clrFill = screen.At(rcArea.Width() - 2, rcArea.Height() / 2);
            if (!pm->IsHighContrast() && CExtPaintManager::GetDisplayBitsPerPixel() > 8
                && pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003))) {
                // Not the plain look: the menu's own painter shows the button.
                EXPECT_EQ(clrFill, pm->GetColor(2001));
                // The button's triangle (16 cells) shows on the area's fill.
                int nInk = 0;
                for (int y = 1; y < rcArea.Height() - 1; ++y)
                    for (int x = 1; x < rcArea.Width() - 1; ++x)
                        nInk += screen.At(x, y) != clrFill ? 1 : 0;
                EXPECT_EQ(nInk, 16);
                afxtest::DibCanvas c(60, 40, RGB(1, 2, 3));
                const RECT a = {10, 5, 40, 25}, m = {0, 25, 60, 40};
                pm->PaintJoinedMenuBorder(*CDC::FromHandle(c.hDC), a, m, 1, pMenu);
                EXPECT_EQ(c.At(25, 15), pm->GetColor(2001));
                EXPECT_EQ(c.At(10, 15), pm->GetColor(2008));
            }
        }
        CExtPopupMenuWnd::CancelMenuTracking();
        ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

/////////////////////////////////////////////////////////////////////////////
// A button menu closed by code

// The chevron's menu, a drop-down button's menu and a menu-bar menu, each
// closed by CancelMenuTracking: the bars keep no tracked button, and a real
// click on the same button opens its menu again.
TEST(ButtonMenu, ClosedByCodeItsButtonOpensItAgainOnTheNextClick)
{
    ParkPointerAfter park;
    MenuFixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    ASSERT_TRUE(f.bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true));
    f.Show();
    struct Case
    {
        const char* name;
        CExtToolControlBar* pBar;
        int nButton;
    };
    const Case cases[] = {
        {"chevron", &f.bar, f.bar.GetButtonsCount() - 1}, {"drop-down button", &f.bar, 4}, {"menu bar", &f.menuBar, 1}};
    for (const Case& cs : cases) {
        for (int nRound = 0; nRound < 2; ++nRound) {
            f.Click(*cs.pBar, cs.nButton);
            if (ShownMenu(&f.frame) == NULL) {
                ADD_FAILURE() << cs.name << " did not open in round " << nRound;
                CExtToolControlBar::CancelAllMenuTracking();
                break;
            }
            EXPECT_EQ(cs.pBar->GetMenuTrackingButton(), cs.nButton) << cs.name;
            EXPECT_TRUE(CExtToolControlBar::g_bMenuTracking) << cs.name;
            CExtPopupMenuWnd::CancelMenuTracking();
            ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); })) << cs.name;
            PumpFrame(&f.frame, 30);
            EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking) << cs.name;
            EXPECT_EQ(cs.pBar->GetMenuTrackingButton(), -1) << cs.name;
            EXPECT_EQ(cs.pBar->GetButtonStyle(cs.nButton) & TBBS_PRESSED, 0u) << cs.name;
        }
    }
    EXPECT_TRUE(f.frame.m_commands.empty());
    ::DestroyMenu(hMenu);
}

// A button's menu that ends with the pointer moved off the button, or by a
// double click on the button, leaves the bar no remembered button: while
// another popup menu tracks, the next real click on the button opens its menu
// (a remembered button would take the click as closing its own menu).
TEST(ButtonMenu, EndedOffItsButtonOrByDoubleClickItsButtonOpensItWhileAnotherMenuTracks)
{
    ParkPointerAfter park;
    // The second press of the double click follows the opening of the menu,
    // which may take long on a loaded machine.
    struct DoubleClickTime
    {
        UINT nOld = ::GetDoubleClickTime();
        DoubleClickTime() { ::SetDoubleClickTime(1500); }
        ~DoubleClickTime() { ::SetDoubleClickTime(nOld); }
    } dblClickTime;
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    HMENU hMenu = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_TEST_DROPMENU));
    ASSERT_TRUE(f.bar.SetButtonMenu(4, ::GetSubMenu(hMenu, 0), false, false, true));
    f.Show();
    CRect rcClient;
    f.frame.GetClientRect(&rcClient);
    f.frame.ClientToScreen(&rcClient);
    // Off the button and off its menu (which hangs below the button).
    const CPoint ptAway(rcClient.right - 30, rcClient.bottom - 30);
    const struct Case
    {
        const char* name;
        bool bDoubleClick;
    } cases[] = {{"Escape with the pointer off the button", false}, {"double click on the button", true}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        f.Click(f.bar, 4);
        ASSERT_TRUE(ShownMenu(&f.frame) != NULL);
        ASSERT_EQ(f.bar.GetMenuTrackingButton(), 4);
        if (cs.bDoubleClick) {
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_MOUSE;
            in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
            ::SendInput(2, in, sizeof(INPUT));
        } else {
            ::SetCursorPos(ptAway.x, ptAway.y);
            PumpFrameUntil(&f.frame, [ptAway] {
                POINT p = {};
                return ::GetCursorPos(&p) && p.x == ptAway.x && p.y == ptAway.y;
            });
            PumpFrame(&f.frame, 30);
            f.Tap(VK_ESCAPE);
        }
        ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
        PumpFrame(&f.frame, 60);
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
        EXPECT_EQ(f.bar.GetMenuTrackingButton(), -1);
        // Another menu tracks when the button is clicked.
        CExtPopupMenuWnd* pOther = new CExtPopupMenuWnd;
        ASSERT_TRUE(pOther->CreatePopupMenu(f.frame.m_hWnd));
        ASSERT_TRUE(pOther->LoadMenuResource(f.frame.m_hWnd, IDR_TEST_DROPMENU, true));
        ASSERT_TRUE(pOther->TrackPopupMenu(CExtPopupMenuWnd::TPMX_FORCE_NO_ANIMATION, ptAway.x - 120, ptAway.y - 60));
        ASSERT_TRUE(ShownMenu(&f.frame) == pOther);
        PumpFrame(&f.frame, ::GetDoubleClickTime() + 100); // the next press is a single click
        f.Click(f.bar, 4);
        EXPECT_TRUE(ShownMenu(&f.frame) != NULL);
        EXPECT_EQ(f.bar.GetMenuTrackingButton(), 4);
        EXPECT_TRUE(CExtToolControlBar::g_bMenuTracking);
        CExtPopupMenuWnd::CancelMenuTracking();
        ASSERT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
        PumpFrame(&f.frame, ::GetDoubleClickTime() + 100);
    }
    EXPECT_TRUE(f.frame.m_commands.empty());
    ::DestroyMenu(hMenu);
}

// A menu-bar menu reached with the arrow keys, the pointer elsewhere, is the
// open menu of its item: a real click on the item closes it for good.
TEST(ButtonMenu, MenuReachedByArrowKeyClosesOnAClickOnItsItem)
{
    ParkPointerAfter park;
    MenuFixture f;
    f.Show();
    CRect rcClient;
    f.frame.GetClientRect(&rcClient);
    f.frame.ClientToScreen(&rcClient);
    ::SetCursorPos(rcClient.right - 30, rcClient.bottom - 30);
    PumpFrame(&f.frame, 50);
    f.Tap(VK_MENU);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.IsFlatTracking(); }));
    f.Tap(VK_DOWN);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    f.Tap(VK_RIGHT);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, [&f] { return f.menuBar.GetMenuTrackingButton() == 1; }));
    ASSERT_TRUE(ShownMenu(&f.frame) != NULL);
    f.Click(f.menuBar, 1);
    EXPECT_TRUE(PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); }));
    PumpFrame(&f.frame, 200);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(f.menuBar.GetMenuTrackingButton(), -1);
    EXPECT_TRUE(f.frame.m_commands.empty());
}

// Every caption button of a floating tool bar and of a floating resizable bar
// is at least as large as its glyph and shows the glyph on screen, in the
// plain, XP, Office 2003 and Office 2007 looks.
TEST(CaptionButtons, FloatingBarsCaptionButtonsShowTheirGlyphs)
{
    ParkPointerAfter park;
    CRuntimeClass* const themes[] = {RUNTIME_CLASS(CExtPaintManager), RUNTIME_CLASS(CExtPaintManagerXP),
                                     RUNTIME_CLASS(CExtPaintManagerOffice2003),
                                     RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)};
    for (CRuntimeClass* pTheme : themes) {
        SCOPED_TRACE(pTheme->m_lpszClassName);
        ToolkitDockFixture f;
        ASSERT_TRUE(f.m_bReady);
        g_PaintManager.InstallPaintManager((CExtPaintManager*)pTheme->CreateObject());
        CExtControlBar sizable;
        ASSERT_TRUE(sizable.Create(_T("Fenster"), &f.frame, 4101,
                                   WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC));
        sizable.EnableDocking(CBRS_ALIGN_ANY);
        sizable.m_sizeFloating = CSize(160, 90);
        CRect rcFrame;
        f.frame.GetWindowRect(&rcFrame);
        f.frame.FloatControlBar(&f.bar2, CPoint(rcFrame.left + 40, rcFrame.bottom - 120));
        sizable.FloatControlBar(rcFrame.left + 260, rcFrame.bottom - 120);
        PumpFrame(&f.frame, 50);
        CExtControlBar* const bars[] = {&f.bar2, &sizable};
        for (CExtControlBar* pBar : bars) {
            SCOPED_TRACE(pBar->IsFixedMode() ? "tool bar" : "resizable bar");
            ASSERT_TRUE(pBar->IsFloating());
            CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame());
            ASSERT_TRUE(pMini != NULL);
            pMini->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
            ASSERT_TRUE(PumpFrameUntil(&f.frame, [pBar] { return pBar->GetNcAreaButton(0)->OnQueryVisibility(); }));
            PumpFrame(&f.frame, 100);
            CRect rcMini;
            pMini->GetWindowRect(&rcMini);
            int nVisible = 0;
            for (int i = 0; i < pBar->GetNcAreaButtonCount(); ++i) {
                CExtBarNcAreaButton* pButton = pBar->GetNcAreaButton(i);
                if (!pButton->OnQueryVisibility())
                    continue;
                ++nVisible;
                const bool bMenu = pButton->IsKindOf(RUNTIME_CLASS(CExtBarNcAreaButtonMenu));
                SCOPED_TRACE(bMenu ? "options" : "close");
                const CRect rc = pButton->GetRect();
                EXPECT_GE(rc.Width(), 9);
                EXPECT_GE(rc.Height(), 9);
                ASSERT_TRUE(CRect(pMini->m_rcCaptionArea).PtInRect(rc.TopLeft()));
                // The button's inside on screen: the face is its most common
                // colour, the glyph the pixels of any other.
                CRect rcIn(rc);
                rcIn.DeflateRect(1, 1);
                rcIn.OffsetRect(rcMini.TopLeft());
                afxtest::DibCanvas screen(rcIn.Width(), rcIn.Height(), RGB(1, 2, 3));
                HDC hScreen = ::GetDC(NULL);
                ::BitBlt(screen.hDC, 0, 0, rcIn.Width(), rcIn.Height(), hScreen, rcIn.left, rcIn.top, SRCCOPY);
                ::ReleaseDC(NULL, hScreen);
                std::map<COLORREF, int> counts;
                for (int y = 0; y < rcIn.Height(); ++y)
                    for (int x = 0; x < rcIn.Width(); ++x)
                        ++counts[screen.At(x, y)];
                int nFace = 0;
                for (const auto& c : counts)
                    nFace = std::max(nFace, c.second);
                const int nInk = rcIn.Width() * rcIn.Height() - nFace;
                // The options triangle has 16 cells; a close cross at least 18
                // inside the button's border.
                if (bMenu)
                    EXPECT_EQ(nInk, 16);
                else
                    EXPECT_GE(nInk, 18);
            }
            EXPECT_EQ(nVisible, pBar->IsFixedMode() ? 2 : 1);
        }
        SaveShot(&f.frame, (std::string("caption_buttons_") + pTheme->m_lpszClassName).c_str());
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The chevron menu of a narrowed bar, before and with the pointer on its
// first item, saved for review when VELK_SHOT_DIR names a folder.
// A bar docked at the left, a second one floating and wrapped into rows,
// and the tip of a hovered button in the toolkit's tip window.
TEST(ToolBarShot, SideBarWrappedFloatingBarAndAButtonTip)
{
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir == NULL || *pDir == 0)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    Fixture f(420);
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.frame.DockControlBar(&f.bar, AFX_IDW_DOCKBAR_LEFT);
    CExtToolControlBar bar2;
    ASSERT_TRUE(f.AddToolBar(bar2, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR));
    f.Show();
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    f.frame.FloatControlBar(&bar2, CPoint(rcFrame.left + 120, rcFrame.top + 120));
    PumpFrame(&f.frame, 50);
    ASSERT_TRUE(bar2.IsFloating());
    bar2.CalcDynamicLayout(70, LM_HORZ | LM_COMMIT);
    static_cast<CFrameWnd*>(bar2.GetParentFrame())->RecalcLayout();
    PumpFrame(&f.frame, 100);
    CRect rc = f.bar.GetButton(1)->Rect();
    f.bar.ClientToScreen(&rc);
    f.PointAt(rc.CenterPoint(), f.bar.m_hWnd);
    f.PointAt(rc.CenterPoint() + CPoint(1, 0), f.bar.m_hWnd);
    CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.GetTipWnd();
    PumpFrameUntil(&f.frame, [&] { return pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible(); });
    PumpFrame(&f.frame, 400);
    CRect rcAll(rcFrame);
    rcAll.InflateRect(0, 0, 12, 12);
    const std::string strLang = getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx";
    EXPECT_TRUE(afxtest::SaveScreenBmp(rcAll, rcAll.Width(), rcAll.Height(),
                                       std::string(pDir) + "/side_floating_tip_" + strLang + ".bmp"));
}

namespace {

// The rows a bar's buttons stand in; none is hidden and each lies across the
// bar's client area (a docked bar in multi-row mode moves its rows down by a
// pixel or two: only a floating bar's buttons lie wholly inside).
int RowsOfShownButtons(CExtToolControlBar& bar)
{
    CRect rcClient;
    bar.GetClientRect(&rcClient);
    std::set<int> rows;
    for (int i = 0; i < bar.GetButtonsCount(); ++i) {
        CExtBarButton* p = bar.GetButton(i);
        if (p->IsSeparator() || bar.IsChevronAt(i))
            continue;
        EXPECT_TRUE(p->IsVisible()) << bar.GetDlgCtrlID() << " " << i;
        CRect rc = p->Rect();
        bool bInside = rc.left >= rcClient.left && rc.right <= rcClient.right && rc.top >= rcClient.top
                       && (rc.bottom <= rcClient.bottom || (!bar.IsFloating() && rc.top < rcClient.bottom));
        EXPECT_TRUE(bInside) << bar.GetDlgCtrlID() << " " << i << ": " << rc.left << "," << rc.top << " "
                             << rc.Width() << "x" << rc.Height() << " in " << rcClient.Width() << "x"
                             << rcClient.Height();
        rows.insert(rc.top);
    }
    return (int)rows.size();
}

} // namespace

// In the native and an Office look, with the toolkit's docking: a bar
// floating in its mini frame in one row, a second one floating narrow and
// wrapped into rows, and a multi-row bar docked in a narrow frame, none
// hiding a button; saved for review when VELK_SHOT_DIR names a folder.
TEST(ToolBarShot, FloatingAndWrappedBarsInTheLooks)
{
    const struct
    {
        CRuntimeClass* pLook;
        const char* pszName;
    } looks[] = {{RUNTIME_CLASS(CExtPaintManagerNativeXP), "native"},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue), "office2010"}};
    const char* pDir = getenv("VELK_SHOT_DIR");
    const std::string strLang = getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx";
    for (const auto& look : looks) {
        SCOPED_TRACE(look.pszName);
        Fixture f(300);
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&f.frame, CBRS_ALIGN_ANY, true));
        g_PaintManager.InstallPaintManager((CExtPaintManager*)look.pLook->CreateObject());
        CMultiRowBar docked;
        ASSERT_TRUE(f.AddToolBar(docked, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
        CExtToolControlBar wide, narrow;
        // Ids clear of the status bar's (the frame sets its text).
        ASSERT_TRUE(f.AddToolBar(wide, AFX_IDW_TOOLBAR + 5, IDR_TEST_TOOLBAR));
        ASSERT_TRUE(f.AddToolBar(narrow, AFX_IDW_TOOLBAR + 6, IDR_TEST_TOOLBAR));
        f.Show();
        CRect rcFrame;
        f.frame.GetWindowRect(&rcFrame);
        // Below the frame: the other language's run has the right half.
        f.frame.FloatControlBar(&wide, CPoint(rcFrame.left, rcFrame.bottom + 20));
        f.frame.FloatControlBar(&narrow, CPoint(rcFrame.left + 160, rcFrame.bottom + 90));
        PumpFrame(&f.frame, 50);
        ASSERT_TRUE(wide.IsFloating());
        ASSERT_TRUE(narrow.IsFloating());
        narrow.CalcDynamicLayout(70, LM_HORZ | LM_COMMIT);
        static_cast<CFrameWnd*>(narrow.GetParentFrame())->RecalcLayout();
        // The docked bar's frame narrowed below the bar's one-row width.
        f.frame.SetWindowPos(NULL, 0, 0, 150, rcFrame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        f.frame.RecalcLayout();
        PumpFrame(&f.frame, 200);
        for (CExtToolControlBar* pBar : {&wide, &narrow}) {
            CWnd* pMini = pBar->GetParentFrame();
            ASSERT_TRUE(pMini != NULL && pMini != &f.frame);
            EXPECT_TRUE(pMini->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)));
            EXPECT_TRUE(pMini->IsWindowVisible());
        }
        EXPECT_EQ(RowsOfShownButtons(wide), 1);
        EXPECT_GE(RowsOfShownButtons(narrow), 2);
        EXPECT_FALSE(docked.IsFloating());
        EXPECT_GE(RowsOfShownButtons(docked), 2);
        // The pointer off the bars: no hovered button in the picture.
        ::SetCursorPos(rcFrame.left + 100, rcFrame.top + 200);
        PumpFrame(&f.frame, 100);
        if (pDir != NULL && *pDir != 0) {
            CRect rcAll;
            f.frame.GetWindowRect(&rcAll);
            for (CExtToolControlBar* pBar : {&wide, &narrow}) {
                CRect rcMini;
                pBar->GetParentFrame()->GetWindowRect(&rcMini);
                rcAll.UnionRect(&rcAll, &rcMini);
            }
            rcAll.InflateRect(4, 4);
            EXPECT_TRUE(afxtest::SaveScreenBmp(rcAll, rcAll.Width(), rcAll.Height(),
                                               std::string(pDir) + "/floating_wrapped_" + look.pszName + "_"
                                                   + strLang + ".bmp"));
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(ToolBarShot, ChevronMenuOfANarrowedBar)
{
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir == NULL || *pDir == 0)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    Fixture f(420);
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    int nNeeded = f.bar.GetButton(1)->Rect().right + f.bar.GetRightButton()->Rect().Width() + 4;
    CRect rcWnd, rcClient, rcBar, rcBarClient;
    f.frame.GetWindowRect(&rcWnd);
    f.frame.GetClientRect(&rcClient);
    f.bar.GetWindowRect(&rcBar);
    f.bar.GetClientRect(&rcBarClient);
    f.frame.SetWindowPos(NULL, 0, 0, nNeeded + rcBar.Width() - rcBarClient.Width() + rcWnd.Width() - rcClient.Width(),
                         rcWnd.Height(), SWP_NOMOVE | SWP_NOZORDER);
    f.frame.RecalcLayout();
    PumpFrame(&f.frame, 50);
    f.Click(f.bar, f.bar.GetButtonsCount() - 1);
    ASSERT_TRUE(PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened));
    PumpFrame(&f.frame, 500);
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pMenu != NULL);
    CRect rcMenu;
    pMenu->GetWindowRect(&rcMenu);
    CRect rcAll(rcWnd.left, rcWnd.top, std::max(rcMenu.right, rcWnd.right), std::max(rcMenu.bottom, rcWnd.bottom));
    rcAll.InflateRect(0, 0, 12, 12);
    const std::string strLang = getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx";
    EXPECT_TRUE(afxtest::SaveScreenBmp(rcAll, rcAll.Width(), rcAll.Height(),
                                       std::string(pDir) + "/chevron_" + strLang + ".bmp"));
    RECT rcItem;
    pMenu->GetItemRect(0, rcItem);
    CPoint pt((rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2);
    pMenu->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    PumpFrame(&f.frame, 500);
    EXPECT_TRUE(afxtest::SaveScreenBmp(rcAll, rcAll.Width(), rcAll.Height(),
                                       std::string(pDir) + "/chevron_hover_" + strLang + ".bmp"));
    CExtPopupMenuWnd::CancelMenuTracking();
}


namespace {

// Notes the left presses that the control bar is told of, and whether the
// pressed button was already pressed then.
class CPressNotingBar : public CExtToolControlBar
{
public:
    std::vector<CPoint> m_presses;
    int m_nPressedWhenNotified = -2;
    void OnLeftPressStarting(UINT nFlags, CPoint point) override
    {
        m_presses.push_back(point);
        m_nPressedWhenNotified = GetPressedButton();
        CExtToolControlBar::OnLeftPressStarting(nFlags, point);
    }
};

} // namespace

// A left press on a button tells the control bar first, before the button is
// pressed.
TEST(ToolBar, ALeftPressIsToldToTheControlBarBeforeTheButtonActs)
{
    Fixture f;
    CPressNotingBar bar;
    ASSERT_TRUE(f.AddToolBar(bar, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR));
    f.Show();
    const int nIndex = bar.CommandToIndex(ID_TB_NEW);
    CRect rc = bar.GetButton(nIndex)->Rect();
    f.Click(bar, nIndex);
    ASSERT_EQ(bar.m_presses.size(), 1u);
    EXPECT_EQ(bar.m_presses[0], rc.CenterPoint());
    EXPECT_EQ(bar.m_nPressedWhenNotified, -1);
}

namespace {

// A tool bar that keeps a caption of its own while it floats.
class CCaptionedFloatingBar : public CExtToolControlBar
{
public:
    bool IsBarWithGripper(bool* pbCaptionAtTop = NULL, bool* pbWithText = NULL) const override
    {
        if (!IsFloating())
            return CExtToolControlBar::IsBarWithGripper(pbCaptionAtTop, pbWithText);
        if (pbCaptionAtTop != NULL)
            *pbCaptionAtTop = true;
        return true;
    }
    CRect GetNcGripperRect() const override
    {
        return IsFloating() ? CRect(0, 0, 90, 14) : CExtToolControlBar::GetNcGripperRect();
    }
};

} // namespace

// A floating tool bar with a caption of its own is taller by the caption's
// smaller side than one without.
TEST(ToolBar, AFloatingBarWithItsOwnCaptionGrowsByIt)
{
    Fixture f;
    CCaptionedFloatingBar captioned;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    ASSERT_TRUE(f.AddToolBar(captioned, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR));
    f.Show();
    CRect rcFrame;
    f.frame.GetWindowRect(&rcFrame);
    f.frame.FloatControlBar(&f.bar, CPoint(rcFrame.left + 40, rcFrame.bottom - 150));
    f.frame.FloatControlBar(&captioned, CPoint(rcFrame.left + 300, rcFrame.bottom - 150));
    PumpFrame(&f.frame, 50);
    ASSERT_TRUE(f.bar.IsFloating() && captioned.IsFloating());
    const CSize sizePlain = f.bar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    const CSize sizeCaptioned = captioned.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    EXPECT_EQ(sizeCaptioned.cx, sizePlain.cx);
    EXPECT_EQ(sizeCaptioned.cy, sizePlain.cy + 14);
    EXPECT_EQ(captioned.m_sizeFloating, sizeCaptioned);
}

namespace {

// What the menu bar's frame and the menu bar itself are told around a menu:
// the cookie of each menu the frame is asked to make, and the close notices.
struct MenuNoticeLog
{
    std::vector<LPVOID> cookies;
    int nClosedToBar = 0;
    WNDPROC pfnFrame = NULL, pfnBar = NULL;
};
MenuNoticeLog g_menuNotices;

LRESULT CALLBACK NoticeFrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtPopupMenuWnd::g_nMsgInstantiatePopupMenu && wParam != 0)
        g_menuNotices.cookies.push_back(((CExtPopupMenuWnd::InstantiateRequest*)wParam)->m_pCookie);
    return ::CallWindowProc(g_menuNotices.pfnFrame, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK NoticeBarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed)
        ++g_menuNotices.nClosedToBar;
    return ::CallWindowProc(g_menuNotices.pfnBar, hWnd, message, wParam, lParam);
}

} // namespace

// A right click into the MDI client's empty area shows the bars menu made
// for the menu bar, with the bar as its cookie; closing it tells the bar.
TEST(MdiButtons, TheClientAreasBarsMenuBelongsToTheMenuBarAndTellsItWhenItCloses)
{
    MdiFixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    g_menuNotices = MenuNoticeLog();
    g_menuNotices.pfnFrame = (WNDPROC)::SetWindowLongPtr(f.frame.m_hWnd, GWLP_WNDPROC, (LONG_PTR)NoticeFrameProc);
    g_menuNotices.pfnBar = (WNDPROC)::SetWindowLongPtr(f.menuBar.m_hWnd, GWLP_WNDPROC, (LONG_PTR)NoticeBarProc);
    CRect rcClient;
    ::GetWindowRect(f.hClient, &rcClient);
    const CPoint pt(rcClient.CenterPoint());
    f.PointAt(pt, f.hClient);
    f.Button(MOUSEEVENTF_RIGHTDOWN, 40);
    f.Button(MOUSEEVENTF_RIGHTUP, 60);
    const bool bOpened = PumpFrameUntil(&f.frame, menutest::IsTrackingAndOpened);
    if (bOpened)
        f.Tap(VK_ESCAPE);
    PumpFrameUntil(&f.frame, [] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    PumpFrame(&f.frame, 50);
    ::SetWindowLongPtr(f.menuBar.m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_menuNotices.pfnBar);
    ::SetWindowLongPtr(f.frame.m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_menuNotices.pfnFrame);
    ASSERT_TRUE(bOpened);
    ASSERT_FALSE(g_menuNotices.cookies.empty());
    EXPECT_EQ(g_menuNotices.cookies[0], (LPVOID)&f.menuBar);
    EXPECT_GE(g_menuNotices.nClosedToBar, 1);
}

// Asked as a control bar, a tool bar answers its own smallest docked size and
// its layout-changed flag.
TEST(ToolBar, AsAControlBarTheToolBarAnswersItsMinimalDockedSizeAndLayoutChange)
{
    Fixture f;
    ASSERT_TRUE(f.AddToolBar(f.bar, AFX_IDW_TOOLBAR, IDR_TEST_TOOLBAR));
    f.Show();
    CExtControlBar* pBar = &f.bar;
    const CSize sizeMin = pBar->CalcMinDockedSize(true);
    EXPECT_EQ(sizeMin, f.bar.CExtToolControlBar::CalcMinDockedSize(true));
    EXPECT_NE(sizeMin, f.bar.CExtControlBar::CalcMinDockedSize(true));
    EXPECT_FALSE(pBar->IsBarLayoutChanged());
}

namespace {
// A program's bar with a button-up handler of its own in its message map:
// it notes how many commands the frame had when it ran, then lets the bar
// handle the release.
class CReleaseWatchingBar : public CExtToolControlBar
{
public:
    explicit CReleaseWatchingBar(CTestFrame& frame) : m_frame(frame) {}
    std::vector<size_t> m_commandsAtRelease;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point)
    {
        m_commandsAtRelease.push_back(m_frame.m_commands.size());
        CExtToolControlBar::OnLButtonUp(nFlags, point);
    }
    DECLARE_MESSAGE_MAP()

private:
    CTestFrame& m_frame;
};

BEGIN_MESSAGE_MAP(CReleaseWatchingBar, CExtToolControlBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()
} // namespace

TEST(ToolBar, ReleaseReachesTheDerivedBarsMapBeforeTheButtonRuns)
{
    Fixture f;
    CReleaseWatchingBar bar(f.frame);
    ASSERT_TRUE(f.AddToolBar(bar, AFX_IDW_TOOLBAR + 1, IDR_TEST_TOOLBAR));
    f.Show();
    f.Click(bar, 0);
    ASSERT_EQ(bar.m_commandsAtRelease.size(), 1u);
    EXPECT_EQ(bar.m_commandsAtRelease[0], 0u) << "the derived handler runs before the button's command";
    EXPECT_EQ(f.frame.Count(ID_TB_NEW), 1) << "the bar's own handling still runs";
    EXPECT_FALSE(bar.GetButton(0)->IsPushed());
}
