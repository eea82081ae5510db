/*
 * Pins down how CString behaves with one-byte characters in code page 1252, from construction and
 * editing to formatting, string resources, raw buffers and BSTR conversion. Larger groups of cases
 * sit in tables of input, call and expected result that one loop works through. Since copies of a
 * string may share their text, many tests hold a second copy during an edit and check that it did
 * not change. Strings that serve as their own source, and indexes outside the text, are tested on
 * purpose.
 */
#include <afxbase.h>
#include <afxstr.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "string_test_res.h"

namespace {

// Copies by GetLength, not up to the first zero, so "a\0b" gives three bytes where a C string
// compare would see only "a".
std::string Bytes(const CString& s)
{
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// Tokenize reports the end by setting pos to -1, and it does so one call after the last token. For
// "a,b" the first two calls give "a" and "b" with pos not -1; the third gives an empty string and
// -1. So pos is tested before a token is stored.
std::vector<std::string> TokensOf(const CString& text, LPCTSTR delimiters)
{
    std::vector<std::string> tokens;
    int pos = 0;
    CString token = text.Tokenize(delimiters, pos);
    while (pos != -1) {
        tokens.push_back(Bytes(token));
        if (tokens.size() > 20)
            break; // a loop that never ends
        token = text.Tokenize(delimiters, pos);
    }
    // Also catches the emergency exit above: there the last token is normally still in hand and
    // not empty.
    EXPECT_TRUE(token.IsEmpty());
    return tokens;
}

} // namespace

TEST(String, HoldsOnlyThePointerToItsText)
{
    // The object's representation is the address of its characters.
    CString s("text");
    const char* p = nullptr;
    // Copies the object's first bytes instead of casting, which would break the aliasing rules.
    // This layout is what lets a CString passed to a printf-style function be read as a character
    // pointer.
    memcpy(&p, &s, sizeof(p));
    EXPECT_EQ(p, s.GetString());
    EXPECT_EQ(p, static_cast<LPCTSTR>(s));
    CString empty;
    memcpy(&p, &empty, sizeof(p));
    // An empty string still points to a terminator, never to null.
    EXPECT_STREQ(p, "");
}

// Null and a zero count give an empty string, while a negative length throws.
TEST(String, Construction)
{
    EXPECT_EQ(Bytes(CString()), "");
    EXPECT_EQ(Bytes(CString(static_cast<LPCSTR>(nullptr))), "");
    EXPECT_EQ(Bytes(CString("abc")), "abc");
    EXPECT_EQ(Bytes(CString("abcdef", 3)), "abc");
    EXPECT_EQ(Bytes(CString('x', 3)), "xxx");
    EXPECT_EQ(Bytes(CString('x', 0)), "");
    // In code page 1252 ö, ß and € are F6, DF and 80. The expected literal is split because the
    // "e" would otherwise be read as part of the hex escape.
    EXPECT_EQ(Bytes(CString(L"Gr\u00f6\u00dfe \u20ac")), "Gr\xF6\xDF"
                                                         "e \x80");
    EXPECT_EQ(Bytes(CString(L"\u4e2d")), "?"); // not in the code page
    EXPECT_EQ(Bytes(CString(reinterpret_cast<const unsigned char*>("u"))), "u");
    EXPECT_ANY_THROW(CString("abc", -1));
}

TEST(String, EmbeddedNulsAreKept)
{
    CString s("a\0b", 3);
    ASSERT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s[1], '\0');
    EXPECT_EQ(s.Find('b'), 2);
    // The search covers the text only: the zero at index 1 is found, not the terminator at index
    // 3.
    EXPECT_EQ(s.ReverseFind('\0'), 1);
    CString copy = s;
    EXPECT_EQ(Bytes(copy), std::string("a\0b", 3));
    EXPECT_TRUE(copy == s);
    // Both texts start with "a\0"; they differ only behind the zero, so the comparison has to go
    // by length.
    EXPECT_FALSE(CString("a\0c", 3) == s);
    EXPECT_FALSE(CString("a") == s);
    copy += s;
    EXPECT_EQ(Bytes(copy), std::string("a\0ba\0b", 6));
    EXPECT_EQ(Bytes(s.Mid(1)), std::string("\0b", 2));

