/*
 * Draws a window's caption and borders through the current paint manager in place of the system
 * and answers the non-client messages that belong to them. NcFramePreWindowProc offers a message
 * to five group handlers before the window's own procedure runs, and NcFramePostWindowProc does
 * the follow-up work afterwards. Both rely on cached hit rectangles, button rectangles, hover and
 * pressed codes and three flag words, so a change of size, theme or style has to drop the matching
 * cache. With the composition caption most messages pass through untouched. Presses on the caption
 * or a border run a drag loop here, and a bridge object reports theme changes.
 */
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtMemoryDC.h"

#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include <afxgdiscope.h>
#include <stdlib.h>

namespace {

// Undocumented messages with which the system draws a themed caption and frame
// over ours.
const UINT WM_NCUAHDRAWCAPTION = 0x00AE;
const UINT WM_NCUAHDRAWFRAME = 0x00AF;

// OnNcHitTest takes the first rectangle that contains the cursor, so the order decides where areas
// overlap. Corners come before sides, or a corner would size one edge only; the sides come before
// the icon and the caption, or the top border could be taken for the caption.
const UINT g_arrCaptionHitOrder[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT, HTTOP,
                                     HTBOTTOM,  HTLEFT,     HTRIGHT,      HTSYSMENU,     HTCAPTION};

// A rectangle with swapped edges counts as empty too, so {10, 0, 5, 20} is treated like {0, 0, 0,
// 0}. The caption code uses an empty button rectangle to mean that there is no such button or that
// the layout is not computed yet.
bool IsEmptyRect(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// The result indexes m_strTexts, so that array needs an entry for each number returned here. A
// code without a text gives -1, which the caller has to test before indexing.
int TextIndexOf(UINT nSC)
{
    switch (nSC) {
        case SC_MINIMIZE: return 0;
        case SC_MAXIMIZE: return 1;
        case SC_RESTORE: return 2;
        case SC_CLOSE: return 3;
        case SC_CONTEXTHELP: return 4;
        default: return -1;
    }
}

// The system's own tracking limits, where the cached record has none.
void FillSystemTrackLimits(MINMAXINFO& mmi)
{
    // A pair counts as missing only when both of its values are 0; a record that already holds a
    // limit in one direction is kept as it is. Maximum and minimum are judged separately.
    if (mmi.ptMaxTrackSize.x == 0 && mmi.ptMaxTrackSize.y == 0) {
        mmi.ptMaxTrackSize.x = ::GetSystemMetrics(SM_CXMAXTRACK);
        mmi.ptMaxTrackSize.y = ::GetSystemMetrics(SM_CYMAXTRACK);
    }
    if (mmi.ptMinTrackSize.x == 0 && mmi.ptMinTrackSize.y == 0) {
        mmi.ptMinTrackSize.x = ::GetSystemMetrics(SM_CXMINTRACK);
        mmi.ptMinTrackSize.y = ::GetSystemMetrics(SM_CYMINTRACK);
    }
}

BOOL CALLBACK UniteMonitor(HMONITOR, HDC, LPRECT pRect, LPARAM lParam)
{
    // The running union travels through lParam. UnionRect ignores an empty rectangle, so the
    // zeroed start value adds nothing: monitors {0, 0, 1920, 1080} and {1920, 0, 3200, 1024} give
    // {0, 0, 3200, 1080}.
    RECT* pUnion = (RECT*)lParam;
    ::UnionRect(pUnion, pUnion, pRect);
    // FALSE would stop the enumeration after the first monitor.
    return TRUE;
}

// The minimum is applied last and wins over a smaller maximum: ClampInt(90, 100, 80) first becomes
// 80 and then 100. An nMax of 0 or less sets no upper limit, so a size record without a maximum
// does not shrink a window to nothing.
int ClampInt(int n, int nMin, int nMax)
{
    if (nMax > 0 && n > nMax)
        n = nMax;
    if (n < nMin)
        n = nMin;
    return n;
}

// Raises the thread and process priority for a drag and restores them.
class DragPriority
{
public:
    // The old priorities are read in the initializer list, before the body raises them, so the
    // destructor puts back what was there. The object must live exactly as long as the drag.
    DragPriority()
        : m_nThread(::GetThreadPriority(::GetCurrentThread())), m_nClass(::GetPriorityClass(::GetCurrentProcess()))
    {
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
        ::SetPriorityClass(::GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    }
    ~DragPriority()
    {
        ::SetThreadPriority(::GetCurrentThread(), m_nThread);
        // GetPriorityClass reports a failure as 0, which is no priority class; in that case there
        // is nothing to put back.
        if (m_nClass != 0)
            ::SetPriorityClass(::GetCurrentProcess(), m_nClass);
    }

private:
    int m_nThread;
    DWORD m_nClass;
};

// The composition functions, bound at run time (absent before Vista).
struct DwmMargins
{
    // The order of the fields has to match the platform's MARGINS structure, left, right, top,
    // bottom. It differs from the order of a RECT, so a RECT cannot be passed in its place.
    int cxLeftWidth, cxRightWidth, cyTopHeight, cyBottomHeight;
};
typedef HRESULT(WINAPI* PFN_DwmExtendFrameIntoClientArea)(HWND, const DwmMargins*);
typedef HRESULT(WINAPI* PFN_DwmSetWindowAttribute)(HWND, DWORD, LPCVOID, DWORD);

// The library is loaded once, on the first call, and stays loaded, so function pointers taken from
// it remain valid. NULL comes back when the library or the function is absent, and the callers
// then leave the composition alone.
FARPROC DwmProc(LPCSTR lpszName)
{
    static HMODULE s_hDwm = ::LoadLibraryA("dwmapi.dll");
    return s_hDwm != NULL ? ::GetProcAddress(s_hDwm, lpszName) : NULL;
}

// Whether the system draws a composed caption of its own. Wine reports a
// composed desktop (as Windows 8 and later do) but has no compositor: the
// caption it would keep is its classic one, so there the frame asks for the
// skin instead.
bool SystemDrawsComposedCaption()
{
    static const bool s_bDraws = ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") == NULL;
    return s_bDraws;
}

bool IsMdiChildWindow(HWND hWnd)
{
    return hWnd != NULL && (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
}

// Border styles of an MDI client inside a skinned frame: no border, at most a client edge.
void FixMdiClientStyles(HWND hWndMdiClient)
{
    if (hWndMdiClient == NULL)
        return;
    DWORD dwStyle = (DWORD)::GetWindowLong(hWndMdiClient, GWL_STYLE);
    // The style is written only when it changes. This runs from the WM_NCCALCSIZE handler, and
    // each SetWindowLong on a style sends style-change messages to the MDI client.
    if ((dwStyle & WS_BORDER) != 0)
        ::SetWindowLong(hWndMdiClient, GWL_STYLE, (LONG)(dwStyle & ~WS_BORDER));
    DWORD dwEx = (DWORD)::GetWindowLong(hWndMdiClient, GWL_EXSTYLE);
    if ((dwEx & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) != 0) {
        // Whichever of the three edges is set, a client edge alone remains: a static edge turns
        // into a client edge, while a client edge on its own gives dwNew equal to dwEx and nothing
        // is written. A client without an edge gets none.
        DWORD dwNew = (dwEx & ~(WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) | WS_EX_CLIENTEDGE;
        if (dwNew != dwEx)
            ::SetWindowLong(hWndMdiClient, GWL_EXSTYLE, (LONG)dwNew);
    }
}

// Makes hWndTo lay out its content again although its size has not changed: it gets a WM_SIZE with
// the current client size of hWndOf. The callers here pass the same window twice.
void SendClientSize(HWND hWndTo, HWND hWndOf)
{
    if (hWndTo == NULL || hWndOf == NULL)
        return;
    RECT rc;
    ::GetClientRect(hWndOf, &rc);
    ::SendMessage(hWndTo, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
}

void PostNcActivate(HWND hWnd, BOOL bActive)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    MSG msg;
    // The loop has no body because taking the messages out is its purpose. Pending frame paints
    // would show the old activation state, and the WM_NCACTIVATE posted next makes a skinned frame
    // paint itself again.
    while (::PeekMessage(&msg, hWnd, WM_NCPAINT, WM_NCPAINT, PM_REMOVE)) {
    }
    ::PostMessage(hWnd, WM_NCACTIVATE, bActive, 0);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtPmBridgeNC

CExtPmBridgeNC::CExtPmBridgeNC(CExtNcFrameImpl* pFrame) : m_pNcFrameImpl(pFrame)
{
    InstallBridge(true);
}

CExtPmBridgeNC::~CExtPmBridgeNC()
{
    UninstallBridge();
}

// NULL once the frame has detached itself by clearing m_pNcFrameImpl, which its destructor and
// ReleaseNcFrameBridge do. OnPaintManagerChanged makes the same test before it uses the frame.
HWND CExtPmBridgeNC::GetBridgeWindow() const
{
    return m_pNcFrameImpl != NULL ? m_pNcFrameImpl->GetNcFrameWindowHandle() : NULL;
}

void CExtPmBridgeNC::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    if (m_pNcFrameImpl == NULL)
        return;
    // The frame is told twice about one change, with false before its skin is reapplied and with
    // true after it.
    m_pNcFrameImpl->OnNcFramePaintManagerChanged(pPM, false);
    HWND hWnd = GetBridgeWindow();
    // While an installation is running the frame only posts itself a registered message.
    // PreFilterRegisteredMessage answers it by calling this method again, so in that case the
    // frame's notifications run a second time and reapplying the skin happens on the later pass.
    if (g_PaintManager.m_nInstallLock != 0) {
        // Inside the theme's installation: rebuild once it has finished.
        if (hWnd != NULL && ::IsWindow(hWnd))
            ::PostMessage(hWnd, CExtNcFrameImpl::GetPaintManagerChangedMessage(), 0, 0);
    } else {
        ReapplyNcSkin();
    }
    CExtPmBridge::OnPaintManagerChanged(pPM);
    m_pNcFrameImpl->OnNcFramePaintManagerChanged(pPM, true);
}

/////////////////////////////////////////////////////////////////////////////
// CExtNcFrameImpl: state and queries

namespace {

// The caption tip follows the cursor the frame works with.
class CNcFrameCaptionTipWnd : public CExtPopupMenuTipWnd
{
public:
    explicit CNcFrameCaptionTipWnd(const CExtNcFrameImpl* pFrame) : m_pFrame(pFrame) {}
    bool GetTipCursorPos(POINT& pt) override { return m_pFrame->GetNcFrameCursorPos(pt); }

private:
    const CExtNcFrameImpl* m_pFrame;
};

} // namespace

// Bits of m_nFrameState: 0x02 the caption is active, 0x04 the window region was handled for the
// skin, 0x40 a region change is running. Bits of m_nLifeFlags: 0x01 the first WM_NCACTIVATE was
// passed on, 0x02 the window is created, 0x04 a command of an MDI child is under way, 0x08 the
// client area was computed. The values -32767 and -1 mark a cursor position and a highlight that
// do not exist yet.
CExtNcFrameImpl::CExtNcFrameImpl()
    : m_bInHitTest(false), m_nFrameState(0), m_dwSavedStyle(0), m_dwSavedExStyle(0), m_nLockCount(0),
      m_nLastCursorHT(0), m_ptLastCursor{-32767, -32767}, m_nLifeFlags(0),
      m_nLastHT((UINT)-1), m_rcExtHighlight{-1, -1, -1, -1}, m_pExtension(NULL),
      m_nOptions(ENCF_SKIN | (SystemDrawsComposedCaption() ? ENCF_DWM_CAPTION : 0) | ENCF_OWN_SIZE_LOOP
                 | ENCF_OWN_MOVE_LOOP),
      m_rcIcon{0, 0, 0, 0}, m_rcText{0, 0, 0, 0}, m_rcHelp{0, 0, 0, 0}, m_rcClose{0, 0, 0, 0}, m_rcMax{0, 0, 0, 0},
      m_rcMin{0, 0, 0, 0}, m_nHoverSC(0), m_nPressedSC(0), m_nRestoreShowCmd(0), m_bInMdiClientSize(false)
{
    memset(&m_MinMaxInfo, 0, sizeof(m_MinMaxInfo));
    m_BridgeNC.m_pNcFrameImpl = this;
    // The tip object belongs to the frame and is deleted in the destructor. It keeps a pointer
    // back to this frame for the cursor position, so it must not outlive it.
    m_pWndCaptionTip = new CNcFrameCaptionTipWnd(this);
    m_pWndCaptionTip->SetShape(CExtPopupMenuTipWnd::ETS_RECTANGLE_NO_ICON);
    m_pWndCaptionTip->SetShadowSize(0);
}

CExtNcFrameImpl::~CExtNcFrameImpl()
{
    // The bridge goes first, so that no theme change reaches a frame that is being taken apart.
    // The tip's window is destroyed before its object is deleted.
    ReleaseNcFrameBridge();
    HideCaptionTip(true);
    delete m_pWndCaptionTip;
    m_pWndCaptionTip = NULL;
    m_BridgeNC.m_pNcFrameImpl = NULL;
    m_mapHtRects.clear();
    m_pExtension = NULL;
}

void CExtNcFrameImpl::ReleaseNcFrameBridge()
{
    m_BridgeNC.UninstallBridge();
    m_BridgeNC.m_pNcFrameImpl = NULL;
}

UINT CExtNcFrameImpl::GetPaintManagerChangedMessage()
{
    // The system gives the same number for the same string to each caller in the session, so a
    // sender that registers this text reaches the frame without sharing code. Changing the string
    // would cut that link.
    static const UINT nMsg =
        ::RegisterWindowMessage(_T("CExtPaintManager::CExtPaintManagerAutoPtr::m_nMsgPaintManagerChanged"));
    return nMsg;
}

EXT_REGISTERED_MESSAGE(CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl, 1)

UINT CExtNcFrameImpl::GetFindNcFrameMessage()
{
    return g_nMsgFindExtNcFrameImpl;
}

// Fallback texts for GetCaptionButtonText when the window's system menu has no entry to take the
// text from. Other codes give NULL, which means no tip.
LPCTSTR CExtNcFrameImpl::GetDefaultButtonText(UINT nSC)
{
    switch (nSC) {
        case SC_MINIMIZE: return _T("Minimize");
        case SC_MAXIMIZE: return _T("Maximize");
        case SC_CLOSE: return _T("Close");
        case SC_RESTORE: return _T("Restore");
        case SC_CONTEXTHELP: return _T("Help");
        default: return NULL;
    }
}

// For a window without a permanent MFC object FromHandle returns a temporary one, which MFC
// discards during idle processing. Use the result within the current message and do not store it.
CWnd* CExtNcFrameImpl::GetNcFrameWindow() const
{
    HWND hWnd = GetNcFrameWindowHandle();
    return hWnd != NULL ? CWnd::FromHandle(hWnd) : NULL;
}

CExtPaintManager* CExtNcFrameImpl::GetNcFramePaintManager() const
{
    return const_cast<CExtPmBridgeNC&>(m_BridgeNC).GetBridgePaintManager();
}

// Calls the platform's plain default procedure and not the one of the window's class, so an MDI
// child or a dialog does not get its class-specific default handling this way. Without a window
// the answer is 0.
LRESULT CExtNcFrameImpl::NcFrameDefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = GetNcFrameWindowHandle();
    return hWnd != NULL ? ::DefWindowProc(hWnd, message, wParam, lParam) : 0;
}

// Needs the skin option, a live window and a paint manager that wants to skin this window. The
// answer can change while the window lives, for instance with the theme or an in-place activation,
// so it is asked anew for each message and not stored.
bool CExtNcFrameImpl::IsNcFrameSkinned() const
{
    if ((m_nOptions & ENCF_SKIN) == 0)
        return false;
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return false;
    // An OLE in-place active frame keeps the platform's frame.
    CFrameWnd* pFrameWnd = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hWnd));
    if (pFrameWnd != NULL && CExtControlBar::IsOleInPlaceActiveFrame(pFrameWnd)) {
        // The region cut for the skin would clip the platform's frame. It is removed once, and
        // clearing bit 0x04 keeps the next queries from doing it again, although this method is
        // const.
        if ((m_nFrameState & 0x04) != 0) {
            ::SetWindowRgn(hWnd, NULL, FALSE);
            const_cast<CExtNcFrameImpl*>(this)->m_nFrameState &= ~0x04;
        }
        return false;
    }
    CExtPaintManager* pPM = GetNcFramePaintManager();
    return pPM != NULL && pPM->NcFrame_IsSkinned(GetNcFrameWindow());
}

bool CExtNcFrameImpl::IsDwmCaption() const
{
    return (m_nOptions & ENCF_DWM_CAPTION) != 0 && CExtPmBridge::IsCompositionEnabled() && IsNcFrameSkinned();
}

bool CExtNcFrameImpl::ExtensionWindowVisible() const
{
    HWND hWndExt = m_pExtension != NULL ? m_pExtension->NcExt_GetWindow() : NULL;
    return hWndExt != NULL && ::IsWindow(hWndExt) && ::IsWindowVisible(hWndExt);
}

bool CExtNcFrameImpl::IsDwmCaptionWithExtension() const
{
    // ExtensionWindowVisible is true only with an extension present, so the call through
    // m_pExtension after it needs no test of its own. Keep this order of the conditions.
    return IsDwmCaption() && ExtensionWindowVisible() && m_pExtension->NcExt_WantsDwmCaption();
}

bool CExtNcFrameImpl::IsNcFrameMdiChild() const
{
    return IsMdiChildWindow(GetNcFrameWindowHandle());
}

// Selects the children whose minimize, maximize and restore go through OnMdiSysCommand. With
// composition on they take the other path, MinimizeMaximizedMdiChild or the default handling.
bool CExtNcFrameImpl::IsMdiChildSkinned() const
{
    return IsNcFrameSkinned() && !CExtPmBridge::IsCompositionEnabled() && IsNcFrameMdiChild();
}

// The MDI client an MDI child lives in, or the one inside a frame.
HWND CExtNcFrameImpl::GetMdiClientOf() const
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return NULL;
    // The parent of an MDI child is the client window itself; for any other window the client is
    // searched for inside it and may be NULL.
    return IsMdiChildWindow(hWnd) ? ::GetParent(hWnd) : FindMdiClientWindow(hWnd);
}

void CExtNcFrameImpl::ApplyDwmAttributes()
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL || !CExtPmBridge::IsCompositionEnabled() || !IsDwmCaptionWithExtension())
        return;
    PFN_DwmSetWindowAttribute pfn = (PFN_DwmSetWindowAttribute)(void (*)())DwmProc("DwmSetWindowAttribute");
    if (pfn == NULL)
        return;
    DWORD dwPolicy = 2; // DWMNCRP_ENABLED
    pfn(hWnd, 2 /* DWMWA_NCRENDERING_POLICY */, &dwPolicy, sizeof(dwPolicy));
    // Without this attribute the composition hides what the window paints into its own non-client
    // area, and the extension drawn by PaintExtensionOnGlass would not show.
    DWORD dwAllow = 1;
    pfn(hWnd, 4 /* DWMWA_ALLOW_NCPAINT */, &dwAllow, sizeof(dwAllow));
}

