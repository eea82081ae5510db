// Popup menus under Wine: building from menu resources, the layout through
// the theme, placement at screen edges, tracking with the result or a
// posted command, keyboard and mouse navigation driven through the site's
// hook procedures, command-UI updates, painting, and a screenshot.
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/ExtPopupColorMenuWnd.h"

#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtSoundPlayer.h"
#include "toolkit/menus/tests/MenuTestUtil.h"
#include <afxgdiscope.h>

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtBitmap.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/DisplayRunLock.h"
#include "platform/afx/testing/MessageRecorder.h"
#include "platform/afx/testing/RealInput.h"
#include "platform/afx/testing/TextContrast.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

const LPCTSTR PROFILE = _T("PopupMenuTests");

// Both language runs share the display: each keeps its windows in its own half.
int X0()
{
    const char* p = getenv("VELK_LANG");
    return (p != NULL && strcmp(p, "en") == 0) ? 420 : 0;
}

// The language runs share one display with each other and with the other GUI test programs.
::testing::Environment* const g_pDisplayLock = ::testing::AddGlobalTestEnvironment(new CDisplayRunLock);

// A theme with its own menu metrics that records the menu painters.
class CMenuPM : public CExtPaintManager
{
public:
    struct Item
    {
        CString m_sText;
        BYTE m_nFlags;
        RECT m_rc;
        BYTE m_nFlags2;
    };
    std::vector<Item> m_items;
    int m_nSeparators = 0, m_nBorders = 0;
    int GetMenuSeparatorHeight() const override { return 7; }
    bool m_bCombine = false;
    bool IsMenuCombinedWithExcludeArea(CObject*) override { return m_bCombine; }
    RECT GetPopupMenuBorders(RECT& rc, CObject*, LPARAM) override
    {
        ::SetRect(&rc, 3, 3, 3, 3);
        return rc;
    }
    void PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data) override
    {
        m_items.push_back(Item{data.Text, data.Flags, data.ItemRect, data.Flags2});
        CExtPaintManager::PaintMenuItemFull(dc, data);
    }
    void PaintMenuItemSeparator(CDC& dc, const RECT& rc, int n, bool b1, bool b2, CObject* p, LPARAM l) override
    {
        ++m_nSeparators;
        CExtPaintManager::PaintMenuItemSeparator(dc, rc, n, b1, b2, p, l);
    }
    void PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* p, LPARAM l) override
    {
        ++m_nBorders;
        CExtPaintManager::PaintPopupMenuBorder(dc, rc, p, l);
    }
    // Button-like items: text, hover, pushed, enabled, painted into the menu.
    struct Button
    {
        CString m_sText;
        bool m_bHover, m_bPushed, m_bEnabled, m_bIntoMenu;
    };
    std::vector<Button> m_buttons;
    // The last button-like item painted with this text, or null.
    const Button* LastButton(LPCTSTR lpszText) const
    {
        const Button* pFound = NULL;
        for (const Button& b : m_buttons)
            if (b.m_sText == lpszText)
                pFound = &b;
        return pFound;
    }
    int m_nCaptions = 0;
    // The caption band's size (negative: the base theme's) and how often it was asked.
    SIZE m_szCaption = {-1, -1};
    int m_nCaptionSizeCalls = 0;
    SIZE CalcCaptionTextSize(CaptionTextSizeData_t data) override
    {
        ++m_nCaptionSizeCalls;
        if (m_szCaption.cx < 0)
            return CExtPaintManager::CalcCaptionTextSize(data);
        data.Size = m_szCaption;
        return data.Size;
    }
    void PaintDockingCaptionText(CDC& dc, const RECT& rc, LPCTSTR lpszText, CObject* pHelper, LPARAM lParam) override
    {
        ++m_nCaptions;
        CExtPaintManager::PaintDockingCaptionText(dc, rc, lpszText, pHelper, lParam);
    }
    // Hover of the expand item and of the scroll buttons, in painting order.
    std::vector<bool> m_serviceHover;
    void PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool bHover, CObject* p, LPARAM l) override
    {
        m_serviceHover.push_back(bHover);
        CExtPaintManager::PaintMenuExpandItem(dc, rc, bPressed, bHover, p, l);
    }
    void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override
    {
        m_buttons.push_back(Button{data.text, data.hover, data.pushed, data.enabled, data.transparentBackground});
        CExtPaintManager::PaintPushButton(dc, data);
    }
    void Clear()
    {
        m_buttons.clear();
        m_serviceHover.clear();
        m_nCaptions = 0;
        m_items.clear();
        m_nSeparators = m_nBorders = 0;
    }
};

// The test programs share one display with other programs that take the
// activation at any time; their menus stay open when that happens (a menu
// of the program closes on deactivation as it should, see the base class).
class CStayOpenMenu : public CExtPopupMenuWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATEAPP)
            return 0;
        return CExtPopupMenuWnd::WindowProc(message, wParam, lParam);
    }
};

// A white (or other stock brush's) top-most window of 400 x 400 pixels for shadows to fall on.
bool CreateWhiteBelow(CWnd& below, int x, int y, int nStockBrush = WHITE_BRUSH)
{
    if (!below.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                        AfxRegisterWndClass(0, NULL, (HBRUSH)::GetStockObject(nStockBrush)), _T(""),
                        WS_POPUP | WS_VISIBLE, x, y, 400, 400, NULL, NULL))
        return false;
    below.UpdateWindow();
    afxtest::PumpFor(50);
    // A shadow is made from what the screen shows: the window must be there
    // first (on a busy display it may come later than its paint).
    LOGBRUSH lb = {};
    ::GetObject(::GetStockObject(nStockBrush), sizeof(lb), &lb);
    return afxtest::PumpUntil(
        [&] {
            HDC hScreen = ::GetDC(NULL);
            const COLORREF clr = ::GetPixel(hScreen, x + 200, y + 200);
            ::ReleaseDC(NULL, hScreen);
            return clr == lb.lbColor;
        },
        3000);
}

// The screen pixel at pt turns from white to a shadow's tone.
void ExpectShadowAt(POINT pt)
{
    COLORREF clr = CLR_INVALID;
    afxtest::PumpUntil(
        [&] {
            HDC hScreen = ::GetDC(NULL);
            clr = ::GetPixel(hScreen, pt.x, pt.y);
            ::ReleaseDC(NULL, hScreen);
            return clr != RGB(255, 255, 255);
        },
        3000);
    for (int c : {GetRValue(clr), GetGValue(clr), GetBValue(clr)}) {
        EXPECT_GT(c, 120) << "shadow at " << pt.x << "," << pt.y << ": " << std::hex << clr;
        EXPECT_LT(c, 245) << "no shadow at " << pt.x << "," << pt.y;
    }
}

// The command receiver: logs commands, answers the command-UI updates.
class CReceiverWnd : public CWnd
{
public:
    afxtest::MessageRecorder m_log;
    bool m_bEnableSecond = false, m_bCheckThird = false;
    int m_nClosed = 0;
    int m_nExpanded = 0;
    int m_nPaints = 0;
    int m_nPrepareTop = 0, m_nPrepareLevel = 0;
    BYTE m_nPrepareAnswer = 0;
    UINT m_nSwallowKey = 0; // a key the receiver handles itself
    std::vector<UINT> m_arrKeysOffered; // the keys the menus offered for translation
    UINT m_nDrawItemId = 0; // the item the receiver draws itself
    int m_nDrawnByReceiver = 0;
    std::vector<std::pair<DWORD, RECT>> m_footerPaints; // footer buttons painted here
    std::vector<DWORD> m_footerPresses;
    std::vector<int> m_tearOffStages; // stages of the tear-off notifications, in order
    HWND m_hWndTearOffBar = NULL;     // handed to a tear-off at its start
    bool Create()
    {
        return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)),
                        _T("Receiver"), WS_OVERLAPPEDWINDOW, X0() + 40, 40, 300, 200, NULL, 0)
                   != FALSE
               && (ShowWindow(SW_SHOWNOACTIVATE), true);
    }
    UINT LastCommand(UINT nMessage = WM_COMMAND) const
    {
        const afxtest::RecordedMessage* p = m_log.Last(nMessage);
        return p != nullptr ? (UINT)LOWORD(p->wParam) : 0;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND || message == WM_SYSCOMMAND) {
            m_log.Record(message, wParam);
            if (message == WM_COMMAND)
                return 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed)
            ++m_nClosed;
        if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded)
            ++m_nExpanded;
        if (message == WM_PAINT)
            ++m_nPaints;
        if (message == CExtPopupMenuWnd::g_nMsgInstantiatePopupMenu) {
            ((CExtPopupMenuWnd::InstantiateRequest*)wParam)->m_pResult = new CStayOpenMenu;
            return 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgPrepareMenu) {
            ++m_nPrepareTop;
            ((CExtPopupMenuWnd::PrepareMenuData*)wParam)->m_nResult |= m_nPrepareAnswer;
            return 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel) {
            ++m_nPrepareLevel;
            return 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgTranslateKeyboardEvent)
            m_arrKeysOffered.push_back(((CExtPopupMenuWnd::TranslateEventData*)wParam)->m_nKeyOrMessage);
        if (message == CExtPopupMenuWnd::g_nMsgTranslateKeyboardEvent) {
            auto* p = (CExtPopupMenuWnd::TranslateEventData*)wParam;
            if (p->m_nKeyOrMessage == m_nSwallowKey)
                p->m_nFlags |= CExtPopupMenuWnd::TranslateEventData::HANDLED;
            return 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery) {
            auto* p = (CExtPopupMenuWnd::FooterButtonData*)wParam;
            p->m_nFlags |= CExtPopupMenuWnd::FooterButtonData::ANSWERED;
            if (p->m_pDC == NULL)
                p->m_nWidth = p->m_dwButtonFlag == CExtPopupMenuWnd::TPMX_FOOTER_BUTTON2 ? 70 : 40;
            else {
                p->m_pDC->FillSolidRect(&p->m_rcButton, RGB(200, 0, 0));
                m_footerPaints.emplace_back(p->m_dwButtonFlag, p->m_rcButton);
            }
            return 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation) {
            auto* p = (CExtPopupMenuWnd::FooterButtonInvocation*)wParam;
            p->m_nFlags |= 0x01;
            m_footerPresses.push_back(p->m_dwButtonFlag);
            return 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgTearOff) {
            auto* p = (CExtPopupMenuWnd::TEAROFFNOTIFICATON*)wParam;
            m_tearOffStages.push_back(p->m_nStage);
            if (p->m_nStage == 0)
                p->m_hWndBar = m_hWndTearOffBar;
            return 0;
        }
        if (message == CExtPopupMenuWnd::g_nMsgPopupDrawItem) {
            auto* p = (CExtPopupMenuWnd::DrawItemData*)lParam;
            if (p->m_pItem != NULL && p->m_pItem->m_nCmdID == m_nDrawItemId) {
                ++m_nDrawnByReceiver;
                return 1;
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The file menu's commands keep the states of the menu resource.
    void OnUpdateFile(CCmdUI* p)
    {
        p->Enable(p->m_nID != 2202);
        if (p->m_nID == 2203)
            p->SetCheck(1);
        if (p->m_nID == 2204)
            p->SetRadio(TRUE);
    }
    void OnUpdateFirst(CCmdUI* p) { p->Enable(TRUE); }
    void OnUpdateSecond(CCmdUI* p) { p->Enable(m_bEnableSecond); }
    void OnUpdateThird(CCmdUI* p)
    {
        p->Enable(TRUE);
        p->SetCheck(m_bCheckThird ? 1 : 0);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReceiverWnd, CWnd)
ON_UPDATE_COMMAND_UI_RANGE(2201, 2211, CReceiverWnd::OnUpdateFile)
ON_UPDATE_COMMAND_UI(2221, CReceiverWnd::OnUpdateFirst)
ON_UPDATE_COMMAND_UI(2222, CReceiverWnd::OnUpdateSecond)
ON_UPDATE_COMMAND_UI(2223, CReceiverWnd::OnUpdateThird)
END_MESSAGE_MAP()

// Pumps one message at a time and asks done() after each: for a sequence of
// messages the test must see one by one (the steps of an animation).
template <class Done>
bool PumpEachMessageUntil(Done done, DWORD dwTimeoutMs)
{
    const ULONGLONG tEnd = ::GetTickCount64() + dwTimeoutMs;
    while (!done()) {
        if (::GetTickCount64() > tEnd)
            return false;
        MSG msg;
        if (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
        }
    }
    return true;
}

class PopupMenu : public ::testing::Test
{
protected:
    CMenuPM* m_pPM = NULL;
    CReceiverWnd m_wnd;
    // The real pointer waits at the middle of the right screen edge, where no test
    // opens a menu: a menu opening under it would take the display's pointer
    // reports as hovering.
    static void ParkPointer()
    {
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) / 2);
    }
    void SetUp() override
    {
        ParkPointer();
        m_pPM = new CMenuPM;
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(m_pPM));
        ASSERT_TRUE(m_wnd.Create());
        ASSERT_TRUE(g_CmdManager->SetupProfile(PROFILE, m_wnd.m_hWnd));
        // A program that is not active loses no activation when another program on the
        // shared display takes it; an open menu would close then (as it should).
        ::SetForegroundWindow(::GetDesktopWindow());
        afxtest::PumpFor(20);
    }
    void TearDown() override
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtPopupMenuWnd::g_bItemContextHelp = false;
        ParkPointer();
        afxtest::PumpFor(20);
        m_wnd.DestroyWindow();
        g_CmdManager->RemoveProfile(PROFILE, true);
        g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
    }
    CExtPopupMenuWnd* NewMenu(UINT nId, bool bNoRef)
    {
        CExtPopupMenuWnd* p = new CStayOpenMenu;
        EXPECT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        EXPECT_TRUE(p->LoadMenuResource(m_wnd.m_hWnd, nId, true, bNoRef));
        return p;
    }
    // A menu of plain items "Item 0", "Item 1", ... (commands from 2300).
    CExtPopupMenuWnd* NewItemsMenu(int nItems)
    {
        CExtPopupMenuWnd* p = new CStayOpenMenu;
        EXPECT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        for (int i = 0; i < nItems; i++) {
            CString s;
            s.Format(_T("Item %d"), i);
            EXPECT_TRUE(p->ItemInsertSpecific(2300 + i, -1, s));
        }
        return p;
    }
    // A popup edit item "&Value" (edit field 60 wide on *pValue, sub-menu "&Ten") and a command "&Other".
    CExtPopupMenuWnd* NewValueMenu(CString* pValue, CExtPopupMenuWnd** ppSub)
    {
        CExtPopupMenuWnd* p = new CStayOpenMenu;
        EXPECT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        *ppSub = new CStayOpenMenu;
        EXPECT_TRUE((*ppSub)->CreatePopupMenu(m_wnd.m_hWnd));
        EXPECT_TRUE((*ppSub)->ItemInsertSpecific(2610, -1, _T("&Ten")));
        EXPECT_TRUE(p->ItemInsertPopup(*ppSub, -1, _T("&Value")));
        EXPECT_TRUE(p->ItemInsertSpecific(2601, -1, _T("&Other")));
        p->ItemGetInfo(0).m_pInplaceValue = pValue;
        p->ItemGetInfo(0).m_nInplaceEditWidth = 60;
        return p;
    }
    // Menu 2200 tracked with the real pointer resting on "Recent" until its
    // sub-menu shows and takes input; null when it did not come so far.
    CExtPopupMenuWnd* TrackWithRecentOpen(CExtPopupMenuWnd*& pSub)
    {
        realinput::Front(m_wnd.m_hWnd);
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        pSub = p->ItemGetPopup(3);
        if (!Track(p, 0, X0() + 150, 150) || !realinput::MoveAbsolute(ItemCenter(p, 3)))
            return NULL;
        CExtPopupMenuWnd* pShown = pSub;
        if (!afxtest::PumpUntil([pShown] { return pShown->GetSafeHwnd() != NULL && pShown->IsWindowVisible(); }, 5000))
            return NULL;
        WaitUntilOpened();
        return p;
    }
    // The screen point in the middle of the menu's expand item; false without one.
    static bool ExpandItemCenter(CExtPopupMenuWnd* p, POINT& pt)
    {
        RECT rc;
        p->GetItemRect(CExtPopupMenuWnd::IDX_EXPAND, rc, false);
        pt = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        p->ClientToScreen(&pt);
        return !::IsRectEmpty(&rc);
    }
    // A menu taller than the work area, tracked at its top, with the pointer
    // resting on its scroll-down area; the scroll ticks then come from the
    // caller alone. Null when it did not come so far.
    CExtPopupMenuWnd* TrackScrollingDown()
    {
        MonitorInfo_t mon;
        CExtPaintManager::GetMonitorAreasFromPoint(mon, POINT{10, 10});
        const RECT area = mon.m_rcWorkArea;
        CExtPopupMenuWnd* p = NewItemsMenu((area.bottom - area.top) / 20 + 60);
        if (!Track(p, 0, X0() + 50, area.top + 10) || !p->IsScrolling())
            return NULL;
        if (!RestOnScrollArea(p, CExtPopupMenuWnd::IDX_SCROLL_DOWN))
            return NULL;
        return p;
    }
    // The pointer rests on a scroll area; the scroll ticks then come from the caller alone.
    static bool RestOnScrollArea(CExtPopupMenuWnd* p, int nCode)
    {
        RECT rc;
        p->GetItemRect(nCode, rc, false);
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        p->ClientToScreen(&pt);
        Mouse(WM_MOUSEMOVE, pt);
        ::KillTimer(p->GetSafeHwnd(), CExtPopupMenuWnd::ID_TIMER_SCROLL);
        return p->GetCurIndex() == nCode;
    }
    // Tracks and waits until the menu has finished opening.
    static bool Track(CExtPopupMenuWnd* p, DWORD dwFlags, int x, int y, LPCRECT prcExclude = NULL, UINT* pResult = NULL)
    {
        BOOL b = p->TrackPopupMenu(dwFlags, x, y, prcExclude, NULL, NULL, pResult);
        WaitUntilOpened();
        return b != FALSE && CExtPopupMenuWnd::GetTrackedMenu() == p;
    }
    // A menu takes input once it (and every menu of the chain) has finished
    // opening; on a busy machine that takes as long as it takes.
    static void WaitUntilOpened() { afxtest::PumpUntil(menutest::IsOpened, 10000); }
    // Once the menu has opened, paints it at once.
    static void PaintNow(CExtPopupMenuWnd* p)
    {
        WaitUntilOpened();
        ::RedrawWindow(p->GetSafeHwnd(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        afxtest::PumpFor(20);
    }
    // Menu 2220 tracked with only 2221 and 2222 as basic commands, so the
    // others hide behind its expand item; null when it could not be tracked.
    CExtPopupMenuWnd* TrackMenuWithExpandItem()
    {
        m_wnd.m_bEnableSecond = true;
        CExtPopupMenuWnd* p = NewMenu(2220, false);
        const UINT basics[] = {2221, 2222, 0};
        if (!g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics) || !Track(p, 0, X0() + 100, 100))
            return NULL;
        return p;
    }
    // With VELK_SHOT_DIR set, a screenshot of the menu (name_<language>.bmp there).
    static void SaveShot(CExtPopupMenuWnd* p, const char* pName)
    {
        const char* pDir = getenv("VELK_SHOT_DIR");
        if (pDir == NULL || *pDir == 0)
            return;
        CRect rc;
        p->GetWindowRect(&rc);
        rc.InflateRect(10, 10);
        rc.IntersectRect(&rc, CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
        const char* pLang = getenv("VELK_LANG");
        std::string path = std::string(pDir) + "/" + pName + "_" + (pLang != NULL ? pLang : "") + ".bmp";
        EXPECT_TRUE(afxtest::SaveScreenBmp(rc, rc.Width(), rc.Height(), path));
    }
    static void Key(UINT vk)
    {
        WaitUntilOpened();
        ::Sleep(25);
        CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, vk, 1);
        afxtest::PumpFor(20);
    }
    static LRESULT Mouse(UINT message, POINT ptScreen)
    {
        WaitUntilOpened();
        // The real pointer goes there too: the display reports it to the hooks
        // whenever a window appears or scrolls under it.
        ::SetCursorPos(ptScreen.x, ptScreen.y);
        MOUSEHOOKSTRUCT mhs;
        memset(&mhs, 0, sizeof(mhs));
        mhs.pt = ptScreen;
        mhs.hwnd = ::WindowFromPoint(ptScreen);
        LRESULT l = CExtPopupMenuSite::MouseHookProc(HC_ACTION, message, (LPARAM)&mhs);
        afxtest::PumpFor(20);
        return l;
    }
    static POINT ItemCenter(CExtPopupMenuWnd* p, int nIndex)
    {
        RECT rc;
        p->GetItemRect(nIndex, rc, true);
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ::ClientToScreen(p->GetSafeHwnd(), &pt);
        return pt;
    }
    static CExtPopupMenuWnd* Top() { return g_PopupMenuSite.GetTopMenu(); }
};

} // namespace

TEST_F(PopupMenu, BuildsItemsFromMenuResource)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    // Two separators in a row give one record.
    ASSERT_EQ(8, p->ItemGetCount());
    struct Case
    {
        UINT nId;
        const char* text;
        const char* accel;
        bool bEnabled, bChecked, bRadio, bDefault;
        TCHAR ch;
    };
    const Case cases[] = {
        {2201, "&Open...", "Ctrl+O", true, false, false, true, 'O'},
        {2202, "&Save", "Ctrl+S", false, false, false, false, 'S'},
        {0, "", "", false, false, false, false, 0},
        {(UINT)-1, "&Recent", "", true, false, false, false, 'R'},
        {2203, "&Checked", "", true, true, false, false, 'C'},
        {2204, "&Radio", "", true, true, false, false, 'R'}, // a radio-check item is built checked
        {0, "", "", false, false, false, false, 0},
        {2205, "E&xit", "", true, false, false, false, 'X'},
    };
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        const CExtPopupMenuWnd::MENUITEMDATA& mi = p->ItemGetInfo(i);
        EXPECT_EQ(cases[i].nId, p->ItemGetCmdID(i));
        EXPECT_STREQ(cases[i].text, (LPCTSTR)p->ItemGetText(i));
        EXPECT_STREQ(cases[i].accel, (LPCTSTR)p->ItemGetAccelText(i));
        EXPECT_EQ(cases[i].bEnabled, p->ItemIsEnabled(i));
        EXPECT_EQ(cases[i].bChecked, mi.IsChecked());
        EXPECT_EQ(cases[i].bRadio, mi.IsRadio());
        EXPECT_EQ(cases[i].bDefault, p->ItemIsDefault(i));
        EXPECT_EQ((DWORD)(BYTE)cases[i].ch, mi.m_cAccessChar);
        EXPECT_TRUE(p->ItemIsDisplayed(i));
    }
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(pSub != NULL);
    EXPECT_EQ(2, pSub->ItemGetCount());
    EXPECT_EQ(p, pSub->GetParentMenu());
    EXPECT_FALSE(pSub->IsTopMenu());
    EXPECT_TRUE(p->IsTopMenu());
    EXPECT_STREQ("&Beta", (LPCTSTR)pSub->ItemGetText(1));
    // Mnemonics: the next match after the start, never the start itself; disabled items never match.
    EXPECT_EQ(3, p->ItemFindByAccessChar('r', -1));
    EXPECT_EQ(5, p->ItemFindByAccessChar('r', 3));
    EXPECT_EQ(3, p->ItemFindByAccessChar('R', 5));
    EXPECT_EQ(-1, p->ItemFindByAccessChar('c', 4));
    EXPECT_EQ(-1, p->ItemFindByAccessChar('s', -1));
    EXPECT_EQ(5, p->ItemFindByText(_T("&Radio"), -1));
    // Bad indexes answer neutrally; the record access throws.
    EXPECT_EQ(0u, p->ItemGetCmdID(99));
    EXPECT_STREQ("", (LPCTSTR)p->ItemGetText(-5));
    bool bThrown = false;
    try {
        p->ItemGetInfo(8);
    } catch (CException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // The export gives a platform menu of the same shape.
    HMENU hMenu = p->ExportToHMENU(true);
    ASSERT_TRUE(hMenu != NULL);
    EXPECT_EQ(8, ::GetMenuItemCount(hMenu));
    EXPECT_EQ(2, ::GetMenuItemCount(::GetSubMenu(hMenu, 3)));
    TCHAR sz[64] = {0};
    ::GetMenuString(hMenu, 0, sz, 63, MF_BYPOSITION);
    EXPECT_STREQ("&Open...\tCtrl+O", sz);
    ::DestroyMenu(hMenu);
    delete p;
}

TEST_F(PopupMenu, SeparatorsAtTheEndsAreNotDisplayed)
{
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(p->ItemInsertSpecific(0));
    ASSERT_TRUE(p->ItemInsertSpecific(2301, -1, _T("&One")));
    ASSERT_TRUE(p->ItemInsertSpecific(0));
    ASSERT_TRUE(p->ItemInsertSpecific(0));
    ASSERT_TRUE(p->ItemInsertSpecific(2302, -1, _T("&Two")));
    ASSERT_TRUE(p->ItemInsertSpecific(0));
    const bool expected[] = {false, true, true, false, true, false};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(expected[i], p->ItemIsDisplayed(i)) << i;
    EXPECT_FALSE(p->ItemInsertSpecific(2303, 99, _T("beyond")));
    EXPECT_EQ(6, p->ItemGetCount());
    EXPECT_EQ(4, p->ItemRemoveAllSeparators());
    EXPECT_EQ(2, p->ItemGetCount());
    delete p;
}

