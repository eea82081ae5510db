// A log sink that never blocks the thread that writes: lines are appended
// under a lock of their own (never held while calling out) and the reader
// (the output window's thread) is told with one posted message when the
// queue turns non-empty, then takes everything with Drain. A thread that
// logs while it holds the command lock therefore never waits for the output
// window, and the output window may take the command lock at any time.
#pragma once

#include "DeviceBase.h"

class CVELKLogQueue
{
public:
    CVELKLogQueue();
    ~CVELKLogQueue();

    // Window and message posted when the queue turns non-empty (wParam: this queue).
    void SetNotify(HWND hWnd, UINT nMessage);
    void Append(LPCSTR pszText);
    // Everything queued so far, in order; the queue is empty afterwards.
    std::string Drain();

    // For SetLogProc of the link (context: the queue).
    static void LogProc(LPCSTR pszText, void* pContext);

private:
    CRITICAL_SECTION m_cs;
    std::string m_strText;
    HWND m_hWnd;
    UINT m_nMessage;
    BOOL m_bNotified;
};
