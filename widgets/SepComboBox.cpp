/*
 * Paints two kinds of owner-drawn drop-down list and filters the input to their open lists. In
 * CSepComboBox the item data is a pointer to a heap ITEMINFO, which GetItemInfo creates on demand
 * and DrawItem reads back; in CCheckComboBox the item data is the tick itself, with the texts for
 * the closed field in a parallel array. Both attach their inner list object to the real list
 * window at run time, and that object asks its owner about the item under the pointer or key.
 * Attributes are addressed by index, so an item has to be inserted before they are set.
 */
#include "widgets/SepComboBox.h"

#include "toolkit/paint/ExtPaintManager.h"

#include <afxgdiscope.h>

#include <windowsx.h>
#include <climits>
#include <vector>
#undef SubclassWindow

IMPLEMENT_DYNAMIC(CSepComboBox, CComboBox)

namespace {

// Prompt text while the combo has no focus; with the focus it takes the highlight text colour.
const COLORREF c_clrGrau = RGB(128, 128, 128);
// Column dividers and the lines next to separator items.
const COLORREF c_clrLinie = RGB(192, 192, 192);

// Index of the list box item under a client point, -1 outside the items.
int ItemUnter(CListBox& lb, LPARAM lParam)
{
    // The macros keep the sign: with the mouse captured the pointer can be left of or above the
    // list, and LOWORD would turn -1 into 65535.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    CRect rc;
    lb.GetClientRect(&rc);
    // ItemFromPoint answers with the nearest item even for a point outside the client area, so
    // such a point is turned away first.
    if (!rc.PtInRect(pt))
        return -1;
    BOOL bAussen = FALSE;
    UINT n = lb.ItemFromPoint(pt, bAussen);
    return bAussen ? -1 : (int)n;
}

// The combo's drop-down list box is subclassed when it is first coloured.
template <class LISTE, class OWNER>
void HaengeListeAn(LISTE& liste, OWNER* pOwner, CWnd* pWnd, UINT nCtlColor)
{
    // The combo creates its list by itself; this message hands over the window. It comes again
    // with later repaints, so the m_hWnd test keeps the subclassing to one time until OnDestroy
    // detaches the list.
    if (nCtlColor == CTLCOLOR_LISTBOX && liste.m_hWnd == NULL && pWnd != NULL && pWnd->m_hWnd != NULL) {
        liste.SubclassWindow(pWnd->m_hWnd);
        liste.m_pOwner = pOwner;
    }
}

// Draws a text. A single-line text with an end ellipsis is shortened here and
// drawn at the advances it was measured with: the platform draws glyphs wider
// than it measures them, so its own ellipsis, and any text fitted by
// measuring, runs past the rectangle and is clipped ("23:27:." for "23:27:...").
void DrawTextFitted(CDC* pDC, const CString& strText, CRect rc, UINT nFormat)
{
    const UINT nEllipsis = DT_SINGLELINE | DT_END_ELLIPSIS;
    // In a text with prefix characters an & takes no width on the screen, so advances measured per
    // character would not fit it; DrawText handles that case and the formats without an ellipsis.
    if ((nFormat & nEllipsis) != nEllipsis || ((nFormat & DT_NOPREFIX) == 0 && strText.Find(_T('&')) >= 0)) {
        pDC->DrawText(strText, &rc, nFormat);
        return;
    }
    HDC hDC = pDC->GetSafeHdc();
    std::vector<int> anEnde;
    // Fills anEnde with the running width up to each character and returns the full width; INT_MAX
    // as the limit lets the whole text be measured. Each call overwrites anEnde, so after the loop
    // below it belongs to strDraw.
    auto width = [&](const CString& s) {
        SIZE size = {};
        int nFit = 0;
        anEnde.assign((size_t)s.GetLength() + 1, 0);
        ::GetTextExtentExPoint(hDC, s, s.GetLength(), INT_MAX, &nFit, anEnde.data(), &size);
        return (int)size.cx;
    };
    CString strDraw = strText;
    int cx = width(strText);
    if (cx > rc.Width()) {
        int n = strText.GetLength();
        // Takes off one character at a time and measures again with the dots: "abcd" is tried as
        // "abc...", "ab...", "a..." and "...". It ends at n == 0 even if the dots alone are too
        // wide.
        do {
            strDraw = strText.Left(--n) + _T("...");
            cx = width(strDraw);
        } while (n > 0 && cx > rc.Width());
    }
    // Turns the running widths into single advances: ends at 7, 13 and 20 give 7, 6 and 7.
    std::vector<int> anSchritt((size_t)strDraw.GetLength() + 1, 0);
    for (int i = 0; i < strDraw.GetLength(); i++)
        anSchritt[(size_t)i] = anEnde[(size_t)i] - (i > 0 ? anEnde[(size_t)i - 1] : 0);
    CExtPaintManager::DrawTextAtAdvances(hDC, strDraw, strDraw.GetLength(), anSchritt.data(), cx, rc,
                                         nFormat | DT_SINGLELINE);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CSepComboBox

BEGIN_MESSAGE_MAP(CSepComboBox, CComboBox)
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSepComboBox::CSepComboBox() : m_pImageList(NULL)
{
    m_ListBox.m_pOwner = this;
}

CSepComboBox::~CSepComboBox()
{}

// Starts with one column of width 50 whenever a window is attached. Widths set before that are
// lost, so SetColumnCount and SetColumnWidth have to come after the window exists.
void CSepComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    m_arrBreiten.RemoveAll();
    m_arrBreiten.Add(50);
}

// Keeps the widths of the columns that remain and gives new ones 50: one column of 80 raised to
// three becomes 80, 50, 50. A negative count counts as 0; below two columns DrawItem shows only
// the item text.
void CSepComboBox::SetColumnCount(int nAnzahl)
{
    int nAlt = (int)m_arrBreiten.GetSize();
    m_arrBreiten.SetSize(max(nAnzahl, 0));
    for (int i = nAlt; i < nAnzahl; i++)
        m_arrBreiten[i] = 50;
    if (m_hWnd != NULL)
        Invalidate();
}

// A column that does not exist is ignored, so SetColumnCount has to come first.
void CSepComboBox::SetColumnWidth(int nSpalte, int nBreite)
{
    if (nSpalte < 0 || nSpalte >= m_arrBreiten.GetSize())
        return;
    m_arrBreiten[nSpalte] = nBreite;
    if (m_hWnd != NULL)
        Invalidate();
}

int CSepComboBox::GetColumnWidth(int nSpalte) const
{
    return nSpalte >= 0 && nSpalte < m_arrBreiten.GetSize() ? m_arrBreiten[nSpalte] : 0;
}

CSepComboBox::ITEMINFO* CSepComboBox::FindItemInfo(int nItem) const
{
    if (m_hWnd == NULL || nItem < 0 || nItem >= GetCount())
        return NULL;
    DWORD_PTR dw = GetItemData(nItem);
    // An item without information has data 0, which comes out as NULL. CB_ERR is the failure value
    // of GetItemData and would otherwise pass for a pointer.
    return dw == (DWORD_PTR)CB_ERR ? NULL : (ITEMINFO*)dw;
}

// The new ITEMINFO belongs to the item from here on and is freed in DeleteItem or OnDestroy.
// Before the window exists, or with an index out of range, the result is NULL and the setters
// built on it do nothing.
CSepComboBox::ITEMINFO* CSepComboBox::GetItemInfo(int nItem)
{
    if (m_hWnd == NULL || nItem < 0 || nItem >= GetCount())
        return NULL;
    ITEMINFO* pInfo = FindItemInfo(nItem);
    if (pInfo == NULL) {
        pInfo = new ITEMINFO;
        SetItemDataPtr(nItem, pInfo);
    }
    return pInfo;
}

void CSepComboBox::SetItemSeparator(int nItem, BOOL bSeparator)
{
    if (ITEMINFO* p = GetItemInfo(nItem))
        p->bSeparator = bSeparator;
}

void CSepComboBox::SetItemDisabled(int nItem, BOOL bDisabled)
{
    if (ITEMINFO* p = GetItemInfo(nItem))
        p->bDisabled = bDisabled;
}

void CSepComboBox::SetItemValue(int nItem, int nWert)
{
    if (ITEMINFO* p = GetItemInfo(nItem))
        p->nWert = nWert;
}

// Reading goes through GetItemInfo as well, so an item without information gets one here, with the
// value 0.
int CSepComboBox::GetItemValue(int nItem)
{
    ITEMINFO* p = GetItemInfo(nItem);
    return p != NULL ? p->nWert : 0;
}

// Asks through FindItemInfo, so the inner list can call this on each mouse move without creating
// information for the items passed over.
BOOL CSepComboBox::IsItemDisabled(int nItem) const
{
    ITEMINFO* p = FindItemInfo(nItem);
    return p != NULL && p->bDisabled;
}

// The colour shows only while the item is not selected and the combo is enabled; see the order of
// the tests in DrawItem.
void CSepComboBox::SetItemTextColor(int nItem, COLORREF clr)
{
    if (ITEMINFO* p = GetItemInfo(nItem)) {
        p->clrText = clr;
        Invalidate();
    }
}

void CSepComboBox::SetItemIcon(int nItem, int nIcon)
{
    if (ITEMINFO* p = GetItemInfo(nItem)) {
        p->nIcon = nIcon;
        Invalidate();
    }
}

void CSepComboBox::SetItemBold(int nItem, BOOL bBold)
{
    if (ITEMINFO* p = GetItemInfo(nItem)) {
        p->bBold = bBold;
        Invalidate();
    }
}

// Texts are appended and the column number is not used, so the calls have to come in column order:
// the first fills column 1, the second column 2. Column 0 is the item's own text. Text and format
// are added together to keep both arrays at the same index.
void CSepComboBox::AddItemColumn(int nItem, int /*nSpalte*/, LPCTSTR pszText, UINT nFormat)
{
    if (ITEMINFO* p = GetItemInfo(nItem)) {
        p->arrSpalten.Add(pszText != NULL ? pszText : "");
        p->arrFormate.Add(nFormat);
    }
}

void CSepComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    // DrawItem takes a row of exactly this height for a row of the open list, so both numbers have
    // to change together.
    lpMIS->itemHeight = 16;
}

