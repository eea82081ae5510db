// Property sheets and pages (also as wizards) and the common dialogs for
// files and printing.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxcoll.h>
#include <commdlg.h>
#include <prsht.h>

#ifndef ID_WIZBACK
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#endif

/////////////////////////////////////////////////////////////////////////////
// CCommonDialog: base of the system's common dialogs.

class CCommonDialog : public CDialog
{
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);

    // The system dialog's WM_INITDIALOG as its hook procedure gets it: the first dialog is
    // subclassed to this object (its message map sees what follows) and initialised;
    // every dialog, also a second one it opens, is centred on its owner.
    BOOL HookInitDialog(HWND hWnd);

protected:
    // The owner for the system's dialog: the parent's top-level window, else the main window.
    HWND GetOwnerHwnd() const;

    // OK (after UpdateData) and Cancel go on to the system dialog, which ends itself.
    virtual void OnOK() override;
    virtual void OnCancel() override;
};

// The hook procedure of the print and print-setup dialogs; the PRINTDLG's lCustData
// is the CCommonDialog object.
UINT_PTR CALLBACK AfxPrintDialogHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

/////////////////////////////////////////////////////////////////////////////
// CFileDialog

class CFileDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: pairs "Text|*.ext;*.ext2|" separated by '|', ending with "||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL, DWORD dwSize = 0);
    virtual ~CFileDialog();

    OPENFILENAME m_ofn; // may be changed before DoModal (lpstrFile may be replaced)

    // IDOK or IDCANCEL (also when the system dialog fails: see CommDlgExtendedError).
    virtual INT_PTR DoModal() override;

    CString GetPathName() const;  // the full path of the (first) file
    CString GetFileName() const;  // its name with extension
    CString GetFileExt() const;   // its extension without the dot
    CString GetFileTitle() const; // its name without extension
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Multiple selection (OFN_ALLOWMULTISELECT): the full paths in turn.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;
    OPENFILENAME& GetOFN() { return m_ofn; }

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter; // with '\0' separators
    CString m_strDefExt;
    TCHAR m_szFileTitle[_MAX_FNAME + _MAX_EXT];
    TCHAR* m_pszFile; // buffer of m_ofn.lpstrFile (owned)
};

/////////////////////////////////////////////////////////////////////////////
// CPrintDialog

class CPrintDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE
                                          | PD_NOSELECTION,
                          CWnd* pParentWnd = NULL);
    virtual ~CPrintDialog();

    // PD_ENABLEPRINTHOOK and PD_ENABLESETUPHOOK with AfxPrintDialogHook are set by the
    // constructor; a caller that clears them runs the system dialog without this object.
    PRINTDLG& m_pd;

    virtual INT_PTR DoModal() override;
    // The default printer without a dialog (FALSE: there is none).
    BOOL GetDefaults();
    // A DC for the chosen printer (the caller deletes it); also in m_pd.hDC.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }

    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
    LPDEVMODE GetDevMode() const; // locked; unlocked when the dialog goes
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;

protected:
    PRINTDLG m_pdActual;
    CString DevNamesString(size_t nOffsetField) const;
};

/////////////////////////////////////////////////////////////////////////////
// CPropertyPage

UINT CALLBACK AfxPropPageCallback(HWND hWnd, UINT message, LPPROPSHEETPAGE pPropPage);

class CPropertySheet;

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
    void Construct(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    virtual ~CPropertyPage();

    PROPSHEETPAGE m_psp; // copied into the sheet's page array by BuildPropPageArray

    void CancelToClose(); // "Cancel" becomes "Close", OK stays
    void SetModified(BOOL bChanged = TRUE);
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    // Notifications of the sheet
    virtual BOOL OnSetActive();  // FALSE: the page is not shown
    virtual BOOL OnKillActive(); // FALSE: the page stays (UpdateData(TRUE) failed)
    virtual BOOL OnApply();      // FALSE: the sheet stays open on this page
    virtual void OnReset();
    virtual void OnOK() override;     // the sheet was closed with OK
    virtual void OnCancel() override; // ... or cancelled
    virtual BOOL OnQueryCancel();     // FALSE: cancelling is refused
    virtual LRESULT OnWizardBack();   // 0: previous page, -1: stay, else a template id
    virtual LRESULT OnWizardNext();   // 0: next page, -1: stay, else a template id
    virtual BOOL OnWizardFinish();    // FALSE: the wizard stays (default: UpdateData(TRUE))

    CString m_strHeaderTitle; // wizard header texts (PSH_WIZARD97)
    CString m_strHeaderSubTitle;

protected:
    CString m_strCaption;
    BOOL m_bFirstSetActive;

    void CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    CPropertySheet* GetParentSheet() const;

    friend class CPropertySheet;
};

/////////////////////////////////////////////////////////////////////////////
// CPropertySheet

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    void Construct(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    virtual ~CPropertySheet();

    PROPSHEETHEADER m_psh; // m_psh.ppsp is the array made by BuildPropPageArray

    // Modal: IDOK or IDCANCEL; wizards ID_WIZFINISH or IDCANCEL.
    virtual INT_PTR DoModal();
    // Modeless; dwStyle (DWORD)-1: a visible popup with caption and system menu.
    using CWnd::Create;
    virtual BOOL Create(CWnd* pParentWnd = NULL, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);

    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0); // nStyle PSH_PROPTITLE: "Properties for ..."
    CTabCtrl* GetTabControl() const;

    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }
    void SetWizardButtons(DWORD dwFlags); // PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_DISABLEDFINISH
    void SetFinishText(LPCTSTR lpszText);
    BOOL PressButton(int nButton); // PSBTN_*
    void EndDialog(int nEndID);

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL ContinueModal() override;

    // Copies the pages' m_psp into m_psh.ppsp (called by DoModal and Create).
    virtual void BuildPropPageArray();

    CWnd* m_pParentWnd;
    BOOL m_bModeless;

protected:
    CPtrArray m_pages;
    CString m_strCaption;
    DWORD m_dwCreateStyle;
    DWORD m_dwCreateExStyle;
    PROPSHEETPAGE* m_pPageArray;

    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    friend int CALLBACK AfxPropSheetCallback(HWND hWnd, UINT message, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
