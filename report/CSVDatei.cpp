/*
 * Writes a project document's results as rows of text, one section after another. Write stores the
 * document, the measurement ID and the CSV settings in members, and the section writers read them
 * from there, so those methods work only while Write runs. SchreibeAbschnitte fixes the order of
 * the sections and asks IsAbschnitt about each optional one. All text ends up in WriteString, and
 * a file exception from there unwinds to SchreibeAbschnitte, which turns it into FALSE. Write then
 * deletes the temporary file instead of moving it over the target.
 */
#include "report/CSVDatei.h"

#include <afxwin.h>
#include "base/StringEx.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "report/Pruefprotokoll.h"
#include "report/ReportResource.h"
#include "service/VerdrahtungstestDaten.h"
#include "service/VerdrahtungstestSheet.h"

#include <cstdarg>

namespace {

const char BANNER[] = "***************************************************************\r\n";
// sizeof counts the terminating zero too, hence the + 1; WriteString goes by the string length and
// leaves that zero out of the file.
static_assert(sizeof(BANNER) == 63 + 2 + 1, "63 stars and CR LF");

// Signal name of a line of the connector; "-" for a line number out of range
// (a damaged record).
CString Signal(int nStecker, DWORD dwLeitung)
{
    // The number is unsigned, so this one comparison covers every value outside the pin table.
    // nStecker is not checked here: CSVVerdrahtungstestErgebnis brings it into range first.
    if (dwLeitung >= LEITUNG_ANZAHL)
        return CString("-");
    return g_aStecker[nStecker].aPins[dwLeitung].strSignal;
}

// The caller decides what counts as no value, because the markers differ: 255 for the bus load
// bytes, 0xFFFF for the error frame counters.
CString ZahlOderStrich(UINT n, BOOL bKeinWert)
{
    CString str("-");
    if (!bKeinWert)
        str.Format("%u", n);
    return str;
}

} // namespace

// The text for a passed test is returned whole, while a fault text is built from the record and
// then cut at its first line break.
CString CSVVerdrahtungstestErgebnis(const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten, int nStecker)
{
    if (!daten.bFehler)
        return CStringEx(IDS_VT_BESTANDEN);
    // An unknown connector falls back to the first one, which keeps the index into g_aStecker
    // valid in Signal.
    if (nStecker < 0 || nStecker >= STECKER_ANZAHL)
        nStecker = 0;

    CString str;
    // A fault class without a case of its own leaves the text empty, and the result is then an
    // empty string.
    switch (daten.adw3[VT_FEHLERKLASSE]) {
        case BEWERTUNG_KURZSCHLUSS:
            str.Format(CStringEx(IDS_VT_KURZSCHLUSS), (LPCTSTR)Signal(nStecker, daten.adw7[VT_FEHLERLEITUNG_A]),
                       (LPCTSTR)Signal(nStecker, daten.adw7[VT_FEHLERLEITUNG_B]));
            break;
        case BEWERTUNG_LEITUNGSBRUCH: {
            CString strLeitungen;
            // Each slot holds a line number or VT_KEIN_WERT, and the latter is skipped. Every name
            // is added with a trailing comma and blank, so the names A and B give "A, B, ".
            for (int i = 0; i < LEITUNG_ANZAHL; i++) {
                const DWORD dw = daten.adw7[VT_LEITUNGSBRUCH + i];
                if (dw != VT_KEIN_WERT)
                    strLeitungen += Signal(nStecker, dw) + ", ";
            }
            // Removes the last separator: "A, B, " has 6 characters, and Left(4) leaves "A, B".
            // The test keeps the count from going negative when no slot was filled.
            if (!strLeitungen.IsEmpty())
                strLeitungen = strLeitungen.Left(strLeitungen.GetLength() - 2);
            str = CStringEx(IDS_VT_LEITUNGSBRUCH_ANFANG) + strLeitungen + CStringEx(IDS_VT_LEITUNGSBRUCH_ENDE);
            break;
        }
        default: break;
    }
    // Only the first line (a text without line break gives nothing).
    const int nUmbruch = str.FindOneOf("\r\n");
    // A break at index 7 keeps the 7 characters before it. A text that starts with a break gives
    // an empty string.
    return nUmbruch >= 0 ? str.Left(nUmbruch) : CString();
}

