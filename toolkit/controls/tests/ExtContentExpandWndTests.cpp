// The content-expand window hands OLE drags over it on to another drop
// target (a real DoDragDrop from the test thread): the target hears of the
// window the caller chose, at the expand window's client coordinates; after
// Deactivate, and after a second Activate, nothing is left registered twice.
#include "toolkit/controls/ExtContentExpandWnd.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/afx/testing/OleDrag.h"

namespace {

// OLE for the test's thread.
struct OleScope
{
    bool bOk = SUCCEEDED(::OleInitialize(NULL));
    ~OleScope()
    {
        if (bOk)
            ::OleUninitialize();
    }
};

} // namespace

TEST(ExtContentExpandWnd, DragsOverTheWindowGoToTheRedirectTargetTellingOfTheChosenWindow)
{
    OleScope ole;
    ASSERT_TRUE(ole.bOk);
    CWnd owner, report;
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, NULL, _T("owner"), WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, NULL, NULL));
    ASSERT_TRUE(report.CreateEx(0, NULL, _T("report"), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner.m_hWnd, NULL));
    owner.UpdateWindow();
    // Content at (20, 20)-(180, 80) of the owner; the drop point 30, 20 inside it.
    const RECT rcItem = {20, 20, 180, 80};
    const POINT ptDrop = {100 + 20 + 30, 100 + 20 + 20};
    const DWORD dwFlags = CExtContentExpandWnd::ECWAF_DRAW_ITEM | CExtContentExpandWnd::ECWAF_NO_CAPTURE;
    const struct
    {
        const char* name;
        bool bReport;
        int nActivations;
    } cases[] = {
        {"told of the chosen window", true, 1},
        {"told of the expand window", false, 1},
        {"activated twice", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        afxtest::RecordingDropTarget target;
        CExtContentExpandWnd expand;
        for (int i = 0; i < c.nActivations; i++)
            ASSERT_TRUE(expand.Activate(rcItem, &owner, dwFlags, &target, c.bReport ? &report : NULL));
        expand.UpdateWindow();
        EXPECT_EQ(afxtest::DragTextAndDrop(ptDrop, "Botschaft 0x7E8", DROPEFFECT_COPY), (DWORD)DROPEFFECT_COPY);
        EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "drop"}));
        CWnd* pExpected = c.bReport ? &report : static_cast<CWnd*>(&expand);
        for (CWnd* p : target.windows)
            EXPECT_EQ(p, pExpected);
        EXPECT_EQ(target.lastPoint, CPoint(30, 20));
        EXPECT_EQ(target.dropped, "Botschaft 0x7E8");
        // Gone with Deactivate: the same drag finds no target.
        expand.Deactivate();
        target.calls.clear();
        EXPECT_EQ(afxtest::DragTextAndDrop(ptDrop, "Botschaft 0x7E8", DROPEFFECT_COPY), (DWORD)DROPEFFECT_NONE);
        EXPECT_TRUE(target.calls.empty());
    }
    // A window destroyed while active: nothing is left that reaches the target.
    afxtest::RecordingDropTarget target;
    {
        CExtContentExpandWnd expand;
        ASSERT_TRUE(expand.Activate(rcItem, &owner, dwFlags, &target, NULL));
        expand.DestroyWindow();
    }
    EXPECT_EQ(afxtest::DragTextAndDrop(ptDrop, "x", DROPEFFECT_COPY), (DWORD)DROPEFFECT_NONE);
    EXPECT_TRUE(target.calls.empty());
    report.DestroyWindow();
    owner.DestroyWindow();
}
