// Helpers shared by the test programs of every library.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxgdiscope.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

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

// The m_cause of the exception of class E (thrown as a pointer) that f throws,
// with its file name in *pFileName; -1 without exception, -2 for another class.
template <class E, class F>
int CauseOf(F f, CString* pFileName = nullptr)
{
    try {
        f();
    } catch (E* e) {
        int cause = e->m_cause;
        if (pFileName != nullptr)
            *pFileName = e->m_strFileName;
        e->Delete();
        return cause;
    } catch (CException* e) {
        e->Delete();
        return -2;
    }
    return -1;
}

template <class F>
int ArchiveCause(F f, CString* pFileName = nullptr)
{
    return CauseOf<CArchiveException>(f, pFileName);
}

// Dispatches the messages already queued for this thread (only hWnd's when given);
// returns as soon as the queue is empty, without waiting.
inline void PumpPending(HWND hWnd = nullptr)
{
    MSG msg;
    while (::PeekMessage(&msg, hWnd, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Pumps this thread's messages until done() or the time-out; false at the time-out.
// It wakes for every message (sent ones from other threads too) instead of sleeping.
template <class Done>
bool PumpUntil(Done done, DWORD timeoutMs = 10000, HWND hWnd = nullptr)
{
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        if (::GetTickCount64() > end)
            return false;
        PumpPending(hWnd);
        if (!done())
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
    }
    return true;
}

// Pumps as a thread's message loop does: each message first passes the
// PreTranslateMessage of its window and of that window's parents (accelerators,
// keys an owner takes before its child). False at the time-out.
template <class Done>
bool PumpUntilTranslated(Done done, DWORD timeoutMs = 10000)
{
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            HWND hTop = msg.hwnd != NULL ? ::GetAncestor(msg.hwnd, GA_ROOT) : NULL;
            if (hTop == NULL || !CWnd::WalkPreTranslateTree(hTop, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        if (done())
            return true;
        if (::GetTickCount64() > end)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
    }
}

// Pumps this thread's messages while dwMs pass: for timers and delays the test
// lets run out (a tip's show delay, an animation's steps), never to wait for an
// outcome that a condition can name (PumpUntil).
inline void PumpFor(DWORD dwMs, HWND hWnd = nullptr)
{
    PumpUntil([] { return false; }, dwMs, hWnd);
}

// The window rectangle of child in parent's client coordinates.
inline RECT ChildRect(CWnd& parent, CWnd& child)
{
    RECT rc;
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

inline void ExpectRect(const RECT& rc, int l, int t, int r, int b)
{
    EXPECT_EQ(rc.left, l);
    EXPECT_EQ(rc.top, t);
    EXPECT_EQ(rc.right, r);
    EXPECT_EQ(rc.bottom, b);
}

// A hidden popup window as parent of controls, destroyed with the object.
struct ParentWnd
{
    CWnd wnd;
    explicit ParentWnd(LPCTSTR lpszCaption = _T("controls"), int cx = 400, int cy = 300)
    {
        EXPECT_TRUE(wnd.CreateEx(0, nullptr, lpszCaption, WS_POPUP, 0, 0, cx, cy, nullptr, nullptr));
    }
    ~ParentWnd() { wnd.DestroyWindow(); }
};

// Saves a screen rectangle as a 24-bit BMP file (pictures for review by eye).
inline bool SaveScreenBmp(const RECT& rc, int cx, int cy, const std::string& path)
{
    CScopedWindowDC screen(NULL, ::GetDC(NULL));
    CScopedCreatedDC mem(::CreateCompatibleDC(screen));
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = NULL;
    CScopedGdiObject<HBITMAP> bmp(::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &pBits, NULL, 0));
    if (pBits == NULL)
        return false;
    {
        CScopedSelect select(mem, bmp);
        ::BitBlt(mem, 0, 0, cx, cy, screen, rc.left, rc.top, SRCCOPY);
    }
    DWORD nStride = ((DWORD)cx * 3 + 3) & ~3u, nImage = nStride * cy;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(BITMAPINFOHEADER);
    fh.bfSize = fh.bfOffBits + nImage;
    FILE* f = fopen(path.c_str(), "wb");
    bool bOk = f != NULL;
    if (f) {
        fwrite(&fh, sizeof(fh), 1, f);
        fwrite(&bi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f);
        fwrite(pBits, 1, nImage, f);
        fclose(f);
    }
    return bOk;
}

} // namespace afxtest
