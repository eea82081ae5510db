// The toolkit's tool-tip window.
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/core/ExtThreadState.h"
#include "toolkit/core/ExtPlacement.h"
#include <afxgdiscope.h>

#include <algorithm>
#include <vector>

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

// Read only at the start of Show, which hides the tip and returns true while this is false.
// Clearing the switch does not by itself take down a tip already on the screen.
bool CExtPopupMenuTipWnd::g_bTipsEnabled = true;
// A tip enters the list of the thread that constructs it, and the destructor searches the list of
// the thread it runs on. Construct and destroy a tip on the same thread, or its pointer stays
// behind in the first list.
thread_local CList<CExtPopupMenuTipWnd*, CExtPopupMenuTipWnd*>& CExtPopupMenuTipWnd::g_listAllTips =
    ExtThreadObject(new CList<CExtPopupMenuTipWnd*, CExtPopupMenuTipWnd*>);
bool (*CExtPopupMenuTipWnd::g_pfnKeepTipWhilePressed)(HWND hWndCapture) = NULL;

namespace {

const char* const g_szTipClass = "Lumbra-PopupMenuTip";

bool RegisterTipClass()
{
    // CS_HREDRAW and CS_VREDRAW repaint the whole tip when its size changes, since each new text
    // gives a new size and the frame runs along the edges.
    return RegisterToolkitWndClass(g_szTipClass, CS_GLOBALCLASS | CS_SAVEBITS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW,
                                   ::GetModuleHandle(NULL));
}

// The built-in 16 x 16 icon: a blue disc with a white "i".
HICON CreateDefaultTipIcon()
{
    CExtBitmap bmp;
    if (!bmp.CreateEmpty(16, 16, 32))
        return NULL;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The centre lies between pixels 7 and 8, so the disc is symmetric. With radius 7.6,
            // pixel (0, 7) gives 56.25 + 0.25 = 56.5, under 57.76, and is blue; pixel (0, 6) gives
            // 58.5 and stays transparent.
            const double dx = x - 7.5, dy = y - 7.5;
            const double d2 = dx * dx + dy * dy;
            if (d2 > 7.6 * 7.6) {
                bmp.SetPixelColor(x, y, RGB(0, 0, 0), 0);
                continue;
            }
            // The dot fills rows 3 and 4, row 5 is left blue as the gap, and the stem runs from
            // row 6 to 12. The foot widens row 12 alone to columns 6 to 9.
            const bool bDot = (y == 3 || y == 4) && (x == 7 || x == 8);
            const bool bStem = (y >= 6 && y <= 12) && (x == 7 || x == 8);
            const bool bFoot = y == 12 && (x == 6 || x == 9);
            bmp.SetPixelColor(x, y, (bDot || bStem || bFoot) ? RGB(255, 255, 255) : RGB(0, 90, 200), 255);
        }
    }
    return bmp.CreateHICON();
}

// Puts the edges in order. Show compares the result with m_rcExclude and tests the cursor against
// it with PtInRect, which finds no point in a rectangle whose edges are reversed.
RECT NormalizedRect(const RECT& rc)
{
    RECT r = {std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
              std::max(rc.top, rc.bottom)};
    return r;
}

} // namespace

CExtPopupMenuTipWnd::CExtPopupMenuTipWnd()
    : m_rcAnchorOnce{0, 0, 0, 0}, m_nQuickShowDelay(20), m_nShowDelay(500), m_nTipFlags(0), m_sizeIcon{16, 16},
      m_nRectMarginX(3), m_nRectMarginY(2), m_nBalloonMarginX(12), m_nBalloonMarginY(10), m_nPointerWidth(25),
      m_nPointerHeight(25), m_nIconGap(5), m_nAnchorInset(12), m_nCursorGap(13), m_nShadowSize(-1), m_nPlaceFlags2(0),
      m_nShape(ETS_BALLOON), m_timeLastShow(0),
      m_nLayerFlags(0), m_ptFixedCenter{FIXED_CENTER_UNSET, FIXED_CENTER_UNSET}, m_nAlpha(255), m_hWndLastOwner(NULL)
{
    // No animation by default, so OnTimerShow shows the tip directly and CreateTipWindow may
    // choose a layered window for it.
    m_nAnimKind = AT_NONE;
    m_nAnimFlags |= ANIM_FINISHED;
    HICON hIcon = CreateDefaultTipIcon();
    if (hIcon != NULL)
        m_icon.AssignFromHICON(hIcon, false);
    g_listAllTips.AddTail(this);
}

CExtPopupMenuTipWnd::~CExtPopupMenuTipWnd()
{
    POSITION pos = g_listAllTips.Find(this);
    if (pos != NULL)
        g_listAllTips.RemoveAt(pos);
    // Hide goes first because it stops the timers and destroys the separate shadow window. Called
    // from a destructor it runs this class's version, not an override in a derived class.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd)) {
        Hide();
        DestroyWindow();
    }
}

// ---- simple accessors ----

CString CExtPopupMenuTipWnd::GetText() const
{
    return m_sText;
}

void CExtPopupMenuTipWnd::SetText(LPCTSTR lpszText)
{
    // NULL counts as empty text. The text is only stored here: Show measures it and copies it to
    // the window, and Show returns early for an unchanged owner rectangle, so call Hide before
    // showing a new text over the same rectangle.
    m_sText = lpszText != NULL ? lpszText : _T("");
    m_sText.TrimLeft();
    m_sText.TrimRight();
}

