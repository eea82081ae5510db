// Dialogs: modal and modeless creation, data exchange and validation,
// DLGINIT data. Real windows under Wine.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "dlg_test_res.h"
#include "platform/afx/testing/afxtest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The modal loops pump through the thread's current-message record; other
// tests read it (CWinThread::ExitInstance returns its wParam), so each
// modal test leaves it cleared.
struct ClearCurrentMessage
{
    // Tests declare this object first, so it is destroyed last. The record is cleared only after
    // the dialogs and the timer guard of the test have gone.
    ~ClearCurrentMessage() { AfxGetThreadState()->m_msgCur = MSG{}; }
};

using afxtest::PumpUntil;

bool IsGerman()
{
    // An unset variable, or a value other than exactly "de", selects the English expectations.
    const char* lang = getenv("VELK_LANG");
    return lang != nullptr && strcmp(lang, "de") == 0;
}

/////////////////////////////////////////////////////////////////////////////
// Message boxes shown by the framework are read and closed by a thread timer.

std::vector<std::string> g_boxTexts;

// Message boxes share the window class "#32770" with the tests' own dialogs, so the class alone is
// not enough. A match must also have a text control 0xFFFF and an OK button, and must lack
// IDC_DLGTEST_INT. Without that last condition a test dialog that also had the first two would be
// answered with IDOK.
BOOL CALLBACK CloseBoxProc(HWND hWnd, LPARAM)
{
    char szClass[32];
    if (::GetClassName(hWnd, szClass, sizeof(szClass)) && strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd)
        && ::GetDlgItem(hWnd, 0xFFFF) != nullptr && ::GetDlgItem(hWnd, IDOK) != nullptr
        && ::GetDlgItem(hWnd, IDC_DLGTEST_INT) == nullptr) {
        char szText[512] = {};
        ::GetDlgItemText(hWnd, 0xFFFF, szText, sizeof(szText));
        // The text is stored before the box is told to close, while the control still exists. The
        // IDOK is posted, and posted messages leave the queue before the next WM_TIMER, so one box
        // adds one entry. The tests count on that when they compare the size with 1.
        g_boxTexts.push_back(szText);
        ::PostMessage(hWnd, WM_COMMAND, IDOK, 0);
    }
    // TRUE continues the enumeration, so further open boxes are handled in the same tick.
    return TRUE;
}

// The test is blocked inside UpdateData while a box is open. The box's own message loop dispatches
// this timer on the same thread, which is why no second thread is needed and only the current
// thread's windows are searched.
void CALLBACK CloseBoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), CloseBoxProc, 0);
}

// A test keeps one of these alive for as long as it expects boxes. Without it the first box would
// wait for a user and the test would hang.
class BoxCloser
{
public:
    BoxCloser()
    {
        g_boxTexts.clear();
        // With a null window the id passed in is ignored and the system returns a fresh one. That
        // returned id must be kept, because KillTimer in the destructor needs it.
        m_nTimer = ::SetTimer(nullptr, 0, 30, CloseBoxTimer);
    }
    ~BoxCloser() { ::KillTimer(nullptr, m_nTimer); }

private:
    UINT_PTR m_nTimer;
};

/////////////////////////////////////////////////////////////////////////////
// The data exchange dialog

const UINT WM_TEST_END = WM_APP + 20;

// Each control of the template is tied to one member, and the members keep public defaults so that
// a test can set them before the window exists. The same class serves modal and modeless tests;
// m_onInit and m_log let a test act inside the modal loop and see afterwards what happened there.
class CDdxDlg : public CDialog
{
public:
    CDdxDlg() : CDialog(IDD_DLGTEST_DDX) {}

    int m_nInt = 0;
    UINT m_nUInt = 0;
    double m_dValue = 0;
    CString m_strText;
    int m_nCheck = 0;
    // Zero-based position in the radio group; -1 means that no button is checked.
    int m_nRadio = -1;
    CString m_strCombo;
    int m_nDropIndex = -1;
    CString m_strList;
    int m_nScroll = 0;
    int m_nMaxChars = 0;   // 0: no DDV_MaxChars
    bool m_bRange = false; // DDV_MinMaxInt(1, 10) on m_nInt

    // Run while the dialog is modal.
    std::function<void(CDdxDlg*)> m_onInit;
    int m_nInitCalls = 0;
    // OnOK and OnTestEnd append to this, so its order shows how the dialog was ended.
    std::vector<std::string> m_log;

