/*
 * Drives CZANSMTPConnection against scripted servers and compares the dialogue, mostly byte for
 * byte. A typical test builds a script from Greeting and further steps, connects to the
 * FakeServer's port, sends the message set up by FillMessage and disconnects; Catch turns a raised
 * exception into a status and a reply that can be compared. Received is called before Completed,
 * since it waits for the server thread. The host name is set wherever the HELO or EHLO line is
 * part of an exact comparison, and FixedClock keeps the Date header constant.
 */
#include "mail/SMTPConnection.h"

#include "FakeServer.h"
#include "MailTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Status and last reply of the CZANSMTPException that f raises; 0 when none.
struct Failure
{
    DWORD dwStatus = 0;
    std::string sReply;
};

// Runs f, usually a lambda around the call under test. The reply is copied before Delete, because
// it is a member of the exception. Exceptions of another type pass through.
template <class F>
Failure Catch(F f)
{
    Failure result;
    try {
        f();
    } catch (CZANSMTPException* e) {
        result.dwStatus = static_cast<DWORD>(e->m_hr);
        result.sReply = e->m_sLastResponse.GetString();
        e->Delete();
    }
    return result;
}

// Builds a failure HRESULT of the interface-specific facility: 805 is 0x325, so Itf(805) is
// 0x80040325.
DWORD Itf(DWORD id)
{
    return 0x80040000u | id;
}
// The same for Windows error codes: ERROR_INVALID_PARAMETER is 87 or 0x57, which gives 0x80070057.
DWORD Win32(DWORD n)
{
    return 0x80070000u | n;
}

// The header of the message that FillMessage sets up, so a change to one needs a change to the
// other. It ends after the Date line; the tests add the blank line that separates header and body.
const char kHeader[] = "From: Sender <from@example.com>\r\n"
                       "To: to@example.com\r\n"
                       "Subject: Test\r\n"
                       "X-Mailer: CZANSMTPConnection v1.0\r\n"
                       "Content-Type: text/plain;\r\n\tcharset=iso-8859-1\r\n"
                       "Date: Sat, 12 Dec 2026 14:05:09 +0100\r\n";

void FillMessage(CZANSMTPMessage& message, LPCTSTR pszBody = "Hello")
{
    message.SetClock(FixedClock);
    message.m_From = CZANSMTPAddress("Sender <from@example.com>");
    message.AddRecipient(CZANSMTPAddress("to@example.com"));
    message.m_sSubject = "Test";
    message.AddTextBody(pszBody);
}

// Covers a connection without login: greeting, the client's HELO and its reply. Steps added after
// it start with the client's next command.
std::vector<FakeStep> Greeting()
{
    return {Say("220 mail.example.com ESMTP\r\n"), Hear(), Say("250 hello\r\n")};
}

