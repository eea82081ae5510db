// The theme object of the toolkit (CExtPaintManager and the themes built
// here), its global owner and the shared drawing helpers. Operation names
// used elsewhere for the same virtual operations are listed in README.md.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <afxgdi.h>

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/paint/ExtUxTheme.h"

class CExtBitmap;
class CExtCmdIcon;

// Monitor and work-area rectangles of one monitor.
struct MonitorInfo_t
{
    RECT m_rcMonitor;
    RECT m_rcWorkArea;
    BYTE m_nFlags; // bit 0: primary
    MonitorInfo_t() : m_rcMonitor{0, 0, 0, 0}, m_rcWorkArea{0, 0, 0, 0}, m_nFlags(1) {}
    bool IsPrimary() const { return (m_nFlags & 1) != 0; }
};

class CExtPaintManager : public CObject
{
    DECLARE_SERIAL(CExtPaintManager)
public:
    class CExtPaintManagerAutoPtr;

    // Paint records filled by the callers of the painters; each painter
    // family brings its own.
    struct PushButtonPaintData_t;
    struct CheckRadioPaintData_t;
    struct NcAreaButtonPaintData_t;
    struct ControlFramePaintData_t;
    struct ComboButtonPaintData_t;
    struct ControlFrameExPaintData_t;
    struct MenuItemPaintData_t;
    struct GripperPaintData_t;
    struct BarCaptionPaintData_t;
    struct ControlBarBordersPaintData_t;
    struct PAINTSCROLLBARDATA;
    struct SCROLLBARSKINDATA;
    struct HeaderItemPaintData_t;
    struct CaptionTextSizeData_t;
    struct MenuResizeGripPaintData_t;
    struct ProgressPaintData_t;
    class CExtScrollBarSkin;

    // Record sent (by address, in WPARAM) with g_nMsgPaintInheritedBackground.
    struct InheritedBackgroundRequest
    {
        enum
        {
            CLIENT = 1,
            PAINTED = 2,
            STOP = 4
        };
        BYTE m_nFlags;
        HWND m_hWndPainter;
        CDC* m_pDC;
        HWND m_hWndRequest;
        DWORD m_dwValue;
        LPARAM m_lParam;
    };
    static UINT g_nMsgPaintInheritedBackground;

    // Fonts in their fixed order.
    enum e_font_t
    {
        FONT_NORMAL = 0,
        FONT_NORMAL_270,
        FONT_NORMAL_90,
        FONT_BOLD,
        FONT_BOLD_270,
        FONT_BOLD_90,
        FONT_CAPTION,
        FONT_CAPTION_270,
        FONT_CAPTION_90,
        FONT_CAPTION_BOLD,
        FONT_CAPTION_BOLD_270,
        FONT_CAPTION_BOLD_90,
        FONT_COPY_CAPTION,
        FONT_COPY_CAPTION_270,
        FONT_COPY_CAPTION_90,
        FONT_COPY_CAPTION_BOLD,
        FONT_COPY_CAPTION_BOLD_270,
        FONT_COPY_CAPTION_BOLD_90,
        FONT_GLYPH,
        FONT_COUNT
    };
    enum
    {
        HELPER_BRUSH_COUNT = 12,
        SYS_COLOR_COUNT = 50
    };

    CExtPaintManager();

