/*
 * Runs the receive options sheet with its general and trigger pages. The general page keeps its
 * value in the edit alone, while the trigger page works on a copy, m_Trigger and two radix flags,
 * which its handlers change and OnApply hands to the store. m_bFilling silences the edit handlers
 * while the page itself writes into the edits. Handlers report changes through SetModified so that
 * the sheet offers Apply. The static pattern and identifier helpers use no page state, so they
 * work for a caller without a page.
 */
#include <afx.h>
#include <afxwin.h>

#include "canmonitor/CANMonitorRxDocOptions.h"
#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorUtil.h"
#include "base/StringEx.h"

namespace {

// Largest 11-bit identifier of a standard CAN frame, 2047; the extended limit below is the largest
// 29-bit one, 536870911.
const DWORD kMaxStandardID = 0x7FF;
const DWORD kMaxExtendedID = 0x1FFFFFFF;

// Must match the eight groups of the masks in ShowPattern and the bytes a caller supplies, since
// both pattern helpers run over this many without a check.
const int kPatternEditGroups = 8;

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorRxDocOptions1

BEGIN_MESSAGE_MAP(CCANMonitorRxDocOptions1, CTreeExtResizablePropertyPage)
ON_CONTROL(EN_CHANGE, IDC_CANMON_OPT_MAXCOUNT, OnChangeMaxCount)
END_MESSAGE_MAP()

CCANMonitorRxDocOptions1::CCANMonitorRxDocOptions1(CCANMonitorRxDoc* pDoc)
    : CTreeExtResizablePropertyPage(IDD_CANMON_RXOPT_GENERAL), m_pDoc(pDoc)
{}

BOOL CCANMonitorRxDocOptions1::OnInitDialog()
{
    CTreeExtResizablePropertyPage::OnInitDialog();
    m_editMaxCount.SubclassDlgItem(IDC_CANMON_OPT_MAXCOUNT, this);
    m_editMaxCount.SetMode(CEditReplace::MODE_DEZ, TRUE);
    m_editMaxCount.SetLimitText(6);
    // The default length is also the smallest one accepted; OnApply tests the same two bounds
    // again.
    m_editMaxCount.SetMin(CANRX_MAXCOUNT_DEFAULT);
    m_editMaxCount.SetMax(CANRX_MAXCOUNT_LIMIT);
    m_editMaxCount.SetValue(m_pDoc->m_pDaten->m_pListe->GetMaxCount(), FALSE);
    return TRUE;
}

// The handle test covers notices that arrive before the edit is subclassed. Comparing with the
// store keeps the first SetValue in OnInitDialog from marking the page as changed.
void CCANMonitorRxDocOptions1::OnChangeMaxCount()
{
    if (m_editMaxCount.GetSafeHwnd() != NULL && m_editMaxCount.GetValue() != m_pDoc->m_pDaten->m_pListe->GetMaxCount())
        SetModified(TRUE);
}

// A length outside the bounds is dropped without a message and the page still applies. The
// document becomes modified only when SetMaxCount reports success.
BOOL CCANMonitorRxDocOptions1::OnApply()
{
    DWORD n = m_editMaxCount.GetValue();
    if (n >= CANRX_MAXCOUNT_DEFAULT && n <= CANRX_MAXCOUNT_LIMIT && m_pDoc->m_pDaten->m_pListe->SetMaxCount(n))
        m_pDoc->SetModifiedFlag(TRUE);
    return CTreeExtResizablePropertyPage::OnApply();
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorRxDocOptions3

BEGIN_MESSAGE_MAP(CCANMonitorRxDocOptions3, CTreeExtResizablePropertyPage)
ON_CONTROL(BN_CLICKED, IDC_CANMON_TRG_ENABLE, OnEnableClicked)
ON_CONTROL(CBN_SELCHANGE, IDC_CANMON_TRG_IN, OnTriggerInChange)
ON_CONTROL(EN_CHANGE, IDC_CANMON_TRG_ID, OnChangeID)
ON_CONTROL(EN_CHANGE, IDC_CANMON_TRG_PATTERN, OnChangePattern)
ON_CONTROL(EN_CHANGE, IDC_CANMON_TRG_POSTCOUNT, OnChangePostCount)
ON_CONTROL(CBN_SELCHANGE, IDC_CANMON_TRG_ACTION, OnActionChange)
ON_CONTROL(BN_CLICKED, IDC_CANMON_TRG_STANDARD, OnIDTypeClicked)
ON_CONTROL(BN_CLICKED, IDC_CANMON_TRG_EXTENDED, OnIDTypeClicked)
ON_CONTROL(BN_CLICKED, IDC_CANMON_TRG_HEX, OnFormatClicked)
ON_CONTROL(BN_CLICKED, IDC_CANMON_TRG_DEC, OnFormatClicked)
END_MESSAGE_MAP()

CCANMonitorRxDocOptions3::CCANMonitorRxDocOptions3(CCANMonitorRxDoc* pDoc)
    : CTreeExtResizablePropertyPage(IDD_CANMON_RXOPT_TRIGGER), m_pDoc(pDoc), m_bFilling(FALSE), m_bCANIDHex(TRUE),
      m_bDataHex(TRUE)
{
    memset(&m_Trigger, 0, sizeof(m_Trigger));
}

// Fetched through the document on each call, so the page keeps no pointer of its own that could go
// stale.
CCANMonitorRxMessageListe* CCANMonitorRxDocOptions3::Store() const
{
    return m_pDoc->m_pDaten->m_pListe;
}

BOOL CCANMonitorRxDocOptions3::OnInitDialog()
{
    CTreeExtResizablePropertyPage::OnInitDialog();
    // While this is set the edit handlers return at once, so filling the controls cannot overwrite
    // m_Trigger. OnTriggerInChange reads it the other way round: it then runs even when the mode
    // is unchanged, which the first layout needs.
    m_bFilling = TRUE;
    Store()->GetTrigger(&m_Trigger);
    m_bCANIDHex = Store()->IsCANIDHex();
    m_bDataHex = Store()->IsDataHex();
    CheckDlgButton(IDC_CANMON_TRG_ENABLE, m_Trigger.bEnable ? BST_CHECKED : BST_UNCHECKED);

    m_lineConfig.SubclassDlgItem(IDC_CANMON_TRG_LINE_CONFIG, this);
    m_lineBehavior.SubclassDlgItem(IDC_CANMON_TRG_LINE_BEHAVIOR, this);
    m_editID.SubclassDlgItem(IDC_CANMON_TRG_ID, this);
    m_editPattern.SubclassDlgItem(IDC_CANMON_TRG_PATTERN, this);
    m_editPostCount.SubclassDlgItem(IDC_CANMON_TRG_POSTCOUNT, this);
    m_comboTriggerIn.SubclassDlgItem(IDC_CANMON_TRG_IN, this);
    m_comboAction.SubclassDlgItem(IDC_CANMON_TRG_ACTION, this);

    m_editID.ModifyStyle(0, ES_UPPERCASE);
    m_editPattern.ModifyStyle(0, ES_UPPERCASE);
    SetupIDEdit();
    m_editPattern.SetPromptChar('x');
    m_editPattern.SetInsertMode(FALSE);
    ShowPattern();

    m_comboTriggerIn.SetItemHeight(0, 15);
    FillTriggerInCombo();
    // Called by hand because SetCurSel sends no CBN_SELCHANGE; it shows the edit that fits the
    // mode and hides the other.
    OnTriggerInChange();
    m_bFilling = FALSE;
    CheckRadioButton(IDC_CANMON_TRG_STANDARD, IDC_CANMON_TRG_EXTENDED,
                     m_Trigger.bExtended ? IDC_CANMON_TRG_EXTENDED : IDC_CANMON_TRG_STANDARD);

    m_imageList.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    for (UINT nIcon : {IDI_CANMON_STOP_RECEIVING, IDI_CANMON_STOP_CONTROLLER})
        canmon::AddIcon(m_imageList, nIcon);
    m_comboAction.SetImageList(&m_imageList);
    m_comboAction.SetItemHeight(0, 16);
    // The position in this table is the value kept in nAction: 0 stops receiving, 1 stops the
    // controller. The icons were added in the same order, so i serves as icon index too.
    // Reordering the entries or sorting the combo box would change the meaning of stored triggers.
    const UINT kActions[2] = {IDS_CANMON_ACTION_STOP_RECEIVING, IDS_CANMON_ACTION_STOP_CONTROLLER};
    for (int i = 0; i < 2; ++i) {
        int n = m_comboAction.AddString(CStringEx(kActions[i]));
        m_comboAction.SetItemIcon(n, i);
    }
    m_comboAction.SetCurSel((int)m_Trigger.nAction);
    UpdateControls();
    return TRUE;
}

void CCANMonitorRxDocOptions3::SetupIDEdit()
{
    // The page takes back the value the edit holds, which may be lower than the one passed in.
    m_Trigger.nID = SetupIDEdit(m_editID, m_bCANIDHex, m_Trigger.bExtended, m_Trigger.nID);
}

// Sets format, digit limit and range before the value, so that the value is shown under the new
// rules. With nID 0x12345 and bExtended FALSE the edit shows 7FF and the result is 2047.
DWORD CCANMonitorRxDocOptions3::SetupIDEdit(CEditReplace& edit, BOOL bHex, BOOL bExtended, DWORD nID,
                                            BOOL bVariableLength)
{
    // Only the first two branches use bVariableLength; the decimal extended format is set up in
    // full by SetFormat.
    if (bHex)
        edit.SetMode(CEditReplace::MODE_HEX, bVariableLength);
    else if (!bExtended)
        edit.SetMode(CEditReplace::MODE_DEZ, bVariableLength);
    else
        edit.SetFormat("0123456789", CEditReplace::MODE_DEZ, 3, TRUE, ' ', '0', FALSE);
    // 0x7FF needs three hexadecimal or four decimal digits, 0x1FFFFFFF eight or nine, so the text
    // limit depends on both type and radix.
    const DWORD nMax = bExtended ? kMaxExtendedID : kMaxStandardID;
    edit.SetLimitText(canmon::GetDigitCount(nMax, bHex ? 16 : 10));
    edit.SetMin(0);
    edit.SetMax(nMax);
    // An extended identifier switched to standard: the highest standard one
    // (the edit alone would cut its digits to the limit). The edit sends no
    // change notice for it, so the caller takes the value shown here, or the
    // trigger or search would keep an identifier no standard frame has.
    edit.SetValue(nID < nMax ? nID : nMax, FALSE);
    return edit.GetValue();
}

// Bytes count as given only until nPatternBytes of them were printed; the rest appear as
// wildcards. The bytes 11, wildcard, 22 with a count of 2 give "11 XX 22 XX XX XX XX XX" in
// hexadecimal. A zeroed trigger has the count 0 and so shows only wildcards, not eight zeros.
CString CCANMonitorRxDocOptions3::FormatPattern(const BYTE* pPattern, int nPatternBytes, BOOL bHex)
{
    CString strText, str;
    int nGiven = nPatternBytes;
    for (int i = 0; i < kPatternEditGroups; ++i) {
        if (pPattern[i] != CANRX_WILDCARD && nGiven > 0) {
            str.Format(bHex ? "%02X " : "%03d ", pPattern[i]);
            --nGiven;
        } else
            str = bHex ? "XX " : "XXX ";
        strText += str;
    }
    // Drops the last blank, which leaves 23 characters in hexadecimal or 31 in decimal, the
    // lengths of the masks in ShowPattern.
    return strText.Left(strText.GetLength() - 1);
}

// Goes on after a mixed group, so that all eight bytes and the count are set even when the result
// is FALSE.
BOOL CCANMonitorRxDocOptions3::ParsePattern(const CString& strText, BOOL bHex, BYTE* pPattern, BYTE& nPatternBytes)
{
    const int nDigits = bHex ? 2 : 3;
    BOOL bValid = TRUE;
    nPatternBytes = 0;
    for (int i = 0; i < kPatternEditGroups; ++i) {
        // Groups are found by position, not by searching for blanks: group 2 starts at character 6
        // in hexadecimal and at 8 in decimal. The text must therefore keep its fixed width.
        CString strGroup = strText.Mid(i * (nDigits + 1), nDigits);
        int nX = 0;
        for (int c = 0; c < strGroup.GetLength(); ++c)
            if (strGroup[c] == 'X')
                ++nX;
        // One X is enough to make the group a wildcard. "1X" is stored as a wildcard too, but
        // makes the whole pattern invalid.
        if (nX > 0) {
            pPattern[i] = CANRX_WILDCARD;
            if (nX != nDigits)
                bValid = FALSE;
            continue;
        }
        // A decimal group above 255 keeps its value modulo 256.
        unsigned int n = 0;
        // On an empty group sscanf writes nothing, so n stays 0 and the group counts as a given
        // byte 0.
        sscanf(strGroup, bHex ? "%X" : "%u", &n);
        pPattern[i] = (BYTE)n;
        ++nPatternBytes;
    }
    return bValid;
}

void CCANMonitorRxDocOptions3::ShowPattern()
{
    // The edit's own change notifications while it is rewritten would read a
    // half-written pattern; the callers read it once it is complete.
    BOOL bFilling = m_bFilling;
    m_bFilling = TRUE;
    m_editPattern.SetPromptChar('X');
    m_editPattern.SetMask(m_bDataHex ? "HH HH HH HH HH HH HH HH" : "### ### ### ### ### ### ### ###");
    m_editPattern.SetInputText(FormatPattern(m_Trigger.abPattern, m_Trigger.nPatternBytes, m_bDataHex), 0, TRUE);
    m_editPattern.SetPromptChar('x');
    // Restored and not simply cleared, because OnInitDialog calls this in the middle of its own
    // filling.
    m_bFilling = bFilling;
}

// Rebuilt whenever a radix changes, because the entries name it. Each entry carries its mode as
// item value, which OnTriggerInChange reads; the selection at the end relies on the identifier
// entry being added first.
void CCANMonitorRxDocOptions3::FillTriggerInCombo()
{
    m_comboTriggerIn.ResetContent();
    int n = m_comboTriggerIn.AddString(CStringEx(m_bCANIDHex ? IDS_CANMON_CANID_HEX : IDS_CANMON_CANID_DEZ));
    m_comboTriggerIn.SetItemValue(n, CANRX_TRIGGER_ID);
    n = m_comboTriggerIn.AddString(CStringEx(m_bDataHex ? IDS_CANMON_DATA_HEX : IDS_CANMON_DATA_DEZ));
    m_comboTriggerIn.SetItemValue(n, CANRX_TRIGGER_DATA);
    m_comboTriggerIn.SetCurSel(m_Trigger.nMode == CANRX_TRIGGER_ID ? 0 : 1);
}

void CCANMonitorRxDocOptions3::UpdateControls()
{
    const BOOL bEnable = m_Trigger.bEnable;
    for (int nID : {IDC_CANMON_TRG_LABEL_WHAT, IDC_CANMON_TRG_LABEL_IN, IDC_CANMON_TRG_LABEL_TELEGRAMS,
                    IDC_CANMON_TRG_LABEL_AFTER, IDC_CANMON_TRG_IN, IDC_CANMON_TRG_ACTION, IDC_CANMON_TRG_ID,
                    IDC_CANMON_TRG_PATTERN, IDC_CANMON_TRG_POSTCOUNT, IDC_CANMON_TRG_HEX, IDC_CANMON_TRG_DEC})
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(bEnable);
    // The identifier type matters only when the trigger looks at identifiers, so these two also
    // depend on the mode.
    for (int nID : {IDC_CANMON_TRG_STANDARD, IDC_CANMON_TRG_EXTENDED})
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(bEnable && m_Trigger.nMode == CANRX_TRIGGER_ID);
}

void CCANMonitorRxDocOptions3::OnEnableClicked()
{
    BOOL b = IsDlgButtonChecked(IDC_CANMON_TRG_ENABLE) == BST_CHECKED;
    if (b == m_Trigger.bEnable)
        return;
    m_Trigger.bEnable = b;
    UpdateControls();
    SetModified(TRUE);
}

void CCANMonitorRxDocOptions3::OnTriggerInChange()
{
    int nSel = m_comboTriggerIn.GetCurSel();
    // GetCurSel returns -1 when nothing is selected, for example after ResetContent.
    if (nSel < 0)
        return;
    DWORD nMode = (DWORD)m_comboTriggerIn.GetItemValue(nSel);
    if (!m_bFilling && nMode == m_Trigger.nMode)
        return;
    m_Trigger.nMode = nMode;
    const BOOL bID = nMode == CANRX_TRIGGER_ID;
    m_editID.ShowWindow(bID ? SW_SHOW : SW_HIDE);
    m_editPattern.ShowWindow(bID ? SW_HIDE : SW_SHOW);
    // One pair of radio buttons serves both modes, while each mode keeps its own radix, so the
    // pair must be set again on a change of mode.
    CheckRadioButton(IDC_CANMON_TRG_HEX, IDC_CANMON_TRG_DEC,
                     (bID ? m_bCANIDHex : m_bDataHex) ? IDC_CANMON_TRG_HEX : IDC_CANMON_TRG_DEC);
    // Reads the pattern again so that the OK button matches what the edit now shows; during
    // filling this call returns at once.
    if (!bID)
        OnChangePattern();
    SetModified(TRUE);
    UpdateControls();
}

void CCANMonitorRxDocOptions3::OnChangeID()
{
    if (m_bFilling || m_editID.GetSafeHwnd() == NULL)
        return;
    DWORD n = m_editID.GetValue();
    if (n != m_Trigger.nID) {
        m_Trigger.nID = n;
        SetModified(TRUE);
    }
}

void CCANMonitorRxDocOptions3::OnChangePattern()
{
    if (m_bFilling || m_editPattern.GetSafeHwnd() == NULL)
        return;
    CString strText;
    m_editPattern.GetWindowText(strText);
    // m_Trigger is updated even when the pattern is invalid. The disabled OK button and the
    // withdrawn change mark below keep the user from applying it in that state.
    const BOOL bValid = ParsePattern(strText, m_bDataHex, m_Trigger.abPattern, m_Trigger.nPatternBytes);
    if (CWnd* pOK = GetParent() != NULL ? GetParent()->GetDlgItem(IDOK) : NULL)
        pOK->EnableWindow(bValid);
    SetModified(bValid);
}

void CCANMonitorRxDocOptions3::OnChangePostCount()
{
    if (m_bFilling || m_editPostCount.GetSafeHwnd() == NULL)
        return;
    DWORD n = m_editPostCount.GetValue();
    if (n != m_Trigger.nPostCount) {
        m_Trigger.nPostCount = n;
        SetModified(TRUE);
    }
}

void CCANMonitorRxDocOptions3::OnActionChange()
{
    int nSel = m_comboAction.GetCurSel();
    if (nSel >= 0 && (DWORD)nSel != m_Trigger.nAction) {
        // The index is stored directly, as OnInitDialog adds the entries in the order of the
        // action values.
        m_Trigger.nAction = (DWORD)nSel;
        SetModified(TRUE);
    }
}

void CCANMonitorRxDocOptions3::OnIDTypeClicked()
{
    BOOL b = IsDlgButtonChecked(IDC_CANMON_TRG_STANDARD) != BST_CHECKED;
    if (b == m_Trigger.bExtended)
        return;
    m_Trigger.bExtended = b;
    // Must follow the new bExtended, from which it takes the range. An extended 0x800 becomes
    // 0x7FF on the change to standard.
    SetupIDEdit();
    SetModified(TRUE);
}

// Changes the radix of the current mode only; the other mode keeps its own. The numbers stay the
// same and only their text changes.
void CCANMonitorRxDocOptions3::OnFormatClicked()
{
    const BOOL bHex = IsDlgButtonChecked(IDC_CANMON_TRG_HEX) == BST_CHECKED;
    BOOL bChanged = FALSE;
    if (m_Trigger.nMode == CANRX_TRIGGER_ID) {
        bChanged = bHex != m_bCANIDHex;
        m_bCANIDHex = bHex;
        if (bChanged) {
            m_bFilling = TRUE;
            SetupIDEdit();
            m_bFilling = FALSE;
        }
    } else {
        bChanged = bHex != m_bDataHex;
        m_bDataHex = bHex;
        if (bChanged) {
            // The new radix must already be set, as both calls use it: a byte 0x1F is rewritten
            // from "1F" to "031" and read back as 31.
            ShowPattern();
            OnChangePattern();
        }
    }
    if (!bChanged)
        return;
    FillTriggerInCombo();
    SetModified(TRUE);
}

// Sets the range each time the page is shown, because applying the general page can change the
// length of the list. The largest count is one below that length: a list of 1000 allows 999, which
// takes three digits.
BOOL CCANMonitorRxDocOptions3::OnSetActive()
{
    m_bFilling = TRUE;
    const DWORD nMax = Store()->GetMaxCount() - 1;
    m_editPostCount.SetMode(CEditReplace::MODE_DEZ, TRUE);
    m_editPostCount.SetLimitText(canmon::GetDigitCount(nMax, 10));
    m_editPostCount.SetMin(0);
    m_editPostCount.SetMax(nMax);
    m_editPostCount.SetValue(m_Trigger.nPostCount, FALSE);
    m_bFilling = FALSE;
    return CTreeExtResizablePropertyPage::OnSetActive();
}

BOOL CCANMonitorRxDocOptions3::OnApply()
{
    CCANMonitorRxMessageListe* pStore = Store();
    BOOL bChanged = FALSE;
    // The trigger is armed again only if the store reports a change, so applying the page
    // unchanged leaves a running trigger alone.
    if (pStore->SetTrigger(&m_Trigger)) {
        bChanged = TRUE;
        // Set once an enabled trigger is taken over; applying a disabled one does not clear it.
        if (m_Trigger.bEnable)
            m_pDoc->m_pDaten->m_bTriggerApplied = 1;
        // DYNAMIC_DOWNCAST gives NULL for a missing frame or one of another class, and the status
        // is then skipped.
        if (CCANMonitorRxFrameWnd* pFrame = DYNAMIC_DOWNCAST(CCANMonitorRxFrameWnd, m_pDoc->GetFrame()))
            pFrame->ClearTriggerStatus();
        pStore->RearmTrigger(TRUE);
    }
    // The operator |= does not short-circuit, so the radix reaches the store even when the trigger
    // has already changed.
    bChanged |= pStore->SetCANIDHex(m_bCANIDHex);
    // Kept apart from bChanged because the document is told whether the data radix in particular
    // changed.
    const BOOL bDataRadixChanged = pStore->SetDataHex(m_bDataHex);
    if (bChanged || bDataRadixChanged)
        m_pDoc->OnDisplayFormatChanged(bDataRadixChanged);
    return CTreeExtResizablePropertyPage::OnApply();
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorRxDocOptions

CCANMonitorRxDocOptions::CCANMonitorRxDocOptions(CWnd* pParent, CCANMonitorRxDoc* pDoc, int nSelectPage)
    : CTreePropSheet(CStringEx(IDS_CANMON_OPTIONS_CAPTION), pParent, nSelectPage), m_Page1(pDoc), m_Page2(pDoc),
      m_Page3(pDoc)
{
    // Removes the Help button; the flag must be cleared before the sheet window is created.
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The order of the AddPage calls fixes the page indexes that nSelectPage uses: general 0,
    // filter 1, trigger 2.
    AddPage(&m_Page1);
    AddPage(&m_Page2);
    AddPage(&m_Page3);
    SetTreeViewMode(TRUE, TRUE, TRUE);
    SetTreeDefaultIconById(IDI_CANMON_OPTIONS_NODE);
    SetPageIconById(&m_Page1, IDI_CANMON_OPTIONS_GENERAL);
    SetPageIconById(&m_Page2, IDI_CANMON_OPTIONS_FILTER);
    SetPageIconById(&m_Page3, IDI_CANMON_TRIGGER);
}

BOOL CCANMonitorRxDocOptions::OnInitDialog()
{
    BOOL bResult = CTreePropSheet::OnInitDialog();
    // DT_SINGLELINE is left out, as DrawText would otherwise ignore the line breaks in the text.
    // DT_NOPREFIX shows an ampersand as it is.
    SetEmptyPageTextFormat(DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SetEmptyPageText(CString(_T("\n")) + CString(CStringEx(IDS_CANMON_OPTIONS_DOCUMENT)));
    return bResult;
}
