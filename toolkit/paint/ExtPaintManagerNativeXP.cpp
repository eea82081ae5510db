// The native look and the Office XP colour scheme.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

#include <vssym32.h>

// Registers both classes for run-time creation by MFC serialization, at places 1 and 6 of the same
// priority group. The names and schema number become part of stored archives, so changing them
// affects loading.
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerXP, CExtPaintManager, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 1))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerNativeXP, CExtPaintManager, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 6))

// ---- Office XP ----

CExtPaintManagerXP::CExtPaintManagerXP()
    : m_nXpStyleFlags(0x03), m_nIdxClrMlaNormLeft(-1), m_nIdxClrMlaNormRight(-1), m_nIdxClrMlaNormMiddle(-1),
      m_nIdxClrMlaRarelyLeft(-1), m_nIdxClrMlaRarelyRight(-1), m_nIdxClrMlaRarelyMiddle(-1), m_nIdxClrBtnHoverLeft(-1),
      m_nIdxClrBtnHoverRight(-1), m_nIdxClrBtnPressedLeft(-1), m_nIdxClrBtnPressedRight(-1),
      m_nIdxClrBtnHovPresLeft(-1), m_nIdxClrBtnHovPresRight(-1), m_clrDropDownArrowEnabled((COLORREF)-1),
      m_clrDropDownArrowDisabled((COLORREF)-1)
{
    // Copies the four entries of the shared table, so this manager has its own array to draw from.
    for (int i = 0; i < 4; ++i)
        m_arrExpandGlyphs[i] = g_arrExpandGlyphsXP[i];
}

CExtPaintManagerXP::~CExtPaintManagerXP()
{}

UINT CExtPaintManagerXP::GetThemeNameStringId() const
{
    return 29751;
}
int CExtPaintManagerXP::GetMenuSeparatorHeight() const
{
    return 1;
}

// Both conditions are needed: the application must be themed and the visual style must have a
// level other than 0.
bool CExtPaintManagerXP::IsUsingOsThemeColors() const
{
    return g_PaintManager.m_UxTheme.IsAppThemed() && GetOsVisualStyleLevel() != 0;
}

// Key 2001 is set by InitTranslatedColors: the button face under high contrast, otherwise the same
// colour as keys 1021, 1022 and 2009.
COLORREF CExtPaintManagerXP::GetMenuFrameFillColor(CObject* pHelper, LPARAM lParam)
{
    return GetColor(2001, pHelper, lParam);
}

// The content of a pressed button does not move in this look.
SIZE CExtPaintManagerXP::GetPushedOffset()
{
    return SIZE{0, 0};
}

