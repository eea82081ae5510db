/*
 * Shows a print preview by running the document's own print output into a preview device context.
 * AttachPrintable builds the print information and printer context that drawing needs, and
 * ReleasePrintState must free them before a new attach. Painting runs from WM_PAINT through
 * PaintHost and OnDraw to DrawPage, which first measures a page whose sizeScale.cx is 0. Page,
 * layout and zoom commands go through GoToPage and SetLayoutAndZoom, which zero those scales and
 * repaint. A second window holds the tool bar above the preview and passes commands, keys and
 * scroll messages down to it.
 */
#include "toolkit/preview/ExtPPVW.h"

#include <afxdlgs.h>
#include <windowsx.h>

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/preview/ExtPPVWToolBar.h"

IMPLEMENT_DYNCREATE(CExtPPVW_HostWnd, CScrollView)
IMPLEMENT_DYNAMIC(CExtPPVW_ContainerWnd, CWnd)

const int CExtPPVW_HostWnd::g_arrLayouts[7][3] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1},
                                                  {4, 2, 2}, {6, 3, 2}, {8, 4, 2}};

namespace {

const TCHAR kHostClass[] = _T("Lumbra-PrintPreview");
const TCHAR kContainerClass[] = _T("Lumbra-PrintPreviewContainer");

// A class already registered in this module counts as success, so a second preview can be created.
// MFC subclasses the windows it creates, so messages still reach WindowProc although DefWindowProc
// is registered here. No background brush is set, as the windows paint their own background.
bool RegisterClassOnce(LPCTSTR lpszClass, UINT nStyle)
{
    WNDCLASS wc = {};
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (::GetClassInfo(hInst, lpszClass, &wc))
        return true;
    wc.style = nStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = lpszClass;
    return ::RegisterClass(&wc) != 0;
}

int ScreenDpi(bool bX)
{
    return bX ? g_PaintManager.m_nDpiX : g_PaintManager.m_nDpiY;
}

} // namespace

// ---- host ----

CExtPPVW_HostWnd::CExtPPVW_HostWnd()
    : m_pPrintable(NULL), m_pPreviewDC(NULL), m_pToolBar(NULL), m_nHostOptions(HOST_DIALOG_BKGND | HOST_ZOOM_SLIDER),
      m_nLayout(0), m_nViewMode(3), m_nZoomLevel(7), m_pPrintInfo(NULL), m_nPagesPerScreen(1), m_nMaxPages(8),
      m_nPagesShown(0), m_nCurrentPage(1), m_nColumns(1), m_nRows(1), m_nPageGap(10), m_nPrinterDpiX(600),
      m_nPrinterDpiY(600)
{
    CExtLocalResourceHelper localResources;
    HINSTANCE hInst = AfxGetResourceHandle();
    m_hCursorZoom = hInst != NULL ? ::LoadCursor(hInst, MAKEINTRESOURCE(IDC_EXT_PPVW_ZOOM)) : NULL;
    m_hCursorZoomWrap = hInst != NULL ? ::LoadCursor(hInst, MAKEINTRESOURCE(IDC_EXT_PPVW_ZOOM_WRAP)) : NULL;
    // A zero sizeScale.cx means not yet measured, so the first draw of a page computes its scale
    // and rectangle.
    memset(m_pages, 0, sizeof(m_pages));
    InstallBridge(true);
}

CExtPPVW_HostWnd::~CExtPPVW_HostWnd()
{
    UninstallBridge();
    ReleasePrintState();
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    for (HCURSOR h : {m_hCursorZoom, m_hCursorZoomWrap})
        if (h != NULL)
            ::DestroyCursor(h);
}

BOOL CExtPPVW_HostWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterClassOnce(kHostClass, CS_DBLCLKS))
        return FALSE;
    cs.lpszClass = kHostClass;
    return TRUE;
}

void CExtPPVW_HostWnd::ReleasePrintState()
{
    // m_dcPrinter wraps the same handle as the print information. Detaching it first leaves one
    // owner, so the handle is deleted once.
    if (m_dcPrinter.GetSafeHdc() != NULL)
        m_dcPrinter.Detach();
    if (m_pPrintInfo != NULL) {
        if (m_pPrintInfo->m_pd.hDC != NULL)
            ::DeleteDC(m_pPrintInfo->m_pd.hDC);
        m_pPrintInfo->m_pd.hDC = NULL;
        // The device handles are the application's.
        m_pPrintInfo->m_pd.hDevMode = m_pPrintInfo->m_pd.hDevNames = NULL;
        delete m_pPrintInfo;
        m_pPrintInfo = NULL;
    }
    delete m_pPreviewDC;
    m_pPreviewDC = NULL;
}

// Expects no print state to be held, since it allocates new objects without freeing old ones;
// RefreshForPrinter releases them first. On false the new objects stay until ReleasePrintState,
// and m_dcPrinter remains without a handle, which makes OnDraw draw nothing.
bool CExtPPVW_HostWnd::AttachPrintable(CExtPPVW_Printable* pPrintable, HDC hPrinterDC)
{
    m_pPrintable = pPrintable;
    m_pPrintInfo = new CPrintInfo;
    m_pPrintInfo->m_pd.hDC = hPrinterDC;
    m_pPrintInfo->m_pd.Flags |= PD_PRINTSETUP;
    m_pPrintInfo->m_pd.Flags &= ~PD_RETURNDC;
    m_pPrintInfo->m_bPreview = TRUE;
    m_pPreviewDC = new CPreviewDC;
    if (pPrintable == NULL || !pPrintable->PreparePrinting(m_pPrintInfo))
        return false;
    m_dcPrinter.Attach(m_pPrintInfo->m_pd.hDC);
    m_dcPrinter.m_bPrinting = TRUE;
    m_pPreviewDC->SetAttribDC(m_pPrintInfo->m_pd.hDC);
    m_pPreviewDC->m_bPrinting = TRUE;
    {
        // OnPpvBeginPrinting gets the window's context as output for this one call. The printer
        // state is saved around it, so what it selects or maps there does not carry over into page
        // drawing.
        const int nSaved = m_dcPrinter.SaveDC();
        HDC hWindowDC = ::GetDC(m_hWnd);
        m_pPreviewDC->SetOutputDC(hWindowDC);
        pPrintable->OnPpvBeginPrinting(m_pPreviewDC, m_pPrintInfo);
        m_pPreviewDC->ReleaseOutputDC();
        ::ReleaseDC(m_hWnd, hWindowDC);
        m_dcPrinter.RestoreDC(nSaved);
    }
    // These are divisors in ComputePageFitRatio, and MulDiv returns -1 for a zero divisor, so a
    // device reporting 0 is taken as 1.
    m_nPrinterDpiX = max(1, m_dcPrinter.GetDeviceCaps(LOGPIXELSX));
    m_nPrinterDpiY = max(1, m_dcPrinter.GetDeviceCaps(LOGPIXELSY));
    m_nPagesShown = m_nPagesShown == 0 ? 1 : min(m_nPagesShown, m_nMaxPages);
    m_nPagesPerScreen = 1;
    if (m_hWnd != NULL)
        SetScrollSizes(MM_TEXT, CSize(1, 1));
    if (m_pPrintInfo->m_nCurPage < m_pPrintInfo->GetMinPage())
        m_pPrintInfo->m_nCurPage = m_pPrintInfo->GetMinPage();
    GoToPage((int)m_pPrintInfo->m_nCurPage, true);
    pPrintable->UpdatePageScrollBar();
    return true;
}

