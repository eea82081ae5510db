// The toolkit edit on real windows: colours, the themed frame and its states,
// clipboard keys of read-only edits, Alt+numeric-pad entry, edit commands,
// cue text, tooltips and printing.
#include "toolkit/controls/ExtEdit.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ExtLabelEditTestUtil.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

using namespace lbltest;

namespace {

// A recording theme that also keeps the flags of every edit frame.
class CFrameRecorder : public CExtPaintManagerRecorder
{
public:
    std::vector<BYTE> m_flags;
    std::vector<RECT> m_rects;
    void PaintEditFrame(CDC& dc, ControlFramePaintData_t& data) override
    {
        CExtPaintManagerRecorder::PaintEditFrame(dc, data);
        m_flags.push_back(data.Flags);
        m_rects.push_back(data.Rect);
    }
    void Reset()
    {
        Clear();
        m_flags.clear();
        m_rects.clear();
    }
};

struct EditFixture
{
    afxtest::ParentWnd parent;
    CExtEdit edit;
    explicit EditFixture(DWORD dwStyle = 0, int cx = 120, int cy = 24)
    {
        // Test programs run side by side on one display: each process has its own spot on the screen.
        DWORD nSpot = ::GetCurrentProcessId() / 4;
        parent.wnd.SetWindowPos(NULL, 20 + (int)(nSpot % 4) * 310, 20 + (int)(nSpot / 4 % 3) * 210, 300, 200,
                                SWP_NOZORDER | SWP_SHOWWINDOW);
        EXPECT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE | dwStyle,
                                  CRect(10, 10, 10 + cx, 10 + cy), &parent.wnd, 1450));
    }
    ~EditFixture()
    {
        if (edit.GetSafeHwnd() != NULL)
            edit.DestroyWindow();
    }
};

std::string EditText(HWND h)
{
    char sz[256] = {};
    ::GetWindowText(h, sz, 255);
    return sz;
}

// Sets the thread's view of Ctrl and Shift for the key handling.
void SetModifiers(bool bCtrl, bool bShift)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = bCtrl ? 0x80 : 0;
    keys[VK_LCONTROL] = bCtrl ? 0x80 : 0;
    keys[VK_SHIFT] = bShift ? 0x80 : 0;
    keys[VK_LSHIFT] = bShift ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// Real mouse input: a move to a screen point.
void MoveMouse(int x, int y)
{
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN), cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (x * 65536 + cxScreen / 2) / cxScreen;
    in.mi.dy = (y * 65536 + cyScreen / 2) / cyScreen;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(in));
}

void SetAlt(bool bDown)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_MENU] = keys[VK_LMENU] = bDown ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

void SendKey(HWND h, UINT vk)
{
    ::SendMessage(h, WM_KEYDOWN, vk, 1);
    ::SendMessage(h, WM_KEYUP, vk, 0xC0000001);
}

bool OpenClipboardRetry(HWND hWnd)
{
    for (int i = 0; i < 100; i++) {
        if (::OpenClipboard(hWnd))
            return true;
        ::Sleep(20);
    }
    return false;
}

void PutClipboardText(const char* text)
{
    ASSERT_TRUE(OpenClipboardRetry(NULL));
    ::EmptyClipboard();
    size_t n = strlen(text) + 1;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(::GlobalLock(h), text, n);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

std::string ClipboardText()
{
    std::string s;
    if (!OpenClipboardRetry(NULL))
        return s;
    HANDLE h = ::GetClipboardData(CF_TEXT);
    if (h != NULL) {
        s = (const char*)::GlobalLock(h);
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return s;
}

class CEnableProbe : public CCmdUI
{
public:
    int m_nEnabled = -1;
    void Enable(BOOL bOn) override { m_nEnabled = bOn ? 1 : 0; }
};

int UpdateState(CExtEdit& edit, UINT nID)
{
    CEnableProbe probe;
    probe.m_nID = nID;
    EXPECT_TRUE(edit.OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &probe, NULL));
    return probe.m_nEnabled;
}

} // namespace

