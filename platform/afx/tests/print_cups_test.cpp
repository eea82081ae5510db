// Printing for real: through Wine's printer driver to the prefix's CUPS test
// printer (tools/cups-env), whose jobs land as files in VELK_PRINT_DIR.
#include <afxwin.h>
#include <afxdlgs.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/PrintQueue.h"
#include "platform/afx/testing/afxtest.h"

#include <string>
#include <vector>

namespace cupstest {

// Prints through the framework to a test printer and checks the PostScript files that come out.
// The view logs its printing callbacks and draws one numbered page per call, so a test can compare
// both the order of calls and the pages in the job. Each job gets its own title, from which the
// path of its file is derived; a leftover file is deleted before printing, and ReadJob then waits
// for the new one. Tests that need the printer skip themselves when there is none.
class CPagesView : public CView
{
    DECLARE_DYNCREATE(CPagesView)
public:
    std::vector<std::string> log;
    UINT nPages = 3;
    BOOL bDirect = TRUE;
    CSize sizePage;

protected:
    // The page limit is set before DoPreparePrinting, which takes it over when it sets up the
    // print job.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        log.push_back(pInfo->m_bDirect ? "prepare direct" : "prepare");
        pInfo->SetMaxPage(nPages);
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo*) override
    {
        // The log text depends on the DC's printing flag, so the expected list also checks that
        // the flag is set by now.
        log.push_back(pDC->IsPrinting() ? "begin printing" : "begin");
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        // The base call must stay: for a document of unknown length it ends printing after the
        // first page.
        CView::OnPrepareDC(pDC, pInfo);
        // Painting on the screen also comes here, with a null pInfo; only print calls are logged.
        if (pInfo != nullptr)
            log.push_back("prepare dc " + std::to_string(pInfo->m_nCurPage));
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        log.push_back("page " + std::to_string(pInfo->m_nCurPage));
        sizePage = pInfo->m_rectDraw.Size();
        CString s;
        s.Format(_T("Seite %u"), pInfo->m_nCurPage);
        pDC->TextOut(100, 100, s);
        // The bar grows with the page number: on page 3 its right edge is 100 + 50 * 3 = 250.
        pDC->Rectangle(100, 200, 100 + 50 * (int)pInfo->m_nCurPage, 300);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { log.push_back("end"); }
    // CView requires this override; it can stay empty because OnPrint draws the pages itself.
    void OnDraw(CDC*) override {}
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPagesView, CView)
BEGIN_MESSAGE_MAP(CPagesView, CView)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
END_MESSAGE_MAP()

class CPrintTestDoc : public CDocument
{};

// Records message boxes instead of showing them, so an error prompt cannot block the test and can
// be checked afterwards.
class CCupsApp : public CWinApp
{
public:
    CCupsApp() : CWinApp(_T("VelkCupsTest")) {}
    std::vector<std::string> prompts;
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        prompts.push_back(lpszPrompt);
        return IDOK;
    }
};

using afxtest::PrintDir;
using afxtest::PrintJobFile;

// Waits for the job file (written whole, then renamed into place) and reads it.
bool ReadJob(const CString& strPath, std::string& content, DWORD timeoutMs = 30000)
{
    ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        HANDLE h = ::CreateFile(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // Opening fails as long as the file does not exist; the loop then tries again until the
        // deadline.
        if (h != INVALID_HANDLE_VALUE) {
            DWORD nSize = ::GetFileSize(h, nullptr);
            content.assign(nSize, '\0');
            DWORD nRead = 0;
            BOOL bOk = ::ReadFile(h, content.data(), nSize, &nRead, nullptr);
            ::CloseHandle(h);
            return bOk && nRead == nSize;
        }
        // Checked after the attempt, so even a timeout of 0 looks for the file once.
        if (::GetTickCount64() > end)
            return false;
        ::Sleep(50);
    }
}