void CSepComboBox::DeleteItem(LPDELETEITEMSTRUCT lpDIS)
{
    // The pointer comes from the structure and not from the index, and an item that never got
    // information arrives with 0.
    ITEMINFO* p = (ITEMINFO*)lpDIS->itemData;
    if (p != NULL && lpDIS->itemData != (ULONG_PTR)CB_ERR) {
        delete p;
        if (m_hWnd != NULL && (int)lpDIS->itemID >= 0 && (int)lpDIS->itemID < GetCount())
            SetItemData(lpDIS->itemID, 0);
    }
    CComboBox::DeleteItem(lpDIS);
}

void CSepComboBox::OnDestroy()
{
    for (int i = 0; i < GetCount(); i++) {
        ITEMINFO* p = FindItemInfo(i);
        if (p != NULL) {
            delete p;
            // Cleared at once, so that a deletion of the items later in the window's destruction
            // finds no pointer and DeleteItem does not free it a second time.
            SetItemData(i, 0);
        }
    }
    // Gives the list its former window procedure back and sets m_hWnd to NULL, so the object can
    // be attached again.
    if (m_ListBox.m_hWnd != NULL)
        m_ListBox.UnsubclassWindow();
    CComboBox::OnDestroy();
}

HBRUSH CSepComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HaengeListeAn(m_ListBox, this, pWnd, nCtlColor);
    return CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Draws a list row or the closed field in a fixed order: background, icon, font and text colour,