int CExtPopupMenuTipWnd::GetShape() const
{
    return m_nShape;
}

void CExtPopupMenuTipWnd::SetShape(int nShape)
{
    m_nShape = nShape;
}

int CExtPopupMenuTipWnd::GetShadowSize()
{
    return m_nShadowSize;
}

void CExtPopupMenuTipWnd::SetShadowSize(int nShadowSize)
{
    // A changed size drops the saved screen strips, because their bitmaps were cut to the old
    // size. A negative size leaves the choice to the paint manager.
    if (m_nShadowSize == nShadowSize)
        return;
    m_nShadowSize = nShadowSize;
    m_shadow.Destroy();
}

void CExtPopupMenuTipWnd::SetIcon(HICON hIcon)
{
    m_icon.Empty();
    if (hIcon != NULL)
        m_icon.AssignFromHICON(hIcon, true);
}

int CExtPopupMenuTipWnd::GetEffectiveShadowSize()
{
    // Zero here means that no room is kept for a shadow inside the tip, since a separate window
    // draws it. CalcWindowRegion, SaveShadowBackground and PaintContent all take the strip width
    // from this method and must agree on it.
    if (m_wndShadow.IsAvailable())
        return 0;
    if (m_nShadowSize >= 0)
        return m_nShadowSize;
    CExtPaintManager* pPM = GetBridgePaintManager();
    return pPM != NULL ? std::max(0, pPM->GetMenuTipShadowSize()) : 0;
}

