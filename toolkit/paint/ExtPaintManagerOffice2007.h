// The skinned themes: Office 2007 (first, second and third release in blue,
// silver and black) and Office 2010. Each variant is data: the skin bitmaps
// its constructor loads from the program's resources, their paddings and the
// colours that go with them; the painters of the family read that record.
#pragma once

#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerScrollBar.h"

// The theme the skinned family builds on.
typedef CExtPaintManagerOffice2003 CExtPaintManagerOffice2007Base;

class CExtPaintManagerOffice2007_Impl : public CExtPaintManagerOffice2007Base
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_Impl)
public:
    CExtPaintManagerOffice2007_Impl();
    virtual ~CExtPaintManagerOffice2007_Impl();

    virtual bool IsUsingOsThemeColors() const override;
    virtual const CExtAnimationParameters* GetAnimationParameters(int nKind, CObject* pHelper, const void* p1 = NULL,
                                                                  LPARAM lParam = 0) const override;
    virtual void InitTranslatedColors() override;
    // The skin's two base colours, whatever the system's visual style.
    virtual bool GetOsThemeBaseColor(COLORREF* pBase, COLORREF* pSecond) const override;
    // Shadows of menus and bars are not tinted.
    virtual COLORREF GetShadowTintColor() override;
    virtual COLORREF GetScrollBarSkinColor() override;
    // The skin's boxes are 13 by 13 pixels; radio buttons take the check box size.
    virtual SIZE GetCheckButtonBoxSize(CDC& dc, CheckRadioPaintData_t& data) const override;
    virtual SIZE GetRadioButtonBoxSize(CDC& dc, CheckRadioPaintData_t& data) const override;
    virtual double GetScrollBarSkinLightness() override;
    virtual const SCROLLBARSKINDATA* GetScrollBarSkin(bool bHorz, CObject* pBar, LPARAM lParam, bool bLight) override;
    virtual bool GetRibbonBitmapMetrics(int* pButtonHeightOuter, int* pButtonWidthOuter, int* pButtonWidth,
                                        int* pButtonHeight, int* pThumbWidth, int* pThumbHeight,
                                        CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data) override;
    // Bar visuals (ExtPaintDocking.cpp).
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                LPARAM lParam = 0) override;
    virtual void PaintGripper(CDC& dc, BarCaptionPaintData_t& data) override;
    virtual void PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data) override;

    // The skinned frame.
    virtual bool NcFrame_IsSkinned(const CObject* pFrame, LPARAM lParam = 0) const override;
    virtual HRGN NcFrame_GenerateSkinFrameRegion(const RECT& rcWnd, const CObject* pFrame,
                                                 LPARAM lParam = 0) const override;
    virtual int NcFrame_GetCaptionHeight(bool bActive, const CObject* pFrame, LPARAM lParam = 0) const override;
    virtual int NcFrame_GetFrameBorders(RECT& rcBorders, RECT& rcBordersWithCaption, const CObject* pFrame,
                                        LPARAM lParam = 0) const override;
    virtual void NcFrame_Paint(CDC& dc, const CExtCmdIcon* pIcon, LPCTSTR lpszText, UINT nDrawTextFlags,
                               const RECT& rcFrame, const RECT& rcClient, const RECT& rcIcon, const RECT& rcText,
                               const RECT& rcHelp, const RECT& rcMinimize, const RECT& rcMaximizeRestore,
                               const RECT& rcClose, bool bActive, bool bEnabled, bool bMaximized, int nStateHelp,
                               int nStateMinimize, int nStateMaximize, int nStateClose, const CObject* pFrame,
                               LPARAM lParam = 0) const override;
    virtual RECT NcFrame_GetHtRect(RECT& rc, UINT nHT, bool bScreen, bool bResizeH, bool bResizeV,
                                   const CExtCmdIcon* pIcon, const CObject* pFrame, const MINMAXINFO* pMMI = NULL,
                                   LPARAM lParam = 0) const override;
    virtual void NcFrame_CalcLayout(const CExtCmdIcon* pIcon, LPCTSTR lpszText, int nGap, RECT& rcIcon, RECT& rcText,
                                    RECT& rcHelp, RECT& rcMinimize, RECT& rcMaximizeRestore, RECT& rcClose,
                                    const CObject* pFrame, const MINMAXINFO* pMMI, LPARAM lParam = 0) const override;

    // Skinned controls.
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
    // The skin painter with the disabled text in grey unless the caller chose a colour.
    void PaintPushButtonGreyDisabled(CDC& dc, PushButtonPaintData_t& data);
    virtual void PaintCheckButtonBox(CDC& dc, CheckRadioPaintData_t& data) override;
    virtual void PaintRadioButtonBox(CDC& dc, CheckRadioPaintData_t& data) override;
    virtual void PaintComboBox(CDC& dc, ComboButtonPaintData_t& data) override;
    // The XP picture with the base button width and the XP push button.
    virtual void PaintControlFrameEx(CDC& dc, ControlFrameExPaintData_t& data) override;
    virtual int GetDropDownButtonWidth(CObject* pHelper = NULL, LPARAM lParam = 0) const override;
    virtual bool StatusBar_HidePaneBorders(CObject* pStatusBar, LPARAM lParam = 0) override;
    virtual bool StatusBar_PaintBkgnd(CDC& dc, const RECT& rc, CObject* pStatusBar, LPARAM lParam = 0) override;
    virtual bool StatusBar_PaintSeparator(CDC& dc, int nPane, const RECT& rcBefore, const RECT& rcAfter,
                                          CObject* pStatusBar, LPARAM lParam = 0) override;
    virtual void ExcludeRegionCorners(HRGN hRgn, const RECT& rc, bool bFlag = false, int nInset = 0) override;
    virtual bool StatusBar_PaintPaneContent(CDC& dc, int nPane, const RECT& rc, DWORD dwPaneStyle, HICON hIcon,
                                            LPCTSTR lpszText, UINT nDrawTextFlags, COLORREF clrText,
                                            CObject* pStatusBar, LPARAM lParam = 0) override;
    virtual bool PaintTipBkgnd(CDC& dc, const RECT& rc, bool bHighlighted, CObject* pTip = NULL,
                               LPARAM lParam = 0) override;
    virtual COLORREF GetTipTextColor(CObject* pTip, LPARAM lParam = 0) override;
    virtual bool PaintProgressBar(CDC& dc, ProgressPaintData_t& data) override;
    virtual void PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual bool PaintSliderThumb(CDC& dc, const RECT& rc, bool bHorz, bool bTicksBefore, bool bTicksAfter,
                                  bool bEnabled, bool bPressed, bool bFocused, bool bHover, CObject* pHelper,
                                  LPARAM lParam = 0) override;
    virtual bool PaintGroupBoxFrame(CDC& dc, const RECT& rc, COLORREF clr = (COLORREF)-1, CObject* pHelper = NULL,
                                    LPARAM lParam = 0) override;
    virtual void PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void PaintEditFrame(CDC& dc, ControlFramePaintData_t& data) override;

    // Backgrounds of dialogs and client areas.
    virtual bool PaintDialogBkgnd(bool bClient, CDC& dc, const RECT& rc, const RECT& rcExtra,
                                  LPARAM lParam = 0) override;
    virtual bool PaintDialogClientBkgnd(CDC& dc, CWnd* pWnd, LPARAM lParam = 0) override;

    // Popup menus (ExtPaintManagerOffice2007Menu.cpp).
    virtual void PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data) override;
    virtual RECT GetPopupMenuBorders(RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintDockingCaptionText(CDC& dc, const RECT& rc, LPCTSTR lpszText, CObject* pHelper,
                                         LPARAM lParam = 0) override;
    virtual void GetMenuResizeGripSize(int& nHeight, int& nWidth, CObject* pHelper = NULL,
                                       LPARAM lParam = 0) override;
    virtual void PaintMenuResizeGripArea(MenuResizeGripPaintData_t data) override;
    // The two-part item skin, the check frame skins, the skin's gutter colours.
    virtual bool PaintMenuItemSkin(CDC& dc, MenuItemPaintData_t& data, const RECT& rcItem) override;
    virtual bool PaintMenuItemCheckFrame(CDC& dc, MenuItemPaintData_t& data, const RECT& rc, int nKind) override;
    virtual void PaintMenuItemGutterLine(CDC& dc, MenuItemPaintData_t& data, const RECT& rcIconColumn,
                                         const RECT& rcRest) override;
    // The scroll arrow buttons (ExtPaintManagerMenuButtons.cpp).
    virtual bool IsMenuCombinedWithExcludeArea(CObject* pHelper = NULL) override;
    virtual void PaintMenuScrollArrowButton(CDC& dc, bool bHover, bool bPressed, bool bSecondArrow, const RECT& rc,
                                            CObject* pHelper, LPARAM lParam = 0) override;

    // Loads a skin bitmap resource and prepares it: 'K' key colour transparent,
    // 'P' premultiplied, 'F' marked premultiplied (stored so), 'G' grey; false
    // (and an empty bitmap) when the resource is missing or not an image.
    static bool LoadSkinBitmap(CExtBitmap& bmp, UINT nId, LPCSTR lpszPrep = "", COLORREF clrKey = RGB(255, 0, 255));
    // The number of skin bitmaps the constructor could not load (a theme with
    // missing artwork draws as its base theme where the pieces are missing).
    int GetMissingSkinCount() const { return m_nMissingSkins; }

    // ---- the skin record ----
    BYTE m_nSkinMenuFlags; // bit 0: skin every popup menu
    COLORREF m_clrScrollBarSkin;
    double m_dScrollBarSkinLightness;
    COLORREF m_clrFrameKey[2];          // active, inactive
    CExtBitmap m_bmpFrame[2];           // active, inactive
    RECT m_rcFramePadding[2];           // active, inactive
    int m_nCaptionHeight[2];            // active, inactive
    BYTE m_nDialogBkFlags;              // bit 0: dialog background from the frame
    COLORREF m_clrCaptionText[2];       // active, inactive; -1: no title
    CExtBitmap m_bmpCaptionButtonBk[4]; // hover, close hover, pressed, close pressed
    RECT m_rcCaptionButtonBkPadding;
    int m_nGlyphWidth, m_nGlyphHeight;
    CExtBitmap m_bmpGlyph[5]; // help, close, maximize, restore, minimize
    int m_nGlyphState[5];     // disabled, normal active, normal inactive, hover, pressed
    COLORREF m_clrOsThemeBase[2];
    COLORREF m_clrBarColors[5];
    COLORREF m_clrBarButtonGlyph[8];
    COLORREF m_clrClientBk[3];
    CExtBitmap m_bmpClientHeader;
    BYTE m_nClientBkFlags; // bit 0: header at the top
    COLORREF m_clrClientBkSolid;
    RECT m_rcStatusPadding;
    CExtBitmap m_bmpStatusMain, m_bmpStatusPane, m_bmpStatusSeparator;
    COLORREF m_clrStatusPaneText[2]; // disabled, normal
    CExtBitmap m_bmpCheckBox, m_bmpRadio;
    COLORREF m_clrMenuGutter[2];
    CExtBitmap m_bmpMenuItem[5]; // large main, large arrow, small main, small arrow, arrow glyph
    CExtBitmap m_bmpMenuCheckFrame[2];
    SIZE m_sizeMenuCheckFrame[2];
    int m_nMenuItemPartHeight[2];
    RECT m_rcMenuItemPadding[4];
    int m_nComboButtonWidth, m_nComboButtonHeight;
    RECT m_rcComboButtonPadding;
    CExtBitmap m_bmpComboButton;
    COLORREF m_clrComboFrame[4];            // normal, hover, pressed, disabled
    SCROLLBARSKINDATA* m_pScrollBarSkin[8]; // zoom left, top, right, bottom; horz 1, vert 1, horz 2, vert 2
    COLORREF m_clrHeaderGradient[2];
    int m_nPushButtonMetric[6];
    RECT m_rcPushButtonPadding[4];
    CExtBitmap m_bmpPushButton[6]; // strip 1, turned; strip 2, turned; strip 3, turned
    COLORREF m_clrMenuText;
    CExtBitmap m_bmpMenuBorder;
    RECT m_rcMenuBorderPadding, m_rcMenuBorders;
    RECT m_rcMenuResizePadding[2];
    CExtBitmap m_bmpMenuResize[4]; // strip, vertical-only strip, corner grip, grip dots
    COLORREF m_clrMenuCaptionText;
    CExtBitmap m_bmpMenuCaption;
    RECT m_rcMenuCaptionPadding;
    CExtBitmap m_bmpTipFrame;
    RECT m_rcTipFramePadding, m_rcTipMargins;
    COLORREF m_clrTipGradient[2];
    COLORREF m_clrTipText;
    BYTE m_nCornerCutFlags; // bit 0: cut corners
    RECT m_rcMenuBorderBandPadding;
    CExtBitmap m_bmpMenuBorderBand;
    CExtBitmap m_bmpSizeGrip;
    CExtBitmap m_bmpProgressBar[2], m_bmpProgressTrack[2]; // upright, turned by 270 degrees

    // One variant's skin set (the column of the variant tables).
    struct SkinSet;

protected:
    void LoadSkinSet(const SkinSet& set);
    bool Load(CExtBitmap& bmp, UINT nId, LPCSTR lpszPrep = "", COLORREF clrKey = RGB(255, 0, 255));
    bool IsSkinUsable() const { return !IsHighContrast(); }
    // A popup menu tracked (itself or through a parent menu) with the skin flag.
    static bool IsSkinTrackedMenu(CObject* pSource);
    // The resize strip (or its downwards-only form) or the corner grip of a
    // resizable popup menu; the size grip where that bitmap is empty.
    const CExtBitmap& GetMenuResizeBitmap(bool bVerticalOnly, bool bGrip) const;
    void DrawGlyph(CDC& dc, const CExtBitmap& bmp, int nRow, const RECT& rc) const;
    int m_nMissingSkins;
    // Installs a variant's colour table: pairs of (index, colour or a reference
    // to another entry or the skin base colour), index 0 ending it; then the
    // combo frame colours of the skin as 2011 and 2012.
    void InstallColorTable(const int (*pTable)[2]);
};