TEST(ExtEdit, ColoursAnswerTheReflectedCtlColor)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f;
    HDC hDC = ::GetDC(f.edit.m_hWnd);
    auto query = [&](UINT nMessage) {
        return (HBRUSH)::SendMessage(f.parent.wnd.m_hWnd, nMessage, (WPARAM)hDC, (LPARAM)f.edit.m_hWnd);
    };
    auto brushColor = [](HBRUSH h) {
        LOGBRUSH lb = {};
        ::GetObject(h, sizeof(lb), &lb);
        return lb.lbColor;
    };
    struct Case
    {
        const char* name;
        bool bReadOnly, bDisabled;
        COLORREF clrText, clrBk;
        COLORREF expectText, expectBk;
    } cases[] = {
        {"normal", false, false, (COLORREF)-1, (COLORREF)-1, theme.pPM->GetColor(COLOR_WINDOWTEXT),
         theme.pPM->GetColor(COLOR_WINDOW)},
        {"read-only", true, false, (COLORREF)-1, (COLORREF)-1, theme.pPM->GetColor(COLOR_WINDOWTEXT),
         theme.pPM->GetColor(1000)},
        {"disabled", false, true, (COLORREF)-1, (COLORREF)-1, theme.pPM->GetColor(1017), theme.pPM->GetColor(1000)},
        {"custom", true, false, RGB(1, 2, 3), RGB(200, 210, 220), RGB(1, 2, 3), RGB(200, 210, 220)},
    };
    for (const Case& c : cases) {
        f.edit.SetReadOnly(c.bReadOnly);
        f.edit.EnableWindow(!c.bDisabled);
        f.edit.SetTextColor(c.clrText);
        f.edit.SetBkColor(c.clrBk);
        for (UINT nMessage : {(UINT)WM_CTLCOLOREDIT, (UINT)WM_CTLCOLORSTATIC}) {
            HBRUSH hBrush = query(nMessage);
            ASSERT_TRUE(hBrush != NULL) << c.name;
            EXPECT_EQ(hBrush, (HBRUSH)f.edit.m_brushBackground.GetSafeHandle()) << c.name;
            EXPECT_EQ(brushColor(hBrush), c.expectBk) << c.name;
            EXPECT_EQ(::GetTextColor(hDC), c.expectText) << c.name;
            EXPECT_EQ(::GetBkColor(hDC), c.expectBk) << c.name;
        }
    }
    // The brush is made again only when its colour changes.
    HBRUSH h1 = query(WM_CTLCOLOREDIT);
    EXPECT_EQ(query(WM_CTLCOLOREDIT), h1);
    EXPECT_EQ(f.edit.m_clrBrushColor, RGB(200, 210, 220));
    ::ReleaseDC(f.edit.m_hWnd, hDC);
}

TEST(ExtEdit, FrameStatesThroughTheTheme)
{
    ThemeScope<CFrameRecorder> theme;
    EditFixture f(ES_AUTOHSCROLL, 120, 24);
    ::SetFocus(f.parent.wnd.m_hWnd);
    CRect rcWnd;
    f.edit.GetWindowRect(&rcWnd);
    const BYTE F = 0x01, HOVER = 0x02, EN = 0x04, FOC = 0x08, RO = 0x10;
    struct Case
    {
        const char* name;
        bool bFocus, bDisabled, bReadOnly, bHover;
        BYTE nFlags;
    } cases[] = {
        {"normal", false, false, false, false, F | EN},
        {"hover", false, false, false, true, F | EN | HOVER},
        {"focus", true, false, false, false, F | EN | FOC},
        {"read-only", false, false, true, false, F | EN | RO},
        {"read-only focused", true, false, true, false, F | EN | FOC | RO},
        {"disabled", false, true, false, false, F},
    };
    for (const Case& c : cases) {
        f.edit.EnableWindow(!c.bDisabled);
        f.edit.SetReadOnly(c.bReadOnly);
        ::SetFocus(c.bFocus ? f.edit.m_hWnd : f.parent.wnd.m_hWnd);
        f.edit.m_nHoverFlags = c.bHover ? 1 : 0;
        EXPECT_EQ(f.edit.IsEnabledLook(), !c.bDisabled);
        theme.pPM->Reset();
        f.edit.RedrawFrame();
        ASSERT_GE(theme.pPM->m_flags.size(), 1u) << c.name;
        EXPECT_EQ(theme.pPM->m_flags.back(), c.nFlags) << c.name;
        // The frame covers the whole window.
        EXPECT_EQ(R(theme.pPM->m_rects.back()), R(0, 0, rcWnd.Width(), rcWnd.Height())) << c.name;
        EXPECT_EQ(theme.pPM->Last("PaintEditFrame")->m_pHelper, &f.edit) << c.name;
    }
    f.edit.EnableWindow(TRUE);
    f.edit.SetReadOnly(FALSE);
    // Focus changes redraw the frame.
    theme.pPM->Reset();
    ::SetFocus(f.edit.m_hWnd);
    ASSERT_FALSE(theme.pPM->m_flags.empty());
    EXPECT_EQ(theme.pPM->m_flags.back() & FOC, FOC);
    theme.pPM->Reset();
    ::SetFocus(f.parent.wnd.m_hWnd);
    ASSERT_FALSE(theme.pPM->m_flags.empty());
    EXPECT_EQ(theme.pPM->m_flags.back() & FOC, 0);
}

TEST(ExtEdit, NoFrameWithoutBorder)
{
    ThemeScope<CFrameRecorder> theme;
    afxtest::ParentWnd parent;
    CExtEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &parent.wnd, 1451));
    theme.pPM->Reset();
    edit.RedrawFrame();
    edit.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(theme.pPM->Count("PaintEditFrame"), 0);
    edit.DestroyWindow();
}

