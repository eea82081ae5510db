// Helpers of the button, check box and radio button tests.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

#include "ExtLabelEditTestUtil.h"
#include "platform/afx/testing/MessageRecorder.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/controls/ExtCheckBox.h"

namespace btntest {

using lbltest::PrintTarget;

// A theme that draws nothing and keeps a copy of every button record.
class ButtonRecorder : public CExtPaintManagerRecorder
{
public:
    // Holds values copied at paint time, so a test can read them after the paint call has
    // returned. The font and source members are borrowed: compare them, but use them only while
    // their owners live.
    struct Push
    {
        std::string text;
        RECT rect, faceMargins;
        bool hover, pushed, checked, enabled, flat, focused, defaultButton, dropDown, splitDropDown, dropDownPushed,
            multiLine, transparentBackground, drawBorder;
        int textAlign, iconAlign, focusMode;
        LONG fontWeight;
        HFONT font;
        bool hasIcon;
        COLORREF textColorNormal, textColorHover, textColorPressed, textColorDisabled, backgroundColor;
        CObject* source;
    };
    struct Box
    {
        bool radio;
        std::string text;
        int boxState;
        bool hover, pushed, enabled, focused, boxAtRight, multiLine;
        int textAlign;
        RECT textMargins;
        HFONT font;
        CObject* source;
    };
    std::vector<Push> pushes;
    std::vector<Box> boxes;
    // The answer IsDialogBkgndThemed gives for whatever object asks; ClearAll leaves it as set.
    bool m_bThemedBackground = false;

