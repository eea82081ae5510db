// A tool-bar button with a small slider or scroll bar after its icon and text:
// a track with optional arrows at its ends, a thumb and page areas. The value
// lives in the button; it sends no command when the value changes, its owner
// reads the position.
#pragma once

#include "toolkit/toolbars/ExtToolControlBar.h"

class CExtBarSliderButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarSliderButton)
public:
    // Part indices of the geometry.
    enum e_part_t
    {
        PART_CONTENT = 0,
        PART_TRACK = 1,
        PART_CHANNEL = 2,
        PART_PAGE_BACK = 3,
        PART_PAGE_FORWARD = 4,
        PART_ARROW_BACK = 5,
        PART_ARROW_FORWARD = 6,
        PART_THUMB = 7,
        PART_COUNT = 8
    };
    enum
    {
        ID_TIMER_STEP = 401,
        STEP_PERIOD = 50
    };

    CExtBarSliderButton(CExtToolControlBar* pBar = NULL, UINT nCmdID = 0, UINT nStyle = 0, UINT nScrollTotalRange = 0,
                        UINT nScrollPos = 0, UINT nScrollPageSize = 0, int nArrowExtentHorz = 0,
                        int nArrowExtentVert = 0, int nTrackExtentHorz = 50, int nTrackExtentVert = 50);

    virtual UINT GetScrollTotalRange() const { return m_nScrollTotalRange; }
    virtual UINT SetScrollTotalRange(UINT nVal);
    virtual UINT GetScrollPos() const { return m_nScrollPos; }
    virtual UINT SetScrollPos(UINT nVal);
    virtual UINT GetScrollPageSize() const { return m_nScrollPageSize; }
    virtual UINT SetScrollPageSize(UINT nVal);
    virtual int GetArrowExtentHorz() const { return m_nArrowExtentHorz; }
    virtual int SetArrowExtentHorz(int nVal);
    virtual int GetArrowExtentVert() const { return m_nArrowExtentVert; }
    virtual int SetArrowExtentVert(int nVal);
    virtual int GetTrackExtentHorz() const { return m_nTrackExtentHorz; }
    virtual int SetTrackExtentHorz(int nVal);
    virtual int GetTrackExtentVert() const { return m_nTrackExtentVert; }
    virtual int SetTrackExtentVert(int nVal);
    virtual void RecalcGeometry();
    virtual void PaintPart(CDC& dc, int nPart, bool bHorz);

    // 0 when the page covers the total; the total without arrows; else total - page.
    UINT GetScrollRange() const;
    CRect GetPartRect(int nPart) const;
    int GetHotPart() const { return m_nHotPart; }

    bool IsSeparatedDropDown() const override { return false; }
    void SetSeparatedDropDown(bool) override {}
    bool IsAutoChangeCmdID() const override { return false; }
    void SetAutoChangeCmdID(bool) override {}
    void CtrlSet(CWnd*, bool) override {}
    void SetRect(const RECT& rc) override;
    void SetMenu(HMENU, bool, bool) override {}
    HMENU GetMenu() const override { return NULL; }
    bool CanTrackMenu() const override { return false; }
    bool IsAbleToTrackMenu(bool) const override { return false; }
    bool GetMenuPopupFlag() const override { return false; }
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    void PaintCompound(CDC& dc, bool bParentChain, bool bChildren, bool bUnused) override;
    UINT TrackButtonMenu(int, int, bool, bool) override { return (UINT)-1; }
    void OnHover(CPoint point, bool bEnter, bool* pbHandled = NULL) override;
    void OnClick(CPoint point, bool bDown) override;
    void OnDeliverCmd() override;
    bool OnSetCursor(CPoint) override { return false; }

protected:
    bool IsGeometryHorz() const;
    // The tracking loop of a press on a page area, an arrow or the thumb.
    void TrackPress(CPoint point);

    UINT m_nScrollTotalRange;
    UINT m_nScrollPos;
    UINT m_nScrollPageSize;
    int m_nArrowExtentHorz;
    int m_nArrowExtentVert;
    int m_nTrackExtentHorz;
    int m_nTrackExtentVert;
    CRect m_arrPartRects[PART_COUNT];
    int m_nPressedPart;
    int m_nHotPart;
};
