// Backgrounds, size grip, slider, group box and status bar painters of the
// classic look.
#include "toolkit/paint/ExtPaintManager.h"
#include <afxgdiscope.h>
#include "toolkit/paint/ExtPaintBarInfo.h"

#include <vssym32.h>

#include <memory>

namespace {
// Keeps the DC's objects, colours and modes across one painter.
class CDcStateKeeper
{
public:
    // SaveDC returns 0 when it fails, and the destructor then skips RestoreDC. Otherwise the saved
    // level is an absolute number, so restoring it also drops any deeper level that was saved
    // later and left open.
    explicit CDcStateKeeper(HDC hDC) : m_hDC(hDC), m_nSaved(::SaveDC(hDC)) {}
    ~CDcStateKeeper()
    {
        if (m_nSaved != 0)
            ::RestoreDC(m_hDC, m_nSaved);
    }

private:
    HDC m_hDC;
    int m_nSaved;
};

// An empty or inverted rectangle is refused before the DC is asked. RectVisible then tells whether
// any part of it lies inside the clipping region, so painters can leave before they create GDI
// objects.
bool IsRectVisibleIn(CDC& dc, const RECT& rc)
{
    return rc.left < rc.right && rc.top < rc.bottom && ::RectVisible(dc.GetSafeHdc(), &rc);
}

// The window that asks for its background: the helper itself when it is a
// window, the bar that holds it when it is a bar button.
CWnd* HelperWindow(CObject* pHelper)
{
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
    if (pWnd == NULL) {
        IExtPaintBarButton* pButton = ExtPaintGetBarButton(pHelper);
        if (pButton != NULL)
            pWnd = pButton->PaintButton_GetBar();
    }
    // A CWnd object whose window is not created yet, or is already destroyed, counts as no window,
    // so callers need only test for NULL.
    return (pWnd != NULL && pWnd->GetSafeHwnd() != NULL) ? pWnd : NULL;
}
} // namespace

// ---- the bar interfaces ----

IExtPaintBar* ExtPaintGetBar(CObject* pObject)
{
    // This is a cross cast: the interface need not derive from CObject, since dynamic_cast looks
    // at the complete object. The other lookups below work the same way and also answer NULL for a
    // NULL object.
    return pObject != NULL ? dynamic_cast<IExtPaintBar*>(pObject) : NULL;
}

IExtPaintBar* ExtPaintGetBar(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    // Only the permanent handle map is searched, so a window without a CWnd attached in this
    // thread gives NULL instead of a temporary wrapper, which could not carry the interface.
    return ExtPaintGetBar(CWnd::FromHandlePermanent(hWnd));
}

IExtPaintBarButton* ExtPaintGetBarButton(CObject* pObject)
{
    return pObject != NULL ? dynamic_cast<IExtPaintBarButton*>(pObject) : NULL;
}

IExtPaintPopupMenu* ExtPaintGetPopupMenu(CObject* pObject)
{
    return pObject != NULL ? dynamic_cast<IExtPaintPopupMenu*>(pObject) : NULL;
}

IExtPaintControlText* ExtPaintGetControlText(CObject* pObject)
{
    return pObject != NULL ? dynamic_cast<IExtPaintControlText*>(pObject) : NULL;
}

IExtPaintStatusBar* ExtPaintGetStatusBar(CObject* pObject)
{
    return pObject != NULL ? dynamic_cast<IExtPaintStatusBar*>(pObject) : NULL;
}

bool ExtPaintIsKindOf(CObject* pObject, const char* lpszClass)
{
    // The class is looked up by its name at run time, so the caller needs no header for it. When
    // no class is registered under that name, the answer is false for every object.
    CRuntimeClass* pClass = CRuntimeClass::FromName(lpszClass);
    return pObject != NULL && pClass != NULL && pObject->IsKindOf(pClass);
}

bool ExtPaintIsRightToLeftMenu(CObject* pObject)
{
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(pObject);
    return pMenu != NULL && pMenu->PaintMenu_IsRightToLeft();
}

