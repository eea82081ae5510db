/*
 * Runs the modal export dialog, in which SetAusgabe records the current selection and starts the
 * sheet, and the two pages work on the device model's document. On OK the visible page puts kind,
 * proposed name and folder mode into the sheet through ApplyToSheet; WaehleZiel then asks for the
 * destination and Exportiere branches on the kind. The copy button skips the sheet's fields and
 * lets the visible page fill the clipboard itself. Graphics are drawn and written through function
 * pointers that stay NULL until they are installed. While the dialog is open the pages change
 * selections in the document, and the sheet's destructor puts the recorded ones back.
 */
#include "report/ExportSheet.h"

#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "report/CSVDatei.h"
#include "report/PruefProtokollEinstellungsDlg.h"
#include "graphics/GrafikExport.h"
#include "widgets/FolderBrowser.h"

#include <afxgdiscope.h>

void (*g_pfnExportVorschau)(CDC* pDC, int nArt, const CRect& rect, CVELKDoc* pDoc, int nMessungID, int nTeilnehmer,
                            const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN& optionen) = NULL;
BOOL (*g_pfnExportGrafik)(CVELKDoc*, int, int, int, const CString&, CDC*, CRect*) = NULL;
BOOL (*g_pfnExportOsziGrafikenAlleTeilnehmer)(CVELKDoc*, int, const CString&, const CString&) = NULL;

// Without a backslash ReverseFind gives -1, so Mid starts at 0 and takes the whole string. A path
// "C:\P\Anlage.abc" gives "Anlage.abc" and then "Anlage".
CString ExportDokumentName(CVELKDoc* pDoc)
{
    const CString strPfad = pDoc->GetPathName();
    CString strName = strPfad.Mid(strPfad.ReverseFind('\\') + 1);
    if (strName.IsEmpty())
        strName = pDoc->GetTitle();
    // The test is for greater than 0, so a name whose only dot is its first character stays whole
    // instead of becoming empty; a title without a dot is returned as it is.
    const int nPunkt = strName.ReverseFind('.');
    return nPunkt > 0 ? strName.Left(nPunkt) : strName;
}

CString ExportMessungsTeil(CVELKDoc* pDoc, int nMessungID)
{
    CString str;
    str.Format(CStringEx(758), " - ",
               (LPCTSTR)pDoc->GetDocDaten()->GetMessungenListe()->GetMessort(static_cast<DWORD>(nMessungID)));
    return str;
}

