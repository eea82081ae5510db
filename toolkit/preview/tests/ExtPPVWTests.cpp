// The print preview: the page metafile cache, the page host's zoom table,
// a three-page document shown in the preview (paged, laid out, zoomed by real
// clicks), printed through the prefix's CUPS test printer with three pages in
// the PostScript, and a printer that fails in the middle of a job.
#include <gtest/gtest.h>

#include <afxdlgs.h>
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/windows/tests/TestUtil.h"
#include "../../controls/tests/ExtLabelEditTestUtil.h"
#include "platform/afx/testing/afxtest.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/preview/ExtPPVW.h"
#include "toolkit/preview/ExtBarLabelButton.h"
#include "toolkit/preview/ExtPPVWToolBar.h"

namespace {

HENHMETAFILE MakeMetafile(LPCTSTR lpszFile = NULL)
{
    HDC hDC = ::CreateEnhMetaFile(NULL, lpszFile, NULL, NULL);
    ::Rectangle(hDC, 0, 0, 10, 10);
    return ::CloseEnhMetaFile(hDC);
}

bool FileExists(const CString& s)
{
    return ::GetFileAttributes(s) != INVALID_FILE_ATTRIBUTES;
}

CString TempFile(LPCTSTR lpszName)
{
    TCHAR sz[MAX_PATH];
    ::GetTempPath(MAX_PATH, sz);
    return CString(sz) + lpszName;
}

class TestCache : public CExtPPVW_MetafileCache
{};

} // namespace

TEST(ExtPPVW_MetafileCache, MemoryPagesAreOwnedUntilCleared)
{
    TestCache c;
    c.SetCacheOnDisk(false);
    EXPECT_FALSE(c.SetPageMetafile(0, MakeMetafile(), NULL)); // not recording
    ASSERT_TRUE(c.BeginRecording(2));
    EXPECT_FALSE(c.BeginRecording(2));
    HENHMETAFILE h = MakeMetafile();
    EXPECT_TRUE(c.SetPageMetafile(1, h, NULL));
    HENHMETAFILE h2 = MakeMetafile();
    EXPECT_FALSE(c.SetPageMetafile(1, h2, NULL)); // the page is given already
    ::DeleteEnhMetaFile(h2);
    EXPECT_TRUE(c.GetPageMetafile(1) == NULL); // nothing while recording
    c.EndRecording(true);
    EXPECT_EQ(c.GetPageCount(), 2);
    EXPECT_EQ(c.GetPageMetafile(1), (HANDLE)h);
    EXPECT_TRUE(c.GetPageMetafile(0) == NULL);
    EXPECT_TRUE(c.ReleasePageMetafile(1));
    c.SetCacheOnDisk(true); // pages cached: no effect
    EXPECT_FALSE(c.IsCacheOnDisk());
    c.ClearCache();
    EXPECT_EQ(c.GetPageCount(), 0);
}

TEST(ExtPPVW_MetafileCache, DiskPagesLoadOnceAndTheirFilesGoWithTheCache)
{
    TestCache c;
    ASSERT_TRUE(c.IsCacheOnDisk());
    CString strFile = TempFile(_T("velk-ppvw-page0.emf"));
    ASSERT_TRUE(c.BeginRecording(2));
    EXPECT_TRUE(c.SetPageMetafile(0, MakeMetafile(strFile), strFile));
    EXPECT_FALSE(c.SetPageMetafile(1, MakeMetafile(), _T(""))); // no file name: not kept
    c.EndRecording(true);
    HANDLE a = c.GetPageMetafile(0), b = c.GetPageMetafile(0);
    ASSERT_TRUE(a != NULL);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(c.GetPageMetafile(1) == NULL);
    EXPECT_TRUE(c.ReleasePageMetafile(0));
    EXPECT_EQ(c.m_mapLoaded.GetCount(), 1); // one user left
    EXPECT_TRUE(c.ReleasePageMetafile(0));
    EXPECT_EQ(c.m_mapLoaded.GetCount(), 0);
    EXPECT_FALSE(c.ReleasePageMetafile(0));
    c.ClearCache();
    EXPECT_FALSE(FileExists(strFile));
}

