#include "mail/WSocket.h"

#include "FakeServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs f and returns the error number of the CWSocketException it raises (0 when none).
template <class F>
int SocketError(F f)
{
    try {
        f();
    } catch (CWSocketException* e) {
        int nError = e->m_nError;
        e->Delete();
        return nError;
    }
    return 0;
}

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// After a tunnel: the client's bytes reach the peer and the peer's reach the client.
void ExpectTunnelCarriesData(CWSocket& socket)
{
    ASSERT_TRUE(socket.WaitReadable(5000));
    char buffer[16] = {};
    int n = socket.Receive(buffer, sizeof(buffer) - 1);
    EXPECT_EQ(std::string(buffer, n), "220 hi\r\n");
    EXPECT_EQ(socket.Send("QUIT\r\n", 6), 6);
}

} // namespace

TEST(WSocket, ConnectSendReceiveAndClose)
{
    FakeServer server({Say("hello\r\n"), Hear(), Hangup()});
    CWSocket socket;
    socket.Create();
    socket.Connect("127.0.0.1", server.Port());
    EXPECT_EQ(socket.Send("ping\r\n", 6), 6);
    ASSERT_TRUE(socket.WaitReadable(5000));
    char buffer[32];
    int n = socket.Receive(buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer, n), "hello\r\n");
    EXPECT_EQ(server.Received(), "ping\r\n");
    // the peer has closed: readable, and a receive of 0 bytes
    ASSERT_TRUE(socket.WaitReadable(5000));
    EXPECT_EQ(socket.Receive(buffer, sizeof(buffer)), 0);
    socket.Close();
    EXPECT_FALSE(socket.IsCreated());
    socket.Close(); // twice is fine
}

TEST(WSocket, ConnectByNameAndRefusedConnection)
{
    FakeServer server({Say("x"), Hangup()});
    CWSocket socket;
    socket.Create();
    socket.Connect("localhost", server.Port());
    server.Received();

    CWSocket refused;
    refused.Create();
    EXPECT_EQ(SocketError([&] { refused.Connect("127.0.0.1", UnusedPort()); }), WSAECONNREFUSED);
}

TEST(WSocket, WaitReadableTimesOutAndPolls)
{
    // The server answers only after our byte: nothing can arrive before it.
    FakeServer server({HearBytes(1), Say("late"), Hangup()});
    CWSocket socket;
    socket.Create();
    socket.Connect("127.0.0.1", server.Port());
    EXPECT_FALSE(socket.WaitReadable(0));
    EXPECT_FALSE(socket.WaitReadable(100));
    socket.Send("x", 1);
    EXPECT_TRUE(socket.WaitReadable(5000));
    server.Received();
}

TEST(WSocket, BindToLocalAddress)
{
    CWSocket socket;
    socket.Create();
    socket.Bind(0, "127.0.0.1");
    CWSocket bad;
    bad.Create();
    EXPECT_EQ(SocketError([&] { bad.Bind(0, "no-such-host.invalid"); }), WSAEINVAL);
}

TEST(WSocket, ExceptionTextIsTheSystemMessage)
{
    CWSocketException e(WSAECONNREFUSED);
    char buffer[256] = "";
    UINT nHelp = 5;
    EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof(buffer), &nHelp));
    EXPECT_EQ(nHelp, 0u);
    EXPECT_STRNE(buffer, "");
    CWSocketException unknown(0xFFFE);
    EXPECT_FALSE(unknown.GetErrorMessage(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "");
}

TEST(WSocket, Socks4Tunnel)
{
    // request: version 4, connect, port 25, 10.1.2.3, empty user id
    FakeServer proxy({HearBytes(9), Say(Bytes({0, 90, 0, 0, 0, 0, 0, 0})), Say("220 hi\r\n"), Hear(), Hangup()});
    CWSocket socket;
    socket.Create();
    socket.ConnectThroughSocks4("10.1.2.3", 25, "127.0.0.1", proxy.Port(), 5000);
    ExpectTunnelCarriesData(socket);
    EXPECT_EQ(proxy.Received(), Bytes({4, 1, 0, 25, 10, 1, 2, 3, 0}) + "QUIT\r\n");
}