    // ---- the virtual interface, in its fixed order ----
    // 1-2: GetRuntimeClass and the destructor; 3: CObject::Serialize (unused).
    virtual ~CExtPaintManager();
    virtual bool IsDpiScalingEnabled(int nAxis = 2) const;
    virtual int ScaleByDpi(int nValue, int nAxis = 2) const;
    virtual UINT GetThemeNameStringId() const;
    virtual int GetMenuSeparatorHeight() const;
    virtual bool IsUsingOsThemeColors() const;
    virtual int GetOsVisualStyleLevel() const;
    virtual bool IsHighContrast() const;
    virtual void SerializeSynchronizationData(CArchive& ar);
    virtual const CExtAnimationParameters* GetAnimationParameters(int nKind, CObject* pHelper, const void* p1 = NULL,
                                                                  LPARAM lParam = 0) const;
    virtual void OnPaintPassDone(CObject* pObject, LPARAM lParam = 0);
    virtual bool NcFrame_IsSkinned(const CObject* pFrame, LPARAM lParam = 0) const;
    virtual HRGN NcFrame_GenerateSkinFrameRegion(const RECT& rcWnd, const CObject* pFrame, LPARAM lParam = 0) const;
    virtual int NcFrame_GetCaptionHeight(bool bActive, const CObject* pFrame, LPARAM lParam = 0) const;
    // The frame's borders and the borders with the caption added at the top;
    // the caption height it added.
    virtual int NcFrame_GetFrameBorders(RECT& rcBorders, RECT& rcBordersWithCaption, const CObject* pFrame,
                                        LPARAM lParam = 0) const;
    virtual void NcFrame_Paint(CDC& dc, const CExtCmdIcon* pIcon, LPCTSTR lpszText, UINT nDrawTextFlags,
                               const RECT& rcFrame, const RECT& rcClient, const RECT& rcIcon, const RECT& rcText,
                               const RECT& rcHelp, const RECT& rcMinimize, const RECT& rcMaximizeRestore,
                               const RECT& rcClose, bool bActive, bool bEnabled, bool bMaximized, int nStateHelp,
                               int nStateMinimize, int nStateMaximize, int nStateClose, const CObject* pFrame,
                               LPARAM lParam = 0) const;
    virtual RECT NcFrame_GetHtRect(RECT& rc, UINT nHT, bool bScreen, bool bResizeH, bool bResizeV,
                                   const CExtCmdIcon* pIcon, const CObject* pFrame, const MINMAXINFO* pMMI = NULL,
                                   LPARAM lParam = 0) const;
    virtual void NcFrame_CalcLayout(const CExtCmdIcon* pIcon, LPCTSTR lpszText, int nGap, RECT& rcIcon, RECT& rcText,
                                    RECT& rcHelp, RECT& rcMinimize, RECT& rcMaximizeRestore, RECT& rcClose,
                                    const CObject* pFrame, const MINMAXINFO* pMMI, LPARAM lParam = 0) const;
    virtual bool NcFrame_GetMetrics(int& nFrameWidth, int& nFrameHeight, int& nSmallCaptionHeight,
                                    const CObject* pFrame, LPARAM l1 = 0, LPARAM l2 = 0) const;
    virtual bool NcFrame_QueryFlag(const CObject* pFrame, UINT nFlag, LPARAM l1 = 0, LPARAM l2 = 0) const;
    virtual bool NcFrame_RecalcWindowRect(RECT& rc, const CObject* pFrame, LPARAM l1 = 0, LPARAM l2 = 0) const;
    virtual void PaintBarNcSplitter(CDC& dc, const RECT& rcSplitter, bool bHorz, CObject* pBar, LPARAM lParam = 0);
    virtual bool NcFrame_GetSmallCloseButtonRect(RECT& rcButton, const RECT& rcCaption, const CObject* pButton,
                                                 const CObject* pPrevButton, const CObject* pButtonAgain,
                                                 LPARAM lParam = 0) const;
    virtual RECT GetBarCaptionTextMargins(RECT& rc, const CObject* pBar, LPARAM lParam = 0) const;
    virtual int GetBarSplitterWidth(const CObject* pBar, LPARAM lParam = 0) const;
    virtual int GetBarSplitterHeight(const CObject* pBar, LPARAM lParam = 0) const;
    virtual int GetBarGripperWidth(const CObject* pBar, LPARAM lParam = 0) const;
    virtual int GetBarCaptionHeight(const CObject* pBar, LPARAM lParam = 0) const;
    virtual void* NcFrame_QueryObject(const CObject* pFrame, UINT nWhat, LPARAM lParam = 0) const;
    virtual SIZE GetToolBarButtonExtraSize(SIZE& size, const CObject* pButton, LPARAM lParam = 0) const;
    virtual void AdjustToolBarButtonSize(CObject* pButton, SIZE& size);
    virtual HFONT ToolBar_GetFont(bool bHorz, CObject* pToolBar);
    virtual bool ToolBar_GetBorders(RECT& rcBorders, int& nGripperWidth, int& nGripperHeight, CObject* pToolBar,
                                    LPARAM lParam = 0);
    virtual bool ToolBar_GetContentExpandButtonSize(SIZE& sizeOut, SIZE sizeIn, const RECT& rc, bool bHorz,
                                                    CObject* pButton, LPARAM lParam = 0);
    virtual bool StatusBar_HidePaneBorders(CObject* pStatusBar, LPARAM lParam = 0);
    virtual bool StatusBar_PaintBkgnd(CDC& dc, const RECT& rc, CObject* pStatusBar, LPARAM lParam = 0);
    virtual bool StatusBar_PaintPaneBkgnd(CDC& dc, int nPane, const RECT& rc, CObject* pStatusBar, LPARAM lParam = 0);
    virtual bool StatusBar_PaintPaneContent(CDC& dc, int nPane, const RECT& rc, DWORD dwPaneStyle, HICON hIcon,
                                            LPCTSTR lpszText, UINT nDrawTextFlags, COLORREF clrText,
                                            CObject* pStatusBar, LPARAM lParam = 0);
    virtual bool StatusBar_PaintSeparator(CDC& dc, int nPane, const RECT& rcBefore, const RECT& rcAfter,
                                          CObject* pStatusBar, LPARAM lParam = 0);
    virtual bool QueryControlFont(HFONT& hFont, CObject* pControl, LPARAM lParam = 0);
    // A template to create the dialog or page from instead (null: none); one given for a property
    // page is new BYTE[] memory that the page frees.
    virtual LPCDLGTEMPLATE AdjustDialogTemplate(LPCDLGTEMPLATE pTemplate, CObject* pDialog, bool bWizard,
                                                LPARAM lParam = 0);
    virtual HFONT CreateMenuFont();
    virtual HFONT CreateCaptionFont();
    virtual void InitFonts();
    virtual HBRUSH GetBrush(int nColorIndex);
    virtual COLORREF GetColor(int nColorIndex, CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual COLORREF GetMenuFrameFillColor(CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual COLORREF GetShadowTintColor();
    virtual void AdjustControlBarClientRect(CObject* pBar, RECT& rc);
    virtual int GetToolBarGripperWidth(CObject* pBar);
    virtual bool IsToolBarRowBkgndNeeded(CObject* pToolBar);
    virtual void InitTranslatedColors();
    virtual void InitHelperBrushes();
    virtual SIZE GetPushedOffset();
    virtual bool LoadScrollBarSkin(CExtScrollBarSkin* pSkin, bool bAlternative, bool bLight);
    virtual void PaintGlyph(CDC& dc, int x, int y, const GlyphPattern_t& glyph, const COLORREF* pColors);
    virtual void PaintGlyphCentered(CDC& dc, const RECT& rc, const GlyphPattern_t& glyph, const COLORREF* pColors);
    virtual void PaintDockerBkgnd(CDC& dc, CObject* pHelper, LPARAM lUnused, const RECT& rc);
    virtual int PaintToolBarExpandButton(CDC& dc, const RECT& rc, bool bHorz, bool bNoHiddenButtons, bool bEnabled,
                                         bool bPushed, bool bHover, CObject* pHelper, LPARAM lParam = 0,
                                         bool bTransparentBackground = false);
    virtual void PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool bHover, CObject* pHelper,
                                     LPARAM lParam = 0);
    virtual void PaintMenuScrollArrowButton(CDC& dc, bool bHover, bool bPressed, bool bSecondArrow, const RECT& rc,
                                            CObject* pHelper, LPARAM lParam = 0);
    virtual void PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool bHover, bool bPressed, CObject* pHelper,
                                        LPARAM lParam = 0);
    virtual int GetMenuCheckSize();
    virtual void PaintControlFrame(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0);
    virtual void PaintIcon(CDC& dc, bool bHorz, CExtCmdIcon* pIcon, const RECT& rcIcon, bool bPushed, bool bEnabled,
                           bool bHover = false, INT nIconAlignment = 0, bool bRTL = false, RECT* prcIcon = NULL,
                           RECT* prcText = NULL, RECT* prcIconMargins = NULL, COLORREF clrCustomAccent = (COLORREF)-1);
    virtual void PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data);
    virtual void PaintSysCmdGlyph(CDC& dc, UINT nHelperSysCmdID, const RECT& rcItem, bool bHover, bool bPushed,
                                  bool bEnabled, COLORREF clrForceGlyphColor = (COLORREF)-1);
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data);
    virtual void PaintPushButtonMdiRight(CDC& dc, PushButtonPaintData_t& data);
    virtual void PaintPushButtonText(CDC& dc, RECT& rcText, PushButtonPaintData_t& data);
    virtual void PaintPushButtonIcon(CDC& dc, RECT& rcContent, RECT& rcText, RECT& rcFocus, PushButtonPaintData_t& data);
    virtual SIZE GetCheckButtonBoxSize(CDC& dc, CheckRadioPaintData_t& data) const;
    virtual SIZE GetRadioButtonBoxSize(CDC& dc, CheckRadioPaintData_t& data) const;
    virtual void PaintCheckOrRadioButtonText(CDC& dc, CheckRadioPaintData_t& data, int cxBox, int cyBox,
                                             RECT& rcBoxLocation);
    virtual void PaintCheckButtonBox(CDC& dc, CheckRadioPaintData_t& data);
    virtual void PaintRadioButtonBox(CDC& dc, CheckRadioPaintData_t& data);
    virtual void PaintCheckButton(CDC& dc, CheckRadioPaintData_t& data);
    virtual void PaintRadioButton(CDC& dc, CheckRadioPaintData_t& data);
    virtual SIZE GetFocusRectMargins() const;
    virtual void PaintInsertionMark(CDC& dc, const RECT& rc, bool bAtStart, bool bHorz);
    virtual void PaintDragRect(CDC& dc, const RECT& rc);
    virtual int GetMenuSpareMetric() const;
    virtual void EmptyPaintHook(CDC& dc, const RECT& rc, CObject* p1, LPARAM l1, LPARAM l2, LPARAM l3);
    virtual void PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data);
    virtual void PaintMenuItemIcon(CDC& dc, MenuItemPaintData_t& data);
    virtual void PaintMenuItemInPlaceArea(CDC& dc, MenuItemPaintData_t& data);
    virtual void PaintMenuItemSeparator(CDC& dc, const RECT& rc, int nIconAreaWidth, bool bRarelyUsed,
                                        bool bBkgndPainted, CObject* pHelper, LPARAM lParam = 0);
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                LPARAM lParam = 0);
    virtual void PaintGripper(CDC& dc, BarCaptionPaintData_t& data);
    virtual void PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data);
    virtual void PaintEditFrame(CDC& dc, ControlFramePaintData_t& data);
    virtual void PaintComboBox(CDC& dc, ComboButtonPaintData_t& data);
    virtual int GetDropDownButtonWidth(CObject* pHelper = NULL, LPARAM lParam = 0) const;
    virtual int GetDropDownButtonWidthAlt(CObject* pHelper = NULL, LPARAM lParam = 0) const;
    virtual void GetControlBarMargins(RECT& rc, CObject* p1 = NULL, LPARAM l1 = 0) const;
    virtual int GetCaptionFontSize(bool bBold);
    virtual int GetMenuTipShadowSize() const;
    virtual int GetPopupMenuShadowSize() const;
    virtual int GetOptionalMetric() const;
    virtual RECT GetPopupMenuBorders(RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0);
    // Height of the resize strip and width of its corner grip; the caller
    // sets both to 0 beforehand.
    virtual void GetMenuResizeGripSize(int& nHeight, int& nWidth, CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual void PaintMenuResizeGripArea(MenuResizeGripPaintData_t data);
    virtual HFONT GetNormalFont(CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual SIZE CalcCaptionTextSize(CaptionTextSizeData_t data);
    virtual void PaintDockingCaptionText(CDC& dc, const RECT& rc, LPCTSTR lpszText, CObject* pHelper,
                                         LPARAM lParam = 0);
    virtual void PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0);
    virtual void OnPopupMenuPaint(CObject* pPopup, CDC& dc, int nPhase, LPARAM lParam = 0);
    virtual bool IsMenuCombinedWithExcludeArea(CObject* pHelper = NULL);
    virtual bool IsExpandMenuCombinable();
    virtual void PaintJoinedMenuBorder(CDC& dc, const RECT& rcArea, const RECT& rcMenu, int nSide, CObject* pHelper,
                                       LPARAM lParam = 0);
    virtual void PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data);
    virtual int QueryBarDragParameter();
    virtual bool PaintDockerParentBkgnd(bool bClient, CDC& dc, CObject* pHelper, LPARAM lParam = 0);
    virtual bool IsDockerBkgndEnabled() const;
    virtual bool GetCustomBackgroundDrawing(CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual bool IsDialogBkgndThemed(CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual bool PaintDialogBkgnd(bool bClient, CDC& dc, const RECT& rc, const RECT& rcExtra, LPARAM lParam = 0);
    virtual bool PaintDockerBkgndOrFill(bool bClient, CDC& dc, CWnd* pWnd, LPARAM lParam = 0);
    virtual bool PaintDialogClientBkgnd(CDC& dc, CWnd* pWnd, LPARAM lParam = 0);
    virtual void PaintControlBkgndIfTransparent(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0);
    virtual void PaintControlBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0);
    virtual void OnSysColorChange();
    virtual void OnSettingChange(WPARAM wParam, LPARAM lParam);
    virtual void OnDisplayChange(int nBPP, int cx, int cy);
    virtual void OnThemeChanged(WPARAM wParam, LPARAM lParam);
    virtual bool SerializeTheme(CArchive& ar, bool bThrow = false);
    virtual void GetToolBarButtonOffset(SIZE& size, bool bHorz) const;
    virtual void PaintControlFrameEx(CDC& dc, ControlFrameExPaintData_t& data);
    virtual COLORREF GetScrollBarSkinColor();
    virtual double GetScrollBarSkinLightness();
    virtual bool InitScrollBarSkin(CExtScrollBarSkin* pSkin);
    virtual void GetCornerRoundingSize(SIZE& size) const;
    virtual void GetResizingGripperSize(SIZE& size, CObject* pHelper = NULL, LPARAM lParam = 0) const;
    virtual void PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0);
    virtual bool PaintSliderChannel(CDC& dc, const RECT& rc, bool bHorz, bool bEnabled, CObject* pHelper,
                                    LPARAM lParam = 0);
    virtual bool PaintSliderThumb(CDC& dc, const RECT& rc, bool bHorz, bool bTicksBefore, bool bTicksAfter,
                                  bool bEnabled, bool bPressed, bool bFocused, bool bHover, CObject* pHelper,
                                  LPARAM lParam = 0);
    virtual bool PaintSliderTicks(CDC& dc, const RECT& rc, bool bHorz, bool bEnabled, CObject* pHelper,
                                  LPARAM lParam = 0);
    virtual void PaintToolBarBkgndGradient(CDC& dc, CObject* pBarPart, LPARAM lParam = 0);
    virtual COLORREF GetControlTextColor(CDC* pDC, bool bEnabled, bool bFocused, bool bHover, bool bPushed,
                                         CObject* pControl, LPARAM lParam = 0);
    virtual bool PaintGroupBoxFrame(CDC& dc, const RECT& rc, COLORREF clr = (COLORREF)-1, CObject* pHelper = NULL,
                                    LPARAM lParam = 0);
    virtual bool PaintGroupBoxLabel(CDC& dc, LPCTSTR lpszText, COLORREF clr, HFONT hFont, UINT nDrawTextFlags,
                                    bool bEnabled, const RECT& rc, CObject* pHelper);
    // Metrics of the zoom scroll bar's skin, each output optional: the second
    // button's height + 2 and width + 2, its width and height, the thumb's
    // width and height. False when none is asked for or one is not known.
    virtual bool GetRibbonBitmapMetrics(int* pButtonHeightOuter, int* pButtonWidthOuter, int* pButtonWidth,
                                        int* pButtonHeight, int* pThumbWidth, int* pThumbHeight,
                                        CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual void PaintScrollBar(CDC& dc, PAINTSCROLLBARDATA& data);
    virtual const SCROLLBARSKINDATA* GetScrollBarSkin(bool bHorz, CObject* pBar, LPARAM lParam, bool bLight);
    // Takes the corner pixels of rc, its right and bottom edges moved in by
    // nInset, out of the region: all four, or with bFlag set or an inset the
    // first three (the bottom-right one stays). Nothing in the base theme.
    virtual void ExcludeRegionCorners(HRGN hRgn, const RECT& rc, bool bFlag = false, int nInset = 0);
    virtual bool PaintTipBkgnd(CDC& dc, const RECT& rc, bool bHighlighted, CObject* pTip = NULL, LPARAM lParam = 0);
    virtual CFont* GetTipFont(CObject* pTip, LPARAM lParam = 0);
    virtual COLORREF GetTipTextColor(CObject* pTip, LPARAM lParam = 0);
    virtual bool PaintProgressBar(CDC& dc, ProgressPaintData_t& data);
    virtual void PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual void GetHeaderItemMargins(RECT& rc, int nCol, int nColCount, CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual void PaintHeaderItem(HeaderItemPaintData_t data);
    virtual void GetHeaderItemIconMargins(int& nBefore, int& nAfter, int nCol, int nColCount, CObject* pHelper = NULL,
                                          LPARAM lParam = 0);
    virtual int GetHeaderSortArrowSpacing(int nCol, int nColCount, CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual int GetHeaderButtonIconSpacing(int nCol, int nColCount, CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual int GetHeaderSpacingAlt(int nCol, int nColCount, CObject* pHelper = NULL, LPARAM lParam = 0);
    virtual int GetHeaderSortArrowWidth(int nCol, int nColCount, CObject* pHelper = NULL, LPARAM lParam = 0);
    // ---- end of the virtual interface ----

    // Extra room a docked tool bar leaves before its chevron: none in any
    // theme (no theme overrides it).
    void GetChevronSpacing(SIZE& size) const { size.cx = size.cy = 0; }
    // The disabled image of a command icon in this theme's look (base, XP or
    // Office 2003 family by the theme's class); false when the icon is null or
    // keeps a disabled image of its own.
    bool BuildIconDisabledImage(CExtCmdIcon* pIcon);
    // The narrowest left area of popup menu items: no theme asks for one (-1).
    int GetMenuLeftAreaMinimum() const { return -1; }

    // Colour table helpers.
    int InstallColor(COLORREF clr, int nIndex = -1);
    int GetColorTableSize() const { return (int)m_colors.GetSize(); }
    int GetBrushTableSize() const { return (int)m_brushes.GetSize(); }
    bool LookupTranslatedColor(int nIndex, int& nTableIndex) const;
    HBRUSH GetHelperBrush(int n) const { return (n >= 0 && n < HELPER_BRUSH_COUNT) ? m_arrHelperBrushes[n] : NULL; }
    HFONT GetFont(int n) const { return (n >= 0 && n < FONT_COUNT) ? m_arrFonts[n] : NULL; }
    HPALETTE GetPalette() const { return m_hPalette; }

    // Docker background flag (the application sets it on the theme it installs).
    void SetDockerBkgndEnabled(bool bOn) { m_nBkFlags = (BYTE)(bOn ? (m_nBkFlags | 1) : (m_nBkFlags & ~1)); }

    // ---- shared drawing helpers ----
    static void PaintGradientRect(CDC& dc, const RECT& rc, COLORREF clrA, COLORREF clrB, bool bVertical = false,
                                  UINT nBandLimit = 256);
    static void PaintGradientRectTwoStep(CDC& dc, const RECT& rc, COLORREF clrA, COLORREF clrB, COLORREF clrC,
                                         bool bVertical, int nSplitNum, int nSplitDenom, UINT nBandLimit = 256);
    static HICON CreateColorIcon(COLORREF clr);
    static HICON CreateColorFrameIcon(COLORREF clr);
    static HICON CreateColorTextIcon(COLORREF clr, HFONT hFont, TCHAR ch);
    static HICON CreateColorLetterIcon(COLORREF clr, HFONT hFont) { return CreateColorTextIcon(clr, hFont, _T('A')); }
    static HBITMAP CreateDitherBitmap(COLORREF clr1, COLORREF clr2, UINT nMaskA, UINT nMaskB, UINT nMaskC, UINT nMaskD,
                                      COLORREF clr3);
    static COLORREF AdjustColorHLS(COLORREF clr, double dHue, double dLightness, double dSaturation);
    static int GetDisplayBitsPerPixel();
    // For tests only: a value above 0 stands in for the display's colour depth
    // (the shared test display cannot change its depth).
    static int g_nTestBitsPerPixel;
    static void GetDesktopMonitorAreas(MonitorInfo_t& info);
    static void GetMonitorAreasFromPoint(MonitorInfo_t& info, POINT pt);
    static void GetMonitorAreasFromRect(MonitorInfo_t& info, const RECT& rc);
    static void GetMonitorAreasFromHwnd(MonitorInfo_t& info, HWND hWnd);
    static void GetMonitorAreasFromWnd(MonitorInfo_t& info, CWnd* pWnd);
    static RECT AlignRectToMonitor(RECT rc, bool bUseWorkArea = true, bool bKeepInside = true);
    static HBITMAP CaptureScreenRect(const RECT& rc, void** ppBits);
    static HBITMAP PrintWindowToBitmap(HWND hWnd, UINT nMessage = WM_PRINT,
                                       LPARAM lFlags = PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN,
                                       HDC hSrcDC = NULL, const RECT* pSrcRect = NULL);
    static void PrintChildWindows(HWND hWnd, UINT nMessage, HDC hDC, LPARAM lFlags, bool bRecursive);
    static int PumpPaintMessages(HWND hWnd, bool bNcPaint, bool bEraseBkgnd, bool bPaint);
    static int PumpPaintMessagesAll(bool bNcPaint, bool bEraseBkgnd, bool bPaint)
    {
        return PumpPaintMessages(NULL, bNcPaint, bEraseBkgnd, bPaint);
    }
    static RECT CalcTextRect(CDC& dc, LPCTSTR lpszText, HFONT hFont, UINT nFlags);
    static int GetTextWidth(CDC& dc, LPCTSTR lpszText, HFONT hFont);
    // DrawText that puts the "&" underline under the glyph as it is drawn
    // (the platform places it by the text's measured extent, which may differ).
    static int DrawTextWithMnemonic(HDC hDC, LPCTSTR lpszText, int nCount, RECT* pRect, UINT nFormat);
    // One line of text drawn at the given advances, placed in the rectangle as
    // DrawText places a line nExtent wide (DT_CENTER, DT_RIGHT; with
    // DT_SINGLELINE also DT_VCENTER, DT_BOTTOM), clipped unless DT_NOCLIP.
    // Returns where the line starts.
    static POINT DrawTextAtAdvances(HDC hDC, LPCTSTR lpszText, int nCount, const int* pDx, int nExtent, const RECT& rc,
                                    UINT nFormat);
    // The state-drawing call with text drawn by DrawTextWithMnemonic in the DC's current font.
    static BOOL DrawStateTextWithMnemonic(HDC hDC, LPCTSTR lpszText, int nCount, const RECT& rc, UINT nState);
    // Under Wine the platform's static control places its "&" underline as
    // DrawText does, off the letter. From this call on, the statics of this
    // process draw their text through DrawTextWithMnemonic; elsewhere nothing
    // changes. Call before the first dialog is made; FALSE: not installed.
    static BOOL FixPlatformStaticMnemonics();
    // The same for the platform's buttons with text (check boxes, radio and
    // push buttons, group boxes): the platform paints all but the underline,
    // which is drawn under the letter as the platform draws it.
    static BOOL FixPlatformButtonMnemonics();
    typedef bool (*PFN_ChildFilter)(HDC hDC, HWND hWndParent, HWND hWndChild, LPARAM lParam);
    static void ExcludeChildAreas(HDC hDC, HWND hWndParent, PFN_ChildFilter pfnFilter = NULL, LPARAM lParam = 0);
    static bool IsTransparentChildControl(HDC hDC, HWND hWndParent, HWND hWndChild, LPARAM lParam);
    // Children that let the parent's background show (the gripper, tab controls,
    // track bars, statics and plain buttons; bAllButtons: every button).
    static bool IsTransparentChildWindow(HWND hWndChild, bool bAllButtons = false);
    // The custom background colour of a combo box, -1 when it has none or the
    // object is no combo box. Installed by the controls library (ExtComboBox.cpp); null: never custom.
    static COLORREF (*g_pfnGetComboBkColor)(CObject* pSource);

    // The content and drop-down part of a push button (the common frame of
    // every push button painter) and its icon, text and focus rectangle.
    void LayoutIcon(bool bHorz, SIZE sz, const RECT& area, bool bPushed, int nAlign, const RECT* pMargins, RECT& ic,
                    RECT& rest);
    static void CalcPushButtonParts(const PushButtonPaintData_t& data, bool bRTL, RECT& rcContent, RECT& rcDrop);
    void PaintPushButtonContent(CDC& dc, PushButtonPaintData_t& data, const RECT& rcContent, COLORREF clrFace);
    // Where a menu item's icon (or check mark) goes in its icon column.
    static RECT CalcMenuItemIconBox(const MenuItemPaintData_t& data, bool bRTL);
    // Custom colours of an edit frame's source: its own background and the
    // background of its parent dialog (-1 each: none). Installed by the
    // controls library (the toolkit's edit); null: no custom colours.
    static void (*g_pfnGetEditFrameColors)(CObject* pSource, COLORREF& clrBk, COLORREF& clrParent);
    // The custom background of a resizable dialog (-1: painted by the theme);
    // false for any other window. Installed by the windows library.
    static bool (*g_pfnGetResizableDialogBkColor)(CWnd* pDialog, COLORREF& clrBk);
    // Background B and parent colour P of an edit frame (P -1: unknown).
    void GetEditFrameColors(const ControlFramePaintData_t& data, COLORREF& clrBk, COLORREF& clrParent);

protected:
    // The corner grip at the right end of a resizable menu's strip, as wide
    // as GetMenuResizeGripSize says.
    void PaintMenuResizeCorner(CDC& dc, const RECT& rcGrip, CObject* pHelper, LPARAM lParam);
    // The text of a menu's caption band in the given colour.
    void PaintMenuCaptionBandText(CDC& dc, const RECT& rcText, LPCTSTR lpszText, COLORREF clrText, CObject* pHelper,
                                  LPARAM lParam);
    // Classic group of the translated colours.
    void InitClassicTranslatedColors();
    void DeleteFonts();
    void DeleteHelperBrushes();
    // Themed background of the common-controls "rebar" class, for NativeXP.
    bool PaintRebarBackground(CDC& dc, const RECT& rc, CObject* pHelper);
    // Area a docker background fills: the client or the whole window, from (0,0); false without a window.
    static bool GetDockerFillRect(bool bClient, CWnd* pWnd, RECT& rc);

public:
    // The tool bar whose background shows behind a window: found by walking
    // from the window's parent upwards (the walk stops at a top-level or
    // frame window); see FindDockerBkgndSource.
    struct DockerBkgndSource_t
    {
        HWND m_hWndBar;     // null: no bar source
        HWND m_hWndDockBar; // the dock bar holding the source (null: none)
        bool m_bFloating;   // a floating bar: the dialog colours
        bool m_bVertical;   // the bar gradient runs vertically
    };
    static bool FindDockerBkgndSource(HWND hWnd, DockerBkgndSource_t& src);
    // A rectangle of another window (screen position of hWndOf) in the client
    // or window coordinates of hWnd.
    static RECT MapWindowRectInto(HWND hWndOf, HWND hWnd, bool bClient);

protected:
    // The slider thumb as a push button of the look (no text, no icon).
    bool PaintSliderThumbButton(CDC& dc, const RECT& rc, bool bHorz, bool bEnabled, bool bPressed, bool bHover,
                                bool bTransparentBackground, CObject* pHelper, LPARAM lParam);
    // A one-pixel frame in the colour with corners rounded by a 10 x 10 ellipse.
    static void PaintRoundedGroupBoxFrame(CDC& dc, const RECT& rc, COLORREF clr);

    CArray<COLORREF, COLORREF> m_colors;
    CArray<HBRUSH, HBRUSH> m_brushes;
    CMap<int, int, int, int> m_mapColorTranslate;
    HPALETTE m_hPalette;

public:
    COLORREF m_clrForceSplitterBk;

protected:
    HBRUSH m_arrHelperBrushes[HELPER_BRUSH_COUNT];
    HFONT m_arrFonts[FONT_COUNT];

public:
    DWORD m_DSS_DISABLED_style;
    BYTE m_nFontFlags; // bit 0: prefer "Tahoma" for the menu font
    // Bitmaps 30590 and 30591 (14 x 9, 24 bits per pixel), loaded when the
    // theme is built; empty when the program has no such resources.
    CExtBitmap m_bmpArrowDown, m_bmpArrowUp;
    BYTE m_nBkFlags; // bit 0: docker backgrounds enabled
    int m_nGripperParam;
    BYTE m_nScrollBarFlags;
};

// Office XP look: its colour scheme and its own painters.
class CExtPaintManagerXP : public CExtPaintManager
{
    DECLARE_SERIAL(CExtPaintManagerXP)
public:
    CExtPaintManagerXP();
    virtual ~CExtPaintManagerXP();
    virtual UINT GetThemeNameStringId() const override;
    virtual int GetMenuSeparatorHeight() const override;
    virtual bool IsUsingOsThemeColors() const override;
    virtual COLORREF GetMenuFrameFillColor(CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual SIZE GetPushedOffset() override;
    virtual void InitTranslatedColors() override;
    virtual bool InitScrollBarSkin(CExtScrollBarSkin* pSkin) override;
    virtual void PaintComboBox(CDC& dc, ComboButtonPaintData_t& data) override;
    virtual void PaintControlFrameEx(CDC& dc, ControlFrameExPaintData_t& data) override;
    // The XP picture of PaintControlFrameEx with the given button width and
    // push-button painter (bXPButton: the XP one, not the theme's own).
    void PaintControlFrameExXP(CDC& dc, ControlFrameExPaintData_t& data, int nButtonWidth, bool bXPButton);
    virtual void PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void PaintHeaderItem(HeaderItemPaintData_t data) override;
    virtual void PaintMenuItemInPlaceArea(CDC& dc, MenuItemPaintData_t& data) override;
    BYTE m_nXpStyleFlags;
    // Glyphs of the content-expand button: the small arrow and the double
    // chevron, then both turned for vertical bars.
    const GlyphPattern_t* m_arrExpandGlyphs[4];
    int m_nIdxClrMlaNormLeft, m_nIdxClrMlaNormRight, m_nIdxClrMlaNormMiddle;
    int m_nIdxClrMlaRarelyLeft, m_nIdxClrMlaRarelyRight, m_nIdxClrMlaRarelyMiddle;
    int m_nIdxClrBtnHoverLeft, m_nIdxClrBtnHoverRight, m_nIdxClrBtnPressedLeft, m_nIdxClrBtnPressedRight;
    int m_nIdxClrBtnHovPresLeft, m_nIdxClrBtnHovPresRight;
    COLORREF m_clrDropDownArrowEnabled, m_clrDropDownArrowDisabled;
    // Bar visuals (ExtPaintDocking.cpp).
    virtual void AdjustControlBarClientRect(CObject* pBar, RECT& rc) override;
    virtual int PaintToolBarExpandButton(CDC& dc, const RECT& rc, bool bHorz, bool bNoHiddenButtons, bool bEnabled,
                                         bool bPushed, bool bHover, CObject* pHelper, LPARAM lParam = 0,
                                         bool bTransparentBackground = false) override;
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                LPARAM lParam = 0) override;
    virtual void PaintGripper(CDC& dc, BarCaptionPaintData_t& data) override;
    virtual void PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data) override;
    virtual void PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data) override;
    // Push buttons, icons, control and edit frames (ExtPaintManagerXPPainters.cpp).
    virtual void PaintControlFrame(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintIcon(CDC& dc, bool bHorz, CExtCmdIcon* pIcon, const RECT& rcIcon, bool bPushed, bool bEnabled,
                           bool bHover = false, INT nIconAlignment = 0, bool bRTL = false, RECT* prcIcon = NULL,
                           RECT* prcText = NULL, RECT* prcIconMargins = NULL,
                           COLORREF clrCustomAccent = (COLORREF)-1) override;
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
    virtual void PaintPushButtonText(CDC& dc, RECT& rcText, PushButtonPaintData_t& data) override;
    virtual void PaintEditFrame(CDC& dc, ControlFramePaintData_t& data) override;
    // Caption buttons and window-command glyphs (ExtPaintCaptionButtons.cpp).
    virtual void PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data) override;
    virtual void PaintSysCmdGlyph(CDC& dc, UINT nHelperSysCmdID, const RECT& rcItem, bool bHover, bool bPushed,
                                  bool bEnabled, COLORREF clrForceGlyphColor = (COLORREF)-1) override;
    // Popup menu items (ExtPaintManagerXPMenu.cpp). The four hooks after the
    // overrides: the gutter lines at the icon column's trailing edge; then,
    // answering true when they painted, the item's skinned background (false:
    // not skinned), the selected item's background (false: the caller
    // highlights), the check frame of kind 0 (check box square) or 1 (icon
    // box) (false: the caller draws its own frame).
    virtual RECT GetPopupMenuBorders(RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintJoinedMenuBorder(CDC& dc, const RECT& rcArea, const RECT& rcMenu, int nSide, CObject* pHelper,
                                       LPARAM lParam = 0) override;
    virtual bool IsMenuCombinedWithExcludeArea(CObject* pHelper = NULL) override;
    virtual bool IsExpandMenuCombinable() override;
    virtual void PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data) override;
    virtual void PaintMenuItemSeparator(CDC& dc, const RECT& rc, int nIconAreaWidth, bool bRarelyUsed,
                                        bool bBkgndPainted, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintMenuItemIcon(CDC& dc, MenuItemPaintData_t& data) override;
    // The expand item, the scroll arrow buttons and the tear-off strip of a
    // popup menu (ExtPaintManagerMenuButtons.cpp).
    virtual void PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool bHover, CObject* pHelper,
                                     LPARAM lParam = 0) override;
    virtual void PaintMenuScrollArrowButton(CDC& dc, bool bHover, bool bPressed, bool bSecondArrow, const RECT& rc,
                                            CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool bHover, bool bPressed, CObject* pHelper,
                                        LPARAM lParam = 0) override;
    virtual void PaintMenuItemGutterLine(CDC& dc, MenuItemPaintData_t& data, const RECT& rcIconColumn,
                                         const RECT& rcRest);
    virtual bool PaintMenuItemSkin(CDC& dc, MenuItemPaintData_t& data, const RECT& rcItem);
    virtual bool PaintMenuItemSelection(CDC& dc, MenuItemPaintData_t& data, const RECT& rcItem);
    virtual bool PaintMenuItemCheckFrame(CDC& dc, MenuItemPaintData_t& data, const RECT& rc, int nKind);

protected:
    // The expand item's background; bSelectEmpty: the empty item it paints
    // when not pressed is marked selected. Answers the rectangle the glyph
    // is centred in.
    RECT PaintXpMenuExpandFace(CDC& dc, const RECT& rc, bool bPressed, bool bSelectEmpty, CObject* pHelper,
                               LPARAM lParam);
    // The fill and the frame of the tear-off strip; answers the grip area
    // of the given width (deflated vertically by 2 with the frame, else 1).
    RECT PaintXpMenuTearOffFace(CDC& dc, const RECT& rc, bool bHot, int nGripWidth, CObject* pHelper, LPARAM lParam);
    // A check face: the hover-and-pushed gradient when selected, else the
    // pushed one, top to bottom; clrSolid where the theme has no such pair.
    void FillMenuCheckFace(CDC& dc, const RECT& rc, bool bSelected, COLORREF clrSolid, CObject* pSource, LPARAM lParam);
    // The icon column at the row's leading edge and the rest of the row.
    static void SplitMenuRow(const RECT& rcRow, int nIconColumnWidth, bool bRTL, RECT& rcIcon, RECT& rcRest);
    // The icon column (gradient of the theme's colour triple at more than 8
    // bits per pixel, when it has one) and the rest of the row.
    void PaintMenuRowBackground(CDC& dc, const RECT& rcIcon, const RECT& rcRest, bool bRarely, CObject* pSource,
                                LPARAM lParam);
    // Two 1-pixel lines along the icon column's trailing edge (-1: no line).
    void PaintMenuGutterLines(CDC& dc, const MenuItemPaintData_t& data, const RECT& rcIconColumn, COLORREF clrInner,
                              COLORREF clrOuter);
    // The XP push button; bStudio2008: the Visual Studio 2008 differences.
    void PaintXpPushButton(CDC& dc, PushButtonPaintData_t& data, bool bStudio2008);
    void GetXpButtonColors(const PushButtonPaintData_t& data, bool bStudio2008, CDC& dc, COLORREF& F, COLORREF& D,
                           int& nGradA, int& nGradB);
    // Studio 2008's face of a hovered or pressed menu bar button.
    void PaintStudioMenuBarFace(CDC& dc, const PushButtonPaintData_t& data, const RECT& rcFace, COLORREF F, COLORREF B);
};

// Native look: the system's visual styles where they are on, else classic.
class CExtPaintManagerNativeXP : public CExtPaintManager
{
    DECLARE_SERIAL(CExtPaintManagerNativeXP)
public:
    CExtPaintManagerNativeXP();
    virtual ~CExtPaintManagerNativeXP();
    virtual UINT GetThemeNameStringId() const override;
    virtual bool IsUsingOsThemeColors() const override;
    virtual const CExtAnimationParameters* GetAnimationParameters(int nKind, CObject* pHelper, const void* p1 = NULL,
                                                                  LPARAM lParam = 0) const override;
    virtual bool ToolBar_GetContentExpandButtonSize(SIZE& sizeOut, SIZE sizeIn, const RECT& rc, bool bHorz,
                                                    CObject* pButton, LPARAM lParam = 0) override;
    virtual bool StatusBar_PaintBkgnd(CDC& dc, const RECT& rc, CObject* pStatusBar, LPARAM lParam = 0) override;
    virtual bool StatusBar_PaintPaneBkgnd(CDC& dc, int nPane, const RECT& rc, CObject* pStatusBar,
                                          LPARAM lParam = 0) override;
    virtual bool StatusBar_PaintSeparator(CDC& dc, int nPane, const RECT& rcBefore, const RECT& rcAfter,
                                          CObject* pStatusBar, LPARAM lParam = 0) override;
    virtual COLORREF GetMenuFrameFillColor(CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void InitTranslatedColors() override;
    virtual SIZE GetPushedOffset() override;
    virtual void PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data) override;
    virtual void PaintMenuItemIcon(CDC& dc, MenuItemPaintData_t& data) override;
    virtual void PaintMenuItemSeparator(CDC& dc, const RECT& rc, int nIconAreaWidth, bool bRarelyUsed,
                                        bool bBkgndPainted, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void GetControlBarMargins(RECT& rc, CObject* p1 = NULL, LPARAM l1 = 0) const override;
    virtual int GetDropDownButtonWidth(CObject* pHelper = NULL, LPARAM lParam = 0) const override;
    virtual bool IsDialogBkgndThemed(CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual bool PaintDockerBkgndOrFill(bool bClient, CDC& dc, CWnd* pWnd, LPARAM lParam = 0) override;
    virtual void PaintControlBkgndIfTransparent(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintControlBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintComboBox(CDC& dc, ComboButtonPaintData_t& data) override;
    virtual void PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void PaintHeaderItem(HeaderItemPaintData_t data) override;
    virtual void PaintMenuItemInPlaceArea(CDC& dc, MenuItemPaintData_t& data) override;
    virtual bool PaintSliderChannel(CDC& dc, const RECT& rc, bool bHorz, bool bEnabled, CObject* pHelper,
                                    LPARAM lParam = 0) override;
    virtual bool PaintSliderThumb(CDC& dc, const RECT& rc, bool bHorz, bool bTicksBefore, bool bTicksAfter,
                                  bool bEnabled, bool bPressed, bool bFocused, bool bHover, CObject* pHelper,
                                  LPARAM lParam = 0) override;
    // Further operations of the native look: its menu painters with the
    // "MENU" theme class. Each answers false when it painted nothing (no
    // visual styles, no live window, the class cannot be opened), so that
    // the caller paints the classic way.
    virtual bool NcFrame_GetMetrics(int& nFrameWidth, int& nFrameHeight, int& nSmallCaptionHeight,
                                    const CObject* pFrame, LPARAM l1 = 0, LPARAM l2 = 0) const override;
    virtual bool NcFrame_GetSmallCloseButtonRect(RECT& rcButton, const RECT& rcCaption, const CObject* pButton,
                                                 const CObject* pPrevButton, const CObject* pButtonAgain,
                                                 LPARAM lParam = 0) const override;
    virtual bool PaintMenuItemThemed(HWND hWnd, CDC& dc, MenuItemPaintData_t& data);
    virtual bool PaintThemedSysCmdGlyph(CDC& dc, UINT nSysCmd, const RECT& rc, bool bSelected, bool bFlag,
                                        bool bEnabled, int nValue = -1);
    virtual bool PaintMenuItemCheckArea(CDC& dc, MenuItemPaintData_t& data);
    virtual bool PaintMenuSeparator(HWND hWnd, CDC& dc, const RECT& rc, int nGutterWidth, bool bRarelyUsed,
                                    CObject* pSource, LPARAM lParam = 0);
    // The popup menu's frame from the "MENU" class (ExtPaintMenuAreas.cpp).
    virtual RECT GetPopupMenuBorders(RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    // The expand item with the "TOOLBAR" class, the tear-off strip with the
    // "REBAR" class (ExtPaintManagerMenuButtons.cpp).
    virtual void PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool bHover, CObject* pHelper,
                                     LPARAM lParam = 0) override;
    virtual void PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool bHover, bool bPressed, CObject* pHelper,
                                        LPARAM lParam = 0) override;
    // Bar visuals (ExtPaintDocking.cpp).
    virtual void AdjustControlBarClientRect(CObject* pBar, RECT& rc) override;
    virtual int PaintToolBarExpandButton(CDC& dc, const RECT& rc, bool bHorz, bool bNoHiddenButtons, bool bEnabled,
                                         bool bPushed, bool bHover, CObject* pHelper, LPARAM lParam = 0,
                                         bool bTransparentBackground = false) override;
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                LPARAM lParam = 0) override;
    virtual void PaintGripper(CDC& dc, BarCaptionPaintData_t& data) override;
    virtual void PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data) override;
    virtual void PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data) override;
    // Visual-style push buttons, edit frames and progress bars (ExtPaintManagerNativeXPThemed.cpp).
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
    virtual void PaintPushButtonText(CDC& dc, RECT& rcText, PushButtonPaintData_t& data) override;
    virtual void PaintPushButtonIcon(CDC& dc, RECT& rcContent, RECT& rcText, RECT& rcFocus,
                                     PushButtonPaintData_t& data) override;
    virtual void PaintEditFrame(CDC& dc, ControlFramePaintData_t& data) override;
    virtual bool PaintProgressBar(CDC& dc, ProgressPaintData_t& data) override;
    // Caption buttons of control bars (ExtPaintCaptionButtons.cpp).
    virtual void PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data) override;

