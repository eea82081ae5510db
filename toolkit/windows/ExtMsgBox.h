// The toolkit's message box: a resizable dialog built at run time with an
// icon, the text, an optional "don't ask again" check box and a button row.
#pragma once

#include <afxtempl.h>

#include "toolkit/controls/ExtEdit.h"
#include "toolkit/controls/ExtLabel.h"
#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/core/ExtBitmap.h"
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"

// Toolkit bits of the style word.
#define EXT_MB_DO_NOT_DISPLAY_AGAIN 0x01000000
// These six bits lie above the highest flag the platform's message box defines, so they can be
// combined with its button, icon and modality flags in one style word without a clash.
#define EXT_MB_DO_NOT_ASK_AGAIN 0x02000000
#define EXT_MB_YES_TO_ALL 0x04000000
#define EXT_MB_NO_TO_ALL 0x08000000
#define EXT_MB_RIGHT_ALIGN_BUTTONS 0x10000000
#define EXT_MB_NO_SOUND 0x20000000
// Unlike the bits above, these three are values of the button-set field, which the platform fills
// from MB_OK (0) to MB_CANCELTRYCONTINUE (6). Mask the style with MB_TYPEMASK and compare: a bit
// test for 7 would also match the values 1 to 6.
#define EXT_MB_CONTINUEABORT 0x00000007
#define EXT_MB_SKIPSKIPALLCANCEL 0x00000008
#define EXT_MB_IGNOREIGNOREALLCANCEL 0x00000009
// Extended style bits.
#define EXT_MB_EX_NO_DEFAULT_ICON 0x0001
// Extended styles are single bits of a separate word, so they combine freely with each other, but
// they must not be put into the normal style word, where the same low bits select the button set.
#define EXT_MB_EX_COPY_BUTTON 0x0002
#define EXT_MB_EX_COPY_BUTTON_FIRST 0x0004
#define EXT_MB_EX_READ_ONLY_EDIT 0x0008
#define EXT_MB_EX_SCROLL_BAR 0x0010
#define EXT_MB_EX_DISABLE_KEYBOARD_COPY 0x0020
#define EXT_MB_EX_CHECK_BOX_UNCHECKED 0x0040
#define EXT_MB_EX_HELP_ON_F1 0x4000
// Result and control ids beyond the platform's.
#define ID_EXT_MBB_YES_TO_ALL 14
#define ID_EXT_MBB_NO_TO_ALL 15
#define ID_EXT_MBB_SKIP 16
#define ID_EXT_MBB_SKIP_ALL 17
#define ID_EXT_MBB_IGNORE_ALL 18
// The check box and the copy button take their ids from the same number range as the result
// buttons. A button added with AddButton should therefore stay clear of 19 and 20.
#define ID_EXT_MBB_CHECK_BOX 19
#define ID_EXT_MBB_COPY 20

// Text, caption, styles, limits and the button list are kept as plain members. The inline setters
// only store a value and touch no window, so a change made while the box is shown does not reach
// the child controls by itself. The button entries are held by pointer.
class CExtMsgBox : public CExtNCW<CExtResizableDialog>
{
    // Creating the class by its run-time information needs a constructor that can be called
    // without arguments. The first constructor serves for that because both of its parameters have
    // defaults; keep them.
    DECLARE_DYNCREATE(CExtMsgBox)
public:
    struct msgbox_button_info_t
    {
        UINT m_nID;
        CString m_strText;
    };

    // No text or style is passed here, so they have to come from the setters before the box is
    // shown.
    CExtMsgBox(HWND hWndParent = NULL, LPCTSTR strUniqueId = NULL);
    CExtMsgBox(HWND hWndParent, LPCTSTR strText, LPCTSTR strCaption, UINT nStyle = MB_OK, UINT nHelpId = 0,
               LPCTSTR strUniqueId = NULL, UINT nStyleEx = 0);
    ~CExtMsgBox() override;

    virtual UINT GetStyle() const { return m_nStyle; }
    virtual void SetStyle(UINT nStyle) { m_nStyle = nStyle; }
    virtual UINT GetStyleEx() const { return m_nStyleEx; }
    virtual void SetStyleEx(UINT nStyleEx) { m_nStyleEx = nStyleEx; }
    virtual int GetMinEditHeight() const { return m_nMinEditHeight; }
    virtual void SetMinEditHeight(int n) { m_nMinEditHeight = n; }
    virtual int GetMaxEditHeight() const { return m_nMaxEditHeight; }
    virtual void SetMaxEditHeight(int n) { m_nMaxEditHeight = n; }
    virtual CString GetText() const { return m_strText; }
    // NULL is stored as an empty string, so GetText never has to report a missing text. SetCaption
    // follows the same rule.
    virtual void SetText(LPCTSTR s) { m_strText = s != NULL ? s : _T(""); }
    virtual CString GetCaption() const { return m_strCaption; }
    virtual void SetCaption(LPCTSTR s) { m_strCaption = s != NULL ? s : _T(""); }
    virtual UINT GetTimeout(bool* pbDisableButtons = NULL) const;
    virtual void SetTimeout(UINT nSeconds, bool bDisableButtons = false);
    virtual void AddButton(UINT nID, LPCTSTR strText, bool bDefault = false, bool bCancel = false);
    virtual void FreeButtons();
    virtual CString GetProfileValueName() const;
    virtual bool TimeoutTick();
    virtual void BuildButtonList();
    virtual void CreateIconControl();
    virtual void CreateTextControl();
    virtual void CreateCheckBox();
    virtual void CreateButtons();
    virtual void RecalcLayout();
    virtual bool CopyToClipboard();
    virtual void OnHelpRequest();

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void ApplyDefaultIcon();
    void AddButtonFromResource(UINT nID, UINT nStringId, bool bDefault = false, bool bCancel = false);
    void EndDialogAndRemember(int nResult);

