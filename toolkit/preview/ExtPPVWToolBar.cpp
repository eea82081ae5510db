/*
 * Runs the preview's tool bar: button labels are kept in the command manager, and a slider takes
 * the place of the zoom in and zoom out buttons. The bar's window must exist before
 * InsertZoomSlider is called. From then on the slider's scroll messages arrive in WindowProc,
 * which passes the new level to the host window through m_pWndHost; while that pointer is null
 * they go to the base class.
 */
#include "toolkit/preview/ExtPPVWToolBar.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/preview/ExtPPVW.h"

IMPLEMENT_DYNCREATE(CExtPPVW_ToolBar, CExtToolControlBar)

CExtPPVW_ToolBar::CExtPPVW_ToolBar() : m_pWndHost(NULL)
{
    // Row backgrounds forced, as for a bar without dock bar (the dark looks
    // then keep their light button text off its light face), and no borders.
    m_nBarOptions = (BYTE)((m_nBarOptions | 0x04) & ~0x40);
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CExtPPVW_ToolBar::~CExtPPVW_ToolBar()
{}

void CExtPPVW_ToolBar::SetButtonText(UINT nCmdID, LPCTSTR lpszText)
{
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(GetSafeHwnd());
    CExtCmdItem* pCmd = lpszProfile != NULL ? g_CmdManager->GetCommand(lpszProfile, nCmdID) : NULL;
    // A command the profile does not know yet is allocated here, so its label can be set before
    // anything else registers it.
    if (pCmd == NULL && lpszProfile != NULL)
        pCmd = g_CmdManager->AllocateCommand(lpszProfile, nCmdID);
    if (pCmd == NULL)
        return;
    pCmd->m_sToolbarText = lpszText != NULL ? lpszText : _T("");
    // A new label can change the button's width, so the frame has to lay its bars out again.
    if (GetSafeHwnd() != NULL)
        RequestFrameLayout();
}

CSize CExtPPVW_ToolBar::CalcLayout(DWORD nMode, int nLength)
{
    // Not docked: the rows are wrapped at the container's width (less 6
    // pixels) in the alternative layout, one nested pass at most.
    return CExtToolControlBar::CalcLayout(nMode & ~(LM_HORZDOCK | LM_VERTDOCK), nLength);
}

bool CExtPPVW_ToolBar::InsertZoomSlider()
{
    if (GetSafeHwnd() == NULL)
        return false;
    // A repeated call succeeds without adding a second slider.
    if (m_wndZoomBar.GetSafeHwnd() != NULL)
        return true;
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(GetSafeHwnd());
    if (lpszProfile != NULL && g_CmdManager->GetCommand(lpszProfile, ID_EXT_PPVW_ZOOM_SLIDER) == NULL)
        g_CmdManager->AllocateCommand(lpszProfile, ID_EXT_PPVW_ZOOM_SLIDER);
    // The two buttons are hidden, not removed, so zoom out keeps an index that marks the slider's
    // place below.
    for (UINT nID : {(UINT)ID_EXT_PPVW_ZOOM_IN, (UINT)ID_EXT_PPVW_ZOOM_OUT}) {
        int n = CommandToIndex(nID);
        if (n >= 0)
            SetButtonStyle(n, GetButtonStyle(n) | TBBS_HIDDEN);
    }
    int nAfter = CommandToIndex(ID_EXT_PPVW_ZOOM_OUT);
    if (!InsertButton(nAfter >= 0 ? nAfter + 1 : -1, ID_EXT_PPVW_ZOOM_SLIDER, false))
        return false;
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    CRect rc(0, 0, pPM->ScaleByDpi(123, 0), pPM->ScaleByDpi(24, 1));
    if (!m_wndZoomBar.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBS_HORZ | SBS_BOTTOMALIGN, rc,
                             this, ID_EXT_PPVW_ZOOM_SLIDER)) {
        // Takes the new button back; otherwise a later call, finding no slider window, would
        // insert a second one.
        RemoveButton(CommandToIndex(ID_EXT_PPVW_ZOOM_SLIDER), false);
        return false;
    }
    SetButtonCtrl(CommandToIndex(ID_EXT_PPVW_ZOOM_SLIDER), &m_wndZoomBar, true);
    // Range 0 to 14 with a page of 1 gives 15 reachable positions, and the start position 7 is the
    // middle one.
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 14, 1, 7, 0};
    m_wndZoomBar.SetScrollInfo(&si, TRUE);
    m_wndZoomBar.m_nBehaviourOptions |= CExtScrollBar::ESBB_TIPS;
    m_wndZoomBar.m_strTipArrowFirst.LoadString(30574);
    m_wndZoomBar.m_strTipArrowSecond.LoadString(30573);
    m_wndZoomBar.m_strTipThumb.LoadString(30575);
    return true;
}

LRESULT CExtPPVW_ToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CONTEXTMENU:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: return 0; // the preview tool bar has no context menu
        case WM_HSCROLL:
        case WM_VSCROLL:
            // Only the slider's own messages are handled here, told by the window handle in
            // lParam.
            if (m_pWndHost != NULL && m_pWndHost->m_hWnd != NULL && (HWND)lParam == m_wndZoomBar.GetSafeHwnd()) {
                SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
                int nLevel = 0;
                // During a thumb drag the level is taken from nTrackPos, so the zoom follows the
                // drag; other scroll codes use the settled position.
                if (m_wndZoomBar.GetScrollInfo(&si, SIF_ALL))
                    nLevel = LOWORD(wParam) == SB_THUMBTRACK ? si.nTrackPos : si.nPos;
                else
                    nLevel = m_wndZoomBar.GetScrollPos();
                // The slider position is the zoom level itself, with no conversion; layout and
                // view mode are passed back as the host holds them.
                m_pWndHost->SetLayoutAndZoom(m_pWndHost->m_nLayout, m_pWndHost->m_nViewMode, nLevel);
                return 0;
            }
            break;
        default: break;
    }
    return CExtToolControlBar::WindowProc(message, wParam, lParam);
}
