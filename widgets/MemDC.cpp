#include "widgets/MemDC.h"

#include <afxgdiscope.h>

CMemDC::CMemDC(CDC* pDC)
    : m_pOldFont(NULL), m_pOldBitmap(NULL), m_pDC(pDC), m_rect(0, 0, 0, 0), m_bMemDC(!pDC->IsPrinting())
{
    if (m_bMemDC) {
        pDC->GetClipBox(&m_rect);
        CreateCompatibleDC(pDC);
        m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
        m_pOldBitmap = SelectObject(&m_bitmap);
        m_pOldFont = SelectObject(pDC->GetCurrentFont());
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
}

CMemDC::~CMemDC()
{
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
        if (m_pOldFont != NULL)
            SelectObject(m_pOldFont);
        SelectObject(m_pOldBitmap);
    } else {
        m_hDC = NULL;
        m_hAttribDC = NULL;
    }
}

CMemoryDC::CMemoryDC(CDC* pDC, const CRect& rcDevice, const CRect& rcLogical, int nMapMode, CWnd* pBackground)
    : m_pOldBitmap(NULL), m_pDC(pDC), m_rcDevice(rcDevice), m_bMemDC(!pDC->IsPrinting())
{
    if (!m_bMemDC) {
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        return;
    }
    CreateCompatibleDC(pDC);
    m_bitmap.CreateCompatibleBitmap(pDC, rcDevice.Width(), rcDevice.Height());
    m_pOldBitmap = SelectObject(&m_bitmap);
    SetMapping(m_hDC, rcDevice, rcLogical, nMapMode);
    CRect rcFlaeche(0, 0, rcLogical.Width(), rcLogical.Height());
    if (pBackground != NULL && pBackground->m_hWnd != NULL)
        KopiereHintergrund(pBackground, rcFlaeche, rcLogical.TopLeft());
    else
        FillSolidRect(&rcFlaeche, ::GetSysColor(COLOR_BTNFACE));
}

// The area rcFlaeche filled with the window's screen content as a pattern
// brush of the bitmap's size (its origin at the bitmap's corner, taken from
// ptFenster in the window) fills it: each pixel the area covers is the
// window's pixel at the same place, copied straight from the window.
void CMemoryDC::KopiereHintergrund(CWnd* pBackground, const CRect& rcFlaeche, CPoint ptFenster)
{
    POINT apt[2] = {{rcFlaeche.left, rcFlaeche.top}, {rcFlaeche.right, rcFlaeche.bottom}};
    ::LPtoDP(m_hDC, apt, 2);
    CRect rcZiel(apt[0], apt[1]);
    rcZiel.NormalizeRect();
    BITMAP bm = {};
    m_bitmap.GetBitmap(&bm);
    rcZiel &= CRect(0, 0, bm.bmWidth, bm.bmHeight);
    if (rcZiel.IsRectEmpty())
        return;
    CDC* pWndDC = pBackground->GetDC();
    const int nGespeichert = SaveDC();
    ::SetMapMode(m_hDC, MM_TEXT);
    ::SetWindowOrgEx(m_hDC, 0, 0, NULL);
    ::SetViewportOrgEx(m_hDC, 0, 0, NULL);
    BitBlt(rcZiel.left, rcZiel.top, rcZiel.Width(), rcZiel.Height(), pWndDC, ptFenster.x + rcZiel.left,
           ptFenster.y + rcZiel.top, SRCCOPY);
    RestoreDC(nGespeichert);
    pBackground->ReleaseDC(pWndDC);
}

// Under Wine the map mode and every extent ask the device's size and
// resolution anew (each question a trip to the server); the context is given
// its device's own figures once, so each extent is computed as before.
static void BehalteGeraeteMasse(HDC hDC)
{
    typedef BOOL(WINAPI * PFN)(HDC, DWORD, DWORD, DWORD, DWORD);
    static const PFN s_pfn = (PFN)(void (*)(void))::GetProcAddress(::GetModuleHandleA("gdi32.dll"), "SetVirtualResolution");
    if (s_pfn == NULL)
        return;
    const int nRes[2] = {::GetDeviceCaps(hDC, HORZRES), ::GetDeviceCaps(hDC, VERTRES)};
    const int nGroesse[2] = {::GetDeviceCaps(hDC, HORZSIZE), ::GetDeviceCaps(hDC, VERTSIZE)};
    if (nRes[0] > 0 && nRes[1] > 0 && nGroesse[0] > 0 && nGroesse[1] > 0)
        s_pfn(hDC, nRes[0], nRes[1], nGroesse[0], nGroesse[1]);
}

void CMemoryDC::SetMapping(HDC hDC, const CRect& rcDevice, const CRect& rcLogical, int nMapMode)
{
    BehalteGeraeteMasse(hDC);
    ::SetMapMode(hDC, nMapMode);
    ::SetWindowExtEx(hDC, rcLogical.Width(), rcLogical.Height(), NULL);
    ::SetWindowOrgEx(hDC, 0, rcLogical.Height(), NULL);
    ::SetViewportExtEx(hDC, rcDevice.Width(), rcDevice.Height(), NULL);
    ::SetViewportOrgEx(hDC, 0, rcDevice.Height(), NULL);
}

CMemoryDC::~CMemoryDC()
{
    if (m_bMemDC) {
        SetWindowExt(m_rcDevice.Width(), m_rcDevice.Height());
        SetWindowOrg(0, m_rcDevice.Height());
        m_pDC->BitBlt(m_rcDevice.left, m_rcDevice.top, m_rcDevice.Width(), m_rcDevice.Height(), this, 0, 0, SRCCOPY);
        SelectObject(m_pOldBitmap);
        DeleteDC();
    } else {
        m_hDC = NULL;
        m_hAttribDC = NULL;
    }
}
