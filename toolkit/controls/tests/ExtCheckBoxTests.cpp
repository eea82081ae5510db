// The themed check box and radio button: the click rule, the visual state
// code, radio groups with their tab stops and arrow keys, and painting.
#include <gtest/gtest.h>

#include "ExtButtonsRes.h"
#include "ExtButtonsTestUtil.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/windows/ExtResizable.h"

using namespace btntest;

namespace {

// The demo dialog (a toolkit dialog) with every button control subclassed by the toolkit.
class DemoDialog : public CExtResizableDialog
{
public:
    // The WM_COMMAND notifications of the controls.
    afxtest::MessageRecorder m_rec;
    CExtCheckBox m_autoCheck, m_auto3, m_check, m_disabledCheck, m_pushLike;
    CExtRadioButton m_radio[4], m_radioLike;
    CExtButton m_ok, m_cancel, m_menu, m_end, m_disabled;
    bool Open()
    {
        if (!Create(IDD_BTN_DEMO, NULL))
            return false;
        m_autoCheck.SubclassDlgItem(IDC_BTN_AUTOCHECK, this);
        m_auto3.SubclassDlgItem(IDC_BTN_AUTO3STATE, this);
        m_check.SubclassDlgItem(IDC_BTN_CHECK, this);
        m_disabledCheck.SubclassDlgItem(IDC_BTN_DISABLEDCHECK, this);
        m_pushLike.SubclassDlgItem(IDC_BTN_PUSHLIKE, this);
        for (int i = 0; i < 4; i++)
            m_radio[i].SubclassDlgItem(IDC_BTN_RADIO1 + i, this);
        m_radioLike.SubclassDlgItem(IDC_BTN_RADIOLIKE, this);
        m_ok.SubclassDlgItem(IDC_BTN_OK, this);
        m_cancel.SubclassDlgItem(IDC_BTN_CANCEL, this);
        m_menu.SubclassDlgItem(IDC_BTN_MENU, this);
        m_end.SubclassDlgItem(IDC_BTN_END, this);
        m_disabled.SubclassDlgItem(IDC_BTN_DISABLED, this);
        SetWindowPos(NULL, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        afxtest::PumpFor(30);
        return true;
    }
    ~DemoDialog() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }
    int Count(UINT id) const { return CountCommands(m_rec, id); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            m_rec.Record(message, wParam, lParam);
        return CExtResizableDialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override {}
    void OnCancel() override {}
    int Checks() const
    {
        int n = 0;
        for (int i = 0; i < 4; i++)
            n = n * 10 + m_radio[i].GetCheckState();
        return n;
    }
};

struct DemoFixture
{
    RecorderScope theme;
    DemoDialog dlg;
    DemoFixture() { EXPECT_TRUE(dlg.Open()); }
    ButtonRecorder& rec() { return *theme.pPM; }
    const ButtonRecorder::Box* PaintBox(CWnd& wnd)
    {
        rec().ClearAll();
        Repaint(wnd);
        return rec().boxes.empty() ? NULL : &rec().boxes.back();
    }
};

} // namespace

TEST(ExtCheckBox, ClickRulePerStyle)
{
    DemoFixture f;
    // Auto 3-state cycles 0 -> 1 -> 2 -> 0, each click notifies.
    for (int expected : {1, 2, 0}) {
        f.dlg.m_auto3.SendMessage(BM_CLICK);
        EXPECT_EQ(f.dlg.m_auto3.GetCheckState(), expected);
    }
    EXPECT_EQ(f.dlg.Count(IDC_BTN_AUTO3STATE), 3);
    // Auto two-state toggles.
    f.dlg.m_autoCheck.SendMessage(BM_CLICK);
    EXPECT_EQ(f.dlg.m_autoCheck.GetCheckState(), 1);
    f.dlg.m_autoCheck.SendMessage(BM_CLICK);
    EXPECT_EQ(f.dlg.m_autoCheck.GetCheckState(), 0);
    // Non-auto: the owner decides, the box only notifies.
    f.dlg.m_check.SendMessage(BM_CLICK);
    EXPECT_EQ(f.dlg.m_check.GetCheckState(), 0);
    EXPECT_EQ(f.dlg.Count(IDC_BTN_CHECK), 1);
    // The dialog's own check calls reach the emulated state.
    f.dlg.CheckDlgButton(IDC_BTN_CHECK, BST_CHECKED);
    EXPECT_EQ(f.dlg.IsDlgButtonChecked(IDC_BTN_CHECK), (UINT)BST_CHECKED);
}

// Without a parent window an auto box and an auto radio button still change
// their state; only the notification has nobody to go to.
TEST(ExtCheckBox, ClickWithoutAParentStillChangesTheState)
{
    CExtCheckBox box;
    ASSERT_TRUE(box.Create(_T("Box"), WS_POPUP | BS_AUTOCHECKBOX, CRect(10, 10, 110, 30), NULL, 0));
    CExtRadioButton radio;
    ASSERT_TRUE(radio.Create(_T("Radio"), WS_POPUP | BS_AUTORADIOBUTTON, CRect(10, 40, 110, 60), NULL, 0));
    ASSERT_TRUE(::GetParent(box.m_hWnd) == NULL);
    box.DoClick(false, false);
    EXPECT_EQ(box.GetCheckState(), 1);
    radio.DoClick(false, false);
    EXPECT_EQ(radio.GetCheckState(), 1);
    box.DestroyWindow();
    radio.DestroyWindow();
}

TEST(ExtCheckBox, MouseClickOnANonAutoBoxOnlyNotifies)
{
    DemoFixture f;
    CExtCheckBox& b = f.dlg.m_check;
    MoveTo(b, 5, 5);
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(f.dlg.Count(IDC_BTN_CHECK), 1);
    EXPECT_EQ(b.GetCheckState(), 0);
    MoveAway(b);
}

TEST(ExtCheckBox, VisualStateCodeTable)
{
    DemoFixture f;
    CExtCheckBox& b = f.dlg.m_auto3;
    struct Case
    {
        int check;
        BYTE flags; // state flag bits 2-5
        bool enabled;
        int code;
    };
    const BYTE H = CExtButton::ESF_HOVER, P = CExtButton::ESF_MOUSE_PRESS, S = CExtButton::ESF_SPACE_PRESS;
    const Case cases[] = {
        {0, 0, true, 0},
        {1, 0, true, 1},
        {2, 0, true, 2},
        {1, H, true, 7},
        {1, (BYTE)(H | P), true, 4},
        {0, P, true, 6},
        {0, (BYTE)(P | S), true, 3},
        {2, S, true, 5},
        {1, H, false, 10},
        {2, 0, false, 11},
        {5, H, true, 0},
    };
    for (const Case& c : cases) {
        b.m_nCheck = c.check;
        b.m_nStateFlags = (BYTE)((b.m_nStateFlags & ~CExtButton::ESF_TRACKING_MASK) | c.flags);
        b.EnableWindow(c.enabled ? TRUE : FALSE);
        EXPECT_EQ(b.GetVisualStateCode(), c.code) << c.check << " " << (int)c.flags << " " << c.enabled;
    }
    b.m_nStateFlags &= ~CExtButton::ESF_TRACKING_MASK;
    b.EnableWindow(TRUE);
    b.m_nCheck = 0;
}

TEST(ExtCheckBox, PaintsThroughTheCheckAndRadioPainters)
{
    DemoFixture f;
    f.dlg.m_auto3.SendMessage(BM_SETCHECK, 2);
    const ButtonRecorder::Box* p = f.PaintBox(f.dlg.m_auto3);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->radio);
    EXPECT_EQ(p->boxState, 2);
    EXPECT_EQ(p->text, "Drei &Stufen");
    EXPECT_EQ(p->textAlign, 0 | 8);
    EXPECT_EQ(p->textMargins.left, 1); // the check box's padding
    EXPECT_TRUE(p->pushed);            // checked counts as pushed-or-checked
    EXPECT_EQ(p->source, (CObject*)&f.dlg.m_auto3);
    EXPECT_EQ(f.rec().Count("PaintPushButton"), 0);

