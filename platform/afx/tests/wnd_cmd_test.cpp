// Message cracking, command routing, CCmdUI, reflection, window trees,
// idle updates and tool tips of the window core.
#include <afxwin.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using afxtest::PumpUntil;

const UINT ID_CMD_A = 32001;
const UINT ID_CMD_B = 32002;
const UINT ID_CMD_RANGE_FIRST = 32010;
const UINT ID_CMD_RANGE_LAST = 32019;
const UINT ID_CMD_NOHANDLER = 32050;
const UINT ID_CMD_UIONLY = 32051;
const UINT IDC_CHILD = 101;
const UINT IDC_CHILD2 = 102;

// Records what the handlers receive.
class CCrackWnd : public CWnd
{
public:
    std::vector<std::string> log;
    UINT nFlags = 0;
    CPoint pt;
    UINT nChar = 0, nRep = 0, nKeyFlags = 0;
    CWnd* pOther = nullptr;
    short zDelta = 0;
    UINT nCtlColor = 99;
    HDC hdcSeen = nullptr;
    int nMoveX = 0, nMoveY = 0;
    MINMAXINFO* pMMI = nullptr;

    afx_msg void OnLButtonDown(UINT f, CPoint p)
    {
        log.push_back("lbuttondown");
        nFlags = f;
        pt = p;
    }
    afx_msg void OnKeyDown(UINT c, UINT r, UINT f)
    {
        log.push_back("keydown");
        nChar = c;
        nRep = r;
        nKeyFlags = f;
    }
    afx_msg void OnSetFocus(CWnd* p)
    {
        log.push_back("setfocus");
        pOther = p;
    }
    afx_msg BOOL OnMouseWheel(UINT f, short z, CPoint p)
    {
        nFlags = f;
        zDelta = z;
        pt = p;
        return TRUE;
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd*, UINT n)
    {
        nCtlColor = n;
        hdcSeen = pDC->m_hDC;
        return (HBRUSH)::GetStockObject(GRAY_BRUSH);
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        hdcSeen = pDC->m_hDC;
        return 77;
    }
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    afx_msg LRESULT OnNcHitTest(CPoint p)
    {
        pt = p;
        return HTCAPTION;
    }
    afx_msg void OnMove(int x, int y)
    {
        nMoveX = x;
        nMoveY = y;
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* p)
    {
        pMMI = p;
        p->ptMinTrackSize.x = 123;
    }
    afx_msg void OnContextMenu(CWnd* p, CPoint pos)
    {
        pOther = p;
        pt = pos;
        log.push_back("contextmenu");
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCrackWnd, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_MOUSEWHEEL()
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_GETDLGCODE()
ON_WM_NCHITTEST()
ON_WM_MOVE()
ON_WM_GETMINMAXINFO()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

BOOL CreateMessageOnly(CWnd& wnd)
{
    return wnd.CreateEx(0, nullptr, _T("test"), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

// A hidden top-level window that can have children.
BOOL CreatePopup(CWnd& wnd, DWORD dwStyle = 0)
{
    return wnd.CreateEx(0, nullptr, _T("popup"), WS_POPUP | dwStyle, 0, 0, 300, 200, nullptr, nullptr);
}

// A push button child of parent with the id IDC_CHILD.
HWND CreateChildButton(CWnd& parent)
{
    return ::CreateWindow("BUTTON", "b", WS_CHILD | BS_PUSHBUTTON, 0, 0, 50, 20, parent.m_hWnd,
                          (HMENU)(UINT_PTR)IDC_CHILD, ::GetModuleHandle(nullptr), nullptr);
}

} // namespace

TEST(WndCrack, HandlersGetTheirArgumentsAndResults)
{
    CCrackWnd wnd;
    ASSERT_TRUE(CreateMessageOnly(wnd));
    CCrackWnd other;
    ASSERT_TRUE(CreateMessageOnly(other));

    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 7));
    EXPECT_EQ(wnd.nFlags, (UINT)(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(wnd.pt.x, -5);
    EXPECT_EQ(wnd.pt.y, 7);

    wnd.SendMessage(WM_KEYDOWN, VK_F5, MAKELPARAM(3, 0x4015));
    EXPECT_EQ(wnd.nChar, (UINT)VK_F5);
    EXPECT_EQ(wnd.nRep, 3u);
    EXPECT_EQ(wnd.nKeyFlags, 0x4015u);

    wnd.SendMessage(WM_SETFOCUS, (WPARAM)other.m_hWnd);
    EXPECT_EQ(wnd.pOther, &other);

    EXPECT_EQ(wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-240), MAKELPARAM(300, -2)), TRUE);
    EXPECT_EQ(wnd.nFlags, (UINT)MK_CONTROL);
    EXPECT_EQ(wnd.zDelta, -240);
    EXPECT_EQ(wnd.pt.y, -2);

    // Every WM_CTLCOLORxxx reaches the one handler with its kind.
    HDC hdc = ::CreateCompatibleDC(nullptr);
    const struct
    {
        UINT msg;
        UINT kind;
    } colors[] = {
        {WM_CTLCOLORSTATIC, CTLCOLOR_STATIC},
        {WM_CTLCOLOREDIT, CTLCOLOR_EDIT},
        {WM_CTLCOLORBTN, CTLCOLOR_BTN},
        {WM_CTLCOLORDLG, CTLCOLOR_DLG},
    };
    for (const auto& c : colors) {
        wnd.nCtlColor = 99;
        EXPECT_EQ(wnd.SendMessage(c.msg, (WPARAM)hdc, (LPARAM)other.m_hWnd), (LRESULT)::GetStockObject(GRAY_BRUSH));
        EXPECT_EQ(wnd.nCtlColor, c.kind);
        EXPECT_EQ(wnd.hdcSeen, hdc);
    }
    wnd.hdcSeen = nullptr;
    EXPECT_EQ(wnd.SendMessage(WM_ERASEBKGND, (WPARAM)hdc), 77);
    EXPECT_EQ(wnd.hdcSeen, hdc);
    ::DeleteDC(hdc);

    EXPECT_EQ(wnd.SendMessage(WM_GETDLGCODE), (LRESULT)(DLGC_WANTARROWS | DLGC_WANTCHARS));
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(-100, 50)), HTCAPTION);
    EXPECT_EQ(wnd.pt.x, -100);
    wnd.SendMessage(WM_MOVE, 0, MAKELPARAM(-3, 9));
    EXPECT_EQ(wnd.nMoveX, -3);
    EXPECT_EQ(wnd.nMoveY, 9);
    MINMAXINFO mmi = {};
    wnd.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(wnd.pMMI, &mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 123);
    // Keyboard context menu: the point is (-1, -1).
    wnd.SendMessage(WM_CONTEXTMENU, (WPARAM)other.m_hWnd, MAKELPARAM(-1, -1));
    EXPECT_EQ(wnd.pOther, &other);
    EXPECT_EQ(wnd.pt.x, -1);
    EXPECT_EQ(wnd.pt.y, -1);
}

