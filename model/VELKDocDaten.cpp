/*
 * Holds the data of one measurement project: its node and measurement lists, limits, baud rate
 * table, print and export switches and bus statistics. The base class carries what the CAN types
 * share; the four derived classes set their type, reset the base and then fill the baud rate
 * table, where a rate is addressed by its row. Setters that return BOOL give TRUE only when a
 * stored value changed, so a caller can tell whether the project was modified. The views' current
 * measurement IDs are kept in both lists and have to be linked again when the lists are reset or
 * replaced. Serialize resets the object first and then reads, so what the archive lacks keeps its
 * default.
 */
#include "model/VELKDocDaten.h"
#include "device/VELKModell.h"
#include "model/MessungUebernehmenDlg.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// Stands outside the baud rate table and is reached through index -2 of GetBaudrateRegister; its
// baud rate and bit time limits stay 0.
const _STRUCT_BAUDRATE_ENTRY g_BaudrateScanEntry = {
    "BaudrateBaudratenScan-Dummy-64MHz", 0, "5FFFFFFDDFDA0000020F2720809FC157FFFFFF8F", 0, 0, 0};

namespace {

// The row of the CAN type's default baud rate in its table: 500 kbit/s, for
// J1939 250 kbit/s.
int StandardBaudrateIndex(int nCanTyp)
{
    // The numbers depend on the order in which the ResetDefaults of the types fill the table. For
    // CAN, row 0 is a heading and 10, 20, 50, 100, 125 and 250 follow, so 500 is row 7. CANopen
    // has neither the heading nor 100, which gives row 5. A rate added in front of the default
    // moves it and needs a new number here.
    switch (nCanTyp) {
        case CANTYP_CAN: return 7;
        case CANTYP_CANOPEN: return 5;
        case CANTYP_DEVICENET: return 2;
        default: return 0;
    }
}

// One standard rate as AddBaudrateStandard copies it into the table. nKBit is the search key and
// is stored there times 1000; wMin and wMax become the bit time limits of the entry.
struct STANDARDRATE
{
    int nKBit;
    const char* pszText;
    const char* pszTiming;
    WORD wParameter;
    WORD wMin;
    WORD wMax;
};

// The limits lie about 8 percent below and above 64000 / nKBit: for 500 that is 128, with the
// limits 117 and 139. The blanks in the texts pad them for a list; GetBaudrateText takes them out
// again.
const STANDARDRATE s_Raten[] = {
    {10, "     10     kBit/s", "5FFFFC05DFDA0000020FE720407FC2ABFFFFFF8F", 1, 5888, 6912},
    {20, "     20     kBit/s", "5FFFFE9F9FDA0000020FE720707FC2ABFFFFFF8F", 1, 2944, 3456},
    {50, "     50     kBit/s", "5FFFFFE1DFDA0000020FE72091BFC2ABFFFFFF8F", 1, 1177, 1383},
    {100, "   100     kBit/s", "5FFFFFE1DFDA0000020FE721A1BFC2ABFFFFFF8F", 1, 588, 692},
    {125, "   125     kBit/s", "5FFFFFE1DFDA0000020FE720909FC2ABFFFFFF8F", 2, 471, 553},
    {250, "   250     kBit/s", "5FFFFFFDDFDA0000020FE720707FC157FFFFFF8F", 2, 234, 277},
    {500, "   500     kBit/s", "5FFFFFFDDFDA0000020EE720707FC157FFFFFF8F", 3, 117, 139},
    {800, "   800     kBit/s", "5FFFFFFDDFDA0000020E8720809FC157FFFFFF8F", 5, 73, 87},
    {1000, " 1000     kBit/s", "5FFFFFFDDFDA0000020F2720809FC157FFFFFF8F", 6, 58, 70},
};

// Runs in parallel with s_TimeoutMs: the same position is the same timeout. ResetDefaults copies
// nine pairs with a fixed count, so a new entry needs a change in both arrays and in that loop.
const char* const s_Timeouts[] = {"     1 s", "     2 s",   "     5 s",   "   10 s",   "   20 s",
                                  "   30 s",  "     1 min", "     2 min", "     5 min"};
const int s_TimeoutMs[] = {1000, 2000, 5000, 10000, 20000, 30000, 60000, 120000, 300000};

// Assigns only on a difference and reports it; the setters build their return value from this.
// Both arguments must have exactly the same type T, which is why string setters wrap their pointer
// in a CString: that also makes the comparison one of text and not of addresses.
template <class T>
BOOL Setze(T& ziel, T wert)
{
    if (ziel == wert)
        return FALSE;
    ziel = wert;
    return TRUE;
}

// Brings n into nMin..nMax, both included: 20 with the range 30..95 gives 30.
int Begrenzen(int n, int nMin, int nMax)
{
    return n < nMin ? nMin : (n > nMax ? nMax : n);
}

// The dot is used only when the query fails. A user setting with an empty separator succeeds and
// gives an empty string, so the digits then stay ungrouped.
CString TausenderTrenner()
{
    char sz[8] = {};
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sz, sizeof(sz)) > 0)
        return CString(sz);
    return CString(".");
}

// Expects bare digits, since a sign would be counted as one. It works from the right so that the
// positions still to come stay valid: "1234567" gets a separator at 4, then at 1, and becomes
// 1.234.567 with a dot.
CString MitTrennern(CString strZiffern)
{
    const CString strTrenner = TausenderTrenner();
    for (int i = strZiffern.GetLength() - 3; i > 0; i -= 3)
        strZiffern.Insert(i, strTrenner);
    return strZiffern;
}

} // namespace

// VERSIONABLE_SCHEMA makes MFC pass older schema numbers on to Serialize instead of refusing them.
// A new archive layout needs a higher number here and at the four derived types, and its own
// branch when reading.
IMPLEMENT_SERIAL(CVELKDocDaten, CObject, VERSIONABLE_SCHEMA | 4)

CVELKDocDaten::CVELKDocDaten()
    : m_pMessungen(new CMessungenListe), m_pTeilnehmer(new CTeilnehmerListe), m_nCanTyp(CANTYP_KEIN), m_nCanTypLogo(0),
      m_bAutomatischeBewertung(1), m_nKritQualitaet(60), m_nKritStoerabstand(1600), m_nKritFlankeSteigend(14),
      m_nKritFlankeFallend(28), m_nBaudrateIndex(0), m_Versionen{}, m_Druck{}, m_CSV{}, m_Grafik{},
      m_anListSpalten{-1, -1, -1}, m_anAuswahlSpalten{-1, -1, -1}, m_dwTimeout(20000), m_bVergleich(0),
      m_bVersorgung(0), m_bSchirm(1), m_Verdrahtung{}, m_Uebernehmen{0, CString(), 0}, m_Impulsmessung{},
      m_dLaufzeitProMeter(4.5), m_bBusauslastungAktiv(0),
      m_bErrorFrameAktiv(0), m_abBusauslastung{255, 255, 0}, m_ErrorFrame{},
      m_wVorlauf(642), m_abKanaele{1, 1, 1, 1, 1, 1, 1, 1}, m_wAufloesung(100), m_bCANControllerStoppen(0), m_bEMail(0)
{}

// Both lists belong to the project, whether they come from the constructor or were put in their
// place by Serialize.
CVELKDocDaten::~CVELKDocDaten()
{
    delete m_pTeilnehmer;
    delete m_pMessungen;
}