// Extends the composition frame into the client area by the frame's margins.
void CExtNcFrameImpl::ExtendDwmFrame()
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL || !CExtPmBridge::IsCompositionEnabled())
        return;
    PFN_DwmExtendFrameIntoClientArea pfn =
        (PFN_DwmExtendFrameIntoClientArea)(void (*)())DwmProc("DwmExtendFrameIntoClientArea");
    if (pfn == NULL)
        return;
    RECT rcMargins;
    GetDwmFrameMargins(rcMargins);
    // The values are reordered here: a RECT lists left, top, right, bottom, while the margins want
    // both horizontal values first.
    DwmMargins m = {rcMargins.left, rcMargins.right, rcMargins.top, rcMargins.bottom};
    pfn(hWnd, &m);
}

void CExtNcFrameImpl::RepaintExtensionWindow()
{
    if (ExtensionWindowVisible())
        ::RedrawWindow(m_pExtension->NcExt_GetWindow(), NULL, NULL,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The extension's client drawn into the composition caption band (black is glass).
void CExtNcFrameImpl::PaintExtensionOnGlass()
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL || !ExtensionWindowVisible())
        return;
    RECT rcWnd;
    ::GetWindowRect(hWnd, &rcWnd);
    CExtPaintManager* pPM = GetNcFramePaintManager();
    // The extension is drawn for the skin's caption height but lands in the system's band, so its
    // origin is moved by the difference. With a system caption of 23, a frame of 4 and a skin
    // caption of 25 the origin lies at y = 23 + 4 - 25 = 2.
    int nCaption = pPM != NULL ? pPM->NcFrame_GetCaptionHeight(IsNcFrameActive(), GetNcFrameWindow()) : 0;
    int cx = rcWnd.right - rcWnd.left;
    int cy = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME);
    if (cx <= 0 || cy <= 0)
        return;
    CScopedWindowDC hDC(hWnd, ::GetWindowDC(hWnd));
    if (hDC == NULL)
        return;
    CScopedCreatedDC hMem(::CreateCompatibleDC(hDC));
    CScopedGdiObject<HBITMAP> hBmp(hMem != NULL ? ::CreateCompatibleBitmap(hDC, cx, cy) : NULL);
    if (hBmp == NULL)
        return;
    CScopedSelect bmp(hMem, hBmp);
    // The whole band starts black, so what the extension leaves unpainted remains glass. The
    // drawing origin is shifted for the extension's WM_PRINTCLIENT and set back to 0, 0 before the
    // copy, because BitBlt applies the source's origin as well.
    RECT rcFill = {0, 0, cx, cy};
    ::FillRect(hMem, &rcFill, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    ::SetViewportOrgEx(hMem, ::GetSystemMetrics(SM_CXFRAME),
                       ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) - nCaption, NULL);
    ::SendMessage(m_pExtension->NcExt_GetWindow(), WM_PRINTCLIENT, (WPARAM)(HDC)hMem, PRF_CLIENT);
    ::SetViewportOrgEx(hMem, 0, 0, NULL);
    ::BitBlt(hDC, 0, 0, cx, cy, hMem, 0, 0, SRCCOPY);
}

void CExtNcFrameImpl::ResetExtensionHighlight()
{
    // A left edge of -1 means that nothing is highlighted. The marker is reset even when the
    // extension window is hidden and there is nothing to invalidate.
    if (m_rcExtHighlight.left != -1 && ExtensionWindowVisible())
        ::InvalidateRect(m_pExtension->NcExt_GetWindow(), &m_rcExtHighlight, TRUE);
    m_rcExtHighlight.left = m_rcExtHighlight.top = m_rcExtHighlight.right = m_rcExtHighlight.bottom = -1;
}

bool CExtNcFrameImpl::IsNcFrameActive() const
{
    return GetNcFrameWindowHandle() != NULL && (m_nFrameState & 0x02) != 0;
}

// Moves and sizes nothing: SWP_FRAMECHANGED alone makes the system send WM_NCCALCSIZE again, so
// the client area is computed with the current borders. While the frame is locked nothing happens
// and the result is false.
bool CExtNcFrameImpl::RecalcFrame()
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (IsNcFrameLocked() || hWnd == NULL)
        return false;
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    return true;
}

bool CExtNcFrameImpl::GetNcFramePlacement(WINDOWPLACEMENT* pWP) const
{
    return GetWindowPlacementSafe(GetNcFrameWindowHandle(), pWP);
}

bool CExtNcFrameImpl::SetNcFramePlacement(const WINDOWPLACEMENT* pWP)
{
    return SetWindowPlacementSafe(GetNcFrameWindowHandle(), pWP);
}

// The with-caption rectangle filled by the paint manager is replaced: it becomes the plain borders
// with the caption height of the current activation state added on top. Borders of 4 on each side
// and a caption of 25 give a top of 29. Without a paint manager both rectangles are zero.
void CExtNcFrameImpl::GetBorders(RECT& rcBorders, RECT& rcWithCaption)
{
    ::SetRectEmpty(&rcBorders);
    CExtPaintManager* pPM = GetNcFramePaintManager();
    if (pPM != NULL)
        pPM->NcFrame_GetFrameBorders(rcBorders, rcWithCaption, GetNcFrameWindow());
    // The caption of the current activation state.
    rcWithCaption = rcBorders;
    if (pPM != NULL)
        rcWithCaption.top += pPM->NcFrame_GetCaptionHeight(IsNcFrameActive(), GetNcFrameWindow());
}

RECT CExtNcFrameImpl::GetHtRect(RECT& rc, UINT nHT, bool, bool b2, bool b3, MINMAXINFO* pMMI, const RECT*)
{
    // Window coordinates only: the cache never holds anything else.
    ::SetRectEmpty(&rc);
    if (GetNcFrameWindowHandle() == NULL)
        return rc;
    // The extension is asked before the cache, and its answer is not stored, so it may change its
    // areas at any time without a call to clear the map.
    if (m_pExtension != NULL && m_pExtension->NcExt_GetHtRect(nHT, rc))
        return rc;
    auto it = m_mapHtRects.find(nHT);
    if (it != m_mapHtRects.end()) {
        rc = it->second;
        return rc;
    }
    CExtPaintManager* pPM = GetNcFramePaintManager();
    if (pPM == NULL)
        return rc;
    CExtCmdIcon icon;
    GetFrameIcon(icon);
    pPM->NcFrame_GetHtRect(rc, nHT, false, b2, b3, &icon, GetNcFrameWindow(), pMMI != NULL ? pMMI : &m_MinMaxInfo);
    // The hit code alone is the key. Later calls get this rectangle whatever their other arguments
    // are, until the map is cleared by a size, settings or display change, a new setup or the
    // window's end.
    m_mapHtRects[nHT] = rc;
    return rc;
}

