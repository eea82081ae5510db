/*
 * Keeps the recording of a trigger measurement, in which each slot brings a status byte with one
 * bit per channel, and stores just the slots where a bit changes. StartAufzeichnung sets the start
 * time, slot length and first texts; AddLoggerDaten then counts slots and extends the transition
 * lists, and SetTriggerDaten adds the status and the capture of the trigger. Running time, end
 * time and error durations are not stored but derived from the slot count and the lists. The
 * archive code writes schema 4 and also reads older ones.
 */
#include "model/MessObjektOnlinetrigger.h"
#include "model/ModelHooks.h"
#include "model/VELKDocDaten.h"
#include <cstring>

// VERSIONABLE_SCHEMA lets Serialize see an older schema number and adapt; without it MFC refuses
// an object whose number differs. The 4 must stay equal to the one in Serialize.
IMPLEMENT_SERIAL(CMessObjektOnlinetrigger, CMessObjekt, VERSIONABLE_SCHEMA | 4)

namespace {
// PUNKT stands in the texts of channels 0..3, which have a state but no measured value; STRICH
// stands for a value channel 4..7 that has no value at the moment.
const char PUNKT[] = "\x95";
const char STRICH[] = "-";

// Transition lists start small and grow by half their size, so a short
// recording costs little and a long one is not copied over and over.
void Anhaengen(CDWordArray& da, DWORD dwSlot)
{
    const INT_PTR n = da.GetSize();
    // The size stays as it is; the call only sets the growth step. With 2000 entries, the next
    // time the array is full it gains room for 1000 more.
    if (n >= 1024)
        da.SetSize(n, n / 2);
    da.Add(dwSlot);
}
} // namespace

CMessObjektOnlinetrigger::CMessObjektOnlinetrigger(DWORD dwID) : CMessObjekt(dwID)
{
    InitWerte(); // the capture is empty from its constructor
}

CMessObjektOnlinetrigger::~CMessObjektOnlinetrigger()
{}

void CMessObjektOnlinetrigger::Init()
{
    InitWerte();
    m_CANDaten.Reset();
}

// Resets the recording, texts and status but not the capture. Loading relies on these values for
// fields that an older file does not have.
void CMessObjektOnlinetrigger::InitWerte()
{
    m_nTyp = MESSART_ONLINETRIGGER;
    m_bGesamtzustand = m_bTelegrammverkehr = m_bNeubewertung = 0;
    m_bLetzterStatus = 0;
    m_Aufzeichnung.Startzeit = _STRUCT_ZEITSTEMPEL{};
    m_Aufzeichnung.wAufloesung = 0;
    m_Aufzeichnung.dwSlots = 0;
    for (int k = 0; k < 10; k++) {
        _STRUCT_TRIGGERKANAL& kanal = m_Aufzeichnung.Kanal[k];
        kanal.bEingeschaltet = kanal.bGetriggert = kanal.bAlarm = 0;
        // All channels start visible and so count for the overall state.
        kanal.bSichtbar = 1;
        kanal.daWechsel.RemoveAll();
        kanal.strGrenzwert.Empty();
        kanal.strAktuell.Empty();
        kanal.strBest.Empty();
        kanal.strSchlechtest.Empty();
    }
    m_bDaten = 0;
    memset(&m_Status, 0, sizeof(m_Status));
}

// Unlike InitWerte this keeps the visible flags and the status record, and takes the enabled
// channels from the current document.
void CMessObjektOnlinetrigger::ClearMesswerte()
{
    m_bGesamtzustand = m_bTelegrammverkehr = m_bNeubewertung = 0;
    m_bLetzterStatus = 0;
    m_Aufzeichnung.Startzeit = _STRUCT_ZEITSTEMPEL{};
    m_Aufzeichnung.wAufloesung = 0;
    m_Aufzeichnung.dwSlots = 0;
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    for (int k = 0; k < 10; k++) {
        _STRUCT_TRIGGERKANAL& kanal = m_Aufzeichnung.Kanal[k];
        // Without a document every channel is off; the two extra channels are never switched on.
        kanal.bEingeschaltet = (k < TRIGGERKANAELE && pDaten != NULL) ? pDaten->GetOnlineTriggerKanal(k) : 0;
        kanal.bGetriggert = kanal.bAlarm = 0;
        if (k < TRIGGERKANAELE) {
            kanal.strGrenzwert.Empty();
            kanal.strAktuell.Empty();
            kanal.strBest.Empty();
            kanal.strSchlechtest.Empty();
        }
        kanal.daWechsel.RemoveAll();
    }
    m_CANDaten.Reset();
    m_bDaten = 0;
}