// Copies the current measurement ID of each view from the measurement list to the nodes. Needed
// whenever the lists were reset or replaced; otherwise the nodes would still point to measurements
// of the former state.
void CVELKDocDaten::LinkAnsichten()
{
    for (int i = 0; i < ANZAHL_ANSICHTEN; i++)
        m_pTeilnehmer->SetAktuelleMessung(i, m_pMessungen->GetAktuelleMessungID(i));
}

// Brings back the state of a new project, apart from the type, its name and its logo. The baud
// rate table is left empty with index 0: a derived ResetDefaults calls this first, then appends
// its rows and sets the index.
void CVELKDocDaten::ResetDefaults()
{
    // 1.
    m_Impulsmessung = _STRUCT_BAUDRATE_ENTRY{
        "ImpulsmessungBaudrate-4,5ns/m-55.5MHz", 0, "5FFFFFFDDFDA0000020F27E1D05FC157FFFFFF8F", 0, 0, 0};
    m_dLaufzeitProMeter = 4.5;
    m_Uebernehmen = _STRUCT_MESSUNG_UEBERNEHMEN{0, CString(), 0};
    // 2.
    m_pMessungen->Init();
    // The nodes are removed against the measurement list that has just been initialised, and the
    // views are linked after both steps.
    m_pTeilnehmer->RemoveAll(m_pMessungen);
    LinkAnsichten();
    // 3.
    m_Versionen = _STRUCT_VERSIONEN{0, 0, 0};
    m_strSegmentname.Empty();
    // Forced, because the values must also go back when the statistics are switched off; without
    // the force these calls would do nothing then.
    ResetBusauslastungWerte(TRUE);
    ResetErrorFrameWerte(TRUE);
    m_bBusauslastungAktiv = 0;
    m_bErrorFrameAktiv = 0;
    // 4.
    m_bAutomatischeBewertung = 1;
    m_nKritQualitaet = 60;
    m_nKritStoerabstand = 1600;
    m_nKritFlankeSteigend = 14;
    m_nKritFlankeFallend = 28;
    m_nBaudrateIndex = 0;
    // Emptied here so that the derived types can simply append; rows left over would shift the
    // fixed default indexes.
    m_daBaudraten.RemoveAll();
    // 5.
    m_Kundendaten = _STRUCT_KUNDENDATEN{};
    m_strBemerkungen.Empty();
    for (DWORD& dw : m_Druck.adwSchalter)
        dw = 1;
    for (DWORD& dw : m_Druck.adwUebernehmen)
        dw = 0;
    for (DWORD& dw : m_CSV.adwSchalter)
        dw = 1;
    for (DWORD& dw : m_CSV.adwUebernehmen)
        dw = 0;
    m_Grafik = _STRUCT_GRAFIKEXPORTEINSTELLUNGEN{{1, 1, 1, 1, 0}};
    for (int i = 0; i < 3; i++)
        m_anListSpalten[i] = m_anAuswahlSpalten[i] = -1;
    // 6.
    m_daTimeouts.RemoveAll();
    for (int i = 0; i < 9; i++)
        m_daTimeouts.Add(_STRUCT_TIMEOUT_ENTRY{s_Timeouts[i], s_TimeoutMs[i]});
    // The -1 turns into 0xFFFFFFFF in the comparison of GetTimeoutText, so a DWORD timeout of that
    // value finds this entry.
    m_daTimeouts.Add(_STRUCT_TIMEOUT_ENTRY{CStringEx(454u), -1});
    m_dwTimeout = 20000;
    m_wVorlauf = 642;
    m_bVergleich = 0;
    for (int& b : m_abKanaele)
        b = 1;
    // 7.
    m_daAufloesungen.RemoveAll();
    // Each row holds the text, the resolution in milliseconds, which is the search key, and the
    // interval returned by GetAufloesungIntervall. The key is a WORD: 60000 still fits, anything
    // above 65535 would not.
    m_daAufloesungen.Add(_STRUCT_RESOLUTION_ENTRY{"  10 ms", 10, 100});
    m_daAufloesungen.Add(_STRUCT_RESOLUTION_ENTRY{"100 ms", 100, 100});
    m_daAufloesungen.Add(_STRUCT_RESOLUTION_ENTRY{"    1 s", 1000, 500});
    m_daAufloesungen.Add(_STRUCT_RESOLUTION_ENTRY{"  10 s", 10000, 1000});
    m_daAufloesungen.Add(_STRUCT_RESOLUTION_ENTRY{"  30 s", 30000, 1000});
    m_daAufloesungen.Add(_STRUCT_RESOLUTION_ENTRY{"    1 min", 60000, 1000});
    m_wAufloesung = 100;
    m_bCANControllerStoppen = 0;
    m_bEMail = 0;
    // 8.
    m_bVersorgung = 0;
    m_bSchirm = 1;
    m_Verdrahtung.bDurchgefuehrt = 0;
    m_Verdrahtung.bFehler = 0;
    m_Verdrahtung.adw3[0] = 0;
    m_Verdrahtung.adw3[1] = 0;
    m_Verdrahtung.adw3[2] = 1;
    // The record is packed: its members are assigned directly, never through a reference.
    for (int i = 0; i < 7; i++)
        m_Verdrahtung.adw7[i] = 0xFFFFFFFF;
    m_Verdrahtung.w = 0xFFFF;
    for (int i = 0; i < 5; i++)
        m_Verdrahtung.adw5[i] = 0xFFFFFFFF;
    m_Verdrahtung.d = DBL_MAX;
    // The snapshots of the steps start out as copies of the reset record, so this loop has to come
    // after the last assignment to it.
    for (_STRUCT_VERDRAHTUNGSTEST_DATEN& d : m_aVerdrahtungSchnappschuss)
        d = m_Verdrahtung;
}

// Appends one row, so the order of the calls decides the index. The text gets the local decimal
// point. Headings use the same way in, with baud rate 0 and an empty timing.
void CVELKDocDaten::AddBaudrate(LPCSTR pszText, int nBaudrate, LPCSTR pszTiming, WORD wParameter, WORD wMin, WORD wMax)
{
    m_daBaudraten.Add(
        _STRUCT_BAUDRATE_ENTRY{LocalizeDecimalPoint(pszText), nBaudrate, pszTiming, wParameter, wMin, wMax});
}

// Finds the rate by its kbit/s and stores it in bit/s: 125 becomes 125000. A number that is not in
// s_Raten adds no row and reports nothing, which would shift the rows behind it.
void CVELKDocDaten::AddBaudrateStandard(int nKBit)
{
    for (const STANDARDRATE& r : s_Raten)
        if (r.nKBit == nKBit)
            AddBaudrate(r.pszText, r.nKBit * 1000, r.pszTiming, r.wParameter, r.wMin, r.wMax);
}

/////////////////////////////////////////////////////////////////////////////
// Getters

CString CVELKDocDaten::GetKritQualitaetswertText() const
{
    return FormatProzent(m_nKritQualitaet, TRUE);
}
CString CVELKDocDaten::GetKritStoerspannungsabstandText() const
{
    return FormatSpannung(m_nKritStoerabstand, TRUE);
}
CString CVELKDocDaten::GetKritFlankeSteigendText() const
{
    return FormatBitzeit64(m_nKritFlankeSteigend, TRUE);
}
CString CVELKDocDaten::GetKritFlankeFallendText() const
{
    return FormatBitzeit64(m_nKritFlankeFallend, TRUE);
}