    char* p = s.GetBufferSetLength(5);
    // Growing from 3 to 5 keeps the old text and fills the new places with zeros. Six bytes are
    // read in order to include the terminator.
    EXPECT_EQ(std::string(p, 6), std::string("a\0b\0\0\0", 6));
    memcpy(p, "x\0y\0z", 5);
    // The length was fixed by GetBufferSetLength. Calling ReleaseBuffer without a length would
    // measure up to the first zero and leave just "x".
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(Bytes(s), std::string("x\0y\0z", 5));
}

TEST(String, CopiesAreIndependent)
{
    CString a("abc");
    CString b = a;
    CString c;
    c = a;
    b.SetAt(0, 'X');
    c += "d";
    EXPECT_EQ(Bytes(a), "abc");
    EXPECT_EQ(Bytes(b), "Xbc");
    EXPECT_EQ(Bytes(c), "abcd");

    CString d = a;
    // Asking for a writable buffer has to separate d from the text of a first, or the write
    // through p would change both.
    char* p = d.GetBuffer();
    p[1] = 'Y';
    d.ReleaseBuffer();
    EXPECT_EQ(Bytes(a), "abc");
    EXPECT_EQ(Bytes(d), "aYc");

    CString moved = std::move(d);
    EXPECT_EQ(Bytes(moved), "aYc");
    // A string that has been moved from is empty and can be used again.
    EXPECT_TRUE(d.IsEmpty());
    a = std::move(moved);
    EXPECT_EQ(Bytes(a), "aYc");
}

TEST(String, AssignmentForms)
{
    CString s("old");
    s = 'x';
    EXPECT_EQ(Bytes(s), "x");
    s = L"\u00e4\u20ac";
    EXPECT_EQ(Bytes(s), "\xE4\x80");
    s = L'\u00fc';
    EXPECT_EQ(Bytes(s), "\xFC");
    s = reinterpret_cast<const unsigned char*>("uc");
    EXPECT_EQ(Bytes(s), "uc");
    s = static_cast<LPCSTR>(nullptr);
    EXPECT_EQ(Bytes(s), "");

    // Sources that are the string's own characters.
    s = "abcdef";
    s = s;
    EXPECT_EQ(Bytes(s), "abcdef");
    // The source lies in the buffer being replaced. Freeing or overwriting that buffer before the
    // copy would lose "cdef".
    s = s.GetString() + 2;
    EXPECT_EQ(Bytes(s), "cdef");
    s += s;
    EXPECT_EQ(Bytes(s), "cdefcdef");
    // The text has 8 characters, so offset 6 points to its last two, "ef". The append may need a
    // larger buffer while still reading from the old one.
    s += s.GetString() + 6;
    EXPECT_EQ(Bytes(s), "cdefcdefef");
    s = s.Mid(8);
    EXPECT_EQ(Bytes(s), "ef");
    // "ef" goes in behind the first "e": e + ef + f.
    s.Insert(1, s.GetString());
    EXPECT_EQ(Bytes(s), "eeff");
    // Both arguments point into "eeff". The match starts at index 1, so the leading "e" stays and
    // "ff" follows.
    s.Replace(s.GetString() + 1, s.GetString() + 2); // "eff" -> "ff"
    EXPECT_EQ(Bytes(s), "eff");
}

TEST(String, Concatenation)
{
    CString b("b");
    // Covers a literal on the left, then a character and a literal on the right of a CString.
    EXPECT_EQ(Bytes("a" + b + 'c' + "d"), "abcd");
    EXPECT_EQ(Bytes('x' + b), "xb");
    EXPECT_EQ(Bytes(b + b), "bb");
    EXPECT_EQ(Bytes(CString() + CString()), "");

    CString s;
    // Appends one character at a time, so the text has to survive each growth of the buffer. The
    // last one is 999 % 26 = 11, the letter "l".
    for (int i = 0; i < 1000; ++i)
        s += static_cast<char>('a' + i % 26);
    ASSERT_EQ(s.GetLength(), 1000);
    EXPECT_EQ(s[999], 'a' + 999 % 26);
}

