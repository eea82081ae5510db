// What the themes ask of the toolkit's control bars and bar buttons when they
// paint backgrounds. The bar classes (control bar, tool bar, menu bar, panel
// bar, bar button) implement these interfaces beside their own bases; the
// themes find them on a window or an object with ExtPaintGetBar and
// ExtPaintGetBarButton and never need the bar classes themselves.
//
// A control bar implements IExtPaintBar:
//   PaintBar_GetKind         control bar, tool bar, menu bar or panel bar
//   PaintBar_IsTransparent   the control bar's transparent-background flag
//   PaintBar_GetDockSite     the frame the bar docks into (null: none)
//   PaintBar_GetDockBar      the dock bar window that holds the bar (null: none)
//   PaintBar_IsFloating      the bar floats in a mini frame
//   PaintBar_IsDockedHorizontally / PaintBar_IsDockedVertically
//                            docked at the top or bottom / at the left or right
//   PaintBar_GetOptions      the tool bar's option byte (bit 1: no row
//                            background, bit 2: force row backgrounds, bit 3:
//                            frame and background not painted by the theme);
//                            0 for bars that are not tool bars
//   PaintBar_GetState        the tool bar's state byte (bit 2: its dock site
//                            does not give it the themed bar background);
//                            0 for bars that are not tool bars
//   PaintBar_GetBarStyle     the CBRS_ style of the bar
//   PaintBar_GetTrackedButton what the button at the tool bar's tracked-button
//                            index is (none, the content-expand button, a
//                            button with an icon, another button)
// A bar button implements IExtPaintBarButton:
//   PaintButton_GetBar       the tool bar window that holds the button (null: none)
//   PaintButton_GetRect      its rectangle in the bar's client coordinates
//   PaintButton_HasNoFrame   no frame around its tool-bar gradient
// A caption button of a control bar implements IExtPaintNcButton:
//   PaintNcButton_IsBarFixedMode  the button's bar is in fixed mode
// A popup menu window implements IExtPaintPopupMenu:
//   PaintMenu_IsRightToLeft  the menu is laid out right to left
//   PaintMenu_GetTrackFlags  its track flags (sizing strip, bottom band)
//   PaintMenu_GetCombinedAreaOwner  the object the joined menu hands to its
//                            joined-area painter (a tool bar); null when none
//   PaintMenu_IsDefaultCombinedAreaPainter  the joined area is painted by the
//                            toolkit's own owner-area painter
//   PaintMenu_GetLastItemIconColumnWidth
//                            the icon-column width of its last item
// A status bar implements IExtPaintStatusBar:
//   PaintStatus_HidesDisabledText  the texts of disabled panes are not shown
//   PaintStatus_GetPaneCount, PaintStatus_GetPaneKind, PaintStatus_GetPaneRect
//                            its panes: kind 1 the stretching message pane,
//                            kind 2 any other; rectangles in client coordinates
//   PaintStatus_PaintsOwnBackground  the bar paints its background itself
//   PaintStatus_GetControlPane  the pane that holds a control window (-1: none)
// A button (check and radio boxes too) or a group box implements
// IExtPaintControlText:
//   PaintControl_GetTextColors  the text colours the control was given for
//                            the normal, hovered, pressed and disabled states
//                            (-1: not set; a group box has no hover or
//                            pressed colour)
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <afxext.h>

class IExtPaintBar
{
public:
    enum e_kind_t
    {
        PB_CONTROL_BAR = 0,
        PB_TOOL_BAR = 1,
        PB_MENU_BAR = 2,
        PB_PANEL_BAR = 3
    };
    enum e_option_t
    {
        PB_OPT_NO_ROW_BKGND = 0x02,
        PB_OPT_FORCE_ROW_BKGND = 0x04,
        PB_OPT_NO_THEME_FRAME = 0x08
    };
    virtual ~IExtPaintBar() {}
    virtual int PaintBar_GetKind() const = 0;
    virtual bool PaintBar_IsTransparent() const = 0;
    virtual HWND PaintBar_GetDockSite() const = 0;
    virtual HWND PaintBar_GetDockBar() const = 0;
    virtual bool PaintBar_IsFloating() const = 0;
    virtual bool PaintBar_IsDockedHorizontally() const = 0;
    virtual bool PaintBar_IsDockedVertically() const = 0;
    virtual BYTE PaintBar_GetOptions() const = 0;
    enum e_state_t
    {
        PB_STATE_NO_SITE_BKGND = 0x04
    };
    virtual BYTE PaintBar_GetState() const { return 0; }
    virtual DWORD PaintBar_GetBarStyle() const = 0;
    enum e_tracked_button_t
    {
        PB_TRACKED_NONE = 0,
        PB_TRACKED_EXPAND = 1,
        PB_TRACKED_ICON = 2,
        PB_TRACKED_OTHER = 3
    };
    virtual int PaintBar_GetTrackedButton() const { return PB_TRACKED_NONE; }