TEST(WSocket, Socks4Failures)
{
    struct Case
    {
        std::vector<FakeStep> script;
        int nError;
    } cases[] = {
        {{HearBytes(9), Say(Bytes({0, 91, 0, 0, 0, 0, 0, 0}))}, ERROR_BAD_NET_RESP}, // rejected
        {{HearBytes(9), Say(Bytes({4, 90, 0, 0, 0, 0, 0, 0}))}, ERROR_BAD_NET_RESP}, // bad version byte
        {{HearBytes(9), Say(Bytes({0, 90, 0})), Hangup()}, ERROR_BAD_NET_RESP},      // closed mid-reply
        {{HearBytes(9), Pause(1500)}, WSAETIMEDOUT},                                 // silent proxy
    };
    for (Case& c : cases) {
        FakeServer proxy(c.script);
        CWSocket socket;
        socket.Create();
        // Only the silent proxy is waited for briefly: a reply may take long on a busy machine.
        const int nTimeout = c.nError == WSAETIMEDOUT ? 300 : 10000;
        EXPECT_EQ(
            SocketError([&] { socket.ConnectThroughSocks4("10.1.2.3", 25, "127.0.0.1", proxy.Port(), nTimeout); }),
            c.nError);
        EXPECT_FALSE(socket.IsCreated()); // a failed tunnel closes the socket
        proxy.Received();
    }
}

TEST(WSocket, Socks5TunnelWithoutLoginToAddress)
{
    FakeServer proxy({HearBytes(3), Say(Bytes({5, 0})), HearBytes(10),
                      Say(Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34})), Say("220 hi\r\n"), Hear(), Hangup()});
    CWSocket socket;
    socket.Create();
    socket.ConnectThroughSocks5("192.168.1.20", 587, "127.0.0.1", proxy.Port(), NULL, NULL, 5000);
    ExpectTunnelCarriesData(socket);
    EXPECT_EQ(proxy.Received(), Bytes({5, 1, 0}) + Bytes({5, 1, 0, 1, 192, 168, 1, 20, 2, 75}) + "QUIT\r\n");
}

TEST(WSocket, Socks5TunnelWithLoginToHostName)
{
    // the reply names a domain of 9 bytes: complete at 16 bytes
    FakeServer proxy({HearBytes(4), Say(Bytes({5, 2})), HearBytes(3 + 4 + 6), Say(Bytes({1, 0})), HearBytes(7 + 16),
                      Say(Bytes({5, 0, 0, 3, 9}) + "relay.lan" + Bytes({0, 25})), Say("220 hi\r\n"), Hear(), Hangup()});
    CWSocket socket;
    socket.Create();
    socket.ConnectThroughSocks5("mail.example.com", 25, "127.0.0.1", proxy.Port(), "user", "secret", 5000);
    ExpectTunnelCarriesData(socket);
    EXPECT_EQ(proxy.Received(), Bytes({5, 2, 0, 2}) + Bytes({1, 4}) + "user" + Bytes({6}) + "secret"
                                    + Bytes({5, 1, 0, 3, 16}) + "mail.example.com" + Bytes({0, 25}) + "QUIT\r\n");
}

TEST(WSocket, Socks5LoginSkippedWhenProxyChoosesNoAuthentication)
{
    FakeServer proxy(
        {HearBytes(4), Say(Bytes({5, 0})), HearBytes(10), Say(Bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0})), HearAll()});
    CWSocket socket;
    socket.Create();
    socket.ConnectThroughSocks5("10.0.0.1", 25, "127.0.0.1", proxy.Port(), "user", "pw", 5000);
    socket.Close();
    EXPECT_EQ(proxy.Received(), Bytes({5, 2, 0, 2}) + Bytes({5, 1, 0, 1, 10, 0, 0, 1, 0, 25}));
}

