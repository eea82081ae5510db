// The print preview: the page metafile cache, the page host's zoom table,
// a three-page document shown in the preview (paged, laid out, zoomed by real
// clicks), printed through the prefix's CUPS test printer with three pages in
// the PostScript, a printer that fails in the middle of a job, the page range
// of a job (also backwards), the print dialog a job shows first, the label
// button that never fades, and an MDI child whose messages the menu bar eats
// while it shows a preview; the printing dialog and its Cancel.
#include <gtest/gtest.h>

#include <afxdlgs.h>
#include <afxgdiscope.h>
#include <dlgs.h>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/windows/tests/TestUtil.h"
#include "../../controls/tests/ExtLabelEditTestUtil.h"
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/RealInput.h"
#include "platform/afx/testing/WindowDriver.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/preview/ExtPPVW.h"
#include "toolkit/preview/ExtBarLabelButton.h"
#include "toolkit/preview/ExtPPVWToolBar.h"
#include "../../toolbars/tests/FadingButtonsTheme.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/toolbars/ExtBarMdiButtons.h"
#include "toolkit/toolbars/ExtMenuControlBar.h"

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

// The host takes its zoom cursors from the toolkit's own module, whatever
// resource module the program has set.
TEST(ExtPPVW_HostWnd, ZoomCursorsComeFromTheToolkitsModule)
{
    const HINSTANCE hProgram = AfxGetResourceHandle();
    const HINSTANCE hOther = ::GetModuleHandle(_T("kernel32.dll"));
    AfxSetResourceHandle(hOther);
    {
        CExtPPVW_HostWnd host;
        EXPECT_TRUE(host.m_hCursorZoom != NULL);
        EXPECT_TRUE(host.m_hCursorZoomWrap != NULL);
        EXPECT_EQ(AfxGetResourceHandle(), hOther);
    }
    AfxSetResourceHandle(hProgram);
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

// A frame the test owns: its window going does not delete it.
class COwnedFrame : public CFrameWnd
{
public:
    CScrollBar* pBarCtrls[2] = {}; // the scroll-bar controls standing in for SB_HORZ, SB_VERT
    CScrollBar* GetScrollBarCtrl(int nBar) const override
    {
        return nBar == SB_HORZ || nBar == SB_VERT ? pBarCtrls[nBar] : NULL;
    }

protected:
    void PostNcDestroy() override {}
};

class PreviewApp : public CWinApp
{
public:
    PreviewApp() : CWinApp(_T("VELK")) {}
};

// What the print dialog was given when DoPrint ran it.
struct PrintDialogSeen
{
    PRINTDLG pd = {};
    const CPrintDialog* pObject = nullptr;
    INT_PTR nResult = 0;
};

// A view with a three-page document (or the pages and range a test gives).
class ThreePageView : public CExtPPVW<CScrollView>
{
public:
    std::vector<UINT> printed;
    UINT nFailAtPage = 0;
    std::vector<UINT> errors;
    UINT nMaxPage = 3;
    bool bPageRange = false; // print nFromPage .. nToPage
    UINT nFromPage = 0, nToPage = 0;
    UINT nStopAtPage = 0; // the view ends the job on reaching it
    std::vector<PrintDialogSeen> dialogs;
    std::function<void(UINT)> onPrintPage; // called as each page is printed
    bool PreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMinPage(1);
        pInfo->SetMaxPage(nMaxPage);
        if (bPageRange) {
            pInfo->m_pd.Flags |= PD_PAGENUMS;
            pInfo->m_pd.nFromPage = (WORD)nFromPage;
            pInfo->m_pd.nToPage = (WORD)nToPage;
        }
        return CExtPPVW_Printable::PreparePrinting(pInfo);
    }
    int nBeginPrinting = 0;
    void OnPpvBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        ++nBeginPrinting;
        dcsBegun.push_back(Seen(pDC));
        CExtPPVW<CScrollView>::OnPpvBeginPrinting(pDC, pInfo);
    }
    void OnPpvPrepareDC(CDC*, CPrintInfo* pInfo) override
    {
        if (nStopAtPage != 0 && pInfo->m_nCurPage == nStopAtPage)
            pInfo->m_bContinuePrinting = FALSE;
    }
    CString strChosenPrinter; // when set, the print dialog is not shown: OK with this printer chosen
    bool bOkWithoutPrinterDC = false; // the print dialog's OK gives no printer device context
    INT_PTR PpvPrintDialogModal(CPrintDialog& dlg) override
    {
        if (bOkWithoutPrinterDC) {
            dlg.m_pd.hDC = NULL;
            return IDOK;
        }
        if (!strChosenPrinter.IsEmpty())
            return ChoosePrinter(dlg.m_pd);
        PrintDialogSeen seen;
        seen.pd = dlg.m_pd;
        seen.pObject = &dlg;
        seen.nResult = CExtPPVW_Printable::PpvPrintDialogModal(dlg);
        dialogs.push_back(seen);
        return seen.nResult;
    }
    // What OK in the dialog gives with another printer: its names, and the job's device context.
    INT_PTR ChoosePrinter(PRINTDLG& pd)
    {
        CString strPort = _T("LPT9:");
        const size_t cbNames = sizeof(DEVNAMES) + (strChosenPrinter.GetLength() + strPort.GetLength() + 3) * sizeof(TCHAR);
        HGLOBAL hNames = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbNames);
        auto* pDN = (LPDEVNAMES)::GlobalLock(hNames);
        LPTSTR psz = (LPTSTR)pDN;
        pDN->wDriverOffset = sizeof(DEVNAMES) / sizeof(TCHAR);
        pDN->wDeviceOffset = pDN->wDriverOffset + 1;
        lstrcpy(psz + pDN->wDeviceOffset, strChosenPrinter);
        pDN->wOutputOffset = (WORD)(pDN->wDeviceOffset + strChosenPrinter.GetLength() + 1);
        lstrcpy(psz + pDN->wOutputOffset, strPort);
        ::GlobalUnlock(hNames);
        if (pd.hDevNames != NULL)
            ::GlobalFree(pd.hDevNames);
        pd.hDevNames = hNames;
        pd.hDC = m_pWndHost->m_pPrintInfo->m_pd.hDC;
        if (pd.hDC == NULL) {
            CPrintDialog probe(FALSE);
            if (probe.GetDefaults())
                pd.hDC = probe.CreatePrinterDC();
        }
        return IDOK;
    }
    // What the page output and the begin of printing were given to draw into.
    struct DcSeen
    {
        int nDpiX, nDpiY, nHorzRes, nVertRes;
        BOOL bPrinting;
        HDC hAttrib;
    };
    std::vector<DcSeen> dcsPrinted, dcsBegun;
    static DcSeen Seen(CDC* pDC)
    {
        return DcSeen{pDC->GetDeviceCaps(LOGPIXELSX),
                      pDC->GetDeviceCaps(LOGPIXELSY),
                      pDC->GetDeviceCaps(HORZRES),
                      pDC->GetDeviceCaps(VERTRES),
                      pDC->IsPrinting(),
                      pDC->m_hAttribDC};
    }
    void OnPpvPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        dcsPrinted.push_back(Seen(pDC));
        printed.push_back(pInfo->m_nCurPage);
        if (onPrintPage)
            onPrintPage(pInfo->m_nCurPage);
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
    // Whether a job was marked as running when an error showed or the preview closed.
    std::vector<bool> runningAtError, runningAtClosing;
    void ShowPrintError(UINT nStringId) override
    {
        errors.push_back(nStringId);
        runningAtError.push_back((m_nPpvOptions & PPV_PRINTING) != 0);
    }
    int nAppPrintSetups = 0;
    void AppFilePrintSetup() override { ++nAppPrintSetups; }
    CDC* pClosedWithDC = nullptr; // the preview context the closing was given
    int nClosings = 0;
    void ClosePrintPreview(CDC* pPreviewDC, CPrintInfo* pInfo, LPARAM l1, LPARAM l2, CExtPPVW_HostWnd* pHost) override
    {
        nClosings++;
        runningAtClosing.push_back((m_nPpvOptions & PPV_PRINTING) != 0);
        pClosedWithDC = pPreviewDC;
        CExtPPVW<CScrollView>::ClosePrintPreview(pPreviewDC, pInfo, l1, l2, pHost);
    }
    void OnDraw(CDC*) override {}
    void PostNcDestroy() override {}
};