// Pages of a PostScript job by its structuring comments: "%%Page:" lines.
int CountPages(const std::string& ps)
{
    int n = 0;
    // The leading newline limits matches to line starts, and the colon keeps "%%Pages:" from
    // counting. pos++ steps past a match so that it is not found again.
    for (size_t pos = 0; (pos = ps.find("\n%%Page:", pos)) != std::string::npos; pos++)
        n++;
    return n;
}

CString UniqueTitle(LPCTSTR lpszWhat)
{
    CString s;
    // Process id and tick count keep titles of different runs apart, and with them their job
    // files.
    s.Format(_T("VELK %s %lu-%llu"), lpszWhat, ::GetCurrentProcessId(), ::GetTickCount64());
    return s;
}

} // namespace cupstest

using namespace cupstest;

// Skips the test when the prefix has no printer: no scheduler, no queue.
#define REQUIRE_TEST_PRINTER()                                                                                         \
    do {                                                                                                               \
        CPrintDialog probe(FALSE);                                                                                     \
        if (PrintDir().IsEmpty() || !probe.GetDefaults())                                                              \
            GTEST_SKIP() << "No test printer: the prefix's CUPS scheduler is not running (tools/cups-env), "           \
                            "so printing is not tested here.";                                                         \
    } while (0)

TEST(PrintCups, DefaultsNameTheTestPrinterAndGiveAPrinterDC)
{
    CCupsApp app;
    // The macro skips by returning from the function it stands in, so it belongs in the test body,
    // ahead of any set-up.
    REQUIRE_TEST_PRINTER();
    CPrintDialog dlg(FALSE);
    ASSERT_TRUE(dlg.GetDefaults());
    EXPECT_EQ(dlg.GetDeviceName(), CString(_T("VELK-Print")));
    EXPECT_FALSE(dlg.GetDriverName().IsEmpty());
    EXPECT_EQ(dlg.m_pd.hDC, nullptr); // defaults only: no DC yet
    // GetDevMode locks the global memory, hence the GlobalUnlock after the checks.
    LPDEVMODE pDevMode = dlg.GetDevMode();
    ASSERT_NE(pDevMode, nullptr);
    EXPECT_STREQ((const char*)pDevMode->dmDeviceName, "VELK-Print");
    ::GlobalUnlock(dlg.m_pd.hDevMode);

    HDC hDC = dlg.CreatePrinterDC();
    ASSERT_NE(hDC, nullptr);
    // The dialog keeps the same handle it returned, so there is one DC and it is deleted once.
    EXPECT_EQ(dlg.GetPrinterDC(), hDC);
    EXPECT_EQ(::GetDeviceCaps(hDC, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_GT(::GetDeviceCaps(hDC, HORZRES), 1000); // a page at printer resolution
    EXPECT_GT(::GetDeviceCaps(hDC, VERTRES), 1000);
    EXPECT_GE(::GetDeviceCaps(hDC, LOGPIXELSX), 300);
    ::DeleteDC(hDC);

    // The application's printer is the same default printer.
    HDC hAppDC = app.CreatePrinterDC();
    ASSERT_NE(hAppDC, nullptr);
    EXPECT_EQ(::GetDeviceCaps(hAppDC, TECHNOLOGY), DT_RASPRINTER);
    ::DeleteDC(hAppDC);
    PRINTDLG pd = {};
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
    auto* pNames = (LPDEVNAMES)::GlobalLock(pd.hDevNames);
    // The offset counts characters from the start of the structure, so the pointer is cast before
    // adding.
    EXPECT_STREQ((LPCTSTR)pNames + pNames->wDeviceOffset, "VELK-Print");
    ::GlobalUnlock(pd.hDevNames);
}

TEST(PrintCups, PrintDirectRunsThePageLoopAndTheJobHoldsEveryPage)
{
    CCupsApp app;
    REQUIRE_TEST_PRINTER();
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, AfxRegisterWndClass(0), _T("print"), WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    app.m_pMainWnd = &frame;
    CPrintTestDoc doc;
    doc.m_bAutoDelete = FALSE; // on the stack
    CString strTitle = UniqueTitle(_T("direct"));
    doc.SetTitle(strTitle);
    auto* pView = new CPagesView; // deleted with its window
    ASSERT_TRUE(
        pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &frame, AFX_IDW_PANE_FIRST));
    doc.AddView(pView);

    CString strJob = PrintJobFile(strTitle);
    ::DeleteFile(strJob);
    // SendMessage returns when the command is done, so the log is complete here; the job file may
    // arrive later.
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);

    // The page loop prepares the DC twice per page: before the page starts, where printing may
    // still end, and after, because starting a page can reset DC attributes.
    const std::vector<std::string> expected = {"prepare direct", "begin printing", "prepare dc 1", "prepare dc 1",
                                               "page 1",         "prepare dc 2",   "prepare dc 2", "page 2",
                                               "prepare dc 3",   "prepare dc 3",   "page 3",       "end"};
    EXPECT_EQ(pView->log, expected);
    EXPECT_TRUE(app.prompts.empty());
    // The drawing rectangle is the printable page in device units.
    EXPECT_GT(pView->sizePage.cx, 1000);
    // Taller than wide: the page is in portrait format.
    EXPECT_GT(pView->sizePage.cy, pView->sizePage.cx);

    std::string ps;
    ASSERT_TRUE(ReadJob(strJob, ps)) << (LPCTSTR)strJob;
    EXPECT_EQ(ps.compare(0, 4, "%!PS"), 0);
    EXPECT_EQ(CountPages(ps), 3);
    EXPECT_NE(ps.find("%%Pages: 3"), std::string::npos);
    EXPECT_NE(ps.find("%%EOF"), std::string::npos);
    ::DeleteFile(strJob);

    doc.RemoveView(pView);
    // app was declared before frame and so outlives it; the pointer must not stay behind.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
}

