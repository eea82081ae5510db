// Dialogs: the modal loop and dialog support of CWnd, CDialog, DLGINIT data.
#include <afxwin.h>

/////////////////////////////////////////////////////////////////////////////
// Modal loop

namespace {

// One message of the modal loop: the thread's own pump when there is a
// thread object, else a plain one that still gives the windows from the
// message's one up to pWnd their PreTranslateMessage (dialog keys).
BOOL ModalPump(CWnd* pWnd)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (CWinThread* pThread = pState->m_pCurrentWinThread)
        return pThread->PumpMessage();
    // The message goes into the thread state and not into a local, because RunModalLoop looks at
    // it there after the pump returns.
    MSG& msg = pState->m_msgCur;
    BOOL bRet = ::GetMessage(&msg, nullptr, 0, 0);
    // 0 stands for WM_QUIT and -1 for an error; both end the loop.
    if (bRet == 0 || bRet == -1)
        return FALSE;
    if (!CWnd::WalkPreTranslateTree(pWnd->m_hWnd, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

BOOL IsIdleMessage(const MSG* pMsg)
{
    // Mouse moves that do not move, the caret blinking and paint messages do
    // not end idle time.
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Only an exact repeat counts as no movement: of two WM_MOUSEMOVE messages at the same
        // point the first gives TRUE, the second FALSE.
        if (pState->m_ptCursorLast.x == pMsg->pt.x && pState->m_ptCursorLast.y == pMsg->pt.y
            && pMsg->message == pState->m_nMsgLast)
            return FALSE;
        pState->m_ptCursorLast = pMsg->pt;
        pState->m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* caret blink */;
}

} // namespace

// Runs until EndModalLoop clears WF_CONTINUEMODAL, and returns the result stored there, or -1 when
// the pump reports the end. The window must exist and must not be in such a loop already.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(!(m_nFlags & WF_MODALLOOP));

    // Idle work comes first, so a hidden window can appear before any message has arrived.
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    // A thread that never runs out of messages (a busy display on a loaded
    // machine) would never show the window asked for: it shows at the latest
    // this long into the loop.
    const ULONGLONG tShowAtLatest = ::GetTickCount64() + 500;
    HWND hWndParent = ::GetParent(m_hWnd);
    // WF_MODALLOOP says that the loop is running, WF_CONTINUEMODAL that it should go on.
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    MSG* pMsg = &AfxGetThreadState()->m_msgCur;

    for (;;) {
        if (!ContinueModal())
            break;

        // Idle time: show the window, tell the parent and the window.
        while (bIdle && !::PeekMessage(pMsg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // The zero count limits WM_ENTERIDLE to the first round of an idle period.
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != nullptr && lIdleCount == 0)
                ::SendMessage(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
            // The window asks for another round by answering WM_KICKIDLE with nonzero; the count
            // passed rises 0, 1, 2 and so on. A zero answer ends the idle period.
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
            if (!ContinueModal())
                break;
        }
        // The break above leaves just the idle loop, so the flag is tested again before the pump,
        // which would wait for a message.
        if (!ContinueModal())
            break;

        // Messages until the queue is empty.
        do {
            // Taking WM_QUIT from the queue consumed it; without the new post below, the outer
            // loops would not learn of it.
            if (!ModalPump(this)) {
                // WM_QUIT: pass it on to the outer loop.
                ::PostQuitMessage((int)pMsg->wParam);
                m_nModalResult = -1;
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (bShowIdle
                && (pMsg->message == 0x0118 || pMsg->message == WM_SYSKEYDOWN || ::GetTickCount64() >= tShowAtLatest)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // The handler may have ended the loop or destroyed the window. Going on to the pump
            // could then wait with nothing left to end the loop.
            if (!ContinueModal() || !::IsWindow(m_hWnd))
                goto ExitModal;
            // A message that counts starts a new idle period from round 0.
            if (IsIdleMessage(pMsg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(pMsg, nullptr, 0, 0, PM_NOREMOVE));
    }

ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult)
{
    // The result is stored even if the loop was told to stop before, so the last call decides it.
    // The waking message is posted just once.
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wakes the loop up if it waits for a message.
        PostMessage(WM_NULL);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Dialog support of CWnd

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // TRUE moves the controls' contents into the members and validates them, FALSE fills the
    // controls from the members.
    CDataExchange dx(this, bSaveAndValidate);
    // While DDX writes the controls, their change notifications must not reach
    // handlers that would call UpdateData again.
    struct Lockout
    {
        AFX_THREAD_STATE* pState;
        HWND hWndOld;
        // Puts back the former window, not null, so a nested UpdateData does not lift the lock of
        // an outer one. As a destructor it also runs when an exception passes through.
        ~Lockout() { pState->m_hLockoutNotifyWindow = hWndOld; }
    } lockout = {AfxGetThreadState(), AfxGetThreadState()->m_hLockoutNotifyWindow};
    lockout.pState->m_hLockoutNotifyWindow = m_hWnd;
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The user was told already.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*)
{}

// The object may be a temporary one made for the handle, so use the pointer at once and do not
// keep it.
CWnd* CWnd::GetDlgItem(int nID) const
{
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // The ids of the group must be consecutive. The lowest checked one is returned, and 0 if there
    // is none.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
        if (::IsDlgButtonChecked(m_hWnd, nID))
            return nID;
    }
    return 0;
}

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    if (lpszResourceName == nullptr)
        return TRUE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_DLGINIT);
    HRSRC hResource = ::FindResource(hInst, lpszResourceName, RT_DLGINIT);
    if (hResource == nullptr)
        return TRUE; // the dialog has no initial data
    HGLOBAL hData = ::LoadResource(hInst, hResource);
    void* pData = hData != nullptr ? ::LockResource(hData) : nullptr;
    // A missing resource is fine, but one that exists and cannot be loaded is a failure.
    if (pData == nullptr)
        return FALSE;
    return ExecuteDlgInit(pData, ::SizeofResource(hInst, hResource));
}

BOOL CWnd::ExecuteDlgInit(LPVOID lpResource)
{
    // The size is unknown here, so reading relies on the zero id that ends the data.
    return ExecuteDlgInit(lpResource, (DWORD)-1);
}

// Records: WORD control id (0 ends the data), WORD message, DWORD length,
// then that many bytes (a zero-terminated string). The messages are the old
// 16-bit numbers of LB_ADDSTRING and CB_ADDSTRING.
BOOL CWnd::ExecuteDlgInit(LPVOID lpResource, DWORD dwSize)
{
    if (lpResource == nullptr)
        return TRUE;
    const BYTE* p = static_cast<const BYTE*>(lpResource);
    const BYTE* pEnd = dwSize == (DWORD)-1 ? nullptr : p + dwSize;
    // Comparing the bytes left with n avoids forming p + n, which could run past the address range
    // for a large length.
    auto remaining = [&](size_t n) { return pEnd == nullptr || (size_t)(pEnd - p) >= n; };

    BOOL bSuccess = TRUE;
    for (;;) {
        if (!remaining(sizeof(WORD)))
            break; // data without its end mark: take what is there
        WORD nIDC;
        // Strings of odd length leave the next record at an odd address, so the fields are copied
        // out bytewise.
        memcpy(&nIDC, p, sizeof(WORD));
        p += sizeof(WORD);
        if (nIDC == 0)
            break;
        if (!remaining(sizeof(WORD) + sizeof(DWORD))) {
            TRACE("DLGINIT data are cut short.\n");
            return FALSE;
        }
        WORD nMsg;
        DWORD dwLen;
        memcpy(&nMsg, p, sizeof(WORD));
        memcpy(&dwLen, p + sizeof(WORD), sizeof(DWORD));
        p += sizeof(WORD) + sizeof(DWORD);
        // Tested before the string is touched. The string "Red" has length 4 with its zero, so its
        // record takes 2 + 2 + 4 + 4 = 12 bytes.
        if (!remaining(dwLen)) {
            TRACE("DLGINIT data are cut short.\n");
            return FALSE;
        }
        UINT nMsg32 = 0;
        if (nMsg == 0x0401)
            nMsg32 = LB_ADDSTRING;
        else if (nMsg == 0x0403)
            nMsg32 = CB_ADDSTRING;
        if (nMsg32 != 0) {
            // The string ends at its zero or at the end of the record.
            int nLen = 0;
            while ((DWORD)nLen < dwLen && p[nLen] != 0)
                ++nLen;
            // The data hold 8-bit characters; CString converts them to the character type of the
            // build.
            CString strItem((LPCSTR)p, nLen);
            LRESULT lResult = ::SendDlgItemMessage(m_hWnd, nIDC, nMsg32, 0, (LPARAM)(LPCTSTR)strItem);
            // CB_ERR and CB_ERRSPACE have the same values, so this covers combo boxes too. The
            // remaining records are still carried out, but the result becomes FALSE.
            if (lResult == LB_ERR || lResult == LB_ERRSPACE) {
                TRACE("DLGINIT: control %d did not take its string.\n", nIDC);
                bSuccess = FALSE;
            }
        } else {
            TRACE("DLGINIT: message 0x%04X is not supported.\n", nMsg);
        }
        // A record with an unknown message is skipped by its length and does not count as a
        // failure.
        p += dwLen;
    }
    return bSuccess;
}

BOOL CWnd::CreateDlg(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == nullptr)
        return FALSE;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    auto lpTemplate = hTemplate != nullptr ? (LPCDLGTEMPLATE)::LockResource(hTemplate) : nullptr;
    if (lpTemplate == nullptr)
        return FALSE;
    return CreateDlgIndirect(lpTemplate, pParentWnd, hInst);
}

BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    ASSERT(m_hWnd == nullptr);
    if (lpDialogTemplate == nullptr || m_hWnd != nullptr)
        return FALSE;
    if (hInst == nullptr)
        hInst = AfxGetResourceHandle();

    HWND hWnd = nullptr;
    // The hook ties this object to the window while it is being created, so the object already
    // receives the messages sent during creation, WM_INITDIALOG among them.
    AfxHookWindowCreate(this);
    try {
        hWnd = ::CreateDialogIndirectParam(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    } catch (CException* e) {
        e->Delete();
        m_nModalResult = -1;
    }
    // An override of PostNcDestroy may delete the object, so no member is used after that call.
    if (!AfxUnhookWindowCreate()) {
        // The window was never attached (its creation failed early).
        PostNcDestroy();
        return FALSE;
    }
    // The window can be destroyed again while it is being created; m_hWnd then no longer matches.
    return hWnd != nullptr && m_hWnd == hWnd;
}

/////////////////////////////////////////////////////////////////////////////
// CDialog

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        // The answer of OnInitDialog goes to the dialog manager: TRUE lets it set the focus to the
        // first control, FALSE means the dialog has set it.
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
            return static_cast<CDialog*>(pWnd)->OnInitDialog();
        return 1;
    }
    return 0;
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_SETFONT, HandleSetFont)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

