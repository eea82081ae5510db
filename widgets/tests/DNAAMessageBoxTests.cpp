// The do-not-ask-again message box on the platform's real message box, driven
// by the pointer: answered once with the box ticked, not asked again, asked
// again once the stored answer is removed.
#include "WidgetTestUtil.h"
#include "base/StringEx.h"
#include "widgets/DNAAMessageBox.h"

#include <functional>

namespace {

class CDnaaTestApp : public CWinApp
{
public:
    std::string m_ini;
    CDnaaTestApp() : CWinApp(_T("VelkDnaaTest"))
    {
        char szCmd[] = "";
        AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_HIDE);
        char szTemp[MAX_PATH];
        ::GetTempPath(MAX_PATH, szTemp);
        m_ini = std::string(szTemp) + "velk_dnaa_test.ini";
        ::DeleteFile(m_ini.c_str());
        free((void*)m_pszProfileName);
        m_pszProfileName = _strdup(m_ini.c_str());
    }
    ~CDnaaTestApp() override { ::DeleteFile(m_ini.c_str()); }
};

// What a shown box looked like, and the action that answers it.
struct Box
{
    HWND hWnd = NULL;
    CString strCheck;
    CRect rcWnd, rcCheck;
    int nShown = 0;
    std::function<void(HWND)> fnAnswer;
};
Box* g_pBox = NULL;

HWND FindBox()
{
    HWND hFound = NULL;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            TCHAR sz[64] = _T("");
            ::GetClassName(h, sz, 63);
            if (lstrcmp(sz, _T("#32770")) == 0 && ::IsWindowVisible(h)
                && ::GetDlgItem(h, CDNAAMessageBox::IDC_DONOTASK)) {
                *(HWND*)l = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&hFound);
    return hFound;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR nId, DWORD)
{
    HWND hBox = FindBox();
    if (g_pBox == NULL || hBox == NULL)
        return;
    ::KillTimer(NULL, nId);
    Box& box = *g_pBox;
    box.nShown++;
    box.hWnd = hBox;
    HWND hCheck = ::GetDlgItem(hBox, CDNAAMessageBox::IDC_DONOTASK);
    TCHAR sz[128] = _T("");
    ::GetWindowText(hCheck, sz, 127);
    box.strCheck = sz;
    ::GetWindowRect(hBox, &box.rcWnd);
    ::GetWindowRect(hCheck, &box.rcCheck);
    box.fnAnswer(hBox);
}

// Real click at the middle of a window (the left part for a check box).
void Klick(HWND h, bool bLinks = false)
{
    CRect rc;
    ::GetWindowRect(h, &rc);
    RealKlick(POINT{bLinks ? rc.left + 6 : rc.CenterPoint().x, rc.CenterPoint().y}, h);
    afxtest::PumpUntil([] { return false; }, 300);
}

int Frage(Box& box, LPCTSTR lpszText, UINT nStyle, LPCTSTR lpszKey, int nDefault)
{
    g_pBox = &box;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, OnTimer);
    int n = DNAAMessageBox(NULL, lpszText, _T("DNAA-Test"), nStyle, lpszKey, nDefault);
    ::KillTimer(NULL, nTimer);
    g_pBox = NULL;
    return n;
}

} // namespace

