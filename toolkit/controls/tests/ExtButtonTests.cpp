// The themed push button: subclassing, state tracking by mouse and keyboard,
// messages, drop-down part, tooltips and painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "ExtButtonsRes.h"
#include "ExtButtonsTestUtil.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/tests/MnemonicInkTestUtil.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

using namespace btntest;

namespace {

const UINT kId = 101;

struct PushFixture
{
    RecorderScope theme;
    CommandParent parent;
    CExtButton btn;
    explicit PushFixture(DWORD dwStyle = BS_PUSHBUTTON, LPCTSTR lpszText = _T("&Start"))
    {
        EXPECT_TRUE(
            btn.Create(lpszText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | dwStyle, CRect(20, 20, 140, 50), &parent, kId));
        afxtest::PumpFor(30);
    }
    ButtonRecorder& rec() { return *theme.pPM; }
    const ButtonRecorder::Push& PaintNow()
    {
        rec().ClearAll();
        Repaint(btn);
        EXPECT_FALSE(rec().pushes.empty());
        static ButtonRecorder::Push s_empty = {};
        return rec().pushes.empty() ? s_empty : rec().pushes.back();
    }
};

} // namespace

TEST(ExtButton, SubclassingMakesOwnerDrawAndKeepsTheType)
{
    struct Case
    {
        DWORD style;
        UINT dlgCode;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON},
    };
    for (const Case& c : cases) {
        PushFixture f(c.style);
        EXPECT_EQ(f.btn.GetStyle() & 0x0F, (DWORD)BS_OWNERDRAW) << c.style;
        EXPECT_EQ(f.btn.GetButtonStyleCode(), (int)c.style);
        EXPECT_EQ((UINT)f.btn.SendMessage(WM_GETDLGCODE), c.dlgCode) << c.style;
        EXPECT_NE(f.btn.GetStyle() & WS_CLIPSIBLINGS, 0u);
        EXPECT_NE(f.btn.GetStyle() & WS_CLIPCHILDREN, 0u);
    }
}

TEST(ExtButton, DefaultLookStaysWhenTheDialogMovesTheDefault)
{
    PushFixture f(BS_DEFPUSHBUTTON, _T("OK"));
    EXPECT_TRUE(f.btn.IsDefaultButton(true));
    EXPECT_TRUE(f.btn.IsDefaultButton(false));
    // The dialog manager takes the default away with BM_SETSTYLE.
    f.btn.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(f.btn.GetStyle() & 0x0F, (DWORD)BS_OWNERDRAW); // still owner-drawn
    EXPECT_EQ(f.btn.GetButtonStyleCode(), BS_PUSHBUTTON);
    EXPECT_EQ((UINT)f.btn.SendMessage(WM_GETDLGCODE), (UINT)(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));
    EXPECT_FALSE(f.btn.IsDefaultButton(false));
    EXPECT_TRUE(f.btn.IsDefaultButton(true));
    const ButtonRecorder::Push& p = f.PaintNow();
    EXPECT_TRUE(p.defaultButton);
    EXPECT_EQ(p.fontWeight, FW_BOLD); // bold copy of the button's font
}

TEST(ExtButton, CheckStateIsEmulated)
{
    PushFixture f(BS_AUTOCHECKBOX | BS_PUSHLIKE, _T("Toggle"));
    for (int n : {1, 2, 0}) {
        f.btn.SendMessage(BM_SETCHECK, (WPARAM)n);
        EXPECT_EQ((int)f.btn.SendMessage(BM_GETCHECK), n);
        EXPECT_EQ(f.btn.GetCheckState(), n);
    }
    // Push-like: the checked state paints as pressed.
    f.btn.SendMessage(BM_SETCHECK, 1);
    const ButtonRecorder::Push& p = f.PaintNow();
    EXPECT_TRUE(p.pushed);
    EXPECT_TRUE(p.checked);
}

TEST(ExtButton, CheckStateOfTheWindowIsTakenAtSubclassing)
{
    CommandParent parent;
    HWND hWnd = ::CreateWindow(_T("BUTTON"), _T("x"), WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, 0, 0, 80, 20,
                               parent.m_hWnd, (HMENU)7, NULL, NULL);
    ::SendMessage(hWnd, BM_SETCHECK, BST_INDETERMINATE, 0);
    CExtButton btn;
    ASSERT_TRUE(btn.SubclassWindow(hWnd));
    EXPECT_EQ(btn.GetCheckState(), 2);
    EXPECT_EQ(btn.GetButtonStyleCode(), BS_AUTO3STATE);
    btn.DestroyWindow();
}

TEST(ExtButton, MousePressMoveOutAndBackAndRelease)
{
    PushFixture f;
    CExtButton& b = f.btn;
    MoveTo(b, 30, 10);
    EXPECT_NE(b.GetStateFlags() & CExtButton::ESF_HOVER, 0);
    EXPECT_EQ(::GetCapture(), b.m_hWnd); // hover keeps the capture to see the pointer leave
    EXPECT_TRUE(f.PaintNow().hover);
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    EXPECT_EQ(b.GetStateFlags() & 0x1C, 0x1C); // hover, pressed, press in progress
    EXPECT_EQ(b.GetPressHitCode(), (int)CExtButton::HIT_MAIN);
    EXPECT_TRUE(f.PaintNow().pushed);
    // Out: neither hover nor pressed, the press goes on.
    MoveAway(b);
    EXPECT_EQ(b.GetStateFlags() & 0x0C, 0);
    EXPECT_NE(b.GetStateFlags() & CExtButton::ESF_MOUSE_PRESS, 0);
    EXPECT_FALSE(f.PaintNow().pushed);
    // Back in with the button still held (the state of the left button is read).
    SetKeyDown(VK_LBUTTON, true);
    MoveTo(b, 40, 12);
    EXPECT_EQ(b.GetStateFlags() & 0x0C, 0x0C);
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 12));
    SetKeyDown(VK_LBUTTON, false);
    EXPECT_EQ(f.parent.Count(kId), 1);
    EXPECT_EQ(b.GetStateFlags() & CExtButton::ESF_TRACKING_MASK, 0);
    EXPECT_NE(::GetCapture(), b.m_hWnd);
}

