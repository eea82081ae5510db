/*
 * Shows a message box built at run time from style flags, with extras such as a countdown, a copy
 * button and a remembered answer. The Show functions construct a box on the stack and call
 * DoModal, which returns a saved answer or runs an empty dialog template. OnInitDialog then fills
 * the window: button list, controls, layout, in that order, because each step uses sizes left in
 * members by earlier ones. Keys, button commands, closing and the timer all end the box through
 * EndDialogAndRemember, which saves the answer when the check box is ticked.
 */
#include "toolkit/windows/ExtMsgBox.h"
#include <afxgdiscope.h>

#include "toolkit/controls/ExtSubclass.h"
#include "toolkit/windows/ExtMsgBoxResource.h"
#include "toolkit/core/ExtResourceManager.h"

IMPLEMENT_DYNCREATE(CExtMsgBox, CExtResizableDialog)

BEGIN_MESSAGE_MAP(CExtMsgBox, CExtNCW<CExtResizableDialog>)
ON_WM_TIMER()
END_MESSAGE_MAP()

CString CExtMsgBox::LoadToolkitString(UINT nStringId)
{
    CString s;
    g_ResourceManager->LoadResourceString(s, nStringId);
    return s;
}

// Passes style 0 to the full constructor, so the box starts as an OK box with the exclamation
// icon.
CExtMsgBox::CExtMsgBox(HWND hWndParent, LPCTSTR strUniqueId)
    : CExtMsgBox(hWndParent, _T(""), _T(""), 0, 0, strUniqueId, 0)
{
    // The other constructor has replaced the empty caption with the application name; this takes
    // it out again.
    m_strCaption.Empty();
}

// NULL strings become empty ones, and an empty caption falls back to the application name. The two
// button ids start at -1, which the rest of the class reads as "no such button".
CExtMsgBox::CExtMsgBox(HWND hWndParent, LPCTSTR strText, LPCTSTR strCaption, UINT nStyle, UINT nHelpId,
                       LPCTSTR strUniqueId, UINT nStyleEx)
    : m_strCaption(strCaption != NULL ? strCaption : _T("")), m_strText(strText != NULL ? strText : _T("")),
      m_strUniqueId(strUniqueId != NULL ? strUniqueId : _T("")), m_nStyle(nStyle), m_nStyleEx(nStyleEx),
      m_nHelpId(nHelpId), m_nTimeout(0), m_nTimerId(0), m_nDefaultButtonID(-1), m_nCancelButtonID(-1),
      m_nMsgBoxFlags(0), m_wndTextEdit(true, false), m_nButtonWidth(0), m_nButtonHeight(0),
      m_nCheckBoxWidth(0), m_nCheckBoxHeight(0), m_nTextWidth(0), m_nTextHeight(0), m_nOuterMarginX(8),
      m_nOuterMarginY(8), m_nMinButtonWidth(50), m_nMinButtonHeight(12), m_nButtonInnerMarginX(5),
      m_nButtonInnerMarginY(1), m_nCheckBoxExtraWidth(14), m_nButtonGap(6), m_nMinEditHeight(32), m_nMaxEditHeight(80),
      m_hWndParentBox(hWndParent), m_clrEditText(0), m_clrEditBkgnd(0xFFFFFF), m_hWndCheck(NULL)
{
    if (m_strCaption.IsEmpty() && AfxGetAppName() != NULL)
        m_strCaption = AfxGetAppName();
    ApplyDefaultIcon();
    m_nWsState |= EWS_SUBCLASS;
}

CExtMsgBox::~CExtMsgBox()
{
    FreeButtons();
}

// Adds the exclamation icon only when the style names no icon and the button set is one of four.
// MB_YESNO (0x4) becomes 0x34, while MB_RETRYCANCEL stays without an icon. The added bits also
// choose the sound in OnInitDialog.
void CExtMsgBox::ApplyDefaultIcon()
{
    if (!m_bmpIcon.IsEmpty() || (m_nStyleEx & EXT_MB_EX_NO_DEFAULT_ICON) != 0 || (m_nStyle & 0xF0) != 0)
        return;
    UINT nType = m_nStyle & MB_TYPEMASK;
    if (nType == MB_OK || nType == MB_OKCANCEL || nType == MB_YESNOCANCEL || nType == MB_YESNO)
        m_nStyle |= MB_ICONEXCLAMATION;
}

// The value is the time left, since TimeoutTick counts the same member down.
UINT CExtMsgBox::GetTimeout(bool* pbDisableButtons) const
{
    if (pbDisableButtons != NULL)
        *pbDisableButtons = (m_nMsgBoxFlags & 1) != 0;
    return m_nTimeout;
}

// Call this before DoModal, because OnInitDialog starts the timer only if the timeout is above 0
// by then. Bit 0 of the flags picks the mode: set, the buttons stay disabled until time runs out;
// clear, the default button is chosen at that moment.
void CExtMsgBox::SetTimeout(UINT nSeconds, bool bDisableButtons)
{
    m_nTimeout = nSeconds;
    if (bDisableButtons)
        m_nMsgBoxFlags |= 1;
    else
        m_nMsgBoxFlags &= ~1;
}

