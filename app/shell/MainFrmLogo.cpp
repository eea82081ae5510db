// The maker's logo at the right end of the main frame's tool bar.
#include "app/shell/MainFrm.h"

#include "base/LogoDLL.h"
#include "model/ModelHooks.h"
#include "report/Pruefprotokoll.h"

#define LOGO_ID 0xFFFF
#define LOGO_STYLE 0x404
#define LOGO_CX 149
#define LOGO_CY 32

namespace {

// TRUE while a test record prints: the logo stays hidden until it ends, also
// when the frame lays itself out meanwhile.
BOOL s_bLogoVerborgen = FALSE;

// The test record hides the logo while it prints (installed by CreateLogo).
void RahmenLogoZeigen(BOOL bZeigen)
{
    s_bLogoVerborgen = !bZeigen;
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (pFrame == NULL || pFrame->GetLogo().GetSafeHwnd() == NULL)
        return;
    if (bZeigen)
        pFrame->PlaceLogo();
    else
        pFrame->GetLogo().ShowWindow(SW_HIDE);
}

} // namespace

BOOL CMainFrame::CreateLogo()
{
    // The branding library keeps the image; the control takes a copy.
    Gdiplus::Image* pImage = VELKLogoDLL().GetLogoBitmapMainFrame();
    if (pImage == NULL)
        return FALSE;
    m_wndLogo.EnableThemedBackground();
    if (!m_wndLogo.Create(NULL, WS_CHILD | LOGO_STYLE, CRect(0, 0, LOGO_CX, LOGO_CY), this, LOGO_ID))
        return FALSE;
    m_wndLogo.SetScaleToFit(TRUE);
    m_wndLogo.SetImage(pImage);
    m_wndLogo.ShowWindow(SW_SHOW);
    m_sizeLogo = CSize((int)pImage->GetWidth(), (int)pImage->GetHeight());
    g_ModelHooks.pfnRahmenLogoZeigen = RahmenLogoZeigen;
    return TRUE;
}

CRect CMainFrame::CalcLogoRect(const CRect& rcFrame, const CRect& rcToolBar, CSize sizeLogo)
{
    CRect rc(rcToolBar.right + 6, rcToolBar.top, rcFrame.right - 7, rcToolBar.bottom);
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return CRect(0, 0, 0, 0);
    // At the full width the logo keeps its proportions; when that is lower
    // than the tool bar, it is centred on it.
    if (sizeLogo.cx > 0) {
        int cy = rc.Width() * sizeLogo.cy / sizeLogo.cx;
        if (cy <= rc.Height()) {
            int nRest = (rc.Height() - cy) / 2;
            rc.top += nRest;
            rc.bottom -= nRest;
        }
    }
    return rc;
}

void CMainFrame::PlaceLogo()
{
    if (m_wndLogo.GetSafeHwnd() == NULL)
        return;
    CRect rcLogo(0, 0, 0, 0);
    if (m_wndToolBar.GetSafeHwnd() != NULL && m_wndToolBar.IsVisible() && !m_wndToolBar.IsFloating()
        && (m_wndToolBar.GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0) {
        CRect rcFrame, rcToolBar;
        GetWindowRect(&rcFrame);
        m_wndToolBar.GetWindowRect(&rcToolBar);
        ScreenToClient(&rcFrame);
        ScreenToClient(&rcToolBar);
        rcLogo = CalcLogoRect(rcFrame, rcToolBar, m_sizeLogo);
    }
    if (rcLogo.IsRectEmpty() || s_bLogoVerborgen) {
        m_wndLogo.ShowWindow(SW_HIDE);
        return;
    }
    m_wndLogo.MoveWindow(&rcLogo, FALSE);
    m_wndLogo.ShowWindow(SW_SHOW);
    m_wndLogo.Invalidate();
    m_wndLogo.UpdateWindow();
}