namespace {

// A user-interface item that records what the update handlers did.
class CRecordCmdUI : public CCmdUI
{
public:
    int nEnable = -1; // -1: not called
    int nCheck = -1;
    std::string text;
    void Enable(BOOL bOn) override
    {
        nEnable = bOn ? 1 : 0;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int n) override { nCheck = n; }
    void SetText(LPCTSTR p) override { text = p; }
};

class CCmdWnd : public CWnd
{
public:
    std::vector<std::string> log;
    std::vector<UINT> rangeIds;
    BOOL bDisableA = FALSE;

    afx_msg void OnA() { log.push_back("A"); }
    afx_msg void OnUpdateA(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(!bDisableA);
        pCmdUI->SetCheck(2);
    }
    afx_msg void OnRange(UINT nID) { rangeIds.push_back(nID); }
    afx_msg void OnUpdateUiOnly(CCmdUI* pCmdUI) { pCmdUI->SetText(_T("nur Text")); }
    afx_msg BOOL OnB(UINT nID)
    {
        log.push_back("B" + std::to_string(nID));
        return FALSE;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCmdWnd, CWnd)
ON_COMMAND(ID_CMD_A, OnA)
ON_UPDATE_COMMAND_UI(ID_CMD_A, OnUpdateA)
ON_COMMAND_RANGE(ID_CMD_RANGE_FIRST, ID_CMD_RANGE_LAST, OnRange)
ON_UPDATE_COMMAND_UI(ID_CMD_UIONLY, OnUpdateUiOnly)
ON_COMMAND_EX(ID_CMD_B, OnB)
END_MESSAGE_MAP()

} // namespace

TEST(WndCommand, RangesDisabledCommandsAndExHandlers)
{
    CCmdWnd wnd;
    ASSERT_TRUE(CreateMessageOnly(wnd));

    // Menu (0) and accelerator (1) commands run; other codes without a control do not.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_A, 0));
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_A, 1));
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_A, 7));
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"A", "A"}));

    // A command its update handler disables is not run.
    wnd.bDisableA = TRUE;
    wnd.SendMessage(WM_COMMAND, ID_CMD_A);
    EXPECT_EQ(wnd.log.size(), 2u);
    wnd.bDisableA = FALSE;

    // Range: both ends and a middle id; just outside goes nowhere.
    for (UINT id : {ID_CMD_RANGE_FIRST, ID_CMD_RANGE_FIRST + 4, ID_CMD_RANGE_LAST, ID_CMD_RANGE_LAST + 1})
        wnd.SendMessage(WM_COMMAND, id);
    EXPECT_EQ(wnd.rangeIds, (std::vector<UINT>{ID_CMD_RANGE_FIRST, ID_CMD_RANGE_FIRST + 4, ID_CMD_RANGE_LAST}));

    // An EX handler that returns FALSE leaves the command unhandled.
    EXPECT_FALSE(wnd.OnCmdMsg(ID_CMD_B, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(wnd.log.back(), "B" + std::to_string(ID_CMD_B));
}

TEST(WndCommand, CmdUIUpdateAndDisableWithoutHandler)
{
    CCmdWnd wnd;
    ASSERT_TRUE(CreateMessageOnly(wnd));
    const struct
    {
        UINT id;
        BOOL bDisableIfNoHndler;
        int nEnable;
        int nCheck;
        const char* text;
    } cases[] = {
        {ID_CMD_A, TRUE, 1, 2, ""},                 // update handler decides
        {ID_CMD_RANGE_FIRST + 1, TRUE, -1, -1, ""}, // command handler only: left as it is
        {ID_CMD_NOHANDLER, TRUE, 0, -1, ""},        // nothing at all: disabled
        {ID_CMD_NOHANDLER, FALSE, -1, -1, ""},      // ... unless asked not to
        {ID_CMD_UIONLY, TRUE, 0, -1, "nur Text"},   // update handler without Enable, no command
        {0xF060 /* SC_CLOSE */, TRUE, -1, -1, ""},  // system commands are the system's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CRecordCmdUI ui;
        ui.m_nID = c.id;
        ui.DoUpdate(&wnd, c.bDisableIfNoHndler);
        EXPECT_EQ(ui.nEnable, c.nEnable);
        EXPECT_EQ(ui.nCheck, c.nCheck);
        EXPECT_EQ(ui.text, c.text);
    }
}

// A window's child controls take their states from the target's update
// handlers; without a handler only push buttons are disabled, and only when asked.
TEST(WndCommand, DialogControlsAreUpdatedFromTheTarget)
{
    CCmdWnd target;
    ASSERT_TRUE(CreateMessageOnly(target));
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("Eltern"), WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    const UINT ID_BOX = 32052, ID_EDIT = 32053, ID_RADIO = 32054;
    const struct
    {
        LPCTSTR pszClass;
        DWORD dwStyle;
        UINT nID;
        bool bHandlerOff, bDisableIfNoHndler, bEnabled;
    } cases[] = {
        {_T("EDIT"), 0, ID_CMD_A, false, true, true},                        // the update handler decides
        {_T("EDIT"), 0, ID_CMD_A, true, false, false},                       // ... also when not asked to disable
        {_T("BUTTON"), BS_PUSHBUTTON, ID_CMD_NOHANDLER, false, true, false}, // no handler: disabled
        {_T("BUTTON"), BS_PUSHBUTTON, ID_CMD_NOHANDLER, false, false, true}, // ... unless asked not to
        {_T("BUTTON"), BS_AUTOCHECKBOX, ID_BOX, false, true, true},          // automatic boxes stay
        {_T("BUTTON"), BS_AUTORADIOBUTTON, ID_RADIO, false, true, true},
        {_T("EDIT"), 0, ID_EDIT, false, true, true},              // no button: stays
        {_T("BUTTON"), BS_PUSHBUTTON, 0xFFFF, false, true, true}, // no id of its own: left alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        HWND hCtl = ::CreateWindowEx(0, c.pszClass, _T("x"), WS_CHILD | WS_VISIBLE | c.dwStyle, 0, 0, 60, 20,
                                     parent.m_hWnd, (HMENU)(UINT_PTR)c.nID, nullptr, nullptr);
        ASSERT_TRUE(hCtl != nullptr);
        target.bDisableA = c.bHandlerOff;
        parent.UpdateDialogControls(&target, c.bDisableIfNoHndler);
        EXPECT_EQ(::IsWindowEnabled(hCtl) != FALSE, c.bEnabled);
        ::DestroyWindow(hCtl);
    }
    parent.DestroyWindow();
}