TEST(ExtButton, ReleaseOutsideOrCancelModeGivesNoClick)
{
    PushFixture f;
    CExtButton& b = f.btn;
    MoveTo(b, 30, 10);
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    MoveAway(b);
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-500, -500));
    EXPECT_EQ(f.parent.Count(kId), 0);

    MoveTo(b, 30, 10);
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    b.SendMessage(WM_CANCELMODE);
    EXPECT_EQ(b.GetStateFlags() & CExtButton::ESF_TRACKING_MASK, 0);
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    EXPECT_EQ(f.parent.Count(kId), 0);

    // Losing the capture to another window ends the press as well.
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    ::SetCapture(f.parent.m_hWnd);
    EXPECT_EQ(b.GetStateFlags() & CExtButton::ESF_TRACKING_MASK, 0);
    ::ReleaseCapture();
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    EXPECT_EQ(f.parent.Count(kId), 0);
    MoveAway(b);
}

TEST(ExtButton, KeyboardSpaceAndEnter)
{
    PushFixture f;
    CExtButton& b = f.btn;
    b.SetFocus();
    Key(b, WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(b.GetStateFlags() & 0x38, 0x38); // pressed, press in progress, Space press
    EXPECT_EQ(f.parent.Count(kId), 0);
    const ButtonRecorder::Push& p = f.PaintNow();
    EXPECT_TRUE(p.pushed);
    EXPECT_TRUE(p.focused);
    // Mouse messages are ignored during a Space press.
    MoveAway(b);
    EXPECT_NE(b.GetStateFlags() & CExtButton::ESF_SPACE_PRESS, 0);
    Key(b, WM_KEYDOWN, VK_RETURN); // Enter clicks at once
    EXPECT_EQ(f.parent.Count(kId), 1);
    Key(b, WM_KEYUP, VK_RETURN);
    EXPECT_EQ(f.parent.Count(kId), 1);
    Key(b, WM_KEYUP, VK_SPACE); // Space up clicks again
    EXPECT_EQ(f.parent.Count(kId), 2);
    EXPECT_EQ(b.GetStateFlags() & CExtButton::ESF_TRACKING_MASK, 0);
    // Disabled: the keys are eaten, nothing happens.
    b.EnableWindow(FALSE);
    Key(b, WM_KEYDOWN, VK_RETURN);
    Key(b, WM_KEYDOWN, VK_SPACE);
    Key(b, WM_KEYUP, VK_SPACE);
    EXPECT_EQ(f.parent.Count(kId), 2);
    EXPECT_FALSE(f.PaintNow().enabled);
}

TEST(ExtButton, BmClickClicksWhereverTheCursorIs)
{
    PushFixture f;
    ::SetCursorPos(2, 2);
    f.btn.SendMessage(BM_CLICK);
    EXPECT_EQ(f.parent.Count(kId), 1);
    f.btn.EnableWindow(FALSE);
    f.btn.SendMessage(BM_CLICK);
    EXPECT_EQ(f.parent.Count(kId), 1);
}

TEST(ExtButton, SetStateAndDoubleClickFlag)
{
    PushFixture f;
    f.btn.SendMessage(BM_SETSTATE, TRUE);
    EXPECT_NE(f.btn.GetMoreFlags() & 0x02, 0);
    f.btn.SendMessage(BM_SETSTATE, FALSE);
    EXPECT_EQ(f.btn.GetMoreFlags() & 0x02, 0);
    f.btn.SendMessage(BM_SETSTATE, TRUE);
    f.btn.SetFocus();
    f.parent.SetFocus(); // losing the focus clears it
    EXPECT_EQ(f.btn.GetMoreFlags() & 0x02, 0);
}

TEST(ExtButton, SplitHitTestAndDropDownPart)
{
    PushFixture f;
    CExtButton& b = f.btn;
    RECT rc;
    b.GetClientRect(&rc);
    EXPECT_EQ(b.HitTest(CPoint(rc.right - 1, 5)), (int)CExtButton::HIT_MAIN); // no split: all main
    b.SetSplitDropDown(true);
    const int w = 5 + 6; // the small down arrow plus 6
    EXPECT_EQ(b.HitTest(CPoint(rc.right - w - 1, 5)), (int)CExtButton::HIT_MAIN);
    EXPECT_EQ(b.HitTest(CPoint(rc.right - w, 5)), (int)CExtButton::HIT_DROPDOWN);
    EXPECT_EQ(b.HitTest(CPoint(rc.right, 5)), (int)CExtButton::HIT_NOWHERE);
    // Split without menu: both parts click.
    MoveTo(b, rc.right - 3, 10);
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 3, 10));
    EXPECT_EQ(b.GetPressHitCode(), (int)CExtButton::HIT_DROPDOWN);
    const ButtonRecorder::Push& p = f.PaintNow();
    EXPECT_TRUE(p.splitDropDown);
    EXPECT_TRUE(p.dropDownPushed);
    EXPECT_FALSE(p.pushed);
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.right - 3, 10));
    EXPECT_EQ(f.parent.Count(kId), 1);
    MoveAway(b);
}

TEST(ExtButton, MenuButtonSendsNoCommand)
{
    PushFixture f;
    CExtButton& b = f.btn;
    // An empty menu cannot be shown.
    b.m_menu.CreatePopupMenu();
    EXPECT_TRUE(b.HasMenu());
    EXPECT_TRUE(f.PaintNow().dropDown);
    b.SendMessage(BM_CLICK);
    afxtest::PumpFor(30);
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(30);
    EXPECT_EQ(f.parent.Count(kId), 0);
    // Split button: the main part still clicks, the drop-down part does not.
    b.SetSplitDropDown(true);
    b.DoClick(false, false);
    EXPECT_EQ(f.parent.Count(kId), 1);
    b.DoClick(false, true);
    afxtest::PumpFor(30);
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(30);
    EXPECT_EQ(f.parent.Count(kId), 1);
}

