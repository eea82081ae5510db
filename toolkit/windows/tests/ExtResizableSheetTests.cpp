// Resizable property sheet: page fitting, resizing and page switching.
#include "toolkit/windows/ExtResizableSheet.h"
#include <afxgdiscope.h>
#include "platform/afx/testing/afxtest.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {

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
        HWND h = ::GetWindow(m_hWnd, GW_CHILD);
        AddAnchor(h, CSize(0, 0), CSize(100, 100));
        return b;
    }
};

// Adds both pages and creates the sheet as a visible pop-up.
bool CreateWithPages(CPropertySheet& sheet, CPropertyPage& page1, CPropertyPage& page2)
{
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    return sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE) != FALSE;
}

} // namespace

TEST(ResizableSheet, PagesFitTabAreaAndFollowResize)
{
    CListPage p1(720), p2(730);
    CExtResizablePropertySheet sheet(_T("Einstellungen"));
    ASSERT_TRUE(CreateWithPages(sheet, p1, p2));
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 1000);
    ASSERT_TRUE(sheet.IsSheetSetUp());
    EXPECT_TRUE((sheet.GetStyle() & WS_THICKFRAME) != 0);
    HWND hTab = (HWND)sheet.SendMessage(PSM_GETTABCONTROL);
    ASSERT_TRUE(hTab != NULL);
    auto display = [&] {
        CRect rc = RectIn(sheet.m_hWnd, hTab);
        ::SendMessage(hTab, TCM_ADJUSTRECT, FALSE, (LPARAM)&rc);
        return rc;
    };
    EXPECT_EQ(RectIn(sheet.m_hWnd, p1.m_hWnd), display());
    HWND hOk = ::GetDlgItem(sheet.m_hWnd, IDOK);
    ASSERT_TRUE(hOk != NULL);
    CRect rcOk = RectIn(sheet.m_hWnd, hOk), rcList = RectIn(p1.m_hWnd, ::GetDlgItem(p1.m_hWnd, 721)), rcWnd;
    sheet.GetWindowRect(&rcWnd);

    sheet.SetWindowPos(NULL, 0, 0, rcWnd.Width() + 100, rcWnd.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    afxtest::PumpFor(1000);
    EXPECT_EQ(RectIn(sheet.m_hWnd, p1.m_hWnd), display());
    CRect r = RectIn(sheet.m_hWnd, hOk);
    EXPECT_EQ(r, CRect(rcOk.left + 100, rcOk.top + 60, rcOk.right + 100, rcOk.bottom + 60));
    r = RectIn(p1.m_hWnd, ::GetDlgItem(p1.m_hWnd, 721));
    EXPECT_EQ(r.Size(), CSize(rcList.Width() + 100, rcList.Height() + 60));

    // The second page comes up on the same area.
    sheet.SetActivePage(1);
    afxtest::PumpFor(1000);
    ASSERT_TRUE(p2.m_hWnd != NULL);
    EXPECT_EQ(RectIn(sheet.m_hWnd, p2.m_hWnd), display());
    EXPECT_TRUE(::IsWindowVisible(p2.m_hWnd));

    // Not smaller than at the start.
    MINMAXINFO mmi = {};
    sheet.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, rcWnd.Width());
    EXPECT_EQ(mmi.ptMinTrackSize.y, rcWnd.Height());
    sheet.DestroyWindow();
}

namespace {

class CWizardSheet : public CExtResizablePropertySheet
{
public:
    CWizardSheet() : CExtResizablePropertySheet(_T("Assistent")) {}
    int m_nHeaderPaints = 0;
    CRect m_rcBand;
    void PaintWizardHeader(CDC* pDC, const RECT& rcHeader, CExtBitmap& bmp) override
    {
        ++m_nHeaderPaints;
        m_rcBand = rcHeader;
        CExtResizablePropertySheet::PaintWizardHeader(pDC, rcHeader, bmp);
    }
};

// Pixels of a 32-bit memory surface darker than mid grey, within a rectangle.
int DarkPixels(HDC hDC, const CRect& rc)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            if (GetRValue(::GetPixel(hDC, x, y)) < 100)
                n++;
    return n;
}

} // namespace