    p = f.PaintBox(f.dlg.m_disabledCheck);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->boxState, 9);
    EXPECT_FALSE(p->enabled);

    // Radio buttons: the radio painter; state 2 shows as unchecked.
    f.dlg.m_radio[1].m_nCheck = 2;
    p = f.PaintBox(f.dlg.m_radio[1]);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->radio);
    EXPECT_EQ(p->boxState, 0);
    f.dlg.m_radio[1].m_nCheck = 0;

    // Push-like check box and radio button: the push-button painter, pressed while checked.
    f.dlg.m_pushLike.SendMessage(BM_SETCHECK, 1);
    f.rec().ClearAll();
    Repaint(f.dlg.m_pushLike);
    ASSERT_FALSE(f.rec().pushes.empty());
    EXPECT_TRUE(f.rec().pushes.back().pushed);
    EXPECT_TRUE(f.rec().pushes.back().checked);
    EXPECT_TRUE(f.rec().boxes.empty());
    f.dlg.m_radioLike.SendMessage(BM_SETCHECK, 1);
    f.rec().ClearAll();
    Repaint(f.dlg.m_radioLike);
    ASSERT_FALSE(f.rec().pushes.empty());
    EXPECT_TRUE(f.rec().pushes.back().pushed);
}

TEST(ExtCheckBox, TextOnTheLeftAndAlignment)
{
    RecorderScope theme;
    CommandParent parent;
    CExtCheckBox box;
    ASSERT_TRUE(box.Create(_T("Links"), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_CENTER | BS_TOP,
                           CRect(10, 10, 120, 30), &parent, 5));
    theme.pPM->ClearAll();
    Repaint(box);
    ASSERT_FALSE(theme.pPM->boxes.empty());
    EXPECT_TRUE(theme.pPM->boxes.back().boxAtRight);
    EXPECT_EQ(theme.pPM->boxes.back().textAlign, 1 | 4);
    EXPECT_EQ(box.GetTextAlignment(), 1 | 4);
}