// The array owns the new entry until FreeButtons deletes it. When several buttons are added as
// default or cancel, the last one wins.
void CExtMsgBox::AddButton(UINT nID, LPCTSTR strText, bool bDefault, bool bCancel)
{
    msgbox_button_info_t* p = new msgbox_button_info_t;
    p->m_nID = nID;
    p->m_strText = strText != NULL ? strText : _T("");
    m_arrButtons.Add(p);
    if (bDefault)
        m_nDefaultButtonID = (int)nID;
    if (bCancel)
        m_nCancelButtonID = (int)nID;
}

void CExtMsgBox::AddButtonFromResource(UINT nID, UINT nStringId, bool bDefault, bool bCancel)
{
    AddButton(nID, (LPCTSTR)LoadToolkitString(nStringId), bDefault, bCancel);
}

void CExtMsgBox::FreeButtons()
{
    for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++)
        delete m_arrButtons[i];
    m_arrButtons.RemoveAll();
}

// Builds the key under which an answer is saved and looked up. DoModal and EndDialogAndRemember
// must get the same name for the same box, so a change to the format or the sum makes earlier
// saved answers unreachable.
CString CExtMsgBox::GetProfileValueName() const
{
    int nSum = 0;
    LPCTSTR p = (LPCTSTR)m_strText;
    // Each character is weighted by its position: "abc" gives 0*97 + 1*98 + 2*99 = 296. The
    // unsigned arithmetic lets long texts wrap around without signed overflow.
    for (int i = 0; p[i] != 0; i++)
        nSum = (int)((unsigned)nSum + (unsigned)i * (unsigned)(int)(signed char)p[i]);
    CString s;
    s.Format(_T("msgbox-%s-helpid-%d-chksum-%d"), m_strUniqueId.IsEmpty() ? _T("not-unique") : (LPCTSTR)m_strUniqueId,
             (int)m_nHelpId, nSum);
    return s;
}

// Returns true once the time is up: from 2 the first call leaves 1 and returns false, the second
// leaves 0 and returns true. The zero test keeps the unsigned counter from wrapping.
bool CExtMsgBox::TimeoutTick()
{
    if (m_nTimeout == 0)
        return true;
    return --m_nTimeout == 0;
}