TEST(ExtButton, ForwardsMenuMessagesToTheParent)
{
    PushFixture f;
    UINT nMsg = CExtPopupMenuWnd::g_nMsgPrepareMenu;
    ASSERT_NE(nMsg, 0u);
    class Answering : public CommandParent
    {
    public:
        UINT m_nMsg = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == m_nMsg && m_nMsg != 0)
                return 77 + (LRESULT)wParam;
            return CommandParent::WindowProc(message, wParam, lParam);
        }
    } parent;
    parent.m_nMsg = nMsg;
    f.btn.SetParent(&parent);
    EXPECT_EQ(f.btn.SendMessage(nMsg, 3, 0), 80);
    f.btn.SetParent(&f.parent);
}

TEST(ExtButton, TooltipOwnControlWrapsOnlyWithLineBreak)
{
    PushFixture f;
    f.btn.m_nTipShape = 0; // the button's own tooltip control
    f.btn.SetTooltipText(_T("Startet die Messung"), true);
    CToolTipCtrl& tip = f.btn.GetToolTipCtrl();
    ASSERT_NE(tip.GetSafeHwnd(), (HWND)NULL);
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_EQ(tip.GetMaxTipWidth(), -1);
    EXPECT_TRUE(f.btn.IsTooltipActive());
    f.btn.SetTooltipText(_T("Startet\r\ndie Messung"), false);
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_EQ(tip.GetMaxTipWidth(), 250);
    EXPECT_FALSE(f.btn.IsTooltipActive());
    CString str;
    tip.GetText(str, &f.btn, 1);
    EXPECT_STREQ((LPCTSTR)str, _T("Startet\r\ndie Messung"));
}

TEST(ExtButton, TooltipSharedWindowOnlyStoresTheText)
{
    PushFixture f;
    EXPECT_EQ(f.btn.m_nTipShape, 4);
    f.btn.SetTooltipText(_T("Hilfe"), true);
    EXPECT_EQ(f.btn.GetToolTipCtrl().GetSafeHwnd(), (HWND)NULL);
    EXPECT_STREQ((LPCTSTR)f.btn.GetTooltipText(), _T("Hilfe"));
    EXPECT_TRUE(f.btn.IsTooltipActive());
    f.btn.SetTooltipText(NULL, false);
    EXPECT_TRUE(f.btn.GetTooltipText().IsEmpty());
    EXPECT_FALSE(f.btn.IsTooltipActive());
}

TEST(ExtButton, PaintRecordCarriesStateStyleAndColours)
{
    PushFixture f(BS_PUSHBUTTON | BS_RIGHT | BS_BOTTOM | BS_MULTILINE, _T("Text"));
    CExtButton& b = f.btn;
    b.m_clrTextNormal = RGB(1, 2, 3);
    b.m_clrTextHover = RGB(4, 5, 6);
    b.m_clrBackground = RGB(7, 8, 9);
    const ButtonRecorder::Push& p = f.PaintNow();
    EXPECT_EQ(p.source, (CObject*)&b);
    EXPECT_EQ(p.text, "Text");
    EXPECT_EQ(p.textAlign, 2 | 16);
    EXPECT_TRUE(p.multiLine);
    EXPECT_EQ(p.iconAlign, 8); // automatic: text present
    EXPECT_EQ(p.faceMargins.left, 3);
    EXPECT_EQ(p.focusMode, 0);
    EXPECT_TRUE(p.drawBorder);
    EXPECT_FALSE(p.flat);
    EXPECT_FALSE(p.defaultButton);
    EXPECT_EQ(p.fontWeight, FW_NORMAL);
    EXPECT_EQ(p.textColorNormal, RGB(1, 2, 3));
    EXPECT_EQ(p.textColorHover, RGB(4, 5, 6));
    EXPECT_EQ(p.backgroundColor, RGB(7, 8, 9));
    EXPECT_EQ(p.textColorDisabled, (COLORREF)-1);
    RECT rc;
    b.GetClientRect(&rc);
    EXPECT_TRUE(::EqualRect(&p.rect, &rc));
    b.SetFlat(true);
    EXPECT_TRUE(b.IsFlat());
    b.SetDrawBorder(false);
    const ButtonRecorder::Push& q = f.PaintNow();
    EXPECT_TRUE(q.flat);
    EXPECT_FALSE(q.drawBorder);
}

TEST(ExtButton, IconOnlyButtonAndSetIcon)
{
    PushFixture f(BS_PUSHBUTTON | BS_ICON, _T("Hidden"));
    CExtButton& b = f.btn;
    EXPECT_EQ(b.m_nFocusMode, 1);
    CString str;
    b.GetButtonText(str);
    EXPECT_STREQ((LPCTSTR)str, _T("Hidden")); // no icon yet: the text shows
    HICON hIcon = (HICON)::CopyImage(::LoadIcon(NULL, IDI_INFORMATION), IMAGE_ICON, 16, 16, 0);
    ASSERT_NE(hIcon, (HICON)NULL);
    b.SetIcon(hIcon);
    EXPECT_FALSE(b.m_icon.IsEmpty());
    b.GetButtonText(str);
    EXPECT_TRUE(str.IsEmpty());
    EXPECT_EQ(b.GetIconAlignment(), 9);
    const ButtonRecorder::Push& p = f.PaintNow();
    EXPECT_TRUE(p.hasIcon);
    EXPECT_EQ(p.focusMode, 1);
    b.SetIcon(NULL);
    EXPECT_TRUE(b.m_icon.IsEmpty());
}

