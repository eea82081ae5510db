// Fade animations of toolkit controls between two looks (animation clients
// held by a window-side site that runs the step timers), and the
// mouse-capture interface of toolkit windows that track the mouse.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <afxtempl.h>

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/core/ExtPmBridge.h"

class CDC;

class CExtAnimationParameters
{
public:
    CExtAnimationParameters(int nStepCount = 0, UINT nTimerPeriod = 0)
        : m_nAcStepCount(nStepCount), m_nAcTimerElapse(nTimerPeriod)
    {}
    virtual ~CExtAnimationParameters() {}
    virtual int GetStepCount() const { return m_nAcStepCount; }
    virtual void SetStepCount(int nStepCount) { m_nAcStepCount = nStepCount; }
    virtual int GetStepTime() const { return (int)m_nAcTimerElapse; }
    virtual void SetStepTime(int nStepTime) { m_nAcTimerElapse = (UINT)nStepTime; }
    int m_nAcStepCount;    // 0: no animation
    UINT m_nAcTimerElapse; // milliseconds between two steps
};
// The shared sets the themes hand out.
extern const CExtAnimationParameters g_DefAnimationParameters;       // (0, 0)
extern const CExtAnimationParameters g_DefAnimationParameters5;      // (5, 40)
extern const CExtAnimationParameters g_DefAnimationParameters6;      // (6, 40)
extern const CExtAnimationParameters g_DefAnimationParametersButton; // (7, 40)
extern const CExtAnimationParameters g_DefAnimationParametersSlow;   // (4, 80)

class CExtAnimationSite;

// One animated item: the look before and after a change, the current step and
// the item's rectangle in the site window.
class CExtAnimationClient
{
public:
    CExtAnimationClient(CExtAnimationSite* pSite = NULL, bool bEnabled = true, bool bInNcArea = false, int nStep = 0,
                        int nStepCount = 5, int nStepTime = 40, const RECT* pRect = NULL);
    virtual ~CExtAnimationClient();

    virtual void LockAnimation() { ++m_nAcLockCount; }
    virtual void UnlockAnimation() { --m_nAcLockCount; }
    virtual bool IsAnimationLocked() const { return !IsAnimationEnabled() || m_nAcLockCount != 0; }
    virtual CExtAnimationSite* GetAnimationSite() { return m_pAcAS; }
    virtual void SetAnimationSite(CExtAnimationSite* pSite);
    virtual CExtBitmap& GetAnimationFrame(bool bSecond) { return m_bmpAcFrame[bSecond ? 1 : 0]; }
    virtual bool AreAnimationFramesEmpty() const { return m_bmpAcFrame[0].IsEmpty() && m_bmpAcFrame[1].IsEmpty(); }
    virtual void ClearAnimationFrames();
    virtual int GetAnimationStep() const { return m_nAcStep; }
    virtual void SetAnimationStep(int nStep) { m_nAcStep = nStep; }
    virtual int GetAnimationParam1() const { return m_nAcStepCount; }
    virtual void SetAnimationParam1(int nStepCount) { m_nAcStepCount = nStepCount; }
    virtual int GetAnimationParam2() const { return m_nAcStepTime; }
    virtual void SetAnimationParam2(int nStepTime) { m_nAcStepTime = nStepTime; }
    virtual bool IsAnimationInNcArea() const { return (m_nAcFlags & 0x02) != 0; }
    virtual void SetAnimationInNcArea(bool bInNcArea);
    virtual bool IsAnimationEnabled() const { return (m_nAcFlags & 0x01) != 0; }
    virtual void EnableAnimation(bool bEnable);
    virtual bool IsAnimationInProgress(int nType);
    virtual void GetAnimationRect(RECT* pRect) const;
    virtual void SetAnimationRect(const RECT* pRect);
    // Captures the new look from pDC (frame 1; the old frame 1 becomes frame 0)
    // and starts the steps, or shows the final look at once without the timer.
    virtual bool StartAnimation(CDC* pDC, const RECT* pRect, bool bStartTimer, int nType);
    virtual void PaintForAnimationCapture(CDC*, const RECT*, bool, int) {}
    virtual void OnAnimationFrameCaptured(CExtBitmap*) {}
    virtual void InvalidateClientArea();
    // Paints the blended step; true: painted (or clipped out), the owner must not paint.
    virtual bool PaintAnimationStep(CDC* pDC);
    virtual void ResetAnimationStep(int nType);
    virtual void FinishAnimation(int nType);
    virtual int GetAnimationStepCount(int nType);
    virtual int GetAnimationStepTime(int nType);
    // The theme's parameters for this kind of animation (null: the client's own).
    virtual const CExtAnimationParameters* GetAnimationParameters(int nType);

    // The current theme's parameters for an animation of pClient. Installed by
    // the paint-manager owner (toolkit/paint) when it starts; NULL (no theme
    // library in the program): no theme parameters, the client's own apply.
    typedef const CExtAnimationParameters* (*PFN_GetThemeAnimationParameters)(int nType,
                                                                              const CExtAnimationClient* pClient);
    static PFN_GetThemeAnimationParameters g_pfnGetThemeAnimationParameters;
    virtual int GetAnimationType() const { return m_nAcAnimationType; }
    virtual void SetAnimationType(int nType) { m_nAcAnimationType = nType; }