TEST(ExtEdit, HoverFollowsTheMouse)
{
    ThemeScope<CFrameRecorder> theme;
    EditFixture f(ES_AUTOHSCROLL, 120, 24);
    // Other test programs share the display: the parent stays on top of them.
    f.parent.wnd.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetForegroundWindow(f.parent.wnd.m_hWnd);
    afxtest::PumpFor(50);
    CRect rc;
    f.edit.GetWindowRect(&rc);
    // The pointer is shared with other programs on the display: each move is tried a few times.
    auto moveUntil = [&](POINT pt, bool bHover) {
        for (int i = 0; i < 5; i++) {
            MoveMouse(pt.x, pt.y);
            if (afxtest::PumpUntil([&] { return f.edit.IsHover() == bHover; }, 1000))
                return true;
        }
        return false;
    };
    POINT ptOutside = {rc.left + 20, rc.bottom + 80}, ptInside = rc.CenterPoint();
    EXPECT_TRUE(moveUntil(ptOutside, false));
    EXPECT_TRUE(moveUntil(ptInside, true));
    ASSERT_FALSE(theme.pPM->m_flags.empty());
    EXPECT_EQ(theme.pPM->m_flags.back() & 0x02, 0x02);
    // Leaving: the hover timer notices within its period and removes the hover frame.
    EXPECT_TRUE(moveUntil(ptOutside, false));
    EXPECT_EQ(theme.pPM->m_flags.back() & 0x02, 0);
}

TEST(ExtEdit, HoverStaysWhileAWindowCoversTheEdit)
{
    ThemeScope<CFrameRecorder> theme;
    EditFixture f(ES_AUTOHSCROLL, 120, 24);
    f.parent.wnd.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CRect rc;
    f.edit.GetWindowRect(&rc);
    // A window over the middle of the edit, as a tip shown over it would be.
    CWnd cover;
    ASSERT_TRUE(cover.CreateEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, nullptr, _T("cover"), WS_POPUP | WS_VISIBLE,
                               rc.CenterPoint().x - 10, rc.top + 4, 20, rc.Height() - 8, nullptr, nullptr));
    afxtest::PumpFor(50);
    POINT ptCover = {rc.CenterPoint().x, rc.CenterPoint().y}, ptOutside = {rc.left + 20, rc.bottom + 80};
    ASSERT_EQ(::WindowFromPoint(ptCover), cover.m_hWnd);
    // The pointer is shared with other programs on the display: a tick counts only while it stays put.
    auto tickAt = [&](POINT pt, BYTE nHoverBefore, bool& bHover) {
        for (int i = 0; i < 5; i++) {
            MoveMouse(pt.x, pt.y);
            POINT ptNow = {};
            if (!afxtest::PumpUntil([&] { return ::GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y; },
                                    1000))
                continue;
            f.edit.m_nHoverFlags = nHoverBefore;
            f.edit.SendMessage(WM_TIMER, 1, 0);
            bHover = f.edit.IsHover();
            if (::GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y)
                return true;
        }
        return false;
    };
    // Inside the edit but over another window: the hover state stays as it is.
    bool bHover = false;
    ASSERT_TRUE(tickAt(ptCover, 1, bHover));
    EXPECT_TRUE(bHover);
    ASSERT_TRUE(tickAt(ptCover, 0, bHover));
    EXPECT_FALSE(bHover);
    // Outside the edit: the hover ends.
    ASSERT_TRUE(tickAt(ptOutside, 1, bHover));
    EXPECT_FALSE(bHover);
    cover.DestroyWindow();
}

TEST(ExtEdit, BuddyUpDownSharesTheFrame)
{
    ThemeScope<CFrameRecorder> theme;
    EditFixture f(ES_AUTOHSCROLL, 80, 24);
    CRect rcBefore;
    f.edit.GetWindowRect(&rcBefore);
    HWND hUpDown = ::CreateWindowEx(0, UPDOWN_CLASS, NULL,
                                    WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, 0, 0, 16,
                                    24, f.parent.wnd.m_hWnd, (HMENU)1452, ::GetModuleHandle(NULL), NULL);
    ASSERT_TRUE(hUpDown != NULL);
    ASSERT_EQ(::GetWindow(f.edit.m_hWnd, GW_HWNDNEXT), hUpDown);
    CRect rcEdit, rcUpDown;
    f.edit.GetWindowRect(&rcEdit);
    ::GetClientRect(hUpDown, &rcUpDown);
    theme.pPM->Reset();
    CWindowDC dc(&f.edit);
    f.edit.PaintNcFrame(&dc);
    // One frame around the edit, widened by the up-down control, and its continuation around the up-down control.
    ASSERT_EQ(theme.pPM->m_rects.size(), 2u);
    EXPECT_EQ(R(theme.pPM->m_rects[0]), R(0, 0, rcEdit.Width() + rcUpDown.Width(), rcEdit.Height()));
    CRect rcEditClient;
    f.edit.GetClientRect(&rcEditClient);
    EXPECT_EQ(theme.pPM->m_rects[1].right - theme.pPM->m_rects[1].left, rcUpDown.Width() + rcEditClient.Width());
    ::DestroyWindow(hUpDown);
}

