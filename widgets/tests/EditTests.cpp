// The numeric overwrite edit and the masked edit on real windows: typed
// characters and keys, the shown text, the selection and the notifications.
#include "WidgetTestUtil.h"
#include "widgets/EditMasked.h"
#include "widgets/EditReplace.h"

namespace {

// Drives the two edit controls through window messages and compares the shown text, the selection
// and the notifications their parent recorded. Each test gets a fresh parent and edit from its
// fixture: the overwrite edit starts with its default hexadecimal format, the masked one with the
// mask "##:##" and the prompt '_'. A test sets format, limit and range first, then the value, then
// the selection, because a sent key or character acts on the state it finds. Messages are sent,
// not posted, so the result can be read on the next line. Table-driven tests run further controls,
// some without any window, against literal texts.
CString Text(CWnd& w)
{
    CString s;
    w.GetWindowText(s);
    return s;
}

void Sel(CEdit& e, int& s, int& t)
{
    e.GetSel(s, t);
}

struct ReplaceFixture : ::testing::Test
{
    // Declared before the edit because members are destroyed in reverse order: the child goes
    // first, while its parent still exists.
    CTestParent parent;
    CEditReplace edit;
    // A failed ASSERT here keeps the test body from running, so the tests can rely on both windows
    // existing.
    void SetUp() override
    {
        ASSERT_TRUE(parent.Erzeugen());
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), &parent, 501));
    }
    // The cast to BYTE stops sign extension: '\xE4' must arrive as 0xE4, not as 0xFFFFFFE4.
    void Zeichen(char c) { edit.SendMessage(WM_CHAR, (BYTE)c, 1); }
    // Sent straight to the window procedure, past TranslateMessage, so no WM_CHAR follows.
    // Whatever a test sees after this is the work of the key-down handling alone.
    void Taste(UINT vk) { edit.SendMessage(WM_KEYDOWN, vk, 1); }
};

} // namespace