class CExtPaintManagerOffice2007_R1 : public CExtPaintManagerOffice2007_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_R1)
public:
    CExtPaintManagerOffice2007_R1();
    virtual UINT GetThemeNameStringId() const override;
    virtual void InitTranslatedColors() override;
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
};

class CExtPaintManagerOffice2007_R2_LunaBlue : public CExtPaintManagerOffice2007_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_R2_LunaBlue)
public:
    CExtPaintManagerOffice2007_R2_LunaBlue();
    virtual UINT GetThemeNameStringId() const override;
    virtual void InitTranslatedColors() override;
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
};

class CExtPaintManagerOffice2007_R2_Obsidian : public CExtPaintManagerOffice2007_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_R2_Obsidian)
public:
    CExtPaintManagerOffice2007_R2_Obsidian();
    virtual UINT GetThemeNameStringId() const override;
    virtual void InitTranslatedColors() override;
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
    virtual COLORREF GetControlTextColor(CDC* pDC, bool bEnabled, bool bFocused, bool bHover, bool bPushed,
                                         CObject* pControl, LPARAM lParam = 0) override;
};

class CExtPaintManagerOffice2007_R2_Silver : public CExtPaintManagerOffice2007_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_R2_Silver)
public:
    CExtPaintManagerOffice2007_R2_Silver();
    virtual UINT GetThemeNameStringId() const override;
    virtual void InitTranslatedColors() override;
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
};