// Gives the texts a fresh start for the channels that are enabled now, with a new start time and
// the limits of the document.
void CMessObjektOnlinetrigger::ClearExtremwerte()
{
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    // Builds the mask that StartAufzeichnung expects, bit k for channel k: channels 0 and 5
    // enabled give 0x01 | 0x20 = 0x21.
    BYTE bMaske = 0;
    for (int k = 0; k < TRIGGERKANAELE; k++)
        if (m_Aufzeichnung.Kanal[k].bEingeschaltet & 1)
            bMaske = static_cast<BYTE>(bMaske | (1 << k));
    // With no document open, fixed limits and a slot length of 100 ms take the place of the
    // project's settings.
    if (pDaten != NULL)
        StartAufzeichnung(GetAktuellerZeitstempel(), pDaten->GetOnlineTriggerAufloesung(), bMaske,
                          pDaten->GetKritQualitaetswert(), pDaten->GetKritStoerspannungsabstand(),
                          pDaten->GetKritFlankeSteigend(), pDaten->GetKritFlankeFallend());
    else
        StartAufzeichnung(GetAktuellerZeitstempel(), 100, bMaske, 60, 1600, 14, 28);
}

// Prepares texts and time base only. The slot count and the transition lists are left alone; Init
// and ClearMesswerte are what empties them.
void CMessObjektOnlinetrigger::StartAufzeichnung(const _STRUCT_ZEITSTEMPEL& start, WORD wAufloesung, BYTE bMaske,
                                                 int nKritQualitaet, int nKritStoerabstand, int nKritFlankeSteigend,
                                                 int nKritFlankeFallend)
{
    m_Aufzeichnung.Startzeit = start;
    m_Aufzeichnung.wAufloesung = wAufloesung;
    for (int k = 0; k < TRIGGERKANAELE; k++) {
        _STRUCT_TRIGGERKANAL& kanal = m_Aufzeichnung.Kanal[k];
        // A channel outside the mask gets empty texts, not a placeholder, which tells it from a
        // channel that is only waiting for data.
        if (!(bMaske & (1 << k))) {
            kanal.strGrenzwert.Empty();
            kanal.strAktuell.Empty();
            kanal.strBest.Empty();
            kanal.strSchlechtest.Empty();
            continue;
        }
        switch (k) {
            case 4: kanal.strGrenzwert = FormatProzent(nKritQualitaet, TRUE); break;
            case 5: kanal.strGrenzwert = FormatSpannung(nKritStoerabstand, TRUE); break;
            case 6: kanal.strGrenzwert = FormatBitzeit64(nKritFlankeSteigend, TRUE); break;
            case 7: kanal.strGrenzwert = FormatBitzeit64(nKritFlankeFallend, TRUE); break;
            default: kanal.strGrenzwert = PUNKT; break;
        }
        const char* pszWert = k < 4 ? PUNKT : STRICH;
        kanal.strAktuell = pszWert;
        kanal.strBest = pszWert;
        kanal.strSchlechtest = pszWert;
    }
}

// Value texts of channels 0..7 from a status record, in each channel's form.
static CString KanalText(int k, const _STRUCT_MESSSTATUS& status)
{
    switch (k) {
        case 4: return FormatProzent(QualitaetswertAusStatus(status), TRUE);
        case 5: return FormatSpannung(StoerspannungsabstandAusStatus(status), TRUE);
        case 6: return FormatBitzeit64(FlankeSteigendAusStatus(status), TRUE);
        case 7: return FormatBitzeit64(FlankeFallendAusStatus(status), TRUE);
        default: return CString(PUNKT);
    }
}