protected:
    // The current visual-style state of the common controls, with the
    // common-controls check.
    bool IsThemed() const;
};

// A small glyph image of the scroll bars: the source as loaded and the copy
// the current theme coloured (LoadScrollBarSkin, InitScrollBarSkin).
class CExtPaintManager::CExtScrollBarSkin
{
public:
    enum
    {
        LOCKED = 0x1 // InitScrollBarSkin leaves the prepared copy as it is
    };
    CExtScrollBarSkin() : m_dwFlags(0) {}
    virtual ~CExtScrollBarSkin() {}
    void Empty()
    {
        m_bmpSource.Empty();
        m_bmpPrepared.Empty();
    }
    CExtBitmap m_bmpSource;
    CExtBitmapCache m_bmpPrepared;
    DWORD m_dwFlags;
};

// The owner of the current theme (one global object, g_PaintManager).
class CExtPaintManager::CExtPaintManagerAutoPtr : public CExtPmSynchronizeSink
{
public:
    CExtPaintManagerAutoPtr();
    virtual ~CExtPaintManagerAutoPtr();

    virtual LPSTREAM CreateSynchronizationStream(HGLOBAL hGlobal = NULL) override;
    virtual void ApplySynchronizationStream(LPSTREAM pStream) override;
    virtual bool SerializeState(CArchive& ar, bool bThrow = false);

