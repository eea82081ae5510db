// Common base of the toolkit's popup windows and their open animation.
#include "toolkit/menus/ExtPopupBaseWnd.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/core/ExtThreadState.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/core/ExtMemoryDC.h"
#include <afxgdiscope.h>
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/menus/ExtSoundPlayer.h"

// Handles window messages, shadow choice and the opening effect of popups, and counts focus guards
// per thread. StartAnimation settles the effect and starts a timer; ticks in OnAnimationTimer
// raise the percentage and force a repaint, which WM_PAINT sends to PaintAnimationFrame until the
// finished flag is set and to PaintContent afterwards. The first frame builds three 32-bit images
// (background, finished content, work), and later frames mix the first two in the third.
// PrepareAnimation has to run before the ticks, because it resets the percentage, flag and images
// they share. Derived classes supply the content by overriding PaintContent.
IMPLEMENT_DYNAMIC(CExtPopupBaseWnd, CWnd)

bool CExtPopupBaseWnd::g_bMenuShadows = true;
// Zero is AT_NONE, so popups open without an effect unless this or the popup's own m_nAnimKind is
// changed.
int CExtPopupBaseWnd::g_nDefaultAnimation = 0;
// When false, the expand effect crops each item to its current rectangle; when true, it scales the
// item into it.
bool CExtPopupBaseWnd::g_bStretchExpandAnimation = false;
void (*CExtPopupBaseWnd::g_pfnRequestSound)(int nSoundCode) = ExtRequestMenuSound;

EXT_REGISTERED_MESSAGE(CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent, 21)
EXT_REGISTERED_MESSAGE(CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent, 22)
EXT_REGISTERED_MESSAGE(CExtPopupBaseWnd::g_nMsgTranslateMouseMoveEvent, 23)
EXT_REGISTERED_MESSAGE(CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent, 24)

CExtPopupBaseWnd::CExtPopupBaseWnd()
    : m_rcExclude{0, 0, 0, 0}, m_ptTrack{0, 0}, m_ptTrackOrig{0, 0}, m_ptCursorAtTrack{0, 0}, m_ptLastMouse{0, 0},
      m_nPlaceFlags(0), m_lParamUser(0), m_pCbPaintOwnerArea(NULL), m_bHasUserValue(0),
      m_nAnimKind(g_nDefaultAnimation), m_nAnimSound(0), m_pBitsBack(NULL), m_pBitsFinal(NULL), m_pBitsWork(NULL),
      m_nAnimPercent(0), m_nAnimPercentPrev(0), m_nAnimFlags(0), m_nContentWidth(1), m_nContentHeight(1),
      m_nCombineSide(0), m_hFont(NULL), m_nPrintFlags(0)
{
    // The qualified call names this class's version, the one a constructor would reach anyway:
    // overrides in derived classes do not run yet.
    CExtPopupBaseWnd::PrepareAnimation();
    InstallBridge();
}

