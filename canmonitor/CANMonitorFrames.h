// Frame windows of the two CAN monitors: tool bar with the bus LED, status
// bar, the tester and controller state, window placement, and the
// application's show, may-close and destroy requests.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include "toolkit/bars/ExtStatusControlBar.h"
#include "toolkit/toolbars/ExtMenuControlBar.h"
#include "toolkit/toolbars/ExtToolControlBar.h"
#include "toolkit/windows/ExtNcFrame.h"

class CExtBarButtonLED;
class CSnapper;

class CCANMonitorDoc;
class CCANMonitorRxDoc;

// One item of a monitor view's popup menu.
struct CANMONITOR_MENU_ITEM
{
    UINT nCmdID;
    BOOL bChecked;
    BOOL bEnabled;
};

// A toolkit popup menu at the cursor, built item by item: each command with
// its text and accelerator text as the menu of pOwner's frame names them (the
// menu resource nMenuResource when the frame has no menu), its icon in the
// frame's command profile, its check mark and enabled state. Commands the
// menu does not hold are left out. The chosen command goes to pOwner.
void CANMonitorTrackMenu(CWnd* pOwner, UINT nMenuResource, const CANMONITOR_MENU_ITEM* pItems, int nCount);

// The application's foreground flag, passed when a frame restores its stored
// placement: TRUE brings the restored frame to the foreground. FALSE unless
// the application sets it.
extern BOOL g_bCANMonitorForeground;

// The application's window snapper, which the monitor frames register with
// while they are open; NULL: the frames do not snap.
CSnapper* CANMonitorGetSnapper();