// Computes the icon, text and button rectangles in window coordinates, then lets the extension
// adjust the four buttons. Without a window or paint manager the old values stay. Other methods
// take an empty m_rcClose as the sign that this has to run first.
void CExtNcFrameImpl::RecalcCaptionLayout()
{
    CWnd* pWnd = GetNcFrameWindow();
    CExtPaintManager* pPM = GetNcFramePaintManager();
    if (pWnd == NULL || pPM == NULL)
        return;
    CExtCmdIcon icon;
    GetFrameIcon(icon);
    CString strText;
    pWnd->GetWindowText(strText);
    pPM->NcFrame_CalcLayout(&icon, strText, DT_VCENTER, m_rcIcon, m_rcText, m_rcHelp, m_rcMin, m_rcMax, m_rcClose, pWnd,
                            &m_MinMaxInfo);
    if (m_pExtension != NULL) {
        m_pExtension->NcExt_AdjustButtonRect(SC_CLOSE, m_rcClose);
        m_pExtension->NcExt_AdjustButtonRect(SC_MAXIMIZE, m_rcMax);
        m_pExtension->NcExt_AdjustButtonRect(SC_MINIMIZE, m_rcMin);
        m_pExtension->NcExt_AdjustButtonRect(SC_CONTEXTHELP, m_rcHelp);
    }
}

RECT CExtNcFrameImpl::GetCaptionButtonRect(UINT nSC)
{
    if (IsEmptyRect(m_rcClose))
        RecalcCaptionLayout();
    RECT rcEmpty = {0, 0, 0, 0};
    HWND hWnd = GetNcFrameWindowHandle();
    RECT rcExt;
    // A rectangle from the extension is written back to the member too, so that painting and the
    // direct users of the members agree with hit-testing.
    if (m_pExtension != NULL && m_pExtension->NcExt_GetButtonRect(nSC, rcExt)) {
        switch (nSC) {
            case SC_CLOSE: m_rcClose = rcExt; break;
            case SC_MAXIMIZE:
            case SC_RESTORE: m_rcMax = rcExt; break;
            case SC_MINIMIZE: m_rcMin = rcExt; break;
            case SC_CONTEXTHELP: m_rcHelp = rcExt; break;
            default: break;
        }
        return rcExt;
    }
    switch (nSC) {
        case SC_CLOSE: return m_rcClose;
        case SC_MAXIMIZE: return m_rcMax;
        // A minimized window offers restore on its minimize button, a maximized one on its
        // maximize button; both therefore answer for SC_RESTORE.
        case SC_RESTORE: return (hWnd != NULL && ::IsIconic(hWnd)) ? m_rcMin : m_rcMax;
        case SC_MINIMIZE: return m_rcMin;
        case SC_CONTEXTHELP: return m_rcHelp;
        default: return rcEmpty;
    }
}

// Asks the window for its small and large icon, then its class for the same two, and keeps the
// first one found. A window without an icon leaves the cache empty, so the search is repeated on
// the next call; an icon set later is then found.
void CExtNcFrameImpl::GetFrameIcon(CExtCmdIcon& icon)
{
    icon.Empty();
    if (!m_iconFrame.IsEmpty()) {
        icon = m_iconFrame;
        return;
    }
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return;
    HICON hIcon = (HICON)::SendMessage(hWnd, WM_GETICON, ICON_SMALL, 0);
    if (hIcon == NULL)
        hIcon = (HICON)::SendMessage(hWnd, WM_GETICON, ICON_BIG, 0);
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtr(hWnd, GCLP_HICONSM);
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtr(hWnd, GCLP_HICON);
    if (hIcon == NULL)
        return;
    m_iconFrame.AssignFromHICON(hIcon, true);
    // The caption works with a 16 by 16 icon; a large one, such as 32 by 32, is scaled once here
    // and the cached copy is reused.
    SIZE sz = m_iconFrame.GetSize(), sz16 = {16, 16};
    if (sz.cx != 16 || sz.cy != 16)
        m_iconFrame.Scale(sz16);
    icon = m_iconFrame;
}

void CExtNcFrameImpl::ResetRegionState()
{
    if (!IsDwmCaptionInUse())
        m_nFrameState &= ~0x04;
}

// With a WINDOWPOS from WM_WINDOWPOSCHANGING the region is made for the coming size, so it fits as
// soon as the window has that size. With NULL it follows the current window rectangle.
void CExtNcFrameImpl::UpdateWindowRegion(const WINDOWPOS* pWP)
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return;
    if (IsDwmCaptionInUse()) {
        ::SetWindowRgn(hWnd, NULL, TRUE);
        return;
    }
    if (IsNcFrameLocked())
        return;
    m_nFrameState |= 0x04;
    m_nLastCursorHT = 0;
    m_ptLastCursor.x = m_ptLastCursor.y = -32767;
    // The style saved at setup is tested, not the current one: SetCaptionStyle(false) takes
    // WS_CAPTION, which contains WS_BORDER, off the live window while hit-testing. The live style
    // would then wrongly look borderless.
    if ((m_dwSavedStyle & WS_BORDER) == 0)
        return;
    RECT rc = {0, 0, 0, 0};
    if (pWP != NULL) {
        // With SWP_NOSIZE the system does not use cx and cy, so they must not be used for a region
        // either. The existing region still fits a window that only moves.
        if ((pWP->flags & SWP_NOSIZE) != 0)
            return;
        rc.right = pWP->cx;
        rc.bottom = pWP->cy;
    } else {
        RECT rcWnd;
        ::GetWindowRect(hWnd, &rcWnd);
        rc.right = rcWnd.right - rcWnd.left;
        rc.bottom = rcWnd.bottom - rcWnd.top;
    }
    ::SetRectEmpty(&m_rcClose);
    ::SetRectEmpty(&m_rcMax);
    ::SetRectEmpty(&m_rcMin);
    ::SetRectEmpty(&m_rcHelp);
    // The button rectangles were emptied just before because they belong to the old size. The next
    // query or paint computes them again.
    CExtPaintManager* pPM = GetNcFramePaintManager();
    HRGN hRgn = pPM != NULL ? pPM->NcFrame_GenerateSkinFrameRegion(rc, GetNcFrameWindow()) : NULL;
    HRGN hRgnExt = (hRgn != NULL && m_pExtension != NULL) ? m_pExtension->NcExt_CreateCutRegion(rc) : NULL;
    if (hRgnExt != NULL) {
        // The extension's part is cut out of the frame.
        RECT rcBox;
        ::GetRgnBox(hRgnExt, &rcBox);
        // The bounding box is first added to the frame region, so the extension's region lies
        // fully inside it. The XOR then removes exactly that region; without the OR, parts outside
        // the frame region would be switched on instead of off.
        HRGN hRgnBox = ::CreateRectRgnIndirect(&rcBox);
        ::CombineRgn(hRgn, hRgn, hRgnBox, RGN_OR);
        ::CombineRgn(hRgn, hRgn, hRgnExt, RGN_XOR);
        ::DeleteObject(hRgnBox);
        ::DeleteObject(hRgnExt);
    }
    // SetWindowRgn itself sends WM_WINDOWPOSCHANGING. The bit tells NcFramePostWindowProc not to
    // compute a region for that message, which would lead back here without end.
    m_nFrameState |= 0x40;
    // After success the system owns the region and it must not be deleted; only a refused region
    // still belongs to this method.
    if (::SetWindowRgn(hWnd, hRgn, TRUE) == 0 && hRgn != NULL)
        ::DeleteObject(hRgn);
    m_nFrameState &= ~0x40;
}

// The result says that the frame is skinned and answers for the limits, not that the record was
// changed: child windows and the composition caption give true with the record untouched.
bool CExtNcFrameImpl::ComputeMaximizedInfo(MINMAXINFO* pMMI)
{
    if (pMMI == NULL || !IsNcFrameSkinned())
        return false;
    HWND hWnd = GetNcFrameWindowHandle();
    if (IsDwmCaptionInUse() || (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        return true;
    MONITORINFO mi;
    mi.cbSize = sizeof(mi);
    if (!::GetMonitorInfo(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &mi))
        return true;
    pMMI->ptMaxPosition.x = 0;
    pMMI->ptMaxPosition.y = 0;
    RECT rcAll = {0, 0, 0, 0};
    RECT rcRange = {-32767, -32767, 32767, 32767};
    ::EnumDisplayMonitors(NULL, &rcRange, UniteMonitor, (LPARAM)&rcAll);
    // The tracking limit is the box around the monitors, so a window can be stretched across
    // several of them, while the maximized size below follows the work area of one monitor.
    pMMI->ptMaxTrackSize.x = rcAll.right - rcAll.left;
    pMMI->ptMaxTrackSize.y = rcAll.bottom - rcAll.top;
    pMMI->ptMaxSize.x = mi.rcWork.right - mi.rcWork.left;
    pMMI->ptMaxSize.y = mi.rcWork.bottom - mi.rcWork.top - 1;
    APPBARDATA abd;
    memset(&abd, 0, sizeof(abd));
    abd.cbSize = sizeof(abd);
    // A taskbar that hides itself comes back when the mouse touches its screen edge. One pixel is
    // left free there, because a maximized window covering the edge would block it. For a taskbar
    // at the left and a work width of 1920 the window starts at 1 and is 1919 wide, so its right
    // edge stays in place.
    if (::SHAppBarMessage(ABM_GETSTATE, &abd) == (ABS_AUTOHIDE | ABS_ALWAYSONTOP)
        && ::SHAppBarMessage(ABM_GETTASKBARPOS, &abd) == 1) {
        switch (abd.uEdge) {
            case ABE_LEFT:
                pMMI->ptMaxPosition.x += 1;
                pMMI->ptMaxSize.x -= 1;
                break;
            case ABE_RIGHT: pMMI->ptMaxSize.x -= 1; break;
            case ABE_TOP:
                pMMI->ptMaxPosition.y += 1;
                pMMI->ptMaxSize.y -= 1;
                break;
            case ABE_BOTTOM: pMMI->ptMaxSize.y -= 1; break;
            default: break;
        }
    }
    return true;
}

// Gives the tip for what a button does now, not for its code: the minimize button of a minimized
// window and the maximize button of a maximized one both say restore. The pointer belongs to
// m_strTexts and is valid while that string is unchanged.
LPCTSTR CExtNcFrameImpl::GetCaptionButtonText(UINT nSC)
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return NULL;
    if (IsEmptyRect(m_rcClose))
        RecalcCaptionLayout();
    UINT nShow = nSC;
    if (nSC == SC_MINIMIZE && ::IsIconic(hWnd))
        nShow = SC_RESTORE;
    else if (nSC == SC_MAXIMIZE || nSC == SC_RESTORE)
        nShow = ::IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE;
    int nIndex = TextIndexOf(nShow);
    if (nIndex < 0)
        return NULL;
    CString& str = m_strTexts[nIndex];
    if (str.IsEmpty()) {
        // The system menu supplies the text in the user's language. The ampersand and the shortcut
        // after the tab are cut off, so "&Close\tAlt+F4" becomes "Close". The result is cached; a
        // menu text changed later is not picked up.
        HMENU hMenu = ::GetSystemMenu(hWnd, FALSE);
        TCHAR sz[256] = {0};
        if (hMenu != NULL && ::GetMenuString(hMenu, nShow, sz, 255, MF_BYCOMMAND) > 0) {
            CString s(sz);
            s.Remove(_T('&'));
            int nTab = s.Find(_T('\t'));
            if (nTab > 0)
                s = s.Left(nTab);
            str = s;
        }
        if (str.IsEmpty())
            str = GetDefaultButtonText(nShow);
    }
    return str;
}

bool CExtNcFrameImpl::IsSysCmdAvailable(UINT nSC) const
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return false;
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    bool bSizeTest = false;
    switch (nSC) {
        case SC_CLOSE: {
            HMENU hMenu = ::GetSystemMenu(hWnd, FALSE);
            if (hMenu == NULL)
                return false;
            UINT nState = ::GetMenuState(hMenu, SC_CLOSE, MF_BYCOMMAND);
            // GetMenuState gives -1 for a command that is not in the menu. A removed entry
            // therefore disables the close button just like a grayed one.
            return nState != (UINT)-1 && (nState & (MF_GRAYED | MF_DISABLED)) == 0;
        }
        case SC_MINIMIZE: return (dwStyle & WS_MINIMIZEBOX) != 0;
        case SC_MAXIMIZE:
            if ((dwStyle & WS_MAXIMIZEBOX) == 0)
                return false;
            bSizeTest = true;
            break;
        case SC_RESTORE: {
            WINDOWPLACEMENT wp;
            // The four numbers are minimized, maximized, minimized without activation, and
            // restore. In these states a restore is possible whatever the size limits say;
            // otherwise the size test below decides.
            if (GetNcFramePlacement(&wp) && (wp.showCmd == 2 || wp.showCmd == 3 || wp.showCmd == 7 || wp.showCmd == 9))
                return true;
            bSizeTest = true;
            break;
        }
        default: return true;
    }
    if (!bSizeTest)
        return true;
    // Works on a copy, so that neither the system limits nor the computed ones enter the cached
    // record from a mere query.
    MINMAXINFO mmi = m_MinMaxInfo;
    // An empty cache (nothing computed yet, or a frame the theme does not
    // skin) would make every size unavailable: the system's limits stand in.
    FillSystemTrackLimits(mmi);
    const_cast<CExtNcFrameImpl*>(this)->ComputeMaximizedInfo(&mmi);
    // A window that cannot change its size cannot be maximized: a minimum width of 300 with a
    // maximum width of 300 makes the command unavailable. Both directions must leave room.
    return mmi.ptMinTrackSize.x < mmi.ptMaxTrackSize.x && mmi.ptMinTrackSize.y < mmi.ptMaxTrackSize.y;
}

