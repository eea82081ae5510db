// Property sheets and wizards with real windows.
#include <afxdlgs.h>
#include <gtest/gtest.h>

#include "dlg_test_res.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The modal loops pump through the thread's current-message record; other
// tests read it (CWinThread::ExitInstance returns its wParam), so each
// modal test leaves it cleared.
struct ClearCurrentMessage
{
    // Each modal test declares this object first, so it is destroyed last, after the step timer is
    // killed and the sheet and its pages are gone.
    ~ClearCurrentMessage() { AfxGetThreadState()->m_msgCur = MSG{}; }
};

// Handled only through the page's message map, so an answer to it proves that the window is routed
// to the C++ page object.
const UINT WM_TEST_PAGE_PING = WM_APP + 30;

// Event trail shared by the pages, with entries such as "1:setactive". It outlives a test, so a
// test that reads it clears it first.
std::vector<std::string> g_log;

// A page that logs its sheet notifications under its own name and lets a test choose the answer to
// Next. Several pages write to one log, so the order of events across pages can be checked.
class CTestPage : public CPropertyPage
{
public:
    CTestPage(UINT nIDTemplate, UINT nIDCaption, const char* pszName)
        : CPropertyPage(nIDTemplate, nIDCaption), m_name(pszName)
    {}

    std::string m_name;
    int m_nValue = 0;
    bool m_bNumeric = true; // the edit holds an int, else a text
    CString m_strText;
    // Returned as is by OnWizardNext: 0 lets the wizard go on, -1 keeps it on this page.
    LRESULT m_nNextResult = 0;
    int m_nPings = 0;

    // One function serves both directions: it fills the edit when the page's dialog is set up and
    // reads it back when the page is left. m_bNumeric must be set before the dialog exists. In
    // numeric mode a text that is no number raises a prompt and fails the exchange, which in turn
    // makes OnKillActive refuse.
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (m_bNumeric)
            DDX_Text(pDX, IDC_DLGTEST_PAGE_EDIT, m_nValue);
        else
            DDX_Text(pDX, IDC_DLGTEST_PAGE_EDIT, m_strText);
    }
    BOOL OnSetActive() override
    {
        g_log.push_back(m_name + ":setactive");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        // The base class runs the data exchange, so it is called before logging; its result
        // decides which of the two entries is written.
        BOOL b = CPropertyPage::OnKillActive();
        g_log.push_back(m_name + (b ? ":killactive" : ":killactive-refused"));
        return b;
    }
    BOOL OnApply() override
    {
        g_log.push_back(m_name + ":apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override
    {
        g_log.push_back(m_name + ":reset");
        CPropertyPage::OnReset();
    }
    // Does not call the base class, so the test alone decides through m_nNextResult whether the
    // wizard moves.
    LRESULT OnWizardNext() override
    {
        g_log.push_back(m_name + ":next");
        return m_nNextResult;
    }
    BOOL OnWizardFinish() override
    {
        g_log.push_back(m_name + ":finish");
        return CPropertyPage::OnWizardFinish();
    }
    afx_msg LRESULT OnPing(WPARAM, LPARAM)
    {
        m_nPings++;
        // An arbitrary value that default message handling would not give, so the sender can tell
        // that this handler ran.
        return 0x77;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestPage, CPropertyPage)
ON_MESSAGE(WM_TEST_PAGE_PING, OnPing)
END_MESSAGE_MAP()

// Steps run by a thread timer while the sheet's modal loop runs; each step
// returns true when done.
std::vector<std::function<bool()>> g_steps;
// Index of the next step to run. After the modal loop it equals the number of steps completed,
// which the tests compare with the number they supplied.
size_t g_nStep = 0;

// Runs at most one step for each tick. A step that returns false is tried again on the next tick,
// which is how steps wait for a window to appear. Once the steps are used up, further ticks do
// nothing.
void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // A step may run a message loop (a message box): no step starts inside another.
    static bool s_bBusy = false;
    // g_nStep moves on only after the step returns. If a step opens a message box, that box's loop
    // delivers more ticks, and without this check the same step would start again inside itself.
    if (s_bBusy)
        return;
    s_bBusy = true;
    if (g_nStep < g_steps.size() && g_steps[g_nStep]())
        g_nStep++;
    s_bBusy = false;
}

// Must be created before DoModal, which blocks the test until the sheet closes. The steps capture
// the test's locals by reference, so those are declared before the runner and outlive its timer.
struct StepRunner
{
    UINT_PTR m_nTimer;
    explicit StepRunner(std::vector<std::function<bool()>> steps)
    {
        // Steps and index are in place before the timer starts, so the first tick already sees the
        // new list.
        g_steps = std::move(steps);
        g_nStep = 0;
        // Without a window the system chooses the timer id, and KillTimer needs that returned id.
        // Ticks are dispatched by the message loop of this same thread, so the steps and the sheet
        // need no locking.
        m_nTimer = ::SetTimer(nullptr, 0, 40, StepTimer);
    }
    ~StepRunner() { ::KillTimer(nullptr, m_nTimer); }
};

// Changes only the control. The page's member keeps its old value until the data exchange runs,
// for example when the page is left.
void SetPageText(CPropertyPage& page, LPCTSTR lpsz)
{
    ::SetDlgItemText(page.m_hWnd, IDC_DLGTEST_PAGE_EDIT, lpsz);
}

// Closes message boxes of the framework (validation prompts).
BOOL CALLBACK CloseBoxProc(HWND hWnd, LPARAM pCount)
{
    // sizeof gives the length in characters that GetClassName expects, because the build uses
    // one-byte characters.
    char szClass[32];
    // Sheets, pages and message boxes can all have the class "#32770", so the child controls tell
    // them apart. The test for the page's edit keeps the pages themselves from being closed.
    if (::GetClassName(hWnd, szClass, sizeof(szClass)) && strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd)
        && ::GetDlgItem(hWnd, 0xFFFF) != nullptr && ::GetDlgItem(hWnd, IDOK) != nullptr
        && ::GetDlgItem(hWnd, IDC_DLGTEST_PAGE_EDIT) == nullptr) {
        ::PostMessage(hWnd, WM_COMMAND, IDOK, 0);
        // The count is raised through the pointer passed as LPARAM, once for each match on a tick.
        // The OK is posted, not sent, so the enumeration finishes before the box reacts.
        ++*(int*)pCount;
    }
    // TRUE keeps the enumeration going through the thread's remaining windows.
    return TRUE;
}

