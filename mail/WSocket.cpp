/*
 * Carries a TCP byte stream for the mail client over WinSock or a substitute stream, either
 * directly or through a SOCKS4, SOCKS5 or HTTP CONNECT proxy. Create picks the transport and has
 * to come before binding, connecting or transferring; the transfer methods then follow the choice
 * held in m_bStreamOpen. Each ConnectThrough method connects to the proxy, runs a handshake over
 * those same methods and leaves the connection open as the tunnel to the target host. Failures
 * travel as CWSocketException pointers, and a failed proxy connection is closed before its error
 * is thrown on.
 */
#include "mail/WSocket.h"
#include "mail/Base64Coder.h"
#include "mail/SMTPException.h"

#include <ws2tcpip.h>

IMPLEMENT_DYNAMIC(CWSocketException, CException)

namespace {

// A proxy reply longer than this is not a proxy's reply.
const int kMaxHttpProxyReply = 64 * 1024;

} // namespace

CWSocketException::CWSocketException(int nError) : m_nError(nError)
{}

CWSocketException::~CWSocketException()
{}

BOOL CWSocketException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return ZANGetSystemErrorText(static_cast<DWORD>(m_nError), lpszError, nMaxError);
}

// The exception is created with new, so whoever catches the pointer and does not rethrow it has to
// call Delete on it.
void ThrowWSocketException(int nError)
{
    if (nError == 0)
        nError = ::WSAGetLastError();
    throw new CWSocketException(nError);
}

CWSocket::CWSocket() : m_hSocket(INVALID_SOCKET), m_pStream(NULL), m_bStreamOpen(FALSE)
{}

CWSocket::~CWSocket()
{
    Close();
}

// With a stream set, no SOCKET is made: m_hSocket stays INVALID_SOCKET and m_bStreamOpen alone
// marks the object as created.
void CWSocket::Create()
{
    Close(); // a socket still open is not leaked
    if (m_pStream != NULL) {
        m_bStreamOpen = TRUE;
        return;
    }
    m_hSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_hSocket == INVALID_SOCKET)
        ThrowWSocketException();
}

// Can be called repeatedly, because the flag and the handle are reset once used. The destructor
// relies on this after an explicit Close.
void CWSocket::Close()
{
    if (m_bStreamOpen) {
        m_bStreamOpen = FALSE;
        m_pStream->Close();
    }
    if (m_hSocket != INVALID_SOCKET) {
        ::closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
}

in_addr CWSocket::Resolve(LPCTSTR lpszHost, int nErrorWhenUnknown)
{
    in_addr addr;
    memset(&addr, 0, sizeof(addr));
    if (lpszHost != NULL && ::inet_pton(AF_INET, lpszHost, &addr) == 1)
        return addr;
    hostent* pHost = lpszHost != NULL ? ::gethostbyname(lpszHost) : NULL;
    if (pHost == NULL || pHost->h_addrtype != AF_INET || pHost->h_addr_list[0] == NULL)
        ThrowWSocketException(nErrorWhenUnknown);
    // The hostent belongs to WinSock and is overwritten by later lookups, so the address is copied
    // out. It is already in network byte order.
    memcpy(&addr, pHost->h_addr_list[0], sizeof(addr));
    return addr;
}

void CWSocket::Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress)
{
    // Local binding applies to WinSock only; with a stream the call is silently ignored.
    if (m_bStreamOpen)
        return;
    sockaddr_in sa;
    memset(&sa, 0, sizeof(sa));
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<u_short>(nSocketPort));
    if (lpszSocketAddress == NULL)
        sa.sin_addr.s_addr = htonl(INADDR_ANY);
    else
        sa.sin_addr = Resolve(lpszSocketAddress, WSAEINVAL);
    if (::bind(m_hSocket, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == SOCKET_ERROR)
        ThrowWSocketException();
}

void CWSocket::Connect(LPCTSTR lpszHostAddress, UINT nHostPort)
{
    if (m_bStreamOpen) {
        m_pStream->Connect(lpszHostAddress, nHostPort);
        return;
    }
    sockaddr_in sa;
    memset(&sa, 0, sizeof(sa));
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<u_short>(nHostPort));
    sa.sin_addr = Resolve(lpszHostAddress, 0);
    if (::connect(m_hSocket, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == SOCKET_ERROR)
        ThrowWSocketException();
}

