// Views: CView with the printing protocol, and CScrollView.
#include <afxwin.h>

/////////////////////////////////////////////////////////////////////////////
// CPrintInfo

CPrintInfo::CPrintInfo()
    : m_pd(), m_bDirect(FALSE), m_bPreview(FALSE), m_bContinuePrinting(TRUE), m_nCurPage(1), m_nNumPreviewPages(0),
      m_lpUserData(nullptr), m_rectDraw(0, 0, 0, 0), m_nJobNumber(0), m_bDocObject(FALSE), m_dwFlags(0),
      m_nOffsetPage(0)
{
    m_pd.lStructSize = sizeof(PRINTDLG);
    m_pd.Flags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION | PD_RETURNDC;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
}

// Frees whichever of the three handles are still set. A handle given away must be set to null in
// m_pd first, or it would be freed twice.
CPrintInfo::~CPrintInfo()
{
    if (m_pd.hDC != nullptr)
        ::DeleteDC(m_pd.hDC);
    // Printer settings not handed to the application are ours.
    if (m_pd.hDevMode != nullptr)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != nullptr)
        ::GlobalFree(m_pd.hDevNames);
}

/////////////////////////////////////////////////////////////////////////////
// CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(nullptr)
{}

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1));
    // A bordered view gets the sunken edge instead.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

// The create context arrives through lpCreateParams. A view created without one, or without a
// document in it, is not attached to a document here.
int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

// The frame has to drop its pointer to this view before the window is gone, because PostNcDestroy
// then deletes the object. For the same reason views must be allocated with new.
void CView::OnDestroy()
{
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(GetParentFrame());
    if (pFrame != nullptr && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    delete this;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// OnPrepareDC gets no CPrintInfo here, which is how an override tells drawing on the screen from
// printing.
void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    // A click makes this the frame's active view.
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(GetParentFrame());
    if (pFrame != nullptr && pFrame->GetActiveView() != this)
        pFrame->SetActiveView(this);
    return nResult;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

BOOL CView::IsSelected(const CObject*) const
{
    return FALSE;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

// A view that reports a change is expected to be left out of the round of updates. A null sender,
// as from OnInitialUpdate, passes the check.
void CView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    ASSERT(pSender != this);
    UNUSED(pSender);
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (bActivate && pActivateView == this && m_hWnd != nullptr) {
        // The focus goes to the view unless it is inside it already.
        HWND hWndFocus = ::GetFocus();
        if (hWndFocus != m_hWnd && !::IsChild(m_hWnd, hWndFocus))
            ::SetFocus(m_hWnd);
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*)
{}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // Without a known page count only the first page is printed.
    if (pInfo != nullptr)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

// Leaves a printer DC in m_pd.hDC and returns TRUE, or returns FALSE. Direct printing creates the
// DC from the command line's printer or the application's; otherwise the print dialog supplies it
// because of PD_RETURNDC. A DC from an earlier call is deleted first. A missing DC brings a
// message, while FALSE from PrintDlg, which is also what cancelling gives, returns quietly.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    if (pInfo->m_pd.hDC != nullptr) {
        ::DeleteDC(pInfo->m_pd.hDC);
        pInfo->m_pd.hDC = nullptr;
    }
    if (pInfo->m_bDirect) {
        // The printer of "print to" on the command line, else the chosen or default one.
        CCommandLineInfo* pCmdInfo = pApp != nullptr ? pApp->m_pCmdInfo : nullptr;
        if (pCmdInfo != nullptr && pCmdInfo->m_nShellCommand == CCommandLineInfo::FilePrintTo) {
            pInfo->m_pd.hDC =
                ::CreateDC((LPCTSTR)pCmdInfo->m_strDriverName, (LPCTSTR)pCmdInfo->m_strPrinterName, nullptr, nullptr);
        } else if (pApp != nullptr) {
            pInfo->m_pd.hDC = pApp->CreatePrinterDC();
        }
        if (pInfo->m_pd.hDC == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
            return FALSE;
        }
    } else {
        PRINTDLG& pd = pInfo->m_pd;
        pd.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
        pd.Flags |= PD_RETURNDC;
        if (pd.nMinPage > pd.nMaxPage)
            pd.nMaxPage = pd.nMinPage;
        if (pApp != nullptr && pApp->m_hDevNames != nullptr) {
            // Start from the application's printer (copies: the dialog owns these).
            auto copy = [](HGLOBAL h) -> HGLOBAL {
                SIZE_T n = ::GlobalSize(h);
                HGLOBAL hNew = ::GlobalAlloc(GMEM_MOVEABLE, n);
                if (hNew != nullptr) {
                    memcpy(::GlobalLock(hNew), ::GlobalLock(h), n);
                    ::GlobalUnlock(hNew);
                    ::GlobalUnlock(h);
                }
                return hNew;
            };
            pd.hDevNames = copy(pApp->m_hDevNames);
            if (pApp->m_hDevMode != nullptr)
                pd.hDevMode = copy(pApp->m_hDevMode);
        }
        if (!::PrintDlg(&pd))
            return FALSE;
        if (pApp != nullptr) {
            // The application takes over both handles, which the dialog may have replaced, so they
            // are cleared to keep ~CPrintInfo from freeing them. Without an application object
            // they stay in pd and the destructor frees them.
            pApp->SelectPrinter(pd.hDevNames, pd.hDevMode, TRUE);
            pd.hDevNames = nullptr;
            pd.hDevMode = nullptr;
        }
        if (pd.hDC == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
            return FALSE;
        }
    }
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*)
{}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*)
{}

