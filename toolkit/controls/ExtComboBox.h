// The toolkit's combo boxes: CExtComboBoxBase keeps a record per list item
// (cells with colours, an enabled flag), paints and measures owner-drawn
// items in the theme, completes typed text, skips disabled items, shows an
// auto-complete list while typing and takes over the drop-down list window;
// CExtComboBox paints the combo's face in the current theme.
#pragma once

#include <afxcmn.h>
#include <afxtempl.h>

#include "toolkit/controls/ExtEdit.h"
#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/core/ExtPmBridge.h"

class CExtComboBoxBase;

// The edit part of a combo box.
class CExtComboEditCtrlHook : public CExtEditBase
{
    DECLARE_DYNCREATE(CExtComboEditCtrlHook)
public:
    COLORREF GetBkColor() const override;
    COLORREF GetTextColor() const override;
    virtual CExtComboBoxBase* GetComboBox() const;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The drop-down list window of a combo box ("combolbox"), subclassed.
class CExtComboBoxPopupListBox : public CWnd
{
public:
    CExtComboBoxPopupListBox();
    HWND m_hWndCB;
    CExtComboBoxBase* m_pCB;
    BYTE m_nFlags; // bit 0: the first print capture is still to come; bit 1: list of a simple combo
    RECT m_rcSaved;
    bool HasLiveCombo() const;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    bool OnKeyDown(UINT nKey);
};

// The auto-complete list shown under the combo while the user types.
class CExtComboBoxFilterPopupListBox : public CListBox
{
public:
    struct LB_ITEM
    {
        void* m_pComboItem; // the CExtComboBoxBase::LB_ITEM it stands for
        LB_ITEM() : m_pComboItem(NULL) {}
    };
    explicit CExtComboBoxFilterPopupListBox(CExtComboBoxBase* pCB = NULL);
    ~CExtComboBoxFilterPopupListBox() override;
    HWND m_hWndCB;
    CExtComboBoxBase* m_pCB;
    BYTE m_nResizeFlags; // bit 0 width, bit 1 height
    POINT m_ptLast;
    HCURSOR m_hCursorSizeWE, m_hCursorSizeNS, m_hCursorSizeNWSE;
    CArray<LB_ITEM*, LB_ITEM*> m_arrItems;

    void DrawItem(LPDRAWITEMSTRUCT pDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT pMIS) override;
    virtual bool OnPopupMouseMove(CPoint point);
    virtual bool OnPopupMouseClick(CPoint point, bool bDown, int nButton);
    UINT HitTestPopup(CPoint ptClient) const;
    bool HasLiveCombo() const;
    void* ItemRecord(int nIndex) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RemoveAllRecords();
};

class CExtComboBoxBase : public CComboBox, public CExtHookSpy, public CExtAnimationSingleton
{
    DECLARE_DYNCREATE(CExtComboBoxBase)
public:
    struct LB_ITEM
    {
        struct CELL
        {
            DWORD m_dwReserved;
            COLORREF m_clrText, m_clrBack;
            CString m_strText;
            explicit CELL(LPCTSTR lpszText = NULL)
                : m_dwReserved(0), m_clrText((COLORREF)-1), m_clrBack((COLORREF)-1),
                  m_strText(lpszText != NULL ? lpszText : _T(""))
            {}
        };
        DWORD m_dwFlags; // bit 0: enabled
        CArray<CELL*, CELL*> m_arrCells;
        LB_ITEM() : m_dwFlags(1) {}
        ~LB_ITEM();
        bool IsEnabled() const { return (m_dwFlags & 1) != 0; }
        void Enable(bool bEnable) { m_dwFlags = bEnable ? (m_dwFlags | 1) : (m_dwFlags & ~1u); }
        int GetCellCount() const { return (int)m_arrCells.GetSize(); }
        CELL* GetCell(int n) const { return (n >= 0 && n < GetCellCount()) ? m_arrCells[n] : NULL; }
        CELL* AddCell(LPCTSTR lpszText);
    };
    enum e_options_t
    {
        ECBO_AUTO_COMPLETE = 0x01,
        ECBO_AUTO_COMPLETE_CASE = 0x02,
        ECBO_AUTO_COMPLETE_LIST = 0x04,
        ECBO_EDIT_CONTEXT_MENU = 0x08,
        ECBO_NOTIFY_PROGRAMMATIC = 0x10,
        ECBO_INITIALIZED = 0x20,
        ECBO_COMPLETE_NEXT = 0x40,
    };
    enum
    {
        MSG_CHECK_SELECTION = WM_USER + 123,
        MSG_COMPLETE = WM_USER + 124
    };

    CExtComboBoxBase();
    ~CExtComboBoxBase() override;

    BYTE m_nOptions;
    CExtComboEditCtrlHook m_wndEdit;
    HWND m_hWndPopupList;
    CExtComboBoxPopupListBox* m_pPopupList;
    CString m_strSavedText;
    COLORREF m_clrBackground, m_clrBrush;
    CBrush m_brushBackground;
    COLORREF m_clrText;
    CToolTipCtrl m_wndToolTip;
    CMap<long, long, long, long> m_mapColumnWidths;
    CArray<LB_ITEM*, LB_ITEM*> m_arrItems;
    CExtComboBoxFilterPopupListBox* m_pAutoCompleteList;
    int m_nAutoCompleteWidth, m_nAutoCompleteHeight;

