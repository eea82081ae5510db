// The monitor documents after a load that failed once the data object was
// gone: a new data object and the initial update of their views.
#include "CANMonitorTestUtil.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorTxMessageListe.h"
#include "platform/afx/testing/WindowDriver.h"
#include "platform/afx/testing/afxtest.h"

#include <cctype>

// Counts the view callbacks the document makes.
class CMonitorDocZaehlView : public CView
{
    // The frame creates the view from its runtime class, which needs dynamic creation.
    DECLARE_DYNCREATE(CMonitorDocZaehlView)

public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { m_nInitial++; }
    void OnUpdate(CView*, LPARAM, CObject*) override { m_nUpdate++; }

    int m_nInitial = 0;
    int m_nUpdate = 0;
};

IMPLEMENT_DYNCREATE(CMonitorDocZaehlView, CView)

namespace {

struct FALL
{
    const char* pszName;
    CRuntimeClass* pDocClass;
    bool bMainWnd;
    int nInitial; // once from the document, once more from the main window
};

// DYNAMIC_DOWNCAST gives null for another class, so whatever is not a transmit document is cast to
// the receive document without a check: pass only these two.
bool HatDaten(CDocument* pDoc)
{
    if (CCANMonitorTxDoc* pTx = DYNAMIC_DOWNCAST(CCANMonitorTxDoc, pDoc))
        return pTx->m_pDaten != nullptr;
    return static_cast<CCANMonitorRxDoc*>(pDoc)->m_pDaten != nullptr;
}

// The pointer is nulled after the delete, so HatDaten later reports true only when a new object
// was set.
void OhneDaten(CDocument* pDoc)
{
    if (CCANMonitorTxDoc* pTx = DYNAMIC_DOWNCAST(CCANMonitorTxDoc, pDoc)) {
        delete pTx->m_pDaten;
        pTx->m_pDaten = nullptr;
        return;
    }
    CCANMonitorRxDoc* pRx = static_cast<CCANMonitorRxDoc*>(pDoc);
    delete pRx->m_pDaten;
    pRx->m_pDaten = nullptr;
}

} // namespace

TEST(MonitorDoc, AFailedLoadGivesTheViewsANewDataObjectAndTheirInitialUpdate)
{
    cmtest::UseLanguageStrings();
    CWinApp app("CanMonitorDocTests");
    const FALL faelle[] = {
        {"transmit, no main window", RUNTIME_CLASS(CCANMonitorTxDoc), false, 1},
        {"transmit, main window", RUNTIME_CLASS(CCANMonitorTxDoc), true, 2},
        {"receive, no main window", RUNTIME_CLASS(CCANMonitorRxDoc), false, 1},
        {"receive, main window", RUNTIME_CLASS(CCANMonitorRxDoc), true, 2},
    };
    for (const FALL& f : faelle) {
        CDocument* pDoc = static_cast<CDocument*>(f.pDocClass->CreateObject());
        // Destroying the frame takes the last view off the document, which would then delete
        // itself before the delete at the end of the round.
        pDoc->m_bAutoDelete = FALSE;
        CFrameWnd* pFrame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CMonitorDocZaehlView);
        context.m_pCurrentDoc = pDoc;
        // Create builds the view from the context and attaches it to the document; no initial
        // update is sent here, so m_nInitial is still 0 before the report.
        ASSERT_TRUE(pFrame->Create(NULL, "doc", WS_OVERLAPPEDWINDOW, CRect(40, 40, 400, 300), NULL, NULL, 0, &context));
        auto* pView = static_cast<CMonitorDocZaehlView*>(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        ASSERT_NE(pView, nullptr);
        app.m_pMainWnd = f.bMainWnd ? pFrame : nullptr;
        OhneDaten(pDoc);

        // The report opens a modal message box and returns only once that closes, so the driver
        // that answers it must exist before the call.
        afxtest::WindowDriver box(::GetCurrentThreadId(), "#32770",
                                  [](HWND hBox) { ::PostMessageA(hBox, WM_COMMAND, IDOK, 0); });
        CArchiveException e(CArchiveException::badClass, "C:\\test\\doc");
        pDoc->ReportSaveLoadException("C:\\test\\doc", &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        EXPECT_TRUE(box.Acted()) << f.pszName;
        // Reset before DestroyWindow: MFC posts a quit message when the application's main window
        // is destroyed, which would disturb the message loops of later rounds.
        app.m_pMainWnd = nullptr;

        EXPECT_TRUE(HatDaten(pDoc)) << f.pszName;
        EXPECT_EQ(pView->m_nInitial, f.nInitial) << f.pszName;
        pFrame->DestroyWindow();
        delete pDoc;
    }
}

// The receive monitor's question for its controller configuration is named as
// every message of the program: the upper-case message name, a hyphen and a
// GUID in braces.
TEST(MonitorMessages, TheConfigurationQuestionIsNamedAsEveryMessage)
{
    char szName[256] = "";
    // Windows keeps registered messages and clipboard formats in one name table, so this call
    // gives the name behind a message number.
    ASSERT_GT(::GetClipboardFormatNameA(CCANMonitorRx::s_nMsgGetConfiguration, szName, sizeof(szName)), 0);
    const std::string strName = szName;
    const size_t nHyphen = strName.find('-');
    ASSERT_NE(nHyphen, std::string::npos) << strName;
    ASSERT_GT(nHyphen, 0u) << strName;
    for (size_t i = 0; i < nHyphen; ++i)
        EXPECT_TRUE(isupper((unsigned char)strName[i]) || isdigit((unsigned char)strName[i]) || strName[i] == '_')
            << strName;
    const std::string strGuid = strName.substr(nHyphen + 1);
    // 32 hex digits, 4 hyphens and 2 braces make 38; stopping here otherwise also keeps the fixed
    // indexes below inside the string.
    ASSERT_EQ(strGuid.size(), 38u) << strName;
    EXPECT_EQ(strGuid.front(), '{');
    EXPECT_EQ(strGuid.back(), '}');
    // Groups of 8, 4, 4, 4 and 12 digits: the first fills 1 to 8, so hyphens stand at 9, 14, 19
    // and 24, and the last group ends at 36, before the closing brace.
    for (size_t i = 1; i < 37; ++i) {
        if (i == 9 || i == 14 || i == 19 || i == 24)
            EXPECT_EQ(strGuid[i], '-') << strName;
        else
            EXPECT_TRUE(isxdigit((unsigned char)strGuid[i])) << strName;
    }
}