/////////////////////////////////////////////////////////////////////////////
// CCSVDatei

CCSVDatei::CCSVDatei() : m_pDoc(NULL), m_nMessungID(0)
{
    // With all switches zero, IsAbschnitt answers FALSE for every section until Write has loaded
    // the document's settings.
    memset(&m_Einstellungen, 0, sizeof(m_Einstellungen));
}

CCSVDatei::~CCSVDatei()
{
    // SchreibeAbschnitte closes or aborts the file itself on its normal ways out, so this covers a
    // file still open for another reason. Abort is used because, unlike Close, it does not throw,
    // which a destructor must not do.
    if (m_Datei.m_hFile != CFile::hFileNull)
        m_Datei.Abort();
}

BOOL CCSVDatei::Write(CString strDatei, CVELKDoc* pDoc, int nMessungID)
{
    // These checks come before any file is created, so a refused call leaves the disk untouched.
    if (pDoc == NULL || pDoc->GetDocDaten() == NULL || strDatei.IsEmpty())
        return FALSE;
    m_pDoc = pDoc;
    m_nMessungID = nMessungID;

    // A temporary file in the target's folder, so that the finished file
    // can take the target's place in one step.
    char szVoll[MAX_PATH];
    LPSTR pszName = NULL;
    // On success the function returns the length without the terminator; with a buffer too small
    // it returns the size needed. So n < sizeof(szVoll) means that the path fitted. pszName points
    // into szVoll at the file name and stays NULL if the path ends in a backslash and names only a
    // folder.
    const DWORD n = ::GetFullPathNameA(strDatei, sizeof(szVoll), szVoll, &pszName);
    char szTemp[MAX_PATH] = {};
    BOOL bOK = FALSE;
    if (n > 0 && n < sizeof(szVoll) && pszName != NULL) {
        // The folder is everything before the file name: for "C:\Out\a.csv" the difference is 7,
        // which gives "C:\Out\". Staying in the same folder also keeps both names on one volume,
        // so the later move is a rename and not a copy.
        const CString strOrdner(szVoll, static_cast<int>(pszName - szVoll));
        // With 0 as the number, Windows picks a free name and creates the empty file at once. From
        // here on a file exists that must be moved or deleted, even if Open fails.
        if (::GetTempFileNameA(strOrdner, "csv", 0, szTemp) != 0) {
            if (m_Datei.Open(szTemp,
                             CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary)) {
                m_Einstellungen = pDoc->GetDocDaten()->GetCSVExportEinstellungen();
                // The settings must be loaded before this call, because IsAbschnitt reads them
                // from the member.
                bOK = SchreibeAbschnitte();
            }
            // The file is already closed here, since SchreibeAbschnitte returns TRUE only after
            // Close. That order matters: the file is opened with exclusive sharing and could not
            // be renamed while open.
            if (bOK)
                bOK = ::MoveFileExA(szTemp, szVoll, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            // A failed open, a failed write and a failed move all come through here, so none of
            // them leaves the temporary file behind.
            if (!bOK)
                ::DeleteFileA(szTemp);
        }
    }
    m_pDoc = NULL;
    return bOK;
}

// The order of the calls is the order of the sections in the file. WriteMessung has no switch and
// runs for every export.
BOOL CCSVDatei::SchreibeAbschnitte()
{
    try {
        if (IsAbschnitt(CSV_PROJEKTDATEI))
            WriteProjektdatei();
        WriteMessung();
        if (IsAbschnitt(CSV_KUNDE))
            WriteKunde();
        if (IsAbschnitt(CSV_PRUEFER))
            WritePruefer();
        if (IsAbschnitt(CSV_SEGMENT))
            WriteSegment();
        if (IsAbschnitt(CSV_ONLINEUEBERWACHUNG))
            WriteOnlineueberwachung();
        if (IsAbschnitt(CSV_BEWERTUNG))
            WriteBewertung();
        if (IsAbschnitt(CSV_VERDRAHTUNGSTEST))
            WriteVerdrahtungstest();
        if (IsAbschnitt(CSV_TEILNEHMERLISTE))
            WriteTeilnehmerliste();
        if (IsAbschnitt(CSV_MESSUNGENLISTE))
            WriteMessungenliste();
        if (IsAbschnitt(CSV_QUALITAETSWERT))
            WriteQualitaetswert();
        if (IsAbschnitt(CSV_STOERABSTAND))
            WriteStoerabstand();
        if (IsAbschnitt(CSV_ONLINETRIGGER))
            WriteOnlinetrigger();
        // Close belongs inside the try block because it can throw as well; an error at this point
        // must count as a failed export.
        m_Datei.Close();
        return TRUE;
    } catch (CException* e) {
        // A write or close error: the caller reports the failure.
        e->Delete();
        // Closes the handle without throwing again, so that Write can delete the file afterwards.
        m_Datei.Abort();
        return FALSE;
    }
}

// Sections from CSV_BEWERTUNG on need two flags, the switch and the availability flag, which is
// stored from index 0. CSV_STOERABSTAND, for example, is 10 and reads adwSchalter[10] and
// adwUebernehmen[10 - 5 = 5]. The sections below need the switch alone.
BOOL CCSVDatei::IsAbschnitt(int nSchalter) const
{
    if (!m_Einstellungen.adwSchalter[nSchalter])
        return FALSE;
    if (nSchalter < CSV_ERSTER_MIT_VERFUEGBARKEIT)
        return TRUE;
    return m_Einstellungen.adwUebernehmen[nSchalter - CSV_ERSTER_MIT_VERFUEGBARKEIT] != 0;
}

BOOL CCSVDatei::WriteString(const char* psz)
{
    // An error shows up only as an exception; whenever the call returns, the result is TRUE.
    m_Datei.Write(psz, static_cast<UINT>(lstrlenA(psz)));
    return TRUE;
}

// The arguments are variadic, so a CString must be cast to LPCTSTR by the caller. The finished
// text goes to WriteString, which does not interpret it again, so percent signs in inserted values
// do no harm.
void CCSVDatei::WriteFormat(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString str;
    str.FormatV(pszFormat, args);
    // Ends the argument list before the write, which may leave the method by an exception.
    va_end(args);
    WriteString(str);
}

void CCSVDatei::WriteTitel(UINT nTitel)
{
    WriteString(BANNER);
    WriteFormat("%s:\r\n", (LPCTSTR)CStringEx(nTitel));
    WriteString(BANNER);
    WriteString("\r\n");
}

void CCSVDatei::WriteZeile(UINT nLabel, const CString& strWert)
{
    WriteFormat("%s:;%s\r\n", (LPCTSTR)CStringEx(nLabel), (LPCTSTR)strWert);
}

void CCSVDatei::WriteEnde()
{
    WriteString("\r\n\r\n");
}

/////////////////////////////////////////////////////////////////////////////
// Sections

void CCSVDatei::WriteProjektdatei()
{
    WriteFormat("%s;%s\r\n\r\n\r\n", (LPCTSTR)CStringEx(IDS_CSV_PROJEKTDATEI), (LPCTSTR)m_pDoc->GetPathName());
}

void CCSVDatei::WriteMessung()
{
    // A measurement the list does not hold is written without location and time.
    _STRUCT_MESSUNG_INTERN messung;
    messung.Zeit = _STRUCT_ZEITSTEMPEL{};
    if (!m_pDoc->GetDocDaten()->GetMessungenListe()->GetMessungByID(static_cast<DWORD>(m_nMessungID), messung)) {
        messung.strMessort.Empty();
        // All zero is the time stamp's form for no time, and the date and time rows below are
        // formatted from it.
        messung.Zeit = _STRUCT_ZEITSTEMPEL{};
    }
    WriteZeile(IDS_CSV_MESSORT, messung.strMessort);
    WriteZeile(IDS_CSV_MESSDATUM, FormatDatum(messung.Zeit));
    WriteFormat("%s:;%s\r\n\r\n\r\n", (LPCTSTR)CStringEx(IDS_CSV_MESSZEIT),
                (LPCTSTR)FormatUhrzeit(messung.Zeit, FALSE));
}

void CCSVDatei::WriteKunde()
{
    const _STRUCT_KUNDENDATEN kunde = m_pDoc->GetDocDaten()->GetKundendaten();
    WriteTitel(IDS_CSV_KUNDE);
    // An empty field still produces its row, so the block has four lines for every customer. The
    // pointers refer to the local copy, which outlives the loop.
    for (const CString* p : {&kunde.strFirma, &kunde.strStrasse, &kunde.strOrt, &kunde.strLand})
        WriteFormat("%s\r\n", (LPCTSTR)*p);
    WriteEnde();
}

void CCSVDatei::WritePruefer()
{
    WriteTitel(IDS_CSV_PRUEFER);
    // The strings are keys for KontaktText, and their order here is the order of the rows.
    for (LPCTSTR psz : {"Contact_Name", "Contact_Company", "Contact_Street", "Contact_Town", "Contact_Country"})
        WriteFormat("%s\r\n", (LPCTSTR)KontaktText(psz));
    WriteFormat("%s: %s\r\n", (LPCTSTR)CStringEx(IDS_CSV_TELEFON), (LPCTSTR)KontaktText("Contact_Phone"));
    WriteFormat("%s: %s\r\n", (LPCTSTR)CStringEx(IDS_CSV_EMAIL), (LPCTSTR)KontaktText("Contact_EMail"));
    WriteFormat("%s: %s\r\n", (LPCTSTR)CStringEx(IDS_CSV_DATUM),
                (LPCTSTR)m_pDoc->GetDocDaten()->GetMessungenListe()->GetDatumText());
    WriteEnde();
}

void CCSVDatei::WriteSegment()
{
    const CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    WriteTitel(IDS_CSV_SEGMENT);
    WriteZeile(IDS_CSV_CANTYP, pDaten->GetCanTypName());
    WriteZeile(IDS_CSV_BEZEICHNUNG, pDaten->GetBezeichnung());
    // The integer division drops the remainder: 500000 is written as 500, and 83333 as 83.
    WriteFormat("%s:;%u\r\n", (LPCTSTR)CStringEx(IDS_CSV_BAUDRATE),
                static_cast<UINT>(pDaten->GetBaudrate(pDaten->GetBaudrateIndex())) / 1000u);
    WriteEnde();
}

void CCSVDatei::WriteOnlineueberwachung()
{
    const CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    const BYTE* pbLast = pDaten->GetBusauslastungWerte();
    const _STRUCT_ERRORFRAME_WERTE ef = pDaten->GetErrorFrameWerte();
    WriteTitel(IDS_CSV_ONLINEUEBERWACHUNG);

    // A maximum counts only while its current value exists.
    WriteFormat("%s:", (LPCTSTR)CStringEx(IDS_CSV_BUSAUSLASTUNG));
    // The leading semicolon leaves the first column to the group's name. The bus load name above
    // is written without a line break, so the minimum follows in the same row.
    const CString strZeile(";%s:;%s\r\n");
    WriteFormat(strZeile, (LPCTSTR)CStringEx(IDS_CSV_MINIMAL_PROZENT),
                (LPCTSTR)ZahlOderStrich(pbLast[0], pbLast[0] == 255));
    WriteFormat(strZeile, (LPCTSTR)CStringEx(IDS_CSV_AKTUELL_PROZENT),
                (LPCTSTR)ZahlOderStrich(pbLast[1], pbLast[1] == 255));
    // The three bytes are minimum, current and maximum. With 10, 255 and 80 the rows show 10, "-"
    // and "-".
    WriteFormat(strZeile, (LPCTSTR)CStringEx(IDS_CSV_MAXIMAL_PROZENT),
                (LPCTSTR)ZahlOderStrich(pbLast[2], pbLast[1] == 255));

    const UINT anTitel[2] = {IDS_CSV_AKTIV_ERRORFRAMES, IDS_CSV_PASSIV_ERRORFRAMES};
    const double adSumme[2] = {ef.dSummeA, ef.dSummeB};
    // Pass 0 writes the active error frames, pass 1 the passive ones.
    for (int i = 0; i < 2; i++) {
        WriteString("\r\n");
        CString strSumme("-");
        // -1.0 marks a missing total. The total is a double, and "%.0f" prints it without
        // decimals.
        if (adSumme[i] != -1.0)
            strSumme.Format("%.0f", adSumme[i]);
        WriteFormat("%s;%s:;%s\r\n", (LPCTSTR)CStringEx(anTitel[i]), (LPCTSTR)CStringEx(IDS_CSV_ABSOLUT),
                    (LPCTSTR)strSumme);
        // The counters lie in pairs, active before passive: minimum at 0 and 1, current at 2 and
        // 3, maximum at 4 and 5. Pass 1 therefore reads 1, 3 and 5.
        const WORD wMin = ef.awZaehler[0 + i], wAktuell = ef.awZaehler[2 + i], wMax = ef.awZaehler[4 + i];
        WriteFormat(strZeile, (LPCTSTR)CStringEx(IDS_CSV_MINIMAL_PROSEKUNDE),
                    (LPCTSTR)ZahlOderStrich(wMin, wMin == 0xFFFF));
        WriteFormat(strZeile, (LPCTSTR)CStringEx(IDS_CSV_AKTUELL_PROSEKUNDE),
                    (LPCTSTR)ZahlOderStrich(wAktuell, wAktuell == 0xFFFF));
        WriteFormat(strZeile, (LPCTSTR)CStringEx(IDS_CSV_MAXIMAL_PROSEKUNDE),
                    (LPCTSTR)ZahlOderStrich(wMax, wAktuell == 0xFFFF));
    }
    WriteEnde();
}

void CCSVDatei::WriteBewertung()
{
    const CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    WriteTitel(IDS_CSV_AUTOMATISCHE_BEWERTUNG);
    // The blank flag with width 3 pads the number on the left: 65 becomes " 65" and 100 becomes "
    // 100".
    WriteFormat("%s:;% 3d\r\n", (LPCTSTR)CStringEx(IDS_CSV_KRIT_QUALITAET), pDaten->GetKritQualitaetswert());
    WriteZeile(IDS_CSV_KRIT_STOERABSTAND, FormatSpannung(pDaten->GetKritStoerspannungsabstand(), FALSE));
    WriteFormat("%s:;%d\r\n", (LPCTSTR)CStringEx(IDS_CSV_KRIT_FLANKE_STEIGEND), pDaten->GetKritFlankeSteigend());
    WriteFormat("%s:;%d\r\n", (LPCTSTR)CStringEx(IDS_CSV_KRIT_FLANKE_FALLEND), pDaten->GetKritFlankeFallend());
    WriteEnde();
}

void CCSVDatei::WriteVerdrahtungstest()
{
    const _STRUCT_VERDRAHTUNGSTEST_DATEN daten = m_pDoc->GetDocDaten()->GetVerdrahtungstestDaten();
    WriteTitel(IDS_CSV_VERDRAHTUNGSTEST);
    WriteZeile(IDS_CSV_ERGEBNIS, CSVVerdrahtungstestErgebnis(daten, VerdrahtungstestGewaehlterStecker()));
    // The measured values are written only for a passed test; a record with a fault ends after its
    // result row.
    if (!daten.bFehler) {
        WriteString("\r\n");
        WriteZeile(IDS_CSV_TERMINIERUNG_ANFANG, FormatWiderstand(daten.adw5[VT_TERMINIERUNG_ANFANG], FALSE));
        WriteZeile(IDS_CSV_TERMINIERUNG_ENDE, FormatWiderstand(daten.adw5[VT_TERMINIERUNG_ENDE], FALSE));
        WriteZeile(IDS_CSV_LEITUNGSLAENGE, FormatLeitungslaenge(daten.d, FALSE));
        WriteZeile(IDS_CSV_SCHLEIFE_CAN, FormatWiderstand(daten.adw5[VT_SCHLEIFE_CAN], FALSE));
        // The supply loop counts only if the record says it was measured. Otherwise VT_KEIN_WERT
        // is passed on in place of the stored number.
        WriteZeile(IDS_CSV_SCHLEIFE_VERSORGUNG,
                   FormatWiderstand(
                       daten.adw3[VT_VERSORGUNG_GEMESSEN] ? daten.adw5[VT_SCHLEIFE_VERSORGUNG] : VT_KEIN_WERT, FALSE));
    }
    WriteEnde();
}

void CCSVDatei::WriteTeilnehmerliste()
{
    const CTeilnehmerListe* pListe = m_pDoc->GetDocDaten()->GetTeilnehmerListe();
    WriteTitel(IDS_CSV_TEILNEHMERLISTE);
    // These three headings must match the three fields written for each node below.
    WriteFormat("%s;%s;%s\r\n", (LPCTSTR)CStringEx(IDS_CSV_BEZEICHNUNG), (LPCTSTR)CStringEx(IDS_CSV_IDTYP),
                (LPCTSTR)CStringEx(IDS_CSV_IDENTNUMMER));
    for (INT_PTR i = 0; i < pListe->GetSize(); i++) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        WriteFormat("%s;", (LPCTSTR)p->GetDisplayName());
        WriteFormat("%s;", (LPCTSTR)p->GetIDTypText());
        WriteFormat("%s\r\n", (LPCTSTR)p->GetIDText());
    }
    WriteEnde();
}

