/*
 * Draws a page frame: an optional caption band at the top and a message text in the area below it.
 * The base class keeps the settings, computes plain client rectangles and reaches its window
 * through GetFrameWnd; the derived class is that window itself and prefers the content area of the
 * themed tab pane. Setters only store a value and invalidate a rectangle, and the drawing follows
 * in OnPaint through PaintFrame. The caption icon is kept as an image list that is rebuilt
 * whenever the caption content is set.
 */
#include "widgets/PropPageFrame.h"

#include <afxgdiscope.h>
#include "widgets/UxThemeDLL.h"

CPropPageFrame::CPropPageFrame()
    : m_bShowCaption(FALSE), m_nCaptionHeight(0), m_hCaptionIcon(NULL),
      m_dwMsgFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX), m_ptPaintOffset(0, 0)
{}

CPropPageFrame::~CPropPageFrame()
{}

void CPropPageFrame::ShowCaptionBar(BOOL bEnable)
{
    m_bShowCaption = bEnable;
    InvalidateFrameRect(GetCaptionRect());
}

void CPropPageFrame::SetCaptionBarHeight(int nHeight)
{
    m_nCaptionHeight = nHeight;
    InvalidateFrameRect(GetCaptionRect());
}

void CPropPageFrame::SetCaptionContent(LPCTSTR lpszCaption, HICON hIcon)
{
    m_strCaption = lpszCaption;
    m_hCaptionIcon = hIcon;
    InvalidateFrameRect(GetCaptionRect());
}

void CPropPageFrame::SetMessageText(LPCTSTR lpszMsg)
{
    m_strMsg = lpszMsg;
    InvalidateFrameRect(GetMessageRect());
}

void CPropPageFrame::SetMessageFormat(DWORD dwFormat)
{
    m_dwMsgFormat = dwFormat;
    InvalidateFrameRect(GetMessageRect());
}

// Both rectangles are computed anew on each paint, so a changed size, theme or caption height
// needs no cached layout to be updated.
void CPropPageFrame::PaintFrame(CDC* pDC)
{
    if (m_bShowCaption)
        PaintCaption(pDC, GetCaptionRect(), m_strCaption, m_hCaptionIcon);
    PaintMessage(pDC, GetMessageRect(), m_strMsg, m_dwMsgFormat);
}

// The client area less the caption band: a client of 300 by 200 with a shown caption of height 24
// gives (0, 24, 300, 200).
CRect CPropPageFrame::GetMessageRect()
{
    CRect rc(0, 0, 0, 0);
    CWnd* pWnd = GetFrameWnd();
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->GetClientRect(&rc);
    if (m_bShowCaption)
        rc.top += m_nCaptionHeight;
    return rc;
}