TEST(ExtButton, PrintAndPrintClientPaintLikePaint)
{
    PushFixture f;
    f.rec().ClearAll();
    PrintTarget t(120, 30);
    t.Print(f.btn.m_hWnd, WM_PRINTCLIENT);
    EXPECT_EQ(f.rec().Count("PaintPushButton"), 1);
    t.Print(f.btn.m_hWnd, WM_PRINT, PRF_CLIENT);
    EXPECT_EQ(f.rec().Count("PaintPushButton"), 2);
    EXPECT_EQ((int)f.btn.SendMessage(WM_ERASEBKGND, (WPARAM)t.hDC), TRUE);
}

TEST(ExtButton, BaseThemePixelsOnScreenAndInPrint)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    CommandParent parent;
    CExtButton btn;
    ASSERT_TRUE(btn.Create(_T(""), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, kId));
    btn.m_clrBackground = RGB(0, 128, 255);
    PrintTarget t(80, 30);
    t.Print(btn.m_hWnd, WM_PRINTCLIENT);
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    // Raised frame: light top-left, shadow bottom-right, the face inside.
    EXPECT_EQ(t.At(0, 0), pPM->GetColor(1006));
    EXPECT_EQ(t.At(79, 29), pPM->GetColor(1009));
    EXPECT_EQ(t.At(40, 15), RGB(0, 128, 255));
    PrintTarget t2(80, 30);
    t2.Print(btn.m_hWnd, WM_PRINT, PRF_CLIENT);
    for (int y = 0; y < 30; y += 3)
        for (int x = 0; x < 80; x += 3)
            ASSERT_EQ(t.At(x, y), t2.At(x, y)) << x << "," << y;
}

TEST(ExtButton, MnemonicKeyTests)
{
    PushFixture f(BS_PUSHBUTTON, _T("&Weiter"));
    CExtButton& b = f.btn;
    EXPECT_TRUE(b.IsMnemonicKey('W', true));
    EXPECT_FALSE(b.IsMnemonicKey('E', true));
    SetKeyDown(VK_SHIFT, true);
    EXPECT_FALSE(b.IsMnemonicKey('W', true));
    SetKeyDown(VK_SHIFT, false);
    SetKeyDown(VK_CONTROL, true);
    EXPECT_FALSE(b.IsMnemonicKey('W', true));
    SetKeyDown(VK_CONTROL, false);
    b.ShowWindow(SW_HIDE);
    EXPECT_FALSE(b.IsMnemonicKey('W', true));
    EXPECT_TRUE(b.IsMnemonicKey('W', false));
    b.ShowWindow(SW_SHOW);
    f.parent.EnableWindow(FALSE); // a disabled parent blocks it
    EXPECT_FALSE(b.IsMnemonicKey('W', true));
    f.parent.EnableWindow(TRUE);
    b.m_nMnemonicFlags &= ~CExtButton::EMF_ACTIVE;
    EXPECT_FALSE(b.IsMnemonicKey('W', false));
    b.m_nMnemonicFlags |= CExtButton::EMF_ACTIVE;
    // Key up of the mnemonic clicks the button.
    Key(b, WM_SYSKEYUP, 'W');
    EXPECT_EQ(f.parent.Count(kId), 1);
    EXPECT_EQ(b.GetStateFlags() & CExtButton::ESF_PRESSED, 0);
}

namespace {

// Subclasses a push button with the given text into btn while the key vk is held down.
bool SubclassWithKeyHeld(CommandParent& parent, LPCTSTR lpszText, WORD vk, CExtButton& btn)
{
    HWND hWnd = ::CreateWindow(_T("BUTTON"), lpszText, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 80, 20,
                               parent.m_hWnd, (HMENU)kId, NULL, NULL);
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    ::SendInput(1, &in, sizeof(in));
    afxtest::PumpFor(20);
    const bool bOk = btn.SubclassWindow(hWnd) != FALSE;
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
    afxtest::PumpFor(20);
    return bOk;
}

} // namespace

TEST(ExtButton, MnemonicHeldWhileSubclassingIsSwallowedOnce)
{
    RecorderScope theme;
    CommandParent parent;
    CExtButton btn;
    ASSERT_TRUE(SubclassWithKeyHeld(parent, _T("&Los"), 'L', btn));
    EXPECT_NE(btn.m_nMnemonicFlags & CExtButton::EMF_HELD_AT_SUBCLASS, 0);
    Key(btn, WM_KEYUP, 'L');
    EXPECT_EQ(parent.Count(kId), 0);
    EXPECT_EQ(btn.m_nMnemonicFlags & CExtButton::EMF_HELD_AT_SUBCLASS, 0);
    Key(btn, WM_KEYUP, 'L');
    EXPECT_EQ(parent.Count(kId), 1);
    btn.DestroyWindow();
}

// The held key is the mnemonic character mapped as a virtual key to its
// character (MapVirtualKey type 2): a letter is its own key, while '-' is the
// code of Insert, which has no character, so no key counts as held for it.
TEST(ExtButton, MnemonicKeyHeldAtSubclassingIsTheCharacterMappedAsAKey)
{
    struct Case
    {
        LPCTSTR lpszText;
        WORD vkHeld;
        bool bHeld;
    };
    const Case cases[] = {{_T("&Los"), 'L', true}, {_T("&-Taste"), VK_OEM_MINUS, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszText);
        RecorderScope theme;
        CommandParent parent;
        CExtButton btn;
        ASSERT_TRUE(SubclassWithKeyHeld(parent, c.lpszText, c.vkHeld, btn));
        EXPECT_EQ((btn.m_nMnemonicFlags & CExtButton::EMF_HELD_AT_SUBCLASS) != 0, c.bHeld);
        btn.DestroyWindow();
    }
}

