// The toolkit's menu bar: a tool bar whose buttons are the top-level items
// of a menu taken from the frame (or loaded from a resource). Each button
// opens its sub-menu as a toolkit popup menu; Alt, mnemonics, the arrows and
// Esc drive it from the keyboard.
#pragma once

#include "toolkit/core/ExtHook.h"
#include "toolkit/toolbars/ExtToolControlBar.h"

class CExtBarMdiRightButton;

class CExtMenuControlBar : public CExtToolControlBar, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtMenuControlBar)
public:
    // Where the caption buttons of a maximised MDI child's window button go.
    struct MDI_BUTTONS_LAYOUT
    {
        enum : BYTE
        {
            LF_VALID = 0x01,
            LF_CLOSE = 0x02,
            LF_MAXIMIZE_BOX = 0x04,
            LF_MINIMIZE_BOX = 0x08,
            LF_HELP = 0x10
        };
        CWnd* m_pWndMdiChild;
        CExtMenuControlBar* m_pBar;
        int m_cxButton, m_cyButton;
        int m_cxTotal, m_cyTotal;
        BYTE m_nLayoutFlags;
        CRect m_rcClose, m_rcMaximize, m_rcRestore, m_rcMinimize, m_rcHelp;

        MDI_BUTTONS_LAYOUT();
        // Places the caption buttons in rc, one after another along the bar.
        void LayoutRects(const RECT& rc, bool bHorz);
        // The system command of the caption button under pt (help, restore,
        // minimise, maximise, close in that order), else 0.
        UINT HitTest(CPoint pt) const;
    };

    // options 1
    enum : BYTE
    {
        MO1_CREATE_MISSING = 0x01,
        MO1_MDI = 0x02,
        MO1_NO_CHEVRON = 0x04,
        MO1_DEFER_TRACK = 0x08,
        MO1_PENDING_SYNC = 0x10,
        MO1_PENDING_REBUILD = 0x20,
        MO1_KEYBOARD_OPEN = 0x40,
        MO1_FRAME_SYSMENU = 0x80
    };
    // options 2
    enum : BYTE
    {
        MO2_CHILD_SYSMENU = 0x01,
        MO2_SEPARATE_DOC = 0x02,
        MO2_ALT_NUMPAD = 0x04,
        MO2_PASS_THROUGH = 0x08
    };
    // state flags
    enum : BYTE
    {
        MS_FLAT_TRACKING = 0x01,
        MS_SYSMENU_SHOWN = 0x02,
        MS_ALT_KEY_EATEN = 0x04 // a key pressed with Alt was consumed: so is the release of Alt
    };
    enum : UINT
    {
        ID_TIMER_SYNC = 13,
        ID_TIMER_REBUILD = 14,
        ID_TIMER_MDI_CLIENT = 15,
        ID_TIMER_REMOVE_MENU = 16
    };

    CExtMenuControlBar();
    ~CExtMenuControlBar() override;

    // ---- menu bar operations ----
    virtual bool IsFlatTracking() const { return (m_nStateFlags & MS_FLAT_TRACKING) != 0; }
    virtual void SetFlatTrackingFlag(bool bOn);
    virtual int GetFlatTrackingIndex() const { return m_nFlatTrackingIndex; }
    virtual void SetFlatTrackingIndex(int n) { m_nFlatTrackingIndex = n; }
    virtual void UpdateFlatTrackingHighlight(bool bRedraw);
    virtual void StopFlatTracking(bool bRedraw);
    virtual bool IsMdiMode() const { return (m_nOptions1 & MO1_MDI) != 0; }
    virtual bool UpdateMenuBar(bool bRecalcLayout = true);
    virtual CMenu* GetMenu();
    virtual bool TrackSystemMenu(CWnd* pWnd, const POINT* pPoint, bool bSelectFirst, const RECT* pExclude,
                                 UINT nTrackFlags, bool bCombined);
    virtual const ACCEL* GetHelpAccelerator() { return NULL; }
    virtual void ScheduleMenuBarRebuild();
    virtual void SetMdiWindowsMenuName(LPCTSTR lpszText);
    virtual bool LoadMenuResource(UINT nMenuID);
    virtual bool TranslateFrameMessage(MSG* pMsg);
    virtual bool TrackFrameSystemMenu(const POINT* pPoint, bool bSelectFirst);
    // The active MDI child's system menu (through the document button when
    // the child is maximised).
    virtual bool TrackMdiChildSystemMenu(const POINT* pPoint, bool bSelectFirst);
    virtual void RemoveFrameMenu();
    virtual bool IsFramePassThrough() const { return (m_nOptions2 & MO2_PASS_THROUGH) != 0; }
    virtual bool IsMdiChildButtonsEnabled() const { return true; }
    virtual DWORD CalcMdiButtonsLayout(MDI_BUTTONS_LAYOUT& layout, CExtBarMdiRightButton* pButton, bool bHorz);
    virtual HWND GetActiveMdiChildHwnd(BOOL* pbMaximized);
    virtual bool SyncMdiButtons(bool bRecalcLayout);
    virtual bool SyncActiveMdiChildHook();
    virtual bool HookMdiClient(HWND hWndMdiClient);
    virtual void ScheduleMdiChildSync();
    // The MDI client of the frame: its first child of the class "MDIClient".
    HWND FindMdiClient() const;

    // ---- tool bar and control bar operations ----
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnStartDraggingStatus() override;
    void OnStopDraggingStatus(InternalDraggingState_t& stateCurrent, InternalDraggingState_t& stateCandidate,
                              bool bCancel) override;
    void PreSubclassWindow() override;
    void RecalcParentFrameLayout() override;
    bool OnQueryRtlLayout() const override;
    bool OnQueryRtlButtonOrder() const override;
    bool HandleMouseMove(UINT nFlags, CPoint point) override;
    CExtBarContentExpandButton* OnCreateBarRightBtn() override;
    bool IsAltLayoutMode() const override;
    bool IsMenuBarMode() const override { return true; }
    CSize GetDefaultButtonSize() const override;
    bool TrackButtonMenuAt(int nIndex, bool bSelectAny = false, bool bPost = false, bool bKeyboard = false) override;
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override;
    void RecalcPositions() override;

    // Something else happened while Alt was held, so its release must not
    // start keyboard tracking. One per thread: the CAN monitor windows run
    // their own UI threads with their own menu bars.
    static thread_local bool g_bAltUsedWithKey;
    static UINT g_nMsgPrepareSystemMenu;
    // Whether a window shows a print preview over its client area. Installed
    // by the print preview (toolkit/preview) when a printable view is made;
    // NULL: no window of the program can show one.
    typedef bool (*PFN_IsPreviewShownIn)(HWND hWnd);
    static PFN_IsPreviewShownIn g_pfnIsPreviewShownIn;

    UINT m_nMdiButtonsCmdID;
    HWND m_hWndWatched;
    CString m_sMdiWindowsMenuName;
    BYTE m_nStateFlags;
    int m_nFlatTrackingIndex;
    int m_nFlatTrackingShownIndex;
    CMenu m_FrameMenu;
    CMenu m_DocumentMenu;
    BYTE m_nOptions1;
    BYTE m_nOptions2;

