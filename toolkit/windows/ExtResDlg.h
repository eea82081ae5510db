// Dialog, property page and property sheet bases of the toolkit: templates,
// dialog-init data and captions come through the resource manager, and each
// object listens to theme changes.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include <afxdlgs.h>
#include <afxtempl.h>

#include "toolkit/core/ExtPmBridge.h"

// No handler of its own for WM_ACTIVATE: one that did nothing would keep the
// platform's dialog from giving the focus back to the control that had it.
class CExtResDlg : public CDialog, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtResDlg)
public:
    CExtResDlg();
    CExtResDlg(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    ~CExtResDlg() override;

    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) override;
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL) override;
    BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL) override;
    BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL) override;
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    virtual LPCTSTR GetWindowKindText() const { return NULL; }
    // Template to create from: a hook's replacement, a copy with the property-sheet
    // font (kept until the window is made), or the given one.
    virtual LPCDLGTEMPLATE PrepareTemplate(LPCDLGTEMPLATE pTemplate);
    // The modal sequence on the template found through the resource manager; -1: failure.
    virtual INT_PTR RunModal();
    // Face and size of the property-sheet font of the common controls (false: unknown).
    static bool GetPropertySheetFont(CString& strFace, WORD& nSize, bool bWizard = false);
    // Font of a template (false: the template has none).
    static bool GetTemplateFont(LPCDLGTEMPLATE pTemplate, CString& strFace, WORD& nSize);
    // Copy of a template with another font face (same size); free with delete[].
    static BYTE* CopyTemplateWithFace(LPCDLGTEMPLATE pTemplate, LPCTSTR lpszFace);
    // Copy of a template with another font face and point size (0: kept; a template
    // without a font gets one of that size); free with delete[].
    static BYTE* CopyTemplateWithFont(LPCDLGTEMPLATE pTemplate, LPCTSTR lpszFace, WORD nPointSize);
    // Plain copy of a template; free with delete[].
    static BYTE* CopyTemplate(LPCDLGTEMPLATE pTemplate);
    // Adds bits to the extended style of a template (either template kind).
    static void AddTemplateExStyle(BYTE* pTemplate, DWORD dwExStyle);
    virtual bool UseRightToLeftLayout() const { return false; }

    // Sends the records of a dialog-init block (null: none) to the controls, then the initial update to
    // the children; false when a control refuses a record.
    bool ApplyDialogInit(const void* pData);
    static bool ApplyDialogInitTo(HWND hWnd, const void* pData);
    int DialogUnitsToPixelsX(int nValue);
    int DialogUnitsToPixelsY(int nValue);

    // Theme listener: a pop-up dialog with a parent recomputes and redraws its frame.
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;

protected:
    // Makes the window from a template (prepared, with the platform's font rules); true
    // when a window exists or the dialog ended while it was being made.
    BOOL CreateFromTemplate(LPCDLGTEMPLATE pTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    LPCTSTR m_lpszDlgInitTemplate; // name whose dialog-init block OnInitDialog applies
    int m_nDluScaleX, m_nDluScaleY;

private:
    BYTE* m_pTemplateCopy;         // copy made by PrepareTemplate, freed after creation
    HINSTANCE m_hTemplateInstance; // module of the template Create found, for CreateIndirect
    void FreeTemplateCopy();
    bool LoadDialogResource(LPCTSTR lpszName, LPCDLGTEMPLATE& pTemplate, HINSTANCE& hInst);
    void MeasureDialogUnits();
};

class CExtResPP : public CPropertyPage, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtResPP)
public:
    CExtResPP();
    CExtResPP(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CExtResPP() override;
    BOOL OnInitDialog() override;
    // Fills the page's descriptor (both constructors).
    void InitPageDescriptor(LPCTSTR lpszTemplate, UINT nIDCaption);
    // Template the page is shown from: a hook's replacement, a copy in the
    // property-sheet font, or null (use the given one). The result is new
    // memory (delete[]) that PreparePageTemplate makes the page's own.
    virtual LPCDLGTEMPLATE AdjustPageTemplate(LPCDLGTEMPLATE pTemplate, DWORD dwWizardFlags);
    // Makes the descriptor an in-memory one with the adjusted template.
    bool PreparePageTemplate(PROPSHEETPAGE& psp, DWORD dwWizardFlags);

protected:
    bool m_bDlgInit;

private:
    BYTE* m_pAdjustedTemplate; // the page's own adjusted copy
};

class CExtResPS : public CPropertySheet, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtResPS)
public:
    CExtResPS();
    CExtResPS(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    ~CExtResPS() override;
    BOOL OnInitDialog() override;
    // The toolkit's pages enter the sheet's page array with their adjusted templates;
    // their own descriptors keep naming their resources.
    void BuildPropPageArray() override;
    // Runs when the sheet window is made and again once it is initialised.
    virtual void OnSheetWindowReady() {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
