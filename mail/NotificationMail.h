// The program's two notification mails: their HTML bodies (a test mail and
// the online trigger's notification, both with one inline picture
// "cid:IMAGE_1") and the sending of such a mail with the user's settings.
#pragma once

#include "mail/SMTPConnection.h"

// Content ID of the inline picture the HTML bodies refer to.
#define ZAN_NOTIFICATION_IMAGE_ID "<IMAGE_1>"

// HTML of the test mail; lpszTitle is the title and the heading.
CString BuildTestMailHtml(LPCTSTR lpszTitle);

// HTML of the notification: title and heading, then six rows of label and
// value (project file, name, baud rate, trigger date, trigger time, total run time).
CString BuildTriggerMailHtml(LPCTSTR lpszTitle, const LPCTSTR lpszLabels[6], const LPCTSTR lpszValues[6]);

struct ZANMailSettings
{
    CString sServer; // SMTP server host name
    int nPort = 25;
    CString sSource;      // sender: "Name <address>" or a bare address
    CString sDestination; // one recipient, the same forms
    CString sSubject;
    BOOL bUseAuthentication = FALSE; // AUTH LOGIN with user name and password
    CString sUsername;
    CString sPassword; // clear text; used for the login only, never logged
    CString sXMailer;
};

// The inline picture part: the JPEG file with its title, content ID "<IMAGE_1>"
// and content type "image/jpeg".
CZANSMTPBodyPart MakeInlineImagePart(LPCTSTR lpszJpegPath, LPCTSTR lpszTitle);

// Builds the MIME message (multipart/related, the HTML part, the inline part).
void BuildNotificationMessage(CZANSMTPMessage& message, const ZANMailSettings& settings, LPCTSTR lpszHtml,
                              const CZANSMTPBodyPart& inlinePart);

// Connects, sends and says goodbye. sLog collects the server's replies
// separated by "  -  "; on failure it is the error text and the result FALSE.
// The connection is set up by pConnection when given (tests use a
// short time-out), else a default connection is used.
BOOL SendNotificationMail(const ZANMailSettings& settings, LPCTSTR lpszHtml, const CZANSMTPBodyPart& inlinePart,
                          CString& sLog, CZANSMTPConnection* pConnection = NULL, ZANCLOCKPROC pfnClock = NULL);

// Writes the picture (a JPEG) into the file; FALSE when it cannot.
typedef BOOL (*ZANWRITEIMAGEPROC)(LPCTSTR lpszPath, void* pContext);

// Sends the HTML body with the inline part; sLog as SendNotificationMail's.
typedef BOOL (*ZANSENDPARTPROC)(LPCTSTR lpszHtml, const CZANSMTPBodyPart& inlinePart, CString& sLog, void* pContext);

// A mail with a picture made for it: the picture is written into a new
// temporary file ("VEL" prefix in the temporary folder), attached inline
// under lpszImageTitle and sent by pfnSend; the file is deleted afterwards,
// also when writing or sending failed. Nothing is sent when the picture
// cannot be written.
BOOL SendImageMailBy(LPCTSTR lpszHtml, LPCTSTR lpszImageTitle, ZANWRITEIMAGEPROC pfnWriteImage, void* pWriteContext,
                     ZANSENDPARTPROC pfnSend, void* pSendContext, CString& sLog);

// SendImageMailBy with SendNotificationMail as the sender.
BOOL SendImageMail(const ZANMailSettings& settings, LPCTSTR lpszHtml, LPCTSTR lpszImageTitle,
                   ZANWRITEIMAGEPROC pfnWriteImage, void* pContext, CString& sLog,
                   CZANSMTPConnection* pConnection = NULL, ZANCLOCKPROC pfnClock = NULL);
