// Themed push button: a standard BUTTON window subclassed into an owner-drawn
// button that tracks hover and press itself, emulates the check state, may
// open a drop-down menu and paints through the current theme.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxctl.h>

#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManager.h"

class CExtPopupMenuWnd;
class CExtPopupMenuTipWnd;
class CExtPopupBaseWnd;

class CExtButton : public CButton,
                   public CExtMouseCaptureSink,
                   public CExtAnimationSingleton,
                   public IExtPaintControlText
{
    DECLARE_DYNAMIC(CExtButton)
public:
    // Press hit codes.
    enum e_hit_t
    {
        HIT_NOWHERE = 0,
        HIT_MAIN = 1,
        HIT_DROPDOWN = 2
    };
    // Animation events.
    enum e_event_t
    {
        EVT_HOVER_BEGIN = 0,
        EVT_HOVER_END = 1,
        EVT_PRESS_BEGIN = 2,
        EVT_PRESS_END = 3
    };
    // State flag bits.
    enum e_state_t : BYTE
    {
        ESF_FOCUS_RECT = 0x01,
        ESF_BORDER = 0x02,
        ESF_HOVER = 0x04,
        ESF_PRESSED = 0x08,
        ESF_MOUSE_PRESS = 0x10,
        ESF_SPACE_PRESS = 0x20,
        ESF_SPLIT = 0x40,
        ESF_SELECTION_MODE = 0x80,
        ESF_TRACKING_MASK = 0x3C, // bits 2-5: hover, pressed, mouse press, Space press
    };
    enum e_mnemonic_t : BYTE
    {
        EMF_ACTIVE = 0x01,
        EMF_DROPDOWN = 0x02,
        EMF_HELD_AT_SUBCLASS = 0x04
    };

    CExtButton();
    ~CExtButton() override;

    // ---- overrides of the platform window ----
    void PreSubclassWindow() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // ---- new operations, in their fixed order ----
    virtual bool IsButtonEnabled() const;
    virtual void DoClick(bool bByKeyboard, bool bOnDropDownPart);
    virtual bool TrackDropDownMenu(bool bByKeyboard);
    virtual bool HasMenu() const;
    virtual bool PutToPopupMenu(CExtPopupMenuWnd* pTarget);
    virtual bool OnMnemonicClick(bool bCheckParents);
    virtual bool IsMnemonicKey(UINT nKey, bool bCheckParents) const;
    virtual bool IsDefaultButton(bool bByFlag) const;
    virtual bool IsPushButtonStyle() const;
    virtual bool IsCheckOrRadioStyle() const;
    virtual bool IsAutoStyle() const;
    virtual int GetButtonStyleCode() const;
    virtual bool IsTriStateStyle() const;
    virtual bool GetMenuSelectionMode() const;
    virtual void SetMenuSelectionMode(bool bOn);
    virtual bool GetAdoptSelectedCommand() const;
    virtual void SetAdoptSelectedCommand(bool bOn);
    virtual void SetFlat(bool bOn);
    virtual bool IsFlat() const;
    virtual bool GetDrawBorder() const;
    virtual void SetDrawBorder(bool bOn);
    virtual bool GetDrawFocusRect() const;
    virtual void SetDrawFocusRect(bool bOn);
    virtual void OnMousePress();
    virtual void RenderButton(CDC& dc, bool bIntoMenu, bool bMirrored);
    virtual void PaintButton(CDC& dc, bool bIntoMenu, bool bMirrored);
    virtual int GetMaxTipWidth(const CString& strText) const;
    virtual void GetButtonText(CString& strText) const;
    virtual HFONT GetButtonFont() const;
    virtual RECT GetTextMargins() const;
    virtual int GetTextAlignment() const;
    virtual int GetIconAlignment() const;
    virtual RECT GetContentPadding() const;
    virtual RECT GetIconPadding() const;
    virtual CExtPopupMenuTipWnd* GetTipWnd() const;
    virtual void ShowToolTip(CExtPopupMenuTipWnd* pTip, const RECT& rcScreen);

    // ---- animation and theme ----
    HWND GetAnimationSiteWindow() const override { return GetSafeHwnd(); }
    void PaintForAnimationCapture(CDC* pDC, const RECT* pRect, bool bStartTimer, int nType) override;
    const CExtAnimationParameters* GetAnimationParameters(int nType) override;
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;

    // ---- public non-virtual operations ----
    COLORREF GetBkColor() const { return m_clrBackground; }
    COLORREF GetTextColorDisabled() const { return m_clrTextDisabled; }
    COLORREF GetTextColorNormal() const { return m_clrTextNormal; }
    COLORREF GetTextColorPressed() const { return m_clrTextPressed; }
    COLORREF GetTextColorHover() const { return m_clrTextHover; }
    void PaintControl_GetTextColors(COLORREF& clrNormal, COLORREF& clrHover, COLORREF& clrPressed,
                                    COLORREF& clrDisabled) const override
    {
        clrNormal = m_clrTextNormal;
        clrHover = m_clrTextHover;
        clrPressed = m_clrTextPressed;
        clrDisabled = m_clrTextDisabled;
    }
    void SetIcon(HICON hIconFirst, HICON hIconSecond = NULL, HICON hIconDisabled = NULL, HICON hIconPressed = NULL);
    void SetTooltipText(LPCTSTR lpszText, bool bActivate = true);
    void ActivateTooltip(bool bActivate = true);
    int HitTest(POINT ptClient) const;
    int HitTestCursor() const;

    // Read-only state for owners and tests.
    BYTE GetStateFlags() const { return m_nStateFlags; }
    BYTE GetMoreFlags() const { return m_nMoreFlags; }
    int GetPressHitCode() const { return m_nPressHitCode; }
    int GetCheckState() const { return m_nCheck; }
    bool IsSplitDropDown() const { return (m_nStateFlags & ESF_SPLIT) != 0; }
    void SetSplitDropDown(bool bOn);
    CToolTipCtrl& GetToolTipCtrl() { return m_wndToolTip; }
    const CString& GetTooltipText() const { return m_strToolTipText; }
    bool IsTooltipActive() const { return m_bToolTipActive; }
    // The shared tip window of the menus shows the tip (shape not 0), not an own control.
    bool IsSharedTipMode() const { return m_nTipShape != 0; }

    // Notes whether Alt was down when a mnemonic clicked a button; installed by
    // the menu bar (which keeps the flag); null: nothing is noted.
    static void (*g_pfnNoteAltUsedWithKey)(bool bAltDown);

    // Registered messages of the bars this button answers.
    static UINT GetMsgContinueTrackMenu();
    static UINT GetMsgPutToPopupMenu();

    // ---- fields, in their fixed order ----
    CMenu m_menu;
    bool m_bNoRefToCmdMngr : 1;
    int m_nMenuOpt;
    int m_nMenuLeftAreaWidth;
    int m_nTipShape;
    BYTE m_nMnemonicFlags;
    int m_nIconAlignment;
    RECT m_rcIconPadding;
    RECT m_rcContentPadding;
    int m_nFocusMode; // icon-only value
    bool m_bDefaultLook : 1;
    int m_nButtonType;
    int m_nCheck;
    BYTE m_nStateFlags;
    BYTE m_nMoreFlags; // bit 0 adopt the chosen command; bit 1 set state
    int m_nPressHitCode;
    bool m_bIconStyle : 1;
    HCURSOR m_hCursor;
    CToolTipCtrl m_wndToolTip;
    CExtCmdIcon m_icon;
    COLORREF m_clrBackground;
    COLORREF m_clrTextDisabled;
    COLORREF m_clrTextNormal;
    COLORREF m_clrTextPressed;
    COLORREF m_clrTextHover;
    CString m_strToolTipText;
    bool m_bToolTipActive : 1;
    bool m_bPlaceholderIcon : 1; // the icon is the empty look of an unchecked check-style button

protected:
    // The face's background: the theme's dialog background (or the own colour)
    // unless bSolid asks for a plain fill.
    void PaintFaceBackground(CDC& dc, const CRect& rcClient, CExtPaintManager* pPM, bool bSolid);
    // The text alignment code of a button style (0/1/2 left/centre/right, |4/8/16
    // top/middle/bottom); nHorzDefault where the style names no horizontal side.
    static int AlignmentFromStyle(DWORD dwStyle, int nHorzDefault);
    // The font to paint with: the theme's when it supplies one (bOwned false),
    // else CreatePaintFont's, which the caller deletes.
    HFONT QueryPaintFont(CExtPaintManager* pPM, bool bDefault, bool& bOwned);
    // A copy of the button's font, bold for a default button; the caller deletes it.
    HFONT CreatePaintFont(bool bDefault);
    // Animated state change: phase 0 before the flags change, phase 1 after.
    bool AnimationPhase0(int nEvent);
    void AnimationPhase1(bool bBegun, int nEvent);
    bool IsMenuTrackingNow() const;
    bool IsParentToolBar() const;
    bool IsParentPlatformControlBar() const;
    bool AreParentsVisibleAndEnabled() const;
    void Repaint();
    void SetupSubclassedWindow();
    LRESULT ButtonProc(UINT message, WPARAM wParam, LPARAM lParam);
    void CancelTracking();
    void OnMouseMoveImpl();
    void OnLButtonUpImpl();
    bool HandleClickKey(UINT message, WPARAM nKey);
    void CreateToolTipIfNeeded();
    void ResetAnimationForLayout();
    CExtPaintManager* PaintManager();
    bool ApplySelectedCommand(UINT nCmdId);
    static bool PaintIntoMenuCallback(LPARAM lParam, CDC& dc, const CExtPopupBaseWnd& popup, const RECT& rcOwner,
                                      int nCombineSide);
};
