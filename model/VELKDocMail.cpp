// The HTML bodies of the program's two notification mails.
#include "model/VELKDoc.h"

#include "base/StringEx.h"
#include "mail/NotificationMail.h"
#include "model/MessObjekt.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"

namespace {

// Collects the texts for the mails and hands them to the builders in the mail module. The trigger
// mail is built in every case: without project data or a trigger object, the designation and baud
// rate stay empty and the end and run time are formatted from zero values.
const UINT IDS_MAIL_TITEL_TRIGGER = 850;
const UINT IDS_MAIL_TITEL_TEST = 851;

} // namespace

CString CVELKDoc::GetTestMailHtml() const
{
    return BuildTestMailHtml(CStringEx(IDS_MAIL_TITEL_TEST));
}

CString CVELKDoc::GetTriggerMailHtml() const
{
    // Project file, designation, baud rate, then the recording's end and run time.
    static const UINT s_anLabels[6] = {252, 714, 715, 779, 778, 780};
    CString astrLabels[6], astrValues[6];
    for (int i = 0; i < 6; i++)
        astrLabels[i] = CStringEx(s_anLabels[i]);
    astrValues[0] = GetTitle();
    const _STRUCT_ZEITSTEMPEL leer = {};
    _STRUCT_ZEITSTEMPEL ende = leer;
    ULONGLONG ullLaufzeit = 0;
    if (CVELKDocDaten* pDaten = GetDocDaten()) {
        astrValues[1] = pDaten->GetSegmentname();
        astrValues[2] = pDaten->GetBaudrateText(-1, FALSE);
        CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
        if (CMessObjektOnlinetrigger* pTrigger =
                pListe != NULL ? AsOnlinetrigger(pListe->GetOnlineTriggerMessObjekt(4)) : NULL) {
            ende = pTrigger->GetEndzeit();
            ullLaufzeit = pTrigger->GetGesamtlaufzeit();
        }
    }
    astrValues[3] = FormatDatum(ende);
    astrValues[4] = FormatUhrzeit(ende, FALSE);
    astrValues[5] = FormatDauer(ullLaufzeit, FALSE);
    LPCTSTR apszLabels[6], apszValues[6];
    // The pointers lead into the CString buffers, so they are taken only after the last
    // assignment, which could move a buffer. The string arrays must live until the mail is built.
    for (int i = 0; i < 6; i++) {
        apszLabels[i] = astrLabels[i];
        apszValues[i] = astrValues[i];
    }
    return BuildTriggerMailHtml(CStringEx(IDS_MAIL_TITEL_TRIGGER), apszLabels, apszValues);
}