namespace {

class CReflectChild : public CWnd
{
public:
    std::vector<std::string> log;
    BOOL bPassClick = FALSE;
    afx_msg BOOL OnClickedEx()
    {
        log.push_back("reflected click");
        return !bPassClick;
    }
    afx_msg void OnRClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        log.push_back("reflected rclick " + std::to_string(pNMHDR->idFrom));
        *pResult = 42;
    }
    afx_msg void DrawItem(LPDRAWITEMSTRUCT lpDIS) { log.push_back("drawitem " + std::to_string(lpDIS->itemID)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectChild, CWnd)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClickedEx)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CReflectParent : public CWnd
{
public:
    std::vector<std::string> log;
    afx_msg void OnChildClicked() { log.push_back("parent click"); }
    afx_msg void OnChildSetFocus() { log.push_back("parent setfocus"); }
    afx_msg void OnNotifyClick(NMHDR*, LRESULT* pResult)
    {
        log.push_back("parent nm_click");
        *pResult = 5;
    }
    afx_msg void OnNotifyRange(UINT nID, NMHDR*, LRESULT* pResult)
    {
        log.push_back("range " + std::to_string(nID));
        *pResult = 6;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectParent, CWnd)
ON_CONTROL(BN_CLICKED, IDC_CHILD, OnChildClicked)
ON_CONTROL(BN_SETFOCUS, IDC_CHILD, OnChildSetFocus)
ON_NOTIFY(NM_CLICK, IDC_CHILD, OnNotifyClick)
ON_NOTIFY_RANGE(NM_DBLCLK, IDC_CHILD, IDC_CHILD2, OnNotifyRange)
END_MESSAGE_MAP()

} // namespace

TEST(WndReflect, ChildSeesItsNotificationsFirst)
{
    CReflectParent parent;
    ASSERT_TRUE(CreatePopup(parent));
    HWND hButton = CreateChildButton(parent);
    ASSERT_NE(hButton, nullptr);
    CReflectChild child;
    ASSERT_TRUE(child.SubclassDlgItem(IDC_CHILD, &parent));
    EXPECT_EQ(child.m_hWnd, hButton);
    EXPECT_EQ(CWnd::FromHandlePermanent(hButton), &child);
    // The button still behaves as a button.
    EXPECT_EQ(::SendMessage(hButton, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // Reflected and taken: the parent does not see it.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHILD, BN_CLICKED), (LPARAM)hButton);
    EXPECT_EQ(child.log, (std::vector<std::string>{"reflected click"}));
    EXPECT_EQ(parent.log, (std::vector<std::string>{}));
    // Reflected but passed on (EX returning FALSE): the parent sees it too.
    child.bPassClick = TRUE;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHILD, BN_CLICKED), (LPARAM)hButton);
    EXPECT_EQ(parent.log, (std::vector<std::string>{"parent click"}));
    // Not reflected at all: straight to the parent.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHILD, BN_SETFOCUS), (LPARAM)hButton);
    EXPECT_EQ(parent.log.back(), "parent setfocus");

    // Notifications carry their result back.
    NMHDR nm = {hButton, IDC_CHILD, (UINT)NM_CLICK};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_CHILD, (LPARAM)&nm), 5);
    nm.code = (UINT)NM_RCLICK;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_CHILD, (LPARAM)&nm), 42);
    EXPECT_EQ(child.log.back(), "reflected rclick " + std::to_string(IDC_CHILD));
    nm.code = (UINT)NM_DBLCLK;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_CHILD, (LPARAM)&nm), 6);
    EXPECT_EQ(parent.log.back(), "range " + std::to_string(IDC_CHILD));
    nm.code = (UINT)NM_RETURN; // nobody's
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_CHILD, (LPARAM)&nm), 0);

    // An owner-drawn item the parent does not handle goes to the control.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = IDC_CHILD;
    dis.itemID = 3;
    dis.hwndItem = hButton;
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, IDC_CHILD, (LPARAM)&dis), TRUE);
    EXPECT_EQ(child.log.back(), "drawitem 3");

    child.UnsubclassWindow();
    parent.DestroyWindow();
}

