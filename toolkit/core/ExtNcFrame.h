// Non-client frame of toolkit windows and the window template that feeds it.
// The frame draws its own caption and borders only for themes that skin
// frames; no theme of this library does, so the frame reports "not skinned"
// and the system draws the frame.
#pragma once

#include <afxwin.h>

#include "toolkit/core/ExtPlacement.h"
#include "toolkit/core/ExtPmBridge.h"

class CExtNcFrameImpl;

// Theme listener of one frame.
class CExtPmBridgeNC : public CExtPmBridge
{
public:
    explicit CExtPmBridgeNC(CExtNcFrameImpl* pFrame = NULL);
    ~CExtPmBridgeNC() override;
    HWND GetBridgeWindow() const override;
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;
    CExtNcFrameImpl* m_pNcFrameImpl;
};

class CExtNcFrameImpl
{
public:
    CExtNcFrameImpl();
    virtual ~CExtNcFrameImpl();

    virtual HWND GetNcFrameWindowHandle() const = 0;
    virtual bool ComputeMaximizedInfo(MINMAXINFO*) { return false; }
    virtual void SetupNcFrame() {}
    virtual void ResetNcFrame() {}
    // Frame skinning is a matter of the theme; without a skinning theme the system frame stays.
    virtual bool IsNcFrameSkinned() const { return false; }
    virtual void OnNcFramePaintManagerChanged(CExtPaintManager*, bool) {}
    // The registered theme-change message posted to the frame; carries no data.
    virtual bool PreFilterRegisteredMessage(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool NcFramePreWindowProc(LRESULT&, UINT, WPARAM, LPARAM) { return false; }
    virtual void NcFramePostWindowProc(LRESULT&, UINT, WPARAM, LPARAM) {}
    bool GetNcFramePlacement(WINDOWPLACEMENT* pWP) const;

    static UINT GetPaintManagerChangedMessage();

protected:
    CExtPmBridgeNC m_BridgeNC;
};

template <class T> class CExtNCW : public T, public CExtNcFrameImpl
{
public:
    template <class... A> explicit CExtNCW(A... args) : T(args...) {}
    ~CExtNCW() override {}

    HWND GetNcFrameWindowHandle() const override { return this->GetSafeHwnd(); }
    bool ComputeMaximizedInfo(MINMAXINFO* pMMI) override { return ComputeMaximizedInfoOf<T>(pMMI, 0); }
    bool NcFrameQuery(WINDOWPLACEMENT* pWP) const { return pWP != NULL && GetNcFramePlacement(pWP); }
    void SetupNcFrame() override {}
    void ResetNcFrame() override {}

protected:
    void PreSubclassWindow() override
    {
        T::PreSubclassWindow();
        SetupNcFrame();
    }
    void PostNcDestroy() override
    {
        ResetNcFrame();
        T::PostNcDestroy();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        HWND hWnd = this->GetSafeHwnd();
        LRESULT lResult = 0;
        if (PreFilterRegisteredMessage(lResult, message, wParam, lParam) || !::IsWindow(hWnd))
            return lResult;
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
    // The anchor layer's limits answer for windows that have one.
    template <class U>
    auto ComputeMaximizedInfoOf(MINMAXINFO* pMMI, int) -> decltype(std::declval<U&>().U::ComputeMaximizedInfo(pMMI))
    {
        return T::ComputeMaximizedInfo(pMMI);
    }
    template <class U> bool ComputeMaximizedInfoOf(MINMAXINFO*, long) { return false; }
};