// A channel outside 0..7 counts as switched off.
BOOL CVELKDocDaten::GetOnlineTriggerKanal(int nKanal) const
{
    return (nKanal >= 0 && nKanal < 8) ? m_abKanaele[nKanal] : FALSE;
}

// 0 stands for a test that was not carried out, and the error flag counts only after that check.
// GetVerdrahtungstestText decides by the same two flags in the same order, so the two must be
// changed together.
UINT CVELKDocDaten::GetVerdrahtungstestIcon() const
{
    if (!m_Verdrahtung.bDurchgefuehrt)
        return 0;
    return m_Verdrahtung.bFehler ? 313 : 258;
}

CStringEx CVELKDocDaten::GetVerdrahtungstestText() const
{
    if (!m_Verdrahtung.bDurchgefuehrt)
        return CStringEx(527u);
    return CStringEx(m_Verdrahtung.bFehler ? 528u : 529u);
}

/////////////////////////////////////////////////////////////////////////////
// Setters

BOOL CVELKDocDaten::SetSegmentname(LPCTSTR psz)
{
    return Setze(m_strSegmentname, CString(psz));
}
BOOL CVELKDocDaten::SetBemerkungen(LPCTSTR psz)
{
    return Setze(m_strBemerkungen, CString(psz));
}

// Uses |= and not ||, because a short circuit would skip the remaining fields after the first
// change.
BOOL CVELKDocDaten::SetKundendaten(const _STRUCT_KUNDENDATEN& daten)
{
    BOOL b = Setze(m_Kundendaten.strFirma, daten.strFirma);
    b |= Setze(m_Kundendaten.strStrasse, daten.strStrasse);
    b |= Setze(m_Kundendaten.strOrt, daten.strOrt);
    b |= Setze(m_Kundendaten.strLand, daten.strLand);
    return b;
}

BOOL CVELKDocDaten::SetAutomatischeBewertung(BOOL b)
{
    return Setze(m_bAutomatischeBewertung, b);
}
// The limit is applied before the comparison: with 95 stored, a request for 120 becomes 95 and
// returns FALSE. The other three limit setters work the same way. The ranges also keep the results
// in GetOnlineTriggerParameter within their WORD and BYTE fields.
BOOL CVELKDocDaten::SetKritQualitaetswert(int n)
{
    return Setze(m_nKritQualitaet, Begrenzen(n, 30, 95));
}
BOOL CVELKDocDaten::SetKritStoerspannungsabstand(int n)
{
    return Setze(m_nKritStoerabstand, Begrenzen(n, 1000, 3000));
}
BOOL CVELKDocDaten::SetKritFlankeSteigend(int n)
{
    return Setze(m_nKritFlankeSteigend, Begrenzen(n, 1, 48));
}
BOOL CVELKDocDaten::SetKritFlankeFallend(int n)
{
    return Setze(m_nKritFlankeFallend, Begrenzen(n, 1, 48));
}

// FALSE means either an index outside the table or an unchanged one. Headings are rows too and
// count in the index.
BOOL CVELKDocDaten::SetBaudrateIndex(int n)
{
    if (n < 0 || n >= m_daBaudraten.GetSize())
        return FALSE;
    return Setze(m_nBaudrateIndex, n);
}

BOOL CVELKDocDaten::SetTimeout(DWORD dw)
{
    return Setze(m_dwTimeout, dw);
}
BOOL CVELKDocDaten::SetVergleichMitMessung(BOOL b)
{
    return Setze(m_bVergleich, b);
}
BOOL CVELKDocDaten::SetOnlineTriggerAufloesung(WORD w)
{
    return Setze(m_wAufloesung, w);
}

// w is also an output: the caller gets the limited value back, even when the return value is FALSE
// because nothing changed.
BOOL CVELKDocDaten::SetOnlineTriggerADCSamplesVorlauf(WORD& w)
{
    w = BegrenzeADCSamplesVorlauf(w);
    return Setze(m_wVorlauf, w);
}

// Only the low byte of nKanal is the channel, so 0x0103 addresses channel 3. The mask also rules
// out negative values, which leaves the upper bound as the one check needed.
BOOL CVELKDocDaten::SetOnlineTriggerKanal(WPARAM nKanal, BOOL b)
{
    const int k = static_cast<int>(nKanal & 0xFF);
    if (k >= 8)
        return FALSE;
    return Setze(m_abKanaele[k], b);
}

BOOL CVELKDocDaten::SetCANControllerStoppenBeiTrigger(BOOL b)
{
    return Setze(m_bCANControllerStoppen, b);
}
BOOL CVELKDocDaten::SetEMailBeiTrigger(BOOL b)
{
    return Setze(m_bEMail, b);
}
BOOL CVELKDocDaten::SetVersorgungsleitungenMessen(BOOL b)
{
    return Setze(m_bVersorgung, b);
}
BOOL CVELKDocDaten::SetSchirmleitungMessen(BOOL b)
{
    return Setze(m_bSchirm, b);
}

// A step outside the range gives the nearest snapshot instead of failing. The upper bound
// VERDRAHTUNGSTEST_SCHRITTE is itself a valid index, so the array needs one element more than that
// number. The setter below uses the same limits.
_STRUCT_VERDRAHTUNGSTEST_DATEN CVELKDocDaten::GetVerdrahtungstestSchnappschuss(int nSchritt) const
{
    return m_aVerdrahtungSchnappschuss[std::clamp(nSchritt, 0, VERDRAHTUNGSTEST_SCHRITTE)];
}

void CVELKDocDaten::SetVerdrahtungstestSchnappschuss(int nSchritt, const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten)
{
    m_aVerdrahtungSchnappschuss[std::clamp(nSchritt, 0, VERDRAHTUNGSTEST_SCHRITTE)] = daten;
}

// Compares the raw bytes, which works because the record is packed and has no gaps with chance
// contents. A member with a pointer or a string would break both this comparison and its meaning.
BOOL CVELKDocDaten::SetVerdrahtungstestDaten(const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten)
{
    if (memcmp(&m_Verdrahtung, &daten, sizeof(daten)) == 0)
        return FALSE;
    m_Verdrahtung = daten;
    return TRUE;
}

BOOL CVELKDocDaten::SetGrafikExportEinstellungen(const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN& daten)
{
    if (memcmp(&m_Grafik, &daten, sizeof(daten)) == 0)
        return FALSE;
    m_Grafik = daten;
    return TRUE;
}

// Takes over the 16 switches, but ten of them only when their flag in adwUebernehmen is set; a
// switch without its flag keeps the stored value. The return value covers the switches alone.
BOOL CVELKDocDaten::SetDruckEinstellungen(const _STRUCT_DRUCKEINSTELLUNGEN& daten)
{
    BOOL b = FALSE;
    for (int i = 0; i < 16; i++) {
        const int nSchalter = i + 1;
        BOOL bNehmen;
        // nSchalter counts from 1. Switches 1 to 4, 12 and 13 are taken unconditionally, 5 to 11
        // depend on flags 0 to 6, and 14 to 16 on flags 7 to 9. Switch 14, for example, gives 14 -
        // 14 + 7 = 7.
        if (nSchalter <= 4 || nSchalter == 12 || nSchalter == 13)
            bNehmen = TRUE;
        else if (nSchalter <= 11)
            bNehmen = daten.adwUebernehmen[nSchalter - 5] != 0;
        else
            bNehmen = daten.adwUebernehmen[nSchalter - 14 + 7] != 0;
        if (bNehmen)
            b |= Setze(m_Druck.adwSchalter[i], daten.adwSchalter[i]);
    }
    // The flags are stored in any case, and a change in them alone still returns FALSE.
    memcpy(m_Druck.adwUebernehmen, daten.adwUebernehmen, sizeof(m_Druck.adwUebernehmen));
    return b;
}

