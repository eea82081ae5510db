// SMTP client: greeting, HELO or EHLO with CRAM-MD5, LOGIN or PLAIN login,
// one message per SendMail with optional delivery-status parameters, QUIT.
#pragma once

#include "mail/WSocket.h"
#include "mail/SMTPException.h"
#include "mail/SMTPMessage.h"

class CZANSMTPConnection
{
public:
    enum LoginMethod
    {
        AUTH_NONE = 0,
        AUTH_CRAM_MD5 = 1,
        AUTH_LOGIN = 2,
        AUTH_PLAIN = 3
    };
    enum ProxyType
    {
        ptNone = 0,
        ptSocks4 = 1,
        ptSocks5 = 2,
        ptHTTP = 3
    };
    enum DSNFlags
    {
        DSN_NOT_SPECIFIED = -1,
        DSN_SUCCESS = 1,
        DSN_FAILURE = 2,
        DSN_DELAY = 4
    };

    CZANSMTPConnection();
    virtual ~CZANSMTPConnection();

    // The password is used for the login only; it is never logged or kept.
    void Connect(LPCTSTR lpszHostName, int nLoginMethod = AUTH_NONE, LPCTSTR lpszUsername = NULL,
                 LPCTSTR lpszPassword = NULL, int nPort = 25);
    void Disconnect(BOOL bGracefully = TRUE);
    void SendMail(CZANSMTPMessage& message);

    BOOL IsConnected() const { return m_bConnected; }
    CString GetLastReply() const { return m_sLastReply; }
    int GetLastReplyCode() const { return m_nLastReplyCode; }

    void SetHeloHostname(LPCTSTR lpszHostname);
    CString GetHeloHostname() const { return m_sHeloHostname; }
    void SetTimeout(DWORD dwTimeout) { m_dwTimeout = dwTimeout; }
    DWORD GetTimeout() const { return m_dwTimeout; }
    void SetProxyType(int nProxyType) { m_nProxyType = nProxyType; }
    void SetProxyServer(LPCTSTR lpszServer) { m_sProxyServer = lpszServer; }
    void SetProxyPort(int nPort) { m_nProxyPort = nPort; }
    void SetBoundAddress(LPCTSTR lpszAddress) { m_sBoundAddress = lpszAddress; }
    void SetProxyUserName(LPCTSTR lpszUserName) { m_sProxyUserName = lpszUserName; }
    void SetProxyPassword(LPCTSTR lpszPassword) { m_sProxyPassword = lpszPassword; }
    void SetUserAgent(LPCTSTR lpszUserAgent) { m_sUserAgent = lpszUserAgent; }

    static CString CreateEnvelopeId();

    virtual BOOL OnProgress(int nBytesSent, int nTotalBytes);

protected:
    virtual CString BuildMailFromCommand(LPCTSTR lpszEmailAddress, int nDSNFlags, BOOL bReturnFullMessage,
                                         CString& sEnvelopeID);
    virtual void SendRecipientCommand(int nDSNFlags, const CZANSMTPAddress& recipient);
    virtual void SendPart(CZANSMTPBodyPart& bodyPart, BOOL bRoot);
    virtual BOOL ExpectReply(int nExpectedCode1, int nExpectedCode2);
    virtual BOOL ExpectReply(int nExpectedCode);
    virtual BOOL ReadReply(LPSTR pszBuffer, int nInitialBufSize, LPSTR* ppszOverFlowBuffer, int nGrowBy);

    void SendHelo(LPCTSTR lpszLocalName);
    void SendEhlo(LPCTSTR lpszLocalName, LPCTSTR lpszUsername, LPCTSTR lpszPassword, int nLoginMethod);
    void AuthenticateCramMD5(LPCTSTR lpszUsername, LPCTSTR lpszPassword);
    void AuthenticateLogin(LPCTSTR lpszUsername, LPCTSTR lpszPassword);
    void AuthenticatePlain(LPCTSTR lpszUsername, LPCTSTR lpszPassword);

    // One command or text, all of it; socket failures become CZANSMTPException.
    void SendText(LPCSTR pszData, int nLength);
    void SendText(const CString& sText) { SendText(sText.GetString(), sText.GetLength()); }
    // Sends a secret (login data) and wipes the local copy afterwards.
    void SendSecret(CString& sText);
    [[noreturn]] void ThrowReplyError(UINT nID);
    // The coder's result as one line, then the reply nExpectedCode or the error nID.
    void SendBase64Line(const CBase64Coder& coder, int nExpectedCode, UINT nID);
    // As SendBase64Line for login data: the coder's result is wiped.
    void SendBase64Secret(CBase64Coder& coder, int nExpectedCode, UINT nID);

    CWSocket m_Socket;
    BOOL m_bConnected;
    CString m_sLastReply;
    CString m_sHeloHostname;
    DWORD m_dwTimeout;
    int m_nLastReplyCode;
    int m_nProxyType;
    CString m_sProxyServer;
    int m_nProxyPort;
    CString m_sBoundAddress;
    CString m_sProxyUserName;
    CString m_sProxyPassword;
    CString m_sUserAgent;

private:
    CZANSMTPConnection(const CZANSMTPConnection&) = delete;
    CZANSMTPConnection& operator=(const CZANSMTPConnection&) = delete;
};
