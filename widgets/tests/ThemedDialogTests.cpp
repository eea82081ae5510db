// Themed dialog and property page: the tab control as background source,
// brushes and brush origins handed to statics, the page caption static.
#include "WidgetTestRes.h"
#include "WidgetTestUtil.h"
#include "widgets/ThemedDialog.h"
#include "widgets/UxThemeDLL.h"

namespace {

// The base class gets the tab control's ID along with the dialog template. m_nInit counts the runs
// of OnInitDialog, so the test can tell that creation ran it exactly once.
class CTestThemedDialog : public CThemedDialog
{
public:
    CTestThemedDialog() : CThemedDialog(IDC_THEMED_TAB, IDD_THEMED, NULL) {}
    int m_nInit = 0;

protected:
    BOOL OnInitDialog() override
    {
        CThemedDialog::OnInitDialog();
        m_nInit++;
        return TRUE;
    }
};

class CTestThemedPage : public CThemedPropertyPage
{
public:
    CTestThemedPage() : CThemedPropertyPage(IDD_THEMED_PAGE) {}
    CStaticCaption m_wndCaption;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CThemedPropertyPage::DoDataExchange(pDX);
        // Attaches m_wndCaption to the page's static during data exchange. Before the page has its
        // window, the member has none either.
        DDX_Control(pDX, IDC_PAGE_CAPTION, m_wndCaption);
    }
};

} // namespace

TEST(ThemedDialog, WithoutVisualStylesTheTabIsHiddenAndStaticsGetTheDefault)
{
    // The hidden tab and the missing brush are expected only without visual styles, so an active
    // theme skips the test instead of failing it.
    if (g_UxTheme.IsVisualStyles())
        GTEST_SKIP() << "visual styles are active on this display";
    CTestThemedDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_THEMED, NULL));
    EXPECT_EQ(dlg.m_nInit, 1);
    ASSERT_TRUE(dlg.GetTabCtrl().GetSafeHwnd() != NULL);
    EXPECT_EQ(dlg.GetTabCtrl().GetDlgCtrlID(), IDC_THEMED_TAB);
    EXPECT_FALSE(dlg.GetTabCtrl().IsWindowVisible());
    EXPECT_TRUE(dlg.GetBackgroundBrush() == NULL);
    // A size change of the tab control and a colour change rebuild nothing.
    dlg.GetTabCtrl().SetWindowPos(NULL, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    dlg.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_TRUE(dlg.GetBackgroundBrush() == NULL);
    CClientDC dc(&dlg);
    // Sends by hand what a static sends its parent before painting. The answer is the brush for
    // the static's background.
    HBRUSH hBrush = (HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.GetSafeHdc(),
                                            (LPARAM)dlg.GetDlgItem(IDC_THEMED_TEXT)->GetSafeHwnd());
    EXPECT_TRUE(hBrush != NULL); // the toolkit's dialog brush
    // The handle is kept because m_hWnd is cleared on destruction. The lookup afterwards shows
    // that the permanent handle map has let go of the tab control.
    HWND hTab = dlg.GetTabCtrl().m_hWnd;
    dlg.DestroyWindow();
    EXPECT_TRUE(CWnd::FromHandlePermanent(hTab) == NULL);
}

TEST(ThemedPropertyPage, PageBrushIsMadeAtTheFirstEraseAndLinesUpAcrossStatics)
{
    // Declared before the sheet, so it is destroyed after it; the sheet keeps only a pointer to
    // the page.
    CTestThemedPage page;
    CPropertySheet sheet(_T("Seiten"));
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    afxtest::PumpUntil([&] { return page.GetSafeHwnd() != NULL; });
    ASSERT_TRUE(page.GetSafeHwnd() != NULL);
    // RDW_UPDATENOW and RDW_ERASENOW force the erase before the call returns, so the brush can be
    // checked on the next line.
    page.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
    ASSERT_TRUE(page.GetBackgroundBrush() != NULL);
    HBRUSH hFirst = page.GetBackgroundBrush();
    page.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
    EXPECT_EQ(page.GetBackgroundBrush(), hFirst); // made once

    CWnd* pText = page.GetDlgItem(IDC_PAGE_TEXT);
    CRect rc = afxtest::ChildRect(page, *pText);
    CClientDC dc(pText);
    HBRUSH hBrush = (HBRUSH)page.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.GetSafeHdc(), (LPARAM)pText->m_hWnd);
    EXPECT_EQ(hBrush, hFirst);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    POINT ptOrg = {};
    ::GetBrushOrgEx(dc.GetSafeHdc(), &ptOrg);
    // The origin is the negative of the static's position in the page: a static at (12, 30) needs
    // (-12, -30). The pattern then starts at the page's corner and runs on through the static
    // without a seam.
    EXPECT_EQ(ptOrg.x, -rc.left);
    EXPECT_EQ(ptOrg.y, -rc.top);

    // A colour change drops the brush; the next erase makes a new one.
    page.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_TRUE(page.GetBackgroundBrush() == NULL);
    page.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
    EXPECT_TRUE(page.GetBackgroundBrush() != NULL);

    // The caption static: only the gradient's start colour changes.
    EXPECT_TRUE(page.m_wndCaption.IsDefaultColor());
    COLORREF clr = RGB(0, 90, 160);
    page.m_wndCaption.SetTextColor(&clr);
    EXPECT_FALSE(page.m_wndCaption.IsDefaultColor());
    EXPECT_EQ(page.m_wndCaption.GetCaptionColor(), clr);
    // NULL instead of a pointer to a colour goes back to the default.
    page.m_wndCaption.SetTextColor(NULL);
    EXPECT_TRUE(page.m_wndCaption.IsDefaultColor());
    sheet.DestroyWindow();
}
