// Frame windows: client creation, active view, command routing, title,
// layout of bars, the message line and menu updates.
#include <afxwin.h>

HMENU AFXAPI AfxMenuHandle(const CMenu* pMenu);

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_WM_ENTERIDLE()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_RECALCPARENT, OnRecalcParent)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// m_nWindow starts at -1, and only a value above 0 puts a number after the document name in the
// title. m_nIdleFlags starts at 0, so an idle update has no title or layout work until a flag is
// set.
CFrameWnd::CFrameWnd()
    : m_bAutoMenuEnable(TRUE), m_nWindow(-1), m_nIDHelp(0), m_nIDTracking(0), m_nIDLastMessage(0),
      m_pViewActive(nullptr), m_rectBorder(0, 0, 0, 0), m_nShowDelay(-1), m_bInRecalcLayout(FALSE),
      m_hAccelTable(nullptr), m_hMenuDefault(nullptr), m_nIdleFlags(0)
{
    m_pFloatingFrameClass = nullptr;
}

CFrameWnd::~CFrameWnd()
{}

BOOL CFrameWnd::IsFrameWnd() const
{
    return TRUE;
}

// Runs before the window exists, which is the last chance to change its class and styles. The
// class registered here serves only callers that named none; LoadFrame registers its own, because
// that one carries an icon.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    // Document name first, then the application's.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_WINDOWEDGE;
    return TRUE;
}

// The menu is loaded before the window is created, so a missing resource is found while there is
// nothing to undo. When the result is FALSE the caller must treat the frame object as gone.
BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr) {
        hMenu = ::LoadMenu(AfxGetResourceHandle(), lpszMenuName);
        if (hMenu == nullptr) {
            TRACE("The frame's menu is not in the resources.\n");
            // No window was made, so nothing else would trigger this call. It deletes the frame,
            // so that the caller finds the same state as after a failed CreateEx.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName != nullptr ? lpszWindowName : "";
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // rectDefault holds CW_USEDEFAULT in left, so the width and height computed from it mean
    // nothing and all four values are replaced. The system honours CW_USEDEFAULT only for
    // overlapped windows; a child therefore starts at 0, 0 with an empty size.
    if (rect.left == CW_USEDEFAULT) {
        // Position and size chosen by the system.
        x = y = cx = cy = CW_USEDEFAULT;
        if (dwStyle & WS_CHILD)
            x = y = cx = cy = 0;
    }
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, pParentWnd->GetSafeHwnd(), hMenu,
                  (LPVOID)pContext)) {
        // A window that was created owns its menu, and the system destroys the two together. Only
        // after a failure is the menu left for this code to free.
        if (hMenu != nullptr)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// One resource id names the string, icon, menu and accelerators, and each is optional: a missing
// one just leaves the frame without it. The title is the string's first part up to a newline, so
// "Pad\nText" gives "Pad"; with no string, m_strTitle stays as it was.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFullString;
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, (LPCTSTR)strFullString, 0);

    HINSTANCE hInst = AfxGetResourceHandle();
    LPCTSTR lpszRes = MAKEINTRESOURCE(nIDResource);
    HICON hIcon = ::FindResource(hInst, lpszRes, RT_GROUP_ICON) != nullptr ? ::LoadIcon(hInst, lpszRes) : nullptr;
    LPCTSTR lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1), hIcon);
    CString strClass = lpszClass; // the name is per-thread scratch
    LPCTSTR lpszMenu = ::FindResource(hInst, lpszRes, RT_MENU) != nullptr ? lpszRes : nullptr;
    if (!Create((LPCTSTR)strClass, (LPCTSTR)m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, lpszMenu, 0, pContext))
        return FALSE; // deleted by PostNcDestroy
    // Read back from the window, because Create loads the menu itself and does not hand the handle
    // out.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    if (::FindResource(hInst, lpszRes, RT_ACCELERATOR) != nullptr)
        LoadAccelTable(lpszRes);
    // With a create context, WM_INITIALUPDATE is left to InitialUpdateFrame; sending it here too
    // would update the views twice. Without a context this is the only place in the creation path
    // that sends it.
    if (pContext == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

void CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    m_hAccelTable = ::LoadAccelerators(AfxGetResourceHandle(), lpszResourceName);
}