class CExtPaintManagerOffice2007_R3_LunaBlue : public CExtPaintManagerOffice2007_R2_LunaBlue
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_R3_LunaBlue)
public:
    virtual UINT GetThemeNameStringId() const override;
};

class CExtPaintManagerOffice2007_R3_Obsidian : public CExtPaintManagerOffice2007_R2_Obsidian
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_R3_Obsidian)
public:
    virtual UINT GetThemeNameStringId() const override;
};

class CExtPaintManagerOffice2007_R3_Silver : public CExtPaintManagerOffice2007_R2_Silver
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_R3_Silver)
public:
    virtual UINT GetThemeNameStringId() const override;
};

class CExtPaintManagerOffice2007_Blue : public CExtPaintManagerOffice2007_R3_LunaBlue
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_Blue)
};

class CExtPaintManagerOffice2007_Black : public CExtPaintManagerOffice2007_R3_Obsidian
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_Black)
};

class CExtPaintManagerOffice2007_Silver : public CExtPaintManagerOffice2007_R3_Silver
{
    DECLARE_SERIAL(CExtPaintManagerOffice2007_Silver)
};

class CExtPaintManagerOffice2010_Impl : public CExtPaintManagerOffice2007_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2010_Impl)
public:
    CExtPaintManagerOffice2010_Impl();
    virtual void PaintPushButtonMdiRight(CDC& dc, PushButtonPaintData_t& data) override;
    virtual bool PaintDialogClientBkgnd(CDC& dc, CWnd* pWnd, LPARAM lParam = 0) override;
    CExtBitmap m_bmpIcons[3]; // not loaded: nothing draws them
};

