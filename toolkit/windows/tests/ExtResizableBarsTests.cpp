// Control bars inside resizable dialogs: command UI after idle messages and
// keys of an embedded dialog routed to its bar.
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/bars/ExtControlBar.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

const UINT ID_TOOL_CHECK = 3101;  // has an update handler in the dialog
const UINT ID_TOOL_ORPHAN = 3102; // has none

// A bar with tool-button-like children that take their state from the
// command target's update handlers, as tool bars do.
class CToolLikeBar : public CExtControlBar
{
public:
    int m_nUpdates = 0;
    std::vector<std::pair<UINT, WPARAM>> m_keys; // key messages offered to the bar
    UINT m_nConsumeKey = 0;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override
    {
        ++m_nUpdates;
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (CWnd::FromHandlePermanent(h) != NULL && CWnd::FromHandlePermanent(h)->IsKindOf(RUNTIME_CLASS(CDialog)))
                continue;
            CCmdUI ui;
            ui.m_nID = (UINT)::GetDlgCtrlID(h);
            ui.m_pOther = CWnd::FromHandle(h);
            ui.DoUpdate(pTarget, bDisableIfNoHndler);
        }
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
            m_keys.emplace_back(pMsg->message, pMsg->wParam);
            if (pMsg->message == WM_KEYDOWN && pMsg->wParam == m_nConsumeKey)
                return TRUE;
        }
        return CExtControlBar::PreTranslateMessage(pMsg);
    }
    int CountKey(WPARAM wKey) const
    {
        int n = 0;
        for (const auto& k : m_keys)
            n += k.first == WM_KEYDOWN && k.second == wKey;
        return n;
    }
};

class CBarDialog : public CExtResizableDialog
{
public:
    BOOL m_bEnable = TRUE;
    int m_nCheck = 0;
    int m_nHandlerCalls = 0;
    CBarDialog() : CExtResizableDialog(700, NULL) {}
    void OnUpdateToolCheck(CCmdUI* pCmdUI)
    {
        ++m_nHandlerCalls;
        pCmdUI->Enable(m_bEnable);
        pCmdUI->SetCheck(m_nCheck);
    }
    void OnToolCheck() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarDialog, CExtResizableDialog)
ON_COMMAND(ID_TOOL_CHECK, OnToolCheck)
ON_UPDATE_COMMAND_UI(ID_TOOL_CHECK, OnUpdateToolCheck)
END_MESSAGE_MAP()

class CBarsTestApp : public CWinApp
{
public:
    CBarsTestApp() : CWinApp(_T("VelkResizableBarsTest"))
    {
        char szCmd[] = "";
        AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_HIDE);
    }
};

// Pumps like the application's loop: the thread's current message is the
// one being dispatched, and the thread translates it first.
void PumpApp()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    while (::PeekMessage(&pState->m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
        if (pState->m_msgCur.message == WM_QUIT)
            break;
        if (!AfxPumpMessage())
            break;
    }
}