TEST(GetDigitCount, DigitsInBase)
{
    // The cases sit on the edges: zero still counts as one digit, 0xF to 0x10 gains one, and the
    // largest DWORD must be counted without overflow, giving 8 hexadecimal or 10 decimal digits.
    const struct
    {
        DWORD v;
        int base;
        int n;
    } faelle[] = {
        {0, 16, 1},          {0xF, 16, 1},        {0x10, 16, 2}, {0x7FF, 16, 3},
        {0x1FFFFFFF, 16, 8}, {0xFFFFFFFF, 16, 8}, {127, 10, 3},  {0xFFFFFFFF, 10, 10},
        {1, 2, 1},           {0x80000000, 2, 32}, {253, 10, 3},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(GetDigitCount(f.v, f.base), f.n) << f.v << " base " << f.base;
}

TEST_F(ReplaceFixture, HexValueIsPaddedToTheLimitAndGrouped)
{
    // The limit counts digits, not separators: with 4 the window shows five characters. 0x1A is
    // filled up to "001A" and then grouped in twos.
    edit.SetLimitText(4);
    edit.SetValue(0x1A, FALSE);
    EXPECT_STREQ(Text(edit), "00 1A");
    CString s;
    edit.GetText(s, FALSE);
    EXPECT_STREQ(s, "001A");
    edit.GetText(s, TRUE);
    EXPECT_STREQ(s, "00 1A");
    EXPECT_EQ(edit.GetValue(), 0x1Au);
    EXPECT_EQ(edit.GetRadix(), 16);
    // Setting the value without notification sends no EN_CHANGE.
    EXPECT_EQ(parent.Anzahl(WM_COMMAND, EN_CHANGE), 0);
}

TEST_F(ReplaceFixture, DecimalGroupsOfThreeAndLeadingZeros)
{
    edit.SetFormat("0123456789", CEditReplace::MODE_DEZ, 3, TRUE, ' ', '0', FALSE);
    edit.SetLimitText(10);
    // Groups are counted from the right, so seven digits leave a first group of one. The limit of
    // 10 adds no zeros in this format.
    edit.SetText("1234567", FALSE);
    EXPECT_STREQ(Text(edit), "1 234 567");
    edit.SetLimitText(4);
    edit.SetText("0012", FALSE);
    EXPECT_STREQ(Text(edit), "0 012");
    CString s;
    // The grouped text is not the window's text here. From "0 012" it drops the zero of the
    // leading group but keeps the separator and the zero in "012"; without separators the
    // remaining leading zero goes too.
    edit.GetText(s, TRUE);
    EXPECT_STREQ(s, " 012");
    edit.GetText(s, FALSE);
    EXPECT_STREQ(s, "12");
    EXPECT_EQ(edit.GetRadix(), 10);
}

TEST_F(ReplaceFixture, TypingAboveTheMaximumGivesTheMaximum)
{
    edit.SetLimitText(4);
    edit.SetMax(0x50);
    edit.SetValue(5, FALSE);
    EXPECT_STREQ(Text(edit), "00 05");
    // Position 0 is the highest digit, so the '9' would make 0x9005. That lies above 0x50, and the
    // whole value becomes the maximum instead of the character being refused.
    edit.SetSel(0, 1);
    Zeichen('9');
    EXPECT_STREQ(Text(edit), "00 50");
    EXPECT_EQ(edit.GetValue(), 0x50u);
    // A typed character reaches the parent as a change.
    EXPECT_GE(parent.Anzahl(WM_COMMAND, EN_CHANGE), 1);
}

TEST_F(ReplaceFixture, TypingOverwritesAndMovesTheHighlight)
{
    // With four digits the positions are 0 and 1, the separator at 2, then 3 and 4. The highlight
    // is one character wide and rests on digits only, so after the second digit it goes from 1 to
    // 3.
    edit.SetLimitText(4);
    edit.SetValue(0, FALSE);
    edit.SetSel(0, 1);
    Zeichen('a'); // ES_UPPERCASE is not set: the lower-case digit is kept
    Zeichen('B');
    int s, e;
    Sel(edit, s, e);
    EXPECT_STREQ(Text(edit), "aB 00");
    EXPECT_EQ(s, 3); // the third digit, after the separator
    EXPECT_EQ(e, 4);
    Zeichen('x'); // not allowed: nothing happens
    EXPECT_STREQ(Text(edit), "aB 00");
    Zeichen('1');
    Zeichen('2');
    Sel(edit, s, e);
    EXPECT_STREQ(Text(edit), "aB 12");
    EXPECT_EQ(s, 4); // the last digit stays highlighted
    EXPECT_EQ(e, 5);
}

TEST_F(ReplaceFixture, BackspaceInFixedLengthFillsAndMovesLeft)
{
    edit.SetLimitText(4);
    edit.SetText("1234", FALSE);
    EXPECT_STREQ(Text(edit), "12 34");
    edit.SetSel(3, 4); // the '3'
    // The length is fixed, so the digit is not removed: '0' takes its place and "34" becomes "04".
    // The highlight then steps from 3 over the separator to 1.
    Taste(VK_BACK);
    EXPECT_STREQ(Text(edit), "12 04");
    int s, e;
    Sel(edit, s, e);
    EXPECT_EQ(s, 1); // the '2'
    EXPECT_EQ(e, 2);
}

TEST_F(ReplaceFixture, CursorKeys)
{
    edit.SetLimitText(4);
    edit.SetText("1234", FALSE);
    int s, e;
    Taste(VK_END);
    Sel(edit, s, e);
    EXPECT_EQ(s, 4); // the last digit
    EXPECT_EQ(e, 5);
    Taste(VK_LEFT);
    Sel(edit, s, e);
    EXPECT_EQ(s, 3);
    Taste(VK_HOME);
    Sel(edit, s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 1);
    Taste(VK_RIGHT);
    Taste(VK_RIGHT);
    Sel(edit, s, e);
    EXPECT_EQ(s, 3); // the separator is skipped
    // Delete fills with '0' just as Backspace does in fixed length, so the digits to the right do
    // not move up.
    Taste(VK_DELETE);
    EXPECT_STREQ(Text(edit), "12 04");
}

TEST_F(ReplaceFixture, BinaryZeroWithVariableLengthIsEmpty)
{
    // Variable length drops the leading zeros. Zero consists of nothing else, so its text is
    // empty, while 5 keeps its three significant digits.
    edit.SetMode(CEditReplace::MODE_BIN, TRUE);
    edit.SetValue(0, FALSE);
    EXPECT_STREQ(Text(edit), "");
    edit.SetValue(5, FALSE);
    EXPECT_STREQ(Text(edit), "101");
    EXPECT_EQ(edit.GetValue(), 5u);
    EXPECT_EQ(edit.GetRadix(), 2);
}

TEST_F(ReplaceFixture, FreeTextTakesLatinLettersButNotDelete)
{
    edit.SetMode(0, TRUE);
    // Mode 0 has no number base; the radix 1 tells free text apart from the numeric modes.
    EXPECT_EQ(edit.GetRadix(), 1);
    edit.SetText("", FALSE);
    edit.SetSel(0, 0);
    Zeichen('\xE4');
    EXPECT_STREQ(Text(edit), "\xE4");
    Zeichen(0x7F);
    EXPECT_STREQ(Text(edit), "\xE4");
}

TEST_F(ReplaceFixture, ReadOnlyIgnoresKeysAndCharacters)
{
    edit.SetLimitText(4);
    edit.SetValue(0x1234, FALSE);
    edit.SetReadOnly(TRUE);
    // The highlight lies on a digit that each of the three inputs would otherwise change: '9'
    // would give "92 34", and either key would put a '0' there.
    edit.SetSel(0, 1);
    Zeichen('9');
    Taste(VK_BACK);
    Taste(VK_DELETE);
    EXPECT_STREQ(Text(edit), "12 34");
}

TEST_F(ReplaceFixture, MinimumAndMaximumMoveTheValue)
{
    edit.SetMode(CEditReplace::MODE_DEZ, FALSE);
    edit.SetLimitText(3);
    edit.SetValue(0, FALSE);
    // A new limit of the range acts at once on the value already held: 0 rises to 1 here, and 200
    // falls to 127 below.
    edit.SetMin(1);
    EXPECT_EQ(edit.GetValue(), 1u);
    edit.SetValue(200, FALSE);
    edit.SetMax(127);
    EXPECT_EQ(edit.GetValue(), 127u);
    EXPECT_STREQ(Text(edit), "127");
}

// The window-free text a list fills its cells with is the text the editor
// window shows after the same limit, range and value.
TEST_F(ReplaceFixture, FormatTextWithoutWindowIsTheWindowsText)
{
    enum
    {
        HEX,
        DEZ,
        BIN,
        DEZ3,
        BINV
    };
    // The range is applied before the digits are made: 0x900 with the maximum 0x7FF gives "7 FF".
    // A value in range but wider than the limit keeps its low digits: 0xABCDE with limit 3 gives
    // "C DE". Groups count from the right, by 2 for HEX, by 8 for DEZ and BIN, by 3 for DEZ3. HEX
    // and BIN are filled up to the limit; DEZ is not, though it is also set with FALSE.
    const struct
    {
        int nArt;
        DWORD dwWert, dwMin, dwMax;
        int nLimit;
        const char* pszErwartet; // with separators
    } faelle[] = {
        {HEX, 0x123, 0, 0x7FF, 3, "1 23"},
        {HEX, 0x12, 0, 0x7FF, 3, "0 12"},
        {HEX, 0x1234567, 0, 0x1FFFFFFF, 8, "01 23 45 67"},
        {HEX, 0x900, 0, 0x7FF, 3, "7 FF"}, // above the maximum
        {HEX, 0, 1, 0x7FF, 3, "0 01"},     // at or below the minimum
        {HEX, 0xFFFFFFFF, 0, 0xFFFFFFFF, 8, "FF FF FF FF"},
        {HEX, 0xABCDE, 0, 0xFFFFFFFF, 3, "C DE"}, // wider than the limit
        {DEZ, 5, 1, 127, 3, "5"},
        {DEZ, 0, 1, 127, 3, "1"},
        {DEZ, 200, 1, 127, 3, "127"},
        {DEZ, 4000000000u, 0, 0xFFFFFFFF, 10, "40 00000000"},
        {DEZ, 253, 0, 253, 3, "253"},
        {DEZ3, 1234567, 0, 9999999, 7, "1 234 567"},
        {DEZ3, 12, 0, 9999, 4, " 012"},
        {BIN, 5, 0, 255, 8, "00000101"},
        {BIN, 0x1FF, 0, 0x3FF, 10, "01 11111111"},
        {BINV, 5, 0, 255, 8, "101"},
        {BINV, 0, 0, 255, 8, ""},
    };
    for (const auto& f : faelle) {
        // New for each case, so it carries nothing over. The fixture's edit is reused and needs
        // its limit and range set again before the value.
        CEditReplace fensterlos;
        for (CEditReplace* p : {&edit, &fensterlos}) {
            switch (f.nArt) {
                case HEX: p->SetMode(CEditReplace::MODE_HEX, FALSE); break;
                case DEZ: p->SetMode(CEditReplace::MODE_DEZ, FALSE); break;
                case BIN: p->SetMode(CEditReplace::MODE_BIN, FALSE); break;
                case DEZ3: p->SetFormat("0123456789", CEditReplace::MODE_DEZ, 3, TRUE, ' ', '0', FALSE); break;
                case BINV: p->SetMode(CEditReplace::MODE_BIN, TRUE); break;
            }
        }
        edit.SetLimitText(f.nLimit);
        edit.SetMin(f.dwMin);
        edit.SetMax(f.dwMax);
        edit.SetValue(f.dwWert, FALSE);
        for (BOOL bMitTrenner : {TRUE, FALSE}) {
            CString strFenster;
            // Compared with GetText and not with the window text, because the two differ for DEZ3:
            // the value 12 with limit 4 gives " 012" here.
            edit.GetText(strFenster, bMitTrenner);
            EXPECT_STREQ(fensterlos.FormatText(f.dwWert, f.dwMin, f.dwMax, f.nLimit, bMitTrenner), strFenster)
                << f.nArt << " " << f.dwWert << " " << bMitTrenner;
        }
        // The loop above only shows that both ways agree. The literal text also catches a mistake
        // they share.
        EXPECT_STREQ(fensterlos.FormatText(f.dwWert, f.dwMin, f.dwMax, f.nLimit, TRUE), f.pszErwartet)
            << f.nArt << " " << f.dwWert;
        // Formatting must not create a window as a side effect.
        EXPECT_EQ(fensterlos.GetSafeHwnd(), (HWND)NULL);
    }
}

TEST_F(ReplaceFixture, FocusHighlightsTheFirstCharacter)
{
    edit.SetLimitText(4);
    edit.SetValue(0x1234, FALSE);
    edit.SetSel(2, 4);
    // The focus goes elsewhere first, since the edit is told of gaining it only when it did not
    // have it. The selection from 2 to 4 makes sure that the expected one is not left over.
    parent.SetFocus();
    edit.SetFocus();
    int s, e;
    Sel(edit, s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 1);
}

/////////////////////////////////////////////////////////////////////////////
// CEditMasked

namespace {

struct MaskedFixture : ::testing::Test
{
    CTestParent parent;
    CEditMasked edit{"##:##"};
    void SetUp() override
    {
        ASSERT_TRUE(parent.Erzeugen());
        // Set before the window exists, so that the first text shown is already "__:__".
        edit.SetPromptChar('_', FALSE);
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &parent, 502));
        edit.SetFocus();
    }
    void Zeichen(char c) { edit.SendMessage(WM_CHAR, (BYTE)c, 1); }
    // Gives the start of the selection, which is the caret only while nothing is selected.
    int Caret()
    {
        int s, e;
        edit.GetSel(s, e);
        return s;
    }
};

} // namespace