// then the plain text or the columns. The DC belongs to the caller, so its colours and background
// mode are saved and put back at the end.
void CSepComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (GetCount() <= 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    int nItem = (int)lpDIS->itemID;
    // Without a selection itemID is (UINT)-1, negative as an int; the prompt then takes the place
    // of an item.
    if (nItem < 0) {
        COLORREF clrAlt = pDC->SetTextColor(::GetFocus() == m_hWnd ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : c_clrGrau);
        int nModus = pDC->SetBkMode(TRANSPARENT);
        CRect rc = lpDIS->rcItem;
        DrawTextFitted(pDC, m_strPrompt, rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        pDC->SetBkMode(nModus);
        pDC->SetTextColor(clrAlt);
        return;
    }
    ITEMINFO* pInfo = FindItemInfo(nItem);
    CString strText;
    GetLBText(nItem, strText);
    BOOL bComboAus = !IsWindowEnabled();
    BOOL bItemAus = pInfo != NULL && pInfo->bDisabled;
    // The item's own flag and the state of the whole combo stay apart in bItemAus and bComboAus,
    // because background, text colour and columns treat them differently.
    BOOL bAusState = bItemAus || (lpDIS->itemState & ODS_DISABLED) || bComboAus;
    COLORREF clrTextAlt = pDC->GetTextColor();
    COLORREF clrBkAlt = pDC->GetBkColor();

    CRect rcFuellen = lpDIS->rcItem;
    CRect rcText = lpDIS->rcItem;
    rcText.DeflateRect(1, 1);
    CRect rcIcon = rcText;
    if (m_pImageList != NULL && m_pImageList->GetSafeHandle() != NULL) {
        IMAGEINFO ii;
        // Image 0 stands for the size of them all. With 16 wide images the fill starts 18 further
        // right, so the selection colour does not run under the icon. Items without an icon are
        // indented too, which keeps the texts aligned.
        if (m_pImageList->GetImageInfo(0, &ii)) {
            int cx = ii.rcImage.right - ii.rcImage.left, cy = ii.rcImage.bottom - ii.rcImage.top;
            rcIcon.right = rcIcon.left + cx;
            rcIcon.bottom = rcIcon.top + cy;
            rcFuellen.left += cx + 2;
            rcText.left += cx + 2;
        }
    }

    BOOL bAuswahl = (lpDIS->itemState & ODS_SELECTED) != 0;
    // Selection goes before the disabled state. A disabled item gets the button face even in a
    // disabled combo, while the enabled items of a disabled combo keep the window colour.
    if (bAuswahl) {
        pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        pDC->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        pDC->FillSolidRect(&rcFuellen, ::GetSysColor(COLOR_HIGHLIGHT));
    } else if (bAusState)
        pDC->FillSolidRect(&rcFuellen, ::GetSysColor(bComboAus && !bItemAus ? COLOR_WINDOW : COLOR_BTNFACE));
    else
        pDC->FillSolidRect(&rcFuellen, pDC->GetBkColor());

    if (m_pImageList != NULL && pInfo != NULL && pInfo->nIcon != -1) {
        m_pImageList->Draw(pDC, pInfo->nIcon, rcIcon.TopLeft(), ILD_TRANSPARENT);
        if (bComboAus) {
            for (int y = rcIcon.top; y < rcIcon.bottom; y++)
                for (int x = rcIcon.left; x < rcIcon.right; x++) {
                    COLORREF c = pDC->GetPixel(x, y);
                    // Brightness plus 30, cut at 255, makes the icon grey and paler: pure red
                    // gives 0.299 * 255 + 30 = 106, white stays 255.
                    int g = (int)(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c) + 30);
                    g = min(g, 255);
                    pDC->SetPixel(x, y, RGB(g, g, g));
                }
        }
    }

    // Has to outlive selFont, which is given its handle; declared earlier, it is destroyed later.
    // The same holds for pen and selPen below.
    CFont fontFett;
    if (pInfo != NULL && pInfo->bBold) {
        LOGFONT lf;
        CFont* pFont = pDC->GetCurrentFont();
        if (pFont != NULL && pFont->GetLogFont(&lf)) {
            lf.lfWeight = FW_BOLD;
            fontFett.CreateFontIndirect(&lf);
        }
    }
    // No bold font: nothing is selected.
    CScopedSelect selFont(pDC->GetSafeHdc(), fontFett.GetSafeHandle());

    // A disabled item keeps its own colour; only a disabled combo greys its text.
    if (bComboAus)
        pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    else if (!bAuswahl && pInfo != NULL)
        pDC->SetTextColor(pInfo->clrText);
    int nModus = pDC->SetBkMode(TRANSPARENT);

    int nSpalten = (int)m_arrBreiten.GetSize();
    // With fewer than two columns, and for disabled items and separators, the item text runs over
    // the full width and the further columns are left out.
    if (nSpalten < 2 || bItemAus || (pInfo != NULL && pInfo->bSeparator))
        pDC->DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER);
    else {
        CPen pen(PS_SOLID, 0, c_clrLinie);
        CScopedSelect selPen(pDC->GetSafeHdc(), pen.GetSafeHandle());
        // x0 is the left edge of the columns, o the sum of the widths passed. With x0 = 1 and
        // widths 50, 80, 60, column 0 spans 2 to 51, column 1 spans 52 to 131, with dividers at 51
        // and 131; column 2 starts at 132 and runs to the right edge whatever its width.
        int x0 = rcText.left, o = 0;
        for (int k = 0; k < nSpalten; k++) {
            int w = m_arrBreiten[k];
            CRect rcSpalte(x0 + o + 1, rcText.top, k < nSpalten - 1 ? x0 + o + w : rcText.right, rcText.bottom);
            if (k < nSpalten - 1) {
                pDC->MoveTo(x0 + o + w, rcText.top);
                pDC->LineTo(x0 + o + w, rcText.bottom);
            }
            if (k == 0)
                DrawTextFitted(pDC, strText, rcSpalte, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            else if (pInfo != NULL && k - 1 < pInfo->arrSpalten.GetSize()) {
                // arrSpalten begins with column 1, hence k - 1. The 2 keeps the text off the
                // divider.
                rcSpalte.left += 2;
                DrawTextFitted(pDC, pInfo->arrSpalten[k - 1], rcSpalte, (UINT)pInfo->arrFormate[k - 1]);
            }
            o += w;
        }
        // The neighbours of a separator draw its lines: the item after it along its own top, the
        // item before it along its own bottom. FindItemInfo gives NULL for -1 and past the end, so
        // the first and last items need no case of their own.
        if (lpDIS->rcItem.bottom - lpDIS->rcItem.top == 16) {
            ITEMINFO* pVor = FindItemInfo(nItem - 1);
            ITEMINFO* pNach = FindItemInfo(nItem + 1);
            if (pVor != NULL && pVor->bSeparator) {
                pDC->MoveTo(rcText.left, rcText.top);
                pDC->LineTo(rcText.right, rcText.top);
            }
            if (pNach != NULL && pNach->bSeparator) {
                pDC->MoveTo(rcText.left, rcText.bottom - 1);
                pDC->LineTo(rcText.right, rcText.bottom - 1);
            }
        }
    }
    pDC->SetBkMode(nModus);
    pDC->SetTextColor(clrTextAlt);
    pDC->SetBkColor(clrBkAlt);
}

