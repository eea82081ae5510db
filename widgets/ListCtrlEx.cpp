/*
 * Extends the toolkit's list control with cell editors, check boxes kept as row images, push
 * buttons drawn in cells and rows moved by dragging. m_arrSpalten runs parallel to the columns and
 * owns the hidden editor windows, which all rows of a column share. An edit goes from OnDblClick,
 * where the parent must agree, through BeginCellEdit to HideEditors, where the parent judges the
 * new text. A drag goes from OnBeginDrag through OnMouseMove and OnTimer to OnLButtonUp, or ends
 * in DragAbbrechen. Changes made by the control itself lower m_bEigeneNotifications, so that
 * OnItemChanged reports no selection change for them.
 */
#include "widgets/ListCtrlEx.h"

#include <afxgdiscope.h>
#include "widgets/UxThemeDLL.h"

#include <vssym32.h>

namespace {

// Used as a one-shot: the drag handlers kill the timer first and set it again only if the
// pointer's place calls for another tick.
const UINT c_nDragTimer = 1;

// Turns the list's own notifications off for the life of the object.
class CStilleNotifications
{
public:
    // The former value is kept instead of assuming TRUE, so a nested object puts back FALSE and
    // only the outermost one turns the messages on again.
    explicit CStilleNotifications(BOOL& bFlag) : m_bFlag(bFlag), m_bAlt(bFlag) { m_bFlag = FALSE; }
    ~CStilleNotifications() { m_bFlag = m_bAlt; }

private:
    // A reference to the list's own member: the object must not outlive the list.
    BOOL& m_bFlag;
    BOOL m_bAlt;
};

// An editor is shown when its own style says so (the list may stand in a
// window that is hidden itself).
BOOL IstGezeigt(const CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && (::GetWindowLongPtr(pWnd->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Takes over the object: the window is destroyed first, if it still exists, then the C++ object is
// freed. When the list's window has already gone, its child windows went with it and only the
// delete remains. NULL is accepted, since a column has at most one of the five editors.
void ZerstoereEditor(CWnd* pWnd)
{
    if (pWnd == NULL)
        return;
    if (pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd))
        pWnd->DestroyWindow();
    delete pWnd;
}

void ZerstoereEditoren(const CListCtrlEx::_STRUCT_COLUMN_SETTINGS& s)
{
    ZerstoereEditor(s.pEdit);
    ZerstoereEditor(s.pReplace);
    ZerstoereEditor(s.pMasked);
    ZerstoereEditor(s.pCombo);
    ZerstoereEditor(s.pButton);
}

} // namespace

// The double click uses the _EX form, so that its handler can return FALSE and let the
// notification go on to the parent. The other reflected notifications end here for an MFC parent,
// which is why selection and button clicks are reported by messages of the control's own. The
// editors are children of the list, so their focus and selection notifications arrive in this map.
BEGIN_MESSAGE_MAP(CListCtrlEx, CExtListCtrl)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClick)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
ON_WM_SYSCOLORCHANGE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_CONTROL(CBN_SELCHANGE, CListCtrlEx::IDC_EDITOR_COMBO, OnComboEnde)
ON_CONTROL(CBN_SELENDCANCEL, CListCtrlEx::IDC_EDITOR_COMBO, OnComboEnde)
ON_CONTROL(CBN_KILLFOCUS, CListCtrlEx::IDC_EDITOR_COMBO, OnComboEnde)
ON_CONTROL(EN_KILLFOCUS, CListCtrlEx::IDC_EDITOR_EDIT, OnEditKillFocus)
ON_CONTROL(EN_KILLFOCUS, CListCtrlEx::IDC_EDITOR_REPLACE, OnEditKillFocus)
ON_CONTROL(EN_KILLFOCUS, CListCtrlEx::IDC_EDITOR_MASKED, OnEditKillFocus)
END_MESSAGE_MAP()

CListCtrlEx::CListCtrlEx()
    : m_bDragEnabled(TRUE), m_nFokusItem(-1), m_bFokusVerlust(FALSE), m_bCheckBoxen(FALSE), m_nDragTextSpalte(0),
      m_nDragQuelle(-1), m_nDropZiel(-1), m_nLetztesHover(-1), m_nDropLinie(0), m_nZeilenHoehe(0), m_bDragModus(FALSE),
      m_nDragTimer(0), m_nEditSpalte(-1), m_nEditItem(-1), m_ptLetzteNachricht(0, 0), m_bEigeneNotifications(TRUE),
      m_nHeaderHoehe(0), m_nButtonItem(-1), m_nButtonSpalte(-1)
{
    memset(&m_LabelEdit, 0, sizeof(m_LabelEdit));
    // A header click goes to the parent, which sorts its own data.
    m_bSortEnabled = false;
}

CListCtrlEx::~CListCtrlEx()
{
    m_CheckImages.DeleteImageList();
    for (int i = 0; i < m_arrSpalten.GetSize(); i++)
        ZerstoereEditoren(m_arrSpalten[i]);
    m_arrSpalten.RemoveAll();
}

void CListCtrlEx::PreSubclassWindow()
{
    // A window being created is set up when it has become a list (WM_CREATE).
    if (::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0) != 0) {
        // Reached when a list that already exists is subclassed, such as one from a dialog
        // template. The built-in label editing is switched off because the control opens its own
        // editors.
        SetExtendedStyle(LVS_EX_FULLROWSELECT);
        ModifyStyle(LVS_EDITLABELS, 0);
    }
    // The editors get a font of their own, copied through LOGFONT, so it does not depend on the
    // life of the list's font. If no font can be read, as may happen while the window is still
    // being created, Tahoma is used.
    if (m_EditorFont.GetSafeHandle() == NULL) {
        CFont* pFont = GetFont();
        LOGFONT lf;
        if (pFont != NULL && pFont->GetSafeHandle() != NULL && pFont->GetLogFont(&lf))
            m_EditorFont.CreateFontIndirect(&lf);
        else
            m_EditorFont.CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
    }
    CreateCheckBoxImages();
    CExtListCtrl::PreSubclassWindow();
}

LRESULT CListCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE: {
            // The base class goes first, because the styles can only be set on a list that exists.
            // A result of -1 means creation failed and is passed on untouched.
            LRESULT lResult = CExtListCtrl::WindowProc(message, wParam, lParam);
            if (lResult != -1) {
                SetExtendedStyle(LVS_EX_FULLROWSELECT);
                ModifyStyle(LVS_EDITLABELS, 0);
            }
            return lResult;
        }
        case WM_HSCROLL:
        // An open editor would stay in place while the cells move under it, so scrolling ends the
        // edit and drops its text.
        case WM_VSCROLL: HideEditors(TRUE); break;
        case WM_NOTIFY: {
            // A click on a column heading goes on to the parent, which sorts.
            NMHDR* pHdr = (NMHDR*)lParam;
            CHeaderCtrl* pHeader = CListCtrl::GetHeaderCtrl();
            if (pHdr != NULL && pHeader != NULL && pHdr->hwndFrom == pHeader->m_hWnd
                && (pHdr->code == HDN_ITEMCLICKA || pHdr->code == HDN_ITEMCLICKW)) {
                // The message carries the list's control ID in wParam, while the NMHDR still names
                // the header as sender. Handling then continues in the base class.
                CWnd* pParent = GetParent();
                if (pParent != NULL)
                    pParent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), lParam);
            }
            break;
        }
        default: break;
    }
    return CExtListCtrl::WindowProc(message, wParam, lParam);
}

