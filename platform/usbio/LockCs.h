// Holds a critical section for the lifetime of a scope.
#pragma once

#include <windows.h>

class CLockCs
{
public:
    explicit CLockCs(CRITICAL_SECTION* p) : m_p(p) { ::EnterCriticalSection(m_p); }
    ~CLockCs() { ::LeaveCriticalSection(m_p); }
    CLockCs(const CLockCs&) = delete;
    CLockCs& operator=(const CLockCs&) = delete;

private:
    CRITICAL_SECTION* m_p;
};
