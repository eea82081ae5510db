// While UpdateData fills or reads the controls, their notifications do not
// reach the dialog's handlers (which would call UpdateData again).
#include <afxwin.h>
#include <gtest/gtest.h>

#include "dlg_test_res.h"

namespace {

class CLockoutDlg : public CDialog
{
public:
    CLockoutDlg() : CDialog(IDD_DLGTEST_DDX) {}

    CString m_strText;
    int m_nInt = 0;
    int m_nChanges = 0;  // EN_CHANGE handler calls
    int m_nNotifies = 0; // WM_NOTIFY handler calls
    int m_nDepth = 0;    // DoDataExchange nesting
    int m_nMaxDepth = 0;
    CString m_strSeen; // the text the handler read back
    BOOL m_bThrow = FALSE;
    BOOL m_bNotifyInside = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        m_nDepth++;
        m_nMaxDepth = max(m_nMaxDepth, m_nDepth);
        DDX_Text(pDX, IDC_DLGTEST_TEXT, m_strText);
        DDX_Text(pDX, IDC_DLGTEST_INT, m_nInt);
        if (m_bNotifyInside) {
            NMHDR nm = {::GetDlgItem(m_hWnd, IDC_DLGTEST_LIST), IDC_DLGTEST_LIST, NM_CLICK};
            SendMessage(WM_NOTIFY, IDC_DLGTEST_LIST, (LPARAM)&nm);
        }
        m_nDepth--;
        if (m_bThrow)
            AfxThrowUserException();
    }
    void OnChangeText()
    {
        m_nChanges++;
        if (UpdateData(TRUE))
            m_strSeen = m_strText;
    }
    void OnClickList(NMHDR*, LRESULT* pResult)
    {
        m_nNotifies++;
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLockoutDlg, CDialog)
ON_CONTROL(EN_CHANGE, IDC_DLGTEST_TEXT, OnChangeText)
ON_NOTIFY(NM_CLICK, IDC_DLGTEST_LIST, OnClickList)
END_MESSAGE_MAP()

} // namespace

TEST(DialogLockout, NotificationsDuringUpdateDataDoNotReachHandlers)
{
    CLockoutDlg dlg;
    dlg.m_strText = "erst";
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_DDX));
    // Filling the controls in OnInitDialog changed the edit: no handler ran.
    EXPECT_EQ(dlg.m_nChanges, 0);
    char sz[64] = {};
    ::GetDlgItemText(dlg.m_hWnd, IDC_DLGTEST_TEXT, sz, sizeof(sz));
    EXPECT_STREQ(sz, "erst");

    dlg.m_strText = "zweit";
    dlg.m_bNotifyInside = TRUE;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.m_nChanges, 0);
    EXPECT_EQ(dlg.m_nNotifies, 0);
    EXPECT_EQ(dlg.m_nMaxDepth, 1);
    EXPECT_EQ(AfxGetThreadState()->m_hLockoutNotifyWindow, nullptr);
    dlg.m_bNotifyInside = FALSE;

    // The user's change outside UpdateData reaches the handler, which reads it.
    ::SetDlgItemText(dlg.m_hWnd, IDC_DLGTEST_TEXT, "Eingabe");
    EXPECT_EQ(dlg.m_nChanges, 1);
    EXPECT_STREQ(dlg.m_strSeen, "Eingabe");
    EXPECT_EQ(dlg.m_nMaxDepth, 1); // the handler's UpdateData did not re-enter
    NMHDR nm = {::GetDlgItem(dlg.m_hWnd, IDC_DLGTEST_LIST), IDC_DLGTEST_LIST, NM_CLICK};
    dlg.SendMessage(WM_NOTIFY, IDC_DLGTEST_LIST, (LPARAM)&nm);
    EXPECT_EQ(dlg.m_nNotifies, 1);

    // A failed exchange ends the lock-out too.
    dlg.m_bThrow = TRUE;
    EXPECT_FALSE(dlg.UpdateData(FALSE));
    dlg.m_bThrow = FALSE;
    EXPECT_EQ(AfxGetThreadState()->m_hLockoutNotifyWindow, nullptr);
    ::SetDlgItemText(dlg.m_hWnd, IDC_DLGTEST_TEXT, "wieder");
    EXPECT_EQ(dlg.m_nChanges, 2);
    EXPECT_STREQ(dlg.m_strSeen, "wieder");

    dlg.DestroyWindow();
}

TEST(DialogLockout, OnlyTheWindowBeingExchangedIsLockedOut)
{
    CLockoutDlg outer, inner;
    ASSERT_TRUE(outer.Create(IDD_DLGTEST_DDX));
    ASSERT_TRUE(inner.Create(IDD_DLGTEST_DDX));
    // While the outer dialog exchanges, the inner one still hears its controls.
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_hLockoutNotifyWindow = outer.m_hWnd;
    ::SetDlgItemText(inner.m_hWnd, IDC_DLGTEST_TEXT, "innen");
    ::SetDlgItemText(outer.m_hWnd, IDC_DLGTEST_TEXT, "aussen");
    pState->m_hLockoutNotifyWindow = nullptr;
    EXPECT_EQ(inner.m_nChanges, 1);
    EXPECT_STREQ(inner.m_strSeen, "innen");
    EXPECT_EQ(outer.m_nChanges, 0);
    // The inner exchange puts the outer lock back when it ends.
    pState->m_hLockoutNotifyWindow = outer.m_hWnd;
    EXPECT_TRUE(inner.UpdateData(FALSE));
    EXPECT_EQ(pState->m_hLockoutNotifyWindow, outer.m_hWnd);
    pState->m_hLockoutNotifyWindow = nullptr;
    inner.DestroyWindow();
    outer.DestroyWindow();
}
