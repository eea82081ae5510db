/*
 * Lets the user edit which standard identifiers the controller accepts, through two mask and value
 * filters or by moving identifiers between two lists. Edits, bit buttons and lists are views of
 * one working copy, m_Config with m_bFilterActive. A change goes into the copy first; then
 * RebuildIdLists derives the lists where needed and the controls are refreshed. OnCommand and
 * OnNotify dispatch the events themselves. OnApply writes the copy into the document and posts the
 * filter order to the controller.
 */
#include <afx.h>
#include <afxwin.h>

#include "canmonitor/CANMonitorRxDocOptions2.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorTxView.h"

namespace {

// Bit button of bit b (0 to 10) of filter f (0, 1): ids 1000 + 2b + f, the
// rows at y 64 and 102, bit 0 rightmost at x 180.
const int kBitButtonFirst = 1000;
// The last button is bit 10 of filter 1: 1000 + 2 * 10 + 1.
const int kBitButtonLast = 1021;

// Bit 3 of filter 1 gives 1007. OnBitButton reverses this with 7 % 2 = 1 for the filter and 7 / 2
// = 3 for the bit, so both must change together.
int BitButtonId(int nFilter, int nBit)
{
    return kBitButtonFirst + 2 * nBit + nFilter;
}

// Returns a reference, as does Value below, so that callers change m_Config through it.
WORD& Mask(_STRUCT_CANCONTROLLER_CONFIG& c, int nFilter)
{
    return nFilter == 0 ? c.wMask1 : c.wMask2;
}

WORD& Value(_STRUCT_CANCONTROLLER_CONFIG& c, int nFilter)
{
    return nFilter == 0 ? c.wValue1 : c.wValue2;
}

// The order carries meaning: index / 2 is the filter and index % 2 is 0 for the mask, 1 for the
// value. Index 2 is thus the mask of filter 1. The initial values in OnInitDialog use the same
// order.
const int kFilterEdits[4] = {IDC_CANMON_FLT_MASK1, IDC_CANMON_FLT_VALUE1, IDC_CANMON_FLT_MASK2, IDC_CANMON_FLT_VALUE2};

int FilterEditIndex(int nID)
{
    for (int i = 0; i < 4; ++i)
        if (kFilterEdits[i] == nID)
            return i;
    return -1;
}

} // namespace

// m_bFilling starts TRUE so that change notices sent while the dialog is being built are ignored
// until OnInitDialog has loaded the settings.
CCANMonitorRxDocOptions2::CCANMonitorRxDocOptions2(CCANMonitorRxDoc* pDoc)
    : CTreeExtResizablePropertyPage(IDD_CANMON_RXOPT_FILTER), m_bFilterActive(FALSE), m_pDoc(pDoc), m_bFilling(TRUE)
{
    memset(&m_Config, 0, sizeof(m_Config));
}