// Builds a label such as 3-4/1-10: pages 3 to 4 on screen out of 1 to 10. The second number is
// capped at the last page, so page 10 with two per screen gives 10-10/1-10. Without print
// information the label is empty.
CString CExtPPVW_HostWnd::GetPageLabel() const
{
    CString s;
    if (m_pPrintInfo == NULL)
        return s;
    const int nMin = (int)m_pPrintInfo->GetMinPage(), nMax = (int)m_pPrintInfo->GetMaxPage();
    s.Format(_T("%d-%d/%d-%d"), m_nCurrentPage, min(nMax, m_nCurrentPage + m_nPagesPerScreen - 1), nMin, nMax);
    return s;
}

// Clamps the page into the print range: with pages 1 to 10, a request for 12 goes to 10 and one
// for 0 to 1. Callers can therefore step past either end without checking. With bReset the pages
// are measured again at the next draw.
void CExtPPVW_HostWnd::GoToPage(int nPage, bool bReset)
{
    if (m_pPrintInfo == NULL)
        return;
    const int nMin = (int)m_pPrintInfo->GetMinPage(), nMax = (int)m_pPrintInfo->GetMaxPage();
    m_nCurrentPage = max(nMin, min(nMax, nPage));
    if (bReset)
        for (PREVIEWPAGE& p : m_pages)
            p.sizeScale.cx = 0;
    // In mode 2 the vertical scroll position holds the page number and not a pixel offset.
    if (m_nViewMode == 2 && m_hWnd != NULL && GetScrollPos(SB_VERT) != m_nCurrentPage)
        SetScrollPos(SB_VERT, m_nCurrentPage, FALSE);
    if (CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, m_pToolBar)) {
        pBar->SetButtonText(ID_EXT_PPVW_PAGE_LABEL, GetPageLabel());
        if (m_pPrintable != NULL)
            m_pPrintable->UpdatePageScrollBar();
        pBar->Invalidate();
    }
    if (m_pPrintable != NULL)
        m_pPrintable->UpdatePageScrollBar();
    if (m_hWnd != NULL) {
        Invalidate();
        PostMessage(WM_IDLEUPDATECMDUI, TRUE);
    }
}

// Applies layout, view mode and zoom together after clamping them. View mode 0 fits the width, 1
// the height, 2 the whole page, and 3 uses the zoom level from 0 to 14. With all three values
// unchanged it returns at once and neither measures nor repaints.
void CExtPPVW_HostWnd::SetLayoutAndZoom(int nLayout, int nViewMode, int nZoomLevel)
{
    if (nLayout == m_nLayout && nViewMode == m_nViewMode && nZoomLevel == m_nZoomLevel)
        return;
    m_nLayout = max(0, min(6, nLayout));
    m_nViewMode = max(0, min(3, nViewMode));
    m_nZoomLevel = max(0, min(14, nZoomLevel));
    // A row of g_arrLayouts is pages, columns and rows: layout 5 is {6, 3, 2}, six pages in two
    // rows of three.
    m_nPagesShown = g_arrLayouts[m_nLayout][0];
    // The page label and the paging count the pages of the layout, also when
    // the layout is set here and not through its command: else two pages on
    // screen would be labelled as one.
    m_nPagesPerScreen = m_nPagesShown;
    m_nColumns = g_arrLayouts[m_nLayout][1];
    m_nRows = g_arrLayouts[m_nLayout][2];
    if (m_nViewMode == 2 && m_pPrintable != NULL)
        if (CScrollBar* pVert = GetScrollBarCtrl(SB_VERT)) {
            pVert->EnableWindow(TRUE);
            pVert->ShowWindow(SW_SHOW);
        }
    GoToPage(m_nCurrentPage, true);
    CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, m_pToolBar);
    if (m_nViewMode == 3 && pBar != NULL && pBar->m_wndZoomBar.GetSafeHwnd() != NULL
        && pBar->m_wndZoomBar.GetScrollPos() != m_nZoomLevel)
        pBar->m_wndZoomBar.SetScrollPos(m_nZoomLevel, TRUE);
    UpdateScrollBars();
    if (m_pPrintable != NULL)
        m_pPrintable->UpdatePageScrollBar();
}

void CExtPPVW_HostWnd::SetLayout(int nLayout)
{
    nLayout = max(0, min(6, nLayout));
    m_nPagesPerScreen = g_arrLayouts[nLayout][0];
    m_nColumns = g_arrLayouts[nLayout][1];
    m_nRows = g_arrLayouts[nLayout][2];
    int nPreview =
        m_pPrintInfo != NULL && m_pPrintInfo->m_nNumPreviewPages != 0 ? (int)m_pPrintInfo->m_nNumPreviewPages : 1;
    m_nPagesShown = min(nPreview, m_nPagesPerScreen);
    SetLayoutAndZoom(nLayout, m_nViewMode, m_nZoomLevel);
}

void CExtPPVW_HostWnd::UpdateScrollBars()
{
    if (m_hWnd == NULL)
        return;
    ::EnableScrollBar(m_hWnd, SB_BOTH, ESB_ENABLE_BOTH);
    if (CScrollBar* pHorz = GetScrollBarCtrl(SB_HORZ)) {
        pHorz->ShowWindow(m_nViewMode != 2 ? SW_SHOW : SW_HIDE);
        pHorz->EnableWindow(m_nViewMode != 2);
    }
    if (CScrollBar* pVert = GetScrollBarCtrl(SB_VERT)) {
        bool bPaging = m_nViewMode != 2;
        // The bar is needed when the range has more pages than fit on screen: with four per
        // screen, pages 1 to 4 give 3 >= 4 and hide it, while pages 1 to 5 give 4 >= 4 and show
        // it.
        if (m_nViewMode == 2 && m_pPrintInfo != NULL)
            bPaging = (int)m_pPrintInfo->GetMaxPage() - (int)m_pPrintInfo->GetMinPage() >= m_nPagesPerScreen;
        pVert->ShowWindow(bPaging ? SW_SHOW : SW_HIDE);
        pVert->EnableWindow(bPaging || m_nViewMode == 3);
    }
    PostMessage(WM_IDLEUPDATECMDUI, TRUE);
}

