/*
 * Shows a popup over a rectangle of its owner, shaped by a window region and painted by the owner
 * or as a red marker. Activate turns the rectangle and flags into regions through CalcRegions,
 * creates the window, applies the region, optionally redirects OLE drags, then shows the window
 * and takes the capture. WindowProc buffers the painting and forwards the mouse messages selected
 * by flags to the owner, and a forwarded message closes the popup unless a flag forbids it.
 * Deactivate undoes all of this and ends in ResetState, so one object can be activated again and
 * again.
 */
#include "toolkit/controls/ExtContentExpandWnd.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtContentExpandWnd, CWnd)

// The toolkit's IP address controls would add and remove themselves here; this
// program makes none, so the list stays empty.
class CExtIPAddressCtrl;
CTypedPtrList<CPtrList, CExtIPAddressCtrl*> g_listIPAddressCtrls EXT_GLOBAL_ORDER(EXT_GP_IP_ADDRESS_CTRLS, 0)(10);

EXT_REGISTERED_MESSAGE(CExtContentExpandWnd::g_nMsgPaintItemContent, 41)

namespace {

const TCHAR kClassName[] = _T("Lumbra-ContentExpandWnd");

// An arrow of 11 x 6 cells pointing along the marker line; drawn upside down for the far end.
void AddArrow(CRgn& rgn, int x, int y, bool bVertical, bool bPointDown)
{
    // Each pass adds one row (or column) of 2 * half + 1 cells centred on offset 5. With
    // bPointDown the widths run 11, 9, 7, 5, 3, 1, so the tip is the last row; without it they run
    // the other way.
    for (int i = 0; i < 6; i++) {
        int half = bPointDown ? 5 - i : i; // rows narrow towards the line
        RECT r;
        if (bVertical)
            ::SetRect(&r, x + 5 - half, y + i, x + 6 + half, y + i + 1);
        else
            ::SetRect(&r, x + i, y + 5 - half, x + i + 1, y + 6 + half);
        CRgn piece;
        piece.CreateRectRgnIndirect(&r);
        // The target region is created only when there is something to add. CalcRegions relies on
        // this: a null outline handle means that nothing was drawn.
        if (rgn.GetSafeHandle() == NULL) {
            rgn.CreateRectRgn(0, 0, 0, 0);
        }
        rgn.CombineRgn(&rgn, &piece, RGN_OR);
    }
}

// Merges hPiece into rgn and takes ownership of it: the handle is deleted here, so callers can
// pass a freshly created region and must not use it afterwards. A null piece is ignored, which
// covers a failed creation.
void AddPiece(CRgn& rgn, HRGN hPiece)
{
    if (hPiece == NULL)
        return;
    if (rgn.GetSafeHandle() == NULL)
        rgn.CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn((HRGN)rgn.GetSafeHandle(), (HRGN)rgn.GetSafeHandle(), hPiece, RGN_OR);
    ::DeleteObject(hPiece);
}

// A 4 x 4 dot.
void AddDot(CRgn& rgn, int x, int y)
{
    AddPiece(rgn, ::CreateEllipticRgn(x, y, x + 4, y + 4));
}

// The shadow pieces: each edge's strip begins with a step, the bottom strip
// runs on under the corner.
const UINT kShadowStep[4 * 4] = {
    0, 0, 0, 1, //
    0, 0, 1, 1, //
    0, 1, 1, 1, //
    1, 1, 1, 1,
};

// The glyph's region is moved to (x, y) before AddPiece takes it over. If no region can be
// generated, rgn stays as it was.
void AddGlyph(CRgn& rgn, const GlyphPattern_t& glyph, int x, int y)
{
    HRGN hRgn = NULL;
    if (!glyph.GenerateRegion(hRgn))
        return;
    ::OffsetRgn(hRgn, x, y);
    AddPiece(rgn, hRgn);
}

// For content at (12,12)-(112,52) the right edge gets the step at (112,16) and a strip
// (112,20)-(116,52); the bottom edge gets the step at (16,52) and a strip (20,52)-(116,56), which
// also fills the outer corner. A side of 8 pixels or less gets its step but no strip, since
// nothing would be left after the 4 pixel gap and the 4 pixel step.
void AddShadow(CRgn& rgn, const RECT& rcContent)
{
    const int cx = rcContent.right - rcContent.left, cy = rcContent.bottom - rcContent.top;
    // The step is its own mirror across the diagonal: it serves both edges.
    const GlyphPattern_t step(4, 4, 2, kShadowStep);
    // Right edge: the step below the top, then the strip.
    AddGlyph(rgn, step, rcContent.right, rcContent.top + 4);
    if (cy > 8)
        AddPiece(rgn, ::CreateRectRgn(rcContent.right, rcContent.top + 8, rcContent.right + 4, rcContent.bottom));
    // Bottom edge: the step right of the left edge, then the strip to the outer corner.
    AddGlyph(rgn, step, rcContent.left + 4, rcContent.bottom);
    if (cx > 8)
        AddPiece(rgn, ::CreateRectRgn(rcContent.left + 8, rcContent.bottom, rcContent.right + 4, rcContent.bottom + 4));
}

} // namespace