    CExtPaintManager* GetPaintManager();
    CExtPaintManager* operator->() { return GetPaintManager(); }
    bool IsInstalled() const { return m_pPaintManager != NULL; }
    // Counts the changes of what the themes paint: each installation and each
    // relayed system change. Windows that keep a picture of a theme's drawing
    // draw it again when the count has moved on.
    LONG GetChangeStamp() const { return m_nChangeStamp; }
    bool InstallPaintManager(CExtPaintManager* pPaintManager);
    bool InstallPaintManagerClass(CRuntimeClass* pClass);
    void RegisterBridge(CExtPmBridge* pBridge, bool bAddTail = true);
    void UnregisterBridge(CExtPmBridge* pBridge);
    int GetBridgeCount();
    int GetWheelScrollLines();
    bool IsNotificationSourceWnd(HWND hWnd);
    void OnSysColorChange(HWND hWnd);
    void OnSettingChange(HWND hWnd, WPARAM wParam, LPARAM lParam);
    void OnDisplayChange(HWND hWnd, int nBPP, int cx, int cy);
    void OnThemeChanged(HWND hWnd, WPARAM wParam, LPARAM lParam);
    bool LoadState(LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile, HKEY hKeyRoot = HKEY_CURRENT_USER,
                   bool bThrow = false);
    bool SaveState(LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile, HKEY hKeyRoot = HKEY_CURRENT_USER,
                   bool bThrow = false);