// A failed tracking leaves the menu to its caller only where the menu site
// never took it: a receiver gone before the tracking (never taken) and a
// receiver that cancels the prepared menu (taken and deleted by the site).
TEST_F(PopupMenu, AFailedTrackingLeavesOnlyAMenuTheSiteNeverTookToItsCaller)
{
    const INT_PTR nMenusBefore = g_listPopupMenus.GetCount();
    CWnd wndGone;
    ASSERT_TRUE(wndGone.CreateEx(0, AfxRegisterWndClass(0), _T("gone"), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    CExtPopupMenuWnd* p = new CExtPopupMenuWnd;
    ASSERT_TRUE(p->CreatePopupMenu(wndGone.m_hWnd));
    ASSERT_TRUE(p->ItemInsertSpecific(2301, -1, _T("&One")));
    wndGone.DestroyWindow();
    EXPECT_FALSE(p->TrackPopupMenu(0, 100, 100));
    EXPECT_EQ(g_listPopupMenus.GetCount(), nMenusBefore + 1);
    CExtPopupMenuWnd::DeleteUntrackedMenu(p);
    EXPECT_EQ(g_listPopupMenus.GetCount(), nMenusBefore);

    struct CancellingReceiver : CWnd
    {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == CExtPopupMenuWnd::g_nMsgPrepareMenu) {
                reinterpret_cast<CExtPopupMenuWnd::PrepareMenuData*>(wParam)->m_nResult |=
                    CExtPopupMenuWnd::PrepareMenuData::CANCEL;
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } wndCancel;
    ASSERT_TRUE(wndCancel.CreateEx(0, AfxRegisterWndClass(0), _T("cancel"), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    p = new CExtPopupMenuWnd;
    ASSERT_TRUE(p->CreatePopupMenu(wndCancel.m_hWnd));
    ASSERT_TRUE(p->ItemInsertSpecific(2301, -1, _T("&One")));
    EXPECT_FALSE(p->TrackPopupMenu(0, 100, 100));
    EXPECT_EQ(g_listPopupMenus.GetCount(), nMenusBefore);
    CExtPopupMenuWnd::DeleteUntrackedMenu(p); // gone already: nothing to do
    EXPECT_EQ(g_listPopupMenus.GetCount(), nMenusBefore);
    EXPECT_TRUE(::HeapValidate(::GetProcessHeap(), 0, NULL));
    wndCancel.DestroyWindow();
}

// Built from a platform menu: two separators in a row give one record, and a
// text item without a command id becomes a separator record.
TEST_F(PopupMenu, RepeatedSeparatorsAndItemsWithoutIdBuildSeparators)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 2301, _T("&One"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 2302, _T("&Two"));
    menu.AppendMenu(MF_STRING, 0, _T("No id"));
    menu.AppendMenu(MF_STRING, 2303, _T("T&hree"));
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(p->UpdateFromMenu(m_wnd.m_hWnd, &menu, false, true, true));
    const UINT expected[] = {2301, 0, 2302, 0, 2303};
    ASSERT_EQ(5, p->ItemGetCount());
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(expected[i], p->ItemGetCmdID(i)) << i;
        EXPECT_TRUE(p->ItemIsDisplayed(i)) << i;
    }
    EXPECT_TRUE(p->ItemGetText(3).IsEmpty());
    delete p;
}

TEST_F(PopupMenu, LayoutFollowsTheTheme)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    int nSeparatorsSeen = 0;
    for (int i = 0; i < p->ItemGetCount(); i++) {
        const CExtPopupMenuWnd::MENUITEMDATA& mi = p->ItemGetInfo(i);
        if (mi.IsSeparator()) {
            EXPECT_EQ(7, mi.m_nHeight);
            ++nSeparatorsSeen;
            continue;
        }
        EXPECT_EQ(22, mi.m_nHeight) << i;
        EXPECT_EQ(24, mi.m_nLeftAreaWidth) << i; // the square of the height plus 2
    }
    EXPECT_EQ(2, nSeparatorsSeen);
    // The default item is measured bold and 5 pixels wider: "&Open...Ctrl+O" in the bold font.
    int s = p->GetShadowSize();
    SIZE sz = p->CalcContentSize();
    EXPECT_EQ(3 + 3 + s + p->m_nContentWidth, sz.cx);
    EXPECT_EQ(6 * 23 + 2 * 8, p->m_nContentHeight);
    EXPECT_EQ(3 + 3 + s + p->m_nContentHeight + 1, sz.cy);
    // Item rectangles follow one another from the top border.
    p->m_rcMenuArea = RECT{0, 0, sz.cx - s, sz.cy - s};
    p->ClearItemCaches();
    RECT rc0, rc1;
    p->GetItemRect(0, rc0, false);
    p->GetItemRect(1, rc1, false);
    EXPECT_EQ(3 + 1, rc0.top);
    EXPECT_EQ(rc0.bottom, rc1.top);
    EXPECT_EQ(23, rc0.bottom - rc0.top);
    p->GetItemRect(1, rc1, true);
    EXPECT_EQ(22, rc1.bottom - rc1.top);
    delete p;

    // An empty menu is still 80 pixels wide and one pixel higher than one with items would be.
    CExtPopupMenuWnd* pEmpty = new CStayOpenMenu;
    ASSERT_TRUE(pEmpty->CreatePopupMenu(m_wnd.m_hWnd));
    pEmpty->SyncItems();
    SIZE szEmpty = pEmpty->CalcContentSize();
    EXPECT_EQ(3 + 3 + s + 80, szEmpty.cx);
    EXPECT_EQ(max(6 + s, 2 * s + 10) + 2, szEmpty.cy);
    delete pEmpty;
}

TEST_F(PopupMenu, TracksAndPaintsThroughTheTheme)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    m_pPM->Clear();
    ASSERT_TRUE(Track(p, 0, 120, 120));
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(p, CExtPopupMenuWnd::GetTrackedMenu());
    ASSERT_TRUE(p->GetSafeHwnd() != NULL);
    EXPECT_TRUE(p->IsWindowVisible());
    CRect rc;
    p->GetWindowRect(&rc);
    EXPECT_EQ(120, rc.left);
    EXPECT_EQ(120, rc.top);
    ::RedrawWindow(p->GetSafeHwnd(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GE(m_pPM->m_nBorders, 1);
    EXPECT_GE(m_pPM->m_nSeparators, 2);
    ASSERT_GE(m_pPM->m_items.size(), 6u);
    Key(VK_DOWN);
    m_pPM->Clear();
    ::RedrawWindow(p->GetSafeHwnd(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    int nSelected = 0;
    for (const auto& it : m_pPM->m_items) {
        bool bSel = (it.m_nFlags & CExtPaintManager::MenuItemPaintData_t::SELECTED) != 0;
        if (bSel) {
            ++nSelected;
            EXPECT_STREQ("&Open...", (LPCTSTR)it.m_sText);
        }
        if (it.m_sText == _T("&Save")) {
            EXPECT_EQ(0, it.m_nFlags & CExtPaintManager::MenuItemPaintData_t::ENABLED);
        }
        if (it.m_sText == _T("&Recent")) {
            EXPECT_NE(0, it.m_nFlags & CExtPaintManager::MenuItemPaintData_t::POPUP);
        }
        if (it.m_sText == _T("&Checked")) {
            EXPECT_NE(0, it.m_nFlags & CExtPaintManager::MenuItemPaintData_t::CHECKED);
        }
    }
    EXPECT_EQ(1, nSelected);
    Key(VK_ESCAPE);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0u, m_wnd.LastCommand());
    EXPECT_GE(m_wnd.m_nClosed, 1);
}

// An item with the two-line appearance bit is measured twice as high and
// reaches the theme as a large item; the others as small ones.
TEST_F(PopupMenu, TwoLineItemIsPaintedAsALargeItem)
{
    CExtPopupMenuWnd* p = NewItemsMenu(3);
    p->ItemGetInfo(1).m_nStateFlags |= CExtPopupMenuWnd::MENUITEMDATA::SF_APPEARANCE_8;
    p->ItemGetInfo(1).MeasureItem(m_pPM);
    p->SyncItems();
    EXPECT_GT(p->ItemGetInfo(1).m_nHeight, p->ItemGetInfo(0).m_nHeight);
    ASSERT_TRUE(Track(p, 0, 120, 120));
    m_pPM->Clear();
    PaintNow(p);
    ASSERT_GE(m_pPM->m_items.size(), 3u);
    for (const auto& it : m_pPM->m_items) {
        bool bLarge = (it.m_nFlags2 & CExtPaintManager::MenuItemPaintData_t::LARGE_ITEM) != 0;
        EXPECT_EQ(bLarge, it.m_sText == _T("Item 1")) << (LPCTSTR)it.m_sText;
        EXPECT_EQ(it.m_nFlags2 & CExtPaintManager::MenuItemPaintData_t::LARGE_ARROW, 0) << (LPCTSTR)it.m_sText;
    }
}

TEST_F(PopupMenu, ArrowKeysWrapAndSkipSeparatorsAndDisabledItems)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    ASSERT_TRUE(Track(p, 0, 100, 100));
    EXPECT_EQ(-1, p->GetCurIndex());
    const int downs[] = {0, 3, 4, 5, 7, 0};
    for (int n : downs) {
        Key(VK_DOWN);
        EXPECT_EQ(n, p->GetCurIndex());
    }
    Key(VK_UP);
    EXPECT_EQ(7, p->GetCurIndex());
    // A key repeating within 20 ms of the last one is dropped. That is told
    // only when the second key came within the 20 ms (the throttle still
    // holds after it); a busy machine may part the two calls: then again.
    bool bChecked = false;
    for (int i = 0; i < 20 && !bChecked; i++) {
        p->ItemFocusSet(7, false, true);
        ::Sleep(25); // past the window of the key before
        CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, VK_SPACE, 1); // does nothing, at once
        CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, VK_UP, 1);
        if (CExtPopupMenuWnd::IsKeyThrottled()) {
            bChecked = true;
            EXPECT_EQ(7, p->GetCurIndex());
        }
    }
    EXPECT_TRUE(bChecked);
    Key(VK_TAB);
    EXPECT_EQ(0, p->GetCurIndex());
    // Page keys and Space do nothing; Home and End match no mnemonic.
    for (UINT vk : {VK_NEXT, VK_PRIOR, VK_SPACE, VK_HOME, VK_END}) {
        Key(vk);
        EXPECT_EQ(0, p->GetCurIndex()) << vk;
    }
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    Key(VK_ESCAPE);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

// With the first of two items disabled, Down and Up keep the focus on the second.
TEST_F(PopupMenu, TheOnlySelectableItemKeepsTheFocus)
{
    CExtPopupMenuWnd* p = NewItemsMenu(2);
    p->ItemEnable(0, false);
    ASSERT_TRUE(Track(p, 0, 100, 100));
    for (UINT vk : {VK_DOWN, VK_DOWN, VK_UP, VK_TAB}) {
        Key(vk);
        EXPECT_EQ(1, p->GetCurIndex()) << vk;
    }
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
}

// Releasing a modifier key while the site still hooks the keyboard but no
// menu takes input ends the tracking; other keys are only eaten.
TEST_F(PopupMenu, ModifierReleasedWithoutAnInputMenuCancelsTheTracking)
{
    for (UINT vk : {(UINT)VK_MENU, (UINT)VK_CONTROL, (UINT)'A'}) {
        CExtPopupMenuWnd* p = NewItemsMenu(2);
        ASSERT_TRUE(Track(p, 0, 100, 100));
        WaitUntilOpened();
        g_PopupMenuSite.SetInputMenu(NULL);
        LRESULT l = CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, vk, (LPARAM)0xC0000001);
        afxtest::PumpFor(20);
        bool bModifier = vk != 'A';
        EXPECT_EQ(CExtPopupMenuWnd::IsMenuTracking(), !bModifier) << vk;
        if (!bModifier)
            EXPECT_EQ(l, 1); // eaten
        CExtPopupMenuWnd::CancelMenuTracking();
    }
}

TEST_F(PopupMenu, RightAndLeftOpenAndCloseSubMenusEscClosesOneLevel)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(Track(p, 0, 100, 100));
    Key(VK_DOWN);
    Key(VK_DOWN);
    ASSERT_EQ(3, p->GetCurIndex());
    Key(VK_RIGHT);
    afxtest::PumpFor(40);
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    EXPECT_TRUE(pSub->IsWindowVisible());
    EXPECT_EQ(pSub, g_PopupMenuSite.GetInputMenu());
    EXPECT_EQ(0, pSub->GetCurIndex());
    // The sub-menu lies to the right of its item.
    CRect rcTop, rcSub;
    p->GetWindowRect(&rcTop);
    pSub->GetWindowRect(&rcSub);
    EXPECT_GT(rcSub.left, rcTop.left + 40);
    Key(VK_DOWN);
    EXPECT_EQ(1, pSub->GetCurIndex());
    Key(VK_LEFT);
    EXPECT_TRUE(pSub->GetSafeHwnd() == NULL);
    EXPECT_EQ(p, g_PopupMenuSite.GetInputMenu());
    EXPECT_EQ(3, p->GetCurIndex());
    Key(VK_RIGHT);
    afxtest::PumpFor(40);
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    Key(VK_ESCAPE);
    EXPECT_TRUE(pSub->GetSafeHwnd() == NULL);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    Key(VK_ESCAPE);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

namespace {
// An application that notes the help it is asked for.
class CHelpApp : public CWinApp
{
public:
    std::vector<std::pair<DWORD_PTR, UINT>> m_help;
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { m_help.emplace_back(dwData, nCmd); }
};
} // namespace

// F1 pressed on the keyboard with item help on: the focused command's help
// from the application, and the menus close. On an item that opens a
// sub-menu, with item help off or with nothing focused, F1 does nothing;
// the next Down shows that it has been taken.
TEST_F(PopupMenu, F1OnAFocusedCommandEndsTheMenusWithTheApplicationsHelpForIt)
{
    ASSERT_TRUE(AfxGetApp() == NULL);
    CHelpApp app;
    struct Case
    {
        bool bItemHelp;
        int nDowns;    // Downs before F1 (focusing -1, Open, Recent: a sub-menu, Checked)
        UINT nHelpFor; // 0: none
    };
    const Case cases[] = {{true, 1, 2201}, {true, 3, 2203}, {true, 2, 0}, {true, 0, 0}, {false, 1, 0}};
    const int downs[] = {-1, 0, 3, 4, 5};
    realinput::Front(m_wnd.m_hWnd);
    ASSERT_EQ(::GetForegroundWindow(), m_wnd.m_hWnd);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bItemHelp << " " << c.nDowns);
        app.m_help.clear();
        CExtPopupMenuWnd::g_bItemContextHelp = c.bItemHelp;
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        WaitUntilOpened();
        for (int i = 1; i <= c.nDowns; i++) {
            realinput::Type(VK_DOWN);
            ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == downs[i]; }, 5000)) << p->GetCurIndex();
        }
        realinput::Type(VK_F1);
        if (c.nHelpFor != 0) {
            ASSERT_TRUE(afxtest::PumpUntil([&] { return !app.m_help.empty(); }, 5000));
            EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
            ASSERT_EQ(app.m_help.size(), 1u);
            EXPECT_EQ(app.m_help[0].first, (DWORD_PTR)c.nHelpFor);
            EXPECT_EQ(app.m_help[0].second, (UINT)HELP_CONTEXT);
            EXPECT_EQ(m_wnd.LastCommand(), 0u);
        } else {
            realinput::Type(VK_DOWN);
            EXPECT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == downs[c.nDowns + 1]; }, 5000))
                << p->GetCurIndex();
            EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
            EXPECT_TRUE(app.m_help.empty());
        }
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

// F4 pressed on the keyboard opens the sub-menu of a focused popup edit
// item; on a plain popup item it does nothing (the next Down shows that it
// has been taken).
TEST_F(PopupMenu, F4OpensTheSubMenuOfAFocusedPopupEditItem)
{
    CString sValue = _T("12");
    realinput::Front(m_wnd.m_hWnd);
    ASSERT_EQ(::GetForegroundWindow(), m_wnd.m_hWnd);
    for (bool bEdit : {true, false}) {
        SCOPED_TRACE(bEdit);
        CExtPopupMenuWnd* p = new CStayOpenMenu;
        ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        CExtPopupMenuWnd* pSub = new CStayOpenMenu;
        ASSERT_TRUE(pSub->CreatePopupMenu(m_wnd.m_hWnd));
        ASSERT_TRUE(pSub->ItemInsertSpecific(2610, -1, _T("&Ten")));
        ASSERT_TRUE(pSub->ItemInsertSpecific(2611, -1, _T("&Eleven")));
        ASSERT_TRUE(p->ItemInsertPopup(pSub, -1, _T("&Value")));
        ASSERT_TRUE(p->ItemInsertSpecific(2601, -1, _T("&Other")));
        if (bEdit) {
            CExtPopupMenuWnd::MENUITEMDATA& mi = p->ItemGetInfo(0);
            mi.m_pInplaceValue = &sValue;
            mi.m_nInplaceEditWidth = 60;
        }
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        WaitUntilOpened();
        realinput::Type(VK_DOWN);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == 0; }, 5000)) << p->GetCurIndex();
        EXPECT_TRUE(pSub->GetSafeHwnd() == NULL);
        realinput::Type(VK_F4);
        if (bEdit) {
            ASSERT_TRUE(afxtest::PumpUntil([&] { return pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible(); }, 5000));
            EXPECT_EQ(pSub, g_PopupMenuSite.GetInputMenu());
            EXPECT_EQ(0, pSub->GetCurIndex());
        } else {
            realinput::Type(VK_DOWN);
            EXPECT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == 1; }, 5000)) << p->GetCurIndex();
            EXPECT_TRUE(pSub->GetSafeHwnd() == NULL);
        }
        EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

TEST_F(PopupMenu, EnterAndMnemonicsChooseAndPostTheCommand)
{
    struct Case
    {
        std::vector<UINT> keys;
        UINT nExpected;
    };
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, 2201},
        {{'X'}, 2205},
        {{'C'}, 2203},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 2211},
        {{'R', 'B'}, 2211}, // R opens "Recent" (two items match R), B chooses Beta in it
        {{VK_DOWN, 'O'}, 2201}, // the mnemonic of the focused item alone chooses it
    };
    for (const Case& c : cases) {
        m_wnd.m_log.Clear();
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        ASSERT_TRUE(Track(p, 0, 100, 100));
        for (UINT vk : c.keys) {
            Key(vk);
            afxtest::PumpFor(30);
        }
        afxtest::PumpFor(30);
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking()) << c.nExpected;
        EXPECT_EQ(c.nExpected, m_wnd.LastCommand());
        CExtPopupMenuWnd::CancelMenuTracking();
    }
}

TEST_F(PopupMenu, NoDeliveryFlagReturnsTheCommandFromTheMessageLoop)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    static int s_nTick = 0, s_nCalls = 0;
    static clock_t s_cLastKey = 0;
    s_nTick = s_nCalls = 0;
    s_cLastKey = 0;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 60, [](HWND, UINT, UINT_PTR, DWORD) {
        const UINT keys[] = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
        if (s_nTick >= 4 || ++s_nCalls > 250) {
            CExtPopupMenuWnd::CancelMenuTracking(); // (a menu that never took the keys fails below)
            return;
        }
        // Keys wait until the menu has finished opening and takes the input.
        if (g_PopupMenuSite.GetInputMenu() == NULL || !menutest::IsOpened())
            return;
        // A late tick is followed by an early one; a key within 20 ms of the last one would be dropped.
        const clock_t cNow = clock();
        if (s_nTick > 0 && (cNow - s_cLastKey) * 1000 / CLOCKS_PER_SEC < 30)
            return;
        if (CExtPopupMenuWnd::IsMenuTracking()) {
            s_cLastKey = cNow;
            CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, keys[s_nTick++], 1);
        }
    });
    UINT nResult = 12345;
    BOOL b = p->TrackPopupMenu(CExtPopupMenuWnd::TPMX_DO_MESSAGE_LOOP | CExtPopupMenuWnd::TPMX_NO_WM_COMMAND, 100, 100,
                               NULL, NULL, NULL, &nResult);
    ::KillTimer(NULL, nTimer);
    afxtest::PumpFor(30);
    EXPECT_TRUE(b);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(2203u, nResult); // Open, Recent, Checked
    EXPECT_EQ(0u, m_wnd.LastCommand());
}

TEST_F(PopupMenu, CommandUiUpdatesItemsBeforeShowing)
{
    m_wnd.m_bEnableSecond = false;
    m_wnd.m_bCheckThird = true;
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    ASSERT_EQ(4, p->ItemGetCount());
    EXPECT_STREQ("&First", (LPCTSTR)p->ItemGetText(0));
    EXPECT_STREQ("F2", (LPCTSTR)p->ItemGetAccelText(0));
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_HIDE_RARELY, 100, 100));
    EXPECT_TRUE(p->ItemIsEnabled(0));
    EXPECT_FALSE(p->ItemIsEnabled(1));
    EXPECT_TRUE(p->ItemGetInfo(3).IsChecked());
    EXPECT_FALSE(p->ItemGetInfo(0).IsChecked());
    // Down skips the disabled second item.
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(3, p->GetCurIndex());
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(PROFILE, 2223);
    ASSERT_TRUE(pCmd != NULL);
    UINT nUsed = pCmd->GetUsageCount();
    Key(VK_RETURN);
    afxtest::PumpFor(30);
    EXPECT_EQ(2223u, m_wnd.LastCommand());
    EXPECT_EQ(nUsed + 1, pCmd->GetUsageCount());
    // With the handler enabling it, the second item can be chosen.
    m_wnd.m_bEnableSecond = true;
    p = NewMenu(2220, false);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_HIDE_RARELY, 100, 100));
    EXPECT_TRUE(p->ItemIsEnabled(1));
    Key('S');
    afxtest::PumpFor(30);
    EXPECT_EQ(2222u, m_wnd.LastCommand());
}

// The layered shadow of the collapsed menu does not stay over the grown menu:
// once the expansion has been shown the shadow is made anew around it.
TEST_F(PopupMenu, ExpandingMakesTheLayeredShadowAnewAtTheGrownSize)
{
    menutest::ScopedScreenBlends blends(1);
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    const UINT basics[] = {2221, 2222, 0};
    ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    ASSERT_TRUE(p->HasHiddenItems());
    if (!p->IsLayeredShadow())
        GTEST_SKIP() << "no layered windows";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->m_wndShadow.GetSafeHwnd() != NULL; }, 3000));
    CRect rcShadowBefore;
    p->m_wndShadow.GetWindowRect(&rcShadowBefore);
    p->ExpandHiddenItems();
    ASSERT_TRUE(p->IsExpanded());
    CRect rcMenu;
    p->GetWindowRect(&rcMenu);
    ASSERT_GT(rcMenu.bottom, rcShadowBefore.bottom);
    const bool bAnew = afxtest::PumpUntil(
        [&] {
            if (!p->IsAnimationFinished() || p->m_wndShadow.GetSafeHwnd() == NULL)
                return false;
            CRect rc;
            p->m_wndShadow.GetWindowRect(&rc);
            return rc.bottom > rcMenu.bottom;
        },
        5000);
    EXPECT_TRUE(bAnew);
    CRect rcShadow;
    p->m_wndShadow.GetWindowRect(&rcShadow);
    EXPECT_GT(rcShadow.right, rcMenu.right);
    EXPECT_LE(rcShadow.top, rcMenu.top);
    EXPECT_LE(rcShadow.left, rcMenu.left);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The expand effect lays the visible items one under the other: the newly
// shown (rarely used) ones grow with the progress, the others keep their size.
TEST_F(PopupMenu, ExpandEffectGrowsTheNewlyShownItems)
{
    if (!g_PaintManager.IsWinVistaOrLater())
        GTEST_SKIP() << "no desktop snapshot on this system";
    auto savedComposition = CExtPmBridge::g_pfnIsCompositionEnabled;
    CExtPmBridge::g_pfnIsCompositionEnabled = [] { return true; };
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    const UINT basics[] = {2221, 2222, 0};
    ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    p->ExpandHiddenItems();
    ASSERT_TRUE(p->IsExpanded());
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->IsAnimationFinished(); }, 5000));
    CRect rcClient;
    p->GetClientRect(&rcClient);
    const int W = rcClient.Width(), H = rcClient.Height();
    RECT rcFirst, rcThird;
    p->GetItemRect(0, rcFirst, false);
    p->GetItemRect(3, rcThird, false);
    ASSERT_FALSE(::IsRectEmpty(&rcThird));
    CClientDC dcScreen(NULL);
    CDC dcRef, dcFrame;
    CBitmap bmpRef, bmpFrame;
    ASSERT_TRUE(dcRef.CreateCompatibleDC(&dcScreen));
    ASSERT_TRUE(dcFrame.CreateCompatibleDC(&dcScreen));
    ASSERT_TRUE(bmpRef.CreateCompatibleBitmap(&dcScreen, W, H));
    ASSERT_TRUE(bmpFrame.CreateCompatibleBitmap(&dcScreen, W, H));
    CScopedSelect selRef(dcRef, bmpRef.GetSafeHandle());
    CScopedSelect selFrame(dcFrame, bmpFrame.GetSafeHandle());
    p->PaintContent(dcRef, false);
    const COLORREF clrBack = RGB(1, 2, 250);
    auto Frame = [&](int nPercent) {
        p->m_nAnimKind = CExtPopupBaseWnd::AT_CONTENT_EXPAND;
        p->PrepareAnimation();
        p->m_bmpDesktop.CreateCompatibleBitmap(&dcScreen, W, H);
        CDC dcDesk;
        dcDesk.CreateCompatibleDC(&dcScreen);
        {
            CScopedSelect desk(dcDesk, p->m_bmpDesktop.GetSafeHandle());
            dcDesk.FillSolidRect(0, 0, W, H, clrBack);
        }
        p->m_nAnimPercent = nPercent;
        p->PaintAnimationFrame(dcFrame);
    };
    auto RowIs = [&](int yFrame, CDC& dcFrom, int yFrom, int xFrom, int xTo) {
        for (int x = xFrom; x < xTo; ++x)
            if (dcFrame.GetPixel(x, yFrame) != dcFrom.GetPixel(x, yFrom))
                return false;
        return true;
    };
    // At the start the first item is in place and the newly shown ones are not drawn yet.
    Frame(0);
    const int yFirst = (rcFirst.top + rcFirst.bottom) / 2;
    EXPECT_TRUE(RowIs(yFirst, dcRef, yFirst, rcFirst.left, rcFirst.right));
    EXPECT_EQ(dcFrame.GetPixel((rcThird.left + rcThird.right) / 2, rcThird.bottom - 1), clrBack);
    // Halfway the grown items still leave the bottom of the last one uncovered.
    Frame(50);
    EXPECT_EQ(dcFrame.GetPixel((rcThird.left + rcThird.right) / 2, rcThird.bottom - 1), clrBack);
    EXPECT_TRUE(RowIs(yFirst, dcRef, yFirst, rcFirst.left, rcFirst.right));
    p->m_nAnimKind = CExtPopupBaseWnd::AT_NONE;
    p->PrepareAnimation();
    CExtPmBridge::g_pfnIsCompositionEnabled = savedComposition;
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A menu hidden while its bar was dragged off is shown again by the refresh
// after a tear-off, without its shadow (the drag leaves the bar over it).
TEST_F(PopupMenu, RefreshAfterTearOffShowsTheMenuAgainWithoutItsShadow)
{
    menutest::ScopedScreenBlends blends(1);
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    const bool bShadow = p->IsLayeredShadow();
    if (bShadow)
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] { return p->m_wndShadow.GetSafeHwnd() != NULL && p->m_wndShadow.IsWindowVisible(); }, 3000));
    p->ShowWindow(SW_HIDE);
    ASSERT_FALSE(p->IsWindowVisible());
    p->RefreshAfterTearOff();
    EXPECT_TRUE(p->IsWindowVisible());
    if (bShadow)
        EXPECT_FALSE(p->m_wndShadow.IsWindowVisible());
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000);
}