protected:
    bool IsFrameless() const { return GetDockSiteFrame() == NULL; }
    CWnd* GetFrameWindow() const;
    LRESULT OnTrackButtonMenuMsg(WPARAM wParam, LPARAM lParam);
    // Left (bNext false) or Right while a menu is open: the neighbouring menu.
    void MoveBetweenMenus(bool bNext);
    bool TranslateKey(MSG* pMsg);
    bool TrackMnemonic(TCHAR ch, bool bAltContext);
    bool Navigate(UINT nKey, bool bKeyUp, bool bAltContext);
    // Alt+Space (the frame's) and Alt+minus (the MDI child's) system menus.
    bool TranslateSystemMenuKey(UINT message, UINT nKey);
    // A window's system menu opened by the bar itself (no button stays pressed);
    // the system-menu state follows the result.
    bool TrackOwnSystemMenu(CWnd* pWnd, const POINT* pPoint, bool bSelectFirst);
    // The first button is the maximised MDI child's document button.
    bool HasMdiDocButton();
    // Messages of the watched MDI child (before the other child rules).
    int OnHookMdiChildMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam);
    // The watched MDI child is in print preview: the frame is, or the child shows one itself.
    bool IsMdiChildInPrintPreview(HWND hChild) const;
    int OnCreateBar(LPCREATESTRUCT lpcs);
    void CloseDroppedCombo();
    void ReleaseBarCaptures();
    // Messages of the hooked MDI client and of the watched active child:
    // 1 consumed, 0 passed on, -1 not one of those windows.
    int OnHookMdiMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam);
    // A hooked window's message that the hook leaves to the frame translation;
    // true when consumed.
    bool TranslateHookedMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The release ends the flat tracking, then the tool bar's handling.
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