void CExtMsgBox::BuildButtonList()
{
    // Buttons added before showing stay in front of the style's buttons.
    bool bCopy = (m_nStyleEx & EXT_MB_EX_COPY_BUTTON) != 0;
    // The "first" flag has no effect without the copy button flag itself.
    bool bCopyFirst = bCopy && (m_nStyleEx & EXT_MB_EX_COPY_BUTTON_FIRST) != 0;
    if (bCopyFirst)
        AddButtonFromResource(ID_EXT_MBB_COPY, IDS_EXT_MBB_COPY);
    bool bYesAll = (m_nStyle & EXT_MB_YES_TO_ALL) != 0, bNoAll = (m_nStyle & EXT_MB_NO_TO_ALL) != 0;
    switch (m_nStyle & MB_TYPEMASK) {
        case MB_OKCANCEL:
            AddButtonFromResource(IDOK, IDS_EXT_MBB_OK, true);
            AddButtonFromResource(IDCANCEL, IDS_EXT_MBB_CANCEL, false, true);
            break;
        case MB_ABORTRETRYIGNORE:
            AddButtonFromResource(IDABORT, IDS_EXT_MBB_ABORT, true);
            AddButtonFromResource(IDRETRY, IDS_EXT_MBB_RETRY);
            AddButtonFromResource(IDIGNORE, IDS_EXT_MBB_IGNORE);
            break;
        case MB_YESNOCANCEL:
        // MB_YESNO gets no cancel button, so the cancel id stays -1 unless the caller added one;
        // Escape and closing the window then do nothing.
        case MB_YESNO:
            AddButtonFromResource(IDYES, IDS_EXT_MBB_YES, true);
            if (bYesAll)
                AddButtonFromResource(ID_EXT_MBB_YES_TO_ALL, IDS_EXT_MBB_YES_TO_ALL);
            AddButtonFromResource(IDNO, IDS_EXT_MBB_NO);
            if (bNoAll)
                AddButtonFromResource(ID_EXT_MBB_NO_TO_ALL, IDS_EXT_MBB_NO_TO_ALL);
            if ((m_nStyle & MB_TYPEMASK) == MB_YESNOCANCEL)
                AddButtonFromResource(IDCANCEL, IDS_EXT_MBB_CANCEL, false, true);
            break;
        case MB_RETRYCANCEL:
            AddButtonFromResource(IDRETRY, IDS_EXT_MBB_RETRY, true);
            AddButtonFromResource(IDCANCEL, IDS_EXT_MBB_CANCEL, false, true);
            break;
        case MB_CANCELTRYCONTINUE:
            // Cancel is both the default and the cancel button here, so Enter, Escape and closing
            // give the same answer.
            AddButtonFromResource(IDCANCEL, IDS_EXT_MBB_CANCEL, true, true);
            AddButtonFromResource(IDTRYAGAIN, IDS_EXT_MBB_RETRY);
            AddButtonFromResource(IDCONTINUE, IDS_EXT_MBB_CONTINUE);
            break;
        case EXT_MB_CONTINUEABORT:
            AddButtonFromResource(IDCONTINUE, IDS_EXT_MBB_CONTINUE, true);
            AddButtonFromResource(IDABORT, IDS_EXT_MBB_ABORT);
            break;
        case EXT_MB_SKIPSKIPALLCANCEL:
            AddButtonFromResource(ID_EXT_MBB_SKIP, IDS_EXT_MBB_SKIP, true);
            AddButtonFromResource(ID_EXT_MBB_SKIP_ALL, IDS_EXT_MBB_SKIP_ALL);
            AddButtonFromResource(IDCANCEL, IDS_EXT_MBB_CANCEL, false, true);
            break;
        case EXT_MB_IGNOREIGNOREALLCANCEL:
            AddButtonFromResource(IDIGNORE, IDS_EXT_MBB_IGNORE, true);
            AddButtonFromResource(ID_EXT_MBB_IGNORE_ALL, IDS_EXT_MBB_IGNORE_ALL);
            AddButtonFromResource(IDCANCEL, IDS_EXT_MBB_CANCEL, false, true);
            break;
        // A lone OK button also serves as cancel, so Escape and closing return IDOK.
        default: AddButtonFromResource(IDOK, IDS_EXT_MBB_OK, true, true); break;
    }
    if ((m_nStyle & MB_HELP) != 0)
        AddButtonFromResource(IDHELP, IDS_EXT_MBB_HELP);
    if (bCopy && !bCopyFirst)
        AddButtonFromResource(ID_EXT_MBB_COPY, IDS_EXT_MBB_COPY);
    // The default-button bits are an index into the whole list, counting a leading copy button and
    // those added by the caller. MB_OKCANCEL with MB_DEFBUTTON2 gives 0x100 >> 8 = 1, which is
    // Cancel in a plain list. Index 0 or one past the end keeps the default set while adding.
    UINT nDef = (m_nStyle & 0xF00) >> 8;
    if (nDef >= 1 && nDef <= 5 && (int)nDef < (int)m_arrButtons.GetSize())
        m_nDefaultButtonID = (int)m_arrButtons[nDef]->m_nID;
    // A bitmap supplied by the caller wins over the icon named in the style.
    if (!m_bmpIcon.IsEmpty())
        return;
    LPCTSTR lpszIcon = NULL;
    switch (m_nStyle & MB_ICONMASK) {
        case MB_ICONHAND: lpszIcon = IDI_HAND; break;
        case MB_ICONQUESTION: lpszIcon = IDI_QUESTION; break;
        case MB_ICONEXCLAMATION: lpszIcon = IDI_EXCLAMATION; break;
        case MB_ICONASTERISK: lpszIcon = IDI_ASTERISK; break;
        default: break;
    }
    // Icons loaded with a NULL instance are shared system icons, so there is no handle to destroy
    // here.
    if (lpszIcon != NULL)
        if (HICON hIcon = ::LoadIcon(NULL, lpszIcon))
            m_bmpIcon.AssignFromHICON(hIcon);
}

void CExtMsgBox::CreateIconControl()
{
    if (m_bmpIcon.IsEmpty())
        return;
    SIZE sz = m_bmpIcon.GetSize();
    if (!m_wndIconLabel.CreateEx(0, _T("STATIC"), _T(""), 0x5E000201, CRect(0, 0, sz.cx, sz.cy), this, (UINT)-1))
        return;
    m_wndIconLabel.SetBitmap(&m_bmpIcon);
    m_wndIconLabel.SetImageMode(CExtLabel::IMAGE_NATURAL);
}

// Measures with the window's own font, so that font must be set before the call. DT_CALCRECT draws
// nothing and only resizes the rectangle. The square's width is the wrapping limit for
// DT_WORDBREAK; single-line callers pass 32767 to have practically no limit.
static CSize MeasureText(HWND hWnd, LPCTSTR lpszText, int nSquare, UINT nFormat)
{
    CScopedWindowDC hDC(NULL, ::GetDC(NULL));
    CScopedSelect font(hDC, (HFONT)::SendMessage(hWnd, WM_GETFONT, 0, 0));
    RECT rc = {0, 0, nSquare, nSquare};
    ::DrawText(hDC, lpszText, -1, &rc, nFormat | DT_CALCRECT);
    return CSize(rc.right - rc.left, rc.bottom - rc.top);
}

