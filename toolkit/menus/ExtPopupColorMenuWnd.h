// A popup menu that shows a grid of named colour cells, optionally with a
// "Default Color" button above and a "Custom Color ..." button below.
// Hovering previews a colour, a click or Enter chooses it.
#pragma once

#include "toolkit/core/ExtGlobals.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

class CExtPopupColorMenuWnd : public CExtPopupMenuWnd
{
    DECLARE_DYNCREATE(CExtPopupColorMenuWnd)
public:
    // One named colour (string id, colour, English name); the toolkit's colour tables hold these.
    typedef CExtColorTableEntry COLORREF_TABLE_ENTRY;

    // Codes of m_nCurrent besides cell indices.
    enum : int
    {
        IDX_NONE = -1,
        IDX_DEFAULT_BUTTON = -101,
        IDX_CUSTOM_BUTTON = -102
    };
    // option bits
    enum : BYTE
    {
        CMO_DEFAULT_BUTTON = 0x01,
        CMO_CUSTOM_BUTTON = 0x02
    };
    // What tracking ends with (the result variable of TrackPopupMenu).
    // A chosen cell is its colour with RESULT_COLOR_FLAG set: black stays
    // distinguishable from 0, which means that nothing was chosen.
    enum : UINT
    {
        RESULT_COLOR_FLAG = 0x01000000,
        RESULT_CUSTOM = (UINT)-2,
        RESULT_DEFAULT = (UINT)-3
    };

    CExtPopupColorMenuWnd();
    ~CExtPopupColorMenuWnd() override;

    virtual SIZE GetCellSize() const { return m_sizeCell; }
    virtual SIZE GetCellSpacing() const { return m_sizeCellSpacing; }
    virtual int GetColorCount() const { return (int)m_arrColors.GetSize(); }
    virtual int GetColumnCount() const { return m_nColumns; }
    virtual void SetColumnCount(int n) { m_nColumns = max(1, n); }
    virtual CSize GetGridSize() const;
    virtual COLORREF_TABLE_ENTRY* GetEntry(int nIndex) const;
    virtual COLORREF GetColor(int nIndex) const;
    virtual CString GetColorName(int nIndex) const;
    virtual int HitNavigation(int nCurrent, UINT nKey) const;
    virtual void RemoveAllColors();

    void AddColor(COLORREF_TABLE_ENTRY* pEntry) { m_arrColors.Add(pEntry); }
    int FindColor(COLORREF clr) const;
    int HitTestColor(CPoint ptClient) const;
    void NotifyColor(bool bFinal);
    CRect GetCellRect(int nIndex) const;
    // The colour a tracking result stands for: false for no choice and for the custom button.
    static bool ResultToColor(UINT nResult, COLORREF clrDefault, COLORREF& clr);

    // ---- popup menu operations ----
    int HitTest(const POINT&, bool* = NULL, bool* = NULL) override { return -1; }
    int GetItemTipStyle() const override { return g_nColorItemTipStyle; }
    void SyncItems() override;
    void PaintItems(CDC& dc) override;
    bool OnMouseMove(UINT message, int x, int y, bool* pPassOn) override;
    bool OnMouseClick(UINT message, int x, int y, bool* pPassOn) override;
    bool OnKeyDown(UINT nVK, UINT nRepeat, UINT nFlags, bool* pPassOn) override;
    bool IsSubMenuAllowed() override { return (m_dwTrackFlags & (TPMX_HELP_MODE | TPMX_HOSTED)) == 0; }
    bool CreateMenuWindow(HWND hWndOwner) override;
    void RecalcPlacement() override;
    bool OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, bool* pPassOn) override;
    BOOL TrackPopupMenu(DWORD nFlags, int x, int y, LPCRECT prcExclude = NULL, LPVOID pCookie = NULL,
                        PFN_PaintPopupOwnerArea pCbPaint = NULL, UINT* pResultCmdID = NULL,
                        bool bCookieIsObject = false) override;

    static UINT g_nMsgNotifyColorChanged, g_nMsgNotifyColorChangedFinally, g_nMsgNotifyCustColor;

    HWND m_hWndNotify;
    LPARAM m_lParamCookie;
    COLORREF* m_pClrResult;
    COLORREF m_clrDefault;
    COLORREF m_clrInitial;
    CString m_sBtnTextDefault;
    CString m_sBtnTextCustom;
    RECT m_rcDefaultButton, m_rcCustomButton;
    int m_nCurrent;
    int m_nInitialIndex;
    int m_nColumns;
    CTypedPtrArray<CPtrArray, COLORREF_TABLE_ENTRY*> m_arrColors;
    SIZE m_sizeCell;
    SIZE m_sizeCellSpacing;
    BYTE m_nColorOptions;
    bool m_bNotifying;

protected:
    // Ends tracking with the current cell or button (Enter or a click).
    void ChooseCurrent();
    int ButtonHeight(CDC& dc, const CString& sText, int* pWidth) const;
    CPoint GridOrigin() const;
    void PlaceButtons();
    bool IsOverSelf(CPoint ptClient);
};