CScrollBar* CExtPPVW_HostWnd::GetScrollBarCtrl(int nBar) const
{
    CWnd* pParent = m_hWnd != NULL ? GetParent() : NULL;
    return pParent != NULL ? pParent->GetScrollBarCtrl(nBar) : NULL;
}

bool CExtPPVW_HostWnd::RefreshForPrinter()
{
    if (m_pPrintInfo == NULL)
        return false;
    int nPage = (int)m_pPrintInfo->m_nCurPage;
    CExtPPVW_Printable* p = m_pPrintable;
    // Attaching counts one page per screen, while the layout's pages stay on the screen: the label
    // would count one of them. The layout's count is kept.
    const int nPagesPerScreen = m_nPagesPerScreen;
    ReleasePrintState();
    AttachPrintable(p);
    m_nPagesPerScreen = nPagesPerScreen;
    GoToPage(nPage, true);
    return true;
}

// Hands the page on screen back through the print information and leaves the closing to the
// printable. That may destroy this window, so the callers here return without touching members
// afterwards.
void CExtPPVW_HostWnd::ClosePreview()
{
    if (m_pPrintInfo != NULL)
        m_pPrintInfo->m_nCurPage = (UINT)m_nCurrentPage;
    if (m_pPrintable != NULL)
        m_pPrintable->ClosePrintPreview(m_pPreviewDC, m_pPrintInfo, 0, 0, this);
}

// Gives the cell in pixels that one page may fill after gaps and margins. A client 1000 wide with
// two columns and a gap of 10 gives 1000 - 30 - 26 = 944, so 472 for each column. The floor of 4
// keeps the result positive in a tiny window.
SIZE CExtPPVW_HostWnd::ComputeDisplayArea()
{
    RECT rc = {0, 0, 0, 0};
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    const int W = rc.right, H = rc.bottom;
    int nw = W - m_nPageGap * (m_nColumns + 1) - 26, nh = H - m_nPageGap * (m_nRows + 1) - 26;
    SIZE sz = {nw <= 0 ? 4 : max(4, nw / m_nColumns), nh <= 0 ? 4 : max(4, nh / m_nRows)};
    return sz;
}

// Returns the scale that fits page p into cell d, as a fraction cx/cy. Page 794 x 1123 in cell 472
// x 654 would be 462 wide at full height, which fits, so the result is 654/1123. Turned to 1123 x
// 794 it would be 925 wide, so the width decides: 472/1123. An empty page gives 1/1.
SIZE CExtPPVW_HostWnd::ComputeScaleRatio(SIZE d, SIZE p)
{
    if (p.cx <= 0 || p.cy <= 0)
        return SIZE{1, 1};
    if (::MulDiv(p.cx, d.cy, p.cy) > d.cx)
        return SIZE{d.cx, p.cx};
    return SIZE{d.cy, p.cy};
}

void CExtPPVW_HostWnd::ComputePageFitRatio(int i)
{
    if (m_dcPrinter.GetSafeHdc() == NULL)
        return;
    POINT ptPhys = {m_dcPrinter.GetDeviceCaps(PHYSICALWIDTH), m_dcPrinter.GetDeviceCaps(PHYSICALHEIGHT)};
    if (ptPhys.x <= 0 || ptPhys.y <= 0) {
        ptPhys.x = m_dcPrinter.GetDeviceCaps(HORZRES);
        ptPhys.y = m_dcPrinter.GetDeviceCaps(VERTRES);
    }
    // Converts printer dots to screen pixels at natural size: 4960 dots at 600 dpi on a 96 dpi
    // screen become 794.
    m_pages[i].sizeUnscaled.cx = ::MulDiv(ptPhys.x, ScreenDpi(true), m_nPrinterDpiX);
    m_pages[i].sizeUnscaled.cy = ::MulDiv(ptPhys.y, ScreenDpi(false), m_nPrinterDpiY);
    m_pages[i].sizeFit = ComputeScaleRatio(ComputeDisplayArea(), m_pages[i].sizeUnscaled);
    ComputePageScale(i);
}

void CExtPPVW_HostWnd::ComputePageScale(int i)
{
    if (m_nViewMode != 2) {
        ComputePageRect(i, m_nViewMode, true);
        return;
    }
    // Tries width and height in turn, each leaving its fraction in sizeScale. Page 794 x 1123
    // alone in a 1000 x 700 client with a gap of 10 gives 974/836 and 674/1165. The cross products
    // 674 * 836 = 563464 and 974 * 1165 = 1134710 compare them without division, so the height
    // wins and the whole page fits.
    ComputePageRect(i, 0, false);
    SIZE s0 = m_pages[i].sizeScale;
    ComputePageRect(i, 1, false);
    SIZE s1 = m_pages[i].sizeScale;
    // Mode 1 when its ratio is not greater than that of mode 0.
    bool bUse1 = (long long)s1.cx * s0.cy <= (long long)s0.cx * s1.cy;
    ComputePageRect(i, bUse1 ? 1 : 0, true);
}