// Fills the colour table in layers: the classic entries first, then this look's own on top. High
// contrast stops early with mostly system colours. Low colour depths use plain system colours
// where deeper ones use blends. Some later entries read earlier ones back through GetColor, so
// their order must be kept.
void CExtPaintManagerXP::InitTranslatedColors()
{
    // Disabled menu text drawn by the state-drawing call takes this style, which gives flat text
    // in one colour, not an embossed copy.
    m_DSS_DISABLED_style = DSS_MONO;
    InitClassicTranslatedColors();
    // The table holds two kinds of value: a system colour index, stored here as it is, and the
    // index that InstallColor returns for a fixed colour, stored by Put. A raw COLORREF must not
    // be put in directly.
    auto Sys = [this](int nKey, int nSys) { m_mapColorTranslate.SetAt(nKey, nSys); };
    auto Put = [this](int nKey, COLORREF clr) { m_mapColorTranslate.SetAt(nKey, InstallColor(clr)); };
    // Blended tones would weaken the contrast the user asked for, so the classic entries stay,
    // apart from 1001, and the 2000 range gets system colours or plain black and white.
    if (IsHighContrast()) {
        Sys(1001, COLOR_HIGHLIGHT);
        for (int k : {2000, 2001, 2006, 2009, 2010, 2011})
            Sys(k, COLOR_BTNFACE);
        for (int k : {2002, 2012, 2013})
            Sys(k, COLOR_3DSHADOW);
        Sys(2003, COLOR_HIGHLIGHT);
        Sys(2007, COLOR_HIGHLIGHTTEXT);
        Put(2004, RGB(255, 255, 255));
        Put(2008, RGB(255, 255, 255));
        Put(2005, RGB(0, 0, 0));
        return;
    }
    const COLORREF W = ::GetSysColor(COLOR_WINDOW), F = ::GetSysColor(COLOR_BTNFACE),
                   L = ::GetSysColor(COLOR_BTNHIGHLIGHT), Sh = ::GetSysColor(COLOR_3DSHADOW),
                   D = ::GetSysColor(COLOR_3DDKSHADOW), T = ::GetSysColor(COLOR_BTNTEXT),
                   Hl = ::GetSysColor(COLOR_HIGHLIGHT);
    // These names differ from the ones above only in case: T is the system's button text colour, t
    // a background tone. Mixing them up compiles without complaint.
    COLORREF c, d, t, o, m, u, l, h, shadow, c1016;
    // With 256 colours or fewer, blended tones may not exist in the palette, so these values are
    // taken from system colours unchanged.
    if (GetDisplayBitsPerPixel() <= 8) {
        c = W;
        d = F;
        t = F;
        o = m = u = l = Sh;
        h = T;
        shadow = Sh;
        c1016 = L;
    } else {
        // Two amounts here, 143 and 165, are above 100, so the helper's last argument cannot be
        // taken for a share that ends at 100.
        c = BlendColorsPercent(F, W, 143);
        o = BlendColorsPercent(F, Sh, 90);
        d = BlendColorsPercent(W, F, 165);
        t = BlendColorsPercent(Hl, W, 30);
        m = BlendColorsPercent(Hl, W, 50);
        h = Hl;
        u = BlendColorsPercent(Sh, W, 70);
        l = BlendColorsPercent(Sh, W, 50);
        // Three parts shadow to one part dark shadow in each channel: 128 and 64 give (384 + 64) /
        // 4 = 112. The sum is at most 1020, so the result fits a byte.
        shadow = RGB((3 * GetRValue(Sh) + GetRValue(D)) / 4, (3 * GetGValue(Sh) + GetGValue(D)) / 4,
                     (3 * GetBValue(Sh) + GetBValue(D)) / 4);
        c1016 = RGB(0, 0, 0);
    }
    // Must come before key 1019 is set, which reads this colour back.
    Put(1016, c1016);
    Put(1000, d);
    Put(1001, t);
    Sys(1002, COLOR_BTNFACE);
    // Installed once and shared: the twelve keys 1003 to 1014 point to the same entry, which
    // flattens the classic light and dark edges into one shadow tone.
    int nShadow = InstallColor(shadow);
    for (int k = 1003; k <= 1014; ++k)
        m_mapColorTranslate.SetAt(k, nShadow);
    Sys(1015, COLOR_WINDOWTEXT);
    Sys(1017, COLOR_GRAYTEXT);
    Sys(1018, COLOR_WINDOWTEXT);
    // Reads the entry made above instead of using c1016, so the two keys agree as long as 1016 is
    // set first.
    Put(1019, GetColor(1016));
    Sys(1020, COLOR_GRAYTEXT);
    // One installed entry serves four keys: 1021, 1022, 2001 and 2009.
    int nC = InstallColor(c);
    m_mapColorTranslate.SetAt(1021, nC);
    m_mapColorTranslate.SetAt(1022, nC);
    for (int k = 1023; k <= 1026; ++k)
        Sys(k, COLOR_WINDOWTEXT);
    Put(2000, d);
    m_mapColorTranslate.SetAt(2001, nC);
    Put(2002, u);
    Put(2003, m);
    int nH = InstallColor(h);
    m_mapColorTranslate.SetAt(2004, nH);
    m_mapColorTranslate.SetAt(2005, nH);
    Put(2006, o);
    Sys(2007, COLOR_HIGHLIGHTTEXT);
    // Uses the capital T, the button text colour, and not the selection tone t.
    Put(2008, BlendColorsPercent(T, Sh, 20));
    m_mapColorTranslate.SetAt(2009, nC);
    // Repeats key 1000, which must be in the table by now.
    Put(2010, GetColor(1000));
    Sys(2011, COLOR_BTNFACE);
    Put(2012, u);
    Put(2013, l);
}

// ---- native look ----