TEST(WSocket, Socks5Failures)
{
    struct Case
    {
        const char* pszUser;
        std::vector<FakeStep> script;
        int nError;
    } cases[] = {
        {NULL, {HearBytes(3), Say(Bytes({5, 2}))}, WSAECONNREFUSED}, // method 2 not offered
        {"u", {HearBytes(4), Say(Bytes({5, 0xFF}))}, WSAECONNREFUSED},
        {"u", {HearBytes(4), Say(Bytes({5, 2})), HearBytes(4), Say(Bytes({1, 1}))}, ERROR_ACCESS_DENIED},
        {NULL,
         {HearBytes(3), Say(Bytes({5, 0})), HearBytes(10), Say(Bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0}))},
         ERROR_BAD_NET_RESP},
        {NULL, {HearBytes(3), Say(Bytes({5, 0})), HearBytes(10), Say(Bytes({5, 0, 0, 4}))}, ERROR_INVALID_PARAMETER},
        {NULL,
         {HearBytes(3), Say(Bytes({5, 0})), HearBytes(10), Say(Bytes({5, 0, 0, 1, 0})), Hangup()},
         ERROR_BAD_NET_RESP},
        {NULL, {HearBytes(3), Pause(1500)}, WSAETIMEDOUT},
    };
    for (Case& c : cases) {
        FakeServer proxy(c.script);
        CWSocket socket;
        socket.Create();
        const int nTimeout = c.nError == WSAETIMEDOUT ? 300 : 10000;
        EXPECT_EQ(SocketError([&] {
                      socket.ConnectThroughSocks5("10.0.0.1", 25, "127.0.0.1", proxy.Port(), c.pszUser, "", nTimeout);
                  }),
                  c.nError);
        EXPECT_FALSE(socket.IsCreated());
        proxy.Received();
    }
}

