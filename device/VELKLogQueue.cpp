// Non-blocking log sink.
#include "VELKLogQueue.h"

CVELKLogQueue::CVELKLogQueue() : m_hWnd(NULL), m_nMessage(0), m_bNotified(FALSE)
{
    ::InitializeCriticalSection(&m_cs);
}

CVELKLogQueue::~CVELKLogQueue()
{
    ::DeleteCriticalSection(&m_cs);
}

void CVELKLogQueue::SetNotify(HWND hWnd, UINT nMessage)
{
    ::EnterCriticalSection(&m_cs);
    m_hWnd = hWnd;
    m_nMessage = nMessage;
    // Clearing the flag lets the next Append notify the new window, even if a notice to the former
    // one was never answered by a Drain.
    m_bNotified = FALSE;
    ::LeaveCriticalSection(&m_cs);
}

void CVELKLogQueue::Append(LPCSTR pszText)
{
    if (pszText == NULL || *pszText == 0)
        return;
    HWND hWnd = NULL;
    UINT nMessage = 0;
    ::EnterCriticalSection(&m_cs);
    m_strText += pszText;
    // With a window set, ten lines appended before it drains cause one message, not ten.
    if (!m_bNotified && m_hWnd != NULL) {
        m_bNotified = TRUE;
        hWnd = m_hWnd;
        nMessage = m_nMessage;
    }
    ::LeaveCriticalSection(&m_cs);
    if (hWnd != NULL && !::PostMessageA(hWnd, nMessage, (WPARAM)this, 0)) {
        ::EnterCriticalSection(&m_cs);
        m_bNotified = FALSE; // tell again with the next line
        ::LeaveCriticalSection(&m_cs);
    }
}

std::string CVELKLogQueue::Drain()
{
    std::string s;
    ::EnterCriticalSection(&m_cs);
    // The swap keeps the lock short. Text and flag change under the same lock, so a line appended
    // afterwards posts a new notice.
    s.swap(m_strText);
    m_bNotified = FALSE;
    ::LeaveCriticalSection(&m_cs);
    return s;
}

void CVELKLogQueue::LogProc(LPCSTR pszText, void* pContext)
{
    ((CVELKLogQueue*)pContext)->Append(pszText);
}
