/*
 * Gives dialogs and property pages the visual style's tab texture as background, and lets their
 * static controls blend into it. Both keep the texture as a pattern brush: the dialog takes a
 * picture of a real tab control, the page draws the theme's tab pane itself. When a static asks
 * for its colours, the brush is shifted to the control's position so that the texture runs on
 * without a seam. A change of the system colours discards the brush, and it is deleted with the
 * window. A small caption static at the end paints a coloured band.
 */
#include "widgets/ThemedDialog.h"

#include <afxgdiscope.h>

#include "toolkit/paint/ExtPaintManager.h"
#include "widgets/PropPageFrame.h"
#include "widgets/UxThemeDLL.h"

namespace {

// The control's window rectangle in the client coordinates of hWndRef.
CRect ControlRectIn(HWND hWndCtrl, HWND hWndRef)
{
    // Stays empty for a missing or destroyed control, which leaves the brush origin at 0, 0.
    CRect rc(0, 0, 0, 0);
    if (hWndCtrl != NULL && ::IsWindow(hWndCtrl)) {
        ::GetWindowRect(hWndCtrl, &rc);
        ::MapWindowPoints(NULL, hWndRef, (LPPOINT)&rc, 2);
    }
    return rc;
}

} // namespace

IMPLEMENT_DYNAMIC(CThemedDialog, CExtResizableDialog)
IMPLEMENT_DYNAMIC(CThemedPropertyPage, CExtResizablePropertyPage)

BEGIN_MESSAGE_MAP(CThemedDialog, CExtNCW<CExtResizableDialog>)
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CThemedDialog::CTabCtrlInside, CTabCtrl)
ON_WM_SIZE()
END_MESSAGE_MAP()

void CThemedDialog::CTabCtrlInside::OnSize(UINT nType, int cx, int cy)
{
    // The brush is a picture of the tab at one size, so a new size needs a new picture. The parent
    // is checked because the control can be sized under a parent of another class.
    CTabCtrl::OnSize(nType, cx, cy);
    CThemedDialog* pDlg = DYNAMIC_DOWNCAST(CThemedDialog, GetParent());
    if (pDlg != NULL)
        pDlg->UpdateBackgroundBrush();
}

CThemedDialog::CThemedDialog(UINT nIDTabCtrl, UINT nIDTemplate, CWnd* pParentWnd)
    : CExtNCW<CExtResizableDialog>(nIDTemplate, pParentWnd), m_nIDTabCtrl(nIDTabCtrl), m_hBackgroundBrush(NULL)
{}

CThemedDialog::~CThemedDialog()
{
    if (m_hBackgroundBrush != NULL)
        ::DeleteObject(m_hBackgroundBrush);
}

void CThemedDialog::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
}

BOOL CThemedDialog::OnInitDialog()
{
    // The base call runs the data exchange, where a derived class may already have attached
    // m_wndTab; the test below avoids subclassing it twice.
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    if (m_wndTab.GetSafeHwnd() == NULL)
        m_wndTab.SubclassDlgItem(m_nIDTabCtrl, this);
    UpdateBackgroundBrush();
    return TRUE;
}

// Rebuilds the brush from the tab's present look. It stays NULL without a tab, without visual
// styles or when a GDI object cannot be made, and WindowProc then leaves statics to the base
// class. Without visual styles the tab is hidden too, as there is no texture to take from it.
void CThemedDialog::UpdateBackgroundBrush()
{
    if (m_hBackgroundBrush != NULL) {
        ::DeleteObject(m_hBackgroundBrush);
        m_hBackgroundBrush = NULL;
    }
    if (m_wndTab.GetSafeHwnd() == NULL)
        return;
    if (!g_UxTheme.IsVisualStyles()) {
        m_wndTab.ShowWindow(SW_HIDE);
        return;
    }
    m_wndTab.ShowWindow(SW_SHOW);
    CRect rc;
    m_wndTab.GetWindowRect(&rc);
    CDC* pDC = m_wndTab.GetDC();
    CDC dcMem;
    CBitmap bmp;
    // The bitmap is made compatible with the tab's DC, not with dcMem: a new memory DC holds a
    // monochrome bitmap and would yield another one.
    if (dcMem.CreateCompatibleDC(pDC) && bmp.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height())) {
        CScopedSelect selBitmap(dcMem.GetSafeHdc(), bmp.GetSafeHandle());
        // The tab draws itself into the bitmap, frame and background included, so the picture does
        // not depend on what covers it on screen.
        m_wndTab.SendMessage(WM_PRINTCLIENT, (WPARAM)dcMem.GetSafeHdc(), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        m_hBackgroundBrush = ::CreatePatternBrush((HBITMAP)bmp.GetSafeHandle());
    }
    m_wndTab.ReleaseDC(pDC);
}