    int GetDefaultButtonId() const { return m_nDefaultButtonID; }
    int GetCancelButtonId() const { return m_nCancelButtonID; }
    // The array counts in a pointer-sized integer; the cast narrows it to the int with which
    // GetButton is indexed.
    int GetButtonCount() const { return (int)m_arrButtons.GetSize(); }
    // The result is the list's own entry and not a copy, so it must not be kept beyond a change of
    // the list. Valid indexes run from 0 to GetButtonCount() - 1.
    const msgbox_button_info_t* GetButton(int i) const { return m_arrButtons[i]; }
    // Text of a toolkit string (30742 to 30758) in the resource manager's language (empty when missing).
    static CString LoadToolkitString(UINT nStringId);
    // The child controls (windows exist while the box is shown).
    CExtLabel& GetIconLabel() { return m_wndIconLabel; }
    CExtLabel& GetTextLabel() { return m_wndTextLabel; }
    CExtNCSB<CExtEdit>& GetTextEdit() { return m_wndTextEdit; }
    HWND GetCheckBoxHwnd() const { return m_hWndCheck; }

    enum
    {
        TIMER_ID = 678
    };

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
    void OnOK() override {}
    // Both overrides are empty on purpose of control flow: the base dialog's OnOK and OnCancel
    // would end the dialog with IDOK or IDCANCEL. Closing has to go through a path of this class
    // instead.
    void OnCancel() override {}

    CString m_strCaption, m_strText, m_strUniqueId;
    UINT m_nStyle, m_nStyleEx, m_nHelpId, m_nTimeout;
    UINT_PTR m_nTimerId;
    int m_nDefaultButtonID, m_nCancelButtonID;
    BYTE m_nMsgBoxFlags; // bit 0: the time-out disables the buttons
    // A typed pointer array does not delete what it points to. Removing entries or emptying the
    // array without deleting them first would leak each msgbox_button_info_t.
    CTypedPtrArray<CPtrArray, msgbox_button_info_t*> m_arrButtons;
    CExtLabel m_wndIconLabel, m_wndTextLabel;
    CExtNCSB<CExtEdit> m_wndTextEdit;
    int m_nButtonWidth, m_nButtonHeight, m_nCheckBoxWidth, m_nCheckBoxHeight, m_nTextWidth, m_nTextHeight;
    int m_nOuterMarginX, m_nOuterMarginY, m_nMinButtonWidth, m_nMinButtonHeight, m_nButtonInnerMarginX,
        m_nButtonInnerMarginY, m_nCheckBoxExtraWidth, m_nButtonGap, m_nMinEditHeight, m_nMaxEditHeight;
    HWND m_hWndParentBox;
    COLORREF m_clrEditText, m_clrEditBkgnd;

public:
    CExtBitmap m_bmpIcon; // the icon left of the text

protected:
    HWND m_hWndCheck; // the check box, while it exists
};

INT_PTR ShowToolkitMessageBoxText(HWND hWndParent, LPCTSTR strText, LPCTSTR strCaption = NULL, UINT nStyle = MB_OK,
                                  UINT nHelpId = 0, LPCTSTR strUniqueId = NULL, UINT nStyleEx = 0,
                                  UINT nTimeoutSeconds = 0, bool bTimeoutDisablesButtons = false,
                                  const CExtBitmap* pIcon = NULL);
// Takes text and caption as string numbers where ShowToolkitMessageBoxText takes the strings
// themselves; the remaining parameters are the same and in the same order.
INT_PTR ShowToolkitMessageBoxRes(HWND hWndParent, UINT nTextId, UINT nCaptionId = 0, UINT nStyle = MB_OK,
                                 UINT nHelpId = 0, LPCTSTR strUniqueId = NULL, UINT nStyleEx = 0,
                                 UINT nTimeoutSeconds = 0, bool bTimeoutDisablesButtons = false,
                                 const CExtBitmap* pIcon = NULL);
// The parameter list is identical to that of ShowToolkitMessageBoxRes, so calls can be switched
// between the two names without a change of arguments.
INT_PTR ShowToolkitMessageBox(HWND hWndParent, UINT nTextId, UINT nCaptionId = 0, UINT nStyle = MB_OK, UINT nHelpId = 0,
                              LPCTSTR strUniqueId = NULL, UINT nStyleEx = 0, UINT nTimeoutSeconds = 0,
                              bool bTimeoutDisablesButtons = false, const CExtBitmap* pIcon = NULL);