// The create context travels through the system: Create passes it as the last argument of
// CreateEx, and it comes back here as lpCreateParams while that call is still running.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

// The result follows the WM_CREATE convention: 0 lets creation go on and -1 makes it fail. The
// client is created before RecalcLayout, so that the layout has a pane to place. The idle message
// is posted, not sent, so it is handled after creation and also reaches a status bar that a
// derived OnCreate adds after this returns.
BOOL CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // The message line starts out idle.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

// A context without a view class is no error: the frame just has an empty client area. The view
// gets the id AFX_IDW_PANE_FIRST, by which RecalcLayout places it and InitialUpdateFrame finds it.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr)
            return FALSE;
    }
    return TRUE;
}

// Objects that are not windows are deleted again and null is returned. The view starts with an
// empty rectangle, because the RecalcLayout at the end of OnCreateHelper gives it its size. It is
// not made active here; that is left to SetActiveView.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete pObject;
        return nullptr;
    }
    CWnd* pView = static_cast<CWnd*>(pObject);
    // A failed Create has deleted the view (PostNcDestroy).
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    return pView;
}

// Selecting the view that is already active does nothing, not even a notification. With bNotify
// FALSE only the pointer changes, and the caller has to tell the views itself if they need to
// know.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Null while the old view is told that it loses activation, so code that reads the member
    // during that call sees no active view instead of the outgoing one. The new view is stored
    // before its own notification and so finds itself active.
    m_pViewActive = nullptr;
    if (pViewOld != nullptr && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew != nullptr && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != nullptr ? pView->GetDocument() : nullptr;
}

// View, then the frame itself, then the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The first target that returns TRUE ends the search, so a command handled by the view never
    // reaches the frame or the application. Menu updates take the same route, since
    // OnInitMenuPopup gives this frame to DoUpdate as the target.
    CView* pView = GetActiveView();
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// lParam is 0 for commands from menus and accelerators and holds the control's window for control
// notifications, which have nothing to do with menu tracking. Only the tracked id changes here,
// not the text on display.
BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A command leaves menu tracking: the message line goes back to idle.
    if (lParam == 0 && m_nIDTracking != 0 && m_nIDTracking != AFX_IDS_IDLEMESSAGE)
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    return CWnd::OnCommand(wParam, lParam);
}

// The base class sees the message first and may consume it. Only the range WM_KEYFIRST to
// WM_KEYLAST is looked up in the accelerator table, so mouse and paint messages skip that cost. A
// nonzero result means the message must not be dispatched any more.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

// The last call for a window, and the point where the frame frees itself. Frames must therefore be
// made with new unless a derived class overrides this, and no member may be used afterwards.
void CFrameWnd::PostNcDestroy()
{
    delete this;
}

void CFrameWnd::OnDestroy()
{
    // The child windows are destroyed after this message, the view among them. Dropping the
    // pointer now makes OnSetFocus, OnActivate and the command routing act as if there were no
    // view.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

// A return before DestroyWindow means either that the close was refused or that closing the
// documents has dealt with this frame already. The main frame closes the documents of the whole
// application, any other frame at most its own.
void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    // Kept in a local because CloseAllDocuments may delete this object, after which m_hWnd can no
    // longer be read. Comparing the mapped object with this also catches a handle value that by
    // then belongs to another window.
    HWND hWndSelf = m_hWnd;
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        // Closing the main frame closes every document (after asking).
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        // The documents may have taken this frame with them.
        if (!::IsWindow(hWndSelf) || CWnd::FromHandlePermanent(hWndSelf) != this)
            return;
    } else {
        CDocument* pDocument = GetActiveDocument();
        if (pDocument != nullptr) {
            if (!pDocument->CanCloseFrame(this))
                return;
            // The last frame of the document closes it.
            BOOL bOtherFrame = FALSE;
            // Compares frames, not views: two panes of a splitter in this frame do not count as
            // another frame, but one view in a second frame keeps the document open.
            for (POSITION pos = pDocument->GetFirstViewPosition(); pos != nullptr;) {
                CWnd* pFrame = pDocument->GetNextView(pos)->GetParentFrame();
                if (pFrame != nullptr && pFrame != this)
                    bOtherFrame = TRUE;
            }
            // OnCloseDocument closes the document's frames itself, so this object may be gone when
            // it returns and DestroyWindow must not be reached.
            if (!bOtherFrame && pDocument->m_bAutoDelete) {
                pDocument->OnCloseDocument();
                return;
            }
            pDocument->PreCloseFrame(this);
        }
    }
    DestroyWindow();
}