CExtPaintManagerNativeXP::CExtPaintManagerNativeXP()
{}
CExtPaintManagerNativeXP::~CExtPaintManagerNativeXP()
{}

UINT CExtPaintManagerNativeXP::GetThemeNameStringId() const
{
    return 29756;
}

// The system's sizing frame and small caption.
bool CExtPaintManagerNativeXP::NcFrame_GetMetrics(int& nFrameWidth, int& nFrameHeight, int& nSmallCaptionHeight,
                                                  const CObject*, LPARAM, LPARAM) const
{
    // These are the system's current values, read on each call, so a change of the user's settings
    // is picked up without any cache to refresh.
    nFrameWidth = ::GetSystemMetrics(SM_CXFRAME);
    nFrameHeight = ::GetSystemMetrics(SM_CYFRAME);
    nSmallCaptionHeight = ::GetSystemMetrics(SM_CYSMCAPTION);
    return true;
}

// A bar's caption button as large as the visual style's small close button,
// at the caption's right end or 3 pixels left of the previous button.
bool CExtPaintManagerNativeXP::NcFrame_GetSmallCloseButtonRect(RECT& rcButton, const RECT& rcCaption, const CObject*,
                                                               const CObject* pPrevButton, const CObject*,
                                                               LPARAM) const
{
    // Returning false leaves rcButton unwritten, so callers must test the result before using it.
    if (!IsThemed())
        return false;
    // The size stays zero if the class cannot be opened or the part has no size. The function
    // still returns true then, with an empty rectangle at the usual place.
    SIZE size = {0, 0};
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (ux.OpenThemeData(::GetDesktopWindow(), L"WINDOW") != NULL) {
        // Measuring needs a DC, and the screen's will do. It is released before the theme is
        // closed, whether the measurement worked or not.
        HDC hScreen = ::GetDC(NULL);
        if (FAILED(ux.GetThemePartSize(hScreen, WP_SMALLCLOSEBUTTON, 1, NULL, TS_TRUE, &size)))
            size.cx = size.cy = 0;
        ::ReleaseDC(NULL, hScreen);
        ux.CloseTheme(true);
    }
    ::SetRect(&rcButton, rcCaption.right - size.cx, rcCaption.top, rcCaption.right, rcCaption.top + size.cy);
    ::OffsetRect(&rcButton, -2, 3);
    // The previous button comes as a plain CObject, so the cast checks whether it offers the
    // button interface. If not, the button stays at the caption's right end. With a previous
    // button starting at 185, the new one ends at 182.
    const IExtPaintNcButton* pPrev =
        pPrevButton != NULL ? dynamic_cast<const IExtPaintNcButton*>(pPrevButton) : NULL;
    if (pPrev != NULL)
        ::OffsetRect(&rcButton, pPrev->PaintNcButton_GetRect().left - 3 - rcButton.right, 0);
    return true;
}

// The switch for this class: most painters below hand over to the base class or decline when it
// returns false, so the look also works with visual styles off.
bool CExtPaintManagerNativeXP::IsThemed() const
{
    return g_PaintManager.m_UxTheme.IsControlsThemingActive(true);
}

// Asks about colours, not controls, and is a different test from IsThemed. InitTranslatedColors
// depends on it.
bool CExtPaintManagerNativeXP::IsUsingOsThemeColors() const
{
    return g_PaintManager.m_UxTheme.IsAppThemed() && GetOsVisualStyleLevel() != 0;
}

const CExtAnimationParameters* CExtPaintManagerNativeXP::GetAnimationParameters(int, CObject* pHelper, const void*,
                                                                                LPARAM) const
{
    // Buttons get their own animation only while desktop composition is on. Both results point to
    // shared objects, so a caller must not delete them.
    if (g_PaintManager.IsWin2000OrLater() && ExtPaintIsKindOf(pHelper, "CExtButton")
        && g_PaintManager.m_DWM.IsCompositionEnabled())
        return &g_DefAnimationParametersButton;
    return &g_DefAnimationParameters;
}

// With visual styles the pressed content stays in place; otherwise it moves one pixel right and
// down.
SIZE CExtPaintManagerNativeXP::GetPushedOffset()
{
    return IsThemed() ? SIZE{0, 0} : SIZE{1, 1};
}