// A menu's shadow on this screen darkens what lies below it, whichever way the
// screen lets it be drawn; on a screen that shows a layered window's alpha
// opaque (an X display without compositing) a shadow window would be black.
TEST_F(PopupMenu, ShadowDarkensWhatLiesBelowIt)
{
    menutest::ScopedScreenBlends blends(-1);
    CWnd below;
    ASSERT_TRUE(CreateWhiteBelow(below, X0() + 50, 50));
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    PaintNow(p);
    CRect rcBody = p->GetContentRect();
    p->ClientToScreen(&rcBody);
    // Next to the right edge at mid height, and below the bottom edge at mid width.
    ExpectShadowAt(POINT{rcBody.right, rcBody.CenterPoint().y});
    ExpectShadowAt(POINT{rcBody.CenterPoint().x, rcBody.bottom});
    SaveShot(p, "menu_shadow");
    CExtPopupMenuWnd::CancelMenuTracking();
    below.DestroyWindow();
}

// While a bar tracks menus, a left button-up outside the menu closes it,
// except on the bar button that opened it.
TEST_F(PopupMenu, AButtonUpOnTheOwnerButtonLeavesTheMenuOpenElsewhereItCloses)
{
    bool (*pfnSaved)() = CExtPopupMenuWnd::g_pfnIsBarMenuTracking;
    CExtPopupMenuWnd::g_pfnIsBarMenuTracking = [] { return true; };
    CRect rcWnd;
    m_wnd.GetWindowRect(&rcWnd);
    const CRect rcOwner(rcWnd.left + 10, rcWnd.top + 40, rcWnd.left + 60, rcWnd.top + 60);
    const struct
    {
        const char* name;
        POINT ptScreen;
        bool bStaysOpen;
    } cases[] = {
        {"on the owner button", rcOwner.CenterPoint(), true},
        {"beside it", {rcOwner.right + 5, rcOwner.top + 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CExtPopupMenuWnd* p = NewMenu(2220, true);
        ASSERT_TRUE(Track(p, 4, rcOwner.left, rcOwner.bottom, &rcOwner));
        CRect rcMenu;
        p->GetWindowRect(&rcMenu);
        ASSERT_FALSE(rcMenu.PtInRect(c.ptScreen));
        ASSERT_EQ(::GetAncestor(::WindowFromPoint(c.ptScreen), GA_ROOT), m_wnd.m_hWnd);
        POINT pt = c.ptScreen;
        p->ScreenToClient(&pt);
        p->m_nOpenFlags &= ~1;
        bool bPassOn = false;
        EXPECT_TRUE(p->OnMouseClick(WM_LBUTTONUP, pt.x, pt.y, &bPassOn));
        afxtest::PumpFor(30);
        EXPECT_EQ(c.bStaysOpen, CExtPopupMenuWnd::IsMenuTracking());
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000);
    }
    CExtPopupMenuWnd::g_pfnIsBarMenuTracking = pfnSaved;
}

TEST_F(PopupMenu, RarelyUsedCommandsAreHiddenUntilExpanded)
{
    m_wnd.m_bEnableSecond = true;
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    const UINT basics[] = {2221, 2222, 0};
    ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
    ASSERT_TRUE(Track(p, 0, 100, 100));
    // "Third" has never been used: hidden, and the separator before it with it.
    EXPECT_TRUE(p->HasHiddenItems());
    EXPECT_FALSE(p->IsExpanded());
    EXPECT_TRUE(p->ItemIsDisplayed(0));
    EXPECT_TRUE(p->ItemIsDisplayed(1));
    EXPECT_FALSE(p->ItemIsDisplayed(2));
    EXPECT_FALSE(p->ItemIsDisplayed(3));
    RECT rcExpand;
    p->GetItemRect(CExtPopupMenuWnd::IDX_EXPAND, rcExpand, false);
    EXPECT_FALSE(::IsRectEmpty(&rcExpand));
    CRect rcBefore;
    p->GetWindowRect(&rcBefore);
    // Down past the last displayed item expands the menu.
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(1, p->GetCurIndex());
    Key(VK_DOWN);
    EXPECT_TRUE(p->IsExpanded());
    EXPECT_TRUE(p->ItemIsDisplayed(3));
    EXPECT_EQ(3, p->GetCurIndex());
    CRect rcAfter;
    p->GetWindowRect(&rcAfter);
    EXPECT_GT(rcAfter.Height(), rcBefore.Height());
    CExtPopupMenuWnd::CancelMenuTracking();
    // Resting on the expand button expands the menu after about a second.
    p = NewMenu(2220, false);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    ASSERT_FALSE(p->IsExpanded());
    p->GetItemRect(CExtPopupMenuWnd::IDX_EXPAND, rcExpand, true);
    POINT ptExpand = {(rcExpand.left + rcExpand.right) / 2, (rcExpand.top + rcExpand.bottom) / 2};
    ::ClientToScreen(p->GetSafeHwnd(), &ptExpand);
    Mouse(WM_MOUSEMOVE, ptExpand);
    afxtest::PumpFor(300);
    EXPECT_FALSE(p->IsExpanded());
    afxtest::PumpFor(1200);
    EXPECT_TRUE(p->IsExpanded());
    EXPECT_TRUE(p->ItemIsDisplayed(3));
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A sub-menu of rarely used commands only hides its popup item, unless that
// item is a specific one or the menu shows every item.
TEST_F(PopupMenu, PopupOfHiddenCommandsIsHiddenUnlessSpecificOrExpanded)
{
    for (bool bAll : {false, true}) {
        CExtPopupMenuWnd* p = NewMenu(2220, false);
        const UINT basics[] = {2221, 2222, 0};
        ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
        ASSERT_TRUE(p->ItemInsert((UINT)-1, -1, _T("&Sub")));
        const int nSub = p->ItemGetCount() - 1;
        ASSERT_TRUE(p->ItemGetPopup(nSub)->ItemInsert(2223));
        ASSERT_TRUE(p->ItemInsertSpecific((UINT)-1, -1, _T("&Own")));
        const int nOwn = p->ItemGetCount() - 1;
        ASSERT_TRUE(p->ItemGetPopup(nOwn)->ItemInsert(2223));
        ASSERT_TRUE(Track(p, bAll ? 0x100 : 0, 100, 100));
        EXPECT_EQ(bAll, p->ItemIsDisplayed(nSub));
        EXPECT_TRUE(p->ItemIsDisplayed(nOwn));
        EXPECT_EQ(!bAll, p->HasHiddenItems());
        CExtPopupMenuWnd::CancelMenuTracking();
    }
}

TEST_F(PopupMenu, MouseHoverOpensSubMenuAfterTheDelayAndClickChooses)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(Track(p, 0, X0() + 150, 150));
    Mouse(WM_MOUSEMOVE, ItemCenter(p, 3));
    EXPECT_EQ(3, p->GetCurIndex());
    EXPECT_TRUE(pSub->GetSafeHwnd() == NULL); // not yet: the open delay runs
    afxtest::PumpFor(400);
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    EXPECT_TRUE(pSub->IsWindowVisible());
    POINT ptBeta = ItemCenter(pSub, 1);
    Mouse(WM_MOUSEMOVE, ptBeta);
    Mouse(WM_MOUSEMOVE, ptBeta);
    EXPECT_EQ(1, pSub->GetCurIndex());
    EXPECT_EQ(3, p->GetCurIndex());
    Mouse(WM_LBUTTONDOWN, ptBeta);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    Mouse(WM_LBUTTONUP, ptBeta);
    afxtest::PumpFor(30);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(2211u, m_wnd.LastCommand());
}

// A popup item whose sub-menu is a colour menu is chosen like a command by
// Enter and by a click (the popup item's id is the result); its colour menu
// does not open.
TEST_F(PopupMenu, EnterOrClickOnAColourMenuItemChoosesIt)
{
    for (bool bClick : {false, true}) {
        SCOPED_TRACE(bClick ? "click" : "Enter");
        CExtPopupMenuWnd* p = new CStayOpenMenu;
        ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        CExtPopupColorMenuWnd* pColors = new CExtPopupColorMenuWnd;
        ASSERT_TRUE(pColors->CreatePopupMenu(m_wnd.m_hWnd));
        ASSERT_TRUE(p->ItemInsertPopup(pColors, -1, _T("&Colour")));
        ASSERT_TRUE(p->ItemInsertSpecific(2601, -1, _T("&Other")));
        UINT nResult = 0;
        // (A colour menu holds no ordinary items: it would count as all hidden.)
        ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_HIDE_RARELY | CExtPopupMenuWnd::TPMX_NO_WM_COMMAND,
                          X0() + 150, 150, NULL, &nResult));
        if (bClick) {
            POINT pt = ItemCenter(p, 0);
            Mouse(WM_MOUSEMOVE, pt);
            Mouse(WM_LBUTTONDOWN, pt);
            Mouse(WM_LBUTTONUP, pt);
        } else {
            Key(VK_DOWN);
            ASSERT_EQ(0, p->GetCurIndex());
            Key(VK_RETURN);
        }
        EXPECT_FALSE(::IsWindowVisible(pColors->GetSafeHwnd()));
        afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000);
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
        EXPECT_EQ((UINT)-1, nResult);
        CExtPopupMenuWnd::CancelMenuTracking();
    }
}

// A menu opened while the left button is held: the release that ends that
// press, at the same place, chooses nothing; a later click there does.
TEST_F(PopupMenu, TheReleaseOfThePressThatOpenedTheMenuChoosesNothing)
{
    CExtPopupMenuWnd* p = NewItemsMenu(3);
    ASSERT_TRUE(Track(p, 0, X0() + 150, 150));
    POINT pt = ItemCenter(p, 1);
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(20);
    ::SetCursorPos(pt.x, pt.y);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &in, sizeof(in));
    afxtest::PumpFor(40);
    p = NewItemsMenu(3);
    ASSERT_TRUE(Track(p, 0, X0() + 150, 150));
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    afxtest::PumpFor(40);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0u, m_wnd.LastCommand());
    Mouse(WM_LBUTTONDOWN, pt);
    Mouse(WM_LBUTTONUP, pt);
    afxtest::PumpFor(30);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(2301u, m_wnd.LastCommand());
}

TEST_F(PopupMenu, ClickOnDisabledItemKeepsTheMenuClickOutsideCancels)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    ASSERT_TRUE(Track(p, 0, X0() + 150, 150));
    POINT ptSave = ItemCenter(p, 1);
    Mouse(WM_MOUSEMOVE, ptSave);
    Mouse(WM_LBUTTONDOWN, ptSave);
    Mouse(WM_LBUTTONUP, ptSave);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0u, m_wnd.LastCommand());
    CRect rc;
    p->GetWindowRect(&rc);
    POINT ptOutside = {rc.right + 30, rc.bottom + 30};
    LRESULT l = Mouse(WM_LBUTTONDOWN, ptOutside);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0, l); // the press passes on to the window under the cursor
    EXPECT_EQ(0u, m_wnd.LastCommand());
}

// A real left click on a menu's own border closes that menu's level only: a
// top menu ends the tracking, a sub-menu closes and its parent stays open.
// Nothing is chosen.
TEST_F(PopupMenu, APressOnTheMenusOwnBorderClosesItsLevel)
{
    for (bool bSub : {false, true}) {
        SCOPED_TRACE(bSub ? "sub-menu" : "top menu");
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
        ASSERT_TRUE(Track(p, 0, X0() + 150, 150));
        CExtPopupMenuWnd* pTarget = p;
        if (bSub) {
            Key(VK_DOWN);
            Key(VK_DOWN);
            Key(VK_RIGHT);
            ASSERT_TRUE(afxtest::PumpUntil([&] { return pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible(); },
                                           5000));
            WaitUntilOpened();
            pTarget = pSub;
        }
        // The right border beside the first item: inside the window, on no item.
        RECT rcItem, rcClient;
        pTarget->GetItemRect(0, rcItem, true);
        pTarget->GetClientRect(&rcClient);
        POINT pt = {rcClient.right - pTarget->GetMenuBorders().right / 2 - 1, (rcItem.top + rcItem.bottom) / 2};
        ASSERT_EQ(-1, pTarget->HitTest(pt));
        pTarget->ClientToScreen(&pt);
        ASSERT_EQ(pTarget->GetSafeHwnd(), ::WindowFromPoint(pt));
        realinput::NoDoubleClick();
        ASSERT_TRUE(realinput::MoveAbsolute(pt));
        realinput::Button(MOUSEEVENTF_LEFTDOWN);
        const bool bClosed = afxtest::PumpUntil(
            [&] { return pTarget->GetSafeHwnd() == NULL || !pTarget->IsWindowVisible(); }, 5000);
        realinput::Button(MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(bClosed);
        afxtest::PumpFor(40);
        EXPECT_EQ(bSub, CExtPopupMenuWnd::IsMenuTracking());
        if (bSub) {
            // The top menu takes the keys again.
            EXPECT_TRUE(p->GetSafeHwnd() != NULL && p->IsWindowVisible());
            EXPECT_EQ(p, g_PopupMenuSite.GetInputMenu());
            Key(VK_DOWN);
            EXPECT_EQ(4, p->GetCurIndex());
        }
        EXPECT_EQ(0u, m_wnd.LastCommand());
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000);
        ParkPointer();
    }
}

TEST_F(PopupMenu, PlacementKeepsMenusInsideTheWorkArea)
{
    MonitorInfo_t mon;
    CExtPaintManager::GetMonitorAreasFromPoint(mon, POINT{10, 10});
    RECT area = mon.m_rcWorkArea;
    // A context menu at the bottom-right corner opens up and to the left, ending at its point.
    {
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        POINT pt = {area.right - 5, area.bottom - 5};
        ASSERT_TRUE(Track(p, 0, pt.x, pt.y));
        CRect rc;
        p->GetWindowRect(&rc);
        EXPECT_EQ(pt.x, rc.right);
        EXPECT_EQ(pt.y, rc.bottom);
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    // A drop-down below a button at the bottom turns into a drop-up above the button.
    {
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        RECT rcButton = {200, area.bottom - 30, 260, area.bottom - 10};
        ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_BOTTOMALIGN, rcButton.left, rcButton.bottom, &rcButton));
        CRect rc;
        p->GetWindowRect(&rc);
        EXPECT_EQ(rcButton.top, rc.bottom);
        EXPECT_EQ(rcButton.left, rc.left);
        EXPECT_EQ((DWORD)CExtPopupMenuWnd::TPMX_TOPALIGN, p->m_dwTrackFlags & CExtPopupMenuWnd::TPMX_ALIGN_MASK);
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    // A sub-menu that does not fit to the right of its item opens to the left of it.
    {
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
        ASSERT_TRUE(Track(p, 0, area.right - 5, 100));
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_RIGHT);
        for (int i = 0; i < 500 && pSub->GetSafeHwnd() == NULL; i++)
            afxtest::PumpFor(10);
        ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
        WaitUntilOpened();
        CRect rcTop, rcSub;
        p->GetWindowRect(&rcTop);
        pSub->GetWindowRect(&rcSub);
        RECT rcItem;
        p->GetItemRect(3, rcItem, false);
        ::ClientToScreen(p->GetSafeHwnd(), (POINT*)&rcItem);
        EXPECT_EQ(rcItem.left, rcSub.right);
        EXPECT_LE(rcSub.right, rcTop.left + 10);
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    // A menu taller than the work area is cut at its bottom and scrolls.
    {
        int nItems = (area.bottom - area.top) / 20 + 10;
        CExtPopupMenuWnd* p = NewItemsMenu(nItems);
        ASSERT_TRUE(Track(p, 0, 50, area.top + 10));
        CRect rc;
        p->GetWindowRect(&rc);
        EXPECT_TRUE(p->IsScrolling());
        EXPECT_EQ(area.top, rc.top);
        EXPECT_EQ(area.bottom, rc.bottom);
        EXPECT_LT(p->GetMinScrollPos(), 0);
        // Focusing an item below the bottom scrolls it into view, the scroll-up button appears.
        p->ItemFocusSet(nItems - 3, false, true);
        EXPECT_LT(p->GetScrollPos(), 0);
        EXPECT_GE(p->GetScrollPos(), p->GetMinScrollPos());
        RECT rcItem, rcUp;
        p->GetItemRect(nItems - 3, rcItem, false);
        p->GetItemRect(CExtPopupMenuWnd::IDX_SCROLL_UP, rcUp, false);
        EXPECT_FALSE(::IsRectEmpty(&rcUp));
        EXPECT_LE(rcItem.bottom, p->m_rcMenuArea.bottom);
        Key(VK_DOWN);
        EXPECT_EQ(nItems - 2, p->GetCurIndex());
        // Resting on the scroll-up button scrolls back to the top, where the button goes.
        POINT ptUp = {(rcUp.left + rcUp.right) / 2, (rcUp.top + rcUp.bottom) / 2};
        ::ClientToScreen(p->GetSafeHwnd(), &ptUp);
        Mouse(WM_MOUSEMOVE, ptUp);
        EXPECT_EQ(CExtPopupMenuWnd::IDX_SCROLL_UP, p->GetCurIndex());
        for (int i = 0; i < 400 && p->GetScrollPos() != 0; i++)
            afxtest::PumpFor(10);
        EXPECT_EQ(0, p->GetScrollPos());
        POINT ptUpClient = ptUp;
        ::ScreenToClient(p->GetSafeHwnd(), &ptUpClient);
        EXPECT_NE(CExtPopupMenuWnd::IDX_SCROLL_UP, p->HitTest(ptUpClient));
        CExtPopupMenuWnd::CancelMenuTracking();
    }
}

TEST_F(PopupMenu, CombinedMenuTouchesItsButtonWithOneOutline)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    RECT rcButton = {X0() + 300, 300, X0() + 360, 322};
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_BOTTOMALIGN | CExtPopupMenuWnd::TPMX_COMBINE_ANY, rcButton.left,
                      rcButton.bottom, &rcButton));
    EXPECT_TRUE(p->IsCombined());
    EXPECT_EQ(1, p->m_nCombineSide); // below the button
    CRect rc;
    p->GetWindowRect(&rc);
    EXPECT_EQ(rcButton.top, rc.top);
    EXPECT_EQ(rcButton.left, rc.left);
    // The menu rectangle starts one pixel inside the button's bottom edge.
    EXPECT_EQ(rcButton.bottom - 1 - rcButton.top, p->m_rcMenuArea.top);
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(ERROR, ::GetWindowRgn(p->GetSafeHwnd(), hRgn));
    // The region holds the button part and the menu part, not the corner right of the button.
    EXPECT_TRUE(::PtInRegion(hRgn, 5, 5));
    EXPECT_TRUE(::PtInRegion(hRgn, 5, p->m_rcMenuArea.top + 5));
    EXPECT_FALSE(::PtInRegion(hRgn, (rcButton.right - rcButton.left) + p->GetShadowSize() + 10, 5));
    ::DeleteObject(hRgn);
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(PopupMenu, PaletteItemsFlowInRowsEndingAtColumnBreaks)
{
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    for (int i = 0; i < 8; i++) {
        CString s;
        s.Format(_T("C%d"), i);
        ASSERT_TRUE(p->ItemInsertSpecific(2400 + i, -1, s));
    }
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_PALETTE, X0() + 100, 100));
    p->ItemSetColumnBreak(3, true);
    p->SyncItems();
    EXPECT_TRUE(p->ItemIsRowEnd(3));
    EXPECT_FALSE(p->ItemIsRowEnd(2));
    RECT rc0, rc1, rc4;
    p->GetItemRect(0, rc0);
    p->GetItemRect(1, rc1);
    p->GetItemRect(4, rc4);
    EXPECT_EQ(rc0.top, rc1.top);
    EXPECT_GT(rc1.left, rc0.right - 1);
    EXPECT_EQ(rc0.left, rc4.left);
    EXPECT_GE(rc4.top, rc0.bottom);
    EXPECT_TRUE(p->ItemGetNoLeftArea(0));
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Items without a left area are drawn as flat buttons painted into the menu:
// only the focused one and checked ones get a face of their own; an item
// enabled by its always-enabled bit is drawn enabled.
TEST_F(PopupMenu, ButtonLikeItemsArePaintedIntoTheMenuUnlessFocusedOrChecked)
{
    CExtPopupMenuWnd* p = NewItemsMenu(3);
    p->ItemGetInfo(1).m_nStateFlags |= CExtPopupMenuWnd::MENUITEMDATA::SF_CHECKED;
    p->ItemGetInfo(2).m_nStateFlags &= ~CExtPopupMenuWnd::MENUITEMDATA::SF_ENABLED;
    p->ItemGetInfo(2).m_nStateFlags |= CExtPopupMenuWnd::MENUITEMDATA::SF_APPEARANCE_4;
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_PALETTE, X0() + 100, 100));
    m_pPM->Clear();
    PaintNow(p);
    const CMenuPM::Button *p0 = m_pPM->LastButton(_T("Item 0")), *p1 = m_pPM->LastButton(_T("Item 1")),
                          *p2 = m_pPM->LastButton(_T("Item 2"));
    ASSERT_TRUE(p0 != NULL && p1 != NULL && p2 != NULL);
    EXPECT_TRUE(p0->m_bIntoMenu);
    EXPECT_FALSE(p0->m_bPushed);
    EXPECT_FALSE(p1->m_bIntoMenu);
    EXPECT_TRUE(p1->m_bPushed);
    EXPECT_TRUE(p2->m_bIntoMenu);
    EXPECT_TRUE(p2->m_bEnabled);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A focused button-like popup item is drawn pressed, with its sub-menu closed
