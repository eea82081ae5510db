// The Office 2003 look (with and without the system's theme colours) and the
// Visual Studio 2005 and 2008 looks built on it.
#pragma once

#include "toolkit/paint/ExtPaintManager.h"

class CExtPaintManagerOffice2003 : public CExtPaintManagerXP
{
    DECLARE_SERIAL(CExtPaintManagerOffice2003)
public:
    CExtPaintManagerOffice2003();
    virtual ~CExtPaintManagerOffice2003();
    virtual UINT GetThemeNameStringId() const override;
    virtual bool IsUsingOsThemeColors() const override;
    virtual COLORREF GetShadowTintColor() override;
    virtual COLORREF GetScrollBarSkinColor() override;
    virtual double GetScrollBarSkinLightness() override;
    virtual bool InitScrollBarSkin(CExtScrollBarSkin* pSkin) override;
    virtual void InitTranslatedColors() override;
    virtual void GetToolBarButtonOffset(SIZE& size, bool bHorz) const override;
    virtual bool IsDialogBkgndThemed(CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual bool PaintDialogBkgnd(bool bClient, CDC& dc, const RECT& rc, const RECT& rcExtra,
                                  LPARAM lParam = 0) override;
    virtual bool PaintDockerBkgndOrFill(bool bClient, CDC& dc, CWnd* pWnd, LPARAM lParam = 0) override;
    virtual void PaintDockerBkgnd(CDC& dc, CObject* pHelper, LPARAM lUnused, const RECT& rc) override;
    virtual void PaintControlBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    virtual void PaintControlBkgndIfTransparent(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    // Base and second colour of the system's colour scheme; either pointer
    // may be null. False when the theme does not use the system's colours.
    virtual bool GetOsThemeBaseColor(COLORREF* pBase, COLORREF* pSecond) const;
    // Bar gradient; colours -1: the theme's.
    virtual void PaintGradientBkgnd(CDC& dc, int nLeft, int nTop, int nRight, int nBottom, bool bVertical,
                                    CObject* pHelper = NULL, LPARAM lParam = 0, COLORREF clr1 = (COLORREF)-1,
                                    COLORREF clr2 = (COLORREF)-1);
    virtual void PaintEditFrame(CDC& dc, ControlFramePaintData_t& data) override;
    // Blended into the background behind it where it can be, else the XP face.
    virtual void PaintComboBox(CDC& dc, ComboButtonPaintData_t& data) override;
    // A status pane framed in colour 3014; other borders as XP.
    virtual void PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data) override;
    // Bar visuals (ExtPaintDocking.cpp): no deflation and no frame around a
    // docked bar, whose background and dotted gripper the gripper painter
    // draws; the content-expand button as the bar's rounded tail.
    virtual void AdjustControlBarClientRect(CObject* pBar, RECT& rc) override;
    virtual int GetToolBarGripperWidth(CObject* pBar) override;
    virtual bool IsToolBarRowBkgndNeeded(CObject* pToolBar) override;
    virtual int PaintToolBarExpandButton(CDC& dc, const RECT& rc, bool bHorz, bool bNoHiddenButtons, bool bEnabled,
                                         bool bPushed, bool bHover, CObject* pHelper, LPARAM lParam = 0,
                                         bool bTransparentBackground = false) override;
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                LPARAM lParam = 0) override;
    virtual void PaintGripper(CDC& dc, BarCaptionPaintData_t& data) override;
    virtual void PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data) override;
    // A triangle of 2 x 2 dots (3, 2 and 1 per column, 4 pixels apart).
    virtual void PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam = 0) override;
    // A vertical gradient of colour 2001, darker at the bottom.
    virtual void PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper = NULL, LPARAM lParam = 0) override;
    virtual void PaintToolBarBkgndGradient(CDC& dc, CObject* pBarPart, LPARAM lParam = 0) override;
    virtual void GetCornerRoundingSize(SIZE& size) const override;
    virtual bool IsExpandMenuCombinable() override;
    // The system's check-mark height, at least 18 outside high contrast.
    virtual int GetMenuCheckSize() override;
    virtual void PaintJoinedMenuBorder(CDC& dc, const RECT& rcArea, const RECT& rcMenu, int nSide,
                                       CObject* pHelper = NULL, LPARAM lParam = 0) override;
    // The expand item with its shaded badge and the dotted tear-off strip
    // (ExtPaintManagerMenuButtons.cpp).
    virtual void PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool bHover, CObject* pHelper,
                                     LPARAM lParam = 0) override;
    virtual void PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool bHover, bool bPressed, CObject* pHelper,
                                        LPARAM lParam = 0) override;
    // Colour index of the line along a bar's bottom or right edge (-1: none).
    int m_nIdxClrBarLine;

