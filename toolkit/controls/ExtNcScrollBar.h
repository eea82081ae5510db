// Themed scroll bars in place of a standard control's own non-client scroll
// bars. CExtNCSB<T> wraps any CWnd-derived control class T (CEdit, CListBox,
// CScrollView through CExtANCSB, ...): the control keeps its WS_HSCROLL /
// WS_VSCROLL styles and its scroll information; small container windows of
// the class "Lumbra-NCSB_ScrollContainer" lie exactly over its non-client
// bars, each holding a CExtScrollBar (or filling the corner between the two
// bars, or wrapping the whole control). The containers hand the bars'
// notifications to the control as if its own bars sent them, and the
// template copies the control's scroll information into the bars whenever
// it may have changed. Without the theme owner's non-client scroll-bar
// option the template changes nothing.
#pragma once

#include <afxwin.h>

#include "toolkit/controls/ExtScrollBar.h"

class CExtNCSB_ScrollContainer : public CWnd
{
public:
    // Container kinds.
    enum e_kind_t
    {
        ENCSB_WRAPPER = 0, // becomes the control's parent, with its place, id and Z order
        ENCSB_CORNER = 1,  // the square where the two bars meet
        ENCSB_HORZ = 2,    // holds the horizontal bar
        ENCSB_VERT = 3,    // holds the vertical bar
        ENCSB_KIND_COUNT = 4,
    };
    enum
    {
        ENCSB_ID = 0x7FFE
    };
    static const TCHAR g_lpszClassName[];

    CExtNCSB_ScrollContainer(HWND hWndHost, int nKind);
    ~CExtNCSB_ScrollContainer() override;

    HWND m_hWndHost;
    int m_nKind;
    CExtScrollBar* m_pWndScrollBar;

    // ---- virtual operations, in their fixed order ----
    virtual CExtScrollBar* CreateContainerScrollBar(bool bPopup);
    // False: the window could not be made and the object has deleted itself.
    virtual bool CreateContainerWnd(CWnd* pParent);
    // ---- end of the virtual operations ----

    static bool RegisterContainerClass();
    // The container object of a live handle (null: none or not a container).
    static CExtNCSB_ScrollContainer* FromHandleContainer(HWND hWnd);
    // The host of the container that holds a scroll bar window (null: none).
    static HWND GetHostOfBar(HWND hWndBar);

protected:
    void PreSubclassWindow() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};

// The parts of the non-client machinery that do not depend on T.
class CExtNCSB_Helper
{
public:
    // The host's own scroll information (nBar SB_HORZ, SB_VERT or SB_CTL),
    // through the scroll-information call (bUseInfo) or the older range and
    // position calls.
    static void GetScrollInfoOf(HWND hWnd, int nBar, bool bUseInfo, SCROLLINFO& si);
    static void SetScrollInfoOf(HWND hWnd, int nBar, bool bUseInfo, const SCROLLINFO& si, bool bRedraw);
    static bool SameScrollInfo(const SCROLLINFO& a, const SCROLLINFO& b);
    // Paints the ring between window and client rectangle of hWnd.
    static void PaintNcRing(HWND hWnd, COLORREF clrBorder);
    // Whether the window class of hWnd is lpszClass (case-insensitive).
    static bool IsWindowClass(HWND hWnd, LPCTSTR lpszClass);
};

template <class T>
class CExtNCSB_Impl : public T
{
public:
    // Option bits.
    enum : BYTE
    {
        ENCSB_OPT_SCROLL_INFO = 0x01,    // scroll-information calls (else range and position)
        ENCSB_OPT_WRAPPER = 0x02,        // a wrapper container
        ENCSB_OPT_DROP_SAME_MOVE = 0x04, // drop a WM_MOUSEMOVE at the previous point
        ENCSB_OPT_NO_LAYOUT_AT_SUBCLASS = 0x08,
        ENCSB_OPT_WHEEL_REDRAW = 0x10, // redraw after WM_MOUSEWHEEL
        ENCSB_OPT_CREATING = 0x20,     // containers are being created
        ENCSB_OPT_PUSH_HORZ = 0x40,    // after WM_HSCROLL copy the bar's state into the control
        ENCSB_OPT_PUSH_VERT = 0x80,    // the same for WM_VSCROLL
    };
    // Life bits.
    enum : BYTE
    {
        ENCSB_LIFE_DESTROYING = 0x01,
        ENCSB_LIFE_PAINTED = 0x02
    };