    // One function serves both directions: pDX decides whether members are written to controls or
    // read from them. The order matters, because a failure leaves the function at once. Members
    // above the failing control already have their new values, and those below keep the old ones.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_DLGTEST_INT, m_nInt);
        // The range check stands directly after the exchange of its own control, since a
        // validation failure refers to the control exchanged last.
        if (m_bRange)
            DDV_MinMaxInt(pDX, m_nInt, 1, 10);
        DDX_Text(pDX, IDC_DLGTEST_UINT, m_nUInt);
        DDX_Text(pDX, IDC_DLGTEST_DOUBLE, m_dValue);
        DDX_Text(pDX, IDC_DLGTEST_TEXT, m_strText);
        if (m_nMaxChars > 0)
            DDV_MaxChars(pDX, m_strText, m_nMaxChars);
        DDX_Check(pDX, IDC_DLGTEST_CHECK, m_nCheck);
        DDX_Radio(pDX, IDC_DLGTEST_RADIO1, m_nRadio);
        DDX_CBString(pDX, IDC_DLGTEST_COMBO, m_strCombo);
        DDX_CBIndex(pDX, IDC_DLGTEST_DROPLIST, m_nDropIndex);
        DDX_LBString(pDX, IDC_DLGTEST_LIST, m_strList);
        DDX_Scroll(pDX, IDC_DLGTEST_SCROLL, m_nScroll);
    }

    BOOL OnInitDialog() override
    {
        m_nInitCalls++;
        // The scroll bar needs a range before a position can be set.
        ::SetScrollRange(::GetDlgItem(m_hWnd, IDC_DLGTEST_SCROLL), SB_CTL, 0, 100, FALSE);
        // The base call fills the controls from the members through DoDataExchange. It has to come
        // before m_onInit, otherwise texts set by a test's hook would be overwritten.
        CDialog::OnInitDialog();
        if (m_onInit)
            m_onInit(this);
        return TRUE;
    }

    // wParam becomes the result of DoModal. The dialog ends without passing through OnOK, so the
    // controls are not read back into the members.
    afx_msg LRESULT OnTestEnd(WPARAM wParam, LPARAM)
    {
        m_log.push_back("end");
        EndDialog((int)wParam);
        return 0;
    }

    void OnOK() override
    {
        // Logged before the base call, so an OK that is refused because of invalid input appears
        // in the log as well.
        m_log.push_back("ok");
        CDialog::OnOK();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDdxDlg, CDialog)
ON_MESSAGE(WM_TEST_END, OnTestEnd)
END_MESSAGE_MAP()

CString ItemText(CWnd* pDlg, int nID)
{
    CString str;
    pDlg->GetDlgItem(nID)->GetWindowText(str);
    return str;
}

void SetItemText(CWnd* pDlg, int nID, LPCTSTR lpsz)
{
    ::SetWindowText(::GetDlgItem(pDlg->m_hWnd, nID), lpsz);
}

/////////////////////////////////////////////////////////////////////////////

