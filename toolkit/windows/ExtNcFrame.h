// Non-client frame of toolkit windows and the window template that feeds it.
// With a theme that skins frames the frame computes the client area, answers
// hit tests, paints borders, caption and caption buttons through the theme
// and runs its own move and size loops; with any other theme the system
// draws the frame and the messages go straight to the window.
#pragma once

#include <afxwin.h>

#include <functional>
#include <map>

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtPlacement.h"
#include "toolkit/core/ExtPmBridge.h"

class CExtNcFrameImpl;
class CExtPopupMenuTipWnd;

// An object of another window that shares the frame's caption. It attaches
// itself by sending the frame-finding message with itself in lParam (same
// thread only) and stays attached until the frame is reset. Regions and
// rectangles are in window coordinates of the frame.
class CExtNcFrameExtension
{
public:
    virtual ~CExtNcFrameExtension() {}
    virtual HWND NcExt_GetWindow() const = 0;
    // The extension occupies the caption band (which then belongs to the client area).
    virtual bool NcExt_IsInCaption() const { return false; }
    // The extension wants the system's composition caption.
    virtual bool NcExt_WantsDwmCaption() const { return false; }
    // A new region cut out of the frame region (null: none); the frame deletes it.
    virtual HRGN NcExt_CreateCutRegion(const RECT&) const { return NULL; }
    // A new region that hit-tests as the top-left sizing corner (null: none); the frame deletes it.
    virtual HRGN NcExt_CreateSizingRegion(const RECT&) const { return NULL; }
    // Adjusts the layout rectangle of a caption button after the theme placed it.
    virtual void NcExt_AdjustButtonRect(UINT, RECT&) const {}
    // Supplies the rectangle of a caption button (false: the frame's own).
    virtual bool NcExt_GetButtonRect(UINT, RECT&) const { return false; }
    // Supplies the rectangle of a hit area (false: the theme's).
    virtual bool NcExt_GetHtRect(UINT, RECT&) const { return false; }
    // Takes over the icon or the caption text (true: the frame leaves it out).
    virtual bool NcExt_PaintsIcon() const { return false; }
    virtual bool NcExt_PaintsText() const { return false; }
    // Paints its parts over the frame drawn by the theme.
    virtual void NcExt_Paint(CDC&, const RECT& /*rcWnd*/, const RECT& /*rcIcon*/, const RECT& /*rcText*/) const {}
};

// Theme listener of one frame.
class CExtPmBridgeNC : public CExtPmBridge
{
public:
    explicit CExtPmBridgeNC(CExtNcFrameImpl* pFrame = NULL);
    ~CExtPmBridgeNC() override;
    HWND GetBridgeWindow() const override;
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;
    void OnThemeChanged(CExtPaintManager* pPM, HWND hWndSource, WPARAM wParam, LPARAM lParam) override;
    void OnDisplayChange(CExtPaintManager* pPM, HWND hWndSource, int nBPP, int cx, int cy) override;
    // Rebuilds the frame of the window for the current theme: skin region,
    // borders and caption, or the platform's frame when the theme draws none.
    virtual void ReapplyNcSkin();
    // The normal rectangle of a placement in screen coordinates, given the
    // window's rectangle and its monitor.
    static RECT NormalRectOnScreen(const WINDOWPLACEMENT& wp, const RECT& rcWindow, const MONITORINFO& mi,
                                   bool bToolWindow);
    CExtNcFrameImpl* m_pNcFrameImpl;
};

class CExtNcFrameImpl
{
public:
    // Option bits.
    enum : BYTE
    {
        ENCF_SKIN = 0x01,
        ENCF_DWM_CAPTION = 0x02,
        ENCF_OWN_SIZE_LOOP = 0x04,
        ENCF_OWN_MOVE_LOOP = 0x08,
        ENCF_IN_SIZE_LOOP = 0x10,
        ENCF_IN_MOVE_LOOP = 0x20,
    };
    // Holds the frame's updates for the life of the scope.
    class NcLock
    {
    public:
        explicit NcLock(CExtNcFrameImpl& frame) : m_pFrame(&frame) { m_pFrame->LockNcFrame(true); }
        ~NcLock() { Release(); }
        void Release()
        {
            if (m_pFrame != NULL)
                m_pFrame->LockNcFrame(false);
            m_pFrame = NULL;
        }

