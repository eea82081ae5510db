// The properties of the open project.
#include "app/shell/DocOptions.h"
#include "app/shell/OptionsSheets.h"

#include "app/shell/ProgOptions.h"
#include "device/VELKModell.h"
#include "model/VELKDoc.h"

static CVELKDoc* ProjectDocument()
{
    return g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
}

// A changed project value marks the document modified and refreshes what shows it.
static void DocumentChanged(CVELKDoc* pDoc)
{
    pDoc->SetModifiedFlag();
    pDoc->UpdateAllViewsEx(NULL, 0, NULL, TRUE);
    pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
}

CPropertyPageDocOptions1::CPropertyPageDocOptions1()
    : CTreeExtResizablePropertyPage(IDD_VELK_DOCOPTIONS1), m_pDoc(ProjectDocument())
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CPropertyPageDocOptions1::OnInitDialog()
{
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL)
        m_Kundendaten = m_pDoc->GetDocDaten()->GetKundendaten();
    BOOL bResult = CTreeExtResizablePropertyPage::OnInitDialog();
    SetModified(FALSE);
    return bResult;
}

void CPropertyPageDocOptions1::DoDataExchange(CDataExchange* pDX)
{
    CTreeExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1051, m_Kundendaten.strFirma);
    DDX_Text(pDX, 1052, m_Kundendaten.strStrasse);
    DDX_Text(pDX, 1053, m_Kundendaten.strOrt);
    DDX_Text(pDX, 1054, m_Kundendaten.strLand);
}

BOOL CPropertyPageDocOptions1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_CHANGE)
        SetModified();
    return CTreeExtResizablePropertyPage::OnCommand(wParam, lParam);
}

BOOL CPropertyPageDocOptions1::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL && m_pDoc->GetDocDaten()->SetKundendaten(m_Kundendaten))
        DocumentChanged(m_pDoc);
    return CTreeExtResizablePropertyPage::OnApply();
}

CPropertyPageDocOptions2::CPropertyPageDocOptions2()
    : CTreeExtResizablePropertyPage(IDD_VELK_DOCOPTIONS2), m_pDoc(ProjectDocument())
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CPropertyPageDocOptions2::OnInitDialog()
{
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL)
        m_strBemerkungen = m_pDoc->GetDocDaten()->GetBemerkungen();
    BOOL bResult = CTreeExtResizablePropertyPage::OnInitDialog();
    SetModified(FALSE);
    return bResult;
}

void CPropertyPageDocOptions2::DoDataExchange(CDataExchange* pDX)
{
    CTreeExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1070, m_strBemerkungen);
}

BOOL CPropertyPageDocOptions2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_CHANGE)
        SetModified();
    return CTreeExtResizablePropertyPage::OnCommand(wParam, lParam);
}

BOOL CPropertyPageDocOptions2::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL && m_pDoc->GetDocDaten()->SetBemerkungen(m_strBemerkungen))
        DocumentChanged(m_pDoc);
    return CTreeExtResizablePropertyPage::OnApply();
}

CTreePropSheetDocOptions::CTreePropSheetDocOptions(CWnd* pParent, UINT nSelectPage)
    : CTreePropSheet("", pParent, nSelectPage)
{
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&m_Page1);
    AddPage(&m_Page2);
    SetOptionsTreeImages(*this, 252);
    SetPageIconById(&m_Page1, 251);
    SetPageIconById(&m_Page2, 253);
}

CTreePropSheetDocOptions::~CTreePropSheetDocOptions()
{
    m_Page2.DestroyWindow();
    m_Page1.DestroyWindow();
}

BOOL CTreePropSheetDocOptions::OnInitDialog()
{
    BOOL bResult = CTreePropSheet::OnInitDialog();
    SetOptionsEmptyPageText(*this, IDS_VELK_DOCOPTIONS);
    if (CVELKDoc* pDoc = ProjectDocument()) {
        CString strCaption;
        strCaption.Format(LoadOptionsText(IDS_VELK_DOCOPTIONS_TITEL), (LPCTSTR)pDoc->GetTitle());
        SetWindowText(strCaption);
    }
    return bResult;
}

void VELKShowDocOptions(CWnd* pParent, UINT nSelectPage)
{
    CTreePropSheetDocOptions sheet(pParent, nSelectPage);
    sheet.SetTreeWidth(190);
    sheet.DoModal();
}
