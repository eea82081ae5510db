// Wrappers of the standard controls.
#include <afxwin.h>

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Hands the owner-draw messages of a list or combo box to its handlers;
// false for any other message.
template <class TCtl>
bool OwnerDrawNotify(TCtl& ctl, UINT message, LPARAM lParam, LRESULT& lResult)
{
    // Draw, measure and delete have no result of their own, so they report TRUE. For a message not
    // listed here lResult stays untouched, and the caller decides what to do with it.
    switch (message) {
        case WM_DRAWITEM:
            ctl.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            lResult = TRUE;
            return true;
        case WM_MEASUREITEM:
            ctl.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            lResult = TRUE;
            return true;
        // The handler's value is the answer itself: negative, zero or positive for the sort order
        // of the two items.
        case WM_COMPAREITEM: lResult = ctl.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); return true;
        case WM_DELETEITEM:
            ctl.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
            lResult = TRUE;
            return true;
    }
    return false;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Creation

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("STATIC"), lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("BUTTON"), lpszCaption, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // An edit control's window text is its content, so without a caption it starts empty.
    return CWnd::Create(_T("EDIT"), nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("LISTBOX"), nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("COMBOBOX"), nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("SCROLLBAR"), nullptr, dwStyle, rect, pParentWnd, nID);
}

/////////////////////////////////////////////////////////////////////////////
// CButton

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn button class draws itself here.
}

// The parent passes its control notifications back to the control here. Drawing is the one message
// handled; TRUE tells the caller that the parent needs no handler of its own.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // A caller that does not want the result passes null.
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CEdit

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // The return value is the number of characters copied. EM_GETLINE adds no terminating zero, so
    // the caller must go by this count.
    if (nMaxLength <= 0)
        return 0;
    // The message takes the buffer size in the buffer's first WORD.
    if (nMaxLength < (int)(sizeof(WORD) / sizeof(TCHAR))) {
        // With one-byte characters and nMaxLength 1, writing the size WORD would run one byte past
        // the caller's buffer, so this buffer takes the message. With two-byte characters one
        // element holds the WORD and this branch is not reached.
        TCHAR sz[sizeof(WORD) / sizeof(TCHAR)];
        *(LPWORD)sz = (WORD)nMaxLength;
        int n = (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)sz);
        memcpy(lpszBuffer, sz, n * sizeof(TCHAR));
        return n;
    }
    *(LPWORD)lpszBuffer = (WORD)min(nMaxLength, 0xFFFF);
    // The size was capped at 0xFFFF because it has to fit a WORD; a bare cast would turn 70000
    // into 4464.
    return (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    // The caller has put the buffer size into the first WORD.
    return (int)::SendMessage(m_hWnd, EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

// The low word is the start and the high word the end: MAKELONG(2, 5) selects characters 2 to 4.
// Positions above 65535 need the overload with two ints.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    ::SendMessage(m_hWnd, EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection));
    // EM_SETSEL does not scroll by itself, so the caret is brought into view by a second message.
    if (!bNoScroll)
        ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

// The ints reach the control unchanged, so its special values work: 0 and -1 select the whole
// text, and a start of -1 removes the selection.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ::SendMessage(m_hWnd, EM_SETSEL, nStartChar, nEndChar);
    if (!bNoScroll)
        ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

/////////////////////////////////////////////////////////////////////////////
// CListBox

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The point is in client coordinates. The reply packs the index of the nearest item into the
    // low word and, in the high word, whether the point lies outside the client area.
    DWORD dw = (DWORD)::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(dw) != 0;
    return LOWORD(dw);
}

int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    // LB_SELITEMRANGEEX selects for first <= last and deselects the other way
    // round, so a single item is deselected on its own.
    if (nFirstItem > nLastItem)
        std::swap(nFirstItem, nLastItem);
    // Deselecting 3 to 3 with the range message would have first equal to last and so select item
    // 3.
    if (!bSelect && nFirstItem == nLastItem)
        return (int)::SendMessage(m_hWnd, LB_SETSEL, FALSE, nFirstItem);
    // Deselecting items 2 to 5 sends 5 as first and 2 as last.
    return bSelect ? (int)::SendMessage(m_hWnd, LB_SELITEMRANGEEX, nFirstItem, nLastItem)
                   : (int)::SendMessage(m_hWnd, LB_SELITEMRANGEEX, nLastItem, nFirstItem);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    int nLen = GetTextLen(nIndex);
    // A bad index empties the string, so the caller does not go on with its old text.
    if (nLen == LB_ERR) {
        rString.Empty();
        return;
    }
    // GetBufferSetLength leaves room for the terminating zero beyond nLen.
    GetText(nIndex, rString.GetBufferSetLength(nLen));
    // The reported length may exceed that of the text, so the final length is taken from the
    // terminating zero.
    rString.ReleaseBuffer();
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{}

int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    // Zero means equal: without an override, a sorted owner-draw list gets no order from here.
    return 0;
}

void CListBox::DeleteItem(LPDELETEITEMSTRUCT)
{}

// An override returns the index of an item to have the default action applied to it, or -2 when it
// has done everything itself.
int CListBox::VKeyToItem(UINT, UINT)
{
    return -1; // the list box's own handling
}

int CListBox::CharToItem(UINT, UINT)
{
    return -1;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    // The owner-draw messages are tried first, then the two keyboard messages. Whatever is left
    // goes to CWnd with the caller's own pResult.
    if (!OwnerDrawNotify(*this, message, lParam, lResult)) {
        switch (message) {
            // The low word of wParam is the key, the high word the caret position.
            case WM_VKEYTOITEM: lResult = VKeyToItem(LOWORD(wParam), HIWORD(wParam)); break;
            case WM_CHARTOITEM: lResult = CharToItem(LOWORD(wParam), HIWORD(wParam)); break;
            default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
        }
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CComboBox

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // Works like CListBox::GetText: ask for the length, empty the string on a bad index, then trim
    // to the terminating zero.
    int nLen = GetLBTextLen(nIndex);
    if (nLen == CB_ERR) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBufferSetLength(nLen));
    rString.ReleaseBuffer();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{}

int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

void CComboBox::DeleteItem(LPDELETEITEMSTRUCT)
{}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    // Combo boxes have no keyboard notifications to handle here, so everything but owner drawing
    // goes to CWnd.
    if (!OwnerDrawNotify(*this, message, lParam, lResult))
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CScrollBar

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &info))
        return 0;
    // The thumb covers nPage positions, so its top stops short of nMax. With nMax 99 and nPage 10
    // the limit is 99 - 9 = 90; a page of 0 or 1 leaves nMax as it is.
    int nLimit = info.nMax;
    if (info.nPage > 1)
        nLimit -= (int)info.nPage - 1;
    return nLimit;
}