    CExtNCSB_Impl(bool bNoLayoutAtSubclass = false, bool bUseWrapper = false)
        : m_nNcsbLife(0), m_ptNcsbLastMouse(-32767, -32767),
          m_nNcsbOptions((BYTE)(ENCSB_OPT_SCROLL_INFO | ENCSB_OPT_DROP_SAME_MOVE | (bUseWrapper ? ENCSB_OPT_WRAPPER : 0)
                                | (bNoLayoutAtSubclass ? ENCSB_OPT_NO_LAYOUT_AT_SUBCLASS : 0))),
          m_nNcsbTrackFix(0), m_nNcsbBorderLeft(-1), m_nNcsbBorderTop(-1), m_nNcsbBorderRight(-1),
          m_nNcsbBorderBottom(-1), m_clrNcsbBorder((COLORREF)-1)
    {
        NcsbClearTable();
    }
    ~CExtNCSB_Impl() override {}

    // Container handles and objects, indexed by container kind.
    HWND m_hWndNcsbContainers[CExtNCSB_ScrollContainer::ENCSB_KIND_COUNT];
    CExtNCSB_ScrollContainer* m_pNcsbContainers[CExtNCSB_ScrollContainer::ENCSB_KIND_COUNT];
    BYTE m_nNcsbLife;
    CPoint m_ptNcsbLastMouse;
    BYTE m_nNcsbOptions;
    BYTE m_nNcsbTrackFix; // bit 0 horizontal, bit 1 vertical
    int m_nNcsbBorderLeft, m_nNcsbBorderTop, m_nNcsbBorderRight, m_nNcsbBorderBottom;
    COLORREF m_clrNcsbBorder;