// Builds image 0 as the empty box and image 1 as the checked one; SetCheck and GetCheck depend on
// this order. The old list is deleted first, so the method can be called again when colours
// change.
void CListCtrlEx::CreateCheckBoxImages()
{
    m_CheckImages.DeleteImageList();
    m_CheckImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
    COLORREF clrFenster = ::GetSysColor(COLOR_WINDOW);
    CDC dcScreen;
    // The screen context is only borrowed. It is detached at the end and given back with
    // ReleaseDC, so that the CDC destructor does not delete it.
    dcScreen.Attach(::GetDC(NULL));
    CUxThemeDLL& ux = g_UxTheme;
    BOOL bThema = ux.IsVisualStyles();
    for (int i = 0; i < 2; i++) {
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&dcScreen, 16, 16);
        {
            // The block ends before Add, because an image list cannot take a bitmap that is still
            // selected into a device context.
            CScopedSelect selBitmap(dc.GetSafeHdc(), bmp.GetSafeHandle());
            dc.FillSolidRect(0, 0, 16, 16, clrFenster);
            // Moves the box one pixel down; its last row falls outside the 16 pixel bitmap.
            CRect rc(0, 1, 16, 17);
            BOOL bGemalt = FALSE;
            HTHEME hTheme = bThema ? ux.OpenThemeData(m_hWnd, L"BUTTON") : NULL;
            if (hTheme != NULL) {
                bGemalt = ux.DrawThemeBackground(hTheme, dc.m_hDC, BP_CHECKBOX,
                                                 i ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, &rc)
                          == S_OK;
                ux.CloseThemeData(hTheme);
            }
            // Covers both cases: no theme handle, or a theme that failed to draw.
            if (!bGemalt)
                dc.DrawFrameControl(&rc, DFC_BUTTON, DFCS_BUTTONCHECK | (i ? DFCS_CHECKED : 0));
        }
        // Pixels in the window colour become transparent through the mask.
        m_CheckImages.Add(&bmp, clrFenster);
    }
    ::ReleaseDC(NULL, dcScreen.Detach());
}