TEST(Dialog, ModelessDdxRoundTrip)
{
    CDdxDlg dlg;
    dlg.m_nInt = -42;
    // Above the largest signed 32-bit value, 2147483647, so treating it as an int anywhere on the
    // way would show a negative number.
    dlg.m_nUInt = 4000000000u;
    dlg.m_dValue = 2.5;
    dlg.m_strText = "Größe";
    dlg.m_nCheck = 2;
    // Index 1 in the group is the second button, IDC_DLGTEST_RADIO2.
    dlg.m_nRadio = 1;
    dlg.m_strCombo = "Tw"; // prefix: selects "Two"
    dlg.m_nDropIndex = 1;
    dlg.m_strList = "Beta";
    dlg.m_nScroll = 40;
    // Create runs OnInitDialog before it returns, so the controls can be checked right away
    // without pumping messages.
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_DDX));
    EXPECT_EQ(dlg.m_nInitCalls, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);

    // Members -> controls (by OnInitDialog)
    EXPECT_STREQ(ItemText(&dlg, IDC_DLGTEST_INT), "-42");
    EXPECT_STREQ(ItemText(&dlg, IDC_DLGTEST_UINT), "4000000000");
    EXPECT_STREQ(ItemText(&dlg, IDC_DLGTEST_DOUBLE), "2.5");
    EXPECT_STREQ(ItemText(&dlg, IDC_DLGTEST_TEXT), "Größe");
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_DLGTEST_CHECK), (UINT)BST_INDETERMINATE);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_DLGTEST_RADIO1, IDC_DLGTEST_RADIO3), IDC_DLGTEST_RADIO2);
    EXPECT_STREQ(ItemText(&dlg, IDC_DLGTEST_COMBO), "Two");
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_DLGTEST_DROPLIST, CB_GETCURSEL), 1);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_DLGTEST_LIST, LB_GETCURSEL), 1);
    EXPECT_EQ(::GetScrollPos(::GetDlgItem(dlg.m_hWnd, IDC_DLGTEST_SCROLL), SB_CTL), 40);

    // Controls -> members
    SetItemText(&dlg, IDC_DLGTEST_INT, " 17 ");
    // The surrounding blanks of " 17 " in the line above are accepted, and the exchange below
    // yields 17.
    SetItemText(&dlg, IDC_DLGTEST_UINT, "0");
    SetItemText(&dlg, IDC_DLGTEST_DOUBLE, "-1.25e2");
    SetItemText(&dlg, IDC_DLGTEST_TEXT, "neu");
    dlg.CheckDlgButton(IDC_DLGTEST_CHECK, BST_CHECKED);
    dlg.CheckRadioButton(IDC_DLGTEST_RADIO1, IDC_DLGTEST_RADIO3, IDC_DLGTEST_RADIO3);
    // This text is in no list entry of the combo box, so the exchange must return what stands in
    // its edit part and not a selection.
    SetItemText(&dlg, IDC_DLGTEST_COMBO, "frei");
    dlg.SendDlgItemMessage(IDC_DLGTEST_DROPLIST, CB_SETCURSEL, 0);
    dlg.SendDlgItemMessage(IDC_DLGTEST_LIST, LB_SETCURSEL, 2);
    ::SetScrollPos(::GetDlgItem(dlg.m_hWnd, IDC_DLGTEST_SCROLL), SB_CTL, 77, FALSE);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nInt, 17);
    EXPECT_EQ(dlg.m_nUInt, 0u);
    EXPECT_DOUBLE_EQ(dlg.m_dValue, -125.0);
    EXPECT_STREQ(dlg.m_strText, "neu");
    EXPECT_EQ(dlg.m_nCheck, 1);
    EXPECT_EQ(dlg.m_nRadio, 2);
    EXPECT_STREQ(dlg.m_strCombo, "frei");
    EXPECT_EQ(dlg.m_nDropIndex, 0);
    EXPECT_STREQ(dlg.m_strList, "Gamma");
    EXPECT_EQ(dlg.m_nScroll, 77);

    // No radio button checked: -1. A value that is no check state is cleared.
    dlg.CheckRadioButton(IDC_DLGTEST_RADIO1, IDC_DLGTEST_RADIO3, 0);
    // The ids of the radio buttons must be consecutive for this loop and for the range calls
    // above.
    for (int nID = IDC_DLGTEST_RADIO1; nID <= IDC_DLGTEST_RADIO3; nID++)
        dlg.CheckDlgButton(nID, BST_UNCHECKED);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nRadio, -1);
    // Valid states are 0, 1 and 2. Writing 7 to the control corrects the member too, so even an
    // exchange towards the controls can change a member.
    dlg.m_nCheck = 7;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.m_nCheck, 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_DLGTEST_CHECK), (UINT)BST_UNCHECKED);

    // Saved beforehand, because the object's own handle is null after DestroyWindow.
    HWND hWnd = dlg.m_hWnd;
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(Dialog, DlgInitFillsListsAndCombos)
{
    CDdxDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_DDX));
    const char* combo[] = {"One", "Two", "Three"};
    // An assertion, not an expectation: the loop below reads entries 0 to 2 and makes sense only
    // if they exist.
    ASSERT_EQ(dlg.SendDlgItemMessage(IDC_DLGTEST_COMBO, CB_GETCOUNT), 3);
    for (int i = 0; i < 3; i++) {
        char sz[32] = {};
        dlg.SendDlgItemMessage(IDC_DLGTEST_COMBO, CB_GETLBTEXT, i, (LPARAM)sz);
        EXPECT_STREQ(sz, combo[i]);
    }
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_DLGTEST_DROPLIST, CB_GETCOUNT), 2);
    const char* list[] = {"Alpha", "Beta", "Gamma"};
    ASSERT_EQ(dlg.SendDlgItemMessage(IDC_DLGTEST_LIST, LB_GETCOUNT), 3);
    for (int i = 0; i < 3; i++) {
        char sz[32] = {};
        dlg.SendDlgItemMessage(IDC_DLGTEST_LIST, LB_GETTEXT, i, (LPARAM)sz);
        EXPECT_STREQ(sz, list[i]);
    }
    dlg.DestroyWindow();
}

// Exposes the bounded DLGINIT reader.
class CDlgInitProbe : public CDialog
{
public:
    using CWnd::ExecuteDlgInit;
};

TEST(Dialog, DlgInitRejectsCutData)
{
    CDlgInitProbe dlg;
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_DDX));
    // Create has already filled the list from the template's own data. Emptying it makes the count
    // below show only what the hand-made records add.
    dlg.SendDlgItemMessage(IDC_DLGTEST_LIST, LB_RESETCONTENT);
    // One good record, then one whose length runs past the end.
    const BYTE data[] = {
        0x48, 0x08, 0x01, 0x04, 0x03, 0x00, 0x00, 0x00, 'A', 'b', 0, // list 2120 (0x0848), "Ab"
        0x48, 0x08, 0x01, 0x04, 0x40, 0x00, 0x00, 0x00, 'X', 'y',    // claims 64 bytes
    };
    // Records are applied as they are read, not checked as a whole first. The good record has 8
    // header bytes and 3 data bytes, and its string is in the list although the call fails on the
    // second record.
    EXPECT_FALSE(dlg.ExecuteDlgInit((LPVOID)data, (DWORD)sizeof(data)));
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_DLGTEST_LIST, LB_GETCOUNT), 1);
    // A header cut in the middle.
    EXPECT_FALSE(dlg.ExecuteDlgInit((LPVOID)data, 14));
    // The end mark alone, and data without end mark that ends on a record.
    const BYTE empty[] = {0, 0};
    EXPECT_TRUE(dlg.ExecuteDlgInit((LPVOID)empty, (DWORD)sizeof(empty)));
    // 11 bytes is exactly the first record. The 14 used above is 11 + 3, which stops inside the
    // 8-byte header of the second one.
    EXPECT_TRUE(dlg.ExecuteDlgInit((LPVOID)data, 11));
    // A string without its zero stops at the end of the record.
    const BYTE noZero[] = {0x48, 0x08, 0x01, 0x04, 0x02, 0x00, 0x00, 0x00, 'Q', 'R', 0x00, 0x00};
    // The calls above have added strings again; after the reset the new one is at index 0, where
    // it is read back.
    dlg.SendDlgItemMessage(IDC_DLGTEST_LIST, LB_RESETCONTENT);
    EXPECT_TRUE(dlg.ExecuteDlgInit((LPVOID)noZero, (DWORD)sizeof(noZero)));
    char sz[16] = {};
    dlg.SendDlgItemMessage(IDC_DLGTEST_LIST, LB_GETTEXT, 0, (LPARAM)sz);
    EXPECT_STREQ(sz, "QR");
    dlg.DestroyWindow();
}