    // ---- virtual operations, in their fixed order ----
    virtual bool NcsbIsDestroying() const { return (m_nNcsbLife & ENCSB_LIFE_DESTROYING) != 0; }
    virtual bool NcsbUsesWrapper() const { return (m_nNcsbOptions & ENCSB_OPT_WRAPPER) != 0; }
    virtual CWnd* NcsbGetContainerParent()
    {
        HWND hWnd = this->GetSafeHwnd();
        if (hWnd == NULL)
            return NULL;
        HWND hWndParent = ::GetParent(hWnd);
        if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0 || hWndParent == NULL
            || hWndParent == ::GetDesktopWindow())
            return this;
        return CWnd::FromHandle(hWndParent);
    }
    virtual bool NcsbIsLeftScrollBar() const
    {
        return this->GetSafeHwnd() != NULL && (::GetWindowLong(this->m_hWnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    }
    virtual CWnd* NcsbGetContainer(int nKind)
    {
        if (nKind < 0 || nKind >= CExtNCSB_ScrollContainer::ENCSB_KIND_COUNT)
            return NULL;
        HWND hWnd = m_hWndNcsbContainers[nKind];
        if (hWnd == NULL || !::IsWindow(hWnd))
            return NULL;
        CExtNCSB_ScrollContainer* p = CExtNCSB_ScrollContainer::FromHandleContainer(hWnd);
        return (p != NULL && p == m_pNcsbContainers[nKind]) ? p : NULL;
    }
    virtual CExtNCSB_ScrollContainer* NcsbCreateContainer(int nKind, CWnd* pParent)
    {
        if (NcsbIsDestroying() || this->GetSafeHwnd() == NULL || pParent->GetSafeHwnd() == NULL)
            return NULL;
        CExtNCSB_ScrollContainer* p = new CExtNCSB_ScrollContainer(this->m_hWnd, nKind);
        // A failed creation has already deleted the object.
        return p->CreateContainerWnd(pParent) ? p : NULL;
    }
    virtual bool NcsbCreateContainers()
    {
        if (!g_PaintManager.IsNcScrollBarsEnabled() || NcsbIsDestroying() || this->GetSafeHwnd() == NULL)
            return false;
        if (NcsbGetContainer(CExtNCSB_ScrollContainer::ENCSB_HORZ) != NULL
            || NcsbGetContainer(CExtNCSB_ScrollContainer::ENCSB_VERT) != NULL
            || NcsbGetContainer(CExtNCSB_ScrollContainer::ENCSB_CORNER) != NULL)
            return true;
        CWnd* pParent = NcsbGetContainerParent();
        if (pParent == NULL)
            return false;
        if ((m_nNcsbOptions & ENCSB_OPT_CREATING) != 0)
            return false;
        m_nNcsbOptions |= ENCSB_OPT_CREATING;
        bool bOK = true;
        if (NcsbUsesWrapper()) {
            CWnd* pWrapper = NcsbGetContainer(CExtNCSB_ScrollContainer::ENCSB_WRAPPER);
            if (pWrapper == NULL) {
                CExtNCSB_ScrollContainer* p = NcsbCreateContainer(CExtNCSB_ScrollContainer::ENCSB_WRAPPER, pParent);
                if (p != NULL) {
                    m_hWndNcsbContainers[CExtNCSB_ScrollContainer::ENCSB_WRAPPER] = p->m_hWnd;
                    m_pNcsbContainers[CExtNCSB_ScrollContainer::ENCSB_WRAPPER] = p;
                    pWrapper = p;
                }
            }
            if (pWrapper != NULL)
                pParent = pWrapper;
            else
                bOK = false;
        }
        const int arrKinds[3] = {CExtNCSB_ScrollContainer::ENCSB_HORZ, CExtNCSB_ScrollContainer::ENCSB_VERT,
                                 CExtNCSB_ScrollContainer::ENCSB_CORNER};
        for (int i = 0; bOK && i < 3; ++i) {
            CExtNCSB_ScrollContainer* p = NcsbCreateContainer(arrKinds[i], pParent);
            if (p == NULL) {
                bOK = false;
                break;
            }
            m_hWndNcsbContainers[arrKinds[i]] = p->m_hWnd;
            m_pNcsbContainers[arrKinds[i]] = p;
        }
        if (!bOK) {
            NcsbDestroyContainers();
            NcsbClearTable();
        }
        m_nNcsbOptions &= ~ENCSB_OPT_CREATING;
        return bOK;
    }
    virtual void NcsbDestroyContainers()
    {
        const int arrKinds[3] = {CExtNCSB_ScrollContainer::ENCSB_HORZ, CExtNCSB_ScrollContainer::ENCSB_VERT,
                                 CExtNCSB_ScrollContainer::ENCSB_CORNER};
        for (int nKind : arrKinds) {
            CWnd* p = NcsbGetContainer(nKind);
            if (p != NULL)
                p->DestroyWindow();
        }
        CWnd* pWrapper = NcsbGetContainer(CExtNCSB_ScrollContainer::ENCSB_WRAPPER);
        if (pWrapper != NULL)
            pWrapper->PostMessage(WM_CLOSE);
    }
    virtual int NcsbGetBarThickness(bool bHorz) const
    {
        return ::GetSystemMetrics(bHorz ? SM_CYHSCROLL : SM_CXVSCROLL);
    }
    virtual void NcsbGetHostScrollInfo(bool bHorz, SCROLLINFO& si)
    {
        memset(&si, 0, sizeof(si));
        si.cbSize = sizeof(si);
        if (NcsbIsDestroying() || this->GetSafeHwnd() == NULL)
            return;
        CExtNCSB_Helper::GetScrollInfoOf(this->m_hWnd, bHorz ? SB_HORZ : SB_VERT,
                                         (m_nNcsbOptions & ENCSB_OPT_SCROLL_INFO) != 0, si);
    }
    virtual void NcsbSetHostScrollInfo(bool bHorz, const SCROLLINFO& si)
    {
        if (NcsbIsDestroying() || this->GetSafeHwnd() == NULL)
            return;
        CExtNCSB_Helper::SetScrollInfoOf(this->m_hWnd, bHorz ? SB_HORZ : SB_VERT,
                                         (m_nNcsbOptions & ENCSB_OPT_SCROLL_INFO) != 0, si, true);
    }
    virtual void NcsbGetBarScrollInfo(CExtScrollBar* pBar, SCROLLINFO& si)
    {
        memset(&si, 0, sizeof(si));
        si.cbSize = sizeof(si);
        if (NcsbIsDestroying() || pBar->GetSafeHwnd() == NULL)
            return;
        CExtNCSB_Helper::GetScrollInfoOf(pBar->m_hWnd, SB_CTL, (m_nNcsbOptions & ENCSB_OPT_SCROLL_INFO) != 0, si);
    }
    virtual void NcsbSyncHostFromBar(bool bHorz, bool bTrack)
    {
        CExtScrollBar* pBar = NcsbGetBar(bHorz);
        if (pBar == NULL || this->GetSafeHwnd() == NULL)
            return;
        ::SetScrollPos(this->m_hWnd, bHorz ? SB_HORZ : SB_VERT, pBar->GetScrollPosition(bTrack), TRUE);
    }
    virtual void NcsbPushBarToHost(bool bHorz)
    {
        CWnd* pContainer =
            NcsbGetContainer(bHorz ? CExtNCSB_ScrollContainer::ENCSB_HORZ : CExtNCSB_ScrollContainer::ENCSB_VERT);
        CExtScrollBar* pBar = NcsbGetBar(bHorz);
        if (pContainer == NULL || pBar == NULL)
            return;
        bool bEnabled = this->IsWindowEnabled() != FALSE;
        pContainer->EnableWindow(bEnabled);
        if (!bEnabled)
            return;
        SCROLLINFO siHost, siBar;
        NcsbGetHostScrollInfo(bHorz, siHost);
        NcsbGetBarScrollInfo(pBar, siBar);
        if (!CExtNCSB_Helper::SameScrollInfo(siHost, siBar))
            NcsbSetHostScrollInfo(bHorz, siBar);
    }
    virtual void NcsbSyncBarFromHost(bool bHorz)
    {
        CWnd* pContainer =
            NcsbGetContainer(bHorz ? CExtNCSB_ScrollContainer::ENCSB_HORZ : CExtNCSB_ScrollContainer::ENCSB_VERT);
        CExtScrollBar* pBar = NcsbGetBar(bHorz);
        if (pContainer == NULL || pBar == NULL || this->GetSafeHwnd() == NULL)
            return;
        bool bEnabled = this->IsWindowEnabled() != FALSE;
        pContainer->EnableWindow(bEnabled);
        SCROLLINFO siHost, siBar;
        memset(&siHost, 0, sizeof(siHost));
        siHost.cbSize = sizeof(siHost);
        if (bEnabled) {
            NcsbGetHostScrollInfo(bHorz, siHost);
            NcsbGetBarScrollInfo(pBar, siBar);
            if (!CExtNCSB_Helper::SameScrollInfo(siHost, siBar))
                CExtNCSB_Helper::SetScrollInfoOf(pBar->m_hWnd, SB_CTL, (m_nNcsbOptions & ENCSB_OPT_SCROLL_INFO) != 0,
                                                 siHost, false);
        }
        pBar->EnableWindow(bEnabled && siHost.nMin < siHost.nMax
                           && (siHost.nPage == 0 || (long long)siHost.nPage < (long long)siHost.nMax - siHost.nMin + 1));
        pBar->Invalidate();
        pBar->UpdateWindow();
    }
    virtual void NcsbSyncBars()
    {
        NcsbSyncBarFromHost(true);
        NcsbSyncBarFromHost(false);
        CWnd* pCorner = NcsbGetContainer(CExtNCSB_ScrollContainer::ENCSB_CORNER);
        if (pCorner != NULL) {
            pCorner->Invalidate();
            pCorner->UpdateWindow();
        }
    }
    virtual bool NcsbRelayout(bool bSync)
    {
        if (NcsbIsDestroying() || this->GetSafeHwnd() == NULL)
            return false;
        if (NcsbGetContainerParent() == NULL) {
            NcsbDestroyContainers();
            NcsbClearTable();
            return false;
        }
        if (!NcsbCreateContainers())
            return false;
        const DWORD dwStyle = (DWORD)::GetWindowLong(this->m_hWnd, GWL_STYLE);
        const bool bVisible = ::IsWindowVisible(this->m_hWnd) != FALSE;
        const bool bLeft = NcsbIsLeftScrollBar();
        CRect rcClient, rcExt;
        ::GetClientRect(this->m_hWnd, &rcClient);
        rcExt = rcClient;
        if ((dwStyle & WS_HSCROLL) != 0)
            rcExt.bottom += NcsbGetBarThickness(true);
        if ((dwStyle & WS_VSCROLL) != 0) {
            if (bLeft)
                rcExt.left -= NcsbGetBarThickness(false);
            else
                rcExt.right += NcsbGetBarThickness(false);
        }
        const bool bShowH = (dwStyle & WS_HSCROLL) != 0 && bVisible;
        const bool bShowV = (dwStyle & WS_VSCROLL) != 0 && bVisible;
        CRect rcH(rcClient.left, rcClient.bottom, rcClient.right, rcExt.bottom);
        CRect rcV = bLeft ? CRect(rcExt.left, rcClient.top, rcClient.left, rcClient.bottom)
                          : CRect(rcClient.right, rcClient.top, rcExt.right, rcClient.bottom);
        CRect rcCorner(rcV.left, rcH.top, rcV.right, rcH.bottom);
        const bool bChildHost = (dwStyle & WS_CHILD) != 0 && ::GetParent(this->m_hWnd) != NULL
                                && ::GetParent(this->m_hWnd) != ::GetDesktopWindow();
        struct Item
        {
            int nKind;
            CRect rc;
            bool bShow;
        };
        Item arr[3] = {{CExtNCSB_ScrollContainer::ENCSB_HORZ, rcH, bShowH},
                       {CExtNCSB_ScrollContainer::ENCSB_VERT, rcV, bShowV},
                       {CExtNCSB_ScrollContainer::ENCSB_CORNER, rcCorner, bShowH && bShowV}};
        bool bChanged = false;
        for (Item& it : arr) {
            CWnd* pContainer = NcsbGetContainer(it.nKind);
            if (pContainer == NULL)
                continue;
            CRect rcScreen = it.rc;
            ::MapWindowPoints(this->m_hWnd, NULL, (LPPOINT)&rcScreen, 2);
            CRect rcNow;
            pContainer->GetWindowRect(&rcNow);
            const bool bShownNow = (pContainer->GetStyle() & WS_VISIBLE) != 0;
            if (rcNow == rcScreen && bShownNow == it.bShow)
                continue;
            CRect rcPos = rcScreen;
            HWND hWndParent = ::GetParent(pContainer->m_hWnd);
            if (bChildHost && hWndParent != NULL)
                ::MapWindowPoints(NULL, hWndParent, (LPPOINT)&rcPos, 2);
            UINT nFlags = SWP_NOOWNERZORDER | SWP_NOCOPYBITS | (it.bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
            if (!bChildHost)
                nFlags |= SWP_NOACTIVATE;
            pContainer->SetWindowPos(bChildHost ? &CWnd::wndTop : &CWnd::wndTopMost, rcPos.left, rcPos.top,
                                     rcPos.Width(), rcPos.Height(), nFlags);
            bChanged = true;
        }
        if (bSync)
            NcsbSyncBars();
        return bChanged;
    }
    virtual bool NcsbIsInputMessage(UINT message) const
    {
        return (message >= WM_KEYFIRST && message <= 264) || (message >= 512 && message <= 521);
    }
    // ---- end of the virtual operations ----

    // The scroll bar of the horizontal or vertical container (null: none).
    CExtScrollBar* NcsbGetBar(bool bHorz)
    {
        CWnd* p = NcsbGetContainer(bHorz ? CExtNCSB_ScrollContainer::ENCSB_HORZ : CExtNCSB_ScrollContainer::ENCSB_VERT);
        if (p == NULL)
            return NULL;
        CExtScrollBar* pBar = static_cast<CExtNCSB_ScrollContainer*>(p)->m_pWndScrollBar;
        return pBar->GetSafeHwnd() != NULL ? pBar : NULL;
    }
    bool NcsbHasBorders() const
    {
        return m_nNcsbBorderLeft >= 0 && m_nNcsbBorderTop >= 0 && m_nNcsbBorderRight >= 0 && m_nNcsbBorderBottom >= 0;
    }
    void NcsbClearTable()
    {
        for (int i = 0; i < CExtNCSB_ScrollContainer::ENCSB_KIND_COUNT; ++i) {
            m_hWndNcsbContainers[i] = NULL;
            m_pNcsbContainers[i] = NULL;
        }
    }

protected:
    // A window being created is subclassed before its identifier, place and
    // styles are set: a wrapper made then would take identifier 0 and an
    // empty place, and the clipping styles added would be lost. The work of
    // the subclassing waits for WM_CREATE.
    bool m_bNcsbCreating = false;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        BOOL bOK = T::PreCreateWindow(cs);
        m_bNcsbCreating = bOK != FALSE;
        return bOK;
    }
    void PreSubclassWindow() override
    {
        m_nNcsbLife &= ~ENCSB_LIFE_DESTROYING;
        T::PreSubclassWindow();
        if (!m_bNcsbCreating)
            NcsbOnSubclassed();
    }
    void NcsbOnSubclassed()
    {
        HWND hWnd = this->m_hWnd;
        if ((m_nNcsbOptions & ENCSB_OPT_WHEEL_REDRAW) == 0
            && (CExtNCSB_Helper::IsWindowClass(hWnd, _T("LISTBOX"))
                || CExtNCSB_Helper::IsWindowClass(hWnd, _T("COMBOLBOX"))))
            m_nNcsbOptions |= ENCSB_OPT_WHEEL_REDRAW;
        if (g_PaintManager.IsWinVistaOrLater() && CExtNCSB_Helper::IsWindowClass(hWnd, _T("SysTreeView32")))
            m_nNcsbTrackFix |= 0x03;
        DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
        if ((dwStyle & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) != (WS_CLIPSIBLINGS | WS_CLIPCHILDREN))
            ::SetWindowLong(hWnd, GWL_STYLE, (LONG)(dwStyle | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
        if ((m_nNcsbOptions & ENCSB_OPT_NO_LAYOUT_AT_SUBCLASS) == 0)
            NcsbRelayout(true);
    }
    void PostNcDestroy() override
    {
        m_nNcsbLife |= ENCSB_LIFE_DESTROYING | ENCSB_LIFE_PAINTED;
        NcsbClearTable();
        m_ptNcsbLastMouse.SetPoint(-32767, -32767);
        T::PostNcDestroy();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CREATE && m_bNcsbCreating) {
            LRESULT lCreate = T::WindowProc(message, wParam, lParam);
            m_bNcsbCreating = false;
            if (lCreate != -1 && this->GetSafeHwnd() != NULL)
                NcsbOnSubclassed();
            return lCreate;
        }
        if (!g_PaintManager.IsNcScrollBarsEnabled())
            return T::WindowProc(message, wParam, lParam);
        // WM_DESTROY passes before the first paint too: containers made by
        // an early layout would else stay behind as orphan windows.
        if ((m_nNcsbLife & ENCSB_LIFE_PAINTED) == 0 && message != WM_PAINT && message != WM_ERASEBKGND
            && message != WM_NCPAINT && message != WM_DESTROY)
            return T::WindowProc(message, wParam, lParam);
        switch (message) {
            case WM_DESTROY:
                m_nNcsbLife |= ENCSB_LIFE_DESTROYING;
                NcsbDestroyContainers();
                NcsbClearTable();
                break;
            case WM_SIZE:
            case WM_ENABLE:
            case WM_SHOWWINDOW:
            case WM_WINDOWPOSCHANGED: NcsbRelayout(true); break;
            case WM_PAINT:
            case WM_ERASEBKGND: m_nNcsbLife |= ENCSB_LIFE_PAINTED; break;
            case WM_NCCALCSIZE:
                if (NcsbHasBorders()) {
                    RECT* pRect = (RECT*)lParam;
                    pRect->left += m_nNcsbBorderLeft;
                    pRect->top += m_nNcsbBorderTop;
                    pRect->right -= m_nNcsbBorderRight;
                    pRect->bottom -= m_nNcsbBorderBottom;
                    DWORD dwStyle = (DWORD)::GetWindowLong(this->m_hWnd, GWL_STYLE);
                    if ((dwStyle & WS_HSCROLL) != 0)
                        pRect->bottom -= NcsbGetBarThickness(true);
                    if ((dwStyle & WS_VSCROLL) != 0) {
                        if (NcsbIsLeftScrollBar())
                            pRect->left += NcsbGetBarThickness(false);
                        else
                            pRect->right -= NcsbGetBarThickness(false);
                    }
                    if (pRect->right < pRect->left)
                        pRect->right = pRect->left;
                    if (pRect->bottom < pRect->top)
                        pRect->bottom = pRect->top;
                    return 0;
                }
                break;
            case WM_NCPAINT:
                m_nNcsbLife |= ENCSB_LIFE_PAINTED;
                if (!NcsbHasBorders()) {
                    NcsbRelayout(true);
                    break;
                }
                CExtNCSB_Helper::PaintNcRing(this->m_hWnd, m_clrNcsbBorder);
                NcsbRelayout(true);
                return 0;
            case WM_MOUSEMOVE:
                if ((m_nNcsbOptions & ENCSB_OPT_DROP_SAME_MOVE) != 0) {
                    CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
                    if (pt == m_ptNcsbLastMouse)
                        return 0;
                    m_ptNcsbLastMouse = pt;
                }
                break;
            default: break;
        }
        if (NcsbIsInputMessage(message) && NcsbRelayout(true) && this->GetSafeHwnd() != NULL)
            this->Invalidate();
        const HWND hWndSelf = this->m_hWnd;
        LRESULT lResult = T::WindowProc(message, wParam, lParam);
        // A view deletes itself with its window: nothing of it may be touched then.
        if (!::IsWindow(hWndSelf) || CWnd::FromHandlePermanent(hWndSelf) != this || NcsbIsDestroying())
            return lResult;
        switch (message) {
            case WM_PAINT: NcsbSyncBars(); break;
            case WM_HSCROLL:
            case WM_VSCROLL: {
                const bool bHorz = message == WM_HSCROLL;
                NcsbSyncBars();
                if ((m_nNcsbOptions & (bHorz ? ENCSB_OPT_PUSH_HORZ : ENCSB_OPT_PUSH_VERT)) != 0)
                    NcsbPushBarToHost(bHorz);
                else if ((m_nNcsbTrackFix & (bHorz ? 0x01 : 0x02)) != 0)
                    NcsbSyncHostFromBar(bHorz, true);
                break;
            }
            case WM_MOUSEWHEEL:
                if ((m_nNcsbOptions & ENCSB_OPT_WHEEL_REDRAW) != 0) {
                    this->Invalidate();
                    this->UpdateWindow();
                }
                break;
            default: break;
        }
        return lResult;
    }
};

// Pass-through layer for classes (the scroll view) whose own bases come
// before the non-client machinery.
template <class T>
class CExtANCSB : public T
{
public:
    CExtANCSB() {}
    ~CExtANCSB() override {}
};

template <class T>
class CExtNCSB : public CExtNCSB_Impl<T>
{
public:
    CExtNCSB(bool bNoLayoutAtSubclass = false, bool bUseWrapper = false)
        : CExtNCSB_Impl<T>(bNoLayoutAtSubclass, bUseWrapper)
    {}
    ~CExtNCSB() override
    {
        // Containers are windows of their own: a control object that goes
        // away with its window still alive takes them along.
        if (this->GetSafeHwnd() != NULL && ::IsWindow(this->m_hWnd))
            this->NcsbDestroyContainers();
    }
};