// Registers at once, so pWndRegister must already have its window. pTarget is borrowed: it is
// stored and never deleted here, so it has to outlive the registration.
CExtRedirectOleDropTarget::CExtRedirectOleDropTarget(COleDropTarget* pTarget, CWnd* pWndReport, CWnd* pWndRegister)
    : m_pTarget(pTarget), m_pWndReport(pWndReport), m_pWndRegister(pWndRegister)
{
    Register(pWndRegister);
}

// Like the other handlers, this one swaps only the window. The point is passed on unchanged, so it
// stays in client coordinates of the registered window even when another window is reported.
DROPEFFECT CExtRedirectOleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                                  CPoint point)
{
    return m_pTarget->OnDragEnter(Reported(pWnd), pDataObject, dwKeyState, point);
}

DROPEFFECT CExtRedirectOleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                                 CPoint point)
{
    return m_pTarget->OnDragOver(Reported(pWnd), pDataObject, dwKeyState, point);
}

BOOL CExtRedirectOleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    return m_pTarget->OnDrop(Reported(pWnd), pDataObject, dropEffect, point);
}

DROPEFFECT CExtRedirectOleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                               DROPEFFECT dropList, CPoint point)
{
    return m_pTarget->OnDropEx(Reported(pWnd), pDataObject, dropDefault, dropList, point);
}

void CExtRedirectOleDropTarget::OnDragLeave(CWnd* pWnd)
{
    m_pTarget->OnDragLeave(Reported(pWnd));
}

DROPEFFECT CExtRedirectOleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    return m_pTarget->OnDragScroll(Reported(pWnd), dwKeyState, point);
}

// m_pDropTarget must be null before ResetState runs, because ResetState calls RevokeDropTarget,
// which would revoke and delete whatever the pointer holds.
CExtContentExpandWnd::CExtContentExpandWnd() : m_hFont(NULL), m_pDropTarget(NULL)
{
    ResetState();
    InstallBridge(true);
}

CExtContentExpandWnd::~CExtContentExpandWnd()
{
    // Closing the window here, while the object is still of this class, lets the messages of its
    // destruction reach this WindowProc; in the base destructor the override would no longer be
    // called.
    UninstallBridge();
    if (m_hWnd != NULL)
        Deactivate();
}

void CExtContentExpandWnd::RevokeDropTarget()
{
    // The member is cleared before the target is revoked and deleted, so the repeated calls from
    // Deactivate, WM_DESTROY and ResetState find null and do nothing. Revoke has to come before
    // delete, as OLE holds the target while it is registered.
    CExtRedirectOleDropTarget* pTarget = m_pDropTarget;
    m_pDropTarget = NULL;
    if (pTarget == NULL)
        return;
    pTarget->Revoke();
    delete pTarget;
}

void CExtContentExpandWnd::ResetState()
{
    m_nStateFlags = 0;
    m_hFont = NULL;
    RevokeDropTarget();
    ::SetRectEmpty(&m_rcWindow);
    ::SetRectEmpty(&m_rcContent);
    m_pWndOwner = NULL;
    m_dwExpandFlags = ECWAF_DEFAULT;
    m_rgnOutline.DeleteObject();
    m_rgnWindow.DeleteObject();
    m_rgnContent.DeleteObject();
    m_brushOutline.DeleteObject();
}