// Turns a mode into a scale fraction for page i and places the page's rectangle in unscrolled view
// coordinates. It expects sizeUnscaled and sizeFit from ComputePageFitRatio. nMode can differ from
// m_nViewMode, since whole-page mode is computed as 0 or 1.
void CExtPPVW_HostWnd::ComputePageRect(int i, int nMode, bool bUpdateScroll)
{
    RECT rcClient = {0, 0, 0, 0};
    if (m_hWnd != NULL)
        GetClientRect(&rcClient);
    const int W = rcClient.right, H = rcClient.bottom, gap = m_nPageGap;
    PREVIEWPAGE& pg = m_pages[i];
    const int X = pg.sizeFit.cx, Y = pg.sizeFit.cy;
    int num = 1, den = 1;
    switch (nMode) {
        case 0:
            // The width left after gaps, over the width the columns need at natural size; 0 stands
            // for a window too narrow for the gaps and margin.
            num = W - m_nColumns * gap - 16 >= 1 ? W - m_nColumns * gap - 16 : 0;
            den = (pg.sizeUnscaled.cx + gap) * m_nColumns + 32;
            break;
        case 1:
            num = H - m_nRows * gap - 16 >= 1 ? H - m_nRows * gap - 16 : 0;
            den = (pg.sizeUnscaled.cy + gap) * m_nRows + 32;
            break;
        case 3:
        default: {
            den = Y;
            // X / Y is the fitting ratio, so this is true when the page is larger than its cell.
            // The numerators for that case then grow with the level. With X = 654 and Y = 1123 the
            // sum is 1777: level 0 gives 177/1123, about 0.16, level 7 gives 592/1123, about 0.53,
            // and level 14 gives 8885/1123, about 7.9.
            const bool bLarger = X < Y;
            switch (m_nZoomLevel) {
                case 0: num = bLarger ? (X + Y) / 10 : (X - Y) / 6; break;
                case 1: num = bLarger ? (X + Y) / 9 : (X - Y) / 5; break;
                case 2: num = bLarger ? (X + Y) / 8 : (X - Y) / 4; break;
                case 3: num = bLarger ? (X + Y) / 7 : (X - Y) / 3; break;
                case 4: num = bLarger ? (X + Y) / 6 : (X - Y) / 2; break;
                case 5: num = bLarger ? (X + Y) / 5 : (2 * X - Y) / 2; break;
                case 6: num = bLarger ? (X + Y) / 4 : (3 * X - Y) / 2; break;
                case 7: num = bLarger ? (X + Y) / 3 : (4 * X - Y) / 3; break;
                case 8: num = bLarger ? (X + Y) / 2 : (3 * X - Y) / 2; break;
                case 9:
                    if (bLarger)
                        num = den = 1;
                    else
                        num = 2 * X - Y;
                    break;
                case 10: num = bLarger ? (X + Y) * 3 / 2 : 3 * X - Y; break;
                case 11: num = bLarger ? (X + Y) * 2 : 4 * X - Y; break;
                case 12: num = bLarger ? (X + Y) * 3 : 5 * X - Y; break;
                case 13: num = bLarger ? (X + Y) * 4 : 7 * X - Y; break;
                default: num = bLarger ? (X + Y) * 5 : 7 * X - Y; break;
            }
            break;
        }
    }
    if (den == 0)
        den = 1;
    pg.sizeScale.cx = num;
    pg.sizeScale.cy = den;
    const int cx = ::MulDiv(pg.sizeUnscaled.cx, num, den), cy = ::MulDiv(pg.sizeUnscaled.cy, num, den);
    ::SetRect(&pg.rcScreen, 8, 8, cx + 11, cy + 11);
    // Layouts 4 to 6 have two rows: in layout 5, with three columns, page index 4 goes to column 1
    // of row 1.
    int col = i, row = 0;
    if (m_nLayout > 3 && i >= m_nColumns) {
        col = i - m_nColumns;
        row = 1;
    }
    const int pw = pg.rcScreen.right - pg.rcScreen.left, ph = pg.rcScreen.bottom - pg.rcScreen.top;
    // Space left over beside all columns and rows, negative when the pages are larger than the
    // client. A page scaled to 1308 high in a 700 high client, with a gap of 10, gives 700 - 1321
    // - 16 = -637.
    const int FW = W - m_nColumns * (pw + gap) - 16, FH = H - m_nRows * (ph + gap) - 16;
    int ex = nMode == 0 ? max(0, FW / m_nColumns - 1) : 0;
    int ey = nMode == 1 ? max(0, FH / m_nRows - 1) : 0;
    if (FW > 0)
        ex += FW / 2;
    if (FH > 0)
        ey += FH / 2;
    ::OffsetRect(&pg.rcScreen, (pw + gap) * col + ex, (ph + gap) * row + ey);
    // A single column fitted to width is centred: a rectangle 928 wide in a 1000 wide client ends
    // with its left edge at 36.
    if (m_nColumns == 1 && m_nViewMode == 0)
        ::OffsetRect(&pg.rcScreen, (W - pw) / 2 - pg.rcScreen.left, 0);
    // Whole-page mode is left out, as its scroll position is a page number. An overflowing axis
    // gets the pages' full extent, 1321 + 16 = 1337 in the example above, and a fitting one gets
    // the client size, which leaves nothing to scroll.
    if (bUpdateScroll && m_nViewMode != 2 && m_hWnd != NULL) {
        SIZE szTotal = {FW < 0 ? (pw + gap) * m_nColumns + 16 : W, FH < 0 ? (ph + gap) * m_nRows + 16 : H};
        SIZE szPage = ComputeDisplayArea();
        SetScrollSizes(MM_TEXT, szTotal, szPage);
    }
}

// Page rectangles are in view coordinates, so outside mode 2 the client point is shifted by the
// scroll position. nPage receives the index on screen, not the page number, and stays untouched on
// a miss.
bool CExtPPVW_HostWnd::HitTestPage(POINT pt, int& nPage)
{
    if (m_nViewMode != 2) {
        CPoint ptScroll = GetDeviceScrollPosition();
        pt.x += ptScroll.x;
        pt.y += ptScroll.y;
    }
    for (int i = 0; i < m_nPagesShown && i < 8; i++)
        if (::PtInRect(&m_pages[i].rcScreen, pt)) {
            nPage = i;
            return true;
        }
    return false;
}

// CScrollView would shift the origin by the scroll position, which in mode 2 is a page number, so
// CView is used there. Until the first page has been measured nothing is prepared, and DrawPage
// takes the origin from the scroll position itself.
void CExtPPVW_HostWnd::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_nViewMode == 2)
        CView::OnPrepareDC(pDC, pInfo);
    else if (m_pages[0].sizeScale.cx != 0)
        CScrollView::OnPrepareDC(pDC, pInfo);
}

