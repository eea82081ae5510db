// The HTML bodies of the test mail and of the online trigger's notification
// that the project document gives the mail.
#include "TestUtil.h"
#include "model/MessObjekt.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The head both bodies share, with the title and heading.
std::string Kopf(const char* pszTitel)
{
    // The bodies are compared as whole strings, so spaces and the CR LF at each line end count as
    // well. Starting with a std::string lets the following + operators join plain character
    // pointers.
    return std::string("<html>\r\n"
                       "  <head>\r\n"
                       "    <title>")
           + pszTitel
           + "</title>\r\n"
             "    <style type=\"text/css\">\r\n"
             "      <!--\r\n"
             "        td { font-size:10pt;\r\n"
             "             font-family:Verdana,Arial;}\r\n"
             "      //-->\r\n"
             "    </style>\r\n"
             "  </head>\r\n"
             "  <body>\r\n"
             "    <h[1]><font size=\"6\"><b>"
           + pszTitel
           + "</b></font></h[1]><br>\r\n"
             "    <br>\r\n";
}

// File name, segment name and baud rate are fixed in the text and must match what the test sets in
// the document; only the three values that depend on the recording are passed in.
std::string TriggerMail(const char* pszDatum, const char* pszZeit, const char* pszLaufzeit)
{
    return Kopf("Ondrafix - Online Trigger")
           + ("    <table>\r\n"
              "      <tr><td></td><td><b>Projektdatei:</td><td>Anlage 7.velk</td></tr>\r\n"
              "      <tr><td></td><td><b>Bezeichnung:</td><td>Halle \xFC 7</td></tr>\r\n"
              "      <tr><td></td><td><b>Baudrate:</td><td>250 kBit/s</td></tr>\r\n"
              "      <tr></tr>\r\n"
              "      <tr></tr>\r\n"
              "      <tr></tr>\r\n"
              "      <tr><td></td><td><b>Triggerdatum:</td><td>")
           + pszDatum
           + "</td></tr>\r\n"
             "      <tr><td></td><td><b>Triggerzeit:</td><td>"
           + pszZeit
           + "</td></tr>\r\n"
             "      <tr><td></td><td><b>Gesamtlaufzeit:</td><td>"
           + pszLaufzeit
           + "</td></tr>\r\n"
             "    </table>\r\n"
             "    <br>\r\n"
             "    <div align=\"left\"><b>Screenshot:</div>\r\n"
             "    <div align=\"left\"><img src=\"cid:IMAGE_1\"/></div>\r\n"
             "  </body>\r\n"
             "</html>\r\n";
}

} // namespace

TEST(DocMail, TestAndTriggerMailBodiesOfASmallProject)
{
    CVELKDoc doc;
    doc.CreateDocDaten(1);
    CVELKDocDaten* pDaten = doc.GetDocDaten();
    ASSERT_NE(pDaten, nullptr);
    doc.SetTitle("Anlage 7.velk");
    // The umlaut is one byte in the Windows code page and is expected unchanged in the HTML, not
    // as an entity. The space after it also ends the hex escape.
    pDaten->SetSegmentname("Halle \xFC 7");
    // Row 6 of the rate table, which the mail shows as 250 kBit/s.
    pDaten->SetBaudrateIndex(6);

    EXPECT_EQ(std::string(doc.GetTestMailHtml()), Kopf("Ondrafix - Testmail")
                                                      + "    <div align=\"left\"><img src=\"cid:IMAGE_1\"/></div>\r\n"
                                                        "  </body>\r\n"
                                                        "</html>\r\n");

    // A recording without data: no trigger date and time.
    EXPECT_EQ(std::string(doc.GetTriggerMailHtml()), TriggerMail("-", "-", "00:00:00"));

    // 25 slots of 100 ms from 11:59:57.500 on 5 March 2024 (UTC, the test
    // prefixes' time zone): the end is 11:59:57 + 2.5 s, the start's
    // milliseconds not added and the end's not shown.
    CMessObjektOnlinetrigger* pTrigger = AsOnlinetrigger(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4));
    ASSERT_NE(pTrigger, nullptr);
    pTrigger->StartAufzeichnung(_STRUCT_ZEITSTEMPEL{1709639997, 500}, 100, 0, 60, 1600, 14, 28);
    // The parentheses set the whole record to zero, so only the slot count below needs a value.
    // The record is deleted before the mail is built, so the trigger object has to manage without
    // it.
    _STRUCT_M5A_READDATA* pLogger = new _STRUCT_M5A_READDATA();
    pLogger->wAnzahl = 25;
    pTrigger->AddLoggerDaten(*pLogger);
    delete pLogger;
    const char* pszLang = getenv("VELK_LANG");
    const bool bDe = pszLang != NULL && strcmp(pszLang, "de") == 0;
    // 25 slots of 100 ms are 2.5 s. Added to 11:59:57 this gives 11:59:59.5, shown as 11:59:59,
    // and a running time cut to 00:00:02. VELK_LANG changes only the date format here; the time
    // reads the same in both languages.
    EXPECT_EQ(std::string(doc.GetTriggerMailHtml()),
              TriggerMail(bDe ? "05.03.2024" : "3/5/2024", "11:59:59", "00:00:02"));
}