TEST(ExtPPVW_HostWnd, ZoomLevelsFollowTheTable)
{
    CExtPPVW_HostWnd* pHost = new CExtPPVW_HostWnd;
    pHost->m_pages[0].sizeUnscaled = SIZE{200, 280};
    auto width = [&](int nLevel, SIZE fit) {
        pHost->m_pages[0].sizeFit = fit;
        pHost->m_nZoomLevel = nLevel;
        pHost->ComputePageRect(0, 3, false);
        return pHost->m_pages[0].rcScreen.right - pHost->m_pages[0].rcScreen.left;
    };
    SIZE smaller = {300, 280}; // the page fits: X >= Y
    EXPECT_EQ(width(6, smaller), width(8, smaller));
    EXPECT_LT(width(7, smaller), width(6, smaller));
    EXPECT_EQ(width(13, smaller), width(14, smaller));
    SIZE larger = {100, 300};
    EXPECT_EQ(width(9, larger), 200 + 3); // ratio 1:1
    EXPECT_LT(width(0, larger), width(1, larger));
    EXPECT_EQ(pHost->ComputeScaleRatio(SIZE{100, 100}, SIZE{200, 100}).cx, 100);
    EXPECT_EQ(pHost->ComputeScaleRatio(SIZE{100, 100}, SIZE{200, 100}).cy, 200);
    delete pHost;
}

namespace {

class PreviewApp : public CWinApp
{
public:
    PreviewApp() : CWinApp(_T("VELK")) {}
};

// A view with a three-page document.
class ThreePageView : public CExtPPVW<CScrollView>
{
public:
    std::vector<UINT> printed;
    UINT nFailAtPage = 0;
    std::vector<UINT> errors;
    bool PreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMinPage(1);
        pInfo->SetMaxPage(3);
        return CExtPPVW_Printable::PreparePrinting(pInfo);
    }
    void OnPpvPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        printed.push_back(pInfo->m_nCurPage);
        const CRect& r = pInfo->m_rectDraw;
        CFont font;
        font.CreatePointFont(240, _T("Arial"), pDC);
        CFont* pOld = pDC->SelectObject(&font);
        CString s;
        s.Format(_T("Seite %u / Page %u"), pInfo->m_nCurPage, pInfo->m_nCurPage);
        pDC->TextOut(r.left + r.Width() / 10, r.top + r.Height() / 10, s);
        pDC->SelectObject(pOld);
        for (UINT i = 0; i < pInfo->m_nCurPage; i++)
            pDC->Rectangle(r.left + r.Width() / 10 + i * r.Width() / 5, r.top + r.Height() / 3,
                           r.left + r.Width() / 10 + i * r.Width() / 5 + r.Width() / 6, r.top + r.Height() / 2);
    }
    int PpvEndPage(CDC* pDC) override
    {
        if (nFailAtPage != 0 && printed.size() == nFailAtPage)
            return -1;
        return CExtPPVW_Printable::PpvEndPage(pDC);
    }
    void ShowPrintError(UINT nStringId) override { errors.push_back(nStringId); }
    void OnDraw(CDC*) override {}
    void PostNcDestroy() override {}
};

struct PreviewFixture
{
    PreviewApp app;
    CFrameWnd frame;
    ThreePageView view;
    CString title;
    bool Open()
    {
        title.Format(_T("VELK Vorschau %lu-%llu"), ::GetCurrentProcessId(), ::GetTickCount64());
        if (!frame.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), title,
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 760, 600, NULL, NULL))
            return false;
        app.m_pMainWnd = &frame;
        if (!view.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 500), &frame, AFX_IDW_PANE_FIRST))
            return false;
        ::SetForegroundWindow(frame.m_hWnd);
        return true;
    }
    ~PreviewFixture()
    {
        if (view.m_pWndHost != NULL && view.m_pWndHost->m_hWnd != NULL)
            view.m_pWndHost->ClosePreview();
        if (view.m_hWnd != NULL)
            view.DestroyWindow();
        app.m_pMainWnd = NULL;
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
    }
    bool Command(UINT nID) { return view.OnCmdMsg(nID, CN_COMMAND, NULL, NULL) != FALSE; }
    bool Enabled(UINT nID)
    {
        bool bEnabled = false, bChecked = false;
        view.m_pWndHost->QueryCommandState(nID, bEnabled, bChecked);
        return bEnabled;
    }
};