TEST(ExtEdit, ReadOnlyClipboardKeys)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f(ES_AUTOHSCROLL);
    std::string unique = "Wert " + std::to_string(::GetCurrentProcessId());
    ::SetWindowText(f.edit.m_hWnd, unique.c_str());
    f.edit.SetReadOnly(TRUE);
    struct Case
    {
        const char* name;
        bool bCtrl, bShift;
        UINT vk;
    } cutKeys[] = {{"Ctrl+X", true, false, 0x58}, {"Shift+Delete", false, true, VK_DELETE}};
    // In a read-only edit the cut keys copy.
    for (const Case& c : cutKeys) {
        PutClipboardText("leer");
        f.edit.SetSel(0, -1);
        SetModifiers(c.bCtrl, c.bShift);
        SendKey(f.edit.m_hWnd, c.vk);
        SetModifiers(false, false);
        EXPECT_EQ(EditText(f.edit.m_hWnd), unique) << c.name;
        EXPECT_EQ(ClipboardText(), unique) << c.name;
    }
    // The paste keys and typing do nothing.
    Case pasteKeys[] = {{"Ctrl+V", true, false, 0x56}, {"Shift+Insert", false, true, VK_INSERT}};
    for (const Case& c : pasteKeys) {
        PutClipboardText("eingefügt");
        f.edit.SetSel(0, -1);
        SetModifiers(c.bCtrl, c.bShift);
        SendKey(f.edit.m_hWnd, c.vk);
        if (c.bCtrl)
            f.edit.SendMessage(WM_CHAR, 0x16, 1);
        SetModifiers(false, false);
        EXPECT_EQ(EditText(f.edit.m_hWnd), unique) << c.name;
    }
    f.edit.SendMessage(WM_CHAR, 'q', 1);
    EXPECT_EQ(EditText(f.edit.m_hWnd), unique);
    // The copy keys copy.
    Case copyKeys[] = {{"Ctrl+C", true, false, 0x43}, {"Ctrl+Insert", true, false, VK_INSERT}};
    for (const Case& c : copyKeys) {
        PutClipboardText("leer");
        f.edit.SetSel(0, 4);
        SetModifiers(c.bCtrl, c.bShift);
        SendKey(f.edit.m_hWnd, c.vk);
        SetModifiers(false, false);
        EXPECT_EQ(ClipboardText(), "Wert") << c.name;
    }
}

TEST(ExtEdit, EditableClipboardKeys)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f(ES_AUTOHSCROLL);
    ::SetWindowText(f.edit.m_hWnd, "abcdef");
    // Ctrl+X cuts.
    f.edit.SetSel(0, 3);
    SetModifiers(true, false);
    SendKey(f.edit.m_hWnd, 0x58);
    SetModifiers(false, false);
    EXPECT_EQ(EditText(f.edit.m_hWnd), "def");
    EXPECT_EQ(ClipboardText(), "abc");
    // Shift+Insert is left to the edit's own paste.
    PutClipboardText("XY");
    f.edit.SetSel(3, 3);
    SetModifiers(false, true);
    SendKey(f.edit.m_hWnd, VK_INSERT);
    SetModifiers(false, false);
    EXPECT_EQ(EditText(f.edit.m_hWnd), "defXY");
    // Typing works.
    f.edit.SendMessage(WM_CHAR, 'z', 1);
    EXPECT_EQ(EditText(f.edit.m_hWnd), "defXYz");
}