bool CExtContentExpandWnd::RegisterWndClass()
{
    // The flag saves the lookup on later calls. A class found under this name is accepted as it
    // is, and a failed registration leaves the flag false, so the next call tries again.
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return true;
    WNDCLASS wc = {};
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (::GetClassInfo(hInst, kClassName, &wc)) {
        s_bRegistered = true;
        return true;
    }
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    // DefWindowProc is enough for the class, because MFC subclasses each window it creates and
    // routes its messages to WindowProc.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kClassName;
    s_bRegistered = ::RegisterClass(&wc) != 0;
    return s_bRegistered;
}

BOOL CExtContentExpandWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterWndClass())
        return FALSE;
    cs.lpszClass = kClassName;
    return CWnd::PreCreateWindow(cs);
}

void CExtContentExpandWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Activate sets bit 0x01 before it creates the window and applies the region itself
    // afterwards, so this branch serves only windows attached in another way. A successful
    // SetWindowRgn hands the region to the system, hence the detached copy: m_rgnWindow stays
    // usable.
    if ((m_nStateFlags & 0x01) == 0 && m_rgnWindow.GetSafeHandle() != NULL) {
        CRgn rgn;
        rgn.CreateRectRgn(0, 0, 0, 0);
        rgn.CopyRgn(&m_rgnWindow);
        if (::SetWindowRgn(m_hWnd, (HRGN)rgn.Detach(), FALSE) == 0)
            AfxThrowResourceException();
    }
}

// Places 4 pixel dots every 8 pixels along the chosen edges of rc. For a rectangle of 104 x 44 at
// the origin the top dots start at x = 4, 12, ... 100, and the side dots at y = 2, 10, ... 34,
// since 44 % 8 / 2 is 2. When rc is only 4 pixels thick the opposite edge is skipped, as its dots
// would coincide with the first ones.
void CExtContentExpandWnd::AddDots(CRgn& rgn, const RECT& rc, bool bHorzEdges, bool bVertEdges)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (2 * w + 2 * h <= 6)
        return;
    if (bHorzEdges)
        for (int x = rc.left + 4; x + 4 <= rc.right; x += 8) {
            AddDot(rgn, x, rc.top);
            if (h > 4)
                AddDot(rgn, x, rc.bottom - 4);
        }
    if (bVertEdges)
        for (int y = rc.top + (h % 8) / 2; y + 4 <= rc.bottom; y += 8) {
            AddDot(rgn, rc.left, y);
            if (w > 4)
                AddDot(rgn, rc.right - 4, y);
        }
}