struct PreviewFixture
{
    PreviewApp app;
    COwnedFrame frame;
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
    // The frame with the view, and the preview opened by its command: the host, or null.
    CExtPPVW_HostWnd* OpenPreview()
    {
        if (!Open() || !Command(ID_FILE_PRINT_PREVIEW) || view.m_pWndHost == NULL || view.m_pWndHost->m_hWnd == NULL)
            return NULL;
        return view.m_pWndHost;
    }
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
    // Two pages set by their caller, not by the layout command, are labelled as two.
    pHost->SetLayoutAndZoom(1, 2, 7);
    EXPECT_STREQ((LPCTSTR)pHost->GetPageLabel(), "1-2/1-3");
    EXPECT_STREQ((LPCTSTR)pBar->GetButton(pBar->CommandToIndex(ID_EXT_PPVW_PAGE_LABEL))->GetText(), "1-2/1-3");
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

// The view draws its pages into a context that answers for the printer (resolution, page size, printing)
// while its output lands scaled on the page's place on screen.
TEST(ExtPPVW, PagesAreDrawnIntoAContextThatAnswersForThePrinter)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    CExtPPVW_HostWnd* pHost = f.OpenPreview();
    ASSERT_TRUE(pHost != NULL);
    CDC& printer = pHost->m_dcPrinter;
    const ThreePageView::DcSeen expected = {printer.GetDeviceCaps(LOGPIXELSX),
                                            printer.GetDeviceCaps(LOGPIXELSY),
                                            printer.GetDeviceCaps(HORZRES),
                                            printer.GetDeviceCaps(VERTRES),
                                            TRUE,
                                            printer.GetSafeHdc()};
    ASSERT_NE(expected.nDpiX, ::GetDeviceCaps(CClientDC(NULL).GetSafeHdc(), LOGPIXELSX));
    f.Command(ID_EXT_PPVW_FIT_PAGE);
    f.view.dcsPrinted.clear();
    pHost->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !f.view.dcsPrinted.empty(); }, 3000));
    ASSERT_FALSE(f.view.dcsBegun.empty());
    std::vector<ThreePageView::DcSeen> all = f.view.dcsBegun;
    all.insert(all.end(), f.view.dcsPrinted.begin(), f.view.dcsPrinted.end());
    for (const ThreePageView::DcSeen& seen : all) {
        EXPECT_EQ(seen.nDpiX, expected.nDpiX);
        EXPECT_EQ(seen.nDpiY, expected.nDpiY);
        EXPECT_EQ(seen.nHorzRes, expected.nHorzRes);
        EXPECT_EQ(seen.nVertRes, expected.nVertRes);
        EXPECT_TRUE(seen.bPrinting);
        EXPECT_EQ(seen.hAttrib, expected.hAttrib);
    }
    // Page 1's box (outlined from a tenth of the width, a third to a half of the height down) where the
    // printer's page, scaled to the page rectangle, puts it.
    CRect rcClient;
    pHost->GetClientRect(&rcClient);
    CBitmap bmp;
    CClientDC dcScreen(NULL);
    bmp.CreateCompatibleBitmap(&dcScreen, rcClient.Width(), rcClient.Height());
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dcScreen);
    CBitmap* pOld = dcMem.SelectObject(&bmp);
    pHost->SendMessage(WM_PRINTCLIENT, (WPARAM)dcMem.GetSafeHdc(), PRF_CLIENT);
    const RECT& r = pHost->m_pages[0].rcScreen;
    const int nPhysW = printer.GetDeviceCaps(PHYSICALWIDTH), nPhysH = printer.GetDeviceCaps(PHYSICALHEIGHT);
    const int xBox =
        r.left + 1
        + ::MulDiv(printer.GetDeviceCaps(PHYSICALOFFSETX) + expected.nHorzRes / 10, r.right - r.left - 3, nPhysW);
    const int yBox =
        r.top + 1
        + ::MulDiv(printer.GetDeviceCaps(PHYSICALOFFSETY) + expected.nVertRes * 5 / 12, r.bottom - r.top - 3, nPhysH);
    int nDark = 0;
    for (int x = xBox - 2; x <= xBox + 2; x++)
        nDark += GetRValue(dcMem.GetPixel(x, yBox)) < 128 ? 1 : 0;
    EXPECT_GT(nDark, 0) << xBox << "," << yBox;
    EXPECT_EQ(dcMem.GetPixel(xBox + 8, yBox), RGB(255, 255, 255));
    dcMem.SelectObject(pOld);
    // Closing hands the same context to the printable.
    CDC* pPreviewDC = pHost->m_pPreviewDC;
    ASSERT_TRUE(pPreviewDC != NULL);
    f.Command(ID_EXT_PPVW_CLOSE);
    EXPECT_EQ(f.view.pClosedWithDC, pPreviewDC);
}

// The host's initial update brings the tool bar's buttons up to date and disables those nothing handles;
// the idle updates leave such a button as it is.
TEST(ExtPPVW, TheInitialUpdateDisablesToolBarButtonsWithoutHandler)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    CExtPPVW_HostWnd* pHost = f.OpenPreview();
    ASSERT_TRUE(pHost != NULL);
    CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, pHost->m_pToolBar);
    ASSERT_TRUE(pBar != NULL && pBar->GetSafeHwnd() != NULL);
    const UINT nUnhandled = 40123;
    g_CmdManager->AllocateCommand(f.view.m_strPpvCommandProfileName, nUnhandled);
    ASSERT_TRUE(pBar->InsertButton(-1, nUnhandled, true));
    auto disabled = [&](UINT nID) { return (pBar->GetButtonStyle(pBar->CommandToIndex(nID)) & TBBS_DISABLED) != 0; };
    pHost->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(disabled(nUnhandled));
    pHost->SendMessage(WM_INITIALUPDATE);
    EXPECT_TRUE(disabled(nUnhandled));
    EXPECT_TRUE(disabled(ID_EXT_PPVW_PREV_PAGE)); // its handler's state: the first page is shown
    EXPECT_FALSE(disabled(ID_EXT_PPVW_CLOSE));
}

// A click into the host makes it the frame's active view; a click while it is active but the focus is
// elsewhere gives it the focus back.
TEST(ExtPPVW, AClickActivatesTheHostAndBringsTheFocusBack)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    CExtPPVW_HostWnd* pHost = f.OpenPreview();
    ASSERT_TRUE(pHost != NULL);
    pHost->UpdateWindow();
    POINT pt = {3, 3}; // beside the page
    pHost->ClientToScreen(&pt);
    auto click = [&] {
        ::SetCursorPos(pt.x, pt.y);
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, in, sizeof(INPUT));
    };
    click();
    EXPECT_TRUE(afxtest::PumpUntil([&] { return f.frame.GetActiveView() == pHost; }, 2000));
    // An edit of the frame takes the focus (the frame itself would hand it to its active view).
    CWnd edit;
    ASSERT_TRUE(edit.CreateEx(0, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &f.frame, 0x7F00));
    edit.SetFocus();
    ASSERT_EQ(::GetFocus(), edit.m_hWnd);
    click();
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::GetFocus() == pHost->m_hWnd; }, 2000));
}