// Creates either a read-only edit or a static label and leaves the size in m_nTextWidth and
// m_nTextHeight for RecalcLayout. It must run after CreateIconControl, as the icon takes room from
// the text.
void CExtMsgBox::CreateTextControl()
{
    HFONT hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    // The wrapping width is half the screen plus 100 pixels: 1060 on a screen 1920 wide. A 32
    // pixel icon with margins of 12 pixels would leave 1060 - 32 - 24 = 1004.
    int nSquare = ::GetSystemMetrics(SM_CXSCREEN) / 2 + 100;
    if (m_wndIconLabel.GetSafeHwnd() != NULL)
        nSquare -= m_bmpIcon.GetSize().cx + 2 * DialogUnitsToPixelsX(m_nOuterMarginX);
    CSize sz = MeasureText(m_hWnd, (LPCTSTR)m_strText, nSquare, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    m_nTextWidth = sz.cx;
    m_nTextHeight = sz.cy;
    DWORD dwExStyle = (m_nStyle & MB_RTLREADING) != 0 ? WS_EX_RTLREADING : 0;
    if ((m_nStyleEx & EXT_MB_EX_READ_ONLY_EDIT) != 0) {
        if ((m_nStyleEx & EXT_MB_EX_SCROLL_BAR) != 0)
            m_nTextWidth += ::GetSystemMetrics(SM_CXVSCROLL);
        // Clamps the edit's height in pixels. With limits 32 and 80, text 20 high gets 32 and text
        // 200 high gets 80. A limit of 0 switches that bound off.
        if (m_nMinEditHeight > 0 && m_nTextHeight < m_nMinEditHeight)
            m_nTextHeight = m_nMinEditHeight;
        if (m_nMaxEditHeight > 0 && m_nTextHeight > m_nMaxEditHeight)
            m_nTextHeight = m_nMaxEditHeight;
        DWORD dwStyle = 0x6010944 | WS_CHILD | WS_VISIBLE | ((m_nStyle & MB_RIGHT) != 0 ? ES_RIGHT : 0)
                        | ((m_nStyleEx & EXT_MB_EX_SCROLL_BAR) != 0 ? WS_VSCROLL : 0);
        // The edit wants CR LF line ends.
        CString sText = m_strText;
        // Existing pairs are first reduced to LF; otherwise the second replacement would turn CR
        // LF into CR CR LF.
        sText.Replace(_T("\r\n"), _T("\n"));
        sText.Replace(_T("\n"), _T("\r\n"));
        if (!m_wndTextEdit.CreateEx(dwExStyle, _T("EDIT"), _T(""), dwStyle, CRect(0, 0, m_nTextWidth, m_nTextHeight),
                                    this, (UINT)-1))
            return;
        // The value -1 means that no colour is set and the control keeps its own.
        if (m_clrEditText != (COLORREF)-1)
            m_wndTextEdit.SetTextColor(m_clrEditText);
        if (m_clrEditBkgnd != (COLORREF)-1)
            m_wndTextEdit.SetBkColor(m_clrEditBkgnd);
        m_wndTextEdit.SendMessage(WM_SETFONT, (WPARAM)hFont, FALSE);
        m_wndTextEdit.SetWindowText((LPCTSTR)sText);
        return;
    }
    DWORD dwStyle = 0x56000080 | ((m_nStyle & MB_RIGHT) != 0 ? SS_RIGHT : 0);
    if (!m_wndTextLabel.CreateEx(dwExStyle, _T("STATIC"), (LPCTSTR)m_strText, dwStyle,
                                 CRect(0, 0, m_nTextWidth, m_nTextHeight), this, (UINT)-1))
        return;
    m_wndTextLabel.SendMessage(WM_SETFONT, (WPARAM)hFont, FALSE);
}

// Leaves m_hWndCheck NULL when neither style flag is set, and later code tests that handle to see
// whether there is a check box. If both flags are set, the "display" wording is used.
void CExtMsgBox::CreateCheckBox()
{
    UINT nStringId;
    if ((m_nStyle & EXT_MB_DO_NOT_DISPLAY_AGAIN) != 0)
        nStringId = IDS_EXT_MBB_DO_NOT_DISPLAY_AGAIN;
    else if ((m_nStyle & EXT_MB_DO_NOT_ASK_AGAIN) != 0)
        nStringId = IDS_EXT_MBB_DO_NOT_ASK_AGAIN;
    else
        return;
    CString s = LoadToolkitString(nStringId);
    CSize sz = MeasureText(m_hWnd, (LPCTSTR)s, 32767, DT_SINGLELINE);
    m_nCheckBoxWidth = sz.cx + DialogUnitsToPixelsX(m_nCheckBoxExtraWidth);
    m_nCheckBoxHeight = sz.cy;
    m_hWndCheck = ::CreateWindowEx(0, _T("BUTTON"), (LPCTSTR)s, 0x56010003, 0, 0, m_nCheckBoxWidth, m_nCheckBoxHeight,
                                   m_hWnd, (HMENU)(INT_PTR)ID_EXT_MBB_CHECK_BOX, AfxGetInstanceHandle(), NULL);
    if (m_hWndCheck == NULL)
        return;
    ::SendMessage(m_hWndCheck, WM_SETFONT, ::SendMessage(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    // The box starts ticked unless the flag says otherwise, so by default the first answer is
    // remembered.
    if ((m_nStyleEx & EXT_MB_EX_CHECK_BOX_UNCHECKED) == 0)
        ::SendMessage(m_hWndCheck, BM_SETCHECK, BST_CHECKED, 0);
}

// Gives all buttons one common size, that of the largest label but no less than the minimum, plus
// the inner margins. They are created at 10 by 10 pixels and placed later by RecalcLayout.
void CExtMsgBox::CreateButtons()
{
    m_nButtonWidth = DialogUnitsToPixelsX(m_nMinButtonWidth);
    m_nButtonHeight = DialogUnitsToPixelsY(m_nMinButtonHeight);
    HFONT hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++) {
        msgbox_button_info_t* p = m_arrButtons[i];
        // With a countdown the label is measured as "OK = 10", the form OnTimer writes later, so
        // that the longer text fits without a new layout.
        CString sMeasure = p->m_strText;
        if (m_nTimeout > 0)
            sMeasure.Format(_T("%s = %d"), (LPCTSTR)p->m_strText, (int)m_nTimeout);
        CSize sz = MeasureText(m_hWnd, (LPCTSTR)sMeasure, 32767, DT_SINGLELINE);
        m_nButtonWidth = max(m_nButtonWidth, (int)sz.cx);
        m_nButtonHeight = max(m_nButtonHeight, (int)sz.cy);
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP
                        | ((int)p->m_nID == m_nDefaultButtonID ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND h = ::CreateWindowEx(0, _T("BUTTON"), (LPCTSTR)p->m_strText, dwStyle, 0, 0, 10, 10, m_hWnd,
                                  (HMENU)(INT_PTR)p->m_nID, AfxGetInstanceHandle(), NULL);
        if (h == NULL)
            break;
        ::SendMessage(h, WM_SETFONT, (WPARAM)hFont, FALSE);
    }
    m_nButtonWidth += 2 * DialogUnitsToPixelsX(m_nButtonInnerMarginX);
    m_nButtonHeight += 2 * DialogUnitsToPixelsY(m_nButtonInnerMarginY);
}

// Works out the client size, then places the controls. Take margins of 10, a half margin of 5, a
// 32 by 32 icon, text of 200 by 40 and two buttons of 80 by 20 with a gap of 10. The text starts
// at x = 52, the width is 272, and the buttons start at y = 65. Their row is 170 wide, so they sit
// at x = 51 and 141, and the final height is 65 + 10 + 20 = 95.
void CExtMsgBox::RecalcLayout()
{
    int mx = DialogUnitsToPixelsX(m_nOuterMarginX), my = DialogUnitsToPixelsY(m_nOuterMarginY);
    int hm = DialogUnitsToPixelsY(m_nOuterMarginY / 2);
    int W = 2 * mx, H = 2 * my, xText = mx;
    if (m_wndIconLabel.GetSafeHwnd() != NULL) {
        SIZE szIcon = m_bmpIcon.GetSize();
        int iw = szIcon.cx, ih = szIcon.cy;
        ::MoveWindow(m_wndIconLabel.m_hWnd, mx, my, iw, ih, FALSE);
        W += mx + iw;
        H += my + ih;
        xText = iw + 2 * mx;
    }
    W += m_nTextWidth + mx;
    H = max(H, hm + m_nTextHeight + 2 * my);
    HWND hText = m_wndTextLabel.GetSafeHwnd() != NULL ? m_wndTextLabel.GetSafeHwnd() : m_wndTextEdit.GetSafeHwnd();
    if (hText != NULL)
        ::MoveWindow(hText, xText, my, m_nTextWidth, m_nTextHeight, FALSE);
    // The check box goes below the text with the same left edge, and may widen the box as well as
    // lengthen it.
    int yc = hm + 2 * my + m_nTextHeight;
    if (m_hWndCheck != NULL) {
        ::MoveWindow(m_hWndCheck, xText, yc, m_nCheckBoxWidth, m_nCheckBoxHeight, FALSE);
        W = max(W, m_nCheckBoxWidth + xText + mx);
        H = max(H, m_nCheckBoxHeight + my + yc);
    }
    int n = (int)m_arrButtons.GetSize();
    int gap = DialogUnitsToPixelsX(m_nButtonGap);
    int row = n > 0 ? (n - 1) * gap + n * m_nButtonWidth : 0;
    W = max(W, row + 2 * mx);
    // The height so far already ends with a margin, so it is also the top of the button row.
    int yButtons = H;
    H = H + my + m_nButtonHeight;
    int x = (m_nStyle & EXT_MB_RIGHT_ALIGN_BUTTONS) != 0 ? W - row - mx : (W - row) / 2;
    for (int i = 0; i < n; i++) {
        HWND h = ::GetDlgItem(m_hWnd, (int)m_arrButtons[i]->m_nID);
        if (h != NULL)
            ::MoveWindow(h, x, yButtons, m_nButtonWidth, m_nButtonHeight, FALSE);
        // The position moves on even if a button window is missing, which keeps the others in
        // their places.
        x += m_nButtonWidth + gap;
    }
    // The frame's own borders and caption: a skinned frame's differ from the system's.
    CRect rc(0, 0, W, H);
    CalcWindowRect(&rc, CWnd::adjustBorder);
    // The size must be final before CenterWindow works out the position. The controls were moved
    // without repainting, hence the Invalidate at the end.
    SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    Invalidate();
}

// Copies the message text only, without caption or button labels. Returns false if the clipboard
// can't be opened or the data can't be set.
bool CExtMsgBox::CopyToClipboard()
{
    if (!::OpenClipboard(m_hWnd))
        return false;
    ::EmptyClipboard();
    int nLen = m_strText.GetLength();
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, nLen + 1);
    bool bOk = false;
    if (hMem != NULL) {
        // The length is used as a byte count, plus one for the closing zero, which relies on
        // one-byte characters, as CF_TEXT does.
        memcpy(::GlobalLock(hMem), (LPCTSTR)m_strText, nLen + 1);
        ::GlobalUnlock(hMem);
        // After a successful call the system owns the memory, so it is freed here only on failure.
        bOk = ::SetClipboardData(CF_TEXT, hMem) != NULL;
        if (!bOk)
            ::GlobalFree(hMem);
    }
    ::CloseClipboard();
    return bOk;
}

// Serves both the Help button and F1. OnInitDialog has already stored the help id in m_nIDHelp,
// MFC's help context for a dialog.
void CExtMsgBox::OnHelpRequest()
{
    CWnd::OnHelp();
}

// Whatever result ends the box is saved, including cancel and the default chosen by the timeout.
// DoModal then returns it the next time without showing a window.
void CExtMsgBox::EndDialogAndRemember(int nResult)
{
    if (m_hWndCheck != NULL && ::SendMessage(m_hWndCheck, BM_GETCHECK, 0, 0) == BST_CHECKED
        && (m_nStyle & (EXT_MB_DO_NOT_DISPLAY_AGAIN | EXT_MB_DO_NOT_ASK_AGAIN)) != 0 && AfxGetApp() != NULL)
        AfxGetApp()->WriteProfileInt(_T("ExtMsgBox"), (LPCTSTR)GetProfileValueName(), nResult);
    EndDialog(nResult);
}

INT_PTR CExtMsgBox::DoModal()
{
    if ((m_nStyle & (EXT_MB_DO_NOT_DISPLAY_AGAIN | EXT_MB_DO_NOT_ASK_AGAIN)) != 0 && AfxGetApp() != NULL) {
        // -1 stands for "nothing saved", so a saved answer of -1 would count as none.
        int nStored = (int)AfxGetApp()->GetProfileInt(_T("ExtMsgBox"), (LPCTSTR)GetProfileValueName(), -1);
        if (nStored != -1)
            return nStored;
    }
    // Blank template; everything is created in OnInitDialog.
    static const WCHAR szFace[] = L"MS Sans Serif";
    // 54 bytes are 18 for the DLGTEMPLATE, 6 for the empty menu, class and title, 2 for the point
    // size and 28 for the face name with its closing zero. LHND clears the memory, so the fields
    // not written below, such as the control count, are zero.
    HLOCAL hMem = ::LocalAlloc(LHND, 54);
    // The style's buttons aren't in the list yet, so this is -1 unless the caller added a cancel
    // button.
    if (hMem == NULL)
        return m_nCancelButtonID;
    BYTE* p = (BYTE*)::LocalLock(hMem);
    *(DWORD*)(p + 0) = 0x96C800C4;
    *(DWORD*)(p + 4) = g_ResourceManager->IsRightToLeft() ? WS_EX_LAYOUTRTL : 0;
    *(WORD*)(p + 14) = 225;
    *(WORD*)(p + 16) = 152;
    *(WORD*)(p + 24) = 8;
    memcpy(p + 26, szFace, sizeof(szFace));
    // A missing or already destroyed parent is replaced by the main window.
    CWnd* pOwner =
        (m_hWndParentBox != NULL && ::IsWindow(m_hWndParentBox)) ? CWnd::FromHandle(m_hWndParentBox) : AfxGetMainWnd();
    // MFC expects no template name when a template in memory is used, and would otherwise load the
    // named resource. The name is put back after the dialog ends.
    LPCTSTR lpszName = m_lpszTemplateName;
    m_lpszTemplateName = NULL;
    InitModalIndirect((LPCDLGTEMPLATE)p, pOwner);
    INT_PTR nResult = CDialog::DoModal();
    // The dialog runs until DoModal returns, so the template can be freed only now; clearing the
    // pointer first leaves none to freed memory.
    m_lpDialogTemplate = NULL;
    m_lpszTemplateName = lpszName;
    ::LocalUnlock(hMem);
    ::LocalFree(hMem);
    return nResult;
}

// The button list comes first because CreateButtons and the default button depend on it.
// Subclassing needs the finished child windows, and RecalcLayout needs all the measured sizes.
BOOL CExtMsgBox::OnInitDialog()
{
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    SetWindowText((LPCTSTR)m_strCaption);
    m_nIDHelp = m_nHelpId;
    BuildButtonList();
    CreateIconControl();
    CreateTextControl();
    CreateCheckBox();
    CreateButtons();
    // Plain buttons become toolkit push buttons, the check box a toolkit check box.
    SubclassChildControls(m_hWnd);
    RecalcLayout();
    if ((m_nStyle & EXT_MB_NO_SOUND) == 0)
        ::MessageBeep(m_nStyle & 0xF0);
    if ((m_nStyle & MB_SYSTEMMODAL) != 0)
        ModifyStyle(0, DS_SYSMODAL);
    if ((m_nStyle & MB_SETFOREGROUND) != 0)
        ::SetForegroundWindow(m_hWnd);
    if ((m_nStyle & MB_TOPMOST) != 0)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Without a cancel button there is no answer that closing could return, so the Close item is
    // greyed. OnWndMsg ignores WM_CLOSE in the same case.
    if (m_nCancelButtonID == -1)
        if (HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE))
            ::EnableMenuItem(hMenu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    if (m_nTimeout > 0) {
        if ((m_nMsgBoxFlags & 1) != 0) {
            for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++)
                ::EnableWindow(::GetDlgItem(m_hWnd, (int)m_arrButtons[i]->m_nID), FALSE);
            if (m_hWndCheck != NULL)
                ::EnableWindow(m_hWndCheck, FALSE);
        }
        // One tick per second makes m_nTimeout a count of seconds.
        m_nTimerId = SetTimer(TIMER_ID, 1000, NULL);
    }
    // FALSE tells the dialog manager to leave the focus where it was just set; TRUE would let it
    // choose the first control.
    if (m_nDefaultButtonID != -1)
        if (HWND hDef = ::GetDlgItem(m_hWnd, m_nDefaultButtonID)) {
            ::SetFocus(hDef);
            return FALSE;
        }
    return TRUE;
}

static bool IsButtonId(const CTypedPtrArray<CPtrArray, CExtMsgBox::msgbox_button_info_t*>& arr, int nID)
{
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if ((int)arr[i]->m_nID == nID)
            return true;
    return false;
}

// Handles keys before the focused control or the dialog manager sees them. Returning TRUE swallows
// the key, even where nothing was done with it.
BOOL CExtMsgBox::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || m_hWnd == NULL)
        return CExtNCW<CExtResizableDialog>::PreTranslateMessage(pMsg);
    // While the buttons wait for the countdown, every key press is dropped, so the keyboard can't
    // answer early.
    if (m_nTimeout > 0 && (m_nMsgBoxFlags & 1) != 0)
        return TRUE;
    bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0, bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0,
         bAlt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    switch (pMsg->wParam) {
        case VK_RETURN: {
            HWND hFocus = ::GetFocus();
            if (hFocus == NULL)
                break;
            int nID = ::GetDlgCtrlID(hFocus);
            // Copy acts like a click and leaves the box open: it is no answer, and ending the box with it would
            // report one.
            if (nID == ID_EXT_MBB_COPY && IsButtonId(m_arrButtons, nID)) {
                CopyToClipboard();
                return TRUE;
            }
            // A focused button takes over as the default, so Enter answers with it. With the focus
            // on the check box or the text, the existing default is used.
            if (IsButtonId(m_arrButtons, nID))
                m_nDefaultButtonID = nID;
            if (m_nDefaultButtonID != -1)
                EndDialogAndRemember(m_nDefaultButtonID);
            return TRUE;
        }
        case VK_ESCAPE:
        case VK_CANCEL:
            if (m_nCancelButtonID != -1)
                EndDialogAndRemember(m_nCancelButtonID);
            return TRUE;
        case 'C':
        case VK_INSERT:
            // Ctrl+C and Ctrl+Insert copy the whole message, even from the edit control, which
            // never gets the key. The disabling flag stops the copy but the key is still
            // swallowed.
            if (bCtrl && !bShift && !bAlt) {
                if ((m_nStyleEx & EXT_MB_EX_DISABLE_KEYBOARD_COPY) == 0)
                    CopyToClipboard();
                return TRUE;
            }
            break;
        case VK_F1:
            if ((m_nStyleEx & EXT_MB_EX_HELP_ON_F1) != 0)
                OnHelpRequest();
            return TRUE;
        default: break;
    }
    return CExtNCW<CExtResizableDialog>::PreTranslateMessage(pMsg);
}

