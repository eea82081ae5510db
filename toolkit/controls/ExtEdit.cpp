/*
 * Extends the platform's edit control with theme colours, a cue text, Alt-code entry, clipboard
 * keys, edit commands, a context menu, a tooltip and themed frames. WindowProc is the hub: keys go
 * to HandleKey, painting and printing add the cue text after the control's own output, and events
 * that disturb an Alt code end it through StopAltCode. Colours are supplied separately, when the
 * parent's colour request is reflected to OnChildNotify. The static frame functions draw the
 * non-client part for the edit they are given, and PrintEdit joins client, frame and children on a
 * DC.
 */
#include "toolkit/controls/ExtEdit.h"

#include "toolkit/controls/ExtBarToolHitTest.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtEditBase, CEdit)
IMPLEMENT_DYNCREATE(CExtEdit, CExtEditBase)

HWND CExtEditBase::g_hWndAltCodeEdit = NULL;

namespace {
// The themes' edit frames ask the edit for its own background colour.
void EditFrameColorsHook(CObject* pSource, COLORREF& clrBk, COLORREF&)
{
    // Sources of another class leave clrBk as the caller set it.
    CExtEditBase* pEdit = DYNAMIC_DOWNCAST(CExtEditBase, pSource);
    if (pEdit != NULL)
        clrBk = pEdit->GetBkColor();
}
// The constructor of this global object installs the hook during static initialization, so no
// start-up code has to call anything.
struct InstallEditFrameHook
{
    InstallEditFrameHook() { CExtPaintManager::g_pfnGetEditFrameColors = EditFrameColorsHook; }
} g_installEditFrameHook;
} // namespace

#ifndef EM_REDO
// EM_REDO is a message of the rich edit control, so the headers for the plain edit may not define
// it.
#define EM_REDO (WM_USER + 84)
#endif
#ifndef ID_EDIT_CLEAR
// Fallbacks for MFC's standard edit command IDs. They must equal MFC's own values, otherwise the
// commands sent by menus and accelerators would not match the cases in OnCmdMsg.
#define ID_EDIT_CLEAR 0xE120
#endif
#ifndef ID_EDIT_COPY
#define ID_EDIT_COPY 0xE122
#endif
#ifndef ID_EDIT_CUT
#define ID_EDIT_CUT 0xE123
#endif
#ifndef ID_EDIT_PASTE
#define ID_EDIT_PASTE 0xE125
#endif
#ifndef ID_EDIT_SELECT_ALL
#define ID_EDIT_SELECT_ALL 0xE12A
#endif
#ifndef ID_EDIT_UNDO
#define ID_EDIT_UNDO 0xE12B
#endif

// A colour of (COLORREF)-1 means that none is set, and OnChildNotify then chooses one. Edit
// commands and Alt codes are switched on from the start.
CExtEditBase::CExtEditBase()
    : m_nEditFlags(EEF_COMMANDS | EEF_ALT_CODES), m_nAltCode(0), m_clrBackground((COLORREF)-1),
      m_clrBrushColor((COLORREF)-1), m_clrText((COLORREF)-1)
{
    EnableToolTips();
    InstallBridge();
}

CExtEditBase::~CExtEditBase()
{
    UninstallBridge();
    // The handle is shared by all edits, so it is cleared only when it names this one; an entry
    // running in another edit keeps its mark.
    if (g_hWndAltCodeEdit != NULL && g_hWndAltCodeEdit == m_hWnd)
        g_hWndAltCodeEdit = NULL;
    m_brushBackground.DeleteObject();
}

CExtPaintManager* CExtEditBase::EditPaintManager()
{
    return GetBridgePaintManager();
}

bool CExtEditBase::IsReadOnly() const
{
    // The style is read from the window on each call, so a later change of the read-only state is
    // seen at once. Without a window the answer is false.
    return m_hWnd != NULL && (::GetWindowLong(m_hWnd, GWL_STYLE) & ES_READONLY) != 0;
}

bool CExtEditBase::IsEnabledLook() const
{
    // Under an ActiveX control in design mode a disabled edit would look enabled; the class
    // library here has no OLE control containment (no control sites, no ambient user-mode
    // property), so the look follows the window's enabled state.
    return m_hWnd != NULL && ::IsWindowEnabled(m_hWnd);
}