class CCANMonitorFrame : public CExtNCW<CFrameWnd>
{
    DECLARE_DYNAMIC(CCANMonitorFrame)

public:
    CCANMonitorFrame();

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    void SetStatusText(LPCTSTR lpszText);
    void SetStatusIcon(UINT nIcon); // 0: none
    void SetLEDState(UINT nIcon);
    UINT GetLEDState() const { return GetLEDIcon(); }
    CString GetStatusText();
    CCANMonitorDoc* GetMonitorDoc();
    // The menu the menu bar shows, or null while the menu bar has no window.
    CMenu* GetMenu();
    // Takes the model's connection and status byte into the document; TRUE
    // when the connection changed. nChanged gets the changed status bits.
    BOOL TakeModelStatus(BYTE& nChanged);
    void SelectLEDState();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The bars and the state each frame keeps among its own members, which
    // the common creation, activation and LED handling here work on.
    virtual CExtMenuControlBar& MenuBar() = 0;
    virtual CExtToolControlBar& ToolBar() = 0;
    virtual CExtStatusControlBar& StatusBar() = 0;
    // TRUE until the first activation.
    virtual BOOL& FirstActivation() = 0;
    // The text of the LED state: its tool tip and status prompt.
    virtual CString& LEDText() = 0;
    // The placement at the first activation, before the stored one was applied.
    virtual WINDOWPLACEMENT& DefaultPlacement() = 0;
    // The LED in the tool bar (owned by the bar); null until created.
    virtual CExtBarButtonLED* GetLED() const = 0;
    virtual void SetLED(CExtBarButtonLED* pLED) = 0;
    // The icon resource the LED shows now (343 to 347); 0 at construction.
    virtual UINT GetLEDIcon() const = 0;
    virtual void SetLEDIcon(UINT nIcon) = 0;
    // Tool-bar resource (also the template id), profile name, system-menu item
    // and the thread message that ends this monitor.
    virtual UINT GetResourceId() const = 0;
    virtual LPCTSTR GetProfileName() const = 0;
    virtual UINT GetResetPositionId() const = 0;
    virtual UINT GetActivateMessage() const = 0;
    virtual UINT GetLEDId() const = 0;
    // The frame's step in the cascade of the monitors' default places.
    virtual int GetCascadeStep() const = 0;
    // TRUE: back at its default place the frame lies behind the application's
    // main window; FALSE: on top of the z-order.
    virtual BOOL IsDefaultBehindMainWnd() const = 0;
    // TRUE: the status bar's pane has no border (the receive frame's).
    virtual BOOL HasBorderlessStatusPane() const = 0;
    void SavePlacement();
    // Back to the default place, without activation.
    void MoveToDefault();
    // Ends the dialogs and message boxes that this frame's thread shows for
    // it (Cancel); their loops end once the current message has been handled.
    void EndModalWindows();
    // A status prompt of the frame's own: the text in pane 0, the id
    // remembered as the last and the tracked one; the id shown before.
    LRESULT ShowMessageString(WPARAM nID, LPCTSTR lpszText);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnMonitorFileNew();
    afx_msg void OnMonitorFileOpen();
    afx_msg void OnLED() {}
    afx_msg LRESULT OnShowWnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCanCloseFrame(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyWnd(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()

private:
    // Set while the frame waits for a modal window's loop to unwind before it
    // goes.
    BOOL m_bDestroyWhenEnabled;
};

// The common frame's access to a frame's own bars and state: the members
// named so in both frames, the LED button and its icon as given.
#define CANMONITOR_FRAME_STATE(pLEDButton, nLEDIcon)                                                                   \
    CExtMenuControlBar& MenuBar() override                                                                             \
    {                                                                                                                  \
        return m_wndMenuBar;                                                                                           \
    }                                                                                                                  \
    CExtToolControlBar& ToolBar() override                                                                             \
    {                                                                                                                  \
        return m_wndToolBar;                                                                                           \
    }                                                                                                                  \
    CExtStatusControlBar& StatusBar() override                                                                         \
    {                                                                                                                  \
        return m_wndStatusBar;                                                                                         \
    }                                                                                                                  \
    BOOL& FirstActivation() override                                                                                   \
    {                                                                                                                  \
        return m_bFirstActivation;                                                                                     \
    }                                                                                                                  \
    CString& LEDText() override                                                                                        \
    {                                                                                                                  \
        return m_strLEDText;                                                                                           \
    }                                                                                                                  \
    WINDOWPLACEMENT& DefaultPlacement() override                                                                       \
    {                                                                                                                  \
        return m_wpDefault;                                                                                            \
    }                                                                                                                  \
    CExtBarButtonLED* GetLED() const override                                                                          \
    {                                                                                                                  \
        return pLEDButton;                                                                                             \
    }                                                                                                                  \
    void SetLED(CExtBarButtonLED* pLED) override                                                                       \
    {                                                                                                                  \
        pLEDButton = pLED;                                                                                             \
    }                                                                                                                  \
    UINT GetLEDIcon() const override                                                                                   \
    {                                                                                                                  \
        return nLEDIcon;                                                                                               \
    }                                                                                                                  \
    void SetLEDIcon(UINT nIcon) override                                                                               \
    {                                                                                                                  \
        nLEDIcon = nIcon;                                                                                              \
    }

class CCANMonitorTxFrameWnd : public CCANMonitorFrame
{
    DECLARE_DYNCREATE(CCANMonitorTxFrameWnd)

public:
    CCANMonitorTxFrameWnd();

    CExtMenuControlBar m_wndMenuBar;
    CExtToolControlBar m_wndToolBar;
    CExtStatusControlBar m_wndStatusBar;
    BOOL m_bFirstActivation;
    // The icon resource the LED shows now (343 to 347).
    UINT m_nLEDState;
    CString m_strLEDText;
    WINDOWPLACEMENT m_wpDefault;
    // The LED in the tool bar (owned by the bar); null until created.
    CExtBarButtonLED* m_pLEDButton;

protected:
    CANMONITOR_FRAME_STATE(m_pLEDButton, m_nLEDState)
    UINT GetResourceId() const override;
    LPCTSTR GetProfileName() const override { return "CCANMonitorTxFrameWnd"; }
    UINT GetResetPositionId() const override;
    UINT GetActivateMessage() const override;
    UINT GetLEDId() const override;
    int GetCascadeStep() const override { return 1; }
    BOOL IsDefaultBehindMainWnd() const override { return TRUE; }
    BOOL HasBorderlessStatusPane() const override { return FALSE; }

    afx_msg LRESULT OnStatusChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCANMonitorInfoChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendCANMessageReturn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCyclicCANMessageReply(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CCANMonitorRxFrameWnd : public CCANMonitorFrame
{
    DECLARE_DYNCREATE(CCANMonitorRxFrameWnd)

public:
    CCANMonitorRxFrameWnd();
    void ClearTriggerStatus();
    // Pauses or resumes the reception; the pause command's text and tip
    // follow, whoever changed it (the user, the trigger, the tester).
    static void SetReceivePaused(CCANMonitorRxDoc* pDoc, BOOL bPaused);
    void ActivateFrame(int nCmdShow = -1) override;
    // The "Spalten" submenu of the menu bar's menu (Ansicht, its eighth item), or null.
    CMenu* GetColumnsMenu();
    // The view's mode switch: the column item nFrom becomes nTo with the text nText.
    void ChangeColumnItem(UINT nFrom, UINT nTo, UINT nText);
    // Received records (a pool block of VELKCanRecordCount(lParam) records in
    // wParam); the thread calls it without dispatching the message.
    afx_msg LRESULT OnCANMessageReceived(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetControllerConfiguration(WPARAM wParam, LPARAM lParam);

    CExtMenuControlBar m_wndMenuBar;
    CExtToolControlBar m_wndToolBar;
    CExtStatusControlBar m_wndStatusBar;

protected:
    BOOL m_bFirstActivation;
    // The icon resource the LED shows now (343 to 347).
    UINT m_nLEDIcon;
    CString m_strLEDText;
    // Trigger and stop text of the status bar; empty while no trigger has fired.
    CString m_strStatus;
    UINT_PTR m_nTimer;
    BOOL m_bUpdatePending;
    WINDOWPLACEMENT m_wpDefault;

public:
    // The LED in the tool bar (owned by the bar); null until created.
    CExtBarButtonLED* m_pLED;
    // Frames stored since the start of the thread, and the view updates of
    // the timer that had new frames to show (benchmark, tests).
    volatile LONG m_nStored;
    volatile LONG m_nViewUpdates;

protected:
    CANMONITOR_FRAME_STATE(m_pLED, m_nLEDIcon)
    UINT GetResourceId() const override;
    LPCTSTR GetProfileName() const override { return "CCANMonitorRxFrameWnd"; }
    UINT GetResetPositionId() const override;
    UINT GetActivateMessage() const override;
    UINT GetLEDId() const override;
    int GetCascadeStep() const override { return 2; }
    BOOL IsDefaultBehindMainWnd() const override { return FALSE; }
    BOOL HasBorderlessStatusPane() const override { return TRUE; }

    // Stores the records of a pool block and returns the block.
    void StoreBlock(BYTE* pBlock, DWORD nRecords);
    // Stores the blocks waiting at the reader (see TakeWaiting).
    void StoreWaiting(BOOL bAfterMessage);
    void AddRecord(CCANMonitorRxDoc* pDoc, const BYTE* pRecord);
    void UpdateView();

    static const UINT kViewUpdateMs = 100;

    ULONGLONG m_tLastViewUpdate;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStatusChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRxDestroyWnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRxCanCloseFrame(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