// Draws page m_nCurrentPage + i at position i of the layout. OnDraw has checked that the print
// objects exist and that the page is in range. Both contexts are saved here and restored at the
// end, so the mapping and drawing objects set for one page do not reach the next.
void CExtPPVW_HostWnd::DrawPage(CDC& dc, int i)
{
    PREVIEWPAGE& pg = m_pages[i];
    // The page origin as the view's preparation left it, before the preview context maps the target.
    POINT ptOrigin = {0, 0};
    ::GetViewportOrgEx(dc.GetSafeHdc(), &ptOrigin);
    const int nPrinterSaved = m_dcPrinter.SaveDC();
    const int nTargetSaved = ::SaveDC(dc.GetSafeHdc());
    m_pPreviewDC->SetOutputDC(dc.GetSafeHdc());
    m_pPrintInfo->m_nCurPage = (UINT)(m_nCurrentPage + i);
    if (m_pPrintInfo->m_nCurPage <= m_pPrintInfo->GetMaxPage())
        m_pPrintable->OnPpvPrepareDC(m_pPreviewDC, m_pPrintInfo);
    // The printer page in logical units of the view's mapping.
    POINT ptRes[2] = {{0, 0}, {m_dcPrinter.GetDeviceCaps(HORZRES), m_dcPrinter.GetDeviceCaps(VERTRES)}};
    ::DPtoLP(m_dcPrinter.GetSafeHdc(), ptRes, 2);
    m_pPrintInfo->m_rectDraw.SetRect(ptRes[0].x, ptRes[0].y, ptRes[1].x, ptRes[1].y);
    // Measuring may change the scroll sizes and with them the position, so the origin taken at the
    // start is replaced.
    if (pg.sizeScale.cx == 0) {
        ComputePageFitRatio(i);
        if (m_nViewMode != 2) {
            CPoint ptScroll = GetDeviceScrollPosition();
            ptOrigin.x = -ptScroll.x;
            ptOrigin.y = -ptScroll.y;
        }
    }
    {
        const int nSaved = ::SaveDC(dc.GetSafeHdc());
        ::SetMapMode(dc.GetSafeHdc(), MM_TEXT);
        ::SetViewportOrgEx(dc.GetSafeHdc(), ptOrigin.x, ptOrigin.y, NULL);
        ::SetWindowOrgEx(dc.GetSafeHdc(), 0, 0, NULL);
        // Inset by 1 at the top left and 2 at the bottom right, so that the paper is exactly the
        // scaled page: rcScreen is 3 pixels larger each way.
        RECT rcPaper = {pg.rcScreen.left + 1, pg.rcScreen.top + 1, pg.rcScreen.right - 2, pg.rcScreen.bottom - 2};
        dc.FillSolidRect(&rcPaper, RGB(255, 255, 255));
        ::RestoreDC(dc.GetSafeHdc(), nSaved);
    }
    OnPageShown(m_nCurrentPage, i + 1);
    // The printer's page scaled onto the page rectangle on screen, its printable area where the printer puts it.
    m_pPreviewDC->SetScaleRatio(pg.sizeScale.cx, pg.sizeScale.cy);
    POINT ptOffset = {0, 0};
    if (::Escape(m_dcPrinter.GetSafeHdc(), GETPRINTINGOFFSET, 0, NULL, &ptOffset) <= 0) {
        ptOffset.x = m_dcPrinter.GetDeviceCaps(PHYSICALOFFSETX);
        ptOffset.y = m_dcPrinter.GetDeviceCaps(PHYSICALOFFSETY);
    }
    // Uses the scale ratio set above, so the order matters: 100 dots at 600 dpi become 16 pixels
    // on a 96 dpi screen at ratio 1/1 and 8 at 1/2.
    m_pPreviewDC->PrinterDPtoScreenDP(&ptOffset);
    // The 1 matches the inset of the paper, so output and paper are placed from the same corner.
    m_pPreviewDC->SetTopLeftOffset(
        CSize(ptOffset.x + pg.rcScreen.left + 1 + ptOrigin.x, ptOffset.y + pg.rcScreen.top + 1 + ptOrigin.y));
    m_pPreviewDC->ClipToPage();
    m_pPrintable->OnPpvPrint(m_pPreviewDC, m_pPrintInfo);
    m_pPreviewDC->ReleaseOutputDC();
    ::RestoreDC(dc.GetSafeHdc(), nTargetSaved);
    m_dcPrinter.RestoreDC(nPrinterSaved);
}

// Draws the pages from m_nCurrentPage on and stops after the last one: at page 4 of 1 to 5, a
// four-page layout shows two. DrawPage overwrites the print information's current page, so it is
// put back at the end.
void CExtPPVW_HostWnd::OnDraw(CDC* pDC)
{
    if (m_pPrintInfo == NULL || m_pPrintable == NULL || m_dcPrinter.GetSafeHdc() == NULL || m_pPreviewDC == NULL)
        return;
    const UINT nSavedPage = m_pPrintInfo->m_nCurPage;
    for (int i = 0; i < m_nPagesShown && i < 8; i++) {
        if ((UINT)(m_nCurrentPage + i) > m_pPrintInfo->GetMaxPage())
            break;
        DrawPage(*pDC, i);
    }
    m_pPrintInfo->m_nCurPage = nSavedPage;
}

void CExtPPVW_HostWnd::PaintHost(CDC& dc, bool bPages)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    RECT rc;
    GetClientRect(&rc);
    bool bPainted = false;
    if (pPM != NULL && pPM->IsDialogBkgndThemed(this))
        bPainted = (m_nHostOptions & HOST_DIALOG_BKGND) != 0 ? pPM->PaintDialogClientBkgnd(dc, this)
                                                             : pPM->PaintDockerBkgndOrFill(true, dc, this);
    if (!bPainted)
        dc.FillSolidRect(&rc, pPM != NULL ? pPM->GetColor(1000, this) : ::GetSysColor(COLOR_3DFACE));
    // No pages while a job runs, for WM_PRINT too: a picture asked for meanwhile (the job's abort
    // procedure pumps the messages between its pages) would run the view's page output between the
    // job's pages, on the print information and the record the job is printing from.
    if (!bPages || m_pPrintable == NULL || (m_pPrintable->m_nPpvOptions & CExtPPVW_Printable::PPV_PRINTING) != 0)
        return;
    // Pages only where the display cells fit into the window.
    const SIZE szArea = ComputeDisplayArea();
    // Guards the floor of 4 from ComputeDisplayArea: two columns with a gap of 10 need (4 + 10) *
    // 2 + 16 = 44, so a client 44 wide shows background alone and one 45 wide can show pages.
    if ((szArea.cx + m_nPageGap) * m_nColumns + 16 >= rc.right || (szArea.cy + m_nPageGap) * m_nRows + 16 >= rc.bottom)
        return;
    // The memory context is copied out in its own coordinates afterwards.
    const int nSaved = dc.SaveDC();
    OnPrepareDC(&dc);
    OnDraw(&dc);
    dc.RestoreDC(nSaved);
}

BOOL CExtPPVW_HostWnd::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    CPoint pt = GetDeviceScrollPosition();
    BOOL bResult = CScrollView::OnScrollBy(sizeScroll, FALSE);
    if (bDoScroll) {
        CPoint ptNew = pt + sizeScroll;
        SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
        // The last position is nMax - nPage + 1: a view 1337 high has nMax 1336, and with a page
        // of 700 it stops at 637, where the bottom edge is in sight.
        if (GetScrollInfo(SB_HORZ, &si))
            ptNew.x = max(si.nMin, min((int)ptNew.x, si.nMax - (int)si.nPage + 1));
        if (GetScrollInfo(SB_VERT, &si))
            ptNew.y = max(si.nMin, min((int)ptNew.y, si.nMax - (int)si.nPage + 1));
        ptNew.x = max(0L, ptNew.x);
        ptNew.y = max(0L, ptNew.y);
        Invalidate();
        SetScrollPos(SB_HORZ, ptNew.x);
        SetScrollPos(SB_VERT, ptNew.y);
    }
    return bResult;
}