// A minimized window reports a client size of 0, and a layout would squeeze the bars and the view
// to nothing. Restoring the window sends another WM_SIZE, which does the layout then.
void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// Hands the focus on to the active view, so that typing goes there once the frame is activated.
// The handle is tested too, because a view object can exist without a window.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive != nullptr && m_pViewActive->m_hWnd != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The view covers the client area.
    if (m_pViewActive != nullptr)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (m_pViewActive != nullptr)
        m_pViewActive->OnActivateFrame(nState, this);
}

LRESULT CFrameWnd::OnRecalcParent(WPARAM, LPARAM)
{
    RecalcLayout();
    return 0;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // A bar that changes size during the layout asks again: not now.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    // The layout about to run also satisfies one queued for idle time, so OnIdleUpdateCmdUI does
    // not repeat it.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    // The bars take their strips from the client area, and the pane AFX_IDW_PANE_FIRST gets what
    // is left, less the border in m_rectBorder that NegotiateBorderSpace has set.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

BOOL CFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder)
{
    // 1 = request, 2 = set, 3 = query (the OLE border commands).
    RECT border = {};
    switch (nBorderCmd) {
        case 3: // query: the space available
            // reposQuery only computes the remaining rectangle into lpRectBorder; no window moves.
            RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, lpRectBorder);
            return TRUE;
        case 1: // request
            return TRUE;
        case 2: // set
            if (lpRectBorder != nullptr)
                border = *lpRectBorder;
            // A null rectangle counts as no border, since border starts as zeros. The layout runs
            // only on a real change, so setting the same border again costs nothing.
            if (!::EqualRect(&m_rectBorder, &border)) {
                m_rectBorder = border;
                RecalcLayout();
            }
            return TRUE;
        default: return FALSE;
    }
}

// -1 means as little as needed: a hidden frame is shown normally and a minimized one restored. For
// a frame already on view nCmdShow stays -1, and it is neither shown again nor raised.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        // The listed modes hide or minimize the frame or show it without activation, so raising it
        // would contradict them.
        if (nCmdShow != SW_HIDE && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWMINNOACTIVE
            && nCmdShow != SW_SHOWNA && nCmdShow != SW_MINIMIZE)
            ::BringWindowToTop(m_hWnd);
    }
}

// pView stays null when a view was active already, and the OnActivateFrame and OnActivateView
// calls are then skipped. The views get WM_INITIALUPDATE before the frame is shown, so that their
// first painting already has the document's data.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = nullptr;
    if (GetActiveView() == nullptr) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = static_cast<CView*>(pWnd);
            // Set without notification, because the frame may still be hidden. With bMakeVisible
            // the view is told through OnActivateView after ActivateFrame.
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView != nullptr)
            pView->OnActivateFrame(WA_INACTIVE, this);
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        // The show command from the program's start is used up by the main frame's first showing.
        // The -1 stored afterwards lets ActivateFrame go by the window's present state.
        if (pApp != nullptr && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow; // only the first time
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (pView != nullptr)
            pView->OnActivateView(TRUE, pView, pView);
    }
    // UpdateFrameCounts numbers the document's frames, so it has to come before the title, which
    // shows that number.
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != nullptr)
        UpdateFrameTitleForDocument((LPCTSTR)pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// With m_strTitle "Pad", the document "a.txt" and m_nWindow 2, the text is "a.txt:2 - Pad" under
// FWS_PREFIXTITLE and "Pad - a.txt:2" without it. A null name leaves m_strTitle alone.
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString text;
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName != nullptr) {
            text = lpszDocName;
            if (m_nWindow > 0)
                text.AppendFormat(":%d", m_nWindow);
            text += " - ";
        }
        text += m_strTitle;
    } else {
        text = m_strTitle;
        if (lpszDocName != nullptr) {
            text += " - ";
            text += lpszDocName;
            if (m_nWindow > 0)
                text.AppendFormat(":%d", m_nWindow);
        }
    }
    // Only a change is set (no flicker).
    CString old;
    GetWindowText(old);
    if (old != text)
        SetWindowText((LPCTSTR)text);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    // The prompt is the string's text up to the first newline.
    CString str;
    // Emptied first, so an id without a string gives an empty prompt and not the caller's old
    // text.
    rMessage.Empty();
    if (str.LoadString(nID))
        AfxExtractSubString(rMessage, (LPCTSTR)str, 0);
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID);
}

