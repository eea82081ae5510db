// The toolkit message box on real windows: buttons, results, keys, memory.
#include "toolkit/windows/ExtMsgBox.h"

#include "platform/afx/testing/afxtest.h"
#include "TestUtil.h"
#include "platform/afx/testing/RealInput.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/controls/ExtCheckBox.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

class CBoxTestApp : public CWinApp
{
public:
    std::string m_ini;
    CBoxTestApp() : CWinApp(_T("VelkMsgBoxTest"))
    {
        char szCmd[] = "";
        AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_HIDE);
        char szTemp[MAX_PATH];
        ::GetTempPath(MAX_PATH, szTemp);
        m_ini = std::string(szTemp) + "velk_msgbox_test.ini";
        ::DeleteFile(m_ini.c_str());
        free((void*)m_pszProfileName);
        m_pszProfileName = _strdup(m_ini.c_str());
    }
    ~CBoxTestApp() override { ::DeleteFile(m_ini.c_str()); }
    std::vector<std::pair<DWORD_PTR, UINT>> m_help; // WinHelp calls
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { m_help.emplace_back(dwData, nCmd); }
};

// A box that runs an action once it is shown and records what it showed.
class CTestBox : public CExtMsgBox
{
public:
    std::function<void(CTestBox&)> m_fnAction;
    // Runs once the box is on the screen; m_fnApp6 when WM_APP + 6 arrives.
    std::function<void(CTestBox&)> m_fnShown, m_fnApp6;
    std::vector<std::string> m_captions;
    std::string m_defCaption, m_title;
    bool m_bCloseGrayed = false, m_bHasIcon = false;
    int m_nFocusId = 0;
    int m_nHelpRequests = 0;
    void OnHelpRequest() override
    {
        m_nHelpRequests++;
        CExtMsgBox::OnHelpRequest();
    }

    CTestBox(LPCTSTR text, UINT nStyle, UINT nStyleEx = 0, LPCTSTR id = NULL, UINT nHelpId = 0)
        : CExtMsgBox(NULL, text, _T("Titel"), nStyle | EXT_MB_NO_SOUND, nHelpId, id, nStyleEx)
    {}
    BOOL OnInitDialog() override
    {
        BOOL b = CExtMsgBox::OnInitDialog();
        for (int i = 0; i < GetButtonCount(); i++) {
            char sz[64] = {};
            ::GetDlgItemText(m_hWnd, GetButton(i)->m_nID, sz, 63);
            m_captions.push_back(sz);
        }
        char sz[64] = {};
        ::GetWindowText(m_hWnd, sz, 63);
        m_title = sz;
        MENUITEMINFO mii;
        memset(&mii, 0, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STATE;
        ::GetMenuItemInfo(::GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, FALSE, &mii);
        m_bCloseGrayed = (mii.fState & MFS_GRAYED) != 0;
        m_bHasIcon = GetIconLabel().GetSafeHwnd() != NULL;
        if (m_fnAction)
            m_fnAction(*this);
        if (m_fnShown)
            PostMessage(WM_APP + 5);
        return b;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 5) {
            afxtest::PumpFor(100);
            m_fnShown(*this);
            return 0;
        }
        if (message == WM_APP + 6 && m_fnApp6) {
            m_fnApp6(*this);
            return 0;
        }
        return CExtMsgBox::WindowProc(message, wParam, lParam);
    }
};

void PostKey(HWND h, UINT vk)
{
    ::PostMessage(h, WM_KEYDOWN, vk, 1);
}

// Real input: a left click at the centre of a window, queued behind earlier input.
void ClickWindow(HWND h)
{
    RECT rc;
    ::GetWindowRect(h, &rc);
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN), cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in[3] = {};
    in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
    in[0].mi.dx = ((rc.left + rc.right) / 2 * 65536 + cxScreen / 2) / cxScreen;
    in[0].mi.dy = ((rc.top + rc.bottom) / 2 * 65536 + cyScreen / 2) / cyScreen;
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(3, in, sizeof(INPUT));
}

} // namespace