// Receives the button clicks, so the buttons need no message map entries. A command other than
// help, copy and the excluded ids ends the box with its id as the result.
BOOL CExtMsgBox::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nID == IDHELP && nCode == CN_COMMAND) {
        OnHelpRequest();
        return TRUE;
    }
    // The check box must not close the box. The icon and text controls were created with id -1,
    // which arrives here as 0xFFFF, and they go to the base class too.
    if (nID == ID_EXT_MBB_CHECK_BOX || (WORD)nID == 0xFFFF || nCode != CN_COMMAND)
        return CExtNCW<CExtResizableDialog>::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nID == ID_EXT_MBB_COPY)
        CopyToClipboard();
    else
        EndDialogAndRemember((int)nID);
    return TRUE;
}

BOOL CExtMsgBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_CLOSE)
        return CExtNCW<CExtResizableDialog>::OnWndMsg(message, wParam, lParam, pResult);
    // Closing counts as pressing cancel, but is ignored while the buttons are disabled or when
    // there is no cancel button.
    if (!(m_nTimeout > 0 && (m_nMsgBoxFlags & 1) != 0) && m_nCancelButtonID != -1)
        EndDialogAndRemember(m_nCancelButtonID);
    if (pResult != NULL)
        *pResult = 0;
    return TRUE;
}

void CExtMsgBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_ID) {
        CExtNCW<CExtResizableDialog>::OnTimer(nIDEvent);
        return;
    }
    // When time is up, the waiting mode enables the controls again and keeps the box open; the
    // other mode answers with the default button.
    if (TimeoutTick()) {
        KillTimer(TIMER_ID);
        m_nTimerId = 0;
        if ((m_nMsgBoxFlags & 1) != 0) {
            for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++)
                ::EnableWindow(::GetDlgItem(m_hWnd, (int)m_arrButtons[i]->m_nID), TRUE);
            if (m_hWndCheck != NULL)
                ::EnableWindow(m_hWndCheck, TRUE);
        } else if (m_nDefaultButtonID != -1) {
            EndDialogAndRemember(m_nDefaultButtonID);
        }
    }
    // Only the default button shows the countdown. Starting from 3, the ticks write "OK = 2", "OK
    // = 1" and then plain "OK". This also works after EndDialog, which doesn't destroy the window
    // at once.
    for (INT_PTR i = 0; i < m_arrButtons.GetSize(); i++)
        if ((int)m_arrButtons[i]->m_nID == m_nDefaultButtonID) {
            CString s = m_arrButtons[i]->m_strText;
            if (m_nTimeout > 0)
                s.Format(_T("%s = %d"), (LPCTSTR)m_arrButtons[i]->m_strText, (int)m_nTimeout);
            ::SetDlgItemText(m_hWnd, m_nDefaultButtonID, (LPCTSTR)s);
        }
}

