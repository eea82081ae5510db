/*
 * Checks the notification mails from the page text to the bytes on the wire. The page builders are
 * compared with complete expected texts; the sending functions talk to a FakeServer whose script
 * holds the replies, and the tests then look at the return value, the log text or what the server
 * received. A fixed clock and a fixed id make a whole mail comparable. The picture tests pass
 * WriteImage as a callback and follow its temporary file through success and failure.
 */
#include "mail/NotificationMail.h"

#include "FakeServer.h"
#include "MailTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected start of both pages, up to the first line that differs between them. The title text
// occurs twice, in the title element and in the heading.
const char kHead[] = "<html>\r\n"
                     "  <head>\r\n"
                     "    <title>Ondrafix - Online Trigger</title>\r\n"
                     "    <style type=\"text/css\">\r\n"
                     "      <!--\r\n"
                     "        td { font-size:10pt;\r\n"
                     "             font-family:Verdana,Arial;}\r\n"
                     "      //-->\r\n"
                     "    </style>\r\n"
                     "  </head>\r\n"
                     "  <body>\r\n"
                     "    <h[1]><font size=\"6\"><b>Ondrafix - Online Trigger</b></font></h[1]><br>\r\n"
                     "    <br>\r\n";

// Replaces the usual id source, so that the MIME boundary is known in advance.
CString FixedUuid()
{
    return "01234567-89ab-cdef-0123-456789abcdef";
}

} // namespace

TEST(NotificationMail, TestMailHtml)
{
    std::string sHead = kHead;
    // Replaces both occurrences. 25 is the length of the searched text, 8 + 3 + 6 + 1 + 7
    // characters; the loop ends because the new text does not contain the old one.
    for (size_t n; (n = sHead.find("Ondrafix - Online Trigger")) != std::string::npos;)
        sHead.replace(n, 25, "Ondrafix - Testmail");
    EXPECT_EQ(Str(BuildTestMailHtml("Ondrafix - Testmail")),
              sHead
                  + "    <div align=\"left\"><img src=\"cid:IMAGE_1\"/></div>\r\n"
                    "  </body>\r\n"
                    "</html>\r\n");
}

TEST(NotificationMail, TriggerMailHtml)
{
    // Label i belongs to value i. The expected page puts the first three pairs above the three
    // empty rows and the last three below them, so the order of both arrays matters.
    const LPCTSTR labels[6] = {
        "Projektdatei:", "Bezeichnung:", "Baudrate:", "Triggerdatum:", "Triggerzeit:", "Gesamtlaufzeit:"};
    const LPCTSTR values[6] = {"Unbenannt", "Halle 3 <Linie 2>", "500 kBit/s", "-", "-", "1 Tag 02:03:04"};
    EXPECT_EQ(Str(BuildTriggerMailHtml("Ondrafix - Online Trigger", labels, values)),
              std::string(kHead)
                  + "    <table>\r\n"
                    "      <tr><td></td><td><b>Projektdatei:</td><td>Unbenannt</td></tr>\r\n"
                    "      <tr><td></td><td><b>Bezeichnung:</td><td>Halle 3 <Linie 2></td></tr>\r\n"
                    "      <tr><td></td><td><b>Baudrate:</td><td>500 kBit/s</td></tr>\r\n"
                    "      <tr></tr>\r\n"
                    "      <tr></tr>\r\n"
                    "      <tr></tr>\r\n"
                    "      <tr><td></td><td><b>Triggerdatum:</td><td>-</td></tr>\r\n"
                    "      <tr><td></td><td><b>Triggerzeit:</td><td>-</td></tr>\r\n"
                    "      <tr><td></td><td><b>Gesamtlaufzeit:</td><td>1 Tag 02:03:04</td></tr>\r\n"
                    "    </table>\r\n"
                    "    <br>\r\n"
                    "    <div align=\"left\"><b>Screenshot:</div>\r\n"
                    "    <div align=\"left\"><img src=\"cid:IMAGE_1\"/></div>\r\n"
                    "  </body>\r\n"
                    "</html>\r\n");
}