namespace {

class CCountWnd : public CWnd
{
public:
    int nIdle = 0;
    WPARAM wIdle = 99;
    int nCustom = 0;
    afx_msg LRESULT OnIdleUpdate(WPARAM w, LPARAM)
    {
        ++nIdle;
        wIdle = w;
        return 0;
    }
    afx_msg LRESULT OnCustom(WPARAM, LPARAM)
    {
        ++nCustom;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

const UINT WM_TEST_CUSTOM = WM_APP + 40;

BEGIN_MESSAGE_MAP(CCountWnd, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
ON_MESSAGE(WM_TEST_CUSTOM, OnCustom)
END_MESSAGE_MAP()

class CTreeFrame : public CFrameWnd
{
public:
    void PostNcDestroy() override {} // on the stack
};

} // namespace

TEST(WndTree, DescendantsParentFrameAndIdleUpdate)
{
    CCountWnd top;
    ASSERT_TRUE(CreatePopup(top));
    CCountWnd child, grandchild;
    ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top, 5));
    ASSERT_TRUE(grandchild.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &child, 6));
    // A foreign child (no permanent object) still gets sent messages.
    HWND hForeign = ::CreateWindow("STATIC", "", WS_CHILD, 0, 0, 5, 5, top.m_hWnd, (HMENU)7, nullptr, nullptr);
    ASSERT_NE(hForeign, nullptr);