// One table covers int, unsigned and floating-point controls. A double holds every 32-bit integer
// exactly, so a single expected column is enough and can be compared without tolerance.
struct ParseCase
{
    int nIDC;
    const char* input;
    bool bOk;
    double expected; // the member's value after the exchange
    UINT nIDPrompt;  // shown on failure
};

TEST(Dialog, DdxParsesOrPrompts)
{
    // Failing rows expect 3, the value put into the members before each case, which proves that a
    // refused text leaves the member alone. Several rows sit at a limit: 4294967295 is accepted as
    // unsigned and 4294967296 is not, and "-0" passes where "-1" fails.
    const ParseCase cases[] = {
        {IDC_DLGTEST_INT, "17", true, 17, 0},
        {IDC_DLGTEST_INT, "  -2147483648\t", true, -2147483648.0, 0},
        {IDC_DLGTEST_INT, "+5", true, 5, 0},
        {IDC_DLGTEST_INT, "2147483648", false, 3, AFX_IDP_PARSE_INT},
        {IDC_DLGTEST_INT, "99999999999999999999999", false, 3, AFX_IDP_PARSE_INT},
        {IDC_DLGTEST_INT, "12x", false, 3, AFX_IDP_PARSE_INT},
        {IDC_DLGTEST_INT, "1 2", false, 3, AFX_IDP_PARSE_INT},
        {IDC_DLGTEST_INT, "", false, 3, AFX_IDP_PARSE_INT},
        {IDC_DLGTEST_INT, "-", false, 3, AFX_IDP_PARSE_INT},
        {IDC_DLGTEST_UINT, "4294967295", true, 4294967295.0, 0},
        {IDC_DLGTEST_UINT, "4294967296", false, 3, AFX_IDP_PARSE_UINT},
        {IDC_DLGTEST_UINT, "-1", false, 3, AFX_IDP_PARSE_UINT},
        {IDC_DLGTEST_UINT, "-0", true, 0, 0},
        {IDC_DLGTEST_DOUBLE, "1e3", true, 1000, 0},
        {IDC_DLGTEST_DOUBLE, " .5 ", true, 0.5, 0},
        {IDC_DLGTEST_DOUBLE, "1,5", false, 3, AFX_IDP_PARSE_REAL},
        {IDC_DLGTEST_DOUBLE, "inf", false, 3, AFX_IDP_PARSE_REAL},
        {IDC_DLGTEST_DOUBLE, "1e999", false, 3, AFX_IDP_PARSE_REAL},
        {IDC_DLGTEST_DOUBLE, "0x10", false, 3, AFX_IDP_PARSE_REAL},
        {IDC_DLGTEST_DOUBLE, "", false, 3, AFX_IDP_PARSE_REAL},
    };
    CDdxDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_DDX));
    BoxCloser closer;
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string("input \"") + c.input + "\" in control " + std::to_string(c.nIDC));
        dlg.m_nInt = 3;
        dlg.m_nUInt = 3;
        dlg.m_dValue = 3;
        // This also repairs the controls. The text of a failed case would otherwise stay: a "-"
        // left in the integer control would make a later unsigned case fail on the wrong control
        // with the wrong prompt.
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        SetItemText(&dlg, c.nIDC, c.input);
        g_boxTexts.clear();
        // On bad input this call returns only after the timer has closed the prompt, so the text
        // is already in g_boxTexts when it is checked.
        EXPECT_EQ(dlg.UpdateData(TRUE), c.bOk ? TRUE : FALSE);
        double value = c.nIDC == IDC_DLGTEST_INT    ? (double)dlg.m_nInt
                       : c.nIDC == IDC_DLGTEST_UINT ? (double)dlg.m_nUInt
                                                    : dlg.m_dValue;
        EXPECT_EQ(value, c.expected);
        if (c.bOk) {
            EXPECT_TRUE(g_boxTexts.empty());
        } else {
            // Must be an assertion, because the next line reads element 0.
            ASSERT_EQ(g_boxTexts.size(), 1u);
            EXPECT_STREQ(g_boxTexts[0].c_str(), AfxLoadFrameworkString(c.nIDPrompt));
            // The text of the failing edit control is selected for correction.
            DWORD dwStart = 0, dwEnd = 0;
            // The selection runs from 0 to the text length, so "12x" gives 0 and 3. For an empty
            // input both ends are 0.
            dlg.SendDlgItemMessage(c.nIDC, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
            EXPECT_EQ(dwStart, 0u);
            EXPECT_EQ(dwEnd, (DWORD)strlen(c.input));
        }
    }
    dlg.DestroyWindow();
}

