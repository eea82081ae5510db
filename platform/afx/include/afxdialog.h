// Dialog boxes (CDialog) and dialog data exchange (CDataExchange, DDX_, DDV_).
// Included at the end of afxwin.h.
#pragma once

/////////////////////////////////////////////////////////////////////////////
// Framework strings of data exchange (string table of the resource language)

#define AFX_IDP_PARSE_INT 0xF110          // "Please enter an integer."
#define AFX_IDP_PARSE_REAL 0xF111         // "Please enter a number."
#define AFX_IDP_PARSE_INT_RANGE 0xF112    // "Please enter an integer between %1 and %2."
#define AFX_IDP_PARSE_REAL_RANGE 0xF113   // "Please enter a number between %1 and %2."
#define AFX_IDP_PARSE_STRING_SIZE 0xF114  // "Please enter no more than %1 characters."
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115 // "Please select a button."
#define AFX_IDP_PARSE_BYTE 0xF116         // "Please enter an integer between 0 and 255."
#define AFX_IDP_PARSE_UINT 0xF117         // "Please enter a positive integer."

// CWnd::m_nFlags of the modal loop
#ifndef WF_MODALLOOP
#define WF_MODALLOOP 0x0002 // RunModalLoop is running
#endif
#ifndef WF_CONTINUEMODAL
#define WF_CONTINUEMODAL 0x0004 // cleared by EndModalLoop
#endif

// RunModalLoop flags
#define MLF_NOIDLEMSG 0x0001  // no WM_ENTERIDLE to the parent
#define MLF_NOKICKIDLE 0x0002 // no WM_KICKIDLE to the window
#define MLF_SHOWONIDLE 0x0004 // show the window when the queue first runs empty

#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A // wParam MSGF_DIALOGBOX, lParam idle count; TRUE: more idle work
#endif

// Resource type of the initial contents of a dialog's list and combo boxes.
#ifndef RT_DLGINIT
#define RT_DLGINIT MAKEINTRESOURCE(240)
#endif

/////////////////////////////////////////////////////////////////////////////
// CDataExchange: state of one UpdateData pass.

class CDataExchange
{
public:
    BOOL m_bSaveAndValidate; // TRUE: controls -> members (and validate)
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;  // the control of the last DDX_ call (focus on failure)
    BOOL m_bEditLastControl; // it is an edit control (its text is selected on failure)

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    HWND PrepareCtrl(int nIDC); // the control; a missing one throws CNotSupportedException
    HWND PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail(); // focuses the last control, throws CUserException
};

// Shows one of the framework's data exchange prompts (AFX_IDP_PARSE_...), with
// %1 and %2 replaced by the arguments.
void AFXAPI AfxDDXPrompt(UINT nIDPrompt, LPCTSTR lpsz1 = NULL, LPCTSTR lpsz2 = NULL);
// The text of such a prompt: from the resources, else the English default.
CString AFXAPI AfxLoadFrameworkString(UINT nID);

// Text transfers. Parsing failures show the prompt for the type and fail.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);

// Buttons: check state 0/1/2; index of the checked radio button of the group
// that starts at nIDC (-1: none).
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// Combo and list boxes
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);

// Scroll bar and slider positions
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value);

// Subclasses the control with rControl (once).
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Validation (when saving; call right after the DDX_ of the same control).
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD const& value, DWORD minVal, DWORD maxVal);
void AFXAPI DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal);
void AFXAPI DDV_MinMaxULongLong(CDataExchange* pDX, ULONGLONG value, ULONGLONG minVal, ULONGLONG maxVal);
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void AFXAPI DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);

// Sets the window text only when it differs (no flicker, no needless change notifications).
void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew);

/////////////////////////////////////////////////////////////////////////////
// CDialog

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual ~CDialog();

    // Modeless
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
    virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);

    // Modal (template from the constructor or InitModalIndirect)
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);
    virtual INT_PTR DoModal(); // the result of EndDialog, or -1 if the dialog could not be made
    void EndDialog(int nResult);

    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }

    virtual BOOL OnInitDialog(); // DLGINIT data, UpdateData(FALSE), centring
    virtual void OnSetFont(CFont* pFont);
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;

    // Template and owner
    LPCTSTR m_lpszTemplateName;
    HGLOBAL m_hDialogTemplate;
    LPCDLGTEMPLATE m_lpDialogTemplate;
    void* m_lpDialogInit; // DLGINIT data given with the template (else from the resource)
    CWnd* m_pParentWnd;
    HWND m_hWndTop; // top-level window disabled while modal
    UINT m_nIDHelp;

protected:
    virtual void OnOK();     // UpdateData(TRUE), EndDialog(IDOK)
    virtual void OnCancel(); // EndDialog(IDCANCEL)
    virtual void PreInitDialog();
    virtual HWND PreModal(); // the owner to disable
    virtual void PostModal();
    BOOL CheckAutoCenter();

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);
    // Help with the context in lParam, else with the help id's resource context.
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    void CommonConstruct();
    BOOL CreateModeless(LPCDLGTEMPLATE lpTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    BOOL m_bAutoCenter; // template placed at (0, 0): centre on the owner

    DECLARE_MESSAGE_MAP()
};