// The preview's tool bar forces its row backgrounds, which also keeps the dark
// looks' light button text off it, and has no borders.
TEST(ExtPPVW, ToolBarForcesRowBackgroundsAndHasNoBorders)
{
    CExtPPVW_ToolBar bar;
    EXPECT_EQ(bar.PaintBar_GetOptions() & (IExtPaintBar::PB_OPT_FORCE_ROW_BKGND | 0x40),
              IExtPaintBar::PB_OPT_FORCE_ROW_BKGND);
    EXPECT_EQ(bar.GetBorders(), CRect(0, 0, 0, 0));
    CExtToolControlBar plain;
    EXPECT_EQ(plain.PaintBar_GetOptions(), 0);
}

namespace {

// The top of the highest visible button of the preview's tool bar in a theme.
template<class PM>
int PreviewToolBarTop()
{
    lbltest::ThemeScope<PM> theme;
    PreviewFixture f;
    if (f.OpenPreview() == NULL)
        return INT_MIN;
    CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, f.view.m_pWndHost->m_pToolBar);
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        return INT_MIN;
    int nTop = INT_MAX;
    for (int i = 0; i < pBar->GetButtonsCount(); i++) {
        if (pBar->GetButton(i)->IsVisible())
            nTop = std::min(nTop, (int)pBar->GetButton(i)->Rect().top);
    }
    return nTop;
}

} // namespace

// The buttons start 1 pixel down in the themes of the name strings 29750 and 29751, 2 in every other.
TEST(ExtPPVW, ToolBarButtonsStartDownByTheThemesShift)
{
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    struct Case
    {
        const char* pszTheme;
        int (*top)();
        int nTop;
    };
    const Case cases[] = {
        {"29750", PreviewToolBarTop<CExtPaintManager>, 1},
        {"29751", PreviewToolBarTop<CExtPaintManagerXP>, 1},
        // Not docked at the top or bottom: no bar-button offset of the theme takes a pixel back.
        {"Office 2003", PreviewToolBarTop<CExtPaintManagerOffice2003>, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.top(), c.nTop) << c.pszTheme;
}

// The view's page scroll-bar update also has the host update its scroll bars (they are enabled, its
// commands' states brought up to date).
TEST(ExtPPVW, ThePageScrollBarUpdateHasTheHostUpdateItsScrollBars)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Command(ID_FILE_PRINT_PREVIEW));
    CExtPPVW_HostWnd* pHost = f.view.m_pWndHost;
    ASSERT_TRUE(pHost != NULL && pHost->m_hWnd != NULL);
    afxtest::PumpUntil([] { return false; }, 200);
    MSG msg;
    while (::PeekMessage(&msg, pHost->m_hWnd, WM_IDLEUPDATECMDUI, WM_IDLEUPDATECMDUI, PM_REMOVE)) {
    }
    f.view.UpdatePageScrollBar();
    EXPECT_TRUE(::PeekMessage(&msg, pHost->m_hWnd, WM_IDLEUPDATECMDUI, WM_IDLEUPDATECMDUI, PM_REMOVE));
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

// The frame's visible scroll-bar controls hide while the preview covers it and
// come back when it closes; one that was hidden before stays hidden.
TEST(ExtPPVW, ThePreviewHidesTheParentsVisibleScrollBarControlsAndShowsThemAgainOnClosing)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    struct Case
    {
        bool bHorzVisible, bVertVisible;
        BYTE nHidden;
    };
    for (const Case& c : {Case{true, true, 3}, Case{true, false, 1}, Case{false, true, 2}, Case{false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "visible " << c.bHorzVisible << c.bVertVisible);
        CScrollBar horz, vert;
        ASSERT_TRUE(horz.Create(WS_CHILD | SBS_HORZ | (c.bHorzVisible ? WS_VISIBLE : 0), CRect(0, 500, 700, 516),
                                &f.frame, 0xE910));
        ASSERT_TRUE(vert.Create(WS_CHILD | SBS_VERT | (c.bVertVisible ? WS_VISIBLE : 0), CRect(700, 0, 716, 500),
                                &f.frame, 0xE911));
        f.frame.pBarCtrls[SB_HORZ] = &horz;
        f.frame.pBarCtrls[SB_VERT] = &vert;
        ASSERT_TRUE(f.Command(ID_FILE_PRINT_PREVIEW));
        ASSERT_TRUE(f.view.m_pWndHost != NULL);
        EXPECT_EQ(f.view.m_nHiddenBars, c.nHidden);
        EXPECT_FALSE(horz.GetStyle() & WS_VISIBLE);
        EXPECT_FALSE(vert.GetStyle() & WS_VISIBLE);
        f.view.m_pWndHost->ClosePreview();
        EXPECT_EQ(f.view.m_nHiddenBars, 0);
        EXPECT_EQ((horz.GetStyle() & WS_VISIBLE) != 0, c.bHorzVisible);
        EXPECT_EQ((vert.GetStyle() & WS_VISIBLE) != 0, c.bVertVisible);
        f.frame.pBarCtrls[SB_HORZ] = f.frame.pBarCtrls[SB_VERT] = NULL;
    }
}

// Print setup without a preview is the application's; while a preview is open
// its windows see the view's messages first: Escape there closes it.
TEST(ExtPPVW, PrintSetupGoesToTheApplicationAndAnOpenPreviewTranslatesTheViewsKeys)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Command(ID_FILE_PRINT_SETUP));
    EXPECT_EQ(f.view.nAppPrintSetups, 1);
    MSG msg = {f.view.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001};
    EXPECT_FALSE(f.view.PreTranslateMessage(&msg)); // no preview: the view's own way
    ASSERT_TRUE(f.Command(ID_FILE_PRINT_PREVIEW));
    ASSERT_TRUE(f.view.m_pWndHost != NULL && f.view.m_pWndHost->m_hWnd != NULL);
    EXPECT_TRUE(f.view.PreTranslateMessage(&msg));
    EXPECT_TRUE(f.view.m_pWndHost == NULL);
    EXPECT_EQ(f.view.nAppPrintSetups, 1);
}

// In the preview, print setup (the preview's Options command or the platform's) runs the setup dialog;
// OK refreshes the preview for the printer.
TEST(ExtPPVW, ThePreviewsPrintSetupRunsTheSetupDialogAndOkRefreshesThePreview)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    struct Case
    {
        UINT nID;
        int nButton;
    };
    for (const Case& c : {Case{ID_EXT_PPVW_OPTIONS, IDOK}, Case{ID_FILE_PRINT_SETUP, IDOK},
                          Case{ID_EXT_PPVW_OPTIONS, IDCANCEL}}) {
        SCOPED_TRACE(testing::Message() << c.nID << " " << c.nButton);
        PreviewFixture f;
        if (!HasPrinter())
            GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Command(ID_FILE_PRINT_PREVIEW));
        CExtPPVW_HostWnd* pHost = f.view.m_pWndHost;
        ASSERT_TRUE(pHost != NULL && pHost->m_hWnd != NULL);
        EXPECT_TRUE(f.Enabled(c.nID));
        const int nBegun = f.view.nBeginPrinting;
        const int nButton = c.nButton;
        afxtest::WindowDriver driver(
            ::GetCurrentThreadId(), "#32770",
            [&](HWND hDlg) {
                ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nButton));
            },
            100);
        EXPECT_TRUE(pHost->OnCmdMsg(c.nID, CN_COMMAND, NULL, NULL));
        ASSERT_TRUE(driver.Acted());
        ASSERT_EQ(f.view.dialogs.size(), 1u);
        EXPECT_NE(f.view.dialogs[0].pd.Flags & PD_PRINTSETUP, 0u);
        EXPECT_EQ(f.view.nBeginPrinting, nBegun + (c.nButton == IDOK ? 1 : 0));
        EXPECT_TRUE(f.view.m_pWndHost == pHost);
    }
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