// Exchanges through a function given by the test.
class CFnDlg : public CDialog
{
public:
    CFnDlg() : CDialog(IDD_DLGTEST_DDX) {}
    std::function<void(CDataExchange*)> m_ddx;
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Create already runs an exchange from OnInitDialog, before the tests have set a function.
        // Calling an empty std::function would throw.
        if (m_ddx)
            m_ddx(pDX);
    }
};

// Unlike ParseCase, the expected value has the member's own type, since the 64-bit limits would be
// rounded in a double.
template <class T>
struct TypeCase
{
    const char* input;
    bool bOk;
    T expected;
    UINT nIDPrompt;
};

template <class T>
void RunTypeCases(CFnDlg& dlg, const std::vector<TypeCase<T>>& cases)
{
    T value{};
    // The function stored in the dialog refers to the local value and outlives it. After
    // RunTypeCases returns, m_ddx has to be replaced before the dialog exchanges data again; each
    // later step of the calling test does so.
    dlg.m_ddx = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DLGTEST_INT, value); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        value = T{};
        SetItemText(&dlg, IDC_DLGTEST_INT, c.input);
        g_boxTexts.clear();
        EXPECT_EQ(dlg.UpdateData(TRUE), c.bOk ? TRUE : FALSE);
        // For a refused text the expected column is ignored and the value must still be T{}, as
        // set at the start of the case.
        EXPECT_EQ(value, c.bOk ? c.expected : T{});
        if (c.bOk) {
            EXPECT_TRUE(g_boxTexts.empty());
        } else {
            ASSERT_EQ(g_boxTexts.size(), 1u);
            EXPECT_STREQ(g_boxTexts[0].c_str(), AfxLoadFrameworkString(c.nIDPrompt));
        }
    }
}

TEST(Dialog, DdxTextOfEveryType)
{
    ClearCurrentMessage clearMsg;
    CFnDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_DDX));
    BoxCloser closer;
    RunTypeCases<BYTE>(
        dlg, {{"255", true, 255, 0}, {"256", false, 0, AFX_IDP_PARSE_BYTE}, {"-1", false, 0, AFX_IDP_PARSE_BYTE}});
    RunTypeCases<short>(dlg, {{"-32768", true, -32768, 0}, {"32768", false, 0, AFX_IDP_PARSE_INT}});
    // The smallest long is written as -2147483647 - 1, because 2147483648 alone does not fit a
    // 32-bit long and the minus is applied only afterwards. The LONGLONG row uses the same form.
    RunTypeCases<long>(dlg,
                       {{"-2147483648", true, (long)-2147483647 - 1, 0}, {"2147483648", false, 0, AFX_IDP_PARSE_INT}});
    RunTypeCases<DWORD>(dlg, {{"4294967295", true, 4294967295u, 0}, {"-5", false, 0, AFX_IDP_PARSE_UINT}});
    RunTypeCases<LONGLONG>(dlg, {{"-9223372036854775808", true, (LONGLONG)(-9223372036854775807LL - 1), 0},
                                 {"9223372036854775808", false, 0, AFX_IDP_PARSE_INT}});
    RunTypeCases<ULONGLONG>(dlg, {{"18446744073709551615", true, 18446744073709551615ULL, 0},
                                  {"18446744073709551616", false, 0, AFX_IDP_PARSE_UINT}});
    // 1e39 fits a double but is above the float maximum of about 3.4e38, so the limit of the
    // target type decides.
    RunTypeCases<float>(dlg, {{"1.5", true, 1.5f, 0}, {"1e39", false, 0, AFX_IDP_PARSE_REAL}});

    // Numbers written into the controls: shortest round-trip digits of the type.
    struct
    {
        double d;
        const char* text;
    } doubles[] = {
        {0.1, "0.1"},
        {1e20, "1e+20"},
        {-2.5, "-2.5"},
        {123456789.125, "123456789.125"},
    };
    for (auto& c : doubles) {
        double d = c.d;
        dlg.m_ddx = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DLGTEST_DOUBLE, d); };
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        EXPECT_STREQ(ItemText(&dlg, IDC_DLGTEST_DOUBLE), c.text);
    }
    float f = 0.1f;
    // 0.1f widened to double is about 0.100000001490116. The text "0.1" appears only if the digits
    // are chosen for float.
    dlg.m_ddx = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DLGTEST_DOUBLE, f); };
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_STREQ(ItemText(&dlg, IDC_DLGTEST_DOUBLE), "0.1");

    // A fixed buffer takes at most its size less the zero.
    char sz[5] = "abcd";
    SetItemText(&dlg, IDC_DLGTEST_TEXT, "lang und länger");
    // The buffer of 5 takes 4 characters and the zero, so the long text is cut to "lang" and the
    // exchange still succeeds. In the other direction the same size limits the edit control to 4.
    dlg.m_ddx = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DLGTEST_TEXT, sz, (int)sizeof(sz)); };
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_STREQ(sz, "lang");
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_DLGTEST_TEXT, EM_GETLIMITTEXT), 4);

    // A missing control is a programming error: not a user prompt.
    int nMissing = 0;
    dlg.m_ddx = [&](CDataExchange* pDX) { DDX_Text(pDX, 4711, nMissing); };
    CNotSupportedException* pCaught = nullptr;
    try {
        // Bad user input makes UpdateData return FALSE, but this exception passes through to the
        // caller.
        dlg.UpdateData(TRUE);
    } catch (CNotSupportedException* e) {
        pCaught = e;
    }
    // The check comes before the release below. A framework exception caught by pointer belongs to
    // the catcher, who has to call Delete.
    EXPECT_NE(pCaught, nullptr);
    if (pCaught != nullptr)
        pCaught->Delete();
    dlg.DestroyWindow();
}