TEST_F(MaskedFixture, TypingFillsInputPositionsAndBackspaceRemoves)
{
    EXPECT_STREQ(Text(edit), "__:__");
    edit.SetSel(0, 0);
    Zeichen('1');
    Zeichen('2');
    Zeichen('3');
    EXPECT_STREQ(Text(edit), "12:3_");
    EXPECT_EQ(Caret(), 4);
    // This control takes Backspace as a character, unlike the overwrite edit, which handles the
    // key-down message.
    edit.SendMessage(WM_CHAR, VK_BACK, 1);
    EXPECT_STREQ(Text(edit), "12:__");
    // The two getters differ in both respects: the input text leaves out the literal and keeps the
    // prompts, the display text keeps the literal and shows blanks for the prompts.
    EXPECT_EQ(edit.GetInputText(), "12__");
    EXPECT_EQ(edit.GetDisplayText(), "12:  ");
}

TEST_F(MaskedFixture, LiteralPositionRefusesAndMovesOn)
{
    edit.SetInputText("12", 0, TRUE);
    // Position 2 holds the ':'. The '5' is not passed on to the free position 3; only the caret
    // goes there, so the user has to type it again.
    edit.SetSel(2, 2);
    Zeichen('5');
    EXPECT_STREQ(Text(edit), "12:__");
    EXPECT_EQ(Caret(), 3);
    Zeichen('x'); // not a digit: refused
    EXPECT_STREQ(Text(edit), "12:__");
}