// and open (in a theme that does not combine menus).
TEST_F(PopupMenu, AFocusedButtonLikePopupItemIsDrawnPressed)
{
    CExtPopupMenuWnd* p = NewItemsMenu(1);
    CExtPopupMenuWnd* pSub = new CStayOpenMenu;
    ASSERT_TRUE(pSub->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(pSub->ItemInsertSpecific(2310, -1, _T("Inner")));
    ASSERT_TRUE(p->ItemInsertPopup(pSub, -1, _T("More")));
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_PALETTE, X0() + 100, 100));
    ASSERT_TRUE(p->ItemGetNoLeftArea(1));
    const struct
    {
        int nFocus;
        bool bOpen;
        bool bMorePushed;
    } steps[] = {{1, false, true}, {0, false, false}, {1, true, true}};
    for (const auto& st : steps) {
        p->ItemFocusSet(st.nFocus, st.bOpen, true);
        if (st.bOpen)
            ASSERT_TRUE(
                afxtest::PumpUntil([pSub] { return pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible(); }, 5000));
        m_pPM->Clear();
        PaintNow(p);
        const CMenuPM::Button *pMore = m_pPM->LastButton(_T("More")), *pItem = m_pPM->LastButton(_T("Item 0"));
        ASSERT_TRUE(pMore != NULL && pItem != NULL) << st.nFocus;
        EXPECT_EQ(pMore->m_bPushed, st.bMorePushed) << st.nFocus << st.bOpen;
        EXPECT_EQ(pItem->m_bHover, st.nFocus == 0) << st.nFocus << st.bOpen;
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Without the check marks an item keeps its third check state; checked and
// radio are dropped.
TEST_F(PopupMenu, TheItemPainterWithoutCheckMarksKeepsTheIndeterminateState)
{
    CExtPopupMenuWnd* p = NewItemsMenu(1);
    const BYTE nStates = CExtPopupMenuWnd::MENUITEMDATA::SF_CHECKED | CExtPopupMenuWnd::MENUITEMDATA::SF_RADIO
                         | CExtPopupMenuWnd::MENUITEMDATA::SF_INDETERMINATE;
    p->ItemGetInfo(0).m_nStateFlags |= nStates;
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_CMD_UI, X0() + 100, 100));
    ASSERT_EQ(p->ItemGetInfo(0).m_nStateFlags & nStates, nStates);
    CClientDC dc(p);
    CExtPopupMenuWnd::DrawItemData di = {&dc, {}, {}, &p->ItemGetInfo(0), p, 0};
    p->GetItemRect(0, di.m_rcItem, true);
    p->GetItemRect(0, di.m_rcItemWithMargins, false);
    for (bool bNoCheck : {false, true}) {
        m_pPM->Clear();
        p->PaintItem(di, false, false, bNoCheck);
        ASSERT_EQ(m_pPM->m_items.size(), 1u);
        const BYTE nFlags = m_pPM->m_items[0].m_nFlags;
        EXPECT_EQ((nFlags & CExtPaintManager::MenuItemPaintData_t::CHECKED) != 0, !bNoCheck);
        EXPECT_EQ((nFlags & CExtPaintManager::MenuItemPaintData_t::RADIO) != 0, !bNoCheck);
        EXPECT_NE(nFlags & CExtPaintManager::MenuItemPaintData_t::INDETERMINATE, 0) << bNoCheck;
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The caption is painted only into a strip that is not empty and lies in the clip area.
TEST_F(PopupMenu, CaptionIsPaintedOnlyIntoAVisibleStrip)
{
    CExtPopupMenuWnd* p = NewItemsMenu(2);
    p->SetCaption(_T("Caption"));
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    CClientDC dc(p);
    const RECT rcStrip = {0, 0, 60, 16};
    m_pPM->Clear();
    p->PaintCaption(dc, rcStrip);
    EXPECT_EQ(m_pPM->m_nCaptions, 1);
    p->PaintCaption(dc, RECT{10, 10, 10, 26});
    EXPECT_EQ(m_pPM->m_nCaptions, 1);
    dc.ExcludeClipRect(&rcStrip);
    p->PaintCaption(dc, rcStrip);
    EXPECT_EQ(m_pPM->m_nCaptions, 1);
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(PopupMenu, MdiWindowListShowsNineWindowsThenMoreWindows)
{
    HINSTANCE hInst = ::GetModuleHandle(NULL);
    WNDCLASS wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return ::DefMDIChildProc(h, m, w, l); };
    wc.hInstance = hInst;
    wc.lpszClassName = _T("VelkPopupMenuMdiChild");
    ::RegisterClass(&wc);
    CLIENTCREATESTRUCT ccs = {NULL, 0xFF00};
    HWND hClient = ::CreateWindow(_T("MDICLIENT"), NULL, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 280, 160,
                                  m_wnd.m_hWnd, (HMENU)0xCAC, hInst, &ccs);
    ASSERT_TRUE(hClient != NULL);
    HWND hDoc2 = NULL;
    for (int i = 0; i < 11; i++) {
        CString sTitle;
        sTitle.Format(_T("Doc %d"), i);
        MDICREATESTRUCT mcs = {wc.lpszClassName, sTitle, hInst, 0, 0, 120, 80, WS_VISIBLE, 0};
        HWND h = (HWND)::SendMessage(hClient, WM_MDICREATE, 0, (LPARAM)&mcs);
        ASSERT_TRUE(h != NULL);
        if (i == 2)
            hDoc2 = h;
    }
    ::SendMessage(hClient, WM_MDIACTIVATE, (WPARAM)hDoc2, 0);
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(p->ItemInsertSpecific(2501, -1, _T("&Cascade")));
    ASSERT_TRUE(p->UpdateMdiWindowsMenu(NULL));
    ASSERT_EQ(13, p->ItemGetCount());
    EXPECT_EQ(0u, p->ItemGetCmdID(1));
    for (int n = 1; n <= 9; n++) {
        CString sWant;
        sWant.Format(_T("&%d Doc %d"), n, n - 1);
        EXPECT_STREQ((LPCTSTR)sWant, (LPCTSTR)p->ItemGetText(1 + n));
        EXPECT_EQ(0xFF00u + n - 1, p->ItemGetCmdID(1 + n));
        EXPECT_EQ(n == 3, p->ItemGetInfo(1 + n).IsRadio()) << n; // the active window shows a dot
        EXPECT_FALSE(p->ItemGetInfo(1 + n).IsChecked());
    }
    EXPECT_EQ(0u, p->ItemGetCmdID(11));
    EXPECT_EQ(0xFF09u, p->ItemGetCmdID(12));
    EXPECT_STREQ("Weitere Fenster", (LPCTSTR)p->ItemGetText(12)); // the German strings are linked
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(PROFILE, 0xFF02);
    ASSERT_TRUE(pCmd != NULL);
    EXPECT_STREQ("Dokument \"Doc 2\"", (LPCTSTR)pCmd->m_sTipStatus);
    // The active window's command carries the window mark, the others none.
    EXPECT_TRUE(pCmd->TestStateBit(CExtCmdItem::STATE_RADIO));
    EXPECT_FALSE(g_CmdManager->GetCommand(PROFILE, 0xFF01)->TestStateBit(CExtCmdItem::STATE_RADIO));
    pCmd->SetChecked(true);
    pCmd->SetActiveWindowMark(false);
    EXPECT_FALSE(pCmd->TestStateBit(CExtCmdItem::STATE_CHECK | CExtCmdItem::STATE_RADIO));
    delete p;
    ::DestroyWindow(hClient);
    ::UnregisterClass(wc.lpszClassName, hInst);
}

TEST_F(PopupMenu, ReceiverPreparesTranslatesAndDrawsItems)
{
    // A prepare answer with the cancel bit refuses the tracking.
    m_wnd.m_nPrepareAnswer = CExtPopupMenuWnd::PrepareMenuData::CANCEL;
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    EXPECT_FALSE(p->TrackPopupMenu(0, X0() + 100, 100));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(1, m_wnd.m_nPrepareTop);
    m_wnd.m_nPrepareAnswer = 0;
    m_wnd.m_nPrepareTop = m_wnd.m_nPrepareLevel = 0;
    // Every level is prepared; the top menu once more.
    m_wnd.m_nSwallowKey = VK_ESCAPE;
    m_wnd.m_nDrawItemId = 2203;
    p = NewMenu(2200, true);
    m_pPM->Clear();
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_OWNERDRAW_FIXED, X0() + 100, 100));
    EXPECT_EQ(1, m_wnd.m_nPrepareTop);
    EXPECT_EQ(1, m_wnd.m_nPrepareLevel);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    EXPECT_EQ(2, m_wnd.m_nPrepareLevel);
    // The receiver draws "Checked" itself; the theme draws the others.
    ::RedrawWindow(p->GetSafeHwnd(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GE(m_wnd.m_nDrawnByReceiver, 1);
    for (const auto& it : m_pPM->m_items)
        EXPECT_STRNE("&Checked", (LPCTSTR)it.m_sText);
    // Esc is handled by the receiver: the sub-menu stays open.
    Key(VK_ESCAPE);
    EXPECT_TRUE(p->ItemGetPopup(3)->GetSafeHwnd() != NULL);
    m_wnd.m_nSwallowKey = 0;
    Key(VK_ESCAPE);
    EXPECT_TRUE(p->ItemGetPopup(3)->GetSafeHwnd() == NULL);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Any button message on another window's caption closes the menu and reaches
// that window (the left button's release by way of the menu, which passes it
// on); a floating mini frame's caption is no such caption: a press is eaten.
TEST_F(PopupMenu, ClickOnAnotherWindowsCaptionClosesTheMenuAndReachesTheWindow)
{
    CWnd wndOther;
    ASSERT_TRUE(wndOther.CreateEx(0, AfxRegisterWndClass(0), _T("Other"), WS_OVERLAPPEDWINDOW, X0() + 60, 420,
                                  X0() + 360, 560, NULL, 0));
    wndOther.ShowWindow(SW_SHOWNOACTIVATE);
    CMiniFrameWnd* pMini = new CMiniFrameWnd; // deletes itself with its window
    ASSERT_TRUE(pMini->CreateEx(WS_EX_TOOLWINDOW, NULL, _T("Mini"), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                CRect(X0() + 260, 300, X0() + 400, 380), NULL));
    pMini->ShowWindow(SW_SHOWNOACTIVATE);
    afxtest::PumpFor(20);
    auto captionPoint = [](CWnd& wnd) {
        RECT rcWnd, rcClient;
        wnd.GetWindowRect(&rcWnd);
        wnd.GetClientRect(&rcClient);
        wnd.ClientToScreen(&rcClient);
        return POINT{(rcWnd.left + rcWnd.right) / 2, (rcWnd.top + rcClient.top) / 2 + 1};
    };
    struct Case
    {
        UINT nMessage;
        bool bMini;
        LRESULT lResult; // 0 passed on, 1 eaten
    } cases[] = {
        {WM_NCLBUTTONDOWN, false, 0},  {WM_NCRBUTTONDOWN, false, 0}, {WM_NCMBUTTONDOWN, false, 0},
        {WM_NCRBUTTONUP, false, 0},    {WM_NCMBUTTONUP, false, 0},   {WM_NCLBUTTONDBLCLK, false, 0},
        {WM_NCLBUTTONUP, false, 0},    {WM_NCLBUTTONDOWN, true, 1},  {WM_NCRBUTTONUP, true, 1},
    };
    // Without desktop composition the click is passed on to the window.
    bool (*pfnSaved)() = CExtPmBridge::g_pfnIsCompositionEnabled;
    CExtPmBridge::g_pfnIsCompositionEnabled = []() { return false; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nMessage << (c.bMini ? " mini frame" : ""));
        CWnd& wnd = c.bMini ? *(CWnd*)pMini : wndOther;
        POINT ptCaption = captionPoint(wnd);
        ASSERT_EQ(HTCAPTION, (int)wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)));
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        LRESULT l = Mouse(c.nMessage, ptCaption);
        EXPECT_EQ(c.lResult, l);
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
    CExtPmBridge::g_pfnIsCompositionEnabled = pfnSaved;
    pMini->DestroyWindow();
    wndOther.DestroyWindow();
}

TEST_F(PopupMenu, DestroyingTheReceiverEndsTheTracking)
{
    CReceiverWnd wnd;
    ASSERT_TRUE(wnd.Create());
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(wnd.m_hWnd));
    ASSERT_TRUE(p->LoadMenuResource(wnd.m_hWnd, 2200, true, true));
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    afxtest::PumpFor(30);
    wnd.DestroyWindow();
    afxtest::PumpFor(30);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(NULL, g_PopupMenuSite.m_hKeyboardHook);
}

TEST_F(PopupMenu, CancelModeEndsTheTracking)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    ASSERT_TRUE(Track(p, 0, 100, 100));
    Key(VK_DOWN);
    ::SendMessage(p->GetSafeHwnd(), WM_CANCELMODE, 0, 0);
    afxtest::PumpFor(20);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0u, m_wnd.LastCommand());
    // The program losing the activation closes the menu chain.
    p = new CExtPopupMenuWnd;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(p->LoadMenuResource(m_wnd.m_hWnd, 2220, true, true));
    ASSERT_TRUE(p->TrackPopupMenu(0, X0() + 100, 100));
    ::SendMessage(p->GetSafeHwnd(), WM_ACTIVATEAPP, FALSE, 0);
    afxtest::PumpFor(20);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0u, m_wnd.LastCommand());
}

TEST_F(PopupMenu, SecondTrackClosesTheFirstChain)
{
    CExtPopupMenuWnd* p1 = NewMenu(2200, true);
    ASSERT_TRUE(Track(p1, 0, 100, 100));
    HWND h1 = p1->GetSafeHwnd();
    CExtPopupMenuWnd* p2 = NewMenu(2220, true);
    ASSERT_TRUE(Track(p2, 0, 200, 100));
    EXPECT_FALSE(::IsWindow(h1));
    EXPECT_EQ(p2, CExtPopupMenuWnd::GetTrackedMenu());
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

// An open menu with its sub-menu in the base theme, saved for review when
// VELK_SHOT_DIR names a folder.
// Studio 2008 draws the selected item of a real menu from the selection
// bitmap of the system's look: its border along the item's top row, its face
// below; the unselected item below shows none of it.
TEST_F(PopupMenu, Studio2008DrawsTheSelectedItemFromItsSelectionBitmap)
{
    CExtPaintManagerStudio2008* pPM = new CExtPaintManagerStudio2008;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
    CExtBitmap* pBmp = pPM->GetMenuSelectionBitmap();
    ASSERT_FALSE(pBmp->IsEmpty());
    const int xMid = pBmp->GetSize().cx / 2;
    const COLORREF clrBorder = pBmp->GetPixelColor(xMid, 0), clrFace = pBmp->GetPixelColor(xMid, 2);
    ASSERT_NE(clrBorder, clrFace);
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    ASSERT_TRUE(Track(p, 0, 120, 120));
    Key(VK_DOWN);
    WaitUntilOpened();
    ::RedrawWindow(p->GetSafeHwnd(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    afxtest::PumpFor(20);
    RECT rcItem, rcNext;
    p->GetItemRect(0, rcItem, true);
    p->GetItemRect(1, rcNext, true);
    // A column right of the text and left of the accelerator text, from above
    // the selected item to the end of the next one.
    POINT pt = {(rcItem.left + rcItem.right) / 2 + 10, rcItem.top - 3};
    ::ClientToScreen(p->GetSafeHwnd(), &pt);
    const int nRows = rcNext.bottom - rcItem.top + 3;
    std::vector<COLORREF> column(nRows);
    HDC hScreen = ::GetDC(NULL);
    for (int i = 0; i < nRows; i++)
        column[i] = ::GetPixel(hScreen, pt.x, pt.y + i);
    ::ReleaseDC(NULL, hScreen);
    // The box's top row and the face two rows below it, inside the selected item.
    int nTop = -1;
    for (int i = 0; i < nRows && nTop < 0; i++)
        if (column[i] == clrBorder)
            nTop = i;
    ASSERT_GE(nTop, 0) << "no selection border";
    EXPECT_LE(nTop, 4);
    EXPECT_EQ(column[nTop + 2], clrFace) << std::hex << column[nTop + 2];
    // The unselected item below shows neither border nor face inside.
    int nNextTop = rcNext.top - rcItem.top + 3;
    for (int i = nNextTop + 2; i < nRows - 2; i++) {
        EXPECT_NE(column[i], clrBorder) << i;
        EXPECT_NE(column[i], clrFace) << i;
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The XP family draws the icon column of a checked item of a real menu as a
// box framed in the highlight border colour around the check mark: filled
// plain in XP, with the pressed gradient from its first colour at the top in
// Office 2003.
TEST_F(PopupMenu, XpFamilyFramesTheCheckedItemsIconBox)
{
    for (bool bOffice2003 : {false, true}) {
        CExtPaintManager* pPM =
            bOffice2003 ? (CExtPaintManager*)new CExtPaintManagerOffice2003 : (CExtPaintManager*)new CExtPaintManagerXP;
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        ASSERT_TRUE(Track(p, 0, 120, 120));
        WaitUntilOpened();
        int nIndex = p->ItemFindByCmdID(2203);
        ASSERT_GE(nIndex, 0);
        RECT rcItem;
        p->GetItemRect(nIndex, rcItem, true);
        POINT pt = {0, (rcItem.top + rcItem.bottom) / 2};
        ::ClientToScreen(p->GetSafeHwnd(), &pt);
        HDC hScreen = ::GetDC(NULL);
        auto at = [&](int dx, int dy) { return ::GetPixel(hScreen, pt.x + dx, pt.y + dy); };
        const COLORREF clrFrame = pPM->GetColor(2004), clrMark = pPM->GetColor(1018);
        int xFrame = -1;
        for (int x = 1; x < 40 && xFrame < 0; x++)
            if (at(x, 0) == clrFrame)
                xFrame = x;
        int yTop = 0, yBottom = 0;
        while (yTop > -20 && at(xFrame + 2, yTop) != clrFrame)
            --yTop;
        while (yBottom < 20 && at(xFrame + 2, yBottom) != clrFrame)
            ++yBottom;
        int nMark = 0;
        for (int y = yTop + 1; y < yBottom; y++)
            for (int x = xFrame + 1; x < xFrame + 20; x++)
                nMark += at(x, y) == clrMark ? 1 : 0;
        const COLORREF clrUpper = at(xFrame + 1, yTop + 1), clrLower = at(xFrame + 1, yBottom - 1);
        ::ReleaseDC(NULL, hScreen);
        EXPECT_GE(xFrame, 1) << bOffice2003;
        EXPECT_GE(yBottom - yTop, 16) << bOffice2003;
        EXPECT_LE(yBottom - yTop, 22) << bOffice2003;
        EXPECT_GT(nMark, 3) << bOffice2003;
        // The pressed pair's first colour at the top (the plain fill in XP).
        EXPECT_EQ(pPM->GetColor(bOffice2003 ? 3023 : 1001), clrUpper) << std::hex << clrUpper;
        if (!bOffice2003)
            EXPECT_EQ(pPM->GetColor(1001), clrLower) << std::hex << clrLower;
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

// The expand item of a real menu with hidden commands: in XP it continues the
// icon column of the menu's last item under the turned double chevron; in Office
// 2003 it carries the shaded badge (the first column's blends read back) with
// the chevron over it. With VELK_SHOT_DIR set, screenshots of both.
TEST_F(PopupMenu, XpFamilyExpandItemContinuesTheIconColumnAndOffice2003ShowsItsBadge)
{
    for (bool bOffice2003 : {false, true}) {
        CExtPaintManager* pPM =
            bOffice2003 ? (CExtPaintManager*)new CExtPaintManagerOffice2003 : (CExtPaintManager*)new CExtPaintManagerXP;
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
        CExtPopupMenuWnd* p = TrackMenuWithExpandItem();
        ASSERT_TRUE(p != NULL);
        PaintNow(p);
        ASSERT_TRUE(p->HasHiddenItems());
        RECT rc;
        p->GetItemRect(CExtPopupMenuWnd::IDX_EXPAND, rc, false);
        ASSERT_FALSE(::IsRectEmpty(&rc));
        const int nIconColumn = p->ItemGetInfo(p->ItemGetCount() - 1).m_nLeftAreaWidth;
        ASSERT_GT(nIconColumn, 4);
        POINT org = {0, 0};
        ::ClientToScreen(p->GetSafeHwnd(), &org);
        HDC hScreen = ::GetDC(NULL);
        auto at = [&](int x, int y) { return ::GetPixel(hScreen, org.x + x, org.y + y); };
        if (bOffice2003) {
            RECT r = rc;
            r.right -= (r.right - r.left) % 2;
            int x0 = r.left + (r.right - r.left - 16) / 2, y0 = r.top + (r.bottom - r.top - 16) / 2;
            const COLORREF d = pPM->GetColor(3038), l = pPM->GetColor(3037);
            auto blend = [&](int h) {
                return RGB(GetRValue(d) - h * (GetRValue(d) - GetRValue(l)) / 255,
                           GetGValue(d) - h * (GetGValue(d) - GetGValue(l)) / 255,
                           GetBValue(d) - h * (GetBValue(d) - GetBValue(l)) / 255);
            };
            EXPECT_EQ(blend(234), at(x0, y0 + 5)) << std::hex << at(x0, y0 + 5);
            EXPECT_EQ(blend(180), at(x0, y0 + 8)) << std::hex << at(x0, y0 + 8);
            EXPECT_NE(blend(234), at(x0, y0 + 4));
        } else {
            const int y = rc.top + 1;
            EXPECT_EQ(pPM->GetColor(1000), at(rc.left + 1, y));
            EXPECT_EQ(pPM->GetColor(1000), at(rc.left + nIconColumn - 1, y));
            EXPECT_EQ(pPM->GetColor(2001), at(rc.left + nIconColumn, y));
            EXPECT_EQ(pPM->GetColor(2001), at(rc.right - 2, y));
        }
        // The double chevron turned to point down (5 x 8), centred: the ends
        // of its top row and the middle three of its third row.
        const int w = (rc.right - rc.left) - (bOffice2003 ? (rc.right - rc.left) % 2 : 0);
        const int gx = rc.left + (w - 5) / 2, gy = rc.top + (rc.bottom - rc.top - 8) / 2;
        for (POINT pt : {POINT{0, 0}, POINT{4, 0}, POINT{1, 2}, POINT{2, 2}, POINT{3, 2}, POINT{2, 7}})
            EXPECT_EQ(pPM->GetColor(1018), at(gx + pt.x, gy + pt.y)) << bOffice2003 << " " << pt.x << "," << pt.y;
        EXPECT_NE(pPM->GetColor(1018), at(gx + 2, gy));
        ::ReleaseDC(NULL, hScreen);
        SaveShot(p, bOffice2003 ? "expand_item_office2003" : "expand_item_xp");
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

// The badge of a real menu's expand item in each Office 2003 family look is
// drawn over the item's fill (its darkest pixel, the knob's lower right,
// differs from the fill beside it), from the scheme's dark end 3038: without
// the system's theme colours 55 % window and 45 % face colour.
TEST_F(PopupMenu, Office2003FamilyExpandBadgeIsDrawnInTheSchemesColours)
{
    CRuntimeClass* looks[] = {RUNTIME_CLASS(CExtPaintManagerOffice2003),
                              RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes),
                              RUNTIME_CLASS(CExtPaintManagerStudio2005), RUNTIME_CLASS(CExtPaintManagerStudio2008)};
    for (CRuntimeClass* pClass : looks) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CExtPaintManager* pPM = (CExtPaintManager*)pClass->CreateObject();
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
        if (pPM->IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
            GTEST_SKIP() << "the badge is drawn on true-colour displays outside high contrast";
        CExtPopupMenuWnd* p = TrackMenuWithExpandItem();
        ASSERT_TRUE(p != NULL);
        PaintNow(p);
        ASSERT_TRUE(p->HasHiddenItems());
        RECT rc;
        p->GetItemRect(CExtPopupMenuWnd::IDX_EXPAND, rc, false);
        rc.right -= (rc.right - rc.left) % 2;
        const int x0 = rc.left + (rc.right - rc.left - 16) / 2, y0 = rc.top + (rc.bottom - rc.top - 16) / 2;
        HDC hDC = ::GetDC(p->GetSafeHwnd());
        // The fill left of the badge, on the badge's middle row.
        const COLORREF clrItem = ::GetPixel(hDC, x0 - 2, y0 + 8);
        EXPECT_EQ(pPM->GetMenuFrameFillColor(p), clrItem) << afxtest::Hex(clrItem);
        double dMost = 1.0;
        COLORREF clrMost = clrItem;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x) {
                const COLORREF clr = ::GetPixel(hDC, x, y);
                // the chevron over it is the text colour
                if (clr == pPM->GetColor(1018) || afxtest::ContrastRatio(clr, clrItem) <= dMost)
                    continue;
                dMost = afxtest::ContrastRatio(clr, clrItem);
                clrMost = clr;
            }
        ::ReleaseDC(p->GetSafeHwnd(), hDC);
        EXPECT_GT(dMost, 1.0) << afxtest::Hex(clrMost) << " on " << afxtest::Hex(clrItem);
        if (!pPM->IsUsingOsThemeColors()) {
            EXPECT_EQ(pPM->GetColor(3038),
                      BlendColorsPercent(pPM->GetColor(COLOR_WINDOW), pPM->GetColor(COLOR_BTNFACE), 550));
        }
        SaveShot(p, (std::string("expand_badge_") + pClass->m_lpszClassName).c_str());
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

// The expand item of a real menu is as tall as the theme's check-mark box:
// the system's metric in XP, at least 18 pixels in the Office looks.
TEST_F(PopupMenu, ExpandItemIsAtLeast18PixelsTallInTheOfficeLooks)
{
    const int nSystem = ::GetSystemMetrics(SM_CYMENUCHECK);
    ASSERT_LT(nSystem, 18);
    CRuntimeClass* looks[] = {RUNTIME_CLASS(CExtPaintManagerXP), RUNTIME_CLASS(CExtPaintManagerOffice2003),
                              RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue),
                              RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue)};
    for (CRuntimeClass* pClass : looks) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CExtPaintManager* pPM = (CExtPaintManager*)pClass->CreateObject();
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
        CExtPopupMenuWnd* p = TrackMenuWithExpandItem();
        ASSERT_TRUE(p != NULL);
        ASSERT_TRUE(p->HasHiddenItems());
        RECT rc;
        p->GetItemRect(CExtPopupMenuWnd::IDX_EXPAND, rc, false);
        const bool bXp = pClass == RUNTIME_CLASS(CExtPaintManagerXP);
        EXPECT_EQ(rc.bottom - rc.top, bXp || pPM->IsHighContrast() ? nSystem : 18);
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

// The scroll arrow buttons of a real menu taller than the screen in XP: the
// down button shows its arrow on a plain face, and the pointer resting on it
// frames it in the highlight border colour.
TEST_F(PopupMenu, XpScrollArrowButtonIsFramedWhileThePointerRestsOnIt)
{
    CExtPaintManager* pPM = new CExtPaintManagerXP;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
    MonitorInfo_t mon;
    CExtPaintManager::GetMonitorAreasFromPoint(mon, POINT{10, 10});
    const RECT area = mon.m_rcWorkArea;
    CExtPopupMenuWnd* p = NewItemsMenu((area.bottom - area.top) / 20 + 60);
    ASSERT_TRUE(Track(p, 0, X0() + 50, area.top + 10));
    PaintNow(p);
    ASSERT_TRUE(p->IsScrolling());
    RECT rc;
    p->GetItemRect(CExtPopupMenuWnd::IDX_SCROLL_DOWN, rc, false);
    ASSERT_FALSE(::IsRectEmpty(&rc));
    POINT org = {0, 0};
    ::ClientToScreen(p->GetSafeHwnd(), &org);
    HDC hScreen = ::GetDC(NULL);
    auto at = [&](int x, int y) { return ::GetPixel(hScreen, org.x + x, org.y + y); };
    const COLORREF clrFrame = pPM->GetColor(2004), clrFace = at(rc.left, rc.top);
    EXPECT_NE(clrFrame, clrFace);
    int nArrow = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            nArrow += at(x, y) != clrFace ? 1 : 0;
    EXPECT_GE(nArrow, 6);
    EXPECT_LE(nArrow, 80);
    POINT pt = {org.x + (rc.left + rc.right) / 2, org.y + (rc.top + rc.bottom) / 2};
    Mouse(WM_MOUSEMOVE, pt);
    for (int i = 0; i < 200 && at(rc.left, rc.top) != clrFrame; i++)
        afxtest::PumpFor(10);
    EXPECT_EQ(clrFrame, at(rc.left, rc.top));
    EXPECT_EQ(clrFrame, at(rc.right - 1, rc.bottom - 1));
    ::ReleaseDC(NULL, hScreen);
    SaveShot(p, "scroll_arrows_xp");
    CExtPopupMenuWnd::CancelMenuTracking();
}

// With acceleration on, the scroll step grows on the very tick at which the
// counter reaches the period: every second tick with a period of 100.
TEST_F(PopupMenu, ScrollStepGrowsOnTheTickTheCounterReachesThePeriod)
{
    const bool bAccel = CExtPopupMenuWnd::g_bScrollAccel;
    const int nPeriod = CExtPopupMenuWnd::g_nScrollAccelPeriod;
    CExtPopupMenuWnd::g_bScrollAccel = true;
    CExtPopupMenuWnd::g_nScrollAccelPeriod = 100;
    CExtPopupMenuWnd* p = TrackScrollingDown();
    ASSERT_TRUE(p != NULL);
    int nGrown = 0;
    for (int i = 0; i < 4; i++) {
        const int nStep = p->m_nScrollStep;
        p->SendMessage(WM_TIMER, CExtPopupMenuWnd::ID_TIMER_SCROLL);
        EXPECT_LT(p->m_nScrollAccelCounter, 100);
        nGrown += p->m_nScrollStep > nStep ? 1 : 0;
    }
    EXPECT_EQ(2, nGrown);
    EXPECT_LT(p->m_nScrollPos, 0);
    CExtPopupMenuWnd::g_bScrollAccel = bAccel;
    CExtPopupMenuWnd::g_nScrollAccelPeriod = nPeriod;
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Scrolling up goes on through the tick that reaches the top; the next one,
// which would pass it, ends the scrolling there.
TEST_F(PopupMenu, ScrollingUpStopsOnlyOnceItWouldPassTheTop)
{
    CExtPopupMenuWnd* p = TrackScrollingDown();
    ASSERT_TRUE(p != NULL);
    auto tick = [p] { p->SendMessage(WM_TIMER, CExtPopupMenuWnd::ID_TIMER_SCROLL); };
    while (p->m_nScrollPos > -10)
        tick();
    ASSERT_TRUE(RestOnScrollArea(p, CExtPopupMenuWnd::IDX_SCROLL_UP));
    const int nFrom = p->m_nScrollPos;
    ASSERT_EQ(0, nFrom % 5);
    for (int nPos = nFrom + 5; nPos <= 0; nPos += 5) {
        tick();
        EXPECT_EQ(nPos, p->m_nScrollPos);
        EXPECT_EQ(5, p->m_nScrollSpeed);
    }
    EXPECT_EQ(CExtPopupMenuWnd::IDX_SCROLL_UP, p->GetCurIndex());
    tick();
    EXPECT_EQ(0, p->m_nScrollPos);
    EXPECT_EQ(0, p->m_nScrollSpeed);
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(PopupMenu, ScreenshotOfMenuWithSubMenu)
{
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir == NULL || *pDir == 0)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(Track(p, 0, 60, 60));
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    afxtest::PumpFor(100);
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    CRect rcTop, rcSub, rcAll;
    p->GetWindowRect(&rcTop);
    pSub->GetWindowRect(&rcSub);
    rcAll.UnionRect(&rcTop, &rcSub);
    rcAll.InflateRect(10, 10);
    std::string path = std::string(pDir) + "/popup_menu.bmp";
    EXPECT_TRUE(afxtest::SaveScreenBmp(rcAll, rcAll.Width(), rcAll.Height(), path));
    CExtPopupMenuWnd::CancelMenuTracking();
}

// For review by eye (only with VELK_SHOT_DIR): a menu with checked items,
// hidden commands behind the expand item and its sub-menu open, in the
// XP, native, Office 2003, Office 2007 and Office 2010 looks.
TEST_F(PopupMenu, ScreenshotsOfTheMenuInTheLooks)
{
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir == NULL || *pDir == 0)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    const struct
    {
        CRuntimeClass* pClass;
        const char* name;
    } looks[] = {{RUNTIME_CLASS(CExtPaintManagerXP), "xp"},
                 {RUNTIME_CLASS(CExtPaintManagerNativeXP), "nativexp"},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2003), "office2003"},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), "office2007"},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue), "office2010"}};
    for (const auto& look : looks) {
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(look.pClass));
        CExtPopupMenuWnd* p = NewMenu(2200, false);
        const UINT basics[] = {2201, 2203, 2205, 2210, 0};
        ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
        ASSERT_TRUE(Track(p, 0, X0() + 60, 60));
        EXPECT_TRUE(p->HasHiddenItems());
        PaintNow(p);
        SaveShot(p, (std::string("menu_") + look.name + "_expand").c_str());
        p->ExpandHiddenItems();
        WaitUntilOpened();
        Key('R');
        afxtest::PumpFor(100);
        CExtPopupMenuWnd* pSub = NULL;
        for (int i = 0; i < p->ItemGetCount() && pSub == NULL; i++)
            if (p->ItemGetPopup(i) != NULL && p->ItemGetPopup(i)->GetSafeHwnd() != NULL)
                pSub = p->ItemGetPopup(i);
        ASSERT_TRUE(pSub != NULL) << look.name;
        WaitUntilOpened();
        afxtest::PumpFor(100);
        CRect rcTop, rcSub, rcAll;
        p->GetWindowRect(&rcTop);
        pSub->GetWindowRect(&rcSub);
        rcAll.UnionRect(&rcTop, &rcSub);
        rcAll.InflateRect(10, 10);
        const char* pLang = getenv("VELK_LANG");
        std::string path =
            std::string(pDir) + "/menu_" + look.name + "_" + (pLang != NULL ? pLang : "") + ".bmp";
        EXPECT_TRUE(afxtest::SaveScreenBmp(rcAll, rcAll.Width(), rcAll.Height(), path));
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(50);
    }
}

TEST(PopupMenuFocusLock, LockedWhileAGuardRunsAndTheChainIsNotFinishing)
{
    CExtPopupMenuWnd menu;
    EXPECT_FALSE(menu.IsFocusLocked());
    {
        CExtPopupMenuWnd::ItemFocusTracker_t guard(&menu);
        EXPECT_TRUE(menu.IsFocusLocked());
        menu.MarkChainFinishing();
        EXPECT_FALSE(menu.IsFocusLocked());
    }
    EXPECT_FALSE(menu.IsFocusLocked());
}

namespace {

// A palette of nine cells without texts in three rows of three.
CExtPopupMenuWnd* NewPalette(HWND hWndReceiver)
{
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    EXPECT_TRUE(p->CreatePopupMenu(hWndReceiver));
    for (int i = 0; i < 9; i++)
        EXPECT_TRUE(p->ItemInsertSpecific(2500 + i, -1, _T("")));
    p->ItemSetColumnBreak(2, true);
    p->ItemSetColumnBreak(5, true);
    return p;
}

// A press handed to the menu hook; the caller pumps.
void PressWithoutPumping(POINT ptScreen)
{
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    MOUSEHOOKSTRUCT mhs;
    memset(&mhs, 0, sizeof(mhs));
    mhs.pt = ptScreen;
    mhs.hwnd = ::WindowFromPoint(ptScreen);
    CExtPopupMenuSite::MouseHookProc(HC_ACTION, WM_LBUTTONDOWN, (LPARAM)&mhs);
}

// Whether a menu's own item tip shows.
bool TipShows(CExtPopupMenuWnd* pMenu)
{
    CExtPopupMenuTipWnd* pTip = pMenu->GetItemTipWnd();
    return pTip != NULL && pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible();
}

// Whether the tip the site shares among the other controls shows.
bool SharedTipShows()
{
    CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.m_pWndToolTip;
    return pTip != NULL && pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible();
}

} // namespace

TEST_F(PopupMenu, PaletteArrowsAndTabMoveBetweenCellsAndRows)
{
    CExtPopupMenuWnd* p = NewPalette(m_wnd.m_hWnd);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_PALETTE | CExtPopupMenuWnd::TPMX_NO_CMD_UI, X0() + 100, 100));
    RECT rc0, rc3;
    p->GetItemRect(0, rc0);
    p->GetItemRect(3, rc3);
    ASSERT_EQ(rc0.left, rc3.left);
    ASSERT_GT(rc3.top, rc0.top);
    // Each key with the focused cell after it: Right and Left stay in the cell
    // order (round at the ends), Down and Up go to the cell below and above and
    // stay in the last and first row, Tab moves like Right.
    const struct
    {
        UINT vk;
        int nCell;
    } steps[] = {{VK_DOWN, 0}, {VK_RIGHT, 1}, {VK_DOWN, 4}, {VK_DOWN, 7}, {VK_DOWN, 7}, {VK_UP, 4},
                 {VK_UP, 1},   {VK_UP, 1},    {VK_LEFT, 0}, {VK_LEFT, 8}, {VK_TAB, 0},  {VK_TAB, 1},
                 {VK_TAB, 2},  {VK_DOWN, 5},  {VK_RIGHT, 6}, {VK_UP, 3}};
    for (const auto& s : steps) {
        Key(s.vk);
        EXPECT_EQ(s.nCell, p->GetCurIndex()) << "key " << s.vk;
    }
    // A disabled cell is passed over: Down from 0 (column 0) lands on the first
    // enabled cell of the next row that is not left of it.
    p->ItemEnable(3, false);
    Key(VK_UP);
    EXPECT_EQ(0, p->GetCurIndex());
    Key(VK_DOWN);
    EXPECT_EQ(4, p->GetCurIndex());
    // Down and Up look at the next row only: with no enabled cell in the
    // middle row the focus stays where it is.
    p->ItemEnable(4, false);
    p->ItemEnable(5, false);
    Key(VK_UP);
    EXPECT_EQ(1, p->GetCurIndex());
    Key(VK_DOWN);
    EXPECT_EQ(1, p->GetCurIndex());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    Key(VK_RETURN);
    afxtest::PumpUntil([&] { return m_wnd.LastCommand() != 0; }, 2000);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(2501u, m_wnd.LastCommand());
}