// Taking a by value lets a chain of + grow one list. A right side made on the spot has to be
// written as std::vector<FakeStep>{...}, since a bare brace list cannot be an operand.
std::vector<FakeStep> operator+(std::vector<FakeStep> a, const std::vector<FakeStep>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(SMTPConnection, PlainMailDialogueIsByteExact)
{
    // The recipient is answered with 251 instead of 250, which counts as accepted too.
    FakeServer server(Greeting()
                      + std::vector<FakeStep>{Hear(), Say("250 sender ok\r\n"), Hear(), Say("251 will forward\r\n"),
                                              Hear(), Say("354 go ahead\r\n"), HearUntil("\r\n.\r\n"),
                                              Say("250 queued as 12345\r\n"), Hear(), Say("221 bye\r\n"), Hangup()});
    CZANSMTPMessage message;
    // A line that starts with a dot gets a second one on the wire: "." becomes ".." and ".dot"
    // becomes "..dot", while "line" and "end" stay. Without this the first body line, right after
    // the blank line, would form the end mark CR LF, dot, CR LF, and HearUntil would stop there.
    FillMessage(message, ".\r\nline\r\n.dot\r\nend");
    CZANSMTPConnection connection;
    connection.SetHeloHostname("client.example");
    connection.Connect("127.0.0.1", CZANSMTPConnection::AUTH_NONE, NULL, NULL, server.Port());
    EXPECT_TRUE(connection.IsConnected());
    // The stored reply comes without its closing CR LF.
    EXPECT_STREQ(connection.GetLastReply(), "250 hello");
    connection.SendMail(message);
    EXPECT_STREQ(connection.GetLastReply(), "250 queued as 12345");
    connection.Disconnect();
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_STREQ(connection.GetLastReply(), "221 bye");
    EXPECT_EQ(server.Received(), std::string("HELO client.example\r\n"
                                             "MAIL FROM:<from@example.com>\r\n"
                                             "RCPT TO:<to@example.com>\r\n"
                                             "DATA\r\n")
                                     + kHeader
                                     + "\r\n"
                                       "..\r\nline\r\n..dot\r\nend"
                                       "\r\n.\r\n"
                                       "QUIT\r\n");
}

TEST(SMTPConnection, LoginMethods)
{
    const char kEhlo[] = "250-mail.example.com\r\n250-AUTH LOGIN PLAIN CRAM-MD5\r\n250 8BITMIME\r\n";
    struct Case
    {
        int nMethod;
        const char* pszUser;
        const char* pszPassword;
        // The server's part between the EHLO reply and QUIT; empty where no login takes place.
        std::vector<FakeStep> script;
        // The client's lines between EHLO and QUIT. The answer for CRAM-MD5 is computed from the
        // challenge in the script and the password, so challenge and expectation have to be
        // changed together.
        std::string sExpected;
    } cases[] = {
        {CZANSMTPConnection::AUTH_CRAM_MD5,
         "tim",
         "tanstaaftanstaaf",
         {Hear(), Say("334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n"), Hear(), Say("235 ok\r\n")},
         "AUTH CRAM-MD5\r\ndGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\r\n"},
        {CZANSMTPConnection::AUTH_LOGIN,
         "user",
         "pass",
         {Hear(), Say("334 VXNlcm5hbWU6\r\n"), Hear(), Say("334 UGFzc3dvcmQ6\r\n"), Hear(), Say("235 ok\r\n")},
         "AUTH LOGIN\r\ndXNlcg==\r\ncGFzcw==\r\n"},
        // prompts that differ only in case
        {CZANSMTPConnection::AUTH_LOGIN,
         "user",
         "pass",
         {Hear(), Say("334 VVNFUk5BTUU6\r\n"), Hear(), Say("334 UGFzc3dvcmQ6\r\n"), Hear(), Say("235 ok\r\n")},
         "AUTH LOGIN\r\ndXNlcg==\r\ncGFzcw==\r\n"},
        // other wordings of the prompts ("User Name", "Password" with a zero byte)
        {CZANSMTPConnection::AUTH_LOGIN,
         "user",
         "pass",
         {Hear(), Say("334 VXNlciBOYW1lAA==\r\n"), Hear(), Say("334 UGFzc3dvcmQA\r\n"), Hear(), Say("235 ok\r\n")},
         "AUTH LOGIN\r\ndXNlcg==\r\ncGFzcw==\r\n"},
        // RFC 4616: base64 of NUL, user name, NUL, password
        {CZANSMTPConnection::AUTH_PLAIN,
         "tim",
         "tanstaaftanstaaf",
         {Hear(), Say("334 \r\n"), Hear(), Say("235 ok\r\n")},
         "AUTH PLAIN\r\nAHRpbQB0YW5zdGFhZnRhbnN0YWFm\r\n"},
        {7, "x", "y", {}, ""}, // another value: EHLO without login
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.nMethod);
        FakeServer server(std::vector<FakeStep>{Say("220 hi\r\n"), Hear(), Say(kEhlo)} + c.script
                          + std::vector<FakeStep>{Hear(), Say("221 bye\r\n"), Hangup()});
        CZANSMTPConnection connection;
        connection.SetHeloHostname("me");
        connection.Connect("127.0.0.1", c.nMethod, c.pszUser, c.pszPassword, server.Port());
        connection.Disconnect();
        EXPECT_EQ(server.Received(), "EHLO me\r\n" + c.sExpected + "QUIT\r\n");
    }
}