HFONT CExtPopupMenuTipWnd::GetTipFontHandle()
{
    // The tip's own font wins, then the paint manager's tip font, its normal font, and last the
    // stock font, so the result is usable even without a paint manager. The caller only borrows
    // the handle and must not delete it.
    if (m_font.GetSafeHandle() != NULL)
        return (HFONT)m_font.GetSafeHandle();
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        return (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    CFont* pFont = pPM->GetTipFont(this);
    if (pFont != NULL && pFont->GetSafeHandle() != NULL)
        return (HFONT)pFont->GetSafeHandle();
    HFONT hFont = pPM->GetFont(CExtPaintManager::FONT_NORMAL);
    if (hFont == NULL)
        hFont = pPM->GetNormalFont(this);
    return hFont != NULL ? hFont : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

RECT CExtPopupMenuTipWnd::GetWorkArea() const
{
    // The centre comes from m_rcExclude, so the owner rectangle must be stored before this is
    // called. After Hide it is empty and the centre is (0, 0).
    POINT pt = {(m_rcExclude.left + m_rcExclude.right) / 2, (m_rcExclude.top + m_rcExclude.bottom) / 2};
    MonitorInfo_t mi;
    CExtPaintManager::GetMonitorAreasFromPoint(mi, pt);
    return CExtPopupMenuWnd::g_bPlaceInWorkArea ? mi.m_rcWorkArea : mi.m_rcMonitor;
}

int CExtPopupMenuTipWnd::GetArrowCursorHeight()
{
    // Finds the lowest row of the arrow that changes the screen and returns that row plus one: a
    // last visible pixel in row 18 gives 19. Show uses this to put the tip under the drawn arrow
    // instead of under its larger, partly empty bitmap.
    HCURSOR hCursor = ::LoadCursor(NULL, IDC_ARROW);
    ICONINFO ii = {};
    if (hCursor == NULL || !::GetIconInfo(hCursor, &ii))
        return 0;
    int nHeight = 0;
    BITMAP bm = {};
    if (ii.hbmMask != NULL && ::GetObject(ii.hbmMask, sizeof(bm), &bm) != 0) {
        // A monochrome cursor keeps its AND and XOR masks one above the other.
        const int cx = bm.bmWidth;
        // With no colour bitmap the mask holds both halves, so a mask 64 rows high describes a
        // cursor of 32 rows, and the XOR row for y is found at y + 32.
        const int cy = ii.hbmColor != NULL ? bm.bmHeight : bm.bmHeight / 2;
        std::vector<DWORD> vMask((size_t)cx * (size_t)bm.bmHeight);
        std::vector<DWORD> vColor;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        // A negative height asks for the rows from the top down, so row 0 is the top of the
        // cursor. At 32 bits a pixel fills one DWORD and rows have no padding, which the index y *
        // cx + x relies on.
        bi.bmiHeader.biHeight = -bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        HDC hDC = ::GetDC(NULL);
        const bool bMask = ::GetDIBits(hDC, ii.hbmMask, 0, (UINT)bm.bmHeight, vMask.data(), &bi, DIB_RGB_COLORS) != 0;
        bool bColor = false;
        if (ii.hbmColor != NULL) {
            vColor.resize((size_t)cx * (size_t)cy);
            BITMAPINFO bc = bi;
            bc.bmiHeader.biHeight = -cy;
            bColor = ::GetDIBits(hDC, ii.hbmColor, 0, (UINT)cy, vColor.data(), &bc, DIB_RGB_COLORS) != 0;
        }
        ::ReleaseDC(NULL, hDC);
        if (bMask) {
            for (int y = cy - 1; y >= 0 && nHeight == 0; --y) {
                for (int x = 0; x < cx; ++x) {
                    // A clear AND bit replaces the screen pixel, and a set bit with a non-zero XOR
                    // value inverts it; both are visible. A set bit with XOR zero leaves the
                    // screen as it was.
                    const bool bAndSet = (vMask[(size_t)y * cx + x] & 0xFFFFFF) != 0;
                    DWORD dwXor = 0;
                    // When the colour bits could not be read, zero is used and the AND mask alone
                    // decides.
                    if (ii.hbmColor != NULL)
                        dwXor = bColor ? (vColor[(size_t)y * cx + x] & 0xFFFFFF) : 0;
                    else
                        dwXor = vMask[(size_t)(y + cy) * cx + x] & 0xFFFFFF;
                    if (!bAndSet || dwXor != 0) {
                        nHeight = y + 1;
                        break;
                    }
                }
            }
        }
        // With an unreadable mask the full bitmap height is the cautious answer. A mask that was
        // read but shows no visible pixel leaves 0, which Show treats as unknown.
        if (nHeight == 0 && !bMask)
            nHeight = cy;
    }
    // GetIconInfo creates both bitmaps for the caller, so they are deleted on the way out. The
    // cursor itself is a shared system one and is left alone.
    if (ii.hbmMask != NULL)
        ::DeleteObject(ii.hbmMask);
    if (ii.hbmColor != NULL)
        ::DeleteObject(ii.hbmColor);
    return nHeight;
}

// ---- region and size ----

HRGN CExtPopupMenuTipWnd::CalcWindowRegion(CDC& dc, SIZE* pSize)
{
    // Needs m_ptTrack and m_rcExclude set beforehand. The flips chosen here are read afterwards by
    // Show for the position and by PaintContent for the layout. The region belongs to the caller,
    // and Show passes it on to the window through SetWindowRgn; it can be NULL while the size is
    // still filled in.
    m_nPlaceFlags2 = 0;
    const RECT rcText = CExtPaintManager::CalcTextRect(dc, m_sText, GetTipFontHandle(), DT_LEFT | DT_TOP);
    int cxText = rcText.right - rcText.left;
    int cyText = rcText.bottom - rcText.top;
    const RECT rcWork = GetWorkArea();
    const SIZE sizeIcon = m_sizeIcon;
    HRGN hRgn = NULL;
    SIZE size = {0, 0};
    if (IsBalloon()) {
        const int mx = m_nBalloonMarginX, my = m_nBalloonMarginY;
        const int pw = m_nPointerWidth, ph = m_nPointerHeight;
        if (m_nShape == ETS_BALLOON && !m_icon.IsEmpty()) {
            cxText += m_nIconGap + sizeIcon.cx;
            cyText = std::max(cyText, (int)sizeIcon.cy);
        }
        // A text of 100 x 13 with the 16 x 16 icon becomes 100 + 5 + 16 = 121 wide and 16 high.
        // With margins of 12 and 10 the body is then 145 x 36.
        const int W = cxText + 2 * mx, H = cyText + 2 * my;
        // A balloon stands to the left of its anchor unless that leaves the work area. With the
        // anchor at x 100, a width of 145 and a left edge of 0, 100 - 145 is negative and the
        // balloon goes to the right.
        if (m_ptTrack.x - W < rcWork.left)
            m_nPlaceFlags2 |= FLIP_H;
        if (m_ptTrack.y - H - 2 * my < rcWork.top)
            m_nPlaceFlags2 |= FLIP_V;
        const bool bFlipH = (m_nPlaceFlags2 & FLIP_H) != 0;
        const bool bFlipV = (m_nPlaceFlags2 & FLIP_V) != 0;
        // x1 is the side on which the pointer ends, and x3 is the other end of its base, towards
        // the middle of the body. For a 145 x 36 body that is not flipped, the points are (133,
        // 26), (133, 51) and (108, 26).
        const int x1 = bFlipH ? mx : W - mx;
        const int x3 = bFlipH ? mx + pw : W - mx - pw;
        POINT pts[3];
        if (bFlipV) {
            pts[0] = {x1, my};
            pts[1] = {x1, my - ph};
            pts[2] = {x3, H - 2 * my};
        } else {
            pts[0] = {x1, H - my};
            pts[1] = {x1, H - my + ph};
            pts[2] = {x3, H - my};
        }
        HRGN hBody = ::CreateRoundRectRgn(0, 0, W, H, mx, my);
        HRGN hPointer = ::CreatePolygonRgn(pts, 3, WINDING);
        // The union is written into hBody, which then passes to hRgn. Clearing hBody keeps the
        // cleanup below from deleting the region that is returned; on failure both parts are
        // deleted and hRgn stays NULL.
        if (hBody != NULL && hPointer != NULL && ::CombineRgn(hBody, hBody, hPointer, RGN_OR) != ERROR) {
            hRgn = hBody;
            hBody = NULL;
            // An upward pointer ends at my - ph, here 10 - 25 = -15, above the window's origin.
            // Moving everything down by ph brings the end to 10 and the body to 25.
            if (bFlipV)
                ::OffsetRgn(hRgn, 0, ph);
        }
        if (hBody != NULL)
            ::DeleteObject(hBody);
        if (hPointer != NULL)
            ::DeleteObject(hPointer);
        size.cx = W;
        size.cy = H + ph;
    } else {
        if (IsIconShown()) {
            cxText += m_nIconGap + sizeIcon.cx;
            cyText = std::max(cyText, (int)sizeIcon.cy);
        }
        // The shadow strips are part of the window, on the right and at the bottom only. A text of
        // 100 x 13 without icon and with a shadow of 4 gives 100 + 6 + 4 = 110 by 13 + 4 + 4 = 21.
        const int s = GetEffectiveShadowSize();
        const int W = cxText + 2 * m_nRectMarginX + s;
        const int H = cyText + 2 * m_nRectMarginY + s;
        hRgn = ::CreateRectRgn(0, 0, W, H);
        if (hRgn != NULL) {
            CExtPaintManager* pPM = GetBridgePaintManager();
            const RECT rcTip = {0, 0, W, H};
            if (pPM != NULL)
                pPM->ExcludeRegionCorners(hRgn, rcTip, m_wndShadow.IsAvailable());
        }
        // The test position is the tip's prospective corner: top-left, or
        // bottom-left for a tip above its owner (tested against the bottom, a
        // tip above an owner near the bottom would flip below it and be pushed
        // back over it).
        if (m_ptTrack.x + W > rcWork.right)
            m_nPlaceFlags2 |= FLIP_H;
        if (m_nShape == ETS_INV_RECTANGLE || m_nShape == ETS_INV_RECTANGLE_NO_ICON) {
            if (m_ptTrack.y - H < rcWork.top)
                m_nPlaceFlags2 |= FLIP_V;
        } else if (m_ptTrack.y + H > rcWork.bottom) {
            m_nPlaceFlags2 |= FLIP_V;
        }
        size.cx = W;
        size.cy = H;
    }
    if (pSize != NULL)
        *pSize = size;
    return hRgn;
}

// ---- show and hide ----

bool CExtPopupMenuTipWnd::SetLayeredAlpha(BYTE nAlpha)
{
    // The function is looked up at run time and may be absent. False then, or for a window without
    // WS_EX_LAYERED, means that nothing changed; the callers here ignore it and show the tip
    // opaque.
    typedef BOOL(WINAPI * PFN_SLWA)(HWND, COLORREF, BYTE, DWORD);
    PFN_SLWA pfn =
        reinterpret_cast<PFN_SLWA>(reinterpret_cast<void (*)()>(g_PaintManager.m_pfnSetLayeredWindowAttributes));
    if (pfn == NULL || m_hWnd == NULL || (GetExStyle() & WS_EX_LAYERED) == 0)
        return false;
    return pfn(m_hWnd, 0, nAlpha, LWA_ALPHA) != FALSE;
}

bool CExtPopupMenuTipWnd::CreateTipWindow(CWnd* pWndOwner, bool bShowAtOnce)
{
    if (!RegisterTipClass())
        return false;
    const bool bLayeredAvailable = g_PaintManager.IsLayeredWindowsUsable();
    const bool bAtOnceLayered = bShowAtOnce && (m_nLayerFlags & LAYER_SHOW_AT_ONCE) != 0;
    const bool bNoEffect = (m_nAnimKind == AT_NONE || m_nAnimKind == AT_CONTENT_DISPLAY);
    DWORD dwExStyle = WS_EX_TOPMOST;
    if (bLayeredAvailable)
        dwExStyle |= 0x100000;
    // The style is settled at creation from the animation kind, the alpha and the flags of that
    // moment. Show keeps a window for later tips of the same owner, so changing those fields
    // afterwards does not change the style of an existing window.
    if ((bAtOnceLayered && (m_nAlpha != 255 || (m_nLayerFlags & LAYER_ALWAYS_ALPHA) != 0))
        || CExtPmBridge::IsCompositionEnabled() || (bLayeredAvailable && bNoEffect))
        dwExStyle |= WS_EX_LAYERED;
    HWND hWndOwner = pWndOwner != NULL ? pWndOwner->GetSafeHwnd() : NULL;
    if (!CreateEx(dwExStyle, g_szTipClass, "", 0x86000000, 0, 0, 0, 0, hWndOwner, NULL, NULL))
        return false;
    if ((dwExStyle & WS_EX_LAYERED) != 0) {
        // A layered window stays invisible until its attributes are set once, so both branches
        // give it an alpha. The first also runs one show and paint at alpha 1, while the window is
        // still 0 x 0, before making it opaque.
        if (bNoEffect && !bAtOnceLayered) {
            SetLayeredAlpha(1);
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            ::UpdateWindow(m_hWnd);
            SetLayeredAlpha(255);
        } else if (bAtOnceLayered) {
            SetLayeredAlpha(0);
        }
    }
    return true;
}

bool CExtPopupMenuTipWnd::Show(CWnd* pWndOwner, const RECT& rcOwner, bool bShowAtOnce, HDWP* phDWP)
{
    // False from this method means that the window could not be created. A tip that is switched
    // off or has no shape is hidden and reported as success.
    if (!g_bTipsEnabled || m_nShape == ETS_NONE) {
        Hide();
        return true;
    }
    const RECT rcNorm = NormalizedRect(rcOwner);
    bool bQuick = false;
    if (m_hWnd != NULL && ::IsWindow(m_hWnd)) {
        // The same owner rectangle leaves a pending or visible tip alone, so repeated calls do not
        // restart its delay. Hide empties m_rcExclude, and the same rectangle is then taken up
        // again.
        if (::EqualRect(&rcNorm, &m_rcExclude))
            return true;
        // Moving from one visible tip to the next uses the quick delay, 20 ms by default instead
        // of 500. This has to be noted before Hide makes the window invisible.
        if (!bShowAtOnce && (GetStyle() & WS_VISIBLE) != 0)
            bQuick = true;
        Hide();
    }
    if (!bQuick && !bShowAtOnce) {
        const time_t now = ::time(NULL);
        // The clock counts whole seconds, so a difference of 1 can span almost two. Renewing the
        // time keeps the quick delay going along a row of owners whose tips are left before they
        // appear.
        if (now - m_timeLastShow <= 1) {
            bQuick = true;
            m_timeLastShow = now;
        }
    }
    HWND hWndOwner = pWndOwner != NULL ? pWndOwner->GetSafeHwnd() : NULL;
    // The owner is given at creation, so a tip for another owner gets a new window.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd) && ::GetWindow(m_hWnd, GW_OWNER) != hWndOwner) {
        Hide();
        DestroyWindow();
    }
    if (m_hWnd == NULL || !::IsWindow(m_hWnd)) {
        if (!CreateTipWindow(pWndOwner, bShowAtOnce)) {
            Hide();
            return false;
        }
    }
    // Stored after the Hide calls above, which empty it, and before GetWorkArea and
    // CalcWindowRegion, which read it.
    m_rcExclude = rcNorm;
    // The text as the window's text too, for whoever reads windows.
    ::SetWindowText(m_hWnd, m_sText);
    const RECT rcWork = GetWorkArea();
    const int cxOwner = rcNorm.right - rcNorm.left, cyOwner = rcNorm.bottom - rcNorm.top;
    CClientDC dc(this);
    SIZE size = {0, 0};
    HRGN hRgn = NULL;
    int x = 0, y = 0;
    if (IsBalloon()) {
        // The pointer's end goes 6 pixels inside the owner's top left corner. For an owner at
        // (200, 300) the anchor is (206, 306); a 145 x 61 balloon goes to (73, 255), and its
        // pointer's end at (133, 51) falls on the anchor.
        POINT ptAnchor = {rcNorm.left + m_nAnchorInset / 2, rcNorm.top + m_nAnchorInset / 2};
        m_ptTrack = ptAnchor;
        hRgn = CalcWindowRegion(dc, &size);
        // Flipped, the pointer moves to the same inset from the opposite edge. An owner from 200
        // to 300 gives x = 206 + 100 + 145 - 24 - 12 = 415, the window goes to 12 + 415 - 145 =
        // 282, and the pointer's end at 12 falls on 294.
        if ((m_nPlaceFlags2 & FLIP_H) != 0)
            ptAnchor.x += cxOwner + size.cx - 2 * m_nBalloonMarginX - m_nAnchorInset;
        if ((m_nPlaceFlags2 & FLIP_V) != 0)
            ptAnchor.y += cyOwner + size.cy - 2 * m_nBalloonMarginY - m_nAnchorInset;
        x = m_nBalloonMarginX + ptAnchor.x - size.cx;
        y = m_nBalloonMarginY + ptAnchor.y - size.cy;
    } else {
        const bool bAbove = (m_nShape == ETS_INV_RECTANGLE || m_nShape == ETS_INV_RECTANGLE_NO_ICON);
        const int xCentre = (rcNorm.left + rcNorm.right) / 2;
        POINT ptCursor = {0, 0};
        bool bAtCursor = false;
        int yBelow = rcNorm.bottom + m_nCursorGap;
        if (!bAbove && GetTipCursorPos(ptCursor) && ::PtInRect(&rcNorm, ptCursor)) {
            int nCursor = GetArrowCursorHeight();
            if (nCursor > 0) {
                if (!g_PaintManager.IsWinXPOrLater())
                    nCursor = std::min(nCursor, 16);
                bAtCursor = true;
                // The tip must clear both the arrow and the owner. With the cursor at y 310, an
                // arrow of 19 and an owner ending at 320, it starts at 329; with the cursor at 300
                // it starts at 320.
                yBelow = std::max((int)(ptCursor.y + nCursor), (int)rcNorm.bottom);
            }
        }
        // The test point has to be set before CalcWindowRegion, which decides the flips from it.
        m_ptTrack.x = bAtCursor ? ptCursor.x : xCentre;
        m_ptTrack.y = bAbove ? rcNorm.top - 3 : yBelow;
        hRgn = CalcWindowRegion(dc, &size);
        const bool bFlipH = (m_nPlaceFlags2 & FLIP_H) != 0;
        const bool bFlipV = (m_nPlaceFlags2 & FLIP_V) != 0;
        if (bAtCursor)
            x = bFlipH ? ptCursor.x - size.cx : ptCursor.x;
        else
            x = bFlipH ? xCentre - cxOwner - size.cx : xCentre;
        // Flipped up, a tip below its owner ends the gap above the owner (its
        // top there would lay it over the owner it explains).
        if (bAbove)
            y = bFlipV ? rcNorm.bottom + m_nCursorGap : rcNorm.top - size.cy - 3;
        else
            y = bFlipV ? rcNorm.top - m_nCursorGap - size.cy : yBelow;
        // The left and top edges are corrected last, so a tip larger than the work area keeps its
        // beginning in view and runs over on the right or at the bottom.
        if (x + size.cx > rcWork.right)
            x = rcWork.right - size.cx;
        if (x < rcWork.left)
            x = rcWork.left;
        if (y + size.cy > rcWork.bottom)
            y = rcWork.bottom - size.cy;
        if (y < rcWork.top)
            y = rcWork.top;
    }
    ::SetWindowRgn(m_hWnd, hRgn, FALSE);
    ::SetWindowPos(m_hWnd, NULL, x, y, size.cx, size.cy, 0x694);
    if (m_ptFixedCenter.x == FIXED_CENTER_UNSET && m_ptFixedCenter.y == FIXED_CENTER_UNSET) {
        // At the anchor given once, and in any case inside the work area.
        RECT rc = {x, y, x + size.cx, y + size.cy};
        // A rectangle without width or height counts as not given. It is emptied after this one
        // use, so the next tip returns to its computed place.
        if (!::IsRectEmpty(&m_rcAnchorOnce))
            ::SetRect(&rc, m_rcAnchorOnce.left, m_rcAnchorOnce.bottom, m_rcAnchorOnce.left + size.cx,
                      m_rcAnchorOnce.bottom + size.cy);
        ::SetRectEmpty(&m_rcAnchorOnce);
        // Balloons were not held inside the area until here. One that is shifted now takes its
        // pointer along, which then no longer ends on the anchor.
        MonitorInfo_t mi;
        CExtPaintManager::GetMonitorAreasFromRect(mi, rcNorm);
        const RECT& rcArea = CExtPopupMenuWnd::g_bPlaceInWorkArea ? mi.m_rcWorkArea : mi.m_rcMonitor;
        if (rc.right > rcArea.right)
            ::OffsetRect(&rc, rcArea.right - rc.right, 0);
        if (rc.left < rcArea.left)
            ::OffsetRect(&rc, rcArea.left - rc.left, 0);
        if (rc.bottom > rcArea.bottom)
            ::OffsetRect(&rc, 0, rcArea.bottom - rc.bottom);
        if (rc.top < rcArea.top)
            ::OffsetRect(&rc, 0, rcArea.top - rc.top);
        ::SetWindowPos(m_hWnd, NULL, rc.left, rc.top, 0, 0, 0x694 | SWP_NOSIZE);
    } else {
        ::SetWindowPos(m_hWnd, NULL, m_ptFixedCenter.x - size.cx / 2, m_ptFixedCenter.y - size.cy / 2, 0, 0,
                       0x694 | SWP_NOSIZE);
    }
    if (bShowAtOnce && (m_nLayerFlags & LAYER_SHOW_AT_ONCE) != 0) {
        // Disabled, the tip takes no mouse input. This path starts neither the delay timer nor the
        // watch timers, so leaving the owner or pressing a button does not hide the tip; the
        // caller has to call Hide.
        EnableWindow(FALSE);
        const bool bAlpha = (m_nAlpha != 255 || (m_nLayerFlags & LAYER_ALWAYS_ALPHA) != 0);
        if ((bAlpha || CExtPmBridge::IsCompositionEnabled()) && phDWP != NULL) {
            SetLayeredAlpha(m_nAlpha);
            // DeferWindowPos may return a different handle, or NULL on failure, so the caller's
            // handle is replaced and must be checked before it is used again.
            if (*phDWP != NULL)
                *phDWP = ::DeferWindowPos(*phDWP, m_hWnd, NULL, 0, 0, 0, 0, 0x257);
        } else {
            // The window is shown almost transparent and painted first, so that the first visible
            // image is a finished one.
            SetLayeredAlpha(1);
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            if ((m_nLayerFlags & LAYER_ALWAYS_ALPHA) == 0) {
                ::UpdateWindow(m_hWnd);
                SetLayeredAlpha(m_nAlpha);
            }
        }
    } else {
        if (bShowAtOnce)
            OnTimerShow();
        else
            SetTimer(ID_TIMER_DELAY_SHOW, (UINT)(bQuick ? m_nQuickShowDelay : m_nShowDelay));
        // The watch timers start together with the delay, not with the visible tip. Leaving the
        // owner or pressing a button can thus cancel a tip that is still waiting.
        SetTimer(ID_TIMER_WATCH_CURSOR, WATCH_PERIOD);
        SetTimer(ID_TIMER_WATCH_BUTTONS, WATCH_PERIOD);
    }
    m_hWndLastOwner = hWndOwner;
    return true;
}

void CExtPopupMenuTipWnd::Hide()
{
    // Only hides the window and keeps it for the next Show. It may be called repeatedly, before
    // the window exists, or on a tip still waiting for its delay.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd)) {
        KillTimer(ID_TIMER_DELAY_SHOW);
        KillTimer(ID_TIMER_WATCH_CURSOR);
        KillTimer(ID_TIMER_WATCH_BUTTONS);
        KillTimer(ID_TIMER_ANIMATION);
        // A tip that follows this one within a second is shown after the quick delay.
        if ((GetStyle() & WS_VISIBLE) != 0)
            m_timeLastShow = ::time(NULL);
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, 0x697);
    }
    ::SetRectEmpty(&m_rcExclude);
    m_hWndLastOwner = NULL;
    // The saved strips show the screen at the old place. SaveShadowBackground takes new ones only
    // when none are held, so they have to go here.
    m_shadow.Destroy();
    if (m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
}

