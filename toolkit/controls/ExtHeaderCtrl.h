// Themed column header: painting, hit testing, column resizing with minimum
// and maximum widths, reordering by drag, item buttons and tips, and sort
// arrows from the sort order it holds.
#pragma once

#include <afxcmn.h>
#include <afxtempl.h>

#include <vector>

#include "toolkit/controls/ExtContentExpandWnd.h"
#include "toolkit/controls/ExtListCtrlDataSortOrder.h"
#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtPmBridge.h"

class CExtPopupMenuTipWnd;

class CExtHeaderCtrl : public CHeaderCtrl, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtHeaderCtrl)
public:
    struct EXTENDED_ITEM_DATA
    {
        CExtCmdIcon m_iconItem;
        CExtCmdIcon m_iconButton;
        CString m_strTipTextItem;
        CString m_strTipTextButton;
        int m_nExtentMin;
        int m_nExtentMax;
        bool m_bDisableDnd;
        EXTENDED_ITEM_DATA() : m_nExtentMin(0), m_nExtentMax(32767), m_bDisableDnd(false) {}
        virtual ~EXTENDED_ITEM_DATA() {}
        bool CanBeResized() const { return m_nExtentMin < m_nExtentMax; }
    };
    enum
    {
        TRACK_ON_BUTTON = 0x01,
        TRACK_ON_DIVIDER = 0x02,
        TRACK_CANCELLING = 0x04
    };
    static UINT g_nMsgHeaderButtonClick;

    CExtHeaderCtrl();
    ~CExtHeaderCtrl() override;


    // The shared tip window, or null with tip shape 0.
    virtual CExtPopupMenuTipWnd* GetTipWnd();
    virtual void ShowItemTip(CExtPopupMenuTipWnd* pTip, const RECT& rcScreen, LPCTSTR lpszText);
    using CHeaderCtrl::HitTest;
    virtual int HitTest(POINT ptClient, bool* pbOnButton, bool* pbOnDivider, bool bSkipHidden);
    virtual void PaintBackground(CDC& dc, const RECT& rc);
    virtual CSize CalcItemBestSize(int nItem);
    virtual void CalcItemLayout(int nItem, const RECT& rcItem, RECT& rcContent, RECT& rcIcon, RECT& rcText,
                                RECT& rcSortArrow, RECT& rcButton, RECT& rcButtonIcon, bool* pbSorted,
                                int* pnAscending);
    virtual void PaintItem(CDC& dc, const HDITEM& hdi, int nItem, const RECT& rcItem, bool bDragImage);
    virtual void NotifyItemClick(int nItem, int nMouseButton);
    virtual void NotifyButtonClick(int nItem);
    virtual void NotifyDividerDblClick(int nItem);
    virtual void CancelTracking();
    virtual bool UpdateCursor(int xScreen = -32767, int yScreen = -32767);
    virtual bool IsDragEnabled(int nItem) const;
    virtual CSize GetDragThreshold() const { return CSize(3, 3); }
    virtual int DropTargetFromPoint(int x, int y);
    // xStart, yStart: the press point in screen coordinates.
    virtual void DoDragItem(int nItem, int xStart, int yStart, bool bNotify);
    virtual void MoveItemBefore(int nItem, int nBeforeItem);
    virtual bool PaintDraggedItem(CDC& dc, const RECT& rc);
    virtual void GetSortOrder(CExtListCtrlDataSortOrder& order) const { order = m_sortOrder; }
    virtual void SetSortOrder(const CExtListCtrlDataSortOrder& order);
    virtual EXTENDED_ITEM_DATA& GetItemExtendedData(int nItem);
    virtual int GetItemWidth(int nItem) const;
    virtual void SetItemWidth(int nItem, int nWidth, bool bRedraw = true);

    int OrderOfItem(int nItem) const;
    int ItemAtOrder(int nOrder) const;
    const CExtListCtrlDataSortOrder& SortOrder() const { return m_sortOrder; }
    int GetHoverItem() const { return m_nHoverItem; }
    int GetPressedItem() const { return m_nPressedItem; }
    BYTE GetTrackFlags() const { return m_nTrackFlags; }
    bool IsDragging() const { return m_bDragging; }

    void OnPaintManagerChanged(CExtPaintManager* pPM) override;

    // The state in its fixed order; the settings are public, the tracking state is the header's own.
    bool m_bShowTipsOverHeader;

protected:
    CExtListCtrlDataSortOrder m_sortOrder;

public:
    int m_nDividerHalfExtent; // width of the divider zone at each item edge

protected:
    CArray<EXTENDED_ITEM_DATA*, EXTENDED_ITEM_DATA*> m_arrExtendedData;

public:
    int m_nAdvancedTipStyle; // 0: no tips, else the tip shape

protected:
    POINT m_ptPressed;
    int m_nHoverItem, m_nHoverOrder, m_nPressedItem, m_nPressedOrder, m_nWidthAtPress;
    BYTE m_nTrackFlags;
    HCURSOR m_hCursorNormal, m_hCursorDivider, m_hCursorDividerHidden, m_hCursorDrag, m_hCursorNoDrop;
    // A column drag's state: its flag and its two windows (picture and drop marker) live
    // as long as the header, which closes them when it is destroyed during a drag.
    bool m_bDragging;
    CExtContentExpandWnd m_wndDragPicture, m_wndDropMarker;

    void ResetTracking();
    void HideItemTip();
    void SendHeaderNotify(UINT nCode, int nItem, int nButton = 0);
    void RemoveAllExtendedData();
    void SyncExtendedData();
    // The header's order array; false without items or on failure.
    bool ReadOrderArray(std::vector<int>& order) const;
    bool IsItemResizing() const { return (m_nTrackFlags & TRACK_ON_DIVIDER) != 0 && m_nPressedItem >= 0; }
    LRESULT OnHitTestMessage(HDHITTESTINFO* pInfo);
    void OnMouseMoveImpl(UINT nFlags, CPoint point);
    void OnLButtonDownImpl(CPoint point);
    void OnLButtonUpImpl(CPoint point);
    void PaintAll(CDC& dc, const RECT& rcClient);

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};