TEST(Dialog, PromptsInTheResourceLanguage)
{
    struct
    {
        UINT nID;
        const char* en;
        // Umlauts are written as single-byte escapes. One literal is split after \xE4 because the
        // following "c" is a hexadecimal digit and would be taken into the escape.
        const char* de;
    } texts[] = {
        {AFX_IDP_PARSE_INT, "Please enter an integer.", "Geben Sie eine ganze Zahl ein."},
        {AFX_IDP_PARSE_REAL, "Please enter a number.", "Geben Sie eine Zahl ein."},
        {AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button.",
         "W\xE4hlen Sie eine Schaltfl\xE4"
         "che aus."},
        {AFX_IDP_PARSE_UINT, "Please enter a positive integer.", "Geben Sie eine positive ganze Zahl ein."},
    };
    for (auto& t : texts)
        EXPECT_STREQ(AfxLoadFrameworkString(t.nID), IsGerman() ? t.de : t.en);

    CDdxDlg dlg;
    dlg.m_bRange = true;
    dlg.m_nInt = 5;
    dlg.m_nMaxChars = 4;
    dlg.m_strText = "abc";
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_DDX));
    // Filling the dialog limits the edit control.
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_DLGTEST_TEXT, EM_GETLIMITTEXT), 4);
    BoxCloser closer;

    // A valid integer, but one above the upper limit, so it passes the parsing and fails in the
    // range check.
    SetItemText(&dlg, IDC_DLGTEST_INT, "11");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(g_boxTexts.size(), 1u);
    EXPECT_STREQ(g_boxTexts[0].c_str(), IsGerman() ? "Geben Sie eine ganze Zahl zwischen 1 und 10 ein."
                                                   : "Please enter an integer between 1 and 10.");

    g_boxTexts.clear();
    // The upper limit itself is allowed. The integer passes now, and the exchange gets as far as
    // the text that is too long.
    SetItemText(&dlg, IDC_DLGTEST_INT, "10");
    dlg.SendDlgItemMessage(IDC_DLGTEST_TEXT, EM_LIMITTEXT, 100);
    SetItemText(&dlg, IDC_DLGTEST_TEXT, "abcde");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(g_boxTexts.size(), 1u);
    EXPECT_STREQ(g_boxTexts[0].c_str(),
                 IsGerman() ? "Geben Sie nicht mehr als 4 Zeichen ein." : "Please enter no more than 4 characters.");
    EXPECT_EQ(dlg.m_nInt, 10); // exchanged before the failing control

    g_boxTexts.clear();
    SetItemText(&dlg, IDC_DLGTEST_TEXT, "abcd");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_TRUE(g_boxTexts.empty());
    dlg.DestroyWindow();
}