// Keeps its value between tests; the test that uses it sets it to zero before starting the box
// timer.
int g_nBoxes = 0;

void CALLBACK CloseBoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), CloseBoxProc, (LPARAM)&g_nBoxes);
}

// Drives a two-page sheet from inside its modal loop. The steps only collect values in locals; the
// checks follow after DoModal returns, apart from those made before it starts.
TEST(Sheet, SwitchesPagesAndEndsWithOk)
{
    ClearCurrentMessage clearMsg;
    g_log.clear();
    CTestPage page1(IDD_DLGTEST_PAGE1, IDS_DLGTEST_PAGE1, "1");
    CTestPage page2(IDD_DLGTEST_PAGE2, IDS_DLGTEST_PAGE2, "2");
    page1.m_nValue = 5;
    page2.m_bNumeric = false;
    page2.m_strText = "vorher";
    CPropertySheet sheet(_T("Einstellungen"));
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    // There is no window yet, so this answer comes from the sheet's start index, 0 by default.
    EXPECT_EQ(sheet.GetActivePage(), &page1);

    int nTabs = -1;
    CString strTab2;
    CString strPage1Text;
    LRESULT lPing = 0;
    int nActiveAfterSwitch = -1;
    CPropertyPage* pActiveAfterSwitch = nullptr;
    StepRunner run({
        [&] {
            // A tick can come before the sheet has its window. GetActivePage already answers page1
            // at that time, so the handle has to be checked as well.
            if (sheet.m_hWnd == nullptr || sheet.GetActivePage() != &page1)
                return false;
            CTabCtrl* pTab = sheet.GetTabControl();
            nTabs = pTab->GetItemCount();
            char sz[32] = {};
            TCITEM item = {};
            item.mask = TCIF_TEXT;
            item.pszText = sz;
            item.cchTextMax = sizeof(sz);
            pTab->GetItem(1, &item);
            strTab2 = sz;
            page1.GetDlgItem(IDC_DLGTEST_PAGE_EDIT)->GetWindowText(strPage1Text);
            lPing = ::SendMessage(page1.m_hWnd, WM_TEST_PAGE_PING, 0, 0);
            SetPageText(page1, _T("123"));
            // Leaving page 1 reads its edit, so "123" replaces the 5 in m_nValue before page 2
            // becomes active.
            sheet.SetActivePage(1);
            return true;
        },
        [&] {
            // Runs on a later tick than the switch, so it sees the state the sheet has settled
            // into.
            nActiveAfterSwitch = sheet.GetActiveIndex();
            pActiveAfterSwitch = sheet.GetActivePage();
            SetPageText(page2, _T("nachher"));
            sheet.PressButton(PSBTN_OK);
            return true;
        },
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Shows that both steps finished; otherwise the values compared below could still be their
    // initial ones.
    EXPECT_EQ(g_nStep, 2u);
    EXPECT_EQ(nTabs, 2);
    EXPECT_STREQ(strTab2, "Erweitert"); // the page's caption string
    EXPECT_STREQ(strPage1Text, "5");    // filled by OnInitDialog
    EXPECT_EQ(lPing, 0x77);             // the page's own message map
    EXPECT_EQ(page1.m_nPings, 1);
    EXPECT_EQ(nActiveAfterSwitch, 1);
    EXPECT_EQ(pActiveAfterSwitch, &page2);
    EXPECT_EQ(page1.m_nValue, 123);           // saved when the page was left
    EXPECT_STREQ(page2.m_strText, "nachher"); // saved when OK left the page
    // Activation order, then OK: the current page is left, every page applies.
    ASSERT_GE(g_log.size(), 5u);
    // The first four entries must come in exactly this order. The apply entries are only searched
    // for, so their position in the log is left open.
    EXPECT_EQ(g_log[0], "1:setactive");
    EXPECT_EQ(g_log[1], "1:killactive");
    EXPECT_EQ(g_log[2], "2:setactive");
    EXPECT_EQ(g_log[3], "2:killactive");
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "1:apply"), g_log.end());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "2:apply"), g_log.end());
    // The sheet and pages are stack objects that outlive their windows; each must have let go of
    // its handle.
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(page1.m_hWnd, nullptr);
    EXPECT_EQ(page2.m_hWnd, nullptr);
}