struct DialogWithBar
{
    CBarDialog dlg;
    CToolLikeBar bar;
    CButton check, orphan;
    DialogWithBar()
    {
        EXPECT_TRUE(dlg.Create(700, NULL));
        EXPECT_TRUE(
            bar.Create(_T("Werkzeuge"), &dlg, 3100, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS));
        bar.SetWindowPos(NULL, 5, 5, 200, 60, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(check.Create(_T("Prüfen"), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(2, 2, 80, 20), &bar,
                                 ID_TOOL_CHECK));
        EXPECT_TRUE(orphan.Create(_T("Ohne"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(90, 2, 150, 20), &bar,
                                  ID_TOOL_ORPHAN));
        dlg.ShowWindow(SW_SHOW);
        PumpApp();
    }
    ~DialogWithBar()
    {
        if (dlg.m_hWnd != NULL)
            dlg.DestroyWindow();
    }
};

} // namespace

TEST(ResizableDialogBars, BarInDialogIsStandalone)
{
    CBarsTestApp app;
    DialogWithBar d;
    EXPECT_TRUE(d.bar.IsStandalone());
    CArray<CControlBar*, CControlBar*> arr;
    CExtControlBar::CollectFrameBars(NULL, NULL, arr, 0xFFF);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        EXPECT_NE(arr[i], &d.bar);
}

TEST(ResizableDialogBars, IdleMessagesUpdateTheBarsCommandUI)
{
    CBarsTestApp app;
    DialogWithBar d;
    // The dialog's update handler sets the tool button's state.
    d.dlg.m_bEnable = FALSE;
    d.dlg.m_nCheck = 1;
    d.dlg.PostMessage(WM_NULL);
    PumpApp();
    EXPECT_GT(d.dlg.m_nHandlerCalls, 0);
    EXPECT_FALSE(d.check.IsWindowEnabled());
    EXPECT_EQ(d.check.GetCheck(), 1);
    // A button without a handler is disabled.
    EXPECT_FALSE(d.orphan.IsWindowEnabled());

    d.dlg.m_bEnable = TRUE;
    d.dlg.m_nCheck = 0;
    d.dlg.PostMessage(WM_NULL);
    PumpApp();
    EXPECT_TRUE(d.check.IsWindowEnabled());
    EXPECT_EQ(d.check.GetCheck(), 0);

    // A paint message is not an idle message: no update.
    int nUpdates = d.bar.m_nUpdates;
    d.dlg.m_nCheck = 1;
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_msgCur.message = WM_PAINT;
    d.dlg.SendMessage(WM_NULL);
    EXPECT_EQ(d.bar.m_nUpdates, nUpdates);
    EXPECT_EQ(d.check.GetCheck(), 0);
    // The same message under an idle-type current message updates.
    pState->m_msgCur.message = WM_NULL;
    d.dlg.SendMessage(WM_NULL);
    EXPECT_GT(d.bar.m_nUpdates, nUpdates);
    EXPECT_EQ(d.check.GetCheck(), 1);

    // A bar being closed or destroyed is skipped.
    nUpdates = d.bar.m_nUpdates;
    d.bar.SendMessage(WM_CLOSE);
    d.dlg.SendMessage(WM_NULL);
    EXPECT_EQ(d.bar.m_nUpdates, nUpdates);
}

TEST(ResizableDialogBars, UpdateDialogBarsCmdUIWithoutDisabling)
{
    CBarsTestApp app;
    DialogWithBar d;
    d.orphan.EnableWindow(TRUE);
    CExtControlBar::UpdateDialogBarsCmdUI(&d.dlg, FALSE);
    EXPECT_TRUE(d.orphan.IsWindowEnabled());
    CExtControlBar::UpdateDialogBarsCmdUI(&d.dlg, TRUE);
    EXPECT_FALSE(d.orphan.IsWindowEnabled());
    CExtControlBar::UpdateDialogBarsCmdUI(NULL, TRUE); // nothing happens
}

TEST(ResizableDialogBars, OnlyTheDialogsOwnChildBarsUpdate)
{
    CBarsTestApp app;
    DialogWithBar d;
    CBarDialog other;
    ASSERT_TRUE(other.Create(700, NULL));
    // No update runs on its own meanwhile.
    AfxGetThreadState()->m_msgCur.message = WM_PAINT;
    const int n = d.bar.m_nUpdates;
    CExtControlBar::UpdateDialogBarsCmdUI(&other, TRUE);
    EXPECT_EQ(d.bar.m_nUpdates, n);
    CExtControlBar::UpdateDialogBarsCmdUI(&d.dlg, TRUE);
    EXPECT_EQ(d.bar.m_nUpdates, n + 1);
    // Moved into the other dialog, the bar updates with that one alone.
    d.bar.SetParent(&other);
    CExtControlBar::UpdateDialogBarsCmdUI(&d.dlg, TRUE);
    EXPECT_EQ(d.bar.m_nUpdates, n + 1);
    CExtControlBar::UpdateDialogBarsCmdUI(&other, TRUE);
    EXPECT_EQ(d.bar.m_nUpdates, n + 2);
    // A bar inside a dialog that is the dialog's child is not its own.
    other.SetParent(&d.dlg);
    other.ModifyStyle(WS_POPUP, WS_CHILD);
    CExtControlBar::UpdateDialogBarsCmdUI(&d.dlg, TRUE);
    EXPECT_EQ(d.bar.m_nUpdates, n + 2);
    d.bar.SetParent(&d.dlg);
    CExtControlBar::UpdateDialogBarsCmdUI(&d.dlg, TRUE);
    EXPECT_EQ(d.bar.m_nUpdates, n + 3);
    other.DestroyWindow();
}

TEST(ResizableDialogBars, KeysOfAnEmbeddedDialogGoToItsBarFirst)
{
    CBarsTestApp app;
    DialogWithBar d;
    app.m_pMainWnd = &d.dlg;
    CExtResizableDialog child;
    ASSERT_TRUE(child.Create(710, &d.bar));
    child.SetWindowPos(NULL, 0, 25, 180, 30, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    HWND hEdit = ::GetDlgItem(child.m_hWnd, 711);
    ASSERT_TRUE(hEdit != NULL);
    ::SetFocus(hEdit);
    PumpApp();

    // A key the bar consumes never reaches the edit.
    d.bar.m_nConsumeKey = VK_F5;
    d.bar.m_keys.clear();
    ::PostMessage(hEdit, WM_KEYDOWN, VK_F5, 0);
    PumpApp();
    EXPECT_EQ(d.bar.CountKey(VK_F5), 1);

    // A key it does not consume: offered by the embedded dialog, by the walk
    // over the bar itself and by the outer dialog's bar routing.
    d.bar.m_keys.clear();
    ::PostMessage(hEdit, WM_KEYDOWN, VK_F6, 0);
    PumpApp();
    EXPECT_EQ(d.bar.CountKey(VK_F6), 3);

    // Keys of the outer dialog's own controls reach the bar through the
    // dialog's bar routing.
    d.bar.m_keys.clear();
    HWND hOuterEdit = ::GetDlgItem(d.dlg.m_hWnd, 701);
    ::PostMessage(hOuterEdit, WM_KEYDOWN, VK_F7, 0);
    PumpApp();
    EXPECT_EQ(d.bar.CountKey(VK_F7), 1);
    // The bar routing answers whether a bar consumed the message.
    MSG msg = {hOuterEdit, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    EXPECT_TRUE(CExtControlBar::PreTranslateDialogBarsMessage(&d.dlg, &msg));
    msg.wParam = VK_F8;
    EXPECT_FALSE(CExtControlBar::PreTranslateDialogBarsMessage(&d.dlg, &msg));
    app.m_pMainWnd = NULL;
    child.DestroyWindow();
}
