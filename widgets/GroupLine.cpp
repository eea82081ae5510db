/*
 * Paints two static controls. CGroupLine shows its window text with a line beside it: OnPaint
 * settles the look, measures the text, lets ComputeLayout place text and lines, then draws both.
 * Theme drawing is tried first and plain GDI takes over when no theme handle is open.
 * CNewSeparator frames itself only under an Office 2003 paint manager and leaves other cases to
 * the default handling.
 */
#include "widgets/GroupLine.h"

#include <afxgdiscope.h>

#include "toolkit/paint/ExtPaintManager.h"
#include "widgets/UxThemeDLL.h"

BEGIN_MESSAGE_MAP(CGroupLine, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CGroupLine::CGroupLine(int nLook, int nThemedDisabledText)
    : m_nLook(nLook), m_nResolvedLook(0), m_nThemedDisabledText(nThemedDisabledText)
{}

CGroupLine::~CGroupLine()
{}

BOOL CGroupLine::IsThemed() const
{
    // With LOOK_SYSTEM the answer is FALSE until the first paint has set m_nResolvedLook.
    return m_nLook == LOOK_THEMED || (m_nLook == LOOK_SYSTEM && m_nResolvedLook == LOOK_THEMED);
}

// For a client area of 200 x 20 and a text of 50 x 14 the gap g is 7. Left: line from 57 to 200.
// Right: text at 150, line from 0 to 143. Centred: e is 68, text at 75, lines from 0 to 68 and
// from 132 to 200. Only the first nLines entries of x1 and x2 are set.
CGroupLine::Layout CGroupLine::ComputeLayout(const CRect& rcClient, CSize sizeText) const
{
    Layout l;
    l.rcText = rcClient;
    int g = sizeText.cy / 2;
    // Without a window there is no style to read, so the text counts as left aligned at the top.
    if ((GetSafeHwnd() != NULL ? GetStyle() : 0) & SS_CENTERIMAGE) {
        l.rcText.top = rcClient.CenterPoint().y - sizeText.cy / 2;
        l.nLineY = rcClient.CenterPoint().y;
    } else
        l.nLineY = g;
    DWORD dwAlign = GetSafeHwnd() != NULL ? (GetStyle() & SS_TYPEMASK) : SS_LEFT;
    if (dwAlign == SS_RIGHT) {
        l.rcText.left = rcClient.right - sizeText.cx;
        l.nLines = 1;
        l.x1[0] = rcClient.left;
        l.x2[0] = rcClient.right - sizeText.cx - g;
    } else if (dwAlign == SS_CENTER) {
        int e = (rcClient.Width() - sizeText.cx - 2 * g) / 2;
        l.rcText.left = e + g;
        l.nLines = 2;
        l.x1[0] = rcClient.left;
        l.x2[0] = rcClient.left + e;
        l.x1[1] = rcClient.right - e;
        l.x2[1] = rcClient.right;
    } else {
        l.nLines = 1;
        l.x1[0] = rcClient.left + sizeText.cx + g;
        l.x2[0] = rcClient.right;
    }
    return l;
}

void CGroupLine::OnPaint()
{
    CPaintDC dc(this);
    CUxThemeDLL& theme = g_UxTheme;
    // The look is that of the first paint.
    if (m_nResolvedLook == 0)
        m_nResolvedLook = theme.IsVisualStyles() ? LOOK_THEMED : LOOK_CLASSIC;
    BOOL bThemed = IsThemed();

    CString strText;
    GetWindowText(strText);
    CRect rcClient;
    GetClientRect(&rcClient);
    CFont* pFont = GetFont();
    CScopedSelect selFont(dc.GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
    int nOldMode = dc.SetBkMode(TRANSPARENT);

    // The handle can be NULL although bThemed is set. Measuring and text then use GDI, while the
    // lines below keep the themed pen because they test bThemed.
    HTHEME hTheme = bThemed ? theme.OpenThemeData(m_hWnd, L"BUTTON") : NULL;
    CSize sizeText(0, 0);
    RECT rcExtent = {};
    if (hTheme != NULL
        && SUCCEEDED(theme.GetThemeTextExtent(hTheme, dc.GetSafeHdc(), BP_GROUPBOX, GBS_NORMAL, CThemeText(strText), -1,
                                              DT_SINGLELINE, NULL, &rcExtent)))
        sizeText = CSize(rcExtent.right - rcExtent.left, rcExtent.bottom - rcExtent.top);
    else
        sizeText = dc.GetTextExtent(strText);

    Layout l = ComputeLayout(rcClient, sizeText);
    for (int i = 0; i < l.nLines; i++) {
        if (bThemed) {
            CPen pen(PS_SOLID, 1, RGB(208, 208, 191));
            CScopedSelect selPen(dc.GetSafeHdc(), pen.GetSafeHandle());
            dc.MoveTo(l.x1[i], l.nLineY);
            dc.LineTo(l.x2[i], l.nLineY);
        } else {
            CPen penLight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
            CPen penDark(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
            {
                // The light line lies at nLineY and the dark one a pixel above it, which gives the
                // etched look.
                CScopedSelect selPen(dc.GetSafeHdc(), penLight.GetSafeHandle());
                dc.MoveTo(l.x1[i], l.nLineY);
                dc.LineTo(l.x2[i], l.nLineY);
            }
            CScopedSelect selPen(dc.GetSafeHdc(), penDark.GetSafeHandle());
            dc.MoveTo(l.x1[i], l.nLineY - 1);
            dc.LineTo(l.x2[i], l.nLineY - 1);
        }
    }

    BOOL bEnabled = IsWindowEnabled();
    // Disabled text is drawn by the theme only if m_nThemedDisabledText is 1; otherwise DrawState
    // greys it.
    if (hTheme != NULL && (bEnabled || m_nThemedDisabledText == 1))
        theme.DrawThemeText(hTheme, dc.GetSafeHdc(), BP_GROUPBOX, bEnabled ? GBS_NORMAL : GBS_DISABLED,
                            CThemeText(strText), -1, DT_SINGLELINE | DT_NOCLIP, 0, &l.rcText);
    else
        ::DrawState(dc.GetSafeHdc(), NULL, NULL, (LPARAM)(LPCTSTR)strText, (WPARAM)strText.GetLength(), l.rcText.left,
                    l.rcText.top, 0, 0, DST_PREFIXTEXT | (bEnabled ? DSS_NORMAL : DSS_DISABLED));
    if (hTheme != NULL)
        theme.CloseThemeData(hTheme);
    dc.SetBkMode(nOldMode);
}

/////////////////////////////////////////////////////////////////////////////

BEGIN_MESSAGE_MAP(CNewSeparator, CStatic)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

CNewSeparator::CNewSeparator()
{}

CNewSeparator::~CNewSeparator()
{}

void CNewSeparator::OnNcPaint()
{
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    // Looked up by name at run time; NULL if no such class is registered.
    CRuntimeClass* pOffice2003 = CRuntimeClass::FromName("CExtPaintManagerOffice2003");
    if (pPM == NULL || pOffice2003 == NULL || !pPM->IsKindOf(pOffice2003)) {
        Default();
        return;
    }
    // Drawn on the window's device context, so that the frame shows in the
    // border one pixel outside the client rectangle.
    CWindowDC dc(this);
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // From screen to window coordinates: with the window at (100, 50) and the client area at (101,
    // 51) the corner becomes (1, 1), and inflating moves it to (0, 0).
    rcClient.OffsetRect(-rcWnd.left, -rcWnd.top);
    rcClient.InflateRect(1, 1);
    dc.Draw3dRect(&rcClient, pPM->GetColor(3011, this), pPM->GetColor(3010, this));
}