TEST_F(MaskedFixture, InsertModeShiftsLaterInput)
{
    edit.SetInputText("123", 0, TRUE);
    EXPECT_STREQ(Text(edit), "12:3_");
    edit.SetSel(0, 0);
    // The later input moves across the literal: '2' goes from position 1 to 3, while the ':' stays
    // at 2.
    Zeichen('9');
    EXPECT_STREQ(Text(edit), "91:23");
    // Without insert mode only the character at the caret is replaced, so "1", "2" and "3" keep
    // their places.
    edit.SetInsertMode(FALSE);
    edit.SetSel(0, 0);
    Zeichen('4');
    EXPECT_STREQ(Text(edit), "41:23");
}

TEST_F(MaskedFixture, TextFromOutsideWithOrWithoutLiterals)
{
    for (const char* psz : {"12:34", "1234"}) {
        edit.SetWindowText(psz);
        EXPECT_STREQ(Text(edit), "12:34") << psz;
    }
    // A control character is no valid prompt; the call leaves the old one in force.
    edit.SetPromptChar('\r');
    EXPECT_EQ(edit.GetPromptChar(), '_');
    // FALSE means that some character was skipped, not that nothing was set. The 'a' fits no digit
    // position, '1' and '2' are still taken, and the positions behind them are emptied, so the
    // former "34" is gone.
    EXPECT_FALSE(edit.SetInputText("1a2", 0, TRUE));
    EXPECT_STREQ(Text(edit), "12:__");
}

