// Acts on a window that a modal loop of the test's own thread shows (a common
// dialog, a message box, a menu): a second thread waits until a visible window
// of the class belongs to the given thread, lets it settle, then calls act()
// on it once (act works through messages).
//
//   afxtest::WindowDriver driver(::GetCurrentThreadId(), "#32770",
//                                [](HWND h) { ::PostMessage(h, WM_COMMAND, IDOK, 0); });
//   ASSERT_EQ(dlg.DoModal(), IDOK);
//   EXPECT_TRUE(driver.Acted());
#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <utility>

namespace afxtest {

class WindowDriver
{
public:
    WindowDriver(DWORD dwThreadId, const char* pszClass, std::function<void(HWND)> act, DWORD dwSettleMs = 0)
        : m_dwThreadId(dwThreadId), m_strClass(pszClass), m_act(std::move(act)), m_dwSettleMs(dwSettleMs)
    {
        m_hThread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~WindowDriver()
    {
        ::WaitForSingleObject(m_hThread, 20000);
        ::CloseHandle(m_hThread);
    }
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Whether the driver has ended, without waiting.
    bool Done() const { return ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0; }
    // Whether it found the window and acted. Waits for the driver to end: it
    // marks its action after act() returns, and the loop may have handled
    // what act() posted before that.
    bool Acted() const
    {
        ::WaitForSingleObject(m_hThread, 20000);
        return m_bActed;
    }

private:
    static BOOL CALLBACK Find(HWND hWnd, LPARAM lParam)
    {
        auto* pThis = reinterpret_cast<WindowDriver*>(lParam);
        char szClass[64];
        if (::GetClassNameA(hWnd, szClass, sizeof(szClass)) && pThis->m_strClass == szClass
            && ::IsWindowVisible(hWnd)) {
            pThis->m_hFound = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID pParam)
    {
        auto* pThis = static_cast<WindowDriver*>(pParam);
        for (int i = 0; i < 500 && pThis->m_hFound == nullptr; i++) {
            ::EnumThreadWindows(pThis->m_dwThreadId, Find, reinterpret_cast<LPARAM>(pThis));
            if (pThis->m_hFound == nullptr)
                ::Sleep(20);
        }
        if (pThis->m_hFound == nullptr)
            return 1;
        if (pThis->m_dwSettleMs != 0)
            ::Sleep(pThis->m_dwSettleMs);
        pThis->m_act(pThis->m_hFound);
        pThis->m_bActed = true;
        return 0;
    }

    DWORD m_dwThreadId;
    std::string m_strClass;
    std::function<void(HWND)> m_act;
    DWORD m_dwSettleMs;
    HANDLE m_hThread = nullptr;
    HWND m_hFound = nullptr;
    volatile bool m_bActed = false;
};

} // namespace afxtest