TEST(DNAAMessageBox, AnsweredOnceNotAskedAgainUntilTheAnswerIsRemoved)
{
    CDnaaTestApp app;
    const LPCTSTR key = _T("DeleteMeasurement");
    // Ticked and answered No: later calls give the default answer, not No.
    Box erste;
    erste.fnAnswer = [](HWND hBox) {
        Klick(::GetDlgItem(hBox, CDNAAMessageBox::IDC_DONOTASK), true);
        EXPECT_EQ(::IsDlgButtonChecked(hBox, CDNAAMessageBox::IDC_DONOTASK), (UINT)BST_CHECKED);
        Klick(::GetDlgItem(hBox, IDNO));
    };
    EXPECT_EQ(Frage(erste, _T("Messung l\xF6schen?"), MB_YESNO | MB_ICONQUESTION, key, IDYES), IDNO);
    EXPECT_EQ(erste.nShown, 1);
    EXPECT_STREQ(erste.strCheck, CStringEx(691));
    EXPECT_EQ(app.GetProfileInt(CDNAAMessageBox::GetSection(), key, 0), 1);

    Box zweite;
    zweite.fnAnswer = [](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDNO, 0); };
    EXPECT_EQ(Frage(zweite, _T("Messung l\xF6schen?"), MB_YESNO | MB_ICONQUESTION, key, IDYES), IDYES);
    EXPECT_EQ(zweite.nShown, 0);

    // The stored answer removed: the question comes again; unticked stores nothing.
    app.WriteProfileString(CDNAAMessageBox::GetSection(), key, NULL);
    Box dritte;
    dritte.fnAnswer = [](HWND hBox) { Klick(::GetDlgItem(hBox, IDYES)); };
    EXPECT_EQ(Frage(dritte, _T("Messung l\xF6schen?"), MB_YESNO | MB_ICONQUESTION, key, IDNO), IDYES);
    EXPECT_EQ(dritte.nShown, 1);
    EXPECT_EQ(app.GetProfileInt(CDNAAMessageBox::GetSection(), key, 0), 0);
    ::SetCursorPos(2, 2);
}

TEST(DNAAMessageBox, StoredAnswerAndNullKey)
{
    CDnaaTestApp app;
    app.WriteProfileInt(CDNAAMessageBox::GetSection(), _T("StoreStandardMeasurement"), 1);
    Box nie;
    nie.fnAnswer = [](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDYES, 0); };
    EXPECT_EQ(Frage(nie, _T("Speichern?"), MB_YESNO | MB_ICONQUESTION, _T("StoreStandardMeasurement"), IDNO), IDNO);
    EXPECT_EQ(nie.nShown, 0);

    // Without key the box is shown every time, ticked or not, and stores nothing.
    for (int i = 0; i < 2; i++) {
        Box box;
        box.fnAnswer = [](HWND hBox) {
            ::CheckDlgButton(hBox, CDNAAMessageBox::IDC_DONOTASK, BST_CHECKED);
            ::PostMessage(hBox, WM_COMMAND, IDYES, 0);
        };
        EXPECT_EQ(Frage(box, _T("Ohne Schl\xFCssel"), MB_YESNO, NULL, IDNO), IDYES);
        EXPECT_EQ(box.nShown, 1);
    }
}

TEST(DNAAMessageBox, InformationTextAndAWiderBox)
{
    CDnaaTestApp app;
    Box box;
    box.fnAnswer = [](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDOK, 0); };
    EXPECT_EQ(Frage(box, _T("x"), MB_OK, _T("Info"), IDOK), IDOK);
    ASSERT_EQ(box.nShown, 1);
    EXPECT_STREQ(box.strCheck, CStringEx(690));
    // The box is wide enough for the check box text and tall enough for its line.
    EXPECT_GT(box.rcCheck.top, box.rcWnd.top);
    EXPECT_LE(box.rcCheck.bottom, box.rcWnd.bottom);
    // A one-letter message makes a narrow box: it grows to the check box text.
    EXPECT_EQ(box.rcCheck.Width() + 7, box.rcWnd.Width());
    EXPECT_GT(box.rcWnd.Width(), 150);
}

TEST(DNAAMessageBox, TextsOfBothBuilds)
{
    CString strInfo = CStringEx(690), strFrage = CStringEx(691);
    EXPECT_TRUE(strInfo == _T("Diesen Hinweis nicht wieder anzeigen.")
                || strInfo == _T("Do not display this message again."))
        << (LPCTSTR)strInfo;
    EXPECT_TRUE(strFrage == _T("Diese Frage nicht wieder stellen.") || strFrage == _T("Do not ask again."))
        << (LPCTSTR)strFrage;
}
