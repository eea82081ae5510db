// A tool bar with one button per theme: pressing a button installs that theme
// and the current theme's button is checked. Any popup menu of the frame that
// holds the placeholder command 29999 shows the same themes in its place.
#pragma once

#include "toolkit/core/ExtHook.h"
#include "toolkit/toolbars/ExtToolControlBar.h"

class CExtThemeSwitcherToolControlBar;

class CExtThemeSwitcherToolButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtThemeSwitcherToolButton)
public:
    explicit CExtThemeSwitcherToolButton(CExtToolControlBar* pBar = NULL, UINT nCmdID = 0, UINT nStyle = 0)
        : CExtBarButton(pBar, nCmdID, nStyle)
    {}
    bool PutToPopupMenu(CExtPopupMenuWnd* pPopup) override;
    void OnDeliverCmd() override;
    void OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex) override;
    CExtThemeSwitcherToolControlBar* GetSwitcher() const;
};

class CExtThemeSwitcherToolControlBar : public CExtToolControlBar
{
    DECLARE_DYNCREATE(CExtThemeSwitcherToolControlBar)
public:
    enum
    {
        MENU_MARKER_ID = 29999,
        ICON_SET_COUNT = 3,
        // Posted to itself: hook the top-level frame.
        WM_HOOK_FRAME = 1789
    };
    CExtThemeSwitcherToolControlBar();
    ~CExtThemeSwitcherToolControlBar() override;

    // (Re)builds the buttons from the three icon-set resources; the menu
    // items use icon set nMenuIconSet, the buttons nButtonIconSet.
    virtual bool ThemeSwitcherInit(int nMenuIconSet = 0, int nButtonIconSet = 1);
    // Installs the button's theme unless it is the current one.
    virtual bool OnThemeSelected(CExtBarButton* pButton);
    virtual void UpdateThemeButton(CExtBarButton* pButton);
    virtual UINT MapToMenuIconSet(UINT nCmdID) const;
    virtual UINT MapToButtonIconSet(UINT nCmdID) const;

    UINT GetMenuMarkerID() const { return m_nMenuMarkerID; }
    // The theme a command installs (null: none).
    CRuntimeClass* GetThemeClass(UINT nCmdID) const;
    // The theme's display-name id of a command (0: none).
    UINT GetThemeItemID(UINT nCmdID) const;
    // The button of the current theme, or null.
    CExtBarButton* FindCheckedThemeButton() const;
    // Whether the command is one of this bar's (either icon set).
    bool IsThemeCommand(UINT nCmdID) const;
    // Fills a popup menu that holds the placeholder with the theme items.
    bool PrepareThemeMenu(CExtPopupMenuWnd* pPopup);
    const CString& GetProfileName() const { return m_strProfile; }

    // Takes the frame's "prepare one menu level" message (the frame passes
    // it on): a menu with the placeholder gets the theme items.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Bit 0: offer the three Office 2007 Release 3 themes.
    BYTE m_nSwitcherFlags;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle = 0) override;

    // Sees the messages of the top-level frame: the menus it prepares get the
    // theme items.
    class CFrameHookSink : public CExtHookSink
    {
    public:
        CExtThemeSwitcherToolControlBar* m_pBar = NULL;
        bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override;
    };
    void HookTopLevelFrame();

    CFrameHookSink m_hookSink;
    UINT m_nMenuMarkerID;
    CString m_strProfile;
    CMap<UINT, UINT, CRuntimeClass*, CRuntimeClass*> m_mapClasses;
    CMap<UINT, UINT, UINT, UINT> m_mapItemIds;
    CMap<UINT, UINT, UINT, UINT> m_mapIconSets[ICON_SET_COUNT];
    CList<UINT, UINT> m_listOrder;
    int m_nMenuIconSet, m_nButtonIconSet;
    BYTE m_nInitFlags; // bit 0: initialised
};