namespace {

// Gives h to the clipboard, opened on pWnd and emptied, as nFormat. The
// clipboard owns h once it took it; otherwise it is freed with pfnFree and
// the answer is FALSE.
BOOL PutOnClipboard(CWnd* pWnd, UINT nFormat, HANDLE h, void (*pfnFree)(HANDLE))
{
    // From this call on h belongs to this function: the caller must not use or free it again,
    // whatever the answer is.
    if (!pWnd->OpenClipboard()) {
        pfnFree(h);
        return FALSE;
    }
    ::EmptyClipboard();
    const BOOL bGenommen = ::SetClipboardData(nFormat, h) != NULL;
    if (!bGenommen)
        pfnFree(h);
    ::CloseClipboard();
    return bGenommen;
}

// The check boxes of the CSV page in the order of the settings block.
const UINT CSV_BOXEN[CSV_SCHALTER] = {1181, 1055, 1056, 1057, 1066, 1064, 1065, 1060, 1073, 1074, 1075, 1180};
// The address and tester check boxes with the buttons that change their data.
const UINT kKundendaten[2] = {1055, 1058};
const UINT kPrueferdaten[2] = {1056, 1059};

// The proposed name: the document's path without its extension, then
// " - Messung (<location>)", the node when one is chosen and the graphic's title.
CString Vorschlag(CVELKDoc* pDoc, int nMessungID, int nTeilnehmer, UINT nGrafik)
{
    // The document's path without its extension (nothing for a document never saved).
    const CString strPfad = pDoc->GetPathName();
    // The folder keeps its trailing backslash, so folder and name can simply be joined at the end.
    // "C:\P\Anlage.abc" splits into "C:\P\" and "Anlage.abc"; a path without a backslash gives an
    // empty folder.
    const CString strOrdner = strPfad.Left(strPfad.ReverseFind('\\') + 1);
    CString strName = strPfad.Mid(strOrdner.GetLength());
    if (strName.ReverseFind('.') > 0)
        strName = strName.Left(strName.ReverseFind('.'));
    strName += ExportMessungsTeil(pDoc, nMessungID);
    // The node part is added only when the list returns a node for the number; the CSV page passes
    // -1 because its file is not tied to one node.
    if (CTeilnehmer* pTeilnehmer = pDoc->GetDocDaten()->GetTeilnehmerListe()->GetTeilnehmer(nTeilnehmer)) {
        CString strKnoten;
        strKnoten.Format(CStringEx(759), " - ", (LPCTSTR)pTeilnehmer->GetIDText(),
                         (LPCTSTR)pTeilnehmer->GetDisplayName());
        strName += strKnoten;
    }
    // 0 means no graphic title, as the CSV page passes it.
    if (nGrafik != 0)
        strName += " - " + CString(CStringEx(nGrafik));
    // The location and the node's name are free text: the name is cleaned so
    // that it stays a file name in the document's folder.
    return strOrdner + MakeGrafikDateiname(strName);
}

// The project document of the device model.
CVELKDoc* ModellDokument()
{
    // The answer can be NULL when there is no device model. The pages take this pointer once in
    // their constructors and use it without a test once they are shown, so the sheet needs a
    // document before it runs.
    return g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
}

// The export type list as the folder browser offers it.
class CFolderBrowserTypen : public IFolderBrowserTypes
{
public:
    // Only refers to the list, which must outlive this object. SetCurrent goes straight through,
    // so a type picked in the folder browser becomes the current type of the sheet's list at once.
    explicit CFolderBrowserTypen(CExportGrafikTypes* pTypen) : m_pTypen(pTypen) {}
    int GetCount() const override { return m_pTypen->GetCount(); }
    CString GetName(int nIndex) const override { return m_pTypen->GetAt(nIndex).strBeschreibung; }
    int GetCurrentIndex() const override { return m_pTypen->GetCurrentIndex(); }
    void SetCurrent(int nIndex) override { m_pTypen->SetCurrent(nIndex); }

private:
    CExportGrafikTypes* m_pTypen;
};

// The stored measurements in the combo, the one the sheet started from selected.
void FuelleMessungen(CVELKDoc* pDoc, CSepComboBox& combo, CWnd* pLabel, int nAuswahl)
{
    // The combo must be filled before the search for nAuswahl. When no entry has that value, the
    // selection stays as the filling left it.
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();
    pDaten->InitMessungenAuswahl(&combo);
    pDaten->FillMessungenAuswahl(&combo, FALSE);
    pDaten->EnableMessungenControls(&combo, pLabel);
    for (int i = 0; i < combo.GetCount(); i++)
        if (combo.GetItemValue(i) == nAuswahl)
            combo.SetCurSel(i);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CSV page

IMPLEMENT_DYNAMIC(CPropertyPageExportCSV, CTreeExtResizablePropertyPage)

BEGIN_MESSAGE_MAP(CPropertyPageExportCSV, CTreeExtResizablePropertyPage)
ON_CONTROL(CBN_SELCHANGE, 1069, OnMessungChanged)
ON_CONTROL(BN_CLICKED, 1058, OnKundendaten)
ON_CONTROL(BN_CLICKED, 1059, OnPrueferdaten)
ON_CONTROL(BN_CLICKED, 1055, OnSchalter)
ON_CONTROL(BN_CLICKED, 1056, OnSchalter)
END_MESSAGE_MAP()

CPropertyPageExportCSV::CPropertyPageExportCSV()
    : CTreeExtResizablePropertyPage(336), m_pDoc(ModellDokument()), m_nMessungID(-1)
{
    // Zeros hold only until OnInitDialog fetches the project's settings.
    memset(&m_Einstellungen, 0, sizeof(m_Einstellungen));
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Runs in both directions: loading shows m_Einstellungen in the check boxes, saving reads them
// back.
void CPropertyPageExportCSV::DoDataExchange(CDataExchange* pDX)
{
    CTreeExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, 1307, m_wndMessungText);
    DDX_Control(pDX, 1069, m_comboMessung);
    DDX_Control(pDX, 1183, m_wndOptionen);
    // This order belongs to m_abtnSchalter and differs from CSV_BOXEN: it includes the buttons
    // 1058 and 1059 and lacks the boxes 1181, 1057 and 1066. An index of one array must not be
    // used with the other.
    static const UINT anSchalter[11] = {1055, 1058, 1056, 1059, 1064, 1065, 1060, 1073, 1074, 1075, 1180};
    for (int i = 0; i < 11; i++)
        DDX_Control(pDX, anSchalter[i], m_abtnSchalter[i]);
    for (int i = 0; i < CSV_SCHALTER; i++) {
        // DDX_Check needs an int, so each switch goes through n. When loading, n comes back
        // unchanged and the switch is merely normalised to 0 or 1; when saving, n holds the state
        // of the box.
        int n = m_Einstellungen.adwSchalter[i] ? 1 : 0;
        DDX_Check(pDX, CSV_BOXEN[i], n);
        m_Einstellungen.adwSchalter[i] = n != 0;
    }
}

BOOL CPropertyPageExportCSV::OnInitDialog()
{
    // Must come before the base class call, whose data exchange puts the settings into the boxes.
    // Fetched later, the boxes would start unchecked, and OnMessungChanged would read that state
    // back over the project's settings.
    m_Einstellungen = m_pDoc->GetDocDaten()->GetCSVExportEinstellungen();
    CTreeExtResizablePropertyPage::OnInitDialog();
    FuelleMessungen(m_pDoc, m_comboMessung, GetDlgItem(1307),
                    static_cast<CTreePropSheetExport*>(GetParent())->m_nGespeicherteMessungID);
    OnSchalter();
    OnMessungChanged();
    return TRUE;
}

// The buttons that change customer and tester data go with their check boxes.
void CPropertyPageExportCSV::OnSchalter()
{
    // Each pair holds the check box first and its button second.
    for (const UINT* p : {kKundendaten, kPrueferdaten})
        if (CWnd* pButton = GetDlgItem(p[1]))
            pButton->EnableWindow(IsDlgButtonChecked(p[0]) == BST_CHECKED);
}

void CPropertyPageExportCSV::OnKundendaten()
{
    if (g_pfnOptionenZeigen != NULL)
        g_pfnOptionenZeigen(this, FALSE, 0);
}

void CPropertyPageExportCSV::OnPrueferdaten()
{
    if (g_pfnOptionenZeigen != NULL)
        g_pfnOptionenZeigen(this, TRUE, 1);
}

void CPropertyPageExportCSV::LiesEinstellungen()
{
    // A page that was never opened has no window to read from; the members then keep their values.
    if (m_hWnd != NULL)
        UpdateData(TRUE);
}

// Matches the settings with what the document can deliver: a switch without data is cleared and
// its box disabled. A switch is never turned on here, so one that was cleared stays off when a
// measurement with data is chosen later, until the user checks it again.
void CPropertyPageExportCSV::Verfuegbarkeit()
{
    // The order is fixed by position: entry i belongs to the switch CSV_ERSTER_MIT_VERFUEGBARKEIT
    // + i and to the box at the same place in CSV_BOXEN. A new entry has to be added at the
    // matching place in both.
    const BOOL ab[7] = {m_pDoc->IsAutomatischeBewertung(),     m_pDoc->IsVerdrahtungstestDurchgefuehrt(),
                        m_pDoc->HasAktiveTeilnehmer(),         m_pDoc->HasMessungen(),
                        m_pDoc->HasQualitaetswertDaten(FALSE), m_pDoc->HasStoerabstandDaten(),
                        m_pDoc->HasOnlineTriggerDaten(FALSE)};
    for (int i = 0; i < 7; i++) {
        m_Einstellungen.adwUebernehmen[i] = ab[i] ? 1 : 0;
        if (!ab[i])
            m_Einstellungen.adwSchalter[CSV_ERSTER_MIT_VERFUEGBARKEIT + i] = 0;
        if (m_hWnd != NULL && GetDlgItem(CSV_BOXEN[CSV_ERSTER_MIT_VERFUEGBARKEIT + i]) != NULL)
            GetDlgItem(CSV_BOXEN[CSV_ERSTER_MIT_VERFUEGBARKEIT + i])->EnableWindow(ab[i]);
    }
}

void CPropertyPageExportCSV::OnMessungChanged()
{
    const int nSel = m_comboMessung.GetCurSel();
    m_nMessungID = nSel >= 0 ? m_comboMessung.GetItemValue(nSel) : -1;
    // The queries in Verfuegbarkeit take no measurement number, so the choice is given to the
    // document before they run.
    if (m_nMessungID != -1)
        m_pDoc->SetAusgabeAuswahl(m_nMessungID, -1);
    // Read, adjust, write back: without the first step the UpdateData(FALSE) below would overwrite
    // checks the user has just made, and without the last the boxes would still show switches that
    // Verfuegbarkeit cleared.
    LiesEinstellungen();
    Verfuegbarkeit();
    if (m_hWnd != NULL)
        UpdateData(FALSE);
    EnableSheetButtons();
}

void CPropertyPageExportCSV::EnableSheetButtons()
{
    auto* pSheet = static_cast<CTreePropSheetExport*>(GetParent());
    if (pSheet == NULL)
        return;
    if (CWnd* pOK = pSheet->GetDlgItem(IDOK))
        pOK->EnableWindow(TRUE);
    // The copy button has no window until the sheet's OnInitDialog has created it, after the base
    // class's part, so each access from a page tests for it.
    if (pSheet->m_btnKopieren.m_hWnd != NULL)
        pSheet->m_btnKopieren.EnableWindow(TRUE);
}

// Sets both button texts again, because the graphics page changes them while it is active.
BOOL CPropertyPageExportCSV::OnSetActive()
{
    auto* pSheet = static_cast<CTreePropSheetExport*>(GetParent());
    if (CWnd* pOK = pSheet->GetDlgItem(IDOK))
        pOK->SetWindowText(CStringEx(572));
    if (pSheet->m_btnKopieren.m_hWnd != NULL)
        pSheet->m_btnKopieren.SetWindowText(CStringEx(574));
    EnableSheetButtons();
    // A cancelled folder choice on the graphics page leaves this flag TRUE with the sheet still
    // open. WaehleZiel tests it before the kind, so without the reset a CSV export would ask for a
    // folder.
    pSheet->m_bProTeilnehmer = FALSE;
    return CTreeExtResizablePropertyPage::OnSetActive();
}

void CPropertyPageExportCSV::ApplyToSheet(CTreePropSheetExport* pSheet)
{
    LiesEinstellungen();
    // The setter's answer decides whether the document is marked as modified.
    if (m_pDoc->GetDocDaten()->SetCSVExportEinstellungen(m_Einstellungen))
        m_pDoc->SetModifiedFlag(TRUE);
    // Kind 1 is the CSV file; kinds 2 to 4 come from the graphics page.
    pSheet->m_nExportArt = 1;
    pSheet->m_strDateiname = Vorschlag(m_pDoc, m_nMessungID, -1, 0);
}

BOOL CPropertyPageExportCSV::CopyToClipboard()
{
    LiesEinstellungen();
    if (m_pDoc->GetDocDaten()->SetCSVExportEinstellungen(m_Einstellungen))
        m_pDoc->SetModifiedFlag(TRUE);
    char szOrdner[MAX_PATH], szDatei[MAX_PATH];
    // With 0 as its number GetTempFileName creates the file as well as naming it. It therefore
    // exists from here on, and the DeleteFileA below runs whether writing and reading worked or
    // not.
    if (::GetTempPathA(MAX_PATH, szOrdner) == 0 || ::GetTempFileNameA(szOrdner, "VELK", 0, szDatei) == 0)
        return FALSE;
    CCSVDatei datei;
    CString strText;
    // A write that failed copies nothing: the temporary file would hold part
    // of the text or none, and the clipboard keeps what the user had there.
    BOOL bOK = datei.Write(szDatei, m_pDoc, m_nMessungID);
    if (bOK) {
        CFile f;
        bOK = f.Open(szDatei, CFile::modeRead | CFile::shareDenyNone);
        if (bOK) {
            const UINT n = static_cast<UINT>(f.GetLength());
            f.Read(strText.GetBuffer(n), n);
            // The length is passed because CFile reads plain bytes and adds no terminator that
            // ReleaseBuffer could search for.
            strText.ReleaseBuffer(n);
            f.Close();
        }
    }
    ::DeleteFileA(szDatei);
    if (!bOK)
        return FALSE;
    // CF_TEXT needs a terminating zero and the clipboard needs a movable block. The extra byte is
    // zero through GMEM_ZEROINIT: for 10 characters the block has 11 bytes, of which the copy
    // below fills 10.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, strText.GetLength() + 1);
    if (h == NULL)
        return FALSE;
    memcpy(::GlobalLock(h), (LPCTSTR)strText, strText.GetLength());
    ::GlobalUnlock(h);
    return PutOnClipboard(this, CF_TEXT, h, [](HANDLE hBlock) { ::GlobalFree(hBlock); });
}

/////////////////////////////////////////////////////////////////////////////
// Graphics page

namespace {

// The options of the graphics export: view 3 logical and physical signal,
// view 4 online trigger, logical and physical signal.
enum
{
    // The values are indices into the options' adw array: 0 and 1 serve kind 3, 2 to 4 serve kind
    // 4. Each kind thus keeps its own choice of logical and physical signal.
    OPT3_LOGISCH,
    OPT3_PHYSIKALISCH,
    OPT4_ONLINETRIGGER,
    OPT4_LOGISCH,
    OPT4_PHYSIKALISCH
};

// One row of the area combo: nText is the string of the list entry, nKurz the string set as its
// checked text, and nOption the index of the option that the check mark stands for.
struct BEREICH
{
    UINT nText;
    UINT nKurz;
    int nOption;
};

// The area items of kind 3 and kind 4; nullptr/0 for the others.
const BEREICH* Bereiche(int nArt, int& nAnzahl)
{
    static const BEREICH s_aOszi[] = {{579, 580, OPT3_LOGISCH}, {577, 578, OPT3_PHYSIKALISCH}};
    static const BEREICH s_aOnline[] = {
        {581, 582, OPT4_ONLINETRIGGER}, {579, 580, OPT4_LOGISCH}, {577, 578, OPT4_PHYSIKALISCH}};
    // For other kinds the count is 0, so the callers' loops do not run and never touch the null
    // pointer. The position of a row is also its index in the combo.
    nAnzahl = nArt == 3 ? 2 : nArt == 4 ? 3 : 0;
    return nArt == 3 ? s_aOszi : nArt == 4 ? s_aOnline : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CPropertyPageExportGrafik, CTreeExtResizablePropertyPage)

BEGIN_MESSAGE_MAP(CPropertyPageExportGrafik, CTreeExtResizablePropertyPage)
ON_CONTROL(CBN_SELCHANGE, 1069, OnMessungChanged)
ON_CONTROL(CBN_SELCHANGE, 1070, OnTeilnehmerChanged)
ON_CONTROL(CBN_SELCHANGE, 1071, OnBereichChanged)
END_MESSAGE_MAP()

CPropertyPageExportGrafik::CPropertyPageExportGrafik()
    : CTreeExtResizablePropertyPage(337), m_pDoc(ModellDokument()), m_nArt(0), m_nMessungID(-1), m_nTeilnehmer(-1)
{
    memset(&m_Optionen, 0, sizeof(m_Optionen));
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CPropertyPageExportGrafik::DoDataExchange(CDataExchange* pDX)
{
    CTreeExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, 1069, m_comboMessung);
    DDX_Control(pDX, 1295, m_wndTeilnehmerText);
    DDX_Control(pDX, 1307, m_wndMessungText);
    DDX_Control(pDX, 1070, m_comboTeilnehmer);
    DDX_Control(pDX, 1183, m_wndOptionen);
    DDX_Control(pDX, 1184, m_wndVorschauLinie);
    DDX_Control(pDX, 1299, m_wndBereichText);
    DDX_Control(pDX, 1071, m_comboBereich);
    DDX_Control(pDX, 1297, m_wndVorschau);
}

BOOL CPropertyPageExportGrafik::OnInitDialog()
{
    CTreeExtResizablePropertyPage::OnInitDialog();
    auto* pSheet = static_cast<CTreePropSheetExport*>(GetParent());
    CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    // May follow the base class call, unlike on the CSV page, because DoDataExchange here only
    // binds controls and carries no option values.
    m_Optionen = pDaten->GetGrafikExportEinstellungen();
    FuelleMessungen(m_pDoc, m_comboMessung, GetDlgItem(1307), pSheet->m_nGespeicherteMessungID);
    pDaten->InitTeilnehmerAuswahl(&m_comboTeilnehmer);
    pDaten->FillTeilnehmerAuswahl(&m_comboTeilnehmer, TRUE, CStringEx(590));
    // The first entry is the fallback if the recorded node is not in the list.
    m_comboTeilnehmer.SetCurSel(0);
    for (int i = 0; i < m_comboTeilnehmer.GetCount(); i++)
        if (m_comboTeilnehmer.GetItemValue(i) == pSheet->m_nGespeicherterTeilnehmer)
            m_comboTeilnehmer.SetCurSel(i);
    // Index -1 means the height of the combo's closed field, not of a list entry.
    m_comboBereich.SetItemHeight(-1, 15);
    m_comboBereich.SetTextMode(1);
    m_comboBereich.SetSeparator(" + ");
    OnMessungChanged();
    OnTeilnehmerChanged();
    return TRUE;
}

// Takes over the chosen measurement and derives the export kind from its type. If there is no
// selection, the measurement is not found or its type lies outside 1 to 3, m_nArt keeps its
// previous value.
void CPropertyPageExportGrafik::OnMessungChanged()
{
    const int nSel = m_comboMessung.GetCurSel();
    m_nMessungID = nSel >= 0 ? m_comboMessung.GetItemValue(nSel) : -1;
    CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    if (m_hWnd != NULL) {
        pDaten->UpdateMessungsartControls(&m_comboTeilnehmer, GetDlgItem(1295), static_cast<DWORD>(m_nMessungID));
        OnTeilnehmerChanged();
    }
    _STRUCT_MESSUNG_INTERN messung;
    if (m_nMessungID != -1 && pDaten->GetMessungenListe()->GetMessungByID(static_cast<DWORD>(m_nMessungID), messung)) {
        // Both tables are indexed by the measurement type; entry 0 only fills the gap. Type 1
        // gives kind 2 and view 1, type 2 gives kind 3 and view 3, type 3 gives kind 4 and view 4.
        static const int anArt[4] = {0, 2, 3, 4};
        static const int anAnsicht[4] = {0, 1, 3, 4};
        if (messung.nArt >= 1 && messung.nArt <= 3) {
            m_nArt = anArt[messung.nArt];
            pDaten->GetMessungenListe()->SetAktuelleMessungID(anAnsicht[messung.nArt],
                                                              static_cast<DWORD>(m_nMessungID));
        }
    }
    // The preview follows once the area combo holds the new kind's items: it
    // shows the combo's text, which is the previous kind's before.
    if (m_hWnd != NULL) {
        FuelleBereich();
        UpdateVorschau();
        UpdateControls();
    }
}

void CPropertyPageExportGrafik::OnTeilnehmerChanged()
{
    const int nSel = m_comboTeilnehmer.GetCurSel();
    // -1 stands for no single node; with kind 3 IsAlleTeilnehmer reads it as the export of all
    // nodes into a folder.
    m_nTeilnehmer = nSel >= 0 ? m_comboTeilnehmer.GetItemValue(nSel) : -1;
    // The queries in UpdateControls take no node number, so the document's selection is set before
    // they run.
    m_pDoc->GetDocDaten()->GetTeilnehmerListe()->SetSelIndex(m_nTeilnehmer);
    UpdateVorschau();
    UpdateControls();
}

void CPropertyPageExportGrafik::FuelleBereich()
{
    // Rebuilds the entries from m_Optionen, so the check marks of a kind survive a change to
    // another measurement and back.
    m_comboBereich.ResetContent();
    int nAnzahl = 0;
    const BEREICH* pBereiche = Bereiche(m_nArt, nAnzahl);
    for (int i = 0; i < nAnzahl; i++) {
        const int n = m_comboBereich.AddString(CStringEx(pBereiche[i].nText));
        m_comboBereich.SetItemCheckedText(n, CStringEx(pBereiche[i].nKurz));
        // Item data 1 means checked and 0 unchecked; OnBereichChanged reads it the same way.
        m_comboBereich.SetItemData(n, m_Optionen.adw[pBereiche[i].nOption] != 0 ? 1 : 0);
    }
    m_comboBereich.SetCurSel(nAnzahl > 0 ? 0 : -1);
}

void CPropertyPageExportGrafik::OnBereichChanged()
{
    int nAnzahl = 0;
    const BEREICH* pBereiche = Bereiche(m_nArt, nAnzahl);
    // Entry i is taken as row i of the table, which holds only as long as the combo keeps the
    // order in which FuelleBereich added the strings.
    for (int i = 0; i < nAnzahl && i < m_comboBereich.GetCount(); i++)
        m_Optionen.adw[pBereiche[i].nOption] = m_comboBereich.GetItemData(i) == 1 ? 1 : 0;
    // The project gets the options only with OK or the copy button.
    UpdateVorschau();
    UpdateControls();
}

void CPropertyPageExportGrafik::SpeichereOptionen()
{
    if (m_pDoc->GetDocDaten()->SetGrafikExportEinstellungen(m_Optionen))
        m_pDoc->SetModifiedFlag(TRUE);
}

// Offers the buttons only if the document has data for the kind and at least one area is checked.
// Before any measurement has set a kind, m_nArt is 0, both conditions stay FALSE and the buttons
// are disabled.
void CPropertyPageExportGrafik::UpdateControls()
{
    if (m_hWnd == NULL)
        return;
    BOOL bDaten = FALSE, bGewaehlt = FALSE;
    const DWORD* adw = m_Optionen.adw;
    switch (m_nArt) {
        case 2:
            bDaten = m_pDoc->CanExportQualitaetswert(TRUE);
            // Kind 2 has no areas to check, so the choice counts as made; the combo is disabled
            // for it below.
            bGewaehlt = TRUE;
            break;
        case 3:
            bDaten = m_pDoc->HasStoerabstandDatenEinTeilnehmer(TRUE);
            bGewaehlt = adw[OPT3_LOGISCH] || adw[OPT3_PHYSIKALISCH];
            break;
        case 4:
            bDaten = m_pDoc->CanExportOnlineTrigger(TRUE);
            bGewaehlt = adw[OPT4_ONLINETRIGGER] || adw[OPT4_LOGISCH] || adw[OPT4_PHYSIKALISCH];
            break;
        default: break;
    }
    m_wndBereichText.EnableWindow(bDaten && m_nArt != 2);
    m_comboBereich.EnableWindow(bDaten && m_nArt != 2);
    auto* pSheet = static_cast<CTreePropSheetExport*>(GetParent());
    if (CWnd* pOK = pSheet->GetDlgItem(IDOK)) {
        // The text follows the mode, since OK leads to a folder choice for all nodes and to a file
        // name otherwise.
        pOK->SetWindowText(CStringEx(IsAlleTeilnehmer() ? 592 : 571));
        pOK->EnableWindow(bDaten && bGewaehlt);
    }
    // CopyToClipboard produces a single bitmap, so copying is not offered for all nodes.
    if (pSheet->m_btnKopieren.m_hWnd != NULL)
        pSheet->m_btnKopieren.EnableWindow(bDaten && bGewaehlt && !IsAlleTeilnehmer());
}

void CPropertyPageExportGrafik::UpdateVorschau()
{
    // The preview is bound last in DoDataExchange; once it has a window, the area combo read below
    // has one too.
    if (m_wndVorschau.GetSafeHwnd() == NULL)
        return;
    CString strBereich;
    m_comboBereich.GetWindowTextOfChecks(strBereich);
    m_wndVorschau.SetContent(m_pDoc, m_nMessungID, m_nTeilnehmer, m_nArt, m_Optionen, strBereich);
}

BOOL CPropertyPageExportGrafik::OnSetActive()
{
    auto* pSheet = static_cast<CTreePropSheetExport*>(GetParent());
    if (pSheet->m_btnKopieren.m_hWnd != NULL)
        pSheet->m_btnKopieren.SetWindowText(CStringEx(575));
    UpdateControls();
    return CTreeExtResizablePropertyPage::OnSetActive();
}

void CPropertyPageExportGrafik::ApplyToSheet(CTreePropSheetExport* pSheet)
{
    // Indexed by kind: kind 3, for example, takes string 742 as the title in the proposed name.
    // Kinds without an entry pass 0, which leaves the title out.
    static const UINT anTitel[5] = {0, 0, 734, 742, 749};
    SpeichereOptionen();
    pSheet->m_nExportArt = m_nArt;
    pSheet->m_strDateiname =
        Vorschlag(m_pDoc, m_nMessungID, m_nTeilnehmer, (m_nArt >= 2 && m_nArt <= 4) ? anTitel[m_nArt] : 0);
    pSheet->m_bProTeilnehmer = IsAlleTeilnehmer();
}

BOOL CPropertyPageExportGrafik::CopyToClipboard()
{
    SpeichereOptionen();
    if (g_pfnExportGrafik == NULL)
        return FALSE;
    // The view gives the graphic's size, then draws it into a bitmap of that size.
    CRect rect(0, 0, 0, 0);
    // With no file name and no device context this call only fills rect; an empty size means there
    // is nothing to copy.
    g_pfnExportGrafik(m_pDoc, m_nArt, m_nMessungID, m_nTeilnehmer, CString(), NULL, &rect);
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    CClientDC dc(this);
    CDC dcBild;
    if (!dcBild.CreateCompatibleDC(&dc))
        return FALSE;
    // The bitmap is made compatible with the window's context, not with dcBild: a new memory
    // context holds a monochrome bitmap, and one made from it would have no colours.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(dc.m_hDC, rect.Width(), rect.Height());
    if (hBitmap == NULL)
        return FALSE;
    {
        // The inner block deselects the bitmap before it goes to the clipboard, which must not
        // receive a bitmap that is still selected into a context.
        CScopedSelect bild(dcBild.m_hDC, hBitmap);
        g_pfnExportGrafik(m_pDoc, m_nArt, m_nMessungID, m_nTeilnehmer, CString(), &dcBild, NULL);
    }
    return PutOnClipboard(this, CF_BITMAP, hBitmap, [](HANDLE hBild) { ::DeleteObject(hBild); });
}

/////////////////////////////////////////////////////////////////////////////
// Sheet

IMPLEMENT_DYNAMIC(CTreePropSheetExport, CTreePropSheet)

BEGIN_MESSAGE_MAP(CTreePropSheetExport, CTreePropSheet)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDC_EXPORT_KOPIEREN, OnCopyToClipboard)
END_MESSAGE_MAP()

CTreePropSheetExport::CTreePropSheetExport(CWnd* pParent, int nSeite)
    : CTreePropSheet("", pParent, nSeite), m_nAnsicht(0), m_nGespeicherteMessungID(-1),
      m_nGespeicherterTeilnehmer(-1), m_nExportArt(1),
      m_bProTeilnehmer(FALSE), m_pTypen(CExportGrafikTypes::g_pAppTypen), m_pDoc(ModellDokument())
{
    // The order of the calls gives the page numbers that nSeite selects: 0 is the CSV page, 1 the
    // graphics page.
    AddPage(&m_SeiteCSV);
    AddPage(&m_SeiteGrafik);
    m_psh.dwFlags &= ~PSH_HASHELP;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    SetPageIconById(&m_SeiteCSV, 340);
    SetPageIconById(&m_SeiteGrafik, 339);
    SetTreeViewMode(TRUE, TRUE, TRUE);
}

// Puts back the current measurement of view m_nAnsicht and the selected node, then refreshes the
// views. The values come from SetAusgabe; until it has run they are view 0 and -1.
CTreePropSheetExport::~CTreePropSheetExport()
{
    if (m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL) {
        m_pDoc->GetDocDaten()->GetMessungenListe()->SetAktuelleMessungID(m_nAnsicht,
                                                                         static_cast<DWORD>(m_nGespeicherteMessungID));
        m_pDoc->GetDocDaten()->GetTeilnehmerListe()->SetSelIndex(m_nGespeicherterTeilnehmer);
        // The output measurement that the CSV page chose stays chosen.
        m_pDoc->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    }
}

INT_PTR CTreePropSheetExport::SetAusgabe(int nAnsicht)
{
    m_nAnsicht = nAnsicht;
    // Has to be recorded before DoModal, because the pages preselect these values in their
    // OnInitDialog and change the document's selection from then on.
    m_nGespeicherteMessungID =
        static_cast<int>(m_pDoc->GetDocDaten()->GetMessungenListe()->GetAktuelleMessungID(nAnsicht));
    m_nGespeicherterTeilnehmer = m_pDoc->GetDocDaten()->GetTeilnehmerListe()->GetSelIndex();
    m_nExportArt = 1;
    return DoModal();
}

BOOL CTreePropSheetExport::OnInitDialog()
{
    BOOL bResult = CTreePropSheet::OnInitDialog();
    SetWindowText(CStringEx(570));
    CWnd* pOK = GetDlgItem(IDOK);
    if (pOK != NULL) {
        CRect rect;
        pOK->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, while SetWindowPos and Create expect those of
        // the sheet's client area.
        ScreenToClient(&rect);
        // Both places are derived from the original OK rectangle. With left 300 and right 375 the
        // copy button runs from 40 to 235, and OK moves to 241 with width 135, which leaves a gap
        // of 6 and keeps the right edge almost in place.
        const CRect rectKopieren(rect.left - 260, rect.top, rect.right - 140, rect.bottom);
        pOK->SetWindowPos(NULL, rect.left - 59, rect.top, rect.Width() + 60, rect.Height(), SWP_NOZORDER);
        m_btnKopieren.Create(CStringEx(574), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rectKopieren, this,
                             IDC_EXPORT_KOPIEREN);
        // A button created in code starts with the system font, unlike those from the dialog
        // template.
        m_btnKopieren.SetFont(GetFont());
    }
    return bResult;
}

BOOL (*g_pfnExportZielWaehlen)(CTreePropSheetExport* pSheet, CString& strZiel) = NULL;

// Writes strZiel only when a destination was chosen. It is a folder when m_bProTeilnehmer is set
// and a file path otherwise, which is how Exportiere takes it.
BOOL CTreePropSheetExport::WaehleZiel(CString& strZiel)
{
    if (g_pfnExportZielWaehlen != NULL)
        return g_pfnExportZielWaehlen(this, strZiel);
    if (m_bProTeilnehmer) {
        CFolderBrowserTypen typen(m_pTypen);
        IFolderBrowserTypes* pAlt = CFolderBrowser::g_pExportTypes;
        // The adapter lives on the stack, so the global pointer must be set back before this block
        // ends, or it would point to a destroyed object.
        CFolderBrowser::g_pExportTypes = &typen;
        CFolderBrowser browser(this);
        const BOOL bGewaehlt = browser.Browse();
        CFolderBrowser::g_pExportTypes = pAlt;
        if (bGewaehlt)
            strZiel = browser.m_strPath;
        return bGewaehlt;
    }
    CString strFilter, strErweiterung;
    int nIndex = 0;
    if (m_nExportArt == 1) {
        strFilter = CStringEx(757);
        strErweiterung = ".csv";
    } else {
        strFilter = m_pTypen->GetFilter();
        strErweiterung = m_pTypen->GetCurrent();
        // The dialog counts filters from 1 and the list from 0: the third type has index 2 and
        // goes in as 3, and 3 - 1 gives 2 again after the dialog. The 0 kept for CSV selects no
        // particular filter.
        nIndex = m_pTypen->GetCurrentIndex() + 1;
    }
    // The platform puts the dot before the default extension itself.
    CFileDialog dlg(FALSE, strErweiterung.Mid(1), m_strDateiname.Left(MAX_PATH - 1),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, strFilter, this);
    dlg.m_ofn.nFilterIndex = nIndex;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strZiel = dlg.GetPathName();
    // The chosen filter becomes the current type, so the next export starts with it. CSV must not
    // do this, as its filter index does not refer to this list.
    if (m_nExportArt != 1)
        m_pTypen->SetCurrent(static_cast<int>(dlg.m_ofn.nFilterIndex) - 1);
    return TRUE;
}

// Expects the kind, folder mode and type that ApplyToSheet and WaehleZiel have set. If the needed
// function pointer is NULL, the && ends the expression and the answer is FALSE.
BOOL CTreePropSheetExport::Exportiere(const CString& strZiel)
{
    if (m_nExportArt == 1)
        return VELKExportCSV(m_pDoc, strZiel);
    if (m_nExportArt == 3 && m_bProTeilnehmer)
        return g_pfnExportOsziGrafikenAlleTeilnehmer != NULL
               && g_pfnExportOsziGrafikenAlleTeilnehmer(m_pDoc, m_SeiteGrafik.GetMessungID(), strZiel,
                                                        m_pTypen->GetCurrent());
    return g_pfnExportGrafik != NULL
           && g_pfnExportGrafik(m_pDoc, m_nExportArt, m_SeiteGrafik.GetMessungID(), m_SeiteGrafik.GetTeilnehmer(),
                                strZiel, NULL, NULL);
}

void CTreePropSheetExport::OnOK()
{
    // The window handle is tested first because a page that was never opened has no window. Only
    // the visible page applies its values, so the other one cannot overwrite the kind.
    if (m_SeiteCSV.m_hWnd != NULL && m_SeiteCSV.IsWindowVisible())
        m_SeiteCSV.ApplyToSheet(this);
    if (m_SeiteGrafik.m_hWnd != NULL && m_SeiteGrafik.IsWindowVisible())
        m_SeiteGrafik.ApplyToSheet(this);
    CString strZiel;
    // Cancelling leaves the sheet open with its settings, though the page's options are already
    // stored in the project.
    if (!WaehleZiel(strZiel))
        return;
    if (!Exportiere(strZiel)) {
        // Indexed by kind, with a separate text for the export of all nodes: a failed kind 3
        // export shows string 190 for one file and 209 for a folder.
        static const UINT anMeldung[5] = {0, 186, 188, 190, 194};
        const UINT nMeldung = m_nExportArt == 3 && m_bProTeilnehmer
                                  ? 209
                                  : anMeldung[m_nExportArt >= 1 && m_nExportArt <= 4 ? m_nExportArt : 1];
        CString strText;
        // The text receives the current extension without its dot, for example "bmp" for ".bmp".
        strText.Format(CStringEx(nMeldung), (LPCTSTR)m_pTypen->GetCurrent().Mid(1));
        MessageBox(strText, CStringEx(192), MB_ICONEXCLAMATION | MB_OK);
    }
    // Reached after a failed export too, so the sheet closes once the message has been confirmed.
    EndDialog(IDOK);
}

// The sheet stays open after copying, and the page's answer is not evaluated, so a failed copy
// shows no message.
void CTreePropSheetExport::OnCopyToClipboard()
{
    if (m_SeiteCSV.m_hWnd != NULL && m_SeiteCSV.IsWindowVisible())
        m_SeiteCSV.CopyToClipboard();
    if (m_SeiteGrafik.m_hWnd != NULL && m_SeiteGrafik.IsWindowVisible())
        m_SeiteGrafik.CopyToClipboard();
}