// Prints to a DC that the caller owns. OnEndPrinting is called on both ways out, after a failed
// StartDoc too, so whatever OnBeginPrinting allocated can be released there. Returns FALSE when
// StartDoc, StartPage or EndPage fails; stopping through m_bContinuePrinting counts as success.
BOOL CView::PrintOnDC(CDC* pDC, CPrintInfo* pInfo, LPCTSTR lpszDocName)
{
    HDC hDC = pDC->m_hDC;
    OnBeginPrinting(pDC, pInfo);

    DOCINFO di = {};
    di.cbSize = sizeof(di);
    di.lpszDocName = lpszDocName;
    if (::StartDoc(hDC, &di) <= 0) {
        OnEndPrinting(pDC, pInfo);
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return FALSE;
    }

    UINT nStartPage = pInfo->GetFromPage();
    UINT nEndPage = pInfo->GetToPage();
    if (nStartPage < pInfo->GetMinPage())
        nStartPage = pInfo->GetMinPage();
    if (nStartPage > pInfo->GetMaxPage())
        nStartPage = pInfo->GetMaxPage();
    if (nEndPage < pInfo->GetMinPage())
        nEndPage = pInfo->GetMinPage();
    if (nEndPage > pInfo->GetMaxPage())
        nEndPage = pInfo->GetMaxPage();
    // A range given backwards prints backwards. nEndPage moves one step past the last page and the
    // loop compares with !=, which serves both directions: 2 to 4 has step 1 and stops at 5, while
    // 5 to 3 has step -1, prints 5, 4, 3 and stops at 2.
    int nStep = nEndPage >= nStartPage ? 1 : -1;
    nEndPage = (UINT)((int)nEndPage + nStep);

    BOOL bError = FALSE;
    for (pInfo->m_nCurPage = nStartPage; pInfo->m_nCurPage != nEndPage;
         pInfo->m_nCurPage = (UINT)((int)pInfo->m_nCurPage + nStep)) {
        OnPrepareDC(pDC, pInfo);
        // With a last page of 0xFFFF this test ends the loop: CView::OnPrepareDC lets page 1
        // through and clears the flag on page 2. The test stands before StartPage, so no empty
        // page comes out.
        if (!pInfo->m_bContinuePrinting)
            break;
        if (::StartPage(hDC) <= 0) {
            bError = TRUE;
            break;
        }
        // StartPage resets the DC: prepare it again, then draw.
        OnPrepareDC(pDC, pInfo);
        // The printable area in device units, then turned into logical units by the mapping mode
        // in force, so OnPrepareDC has to come first. The RECT is passed as its two corner points.
        pInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(hDC, HORZRES), ::GetDeviceCaps(hDC, VERTRES));
        ::DPtoLP(hDC, reinterpret_cast<LPPOINT>(&pInfo->m_rectDraw), 2);
        OnPrint(pDC, pInfo);
        if (::EndPage(hDC) <= 0) {
            bError = TRUE;
            break;
        }
    }
    if (bError)
        ::AbortDoc(hDC);
    else
        ::EndDoc(hDC);
    OnEndPrinting(pDC, pInfo);
    return !bError;
}

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    // The command that came: print-direct skips the dialog.
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;
    if (!OnPreparePrinting(&printInfo))
        return;
    if (printInfo.m_pd.hDC == nullptr)
        return;
    CString strTitle = m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
    CDC dcPrint;
    // dcPrint borrows the DC that printInfo owns. Without the Detach at the end, both destructors
    // would delete the same DC.
    dcPrint.Attach(printInfo.m_pd.hDC);
    dcPrint.m_bPrinting = TRUE;
    PrintOnDC(&dcPrint, &printInfo, (LPCTSTR)strTitle);
    dcPrint.Detach(); // deleted with printInfo
}