TEST(SMTPConnection, RepliesAreReadCompletely)
{
    std::string sLong = "250-" + std::string(300, 'x') + "\r\n";
    std::string sMany;
    // Lines of 24 to 26 bytes, 5090 bytes in all, so the reply has to be collected over many lines
    // before the one with a space after the code ends it.
    for (int i = 0; i < 200; i++)
        sMany += "250-extension number " + std::to_string(i) + "\r\n";
    struct Case
    {
        // The server's answer to EHLO. A hyphen after the code announces a further line; a space
        // or nothing marks the last one.
        FakeStep step;
        std::string sLastReply;
    } cases[] = {
        {Say("250-one\r\n250-two\r\n250 three\r\n"), "250-one\r\n250-two\r\n250 three"},
        {SayBytewise("250-one\r\n250-two\r\n250 three\r\n"), "250-one\r\n250-two\r\n250 three"},
        // a last line of the code alone ends the reply
        {Say("250-one\r\n250\r\n"), "250-one\r\n250"},
        {SayBytewise("250\r\n"), "250"},
        {Say(sLong + "250 end\r\n"), sLong + "250 end"},
        {Say(sMany + "250 end\r\n"), sMany + "250 end"},
    };
    for (Case& c : cases) {
        FakeServer server({Say("220 hi\r\n"), Hear(), c.step, Hear(), Say("221 bye\r\n"), Hangup()});
        CZANSMTPConnection connection;
        connection.SetTimeout(3000);
        // 9 selects no login, so the reply to be checked is the last one that Connect reads.
        connection.Connect("127.0.0.1", 9, NULL, NULL, server.Port());
        EXPECT_EQ(std::string(connection.GetLastReply()), c.sLastReply);
        EXPECT_EQ(connection.GetLastReplyCode(), 250);
        connection.Disconnect();
        server.Received();
    }
}