TEST_F(PopupMenu, ItemTipsShowInPalettesAndOnTheTearOffBarNotOnOrdinaryItems)
{
    // An ordinary menu shows no item tips.
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    p->ItemGetInfo(0).SetTipText(_T("Open a file"));
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_TEAROFF, X0() + 150, 150));
    WaitUntilOpened();
    Mouse(WM_MOUSEMOVE, ItemCenter(p, 0));
    EXPECT_EQ(0, p->GetCurIndex());
    EXPECT_FALSE(TipShows(p));
    // Its tear-off bar tells what dragging it does, in the menu's own tip.
    RECT rcBar;
    p->GetItemRect(CExtPopupMenuWnd::IDX_TEAROFF, rcBar);
    POINT ptBar = {(rcBar.left + rcBar.right) / 2, (rcBar.top + rcBar.bottom) / 2};
    ::ClientToScreen(p->GetSafeHwnd(), &ptBar);
    Mouse(WM_MOUSEMOVE, ptBar);
    afxtest::PumpUntil([&] { return TipShows(p); }, 2000);
    ASSERT_TRUE(TipShows(p));
    EXPECT_TRUE(p->IsItemTipShown());
    EXPECT_FALSE(SharedTipShows());
    EXPECT_STREQ(_T("Ziehen um dieses Menü zu entankern"), p->GetItemTipWnd()->GetText());
    EXPECT_EQ(CExtPopupMenuWnd::g_nTearOffTipStyle, p->GetItemTipWnd()->GetShape());
    EXPECT_EQ(p->GetSafeHwnd(), ::GetParent(p->GetItemTipWnd()->GetSafeHwnd()));
    // Back on an item: the tip goes.
    Mouse(WM_MOUSEMOVE, ItemCenter(p, 0));
    EXPECT_FALSE(TipShows(p));
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(30);

    // A palette cell shows its tip in the palette's own tip window.
    CExtPopupMenuWnd* pPal = NewPalette(m_wnd.m_hWnd);
    pPal->ItemGetInfo(4).SetTipText(_T("Cell four"));
    ASSERT_TRUE(Track(pPal, CExtPopupMenuWnd::TPMX_PALETTE | CExtPopupMenuWnd::TPMX_NO_CMD_UI, X0() + 150, 150));
    WaitUntilOpened();
    Mouse(WM_MOUSEMOVE, ItemCenter(pPal, 4));
    EXPECT_EQ(4, pPal->GetCurIndex());
    afxtest::PumpUntil([&] { return TipShows(pPal); }, 2000);
    ASSERT_TRUE(TipShows(pPal));
    EXPECT_FALSE(SharedTipShows());
    CExtPopupMenuTipWnd* pTip = pPal->GetItemTipWnd();
    EXPECT_STREQ(_T("Cell four"), pTip->GetText());
    EXPECT_EQ(CExtPopupMenuWnd::g_nPaletteItemTipStyle, pTip->GetShape());
    EXPECT_EQ(pPal->GetSafeHwnd(), ::GetParent(pTip->GetSafeHwnd()));
    // A left button-up on the menu's own tip leaves the menu open.
    CRect rcTip;
    pTip->GetWindowRect(&rcTip);
    bool bPassOn = false;
    POINT ptTip = rcTip.CenterPoint();
    ::ScreenToClient(pPal->GetSafeHwnd(), &ptTip);
    EXPECT_TRUE(pPal->OnMouseClick(WM_LBUTTONUP, ptTip.x, ptTip.y, &bPassOn));
    EXPECT_FALSE(bPassOn);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    // Closing the menu hides the tip (its window goes with the menu's).
    HWND hTip = pTip->GetSafeHwnd();
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(30);
    EXPECT_FALSE(::IsWindow(hTip) && ::IsWindowVisible(hTip));
}

// Each menu has its own item tip; a menu finds the item that leads to a sub-menu.
TEST_F(PopupMenu, EachMenuHasItsOwnItemTipAndFindsTheItemOfASubMenu)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd other;
    EXPECT_NE(p->GetItemTipWnd(), other.GetItemTipWnd());
    EXPECT_NE(p->GetItemTipWnd(), g_PopupMenuSite.m_pWndToolTip);
    int nPopup = -1;
    for (int i = 0; i < p->ItemGetCount() && nPopup < 0; i++) {
        if (p->ItemGetPopup(i) != NULL)
            nPopup = i;
    }
    ASSERT_GE(nPopup, 0);
    EXPECT_EQ(nPopup, p->ItemFindPopup(p->ItemGetPopup(nPopup)));
    EXPECT_EQ(-1, p->ItemFindPopup(&other));
    EXPECT_EQ(-1, p->ItemFindPopup(NULL));
    EXPECT_EQ(-1, p->ItemFindPopup(p));
    delete p;
}

namespace {

// Notes every resizing step.
class CResizeMenu : public CStayOpenMenu
{
public:
    std::vector<std::pair<int, int>> m_steps;
    void OnResized(int dx, int dy) override { m_steps.emplace_back(dx, dy); }
};

// Menu 2200 for the receiver, not yet tracked; null when it cannot be made.
CResizeMenu* NewResizeMenu(HWND hWndReceiver)
{
    CResizeMenu* p = new CResizeMenu;
    if (!p->CreatePopupMenu(hWndReceiver) || !p->LoadMenuResource(hWndReceiver, 2200, true, true)) {
        delete p;
        return NULL;
    }
    return p;
}

} // namespace

TEST_F(PopupMenu, ResizableMenuGrowsAndShrinksFromItsGripButNeverBelowTheMinimum)
{
    CResizeMenu* p = NewResizeMenu(m_wnd.m_hWnd);
    ASSERT_TRUE(p != NULL);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_RESIZABLE, X0() + 150, 150));
    HWND hWnd = p->GetSafeHwnd();
    RECT rcStrip = p->GetResizeStripRect();
    ASSERT_EQ(10, rcStrip.bottom - rcStrip.top);
    // The grip is the strip's right end, 10 pixels wide; the rest of the strip does not size.
    POINT ptGrip = {rcStrip.right - 3, rcStrip.bottom - 3}, ptStripLeft = {rcStrip.left + 3, rcStrip.top + 3};
    ::ClientToScreen(hWnd, &ptGrip);
    ::ClientToScreen(hWnd, &ptStripLeft);
    EXPECT_EQ(HTBOTTOMRIGHT, ::SendMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM(ptGrip.x, ptGrip.y)));
    EXPECT_NE(HTBOTTOMRIGHT, ::SendMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM(ptStripLeft.x, ptStripLeft.y)));
    RECT rcArea0 = p->m_rcMenuArea;
    CRect rcWnd0;
    p->GetWindowRect(&rcWnd0);
    // Press on the grip, drag by (40, 30), then far up and left, release.
    Mouse(WM_MOUSEMOVE, ptGrip);
    auto post = [&](UINT msg, POINT ptScreen) {
        POINT pt = ptScreen;
        ::ScreenToClient(hWnd, &pt);
        ::PostMessage(hWnd, msg, 0, MAKELPARAM(pt.x, pt.y));
    };
    PressWithoutPumping(ptGrip);
    post(WM_MOUSEMOVE, POINT{ptGrip.x + 40, ptGrip.y + 30});
    post(WM_MOUSEMOVE, POINT{ptGrip.x - 1000, ptGrip.y - 1000});
    post(WM_LBUTTONUP, POINT{ptGrip.x - 1000, ptGrip.y - 1000});
    afxtest::PumpUntil([&] { return !p->IsResizing() && p->m_steps.size() >= 2; }, 3000);
    ASSERT_TRUE(::IsWindow(hWnd));
    EXPECT_FALSE(p->IsResizing());
    int w0 = rcArea0.right - rcArea0.left, h0 = rcArea0.bottom - rcArea0.top;
    ASSERT_EQ(2u, p->m_steps.size());
    EXPECT_EQ(std::make_pair(40, 30), p->m_steps[0]);
    EXPECT_EQ(std::make_pair(10 - (w0 + 40), 10 - (h0 + 30)), p->m_steps[1]);
    EXPECT_EQ(10, p->m_rcMenuArea.right - p->m_rcMenuArea.left);
    EXPECT_EQ(10, p->m_rcMenuArea.bottom - p->m_rcMenuArea.top);
    CRect rcWnd1;
    p->GetWindowRect(&rcWnd1);
    EXPECT_EQ(rcWnd0.TopLeft(), rcWnd1.TopLeft());
    EXPECT_EQ(rcWnd0.Width() - (w0 - 10), rcWnd1.Width());
    EXPECT_EQ(CExtPopupMenuWnd::GetTrackedMenu(), p);
    // The release ended the resizing, not the menu; a grown menu takes its items' width.
    p->m_steps.clear();
    rcStrip = p->GetResizeStripRect();
    ptGrip = {rcStrip.right - 2, rcStrip.bottom - 2};
    ::ClientToScreen(hWnd, &ptGrip);
    Mouse(WM_MOUSEMOVE, ptGrip);
    PressWithoutPumping(ptGrip);
    post(WM_MOUSEMOVE, POINT{ptGrip.x + w0 + 20, ptGrip.y + h0});
    post(WM_LBUTTONUP, POINT{ptGrip.x + w0 + 20, ptGrip.y + h0});
    afxtest::PumpUntil([&] { return !p->IsResizing() && !p->m_steps.empty(); }, 3000);
    EXPECT_EQ(w0 + 30, p->m_rcMenuArea.right - p->m_rcMenuArea.left);
    EXPECT_EQ(h0 + 10, p->m_rcMenuArea.bottom - p->m_rcMenuArea.top);
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(PopupMenu, MenuResizableDownwardsOnlyKeepsItsWidth)
{
    CResizeMenu* p = NewResizeMenu(m_wnd.m_hWnd);
    ASSERT_TRUE(p != NULL);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_RESIZABLE | CExtPopupMenuWnd::TPMX_RESIZABLE_V, X0() + 150, 150));
    HWND hWnd = p->GetSafeHwnd();
    RECT rcStrip = p->GetResizeStripRect();
    POINT ptStrip = {rcStrip.left + 5, rcStrip.top + 4};
    ::ClientToScreen(hWnd, &ptStrip);
    EXPECT_EQ(HTBOTTOM, ::SendMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM(ptStrip.x, ptStrip.y)));
    RECT rcArea0 = p->m_rcMenuArea;
    Mouse(WM_MOUSEMOVE, ptStrip);
    POINT pt = {ptStrip.x + 50, ptStrip.y + 25};
    ::ScreenToClient(hWnd, &pt);
    PressWithoutPumping(ptStrip);
    ::PostMessage(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::PostMessage(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    afxtest::PumpUntil([&] { return !p->IsResizing() && !p->m_steps.empty(); }, 3000);
    ASSERT_EQ(1u, p->m_steps.size());
    EXPECT_EQ(std::make_pair(0, 25), p->m_steps[0]);
    EXPECT_EQ(rcArea0.right - rcArea0.left, p->m_rcMenuArea.right - p->m_rcMenuArea.left);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The loop keeps the width when asked to, whatever sizing the menu allows.
TEST_F(PopupMenu, ResizeLoopAskedForTheHeightOnlyKeepsTheWidth)
{
    for (bool bHeightOnly : {false, true}) {
        SCOPED_TRACE(bHeightOnly ? "height only" : "both");
        CResizeMenu* p = NewResizeMenu(m_wnd.m_hWnd);
        ASSERT_TRUE(p != NULL);
        ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_RESIZABLE, X0() + 150, 150));
        HWND hWnd = p->GetSafeHwnd();
        RECT rcStrip = p->GetResizeStripRect();
        POINT ptStart = {rcStrip.right - 3, rcStrip.bottom - 3};
        ::ClientToScreen(hWnd, &ptStart);
        POINT pt = {ptStart.x + 40, ptStart.y + 25};
        ::ScreenToClient(hWnd, &pt);
        ::PostMessage(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        ::PostMessage(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        p->ResizeLoop(ptStart.x, ptStart.y, bHeightOnly);
        EXPECT_FALSE(p->IsResizing());
        ASSERT_EQ(1u, p->m_steps.size());
        EXPECT_EQ(std::make_pair(bHeightOnly ? 0 : 40, 25), p->m_steps[0]);
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

namespace {

bool g_bRejectAll = false;

// Digits only.
bool DigitsOnly(CExtPopupMenuWnd::CInPlaceEditWnd*, LPARAM lCookie, const CString&, const CString& sProposed)
{
    EXPECT_EQ((LPARAM)55, lCookie);
    if (g_bRejectAll)
        return false;
    for (int i = 0; i < sProposed.GetLength(); i++)
        if (sProposed[i] < _T('0') || sProposed[i] > _T('9'))
            return false;
    return true;
}

CString EditText(CExtPopupMenuWnd* p, int nItem)
{
    CString s;
    CExtPopupMenuWnd::CInPlaceEditWnd* pEdit = p->ItemGetInfo(nItem).m_pInplaceEdit;
    if (pEdit != NULL && pEdit->GetSafeHwnd() != NULL)
        pEdit->GetWindowText(s);
    return s;
}

} // namespace

TEST_F(PopupMenu, EditItemTakesValidatedTextCommitsWithEnterAndDropsItWithEscape)
{
    CString sValue = _T("12");
    auto newMenu = [&]() {
        CExtPopupMenuWnd* p = new CStayOpenMenu;
        EXPECT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        EXPECT_TRUE(p->ItemInsertSpecific(2600, -1, _T("&Value")));
        EXPECT_TRUE(p->ItemInsertSpecific(2601, -1, _T("&Other")));
        CExtPopupMenuWnd::MENUITEMDATA& mi = p->ItemGetInfo(0);
        mi.m_pInplaceValue = &sValue;
        mi.m_nInplaceEditWidth = 60;
        mi.m_pCbInplaceValidate = &DigitsOnly;
        mi.m_lParamInplaceCookie = 55;
        return p;
    };
    g_bRejectAll = false;
    CExtPopupMenuWnd* p = newMenu();
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_CMD_UI, X0() + 150, 150));
    CExtPopupMenuWnd::CInPlaceEditWnd* pEdit = p->ItemGetInfo(0).m_pInplaceEdit;
    ASSERT_TRUE(pEdit != NULL && pEdit->GetSafeHwnd() != NULL);
    EXPECT_FALSE(pEdit->IsWindowVisible());
    // The field lies inside the item at its right end.
    RECT rcItem, rcEdit;
    p->GetItemRect(0, rcItem, true);
    pEdit->GetWindowRect(&rcEdit);
    p->ScreenToClient(&rcEdit);
    EXPECT_EQ(rcItem.right - 1, rcEdit.right);
    EXPECT_EQ(60, rcEdit.right - rcEdit.left);
    // Enter on the focused item shows the field with the value, focused.
    Key(VK_DOWN);
    ASSERT_EQ(0, p->GetCurIndex());
    Key(VK_RETURN);
    ASSERT_TRUE(pEdit->IsWindowVisible());
    EXPECT_EQ(pEdit->m_hWnd, ::GetFocus());
    EXPECT_STREQ(_T("12"), EditText(p, 0));
    // Typing at the end: a digit goes in, a letter is refused.
    pEdit->SendMessage(EM_SETSEL, 2, 2);
    pEdit->SendMessage(WM_CHAR, '3', 1);
    pEdit->SendMessage(WM_CHAR, 'x', 1);
    EXPECT_STREQ(_T("123"), EditText(p, 0));
    // Delete through the menu's keys removes the character after the caret.
    pEdit->SendMessage(EM_SETSEL, 0, 0);
    Key(VK_DELETE);
    EXPECT_STREQ(_T("23"), EditText(p, 0));
    EXPECT_STREQ(_T("12"), sValue); // nothing committed yet
    // Enter that the validator refuses keeps the menu open.
    g_bRejectAll = true;
    pEdit->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    afxtest::PumpFor(30);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_STREQ(_T("12"), sValue);
    // Enter commits the text and closes the menu.
    g_bRejectAll = false;
    pEdit->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_STREQ(_T("23"), sValue);
    EXPECT_EQ(0u, m_wnd.LastCommand()); // an edit item sends no command

    // Esc leaves the field and drops what was typed.
    p = newMenu();
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_CMD_UI, X0() + 150, 150));
    pEdit = p->ItemGetInfo(0).m_pInplaceEdit;
    ASSERT_TRUE(pEdit != NULL);
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_TRUE(pEdit->IsWindowVisible());
    pEdit->SendMessage(EM_SETSEL, 2, 2);
    pEdit->SendMessage(WM_CHAR, '9', 1);
    EXPECT_STREQ(_T("239"), EditText(p, 0));
    Key(VK_ESCAPE);
    EXPECT_FALSE(pEdit->IsWindowVisible());
    EXPECT_STREQ(_T("23"), EditText(p, 0));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking()); // Esc left the field, not the menu
    EXPECT_STREQ(_T("23"), sValue);
    Key(VK_ESCAPE);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

namespace {

int g_nValidateCalls = 0;
CString g_sValidateBefore, g_sValidateAfter;

bool CountingValidator(CExtPopupMenuWnd::CInPlaceEditWnd*, LPARAM, const CString& sCurrent, const CString& sProposed)
{
    ++g_nValidateCalls;
    g_sValidateBefore = sCurrent;
    g_sValidateAfter = sProposed;
    return true;
}

} // namespace

// Every key, character and delete that reaches the field goes past the
// validator once, also when it leaves the text as it was.
TEST_F(PopupMenu, EditFieldValidatesEveryChangeAttemptAlsoWhenTheTextStays)
{
    CString sValue = _T("12");
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(p->ItemInsertSpecific(2600, -1, _T("&Value")));
    CExtPopupMenuWnd::MENUITEMDATA& mi = p->ItemGetInfo(0);
    mi.m_pInplaceValue = &sValue;
    mi.m_nInplaceEditWidth = 60;
    mi.m_pCbInplaceValidate = &CountingValidator;
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_CMD_UI, X0() + 150, 150));
    ASSERT_TRUE(p->ShowInplaceEdit(0));
    CExtPopupMenuWnd::CInPlaceEditWnd* pEdit = p->ItemGetInfo(0).m_pInplaceEdit;
    ASSERT_TRUE(pEdit != NULL && pEdit->IsWindowVisible());
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        int nCaret;
        LPCTSTR before, after;
    };
    const Case cases[] = {
        {"caret key", WM_KEYDOWN, VK_LEFT, 2, _T("12"), _T("12")},
        {"line feed", WM_CHAR, '\n', 2, _T("12"), _T("12")},
        {"digit", WM_CHAR, '3', 2, _T("12"), _T("123")},
        {"delete at the end", CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection, 0, 3, _T("123"), _T("123")},
        {"delete inside", CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection, 0, 0, _T("123"), _T("23")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pEdit->SetSel(c.nCaret, c.nCaret);
        g_nValidateCalls = 0;
        pEdit->SendMessage(c.message, c.wParam, 1);
        EXPECT_EQ(1, g_nValidateCalls);
        EXPECT_STREQ(c.before, g_sValidateBefore);
        EXPECT_STREQ(c.after, g_sValidateAfter);
        EXPECT_STREQ(c.after, EditText(p, 0));
    }
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(20);
}