TEST(ExtButton, SelectionModeAdoptsTheChosenCommand)
{
    PushFixture f;
    CExtButton& b = f.btn;
    b.SetMenuSelectionMode(true);
    EXPECT_TRUE(b.GetMenuSelectionMode());
    b.SetAdoptSelectedCommand(true);
    EXPECT_TRUE(b.GetAdoptSelectedCommand());
    EXPECT_NE(b.GetStateFlags() & CExtButton::ESF_SELECTION_MODE, 0);
}

namespace {

// Opens the protected steps of the button to the tests.
class ExposedButton : public CExtButton
{
public:
    using CExtButton::ApplySelectedCommand;
};

// A theme that animates every event of the buttons.
class AnimatingRecorder : public ButtonRecorder
{
public:
    const CExtAnimationParameters* GetAnimationParameters(int, CObject*, const void*, LPARAM) const override
    {
        return &g_DefAnimationParameters5;
    }
};

} // namespace

TEST(ExtButton, ChosenCommandBecomesTheButtonsCommand)
{
    RecorderScope theme;
    CommandParent parent;
    ExposedButton btn;
    ASSERT_TRUE(btn.Create(_T("Auswahl"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 120, 40), &parent, kId));
    CString strProfile;
    strProfile.Format(_T("ButtonTests%lu"), ::GetCurrentProcessId());
    ASSERT_TRUE(g_CmdManager->SetupProfile(strProfile, parent.m_hWnd));
    CExtCmdItem* pItem = g_CmdManager->AllocateCommand(strProfile, 4711);
    ASSERT_NE(pItem, nullptr);
    pItem->m_sMenuText = _T("Messung &starten");
    pItem->m_sToolbarText = _T("Start");
    CExtCmdItem* pItem2 = g_CmdManager->AllocateCommand(strProfile, 4712);
    ASSERT_NE(pItem2, nullptr);
    pItem2->m_sMenuText = _T("Stopp");
    // Without adoption only the id changes and the command goes to the parent.
    btn.ApplySelectedCommand(4711);
    EXPECT_EQ(btn.GetDlgCtrlID(), 4711);
    EXPECT_EQ(parent.Count(4711, 0), 1);
    CString str;
    btn.GetWindowText(str);
    EXPECT_STREQ((LPCTSTR)str, _T("Auswahl"));
    // With adoption: the tool-bar text, else the menu text.
    btn.SetAdoptSelectedCommand(true);
    btn.ApplySelectedCommand(4711);
    btn.GetWindowText(str);
    EXPECT_STREQ((LPCTSTR)str, _T("Start"));
    btn.ApplySelectedCommand(4712);
    btn.GetWindowText(str);
    EXPECT_STREQ((LPCTSTR)str, _T("Stopp"));
    EXPECT_EQ(btn.GetDlgCtrlID(), 4712);
    EXPECT_TRUE(btn.m_icon.IsEmpty());
    btn.DestroyWindow();
    g_CmdManager->RemoveProfile(strProfile, true);
}

TEST(ExtButton, ClickOpensTheDropDownMenuInsteadOfACommand)
{
    PushFixture f;
    CExtButton& b = f.btn;
    // The attached menu holds the drop-down as its first popup.
    ASSERT_TRUE(b.m_menu.LoadMenu(IDR_BTN_MENU));
    b.SendMessage(BM_CLICK);
    // Read at once: a window of another program on the display may end the menu.
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(::GetFocus(), b.m_hWnd);
    afxtest::PumpFor(30);
    EXPECT_EQ(f.parent.Count(kId), 0);
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(50);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(f.parent.Count(kId), 0);
}

TEST(ExtButton, StateChangesAreAnimatedWhenTheThemeAsks)
{
    lbltest::ThemeScope<AnimatingRecorder> theme;
    CommandParent parent;
    CExtButton btn;
    ASSERT_TRUE(
        btn.Create(_T("Animiert"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 140, 50), &parent, kId));
    afxtest::PumpFor(30);
    EXPECT_EQ(btn.GetClientTimerId(&btn), 0u);
    MoveTo(btn, 30, 10);
    // Hover began: the two looks are captured and the steps run on a timer.
    EXPECT_FALSE(btn.GetAnimationFrame(false).IsEmpty());
    EXPECT_FALSE(btn.GetAnimationFrame(true).IsEmpty());
    EXPECT_NE(btn.GetClientTimerId(&btn), 0u);
    EXPECT_FALSE(btn.IsAnimationLocked());
    afxtest::PumpUntil([&] { return btn.GetClientTimerId(&btn) == 0; }, 3000);
    EXPECT_EQ(btn.GetClientTimerId(&btn), 0u);
    // Disabled animation: nothing is captured.
    btn.EnableAnimation(false);
    btn.GetAnimationFrame(false).Empty();
    btn.GetAnimationFrame(true).Empty();
    MoveAway(btn);
    EXPECT_TRUE(btn.GetAnimationFrame(true).IsEmpty());
    EXPECT_EQ(btn.GetClientTimerId(&btn), 0u);
}

namespace {

template <class T>
class CHighContrastTheme : public T
{
public:
    bool IsHighContrast() const override { return true; }
};

} // namespace