    top.SendMessageToDescendants(WM_TEST_CUSTOM, 0, 0, FALSE);
    EXPECT_EQ(child.nCustom, 1);
    EXPECT_EQ(grandchild.nCustom, 0);
    top.SendMessageToDescendants(WM_TEST_CUSTOM, 0, 0, TRUE, TRUE);
    EXPECT_EQ(child.nCustom, 2);
    EXPECT_EQ(grandchild.nCustom, 1);

    EXPECT_EQ(top.GetDescendantWindow(6), &grandchild);
    EXPECT_EQ(top.GetDescendantWindow(7)->m_hWnd, hForeign);
    EXPECT_EQ(top.GetDescendantWindow(7, TRUE), nullptr);
    EXPECT_EQ(grandchild.GetTopLevelParent(), &top);
    EXPECT_EQ(grandchild.GetParentFrame(), nullptr);

    // Idle time updates the visible main window and its permanent descendants.
    {
        CWinApp app(_T("VelkIdleTest"));
        app.m_pMainWnd = &top;
        EXPECT_TRUE(app.OnIdle(0));
        EXPECT_EQ(top.nIdle, 0); // not visible: nothing to update
        top.ShowWindow(SW_SHOWNOACTIVATE);
        EXPECT_TRUE(app.OnIdle(0));
        EXPECT_EQ(top.nIdle, 1);
        EXPECT_EQ(top.wIdle, (WPARAM)TRUE);
        EXPECT_EQ(child.nIdle, 1);
        EXPECT_EQ(grandchild.nIdle, 1);
        app.m_pMainWnd = nullptr;
    }
    top.DestroyWindow();

    // Frames are found from deep inside.
    CTreeFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("frame"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    CWnd inner, innermost;
    ASSERT_TRUE(inner.CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &frame, 1));
    ASSERT_TRUE(innermost.CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &inner, 2));
    EXPECT_EQ(innermost.GetParentFrame(), &frame);
    EXPECT_EQ(innermost.GetTopLevelFrame(), &frame);
    EXPECT_EQ(frame.GetParentFrame(), nullptr);
    frame.DestroyWindow();
}

