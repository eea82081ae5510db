// The transmit monitor's view: the transmit list as an editable table with a
// send button per row; sends entries once or repeatedly and starts and stops
// the tester's CAN controller.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxcview.h>
#include "widgets/ListCtrlEx.h"

class CCANMonitorTxDoc;
struct _STRUCT_CANCONTROLLER_SETCONFIG;

// Fills the controller configuration of a start order from the open receive
// monitor (installed by the application; NULL or FALSE: all zero).
extern BOOL (*g_pfnCANMonitorGetRxConfiguration)(BYTE* pConfig2059);

// Posts a controller order to the model's window in a pool block; FALSE when
// there is no model or no block.
BOOL CANMonitorPostControllerOrder(const _STRUCT_CANCONTROLLER_SETCONFIG& block);
// The same in two steps: a pool block for an order (NULL when there is no
// model or no block), then the filled block posted.
_STRUCT_CANCONTROLLER_SETCONFIG* CANMonitorControllerBlock();
void CANMonitorPostControllerBlock(_STRUCT_CANCONTROLLER_SETCONFIG* pBlock);

// The view's own list stays empty under the child list that covers it.
class CCANMonitorTxView : public CListView
{
    DECLARE_DYNCREATE(CCANMonitorTxView)

public:
    CCANMonitorTxView();
    ~CCANMonitorTxView() override;

    CCANMonitorTxDoc* GetDocument() const;

    void EnableSendButtons(BOOL bEnable);
    void SetRowImage(int nRow, int nImage);
    void SetButtonPressed(int nRow, BOOL bPressed);
    void RefreshRowImages();
    void RefreshButtons();
    // The child list that shows the entries.
    CListCtrlEx& GetListCtrlEx() { return m_ListCtrl; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void SetupColumns();
    // Column order and widths kept in the registry between sessions.
    void LoadColumns();
    void SaveColumns();
    void Redisplay(BOOL bChanged);
    void FillList();
    BOOL IsEditRefused(int nRow, int nCol);
    LRESULT EndEdit(int nRow, int nCol, LPSTR pszText, int cchText);
    void Changed();

    CListCtrlEx m_ListCtrl;
    CImageList m_ImageList;
    CFont m_Font;
    BOOL m_bColumnsPending;
    int m_nDefaultWidth[11];

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnNewMessage();
    afx_msg void OnDeleteMessage();
    afx_msg void OnUpdateDeleteMessage(CCmdUI* pCmdUI);
    afx_msg void OnStartController();
    afx_msg void OnStopController();
    afx_msg void OnUpdateStartController(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStopController(CCmdUI* pCmdUI);
    afx_msg void OnCANIDHex();
    afx_msg void OnDataHex();
    afx_msg void OnUpdateCANIDHex(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDataHex(CCmdUI* pCmdUI);
    afx_msg void OnResetColumns();
    afx_msg void OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAutoColumnWidth();
    afx_msg void OnFont();
    afx_msg void OnColumn(UINT nID);
    afx_msg void OnUpdateColumn(CCmdUI* pCmdUI);
    afx_msg LRESULT OnButtonClicked(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoveItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