// ---- timers ----

void CExtPopupMenuTipWnd::OnTimerShow()
{
    // A window timer repeats until it is killed. Show also calls this method directly for a tip
    // wanted at once, where no delay timer is running.
    KillTimer(ID_TIMER_DELAY_SHOW);
    if (m_hWnd == NULL)
        return;
    if (m_nAnimKind != AT_NONE) {
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, 0x65F);
        StartAnimation();
        return;
    }
    // Must come before the window is shown, or the strips would be copied from the tip itself; the
    // method does nothing for a visible window.
    SaveShadowBackground();
    const bool bLayered = g_PaintManager.IsLayeredWindowsUsable() && (GetExStyle() & WS_EX_LAYERED) != 0;
    if (bLayered && m_nAlpha != 255)
        SetLayeredAlpha(1);
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, 0x657);
    ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    if (bLayered) {
        SetLayeredAlpha(m_nAlpha);
        ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    if (m_nShape >= ETS_RECTANGLE && m_nShape <= ETS_INV_RECTANGLE_NO_ICON && m_wndShadow.IsAvailable()
        && m_wndShadow.GetSafeHwnd() == NULL) {
        // The size is worked out here because GetEffectiveShadowSize answers 0 as long as a
        // separate shadow window is available.
        int nSize = m_nShadowSize;
        if (nSize < 0) {
            CExtPaintManager* pPM = GetBridgePaintManager();
            nSize = pPM != NULL ? pPM->GetMenuTipShadowSize() : 0;
        }
        if (nSize > 0)
            m_wndShadow.Create(m_hWnd, nSize);
    }
}