protected:
    // Whether a combo face may blend into the background behind it.
    bool IsComboBlendable(CDC& dc, const ComboButtonPaintData_t& data, bool bNeedEnabled);
    // The blended combo face up to its cleaned edit border (bSkinned: the
    // Office 2007 geometry). Returns the saved DC state to restore when done,
    // 0 when the background behind a combo could not be painted (nothing
    // drawn, the DC as it was).
    int BeginBlendedCombo(CDC& dc, ComboButtonPaintData_t& data, bool bSkinned, RECT& rcInner, RECT& rcButton);
    // The outermost ring of a disabled toolkit combo shows the background.
    void PaintDisabledComboRing(CDC& dc, ComboButtonPaintData_t& data);
    // The two-pixel separator line in colours 3011 and 3010, shortened at
    // each end by nShortV (a vertical line) or nShortH (a horizontal one);
    // false when the source or the colour depth wants the XP separator.
    bool PaintSeparatorLine(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                            LPARAM lParam, int nShortV, int nShortH);
    // A docked bar's dotted gripper with the bar's background behind it;
    // false when the XP gripper is to be drawn instead.
    bool PaintDottedGripper(CDC& dc, BarCaptionPaintData_t& data);
    // A tool bar's gradient face with its bar line (the caller clips it).
    void PaintBarFace(CDC& dc, const RECT& rcBar, bool bVertBar, CObject* pHelper, LPARAM lParam);
    // The rule of IsUsingOsThemeColors shared with the Studio looks.
    bool UsesOsColorsOffice2003() const;
    // Colours 3027 to 3038 and the button gradient indexes (3021 to 3026)
    // from the system scheme's base colour; shared with the Studio looks.
    void InstallOsButtonColors(COLORREF clrBase);
};

class CExtPaintManagerOffice2003NoThemes : public CExtPaintManagerOffice2003
{
    DECLARE_SERIAL(CExtPaintManagerOffice2003NoThemes)
public:
    CExtPaintManagerOffice2003NoThemes();
    virtual ~CExtPaintManagerOffice2003NoThemes();
    virtual UINT GetThemeNameStringId() const override;
    virtual bool IsUsingOsThemeColors() const override;
    virtual COLORREF GetScrollBarSkinColor() override;
    virtual double GetScrollBarSkinLightness() override;
};

class CExtPaintManagerStudio2005 : public CExtPaintManagerOffice2003
{
    DECLARE_SERIAL(CExtPaintManagerStudio2005)
public:
    CExtPaintManagerStudio2005();
    virtual ~CExtPaintManagerStudio2005();
    virtual UINT GetThemeNameStringId() const override;
    virtual COLORREF GetShadowTintColor() override;
    virtual COLORREF GetScrollBarSkinColor() override;
    virtual double GetScrollBarSkinLightness() override;
    virtual void InitTranslatedColors() override;
    virtual bool GetOsThemeBaseColor(COLORREF* pBase, COLORREF* pSecond) const override;
    virtual void PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data) override;
    // Bar visuals (ExtPaintDocking.cpp).
    virtual void PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                LPARAM lParam = 0) override;
    virtual void PaintGripper(CDC& dc, BarCaptionPaintData_t& data) override;
    virtual void PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data) override;
};

class CExtPaintManagerStudio2008 : public CExtPaintManagerStudio2005
{
    DECLARE_SERIAL(CExtPaintManagerStudio2008)
public:
    CExtPaintManagerStudio2008();
    virtual ~CExtPaintManagerStudio2008();
    virtual UINT GetThemeNameStringId() const override;
    virtual int GetOptionalMetric() const override;
    virtual bool IsMenuCombinedWithExcludeArea(CObject* pHelper = NULL) override;
    virtual void InitTranslatedColors() override;
    virtual void PaintPushButton(CDC& dc, PushButtonPaintData_t& data) override;
    // The selection box of a selected popup menu item, from the bitmap of the
    // system's look; the gutter lines in colours 5000 and 5001.
    virtual bool PaintMenuItemSelection(CDC& dc, MenuItemPaintData_t& data, const RECT& rcItem) override;
    virtual void PaintMenuItemGutterLine(CDC& dc, MenuItemPaintData_t& data, const RECT& rcIconColumn,
                                         const RECT& rcRest) override;
    // The selection bitmap the system's look picks (it may be empty).
    CExtBitmap* GetMenuSelectionBitmap();
    enum
    {
        STUDIO2008_BITMAP_COUNT = 6
    };
    // Bitmaps 30616, 30617, 30619, 30618 and 30620 (loaded when the theme is
    // built) and 30621 (loaded by every colour rebuild); empty when the
    // program has no such resources.
    CExtBitmap m_arrBitmaps[STUDIO2008_BITMAP_COUNT];
};