TEST_F(PopupMenu, FooterButtonsAreSizedAndPaintedByTheirOwnerAndEndTheMenu)
{
    // The classic theme's borders make room for the footer.
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManager));
    m_pPM = NULL;
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    const DWORD dw = CExtPopupMenuWnd::TPMX_FADE_OUT | CExtPopupMenuWnd::TPMX_FOOTER
                     | CExtPopupMenuWnd::TPMX_FOOTER_BUTTON1 | CExtPopupMenuWnd::TPMX_FOOTER_BUTTON2;
    ASSERT_TRUE(Track(p, dw, X0() + 150, 150));
    // The bottom band is 30 pixels; the owner's widths place the buttons from the right.
    RECT b = p->GetMenuBorders();
    EXPECT_EQ(30, b.bottom);
    RECT rc1, rc2;
    p->GetItemRect(CExtPopupMenuWnd::IDX_FOOTER1, rc1);
    p->GetItemRect(CExtPopupMenuWnd::IDX_FOOTER2, rc2);
    EXPECT_EQ(70, rc2.right - rc2.left);
    EXPECT_EQ(40, rc1.right - rc1.left);
    EXPECT_EQ(rc2.left - 5, rc1.right);
    EXPECT_EQ(p->m_rcMenuArea.right - 7, rc2.right);
    EXPECT_GE(rc1.top, p->m_rcMenuArea.bottom - 30);
    // Painted by the owner, button 2 first.
    afxtest::PumpUntil([&] { return m_wnd.m_footerPaints.size() >= 2; }, 2000);
    ASSERT_GE(m_wnd.m_footerPaints.size(), 2u);
    EXPECT_EQ((DWORD)CExtPopupMenuWnd::TPMX_FOOTER_BUTTON2, m_wnd.m_footerPaints[0].first);
    EXPECT_EQ((DWORD)CExtPopupMenuWnd::TPMX_FOOTER_BUTTON1, m_wnd.m_footerPaints[1].first);
    // A press on button 1 tells the owner and ends the menu.
    POINT pt = {(rc1.left + rc1.right) / 2, (rc1.top + rc1.bottom) / 2};
    ::ClientToScreen(p->GetSafeHwnd(), &pt);
    WaitUntilOpened();
    Mouse(WM_MOUSEMOVE, pt);
    EXPECT_EQ(CExtPopupMenuWnd::IDX_FOOTER1, p->GetCurIndex());
    Mouse(WM_LBUTTONDOWN, pt);
    afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    ASSERT_EQ(1u, m_wnd.m_footerPresses.size());
    EXPECT_EQ((DWORD)CExtPopupMenuWnd::TPMX_FOOTER_BUTTON1, m_wnd.m_footerPresses[0]);
    EXPECT_EQ(0u, m_wnd.LastCommand());
}

TEST_F(PopupMenu, ScreenshotOfResizableMenuWithEditItemAndCaption)
{
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir == NULL || *pDir == 0)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    CString sValue = _T("250");
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    p->SetCaption(_T("Caption"));
    ASSERT_TRUE(p->ItemInsertSpecific(2600, 0, _T("&Baud rate")));
    CExtPopupMenuWnd::MENUITEMDATA& mi = p->ItemGetInfo(0);
    mi.m_pInplaceValue = &sValue;
    mi.m_nInplaceEditWidth = 50;
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_RESIZABLE, 60, 60));
    Key(VK_DOWN);
    afxtest::PumpFor(100);
    CRect rc;
    p->GetWindowRect(&rc);
    rc.InflateRect(10, 10);
    std::string path = std::string(pDir) + "/popup_menu_resizable.bmp";
    EXPECT_TRUE(afxtest::SaveScreenBmp(rc, rc.Width(), rc.Height(), path));
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(PopupMenu, FadeModeMenuFadesOutAfterItsCommandACancelledOneClosesAtOnce)
{
    // Chosen: the command goes at once, the tracking ends, the window fades out.
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_FADE_OUT, X0() + 100, 100));
    HWND hWnd = p->GetSafeHwnd();
    ASSERT_TRUE(hWnd != NULL);
    Key(VK_DOWN);
    // Return without Key's pump: each step of the fade is one timer message,
    // and the alpha is read after each message (a pump that empties the queue
    // between readings can run the whole fade at once on a busy machine).
    WaitUntilOpened();
    ::Sleep(25);
    CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, VK_RETURN, 1);
    std::vector<int> alphas;
    PumpEachMessageUntil(
        [&] {
            if (!::IsWindow(hWnd))
                return true;
            BYTE nAlpha = 0;
            DWORD dwFlags = 0;
            if ((::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0
                && ::GetLayeredWindowAttributes(hWnd, NULL, &nAlpha, &dwFlags) && (dwFlags & LWA_ALPHA) != 0
                && (alphas.empty() || alphas.back() != nAlpha))
                alphas.push_back(nAlpha);
            return false;
        },
        3000);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(::IsWindow(hWnd));
    afxtest::PumpFor(30);
    EXPECT_EQ(2201u, m_wnd.LastCommand());
    // Seen on its way out: fading, see-through at the end, never brighter again.
    ASSERT_GE(alphas.size(), 2u);
    EXPECT_LT(alphas.front(), 255);
    for (size_t i = 1; i < alphas.size(); ++i)
        EXPECT_LT(alphas[i], alphas[i - 1]) << i;
    // Cancelled: gone at once, no fade.
    m_wnd.m_log.Clear();
    p = NewMenu(2200, true);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_FADE_OUT, X0() + 100, 100));
    hWnd = p->GetSafeHwnd();
    CExtPopupMenuWnd::CancelMenuTracking();
    bool bFaded = false; // the fade's first step makes the window see-through for the mouse
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            if (!::IsWindow(hWnd))
                return true;
            bFaded = bFaded || (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;
            return false;
        },
        2000));
    EXPECT_FALSE(bFaded);
    EXPECT_EQ(0u, m_wnd.LastCommand());
}

// While a tear-off drag runs, the expand item is not shown hovered even
// under the pointer.
TEST_F(PopupMenu, ExpandItemIsNotHoveredWhileATearOffRuns)
{
    CExtPopupMenuWnd* p = TrackMenuWithExpandItem();
    ASSERT_TRUE(p != NULL);
    POINT pt;
    ASSERT_TRUE(ExpandItemCenter(p, pt));
    ::SetCursorPos(pt.x, pt.y); // painted before the move reaches the menu
    CClientDC dc(p);
    CExtPopupMenuWnd::TEAROFFNOTIFICATON tn(p, pt);
    for (bool bTearOff : {false, true}) {
        SCOPED_TRACE(bTearOff ? "tear-off" : "no tear-off");
        CExtPopupMenuWnd::g_pRunningTearOff = bTearOff ? &tn : NULL;
        m_pPM->Clear();
        p->PaintContent(dc, false);
        CExtPopupMenuWnd::g_pRunningTearOff = NULL;
        ASSERT_EQ(1u, m_pPM->m_serviceHover.size());
        EXPECT_EQ(!bTearOff, m_pPM->m_serviceHover[0]);
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Where the pointer is decides the expand item's hover when the menu paints,
// not where the menu last saw it.
TEST_F(PopupMenu, ThePointersPlaceWhenPaintingDecidesTheExpandItemsHover)
{
    CExtPopupMenuWnd* p = TrackMenuWithExpandItem();
    ASSERT_TRUE(p != NULL);
    POINT ptOn;
    ASSERT_TRUE(ExpandItemCenter(p, ptOn));
    CRect rcMenu;
    p->GetWindowRect(&rcMenu);
    const POINT ptOff = {rcMenu.right + 40, rcMenu.bottom + 40};
    CClientDC dc(p);
    const struct
    {
        POINT ptCursor, ptLastSeen;
        bool bHover;
    } cases[] = {{ptOn, ptOff, true}, {ptOff, ptOn, false}};
    for (const auto& c : cases) {
        ::SetCursorPos(c.ptCursor.x, c.ptCursor.y); // painted before the move reaches the menu
        p->m_ptLastMouse = c.ptLastSeen;
        m_pPM->Clear();
        p->PaintContent(dc, false);
        ASSERT_EQ(1u, m_pPM->m_serviceHover.size());
        EXPECT_EQ(c.bHover, m_pPM->m_serviceHover[0]);
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A combined menu hands its owner-area painter a buffer over the area and
// the area in screen coordinates, and paints the area's shadow beside it.
namespace {
struct OwnerAreaCall
{
    RECT rcOwner;
    DWORD dwDCType;
    RECT rcClip;
};
std::vector<OwnerAreaCall> g_ownerAreaCalls;
bool RecordOwnerArea(LPARAM, CDC& dc, const CExtPopupBaseWnd&, const RECT& rcOwner, int)
{
    RECT rcClip = {};
    dc.GetClipBox(&rcClip);
    g_ownerAreaCalls.push_back(OwnerAreaCall{rcOwner, ::GetObjectType(dc.GetSafeHdc()), rcClip});
    return true;
}
} // namespace

TEST_F(PopupMenu, CombinedMenuPaintsItsOwnerAreaFromAScreenRectangleIntoABufferAndShadowsIt)
{
    menutest::ScopedScreenBlends blends(0); // the painted shadow
    CWnd below;
    ASSERT_TRUE(CreateWhiteBelow(below, X0() + 250, 250));
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    const RECT rcButton = {X0() + 300, 300, X0() + 360, 322};
    g_ownerAreaCalls.clear();
    ASSERT_TRUE(p->TrackPopupMenu(CExtPopupMenuWnd::TPMX_BOTTOMALIGN | CExtPopupMenuWnd::TPMX_COMBINE_ANY,
                                  rcButton.left, rcButton.bottom, &rcButton, NULL, RecordOwnerArea));
    WaitUntilOpened();
    ASSERT_TRUE(p->IsCombined());
    ASSERT_TRUE(p->IsPaintedShadow());
    PaintNow(p);
    ASSERT_FALSE(g_ownerAreaCalls.empty());
    CRect rcOwnerClient(rcButton);
    p->ScreenToClient(&rcOwnerClient);
    for (const OwnerAreaCall& c : g_ownerAreaCalls) {
        EXPECT_TRUE(::EqualRect(&c.rcOwner, &rcButton));
        EXPECT_EQ((DWORD)OBJ_MEMDC, c.dwDCType);
        EXPECT_TRUE(::EqualRect(&c.rcClip, &rcOwnerClient));
    }
    // The owner area's own shadow darkens the strip right of the button.
    const int s = p->GetShadowSize();
    ASSERT_GT(s, 1);
    ExpectShadowAt(POINT{rcButton.right + s / 2, (rcButton.top + rcButton.bottom) / 2});
    // Below the owner area its shadow leaves the menu alone: a row of the
    // menu under the button looks as it does clear of the button.
    HDC hScreen = ::GetDC(NULL);
    for (int dy = 2; dy < s + 2; dy++) {
        COLORREF clrUnder = ::GetPixel(hScreen, (rcButton.left + rcButton.right) / 2, rcButton.bottom + dy);
        COLORREF clrClear = ::GetPixel(hScreen, rcButton.right + s + 20, rcButton.bottom + dy);
        EXPECT_EQ(clrClear, clrUnder) << "row " << dy << " below the button";
    }
    ::ReleaseDC(NULL, hScreen);
    CExtPopupMenuWnd::CancelMenuTracking();
    below.DestroyWindow();
}

namespace {
// Records the switches each item is painted with.
class CSwitchesMenu : public CStayOpenMenu
{
public:
    struct Call
    {
        int nIndex;
        bool bNoIcon, bNoText;
    };
    std::vector<Call> m_calls;
    void PaintItem(DrawItemData& data, bool bNoIcon, bool bNoText, bool bNoCheck, bool bForceEnabled,
                   bool bNoSelection) override
    {
        m_calls.push_back(Call{data.m_pItem->m_nIndex, bNoIcon, bNoText});
        CStayOpenMenu::PaintItem(data, bNoIcon, bNoText, bNoCheck, bForceEnabled, bNoSelection);
    }
};
} // namespace

// The owner area of a sub-menu combined with its parent's item paints that
// item as the parent paints it: an edit item of a palette without icon and
// text, of an ordinary menu with both.
TEST_F(PopupMenu, OwnerAreaPaintsTheParentsItemWithThePalettesSwitches)
{
    for (bool bPalette : {false, true}) {
        SCOPED_TRACE(bPalette);
        CString sValue = _T("12");
        CSwitchesMenu* p = new CSwitchesMenu;
        ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        CExtPopupMenuWnd* pSub = new CStayOpenMenu;
        ASSERT_TRUE(pSub->CreatePopupMenu(m_wnd.m_hWnd));
        ASSERT_TRUE(pSub->ItemInsertSpecific(2610, -1, _T("&Ten")));
        ASSERT_TRUE(p->ItemInsertPopup(pSub, -1, _T("&Value")));
        p->ItemGetInfo(0).m_pInplaceValue = &sValue;
        p->ItemGetInfo(0).m_nInplaceEditWidth = 60;
        ASSERT_TRUE(p->ItemGetInfo(0).IsEditItem());
        ASSERT_EQ(pSub->GetParentMenu(), p);
        p->SetTrackFlags(bPalette ? (DWORD)CExtPopupMenuWnd::TPMX_PALETTE : 0u);
        CWindowDC dcScreen(NULL);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, 200, 60));
        CScopedSelect sel(dc.GetSafeHdc(), (HBITMAP)bmp.GetSafeHandle());
        const RECT rcOwner = {0, 0, 120, 22};
        EXPECT_TRUE(CExtPopupMenuWnd::DefaultPaintOwnerArea(0, dc, *pSub, rcOwner, 0));
        ASSERT_EQ(p->m_calls.size(), 1u);
        EXPECT_EQ(p->m_calls[0].nIndex, 0);
        EXPECT_EQ(p->m_calls[0].bNoIcon, bPalette);
        EXPECT_EQ(p->m_calls[0].bNoText, bPalette);
        delete p;
    }
}

// An item's texts come from its command: inserted, its menu text and
// accelerator as they are; built from a menu, the accelerator first and then
// the text split at its tab; each command-UI update takes the accelerator again.
TEST_F(PopupMenu, ItemTextsComeFromTheCommand)
{
    const UINT nId = 2610;
    CExtCmdItem* pCmd = g_CmdManager->AllocateCommand(PROFILE, nId);
    ASSERT_TRUE(pCmd != NULL);
    pCmd->m_sMenuText = _T("&Go\tF5");
    pCmd->m_sAccelText = _T("Ctrl+G");
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(p->ItemInsert(nId));
    EXPECT_STREQ(_T("&Go\tF5"), (LPCTSTR)p->ItemGetText(0));
    EXPECT_STREQ(_T("Ctrl+G"), (LPCTSTR)p->ItemGetAccelText(0));
    EXPECT_EQ((DWORD)'G', p->ItemGetInfo(0).m_cAccessChar);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, nId, _T("Go")));
    ASSERT_TRUE(p->BuildItems(&menu, true, false));
    ASSERT_EQ(1, p->ItemGetCount());
    EXPECT_STREQ(_T("&Go"), (LPCTSTR)p->ItemGetText(0));
    EXPECT_STREQ(_T("F5"), (LPCTSTR)p->ItemGetAccelText(0));
    pCmd->m_sAccelText.Empty();
    p->UpdateCmdUI();
    EXPECT_STREQ(_T(""), (LPCTSTR)p->ItemGetAccelText(0));
    delete p;
    g_CmdManager->RemoveCommand(PROFILE, nId);
}

// A shown drop-down placed again where it must turn into a drop-up is hidden
// first, and the window it covered is repainted at once.
TEST_F(PopupMenu, AShownMenuPlacedAgainRepaintsWhatItCoveredBeforeItMoves)
{
    MonitorInfo_t mon;
    CExtPaintManager::GetMonitorAreasFromPoint(mon, POINT{10, 10});
    const RECT area = mon.m_rcWorkArea;
    CRect rcWnd;
    m_wnd.GetWindowRect(&rcWnd);
    RECT rcButton = {rcWnd.left + 20, rcWnd.top + 40, rcWnd.left + 80, rcWnd.top + 60};
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_BOTTOMALIGN, rcButton.left, rcButton.bottom, &rcButton));
    PaintNow(p);
    afxtest::PumpFor(50);
    CRect rc;
    p->GetWindowRect(&rc);
    ASSERT_EQ(rcButton.bottom, rc.top);
    // The button now sits at the bottom of the work area.
    const RECT rcLow = {200, area.bottom - 30, 260, area.bottom - 10};
    p->m_rcExclude = rcLow;
    p->m_ptTrackOrig = POINT{rcLow.left, rcLow.bottom};
    m_wnd.m_nPaints = 0;
    p->RecalcPlacement();
    EXPECT_GE(m_wnd.m_nPaints, 1);
    EXPECT_EQ((DWORD)CExtPopupMenuWnd::TPMX_TOPALIGN, p->m_dwTrackFlags & CExtPopupMenuWnd::TPMX_ALIGN_MASK);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The caption band is as large as the theme measures it, asked once until the caption changes.
TEST_F(PopupMenu, CaptionSizeIsTheThemesMeasureCachedUntilTheCaptionChanges)
{
    CExtPopupMenuWnd* p = NewItemsMenu(2);
    EXPECT_EQ(0, p->GetCaptionSize().cx);
    EXPECT_EQ(0, p->GetCaptionSize().cy);
    p->SetCaption(_T("Caption"));
    const SIZE szBase = p->GetCaptionSize();
    EXPECT_GT(szBase.cx, 20);
    EXPECT_GT(szBase.cy, 8);
    m_pPM->m_szCaption = SIZE{77, 19};
    p->SetCaption(_T("Other"));
    m_pPM->m_nCaptionSizeCalls = 0;
    EXPECT_EQ(77, p->GetCaptionSize().cx);
    EXPECT_EQ(19, p->GetCaptionSize().cy);
    EXPECT_EQ(1, m_pPM->m_nCaptionSizeCalls);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    EXPECT_EQ(3 + 19, p->GetMenuBorders().top);
    EXPECT_EQ(1, m_pPM->m_nCaptionSizeCalls);
    CExtPopupMenuWnd::CancelMenuTracking();
    m_pPM->m_szCaption = SIZE{-1, -1};
}

// Only the menu's very last item is one pixel shorter, also while it is hidden.
TEST_F(PopupMenu, OnlyTheLastItemOfTheMenuIsOnePixelShorter)
{
    CExtPopupMenuWnd* p = TrackMenuWithExpandItem();
    ASSERT_TRUE(p != NULL);
    ASSERT_FALSE(p->ItemIsDisplayed(3));
    RECT rc0, rc1;
    p->GetItemRect(0, rc0, false);
    p->GetItemRect(1, rc1, false);
    EXPECT_EQ(p->ItemGetInfo(1).GetFullHeight(), rc1.bottom - rc1.top);
    EXPECT_EQ(rc0.bottom, rc1.top);
    p->ExpandHiddenItems();
    ASSERT_TRUE(p->ItemIsDisplayed(3));
    RECT rc3;
    p->GetItemRect(3, rc3, false);
    EXPECT_EQ(p->ItemGetInfo(3).GetFullHeight() - 1, rc3.bottom - rc3.top);
    p->GetItemRect(1, rc1, false);
    EXPECT_EQ(p->ItemGetInfo(1).GetFullHeight(), rc1.bottom - rc1.top);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// In an edit item the hit test tells the edit field apart from the text and,
// in a popup edit item, from the drop-down button right of the field, where
// the themes draw it in either layout.
TEST_F(PopupMenu, HitTestTellsTheEditFieldAndItsDropDownButton)
{
    for (int nRtl : {0, 1}) {
        SCOPED_TRACE(nRtl);
        const int nOldMode = g_ResourceManager->SetRightToLeftMode(nRtl);
        CString sValue = _T("12");
        CExtPopupMenuWnd* pSub = NULL;
        CExtPopupMenuWnd* p = NewValueMenu(&sValue, &pSub);
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        ASSERT_EQ(nRtl != 0, p->IsRightToLeft());
        RECT rcItem;
        p->GetItemRect(0, rcItem, true);
        const RECT rcField = p->GetInplaceEditRect(p->ItemGetInfo(0), rcItem);
        const int yMid = (rcField.top + rcField.bottom) / 2;
        struct Case
        {
            POINT pt;
            int nHit;
            bool bField, bButton;
        } cases[] = {
            {{(rcField.left + rcField.right) / 2, yMid}, 0, true, false},
            {{rcField.right + 2, yMid}, 0, false, true},
            {{rcField.left - 2, yMid}, 0, false, false},
            {{rcField.right - 2, rcItem.top}, 0, false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
            bool bField = !c.bField, bButton = !c.bButton;
            EXPECT_EQ(c.nHit, p->HitTest(c.pt, &bField, &bButton));
            EXPECT_EQ(c.bField, bField);
            EXPECT_EQ(c.bButton, bButton);
        }
        // A plain edit item has no button.
        RECT rc1;
        p->GetItemRect(1, rc1, true);
        bool bField = true, bButton = true;
        const int xText = nRtl != 0 ? rc1.right - 4 : rc1.left + 4;
        EXPECT_EQ(1, p->HitTest(POINT{xText, (rc1.top + rc1.bottom) / 2}, &bField, &bButton));
        EXPECT_FALSE(bField);
        EXPECT_FALSE(bButton);
        CExtPopupMenuWnd::CancelMenuTracking();
        g_ResourceManager->SetRightToLeftMode(nOldMode);
    }
}

// The automatic expansion waits while the user types into an edit item.
TEST_F(PopupMenu, AutomaticExpansionWaitsWhileAnEditItemHasTheFocus)
{
    realinput::Front(m_wnd.m_hWnd);
    ASSERT_EQ(::GetForegroundWindow(), m_wnd.m_hWnd);
    m_wnd.m_bEnableSecond = true;
    CString sValue = _T("7");
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    const UINT basics[] = {2221, 2222, 0};
    ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
    p->ItemGetInfo(0).m_pInplaceValue = &sValue;
    p->ItemGetInfo(0).m_nInplaceEditWidth = 50;
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    ASSERT_TRUE(p->HasHiddenItems());
    ::KillTimer(p->GetSafeHwnd(), CExtPopupMenuWnd::ID_TIMER_AUTO_EXPAND);
    p->ItemFocusSet(0, false, true);
    ASSERT_TRUE(p->ShowInplaceEdit(0));
    HWND hEdit = p->ItemGetInfo(0).m_pInplaceEdit->GetSafeHwnd();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetFocus() == hEdit; }, 3000));
    p->SendMessage(WM_TIMER, CExtPopupMenuWnd::ID_TIMER_AUTO_EXPAND);
    EXPECT_FALSE(p->IsExpanded());
    ::SetFocus(m_wnd.m_hWnd);
    p->SendMessage(WM_TIMER, CExtPopupMenuWnd::ID_TIMER_AUTO_EXPAND);
    EXPECT_TRUE(p->IsExpanded());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The menu window: a top-most popup that clips its children and siblings and
// passes no right-to-left layout on to them; not layered.
TEST_F(PopupMenu, MenuWindowIsATopMostPopupWithoutLayoutInheritance)
{
    CExtPopupMenuWnd* p = NewItemsMenu(2);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    EXPECT_EQ((DWORD)(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              p->GetStyle() & (WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD));
    EXPECT_EQ((DWORD)(WS_EX_TOPMOST | WS_EX_NOINHERITLAYOUT),
              p->GetExStyle() & (WS_EX_TOPMOST | WS_EX_NOINHERITLAYOUT | WS_EX_LAYERED));
    CExtPopupMenuWnd::CancelMenuTracking();
}

namespace {
std::vector<int> g_vMenuSounds;
void RecordMenuSound(int n)
{
    g_vMenuSounds.push_back(n);
}
} // namespace

// A chosen command asks for the command sound once; a cancelled menu does not.
TEST_F(PopupMenu, AChosenCommandRequestsTheCommandSoundOnce)
{
    auto saved = CExtPopupBaseWnd::g_pfnRequestSound;
    CExtPopupBaseWnd::g_pfnRequestSound = RecordMenuSound;
    g_vMenuSounds.clear();
    CExtPopupMenuWnd* p = NewItemsMenu(2);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(1, std::count(g_vMenuSounds.begin(), g_vMenuSounds.end(), (int)CExtSoundPlayer::MENU_COMMAND));
    g_vMenuSounds.clear();
    p = NewItemsMenu(2);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_EQ(0, std::count(g_vMenuSounds.begin(), g_vMenuSounds.end(), (int)CExtSoundPlayer::MENU_COMMAND));
    CExtPopupBaseWnd::g_pfnRequestSound = saved;
}

// A resizable menu where no layered shadow window can be shown gets no shadows.
TEST_F(PopupMenu, AResizableMenuWithoutLayeredShadowsGetsNoShadows)
{
    for (int nBlends : {0, 1}) {
        SCOPED_TRACE(nBlends);
        menutest::ScopedScreenBlends blends(nBlends);
        CExtPopupMenuWnd* p = NewItemsMenu(2);
        ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_RESIZABLE, X0() + 100, 100));
        const bool bLayered = p->m_wndShadow.IsAvailable();
        EXPECT_EQ(!bLayered, (p->m_dwTrackFlags & CExtPopupMenuWnd::TPMX_NO_SHADOWS) != 0);
        CExtPopupMenuWnd::CancelMenuTracking();
        p = NewItemsMenu(2);
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        EXPECT_EQ(0u, p->m_dwTrackFlags & CExtPopupMenuWnd::TPMX_NO_SHADOWS);
        CExtPopupMenuWnd::CancelMenuTracking();
    }
}

