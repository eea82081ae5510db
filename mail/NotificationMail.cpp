/*
 * Builds a mail with one inline picture, as HTML and as a MIME message, and sends it over SMTP.
 * SendImageMail packs the settings, connection and clock into a SENDER and hands it to
 * SendImageMailBy, which keeps the temporary picture file for the length of the call;
 * SendWithSettings unpacks it and SendNotificationMail runs the session. The HTML finds the
 * picture by content ID, so "cid:IMAGE_1" and the ID set on the part must agree. SMTP exceptions
 * end in SendNotificationMail, which turns them into FALSE and an error text.
 */
#include "mail/NotificationMail.h"

namespace {

// Used as a format string whose two %s both take the title; a literal percent sign added to the
// style must be written as %%.
const char kHead[] = "<html>\r\n"
                     "  <head>\r\n"
                     "    <title>%s</title>\r\n"
                     "    <style type=\"text/css\">\r\n"
                     "      <!--\r\n"
                     "        td { font-size:10pt;\r\n"
                     "             font-family:Verdana,Arial;}\r\n"
                     "      //-->\r\n"
                     "    </style>\r\n"
                     "  </head>\r\n"
                     "  <body>\r\n"
                     "    <h[1]><font size=\"6\"><b>%s</b></font></h[1]><br>\r\n"
                     "    <br>\r\n";

const char kRow[] = "      <tr><td></td><td><b>%s</td><td>%s</td></tr>\r\n";

// Formatting "%s" with a null pointer is not defined behaviour, so a missing text becomes an empty
// one.
LPCTSTR Safe(LPCTSTR psz)
{
    return psz != NULL ? psz : "";
}

} // namespace

CString BuildTestMailHtml(LPCTSTR lpszTitle)
{
    CString sHtml;
    sHtml.Format(kHead, Safe(lpszTitle), Safe(lpszTitle));
    sHtml += "    <div align=\"left\"><img src=\"cid:IMAGE_1\"/></div>\r\n"
             "  </body>\r\n"
             "</html>\r\n";
    return sHtml;
}

CString BuildTriggerMailHtml(LPCTSTR lpszTitle, const LPCTSTR lpszLabels[6], const LPCTSTR lpszValues[6])
{
    CString sHtml;
    sHtml.Format(kHead, Safe(lpszTitle), Safe(lpszTitle));
    sHtml += "    <table>\r\n";
    // Rows 0 to 2 and 3 to 5 form two groups with three empty rows between them. The [6] in the
    // parameters is not enforced by the compiler: both arrays must really hold six entries.
    for (int i = 0; i < 3; i++)
        sHtml.AppendFormat(kRow, Safe(lpszLabels[i]), Safe(lpszValues[i]));
    for (int i = 0; i < 3; i++)
        sHtml += "      <tr></tr>\r\n";
    for (int i = 3; i < 6; i++)
        sHtml.AppendFormat(kRow, Safe(lpszLabels[i]), Safe(lpszValues[i]));
    sHtml += "    </table>\r\n"
             "    <br>\r\n"
             "    <div align=\"left\"><b>Screenshot:</div>\r\n"
             "    <div align=\"left\"><img src=\"cid:IMAGE_1\"/></div>\r\n"
             "  </body>\r\n"
             "</html>\r\n";
    return sHtml;
}

CZANSMTPBodyPart MakeInlineImagePart(LPCTSTR lpszJpegPath, LPCTSTR lpszTitle)
{
    CZANSMTPBodyPart part;
    part.SetFilename(lpszJpegPath);
    part.SetTitle(lpszTitle);
    part.SetContentID(ZAN_NOTIFICATION_IMAGE_ID);
    part.SetContentType("image/jpeg");
    return part;
}

void BuildNotificationMessage(CZANSMTPMessage& message, const ZANMailSettings& settings, LPCTSTR lpszHtml,
                              const CZANSMTPBodyPart& inlinePart)
{
    message.SetMime(TRUE);
    message.m_sXMailer = settings.sXMailer;
    message.m_From = CZANSMTPAddress(settings.sSource);
    message.AddRecipient(CZANSMTPAddress(settings.sDestination));
    message.m_sSubject = settings.sSubject;
    message.AddHtmlBody(lpszHtml, "");
    // This type tells the mail reader that the parts belong together, so the HTML can show the
    // picture by its content ID.
    message.m_RootPart.SetContentType("multipart/related");
    message.AddBodyPart(inlinePart);
}

