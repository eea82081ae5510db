// Window-state and anchor layers of the resizable dialogs, pages and sheets,
// and the resizable dialog itself.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>
#include <functional>
#include <vector>

#include "toolkit/core/ExtHook.h"
#include "toolkit/core/ExtPlacement.h"
#include "toolkit/windows/ExtResDlg.h"
#include "toolkit/controls/ExtSubclass.h"

// Size gripper in the bottom-right corner of a resizable window.
class CExtWSGripper : public CWnd
{
    DECLARE_DYNCREATE(CExtWSGripper)
public:
    static LPCTSTR GetClassName() { return _T("Lumbra-SizeGripper"); }
    static bool RegisterGripperClass();
    // The theme's gripper size for a window (16 x 16 without a theme).
    static CSize GetGripperSize(CObject* pWnd = NULL);
    virtual CExtPaintManager* GetGripperPaintManager() const;
    virtual void PaintGripper(CDC* pDC);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Background painting of the window-state layer through the current theme.
class CExtWSBackground
{
public:
    // The window is a dialog for painting (platform dialog or page, or a system dialog class).
    static bool IsDialogWindow(CWnd* pWnd);
    // The most derived class's message map has its own entry for the message.
    static bool HasOwnMapEntry(const AFX_MSGMAP* pMap, UINT nMessage);
    static bool IsThemed(CWnd* pWnd);
    // Client background: the theme's (children excluded) or a solid colour (-1: none).
    static void PaintClient(CDC& dc, CWnd* pWnd, COLORREF clrBackground);
    // Paints on a window DC clipped to the update region, which stays invalid for the window's own paint
    // handler that follows (after EndPaint that handler would find nothing left to paint).
    static void PaintInUpdateRegion(HWND hWnd, const std::function<void(HDC)>& fnPaint);
    // WM_PAINT of the layer; answers the result.
    static LRESULT OnPaint(CWnd* pWnd, COLORREF clrBackground, bool bOwnHandler);
    // WM_ERASEBKGND: true and lResult when the layer answers (it erases to the background it paints); false:
    // the base erases (children excluded).
    static bool OnEraseBkgnd(CWnd* pWnd, HDC hDC, LRESULT& lResult, COLORREF clrBackground);
    static LRESULT OnCtlColor(CWnd* pWnd, UINT message, HDC hDC, HWND hWndCtrl, LRESULT lDefault,
                              COLORREF clrBackground);
    // The theme's text colour for a control the system draws; the DC's own when the theme has none
    // or when the DC's own reads better on the background the control's parent painted under it.
    static void SetControlTextColor(HDC hDC, HWND hWndCtrl);
    // The mean luminance of the background the control's parent painted under it (kept since the
    // parent's last colour answer), -1 when not known.
    static double PaintedLuminanceUnder(HWND hWndCtrl);
    // Whether clr contrasts at least as much as clrOther with that background (true when not known).
    static bool ReadsBetterOnPaintedBackground(COLORREF clr, COLORREF clrOther, HWND hWndCtrl);
    // A pattern brush of the background the window paints, its own colour or the theme's (client
    // coordinates), kept until its next paint; NULL when neither paints it.
    static HBRUSH GetPaintedBackgroundBrush(CWnd* pWnd, COLORREF clrBackground);
    static void ReleasePaintedBackgroundBrush(HWND hWnd);
    static void OnPrint(CWnd* pWnd, UINT message, HDC hDC, LPARAM lFlags, COLORREF clrBackground);
    // Leaves the visible children out of the clip region, except transparent ones
    // (the gripper, tab controls, track bars, statics and plain buttons).
    static void ExcludeChildAreas(HDC hDC, HWND hWndParent);
    // The same with a filter: children it answers true for stay in the clip region (NULL: none).
    typedef bool (*PFN_ChildFilter)(HDC hDC, HWND hWndParent, HWND hWndChild, LPARAM lParam);
    static void ExcludeChildAreas(HDC hDC, HWND hWndParent, PFN_ChildFilter pfnFilter, LPARAM lParam);
    // bAllButtons: every button counts as transparent (themes with task-band colours).
    static bool IsTransparentChild(HWND hWndChild, bool bAllButtons = false);
    // The shared brush of the theme's dialog face colour.
    static HBRUSH GetDialogBrush();
    // A window whose background was just painted ahead of its own paint handler (null: none).
    static void SetPaintedBackground(HWND hWnd);
    // Answers a child's inherited-background request (the paint manager's registered message, the
    // request in wParam) with the part of the window's own background under the child; false when
    // the request is the window's own or already answered.
    static bool PaintInheritedBackground(CWnd* pWnd, WPARAM wParam, COLORREF clrBackground);
};

// The window's system menu shown as a toolkit popup menu.
class CExtWSSystemMenu
{
public:
    // Shows the system menu of hWnd (pWndCookie: the popup's creation cookie) at pPoint (screen), or below
    // the caption when null; true when tracking started.
    static bool Track(HWND hWnd, CWnd* pWndCookie, const POINT* pPoint, bool bFromKeyboard);
    static bool IsMenuTracking();
    static void CancelMenuTracking();
    // The window is a platform dialog, property page or property sheet.
    static bool IsPlatformDialog(CWnd* pWnd);
};

// Command-UI updating of the control bars in a dialog or page after idle-type messages; nBits bit 0: on,
// bit 1: an update runs.
class CExtDialogBarsCmdUI
{
public:
    // Bit 0 is set and the thread's current message is an idle-type one.
    static bool IsIdleMessage(BYTE nBits);
    // Updates the bars of pWnd unless an update runs already.
    static void Update(CWnd* pWnd, BYTE& nBits);
};

// Adaptors: a uniform base for the window-state layer.
template <class T>
class CExtADLG : public T
{
public:
    CExtADLG() {}
    CExtADLG(UINT nIDTemplate, CWnd* pParentWnd) : T(nIDTemplate, pParentWnd) {}
};
template <class T>
class CExtAPPG : public T
{
public:
    CExtAPPG() {}
    CExtAPPG(UINT nIDTemplate, UINT nIDCaption) : T(nIDTemplate, nIDCaption) {}
};
template <class T>
class CExtAPSH : public T
{
public:
    CExtAPSH() {}
    CExtAPSH(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : T(pszCaption, pParentWnd, iSelectPage) {}
};

// Window state: size gripper, themed background and system menu, placement persistence.
template <class Base, UINT nTimerID>
class CExtWS : public Base
{
public:
    enum : BYTE
    {
        EWS_PERSIST = 0x02,
        EWS_MENU_TRACKING = 0x04,
        EWS_GRIPPER = 0x08,
        EWS_SUBCLASS = 0x10
    };