// The RECT carries four margins, not a position: nothing at the left and one pixel on the other
// sides.
void CExtPaintManagerNativeXP::GetControlBarMargins(RECT& rc, CObject*, LPARAM) const
{
    ::SetRect(&rc, 0, 1, 1, 1);
}

int CExtPaintManagerNativeXP::GetDropDownButtonWidth(CObject* pHelper, LPARAM lParam) const
{
    if (!IsThemed())
        return CExtPaintManager::GetDropDownButtonWidth(pHelper, lParam);
    // Follows the width of the system's horizontal scroll thumb, so the button grows with the
    // user's scroll bar settings.
    return ScaleByDpi(::GetSystemMetrics(SM_CXHTHUMB), 0);
}

COLORREF CExtPaintManagerNativeXP::GetMenuFrameFillColor(CObject* pHelper, LPARAM lParam)
{
    if (IsThemed())
        return ::GetSysColor(COLOR_MENU);
    return CExtPaintManager::GetMenuFrameFillColor(pHelper, lParam);
}

// Adds the visual style's colours to the classic table. At 256 colours or fewer, or without a
// themed colour scheme, the classic entries stay as they are.
void CExtPaintManagerNativeXP::InitTranslatedColors()
{
    InitClassicTranslatedColors();
    if (GetDisplayBitsPerPixel() <= 8 || !IsUsingOsThemeColors())
        return;
    static const COLORREF arrBlue[10] = {RGB(123, 162, 231), RGB(99, 117, 214), RGB(33, 93, 198),   RGB(66, 142, 255),
                                         RGB(255, 255, 255), RGB(66, 142, 255), RGB(255, 255, 255), RGB(0, 73, 181),
                                         RGB(198, 211, 247), RGB(41, 93, 206)};
    static const COLORREF arrOlive[10] = {RGB(204, 217, 173), RGB(165, 189, 132), RGB(86, 102, 45),   RGB(114, 146, 29),
                                          RGB(255, 255, 255), RGB(224, 231, 184), RGB(255, 252, 236), RGB(119, 140, 64),
                                          RGB(224, 231, 184), RGB(150, 168, 103)};
    static const COLORREF arrSilver[10] = {
        RGB(196, 200, 212), RGB(177, 179, 200), RGB(63, 61, 61),    RGB(126, 124, 124), RGB(255, 255, 255),
        RGB(230, 230, 230), RGB(255, 255, 255), RGB(119, 119, 146), RGB(214, 215, 224), RGB(180, 182, 199)};
    const int nLevel = GetOsVisualStyleLevel();
    // Level 2 takes the olive set and level 3 the silver one; any other level gets blue, so an
    // unknown scheme still has usable colours.
    const COLORREF* p = nLevel == 2 ? arrOlive : nLevel == 3 ? arrSilver : arrBlue;
    // The position in the array decides the key, so the ten entries must keep their order. Entry 3
    // of the olive set, RGB(114, 146, 29), becomes key 1024.
    for (int i = 0; i < 10; ++i)
        m_mapColorTranslate.SetAt(1021 + i, InstallColor(p[i]));
}

// Fixes the button at 15 pixels along the bar and keeps the given size across it. Without visual
// styles it returns false and does not write sizeOut.
bool CExtPaintManagerNativeXP::ToolBar_GetContentExpandButtonSize(SIZE& sizeOut, SIZE sizeIn, const RECT&, bool bHorz,
                                                                  CObject*, LPARAM)
{
    if (!IsThemed())
        return false;
    sizeOut = sizeIn;
    if (bHorz)
        sizeOut.cx = 15;
    else
        sizeOut.cy = 15;
    return true;
}

