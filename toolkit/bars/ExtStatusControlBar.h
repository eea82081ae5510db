// The toolkit's status bar: the platform's status bar painted by the theme,
// with per-pane text flags, colours and tips, controls living in panes, and
// panes added and removed at run time with their texts and icons.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <afxext.h>

#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

class CExtStatusControlBar : public CStatusBar, public CExtPmBridge, public IExtPaintStatusBar
{
    DECLARE_DYNAMIC(CExtStatusControlBar)
public:
    struct _STATUSBAR_PANE_
    {
        UINT nID = 0;
        int cxText = 0;
        UINT nStyle = 0;
        UINT nFlags = 0;
        CString strText;
    };
    struct _STATUSBAR_PANE_CTRL_
    {
        HWND m_hWnd;
        UINT m_nID;
        bool m_bAutoDestroy;
    };
    struct _ED_
    {
        DWORD m_dwDrawTextFlags = 0;
        CString m_strTipText;
        int m_nKind = 0;
        COLORREF m_clrTextEnabled = (COLORREF)-1;
        COLORREF m_clrTextDisabled = (COLORREF)-1;
        COLORREF m_clrBack = (COLORREF)-1;
    };
    enum e_option_t
    {
        BORDER_PANE0 = 0x01,
        THEMED = 0x02,
        NO_PANE_BORDERS = 0x04,
        NO_DISABLED_TEXT = 0x08,
        NO_ICONS = 0x10
    };

    CExtStatusControlBar();
    ~CExtStatusControlBar() override;

    HWND GetBridgeWindow() const override { return m_hWnd; }
    bool PaintStatus_HidesDisabledText() const override { return (m_nOptions & NO_DISABLED_TEXT) != 0; }
    int PaintStatus_GetPaneCount() const override { return m_nCount; }
    int PaintStatus_GetPaneKind(int nIndex) const override { return GetPaneKind(nIndex); }
    RECT PaintStatus_GetPaneRect(int nIndex) const override { return GetPaneRect(nIndex); }
    bool PaintStatus_PaintsOwnBackground() const override { return (m_nOptions & THEMED) != 0; }
    int PaintStatus_GetControlPane(HWND hWnd) const override;

    bool SetIndicators(const UINT* lpIDArray, int nIDCount);
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void SetPaneWidth(int nIndex, int cxWidth);
    bool AddPane(UINT nID, int nIndex);
    bool RemovePane(UINT nID, bool bRefresh = true);
    bool AddPaneControl(CWnd* pWnd, UINT nID, bool bAutoDestroy);
    bool AddPaneControl(HWND hWnd, UINT nID, bool bAutoDestroy);
    bool RemovePaneControl(UINT nID);
    virtual void RemoveAllPaneControls();
    void SetNoPaneBorders(bool bSet = true);
    // No pane borders: option bit 2, or the theme hides them while it paints the bar.
    virtual bool HasNoPaneBorders() const;
    void SetPaneDrawTextFlags(int nIndex, DWORD dwFlags);
    DWORD GetPaneDrawTextFlags(int nIndex) const;
    void SetPaneTipText(int nIndex, LPCTSTR lpszText);
    CString GetPaneTipText(int nIndex) const;
    void SetPaneTextColor(int nIndex, bool bEnabled, COLORREF clr);
    virtual COLORREF GetPaneTextColor(int nIndex, bool bEnabled) const;
    void SetPaneBkColor(int nIndex, COLORREF clr);
    virtual COLORREF GetPaneBkColor(int nIndex) const;
    virtual int GetPaneKind(int nIndex) const;
    int GetPaneCount() const { return m_nCount; }
    void RepositionPaneControls(bool bRedraw = true);
    bool GetPaneDesc(int nIndex, _STATUSBAR_PANE_& pane) const;
    bool SetPaneDesc(int nIndex, const _STATUSBAR_PANE_& pane);
    HICON GetPaneIcon(int nIndex) const;
    void SetPaneIcon(int nIndex, HICON hIcon);
    virtual int HitTestPane(CPoint ptScreen) const;
    // The toolkit's tip window for pane tips (null with tip style 0: the
    // platform's tool tips serve then).
    virtual CWnd* GetPaneTipWnd() const;
    // Shows the pane's tip text over its rectangle (screen) in the tip window.
    virtual void ShowPaneTip(CWnd* pTipWnd, const RECT& rcScreen, LPCTSTR lpszText);
    // The pane's control (null when none).
    HWND GetPaneControl(UINT nID) const;
    // Icons this bar copied while rebuilding panes and owns.
    int GetOwnedIconCount() const { return (int)m_arrOwnedIcons.GetSize(); }

    virtual void PaintBarBackground(CDC& dc, const RECT& rc);
    virtual void PaintPaneBackground(CDC& dc, int nIndex, const RECT& rc);
    virtual void PaintPane(CDC& dc, int nIndex, const RECT& rc, DWORD dwStyle, HICON hIcon, LPCTSTR lpszText,
                           DWORD dwDrawTextFlags);
    virtual bool IsResizingGripperAllowed() const;
    virtual void PaintResizingGripper(CDC& dc, const RECT& rc);
    virtual void PaintPaneSeparator(CDC& dc, int nIndex, const RECT& rcBefore, const RECT& rcAfter);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    void UpdateColors();
    CRect GetPaneRect(int nIndex) const; // the last pane reaching the bar's end as placed
    bool GetGripRect(CRect& rc) const;

    CMap<UINT, UINT, _ED_, const _ED_&> m_mapPaneExtData;
    BYTE m_nFlags; // bit 0: paint lock
    int m_nTipStyle;
    BYTE m_nOptions;
    DWORD m_dwDefaultDrawTextFlags;
    COLORREF m_clrBack, m_clrText, m_clrTextDisabled;
    CTypedPtrArray<CPtrArray, _STATUSBAR_PANE_CTRL_*> m_arrPaneControls;

protected:
    void RebuildPanes(const CArray<UINT, UINT>& arrIDs, int nNewIndex, int nSkipOld);
    void PassOnSystemChange(UINT message, WPARAM wParam, LPARAM lParam);
    void PrintThemed(CDC* pDC, UINT message, LPARAM lFlags);
    void AdoptIcon(int nIndex, HICON hCopy);
    CArray<HICON, HICON> m_arrOwnedIcons;
};
