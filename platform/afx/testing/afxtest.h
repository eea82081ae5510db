// Helpers shared by the test programs of every library.
#pragma once

#include <afx.h>

namespace afxtest {

// Runs f and reports whether it threw exception class E (thrown as a pointer).
template <class E, class F>
bool Throws(F f)
{
    try {
        f();
    } catch (E* e) {
        e->Delete();
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return false;
}

// Pumps this thread's messages until done() or the time-out.
template <class Done>
bool PumpUntil(Done done, DWORD timeoutMs = 10000)
{
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        if (::GetTickCount64() > end)
            return false;
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        if (!done())
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

} // namespace afxtest