// Expects m_rcWindow to hold the item in screen coordinates and grows it to make room for the
// decoration; the regions and m_rcContent are relative to the window's top left corner. A 100 x 40
// item at (200,300) with arrows gives the window (188,288)-(312,352) and the content
// (12,12)-(112,52). Calling it twice without setting m_rcWindow anew would add the margin twice.
bool CExtContentExpandWnd::CalcRegions()
{
    m_rgnOutline.DeleteObject();
    m_rgnWindow.DeleteObject();
    m_rgnContent.DeleteObject();
    m_rcContent = m_rcWindow;
    ::OffsetRect(&m_rcContent, -m_rcContent.left, -m_rcContent.top);
    m_nStateFlags &= ~0x02;
    if ((m_dwExpandFlags & ECWAF_DRAW_ITEM) != 0) {
        if ((m_dwExpandFlags & ECWAF_DRAW_RED_ARROWS) != 0) {
            ::InflateRect(&m_rcWindow, 12, 12);
            ::OffsetRect(&m_rcContent, 12, 12);
            AddShadow(m_rgnOutline, m_rcContent);
        }
        if ((m_dwExpandFlags & ECWAF_DRAW_RED_DOTS) != 0) {
            // The 12 pixel margin of the shadow already has room for the dots, so the window grows
            // by 2 only when there is no shadow.
            if ((m_dwExpandFlags & ECWAF_DRAW_RED_ARROWS) == 0) {
                ::InflateRect(&m_rcWindow, 2, 2);
                ::OffsetRect(&m_rcContent, 2, 2);
            }
            RECT rcDots = m_rcContent;
            ::InflateRect(&rcDots, 2, 2);
            AddDots(m_rgnOutline, rcDots, true, true);
        }
        m_rgnContent.CreateRectRgnIndirect(&m_rcContent);
        m_rgnWindow.CreateRectRgn(0, 0, 0, 0);
        if (m_rgnOutline.GetSafeHandle() != NULL)
            m_rgnWindow.CombineRgn(&m_rgnOutline, &m_rgnContent, RGN_OR);
        else
            m_rgnWindow.CopyRgn(&m_rgnContent);
        // XOR cuts the content out of the window region. The dots reach 2 pixels into the content,
        // and that half is cut out with it, so the outline is added again to make the dots whole.
        if ((m_dwExpandFlags & ECWAF_NO_CONTENT) != 0) {
            m_rgnWindow.CombineRgn(&m_rgnWindow, &m_rgnContent, RGN_XOR);
            if (m_rgnOutline.GetSafeHandle() != NULL)
                m_rgnWindow.CombineRgn(&m_rgnWindow, &m_rgnOutline, RGN_OR);
        }
        return true;
    }
    // Marker.
    const bool bVertical = m_rcWindow.right == m_rcWindow.left;
    if (bVertical)
        m_nStateFlags |= 0x02;
    if ((m_dwExpandFlags & ECWAF_DRAW_RED_ARROWS) != 0) {
        if (bVertical) {
            ::InflateRect(&m_rcWindow, 6, 12);
            // A vertical line from y = 100 to 160 becomes a window 12 wide and 84 high. The arrows
            // take rows 0 to 5 and 78 to 83, which leaves 6 pixels between each tip and the end of
            // the line.
            const int cy = m_rcWindow.bottom - m_rcWindow.top;
            AddArrow(m_rgnOutline, 0, 0, true, true);       // top arrow pointing down at the line
            AddArrow(m_rgnOutline, 0, cy - 6, true, false); // bottom arrow pointing up
        } else {
            ::InflateRect(&m_rcWindow, 12, 6);
            const int cx = m_rcWindow.right - m_rcWindow.left;
            AddArrow(m_rgnOutline, 0, 0, false, true);
            AddArrow(m_rgnOutline, cx - 6, 0, false, false);
        }
    }
    if ((m_dwExpandFlags & ECWAF_DRAW_RED_DOTS) != 0) {
        // Without arrows the dots run the marker's whole length on a band 1 pixel
        // before and 2 pixels after the line; with arrows they stay between them.
        const bool bArrows = (m_dwExpandFlags & ECWAF_DRAW_RED_ARROWS) != 0;
        if (!bArrows) {
            if (bVertical) {
                m_rcWindow.left -= 1;
                m_rcWindow.right += 2;
            } else {
                m_rcWindow.top -= 1;
                m_rcWindow.bottom += 2;
            }
        }
        const int cx = m_rcWindow.right - m_rcWindow.left, cy = m_rcWindow.bottom - m_rcWindow.top;
        const int nEnd = bArrows ? 12 : 0;
        if (bVertical)
            AddDots(m_rgnOutline, RECT{cx / 2 - 2, nEnd, cx / 2 + 2, cy - nEnd}, false, true);
        else
            AddDots(m_rgnOutline, RECT{nEnd, cy / 2 - 2, cx - nEnd, cy / 2 + 2}, true, false);
    }
    // With neither arrows nor dots the outline is still created, empty, because CopyRgn needs a
    // source region.
    if (m_rgnOutline.GetSafeHandle() == NULL)
        m_rgnOutline.CreateRectRgn(0, 0, 0, 0);
    m_rgnWindow.CreateRectRgn(0, 0, 0, 0);
    m_rgnWindow.CopyRgn(&m_rgnOutline);
    return true;
}