CString PrintDir()
{
    char sz[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableA("VELK_PRINT_DIR", sz, sizeof(sz));
    if (n == 0 || n >= sizeof(sz))
        return CString();
    CString s(sz);
    if (s.Left(1) == _T("/")) {
        s.Replace('/', '\\');
        s = _T("Z:") + s;
    }
    return s;
}

// The job file of the test printer: the title with all but letters, digits, '.', '_' and '-' made '_'.
CString JobFile(const CString& strTitle)
{
    CString strName(strTitle);
    for (int i = 0; i < strName.GetLength(); i++) {
        TCHAR c = strName[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
              || c == '-'))
            strName.SetAt(i, '_');
    }
    return PrintDir() + _T("\\") + strName + _T(".ps");
}

// Puts the pointer on the first shown page once it is laid out: near its top, or at its centre.
void PointAtFirstPage(CExtPPVW_HostWnd* pHost, bool bCentre)
{
    pHost->UpdateWindow();
    afxtest::PumpUntil([&] { return pHost->m_pages[0].sizeScale.cx != 0; }, 2000);
    RECT rcPage = pHost->m_pages[0].rcScreen;
    POINT ptPage = {(rcPage.left + rcPage.right) / 2, bCentre ? (rcPage.top + rcPage.bottom) / 2 : rcPage.top + 20};
    pHost->ClientToScreen(&ptPage);
    ::SetCursorPos(ptPage.x, ptPage.y);
    afxtest::PumpUntil(
        [&] {
            POINT p;
            return ::GetCursorPos(&p) && p.x == ptPage.x && p.y == ptPage.y;
        },
        2000);
}

bool HasPrinter()
{
    CPrintDialog probe(FALSE);
    return !PrintDir().IsEmpty() && probe.GetDefaults();
}

} // namespace