// Puts the five value bytes of a logger block into a status record, so that the usual converters
// and formats apply. The quality has its low byte first: 0x2C, 0x01 gives 0x012C = 300.
void CMessObjektOnlinetrigger::SetWertTexte(int nGruppe, const BYTE* pab)
{
    _STRUCT_MESSSTATUS status = {};
    status.bFlankeSteigend = pab[0];
    status.bFlankeFallend = pab[1];
    status.bStoerabstand = pab[2];
    status.wQualitaet = static_cast<WORD>(pab[3] | (pab[4] << 8));
    for (int k = 0; k < TRIGGERKANAELE; k++) {
        _STRUCT_TRIGGERKANAL& kanal = m_Aufzeichnung.Kanal[k];
        // Group 0 is the current value, 1 the best, anything else the worst.
        CString& str = nGruppe == 0 ? kanal.strAktuell : (nGruppe == 1 ? kanal.strBest : kanal.strSchlechtest);
        str = KanalText(k, status);
    }
}

void CMessObjektOnlinetrigger::AddLoggerDaten(const _STRUCT_M5A_READDATA& data)
{
    m_bDaten = 1;
    BYTE m = 0;
    for (int k = 0; k < TRIGGERKANAELE; k++)
        if (m_Aufzeichnung.Kanal[k].bSichtbar)
            m = static_cast<BYTE>(m | (1 << k));
    // Done before the new slots are counted, so that they are compared with a state that belongs
    // to the present selection of visible channels.
    if (m_bNeubewertung) {
        m_bGesamtzustand = (m_bLetzterStatus & m) != 0;
        m_bNeubewertung = 0;
    }
    const int t = data.bTelegrammverkehr != 0;
    if (t != m_bTelegrammverkehr) {
        m_bTelegrammverkehr = t;
        // The slots of this block are not counted yet, so + 1 names its first slot. The state
        // starts at 0, hence the first entry marks the begin of traffic.
        Anhaengen(m_Aufzeichnung.Kanal[KANAL_TELEGRAMMVERKEHR].daWechsel, m_Aufzeichnung.dwSlots + 1);
    }
    // abStatus has 1000 elements; a larger count from the tester must not read past them.
    const int n = data.wAnzahl > 1000 ? 1000 : data.wAnzahl;
    BYTE bOder = 0;
    for (int i = 0; i < n; i++) {
        const BYTE b = data.abStatus[i];
        // Counted up before use: the first slot is number 1.
        const DWORD s = ++m_Aufzeichnung.dwSlots;
        // The exclusive or leaves the changed bits: after 0x01, a status of 0x03 gives 0x02, so
        // only channel 1 gets an entry.
        for (int k = 0; k < TRIGGERKANAELE; k++)
            if (((b ^ m_bLetzterStatus) >> k) & 1)
                Anhaengen(m_Aufzeichnung.Kanal[k].daWechsel, s);
        const int a = (b & m) != 0;
        // Only a flip of the combined state is recorded. With channels 0 and 1 visible, 0x01
        // followed by 0x03 adds nothing, and a following 0x00 closes the error.
        if (m_bLetzterStatus != (b & m) && m_bGesamtzustand != a) {
            m_bGesamtzustand = a;
            Anhaengen(m_Aufzeichnung.Kanal[KANAL_SUMME].daWechsel, s);
        }
        // Collects the errors of the whole block, so an error of a single slot still raises the
        // channel's alarm.
        bOder = static_cast<BYTE>(bOder | b);
        m_bLetzterStatus = b;
    }
    // Without message traffic there are no current values: alarms and current texts are reset,
    // while the best and worst texts keep what was measured before.
    if (!t) {
        for (int k = 0; k < TRIGGERKANAELE; k++) {
            m_Aufzeichnung.Kanal[k].bAlarm = 0;
            m_Aufzeichnung.Kanal[k].strAktuell = k < 4 ? PUNKT : STRICH;
        }
        return;
    }
    for (int k = 0; k < TRIGGERKANAELE; k++)
        m_Aufzeichnung.Kanal[k].bAlarm = (bOder >> k) & 1;
    SetWertTexte(0, data.abAktuell);
    SetWertTexte(1, data.abBest);
    SetWertTexte(2, data.abSchlechtest);
}