// Accepts NULL and helpers that are not windows, since the checked downcast turns both into NULL.
// OpenThemeData can work without a window handle.
static HWND HelperHwnd(CObject* pHelper)
{
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

// Draws one part of a theme class; false when the class cannot be opened.
static bool DrawThemePart(CDC& dc, CObject* pHelper, LPCWSTR lpszClass, int nPart, int nState, const RECT& rc)
{
    // The opened class is held in this one shared object, not in a local handle. Each open has to
    // be closed before another class is opened, or the drawing calls would use the wrong one.
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (ux.OpenThemeData(HelperHwnd(pHelper), lpszClass) == NULL)
        return false;
    // The same rectangle serves as area and clip, so nothing is drawn outside it. The true
    // returned below says only that the class could be opened.
    ux.DrawThemeBackground(dc.GetSafeHdc(), nPart, nState, rc, &rc);
    ux.CloseTheme(true);
    return true;
}

bool CExtPaintManagerNativeXP::StatusBar_PaintBkgnd(CDC& dc, const RECT& rc, CObject* pStatusBar, LPARAM lParam)
{
    if (!IsThemed())
        return CExtPaintManager::StatusBar_PaintBkgnd(dc, rc, pStatusBar, lParam);
    DrawThemePart(dc, pStatusBar, L"status", 0, 0, rc);
    return true;
}

bool CExtPaintManagerNativeXP::StatusBar_PaintPaneBkgnd(CDC& dc, int nPane, const RECT& rc, CObject* pStatusBar,
                                                        LPARAM lParam)
{
    if (!IsThemed())
        return CExtPaintManager::StatusBar_PaintPaneBkgnd(dc, nPane, rc, pStatusBar, lParam);
    HWND hWnd = HelperHwnd(pStatusBar);
    // SB_GETPARTS with a zero count only returns the number of panes. In a bar of three, pane 2
    // gets the part with room for the sizing grip. Without a window the count is 0 and the
    // ordinary pane part is used.
    int nCount = hWnd != NULL ? (int)::SendMessage(hWnd, SB_GETPARTS, 0, 0) : 0;
    DrawThemePart(dc, pStatusBar, L"status", (nCount > 0 && nPane == nCount - 1) ? SP_GRIPPERPANE : SP_PANE, 0, rc);
    return true;
}

bool CExtPaintManagerNativeXP::StatusBar_PaintSeparator(CDC& dc, int nPane, const RECT& rcBefore, const RECT& rcAfter,
                                                        CObject* pStatusBar, LPARAM lParam)
{
    if (!IsThemed())
        return CExtPaintManager::StatusBar_PaintSeparator(dc, nPane, rcBefore, rcAfter, pStatusBar, lParam);
    // Nothing is drawn between panes with visual styles; true reports the separator as dealt with.
    return true;
}

bool CExtPaintManagerNativeXP::IsDialogBkgndThemed(CObject* pHelper, LPARAM lParam)
{
    GetCustomBackgroundDrawing(pHelper, lParam);
    return true;
}

// A base class method, placed here because DrawThemePart is static to this file. Returns false,
// with nothing drawn, when the rebar class cannot be opened, so callers can fall back.
bool CExtPaintManager::PaintRebarBackground(CDC& dc, const RECT& rc, CObject* pHelper)
{
    return DrawThemePart(dc, pHelper, L"rebar", 0, 0, rc);
}

// With visual styles: the rebar background of the dock bar that holds the
// tool bar under the window, else the system's button face.
bool CExtPaintManagerNativeXP::PaintDockerBkgndOrFill(bool bClient, CDC& dc, CWnd* pWnd, LPARAM lParam)
{
    if (!IsThemed())
        return CExtPaintManager::PaintDockerBkgndOrFill(bClient, dc, pWnd, lParam);
    // Tries the sources in order: the parent's background, the bar's own background parts, the
    // dock bar's rebar and last a plain fill. The first that succeeds ends the search.
    if (PaintDockerParentBkgnd(bClient, dc, pWnd, lParam))
        return true;
    RECT rc;
    // The only failure with visual styles on: there is no area to fill.
    if (!GetDockerFillRect(bClient, pWnd, rc))
        return false;
    const HWND hWnd = pWnd->GetSafeHwnd();
    DockerBkgndSource_t src;
    const bool bSource = FindDockerBkgndSource(hWnd, src);
    if (bSource && ExtPaintBarBackgroundParts(hWnd, bClient, dc))
        return true;
    // A floating bar has no dock bar behind it to continue. The handle is also tested for a live
    // window before its rectangle is used.
    if (bSource && !src.m_bFloating && src.m_hWndDockBar != NULL && ::IsWindow(src.m_hWndDockBar)) {
        // The background is drawn at the dock bar's full size, in this window's coordinates, and
        // clipped to rc. If the dock bar starts 30 pixels further left, its left edge is -30 and
        // the window shows the pattern from pixel 30 on, so it runs on without a seam.
        RECT rcDockBar = MapWindowRectInto(src.m_hWndDockBar, hWnd, bClient);
        CExtUxTheme& ux = g_PaintManager.m_UxTheme;
        if (ux.OpenThemeData(src.m_hWndDockBar, L"rebar") != NULL) {
            HRESULT hr = ux.DrawThemeBackground(dc.GetSafeHdc(), 0, 0, rcDockBar, &rc);
            // Closed before the result is tested, so that both ways out leave the shared theme
            // object free.
            ux.CloseTheme(true);
            if (hr == S_OK)
                return true;
        }
    }
    // FillSolidRect leaves the DC's background colour set to the button face; code that draws
    // opaque text afterwards must set its own.
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    return true;
}

void CExtPaintManagerNativeXP::PaintControlBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintControlBkgnd(dc, rc, pHelper, lParam);
        return;
    }
    // The parent's background is preferred because it continues across the control; the rebar part
    // drawn for rc alone is the fallback.
    if (!PaintDockerParentBkgnd(true, dc, pHelper, lParam))
        PaintRebarBackground(dc, rc, pHelper);
}