void CPropPageFrame::PaintMessage(CDC* pDC, CRect rect, LPCTSTR lpszMsg, DWORD dwFormat)
{
    CScopedSelect selFont(pDC->GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(lpszMsg, &rect, dwFormat);
    pDC->SetBkMode(nOldMode);
}

// A hidden caption yields a rectangle of height 0 at the top of the client area, whatever height
// is stored.
CRect CPropPageFrame::GetCaptionRect()
{
    CRect rc(0, 0, 0, 0);
    CWnd* pWnd = GetFrameWnd();
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->GetClientRect(&rc);
    rc.bottom = m_bShowCaption ? rc.top + m_nCaptionHeight : rc.top;
    return rc;
}

void CPropPageFrame::PaintCaption(CDC*, CRect, LPCTSTR, HICON)
{}

// The setters may run before the window exists; nothing is invalidated then, and the stored values
// are used at the first paint. The background is erased too, because the message is drawn
// transparently and would otherwise overlay the old text.
void CPropPageFrame::InvalidateFrameRect(const CRect& rect)
{
    CWnd* pWnd = GetFrameWnd();
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->InvalidateRect(&rect, TRUE);
}

/////////////////////////////////////////////////////////////////////////////

BEGIN_MESSAGE_MAP(CPropPageFrameDefault, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPropPageFrameDefault::CPropPageFrameDefault()
{}

CPropPageFrameDefault::~CPropPageFrameDefault()
{
    m_Images.DeleteImageList();
}

BOOL CPropPageFrameDefault::CreateFrame(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The redraw styles repaint the whole window on a size change, which the centred message and
    // the gradient across the full width depend on.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
                                            ::GetSysColorBrush(COLOR_BTNFACE), NULL);
    return CWnd::Create(lpszClass, _T("Page Frame"), dwStyle, rect, pParentWnd, nID);
}

CWnd* CPropPageFrameDefault::GetFrameWnd()
{
    return this;
}

void CPropPageFrameDefault::SetCaptionContent(LPCTSTR lpszCaption, HICON hIcon)
{
    CPropPageFrame::SetCaptionContent(lpszCaption, hIcon);
    // The old image goes first, so a NULL icon or a failure below leaves no list and
    // PaintCaptionBand draws the text without an icon.
    m_Images.DeleteImageList();
    ICONINFO ii = {};
    if (hIcon == NULL || !::GetIconInfo(hIcon, &ii))
        return;
    BITMAP bm = {};
    if (ii.hbmMask != NULL && ::GetObject(ii.hbmMask, sizeof(bm), &bm) != 0) {
        // A mask of an icon without colour bitmap holds the mask above the image.
        int cy = ii.hbmColor == NULL ? bm.bmHeight / 2 : bm.bmHeight;
        // Afterwards the list holds exactly one image or does not exist, which is what
        // PaintCaptionBand tests for.
        if (m_Images.Create(bm.bmWidth, cy, ILC_COLOR32 | ILC_MASK, 0, 1) && m_Images.Add(hIcon) < 0)
            m_Images.DeleteImageList();
    }
    // GetIconInfo hands out copies of both bitmaps that the caller must delete; without this each
    // new caption icon would leak them.
    if (ii.hbmColor != NULL)
        ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask != NULL)
        ::DeleteObject(ii.hbmMask);
}

// Returns false without a window, an active theme or a theme handle, or if the query fails.
// rcContent counts only on true; the callers fall back to the base class rectangles otherwise.
bool CPropPageFrameDefault::GetThemedPaneRect(CRect& rcContent)
{
    CUxThemeDLL& theme = g_UxTheme;
    if (GetSafeHwnd() == NULL || !theme.IsThemeActive())
        return false;
    HTHEME hTheme = theme.OpenThemeData(m_hWnd, L"Tab");
    if (hTheme == NULL)
        return false;
    CRect rcClient;
    GetClientRect(&rcClient);
    CDC* pDC = GetDC();
    HRESULT hr = theme.GetThemeBackgroundContentRect(hTheme, pDC->GetSafeHdc(), TABP_PANE, 0, &rcClient, &rcContent);
    ReleaseDC(pDC);
    theme.CloseThemeData(hTheme);
    return SUCCEEDED(hr);
}

CRect CPropPageFrameDefault::GetCaptionRect()
{
    CRect rcContent;
    if (!GetThemedPaneRect(rcContent))
        return CPropPageFrame::GetCaptionRect();
    CRect rcClient;
    GetClientRect(&rcClient);
    // The bottom is measured from the client's top, not from the content's: with a content top of
    // 2 and a height of 24 the band runs from 2 to 24.
    return CRect(rcContent.left, rcContent.top, rcContent.right,
                 m_bShowCaption ? rcClient.top + m_nCaptionHeight : rcClient.top);
}

CRect CPropPageFrameDefault::GetMessageRect()
{
    CRect rcContent;
    if (!GetThemedPaneRect(rcContent))
        return CPropPageFrame::GetMessageRect();
    if (m_bShowCaption)
        rcContent.top += m_nCaptionHeight;
    return rcContent;
}