    // Option setters.
    void SetAutoComplete(bool bOn) { SetOption(ECBO_AUTO_COMPLETE, bOn); }
    void SetAutoCompleteCaseSensitive(bool bOn) { SetOption(ECBO_AUTO_COMPLETE_CASE, bOn); }
    void SetAutoCompleteList(bool bOn) { SetOption(ECBO_AUTO_COMPLETE_LIST, bOn); }
    void SetEditContextMenu(bool bOn) { SetOption(ECBO_EDIT_CONTEXT_MENU, bOn); }
    void SetNotifyProgrammatic(bool bOn) { SetOption(ECBO_NOTIFY_PROGRAMMATIC, bOn); }

    // Item records.
    LB_ITEM* GetItemRecord(int n) const { return (n >= 0 && n < m_arrItems.GetSize()) ? m_arrItems[n] : NULL; }
    int FindItemRecord(const void* pRecord) const;
    bool IsItemSelectable(int n) const;
    bool EnableItem(int n, bool bEnable);
    bool SetColumnWidth(int nColumn, int nWidth);
    int AddCell(int nItem, LPCTSTR lpszText, COLORREF clrText = (COLORREF)-1, COLORREF clrBack = (COLORREF)-1);
    void SetBkColor(COLORREF clr)
    {
        m_clrBackground = clr;
        if (m_hWnd != NULL)
            Invalidate();
    }
    void SetTextColor(COLORREF clr)
    {
        m_clrText = clr;
        if (m_hWnd != NULL)
            Invalidate();
    }
    int FindSelectable(int nFrom, int nStep) const;

    virtual void PaintComboFace(bool, bool, CDC*) {}
    virtual CExtComboBoxPopupListBox* CreatePopupListBox();
    virtual CExtComboBoxPopupListBox* GetPopupListBox(HWND hWndList = NULL);
    virtual bool InitializeCombo();
    virtual int GetTipMaxWidth(LPCTSTR) const { return 250; }
    virtual void EnsureEditHooked();
    virtual CWnd* GetEditCtrl();
    virtual CExtComboBoxFilterPopupListBox* GetAutoCompletePopup();
    virtual void HideAutoCompleteList();
    virtual void OnAutoCompleteText(LPCTSTR lpszText);
    virtual void CommitAutoCompleteList();
    virtual void PreviewAutoCompleteList();
    virtual void SelectFromAutoCompleteList(bool bKeepEditSelection);
    virtual CSize GetPopupListMinSize() const { return CSize(40, 20); }
    virtual CSize GetPopupListMaxSize() const { return CSize(-1, -1); }
    virtual HFONT GetComboFont() const;
    virtual COLORREF GetBkColor() const { return m_clrBackground; }
    virtual COLORREF GetTextColor() const { return m_clrText; }
    virtual CSize GetItemMargins(int) const { return CSize(2, 0); }
    virtual CSize GetCellSpacing() const { return CSize(4, 0); }
    virtual int GetColumnWidth(int nColumn) const;
    virtual void PaintListItem(CDC& dc, const RECT& rcItem, CSize sizeMargins, UINT nState, const LB_ITEM* pItem);
    virtual void MeasureListItem(LPMEASUREITEMSTRUCT pMIS);
    virtual bool PreFilterPopupListMessage(LRESULT*, UINT, WPARAM, LPARAM) { return false; }
    virtual void PostFilterPopupListMessage(LRESULT, UINT, WPARAM, LPARAM) {}

    void ShowAutoCompleteList(LPCTSTR lpszText);
    bool IsAutoCompleteListVisible() const;
    void EnsureToolTip();
    void ActivateToolTip(bool bActivate);
    void SetToolTipText(LPCTSTR lpszText, bool bActivate = true);

    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT pDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT pMIS) override;
    int CompareItem(LPCOMPAREITEMSTRUCT pCIS) override;
    void DeleteItem(LPDELETEITEMSTRUCT) override {}
    bool OnSpySecondChance(MSG* pMsg) override;
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;
    HWND GetAnimationSiteWindow() const override { return GetSafeHwnd(); }

protected:
    void SetOption(BYTE nOption, bool bOn)
    {
        m_nOptions = (BYTE)(bOn ? (m_nOptions | nOption) : (m_nOptions & ~nOption));
    }
    void RemoveAllRecords();
    // The auto-complete list's entries that stand for pRecord (NULL: for any record) let go of it.
    void DropListReferences(const LB_ITEM* pRecord);
    void NotifyParent(UINT nCode);
    bool HasStrings() const { return (GetStyle() & CBS_HASSTRINGS) != 0; }
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT OnComplete(bool bReplace);
    bool OnClosedKeyDown(UINT nKey);
};

class CExtComboBox : public CExtComboBoxBase
{
    DECLARE_DYNCREATE(CExtComboBox)
public:
    CExtComboBox();
    ~CExtComboBox() override;
    void PaintComboFace(bool bDropped, bool bHover, CDC* pDC) override;
    // The toolkit's default parameters, whatever the theme.
    const CExtAnimationParameters* GetAnimationParameters(int) override { return &g_DefAnimationParameters; }
    int GetLastPaintedState() const { return m_nLastPaintedState; }
    bool IsHotLookShown() const { return (m_nStateFlags & 0x02) != 0; }

protected:
    BYTE m_nStateFlags; // bit 0: left button down; bit 1: hot look shown by the timer
    int m_nLastPaintedState;
    bool IsCursorInside() const;
    bool IsFocusInside() const;
    void OnTimerStep();
    // The background of a simple combo: the dialog's themed one, else the flat colour 1000.
    void PaintSimpleBackground(CDC& dc, const RECT& rcClient);
    // Captures the face just painted as the animation's end picture and
    // starts the animation from the start picture (an empty one takes the
    // end picture: nothing to animate from).
    void CaptureFaceForAnimation(CDC& dc, const RECT& rcClient);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