TEST(MsgBox, EveryButtonSetAndItsResults)
{
    struct Case
    {
        UINT nStyle;
        std::vector<std::string> captions;
        int nDefault, nCancel;
    };
    const Case cases[] = {
        {MB_OK, {"&OK"}, IDOK, IDOK},
        {MB_OKCANCEL, {"&OK", "&Cancel"}, IDOK, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {"&Abort", "&Retry", "&Ignore"}, IDABORT, -1},
        {MB_YESNOCANCEL, {"&Yes", "&No", "&Cancel"}, IDYES, IDCANCEL},
        {MB_YESNO, {"&Yes", "&No"}, IDYES, -1},
        {MB_RETRYCANCEL, {"&Retry", "&Cancel"}, IDRETRY, IDCANCEL},
        {MB_CANCELTRYCONTINUE, {"&Cancel", "&Retry", "&Continue"}, IDCANCEL, IDCANCEL},
        {7, {"&Continue", "&Abort"}, IDCONTINUE, -1},
        {8, {"&Skip", "Skip &all", "&Cancel"}, 16, IDCANCEL},
        {9, {"&Ignore", "Ignore &all", "&Cancel"}, IDIGNORE, IDCANCEL},
        {MB_YESNO | EXT_MB_YES_TO_ALL | EXT_MB_NO_TO_ALL, {"&Yes", "Yes to &all", "&No", "No to a&ll"}, IDYES, -1},
        {MB_OKCANCEL | MB_HELP, {"&OK", "&Cancel", "&Help"}, IDOK, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {"&Yes", "&No"}, IDNO, -1},
    };
    for (const Case& c : cases) {
        // Each button, clicked through a posted command, ends the box with its id.
        for (size_t i = 0; i < c.captions.size(); i++) {
            CTestBox box(_T("Frage?"), c.nStyle);
            UINT nId = 0;
            box.m_fnAction = [&](CTestBox& b) {
                nId = b.GetButton((int)i)->m_nID;
                if (nId != IDHELP)
                    b.PostMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0);
                else
                    b.PostMessage(WM_COMMAND, MAKEWPARAM(b.GetDefaultButtonId(), BN_CLICKED), 0);
            };
            INT_PTR r = box.DoModal();
            EXPECT_EQ(box.m_captions, c.captions) << c.nStyle;
            EXPECT_EQ(box.GetDefaultButtonId(), c.nDefault) << c.nStyle;
            EXPECT_EQ(box.GetCancelButtonId(), c.nCancel) << c.nStyle;
            EXPECT_EQ(r, nId != IDHELP ? (INT_PTR)nId : (INT_PTR)c.nDefault) << c.nStyle << " button " << i;
            EXPECT_EQ(box.m_bCloseGrayed, c.nCancel == -1) << c.nStyle;
            EXPECT_EQ(box.m_title, "Titel");
        }
    }
}