BOOL CCANMonitorRxDocOptions2::OnInitDialog()
{
    CTreeExtResizablePropertyPage::OnInitDialog();
    m_lineConfig.SubclassDlgItem(IDC_CANMON_FLT_CONFIG, this);
    for (int f = 0; f < 2; ++f)
        for (int b = 0; b <= 10; ++b) {
            const int nID = BitButtonId(f, b);
            // Placed in pixels, 14 wide at a step of 13, so that neighbours share a border. Bit 10
            // ends up leftmost at x 50, which gives the usual order of binary digits.
            CRect rc(180 - 13 * b, f == 0 ? 64 : 102, 180 - 13 * b + 14, (f == 0 ? 64 : 102) + 17);
            m_abtnBits[nID - kBitButtonFirst].Create("X", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rc, this, nID);
            m_abtnBits[nID - kBitButtonFirst].SetFont(GetFont());
        }
    const UINT kMove[4][2] = {{IDC_CANMON_FLT_ACCEPT, IDI_CANMON_ACCEPT},
                              {IDC_CANMON_FLT_FILTEROUT, IDI_CANMON_FILTEROUT},
                              {IDC_CANMON_FLT_FILTEROUT_ALL, IDI_CANMON_FILTEROUT_ALL},
                              {IDC_CANMON_FLT_ACCEPT_ALL, IDI_CANMON_ACCEPT_ALL}};
    for (int i = 0; i < 4; ++i) {
        m_abtnMove[i].SubclassDlgItem(kMove[i][0], this);
        m_abtnMove[i].SetIconResource(kMove[i][1], CButtonTheme::ICON_LEFT);
    }
    m_listFiltered.SubclassDlgItem(IDC_CANMON_FLT_FILTERED, this);
    m_listAccepted.SubclassDlgItem(IDC_CANMON_FLT_ACCEPTED, this);
    for (CListCtrl* pList : {&m_listFiltered, &m_listAccepted}) {
        pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        pList->InsertColumn(0, "ID", LVCFMT_LEFT, 55);
    }
    CCANMonitorRxDocDaten* pDaten = m_pDoc->m_pDaten;
    m_bFilterActive = pDaten->m_bFilterActive;
    m_Config = pDaten->m_Config;
    // Hexadecimal, three digits, at most the largest standard identifier.
    const WORD awWerte[4] = {m_Config.wMask1, m_Config.wValue1, m_Config.wMask2, m_Config.wValue2};
    for (int i = 0; i < 4; ++i) {
        CEditReplace& edit = m_aeditFilter[i];
        edit.SubclassDlgItem(kFilterEdits[i], this);
        edit.SetMode(CEditReplace::MODE_HEX, FALSE);
        edit.SetLimitText(3);
        edit.SetMin(0);
        edit.SetMax(0x7FF);
        edit.SetValue(awWerte[i], FALSE);
    }
    ShowBitButtons(0);
    ShowBitButtons(1);
    // Cleared only after the edits hold their values; from here on a change notice counts as input
    // by the user.
    m_bFilling = FALSE;
    CheckDlgButton(IDC_CANMON_FLT_ACTIVE, m_bFilterActive ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CANMON_FLT_FILTER1, m_Config.bFilter1 == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CANMON_FLT_FILTER2, m_Config.bFilter2 == 1 ? BST_CHECKED : BST_UNCHECKED);
    RebuildIdLists();
    UpdateControls();
    return TRUE;
}

// Outside list mode the acceptance table is computed from the filters and overwritten here; in
// list mode the table itself is the source and stays as it is. Each identifier goes into exactly
// one of the two arrays, in ascending order.
void CCANMonitorRxDocOptions2::RebuildIdLists()
{
    m_arrFiltered.clear();
    m_arrAccepted.clear();
    // 2048 covers the standard identifiers 0 to 0x7FF.
    for (UINT n = 0; n < 2048; ++n) {
        if (m_Config.bListMode != 1)
            m_Config.abAccept[n] = CANControllerIsAccepted(m_Config, n) ? 1 : 0;
        (m_Config.abAccept[n] == 1 ? m_arrAccepted : m_arrFiltered).push_back((WORD)n);
    }
    if (m_listFiltered.GetSafeHwnd() != NULL) {
        // Only the row count is set, as the text is fetched through OnNotify. LVSICF_NOSCROLL
        // keeps the scroll position, and the Invalidate calls redraw rows whose identifier changed
        // while the count stayed the same.
        m_listFiltered.SetItemCountEx((int)m_arrFiltered.size(), LVSICF_NOSCROLL);
        m_listAccepted.SetItemCountEx((int)m_arrAccepted.size(), LVSICF_NOSCROLL);
        m_listFiltered.Invalidate();
        m_listAccepted.Invalidate();
    }
}