TEST(MaskedEdit, MaskLanguage)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    // The backslash makes the next mask character a literal, so "\##" shows a '#' followed by one
    // digit. '>' and '<' take letters and change their case, '?' takes letters as they are, and
    // '&' accepts a blank as well. Characters that do not fit are skipped without using up a
    // position.
    const struct
    {
        const char* mask;
        const char* input;
        const char* shown;
    } faelle[] = {
        {"\\##", "7", "#7"},        {">>-<<", "aBcD", "AB-cd"},
        {"HH HH", "1fZ2", "1f 2 "}, // 'Z' is skipped; hex digits keep their case
        {"??", "a1b", "ab"},        {"&&&", "x y", "x y"},
    };
    for (const auto& f : faelle) {
        CEditMasked edit(f.mask);
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 503));
        edit.SetInputText(f.input, 0, TRUE);
        EXPECT_STREQ(edit.GetDisplayText(), f.shown) << f.mask;
        // Ends the window while the object is still whole and frees the control ID for the next
        // case.
        edit.DestroyWindow();
    }
}

namespace {

// Counts the refusals instead of beeping.
struct CountingMaskedEdit : CEditMasked
{
    using CEditMasked::CEditMasked;
    // Counted per object; each case builds its own control, so the count starts at zero.
    int nRefused = 0;
    void OnInvalidChar() override { nRefused++; }
};

} // namespace

