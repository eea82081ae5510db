// The system's file and print dialogs, driven by a second thread that finds the
// dialog, types a name and presses a button. The file dialogs run without a hook
// procedure; the print and setup dialogs run with the framework's hook, which
// hands them to their dialog object and centres them on their owner.
#include <afxwin.h>
#include <afxdlgs.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/WindowDriver.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the dialog the test's thread shows, after letting it finish its set-up.
class CDialogDriver : public afxtest::WindowDriver
{
public:
    // "#32770" is the class name Windows gives its dialog boxes, so the driver does not depend on
    // a title in the system's language. Build it before DoModal, which blocks the calling thread
    // until the dialog ends.
    CDialogDriver(DWORD dwThreadId, std::function<void(HWND)> act)
        : afxtest::WindowDriver(dwThreadId, "#32770", std::move(act), 100)
    {
    }
};

// The name field of the explorer-style dialog: a combo box with an edit, or an edit.
HWND NameField(HWND hDlg)
{
    // GetDlgItem returns null for an id the dialog lacks, so the combo box is tried first and the
    // plain edit second. With neither present the result is null. WM_SETTEXT on a combo box with
    // an edit sets the text of that edit.
    HWND hName = ::GetDlgItem(hDlg, 0x047C);
    return hName != nullptr ? hName : ::GetDlgItem(hDlg, 0x0480);
}

// An empty name leaves the dialog's fields alone, which the cancel and print cases rely on. The
// text is sent, so it is in place before the button message goes out. The button is posted, so the
// driver's thread does not wait while the dialog closes.
void TypeAndPress(HWND hDlg, const CString& strName, int nButton)
{
    if (!strName.IsEmpty())
        ::SendMessage(NameField(hDlg), WM_SETTEXT, 0, (LPARAM)(LPCTSTR)strName);
    ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nButton));
}

// The folder is fixed for the life of the process, so tests in one run share the path and
// processes running side by side do not. CreateDirectory's result is ignored, which lets an
// existing folder be reused.
CString TempFolder()
{
    char szDir[MAX_PATH];
    ::GetTempPath(sizeof(szDir), szDir);
    CString s;
    s.Format(_T("%svelk_cdlg_%lu"), szDir, ::GetCurrentProcessId());
    ::CreateDirectory(s, nullptr);
    return s;
}

void Touch(const CString& strPath)
{
    // CREATE_ALWAYS makes an empty file or empties an existing one. The share mode is 0, so the
    // handle has to be closed before anything else can open the file.
    HANDLE h = ::CreateFile(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
}

// The modal loops leave the thread's current-message record as they found it.
struct ClearCurrentMessage
{
    // Being a destructor, this also runs when a failed ASSERT returns from the test early. The
    // tests declare the object first, so it is destroyed after their dialogs and drivers.
    ~ClearCurrentMessage() { AfxGetThreadState()->m_msgCur = MSG{}; }
};

} // namespace