    // Call this before the repaint under test. It also invalidates pointers into the two vectors,
    // such as one taken from boxes.back().
    void ClearAll()
    {
        Clear();
        pushes.clear();
        boxes.clear();
    }
    void PaintPushButton(CDC& dc, PushButtonPaintData_t& d) override
    {
        // The base runs first, so anything it changes in the record is part of the copy.
        CExtPaintManagerRecorder::PaintPushButton(dc, d);
        Push p;
        p.text = d.text;
        p.rect = d.rect;
        p.faceMargins = d.faceMargins;
        p.hover = d.hover;
        p.pushed = d.pushed;
        p.checked = d.checked;
        p.enabled = d.enabled;
        p.flat = d.flat;
        p.focused = d.focused;
        p.defaultButton = d.defaultButton;
        p.dropDown = d.dropDown;
        p.splitDropDown = d.splitDropDown;
        p.dropDownPushed = d.dropDownPushed;
        p.multiLine = d.multiLine;
        p.transparentBackground = d.transparentBackground;
        p.drawBorder = d.drawBorder;
        p.textAlign = d.textAlign;
        p.iconAlign = d.iconAlign;
        p.focusMode = d.focusMode;
        LOGFONT lf = {};
        // The weight is read now because the font may be gone by the time a test looks; -1 means
        // no font or one that could not be queried.
        p.fontWeight = (d.font != NULL && ::GetObject(d.font, sizeof(lf), &lf) == sizeof(lf)) ? lf.lfWeight : -1;
        p.font = d.font;
        p.hasIcon = d.icon != NULL && !d.icon->IsEmpty();
        p.textColorNormal = d.textColorNormal;
        p.textColorHover = d.textColorHover;
        p.textColorPressed = d.textColorPressed;
        p.textColorDisabled = d.textColorDisabled;
        p.backgroundColor = d.backgroundColor;
        p.source = d.source;
        pushes.push_back(p);
    }
    // Shared by both box painters; bRadio keeps which of them was called.
    void Keep(CheckRadioPaintData_t& d, bool bRadio)
    {
        Box b;
        b.radio = bRadio;
        b.text = d.text;
        b.boxState = d.boxState;
        b.hover = d.hover;
        b.pushed = d.pushed;
        b.enabled = d.enabled;
        b.focused = d.focused;
        b.boxAtRight = d.boxAtRight;
        b.multiLine = d.multiLine;
        b.textAlign = d.textAlign;
        b.textMargins = d.textMargins;
        b.font = d.font;
        b.source = d.source;
        boxes.push_back(b);
        // Nothing is drawn, so the caller gets a fixed 13 by 13 box rectangle back (14 - 1 by 15 -
        // 2). Box does not record it.
        d.boxRect = RECT{1, 2, 14, 15};
    }
    void PaintCheckButton(CDC& dc, CheckRadioPaintData_t& d) override
    {
        CExtPaintManagerRecorder::PaintCheckButton(dc, d);
        Keep(d, false);
    }
    void PaintRadioButton(CDC& dc, CheckRadioPaintData_t& d) override
    {
        CExtPaintManagerRecorder::PaintRadioButton(dc, d);
        Keep(d, true);
    }
    bool IsDialogBkgndThemed(CObject*, LPARAM) override { return m_bThemedBackground; }
};

typedef lbltest::ThemeScope<ButtonRecorder> RecorderScope;

// How many WM_COMMAND notifications of the control id with the code were recorded.
inline int CountCommands(const afxtest::MessageRecorder& rec, UINT id, UINT code = BN_CLICKED)
{
    int n = 0;
    // The low word of wParam is the control id and the high word the notification code; each match
    // adds 1.
    for (const afxtest::RecordedMessage& r : rec.Entries())
        n += r.message == WM_COMMAND && LOWORD(r.wParam) == id && HIWORD(r.wParam) == code;
    return n;
}

// A visible, active top-level window that keeps the commands its children send.
class CommandParent : public CWnd
{
public:
    // The WM_COMMAND notifications of the children.
    afxtest::MessageRecorder m_rec;
    CommandParent(int x = 60, int y = 60, int cx = 420, int cy = 300)
    {
        CreateEx(0, NULL, _T("buttons"), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, cx, cy, NULL, NULL);
        Activate();
    }
    // Destroying the window here, while the object is still whole, lets the teardown messages
    // reach this class's WindowProc and m_rec.
    ~CommandParent() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }
    void Activate()
    {
        ::SetForegroundWindow(m_hWnd);
        ::SetActiveWindow(m_hWnd);
        // Lets the messages caused by the activation be handled before the test goes on.
        afxtest::PumpFor(30);
    }
    int Count(UINT id, UINT code = BN_CLICKED) const { return CountCommands(m_rec, id, code); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base handles it, and still passed on, so normal command handling is
        // kept.
        if (message == WM_COMMAND)
            m_rec.Record(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Puts the cursor over a client point of the window (or far away) and sends the move.
inline void MoveTo(CWnd& wnd, int x, int y)
{
    // The cursor needs screen coordinates, the message client ones. The move is sent, so it has
    // been handled on return.
    POINT pt = {x, y};
    ::ClientToScreen(wnd.m_hWnd, &pt);
    ::SetCursorPos(pt.x, pt.y);
    ::SendMessage(wnd.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

// The negative coordinates travel as 16-bit words (-500 is 0xFE0C) and lie outside the client area
// once sign-extended.
inline void MoveAway(CWnd& wnd)
{
    ::SetCursorPos(2, 2);
    ::SendMessage(wnd.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(-500, -500));
}

// Like the message loop, offers the key to PreTranslateMessage first and dispatches it only if
// that declines. A WM_CHAR from TranslateMessage is posted, so it needs pumping.
inline void Key(CWnd& wnd, UINT message, UINT vk)
{
    MSG msg = {};
    msg.hwnd = wnd.m_hWnd;
    msg.message = message;
    msg.wParam = vk;
    // Key up sets bits 30 and 31 (was down, now released) with repeat count 1; key down has the
    // count alone, so it is no auto-repeat.
    msg.lParam = message == WM_KEYUP || message == WM_SYSKEYUP ? (LPARAM)0xC0000001 : 1;
    if (!wnd.PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Sets the thread's key state of one key (down or up).
inline void SetKeyDown(UINT vk, bool bDown)
{
    // SetKeyboardState replaces the whole table, so the other keys are read first and written
    // back. vk must be below 256.
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // 0x80 is the down bit; writing the whole byte also clears the key's toggle bit. The state
    // stays until it is set again.
    keys[vk] = bDown ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// RDW_UPDATENOW paints before the call returns, so the recorder can be read straight away.
inline void Repaint(CWnd& wnd)
{
    ::RedrawWindow(wnd.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

} // namespace btntest