HBRUSH CThemedDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC && g_UxTheme.IsVisualStyles() && m_wndTab.GetSafeHwnd() != NULL) {
        pDC->SetBkMode(TRANSPARENT);
        // A control at 30, 40 in the tab gets the brush origin -30, -40, so its top left pixel
        // shows the texture's pixel 30, 40. Without the shift the texture would start anew in each
        // static.
        CRect rc = ControlRectIn(pWnd->GetSafeHwnd(), m_wndTab.GetSafeHwnd());
        pDC->SetBrushOrg(-rc.left, -rc.top);
        return m_hBackgroundBrush;
    }
    return CExtNCW<CExtResizableDialog>::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CThemedDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window-state layer would answer statics with the toolkit's brush;
    // on the tab texture they get the dialog's own.
    if (message == WM_CTLCOLORSTATIC && m_hBackgroundBrush != NULL && g_UxTheme.IsVisualStyles())
        return (LRESULT)OnCtlColor(CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam), CTLCOLOR_STATIC);
    return CExtNCW<CExtResizableDialog>::WindowProc(message, wParam, lParam);
}

// The tab is released while its window still exists. The brush handle is set to NULL so that the
// destructor does not delete it a second time.
void CThemedDialog::OnDestroy()
{
    if (m_wndTab.GetSafeHwnd() != NULL)
        m_wndTab.UnsubclassWindow();
    if (m_hBackgroundBrush != NULL) {
        ::DeleteObject(m_hBackgroundBrush);
        m_hBackgroundBrush = NULL;
    }
    CExtNCW<CExtResizableDialog>::OnDestroy();
}

void CThemedDialog::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    UpdateBackgroundBrush();
}

/////////////////////////////////////////////////////////////////////////////
// CThemedPropertyPage

BEGIN_MESSAGE_MAP(CThemedPropertyPage, CExtResizablePropertyPage)
ON_REGISTERED_MESSAGE(CExtPaintManager::g_nMsgPaintInheritedBackground, OnPaintInheritedBackground)
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CThemedPropertyPage::CThemedPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CExtResizablePropertyPage(nIDTemplate, nIDCaption), m_hBackgroundBrush(NULL)
{
    // The toolkit's controls ask their parents for their background.
    g_PaintManager.GetPaintManager()->SetDockerBkgndEnabled(true);
}

CThemedPropertyPage::~CThemedPropertyPage()
{
    if (m_hBackgroundBrush != NULL)
        ::DeleteObject(m_hBackgroundBrush);
}

void CThemedPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CExtResizablePropertyPage::DoDataExchange(pDX);
}

// The one place that draws the page's pane, used for painting, for erasing, for the brush and for
// controls that ask their parent. It falls back to the plain button face without visual styles or
// when the theme has no data.
void CThemedPropertyPage::PaintBackground(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CUxThemeDLL& theme = g_UxTheme;
    if (theme.IsVisualStyles()) {
        HTHEME hTheme = theme.OpenThemeData(m_hWnd, L"Tab");
        if (hTheme != NULL) {
            theme.DrawThemeBackground(hTheme, pDC->GetSafeHdc(), TABP_PANE, 0, &rc);
            theme.CloseThemeData(hTheme);
            return;
        }
    }
    ::FillRect(pDC->GetSafeHdc(), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
}

// The sender passes a pointer to its own request in wParam; the PAINTED flag written there is the
// answer, not the return value.
LRESULT CThemedPropertyPage::OnPaintInheritedBackground(WPARAM wParam, LPARAM)
{
    CExtPaintManager::InheritedBackgroundRequest* pRequest = (CExtPaintManager::InheritedBackgroundRequest*)wParam;
    if (pRequest != NULL) {
        if (pRequest->m_pDC != NULL)
            PaintBackground(pRequest->m_pDC);
        pRequest->m_nFlags |= CExtPaintManager::InheritedBackgroundRequest::PAINTED;
    }
    return 0;
}

// The brush is made by OnEraseBkgnd, so the page has to be erased before its statics get the
// texture. The origin is shifted by the control's position in the page.
HBRUSH CThemedPropertyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CExtResizablePropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkMode(TRANSPARENT);
    CRect rc = ControlRectIn(pWnd->GetSafeHwnd(), m_hWnd);
    pDC->SetBrushOrg(-rc.left, -rc.top);
    return m_hBackgroundBrush;
}