// Same scheme as for printing with a plainer mapping: the first five switches are taken
// unconditionally, and the switches at positions 5 to 11 depend on flags 0 to 6.
BOOL CVELKDocDaten::SetCSVExportEinstellungen(const _STRUCT_CSVEXPORTEINSTELLUNGEN& daten)
{
    BOOL b = FALSE;
    for (int i = 0; i < 12; i++) {
        const BOOL bNehmen = i < 5 || daten.adwUebernehmen[i - 5] != 0;
        if (bNehmen)
            b |= Setze(m_CSV.adwSchalter[i], daten.adwSchalter[i]);
    }
    memcpy(m_CSV.adwUebernehmen, daten.adwUebernehmen, sizeof(m_CSV.adwUebernehmen));
    return b;
}

// Switching on starts with empty statistics, also when they were on already. Switching off keeps
// the last values, so they can still be shown and saved.
void CVELKDocDaten::SetBusauslastungAktiv(BOOL b)
{
    m_bBusauslastungAktiv = b;
    if (b)
        ResetBusauslastungWerte(TRUE);
}

// Works like SetBusauslastungAktiv: on clears the counters, off leaves them as they are.
void CVELKDocDaten::SetErrorFrameZaehlerAktiv(BOOL b)
{
    m_bErrorFrameAktiv = b;
    if (b)
        ResetErrorFrameWerte(TRUE);
}

/////////////////////////////////////////////////////////////////////////////
// Tables

int CVELKDocDaten::GetBaudrate(int nIndex) const
{
    // -1 stands for the chosen row, here and in the other table getters. The replacement comes
    // before the range check because the chosen index may itself lie outside the table, for
    // instance after loading. The result 0 means no such row or a heading.
    if (nIndex == -1)
        nIndex = m_nBaudrateIndex;
    if (nIndex < 0 || nIndex >= m_daBaudraten.GetSize())
        return 0;
    return m_daBaudraten.GetAt(nIndex).nBaudrate;
}

CString CVELKDocDaten::GetBaudrateText(int nIndex, BOOL bRoh) const
{
    if (nIndex == -1)
        nIndex = m_nBaudrateIndex;
    if (nIndex < 0 || nIndex >= m_daBaudraten.GetSize())
        return CString();
    CString str = m_daBaudraten.GetAt(nIndex).strText;
    if (bRoh)
        return str;
    // One pass is not enough, because Replace does not look again at what it has just joined: five
    // blanks become three, then two, then one. So "     10     kBit/s" ends as " 10 kBit/s", and
    // the step below removes the first blank.
    while (str.Replace("  ", " ") > 0) {
    }
    // The padded texts keep one leading blank, which goes. A text without one
    // (a heading, an additional rate) stays whole: dropping its first
    // character would cut the text itself.
    if (!str.IsEmpty() && str[0] == ' ')
        str = str.Mid(1);
    return str;
}

// Turns the timing text of a rate into five register values. Besides -1 for the chosen row there
// are two special indexes: -3 for the pulse measurement, whose entry depends on the CAN type, and
// -2 for the baud rate scan.
_STRUCT_BAUDRATE_REGISTER CVELKDocDaten::GetBaudrateRegister(int nIndex) const
{
    _STRUCT_BAUDRATE_REGISTER reg = {};
    _STRUCT_BAUDRATE_ENTRY entry;
    if (nIndex == -3)
        entry = m_Impulsmessung;
    else if (nIndex == -2)
        entry = g_BaudrateScanEntry;
    else {
        if (nIndex == -1)
            nIndex = m_nBaudrateIndex;
        // An index outside the table gives an all-zero record.
        if (nIndex < 0 || nIndex >= m_daBaudraten.GetSize())
            return reg;
        entry = m_daBaudraten.GetAt(nIndex);
    }
    // The 40 hex digits are cut into five groups of eight; "5FFFFFFD" at the front becomes
    // 0x5FFFFFFD in register 0. For a heading the groups are empty, sscanf converts nothing and
    // the registers keep their 0.
    for (int i = 0; i < 5; i++) {
        const CString strGruppe = entry.strTiming.Mid(8 * i, 8);
        unsigned int u = 0;
        if (sscanf(strGruppe, "%8X", &u) == 1)
            reg.adwRegister[i] = u;
    }
    reg.wParameter = entry.wParameter;
    return reg;
}

// On FALSE the two outputs are left untouched, so the caller must look at the return value before
// using them.
BOOL CVELKDocDaten::GetBaudrateBitzeitBereich(int nIndex, WORD& wMin, WORD& wMax) const
{
    if (nIndex == -1)
        nIndex = m_nBaudrateIndex;
    if (nIndex < 0 || nIndex >= m_daBaudraten.GetSize())
        return FALSE;
    const _STRUCT_BAUDRATE_ENTRY entry = m_daBaudraten.GetAt(nIndex);
    wMin = entry.wBitzeitMin;
    wMax = entry.wBitzeitMax;
    return TRUE;
}

// TRUE means that the index had to be replaced. The archive holds the index but not the table,
// which is rebuilt from the standard rates and those the program adds. A project saved with more
// additional rates can therefore point behind the end.
BOOL CVELKDocDaten::ValidateBaudrateIndex(CDocument* pDoc)
{
    if (m_nBaudrateIndex >= 0 && m_nBaudrateIndex < m_daBaudraten.GetSize())
        return FALSE;
    const CStringEx strText(416u);
    const UINT nType = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
    // The hook takes the place of the message box, so that the check can run without a window
    // waiting for the user.
    if (g_ModelHooks.pfnMessageBox != NULL)
        g_ModelHooks.pfnMessageBox(strText, nType);
    else
        ::MessageBoxA(NULL, strText, NULL, nType);
    m_nBaudrateIndex = StandardBaudrateIndex(m_nCanTyp);
    // The correction changes the project, so the document is marked as modified; without a
    // document it is corrected all the same.
    if (pDoc != NULL)
        pDoc->SetModifiedFlag(TRUE);
    return TRUE;
}

CStringEx CVELKDocDaten::GetTimeoutText(BOOL bOhnePrefix) const
{
    CStringEx str;
    if (!bOhnePrefix) {
        str = CStringEx(455u);
        str += " ";
    }
    // When no entry matches the stored timeout, the loop adds nothing and the result is the prefix
    // alone, or empty without it.
    for (int i = 0; i < m_daTimeouts.GetSize(); i++) {
        const _STRUCT_TIMEOUT_ENTRY entry = m_daTimeouts.GetAt(i);
        if (static_cast<DWORD>(entry.nTimeout) == m_dwTimeout) {
            CString strText = entry.strText;
            strText.TrimLeft(' ');
            str += strText;
            break;
        }
    }
    return str;
}