// Text in lParam wins over the string id in wParam, and with neither the line is cleared. Both ids
// are recorded even if there is no status bar, so OnMenuSelect and OnEnterIdle do not keep asking
// for the same prompt. The result is the id shown before.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    UINT nIDLast = m_nIDLastMessage;
    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar != nullptr) {
        CString strMessage;
        LPCTSTR lpsz = reinterpret_cast<LPCTSTR>(lParam);
        if (lpsz == nullptr) {
            if (wParam != 0)
                GetMessageString((UINT)wParam, strMessage);
            // lpsz now points into strMessage, which must stay in scope until SetWindowText has
            // run.
            lpsz = (LPCTSTR)strMessage;
        }
        pMessageBar->SetWindowText(lpsz);
    }
    m_nIDLastMessage = (UINT)wParam;
    m_nIDTracking = (UINT)wParam;
    return (LRESULT)nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    return SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
}

// Picks the prompt id for the item under the cursor and sends it only if it differs from the one
// on display. For SC_CLOSE, 0xF060, the shift gives 0x60 >> 4 = 6 and so the prompt AFX_IDS_SCSIZE
// + 6.
void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    UNUSED(hSysMenu);
    if (nFlags == 0xFFFF) {
        // The menu closed.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK))) {
        // Separators and popups have no prompt here; id 0 makes OnSetMessageString clear the line.
        m_nIDTracking = 0;
    } else if (nItemID >= 0xF000 && nItemID < 0xF1F0) {
        // System commands SC_xxx: their prompts are AFX_IDS_SCSIZE + (SC_xxx - SC_SIZE) / 16.
        m_nIDTracking = AFX_IDS_SCSIZE + ((nItemID - 0xF000) >> 4);
    } else {
        m_nIDTracking = nItemID;
    }
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

// Arrives while an open menu waits for input, and brings the message line back in step if
// m_nIDTracking has changed without a new text being sent.
void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    CWnd::OnEnterIdle(nWhy, pWho);
    if (nWhy == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

// The menu in the tree below hMenu that holds hPopup as a popup item.
static HMENU AfxFindParentMenu(HMENU hMenu, HMENU hPopup, int nDepth)
{
    if (nDepth > 16)
        return nullptr; // a menu that contains itself
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        // GetSubMenu gives null for an ordinary item, so only popups are searched. The result is
        // the menu that contains the popup, not the popup itself, and null if hPopup is nowhere in
        // the tree.
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub == nullptr)
            continue;
        if (hSub == hPopup)
            return hMenu;
        HMENU hFound = AfxFindParentMenu(hSub, hPopup, nDepth + 1);
        if (hFound != nullptr)
            return hFound;
    }
    return nullptr;
}