// May take fewer than nBuf bytes and returns how many it took. SendAll loops over it for callers
// that need everything sent.
int CWSocket::Send(const void* pBuffer, int nBuf)
{
    if (m_bStreamOpen)
        return m_pStream->Send(pBuffer, nBuf);
    int nSent = ::send(m_hSocket, static_cast<const char*>(pBuffer), nBuf, 0);
    if (nSent == SOCKET_ERROR)
        ThrowWSocketException();
    return nSent;
}

// A result of 0 means the peer has closed its side. It is not turned into an exception here, so
// callers have to test for it.
int CWSocket::Receive(void* pBuffer, int nBuf)
{
    if (m_bStreamOpen)
        return m_pStream->Receive(pBuffer, nBuf);
    int nReceived = ::recv(m_hSocket, static_cast<char*>(pBuffer), nBuf, 0);
    if (nReceived == SOCKET_ERROR)
        ThrowWSocketException();
    return nReceived;
}

BOOL CWSocket::WaitReadable(DWORD dwTimeout)
{
    if (m_bStreamOpen)
        return m_pStream->WaitReadable(dwTimeout);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(m_hSocket, &fds);
    timeval tv;
    // 1500 ms becomes tv_sec 1 and tv_usec 500000.
    tv.tv_sec = static_cast<long>(dwTimeout / 1000);
    tv.tv_usec = static_cast<long>((dwTimeout % 1000) * 1000);
    // WinSock ignores the first argument. A connection closed by the peer also counts as readable,
    // and the Receive that follows then returns 0.
    int nResult = ::select(0, &fds, NULL, NULL, &tv);
    if (nResult == SOCKET_ERROR)
        ThrowWSocketException();
    return nResult != 0;
}

void CWSocket::SetSendTimeout(DWORD dwTimeout)
{
    if (m_bStreamOpen)
        return;
    // WinSock expects this option as a DWORD of milliseconds, not as a timeval.
    if (::setsockopt(m_hSocket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout))
        == SOCKET_ERROR)
        ThrowWSocketException();
}

void CWSocket::SendAll(const void* pBuffer, int nBuf)
{
    const char* p = static_cast<const char*>(pBuffer);
    while (nBuf > 0) {
        int nSent = Send(p, nBuf);
        // A send that makes no progress has to end the loop, which would otherwise spin forever.
        if (nSent <= 0)
            ThrowWSocketException(WSAECONNABORTED);
        p += nSent;
        nBuf -= nSent;
    }
}

// Asking for no more than nBuf bytes keeps data behind the reply in the connection, where it
// belongs to the tunnelled protocol. dwTimeout starts afresh for each wait, so a reply arriving in
// pieces can take longer in total.
void CWSocket::ReadProxyReply(BYTE* pBuffer, int nBuf, DWORD dwTimeout)
{
    int nRead = 0;
    while (nRead < nBuf) {
        if (!WaitReadable(dwTimeout))
            ThrowWSocketException(WSAETIMEDOUT);
        int n = Receive(pBuffer + nRead, nBuf - nRead);
        if (n == 0)
            ThrowWSocketException(ERROR_BAD_NET_RESP); // the proxy closed the connection
        nRead += n;
    }
}

void CWSocket::ConnectThroughSocks4(LPCTSTR lpszHostAddress, UINT nHostPort, LPCTSTR lpszSocksServer, UINT nSocksPort,
                                    DWORD dwConnectionTimeout)
{
    try {
        Connect(lpszSocksServer, nSocksPort);
        DoSocks4(lpszHostAddress, nHostPort, dwConnectionTimeout);
    } catch (CWSocketException* e) {
        // The code is saved first because Delete frees the exception, and Close makes further
        // WinSock calls before the error is thrown again.
        int nError = e->m_nError;
        e->Delete();
        Close();
        ThrowWSocketException(nError);
    }
}

// The target name is resolved on this machine, since the request has room only for a four-byte
// IPv4 address.
void CWSocket::DoSocks4(LPCTSTR lpszHostAddress, UINT nHostPort, DWORD dwTimeout)
{
    in_addr addr = Resolve(lpszHostAddress, 0);
    BYTE request[9];
    request[0] = 4;
    request[1] = 1;
    // The port goes high byte first: 587 is 0x024B, so the bytes are 2 and 75.
    request[2] = static_cast<BYTE>((nHostPort >> 8) & 0xFF);
    request[3] = static_cast<BYTE>(nHostPort & 0xFF);
    memcpy(request + 4, &addr, 4);
    // A lone terminating zero sends an empty user id.
    request[8] = 0;
    SendAll(request, sizeof(request));

    BYTE reply[8];
    ReadProxyReply(reply, sizeof(reply), dwTimeout);
    if (reply[0] != 0 || reply[1] != 90)
        ThrowWSocketException(ERROR_BAD_NET_RESP);
}