// The first two parameters are not used; the position is read from the cursor itself. WM_SETCURSOR
// is sent only when the position or the hit code differs from the last time, since hit tests also
// arrive while the mouse rests.
void CExtNcFrameImpl::UpdateNcCursor(int, int, UINT nHT, bool bCheckWindowFromPoint)
{
    if (!IsNcFrameSkinned() || IsDwmCaptionInUse())
        return;
    HWND hWnd = GetNcFrameWindowHandle();
    POINT pt;
    if (hWnd == NULL || !GetNcFrameCursorPos(pt) || (bCheckWindowFromPoint && ::WindowFromPoint(pt) != hWnd)) {
        // Forgetting the last position makes the next call over the window send WM_SETCURSOR even
        // if the mouse comes back to the same point.
        m_ptLastCursor.x = m_ptLastCursor.y = -32767;
        m_nLastCursorHT = 0;
        return;
    }
    if (pt.x == m_ptLastCursor.x && pt.y == m_ptLastCursor.y && nHT == m_nLastCursorHT)
        return;
    m_ptLastCursor = pt;
    m_nLastCursorHT = nHT;
    ::SendMessage(hWnd, WM_SETCURSOR, (WPARAM)hWnd, MAKELPARAM(nHT, 0));
}

// Turns a client rectangle into the window rectangle around it, the reverse of what WM_NCCALCSIZE
// does for the skin. With borders of 4 and a caption of 25, {0, 0, 200, 100} becomes {-4, -29,
// 204, 104}. Without the skin the platform computes it from the styles.
void CExtNcFrameImpl::AdjustWindowRectForFrame(RECT* pRect, bool bClientEdge)
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (pRect == NULL || hWnd == NULL)
        return;
    if (!IsNcFrameSkinned() || IsDwmCaptionInUse()) {
        DWORD dwExStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
        if (!bClientEdge)
            dwExStyle &= ~WS_EX_CLIENTEDGE;
        ::AdjustWindowRectEx(pRect, (DWORD)::GetWindowLong(hWnd, GWL_STYLE), FALSE, dwExStyle);
        return;
    }
    RECT rcBorders, rcWithCaption;
    GetBorders(rcBorders, rcWithCaption);
    pRect->left -= rcBorders.left;
    pRect->top -= rcWithCaption.top;
    pRect->right += rcBorders.right;
    pRect->bottom += rcBorders.bottom;
}

void CExtNcFrameImpl::SetupNcFrame()
{
    memset(&m_MinMaxInfo, 0, sizeof(m_MinMaxInfo));
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return;
    // The styles are saved before anything else because the steps below and SetCaptionStyle and
    // UpdateWindowRegion later rely on them.
    m_dwSavedStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    m_dwSavedExStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
    // A child window has no composition caption, so the option is dropped for good and the skin
    // draws the frame.
    if ((m_nOptions & ENCF_DWM_CAPTION) != 0 && (m_dwSavedStyle & WS_CHILD) != 0)
        m_nOptions &= ~ENCF_DWM_CAPTION;
    // No own loops with the composition caption; without composition the first press takes them back.
    if ((m_nOptions & ENCF_DWM_CAPTION) != 0)
        m_nOptions &= ~(ENCF_OWN_SIZE_LOOP | ENCF_OWN_MOVE_LOOP);
    if ((m_dwSavedStyle & WS_CAPTION) != 0 && IsNcFrameSkinned())
        ResetRegionState();
    // The map is emptied before RecalcFrame, because the WM_NCCALCSIZE and paints it causes must
    // not meet rectangles from an earlier setup.
    m_mapHtRects.clear();
    RecalcFrame();
    FixMdiClientStyles(FindMdiClientWindow(hWnd));
    m_nOptions &= ~(ENCF_IN_SIZE_LOOP | ENCF_IN_MOVE_LOOP);
}

void CExtNcFrameImpl::ResetNcFrame()
{
    memset(&m_MinMaxInfo, 0, sizeof(m_MinMaxInfo));
    ResetRegionState();
    m_nLastCursorHT = 0;
    m_ptLastCursor.x = m_ptLastCursor.y = -32767;
    m_iconFrame.Empty();
    m_pExtension = NULL;
    // Makes the next WM_NCACTIVATE count as the first again, so that it is passed on to the
    // window's own procedure once.
    m_nLifeFlags &= ~0x01;
    m_nOptions &= ~(ENCF_IN_SIZE_LOOP | ENCF_IN_MOVE_LOOP);
}

// Switching on gives back only those caption bits that the window had at setup, so a window made
// without a caption does not gain one. The style is written without a frame change; the client
// area stays as computed.
void CExtNcFrameImpl::SetCaptionStyle(bool bOn)
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return;
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    DWORD dwNew = bOn ? (dwStyle | (m_dwSavedStyle & WS_CAPTION)) : (dwStyle & ~WS_CAPTION);
    if (dwNew != dwStyle)
        ::SetWindowLong(hWnd, GWL_STYLE, (LONG)dwNew);
}

/////////////////////////////////////////////////////////////////////////////
// Messages

bool CExtNcFrameImpl::PreFilterRegisteredMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registered messages have no fixed numbers, so they cannot be case labels and are compared
    // here one by one. True means that lResult is the answer.
    if (message == GetPaintManagerChangedMessage()) {
        // A delayed rebuild request: run the theme change for this frame now.
        m_BridgeNC.OnPaintManagerChanged(m_BridgeNC.GetBridgePaintManager());
        lResult = 0;
        return true;
    }
    if (message == GetFindNcFrameMessage()) {
        // The answer is written through a pointer: only for a caller of this thread.
        if (ExtIsSentWithinThread(GetNcFrameWindowHandle(), message, wParam, lParam)) {
            if (wParam != 0)
                *(CExtNcFrameImpl**)wParam = this;
            // The sender's lParam becomes the frame's extension and is kept as a bare pointer.
            // Sending 0 therefore detaches an extension, which it has to do before it goes away.
            m_pExtension = (CExtNcFrameExtension*)lParam;
        }
        lResult = 0;
        return true;
    }
    return false;
}

// Window coordinates of the cursor (false when it cannot be read).
bool CExtNcFrameImpl::CursorInWindow(POINT& pt) const
{
    RECT rcWnd;
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL || !GetNcFrameCursorPos(pt) || !::GetWindowRect(hWnd, &rcWnd))
        return false;
    // Screen to window coordinates, counted from the window's outer corner and not from the client
    // area: a cursor at (510, 305) over a window at (500, 300) gives (10, 5). The cached
    // rectangles use the same origin.
    pt.x -= rcWnd.left;
    pt.y -= rcWnd.top;
    return true;
}

// Returns 0 when no button is hit. SC_RESTORE is never returned; the maximize and minimize codes
// stand for their buttons, and OnCaptionRelease turns them into a restore according to the
// window's state.
UINT CExtNcFrameImpl::CaptionButtonFromPoint(POINT ptWnd)
{
    const UINT arrSC[4] = {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE, SC_CONTEXTHELP};
    for (UINT nSC : arrSC) {
        RECT rc = GetCaptionButtonRect(nSC);
        if (!IsEmptyRect(rc) && ::PtInRect(&rc, ptWnd))
            return nSC;
    }
    return 0;
}

// States handed to the paint manager: 0 not shown or not available, 1 normal, 2 under the mouse, 3
// pressed. An unavailable button stays 0 even while it is the pressed one.
int CExtNcFrameImpl::CaptionButtonState(UINT nSC, const RECT& rc) const
{
    if (IsEmptyRect(rc))
        return 0;
    // The maximize button also serves as the restore button, so it stays alive when either command
    // is possible.
    bool bAvailable =
        nSC == SC_MAXIMIZE ? (IsSysCmdAvailable(SC_MAXIMIZE) || IsSysCmdAvailable(SC_RESTORE)) : IsSysCmdAvailable(nSC);
    if (!bAvailable)
        return 0;
    if (m_nPressedSC == nSC)
        return 3;
    // While a button is held down no other one lights up, because a release over that other one
    // would not trigger it.
    if (m_nHoverSC == nSC && m_nPressedSC == 0)
        return 2;
    return 1;
}

LRESULT CExtNcFrameImpl::OnNcHitTest()
{
    POINT pt;
    // The far-off point lies in no rectangle, so an unreadable cursor ends up as HTCLIENT at the
    // bottom.
    if (!CursorInWindow(pt))
        pt.x = pt.y = -32767;
    if (m_pExtension != NULL) {
        RECT rcWnd;
        ::GetWindowRect(GetNcFrameWindowHandle(), &rcWnd);
        ::OffsetRect(&rcWnd, -rcWnd.left, -rcWnd.top);
        // An extension can give the window a sizing corner of its own shape, and it comes before
        // the buttons. The region is a new object on each call and is deleted here after the test.
        HRGN hRgn = m_pExtension->NcExt_CreateSizingRegion(rcWnd);
        if (hRgn != NULL) {
            bool bIn = ::PtInRegion(hRgn, pt.x, pt.y) != FALSE;
            ::DeleteObject(hRgn);
            if (bIn) {
                ::SetCursor(::LoadCursor(NULL, IDC_SIZENWSE));
                m_nLastHT = HTTOPLEFT;
                return HTTOPLEFT;
            }
        }
    }
    const struct
    {
        UINT nSC;
        UINT nHT;
    } arrButtons[] = {
        {SC_CLOSE, HTCLOSE}, {SC_MINIMIZE, HTMINBUTTON}, {SC_MAXIMIZE, HTMAXBUTTON}, {SC_CONTEXTHELP, HTHELP}};
    // m_nLastHT and the cursor get the true button code, while the caller is told HTCAPTION. Code
    // that needs to know the button must therefore ask CaptionButtonFromPoint and not trust the
    // hit code of a mouse message.
    for (const auto& b : arrButtons) {
        RECT rc = GetCaptionButtonRect(b.nSC);
        if (!IsEmptyRect(rc) && ::PtInRect(&rc, pt)) {
            // The system never gets to draw its own caption buttons.
            m_nLastHT = b.nHT;
            UpdateNcCursor(pt.x, pt.y, b.nHT, false);
            return HTCAPTION;
        }
    }
    // The caption bits stay off from here until a system command runs or another window takes the
    // capture; both put them back through SetCaptionStyle(true).
    SetCaptionStyle(false);
    ::Sleep(1);
    for (UINT nHT : g_arrCaptionHitOrder) {
        RECT rc;
        GetHtRect(rc, nHT);
        if (!IsEmptyRect(rc) && ::PtInRect(&rc, pt)) {
            m_nLastHT = nHT;
            UpdateNcCursor(pt.x, pt.y, nHT, false);
            return nHT;
        }
    }
    // Anything outside the known areas is client, and m_nLastHT then keeps the code of the
    // previous hit.
    return HTCLIENT;
}

