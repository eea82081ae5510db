// Sends mails to a real SMTP server on 127.0.0.1 when the test run provides
// one (real_smtp_server.py starts it and checks what it received).
#include "mail/NotificationMail.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Byte i is (i * nMul + nAdd) modulo 256: 7 and 3 give 3, 10, 17 and, at i = 37, 262 - 256 = 6.
// With an odd nMul, as in both calls, each of the 256 byte values comes up before the pattern
// repeats, so zero bytes and line-break bytes are among them.
std::string PatternBytes(int nCount, int nMul, int nAdd)
{
    std::string s;
    for (int i = 0; i < nCount; i++)
        s += static_cast<char>((i * nMul + nAdd) & 0xFF);
    return s;
}

// GetTempPathA ends its result with a backslash, so the name can follow directly. A file left by
// an earlier run is overwritten.
std::string WriteTemp(const char* pszName, const std::string& sContent)
{
    char szDir[MAX_PATH];
    GetTempPathA(MAX_PATH, szDir);
    std::string sPath = std::string(szDir) + pszName;
    HANDLE h = CreateFileA(sPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw = 0;
    WriteFile(h, sContent.data(), (DWORD)sContent.size(), &dw, NULL);
    CloseHandle(h);
    return sPath;
}

// Holds what a transfer could damage: bytes above 127, an equals sign, spaces at a line end, lines
// that start with a dot or consist of one, and a line longer than 76 characters. The literal is
// broken after \xDF because the e would count as a further hex digit.
const char kHtml[] = "<html><body>\r\n"
                     "<p>Gr\xFC\xDF"
                     "e aus der Messhalle = 100 %</p>   \r\n"
                     ".a line that starts with a dot\r\n"
                     ".\r\n"
                     "<p>a long line of text that goes on and on well beyond the seventy-six characters of a "
                     "quoted-printable line</p>\r\n"
                     "<img src=\"cid:IMAGE_1\"/>\r\n"
                     "</body></html>\r\n";

} // namespace

TEST(RealSmtpServer, DeliversMailsWithEachLogin)
{
    char szPort[16] = "";
    // GTEST_SKIP leaves the test function here, before the temporary files are written.
    if (GetEnvironmentVariableA("VELK_SMTP_PORT", szPort, sizeof(szPort)) == 0)
        GTEST_SKIP() << "no SMTP server given (VELK_SMTP_PORT)";
    const int nPort = atoi(szPort);

    // JPEG-like picture: FF D8 FF E0, a pattern, FF D9
    std::string sJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + PatternBytes(3000, 7, 3) + std::string("\xFF\xD9", 2);
    std::string sJpegPath = WriteTemp("velk_mail_test.jpg", sJpeg);
    std::string sFilePath = WriteTemp("velk_mail_test.bin", PatternBytes(1000, 13, 5));

    struct Case
    {
        int nMethod;
        const char* pszSubject;
    } cases[] = {
        {CZANSMTPConnection::AUTH_LOGIN, "LOGIN: Gr\xFC\xDF"
                                         "e"},
        {CZANSMTPConnection::AUTH_PLAIN, "PLAIN: Gr\xFC\xDF"
                                         "e"},
        {CZANSMTPConnection::AUTH_CRAM_MD5, "CRAM-MD5: Gr\xFC\xDF"
                                            "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszSubject);
        CZANSMTPMessage message;
        ZANMailSettings settings;
        settings.sSource = "Pr\xFC"
                           "fstand <velk@example.com>";
        settings.sDestination = "Service Team <service@example.com>";
        settings.sSubject = c.pszSubject;
        settings.sXMailer = "Ondrafix Application";
        BuildNotificationMessage(message, settings, kHtml, MakeInlineImagePart(sJpegPath.c_str(), "Screenshot.jpg"));
        CZANSMTPBodyPart attachment;
        attachment.SetFilename(sFilePath.c_str());
        message.AddBodyPart(attachment);

        CZANSMTPConnection connection;
        connection.SetTimeout(20000);
        // The exception arrives as a pointer that the handler has to release with Delete.
        // ADD_FAILURE does not leave the test, so the other methods still run and the temporary
        // files are still deleted.
        try {
            connection.Connect("127.0.0.1", c.nMethod, "velk-user", "s3cret pass", nPort);
            connection.SendMail(message);
            connection.Disconnect();
        } catch (CZANSMTPException* e) {
            ADD_FAILURE() << e->GetErrorText().GetString();
            e->Delete();
        }
    }

    // a wrong password is refused with the server's reply
    for (int nMethod : {1, 2, 3}) {
        CZANSMTPConnection connection;
        connection.SetTimeout(20000);
        try {
            connection.Connect("127.0.0.1", nMethod, "velk-user", "wrong", nPort);
            ADD_FAILURE() << "login accepted";
        } catch (CZANSMTPException* e) {
            // Only the code is compared; the wording after it is the server's own.
            EXPECT_EQ(e->m_sLastResponse.Left(3), CString("535"));
            e->Delete();
        }
    }
    DeleteFileA(sJpegPath.c_str());
    DeleteFileA(sFilePath.c_str());
}
