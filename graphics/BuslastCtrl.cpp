/*
 * Paints a load percentage as a staircase of blocks inside a progress control. SetBuslast stores
 * the value and requests a repaint; OnPaint then calls Zeichne twice on a memory DC, first for the
 * background with ten greyed blocks, then for the lit blocks and the text. The order matters,
 * because the second pass has to cover the grey steps with coloured ones.
 */
#include "graphics/BuslastCtrl.h"

#include "graphics/GrafikTools.h"
#include "widgets/MemDC.h"
#include "widgets/UxThemeDLL.h"

BEGIN_MESSAGE_MAP(CBuslastCtrl, CProgressCtrl)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CBuslastCtrl::CBuslastCtrl() : m_dBuslast(0)
{}

// The window is destroyed while the object is still a CBuslastCtrl; without a window the call does
// nothing.
CBuslastCtrl::~CBuslastCtrl()
{
    DestroyWindow();
}

void CBuslastCtrl::SetBuslast(double dProzent)
{
    // An unchanged value costs no repaint. Before the window exists the value is only stored and
    // shows with the first paint.
    if (dProzent == m_dBuslast)
        return;
    m_dBuslast = dProzent;
    if (GetSafeHwnd() != NULL)
        Invalidate(TRUE);
}

BOOL CBuslastCtrl::EnableWindow(BOOL bEnable)
{
    BOOL b = CProgressCtrl::EnableWindow(bEnable);
    // The percentage is drawn only while the control is enabled, so a change of state needs a
    // repaint.
    Invalidate(TRUE);
    return b;
}

int CBuslastCtrl::GetBloecke(double dProzent)
{
    // The cast truncates: 0 gives 0.99 and no block, 5 gives 1.49 and one, 100 gives 10.99 and
    // ten. Nothing is clamped here.
    return (int)((dProzent + 9.9) * 10.0 / 100.0);
}

BOOL CBuslastCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CBuslastCtrl::OnPaint()
{
    CPaintDC dcPaint(this);
    CMemDC dc(&dcPaint);
    HTHEME hTheme = g_UxTheme.OpenThemeData(GetSafeHwnd(), L"PROGRESS");
    CRect rc;
    GetClientRect(&rc);
    Zeichne(&dc, hTheme, rc, TRUE, TRUE, FALSE, 100);
    Zeichne(&dc, hTheme, rc, FALSE, FALSE, IsWindowEnabled(), m_dBuslast);
    if (hTheme != NULL)
        g_UxTheme.CloseThemeData(hTheme);
}

void CBuslastCtrl::Zeichne(CDC* pDC, HANDLE hTheme, const CRect& rc, BOOL bHintergrund, BOOL bGrau, BOOL bText,
                           double v)
{
    CUxThemeDLL& theme = g_UxTheme;
    HTHEME h = (HTHEME)hTheme;
    BOOL bThemed = h != NULL && theme.IsVisualStyles();
    HDC hDC = pDC->GetSafeHdc();
    pDC->SetBkMode(TRANSPARENT);
    int n = GetBloecke(v);
    if (bHintergrund) {
        if (bThemed)
            theme.DrawThemeBackground(h, hDC, 1, 0, &rc);
        else
            pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    }
    for (int k = 0; k < n; k++) {
        // Each step is 8 wide, 9 to the right of the last and 2 taller: block 0 is 2 high, block 9
        // is 20 high.
        CRect rcBlock(rc.left + 4 + 9 * k, rc.bottom - 4 - 2 * k, rc.left + 12 + 9 * k, rc.bottom - 2);
        if (bThemed)
            theme.DrawThemeBackground(h, hDC, 3, 0, &rcBlock);
        else {
            rcBlock.DeflateRect(1, 0);
            pDC->FillSolidRect(&rcBlock, RGB(0, 255, 0));
        }
    }
    if (bGrau) {
        CRect rcGrau = rc;
        rcGrau.DeflateRect(2, 2);
        // One read and one write of the pixels instead of a GetPixel/SetPixel pair each.
        int cx = rcGrau.Width(), cy = rcGrau.Height();
        if (cx > 0 && cy > 0) {
            BITMAPINFO bmi = {};
            bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
            bmi.bmiHeader.biWidth = cx;
            // The negative height makes the rows run top-down, and 32 bits per pixel leave no row
            // padding, so one index runs through the whole area.
            bmi.bmiHeader.biHeight = -cy;
            bmi.bmiHeader.biPlanes = 1;
            bmi.bmiHeader.biBitCount = 32;
            void* pBits = NULL;
            HBITMAP hBmp = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
            if (hBmp != NULL) {
                HDC hMem = ::CreateCompatibleDC(hDC);
                HGDIOBJ hAlt = ::SelectObject(hMem, hBmp);
                ::BitBlt(hMem, 0, 0, cx, cy, hDC, rcGrau.left, rcGrau.top, SRCCOPY);
                ::GdiFlush();
                DWORD* p = (DWORD*)pBits;
                for (int i = 0; i < cx * cy; i++) {
                    DWORD r = (p[i] >> 16) & 0xFF, g = (p[i] >> 8) & 0xFF, b = p[i] & 0xFF;
                    // Weighted brightness, so pure green (0, 255, 0) becomes 149 in all three
                    // channels.
                    DWORD grau = std::min<DWORD>(255, (DWORD)(0.299 * r + 0.587 * g + 0.114 * b));
                    p[i] = (grau << 16) | (grau << 8) | grau;
                }
                ::BitBlt(hDC, rcGrau.left, rcGrau.top, cx, cy, hMem, 0, 0, SRCCOPY);
                ::SelectObject(hMem, hAlt);
                ::DeleteDC(hMem);
                ::DeleteObject(hBmp);
            }
        }
    }
    if (bText) {
        CString s;
        s.Format("%.0f %%", v);
        s = LocalizeDecimalPoint(s);
        CRect rcText = rc;
        rcText.DeflateRect(4, 2);
        CFont* pFont = GetFont();
        CFont* pAlt = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
        if (bThemed)
            theme.DrawThemeText(h, hDC, 3, 0, CThemeText(s), -1, 0, 0, &rcText);
        else
            pDC->TextOut(rcText.left, rcText.top, s);
        if (pAlt != NULL)
            pDC->SelectObject(pAlt);
    }
}
