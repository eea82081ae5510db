/*
 * Plays the server's half of a network dialogue from a list of steps, so that a test can check
 * what a client sends and how it takes the answers. The constructor binds a port and starts a
 * thread in which Run works through the steps; ReadSome fills a local buffer from which the read
 * steps take their share. Received joins that thread, and m_sReceived and m_bCompleted are settled
 * only after this join.
 */
#include "FakeServer.h"

namespace {

const DWORD kStepTimeout = 5000; // no step of a script waits longer

} // namespace

FakeStep Say(const std::string& s)
{
    return {FakeStep::Send, s, 0};
}
FakeStep SayBytewise(const std::string& s)
{
    return {FakeStep::SendBytewise, s, 0};
}
FakeStep Hear()
{
    return {FakeStep::ReadUntil, "\r\n", 0};
}
FakeStep HearUntil(const std::string& end)
{
    return {FakeStep::ReadUntil, end, 0};
}
FakeStep HearBytes(int n)
{
    return {FakeStep::ReadBytes, "", n};
}
FakeStep Hangup()
{
    return {FakeStep::Close, "", 0};
}
FakeStep Pause(int ms)
{
    return {FakeStep::Sleep, "", ms};
}
FakeStep HearAll()
{
    return {FakeStep::Drain, "", 0};
}

FakeServer::FakeServer(std::vector<FakeStep> script, bool bAccept) : m_script(std::move(script)), m_bAccept(bAccept)
{
    m_hListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = 0;
    bind(m_hListen, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    // From here on the system queues a connection by itself, so a client may connect to Port()
    // before the thread has reached accept.
    listen(m_hListen, 1);
    int nLen = sizeof(sa);
    getsockname(m_hListen, reinterpret_cast<sockaddr*>(&sa), &nLen);
    m_nPort = ntohs(sa.sin_port);
    // Started last because Run uses the listening socket at once.
    m_thread = std::thread([this] { Run(); });
}

FakeServer::~FakeServer()
{
    // Run uses both sockets, so they are closed only after it has ended.
    if (m_thread.joinable())
        m_thread.join();
    if (m_hClient != INVALID_SOCKET)
        closesocket(m_hClient);
    closesocket(m_hListen);
}

const std::string& FakeServer::Received()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_sReceived;
}

bool FakeServer::ReadSome(std::string& sBuffer, DWORD dwDeadline)
{
    DWORD dwNow = GetTickCount();
    // The signed difference stays right when GetTickCount wraps to 0: deadline 0x10 and now
    // 0xFFFFFFF0 give 32 ms left.
    if (static_cast<LONG>(dwDeadline - dwNow) <= 0)
        return false;
    DWORD dwWait = dwDeadline - dwNow;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(m_hClient, &fds);
    // 4250 ms become 4 s and 250000 microseconds.
    timeval tv = {static_cast<long>(dwWait / 1000), static_cast<long>((dwWait % 1000) * 1000)};
    if (select(0, &fds, NULL, NULL, &tv) <= 0)
        return false;
    char buffer[4096];
    int n = recv(m_hClient, buffer, sizeof(buffer), 0);
    if (n <= 0)
        return false;
    sBuffer.append(buffer, n);
    return true;
}

void FakeServer::Run()
{
    if (!m_bAccept)
        return;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(m_hListen, &fds);
    timeval tv = {static_cast<long>(kStepTimeout / 1000), 0};
    if (select(0, &fds, NULL, NULL, &tv) <= 0)
        return;
    m_hClient = accept(m_hListen, NULL, NULL);
    if (m_hClient == INVALID_SOCKET)
        return;

    // Bytes received but not yet consumed by a read step.
    std::string sPending;
    for (const FakeStep& step : m_script) {
        // One deadline covers all reads of a step, so a client that trickles its bytes cannot
        // extend it.
        DWORD dwDeadline = GetTickCount() + kStepTimeout;
        switch (step.kind) {
            case FakeStep::Send:
                if (send(m_hClient, step.data.data(), static_cast<int>(step.data.size()), 0) != (int)step.data.size())
                    return;
                break;
            case FakeStep::SendBytewise:
                for (char c : step.data) {
                    if (send(m_hClient, &c, 1, 0) != 1)
                        return;
                    Sleep(2);
                }
                break;
            case FakeStep::ReadUntil: {
                size_t nPos;
                // Searches the pending bytes before reading more, so two lines that came in one
                // recv serve two steps.
                while ((nPos = sPending.find(step.data)) == std::string::npos)
                    if (!ReadSome(sPending, dwDeadline))
                        return;
                size_t nTake = nPos + step.data.size();
                m_sReceived += sPending.substr(0, nTake);
                sPending.erase(0, nTake);
                break;
            }
            case FakeStep::ReadBytes:
                while (sPending.size() < static_cast<size_t>(step.n))
                    if (!ReadSome(sPending, dwDeadline))
                        return;
                m_sReceived += sPending.substr(0, step.n);
                sPending.erase(0, step.n);
                break;
            case FakeStep::Close:
                closesocket(m_hClient);
                m_hClient = INVALID_SOCKET;
                break;
            case FakeStep::Sleep: Sleep(step.n); break;
            case FakeStep::Drain:
                while (ReadSome(sPending, dwDeadline)) {
                }
                m_sReceived += sPending;
                sPending.clear();
                break;
        }
    }
    // Reached only when no step failed; an early return leaves m_bCompleted false and the
    // unconsumed bytes out of the record.
    m_sReceived += sPending;
    m_bCompleted = true;
}

int UnusedPort()
{
    SOCKET h = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(h, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    int nLen = sizeof(sa);
    getsockname(h, reinterpret_cast<sockaddr*>(&sa), &nLen);
    // The port number stays in sa; closing the socket makes connection attempts to it fail.
    closesocket(h);
    return ntohs(sa.sin_port);
}