void CExtPPVW_HostWnd::QueryCommandState(UINT nID, bool& bEnabled, bool& bChecked)
{
    bEnabled = true;
    bChecked = false;
    const int nMin = m_pPrintInfo != NULL ? (int)m_pPrintInfo->GetMinPage() : 1;
    const int nMax = m_pPrintInfo != NULL ? (int)m_pPrintInfo->GetMaxPage() : 1;
    switch (nID) {
        case ID_EXT_PPVW_PREV_PAGE: bEnabled = nMin < m_nCurrentPage; break;
        case ID_EXT_PPVW_NEXT_PAGE: bEnabled = m_nCurrentPage + m_nPagesShown - 1 < nMax; break;
        case ID_EXT_PPVW_FIT_WIDTH:
        case ID_EXT_PPVW_FIT_HEIGHT:
        case ID_EXT_PPVW_FIT_PAGE:
        // Relies on the four IDs being consecutive, in the order of view modes 0 to 3.
        case ID_EXT_PPVW_MAGNIFY: bChecked = m_nViewMode == (int)(nID - ID_EXT_PPVW_FIT_WIDTH); break;
        case ID_EXT_PPVW_ZOOM_IN: bEnabled = m_nViewMode == 3 && m_nZoomLevel < 14; break;
        case ID_EXT_PPVW_ZOOM_OUT: bEnabled = m_nViewMode == 3 && m_nZoomLevel > 0; break;
        case ID_EXT_PPVW_ZOOM_SLIDER: bEnabled = m_nViewMode == 3; break;
        case ID_EXT_PPVW_PAGE_LABEL:
        case ID_EXT_PPVW_PAGE_MODE_LABEL:
        case ID_EXT_PPVW_VIEW_MODE_LABEL:
        case ID_EXT_PPVW_ZOOM_LABEL: bEnabled = false; break;
        case ID_EXT_PPVW_MARGINS:
            bEnabled = m_pPrintable != NULL;
            bChecked = m_pPrintable != NULL && (m_pPrintable->m_nPpvOptions & CExtPPVW_Printable::PPV_MARGINS) != 0;
            break;
        default:
            if (nID >= ID_EXT_PPVW_LAYOUT_FIRST && nID <= ID_EXT_PPVW_LAYOUT_LAST) {
                // Smallest difference between last and first page for each layout, one less than
                // its page count. Pages 1 to 5 differ by 4, so the layouts of up to four pages are
                // enabled and those of six and eight are not.
                static const int kNeeded[7] = {0, 1, 2, 3, 3, 5, 7};
                int k = (int)(nID - ID_EXT_PPVW_LAYOUT_FIRST);
                bEnabled = nMax - nMin >= kNeeded[k];
                bChecked = bEnabled && k == m_nLayout;
            }
            break;
    }
}

// Returns true for a command it knows, even when the state lets nothing happen, and false for
// others. The 0xE3xx values are second IDs for the same actions. Paging moves by one page whatever
// the layout, and GoToPage keeps it in range.
bool CExtPPVW_HostWnd::ExecuteCommand(UINT nID)
{
    switch (nID) {
        case ID_EXT_PPVW_PREV_PAGE:
        case 0xE303: GoToPage(m_nCurrentPage - 1, true); return true;
        case ID_EXT_PPVW_NEXT_PAGE:
        case 0xE302: GoToPage(m_nCurrentPage + 1, true); return true;
        case ID_EXT_PPVW_FIT_WIDTH:
        case ID_EXT_PPVW_FIT_HEIGHT:
        case ID_EXT_PPVW_FIT_PAGE:
        case ID_EXT_PPVW_MAGNIFY: {
            int nLevel = m_nZoomLevel;
            CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, m_pToolBar);
            if (nID == ID_EXT_PPVW_MAGNIFY && pBar != NULL && pBar->m_wndZoomBar.GetSafeHwnd() != NULL)
                nLevel = pBar->m_wndZoomBar.GetScrollPos();
            SetLayoutAndZoom(m_nLayout, (int)(nID - ID_EXT_PPVW_FIT_WIDTH), nLevel);
            return true;
        }
        case ID_EXT_PPVW_ZOOM_IN:
        case 0xE305:
            if (m_nViewMode == 3 && m_nZoomLevel < 14)
                SetLayoutAndZoom(m_nLayout, 3, m_nZoomLevel + 1);
            return true;
        case ID_EXT_PPVW_ZOOM_OUT:
        case 0xE306:
            if (m_nViewMode == 3 && m_nZoomLevel > 0)
                SetLayoutAndZoom(m_nLayout, 3, m_nZoomLevel - 1);
            return true;
        case ID_EXT_PPVW_ZOOM_SLIDER: PostMessage(WM_IDLEUPDATECMDUI, TRUE); return true;
        case ID_EXT_PPVW_MARGINS:
            if (m_pPrintable != NULL) {
                m_pPrintable->m_nPpvOptions ^= CExtPPVW_Printable::PPV_MARGINS;
                Invalidate();
            }
            return true;
        case ID_EXT_PPVW_PRINT:
        case 0xE304: {
            if (m_pPrintable == NULL)
                return true;
            CExtPPVW_Printable* p = m_pPrintable;
            if (p->m_pWndContainer != NULL && p->m_pWndContainer->m_hWnd != NULL)
                p->m_pWndContainer->ShowWindow(SW_HIDE);
            // This window may be destroyed while the job runs. The handle and the printable are
            // therefore kept in locals, and the host is compared by address before a member is
            // used; WM_DESTROY clears m_pWndHost, which makes that test fail.
            HWND hWnd = m_hWnd;
            p->DoPrint((p->m_nPpvOptions & CExtPPVW_Printable::PPV_DIALOG_FROM_PREVIEW) != 0);
            if (::IsWindow(hWnd) && p->m_pWndHost == this)
                ClosePreview();
            return true;
        }
        case ID_EXT_PPVW_OPTIONS:
        case ID_FILE_PRINT_SETUP: {
            if (m_pPrintInfo == NULL || m_pPrintable == NULL)
                return true;
            CPrintDialog dlg(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                             this);
            dlg.m_pd.hDevMode = m_pPrintInfo->m_pd.hDevMode;
            dlg.m_pd.hDevNames = m_pPrintInfo->m_pd.hDevNames;
            const INT_PTR nResult = m_pPrintable->PpvPrintDialogModal(dlg);
            // The printer chosen becomes the application's, which the refreshed preview starts from.
            if (nResult == IDOK) {
                m_pPrintInfo->m_pd.hDevMode = dlg.m_pd.hDevMode;
                m_pPrintInfo->m_pd.hDevNames = dlg.m_pd.hDevNames;
                if (CWinApp* pApp = AfxGetApp())
                    pApp->SelectPrinter(dlg.m_pd.hDevNames, dlg.m_pd.hDevMode);
            }
            // The handles are the print information's, not the dialog object's.
            dlg.m_pd.hDevMode = dlg.m_pd.hDevNames = NULL;
            if (nResult == IDOK) {
                CExtPaintManager::PumpPaintMessagesAll(true, true, true);
                RefreshForPrinter();
            }
            return true;
        }
        case ID_EXT_PPVW_CLOSE:
        case 0xE300: ClosePreview(); return true;
        default:
            if (nID >= ID_EXT_PPVW_LAYOUT_FIRST && nID <= ID_EXT_PPVW_LAYOUT_LAST) {
                SetLayout((int)(nID - ID_EXT_PPVW_LAYOUT_FIRST));
                return true;
            }
            return false;
    }
}