    private:
        CExtNcFrameImpl* m_pFrame;
    };

    CExtNcFrameImpl();
    virtual ~CExtNcFrameImpl();

    virtual bool IsNcFrameLocked() const { return m_nLockCount > 0; }
    virtual void LockNcFrame(bool bLock) { m_nLockCount += bLock ? 1 : -1; }
    virtual DWORD GetSavedStyle() const { return m_dwSavedStyle; }
    virtual DWORD GetSavedExStyle() const { return m_dwSavedExStyle; }
    virtual HWND GetNcFrameWindowHandle() const = 0;
    virtual CWnd* GetNcFrameWindow() const;
    virtual RECT GetHtRect(RECT& rc, UINT nHT, bool bScreen = false, bool b2 = false, bool b3 = false,
                           MINMAXINFO* pMMI = NULL, const RECT* pRectWnd = NULL);
    virtual RECT GetCaptionButtonRect(UINT nSC);
    virtual void GetFrameIcon(CExtCmdIcon& icon);
    virtual void RecalcCaptionLayout();
    virtual void ResetRegionState();
    virtual void UpdateWindowRegion(const WINDOWPOS* pWP = NULL);
    virtual bool ComputeMaximizedInfo(MINMAXINFO* pMMI);
    virtual LPCTSTR GetCaptionButtonText(UINT nSC);
    // Frame skinning is a matter of the theme.
    virtual bool IsNcFrameSkinned() const;
    virtual bool IsDwmCaption() const;
    virtual bool IsDwmCaptionWithExtension() const;
    virtual bool IsDwmCaptionInUse() const { return IsDwmCaption(); }
    // Margins of the composition frame extended into the client area (all 0).
    virtual void GetDwmFrameMargins(RECT& rcMargins) const { ::SetRectEmpty(&rcMargins); }
    virtual bool IsNcFrameActive() const;
    virtual bool PreFilterRegisteredMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool NcFramePreWindowProc(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void NcFramePostWindowProc(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool IsMdiChildSkinned() const;
    virtual bool RecalcFrame();
    virtual void SetupNcFrame();
    virtual void ResetNcFrame();
    // Takes the theme listener off the list (waiting for a call of another
    // thread) before the frame starts to go.
    void ReleaseNcFrameBridge();
    virtual bool IsSysCmdAvailable(UINT nSC) const;
    virtual void UpdateNcCursor(int x, int y, UINT nHT, bool bCheckWindowFromPoint);
    virtual CExtPaintManager* GetNcFramePaintManager() const;
    virtual void PaintNcFrame(CDC* pDC, bool bNoClientExclusion);
    virtual void ApplyDwmAttributes();
    virtual bool GetNcFramePlacement(WINDOWPLACEMENT* pWP) const;
    virtual bool SetNcFramePlacement(const WINDOWPLACEMENT* pWP);
    virtual void AdjustWindowRectForFrame(RECT* pRect, bool bClientEdge);
    virtual void OnNcFramePaintManagerChanged(CExtPaintManager*, bool) {}
    // A dialog was made taller at its start to fit the theme's caption; windows
    // that keep a minimum size take the new height as their minimum.
    virtual void OnNcFrameInitialHeightChanged(int) {}
    // The mouse position the frame works with (screen coordinates; false: unknown).
    virtual bool GetNcFrameCursorPos(POINT& pt) const { return ::GetCursorPos(&pt) != FALSE; }
    // The window's default processing of a message (the window template supplies it).
    virtual LRESULT NcFrameDefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    BYTE GetNcFrameOptions() const { return m_nOptions; }
    void SetNcFrameOptions(BYTE nOptions) { m_nOptions = nOptions; }
    UINT GetHoveredButton() const { return m_nHoverSC; }
    UINT GetPressedButton() const { return m_nPressedSC; }
    // Text of the tip for the hovered caption button (empty: no tip).
    const CString& GetCaptionTipText() const { return m_strCaptionTip; }
    // The frame's own tip window for the caption buttons.
    CExtPopupMenuTipWnd* GetCaptionTipWnd() const { return m_pWndCaptionTip; }
    CExtNcFrameExtension* GetNcFrameExtension() const { return m_pExtension; }
    // The window is an MDI child (its parent is the MDI client).
    bool IsNcFrameMdiChild() const;

    static UINT GetPaintManagerChangedMessage();
    static UINT GetFindNcFrameMessage();
    static UINT g_nMsgFindExtNcFrameImpl;
    // Fixed caption-button texts used when the system menu gives none.
    static LPCTSTR GetDefaultButtonText(UINT nSC);

protected:
    friend class CExtPmBridgeNC;
    // The frame's own modal loops (caption drag and border drag).
    virtual void RunMoveLoop(POINT ptStart);
    virtual void RunSizeLoop(UINT nHT, POINT ptStart);
    void RunDragLoop(HWND hWnd, BYTE nLoopOption, bool bEndWithoutCursor,
                     const std::function<void(POINT pt, const RECT& rcStart)>& fnStep);

    CExtPmBridgeNC m_BridgeNC;
    std::map<UINT, RECT> m_mapHtRects;
    bool m_bInHitTest;
    MINMAXINFO m_MinMaxInfo;
    BYTE m_nFrameState; // 0x02 caption active; 0x04 region set; 0x40 setting region; 0x80 rebuilding
    DWORD m_dwSavedStyle, m_dwSavedExStyle;
    int m_nLockCount;
    UINT m_nLastCursorHT;
    POINT m_ptLastCursor;
    CExtCmdIcon m_iconFrame;
    BYTE m_nLifeFlags; // 0x01 first WM_NCACTIVATE passed on; 0x02 created; 0x04 MDI system command pending;
                       // 0x08 composition frame extended
    UINT m_nLastHT;
    RECT m_rcExtHighlight;
    CExtNcFrameExtension* m_pExtension;
    BYTE m_nOptions;
    RECT m_rcIcon, m_rcText, m_rcHelp, m_rcClose, m_rcMax, m_rcMin;
    UINT m_nHoverSC, m_nPressedSC;
    int m_nRestoreShowCmd; // show command before a minimize through the caption (0: none)
    CString m_strTexts[5]; // minimize, maximize, restore, close, help
    CString m_strCaptionTip;
    CExtPopupMenuTipWnd* m_pWndCaptionTip;
    bool m_bInMdiClientSize;

private:
    // The groups of NcFramePreWindowProc, one concern each; true: handled, lResult is the answer.
    bool NcFrameOnStateMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd, bool bMdiChild,
                               bool bDwm);
    bool NcFrameOnLayoutMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd, bool bMdiChild,
                                bool bDwm);
    bool NcFrameOnPaintMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd, bool bMdiChild,
                               bool bDwm);
    bool NcFrameOnMouseMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd, bool bMdiChild,
                               bool bDwm);
    bool NcFrameOnSysCommandMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam, HWND hWnd,
                                    bool bMdiChild, bool bDwm);
    bool CursorInWindow(POINT& pt) const;
    UINT CaptionButtonFromPoint(POINT ptWnd);
    void OnCaptionHover();
    // Hides the caption tip (and destroys its window when bDestroy).
    void HideCaptionTip(bool bDestroy = false);
    bool OnCaptionRelease(LRESULT& lResult);
    LRESULT OnNcHitTest();
    void SetCaptionStyle(bool bOn);
    void GetBorders(RECT& rcBorders, RECT& rcWithCaption);
    int CaptionButtonState(UINT nSC, const RECT& rc) const;
    HWND GetMdiClientOf() const;
    void ExtendDwmFrame();
    bool ExtensionWindowVisible() const;
    void RepaintExtensionWindow();
    void PaintExtensionOnGlass();
    void ResetExtensionHighlight();
    bool OnMdiSysCommand(UINT nSC);
    bool MinimizeMaximizedMdiChild(WPARAM wParam, LPARAM lParam);
};