bool ExtPaintIsMenuBarButton(CObject* pSource, LPARAM lParam)
{
    IExtPaintBarButton* pButton = ExtPaintGetBarButton(pSource);
    CRuntimeClass* pSlider = CRuntimeClass::FromName("CExtBarSliderButton");
    // With lParam 7 a slider button, or a class derived from it, is never a menu bar button; with
    // another lParam it is judged by its bar like the rest. pButton is tested first, which also
    // guarantees that pSource is not NULL when IsKindOf is called.
    if (pButton == NULL || (lParam == 7 && pSlider != NULL && pSource->IsKindOf(pSlider)))
        return false;
    IExtPaintBar* pBar = ExtPaintGetBar(pButton->PaintButton_GetBar());
    return pBar != NULL && pBar->PaintBar_GetKind() == IExtPaintBar::PB_MENU_BAR;
}

// Factory for the object that collects and paints the background parts of a bar. While it is NULL,
// ExtPaintBarBackgroundParts paints nothing and returns false.
IExtPaintBarBackgroundParts* (*g_pfnExtPaintNewBarBackgroundParts)() = NULL;

bool ExtPaintBarBackgroundParts(HWND hWnd, bool bClient, CDC& dc)
{
    if (g_pfnExtPaintNewBarBackgroundParts == NULL)
        return false;
    // The object made by the factory is owned here and deleted on each way out. Collect has to
    // succeed first; the collected parts are then moved to client or window coordinates, matching
    // the origin of the DC, before they are painted.
    std::unique_ptr<IExtPaintBarBackgroundParts> pParts(g_pfnExtPaintNewBarBackgroundParts());
    if (pParts == NULL || !pParts->Collect(hWnd))
        return false;
    if (bClient)
        pParts->ToClientCoords();
    else
        pParts->ToWindowCoords();
    pParts->Paint(&dc);
    return true;
}

