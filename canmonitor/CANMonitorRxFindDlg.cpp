/*
 * Edits a private copy of a search request that looks for either an identifier or a pattern of
 * eight data bytes. DoModal takes the copy in, OnInitDialog spreads it over the controls, the
 * handlers write each change straight back into m_Search, and GetSearch hands the result out. Both
 * edits send change messages while code fills them, so m_bInitialising keeps those from being read
 * as user input. Identifier and data each have their own radix; the one pair of radix buttons
 * shows and switches that of the kind now selected, through the document's message list when there
 * is one.
 */
#include <afx.h>
#include <afxwin.h>
#include <cctype>
#include <cstdio>

#include "canmonitor/CANMonitorRxFindDlg.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorRxDocOptions.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorUtil.h"
#include "base/StringEx.h"

namespace {

// Both numbers end up in nSearchIn, and the message list's FindItem compares that field with the
// literals 2 and 3, so they have to stay equal there.
const int kSearchID = 2;
const int kSearchData = 3;
const char kWildcard = 'X';
const char kPrompt = 'x';

// Both cases are needed: the edit shows an empty position as the lower-case prompt, while a typed
// letter arrives in upper case through ES_UPPERCASE. The letter is no hexadecimal digit, so it
// can't be confused with a value.
BOOL IsWildcardChar(char c)
{
    return c == 'X' || c == 'x';
}

} // namespace

IMPLEMENT_DYNAMIC(CCANMonitorRxFindDlg, CExtResizableDialog)

BEGIN_MESSAGE_MAP(CCANMonitorRxFindDlg, CExtResizableDialog)
ON_CONTROL(CBN_SELCHANGE, IDC_CANMON_FIND_IN, OnSelChangeSearchIn)
ON_CONTROL(EN_CHANGE, IDC_CANMON_FIND_ID, OnChangeID)
ON_CONTROL(EN_CHANGE, IDC_CANMON_FIND_DATA, OnChangeData)
ON_CONTROL(BN_CLICKED, IDC_CANMON_FIND_HEX, OnFormat)
ON_CONTROL(BN_CLICKED, IDC_CANMON_FIND_DEC, OnFormat)
ON_CONTROL(BN_CLICKED, IDC_CANMON_FIND_STD, OnIDType)
ON_CONTROL(BN_CLICKED, IDC_CANMON_FIND_EXT, OnIDType)
ON_CONTROL(BN_CLICKED, IDC_CANMON_FIND_UP, OnDirection)
ON_CONTROL(BN_CLICKED, IDC_CANMON_FIND_DOWN, OnDirection)
END_MESSAGE_MAP()

CCANMonitorRxFindDlg::CCANMonitorRxFindDlg()
    : CExtNCW<CExtResizableDialog>(IDD_CANMON_FIND, nullptr), m_bInitialising(TRUE), m_editData(""), m_pDoc(nullptr)
{
    // These values hold only until DoModal copies the caller's request over them.
    memset(&m_Search, 0, sizeof(m_Search));
    m_Search.bFromSelection = 1;
    m_Search.nSearchIn = kSearchID;
    m_Search.bIDHex = 1;
    m_Search.bDataHex = 1;
}

CCANMonitorRxFindDlg::~CCANMonitorRxFindDlg() {}

// Without a request no window opens. The flag is raised again on each call because OnInitDialog
// clears it, and the same object can be run more than once.
INT_PTR CCANMonitorRxFindDlg::DoModal(const _STRUCT_CANRX_SEARCH* pSearch)
{
    if (pSearch == nullptr)
        return IDABORT;
    m_bInitialising = TRUE;
    m_Search = *pSearch;
    return CExtNCW<CExtResizableDialog>::DoModal();
}

// The record follows the controls at once and not at OK, so after a cancel it also holds the edits
// made. The caller has to go by DoModal's result.
void CCANMonitorRxFindDlg::GetSearch(_STRUCT_CANRX_SEARCH* pSearch) const
{
    if (pSearch != nullptr)
        *pSearch = m_Search;
}

void CCANMonitorRxFindDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CANMON_FIND_GROUP_FORMAT, m_wndGroupFormat);
    DDX_Control(pDX, IDC_CANMON_FIND_GROUP_IDTYPE, m_wndGroupIDType);
    DDX_Control(pDX, IDC_CANMON_FIND_GROUP_DIRECTION, m_wndGroupDirection);
    DDX_Control(pDX, IDC_CANMON_FIND_LABEL_WHAT, m_wndLabelFind);
    DDX_Control(pDX, IDC_CANMON_FIND_LABEL_IN, m_wndLabelSearchIn);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_CANMON_FIND_IN, m_wndSearchIn);
    DDX_Control(pDX, IDC_CANMON_FIND_ID, m_editID);
    DDX_Control(pDX, IDC_CANMON_FIND_DATA, m_editData);
    DDX_Control(pDX, IDC_CANMON_FIND_HEX, m_btnHex);
    DDX_Control(pDX, IDC_CANMON_FIND_DEC, m_btnDec);
    DDX_Control(pDX, IDC_CANMON_FIND_STD, m_btnStandard);
    DDX_Control(pDX, IDC_CANMON_FIND_EXT, m_btnExtended);
    DDX_Control(pDX, IDC_CANMON_FIND_UP, m_btnUp);
    DDX_Control(pDX, IDC_CANMON_FIND_DOWN, m_btnDown);
}