template <class T>
class CExtNCW : public T, public CExtNcFrameImpl
{
public:
    template <class... A>
    explicit CExtNCW(A... args) : T(args...)
    {}
    // The frame's theme listener leaves the list while the frame is still
    // whole: another thread's theme switch may ask it for its window.
    ~CExtNCW() override { ReleaseNcFrameBridge(); }

    HWND GetNcFrameWindowHandle() const override { return this->GetSafeHwnd(); }
    bool ComputeMaximizedInfo(MINMAXINFO* pMMI) override { return ComputeMaximizedInfoOf<T>(pMMI, 0); }
    bool NcFrameQuery(WINDOWPLACEMENT* pWP) const { return pWP != NULL && GetNcFramePlacement(pWP); }
    // The frame's set-up and reset are the window's attachment and tear-down.
    void SetupNcFrame() override
    {
        T::PreSubclassWindow();
        CExtNcFrameImpl::SetupNcFrame();
    }
    void ResetNcFrame() override
    {
        CExtNcFrameImpl::ResetNcFrame();
        T::PostNcDestroy();
    }
    LRESULT NcFrameDefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return T::DefWindowProc(message, wParam, lParam);
    }
    void OnNcFrameInitialHeightChanged(int nDelta) override { GrowMinTrackOf<T>(nDelta, 0); }
    // The skin's borders and caption instead of the system's.
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = CWnd::adjustBorder) override
    {
        AdjustWindowRectForFrame(lpClientRect, nAdjustType != CWnd::adjustBorder);
    }