void CWSocket::ConnectThroughSocks5(LPCTSTR lpszHostAddress, UINT nHostPort, LPCTSTR lpszSocksServer, UINT nSocksPort,
                                    LPCTSTR lpszUserName, LPCTSTR lpszPassword, DWORD dwConnectionTimeout)
{
    try {
        Connect(lpszSocksServer, nSocksPort);
        DoSocks5(lpszHostAddress, nHostPort, lpszUserName, lpszPassword, dwConnectionTimeout);
    } catch (CWSocketException* e) {
        int nError = e->m_nError;
        e->Delete();
        Close();
        ThrowWSocketException(nError);
    }
}

void CWSocket::DoSocks5(LPCTSTR lpszHostAddress, UINT nHostPort, LPCTSTR lpszUserName, LPCTSTR lpszPassword,
                        DWORD dwTimeout)
{
    const BOOL bLogin = lpszUserName != NULL;
    // Offers method 0 (no login) and, given a user name, method 2 (name and password). The bytes
    // are 5, 2, 0, 2 with a name; without one only 5, 1, 0 are sent.
    BYTE greeting[4] = {5, static_cast<BYTE>(bLogin ? 2 : 1), 0, 2};
    SendAll(greeting, bLogin ? 4 : 3);

    // Sized for the longest reply: 4 fixed bytes, a length byte, a 255-byte name and a 2-byte port
    // make 262.
    BYTE reply[262];
    ReadProxyReply(reply, 2, dwTimeout);
    // The proxy may skip the login even when it was offered, but choosing a login that was not
    // offered counts as a refusal.
    if (!(reply[1] == 0 || (bLogin && reply[1] == 2)))
        ThrowWSocketException(WSAECONNREFUSED);

    if (bLogin && reply[1] == 2) {
        size_t nUser = strlen(lpszUserName);
        size_t nPassword = lpszPassword != NULL ? strlen(lpszPassword) : 0;
        // Each length travels in a single byte, and the same limit keeps both copies inside the
        // login buffer.
        if (nUser > 255 || nPassword > 255)
            ThrowWSocketException(ERROR_INVALID_PARAMETER);
        BYTE login[3 + 255 + 255];
        int n = 0;
        login[n++] = 1;
        login[n++] = static_cast<BYTE>(nUser);
        memcpy(login + n, lpszUserName, nUser);
        n += static_cast<int>(nUser);
        login[n++] = static_cast<BYTE>(nPassword);
        if (nPassword > 0)
            memcpy(login + n, lpszPassword, nPassword);
        n += static_cast<int>(nPassword);
        // The password is wiped from the stack whether or not the send succeeds; the bare throw
        // passes on the same exception pointer.
        try {
            SendAll(login, n);
        } catch (CException*) {
            SecureZeroMemory(login, sizeof(login));
            throw;
        }
        SecureZeroMemory(login, sizeof(login));
        ReadProxyReply(reply, 2, dwTimeout);
        if (reply[1] != 0)
            ThrowWSocketException(ERROR_ACCESS_DENIED);
    }

    BYTE request[7 + 255];
    int n = 0;
    request[n++] = 5;
    request[n++] = 1;
    request[n++] = 0;
    in_addr addr;
    // An IPv4 literal is sent as four bytes. Other text is sent as a name for the proxy to look
    // up, unlike in DoSocks4.
    if (lpszHostAddress != NULL && ::inet_pton(AF_INET, lpszHostAddress, &addr) == 1) {
        request[n++] = 1;
        memcpy(request + n, &addr, 4);
        n += 4;
    } else {
        size_t nName = lpszHostAddress != NULL ? strlen(lpszHostAddress) : 0;
        if (nName > 255)
            ThrowWSocketException(ERROR_INVALID_PARAMETER);
        request[n++] = 3;
        request[n++] = static_cast<BYTE>(nName);
        memcpy(request + n, lpszHostAddress, nName);
        n += static_cast<int>(nName);
    }
    request[n++] = static_cast<BYTE>((nHostPort >> 8) & 0xFF);
    request[n++] = static_cast<BYTE>(nHostPort & 0xFF);
    SendAll(request, n);

    // Reply: version, status, reserved, address type, address, port.
    ReadProxyReply(reply, 4, dwTimeout);
    // Total reply size: 4 + 4 + 2 = 10 for an IPv4 address, or 4 + 1 + name length + 2 for a name,
    // so a 5-character name gives 12.
    int nComplete;
    if (reply[3] == 1) {
        nComplete = 10;
    } else if (reply[3] == 3) {
        ReadProxyReply(reply + 4, 1, dwTimeout);
        nComplete = reply[4] + 7;
    } else {
        ThrowWSocketException(ERROR_INVALID_PARAMETER);
    }
    int nHave = (reply[3] == 3) ? 5 : 4;
    // The bound address and port are not used, but they must be drained or they would appear as
    // the first bytes from the target host.
    ReadProxyReply(reply + nHave, nComplete - nHave, dwTimeout);
    if (reply[1] != 0)
        ThrowWSocketException(ERROR_BAD_NET_RESP);
}