TEST(Dialog, ModalEndedByPostedMessage)
{
    ClearCurrentMessage clearMsg;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, _T("owner"), WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CDdxDlg dlg;
    dlg.m_pParentWnd = &owner;
    dlg.m_nInt = 1;
    HWND hWndDlg = nullptr;
    // The hook runs inside DoModal, before the modal loop. The message is therefore posted: it
    // waits in the queue until the loop picks it up. The changed text is there to show that this
    // way of ending does not read it.
    dlg.m_onInit = [&](CDdxDlg* p) {
        hWndDlg = p->m_hWnd;
        SetItemText(p, IDC_DLGTEST_INT, "321");
        p->PostMessage(WM_TEST_END, 42);
    };
    INT_PTR nResult = dlg.DoModal();
    EXPECT_EQ(nResult, 42);
    EXPECT_EQ(dlg.m_log, std::vector<std::string>{"end"});
    EXPECT_EQ(dlg.m_nInt, 1); // ended without OnOK: no exchange
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(hWndDlg));
    EXPECT_TRUE(owner.IsWindowEnabled());

    // The same object again, ended by a posted IDOK: OnOK exchanges the data.
    dlg.m_log.clear();
    // Replaces the first hook. The state of the owner is checked in here because it is enabled
    // again by the time DoModal returns.
    dlg.m_onInit = [&](CDdxDlg* p) {
        EXPECT_FALSE(::IsWindowEnabled(owner.m_hWnd)); // the owner is disabled while modal
        EXPECT_EQ(::GetWindow(p->m_hWnd, GW_OWNER), owner.m_hWnd);
        SetItemText(p, IDC_DLGTEST_INT, "321");
        p->PostMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_log, std::vector<std::string>{"ok"});
    EXPECT_EQ(dlg.m_nInt, 321);
    EXPECT_EQ(dlg.m_nInitCalls, 2);
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

// A window whose every message posts the next one, until the dialog shows or
// the time runs out: its thread never runs out of messages meanwhile.
const UINT WM_TEST_BUSY = WM_APP + 21;
// A plain window procedure has no access to the test's locals, so the dialog handle and the
// deadline are passed through a global. Both must be set before the first WM_TEST_BUSY is posted.
struct BusyState
{
    HWND hDlg = nullptr;
    ULONGLONG tEnd = 0;
};
BusyState g_busy;

LRESULT CALLBACK BusyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TEST_BUSY)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    // Each call posts exactly one message: an end message with 1 if the dialog is visible, the
    // next busy message while time remains, or an end message with 2 after the deadline. Once an
    // end message is posted the chain stops, so the queue can drain.
    if (::IsWindowVisible(g_busy.hDlg))
        ::PostMessage(g_busy.hDlg, WM_TEST_END, 1, 0); // shown while the thread was busy
    else if (::GetTickCount64() < g_busy.tEnd)
        ::PostMessage(hWnd, WM_TEST_BUSY, 0, 0);
    else
        ::PostMessage(g_busy.hDlg, WM_TEST_END, 2, 0);
    return 0;
}

// The modal loop shows its dialog once the queue runs empty; on a thread that
// never runs out of messages it shows it all the same.
TEST(Dialog, ModalShowsOnAThreadThatNeverRunsOutOfMessages)
{
    ClearCurrentMessage clearMsg;
    WNDCLASS wc = {};
    wc.lpfnWndProc = BusyProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = _T("DlgTestBusy");
    ::RegisterClass(&wc);
    HWND hBusy = ::CreateWindow(wc.lpszClassName, _T(""), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hBusy, nullptr);
    CDdxDlg dlg;
    dlg.m_onInit = [&](CDdxDlg* p) {
        g_busy.hDlg = p->m_hWnd;
        // 20 seconds as an upper bound. A dialog that is never shown then gives the result 2 and a
        // failed test, not an endless loop.
        g_busy.tEnd = ::GetTickCount64() + 20000;
        ::PostMessage(hBusy, WM_TEST_BUSY, 0, 0);
    };
    EXPECT_EQ(dlg.DoModal(), 1);
    ::DestroyWindow(hBusy);
}

TEST(Dialog, ModalOkWithInvalidInputStaysOpen)
{
    ClearCurrentMessage clearMsg;
    CDdxDlg dlg;
    BoxCloser closer;
    // Both messages are queued in this order. "ok" is logged before the exchange opens its prompt,
    // so the log order holds even if the prompt's own loop already dispatches the second message.
    dlg.m_onInit = [](CDdxDlg* p) {
        SetItemText(p, IDC_DLGTEST_INT, "abc");
        p->PostMessage(WM_COMMAND, IDOK);
        p->PostMessage(WM_TEST_END, IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"ok", "end"}));
    EXPECT_EQ(g_boxTexts.size(), 1u);
    EXPECT_EQ(dlg.m_nInt, 0);
}

TEST(Dialog, EndDialogInOnInitDialog)
{
    ClearCurrentMessage clearMsg;
    CDdxDlg dlg;
    // The dialog is ended before the modal loop has handled anything, and the result must still
    // reach the caller.
    dlg.m_onInit = [](CDdxDlg* p) { p->EndDialog(7); };
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_EQ(dlg.m_hWnd, nullptr);

    // A modeless one is not kept.
    CDdxDlg modeless;
    modeless.m_onInit = [](CDdxDlg* p) { p->EndDialog(7); };
    EXPECT_FALSE(modeless.Create(IDD_DLGTEST_DDX));
    EXPECT_EQ(modeless.m_hWnd, nullptr);
}