// Inserting moves the later input on; when a character moved on fits no
// position of its class any more, the typed character is refused and the
// text stays as it was.
TEST(MaskedEdit, InsertThatPushesACharacterOutOfItsClassIsRefused)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    const struct
    {
        const char* mask;
        const char* input;
        int caret;
        char typed;
        const char* shown;
        int refused;
    } faelle[] = {
        {"#?", "1a", 0, '2', "1a", 1},    // the '1' would land on the letter position
        {"#?#", "1a", 2, '2', "1a2", 0},  // nothing moves: taken
        {"##?", "1", 0, '3', "31_", 0},   // only a prompt falls off the end
        {"A?", "1a", 0, 'b', "1a", 1},    // the '1' moves to a letter position
    };
    for (const auto& f : faelle) {
        CountingMaskedEdit edit(f.mask);
        edit.SetPromptChar('_', FALSE);
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 507));
        edit.SetInputText(f.input, 0, TRUE);
        edit.SetFocus();
        edit.SetSel(f.caret, f.caret);
        edit.SendMessage(WM_CHAR, (BYTE)f.typed, 1);
        EXPECT_STREQ(Text(edit), f.shown) << f.mask << " " << f.typed;
        // The unchanged text alone would not tell a refusal from a character silently lost, so the
        // count is checked too.
        EXPECT_EQ(edit.nRefused, f.refused) << f.mask << " " << f.typed;
        edit.DestroyWindow();
    }
}

// A mask taken away leaves an empty plain edit, not the old literals.
TEST_F(MaskedFixture, MaskTakenAwayLeavesAnEmptyPlainEdit)
{
    edit.SetInputText("12", 0, TRUE);
    ASSERT_STREQ(Text(edit), "12:__");
    edit.SetMask(NULL);
    EXPECT_STREQ(Text(edit), "");
    // Neither character would get in under the old mask: 'x' is no digit and ':' was a literal.
    Zeichen('x');
    Zeichen(':');
    EXPECT_STREQ(Text(edit), "x:");
    // A new mask does not take over the plain text "x:"; it starts empty, still with the prompt
    // chosen in the fixture.
    edit.SetMask("##");
    EXPECT_STREQ(Text(edit), "__");
}

TEST_F(MaskedFixture, ParentRefusingTheInputKeepsTheFocus)
{
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 50, 200, 74), &parent, 504));
    // The parent's answer has to be set before the focus moves, because leaving the edit is what
    // makes the control ask for it.
    parent.m_bValidierenFalsch = TRUE;
    parent.m_nValidierenCaret = 3;
    edit.SetFocus();
    other.SetFocus();
    CTestParent::Pumpen();
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
    EXPECT_EQ(Caret(), 3);
    EXPECT_GE(parent.Anzahl(WM_NOTIFY, WM_CEDITMASKED_VALIDATE), 1);
    // The same step now succeeds, which shows that the parent's refusal, and nothing else, held
    // the focus.
    parent.m_bValidierenFalsch = FALSE;
    other.SetFocus();
    CTestParent::Pumpen();
    EXPECT_EQ(::GetFocus(), other.m_hWnd);
}

// Refused input changes nothing, but the text is still shown again with the
// caret on the next input position, so the parent hears of it as of any key.
TEST_F(MaskedFixture, RefusedCharacterStillShowsTheText)
{
    const struct
    {
        int s, e;
        char typed;
        int caret;
    } faelle[] = {
        {2, 2, '5', 3}, // on the literal
        {0, 0, 'x', 0}, // not a digit
        {2, 3, '5', 3}, // a selection of the literal only
    };
    for (const auto& f : faelle) {
        edit.SetInputText("12", 0, TRUE);
        edit.SetSel(f.s, f.e);
        // Setting the text and the selection may already have notified the parent. Clearing here
        // leaves only what the typed character causes.
        parent.m_arr.clear();
        Zeichen(f.typed);
        EXPECT_STREQ(Text(edit), "12:__") << f.s << f.typed;
        EXPECT_EQ(Caret(), f.caret) << f.s << f.typed;
        EXPECT_GE(parent.Anzahl(WM_COMMAND, EN_UPDATE), 1) << f.s << f.typed;
        EXPECT_GE(parent.Anzahl(WM_COMMAND, EN_CHANGE), 1) << f.s << f.typed;
    }
}