    // Visual-style detection (also run at the start of every InitFonts).
    void InitUserExApi();
    // Sets the flags of an OS version (GetVersionEx's record) and gives its name.
    static CString SetOsFlags(const OSVERSIONINFOA& ovi, BYTE& nFlagsA, BYTE& nFlagsB);
    // Reads the DPI values of a device context.
    void ReadDpi(HDC hDC);
    // Horizontal and vertical DPI; the mean is their truncated average.
    void SetDpi(int nDpiX, int nDpiY);

    bool IsWin95() const { return (m_nOsFlagsA & 0x04) != 0; }
    bool IsWinNT() const { return (m_nOsFlagsA & 0x20) != 0; }
    bool IsWinNT4() const { return (m_nOsFlagsA & 0x40) != 0; }
    bool IsWin2000OrLater() const { return (m_nOsFlagsB & 0x04) != 0; }
    bool IsWinXPOrLater() const { return (m_nOsFlagsB & 0x08) != 0; }
    bool IsWinVistaOrLater() const { return (m_nOsFlagsB & 0x20) != 0; }
    bool IsWin7OrLater() const { return (m_nOsFlagsB & 0x80) != 0; }
    bool IsLayeredWindowsUsable() const { return (m_nLayeredFlags & 1) != 0; }
    bool HasTaskbandColors() const { return (m_nTaskbandFlags & 1) != 0; }