    bool StartWindowAnimation(bool bStartTimer, int nType);
    bool StartWindowAnimationDC(HWND hWnd, const RECT* pRect, bool bStartTimer, int nType);

protected:
    friend class CExtAnimationSite;
    CExtAnimationSite* m_pAcAS;
    CExtBitmap m_bmpAcFrame[2];
    int m_nAcStep;
    int m_nAcStepCount;
    int m_nAcStepTime;
    BYTE m_nAcFlags; // bit 0: enabled; bit 1: in the non-client area
    RECT m_rcAcClient;
    int m_nAcLockCount;
    int m_nAcAnimationType;

private:
    CExtAnimationClient(const CExtAnimationClient&) = delete;
    void operator=(const CExtAnimationClient&) = delete;
};

// Window-side owner of animation clients: one timer per distinct step time.
class CExtAnimationSite : public CExtPmBridge
{
public:
    class AnimationHookSink : public CExtHookSink
    {
    public:
        AnimationHookSink() : CExtHookSink(false), m_pAS(NULL) {}
        bool Attach(bool bHook);
        void Detach();
        void SetSite(CExtAnimationSite* pAS, bool bHook);
        bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override;
        CExtAnimationSite* m_pAS;
    };

    explicit CExtAnimationSite(bool bEnabled = true);
    ~CExtAnimationSite() override;

    void InstallBridge(bool bAddTail = true) override;
    void UninstallBridge() override;
    HWND GetBridgeWindow() const override;
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;

    virtual bool AreAnimationsEnabled() const { return (m_nAsFlags & 0x01) != 0; }
    virtual void EnableAnimations(bool bEnable);
    virtual bool IsAnimationSiteActive() const;
    virtual int GetClientCount(bool bA = true, bool bB = true) const;
    virtual CExtAnimationClient* GetClientAt(int nIndex);
    virtual bool InsertClient(int nIndex, CExtAnimationClient* pClient);
    virtual int FindClient(const CExtAnimationClient* pClient) const;
    virtual int RemoveClients(int nIndex, int nCount, bool bDelete);
    virtual HWND GetAnimationSiteWindow() const = 0;
    virtual UINT GetFirstTimerId() const { return 8700; }
    virtual UINT GetLastTimerId() const { return 9699; }
    virtual bool SetupClientTimer(CExtAnimationClient* pClient, int nType);
    virtual void StopClientAnimation(CExtAnimationClient* pClient);
    virtual bool OnHookAnimationMessage(LRESULT& lResult, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnAnimationTimer(UINT nTimerId);
    virtual void OnAnimationHookAttached() {}
    virtual void OnAnimationHookDetached() {}
    virtual bool InitAnimationSite(bool bHookWindow = true);
    virtual void DoneAnimationSite();
    virtual bool StartClientAnimation(CExtAnimationClient* pClient, int nType);
    virtual void PumpAnimationMessages();
    virtual void OnAnimationTimerStopped(UINT) {}

    bool AddClient(CExtAnimationClient* pClient) { return InsertClient(GetClientCount(), pClient); }
    bool RemoveClient(CExtAnimationClient* pClient, bool bDelete = false);
    // Timer id the client runs on (0: not animating).
    UINT GetClientTimerId(const CExtAnimationClient* pClient) const;
    // Whether nTimerId is one of the site's running animation timers.
    bool IsAnimationTimerId(UINT nTimerId) const;

protected:
    // The site window; once the owner is being destroyed, the last known one.
    HWND SiteWindow() const;
    void BeginSiteDestruction();

    CTypedPtrArray<CPtrArray, CExtAnimationClient*> m_arrClients;
    CMap<CExtAnimationClient*, CExtAnimationClient*, WORD, WORD> m_mapClientTimers;
    CMap<WORD, WORD, WORD, WORD> m_mapPeriodTimers;
    BYTE m_nAsFlags; // bit 0: animations enabled; bit 1: owner gone
    AnimationHookSink m_sink;
    HWND m_hWndLastKnown;
};

// A window that is itself one animated item.
class CExtAnimationSingleton : public CExtAnimationSite, public CExtAnimationClient
{
public:
    CExtAnimationSingleton(bool bEnabled = true, int nStep = 0, int nStepCount = 5, int nStepTime = 40,
                           const RECT* pRect = NULL);
    ~CExtAnimationSingleton() override;
    // Stops the animation, empties both frames and takes the window's client rectangle as the area.
    void ResetAnimationToClientRect();
};

class CExtMouseCaptureSink
{
public:
    virtual ~CExtMouseCaptureSink() {}
    // Takes the capture; answers the window that had it.
    virtual HWND SetCapture(HWND hWnd) { return ::SetCapture(hWnd); }
    static HWND GetCapture() { return ::GetCapture(); }
    static bool ReleaseCapture() { return ::ReleaseCapture() != FALSE; }
};