// Sees the input before the list does: returning 0 swallows a message, leaving the switch passes
// it on to CListBox.
LRESULT CSepComboBox::CListBoxInsideComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pOwner != NULL) {
        switch (message) {
            case WM_KEYDOWN: {
                int nAnzahl = GetCount();
                int nCur = GetCurSel();
                // To step over a disabled item the selection is put on it and the key is still
                // passed on, so the list moves one further. From item 2 with item 3 disabled,
                // SetCurSel(3) and the key together end on item 4.
                if (wParam == VK_DOWN && nCur + 1 < nAnzahl && m_pOwner->IsItemDisabled(nCur + 1)) {
                    // Nothing lies behind a disabled last item, so the key is dropped and the
                    // selection stays. The test for nCur == 1 does the same for a disabled first
                    // item.
                    if (nCur + 1 == nAnzahl - 1)
                        return 0;
                    SetCurSel(nCur + 1);
                } else if (wParam == VK_UP && nCur - 1 >= 0 && m_pOwner->IsItemDisabled(nCur - 1)) {
                    if (nCur == 1)
                        return 0;
                    SetCurSel(nCur - 1);
                }
                break;
            }
            case WM_LBUTTONDOWN:
            case WM_MOUSEMOVE: {
                // The list selects the item under the pointer; over a disabled one it must not
                // learn of the move or the press.
                int nItem = ItemUnter(*this, lParam);
                if (nItem >= 0 && m_pOwner->IsItemDisabled(nItem))
                    return 0;
                break;
            }
            default: break;
        }
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// CCheckComboBox

BEGIN_MESSAGE_MAP(CCheckComboBox, CComboBox)
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CCheckComboBox::CCheckComboBox() : m_nTextMode(1), m_strSeparator(",")
{
    m_ListBox.m_pOwner = this;
}

CCheckComboBox::~CCheckComboBox()
{}

void CCheckComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
}