// All the public functions end here. A mouse capture held by another window of the thread is
// released first, as it would keep mouse input away from the box.
static INT_PTR ShowBox(HWND hWndParent, LPCTSTR strText, LPCTSTR strCaption, UINT nStyle, UINT nHelpId,
                       LPCTSTR strUniqueId, UINT nStyleEx, UINT nTimeoutSeconds, bool bTimeoutDisablesButtons,
                       const CExtBitmap* pIcon)
{
    // No module state is switched: the class library keeps one for the whole process.
    if (::GetCapture() != NULL)
        ::ReleaseCapture();
    CExtMsgBox box(hWndParent, strText, strCaption, nStyle, nHelpId, strUniqueId, nStyleEx);
    if (nTimeoutSeconds != 0)
        box.SetTimeout(nTimeoutSeconds, bTimeoutDisablesButtons);
    // Set after construction but before DoModal, in time for BuildButtonList to find it and skip
    // the system icon.
    if (pIcon != NULL && !pIcon->IsEmpty())
        box.m_bmpIcon = *pIcon;
    return box.DoModal();
}

INT_PTR ShowToolkitMessageBoxText(HWND hWndParent, LPCTSTR strText, LPCTSTR strCaption, UINT nStyle, UINT nHelpId,
                                  LPCTSTR strUniqueId, UINT nStyleEx, UINT nTimeoutSeconds,
                                  bool bTimeoutDisablesButtons, const CExtBitmap* pIcon)
{
    return ShowBox(hWndParent, strText, strCaption, nStyle, nHelpId, strUniqueId, nStyleEx, nTimeoutSeconds,
                   bTimeoutDisablesButtons, pIcon);
}