void CCANMonitorRxDocOptions2::UpdateControls()
{
    // Everything but the main switch depends on it; the fields of a filter also need that filter
    // to be on.
    const BOOL f = m_bFilterActive;
    const BOOL e1 = f && m_Config.bFilter1 == 1;
    const BOOL e2 = f && m_Config.bFilter2 == 1;
    auto enable = [this](int nID, BOOL b) {
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(b);
    };
    CheckDlgButton(IDC_CANMON_FLT_FILTER1, m_Config.bFilter1 == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CANMON_FLT_FILTER2, m_Config.bFilter2 == 1 ? BST_CHECKED : BST_UNCHECKED);
    enable(IDC_CANMON_FLT_FILTER1, f);
    for (int nID : {IDC_CANMON_FLT_MASK1, IDC_CANMON_FLT_VALUE1, IDC_CANMON_FLT_FILTER2})
        enable(nID, e1);
    for (int nID : {IDC_CANMON_FLT_OR, IDC_CANMON_FLT_MASK2, IDC_CANMON_FLT_VALUE2})
        enable(nID, e2);
    for (int b = 0; b <= 10; ++b) {
        enable(BitButtonId(0, b), e1);
        enable(BitButtonId(1, b), e2);
    }
    // These use the array sizes, so the lists must be rebuilt before this method is called.
    enable(IDC_CANMON_FLT_FILTEROUT_ALL, f && !m_arrAccepted.empty());
    enable(IDC_CANMON_FLT_ACCEPT_ALL, f && !m_arrFiltered.empty());
    enable(IDC_CANMON_FLT_ACCEPT, f && m_listFiltered.GetSelectedCount() > 0);
    enable(IDC_CANMON_FLT_FILTEROUT, f && m_listAccepted.GetSelectedCount() > 0);
}

// A clear mask bit shows X, a set one shows the value bit. Mask 0x7FE with value 0x120 gives X at
// bit 0, 1 at bits 5 and 8, and 0 at the others.
void CCANMonitorRxDocOptions2::ShowBitButtons(int nFilter)
{
    const WORD wMask = Mask(m_Config, nFilter), wValue = Value(m_Config, nFilter);
    for (int b = 0; b <= 10; ++b) {
        CButton& btn = m_abtnBits[BitButtonId(nFilter, b) - kBitButtonFirst];
        if (btn.GetSafeHwnd() != NULL)
            btn.SetWindowText(((wMask >> b) & 1) == 0 ? "X" : ((wValue >> b) & 1) ? "1" : "0");
    }
}

// bRebuild is FALSE only for the main switch, which leaves the filters and the table untouched.
void CCANMonitorRxDocOptions2::Changed(BOOL bRebuild)
{
    if (bRebuild)
        RebuildIdLists();
    UpdateControls();
    SetModified(TRUE);
}

// nID must be one of the four filter edits, since the index is used without a check; OnCommand
// tests this first.
void CCANMonitorRxDocOptions2::OnMaskOrValueChange(int nID)
{
    if (m_bFilling)
        return;
    const int nEdit = FilterEditIndex(nID);
    const int nFilter = nEdit / 2;
    WORD& w = nEdit % 2 == 0 ? Mask(m_Config, nFilter) : Value(m_Config, nFilter);
    const WORD wNew = (WORD)m_aeditFilter[nEdit].GetValue();
    if (wNew == w)
        return;
    w = wNew;
    ShowBitButtons(nFilter);
    RebuildIdLists();
    SetModified(TRUE);
}

