/*
 * Shows a status as one of four pictures over a background that fits the surrounding dialog.
 * SetStatus stores the number and requests a repaint; OnPaint fills the background first and then
 * draws the picture chosen by that number. The background comes from the paint manager if one is
 * installed, otherwise from the system button colour.
 */
#include "graphics/StatusLED.h"

#include "toolkit/paint/ExtPaintManager.h"
#include "graphics/ViewGraphicsResource.h"

IMPLEMENT_DYNCREATE(CStatusLED, CStatic)

BEGIN_MESSAGE_MAP(CStatusLED, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

static const UINT s_anBild[4] = {IDB_LED_GRAU, IDB_LED_ROT, IDB_LED_GELB, IDB_LED_GRUEN};

CStatusLED::CStatusLED() : m_size(0, 0), m_nStatus(0)
{
    for (int i = 0; i < 4; i++)
        m_aBild[i].Load(s_anBild[i], "PNG");
    // The grey picture sets the size for all four; OnPaint scales the others to it.
    if (m_aBild[0].GetBitmap() != NULL)
        m_size = CSize((int)m_aBild[0].GetBitmap()->GetWidth(), (int)m_aBild[0].GetBitmap()->GetHeight());
}

CStatusLED::~CStatusLED()
{}

void CStatusLED::SetStatus(int nStatus)
{
    if (nStatus == m_nStatus)
        return;
    m_nStatus = nStatus;
    // Without a window the value is only stored, and the first OnPaint picks it up.
    if (GetSafeHwnd() == NULL)
        return;
    CWnd* pParent = GetParent();
    if (pParent != NULL) {
        CRect rc;
        GetClientRect(&rc);
        // The parent's area behind the control is invalidated too, so its rectangle is converted
        // to parent coordinates.
        MapWindowPoints(pParent, &rc);
        pParent->InvalidateRect(&rc, TRUE);
    }
    Invalidate(TRUE);
}

void CStatusLED::InstallBridge(bool bAddTail)
{
    g_PaintManager.RegisterBridge(this, bAddTail);
}

void CStatusLED::UninstallBridge()
{
    g_PaintManager.UnregisterBridge(this);
}

CExtPaintManager* CStatusLED::GetBridgePaintManager()
{
    return g_PaintManager.GetPaintManager();
}

void CStatusLED::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
}

void CStatusLED::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.IntersectClipRect(&rc);
    BOOL bGemalt = FALSE;
    if (g_PaintManager.IsInstalled()) {
        CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
        if (pPM->IsDialogBkgndThemed(this)) {
            CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), GetSafeHwnd());
            bGemalt = pPM->PaintDockerBkgndOrFill(true, dc, this);
        }
        if (!bGemalt) {
            dc.FillSolidRect(&rc, pPM->GetColor(1000));
            bGemalt = TRUE;
        }
    }
    if (!bGemalt)
        dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    // An unknown status such as 7 draws picture 0, while m_nStatus keeps the 7.
    int nBild = m_nStatus >= 1 && m_nStatus <= 3 ? m_nStatus : 0;
    Gdiplus::Bitmap* pBild = m_aBild[nBild].GetBitmap();
    if (pBild != NULL) {
        Gdiplus::Graphics g(dc.GetSafeHdc());
        g.DrawImage(pBild, Gdiplus::Rect(0, 0, m_size.cx, m_size.cy));
    }
}