    CExtPaintManager* m_pPaintManager;
    CList<CExtPmBridge*, CExtPmBridge*> m_listBridges;
    // The one theme serves every UI thread (the CAN monitor frames run their
    // own): the lock guards the theme pointer, its installation and the
    // listener list. A replaced theme is kept until the owner goes, since
    // another thread may still be painting with it.
    CRITICAL_SECTION m_csLock;
    CList<CExtPaintManager*, CExtPaintManager*> m_listRetired;
    // A copy of the listener list. A listener is called only while it is still
    // listed (BeginBridgeCall true), and it does not leave the list (its own
    // thread unregistering it) while another thread is inside its call.
    void SnapshotBridges(CList<CExtPmBridge*, CExtPmBridge*>& list);
    bool BeginBridgeCall(CExtPmBridge* pBridge);
    void EndBridgeCall(CExtPmBridge* pBridge);
    struct BridgeCall_t
    {
        CExtPmBridge* pBridge;
        DWORD dwThread;
    };
    CArray<BridgeCall_t, const BridgeCall_t&> m_arrBridgeCalls;
    BYTE m_nWheelFlags;
    int m_nWheelLines;
    CString m_strOsVersion;
    OSVERSIONINFOA m_osVerData;
    BYTE m_nOsFlagsA, m_nOsFlagsB;
    int m_nDpiX, m_nDpiY, m_nDpiXY;
    BYTE m_nDpiFlags;
    LONG m_nInstallLock;
    DWORD m_dwInstallThread = 0; // the thread whose installation holds m_nInstallLock
    UINT m_nMsgPaintManagerChanged;
    BYTE m_nTaskbandFlags;
    COLORREF m_clrTaskband[7];
    CExtUxTheme m_UxTheme;
    CExtDWM m_DWM;
    int m_nVisualStyleLevel;
    BYTE m_nAutoNotifyFlags;
    HMODULE m_hMsImg32;
    FARPROC m_pfnGradientFill, m_pfnAlphaBlend, m_pfnAlphaDIBBlend, m_pfnTransparentBlt, m_pfnTransparentDIBits;
    HMODULE m_hUser32;
    FARPROC m_pfnAnimateWindow, m_pfnSetLayeredWindowAttributes, m_pfnUpdateLayeredWindow, m_pfnPrintWindow;
    BYTE m_nLayeredFlags;
    // Toolkit scroll bars over the non-client scroll bars of standard
    // controls: bit 3 of the DPI flags (cleared before Windows 2000).
    bool IsNcScrollBarsEnabled() const { return (m_nDpiFlags & 0x08) != 0; }

private:
    // Installs the theme (the default one for NULL); with bOnlyIfNone only
    // while no theme is installed.
    bool Install(CExtPaintManager* pPaintManager, bool bOnlyIfNone);
    void NoteChange() { ::InterlockedIncrement(&m_nChangeStamp); }
    volatile LONG m_nChangeStamp = 0;
};

extern CExtPaintManager::CExtPaintManagerAutoPtr g_PaintManager;

// A progress bar (PaintProgressBar): the filled fraction is position / range;
// in endless (marquee) mode the fraction places a block of the length times
// numerator / denominator instead.
struct CExtPaintManager::ProgressPaintData_t
{
    enum e_flags_t
    {
        HORIZONTAL = 0x01,
        SMOOTH = 0x02,
        BORDER = 0x04 // the border and its track
    };
    int Pos; // relative to the lower bound
    int Range;
    RECT BarRect;
    BYTE Flags;
    CObject* Source;
    LPARAM LParam;
    BYTE Endless; // bit 0: endless mode
    int EndlessNum, EndlessDen;
    ProgressPaintData_t(CObject* pSource, const RECT& rc, int nPos, int nRange, bool bHorz, bool bSmooth, bool bBorder,
                        bool bEndless = false, int nEndlessNum = 1, int nEndlessDen = 3)
        : Pos(nPos), Range(nRange), BarRect(rc),
          Flags((BYTE)((bHorz ? HORIZONTAL : 0) | (bSmooth ? SMOOTH : 0) | (bBorder ? BORDER : 0))), Source(pSource),
          LParam(0), Endless(bEndless ? 1 : 0), EndlessNum(nEndlessNum), EndlessDen(nEndlessDen)
    {}
    bool Has(BYTE nFlag) const { return (Flags & nFlag) != 0; }
    bool IsHorizontal() const { return Has(HORIZONTAL); }
    bool IsEndless() const { return (Endless & 1) != 0; }
    // The part of the length that position / range fills, or in endless
    // mode the block's offset and length; a range of 0 or less fills nothing.
    void CalcFill(int nLength, int& nOffset, int& nFill) const;
};