// rcItem is in client coordinates of the owner, which must already have a window. A popup that is
// still open is closed first, even if the call then fails for lack of an owner. False means that
// nothing is shown; a failure to set the region throws after cleaning up.
bool CExtContentExpandWnd::Activate(const RECT& rcItem, CWnd* pWndOwner, DWORD dwFlags,
                                    COleDropTarget* pRedirectTarget, CWnd* pWndReport)
{
    if (!RegisterWndClass())
        return false;
    if (m_hWnd != NULL || m_pWndOwner != NULL)
        Deactivate();
    if (pWndOwner == NULL || pWndOwner->GetSafeHwnd() == NULL)
        return false;
    m_nStateFlags |= 0x01;
    m_pWndOwner = pWndOwner;
    m_dwExpandFlags = dwFlags;
    m_rcWindow = rcItem;
    pWndOwner->ClientToScreen(&m_rcWindow);
    CalcRegions();
    DWORD dwExStyle = WS_EX_TOPMOST;
    if ((dwFlags & ECWAF_TRANSPARENT_WND) != 0)
        dwExStyle |= WS_EX_TRANSPARENT;
    if (!CreateEx(dwExStyle, kClassName, _T(""), WS_POPUP, m_rcWindow.left, m_rcWindow.top,
                  m_rcWindow.right - m_rcWindow.left, m_rcWindow.bottom - m_rcWindow.top, pWndOwner->GetSafeHwnd(),
                  NULL)) {
        Deactivate();
        return false;
    }
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    rgn.CopyRgn(&m_rgnWindow);
    if (::SetWindowRgn(m_hWnd, (HRGN)rgn.Detach(), FALSE) == 0) {
        Deactivate();
        AfxThrowResourceException();
    }
    // The drop target registers itself on this window in its constructor, so it can be made only
    // after CreateEx. The window is shown after its region is set, so it never appears as a full
    // rectangle, and without activation, so the owner keeps the focus.
    if (pRedirectTarget != NULL)
        m_pDropTarget = new CExtRedirectOleDropTarget(pRedirectTarget, pWndReport, this);
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if ((dwFlags & ECWAF_NO_CAPTURE) == 0)
        CExtMouseCaptureSink::SetCapture(m_hWnd);
    return true;
}

// The owner, the flags and the window handle are needed for the steps here, so ResetState comes
// last. The drop target is revoked before DestroyWindow, while the handle it is registered on is
// still valid. Calling this on a closed popup only resets the state.
void CExtContentExpandWnd::Deactivate()
{
    if (m_hWnd != NULL) {
        if ((m_dwExpandFlags & ECWAF_REDIRECT_AND_HANDLE) != 0 && m_pWndOwner != NULL
            && ::IsWindow(m_pWndOwner->GetSafeHwnd()))
            m_pWndOwner->Invalidate(TRUE);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RevokeDropTarget();
        DestroyWindow();
    }
    ResetState();
}

void CExtContentExpandWnd::PaintContent(CDC& dc)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if ((m_dwExpandFlags & ECWAF_DRAW_ITEM) != 0 && (m_dwExpandFlags & ECWAF_NO_CONTENT) == 0) {
        LRESULT lPainted = 0;
        // The owner answers nonzero when it has painted the item. On zero, or when it is not asked
        // because the rectangle is empty or clipped away, the whole client area is filled with the
        // face colour. The structure lives on the stack and is valid only during the call.
        if (!::IsRectEmpty(&m_rcContent) && dc.RectVisible(&m_rcContent) && m_pWndOwner != NULL) {
            PAINT_ITEM_CONTENT_DATA data = {&dc, m_rcContent};
            lPainted = m_pWndOwner->SendMessage(g_nMsgPaintItemContent, (WPARAM)&data, 0);
        }
        if (lPainted == 0) {
            RECT rc;
            GetClientRect(&rc);
            dc.FillSolidRect(&rc, pPM != NULL ? pPM->GetColor(COLOR_3DFACE, this) : ::GetSysColor(COLOR_3DFACE));
        }
    }
    // The outline comes after the content, so that the dots that reach into the item stay visible.
    // The brush is kept until ResetState.
    if (m_rgnOutline.GetSafeHandle() != NULL) {
        if (m_brushOutline.GetSafeHandle() == NULL)
            m_brushOutline.CreateSolidBrush(RGB(255, 0, 0));
        dc.FillRgn(&m_rgnOutline, &m_brushOutline);
    }
}

