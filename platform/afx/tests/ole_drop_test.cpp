// Drop targets under a real OLE drag (DoDragDrop from the test thread): the
// registered window's target sees enter, over and the drop with the dragged
// data at client coordinates; a refusing target sees the drag leave; a
// revoked one sees nothing.
#include <afxole.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/testing/OleDrag.h"

TEST(OleDropTarget, ARealDragReachesTheRegisteredWindowsTarget)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(WS_EX_TOPMOST, nullptr, "drop", WS_POPUP | WS_VISIBLE, 120, 110, 200, 150, nullptr,
                             nullptr));
    wnd.UpdateWindow();
    const POINT ptScreen = {120 + 50, 110 + 40};
    const struct
    {
        const char* name;
        DROPEFFECT answer;
        bool bRevoke;
        DWORD dwEffect;
        std::vector<std::string> calls;
    } cases[] = {
        {"taken", DROPEFFECT_COPY, false, DROPEFFECT_COPY, {"enter", "over", "drop"}},
        {"refused", DROPEFFECT_NONE, false, DROPEFFECT_NONE, {"enter", "over", "leave"}},
        {"revoked", DROPEFFECT_COPY, true, DROPEFFECT_NONE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        afxtest::RecordingDropTarget target;
        target.answer = c.answer;
        ASSERT_TRUE(target.Register(&wnd));
        EXPECT_EQ(target.GetRegisteredHwnd(), wnd.m_hWnd);
        EXPECT_FALSE(target.Register(&wnd)); // once only
        if (c.bRevoke)
            target.Revoke();
        EXPECT_EQ(afxtest::DragTextAndDrop(ptScreen, "CAN 0x123", DROPEFFECT_COPY | DROPEFFECT_MOVE), c.dwEffect);
        EXPECT_EQ(target.calls, c.calls);
        for (CWnd* p : target.windows)
            EXPECT_EQ(p, &wnd);
        if (!c.calls.empty()) {
            EXPECT_EQ(target.lastPoint, CPoint(50, 40));
        }
        EXPECT_EQ(target.dropped, c.dwEffect == DROPEFFECT_COPY ? "CAN 0x123" : "");
    }
    wnd.DestroyWindow();
    ::OleUninitialize();
}