void CExtPopupMenuTipWnd::OnTimerWatchButtons()
{
    // The high bit tells whether a button is down at this moment. The state is sampled once per
    // watch period, so a click that begins and ends between two ticks goes unseen.
    const bool bButtonDown = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0
                             || (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0
                             || (::GetAsyncKeyState(VK_MBUTTON) & 0x8000) != 0;
    if (bButtonDown) {
        if (g_pfnKeepTipWhilePressed == NULL || !g_pfnKeepTipWhilePressed(::GetCapture()))
            Hide();
        return;
    }
    // Alt or a bar being dragged hides the tip outright. Otherwise it stays if no menu is being
    // tracked, or if its owner is itself a popup menu, so that menus can show tips for their own
    // items.
    if ((::GetKeyState(VK_MENU) & 0x8000) == 0
        && (CExtPopupMenuWnd::g_pfnIsBarDragging == NULL || !CExtPopupMenuWnd::g_pfnIsBarDragging())) {
        if (!CExtPopupMenuWnd::IsMenuTracking())
            return;
        CWnd* pParent = CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER));
        if (dynamic_cast<CExtPopupMenuWnd*>(pParent) != NULL)
            return;
    }
    Hide();
}

void CExtPopupMenuTipWnd::SaveShadowBackground()
{
    // The painted shadow darkens what lies on the screen under its strips; the
    // hidden tip takes it from the screen before it covers it.
    const int s = GetEffectiveShadowSize();
    // The window must already be at its final place but not yet visible. Strips already held are
    // kept, and balloons have no painted shadow.
    if (s <= 0 || IsBalloon() || m_hWnd == NULL || (GetStyle() & WS_VISIBLE) != 0
        || m_shadow.m_bmpBackRight.GetSafeHandle() != NULL)
        return;
    CRect rc;
    GetWindowRect(&rc);
    // A 110 x 21 window with a shadow of 4 has a body of 106 x 17. The right strip is 4 x 21 from
    // x 106 and the bottom one 110 x 4 from y 17, so both contain the corner.
    const int w = rc.Width() - s, h = rc.Height() - s;
    if (w <= 0 || h <= 0)
        return;
    CClientDC dcScreen(NULL);
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(&dcScreen) || !m_shadow.m_bmpBackRight.CreateCompatibleBitmap(&dcScreen, s, h + s)
        || !m_shadow.m_bmpBackBottom.CreateCompatibleBitmap(&dcScreen, w + s, s)) {
        // Drops both bitmaps, so that a single strip is never mistaken for a complete pair by the
        // test above.
        m_shadow.Destroy();
        return;
    }
    {
        // The block ends the first selection before the second bitmap goes into the same memory
        // DC.
        CScopedSelect right(dcMem, m_shadow.m_bmpBackRight.GetSafeHandle());
        dcMem.BitBlt(0, 0, s, h + s, &dcScreen, rc.left + w, rc.top, SRCCOPY);
    }
    CScopedSelect bottom(dcMem, m_shadow.m_bmpBackBottom.GetSafeHandle());
    dcMem.BitBlt(0, 0, w + s, s, &dcScreen, rc.left, rc.top + h, SRCCOPY);
}