TEST(ResizableSheet, WizardHeaderBandAndTexts)
{
    CWizardSheet sheet;
    CExtResizablePropertyPage page1(720), page2(730);
    page1.m_strHeaderTitle = _T("Verkabelung");
    page1.m_strHeaderSubTitle = _T("Die Knoten werden der Reihe nach gepr\xfc"
                                   "ft.");
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    sheet.m_psh.dwFlags |= PSH_WIZARD | PSH_WIZARD97 | PSH_HEADER;
    ASSERT_TRUE(sheet.Create(NULL));
    sheet.ShowWindow(SW_SHOWNA);
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 1000);
    ASSERT_TRUE(sheet.IsWizard97());
    sheet.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    afxtest::PumpUntil([&] { return sheet.m_nHeaderPaints > 0; }, 1000);
    ASSERT_GT(sheet.m_nHeaderPaints, 0);
    // The band runs from the top to the highest child.
    int nTop = INT_MAX;
    for (HWND h = ::GetWindow(sheet.m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        nTop = std::min(nTop, (int)RectIn(sheet.m_hWnd, h).top);
    EXPECT_EQ(sheet.m_rcBand.top, 0);
    EXPECT_EQ(sheet.m_rcBand.bottom, std::max(nTop, 0));

    // Drawn into a surface: the tiled bitmap, then title and subtitle of the active page.
    CRect rcBand(0, 0, 320, 60);
    HDC hScreen = ::GetDC(NULL);
    CScopedCreatedDC hMem(::CreateCompatibleDC(hScreen));
    CScopedGdiObject<HBITMAP> hBmp(::CreateCompatibleBitmap(hScreen, rcBand.Width(), rcBand.Height()));
    ::ReleaseDC(NULL, hScreen);
    CScopedSelect sel(hMem, hBmp);
    CExtBitmap tile;
    SIZE szTile = {7, 5};
    ASSERT_TRUE(tile.CreateSolidColor(RGB(255, 255, 200), szTile));
    CDC* pDC = CDC::FromHandle(hMem);
    ::FillRect(hMem, &rcBand, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    sheet.PaintWizardHeader(pDC, rcBand, tile);
    EXPECT_EQ(::GetPixel(hMem, 1, 1), RGB(255, 255, 200));
    EXPECT_EQ(::GetPixel(hMem, 319, 59), RGB(255, 255, 200)); // the last, cut tile too
    EXPECT_GT(DarkPixels(hMem, CRect(23, 0, 320, 60)), 20);   // the texts
    EXPECT_EQ(DarkPixels(hMem, CRect(0, 0, 20, 60)), 0);      // left margin
    // Without a subtitle neither line is drawn.
    page1.m_strHeaderSubTitle.Empty();
    sheet.PaintWizardHeader(pDC, rcBand, tile);
    EXPECT_EQ(DarkPixels(hMem, rcBand), 0);
    sheet.DestroyWindow();
}

// Both header flags of a wizard-97 sheet (0x2000 of older headers and
// 0x01000000) make the sheet paint its header band and keep the top divider
// under it when the sheet grows.
TEST(ResizableSheet, BothWizard97FlagsMakeAWizard97Sheet)
{
    for (DWORD dwFlag : {DWORD(0x2000), DWORD(0x01000000)}) {
        SCOPED_TRACE(dwFlag);
        CWizardSheet sheet;
        CExtResizablePropertyPage page1(720), page2(730);
        page1.m_strHeaderTitle = _T("Verkabelung");
        page1.m_strHeaderSubTitle = _T("Schritt 1");
        sheet.AddPage(&page1);
        sheet.AddPage(&page2);
        sheet.m_psh.dwFlags = (sheet.m_psh.dwFlags & ~DWORD(PSH_WIZARD97)) | PSH_WIZARD | PSH_HEADER | dwFlag;
        ASSERT_TRUE(sheet.Create(NULL));
        sheet.ShowWindow(SW_SHOWNA);
        afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 1000);
        EXPECT_TRUE(sheet.IsWizard97());
        sheet.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        afxtest::PumpUntil([&] { return sheet.m_nHeaderPaints > 0; }, 1000);
        EXPECT_GT(sheet.m_nHeaderPaints, 0);
        HWND hDivider = ::GetDlgItem(sheet.m_hWnd, 0x3027);
        ASSERT_TRUE(hDivider != NULL);
        const CRect rcDivider = RectIn(sheet.m_hWnd, hDivider);
        CRect rcSheet;
        sheet.GetWindowRect(&rcSheet);
        sheet.SetWindowPos(NULL, 0, 0, rcSheet.Width() + 40, rcSheet.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
        afxtest::PumpPending();
        const CRect rcMoved = RectIn(sheet.m_hWnd, hDivider);
        EXPECT_EQ(rcMoved.top, rcDivider.top);
        EXPECT_EQ(rcMoved.Width(), rcDivider.Width() + 40);
        sheet.DestroyWindow();
    }
}

TEST(ResizableSheet, ExteriorWizardPageShowsTheWatermark)
{
    CExtBitmap expect;
    ASSERT_TRUE(expect.LoadBitmapResource(MAKEINTRESOURCE(500)));
    CWizardSheet sheet;
    CExtResizablePropertyPage page(720);
    page.m_psp.dwFlags |= PSP_HIDEHEADER;
    sheet.AddPage(&page);
    sheet.m_psh.dwFlags |= PSH_WIZARD | PSH_WIZARD97 | PSH_HEADER | PSH_WATERMARK;
    sheet.m_psh.pszbmWatermark = MAKEINTRESOURCE(500);
    ASSERT_TRUE(sheet.Create(NULL));
    sheet.ShowWindow(SW_SHOWNA);
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp() && page.IsHookedWindow(page.m_hWnd); }, 1000);
    ASSERT_TRUE(page.IsHookedWindow(page.m_hWnd));
    page.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    afxtest::PumpFor(1000);
    HDC hDC = ::GetDC(page.m_hWnd);
    SIZE sz = expect.GetSize();

    EXPECT_EQ(::GetPixel(hDC, 0, 0), expect.GetPixelColor(0, 0));
    // Points clear of the page's list box.
    EXPECT_EQ(::GetPixel(hDC, sz.cx - 1, 3), expect.GetPixelColor(sz.cx - 1, 3));
    EXPECT_EQ(::GetPixel(hDC, 3, sz.cy - 1), expect.GetPixelColor(3, sz.cy - 1));
    ::ReleaseDC(page.m_hWnd, hDC);
    sheet.DestroyWindow();
}