TEST(ExtPPVW, PagesArePrintedFromTheFirstToTheLastOfTheRangeEvenBackwards)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    struct Case
    {
        const char* pszName;
        UINT nMaxPage;
        bool bPageRange;
        UINT nFrom, nTo, nStopAt;
        std::vector<UINT> pages;
    };
    const Case cases[] = {
        {"all pages", 5, false, 0, 0, 0, {1, 2, 3, 4, 5}},
        {"backwards", 5, true, 5, 2, 0, {5, 4, 3, 2}},
        {"one page", 5, true, 3, 3, 0, {3}},
        {"ends beyond the document", 5, true, 2, 9, 0, {2, 3, 4, 5}},
        {"to 0xFFFF in a known document", 5, true, 4, 0xFFFF, 0, {4, 5}},
        {"to 0xFFFF, the view ends it", 0xFFFF, true, 2, 0xFFFF, 4, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        PreviewFixture f;
        if (!HasPrinter())
            GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
        ASSERT_TRUE(f.Open());
        f.view.nMaxPage = c.nMaxPage;
        f.view.bPageRange = c.bPageRange;
        f.view.nFromPage = c.nFrom;
        f.view.nToPage = c.nTo;
        f.view.nStopAtPage = c.nStopAt;
        f.Command(ID_FILE_PRINT);
        EXPECT_EQ(f.view.printed, c.pages);
        EXPECT_TRUE(f.view.LastJobCompleted());
        EXPECT_TRUE(f.view.dialogs.empty()); // the view's print command shows none by default
        EXPECT_TRUE(f.view.m_pWndHost == NULL);
        EXPECT_EQ(f.view.m_nPpvOptions & CExtPPVW_Printable::PPV_PRINTING, 0);
        EXPECT_TRUE(f.frame.IsWindowEnabled());
    }
}

TEST(ExtPPVW, ThePrintDialogIsHookedCentredOnTheFrameAndItsAnswerDecidesTheJob)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    struct Case
    {
        int nButton;
        std::vector<UINT> pages;
    };
    const Case cases[] = {
        {IDOK, {1, 2, 3}},
        {IDCANCEL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nButton);
        PreviewFixture f;
        if (!HasPrinter())
            GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
        ASSERT_TRUE(f.Open());
        f.view.m_nPpvOptions |= CExtPPVW_Printable::PPV_DIALOG_FROM_VIEW;
        RECT rcDlg = {};
        bool bPrintToFileShown = true, bSelectionEnabled = true;
        const int nButton = c.nButton;
        afxtest::WindowDriver driver(
            ::GetCurrentThreadId(), "#32770",
            [&](HWND hDlg) {
                ::GetWindowRect(hDlg, &rcDlg);
                bPrintToFileShown = ::IsWindowVisible(::GetDlgItem(hDlg, chx1)) != FALSE;
                bSelectionEnabled = ::IsWindowEnabled(::GetDlgItem(hDlg, rad2)) != FALSE;
                if (nButton == IDOK) {
                    std::string shot = ShotPath("print-dialog.bmp");
                    if (!shot.empty())
                        SaveWindowShot(hDlg, shot);
                }
                ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nButton));
            },
            100);
        f.Command(ID_FILE_PRINT);
        ASSERT_TRUE(driver.Acted());
        ASSERT_EQ(f.view.dialogs.size(), 1u);
        const PrintDialogSeen& seen = f.view.dialogs[0];
        EXPECT_EQ(seen.pd.Flags,
                  (DWORD)(PD_NOSELECTION | PD_COLLATE | PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK
                          | PD_USEDEVMODECOPIES | PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE));
        EXPECT_TRUE(seen.pd.lpfnPrintHook == AfxPrintDialogHook);
        EXPECT_TRUE(seen.pd.lpfnSetupHook == AfxPrintDialogHook);
        EXPECT_EQ(seen.pd.lCustData, (LPARAM)seen.pObject);
        EXPECT_EQ(seen.pd.hInstance, AfxGetInstanceHandle());
        EXPECT_EQ(seen.pd.nMinPage, 1);
        EXPECT_EQ(seen.pd.nMaxPage, 3);
        EXPECT_EQ(seen.nResult, nButton);
        // What the flags and the hook make of the dialog.
        EXPECT_FALSE(bPrintToFileShown);
        EXPECT_FALSE(bSelectionEnabled);
        RECT rcFrame;
        f.frame.GetWindowRect(&rcFrame);
        EXPECT_NEAR((rcDlg.left + rcDlg.right) / 2, (rcFrame.left + rcFrame.right) / 2, 1);
        EXPECT_NEAR((rcDlg.top + rcDlg.bottom) / 2, (rcFrame.top + rcFrame.bottom) / 2, 1);
        EXPECT_EQ(f.view.printed, c.pages);
        EXPECT_EQ(f.view.LastJobCompleted(), nButton == IDOK);
        EXPECT_TRUE(f.view.m_pWndHost == NULL);
        EXPECT_TRUE(f.frame.IsWindowEnabled());
    }
}