// A bar's window frame around its client area (PaintDockBarClientArea).
struct CExtPaintManager::GripperPaintData_t
{
    enum e_flags_t
    {
        FOCUS = 0x01,
        FLOATING = 0x02,
        RESIZABLE = 0x04,
        RESIZABLE_DOCKED = 0x08
    };
    CObject* Source; // the bar, or the floating mini frame
    LPARAM LParam;
    RECT WindowRect; // window coordinates
    RECT ClientRect; // window coordinates
    BYTE Flags;
    GripperPaintData_t(CObject* pSource, const RECT& rcWindow, const RECT& rcClient, bool bFocus, bool bFloating,
                       bool bResizable, bool bResizableDocked)
        : Source(pSource), LParam(0), WindowRect(rcWindow), ClientRect(rcClient),
          Flags((BYTE)((bFocus ? FOCUS : 0) | (bFloating ? FLOATING : 0) | (bResizable ? RESIZABLE : 0)
                       | (bResizableDocked ? RESIZABLE_DOCKED : 0)))
    {}
    bool Has(BYTE nFlag) const { return (Flags & nFlag) != 0; }
};

// The size of a menu's caption band (CalcCaptionTextSize).
struct CExtPaintManager::CaptionTextSizeData_t
{
    SIZE Size; // out
    HDC DC;
    LPCTSTR Text; // may be null
    CObject* Source;
    LPARAM LParam;
    CaptionTextSizeData_t(HDC hDC, LPCTSTR lpszText, CObject* pSource, LPARAM lParam = 0)
        : Size{0, 0}, DC(hDC), Text(lpszText), Source(pSource), LParam(lParam)
    {}
};

// The resize strip at the bottom of a resizable popup menu
// (PaintMenuResizeGripArea).
struct CExtPaintManager::MenuResizeGripPaintData_t
{
    CDC* DC;
    RECT Rect; // the strip
    CObject* Source; // the popup menu
    LPARAM LParam;
    MenuResizeGripPaintData_t(CDC* pDC, const RECT& rc, CObject* pSource, LPARAM lParam = 0)
        : DC(pDC), Rect(rc), Source(pSource), LParam(lParam)
    {}
};

// A bar's caption or gripper (PaintGripper).
struct CExtPaintManager::BarCaptionPaintData_t
{
    enum e_flags_t
    {
        ACTIVE = 0x01,
        FLOATING_CAPTION = 0x02,
        SIDE_GRIPPER = 0x04,
        RESIZABLE = 0x08
    };
    enum e_flags2_t
    {
        BKGND_PAINTED_A = 0x01,
        BKGND_PAINTED = 0x02,
        RTL = 0x04,
        FLASH_HIGHLIGHT = 0x08
    };
    CObject* Source; // the bar (a mini frame passes the bar it hosts)
    LPARAM LParam;
    RECT CaptionRect;
    RECT TextRect; // the caption less the caption buttons
    BYTE Flags;
    LPCTSTR Text; // never null
    BYTE Flags2;
    COLORREF FlashTextColor;
    COLORREF FlashBkColor;
    BarCaptionPaintData_t(CObject* pSource, const RECT& rcCaption, const RECT& rcText, bool bActive,
                          bool bFloatingCaption, bool bSideGripper, bool bResizable, LPCTSTR lpszText, bool bRTL)
        : Source(pSource), LParam(0), CaptionRect(rcCaption), TextRect(rcText),
          Flags((BYTE)((bActive ? ACTIVE : 0) | (bFloatingCaption ? FLOATING_CAPTION : 0)
                       | (bSideGripper ? SIDE_GRIPPER : 0) | (bResizable ? RESIZABLE : 0))),
          Text(lpszText != NULL ? lpszText : _T("")), Flags2((BYTE)(bRTL ? RTL : 0)), FlashTextColor((COLORREF)-1),
          FlashBkColor((COLORREF)-1)
    {}
    bool Has(BYTE nFlag) const { return (Flags & nFlag) != 0; }
    bool Has2(BYTE nFlag) const { return (Flags2 & nFlag) != 0; }
};

// The borders a bar draws around itself (PaintControlBarBorders).
struct CExtPaintManager::ControlBarBordersPaintData_t
{
    enum e_kind_t
    {
        DOCK_BAR = 0,
        CONTROL_BAR = 1,
        STATUS_PANE = 2
    };
    CObject* Bar;
    LPARAM LParam;
    UINT Kind;
    DWORD Style; // CBRS_ border bits
    RECT Rect;
    ControlBarBordersPaintData_t(CObject* pBar, UINT nKind, DWORD dwStyle, const RECT& rc)
        : Bar(pBar), LParam(0), Kind(nKind), Style(dwStyle), Rect(rc)
    {}
};

// A caption button of a control bar (PaintNcAreaButton).
struct CExtPaintManager::NcAreaButtonPaintData_t
{
    enum e_flags_t
    {
        HOVER = 0x01,
        PUSHED = 0x02,
        ENABLED = 0x04,
        BAR_RESIZABLE = 0x08,
        BAR_ACTIVE = 0x10,
        BAR_FLOATING = 0x20
    };
    CObject* source; // the caption button
    LPARAM sourceParam;
    RECT rect;
    int glyph; // index into the caption glyph table (1 close, 3 options)
    BYTE flags;
    NcAreaButtonPaintData_t(CObject* pSource, const RECT& rc, int nGlyph, bool bHover, bool bPushed, bool bEnabled,
                            bool bBarResizable, bool bBarActive, bool bBarFloating)
        : source(pSource), sourceParam(0), rect(rc), glyph(nGlyph),
          flags((BYTE)((bHover ? HOVER : 0) | (bPushed ? PUSHED : 0) | (bEnabled ? ENABLED : 0)
                       | (bBarResizable ? BAR_RESIZABLE : 0) | (bBarActive ? BAR_ACTIVE : 0)
                       | (bBarFloating ? BAR_FLOATING : 0)))
    {}
    bool Has(BYTE nFlag) const { return (flags & nFlag) != 0; }
};

// One popup menu item as the menu hands it to the theme's item painters.
struct CExtPaintManager::MenuItemPaintData_t
{
    enum e_flags_t
    {
        POPUP = 0x01,
        SELECTED = 0x02,
        CHECKED = 0x04,
        RADIO = 0x08,
        INDETERMINATE = 0x10,
        ENABLED = 0x20,
        RARELY_USED = 0x40,
        RARELY_USED_PREV = 0x80
    };
    enum e_flags2_t
    {
        RARELY_USED_NEXT = 0x01,
        BKGND_PAINTED = 0x02,
        LARGE_ARROW = 0x04,
        SPLIT = 0x08,
        ICON_LAYOUT_A = 0x10,
        ICON_LAYOUT_B = 0x20,
        LARGE_ITEM = 0x40
    };
    CObject* Source;
    LPARAM LParam;
    RECT ItemRect;
    RECT RowRect;
    int IconColumnWidth;
    LPCTSTR Text;
    LPCTSTR AccelText;
    LPCTSTR DescriptionText;
    CExtCmdIcon* Icon;
    UINT SysCmdId;
    HFONT Font;
    BYTE Flags;
    BYTE Flags2;
    RECT InPlaceRect;
    CString InPlaceText;
    BYTE SplitFlags; // bit 0: the sub-menu part is the tracked part
    COLORREF CustomBkColor;
    COLORREF CustomTextColor;

    MenuItemPaintData_t();
    MenuItemPaintData_t(CObject* pSource, const RECT& rcItem, const RECT& rcRow, int nIconColumnWidth, LPCTSTR lpszText,
                        LPCTSTR lpszAccelText, CExtCmdIcon* pIcon, bool bPopup, bool bSelected, bool bChecked,
                        bool bRadio, bool bIndeterminate, bool bEnabled, bool bRarelyUsed, bool bRarelyUsedPrev,
                        bool bRarelyUsedNext, UINT nSysCmdId, HFONT hFont);
    bool Has(BYTE nFlag) const { return (Flags & nFlag) != 0; }
    bool Has2(BYTE nFlag) const { return (Flags2 & nFlag) != 0; }
    // The icon when there is one that is not empty.
    CExtCmdIcon* GetIcon() const;
};