TEST(String, ElementAccess)
{
    CString s("abc");
    EXPECT_EQ(s.GetAt(2), 'c');
    // Reading at the index equal to the length gives the terminator, but index 4 throws. SetAt is
    // stricter and refuses index 3 too, since writing there would destroy the terminator.
    EXPECT_EQ(s[3], '\0');
    EXPECT_ANY_THROW(s.GetAt(4));
    EXPECT_ANY_THROW(s.GetAt(-1));
    s.SetAt(1, 'B');
    EXPECT_EQ(Bytes(s), "aBc");
    EXPECT_ANY_THROW(s.SetAt(3, 'x'));
    EXPECT_FALSE(s.IsEmpty());
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(s.GetString(), "");
}

TEST(String, Comparison)
{
    CString abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc == CString("abc"));
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE("abd" != abc);
    EXPECT_TRUE(abc < "abd");
    EXPECT_TRUE("ab" < abc);
    EXPECT_TRUE(abc > CString("ab"));
    EXPECT_TRUE("b" > abc);
    EXPECT_TRUE(abc <= "abc");
    EXPECT_TRUE("abc" >= abc);
    EXPECT_FALSE(abc >= "abd");
    EXPECT_FALSE("abd" <= abc);

    // Byte values, unsigned: lower case after upper case, umlauts last.
    EXPECT_GT(CString("a").Compare("B"), 0);
    // E4 as a signed char would be negative and sort before "z"; compared as unsigned it comes
    // after.
    EXPECT_GT(CString("\xE4").Compare("z"), 0);
    EXPECT_LT(CString("ab").Compare("abc"), 0);
    EXPECT_EQ(CString("").Compare(""), 0);

    EXPECT_EQ(CString("\xC4"
                      "Bc")
                  .CompareNoCase("\xE4"
                                 "bC"),
              0);
    EXPECT_LT(CString("a").CompareNoCase("B"), 0);
    // "_" is 5F, between "Z" (5A) and "a" (61). Folding to lower case puts it before the letter,
    // folding to upper case would put it behind.
    EXPECT_LT(CString("_").CompareNoCase("a"), 0); // folded to lower case

    // Collation by the locale: a before B, case ignored on request.
    EXPECT_LT(CString("a").Collate("B"), 0);
    EXPECT_GT(CString("b").Collate("A"), 0);
    EXPECT_EQ(CString("abc").Collate("abc"), 0);
    EXPECT_EQ(CString("ABC").CollateNoCase("abc"), 0);
    EXPECT_NE(CString("ABC").Collate("abc"), 0);
}

// One Mid call, with first and count as the caller passes them, before clamping.
struct MidCase
{
    const char* text;
    int first;
    int count;
    const char* expected;
};

TEST(String, MidLeftRightClamp)
{
    // A negative start becomes 0 without shortening the count, so (-2, 3) gives "Hel". A start at
    // or behind the end and a negative count give an empty string. With INT_MAX, a plain first +
    // count would overflow.
    const MidCase cases[] = {
        {"Hello", 1, 3, "ell"},   {"Hello", -2, 3, "Hel"}, {"Hello", 3, 10, "lo"},
        {"Hello", 5, 1, ""},      {"Hello", 7, 1, ""},     {"Hello", 2, -1, ""},
        {"Hello", 0, 5, "Hello"}, {"", 0, 1, ""},          {"Hello", 1, INT_MAX, "ello"},
    };
    for (const MidCase& c : cases)
        EXPECT_EQ(Bytes(CString(c.text).Mid(c.first, c.count)), c.expected) << c.first << "," << c.count;

    CString s("Hello");
    EXPECT_EQ(Bytes(s.Mid(2)), "llo");
    EXPECT_EQ(Bytes(s.Mid(-1)), "Hello");
    EXPECT_EQ(Bytes(s.Mid(9)), "");
    EXPECT_EQ(Bytes(s.Left(3)), "Hel");
    EXPECT_EQ(Bytes(s.Left(-1)), "");
    EXPECT_EQ(Bytes(s.Left(10)), "Hello");
    EXPECT_EQ(Bytes(s.Right(2)), "lo");
    EXPECT_EQ(Bytes(s.Right(-1)), "");
    EXPECT_EQ(Bytes(s.Right(9)), "Hello");
    // Takes the leading characters that belong to the set and stops at the first that does not:
    // "cabba", ended by the "g".
    EXPECT_EQ(Bytes(CString("cabbage").SpanIncluding("abc")), "cabba");
    EXPECT_EQ(Bytes(CString("xyz").SpanIncluding("abc")), "");
    EXPECT_EQ(Bytes(CString("hello, world").SpanExcluding(",;")), "hello");
    EXPECT_EQ(Bytes(CString("hello").SpanExcluding(",")), "hello");
}

