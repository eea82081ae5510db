// SMTP and proxy replies through the mail client: a server on 127.0.0.1 answers every connection
// with the input (proxy reply, greeting and the replies of the dialogue in one stream), closes its
// sending side and reads what the client sends until the client hangs up.
#include "FuzzHarness.h"

#include <winsock2.h>

#include "mail/SMTPConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Separates the replies of the input.
const char SEP = '\x1E';

class ReplyServer
{
public:
    ReplyServer()
    {
        m_hListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_hListen, (sockaddr*)&sa, sizeof sa);
        int n = sizeof sa;
        getsockname(m_hListen, (sockaddr*)&sa, &n);
        m_nPort = ntohs(sa.sin_port);
        listen(m_hListen, 4);
        m_thread = std::thread([this] { Run(); });
    }
    ~ReplyServer()
    {
        // a closed socket does not end a waiting accept everywhere: a last connection ends the loop
        m_bStop = true;
        SOCKET h = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons((u_short)m_nPort);
        connect(h, (sockaddr*)&sa, sizeof sa);
        m_thread.join();
        closesocket(h);
        closesocket(m_hListen);
    }
    int Port() const { return m_nPort; }
    void SetReplies(const std::string& s)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sReplies = s;
    }

private:
    void Run()
    {
        for (;;) {
            SOCKET h = accept(m_hListen, nullptr, nullptr);
            if (h == INVALID_SOCKET)
                return;
            if (m_bStop) {
                closesocket(h);
                return;
            }
            std::string s;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                s = m_sReplies;
            }
            DWORD dwTimeout = 200; // a client waiting for the rest of a reply sends nothing
            setsockopt(h, SOL_SOCKET, SO_RCVTIMEO, (const char*)&dwTimeout, sizeof dwTimeout);
            // one reply, then the next after each piece the client sends
            char buf[4096];
            size_t pos = 0;
            for (;;) {
                size_t end = s.find(SEP, pos);
                const std::string unit = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
                if (!unit.empty())
                    send(h, unit.data(), (int)unit.size(), 0);
                if (end == std::string::npos)
                    break;
                // after 354 the whole message, up to its end mark, is one piece
                std::string got;
                int n = 0;
                do {
                    n = recv(h, buf, sizeof buf, 0);
                    if (n > 0)
                        got.append(buf, (size_t)n);
                } while (n > 0 && unit.rfind("354", 0) == 0
                         && (got.size() < 5 || got.compare(got.size() - 5, 5, "\r\n.\r\n") != 0));
                if (n <= 0)
                    break;
                pos = end + 1;
            }
            shutdown(h, SD_SEND);
            while (recv(h, buf, sizeof buf, 0) > 0) {
            }
            closesocket(h);
        }
    }

    SOCKET m_hListen;
    std::atomic<bool> m_bStop{false};
    int m_nPort = 0;
    std::mutex m_mutex;
    std::string m_sReplies;
    std::thread m_thread;
};

// Input: proxy type and login method in the first byte, then the server's bytes.
TEST(Fuzz, Mail)
{
    WSADATA wsa;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &wsa));
    {
        ReplyServer server;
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
            CZANSMTPConnection c;
            c.SetTimeout(500);
            c.SetHeloHostname("client.example");
            if (nProxy != 0) {
                c.SetProxyType(nProxy);
                c.SetProxyServer("127.0.0.1");
                c.SetProxyPort(server.Port());
                if ((BYTE)input[0] & 0x10) {
                    c.SetProxyUserName("proxyuser");
                    c.SetProxyPassword("proxypass");
                }
            }
            try {
                c.Connect("127.0.0.1", nLogin, "tim", "secret", server.Port());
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
        fuzz::Run(d);
    }
    WSACleanup();
}

} // namespace