TEST(WSocket, Socks5NamesLongerThan255BytesAreRefused)
{
    FakeServer proxy({HearBytes(4), Say(Bytes({5, 2})), HearAll()});
    CWSocket socket;
    socket.Create();
    std::string sLong(256, 'u');
    EXPECT_EQ(SocketError([&] {
                  socket.ConnectThroughSocks5("10.0.0.1", 25, "127.0.0.1", proxy.Port(), sLong.c_str(), "", 3000);
              }),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(proxy.Received(), Bytes({5, 2, 0, 2})); // nothing of the name was sent
}

TEST(WSocket, HttpProxyTunnel)
{
    const std::string sReply = "HTTP/1.0 200 Connection established\r\nProxy-agent: test\r\n\r\n";
    FakeServer proxy({HearUntil("\r\n\r\n"), SayBytewise(sReply), Say("220 hi\r\n"), Hear(), Hangup()});
    CWSocket socket;
    socket.Create();
    CString sProxyReply;
    socket.ConnectThroughHttpProxy("mail.example.com", 25, "127.0.0.1", proxy.Port(), sProxyReply, "Aladdin",
                                   "open sesame", 5000, "VELK/1.0");
    EXPECT_EQ(std::string(sProxyReply), sReply);
    ExpectTunnelCarriesData(socket);
    EXPECT_EQ(proxy.Received(), "CONNECT mail.example.com:25 HTTP/1.0\r\n"
                                "Proxy-authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
                                "User-Agent: VELK/1.0\r\n"
                                "\r\n"
                                "QUIT\r\n");
}

TEST(WSocket, HttpProxyLongCredentialsStayOnOneHeaderLine)
{
    FakeServer proxy({HearUntil("\r\n\r\n"), Say("HTTP/1.1 200 OK\r\n\r\n"), HearAll()});
    CWSocket socket;
    socket.Create();
    CString sProxyReply;
    std::string sUser(60, 'a');
    socket.ConnectThroughHttpProxy("10.0.0.1", 25, "127.0.0.1", proxy.Port(), sProxyReply, sUser.c_str(), "b", 5000,
                                   NULL);
    socket.Close();
    std::string sExpected;
    for (int i = 0; i < 20; i++)
        sExpected += "YWFh"; // "aaa"
    sExpected += "OmI=";     // ":b"
    // 62 bytes of credentials give 84 base64 characters without a line break
    EXPECT_EQ(proxy.Received(), "CONNECT 10.0.0.1:25 HTTP/1.0\r\nProxy-authorization: Basic " + sExpected + "\r\n\r\n");
}

TEST(WSocket, HttpProxyReplies)
{
    struct Case
    {
        std::string sReply;
        int nError;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n", 0},
        {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n", ERROR_CONNECTION_REFUSED},
        {"HTTP/1.1 403 Forbidden\r\nX: y\r\n\r\n", ERROR_CONNECTION_REFUSED},
        {"OK\r\n\r\n", 0}, // no blank at all: accepted
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.sReply);
        FakeServer proxy({HearUntil("\r\n\r\n"), Say(c.sReply), HearAll()});
        CWSocket socket;
        socket.Create();
        CString sProxyReply;
        EXPECT_EQ(SocketError([&] {
                      socket.ConnectThroughHttpProxy("h", 25, "127.0.0.1", proxy.Port(), sProxyReply, NULL, NULL, 5000,
                                                     NULL);
                  }),
                  c.nError);
        EXPECT_EQ(socket.IsCreated(), c.nError == 0);
        socket.Close();
        EXPECT_EQ(proxy.Received(), "CONNECT h:25 HTTP/1.0\r\n\r\n");
    }
}

TEST(WSocket, HttpProxySilentOrClosing)
{
    {
        FakeServer proxy({HearUntil("\r\n\r\n"), Say("HTTP/1.0 200"), Pause(1500)});
        CWSocket socket;
        socket.Create();
        CString sReply;
        EXPECT_EQ(SocketError([&] {
                      socket.ConnectThroughHttpProxy("h", 25, "127.0.0.1", proxy.Port(), sReply, NULL, NULL, 300, NULL);
                  }),
                  WSAETIMEDOUT);
        proxy.Received();
    }
    {
        FakeServer proxy({HearUntil("\r\n\r\n"), Say("HTTP/1.0 200"), Hangup()});
        CWSocket socket;
        socket.Create();
        CString sReply;
        EXPECT_EQ(SocketError([&] {
                      socket.ConnectThroughHttpProxy("h", 25, "127.0.0.1", proxy.Port(), sReply, NULL, NULL, 3000,
                                                     NULL);
                  }),
                  ERROR_BAD_NET_RESP);
        proxy.Received();
    }
    {
        // a line break in the host would inject header lines
        CWSocket socket;
        socket.Create();
        FakeServer proxy({HearAll()});
        CString sReply;
        EXPECT_EQ(SocketError([&] {
                      socket.ConnectThroughHttpProxy("h\r\nX: y", 25, "127.0.0.1", proxy.Port(), sReply, NULL, NULL,
                                                     3000, NULL);
                  }),
                  ERROR_INVALID_PARAMETER);
        EXPECT_EQ(proxy.Received(), "");
    }
}

TEST(WSocket, SendTimesOutWhenThePeerStopsReading)
{
    FakeServer server({Pause(1500)}); // accepts, never reads
    CWSocket socket;
    socket.Create();
    socket.Connect("127.0.0.1", server.Port());
    socket.SetSendTimeout(300);
    std::string sChunk(1024 * 1024, 'x');
    int nError = SocketError([&] {
        for (int i = 0; i < 256; i++) // at most 256 MiB
            socket.Send(sChunk.data(), (int)sChunk.size());
    });
    EXPECT_EQ(nError, WSAETIMEDOUT);
    socket.Close();
    server.Received();
}