// Serves both WM_NCMOUSEMOVE and, once the mouse is captured, WM_MOUSEMOVE. It compares the button
// under the cursor with m_nHoverSC and repaints only on a change, so that a moving mouse does not
// make the caption flicker.
void CExtNcFrameImpl::OnCaptionHover()
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (IsEmptyRect(m_rcClose))
        RecalcCaptionLayout();
    POINT pt;
    POINT ptScreen;
    // Posted and not sent, so it runs after this handler. Its answer goes nowhere; what counts is
    // that OnNcHitTest refreshes the cursor shape, as captured moves bring no hit test. The casts
    // keep negative coordinates of a monitor left of or above the main one.
    if (GetNcFrameCursorPos(ptScreen))
        ::PostMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM((short)ptScreen.x, (short)ptScreen.y));
    UINT nSC = CursorInWindow(pt) ? CaptionButtonFromPoint(pt) : 0;
    if (nSC == m_nHoverSC)
        return;
    m_nHoverSC = nSC;
    ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
    ResetExtensionHighlight();
    if (nSC != 0 && ExtensionWindowVisible()) {
        // A button over the extension window: that part of it is drawn again.
        HWND hWndExt = m_pExtension->NcExt_GetWindow();
        // The button is moved to screen coordinates to be compared with the extension window, and
        // the shared part is then moved into that window. It is remembered in m_rcExtHighlight, so
        // that ResetExtensionHighlight can redraw it when the button loses the mouse.
        RECT rcButton = GetCaptionButtonRect(nSC), rcWnd, rcExt;
        ::GetWindowRect(hWnd, &rcWnd);
        ::OffsetRect(&rcButton, rcWnd.left, rcWnd.top);
        ::GetWindowRect(hWndExt, &rcExt);
        RECT rcPart;
        if (::IntersectRect(&rcPart, &rcButton, &rcExt)) {
            ::OffsetRect(&rcPart, -rcExt.left, -rcExt.top);
            m_rcExtHighlight = rcPart;
            ::InvalidateRect(hWndExt, &rcPart, TRUE);
        }
    }
    m_strCaptionTip.Empty();
    if (nSC == 0) {
        HideCaptionTip();
        return;
    }
    // Without the capture the frame would not hear that the mouse has left the button for another
    // window, and the button would stay lit. The WM_MOUSEMOVE handler releases it again.
    if (::GetCapture() != hWnd)
        ::SetCapture(hWnd);
    LPCTSTR lpszTip = GetCaptionButtonText(nSC);
    if (lpszTip != NULL)
        m_strCaptionTip = lpszTip;
    if (m_strCaptionTip.IsEmpty()) {
        HideCaptionTip();
        return;
    }
    RECT rcButton = GetCaptionButtonRect(nSC), rcWnd;
    ::GetWindowRect(hWnd, &rcWnd);
    ::OffsetRect(&rcButton, rcWnd.left, rcWnd.top);
    m_pWndCaptionTip->SetText(m_strCaptionTip);
    m_pWndCaptionTip->ShowForWindow(CWnd::FromHandle(hWnd), rcButton, false);
}

void CExtNcFrameImpl::HideCaptionTip(bool bDestroy)
{
    if (m_pWndCaptionTip == NULL)
        return;
    m_pWndCaptionTip->Hide();
    // Plain hiding keeps the tip's window for the next button; destroying it is for commands and
    // the end of the frame.
    if (bDestroy && m_pWndCaptionTip->GetSafeHwnd() != NULL)
        m_pWndCaptionTip->DestroyWindow();
}

// Ends a press on a caption button. The command is sent only if the cursor is still inside the
// button that was pressed, so sliding off before the release cancels it.
bool CExtNcFrameImpl::OnCaptionRelease(LRESULT& lResult)
{
    HWND hWnd = GetNcFrameWindowHandle();
    ResetExtensionHighlight();
    UINT nSC = m_nPressedSC;
    if (nSC == SC_MAXIMIZE && ::IsZoomed(hWnd))
        nSC = SC_RESTORE;
    else if (nSC == SC_MINIMIZE && ::IsIconic(hWnd))
        nSC = SC_RESTORE;
    // The rectangle is read before the state is reset and before the repaint, so the test below
    // uses the button as it was pressed.
    RECT rcButton = GetCaptionButtonRect(m_nPressedSC);
    // The state is cleared before the command is sent: the command may open a dialog or destroy
    // the window, and the button must not stay pressed during that.
    m_nPressedSC = 0;
    m_nHoverSC = 0;
    m_strCaptionTip.Empty();
    HideCaptionTip();
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
    POINT pt;
    bool bAvailable = (nSC == SC_MAXIMIZE || nSC == SC_RESTORE)
                          ? (IsSysCmdAvailable(SC_MAXIMIZE) || IsSysCmdAvailable(SC_RESTORE))
                          : IsSysCmdAvailable(nSC);
    if (::IsWindow(hWnd) && CursorInWindow(pt) && ::PtInRect(&rcButton, pt) && bAvailable) {
        ::SendMessage(hWnd, WM_SYSCOMMAND, nSC, 0);
        // Closing can be refused, for instance by a question to the user; the frame is then still
        // there and is painted once more. After the command only the local handle is used, and it
        // is tested first.
        if (nSC == SC_CLOSE && ::IsWindow(hWnd))
            ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
    }
    lResult = 0;
    return true;
}

// Minimize, maximize and restore of a skinned MDI child go through its placement.
bool CExtNcFrameImpl::OnMdiSysCommand(UINT nSC)
{
    if (nSC != SC_MINIMIZE && nSC != SC_MAXIMIZE && nSC != SC_RESTORE)
        return false;
    HWND hWnd = GetNcFrameWindowHandle();
    WINDOWPLACEMENT wp;
    if (!GetNcFramePlacement(&wp))
        return false;
    if (nSC == SC_MINIMIZE) {
        // Remembers the state from before minimizing, so a restore can lead back to it. A
        // maximized child stores 3; the restore finds 3, sees that the window is not maximized
        // now, and maximizes it. The value is used once, and a later restore with 0 stored gives
        // the normal size.
        m_nRestoreShowCmd = (int)wp.showCmd;
        wp.showCmd = SW_SHOWMINIMIZED;
    } else if (nSC == SC_MAXIMIZE)
        wp.showCmd = SW_SHOWMAXIMIZED;
    else {
        int nShow = m_nRestoreShowCmd != 0 ? m_nRestoreShowCmd : SW_RESTORE;
        m_nRestoreShowCmd = 0;
        // A remembered minimized state would never restore the window.
        if ((nShow == SW_SHOWMAXIMIZED && ::IsZoomed(hWnd)) || nShow == SW_SHOWMINIMIZED || nShow == SW_MINIMIZE
            || nShow == SW_SHOWMINNOACTIVE)
            nShow = SW_RESTORE;
        wp.showCmd = (UINT)nShow;
    }
    SetNcFramePlacement(&wp);
    return true;
}

// Minimizing the active maximized MDI child on a composed desktop: the next
// child takes over maximized, under a cover so that no restored frames flash.
bool CExtNcFrameImpl::MinimizeMaximizedMdiChild(WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = GetNcFrameWindowHandle();
    HWND hClient = ::GetParent(hWnd);
    if (hClient == NULL || !::IsZoomed(hWnd) || (HWND)::SendMessage(hClient, WM_MDIGETACTIVE, 0, 0) != hWnd)
        return false;
    HWND hOther = NULL;
    const UINT arrDir[2] = {GW_HWNDNEXT, GW_HWNDPREV};
    // Siblings behind this child in the window order are tried first, then those before it. Only
    // the existence of a candidate matters here; which child becomes active is decided by
    // WM_MDINEXT below.
    for (UINT nDir : arrDir) {
        for (HWND h = ::GetWindow(hWnd, nDir); h != NULL && hOther == NULL; h = ::GetWindow(h, nDir))
            if (IsMdiChildWindow(h) && ::IsWindowVisible(h) && !::IsIconic(h))
                hOther = h;
        if (hOther != NULL)
            break;
    }
    if (hOther == NULL)
        return false;
    RECT rc;
    ::GetClientRect(hClient, &rc);
    // A plain static control over the whole client area, on top of its siblings, hides the steps
    // in between. It is disabled, so it takes no mouse input, and it is destroyed last, when the
    // new child is already maximized.
    HWND hCover = ::CreateWindowEx(0, _T("Static"), _T(""), WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, rc.right,
                                   rc.bottom, hClient, NULL, ::GetModuleHandle(NULL), NULL);
    if (hCover != NULL)
        ::SetWindowPos(hCover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessage(hClient, WM_MDINEXT, (WPARAM)hWnd, 0);
    // The next child is active by now, so minimizing this one no longer affects the active child.
    // The window may have gone during the switch, hence the test.
    if (::IsWindow(hWnd))
        NcFrameDefWindowProc(WM_SYSCOMMAND, wParam, lParam);
    HWND hNow = (HWND)::SendMessage(hClient, WM_MDIGETACTIVE, 0, 0);
    if (hNow != NULL) {
        ::SendMessage(hClient, WM_MDIMAXIMIZE, (WPARAM)hNow, 0);
        ::SendMessage(hClient, WM_MDIACTIVATE, (WPARAM)hNow, 0);
    }
    if (hCover != NULL)
        ::DestroyWindow(hCover);
    return true;
}

// True means that lResult is the answer and the window's own procedure should not run. The groups
// at the end are joined by ||, so the first one that answers true ends the chain; a message dealt
// with in two groups would reach the second only after a false from the first.
bool CExtNcFrameImpl::NcFramePreWindowProc(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return false;
    bool bDwm = IsDwmCaptionInUse();
    if (bDwm) {
        // The system draws the composition caption: only these rows still act.
        switch (message) {
            case WM_SETTINGCHANGE: m_mapHtRects.clear(); return false;
            case WM_SETTEXT: RepaintExtensionWindow(); return false;
            case WM_CREATE:
            case WM_DESTROY:
            case WM_NCDESTROY:
            case WM_ACTIVATE:
            case WM_GETMINMAXINFO:
            case WM_DISPLAYCHANGE:
            case WM_SETICON:
            case WM_NCCALCSIZE:
            case WM_NCLBUTTONUP:
            case WM_INITDIALOG: break;
            default: return false;
        }
    }
    // A locked frame keeps size and position changes from its window.
    if (IsNcFrameLocked()
        && (message == WM_SIZE || message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED)) {
        lResult = 0;
        return true;
    }
    const bool bMdiChild = IsMdiChildWindow(hWnd);
    // Each group answers its own messages only; a false answer lets the window's
    // own procedure run.
    return NcFrameOnStateMessage(lResult, message, wParam, lParam, hWnd, bMdiChild, bDwm)
           || NcFrameOnLayoutMessage(lResult, message, wParam, lParam, hWnd, bMdiChild, bDwm)
           || NcFrameOnPaintMessage(lResult, message, wParam, lParam, hWnd, bMdiChild, bDwm)
           || NcFrameOnMouseMessage(lResult, message, wParam, lParam, hWnd, bMdiChild, bDwm)
           || NcFrameOnSysCommandMessage(lResult, message, wParam, lParam, hWnd, bMdiChild, bDwm);
}

// Life, activation, text, icon and settings of the frame window, and the MDI
// client's layout after an MDI change.
bool CExtNcFrameImpl::NcFrameOnStateMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd,
                                            bool bMdiChild, bool bDwm)
{
    // Most cases only note the change and return false, so the window still gets the message.
    // WM_SETTEXT is the one that returns true, because it has already run the default procedure
    // itself.
    switch (message) {
        case WM_CREATE:
            m_mapHtRects.clear();
            ApplyDwmAttributes();
            RecalcFrame();
            return false;
        case WM_DESTROY:
        case WM_NCDESTROY:
            m_nLifeFlags &= ~(0x02 | 0x08);
            m_mapHtRects.clear();
            return false;
        case WM_SETTINGCHANGE: {
            m_mapHtRects.clear();
            WINDOWPLACEMENT wp;
            if (wParam == SPI_SETWORKAREA && GetNcFramePlacement(&wp) && wp.showCmd == SW_SHOWMAXIMIZED) {
                MONITORINFO mi;
                mi.cbSize = sizeof(mi);
                if (::GetMonitorInfo(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &mi)) {
                    // Setting the same maximized placement again would change nothing. The window
                    // is first given the new work area as a normal window and then its old
                    // placement, which maximizes it against the new area and brings back its
                    // former normal position.
                    WINDOWPLACEMENT wpTemp = wp;
                    wpTemp.showCmd = SW_SHOWNORMAL;
                    wpTemp.rcNormalPosition = mi.rcWork;
                    wpTemp.ptMaxPosition.x = mi.rcWork.left;
                    wpTemp.ptMaxPosition.y = mi.rcWork.top;
                    SetNcFramePlacement(&wpTemp);
                    SetNcFramePlacement(&wp);
                }
            }
            return false;
        }
        case WM_DISPLAYCHANGE: m_mapHtRects.clear(); return false;
        case WM_ACTIVATE: {
            bool bActive = LOWORD(wParam) != WA_INACTIVE;
            // The caption stays active while this window or one of the floating bars becomes active.
            if (!bActive && (HWND)lParam != NULL) {
                CWnd* pWndNew = CWnd::FromHandlePermanent((HWND)lParam);
                if ((HWND)lParam == hWnd || (pWndNew != NULL && pWndNew->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))))
                    bActive = true;
            }
            if (bActive)
                m_nFrameState |= 0x02;
            else
                m_nFrameState &= ~0x02;
            // A disabled window, such as the owner of a modal dialog, keeps its region; only its
            // caption is painted anew.
            if (::IsWindowEnabled(hWnd)) {
                ResetRegionState();
                UpdateWindowRegion(NULL);
            }
            ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
            return false;
        }
        case WM_SETTEXT: {
            // The default procedure paints the system's caption when it stores the text of a
            // captioned window, so the caption bits are off during the call. Afterwards the style
            // is read again and only those bits are put back, so other style changes made during
            // the call survive.
            DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
            ::SetWindowLong(hWnd, GWL_STYLE, (LONG)(dwStyle & ~WS_CAPTION));
            lResult = NcFrameDefWindowProc(message, wParam, lParam);
            if (::IsWindow(hWnd)) {
                ::SetWindowLong(
                    hWnd, GWL_STYLE,
                    (LONG)(((DWORD)::GetWindowLong(hWnd, GWL_STYLE) & ~WS_CAPTION) | (dwStyle & WS_CAPTION)));
                ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
            }
            return true;
        }
        case WM_ACTIVATEAPP:
            // Only the loss of activation is taken from this message. Which window of the program
            // becomes active is told by WM_ACTIVATE, which sets the bit.
            if (!wParam)
                m_nFrameState &= ~0x02;
            ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
            return false;
        case WM_SETICON:
            // Only a new small icon replaces the cached one. Other calls leave the cache as it is,
            // and the message goes on to the window, which stores the icon itself.
            if (wParam == ICON_SMALL && lParam != 0) {
                m_iconFrame.AssignFromHICON((HICON)lParam, true);
                SIZE sz = m_iconFrame.GetSize(), sz16 = {16, 16};
                if (sz.cx != 16 || sz.cy != 16)
                    m_iconFrame.Scale(sz16);
            }
            return false;
        case WM_MDIACTIVATE:
        case WM_MDIRESTORE:
        case WM_MDIMAXIMIZE: {
            HWND hWndClient = GetMdiClientOf();
            SendClientSize(hWndClient, hWndClient);
            UpdateWindowRegion(NULL);
            if (message == WM_MDIACTIVATE && bMdiChild) {
                // wParam loses the activation, lParam gains it.
                PostNcActivate((HWND)wParam, FALSE);
                PostNcActivate((HWND)lParam, TRUE);
            }
            return false;
        }
        case WM_INITDIALOG: {
            ApplyDwmAttributes();
            if (bDwm) {
                UpdateWindowRegion(NULL);
                return false;
            }
            CExtPaintManager* pPM = GetNcFramePaintManager();
            int nCaption = pPM != NULL ? pPM->NcFrame_GetCaptionHeight(true, GetNcFrameWindow()) : 0;
            // A dialog was sized for the system's caption height. With a skin caption of 30 and a
            // system caption of 23 the window grows by 7 at the bottom, so the client area keeps
            // the height its controls were placed for; a lower caption shrinks it.
            int nDiff = nCaption - ::GetSystemMetrics(SM_CYCAPTION);
            WINDOWPLACEMENT wp;
            if (nCaption > 0 && nDiff != 0 && GetNcFramePlacement(&wp)) {
                wp.rcNormalPosition.bottom += nDiff;
                if (wp.showCmd == SW_SHOWNORMAL || wp.showCmd == SW_RESTORE)
                    ::SetWindowPos(hWnd, NULL, 0, 0, wp.rcNormalPosition.right - wp.rcNormalPosition.left,
                                   wp.rcNormalPosition.bottom - wp.rcNormalPosition.top,
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOOWNERZORDER);
                else
                    SetNcFramePlacement(&wp);
                // A minimum size kept from before would let the taller caption cut off the bottom of the content.
                OnNcFrameInitialHeightChanged(nDiff);
            }
            UpdateWindowRegion(NULL);
            return false;
        }
        default: return false;
    }
}

