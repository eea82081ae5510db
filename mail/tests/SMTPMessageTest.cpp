/*
 * Checks the mail classes from the smallest text rule up to a complete SMTP dialog. Address
 * parsing, the encoders and dot doubling run over tables of input and expected text, then come
 * message headers and body parts, and last a mail that a scripted server receives. The expected
 * texts are compared byte for byte, so the clock, its zone bias and the boundary source are fixed
 * where they show up in a result. The zone bias is a global that outlives a test, so a test that
 * compares a date sets it first. Buffers handed out by the part methods belong to the caller, and
 * temporary files are deleted by the test that made them.
 */
#include "mail/SMTPConnection.h"
#include "mail/SMTPMessage.h"

#include "FakeServer.h"
#include "MailTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the path of a new file holding exactly these bytes, zero bytes included; the caller
// deletes it. With 0 as its number argument, GetTempFileNameA picks an unused name and already
// creates the file, so CREATE_ALWAYS below opens an existing one and truncates it.
std::string TempFile(const std::string& sContent)
{
    char szDir[MAX_PATH], szPath[MAX_PATH];
    GetTempPathA(MAX_PATH, szDir);
    GetTempFileNameA(szDir, "mtt", 0, szPath);
    HANDLE h = CreateFileA(szPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw = 0;
    // Empty content skips the write and leaves a file of length zero, which the attachment test
    // needs.
    if (!sContent.empty())
        WriteFile(h, sContent.data(), (DWORD)sContent.size(), &dw, NULL);
    CloseHandle(h);
    return szPath;
}

struct PartTexts
{
    // The flags hold the return values of the two calls. An empty body with TRUE is a valid result
    // and differs from a failure, where the text stays empty too.
    BOOL bHeader, bBody;
    std::string sHeader, sBody;
};

// Fetches header and body text of a part and frees the buffers. Both calls return a new[] buffer
// through p and its length through n, so the text is copied by length and released with delete[].
// After a FALSE result p is not touched.
PartTexts Texts(CZANSMTPBodyPart& part, BOOL bDotFix = TRUE)
{
    PartTexts t;
    LPSTR p = NULL;
    int n = 0;
    t.bHeader = part.GetHeaderText(p, n);
    if (t.bHeader) {
        t.sHeader.assign(p, n);
        delete[] p;
    }
    p = NULL;
    t.bBody = part.GetBodyText(bDotFix, p, n);
    if (t.bBody) {
        t.sBody.assign(p, n);
        delete[] p;
    }
    return t;
}

} // namespace

