// The mail settings the application takes from its options record: the
// message built from them names the program as its mailer.
#include <winsock2.h>
#include <afxwin.h>
#include "app/shell/VELKApp.h"
#include "mail/NotificationMail.h"

#include <gtest/gtest.h>

// Checks the values in two steps, first in the settings, then in the header text built from them,
// so a failure shows where one was lost.
TEST(AppMail, MessageFromTheOptionsCarriesTheProgramsMailerAndAddresses)
{
    _STRUCT_OPTIONS o = {};
    o.strSMTPServerHostname = "mail.example.com";
    o.nUseAuthentication = 1;
    o.strUsername = "pruefer";
    o.strPassword = "geheim";
    o.strAddressSource = "Ondrafix <ondrafix@example.com>";
    o.strAddressDestination = "service@example.com";
    o.strSubject = "Online Trigger";
    const ZANMailSettings settings = CVELKApp::MailSettings(o);
    EXPECT_EQ(settings.sServer, "mail.example.com");
    // The test sets no port, so 25 is what comes out by default.
    EXPECT_EQ(settings.nPort, 25);
    EXPECT_TRUE(settings.bUseAuthentication);
    EXPECT_EQ(settings.sUsername, "pruefer");
    EXPECT_EQ(settings.sPassword, "geheim");

    CZANSMTPMessage message;
    BuildNotificationMessage(message, settings, "<html></html>\r\n", CZANSMTPBodyPart());
    const CString strHeader = message.GetHeaderText();
    // The line breaks on both sides pin the whole header line, so a longer mailer name fails too.
    EXPECT_NE(strHeader.Find("\r\nX-Mailer: Ondrafix Application\r\n"), -1) << (LPCSTR)strHeader;
    EXPECT_NE(strHeader.Find("\r\nSubject: Online Trigger\r\n"), -1) << (LPCSTR)strHeader;
    // Sought without line breaks, so the address may stand in angle brackets or beside other text.
    EXPECT_NE(strHeader.Find("service@example.com"), -1) << (LPCSTR)strHeader;
}