void CWSocket::ConnectThroughHttpProxy(LPCTSTR lpszHostAddress, UINT nHostPort, LPCTSTR lpszHttpProxy,
                                       UINT nHttpProxyPort, CString& sProxyResponse, LPCTSTR lpszUserName,
                                       LPCTSTR lpszPassword, DWORD dwConnectionTimeout, LPCTSTR lpszUserAgent)
{
    try {
        Connect(lpszHttpProxy, nHttpProxyPort);
        DoHttpProxy(lpszHostAddress, nHostPort, sProxyResponse, lpszUserName, lpszPassword, dwConnectionTimeout,
                    lpszUserAgent);
    } catch (CWSocketException* e) {
        int nError = e->m_nError;
        e->Delete();
        Close();
        ThrowWSocketException(nError);
    }
}

void CWSocket::DoHttpProxy(LPCTSTR lpszHostAddress, UINT nHostPort, CString& sProxyResponse, LPCTSTR lpszUserName,
                           LPCTSTR lpszPassword, DWORD dwTimeout, LPCTSTR lpszUserAgent)
{
    // Host, user name and user agent travel in header lines: no CR or LF.
    auto hasLineBreak = [](LPCTSTR psz) { return psz != NULL && strpbrk(psz, "\r\n") != NULL; };
    if (hasLineBreak(lpszHostAddress) || hasLineBreak(lpszUserName) || hasLineBreak(lpszUserAgent))
        ThrowWSocketException(ERROR_INVALID_PARAMETER);

    CString sRequest;
    sRequest.Format("CONNECT %s:%d HTTP/1.0\r\n", lpszHostAddress != NULL ? lpszHostAddress : "",
                    static_cast<int>(nHostPort));
    if (lpszUserName != NULL) {
        CString sCredentials;
        sCredentials.Format("%s:%s", lpszUserName, lpszPassword != NULL ? lpszPassword : "");
        CBase64Coder coder;
        // one header line: no line breaks inside the credentials
        coder.Encode(sCredentials.GetString(), ZANBASE64_FLAG_NOCRLF);
        // Overwrites the plain credentials before their memory is released; ReleaseBuffer(0) then
        // makes the string empty.
        SecureZeroMemory(sCredentials.GetBuffer(), sCredentials.GetLength());
        sCredentials.ReleaseBuffer(0);
        sRequest += "Proxy-authorization: Basic ";
        sRequest += coder.GetResult();
        sRequest += "\r\n";
    }
    if (lpszUserAgent != NULL)
        sRequest.AppendFormat("User-Agent: %s\r\n", lpszUserAgent);
    sRequest += "\r\n";
    SendAll(sRequest.GetString(), sRequest.GetLength());

    CString sReply;
    for (;;) {
        if (sReply.GetLength() >= kMaxHttpProxyReply)
            ThrowWSocketException(ERROR_BAD_NET_RESP);
        if (!WaitReadable(dwTimeout))
            ThrowWSocketException(WSAETIMEDOUT);
        char ch;
        // Reads one byte at a time so that nothing behind the blank line is consumed; the target
        // host's first bytes may follow it at once.
        int n = Receive(&ch, 1);
        if (n == 0)
            ThrowWSocketException(ERROR_BAD_NET_RESP);
        sReply += ch;
        int nLen = sReply.GetLength();
        if (nLen >= 4 && memcmp(sReply.GetString() + nLen - 4, "\r\n\r\n", 4) == 0)
            break;
    }
    // Stored before the status is tested, so the caller can still read the reply of a proxy that
    // refused.
    sProxyResponse = sReply;
    int nSpace = sReply.Find(' ');
    // In "HTTP/1.0 200 OK" the first space is at index 8, and atoi reads 200 from there and stops
    // at the next space.
    if (nSpace >= 0 && atoi(sReply.GetString() + nSpace + 1) != 200)
        ThrowWSocketException(ERROR_CONNECTION_REFUSED);
}