// The skinned Office looks fade buttons and scroll bars with the button set
// (7 steps, 40 ms) and nothing else; in high contrast nothing fades.
TEST(ExtButton, SkinnedOfficeLooksFadeButtonsAndScrollBars)
{
    CRuntimeClass* pPrevClass = g_PaintManager.IsInstalled() ? g_PaintManager->GetRuntimeClass() : NULL;
    CExtButton btn;
    CExtScrollBar bar;
    CWnd plain;
    for (const char* lpszClass : {"CExtPaintManagerOffice2007_R1", "CExtPaintManagerOffice2007_R2_Obsidian",
                                  "CExtPaintManagerOffice2007_Silver", "CExtPaintManagerOffice2010_R1",
                                  "CExtPaintManagerOffice2010_R2_Black"}) {
        SCOPED_TRACE(lpszClass);
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(CRuntimeClass::FromName(lpszClass)));
        for (CObject* pObject : {(CObject*)&btn, (CObject*)&bar}) {
            const CExtAnimationParameters* p = g_PaintManager->GetAnimationParameters(0, pObject, pObject, 0);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetStepCount(), 7);
            EXPECT_EQ(p->GetStepTime(), 40);
        }
        EXPECT_EQ(btn.GetAnimationParameters(0)->GetStepCount(), 7);
        EXPECT_EQ(bar.GetAnimationParameters(0)->GetStepCount(), 7);
        EXPECT_EQ(g_PaintManager->GetAnimationParameters(0, &plain, &plain, 0)->GetStepCount(), 0);
        EXPECT_EQ(g_PaintManager->GetAnimationParameters(0, NULL, NULL, 0)->GetStepCount(), 0);
    }
    g_PaintManager.InstallPaintManager(new CHighContrastTheme<CExtPaintManagerOffice2007_R2_LunaBlue>);
    EXPECT_EQ(g_PaintManager->GetAnimationParameters(0, &btn, &btn, 0)->GetStepCount(), 0);
    EXPECT_EQ(g_PaintManager->GetAnimationParameters(0, &bar, &bar, 0)->GetStepCount(), 0);
    // The earlier looks never fade a button.
    g_PaintManager.InstallPaintManager(new CExtPaintManagerOffice2003);
    EXPECT_EQ(g_PaintManager->GetAnimationParameters(0, &btn, &btn, 0)->GetStepCount(), 0);
    g_PaintManager.InstallPaintManager(pPrevClass != NULL ? (CExtPaintManager*)pPrevClass->CreateObject()
                                                          : new CExtPaintManager);
}

// A real hover over a button in an Office 2007 look starts the fade timer.
TEST(ExtButton, HoverFadesInTheOffice2007Look)
{
    lbltest::ThemeScope<CExtPaintManagerOffice2007_R2_LunaBlue> theme;
    CommandParent parent;
    CExtButton btn;
    ASSERT_TRUE(btn.Create(_T("Blende"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 140, 50), &parent, kId));
    afxtest::PumpFor(30);
    EXPECT_EQ(btn.GetClientTimerId(&btn), 0u);
    MoveTo(btn, 30, 10);
    EXPECT_FALSE(btn.GetAnimationFrame(true).IsEmpty());
    EXPECT_NE(btn.GetClientTimerId(&btn), 0u);
    afxtest::PumpUntil([&] { return btn.GetClientTimerId(&btn) == 0; }, 3000);
    EXPECT_EQ(btn.GetClientTimerId(&btn), 0u);
    MoveAway(btn);
}

TEST(ExtButtonPainter, PushButtonDisabledDropsFocusAndHover)
{
    CExtPaintManager pm;
    PrintTarget t(100, 30);
    CDC* pDC = CDC::FromHandle(t.hDC);
    CExtPaintManager::PushButtonPaintData_t d(NULL, true, CRect(0, 0, 100, 30), _T("Text"), NULL, false, true, false,
                                              true, false, true, true, false, 9, NULL, true);
    pm.PaintPushButton(*pDC, d);
    EXPECT_FALSE(d.focused);
    EXPECT_FALSE(d.hover);
    EXPECT_FALSE(d.indeterminate);
    // A plain drop-down button: one face over the whole rectangle, the arrow
    // centred in the last 11 pixels in colour 1009 (disabled).
    const COLORREF clrArrow = pm.GetColor(1009);
    int nArrow = t.Count(clrArrow, CRect(89, 12, 99, 18));
    EXPECT_GE(nArrow, 9);                       // the 5 x 3 glyph
    EXPECT_EQ(t.At(80, 15), pm.GetColor(1000)); // the face runs under the drop-down part
}

namespace {

// The first and last column of dark (text) pixels in rows 5 to 24, -1 when none.
std::pair<int, int> DarkColumns(const PrintTarget& t, int xFrom, int xTo)
{
    int nFirst = -1, nLast = -1;
    for (int x = xFrom; x < xTo; x++)
        for (int y = 5; y < 25; y++) {
            const COLORREF c = t.At(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) {
                if (nFirst < 0)
                    nFirst = x;
                nLast = x;
                break;
            }
        }
    return {nFirst, nLast};
}

} // namespace

// A text wider than the button is aligned like any other: centred it
// overhangs both edges by half the excess, right-aligned it ends at the right
// margin and starts before the left one.
TEST(ExtButtonPainter, TextWiderThanTheButtonIsAlignedAsMeasured)
{
    lbltest::ThemeScope<CExtPaintManager> theme;
    CExtPaintManager& pm = *g_PaintManager.GetPaintManager();
    const LPCTSTR pszLong = _T("CSV-Datei in Zwischenablage kopieren");
    // The text's first and last dark columns in a button at x 100 to 200.
    auto paint = [&](LPCTSTR pszText, int nAlign) {
        PrintTarget t(300, 30, RGB(255, 255, 255));
        CExtPaintManager::PushButtonPaintData_t d(NULL, true, CRect(100, 0, 200, 30), pszText, NULL, false, false,
                                                  false, false, true, true, false, false, nAlign);
        pm.PaintPushButton(*CDC::FromHandle(t.hDC), d);
        // Left of, inside and right of the button's frame.
        const auto a = DarkColumns(t, 0, 99), b = DarkColumns(t, 103, 197), c = DarkColumns(t, 201, 300);
        const int nFirst = a.first >= 0 ? a.first : b.first >= 0 ? b.first : c.first;
        const int nLast = c.second >= 0 ? c.second : b.second >= 0 ? b.second : a.second;
        return std::make_pair(nFirst, nLast);
    };
    const auto left = paint(pszLong, 0 | 8), centre = paint(pszLong, 1 | 8), right = paint(pszLong, 2 | 8);
    const int nMargin = left.first;
    ASSERT_GT(nMargin, 100);
    // Centred: part of the excess before the left margin; right-aligned: further left still.
    EXPECT_LT(centre.first, nMargin - 20);
    EXPECT_LT(right.first, centre.first);
    // A text that fits stays centred.
    EXPECT_GT(paint(_T("OK"), 1 | 8).first, nMargin + 20);
}