protected:
    void PreSubclassWindow() override { SetupNcFrame(); }
    void PostNcDestroy() override { ResetNcFrame(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        HWND hWnd = this->GetSafeHwnd();
        LRESULT lResult = 0;
        if (PreFilterRegisteredMessage(lResult, message, wParam, lParam) || !::IsWindow(hWnd))
            return lResult;
        // Wine sizes a window by SC_SIZE (the system menu's Size) whether or
        // not it has a sizing border; a frame without one keeps its size,
        // skinned or not, as under Windows.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SIZE
            && (::GetWindowLong(hWnd, GWL_STYLE) & WS_THICKFRAME) == 0)
            return 0;
        if (!IsNcFrameSkinned())
            return T::WindowProc(message, wParam, lParam);
        if (NcFramePreWindowProc(lResult, message, wParam, lParam))
            return lResult;
        lResult = T::WindowProc(message, wParam, lParam);
        if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
            NcFramePostWindowProc(lResult, message, wParam, lParam);
        return lResult;
    }

private:
    // The anchor layer's limits answer for windows that have one; others keep the frame's computation.
    template <class U>
    auto ComputeMaximizedInfoOf(MINMAXINFO* pMMI, int) -> decltype(std::declval<U&>().U::ComputeMaximizedInfo(pMMI))
    {
        return T::ComputeMaximizedInfo(pMMI);
    }
    template <class U>
    bool ComputeMaximizedInfoOf(MINMAXINFO* pMMI, long)
    {
        return CExtNcFrameImpl::ComputeMaximizedInfo(pMMI);
    }
    template <class U>
    auto GrowMinTrackOf(int nDelta, int) -> decltype((void)std::declval<U&>().m_sizeMinTrack)
    {
        if ((T::m_nLimits & T::EWA_MIN_TRACK) != 0)
            T::m_sizeMinTrack.cy += nDelta;
    }
    template <class U>
    void GrowMinTrackOf(int, long)
    {}
};