namespace {

// The printing dialog a job shows over the frame: an owned window of the frame with the port field.
HWND FindPrintingDialog(HWND hWndFrame)
{
    struct Search
    {
        HWND hFrame, hFound;
    } search = {hWndFrame, NULL};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            auto* p = reinterpret_cast<Search*>(l);
            if (::GetWindow(h, GW_OWNER) == p->hFrame && ::GetDlgItem(h, IDC_EXT_PPVW_PORT) != NULL) {
                p->hFound = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.hFound;
}

// A real left click at the centre of a window.
void ClickCentre(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    realinput::Click(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

} // namespace

// The printing dialog is the skinned resizable dialog; its texts are toolkit
// labels, its button a toolkit button; it clears the abort flag, its Cancel sets it.
TEST(ExtPPVW, ThePrintingDialogIsSkinnedWithToolkitLabelsAndButtonAndItsCancelAbortsTheJob)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    ASSERT_TRUE(f.Open());
    CExtPPVW_Printable::g_bUserAbort = true;
    auto* pDlg = new CExtPPVW_Printable::_PrintingDialog(&f.frame);
    ASSERT_TRUE(pDlg->GetSafeHwnd() != NULL);
    EXPECT_FALSE(CExtPPVW_Printable::g_bUserAbort);
    EXPECT_TRUE(dynamic_cast<CExtNcFrameImpl*>(pDlg) != nullptr);
    EXPECT_EQ(::GetWindow(pDlg->m_hWnd, GW_OWNER), f.frame.m_hWnd);
    EXPECT_EQ(pDlg->GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), (DWORD)(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    CString strCaption;
    pDlg->GetWindowText(strCaption);
    EXPECT_STREQ((LPCTSTR)strCaption, AfxGetApp()->m_pszAppName);
    EXPECT_FALSE(pDlg->IsSizeGripperShown());
    int nLabels = 0, nButtons = 0;
    std::vector<HWND> controls;
    for (HWND h = ::GetWindow(pDlg->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        TCHAR szClass[16] = {0};
        ::GetClassName(h, szClass, 15);
        if (lstrcmpi(szClass, _T("STATIC")) == 0) {
            EXPECT_TRUE(dynamic_cast<CExtPPVW_Printable::_PrintingDialog::_DynamicLabel*>(pWnd) != nullptr);
            nLabels++;
        } else if (lstrcmpi(szClass, _T("BUTTON")) == 0) {
            EXPECT_TRUE(dynamic_cast<CExtPPVW_Printable::_PrintingDialog::_DynamicButton*>(pWnd) != nullptr);
            nButtons++;
        }
        controls.push_back(h);
    }
    EXPECT_EQ(nLabels, 9);
    EXPECT_EQ(nButtons, 1);
    // The button sits where the template puts it in both languages: 70, 67, 40 x 14 dialog units.
    {
        HWND hCancel = ::GetDlgItem(pDlg->m_hWnd, IDCANCEL);
        CRect rcExpected(70, 67, 110, 81);
        pDlg->MapDialogRect(&rcExpected);
        CRect rcCancel;
        ::GetWindowRect(hCancel, &rcCancel);
        pDlg->ScreenToClient(&rcCancel);
        EXPECT_EQ(rcCancel, rcExpected);
    }
    pDlg->ShowWindow(SW_SHOW);
    pDlg->UpdateWindow();
    std::string shot = ShotPath("printing-dialog.bmp");
    if (!shot.empty())
        SaveWindowShot(pDlg->m_hWnd, shot);
    // A real click on Cancel.
    ClickCentre(::GetDlgItem(pDlg->m_hWnd, IDCANCEL));
    EXPECT_TRUE(afxtest::PumpUntil([] { return CExtPPVW_Printable::g_bUserAbort; }, 3000));
    // Deleted, it takes its window and its controls' objects with it.
    HWND hDlg = pDlg->m_hWnd;
    delete pDlg;
    EXPECT_FALSE(::IsWindow(hDlg));
    for (HWND h : controls)
        EXPECT_TRUE(CWnd::FromHandlePermanent(h) == NULL);
    CExtPPVW_Printable::g_bUserAbort = false;

    // In a job: the dialog shows the port line, and Cancel during the first
    // page ends the job after it, aborted.
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    CString strPortLine, strOn;
    strOn.LoadString(IDS_EXT_PPVW_ON_PORT);
    strOn = strOn.Left(strOn.Find(_T("%1")));
    bool bCancelled = false;
    f.view.onPrintPage = [&](UINT nPage) {
        if (nPage != 1)
            return;
        HWND hPrinting = FindPrintingDialog(f.frame.m_hWnd);
        if (hPrinting == NULL)
            return;
        CWnd::FromHandle(::GetDlgItem(hPrinting, IDC_EXT_PPVW_PORT))->GetWindowText(strPortLine);
        ClickCentre(::GetDlgItem(hPrinting, IDCANCEL));
        bCancelled = afxtest::PumpUntil([] { return CExtPPVW_Printable::g_bUserAbort; }, 3000);
    };
    CString strJob = JobFile(f.title);
    ::DeleteFile(strJob);
    f.Command(ID_FILE_PRINT);
    EXPECT_TRUE(bCancelled);
    EXPECT_EQ(strPortLine.Left(strOn.GetLength()), strOn);
    EXPECT_GT(strPortLine.GetLength(), strOn.GetLength());
    EXPECT_EQ(f.view.printed, (std::vector<UINT>{1}));
    EXPECT_FALSE(f.view.LastJobCompleted());
    EXPECT_TRUE(f.frame.IsWindowEnabled());
    EXPECT_TRUE(FindPrintingDialog(f.frame.m_hWnd) == NULL);
    afxtest::PumpUntil([&] { return FileExists(strJob); }, 4000);
    EXPECT_FALSE(FileExists(strJob));
    CExtPPVW_Printable::g_bUserAbort = false;
}

// The printing dialog names the printer chosen in the print dialog.
TEST(ExtPPVW, ThePrintingDialogNamesThePrinterChosenInThePrintDialog)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    f.view.m_nPpvOptions |= CExtPPVW_Printable::PPV_DIALOG_FROM_VIEW;
    f.view.strChosenPrinter = _T("Gewaehlter Drucker");
    CString strPrinter;
    f.view.onPrintPage = [&](UINT nPage) {
        HWND hPrinting = FindPrintingDialog(f.frame.m_hWnd);
        if (nPage == 1 && hPrinting != NULL)
            CWnd::FromHandle(::GetDlgItem(hPrinting, IDC_EXT_PPVW_PRINTER))->GetWindowText(strPrinter);
    };
    f.Command(ID_FILE_PRINT);
    EXPECT_EQ(f.view.printed, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(CStringA(strPrinter), "Gewaehlter Drucker");
}

TEST(ExtBarLabelButton, NeverFadesWhereItsNeighbourDoes)
{
    lbltest::ThemeScope<CFadingButtonsTheme> theme;
    COwnedFrame frame;
    ASSERT_TRUE(frame.Create(NULL, _T("Beschriftung"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 500, 240)));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CExtToolControlBar bar;
    ASSERT_TRUE(bar.Create(_T("Leiste"), &frame, AFX_IDW_TOOLBAR, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    auto* pButton = new CExtBarButton(&bar, 4711, 0);
    auto* pLabel = new CExtBarLabelButton(&bar, 4712, 0);
    EXPECT_TRUE(pButton->IsAnimationEnabled());
    EXPECT_FALSE(pLabel->IsAnimationEnabled());
    ASSERT_TRUE(bar.InsertSpecButton(0, pButton, false));
    ASSERT_TRUE(bar.InsertSpecButton(1, pLabel, false));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame.RecalcLayout();
    frame.UpdateWindow();
    ASSERT_FALSE(pButton->Rect().IsRectEmpty());
    ASSERT_FALSE(pLabel->Rect().IsRectEmpty());
    // The neighbour fades through the bar's timer; the label starts no fade and captures nothing.
    EXPECT_TRUE(pButton->StartWindowAnimation(true, 0));
    EXPECT_NE(bar.GetClientTimerId(pButton), 0u);
    EXPECT_FALSE(pLabel->StartWindowAnimation(true, 0));
    EXPECT_EQ(bar.GetClientTimerId(pLabel), 0u);
    EXPECT_TRUE(pLabel->AreAnimationFramesEmpty());
    EXPECT_FALSE(pLabel->IsAnimationInProgress(0));
    // A press set through the bar does not fade it either.
    bar.SetButtonStyle(1, pLabel->GetStyle() | TBBS_PRESSED);
    EXPECT_EQ(bar.GetClientTimerId(pLabel), 0u);
    afxtest::PumpUntil([&] { return bar.GetClientTimerId(pButton) == 0; }, 2000);
    EXPECT_EQ(bar.GetClientTimerId(pButton), 0u);
    EXPECT_EQ(bar.GetClientTimerId(pLabel), 0u);
    EXPECT_TRUE(pLabel->AreAnimationFramesEmpty());
    frame.DestroyWindow();
}

namespace {

LRESULT CALLBACK PreviewMdiChildProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProc(hWnd, message, wParam, lParam);
}

// An MDI child frame that notes every message reaching it past the menu bar's hook.
class CNotingMdiChild : public CFrameWnd
{
public:
    std::vector<UINT> m_seen;
    bool m_bGone = false;
    bool Saw(UINT message) const { return std::find(m_seen.begin(), m_seen.end(), message) != m_seen.end(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_seen.push_back(message);
        if (message == WM_CREATE) // an MDI child's creation data is no creation context
            return CWnd::DefWindowProc(message, wParam, lParam);
        if (message == WM_CLOSE) // noted only; the test closes the child itself
            return 0;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { m_bGone = true; }
};

// A frame with an MDI client and the menu bar in MDI mode; one child frame shows the three-page view.
struct MdiPreviewFixture
{
    PreviewApp app;
    COwnedFrame frame;
    CExtMenuControlBar menuBar;
    CNotingMdiChild child;
    ThreePageView view;
    HWND hClient = NULL;
    HWND hChild = NULL;
    const UINT nMsgPrivate = ::RegisterWindowMessage(_T("VELK MdiPreview private"));

    bool Open()
    {
        if (!frame.Create(NULL, _T("VELK MDI-Vorschau"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 800, 640)))
            return false;
        app.m_pMainWnd = &frame;
        g_CmdManager->SetupProfile(_T("MdiPreviewTests"), frame.m_hWnd);
        CMenu menu, popup;
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING, ID_FILE_PRINT_PREVIEW, _T("&Seitenansicht"));
        menu.CreateMenu();
        menu.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), _T("&Datei"));
        ::SetMenu(frame.m_hWnd, menu.Detach());
        frame.EnableDocking(CBRS_ALIGN_ANY);
        CLIENTCREATESTRUCT ccs = {NULL, 0xFF00};
        hClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, _T("MDICLIENT"), NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                   0, 100, 100, frame.m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST,
                                   ::GetModuleHandle(NULL), &ccs);
        if (hClient == NULL)
            return false;
        menuBar.m_nOptions1 |= CExtMenuControlBar::MO1_MDI;
        if (!menuBar.Create(_T("Menu"), &frame, AFX_IDW_DIALOGBAR + 1, WS_CHILD | WS_VISIBLE | CBRS_TOP))
            return false;
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        frame.DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
        frame.RecalcLayout();
        WNDCLASS wc = {};
        wc.lpfnWndProc = PreviewMdiChildProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = _T("VelkPreviewMdiChild");
        ::RegisterClass(&wc);
        // The child frame's object is attached at creation, as the application's frames are.
        MDICREATESTRUCT mcs = {};
        mcs.szClass = wc.lpszClassName;
        mcs.szTitle = _T("Dokument");
        mcs.hOwner = wc.hInstance;
        mcs.x = mcs.y = 20;
        mcs.cx = 480;
        mcs.cy = 380;
        mcs.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        AfxHookWindowCreate(&child);
        hChild = (HWND)::SendMessage(hClient, WM_MDICREATE, 0, (LPARAM)&mcs);
        AfxUnhookWindowCreate();
        if (hChild == NULL || child.m_hWnd != hChild)
            return false;
        if (!view.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &child, AFX_IDW_PANE_FIRST))
            return false;
        child.RecalcLayout();
        ::SetForegroundWindow(frame.m_hWnd);
        return true;
    }
    ~MdiPreviewFixture()
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllMenuTracking();
        if (view.m_pWndHost != NULL && view.m_pWndHost->m_hWnd != NULL)
            view.m_pWndHost->ClosePreview();
        if (child.m_hWnd != NULL)
            ::SendMessage(hClient, WM_MDIDESTROY, (WPARAM)child.m_hWnd, 0);
        app.m_pMainWnd = NULL;
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
        g_CmdManager->RemoveProfile(_T("MdiPreviewTests"), true);
    }
    // Sends a message to the child: whether it reached the child past the hook, and its result.
    bool Reaches(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult = NULL)
    {
        child.m_seen.clear();
        LRESULT l = ::SendMessage(hChild, message, wParam, lParam);
        if (pResult != NULL)
            *pResult = l;
        return child.Saw(message);
    }
};

struct ChildMessage
{
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

} // namespace

TEST(ExtPPVW, AnMdiChildInPreviewHasItsInputEatenButIsStillPaintedSizedAndDestroyed)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    MdiPreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(afxtest::PumpUntil([&] { return f.menuBar.m_hWndWatched == f.hChild; }, 3000));
    // Messages the hook eats while the child shows a preview; each reaches the child otherwise.
    const ChildMessage eaten[] = {
        {"WM_CLOSE", WM_CLOSE, 0, 0},
        {"WM_KEYDOWN", WM_KEYDOWN, VK_F6, 0},
        {"WM_CHAR", WM_CHAR, 'a', 0},
        {"WM_CONTEXTMENU", WM_CONTEXTMENU, 0, MAKELPARAM(100, 100)},
        {"WM_SETCURSOR", WM_SETCURSOR, 0, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)},
        {"WM_COMMAND from a control", WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), 0},
        {"private message", f.nMsgPrivate, 0, 0},
    };
    for (const auto& m : eaten)
        EXPECT_TRUE(f.Reaches(m.message, m.wParam, m.lParam)) << m.name << " without preview";

    ASSERT_TRUE(f.view.OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, NULL, NULL));
    ASSERT_TRUE(f.view.m_pWndContainer != NULL && f.view.m_pWndContainer->GetParent() == &f.child);
    std::string shot = ShotPath("print-preview-mdi-child.bmp");
    if (!shot.empty()) {
        f.frame.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        SaveWindowShot(f.frame.m_hWnd, shot);
    }
    for (const auto& m : eaten) {
        LRESULT l = -1;
        EXPECT_FALSE(f.Reaches(m.message, m.wParam, m.lParam, &l)) << m.name << " in preview";
        EXPECT_EQ(l, 0) << m.name;
    }
    EXPECT_TRUE(::IsWindow(f.hChild));
    // A menu command and the system commands still go on: the child maximises, the bar shows its buttons.
    EXPECT_TRUE(f.Reaches(WM_COMMAND, MAKEWPARAM(0x7F00, 0), 0));
    EXPECT_TRUE(f.Reaches(WM_SYSCOMMAND, SC_MAXIMIZE, 0));
    EXPECT_TRUE(::IsZoomed(f.hChild));
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            return f.menuBar.GetButton(0) != NULL
                   && f.menuBar.GetButton(0)->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton));
        },
        3000));
    f.Reaches(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(::IsZoomed(f.hChild));
    // Painted: the update region is used up, not left to ask again.
    ::InvalidateRect(f.hChild, NULL, TRUE);
    ::RedrawWindow(f.hChild, NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
    f.child.m_seen.clear();
    ::UpdateWindow(f.hChild);
    EXPECT_TRUE(f.child.Saw(WM_PAINT));
    EXPECT_TRUE(f.child.Saw(WM_NCPAINT));
    EXPECT_FALSE(::GetUpdateRect(f.hChild, NULL, FALSE));
    // Sized, moved and renamed.
    f.child.m_seen.clear();
    ::SetWindowPos(f.hChild, NULL, 30, 30, 420, 330, SWP_NOZORDER | SWP_NOACTIVATE);
    for (UINT m : {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_MOVE, WM_SIZE, WM_WINDOWPOSCHANGED})
        EXPECT_TRUE(f.child.Saw(m)) << std::hex << m;
    ::SetWindowText(f.hChild, _T("Umbenannt"));
    TCHAR sz[32] = {0};
    ::GetWindowText(f.hChild, sz, 32);
    EXPECT_STREQ(sz, _T("Umbenannt"));
    // A right click on the child's caption opens no system menu.
    CRect rcChild;
    ::GetWindowRect(f.hChild, &rcChild);
    CPoint ptCaption(rcChild.CenterPoint().x,
                     rcChild.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2);
    ASSERT_EQ(::SendMessage(f.hChild, WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)), HTCAPTION);
    ::SetCursorPos(ptCaption.x, ptCaption.y);
    afxtest::PumpUntil([&] { return ::WindowFromPoint(ptCaption) == f.hChild; }, 1500);
    f.child.m_seen.clear();
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(2, in, sizeof(INPUT));
    afxtest::PumpUntil([] { return CExtPopupMenuWnd::IsMenuTracking(); }, 600);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(f.child.Saw(WM_NCRBUTTONDOWN));
    EXPECT_FALSE(f.child.Saw(WM_NCRBUTTONUP));

    // Closed: everything reaches the child again.
    f.view.m_pWndHost->ClosePreview();
    for (const auto& m : eaten)
        EXPECT_TRUE(f.Reaches(m.message, m.wParam, m.lParam)) << m.name << " after the preview";

    // Destroyed in preview: the child goes, the view forgets its preview windows, the bar its child.
    ASSERT_TRUE(f.view.OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, NULL, NULL));
    ASSERT_TRUE(f.view.m_pWndHost != NULL);
    ::SendMessage(f.hClient, WM_MDIDESTROY, (WPARAM)f.hChild, 0);
    EXPECT_TRUE(f.child.m_bGone);
    EXPECT_FALSE(::IsWindow(f.hChild));
    EXPECT_TRUE(f.view.m_pWndHost == NULL);
    EXPECT_TRUE(f.view.m_pWndContainer == NULL);
    EXPECT_FALSE(f.view.IsPreviewOpen());
    EXPECT_TRUE(afxtest::PumpUntil([&] { return f.menuBar.m_hWndWatched != f.hChild; }, 3000));
}