CExtPopupBaseWnd::~CExtPopupBaseWnd()
{
    // The bridge goes before the window and the bitmaps, while the whole object is still intact.
    UninstallBridge();
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        CExtPopupBaseWnd::DestroyWindow();
    FreeAnimationImages();
    m_bmpDesktop.DeleteObject();
    // DestroyWindow above already removes the shadow window, but it is skipped when the popup has
    // no window, so a shadow left on its own is caught here.
    if (m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
    m_shadowOwner.Destroy();
    m_shadowMenu.Destroy();
}

// ---- virtual operations ----

bool CExtPopupBaseWnd::IsFadeOutAllowed()
{
    return false;
}

bool CExtPopupBaseWnd::IsRightToLeft()
{
    return g_ResourceManager->IsRightToLeft();
}

LPARAM CExtPopupBaseWnd::GetUserValue()
{
    // Either bit of m_bHasUserValue counts as set, so a plain value and an object pointer are both
    // returned here.
    return m_bHasUserValue ? m_lParamUser : 0;
}

bool CExtPopupBaseWnd::HasDefaultOwnerAreaPainter()
{
    return false;
}

// The stored value is cast to an object only when bit 0x02 marks it as one; a plain number there
// would otherwise be used as a pointer. A popup that is not combined gives null even with that bit
// set.
CObject* CExtPopupBaseWnd::GetCombinedAreaOwner() const
{
    return IsCombined() && (m_bHasUserValue & 0x02) != 0 ? (CObject*)m_lParamUser : NULL;
}

bool CExtPopupBaseWnd::IsHostedMode()
{
    return false;
}

// Turns the requested kind into one that can run and resets the progress. The result is written
// back to m_nAnimKind, so a random choice stays fixed for the whole animation.
void CExtPopupBaseWnd::PrepareAnimation()
{
    m_nAnimPercent = m_nAnimPercentPrev = 0;
    int nKind = m_nAnimKind;
    // Overrides may replace the kind here; the range check comes after, so an out-of-range answer
    // ends as AT_NONE.
    AdjustAnimationKind(&nKind);
    if (nKind < AT_MIN || nKind > AT_MAX)
        nKind = AT_NONE;
    if (nKind == AT_RANDOM) {
        // The remainder runs from 0 to 10. Both 0 (none) and 1 (random again) become fade, which
        // is also 4, so fade comes up for 3 of the 11 values.
        nKind = rand() % 11;
        if (nKind == AT_NONE || nKind == AT_RANDOM)
            nKind = AT_FADE;
    }
    bool bFinished;
    // With 256 colours or fewer the effects are dropped; the two content kinds have negative
    // values, are not part of the random choice, and are kept.
    if (nKind != AT_CONTENT_DISPLAY && nKind != AT_CONTENT_EXPAND && CExtPaintManager::GetDisplayBitsPerPixel() <= 8) {
        nKind = AT_NONE;
        bFinished = true;
    } else {
        bFinished = (nKind == AT_NONE);
    }
    m_nAnimKind = nKind;
    if (bFinished)
        m_nAnimFlags |= ANIM_FINISHED;
    else
        m_nAnimFlags &= ~ANIM_FINISHED;
    // This also deletes m_bmpDesktop. A desktop snapshot meant as the background must therefore be
    // stored after this call and before the first frame is painted.
    FreeAnimationImages();
}

// The timer starts only for a real effect on an existing window. AT_NONE needs none, since
// PrepareAnimation has already set the finished flag and WM_PAINT draws the content directly.
void CExtPopupBaseWnd::StartAnimation()
{
    PrepareAnimation();
    if (m_nAnimKind != AT_NONE && m_hWnd != NULL && ::IsWindow(m_hWnd))
        SetTimer(ID_TIMER_ANIMATION, ANIMATION_PERIOD);
}

void CExtPopupBaseWnd::AdjustAnimationKind(int*)
{}

// Called from the last tick, once the flag is set, so the repaint requested here goes to
// PaintContent and no longer needs the images.
void CExtPopupBaseWnd::OnAnimationFinished()
{
    FreeAnimationImages();
    // The last frame of some effects is not the finished content.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

// Painted and layered shadows exclude each other: with shadows on, the availability of m_wndShadow
// decides which of the two is used, and with shadows off both answers are false.
bool CExtPopupBaseWnd::IsPaintedShadow()
{
    return g_bMenuShadows && !m_wndShadow.IsAvailable();
}

bool CExtPopupBaseWnd::IsLayeredShadow()
{
    return g_bMenuShadows && m_wndShadow.IsAvailable();
}

// Counts only the shadow painted inside the popup's own client area. A layered shadow gives 0, so
// the frame code then reserves no strip for it.
int CExtPopupBaseWnd::GetShadowSize()
{
    if (!IsPaintedShadow())
        return 0;
    CExtPaintManager* pPM = GetBridgePaintManager();
    return pPM != NULL ? pPM->GetPopupMenuShadowSize() : 0;
}

// The base draws nothing, so without an override the final image stays a copy of the background.
void CExtPopupBaseWnd::PaintContent(CDC&, bool)
{}

// The message is posted, not sent, so the repaint happens after the current handler returns. It
// carries a timer id but no timer is started; WindowProc treats it like a real tick.
void CExtPopupBaseWnd::PostDelayedRepaint()
{
    if (m_hWnd != NULL)
        PostMessage(WM_TIMER, ID_TIMER_DELAY_REPAINT, 0);
}

// The whole client area by default. The frame code clips to this rectangle for combine sides 2 and
// 3, and stretches it when the expand effect has no items.
CRect CExtPopupBaseWnd::GetContentRect()
{
    CRect rc(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    return rc;
}

bool CExtPopupBaseWnd::IsCursorFixed()
{
    return false;
}

// The shadow window is removed even when the popup has no window; FALSE then reports that there
// was no popup window to destroy.
BOOL CExtPopupBaseWnd::DestroyWindow()
{
    if (m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
    if (m_hWnd == NULL)
        return FALSE;
    return CWnd::DestroyWindow();
}

// ---- animation ----

void CExtPopupBaseWnd::FreeAnimationImages()
{
    m_bmpBack.DeleteObject();
    m_bmpFinal.DeleteObject();
    m_bmpWork.DeleteObject();
    m_bmpDesktop.DeleteObject();
    // The pixel pointers refer to memory owned by the DIB sections deleted above, so they must be
    // cleared together with them.
    m_pBitsBack = m_pBitsFinal = m_pBitsWork = NULL;
}

void CExtPopupBaseWnd::FreeWindowResources()
{
    m_shadowMenu.Destroy();
    m_shadowOwner.Destroy();
    FreeAnimationImages();
}

// Advances the effect by one step. The percentage goes 20, 40, 60, 80, 100 on the first five ticks
// and reaches 120 on the sixth, which ends the animation instead of drawing.
void CExtPopupBaseWnd::OnAnimationTimer()
{
    // Catches a tick that arrives after the animation has already ended, for example through a
    // later PrepareAnimation that settled on AT_NONE.
    if (IsAnimationFinished()) {
        KillTimer(ID_TIMER_ANIMATION);
        return;
    }
    switch (m_nAnimKind) {
        case AT_CONTENT_DISPLAY: m_nAnimFlags |= ANIM_FINISHED; break;
        case AT_NONE:
        case AT_RANDOM: break;
        default:
            // The previous value is kept because noise works from the difference between two
            // frames, and noise, circles and holes skip a frame whose percentage has not moved.
            m_nAnimPercentPrev = m_nAnimPercent;
            m_nAnimPercent += ANIMATION_STEP;
            break;
    }
    // The test is for more than 100, so the frame at exactly 100 percent is still painted.
    if (m_nAnimPercent > 100)
        m_nAnimFlags |= ANIM_FINISHED;
    if (IsAnimationFinished()) {
        if (!IsHostedMode() && m_nAnimSound != 0 && g_pfnRequestSound != NULL)
            g_pfnRequestSound(m_nAnimSound);
        // Sound and kind apply to one run: the sound code is cleared and the kind returns to the
        // default, so a caller has to set both again before the next StartAnimation.
        m_nAnimSound = 0;
        KillTimer(ID_TIMER_ANIMATION);
        m_nAnimKind = g_nDefaultAnimation;
        OnAnimationFinished();
        return;
    }
    // The repaint is forced at once instead of waiting for the queue, so each step gets its own
    // frame before the next tick.
    HWND hWnd = m_hWnd;
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    ::InvalidateRect(hWnd, NULL, FALSE);
    ::UpdateWindow(hWnd);
}

// Builds the images for the first frame. On failure the pointers and m_bmpFinal are empty, so the
// next paint tries again.
bool CExtPopupBaseWnd::PrepareAnimationImages(CDC& dc, int cx, int cy)
{
    // The desktop snapshot stays: it becomes the background below.
    m_bmpBack.DeleteObject();
    m_bmpFinal.DeleteObject();
    m_bmpWork.DeleteObject();
    m_pBitsBack = m_pBitsFinal = m_pBitsWork = NULL;
    if (cx <= 0 || cy <= 0)
        return false;
    void* pBack = NULL;
    void* pFinal = NULL;
    void* pWork = NULL;
    HBITMAP hBack = CExtBitmap::stat_CreateDIBSection32(dc.GetSafeHdc(), cx, cy, &pBack);
    HBITMAP hFinal = CExtBitmap::stat_CreateDIBSection32(dc.GetSafeHdc(), cx, cy, &pFinal);
    HBITMAP hWork = CExtBitmap::stat_CreateDIBSection32(dc.GetSafeHdc(), cx, cy, &pWork);
    // The handles are not yet attached to the members, so whichever of them were created must be
    // deleted one by one here.
    if (hBack == NULL || hFinal == NULL || hWork == NULL || pBack == NULL || pFinal == NULL || pWork == NULL) {
        if (hBack != NULL)
            ::DeleteObject(hBack);
        if (hFinal != NULL)
            ::DeleteObject(hFinal);
        if (hWork != NULL)
            ::DeleteObject(hWork);
        return false;
    }
    // From here the CBitmap members own the sections, and FreeAnimationImages is enough to clean
    // up.
    m_bmpBack.Attach(hBack);
    m_bmpFinal.Attach(hFinal);
    m_bmpWork.Attach(hWork);
    m_pBitsBack = (RGBQUAD*)pBack;
    m_pBitsFinal = (RGBQUAD*)pFinal;
    m_pBitsWork = (RGBQUAD*)pWork;
    ::memset(m_pBitsWork, 0, sizeof(RGBQUAD) * (size_t)cx * (size_t)cy);

    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(&dc)) {
        FreeAnimationImages();
        return false;
    }
    {
        CScopedSelect back(dcMem, m_bmpBack.GetSafeHandle());
        bool bBackDone = false;
        // The stored snapshot is preferred under desktop composition; otherwise, or if its DC
        // cannot be made, the screen is read at the popup's client origin.
        if (m_bmpDesktop.GetSafeHandle() != NULL && g_PaintManager.IsWinVistaOrLater()
            && CExtPmBridge::IsCompositionEnabled()) {
            CDC dcDesk;
            if (dcDesk.CreateCompatibleDC(&dc)) {
                CScopedSelect desk(dcDesk, m_bmpDesktop.GetSafeHandle());
                dcMem.BitBlt(0, 0, cx, cy, &dcDesk, 0, 0, SRCCOPY);
                bBackDone = true;
            }
        }
        if (!bBackDone) {
            POINT pt = {0, 0};
            ::ClientToScreen(m_hWnd, &pt);
            HDC hScreen = ::GetDC(NULL);
            ::BitBlt(dcMem.GetSafeHdc(), 0, 0, cx, cy, hScreen, pt.x, pt.y, SRCCOPY);
            ::ReleaseDC(NULL, hScreen);
        }
        ::GdiFlush();
    }
    ::memcpy(m_pBitsFinal, m_pBitsBack, sizeof(RGBQUAD) * (size_t)cx * (size_t)cy);
    {
        // The final image begins as a copy of the background, so places PaintContent leaves
        // untouched show what lies under the popup. GDI is flushed before and after, because its
        // batched drawing must reach the pixels before they are read directly.
        CScopedSelect selFinal(dcMem, m_bmpFinal.GetSafeHandle());
        PaintContent(dcMem, false);
    }
    ::GdiFlush();
    return true;
}

CRect CExtPopupBaseWnd::GetOwnerRectInClient() const
{
    // The two corners are converted in place as points, which relies on left/top and right/bottom
    // being adjacent in RECT. Without a window the screen coordinates are returned unchanged.
    CRect rc(m_rcExclude);
    if (m_hWnd != NULL) {
        ::ScreenToClient(m_hWnd, (POINT*)&rc.left);
        ::ScreenToClient(m_hWnd, (POINT*)&rc.right);
    }
    return rc;
}

// Must run before the frame is copied to dc: the owner area is drawn in its finished state first,
// and the clip then keeps the moving frame off it. The caller restores the clip with RestoreDC.
void CExtPopupBaseWnd::CopyAndExcludeOwnerArea(CDC& dc, CDC& dcFinal, int nShadow)
{
    CRect rc = GetOwnerRectInClient();
    if (rc.IsRectEmpty())
        return;
    dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &dcFinal, rc.left, rc.top, SRCCOPY);
    if (nShadow > 0) {
        // Enlarged on every side except the one facing the popup.
        if (m_nCombineSide != 1)
            rc.bottom += nShadow;
        if (m_nCombineSide != 2)
            rc.top -= nShadow;
        if (m_nCombineSide != 3)
            rc.left -= nShadow;
        if (m_nCombineSide != 4)
            rc.right += nShadow;
    }
    dc.ExcludeClipRect(&rc);
}

// Mixes background and final pixels into the work image. The arrays carry no size, so cx and cy
// must be those given to PrepareAnimationImages.
bool CExtPopupBaseWnd::ComposeWorkImage(int cx, int cy)
{
    if (m_pBitsBack == NULL || m_pBitsFinal == NULL || m_pBitsWork == NULL || cx <= 0 || cy <= 0)
        return false;
    const int P = m_nAnimPercent;
    const int Pp = m_nAnimPercentPrev;
    const size_t nCount = (size_t)cx * (size_t)cy;
    switch (m_nAnimKind) {
        case AT_FADE:
            for (size_t i = 0; i < nCount; ++i) {
                const RGBQUAD& f = m_pBitsFinal[i];
                const RGBQUAD& b = m_pBitsBack[i];
                RGBQUAD& w = m_pBitsWork[i];
                // A weighted mean per channel: at 40 percent, a final value of 200 over a
                // background of 100 gives (8000 + 6000) / 100 = 140.
                w.rgbRed = (BYTE)((P * f.rgbRed + (100 - P) * b.rgbRed) / 100);
                w.rgbGreen = (BYTE)((P * f.rgbGreen + (100 - P) * b.rgbGreen) / 100);
                w.rgbBlue = (BYTE)((P * f.rgbBlue + (100 - P) * b.rgbBlue) / 100);
                w.rgbReserved = 0;
            }
            return true;
        case AT_NOISE: {
            // Besides skipping an unchanged frame, this keeps the remainder below from dividing by
            // zero.
            if (P == Pp)
                return false;
            const int d = P - Pp;
            for (size_t i = 0; i < nCount; ++i) {
                // With a step of 20 the test is 11 < rand() % 20, true for 12 to 19, so about 40
                // percent of the pixels are replaced per frame. The work image is not reset
                // between frames, so replaced pixels stay and the content fills in.
                if (d / 2 + 1 < rand() % d)
                    m_pBitsWork[i] = m_pBitsFinal[i];
            }
            return true;
        }
        case AT_BOXES:
            // Rows are stored bottom-up; y counts from the top.
            for (int y = 0; y < cy; ++y) {
                const size_t nRow = (size_t)(cy - 1 - y) * (size_t)cx;
                // Each 32-pixel tile fills from its bottom and left edges. At 20 percent, rows 26
                // to 31 are final across the full width, and in the other rows columns 0 to 6; at
                // 100 percent every column passes the test below.
                const bool bWholeRow = (100 - ((y % 32) * 100 / 32)) < P;
                for (int x = 0; x < cx; ++x) {
                    const size_t i = nRow + (size_t)x;
                    m_pBitsWork[i] = (bWholeRow || ((x % 32) * 100 / 32) < P) ? m_pBitsFinal[i] : m_pBitsBack[i];
                }
            }
            return true;
        case AT_CIRCLES:
        case AT_HOLES: {
            if (P == Pp)
                return false;
            const bool bHoles = (m_nAnimKind == AT_HOLES);
            // The radius is taken within 32-pixel tiles. At 20 percent circles have radius 3.2 and
            // grow, while holes have 12.8 and shrink.
            const double r = (double)(bHoles ? (100 - P) : P) * 16.0 / 100.0;
            if (r == 0.0)
                return true; // the work image keeps its previous content
            for (int y = 0; y < cy; ++y) {
                const size_t nRow = (size_t)(cy - 1 - y) * (size_t)cx;
                const int dy = std::abs(y % 32 - 16);
                for (int x = 0; x < cx; ++x) {
                    const int dx = std::abs(x % 32 - 16);
                    const double dist = std::sqrt((double)(dx * dx + dy * dy));
                    // Circles show the final content inside the radius, holes outside it. At 100
                    // percent a circle has radius 16, but tile corners lie about 22.6 from the
                    // centre and still show the background, which the repaint after the last tick
                    // replaces.
                    const bool bFinal = bHoles ? (dist >= r) : (dist < r);
                    const size_t i = nRow + (size_t)x;
                    m_pBitsWork[i] = bFinal ? m_pBitsFinal[i] : m_pBitsBack[i];
                }
            }
            return true;
        }
        default: break;
    }
    return false;
}

void CExtPopupBaseWnd::PaintAnimationFrame(CDC& dc)
{
    PaintAnimationFrameImpl(dc, NULL);
}

// Composes the frame off-screen and copies it to dc in one step. The clip changes made on the way
// are undone through SaveDC and RestoreDC, and a replaced palette is put back on every exit.
void CExtPopupBaseWnd::PaintAnimationFrameImpl(CDC& dc, const CExtPopupExpandRects* pExpand)
{
    if (m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int W = rcClient.Width(), H = rcClient.Height();
    if (W <= 0 || H <= 0)
        return;
    CExtPaintManager* pPM = GetBridgePaintManager();
    HPALETTE hOldPalette = NULL;
    if (pPM != NULL && pPM->GetPalette() != NULL && (dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0) {
        hOldPalette = ::SelectPalette(dc.GetSafeHdc(), pPM->GetPalette(), FALSE);
        ::RealizePalette(dc.GetSafeHdc());
    }
    // The images are made at the first painted frame and reused; PrepareAnimation drops them,
    // which makes the next animation build new ones.
    if (m_bmpFinal.GetSafeHandle() == NULL && !PrepareAnimationImages(dc, W, H)) {
        if (hOldPalette != NULL)
            ::SelectPalette(dc.GetSafeHdc(), hOldPalette, FALSE);
        return;
    }
    CDC dcFinal, dcWork;
    if (!dcFinal.CreateCompatibleDC(&dc) || !dcWork.CreateCompatibleDC(&dc)) {
        if (hOldPalette != NULL)
            ::SelectPalette(dc.GetSafeHdc(), hOldPalette, FALSE);
        return;
    }
    CScopedSelect selFinal(dcFinal, m_bmpFinal.GetSafeHandle());
    CScopedSelect selWork(dcWork, m_bmpWork.GetSafeHandle());
    const int P = m_nAnimPercent;
    const bool bCombined = IsCombined();
    const int nShadow = GetShadowSize();
    const int nSaved = dc.SaveDC();
    switch (m_nAnimKind) {
        case AT_FADE:
        case AT_NOISE:
        case AT_BOXES:
        case AT_CIRCLES:
        case AT_HOLES: {
            ::GdiFlush();
            // False means nothing new to draw, as for noise before the first tick, so dc is left
            // as it is.
            if (!ComposeWorkImage(W, H))
                break;
            // Fade blends the whole client area, owner area and shadow included. The other pixel
            // effects show the owner area finished and leave the right and bottom shadow strips
            // alone: with a width of 200 and a shadow of 4, columns 196 to 199 are not touched.
            if (m_nAnimKind != AT_FADE) {
                if (bCombined)
                    CopyAndExcludeOwnerArea(dc, dcFinal, nShadow);
                if (nShadow > 0) {
                    dc.ExcludeClipRect(W - nShadow, 0, W, H);
                    dc.ExcludeClipRect(0, H - nShadow, W, H);
                }
            }
            dc.BitBlt(0, 0, W, H, &dcWork, 0, 0, SRCCOPY);
            break;
        }
        case AT_SLIDE:
        case AT_ROLL:
        case AT_STRETCH:
        case AT_STRETCH_V:
        case AT_CONTENT_EXPAND: {
            // The frame is composed over the background, so uncovered parts show what lies under the
            // popup: a window just shown has no such pixels of its own on a composited or X display.
            CDC dcBack;
            if (dcBack.CreateCompatibleDC(&dc)) {
                CScopedSelect back(dcBack, m_bmpBack.GetSafeHandle());
                dcWork.BitBlt(0, 0, W, H, &dcBack, 0, 0, SRCCOPY);
            }
            const int nSavedWork = dcWork.SaveDC();
            // For these sides the moving image is held inside the content rectangle, so it does
            // not run over the rest of the popup.
            if (m_nCombineSide == 2 || m_nCombineSide == 3) {
                CRect rcContent = GetContentRect();
                dcWork.IntersectClipRect(&rcContent);
            }
            if (m_nAnimKind == AT_SLIDE || m_nAnimKind == AT_ROLL) {
                // Slide moves on both axes, roll only vertically. At 40 percent of a 200 by 100
                // popup, dx is 120 and dy is 60.
                const int dx = (m_nAnimKind == AT_SLIDE) ? (100 - P) * W / 100 : 0;
                const int dy = (100 - P) * H / 100;
                int x = -dx, y = -dy;
                // The signs set the edge the content comes from: from the top left by default,
                // from the top right for side 3, and from the bottom left for side 2.
                if (m_nCombineSide == 3) {
                    x = dx;
                    y = -dy;
                } else if (m_nCombineSide == 2) {
                    x = -dx;
                    y = dy;
                }
                dcWork.BitBlt(x, y, W, H, &dcFinal, 0, 0, SRCCOPY);
            } else if (m_nAnimKind == AT_STRETCH || m_nAnimKind == AT_STRETCH_V) {
                const int w = (m_nAnimKind == AT_STRETCH) ? W * P / 100 : W;
                const int h = H * P / 100;
                int x = 0, y = 0;
                // Moves the narrower image right so that its right edge stays in place: at 40
                // percent of 200 the width is 80 and x is 120.
                if (m_nAnimKind == AT_STRETCH && m_nCombineSide == 3)
                    x = W - w;
                if (m_nCombineSide == 2) {
                    y = H - h;
                    if (m_nAnimKind == AT_STRETCH)
                        x = w - W;
                }
                // At 0 percent, before the first tick, the scaled size is zero and the frame shows
                // just the background.
                if (w > 0 && h > 0) {
                    dcWork.SetStretchBltMode(g_PaintManager.IsWinNT() ? HALFTONE : COLORONCOLOR);
                    ::SetBrushOrgEx(dcWork.GetSafeHdc(), 0, 0, NULL);
                    dcWork.StretchBlt(x, y, w, h, &dcFinal, 0, 0, W, H, SRCCOPY);
                }
            } else if (pExpand != NULL && pExpand->GetSize() > 0) {
                if (g_bStretchExpandAnimation) {
                    dcWork.SetStretchBltMode(g_PaintManager.IsWinNT() ? HALFTONE : COLORONCOLOR);
                    ::SetBrushOrgEx(dcWork.GetSafeHdc(), 0, 0, NULL);
                }
                for (INT_PTR i = 0; i < pExpand->GetSize(); ++i) {
                    const RECT& rcSrc = pExpand->GetData()[i].m_rcSrc;
                    const RECT& rcDst = pExpand->GetData()[i].m_rcDst;
                    // An empty target means the item takes no room in this frame.
                    if (::IsRectEmpty(&rcDst))
                        continue;
                    const int cxDst = rcDst.right - rcDst.left, cyDst = rcDst.bottom - rcDst.top;
                    if (g_bStretchExpandAnimation)
                        dcWork.StretchBlt(rcDst.left, rcDst.top, cxDst, cyDst, &dcFinal, rcSrc.left, rcSrc.top,
                                          rcSrc.right - rcSrc.left, rcSrc.bottom - rcSrc.top, SRCCOPY);
                    else
                        dcWork.BitBlt(rcDst.left, rcDst.top, cxDst, cyDst, &dcFinal, rcSrc.left, rcSrc.top, SRCCOPY);
                }
            } else {
                // Without items to expand the whole content grows downwards.
                CRect rcContent = GetContentRect();
                const int h = H * P / 100;
                if (rcContent.Width() > 0 && h > 0) {
                    dcWork.SetStretchBltMode(g_PaintManager.IsWinNT() ? HALFTONE : COLORONCOLOR);
                    ::SetBrushOrgEx(dcWork.GetSafeHdc(), 0, 0, NULL);
                    dcWork.StretchBlt(rcContent.left, rcContent.top, rcContent.Width(), h, &dcFinal, rcContent.left,
                                      rcContent.top, rcContent.Width(), rcContent.Height(), SRCCOPY);
                }
            }
            dcWork.RestoreDC(nSavedWork);
            if (bCombined)
                CopyAndExcludeOwnerArea(dc, dcFinal, nShadow);
            dc.BitBlt(0, 0, W, H, &dcWork, 0, 0, SRCCOPY);
            break;
        }
        case AT_CONTENT_DISPLAY:
        default: dc.BitBlt(0, 0, W, H, &dcFinal, 0, 0, SRCCOPY); break;
    }
    dc.RestoreDC(nSaved);
    if (hOldPalette != NULL)
        ::SelectPalette(dc.GetSafeHdc(), hOldPalette, FALSE);
}

// ---- window procedure ----

LRESULT CExtPopupBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages answered here return directly; those that break out of the switch go on to CWnd.
    switch (message) {
        case WM_PRINT:
        case WM_PRINTCLIENT:
            if (wParam != 0) {
                CDC* pDC = CDC::FromHandle((HDC)wParam);
                // The flag is set just for the duration of the call, so PaintContent can tell
                // printing from normal painting.
                m_nPrintFlags |= PRINT_SERVING;
                PaintContent(*pDC, true);
                m_nPrintFlags &= ~PRINT_SERVING;
                return 0;
            }
            break;
        case WM_MOUSEACTIVATE: {
            // A hosted popup is raised without activation and still gets the click.
            if (IsHostedMode()) {
                ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                return MA_NOACTIVATE;
            }
            POINT pt;
            ::GetCursorPos(&pt);
            HWND hWndAt = ::WindowFromPoint(pt);
            // A click on a child window may activate the popup, so the child can work normally;
            // any other click neither activates it nor is passed on as a mouse message.
            if (hWndAt != NULL && hWndAt != m_hWnd && ::IsChild(m_hWnd, hWndAt))
                return MA_ACTIVATE;
            return MA_NOACTIVATEANDEAT;
        }
        // Reporting the background as erased avoids a flash before WM_PAINT draws the area.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hDC = ::BeginPaint(m_hWnd, &ps);
            // BeginPaint and EndPaint run even when nothing is drawn, because the update region
            // must be validated or WM_PAINT would keep coming.
            if (hDC != NULL && (GetStyle() & WS_VISIBLE) != 0) {
                CDC* pDC = CDC::FromHandle(hDC);
                CExtPaintManager::ExcludeChildAreas(hDC, m_hWnd);
                if (IsAnimationFinished())
                    PaintContent(*pDC, true);
                else
                    PaintAnimationFrame(*pDC);
            }
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_NCPAINT: return 0;
        // Returning 0 leaves the proposed rectangle as it is, so the whole window is client area
        // and no frame needs painting.
        case WM_NCCALCSIZE: return 0;
        case WM_SIZE: {
            LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
            ::InvalidateRect(m_hWnd, NULL, TRUE);
            return lResult;
        }
        case WM_SETCURSOR:
            if (IsCursorFixed()) {
                ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
                return 1;
            }
            break;
        case WM_TIMER:
            switch (wParam) {
                case ID_TIMER_ANIMATION: OnAnimationTimer(); return 0;
                case ID_TIMER_DELAY_SHOW:
                    KillTimer(ID_TIMER_DELAY_SHOW);
                    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                    ::UpdateWindow(m_hWnd);
                    return 0;
                case ID_TIMER_DELAY_REPAINT: {
                    // The id may come from PostDelayedRepaint without any timer behind it;
                    // KillTimer then simply finds nothing to stop.
                    KillTimer(ID_TIMER_DELAY_REPAINT);
                    CClientDC dc(this);
                    PaintContent(dc, true);
                    return 0;
                }
                case ID_TIMER_RESERVED_673: return 0;
                default: break;
            }
            break;
        case WM_SETFONT:
            // Only the handle is stored and this class does not delete it, so the font must
            // outlive its use here.
            m_hFont = (HFONT)wParam;
            if (lParam != 0)
                ::InvalidateRect(m_hWnd, NULL, TRUE);
            return 0;
        case WM_GETFONT: return (LRESULT)m_hFont;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CExtPopupItemFocusTracker

thread_local CMap<const CExtPopupBaseWnd*, const CExtPopupBaseWnd*, int, int>&
    CExtPopupItemFocusTracker::g_mapFocusLocks =
        ExtThreadObject(new CMap<const CExtPopupBaseWnd*, const CExtPopupBaseWnd*, int, int>);

// The popup pointer serves purely as a map key and is not dereferenced by the guard. Because the
// map belongs to the thread, a guard has to be destroyed on the thread that created it.
CExtPopupItemFocusTracker::CExtPopupItemFocusTracker(CExtPopupBaseWnd* pPopup) : m_pPopup(pPopup)
{
    Register();
}

CExtPopupItemFocusTracker::~CExtPopupItemFocusTracker()
{
    Unregister();
}

// Guards on one popup may nest: the first stores 1, a second makes it 2. A direct call adds a
// count too and needs its own Unregister.
void CExtPopupItemFocusTracker::Register()
{
    if (m_pPopup == NULL)
        return;
    int nCount = 0;
    if (g_mapFocusLocks.Lookup(m_pPopup, nCount))
        g_mapFocusLocks.SetAt(m_pPopup, nCount + 1);
    else
        g_mapFocusLocks.SetAt(m_pPopup, 1);
}

void CExtPopupItemFocusTracker::Unregister()
{
    if (m_pPopup == NULL)
        return;
    int nCount = 0;
    if (!g_mapFocusLocks.Lookup(m_pPopup, nCount))
        return;
    // The last guard removes the key instead of storing 0, because IsPopupRegistered looks only at
    // whether an entry exists.
    if (nCount <= 1)
        g_mapFocusLocks.RemoveKey(m_pPopup);
    else
        g_mapFocusLocks.SetAt(m_pPopup, nCount - 1);
}

// Answers for the popup, not for this guard: it is true while any guard on the same popup is
// counted in this thread.
bool CExtPopupItemFocusTracker::IsRegistered() const
{
    return IsPopupRegistered(m_pPopup);
}

bool CExtPopupItemFocusTracker::IsPopupRegistered(const CExtPopupBaseWnd* pPopup)
{
    int nCount = 0;
    return pPopup != NULL && g_mapFocusLocks.Lookup(pPopup, nCount);
}

// Null and unknown popups both give 0, while an existing entry holds at least 1.
int CExtPopupItemFocusTracker::GetLockCount(const CExtPopupBaseWnd* pPopup)
{
    int nCount = 0;
    if (pPopup == NULL || !g_mapFocusLocks.Lookup(pPopup, nCount))
        return 0;
    return nCount;
}