void CExtEditBase::SetBkColor(COLORREF clr)
{
    m_clrBackground = clr;
    // RDW_FRAME is needed because the themed frame uses the background colour too, through
    // EditFrameColorsHook. SetTextColor affects only the client area and gets by with Invalidate.
    if (GetSafeHwnd() != NULL)
        ::RedrawWindow(m_hWnd, NULL, NULL,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
}

void CExtEditBase::SetTextColor(COLORREF clr)
{
    m_clrText = clr;
    if (GetSafeHwnd() != NULL)
        Invalidate(TRUE);
}

void CExtEditBase::EnsureToolTip()
{
    // The tooltip control is created on first use and starts inactive; it stays silent until
    // SetToolTipText gives it a text. Without an edit window nothing is created, and a later call
    // tries again.
    if (m_wndToolTip.GetSafeHwnd() != NULL || GetSafeHwnd() == NULL)
        return;
    if (m_wndToolTip.Create(this))
        m_wndToolTip.Activate(FALSE);
}

void CExtEditBase::ActivateToolTip(bool bActivate)
{
    if (m_wndToolTip.GetSafeHwnd() != NULL && m_wndToolTip.GetToolCount() > 0)
        m_wndToolTip.Activate(bActivate ? TRUE : FALSE);
}

// Keeps a single tool with ID 1 covering the client area: the first call adds it, later calls only
// replace its text. A null or empty text returns false and leaves the present tip as it is. The
// width is limited, which turns on line wrapping, only for texts containing a carriage return; -1
// removes the limit.
bool CExtEditBase::SetToolTipText(LPCTSTR lpszText, bool bActivate)
{
    if (lpszText == NULL || *lpszText == 0 || GetSafeHwnd() == NULL)
        return false;
    EnsureToolTip();
    if (m_wndToolTip.GetSafeHwnd() == NULL)
        return false;
    if (m_wndToolTip.GetToolCount() == 0) {
        CRect rc;
        GetClientRect(&rc);
        m_wndToolTip.AddTool(this, lpszText, &rc, 1);
    }
    CancelToolTips();
    m_wndToolTip.UpdateTipText(lpszText, this, 1);
    m_wndToolTip.SetMaxTipWidth(_tcschr(lpszText, _T('\r')) != NULL ? GetTipMaxWidth() : -1);
    m_wndToolTip.Activate(bActivate ? TRUE : FALSE);
    return true;
}

INT_PTR CExtEditBase::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // In a tool bar the bar's tip for the edit shows in the edit's own tooltip control.
    CExtEditBase* pThis = const_cast<CExtEditBase*>(this);
    // A result of -2 means that the tool bar logic does not apply, and the edit's normal hit test
    // runs instead. The cast is needed because this const method may change the tooltip through
    // the callback.
    INT_PTR nResult = ExtBarToolHitTest(m_hWnd, m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL, point, pTI, m_wndToolTip,
                                        [pThis](LPCTSTR lpszText) {
                                            pThis->SetToolTipText(lpszText, true);
                                            pThis->ActivateToolTip(true);
                                        });
    return nResult != -2 ? nResult : CEdit::OnToolHitTest(point, pTI);
}

BOOL CExtEditBase::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees mouse messages only when they are relayed to it. This stops while a popup
    // menu tracks, so no tip appears over the menu.
    if (!CExtPopupMenuWnd::IsMenuTracking()) {
        EnsureToolTip();
        if (m_wndToolTip.GetSafeHwnd() != NULL)
            m_wndToolTip.RelayEvent(pMsg);
    }
    return CEdit::PreTranslateMessage(pMsg);
}