    template <class... A>
    explicit CExtWS(A... args) : Base(args...), m_nWsState(0), m_clrBackground((COLORREF)-1), m_nLayout(0)
    {}
    ~CExtWS() override {}
    void PostNcDestroy() override { Base::PostNcDestroy(); }

    // Alt+Space opens the themed system menu of a pop-up window.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        HWND hWnd = this->GetSafeHwnd();
        if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSKEYUP)
            && pMsg->wParam == VK_SPACE && (pMsg->lParam & (1 << 29)) != 0 && hWnd != NULL && ::IsWindow(hWnd)) {
            const DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
            const bool bPopup = (dwStyle & WS_POPUP) != 0;
            if (pMsg->message != WM_SYSKEYUP) {
                HWND hActive = ::GetActiveWindow();
                if ((hActive == hWnd || (hActive != NULL && (::GetWindowLong(hActive, GWL_STYLE) & WS_POPUP) == 0))
                    && bPopup && (dwStyle & WS_SYSMENU) != 0)
                    TrackThemedSystemMenu(NULL, true);
            }
            return bPopup ? TRUE : FALSE;
        }
        return Base::PreTranslateMessage(pMsg);
    }

    virtual void ShowSizeGripper(bool bShow)
    {
        bool bWas = (m_nWsState & EWS_GRIPPER) != 0;
        if (bShow)
            m_nWsState |= EWS_GRIPPER;
        else
            m_nWsState &= ~EWS_GRIPPER;
        if (bWas == bShow || m_wndGripper.GetSafeHwnd() == NULL)
            return;
        m_wndGripper.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        if (!bShow && this->GetSafeHwnd() != NULL) {
            CRect rc;
            m_wndGripper.GetWindowRect(&rc);
            this->ScreenToClient(&rc);
            this->InvalidateRect(&rc, TRUE);
        }
    }
    bool IsSizeGripperShown() const { return (m_nWsState & EWS_GRIPPER) != 0; }
    virtual bool SavePlacement()
    {
        return SaveWindowPlacementToProfile(this->GetSafeHwnd(), (LPCTSTR)m_strSection, (LPCTSTR)m_strEntry);
    }
    virtual bool RestorePlacement(bool bForceHide)
    {
        return LoadWindowPlacementFromProfile(this->GetSafeHwnd(), (LPCTSTR)m_strSection, (LPCTSTR)m_strEntry,
                                              bForceHide);
    }
    virtual bool EnablePlacementPersistence(LPCTSTR lpszSection, LPCTSTR lpszEntry, bool bForceHide = false)
    {
        m_strSection = lpszSection;
        m_strEntry = lpszEntry;
        m_nWsState |= EWS_PERSIST;
        return RestorePlacement(bForceHide);
    }
    virtual void DisablePlacementPersistence() { m_nWsState &= ~EWS_PERSIST; }
    virtual bool TrackThemedSystemMenu(const POINT* pPoint, bool bFromKeyboard)
    {
        HWND hWnd = this->GetSafeHwnd();
        if (hWnd == NULL || (::GetWindowLong(hWnd, GWL_STYLE) & WS_POPUP) == 0)
            return false;
        CExtWSSystemMenu::CancelMenuTracking();
        m_nWsState &= ~EWS_MENU_TRACKING;
        if (!CExtWSSystemMenu::Track(hWnd, this, pPoint, bFromKeyboard))
            return false;
        m_nWsState |= EWS_MENU_TRACKING;
        this->SetTimer(nTimerID, 20, NULL);
        return true;
    }
    virtual void CreateSizeGripper()
    {
        if (m_wndGripper.GetSafeHwnd() != NULL)
            m_wndGripper.DestroyWindow();
        HWND hWnd = this->GetSafeHwnd();
        if (hWnd == NULL || !CExtWSGripper::RegisterGripperClass())
            return;
        CRect rc;
        ::GetClientRect(hWnd, &rc);
        CSize sz = CExtWSGripper::GetGripperSize(this);
        CRect rcGrip(rc.right - sz.cx, rc.bottom - sz.cy, rc.right, rc.bottom);
        if (!m_wndGripper.CreateEx(0, CExtWSGripper::GetClassName(), _T(""),
                                   WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rcGrip, this, 0x7FFE))
            return;
        m_nLayout = (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0 ? 1 : 0;
        if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_THICKFRAME) != 0)
            m_nWsState |= EWS_GRIPPER;
        else
            m_nWsState &= ~EWS_GRIPPER;
        m_wndGripper.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                                  SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED
                                      | ((m_nWsState & EWS_GRIPPER) != 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    HWND GetGripperHwnd() const { return m_wndGripper.GetSafeHwnd(); }

    CString m_strSection, m_strEntry;
    BYTE m_nWsState;
    COLORREF m_clrBackground; // (COLORREF)-1: painted by the theme
    BYTE m_nLayout;
    CExtWSGripper m_wndGripper;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
            case WM_CREATE:
                if (CExtWSSystemMenu::IsPlatformDialog(this))
                    return Base::WindowProc(message, wParam, lParam);
                [[fallthrough]];
            case WM_INITDIALOG: {
                LRESULT lr = Base::WindowProc(message, wParam, lParam);
                CreateSizeGripper();
                if ((m_nWsState & EWS_SUBCLASS) != 0 && this->GetSafeHwnd() != NULL)
                    SubclassChildControls(this->GetSafeHwnd());
                return lr;
            }
            case WM_TIMER:
                if (wParam != nTimerID)
                    return Base::WindowProc(message, wParam, lParam);
                if (!CExtWSSystemMenu::IsMenuTracking()) {
                    m_nWsState &= ~EWS_MENU_TRACKING;
                    this->KillTimer(nTimerID);
                }
                return 0;
            case WM_NCLBUTTONDOWN:
                if (wParam != HTSYSMENU)
                    return Base::WindowProc(message, wParam, lParam);
                TrackThemedSystemMenu(NULL, false);
                return 0;
            case WM_NCRBUTTONDOWN:
            case WM_NCRBUTTONUP:
                if (wParam == HTSYSMENU) {
                    if (message == WM_NCRBUTTONUP)
                        TrackThemedSystemMenu(NULL, false);
                    return 0;
                }
                if (wParam == HTCAPTION) {
                    POINT pt;
                    if (::GetCursorPos(&pt))
                        TrackThemedSystemMenu(&pt, false);
                    return 0;
                }
                return Base::WindowProc(message, wParam, lParam);
            case WM_NCLBUTTONDBLCLK:
                if (wParam == HTSYSMENU)
                    CExtWSSystemMenu::CancelMenuTracking();
                return Base::WindowProc(message, wParam, lParam);
            case WM_WINDOWPOSCHANGED: {
                LRESULT lr = Base::WindowProc(message, wParam, lParam);
                HWND hWnd = this->GetSafeHwnd();
                if (hWnd != NULL && m_wndGripper.GetSafeHwnd() != NULL) {
                    BYTE nLayout = (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0 ? 1 : 0;
                    if (nLayout != m_nLayout)
                        CreateSizeGripper();
                    CRect rc;
                    ::GetClientRect(hWnd, &rc);
                    CSize sz = CExtWSGripper::GetGripperSize(this);
                    m_wndGripper.SetWindowPos(NULL, rc.right - sz.cx, rc.bottom - sz.cy, 0, 0,
                                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
                    m_wndGripper.Invalidate(TRUE);
                    m_wndGripper.UpdateWindow();
                }
                // A resized dialog repaints its themed surface and its controls at once.
                const WINDOWPOS* pWP = (const WINDOWPOS*)lParam;
                TCHAR szClass[16] = _T("");
                if (hWnd != NULL && pWP != NULL && (pWP->flags & SWP_NOSIZE) == 0 && ::IsWindowVisible(hWnd)
                    && ::GetClassName(hWnd, szClass, 15) > 0 && lstrcmp(szClass, _T("#32770")) == 0) {
                    ::RedrawWindow(hWnd, NULL, NULL,
                                   RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW | RDW_ERASENOW
                                       | RDW_NOFRAME);
                    for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
                        if (::IsWindowVisible(h))
                            ::RedrawWindow(h, NULL, NULL,
                                           RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_NOFRAME);
                }
                return lr;
            }
            case WM_DESTROY:
                if ((m_nWsState & EWS_PERSIST) != 0)
                    SavePlacement();
                CExtWSBackground::ReleasePaintedBackgroundBrush(this->GetSafeHwnd());
                return Base::WindowProc(message, wParam, lParam);
            case WM_PAINT: {
                bool bOwn = CExtWSBackground::HasOwnMapEntry(this->GetMessageMap(), WM_PAINT);
                if (bOwn && !CExtWSBackground::IsDialogWindow(this))
                    return Base::WindowProc(message, wParam, lParam);
                LRESULT lr = CExtWSBackground::OnPaint(this, m_clrBackground, bOwn);
                if (!bOwn)
                    return lr;
                // The background is there: the handler's own erase must not wipe it.
                CExtWSBackground::SetPaintedBackground(this->GetSafeHwnd());
                lr = Base::WindowProc(message, wParam, lParam);
                CExtWSBackground::SetPaintedBackground(NULL);
                return lr;
            }
            case WM_ERASEBKGND: {
                LRESULT lr = 0;
                if (!CExtWSBackground::HasOwnMapEntry(this->GetMessageMap(), WM_ERASEBKGND)
                    && CExtWSBackground::OnEraseBkgnd(this, (HDC)wParam, lr, m_clrBackground))
                    return lr;
                return Base::WindowProc(message, wParam, lParam);
            }
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSTATIC: {
                LRESULT lr = Base::WindowProc(message, wParam, lParam);
                return CExtWSBackground::OnCtlColor(this, message, (HDC)wParam, (HWND)lParam, lr, m_clrBackground);
            }
            case WM_PRINT:
            case WM_PRINTCLIENT: {
                Base::WindowProc(message, wParam, lParam);
                CExtWSBackground::OnPrint(this, message, (HDC)wParam, lParam, m_clrBackground);
                return 1;
            }
            default: return Base::WindowProc(message, wParam, lParam);
        }
    }
};