// One Find call; the expected index counts from the beginning of the text, not from start.
struct FindCase
{
    const char* text;
    const char* sub;
    int start;
    int expected;
};

TEST(String, Find)
{
    // An empty search text is found at the start position as long as that is not behind the end: 3
    // works in "abc", 4 does not. A negative start finds nothing. "aab" in "aaab" needs a fresh
    // try at index 1 after the partial match at 0.
    const FindCase cases[] = {
        {"abcabc", "bc", 0, 1}, {"abcabc", "bc", 2, 4}, {"abcabc", "bc", 5, -1}, {"abcabc", "", 0, 0},
        {"abc", "", 3, 3},      {"abc", "", 4, -1},     {"abc", "abcd", 0, -1},  {"abc", "c", -1, -1},
        {"", "a", 0, -1},       {"aaab", "aab", 0, 1},
    };
    for (const FindCase& c : cases)
        EXPECT_EQ(CString(c.text).Find(c.sub, c.start), c.expected) << c.text << " / " << c.sub << " @" << c.start;

    CString s("abcabc");
    EXPECT_EQ(s.Find('c'), 2);
    EXPECT_EQ(s.Find('c', 3), 5);
    EXPECT_EQ(s.Find('c', 6), -1);
    EXPECT_EQ(s.Find('c', -1), -1);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(CString().Find('a'), -1);
    EXPECT_EQ(CString("a.b.c").ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // The earliest character from the set wins: "o" at 4 comes before the blank at 5.
    EXPECT_EQ(CString("hello world").FindOneOf(" o"), 4);
    EXPECT_EQ(s.FindOneOf(""), -1);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

// The count is the number of replacements that Replace returns, not a length.
struct ReplaceCase
{
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
    int count;
};

TEST(String, ReplaceRemoveInsertDelete)
{
    // Matches are taken from left to right and do not overlap, so "aaa" holds "aa" once. Inserted
    // text is not searched again, or "a" to "aa" would never end. An empty search text replaces
    // nothing.
    const ReplaceCase cases[] = {
        {"aaa", "aa", "b", "ba", 1},        {"abcabc", "b", "", "acac", 2},     {"abc", "", "x", "abc", 0},
        {"abc", "x", "y", "abc", 0},        {"a.b.c", ".", "::", "a::b::c", 2}, {"", "a", "b", "", 0},
        {"aaaa", "a", "aa", "aaaaaaaa", 4}, {"abab", "ab", "", "", 2},          {"abc", "abc", "xyz", "xyz", 1},
    };
    for (const ReplaceCase& c : cases) {
        CString s(c.text);
        CString before = s;
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text << " " << c.from;
        EXPECT_EQ(Bytes(s), c.expected) << c.text << " " << c.from;
        EXPECT_EQ(Bytes(before), c.text);
    }
    CString s("a-b-c");
    EXPECT_EQ(s.Replace('-', '+'), 2);
    EXPECT_EQ(Bytes(s), "a+b+c");
    // Replacing a character by itself counts as no replacement.
    EXPECT_EQ(s.Replace('+', '+'), 0);
    EXPECT_EQ(s.Replace("x", nullptr), 0);
    // A null replacement works like an empty one and removes the matches.
    EXPECT_EQ(s.Replace("+", nullptr), 2);
    EXPECT_EQ(Bytes(s), "abc");

    s = "a-b-c";
    EXPECT_EQ(s.Remove('-'), 2);
    EXPECT_EQ(Bytes(s), "abc");
    EXPECT_EQ(s.Remove('x'), 0);

    // The edits are lambdas without captures, so they fit a plain function pointer; result is the
    // length that the edit returns.
    struct EditCase
    {
        int (*edit)(CString&);
        const char* expected;
        int result;
    };
    // Positions are clamped, not refused: Insert at -5 goes to the front, at 10 to the end.
    // Delete(-1, 2) starts at 0 and leaves "c", a count past the end stops there, and a negative
    // count deletes nothing.
    const EditCase edits[] = {
        {[](CString& t) { return t.Insert(-5, "x"); }, "xabc", 4},
        {[](CString& t) { return t.Insert(10, "x"); }, "abcx", 4},
        {[](CString& t) { return t.Insert(1, '-'); }, "a-bc", 4},
        {[](CString& t) { return t.Insert(1, ""); }, "abc", 3},
        {[](CString& t) { return t.Delete(1); }, "ac", 2},
        {[](CString& t) { return t.Delete(-1, 2); }, "c", 1},
        {[](CString& t) { return t.Delete(2, 10); }, "ab", 2},
        {[](CString& t) { return t.Delete(5, 1); }, "abc", 3},
        {[](CString& t) { return t.Delete(1, -3); }, "abc", 3},
    };
    for (const EditCase& e : edits) {
        CString t("abc");
        CString shared = t;
        EXPECT_EQ(e.edit(t), e.result) << e.expected;
        EXPECT_EQ(Bytes(t), e.expected);
        EXPECT_EQ(Bytes(shared), "abc");
    }
}

// The trim calls return a reference, so the test can also check that they hand back the string
// itself and not a copy.
struct TrimCase
{
    const char* text;
    CString& (*trim)(CString&);
    const char* expected;
};

TEST(String, Trim)
{
    // The argument is a set of characters, not a sequence: trimming "xy" from the right of
    // "xyaxyyx" removes "xyyx". An empty set removes nothing, and A0, the non-breaking space, does
    // not count as white space.
    const TrimCase cases[] = {
        {" \t a b \r\n", [](CString& s) -> CString& { return s.Trim(); }, "a b"},
        {" \t a b \r\n", [](CString& s) -> CString& { return s.TrimLeft(); }, "a b \r\n"},
        {" \t a b \r\n", [](CString& s) -> CString& { return s.TrimRight(); }, " \t a b"},
        {"   ", [](CString& s) -> CString& { return s.Trim(); }, ""},
        {"", [](CString& s) -> CString& { return s.Trim(); }, ""},
        {"xxaxx", [](CString& s) -> CString& { return s.Trim('x'); }, "a"},
        {"xxaxx", [](CString& s) -> CString& { return s.TrimLeft('x'); }, "axx"},
        {"xxaxx", [](CString& s) -> CString& { return s.TrimRight('x'); }, "xxa"},
        {"xyaxyyx", [](CString& s) -> CString& { return s.Trim("xy"); }, "a"},
        {"xyaxyyx", [](CString& s) -> CString& { return s.TrimLeft("yx"); }, "axyyx"},
        {"xyaxyyx", [](CString& s) -> CString& { return s.TrimRight("xy"); }, "xya"},
        {"xya", [](CString& s) -> CString& { return s.Trim(""); }, "xya"},
        {"\xA0"
         "a",
         [](CString& s) -> CString& { return s.Trim(); },
         "\xA0"
         "a"},
    };
    for (const TrimCase& c : cases) {
        CString s(c.text);
        CString shared = s;
        EXPECT_EQ(&c.trim(s), &s);
        EXPECT_EQ(Bytes(s), c.expected) << c.text;
        EXPECT_EQ(Bytes(shared), c.text);
    }
}

struct TokenCase
{
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
};

TEST(String, Tokenize)
{
    // Runs of delimiters count as one, so no empty tokens appear, also not at either end. A null
    // delimiter list behaves like an empty one.
    const TokenCase cases[] = {
        {"a,b,,c", ",", {"a", "b", "c"}}, {",,a,,", ",", {"a"}}, {"", ",", {}},        {",,,", ",", {}},
        {"a b;c", " ;", {"a", "b", "c"}}, {"abc", ",", {"abc"}}, {"abc", "", {"abc"}}, // no delimiters: the rest, once
        {"abc", nullptr, {"abc"}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(TokensOf(c.text, c.delimiters), c.tokens) << c.text;

    CString s("ab,cd");
    int pos = 1;
    EXPECT_EQ(Bytes(s.Tokenize(",", pos)), "b");
    // The position has moved behind the comma at index 2, to where the next token starts.
    EXPECT_EQ(pos, 3);
    pos = 10;
    EXPECT_EQ(Bytes(s.Tokenize(",", pos)), "");
    EXPECT_EQ(pos, -1);
    // Calling again after the end is allowed and keeps answering an empty string and -1.
    EXPECT_EQ(Bytes(s.Tokenize(",", pos)), "");
    EXPECT_EQ(pos, -1);
}

TEST(String, CaseAndReverse)
{
    CString s("Stra\xDF"
              "e \xE4\xF6\xFC \xFF \xB5 1-a");
    CString shared = s;
    s.MakeUpper();
    // ß and µ have no single upper-case letter in code page 1252; ÿ becomes Ÿ.
    EXPECT_EQ(Bytes(s), "STRA\xDF"
                        "E \xC4\xD6\xDC \x9F \xB5 1-A");
    // Lowering gives back the original letters except the first "S", so 9F must turn into FF
    // again.
    s.MakeLower();
    EXPECT_EQ(Bytes(s), "stra\xDF"
                        "e \xE4\xF6\xFC \xFF \xB5 1-a");
    EXPECT_EQ(Bytes(CString("\xC4"
                            "BC\x8A")
                        .MakeLower()),
              "\xE4"
              "bc\x9A");
    EXPECT_EQ(Bytes(CString("abc").MakeReverse()), "cba");
    EXPECT_EQ(Bytes(CString("").MakeReverse()), "");
    EXPECT_EQ(Bytes(shared), "Stra\xDF"
                             "e \xE4\xF6\xFC \xFF \xB5 1-a");
}

struct FormatCase
{
    const char* expected;
    CString (*make)();
};

// Starts from a non-empty string, so each case also shows that Format replaces the old text and
// does not append to it.
template <typename... Args>
CString Formatted(LPCTSTR format, Args... args)
{
    CString s("previous");
    s.Format(format, args...);
    return s;
}

TEST(String, FormatLikeTheRuntimeLibrary)
{
    // These are the forms of the Microsoft runtime: %I64d and %Iu for 64-bit and size_t values,
    // three exponent digits as in 1e+010, and %p as 16 digits without a prefix. A "*" takes the
    // width from the argument list, so 4 and 7 give "   7".
    const FormatCase cases[] = {
        {"42|   42|42   |00042|+42|-7", [] { return Formatted("%d|%5d|%-5d|%05d|%+d|%i", 42, 42, 42, 42, 42, -7); }},
        {"4000000000|123456|12345",
         [] { return Formatted("%u|%ld|%Iu", 4000000000u, 123456L, static_cast<size_t>(12345)); }},
        {"ff|FF|000000ff|0xff|377", [] { return Formatted("%x|%X|%08x|%#x|%o", 255, 255, 255, 255, 255); }},
        {"-1234567890123|-1234567890123", [] { return Formatted("%I64d|%lld", -1234567890123LL, -1234567890123LL); }},
        {"18446744073709551615|ffffffffffffffff", [] { return Formatted("%I64u|%llx", ~0ULL, ~0ULL); }},
        {"ab|   ab|ab   |ab", [] { return Formatted("%s|%5s|%-5s|%.2s", "ab", "ab", "ab", "abcdef"); }},
        {"a\xE4|  x", [] { return Formatted("%c%c|%3c", 'a', '\xE4', 'x'); }},
        {"1.500000|3.14|  -2.500|3", [] { return Formatted("%f|%.2f|%8.3f|%.0f", 1.5, 3.14159, -2.5, 2.7); }},
        {"%| 99.4%", [] { return Formatted("%%|%5.1f%%", 99.44); }},
        {"   7|a  |", [] { return Formatted("%*d|%-*s|", 4, 7, 3, "a"); }},
        {"005|1e+010", [] { return Formatted("%.3d|%g", 5, 1e10); }},
        {"0000000000001234", [] { return Formatted("%p", reinterpret_cast<void*>(0x1234)); }},
        {"1.234568e+004|1.5E+000", [] { return Formatted("%e|%.1E", 12345.678, 1.5); }},
        {"", [] { return Formatted(""); }},
        {"100%", [] { return Formatted("100%%"); }},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Bytes(c.make()), c.expected);
}

TEST(String, FormatLongTextsAndOwnText)
{
    CString big('z', 10000);
    CString s;
    s.Format("<%s>", big.GetString());
    // 10000 characters and the two brackets; the result must not be cut to a fixed buffer size.
    ASSERT_EQ(s.GetLength(), 10002);
    EXPECT_EQ(Bytes(s), "<" + std::string(10000, 'z') + ">");

    s = "abc";
    // Both arguments point to the text being replaced, so the result has to be complete before the
    // old buffer is given up.
    s.Format("[%s|%s]", static_cast<LPCTSTR>(s), s.GetString());
    EXPECT_EQ(Bytes(s), "[abc|abc]");

    s = "a";
    s.AppendFormat("%d-%s", 5, "x");
    EXPECT_EQ(Bytes(s), "a5-x");
    s.AppendFormat("%s", s.GetString());
    EXPECT_EQ(Bytes(s), "a5-xa5-x");
}

TEST(String, FormatMessageInserts)
{
    CString s;
    // Inserts are numbered, so %1 can appear twice. Without a format it is taken as a string;
    // "!d!" gives a printf format for the second one.
    s.FormatMessage("%1 und %2!d! (%1)", "A", 42);
    EXPECT_EQ(Bytes(s), "A und 42 (A)");
    s.FormatMessage("%1!5s!|%2!-3d!|100%%", "ab", 7);
    EXPECT_EQ(Bytes(s), "   ab|7  |100%");
    s.FormatMessage("");
    EXPECT_EQ(Bytes(s), "");
}

TEST(String, LoadStringFromTheStringTable)
{
    CString s("previous");
    EXPECT_TRUE(s.LoadString(IDS_STRTEST_HELLO));
    EXPECT_EQ(Bytes(s), "Hallo Welt");

    EXPECT_TRUE(s.LoadString(IDS_STRTEST_UMLAUTS));
    EXPECT_EQ(Bytes(s), "Gr\xF6\xDF"
                        "e \xE4"
                        "ndern: \xE4\xF6\xFC\xC4\xD6\xDC\xDF \x80");
    // Indexing returns the single byte of ö, so the table's text has arrived in code page 1252.
    EXPECT_EQ(s[2], '\xF6');

    EXPECT_TRUE(s.LoadString(IDS_STRTEST_LONG));
    std::string expected;
    for (int i = 0; i < 15; ++i) {
        char part[32];
        sprintf(part, "Zeile %02d: Text xxxxx", i);
        expected += part;
    }
    // Each part is 20 characters long and there are 15 of them. The check guards the expected text
    // itself before it is compared.
    ASSERT_EQ(expected.size(), 300u);
    EXPECT_EQ(Bytes(s), expected);

    EXPECT_TRUE(s.LoadString(IDS_STRTEST_OTHER));
    EXPECT_EQ(Bytes(s), "Anderer Block");

    // A failed load empties the string instead of leaving the previous text; the second failing id
    // below must do the same.
    EXPECT_FALSE(s.LoadString(IDS_STRTEST_MISSING));
    EXPECT_TRUE(s.IsEmpty());
    s = "previous";
    EXPECT_FALSE(s.LoadString(IDS_STRTEST_NOBLOCK));
    EXPECT_TRUE(s.IsEmpty());

    // A resource id in place of a text pointer makes the constructor load the string from the
    // table, in the narrow and the wide form alike.
    EXPECT_EQ(Bytes(CString(MAKEINTRESOURCEA(IDS_STRTEST_HELLO))), "Hallo Welt");
    EXPECT_EQ(Bytes(CString(MAKEINTRESOURCEW(IDS_STRTEST_HELLO))), "Hallo Welt");
}

TEST(String, GetBufferAndReleaseBuffer)
{
    CString s("abc");
    char* p = s.GetBuffer(10);
    EXPECT_STREQ(p, "abc");
    strcpy(p, "hello");
    // Without an argument the length is measured up to the first zero. Until this call the string
    // does not know that its text has changed.
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "hello");
    EXPECT_EQ(s.GetLength(), 5);

    p = s.GetBuffer();
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "he");

    p = s.GetBuffer(100);
    memcpy(p, "0123456789", 10);
    // memcpy wrote no terminator, so the length is given explicitly; ReleaseBuffer then ends the
    // text after four characters.
    s.ReleaseBuffer(4);
    EXPECT_EQ(Bytes(s), "0123");
    // A length beyond the buffer throws and leaves the text as it was.
    EXPECT_ANY_THROW(s.ReleaseBuffer(1000000));
    EXPECT_EQ(Bytes(s), "0123");

    CString empty;
    p = empty.GetBuffer(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, '\0');
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());

    // A Win32 call filling the buffer.
    CString dir;
    // Returns the number of characters written without the terminator, which must match the length
    // that ReleaseBuffer measures.
    DWORD n = GetWindowsDirectoryA(dir.GetBuffer(MAX_PATH), MAX_PATH);
    dir.ReleaseBuffer();
    EXPECT_EQ(static_cast<DWORD>(dir.GetLength()), n);
    EXPECT_GT(n, 0u);

    s = "keep";
    // Preallocate and FreeExtra change only the room behind the text, not the text itself.
    s.Preallocate(1000);
    EXPECT_EQ(Bytes(s), "keep");
    s.FreeExtra();
    EXPECT_EQ(Bytes(s), "keep");
}

TEST(String, LockedBufferIsNotShared)
{
    CString a("abc");
    char* p = a.LockBuffer();
    // Copies made while the buffer is locked get their own text, so the later write through p
    // reaches a alone.
    CString b = a;
    CString c;
    c = a;
    p[0] = 'X';
    EXPECT_EQ(Bytes(a), "Xbc");
    EXPECT_EQ(Bytes(b), "abc");
    EXPECT_EQ(Bytes(c), "abc");
    a = "def"; // fits: written into the locked buffer
    EXPECT_EQ(a.GetString(), p);
    a.UnlockBuffer();
    EXPECT_EQ(Bytes(a), "def");
}

TEST(String, SysStringRoundTrip)
{
    CString s("Gr\xF6\xDF"
              "e \xE4 \x80");
    // The caller owns the returned BSTR and frees it with SysFreeString.
    BSTR b = s.AllocSysString();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 9u);
    EXPECT_STREQ(b, L"Gr\u00f6\u00dfe \u00e4 \u20ac");
    EXPECT_EQ(Bytes(CString(b)), Bytes(s));
    SysFreeString(b);

    b = CString("a\0b", 3).AllocSysString();
    // A BSTR stores its length, so the zero in the middle does not end it.
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(b[2], L'b');
    SysFreeString(b);

    b = CString().AllocSysString();
    // An empty string gives a real BSTR of length 0, not null, so it can be passed on to
    // SetSysString below.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 0u);

    BSTR result = CString("\xFC"
                          "ber")
                      .SetSysString(&b);
    // SetSysString replaces the string behind the pointer, so the old value of b is no longer
    // valid and b must hold the returned one.
    EXPECT_EQ(result, b);
    EXPECT_STREQ(b, L"\u00fcber");
    EXPECT_EQ(SysStringLen(b), 4u);
    SysFreeString(b);
}

