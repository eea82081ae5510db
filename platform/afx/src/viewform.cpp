// CFormView: a view made from a dialog template.
#include <afxwin.h>

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
ON_WM_CREATE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFormView::CFormView(LPCTSTR lpszTemplateName)
    : m_lpszTemplateName(lpszTemplateName), m_pCreateContext(nullptr), m_hWndFocus(nullptr), m_sizeTemplate(0, 0)
{}

CFormView::CFormView(UINT nIDTemplate)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pCreateContext(nullptr), m_hWndFocus(nullptr),
      m_sizeTemplate(0, 0)
{}

CFormView::~CFormView()
{}

BOOL CScrollView::CreateFormWindow(LPCTSTR lpszTemplateName, CCreateContext*& rpCreateContext,
                                   CCreateContext* pContext, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                                   UINT nID, CSize& sizeTemplate)
{
    if (dwStyle == 0)
        dwStyle = AFX_WS_DEFAULT_VIEW;
    CREATESTRUCT cs;
    memset(&cs, 0, sizeof(cs));
    cs.style = dwStyle;
    cs.hwndParent = pParentWnd->GetSafeHwnd();
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hMenu = (HMENU)(UINT_PTR)nID;
    if (!PreCreateWindow(cs))
        return FALSE;
    dwStyle = cs.style;
    // WM_CREATE of the dialog window carries no context: OnCreate takes it from here.
    rpCreateContext = pContext;
    const BOOL bCreated = CreateDlg(lpszTemplateName, pParentWnd);
    rpCreateContext = nullptr;
    if (!bCreated || m_hWnd == nullptr)
        return FALSE;
    // The view's border and caption instead of the template's frame.
    DWORD dwExAdd = 0;
    if (dwStyle & WS_BORDER) {
        dwStyle &= ~WS_BORDER;
        dwExAdd = WS_EX_CLIENTEDGE;
    }
    ModifyStyle(WS_BORDER | WS_CAPTION | WS_THICKFRAME | WS_POPUP | WS_VISIBLE,
                WS_CHILD | (dwStyle & (WS_BORDER | WS_CAPTION)));
    ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, dwExAdd | (cs.dwExStyle & WS_EX_CLIENTEDGE));
    ::SetWindowLongPtr(m_hWnd, GWLP_ID, (LONG_PTR)nID);
    // The form's size is known from here on, before the first update: the
    // frame can fit itself to it while it is being created.
    RECT rcTemplate;
    ::GetWindowRect(m_hWnd, &rcTemplate);
    sizeTemplate = CSize(rcTemplate.right - rcTemplate.left, rcTemplate.bottom - rcTemplate.top);
    SetScrollSizes(MM_TEXT, sizeTemplate);
    if (!ExecuteDlgInit(lpszTemplateName))
        return FALSE;
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext)
{
    return CreateFormWindow(m_lpszTemplateName, m_pCreateContext, pContext, dwStyle, rect, pParentWnd, nID,
                            m_sizeTemplate);
}

int CFormView::OnCreate(LPCREATESTRUCT lpcs)
{
    lpcs->lpCreateParams = m_pCreateContext;
    return CView::OnCreate(lpcs);
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    SetScrollSizes(MM_TEXT, m_sizeTemplate);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*)
{
    // The controls draw themselves.
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (CScrollView::PreTranslateMessage(pMsg))
        return TRUE;
    // The frame's accelerators before the dialog keys.
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(GetParentFrame());
    if (pFrame != nullptr && pFrame->PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}

void CFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (!bActivate) {
        // Remember the focus for the next activation.
        HWND hWndFocus = ::GetFocus();
        if (hWndFocus != nullptr && ::IsChild(m_hWnd, hWndFocus))
            m_hWndFocus = hWndFocus;
    }
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CFormView::OnSetFocus(CWnd*)
{
    // The focus goes to a control, not the form itself.
    if (m_hWndFocus != nullptr && ::IsWindow(m_hWndFocus) && ::IsChild(m_hWnd, m_hWndFocus)) {
        ::SetFocus(m_hWndFocus);
        return;
    }
    HWND hWndFirst = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    if (hWndFirst != nullptr)
        ::SetFocus(hWndFirst);
}