LRESULT CExtContentExpandWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Covers destruction that does not pass through Deactivate, such as the system destroying this
    // owned popup together with its owner.
    if (message == WM_DESTROY)
        RevokeDropTarget();
    switch (message) {
        // Leaves no non-client area, so client and window coordinates are the same. The same
        // regions can therefore shape the window and be filled in PaintContent.
        case WM_NCCALCSIZE: return 0;
        case WM_ERASEBKGND: return TRUE;
        // Every point counts as client area, so the mouse arrives as the client messages that the
        // forwarding switch below tests for.
        case WM_NCHITTEST: return HTCLIENT;
        case WM_SETFONT:
            m_hFont = (HFONT)wParam;
            if (lParam != 0)
                Invalidate(TRUE);
            return 0;
        case WM_GETFONT: return (LRESULT)m_hFont;
        case WM_PAINT: {
            // The paint DC is made before the flags are tested, because it validates the update
            // region; returning without it would bring WM_PAINT again and again.
            CPaintDC dcPaint(this);
            if (m_dwExpandFlags == 0)
                return 0;
            RECT rc;
            GetClientRect(&rc);
            const bool bScreen = (m_dwExpandFlags & ECWAF_DRAW_SOURCE) != 0;
            CExtMemoryDC dc(&dcPaint, &rc, bScreen ? CExtMemoryDC::MDCOPT_TO_MEMORY : CExtMemoryDC::MDCOPT_DEFAULT);
            if (bScreen) {
                // What the screen shows under the window.
                RECT rcScreen = rc;
                ::MapWindowPoints(m_hWnd, NULL, (POINT*)&rcScreen, 2);
                HDC hScreen = ::GetDC(NULL);
                dc.BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, CDC::FromHandle(hScreen),
                          rcScreen.left, rcScreen.top, SRCCOPY);
                ::ReleaseDC(NULL, hScreen);
            }
            PaintContent(dc);
            return 0;
        }
        default: break;
    }
    if (m_pWndOwner == NULL)
        return CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_MOUSEACTIVATE && (m_dwExpandFlags & ECWAF_MA_CODE) != 0) {
        // Bits 24 to 26 hold the answer, of which 1 to 4 are the system's MA_ codes. 0x3000000
        // together with ECWAF_MA_CODE gives 3, MA_NOACTIVATE; 0 and 5 to 7 fall through to the
        // default handling.
        int nCode = (int)((m_dwExpandFlags >> 24) & 7);
        if (nCode >= 1 && nCode <= 4)
            return nCode;
    }
    DWORD dwPass = 0;
    switch (message) {
        case WM_LBUTTONDOWN: dwPass = ECWAF_PASS_WM_LBUTTONDOWN; break;
        case WM_MBUTTONDOWN: dwPass = ECWAF_PASS_WM_MBUTTONDOWN; break;
        case WM_RBUTTONDOWN: dwPass = ECWAF_PASS_WM_RBUTTONDOWN; break;
        case WM_MOUSEWHEEL: dwPass = ECWAF_PASS_WM_MOUSEWHEEL; break;
        case WM_MOUSEMOVE: dwPass = ECWAF_PASS_WM_MOUSEMOVE; break;
        case WM_LBUTTONUP: dwPass = ECWAF_PASS_WM_LBUTTONUP; break;
        case WM_MBUTTONUP: dwPass = ECWAF_PASS_WM_MBUTTONUP; break;
        case WM_RBUTTONUP: dwPass = ECWAF_PASS_WM_RBUTTONUP; break;
        case WM_LBUTTONDBLCLK: dwPass = ECWAF_PASS_WM_LBUTTONDBLCLK; break;
        case WM_MBUTTONDBLCLK: dwPass = ECWAF_PASS_WM_MBUTTONDBLCLK; break;
        case WM_RBUTTONDBLCLK: dwPass = ECWAF_PASS_WM_RBUTTONDBLCLK; break;
        default: break;
    }
    if (dwPass == 0 || (m_dwExpandFlags & dwPass) == 0)
        return CWnd::WindowProc(message, wParam, lParam);
    // The position is read from the cursor and converted to client coordinates of the owner; the
    // lParam of the original message is not used for it.
    POINT pt;
    ::GetCursorPos(&pt);
    // The owner may close this popup while it handles the message, and ResetState would then
    // overwrite the members, so the owner and flags are copied first. The object itself must
    // survive the call, since Deactivate and m_hWnd are used afterwards.
    CWnd* pOwner = m_pWndOwner;
    const DWORD dwFlags = m_dwExpandFlags;
    pOwner->ScreenToClient(&pt);
    LRESULT lResult = pOwner->SendMessage(message, wParam, MAKELPARAM(pt.x, pt.y));
    if ((dwFlags & ECWAF_REDIRECT_NO_DEACTIVATE) == 0)
        Deactivate();
    // Local processing needs a window, so this flag takes effect only if the popup stayed open,
    // which requires ECWAF_REDIRECT_NO_DEACTIVATE as well.
    if ((dwFlags & ECWAF_HANDLE_MOUSE_ACTIVATE) != 0 && m_hWnd != NULL)
        return CWnd::WindowProc(message, wParam, lParam);
    return (dwFlags & ECWAF_REDIRECT_RETVAL) != 0 ? lResult : 0;
}