// Walks up from hWnd to the nearest enclosing toolbar whose background a child should continue.
// The handles and flags in src are cleared first and filled only on success, so a false result
// leaves no handles from an earlier call.
bool CExtPaintManager::FindDockerBkgndSource(HWND hWnd, DockerBkgndSource_t& src)
{
    src.m_hWndBar = src.m_hWndDockBar = NULL;
    src.m_bFloating = src.m_bVertical = false;
    for (HWND h = hWnd; h != NULL && ::IsWindow(h); h = ::GetParent(h)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        // This test comes before the skip of hWnd itself: a popup or a frame passed in ends the
        // search at once, and no search goes beyond the first window that is not a child.
        if ((::GetWindowLong(h, GWL_STYLE) & WS_CHILD) == 0 || (pWnd != NULL && pWnd->IsFrameWnd()))
            return false;
        if (h == hWnd)
            continue;
        IExtPaintBar* pBar = ExtPaintGetBar(pWnd);
        if (pBar == NULL || !pBar->PaintBar_IsToolBar())
            continue;
        const BYTE nOptions = pBar->PaintBar_GetOptions();
        const bool bForce = (nOptions & IExtPaintBar::PB_OPT_FORCE_ROW_BKGND) != 0;
        HWND hWndDockBar = pBar->PaintBar_GetDockBar();
        // A bar without a dock site counts only with the force option. A bar with one must not be
        // a panel bar or menu bar nor have opted out of the frame, and needs a dock bar unless
        // forced. A bar that fails is passed over and the walk goes on to its parents.
        if (pBar->PaintBar_GetDockSite() == NULL) {
            if (!bForce)
                continue;
        } else {
            const int nKind = pBar->PaintBar_GetKind();
            if (nKind == IExtPaintBar::PB_PANEL_BAR || nKind == IExtPaintBar::PB_MENU_BAR
                || (nOptions & IExtPaintBar::PB_OPT_NO_THEME_FRAME) != 0)
                continue;
            if (hWndDockBar == NULL && !bForce)
                continue;
        }
        src.m_hWndBar = h;
        src.m_hWndDockBar = hWndDockBar;
        src.m_bFloating = hWndDockBar != NULL && pBar->PaintBar_IsFloating();
        // Without a dock bar the alignment style decides: CBRS_ALIGN_TOP gives true,
        // CBRS_ALIGN_LEFT gives false. A docked bar follows the same sense, true when it is docked
        // horizontally.
        if (hWndDockBar != NULL)
            src.m_bVertical = pBar->PaintBar_IsDockedHorizontally();
        else
            src.m_bVertical = (pBar->PaintBar_GetBarStyle() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0;
        return true;
    }
    return false;
}

RECT CExtPaintManager::MapWindowRectInto(HWND hWndOf, HWND hWnd, bool bClient)
{
    RECT rc;
    ::GetWindowRect(hWndOf, &rc);
    // Passing the rectangle as two points lets MapWindowPoints handle mirrored windows too. The
    // other branch measures from the window's outer corner: a rectangle at (110, 70) seen from a
    // window at (100, 50) starts at (10, 20).
    if (bClient) {
        ::MapWindowPoints(NULL, hWnd, (POINT*)&rc, 2);
    } else {
        RECT rcWnd;
        ::GetWindowRect(hWnd, &rcWnd);
        ::OffsetRect(&rc, -rcWnd.left, -rcWnd.top);
    }
    return rc;
}

bool CExtPaintManager::IsDockerBkgndEnabled() const
{
    return (m_nBkFlags & 1) != 0;
}

bool CExtPaintManager::GetCustomBackgroundDrawing(CObject*, LPARAM)
{
    return IsDockerBkgndEnabled();
}

bool CExtPaintManager::IsDialogBkgndThemed(CObject* pHelper, LPARAM lParam)
{
    return GetCustomBackgroundDrawing(pHelper, lParam);
}

// Asks the helper's window, then each parent in turn, to paint the inherited background into dc.
// The first window that reports PAINTED ends the walk with true; on false the caller has to fill
// the area itself, as PaintDockerBkgndOrFill and PaintControlBkgnd do.
bool CExtPaintManager::PaintDockerParentBkgnd(bool bClient, CDC& dc, CObject* pHelper, LPARAM lParam)
{
    if (pHelper == NULL || !GetCustomBackgroundDrawing(pHelper, lParam) || dc.GetSafeHdc() == NULL)
        return false;
    CWnd* pWnd = HelperWindow(pHelper);
    if (pWnd == NULL)
        return false;
    // The request lives on this stack frame and travels as a pointer in WPARAM. That works because
    // SendMessage returns only after the handler is done; a handler must not keep the pointer.
    InheritedBackgroundRequest req;
    req.m_nFlags = (BYTE)(bClient ? InheritedBackgroundRequest::CLIENT : 0);
    req.m_hWndPainter = NULL;
    req.m_pDC = &dc;
    req.m_hWndRequest = pWnd->GetSafeHwnd();
    req.m_dwValue = 0;
    req.m_lParam = lParam;
    HWND hWnd = req.m_hWndRequest;
    while (hWnd != NULL && ::IsWindow(hWnd)) {
        ::SendMessage(hWnd, g_nMsgPaintInheritedBackground, (WPARAM)&req, lParam);
        // STOP is tested before PAINTED, so it wins when a handler sets both.
        if ((req.m_nFlags & InheritedBackgroundRequest::STOP) != 0) {
            req.m_nFlags &= ~InheritedBackgroundRequest::PAINTED;
            req.m_hWndPainter = NULL;
            return false;
        }
        if ((req.m_nFlags & InheritedBackgroundRequest::PAINTED) != 0) {
            // A handler may name another window as the painter; the window just asked is entered
            // only if it did not.
            if (req.m_hWndPainter == NULL)
                req.m_hWndPainter = hWnd;
            return true;
        }
        // The test follows the message, so the top-level window is still asked before the walk
        // ends.
        if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0)
            return false;
        hWnd = ::GetParent(hWnd);
    }
    return false;
}

bool CExtPaintManager::PaintDockerBkgndOrFill(bool bClient, CDC& dc, CWnd* pWnd, LPARAM lParam)
{
    if (PaintDockerParentBkgnd(bClient, dc, pWnd, lParam))
        return true;
    RECT rc;
    if (!GetDockerFillRect(bClient, pWnd, rc))
        return false;
    dc.FillSolidRect(&rc, GetColor(1000, pWnd, lParam));
    return true;
}

// Gives the whole client area, or the whole window moved to the origin (0, 0) as a window DC
// expects. rc is left untouched when there is no window.
bool CExtPaintManager::GetDockerFillRect(bool bClient, CWnd* pWnd, RECT& rc)
{
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    if (bClient) {
        ::GetClientRect(pWnd->GetSafeHwnd(), &rc);
    } else {
        ::GetWindowRect(pWnd->GetSafeHwnd(), &rc);
        ::OffsetRect(&rc, -rc.left, -rc.top);
    }
    return true;
}

bool CExtPaintManager::PaintDialogBkgnd(bool, CDC& dc, const RECT& rc, const RECT&, LPARAM lParam)
{
    dc.FillSolidRect(&rc, GetColor(1000, NULL, lParam));
    return true;
}