/////////////////////////////////////////////////////////////////////////////
// CScrollView

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() : m_nMapMode(MM_TEXT), m_totalLog(0, 0), m_totalDev(0, 0), m_pageDev(0, 0), m_lineDev(0, 0)
{}

CScrollView::~CScrollView()
{}

// Takes logical sizes and keeps them in device units as well, since scroll bars and ScrollWindow
// work in those. The toDev helper uses abs because y points up in the metric modes, where a
// positive height becomes a negative device distance. A zero page size becomes a tenth of the
// total and a zero line size a tenth of the page, so the page is settled first: in MM_TEXT a total
// height of 2000 gives 200 and 20.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Logical to device units through a screen DC in the mapping mode.
    HDC hDC = ::GetDC(nullptr);
    ::SetMapMode(hDC, nMapMode);
    auto toDev = [hDC](SIZE s) {
        POINT pts[2] = {{0, 0}, {s.cx, s.cy}};
        ::LPtoDP(hDC, pts, 2);
        return CSize(abs(pts[1].x - pts[0].x), abs(pts[1].y - pts[0].y));
    };
    m_totalDev = toDev(sizeTotal);
    m_pageDev = toDev(sizePage);
    m_lineDev = toDev(sizeLine);
    ::ReleaseDC(nullptr, hDC);
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Before the window exists the sizes are just stored; OnSize sets up the bars later.
    if (m_hWnd != nullptr) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