// A name may stand before an address in angle brackets or after it in parentheses. Empty brackets
// count as neither form: "Max <> (Moritz)" falls through to the parentheses and keeps "Max <>" as
// the address, and with "Max <> ()" the whole text becomes the address.
TEST(SMTPAddress, ParsesAddressTexts)
{
    struct Case
    {
        const char* pszText;
        const char* pszName;
        const char* pszAddress;
    } cases[] = {
        {"  Max Mustermann   <max@example.com>  ", "Max Mustermann", "max@example.com"},
        {"<max@example.com>", "", "max@example.com"},
        {"max@example.com (Max Mustermann )", "Max Mustermann", "max@example.com"},
        {"max@example.com", "", "max@example.com"},
        {"  max@example.com  ", "", "max@example.com"},
        {"Max <> (Moritz)", "Moritz", "Max <>"},
        {"Max <> ()", "", "Max <> ()"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CZANSMTPAddress address(c.pszText);
        EXPECT_EQ(Str(address.m_sFriendlyName), c.pszName);
        EXPECT_EQ(Str(address.m_sEmailAddress), c.pszAddress);
    }
}

// The friendly name takes one of three forms: bare, in quotes when it holds a comma or a quote
// (inner quotes get a backslash), or as an encoded word when it holds a byte above ASCII. An
// encoded word needs no quotes, because the comma and the dot are escaped in it as =2C and =2E.
TEST(SMTPAddress, HeaderText)
{
    struct Case
    {
        const char* pszName;
        const char* pszCharset;
        const char* pszExpected;
    } cases[] = {
        {"", "iso-8859-1", "a@b.de"},
        {"Max Mustermann", "iso-8859-1", "Max Mustermann <a@b.de>"},
        {"Mustermann, Max", "iso-8859-1", "\"Mustermann, Max\" <a@b.de>"},
        {"Dr. \"M\" X", "iso-8859-1", "\"Dr. \\\"M\\\" X\" <a@b.de>"},
        {"J\xFCrgen M\xFCller", "iso-8859-1", "=?iso-8859-1?q?J=FCrgen_M=FCller?= <a@b.de>"},
        {"J\xFCrgen, M.", "UTF-8", "=?UTF-8?q?J=C3=BCrgen=2C_M=2E?= <a@b.de>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CZANSMTPAddress address(c.pszName, "a@b.de");
        EXPECT_EQ(Str(address.ToHeaderText(TRUE, c.pszCharset)), c.pszExpected);
    }
    // With FALSE the name is not encoded and the raw byte 0xFC stays, whatever the charset
    // argument says.
    EXPECT_EQ(Str(CZANSMTPAddress("J\xFCrgen", "a@b").ToHeaderText(FALSE, "iso-8859-1")), "J\xFCrgen <a@b>");
}

TEST(MimeEncoders, QuotedPrintable)
{
    // Runs of one letter make the line lengths in the table countable. 200 letters, for example,
    // give two lines of 77 and a rest of 46.
    auto a = [](int n) { return std::string(n, 'a'); };
    auto b = [](int n) { return std::string(n, 'b'); };
    // The limit cases differ by one character. After 75 letters an escape still fits whole and
    // takes the line to 78 characters before the soft break; after 76 letters it moves to the next
    // line. In the case with two blanks, 40 + 1 + 20 + 1 gives 62 characters up to the second
    // blank, and the 30 letters behind it would pass the limit, so the break falls there.
    struct Case
    {
        std::string sIn, sOut;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"a=b", "a=3Db"},
        {"x\xE4\x80\x01", "x=E4=80=01"},
        {"line one\r\nline two\r\n", "line one\r\nline two\r\n"},
        // trailing white space of a line is encoded, inner white space stays
        {"a b  \r\nnext\t\r\nend ", "a b =20\r\nnext=09\r\nend=20"},
        // line breaks stay as they are, also a single CR or LF
        {"a\rb\nc", "a\rb\nc"},
        // a line breaks once it is longer than 77 characters: after its 77th
        // character without a blank or an escape, the last line of the text
        // only at its end
        {a(76), a(76)},
        {a(77) + "\r\nb", a(77) + "\r\nb"},
        {a(78) + "\r\nb", a(77) + "=\r\na\r\nb"},
        {a(78), a(78)},
        {a(79), a(77) + "=\r\naa"},
        {a(200), a(77) + "=\r\n" + a(77) + "=\r\n" + a(46)},
        // after the last blank before the limit
        {a(70) + " " + b(20), a(70) + " =\r\n" + b(20)},
        {a(40) + " " + a(20) + " " + b(30), a(40) + " " + a(20) + " =\r\n" + b(30)},
        // an escape sequence is never split
        {a(74) + "\xE4\xE4" + b(10), a(74) + "=E4=\r\n=E4" + b(10)},
        {a(75) + "\xE4" + b(5), a(75) + "=E4=\r\n" + b(5)},
        {a(76) + "\xE4" + b(5), a(76) + "=\r\n=E4" + b(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sIn);
        EXPECT_EQ(Str(QuotedPrintableEncode(CString(c.sIn.data(), (int)c.sIn.size()))), c.sOut);
    }
}

TEST(MimeEncoders, HeaderTextAsEncodedWords)
{
    // The run lengths follow from the limit of 75 characters for a word. For UTF-8 the frame takes
    // 10 + 2 characters and each umlaut 6, so ten of them give 72 and an eleventh would give 78.
    // For iso-8859-1 the frame takes 15 + 2 and each umlaut 3, so nineteen give 74 and a twentieth
    // would give 77.
    std::string sAe10, sUe19;
    for (int i = 0; i < 10; i++)
        sAe10 += "=C3=A4";
    for (int i = 0; i < 19; i++)
        sUe19 += "=FC";
    // Some literals are split after a \x escape because the next letter is a hex digit: in one
    // piece, the "e" after \xDF would be read as part of the number.
    struct Case
    {
        std::string sIn;
        const char* pszCharset;
        std::string sOut;
    } cases[] = {
        {"", "iso-8859-1", ""},
        {std::string(200, 'x') + " plain ASCII stays", "iso-8859-1", std::string(200, 'x') + " plain ASCII stays"},
        {"Gr\xFC\xDF"
         "e_?=",
         "iso-8859-1", "=?iso-8859-1?q?Gr=FC=DFe=5F=3F=3D?="},
        {"Gr\xFC\xDF"
         "e",
         "UTF-8", "=?UTF-8?q?Gr=C3=BC=C3=9Fe?="},
        {"\x80", "utf-8", "=?utf-8?q?=E2=82=AC?="},
        // words of at most 75 characters on folded lines; a UTF-8 sequence is never split
        {std::string(30, '\xE4'), "UTF-8",
         "=?UTF-8?q?" + sAe10 + "?=\r\n =?UTF-8?q?" + sAe10 + "?=\r\n =?UTF-8?q?" + sAe10 + "?="},
        {"a" + std::string(11, '\xE4'), "UTF-8", "=?UTF-8?q?a" + sAe10 + "?=\r\n =?UTF-8?q?=C3=A4?="},
        {std::string(40, '\xFC'), "iso-8859-1",
         "=?iso-8859-1?q?" + sUe19 + "?=\r\n =?iso-8859-1?q?" + sUe19 + "?=\r\n =?iso-8859-1?q?=FC=FC?="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sIn);
        std::string sOut = Str(EncodeHeaderText(CString(c.sIn.c_str()), c.pszCharset));
        EXPECT_EQ(sOut, c.sOut);
        // Measures each folded line by itself. The search text is three characters long, so nEnd +
        // 3 skips the line break together with the leading blank, and the blank is not counted in
        // the next length.
        size_t nStart = 0;
        while (nStart < sOut.size()) {
            size_t nEnd = sOut.find("\r\n ", nStart);
            size_t nLen = (nEnd == std::string::npos ? sOut.size() : nEnd) - nStart;
            // Plain ASCII text is passed through unfolded, and the case with 200 letters is longer
            // than 75, so the limit is checked only when the result holds encoded words.
            if (sOut.find("=?") != std::string::npos) {
                EXPECT_LE(nLen, 75u);
            }
            nStart = nEnd == std::string::npos ? sOut.size() : nEnd + 3;
        }
    }
    // A word without bytes above ASCII comes back unchanged. Otherwise the whole word is encoded,
    // with a blank written as an underscore.
    EXPECT_EQ(Str(EncodeHeaderWord(CString("abc"), "iso-8859-1")), "abc");
    EXPECT_EQ(Str(EncodeHeaderWord(CString("a \xE4"), "iso-8859-1")), "=?iso-8859-1?q?a_=E4?=");
    // The input is ANSI text, not Latin-1: byte 0x80 is expected as the euro sign, which takes
    // three bytes in UTF-8.
    EXPECT_EQ(Str(AnsiToUtf8(CString("\xE4\x80 x"))), "\xC3\xA4\xE2\x82\xAC x");
}

// In SMTP a line with a single dot ends the mail data, and the receiver removes one dot from other
// lines that start with one, so such dots are doubled. A line starts at the beginning of the text
// or after CR LF; a dot after a bare LF stays single.
TEST(MimeEncoders, FixLeadingDots)
{
    struct Case
    {
        std::string sIn, sOut;
    } cases[] = {
        {"", ""},
        {".", ".."},
        {".\r\n", "..\r\n"},
        {".abc\r\nx", "..abc\r\nx"}, // every line that starts with a dot
        {"a\r\n.b\r\n.\r\n..", "a\r\n..b\r\n..\r\n..."},
        {"a.b\r\nc.", "a.b\r\nc."},
        {"a\n.b", "a\n.b"},
        {"\xE4\r\n.\xFC", "\xE4\r\n..\xFC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sIn);
        CString s(c.sIn.data(), static_cast<int>(c.sIn.size()));
        FixLeadingDots(s);
        EXPECT_EQ(Str(s), c.sOut);
        // The overload for std::string works in place as well and has to give the same result as
        // the one for CString.
        std::string bytes = c.sIn;
        FixLeadingDots(bytes);
        EXPECT_EQ(bytes, c.sOut);
    }
}

TEST(SMTPMessage, HeaderTextIsByteExact)
{
    // Declared before the message, because the expected boundary carries the number of the first
    // part constructed within the scope.
    UuidScope uuids;
    CZANSMTPMessage message;
    message.SetClock(FixedClock);
    // The bias is in minutes and has the opposite sign of the zone in the date: -60 gives +0100.
    g_nClockBias = -60;
    // The literal is split because the "f" after \xFC is a hex digit and would be read into the
    // escape.
    message.m_From = CZANSMTPAddress("Pr\xFC"
                                     "fstand <test@example.com>");
    message.AddRecipient(CZANSMTPAddress("a@example.com"));
    message.AddRecipient(CZANSMTPAddress("Bea <b@example.com>"));
    message.AddRecipient(CZANSMTPAddress("c@example.com"), CZANSMTPMessage::RECIPIENT_CC);
    // The Bcc recipient must not show up in the header text; the expected text below has no line
    // for it.
    message.AddRecipient(CZANSMTPAddress("hidden@example.com"), CZANSMTPMessage::RECIPIENT_BCC);
    message.m_sSubject = "Messung gr\xFCn";
    message.m_ReplyTo = CZANSMTPAddress("reply@example.com");
    message.m_nPriority = CZANSMTPMessage::PRIORITY_NORMAL;
    message.m_CustomHeaders.Add(CString("X-Test: 1"));
    message.AddTextBody("body");
    // Fixes the order of the lines as well as their content. Recipients of one kind share a line,
    // joined by commas without a blank, and custom headers come last.
    EXPECT_EQ(Str(message.GetHeaderText()), "From: =?iso-8859-1?q?Pr=FCfstand?= <test@example.com>\r\n"
                                            "To: a@example.com,Bea <b@example.com>\r\n"
                                            "Cc: c@example.com\r\n"
                                            "Subject: =?iso-8859-1?q?Messung_gr=FCn?=\r\n"
                                            "X-Mailer: CZANSMTPConnection v1.0\r\n"
                                            "Content-Type: text/plain;\r\n\tcharset=iso-8859-1\r\n"
                                            "Reply-To: reply@example.com\r\n"
                                            "Date: Sat, 12 Dec 2026 14:05:09 +0100\r\n"
                                            "X-Priority: 3\r\n"
                                            "X-Test: 1\r\n");

    // The second pass shows which lines disappear: an empty mailer, an empty reply address and a
    // priority of 7 each leave out their line instead of writing an empty or odd one.
    message.m_sXMailer.Empty();
    message.m_ReplyTo = CZANSMTPAddress();
    message.m_nPriority = 7;
    message.m_CustomHeaders.RemoveAll();
    // The charset of the root part also governs the header fields, so the sender and the subject
    // change to UTF-8 with it.
    message.m_RootPart.SetCharset("UTF-8");
    message.SetMime(TRUE);
    EXPECT_EQ(
        Str(message.GetHeaderText()),
        "From: =?UTF-8?q?Pr=C3=BCfstand?= <test@example.com>\r\n"
        "To: a@example.com,Bea <b@example.com>\r\n"
        "Cc: c@example.com\r\n"
        "Subject: =?UTF-8?q?Messung_gr=C3=BCn?=\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"00000001-aaaa-bbbb-cccc-ddddeeeeffff\"\r\n"
        "Date: Sat, 12 Dec 2026 14:05:09 +0100\r\n");
}

// The bias is UTC minus local time in minutes, so a positive one lies west of Greenwich: 210
// minutes become 3 hours and 30 minutes, written -0330. Only the zone changes, the clock time is
// already local and stays the same.
TEST(SMTPMessage, DateZone)
{
    struct Case
    {
        LONG nBias;
        const char* pszDate;
    } cases[] = {
        {0, "Sat, 12 Dec 2026 14:05:09 +0000"},    {-60, "Sat, 12 Dec 2026 14:05:09 +0100"},
        {-120, "Sat, 12 Dec 2026 14:05:09 +0200"}, {300, "Sat, 12 Dec 2026 14:05:09 -0500"},
        {-330, "Sat, 12 Dec 2026 14:05:09 +0530"}, {210, "Sat, 12 Dec 2026 14:05:09 -0330"},
    };
    CZANSMTPMessage message;
    message.SetClock(FixedClock);
    for (const Case& c : cases) {
        g_nClockBias = c.nBias;
        EXPECT_EQ(Str(message.GetDateText()), c.pszDate);
    }
    g_nClockBias = -60;
    // Without a fixed clock the text is not predictable, only its length is. 31 characters hold on
    // each day of the month only if the day is written with two digits.
    CZANSMTPMessage system;
    EXPECT_EQ(system.GetDateText().GetLength(), 31);
}

// In plain mode the root part holds the body itself. In MIME mode the root text is the preamble
// and the bodies are children, text first and HTML second. A bare LF in a body is turned into CR
// LF in both modes.
TEST(SMTPMessage, MimeModes)
{
    CZANSMTPMessage message;
    message.AddTextBody("short\ntext");
    EXPECT_EQ(Str(message.GetRootText()), "short\r\ntext");
    message.SetMime(TRUE);
    EXPECT_EQ(Str(message.GetRootText()), "This is a multi-part message in MIME format");
    EXPECT_EQ(Str(message.m_RootPart.GetContentType()), "multipart/mixed");
    // ASSERT stops the test here, since the next lines dereference the first child.
    ASSERT_EQ(message.m_RootPart.GetChildCount(), 1);
    EXPECT_EQ(Str(message.m_RootPart.GetChild(0)->GetText()), "short\r\ntext");
    EXPECT_EQ(Str(message.m_RootPart.GetChild(0)->GetContentType()), "text/plain");
    EXPECT_EQ(message.m_RootPart.GetChild(0)->GetParentBodyPart(), &message.m_RootPart);
    message.SetMime(TRUE); // no change
    EXPECT_EQ(message.m_RootPart.GetChildCount(), 1);

    // Adding a text or HTML body again replaces the one already there, so the number of children
    // stays the same.
    message.AddTextBody("other");
    EXPECT_EQ(message.m_RootPart.GetChildCount(), 1);
    EXPECT_EQ(Str(message.m_RootPart.GetChild(0)->GetText()), "other");

    message.AddHtmlBody("<p>1</p>");
    message.AddHtmlBody("<p>2</p>");
    ASSERT_EQ(message.m_RootPart.GetChildCount(), 2);
    EXPECT_EQ(Str(message.m_RootPart.GetChild(1)->GetText()), "<p>2</p>");
    EXPECT_EQ(Str(message.m_RootPart.GetChild(1)->GetContentType()), "text/html");

    // Switching back removes the children and their texts. The root keeps the preamble; the former
    // body does not return.
    message.SetMime(FALSE);
    EXPECT_EQ(message.m_RootPart.GetChildCount(), 0);
    EXPECT_EQ(Str(message.GetRootText()), "This is a multi-part message in MIME format");

    // 3 is not a valid recipient kind. Adding reports -1 and stores nothing, and the getters
    // answer with 0 and a null pointer instead of failing.
    EXPECT_EQ(message.AddRecipient(CZANSMTPAddress("x@y"), 3), -1);
    EXPECT_EQ(message.GetRecipientCount(3), 0);
    EXPECT_EQ(message.GetRecipient(0, 3), nullptr);
}

// An HTML body needs a multipart message, so adding one has the effect on the header that
// SetMime(TRUE) has, without that call.
TEST(SMTPMessage, HtmlInPlainModeStillGivesAMultipartHeader)
{
    UuidScope uuids;
    CZANSMTPMessage message;
    message.SetClock(FixedClock);
    message.AddHtmlBody("<p>x</p>");
    std::string sHeader = Str(message.GetHeaderText());
    EXPECT_NE(sHeader.find("MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"00000001-"),
              std::string::npos);
}

TEST(SMTPBodyPart, PartTexts)
{
    UuidScope uuids;
    CZANSMTPBodyPart parent; // boundary 1
    CZANSMTPBodyPart text;   // boundary 2
    text.SetText("a=b\r\n.dot");
    text.SetContentBase("http://example.com/");
    text.SetContentLocation("loc");
    text.SetContentID("<ID_1>"); // empties the location
    parent.AppendChild(text);
    // A child starts with the boundary of its parent, number 1, and not with its own number 2. The
    // closing line from GetFooterText uses the same one, which is how a reader finds the end of
    // the parts.
    PartTexts t = Texts(*parent.GetChild(0));
    EXPECT_EQ(t.sHeader, "\r\n--00000001-aaaa-bbbb-cccc-ddddeeeeffff\r\n"
                         "Content-Type: text/plain; charset=iso-8859-1\r\n"
                         "Content-Transfer-Encoding: quoted-printable\r\n"
                         "Content-Base: http://example.com/\r\n"
                         "Content-ID: <ID_1>\r\n"
                         "\r\n");
    EXPECT_EQ(t.sBody, "a=3Db\r\n..dot");
    // Dot doubling is a step of its own after the encoding; with FALSE the encoded text keeps its
    // single dot.
    EXPECT_EQ(Texts(*parent.GetChild(0), FALSE).sBody, "a=3Db\r\n.dot");

    CZANSMTPBodyPart* pChild = parent.GetChild(0);
    pChild->SetBase64(TRUE);
    pChild->SetCharset("UTF-8");
    // The charset is applied before base64: 0xE4 becomes the bytes C3 A4, and these two give
    // "w6Q=".
    pChild->SetText("\xE4");
    t = Texts(*pChild);
    EXPECT_EQ(t.sHeader, "\r\n--00000001-aaaa-bbbb-cccc-ddddeeeeffff\r\n"
                         "Content-Type: text/plain; charset=UTF-8\r\n"
                         "Content-Transfer-Encoding: base64\r\n"
                         "Content-Base: http://example.com/\r\n"
                         "Content-ID: <ID_1>\r\n"
                         "\r\n");
    EXPECT_EQ(t.sBody, "w6Q=");

    pChild->SetBase64(FALSE);
    // With both encodings off the Content-Transfer-Encoding line is left out and the text goes out
    // as it is, though dots are still doubled.
    pChild->SetQuotedPrintable(FALSE);
    pChild->SetCharset("iso-8859-1");
    pChild->SetText(".x");
    t = Texts(*pChild);
    EXPECT_EQ(t.sHeader, "\r\n--00000001-aaaa-bbbb-cccc-ddddeeeeffff\r\n"
                         "Content-Type: text/plain; charset=iso-8859-1\r\n"
                         "Content-Base: http://example.com/\r\n"
                         "Content-ID: <ID_1>\r\n"
                         "\r\n");
    EXPECT_EQ(t.sBody, "..x");

    LPSTR p = NULL;
    int n = 0;
    ASSERT_TRUE(parent.GetFooterText(p, n));
    EXPECT_EQ(std::string(p, n), "\r\n--00000001-aaaa-bbbb-cccc-ddddeeeeffff--");
    delete[] p;

    // copies are deep, with their own parent links
    CZANSMTPBodyPart copy(parent);
    ASSERT_EQ(copy.GetChildCount(), 1);
    EXPECT_NE(copy.GetChild(0), parent.GetChild(0));
    // The child of the copy must point to the copy, because a child takes its boundary line from
    // its parent.
    EXPECT_EQ(copy.GetChild(0)->GetParentBodyPart(), &copy);
    EXPECT_EQ(Str(copy.GetBoundary()), Str(parent.GetBoundary()));
    copy.RemoveChild(0);
    EXPECT_EQ(copy.GetChildCount(), 0);
    EXPECT_EQ(parent.GetChildCount(), 1);
}

TEST(SMTPBodyPart, AttachmentSizes)
{
    UuidScope uuids;
    CZANSMTPBodyPart parent;
    // The length is passed explicitly, since the last of the five bytes is zero and would
    // otherwise be lost as the end of the string.
    std::string sFile = TempFile(std::string("\xFF\xD8\xFF\xE0\x00", 5));
    CZANSMTPBodyPart part;
    part.SetFilename(sFile.c_str());
    // A part that has only a filename reports the general binary type, so the image type is set by
    // hand below.
    EXPECT_EQ(Str(part.GetContentType()), "application/octet-stream");
    part.SetTitle("Screenshot.jpg");
    part.SetContentType("image/jpeg");
    part.SetContentID("<IMAGE_1>");
    parent.AppendChild(part);
    CZANSMTPBodyPart* pChild = parent.GetChild(0);

    // The limit counts the bytes of the file, not the encoded text: five bytes pass although their
    // base64 form has eight characters. The header of an attachment starts with two line breaks
    // where a text part has one.
    pChild->SetMaxAttachmentSize(5); // exactly the maximum is sent
    PartTexts t = Texts(*pChild);
    ASSERT_TRUE(t.bBody);
    EXPECT_EQ(t.sHeader, "\r\n\r\n--00000001-aaaa-bbbb-cccc-ddddeeeeffff\r\n"
                         "Content-Type: image/jpeg; name=\"Screenshot.jpg\"\r\n"
                         "Content-Transfer-Encoding: base64\r\n"
                         "Content-Disposition: attachment; filename=\"Screenshot.jpg\"\r\n"
                         "Content-ID: <IMAGE_1>\r\n"
                         "\r\n");
    EXPECT_EQ(t.sBody, "/9j/4AA=");

    pChild->SetMaxAttachmentSize(4); // one byte more than allowed
    EXPECT_FALSE(Texts(*pChild).bBody);

    // An empty file is a valid attachment with an empty body; only a file that is too large or
    // cannot be opened gives FALSE.
    std::string sEmpty = TempFile("");
    pChild->SetFilename(sEmpty.c_str());
    t = Texts(*pChild);
    EXPECT_TRUE(t.bBody);
    EXPECT_EQ(t.sBody, "");

    // Setting a filename replaces the title with the last piece of the path, even if a title was
    // set before. A title of one's own therefore has to be set after the filename.
    pChild->SetFilename("C:\\no\\such\\dir\\file.bin");
    EXPECT_EQ(Str(pChild->GetTitle()), "file.bin");
    EXPECT_FALSE(Texts(*pChild).bBody);

    DeleteFileA(sFile.c_str());
    DeleteFileA(sEmpty.c_str());
}

TEST(SMTPMessage, NotificationMailOnTheWire)
{
    UuidScope uuids;
    std::string sJpeg = TempFile(std::string("\xFF\xD8\xFF\xE0\x00", 5));
    CZANSMTPMessage message; // root boundary 1
    message.SetClock(FixedClock);
    g_nClockBias = -60;
    message.SetMime(TRUE);
    message.m_sXMailer = "Ondrafix Application";
    message.m_From = CZANSMTPAddress("VELK <velk@example.com>");
    message.AddRecipient(CZANSMTPAddress("Service <service@example.com>"));
    message.m_sSubject = "Ondrafix - Online Trigger";
    // The body holds a line with a single dot on purpose. Sent without doubling, it would end the
    // mail data early and the server would stop listening in the middle of the HTML.
    message.AddHtmlBody("<html>\r\n<p class=\"x\">Gr\xFC\xDF"
                        "e</p>\r\n.\r\n</html>\r\n",
                        "");
    // Set after SetMime(TRUE), which gives the root part the type multipart/mixed.
    message.m_RootPart.SetContentType("multipart/related");
    CZANSMTPBodyPart image;
    image.SetFilename(sJpeg.c_str());
    image.SetTitle("Screenshot.jpg");
    image.SetContentID("<IMAGE_1>");
    image.SetContentType("image/jpeg");
    message.AddBodyPart(image);

    // The server speaks first, then each Hear takes one command: HELO, MAIL FROM, RCPT TO and
    // DATA. After the 354 reply it reads up to the line with the single dot, and the last Hear
    // takes QUIT.
    FakeServer server({Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("250 ok\r\n"), Hear(),
                       Say("250 ok\r\n"), Hear(), Say("354 go\r\n"), HearUntil("\r\n.\r\n"), Say("250 ok\r\n"), Hear(),
                       Say("221 bye\r\n"), Hangup()});
    CZANSMTPConnection connection;
    connection.SetHeloHostname("me");
    connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
    connection.SendMail(message);
    // Sends the QUIT that is part of the compared text, so it has to come before the check.
    connection.Disconnect();
    const std::string B = "00000001-aaaa-bbbb-cccc-ddddeeeeffff";
    // Both parts open with the root boundary. Three line breaks stand before the second one: the
    // HTML ends with its own, and the attachment header adds two.
    EXPECT_EQ(server.Received(), "HELO me\r\n"
                                 "MAIL FROM:<velk@example.com>\r\n"
                                 "RCPT TO:<service@example.com>\r\n"
                                 "DATA\r\n"
                                 "From: VELK <velk@example.com>\r\n"
                                 "To: Service <service@example.com>\r\n"
                                 "Subject: Ondrafix - Online Trigger\r\n"
                                 "X-Mailer: Ondrafix Application\r\n"
                                 "MIME-Version: 1.0\r\n"
                                 "Content-Type: multipart/related; boundary=\""
                                     + B
                                     + "\"\r\n"
                                       "Date: Sat, 12 Dec 2026 14:05:09 +0100\r\n"
                                       "\r\n"
                                       "This is a multi-part message in MIME format"
                                       "\r\n--"
                                     + B
                                     + "\r\n"
                                       "Content-Type: text/html; charset=iso-8859-1\r\n"
                                       "Content-Transfer-Encoding: quoted-printable\r\n"
                                       "\r\n"
                                       "<html>\r\n<p class=3D\"x\">Gr=FC=DFe</p>\r\n..\r\n</html>\r\n"
                                       "\r\n\r\n--"
                                     + B
                                     + "\r\n"
                                       "Content-Type: image/jpeg; name=\"Screenshot.jpg\"\r\n"
                                       "Content-Transfer-Encoding: base64\r\n"
                                       "Content-Disposition: attachment; filename=\"Screenshot.jpg\"\r\n"
                                       "Content-ID: <IMAGE_1>\r\n"
                                       "\r\n"
                                       "/9j/4AA="
                                       "\r\n--"
                                     + B
                                     + "--"
                                       "\r\n.\r\n"
                                       "QUIT\r\n");
    DeleteFileA(sJpeg.c_str());
}