TEST(ExtRadioButton, GroupExclusionAndRepeatedClick)
{
    DemoFixture f;
    DemoDialog& d = f.dlg;
    d.m_radio[0].SendMessage(BM_CLICK);
    EXPECT_EQ(d.Checks(), 1000);
    d.m_radio[2].SendMessage(BM_CLICK);
    EXPECT_EQ(d.Checks(), 10);
    // Clicking the checked one keeps it checked and still notifies.
    d.m_radio[2].SendMessage(BM_CLICK);
    EXPECT_EQ(d.Checks(), 10);
    EXPECT_EQ(d.Count(IDC_BTN_RADIO3), 2);
    // The group ends before the next WS_GROUP control.
    d.m_radioLike.SendMessage(BM_CLICK);
    EXPECT_EQ(d.Checks(), 10);
    EXPECT_EQ(d.m_radioLike.GetCheckState(), 1);
    EXPECT_EQ((UINT)d.m_radio[0].SendMessage(WM_GETDLGCODE), (UINT)(DLGC_BUTTON | DLGC_RADIOBUTTON));
}

TEST(ExtRadioButton, TabStopFollowsTheCheckedMember)
{
    DemoFixture f;
    DemoDialog& d = f.dlg;
    d.m_radio[1].SendMessage(BM_CLICK);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ((d.m_radio[i].GetStyle() & WS_TABSTOP) != 0, i == 1) << i;
    d.m_radio[3].SendMessage(BM_CLICK);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ((d.m_radio[i].GetStyle() & WS_TABSTOP) != 0, i == 3) << i;
}