// Draws one vertical line per column and includes rect.right, so the last column reaches the end
// colour: red from 0 to 100 over a width of 50 rises by 2 per column. The sums are kept as doubles
// because steps below 1 would vanish in integers.
void CPropPageFrameDefault::FillGradient(CDC* pDC, const CRect& rect, COLORREF clrFrom, COLORREF clrTo)
{
    int w = rect.right - rect.left;
    double r = GetRValue(clrFrom), g = GetGValue(clrFrom), b = GetBValue(clrFrom);
    // A rectangle of width 0 draws one column in the start colour.
    double dr = w != 0 ? (double)(GetRValue(clrTo) - GetRValue(clrFrom)) / w : 0.0;
    double dg = w != 0 ? (double)(GetGValue(clrTo) - GetGValue(clrFrom)) / w : 0.0;
    double db = w != 0 ? (double)(GetBValue(clrTo) - GetBValue(clrFrom)) / w : 0.0;
    for (int x = rect.left; x <= rect.right; x++) {
        CPen pen(PS_SOLID, 1, RGB((int)r, (int)g, (int)b));
        {
            // The inner block ends the selection before the pen is destroyed, since a pen still
            // selected into a DC cannot be deleted.
            CScopedSelect selPen(pDC->GetSafeHdc(), pen.GetSafeHandle());
            pDC->MoveTo(x, rect.top);
            pDC->LineTo(x, rect.bottom);
        }
        r += dr;
        g += dg;
        b += db;
    }
}

void CPropPageFrameDefault::PaintCaptionBand(CDC* pDC, CRect rect, LPCTSTR lpszText, COLORREF clrFrom, HWND hWndTheme,
                                             CImageList* pImages)
{
    COLORREF clrTo = ::GetSysColor(COLOR_BTNFACE);
    CUxThemeDLL& theme = g_UxTheme;
    if (theme.IsThemeActive()) {
        // The handle only shows whether tab theme data exists, which picks the end colour; nothing
        // is drawn with it.
        HTHEME hTheme = theme.OpenThemeData(hWndTheme, L"Tab");
        if (hTheme != NULL) {
            clrTo = ::GetSysColor(COLOR_BTNHIGHLIGHT);
            theme.CloseThemeData(hTheme);
        }
    }
    FillGradient(pDC, rect, clrFrom, clrTo);
    if (pImages != NULL && pImages->GetSafeHandle() != NULL && pImages->GetImageCount() == 1) {
        int cx = 0, cy = 0;
        pImages->GetIconSize(&cx, &cy);
        // The icon sits at a fixed x of 3 and is centred vertically: 16 pixels high in a band from
        // 0 to 24 it starts at y 4. With rect.left 0 and a width of 16 the text then begins at 21,
        // two pixels after the icon.
        pImages->Draw(pDC, 0, CPoint(3, rect.CenterPoint().y - cy / 2), ILD_TRANSPARENT);
        rect.left += cx + 3;
    }
    rect.left += 2;
    COLORREF clrOldText = pDC->SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CScopedSelect selFont(pDC->GetSafeHdc(), ::GetStockObject(SYSTEM_FONT));
    pDC->DrawText(lpszText, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SetTextColor(clrOldText);
    pDC->SetBkMode(nOldMode);
}

void CPropPageFrameDefault::PaintCaption(CDC* pDC, CRect rect, LPCTSTR lpszCaption, HICON hIcon)
{
    // hIcon only decides whether an icon is shown; the picture comes from the list
    // SetCaptionContent built.
    PaintCaptionBand(pDC, rect, lpszCaption, ::GetSysColor(COLOR_INACTIVECAPTION), m_hWnd,
                     hIcon != NULL ? &m_Images : NULL);
}

void CPropPageFrameDefault::OnPaint()
{
    CPaintDC dc(this);
    PaintFrame(&dc);
}

BOOL CPropPageFrameDefault::OnEraseBkgnd(CDC* pDC)
{
    CUxThemeDLL& theme = g_UxTheme;
    // Without a theme the default handling fills the background with the class brush set in
    // CreateFrame.
    if (!theme.IsThemeActive())
        return CWnd::OnEraseBkgnd(pDC);
    HTHEME hTheme = theme.OpenThemeData(m_hWnd, L"Tab");
    if (hTheme == NULL)
        return TRUE;
    CRect rc;
    GetClientRect(&rc);
    // Shifts the pane against the window without resizing it: an offset of (10, 5) turns a 300 by
    // 200 client into (-10, -5, 290, 195).
    rc.OffsetRect(-m_ptPaintOffset.x, -m_ptPaintOffset.y);
    theme.DrawThemeBackground(hTheme, pDC->GetSafeHdc(), TABP_PANE, 0, &rc);
    theme.CloseThemeData(hTheme);
    return TRUE;
}