BOOL CExtPPVW_HostWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const bool bOurs =
        (nID >= ID_EXT_PPVW_PREV_PAGE && nID <= ID_EXT_PPVW_PRINT_PREVIEW) || (nID >= 0xE300 && nID <= 0xE306)
        || nID == ID_FILE_PRINT_SETUP;
    // Quick print and print preview lie in the ID range but are left to the base class's routing.
    if (bOurs && nID != ID_EXT_PPVW_QUICK_PRINT && nID != ID_EXT_PPVW_PRINT_PREVIEW) {
        if (nCode == (int)CN_UPDATE_COMMAND_UI) {
            CCmdUI* pUI = (CCmdUI*)pExtra;
            bool bEnabled = true, bChecked = false;
            QueryCommandState(nID, bEnabled, bChecked);
            if (pUI != NULL) {
                pUI->Enable(bEnabled);
                pUI->SetCheck(bChecked ? 1 : 0);
            }
            return TRUE;
        }
        if (nCode == CN_COMMAND)
            return ExecuteCommand(nID) ? TRUE : FALSE;
    }
    return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CExtPPVW_HostWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        ClosePreview();
        return TRUE;
    }
    return CScrollView::PreTranslateMessage(pMsg);
}

LRESULT CExtPPVW_HostWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_PAINT: {
            CPaintDC dcPaint(this);
            RECT rc;
            GetClientRect(&rc);
            {
                // The inner block ends the memory context while the paint context is still open
                // and before the scroll bars are synchronised.
                CExtMemoryDC dc(&dcPaint, &rc);
                PaintHost(dc, m_pPrintable != NULL);
            }
            m_nNcsbLife |= ENCSB_LIFE_PAINTED;
            NcsbSyncBars();
            return 0;
        }
        case WM_CREATE: {
            LRESULT lResult = CExtNCSB<CExtANCSB<CScrollView>>::WindowProc(message, wParam, lParam);
            if (lResult == -1)
                return lResult;
            // Themed scroll bars, light unless the background is a dialog's.
            NcsbCreateContainers();
            for (bool bHorz : {true, false})
                if (CExtScrollBar* pBar = NcsbGetBar(bHorz)) {
                    if ((m_nHostOptions & HOST_DIALOG_BKGND) != 0)
                        pBar->m_nLookOptions &= ~CExtScrollBar::ESBL_LIGHT;
                    else
                        pBar->m_nLookOptions |= CExtScrollBar::ESBL_LIGHT;
                }
            return lResult;
        }
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            RECT rc;
            GetClientRect(&rc);
            CExtMemoryDC dc(CDC::FromHandle((HDC)wParam), &rc);
            PaintHost(dc, m_pPrintable != NULL);
            return 1;
        }
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (m_nViewMode == 3) {
                int nPage = -1;
                POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (HitTestPage(pt, nPage)) {
                    // Clicks on a page cycle through the levels: left goes up and from 14 back to
                    // 0, right goes down and from 0 to 14. Clicks beside the pages do nothing.
                    int nLevel = message == WM_LBUTTONDOWN ? (m_nZoomLevel == 14 ? 0 : m_nZoomLevel + 1)
                                                           : (m_nZoomLevel == 0 ? 14 : m_nZoomLevel - 1);
                    SetLayoutAndZoom(m_nLayout, 3, nLevel);
                }
            }
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && m_nViewMode == 3) {
                POINT pt;
                ::GetCursorPos(&pt);
                ScreenToClient(&pt);
                int nPage = -1;
                HCURSOR h = NULL;
                if (m_nZoomLevel == 14)
                    h = m_hCursorZoomWrap;
                else if (HitTestPage(pt, nPage))
                    h = m_hCursorZoom;
                ::SetCursor(h != NULL ? h : ::LoadCursor(NULL, IDC_ARROW));
                return TRUE;
            }
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            Invalidate();
            // In whole-page mode the bar pages through the document, and the base class must not
            // see the message, as it would scroll by pixels. The thumb position is the page number
            // itself.
            if (m_nViewMode == 2) {
                if (message == WM_HSCROLL || m_pPrintInfo == NULL)
                    return 0;
                switch (LOWORD(wParam)) {
                    case SB_LINEUP:
                    case SB_PAGEUP: GoToPage(m_nCurrentPage - 1, true); break;
                    case SB_LINEDOWN:
                    case SB_PAGEDOWN: GoToPage(m_nCurrentPage + 1, true); break;
                    case SB_THUMBPOSITION:
                    case SB_THUMBTRACK: GoToPage((int)HIWORD(wParam), true); break;
                    case SB_TOP: GoToPage((int)m_pPrintInfo->GetMinPage(), true); break;
                    case SB_BOTTOM: GoToPage((int)m_pPrintInfo->GetMaxPage(), true); break;
                    default: break;
                }
                return 0;
            }
            break;
        case WM_SIZE: {
            // Zoom mode keeps its scale on resizing and just adapts the scroll steps, a page being
            // the client size and a line a tenth of it: 70 pixels for 700. The other modes depend
            // on the client size, so their scales are dropped.
            if (m_nViewMode == 3) {
                m_pageDev = CSize(LOWORD(lParam), HIWORD(lParam));
                m_lineDev = CSize(m_pageDev.cx / 10, m_pageDev.cy / 10);
            } else
                for (PREVIEWPAGE& p : m_pages)
                    p.sizeScale.cx = 0;
            LRESULT lResult = CExtNCSB<CExtANCSB<CScrollView>>::WindowProc(message, wParam, lParam);
            for (int i = 0; i < m_nPagesShown && i < 8; i++)
                if (m_pages[i].sizeScale.cx == 0 && m_dcPrinter.GetSafeHdc() != NULL)
                    ComputePageFitRatio(i);
            if (m_pPrintable != NULL)
                m_pPrintable->UpdatePageScrollBar();
            return lResult;
        }
        case WM_CONTEXTMENU: return 0;
        case WM_MOUSEACTIVATE: {
            const LRESULT lResult = DefWindowProc(message, wParam, lParam);
            if (lResult == MA_NOACTIVATE || lResult == MA_NOACTIVATEANDEAT)
                return lResult;
            // A click makes the host the frame's active view, or, active already, gives it the focus back.
            if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrame())) {
                if (pFrame->GetActiveView() != this)
                    pFrame->SetActiveView(this, TRUE);
                else {
                    HWND hFocus = ::GetFocus();
                    if (hFocus != m_hWnd && !::IsChild(m_hWnd, hFocus))
                        OnActivateView(TRUE, this, this);
                }
            }
            return lResult;
        }
        case WM_IDLEUPDATECMDUI:
        case WM_INITIALUPDATE:
            // The first update also disables the buttons nothing handles.
            if (CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, m_pToolBar))
                if (pBar->GetSafeHwnd() != NULL && (message == WM_INITIALUPDATE || IsWindowVisible()))
                    pBar->OnUpdateCmdUI((CFrameWnd*)this, message == WM_INITIALUPDATE);
            return 0;
        case WM_DESTROY:
            // The window goes with the preview's frame while the preview is
            // open: the printable forgets the host and the container, which
            // delete themselves, instead of keeping pointers to them.
            if (m_pPrintable != NULL && m_pPrintable->m_pWndHost == this) {
                m_pPrintable->m_pWndHost = NULL;
                m_pPrintable->m_nPpvOptions &= ~CExtPPVW_Printable::PPV_OPEN;
                if (CExtPPVW_ContainerWnd* pContainer = m_pPrintable->m_pWndContainer) {
                    m_pPrintable->m_pWndContainer = NULL;
                    pContainer->m_pWndHost = NULL;
                    pContainer->m_nContainerFlags &= ~1;
                }
            }
            if (m_pToolBar != NULL) {
                CWnd* pBar = m_pToolBar;
                // Cleared before the bar is destroyed, so messages sent meanwhile find no bar. The
                // host owns the bar and deletes it here.
                m_pToolBar = NULL;
                if (pBar->GetSafeHwnd() != NULL)
                    pBar->DestroyWindow();
                delete pBar;
            }
            break;
        default: break;
    }
    return CExtNCSB<CExtANCSB<CScrollView>>::WindowProc(message, wParam, lParam);
}