// The frame's size limits and its client area inside the skinned borders.
bool CExtNcFrameImpl::NcFrameOnLayoutMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd,
                                             bool bMdiChild, bool bDwm)
{
    switch (message) {
        case WM_GETMINMAXINFO: {
            // During the own loops the frame leaves the message to the window and keeps its cached
            // record. The size loop clamps with limits it took at its start.
            if ((m_nOptions & (ENCF_IN_SIZE_LOOP | ENCF_IN_MOVE_LOOP)) != 0)
                return false;
            MINMAXINFO* pMMI = (MINMAXINFO*)lParam;
            // The default values are filled in first, so that the computed ones overwrite them and
            // not the other way round. The result is cached for IsSysCmdAvailable and RunSizeLoop.
            // For a skinned frame the answer is true and the window's own handler does not see the
            // message.
            lResult = NcFrameDefWindowProc(message, wParam, lParam);
            bool bDone = ComputeMaximizedInfo(pMMI);
            if (pMMI != NULL)
                m_MinMaxInfo = *pMMI;
            return bDone;
        }
        case WM_NCCALCSIZE: {
            if (::IsIconic(hWnd))
                return false;
            FixMdiClientStyles(FindMdiClientWindow(hWnd));
            // The active maximized child has no visible frame of its own within the client, so the
            // platform's calculation applies.
            if (bMdiChild && ::IsZoomed(hWnd) && IsNcFrameActive())
                return false;
            bool bExtInCaption = ExtensionWindowVisible() && m_pExtension->NcExt_IsInCaption();
            if (bDwm && !bExtInCaption) {
                // The system computes the client area around its own caption.
                ExtendDwmFrame();
                return false;
            }
            // With wParam set, lParam points to the larger structure, whose first rectangle is the
            // new window rectangle; otherwise it is that rectangle itself. In both cases it is
            // changed in place into the client rectangle.
            RECT* pRect = wParam ? &((NCCALCSIZE_PARAMS*)lParam)->rgrc[0] : (RECT*)lParam;
            if (pRect != NULL && !IsNcFrameLocked()) {
                RECT rcBorders, rcWithCaption;
                GetBorders(rcBorders, rcWithCaption);
                // An extension that lives in the caption needs that space as client area, so only
                // the top border is taken off. Otherwise borders of 4 and a caption of 25 turn {0,
                // 0, 300, 200} into {4, 29, 296, 196}.
                if (bExtInCaption)
                    rcWithCaption.top = rcBorders.top;
                pRect->left += rcBorders.left;
                pRect->top += rcWithCaption.top;
                pRect->right -= rcBorders.right;
                pRect->bottom -= rcBorders.bottom;
                // A window smaller than its frame gets an empty client area, not one with swapped
                // edges.
                if (pRect->bottom < pRect->top)
                    pRect->bottom = pRect->top;
                if (pRect->right < pRect->left)
                    pRect->right = pRect->left;
                m_nLifeFlags |= 0x08;
                ExtendDwmFrame();
            }
            lResult = 0;
            return true;
        }
        default: return false;
    }
}

// Painting and activation look of the non-client area; the system's own
// caption drawing is suppressed.
bool CExtNcFrameImpl::NcFrameOnPaintMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd,
                                            bool bMdiChild, bool bDwm)
{
    (void)bDwm;
    switch (message) {
        case WM_NCPAINT: {
            if (bMdiChild) {
                // An MDI child gets no WM_ACTIVATE of its own, so the client is asked which child
                // is active and bit 0x02 follows. Without an active child the last state stays.
                HWND hWndActive = (HWND)::SendMessage(::GetParent(hWnd), WM_MDIGETACTIVE, 0, 0);
                if (hWndActive != NULL) {
                    if (hWndActive == hWnd)
                        m_nFrameState |= 0x02;
                    else
                        m_nFrameState &= ~0x02;
                }
            }
            HDC hDC = ::GetWindowDC(hWnd);
            if (hDC != NULL) {
                // The whole frame is painted whatever update region wParam names, and true keeps
                // the system from drawing its own. Senders in this code can therefore pass 1,
                // which stands for the entire frame.
                PaintNcFrame(CDC::FromHandle(hDC), false);
                ::ReleaseDC(hWnd, hDC);
            }
            lResult = 0;
            return true;
        }
        case WM_NCACTIVATE: {
            bool bDefaultRan = false;
            if (bMdiChild) {
                // The MDI bookkeeping runs, the system's drawing does not show.
                ::SendMessage(hWnd, WM_SETREDRAW, FALSE, 0);
                NcFrameDefWindowProc(message, wParam, lParam);
                if (!::IsWindow(hWnd))
                    return true;
                ::SendMessage(hWnd, WM_SETREDRAW, TRUE, 0);
                ::RedrawWindow(hWnd, NULL, NULL,
                               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
                bDefaultRan = true;
            }
            // The platform keeps its own active state of the frame, with which it
            // paints the caption once the frame is no longer skinned: kept in
            // step here, without its painting (lParam -1).
            if (!bDefaultRan)
                NcFrameDefWindowProc(message, wParam, (LPARAM)-1);
            ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
            lResult = TRUE;
            // The first activation after a reset is also passed to the window's own procedure;
            // later ones end here with TRUE, which lets the change of activation go on.
            if ((m_nLifeFlags & 0x01) == 0) {
                m_nLifeFlags |= 0x01;
                return false;
            }
            return true;
        }
        case WM_NCUAHDRAWCAPTION:
        case WM_NCUAHDRAWFRAME: lResult = 0; return true;
        default: return false;
    }
}

// Hit-testing, caption buttons, the system menu by mouse and the own move
// and size loops.
bool CExtNcFrameImpl::NcFrameOnMouseMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd,
                                            bool bMdiChild, bool bDwm)
{
    (void)bDwm;
    switch (message) {
        case WM_NCHITTEST:
            // OnNcHitTest sends WM_SETCURSOR and changes the window style, which can lead to
            // another hit test before it returns. The flag answers that inner one at once and
            // stops the recursion.
            if (m_bInHitTest) {
                lResult = HTNOWHERE;
                return true;
            }
            m_bInHitTest = true;
            lResult = OnNcHitTest();
            m_bInHitTest = false;
            return true;
        case WM_NCMOUSEMOVE:
            OnCaptionHover();
            lResult = 0;
            return true;
        case WM_NCLBUTTONDOWN: {
            // This is the place where the loops removed by SetupNcFrame come back: with the
            // composition caption in use the message does not get here.
            if ((m_nOptions & (ENCF_OWN_SIZE_LOOP | ENCF_OWN_MOVE_LOOP)) == 0)
                m_nOptions |= ENCF_OWN_SIZE_LOOP | ENCF_OWN_MOVE_LOOP;
            if (::GetActiveWindow() != hWnd && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0)
                ::SetActiveWindow(hWnd);
            POINT pt;
            m_nPressedSC = CursorInWindow(pt) ? CaptionButtonFromPoint(pt) : 0;
            if (m_nPressedSC != 0) {
                // A caption button hit-tests as the caption: the own move loop would take the press and its
                // release, and the button would never act.
                ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
                ::SetCapture(hWnd);
                lResult = 0;
                return true;
            }
            // The coordinates are signed 16-bit values. On a monitor left of the main one a low
            // word of 0xFFF6 means -10; without the cast it would be read as 65526 and the drag
            // would jump.
            POINT ptStart = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            if (wParam == HTSYSMENU)
                return false; // the system menu opens
            // The press is used up even when no move starts, as for a maximized window. Passing it
            // to the default procedure would start the system's own move loop.
            if (wParam == HTCAPTION && (m_nOptions & ENCF_OWN_MOVE_LOOP) != 0) {
                if (::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd) && !::IsZoomed(hWnd))
                    RunMoveLoop(ptStart);
                lResult = 0;
                return true;
            }
            // The eight border codes from HTLEFT (10) to HTBOTTOMRIGHT (17) follow each other
            // without a gap, so one range test covers the sides and corners.
            if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT && (m_nOptions & ENCF_OWN_SIZE_LOOP) != 0) {
                if (::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd) && !::IsIconic(hWnd) && !::IsZoomed(hWnd))
                    RunSizeLoop((UINT)wParam, ptStart);
                lResult = 0;
                return true;
            }
            lResult = NcFrameDefWindowProc(message, wParam, lParam);
            return true;
        }
        // Nothing is triggered here: a press on a caption button takes the capture, so its release
        // arrives as WM_LBUTTONUP.
        case WM_NCLBUTTONUP: lResult = 0; return true;
        case WM_NCLBUTTONDBLCLK:
            if (wParam == HTCAPTION) {
                if (IsSysCmdAvailable(SC_RESTORE) || IsSysCmdAvailable(SC_MAXIMIZE))
                    ::SendMessage(hWnd, WM_SYSCOMMAND, ::IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
                lResult = 0;
                return true;
            }
            if (wParam == HTSYSMENU) {
                if (IsSysCmdAvailable(SC_CLOSE)) {
                    ::SendMessage(hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
                    if (::IsWindow(hWnd))
                        ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
                }
                lResult = 0;
                return true;
            }
            return false;
        // While the mouse is captured for a caption button, its moves come as client messages.
        // Without a hovered button the move belongs to the window and is passed on.
        case WM_MOUSEMOVE:
            if (m_nHoverSC == 0)
                return false;
            OnCaptionHover();
            // The capture goes only when the mouse has left the buttons and none is pressed.
            // Releasing it during a press would lose the WM_LBUTTONUP that has to end it.
            if (m_nHoverSC == 0 && m_nPressedSC == 0 && ::GetCapture() == hWnd)
                ::ReleaseCapture();
            lResult = 0;
            return true;
        case WM_LBUTTONDOWN: {
            // A press on a hovered button arrives here and not as WM_NCLBUTTONDOWN, because the
            // hover holds the capture. Both conditions must hold, or a normal click into the
            // client area would be swallowed.
            if (m_nHoverSC == 0 || ::GetCapture() != hWnd)
                return false;
            if (bMdiChild)
                ::SendMessage(::GetParent(hWnd), WM_MDIACTIVATE, (WPARAM)hWnd, 0);
            // The layout is computed anew before the button is looked up, since activating the MDI
            // child may just have changed it.
            RecalcCaptionLayout();
            POINT pt;
            m_nPressedSC = CursorInWindow(pt) ? CaptionButtonFromPoint(pt) : 0;
            if (::GetActiveWindow() != hWnd && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0)
                ::SetActiveWindow(hWnd);
            ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
            if (m_nPressedSC != 0 && ::GetCapture() != hWnd)
                ::SetCapture(hWnd);
            lResult = 0;
            return true;
        }
        case WM_LBUTTONUP:
            if (m_nPressedSC == 0)
                return false;
            return OnCaptionRelease(lResult);

        default: return false;
    }
}