bool CExtPaintManager::PaintDialogClientBkgnd(CDC& dc, CWnd* pWnd, LPARAM lParam)
{
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    RECT rc;
    ::GetClientRect(pWnd->GetSafeHwnd(), &rc);
    dc.FillSolidRect(&rc, GetColor(COLOR_BTNFACE, pWnd, lParam));
    return true;
}

void CExtPaintManager::PaintControlBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (!IsRectVisibleIn(dc, rc))
        return;
    if (PaintDockerParentBkgnd(true, dc, pHelper, lParam))
        return;
    dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
}

// Only a bar that reports itself transparent shows its parent's background. Any other helper, and
// a transparent bar whose parents painted nothing, gets the flat fill.
void CExtPaintManager::PaintControlBkgndIfTransparent(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    IExtPaintBar* pBar = ExtPaintGetBar(pHelper);
    if (pBar != NULL && pBar->PaintBar_IsTransparent() && PaintDockerParentBkgnd(true, dc, pHelper, lParam))
        return;
    dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
}

// Three groups of two dark and one light diagonal line, 4 pixels apart.
void CExtPaintManager::PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (!IsRectVisibleIn(dc, rc))
        return;
    HDC hDC = dc.GetSafeHdc();
    CDcStateKeeper keep(hDC);
    CScopedGdiObject<HPEN> hLight(::CreatePen(PS_SOLID, 1, GetColor(COLOR_WINDOW, pHelper, lParam)));
    CScopedGdiObject<HPEN> hDark(::CreatePen(PS_SOLID, 1, GetColor(COLOR_3DSHADOW, pHelper, lParam)));
    // The loop switches between the two pens; the scope gives the DC's own pen back.
    CScopedSelect pen(hDC, hDark);
    // Lines run from the bottom edge to the right edge; each group starts 4
    // pixels further left on the bottom and ends 4 pixels higher on the right.
    const int r = rc.right, b = rc.bottom;
    // With right and bottom both 100, the first group has dark lines from (98, 99) to (100, 97)
    // and from (97, 99) to (100, 96), and a light one from (96, 99) to (100, 95). LineTo leaves
    // out its end point, so column 100 stays unpainted. The second group starts at (94, 99).
    int xs = r, ys = b;
    for (int i = 0; i < 3; ++i) {
        ::SelectObject(hDC, hDark);
        ::MoveToEx(hDC, xs - 2, b - 1, NULL);
        ::LineTo(hDC, r, ys - 3);
        ::MoveToEx(hDC, xs - 3, b - 1, NULL);
        ::LineTo(hDC, r, ys - 4);
        ::SelectObject(hDC, hLight);
        ::MoveToEx(hDC, xs - 4, b - 1, NULL);
        ::LineTo(hDC, r, ys - 5);
        xs -= 4;
        ys -= 4;
    }
}

bool CExtPaintManager::PaintSliderChannel(CDC& dc, const RECT& rc, bool, bool, CObject* pHelper, LPARAM lParam)
{
    if (!IsRectVisibleIn(dc, rc))
        return false;
    dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
    COLORREF clr = GetColor(1009, pHelper, lParam);
    // Both edge colours are the same, which makes a flat one-pixel border instead of a raised or
    // sunken one.
    dc.Draw3dRect(&rc, clr, clr);
    return true;
}

// The thumb is the look's push button without text and icon.
bool CExtPaintManager::PaintSliderThumb(CDC& dc, const RECT& rc, bool bHorz, bool, bool, bool bEnabled, bool bPressed,
                                        bool, bool bHover, CObject* pHelper, LPARAM lParam)
{
    return PaintSliderThumbButton(dc, rc, bHorz, bEnabled, bPressed, bHover, false, pHelper, lParam);
}

bool CExtPaintManager::PaintSliderThumbButton(CDC& dc, const RECT& rc, bool bHorz, bool bEnabled, bool bPressed,
                                              bool bHover, bool bTransparentBackground, CObject* pHelper,
                                              LPARAM lParam)
{
    if (!IsRectVisibleIn(dc, rc))
        return false;
    // The arguments are positional and several neighbours are plain bools, so a swapped pair would
    // still compile. lParam is not among them and is set separately below.
    PushButtonPaintData_t data(pHelper, bHorz, rc, _T(""), NULL, false, bHover, bPressed, false, bEnabled, false,
                               false, false, 0, NULL, false, 0, bTransparentBackground);
    data.sourceParam = lParam;
    PaintPushButton(dc, data);
    return true;
}

