/*
 * Runs an SMTP client session over a socket: connect directly or through a proxy, greet, log in if
 * asked, send messages, quit. Commands go out through SendText, and ExpectReply reads one whole
 * reply with ReadReply and compares its code. The last reply is kept in m_sLastReply and
 * m_nLastReplyCode, from which the checks and the exception texts are made. Socket errors in these
 * steps are rethrown as CZANSMTPException, so callers handle one type. Connect has to succeed
 * before SendMail, and m_bConnected decides whether Disconnect says QUIT.
 */
#include "mail/SMTPConnection.h"
#include "mail/MD5.h"

#include <memory>

namespace {

// A reply longer than this is not an SMTP reply; the read gives up.
const int kMaxReplySize = 1024 * 1024;

// A reply is complete when it ends with CR LF and its last line is not a
// continuation line ("250-..."); a last line of the code alone ("250") ends it
// too: servers may send it so, and waiting for a blank would fail such a reply
// after the time-out.
BOOL IsReplyComplete(const char* p, int n)
{
    if (n < 2 || p[n - 2] != '\r' || p[n - 1] != '\n')
        return FALSE;
    int nEnd = n - 2;
    int nStart = nEnd;
    // Walks back from the closing CR LF to the one before it. In "250-a\r\n250 b\r\n" nStart goes
    // from 12 down to 7, and the blank at index 10 marks the last line.
    while (nStart >= 2 && !(p[nStart - 2] == '\r' && p[nStart - 1] == '\n'))
        nStart--;
    // No earlier CR LF was found, so the reply is a single line starting at 0.
    if (nStart < 2)
        nStart = 0;
    int nLineLength = nEnd - nStart;
    return nLineLength < 4 || p[nStart + 3] != '-';
}

// Expects the reply without its closing CR LF, as ReadReply passes it. For "250-a\r\n250 ok" the
// scan stops at 7 and gives 2 * 100 + 5 * 10 + 0 = 250. A line that does not start with three
// digits gives 0, which matches none of the expected codes.
int ReplyCodeOfLastLine(const CString& sReply)
{
    int nStart = 0;
    int nPos = sReply.GetLength();
    while (nPos >= 2) {
        if (sReply[nPos - 2] == '\r' && sReply[nPos - 1] == '\n') {
            nStart = nPos;
            break;
        }
        nPos--;
    }
    const char* p = sReply.GetString() + nStart;
    if (sReply.GetLength() - nStart < 3 || !isdigit(static_cast<unsigned char>(p[0]))
        || !isdigit(static_cast<unsigned char>(p[1])) || !isdigit(static_cast<unsigned char>(p[2])))
        return 0;
    return (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
}

// Overwrites the characters before letting go of them, since freed memory keeps its contents.
// SecureZeroMemory is used because the compiler may not drop it as it may a plain memset.
void Wipe(CString& s)
{
    if (!s.IsEmpty()) {
        SecureZeroMemory(s.GetBuffer(), s.GetLength());
        s.ReleaseBuffer(0);
    }
    s.Empty();
}

} // namespace

// Winsock should be started before an object is made: "auto" asks gethostname for the HELO name,
// and the name stays empty when that fails.
CZANSMTPConnection::CZANSMTPConnection()
    : m_bConnected(FALSE), m_dwTimeout(60000), m_nLastReplyCode(0), m_nProxyType(ptNone), m_nProxyPort(1080)
{
    SetHeloHostname("auto");
}

CZANSMTPConnection::~CZANSMTPConnection()
{
    // Disconnect throws when the QUIT goes wrong, and an exception must not leave a destructor.
    if (m_bConnected) {
        try {
            Disconnect(TRUE);
        } catch (CException* e) {
            e->Delete();
        }
    }
    m_Socket.Close();
}

BOOL CZANSMTPConnection::OnProgress(int /*nBytesSent*/, int /*nTotalBytes*/)
{
    return TRUE;
}

void CZANSMTPConnection::SetHeloHostname(LPCTSTR lpszHostname)
{
    if (lpszHostname != NULL && strcmp(lpszHostname, "auto") == 0) {
        char szHost[261];
        szHost[0] = '\0';
        // One byte is held back for the terminator set below, because a truncated name may come
        // without one.
        if (gethostname(szHost, sizeof(szHost) - 1) == 0) {
            szHost[sizeof(szHost) - 1] = '\0';
            m_sHeloHostname = szHost;
        } else {
            m_sHeloHostname.Empty();
        }
    } else {
        m_sHeloHostname = lpszHostname;
    }
}

CString CZANSMTPConnection::CreateEnvelopeId()
{
    CString sId = ZANCreateUuidText();
    sId.Remove('{');
    sId.Remove('}');
    sId.Remove('-');
    sId.MakeUpper();
    return sId;
}

// Call it right after the failed ExpectReply: the next read overwrites m_sLastReply.
void CZANSMTPConnection::ThrowReplyError(UINT nID)
{
    ThrowZANSMTPException(nID, ZANSMTP_FACILITY_ITF, m_sLastReply);
}

// Loops because a socket may take fewer bytes than offered: if 600 of 1000 are taken, the next
// turn sends the remaining 400 from offset 600.
void CZANSMTPConnection::SendText(LPCSTR pszData, int nLength)
{
    try {
        while (nLength > 0) {
            int nSent = m_Socket.Send(pszData, nLength);
            // A count of 0 would loop for ever; it is thrown as an aborted connection and
            // converted by the catch below.
            if (nSent <= 0)
                ThrowWSocketException(WSAECONNABORTED);
            pszData += nSent;
            nLength -= nSent;
        }
    } catch (CWSocketException* e) {
        // The code is copied first, because Delete frees the exception.
        int nError = e->m_nError;
        e->Delete();
        ThrowZANSMTPException(static_cast<DWORD>(nError), ZANSMTP_FACILITY_WIN32);
    }
}

// For texts holding a password: the string is wiped whether sending succeeds or throws, so it is
// empty afterwards.
void CZANSMTPConnection::SendSecret(CString& sText)
{
    try {
        SendText(sText);
    } catch (CException*) {
        Wipe(sText);
        throw;
    }
    Wipe(sText);
}

// Starts in the caller's buffer and moves to larger heap buffers as the reply grows. The heap
// buffer is handed out through ppszOverFlowBuffer and must be freed by the caller, also after
// FALSE or an exception. On time-out, closed connection or excessive size it returns FALSE with
// the partial text in m_sLastReply and m_nLastReplyCode unchanged.
BOOL CZANSMTPConnection::ReadReply(LPSTR pszBuffer, int nInitialBufSize, LPSTR* ppszOverFlowBuffer, int nGrowBy)
{
    LPSTR pszRecv = pszBuffer;
    int nBufSize = nInitialBufSize;
    int nReceived = 0;
    pszRecv[0] = '\0';
    // The time-out bounds the whole reply, not each silence: a server that
    // trickles its reply cannot hold the mail thread beyond it.
    const DWORD dwStart = GetTickCount();
    for (;;) {
        // The unsigned difference stays right when the tick counter wraps round to 0.
        DWORD dwElapsed = GetTickCount() - dwStart;
        DWORD dwRemaining = dwElapsed >= m_dwTimeout ? 0 : m_dwTimeout - dwElapsed;
        if (dwRemaining == 0 || !m_Socket.WaitReadable(dwRemaining)) {
            m_sLastReply = CString(pszRecv, nReceived);
            return FALSE;
        }
        // One byte is kept for the terminator, so the first 256-byte buffer takes up to 255.
        int nRoom = std::max(nBufSize - nReceived - 1, 0);
        int nRead = m_Socket.Receive(pszRecv + nReceived, nRoom);
        if (nRead <= 0) {
            m_sLastReply = CString(pszRecv, nReceived);
            return FALSE;
        }
        nReceived += nRead;
        pszRecv[nReceived] = '\0';

        // A filled buffer means more may be waiting, and without growth the next read would have
        // no room. The first growth goes from 256 to 4352 bytes.
        if (nRead == nRoom) {
            if (nBufSize + nGrowBy > kMaxReplySize) {
                m_sLastReply = CString(pszRecv, nReceived);
                return FALSE;
            }
            nBufSize += nGrowBy;
            LPSTR pszNew = new char[nBufSize];
            // Copied before the delete below, since pszRecv may point into the old overflow
            // buffer; the extra byte is the terminator.
            memcpy(pszNew, pszRecv, nReceived + 1);
            if (*ppszOverFlowBuffer != NULL)
                delete[] * ppszOverFlowBuffer;
            *ppszOverFlowBuffer = pszNew;
            pszRecv = pszNew;
        }

        if (IsReplyComplete(pszRecv, nReceived))
            break;
    }
    // Cuts the closing CR LF, which ReplyCodeOfLastLine would otherwise take for the start of an
    // empty last line.
    CString sReply(pszRecv, nReceived - 2);
    m_nLastReplyCode = ReplyCodeOfLastLine(sReply);
    m_sLastReply = sReply;
    return TRUE;
}

BOOL CZANSMTPConnection::ExpectReply(int nExpectedCode)
{
    return ExpectReply(nExpectedCode, nExpectedCode);
}

// TRUE when the reply carries either code. A wrong code or an unfinished reply gives FALSE and
// leaves the exception to the caller, while a socket error throws from here.
BOOL CZANSMTPConnection::ExpectReply(int nExpectedCode1, int nExpectedCode2)
{
    char szBuffer[256];
    LPSTR pszOverFlowBuffer = NULL;
    BOOL bRead;
    try {
        bRead = ReadReply(szBuffer, sizeof(szBuffer), &pszOverFlowBuffer, 4096);
    } catch (CWSocketException* e) {
        int nError = e->m_nError;
        e->Delete();
        // Has to be freed here, because the throw below skips the delete after the catch.
        delete[] pszOverFlowBuffer;
        ThrowZANSMTPException(static_cast<DWORD>(nError), ZANSMTP_FACILITY_WIN32);
    }
    delete[] pszOverFlowBuffer;
    // Tested before the codes: after a failed read m_nLastReplyCode still belongs to an earlier
    // reply.
    if (!bRead)
        return FALSE;
    return m_nLastReplyCode == nExpectedCode1 || m_nLastReplyCode == nExpectedCode2;
}

void CZANSMTPConnection::Connect(LPCTSTR lpszHostName, int nLoginMethod, LPCTSTR lpszUsername, LPCTSTR lpszPassword,
                                 int nPort)
{
    // A CR or LF in a name would inject commands: refused before anything is sent.
    if (ZANHasLineBreak(lpszHostName) || ZANHasLineBreak(lpszUsername) || ZANHasLineBreak(m_sHeloHostname))
        ThrowZANSMTPException(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ZANSMTP_FACILITY_WIN32);

    try {
        m_Socket.Create();
        // The local address must be bound before the socket connects.
        if (!m_sBoundAddress.IsEmpty())
            m_Socket.Bind(0, m_sBoundAddress);
        // Without a proxy user name both pointers are NULL, so a password set alone is not passed
        // on.
        LPCTSTR pszProxyUser = m_sProxyUserName.IsEmpty() ? NULL : m_sProxyUserName.GetString();
        LPCTSTR pszProxyPassword = m_sProxyUserName.IsEmpty() ? NULL : m_sProxyPassword.GetString();
        switch (m_nProxyType) {
            case ptSocks4:
                m_Socket.ConnectThroughSocks4(lpszHostName, nPort, m_sProxyServer, m_nProxyPort, m_dwTimeout);
                break;
            case ptSocks5:
                m_Socket.ConnectThroughSocks5(lpszHostName, nPort, m_sProxyServer, m_nProxyPort, pszProxyUser,
                                              pszProxyPassword, m_dwTimeout);
                break;
            case ptHTTP: {
                CString sProxyReply;
                m_Socket.ConnectThroughHttpProxy(lpszHostName, nPort, m_sProxyServer, m_nProxyPort, sProxyReply,
                                                 pszProxyUser, pszProxyPassword, m_dwTimeout,
                                                 m_sUserAgent.IsEmpty() ? NULL : m_sUserAgent.GetString());
                break;
            }
            default: m_Socket.Connect(lpszHostName, nPort); break;
        }
        // a server that stops reading cannot block a send for ever
        m_Socket.SetSendTimeout(m_dwTimeout);
    } catch (CWSocketException* e) {
        int nError = e->m_nError;
        e->Delete();
        try {
            // On a first connect m_bConnected is still FALSE, so this sends no QUIT and only
            // closes the socket.
            Disconnect(TRUE);
        } catch (CException* e2) {
            e2->Delete();
        }
        ThrowZANSMTPException(static_cast<DWORD>(nError), ZANSMTP_FACILITY_WIN32);
    }

    // Set before the greeting is read, so that a refused greeting or login below still ends with a
    // QUIT.
    m_bConnected = TRUE;
    m_sLastReply.Empty();
    try {
        if (!ExpectReply(220))
            ThrowReplyError(IDS_ZANSMTP_UNEXPECTED_LOGIN);
        // AUTH belongs to the extended protocol, so a login needs EHLO; without one the plain HELO
        // is enough.
        if (nLoginMethod == AUTH_NONE)
            SendHelo(m_sHeloHostname);
        else
            SendEhlo(m_sHeloHostname, lpszUsername, lpszPassword, nLoginMethod);
    } catch (CZANSMTPException* e) {
        // Status and reply are saved before Delete, and an error of the Disconnect is dropped, so
        // the caller sees why the login failed and not how the goodbye went.
        HRESULT hr = e->m_hr;
        CString sReply = e->m_sLastResponse;
        e->Delete();
        try {
            Disconnect(TRUE);
        } catch (CException* e2) {
            e2->Delete();
        }
        ThrowZANSMTPException(hr, sReply);
    }
}

void CZANSMTPConnection::SendHelo(LPCTSTR lpszLocalName)
{
    CString sCommand;
    sCommand.Format("HELO %s\r\n", lpszLocalName);
    SendText(sCommand);
    if (!ExpectReply(250))
        ThrowReplyError(IDS_ZANSMTP_UNEXPECTED_HELO);
}

void CZANSMTPConnection::SendEhlo(LPCTSTR lpszLocalName, LPCTSTR lpszUsername, LPCTSTR lpszPassword, int nLoginMethod)
{
    CString sCommand;
    sCommand.Format("EHLO %s\r\n", lpszLocalName);
    SendText(sCommand);
    if (!ExpectReply(250))
        ThrowReplyError(IDS_ZANSMTP_UNEXPECTED_EHLO);
    switch (nLoginMethod) {
        case AUTH_CRAM_MD5: AuthenticateCramMD5(lpszUsername, lpszPassword); break;
        case AUTH_LOGIN: AuthenticateLogin(lpszUsername, lpszPassword); break;
        case AUTH_PLAIN: AuthenticatePlain(lpszUsername, lpszPassword); break;
        default: break;
    }
}

// The expected code tells the stage of the dialogue: 334 asks for the next answer, 235 confirms
// the login.
void CZANSMTPConnection::SendBase64Line(const CBase64Coder& coder, int nExpectedCode, UINT nID)
{
    CString sCommand(coder.GetResult());
    sCommand += "\r\n";
    SendText(sCommand);
    if (!ExpectReply(nExpectedCode))
        ThrowReplyError(nID);
}

// Like SendBase64Line, but for passwords: base64 is readable by anyone, so the coder's buffer is
// zeroed here and the copy is wiped by SendSecret.
void CZANSMTPConnection::SendBase64Secret(CBase64Coder& coder, int nExpectedCode, UINT nID)
{
    CString sSecret(coder.GetResult(), coder.GetResultLength());
    SecureZeroMemory(coder.GetResult(), coder.GetResultLength());
    sSecret += "\r\n";
    SendSecret(sSecret);
    if (!ExpectReply(nExpectedCode))
        ThrowReplyError(nID);
}

void CZANSMTPConnection::AuthenticateCramMD5(LPCTSTR lpszUsername, LPCTSTR lpszPassword)
{
    SendText("AUTH CRAM-MD5\r\n", 15);
    if (!ExpectReply(334))
        ThrowReplyError(IDS_ZANSMTP_CRAM_MD5);

    CBase64Coder coder;
    // Skips the code and the blank, "334 ", to reach the base64 challenge.
    CString sChallenge = m_sLastReply.Mid(4);
    coder.Decode(sChallenge.GetString(), sChallenge.GetLength());
    LPCSTR pszPassword = lpszPassword != NULL ? lpszPassword : "";
    CZANMD5 md5;
    CMD5Digest digest;
    // The password is the HMAC key and the decoded challenge the text, measured up to its first
    // NUL.
    if (!md5.ComputeHmac(reinterpret_cast<const BYTE*>(coder.GetResult()),
                         static_cast<DWORD>(strlen(coder.GetResult())), reinterpret_cast<const BYTE*>(pszPassword),
                         static_cast<DWORD>(strlen(pszPassword)), digest))
        ThrowZANSMTPException(GetLastError() != 0 ? GetLastError() : static_cast<DWORD>(NTE_FAIL & 0xFFFF),
                              ZANSMTP_FACILITY_WIN32);

    CString sResponse;
    // The answer is the user name, a blank and 32 lower-case hex digits; the password itself does
    // not travel.
    sResponse.Format("%s %s", lpszUsername != NULL ? lpszUsername : "", digest.ToHexString(FALSE).GetString());
    coder.Encode(sResponse.GetString(), ZANBASE64_FLAG_NOCRLF);
    SendBase64Line(coder, 235, IDS_ZANSMTP_CRAM_MD5_DIGEST);
}

void CZANSMTPConnection::AuthenticateLogin(LPCTSTR lpszUsername, LPCTSTR lpszPassword)
{
    SendText("AUTH LOGIN\r\n", 12);
    if (!ExpectReply(334))
        ThrowReplyError(IDS_ZANSMTP_AUTH_LOGIN);
    // The server's prompts are not compared: servers word them differently
    // ("Username:", "User Name", ...), and a real server's "User Name" prompt
    // would refuse a valid login; the reply codes carry the dialogue.

    CBase64Coder coder;
    // A line break inside the base64 text would end the answer early, hence the NOCRLF flag. A
    // NULL name is sent as an empty line.
    coder.Encode(lpszUsername != NULL ? lpszUsername : "", ZANBASE64_FLAG_NOCRLF);
    SendBase64Line(coder, 334, IDS_ZANSMTP_AUTH_LOGIN_USER_RESP);

    coder.Encode(lpszPassword != NULL ? lpszPassword : "", ZANBASE64_FLAG_NOCRLF);
    SendBase64Secret(coder, 235, IDS_ZANSMTP_AUTH_LOGIN_PASS_RESP);
}

void CZANSMTPConnection::AuthenticatePlain(LPCTSTR lpszUsername, LPCTSTR lpszPassword)
{
    // RFC 4616: one response, base64 of authorisation id (empty), NUL,
    // user name, NUL, password. A server of this mechanism answers with an
    // empty challenge: a dialogue of prompts as with LOGIN would never log in.
    SendText("AUTH PLAIN\r\n", 12);
    if (!ExpectReply(334))
        ThrowReplyError(IDS_ZANSMTP_AUTH_PLAIN);

    LPCSTR pszUser = lpszUsername != NULL ? lpszUsername : "";
    LPCSTR pszPassword = lpszPassword != NULL ? lpszPassword : "";
    const int nUser = static_cast<int>(strlen(pszUser));
    const int nPassword = static_cast<int>(strlen(pszPassword));
    // User "ann" with password "pw" needs 1 + 3 + 1 + 2 = 7 bytes: NUL at 0, the name at 1 to 3,
    // NUL at 4, the password at 5 and 6.
    const int nMessage = 1 + nUser + 1 + nPassword;
    BYTE* pMessage = new BYTE[nMessage];
    pMessage[0] = 0;
    memcpy(pMessage + 1, pszUser, nUser);
    pMessage[1 + nUser] = 0;
    memcpy(pMessage + 2 + nUser, pszPassword, nPassword);
    CBase64Coder coder;
    // The clear password sits in a plain array, so a throwing Encode must not skip the wiping and
    // the delete.
    try {
        coder.Encode(pMessage, nMessage, ZANBASE64_FLAG_NOCRLF);
    } catch (CException*) {
        SecureZeroMemory(pMessage, nMessage);
        delete[] pMessage;
        throw;
    }
    SecureZeroMemory(pMessage, nMessage);
    delete[] pMessage;
    SendBase64Secret(coder, 235, IDS_ZANSMTP_AUTH_PLAIN_PASS_RESP);
}

// sEnvelopeID works both ways: an empty one is filled with a new ID, which SendMail thereby stores
// in the message, and a given one is used as it is.
CString CZANSMTPConnection::BuildMailFromCommand(LPCTSTR lpszEmailAddress, int nDSNFlags, BOOL bReturnFullMessage,
                                                 CString& sEnvelopeID)
{
    CString sCommand;
    // RET and ENVID belong to the delivery status extension, which not every server offers, so
    // they are left out unless asked for.
    if (nDSNFlags == DSN_NOT_SPECIFIED) {
        sCommand.Format("MAIL FROM:<%s>\r\n", lpszEmailAddress);
    } else {
        if (sEnvelopeID.IsEmpty())
            sEnvelopeID = CreateEnvelopeId();
        sCommand.Format(bReturnFullMessage ? "MAIL FROM:<%s> RET=FULL ENVID=%s\r\n"
                                           : "MAIL FROM:<%s> RET=HDRS ENVID=%s\r\n",
                        lpszEmailAddress, sEnvelopeID.GetString());
    }
    return sCommand;
}

// Builds the NOTIFY list from the flag bits: DSN_SUCCESS with DSN_DELAY gives "SUCCESS,DELAY".
// Flags with none of the three bits give NEVER, which has to stand alone.
void CZANSMTPConnection::SendRecipientCommand(int nDSNFlags, const CZANSMTPAddress& recipient)
{
    CString sCommand;
    if (nDSNFlags == DSN_NOT_SPECIFIED) {
        sCommand.Format("RCPT TO:<%s>\r\n", recipient.m_sEmailAddress.GetString());
    } else {
        CString sNotify;
        if (nDSNFlags & DSN_SUCCESS)
            sNotify += "SUCCESS";
        if (nDSNFlags & DSN_FAILURE) {
            if (!sNotify.IsEmpty())
                sNotify += ",";
            sNotify += "FAILURE";
        }
        if (nDSNFlags & DSN_DELAY) {
            if (!sNotify.IsEmpty())
                sNotify += ",";
            sNotify += "DELAY";
        }
        if (sNotify.IsEmpty())
            sNotify = "NEVER";
        sCommand.Format("RCPT TO:<%s> NOTIFY=%s\r\n", recipient.m_sEmailAddress.GetString(), sNotify.GetString());
    }
    SendText(sCommand);
    // 251 is also a success: the recipient is not local and the server will forward the mail.
    if (!ExpectReply(250, 251))
        ThrowReplyError(IDS_ZANSMTP_UNEXPECTED_RCPT_TO);
}

// Sends a part depth first: its header, its own body, its children by recursion, then the footer
// if it has children. The root's header is left out because SendMail sends the message header
// before calling this.
void CZANSMTPConnection::SendPart(CZANSMTPBodyPart& bodyPart, BOOL bRoot)
{
    // The part hands over each text it builds; it is freed once sent, or on failure.
    auto SendOwned = [this](LPSTR pszOwned, int nSize) {
        // Takes ownership before sending, so the text is freed even when SendText throws.
        std::unique_ptr<char[]> owned(pszOwned);
        SendText(pszOwned, nSize);
    };
    LPSTR pszText = NULL;
    int nSize = 0;
    if (!bRoot) {
        if (!bodyPart.GetHeaderText(pszText, nSize))
            ThrowZANSMTPException(IDS_ZANSMTP_FAIL_BODYPART_HEADER, ZANSMTP_FACILITY_ITF);
        SendOwned(pszText, nSize);
    }

    if (!bodyPart.GetBodyText(TRUE, pszText, nSize))
        ThrowZANSMTPException(IDS_ZANSMTP_FAIL_BODYPART_BODY, ZANSMTP_FACILITY_ITF);
    SendOwned(pszText, nSize);

    for (int i = 0; i < bodyPart.GetChildCount(); i++)
        SendPart(*bodyPart.GetChild(i), FALSE);

    if (bodyPart.GetChildCount() > 0) {
        if (!bodyPart.GetFooterText(pszText, nSize))
            ThrowZANSMTPException(IDS_ZANSMTP_FAIL_BODYPART_FOOTER, ZANSMTP_FACILITY_ITF);
        SendOwned(pszText, nSize);
    }
}

void CZANSMTPConnection::SendMail(CZANSMTPMessage& message)
{
    // No header or command injection: a line break in a header value or an
    // address refuses the message before anything is sent.
    if (message.HasLineBreakInHeaderFields())
        ThrowZANSMTPException(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ZANSMTP_FACILITY_WIN32);

    CString sCommand = BuildMailFromCommand(message.m_From.m_sEmailAddress, message.m_nDSNFlags,
                                            message.m_bReturnFullMessage, message.m_sEnvelopeID);
    SendText(sCommand);
    if (!ExpectReply(250))
        ThrowReplyError(IDS_ZANSMTP_UNEXPECTED_MAIL_FROM);

    // Counts through the recipient types, which must therefore stay consecutive. BCC recipients
    // are named to the server here like the others, and one refused recipient ends the mail before
    // DATA.
    for (int nType = CZANSMTPMessage::RECIPIENT_TO; nType <= CZANSMTPMessage::RECIPIENT_BCC; nType++)
        for (int i = 0; i < message.GetRecipientCount(nType); i++)
            SendRecipientCommand(message.m_nDSNFlags, *message.GetRecipient(i, nType));

    SendText("DATA\r\n", 6);
    // 354 invites the message text; 250 comes only after the closing dot.
    if (!ExpectReply(354))
        ThrowReplyError(IDS_ZANSMTP_UNEXPECTED_DATA);

    // Once the server takes message text, a failure leaves the session in the
    // middle of the text: the connection is dropped so that the server
    // discards the partial message instead of waiting for its end.
    try {
        SendText(message.GetHeaderText());
        // An empty line separates the header from the body.
        SendText("\r\n", 2);
        if (message.m_RootPart.GetChildCount() > 0 || message.GetMime()) {
            SendPart(message.m_RootPart, TRUE);
        } else {
            CString sBody = message.m_RootPart.GetText();
            // A line with a lone dot ends the message in SMTP, so dots at line starts need
            // treatment before this text goes out.
            FixLeadingDots(sBody);
            SendText(sBody);
        }
        // The first CR LF ends the last line of the body, so that the dot stands on a line of its
        // own.
        SendText("\r\n.\r\n", 5);
    } catch (CException*) {
        // Cleared so that a later Disconnect does not write QUIT into a half-sent message.
        m_bConnected = FALSE;
        m_Socket.Close();
        throw;
    }
    if (!ExpectReply(250))
        ThrowReplyError(IDS_ZANSMTP_UNEXPECTED_END_OF_MSG);
}

// Says QUIT only in an open session and when asked to; the socket is closed in either case.
// Calling it again is harmless, as m_bConnected is then FALSE. A failed goodbye is remembered and
// thrown at the end.
void CZANSMTPConnection::Disconnect(BOOL bGracefully)
{
    HRESULT hrFailure = S_OK;
    CString sFailureReply;
    if (m_bConnected && bGracefully) {
        try {
            SendText("QUIT\r\n", 6);
        } catch (CZANSMTPException* e) {
            hrFailure = e->m_hr;
            sFailureReply.Empty();
            e->Delete();
        }
        try {
            // Read even if sending QUIT failed; an error here replaces the earlier one.
            if (!ExpectReply(221)) {
                hrFailure = CZANSMTPException::MakeStatus(IDS_ZANSMTP_UNEXPECTED_QUIT, ZANSMTP_FACILITY_ITF);
                sFailureReply = m_sLastReply;
            }
        } catch (CZANSMTPException* e) {
            hrFailure = e->m_hr;
            sFailureReply = e->m_sLastResponse;
            e->Delete();
        }
    }
    // The state is reset before the throw below, so the object is disconnected even when the
    // caller gets an exception.
    m_bConnected = FALSE;
    m_Socket.Close();
    if (FAILED(hrFailure))
        ThrowZANSMTPException(hrFailure, sFailureReply);
}