TEST(ExtRadioButton, ArrowKeysSkipHiddenAndDisabledAndStopAtChecked)
{
    DemoFixture f;
    DemoDialog& d = f.dlg;
    d.m_radio[0].SendMessage(BM_CLICK);
    d.m_radio[0].SetFocus();
    d.m_radio[1].ShowWindow(SW_HIDE);
    d.m_radio[2].EnableWindow(FALSE);
    Key(d.m_radio[0], WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(d.Checks(), 1);
    EXPECT_EQ(::GetFocus(), d.m_radio[3].m_hWnd);
    EXPECT_EQ(d.Count(IDC_BTN_RADIO4), 1);
    // Backwards from the last: over the disabled and hidden ones to the first.
    Key(d.m_radio[3], WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(d.Checks(), 1000);
    EXPECT_EQ(::GetFocus(), d.m_radio[0].m_hWnd);
    // An already checked target: the check does not move.
    d.m_radio[3].m_nCheck = 1;
    Key(d.m_radio[0], WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(d.m_radio[0].GetCheckState(), 1);
    EXPECT_EQ(d.Count(IDC_BTN_RADIO4), 1);
}

TEST(ExtButtonsDialog, ScreenshotOfTheDemoDialog)
{
    const char* dir = getenv("VELK_SHOT_DIR");
    if (dir == NULL || *dir == 0)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    std::string path = dir;
    if (path[0] == '/')
        path = "Z:" + path;
    path += "/buttons_demo.bmp";
    DemoDialog d;
    ASSERT_TRUE(d.Open());
    d.m_auto3.SendMessage(BM_SETCHECK, 2);
    d.m_autoCheck.SendMessage(BM_SETCHECK, 1);
    d.m_radio[1].SendMessage(BM_CLICK);
    d.m_pushLike.SendMessage(BM_SETCHECK, 1);
    d.m_menu.m_menu.LoadMenu(IDR_BTN_MENU);
    d.m_menu.SetSplitDropDown(true);
    d.m_ok.SetFocus();
    ::RedrawWindow(d.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    afxtest::PumpFor(100);
    RECT rc;
    d.GetWindowRect(&rc);
    EXPECT_TRUE(afxtest::SaveScreenBmp(rc, rc.right - rc.left, rc.bottom - rc.top, path));
}

TEST(ExtCheckBox, SpaceSentStraightToTheWindowTogglesOnce)
{
    DemoFixture f;
    CExtCheckBox& b = f.dlg.m_autoCheck;
    b.SendMessage(WM_KEYDOWN, VK_SPACE, 0x00390001);
    EXPECT_NE(b.GetStateFlags() & CExtButton::ESF_SPACE_PRESS, 0);
    EXPECT_EQ(b.GetVisualStateCode(), 3); // pressed look of the unchecked box
    b.SendMessage(WM_KEYUP, VK_SPACE, 0xC0390001);
    afxtest::PumpFor(20);
    EXPECT_EQ(b.GetCheckState(), 1);
    EXPECT_EQ(f.dlg.Count(IDC_BTN_AUTOCHECK), 1);
}

// In the dark looks a check box's text takes the colours the box was given;
// only a box without them gets the look's light text. Read back from the
// screen: the box on a live window, repainted with each colour.
TEST(ExtCheckBox, DarkLooksPaintTheTextInTheBoxsOwnColours)
{
    auto count = [](CWnd& wnd, COLORREF clr) {
        CRect rc;
        wnd.GetClientRect(&rc);
        HDC hDC = ::GetDC(wnd.m_hWnd);
        int n = 0;
        for (int y = 0; y < rc.bottom; y++)
            for (int x = 0; x < rc.right; x++)
                n += ::GetPixel(hDC, x, y) == clr;
        ::ReleaseDC(wnd.m_hWnd, hDC);
        return n;
    };
    const COLORREF RED = RGB(255, 0, 0), BLUE = RGB(0, 0, 255);
    auto check = [&](COLORREF clrDefault) {
        CommandParent parent;
        CExtCheckBox box;
        ASSERT_TRUE(
            box.Create(_T("Mmmm Wwww"), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 160, 34), &parent, 5));
        box.m_clrTextNormal = RED;
        Repaint(box);
        EXPECT_GT(count(box, RED), 10);
        // (the box's own glyph may hold the light colour too)
        const int nLightWithColour = count(box, clrDefault);
        box.m_clrTextNormal = BLUE;
        Repaint(box);
        EXPECT_GT(count(box, BLUE), 10);
        EXPECT_EQ(count(box, RED), 0);
        box.m_clrTextNormal = (COLORREF)-1;
        Repaint(box);
        EXPECT_GT(count(box, clrDefault), nLightWithColour + 10);
        EXPECT_EQ(count(box, BLUE), 0);
        // Disabled: its disabled colour.
        box.m_clrTextDisabled = RED;
        box.EnableWindow(FALSE);
        Repaint(box);
        EXPECT_GT(count(box, RED), 10);
    };
    {
        lbltest::ThemeScope<CExtPaintManagerOffice2007_R2_Obsidian> theme;
        ASSERT_FALSE(theme.pPM->IsHighContrast());
        check(RGB(255, 255, 255));
    }
    {
        lbltest::ThemeScope<CExtPaintManagerOffice2010_R2_Black> theme;
        check(RGB(0xDC, 0xDC, 0xDC));
    }
}

namespace {
// Office 2003 with a dialog gradient from black to white, so that every few
// pixels along it differ.
class CContrastOffice2003 : public CExtPaintManagerOffice2003
{
public:
    void InitTranslatedColors() override
    {
        CExtPaintManagerOffice2003::InitTranslatedColors();
        m_mapColorTranslate.SetAt(3001, InstallColor(RGB(0, 0, 0)));
        m_mapColorTranslate.SetAt(3000, InstallColor(RGB(255, 255, 255)));
    }
};
} // namespace

// A check box and a radio button on a toolkit dialog show the dialog's own
// gradient under them, continued from the dialog around them: the dialog
// answers their request for the background.
TEST(ExtCheckBox, DialogGradientContinuesUnderTheBox)
{
    lbltest::ThemeScope<CContrastOffice2003> theme;
    if (theme.pPM->IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        GTEST_SKIP() << "true-colour, not high-contrast display needed";
    theme.pPM->SetDockerBkgndEnabled(true);
    DemoDialog d;
    ASSERT_TRUE(d.Open());
    ::RedrawWindow(d.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    afxtest::PumpFor(30);
    // The dialog's background over its whole client area.
    CRect rcDlg;
    d.GetClientRect(&rcDlg);
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rcDlg.right, rcDlg.bottom);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    theme.pPM->PaintDialogBkgnd(true, *CDC::FromHandle(hMem), rcDlg, rcDlg);
    for (CWnd* pBox : {(CWnd*)&d.m_disabledCheck, (CWnd*)&d.m_radio[3]}) {
        CRect rc;
        pBox->GetClientRect(&rc);
        CPoint org(0, 0);
        pBox->MapWindowPoints(&d, &org, 1);
        ASSERT_GT(org.x, 0);
        // The top row, clear of box and text, from its middle to its end.
        HDC hBox = ::GetDC(pBox->m_hWnd);
        int nSame = 0, n = 0;
        for (int x = rc.right / 2; x < rc.right; x++, n++)
            nSame += ::GetPixel(hBox, x, 0) == ::GetPixel(hMem, org.x + x, org.y);
        ::ReleaseDC(pBox->m_hWnd, hBox);
        EXPECT_EQ(nSame, n) << pBox->GetDlgCtrlID();
    }
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
}