TEST(ExtButtonPainter, CheckBoxPlacesTheBoxByAlignment)
{
    CExtPaintManager pm;
    PrintTarget t(120, 40);
    CDC* pDC = CDC::FromHandle(t.hDC);
    struct Case
    {
        int align;
        bool right;
        RECT box;
    };
    const Case cases[] = {
        {0 | 8, false, {0, 13, 13, 26}},   // centred: (40 - 13) / 2
        {0 | 4, false, {0, 1, 13, 14}},    // top: one pixel down
        {0 | 16, false, {0, 25, 13, 38}},  // bottom: 2 pixels above the bottom
        {2 | 8, true, {107, 13, 120, 26}}, // box at the right edge
    };
    for (const Case& c : cases) {
        CExtPaintManager::CheckRadioPaintData_t d(NULL, 9, c.right, false, CRect(0, 0, 120, 40), _T("Wahl"), true,
                                                  false, false, true, c.align);
        pm.PaintCheckButton(*pDC, d);
        EXPECT_TRUE(::EqualRect(&d.boxRect, &c.box)) << c.align << ": " << d.boxRect.left << "," << d.boxRect.top << ","
                                                     << d.boxRect.right << "," << d.boxRect.bottom;
        EXPECT_FALSE(d.hover);   // disabled: no hover
        EXPECT_FALSE(d.focused); // and no focus
    }
}

namespace {

// A real click of the left mouse button at the centre of the window.
void RealClick(HWND h)
{
    RECT rc;
    ::GetWindowRect(h, &rc);
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::SetForegroundWindow(::GetAncestor(h, GA_ROOT));
    ::SetCursorPos(pt.x, pt.y);
    // The display moves the pointer asynchronously: click once it is there.
    afxtest::PumpUntil(
        [pt, h] {
            POINT ptNow = {};
            return ::GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y && ::WindowFromPoint(pt) == h
                   && ::GetForegroundWindow() == ::GetAncestor(h, GA_ROOT);
        },
        1000);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
    afxtest::PumpFor(300);
}

} // namespace

TEST(ExtButton, RealMouseClickNotifiesOnce)
{
    RecorderScope theme;
    CommandParent parent;
    CExtButton push;
    CExtCheckBox check;
    ASSERT_TRUE(push.Create(_T("Ja"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 120, 50), &parent, 11));
    ASSERT_TRUE(check.Create(_T("Nicht mehr fragen"), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(20, 70, 200, 90),
                             &parent, 12));
    parent.Activate();
    RealClick(push.m_hWnd);
    EXPECT_EQ(parent.Count(11), 1);
    RealClick(check.m_hWnd);
    EXPECT_EQ(parent.Count(12), 1);
    EXPECT_EQ(check.GetCheckState(), 1);
    afxtest::PumpFor((int)::GetDoubleClickTime() + 200); // no double click
    RealClick(check.m_hWnd);
    EXPECT_EQ(parent.Count(12), 2);
    EXPECT_EQ(check.GetCheckState(), 0);
    ::SetCursorPos(2, 2);
}

TEST(ExtButton, CheckStyleWithoutIconPaintsAGeneratedMark)
{
    PushFixture f(BS_AUTOCHECKBOX, _T("Wahl"));
    CExtButton& b = f.btn;
    // Unchecked: an empty placeholder keeps the place of the mark.
    const ButtonRecorder::Push& p0 = f.PaintNow();
    EXPECT_TRUE(p0.hasIcon);
    EXPECT_TRUE(p0.flat);
    EXPECT_FALSE(p0.pushed);
    EXPECT_FALSE(b.m_icon.IsEmpty());
    // Checked: the mark is drawn as the icon (not a pressed face) and removed afterwards.
    b.SendMessage(BM_SETCHECK, 1);
    const ButtonRecorder::Push p1 = f.PaintNow();
    EXPECT_TRUE(p1.hasIcon);
    EXPECT_TRUE(p1.checked);
    EXPECT_FALSE(p1.pushed);
    EXPECT_TRUE(b.m_icon.IsEmpty());
    // A real icon: checked shows as pressed.
    b.SetIcon((HICON)::CopyImage(::LoadIcon(NULL, IDI_INFORMATION), IMAGE_ICON, 16, 16, 0));
    const ButtonRecorder::Push& p2 = f.PaintNow();
    EXPECT_TRUE(p2.pushed);
    EXPECT_FALSE(b.m_icon.IsEmpty());
}