void CCSVDatei::WriteMessungenliste()
{
    const CMessungenListe* pListe = m_pDoc->GetDocDaten()->GetMessungenListe();
    WriteTitel(IDS_CSV_MESSUNGENLISTE);
    WriteFormat("#;%s;%s;%s;%s\r\n", (LPCTSTR)CStringEx(IDS_CSV_MESSTYP), (LPCTSTR)CStringEx(IDS_CSV_MESSORT),
                (LPCTSTR)CStringEx(IDS_CSV_MESSDATUM), (LPCTSTR)CStringEx(IDS_CSV_MESSZEIT));
    for (int i = 0; i < pListe->GetCount(); i++) {
        _STRUCT_MESSUNG_INTERN messung;
        // The row number is the list index, so an entry that cannot be read leaves a gap: without
        // entry 1 the rows run 0, 2, 3.
        if (!pListe->GetMessungAt(i, messung))
            continue;
        // The standard measurement has no case below and keeps the "-", as does any unknown kind.
        CString strTyp("-");
        switch (messung.nArt) {
            case MESSART_QUALITAETSFAKTOR: strTyp = CStringEx(IDS_CSV_QUALITAETSWERT); break;
            case MESSART_STOERABSTAND: strTyp = CStringEx(IDS_CSV_STOERABSTAND); break;
            case MESSART_ONLINETRIGGER: strTyp = CStringEx(IDS_CSV_ONLINETRIGGER_TYP); break;
            default: break;
        }
        const CString strZeit = FormatDatumUhrzeit(messung.Zeit, FALSE);
        WriteFormat("%d;", i);
        WriteFormat("%s;", (LPCTSTR)strTyp);
        WriteFormat("%s;", (LPCTSTR)messung.strMessort);
        // Date and time are cut from one text by position, its first and last ten characters, so
        // both columns depend on the layout that FormatDatumUhrzeit delivers.
        WriteFormat("%s;", (LPCTSTR)strZeit.Left(10));
        WriteFormat("%s\r\n", (LPCTSTR)strZeit.Right(10));
    }
    WriteEnde();
}