// The base call comes first because it binds the controls through DoDataExchange. Both edits are
// filled before m_bInitialising is cleared, and FillCombo has to run before ShowSearchKind, which
// reads the combo's selection.
BOOL CCANMonitorRxFindDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    // A group box paints its whole inside and only spares the siblings above
    // it: the three go to the bottom of the Z order (in their order), below
    // their radio buttons, as the toolkit's own dialog subclassing puts them.
    for (UINT nBox : {1317u, 1318u, 1319u})
        if (CWnd* pBox = GetDlgItem(nBox))
            pBox->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_editID.ModifyStyle(0, ES_UPPERCASE);
    SetupIDEdit();
    m_editData.ModifyStyle(0, ES_UPPERCASE);
    m_editData.SetPromptChar(kPrompt, FALSE);
    m_editData.SetInsertMode(FALSE);
    FillDataEdit();
    m_bInitialising = FALSE;
    FillCombo();
    ShowSearchKind();
    m_btnStandard.SetCheck(m_Search.bExtended ? BST_UNCHECKED : BST_CHECKED);
    m_btnExtended.SetCheck(m_Search.bExtended ? BST_CHECKED : BST_UNCHECKED);
    m_btnUp.SetCheck(m_Search.bUpwards ? BST_CHECKED : BST_UNCHECKED);
    m_btnDown.SetCheck(m_Search.bUpwards ? BST_UNCHECKED : BST_CHECKED);
    return TRUE;
}

// Null when there is no document, no data object or no list; OnFormat then compares with the
// dialog's own record instead.
CCANMonitorRxMessageListe* CCANMonitorRxFindDlg::GetStore() const
{
    return m_pDoc != nullptr && m_pDoc->m_pDaten != nullptr ? m_pDoc->m_pDaten->m_pListe : nullptr;
}

void CCANMonitorRxFindDlg::SetupIDEdit()
{
    m_Search.nID =
        CCANMonitorRxDocOptions3::SetupIDEdit(m_editID, m_Search.bIDHex, m_Search.bExtended, m_Search.nID, FALSE);
}

// The fixed bytes as values, every other field as wildcard letters; with the
// wildcard letter as the prompt the letters become empty positions, shown
// with the lower-case prompt.
void CCANMonitorRxFindDlg::FillDataEdit()
{
    // Each field is two or three characters plus a blank, the spacing ParseDataEdit counts on.
    // Only the first nFixedBytes fixed bytes are shown as values, so a zeroed record with a count
    // of 0 comes up as wildcards throughout and not as eight zero bytes.
    m_editData.SetMask(m_Search.bDataHex ? "HH HH HH HH HH HH HH HH" : "### ### ### ### ### ### ### ###");
    CString strText, str;
    int nShown = 0;
    for (int i = 0; i < 8; i++) {
        if (m_Search.abPattern[i] != CANRX_WILDCARD && nShown < m_Search.nFixedBytes) {
            str.Format(m_Search.bDataHex ? "%02X " : "%03d ", m_Search.abPattern[i]);
            ++nShown;
        } else
            str = m_Search.bDataHex ? "XX " : "XXX ";
        strText += str;
    }
    strText.TrimRight();
    m_editData.SetPromptChar(kWildcard, FALSE);
    m_editData.SetInputText(strText, 0, TRUE);
    m_editData.SetPromptChar(kPrompt, TRUE);
}

// Cuts the text by position: field i starts at i * (nWidth + 1), so the third field begins at
// character 6 in hexadecimal and 8 in decimal. It rebuilds pattern and nFixedBytes from nothing on
// each call.
void CCANMonitorRxFindDlg::ParseDataEdit()
{
    CString strText;
    m_editData.GetWindowText(strText);
    const int nWidth = m_Search.bDataHex ? 2 : 3;
    BOOL bComplete = TRUE;
    m_Search.nFixedBytes = 0;
    for (int i = 0; i < 8; i++) {
        const CString strField = strText.Mid(i * (nWidth + 1), nWidth);
        int nWild = 0, nDigits = 0;
        for (int k = 0; k < strField.GetLength(); k++) {
            const char c = strField[k];
            if (IsWildcardChar(c))
                ++nWild;
            else if (m_Search.bDataHex ? isxdigit((unsigned char)c) != 0 : isdigit((unsigned char)c) != 0)
                ++nDigits;
        }
        // A field is complete when it is wholly wildcard or wholly digits. "1x" is neither, which
        // turns OK off.
        if (nWild != nWidth && nDigits != nWidth)
            bComplete = FALSE;
        // One wildcard makes the whole byte a wildcard; there is no matching of half bytes. Text
        // that ends early counts the same way.
        if (nWild > 0 || strField.GetLength() < nWidth) {
            m_Search.abPattern[i] = CANRX_WILDCARD;
            continue;
        }
        // A decimal field above 255 keeps its low eight bits.
        unsigned int nValue = 0;
        if (sscanf(strField, m_Search.bDataHex ? "%X" : "%d", &nValue) != 1)
            nValue = 0;
        // The cast does the cutting: 300 is stored as 44.
        m_Search.abPattern[i] = (BYTE)nValue;
        ++m_Search.nFixedBytes;
    }
    m_btnOK.EnableWindow(bComplete);
}

