// Mouse-capture interface on a real window.
#include "toolkit/core/ExtAnimation.h"

#include <gtest/gtest.h>

TEST(MouseCaptureSink, TakesReportsAndReleasesCapture)
{
    HWND a = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    HWND b = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, NULL, NULL, NULL, NULL);
    CExtMouseCaptureSink sink;
    CExtMouseCaptureSink::ReleaseCapture();
    EXPECT_EQ(sink.SetCapture(a), (HWND)NULL);
    EXPECT_EQ(CExtMouseCaptureSink::GetCapture(), a);
    EXPECT_EQ(sink.SetCapture(b), a);
    EXPECT_TRUE(CExtMouseCaptureSink::ReleaseCapture());
    EXPECT_EQ(CExtMouseCaptureSink::GetCapture(), (HWND)NULL);
    ::DestroyWindow(a);
    ::DestroyWindow(b);
}