TEST(MsgBox, KeyboardResults)
{
    // Return ends with the default, or with the focused button.
    {
        CTestBox box(_T("Text"), MB_YESNOCANCEL);
        box.m_fnAction = [](CTestBox& b) { PostKey(::GetDlgItem(b.m_hWnd, IDYES), VK_RETURN); };
        EXPECT_EQ(box.DoModal(), IDYES);
    }
    {
        CTestBox box(_T("Text"), MB_YESNOCANCEL);
        box.m_fnAction = [](CTestBox& b) {
            ::SetFocus(::GetDlgItem(b.m_hWnd, IDNO));
            PostKey(::GetDlgItem(b.m_hWnd, IDNO), VK_RETURN);
        };
        EXPECT_EQ(box.DoModal(), IDNO);
    }
    // Escape: the cancel button; MB_OK closes with 1.
    for (auto [nStyle, nExpect] : {std::pair<UINT, INT_PTR>{MB_YESNOCANCEL, IDCANCEL}, {MB_OK, IDOK}}) {
        CTestBox box(_T("Text"), nStyle);
        box.m_fnAction = [](CTestBox&) { PostKey(::GetFocus(), VK_ESCAPE); };
        EXPECT_EQ(box.DoModal(), nExpect);
    }
    // MB_YESNO has no cancel button: Escape and the close box do nothing.
    {
        CTestBox box(_T("Text"), MB_YESNO);
        box.m_fnAction = [](CTestBox& b) {
            PostKey(::GetFocus(), VK_ESCAPE);
            b.PostMessage(WM_CLOSE);
            b.PostMessage(WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        };
        EXPECT_EQ(box.DoModal(), IDNO);
    }
    // A command ends the box with its id, also the cancel command of a box without a cancel button.
    {
        CTestBox box(_T("Text"), MB_YESNO);
        box.m_fnAction = [](CTestBox& b) { b.PostMessage(WM_COMMAND, IDCANCEL, 0); };
        EXPECT_EQ(box.DoModal(), IDCANCEL);
    }
    // Return on a focused Help button clicks it (the toolkit button takes the key before the box): help is
    // asked for and the box stays open.
    {
        CTestBox box(_T("Text"), MB_OKCANCEL | MB_HELP);
        box.m_fnAction = [](CTestBox& b) {
            HWND hHelp = ::GetDlgItem(b.m_hWnd, IDHELP);
            ::SetFocus(hHelp);
            PostKey(hHelp, VK_RETURN);
            b.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
        EXPECT_EQ(box.DoModal(), IDCANCEL);
        EXPECT_EQ(box.m_nHelpRequests, 1);
    }
    // The help command asks for help also without a Help button; the box stays open.
    {
        CTestBox box(_T("Text"), MB_YESNO);
        box.m_fnAction = [](CTestBox& b) {
            b.PostMessage(WM_COMMAND, IDHELP, 0);
            b.PostMessage(WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        };
        EXPECT_EQ(box.DoModal(), IDNO);
    }
    // Return on a focused Copy button copies and leaves the box open.
    {
        CTestBox box(_T("Kopiertext"), MB_OKCANCEL, EXT_MB_EX_COPY_BUTTON);
        box.m_fnAction = [](CTestBox& b) {
            HWND hCopy = ::GetDlgItem(b.m_hWnd, ID_EXT_MBB_COPY);
            ::SetFocus(hCopy);
            PostKey(hCopy, VK_RETURN);
            b.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
        EXPECT_EQ(box.DoModal(), IDCANCEL);
        // The clipboard is shared with other programs on the display: wait for a turn.
        bool bOpen = false;
        for (int i = 0; i < 100 && !bOpen; i++) {
            bOpen = ::OpenClipboard(NULL) != FALSE;
            if (!bOpen)
                ::Sleep(20);
        }
        ASSERT_TRUE(bOpen);
        HANDLE h = ::GetClipboardData(CF_TEXT);
        ASSERT_TRUE(h != NULL);
        EXPECT_STREQ((const char*)::GlobalLock(h), "Kopiertext");
        ::GlobalUnlock(h);
        ::CloseClipboard();
    }
}

TEST(MsgBox, HelpButtonAndF1AskTheApplicationForTheBoxHelp)
{
    // The Help button clicked and F1 pressed (real input): the box answers the help request with its help id's
    // resource context; without a help id nobody answers and the application's default help runs. The box stays.
    CBoxTestApp app;
    using Calls = std::vector<std::pair<DWORD_PTR, UINT>>;
    struct Case
    {
        UINT nHelpId, nStyleEx;
        bool bF1;
        Calls calls;
    };
    const Case cases[] = {
        {0x3A, 0, false, {{HID_BASE_RESOURCE + 0x3A, HELP_CONTEXT}}},
        {0x3A, EXT_MB_EX_HELP_ON_F1, true, {{HID_BASE_RESOURCE + 0x3A, HELP_CONTEXT}}},
        {0, 0, false, {{0, HELP_FINDER}}},
        {0x3A, 0, true, {}},
    };
    for (const Case& c : cases) {
        app.m_help.clear();
        CTestBox box(_T("Hilfe?"), MB_OKCANCEL | MB_HELP | MB_TOPMOST, c.nStyleEx, NULL, c.nHelpId);
        // The input is only queued here: the box's own loop takes it, F1 and Escape through its key handling.
        box.m_fnShown = [&](CTestBox& b) {
            realinput::Front(b.m_hWnd);
            if (c.bF1) {
                realinput::SendKey(VK_F1);
            } else {
                RECT rc;
                ::GetWindowRect(::GetDlgItem(b.m_hWnd, IDHELP), &rc);
                realinput::MoveTo(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
                realinput::SendButton(MOUSEEVENTF_LEFTDOWN);
                realinput::SendButton(MOUSEEVENTF_LEFTUP);
            }
            realinput::SendKey(VK_ESCAPE);
        };
        EXPECT_EQ(box.DoModal(), IDCANCEL) << c.nHelpId << " " << c.bF1;
        EXPECT_EQ(app.m_help, c.calls) << c.nHelpId << " " << c.bF1;
    }
}

TEST(MsgBox, CreatedByItsRuntimeClass)
{
    CRuntimeClass* pClass = RUNTIME_CLASS(CExtMsgBox);
    EXPECT_STREQ(pClass->m_lpszClassName, "CExtMsgBox");
    EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CExtResizableDialog)));
    CObject* p = pClass->CreateObject();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CExtMsgBox)));
    EXPECT_TRUE(static_cast<CExtMsgBox*>(p)->GetText().IsEmpty());
    delete p;
}