// Just before a popup is shown, its items are sent through the command routing, where update
// handlers can enable, check or rename them. Under m_bAutoMenuEnable an item without a handler is
// greyed, but not ids from 0xF000 up, the range of the system commands.
void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    CWnd::OnInitMenuPopup(pMenu, nIndex, bSysMenu);
    if (bSysMenu)
        return;
    HMENU hMenu = AfxMenuHandle(pMenu);
    if (hMenu == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    // The menu that holds this popup: the top-level window's menu bar or one of
    // its popups; a popup of its own (a context menu) is its own parent.
    state.m_pParentMenu = pMenu;
    CWnd* pTop = GetTopLevelParent();
    HMENU hBar = pTop != nullptr ? ::GetMenu(pTop->m_hWnd) : nullptr;
    if (hBar != nullptr) {
        HMENU hParent = AfxFindParentMenu(hBar, hMenu, 0);
        if (hParent != nullptr)
            state.m_pParentMenu = CMenu::FromHandle(hParent);
    }
    state.m_nIndexMax = (UINT)::GetMenuItemCount(hMenu);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = ::GetMenuItemID(hMenu, (int)state.m_nIndex);
        if (state.m_nID == 0)
            continue; // separator
        if (state.m_nID == (UINT)-1) {
            // A cascading popup: its update goes by the id of its first item, with
            // m_pSubMenu set; popups are never disabled for want of a handler.
            HMENU hSub = ::GetSubMenu(hMenu, (int)state.m_nIndex);
            if (hSub == nullptr)
                continue;
            // An empty popup gives -1 here, as does one that begins with another popup; one that
            // begins with a separator gives 0. None of these has a command id to route by, so the
            // entry is left as it is.
            state.m_nID = ::GetMenuItemID(hSub, 0);
            if (state.m_nID == 0 || state.m_nID == (UINT)-1)
                continue;
            state.m_pSubMenu = CMenu::FromHandle(hSub);
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // An update handler may have added or removed items (recent files).
        UINT nCount = (UINT)::GetMenuItemCount(hMenu);
        // After a removal the index steps back by the number of lost items, so that those which
        // moved up are not missed, and then passes entries with the id just handled. At index 5 of
        // 10 with 8 left it drops to 3, and the loop goes on at 4. At index 0 with one item lost,
        // the unsigned value wraps and the loop's increment brings it back to 0.
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && ::GetMenuItemID(hMenu, (int)state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        // Taken over in either direction, so items that a handler added are visited too.
        state.m_nIndexMax = nCount;
    }
}

// Does the work queued in m_nIdleFlags, so many requests between two idle periods cost a single
// title update and a single layout. UpdateWindow then paints the moved parts at once.
LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (m_nIdleFlags & idleTitle) {
        m_nIdleFlags &= ~idleTitle;
        OnUpdateFrameTitle(TRUE);
    }
    if (m_nIdleFlags & idleLayout) {
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        UpdateWindow();
    }
    m_nIdleFlags = 0;
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// CMiniFrameWnd: a tool window with a small caption.

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

CMiniFrameWnd::CMiniFrameWnd()
{}

CMiniFrameWnd::~CMiniFrameWnd()
{}

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

// The MFS_ bits mean something to this class only, so they are translated or removed before the
// system sees the style. Without WS_CHILD the window becomes a popup owned by pParentWnd, and nID
// is dropped, because for a popup that argument would be a menu handle.
BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_strTitle = lpWindowName != nullptr ? lpWindowName : "";
    if (dwStyle & (MFS_THICKFRAME | MFS_4THICKFRAME))
        dwStyle |= WS_THICKFRAME;
    dwStyle &= ~(MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU);
    if (!(dwStyle & WS_CHILD))
        dwStyle |= WS_POPUP;
    return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                          (dwStyle & WS_CHILD) ? (HMENU)(UINT_PTR)nID : nullptr, nullptr);
}

// The tip is the second part of the command's string: "Save the file\nSave" shows "Save", while
// GetMessageString takes the first part. An id without a string gives an empty tip but still
// counts as handled.
BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pTTT = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    // idFrom is either an id or, under TTF_IDISHWND, the window handle of the control, which is
    // first turned into its id.
    UINT_PTR nID = pNMHDR->idFrom;
    if (pTTT->uFlags & TTF_IDISHWND)
        nID = (UINT_PTR)::GetDlgCtrlID((HWND)nID);
    if (nID == 0 || nID > 0xFFFF)
        return FALSE; // not a command: someone else's tip
    CString strFull, strTip;
    if (strFull.LoadString((UINT)nID))
        AfxExtractSubString(strTip, (LPCTSTR)strFull, 1);
    // Copied into the notification's own buffer, because strTip is gone when this returns. Longer
    // text is cut to the buffer's size, terminator included.
    lstrcpyn(pTTT->szText, (LPCTSTR)strTip, (int)(sizeof(pTTT->szText) / sizeof(pTTT->szText[0])));
    pTTT->lpszText = pTTT->szText;
    *pResult = 0;
    // Above the other windows, also over a floating bar.
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER);
    return TRUE;
}