// Typing a word into a numeric page must block the switch, show one prompt and leave the member
// alone. Cancel then has to close the sheet even though the text is still invalid.
TEST(Sheet, InvalidPageKeepsTheFocusAndCancelResets)
{
    ClearCurrentMessage clearMsg;
    g_log.clear();
    g_nBoxes = 0;
    CTestPage page1(IDD_DLGTEST_PAGE1, 0, "1");
    CTestPage page2(IDD_DLGTEST_PAGE2, 0, "2");
    // The literal is split because "f" is a hex digit: written in one piece, the escape would
    // swallow it and no longer fit a character.
    CPropertySheet sheet(_T("Pr\xFC"
                            "fung"));
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    // The prompt needs a timer of its own. It opens inside the step's SetActivePage call, while
    // StepTimer is busy and skips its ticks, so nothing else would close it and the step would
    // never return.
    UINT_PTR nBoxTimer = ::SetTimer(nullptr, 0, 30, CloseBoxTimer);
    int nActive = -1;
    StepRunner run({
        [&] {
            if (sheet.m_hWnd == nullptr || sheet.GetActivePage() != &page1)
                return false;
            SetPageText(page1, _T("zwölf"));
            sheet.SetActivePage(1); // refused: the text is no number
            // SetActivePage has returned here, so the prompt is already closed and the index shows
            // whether page 1 stayed.
            nActive = sheet.GetActiveIndex();
            sheet.PressButton(PSBTN_CANCEL);
            return true;
        },
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ::KillTimer(nullptr, nBoxTimer);
    EXPECT_EQ(nActive, 0);
    // Exactly one prompt: the refused switch validates, Cancel must not validate a second time.
    EXPECT_EQ(g_nBoxes, 1);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "1:killactive-refused"), g_log.end());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "1:reset"), g_log.end());
    EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "2:setactive"), g_log.end());
    // The failed conversion must leave the initial 0 in place.
    EXPECT_EQ(page1.m_nValue, 0);
}