class CExtPaintManagerOffice2010_R1 : public CExtPaintManagerOffice2010_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2010_R1)
public:
    CExtPaintManagerOffice2010_R1();
    virtual UINT GetThemeNameStringId() const override;
    virtual void InitTranslatedColors() override;
};

class CExtPaintManagerOffice2010_R2_Blue : public CExtPaintManagerOffice2010_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2010_R2_Blue)
public:
    CExtPaintManagerOffice2010_R2_Blue();
    virtual UINT GetThemeNameStringId() const override;
    virtual void InitTranslatedColors() override;
};

class CExtPaintManagerOffice2010_R2_Silver : public CExtPaintManagerOffice2010_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2010_R2_Silver)
public:
    CExtPaintManagerOffice2010_R2_Silver();
    virtual UINT GetThemeNameStringId() const override;
    virtual void InitTranslatedColors() override;
};

class CExtPaintManagerOffice2010_R2_Black : public CExtPaintManagerOffice2010_Impl
{
    DECLARE_SERIAL(CExtPaintManagerOffice2010_R2_Black)
public:
    CExtPaintManagerOffice2010_R2_Black();
    virtual UINT GetThemeNameStringId() const override;
    virtual void InitTranslatedColors() override;
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
    virtual COLORREF GetControlTextColor(CDC* pDC, bool bEnabled, bool bFocused, bool bHover, bool bPushed,
                                         CObject* pControl, LPARAM lParam = 0) override;
};

// The creatable skinned themes, in the order of their display names (for
// lists of themes and tests); nCount receives the number.
CRuntimeClass* const* ExtGetSkinnedThemeClasses(int& nCount);