// The activation of the application, like its deactivation, ends the menu.
TEST_F(PopupMenu, AnyActivationChangeOfTheApplicationEndsTheMenu)
{
    for (BOOL bActive : {TRUE, FALSE}) {
        SCOPED_TRACE(bActive);
        CExtPopupMenuWnd* p = new CExtPopupMenuWnd;
        ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        ASSERT_TRUE(p->ItemInsertSpecific(2300, -1, _T("Item")));
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        p->SendMessage(WM_ACTIVATEAPP, bActive, 0);
        EXPECT_TRUE(afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000));
    }
}

// Palette cells follow one another at their width + 2, rows at the height of
// their tallest cell; each cell is its full width wide and its height high, a
// lower cell centred in its row.
TEST_F(PopupMenu, PaletteCellsFollowAtTheirWidthAndRowsAtTheirTallestCell)
{
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    const LPCTSTR texts[] = {_T("A"), _T("Wide cell"), _T("BB"), _T("C"), _T("Two"), _T("D")};
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(p->ItemInsertSpecific(2400 + i, -1, texts[i]));
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_PALETTE, X0() + 100, 100));
    p->ItemSetColumnBreak(2, true);
    p->ItemGetInfo(4).m_sExtText = _T("second line");
    p->SyncItems();
    RECT rc[6];
    for (int i = 0; i < 6; i++) {
        p->GetItemRect(i, rc[i]);
        const CExtPopupMenuWnd::MENUITEMDATA& mi = p->ItemGetInfo(i);
        EXPECT_EQ(mi.GetFullWidth(), rc[i].right - rc[i].left) << i;
        EXPECT_EQ(mi.m_nHeight, rc[i].bottom - rc[i].top) << i;
        if (i != 0 && i != 3) {
            EXPECT_EQ(rc[i - 1].left + p->ItemGetInfo(i - 1).m_nWidth + 2, rc[i].left) << i;
        }
    }
    EXPECT_EQ(rc[0].left, rc[3].left);
    // The first row's cells are one line high; the second row is as high as its two-line cell.
    const int h0 = p->ItemGetInfo(0).m_nHeight, h3 = p->ItemGetInfo(3).m_nHeight, h4 = p->ItemGetInfo(4).m_nHeight;
    ASSERT_GT(h4, h3);
    EXPECT_EQ(rc[0].top, rc[1].top);
    EXPECT_EQ(rc[0].top + h0, rc[4].top);
    EXPECT_EQ(rc[4].top + (h4 - h3) / 2, rc[3].top);
    EXPECT_EQ(rc[3].top, rc[5].top);
    PaintNow(p);
    SaveShot(p, "palette_cells");
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A second text line keeps its own lines: the item is as wide as the longer
// of its two lines and one line higher than with the first alone.
TEST_F(PopupMenu, ASecondTextLineIsMeasuredByItsLinesNotWordByWord)
{
    CExtPopupMenuWnd* p = NewItemsMenu(3);
    const struct
    {
        LPCTSTR pszText, pszExt;
    } items[] = {{_T("A"), _T("a long second line")}, {_T("a long second line"), _T("")}, {_T("A"), _T("x")}};
    for (int i = 0; i < 3; i++) {
        CExtPopupMenuWnd::MENUITEMDATA& mi = p->ItemGetInfo(i);
        mi.m_sText = items[i].pszText;
        mi.m_sExtText = items[i].pszExt;
        mi.MeasureItem(m_pPM);
    }
    const CExtPopupMenuWnd::MENUITEMDATA &a = p->ItemGetInfo(0), &b = p->ItemGetInfo(1), &c = p->ItemGetInfo(2);
    // (The left area is as wide as the item is high.)
    EXPECT_EQ(a.m_nWidth - a.m_nLeftAreaWidth, b.m_nWidth - b.m_nLeftAreaWidth);
    EXPECT_EQ(a.m_nHeight, c.m_nHeight);
    EXPECT_GT(a.m_nHeight, b.m_nHeight);
    delete p;
}

// A sub-menu opened again paints its painted shadow from what lies below it
// now, not from what lay there when it was open before.
TEST_F(PopupMenu, ASubMenuOpenedAgainShadowsWhatLiesBelowItNow)
{
    menutest::ScopedScreenBlends blends(0); // the painted shadow
    CWnd white;
    ASSERT_TRUE(CreateWhiteBelow(white, X0() + 50, 50));
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible(); }, 3000));
    PaintNow(pSub);
    CRect rcBody = pSub->GetContentRect();
    pSub->ClientToScreen(&rcBody);
    const POINT pt = {rcBody.right, rcBody.CenterPoint().y};
    ExpectShadowAt(pt);
    Key(VK_LEFT);
    ASSERT_TRUE(pSub->GetSafeHwnd() == NULL);
    // Black below the sub-menu's place now (clear of the top menu).
    white.DestroyWindow();
    CRect rcTop;
    p->GetWindowRect(&rcTop);
    CWnd black;
    ASSERT_TRUE(CreateWhiteBelow(black, std::max((int)rcTop.right + 2, (int)rcBody.right - 40), rcBody.top, BLACK_BRUSH));
    Key(VK_RIGHT);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible(); }, 3000));
    PaintNow(pSub);
    COLORREF clr = CLR_INVALID;
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            HDC hScreen = ::GetDC(NULL);
            clr = ::GetPixel(hScreen, pt.x, pt.y);
            ::ReleaseDC(NULL, hScreen);
            return GetRValue(clr) < 60 && GetGValue(clr) < 60 && GetBValue(clr) < 60;
        },
        2000))
        << std::hex << clr;
    CExtPopupMenuWnd::CancelMenuTracking();
    black.DestroyWindow();
}

// A press on the visible item tip of a menu is eaten and leaves the menu open.
TEST_F(PopupMenu, APressOnTheMenusItemTipIsEaten)
{
    CExtPopupMenuWnd* pPal = NewPalette(m_wnd.m_hWnd);
    pPal->ItemGetInfo(4).SetTipText(_T("Cell four"));
    ASSERT_TRUE(Track(pPal, CExtPopupMenuWnd::TPMX_PALETTE | CExtPopupMenuWnd::TPMX_NO_CMD_UI, X0() + 150, 150));
    Mouse(WM_MOUSEMOVE, ItemCenter(pPal, 4));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return TipShows(pPal); }, 2000));
    CRect rcTip, rcMenu;
    pPal->GetItemTipWnd()->GetWindowRect(&rcTip);
    pPal->GetWindowRect(&rcMenu);
    // A point of the tip outside the menu.
    POINT pt = {rcTip.right - 3, rcTip.bottom - 3};
    if (rcMenu.PtInRect(pt))
        pt = {rcTip.left + 3, rcTip.bottom - 3};
    ASSERT_FALSE(rcMenu.PtInRect(pt));
    ASSERT_EQ(pPal->GetItemTipWnd()->GetSafeHwnd(), ::WindowFromPoint(pt));
    ::SetCursorPos(pt.x, pt.y);
    MOUSEHOOKSTRUCT mhs = {};
    mhs.pt = pt;
    mhs.hwnd = ::WindowFromPoint(pt);
    EXPECT_EQ(1, CExtPopupMenuSite::MouseHookProc(HC_ACTION, WM_LBUTTONDOWN, (LPARAM)&mhs));
    afxtest::PumpFor(20);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A non-client move goes on to the window below; only client moves reach the menu.
TEST_F(PopupMenu, ANonClientMoveIsNoMoveOfTheMenu)
{
    CExtPopupMenuWnd* p = NewItemsMenu(3);
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    Mouse(WM_MOUSEMOVE, ItemCenter(p, 0));
    ASSERT_EQ(0, p->GetCurIndex());
    // Handed to the hook only: the real pointer stays on the first item.
    auto hook = [](UINT message, POINT pt) {
        MOUSEHOOKSTRUCT mhs = {};
        mhs.pt = pt;
        mhs.hwnd = ::WindowFromPoint(pt);
        LRESULT l = CExtPopupMenuSite::MouseHookProc(HC_ACTION, message, (LPARAM)&mhs);
        afxtest::PumpFor(20);
        return l;
    };
    EXPECT_EQ(0, hook(WM_NCMOUSEMOVE, ItemCenter(p, 1)));
    EXPECT_EQ(0, p->GetCurIndex());
    EXPECT_EQ(1, hook(WM_MOUSEMOVE, ItemCenter(p, 1)));
    EXPECT_EQ(1, p->GetCurIndex());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Any key released while a modifier is held down ends a tracking that has no
// input menu; without a modifier the key is only eaten.
TEST_F(PopupMenu, AKeyReleasedWithAModifierHeldEndsATrackingWithoutInputMenu)
{
    BYTE saved[256];
    ASSERT_TRUE(::GetKeyboardState(saved));
    for (int vkHeld : {0, VK_CONTROL, VK_SHIFT, VK_MENU}) {
        SCOPED_TRACE(vkHeld);
        BYTE state[256];
        memcpy(state, saved, sizeof(state));
        for (int vk : {VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_LSHIFT, VK_MENU, VK_LMENU})
            state[vk] = 0;
        if (vkHeld != 0)
            state[vkHeld] = 0x80;
        ASSERT_TRUE(::SetKeyboardState(state));
        CExtPopupMenuWnd* p = NewItemsMenu(2);
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        g_PopupMenuSite.SetInputMenu(NULL);
        LRESULT l = CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, 'A', (LPARAM)0xC0000001);
        EXPECT_EQ(CExtPopupMenuWnd::IsMenuTracking(), vkHeld == 0);
        if (vkHeld == 0) {
            EXPECT_EQ(1, l);
        }
        ::SetKeyboardState(saved);
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

namespace {
// A bar window told of the menu's end: notes whether the menu's item tip still showed then.
class CBarNotifyWnd : public CWnd
{
public:
    HWND m_hWndTip = NULL;
    int m_nClosed = 0;
    bool m_bTipShownAtClose = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && m_nClosed++ == 0)
            m_bTipShownAtClose = ::IsWindow(m_hWndTip) && ::IsWindowVisible(m_hWndTip);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

// A chosen cell hides the menu's item tip before the bar hears of the end.
TEST_F(PopupMenu, TheItemTipIsHiddenBeforeTheBarHearsOfTheChosenCommand)
{
    CBarNotifyWnd bar;
    ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), _T("Bar"), WS_POPUP, 0, 0, 10, 10, NULL, 0));
    CExtPopupMenuWnd* pPal = NewPalette(m_wnd.m_hWnd);
    pPal->ItemGetInfo(4).SetTipText(_T("Cell four"));
    pPal->m_hWndBarNotify = bar.m_hWnd;
    ASSERT_TRUE(Track(pPal, CExtPopupMenuWnd::TPMX_PALETTE | CExtPopupMenuWnd::TPMX_NO_CMD_UI, X0() + 150, 150));
    Mouse(WM_MOUSEMOVE, ItemCenter(pPal, 4));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return TipShows(pPal); }, 2000));
    bar.m_hWndTip = pPal->GetItemTipWnd()->GetSafeHwnd();
    Key(VK_RETURN);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(2504u, m_wnd.LastCommand());
    ASSERT_GE(bar.m_nClosed, 1);
    EXPECT_FALSE(bar.m_bTipShownAtClose);
    bar.DestroyWindow();
}

// A fading chain ended at a menu whose sub-menu is open ends through that
// sub-menu: nothing chosen, the whole chain closes at once.
TEST_F(PopupMenu, AFadingChainEndedAboveItsOpenSubMenuClosesWhole)
{
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_FADE_OUT, X0() + 100, 100));
    HWND hWnd = p->GetSafeHwnd();
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible(); }, 3000));
    HWND hWndSub = pSub->GetSafeHwnd();
    // The top menu takes the input again with its sub-menu left open (as when the pointer goes back to it).
    p->SetAsInputMenu();
    ASSERT_EQ(3, p->GetCurIndex());
    Key(VK_MENU);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hWnd) && !::IsWindow(hWndSub); }, 2000));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(0u, m_wnd.LastCommand());
}

// Enter and the mnemonic on a focused popup edit item and a click on its field
// show its edit field; a click on the field's drop-down part opens its sub-menu.
TEST_F(PopupMenu, APopupEditItemEditsOnEnterMnemonicAndFieldClickItsDropDownPartOpens)
{
    CString sValue = _T("12");
    enum Way
    {
        ENTER,
        MNEMONIC,
        FIELD_CLICK,
        DROP_DOWN_CLICK
    };
    for (Way way : {ENTER, MNEMONIC, FIELD_CLICK, DROP_DOWN_CLICK}) {
        SCOPED_TRACE(way);
        CExtPopupMenuWnd* pSub = NULL;
        CExtPopupMenuWnd* p = NewValueMenu(&sValue, &pSub);
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        RECT rcItem;
        p->GetItemRect(0, rcItem, true);
        const RECT rcField = p->GetInplaceEditRect(p->ItemGetInfo(0), rcItem);
        POINT ptField = {(rcField.left + rcField.right) / 2, (rcField.top + rcField.bottom) / 2};
        POINT ptDropDown = {rcField.right + 2, ptField.y};
        p->ClientToScreen(&ptField);
        p->ClientToScreen(&ptDropDown);
        switch (way) {
            case ENTER:
                Key(VK_DOWN);
                ASSERT_EQ(0, p->GetCurIndex());
                Key(VK_RETURN);
                break;
            case MNEMONIC: // on the focused item
                Key(VK_DOWN);
                ASSERT_EQ(0, p->GetCurIndex());
                Key('V');
                break;
            case FIELD_CLICK:
                Mouse(WM_LBUTTONDOWN, ptField);
                Mouse(WM_LBUTTONUP, ptField);
                break;
            case DROP_DOWN_CLICK:
                Mouse(WM_LBUTTONDOWN, ptDropDown);
                Mouse(WM_LBUTTONUP, ptDropDown);
                break;
        }
        afxtest::PumpFor(40);
        const bool bOpens = way == DROP_DOWN_CLICK;
        EXPECT_EQ(!bOpens, p->ItemGetInfo(0).IsInplaceEditVisible());
        EXPECT_EQ(bOpens, pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible());
        EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

// The mnemonic of a hidden command item that no other item shares chooses it
// without expanding the menu first.
TEST_F(PopupMenu, TheMnemonicOfAHiddenCommandChoosesItWithoutExpanding)
{
    CExtPopupMenuWnd* p = TrackMenuWithExpandItem();
    ASSERT_TRUE(p != NULL);
    ASSERT_TRUE(p->HasHiddenItems());
    Key('T');
    afxtest::PumpFor(30);
    EXPECT_EQ(0, m_wnd.m_nExpanded);
    EXPECT_EQ(2223u, m_wnd.LastCommand());
}

namespace {
int g_nBarsTold = 0;
} // namespace

// The no-animation track flag opens a menu without the default effect: its
// content shows at the first tick.
TEST_F(PopupMenu, TheNoAnimationFlagOpensWithoutTheDefaultEffect)
{
    const int nSaved = CExtPopupBaseWnd::g_nDefaultAnimation;
    CExtPopupBaseWnd::g_nDefaultAnimation = CExtPopupBaseWnd::AT_FADE;
    for (DWORD dwFlags : {(DWORD)0, (DWORD)CExtPopupMenuWnd::TPMX_NO_ANIMATION}) {
        SCOPED_TRACE(dwFlags);
        CExtPopupMenuWnd* p = new CExtPopupMenuWnd;
        ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        ASSERT_TRUE(p->ItemInsertSpecific(2300, -1, _T("Item")));
        ASSERT_TRUE(p->TrackPopupMenu(dwFlags, X0() + 100, 100, NULL, NULL, NULL, NULL));
        EXPECT_EQ(p->m_nAnimKind,
                  dwFlags != 0 ? CExtPopupBaseWnd::AT_CONTENT_DISPLAY : CExtPopupBaseWnd::AT_FADE);
        WaitUntilOpened();
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
    CExtPopupBaseWnd::g_nDefaultAnimation = nSaved;
}

// While a bar tracks menus, a top menu closed by the application's
// deactivation tells the bars, also a menu that shows a bar's content (which
// runs without the site and keeps its window).
TEST_F(PopupMenu, ATopMenuClosedWhileABarTracksTellsTheBars)
{
    bool (*pfnTrackingSaved)() = CExtPopupMenuWnd::g_pfnIsBarMenuTracking;
    void (*pfnBeforeSaved)() = CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking;
    CExtPopupMenuWnd::g_pfnIsBarMenuTracking = [] { return true; };
    CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking = [] { ++g_nBarsTold; };
    for (bool bHosted : {false, true}) {
        SCOPED_TRACE(bHosted);
        CExtPopupMenuWnd* p = new CExtPopupMenuWnd;
        ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        ASSERT_TRUE(p->ItemInsertSpecific(2300, -1, _T("Item")));
        ASSERT_TRUE(p->TrackPopupMenu(bHosted ? CExtPopupMenuWnd::TPMX_HOSTED : 0, X0() + 100, 100, NULL, NULL,
                                      NULL, NULL));
        WaitUntilOpened();
        ASSERT_TRUE(p->GetSafeHwnd() != NULL && p->IsWindowVisible());
        g_nBarsTold = 0;
        p->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_GE(g_nBarsTold, 1);
        if (bHosted) {
            p->DestroyWindow();
            delete p;
        }
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
    CExtPopupMenuWnd::g_pfnIsBarMenuTracking = pfnTrackingSaved;
    CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking = pfnBeforeSaved;
}

namespace {
bool g_bBarsTracking = false;
int g_nBarBroadcasts = 0, g_nBarTrackingEnds = 0;

// The bars' hooks for the scope, played here: they count the broadcasts to
// the bars and the ends of the bars' menu tracking; g_bBarsTracking tells
// whether the bars track.
class ScopedBarHooks
{
public:
    ScopedBarHooks()
        : m_pfnTracking(CExtPopupMenuWnd::g_pfnIsBarMenuTracking),
          m_pfnBefore(CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking),
          m_pfnBroadcast(CExtPopupMenuWnd::g_pfnBroadcastBeforeBarMenuTracking)
    {
        CExtPopupMenuWnd::g_pfnIsBarMenuTracking = [] { return g_bBarsTracking; };
        CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking = [] {
            ++g_nBarBroadcasts;
            ++g_nBarTrackingEnds;
        };
        CExtPopupMenuWnd::g_pfnBroadcastBeforeBarMenuTracking = [] { ++g_nBarBroadcasts; };
    }
    ~ScopedBarHooks()
    {
        CExtPopupMenuWnd::g_pfnIsBarMenuTracking = m_pfnTracking;
        CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking = m_pfnBefore;
        CExtPopupMenuWnd::g_pfnBroadcastBeforeBarMenuTracking = m_pfnBroadcast;
    }
    ScopedBarHooks(const ScopedBarHooks&) = delete;
    ScopedBarHooks& operator=(const ScopedBarHooks&) = delete;

private:
    bool (*m_pfnTracking)();
    void (*m_pfnBefore)();
    void (*m_pfnBroadcast)();
};
} // namespace

// A top menu that fades out tells the bars it closes; their menu tracking
// ends with it only while they track.
TEST_F(PopupMenu, AFadingTopMenuEndsTheBarsMenuTrackingOnlyWhileTheyTrack)
{
    ScopedBarHooks hooks;
    for (bool bTracking : {false, true}) {
        SCOPED_TRACE(bTracking ? "bars track" : "bars do not track");
        CExtPopupMenuWnd* p = NewItemsMenu(2);
        ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_FADE_OUT, X0() + 100, 100));
        ASSERT_TRUE(p->IsFadeOutAllowed());
        HWND hWnd = p->GetSafeHwnd();
        g_bBarsTracking = bTracking;
        g_nBarBroadcasts = g_nBarTrackingEnds = 0;
        p->DestroyWindow();
        EXPECT_EQ(1, g_nBarBroadcasts);
        EXPECT_EQ(bTracking ? 1 : 0, g_nBarTrackingEnds);
        g_bBarsTracking = false;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hWnd); }, 3000));
    }
}

// A menu that ends with its command, or is cancelled, tells the bars it
// closes; their menu tracking ends with it only while they track.
TEST_F(PopupMenu, AChosenOrCancelledMenuEndsTheBarsMenuTrackingOnlyWhileTheyTrack)
{
    ScopedBarHooks hooks;
    for (bool bChosen : {true, false})
        for (bool bTracking : {false, true}) {
            SCOPED_TRACE(testing::Message() << (bChosen ? "chosen" : "cancelled") << ", "
                                            << (bTracking ? "bars track" : "bars do not track"));
            CExtPopupMenuWnd* p = NewItemsMenu(2);
            ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
            HWND hWnd = p->GetSafeHwnd();
            Key(VK_DOWN);
            g_bBarsTracking = bTracking;
            g_nBarBroadcasts = g_nBarTrackingEnds = 0;
            if (bChosen) {
                WaitUntilOpened();
                ::Sleep(25);
                CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, VK_RETURN, 1);
            } else
                p->SendMessage(WM_CANCELMODE);
            EXPECT_GE(g_nBarBroadcasts, 1);
            EXPECT_EQ(bTracking ? g_nBarBroadcasts : 0, g_nBarTrackingEnds);
            g_bBarsTracking = false;
            EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hWnd); }, 3000));
            CExtPopupMenuWnd::CancelMenuTracking();
            afxtest::PumpFor(20);
        }
}

// Whether a chain fades out is the top menu's matter: a sub-menu that the
// system cancelled still fades with a fading top menu.
TEST_F(PopupMenu, TheTopMenuDecidesWhetherTheChainFades)
{
    realinput::Front(m_wnd.m_hWnd);
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_FADE_OUT, X0() + 150, 150));
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 3)));
    ASSERT_TRUE(afxtest::PumpUntil([pSub] { return pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible(); }, 5000));
    WaitUntilOpened();
    ASSERT_TRUE(pSub->IsFadeOutAllowed());
    pSub->SendMessage(WM_CANCELMODE);
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    EXPECT_TRUE(pSub->IsFadeOutAllowed());
    EXPECT_TRUE(p->IsFadeOutAllowed());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A sub-menu of a menu that shows a bar's content is in that mode too: its
// window is created without extended styles and it opens without animation.
TEST_F(PopupMenu, ASubMenuOfAMenuShowingABarsContentIsInItsMode)
{
    const int nSaved = CExtPopupBaseWnd::g_nDefaultAnimation;
    CExtPopupBaseWnd::g_nDefaultAnimation = CExtPopupBaseWnd::AT_FADE;
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(pSub != NULL);
    ASSERT_TRUE(p->TrackPopupMenu(CExtPopupMenuWnd::TPMX_HOSTED, X0() + 100, 100, NULL, NULL, NULL, NULL));
    WaitUntilOpened();
    // The bar that hosts the menu opens the item's sub-menu.
    p->ItemFocusSet(3, true, true);
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    EXPECT_TRUE(pSub->IsHostedMode());
    EXPECT_EQ(0, pSub->GetExStyle() & WS_EX_NOINHERITLAYOUT);
    EXPECT_EQ(CExtPopupBaseWnd::AT_CONTENT_DISPLAY, pSub->m_nAnimKind);
    CExtPopupBaseWnd::g_nDefaultAnimation = nSaved;
    pSub->DestroyWindow();
    p->DestroyWindow();
    delete p;
}

// Placed again (after a theme change), a menu asks the theme again whether it
// combines with its owner button, as when it was first placed.
TEST_F(PopupMenu, PlacedAgainAMenuAsksTheThemeAgainWhetherItCombinesWithItsButton)
{
    CRect rcWnd;
    m_wnd.GetWindowRect(&rcWnd);
    const RECT rcButton = {rcWnd.left + 20, rcWnd.top + 40, rcWnd.left + 80, rcWnd.top + 60};
    CExtPopupMenuWnd* p = NewItemsMenu(3);
    m_pPM->m_bCombine = false;
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_BOTTOMALIGN | CExtPopupMenuWnd::TPMX_COMBINE_DEFAULT, rcButton.left,
                      rcButton.bottom, &rcButton));
    EXPECT_FALSE(p->IsCombined());
    CRect rc;
    p->GetWindowRect(&rc);
    EXPECT_EQ(rcButton.bottom, rc.top);
    m_pPM->m_bCombine = true;
    p->RecalcPlacement();
    EXPECT_TRUE(p->IsCombined());
    EXPECT_EQ(1, p->m_nCombineSide);
    p->GetWindowRect(&rc);
    EXPECT_EQ(rcButton.top, rc.top);
    m_pPM->m_bCombine = false;
    p->RecalcPlacement();
    EXPECT_FALSE(p->IsCombined());
    EXPECT_EQ(0, p->m_nCombineSide);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A window-system item that is no command of the profile gets one when the
