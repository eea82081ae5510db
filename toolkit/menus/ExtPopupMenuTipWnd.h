// The toolkit's tool-tip window: a balloon with a pointer or a rectangle
// with a drop shadow, shown next to an owner rectangle or the cursor.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxgdi.h>
#include <afxtempl.h>
#include <ctime>

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/menus/ExtPopupBaseWnd.h"

class CExtPopupMenuTipWnd : public CExtPopupBaseWnd
{
public:
    // Shapes (m_nShape).
    enum e_tip_style_t
    {
        ETS_NONE = 0,
        ETS_BALLOON = 1, // balloon with icon
        ETS_BALLOON_NO_ICON = 2,
        ETS_RECTANGLE = 3, // rectangle at the cursor with icon
        ETS_RECTANGLE_NO_ICON = 4,
        ETS_INV_RECTANGLE = 5, // rectangle above the owner rectangle with icon
        ETS_INV_RECTANGLE_NO_ICON = 6,
    };
    enum e_timer_t
    {
        ID_TIMER_WATCH_CURSOR = 671,  // hides the tip when the cursor leaves the owner rectangle
        ID_TIMER_WATCH_BUTTONS = 673, // hides the tip when a mouse button is pressed
        WATCH_PERIOD = 200,
    };
    // m_nTipFlags
    enum
    {
        TIP_KEEP_OUTSIDE = 0x01
    };
    // m_nPlaceFlags2
    enum
    {
        FLIP_H = 0x01,
        FLIP_V = 0x02
    };
    // m_nLayerFlags
    enum
    {
        LAYER_SHOW_AT_ONCE = 0x01,
        LAYER_ALWAYS_ALPHA = 0x02
    };
    enum
    {
        FIXED_CENTER_UNSET = -32767
    };

    CExtPopupMenuTipWnd();
    virtual ~CExtPopupMenuTipWnd();

    // ---- virtual operations after the base's, in their fixed order ----
    virtual CString GetText() const;
    virtual void SetText(LPCTSTR lpszText);
    virtual int GetShape() const;
    virtual void SetShape(int nShape);
    virtual int GetShadowSize() override;
    virtual void SetShadowSize(int nShadowSize);
    virtual bool Show(CWnd* pWndOwner, const RECT& rcOwner, bool bShowAtOnce = false, HDWP* phDWP = NULL);
    virtual void Hide();
    virtual int GetEffectiveShadowSize();
    virtual HRGN CalcWindowRegion(CDC& dc, SIZE* pSize);
    // ---- end ----

    bool ShowForWindow(CWnd* pWndOwner, const RECT& rcOwner, bool bShowAtOnce = false)
    {
        return Show(pWndOwner, rcOwner, bShowAtOnce, NULL);
    }
    // Sets the icon shown by shapes 1, 3 and 5 (null: no icon).
    void SetIcon(HICON hIcon);

    // The cursor position the tip follows (screen coordinates); the owner of
    // a tip may answer from its own cursor source.
    virtual bool GetTipCursorPos(POINT& pt) { return ::GetCursorPos(&pt) != FALSE; }

    virtual void PaintContent(CDC& dc, bool bBuffered) override;
    virtual void OnAnimationFinished() override;

    bool IsBalloon() const { return m_nShape == ETS_BALLOON || m_nShape == ETS_BALLOON_NO_ICON; }
    bool IsShapeWithIcon() const
    {
        return m_nShape == ETS_BALLOON || m_nShape == ETS_RECTANGLE || m_nShape == ETS_INV_RECTANGLE;
    }

    // Height of the visible image of the arrow cursor (0 when it cannot be read).
    static int GetArrowCursorHeight();

    // Switches every tip on or off.
    static bool g_bTipsEnabled;
    // Every live tip window of the thread (one list per UI thread, as the menu site).
    static thread_local CList<CExtPopupMenuTipWnd*, CExtPopupMenuTipWnd*>& g_listAllTips;
    // Whether the window holding the mouse capture keeps the tip shown while a
    // mouse button is down. Installed by the toolkit's scroll bar (toolkit/controls),
    // whose tips may show while it is pressed; NULL: a pressed button hides the tip.
    static bool (*g_pfnKeepTipWhilePressed)(HWND hWndCapture);

    // Fields, in their fixed order.
    RECT m_rcAnchorOnce;
    int m_nQuickShowDelay;
    int m_nShowDelay;
    BYTE m_nTipFlags;
    CFont m_font;
    CExtCmdIcon m_icon;
    SIZE m_sizeIcon;
    int m_nRectMarginX, m_nRectMarginY;
    int m_nBalloonMarginX, m_nBalloonMarginY;
    int m_nPointerWidth, m_nPointerHeight;
    int m_nIconGap;
    int m_nAnchorInset;
    int m_nCursorGap;
    int m_nShadowSize;
    CString m_sText;
    BYTE m_nPlaceFlags2;
    int m_nShape;
    CExtWndShadow m_shadow;
    time_t m_timeLastShow;
    BYTE m_nLayerFlags;
    POINT m_ptFixedCenter;
    BYTE m_nAlpha;
    HWND m_hWndLastOwner;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimerShow();
    void OnTimerWatchButtons();
    bool CreateTipWindow(CWnd* pWndOwner, bool bShowAtOnce);
    bool SetLayeredAlpha(BYTE nAlpha);
    // Saves the screen under the painted shadow's strips while the tip is hidden.
    void SaveShadowBackground();
    // The font used to measure and draw the text.
    HFONT GetTipFontHandle();
    // The work area for the owner rectangle (monitor under its centre).
    RECT GetWorkArea() const;
    bool IsIconShown() const { return IsShapeWithIcon() && !m_icon.IsEmpty(); }
};