LRESULT CExtPopupMenuTipWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_TIMER:
            switch (wParam) {
                case ID_TIMER_DELAY_SHOW: OnTimerShow(); return 0;
                case ID_TIMER_WATCH_CURSOR:
                    if ((m_nTipFlags & TIP_KEEP_OUTSIDE) == 0) {
                        POINT pt;
                        // The tip's own area does not count: a cursor that moves onto the tip
                        // outside the owner rectangle hides it. If the position cannot be read,
                        // the tip stays.
                        if (GetTipCursorPos(pt) && !::PtInRect(&m_rcExclude, pt))
                            Hide();
                    }
                    return 0;
                case ID_TIMER_WATCH_BUTTONS: OnTimerWatchButtons(); return 0;
                default: break;
            }
            break;
        // Sent both when the program gains and when it loses activation, so either change hides
        // the tip. The message still goes on to the base class.
        case WM_ACTIVATEAPP: Hide(); break;
        default: break;
    }
    return CExtPopupBaseWnd::WindowProc(message, wParam, lParam);
}

// ---- painting ----

void CExtPopupMenuTipWnd::OnAnimationFinished()
{
    CExtPopupBaseWnd::OnAnimationFinished();
    if (m_nShape < ETS_RECTANGLE || m_nShape > ETS_INV_RECTANGLE_NO_ICON)
        return;
    if (!m_wndShadow.IsAvailable() || m_wndShadow.GetSafeHwnd() != NULL || m_hWnd == NULL)
        return;
    const int nSize = GetEffectiveShadowSize();
    if (nSize > 0)
        m_wndShadow.Create(m_hWnd, nSize);
}