void CCSVDatei::WriteQualitaetswert()
{
    const CTeilnehmerListe* pListe = m_pDoc->GetDocDaten()->GetTeilnehmerListe();
    WriteTitel(IDS_CSV_QUALITAETSWERT);
    // The two heading rows cover five columns: node, minimum, current, maximum and rating. The
    // current value sits under the heading of the group, between minimum and maximum.
    WriteFormat("%s;;%s;;%s\r\n", (LPCTSTR)CStringEx(IDS_CSV_TEILNEHMER),
                (LPCTSTR)CStringEx(IDS_CSV_QUALITAETSWERT_PROZENT), (LPCTSTR)CStringEx(IDS_CSV_BEWERTUNG));
    WriteFormat(";%s;;%s\r\n", (LPCTSTR)CStringEx(IDS_CSV_MIN), (LPCTSTR)CStringEx(IDS_CSV_MAX));
    for (INT_PTR i = 0; i < pListe->GetSize(); i++) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        // A node without an object of the measurement gets empty fields.
        const CMessObjektQualitaetsfaktor* pObjekt =
            AsQualitaetsfaktor(p->GetMessObjektByID(static_cast<DWORD>(m_nMessungID)));
        WriteFormat("%s;", (LPCTSTR)p->GetDisplayName());
        // The temporary CString lives until the whole call has ended, so the pointer taken from it
        // stays valid while WriteFormat uses it.
        WriteFormat("%s;", pObjekt != NULL ? (LPCTSTR)pObjekt->GetMinText(FALSE) : "");
        WriteFormat("%s;", pObjekt != NULL ? (LPCTSTR)pObjekt->GetAktuellText(FALSE) : "");
        WriteFormat("%s;", pObjekt != NULL ? (LPCTSTR)pObjekt->GetMaxText(FALSE) : "");
        WriteFormat("%s\r\n", pObjekt != NULL ? (LPCTSTR)pObjekt->GetBewertungText() : "");
    }
    WriteEnde();
}