// Walks a wizard through a refused Next, an accepted Next and Finish. Each press is judged at the
// start of the following step, one tick or more later.
TEST(Sheet, WizardRunsToFinish)
{
    ClearCurrentMessage clearMsg;
    g_log.clear();
    CTestPage page1(IDD_DLGTEST_PAGE1, 0, "1");
    CTestPage page2(IDD_DLGTEST_PAGE2, 0, "2");
    page2.m_bNumeric = false;
    CPropertySheet sheet(_T("Assistent"));
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    // Has to be set before DoModal, since the sheet is built as a wizard from the start.
    sheet.SetWizardMode();
    EXPECT_TRUE(sheet.IsWizard());
    // The first "Next" is refused by the page, the second goes on.
    page1.m_nNextResult = -1;
    int nAfterRefused = -1;
    int nAfterNext = -1;
    StepRunner run({
        [&] {
            if (sheet.m_hWnd == nullptr || sheet.GetActivePage() != &page1)
                return false;
            // The first page offers Next only; the last page below replaces it with Back and
            // Finish.
            sheet.SetWizardButtons(PSWIZB_NEXT);
            SetPageText(page1, _T("7"));
            sheet.PressButton(PSBTN_NEXT);
            return true;
        },
        [&] {
            nAfterRefused = sheet.GetActiveIndex();
            // The page gives up its refusal, so the same button now leads to page 2 with the "7"
            // typed earlier.
            page1.m_nNextResult = 0;
            sheet.PressButton(PSBTN_NEXT);
            return true;
        },
        [&] {
            nAfterNext = sheet.GetActiveIndex();
            sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
            SetPageText(page2, _T("fertig"));
            sheet.PressButton(PSBTN_FINISH);
            return true;
        },
    });
    // A finished wizard reports ID_WIZFINISH, not the IDOK of an ordinary sheet.
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(g_nStep, 3u);
    EXPECT_EQ(nAfterRefused, 0);
    EXPECT_EQ(nAfterNext, 1);
    EXPECT_EQ(page1.m_nValue, 7);
    EXPECT_STREQ(page2.m_strText, "fertig"); // the last page's data are kept
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "2:finish"), g_log.end());
}

TEST(Sheet, EndDialogGivesItsCode)
{
    ClearCurrentMessage clearMsg;
    g_log.clear();
    CTestPage page1(IDD_DLGTEST_PAGE1, 0, "1");
    CPropertySheet sheet(_T("Ende"));
    sheet.AddPage(&page1);
    StepRunner run({
        [&] {
            if (sheet.m_hWnd == nullptr)
                return false;
            // Ends the loop without a button press. 42 matches no standard button id, so DoModal
            // can only have it from here.
            sheet.EndDialog(42);
            return true;
        },
    });
    EXPECT_EQ(sheet.DoModal(), 42);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    // A sheet without pages cannot be shown.
    CPropertySheet empty(_T("Leer"));
    // Fails at once without entering a modal loop, so no step is needed to close it.
    EXPECT_EQ(empty.DoModal(), -1);
    EXPECT_EQ(empty.m_hWnd, nullptr);
}

// Create returns without a modal loop, so the calls run straight from the test, with no step
// runner and no current message to clear.
TEST(Sheet, ModelessWithPageArray)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, _T("owner"), WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CTestPage page1(IDD_DLGTEST_PAGE1, 0, "1");
    CTestPage page2(IDD_DLGTEST_PAGE2, 0, "2");
    CTestPage page3(IDD_DLGTEST_PAGE2, 0, "3");
    // The last argument is the index of the start page, so page2 opens first.
    CPropertySheet sheet(_T("Frei"), &owner, 1);
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    EXPECT_EQ(sheet.GetActiveIndex(), 1); // before creation: the start page
    ASSERT_TRUE(sheet.Create());
    // The permanent map yields the sheet object itself. A temporary wrapper for the same handle
    // would not pass this check.
    EXPECT_EQ(CWnd::FromHandlePermanent(sheet.m_hWnd), &sheet);
    EXPECT_TRUE(sheet.IsWindowVisible());
    // The sheet is a top-level window, so it is tied to the other window as its owner, while the
    // page further down is a true child of the sheet.
    EXPECT_EQ(::GetWindow(sheet.m_hWnd, GW_OWNER), owner.m_hWnd);
    // The page array of the header holds copies of the pages' m_psp.
    ASSERT_EQ(sheet.m_psh.nPages, 2u);
    EXPECT_EQ(sheet.m_psh.ppsp[0].lParam, (LPARAM)&page1);
    EXPECT_EQ(sheet.m_psh.ppsp[1].pszTemplate, MAKEINTRESOURCE(IDD_DLGTEST_PAGE2));
    EXPECT_EQ(sheet.GetActivePage(), &page2);
    ASSERT_NE(page2.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(page2.m_hWnd), &page2);
    EXPECT_EQ(::GetParent(page2.m_hWnd), sheet.m_hWnd);

    // The sheet is already on screen, so the page has to reach the live tab control as well as the
    // sheet's own list.
    sheet.AddPage(&page3);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_TRUE(sheet.SetActivePage(&page3));
    EXPECT_EQ(sheet.GetActivePage(), &page3);
    EXPECT_EQ(::SendMessage(page3.m_hWnd, WM_TEST_PAGE_PING, 0, 0), 0x77);
    // Page 3 is the active one; the sheet moves to the first page before page 3 is removed.
    sheet.SetActivePage(0);
    sheet.RemovePage(2);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    // Two pages are left with the indexes 0 and 1, so index 2 gives null.
    EXPECT_EQ(sheet.GetPage(2), nullptr);
    sheet.SetTitle(_T("Neu"));
    CString strTitle;
    sheet.GetWindowText(strTitle);
    EXPECT_STREQ(strTitle, "Neu");

    // Destroyed before its owner, because Windows destroys owned windows together with the owner
    // and this call would then find no window.
    EXPECT_TRUE(sheet.DestroyWindow());
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    owner.DestroyWindow();
}