// The sizing frame is there before the sheet sizes itself to its pages: its client area is the platform sheet's
// for the same pages, not a frame's width smaller on every side; only the buttons move, clear of the gripper.
TEST(ResizableSheet, ClientAreaOfThePlatformSheetButtonsClearOfTheGripper)
{
    // The same pages in the platform's sheet give the client area and the buttons' first places.
    CPropertyPage q1(720), q2(730);
    CPropertySheet plain(_T("Einstellungen"));
    ASSERT_TRUE(CreateWithPages(plain, q1, q2));
    CRect rcPlainOk = RectIn(plain.m_hWnd, ::GetDlgItem(plain.m_hWnd, IDOK));
    CRect rcPlainCancel = RectIn(plain.m_hWnd, ::GetDlgItem(plain.m_hWnd, IDCANCEL));
    CRect rcPlainClient;
    plain.GetClientRect(&rcPlainClient);
    plain.DestroyWindow();

    CListPage p1(720), p2(730);
    CExtResizablePropertySheet sheet(_T("Einstellungen"));
    ASSERT_TRUE(CreateWithPages(sheet, p1, p2));
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 1000);
    ASSERT_TRUE(sheet.IsSheetSetUp());
    ASSERT_TRUE((sheet.GetStyle() & WS_THICKFRAME) != 0);
    CRect rcClient;
    sheet.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), rcPlainClient.Size());
    CSize shift = CExtResizablePropertySheet::SheetButtonShift();
    // This display runs without visual styles: the classic shift.
    EXPECT_EQ(shift, CSize(10, 0));
    CRect rcOk = RectIn(sheet.m_hWnd, ::GetDlgItem(sheet.m_hWnd, IDOK));
    CRect rcCancel = RectIn(sheet.m_hWnd, ::GetDlgItem(sheet.m_hWnd, IDCANCEL));
    EXPECT_EQ(rcOk.TopLeft(), rcPlainOk.TopLeft() - shift);
    EXPECT_EQ(rcCancel.TopLeft(), rcPlainCancel.TopLeft() - shift);
    EXPECT_TRUE((::GetWindowLong(::GetDlgItem(sheet.m_hWnd, IDOK), GWL_STYLE) & WS_CLIPSIBLINGS) != 0);
    sheet.DestroyWindow();
}