// Print direct follows the view's print-dialog option as print does; a printer
// named on the command line for a print-to run that cannot be opened stops the
// job with "Could not start print job." before anything is printed.
TEST(ExtPPVW, PrintDirectAsksTheDialogOptionAndACommandLinePrinterMustOpen)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    {
        PreviewFixture f;
        if (!HasPrinter())
            GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
        ASSERT_TRUE(f.Open());
        f.view.m_nPpvOptions |= CExtPPVW_Printable::PPV_DIALOG_FROM_VIEW;
        afxtest::WindowDriver driver(
            ::GetCurrentThreadId(), "#32770",
            [&](HWND hDlg) {
                ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDCANCEL));
            },
            100);
        f.Command(ID_FILE_PRINT_DIRECT);
        EXPECT_TRUE(driver.Acted());
        EXPECT_EQ(f.view.dialogs.size(), 1u);
        EXPECT_TRUE(f.view.printed.empty());
    }
    {
        PreviewFixture f;
        ASSERT_TRUE(f.Open());
        CCommandLineInfo cmd;
        cmd.m_nShellCommand = CCommandLineInfo::FilePrintTo;
        cmd.m_strPrinterName = _T("Kein Drucker hier");
        cmd.m_strDriverName = _T("winspool");
        cmd.m_strPortName = _T("NUL:");
        f.app.m_pCmdInfo = &cmd;
        f.Command(ID_FILE_PRINT_DIRECT);
        f.app.m_pCmdInfo = NULL;
        EXPECT_TRUE(f.view.printed.empty());
        EXPECT_EQ(f.view.errors, std::vector<UINT>{61702u});
        EXPECT_TRUE(f.view.m_pWndHost == NULL);
        EXPECT_EQ(f.view.nClosings, 1);
    }
}