// System commands: the themed system menu by keyboard, availability, MDI
// children.
bool CExtNcFrameImpl::NcFrameOnSysCommandMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam,
                                                 HWND hWnd, bool bMdiChild, bool bDwm)
{
    (void)bDwm;
    switch (message) {
        case WM_SYSCOMMAND: {
            // The low four bits are used by the system for details of the command and must be
            // masked off before comparing: 0xF012, a move started by the mouse, becomes 0xF010,
            // SC_MOVE.
            UINT nSC = (UINT)(wParam & 0xFFF0);
            CWnd::CancelToolTips();
            m_strCaptionTip.Empty();
            g_PopupMenuSite.HideTipWnd();
            HideCaptionTip(true);
            CExtPopupMenuWnd::CancelMenuTracking();
            if (nSC == SC_SIZE || nSC == SC_MOVE || nSC == SC_KEYMENU)
                return false;
            if (!IsSysCmdAvailable(nSC)) {
                lResult = 0;
                return true;
            }
            // Hit-testing has taken the caption bits off; the command runs with the style the
            // window was created with.
            SetCaptionStyle(true);
            if (IsMdiChildSkinned() && OnMdiSysCommand(nSC)) {
                lResult = 0;
                return true;
            }
            if (nSC == SC_MINIMIZE && bMdiChild && CExtPmBridge::IsCompositionEnabled()
                && MinimizeMaximizedMdiChild(wParam, lParam)) {
                lResult = 0;
                return true;
            }
            // Bit 0x04 makes NcFramePostWindowProc repaint the frame at each position change while
            // the command runs. It is cleared there when the command is done.
            if (bMdiChild && nSC != SC_MOVE)
                m_nLifeFlags |= 0x04;
            // While locked, the window's own procedure runs the command but its size and position
            // messages are held back. NcFramePostWindowProc unlocks after the command and sends
            // the missing WM_SIZE. SC_CLOSE stays unlocked on both sides; the two conditions have
            // to match, or the frame would remain locked.
            if (nSC != SC_CLOSE)
                LockNcFrame(true);
            return false;
        }
        default: return false;
    }
}