void CCSVDatei::WriteStoerabstand()
{
    const CTeilnehmerListe* pListe = m_pDoc->GetDocDaten()->GetTeilnehmerListe();
    WriteTitel(IDS_CSV_STOERABSTAND_FLANKEN);
    // Eight columns: the node, three quality values, the noise margin, two edges and the rating.
    // The empty fields in both heading rows keep the titles above their values.
    WriteFormat("%s;;%s;;%s;%s;;%s\r\n", (LPCTSTR)CStringEx(IDS_CSV_TEILNEHMER),
                (LPCTSTR)CStringEx(IDS_CSV_QUALITAETSWERT_PROZENT), (LPCTSTR)CStringEx(IDS_CSV_STOERABSTAND_VOLT),
                (LPCTSTR)CStringEx(IDS_CSV_FLANKEN), (LPCTSTR)CStringEx(IDS_CSV_BEWERTUNG));
    WriteFormat(";%s;;%s;;%s;%s\r\n", (LPCTSTR)CStringEx(IDS_CSV_MIN), (LPCTSTR)CStringEx(IDS_CSV_MAX),
                (LPCTSTR)CStringEx(IDS_CSV_FLANKE_STEIGEND), (LPCTSTR)CStringEx(IDS_CSV_FLANKE_FALLEND));
    for (INT_PTR i = 0; i < pListe->GetSize(); i++) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        // The object's own quality values (of the standard measurement its
        // signal/noise part); a node without an object gets empty fields.
        const CMessObjektStoerabstand* pObjekt = AsStoerabstand(p->GetMessObjektByID(static_cast<DWORD>(m_nMessungID)));
        // The seven strings start empty, so a node without an object still writes the same number
        // of separators.
        CString astr[7];
        if (pObjekt != NULL) {
            astr[0] = FormatProzent(pObjekt->GetQualitaetswert(CMessObjektStoerabstand::MIN), FALSE);
            astr[1] = FormatProzent(pObjekt->GetQualitaetswert(CMessObjektStoerabstand::AKTUELL), FALSE);
            astr[2] = FormatProzent(pObjekt->GetQualitaetswert(CMessObjektStoerabstand::MAX), FALSE);
            astr[3] = pObjekt->GetStoerspannungsabstandText(FALSE);
            astr[4] = pObjekt->GetFlankeSteigendText(FALSE);
            astr[5] = pObjekt->GetFlankeFallendText(FALSE);
            astr[6] = pObjekt->GetBewertungText();
        }
        WriteFormat("%s;", (LPCTSTR)p->GetDisplayName());
        // The first six values end in a semicolon; the seventh, the rating, closes the row.
        for (int k = 0; k < 6; k++)
            WriteFormat("%s;", (LPCTSTR)astr[k]);
        WriteFormat("%s\r\n", (LPCTSTR)astr[6]);
    }
    WriteEnde();
}