// Anchors: child controls follow the window's client size.
template <class Base>
class CExtWA : public Base
{
public:
    struct RDI_t
    {
        CSize m_szLeftTopPercent, m_szLeftTopOffset, m_szRightBottomPercent, m_szRightBottomOffset;
    };
    enum : BYTE
    {
        EWA_SIZED = 0x01,
        EWA_MAX_TRACK = 0x02,
        EWA_MIN_TRACK = 0x04,
        EWA_MAXIMIZED = 0x08
    };

    template <class... A>
    explicit CExtWA(A... args) : Base(args...), m_nLimits(0), m_mapAnchors(10)
    {
        m_mapAnchors.InitHashTable(17, FALSE);
    }
    ~CExtWA() override { m_mapAnchors.RemoveAll(); }

    virtual bool AddAnchor(HWND hWnd, CSize szLeftTop, CSize szRightBottom = CSize(-1, -1))
    {
        HWND hWndThis = this->GetSafeHwnd();
        if ((szLeftTop.cx == -1 && szLeftTop.cy == -1) || hWndThis == NULL || !::IsWindow(hWndThis) || hWnd == NULL
            || !::IsWindow(hWnd) || !::IsChild(hWndThis, hWnd))
            return false;
        if (szRightBottom.cx == -1 && szRightBottom.cy == -1)
            szRightBottom = szLeftTop;
        CRect rcClient, rc;
        ::GetClientRect(hWndThis, &rcClient);
        ::GetWindowRect(hWnd, &rc);
        ::MapWindowPoints(NULL, hWndThis, (LPPOINT)&rc, 2);
        int W = rcClient.Width(), H = rcClient.Height();
        RDI_t rdi;
        rdi.m_szLeftTopPercent = szLeftTop;
        rdi.m_szLeftTopOffset = CSize(rc.left - W * szLeftTop.cx / 100, rc.top - H * szLeftTop.cy / 100);
        rdi.m_szRightBottomPercent = szRightBottom;
        rdi.m_szRightBottomOffset =
            CSize(rc.right - W * szRightBottom.cx / 100, rc.bottom - H * szRightBottom.cy / 100);
        m_mapAnchors.SetAt(hWnd, rdi);
        return true;
    }
    bool AddAnchor(UINT nID, CSize szLeftTop, CSize szRightBottom = CSize(-1, -1))
    {
        HWND hWndThis = this->GetSafeHwnd();
        return hWndThis != NULL && AddAnchor(::GetDlgItem(hWndThis, nID), szLeftTop, szRightBottom);
    }
    virtual void ArrangeLayout(int cx = -1, int cy = -1)
    {
        HWND hWndThis = this->GetSafeHwnd();
        if (m_mapAnchors.IsEmpty() || hWndThis == NULL)
            return;
        if (cx < 0 || cy < 0) {
            CRect rc;
            ::GetClientRect(hWndThis, &rc);
            cx = rc.Width();
            cy = rc.Height();
        }
        HDWP hDwp = ::BeginDeferWindowPos((int)m_mapAnchors.GetCount());
        std::vector<HWND> dead;
        for (POSITION pos = m_mapAnchors.GetStartPosition(); pos != NULL;) {
            HWND hWnd = NULL;
            RDI_t r;
            m_mapAnchors.GetNextAssoc(pos, hWnd, r);
            if (!::IsWindow(hWnd)) {
                dead.push_back(hWnd);
                continue;
            }
            int x = ::MulDiv(cx, r.m_szLeftTopPercent.cx, 100) + r.m_szLeftTopOffset.cx;
            int y = ::MulDiv(cy, r.m_szLeftTopPercent.cy, 100) + r.m_szLeftTopOffset.cy;
            int w = ::MulDiv(cx, r.m_szRightBottomPercent.cx, 100) + r.m_szRightBottomOffset.cx - x;
            int h = ::MulDiv(cy, r.m_szRightBottomPercent.cy, 100) + r.m_szRightBottomOffset.cy - y;
            CRect rc;
            ::GetWindowRect(hWnd, &rc);
            ::MapWindowPoints(NULL, hWndThis, (LPPOINT)&rc, 2);
            UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
            if (rc.left == x && rc.top == y)
                nFlags |= SWP_NOMOVE;
            if (rc.Width() == w && rc.Height() == h)
                nFlags |= SWP_NOSIZE;
            if ((nFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) && hDwp != NULL)
                hDwp = ::DeferWindowPos(hDwp, hWnd, NULL, x, y, w, h, nFlags);
        }
        if (hDwp != NULL)
            ::EndDeferWindowPos(hDwp);
        for (HWND h : dead)
            m_mapAnchors.RemoveKey(h);
        // No ActiveX controls are sized here: the class library this toolkit runs on has no OLE control
        // containment (no control sites, no container flag on a window), so no anchored child can be one.
    }
    virtual bool ComputeMaximizedInfo(MINMAXINFO* pMMI)
    {
        if ((m_nLimits & EWA_MIN_TRACK) != 0)
            pMMI->ptMinTrackSize = CPoint(m_sizeMinTrack.cx, m_sizeMinTrack.cy);
        if ((m_nLimits & EWA_MAX_TRACK) != 0)
            pMMI->ptMaxTrackSize = CPoint(m_sizeMaxTrack.cx, m_sizeMaxTrack.cy);
        if ((m_nLimits & EWA_MAXIMIZED) != 0) {
            pMMI->ptMaxPosition = m_ptMaxPos;
            pMMI->ptMaxSize = CPoint(m_sizeMaxSize.cx, m_sizeMaxSize.cy);
        }
        return true;
    }
    int GetAnchorCount() const { return (int)m_mapAnchors.GetCount(); }