TEST(String, AnsiToOemAndBack)
{
    UINT oem = GetOEMCP();
    // The two OEM code pages agree on ä, Ä and ü (84, 8E, 81), so one expected text serves both.
    ASSERT_TRUE(oem == 437 || oem == 850) << oem;
    CString s("a\xE4\xC4\xFC");
    CString shared = s;
    s.AnsiToOem();
    EXPECT_EQ(Bytes(s), "a\x84\x8E\x81");
    s.OemToAnsi();
    EXPECT_EQ(Bytes(s), "a\xE4\xC4\xFC");
    EXPECT_EQ(Bytes(shared), "a\xE4\xC4\xFC");
}

// Eight threads copy, assign and partly change strings that come from one source, 20000 rounds
// each. A fault in how copies share their text would show as a crash, a wrong length or a changed
// source.
TEST(String, SharedTextAcrossThreads)
{
    const CString source("a text shared by all threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The source is captured by reference, so all threads work on the same object; t is
        // captured by value because the loop goes on changing it.
        threads.emplace_back([&source, t] {
            for (int i = 0; i < 20000; ++i) {
                CString copy = source;
                CString other;
                other = copy;
                // One round in three writes, which forces other away from the shared text while
                // further threads are still copying it.
                if (i % 3 == 0)
                    other.SetAt(0, static_cast<char>('A' + t));
                if (other.GetLength() != source.GetLength())
                    abort();
            }
        });
    }
    // All threads must have ended before the source is checked and goes out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(Bytes(source), "a text shared by all threads");
}