INT_PTR ShowToolkitMessageBoxRes(HWND hWndParent, UINT nTextId, UINT nCaptionId, UINT nStyle, UINT nHelpId,
                                 LPCTSTR strUniqueId, UINT nStyleEx, UINT nTimeoutSeconds, bool bTimeoutDisablesButtons,
                                 const CExtBitmap* pIcon)
{
    CString sText, sCaption;
    g_ResourceManager->LoadResourceString(sText, nTextId);
    // A caption id of 0 means the application name.
    if (nCaptionId != 0)
        g_ResourceManager->LoadResourceString(sCaption, nCaptionId);
    else if (AfxGetAppName() != NULL)
        sCaption = AfxGetAppName();
    return ShowBox(hWndParent, (LPCTSTR)sText, (LPCTSTR)sCaption, nStyle, nHelpId, strUniqueId, nStyleEx,
                   nTimeoutSeconds, bTimeoutDisablesButtons, pIcon);
}

INT_PTR ShowToolkitMessageBox(HWND hWndParent, UINT nTextId, UINT nCaptionId, UINT nStyle, UINT nHelpId,
                              LPCTSTR strUniqueId, UINT nStyleEx, UINT nTimeoutSeconds, bool bTimeoutDisablesButtons,
                              const CExtBitmap* pIcon)
{
    return ShowToolkitMessageBoxRes(hWndParent, nTextId, nCaptionId, nStyle, nHelpId, strUniqueId, nStyleEx,
                                    nTimeoutSeconds, bTimeoutDisablesButtons, pIcon);
}
