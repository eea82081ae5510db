// Common base of the toolkit's popup windows (menus, colour menu, tips):
// placement data, shadows, font and the open animation.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxgdi.h>
#include <afxtempl.h>

#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/menus/ExtPopupShadow.h"

class CExtPaintManager;
class CExtPopupBaseWnd;

// Paints the owner area of a popup combined with its owner rectangle:
// (user value, DC, popup, owner rectangle in client coordinates, combine side).
typedef bool (*PFN_PaintPopupOwnerArea)(LPARAM lParam, CDC& dc, const CExtPopupBaseWnd& popup, const RECT& rcOwner,
                                        int nCombineSide);

// One item of the expand effect: its place in the finished image and where
// it is drawn in the frame.
struct CExtPopupExpandRect
{
    RECT m_rcSrc;
    RECT m_rcDst;
};
typedef CArray<CExtPopupExpandRect, CExtPopupExpandRect&> CExtPopupExpandRects;

class CExtPopupBaseWnd : public CWnd, public CExtPmBridge
{
    DECLARE_DYNAMIC(CExtPopupBaseWnd)
public:
    // Animation effects.
    enum e_animation_type_t
    {
        AT_CONTENT_EXPAND = -2,  // stretch the newly shown items (menu expanding)
        AT_CONTENT_DISPLAY = -1, // finished content, end actions at the first tick
        AT_NONE = 0,
        AT_RANDOM = 1,
        AT_SLIDE = 2,
        AT_ROLL = 3,
        AT_FADE = 4,
        AT_STRETCH = 5,
        AT_STRETCH_V = 6,
        AT_NOISE = 7,
        AT_BOXES = 8,
        AT_CIRCLES = 9,
        AT_HOLES = 10,
        AT_MIN = -2,
        AT_MAX = 10,
    };
    // Fixed timer ids of popup windows.
    enum e_timer_t
    {
        ID_TIMER_ANIMATION = 666,
        ID_TIMER_DELAY_SHOW = 669,
        ID_TIMER_DELAY_REPAINT = 672,
        ID_TIMER_RESERVED_673 = 673,
        ANIMATION_PERIOD = 30, // ms between two frames
        ANIMATION_STEP = 20,   // percent per frame
    };
    // m_nPlaceFlags
    enum
    {
        PLACE_HAS_OWNER_RECT = 0x01,
        PLACE_COMBINED = 0x02
    };
    // m_nAnimFlags
    enum
    {
        ANIM_FINISHED = 0x01
    };
    // m_nPrintFlags
    enum
    {
        PRINT_SERVING = 0x01
    };

    CExtPopupBaseWnd();
    virtual ~CExtPopupBaseWnd();

    // ---- virtual operations, in their fixed order ----
    virtual bool IsFadeOutAllowed();
    virtual bool IsRightToLeft();
    virtual LPARAM GetUserValue();
    virtual bool HasDefaultOwnerAreaPainter();
    virtual bool IsHostedMode();
    virtual void PrepareAnimation();
    virtual void StartAnimation();
    virtual void AdjustAnimationKind(int* pKind);
    virtual void OnAnimationFinished();
    virtual bool IsPaintedShadow();
    virtual bool IsLayeredShadow();
    virtual void PaintAnimationFrame(CDC& dc);
    virtual int GetShadowSize();
    virtual void PaintContent(CDC& dc, bool bBuffered);
    virtual void PostDelayedRepaint();
    virtual CRect GetContentRect();
    virtual bool IsCursorFixed();
    // ---- end of the virtual operations ----

    // The layered shadow window goes first.
    virtual BOOL DestroyWindow() override;
    virtual HWND GetBridgeWindow() const override { return m_hWnd; }

    bool IsAnimationFinished() const { return (m_nAnimFlags & ANIM_FINISHED) != 0; }
    bool IsCombined() const { return (m_nPlaceFlags & PLACE_COMBINED) != 0; }
    // The object handed to the joined-area painter of a joined popup (the
    // tool bar a button menu was opened from); null when none.
    CObject* GetCombinedAreaOwner() const;
    // The four animation images freed, pixel pointers cleared.
    void FreeAnimationImages();
    // The bitmaps the window holds: the painted shadows' saved screen and
    // caches and the animation images.
    void FreeWindowResources();