// Only plain command execution and UI updates are handled here. A non-null pHandlerInfo means that
// MFC is merely looking for the handler, so that goes to the base class. For a known ID the method
// returns TRUE even when the command is disabled, so the routing ends at this edit.
BOOL CExtEditBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if ((m_nEditFlags & EEF_COMMANDS) == 0 || GetSafeHwnd() == NULL
        || (nCode != (int)CN_UPDATE_COMMAND_UI && nCode != (int)CN_COMMAND) || pHandlerInfo != NULL)
        return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    bool bSel = nStart != nEnd, bRO = IsReadOnly();
    bool bEnable;
    UINT nMsg = 0;
    switch (nID) {
        case ID_EDIT_CLEAR:
            bEnable = bSel && !bRO;
            nMsg = WM_CLEAR;
            break;
        case ID_EDIT_COPY:
            bEnable = bSel;
            nMsg = WM_COPY;
            break;
        case ID_EDIT_CUT:
            bEnable = bSel && !bRO;
            nMsg = WM_CUT;
            break;
        case ID_EDIT_PASTE:
            bEnable = !bRO
                      && (::IsClipboardFormatAvailable(CF_TEXT)
                          || (g_PaintManager.IsWinNT() && ::IsClipboardFormatAvailable(CF_UNICODETEXT)));
            nMsg = WM_PASTE;
            break;
        case ID_EDIT_SELECT_ALL: {
            int nLen = GetWindowTextLength();
            // Select All is offered only when it would change something: with 10 characters a
            // selection of 0 to 10 disables it, while 0 to 9 leaves it enabled. nMsg stays 0,
            // since the command is carried out separately below.
            bEnable = nLen > 0 && !(nStart == 0 && nEnd >= nLen);
            break;
        }
        case ID_EDIT_UNDO:
            bEnable = CanUndo() && !bRO;
            nMsg = EM_UNDO;
            break;
        default: return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    if (nCode == (int)CN_UPDATE_COMMAND_UI) {
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        if (pCmdUI != NULL)
            pCmdUI->Enable(bEnable ? TRUE : FALSE);
        return TRUE;
    }
    if (nID == ID_EDIT_SELECT_ALL) {
        // 0 and -1 select the whole text. Like the other messages sent here, this one passes
        // through WindowProc, which ends a running Alt code.
        SendMessage(EM_SETSEL, 0, -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
    } else
        SendMessage(nMsg, 0, 0);
    return TRUE;
}

// MFC reflects the parent's colour request to the control here; TRUE means that *pResult holds the
// brush. Each colour is taken from the one set on the edit, else from the theme, else from the
// system. A read-only edit that is enabled gets the face background but keeps the normal text
// colour; a disabled look changes both.
BOOL CExtEditBase::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_CTLCOLORMSGBOX && message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC)
        return CEdit::OnChildNotify(message, wParam, lParam, pResult);
    HDC hDC = (HDC)wParam;
    CExtPaintManager* pPM = EditPaintManager();
    bool bEnabledLook = IsEnabledLook();
    COLORREF clrText = GetTextColor();
    if (clrText == (COLORREF)-1)
        clrText = pPM != NULL ? pPM->GetColor(bEnabledLook ? COLOR_WINDOWTEXT : 1017, this)
                              : ::GetSysColor(bEnabledLook ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    COLORREF clrBk = GetBkColor();
    if (clrBk == (COLORREF)-1) {
        bool bFace = IsReadOnly() || !bEnabledLook;
        clrBk = pPM != NULL ? pPM->GetColor(bFace ? 1000 : COLOR_WINDOW, this)
                            : ::GetSysColor(bFace ? COLOR_3DFACE : COLOR_WINDOW);
    }
    ::SetTextColor(hDC, clrText);
    ::SetBkColor(hDC, clrBk);
    // Windows uses the brush after this method has returned, so it is a member and not a local. It
    // is rebuilt only when the colour changes, and the old one is deleted first because a CBrush
    // can hold one handle at a time.
    if (clrBk != m_clrBrushColor || m_brushBackground.GetSafeHandle() == NULL) {
        m_brushBackground.DeleteObject();
        m_brushBackground.CreateSolidBrush(clrBk);
        m_clrBrushColor = clrBk;
    }
    if (pResult != NULL)
        *pResult = (LRESULT)m_brushBackground.GetSafeHandle();
    return TRUE;
}

// Ends the entry and drops the digits typed so far. The flag, the shared handle and the number
// describe one state and have to be cleared together.
void CExtEditBase::StopAltCode()
{
    m_nEditFlags &= ~EEF_COLLECTING;
    if (g_hWndAltCodeEdit == m_hWnd)
        g_hWndAltCodeEdit = NULL;
    m_nAltCode = 0;
}