void CMessObjektOnlinetrigger::SetTriggerDaten(const _STRUCT_M5B_READDATA& data)
{
    m_bDaten = 1;
    m_Status = data.Status;
    for (int k = 0; k < TRIGGERKANAELE; k++) {
        const int bBit = (data.bTriggerKanaele >> k) & 1;
        m_Aufzeichnung.Kanal[k].bGetriggert = bBit;
        m_Aufzeichnung.Kanal[k].bAlarm = bBit;
    }
    // With bit 0 or 1 set, all four value channels show a dash. Otherwise only the triggering ones
    // take their value from the status record: 0x10 renews channel 4 and leaves 5..7 as the logger
    // data set them.
    if (data.bTriggerKanaele & 0x03) {
        for (int k = 4; k < TRIGGERKANAELE; k++)
            m_Aufzeichnung.Kanal[k].strAktuell = STRICH;
    } else {
        for (int k = 4; k < TRIGGERKANAELE; k++)
            if ((data.bTriggerKanaele >> k) & 1)
                m_Aufzeichnung.Kanal[k].strAktuell = KanalText(k, m_Status);
    }
    m_CANDaten.SetFromM5B(data);
}

void CMessObjektOnlinetrigger::Kopieren(const CMessObjektOnlinetrigger& other)
{
    // Copying onto itself would empty each transition list before it is read.
    if (&other == this)
        return;
    m_bDaten = other.m_bDaten;
    m_CANDaten.Copy(other.m_CANDaten);
    m_Status = other.m_Status;
    m_Aufzeichnung.Startzeit = other.m_Aufzeichnung.Startzeit;
    m_Aufzeichnung.wAufloesung = other.m_Aufzeichnung.wAufloesung;
    m_Aufzeichnung.dwSlots = other.m_Aufzeichnung.dwSlots;
    for (int k = 0; k < 10; k++) {
        _STRUCT_TRIGGERKANAL& ziel = m_Aufzeichnung.Kanal[k];
        const _STRUCT_TRIGGERKANAL& quelle = other.m_Aufzeichnung.Kanal[k];
        ziel.bEingeschaltet = quelle.bEingeschaltet;
        ziel.bGetriggert = quelle.bGetriggert;
        ziel.bAlarm = quelle.bAlarm;
        ziel.bSichtbar = quelle.bSichtbar;
        ziel.strGrenzwert = quelle.strGrenzwert;
        ziel.strAktuell = quelle.strAktuell;
        ziel.strBest = quelle.strBest;
        ziel.strSchlechtest = quelle.strSchlechtest;
        // Append adds behind the existing entries, so the old ones must go first.
        ziel.daWechsel.RemoveAll();
        ziel.daWechsel.Append(quelle.daWechsel);
    }
}

ULONGLONG CMessObjektOnlinetrigger::GetGesamtlaufzeit() const
{
    // Widened before multiplying: 100 ms times 50,000,000 slots is 5,000,000,000, more than 32
    // bits hold.
    return static_cast<ULONGLONG>(m_Aufzeichnung.wAufloesung) * m_Aufzeichnung.dwSlots;
}

_STRUCT_ZEITSTEMPEL CMessObjektOnlinetrigger::GetEndzeit() const
{
    // The start's milliseconds are not added: recordings start on a whole
    // second (the current time and the observation files have none).
    const ULONGLONG ullGesamt = GetGesamtlaufzeit();
    _STRUCT_ZEITSTEMPEL zeit;
    // Whole seconds go to the start time, the rest to the milliseconds: 123456 ms adds 123 s and
    // leaves 456 ms.
    zeit.nSekunden = static_cast<int>(m_Aufzeichnung.Startzeit.nSekunden + static_cast<LONGLONG>(ullGesamt / 1000));
    zeit.wMillisekunden = static_cast<WORD>(ullGesamt % 1000);
    return zeit;
}