// Paints the pane, then on the first call draws it once more into a bitmap for the statics' brush.
// Later calls find the brush and only paint.
BOOL CThemedPropertyPage::OnEraseBkgnd(CDC* pDC)
{
    PaintBackground(pDC);
    if (m_hBackgroundBrush != NULL)
        return TRUE;
    CRect rc;
    GetClientRect(&rc);
    CDC dcMem;
    CBitmap bmp;
    // A width or height of zero would not give a usable bitmap, hence at least one pixel each way.
    if (dcMem.CreateCompatibleDC(pDC) && bmp.CreateCompatibleBitmap(pDC, max(rc.Width(), 1), max(rc.Height(), 1))) {
        {
            // The inner block takes the bitmap out of the memory DC before the brush is made from
            // it.
            CScopedSelect selBitmap(dcMem.GetSafeHdc(), bmp.GetSafeHandle());
            PaintBackground(&dcMem);
        }
        m_hBackgroundBrush = ::CreatePatternBrush((HBITMAP)bmp.GetSafeHandle());
    }
    return TRUE;
}

LRESULT CThemedPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CTLCOLORSTATIC:
            // The page's own brush, not the window-state layer's.
            return (LRESULT)OnCtlColor(CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam), CTLCOLOR_STATIC);
        case WM_PAINT: {
            // The page paints its pane itself; the window-state layer would cover it.
            CPaintDC dc(this);
            // The CPaintDC above also validates the window; without it Windows would keep sending
            // WM_PAINT.
            PaintBackground(&dc);
            return 0;
        }
        default: return CExtResizablePropertyPage::WindowProc(message, wParam, lParam);
    }
}

void CThemedPropertyPage::OnDestroy()
{
    if (m_hBackgroundBrush != NULL) {
        ::DeleteObject(m_hBackgroundBrush);
        m_hBackgroundBrush = NULL;
    }
    CExtResizablePropertyPage::OnDestroy();
}

void CThemedPropertyPage::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    if (m_hBackgroundBrush != NULL)
        ::DeleteObject(m_hBackgroundBrush);
    // No new brush is made here: NULL makes the next erase build one in the new colours.
    m_hBackgroundBrush = NULL;
}

/////////////////////////////////////////////////////////////////////////////
// CThemedPropertyPage::CStaticCaption

BEGIN_MESSAGE_MAP(CThemedPropertyPage::CStaticCaption, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CThemedPropertyPage::CStaticCaption::CStaticCaption() : m_clrCaption(0), m_bDefaultColor(TRUE)
{}

// The colour is copied, so the pointer need not outlive the call; NULL returns to the system's
// colour. Nothing is redrawn here, so the change shows at the next paint.
void CThemedPropertyPage::CStaticCaption::SetTextColor(const COLORREF* pColor)
{
    if (pColor == NULL) {
        m_bDefaultColor = TRUE;
        return;
    }
    m_clrCaption = *pColor;
    m_bDefaultColor = FALSE;
}

void CThemedPropertyPage::CStaticCaption::OnPaint()
{
    CPaintDC dc(this);
    CString strText;
    GetWindowText(strText);
    CRect rc;
    GetClientRect(&rc);
    // The default is read at each paint rather than stored, so it follows the system's colours.
    COLORREF clrFrom = m_bDefaultColor ? ::GetSysColor(COLOR_INACTIVECAPTION) : m_clrCaption;
    CPropPageFrameDefault::PaintCaptionBand(&dc, rc, strText, clrFrom, m_hWnd, NULL);
}
