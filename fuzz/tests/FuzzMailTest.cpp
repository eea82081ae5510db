// SMTP and proxy replies through the mail client: a server in the process (under the client's socket,
// no WinSock) answers every connection with the input (proxy reply, greeting and the replies of the
// dialogue in one stream), then closes its sending side.
#include "FuzzHarness.h"

#include <winsock2.h>

#include "mail/SMTPConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Separates the replies of the input.
const char SEP = '\x1E';

// The server in the process, under the client's socket: on each connection it sends the first reply
// of the input, then the next after each piece the client sends (after a 354 the piece is the whole
// message up to its end mark); after the last reply, or when the client waits for a reply while the
// server waits for the client, it closes its sending side.
class ReplyStream : public CWSocketStream
{
public:
    void SetReplies(const std::string& s) { m_sReplies = s; }
    // Gives back the strings of the last connection.
    void Flush()
    {
        for (std::string* p : {&m_sReplies, &m_sUnit, &m_sPending, &m_sGot})
            std::string().swap(*p);
    }

    void Connect(LPCTSTR, UINT) override
    {
        m_nPos = 0;
        m_sPending.clear();
        m_sGot.clear();
        m_bClosed = false;
        NextUnit();
    }
    int Send(const void* pBuffer, int nBuf) override
    {
        if (nBuf <= 0 || m_bClosed)
            return nBuf; // the server reads and drops what comes after its last reply
        m_sGot.append(static_cast<const char*>(pBuffer), (size_t)nBuf);
        if (m_sUnit.rfind("354", 0) == 0
            && (m_sGot.size() < 5 || m_sGot.compare(m_sGot.size() - 5, 5, "\r\n.\r\n") != 0))
            return nBuf;
        m_sGot.clear();
        NextUnit();
        return nBuf;
    }
    int Receive(void* pBuffer, int nBuf) override
    {
        if (m_sPending.empty()) {
            m_bClosed = true; // a receive with nothing sent waits for the server's time-out
            return 0;
        }
        const size_t n = std::min(m_sPending.size(), (size_t)std::max(nBuf, 0));
        memcpy(pBuffer, m_sPending.data(), n);
        m_sPending.erase(0, n);
        return (int)n;
    }
    BOOL WaitReadable(DWORD) override
    {
        m_bClosed = m_bClosed || m_sPending.empty(); // nothing to send: the server's receive times out
        return TRUE;
    }
    void Close() override {}

private:
    void NextUnit()
    {
        if (m_nPos == std::string::npos) {
            m_bClosed = true;
            return;
        }
        const size_t end = m_sReplies.find(SEP, m_nPos);
        m_sUnit = m_sReplies.substr(m_nPos, end == std::string::npos ? std::string::npos : end - m_nPos);
        m_sPending += m_sUnit;
        m_nPos = end == std::string::npos ? std::string::npos : end + 1;
        if (m_nPos == std::string::npos)
            m_bClosed = true; // after the last reply the server shuts its sending side
    }

    std::string m_sReplies, m_sUnit, m_sPending, m_sGot;
    size_t m_nPos = 0;
    bool m_bClosed = false;
};

// The mail client on the in-process stream.
class StreamConnection : public CZANSMTPConnection
{
public:
    explicit StreamConnection(CWSocketStream& stream) { m_Socket.SetStream(&stream); }
};

// Input: proxy type and login method in the first byte, then the server's bytes.
TEST(Fuzz, Mail)
{
    {
        ReplyStream server;
        auto units = [](std::initializer_list<std::string> list) {
            std::string s;
            for (const std::string& u : list)
                s += (s.empty() ? "" : std::string(1, SEP)) + u;
            return s;
        };
        const std::string plain = units(
            {"220 hi\r\n", "250 hello\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 done\r\n", "221 bye\r\n"});
        const std::string sep(1, SEP);
        std::vector<std::string> seeds = {
            std::string(1, '\x00') + plain,
            std::string(1, '\x08')
                + units({"220 mail.example.com ESMTP\r\n", "250-hello\r\n250-AUTH LOGIN PLAIN CRAM-MD5\r\n250 DSN\r\n",
                         "334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n", "250 sender ok\r\n",
                         "251 will forward\r\n", "354 go ahead\r\n", "250 queued as 12345\r\n", "221 bye\r\n"}),
            std::string(1, '\x04')
                + units({"220 hi\r\n", "250-x\r\n250 AUTH CRAM-MD5\r\n", "334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2U+\r\n",
                         "235 ok\r\n"})
                + sep + plain.substr(plain.find("250 ok")),
            std::string(1, '\x0C') + units({"220 hi\r\n", "250 AUTH PLAIN\r\n", "334 \r\n", "235 ok\r\n"}) + sep
                + plain.substr(plain.find("250 ok")),
            std::string(1, '\x01') + std::string("\x00\x5A\x00\x19\x7F\x00\x00\x01", 8) + plain, // SOCKS4
            std::string(1, '\x02') + std::string("\x05\x00", 2) + sep
                + std::string("\x05\x00\x00\x01\x7F\x00\x00\x01\x00\x19", 10) + plain, // SOCKS5
            std::string(1, '\x12') + std::string("\x05\x02", 2) + sep + std::string("\x01\x00", 2) + sep
                + std::string("\x05\x00\x00\x01\x7F\x00\x00\x01\x00\x19", 10) + plain,      // SOCKS5 with login
            std::string(1, '\x03') + "HTTP/1.0 200 Connection established\r\n\r\n" + plain, // HTTP proxy
        };
        fuzz::Driver d{
            "mail", seeds, {"\r\n", "250-", "250 ", "334 ", "220 ", "\n", "-", " ", "HTTP/1.1 ", "\x05", sep}, 30};
        d.load = [&](const std::string& input) {
            if (input.empty())
                return fuzz::REFUSED;
            const int nProxy = (BYTE)input[0] & 3;
            const int nLogin = ((BYTE)input[0] >> 2) & 3;
            server.SetReplies(input.substr(1));
            StreamConnection c(server);
            c.SetTimeout(500);
            c.SetHeloHostname("client.example");
            if (nProxy != 0) {
                c.SetProxyType(nProxy);
                c.SetProxyServer("127.0.0.1");
                c.SetProxyPort(1080);
                if ((BYTE)input[0] & 0x10) {
                    c.SetProxyUserName("proxyuser");
                    c.SetProxyPassword("proxypass");
                }
            }
            try {
                c.Connect("127.0.0.1", nLogin, "tim", "secret", 25);
                CZANSMTPMessage message;
                message.m_From = CZANSMTPAddress("Sender <from@example.com>");
                message.AddRecipient(CZANSMTPAddress("to@example.com"));
                message.m_sSubject = "Test";
                message.AddTextBody("Hello");
                c.SendMail(message);
                c.Disconnect();
            } catch (CException* e) {
                e->Delete();
                c.Disconnect(FALSE);
                return fuzz::REFUSED;
            }
            return fuzz::ACCEPTED;
        };
        d.flush = [&] { server.Flush(); };
        fuzz::Run(d);
    }
}

} // namespace