// ---- container ----

CExtPPVW_ContainerWnd::CExtPPVW_ContainerWnd() : m_pWndHost(NULL), m_nContainerFlags(0)
{}

BOOL CExtPPVW_ContainerWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterClassOnce(kContainerClass, CS_HREDRAW | CS_VREDRAW))
        return FALSE;
    cs.lpszClass = kContainerClass;
    return TRUE;
}

// The container deletes itself, so it must be created with new, and no pointer to it may be used
// after its window is destroyed.
void CExtPPVW_ContainerWnd::PostNcDestroy()
{
    delete this;
}

// The host gets what the bars leave over because 0xE900 is passed as the ID of the window to
// stretch, so it must be created with that ID. The rows of the tool bar depend on its width, so
// its buttons are placed after it has been sized.
void CExtPPVW_ContainerWnd::RecalcLayout()
{
    if (m_hWnd == NULL)
        return;
    // The tool bar takes the height of its rows at the top, the host the rest.
    RepositionBars(0, 0xFFFF, 0xE900);
    CExtPPVW_ToolBar* pBar = m_pWndHost != NULL ? DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, m_pWndHost->m_pToolBar) : NULL;
    if (pBar != NULL && pBar->GetSafeHwnd() != NULL && pBar->IsWindowVisible()) {
        // The buttons in the rows of the bar's final size.
        pBar->RecalcPositions();
        pBar->RepositionCtrls();
        pBar->Invalidate();
    }
}

// Offers commands to the host first while bit 1 of the flags is set, so commands sent to the
// container reach the preview. Unhandled ones go the normal way.
BOOL CExtPPVW_ContainerWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if ((m_nContainerFlags & 1) != 0 && m_pWndHost != NULL && m_pWndHost->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CExtPPVW_ContainerWnd::PreTranslateMessage(MSG* pMsg)
{
    // Lets the host see Escape first, also for messages of other windows inside the container. On
    // TRUE it returns at once, as closing may have removed both windows.
    if (m_pWndHost != NULL && m_pWndHost->PreTranslateMessage(pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

void CExtPPVW_ContainerWnd::PaintBackground(CDC& dc)
{
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    RECT rc;
    GetClientRect(&rc);
    if (pPM != NULL && pPM->IsDialogBkgndThemed(this) && pPM->PaintDockerBkgndOrFill(true, dc, this))
        return;
    dc.FillSolidRect(&rc, pPM != NULL ? pPM->GetColor(1000, this) : ::GetSysColor(COLOR_3DFACE));
}

LRESULT CExtPPVW_ContainerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_SETFOCUS:
            if (m_pWndHost != NULL && m_pWndHost->m_hWnd != NULL) {
                m_pWndHost->SetFocus();
                return 0;
            }
            break;
        // Leaves the proposed rectangle unchanged, so the client area covers the whole window and
        // no border is reserved.
        case WM_NCCALCSIZE: return 0;
        case WM_PAINT: {
            CPaintDC dcPaint(this);
            RECT rc;
            GetClientRect(&rc);
            CExtMemoryDC dc(&dcPaint, &rc);
            PaintBackground(dc);
            return 0;
        }
        case WM_PRINT:
        case WM_PRINTCLIENT: PaintBackground(*CDC::FromHandle((HDC)wParam)); return 1;
        case WM_ERASEBKGND: return 1;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // Scroll bar controls notify their parent, and the host looks for them in its own
            // parent, so their messages arrive here and have to be passed down.
            if (m_pWndHost != NULL && m_pWndHost->m_hWnd != NULL)
                return m_pWndHost->SendMessage(message, wParam, lParam);
            break;
        case WM_CREATE:
        case WM_SIZE: {
            // The base class runs first, so the layout is made after it has processed the new
            // window or size.
            LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
            RecalcLayout();
            return lResult;
        }
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
