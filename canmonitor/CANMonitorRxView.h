// The receive monitor's view: an owner-data report list over the receive
// store, its display, controller, reception, filter, trigger, settings, CSV
// and find commands; the find dialog and the options sheet.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxcview.h>
#include "canmonitor/CANMonitorRxMessageListe.h"
#include "canmonitor/CANMonitorRxFindDlg.h"
#include "canmonitor/CANRxChangeHighlight.h"
#include "toolkit/controls/ExtHeaderCtrl.h"

class CCANMonitorRxDoc;
class CCANMonitorRxDocOptions;

// The receive list's header: paints and behaves as the platform's header;
// of the toolkit header it keeps the per-item tips, shown while the pointer
// rests on an item.
class CExtHeaderCtrlCANMonitorRxView : public CExtHeaderCtrl
{
public:
    CExtHeaderCtrlCANMonitorRxView();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ShowTipAt(CPoint ptClient);

    int m_nTipItem; // the item whose tip shows, -1: none
    CRect m_rcTip;  // its rectangle (screen)
};

class CCANMonitorRxView : public CListView
{
    DECLARE_DYNCREATE(CCANMonitorRxView)

public:
    CCANMonitorRxView();
    ~CCANMonitorRxView() override;

    CCANMonitorRxDoc* GetDocument() const;
    // The frame: the controller has started.
    void OnControllerStarted();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CCANMonitorRxMessageListe* GetStore() const;
    void BuildColumns();
    // After a display switch that changed something: columns and rows anew.
    void Redisplay(BOOL bChanged);
    // The larger of the caption's and the content's width (not kept).
    void FitColumn(int nColumn);
    void SetHeaderTips();
    void ShowColumnsMenu();
    // The column's width in the list becomes its current width (columns 0 to 4).
    void StoreColumnWidth(int nColumn);
    // Mouse messages of the header: divider drags and double clicks keep the
    // new width, a right click opens the columns menu. TRUE: handled.
    BOOL PreTranslateHeaderMessage(MSG* pMsg);
    void UpdateItemCount();
    // The header's order into pOrder (five columns shown).
    void SaveOrder(int* pOrder);
    void Search();
    void StopController();
    void OpenOptions(int nPage);
    BOOL CanSearch();

    CCANMonitorRxFindDlg m_dlgFind;
    CCANMonitorRxDocOptions* m_pOptionsSheet;
    CExtHeaderCtrlCANMonitorRxView m_wndHeader;
    CImageList m_imageList;
    CFont m_font;
    BOOL m_bFirstUpdate;
    int m_nColumnWidthScroll[5];
    int m_nColumnWidthScrollDefault[5];
    int m_nColumnWidthOverwrite[5];
    int m_nColumnWidthOverwriteDefault[5];
    int m_nColumnOrderScroll[5];
    int m_nColumnOrderOverwrite[5];
    int m_nScrollTopRow;
    CCANRxChangeHighlight m_arrCustomDraw;

public:
    // The overwrite list's rows record their texts anew, without highlight.
    void ForgetChangeMarks() { m_arrCustomDraw.RemoveAll(); }
    _STRUCT_CANRX_SEARCH m_Search;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnFindItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHeaderItemDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnScroll();
    afx_msg void OnOverwrite();
    afx_msg void OnUpdateScroll(CCmdUI* pCmdUI);
    afx_msg void OnUpdateOverwrite(CCmdUI* pCmdUI);
    afx_msg void OnRelative();
    afx_msg void OnUpdateRelative(CCmdUI* pCmdUI);
    afx_msg void OnIDHex();
    afx_msg void OnUpdateIDHex(CCmdUI* pCmdUI);
    afx_msg void OnDataHex();
    afx_msg void OnUpdateDataHex(CCmdUI* pCmdUI);
    afx_msg void OnColumn(UINT nID);
    afx_msg void OnUpdateColumn(CCmdUI* pCmdUI);
    afx_msg void OnResetColumns();
    afx_msg void OnAutoWidth();
    afx_msg void OnFont();
    afx_msg void OnStart();
    afx_msg void OnStop();
    afx_msg void OnUpdateStart(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStop(CCmdUI* pCmdUI);
    afx_msg void OnPause();
    afx_msg void OnUpdatePause(CCmdUI* pCmdUI);
    afx_msg void OnClear();
    afx_msg void OnFilter();
    afx_msg void OnUpdateFilter(CCmdUI* pCmdUI);
    afx_msg void OnTrigger();
    afx_msg void OnUpdateTrigger(CCmdUI* pCmdUI);
    afx_msg void OnSettings();
    afx_msg void OnCSV();
    afx_msg void OnUpdateCSV(CCmdUI* pCmdUI);
    afx_msg void OnFind();
    afx_msg void OnFindNext();
    afx_msg void OnFindPrevious();
    afx_msg void OnUpdateFind(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