// Asks for the text without its prefix, because the duration goes into the sentence of string 481.
CStringEx CVELKDocDaten::GetTimeoutMeldung() const
{
    const CStringEx strFormat(481u);
    const CStringEx strTimeout = GetTimeoutText(TRUE);
    return CStringEx(TRUE, strFormat, (LPCSTR)strTimeout);
}

// Gives the text without its padding, or an empty string for a resolution that is not in the
// table.
CString CVELKDocDaten::GetAufloesungText(WORD wAufloesung) const
{
    for (int i = 0; i < m_daAufloesungen.GetSize(); i++) {
        const _STRUCT_RESOLUTION_ENTRY entry = m_daAufloesungen.GetAt(i);
        if (entry.wAufloesung == wAufloesung) {
            CString str = entry.strText;
            str.TrimLeft(' ');
            return str;
        }
    }
    return CString();
}

WORD CVELKDocDaten::GetAufloesungIntervall() const
{
    for (int i = 0; i < m_daAufloesungen.GetSize(); i++) {
        const _STRUCT_RESOLUTION_ENTRY entry = m_daAufloesungen.GetAt(i);
        if (entry.wAufloesung == m_wAufloesung)
            return entry.wIntervall;
    }
    // Reached when the stored resolution is not in the table, which SetOnlineTriggerAufloesung
    // does not check. The value is the interval that belongs to the default resolution of 100 ms.
    return 100;
}

// 0xFFFF is the mark for "no value yet" set by ResetErrorFrameWerte. It is shown as a plain 0,
// without the " / s" even when that was asked for. With a dot as separator, 12345 gives "12.345 /
// s".
CString CVELKDocDaten::FormatTausender(WORD wAnzahl, BOOL bProSekunde)
{
    if (wAnzahl == 0xFFFF)
        return CString("0");
    CString str;
    str.Format("%u", static_cast<unsigned>(wAnzahl));
    str = MitTrennern(str);
    if (bProSekunde)
        str += " / s";
    return str;
}

// -1.0 is the mark for "no value yet" and is shown as 0. With bBegrenzen, 1500000 becomes
// ">1.000.000", while exactly 1000000 is still shown without the ">".
CString CVELKDocDaten::FormatTausenderDouble(double dAnzahl, BOOL bBegrenzen)
{
    if (dAnzahl == -1.0)
        return CString("0");
    CString str;
    if (bBegrenzen && dAnzahl > 1000000.0) {
        str.Format("%.0f", 1000000.0);
        return ">" + MitTrennern(str);
    }
    str.Format("%.0f", dAnzahl);
    // The sign is set aside while grouping, since MitTrennern would count it as a digit: "-100"
    // would otherwise get a separator right behind the minus.
    if (str.GetLength() > 0 && str[0] == '-')
        return "-" + MitTrennern(str.Mid(1));
    return MitTrennern(str);
}

/////////////////////////////////////////////////////////////////////////////
// Bus statistics

void CVELKDocDaten::ResetBusauslastungWerte(BOOL bForce)
{
    // Without bForce this is a reset of running statistics only; values kept after switching off
    // stay.
    if (!m_bBusauslastungAktiv && !bForce)
        return;
    // The order is minimum, last value, maximum. The minimum starts at the top and the maximum at
    // the bottom, so the first real value replaces both.
    m_abBusauslastung[0] = 255;
    m_abBusauslastung[1] = 255;
    m_abBusauslastung[2] = 0;
}

void CVELKDocDaten::ResetErrorFrameWerte(BOOL bForce)
{
    if (!m_bErrorFrameAktiv && !bForce)
        return;
    // -1.0 and 0xFFFF are the marks that the two format functions show as 0. Elements 0 and 1 are
    // the minima of the two counters, 2 and 3 the last values, 4 and 5 the maxima, which therefore
    // start at 0.
    m_ErrorFrame.dSummeA = -1.0;
    m_ErrorFrame.dSummeB = -1.0;
    for (int i = 0; i < 4; i++)
        m_ErrorFrame.awZaehler[i] = 0xFFFF;
    m_ErrorFrame.awZaehler[4] = 0;
    m_ErrorFrame.awZaehler[5] = 0;
}

// Enters a new value and reports whether one of the three numbers changed. Two values are
// commands: 254 clears the statistics and 255 carries no value. After a reset, 40 gives 40/40/40
// and a following 25 gives 25/25/40.
BOOL CVELKDocDaten::UpdateBusauslastungWerte(BYTE b)
{
    if (!m_bBusauslastungAktiv)
        return FALSE;
    BYTE abAlt[3];
    memcpy(abAlt, m_abBusauslastung, 3);
    if (b == 254) {
        m_abBusauslastung[0] = 255;
        m_abBusauslastung[1] = 255;
        m_abBusauslastung[2] = 0;
    } else if (b != 255) {
        // Two separate checks and no else between them, because the first value after a reset is
        // minimum and maximum at once.
        if (b < m_abBusauslastung[0])
            m_abBusauslastung[0] = b;
        m_abBusauslastung[1] = b;
        if (b > m_abBusauslastung[2])
            m_abBusauslastung[2] = b;
    }
    return memcmp(abAlt, m_abBusauslastung, 3) != 0;
}

// The sums and the counters are judged separately, so one pair can be taken while the other is
// skipped. Within a pair both values must be valid; with one missing, neither is stored.
BOOL CVELKDocDaten::UpdateErrorFrameWerte(double dA, double dB, DWORD dwZaehler)
{
    if (!m_bErrorFrameAktiv)
        return FALSE;
    const _STRUCT_ERRORFRAME_WERTE alt = m_ErrorFrame;
    if (dA != -1.0 && dB != -1.0) {
        m_ErrorFrame.dSummeA = dA;
        m_ErrorFrame.dSummeB = dB;
    }
    // The low word is counter A, the high word counter B: 0x00050003 means A = 3 and B = 5.
    const WORD wA = LOWORD(dwZaehler), wB = HIWORD(dwZaehler);
    if (wA != 0xFFFF && wB != 0xFFFF) {
        WORD* aw = m_ErrorFrame.awZaehler;
        if (wA < aw[0])
            aw[0] = wA;
        if (wB < aw[1])
            aw[1] = wB;
        aw[2] = wA;
        aw[3] = wB;
        if (wA > aw[4])
            aw[4] = wA;
        if (wB > aw[5])
            aw[5] = wB;
    }
    return memcmp(&alt, &m_ErrorFrame, sizeof(alt)) != 0;
}

/////////////////////////////////////////////////////////////////////////////
// Device records

void CVELKDocDaten::GetMessKonfiguration(WORD& w, int nIDTyp, BOOL bAufrufer) const
{
    // Builds the configuration word from flags. Bits 0 and 1 hold the CAN type as
    // GetCanTypFromCode reads it back, where plain CAN is 0 and needs no bit of its own. For J1939
    // bit 0x04 is set regardless of nIDTyp; with bAufrufer and no further flag this gives 0x80 |
    // 0x04 | 3 = 0x87.
    w = 0;
    if (bAufrufer)
        w |= 0x80;
    if (g_ModelHooks.pfnIsNurGueltigeTelegramme != NULL && g_ModelHooks.pfnIsNurGueltigeTelegramme())
        w |= 0x40;
    switch (m_nCanTyp) {
        case CANTYP_CAN:
            if (nIDTyp == 1)
                w |= 0x04;
            break;
        case CANTYP_CANOPEN: w |= 1; break;
        case CANTYP_DEVICENET: w |= 2; break;
        case CANTYP_J1939: w |= 3 | 0x04; break;
        default: break;
    }
}