TEST(MsgBox, DefaultIconsAndCopyOrder)
{
    CTestBox a(_T("x"), MB_YESNO);
    EXPECT_EQ(a.GetStyle() & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
    CTestBox b(_T("x"), MB_ABORTRETRYIGNORE);
    EXPECT_EQ(b.GetStyle() & MB_ICONMASK, 0u);
    CTestBox c(_T("x"), MB_OK, EXT_MB_EX_NO_DEFAULT_ICON);
    EXPECT_EQ(c.GetStyle() & MB_ICONMASK, 0u);
    // Copy first and MB_DEFBUTTON2: the first table button is the default.
    CTestBox d(_T("x"), MB_YESNO | MB_DEFBUTTON2, EXT_MB_EX_COPY_BUTTON | EXT_MB_EX_COPY_BUTTON_FIRST);
    d.m_fnAction = [](CTestBox& b) { b.PostMessage(WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0); };
    d.DoModal();
    std::vector<std::string> expect = {"C&opy", "&Yes", "&No"};
    EXPECT_EQ(d.m_captions, expect);
    EXPECT_EQ(d.GetDefaultButtonId(), IDYES);
    EXPECT_TRUE(d.m_bHasIcon);
}

// Buttons the caller adds before showing stay, ahead of the style's buttons; one added as the cancel button
// answers Escape in a box whose style has none.
TEST(MsgBox, ButtonsAddedBeforeShowing)
{
    CTestBox box(_T("Weiter?"), MB_YESNO | MB_DEFBUTTON3);
    box.AddButton(100, _T("&Later"), false, true);
    box.m_fnAction = [](CTestBox& b) {
        PostKey(::GetFocus(), VK_ESCAPE);
        b.PostMessage(WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    };
    EXPECT_EQ(box.DoModal(), 100);
    std::vector<std::string> expect = {"&Later", "&Yes", "&No"};
    EXPECT_EQ(box.m_captions, expect);
    EXPECT_EQ(box.GetCancelButtonId(), 100);
    // The default-button bits count the caller's button too.
    EXPECT_EQ(box.GetDefaultButtonId(), IDNO);
    EXPECT_FALSE(box.m_bCloseGrayed);
}

TEST(MsgBox, RememberedAnswer)
{
    CBoxTestApp app;
    {
        CTestBox box(_T("Löschen?"), MB_YESNO | EXT_MB_DO_NOT_ASK_AGAIN, 0, _T("del"));
        // Sum of i * character over "Löschen?", with ö (0xF6) counted as -10.
        EXPECT_STREQ((LPCTSTR)box.GetProfileValueName(), "msgbox-del-helpid-0-chksum-2539");
        box.m_fnAction = [](CTestBox& b) { b.PostMessage(WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0); };
        EXPECT_EQ(box.DoModal(), IDYES);
    }
    EXPECT_EQ((int)app.GetProfileInt("ExtMsgBox", "msgbox-del-helpid-0-chksum-2539", -1), IDYES);
    {
        bool bShown = false;
        CTestBox box(_T("Löschen?"), MB_YESNO | EXT_MB_DO_NOT_ASK_AGAIN, 0, _T("del"));
        box.m_fnAction = [&](CTestBox& b) {
            bShown = true;
            b.PostMessage(WM_COMMAND, IDNO, 0);
        };
        EXPECT_EQ(box.DoModal(), IDYES);
        EXPECT_FALSE(bShown);
    }
    {
        // Another text asks again; an unchecked box remembers nothing.
        CTestBox box(_T("Löschen!"), MB_YESNO | EXT_MB_DO_NOT_ASK_AGAIN, EXT_MB_EX_CHECK_BOX_UNCHECKED);
        EXPECT_EQ(box.GetProfileValueName().Left(28), CString("msgbox-not-unique-helpid-0-c"));
        box.m_fnAction = [](CTestBox& b) { b.PostMessage(WM_COMMAND, IDNO, 0); };
        EXPECT_EQ(box.DoModal(), IDNO);
        EXPECT_EQ((int)app.GetProfileInt("ExtMsgBox", (LPCTSTR)box.GetProfileValueName(), -1), -1);
    }
}

TEST(MsgBox, TimeoutEndsWithDefault)
{
    CTestBox box(_T("Warte"), MB_OKCANCEL);
    box.SetTimeout(2, false);
    std::vector<std::string> captions;
    box.m_fnShown = [&](CTestBox& b) {
        // Speed the count-down up: ticks sent by hand; the default button's caption after each.
        for (int i = 0; i < 2; i++) {
            b.SendMessage(WM_TIMER, CExtMsgBox::TIMER_ID, 0);
            char sz[64] = {};
            ::GetDlgItemText(b.m_hWnd, IDOK, sz, 63);
            captions.push_back(sz);
        }
    };
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(box.GetTimeout(), 0u);
    // The last tick ends the box and gives the button its plain caption back.
    std::vector<std::string> expect = {"&OK = 1", "&OK"};
    EXPECT_EQ(captions, expect);
}

TEST(MsgBox, TimeoutDisablingButtonsKeepsBoxOpen)
{
    CTestBox box(_T("Warte"), MB_OKCANCEL);
    box.SetTimeout(1, true);
    bool bDisabled = false, bEnabledAfter = false;
    box.m_fnAction = [&](CTestBox& b) {
        bDisabled = !::IsWindowEnabled(::GetDlgItem(b.m_hWnd, IDOK));
        b.SendMessage(WM_CLOSE); // ignored while counting down
        b.SendMessage(WM_TIMER, CExtMsgBox::TIMER_ID, 0);
        bEnabledAfter = ::IsWindowEnabled(::GetDlgItem(b.m_hWnd, IDOK)) != FALSE;
        b.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_TRUE(bDisabled);
    EXPECT_TRUE(bEnabledAfter);
}

TEST(MsgBox, CheckBoxCaptionsFromTheToolkitStrings)
{
    struct Case
    {
        UINT nStyle;
        const char* pszCaption;
    } cases[] = {
        {EXT_MB_DO_NOT_DISPLAY_AGAIN, "Don't display this &message again."},
        {EXT_MB_DO_NOT_ASK_AGAIN, "Don't ask this &question again."},
        {EXT_MB_DO_NOT_DISPLAY_AGAIN | EXT_MB_DO_NOT_ASK_AGAIN, "Don't display this &message again."},
    };
    for (const Case& k : cases) {
        CBoxTestApp app;
        std::string caption;
        CTestBox box(_T("Text"), MB_OK | k.nStyle);
        box.m_fnAction = [&](CTestBox& b) {
            char sz[64] = {};
            ::GetDlgItemText(b.m_hWnd, ID_EXT_MBB_CHECK_BOX, sz, 63);
            caption = sz;
            b.PostMessage(WM_COMMAND, IDOK, 0);
        };
        EXPECT_EQ(box.DoModal(), IDOK);
        EXPECT_EQ(caption, k.pszCaption);
    }
}

TEST(MsgBox, ChildWindowsAreToolkitControls)
{
    CTestBox box(_T("Messung speichern?"), MB_YESNOCANCEL | EXT_MB_DO_NOT_ASK_AGAIN);
    bool bChecked = false;
    box.m_fnAction = [&](CTestBox& b) {
        // Icon and text are labels; the icon label shows the system icon as its image.
        CWnd* pIcon = CWnd::FromHandlePermanent(b.GetIconLabel().GetSafeHwnd());
        ASSERT_TRUE(pIcon != NULL);
        EXPECT_TRUE(pIcon->IsKindOf(RUNTIME_CLASS(CExtLabel)));
        EXPECT_FALSE(b.GetIconLabel().GetLabelBitmap().IsEmpty());
        EXPECT_EQ(b.GetIconLabel().GetImageMode(), 0);
        CWnd* pText = CWnd::FromHandlePermanent(b.GetTextLabel().GetSafeHwnd());
        ASSERT_TRUE(pText != NULL);
        EXPECT_TRUE(pText->IsKindOf(RUNTIME_CLASS(CExtLabel)));
        char sz[64] = {};
        ::GetWindowText(pText->m_hWnd, sz, 63);
        EXPECT_STREQ(sz, "Messung speichern?");
        EXPECT_TRUE(b.GetTextEdit().GetSafeHwnd() == NULL);
        // The check box and the buttons were subclassed into toolkit controls.
        CWnd* pCheck = CWnd::FromHandlePermanent(b.GetCheckBoxHwnd());
        ASSERT_TRUE(pCheck != NULL);
        EXPECT_TRUE(pCheck->IsKindOf(RUNTIME_CLASS(CExtCheckBox)));
        bChecked = ::SendMessage(b.GetCheckBoxHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
        for (int i = 0; i < b.GetButtonCount(); i++) {
            CWnd* p = CWnd::FromHandlePermanent(::GetDlgItem(b.m_hWnd, b.GetButton(i)->m_nID));
            ASSERT_TRUE(p != NULL) << i;
            EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CExtButton))) << i;
            EXPECT_FALSE(p->IsKindOf(RUNTIME_CLASS(CExtCheckBox))) << i;
        }
        b.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_TRUE(bChecked);
}

TEST(MsgBox, ReadOnlyEditShowsTheText)
{
    CTestBox box(_T("Zeile 1\nZeile 2\nZeile 3"), MB_OK,
                 EXT_MB_EX_READ_ONLY_EDIT | EXT_MB_EX_SCROLL_BAR | EXT_MB_EX_NO_DEFAULT_ICON);
    box.m_fnAction = [&](CTestBox& b) {
        CExtNCSB<CExtEdit>& edit = b.GetTextEdit();
        ASSERT_TRUE(edit.GetSafeHwnd() != NULL);
        EXPECT_EQ(CWnd::FromHandlePermanent(edit.m_hWnd), (CWnd*)&edit);
        EXPECT_TRUE(edit.IsKindOf(RUNTIME_CLASS(CExtEdit)));
        EXPECT_TRUE(b.GetTextLabel().GetSafeHwnd() == NULL);
        EXPECT_TRUE(b.GetIconLabel().GetSafeHwnd() == NULL);
        DWORD dwStyle = (DWORD)::GetWindowLong(edit.m_hWnd, GWL_STYLE);
        EXPECT_EQ(dwStyle & (ES_READONLY | ES_MULTILINE | WS_VSCROLL),
                  (DWORD)(ES_READONLY | ES_MULTILINE | WS_VSCROLL));
        char sz[64] = {};
        ::GetWindowText(edit.m_hWnd, sz, 63);
        EXPECT_STREQ(sz, "Zeile 1\r\nZeile 2\r\nZeile 3");
        // The box's edit colours: black on white.
        EXPECT_EQ(edit.GetTextColor(), RGB(0, 0, 0));
        EXPECT_EQ(edit.GetBkColor(), RGB(255, 255, 255));
        // Typing into the read-only text changes nothing.
        edit.SendMessage(WM_CHAR, 'x', 1);
        ::GetWindowText(edit.m_hWnd, sz, 63);
        EXPECT_STREQ(sz, "Zeile 1\r\nZeile 2\r\nZeile 3");
        b.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_EQ(box.DoModal(), IDOK);
}

namespace {
bool CompositionOff()
{
    return false;
}
} // namespace

TEST(MsgBox, ClientAreaFitsTheContentUnderASkinnedFrame)
{
    // The margin below the button row equals the one above the text, and the
    // row is centred, with the theme's own frame around the box.
    bool (*pfnSaved)() = CExtPmBridge::g_pfnIsCompositionEnabled;
    CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOff;
    for (bool bSkinned : {false, true}) {
        if (bSkinned)
            g_PaintManager.InstallPaintManager(new CExtPaintManagerOffice2007_R2_LunaBlue);
        else
            g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
        CTestBox box(_T("Messung beenden?"), MB_OKCANCEL, EXT_MB_EX_NO_DEFAULT_ICON);
        bool bFrameSkinned = false;
        CRect rcClient, rcText, rcOk, rcCancel;
        box.m_fnShown = [&](CTestBox& b) {
            bFrameSkinned = b.IsNcFrameSkinned();
            b.GetClientRect(&rcClient);
            auto clientRect = [&](HWND h) {
                CRect rc;
                ::GetWindowRect(h, &rc);
                b.ScreenToClient(&rc);
                return rc;
            };
            rcText = clientRect(b.GetTextLabel().m_hWnd);
            rcOk = clientRect(::GetDlgItem(b.m_hWnd, IDOK));
            rcCancel = clientRect(::GetDlgItem(b.m_hWnd, IDCANCEL));
            b.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
        EXPECT_EQ(box.DoModal(), IDOK);
        EXPECT_EQ(bFrameSkinned, bSkinned);
        ASSERT_GT(rcText.top, 0);
        EXPECT_EQ(rcClient.bottom - rcOk.bottom, rcText.top) << "skinned " << bSkinned;
        EXPECT_NEAR(rcOk.left, rcClient.right - rcCancel.right, 1) << "skinned " << bSkinned;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
    CExtPmBridge::g_pfnIsCompositionEnabled = pfnSaved;
}

TEST(MsgBox, MouseClicksOnTheToolkitControls)
{
    // "Yes" clicked with the check box left checked: remembered and answered next time without showing.
    CBoxTestApp app;
    CTestBox box(_T("Verbindung trennen?"), MB_YESNO | MB_TOPMOST | EXT_MB_DO_NOT_ASK_AGAIN, 0, _T("mouse"));
    box.m_fnShown = [&](CTestBox& b) {
        ::SetForegroundWindow(b.m_hWnd);
        ClickWindow(::GetDlgItem(b.m_hWnd, IDYES));
    };
    EXPECT_EQ(box.DoModal(), IDYES);
    EXPECT_EQ((int)app.GetProfileInt("ExtMsgBox", (LPCTSTR)box.GetProfileValueName(), -1), IDYES);
    bool bShown = false;
    CTestBox again(_T("Verbindung trennen?"), MB_YESNO | EXT_MB_DO_NOT_ASK_AGAIN, 0, _T("mouse"));
    again.m_fnAction = [&](CTestBox& b) {
        bShown = true;
        b.PostMessage(WM_COMMAND, IDNO, 0);
    };
    EXPECT_EQ(again.DoModal(), IDYES);
    EXPECT_FALSE(bShown);
    // Each button of a set ends the box with its id when clicked.
    const UINT ids[] = {IDABORT, IDRETRY, IDIGNORE};
    for (UINT nID : ids) {
        CTestBox b3(_T("Fehler beim Lesen."), MB_ABORTRETRYIGNORE | MB_TOPMOST);
        b3.m_fnShown = [&](CTestBox& b) {
            ::SetForegroundWindow(b.m_hWnd);
            ClickWindow(::GetDlgItem(b.m_hWnd, nID));
        };
        EXPECT_EQ(b3.DoModal(), (INT_PTR)nID);
    }
}

TEST(MsgBox, CheckBoxClickedOffByMouse)
{
    // The check box clicked off, then "No": the answer is not remembered.
    CBoxTestApp app;
    int nCheck = -1;
    CTestBox box(_T("Verbindung trennen?"), MB_YESNO | MB_TOPMOST | EXT_MB_DO_NOT_ASK_AGAIN, 0, _T("mouse"));
    box.m_fnShown = [&](CTestBox& b) {
        ::SetForegroundWindow(b.m_hWnd);
        ClickWindow(b.GetCheckBoxHwnd());
        // The button is released where it was pressed: the next click waits until the first one is through.
        afxtest::PumpFor(500);
        nCheck = (int)::SendMessage(b.GetCheckBoxHwnd(), BM_GETCHECK, 0, 0);
        ClickWindow(::GetDlgItem(b.m_hWnd, IDNO));
    };
    EXPECT_EQ(box.DoModal(), IDNO);
    EXPECT_EQ(nCheck, BST_UNCHECKED);
    EXPECT_EQ((int)app.GetProfileInt("ExtMsgBox", (LPCTSTR)box.GetProfileValueName(), -1), -1);
}

TEST(MsgBox, KeyboardOnTheToolkitControls)
{
    CBoxTestApp app;
    // Space on the focused check box clears it; Escape then cancels and nothing is remembered.
    CTestBox box(_T("Datei überschreiben?"), MB_YESNOCANCEL | EXT_MB_DO_NOT_DISPLAY_AGAIN, 0, _T("keys"));
    int nCheck = -1;
    box.m_fnShown = [&](CTestBox& b) {
        HWND hCheck = b.GetCheckBoxHwnd();
        ::SetFocus(hCheck);
        ::PostMessage(hCheck, WM_KEYDOWN, VK_SPACE, 0x00390001);
        ::PostMessage(hCheck, WM_KEYUP, VK_SPACE, 0xC0390001);
        b.PostMessage(WM_APP + 6);
        ::PostMessage(hCheck, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    };
    box.m_fnAction = [&](CTestBox& b) {
        b.m_fnApp6 = [&](CTestBox& bb) { nCheck = (int)::SendMessage(bb.GetCheckBoxHwnd(), BM_GETCHECK, 0, 0); };
    };
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_EQ(nCheck, BST_UNCHECKED);
    EXPECT_EQ((int)app.GetProfileInt("ExtMsgBox", (LPCTSTR)box.GetProfileValueName(), -1), -1);
    // Tab moves from the default button to the next one; Return on it ends with its id, which is remembered.
    CTestBox box2(_T("Datei überschreiben?"), MB_YESNOCANCEL | EXT_MB_DO_NOT_DISPLAY_AGAIN, 0, _T("keys"));
    box2.m_fnShown = [&](CTestBox& b) {
        HWND hYes = ::GetDlgItem(b.m_hWnd, IDYES);
        ::SetFocus(hYes);
        ::PostMessage(hYes, WM_KEYDOWN, VK_TAB, 0x000F0001);
        b.PostMessage(WM_APP + 6);
    };
    box2.m_fnAction = [&](CTestBox& b) {
        b.m_fnApp6 = [&](CTestBox&) { ::PostMessage(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0x001C0001); };
    };
    EXPECT_EQ(box2.DoModal(), IDNO);
    EXPECT_EQ((int)app.GetProfileInt("ExtMsgBox", (LPCTSTR)box2.GetProfileValueName(), -1), IDNO);
}

TEST(MsgBox, ScreenshotWithLongReadOnlyTextAndCheckBox)
{
    std::string path = ShotPath("message-box-read-only-edit.bmp");
    if (path.empty())
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    CString sText;
    for (int i = 1; i <= 14; i++) {
        CString s;
        s.Format(_T("Knoten %d: Firmware 2.%d.%d wurde nicht bestätigt (Zeitüberschreitung nach 500 ms).\n"), i, i,
                 i * 3);
        sText += s;
    }
    CTestBox box((LPCTSTR)sText, MB_OKCANCEL | MB_ICONHAND | EXT_MB_DO_NOT_DISPLAY_AGAIN,
                 EXT_MB_EX_READ_ONLY_EDIT | EXT_MB_EX_SCROLL_BAR | EXT_MB_EX_COPY_BUTTON);
    bool bSaved = false;
    box.m_fnShown = [&](CTestBox& b) {
        bSaved = SaveWindowShot(b.m_hWnd, path);
        b.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_TRUE(bSaved);
}
