// One WinSock IPv4 stream socket with optional SOCKS4, SOCKS5 and HTTP CONNECT tunnels.
#pragma once

#include <winsock2.h>
#include <afx.h>

class CWSocketException : public CException
{
    DECLARE_DYNAMIC(CWSocketException)
public:
    explicit CWSocketException(int nError);
    virtual ~CWSocketException();

    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    int m_nError;
};

// An error of 0 is replaced by the current WinSock error.
[[noreturn]] void ThrowWSocketException(int nError = 0);

// A byte stream in place of WinSock under a CWSocket: the fuzz drivers run the mail client against an
// in-process server through one. Its errors are CWSocketExceptions.
class CWSocketStream
{
public:
    virtual ~CWSocketStream() {}
    virtual void Connect(LPCTSTR lpszHostAddress, UINT nHostPort) = 0;
    virtual int Send(const void* pBuffer, int nBuf) = 0;
    // 0: the other side has closed its sending side.
    virtual int Receive(void* pBuffer, int nBuf) = 0;
    virtual BOOL WaitReadable(DWORD dwTimeout) = 0;
    virtual void Close() = 0;
};

class CWSocket
{
public:
    CWSocket();
    virtual ~CWSocket();

    // The stream the socket talks through from the next Create on (not owned; NULL: WinSock).
    void SetStream(CWSocketStream* pStream) { m_pStream = pStream; }

    void Create();
    void Close();
    BOOL IsCreated() const { return m_hSocket != INVALID_SOCKET || m_bStreamOpen; }
    operator SOCKET() const { return m_hSocket; }

    void Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress = NULL);
    void Connect(LPCTSTR lpszHostAddress, UINT nHostPort);
    int Send(const void* pBuffer, int nBuf);
    int Receive(void* pBuffer, int nBuf);
    // TRUE when readable within dwTimeout milliseconds, FALSE on time-out.
    BOOL WaitReadable(DWORD dwTimeout);
    // A send that cannot hand over its bytes within dwTimeout milliseconds
    // fails with WSAETIMEDOUT (0: wait without limit).
    void SetSendTimeout(DWORD dwTimeout);

    void ConnectThroughSocks4(LPCTSTR lpszHostAddress, UINT nHostPort, LPCTSTR lpszSocksServer, UINT nSocksPort,
                              DWORD dwConnectionTimeout);
    void ConnectThroughSocks5(LPCTSTR lpszHostAddress, UINT nHostPort, LPCTSTR lpszSocksServer, UINT nSocksPort,
                              LPCTSTR lpszUserName, LPCTSTR lpszPassword, DWORD dwConnectionTimeout);
    void ConnectThroughHttpProxy(LPCTSTR lpszHostAddress, UINT nHostPort, LPCTSTR lpszHttpProxy, UINT nHttpProxyPort,
                                 CString& sProxyResponse, LPCTSTR lpszUserName, LPCTSTR lpszPassword,
                                 DWORD dwConnectionTimeout, LPCTSTR lpszUserAgent);

protected:
    static in_addr Resolve(LPCTSTR lpszHost, int nErrorWhenUnknown);
    void SendAll(const void* pBuffer, int nBuf);
    // Receives exactly nBuf bytes, waiting for readability before each receive.
    void ReadProxyReply(BYTE* pBuffer, int nBuf, DWORD dwTimeout);
    void DoSocks4(LPCTSTR lpszHostAddress, UINT nHostPort, DWORD dwTimeout);
    void DoSocks5(LPCTSTR lpszHostAddress, UINT nHostPort, LPCTSTR lpszUserName, LPCTSTR lpszPassword, DWORD dwTimeout);
    void DoHttpProxy(LPCTSTR lpszHostAddress, UINT nHostPort, CString& sProxyResponse, LPCTSTR lpszUserName,
                     LPCTSTR lpszPassword, DWORD dwTimeout, LPCTSTR lpszUserAgent);

    SOCKET m_hSocket;
    CWSocketStream* m_pStream;
    BOOL m_bStreamOpen;

private:
    CWSocket(const CWSocket&) = delete;
    CWSocket& operator=(const CWSocket&) = delete;
};
