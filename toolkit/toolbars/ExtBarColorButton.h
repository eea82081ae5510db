// A tool-bar button that shows a colour in its icon and opens the colour
// popup as its drop-down; the chosen colour becomes the button's selected
// colour and reaches the command target as
// "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally".
#pragma once

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/toolbars/ExtToolControlBar.h"

class CExtPopupColorMenuWnd;

class CExtBarColorButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarColorButton)
public:
    // m_nColorFlags
    enum : BYTE
    {
        CBF_DEFAULT_BUTTON = 0x01,
        CBF_CUSTOM_BUTTON = 0x02
    };
    // Icon kinds: the plain colour; 1 the colour in a frame; 2 a letter in the
    // colour; 3 and 4 a text or a fill picture over a bar in the colour.
    enum : int
    {
        ICON_PLAIN = 0,
        ICON_FRAME = 1,
        ICON_LETTER = 2,
        ICON_TEXT_BITMAP = 3,
        ICON_FILL_BITMAP = 4
    };

    explicit CExtBarColorButton(CExtToolControlBar* pBar = NULL, UINT nCmdID = 0, UINT nStyle = 0,
                                COLORREF clrDefault = 0, COLORREF clrSelected = 0, LPARAM lParamCookie = 0,
                                bool bShowDefaultButton = true, bool bShowCustomButton = true,
                                LPCTSTR lpszDefaultButtonText = NULL, LPCTSTR lpszCustomButtonText = NULL,
                                int nIconKind = ICON_PLAIN);
    ~CExtBarColorButton() override;

    virtual void UpdateIcon();
    virtual COLORREF GetColor(bool bSelected = true) const { return bSelected ? m_clrSelected : m_clrDefault; }
    virtual void SetColor(COLORREF clr, bool bSelected = true);
    virtual LPARAM GetNotifyValue() const { return m_lParamCookie; }
    virtual void SetNotifyValue(LPARAM lParam) { m_lParamCookie = lParam; }
    virtual bool IsDefaultColorBtnVisible() const { return (m_nColorFlags & CBF_DEFAULT_BUTTON) != 0; }
    virtual void SetDefaultColorBtnVisible(bool bOn = true);
    virtual bool IsCustomColorBtnVisible() const { return (m_nColorFlags & CBF_CUSTOM_BUTTON) != 0; }
    virtual void SetCustomColorBtnVisible(bool bOn = true);
    virtual CString GetDefaultColorBtnText() const { return m_sBtnTextDefault; }
    virtual void SetDefaultColorBtnText(LPCTSTR lpszText) { m_sBtnTextDefault = lpszText != NULL ? lpszText : _T(""); }
    virtual CString GetCustomColorBtnText() const { return m_sBtnTextCustom; }
    virtual void SetCustomColorBtnText(LPCTSTR lpszText) { m_sBtnTextCustom = lpszText != NULL ? lpszText : _T(""); }
    virtual void OnGenerateIcon(CExtCmdIcon& icon);

    // A disabled colour button opens no popup, neither from its face nor from its arrow.
    bool CanTrackMenu() const override { return false; }
    bool IsAbleToTrackMenu(bool bCustomize = false) const override { return !bCustomize; }
    bool PutToPopupMenu(CExtPopupMenuWnd* pPopup) override;
    UINT TrackButtonMenu(int x, int y, bool bSelectAny, bool bKeyboard) override;
    void OnDeliverCmd() override;
    int OnHelpHitTest(CPoint) override { return (int)GetCmdID(true); }
    bool IsFocusable() const override { return true; }

    COLORREF m_clrDefault;
    COLORREF m_clrSelected;
    LPARAM m_lParamCookie;
    BYTE m_nColorFlags;
    CString m_sBtnTextDefault;
    CString m_sBtnTextCustom;
    int m_nIconKind;

protected:
    // A colour popup made through the instantiation protocol and filled from the button.
    CExtPopupColorMenuWnd* NewColorPopup(HWND hWndCreateFor);
    // Takes a tracking result: a colour becomes the selected one and is delivered;
    // the custom button asks the command target for its dialog.
    void TakeResult(UINT nResult);
};