int CCheckComboBox::AddString(LPCTSTR pszText)
{
    int n = CComboBox::AddString(pszText);
    if (n >= 0) {
        // n is the place the combo chose, which in a sorted list need not be the end; using it
        // keeps m_arrTexte parallel to the items. min stops InsertAt from filling a gap with empty
        // strings when the array is shorter.
        m_arrTexte.InsertAt(min(n, (int)m_arrTexte.GetSize()), pszText != NULL ? pszText : "");
        SetItemData(n, 0);
    }
    return n;
}

// Goes by the returned position and not by nIndex, since -1 means append.
int CCheckComboBox::InsertString(int nIndex, LPCTSTR pszText)
{
    int n = CComboBox::InsertString(nIndex, pszText);
    if (n >= 0) {
        m_arrTexte.InsertAt(min(n, (int)m_arrTexte.GetSize()), pszText != NULL ? pszText : "");
        SetItemData(n, 0);
    }
    return n;
}

int CCheckComboBox::DeleteString(UINT nIndex)
{
    int n = CComboBox::DeleteString(nIndex);
    // The combo returns the number of items left, so 0 after deleting the last one is a success
    // too.
    if (n >= 0 && (INT_PTR)nIndex < m_arrTexte.GetSize())
        m_arrTexte.RemoveAt(nIndex);
    return n;
}

