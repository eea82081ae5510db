// Resizable property sheet: page fitting, resizing and page switching.
#include "toolkit/core/ExtResizableSheet.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Makes up to 200 rounds with a pause of 5 ms, so it gives up after about a second. It does not
// say whether the condition was met, so callers check again; a condition that stays false simply
// runs the messages for the full time.
void PumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 200 && !done(); i++)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::Sleep(5);
    }
}

CRect RectIn(HWND hParent, HWND h)
{
    CRect rc;
    ::GetWindowRect(h, &rc);
    ::MapWindowPoints(NULL, hParent, (LPPOINT)&rc, 2);
    return rc;
}

class CListPage : public CExtResizablePropertyPage
{
public:
    explicit CListPage(UINT nID) : CExtResizablePropertyPage(nID) {}
    BOOL OnInitDialog() override
    {
        BOOL b = CExtResizablePropertyPage::OnInitDialog();
        // GW_CHILD gives the first child in z-order. The test measures control 721, so that one
        // has to stay first in the page's template.
        HWND h = ::GetWindow(m_hWnd, GW_CHILD);
        // The top left corner stays put and the bottom right follows 100 percent of the growth, so
        // the control grows by exactly as much as the page.
        AddAnchor(h, CSize(0, 0), CSize(100, 100));
        return b;
    }
};

} // namespace

TEST(ResizableSheet, PagesFitTabAreaAndFollowResize)
{
    // The pages are declared before the sheet and so outlive it; the sheet only holds pointers to
    // them.
    CListPage p1(720), p2(730);
    CExtResizablePropertySheet sheet(_T("Einstellungen"));
    sheet.AddPage(&p1);
    sheet.AddPage(&p2);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
    PumpUntil([&] { return sheet.IsSheetSetUp(); });
    ASSERT_TRUE(sheet.IsSheetSetUp());
    // WS_THICKFRAME was not among the styles passed to Create, so the sheet has to add it.
    EXPECT_TRUE((sheet.GetStyle() & WS_THICKFRAME) != 0);
    HWND hTab = (HWND)sheet.SendMessage(PSM_GETTABCONTROL);
    ASSERT_TRUE(hTab != NULL);
    // With FALSE, TCM_ADJUSTRECT turns the tab control's window rectangle into the area left for a
    // page. It is worked out anew on every call because the tab control changes size.
    auto display = [&] {
        CRect rc = RectIn(sheet.m_hWnd, hTab);
        ::SendMessage(hTab, TCM_ADJUSTRECT, FALSE, (LPARAM)&rc);
        return rc;
    };
    EXPECT_EQ(RectIn(sheet.m_hWnd, p1.m_hWnd), display());
    HWND hOk = ::GetDlgItem(sheet.m_hWnd, IDOK);
    ASSERT_TRUE(hOk != NULL);
    // Measured before the resize, as the reference for the shifts checked below.
    CRect rcOk = RectIn(sheet.m_hWnd, hOk), rcList = RectIn(p1.m_hWnd, ::GetDlgItem(p1.m_hWnd, 721)), rcWnd;
    sheet.GetWindowRect(&rcWnd);

    sheet.SetWindowPos(NULL, 0, 0, rcWnd.Width() + 100, rcWnd.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    PumpUntil([] { return false; });
    EXPECT_EQ(RectIn(sheet.m_hWnd, p1.m_hWnd), display());
    CRect r = RectIn(sheet.m_hWnd, hOk);
    // The button moves by the full 100 and 60 and keeps its size, whereas the list grows by the
    // same amounts.
    EXPECT_EQ(r, CRect(rcOk.left + 100, rcOk.top + 60, rcOk.right + 100, rcOk.bottom + 60));
    r = RectIn(p1.m_hWnd, ::GetDlgItem(p1.m_hWnd, 721));
    EXPECT_EQ(r.Size(), CSize(rcList.Width() + 100, rcList.Height() + 60));

    // The second page comes up on the same area.
    sheet.SetActivePage(1);
    PumpUntil([] { return false; });
    // A property sheet creates a page's window when the page is first shown. This one missed the
    // resize and has to fit the enlarged area straight away.
    ASSERT_TRUE(p2.m_hWnd != NULL);
    EXPECT_EQ(RectIn(sheet.m_hWnd, p2.m_hWnd), display());
    EXPECT_TRUE(::IsWindowVisible(p2.m_hWnd));

    // Not smaller than at the start.
    MINMAXINFO mmi = {};
    sheet.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    // The sheet is larger by now, but the limit must still be the size it had before the resize.
    EXPECT_EQ(mmi.ptMinTrackSize.x, rcWnd.Width());
    EXPECT_EQ(mmi.ptMinTrackSize.y, rcWnd.Height());
    sheet.DestroyWindow();
}