// Adds the column and at most one editor of the kind nEditor names; an unknown value gives a
// column without an editor. The editors are created without WS_VISIBLE and with a placeholder
// size, since BeginCellEdit moves and shows them. Returns the column index, or -1 before anything
// is allocated.
int CListCtrlEx::InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat, int nWidth, int nSubItem, int nEditor)
{
    int nIndex = CExtListCtrl::InsertColumn(nCol, lpszHeading, nFormat, nWidth, nSubItem);
    if (nIndex == -1)
        return -1;
    _STRUCT_COLUMN_SETTINGS s = {NULL, NULL, NULL, NULL, NULL};
    // Text editors take over the column's alignment, so the text does not jump when an edit opens.
    DWORD dwAusrichtung = 0;
    if ((nFormat & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        dwAusrichtung = ES_RIGHT;
    else if ((nFormat & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        dwAusrichtung = ES_CENTER;
    CWnd* pEditor = NULL;
    switch (nEditor) {
        case EDITOR_EDIT:
            s.pEdit = new CEdit;
            s.pEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | dwAusrichtung, CRect(0, 0, 1, 1), this,
                            IDC_EDITOR_EDIT);
            pEditor = s.pEdit;
            break;
        case EDITOR_REPLACE:
            s.pReplace = new CEditReplace;
            s.pReplace->Create(WS_CHILD | ES_AUTOHSCROLL | dwAusrichtung, CRect(0, 0, 100, 100), this,
                               IDC_EDITOR_REPLACE);
            s.pReplace->ModifyStyle(0, WS_BORDER | ES_UPPERCASE, SWP_FRAMECHANGED);
            pEditor = s.pReplace;
            break;
        case EDITOR_MASKED:
            s.pMasked = new CEditMasked(NULL);
            s.pMasked->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | dwAusrichtung, CRect(0, 0, 100, 100), this,
                              IDC_EDITOR_MASKED);
            pEditor = s.pMasked;
            break;
        case EDITOR_COMBO:
            s.pCombo = new CComboBox;
            s.pCombo->Create(WS_CHILD | WS_BORDER | CBS_DROPDOWNLIST, CRect(0, 0, 1, 1), this,
                             IDC_EDITOR_COMBO);
            pEditor = s.pCombo;
            break;
        case EDITOR_BUTTON:
            s.pButton = new CButton;
            s.pButton->Create("", WS_CHILD | WS_BORDER | BS_CHECKBOX, CRect(0, 0, 1, 1), this, IDC_EDITOR_BUTTON);
            pEditor = s.pButton;
            break;
        default: break;
    }
    if (pEditor != NULL && m_EditorFont.GetSafeHandle() != NULL)
        pEditor->SetFont(&m_EditorFont, FALSE);
    // Inserting at the same index keeps the settings in step with the columns. The index is capped
    // at the array size: with one entry and index 3 the settings go to place 1 instead of leaving
    // empty entries between.
    m_arrSpalten.InsertAt(min(nIndex, (int)m_arrSpalten.GetSize()), s);
    return nIndex;
}

BOOL CListCtrlEx::DeleteColumn(int nCol)
{
    if (!CExtListCtrl::DeleteColumn(nCol))
        return FALSE;
    if (nCol >= 0 && nCol < m_arrSpalten.GetSize()) {
        // The settings are copied and taken out of the array before the editors are destroyed.
        // Destroying an editor that has the focus can raise a kill-focus notification, and its
        // handler walks the array; it must not find the dying window there.
        _STRUCT_COLUMN_SETTINGS s = m_arrSpalten[nCol];
        m_arrSpalten.RemoveAt(nCol);
        if (m_nEditSpalte == nCol)
            m_nEditSpalte = -1;
        ZerstoereEditoren(s);
    }
    return TRUE;
}

void CListCtrlEx::SetEditorFont(CFont* pFont, BOOL bRedraw)
{
    // A missing font leaves both list and editors as they are.
    if (pFont == NULL || pFont->GetSafeHandle() == NULL)
        return;
    LOGFONT lf;
    pFont->GetLogFont(&lf);
    // The CFont can take a new handle only after the old one is gone. The editors are then given
    // the new handle in the loop below.
    m_EditorFont.DeleteObject();
    m_EditorFont.CreateFontIndirect(&lf);
    for (int i = 0; i < m_arrSpalten.GetSize(); i++) {
        const _STRUCT_COLUMN_SETTINGS& s = m_arrSpalten[i];
        CWnd* apEditor[] = {s.pEdit, s.pReplace, s.pMasked, s.pCombo, s.pButton};
        for (CWnd* p : apEditor)
            if (p != NULL && p->m_hWnd != NULL)
                p->SetFont(&m_EditorFont, FALSE);
    }
    // The list uses the caller's font itself, not the copy, so the caller must keep pFont alive
    // while the list shows it.
    SetFont(pFont, bRedraw);
}

CEdit* CListCtrlEx::GetColumnEdit(int nCol) const
{
    // NULL means that the column is out of range, including -1 from a missed hit test, or that it
    // has another kind of editor or none. The four getters below follow the same rule, and callers
    // use them to ask what a column is.
    return nCol >= 0 && nCol < m_arrSpalten.GetSize() ? m_arrSpalten[nCol].pEdit : NULL;
}

CEditReplace* CListCtrlEx::GetColumnReplaceEdit(int nCol) const
{
    return nCol >= 0 && nCol < m_arrSpalten.GetSize() ? m_arrSpalten[nCol].pReplace : NULL;
}

CEditMasked* CListCtrlEx::GetColumnMaskedEdit(int nCol) const
{
    return nCol >= 0 && nCol < m_arrSpalten.GetSize() ? m_arrSpalten[nCol].pMasked : NULL;
}

CComboBox* CListCtrlEx::GetColumnComboBox(int nCol) const
{
    return nCol >= 0 && nCol < m_arrSpalten.GetSize() ? m_arrSpalten[nCol].pCombo : NULL;
}

CButton* CListCtrlEx::GetColumnButton(int nCol) const
{
    return nCol >= 0 && nCol < m_arrSpalten.GetSize() ? m_arrSpalten[nCol].pButton : NULL;
}

void CListCtrlEx::SchreibeZelle(int nItem, int nCol, LPCTSTR pszText)
{
    // Writing a cell can raise LVN_ITEMCHANGED; with the flag down it is not reported as a change
    // of selection.
    CStilleNotifications still(m_bEigeneNotifications);
    SetItemText(nItem, nCol, pszText);
}

// Sets up the column's shared editor for one row and writes the text it makes of dwValue into the
// cell. Returns FALSE if the column has no such editor.
BOOL CListCtrlEx::SetColumnReplaceRange(int nItem, int nCol, DWORD dwValue, DWORD dwMin, DWORD dwMax)
{
    CEditReplace* pEdit = GetColumnReplaceEdit(nCol);
    if (pEdit == NULL)
        return FALSE;
    int nRadix = pEdit->GetRadix();
    // The width follows from the largest value in the editor's radix; a radix below 2 counts as
    // decimal. Limit and range are set before the value, so that it meets the new bounds.
    int nLimit = GetDigitCount(dwMax, nRadix < 2 ? 10 : nRadix);
    pEdit->SetLimitText(nLimit);
    pEdit->SetMin(dwMin);
    pEdit->SetMax(dwMax);
    pEdit->SetValue(dwValue, FALSE);
    CString strText;
    pEdit->GetText(strText, TRUE);
    SchreibeZelle(nItem, nCol, strText);
    return TRUE;
}

BOOL CListCtrlEx::GetCellReplaceValue(int nItem, int nCol, DWORD& dwValue)
{
    CEditReplace* pEdit = GetColumnReplaceEdit(nCol);
    if (pEdit == NULL)
        return FALSE;
    // The editor is shared by the rows and keeps the width and range of the
    // row configured last: the cell is read with the full width and range.
    int nRadix = pEdit->GetRadix();
    if (nRadix < 2) {
        // In this case the editor's limit and range are not touched, and it keeps the cell's text
        // afterwards.
        pEdit->SetText(GetItemText(nItem, nCol), FALSE);
        dwValue = pEdit->GetValue();
        return TRUE;
    }
    UINT nLimit = pEdit->GetLimitText();
    DWORD dwMin = pEdit->GetMin(), dwMax = pEdit->GetMax();
    CString strAlt;
    pEdit->GetWindowText(strAlt);
    // Wide enough for 0xFFFFFFFF: 8 digits in hexadecimal, 32 in binary, and 10 in decimal, as in
    // 4294967295.
    pEdit->SetLimitText(nRadix == 16 ? 8 : nRadix == 2 ? 32 : 10);
    pEdit->SetMin(0);
    pEdit->SetMax(0xFFFFFFFF);
    pEdit->SetText(GetItemText(nItem, nCol), FALSE);
    dwValue = pEdit->GetValue();
    // Limit and range are put back before the old text, so the text is set under the bounds it
    // belonged to.
    pEdit->SetLimitText(nLimit);
    pEdit->SetMin(dwMin);
    pEdit->SetMax(dwMax);
    pEdit->SetText(strAlt, FALSE);
    return TRUE;
}

BOOL CListCtrlEx::SetMaskedEditText(int nItem, int nCol, LPCTSTR pszText)
{
    CEditMasked* pEdit = GetColumnMaskedEdit(nCol);
    if (pEdit == NULL)
        return FALSE;
    // The editor formats the text, and the cell gets the display form, not the raw input.
    pEdit->SetInputText(pszText, 0, TRUE);
    SchreibeZelle(nItem, nCol, pEdit->GetDisplayText());
    return TRUE;
}

CEdit* CListCtrlEx::EditCellEdit(int nItem, int nCol)
{
    // The call may refuse the cell, for example in a disabled row. The pointer returned here and
    // in EditCellReplace tells which editor the column has, not that an edit has begun.
    BeginCellEdit(nItem, nCol);
    return GetColumnEdit(nCol);
}

CEditReplace* CListCtrlEx::EditCellReplace(int nItem, int nCol)
{
    BeginCellEdit(nItem, nCol);
    return GetColumnReplaceEdit(nCol);
}

// Opens the column's editor over the cell, filled with the cell's text. A cell outside the known
// columns or in a disabled row is ignored, and in a column with only a button or no editor nothing
// is shown.
void CListCtrlEx::BeginCellEdit(int nItem, int nCol)
{
    if (nItem < 0 || nCol < 0 || nCol >= m_arrSpalten.GetSize())
        return;
    if (GetItemState(nItem, LVIS_DISABLED) & LVIS_DISABLED)
        return;
    // An edit still open is ended first, so that its text is kept and the
    // focus change below does not end the new edit.
    if (m_nEditSpalte >= 0)
        HideEditors(FALSE);
    // Remembered before the focus moves: HideEditors, which a loss of focus can call, writes back
    // to this cell.
    m_nEditItem = nItem;
    m_nEditSpalte = nCol;
    CRect rc;
    GetSubItemRect(nItem, nCol, LVIR_LABEL, rc);
    CString strText = GetItemText(nItem, nCol);
    const _STRUCT_COLUMN_SETTINGS& s = m_arrSpalten[nCol];
    if (s.pEdit != NULL) {
        s.pEdit->MoveWindow(&rc);
        s.pEdit->SetWindowText(strText);
        s.pEdit->ShowWindow(SW_SHOW);
        s.pEdit->SetFocus();
        // Everything is selected, so typing replaces the old text.
        s.pEdit->SetSel(0, -1);
    } else if (s.pReplace != NULL) {
        s.pReplace->MoveWindow(&rc);
        s.pReplace->SetText(strText, FALSE);
        s.pReplace->ShowWindow(SW_SHOW);
        s.pReplace->SetFocus();
    } else if (s.pMasked != NULL) {
        s.pMasked->MoveWindow(&rc);
        // The cell holds the display text of the mask; its blanks are removed before it is fed in
        // again as input.
        strText.Remove(' ');
        s.pMasked->SetInputText(strText, 0, TRUE);
        s.pMasked->ShowWindow(SW_SHOW);
        s.pMasked->SetFocus();
    } else if (s.pCombo != NULL) {
        // The height of a combo box window includes its drop-down list, hence the extra 300
        // pixels. The closed part is sized by SetItemHeight(-1): for a cell 18 pixels high the
        // window becomes 319 high and the field 16.
        int nZelle = rc.Height();
        rc.top -= 1;
        rc.right -= 2;
        rc.bottom += 300;
        s.pCombo->MoveWindow(&rc);
        if (nZelle > 2)
            s.pCombo->SetItemHeight(-1, nZelle - 2);
        // Only an exact match selects an entry. Otherwise the box opens with nothing selected, and
        // HideEditors will take the first entry if the user picks none.
        int nSel = -1;
        for (int i = 0; i < s.pCombo->GetCount(); i++) {
            CString str;
            s.pCombo->GetLBText(i, str);
            if (str == strText) {
                nSel = i;
                break;
            }
        }
        s.pCombo->SetCurSel(nSel);
        s.pCombo->ShowWindow(SW_SHOW);
        s.pCombo->SetFocus();
        s.pCombo->ShowDropDown(TRUE);
    }
}

// Hides the editors and ends the current edit. With bCancel the cell keeps its text, because it is
// written only further down. Otherwise the new text goes into the cell and the parent is asked by
// LVN_ENDLABELEDIT: 0 takes the text as the parent left it in the buffer, 1 restores the old text,
// 2 opens the editor again, and other results leave the new text.
void CListCtrlEx::HideEditors(BOOL bCancel)
{
    for (int i = 0; i < m_arrSpalten.GetSize(); i++) {
        const _STRUCT_COLUMN_SETTINGS& s = m_arrSpalten[i];
        CWnd* apEditor[] = {s.pEdit, s.pReplace, s.pMasked, s.pCombo};
        for (CWnd* p : apEditor)
            if (IstGezeigt(p))
                p->ShowWindow(SW_HIDE);
        if (s.pButton != NULL && s.pButton->m_hWnd != NULL)
            s.pButton->SetState(FALSE);
    }
    if (m_nButtonItem >= 0)
        RedrawItems(m_nButtonItem, m_nButtonItem);

    int nItem = m_nEditItem, nCol = m_nEditSpalte;
    if (bCancel || nCol < 0 || nCol >= m_arrSpalten.GetSize()) {
        m_nEditSpalte = -1;
        return;
    }
    // The edit ends here; an editor re-opened below remembers the cell again.
    m_nEditSpalte = -1;
    const _STRUCT_COLUMN_SETTINGS& s = m_arrSpalten[nCol];
    CString strNeu;
    CEdit* pWiederEdit = NULL;
    if (s.pEdit != NULL) {
        s.pEdit->GetWindowText(strNeu);
        pWiederEdit = s.pEdit;
    } else if (s.pReplace != NULL) {
        s.pReplace->GetText(strNeu, TRUE);
        pWiederEdit = s.pReplace;
    } else if (s.pMasked != NULL) {
        strNeu = s.pMasked->GetDisplayText();
        pWiederEdit = s.pMasked;
    } else if (s.pCombo != NULL) {
        int nSel = s.pCombo->GetCurSel();
        // An empty selection falls back to the first entry. If the box has no entries, strNeu
        // stays empty and the cell is cleared.
        if (nSel < 0 && s.pCombo->GetCount() > 0) {
            s.pCombo->SetCurSel(0);
            nSel = 0;
        }
        if (nSel >= 0)
            s.pCombo->GetLBText(nSel, strNeu);
    } else
        return;

    // Read before the cell is overwritten, since result 1 needs it. The parent already finds the
    // new text in the list when it is asked.
    CString strAlt = GetItemText(nItem, nCol);
    SchreibeZelle(nItem, nCol, strNeu);

    // The parent may change the text in place within the buffer.
    int nMax = strNeu.GetLength() + 1;
    // Length and terminator: for "abc" the buffer and cchTextMax are 4.
    char* pszKopie = new char[nMax];
    memcpy(pszKopie, (LPCTSTR)strNeu, nMax);
    memset(&m_LabelEdit, 0, sizeof(m_LabelEdit));
    // Without a parent the result stays 1 and the old text returns.
    LRESULT lErgebnis = 1;
    {
        m_LabelEdit.hdr.hwndFrom = m_hWnd;
        m_LabelEdit.hdr.idFrom = GetDlgCtrlID();
        m_LabelEdit.hdr.code = LVN_ENDLABELEDIT;
        m_LabelEdit.item.mask = LVIF_TEXT;
        m_LabelEdit.item.iItem = nItem;
        m_LabelEdit.item.iSubItem = nCol;
        m_LabelEdit.item.pszText = pszKopie;
        m_LabelEdit.item.cchTextMax = nMax;
        CWnd* pParent = GetParent();
        // wParam carries the notification code; the control ID is in hdr.idFrom.
        if (pParent != NULL)
            lErgebnis = pParent->SendMessage(WM_NOTIFY, (WPARAM)(INT_PTR)LVN_ENDLABELEDIT, (LPARAM)&m_LabelEdit);
    }
    switch (lErgebnis) {
        case 0:
            // The parent may have filled the buffer to its end, so the last place is terminated
            // again.
            pszKopie[nMax - 1] = 0;
            SchreibeZelle(nItem, nCol, pszKopie);
            break;
        case 1: SchreibeZelle(nItem, nCol, strAlt); break;
        case 2:
            // A combo box leaves pWiederEdit NULL and is not opened again. For the text editors
            // the cell is remembered anew, because m_nEditSpalte was reset above, and the caret
            // goes to the end of the rejected text.
            if (pWiederEdit != NULL) {
                m_nEditItem = nItem;
                m_nEditSpalte = nCol;
                ::SetWindowText(pWiederEdit->m_hWnd, strNeu);
                pWiederEdit->ShowWindow(SW_SHOW);
                pWiederEdit->SetFocus();
                int nLen = pWiederEdit->GetWindowTextLength();
                pWiederEdit->SetSel(nLen, nLen);
            }
            break;
        default: break;
    }
    delete[] pszKopie;
}

// Covers the text editors only. Combo boxes are left out because they end through OnComboEnde.
BOOL CListCtrlEx::IsEditorSichtbar() const
{
    for (int i = 0; i < m_arrSpalten.GetSize(); i++) {
        const _STRUCT_COLUMN_SETTINGS& s = m_arrSpalten[i];
        const CWnd* apEditor[] = {s.pEdit, s.pReplace, s.pMasked};
        for (const CWnd* p : apEditor)
            if (IstGezeigt(p))
                return TRUE;
    }
    return FALSE;
}

// Choosing an entry, cancelling the list and losing the focus all lead here, and one action can
// raise several of them. The first finds the box visible and ends the edit; later ones find it
// hidden and do nothing. The cell gets the selection the box has at that moment.
void CListCtrlEx::OnComboEnde()
{
    for (int i = 0; i < m_arrSpalten.GetSize(); i++) {
        CComboBox* pCombo = m_arrSpalten[i].pCombo;
        if (IstGezeigt(pCombo)) {
            HideEditors(FALSE);
            return;
        }
    }
}

void CListCtrlEx::OnEditKillFocus()
{
    // After Enter or Escape the editor is already hidden, so the loss of focus that follows does
    // not end the edit twice.
    if (IsEditorSichtbar())
        HideEditors(FALSE);
}

BOOL CListCtrlEx::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        CWnd* pKandidat = NULL;
        for (int i = 0; i < m_arrSpalten.GetSize() && pKandidat == NULL; i++) {
            const _STRUCT_COLUMN_SETTINGS& s = m_arrSpalten[i];
            CWnd* p = s.pEdit != NULL ? (CWnd*)s.pEdit : s.pReplace != NULL ? (CWnd*)s.pReplace : (CWnd*)s.pMasked;
            if (IstGezeigt(p))
                pKandidat = p;
        }
        // Enter keeps the text and Escape drops it, but only while the editor itself has the
        // focus.
        if (pKandidat != NULL && ::GetFocus() == pKandidat->m_hWnd) {
            if (pMsg->wParam == VK_RETURN)
                HideEditors(FALSE);
            else if (pMsg->wParam == VK_ESCAPE)
                HideEditors(TRUE);
        } else if (pMsg->wParam == VK_SPACE && m_bCheckBoxen && !IsEditorSichtbar()) {
            // The space bar toggles the first selected row whose position can be read. The parent
            // is told of the check change and then gets an NM_CLICK for the row, as if it had been
            // clicked.
            int nItem = GetNextItem(-1, LVNI_SELECTED);
            CPoint pt;
            while (nItem >= 0 && !GetItemPosition(nItem, &pt))
                nItem = GetNextItem(nItem, LVNI_SELECTED);
            if (nItem >= 0) {
                SetCheck(nItem, !GetCheck(nItem));
                NMHDR hdr = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), WM_LVN_CLISTCTRLEX_CHECKCHANGE};
                CWnd* pParent = GetParent();
                if (pParent != NULL) {
                    pParent->SendMessage(WM_NOTIFY, WM_LVN_CLISTCTRLEX_CHECKCHANGE, (LPARAM)&hdr);
                    NMITEMACTIVATE nm;
                    memset(&nm, 0, sizeof(nm));
                    nm.hdr.hwndFrom = m_hWnd;
                    nm.hdr.idFrom = GetDlgCtrlID();
                    nm.hdr.code = NM_CLICK;
                    nm.iItem = nItem;
                    nm.iSubItem = 0;
                    nm.ptAction = pt;
                    pParent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), (LPARAM)&nm);
                }
            }
            // The key is used up here even if no row was selected.
            return TRUE;
        }
    }
    // Screen position of the latest message; OnDblClick finds its cell from it.
    m_ptLetzteNachricht = pMsg->pt;
    return CExtListCtrl::PreTranslateMessage(pMsg);
}

