#include <afxwin.h>
#include <gtest/gtest.h>

TEST(WndParent, TopLevelParentFollowsParentsAndOwners)
{
    // frame <- owned popup <- child of the popup
    CWnd frame, popup, child;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, 0, 0, 100, 100, frame.m_hWnd, nullptr));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, 0, 0, 10, 10, popup.m_hWnd, nullptr));

    EXPECT_EQ(child.GetParentOwner(), &popup);    // first window that is not a child
    EXPECT_EQ(child.GetTopLevelParent(), &frame); // and on through the owner
    EXPECT_EQ(popup.GetTopLevelParent(), &frame);
    EXPECT_EQ(frame.GetTopLevelParent(), &frame);
    child.DestroyWindow();
    popup.DestroyWindow();
    frame.DestroyWindow();
}