// Fills the whole device record from the settings, the hooks and the run mode. A missing hook or
// model counts as "no".
void CVELKDocDaten::GetOnlineTriggerParameter(_STRUCT_ONLINETRIGGER_PARAMETER& p) const
{
    // Needed for more than unused bytes: the channel mask below is built up bit by bit and has to
    // start at 0.
    memset(&p, 0, sizeof(p));
    p.wCanTyp = static_cast<WORD>(m_nCanTyp);
    WORD w;
    // The ID type -1 matches no type, so plain CAN gets no 0x04 here. w needs no start value
    // because the call clears it first.
    GetMessKonfiguration(w, -1, TRUE);
    p.wMessKonfiguration = w;
    p.wADCSamplesVorlauf = m_wVorlauf;
    // Converts percent to parts of 1024. The half percent less moves the limit to where rounding
    // to this percentage begins, and ceil picks the first whole step that reaches it: 60 gives
    // 59.5 * 10.24 = 609.28, so 610.
    p.wQualitaetSchwelle = static_cast<WORD>(std::ceil((m_nKritQualitaet - 0.5) * 1024.0 / 100.0));
    // One step is 4000 / 256 = 15.625. For 1600 this is 1582.8125 * 0.064 + 0.5 = 101.8, and the
    // cast cuts it to 101. Within the setter's range of 1000 to 3000 the result runs from 63 to
    // 191 and fits the BYTE.
    p.bStoerabstandSchwelle = static_cast<BYTE>((m_nKritStoerabstand - 17.1875) * 256.0 / 4000.0 + 0.5);
    p.bFlankeSteigend = static_cast<BYTE>(m_nKritFlankeSteigend);
    p.bFlankeFallend = static_cast<BYTE>(m_nKritFlankeFallend);
    p.bEinzelmessung = (g_pVELKModell != NULL && g_pVELKModell->GetRunMode() == 1) ? 1 : 0;
    p.bCANControllerStoppen = m_bCANControllerStoppen ? 1 : 0;
    p.bTriggerout =
        (g_ModelHooks.pfnIsTriggeroutInLaufenderMessung != NULL && g_ModelHooks.pfnIsTriggeroutInLaufenderMessung())
            ? 1
            : 0;
    // Channel k is bit k: channels 0 and 3 alone give 0x09, all eight give 0xFF.
    for (int k = 0; k < 8; k++)
        if (m_abKanaele[k])
            p.bKanalMaske = static_cast<BYTE>(p.bKanalMaske | (1 << k));
    p.wAufloesung = m_wAufloesung;
}