// menu opens, with the item's enabled state.
TEST_F(PopupMenu, AWindowSystemItemGetsItsCommandWithTheItemsState)
{
    for (UINT nId : {(UINT)SC_MOVE, (UINT)SC_CONTEXTHELP}) {
        SCOPED_TRACE(nId);
        g_CmdManager->RemoveCommand(PROFILE, nId);
        ASSERT_TRUE(g_CmdManager->GetCommand(PROFILE, nId) == NULL);
        CExtPopupMenuWnd* p = new CStayOpenMenu;
        ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
        ASSERT_TRUE(p->ItemInsertSpecific(nId, -1, _T("System")));
        ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(PROFILE, nId);
        ASSERT_TRUE(pCmd != NULL);
        EXPECT_EQ(p->ItemIsEnabled(0), pCmd->IsEnabled());
        EXPECT_EQ(nId == SC_MOVE, p->ItemIsEnabled(0));
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
}

// A colour menu opened as a sub-menu starts on the cell of its initial colour
// each time it opens, whatever cell was current when it closed; Esc returns to
// the parent menu, offering the key for translation once.
TEST_F(PopupMenu, AColourSubMenuStartsOnItsInitialColourEachTimeAndEscIsOfferedOnce)
{
    CExtPopupMenuWnd* p = NewItemsMenu(1);
    CExtPopupColorMenuWnd* pColors = new CExtPopupColorMenuWnd;
    ASSERT_TRUE(pColors->CreatePopupMenu(m_wnd.m_hWnd));
    pColors->m_clrInitial = RGB(0, 0, 255);
    const int nBlue = pColors->FindColor(RGB(0, 0, 255));
    ASSERT_EQ(13, nBlue);
    ASSERT_TRUE(p->ItemInsertPopup(pColors, 0, _T("&Farbe")));
    // Every item shown: a menu of colours has no items that could count as used.
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_HIDE_RARELY, X0() + 100, 100));
    Key(VK_DOWN);
    ASSERT_EQ(0, p->GetCurIndex());
    for (int nOpening = 0; nOpening < 2; nOpening++) {
        SCOPED_TRACE(nOpening);
        Key(VK_RIGHT);
        ASSERT_TRUE(afxtest::PumpUntil([pColors] { return g_PopupMenuSite.GetInputMenu() == pColors; }, 3000));
        EXPECT_EQ(nBlue, pColors->m_nInitialIndex);
        EXPECT_EQ(nBlue, pColors->m_nCurrent);
        Key(VK_RIGHT);
        EXPECT_EQ(nBlue + 1, pColors->m_nCurrent);
        m_wnd.m_arrKeysOffered.clear();
        Key(VK_ESCAPE);
        EXPECT_EQ(p, g_PopupMenuSite.GetInputMenu());
        EXPECT_EQ(1, std::count(m_wnd.m_arrKeysOffered.begin(), m_wnd.m_arrKeysOffered.end(), (UINT)VK_ESCAPE));
        EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Resting on the expand button expands the menu also while another menu of
// the chain is still opening.
TEST_F(PopupMenu, RestingOnTheExpandButtonExpandsWhileASubMenuIsStillOpening)
{
    const int nSaved = CExtPopupBaseWnd::g_nDefaultAnimation;
    m_wnd.m_bEnableSecond = true;
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    CExtPopupMenuWnd* pSub = new CStayOpenMenu;
    ASSERT_TRUE(pSub->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(pSub->ItemInsert(2221, -1, _T("&Alpha")));
    ASSERT_TRUE(p->ItemInsertPopup(pSub, 0, _T("&Recent")));
    const UINT basics[] = {2221, 2222, 0};
    ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    ASSERT_TRUE(p->HasHiddenItems());
    ASSERT_TRUE(p->ItemIsDisplayed(0));
    ::KillTimer(p->GetSafeHwnd(), CExtPopupMenuWnd::ID_TIMER_AUTO_EXPAND);
    POINT ptExpand;
    ASSERT_TRUE(ExpandItemCenter(p, ptExpand));
    Mouse(WM_MOUSEMOVE, ptExpand);
    // The ticks come from here on.
    ::KillTimer(p->GetSafeHwnd(), CExtPopupMenuWnd::ID_TIMER_EXPAND_HOVER);
    CExtPopupBaseWnd::g_nDefaultAnimation = CExtPopupBaseWnd::AT_FADE;
    Key(VK_DOWN);
    ASSERT_EQ(0, p->GetCurIndex());
    WaitUntilOpened();
    ::Sleep(25);
    CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, VK_RIGHT, 1);
    CExtPopupBaseWnd::g_nDefaultAnimation = nSaved;
    ASSERT_TRUE(pSub->GetSafeHwnd() != NULL);
    ASSERT_EQ(pSub, g_PopupMenuSite.GetAnimatedMenu());
    for (int i = 0; i < 31; i++)
        p->SendMessage(WM_TIMER, CExtPopupMenuWnd::ID_TIMER_EXPAND_HOVER);
    EXPECT_TRUE(p->IsExpanded());
    CExtPopupMenuWnd::CancelMenuTracking();
}

namespace {
// Sets a static int of the menus for the scope.
class ScopedSetting
{
public:
    ScopedSetting(int& n, int nValue) : m_n(n), m_nSaved(n) { n = nValue; }
    ~ScopedSetting() { m_n = m_nSaved; }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    int& m_n;
    int m_nSaved;
};

bool SubMenuShows(CExtPopupMenuWnd* pSub)
{
    return pSub->GetSafeHwnd() != NULL && pSub->IsWindowVisible();
}
} // namespace

// A sub-menu whose close already waits closes at once when the pointer leaves
// its focused popup item for a separator or a disabled item.
TEST_F(PopupMenu, ASubMenuWaitingToCloseClosesAtOnceWhenItsItemIsLeftAgain)
{
    // The waiting close never ends by itself while the test runs.
    ScopedSetting closeDelay(CExtPopupMenuWnd::g_nSubMenuCloseDelay, 600000);
    realinput::Front(m_wnd.m_hWnd);
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(Track(p, 0, X0() + 150, 150));
    realinput::Type(VK_DOWN);
    realinput::Type(VK_DOWN);
    realinput::Type(VK_RIGHT);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SubMenuShows(pSub); }, 5000));
    WaitUntilOpened();
    // The pointer on "Checked": the sub-menu's close waits.
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 4)));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == 4; }, 5000)) << p->GetCurIndex();
    ASSERT_TRUE(SubMenuShows(pSub));
    ASSERT_NE(0, pSub->m_nMenuFlags & CExtPopupMenuWnd::MF_DELAYED_CLOSE);
    // The pointer rests on the menu's border beside "Checked", where no item
    // lies: the display reports a still pointer again whenever a window appears
    // or goes away under it, and over an item such a report focuses that item.
    CRect rcClient, rcItem;
    p->GetClientRect(&rcClient);
    p->GetItemRect(4, rcItem, true);
    POINT ptBorder = {rcClient.left + p->GetMenuBorders().left / 2, rcItem.CenterPoint().y};
    ASSERT_EQ(CExtPopupMenuWnd::IDX_NOTHING, p->HitTest(ptBorder));
    p->ClientToScreen(&ptBorder);
    ASSERT_EQ(p->GetSafeHwnd(), ::WindowFromPoint(ptBorder));
    ASSERT_TRUE(realinput::MoveAbsolute(ptBorder));
    // Once the menu has taken this move, no report of the item is left to come.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return CPoint(p->m_ptLastMouse) == CPoint(ptBorder); }, 5000));
    ASSERT_EQ(4, p->GetCurIndex());
    ASSERT_NE(0, pSub->m_nMenuFlags & CExtPopupMenuWnd::MF_DELAYED_CLOSE);
    // Up focuses "Recent" again without opening anything: its sub-menu still waits.
    realinput::Type(VK_UP);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == 3; }, 5000)) << p->GetCurIndex();
    ASSERT_TRUE(SubMenuShows(pSub));
    // Onto the disabled "Save": the waiting sub-menu closes now.
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 1)));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !SubMenuShows(pSub); }, 3000));
    EXPECT_EQ(-1, p->GetCurIndex());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The pointer going from the expand button onto a popup item whose sub-menu
// is still open stops the hover count of the expand button; resting on the
// button again starts a new count that expands the menu.
TEST_F(PopupMenu, BackOnAnOpenSubMenusItemTheExpandButtonsHoverCountStops)
{
    ScopedSetting closeDelay(CExtPopupMenuWnd::g_nSubMenuCloseDelay, 600000);
    ScopedSetting autoExpand(CExtPopupMenuWnd::g_nAutoExpandDelay, 0);
    m_wnd.m_bEnableSecond = true;
    CExtPopupMenuWnd* p = NewMenu(2220, false);
    const UINT basics[] = {2221, 2222, 0};
    ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
    ASSERT_TRUE(p->ItemInsertSpecific((UINT)-1, -1, _T("&Own")));
    const int nOwn = p->ItemGetCount() - 1;
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(nOwn);
    ASSERT_TRUE(pSub->ItemInsertSpecific(2610, -1, _T("&Ten")));
    ASSERT_TRUE(Track(p, 0, X0() + 100, 100));
    ASSERT_TRUE(p->HasHiddenItems());
    ASSERT_TRUE(p->ItemIsDisplayed(nOwn));
    // The sub-menu opens on the pointer's rest, then waits to close while the pointer is on "Second".
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, nOwn)));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SubMenuShows(pSub); }, 5000));
    WaitUntilOpened();
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 1)));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == 1; }, 5000)) << p->GetCurIndex();
    ASSERT_TRUE(SubMenuShows(pSub));
    RECT rcExpand;
    p->GetItemRect(CExtPopupMenuWnd::IDX_EXPAND, rcExpand, true);
    POINT ptExpand = {(rcExpand.left + rcExpand.right) / 2, (rcExpand.top + rcExpand.bottom) / 2};
    p->ClientToScreen(&ptExpand);
    ASSERT_TRUE(realinput::MoveAbsolute(ptExpand));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == -1; }, 5000)) << p->GetCurIndex();
    // Back on "Own", whose sub-menu still shows: focused at once, the count stopped.
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, nOwn)));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == nOwn; }, 5000)) << p->GetCurIndex();
    EXPECT_TRUE(SubMenuShows(pSub));
    EXPECT_FALSE(::KillTimer(p->GetSafeHwnd(), 670)) << "the expand button's hover count still runs";
    EXPECT_FALSE(p->IsExpanded());
    ASSERT_TRUE(realinput::MoveAbsolute(ptExpand));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return p->IsExpanded(); }, 5000));
    CExtPopupMenuWnd::CancelMenuTracking();
}

namespace {
// Left button-ups that the menus' hook passed on to the windows.
std::vector<POINT> g_vPassedUps;
HHOOK g_hUpRecorder = NULL;
LRESULT CALLBACK RecordPassedUps(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && wParam == WM_LBUTTONUP)
        g_vPassedUps.push_back(((MOUSEHOOKSTRUCT*)lParam)->pt);
    return ::CallNextHookEx(g_hUpRecorder, nCode, wParam, lParam);
}
} // namespace

// A left button-up on the expand button, the tear-off bar or the menu's border
// is passed on to the window below the pointer; the menu stays open.
TEST_F(PopupMenu, ALeftButtonUpOnTheExpandButtonTearOffBarOrBorderIsPassedOn)
{
    ScopedSetting autoExpand(CExtPopupMenuWnd::g_nAutoExpandDelay, 0);
    enum Where
    {
        EXPAND,
        TEAROFF,
        BORDER
    };
    for (Where where : {EXPAND, TEAROFF, BORDER}) {
        SCOPED_TRACE(where);
        CExtPopupMenuWnd* p = NULL;
        if (where == EXPAND) {
            m_wnd.m_bEnableSecond = true;
            p = NewMenu(2220, false);
            const UINT basics[] = {2221, 2222, 0};
            ASSERT_TRUE(g_CmdManager->GetProfile(PROFILE)->SetBasicCommands(basics));
        } else
            p = NewItemsMenu(3);
        // The press on the receiver opens the menu (as a context menu opens); the release comes over the menu.
        g_vPassedUps.clear();
        g_hUpRecorder = ::SetWindowsHookEx(WH_MOUSE, RecordPassedUps, NULL, ::GetCurrentThreadId());
        ASSERT_TRUE(g_hUpRecorder != NULL);
        realinput::NoDoubleClick();
        ASSERT_TRUE(realinput::MoveAbsolute(POINT{X0() + 60, 150}));
        realinput::Button(MOUSEEVENTF_LEFTDOWN);
        const bool bTracked = Track(p, where == TEAROFF ? CExtPopupMenuWnd::TPMX_TEAROFF : 0, X0() + 100, 100);
        POINT pt = {};
        int nHit = 0;
        if (bTracked) {
            RECT rc;
            if (where == BORDER) {
                RECT rcClient;
                p->GetItemRect(0, rc, true);
                p->GetClientRect(&rcClient);
                pt = {rcClient.right - p->GetMenuBorders().right / 2 - 1, (rc.top + rc.bottom) / 2};
                nHit = CExtPopupMenuWnd::IDX_NOTHING;
            } else {
                nHit = where == EXPAND ? CExtPopupMenuWnd::IDX_EXPAND : CExtPopupMenuWnd::IDX_TEAROFF;
                p->GetItemRect(nHit, rc, true);
                pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
            }
            EXPECT_EQ(nHit, p->HitTest(pt));
            p->ClientToScreen(&pt);
            EXPECT_TRUE(realinput::MoveAbsolute(pt));
        }
        realinput::Button(MOUSEEVENTF_LEFTUP);
        afxtest::PumpFor(40);
        ::UnhookWindowsHookEx(g_hUpRecorder);
        g_hUpRecorder = NULL;
        ASSERT_TRUE(bTracked);
        ASSERT_EQ(1u, g_vPassedUps.size());
        EXPECT_EQ(pt.x, g_vPassedUps[0].x);
        EXPECT_EQ(pt.y, g_vPassedUps[0].y);
        EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
        EXPECT_FALSE(p->IsExpanded());
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
        ParkPointer();
    }
}

namespace {
// Each requested menu sound, with whether a menu still tracked then and how
// often the receiver had been told of a closed menu.
struct SoundAtFooter
{
    int m_nSound;
    bool m_bTracking;
    int m_nClosedTold;
};
std::vector<SoundAtFooter> g_vFooterSounds;
const int* g_pnClosedTold = NULL;
void RecordFooterSound(int n)
{
    g_vFooterSounds.push_back(SoundAtFooter{n, CExtPopupMenuWnd::IsMenuTracking(), *g_pnClosedTold});
}
} // namespace

// A press on a footer button ends the menu (the receiver told) and only then
// asks for the command sound, once; also when the menu fades out.
TEST_F(PopupMenu, AFooterButtonPressedEndsTheMenuBeforeTheCommandSound)
{
    // The classic theme's borders make room for the footer of a fading menu.
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManager));
    m_pPM = NULL;
    auto saved = CExtPopupBaseWnd::g_pfnRequestSound;
    CExtPopupBaseWnd::g_pfnRequestSound = RecordFooterSound;
    g_pnClosedTold = &m_wnd.m_nClosed;
    // Button 2 cancels the chain (no fade); button 1 lets it fade.
    for (int nButton : {(int)CExtPopupMenuWnd::IDX_FOOTER1, (int)CExtPopupMenuWnd::IDX_FOOTER2}) {
        SCOPED_TRACE(nButton);
        CExtPopupMenuWnd* p = NewMenu(2200, true);
        const DWORD dw = CExtPopupMenuWnd::TPMX_FADE_OUT | CExtPopupMenuWnd::TPMX_FOOTER
                         | CExtPopupMenuWnd::TPMX_FOOTER_BUTTON1 | CExtPopupMenuWnd::TPMX_FOOTER_BUTTON2;
        m_wnd.m_footerPaints.clear();
        ASSERT_TRUE(Track(p, dw, X0() + 150, 150));
        // The buttons are placed once their owner has painted them.
        ASSERT_TRUE(afxtest::PumpUntil([&] { return m_wnd.m_footerPaints.size() >= 2; }, 3000));
        RECT rc;
        p->GetItemRect(nButton, rc);
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        p->ClientToScreen(&pt);
        m_wnd.m_footerPresses.clear();
        m_wnd.m_nClosed = 0;
        g_vFooterSounds.clear();
        realinput::NoDoubleClick();
        ASSERT_TRUE(realinput::MoveAbsolute(pt));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == nButton; }, 5000)) << p->GetCurIndex();
        realinput::Button(MOUSEEVENTF_LEFTDOWN);
        realinput::Button(MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 3000));
        EXPECT_EQ(1u, m_wnd.m_footerPresses.size());
        int nCommandSounds = 0;
        for (const SoundAtFooter& s : g_vFooterSounds)
            if (s.m_nSound == (int)CExtSoundPlayer::MENU_COMMAND) {
                ++nCommandSounds;
                EXPECT_FALSE(s.m_bTracking) << "the sound came while the menu still tracked";
                EXPECT_GE(s.m_nClosedTold, 1) << "the sound came before the receiver heard of the end";
            }
        EXPECT_EQ(1, nCommandSounds);
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
        ParkPointer();
    }
    CExtPopupBaseWnd::g_pfnRequestSound = saved;
    g_pnClosedTold = NULL;
}

// While a menu is torn off, a change of the hooked frame repaints the menus
// of the chain that fade out through layered windows, whatever their shadows.
TEST_F(PopupMenu, AHookedFrameChangeDuringATearOffRepaintsTheFadingMenus)
{
    CWnd frame, bar;
    ASSERT_TRUE(frame.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), _T("Frame"), WS_POPUP | WS_VISIBLE,
                               X0() + 300, 400, 40, 40, NULL, 0));
    ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), _T("Bar"), WS_POPUP, 0, 0, 10, 10, NULL, 0));
    for (bool bFade : {false, true})
        for (int nBlends : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "fade " << bFade << ", layered shadows " << nBlends);
            menutest::ScopedScreenBlends blends(nBlends);
            CExtPopupMenuWnd* p = NewItemsMenu(2);
            DWORD dw = CExtPopupMenuWnd::TPMX_TEAROFF | (bFade ? CExtPopupMenuWnd::TPMX_FADE_OUT : 0);
            ASSERT_TRUE(Track(p, dw, X0() + 100, 100));
            ASSERT_EQ(bFade, p->IsFadeOutAllowed());
            PaintNow(p);
            {
                CExtPopupMenuWnd::TEAROFFNOTIFICATON n(p, POINT{X0() + 110, 105});
                n.m_hWndBar = bar.m_hWnd;
                n.m_hWndHookedFrame = frame.m_hWnd;
                ASSERT_TRUE(n.SetupHookWndSink(frame.m_hWnd));
                m_pPM->Clear();
                frame.SendMessage(WM_SHOWWINDOW, TRUE, 0);
                afxtest::PumpFor(30);
                EXPECT_EQ(bFade, !m_pPM->m_items.empty());
            }
            CExtPopupMenuWnd::CancelMenuTracking();
            afxtest::PumpFor(20);
        }
    bar.DestroyWindow();
    frame.DestroyWindow();
}

// A receiver that hands over a window that is no toolkit control bar gets
// no drag, but the tear-off still runs to its end and tells it so; the menu stays.
TEST_F(PopupMenu, ATearOffWithoutAToolkitBarStillEndsWithItsLastStage)
{
    CWnd bar;
    ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), _T("Bar"), WS_POPUP, 0, 0, 10, 10, NULL, 0));
    m_wnd.m_hWndTearOffBar = bar.m_hWnd;
    m_wnd.m_tearOffStages.clear();
    CExtPopupMenuWnd* p = NewItemsMenu(2);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_TEAROFF, X0() + 100, 100));
    EXPECT_FALSE(p->StartTearOff());
    m_wnd.m_hWndTearOffBar = NULL;
    EXPECT_EQ(m_wnd.m_tearOffStages, (std::vector<int>{0, 2}));
    EXPECT_EQ(CExtPopupMenuWnd::g_pRunningTearOff, nullptr);
    EXPECT_TRUE(p->IsWindowVisible());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(20);
    bar.DestroyWindow();
}

// A colour sub-menu hands a move outside it to its parent; when the parent
// acts on it (the pointer on another item), the colour menu closes at once,
// without waiting for the close delay.
TEST_F(PopupMenu, AColourSubMenuClosesAtOnceWhenItsParentTakesTheMove)
{
    ScopedSetting closeDelay(CExtPopupMenuWnd::g_nSubMenuCloseDelay, 600000);
    realinput::Front(m_wnd.m_hWnd);
    CExtPopupMenuWnd* p = new CStayOpenMenu;
    ASSERT_TRUE(p->CreatePopupMenu(m_wnd.m_hWnd));
    CExtPopupColorMenuWnd* pColors = new CExtPopupColorMenuWnd;
    ASSERT_TRUE(pColors->CreatePopupMenu(m_wnd.m_hWnd));
    ASSERT_TRUE(p->ItemInsertPopup(pColors, -1, _T("&Colour")));
    ASSERT_TRUE(p->ItemInsertSpecific(2601, -1, _T("&Other")));
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_NO_HIDE_RARELY, X0() + 150, 150));
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 0)));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SubMenuShows(pColors); }, 5000));
    WaitUntilOpened();
    ASSERT_EQ(g_PopupMenuSite.GetInputMenu(), pColors);
    // Still on its own item: the parent leaves the move alone and the colours stay.
    POINT ptColour = ItemCenter(p, 0);
    ASSERT_TRUE(realinput::MoveAbsolute(POINT{ptColour.x + 2, ptColour.y}));
    afxtest::PumpFor(100);
    EXPECT_TRUE(SubMenuShows(pColors));
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 1)));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !SubMenuShows(pColors); }, 3000));
    EXPECT_EQ(1, p->GetCurIndex());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A sub-menu waiting to close (the pointer went on to another item of its
// parent) still closes when the pointer then leaves the menus altogether, also
// while one of its items has the focus; the parent's hovered item loses its focus.
TEST_F(PopupMenu, ASubMenuWaitingToCloseStillClosesWhenThePointerLeavesTheMenus)
{
    ScopedSetting closeDelay(CExtPopupMenuWnd::g_nSubMenuCloseDelay, 1500);
    CExtPopupMenuWnd* pSub = NULL;
    CExtPopupMenuWnd* p = TrackWithRecentOpen(pSub);
    ASSERT_TRUE(p != NULL);
    // An item of the sub-menu keeps its focus when the pointer goes back to the parent.
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(pSub, 1)));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pSub->GetCurIndex() == 1; }, 5000)) << pSub->GetCurIndex();
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 4)));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == 4; }, 5000)) << p->GetCurIndex();
    ASSERT_TRUE(SubMenuShows(pSub));
    ASSERT_NE(0, pSub->m_nMenuFlags & CExtPopupMenuWnd::MF_DELAYED_CLOSE);
    CRect rcMenu;
    p->GetWindowRect(&rcMenu);
    ASSERT_TRUE(realinput::MoveAbsolute(POINT{rcMenu.left - 40, rcMenu.top + 10}));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !SubMenuShows(pSub); }, 5000));
    EXPECT_EQ(-1, p->GetCurIndex());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The pointer coming to rest on the item that already has the focus (here a
// popup item focused by the keyboard) changes nothing: its sub-menu stays shut.
TEST_F(PopupMenu, ThePointerOnTheFocusedItemChangesNothing)
{
    realinput::Front(m_wnd.m_hWnd);
    CExtPopupMenuWnd* p = NewMenu(2200, true);
    CExtPopupMenuWnd* pSub = p->ItemGetPopup(3);
    ASSERT_TRUE(Track(p, 0, X0() + 150, 150));
    realinput::Type(VK_DOWN);
    realinput::Type(VK_DOWN);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == 3; }, 5000)) << p->GetCurIndex();
    const POINT pt = ItemCenter(p, 3);
    ASSERT_TRUE(realinput::MoveAbsolute(pt));
    ASSERT_TRUE(realinput::MoveAbsolute(POINT{pt.x + 3, pt.y}));
    afxtest::PumpFor(3 * CExtPopupMenuWnd::g_nSubMenuOpenDelay);
    EXPECT_FALSE(SubMenuShows(pSub));
    EXPECT_EQ(3, p->GetCurIndex());
    EXPECT_EQ(g_PopupMenuSite.GetInputMenu(), p);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A click that the sub-menu hands to its parent (here on the parent's disabled
// item) and that the parent takes ends the whole chain.
TEST_F(PopupMenu, AClickTheParentTakesFromItsSubMenuEndsTheChain)
{
    ScopedSetting closeDelay(CExtPopupMenuWnd::g_nSubMenuCloseDelay, 600000);
    CExtPopupMenuWnd* pSub = NULL;
    CExtPopupMenuWnd* p = TrackWithRecentOpen(pSub);
    ASSERT_TRUE(p != NULL);
    ASSERT_FALSE(p->ItemIsEnabled(1));
    ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 1)));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == -1; }, 5000)) << p->GetCurIndex();
    ASSERT_EQ(g_PopupMenuSite.GetInputMenu(), pSub);
    realinput::Button(MOUSEEVENTF_LEFTDOWN);
    realinput::Button(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 3000));
    EXPECT_EQ(0u, m_wnd.LastCommand());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The menu's cursor: the move cursor on the tear-off bar, the text cursor on
// the field of an edit item not being edited, the arrow elsewhere on that item.
TEST_F(PopupMenu, TheCursorFollowsTheTearOffBarAndTheEditField)
{
    CString sValue = _T("12");
    CExtPopupMenuWnd* pSub = NULL;
    CExtPopupMenuWnd* p = NewValueMenu(&sValue, &pSub);
    ASSERT_TRUE(Track(p, CExtPopupMenuWnd::TPMX_TEAROFF, X0() + 100, 100));
    RECT rcItem, rcTear;
    p->GetItemRect(0, rcItem, true);
    p->GetItemRect(CExtPopupMenuWnd::IDX_TEAROFF, rcTear, true);
    ASSERT_FALSE(::IsRectEmpty(&rcTear));
    const RECT rcField = p->GetInplaceEditRect(p->ItemGetInfo(0), rcItem);
    const int yMid = (rcField.top + rcField.bottom) / 2;
    const struct
    {
        POINT pt;
        LPCTSTR pszCursor;
    } cases[] = {
        {{(rcTear.left + rcTear.right) / 2, (rcTear.top + rcTear.bottom) / 2}, IDC_SIZEALL},
        {{(rcField.left + rcField.right) / 2, yMid}, IDC_IBEAM},
        {{rcItem.left + 4, yMid}, IDC_ARROW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
        POINT ptScreen = c.pt;
        p->ClientToScreen(&ptScreen);
        ASSERT_TRUE(realinput::MoveAbsolute(ptScreen));
        afxtest::PumpFor(30);
        ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
        p->SendMessage(WM_SETCURSOR, (WPARAM)p->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), ::LoadCursor(NULL, c.pszCursor));
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// While the site animates a menu of the chain, pointer moves change no focus.
TEST_F(PopupMenu, MovesWaitWhileTheSiteAnimatesAMenu)
{
    realinput::Front(m_wnd.m_hWnd);
    CExtPopupMenuWnd* p = NewItemsMenu(3);
    ASSERT_TRUE(Track(p, 0, X0() + 150, 150));
    struct Animating
    {
        explicit Animating(CExtPopupMenuWnd* pMenu) { g_PopupMenuSite.SetAnimatedMenu(pMenu); }
        ~Animating() { g_PopupMenuSite.SetAnimatedMenu(NULL); }
    };
    {
        Animating animating(p);
        ASSERT_TRUE(realinput::MoveAbsolute(ItemCenter(p, 1)));
        afxtest::PumpFor(100);
        EXPECT_EQ(-1, p->GetCurIndex());
    }
    const POINT pt = ItemCenter(p, 1);
    ASSERT_TRUE(realinput::MoveAbsolute(POINT{pt.x + 3, pt.y}));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return p->GetCurIndex() == 1; }, 5000)) << p->GetCurIndex();
    CExtPopupMenuWnd::CancelMenuTracking();
}