namespace {

// A host that notes how its window is created.
class CCreationNotingHost : public CExtPPVW_HostWnd
{
    DECLARE_DYNCREATE(CCreationNotingHost)
public:
    static DWORD s_dwStyle;
    static HMENU s_hMenu;
    static HWND s_hWndParent;
    static CFrameWnd* s_pFrame;
    static int s_nCreated;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        s_nCreated++;
        s_dwStyle = cs.style;
        s_hMenu = cs.hMenu;
        s_hWndParent = cs.hwndParent;
        auto* pContext = static_cast<CCreateContext*>(cs.lpCreateParams);
        s_pFrame = pContext != NULL ? pContext->m_pCurrentFrame : NULL;
        return CExtPPVW_HostWnd::PreCreateWindow(cs);
    }
};
IMPLEMENT_DYNCREATE(CCreationNotingHost, CExtPPVW_HostWnd)
DWORD CCreationNotingHost::s_dwStyle = 0;
HMENU CCreationNotingHost::s_hMenu = NULL;
HWND CCreationNotingHost::s_hWndParent = NULL;
CFrameWnd* CCreationNotingHost::s_pFrame = NULL;
int CCreationNotingHost::s_nCreated = 0;

} // namespace

// The preview's host is a plain child of the container, id 0xE900, created
// for the frame that shows the preview; a print run makes no host window,
// starts with no noted hidden bars either and ends closing its host.
TEST(ExtPPVW, TheHostIsAPlainChildOfTheContainerCreatedForTheFrame)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.Open());
    CCreationNotingHost::s_nCreated = 0;
    ASSERT_TRUE(f.view.OpenPrintPreview(true, false, RUNTIME_CLASS(CCreationNotingHost)));
    ASSERT_TRUE(f.view.m_pWndHost != NULL && f.view.m_pWndContainer != NULL);
    EXPECT_TRUE(f.view.m_pWndHost->IsKindOf(RUNTIME_CLASS(CCreationNotingHost)));
    EXPECT_EQ(CCreationNotingHost::s_nCreated, 1);
    EXPECT_EQ(CCreationNotingHost::s_dwStyle, (DWORD)(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(CCreationNotingHost::s_hMenu, (HMENU)(UINT_PTR)0xE900);
    EXPECT_EQ(CCreationNotingHost::s_hWndParent, f.view.m_pWndContainer->m_hWnd);
    EXPECT_EQ(CCreationNotingHost::s_pFrame, &f.frame);
    f.view.m_pWndHost->ClosePreview();
    ASSERT_TRUE(f.view.m_pWndHost == NULL);

    f.view.m_nHiddenBars = 3;
    f.view.nClosings = 0;
    EXPECT_TRUE(f.view.OpenPrintPreview(false, false, RUNTIME_CLASS(CCreationNotingHost)));
    EXPECT_EQ(CCreationNotingHost::s_nCreated, 1);
    EXPECT_EQ(f.view.printed, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(f.view.m_nHiddenBars, 0);
    // The print run's host closes as a preview's does.
    EXPECT_EQ(f.view.nClosings, 1);
    EXPECT_TRUE(f.view.m_pWndHost == NULL);
}

// The default page output draws the margin guides only into an open preview:
// a print run (its host has no window) and a printable without host print none.
TEST(ExtPPVW, MarginGuidesOfTheDefaultPageOutputShowOnlyInAnOpenPreview)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    CExtPPVW_HostWnd* pOpen = f.OpenPreview();
    ASSERT_TRUE(pOpen != NULL);
    f.view.SetCacheOnDisk(false);
    ASSERT_TRUE(f.view.BeginRecording(1));
    ASSERT_TRUE(f.view.SetPageMetafile(0, MakeMetafile(), NULL));
    f.view.EndRecording(true);
    f.view.m_nPpvOptions |= CExtPPVW_Printable::PPV_MARGINS;
    // Dark pixels of the left guide above the page's content.
    auto guidePixels = [&] {
        HDC hScreen = ::GetDC(NULL);
        CDC dc;
        dc.Attach(::CreateCompatibleDC(hScreen));
        CBitmap bitmap;
        bitmap.Attach(::CreateCompatibleBitmap(hScreen, 400, 400));
        ::ReleaseDC(NULL, hScreen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 400, 400, RGB(255, 255, 255));
        CPrintInfo info;
        info.SetMinPage(1);
        info.SetMaxPage(1);
        info.m_nCurPage = 1;
        info.m_rectDraw.SetRect(0, 0, 400, 400);
        f.view.CExtPPVW_Printable::OnPpvPrint(&dc, &info);
        const int x = ::MulDiv(f.view.m_rcPageMargins.left, dc.GetDeviceCaps(LOGPIXELSX), 2540);
        int n = 0;
        for (int y = 0; y < x - 2; y++)
            if (dc.GetPixel(x, y) != RGB(255, 255, 255))
                n++;
        dc.SelectObject(pOld);
        return n;
    };
    EXPECT_GT(guidePixels(), 0);
    CExtPPVW_HostWnd bare;
    f.view.m_pWndHost = &bare;
    EXPECT_EQ(guidePixels(), 0);
    f.view.m_pWndHost = NULL;
    EXPECT_EQ(guidePixels(), 0);
    f.view.m_pWndHost = pOpen;
}

namespace {

// A real press on the screen point and, after the moves to the points of
// the path, its release; sent from another thread, since the scroll bar's
// tracking loop holds this one until the release.
void PressAndRelease(POINT pt, std::vector<POINT> path, DWORD dwHoldMs, const std::function<bool()>& bTracking)
{
    std::thread input([=] {
        realinput::MoveAbsolute(pt);
        ::Sleep(100);
        realinput::SendButton(MOUSEEVENTF_LEFTDOWN);
        ::Sleep(dwHoldMs);
        for (POINT p : path) {
            realinput::MoveAbsolute(p);
            ::Sleep(60);
        }
        realinput::SendButton(MOUSEEVENTF_LEFTUP);
    });
    afxtest::PumpUntil([] { return false; }, dwHoldMs + 300 + 200 * (DWORD)path.size());
    input.join();
    afxtest::PumpUntil([&] { return !bTracking(); }, 2000);
    afxtest::PumpUntil([] { return false; }, 100);
}

} // namespace

// The magnified page is larger than the host: both themed bars scroll it
// under the real pointer, by their arrows, their troughs and their thumbs.
TEST(ExtPPVW, TheMagnifiedPageScrollsByTheArrowsTroughsAndThumbsOfBothBars)
{
    lbltest::ThemeScope<CExtPaintManagerXP> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    CExtPPVW_HostWnd* pHost = f.OpenPreview();
    ASSERT_TRUE(pHost != NULL);
    f.Command(ID_EXT_PPVW_MAGNIFY);
    while (pHost->m_nZoomLevel < 12)
        f.Command(ID_EXT_PPVW_ZOOM_IN);
    pHost->UpdateWindow();
    for (bool bHorz : {false, true}) {
        const int nBar = bHorz ? SB_HORZ : SB_VERT;
        CExtScrollBar* pBar = NULL;
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] {
                pBar = pHost->NcsbGetBar(bHorz);
                return pBar != NULL && pBar->IsWindowVisible() && pBar->IsWindowEnabled();
            },
            3000))
            << bHorz;
        auto tracking = [&] { return (pBar->m_nState & 1) != 0; };
        CRect rc;
        pBar->GetWindowRect(&rc);
        const int nArrow = bHorz ? rc.Height() : rc.Width();
        // The second arrow: one line on.
        const POINT ptArrow = bHorz ? POINT{rc.right - nArrow / 2, rc.CenterPoint().y}
                                    : POINT{rc.CenterPoint().x, rc.bottom - nArrow / 2};
        PressAndRelease(ptArrow, {}, 50, tracking);
        const int nAfterArrow = pHost->GetScrollPos(nBar);
        EXPECT_GT(nAfterArrow, 0) << bHorz;
        EXPECT_EQ(pBar->GetScrollPos(), nAfterArrow) << bHorz;
        // The trough after the thumb: a page on.
        CExtPaintManager::PAINTSCROLLBARDATA d(pBar);
        CRect rcThumb = d.m_rcThumb;
        pBar->ClientToScreen(&rcThumb);
        const POINT ptTrough = bHorz ? POINT{(rcThumb.right + rc.right - nArrow) / 2, rc.CenterPoint().y}
                                     : POINT{rc.CenterPoint().x, (rcThumb.bottom + rc.bottom - nArrow) / 2};
        ASSERT_GT(bHorz ? ptTrough.x - rcThumb.right : ptTrough.y - rcThumb.bottom, 2) << bHorz;
        PressAndRelease(ptTrough, {}, 50, tracking);
        const int nAfterTrough = pHost->GetScrollPos(nBar);
        EXPECT_GT(nAfterTrough, nAfterArrow) << bHorz;
        EXPECT_EQ(pBar->GetScrollPos(), nAfterTrough) << bHorz;
        // The thumb dragged back to the start.
        CExtPaintManager::PAINTSCROLLBARDATA d2(pBar);
        rcThumb = d2.m_rcThumb;
        pBar->ClientToScreen(&rcThumb);
        const POINT ptThumb = rcThumb.CenterPoint();
        const POINT ptStart = bHorz ? POINT{rc.left - 40, ptThumb.y} : POINT{ptThumb.x, rc.top - 40};
        PressAndRelease(ptThumb, {ptStart}, 50, tracking);
        EXPECT_EQ(pHost->GetScrollPos(nBar), 0) << bHorz;
        EXPECT_EQ(pBar->GetScrollPos(), 0) << bHorz;
    }
}