void CExtPopupMenuTipWnd::PaintContent(CDC& dcTarget, bool bBuffered)
{
    if (m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.IsRectEmpty())
        return;
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        return;
    CExtMemoryDC dcMem(&dcTarget, &rcClient,
                       bBuffered ? (CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS) : 0);
    CDC& dc = bBuffered ? (CDC&)dcMem : dcTarget;
    HFONT hFont = GetTipFontHandle();
    // Declared after dcMem and so destroyed before it: the old font is back in the DC before the
    // memory DC goes away.
    CScopedSelect font(dc.GetSafeHdc(), hFont);
    const int nOldBkMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clrText = pPM->GetTipTextColor(this);
    if (clrText == (COLORREF)-1)
        clrText = pPM->GetColor(COLOR_INFOTEXT, this);
    const COLORREF clrOldText = dc.SetTextColor(clrText);
    const bool bIcon = IsIconShown();
    if (IsBalloon()) {
        CRgn rgn;
        // GetWindowRgn copies into an existing region, so an empty one is created first. If the
        // window has no region, the whole client area is painted instead.
        rgn.CreateRectRgn(0, 0, 0, 0);
        if (::GetWindowRgn(m_hWnd, (HRGN)rgn.GetSafeHandle()) == ERROR)
            rgn.SetRectRgn(&rcClient);
        CBrush brFill, brFace, brDark;
        brFill.CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
        brFace.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        brDark.CreateSolidBrush(::GetSysColor(COLOR_3DDKSHADOW));
        dc.FillRgn(&rgn, &brFill);
        // The order matters: the dark one-pixel frame covers the outer edge of the three-pixel
        // face frame and leaves two pixels of it visible inside.
        dc.FrameRgn(&rgn, &brFace, 3, 3);
        dc.FrameRgn(&rgn, &brDark, 1, 1);
        // Flipped up, body, text and icon lie below the pointer (an icon at
        // the bare margin would stand in the pointer).
        const int yShift = (m_nPlaceFlags2 & FLIP_V) != 0 ? m_nPointerHeight : 0;
        CRect rcText(m_nBalloonMarginX, m_nBalloonMarginY + yShift, rcClient.right - m_nBalloonMarginX,
                     rcClient.bottom);
        if (bIcon) {
            m_icon.Paint(pPM, dc.GetSafeHdc(), m_nBalloonMarginX, m_nBalloonMarginY + yShift, m_sizeIcon.cx,
                         m_sizeIcon.cy);
            rcText.left += m_sizeIcon.cx + m_nIconGap;
        }
        dc.DrawText(m_sText, &rcText, DT_LEFT | DT_TOP);
    } else {
        CRect rc = rcClient;
        const int nShadow = GetEffectiveShadowSize();
        // Takes off the strips that CalcWindowRegion added, so from here on rc is the body alone
        // and the background does not cover the shadow.
        if (nShadow > 0) {
            rc.right -= nShadow;
            rc.bottom -= nShadow;
            const RECT rcNone = {0, 0, 0, 0};
            m_shadow.Paint(pPM, dc, rc, rcNone, rcNone, (UINT)nShadow, 70, 95, true, true);
        }
        const bool bHighlighted =
            m_nShadowSize > 0 || (m_wndShadow.GetSafeHwnd() != NULL && (m_wndShadow.GetStyle() & WS_VISIBLE) != 0);
        if (!pPM->PaintTipBkgnd(dc, rc, bHighlighted, this)) {
            CBrush brFill, brFrame;
            brFill.CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
            brFrame.CreateSolidBrush(pPM->GetColor(COLOR_3DDKSHADOW, this));
            dc.FillRect(&rc, &brFill);
            dc.FrameRect(&rc, &brFrame);
        }
        rc.DeflateRect(m_nRectMarginX, m_nRectMarginY);
        if (bIcon) {
            // The icon is centred in the height left inside the margins: with 20 pixels of height
            // and an icon of 16 it starts 2 pixels down.
            m_icon.Paint(pPM, dc.GetSafeHdc(), rc.left, rc.top + (rc.Height() - m_sizeIcon.cy) / 2, m_sizeIcon.cx,
                         m_sizeIcon.cy);
            rc.left += m_sizeIcon.cx + m_nIconGap;
        }
        dc.DrawText(m_sText, &rc, DT_LEFT | DT_VCENTER);
    }
    // The colour and mode go back because the DC may be the caller's own, which is painted on
    // directly when bBuffered is false.
    dc.SetTextColor(clrOldText);
    dc.SetBkMode(nOldBkMode);
}
