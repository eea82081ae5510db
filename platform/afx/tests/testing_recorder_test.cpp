// The shared message recorder of the test programs: tables with optional entries
// and compared parameters, and what a failure shows.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/MessageRecorder.h"

using afxtest::Expect;
using afxtest::Lp;
using afxtest::Optional;
using afxtest::Wp;

namespace {

// Records the entries in list order, so a test can write its message sequence as a table; the
// finished recorder is returned by value and can be held const.
afxtest::MessageRecorder Recorded(std::initializer_list<afxtest::RecordedMessage> entries)
{
    afxtest::MessageRecorder rec;
    for (const auto& e : entries)
        rec.Record(e.message, e.wParam, e.lParam);
    return rec;
}

} // namespace

TEST(MessageRecorder, MatchesTablesWithOptionalEntriesAndParameters)
{
    // SIZE_RESTORED is 0 and MAKELPARAM(10, 20) is 0x14000A, so the later case with Lp(0) differs
    // from a real, non-zero lParam.
    const afxtest::MessageRecorder rec =
        Recorded({{WM_SETFOCUS, 0, 0}, {WM_COMMAND, 7, 0}, {WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 20)}});
    struct Case
    {
        const char* name;
        // An entry compares only the parameters it names: {WM_COMMAND} accepts the recorded wParam
        // 7, Wp(8) does not. Optional excuses a missing message but not a leftover one: with Wp(8)
        // | Optional the entry may be skipped, yet the recorded WM_COMMAND 7 then meets WM_SIZE
        // and the match fails.
        std::vector<Expect> expected;
        bool bMatches;
    } cases[] = {
        {"messages only", {{WM_SETFOCUS}, {WM_COMMAND}, {WM_SIZE}}, true},
        {"parameters compared",
         {{WM_SETFOCUS}, {WM_COMMAND, Wp(7)}, {WM_SIZE, Wp(SIZE_RESTORED) | Lp(MAKELPARAM(10, 20))}},
         true},
        {"optional entry missing", {{WM_SETFOCUS}, {WM_PAINT, Optional}, {WM_COMMAND}, {WM_SIZE}}, true},
        {"optional entry present", {{WM_SETFOCUS, Optional}, {WM_COMMAND}, {WM_SIZE}}, true},
        {"optional entry with a parameter that differs",
         {{WM_SETFOCUS}, {WM_COMMAND, Wp(8) | Optional}, {WM_SIZE}},
         false},
        {"wParam differs", {{WM_SETFOCUS}, {WM_COMMAND, Wp(8)}, {WM_SIZE}}, false},
        {"lParam differs", {{WM_SETFOCUS}, {WM_COMMAND}, {WM_SIZE, Lp(0)}}, false},
        {"one missing", {{WM_SETFOCUS}, {WM_COMMAND}}, false},
        {"one more", {{WM_SETFOCUS}, {WM_COMMAND}, {WM_SIZE}, {WM_PAINT}}, false},
        {"order differs", {{WM_COMMAND}, {WM_SETFOCUS}, {WM_SIZE}}, false},
    };
    // The cast reduces the assertion result to a plain bool, since half of the cases are meant to
    // fail; the name tells which row went wrong.
    for (const Case& c : cases)
        EXPECT_EQ((bool)rec.Matches(c.expected), c.bMatches) << c.name;
}

TEST(MessageRecorder, FailureListsExpectedAgainstActual)
{
    const afxtest::MessageRecorder rec = Recorded({{WM_COMMAND, 7, 0}, {WM_APP + 3, 0, 0}});
    // Two things break the match: wParam 7 against 9, and WM_APP+3, which has no entry. The
    // optional WM_PAINT is no reason to fail but is still listed.
    const ::testing::AssertionResult r = rec.Matches({{WM_COMMAND, Wp(9)}, {WM_PAINT, Optional}});
    ASSERT_FALSE(r);
    const std::string s = r.message();
    EXPECT_NE(s.find("expected:\n    WM_COMMAND wParam=0x9\n    WM_PAINT (optional)\n"), std::string::npos) << s;
    EXPECT_NE(s.find("actual:\n    WM_COMMAND wParam=0x7 lParam=0x0\n    WM_APP+3 wParam=0x0 lParam=0x0\n"),
              std::string::npos)
        << s;
}

TEST(MessageRecorder, FilterCountAndLast)
{
    afxtest::MessageRecorder rec;
    // The filter is set before recording, so WM_PAINT is never stored: its count is 0 and Last
    // finds nothing.
    rec.SetFilter({WM_COMMAND});
    rec.Record(WM_PAINT);
    rec.Record(WM_COMMAND, 1);
    rec.Record(WM_COMMAND, 2);
    EXPECT_EQ(rec.Count(WM_COMMAND), 2u);
    EXPECT_EQ(rec.Count(WM_PAINT), 0u);
    // Fatal on null, because the next check dereferences the result.
    ASSERT_NE(rec.Last(WM_COMMAND), nullptr);
    EXPECT_EQ(rec.Last(WM_COMMAND)->wParam, 2u);
    EXPECT_EQ(rec.Last(WM_PAINT), nullptr);
    EXPECT_MESSAGES(rec, {{WM_COMMAND, Wp(1)}, {WM_COMMAND, Wp(2)}});
    rec.Clear();
    // After Clear, the empty table has to match: no message from before may remain.
    EXPECT_MESSAGES(rec, {});
}
