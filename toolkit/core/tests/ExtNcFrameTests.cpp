// The non-client window template over a resizable dialog and a plain window.
#include "toolkit/core/ExtNcFrame.h"
#include "toolkit/core/ExtResizable.h"

#include <gtest/gtest.h>

TEST(NcWindow, DialogKeepsItsLimitsAndSystemFrame)
{
    CExtNCW<CExtResizableDialog> dlg(700, (CWnd*)NULL);
    ASSERT_TRUE(dlg.Create(700, NULL));
    EXPECT_FALSE(dlg.IsNcFrameSkinned());
    EXPECT_EQ(dlg.GetNcFrameWindowHandle(), dlg.m_hWnd);
    CRect rcWnd;
    dlg.GetWindowRect(&rcWnd);
    // Shrinking stops at the initial size, for the window and for the frame's own query.
    dlg.SetWindowPos(NULL, 0, 0, rcWnd.Width() - 80, rcWnd.Height() - 50, SWP_NOMOVE | SWP_NOZORDER);
    CRect rc;
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), rcWnd.Size());
    MINMAXINFO mmi = {};
    EXPECT_TRUE(static_cast<CExtNcFrameImpl&>(dlg).ComputeMaximizedInfo(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, rcWnd.Width());
    WINDOWPLACEMENT wp;
    EXPECT_TRUE(dlg.NcFrameQuery(&wp));
    EXPECT_FALSE(dlg.NcFrameQuery(NULL));
    // The delayed theme-change request is taken by the frame and redraws the window.
    EXPECT_EQ(dlg.SendMessage(CExtNcFrameImpl::GetPaintManagerChangedMessage()), 0);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    dlg.DestroyWindow();
}

TEST(NcWindow, PlainWindowHasNoAnchorLimits)
{
    CExtNCW<CWnd> wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), NULL, 0));
    MINMAXINFO mmi = {};
    EXPECT_FALSE(wnd.ComputeMaximizedInfo(&mmi));
    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 0, 0), 0);
    wnd.DestroyWindow();
}