namespace {

// A parent that counts the popup-menu notifications its buttons pass on.
class MenuNotifyParent : public CommandParent
{
public:
    int m_nPopupNext = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupMenuWnd::g_nMsgPopupNext)
            ++m_nPopupNext;
        return CommandParent::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(ExtButton, PointerMessagesOnlyFromTheOwnThread)
{
    RecorderScope theme;
    MenuNotifyParent parent;
    CExtButton push;
    ASSERT_TRUE(push.Create(_T("Menü"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 120, 50), &parent, 21));
    HWND h = push.m_hWnd;
    // Sent by this thread: passed on to the parent.
    ::SendMessage(h, CExtPopupMenuWnd::g_nMsgPopupNext, 0, 0);
    EXPECT_EQ(parent.m_nPopupNext, 1);
    // Posted, or sent from another thread (as another process would): neither passed on nor
    // used as a pointer (the bogus pointer would crash).
    ::PostMessage(h, CExtPopupMenuWnd::g_nMsgPopupNext, 0, 0);
    MSG msg;
    while (::PeekMessage(&msg, h, CExtPopupMenuWnd::g_nMsgPopupNext, CExtPopupMenuWnd::g_nMsgPopupNext, PM_NOREMOVE))
        ASSERT_TRUE(AfxPumpMessage());
    std::atomic<LRESULT> lPut(-1), lNext(-1);
    std::thread other([&] {
        lPut = ::SendMessage(h, CExtButton::GetMsgPutToPopupMenu(), (WPARAM)0x1234, 0);
        lNext = ::SendMessage(h, CExtPopupMenuWnd::g_nMsgPopupNext, (WPARAM)0x1234, 0);
    });
    while (lNext == -1)
        afxtest::PumpFor(10);
    other.join();
    EXPECT_EQ(lPut, 0);
    EXPECT_EQ(parent.m_nPopupNext, 1);
}

// The underline of the "&" letter stands under that letter as the button draws
// it, in the dialog font and in the bold face of a default button.
template <class PM>
void ExpectButtonUnderlinesUnderTheirLetters(DWORD dwType)
{
    lbltest::ThemeScope<PM> theme;
    CommandParent parent;
    CExtButton btn;
    ASSERT_TRUE(btn.Create(_T(""), WS_CHILD | WS_VISIBLE | dwType | BS_LEFT, CRect(10, 10, 210, 34), &parent, kId));
    CFont font;
    font.CreatePointFont(80, _T("Tahoma"));
    btn.SetFont(&font);
    for (const std::string& caption : mnemonictest::Captions()) {
        mnemonictest::Mnemonic m =
            mnemonictest::FindMnemonic(caption, 200, 24, [&](const std::string& text, afxtest::DibCanvas& c) {
                btn.SetWindowText(text.c_str());
                c.Print(btn.m_hWnd);
            });
        EXPECT_TRUE(mnemonictest::UnderTheLetter(m)) << mnemonictest::Describe(caption, m);
    }
}

TEST(ExtButton, MnemonicUnderlineStandsUnderItsLetter)
{
    ExpectButtonUnderlinesUnderTheirLetters<CExtPaintManager>(BS_PUSHBUTTON);
    ExpectButtonUnderlinesUnderTheirLetters<CExtPaintManagerOffice2007_R2_LunaBlue>(BS_PUSHBUTTON);
    ExpectButtonUnderlinesUnderTheirLetters<CExtPaintManagerOffice2007_R2_LunaBlue>(BS_DEFPUSHBUTTON);
}

namespace {

// A theme that supplies the font of the buttons it is asked for and counts
// their finished paint passes.
class FontSupplier : public ButtonRecorder
{
public:
    HFONT m_hSupplied = NULL, m_hAsked = NULL;
    CObject* m_pAskedBy = NULL;
    std::vector<CObject*> m_passesDone;
    bool QueryControlFont(HFONT& hFont, CObject* pControl, LPARAM) override
    {
        m_hAsked = hFont;
        m_pAskedBy = pControl;
        if (m_hSupplied == NULL)
            return false;
        hFont = m_hSupplied;
        return true;
    }
    void OnPaintPassDone(CObject* pObject, LPARAM) override { m_passesDone.push_back(pObject); }
};

} // namespace

// Push buttons, check boxes and radio buttons ask the theme for their font
// with the font they carry: a supplied font is painted with (and stays the
// theme's), else the control's own copy. Each painted window tells the theme
// that its paint pass is done.
TEST(ExtButton, TheThemeMaySupplyTheFontAndHearsEachPaintPass)
{
    struct Case
    {
        const char* name;
        DWORD style;
        bool box;
    };
    static const Case cases[] = {
        {"push button", BS_PUSHBUTTON, false},
        {"check box", BS_AUTOCHECKBOX, true},
        {"radio button", BS_AUTORADIOBUTTON, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lbltest::ThemeScope<FontSupplier> theme;
        FontSupplier& pm = *theme.pPM;
        CommandParent parent;
        CExtButton push;
        CExtCheckBox check;
        CExtRadioButton radio;
        CExtButton& btn = c.style == BS_AUTOCHECKBOX ? check : c.style == BS_AUTORADIOBUTTON ? radio : push;
        ASSERT_TRUE(btn.Create(_T("Text"), WS_CHILD | WS_VISIBLE | c.style, CRect(20, 20, 140, 50), &parent, kId));
        HFONT hOwn = (HFONT)::GetStockObject(ANSI_VAR_FONT);
        btn.SendMessage(WM_SETFONT, (WPARAM)hOwn, FALSE);
        afxtest::PumpFor(30);
        auto painted = [&]() -> HFONT {
            if (c.box)
                return pm.boxes.empty() ? NULL : pm.boxes.back().font;
            return pm.pushes.empty() ? NULL : pm.pushes.back().font;
        };

        pm.ClearAll();
        pm.m_passesDone.clear();
        Repaint(btn);
        EXPECT_EQ(pm.m_hAsked, hOwn);
        EXPECT_EQ(pm.m_pAskedBy, &btn);
        // Not supplied: a copy of the control's own font.
        ASSERT_TRUE(painted() != NULL);
        EXPECT_NE(painted(), hOwn);
        EXPECT_EQ(std::count(pm.m_passesDone.begin(), pm.m_passesDone.end(), &btn), 1);

        LOGFONT lf = {};
        lf.lfHeight = -17;
        lstrcpy(lf.lfFaceName, _T("Arial"));
        pm.m_hSupplied = ::CreateFontIndirect(&lf);
        pm.ClearAll();
        Repaint(btn);
        EXPECT_EQ(painted(), pm.m_hSupplied);
        // The supplied font is still there after the paint.
        EXPECT_EQ(::GetObject(pm.m_hSupplied, sizeof(lf), &lf), (int)sizeof(lf));
        btn.DestroyWindow();
        ::DeleteObject(pm.m_hSupplied);
    }
}
