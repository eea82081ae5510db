// The shared shape of the option pages and sheets.
#include "app/shell/OptionsPage.h"

// Carries option values between their store and the dialog controls. A derived page supplies
// LoadValues and StoreValues; the base class runs them around the control exchange and tracks
// whether the user changed anything. The sheet collects such pages under a tree and shows a text
// for nodes without a page. Both switch off the help button.
COptionsPage::COptionsPage(UINT nIDTemplate) : CTreeExtResizablePropertyPage(nIDTemplate)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

COptionsPage::~COptionsPage()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL COptionsPage::IsUserChange(WPARAM wParam) const
{
    return HIWORD(wParam) == EN_CHANGE;
}

BOOL COptionsPage::OnInitDialog()
{
    // Must come before the base call, whose data exchange copies the members into the controls.
    LoadValues();
    CTreeExtResizablePropertyPage::OnInitDialog();
    InitControls();
    // Filling the controls is no change of the user's.
    SetModified(FALSE);
    return TRUE;
}

BOOL COptionsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsUserChange(wParam))
        SetModified();
    return CTreeExtResizablePropertyPage::OnCommand(wParam, lParam);
}

BOOL COptionsPage::OnApply()
{
    // StoreValues runs only after a successful exchange, so it never sees members that failed
    // validation.
    if (!UpdateData(TRUE) || !StoreValues())
        return FALSE;
    return CTreeExtResizablePropertyPage::OnApply();
}

CString LoadOptionsText(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

COptionsSheet::COptionsSheet(LPCTSTR pszCaption, CWnd* pParent, UINT nSelectPage, UINT nDefaultIcon,
                             UINT nEmptyPageText)
    : CTreePropSheet(pszCaption, pParent, nSelectPage), m_nEmptyPageText(nEmptyPageText)
{
    m_psh.dwFlags &= ~PSH_HASHELP;
    SetTreeDefaultIconById(nDefaultIcon);
    SetTreeViewMode(TRUE, TRUE, TRUE);
}

BOOL COptionsSheet::OnInitDialog()
{
    BOOL bResult = CTreePropSheet::OnInitDialog();
    SetEmptyPageTextFormat(DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SetEmptyPageText(_T("\n") + LoadOptionsText(m_nEmptyPageText));
    return bResult;
}

void COptionsSheet::AddOptionsPage(COptionsPage* pPage, UINT nIcon)
{
    AddPage(pPage);
    SetPageIconById(pPage, nIcon);
}

INT_PTR COptionsSheet::ShowModal()
{
    SetTreeWidth(190);
    return DoModal();
}