// The item texts name the radix, so the combo is filled again after each switch. The selection is
// set by position, which needs the identifier item to stay first.
void CCANMonitorRxFindDlg::FillCombo()
{
    m_wndSearchIn.ResetContent();
    int n = m_wndSearchIn.AddString(CStringEx(m_Search.bIDHex ? IDS_CANMON_CANID_HEX : IDS_CANMON_CANID_DEZ));
    m_wndSearchIn.SetItemData(n, kSearchID);
    n = m_wndSearchIn.AddString(CStringEx(m_Search.bDataHex ? IDS_CANMON_DATA_HEX : IDS_CANMON_DATA_DEZ));
    m_wndSearchIn.SetItemData(n, kSearchData);
    m_wndSearchIn.SetCurSel(m_Search.nSearchIn == kSearchID ? 0 : 1);
}

// Takes the kind from the combo, shows the edit that belongs to it and sets the radix buttons to
// that kind's own radix. Standard and extended only apply to identifiers.
void CCANMonitorRxFindDlg::ShowSearchKind()
{
    const int nSel = m_wndSearchIn.GetCurSel();
    if (nSel >= 0)
        m_Search.nSearchIn = (int)m_wndSearchIn.GetItemData(nSel);
    const BOOL bID = m_Search.nSearchIn == kSearchID;
    m_editID.ShowWindow(bID ? SW_SHOW : SW_HIDE);
    m_editData.ShowWindow(bID ? SW_HIDE : SW_SHOW);
    const BOOL bHex = bID ? m_Search.bIDHex : m_Search.bDataHex;
    m_btnHex.SetCheck(bHex ? BST_CHECKED : BST_UNCHECKED);
    m_btnDec.SetCheck(bHex ? BST_UNCHECKED : BST_CHECKED);
    m_btnStandard.EnableWindow(bID);
    m_btnExtended.EnableWindow(bID);
    // An incomplete data field turned the default button off; the identifier
    // search has no such field and gets it back.
    if (bID)
        m_btnOK.EnableWindow(TRUE);
    else
        ParseDataEdit();
}

void CCANMonitorRxFindDlg::OnSelChangeSearchIn()
{
    ShowSearchKind();
}

void CCANMonitorRxFindDlg::OnChangeID()
{
    if (!m_bInitialising)
        m_Search.nID = m_editID.GetValue();
}

void CCANMonitorRxFindDlg::OnChangeData()
{
    if (!m_bInitialising)
        ParseDataEdit();
}

// The dialog's radix is the list's display radix: a switch here switches
// the list's column too.
void CCANMonitorRxFindDlg::OnFormat()
{
    // A list store decides whether anything changed, since its radix may already differ from the
    // dialog's record. The record is brought in line in either case.
    const BOOL bHex = m_btnHex.GetCheck() == BST_CHECKED;
    CCANMonitorRxMessageListe* pStore = GetStore();
    BOOL bChanged;
    if (m_Search.nSearchIn == kSearchID) {
        bChanged = pStore != nullptr ? pStore->SetCANIDHex(bHex) : m_Search.bIDHex != bHex;
        m_Search.bIDHex = bHex;
        if (bChanged) {
            m_bInitialising = TRUE;
            SetupIDEdit();
            m_bInitialising = FALSE;
        }
    } else {
        bChanged = pStore != nullptr ? pStore->SetDataHex(bHex) : m_Search.bDataHex != bHex;
        m_Search.bDataHex = bHex;
        if (bChanged) {
            // Change messages are held off while mask and text are replaced: ParseDataEdit would
            // write the intermediate text into the pattern that FillDataEdit is still reading. It
            // is called once afterwards to set the count and the OK button.
            m_bInitialising = TRUE;
            FillDataEdit();
            m_bInitialising = FALSE;
            ParseDataEdit();
        }
    }
    if (!bChanged)
        return;
    FillCombo();
    if (m_pDoc != nullptr)
        m_pDoc->OnDisplayFormatChanged(m_Search.nSearchIn != kSearchID);
}

void CCANMonitorRxFindDlg::OnIDType()
{
    m_Search.bExtended = m_btnStandard.GetCheck() != BST_CHECKED;
    SetupIDEdit();
}

void CCANMonitorRxFindDlg::OnDirection()
{
    // The comparison yields exactly 0 or 1, the two values by which FindItem chooses its step.
    m_Search.bUpwards = m_btnUp.GetCheck() == BST_CHECKED;
}