// The cases cover a bare name that gains the extension (bericht becomes bericht.csv), a name that
// already has it and must not become daten.csv.csv, and a name with a space and an umlaut.
TEST(CommonDialogDriven, SaveDialogAddsTheDefaultExtension)
{
    ClearCurrentMessage clearMsg;
    CString strDir = TempFolder();
    struct Case
    {
        LPCTSTR lpszTyped;
        // Expected results after OK: the name with its extension, the extension without the dot,
        // and the name without either.
        LPCTSTR lpszName, lpszExt, lpszTitle;
    };
    const Case cases[] = {
        {_T("bericht"), _T("bericht.csv"), _T("csv"), _T("bericht")},
        {_T("daten.csv"), _T("daten.csv"), _T("csv"), _T("daten")},
        {_T("Prüfung 1"), _T("Prüfung 1.csv"), _T("csv"), _T("Prüfung 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszTyped);
        // The filter as the program writes it: one trailing '|'.
        CFileDialog dlg(FALSE, _T("csv"), _T("vorschlag"),
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN,
                        _T("CSV-Dateien (*.csv)|*.csv|"));
        EXPECT_EQ(dlg.m_ofn.Flags & OFN_ENABLEHOOK, 0u);
        // m_ofn keeps a bare pointer into strDir's buffer, so strDir must stay alive and unchanged
        // until DoModal returns.
        dlg.m_ofn.lpstrInitialDir = strDir;
        CString strTyped = c.lpszTyped;
        // The lambda reads strTyped by reference on the driver's thread. strTyped is declared
        // before the driver and therefore outlives it.
        CDialogDriver driver(::GetCurrentThreadId(), [&](HWND hDlg) { TypeAndPress(hDlg, strTyped, IDOK); });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(driver.Acted());
        EXPECT_STREQ(dlg.GetPathName(), strDir + _T("\\") + c.lpszName);
        EXPECT_STREQ(dlg.GetFileName(), c.lpszName);
        EXPECT_STREQ(dlg.GetFileExt(), c.lpszExt);
        EXPECT_STREQ(dlg.GetFileTitle(), c.lpszTitle);
        // Filter indexes count from 1, so the single filter pair is number 1.
        EXPECT_EQ(dlg.m_ofn.nFilterIndex, 1u);
    }
    ::RemoveDirectory(strDir);
}

TEST(CommonDialogDriven, OpenDialogCancelAndMultipleFiles)
{
    ClearCurrentMessage clearMsg;
    CString strDir = TempFolder();
    // OFN_FILEMUSTEXIST makes the dialog refuse a name that is not on disk and stay open, so both
    // files are created first.
    Touch(strDir + _T("\\a.velk"));
    Touch(strDir + _T("\\b.velk"));

    { // Cancel: IDCANCEL, the proposed name stays.
        CFileDialog dlg(TRUE, _T("velk"), _T("vorschlag.velk"), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                        _T("VELK Dateien (*.velk)|*.velk|Alle Dateien (*.*)|*.*||"));
        dlg.m_ofn.lpstrInitialDir = strDir;
        CDialogDriver driver(::GetCurrentThreadId(), [](HWND hDlg) { TypeAndPress(hDlg, CString(), IDCANCEL); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(driver.Acted());
        EXPECT_STREQ(dlg.GetFileName(), "vorschlag.velk");
    }
    { // One existing file.
        CFileDialog dlg(TRUE, _T("velk"), nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                        _T("VELK Dateien (*.velk)|*.velk|Alle Dateien (*.*)|*.*||"));
        dlg.m_ofn.lpstrInitialDir = strDir;
        CDialogDriver driver(::GetCurrentThreadId(), [](HWND hDlg) { TypeAndPress(hDlg, _T("b.velk"), IDOK); });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_STREQ(dlg.GetPathName(), strDir + _T("\\b.velk"));
        // The position loop also works for a single choice: it yields one path and then sets pos
        // to null.
        POSITION pos = dlg.GetStartPosition();
        EXPECT_STREQ(dlg.GetNextPathName(pos), strDir + _T("\\b.velk"));
        EXPECT_EQ(pos, nullptr);
    }
    { // Several files at once.
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                        _T("VELK Dateien (*.velk)|*.velk||"));
        dlg.m_ofn.lpstrInitialDir = strDir;
        // In a multiple selection each name stands in quotes with a space between, which keeps
        // names containing spaces apart.
        CDialogDriver driver(::GetCurrentThreadId(),
                             [](HWND hDlg) { TypeAndPress(hDlg, _T("\"a.velk\" \"b.velk\""), IDOK); });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        std::vector<std::string> paths;
        POSITION pos = dlg.GetStartPosition();
        // GetNextPathName takes pos by reference, moves it on and sets it to null after the last
        // file, which ends the loop.
        while (pos != nullptr)
            paths.push_back((LPCTSTR)dlg.GetNextPathName(pos));
        std::string dir = (LPCTSTR)strDir;
        EXPECT_EQ(paths, (std::vector<std::string>{dir + "\\a.velk", dir + "\\b.velk"}));
        // With several files chosen, GetPathName gives the first of them.
        EXPECT_STREQ(dlg.GetPathName(), strDir + _T("\\a.velk"));
    }
    ::DeleteFile(strDir + _T("\\a.velk"));
    ::DeleteFile(strDir + _T("\\b.velk"));
    ::RemoveDirectory(strDir);
}

TEST(CommonDialogDriven, PrintDialogOkGivesThePrinterAndItsDC)
{
    ClearCurrentMessage clearMsg;
    // GetDefaults fetches the default printer without showing a dialog and fails when there is
    // none. A separate object does this, so the dialog under test starts fresh.
    CPrintDialog probe(FALSE);
    if (!probe.GetDefaults())
        GTEST_SKIP()
            << "No printer in this prefix (tools/cups-env did not start CUPS): the print dialog is not tested.";

    CPrintDialog dlg(FALSE);
    CDialogDriver driver(::GetCurrentThreadId(), [](HWND hDlg) { TypeAndPress(hDlg, CString(), IDOK); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Acted());
    // This holds only where the default printer bears this name, since the driver presses OK
    // without choosing one.
    EXPECT_STREQ(dlg.GetDeviceName(), "VELK-Print");
    EXPECT_TRUE(dlg.PrintAll());
    EXPECT_EQ(dlg.GetCopies(), 1);
    // The caller owns the DC that comes back and has to delete it.
    HDC hDC = dlg.GetPrinterDC();
    ASSERT_NE(hDC, nullptr);
    EXPECT_EQ(::GetDeviceCaps(hDC, TECHNOLOGY), DT_RASPRINTER);
    ::DeleteDC(hDC);

    CPrintDialog cancelled(TRUE); // print set-up
    CDialogDriver driver2(::GetCurrentThreadId(), [](HWND hDlg) { TypeAndPress(hDlg, CString(), IDCANCEL); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver2.Acted());
    EXPECT_EQ(cancelled.GetPrinterDC(), nullptr);
}

namespace {

// Records what the object sees of the system dialog it runs.
class CRecordingPrintDialog : public CPrintDialog
{
public:
    using CPrintDialog::CPrintDialog;
    int nInits = 0, nOKs = 0, nCancels = 0;
    HWND hWndAtInit = nullptr;
    // Filled while the dialog still exists, because its window is gone once DoModal returns. It
    // stays all zero if neither button handler runs.
    RECT rcAtEnd = {};
    BOOL OnInitDialog() override
    {
        ++nInits;
        // Taken before the base class runs, to show that the object is already attached to the
        // window at this point.
        hWndAtInit = m_hWnd;
        return CPrintDialog::OnInitDialog();
    }
    void OnOK() override
    {
        ++nOKs;
        // Measured before the base call, which ends the dialog.
        GetWindowRect(&rcAtEnd);
        CPrintDialog::OnOK();
    }
    void OnCancel() override
    {
        ++nCancels;
        GetWindowRect(&rcAtEnd);
        CPrintDialog::OnCancel();
    }
};

} // namespace

TEST(CommonDialogDriven, PrintAndSetupDialogsRunThroughTheirObjectCentredOnTheOwner)
{
    ClearCurrentMessage clearMsg;
    CPrintDialog probe(FALSE);
    if (!probe.GetDefaults())
        GTEST_SKIP()
            << "No printer in this prefix (tools/cups-env did not start CUPS): the print dialog is not tested.";

    // An owner off the screen's centre, so that centring on it shows.
    CWnd owner;
    // The owner is 760 by 620 at (20, 30), which puts its centre at (400, 340).
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), _T("Druckdialog-Besitzer"), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               20, 30, 760, 620, nullptr, nullptr));
    RECT rcOwner;
    owner.GetWindowRect(&rcOwner);
    struct Case
    {
        BOOL bSetupOnly;
        int nButton;
        INT_PTR nResult;
        // True for the print dialog closed with OK. The setup dialog does not ask for a DC, so
        // even its OK yields none.
        bool bDC;
    };
    const Case cases[] = {
        {FALSE, IDOK, IDOK, true},
        {FALSE, IDCANCEL, IDCANCEL, false},
        {TRUE, IDOK, IDOK, false},
        {TRUE, IDCANCEL, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setup " << c.bSetupOnly << ", button " << c.nButton);
        // The flags are spelled out because the owner is the argument after them.
        CRecordingPrintDialog dlg(
            c.bSetupOnly, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
            &owner);
        // The call above passes neither hook flag. The constructor adds both, whichever of the two
        // dialogs is wanted.
        EXPECT_EQ(dlg.m_pd.Flags & (PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK),
                  (DWORD)(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK));
        HWND hDriven = nullptr;
        const int nButton = c.nButton;
        CDialogDriver driver(::GetCurrentThreadId(), [&](HWND hDlg) {
            // Stored before the button is posted, so the handle is set by the time that press can
            // close the dialog and DoModal returns.
            hDriven = hDlg;
            TypeAndPress(hDlg, CString(), nButton);
        });
        ASSERT_EQ(dlg.DoModal(), c.nResult);
        ASSERT_TRUE(driver.Acted());
        // The object had the dialog from its WM_INITDIALOG on, and its button through the message map.
        EXPECT_EQ(dlg.nInits, 1);
        EXPECT_EQ(dlg.hWndAtInit, hDriven);
        EXPECT_EQ(dlg.nOKs, c.nButton == IDOK ? 1 : 0);
        EXPECT_EQ(dlg.nCancels, c.nButton == IDCANCEL ? 1 : 0);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        // An entry left in the permanent map would tie a later window that gets the same handle
        // value to a dead object.
        EXPECT_EQ(CWnd::FromHandlePermanent(hDriven), nullptr);
        // Centred on the owner (the dialog is smaller than the owner and lies inside the screen).
        const RECT& r = dlg.rcAtEnd;
        // Rules out the all-zero rectangle, which would pass the upper limit below.
        EXPECT_GT(r.right - r.left, 100);
        EXPECT_LE(r.right - r.left, rcOwner.right - rcOwner.left);
        // The tolerance of 1 allows for integer halving: a dialog 401 wide from 199 to 600 has its
        // centre at 399, against 400 for the owner.
        EXPECT_NEAR((r.left + r.right) / 2, (rcOwner.left + rcOwner.right) / 2, 1);
        EXPECT_NEAR((r.top + r.bottom) / 2, (rcOwner.top + rcOwner.bottom) / 2, 1);
        HDC hDC = dlg.GetPrinterDC();
        EXPECT_EQ(hDC != nullptr, c.bDC);
        if (hDC != nullptr) {
            EXPECT_EQ(::GetDeviceCaps(hDC, TECHNOLOGY), DT_RASPRINTER);
            EXPECT_STREQ(dlg.GetDeviceName(), "VELK-Print");
            ::DeleteDC(hDC);
        }
    }
    owner.DestroyWindow();
}