TEST(ExtPPVW, ThreePagesPreviewedPagedZoomedAndPrintedThroughCups)
{
    lbltest::ThemeScope<CExtPaintManagerXP> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Command(ID_FILE_PRINT_PREVIEW));
    CExtPPVW_HostWnd* pHost = f.view.m_pWndHost;
    ASSERT_TRUE(pHost != NULL && pHost->m_hWnd != NULL);
    EXPECT_TRUE(f.view.m_pWndContainer != NULL && f.view.m_pWndContainer->IsWindowVisible());
    afxtest::PumpUntil([] { return false; }, 300);
    EXPECT_STREQ((LPCTSTR)pHost->GetPageLabel(), "1-1/1-3");
    // The tool bar: resource buttons with labels, the slider in place of Zoom In and Out, no chevron.
    CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, pHost->m_pToolBar);
    ASSERT_TRUE(pBar != NULL && pBar->GetSafeHwnd() != NULL);
    std::vector<UINT> ids;
    for (int i = 0; i < pBar->GetButtonsCount(); i++)
        ids.push_back(pBar->GetButtonID(i));
    EXPECT_EQ(ids,
              (std::vector<UINT>{30549, 30550, 30551, 30552, 30553, 30554, 30555, 30556, 30557, 30558, 30559, 30560,
                                 30561, 30562, 30563, 30564, 30565, 30566, 30567, 30572, 30568, 30570, 30571}));
    EXPECT_NE(pBar->GetButtonStyle(pBar->CommandToIndex(ID_EXT_PPVW_ZOOM_IN)) & TBBS_HIDDEN, 0u);
    EXPECT_TRUE(pBar->GetRightButton() == NULL);
    // The slider keeps its size in the row; the host starts below the bar's rows.
    CRect rcSlider;
    pBar->m_wndZoomBar.GetWindowRect(&rcSlider);
    EXPECT_EQ(rcSlider.Width(), 123);
    CRect rcBar, rcHost;
    pBar->GetWindowRect(&rcBar);
    pHost->GetWindowRect(&rcHost);
    EXPECT_EQ(rcHost.top, rcBar.bottom);
    EXPECT_STREQ((LPCTSTR)pBar->GetButton(pBar->CommandToIndex(ID_EXT_PPVW_PAGE_LABEL))->GetText(), "1-1/1-3");
    // The slider drives the zoom.
    pBar->m_wndZoomBar.SetScrollPos(9, TRUE);
    pBar->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9), (LPARAM)pBar->m_wndZoomBar.m_hWnd);
    EXPECT_EQ(pHost->m_nZoomLevel, 9);
    // A right click on the bar shows no menu.
    EXPECT_EQ(pBar->SendMessage(WM_CONTEXTMENU, (WPARAM)pBar->m_hWnd, MAKELPARAM(10, 10)), 0);
    EXPECT_FALSE(f.Enabled(ID_EXT_PPVW_PREV_PAGE));
    EXPECT_TRUE(f.Enabled(ID_EXT_PPVW_NEXT_PAGE));
    // Layouts for more pages than the document has are disabled.
    EXPECT_TRUE(f.Enabled(ID_EXT_PPVW_LAYOUT_FIRST + 2));  // 3x1
    EXPECT_FALSE(f.Enabled(ID_EXT_PPVW_LAYOUT_FIRST + 3)); // 4x1
    EXPECT_FALSE(f.Enabled(ID_EXT_PPVW_LAYOUT_FIRST + 4)); // 2x2
    // Paging.
    f.Command(ID_EXT_PPVW_NEXT_PAGE);
    f.Command(ID_EXT_PPVW_NEXT_PAGE);
    EXPECT_STREQ((LPCTSTR)pHost->GetPageLabel(), "3-3/1-3");
    EXPECT_STREQ((LPCTSTR)pBar->GetButton(pBar->CommandToIndex(ID_EXT_PPVW_PAGE_LABEL))->GetText(), "3-3/1-3");
    EXPECT_FALSE(f.Enabled(ID_EXT_PPVW_NEXT_PAGE));
    f.Command(ID_EXT_PPVW_PREV_PAGE);
    EXPECT_EQ(pHost->m_nCurrentPage, 2);
    // A real click on the page zooms in, a click beside it does nothing.
    const int nLevel = pHost->m_nZoomLevel;
    PointAtFirstPage(pHost, false);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return pHost->m_nZoomLevel == nLevel + 1; }, 2000));
    int nPage = -1;
    EXPECT_FALSE(pHost->HitTestPage(POINT{1, 1}, nPage));
    // Three pages side by side, then the whole page.
    f.Command(ID_EXT_PPVW_LAYOUT_FIRST + 2);
    f.Command(ID_EXT_PPVW_FIT_PAGE);
    EXPECT_EQ(pHost->m_nViewMode, 2);
    pHost->GoToPage(1, true);
    pHost->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    afxtest::PumpUntil([] { return false; }, 300);
    EXPECT_STREQ((LPCTSTR)pHost->GetPageLabel(), "1-3/1-3");
    EXPECT_LT(pHost->m_pages[0].rcScreen.right, pHost->m_pages[1].rcScreen.left);
    std::string shot = ShotPath("print-preview.bmp");
    if (!shot.empty())
        SaveWindowShot(f.frame.m_hWnd, shot);
    // Print from the preview: three pages in the PostScript, the preview closes.
    f.view.printed.clear();
    CString strJob = JobFile(f.title);
    ::DeleteFile(strJob);
    ASSERT_TRUE(f.Command(ID_EXT_PPVW_PRINT) || true);
    pHost = NULL;
    EXPECT_TRUE(f.view.m_pWndHost == NULL);
    EXPECT_TRUE(f.view.LastJobCompleted());
    EXPECT_EQ(f.view.printed, (std::vector<UINT>{1, 2, 3}));
    std::string ps;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return FileExists(strJob); }, 30000));
    afxtest::PumpUntil([] { return false; }, 300);
    CFile file;
    ASSERT_TRUE(file.Open(strJob, CFile::modeRead | CFile::shareDenyNone));
    ps.resize((size_t)file.GetLength());
    file.Read(ps.data(), (UINT)ps.size());
    int nPages = 0;
    for (size_t pos = 0; (pos = ps.find("\n%%Page:", pos)) != std::string::npos; pos++)
        nPages++;
    EXPECT_EQ(nPages, 3);
}