TEST(ExtEdit, AltCodeCollectionByMessages)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f(ES_AUTOHSCROLL);
    // Without Alt held, digits after an Alt press stop the collection and reach the edit.
    f.edit.SendMessage(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    EXPECT_EQ(f.edit.m_nEditFlags & CExtEditBase::EEF_COLLECTING, CExtEditBase::EEF_COLLECTING);
    EXPECT_EQ(CExtEditBase::g_hWndAltCodeEdit, f.edit.m_hWnd);
    f.edit.SendMessage(WM_KEYDOWN, VK_NUMPAD2, 1);
    EXPECT_EQ(f.edit.m_nEditFlags & CExtEditBase::EEF_COLLECTING, 0);
    EXPECT_EQ(CExtEditBase::g_hWndAltCodeEdit, (HWND)NULL);
    // Another key stops too; messages like EM_SETSEL stop before they run.
    f.edit.SendMessage(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    f.edit.SetSel(0, 0);
    EXPECT_EQ(f.edit.m_nEditFlags & CExtEditBase::EEF_COLLECTING, 0);
    // A read-only edit does not collect.
    f.edit.SetReadOnly(TRUE);
    f.edit.SendMessage(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    EXPECT_EQ(f.edit.m_nEditFlags & CExtEditBase::EEF_COLLECTING, 0);
    // With the option off, Alt is the platform's.
    f.edit.SetReadOnly(FALSE);
    f.edit.m_nEditFlags &= ~CExtEditBase::EEF_ALT_CODES;
    f.edit.SendMessage(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    EXPECT_EQ(f.edit.m_nEditFlags & CExtEditBase::EEF_COLLECTING, 0);
}

TEST(ExtEdit, AltNumericPadEntersTheCharacter)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f(ES_AUTOHSCROLL);
    struct Key
    {
        UINT nMessage;
        UINT vk;
        LPARAM lParam;
    };
    // The Alt key is held (in the thread's key state) from its key-down to its key-up message.
    auto run = [&](std::initializer_list<Key> keys) {
        for (const Key& k : keys) {
            if (k.vk == VK_MENU)
                SetAlt(k.nMessage == WM_SYSKEYDOWN || k.nMessage == WM_KEYDOWN);
            f.edit.SendMessage(k.nMessage, k.vk, k.lParam);
        }
        SetAlt(false);
    };
    // Alt, 2, 2, 8 on the numeric pad, Alt released: the character of code 228 in the ANSI code page ("ä").
    run({{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
         {WM_SYSKEYDOWN, VK_NUMPAD2, 0x20500001},
         {WM_SYSKEYUP, VK_NUMPAD2, 0xE0500001},
         {WM_SYSKEYDOWN, VK_NUMPAD2, 0x20500001},
         {WM_SYSKEYUP, VK_NUMPAD2, 0xE0500001},
         {WM_SYSKEYDOWN, VK_NUMPAD8, 0x20480001},
         {WM_SYSKEYUP, VK_NUMPAD8, 0xE0480001}});
    EXPECT_EQ(f.edit.m_nAltCode, 228);
    EXPECT_EQ(CExtEditBase::g_hWndAltCodeEdit, f.edit.m_hWnd);
    run({{WM_KEYUP, VK_MENU, 0xC0380001}});
    EXPECT_EQ(EditText(f.edit.m_hWnd), "\xE4");
    EXPECT_EQ(CExtEditBase::g_hWndAltCodeEdit, (HWND)NULL);
    EXPECT_EQ(f.edit.m_nAltCode, 0);
    // The pad keys without NumLock count as digits (Down 2, Left 4, Page Down 3: 243 "ó"); extended keys
    // (the separate arrow block) do not.
    ::SetWindowText(f.edit.m_hWnd, "");
    run({{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
         {WM_SYSKEYDOWN, VK_DOWN, 0x20500001},
         {WM_SYSKEYDOWN, VK_RIGHT, 0x214D0001},
         {WM_SYSKEYDOWN, VK_LEFT, 0x204B0001},
         {WM_SYSKEYDOWN, VK_NEXT, 0x20510001},
         {WM_KEYUP, VK_MENU, 0xC0380001}});
    EXPECT_EQ(EditText(f.edit.m_hWnd), "\xF3");
    // Key-ups and extended keys add no digit: 6, 5 gives 65 ("A").
    ::SetWindowText(f.edit.m_hWnd, "");
    run({{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
         {WM_SYSKEYUP, VK_NUMPAD6, 0xE04D0001},
         {WM_SYSKEYDOWN, VK_NUMPAD6, 0x204D0001},
         {WM_SYSKEYDOWN, VK_NUMPAD5, 0x204C0001},
         {WM_SYSKEYDOWN, VK_NUMPAD9, 0x21490001},
         {WM_KEYUP, VK_MENU, 0xC0380001}});
    EXPECT_EQ(EditText(f.edit.m_hWnd), "A");
    // Eleven digits: 10737418468 keeps its low 16 bits (228, "ä") instead of overflowing the code.
    ::SetWindowText(f.edit.m_hWnd, "");
    run({{WM_SYSKEYDOWN, VK_MENU, 0x20380001}});
    const UINT digitKeys[] = {VK_NUMPAD1, VK_NUMPAD0, VK_NUMPAD7, VK_NUMPAD3, VK_NUMPAD7, VK_NUMPAD4,
                              VK_NUMPAD1, VK_NUMPAD8, VK_NUMPAD4, VK_NUMPAD6, VK_NUMPAD8};
    SetAlt(true);
    for (UINT vk : digitKeys)
        f.edit.SendMessage(WM_SYSKEYDOWN, vk, 0x20500001);
    EXPECT_EQ(f.edit.m_nAltCode, 228);
    run({{WM_KEYUP, VK_MENU, 0xC0380001}});
    EXPECT_EQ(EditText(f.edit.m_hWnd), "\xE4");
    // Alt pressed and released without digits inserts nothing.
    ::SetWindowText(f.edit.m_hWnd, "");
    run({{WM_SYSKEYDOWN, VK_MENU, 0x20380001}, {WM_KEYUP, VK_MENU, 0xC0380001}});
    EXPECT_EQ(EditText(f.edit.m_hWnd), "");
}

TEST(ExtEdit, EditCommandStates)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f(ES_AUTOHSCROLL);
    const UINT CLEAR = 0xE120, COPY = 0xE122, CUT = 0xE123, PASTE = 0xE125, SELALL = 0xE12A, UNDO = 0xE12B;
    // Empty: select all disabled.
    EXPECT_EQ(UpdateState(f.edit, SELALL), 0);
    ::SetWindowText(f.edit.m_hWnd, "Text");
    f.edit.SetSel(0, 0);
    EXPECT_EQ(UpdateState(f.edit, SELALL), 1);
    EXPECT_EQ(UpdateState(f.edit, COPY), 0);
    EXPECT_EQ(UpdateState(f.edit, CUT), 0);
    EXPECT_EQ(UpdateState(f.edit, CLEAR), 0);
    // Execution of select all: everything selected, then the command is disabled.
    EXPECT_TRUE(f.edit.OnCmdMsg(SELALL, (int)CN_COMMAND, NULL, NULL));
    int s = 0, e = 0;
    f.edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(UpdateState(f.edit, SELALL), 0);
    EXPECT_EQ(UpdateState(f.edit, COPY), 1);
    EXPECT_EQ(UpdateState(f.edit, CUT), 1);
    EXPECT_EQ(UpdateState(f.edit, CLEAR), 1);
    // Read-only: only copy stays.
    f.edit.SetReadOnly(TRUE);
    EXPECT_EQ(UpdateState(f.edit, COPY), 1);
    EXPECT_EQ(UpdateState(f.edit, CUT), 0);
    EXPECT_EQ(UpdateState(f.edit, CLEAR), 0);
    EXPECT_EQ(UpdateState(f.edit, PASTE), 0);
    EXPECT_EQ(UpdateState(f.edit, UNDO), 0);
    f.edit.SetReadOnly(FALSE);
    // Clear runs WM_CLEAR, which makes undo possible.
    f.edit.SetSel(0, 2);
    EXPECT_TRUE(f.edit.OnCmdMsg(CLEAR, (int)CN_COMMAND, NULL, NULL));
    EXPECT_EQ(EditText(f.edit.m_hWnd), "xt");
    EXPECT_EQ(UpdateState(f.edit, UNDO), 1);
    EXPECT_TRUE(f.edit.OnCmdMsg(UNDO, (int)CN_COMMAND, NULL, NULL));
    EXPECT_EQ(EditText(f.edit.m_hWnd), "Text");
    // Without the option, the commands are not the edit's.
    f.edit.m_nEditFlags &= ~CExtEditBase::EEF_COMMANDS;
    CEnableProbe probe;
    EXPECT_FALSE(f.edit.OnCmdMsg(COPY, (int)CN_UPDATE_COMMAND_UI, &probe, NULL));
    EXPECT_EQ(probe.m_nEnabled, -1);
}

TEST(ExtEdit, CueTextOnlyWhileEmptyAndUnfocused)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f(ES_AUTOHSCROLL, 160, 24);
    f.edit.m_sCueText = _T("Suchbegriff eingeben");
    EXPECT_EQ(std::string((LPCTSTR)f.edit.GetCueText()), "Suchbegriff eingeben");
    COLORREF clrCue = theme.pPM->GetColor(COLOR_GRAYTEXT);
    CRect rcWnd;
    f.edit.GetWindowRect(&rcWnd);
    // Printing shows what painting shows: the cue is counted in a print of the window.
    // Only the client area counts (the frame may use the same grey).
    CRect rcInside;
    f.edit.GetClientRect(&rcInside);
    f.edit.ClientToScreen(&rcInside);
    rcInside.OffsetRect(-rcWnd.left, -rcWnd.top);
    auto cuePixels = [&]() {
        PrintTarget t(rcWnd.Width(), rcWnd.Height());
        t.Print(f.edit.m_hWnd, WM_PRINT, PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
        return t.Count(clrCue, rcInside);
    };
    ::SetFocus(NULL);
    EXPECT_GT(cuePixels(), 20);
    // Focused: no cue. Other programs on the shared display may take the focus away: tried a few times.
    int nFocused = -1;
    for (int i = 0; i < 10 && nFocused != 0; i++) {
        ::SetForegroundWindow(f.parent.wnd.m_hWnd);
        ::SetFocus(f.edit.m_hWnd);
        if (::GetFocus() == f.edit.m_hWnd)
            nFocused = cuePixels();
        else
            afxtest::PumpFor(20);
    }
    EXPECT_EQ(nFocused, 0);
    ::SetFocus(NULL);
    ::SetWindowText(f.edit.m_hWnd, "x");
    EXPECT_EQ(cuePixels(), 0);
    // The plain client print carries it too.
    ::SetWindowText(f.edit.m_hWnd, "");
    CRect rcClient;
    f.edit.GetClientRect(&rcClient);
    PrintTarget t(rcClient.Width(), rcClient.Height());
    t.Print(f.edit.m_hWnd, WM_PRINTCLIENT, PRF_CLIENT);
    EXPECT_GT(t.Count(clrCue, CRect(0, 0, rcClient.Width(), rcClient.Height())), 20);
}

TEST(ExtEdit, ToolTipText)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f;
    EXPECT_FALSE(f.edit.SetToolTipText(NULL));
    EXPECT_FALSE(f.edit.SetToolTipText(_T("")));
    EXPECT_TRUE(f.edit.m_wndToolTip.GetSafeHwnd() == NULL);
    EXPECT_TRUE(f.edit.SetToolTipText(_T("Wert in ms")));
    ASSERT_TRUE(f.edit.m_wndToolTip.GetSafeHwnd() != NULL);
    EXPECT_EQ(f.edit.m_wndToolTip.GetToolCount(), 1);
    EXPECT_EQ(f.edit.m_wndToolTip.GetMaxTipWidth(), -1);
    EXPECT_TRUE(f.edit.SetToolTipText(_T("Zeile 1\r\nZeile 2")));
    EXPECT_EQ(f.edit.m_wndToolTip.GetToolCount(), 1);
    EXPECT_EQ(f.edit.m_wndToolTip.GetMaxTipWidth(), 250);
    CString s;
    f.edit.m_wndToolTip.GetText(s, &f.edit, 1);
    EXPECT_STREQ((LPCTSTR)s, "Zeile 1\r\nZeile 2");
}

TEST(ExtEdit, PrintDrawsClientAndFrame)
{
    ThemeScope<CFrameRecorder> theme;
    EditFixture f(ES_AUTOHSCROLL, 120, 24);
    f.edit.SetBkColor(RGB(0, 200, 0));
    CRect rcWnd, rcClient;
    f.edit.GetWindowRect(&rcWnd);
    f.edit.GetClientRect(&rcClient);
    int nBorder = (rcWnd.Width() - rcClient.Width()) / 2;
    ASSERT_GT(nBorder, 0);
    {
        theme.pPM->Reset();
        PrintTarget t(rcWnd.Width(), rcWnd.Height(), RGB(9, 9, 9));
        EXPECT_EQ(f.edit.SendMessage(WM_PRINT, (WPARAM)t.hDC, PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND), 1);
        ASSERT_EQ(theme.pPM->m_rects.size(), 1u);
        EXPECT_EQ(R(theme.pPM->m_rects[0]), R(0, 0, rcWnd.Width(), rcWnd.Height()));
        // The client sits inside the frame, in the edit's background colour.
        EXPECT_EQ(t.At(nBorder + 2, nBorder + 2), RGB(0, 200, 0));
        EXPECT_EQ(t.At(rcWnd.Width() - nBorder - 2, rcWnd.Height() - nBorder - 2), RGB(0, 200, 0));
    }
    {
        // Client only: no frame.
        theme.pPM->Reset();
        PrintTarget t(rcWnd.Width(), rcWnd.Height(), RGB(9, 9, 9));
        EXPECT_EQ(f.edit.SendMessage(WM_PRINTCLIENT, (WPARAM)t.hDC, PRF_CLIENT), 1);
        EXPECT_EQ(theme.pPM->m_rects.size(), 0u);
        EXPECT_EQ(t.At(1, 1), RGB(0, 200, 0));
    }
}

TEST(ExtEdit, BaseThemeDrawsTheHotFrame)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f(ES_AUTOHSCROLL, 120, 24);
    CRect rcWnd;
    f.edit.GetWindowRect(&rcWnd);
    // The frame's top edge: the outer line (y 0) and the line inside it (y 1).
    auto frameLine = [&](int y) {
        PrintTarget t(rcWnd.Width(), rcWnd.Height());
        f.edit.SendMessage(WM_PRINT, (WPARAM)t.hDC, PRF_CLIENT | PRF_NONCLIENT);
        return t.At(rcWnd.Width() / 2, y);
    };
    ::SetFocus(f.parent.wnd.m_hWnd);
    // Idle: a flat line a tenth darker than the face colour, the field inside it.
    f.edit.m_nHoverFlags = 0;
    HDC hScreen = ::GetDC(NULL);
    COLORREF clrIdle =
        ::GetNearestColor(hScreen, CExtPaintManager::AdjustColorHLS(theme.pPM->GetColor(COLOR_3DFACE), 0, -0.1, 0));
    ::ReleaseDC(NULL, hScreen);
    EXPECT_EQ(frameLine(0), clrIdle);
    // Hot: the sunken shadow line moves in by one, the outer ring takes the surroundings.
    f.edit.m_nHoverFlags = 1;
    EXPECT_EQ(frameLine(1), theme.pPM->GetColor(COLOR_3DSHADOW));
    EXPECT_NE(frameLine(0), theme.pPM->GetColor(COLOR_3DSHADOW));
    // Disabled: no hot or idle line, only the flat colour 1000.
    f.edit.m_nHoverFlags = 0;
    f.edit.EnableWindow(FALSE);
    EXPECT_EQ(frameLine(0), theme.pPM->GetColor(1000));
}

TEST(ExtEdit, ContextMenuOfTheToolkit)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixture f(ES_AUTOHSCROLL);
    // Counts the focus the edit gets (the focus itself may go to another program on the shared display).
    struct CFocusCount : CExtHookSink
    {
        int m_n = 0;
        bool OnHookWndMsg(LRESULT&, HWND, UINT nMessage, WPARAM&, LPARAM&) override
        {
            m_n += nMessage == WM_SETFOCUS;
            return false;
        }
    } focus;
    ASSERT_TRUE(focus.SetupHookWndSink(f.edit.m_hWnd, false, true));
    ::SetWindowText(f.edit.m_hWnd, "Text");
    // Without a command profile the platform's menu is left alone.
    EXPECT_EQ(g_CmdManager->GetProfileNameForWindow(f.edit.m_hWnd), (LPCTSTR)NULL);
    CString sProfile;
    sProfile.Format(_T("edit-menu-%lu"), ::GetCurrentProcessId());
    ASSERT_TRUE(g_CmdManager->SetupProfile((LPCTSTR)sProfile, f.parent.wnd.m_hWnd));
    // A command that has its menu text keeps it.
    CExtCmdItem* pCopy = g_CmdManager->AllocateCommand((LPCTSTR)sProfile, 0xE122);
    ASSERT_TRUE(pCopy != NULL);
    pCopy->m_sMenuText = _T("&Kopieren");
    std::vector<UINT> ids;
    std::vector<std::string> texts;
    int nFocusBefore = -1, nFocusInMenu = -1;
    // Looks at the open menu, then closes it.
    static std::function<void()> s_fnInspect;
    s_fnInspect = [&]() {
        CExtPopupMenuWnd* pMenu = g_PopupMenuSite.GetTopMenu();
        if (pMenu == NULL)
            return;
        nFocusInMenu = focus.m_n;
        for (int i = 0; i < pMenu->ItemGetCount(); i++) {
            ids.push_back(pMenu->ItemGetCmdID(i));
            texts.push_back((LPCTSTR)pMenu->ItemGetText(i));
        }
        CExtPopupMenuWnd::CancelMenuTracking();
    };
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) { s_fnInspect(); });
    // A point outside the edit (keyboard menu key): the menu opens at the centre. Other programs on the shared
    // display may take the activation away and close the menu at once: then it is opened again.
    for (int nTry = 0; nTry < 10 && ids.empty(); nTry++) {
        ::SetForegroundWindow(f.parent.wnd.m_hWnd);
        ::SetFocus(f.parent.wnd.m_hWnd);
        afxtest::PumpFor(20);
        nFocusBefore = focus.m_n;
        f.edit.SendMessage(WM_CONTEXTMENU, (WPARAM)f.edit.m_hWnd, MAKELPARAM(-1, -1));
    }
    ::KillTimer(NULL, nTimer);
    const std::vector<UINT> expectIds = {0xE12B, 0, 0xE123, 0xE122, 0xE125, 0xE120, 0, 0xE12A};
    EXPECT_EQ(ids, expectIds);
    ASSERT_EQ(texts.size(), expectIds.size());
    EXPECT_EQ(texts[0], "&Undo");
    EXPECT_EQ(texts[2], "Cu&t");
    EXPECT_EQ(texts[3], "&Kopieren");
    EXPECT_EQ(texts[4], "&Paste");
    EXPECT_EQ(texts[5], "Cl&ear");
    EXPECT_EQ(texts[7], "Select &All");
    // The edit got the focus before the menu opened.
    EXPECT_GT(nFocusInMenu, nFocusBefore);
    focus.SetupHookWndSink(f.edit.m_hWnd, true);
    // The commands were made basic (never hidden as rarely used).
    CExtCmdItem* pCmd = g_CmdManager->GetCommand((LPCTSTR)sProfile, 0xE122);
    ASSERT_TRUE(pCmd != NULL);
    EXPECT_TRUE(pCmd->IsBasic());
    g_CmdManager->RemoveProfile((LPCTSTR)sProfile, true);
    s_fnInspect = nullptr;
}