// A push button or any button-like item (PaintPushButton and its parts).
struct CExtPaintManager::PushButtonPaintData_t
{
    CObject* source;
    LPARAM sourceParam;
    RECT rect;    // the whole button, drop-down part included
    LPCTSTR text; // never null
    CExtCmdIcon* icon;
    HFONT font;       // null: the theme's fonts
    UINT sysCmdGlyph; // caption glyph painted when there is no icon
    int textAlign;    // bits 0-1: 0 left, 1 centre, 2 right; 4 top, 8 centre, 16 bottom
    int iconAlign;
    RECT faceMargins;
    RECT iconMargins;
    RECT textMargins;
    int focusMode; // 0 around the text, 1 around the content even without text
    // first byte
    bool horizontal : 1;
    bool flat : 1;
    bool hover : 1;
    bool pushed : 1;
    bool checked : 1;
    bool indeterminate : 1;
    bool enabled : 1;
    bool drawBorder : 1;
    // second byte
    bool focused : 1;
    bool defaultButton : 1;
    bool dropDown : 1;
    bool transparentBackground : 1;
    bool splitDropDown : 1;
    bool noDropDownArrow : 1;
    bool dropDownPushed : 1;
    bool : 0;
    // third byte
    bool : 1;
    bool multiLine : 1;
    COLORREF textColorDisabled, textColorNormal, textColorHover, textColorPressed;
    COLORREF iconEffectColor;
    COLORREF backgroundColor;
    UINT drawTextFlags;
    // fourth byte
    bool flatDisabledText : 1;
    bool rightToLeft : 1;
    bool rtlReading : 1;

    PushButtonPaintData_t(CObject* pSource, bool bHorizontal, const RECT& rc, LPCTSTR lpszText, CExtCmdIcon* pIcon,
                          bool bFlat, bool bHover, bool bPushed, bool bIndeterminate, bool bEnabled, bool bDrawBorder,
                          bool bFocused, bool bDefaultButton, int nTextAlign, HFONT hFont = NULL,
                          bool bDropDown = false, UINT nSysCmdGlyph = 0, bool bTransparentBackground = false);
    bool IsRightToLeft() const;
    // Drops the states a disabled button does not show; false when the
    // rectangle is empty and nothing is to be drawn.
    bool PrepareStates();
};

// A check box or radio button (PaintCheckButton, PaintRadioButton).
struct CExtPaintManager::CheckRadioPaintData_t
{
    // Box state: check state (0 unchecked, 1 checked, 2 indeterminate) plus 3 x
    // the look (0 normal, 1 pressed, 2 hot, 3 disabled).
    int boxState;
    CObject* source;
    LPARAM sourceParam;
    RECT rect;
    LPCTSTR text; // never null
    HFONT font;
    int textAlign;
    RECT textMargins;
    bool boxAtRight : 1;
    bool multiLine : 1;
    bool hover : 1;
    bool pushed : 1;
    bool enabled : 1;
    bool focused : 1;
    bool transparentBackground : 1;
    COLORREF textColorDisabled, textColorNormal, textColorHover, textColorPressed, backgroundColor;
    RECT boxRect; // written by the painter: where the box went

    CheckRadioPaintData_t(CObject* pSource, int nBoxState, bool bBoxAtRight, bool bMultiLine, const RECT& rc,
                          LPCTSTR lpszText, bool bHover, bool bPushed, bool bEnabled, bool bFocused, int nTextAlign,
                          HFONT hFont = NULL, bool bTransparentBackground = false);
};

// The frame of an edit-like control (PaintEditFrame).
struct CExtPaintManager::ControlFramePaintData_t
{
    enum e_flags_t
    {
        FRAME = 0x01,
        HOVER = 0x02,
        ENABLED = 0x04,
        FOCUSED = 0x08,
        READ_ONLY = 0x10
    };
    CObject* Source;
    LPARAM LParam;
    RECT Rect;
    BYTE Flags;
    ControlFramePaintData_t(CObject* pSource, const RECT& rc, bool bFrame, bool bHover, bool bEnabled, bool bFocused,
                            bool bReadOnly)
        : Source(pSource), LParam(0), Rect(rc),
          Flags((BYTE)((bFrame ? FRAME : 0) | (bHover ? HOVER : 0) | (bEnabled ? ENABLED : 0) | (bFocused ? FOCUSED : 0)
                       | (bReadOnly ? READ_ONLY : 0)))
    {}
    bool Has(BYTE nFlag) const { return (Flags & nFlag) != 0; }
};

// A drop-down combo box face (PaintComboBox).
struct CExtPaintManager::ComboButtonPaintData_t
{
    enum e_flags_t
    {
        HOVER = 0x01,
        PUSHED = 0x02,
        ENABLED = 0x04
    };
    enum e_options_t
    {
        NO_OUTER_FRAME = 0x01,
        BUTTON_AT_LEFT = 0x02
    };
    CObject* Source;
    LPARAM LParam;
    RECT Rect;
    BYTE Flags;
    COLORREF ColorIdle, ColorOuter, ColorOuterHot; // -1: the theme's
    BYTE Options;
    ComboButtonPaintData_t(CObject* pSource, const RECT& rc, bool bHover, bool bPushed, bool bEnabled,
                           bool bButtonAtLeft)
        : Source(pSource), LParam(0), Rect(rc),
          Flags((BYTE)((bHover ? HOVER : 0) | (bPushed ? PUSHED : 0) | (bEnabled ? ENABLED : 0))),
          ColorIdle((COLORREF)-1), ColorOuter((COLORREF)-1), ColorOuterHot((COLORREF)-1),
          Options((BYTE)(bButtonAtLeft ? BUTTON_AT_LEFT : 0))
    {}
    bool Has(BYTE nFlag) const { return (Flags & nFlag) != 0; }
    bool HasOption(BYTE nOption) const { return (Options & nOption) != 0; }
};

// An in-place edit or combo picture with its text (PaintControlFrameEx).
struct CExtPaintManager::ControlFrameExPaintData_t
{
    enum e_flags_t
    {
        IS_COMBO_BOX = 0x01,
        HOVER = 0x02,
        PUSHED = 0x04,
        ENABLED = 0x08
    };
    CObject* Source;
    LPARAM LParam;
    UINT DrawTextFlags;
    CString Text;
    RECT Rect;     // the control
    RECT ItemRect; // the text area
    BYTE Flags;
    ControlFrameExPaintData_t(CObject* pSource, UINT nDrawTextFlags, LPCTSTR lpszText, const RECT& rc,
                              const RECT& rcItem, bool bIsComboBox, bool bHover, bool bPushed, bool bEnabled)
        : Source(pSource), LParam(0), DrawTextFlags(nDrawTextFlags), Text(lpszText != NULL ? lpszText : _T("")),
          Rect(rc), ItemRect(rcItem), Flags((BYTE)((bIsComboBox ? IS_COMBO_BOX : 0) | (bHover ? HOVER : 0)
                                                   | (bPushed ? PUSHED : 0) | (bEnabled ? ENABLED : 0)))
    {}
    bool Has(BYTE nFlag) const { return (Flags & nFlag) != 0; }
};

// One column item of a header control (PaintHeaderItem); the header lays out the parts.
struct CExtPaintManager::HeaderItemPaintData_t
{
    CDC* DC;
    RECT ItemRect, ContentRect, IconRect, TextRect, SortArrowRect, ButtonRect, ButtonIconRect;
    bool Sorted, Ascending;
    int ColumnIndex, ColumnCount;
    const CExtCmdIcon& Icon;
    const CExtCmdIcon& ButtonIcon;
    bool Hover, Pressed, ButtonPart;
    LPCTSTR Text; // may be null
    CObject* Source;
    UINT DrawTextFlags;
    LPARAM LParam;
    HeaderItemPaintData_t(CDC* pDC, const RECT& rcItem, const RECT& rcContent, const RECT& rcIcon, const RECT& rcText,
                          const RECT& rcSortArrow, const RECT& rcButton, const RECT& rcButtonIcon, bool bSorted,
                          bool bAscending, int nColumn, int nColumnCount, const CExtCmdIcon& icon,
                          const CExtCmdIcon& iconButton, bool bHover, bool bPressed, bool bButtonPart, LPCTSTR lpszText,
                          CObject* pSource, UINT nDrawTextFlags)
        : DC(pDC), ItemRect(rcItem), ContentRect(rcContent), IconRect(rcIcon), TextRect(rcText),
          SortArrowRect(rcSortArrow), ButtonRect(rcButton), ButtonIconRect(rcButtonIcon), Sorted(bSorted),
          Ascending(bAscending), ColumnIndex(nColumn), ColumnCount(nColumnCount), Icon(icon), ButtonIcon(iconButton),
          Hover(bHover), Pressed(bPressed), ButtonPart(bButtonPart), Text(lpszText), Source(pSource),
          DrawTextFlags(nDrawTextFlags), LParam(0)
    {}
};

// The object that paints itself into a popup menu right now (a push button
// with its drop-down menu open), else null; themes read it.
extern CObject* g_pExtObjectPaintedIntoMenu;

// Free mark painters (shadow colour: the colour inverted, nearest colour of the DC).
void PaintCheckMark(CDC& dc, int x, int y, COLORREF clr);
void PaintRadioDot(CDC& dc, int x, int y, COLORREF clr);
void PaintIndeterminateMark(CDC& dc, int x, int y, COLORREF clr);
void PaintDottedLineH(CDC& dc, int xFrom, int xTo, int y, COLORREF clr);
void PaintDottedLineV(CDC& dc, int x, int yFrom, int yTo, COLORREF clr);
void Draw3dRectNoCorners(CDC& dc, int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
void Draw3dRectNoCorners(CDC& dc, const RECT& rc, COLORREF clrTopLeft, COLORREF clrBottomRight);