    // Process-wide settings.
    static bool g_bMenuShadows;
    static int g_nDefaultAnimation;
    static bool g_bStretchExpandAnimation;
    // Plays a sound code of the toolkit's sound player at the end of an
    // open animation (set by the sound player; null: silent).
    static void (*g_pfnRequestSound)(int nSoundCode);

    // Registered messages a popup sends its owner so that it may take a
    // keyboard, click, move or wheel event first.
    static UINT g_nMsgTranslateKeyboardEvent, g_nMsgTranslateMouseClickEvent, g_nMsgTranslateMouseMoveEvent;
    static UINT g_nMsgTranslateMouseWheelEvent;

    // Fields, in their fixed order.
    RECT m_rcExclude;
    POINT m_ptTrack;
    POINT m_ptTrackOrig;
    POINT m_ptCursorAtTrack;
    POINT m_ptLastMouse;
    BYTE m_nPlaceFlags;
    LPARAM m_lParamUser;
    PFN_PaintPopupOwnerArea m_pCbPaintOwnerArea;
    BYTE m_bHasUserValue; // 0x01 a user value is set, 0x02 it is an object
    int m_nAnimKind;
    int m_nAnimSound;
    RGBQUAD* m_pBitsBack;
    RGBQUAD* m_pBitsFinal;
    RGBQUAD* m_pBitsWork;
    int m_nAnimPercent;
    int m_nAnimPercentPrev;
    BYTE m_nAnimFlags;
    int m_nContentWidth, m_nContentHeight;
    int m_nCombineSide;
    CExtWndShadow m_shadowMenu;
    CExtWndShadow m_shadowOwner;
    CExtShadowCtrl m_wndShadow;
    CBitmap m_bmpBack;
    CBitmap m_bmpDesktop;
    CBitmap m_bmpFinal;
    CBitmap m_bmpWork;
    HFONT m_hFont;
    BYTE m_nPrintFlags;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // One tick of the animation timer.
    void OnAnimationTimer();
    // Creates the three animation images of W x H and fills the background
    // and the final image; false when one of them cannot be made.
    bool PrepareAnimationImages(CDC& dc, int cx, int cy);
    // The owner rectangle in client coordinates (combined popups).
    CRect GetOwnerRectInClient() const;
    // For a combined popup: copies the owner area from the final image to
    // dc and excludes it from the clip, enlarged by the shadow size on every
    // side except the side facing the popup.
    void CopyAndExcludeOwnerArea(CDC& dc, CDC& dcFinal, int nShadow);
    // Composes and paints one frame; the expand effect draws the given item
    // rectangles (none: the whole content grows).
    void PaintAnimationFrameImpl(CDC& dc, const CExtPopupExpandRects* pExpand);
    // Pixel composition of the kinds that work on the images (fade, noise,
    // boxes, circles, holes); false when nothing is to be drawn this frame.
    bool ComposeWorkImage(int cx, int cy);

private:
    CExtPopupBaseWnd(const CExtPopupBaseWnd&) = delete;
    void operator=(const CExtPopupBaseWnd&) = delete;
};

// Guards a popup menu while an item-focus notification runs: a menu with a
// registered guard closes without fade. Guards of one menu are counted in
// the process-wide map; the popup menu names this class ItemFocusTracker_t.
class CExtPopupItemFocusTracker
{
public:
    explicit CExtPopupItemFocusTracker(CExtPopupBaseWnd* pPopup);
    virtual ~CExtPopupItemFocusTracker();
    // ---- virtual operations, in their fixed order (the destructor first) ----
    virtual void Register();
    virtual void Unregister();
    virtual bool IsRegistered() const;
    // ---- end ----

    // The popup has an entry in the map (at least one guard).
    static bool IsPopupRegistered(const CExtPopupBaseWnd* pPopup);
    static int GetLockCount(const CExtPopupBaseWnd* pPopup);

    CExtPopupBaseWnd* m_pPopup;
    // One map per UI thread (popups belong to the thread that made them): the
    // CAN monitor threads open menus of their own, and one map without a lock
    // would be changed from two threads at once.
    static thread_local CMap<const CExtPopupBaseWnd*, const CExtPopupBaseWnd*, int, int>& g_mapFocusLocks;

private:
    CExtPopupItemFocusTracker(const CExtPopupItemFocusTracker&) = delete;
    void operator=(const CExtPopupItemFocusTracker&) = delete;
};