// Adds up the closed pairs, then the open error up to the last slot. With the list 3, 7, 10 and 12
// slots this is 4 + 2 = 6 slots. An unknown channel number gives 0.
DWORD CMessObjektOnlinetrigger::GetFehlerdauer(int nKanal) const
{
    if (nKanal < 0 || nKanal >= 10)
        return 0;
    const CDWordArray& da = m_Aufzeichnung.Kanal[nKanal].daWechsel;
    DWORD dwSumme = 0;
    INT_PTR i = 0;
    for (; i + 1 < da.GetSize(); i += 2)
        dwSumme += da[i + 1] - da[i];
    // An open start past the slot count (a damaged file) would wrap the
    // unsigned difference into a duration of billions of slots: it adds nothing.
    if (i < da.GetSize() && m_Aufzeichnung.dwSlots >= da[i])
        dwSumme += m_Aufzeichnung.dwSlots - da[i];
    return dwSumme;
}

void CMessObjektOnlinetrigger::SerializeDaten(CArchive& ar, UINT nSchema)
{
    // MFC returns -1 when it has no schema number for the object; such data is read in the current
    // format.
    const BOOL bAlt = ar.IsLoading() && nSchema != static_cast<UINT>(-1);
    CMessObjekt::Serialize(ar);
    if (ar.IsStoring())
        ar << m_bDaten;
    else
        ar >> m_bDaten;
    // The order of these fields is the file format, and the writing and reading branches must
    // match step by step.
    SerializeZeitstempel(ar, m_Aufzeichnung.Startzeit);
    SerializeMessstatus(ar, m_Status);
    if (ar.IsStoring())
        ar << m_Aufzeichnung.wAufloesung << m_Aufzeichnung.dwSlots;
    else
        ar >> m_Aufzeichnung.wAufloesung >> m_Aufzeichnung.dwSlots;
    if (bAlt && nSchema < 3) {
        // Two lists, both taken as the summary channel's.
        m_Aufzeichnung.Kanal[KANAL_SUMME].daWechsel.Serialize(ar);
        // Loading replaces the array, so the second list is the one that remains. The first must
        // still be read to bring the archive to the right position.
        m_Aufzeichnung.Kanal[KANAL_SUMME].daWechsel.Serialize(ar);
    } else {
        m_Aufzeichnung.Kanal[KANAL_SUMME].daWechsel.Serialize(ar);
        m_Aufzeichnung.Kanal[KANAL_TELEGRAMMVERKEHR].daWechsel.Serialize(ar);
    }
    for (int k = 0; k < TRIGGERKANAELE; k++) {
        _STRUCT_TRIGGERKANAL& kanal = m_Aufzeichnung.Kanal[k];
        if (ar.IsStoring()) {
            ar << kanal.bEingeschaltet << kanal.bGetriggert << kanal.bAlarm << kanal.bSichtbar;
            ar << kanal.strGrenzwert << kanal.strAktuell << kanal.strBest << kanal.strSchlechtest;
        } else {
            ar >> kanal.bEingeschaltet >> kanal.bGetriggert;
            // Fields an older file lacks are not read and keep the values of InitWerte: no alarm,
            // visible, and empty best and worst texts.
            if (!(bAlt && nSchema < 3))
                ar >> kanal.bAlarm >> kanal.bSichtbar;
            ar >> kanal.strGrenzwert >> kanal.strAktuell;
            if (!(bAlt && nSchema < 4))
                ar >> kanal.strBest >> kanal.strSchlechtest;
        }
        kanal.daWechsel.Serialize(ar);
    }
    m_CANDaten.Serialize(ar, nSchema);
    if (bAlt && nSchema < 4)
        SetArchivKonvertiert(ar);
}

void CMessObjektOnlinetrigger::Serialize(CArchive& ar)
{
    UINT nSchema = 4;
    if (ar.IsLoading()) {
        // MFC hands out the schema number only once per object and returns -1 afterwards, so it is
        // fetched here and passed on as a parameter.
        nSchema = ar.GetObjectSchema();
        PruefeSchema(ar, nSchema);
        InitWerte(); // the capture is read whole
    }
    SerializeDaten(ar, nSchema);
}