    BYTE m_nLimits;
    CSize m_sizeMinTrack = CSize(0, 0), m_sizeMaxTrack = CSize(0, 0);
    CPoint m_ptMaxPos = CPoint(0, 0);
    CSize m_sizeMaxSize = CSize(0, 0);

protected:
    CMap<HWND, HWND, RDI_t, const RDI_t&> m_mapAnchors;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETMINMAXINFO) {
            if ((m_nLimits & EWA_SIZED) != 0)
                ComputeMaximizedInfo((MINMAXINFO*)lParam);
            return 0;
        }
        if (message == WM_SIZE) {
            LRESULT lr = Base::WindowProc(message, wParam, lParam);
            if (wParam == SIZE_MINIMIZED)
                return lr;
            if ((m_nLimits & EWA_SIZED) != 0) {
                if (wParam != SIZE_MAXSHOW && wParam != SIZE_MAXHIDE)
                    ArrangeLayout(LOWORD(lParam), HIWORD(lParam));
            } else {
                m_nLimits |= EWA_SIZED | EWA_MIN_TRACK;
                CRect rc;
                ::GetWindowRect(this->GetSafeHwnd(), &rc);
                m_sizeMinTrack = rc.Size();
                ArrangeLayout(-1, -1);
            }
            return lr;
        }
        HWND hWnd = this->GetSafeHwnd();
        LRESULT lr = Base::WindowProc(message, wParam, lParam);
        // A window that deletes itself in PostNcDestroy is gone by now: ask the
        // handle map, not the object.
        if ((message == WM_DESTROY || message == WM_NCDESTROY) && hWnd != NULL && ::IsWindow(hWnd)
            && CWnd::FromHandlePermanent(hWnd) == this)
            m_mapAnchors.RemoveAll();
        return lr;
    }
};