void CDialog::CommonConstruct()
{
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = nullptr;
    m_lpDialogTemplate = nullptr;
    m_lpDialogInit = nullptr;
    m_pParentWnd = nullptr;
    m_hWndTop = nullptr;
    m_nIDHelp = 0;
    m_bAutoCenter = FALSE;
}

CDialog::CDialog()
{
    CommonConstruct();
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    CommonConstruct();
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    // A numeric template id doubles as the help id; a template named by a string has none.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
{
    CommonConstruct();
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    m_pParentWnd = pParentWnd;
    m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog()
{
    if (m_hWnd != nullptr) {
        TRACE("Warning: a CDialog is destroyed while its window exists.\n");
        // At this point the overrides of derived classes are gone already, so a derived dialog
        // should destroy its window earlier.
        DestroyWindow();
    }
}

namespace {

// Whether the template places the dialog at (0, 0): then it is centred.
BOOL TemplateAtOrigin(LPCDLGTEMPLATE lpTemplate)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(lpTemplate);
    short x, y;
    WORD wSignature;
    memcpy(&wSignature, p + 2, sizeof(WORD));
    // In a plain template, offset 2 is the upper half of the style; in an extended one it is this
    // signature.
    if (wSignature == 0xFFFF) { // extended template
        // Before x come version and signature (2 + 2), help id, extended style and style (4 each)
        // and the item count (2), which makes 18.
        memcpy(&x, p + 18, sizeof(short));
        memcpy(&y, p + 20, sizeof(short));
    } else {
        // Style and extended style (4 + 4) and the item count (2) put x at 10.
        memcpy(&x, p + 10, sizeof(short));
        memcpy(&y, p + 12, sizeof(short));
    }
    return x == 0 && y == 0;
}

LPCDLGTEMPLATE LoadTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == nullptr)
        return nullptr;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    if (hTemplate == nullptr)
        return nullptr;
    *phInst = hInst;
    return (LPCDLGTEMPLATE)::LockResource(hTemplate);
}

} // namespace

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    // Kept because OnInitDialog looks up the DLGINIT data under the same name. A help id set
    // earlier wins over the template id.
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = LoadTemplate(lpszTemplateName, &hInst);
    if (lpTemplate == nullptr) {
        TRACE("CDialog::Create: the dialog template is missing.\n");
        return FALSE;
    }
    return CreateModeless(lpTemplate, pParentWnd, hInst);
}

