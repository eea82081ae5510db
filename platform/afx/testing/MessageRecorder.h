// Records the messages a test window (or any callback) sees and compares them
// with an expected sequence written as a table:
//
//   afxtest::MessageRecorder rec;
//   ... rec.Record(message, wParam, lParam) from the window procedure ...
//   EXPECT_MESSAGES(rec, {{WM_COMMAND, afxtest::Wp(ID_OPEN)},
//                         {WM_SETCURSOR, afxtest::Optional},   // Wine sends it when the pointer moved
//                         {WM_SYSCOMMAND, afxtest::Wp(SC_CLOSE)}});
//
// An entry compares the message and, where given, wParam and lParam; optional
// entries may be missing from the actual sequence. On a mismatch the failure
// lists the expected sequence against the actual one, at the caller's line.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace afxtest {

struct RecordedMessage
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Flags of an expected entry.
enum ExpectFlags : unsigned
{
    Optional = 0x1,  // may be missing
    HasWParam = 0x2, // wParam is compared
    HasLParam = 0x4, // lParam is compared
};

struct ExpectedMessage
{
    UINT message;
    unsigned flags = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    ExpectedMessage(UINT m) : message(m) {}
    ExpectedMessage(UINT m, unsigned f) : message(m), flags(f) {}
    ExpectedMessage(UINT m, unsigned f, WPARAM w, LPARAM l) : message(m), flags(f), wParam(w), lParam(l) {}

    bool Matches(const RecordedMessage& r) const
    {
        return r.message == message && ((flags & HasWParam) == 0 || r.wParam == wParam)
               && ((flags & HasLParam) == 0 || r.lParam == lParam);
    }
};

// Parameter matchers for a table entry: {WM_COMMAND, Wp(ID_OPEN)}, {WM_SIZE, Wp(SIZE_RESTORED) | Optional}.
struct ParamMatch
{
    unsigned flags;
    WPARAM wParam;
    LPARAM lParam;
    ParamMatch operator|(unsigned f) const { return {flags | f, wParam, lParam}; }
    ParamMatch operator|(const ParamMatch& o) const
    {
        return {flags | o.flags, (o.flags & HasWParam) ? o.wParam : wParam, (o.flags & HasLParam) ? o.lParam : lParam};
    }
};
inline ParamMatch Wp(WPARAM w)
{
    return {HasWParam, w, 0};
}
inline ParamMatch Lp(LPARAM l)
{
    return {HasLParam, 0, l};
}

// Table entries: {message}, {message, flags}, {message, Wp(..) | Lp(..) | Optional}.
struct Expect : ExpectedMessage
{
    Expect(UINT m) : ExpectedMessage(m) {}
    Expect(UINT m, unsigned f) : ExpectedMessage(m, f) {}
    Expect(UINT m, ExpectFlags f) : ExpectedMessage(m, (unsigned)f) {}
    Expect(UINT m, const ParamMatch& p) : ExpectedMessage(m, p.flags, p.wParam, p.lParam) {}
};

// The name of a message for failure output: the common window messages by name,
// others (registered, private) in hex.
inline std::string MessageName(UINT message)
{
    static const struct
    {
        UINT id;
        const char* name;
    } names[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
        {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_NOTIFY, "WM_NOTIFY"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
        {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_ENTERIDLE, "WM_ENTERIDLE"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
        {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
        {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
        {WM_USER, "WM_USER"},
    };
    for (const auto& n : names)
        if (n.id == message)
            return n.name;
    char sz[32];
    if (message > WM_USER && message < WM_APP)
        snprintf(sz, sizeof(sz), "WM_USER+%u", message - WM_USER);
    else if (message >= WM_APP && message < 0xC000)
        snprintf(sz, sizeof(sz), "WM_APP+%u", message - WM_APP);
    else
        snprintf(sz, sizeof(sz), "0x%04X", message);
    return sz;
}

class MessageRecorder
{
public:
    // Messages outside the filter are not recorded (no filter: every message).
    void SetFilter(std::initializer_list<UINT> messages) { m_filter.assign(messages.begin(), messages.end()); }

    void Record(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        if (!m_filter.empty() && std::find(m_filter.begin(), m_filter.end(), message) == m_filter.end())
            return;
        m_entries.push_back({message, wParam, lParam});
    }
    void Clear() { m_entries.clear(); }
    const std::vector<RecordedMessage>& Entries() const { return m_entries; }
    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const RecordedMessage& r : m_entries)
            n += r.message == message;
        return n;
    }
    // The last recorded entry of the message (NULL: none).
    const RecordedMessage* Last(UINT message) const
    {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            if (it->message == message)
                return &*it;
        return nullptr;
    }

    // Whether the recorded sequence is the expected one (optional entries may be
    // missing); the failure message lists both.
    ::testing::AssertionResult Matches(const std::vector<Expect>& expected) const
    {
        if (Match(expected, 0, 0))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "message sequence differs\n" << Describe(expected);
    }

    std::string Describe(const std::vector<Expect>& expected) const
    {
        std::string s = "  expected:\n";
        for (const Expect& e : expected) {
            s += "    " + MessageName(e.message);
            char sz[64];
            if (e.flags & HasWParam) {
                snprintf(sz, sizeof(sz), " wParam=0x%llX", (unsigned long long)e.wParam);
                s += sz;
            }
            if (e.flags & HasLParam) {
                snprintf(sz, sizeof(sz), " lParam=0x%llX", (unsigned long long)e.lParam);
                s += sz;
            }
            if (e.flags & Optional)
                s += " (optional)";
            s += "\n";
        }
        s += "  actual:\n";
        for (const RecordedMessage& r : m_entries) {
            char sz[96];
            snprintf(sz, sizeof(sz), " wParam=0x%llX lParam=0x%llX\n", (unsigned long long)r.wParam,
                     (unsigned long long)r.lParam);
            s += "    " + MessageName(r.message) + sz;
        }
        return s;
    }

private:
    bool Match(const std::vector<Expect>& expected, size_t i, size_t j) const
    {
        if (i == expected.size())
            return j == m_entries.size();
        if ((expected[i].flags & Optional) != 0 && Match(expected, i + 1, j))
            return true;
        return j < m_entries.size() && expected[i].Matches(m_entries[j]) && Match(expected, i + 1, j + 1);
    }

    std::vector<RecordedMessage> m_entries;
    std::vector<UINT> m_filter;
};

} // namespace afxtest

// Checks a recorder against a table of expected entries; a failure names the caller's line.
#define EXPECT_MESSAGES(recorder, ...) EXPECT_TRUE((recorder).Matches(std::vector<afxtest::Expect> __VA_ARGS__))
#define ASSERT_MESSAGES(recorder, ...) ASSERT_TRUE((recorder).Matches(std::vector<afxtest::Expect> __VA_ARGS__))