void CExtPaintManagerNativeXP::PaintControlBkgndIfTransparent(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintControlBkgndIfTransparent(dc, rc, pHelper, lParam);
        return;
    }
    // Unlike PaintControlBkgnd, this does not try the parent's background first.
    PaintRebarBackground(dc, rc, pHelper);
}

void CExtPaintManagerNativeXP::PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    // Looks the popup menu class up by name at run time. If no such class is registered, the
    // result is NULL and the helper counts as not a popup. Popup menus keep the base grip even
    // with visual styles.
    CRuntimeClass* pPopup = CRuntimeClass::FromName("CExtPopupMenuWnd");
    bool bPopup = pHelper != NULL && pPopup != NULL && pHelper->IsKindOf(pPopup);
    if (!IsThemed() || bPopup) {
        CExtPaintManager::PaintResizingGripper(dc, rc, pHelper, lParam);
        return;
    }
    DrawThemePart(dc, pHelper, L"status", SP_GRIPPER, 0, rc);
}

bool CExtPaintManagerNativeXP::PaintSliderChannel(CDC& dc, const RECT& rc, bool bHorz, bool bEnabled, CObject* pHelper,
                                                  LPARAM lParam)
{
    if (!IsThemed())
        return CExtPaintManager::PaintSliderChannel(dc, rc, bHorz, bEnabled, pHelper, lParam);
    // State 1 is used whether or not the slider is enabled; the channel looks the same in both
    // cases.
    return DrawThemePart(dc, pHelper, L"TRACKBAR", bHorz ? TKP_TRACK : TKP_TRACKVERT, 1, rc);
}

bool CExtPaintManagerNativeXP::PaintSliderThumb(CDC& dc, const RECT& rc, bool bHorz, bool bTicksBefore,
                                                bool bTicksAfter, bool bEnabled, bool bPressed, bool bFocused,
                                                bool bHover, CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed())
        return CExtPaintManager::PaintSliderThumb(dc, rc, bHorz, bTicksBefore, bTicksAfter, bEnabled, bPressed,
                                                  bFocused, bHover, pHelper, lParam);
    // Part numbers of the TRACKBAR class: 3 to 5 are horizontal thumbs, 6 to 8 vertical. Ticks on
    // both sides give the plain thumb, ticks before only the one pointing up or left. Anything
    // else, no ticks included, gives the one pointing down or right.
    int nPart;
    if (bHorz)
        nPart = (bTicksBefore && bTicksAfter) ? 3 : bTicksBefore ? 5 : 4;
    else
        nPart = (bTicksBefore && bTicksAfter) ? 6 : bTicksBefore ? 7 : 8;
    // The order of the tests is the priority: disabled beats pressed, pressed beats hover, hover
    // beats focus. A focused thumb under the mouse therefore shows state 2, not 4.
    int nState = !bEnabled ? 5 : bPressed ? 3 : bHover ? 2 : bFocused ? 4 : 1;
    return DrawThemePart(dc, pHelper, L"TRACKBAR", nPart, nState, rc);
}