void CListCtrlEx::SetItemImage(int nItem, int nImage)
{
    LVITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nImage;
    SetItem(&item);
}

// From now on a row's image index is its check state, and SetCheck takes effect.
void CListCtrlEx::EnableCheckBoxes()
{
    SetImageList(&m_CheckImages, LVSIL_SMALL);
    m_bCheckBoxen = TRUE;
}

void CListCtrlEx::SetCheck(int nItem, BOOL bChecked)
{
    if (!m_bCheckBoxen)
        return;
    CStilleNotifications still(m_bEigeneNotifications);
    // Only the value 1 checks the row; other nonzero values clear it.
    SetItemImage(nItem, bChecked == 1 ? 1 : 0);
}

// A row that cannot be read counts as unchecked. Only the image index is tested, so in a list with
// other images a row with image 1 reads as checked.
BOOL CListCtrlEx::GetCheck(int nItem) const
{
    LVITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    if (!GetItem(&item))
        return FALSE;
    return item.iImage == 1;
}

BOOL CListCtrlEx::SetItemStateQuiet(int nItem, UINT nState, UINT nMask)
{
    // The list sends its notifications during the call, so the flag must be down until
    // SetItemState has returned.
    CStilleNotifications still(m_bEigeneNotifications);
    return SetItemState(nItem, nState, nMask);
}

