// Edit controls of the toolkit: CExtEditBase (theme or custom colours, cue
// text, edit commands and context menu, clipboard keys that respect read-only
// edits, Alt+numeric-pad character entry, tooltips) and CExtEdit, which adds
// the themed non-client frame with a hover state and a buddy up-down control.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "toolkit/core/ExtPmBridge.h"

class CExtPaintManager;

class CExtEditBase : public CEdit, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtEditBase)
public:
    // m_nEditFlags
    enum
    {
        EEF_COMMANDS = 0x02,
        EEF_ALT_CODES = 0x04,
        EEF_COLLECTING = 0x08
    };

    CExtEditBase();
    ~CExtEditBase() override;

    BYTE m_nEditFlags;
    int m_nAltCode;
    CToolTipCtrl m_wndToolTip;
    COLORREF m_clrBackground; // -1: the theme's
    COLORREF m_clrBrushColor; // colour of m_brushBackground
    CBrush m_brushBackground;
    COLORREF m_clrText; // -1: the theme's
    CString m_sCueText; // shown while the edit is empty and has no focus

    // The edit that is collecting an Alt code (null: none).
    static HWND g_hWndAltCodeEdit;

    virtual bool IsEnabledLook() const;
    virtual COLORREF GetBkColor() const { return m_clrBackground; }
    virtual COLORREF GetTextColor() const { return m_clrText; }
    virtual int GetTipMaxWidth() const { return 250; }

    void SetBkColor(COLORREF clr);
    void SetTextColor(COLORREF clr);
    CString GetCueText() const { return m_sCueText; }
    void EnsureToolTip();
    void ActivateToolTip(bool bActivate);
    bool SetToolTipText(LPCTSTR lpszText, bool bActivate = true);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    HWND GetBridgeWindow() const override { return m_hWnd; }

    CExtPaintManager* EditPaintManager();
    bool IsReadOnly() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Ends the collection of an Alt code.
    void StopAltCode();
    // Key messages: true when consumed (lResult holds the answer).
    bool HandleKey(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    // The cue text over the client area in the DC (client coordinates).
    void PaintCueText(CDC* pDC);
    // The toolkit's context menu; false: the platform's menu is shown.
    bool ShowContextMenu(CPoint ptScreen);

    // The frame painter: a null DC paints into a window DC of the edit.
    static void DrawEditFrameOf(CExtEditBase* pEdit, const RECT& rc, CDC* pDC, bool bEnabledLook, bool bHover);
    // The non-client painter (window DC of the whole window).
    static void PaintNcFrameOf(CExtEditBase* pEdit, CDC* pDC, bool bEnabledLook, bool bHover);
    // The toolkit edit's WM_PRINT / WM_PRINTCLIENT.
    LRESULT PrintEdit(UINT message, HDC hDC, LPARAM lFlags, bool bHover);
};

// Adds the themed non-client frame with hover tracking to an edit class.
template <class T>
class CExtED : public T
{
public:
    enum
    {
        HOVER = 0x01,
        HOVER_TIMER = 1,
        HOVER_PERIOD = 100
    };
    BYTE m_nHoverFlags;

    CExtED() : m_nHoverFlags(0) {}

    virtual void PaintNcFrame(CDC* pDC)
    {
        CExtEditBase::PaintNcFrameOf(this, pDC, this->IsEnabledLook(), (m_nHoverFlags & HOVER) != 0);
    }
    virtual void RedrawFrame()
    {
        if (this->GetSafeHwnd() != NULL)
            ::RedrawWindow(this->m_hWnd, NULL, NULL,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    }
    virtual void DrawEditFrame(const RECT& rc, CDC* pDC)
    {
        CExtEditBase::DrawEditFrameOf(this, rc, pDC, this->IsEnabledLook(), (m_nHoverFlags & HOVER) != 0);
    }
    bool IsHover() const { return (m_nHoverFlags & HOVER) != 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
            case WM_SETFOCUS:
            case WM_KILLFOCUS: {
                LRESULT lr = T::WindowProc(message, wParam, lParam);
                RedrawFrame();
                return lr;
            }
            case WM_SETCURSOR:
                if (HIWORD(lParam) == WM_MOUSEMOVE) {
                    // The message point; the cursor position where the system sends this message before
                    // the mouse message's point is known.
                    DWORD dwPos = ::GetMessagePos();
                    POINT pt = {(short)LOWORD(dwPos), (short)HIWORD(dwPos)}, ptCursor = {0, 0};
                    RECT rcWnd;
                    ::GetWindowRect(this->m_hWnd, &rcWnd);
                    if (::PtInRect(&rcWnd, pt) || (::GetCursorPos(&ptCursor) && ::PtInRect(&rcWnd, ptCursor))) {
                        this->SetTimer(HOVER_TIMER, HOVER_PERIOD, NULL);
                        this->SendMessage(WM_TIMER, HOVER_TIMER, 0);
                    }
                }
                return T::WindowProc(message, wParam, lParam);
            case WM_TIMER:
                if (wParam != HOVER_TIMER)
                    return T::WindowProc(message, wParam, lParam);
                OnHoverTimer();
                return 0;
            case WM_NCPAINT: {
                CWindowDC dc(this);
                PaintNcFrame(&dc);
                return 0;
            }
            case WM_PRINT:
            case WM_PRINTCLIENT: return this->PrintEdit(message, (HDC)wParam, lParam, (m_nHoverFlags & HOVER) != 0);
            default: return T::WindowProc(message, wParam, lParam);
        }
    }
    void OnHoverTimer()
    {
        POINT pt;
        if (!this->IsWindowVisible() || !::GetCursorPos(&pt))
            return;
        RECT rcWnd;
        ::GetWindowRect(this->m_hWnd, &rcWnd);
        BYTE nOld = m_nHoverFlags;
        if (!::PtInRect(&rcWnd, pt)) {
            this->KillTimer(HOVER_TIMER);
            m_nHoverFlags &= ~HOVER;
        } else if (::WindowFromPoint(pt) == this->m_hWnd)
            m_nHoverFlags |= HOVER;
        if (nOld != m_nHoverFlags)
            RedrawFrame();
    }
};

class CExtEdit : public CExtED<CExtEditBase>
{
    DECLARE_DYNCREATE(CExtEdit)
public:
    CExtEdit() {}
};