void CCSVDatei::WriteOnlinetrigger()
{
    WriteTitel(IDS_CSV_ONLINETRIGGER);
    const CMessObjektOnlinetrigger* pObjekt = AsOnlinetrigger(
        m_pDoc->GetDocDaten()->GetTeilnehmerListe()->GetOnlineTriggerMessObjektByID(static_cast<DWORD>(m_nMessungID)));
    // The title is already written at this point, so the closing blank lines still have to follow.
    if (pObjekt == NULL) {
        // No recording for this measurement: the section stays empty.
        WriteEnde();
        return;
    }
    const _STRUCT_AUFZEICHNUNG* pAufzeichnung = pObjekt->GetKanaele();
    const _STRUCT_ZEITSTEMPEL start = pObjekt->GetStartzeit();
    const _STRUCT_ZEITSTEMPEL ende = pObjekt->GetEndzeit();
    WriteFormat("%s:;%d\r\n", (LPCTSTR)CStringEx(IDS_CSV_AUFLOESUNG), static_cast<int>(pAufzeichnung->wAufloesung));
    WriteZeile(IDS_CSV_GESAMTLAUFZEIT, FormatDauer(pObjekt->GetGesamtlaufzeit(), FALSE));
    WriteZeile(IDS_CSV_STARTDATUM, FormatDatum(start));
    WriteZeile(IDS_CSV_STARTZEIT, FormatUhrzeit(start, FALSE));
    // The recording's end time is what the two trigger rows show.
    WriteZeile(IDS_CSV_TRIGGERDATUM, FormatDatum(ende));
    WriteZeile(IDS_CSV_TRIGGERZEIT, FormatUhrzeit(ende, FALSE));
    WriteString("\r\n");

    WriteFormat("%s;%s;%s;%s\r\n", (LPCTSTR)CStringEx(IDS_CSV_SPUR), (LPCTSTR)CStringEx(IDS_CSV_FEHLERTYP),
                (LPCTSTR)CStringEx(IDS_CSV_SCHWELLWERT), (LPCTSTR)CStringEx(IDS_CSV_FEHLERANZAHL));
    for (int k = 0; k < TRIGGERKANAELE; k++) {
        const _STRUCT_TRIGGERKANAL& kanal = pAufzeichnung->Kanal[k];
        // The row number is the channel number, so channels that are switched off leave gaps in
        // the numbering.
        if (!kanal.bEingeschaltet)
            continue;
        // The threshold without its unit (" %", " V", "/64").
        CString strSchwelle = kanal.strGrenzwert;
        // Length of the unit at the end of the text: two characters for channels 4 and 5, three
        // for 6 and 7, none for the others. On channel 6, "12/64" has 5 characters and Left(2)
        // leaves "12". A text no longer than its unit becomes empty.
        const int nEinheit = (k == 4 || k == 5) ? 2 : ((k == 6 || k == 7) ? 3 : 0);
        if (strSchwelle.IsEmpty())
            strSchwelle = "-";
        else
            strSchwelle = strSchwelle.Left(strSchwelle.GetLength() > nEinheit ? strSchwelle.GetLength() - nEinheit : 0);
        const DWORD dwFehler = pObjekt->GetFehlerdauer(k);
        const DWORD dwSlots = pAufzeichnung->dwSlots;
        // A recording without slots has no error share.
        const double dAnteil = dwSlots != 0 ? static_cast<double>(dwFehler) / dwSlots * 100.0 : 0.0;
        WriteFormat("%d;", k);
        // The error type texts must have consecutive string IDs in channel order, because the
        // channel number is added to the first one.
        WriteFormat("%s;", (LPCTSTR)CStringEx(IDS_CSV_FEHLERTYP_KANAL0 + k));
        WriteFormat("%s;", (LPCTSTR)strSchwelle);
        // With 25 faulty slots out of 2000 this writes "25/2000 (1.25 %)".
        WriteFormat("%d/%d (%.2f %%)\r\n", static_cast<int>(dwFehler), static_cast<int>(dwSlots), dAnteil);
    }
    WriteEnde();
}

/////////////////////////////////////////////////////////////////////////////

BOOL VELKExportCSV(CVELKDoc* pDoc, const CString& strDatei)
{
    // Write checks the pointer too, but the measurement ID is fetched from the document before
    // Write runs.
    if (pDoc == NULL)
        return FALSE;
    CCSVDatei datei;
    return datei.Write(strDatei, pDoc, pDoc->GetAusgabeMessungID());
}

BOOL CVELKDoc::ExportCSV(CString strDatei)
{
    return VELKExportCSV(this, strDatei);
}