int CListCtrlEx::GetSelectedItem() const
{
    // Both states are required: a selected row without the focus is not found, and the result is
    // then -1.
    return GetNextItem(-1, LVNI_FOCUSED | LVNI_SELECTED);
}

void CListCtrlEx::SendeSelChange(UINT nID)
{
    // The header lives on the stack and is valid only during SendMessage; the parent must copy
    // what it wants to keep.
    NMHDR hdr = {m_hWnd, nID, WM_LVN_CLISTCTRLEX_SELCHANGE};
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->SendMessage(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE, (LPARAM)&hdr);
}

// Makes nItem the only selected row; an index outside the list, such as -1, clears the selection.
// The steps are silent and at most one message follows, sent even if nothing has changed.
void CListCtrlEx::SelectItem(int nItem, BOOL bNotify)
{
    int nAnzahl = GetItemCount();
    for (int i = 0; i < nAnzahl; i++) {
        if (i != nItem)
            SetItemStateQuiet(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (nItem >= 0 && nItem < nAnzahl)
        SetItemStateQuiet(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (bNotify)
        SendeSelChange(GetDlgCtrlID());
}

// m_arrMarkiert holds row numbers, each at most once. ZeichneButton shows the button of a marked
// row pressed, hence the repaint.
void CListCtrlEx::SetItemMarked(int nItem, BOOL bMarked)
{
    int nPos = -1;
    for (int i = 0; i < m_arrMarkiert.GetSize(); i++)
        if (m_arrMarkiert[i] == nItem)
            nPos = i;
    if (bMarked && nPos < 0)
        m_arrMarkiert.Add(nItem);
    else if (!bMarked && nPos >= 0)
        m_arrMarkiert.RemoveAt(nPos);
    if (m_hWnd != NULL)
        Invalidate();
}

BOOL CListCtrlEx::IsItemMarked(int nItem) const
{
    for (int i = 0; i < m_arrMarkiert.GetSize(); i++)
        if (m_arrMarkiert[i] == nItem)
            return TRUE;
    return FALSE;
}

BOOL CListCtrlEx::DeleteItem(int nItem)
{
    // The marks are row numbers and must follow the rows: with marks 2 and 5, deleting row 2
    // leaves mark 4. Going backwards keeps the loop right when an entry is removed.
    for (int i = (int)m_arrMarkiert.GetSize() - 1; i >= 0; i--) {
        if (m_arrMarkiert[i] == nItem)
            m_arrMarkiert.RemoveAt(i);
        else if (m_arrMarkiert[i] > nItem)
            m_arrMarkiert[i]--;
    }
    return CExtListCtrl::DeleteItem(nItem);
}

void CListCtrlEx::DeleteAllItemsAndChecks()
{
    m_arrMarkiert.RemoveAll();
    DeleteAllItems();
}

// Only shows the arrow; the rows are not sorted. A negative column gives an empty order, which
// removes the arrow, and an order already set is not set again.
void CListCtrlEx::SetSortMarker(int nCol, BOOL bAufsteigend)
{
    if (m_hWnd == NULL)
        return;
    // The toolkit header draws the arrow of the column its sort order names.
    CExtListCtrlDataSortOrder order;
    if (nCol >= 0)
        order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(nCol, bAufsteigend != FALSE));
    CExtHeaderCtrl& header = QueryHeaderCtrl();
    if (!(header.SortOrder() == order))
        header.SetSortOrder(order);
}

// A row that loses nothing but the focus is remembered, and if the very next change concerns the
// same row, no selection message is sent for it. Example: row 3 goes from focused to 0, then
// becomes selected and focused: silent. If row 5 is selected instead, the parent is told.
void CListCtrlEx::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLISTVIEW* p = (NMLISTVIEW*)pNMHDR;
    if (!(m_bFokusVerlust && m_nFokusItem == p->iItem)) {
        m_bFokusVerlust = FALSE;
        if (((p->uOldState | p->uNewState) & LVIS_SELECTED) && m_bEigeneNotifications)
            SendeSelChange((UINT)p->hdr.idFrom);
    }
    if (p->uNewState == 0 && p->uOldState == LVIS_FOCUSED) {
        m_bFokusVerlust = TRUE;
        m_nFokusItem = p->iItem;
    } else
        m_bFokusVerlust = FALSE;
    *pResult = 0;
}

BOOL CListCtrlEx::OnDblClick(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    // The cell is found from the point saved by PreTranslateMessage, not from the notification.
    CPoint pt = m_ptLetzteNachricht;
    ScreenToClient(&pt);
    LVHITTESTINFO hti;
    memset(&hti, 0, sizeof(hti));
    hti.pt = pt;
    SubItemHitTest(&hti);
    if (hti.iItem < 0 || hti.iSubItem < 0 || hti.iSubItem >= m_arrSpalten.GetSize())
        return FALSE;
    const _STRUCT_COLUMN_SETTINGS& s = m_arrSpalten[hti.iSubItem];
    if (s.pEdit == NULL && s.pReplace == NULL && s.pMasked == NULL && s.pCombo == NULL)
        return FALSE;
    CString strText = GetItemText(hti.iItem, hti.iSubItem);
    int nLen = strText.GetLength();
    char* pszKopie = new char[nLen + 1];
    memcpy(pszKopie, (LPCTSTR)strText, nLen + 1);
    memset(&m_LabelEdit, 0, sizeof(m_LabelEdit));
    m_LabelEdit.hdr.hwndFrom = m_hWnd;
    m_LabelEdit.hdr.idFrom = GetDlgCtrlID();
    m_LabelEdit.hdr.code = LVN_BEGINLABELEDIT;
    m_LabelEdit.item.mask = LVIF_TEXT;
    m_LabelEdit.item.iItem = hti.iItem;
    m_LabelEdit.item.iSubItem = hti.iSubItem;
    m_LabelEdit.item.pszText = pszKopie;
    m_LabelEdit.item.cchTextMax = nLen;
    // Only an answer of 0 opens the editor, so without a parent there is no edit.
    LRESULT lErgebnis = 1;
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        lErgebnis = pParent->SendMessage(WM_NOTIFY, (WPARAM)(INT_PTR)LVN_BEGINLABELEDIT, (LPARAM)&m_LabelEdit);
    delete[] pszKopie;
    // m_LabelEdit outlives the buffer and must not keep pointing to it.
    m_LabelEdit.item.pszText = NULL;
    if (lErgebnis == 0)
        BeginCellEdit(hti.iItem, hti.iSubItem);
    // FALSE lets the parent have the double click as well.
    return FALSE;
}

// Completes a button press begun in OnLButtonDown: the column whose button is still pushed is the
// one that was hit. The row is read before the fields are reset, and the message is posted, so the
// parent handles it after this notification is over.
void CListCtrlEx::OnClick(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    for (int i = 0; i < m_arrSpalten.GetSize(); i++) {
        CButton* pButton = m_arrSpalten[i].pButton;
        if (pButton != NULL && pButton->m_hWnd != NULL && (pButton->GetState() & BST_PUSHED)) {
            pButton->SetState(FALSE);
            int nItem = m_nButtonItem;
            if (nItem >= 0)
                RedrawItems(nItem, nItem);
            CWnd* pParent = GetParent();
            if (pParent != NULL)
                pParent->PostMessage(WM_LVN_CLISTCTRLEX_BUTTONCLICKED, (WPARAM)nItem, 0);
            m_nButtonItem = -1;
            m_nButtonSpalte = -1;
            break;
        }
    }
}

void CListCtrlEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    LVHITTESTINFO hti;
    memset(&hti, 0, sizeof(hti));
    hti.pt = point;
    SubItemHitTest(&hti);
    // NULL if the point hits no cell or a column without a button.
    CButton* pButton = GetColumnButton(hti.iSubItem);
    if (pButton != NULL && pButton->IsWindowEnabled()) {
        m_nButtonItem = hti.iItem;
        m_nButtonSpalte = hti.iSubItem;
        if (m_nButtonItem >= 0 && m_nButtonSpalte >= 0) {
            // The mark outlasts the click: the row's button stays drawn as pressed until the mark
            // is removed or the button is disabled.
            SetItemMarked(m_nButtonItem, TRUE);
            pButton->SetState(TRUE);
            RedrawItems(m_nButtonItem, m_nButtonItem);
        }
    }
    // The list view follows the mouse inside its own handling of this message and sends NM_CLICK
    // from there. The button must therefore be set as pushed before this call, or OnClick would
    // not find it.
    CExtListCtrl::OnLButtonDown(nFlags, point);
    // The strip at the left edge, 18 pixels wide, holds the 16 pixel check box. The message names
    // no row, so the parent has to read the states itself.
    if (pButton == NULL && point.x < 18) {
        if (hti.iItem >= 0)
            SetCheck(hti.iItem, !GetCheck(hti.iItem));
        NMHDR hdr = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), WM_LVN_CLISTCTRLEX_CHECKCHANGE};
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->SendMessage(WM_NOTIFY, WM_LVN_CLISTCTRLEX_CHECKCHANGE, (LPARAM)&hdr);
    }
}