// Creates the modeless window; a dialog that called EndDialog in
// OnInitDialog is not kept.
BOOL CDialog::CreateModeless(LPCDLGTEMPLATE lpTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    m_bAutoCenter = TemplateAtOrigin(lpTemplate);
    m_nModalResult = -1;
    // No loop runs here; the flag serves as a marker. OnInitDialog runs inside CreateDlgIndirect,
    // and an EndDialog in it clears the flag, which is read as bEnded below.
    m_nFlags |= WF_CONTINUEMODAL;
    BOOL bCreated = CreateDlgIndirect(lpTemplate, pParentWnd, hInst);
    BOOL bEnded = !(m_nFlags & WF_CONTINUEMODAL);
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (bCreated && bEnded) {
        DestroyWindow();
        return FALSE;
    }
    return bCreated;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    if (lpDialogTemplate == nullptr)
        return FALSE;
    // Has to be set before the window is created, as OnInitDialog uses it during creation.
    m_lpDialogInit = lpDialogInit;
    return CreateModeless(lpDialogTemplate, pParentWnd, nullptr);
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    // The lock is needed just during creation. If it fails, the null pointer makes CreateIndirect
    // return FALSE.
    auto lpTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
    BOOL bResult = CreateIndirect(lpTemplate, pParentWnd, nullptr);
    ::GlobalUnlock(hDialogTemplate);
    return bResult;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    ASSERT(m_lpszTemplateName == nullptr && m_hDialogTemplate == nullptr);
    // The pointers are stored and the data not copied, so the caller must keep them valid until
    // DoModal has returned.
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    return TRUE;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    ASSERT(m_lpszTemplateName == nullptr && m_lpDialogTemplate == nullptr);
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal()
{
    // The owner: the given parent, else the main window, as its top-level window.
    HWND hWnd = m_pParentWnd->GetSafeHwnd();
    if (hWnd == nullptr) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain->GetSafeHwnd();
    }
    // A child window cannot own a dialog, so the search climbs to its top-level window.
    while (hWnd != nullptr && (::GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    if (hWnd != nullptr) {
        // If that window has a popup open, the popup becomes the owner, so nested dialogs stack in
        // order.
        HWND hWndLast = ::GetLastActivePopup(hWnd);
        if (hWndLast != nullptr)
            hWnd = hWndLast;
    }
    // Menus and captures of other windows end now.
    if (hWnd != nullptr)
        ::SendMessage(hWnd, WM_CANCELMODE, 0, 0);
    m_hWndTop = nullptr;
    return hWnd;
}

void CDialog::PostModal()
{
    AfxUnhookWindowCreate();
    Detach(); // the window is gone; the object may be used again
    if (m_hWndTop != nullptr && ::IsWindow(m_hWndTop))
        ::EnableWindow(m_hWndTop, TRUE);
    m_hWndTop = nullptr;
}

INT_PTR CDialog::DoModal()
{
    ASSERT(m_hWnd == nullptr);
    if (m_hWnd != nullptr)
        return -1;

    // The template: resource, memory handle or pointer.
    LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
    HGLOBAL hDialogTemplate = m_hDialogTemplate;
    HINSTANCE hInst = AfxGetResourceHandle();
    // A template name takes precedence over a memory handle, and the handle over a pointer.
    if (m_lpszTemplateName != nullptr) {
        lpDialogTemplate = LoadTemplate(m_lpszTemplateName, &hInst);
        // Cleared so that the GlobalUnlock at the end applies just to a handle locked here.
        hDialogTemplate = nullptr;
    } else if (hDialogTemplate != nullptr) {
        lpDialogTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
    }
    if (lpDialogTemplate == nullptr) {
        TRACE("CDialog::DoModal: the dialog template is missing.\n");
        return -1;
    }
    m_bAutoCenter = TemplateAtOrigin(lpDialogTemplate);

    HWND hWndParent = PreModal();
    BOOL bEnableParent = FALSE;
    // A parent that is disabled already stays out of it: whoever disabled it has to enable it, not
    // this dialog.
    if (hWndParent != nullptr && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    // Remains the result if creation fails or no one calls EndDialog.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    try {
        if (CreateDlgIndirect(lpDialogTemplate, CWnd::FromHandle(hWndParent), hInst)) {
            // OnInitDialog may have ended the dialog during creation; the loop is then skipped and
            // its result stands.
            if (m_nFlags & WF_CONTINUEMODAL) {
                DWORD dwFlags = MLF_SHOWONIDLE;
                if (GetStyle() & DS_NOIDLEMSG)
                    dwFlags |= MLF_NOIDLEMSG;
                RunModalLoop(dwFlags);
            }
            // Hidden before the owner is enabled again, so the owner gets the activation.
            if (m_hWnd != nullptr)
                ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    } catch (CException* e) {
        e->Delete();
        m_nModalResult = -1;
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);

    // The owner must be enabled before the dialog is destroyed, as the system would otherwise give
    // the activation to some other window.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    // If the user has moved on to another window, the activation stays there.
    if (hWndParent != nullptr && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);

    // The template stays locked until the window is gone, and PostModal then detaches the object.
    DestroyWindow();
    PostModal();

    if (hDialogTemplate != nullptr)
        ::GlobalUnlock(hDialogTemplate);
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    ASSERT(::IsWindow(m_hWnd));
    // Holds in the modal loop and also during creation, where WF_CONTINUEMODAL alone is set. For a
    // modeless dialog after creation just the system's EndDialog is called.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // Unlike a plain SetFocus, this message also lets the dialog manager update the default
    // button. The 1 says that wParam is a window handle.
    if (pWndCtrl != nullptr && pWndCtrl->m_hWnd != nullptr)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1L);
}

BOOL CDialog::CheckAutoCenter()
{
    // The system centres DS_CENTER dialogs itself; children stay where they are.
    DWORD dwStyle = GetStyle();
    if (dwStyle & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN | WS_CHILD))
        return FALSE;
    return m_bAutoCenter;
}

void CDialog::PreInitDialog()
{}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // Comes before OnInitDialog, which is reached through Default, so an override finds the
    // controls created but not yet filled.
    PreInitDialog();
    // The dialog manager calls AfxDlgProc, which calls OnInitDialog.
    return Default();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    OnSetFont(CFont::FromHandle((HFONT)wParam));
    return Default();
}

