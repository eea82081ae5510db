// The properties of the open project.
#include "app/shell/DocOptions.h"
#include "app/shell/OptionsSheets.h"

#include "device/VELKModell.h"
#include "model/VELKDoc.h"

// Edits the open project's customer data and remark on two pages of one modal sheet. Each page
// takes the document from the global model when it is constructed, copies the values into its own
// members in LoadValues, exchanges those with its edit controls and hands them back in
// StoreValues. DocumentChanged runs only when the document's setter returns true, so a store that
// it answers with false neither marks the project modified nor updates the views.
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

// The pointer is taken once and kept for the page's life. It is NULL without a model or an open
// document; loading and storing then do nothing.
CPropertyPageDocOptions1::CPropertyPageDocOptions1() : COptionsPage(IDD_VELK_DOCOPTIONS1), m_pDoc(ProjectDocument())
{}

void CPropertyPageDocOptions1::LoadValues()
{
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL)
        m_Kundendaten = m_pDoc->GetDocDaten()->GetKundendaten();
}

void CPropertyPageDocOptions1::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1051, m_Kundendaten.strFirma);
    DDX_Text(pDX, 1052, m_Kundendaten.strStrasse);
    DDX_Text(pDX, 1053, m_Kundendaten.strOrt);
    DDX_Text(pDX, 1054, m_Kundendaten.strLand);
}

BOOL CPropertyPageDocOptions1::StoreValues()
{
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL && m_pDoc->GetDocDaten()->SetKundendaten(m_Kundendaten))
        DocumentChanged(m_pDoc);
    // TRUE in every case, also without a document or when the setter returned false.
    return TRUE;
}

CPropertyPageDocOptions2::CPropertyPageDocOptions2() : COptionsPage(IDD_VELK_DOCOPTIONS2), m_pDoc(ProjectDocument())
{}

void CPropertyPageDocOptions2::LoadValues()
{
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL)
        m_strBemerkungen = m_pDoc->GetDocDaten()->GetBemerkungen();
}

void CPropertyPageDocOptions2::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1070, m_strBemerkungen);
}

BOOL CPropertyPageDocOptions2::StoreValues()
{
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL && m_pDoc->GetDocDaten()->SetBemerkungen(m_strBemerkungen))
        DocumentChanged(m_pDoc);
    return TRUE;
}

CTreePropSheetDocOptions::CTreePropSheetDocOptions(CWnd* pParent, UINT nSelectPage)
    : COptionsSheet("", pParent, nSelectPage, 252, IDS_VELK_DOCOPTIONS)
{
    AddOptionsPage(&m_Page1, 251);
    AddOptionsPage(&m_Page2, 253);
}

BOOL CTreePropSheetDocOptions::OnInitDialog()
{
    BOOL bResult = COptionsSheet::OnInitDialog();
    // Without a document the sheet keeps the caption that the base class gave it.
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
    sheet.ShowModal();
}