TEST(NotificationMail, SentWithLoginAndLogged)
{
    // The id source stays set beyond this test, so it has to be put back at the end.
    ZANSetUuidSource(FixedUuid);
    char szDir[MAX_PATH], szJpeg[MAX_PATH];
    GetTempPathA(MAX_PATH, szDir);
    // With 0 as its number argument GetTempFileNameA picks a free name and creates an empty file,
    // which the CreateFileA below overwrites.
    GetTempFileNameA(szDir, "VEL", 0, szJpeg);
    HANDLE h = CreateFileA(szJpeg, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw;
    // Three bytes make exactly one base64 group without padding: FF D8 FF splits into the six-bit
    // values 63, 61, 35 and 63, which is the "/9j/" expected below.
    WriteFile(h, "\xFF\xD8\xFF", 3, &dw, NULL);
    CloseHandle(h);

    // Each Hear takes one client line before the next reply goes out. The message text has many
    // lines, so it is read up to the line with a single dot.
    FakeServer server({Say("220 mx ready\r\n"),
                       Hear(),
                       Say("250-mx\r\n250 AUTH LOGIN\r\n"),
                       Hear(),
                       Say("334 VXNlcm5hbWU6\r\n"),
                       Hear(),
                       Say("334 UGFzc3dvcmQ6\r\n"),
                       Hear(),
                       Say("235 authenticated\r\n"),
                       Hear(),
                       Say("250 ok\r\n"),
                       Hear(),
                       Say("250 ok\r\n"),
                       Hear(),
                       Say("354 go\r\n"),
                       HearUntil("\r\n.\r\n"),
                       Say("250 queued\r\n"),
                       Hear(),
                       Say("221 bye\r\n"),
                       Hangup()});
    ZANMailSettings settings;
    settings.sServer = "127.0.0.1";
    settings.nPort = server.Port();
    // The literal is split because a hexadecimal escape takes in all hex digits that follow:
    // without the break the f and e of "fer" would join the FC.
    settings.sSource = "Pr\xFC"
                       "fer <velk@example.com>";
    settings.sDestination = "service@example.com";
    settings.sSubject = "Ondrafix - Testmail";
    settings.bUseAuthentication = TRUE;
    settings.sUsername = "user";
    settings.sPassword = "pass";
    settings.sXMailer = "Ondrafix Application";
    CZANSMTPConnection connection;
    connection.SetHeloHostname("pc1");
    CString sLog;
    EXPECT_TRUE(SendNotificationMail(settings, BuildTestMailHtml("T"), MakeInlineImagePart(szJpeg, "SplashScreen.jpg"),
                                     sLog, &connection, FixedClock));
    // The log holds the replies to the login, the message text and QUIT, in this order, joined by
    // a dash with two spaces on each side. The replies to the sender and recipient lines do not
    // appear in it.
    EXPECT_EQ(Str(sLog), "235 authenticated  -  250 queued  -  221 bye");
    EXPECT_EQ(Str(sLog).find("pass"), std::string::npos);
    const std::string B = "01234567-89ab-cdef-0123-456789abcdef";
    // The envelope lines carry bare addresses, while the From header keeps the name and encodes
    // the byte FC as =FC. In the quoted-printable page an equals sign becomes =3D, its own code,
    // since it introduces an escape there. The clock's bias of -60 minutes means that UTC is local
    // time minus one hour, hence +0100.
    EXPECT_EQ(server.Received(), "EHLO pc1\r\nAUTH LOGIN\r\ndXNlcg==\r\ncGFzcw==\r\n"
                                 "MAIL FROM:<velk@example.com>\r\nRCPT TO:<service@example.com>\r\nDATA\r\n"
                                 "From: =?iso-8859-1?q?Pr=FCfer?= <velk@example.com>\r\n"
                                 "To: service@example.com\r\n"
                                 "Subject: Ondrafix - Testmail\r\n"
                                 "X-Mailer: Ondrafix Application\r\n"
                                 "MIME-Version: 1.0\r\n"
                                 "Content-Type: multipart/related; boundary=\""
                                     + B
                                     + "\"\r\n"
                                       "Date: Sat, 12 Dec 2026 14:05:09 +0100\r\n"
                                       "\r\n"
                                       "This is a multi-part message in MIME format"
                                       "\r\n--"
                                     + B
                                     + "\r\n"
                                       "Content-Type: text/html; charset=iso-8859-1\r\n"
                                       "Content-Transfer-Encoding: quoted-printable\r\n"
                                       "\r\n"
                                       "<html>\r\n"
                                       "  <head>\r\n"
                                       "    <title>T</title>\r\n"
                                       "    <style type=3D\"text/css\">\r\n"
                                       "      <!--\r\n"
                                       "        td { font-size:10pt;\r\n"
                                       "             font-family:Verdana,Arial;}\r\n"
                                       "      //-->\r\n"
                                       "    </style>\r\n"
                                       "  </head>\r\n"
                                       "  <body>\r\n"
                                       "    <h[1]><font size=3D\"6\"><b>T</b></font></h[1]><br>\r\n"
                                       "    <br>\r\n"
                                       "    <div align=3D\"left\"><img src=3D\"cid:IMAGE_1\"/></div>\r\n"
                                       "  </body>\r\n"
                                       "</html>\r\n"
                                       "\r\n\r\n--"
                                     + B
                                     + "\r\n"
                                       "Content-Type: image/jpeg; name=\"SplashScreen.jpg\"\r\n"
                                       "Content-Transfer-Encoding: base64\r\n"
                                       "Content-Disposition: attachment; filename=\"SplashScreen.jpg\"\r\n"
                                       "Content-ID: <IMAGE_1>\r\n"
                                       "\r\n"
                                       "/9j/"
                                       "\r\n--"
                                     + B
                                     + "--\r\n.\r\n"
                                       "QUIT\r\n");
    ZANSetUuidSource(NULL);
    DeleteFileA(szJpeg);
}

// The refusal comes after the last login line. The caller gets FALSE and a log made of the failed
// step's text and the server's reply.
TEST(NotificationMail, WrongPasswordGivesTheServersErrorInTheLog)
{
    FakeServer server({Say("220 mx\r\n"), Hear(), Say("250 mx\r\n"), Hear(), Say("334 VXNlcm5hbWU6\r\n"), Hear(),
                       Say("334 UGFzc3dvcmQ6\r\n"), Hear(), Say("535 5.7.8 Authentication failed\r\n"), Hear(),
                       Say("221 bye\r\n"), Hangup()});
    ZANMailSettings settings;
    settings.sServer = "127.0.0.1";
    settings.nPort = server.Port();
    settings.sSource = "velk@example.com";
    settings.sDestination = "service@example.com";
    settings.bUseAuthentication = TRUE;
    settings.sUsername = "user";
    settings.sPassword = "Geheim123";
    // Filled beforehand to show that the log text is replaced and not appended to.
    CString sLog("previous");
    EXPECT_FALSE(SendNotificationMail(settings, "<html></html>", CZANSMTPBodyPart(), sLog));
    EXPECT_EQ(Str(sLog), "Unexpected AUTH LOGIN password response, Last Response: 535 5.7.8 Authentication failed");
    EXPECT_EQ(Str(sLog).find("Geheim"), std::string::npos);
    server.Received();
}

// UnusedPort has closed its socket again, so the attempt fails before any SMTP dialogue starts.
TEST(NotificationMail, UnreachableServer)
{
    ZANMailSettings settings;
    settings.sServer = "127.0.0.1";
    settings.nPort = UnusedPort();
    settings.sSource = "a@b";
    settings.sDestination = "c@d";
    CString sLog;
    EXPECT_FALSE(SendNotificationMail(settings, "<html></html>", CZANSMTPBodyPart(), sLog));
}

namespace {

// Travels through the void pointer of the callback: bSucceed tells WriteImage what to do, sPath
// brings back the path it was given.
struct ImageWriter
{
    bool bSucceed;
    std::string sPath; // where the picture was written
};

BOOL WriteImage(LPCTSTR lpszPath, void* pContext)
{
    ImageWriter* pWriter = static_cast<ImageWriter*>(pContext);
    // Noted before the failure branch, so that the test can look for the file in both cases.
    pWriter->sPath = lpszPath;
    if (!pWriter->bSucceed)
        return FALSE;
    HANDLE h = CreateFileA(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw;
    WriteFile(h, "\xFF\xD8\xFF", 3, &dw, NULL);
    CloseHandle(h);
    return TRUE;
}

bool FileExists(const std::string& sPath)
{
    return GetFileAttributesA(sPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

// Goes through a delivered mail, a picture that cannot be written and a server out of reach. In
// all three the temporary file must be gone when SendImageMail returns.
TEST(NotificationMail, ImageMailDeletesItsTemporaryPicture)
{
    ZANMailSettings settings;
    settings.sServer = "127.0.0.1";
    settings.sSource = "a@b";
    settings.sDestination = "c@d";
    {
        FakeServer server({Say("220 mx\r\n"), Hear(), Say("250 ok\r\n"), Hear(), Say("250 ok\r\n"), Hear(),
                           Say("250 ok\r\n"), Hear(), Say("354 go\r\n"), HearUntil("\r\n.\r\n"), Say("250 ok\r\n"),
                           Hear(), Say("221 bye\r\n"), Hangup()});
        settings.nPort = server.Port();
        ImageWriter writer{true, ""};
        CString sLog;
        EXPECT_TRUE(SendImageMail(settings, "<html></html>", "Screenshot.jpg", WriteImage, &writer, sLog));
        EXPECT_NE(writer.sPath.find("VEL"), std::string::npos);
        EXPECT_FALSE(FileExists(writer.sPath));
        const std::string& sReceived = server.Received();
        EXPECT_NE(sReceived.find("Content-Type: image/jpeg; name=\"Screenshot.jpg\"\r\n"), std::string::npos);
        // The blank line ends the header of the part, so this finds the encoded picture at the
        // start of its body; the text is the base64 form of WriteImage's three bytes.
        EXPECT_NE(sReceived.find("\r\n\r\n/9j/\r\n"), std::string::npos);
    }
    {
        // the picture cannot be written: nothing is sent, no file is left
        FakeServer server({HearAll()});
        settings.nPort = server.Port();
        ImageWriter writer{false, ""};
        CString sLog;
        EXPECT_FALSE(SendImageMail(settings, "<html></html>", "SplashScreen.jpg", WriteImage, &writer, sLog));
        // Shows that the callback ran. With an empty path the next check would pass without saying
        // anything about a file.
        EXPECT_FALSE(writer.sPath.empty());
        EXPECT_FALSE(FileExists(writer.sPath));
        // When no client connects, Received returns only after Run has given up waiting for one,
        // which takes up to 5 seconds.
        EXPECT_EQ(server.Received(), "");
    }
    {
        // a server that cannot be reached: the picture is deleted all the same
        settings.nPort = UnusedPort();
        ImageWriter writer{true, ""};
        CString sLog;
        EXPECT_FALSE(SendImageMail(settings, "<html></html>", "Screenshot.jpg", WriteImage, &writer, sLog));
        EXPECT_FALSE(FileExists(writer.sPath));
        EXPECT_FALSE(sLog.IsEmpty());
    }
}