void CDialog::OnSetFont(CFont*)
{}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam)
{
    // Without a context from the sender the dialog's own id is used: template 130 gives
    // HID_BASE_RESOURCE + 130.
    if (lParam == 0 && m_nIDHelp != 0)
        lParam = HID_BASE_RESOURCE + m_nIDHelp;
    // FALSE tells the sender that no help was found here, so it can ask elsewhere.
    if (lParam == 0)
        return FALSE;
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp((DWORD_PTR)lParam);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    // The DLGINIT strings must be in the lists before UpdateData, which may select one of them.
    // Data given by pointer take precedence over the resource.
    BOOL bDlgInit = m_lpDialogInit != nullptr ? ExecuteDlgInit(m_lpDialogInit) : ExecuteDlgInit(m_lpszTemplateName);
    if (!bDlgInit) {
        TRACE("CDialog: the DLGINIT data could not be used.\n");
        // With -1 as the result DoModal returns -1, and a modeless Create destroys the window and
        // returns FALSE.
        EndDialog(-1);
        return FALSE;
    }
    if (!UpdateData(FALSE)) {
        TRACE("CDialog: UpdateData failed while the dialog was set up.\n");
        EndDialog(-1);
        return FALSE;
    }
    if (CheckAutoCenter())
        CenterWindow();
    return TRUE; // the dialog manager focuses the first control
}

void CDialog::OnOK()
{
    // On a failed validation the dialog stays open, with its data exchange broken off at that
    // control.
    if (!UpdateData(TRUE))
        return; // the failing control has the focus
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // A child dialog (a page, a form) leaves the keys to its top dialog.
    if ((GetStyle() & (WS_CHILD | WS_POPUP)) == WS_CHILD)
        return FALSE;
    // Other messages, such as timers and paints, skip the dialog manager and are dispatched
    // normally.
    bool bInput = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
                  || (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    // IsDialogMessage dispatches what it handles, so TRUE must keep the pump from dispatching the
    // message a second time.
    return bInput && ::IsDialogMessage(m_hWnd, pMsg);
}