// Runs after the window's own procedure, which may have destroyed the window, hence the test
// before anything else. The skin state is asked again because the message may have changed it.
void CExtNcFrameImpl::NcFramePostWindowProc(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lResult;
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    bool bSkinned = IsNcFrameSkinned(), bDwm = IsDwmCaptionInUse();
    switch (message) {
        case WM_CREATE: m_nLifeFlags |= 0x02; break;
        case WM_SIZE:
            if (!bSkinned)
                break;
            // After a change of size the buttons lie elsewhere, so a hovered or pressed code from
            // before would light up or trigger the wrong place.
            m_nHoverSC = m_nPressedSC = 0;
            m_mapHtRects.clear();
            if (!bDwm && (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
                UpdateWindowRegion(NULL);
            break;
        case WM_WINDOWPOSCHANGING:
            if (bSkinned && !bDwm && (m_nFrameState & 0x40) == 0) {
                // A maximized MDI child fills the client area and needs no shaped outline, so its
                // region is taken away. Bit 0x40 guards the call as in UpdateWindowRegion, and
                // clearing 0x04 records that no skin region is left.
                if (IsMdiChildWindow(hWnd) && ::IsZoomed(hWnd)) {
                    m_nFrameState |= 0x40;
                    ::SetWindowRgn(hWnd, NULL, FALSE);
                    m_nFrameState &= ~(0x40 | 0x04);
                } else
                    UpdateWindowRegion((const WINDOWPOS*)lParam);
            }
            break;
        case WM_WINDOWPOSCHANGED:
            if (!bSkinned || bDwm)
                break;
            if (IsMdiChildWindow(hWnd) && ::IsZoomed(hWnd) && !m_bInMdiClientSize) {
                // The client lays out the maximized child again: no second round from here.
                m_bInMdiClientSize = true;
                SendClientSize(::GetParent(hWnd), ::GetParent(hWnd));
                m_bInMdiClientSize = false;
            }
            if ((m_nLifeFlags & 0x04) != 0) {
                ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
                RepaintExtensionWindow();
            }
            break;
        case WM_NCPAINT:
            if (bDwm && ExtensionWindowVisible())
                PaintExtensionOnGlass();
            break;
        case WM_SYSCOMMAND: {
            UINT nSC = (UINT)(wParam & 0xFFF0);
            if (!bSkinned || bDwm || nSC == SC_SIZE || nSC == SC_MOVE || nSC == SC_KEYMENU)
                break;
            m_nLifeFlags &= ~0x04;
            if (nSC != SC_CLOSE && IsNcFrameLocked())
                LockNcFrame(false);
            if (!::IsWindow(hWnd))
                break;
            bool bMdiChild = IsMdiChildWindow(hWnd);
            if (bMdiChild && ::IsZoomed(hWnd)) {
                ::SetWindowRgn(hWnd, NULL, TRUE);
                // The first parent is the MDI client, the second the frame around it. The frame
                // lays out its bars again and its menu is refreshed, because the system buttons of
                // a maximized child appear there.
                CWnd* pParentFrame = CWnd::FromHandlePermanent(::GetParent(::GetParent(hWnd)));
                if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                    ((CFrameWnd*)pParentFrame)->RecalcLayout();
                ::PostMessage(::GetParent(hWnd), WM_MDIREFRESHMENU, 0, 0);
            } else
                UpdateWindowRegion(NULL);
            if (nSC != SC_CLOSE && !bMdiChild) {
                // The command ran locked, its size messages were kept from the
                // window: it lays its client area out now.
                RECT rcClient;
                ::GetClientRect(hWnd, &rcClient);
                ::SendMessage(hWnd, WM_SIZE,
                              ::IsZoomed(hWnd) ? SIZE_MAXIMIZED : (::IsIconic(hWnd) ? SIZE_MINIMIZED : SIZE_RESTORED),
                              MAKELPARAM(rcClient.right - rcClient.left, rcClient.bottom - rcClient.top));
            }
            if (::IsWindowVisible(hWnd)) {
                if (nSC == SC_MAXIMIZE && bMdiChild) {
                    SendClientSize(::GetParent(hWnd), ::GetParent(hWnd));
                    ::SendMessage(::GetParent(hWnd), WM_MDIACTIVATE, (WPARAM)hWnd, 0);
                }
                // After maximize and restore the client area and the children are invalidated too,
                // since their sizes changed while painting was held back. Other commands need only
                // the frame.
                if (nSC == SC_MAXIMIZE || nSC == SC_RESTORE)
                    ::RedrawWindow(hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                else
                    ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
            }
            break;
        }
        case WM_CAPTURECHANGED:
            // When another window takes the capture, the frame no longer follows the mouse and the
            // caption bits removed by hit-testing are put back. A plain release has no new owner
            // and changes nothing.
            if (bSkinned && !bDwm && (HWND)lParam != NULL && (HWND)lParam != hWnd)
                SetCaptionStyle(true);
            break;
        case WM_DWMCOMPOSITIONCHANGED:
            // Composition on or off: the frame is rebuilt for the current theme.
            m_BridgeNC.OnPaintManagerChanged(m_BridgeNC.GetBridgePaintManager());
            if (CWnd* pWnd = GetNcFrameWindow())
                if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                    ((CFrameWnd*)pWnd)->RecalcLayout();
            // Without composition the glass the extension drew on is gone.
            if (ExtensionWindowVisible() && !::IsZoomed(hWnd) && !CExtPmBridge::IsCompositionEnabled())
                ::RedrawWindow(::GetDesktopWindow(), NULL, NULL,
                               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            break;
        case WM_PRINT:
        case WM_PRINTCLIENT:
            if ((lParam & PRF_NONCLIENT) != 0 && bSkinned && !bDwm && wParam != 0) {
                HDC hDC = (HDC)wParam;
                // The DC belongs to the sender of the print request, so its state is saved and
                // restored around the painting. Child windows follow only if the flags ask for
                // them.
                int nSaved = ::SaveDC(hDC);
                PaintNcFrame(CDC::FromHandle(hDC), false);
                ::RestoreDC(hDC, nSaved);
                if ((lParam & PRF_CHILDREN) != 0)
                    CExtPaintManager::PrintChildWindows(hWnd, message, hDC, lParam, false);
            }
            break;
        default: break;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void CExtNcFrameImpl::PaintNcFrame(CDC* pDC, bool bNoClientExclusion)
{
    HWND hWnd = GetNcFrameWindowHandle();
    CExtPaintManager* pPM = GetNcFramePaintManager();
    if (pDC == NULL || hWnd == NULL || pPM == NULL)
        return;
    // The client rectangle is brought to screen coordinates and then relative to the window's
    // corner, where the window DC has its origin: a client at (104, 129) in a window at (100, 100)
    // starts at (4, 29).
    RECT rcWndScreen, rcClient;
    ::GetWindowRect(hWnd, &rcWndScreen);
    ::GetClientRect(hWnd, &rcClient);
    ::MapWindowPoints(hWnd, NULL, (POINT*)&rcClient, 2);
    ::OffsetRect(&rcClient, -rcWndScreen.left, -rcWndScreen.top);
    RECT rcWnd = {0, 0, rcWndScreen.right - rcWndScreen.left, rcWndScreen.bottom - rcWndScreen.top};
    HDC hDC = pDC->GetSafeHdc();
    int nSaved = ::SaveDC(hDC);
    // The paint manager may fill the whole window rectangle; the excluded client area keeps it
    // from painting over the content. With bNoClientExclusion the client area is painted too.
    if (!bNoClientExclusion)
        ::ExcludeClipRect(hDC, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    // Comes before the button states, because CaptionButtonState takes an empty rectangle as a
    // button that is not there.
    RecalcCaptionLayout();
    bool bEnabled = ::IsWindowEnabled(hWnd) != FALSE, bMaximized = ::IsZoomed(hWnd) != FALSE;
    int nHelp = CaptionButtonState(SC_CONTEXTHELP, m_rcHelp), nMin = CaptionButtonState(SC_MINIMIZE, m_rcMin),
        nMax = CaptionButtonState(SC_MAXIMIZE, m_rcMax), nClose = CaptionButtonState(SC_CLOSE, m_rcClose);
    CExtCmdIcon icon;
    GetFrameIcon(icon);
    CString strText;
    CWnd* pWnd = GetNcFrameWindow();
    pWnd->GetWindowText(strText);
    {
        // Off-screen: the frame appears in one piece.
        CExtMemoryDC dcMem(pDC, &rcWnd);
        // An extension can take over the icon or the text. The paint manager then gets no icon or
        // an empty text, but the rectangles are still passed, and the extension paints last, on
        // top of the frame.
        bool bExtIcon = m_pExtension != NULL && m_pExtension->NcExt_PaintsIcon();
        bool bExtText = m_pExtension != NULL && m_pExtension->NcExt_PaintsText();
        pPM->NcFrame_Paint(dcMem, (icon.IsEmpty() || bExtIcon) ? NULL : &icon, bExtText ? _T("") : (LPCTSTR)strText,
                           DT_SINGLELINE | DT_VCENTER, rcWnd, rcClient, m_rcIcon, m_rcText, m_rcHelp, m_rcMin, m_rcMax,
                           m_rcClose, IsNcFrameActive(), bEnabled, bMaximized, nHelp, nMin, nMax, nClose, pWnd);
        if (m_pExtension != NULL)
            m_pExtension->NcExt_Paint(dcMem, rcWnd, m_rcIcon, m_rcText);
    }
    ::RestoreDC(hDC, nSaved);
}

/////////////////////////////////////////////////////////////////////////////
// Own move and size loops

namespace {

// Results of one pump step: leave the loop, go round again, or read the cursor and move the frame.
enum LoopStep
{
    LOOP_END,
    LOOP_NEXT,
    LOOP_MOUSE
};

// One step of a drag loop: drops what would disturb the drag, ends on input
// that ends it, hands a mouse move of the window to the caller, and
// dispatches everything else.
LoopStep PumpDragLoop(HWND hWnd)
{
    // A capture taken by another window ends the loop: WM_CAPTURECHANGED is sent, not posted, so the loop
    // never finds it in the queue and asks for the capture instead.
    if (!::IsWindow(hWnd) || ::GetCapture() != hWnd)
        return LOOP_END;
    MSG msg;
    // The message is only looked at and not removed, so that one which ends the drag can stay in
    // the queue and be handled normally after the loop.
    if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        CWinThread* pThread = AfxGetThread();
        // Idle work goes on while the drag rests, as in the normal message loop, and stops as soon
        // as a message arrives or no work is left.
        for (LONG nIdle = 0; pThread != NULL && pThread->OnIdle(nIdle); ++nIdle) {
            if (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
                break;
        }
        // The queue is checked once more right before waiting: WaitMessage does not return for a
        // message that an earlier look has already seen, so one that came in during the idle work
        // would leave the drag hanging.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
            ::WaitMessage();
        return LOOP_NEXT;
    }
    UINT m = msg.message;
    switch (m) {
        case WM_SIZE:
        case WM_ERASEBKGND:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_NCHITTEST:
        // The message is removed and not dispatched. Left in the queue, it would be found again by
        // the next look and the loop would spin on it.
        case WM_NCMOUSEMOVE: ::PeekMessage(&msg, msg.hwnd, m, m, PM_REMOVE); return LOOP_NEXT;
        case WM_ACTIVATEAPP:
        case WM_CANCELMODE:
        case WM_CONTEXTMENU: return LOOP_END;
        default: break;
    }
    // Non-client buttons, keys and client mouse buttons end the drag. The normal end is the
    // release of the left button, 0x202; the Escape key also ends it, and the window stays where
    // it is.
    if ((m >= 0xA1 && m <= 0xA9) || (m >= 0x100 && m <= 0x108) || (m >= 0x201 && m <= 0x209))
        return LOOP_END;
    if (m == WM_MOUSEMOVE && msg.hwnd == hWnd) {
        ::PeekMessage(&msg, hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
        return LOOP_MOUSE;
    }
    // The thread's own pump, so that its windows pre-translate what they get; the exit code of a quit is
    // posted again as it came (a quit with 0 in its place would end the program with another code).
    if (AfxGetThread() != NULL) {
        if (AfxGetThread()->PumpMessage())
            return LOOP_NEXT;
        ::PostQuitMessage((int)AfxGetThreadState()->m_msgCur.wParam);
        return LOOP_END;
    }
    // Only for a thread without an MFC thread object. The message seen before is taken out by
    // window and number, and if it has gone in the meantime the loop just goes on.
    if (!::PeekMessage(&msg, msg.hwnd, m, m, PM_REMOVE))
        return LOOP_NEXT;
    if (msg.message == WM_QUIT) {
        ::PostQuitMessage((int)msg.wParam);
        return LOOP_END;
    }
    ::DispatchMessage(&msg);
    return LOOP_NEXT;
}

// Moves or sizes the window to a screen rectangle (child windows: into parent coordinates).
void ApplyDragRect(HWND hWnd, RECT rc, UINT nNotify, WPARAM wEdge)
{
    // A child is placed in the coordinates of its parent, a top-level window in those of the
    // screen; the rectangle comes in as screen coordinates either way.
    HWND hParent = (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0 ? ::GetParent(hWnd) : NULL;
    if (hParent != NULL)
        ::MapWindowPoints(NULL, hParent, (POINT*)&rc, 2);
    // The window may correct the rectangle while handling WM_MOVING or WM_SIZING. It works on a
    // copy, which is used only if it answers with a nonzero result.
    RECT rcTry = rc;
    if (::SendMessage(hWnd, nNotify, wEdge, (LPARAM)&rcTry) != 0)
        rc = rcTry;
    ::MoveWindow(hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
    // The loop keeps the normal paint handling waiting, so pending paints are carried out after
    // each step and the content follows the mouse.
    PumpWindowPaintMessages(NULL, true, true, true);
    ::Sleep(1);
}

} // namespace

// The own move and size loops: the loop flag, WM_ENTERSIZEMOVE/WM_EXITSIZEMOVE,
// the capture and the loop's messages; fnStep gets each cursor position with the
// window rectangle at the start. Without a cursor position the size loop ends,
// the move loop waits for the next.
void CExtNcFrameImpl::RunDragLoop(HWND hWnd, BYTE nLoopOption, bool bEndWithoutCursor,
                                  const std::function<void(POINT pt, const RECT& rcStart)>& fnStep)
{
    // The loop flag is set before WM_ENTERSIZEMOVE, so the handler of that message and the
    // WM_GETMINMAXINFO during the drag already see it.
    m_nOptions |= nLoopOption;
    ::SendMessage(hWnd, WM_ENTERSIZEMOVE, 0, 0);
    ::SetCapture(hWnd);
    RECT rcStart;
    ::GetWindowRect(hWnd, &rcStart);
    {
        // The inner block limits the raised priority to the loop itself; it is back to normal
        // before the capture is released and WM_EXITSIZEMOVE is sent.
        DragPriority priority;
        for (;;) {
            LoopStep step = PumpDragLoop(hWnd);
            if (step == LOOP_END)
                break;
            if (step != LOOP_MOUSE)
                continue;
            POINT pt;
            if (!GetNcFrameCursorPos(pt)) {
                if (bEndWithoutCursor)
                    break;
                continue;
            }
            fnStep(pt, rcStart);
        }
    }
    // A message dispatched during the drag can destroy the window, and the frame object may go
    // with it. The members are therefore touched only while the window still exists.
    if (::IsWindow(hWnd)) {
        m_nOptions &= ~nLoopOption;
        if (::GetCapture() == hWnd)
            ::ReleaseCapture();
    }
    ::SendMessage(hWnd, WM_EXITSIZEMOVE, 0, 0);
}

void CExtNcFrameImpl::RunMoveLoop(POINT ptStart)
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL)
        return;
    bool bStarted = false;
    RunDragLoop(hWnd, ENCF_IN_MOVE_LOOP, false, [&](POINT pt, const RECT& rcStart) {
        HWND hParent = (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0 ? ::GetParent(hWnd) : NULL;
        if (hParent != NULL) {
            // A child stays inside its parent.
            RECT rcParent;
            ::GetWindowRect(hParent, &rcParent);
            pt.x = ClampInt(pt.x, rcParent.left, rcParent.right - 1);
            pt.y = ClampInt(pt.y, rcParent.top, rcParent.bottom - 1);
        }
        // The distance is measured from the press and added to the starting rectangle, not to the
        // last position. Skipped mouse moves or corrections by the window therefore do not add up
        // to a drift.
        int dx = pt.x - ptStart.x, dy = pt.y - ptStart.y;
        // A click with a slightly shaking hand must not move the window: 4 and 3 pixels do
        // nothing, 5 in one direction starts the move with the full distance. Once started, small
        // distances count as well, so the window can be brought back to where it was.
        if (!bStarted && abs(dx) < 5 && abs(dy) < 5)
            return;
        bStarted = true;
        RECT rc = rcStart, rcNow;
        ::OffsetRect(&rc, dx, dy);
        ::GetWindowRect(hWnd, &rcNow);
        if (!::EqualRect(&rc, &rcNow))
            ApplyDragRect(hWnd, rc, WM_MOVING, 0);
    });
}

void CExtNcFrameImpl::RunSizeLoop(UINT nHT, POINT ptStart)
{
    HWND hWnd = GetNcFrameWindowHandle();
    if (hWnd == NULL || nHT < HTLEFT || nHT > HTBOTTOMRIGHT)
        return;
    // The edge codes of WM_SIZING run in the same order as the hit codes, from 1 and from 10.
    // HTBOTTOMRIGHT, 17, gives 1 + 7 = 8, which is WMSZ_BOTTOMRIGHT.
    WPARAM wEdge = WMSZ_LEFT + (nHT - HTLEFT);
    bool bLeft = nHT == HTLEFT || nHT == HTTOPLEFT || nHT == HTBOTTOMLEFT;
    bool bRight = nHT == HTRIGHT || nHT == HTTOPRIGHT || nHT == HTBOTTOMRIGHT;
    bool bTop = nHT == HTTOP || nHT == HTTOPLEFT || nHT == HTTOPRIGHT;
    bool bBottom = nHT == HTBOTTOM || nHT == HTBOTTOMLEFT || nHT == HTBOTTOMRIGHT;
    MINMAXINFO mmi = m_MinMaxInfo;
    // A window whose limits were never asked for has none cached: zero limits would size it to nothing.
    FillSystemTrackLimits(mmi);
    // Fills the largest tracking size from the monitors for a skinned top-level window. The limits
    // are taken once and hold for the whole drag, and the cached record is not changed.
    ComputeMaximizedInfo(&mmi);
    RunDragLoop(hWnd, ENCF_IN_SIZE_LOOP, true, [&](POINT pt, const RECT& rcStart) {
        int dx = pt.x - ptStart.x, dy = pt.y - ptStart.y;
        RECT rc = rcStart;
        // The size is clamped and the opposite edge stays fixed. A window from 100 to 500 with a
        // minimum width of 120, dragged by 350 at its left edge, would be 50 wide; it becomes 120
        // wide and its left edge stops at 380. Clamping the edge itself would push the window
        // along.
        if (bLeft)
            rc.left = rc.right - ClampInt(rc.right - (rc.left + dx), mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
        if (bRight)
            rc.right = rc.left + ClampInt(rc.right + dx - rc.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
        if (bTop)
            rc.top = rc.bottom - ClampInt(rc.bottom - (rc.top + dy), mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
        if (bBottom)
            rc.bottom = rc.top + ClampInt(rc.bottom + dy - rc.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
        RECT rcNow;
        ::GetWindowRect(hWnd, &rcNow);
        // At a size limit the mouse goes on moving while the rectangle stays the same; the layout
        // and repaint below are then skipped.
        if (::EqualRect(&rc, &rcNow))
            return;
        // Bars and view are laid out for the coming client size first, so that the
        // frame shows its new layout at once.
        RECT rcClient;
        ::GetClientRect(hWnd, &rcClient);
        // The frame's thickness does not change with the size, so the client grows by as much as
        // the window: from 400 to 420 outside means from 392 to 412 inside.
        rcClient.right += (rc.right - rc.left) - (rcNow.right - rcNow.left);
        rcClient.bottom += (rc.bottom - rc.top) - (rcNow.bottom - rcNow.top);
        if (CWnd* pWnd = GetNcFrameWindow())
            pWnd->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposDefault, NULL, &rcClient, TRUE);
        ApplyDragRect(hWnd, rc, WM_SIZING, wEdge);
    });
}