void CCheckComboBox::ResetContent()
{
    CComboBox::ResetContent();
    m_arrTexte.RemoveAll();
}

// Replaces the text shown in the closed field, not the one in the list. AddString and InsertString
// preset it with the list text, so this has to come after them.
void CCheckComboBox::SetItemCheckedText(int nItem, LPCTSTR pszText)
{
    if (nItem >= 0 && nItem < m_arrTexte.GetSize())
        m_arrTexte[nItem] = pszText != NULL ? pszText : "";
}

// Appends to strText, so the caller passes an empty string to get the ticks alone. In mode 2 each
// ticked item sets a bit: items 0 and 2 give "5". In other modes the checked texts are joined,
// such as "A,C" with the default separator.
void CCheckComboBox::GetWindowTextOfChecks(CString& strText) const
{
    int nAnzahl = GetCount();
    if (m_nTextMode == 2) {
        DWORD dwMaske = 0;
        for (int i = 0; i < nAnzahl; i++)
            if (GetItemData(i) == 1)
                dwMaske |= 1u << (i % 32);
        CString str;
        str.Format("%u", (unsigned)dwMaske);
        strText += str;
        return;
    }
    for (int i = 0; i < nAnzahl; i++) {
        if (GetItemData(i) != 1)
            continue;
        if (!strText.IsEmpty())
            strText += m_strSeparator;
        if (i < m_arrTexte.GetSize())
            strText += m_arrTexte[i];
    }
}

void CCheckComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    // The same 16 by which DrawItem tells a list row from the closed field.
    lpMIS->itemHeight = 16;
}

void CCheckComboBox::OnDestroy()
{
    if (m_ListBox.m_hWnd != NULL)
        m_ListBox.UnsubclassWindow();
    CComboBox::OnDestroy();
}

HBRUSH CCheckComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HaengeListeAn(m_ListBox, this, pWnd, nCtlColor);
    return CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

// A list row shows its own text and tick. The closed field shows the joined texts of the ticked
// items, whichever item it is called for.
void CCheckComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (GetCount() <= 0)
        return;
    int nItem = (int)lpDIS->itemID;
    if (nItem < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    COLORREF clrTextAlt = pDC->GetTextColor();
    COLORREF clrBkAlt = pDC->GetBkColor();
    CRect rc = lpDIS->rcItem;
    BOOL bListe = rc.Height() == 16;
    if (lpDIS->itemState & ODS_FOCUS) {
        pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_HIGHLIGHT));
        pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (lpDIS->itemState & ODS_DISABLED)
        pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    else if (bListe) {
        pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
        pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    }
    int nModus = pDC->SetBkMode(TRANSPARENT);
    if (bListe) {
        CString strText;
        GetLBText(nItem, strText);
        CRect rcText = rc;
        // Leaves room for the tick: with rc.left = 0 the text starts at 20 and the tick lies
        // between 2 and 16.
        rcText.left += 18 + 2;
        pDC->DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER);
        if (GetItemData(nItem) == 1) {
            CRect rcHaken(rc.left + 2, rc.top + 1, rc.left + 16, rc.bottom);
            pDC->DrawFrameControl(&rcHaken, DFC_MENU, DFCS_MENUCHECK);
        }
    } else {
        CString strText;
        GetWindowTextOfChecks(strText);
        CRect rcText = rc;
        rcText.left += 1;
        DrawTextFitted(pDC, strText, rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    pDC->SetBkMode(nModus);
    pDC->SetTextColor(clrTextAlt);
    pDC->SetBkColor(clrBkAlt);
}

// A press flips the tick of the item under the pointer. The release is swallowed because the combo
// would close its list on it; this way several items can be ticked in one go.
LRESULT CCheckComboBox::CListBoxInsideComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pOwner != NULL) {
        if (message == WM_LBUTTONDOWN) {
            int nItem = ItemUnter(*this, lParam);
            if (nItem >= 0) {
                m_pOwner->SetItemData(nItem, m_pOwner->GetItemData(nItem) == 1 ? 0 : 1);
                m_pOwner->Invalidate(FALSE);
                CRect rc;
                GetItemRect(nItem, &rc);
                InvalidateRect(&rc, TRUE);
                // Changing item data notifies nobody, so CBN_SELCHANGE is sent by hand, with ID
                // and code in wParam and the combo's handle in lParam. The tick is already stored,
                // so a handler reads the new state.
                CWnd* pParent = m_pOwner->GetParent();
                if (pParent != NULL)
                    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(m_pOwner->GetDlgCtrlID(), CBN_SELCHANGE),
                                         (LPARAM)m_pOwner->m_hWnd);
            }
        } else if (message == WM_LBUTTONUP)
            return 0;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

void CCheckComboBox::CListBoxInsideComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (m_pOwner != NULL)
        m_pOwner->DrawItem(lpDIS);
}
