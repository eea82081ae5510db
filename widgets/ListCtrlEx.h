// Report list control with an in-place editor per column (plain edit,
// numeric overwrite edit, masked edit, drop-down list or a cell button),
// check boxes drawn from its own images and reordering of rows by dragging.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

#include "toolkit/controls/ExtListCtrl.h"
#include "widgets/EditReplace.h"
#include "widgets/EditMasked.h"
#include "widgets/WidgetMessages.h"

class CListCtrlEx : public CExtListCtrl
{
public:
    // Editor kinds of InsertColumn.
    enum
    {
        EDITOR_KEINER = 0,
        EDITOR_EDIT = 1,
        EDITOR_REPLACE = 2,
        EDITOR_MASKED = 3,
        EDITOR_COMBO = 4,
        EDITOR_BUTTON = 5
    };
    // Control ids of the editors.
    enum
    {
        IDC_EDITOR_EDIT = 32835,
        IDC_EDITOR_REPLACE = 32836,
        IDC_EDITOR_MASKED = 32837,
        IDC_EDITOR_COMBO = 32838,
        IDC_EDITOR_BUTTON = 32839
    };
    // Item state bit of a row that is not edited and drawn grey.
    enum
    {
        LVIS_DISABLED = 0x80
    };
    // Item data of the empty row appended while a row is dragged.
    enum
    {
        DRAG_SENTINEL = 0x12345678
    };

    struct _STRUCT_COLUMN_SETTINGS
    {
        CEdit* pEdit;
        CEditReplace* pReplace;
        CEditMasked* pMasked;
        CComboBox* pCombo;
        CButton* pButton;
    };

    CListCtrlEx();
    ~CListCtrlEx() override;

    // The header in the platform's pointer form (the toolkit's header object
    // once the list is subclassed), as the program's lists use it.
    CHeaderCtrl* GetHeaderCtrl() const { return CListCtrl::GetHeaderCtrl(); }

    int InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat, int nWidth, int nSubItem, int nEditor);
    int InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1)
    {
        return InsertColumn(nCol, lpszHeading, nFormat, nWidth, nSubItem, EDITOR_KEINER);
    }
    BOOL DeleteColumn(int nCol);
    void SetEditorFont(CFont* pFont, BOOL bRedraw = TRUE);

    CEditReplace* GetColumnReplaceEdit(int nCol) const;
    CEditMasked* GetColumnMaskedEdit(int nCol) const;
    CComboBox* GetColumnComboBox(int nCol) const;
    CButton* GetColumnButton(int nCol) const;
    CEdit* GetColumnEdit(int nCol) const;
    int GetColumnSettingsCount() const { return (int)m_arrSpalten.GetSize(); }

    // Sets the column's replace editor to the width, range and value and
    // writes the text it then shows into the cell.
    BOOL SetColumnReplaceRange(int nItem, int nCol, DWORD dwValue, DWORD dwMin, DWORD dwMax);
    BOOL GetCellReplaceValue(int nItem, int nCol, DWORD& dwValue);
    BOOL SetMaskedEditText(int nItem, int nCol, LPCTSTR pszText);
    CEdit* EditCellEdit(int nItem, int nCol);
    CEditReplace* EditCellReplace(int nItem, int nCol);
    void BeginCellEdit(int nItem, int nCol);
    void HideEditors(BOOL bCancel);
    int GetEditItem() const { return m_nEditItem; }
    int GetEditColumn() const { return m_nEditSpalte; }

    void SetItemImage(int nItem, int nImage);
    void EnableCheckBoxes();
    BOOL IsCheckBoxesEnabled() const { return m_bCheckBoxen; }
    void SetCheck(int nItem, BOOL bChecked);
    BOOL GetCheck(int nItem) const;
    BOOL SetItemStateQuiet(int nItem, UINT nState, UINT nMask);
    int GetSelectedItem() const;
    void SelectItem(int nItem, BOOL bNotify);
    void SetItemMarked(int nItem, BOOL bMarked);
    BOOL IsItemMarked(int nItem) const;
    BOOL DeleteItem(int nItem);
    void DeleteAllItemsAndChecks();
    // Shows the sort arrow of a column in the header (-1: none).
    void SetSortMarker(int nCol, BOOL bAufsteigend);

    void SetDragEnabled(BOOL bEnabled) { m_bDragEnabled = bEnabled; }
    BOOL IsDragEnabled() const { return m_bDragEnabled; }
    void SetDragTextColumn(int nSubItem) { m_nDragTextSpalte = nSubItem; }
    int GetDragTextColumn() const { return m_nDragTextSpalte; }
    BOOL IsDragging() const { return m_bDragModus; }
    CImageList* CreateDragImage(int nItem);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateCheckBoxImages();

    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnComboEnde();
    afx_msg void OnEditKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsEditorSichtbar() const;
    void SchreibeZelle(int nItem, int nCol, LPCTSTR pszText);
    void SendeSelChange(UINT nID);
    void ZeichneButton(CDC* pDC, int nItem, int nSubItem);
    void DragAbbrechen();
    void EntferneSentinel();
    void VerschiebeMarken(int nVon, int nNach);
    BOOL ImScrollBereich(CPoint pt) const;

    BOOL m_bDragEnabled;
    int m_nFokusItem;
    BOOL m_bFokusVerlust;
    BOOL m_bCheckBoxen;
    int m_nDragTextSpalte;
    int m_nDragQuelle;
    int m_nDropZiel;
    int m_nLetztesHover;
    int m_nDropLinie;
    int m_nZeilenHoehe;
    BOOL m_bDragModus;
    CImageList m_CheckImages;
    UINT_PTR m_nDragTimer;
    CArray<_STRUCT_COLUMN_SETTINGS, const _STRUCT_COLUMN_SETTINGS&> m_arrSpalten;
    NMLVDISPINFO m_LabelEdit;
    int m_nEditSpalte;
    int m_nEditItem;
    CPoint m_ptLetzteNachricht;
    CFont m_EditorFont;
    BOOL m_bEigeneNotifications;
    int m_nHeaderHoehe;
    int m_nButtonItem;
    int m_nButtonSpalte;
    CArray<int, int> m_arrMarkiert;
};