void CListCtrlEx::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // The images contain the old window colour. Rebuilding them also creates a new image list,
    // which must be handed to the control again.
    CreateCheckBoxImages();
    if (m_bCheckBoxen)
        SetImageList(&m_CheckImages, LVSIL_SMALL);
}

// Draws the button of one cell. The column has a single hidden CButton that only supplies the
// enabled and pushed states, so the picture is painted anew for each row.
void CListCtrlEx::ZeichneButton(CDC* pDC, int nItem, int nSubItem)
{
    CButton* pButton = GetColumnButton(nSubItem);
    if (pButton == NULL)
        return;
    CRect rc;
    GetSubItemRect(nItem, nSubItem, LVIR_LABEL, rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    BOOL bAktiv = pButton->IsWindowEnabled();
    // The pushed state belongs to the whole column, so it counts only for the row that was hit. A
    // marked row looks pressed as long as the button is enabled.
    BOOL bGedrueckt = ((pButton->GetState() & BST_PUSHED) && m_nButtonItem == nItem) || (bAktiv && IsItemMarked(nItem));
    // Disabling a button column drops the marks of all rows at the next paint.
    if (!bAktiv)
        m_arrMarkiert.RemoveAll();
    CString strText = GetItemText(nItem, nSubItem);
    CRect rcText = rc;
    rcText.DeflateRect(3, 3);
    UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    BOOL bGemalt = FALSE;
    CUxThemeDLL& ux = g_UxTheme;
    HTHEME hTheme = ux.IsVisualStyles() ? ux.OpenThemeData(m_hWnd, L"BUTTON") : NULL;
    if (hTheme != NULL) {
        int nState = !bAktiv ? PBS_DISABLED : bGedrueckt ? PBS_PRESSED : PBS_NORMAL;
        if (ux.DrawThemeBackground(hTheme, pDC->m_hDC, BP_PUSHBUTTON, nState, &rc) == S_OK) {
            ux.DrawThemeText(hTheme, pDC->m_hDC, BP_PUSHBUTTON, nState, CThemeText(strText), -1, nFormat, 0, &rcText);
            bGemalt = TRUE;
        }
        ux.CloseThemeData(hTheme);
    }
    if (!bGemalt) {
        UINT nState = DFCS_BUTTONPUSH | (bGedrueckt ? DFCS_PUSHED : 0) | (bAktiv ? 0 : DFCS_INACTIVE);
        pDC->DrawFrameControl(&rc, DFC_BUTTON, nState);
        // The context still holds the row's own text colour (white on a selected row).
        pDC->SetTextColor(::GetSysColor(bAktiv ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        pDC->DrawText(strText, &rcText, nFormat);
    }
}

// Each stage asks for the next one through *pResult: the list's prepaint asks for the items, and
// an item's prepaint asks for its postpaint. Without these answers the icons, the drop line and
// the buttons would not be drawn.
void CListCtrlEx::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pCD = (NMLVCUSTOMDRAW*)pNMHDR;
    *pResult = CDRF_DODEFAULT;
    switch (pCD->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: {
            CHeaderCtrl* pHeader = CListCtrl::GetHeaderCtrl();
            CRect rc(0, 0, 0, 0);
            if (pHeader != NULL)
                pHeader->GetClientRect(&rc);
            // Kept for the drop line, whose position counts from below the header.
            m_nHeaderHoehe = rc.Height();
            *pResult = CDRF_NOTIFYITEMDRAW;
            break;
        }
        case CDDS_ITEMPREPAINT: {
            int nItem = (int)pCD->nmcd.dwItemSpec;
            // Text turns grey in disabled rows and, when check boxes are on, in unchecked ones.
            if ((m_bCheckBoxen && !GetCheck(nItem)) || (GetItemState(nItem, LVIS_DISABLED) & LVIS_DISABLED))
                pCD->clrText = RGB(128, 128, 128);
            *pResult = CDRF_NOTIFYPOSTPAINT;
            break;
        }
        case CDDS_ITEMPOSTPAINT: {
            int nItem = (int)pCD->nmcd.dwItemSpec;
            CDC* pDC = CDC::FromHandle(pCD->nmcd.hdc);
            CImageList* pImages = GetImageList(LVSIL_SMALL);
            if (pImages != NULL && pImages->GetSafeHandle() != NULL) {
                CRect rcIcon;
                if (GetItemRect(nItem, &rcIcon, LVIR_ICON)) {
                    // The icon's place is cleared with the window colour and the icon drawn again,
                    // so the selection colour does not show behind it.
                    pDC->FillSolidRect(&rcIcon, ::GetSysColor(COLOR_WINDOW));
                    LVITEM item;
                    memset(&item, 0, sizeof(item));
                    item.mask = LVIF_IMAGE;
                    item.iItem = nItem;
                    if (GetItem(&item) && item.iImage >= 0)
                        pImages->Draw(pDC, item.iImage, rcIcon.TopLeft(), ILD_TRANSPARENT);
                }
            }
            if (m_bDragModus && nItem == m_nDropZiel) {
                CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
                CScopedSelect selPen(pDC->GetSafeHdc(), pen.GetSafeHandle());
                // The line lies on the upper edge of the target row, where the dragged row would
                // be inserted. With target 5, first visible row 2, rows of 17 and a header of 20
                // pixels, y is 3 * 17 + 20 = 71.
                int y = (m_nDropZiel - GetTopIndex()) * m_nZeilenHoehe + m_nHeaderHoehe;
                pDC->MoveTo(2, y);
                pDC->LineTo(m_nDropLinie, y);
            }
            pDC->SetBkMode(TRANSPARENT);
            // The extra row that exists during a drag gets no button.
            if (GetColumnButton(pCD->iSubItem) != NULL && GetItemData(nItem) != DRAG_SENTINEL)
                ZeichneButton(pDC, nItem, pCD->iSubItem);
            *pResult = CDRF_DODEFAULT;
            break;
        }
        default: break;
    }
}

// Makes a picture of the row's text in column m_nDragTextSpalte, and stores the row width and
// height that the drop line and the scrolling use. The caller owns the returned list. NULL means
// that the row has no rectangle or that the column has no width.
CImageList* CListCtrlEx::CreateDragImage(int nItem)
{
    CRect rcZeile;
    if (!GetItemRect(nItem, &rcZeile, LVIR_BOUNDS))
        return NULL;
    m_nDropLinie = rcZeile.Width();
    m_nZeilenHoehe = rcZeile.Height();
    int cx = GetColumnWidth(m_nDragTextSpalte);
    int cy = rcZeile.Height();
    if (cx <= 0 || cy <= 0)
        return NULL;
    COLORREF clrFenster = ::GetSysColor(COLOR_WINDOW);
    CClientDC dcList(this);
    CDC dc;
    dc.CreateCompatibleDC(&dcList);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dcList, cx, cy);
    {
        CFont* pFont = GetFont();
        CScopedSelect selBitmap(dc.GetSafeHdc(), bmp.GetSafeHandle());
        CScopedSelect selFont(dc.GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
        dc.FillSolidRect(0, 0, cx, cy, clrFenster);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        dc.TextOut(10, 0, GetItemText(nItem, m_nDragTextSpalte));
    }
    CImageList* pList = new CImageList;
    pList->Create(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 1);
    pList->Add(&bmp, clrFenster);
    return pList;
}

void CListCtrlEx::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bDragEnabled)
        return;
    HideEditors(TRUE);
    NMLISTVIEW* p = (NMLISTVIEW*)pNMHDR;
    // A press on a button column is meant for the button and starts no drag.
    if (p->iItem < 0 || p->iItem >= GetItemCount() || GetColumnButton(p->iSubItem) != NULL)
        return;
    m_nDragQuelle = p->iItem;
    CImageList* pBild = CreateDragImage(p->iItem);
    if (pBild == NULL)
        return;
    // Windows makes its own copy of the image for the drag, so pBild can be deleted at the end of
    // this method.
    pBild->BeginDrag(0, CPoint(0, 0));
    CImageList::DragEnter(this, p->ptAction);
    SetCapture();
    m_bDragModus = TRUE;
    m_nDropZiel = -1;
    m_nLetztesHover = -1;
    // An empty row is added at the end so that the pointer can also hit the place after the last
    // real row. It is known by its item data, and every way out of the drag removes it.
    InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount(), "", 0, 0, -1, DRAG_SENTINEL);
    Invalidate();
    delete pBild;
}