// Counterpart of the type bits in GetMessKonfiguration. The mask lets the caller pass the whole
// word: 0x87 gives 3 and so J1939.
int CVELKDocDaten::GetCanTypFromCode(int nCode)
{
    switch (nCode & 3) {
        case 0: return CANTYP_CAN;
        case 1: return CANTYP_CANOPEN;
        case 2: return CANTYP_DEVICENET;
        default: return CANTYP_J1939;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Nodes and measurements

BOOL CVELKDocDaten::AddTeilnehmer(int nIndex, const DWORD* pdwRawID)
{
    // An index equal to the size is allowed and appends, as does a negative one; anything larger
    // would leave a gap and is refused. Without a raw ID the node is entered as new.
    if (nIndex > m_pTeilnehmer->GetSize())
        return FALSE;
    if (nIndex < 0)
        nIndex = static_cast<int>(m_pTeilnehmer->GetSize());
    CTeilnehmer* p = CreateTeilnehmer(m_nCanTyp, FALSE);
    if (p == NULL)
        return FALSE;
    p->InitMessObjekte(m_pMessungen);
    if (pdwRawID != NULL) {
        const DWORD dwRaw = *pdwRawID;
        // Until InsertAt the node belongs to this function, so the exits after its creation have
        // to delete it.
        if (!p->IsValidRawID(dwRaw)) {
            delete p;
            return FALSE;
        }
        p->SetNeu(FALSE);
        // Bit 31 of the raw ID is the ID type, the low 29 bits are the ID itself: 0x98FEF100 gives
        // type 1 and ID 0x18FEF100.
        p->SetIDTyp((dwRaw & 0x80000000) ? 1 : 0);
        p->SetID(dwRaw & 0x1FFFFFFF);
        // An ID may occur once in the project; a raw ID that matches an existing node adds nothing
        // and returns FALSE.
        for (INT_PTR i = 0; i < m_pTeilnehmer->GetSize(); i++) {
            if (m_pTeilnehmer->GetTeilnehmer(i)->MatchesRawID(dwRaw)) {
                delete p;
                return FALSE;
            }
        }
    } else {
        p->SetNeu(TRUE);
    }
    // Does for the one new node what LinkAnsichten does for the whole list, so that it shows the
    // same measurements as the others.
    for (int j = 0; j < ANZAHL_ANSICHTEN; j++)
        p->SetMessObjektID(j, m_pMessungen->GetAktuelleMessungID(j));
    m_pTeilnehmer->InsertAt(nIndex, p);
    m_pTeilnehmer->SetSortierung(0);
    return TRUE;
}

// The node is deleted here and its slot is removed afterwards, so RemoveAt must not delete the
// object as well. A position without a node returns FALSE and changes nothing.
BOOL CVELKDocDaten::DeleteTeilnehmer(int nIndex)
{
    CTeilnehmer* p = m_pTeilnehmer->GetTeilnehmer(nIndex);
    if (p == NULL)
        return FALSE;
    delete p;
    m_pTeilnehmer->RemoveAt(nIndex);
    return TRUE;
}

// Asks the user and hands the answers to the overload below. Cancelling changes nothing, and the
// remembered choice stays as the start value for the next time.
BOOL CVELKDocDaten::StandardmessungUebernehmen(int nArt, int nAnsicht)
{
    CMessungUebernehmenDlg dlg(m_Uebernehmen, nArt, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    return StandardmessungUebernehmen(dlg.m_Wahl, dlg.m_strMessort, dlg.m_strKommentar, nArt, nAnsicht);
}

BOOL CVELKDocDaten::StandardmessungUebernehmen(const _STRUCT_MESSUNG_UEBERNEHMEN& wahl, LPCTSTR pszMessort,
                                               LPCTSTR pszKommentar, int nArt, int nAnsicht)
{
    // Remembered before the checks, so the dialog offers this choice again even when the takeover
    // is refused below.
    m_Uebernehmen = wahl;
    DWORD dwID;
    // Mode 0 creates a new measurement. The nodes get their objects for the new ID here, so that
    // the takeover below finds a target for the results.
    if (wahl.dwModus == 0) {
        dwID = m_pMessungen->GetNeueMessungID();
        _STRUCT_MESSUNG_INTERN messung{dwID, nArt, pszKommentar, pszMessort, _STRUCT_ZEITSTEMPEL{}};
        m_pMessungen->AddMessung(messung);
        m_pTeilnehmer->CreateMessObjekte(dwID, nArt);
    } else {
        dwID = wahl.dwMessungID;
        // A chosen measurement that is gone, or the standard measurement
        // itself, takes nothing: the results would be reset and lost.
        _STRUCT_MESSUNG_INTERN messung;
        // The record is read only to see whether the measurement exists; its contents are not
        // used.
        if (!m_pMessungen->GetMessungByID(dwID, messung) || dwID == 0)
            return FALSE;
        // An existing measurement gets the new comment; pszMessort has an effect only on a new
        // one.
        m_pMessungen->SetKommentar(dwID, pszKommentar);
    }
    // The results are taken over first. Only then does the view change to the measurement, in both
    // lists, and only then is the standard measurement marked as without data.
    m_pTeilnehmer->UebernehmeStandardmessung(dwID);
    m_pMessungen->SetAktuelleMessungID(nAnsicht, dwID);
    // This project's nodes, also while it is not the document's.
    m_pTeilnehmer->SetAktuelleMessung(nAnsicht, dwID);
    m_pMessungen->SetZeitJetzt(dwID);
    m_pMessungen->SetStandardmessungDaten(nAnsicht, FALSE);
    m_pMessungen->SetSortierung(6);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Archive

void CVELKDocDaten::Serialize(CArchive& ar)
{
    // The order of the values is the file format: reading below must follow it step by step, with
    // the same types. A value inserted in the middle would shift all that come after it in
    // existing files.
    if (ar.IsStoring()) {
        ar << static_cast<CObject*>(m_pMessungen) << static_cast<CObject*>(m_pTeilnehmer);
        ar << m_strSegmentname;
        ar << m_bAutomatischeBewertung << m_nKritQualitaet << m_nKritStoerabstand << m_nKritFlankeSteigend
           << m_nKritFlankeFallend << m_nBaudrateIndex;
        ar << m_dwTimeout << m_bVergleich;
        ar << m_Versionen.wSeriennummer << m_Versionen.wFirmware << m_Versionen.wFPGA;
        ar << m_Kundendaten.strFirma << m_Kundendaten.strStrasse << m_Kundendaten.strOrt << m_Kundendaten.strLand;
        ar << m_ErrorFrame.dSummeA << m_ErrorFrame.dSummeB;
        ar << m_abBusauslastung[0] << m_abBusauslastung[1] << m_abBusauslastung[2];
        const DWORD* d = m_Druck.adwSchalter;
        ar << d[0] << d[1] << d[2];
        // d[3] and d[5] are left out here, as are c[4] and c[6] of the export and adw3[1] of the
        // wiring test. They belong to the block at the end that is read from schema 3 on, so the
        // part in front keeps the layout of the older schemas.
        ar << d[4] << d[6] << d[7] << d[8] << d[9] << d[10] << d[11] << d[12] << d[13] << d[14] << d[15];
        ar << m_strBemerkungen;
        const DWORD* c = m_CSV.adwSchalter;
        ar << c[0] << c[1] << c[2] << c[3] << c[5] << c[7] << c[8] << c[9] << c[10] << c[11];
        ar << m_wAufloesung;
        for (int k = 0; k < 8; k++)
            ar << m_abKanaele[k];
        ar << m_bCANControllerStoppen << m_bEMail;
        ar << m_bVersorgung;
        const _STRUCT_VERDRAHTUNGSTEST_DATEN& v = m_Verdrahtung;
        ar << v.bDurchgefuehrt << v.bFehler << v.adw3[0] << v.adw3[2];
        for (int i = 0; i < 7; i++)
            ar << v.adw7[i];
        ar << v.w;
        for (int i = 0; i < 5; i++)
            ar << v.adw5[i];
        ar << v.d;
        ar << m_bSchirm;
        ar << v.adw3[1];
        ar << d[3] << c[4] << d[5] << c[6];
        for (int i = 0; i < 5; i++)
            ar << m_Grafik.adw[i];
        for (int i = 0; i < 6; i++)
            ar << m_ErrorFrame.awZaehler[i];
        return;
    }

    // MFC resets the schema number with this call, so it can be asked only once per object and is
    // kept in a variable. -1 means that no number is known, and the data is then read as schema 4.
    const UINT nSchema = ar.GetObjectSchema();
    PruefeSchema(ar, nSchema);
    const UINT s = nSchema == static_cast<UINT>(-1) ? 4 : nSchema;
    // Comes before the first value is read. What is not in the archive, such as m_wVorlauf, the
    // snapshots and the flags in adwUebernehmen, has its default from here, and so have the blocks
    // that an older schema lacks.
    ResetDefaults();

    // The lists are replaced only when both were read.
    CMessungenListe* pMessungen = NULL;
    CTeilnehmerListe* pTeilnehmer = NULL;
    try {
        // Read into locals, so that a failure leaves the project with its two valid, empty lists.
        pMessungen = static_cast<CMessungenListe*>(LeseEigenesObjekt(ar, RUNTIME_CLASS(CMessungenListe)));
        if (pMessungen == NULL)
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        pTeilnehmer = static_cast<CTeilnehmerListe*>(LeseEigenesObjekt(ar, RUNTIME_CLASS(CTeilnehmerListe)));
        if (pTeilnehmer == NULL)
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    } catch (CException*) {
        // The measurement list is the one thing to free: pTeilnehmer is set by the last step that
        // can fail, so it is still NULL here.
        delete pMessungen;
        throw;
    }
    delete m_pMessungen;
    delete m_pTeilnehmer;
    m_pMessungen = pMessungen;
    m_pTeilnehmer = pTeilnehmer;
    // The new lists come from the archive separately, so the nodes need the current measurement
    // IDs again.
    LinkAnsichten();

    ar >> m_strSegmentname;
    ar >> m_bAutomatischeBewertung >> m_nKritQualitaet >> m_nKritStoerabstand >> m_nKritFlankeSteigend
        >> m_nKritFlankeFallend >> m_nBaudrateIndex;
    ar >> m_dwTimeout >> m_bVergleich;
    ar >> m_Versionen.wSeriennummer >> m_Versionen.wFirmware >> m_Versionen.wFPGA;
    ar >> m_Kundendaten.strFirma >> m_Kundendaten.strStrasse >> m_Kundendaten.strOrt >> m_Kundendaten.strLand;
    // Before schema 3 the two sums were stored as WORDs. Reading doubles there would take 16 bytes
    // instead of 4 and misplace everything that follows.
    if (s >= 3) {
        ar >> m_ErrorFrame.dSummeA >> m_ErrorFrame.dSummeB;
    } else {
        WORD wA, wB;
        ar >> wA >> wB;
        m_ErrorFrame.dSummeA = wA;
        m_ErrorFrame.dSummeB = wB;
    }
    ar >> m_abBusauslastung[0] >> m_abBusauslastung[1] >> m_abBusauslastung[2];
    DWORD* d = m_Druck.adwSchalter;
    ar >> d[0] >> d[1] >> d[2];
    ar >> d[4] >> d[6] >> d[7] >> d[8] >> d[9] >> d[10] >> d[11] >> d[12] >> d[13] >> d[14] >> d[15];
    ar >> m_strBemerkungen;
    DWORD* c = m_CSV.adwSchalter;
    ar >> c[0] >> c[1] >> c[2] >> c[3] >> c[5] >> c[7] >> c[8] >> c[9] >> c[10] >> c[11];
    ar >> m_wAufloesung;
    for (int k = 0; k < 8; k++)
        ar >> m_abKanaele[k];
    ar >> m_bCANControllerStoppen >> m_bEMail;
    if (s >= 2) {
        ar >> m_bVersorgung;
        // The record is packed: each value is read into a local and then assigned.
        _STRUCT_VERDRAHTUNGSTEST_DATEN& v = m_Verdrahtung;
        // Eleven values: the two flags, two of the three in adw3, and the seven of adw7, which
        // start at dw[4]. The missing adw3[1] follows in the schema 3 block.
        DWORD dw[11];
        for (DWORD& x : dw)
            ar >> x;
        v.bDurchgefuehrt = dw[0];
        v.bFehler = dw[1];
        v.adw3[0] = dw[2];
        v.adw3[2] = dw[3];
        for (int i = 0; i < 7; i++)
            v.adw7[i] = dw[4 + i];
        WORD w;
        ar >> w;
        v.w = w;
        for (int i = 0; i < 5; i++) {
            ar >> dw[0];
            v.adw5[i] = dw[0];
        }
        double dbl;
        ar >> dbl;
        v.d = dbl;
    } else {
        // A schema 1 file ends before this block. The wiring test keeps its defaults, and the
        // archive is reported as converted.
        SetArchivKonvertiert(ar);
    }
    if (s >= 3) {
        // Same order as at the end of the storing branch, where print and export switches
        // alternate. For older files these values keep their defaults.
        ar >> m_bSchirm;
        DWORD dw3;
        ar >> dw3;
        m_Verdrahtung.adw3[1] = dw3;
        ar >> d[3] >> c[4] >> d[5] >> c[6];
        for (int i = 0; i < 5; i++)
            ar >> m_Grafik.adw[i];
        for (int i = 0; i < 6; i++)
            ar >> m_ErrorFrame.awZaehler[i];
    } else {
        SetArchivKonvertiert(ar);
    }
}

/////////////////////////////////////////////////////////////////////////////
// CAN types

IMPLEMENT_SERIAL(CVELKDocDatenCAN, CVELKDocDaten, VERSIONABLE_SCHEMA | 4)

CVELKDocDatenCAN::CVELKDocDatenCAN()
{
    // The type must be set before ResetDefaults, which derives the default baud rate from it. This
    // holds for all four constructors.
    m_nCanTyp = CANTYP_CAN;
    m_strCanTypName = "CAN";
    m_nCanTypLogo = 194;
    // Named with its class because a constructor does not reach overrides of classes derived
    // further; such a class would have to call its own.
    CVELKDocDatenCAN::ResetDefaults();
}

CVELKDocDatenCAN::~CVELKDocDatenCAN()
{}

// Builds the table from a heading, the nine standard rates and, if the program supplies any, a
// second heading with the additional rates. Those stand at the end, so they do not move the
// default row 7.
void CVELKDocDatenCAN::ResetDefaults()
{
    CVELKDocDaten::ResetDefaults();
    AddBaudrate(CStringEx(510u), 0, "", 0, 0, 0);
    for (int nKBit : {10, 20, 50, 100, 125, 250, 500, 800, 1000})
        AddBaudrateStandard(nKBit);
    const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* pZusatz =
        g_ModelHooks.pfnGetAdditionalBaudrates != NULL ? g_ModelHooks.pfnGetAdditionalBaudrates() : NULL;
    // An empty list is treated like a missing one, so that no heading appears without rates under
    // it.
    if (pZusatz != NULL && pZusatz->GetSize() > 0) {
        AddBaudrate(CStringEx(511u), 0, "", 0, 0, 0);
        for (int i = 0; i < pZusatz->GetSize(); i++)
            m_daBaudraten.Add(pZusatz->GetAt(i));
    }
    m_nBaudrateIndex = StandardBaudrateIndex(m_nCanTyp);
}

IMPLEMENT_SERIAL(CVELKDocDatenCANopen, CVELKDocDaten, VERSIONABLE_SCHEMA | 4)

CVELKDocDatenCANopen::CVELKDocDatenCANopen()
{
    m_nCanTyp = CANTYP_CANOPEN;
    m_strCanTypName = "CANopen";
    m_nCanTypLogo = 190;
    CVELKDocDatenCANopen::ResetDefaults();
}

CVELKDocDatenCANopen::~CVELKDocDatenCANopen()
{}

// No heading and no 100 kbit/s here, so the rows differ from those of CAN: 500 kbit/s is row 5. An
// index is therefore valid only together with its CAN type.
void CVELKDocDatenCANopen::ResetDefaults()
{
    CVELKDocDaten::ResetDefaults();
    for (int nKBit : {10, 20, 50, 125, 250, 500, 800, 1000})
        AddBaudrateStandard(nKBit);
    m_nBaudrateIndex = StandardBaudrateIndex(m_nCanTyp);
}

IMPLEMENT_SERIAL(CVELKDocDatenDeviceNet, CVELKDocDaten, VERSIONABLE_SCHEMA | 4)

CVELKDocDatenDeviceNet::CVELKDocDatenDeviceNet()
{
    m_nCanTyp = CANTYP_DEVICENET;
    m_strCanTypName = "DeviceNet";
    m_nCanTypLogo = 192;
    CVELKDocDatenDeviceNet::ResetDefaults();
}

CVELKDocDatenDeviceNet::~CVELKDocDatenDeviceNet()
{}

// The pulse measurement and the delay per metre differ from the other types. They have to be set
// after the base call, which would otherwise put its 4.5 back.
void CVELKDocDatenDeviceNet::ResetDefaults()
{
    CVELKDocDaten::ResetDefaults();
    m_Impulsmessung = _STRUCT_BAUDRATE_ENTRY{
        "ImpulsmessungBaudrate-4,3ns/m-58,2MHz", 0, "5FFFFFFDDFDA0000020FE7E590DFC003D3FFFF8F", 0, 0, 0};
    m_dLaufzeitProMeter = 4.3;
    for (int nKBit : {125, 250, 500})
        AddBaudrateStandard(nKBit);
    m_nBaudrateIndex = StandardBaudrateIndex(m_nCanTyp);
}

IMPLEMENT_SERIAL(CVELKDocDatenJ1939, CVELKDocDaten, VERSIONABLE_SCHEMA | 4)

CVELKDocDatenJ1939::CVELKDocDatenJ1939()
{
    m_nCanTyp = CANTYP_J1939;
    m_strCanTypName = "J1939";
    m_nCanTypLogo = 333;
    CVELKDocDatenJ1939::ResetDefaults();
}

CVELKDocDatenJ1939::~CVELKDocDatenJ1939()
{}

// With two rates in the table, the default of 250 kbit/s is row 0.
void CVELKDocDatenJ1939::ResetDefaults()
{
    CVELKDocDaten::ResetDefaults();
    for (int nKBit : {250, 500})
        AddBaudrateStandard(nKBit);
    m_nBaudrateIndex = StandardBaudrateIndex(m_nCanTyp);
}

// The caller owns the new object, which comes with its defaults already set by the constructor.
// CANTYP_KEIN and unknown values give NULL, so the result has to be checked.
CVELKDocDaten* CreateDocDaten(int nCanTyp)
{
    switch (nCanTyp) {
        case CANTYP_CAN: return new CVELKDocDatenCAN;
        case CANTYP_CANOPEN: return new CVELKDocDatenCANopen;
        case CANTYP_DEVICENET: return new CVELKDocDatenDeviceNet;
        case CANTYP_J1939: return new CVELKDocDatenJ1939;
        default: return NULL;
    }
}