// The caret the parent names when it refuses the input goes to the first
// input position at or after it.
TEST_F(MaskedFixture, RefusedInputPutsTheCaretOnAnInputPosition)
{
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 50, 200, 74), &parent, 505));
    // 2 is the literal, so the caret goes on to 3; a negative position counts as the start; 3 and
    // 4 are input positions and stay.
    const struct
    {
        int nVorgabe;
        int nCaret;
    } faelle[] = {{3, 3}, {2, 3}, {-4, 0}, {4, 4}};
    for (const auto& f : faelle) {
        parent.m_bValidierenFalsch = TRUE;
        parent.m_nValidierenCaret = f.nVorgabe;
        edit.SetFocus();
        other.SetFocus();
        CTestParent::Pumpen();
        EXPECT_EQ(::GetFocus(), edit.m_hWnd) << f.nVorgabe;
        int s, e;
        edit.GetSel(s, e);
        EXPECT_EQ(s, f.nCaret) << f.nVorgabe;
        EXPECT_EQ(e, f.nCaret) << f.nVorgabe;
        // The refusal is lifted so that the focus can leave the edit. The next case needs it
        // elsewhere, or the edit would not gain and lose it again.
        parent.m_bValidierenFalsch = FALSE;
        other.SetFocus();
        CTestParent::Pumpen();
    }
}

namespace {

// Holds Shift down in this thread's key state while the object lives.
struct Umschalt
{
    BYTE alt[256];
    Umschalt()
    {
        ::GetKeyboardState(alt);
        BYTE neu[256];
        memcpy(neu, alt, sizeof(neu));
        // The high bit marks a key as down. The table belongs to this thread, which also runs the
        // handlers of the sent messages, so they see Shift held.
        neu[VK_SHIFT] = 0x80;
        ::SetKeyboardState(neu);
    }
    // Puts back the whole saved table, also when a failed ASSERT leaves the scope early.
    ~Umschalt() { ::SetKeyboardState(alt); }
};

} // namespace

TEST_F(ReplaceFixture, ShiftWithCursorKeysWidensAndNarrowsTheSelection)
{
    // Six digits lie at 0, 1, 3, 4, 6 and 7. The end of a selection is one past its last digit: 5
    // after the '4', 7 after the '5'.
    edit.SetLimitText(6);
    edit.SetText("123456", FALSE);
    EXPECT_STREQ(Text(edit), "12 34 56");
    edit.SetSel(3, 4); // the '3'
    Taste(VK_LEFT);    // resets the shared direction
    Taste(VK_RIGHT);
    int s, e;
    Sel(edit, s, e);
    EXPECT_EQ(s, 3);
    {
        // The inner block limits how long Shift is held; it must be up again before the '9' is
        // typed.
        Umschalt shift;
        Taste(VK_RIGHT); // grows to the right: '3' and '4'
        Sel(edit, s, e);
        EXPECT_EQ(s, 3);
        EXPECT_EQ(e, 5);
        Taste(VK_RIGHT); // and over the separator to '5'
        Sel(edit, s, e);
        EXPECT_EQ(s, 3);
        EXPECT_EQ(e, 7);
        Taste(VK_LEFT); // shrinks from the right again
        Sel(edit, s, e);
        EXPECT_EQ(e, 5);
        Taste(VK_DELETE); // Shift+Delete does nothing
        EXPECT_STREQ(Text(edit), "12 34 56");
    }
    // Typing over a wider selection in fixed length repeats the character.
    Zeichen('9');
    // The selection ran from 3 to 5, so both '3' and '4' became '9'. The highlight would then be
    // at 5, the separator, and goes on to 6.
    EXPECT_STREQ(Text(edit), "12 99 56");
    Sel(edit, s, e);
    EXPECT_EQ(s, 6); // after the replaced characters: the '5'
    EXPECT_EQ(e, 7);
}

