// The debug output window: a UI thread of its own with a modeless dialog of
// two text panes (left the program log, right the tester's debug text).
// Writers never block: they append to a log queue, and the dialog takes the
// queued text when it is told that the queue turned non-empty.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include <afxctl.h>

#include "toolkit/controls/ExtCheckBox.h"
#include "toolkit/toolbars/ExtMenuControlBar.h"
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"
#include "widgets/ProgressCtrlEx.h"

class CVELKLogQueue;

// The tester's debug level and connection as the main thread last saw them
// (for the marks of the output window's menu; -1 no level).
extern volatile LONG g_nVELKDebugLevelShown;
extern volatile LONG g_bVELKTesterConnectedShown;

class COutputWinDlg : public CExtNCW<CExtResizableDialog>
{
public:
    COutputWinDlg();

    // The two queues the dialog drains (left pane, right pane); set before Create.
    void SetQueues(CVELKLogQueue* pLeft, CVELKLogQueue* pRight)
    {
        m_pQueueLeft = pLeft;
        m_pQueueRight = pRight;
    }

    // Appends a text to one pane and balances the other (one "\r\n" per "\n").
    void Print(BOOL bLeft, LPCSTR pszText);
    static void AppendToPane(CEdit& pane, LPCSTR pszText);

    CEditDebug m_Right;
    CEditDebug m_Left;
    CExtCheckBox m_CheckDevice;
    CExtCheckBox m_CheckPC;
    CExtMenuControlBar m_wndMenuBar;
    CFont m_Font;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg LRESULT OnPrintOut1(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintOut2(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClear(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyWin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueue(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScrollUpdate(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnUpdateDebugLevel(CCmdUI* pCmdUI);
    void Layout();
    void PlaceChild(CWnd& wnd, const CRect& rc);

    CVELKLogQueue* m_pQueueLeft;
    CVELKLogQueue* m_pQueueRight;

    DECLARE_MESSAGE_MAP()
};

class COutputWin : public CWinThread
{
    DECLARE_DYNCREATE(COutputWin)

public:
    COutputWin();
    ~COutputWin() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    BOOL IsReady() const { return m_hReady != NULL; }
    // From the starting thread: waits until the window exists or the thread
    // has ended without one; TRUE when the window exists.
    BOOL WaitUntilReady();
    HWND GetWindow() const { return m_hReady; }
    LRESULT SendToWindow(UINT message, WPARAM wParam, LPARAM lParam);
    // From another thread: destroys the window, waits for the thread and
    // deletes this object.
    BOOL Close();

    // The queues of the two panes (any thread appends).
    CVELKLogQueue* GetQueueLeft() const { return m_pQueueLeft; }
    CVELKLogQueue* GetQueueRight() const { return m_pQueueRight; }

    // The notification message the queues post to the dialog.
    static UINT GetQueueMessage();

    // Made and deleted on the window's own thread: the toolkit lists a bar
    // with the thread that constructs it, and that thread's menu tracking
    // resets the bar's menu button (NULL before InitInstance and after ExitInstance).
    COutputWinDlg* m_pDlg;

protected:
    volatile HWND m_hReady;
    CVELKLogQueue* m_pQueueLeft;
    CVELKLogQueue* m_pQueueRight;
};
