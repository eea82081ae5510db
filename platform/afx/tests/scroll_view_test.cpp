// A scroll view takes the position a scroll notification carries: the
// notifications of a bar that stands in for the view's own bar come with the
// view's own bar untouched.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

namespace {

class CPlainScrollView : public CScrollView
{
protected:
    void OnDraw(CDC*) override {}
    void PostNcDestroy() override {}
};

class CScrollViewFrame : public CFrameWnd
{
protected:
    void PostNcDestroy() override {}
};

} // namespace

TEST(ScrollView, ThumbTrackingTakesThePositionOfTheNotification)
{
    CScrollViewFrame frame;
    ASSERT_TRUE(frame.Create(NULL, _T("scroll view"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 440, 340)));
    CPlainScrollView view;
    ASSERT_TRUE(view.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &frame, AFX_IDW_PANE_FIRST));
    view.SetScrollSizes(MM_TEXT, CSize(2000, 3000));
    struct Case
    {
        UINT message;
        int nBar;
        int nPos;
    };
    for (const Case& c : {Case{WM_VSCROLL, SB_VERT, 140}, Case{WM_HSCROLL, SB_HORZ, 90}, Case{WM_VSCROLL, SB_VERT, 7}}) {
        view.SendMessage(c.message, MAKEWPARAM(SB_THUMBTRACK, c.nPos), 0);
        EXPECT_EQ(view.GetScrollPos(c.nBar), c.nPos) << c.nPos;
    }
    EXPECT_EQ(view.GetDeviceScrollPosition(), CPoint(90, 7));
    // Line steps keep their own size.
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_GT(view.GetScrollPos(SB_VERT), 7);
    view.DestroyWindow();
    frame.DestroyWindow();
}
