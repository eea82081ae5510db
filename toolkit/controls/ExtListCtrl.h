// Themed report list: its header is a CExtHeaderCtrl, it paints through a
// memory DC, sorts its rows by header clicks (several columns with Shift),
// fits columns on a divider double-click, adds dialog keys and keeps its
// column state in an archive or the registry.
#pragma once

#include <afxcmn.h>

#include "toolkit/controls/ExtHeaderCtrl.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/core/ExtPmBridge.h"

// Extends CListCtrl with a header object held by value, so that wrapper lives and dies with the
// list object. Messages come in through WindowProc for those sent to the list itself and through
// OnChildNotify for those its parent hands back. The sorting, sizing and column-state operations
// are virtual, so a derived list can replace a single step, such as the comparison of two rows.
class CExtListCtrl : public CListCtrl, public CExtPmBridge, public CExtHookSpy
{
    // Creation through the runtime class uses the default constructor, so that constructor has to
    // stay.
    DECLARE_DYNCREATE(CExtListCtrl)
public:
    CExtListCtrl();
    ~CExtListCtrl() override;

    // These four flags are one-bit fields: no pointer or non-const reference can be bound to them,
    // so callers assign them directly.
    bool m_bSortEnabled : 1;
    bool m_bSortEnabledMultiple : 1;
    bool m_bColumnAutoSizingByData : 1;
    bool m_bColumnAutoSizingByHeader : 1;

    virtual bool EnsureHeaderSubclassed();
    virtual CExtHeaderCtrl& QueryHeaderCtrl();
    virtual bool IsSortOrderValid(const CExtListCtrlDataSortOrder& order);
    virtual int CompareItems(const CExtListCtrlDataSortOrder& order, int nRow1, int nRow2);
    virtual void SwapItems(int nRow1, int nRow2);
    virtual bool SortItems(const CExtListCtrlDataSortOrder& order, int nFirst = 0, int nLast = -1);
    virtual void AutoSizeColumn(int nColumn, bool bToContent, bool bToHeader);
    // A CArchive knows whether it is storing or loading, so this one method can serve both
    // directions.
    virtual void SerializeColumnState(CArchive& ar, bool bWidths = true, bool bOrder = true, bool bSortOrder = true,
                                      bool bViewMode = true);
    virtual bool LoadColumnState(LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile,
                                 HKEY hKeyRoot = HKEY_CURRENT_USER, bool bWidths = true, bool bOrder = true,
                                 bool bSortOrder = true, bool bViewMode = true);
    virtual bool SaveColumnState(LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile,
                                 HKEY hKeyRoot = HKEY_CURRENT_USER, bool bWidths = true, bool bOrder = true,
                                 bool bSortOrder = true, bool bViewMode = true);

    // Hides the CListCtrl method of the same name, which returns a pointer. Going through
    // QueryHeaderCtrl honours an override, but a call made through a CListCtrl pointer still
    // reaches the base version.
    CExtHeaderCtrl& GetHeaderCtrl() { return QueryHeaderCtrl(); }
    int GetColumnWidthChecked(int nColumn) const;
    void SetColumnWidthChecked(int nColumn, int nWidth);
    int GetFocusedItem() const;
    bool IsLabelEditingOff() const { return m_bLabelEditingOff; }
    void SetLabelEditingOff(bool bOff) { m_bLabelEditingOff = bOff; }
    int GetColumnCount() const;

    void OnPaintManagerChanged(CExtPaintManager* pPM) override;

protected:
    CExtHeaderCtrl m_wndHeader;
    bool m_bLabelEditingOff;

    void OnHeaderItemClick(int nColumn, int nButton);
    void HandleDialogKey(UINT nKey);
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // MFC calls this before the parent handles the notification; returning TRUE ends the handling
    // here.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