TEST(PrintCups, PageRangeAndStopPrintOnlyThosePages)
{
    CCupsApp app;
    REQUIRE_TEST_PRINTER();
    struct Case
    {
        UINT nFrom, nTo; // 0: all pages
        UINT nPages;
        int nExpected;
    };
    // The range includes both ends: pages 2 to 3 of 5 give 3 - 2 + 1 = 2 pages, 4 to 4 gives one.
    const Case cases[] = {
        {2, 3, 5, 2}, {4, 4, 5, 1}, {0, 0, 0xFFFF, 1}, // unknown count: the first page only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFrom);
        auto* pView = new CPagesView; // never a window: deleted here
        pView->nPages = c.nPages;
        CPrintInfo info;
        info.m_bDirect = TRUE;
        info.SetMaxPage(c.nPages);
        if (c.nFrom != 0) {
            // The from and to pages count only when this flag is set.
            info.m_pd.Flags |= PD_PAGENUMS;
            info.m_pd.nFromPage = (WORD)c.nFrom;
            info.m_pd.nToPage = (WORD)c.nTo;
        }
        // Called directly, past the view's OnPreparePrinting, which is why the page limit was set
        // on info above.
        ASSERT_TRUE(pView->DoPreparePrinting(&info));
        ASSERT_NE(info.m_pd.hDC, nullptr);
        CString strTitle = UniqueTitle(_T("range"));
        CString strJob = PrintJobFile(strTitle);
        ::DeleteFile(strJob);
        CDC dc;
        dc.Attach(info.m_pd.hDC);
        dc.m_bPrinting = TRUE;
        EXPECT_TRUE(pView->PrintOnDC(&dc, &info, strTitle));
        // info still holds the handle; without Detach the CDC destructor would delete it as well.
        dc.Detach();
        std::string ps;
        ASSERT_TRUE(ReadJob(strJob, ps)) << (LPCTSTR)strJob;
        EXPECT_EQ(CountPages(ps), c.nExpected);
        ::DeleteFile(strJob);
        delete pView;
    }
}