    // Tool bars, menu bars and panel bars are tool bars.
    bool PaintBar_IsToolBar() const { return PaintBar_GetKind() != PB_CONTROL_BAR; }
    // The bar takes the Office 2003 family's themed bar background: it has a
    // dock site and state bit 2 clear, or its option bit 2 forces it.
    bool PaintBar_HasThemedBarBackground() const
    {
        return (PaintBar_GetDockSite() != NULL && (PaintBar_GetState() & PB_STATE_NO_SITE_BKGND) == 0)
               || (PaintBar_GetOptions() & PB_OPT_FORCE_ROW_BKGND) != 0;
    }
};

class IExtPaintBarButton
{
public:
    virtual ~IExtPaintBarButton() {}
    virtual CWnd* PaintButton_GetBar() const = 0;
    // The button's rectangle in its bar's client coordinates.
    virtual RECT PaintButton_GetRect() const { return RECT{0, 0, 0, 0}; }
    // The button takes no frame around its gradient (colour buttons).
    virtual bool PaintButton_HasNoFrame() const { return false; }
};

class IExtPaintNcButton
{
public:
    virtual ~IExtPaintNcButton() {}
    virtual bool PaintNcButton_IsBarFixedMode() const = 0;
    // The button's place in its bar's window (empty: not placed).
    virtual RECT PaintNcButton_GetRect() const { return RECT{0, 0, 0, 0}; }
};

class IExtPaintPopupMenu
{
public:
    virtual ~IExtPaintPopupMenu() {}
    virtual bool PaintMenu_IsRightToLeft() const = 0;
    // The menu's track flags; with bChain also those of its parent menus.
    virtual DWORD PaintMenu_GetTrackFlags(bool bChain) const
    {
        (void)bChain;
        return 0;
    }
    virtual CObject* PaintMenu_GetCombinedAreaOwner() const { return NULL; }
    virtual bool PaintMenu_IsDefaultCombinedAreaPainter() const { return false; }
    // The icon-column width of the menu's last item (0: none, or the item
    // takes no icon column); the expand item lines up with it.
    virtual int PaintMenu_GetLastItemIconColumnWidth() const { return 0; }
};

class IExtPaintStatusBar
{
public:
    virtual ~IExtPaintStatusBar() {}
    virtual bool PaintStatus_HidesDisabledText() const = 0;
    virtual int PaintStatus_GetPaneCount() const = 0;
    virtual int PaintStatus_GetPaneKind(int nIndex) const = 0;
    virtual RECT PaintStatus_GetPaneRect(int nIndex) const = 0;
    virtual bool PaintStatus_PaintsOwnBackground() const = 0;
    virtual int PaintStatus_GetControlPane(HWND hWnd) const = 0;
};

class IExtPaintControlText
{
public:
    virtual ~IExtPaintControlText() {}
    virtual void PaintControl_GetTextColors(COLORREF& clrNormal, COLORREF& clrHover, COLORREF& clrPressed,
                                            COLORREF& clrDisabled) const = 0;
};

// The bar interface of an object or of the permanent window object of a
// handle; null when it has none.
IExtPaintBar* ExtPaintGetBar(CObject* pObject);
IExtPaintBar* ExtPaintGetBar(HWND hWnd);
IExtPaintBarButton* ExtPaintGetBarButton(CObject* pObject);
IExtPaintPopupMenu* ExtPaintGetPopupMenu(CObject* pObject);
IExtPaintControlText* ExtPaintGetControlText(CObject* pObject);
IExtPaintStatusBar* ExtPaintGetStatusBar(CObject* pObject);
// The object is of the named run-time class or derived from it (false when
// the class is not linked into the program).
bool ExtPaintIsKindOf(CObject* pObject, const char* lpszClass);
// Right to left when the object is a popup menu laid out so.
bool ExtPaintIsRightToLeftMenu(CObject* pObject);
// A bar button on a menu bar (a slider button asked with parameter 7 excepted).
bool ExtPaintIsMenuBarButton(CObject* pSource, LPARAM lParam);

// The row backgrounds of the tool bar behind a window that the bar hosts in
// a floating frame (CExtControlBar::BarBackgroundParts): collected for the
// window, moved into its client or window coordinates and painted by the
// current theme's PaintDockerBkgnd.
class IExtPaintBarBackgroundParts
{
public:
    virtual ~IExtPaintBarBackgroundParts() {}
    // False when no tool bar lies behind the window in a floating frame, when
    // the window is the bar itself or when the bar wants no row backgrounds.
    virtual bool Collect(HWND hWnd) = 0;
    virtual void ToClientCoords() = 0;
    virtual void ToWindowCoords() = 0;
    virtual void Paint(CDC* pDC) = 0;
    virtual void Reset() = 0;
};

// Makes an empty collector; installed by the tool bars (NULL: no tool bars,
// so no parts behind any window).
extern IExtPaintBarBackgroundParts* (*g_pfnExtPaintNewBarBackgroundParts)();

// Paints the row backgrounds of the tool bar behind the window into the DC, in
// its client (bClient) or window coordinates; false when there are none.
bool ExtPaintBarBackgroundParts(HWND hWnd, bool bClient, CDC& dc);