static bool IsHelperEnabled(CObject* pHelper)
{
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
    // A helper that is no window, or has none yet, counts as enabled.
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return true;
    return ::IsWindowEnabled(pWnd->GetSafeHwnd()) != FALSE;
}

void CExtPaintManager::PaintRoundedGroupBoxFrame(CDC& dc, const RECT& rc, COLORREF clr)
{
    HDC hDC = dc.GetSafeHdc();
    CDcStateKeeper keep(hDC);
    CScopedGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, clr));
    // The hollow brush keeps RoundRect from filling the inside, so whatever is already painted
    // within the group box stays.
    CScopedSelect selPen(hDC, pen), selBrush(hDC, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, 10, 10);
}

// A colour of -1 means the look's own. With themes active that draws the themed frame, while a
// given colour draws the rounded outline; without themes both cases end in the etched frame below.
bool CExtPaintManager::PaintGroupBoxFrame(CDC& dc, const RECT& rc, COLORREF clr, CObject* pHelper, LPARAM lParam)
{
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    HDC hDC = dc.GetSafeHdc();
    if (ux.IsControlsThemingActive(true)) {
        CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
        if (clr == (COLORREF)-1) {
            if (ux.OpenThemeData(pWnd != NULL ? pWnd->GetSafeHwnd() : NULL, L"button") != NULL)
                ux.DrawThemeBackground(hDC, BP_GROUPBOX, IsHelperEnabled(pHelper) ? GBS_NORMAL : GBS_DISABLED, rc, &rc);
            ux.CloseTheme(true);
            return true;
        }
        PaintRoundedGroupBoxFrame(dc, rc, clr);
        return true;
    }
    if (clr == (COLORREF)-1)
        clr = GetColor(1032, pHelper, lParam);
    COLORREF clrWindow = GetColor(COLOR_WINDOW, pHelper, lParam);
    RECT r = rc;
    // The second rectangle lies one pixel further in with its colours swapped, so the dark and
    // light lines side by side look like an engraved groove.
    dc.Draw3dRect(&r, clr, clrWindow);
    ::InflateRect(&r, -1, -1);
    dc.Draw3dRect(&r, clrWindow, clr);
    return true;
}

// The label is drawn in every look; the answer is always false.
bool CExtPaintManager::PaintGroupBoxLabel(CDC& dc, LPCTSTR lpszText, COLORREF clr, HFONT hFont, UINT nDrawTextFlags,
                                          bool bEnabled, const RECT& rc, CObject* pHelper)
{
    if (lpszText == NULL)
        lpszText = _T("");
    HDC hDC = dc.GetSafeHdc();
    CScopedSelect font(hDC, hFont);
    int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    bool bThemed = ux.IsControlsThemingActive(true);
    bool bDone = false;
    if (clr == (COLORREF)-1) {
        // The text colour is settled in steps: the caller's colour, then the one from
        // GetControlTextColor, then the theme's own drawing, and last the plain system colours. A
        // colour found in the first two steps bypasses the theme, even when themes are active.
        clr = GetControlTextColor(&dc, bEnabled, false, false, false, pHelper, 0);
        if (clr == (COLORREF)-1 && bThemed) {
            CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
            if (ux.OpenThemeData(pWnd != NULL ? pWnd->GetSafeHwnd() : NULL, L"button") != NULL) {
                // Only S_OK counts as drawn; a theme that cannot be opened or fails to draw leaves
                // bDone false and leads to the plain text below.
                bDone = ux.DrawThemeText(hDC, BP_GROUPBOX, bEnabled ? GBS_NORMAL : GBS_DISABLED, lpszText, -1,
                                         nDrawTextFlags, 0, rc)
                        == S_OK;
            }
            ux.CloseTheme(true);
        }
    }
    // A themed label that could not be drawn is drawn plainly: otherwise the
    // group box would show no caption at all.
    if (!bDone) {
        if (clr == (COLORREF)-1)
            clr = bEnabled ? GetColor(COLOR_BTNTEXT, pHelper) : GetColor(1017, pHelper);
        COLORREF clrOld = ::SetTextColor(hDC, clr);
        // DrawText takes a rectangle it may change, for instance with DT_CALCRECT, so it gets a
        // copy and the caller's stays as it was.
        RECT r = rc;
        ::DrawText(hDC, lpszText, -1, &r, nDrawTextFlags);
        ::SetTextColor(hDC, clrOld);
    }
    ::SetBkMode(hDC, nOldMode);
    return false;
}