BOOL CListCtrlEx::ImScrollBereich(CPoint pt) const
{
    CRect rc;
    GetClientRect(&rc);
    // One row height at the top and bottom: in a client area 200 pixels high with rows of 17,
    // above 17 and below 183.
    return pt.y < rc.top + m_nZeilenHoehe || pt.y > rc.bottom - m_nZeilenHoehe;
}

void CListCtrlEx::EntferneSentinel()
{
    int nLetzte = GetItemCount() - 1;
    // The check on the item data keeps a real last row from being deleted. The base class is
    // called directly, as the extra row has no part in the marks.
    if (nLetzte >= 0 && GetItemData(nLetzte) == DRAG_SENTINEL)
        CExtListCtrl::DeleteItem(nLetzte);
}

// Ends the drag without moving a row. The mode is switched off first, so that messages raised by
// the following steps are no longer taken as part of the drag.
void CListCtrlEx::DragAbbrechen()
{
    KillTimer(c_nDragTimer);
    m_bDragModus = FALSE;
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    // Another window may have taken the capture already; it is not released on that window's
    // behalf.
    if (GetCapture() == this)
        ReleaseCapture();
    EntferneSentinel();
    m_nDropZiel = -1;
    m_nLetztesHover = -1;
    Invalidate(TRUE);
    UpdateWindow();
}