namespace {

// Counts the system changes it is told of, by message.
class CChangeWnd : public CWnd
{
public:
    std::map<UINT, int> counts;
    LPARAM lLastParam = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SYSCOLORCHANGE || message == WM_SETTINGCHANGE || message == WM_DISPLAYCHANGE) {
            ++counts[message];
            lLastParam = lParam;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// The system tells top-level windows only of a change of colours, settings or
// display; a top-level window passes it on to every permanent descendant with
// its values, a child window to none.
TEST(WndTree, SystemChangesReachTheDescendantsOfATopLevelWindow)
{
    CChangeWnd top, child, grandchild;
    ASSERT_TRUE(CreatePopup(top));
    ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top, 5));
    ASSERT_TRUE(grandchild.CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &child, 6));
    static const char szSection[] = "WindowMetrics";
    const struct
    {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {{WM_SYSCOLORCHANGE, 0, 0},
                 {WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, (LPARAM)szSection},
                 {WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768)}};
    for (const auto& c : cases) {
        top.SendMessage(c.nMsg, c.wParam, c.lParam);
        EXPECT_EQ(top.counts[c.nMsg], 1) << c.nMsg;
        EXPECT_EQ(child.counts[c.nMsg], 1) << c.nMsg;
        EXPECT_EQ(grandchild.counts[c.nMsg], 1) << c.nMsg;
        EXPECT_EQ(grandchild.lLastParam, c.lParam) << c.nMsg;
        // Sent to a child, the change stays with it.
        child.SendMessage(c.nMsg, c.wParam, c.lParam);
        EXPECT_EQ(child.counts[c.nMsg], 2) << c.nMsg;
        EXPECT_EQ(grandchild.counts[c.nMsg], 1) << c.nMsg;
    }
    top.DestroyWindow();
}

namespace {

// Records the order in which it and its kind get a message; may destroy a
// window when it gets one.
class COrderWnd : public CWnd
{
public:
    std::vector<int>* pLog = nullptr;
    HWND hDestroy = nullptr;
    afx_msg LRESULT OnCustom(WPARAM, LPARAM)
    {
        pLog->push_back(GetDlgCtrlID());
        if (hDestroy != nullptr)
            ::DestroyWindow(hDestroy);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COrderWnd, CWnd)
ON_MESSAGE(WM_TEST_CUSTOM, OnCustom)
END_MESSAGE_MAP()

} // namespace

// A deep send reaches every window before its children, siblings in their
// order from the top; a window destroyed by an earlier handler is passed over
// with its children.
TEST(WndTree, DeepSendOrderAndWindowsDestroyedOnTheWay)
{
    std::vector<int> log;
    COrderWnd top;
    ASSERT_TRUE(CreatePopup(top));
    top.pLog = &log;
    // ids: 1 { 11 { 111 }, 12 }, 2 { 21 }, 3
    struct Node
    {
        int nId;
        int nParent;
    };
    static const Node nodes[] = {{1, 0}, {11, 1}, {111, 11}, {12, 1}, {2, 0}, {21, 2}, {3, 0}};
    std::map<int, std::unique_ptr<COrderWnd>> wnds;
    for (const Node& n : nodes) {
        auto p = std::make_unique<COrderWnd>();
        p->pLog = &log;
        CWnd* pParent = n.nParent == 0 ? static_cast<CWnd*>(&top) : wnds[n.nParent].get();
        // Each new child goes below its older siblings, so the order is the creation order.
        ASSERT_TRUE(p->CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), pParent, n.nId));
        wnds[n.nId] = std::move(p);
    }
    top.SendMessageToDescendants(WM_TEST_CUSTOM, 0, 0, TRUE, TRUE);
    EXPECT_EQ(log, (std::vector<int>{1, 11, 111, 12, 2, 21, 3}));

    // Shallow: the children alone.
    log.clear();
    top.SendMessageToDescendants(WM_TEST_CUSTOM, 0, 0, FALSE, TRUE);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));

    // The handler of 11 destroys 2 with its child 21, that of 111 destroys
    // 12: none of them is visited, the walk goes on with 3.
    log.clear();
    wnds[11]->hDestroy = wnds[2]->m_hWnd;
    wnds[111]->hDestroy = wnds[12]->m_hWnd;
    top.SendMessageToDescendants(WM_TEST_CUSTOM, 0, 0, TRUE, FALSE);
    EXPECT_EQ(log, (std::vector<int>{1, 11, 111, 3}));
    EXPECT_EQ(wnds[2]->m_hWnd, nullptr);
    EXPECT_EQ(wnds[21]->m_hWnd, nullptr);
    top.DestroyWindow();
}