// The digit of a key for Alt-code entry; -1 for other keys.
static int AltCodeDigit(UINT vk)
{
    if (vk >= '0' && vk <= '9')
        return (int)(vk - '0');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return (int)(vk - VK_NUMPAD0);
    // With Num Lock off the numeric pad sends navigation keys, mapped here by their place on the
    // pad, such as Home for 7. The separate navigation keys have the same codes, and HandleKey
    // tells them apart by the extended-key bit.
    switch (vk) {
        case VK_INSERT: return 0;
        case VK_END: return 1;
        case VK_DOWN: return 2;
        case VK_NEXT: return 3;
        case VK_LEFT: return 4;
        case VK_CLEAR: return 5;
        case VK_RIGHT: return 6;
        case VK_HOME: return 7;
        case VK_UP: return 8;
        case VK_PRIOR: return 9;
        default: return -1;
    }
}

// Returns true when the key is used up and WindowProc must answer lResult, false when the edit
// control should still get it. The Alt-code part comes first, because its digits arrive while Alt
// is down, and the clipboard part ignores all keys pressed with Alt.
bool CExtEditBase::HandleKey(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    lResult = 0;
    UINT vk = (UINT)wParam;
    bool bDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Alt as the thread saw it with this key message (the asynchronous state may already be ahead of the queue).
    bool bAlt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    if ((m_nEditFlags & EEF_ALT_CODES) != 0) {
        bool bCollecting = (m_nEditFlags & EEF_COLLECTING) != 0;
        if (vk == VK_MENU) {
            if (bDown) {
                // A read-only edit does not collect digits, and the Alt key goes on to the default
                // handling. Otherwise the press starts a new number from 0 and is swallowed.
                if (IsReadOnly()) {
                    StopAltCode();
                    return false;
                }
                m_nEditFlags |= EEF_COLLECTING;
                g_hWndAltCodeEdit = m_hWnd;
                m_nAltCode = 0;
                return true;
            }
            if (bCollecting) {
                // The number is copied first because StopAltCode sets it to 0. Alt pressed and
                // released without digits gives 0 and inserts nothing.
                int nCode = m_nAltCode;
                StopAltCode();
                if (nCode > 0) {
                    WCHAR wc = (WCHAR)nCode;
                    char sz[8] = {};
                    if (::WideCharToMultiByte(CP_THREAD_ACP, 0, &wc, 1, sz, sizeof(sz), NULL, NULL) > 0) {
                        // For digits typed on the pad with Alt held, the system queues a WM_CHAR
                        // of its own. Pending ones are removed so that the character is not
                        // inserted twice.
                        MSG msg;
                        while (::PeekMessage(&msg, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
                        }
                        SendMessage(WM_CHAR, (WPARAM)(BYTE)sz[0], 1);
                    }
                }
                return true;
            }
        } else {
            // A digit typed with Alt down extends the number: 6 and 5 give 65, the letter A. Its
            // key-up and the extended navigation keys are swallowed without being counted. After
            // 65601 the number is 65, because it is kept below 0x10000. A key that is no digit, or
            // a digit without Alt, abandons the entry.
            int nDigit = AltCodeDigit(vk);
            if (nDigit >= 0 && bCollecting) {
                if (!bAlt)
                    StopAltCode();
                else {
                    // Only the low 16 bits become the character: keeping the code below 0x10000 gives the
                    // same character and cannot overflow with many digits.
                    if (bDown && (lParam & (1 << 24)) == 0)
                        m_nAltCode = (m_nAltCode * 10 + nDigit) % 0x10000;
                    return true;
                }
            } else if (nDigit < 0 && bCollecting)
                StopAltCode();
        }
    }
    if (bAlt)
        return false;
    bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0, bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    enum
    {
        NONE,
        PASTE,
        CUT,
        COPY
    } action = NONE;
    // Exactly one of Shift and Ctrl must be down, so combinations such as Ctrl+Shift+V are left to
    // the control. The hexadecimal values below are the virtual key codes of C, V and X, which
    // equal the capital letters.
    if (bShift && !bCtrl) {
        if (vk == VK_INSERT)
            action = PASTE;
        else if (vk == VK_DELETE)
            action = CUT;
    } else if (bCtrl && !bShift) {
        if (vk == VK_INSERT || vk == 0x43)
            action = COPY;
        else if (vk == 0x56)
            action = PASTE;
        else if (vk == 0x58)
            action = CUT;
    }
    if (action == NONE)
        return false;
    // The action runs on the key press alone. The matching release is swallowed, so the control
    // does not see half of a key stroke.
    if (message != WM_KEYDOWN)
        return true;
    bool bRO = IsReadOnly();
    switch (action) {
        case PASTE:
            // Paste is blocked for a read-only edit by swallowing the key; otherwise the control
            // does it. Cut is reduced to a copy when the edit is read-only, so the text is not
            // removed.
            if (bRO)
                return true;
            return false; // the platform's own paste key
        case CUT: SendMessage(bRO ? WM_COPY : WM_CUT, 0, 0); return true;
        default: SendMessage(WM_COPY, 0, 0); return true;
    }
}

// Draws the cue only while the edit is empty and without the focus. It is drawn on top of what the
// control has already painted, so callers must call it last.
void CExtEditBase::PaintCueText(CDC* pDC)
{
    if (pDC == NULL || m_sCueText.IsEmpty() || ::GetFocus() == m_hWnd || GetWindowTextLength() != 0)
        return;
    CExtPaintManager* pPM = EditPaintManager();
    HFONT hBase = pPM != NULL ? pPM->GetNormalFont(this) : NULL;
    if (hBase == NULL)
        hBase = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    LOGFONT lf;
    memset(&lf, 0, sizeof(lf));
    ::GetObject(hBase, sizeof(lf), &lf);
    lf.lfItalic = TRUE;
    HFONT hFont = ::CreateFontIndirect(&lf);
    // RestoreDC puts the previous font back into the DC before the italic one is deleted; a font
    // that is still selected cannot be deleted.
    int nSaved = pDC->SaveDC();
    if (hFont != NULL)
        ::SelectObject(pDC->GetSafeHdc(), hFont);
    pDC->SetTextColor(pPM != NULL ? pPM->GetColor(COLOR_GRAYTEXT, this) : ::GetSysColor(COLOR_GRAYTEXT));
    pDC->SetBkMode(TRANSPARENT);
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(3, 1, 3, 1);
    pDC->DrawText(m_sCueText, &rc, DT_END_ELLIPSIS | DT_VCENTER);
    pDC->RestoreDC(nSaved);
    if (hFont != NULL)
        ::DeleteObject(hFont);
}

// Returns true once the toolkit's menu has been shown. On false WindowProc passes WM_CONTEXTMENU
// on, so the control's own menu serves edits without a command profile, edits with the commands
// switched off and failed creations.
bool CExtEditBase::ShowContextMenu(CPoint ptScreen)
{
    if ((m_nEditFlags & EEF_COMMANDS) == 0 || GetSafeHwnd() == NULL)
        return false;
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(m_hWnd);
    if (lpszProfile == NULL)
        return false;
    HWND hWndParent = ::GetParent(m_hWnd);
    CExtPopupMenuWnd* pPopup =
        CExtPopupMenuWnd::InstantiatePopupMenu(hWndParent, RUNTIME_CLASS(CExtPopupMenuWnd), NULL, this);
    if (pPopup == NULL)
        return false;
    // Until the menu is created it is a plain object owned by this method, so it is deleted
    // directly. After a failed TrackPopupMenu it is given to DeleteUntrackedMenu instead.
    if (!pPopup->CreatePopupMenu(m_hWnd)) {
        delete pPopup;
        return false;
    }
    static const struct
    {
        UINT nID;
        LPCTSTR lpszText;
    } items[] = {
        {ID_EDIT_UNDO, _T("&Undo")},
        {0, NULL},
        {ID_EDIT_CUT, _T("Cu&t")},
        {ID_EDIT_COPY, _T("&Copy")},
        {ID_EDIT_PASTE, _T("&Paste")},
        {ID_EDIT_CLEAR, _T("Cl&ear")},
        {0, NULL},
        {ID_EDIT_SELECT_ALL, _T("Select &All")},
    };
    for (const auto& item : items) {
        if (item.nID == 0) {
            pPopup->ItemInsert(0);
            continue;
        }
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(lpszProfile, item.nID);
        if (pCmd == NULL)
            pCmd = g_CmdManager->AllocateCommand(lpszProfile, item.nID);
        if (pCmd == NULL)
            continue;
        // A command that already has a menu text keeps it. Otherwise the part of the resource
        // string after the first line break is used, so "Cut the selection\nCut" gives "Cut", and
        // the built-in English text steps in when nothing is left.
        if (pCmd->m_sMenuText.IsEmpty()) {
            CString s;
            g_ResourceManager->LoadResourceString(s, item.nID);
            int nNewLine = s.Find(_T('\n'));
            if (nNewLine >= 0)
                s = s.Mid(nNewLine + 1);
            s.Replace(_T('\t'), _T(' '));
            s.Remove(_T('\r'));
            s.TrimLeft();
            s.TrimRight();
            pCmd->m_sMenuText = s.IsEmpty() ? CString(item.lpszText) : s;
        }
        pCmd->SetBasic(true);
        pPopup->ItemInsertWithIcon(item.nID, -1, NULL, NULL, m_hWnd);
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // A menu opened from the keyboard comes with the point (-1, -1), which normally lies outside
    // the edit; the menu then opens at the centre.
    if (!rcClient.PtInRect(ptScreen))
        ptScreen = rcClient.CenterPoint();
    SetFocus();
    // The window may be destroyed while the menu is open, so the handle is copied beforehand and
    // tested before the redraw.
    HWND hWnd = m_hWnd;
    if (!pPopup->TrackPopupMenu(0x880, ptScreen.x, ptScreen.y, NULL, this)) {
        CExtPopupMenuWnd::DeleteUntrackedMenu(pPopup);
        return false;
    }
    if (::IsWindow(hWnd))
        ::RedrawWindow(hWnd, NULL, NULL,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    return true;
}

LRESULT CExtEditBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            LRESULT lr = 0;
            if (HandleKey(message, wParam, lParam, lr))
                return lr;
            break;
        }
        case WM_CHAR:
        case WM_SYSCHAR:
            // Typed characters are dropped in a read-only edit. With Ctrl down they pass, so that
            // control characters produced by shortcuts still reach the edit.
            if (IsReadOnly() && (::GetKeyState(VK_CONTROL) & 0x8000) == 0)
                return 0;
            break;
        // These messages change the text, the selection, the focus or the state of the window. A
        // half-typed Alt code is abandoned before the control handles them, so its character
        // cannot turn up later in a changed context.
        case WM_PASTE:
        case WM_DESTROY:
        case WM_SIZE:
        case WM_ACTIVATE:
        case WM_KILLFOCUS:
        case WM_SHOWWINDOW:
        case WM_WININICHANGE:
        case WM_ACTIVATEAPP:
        case WM_CANCELMODE:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_DISPLAYCHANGE:
        case EM_SETSEL:
        case EM_REPLACESEL:
        case EM_UNDO:
        case EM_REDO: StopAltCode(); break;
        // An edit that has just become read-only must not receive the character of an entry begun
        // before.
        case WM_STYLECHANGED:
            if (IsReadOnly())
                StopAltCode();
            break;
        // The control paints first, with a paint DC of its own; the cue text needs a separate
        // client DC because that painting is finished when the call returns.
        case WM_PAINT: {
            LRESULT lr = CEdit::WindowProc(message, wParam, lParam);
            CClientDC dc(this);
            PaintCueText(&dc);
            return lr;
        }
        case WM_PRINTCLIENT: {
            // Printing shows what painting shows, the cue text included.
            LRESULT lr = CEdit::WindowProc(message, wParam, lParam);
            if ((lParam & PRF_CLIENT) != 0)
                PaintCueText(CDC::FromHandle((HDC)wParam));
            return lr;
        }
        case WM_CONTEXTMENU:
            // The coordinates are read as signed values, because points on a monitor left of or
            // above the primary one are negative.
            if (ShowContextMenu(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))))
                return 0;
            break;
        case WM_NOTIFY: {
            const NMHDR* pHdr = (const NMHDR*)lParam;
            // Raises the tip to the top without moving, resizing or activating it.
            if (pHdr != NULL && pHdr->code == TTN_SHOW && m_wndToolTip.GetSafeHwnd() != NULL
                && pHdr->hwndFrom == m_wndToolTip.m_hWnd) {
                ::SetWindowPos(pHdr->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                return 0;
            }
            break;
        }
        default: break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// A null pDC means that the frame is drawn on the edit's own window DC. While a menu tracks the
// edit is drawn as unfocused even if it has the focus.
void CExtEditBase::DrawEditFrameOf(CExtEditBase* pEdit, const RECT& rc, CDC* pDC, bool bEnabledLook, bool bHover)
{
    if (pEdit == NULL || pEdit->GetSafeHwnd() == NULL)
        return;
    CExtPaintManager* pPM = pEdit->EditPaintManager();
    if (pPM == NULL)
        return;
    bool bFocused = ::GetFocus() == pEdit->m_hWnd && !CExtPopupMenuWnd::IsMenuTracking();
    CExtPaintManager::ControlFramePaintData_t data(pEdit, rc, true, bHover, bEnabledLook, bFocused,
                                                   pEdit->IsReadOnly());
    if (pDC != NULL) {
        pPM->PaintEditFrame(*pDC, data);
        return;
    }
    CWindowDC dc(pEdit);
    pPM->PaintEditFrame(dc, data);
}

// Paints all that lies around the client area in window coordinates: a 100 x 24 window with a 2
// pixel border gives rcWnd (0,0,100,24) and rcClient (2,2,98,22). If both are equal there is no
// border and nothing is done. An attached up-down control is a window of its own, so its part of
// the frame is drawn in a second step on that window's DC.
void CExtEditBase::PaintNcFrameOf(CExtEditBase* pEdit, CDC* pDC, bool bEnabledLook, bool bHover)
{
    if (pEdit == NULL || pDC == NULL || pEdit->GetSafeHwnd() == NULL)
        return;
    HWND hWnd = pEdit->m_hWnd;
    CRect rcWnd, rcClient;
    ::GetWindowRect(hWnd, &rcWnd);
    ::GetClientRect(hWnd, &rcClient);
    ::MapWindowPoints(hWnd, NULL, (POINT*)&rcClient, 2);
    rcClient.OffsetRect(-rcWnd.left, -rcWnd.top);
    rcWnd.OffsetRect(-rcWnd.left, -rcWnd.top);
    if (rcWnd == rcClient)
        return;
    CExtPaintManager* pPM = pEdit->EditPaintManager();
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    bool bHScroll = (dwStyle & WS_HSCROLL) != 0, bVScroll = (dwStyle & WS_VSCROLL) != 0;
    int cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL), cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    // The corner where both scroll bars meet belongs to neither of them and would otherwise stay
    // unpainted.
    if (bHScroll && bVScroll && pPM != NULL) {
        CRect rcBox(rcClient.right, rcClient.bottom, rcClient.right + cxVScroll, rcClient.bottom + cyHScroll);
        pDC->FillSolidRect(&rcBox, pPM->GetColor(COLOR_WINDOW, pEdit));
    }
    // rcInner is the area the frame must not touch, the client plus the scroll bars; rcFrame is
    // the rectangle handed to the theme.
    CRect rcInner = rcClient, rcFrame = rcWnd;
    if (bVScroll)
        rcInner.right += cxVScroll;
    if (bHScroll)
        rcInner.bottom += cyHScroll;
    // An auto-buddy up-down control on either side shares the frame.
    HWND hWndBuddy = ::GetWindow(hWnd, GW_HWNDNEXT);
    int nBuddySide = 0; // 1 right, -1 left
    if (hWndBuddy != NULL) {
        TCHAR szClass[64] = _T("");
        ::GetClassName(hWndBuddy, szClass, 63);
        DWORD dwBuddyStyle = (DWORD)::GetWindowLong(hWndBuddy, GWL_STYLE);
        // Only an up-down control that directly follows the edit in the window order and attaches
        // itself to its predecessor counts as the buddy.
        if (lstrcmpi(szClass, UPDOWN_CLASS) == 0 && (dwBuddyStyle & UDS_AUTOBUDDY) != 0) {
            CRect rcUpDown;
            ::GetClientRect(hWndBuddy, &rcUpDown);
            // With a 17 pixel up-down on the right, a frame of 0 to 100 becomes 0 to 117, so its
            // right edge falls outside the edit. The excluded area grows as well, so no border is
            // drawn between the two controls.
            if ((dwBuddyStyle & UDS_ALIGNRIGHT) != 0) {
                nBuddySide = 1;
                rcFrame.right += rcUpDown.Width();
                rcInner.right += rcUpDown.Width();
            } else if ((dwBuddyStyle & UDS_ALIGNLEFT) != 0) {
                nBuddySide = -1;
                rcFrame.left -= rcUpDown.Width();
                rcInner.left -= rcUpDown.Width();
            }
        }
    }
    int nSaved = pDC->SaveDC();
    pDC->ExcludeClipRect(&rcInner);
    // The qualified call reaches the control's own painting, with 1 meaning the whole non-client
    // area. It draws the scroll bars before the theme draws its frame.
    if (bHScroll || bVScroll)
        pEdit->CEdit::WindowProc(WM_NCPAINT, 1, 0);
    DrawEditFrameOf(pEdit, rcFrame, pDC, bEnabledLook, bHover);
    pDC->RestoreDC(nSaved);
    // On return the DC has no clip region, not even one the caller had selected.
    pDC->SelectClipRgn(NULL);
    if (nBuddySide == 0)
        return;
    CWindowDC dcBuddy(CWnd::FromHandle(hWndBuddy));
    CRect rcBuddyWnd, rcBuddyClient;
    ::GetWindowRect(hWndBuddy, &rcBuddyWnd);
    ::GetClientRect(hWndBuddy, &rcBuddyClient);
    ::MapWindowPoints(hWndBuddy, NULL, (POINT*)&rcBuddyClient, 2);
    rcBuddyClient.OffsetRect(-rcBuddyWnd.left, -rcBuddyWnd.top);
    rcBuddyWnd.OffsetRect(-rcBuddyWnd.left, -rcBuddyWnd.top);
    CRect rcExclude = rcBuddyClient;
    if ((::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
        rcExclude.OffsetRect(-3, 0);
    dcBuddy.ExcludeClipRect(&rcExclude);
    if (pPM != NULL)
        dcBuddy.FillSolidRect(&rcBuddyWnd,
                              pPM->GetColor((pEdit->IsReadOnly() || !bEnabledLook) ? 1000 : COLOR_WINDOW, pEdit));
    // The frame is extended over the edit by its client width, so the edge that faces the edit
    // falls outside the up-down's window and only the outer edges appear.
    CRect rcBuddyFrame = rcBuddyClient;
    if (nBuddySide > 0)
        rcBuddyFrame.left -= rcClient.Width();
    else
        rcBuddyFrame.right += rcClient.Width();
    DrawEditFrameOf(pEdit, rcBuddyFrame, &dcBuddy, bEnabledLook, bHover);
}

// Prints in two steps: the client area directly on hDC, then frame and children through a memory
// DC covering the whole window. A null DC prints nothing, and the result is 1 in both cases.
LRESULT CExtEditBase::PrintEdit(UINT message, HDC hDC, LPARAM lFlags, bool bHover)
{
    if (hDC == NULL)
        return 1;
    // The visibility check is dropped so that a hidden edit prints too, and the non-client flag is
    // dropped because PaintNcFrameOf draws that part below.
    LPARAM lClient = (lFlags & ~(PRF_CHECKVISIBLE | PRF_NONCLIENT)) | PRF_CLIENT | PRF_ERASEBKGND;
    // The platform's printing may leave a clip region behind: its DC state is restored afterwards.
    int nSaved = ::SaveDC(hDC);
    POINT ptOld;
    ::GetViewportOrgEx(hDC, &ptOld);
    CRect rcWnd, rcClient;
    ::GetWindowRect(m_hWnd, &rcWnd);
    ::GetClientRect(m_hWnd, &rcClient);
    ::MapWindowPoints(m_hWnd, NULL, (POINT*)&rcClient, 2);
    // With a 2 pixel border the origin moves by (2, 2). Without the non-client part the client
    // starts at the origin of the DC.
    if ((lFlags & PRF_NONCLIENT) != 0)
        // The client lands where it sits inside the frame.
        ::SetViewportOrgEx(hDC, ptOld.x + rcClient.left - rcWnd.left, ptOld.y + rcClient.top - rcWnd.top, NULL);
    CEdit::WindowProc(message, (WPARAM)hDC, lClient);
    // The call above goes straight to CEdit and skips this class's WindowProc, so the cue text is
    // added here. RestoreDC then takes back the moved origin, since the frame is laid out from the
    // corner of the window.
    PaintCueText(CDC::FromHandle(hDC));
    ::RestoreDC(hDC, nSaved);
    CRect rcTarget(0, 0, rcWnd.Width(), rcWnd.Height());
    CExtMemoryDC dc(CDC::FromHandle(hDC), &rcTarget, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
    if ((lFlags & PRF_NONCLIENT) != 0)
        PaintNcFrameOf(this, &dc, IsEnabledLook(), bHover);
    if ((lFlags & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildWindows(m_hWnd, message, dc.GetSafeHdc(), lFlags, false);
    return 1;
}