// The dialog base of the toolkit: resizable, placement-aware, restores the
// focused control and tabs through nested child dialogs.
class CExtResizableDialog : public CExtWA<CExtWS<CExtADLG<CExtResDlg>, 0x12D>>, public CExtHookSpy
{
    DECLARE_DYNCREATE(CExtResizableDialog)
public:
    CExtResizableDialog();
    CExtResizableDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    ~CExtResizableDialog() override;

    LPCTSTR GetWindowKindText() const override { return _T("Dialog"); }
    // Shows the dialog with the show command; a dialog that places itself
    // first overrides it.
    virtual void Anzeigen(int nCmdShow) { ShowWindow(nCmdShow); }
    // Centres the dialog over its owner.
    virtual void ZentriereAufMonitor() { CenterWindow(); }
    bool RememberFocusedChild();
    static HWND NextTabStop(HWND hWndTop, HWND hWndScope, HWND hWndFrom, bool bBackward);

    static bool g_bNestedTabNavigation;
    static bool g_bTabNavigationActive;
    static bool g_bTabNavigationBackward;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnSpySecondChance(MSG* pMsg) override;
    // Dialog keys (Enter, Alt, Esc, arrows; character codes typed with Alt) when keyboard events are added to
    // the registration.
    bool OnSpyKey(MSG* pMsg) override;
    void SpyCbt(int nCode, WPARAM wParam, LPARAM lParam) override;

    BYTE m_nCmdUIBits; // bit 0: control bars update their command UI after idle messages; bit 1: update runs
    HWND m_hWndLastFocused;
    BYTE m_nNavFlags; // bit 0: a size or move loop runs; bit 1: nested Tab navigation
};