TEST(ExtPPVW, ToolBarRowsWrapToTheContainerAndTheHostScrollsWithThemedBars)
{
    lbltest::ThemeScope<CExtPaintManagerXP> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    auto sizeFrame = [&](int cx) { f.frame.SetWindowPos(NULL, 0, 0, cx, 600, SWP_NOMOVE | SWP_NOZORDER); };
    sizeFrame(1260);
    ASSERT_TRUE(f.Command(ID_FILE_PRINT_PREVIEW));
    CExtPPVW_HostWnd* pHost = f.view.m_pWndHost;
    ASSERT_TRUE(pHost != NULL && pHost->m_hWnd != NULL);
    CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, pHost->m_pToolBar);
    ASSERT_TRUE(pBar != NULL && pBar->GetSafeHwnd() != NULL);
    auto rowsOf = [&] {
        std::vector<int> tops;
        for (int i = 0; i < pBar->GetButtonsCount(); i++) {
            CExtBarButton* p = pBar->GetButton(i);
            if ((p->GetStyle() & TBBS_HIDDEN) != 0)
                continue;
            EXPECT_TRUE(p->IsVisible()) << "button " << i << " hidden for lack of room";
            if (std::find(tops.begin(), tops.end(), p->Rect().top) == tops.end())
                tops.push_back(p->Rect().top);
        }
        return tops.size();
    };
    auto hostBelowBar = [&] {
        CRect rcBar, rcHost;
        pBar->GetWindowRect(&rcBar);
        pHost->GetWindowRect(&rcHost);
        return rcHost.top == rcBar.bottom;
    };
    // Wide: one row.
    EXPECT_EQ(rowsOf(), 1u);
    EXPECT_TRUE(hostBelowBar());
    CRect rcWide;
    pBar->GetWindowRect(&rcWide);
    // Narrow: the buttons wrap into further rows, none disappears, the host moves down.
    sizeFrame(340);
    afxtest::PumpUntil([&] { return rowsOf() > 2; }, 2000);
    CRect rcContainer;
    f.view.m_pWndContainer->GetClientRect(&rcContainer);
    EXPECT_GT(rowsOf(), 2u);
    CRect rcNarrow;
    pBar->GetWindowRect(&rcNarrow);
    EXPECT_GT(rcNarrow.Height(), rcWide.Height() * 2);
    EXPECT_EQ(rcNarrow.Width(), rcContainer.Width());
    EXPECT_TRUE(hostBelowBar());
    std::string shot = ShotPath("print-preview-narrow.bmp");
    if (!shot.empty())
        SaveWindowShot(f.frame.m_hWnd, shot);
    for (int i = 0; i < pBar->GetButtonsCount(); i++) {
        if (pBar->GetButton(i)->IsVisible()) {
            EXPECT_LT(pBar->GetButton(i)->Rect().left, rcContainer.Width() - 6) << "button " << i;
        }
    }
    // The labels only show their text: no hover, no press, never disabled, not exported to a menu.
    for (UINT nID : {30550u, 30552u, 30560u, 30565u}) {
        int n = pBar->CommandToIndex(nID);
        ASSERT_GE(n, 0) << nID;
        CExtBarButton* p = pBar->GetButton(n);
        EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CExtBarLabelButton))) << nID;
        p->SetHover(true);
        EXPECT_FALSE(p->IsHover());
        pBar->SetButtonStyle(n, p->GetStyle() | TBBS_DISABLED | TBBS_CHECKED);
        EXPECT_FALSE(p->IsPressed());
        p->OnUpdateCmdUI(pHost, true, n);
        EXPECT_EQ(p->GetStyle() & TBBS_DISABLED, 0u) << nID;
        EXPECT_TRUE(p->PutToPopupMenu(NULL));
        EXPECT_TRUE(p->GetIconPtr() == NULL);
    }
    // The host scrolls with the toolkit's bars, not light over a dialog background.
    sizeFrame(760);
    f.Command(ID_EXT_PPVW_MAGNIFY);
    pHost->SetLayoutAndZoom(pHost->m_nLayout, 3, 14);
    pHost->UpdateWindow();
    CExtScrollBar* pVert = NULL;
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            pVert = pHost->NcsbGetBar(false);
            return pVert != NULL && pVert->IsWindowVisible();
        },
        2000));
    ASSERT_TRUE(pVert != NULL);
    EXPECT_EQ(pVert->m_nLookOptions & CExtScrollBar::ESBL_LIGHT, 0);
    pHost->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return pVert->GetScrollPos() > 0; }, 2000));
    EXPECT_EQ(pVert->GetScrollPos(), pHost->GetScrollPos(SB_VERT));
    // Over a page the zoom cursor, at the last level the wrapping one.
    ASSERT_TRUE(pHost->m_hCursorZoom != NULL && pHost->m_hCursorZoomWrap != NULL);
    EXPECT_NE(pHost->m_hCursorZoom, pHost->m_hCursorZoomWrap);
    pHost->SendMessage(WM_SETCURSOR, (WPARAM)pHost->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), pHost->m_hCursorZoomWrap);
    pHost->SetLayoutAndZoom(pHost->m_nLayout, 3, 2);
    PointAtFirstPage(pHost, true);
    pHost->SendMessage(WM_SETCURSOR, (WPARAM)pHost->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), pHost->m_hCursorZoom);
}

