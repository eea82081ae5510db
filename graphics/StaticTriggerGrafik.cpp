/*
 * Paints a 30 pixel header with its title above a two-part body into the caller's Graphics.
 * SetParameter has to run first, since the width, the height and the window for the theme come
 * from it. Drawing starts at 0,0 because only the size of the stored rectangle is used. If no
 * theme data can be opened, a gradient and plain fills with the same split at 30 and 235 take
 * over.
 */
#include "graphics/StaticTriggerGrafik.h"

#include "graphics/GrafikTools.h"
#include "graphics/ViewGraphicsResource.h"
#include "widgets/UxThemeDLL.h"

CStaticTriggerGrafik::CStaticTriggerGrafik() : m_pView(NULL), m_rc(0, 0, 0, 0)
{}

void CStaticTriggerGrafik::SetParameter(int nLeft, int nTop, int nRight, int nBottom, CWnd* pView)
{
    m_rc.SetRect(nLeft, nTop, nRight, nBottom);
    m_pView = pView;
}

void CStaticTriggerGrafik::Draw(Gdiplus::Graphics& g)
{
    g.SetPageUnit(Gdiplus::UnitPixel);
    int W = m_rc.Width(), H = m_rc.Height();
    CString strTitel = GrafikString(IDS_GRAFIK_ONLINETRIGGER);
    CUxThemeDLL& theme = g_UxTheme;
    HTHEME hTheme = NULL;
    if (theme.IsVisualStyles() && m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
        hTheme = theme.OpenThemeData(m_pView->GetSafeHwnd(), L"EXPLORERBAR");
    if (hTheme != NULL) {
        // Until ReleaseHDC gives the DC back, g must not be used, so the theme calls stay together
        // inside this pair.
        HDC hDC = g.GetHDC();
        RECT rcKopf = {0, 0, W - 1, 30}, rcRumpf1 = {0, 30, W, 235}, rcRumpf2 = {0, 235, W, H};
        RECT rcText = {8, 8, W, 30};
        theme.DrawThemeBackground(hTheme, hDC, 8, 0, &rcKopf);
        theme.DrawThemeBackground(hTheme, hDC, 5, 0, &rcRumpf1);
        theme.DrawThemeBackground(hTheme, hDC, 5, 0, &rcRumpf2);
        theme.DrawThemeText(hTheme, hDC, 8, 0, CThemeText(strTitel), -1, 4, 0, &rcText);
        g.ReleaseHDC(hDC);
        theme.CloseThemeData(hTheme);
        return;
    }
    // A gradient over a rectangle of zero width is invalid, hence at least 1.
    Gdiplus::LinearGradientBrush verlauf(Gdiplus::Rect(0, 0, std::max(W, 1), 30), Gdiplus::Color(255, 255, 255, 255),
                                         Gdiplus::Color(255, 191, 185, 173), Gdiplus::LinearGradientModeHorizontal);
    g.FillRectangle(&verlauf, 0, 0, W, 30);
    Gdiplus::SolidBrush rumpf(Gdiplus::Color(255, 191, 185, 173)), unten(Gdiplus::Color(255, 203, 198, 187));
    g.FillRectangle(&rumpf, 0, 30, W, 205);
    g.FillRectangle(&unten, 0, 235, W, H - 235);
    HDC hDC = g.GetHDC();
    int nModus = ::SetBkMode(hDC, TRANSPARENT);
    RECT rcText = {7, 0, W, 30};
    ::DrawTextA(hDC, strTitel, strTitel.GetLength(), &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    ::SetBkMode(hDC, nModus);
    g.ReleaseHDC(hDC);
}
