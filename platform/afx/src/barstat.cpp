// The status bar on the system's status control.
#include <afxwin.h>
#include <afxext.h>
#include <afxgdiscope.h>

// Keeps an array of panes, each with an ID, style, width and text, and mirrors it into a system
// status control. SetIndicators builds the array; later changes are stored there first and then
// sent on, for one pane by SetPaneText or for the whole bar by UpdateAllPanes. Command updates
// from the frame reach a pane through CStatusCmdUI, which turns Enable, SetCheck and SetText into
// calls that end in the same two methods. The window text is an alias for the first separator
// pane, so WM_SETTEXT and its relatives work on the array too.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_pPanes(nullptr)
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 2;
}

CStatusBar::~CStatusBar()
{
    // The window goes first, so messages it gets while being destroyed still find m_pPanes
    // allocated.
    DestroyWindow();
    delete[] m_pPanes;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

// Splits dwStyle: the CBRS_ bits stay in m_dwStyle, the others go to the window. The size is zero
// here because the frame's layout sets it later, and OnSize then places the panes.
BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    m_dwStyle = dwStyle & CBRS_ALL;
    // The frame lays it out: the control neither moves nor sizes itself.
    DWORD dwWndStyle =
        (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // A parent without a sizing border cannot be dragged larger, so the grip is taken off; with no
    // parent the styles stay as passed.
    if (pParentWnd != nullptr && !(pParentWnd->GetStyle() & WS_THICKFRAME))
        dwWndStyle &= ~SBARS_SIZEGRIP;
    return CWnd::CreateEx(0, STATUSCLASSNAME, nullptr, dwWndStyle, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                          (HMENU)(UINT_PTR)nID, nullptr);
}

int CStatusBar::TextWidth(LPCTSTR lpsz) const
{
    CScopedWindowDC dc(m_hWnd, ::GetDC(m_hWnd));
    CScopedSelect font(dc, (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    SIZE size = {};
    ::GetTextExtentPoint32(dc, lpsz, (int)strlen(lpsz), &size);
    return size.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    delete[] m_pPanes;
    m_pPanes = nullptr;
    m_nCount = 0;
    // The old panes are gone even when the count is refused; zero is a valid way to empty the bar.
    // SB_SETTEXT carries the index in the low byte of wParam, where 255 means simple mode, so 254
    // is the last usable index.
    if (nIDCount <= 0 || nIDCount > 255)
        return nIDCount == 0;
    m_pPanes = new AFX_STATUSPANE[nIDCount];
    m_nCount = nIDCount;
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        AFX_STATUSPANE& pane = m_pPanes[i];
        pane.nID = lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR;
        pane.nStyle = SBPS_NORMAL;
        pane.cxText = 0;
        pane.nFlags = 0;
        if (pane.nID != ID_SEPARATOR) {
            // Indicators are as wide as their text.
            if (!pane.strText.LoadString(pane.nID))
                bResult = FALSE;
            pane.cxText = TextWidth((LPCTSTR)pane.strText);
        } else if (i == 0) {
            // The message pane takes the space left over.
            pane.nStyle = SBPS_STRETCH | SBPS_NOBORDERS;
        } else {
            pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
        }
    }
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

// Returns the first match, so with several separators the foremost one serves as the message pane.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pPanes[i].nID == nIDFind)
            return i;
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nCount ? m_pPanes[nIndex].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (nIndex >= 0 && nIndex < m_nCount)
        ::SendMessage(m_hWnd, SB_GETRECT, (WPARAM)nIndex, (LPARAM)lpRect);
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nCount ? m_pPanes[nIndex].strText : CString();
}

// Stores the text and sends it only when it differs or an earlier change is still pending. A null
// pointer counts as empty text.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    AFX_STATUSPANE& pane = m_pPanes[nIndex];
    CString strNew = lpszNewText != nullptr ? lpszNewText : "";
    if (pane.strText == strNew && (pane.nFlags & SBPF_UPDATE) == 0)
        return TRUE; // no flicker for the same text
    pane.strText = strNew;
    // The pending flag makes a later call send the text even if it is the same; UpdateAllPanes
    // sends it as well.
    if (!bUpdate || m_hWnd == nullptr) {
        pane.nFlags |= SBPF_UPDATE;
        return TRUE;
    }
    pane.nFlags &= ~SBPF_UPDATE;
    // A disabled pane shows nothing but keeps its text in strText, so enabling it brings the text
    // back.
    LPCTSTR lpsz = (pane.nStyle & SBPS_DISABLED) ? "" : (LPCTSTR)pane.strText;
    ::SendMessage(m_hWnd, SB_SETTEXT, (WPARAM)(nIndex | (pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW))),
                  (LPARAM)lpsz);
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= m_nCount) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    nID = m_pPanes[nIndex].nID;
    nStyle = m_pPanes[nIndex].nStyle;
    cxWidth = m_pPanes[nIndex].cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    m_pPanes[nIndex].nID = nID;
    m_pPanes[nIndex].nStyle = nStyle;
    m_pPanes[nIndex].cxText = cxWidth;
    UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nCount ? m_pPanes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    // Command updates call this again and again, so an unchanged style ends here; otherwise each
    // pass would resend the texts of the whole bar. A real change resends texts only: the edges
    // stay put until UpdateAllPanes runs with bUpdateRects.
    if (nIndex < 0 || nIndex >= m_nCount || m_pPanes[nIndex].nStyle == nStyle)
        return;
    m_pPanes[nIndex].nStyle = nStyle;
    UpdateAllPanes(FALSE, TRUE);
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == nullptr || m_nCount == 0)
        return;
    if (bUpdateRects) {
        // Right edges of the panes; the stretching pane gets what is left.
        int borders[3] = {};
        ::SendMessage(m_hWnd, SB_GETBORDERS, 0, (LPARAM)borders);
        int cxGap = borders[2] > 0 ? borders[2] : 2;
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        int cxGrip = (GetStyle() & SBARS_SIZEGRIP) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
        int cxFixed = 0;
        int iStretch = -1;
        for (int i = 0; i < m_nCount; ++i) {
            // Only the first stretching pane grows; another one is laid out at its cxText like a
            // fixed pane.
            if ((m_pPanes[i].nStyle & SBPS_STRETCH) && iStretch < 0)
                iStretch = i;
            else
                cxFixed += m_pPanes[i].cxText + 2 * cxGap + 4;
        }
        // Example: a client width of 800, a grip of 17, a gap of 2 and panes with text widths 0
        // (stretching), 40 and 30 give fixed widths of 48 + 38 = 86, a stretch of 697 and edges at
        // 697, 745 and 783.
        int cxStretch = rc.right - cxGrip - cxFixed;
        if (cxStretch < 0)
            cxStretch = 0;
        int* pEdges = new int[m_nCount];
        int x = 0;
        for (int i = 0; i < m_nCount; ++i) {
            x += i == iStretch ? cxStretch : m_pPanes[i].cxText + 2 * cxGap + 4;
            pEdges[i] = x;
        }
        // Real right edges, also for the last pane: the control works out
        // its parts' rectangles (SB_GETRECT) only when an edge changes, so
        // edges that stayed the same over a resize (a last edge of -1) would
        // keep the rectangles of the bar's first, empty size.
        ::SendMessage(m_hWnd, SB_SETPARTS, (WPARAM)m_nCount, (LPARAM)pEdges);
        delete[] pEdges;
        bUpdateText = TRUE; // SB_SETPARTS may drop the texts
    }
    if (bUpdateText) {
        for (int i = 0; i < m_nCount; ++i) {
            AFX_STATUSPANE& pane = m_pPanes[i];
            pane.nFlags &= ~SBPF_UPDATE;
            LPCTSTR lpsz = (pane.nStyle & SBPS_DISABLED) ? "" : (LPCTSTR)pane.strText;
            ::SendMessage(m_hWnd, SB_SETTEXT,
                          (WPARAM)(i | (pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW))), (LPARAM)lpsz);
        }
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // As high as a line of its font with the control's borders.
    TEXTMETRIC tm = {};
    {
        CScopedWindowDC dc(m_hWnd, ::GetDC(m_hWnd));
        CScopedSelect font(dc, (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
        ::GetTextMetrics(dc, &tm);
    }
    int borders[3] = {};
    ::SendMessage(m_hWnd, SB_GETBORDERS, 0, (LPARAM)borders);
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // With a font height of 16, a vertical border of 2 and a system border of 1 this is 16 + 4 + 2
    // + 2 + 2 = 26. The width stays as the base class computed it.
    size.cy = tm.tmHeight + 2 * borders[1] + 2 * ::GetSystemMetrics(SM_CYBORDER) + m_cyTopBorder + m_cyBottomBorder;
    int cyMin = ::GetSystemMetrics(SM_CYHSCROLL) + 2;
    if (size.cy < cyMin)
        size.cy = cyMin;
    return size;
}

void CStatusBar::OnPaint()
{
    Default();
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // The texts are still sent: UpdateAllPanes sets bUpdateText itself after SB_SETPARTS.
    UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The window text is the message pane.
    int nIndex = CommandToIndex(ID_SEPARATOR);
    if (nIndex < 0)
        return FALSE;
    SetPaneText(nIndex, reinterpret_cast<LPCTSTR>(lParam));
    return TRUE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    int nIndex = CommandToIndex(ID_SEPARATOR);
    if (nIndex < 0 || wParam == 0)
        return 0;
    LPTSTR lpsz = reinterpret_cast<LPTSTR>(lParam);
    // wParam counts the terminating null, so "Ready" with a size of 4 is copied as "Rea" and 3 is
    // returned.
    lstrcpyn(lpsz, (LPCTSTR)m_pPanes[nIndex].strText, (int)wParam);
    return (LRESULT)strlen(lpsz);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    int nIndex = CommandToIndex(ID_SEPARATOR);
    return nIndex < 0 ? 0 : m_pPanes[nIndex].strText.GetLength();
}

/////////////////////////////////////////////////////////////////////////////
// Update of the panes

namespace {

// Points the command update calls at one pane: m_pOther is the bar and m_nIndex the pane, both set
// by OnUpdateCmdUI before it asks a handler.
class CStatusCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
        UINT nStyle = pBar->GetPaneStyle((int)m_nIndex);
        nStyle = bOn ? (nStyle & ~SBPS_DISABLED) : (nStyle | SBPS_DISABLED);
        pBar->SetPaneStyle((int)m_nIndex, nStyle);
    }
    void SetCheck(int nCheck) override
    {
        CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
        UINT nStyle = pBar->GetPaneStyle((int)m_nIndex);
        nStyle = nCheck ? (nStyle | SBPS_POPOUT) : (nStyle & ~SBPS_POPOUT);
        pBar->SetPaneStyle((int)m_nIndex, nStyle);
    }
    void SetText(LPCTSTR lpszText) override
    {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText((int)m_nIndex, lpszText);
    }
};

} // namespace

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)m_nCount;
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = m_pPanes[state.m_nIndex].nID;
        // Separators have no command, so no handler is asked and the message text is left to
        // SetPaneText and WM_SETTEXT.
        if (state.m_nID == ID_SEPARATOR)
            continue;
        // The bar's own handlers first, then the frame's routing; panes
        // without a handler stay as they are.
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, FALSE);
    }
}
