// Animation parameters of hover and press transitions, and the mouse-capture
// interface of toolkit windows that track the mouse.
#pragma once

#include <afx.h>

class CExtAnimationParameters
{
public:
    CExtAnimationParameters(int nStepCount = 0, UINT nTimerPeriod = 0)
        : m_nAcStepCount(nStepCount), m_nAcTimerElapse(nTimerPeriod) {}
    virtual ~CExtAnimationParameters() {}
    virtual int GetStepCount() const { return m_nAcStepCount; }
    virtual void SetStepCount(int nStepCount) { m_nAcStepCount = nStepCount; }
    virtual int GetStepTime() const { return (int)m_nAcTimerElapse; }
    virtual void SetStepTime(int nStepTime) { m_nAcTimerElapse = (UINT)nStepTime; }
    int m_nAcStepCount;     // 0: no animation
    UINT m_nAcTimerElapse;  // milliseconds between two steps
};
extern const CExtAnimationParameters g_DefAnimationParameters;        // (0, 0)
extern const CExtAnimationParameters g_DefAnimationParametersButton;  // (7, 40)

class CExtMouseCaptureSink
{
public:
    virtual ~CExtMouseCaptureSink() {}
    // Takes the capture; answers the window that had it.
    virtual HWND SetCapture(HWND hWnd) { return ::SetCapture(hWnd); }
    static HWND GetCapture() { return ::GetCapture(); }
    static bool ReleaseCapture() { return ::ReleaseCapture() != FALSE; }
};
