// Alt plus a mnemonic letter presses the toolkit button of a resizable dialog.
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/controls/ExtButton.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"

namespace {

// Counts what reaches the dialog as commands. Both counters are fed in WindowProc, ahead of the
// base class, so they see a button press whether it came from the mouse, a mnemonic or other code.
class CMnemonicDialog : public CExtResizableDialog
{
public:
    int m_nClicks = 0;
    int m_nOk = 0;
    CExtButton m_btnNext, m_btnOk;
    bool Open()
    {
        if (!Create(700, NULL))
            return false;
        m_btnNext.Create(_T("&Weiter"), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(5, 150, 90, 175),
                         this, 790);
        // IDOK comes from the dialog template, so the existing control is attached here rather
        // than created like m_btnNext.
        m_btnOk.SubclassDlgItem(IDOK, this);
        ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        afxtest::PumpFor(50);
        return true;
    }
    ~CMnemonicDialog() override
    {
        // Destroyed here, while the button members and the WindowProc override still exist;
        // members are destructed only after this body.
        if (m_hWnd != NULL)
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == 790 && HIWORD(wParam) == BN_CLICKED)
            m_nClicks++;
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            m_nOk++;
            // Swallowed after counting, so the base class never acts on OK and the dialog stays
            // open.
            return 0;
        }
        return CExtResizableDialog::WindowProc(message, wParam, lParam);
    }
};

// Offers a key message to the dialog as the message loop would (the
// platform's dialog-message processing takes most keys); what the dialog does
// not take is dispatched.
BOOL Offer(CExtResizableDialog& dlg, UINT message, UINT vk, bool bAlt)
{
    MSG msg = {};
    // The message goes to whatever has the focus, so a test sets the focus before calling Offer.
    msg.hwnd = ::GetFocus();
    msg.message = message;
    msg.wParam = vk;
    // Bit 0 is a repeat count of 1, bit 29 means Alt is down, bits 30 and 31 mark a release. Alt+W
    // down gives 0x20000001, its release 0xE0000001.
    msg.lParam = 1 | (bAlt ? (1 << 29) : 0) | ((message == WM_KEYUP || message == WM_SYSKEYUP) ? 0xC0000000 : 0);
    BOOL bTaken = dlg.PreTranslateMessage(&msg);
    if (!bTaken) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // TranslateMessage only posts the character message; pumping delivers it to the focused
    // control.
    afxtest::PumpFor(30);
    return bTaken;
}

// Changes this thread's key table, which GetKeyState reads; no key message is produced. Bit 0x80
// means down. The state stays until it is set back.
void SetKey(UINT vk, bool bDown)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[vk] = bDown ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

} // namespace

TEST(ResizableDialogMnemonic, AltLetterFocusesOnDownAndPressesOnUp)
{
    CMnemonicDialog dlg;
    ASSERT_TRUE(dlg.Open());
    HWND hList = dlg.GetDlgItem(702)->m_hWnd;
    ::SetFocus(hList);
    ASSERT_EQ(::GetFocus(), hList);
    EXPECT_TRUE(Offer(dlg, WM_SYSKEYDOWN, 'W', true));
    EXPECT_EQ(::GetFocus(), dlg.m_btnNext.m_hWnd);
    // The press only moves the focus; the click is due on release.
    EXPECT_EQ(dlg.m_nClicks, 0);
    EXPECT_TRUE(Offer(dlg, WM_SYSKEYUP, 'W', true));
    EXPECT_EQ(dlg.m_nClicks, 1);
    // A letter no button carries is left to the dialog.
    ::SetFocus(hList);
    Offer(dlg, WM_SYSKEYDOWN, 'Q', true);
    EXPECT_EQ(::GetFocus(), hList);
}

TEST(ResizableDialogMnemonic, CtrlOrShiftHeldDoesNothing)
{
    CMnemonicDialog dlg;
    ASSERT_TRUE(dlg.Open());
    HWND hList = dlg.GetDlgItem(702)->m_hWnd;
    for (UINT vkMod : {VK_CONTROL, VK_SHIFT}) {
        ::SetFocus(hList);
        SetKey(vkMod, true);
        Offer(dlg, WM_SYSKEYDOWN, 'W', true);
        EXPECT_NE(::GetFocus(), dlg.m_btnNext.m_hWnd) << vkMod;
        Offer(dlg, WM_SYSKEYUP, 'W', true);
        // Released before the next round, so Ctrl and Shift are each tested alone.
        SetKey(vkMod, false);
        EXPECT_EQ(dlg.m_nClicks, 0) << vkMod;
    }
}

TEST(ResizableDialogMnemonic, EditThatWantsCharsKeepsThePlainKey)
{
    CMnemonicDialog dlg;
    ASSERT_TRUE(dlg.Open());
    CWnd* pEdit = dlg.GetDlgItem(701);
    pEdit->SetFocus();
    // 'W' is the virtual key code; without Shift it translates to a lowercase "w".
    Offer(dlg, WM_KEYDOWN, 'W', false);
    Offer(dlg, WM_KEYUP, 'W', false);
    EXPECT_EQ(::GetFocus(), pEdit->m_hWnd);
    EXPECT_EQ(dlg.m_nClicks, 0);
    CString str;
    pEdit->GetWindowText(str);
    EXPECT_STREQ((LPCTSTR)str, _T("w")); // the edit got the character
    // With Alt the button takes the key even from the edit.
    EXPECT_TRUE(Offer(dlg, WM_SYSKEYDOWN, 'W', true));
    EXPECT_TRUE(Offer(dlg, WM_SYSKEYUP, 'W', true));
    EXPECT_EQ(dlg.m_nClicks, 1);
}

TEST(ResizableDialogMnemonic, HiddenOrDisabledButtonsAreSkipped)
{
    CMnemonicDialog dlg;
    ASSERT_TRUE(dlg.Open());
    HWND hList = dlg.GetDlgItem(702)->m_hWnd;
    dlg.m_btnNext.EnableWindow(FALSE);
    ::SetFocus(hList);
    Offer(dlg, WM_SYSKEYDOWN, 'W', true);
    EXPECT_EQ(::GetFocus(), hList);
    // Enabled again, so that being hidden is the only reason left to skip the button.
    dlg.m_btnNext.EnableWindow(TRUE);
    dlg.m_btnNext.ShowWindow(SW_HIDE);
    Offer(dlg, WM_SYSKEYDOWN, 'W', true);
    EXPECT_NE(::GetFocus(), dlg.m_btnNext.m_hWnd);
    Offer(dlg, WM_SYSKEYUP, 'W', true);
    EXPECT_EQ(dlg.m_nClicks, 0);
}