namespace {

class CTipWnd : public CWnd
{
public:
    int nHitTests = 0;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override
    {
        ++const_cast<CTipWnd*>(this)->nHitTests;
        if (point.x < 100) {
            pTI->hwnd = m_hWnd;
            pTI->uId = 1;
            ::SetRect(&pTI->rect, 0, 0, 100, 100);
            pTI->lpszText = _strdup("Links"); // freed by the framework
            return 1;
        }
        return -1;
    }
};

} // namespace

TEST(WndToolTips, HitTestAddsOneToolAndRemovesIt)
{
    CTipWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd, WS_VISIBLE));
    ASSERT_TRUE(wnd.EnableToolTips(TRUE));
    HWND hTip = AfxGetThreadState()->m_hWndToolTip;
    ASSERT_NE(hTip, nullptr);

    auto mouseAt = [&](int x, int y) {
        POINT pt = {x, y};
        ::ClientToScreen(wnd.m_hWnd, &pt);
        MSG msg = {};
        msg.hwnd = wnd.m_hWnd;
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MAKELPARAM(x, y);
        msg.pt = pt;
        wnd.PreTranslateMessage(&msg);
    };
    auto toolCount = [&] { return ::SendMessage(hTip, TTM_GETTOOLCOUNT, 0, 0); };

    mouseAt(10, 10);
    EXPECT_EQ(toolCount(), 1);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    char szText[80] = {};
    ti.hwnd = wnd.m_hWnd;
    ti.uId = 1;
    ti.lpszText = szText;
    ::SendMessage(hTip, TTM_GETTEXT, sizeof(szText), (LPARAM)&ti);
    EXPECT_STREQ(szText, "Links");
    // The same tool again: still one.
    mouseAt(20, 30);
    EXPECT_EQ(toolCount(), 1);
    EXPECT_EQ(wnd.nHitTests, 2);
    // Outside every tool: gone.
    mouseAt(150, 10);
    EXPECT_EQ(toolCount(), 0);
    // Back in, then the window goes: the tool goes with it.
    mouseAt(10, 10);
    EXPECT_EQ(toolCount(), 1);
    wnd.DestroyWindow();
    EXPECT_EQ(toolCount(), 0);
    EXPECT_EQ(AfxGetThreadState()->m_pLastHit, nullptr);
}

namespace {

// Records the codes the command routing hands to OnCmdMsg.
class CCodeWnd : public CWnd
{
public:
    std::vector<std::pair<UINT, int>> seen;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode != (int)CN_UPDATE_COMMAND_UI)
            seen.emplace_back(nID, nCode);
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

} // namespace

TEST(WndCommand, ControlNotificationCodesReachOnCmdMsgAsTheyAre)
{
    CCodeWnd parent;
    ASSERT_TRUE(CreatePopup(parent));
    HWND hButton = CreateChildButton(parent);
    ASSERT_NE(hButton, nullptr);
    // A click is a plain command; other codes come as they are; menus and accelerators are commands.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHILD, BN_CLICKED), (LPARAM)hButton);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHILD, BN_SETFOCUS), (LPARAM)hButton);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_A, 1), 0);
    NMHDR nm = {hButton, IDC_CHILD, (UINT)NM_CLICK};
    parent.SendMessage(WM_NOTIFY, IDC_CHILD, (LPARAM)&nm);
    EXPECT_EQ(parent.seen, (std::vector<std::pair<UINT, int>>{{IDC_CHILD, CN_COMMAND},
                                                               {IDC_CHILD, BN_SETFOCUS},
                                                               {ID_CMD_A, CN_COMMAND},
                                                               {IDC_CHILD, (int)MAKELONG(NM_CLICK, WM_NOTIFY)}}));
    parent.DestroyWindow();
}