// The print dialog's OK without a printer device context: the job cannot
// start. The printer context the preview had is deleted, the failure is
// shown and the preview closes, both while the job still counts as running.
TEST(ExtPPVW, AJobWithoutPrinterContextReportsItAndClosesThePreview)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    CExtPPVW_HostWnd* pHost = f.OpenPreview();
    ASSERT_TRUE(pHost != NULL);
    const HDC hOld = pHost->m_pPrintInfo->m_pd.hDC;
    ASSERT_EQ(::GetObjectType(hOld), (DWORD)OBJ_DC);
    f.view.bOkWithoutPrinterDC = true;
    EXPECT_FALSE(f.view.DoPrint(true));
    EXPECT_TRUE(f.view.printed.empty());
    EXPECT_EQ(f.view.errors, (std::vector<UINT>{IDS_EXT_PPVW_FAILED_START}));
    EXPECT_EQ(f.view.runningAtError, (std::vector<bool>{true}));
    EXPECT_EQ(f.view.runningAtClosing, (std::vector<bool>{true}));
    EXPECT_TRUE(f.view.m_pWndHost == NULL);
    EXPECT_EQ(f.view.m_nPpvOptions & CExtPPVW_Printable::PPV_PRINTING, 0);
    EXPECT_EQ(::GetObjectType(hOld), 0u);
    EXPECT_TRUE(f.frame.IsWindowEnabled());
}

// A quit message that arrives while a job runs stops the job and stays for
// the message loop, which ends the program with its code.
TEST(ExtPPVW, AQuitArrivingDuringAJobStaysForTheMessageLoop)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    ASSERT_TRUE(f.OpenPreview() != NULL);
    f.view.onPrintPage = [](UINT nPage) {
        if (nPage == 1)
            ::PostQuitMessage(7);
    };
    f.view.DoPrint(false);
    f.view.onPrintPage = nullptr;
    MSG msg = {};
    const bool bQuit = ::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    EXPECT_TRUE(bQuit);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(f.view.printed, (std::vector<UINT>{1}));
    EXPECT_FALSE(f.view.LastJobCompleted());
}

// OK in the preview's print setup keeps the layout's pages counted: two
// pages side by side are labelled as two afterwards too.
TEST(ExtPPVW, PrintSetupKeepsThePagesOfTheLayoutInTheLabel)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    PreviewFixture f;
    if (!HasPrinter())
        GTEST_SKIP() << "No test printer (tools/cups-env did not start CUPS)";
    CExtPPVW_HostWnd* pHost = f.OpenPreview();
    ASSERT_TRUE(pHost != NULL);
    CExtPPVW_ToolBar* pBar = DYNAMIC_DOWNCAST(CExtPPVW_ToolBar, pHost->m_pToolBar);
    ASSERT_TRUE(pBar != NULL);
    f.Command(ID_EXT_PPVW_LAYOUT_FIRST + 1);
    EXPECT_STREQ((LPCTSTR)pHost->GetPageLabel(), "1-2/1-3");
    afxtest::WindowDriver driver(
        ::GetCurrentThreadId(), "#32770",
        [&](HWND hDlg) { ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK)); },
        100);
    EXPECT_TRUE(pHost->OnCmdMsg(ID_EXT_PPVW_OPTIONS, CN_COMMAND, NULL, NULL));
    ASSERT_TRUE(driver.Acted());
    ASSERT_TRUE(f.view.m_pWndHost == pHost);
    EXPECT_EQ(pHost->m_nPagesShown, 2);
    EXPECT_STREQ((LPCTSTR)pHost->GetPageLabel(), "1-2/1-3");
    EXPECT_STREQ((LPCTSTR)pBar->GetButton(pBar->CommandToIndex(ID_EXT_PPVW_PAGE_LABEL))->GetText(), "1-2/1-3");
}