// The dialog is never shown. Names, filter and default extension must be readable right after
// construction, and the results of a multiple selection are written into the buffer by hand.
TEST(CommonDialogs, FileDialogNamesAndFilter)
{
    CFileDialog dlg(TRUE, _T("cfg"), _T("C:\\Daten\\Messung.velk"), OFN_HIDEREADONLY,
                    _T("Messungen (*.velk)|*.velk|Alle Dateien (*.*)|*.*||"));
    EXPECT_STREQ(dlg.GetPathName(), "C:\\Daten\\Messung.velk");
    EXPECT_STREQ(dlg.GetFileName(), "Messung.velk");
    // Taken from the file name; the default extension "cfg" does not replace it.
    EXPECT_STREQ(dlg.GetFileExt(), "velk");
    EXPECT_STREQ(dlg.GetFileTitle(), "Messung");
    // The filter pairs end with two zeros.
    const char expected[] = "Messungen (*.velk)\0*.velk\0Alle Dateien (*.*)\0*.*\0";
    // Compared as raw memory, since a string compare would stop at the first zero. sizeof also
    // counts the literal's own terminator, which is the second of the two closing zeros.
    EXPECT_EQ(memcmp(dlg.m_ofn.lpstrFilter, expected, sizeof(expected)), 0);
    EXPECT_STREQ(dlg.m_ofn.lpstrDefExt, "cfg");

    // Several names: folder, then the names.
    CFileDialog multi(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    const char names[] = "C:\\Ordner\0a.txt\0b.txt\0";
    memcpy(multi.m_ofn.lpstrFile, names, sizeof(names));
    std::vector<std::string> paths;
    POSITION pos = multi.GetStartPosition();
    // GetNextPathName joins folder and name and sets pos to null after the last one, which ends
    // the loop after two paths.
    while (pos != nullptr)
        paths.push_back((LPCTSTR)multi.GetNextPathName(pos));
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\Ordner\\a.txt", "C:\\Ordner\\b.txt"}));
    // One name with multiple selection allowed: the path itself.
    const char one[] = "C:\\Ordner\\c.txt\0";
    memcpy(multi.m_ofn.lpstrFile, one, sizeof(one));
    // The 17 bytes of "one" cover the indexes 0 to 16. Index 17 still holds the "." of the earlier
    // "b.txt", so it is cleared too.
    multi.m_ofn.lpstrFile[sizeof(one)] = 0;
    pos = multi.GetStartPosition();
    EXPECT_STREQ(multi.GetNextPathName(pos), "C:\\Ordner\\c.txt");
    EXPECT_EQ(pos, nullptr);
}

// Finds the system's file dialog, types a name and presses OK.
HWND g_hFileDialog = nullptr;
// The enumeration runs on after a match, so the last visible dialog of the thread is kept. The
// caller sets the handle to null beforehand.
BOOL CALLBACK FindFileDialog(HWND hWnd, LPARAM)
{
    char szClass[32];
    if (::GetClassName(hWnd, szClass, sizeof(szClass)) && strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd))
        g_hFileDialog = hWnd;
    return TRUE;
}