void CListCtrlEx::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragModus) {
        CExtListCtrl::OnMouseMove(nFlags, point);
        return;
    }
    KillTimer(c_nDragTimer);
    UINT nKnoepfe = nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    // The drag is given up when the capture is lost, when only the right or only the middle button
    // is held, or when Escape is down.
    if (GetCapture() != this || nKnoepfe == MK_RBUTTON || nKnoepfe == MK_MBUTTON || ::GetKeyState(VK_ESCAPE) < 0) {
        DragAbbrechen();
        return;
    }
    CImageList::DragMove(point);
    int nZiel = HitTest(point);
    m_nDropZiel = nZiel;
    // Off the rows m_nDropZiel becomes -1 and no line is drawn, but m_nLetztesHover keeps the last
    // row hit, and that is where the drop goes.
    if (nZiel >= 0 && nZiel != m_nLetztesHover) {
        m_nLetztesHover = nZiel;
        // The drag image is hidden while the list repaints, otherwise remains of it would stay on
        // the screen.
        CImageList::DragShowNolock(FALSE);
        Invalidate(FALSE);
        UpdateWindow();
        CImageList::DragShowNolock(TRUE);
        CImageList::DragMove(point);
        m_nDragTimer = SetTimer(c_nDragTimer, 100, NULL);
    }
    if (ImScrollBereich(point))
        m_nDragTimer = SetTimer(c_nDragTimer, 100, NULL);
}

void CListCtrlEx::OnTimer(UINT_PTR nIDEvent)
{
    if (!m_bDragModus || nIDEvent != c_nDragTimer) {
        CExtListCtrl::OnTimer(nIDEvent);
        return;
    }
    KillTimer(c_nDragTimer);
    if (GetCapture() != this) {
        DragAbbrechen();
        return;
    }
    // A timer message brings no mouse position for this purpose, so the current one is fetched.
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect rc;
    GetClientRect(&rc);
    BOOL bZone = FALSE;
    if (pt.y < rc.top + m_nZeilenHoehe) {
        bZone = TRUE;
        // Scrolls one row per tick, until the first row, or below the last one, lies under the
        // pointer.
        if (HitTest(pt) != 0) {
            Scroll(CSize(0, -m_nZeilenHoehe));
            m_nDragTimer = SetTimer(c_nDragTimer, 100, NULL);
        }
    } else if (pt.y > rc.bottom - m_nZeilenHoehe) {
        bZone = TRUE;
        if (HitTest(pt) != GetItemCount() - 1) {
            Scroll(CSize(0, m_nZeilenHoehe));
            m_nDragTimer = SetTimer(c_nDragTimer, 100, NULL);
        }
    }
    // The pointer rests while the rows move beneath it, so a mouse move is sent to find the new
    // target and redraw the line.
    if (bZone)
        SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

// Moves the marks along with a row; nZiel is its final index. From 1 to 3 the marks 1, 2, 3 and 4
// become 3, 1, 2 and 4. From 3 to 1 the marks 1, 2 and 3 become 2, 3 and 1.
void CListCtrlEx::VerschiebeMarken(int nQuelle, int nZiel)
{
    for (int i = 0; i < m_arrMarkiert.GetSize(); i++) {
        int m = m_arrMarkiert[i];
        if (m == nQuelle)
            m_arrMarkiert[i] = nZiel;
        else if (nQuelle < m && m <= nZiel)
            m_arrMarkiert[i] = m - 1;
        else if (nZiel <= m && m < nQuelle)
            m_arrMarkiert[i] = m + 1;
    }
}

void CListCtrlEx::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragModus) {
        CExtListCtrl::OnLButtonUp(nFlags, point);
        return;
    }
    KillTimer(c_nDragTimer);
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    ReleaseCapture();
    m_bDragModus = FALSE;
    // Removed before the rows are counted. A drop on it gives nDrop equal to nAnzahl, which is
    // allowed and means the end of the list.
    EntferneSentinel();
    int nDrop = m_nLetztesHover;
    int nQuelle = m_nDragQuelle;
    int nAnzahl = GetItemCount();
    if (nDrop >= 0 && nDrop <= nAnzahl && nQuelle >= 0 && nQuelle < nAnzahl && nDrop != nQuelle) {
        {
            CStilleNotifications still(m_bEigeneNotifications);
            // The row is moved by inserting an empty one, filling it and deleting the old one.
            int nNeu = CExtListCtrl::InsertItem(LVIF_TEXT, nDrop, "", 0, 0, 0, 0);
            int nAlt = nQuelle;
            if (nNeu >= 0) {
                // Inserting at or above the source pushes the source down: dragging row 3 to 1
                // leaves the original at 4.
                if (nNeu <= nAlt)
                    nAlt++;
                LVITEM quelle;
                memset(&quelle, 0, sizeof(quelle));
                quelle.mask = LVIF_IMAGE | LVIF_STATE | LVIF_INDENT | LVIF_PARAM;
                quelle.stateMask = (UINT)-1;
                quelle.iItem = nAlt;
                GetItem(&quelle);
                // The two rows exchange image, state, indent and item data. The row deleted below
                // thus carries the empty row's values, and the item data stays with the moved row
                // only.
                LVITEM leer;
                memset(&leer, 0, sizeof(leer));
                leer.mask = LVIF_IMAGE | LVIF_STATE | LVIF_INDENT | LVIF_PARAM;
                leer.stateMask = (UINT)-1;
                leer.iItem = nNeu;
                GetItem(&leer);
                quelle.iItem = nNeu;
                SetItem(&quelle);
                leer.iItem = nAlt;
                SetItem(&leer);
                for (int nCol = 0; nCol < m_arrSpalten.GetSize(); nCol++)
                    SetItemText(nNeu, nCol, GetItemText(nAlt, nCol));
                // Selection and focus are taken from the old row before the new one gets them, so
                // deleting the old row does not disturb them.
                SetItemState(nAlt, 0, (UINT)-1);
                SetItemState(nNeu, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                // The base class is used because the override would shift the marks as well, and
                // VerschiebeMarken does that for the whole move. Its target allows for the deleted
                // row: from 1 to 4 the row ends at 3.
                CExtListCtrl::DeleteItem(nAlt);
                VerschiebeMarken(nQuelle, nDrop > nQuelle ? nDrop - 1 : nDrop);
            }
        }
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->SendMessage(WM_CLISTCTRLEX_MOVEITEM, (WPARAM)nQuelle, (LPARAM)nDrop);
    }
    m_nDropZiel = -1;
    m_nLetztesHover = -1;
    Invalidate();
    UpdateWindow();
}