TEST(Dialog, MissingTemplateFails)
{
    ClearCurrentMessage clearMsg;
    CDialog dlg(IDD_DLGTEST_NOTEMPLATE);
    // Without a template DoModal returns -1, which differs from the results passed to EndDialog in
    // these tests, while Create reports FALSE.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(IDD_DLGTEST_NOTEMPLATE));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// A template in memory: one OK button. Built by hand in the DLGTEMPLATE format.
std::vector<WORD> BuildTemplate()
{
    std::vector<WORD> t;
    // The format is a sequence of 16-bit words, so a 32-bit value is stored as two of them, low
    // word first.
    auto dword = [&](DWORD d) {
        t.push_back(LOWORD(d));
        t.push_back(HIWORD(d));
    };
    // Widens each byte to one 16-bit character and adds the zero. The cast to BYTE keeps
    // characters above 127 from being sign-extended.
    auto str = [&](const char* s) {
        while (*s)
            t.push_back((WORD)(BYTE)*s++);
        t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME);
    dword(0);
    // Must equal the number of item calls below.
    t.push_back(2); // items
    t.push_back(0);
    t.push_back(0); // x, y: centred
    t.push_back(120);
    t.push_back(50);
    t.push_back(0); // no menu
    t.push_back(0); // dialog class
    str("Memory");
    // Point size and face name are present only because DS_SETFONT is set; without that style they
    // would be read as the start of the first control.
    t.push_back(8);
    str("MS Shell Dlg");
    auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const char* text) {
        // Each control must start on a 32-bit boundary, that is, at an even word index. The header
        // takes 32 words, so the button needs no padding. The button takes 15, which ends at 47,
        // and one word is added before the list.
        if (t.size() % 2)
            t.push_back(0); // DWORD alignment
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        t.push_back((WORD)x);
        t.push_back((WORD)y);
        t.push_back((WORD)cx);
        t.push_back((WORD)cy);
        t.push_back(id);
        // Announces that the class follows as a number and not as a string.
        t.push_back(0xFFFF);
        t.push_back(cls);
        str(text);
        t.push_back(0); // no creation data
    };
    item(BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 30, 40, 14, IDOK, 0x0080, "OK");
    item(LBS_NOTIFY | WS_BORDER, 60, 5, 50, 40, IDC_DLGTEST_LIST, 0x0083, "");
    return t;
}

class CMemDlg : public CDialog
{
public:
    // -1 remains if OnInitDialog never ran, which tells that case from an empty list.
    int m_nListCount = -1;
    BOOL OnInitDialog() override
    {
        // The base call loads the list data, so the count is taken after it. It is stored in a
        // member because the window no longer exists when DoModal returns.
        BOOL b = CDialog::OnInitDialog();
        m_nListCount = (int)SendDlgItemMessage(IDC_DLGTEST_LIST, LB_GETCOUNT);
        PostMessage(WM_COMMAND, IDOK);
        return b;
    }
};

TEST(Dialog, InitModalIndirectWithDlgInitData)
{
    ClearCurrentMessage clearMsg;
    // A local of the test, so the template memory stays valid through the modal run and the copy
    // made for the modeless dialog.
    std::vector<WORD> tmpl = BuildTemplate();
    // Two strings for the list, given with the template.
    const BYTE init[] = {
        0x48, 0x08, 0x01, 0x04, 0x02, 0x00, 0x00, 0x00, 'x', 0,    0x48, 0x08,
        0x01, 0x04, 0x03, 0x00, 0x00, 0x00, 'y',  'z',  0,   0x00, 0x00,
    };
    CMemDlg dlg;
    ASSERT_TRUE(dlg.InitModalIndirect((LPCDLGTEMPLATE)tmpl.data(), nullptr, (void*)init));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nListCount, 2);

    // The same template modeless, through a memory handle.
    HGLOBAL hTemplate = ::GlobalAlloc(GMEM_MOVEABLE, tmpl.size() * sizeof(WORD));
    // The vector counts words, and the memory functions need bytes.
    memcpy(::GlobalLock(hTemplate), tmpl.data(), tmpl.size() * sizeof(WORD));
    ::GlobalUnlock(hTemplate);
    CDialog modeless;
    ASSERT_TRUE(modeless.CreateIndirect(hTemplate));
    CRect rc(0, 0, 4, 8);
    // Converts the rectangle in place from dialog units to pixels, which depends on the font of
    // this dialog, so the window must exist.
    modeless.MapDialogRect(&rc);
    EXPECT_GT(rc.Width(), 0);
    EXPECT_GT(rc.Height(), rc.Width()); // dialog units: 4 horizontal = 8 vertical quarters
    modeless.DestroyWindow();
    ::GlobalFree(hTemplate);
}

TEST(Dialog, DialogKeysInTheModalLoop)
{
    ClearCurrentMessage clearMsg;
    // Escape goes through IsDialogMessage to IDCANCEL.
    CDdxDlg dlg;
    dlg.m_onInit = [](CDdxDlg* p) {
        // The key goes to the edit control, as a real key press would, not to the dialog. It
        // closes the dialog only if the modal loop offers messages for child windows to the
        // dialog's key handling.
        HWND hEdit = ::GetDlgItem(p->m_hWnd, IDC_DLGTEST_TEXT);
        ::PostMessage(hEdit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