TEST(CommonDialogs, FileDialogRunsTheSystemDialog)
{
    ClearCurrentMessage clearMsg;
    char szDir[MAX_PATH];
    ::GetTempPath(sizeof(szDir), szDir);
    // GetTempPath ends its result with a backslash, so the name can follow directly.
    CString strExpected = CString(szDir) + "velk_dlg_test.txt";
    CFileDialog dlg(FALSE, _T("txt"), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, _T("Text (*.txt)|*.txt||"));
    // Only the pointer is stored; szDir is declared before the dialog and so outlives it.
    dlg.m_ofn.lpstrInitialDir = szDir;
    g_hFileDialog = nullptr;
    StepRunner run({
        [&] {
            ::EnumThreadWindows(::GetCurrentThreadId(), FindFileDialog, 0);
            if (g_hFileDialog == nullptr)
                return false;
            // The name field of the explorer dialog (a combo box with an edit, or an edit).
            HWND hName = ::GetDlgItem(g_hFileDialog, 0x047C);
            if (hName == nullptr)
                hName = ::GetDlgItem(g_hFileDialog, 0x0480);
            // The dialog can be visible before its name field exists; returning false tries again
            // on the next tick.
            if (hName == nullptr)
                return false;
            ::SetWindowText(hName, strExpected);
            ::PostMessage(g_hFileDialog, WM_COMMAND, IDOK, 0);
            // The OK was only posted, so this step is over and StepTimer is free again before the
            // dialog acts on it.
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetPathName(), strExpected);
    EXPECT_STREQ(dlg.GetFileExt(), "txt");
}

TEST(CommonDialogs, PrintDialogDefaults)
{
    CPrintDialog dlg(FALSE);
    EXPECT_EQ(dlg.GetCopies(), 1);
    EXPECT_TRUE(dlg.PrintAll());
    // Without PD_PAGENUMS there is no page range, and -1 says so. With the flag set below, the
    // stored 2 and 5 come back.
    EXPECT_EQ(dlg.GetFromPage(), -1);
    dlg.m_pd.Flags |= PD_PAGENUMS;
    dlg.m_pd.nFromPage = 2;
    dlg.m_pd.nToPage = 5;
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_EQ(dlg.GetFromPage(), 2);
    EXPECT_EQ(dlg.GetToPage(), 5);
    dlg.m_pd.Flags &= ~PD_PAGENUMS;
    // Without a printer there are no defaults; with one, a device name.
    if (dlg.GetDefaults()) {
        EXPECT_FALSE(dlg.GetDeviceName().IsEmpty());
        // The caller owns the device context and deletes it. Null is accepted here, since a named
        // printer may still give no context.
        HDC hDC = dlg.CreatePrinterDC();
        if (hDC != nullptr)
            ::DeleteDC(hDC);
    } else {
        EXPECT_TRUE(dlg.GetDeviceName().IsEmpty());
        EXPECT_EQ(dlg.CreatePrinterDC(), nullptr);
    }
}

} // namespace

// The page callback as the system calls it: the create notification sets the
// creation hook for the page's dialog; when the dialog was never made, the
// release notification takes the hook away again, so the thread's next window
// is not taken for the page.
TEST(Sheet, PageReleaseRemovesAnUnusedCreationHook)
{
    CTestPage page(IDD_DLGTEST_PAGE1, 0, "1");
    ASSERT_EQ(page.m_psp.pfnCallback, &AfxPropPageCallback);
    ASSERT_NE(page.m_psp.dwFlags & PSP_USECALLBACK, 0u);
    // 1 permits the system to create the page; 0 would stop it.
    EXPECT_EQ(page.m_psp.pfnCallback(nullptr, PSPCB_CREATE, &page.m_psp), 1u);
    EXPECT_EQ(AfxGetThreadState()->m_pWndInit, &page);
    EXPECT_EQ(page.m_psp.pfnCallback(nullptr, PSPCB_RELEASE, &page.m_psp), 0u);
    EXPECT_EQ(AfxGetThreadState()->m_pWndInit, nullptr);
    CWnd next;
    // If the hook were still set, this creation would attach the new window to the page, and the
    // two checks after it would fail.
    ASSERT_TRUE(next.CreateEx(0, nullptr, _T("next"), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_EQ(page.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(next.m_hWnd), &next);
    next.DestroyWindow();
    // Other notifications answer 0.
    EXPECT_EQ(page.m_psp.pfnCallback(nullptr, PSPCB_ADDREF, &page.m_psp), 0u);
    EXPECT_EQ(AfxGetThreadState()->m_pWndInit, nullptr);
}
