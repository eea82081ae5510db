// The printing protocol of views: the page loop and its hooks.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace printtest {

// Runs CView::PrintOnDC on metafile DCs and checks which print hooks are called, and in what
// order. The view's overrides append to its log, and OnPrepareDC can stop the loop at page 3. The
// test first probes whether StartDoc works on such a DC. Each table row then gets a fresh view and
// a CPrintInfo that OnPreparePrinting fills before a page range is added. The resulting log is
// compared with the row's list, or with "begin" and "end" alone where no job can start.
class CPrintView : public CView
{
    DECLARE_DYNCREATE(CPrintView)
public:
    std::vector<std::string> log;
    UINT nPages = 3;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(nPages);
        return TRUE;
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { log.push_back("begin"); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        CView::OnPrepareDC(pDC, pInfo);
        // The base class has run by now, so its own decision about continuing cannot overwrite
        // this one. The flag is cleared before OnPrint, which is why page 3 never reaches the log.
        if (pInfo != nullptr && pInfo->m_nCurPage == 3 && stopAt3)
            pInfo->m_bContinuePrinting = FALSE;
    }
    void OnPrint(CDC*, CPrintInfo* pInfo) override { log.push_back("page " + std::to_string(pInfo->m_nCurPage)); }
    void OnEndPrinting(CDC*, CPrintInfo*) override { log.push_back("end"); }
    void OnDraw(CDC*) override {}
    BOOL stopAt3 = FALSE;
};
IMPLEMENT_DYNCREATE(CPrintView, CView)

class CPrintApp : public CWinApp
{
public:
    CPrintApp() : CWinApp(_T("VelkPrintTest")) {}
    std::vector<std::string> prompts;
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        prompts.push_back(lpszPrompt);
        return IDOK;
    }
};

} // namespace printtest

using printtest::CPrintView;

TEST(DocPrint, PageLoopRunsTheHooksInOrder)
{
    // Must outlive the loop: its DoMessageBox collects the failure message instead of opening a
    // box.
    printtest::CPrintApp app;
    // A document DC that accepts StartDoc: the metafile of a print job, else none.
    HDC hdc = ::CreateEnhMetaFile(nullptr, nullptr, nullptr, "VELK\0Test\0");
    ASSERT_NE(hdc, nullptr);
    DOCINFO di = {sizeof(DOCINFO), "probe", nullptr, nullptr, 0};
    bool bCanPrint = ::StartDoc(hdc, &di) > 0;
    if (bCanPrint)
        ::AbortDoc(hdc);
    // Both outcomes can pass, so the report records which branch was exercised.
    RecordProperty("PageLoopRan", bCanPrint ? "yes" : "no");
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(hdc));

    struct Case
    {
        UINT nPages;
        UINT nFrom, nTo; // 0: all pages
        BOOL stopAt3;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {3, 0, 0, FALSE, {"begin", "page 1", "page 2", "page 3", "end"}},
        {5, 2, 3, FALSE, {"begin", "page 2", "page 3", "end"}},
        {5, 0, 0, TRUE, {"begin", "page 1", "page 2", "end"}},
        {0xFFFF, 0, 0, FALSE, {"begin", "page 1", "end"}}, // unknown count: the first page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPages);
        CPrintView* pView = new CPrintView; // never created: deleted here
        pView->nPages = c.nPages;
        pView->stopAt3 = c.stopAt3;
        CPrintInfo info;
        ASSERT_TRUE(pView->OnPreparePrinting(&info));
        // Zero leaves the flag unset and all pages print; with 2 and 3 the loop covers just those
        // two of five.
        if (c.nFrom != 0) {
            info.m_pd.Flags |= PD_PAGENUMS;
            info.m_pd.nFromPage = (WORD)c.nFrom;
            info.m_pd.nToPage = (WORD)c.nTo;
        }
        HDC hdcJob = ::CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
        CDC dc;
        dc.Attach(hdcJob);
        BOOL bOk = pView->PrintOnDC(&dc, &info, "Test");
        // The CDC must let go of the handle, because CloseEnhMetaFile ends the DC itself.
        dc.Detach();
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(hdcJob));
        if (bCanPrint) {
            EXPECT_TRUE(bOk);
            EXPECT_EQ(pView->log, c.expected);
        } else {
            // No print job on this DC: reported, the hooks still pair up.
            EXPECT_FALSE(bOk);
            EXPECT_EQ(pView->log, (std::vector<std::string>{"begin", "end"}));
            // Exactly one message per failed job; clearing the list lets the next row count from
            // zero again.
            EXPECT_EQ(app.prompts.size(), 1u);
            app.prompts.clear();
        }
        delete pView;
    }
}