// Changes the frame by the difference between the window the view needs and the one it has, so the
// frame's own borders need not be measured. A view 300 wide that needs 260 gives dx = -40. With
// bShrinkOnly a positive difference becomes 0, so a view that needs 320 keeps its width.
void CScrollView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CWnd* pFrame = GetParentFrame();
    if (m_hWnd == nullptr || pFrame == nullptr)
        return;
    // The window the view needs: the total size as client area, its borders
    // around it, no scroll bars.
    RECT rcIdeal = {0, 0, m_totalDev.cx, m_totalDev.cy};
    ::AdjustWindowRectEx(&rcIdeal, GetStyle() & ~(WS_HSCROLL | WS_VSCROLL), FALSE, GetExStyle());
    RECT rcView;
    ::GetWindowRect(m_hWnd, &rcView);
    int dx = (rcIdeal.right - rcIdeal.left) - (rcView.right - rcView.left);
    int dy = (rcIdeal.bottom - rcIdeal.top) - (rcView.bottom - rcView.top);
    if (bShrinkOnly) {
        dx = min(dx, 0);
        dy = min(dy, 0);
    }
    if (dx == 0 && dy == 0)
        return;
    RECT rcFrame;
    ::GetWindowRect(pFrame->m_hWnd, &rcFrame);
    pFrame->SetWindowPos(nullptr, 0, 0, rcFrame.right - rcFrame.left + dx, rcFrame.bottom - rcFrame.top + dy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

// Converts through a DC with the same mapping mode and no origin offset. In modes whose y axis
// points up, the resulting y is zero or negative.
CPoint CScrollView::GetScrollPosition() const
{
    POINT pt = GetDeviceScrollPosition();
    if (m_nMapMode != MM_TEXT) {
        HDC hDC = ::GetDC(nullptr);
        ::SetMapMode(hDC, m_nMapMode);
        ::DPtoLP(hDC, &pt, 1);
        ::ReleaseDC(nullptr, hDC);
    }
    return CPoint(pt);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo == nullptr) {
        ::SetMapMode(pDC->m_hDC, m_nMapMode);
        // The origin moves against the scroll position: scrolled down by 120 pixels it lies at y =
        // -120, so what is 120 pixels down the document appears at the top of the client area.
        POINT ptOrg = GetDeviceScrollPosition();
        ::SetViewportOrgEx(pDC->m_hDC, -ptOrg.x, -ptOrg.y, nullptr);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

// One bar takes room from the other direction and can make the other necessary. With 17-pixel
// bars, an area of 200 by 100 and a total of 300 by 90, the horizontal bar is needed and leaves 83
// rows for 90, so the vertical one is needed too. SetScrollInfo may show or hide a bar and so
// resize the client area, which leads through OnSize back here; judging from the area without bars
// lets the nested call reach the same answer.
void CScrollView::UpdateBars()
{
    // The page is the client area the bars leave: judged from the area
    // without bars, so that a bar shown before goes once the total fits.
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const DWORD dwStyle = GetStyle();
    if (dwStyle & WS_VSCROLL)
        rc.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (dwStyle & WS_HSCROLL)
        rc.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    bool bHorz = m_totalDev.cx > rc.right - rc.left;
    bool bVert = m_totalDev.cy > rc.bottom - rc.top;
    if (bHorz && !bVert)
        bVert = m_totalDev.cy > rc.bottom - rc.top - ::GetSystemMetrics(SM_CYHSCROLL);
    if (bVert && !bHorz)
        bHorz = m_totalDev.cx > rc.right - rc.left - ::GetSystemMetrics(SM_CXVSCROLL);
    if (bVert)
        rc.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (bHorz)
        rc.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nMin = 0;
    // The range is inclusive, and the furthest position is nMax - nPage + 1, the total minus the
    // client size: a total of 300 and a page of 183 give 299 - 183 + 1 = 117. When the page covers
    // the whole range, the system removes the bar.
    si.nMax = m_totalDev.cx > 0 ? m_totalDev.cx - 1 : 0;
    si.nPage = (UINT)(rc.right - rc.left);
    ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
    si.nMax = m_totalDev.cy > 0 ? m_totalDev.cy - 1 : 0;
    si.nPage = (UINT)(rc.bottom - rc.top);
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

// Takes a logical position and clamps it to the bars' limits after the conversion to device units.
void CScrollView::ScrollToPosition(POINT pt)
{
    if (m_nMapMode != MM_TEXT) {
        HDC hDC = ::GetDC(nullptr);
        ::SetMapMode(hDC, m_nMapMode);
        ::LPtoDP(hDC, &pt, 1);
        ::ReleaseDC(nullptr, hDC);
    }
    int xMax = GetScrollLimit(SB_HORZ), yMax = GetScrollLimit(SB_VERT);
    if (pt.x < 0)
        pt.x = 0;
    else if (pt.x > xMax)
        pt.x = xMax;
    if (pt.y < 0)
        pt.y = 0;
    else if (pt.y > yMax)
        pt.y = yMax;
    // Must be read before SetScrollPos replaces it. ScrollWindow wants the distance the contents
    // move, old minus new: going from 100 to 140 moves them by -40, upwards.
    POINT ptOld = GetDeviceScrollPosition();
    SetScrollPos(SB_HORZ, pt.x);
    SetScrollPos(SB_VERT, pt.y);
    ScrollWindow(ptOld.x - pt.x, ptOld.y - pt.y);
}

// Moves by a distance in device units, kept within the bars' limits, and tells whether the
// position changes. At position 95 with a limit of 100, a step of 10 scrolls by 5 and the next one
// returns FALSE. With bDoScroll FALSE it answers without scrolling.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    int xNew = x + sizeScroll.cx, yNew = y + sizeScroll.cy;
    int xMax = GetScrollLimit(SB_HORZ), yMax = GetScrollLimit(SB_VERT);
    if (xNew < 0)
        xNew = 0;
    else if (xNew > xMax)
        xNew = xMax;
    if (yNew < 0)
        yNew = 0;
    else if (yNew > yMax)
        yNew = yMax;
    if (xNew == x && yNew == y)
        return FALSE;
    if (bDoScroll) {
        ScrollWindow(x - xNew, y - yNew);
        SetScrollPos(SB_HORZ, xNew);
        SetScrollPos(SB_VERT, yNew);
    }
    return TRUE;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // LOBYTE: horizontal code, HIBYTE: vertical code (0xFF: none).
    int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    int xOrig = x, yOrig = y;
    // One helper serves both bars because the horizontal codes have the same values as the
    // vertical ones, SB_LINELEFT being equal to SB_LINEUP. The code 0xFF ends in the default case
    // and leaves its axis alone. A result outside the range is fine here, as OnScrollBy clamps it.
    auto apply = [&](BYTE code, int& pos, int line, int page, int limit) {
        switch (code) {
            case SB_TOP: pos = 0; break;
            case SB_BOTTOM: pos = limit; break;
            case SB_LINEUP: pos -= line; break;
            case SB_LINEDOWN: pos += line; break;
            case SB_PAGEUP: pos -= page; break;
            case SB_PAGEDOWN: pos += page; break;
            case SB_THUMBTRACK: pos = (int)nPos; break;
            default: break;
        }
    };
    apply(LOBYTE(nScrollCode), x, m_lineDev.cx, m_pageDev.cx, GetScrollLimit(SB_HORZ));
    apply(HIBYTE(nScrollCode), y, m_lineDev.cy, m_pageDev.cy, GetScrollLimit(SB_VERT));
    return OnScrollBy(CSize(x - xOrig, y - yOrig), bDoScroll);
}

namespace {

// The thumb position a notification carries (16 bits); the own bar's track
// position when that bar is the one being dragged and holds more. A bar that
// stands in for the view's own (lParam null) leaves the own bar untouched: its
// track position is the old position then.
UINT NotifiedThumbPos(HWND hWnd, int nBar, UINT nPos)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS | SIF_TRACKPOS;
    // With the thumb dragged to 70000 the notification carries the low 16 bits, 4464. The track
    // position ends in the same bits, so 70000 is returned. If the bits differ or GetScrollInfo
    // fails, nPos is used as it came.
    if (::GetScrollInfo(hWnd, nBar, &si) && si.nTrackPos != si.nPos && (UINT)(si.nTrackPos & 0xFFFF) == (nPos & 0xFFFF))
        return (UINT)si.nTrackPos;
    return nPos;
}

} // namespace

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(nSBCode, 0xFF), NotifiedThumbPos(m_hWnd, SB_HORZ, nPos));
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(0xFF, nSBCode), NotifiedThumbPos(m_hWnd, SB_VERT, nPos));
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // A wheel turned forward gives a positive zDelta and scrolls up, hence the minus: 120 becomes
    // -3 lines, which with a line of 20 pixels is a distance of -60.
    int nLines = -zDelta / WHEEL_DELTA * 3;
    return OnScrollBy(CSize(0, nLines * m_lineDev.cy), TRUE);
}