void CCANMonitorRxDocOptions2::OnBitButton(int nID)
{
    const int nFilter = (nID - kBitButtonFirst) % 2;
    const int nBit = (nID - kBitButtonFirst) / 2;
    CButton& btn = m_abtnBits[nID - kBitButtonFirst];
    CString str;
    btn.GetWindowText(str);
    // X -> 0 -> 1 -> X
    const CString strNew = str == "X" ? "0" : str == "0" ? "1" : "X";
    WORD& wMask = Mask(m_Config, nFilter);
    WORD& wValue = Value(m_Config, nFilter);
    const WORD wBit = (WORD)(1u << nBit);
    // A fixed digit sets the mask bit and X clears it. X also clears the value bit, so no value
    // bit of this button stays behind under a clear mask bit. Bit 4 going from 0 to 1 keeps mask
    // bit 0x10 and adds 0x10 to the value.
    wMask = (WORD)(strNew != "X" ? wMask | wBit : wMask & ~wBit);
    wValue = (WORD)(strNew == "1" ? wValue | wBit : wValue & ~wBit);
    // Keeps the notices of the two edits from running OnMaskOrValueChange between the two writes.
    m_bFilling = TRUE;
    m_aeditFilter[2 * nFilter].SetValue(wMask, FALSE);
    m_aeditFilter[2 * nFilter + 1].SetValue(wValue, FALSE);
    m_bFilling = FALSE;
    btn.SetWindowText(strNew);
    Changed(TRUE);
}

void CCANMonitorRxDocOptions2::MoveSelected(CListCtrl& list, const std::vector<WORD>& arrIds, BYTE bAccept)
{
    // Switches to list mode first, because otherwise the rebuild would replace the moved entries
    // with the result of the filters.
    m_Config.bListMode = 1;
    m_Config.bFilter1 = m_Config.bFilter2 = 0;
    // Row numbers are valid only while arrIds is unchanged. It refers to one of the arrays that
    // the rebuild refills, so the rebuild comes after the loop.
    for (int n = list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = list.GetNextItem(n, LVNI_SELECTED))
        if (n < (int)arrIds.size())
            m_Config.abAccept[arrIds[n]] = bAccept;
    // Index -1 addresses all rows. The selection belongs to row numbers, which stand for other
    // identifiers after the rebuild.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    Changed(TRUE);
}

// Handled here and not in a message map because the bit buttons are recognised by a number range
// and the edits by a table. TRUE ends the processing; other commands go on to the base class.
BOOL CCANMonitorRxDocOptions2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nCode == EN_CHANGE) {
        if (FilterEditIndex(nID) >= 0) {
            OnMaskOrValueChange(nID);
            return TRUE;
        }
    } else if (nCode == BN_CLICKED) {
        if (nID >= kBitButtonFirst && nID <= kBitButtonLast) {
            OnBitButton(nID);
            return TRUE;
        }
        switch (nID) {
            case IDC_CANMON_FLT_ACTIVE: {
                const BOOL b = IsDlgButtonChecked(IDC_CANMON_FLT_ACTIVE) == BST_CHECKED;
                if (b != m_bFilterActive) {
                    m_bFilterActive = b;
                    Changed(FALSE);
                }
                return TRUE;
            }
            case IDC_CANMON_FLT_FILTER1:
                m_Config.bFilter1 = IsDlgButtonChecked(IDC_CANMON_FLT_FILTER1) == BST_CHECKED ? 1 : 0;
                m_Config.bFilter2 = IsDlgButtonChecked(IDC_CANMON_FLT_FILTER2) == BST_CHECKED ? 1 : 0;
                // Using filter 1 leaves list mode, so the rebuild replaces identifiers moved by
                // hand with the result of the filters.
                m_Config.bListMode = 0;
                // The second filter is offered only together with the first, so it goes off with
                // it.
                if (m_Config.bFilter1 == 0)
                    m_Config.bFilter2 = 0;
                Changed(TRUE);
                return TRUE;
            case IDC_CANMON_FLT_FILTER2:
                m_Config.bFilter2 = IsDlgButtonChecked(IDC_CANMON_FLT_FILTER2) == BST_CHECKED ? 1 : 0;
                Changed(TRUE);
                return TRUE;
            case IDC_CANMON_FLT_ACCEPT_ALL:
            case IDC_CANMON_FLT_FILTEROUT_ALL: {
                const BOOL bAccept = nID == IDC_CANMON_FLT_ACCEPT_ALL;
                // Filtering out everything needs list mode, so that the zeroed table survives the
                // rebuild. Accepting everything leaves list mode, and the rebuild computes the
                // table with both filters off.
                m_Config.bListMode = bAccept ? 0 : 1;
                m_Config.bFilter1 = m_Config.bFilter2 = 0;
                memset(m_Config.abAccept, bAccept ? 1 : 0, sizeof(m_Config.abAccept));
                Changed(TRUE);
                return TRUE;
            }
            case IDC_CANMON_FLT_ACCEPT: MoveSelected(m_listFiltered, m_arrFiltered, 1); return TRUE;
            case IDC_CANMON_FLT_FILTEROUT: MoveSelected(m_listAccepted, m_arrAccepted, 0); return TRUE;
        }
    }
    return CTreeExtResizablePropertyPage::OnCommand(wParam, lParam);
}