TEST(SMTPConnection, ConnectFailuresSendQuitAndCarryTheReply)
{
    struct Case
    {
        int nMethod;
        std::vector<FakeStep> script;
        // Tells which step failed: 805 the greeting, 807 HELO, 806 EHLO. For method 2, 815 is the
        // refused command, 817 the user name and 819 the password; methods 3 and 1 have one number
        // for the command (820, 825) and one for the credentials (824, 826). A 235 straight after
        // the user name is an error as well, because the second prompt is due there.
        DWORD dwStatus;
        std::string sReply;
    } cases[] = {
        {0, {Say("554 go away\r\n")}, Itf(805), "554 go away"},
        {0, {Say("220 hi\r\n"), Hear(), Say("501 bad\r\n")}, Itf(807), "501 bad"},
        {2, {Say("220 hi\r\n"), Hear(), Say("502 no ehlo\r\n")}, Itf(806), "502 no ehlo"},
        {2, {Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("504 no\r\n")}, Itf(815), "504 no"},
        {2,
         {Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("334 VXNlcm5hbWU6\r\n"), Hear(), Say("535 no\r\n")},
         Itf(817),
         "535 no"},
        {2,
         {Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("334 VXNlcm5hbWU6\r\n"), Hear(),
          Say("235 too early\r\n")},
         Itf(817),
         "235 too early"},
        {2,
         {Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("334 VXNlcm5hbWU6\r\n"), Hear(),
          Say("334 UGFzc3dvcmQ6\r\n"), Hear(), Say("535 5.7.8 bad credentials\r\n")},
         Itf(819),
         "535 5.7.8 bad credentials"},
        {3, {Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("504 no\r\n")}, Itf(820), "504 no"},
        {3,
         {Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("334 \r\n"), Hear(), Say("535 no\r\n")},
         Itf(824),
         "535 no"},
        {1, {Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("504 no\r\n")}, Itf(825), "504 no"},
        {1,
         {Say("220 hi\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("334 PDE+\r\n"), Hear(), Say("535 no\r\n")},
         Itf(826),
         "535 no"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.dwStatus);
        FakeServer server(c.script + std::vector<FakeStep>{Hear(), Say("221 bye\r\n"), Hangup()});
        CZANSMTPConnection connection;
        Failure f = Catch([&] { connection.Connect("127.0.0.1", c.nMethod, "u", "p", server.Port()); });
        EXPECT_EQ(f.dwStatus, c.dwStatus);
        EXPECT_EQ(f.sReply, c.sReply);
        EXPECT_FALSE(connection.IsConnected());
        const std::string& sReceived = server.Received();
        // Holds only if the QUIT after the failure arrived; otherwise the added Hear fails and Run
        // returns early.
        EXPECT_TRUE(server.Completed());
        // "QUIT" with CR LF has 6 characters. If fewer had arrived, the unsigned subtraction would
        // wrap and substr would throw, so the test would not pass either.
        EXPECT_EQ(sReceived.substr(sReceived.size() - 6), "QUIT\r\n");
    }
}

TEST(SMTPConnection, SocketFailuresAndTimeOuts)
{
    {
        CZANSMTPConnection connection;
        Failure f = Catch([&] { connection.Connect("127.0.0.1", 0, NULL, NULL, UnusedPort()); });
        // WSAECONNREFUSED is 10061 or 0x274D, so the status is 0x8007274D. No server has spoken
        // yet, hence the empty reply.
        EXPECT_EQ(f.dwStatus, Win32(WSAECONNREFUSED));
        EXPECT_EQ(f.sReply, "");
        EXPECT_FALSE(connection.IsConnected());
    }
    {
        // silent server: the greeting times out with what had arrived. The server stays
        // silent until the client gives up and says QUIT; the time-out leaves its thread
        // time enough to send its bytes even on a busy machine.
        FakeServer server({Say("220 hal"), Hear(), Hangup()});
        CZANSMTPConnection connection;
        // Shorter than the 5000 ms that a step of the server waits, so the server is still
        // listening when the client gives up.
        connection.SetTimeout(3000);
        Failure f = Catch([&] { connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port()); });
        EXPECT_EQ(f.dwStatus, Itf(805));
        EXPECT_EQ(f.sReply, "220 hal");
        server.Received();
    }
    {
        // a server that never ends its reply line times out too
        FakeServer server({SayBytewise("220-a\r\n220-b\r\n"), Hear(), Hangup()});
        CZANSMTPConnection connection;
        connection.SetTimeout(3000);
        Failure f = Catch([&] { connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port()); });
        EXPECT_EQ(f.dwStatus, Itf(805));
        // Both lines have a hyphen after the code, so the reply is never complete. The trailing CR
        // LF stays in the text here, unlike in a finished reply.
        EXPECT_EQ(f.sReply, "220-a\r\n220-b\r\n");
        server.Received();
    }
    {
        // closed after the greeting: the HELO step fails
        FakeServer server({Say("220 hi\r\n"), Hangup()});
        CZANSMTPConnection connection;
        Failure f = Catch([&] { connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port()); });
        // Timing decides which error comes: the HELO may go out and get no reply (807), or a
        // socket call fails with a Windows code. The mask keeps the upper half of the status and
        // so accepts any of these codes.
        EXPECT_TRUE(f.dwStatus == Itf(807) || (f.dwStatus & 0xFFFF0000u) == 0x80070000u) << std::hex << f.dwStatus;
        EXPECT_FALSE(connection.IsConnected());
        server.Received();
    }
}