namespace {
// Counts the Next and Back commands the sheet routes.
class CCountingSheet : public CExtResizablePropertySheet
{
public:
    CCountingSheet() : CExtResizablePropertySheet(_T("Einstellungen")) {}
    int m_nNext = 0, m_nBack = 0;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == CN_COMMAND && nID == 0x3024)
            ++m_nNext;
        if (nCode == CN_COMMAND && nID == 0x3023)
            ++m_nBack;
        return CExtResizablePropertySheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};
} // namespace

// Ctrl+Tab and Ctrl+Shift+Tab go as the Next and Back commands, not on the last and the first page.
TEST(ResizableSheet, CtrlTabSendsNextAndBack)
{
    CListPage p1(720), p2(730);
    CCountingSheet sheet;
    ASSERT_TRUE(CreateWithPages(sheet, p1, p2));
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 1000);
    ::SetFocus(sheet.m_hWnd);
    BYTE keys[256], saved[256];
    ::GetKeyboardState(saved);
    auto press = [&](bool bShift) {
        ::SetFocus(sheet.m_hWnd);
        memcpy(keys, saved, sizeof(keys));
        keys[VK_CONTROL] = 0x80;
        keys[VK_SHIFT] = bShift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG msg = {sheet.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
        EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
        ::SetKeyboardState(saved);
        afxtest::PumpFor(50);
    };
    press(true); // on the first page: nothing
    EXPECT_EQ(sheet.m_nBack, 0);
    press(false);
    EXPECT_EQ(sheet.m_nNext, 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    press(false); // on the last page: nothing
    EXPECT_EQ(sheet.m_nNext, 1);
    press(true);
    EXPECT_EQ(sheet.m_nBack, 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    sheet.DestroyWindow();
}

// An embedded sheet without caption bits puts its tab control at its top-left, clear of a caption's and two
// dialog frames' height.
TEST(ResizableSheet, EmbeddedSheetKeepsItsTabClearOfACaption)
{
    CExtResizableDialog host;
    ASSERT_TRUE(host.Create(700, NULL));
    host.SetWindowPos(NULL, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    CListPage p1(720);
    CExtResizablePropertySheet sheet(_T(""));
    sheet.AddPage(&p1);
    ASSERT_TRUE(sheet.Create(&host, WS_CHILD | WS_VISIBLE, 0));
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 1000);
    ASSERT_EQ(sheet.GetStyle() & WS_CAPTION, 0u);
    sheet.SetWindowPos(NULL, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    afxtest::PumpFor(100);
    HWND hTab = (HWND)sheet.SendMessage(PSM_GETTABCONTROL);
    ASSERT_TRUE(hTab != NULL);
    CRect rcClient;
    sheet.GetClientRect(&rcClient);
    const int nCaption = 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(RectIn(sheet.m_hWnd, hTab), CRect(0, 0, rcClient.Width(), rcClient.Height() - nCaption));
    sheet.DestroyWindow();
    host.DestroyWindow();
}

// Every size message fits the active page onto the tab control's display area, also before the set-up has run.
TEST(ResizableSheet, SizeMessageBeforeTheSetUpFitsThePage)
{
    CListPage p1(720), p2(730);
    CExtResizablePropertySheet sheet(_T("Einstellungen"));
    ASSERT_TRUE(CreateWithPages(sheet, p1, p2));
    ASSERT_FALSE(sheet.IsSheetSetUp()); // its request is still in the queue
    HWND hTab = (HWND)sheet.SendMessage(PSM_GETTABCONTROL);
    ASSERT_TRUE(hTab != NULL && p1.m_hWnd != NULL);
    CRect rcDisplay = RectIn(sheet.m_hWnd, hTab);
    ::SendMessage(hTab, TCM_ADJUSTRECT, FALSE, (LPARAM)&rcDisplay);
    // Hidden, the page does not ask for its place itself when it is moved.
    p1.ShowWindow(SW_HIDE);
    p1.MoveWindow(0, 0, 40, 30);
    CRect rcClient;
    sheet.GetClientRect(&rcClient);
    sheet.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rcClient.Width(), rcClient.Height()));
    EXPECT_FALSE(sheet.IsSheetSetUp());
    EXPECT_EQ(RectIn(sheet.m_hWnd, p1.m_hWnd), rcDisplay);
    sheet.DestroyWindow();
}

namespace {
// A sheet with a tab control of its own beside the sheet's; its message map counts the set-up requests.
class CExtraTabSheet : public CExtResizablePropertySheet
{
public:
    CExtraTabSheet() : CExtResizablePropertySheet(_T("Einstellungen")) {}
    CTabCtrl m_wndExtraTab;
    int m_nSetupRequests = 0;
    BOOL OnInitDialog() override
    {
        BOOL b = CExtResizablePropertySheet::OnInitDialog();
        // The platform's tab control gives itself WS_CLIPSIBLINGS; this one goes without.
        if (m_wndExtraTab.Create(WS_CHILD | WS_VISIBLE, CRect(4, 4, 60, 24), this, 0x4321))
            m_wndExtraTab.ModifyStyle(WS_CLIPSIBLINGS, 0);
        return b;
    }

protected:
    LRESULT OnSetupRequest(WPARAM, LPARAM)
    {
        ++m_nSetupRequests;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CExtraTabSheet, CExtResizablePropertySheet)
ON_MESSAGE(WM_USER + 10, OnSetupRequest)
END_MESSAGE_MAP()
} // namespace

// The set-up request also reaches the sheet's own handling, as any message before the set-up does.
TEST(ResizableSheet, SetUpRequestReachesTheSheetsOwnMessageMap)
{
    CListPage p1(720), p2(730);
    CExtraTabSheet sheet;
    ASSERT_TRUE(CreateWithPages(sheet, p1, p2));
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 1000);
    ASSERT_TRUE(sheet.IsSheetSetUp());
    afxtest::PumpFor(50);
    EXPECT_EQ(sheet.m_nSetupRequests, 1);
    sheet.DestroyWindow();
}

// A further tab control grows with the sheet like the sheet's own, which alone is made to clip its siblings.
TEST(ResizableSheet, FurtherTabControlGrowsWithTheSheet)
{
    CListPage p1(720), p2(730);
    CExtraTabSheet sheet;
    ASSERT_TRUE(CreateWithPages(sheet, p1, p2));
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 1000);
    ASSERT_TRUE(sheet.IsSheetSetUp());
    HWND hTab = (HWND)sheet.SendMessage(PSM_GETTABCONTROL), hExtra = sheet.m_wndExtraTab.GetSafeHwnd();
    ASSERT_TRUE(hTab != NULL && hExtra != NULL && hTab != hExtra);
    EXPECT_NE(::GetWindowLong(hTab, GWL_STYLE) & WS_CLIPSIBLINGS, 0);
    EXPECT_EQ(::GetWindowLong(hExtra, GWL_STYLE) & WS_CLIPSIBLINGS, 0);
    CRect rcExtra = RectIn(sheet.m_hWnd, hExtra), rcWnd;
    sheet.GetWindowRect(&rcWnd);
    sheet.SetWindowPos(NULL, 0, 0, rcWnd.Width() + 100, rcWnd.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    afxtest::PumpFor(100);
    EXPECT_EQ(RectIn(sheet.m_hWnd, hExtra), CRect(rcExtra.left, rcExtra.top, rcExtra.right + 100, rcExtra.bottom + 60));
    sheet.DestroyWindow();
}

namespace {
class CKindPage : public CExtResizablePropertyPage
{
public:
    LPCTSTR GetWindowKindText() const override { return _T("Page"); }
};
class CKindSheet : public CExtResizablePropertySheet
{
public:
    LPCTSTR GetWindowKindText() const override { return _T("Sheet"); }
};
} // namespace

// Pages and sheets answer "Dialog" as their kind; derived classes may answer otherwise.
TEST(ResizableSheet, WindowKindTextIsVirtual)
{
    CExtResizablePropertyPage page;
    CExtResizablePropertySheet sheet;
    EXPECT_STREQ(static_cast<CExtResizablePropertyPage&>(page).GetWindowKindText(), _T("Dialog"));
    EXPECT_STREQ(static_cast<CExtResizablePropertySheet&>(sheet).GetWindowKindText(), _T("Dialog"));
    CKindPage kindPage;
    CKindSheet kindSheet;
    EXPECT_STREQ(static_cast<CExtResizablePropertyPage&>(kindPage).GetWindowKindText(), _T("Page"));
    EXPECT_STREQ(static_cast<CExtResizablePropertySheet&>(kindSheet).GetWindowKindText(), _T("Sheet"));
}