// The skinned looks' edit frame: a disabled edit shows the button face inside
// its frame unless it has a background colour of its own, even one equal to
// the window colour.
TEST(ExtEdit, DisabledEditKeepsItsOwnBackgroundInsideTheSkinnedFrame)
{
    ThemeScope<CExtPaintManagerOffice2007_R2_LunaBlue> theme;
    EditFixture f;
    f.edit.EnableWindow(FALSE);
    const COLORREF clrWindow = theme.pPM->GetColor(COLOR_WINDOW, &f.edit);
    const COLORREF clrFace = theme.pPM->GetColor(COLOR_3DFACE, &f.edit);
    ASSERT_NE(clrWindow, clrFace);
    const struct
    {
        COLORREF clrOwn, clrInside;
    } cases[] = {{(COLORREF)-1, clrFace}, {clrWindow, clrWindow}, {RGB(200, 220, 240), RGB(200, 220, 240)}};
    for (const auto& c : cases) {
        f.edit.SetBkColor(c.clrOwn);
        CClientDC dcScreen(&f.edit);
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&dcScreen, 100, 22);
        CBitmap* pOld = dc.SelectObject(&bmp);
        CExtPaintManager::ControlFramePaintData_t data(&f.edit, RECT{0, 0, 100, 22}, true, false, false, false, false);
        theme.pPM->PaintEditFrame(dc, data);
        EXPECT_EQ(dc.GetPixel(50, 2), c.clrInside) << std::hex << c.clrOwn;
        dc.SelectObject(pOld);
    }
}