TEST(SMTPConnection, SendMailReplyErrors)
{
    struct Case
    {
        std::vector<FakeStep> script;
        // 809 belongs to the sender, 814 to the recipient, 810 to DATA and 811 to the reply after
        // the message text. Unlike a failure in Connect, these leave the connection open.
        DWORD dwStatus;
        std::string sReply;
    } cases[] = {
        {{Hear(), Say("550 no sender\r\n")}, Itf(809), "550 no sender"},
        {{Hear(), Say("250 ok\r\n"), Hear(), Say("550 no such user\r\n")}, Itf(814), "550 no such user"},
        {{Hear(), Say("250 ok\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("554 no data\r\n")},
         Itf(810),
         "554 no data"},
        {{Hear(), Say("250 ok\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("354 go\r\n"), HearUntil("\r\n.\r\n"),
          Say("552 too big\r\n")},
         Itf(811),
         "552 too big"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.dwStatus);
        FakeServer server(Greeting() + c.script + std::vector<FakeStep>{Hear(), Say("221 bye\r\n"), Hangup()});
        CZANSMTPMessage message;
        FillMessage(message);
        CZANSMTPConnection connection;
        connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
        Failure f = Catch([&] { connection.SendMail(message); });
        EXPECT_EQ(f.dwStatus, c.dwStatus);
        EXPECT_EQ(f.sReply, c.sReply);
        EXPECT_TRUE(connection.IsConnected()); // the caller disconnects
        connection.Disconnect();
        server.Received();
        EXPECT_TRUE(server.Completed());
    }
}

// The server takes only the first line of the message text and then hangs up.
TEST(SMTPConnection, ServerClosingDuringMessageText)
{
    FakeServer server(Greeting()
                      + std::vector<FakeStep>{Hear(), Say("250 ok\r\n"), Hear(), Say("250 ok\r\n"), Hear(),
                                              Say("354 go\r\n"), Hear(), Hangup()});
    CZANSMTPMessage message;
    FillMessage(message);
    CZANSMTPConnection connection;
    connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
    Failure f = Catch([&] { connection.SendMail(message); });
    // Whether sending or reading notices the closed connection first depends on timing, so no
    // particular status is expected.
    EXPECT_NE(f.dwStatus, 0u);
    // QUIT may fail on the dead connection too; Catch takes that exception so that the state can
    // still be checked.
    Catch([&] { connection.Disconnect(); });
    EXPECT_FALSE(connection.IsConnected());
    server.Received();
}

// The missing file shows up only after the server's 354. The end mark would then make the server
// accept a mail cut short, so the connection is dropped instead of closed with QUIT.
TEST(SMTPConnection, AttachmentFailureAfterDataDropsTheConnection)
{
    FakeServer server(Greeting()
                      + std::vector<FakeStep>{Hear(), Say("250 ok\r\n"), Hear(), Say("250 ok\r\n"), Hear(),
                                              Say("354 go\r\n"), HearAll()});
    CZANSMTPMessage message;
    FillMessage(message);
    CZANSMTPBodyPart part;
    part.SetFilename("C:\\no\\such\\file.jpg");
    message.AddBodyPart(part);
    CZANSMTPConnection connection;
    connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
    Failure f = Catch([&] { connection.SendMail(message); });
    EXPECT_EQ(f.dwStatus, Itf(803));
    // the server never sees the end of the text, so it keeps no partial mail
    EXPECT_FALSE(connection.IsConnected());
    const std::string& sReceived = server.Received();
    EXPECT_EQ(sReceived.find("\r\n.\r\n"), std::string::npos);
}

TEST(SMTPConnection, DeliveryStatusParameters)
{
    // Counts the ids from 1, which makes the envelope id predictable, and puts the usual source
    // back at the end.
    UuidScope uuids;
    struct Case
    {
        // -1 leaves the parameters out. Otherwise it is a sum of bits: 5 = 1 + 4 gives
        // SUCCESS,DELAY, 7 adds 2 and with it FAILURE, and 0 gives NEVER.
        int nFlags;
        BOOL bFull;
        // The envelope id is the counted id in capitals without its hyphens:
        // 00000001-aaaa-bbbb-cccc-ddddeeeeffff becomes 00000001AAAABBBBCCCCDDDDEEEEFFFF.
        std::string sMail, sRcpt;
    } cases[] = {
        {-1, FALSE, "MAIL FROM:<from@example.com>\r\n", "RCPT TO:<to@example.com>\r\n"},
        {5, FALSE, "MAIL FROM:<from@example.com> RET=HDRS ENVID=00000001AAAABBBBCCCCDDDDEEEEFFFF\r\n",
         "RCPT TO:<to@example.com> NOTIFY=SUCCESS,DELAY\r\n"},
        {0, TRUE, "MAIL FROM:<from@example.com> RET=FULL ENVID=00000001AAAABBBBCCCCDDDDEEEEFFFF\r\n",
         "RCPT TO:<to@example.com> NOTIFY=NEVER\r\n"},
        {7, FALSE, "MAIL FROM:<from@example.com> RET=HDRS ENVID=00000001AAAABBBBCCCCDDDDEEEEFFFF\r\n",
         "RCPT TO:<to@example.com> NOTIFY=SUCCESS,FAILURE,DELAY\r\n"},
    };
    for (Case& c : cases) {
        std::vector<FakeStep> oneMail = {Hear(),
                                         Say("250 ok\r\n"),
                                         Hear(),
                                         Say("250 ok\r\n"),
                                         Hear(),
                                         Say("354 go\r\n"),
                                         HearUntil("\r\n.\r\n"),
                                         Say("250 ok\r\n")};
        FakeServer server(Greeting() + oneMail + oneMail + std::vector<FakeStep>{Hear(), Say("221 bye\r\n"), Hangup()});
        CZANSMTPMessage message;
        FillMessage(message);
        g_nUuid = 0; // the first id after the boundary of the message's root part
        message.m_nDSNFlags = c.nFlags;
        message.m_bReturnFullMessage = c.bFull;
        CZANSMTPConnection connection;
        connection.SetHeloHostname("me");
        connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
        connection.SendMail(message);
        connection.SendMail(message); // the envelope id stored by the first send is used again
        connection.Disconnect();
        std::string sOne = c.sMail + c.sRcpt + "DATA\r\n" + kHeader + "\r\nHello\r\n.\r\n";
        // Both mails have to be identical; a new id for the second, ending the first group with 2,
        // would show up here.
        EXPECT_EQ(server.Received(), "HELO me\r\n" + sOne + sOne + "QUIT\r\n");
    }
}

TEST(SMTPConnection, Disconnect)
{
    {
        FakeServer server(Greeting() + std::vector<FakeStep>{Hear(), Say("250 fine\r\n"), Hangup()});
        CZANSMTPConnection connection;
        connection.SetHeloHostname("me");
        connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
        // TRUE sends QUIT and checks the reply. 250 is a success code but not the 221 that belongs
        // to QUIT, hence 808; the connection is closed nevertheless.
        Failure f = Catch([&] { connection.Disconnect(TRUE); });
        EXPECT_EQ(f.dwStatus, Itf(808));
        EXPECT_EQ(f.sReply, "250 fine");
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_EQ(Catch([&] { connection.Disconnect(TRUE); }).dwStatus, 0u); // sends nothing more
        EXPECT_EQ(server.Received(), "HELO me\r\nQUIT\r\n");
    }
    {
        FakeServer server(Greeting() + std::vector<FakeStep>{HearAll()});
        CZANSMTPConnection connection;
        connection.SetHeloHostname("me");
        connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
        // FALSE closes without QUIT, which the exact comparison below shows.
        EXPECT_EQ(Catch([&] { connection.Disconnect(FALSE); }).dwStatus, 0u);
        EXPECT_EQ(server.Received(), "HELO me\r\n");
    }
}

TEST(SMTPConnection, EmptyHeloNameIsSentAsStored)
{
    // The client closes without a further line, so the Hear after the greeting fails and the rest
    // of the script is not run. The HELO line has been recorded by then.
    FakeServer server(Greeting() + std::vector<FakeStep>{Hear(), Say("250 fine\r\n"), HearAll()});
    CZANSMTPConnection connection;
    connection.SetHeloHostname("");
    connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
    EXPECT_EQ(Catch([&] { connection.Disconnect(FALSE); }).dwStatus, 0u);
    // No machine name is put in for the empty one, and the space after HELO remains.
    EXPECT_EQ(server.Received(), "HELO \r\n");
}

TEST(SMTPConnection, LineBreaksInNamesAndHeaderFieldsAreRefused)
{
    // refused before any connection is made (the port has no listener)
    for (const char* pszUser : {"user\r\nRSET", "user\nx", "user\rx"}) {
        CZANSMTPConnection connection;
        Failure f = Catch([&] { connection.Connect("127.0.0.1", 2, pszUser, "p", UnusedPort()); });
        // A connection attempt to this port would give WSAECONNREFUSED, so this status shows that
        // the check comes first. A CR or LF on its own is refused like the pair.
        EXPECT_EQ(f.dwStatus, Win32(ERROR_INVALID_PARAMETER));
    }
    {
        CZANSMTPConnection connection;
        // The setter runs outside Catch; it is Connect that refuses the name.
        connection.SetHeloHostname("me\r\nMAIL FROM:<x>");
        EXPECT_EQ(Catch([&] { connection.Connect("127.0.0.1", 0, NULL, NULL, UnusedPort()); }).dwStatus,
                  Win32(ERROR_INVALID_PARAMETER));
    }

    struct Case
    {
        const char* pszName;
        // Puts a line break into one field of an otherwise valid message. A lambda without
        // captures converts to this function pointer.
        void (*change)(CZANSMTPMessage&);
    } cases[] = {
        {"subject", [](CZANSMTPMessage& m) { m.m_sSubject = "Hi\r\nBcc: victim@example.com"; }},
        {"sender", [](CZANSMTPMessage& m) { m.m_From.m_sEmailAddress = "a@b\r\nRCPT TO:<c@d>"; }},
        {"friendly name", [](CZANSMTPMessage& m) { m.m_From.m_sFriendlyName = "Eve\nX: y"; }},
        {"recipient", [](CZANSMTPMessage& m) { m.AddRecipient(CZANSMTPAddress("x@y\r\nDATA"), 2); }},
        {"reply-to", [](CZANSMTPMessage& m) { m.m_ReplyTo.m_sEmailAddress = "r@s\rX"; }},
        {"extra header", [](CZANSMTPMessage& m) { m.m_CustomHeaders.Add(CString("X-A: 1\r\nX-B: 2")); }},
        {"content id",
         [](CZANSMTPMessage& m) {
             CZANSMTPBodyPart part;
             part.SetContentID("<a>\r\nX: y");
             m.AddBodyPart(part);
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        FakeServer server(Greeting() + std::vector<FakeStep>{Hear(), Say("221 bye\r\n"), Hangup()});
        CZANSMTPMessage message;
        FillMessage(message);
        c.change(message);
        CZANSMTPConnection connection;
        connection.SetHeloHostname("me");
        connection.Connect("127.0.0.1", 0, NULL, NULL, server.Port());
        EXPECT_EQ(Catch([&] { connection.SendMail(message); }).dwStatus, Win32(ERROR_INVALID_PARAMETER));
        connection.Disconnect();
        // Nothing but HELO and QUIT may arrive: the message is refused before MAIL FROM goes out,
        // and the connection can still be closed in the normal way.
        EXPECT_EQ(server.Received(), "HELO me\r\nQUIT\r\n");
    }
}

TEST(SMTPConnection, ThroughSocks5Proxy)
{
    // The length is given because the string contains a zero byte, at which the constructor would
    // otherwise stop.
    std::string sGreeting("\x05\x00", 2);
    std::string sReply("\x05\x00\x00\x01\x7F\x00\x00\x01\x00\x19", 10);
    // One peer plays both roles, first the proxy and then the mail server behind it. The proxy
    // messages have no line ends, so they are read by length: 3 bytes, then 21, which are 5 before
    // the name, 14 for "smtp.example.c" and 2 for the port.
    FakeServer proxy({HearBytes(3), Say(sGreeting), HearBytes(7 + 14), Say(sReply), Say("220 hi\r\n"), Hear(),
                      Say("250 ok\r\n"), Hear(), Say("221 bye\r\n"), Hangup()});
    CZANSMTPConnection connection;
    connection.SetHeloHostname("me");
    connection.SetProxyType(CZANSMTPConnection::ptSocks5);
    connection.SetProxyServer("127.0.0.1");
    connection.SetProxyPort(proxy.Port());
    connection.Connect("smtp.example.c", 0, NULL, NULL, 25);
    connection.Disconnect();
    // The host name reaches the proxy as text after its length, 0x0E or 14, and port 25 follows as
    // 0x0019 with the high byte first.
    EXPECT_EQ(proxy.Received(), std::string("\x05\x01\x00", 3) + std::string("\x05\x01\x00\x03\x0E", 5)
                                    + "smtp.example.c" + std::string("\x00\x19", 2) + "HELO me\r\nQUIT\r\n");
}

TEST(SMTPConnection, EnvelopeIdIsUpperCaseHexadecimal)
{
    CString sId = CZANSMTPConnection::CreateEnvelopeId();
    EXPECT_EQ(sId.GetLength(), 32);
    // SpanIncluding returns the leading run of allowed characters, so a length of 32 means that
    // the whole id consists of digits and capitals A to F.
    EXPECT_EQ(sId.SpanIncluding("0123456789ABCDEF").GetLength(), 32);
    EXPECT_STRNE(sId, CZANSMTPConnection::CreateEnvelopeId());
}