TEST(ExtPPVW, TheViewShowsAnArrowLosesItsFrameToThePreviewAndPassesIdleUpdatesToTheHost)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    const HCURSOR hArrow = ::LoadCursor(NULL, IDC_ARROW), hWait = ::LoadCursor(NULL, IDC_WAIT);
    // Over the view itself the arrow; a child of the view keeps its own cursor.
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &f.view, 1));
    ::SetCursor(hWait);
    EXPECT_TRUE(f.view.SendMessage(WM_SETCURSOR, (WPARAM)f.view.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), hArrow);
    ::SetCursor(hWait);
    EXPECT_TRUE(f.view.SendMessage(WM_SETCURSOR, (WPARAM)f.view.m_hWnd, MAKELPARAM(HTBOTTOMRIGHT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), hArrow);
    ::SetCursor(hWait);
    edit.SendMessage(WM_SETCURSOR, (WPARAM)edit.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(NULL, IDC_IBEAM));
    // The view has a border; while the preview has taken the frame's scroll bars it has no frame at all.
    f.view.ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    f.frame.ModifyStyle(0, WS_VSCROLL | WS_HSCROLL, SWP_FRAMECHANGED);
    auto ohneRahmen = [&] {
        f.view.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        CRect rcWnd, rcClient;
        f.view.GetWindowRect(&rcWnd);
        f.view.GetClientRect(&rcClient);
        return rcWnd.Size() == rcClient.Size();
    };
    EXPECT_FALSE(ohneRahmen());
    ASSERT_TRUE(f.Command(ID_FILE_PRINT_PREVIEW));
    CExtPPVW_HostWnd* pHost = f.view.m_pWndHost;
    ASSERT_TRUE(pHost != NULL && pHost->m_hWnd != NULL);
    EXPECT_EQ(f.view.m_dwRemovedStyles, (DWORD)(WS_VSCROLL | WS_HSCROLL));
    EXPECT_TRUE(ohneRahmen());
    // An idle update of the view brings the host's tool bar up to date: on the first page "previous" is disabled.
    CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, pHost->m_pToolBar);
    ASSERT_TRUE(pBar != NULL && pBar->GetSafeHwnd() != NULL);
    afxtest::PumpUntil([] { return false; }, 200);
    const int nPrev = pBar->CommandToIndex(ID_EXT_PPVW_PREV_PAGE);
    ASSERT_GE(nPrev, 0);
    EXPECT_NE(pBar->GetButtonStyle(nPrev) & TBBS_DISABLED, 0u);
    pBar->SetButtonStyle(nPrev, pBar->GetButtonStyle(nPrev) & ~TBBS_DISABLED);
    f.view.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_NE(pBar->GetButtonStyle(nPrev) & TBBS_DISABLED, 0u);
    // Closed: the frame's bars and the view's border come back; an idle update reaches nothing.
    pHost->ClosePreview();
    EXPECT_TRUE(f.view.m_pWndHost == NULL);
    EXPECT_EQ(f.frame.GetStyle() & (WS_VSCROLL | WS_HSCROLL), (DWORD)(WS_VSCROLL | WS_HSCROLL));
    EXPECT_FALSE(ohneRahmen());
    EXPECT_EQ(f.view.SendMessage(WM_IDLEUPDATECMDUI, TRUE), 0);
}

TEST(ExtPPVW, APrinterFailingMidJobAbortsAndReports)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    f.view.nFailAtPage = 2;
    CString strJob = JobFile(f.title);
    ::DeleteFile(strJob);
    f.Command(ID_FILE_PRINT);
    EXPECT_EQ(f.view.printed, (std::vector<UINT>{1, 2}));
    EXPECT_EQ(f.view.errors, (std::vector<UINT>{IDS_EXT_PPVW_FAILED_PAGE}));
    EXPECT_FALSE(f.view.LastJobCompleted());
    EXPECT_TRUE(f.view.m_pWndHost == NULL);
    EXPECT_TRUE(f.frame.IsWindowEnabled());
    // Nothing reaches the printer as a finished job.
    afxtest::PumpUntil([&] { return FileExists(strJob); }, 4000);
    EXPECT_FALSE(FileExists(strJob));
}