BOOL CCANMonitorRxDocOptions2::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = (const NMHDR*)lParam;
    if (pHdr->idFrom == IDC_CANMON_FLT_FILTERED || pHdr->idFrom == IDC_CANMON_FLT_ACCEPTED) {
        const std::vector<WORD>& arr = pHdr->idFrom == IDC_CANMON_FLT_FILTERED ? m_arrFiltered : m_arrAccepted;
        // The lists ask for their text row by row; the row number is the index into the matching
        // array. The range check covers a request for a row that no longer exists.
        if (pHdr->code == LVN_GETDISPINFO) {
            NMLVDISPINFO* pInfo = (NMLVDISPINFO*)lParam;
            const int n = pInfo->item.iItem;
            if ((pInfo->item.mask & LVIF_TEXT) != 0 && n >= 0 && n < (int)arr.size()) {
                // "7 FF": a blank after the first of the three digits.
                CString str;
                // The low byte keeps two digits, so identifier 5 appears as "0 05".
                str.Format("%X %02X", arr[n] >> 8, arr[n] & 0xFF);
                lstrcpyn(pInfo->item.pszText, str, pInfo->item.cchTextMax);
            }
            *pResult = 0;
            return TRUE;
        }
        // A list that holds no items of its own reports a range selection through
        // LVN_ODSTATECHANGED, so both codes are needed.
        if (pHdr->code == LVN_ITEMCHANGED || pHdr->code == LVN_ODSTATECHANGED) {
            CListCtrl& list = pHdr->idFrom == IDC_CANMON_FLT_FILTERED ? m_listFiltered : m_listAccepted;
            if (list.GetSelectedCount() > 0)
                UpdateControls();
        }
    }
    return CTreeExtResizablePropertyPage::OnNotify(wParam, lParam, pResult);
}

BOOL CCANMonitorRxDocOptions2::OnApply()
{
    CCANMonitorRxDocDaten* pDaten = m_pDoc->m_pDaten;
    // Compares the whole structure byte by byte, so the controller gets no order when nothing
    // changed.
    if (m_bFilterActive != pDaten->m_bFilterActive || memcmp(&m_Config, &pDaten->m_Config, sizeof(m_Config)) != 0) {
        pDaten->m_bFilterActive = m_bFilterActive;
        pDaten->m_Config = m_Config;
        m_pDoc->SetModifiedFlag(TRUE);
        _STRUCT_CANCONTROLLER_SETCONFIG block;
        // Builds the block from the document, so the two assignments above must come first.
        pDaten->MakeSetConfig(CANCONTROLLER_ORDER_FILTER, block);
        CANMonitorPostControllerOrder(block);
        POSITION pos = m_pDoc->GetFirstViewPosition();
        // A document without a view has no frame to refresh, and the update below is then skipped.
        CView* pView = pos != NULL ? m_pDoc->GetNextView(pos) : NULL;
        if (CWnd* pFrame = pView != NULL ? pView->GetParentFrame() : NULL)
            pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    return CTreeExtResizablePropertyPage::OnApply();
}
