// A scripted TCP peer on 127.0.0.1 for the socket and SMTP tests: accepts one
// connection and runs its script (every wait bounded), recording what it received.
#pragma once

#include <winsock2.h>

#include <string>
#include <thread>
#include <vector>

struct FakeStep
{
    enum Kind
    {
        Send,
        SendBytewise,
        ReadUntil,
        ReadBytes,
        Close,
        Sleep,
        Drain
    };
    Kind kind;
    std::string data; // bytes to send, or the end marker of ReadUntil
    int n = 0;        // bytes for ReadBytes, milliseconds for Sleep
};

// Script helpers.
FakeStep Say(const std::string& s);         // send
FakeStep SayBytewise(const std::string& s); // send one byte at a time
FakeStep Hear();                            // read one line (up to CR LF)
FakeStep HearUntil(const std::string& end); // read until the received text ends with end
FakeStep HearBytes(int n);                  // read exactly n bytes
FakeStep Hangup();                          // close the connection
FakeStep Pause(int ms);
FakeStep HearAll(); // read until the client closes

class FakeServer
{
public:
    explicit FakeServer(std::vector<FakeStep> script, bool bAccept = true);
    ~FakeServer();

    int Port() const { return m_nPort; }
    // Waits until the script has run; returns everything received.
    const std::string& Received();
    bool Completed() const { return m_bCompleted; }

private:
    void Run();
    bool ReadSome(std::string& sBuffer, DWORD dwDeadline);

    std::vector<FakeStep> m_script;
    SOCKET m_hListen = INVALID_SOCKET;
    SOCKET m_hClient = INVALID_SOCKET;
    int m_nPort = 0;
    bool m_bAccept;
    bool m_bCompleted = false;
    std::string m_sReceived;
    std::thread m_thread;
};

// A port on 127.0.0.1 where nobody listens.
int UnusedPort();