BOOL SendNotificationMail(const ZANMailSettings& settings, LPCTSTR lpszHtml, const CZANSMTPBodyPart& inlinePart,
                          CString& sLog, CZANSMTPConnection* pConnection, ZANCLOCKPROC pfnClock)
{
    WSADATA wsaData;
    // Must come before the connection object below: its constructor calls gethostname, which fails
    // until Winsock is started.
    const BOOL bWinsock = WSAStartup(MAKEWORD(1, 1), &wsaData) == 0;

    CZANSMTPMessage message;
    message.SetClock(pfnClock);
    BuildNotificationMessage(message, settings, lpszHtml, inlinePart);

    CZANSMTPConnection defaultConnection;
    CZANSMTPConnection& connection = pConnection != NULL ? *pConnection : defaultConnection;
    BOOL bResult = FALSE;
    try {
        if (settings.bUseAuthentication)
            connection.Connect(settings.sServer, CZANSMTPConnection::AUTH_LOGIN, settings.sUsername, settings.sPassword,
                               settings.nPort);
        else
            connection.Connect(settings.sServer, CZANSMTPConnection::AUTH_NONE, NULL, NULL, settings.nPort);
        // Without a login the finished log reads like "250 hello  -  250 queued  -  221 bye".
        sLog += connection.GetLastReply() + "  -  ";
        connection.SendMail(message);
        sLog += connection.GetLastReply() + "  -  ";
        connection.Disconnect(TRUE);
        sLog += connection.GetLastReply();
        bResult = TRUE;
    } catch (CZANSMTPException* e) {
        // Replaces the replies collected so far. The text is taken before Delete frees the
        // exception.
        sLog = e->GetErrorText();
        e->Delete();
        try {
            // After a refused recipient, say, the session is still open and gets its QUIT; after a
            // failed Connect this only closes the socket. A second error is dropped so that sLog
            // keeps the first.
            connection.Disconnect(TRUE);
        } catch (CException* e2) {
            e2->Delete();
        }
    }
    if (pConnection == NULL)
        defaultConnection.Disconnect(FALSE); // closes the socket before the socket support ends
    if (bWinsock)
        WSACleanup();
    return bResult;
}

BOOL SendImageMailBy(LPCTSTR lpszHtml, LPCTSTR lpszImageTitle, ZANWRITEIMAGEPROC pfnWriteImage, void* pWriteContext,
                     ZANSENDPARTPROC pfnSend, void* pSendContext, CString& sLog)
{
    char szDir[MAX_PATH + 1];
    char szPath[MAX_PATH + 1];
    DWORD dwDir = GetTempPathA(MAX_PATH, szDir);
    // GetTempPathA returns 0 on failure and the needed size when the buffer is too short. With 0
    // as its number, GetTempFileNameA also creates the file, which is why it has to be deleted
    // even if nothing is written.
    if (dwDir == 0 || dwDir > MAX_PATH || GetTempFileNameA(szDir, "VEL", 0, szPath) == 0)
        return FALSE;
    BOOL bResult = FALSE;
    if (pfnWriteImage != NULL && pfnWriteImage(szPath, pWriteContext))
        bResult = pfnSend(lpszHtml, MakeInlineImagePart(szPath, lpszImageTitle), sLog, pSendContext);
    DeleteFileA(szPath);
    return bResult;
}

namespace {

// Carries the arguments of SendImageMail through the void* context. It only borrows them, which
// works because the sending is finished before SendImageMail returns.
struct SENDER
{
    const ZANMailSettings& settings;
    CZANSMTPConnection* pConnection;
    ZANCLOCKPROC pfnClock;
};

BOOL SendWithSettings(LPCTSTR lpszHtml, const CZANSMTPBodyPart& inlinePart, CString& sLog, void* pContext)
{
    // pContext must point to a SENDER; the cast cannot check it.
    const SENDER* p = static_cast<const SENDER*>(pContext);
    return SendNotificationMail(p->settings, lpszHtml, inlinePart, sLog, p->pConnection, p->pfnClock);
}

} // namespace

BOOL SendImageMail(const ZANMailSettings& settings, LPCTSTR lpszHtml, LPCTSTR lpszImageTitle,
                   ZANWRITEIMAGEPROC pfnWriteImage, void* pContext, CString& sLog, CZANSMTPConnection* pConnection,
                   ZANCLOCKPROC pfnClock)
{
    SENDER sender{settings, pConnection, pfnClock};
    return SendImageMailBy(lpszHtml, lpszImageTitle, pfnWriteImage, pContext, SendWithSettings, &sender, sLog);
}