TEST_F(MaskedFixture, DeleteKeyAndUpperCaseLetters)
{
    edit.SetInputText("1234", 0, TRUE);
    edit.SetSel(2, 2); // before ':': Delete walks to the next input position
    edit.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    // The ':' cannot be deleted, so the '3' behind it goes and the '4' moves up into its place.
    EXPECT_STREQ(Text(edit), "12:4_");
    edit.SetSel(0, 2);
    edit.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    // Both selected digits go, and the '4' moves up across the literal from position 3 to 0.
    EXPECT_STREQ(Text(edit), "4_:__");
    edit.SendMessage(WM_KEYDOWN, VK_INSERT, 1);
    EXPECT_FALSE(edit.GetInsertMode());

    CEditMasked gross(">>");
    ASSERT_TRUE(gross.Create(WS_CHILD | WS_VISIBLE, CRect(0, 40, 100, 60), &parent, 505));
    gross.SetFocus();
    gross.SetSel(0, 0);
    gross.SendMessage(WM_CHAR, 'a', 1);
    // A refusal leaves the caret where it is, so the 'b' lands directly behind the 'A'.
    gross.SendMessage(WM_CHAR, '1', 1); // no letter: refused
    gross.SendMessage(WM_CHAR, 'b', 1);
    CString s;
    gross.GetWindowText(s);
    EXPECT_STREQ(s, "AB");
}

TEST_F(MaskedFixture, CaseStylesApplyToTypedCharacters)
{
    // 'H' itself does not change the case, as the last row shows; only the window style does.
    // Digits pass unchanged, and the input text leaves out the blank between the pairs.
    const struct
    {
        DWORD dwStyle;
        const char* pszTyped;
        const char* pszInput; // as the input positions hold it
        const char* pszShown;
    } cases[] = {
        {ES_UPPERCASE, "a1F", "A1F_", "A1 F_"},
        {ES_LOWERCASE, "A1f", "a1f_", "a1 f_"},
        {0, "aB", "aB__", "aB __"},
    };
    for (const auto& c : cases) {
        CEditMasked hex("HH HH");
        hex.SetPromptChar('_', FALSE);
        hex.SetInsertMode(FALSE);
        ASSERT_TRUE(hex.Create(WS_CHILD | WS_VISIBLE | c.dwStyle, CRect(0, 40, 100, 60), &parent, 506));
        hex.SetFocus();
        hex.SetSel(0, 0);
        for (const char* p = c.pszTyped; *p != 0; p++)
            hex.SendMessage(WM_CHAR, (BYTE)*p, 1);
        EXPECT_STREQ(hex.GetInputText(), c.pszInput) << c.pszTyped;
        EXPECT_STREQ(Text(hex), c.pszShown) << c.pszTyped;
        hex.DestroyWindow();
    }
}

TEST_F(MaskedFixture, PasteTakesTheInputCharacters)
{
    // The clipboard needs an owner window: after emptying it with none, setting the data would
    // fail.
    ASSERT_TRUE(::OpenClipboard(parent.m_hWnd));
    ::EmptyClipboard();
    // Clipboard memory must be movable. Once SetClipboardData has taken the handle it belongs to
    // the system, so it is not freed here.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 8);
    strcpy((char*)::GlobalLock(h), "9:8");
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
    edit.SetSel(0, 0);
    // The clipboard had to be closed before this, because the edit opens it itself to paste.
    edit.SendMessage(WM_PASTE, 0, 0);
    // The pasted text joins the shown text; the literals are skipped.
    EXPECT_EQ(edit.GetInputText().Left(2), "98");
    CString s;
    edit.GetWindowText(s);
    // The mask fixes the length: five characters with the ':' at 2, although the pasted text had
    // its ':' at 1.
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s[2], ':');
}
