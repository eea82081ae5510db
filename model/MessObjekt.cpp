/*
 * Turns raw measurement status records into display values, tracks their extremes, formats them as
 * text and stores them in MFC archives. A setter converts a reply through the AusStatus functions
 * and hands the results to Extremwerte; the rating methods compare those extremes with limits from
 * the current document data. Markers such as MESSWERT_KEINWERT share the int fields with real
 * values, so they must be filtered out before a comparison. CMessObjektAlle joins three kinds of
 * measurement, and the As functions find the wanted part in a combined or single object. The list
 * at the end owns its objects.
 */
#include "model/MessObjekt.h"
#include "model/ModelHooks.h"
#include "model/VELKDocDaten.h"
#include <cmath>
#include <cstring>
#include <ctime>

/////////////////////////////////////////////////////////////////////////////
// Converters

int QualitaetswertAusStatus(const _STRUCT_MESSSTATUS& status)
{
    // 0xFFFF marks a missing value and must be caught before scaling, which would turn it into 100
    // percent.
    if (status.wQualitaet == 0xFFFF)
        return MESSWERT_KEINWERT;
    // The raw scale has 1024 for 100 percent, so 512 gives 50 and 1000 gives 97.66, rounded to 98.
    // Larger raw values are held at 100.
    double q = status.wQualitaet * 100.0 / 1024.0;
    if (q > 100.0)
        q = 100.0;
    int n = static_cast<int>(q + 0.5);
    return n < 0 ? 0 : (n > 100 ? 100 : n);
}

int StoerspannungsabstandAusStatus(const _STRUCT_MESSSTATUS& status)
{
    if (status.bStoerabstand == 255)
        return MESSWERT_KEINWERT;
    // Volts rounded to the nearest 1/20 V (50 mV), halves away from zero.
    const double dSchritte = status.bStoerabstand * 4000.0 / 1000.0 / 256.0 * 20.0;
    // The raw byte counts 1/256 of 4000 mV. A raw 100 is 31.25 steps of 50 mV, rounded to 31,
    // which gives 1550 mV; a raw 128 gives exactly 2000 mV.
    const int nMillivolt = static_cast<int>(std::floor(dSchritte + 0.5)) * 50;
    return nMillivolt > 4000 ? 4000 : nMillivolt;
}

int FlankeSteigendAusStatus(const _STRUCT_MESSSTATUS& status)
{
    // 255 means no value and is tested before the limit, which would otherwise turn it into a
    // plausible 52.
    if (status.bFlankeSteigend == 255)
        return MESSWERT_KEINWERT;
    return status.bFlankeSteigend > 52 ? 52 : status.bFlankeSteigend;
}

int FlankeFallendAusStatus(const _STRUCT_MESSSTATUS& status)
{
    if (status.bFlankeFallend == 255)
        return MESSWERT_KEINWERT;
    return status.bFlankeFallend > 52 ? 52 : status.bFlankeFallend;
}

// Inverse of QualitaetswertAusStatus: 50 percent becomes raw 512. The range is clamped before the
// cast because converting an out-of-range double to WORD is undefined. The other status fields
// stay zero, which reads as a value and not as missing.
_STRUCT_MESSSTATUS StatusAusQualitaetswert(double dProzent)
{
    _STRUCT_MESSSTATUS status = {};
    double d = dProzent * 1024.0 / 100.0 + 0.5;
    d = d < 0.0 ? 0.0 : (d > 65535.0 ? 65535.0 : d);
    status.wQualitaet = static_cast<WORD>(d);
    return status;
}

// Inverse scaling to 1/256 of 4000 mV: 2000 becomes raw 128, which reads back as 2000. Values
// between the 50 mV steps come back rounded.
_STRUCT_MESSSTATUS StatusAusStoerspannungsabstand(double dMillivolt)
{
    _STRUCT_MESSSTATUS status = {};
    double d = dMillivolt * 256.0 / 4000.0 + 0.5;
    d = d < 0.0 ? 0.0 : (d > 255.0 ? 255.0 : d);
    status.bStoerabstand = static_cast<BYTE>(d);
    return status;
}

// Puts the same low byte into both edges, so 255 reads back as no value for the rising and the
// falling edge alike.
_STRUCT_MESSSTATUS StatusAusFlanke(int nFlanke)
{
    _STRUCT_MESSSTATUS status = {};
    status.bFlankeSteigend = static_cast<BYTE>(nFlanke & 0xFF);
    status.bFlankeFallend = static_cast<BYTE>(nFlanke & 0xFF);
    return status;
}

/////////////////////////////////////////////////////////////////////////////
// Formatters

static char DezimalTrenner()
{
    return LocalizeDecimalPoint(".")[0];
}

CString FormatProzent(int nWert, BOOL bEinheit)
{
    CString str;
    // Values outside 0 to 100, among them MESSWERT_KEINWERT, give an empty text. The width of
    // three pads a single digit with two blanks, so numbers line up in a column.
    if (nWert >= 0 && nWert <= 100)
        str.Format("% 3d%s", nWert, bEinheit ? " %" : "");
    return LocalizeDecimalPoint(str);
}

CString FormatSpannung(int nMillivolt, BOOL bEinheit)
{
    CString str;
    if (nMillivolt >= 0 && nMillivolt <= 4000) {
        CString strFormat;
        // Builds the real format first: the doubled percent sign survives, giving "%3.2f V" with
        // the unit. 1550 mV then prints as 1.55 V before the decimal point is localized.
        strFormat.Format("%%%u.%uf%s", 3u, 2u, bEinheit ? " V" : "");
        str.Format(strFormat, nMillivolt / 1000.0);
    }
    return LocalizeDecimalPoint(str);
}

CString FormatBitzeit64(int nWert, BOOL bEinheit)
{
    CString str;
    // The value counts 64ths, so 32 prints as 32/64; anything outside 0 to 64 gives an empty text.
    if (nWert >= 0 && nWert <= 64)
        str.Format("%u%s", static_cast<unsigned>(nWert), bEinheit ? "/64" : "");
    return str;
}

BOOL ZeitstempelToSystemTime(const _STRUCT_ZEITSTEMPEL& zeit, SYSTEMTIME& st)
{
    // Cleared first so that a failed conversion returns FALSE with every field zero; ToShownTime
    // relies on this when it goes on in spite of the failure.
    memset(&st, 0, sizeof(st));
    __time64_t t = zeit.nSekunden;
    struct tm tmLocal;
    if (_localtime64_s(&tmLocal, &t) != 0)
        return FALSE;
    // struct tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and
    // months from 1.
    st.wYear = static_cast<WORD>(tmLocal.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tmLocal.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tmLocal.tm_wday);
    st.wDay = static_cast<WORD>(tmLocal.tm_mday);
    st.wHour = static_cast<WORD>(tmLocal.tm_hour);
    st.wMinute = static_cast<WORD>(tmLocal.tm_min);
    st.wSecond = static_cast<WORD>(tmLocal.tm_sec);
    st.wMilliseconds = zeit.wMillisekunden;
    return TRUE;
}

_STRUCT_ZEITSTEMPEL GetAktuellerZeitstempel()
{
    _STRUCT_ZEITSTEMPEL zeit;
    zeit.nSekunden = static_cast<int>(_time64(NULL));
    // _time64 counts whole seconds, so there is no fraction to record.
    zeit.wMillisekunden = 0;
    return zeit;
}

// Both parts must be zero; a stamp with 0 seconds and 5 milliseconds counts as a time.
static BOOL IsLeer(const _STRUCT_ZEITSTEMPEL& zeit)
{
    return zeit.nSekunden == 0 && zeit.wMillisekunden == 0;
}

// The local time of a time stamp shown as a text; false: the text is "-".
static BOOL ToShownTime(const _STRUCT_ZEITSTEMPEL& zeit, EmptyTimeText dash, SYSTEMTIME& st)
{
    if (IsLeer(zeit))
        return FALSE;
    // With DashWhenZero a failed conversion still counts as shown, with st all zero; FormatUhrzeit
    // then prints 00:00:00. Other modes give the dash in that case too.
    return ZeitstempelToSystemTime(zeit, st) || dash == EmptyTimeText::DashWhenZero;
}

CString FormatDatum(const _STRUCT_ZEITSTEMPEL& zeit, EmptyTimeText dash)
{
    SYSTEMTIME st;
    if (!ToShownTime(zeit, dash, st))
        return CString("-");
    // The zeroed buffer leaves an empty text when GetDateFormatA rejects the date, as it does for
    // an all-zero st.
    char sz[260] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, NULL, sz, sizeof(sz));
    return CString(sz);
}

CString FormatUhrzeit(const _STRUCT_ZEITSTEMPEL& zeit, BOOL bMillisekunden, EmptyTimeText dash)
{
    SYSTEMTIME st;
    if (!ToShownTime(zeit, dash, st))
        return CString("-");
    CString str;
    // The milliseconds follow the localized decimal separator, so 7 ms appears as 007 after it.
    if (bMillisekunden)
        str.Format("%02u:%02u:%02u%c%03u", st.wHour, st.wMinute, st.wSecond, DezimalTrenner(), zeit.wMillisekunden);
    else
        str.Format("%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
    return str;
}

CString FormatDatumUhrzeit(const _STRUCT_ZEITSTEMPEL& zeit, BOOL bMillisekunden)
{
    SYSTEMTIME st;
    // Tested here for the whole text, so an empty stamp gives one dash instead of a dash for the
    // date and another for the time.
    if (IsLeer(zeit) || !ZeitstempelToSystemTime(zeit, st) || st.wYear == 0)
        return CString("-");
    return FormatDatum(zeit) + "  " + FormatUhrzeit(zeit, bMillisekunden);
}

CString FormatProzentZeitstempel(int nWert, const _STRUCT_ZEITSTEMPEL& zeit, BOOL bMillisekunden)
{
    // nWert is not printed; it decides whether the time is shown. A marker such as
    // MESSWERT_KEINWERT lies outside 0 to 100 and leaves the text empty.
    if (nWert >= 0 && nWert <= 100)
        return FormatDatumUhrzeit(zeit, bMillisekunden);
    return CString();
}

CStringEx FormatTage(UINT nTage)
{
    if (nTage == 0)
        return CStringEx();
    // Exactly one day takes string 854, more take 855. The blank at the end of the result
    // separates it from the clock time that FormatDauer appends; zero days add nothing.
    CStringEx strTag(nTage == 1 ? 854u : 855u);
    return CStringEx(TRUE, "%u %s ", nTage, (LPCSTR)strTag);
}

CStringEx FormatDauer(ULONGLONG ull, BOOL bMillisekunden)
{
    // Splits milliseconds into clock parts, each reduced by the next larger unit: 90061001 gives 1
    // day, 01:01:01 and 001 ms.
    const UINT nMs = static_cast<UINT>(ull % 1000);
    const UINT nSek = static_cast<UINT>((ull / 1000) % 60);
    const UINT nMin = static_cast<UINT>((ull / 60000) % 60);
    const UINT nStd = static_cast<UINT>((ull / 3600000) % 24);
    const UINT nTage = static_cast<UINT>((ull / 86400000) % 65535);
    CStringEx strTage = FormatTage(nTage);
    if (bMillisekunden)
        return CStringEx(TRUE, "%s%02u:%02u:%02u%c%03u", (LPCSTR)strTage, nStd, nMin, nSek, DezimalTrenner(), nMs);
    return CStringEx(TRUE, "%s%02u:%02u:%02u", (LPCSTR)strTage, nStd, nMin, nSek);
}

CStringEx FormatDauerZeitstempel(const _STRUCT_ZEITSTEMPEL& dauer)
{
    // Seconds of -1 together with 0xFFFF milliseconds mark an unknown duration. The test must come
    // first, since the unsigned cast below would turn the pair into a very long one.
    if (dauer.nSekunden == -1 && dauer.wMillisekunden == 0xFFFF)
        return CStringEx("-");
    // Formed in 64 bits, so long durations do not wrap.
    const ULONGLONG ull = static_cast<ULONGLONG>(static_cast<unsigned>(dauer.nSekunden)) * 1000 + dauer.wMillisekunden;
    return FormatDauer(ull, TRUE);
}

void ArchivLesen(CArchive& ar, void* pBuffer, UINT nBytes)
{
    // CArchive::Read reports a short read through its return value without throwing. Raising
    // endOfFile here makes a truncated file fail like the >> operators do, instead of leaving the
    // buffer partly filled.
    if (ar.Read(pBuffer, nBytes) != nBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

// One function serves both directions, so callers need no branch of their own. The seconds travel
// as a DWORD and return to int with the same bits, which keeps negative markers intact.
void SerializeZeitstempel(CArchive& ar, _STRUCT_ZEITSTEMPEL& zeit)
{
    if (ar.IsStoring())
        ar << static_cast<DWORD>(zeit.nSekunden) << zeit.wMillisekunden;
    else {
        DWORD dw;
        ar >> dw >> zeit.wMillisekunden;
        zeit.nSekunden = static_cast<int>(dw);
    }
}

// Writes field by field, so the file does not depend on the padding of the struct. Both branches
// must keep the same order and widths, or everything after the first difference is misread.
void SerializeMessstatus(CArchive& ar, _STRUCT_MESSSTATUS& status)
{
    if (ar.IsStoring()) {
        ar.Write(status.abPegel, sizeof(status.abPegel));
        ar << status.wQualitaet << status.wReserve1 << status.wReserve2 << status.wReserve3;
        ar << status.bStoerabstand << status.bFlankeSteigend << status.bFlankeFallend;
    } else {
        // Raw bytes go through ArchivLesen because a plain Read would accept a short block
        // silently.
        ArchivLesen(ar, status.abPegel, sizeof(status.abPegel));
        ar >> status.wQualitaet >> status.wReserve1 >> status.wReserve2 >> status.wReserve3;
        ar >> status.bStoerabstand >> status.bFlankeSteigend >> status.bFlankeFallend;
    }
}

// Keeps minimum and maximum of a value series; no value (INT_MAX) in the
// extremes counts as empty.
static void Extremwerte(int nAktuell, int& nMin, int& nMax, const _STRUCT_ZEITSTEMPEL* pZeit,
                        _STRUCT_ZEITSTEMPEL* pZeitMin, _STRUCT_ZEITSTEMPEL* pZeitMax)
{
    // An equal value also counts, so the time moves to the latest occurrence: for 80, 70, 70 the
    // minimum keeps the time of the third. A missing value, being INT_MAX, cannot displace a
    // recorded minimum. pZeit may be NULL when both target times are NULL.
    if (nMin == MESSWERT_KEINWERT || nMin >= nAktuell) {
        nMin = nAktuell;
        if (pZeitMin != NULL)
            *pZeitMin = *pZeit;
    }
    // A result without a value keeps the maximum recorded so far: taken as
    // the maximum, it would wipe the largest value measured.
    if (nAktuell != MESSWERT_KEINWERT && (nMax == MESSWERT_KEINWERT || nMax <= nAktuell)) {
        // The first real value of a series becomes minimum and maximum at once.
        nMax = nAktuell;
        if (pZeitMax != NULL)
            *pZeitMax = *pZeit;
    }
}

/////////////////////////////////////////////////////////////////////////////
// CMessObjekt

IMPLEMENT_SERIAL(CMessObjekt, CObject, VERSIONABLE_SCHEMA | 4)

CMessObjekt::CMessObjekt(DWORD dwID) : m_nTyp(-1), m_dwID(dwID)
{}
CMessObjekt::~CMessObjekt()
{}

// Stores the ID alone. The type is not in the file; it comes from the constructor of the class
// being loaded.
void CMessObjekt::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_dwID;
    else
        ar >> m_dwID;
}

/////////////////////////////////////////////////////////////////////////////
// CMessObjektQualitaetsfaktor

IMPLEMENT_SERIAL(CMessObjektQualitaetsfaktor, CMessObjekt, VERSIONABLE_SCHEMA | 4)

CMessObjektQualitaetsfaktor::CMessObjektQualitaetsfaktor(DWORD dwID) : CMessObjekt(dwID)
{
    // Sets the type too; in a combined object the CMessObjektAlle constructor replaces it
    // afterwards.
    CMessObjektQualitaetsfaktor::Init();
}

CMessObjektQualitaetsfaktor::~CMessObjektQualitaetsfaktor()
{}

void CMessObjektQualitaetsfaktor::Init()
{
    m_nTyp = MESSART_QUALITAETSFAKTOR;
    m_nMin = m_nAktuell = m_nMax = MESSWERT_KEINWERT;
    m_ZeitMin = m_ZeitAktuell = m_ZeitMax = _STRUCT_ZEITSTEMPEL{};
    memset(&m_Status, 0, sizeof(m_Status));
}

// Unlike Init, this leaves the type and the raw m_Status as they are, so it can be used on the
// quality part of a combined object without losing MESSART_STANDARD.
void CMessObjektQualitaetsfaktor::ClearMesswerte()
{
    m_nMin = m_nAktuell = m_nMax = MESSWERT_KEINWERT;
    m_ZeitMin = m_ZeitAktuell = m_ZeitMax = _STRUCT_ZEITSTEMPEL{};
}

// The current value and all three times stay. The old extreme times are replaced with the next
// result, because Extremwerte treats an empty extreme as beaten by any value.
void CMessObjektQualitaetsfaktor::ClearExtremwerte()
{
    m_nMin = m_nMax = MESSWERT_KEINWERT;
}

void CMessObjektQualitaetsfaktor::SetQualitaetsfaktorDaten(const _STRUCT_M3_READDATA& data)
{
    // A timeout returns before Extremwerte, so the recorded minimum and maximum survive while the
    // current value, its time and the raw status are reset.
    if (data.wStatus == 1) {
        m_nAktuell = MESSWERT_TIMEOUT;
        m_ZeitAktuell = _STRUCT_ZEITSTEMPEL{};
        memset(&m_Status, 0, sizeof(m_Status));
        return;
    }
    // Must be set before Extremwerte, which copies this time into the minimum or maximum.
    m_ZeitAktuell = data.Zeit;
    m_nAktuell = QualitaetswertAusStatus(data.Status);
    m_Status = data.Status;
    Extremwerte(m_nAktuell, m_nMin, m_nMax, &m_ZeitAktuell, &m_ZeitMin, &m_ZeitMax);
}

// Copies the measured data but neither ID nor type, so the target keeps its identity and a
// combined object stays one.
void CMessObjektQualitaetsfaktor::Kopieren(const CMessObjektQualitaetsfaktor& other)
{
    m_nMin = other.m_nMin;
    m_nAktuell = other.m_nAktuell;
    m_nMax = other.m_nMax;
    m_ZeitMin = other.m_ZeitMin;
    m_ZeitAktuell = other.m_ZeitAktuell;
    m_ZeitMax = other.m_ZeitMax;
    m_Status = other.m_Status;
}

// Needed before comparing with a limit: MESSWERT_KEINWERT is INT_MAX and would exceed every upper
// limit.
static BOOL IsWert(int n)
{
    return n != MESSWERT_KEINWERT && n != MESSWERT_TIMEOUT && n != MESSWERT_UNGUELTIG;
}

BOOL CMessObjektQualitaetsfaktor::IsQualitaetswertKritisch() const
{
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL || !pDaten->IsAutomatischeBewertung())
        return FALSE;
    // Judges the minimum, not the current value. With a limit of 60, a single 55 keeps the result
    // critical after a later 90, until the extremes are cleared or reset.
    return IsWert(m_nMin) && m_nMin < pDaten->GetKritQualitaetswert();
}

CStringEx CMessObjektQualitaetsfaktor::GetBewertungText() const
{
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL || !pDaten->IsAutomatischeBewertung())
        return CStringEx("-");
    // Timeout and missing value refer to the current result and come before the critical test,
    // which looks at the minimum; an earlier bad value therefore does not hide a present timeout.
    if (m_nAktuell == MESSWERT_TIMEOUT)
        return CStringEx(750u);
    if (m_nAktuell == MESSWERT_KEINWERT)
        return CStringEx(751u);
    if (IsQualitaetswertKritisch())
        return CStringEx(782u);
    return CStringEx(755u);
}

// Separate from Serialize so that the fields can be written without the schema check. The order of
// the calls is the file layout.
void CMessObjektQualitaetsfaktor::SerializeDaten(CArchive& ar)
{
    CMessObjekt::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nMin << m_nAktuell << m_nMax;
    else
        ar >> m_nMin >> m_nAktuell >> m_nMax;
    SerializeZeitstempel(ar, m_ZeitMin);
    SerializeZeitstempel(ar, m_ZeitAktuell);
    SerializeZeitstempel(ar, m_ZeitMax);
    SerializeMessstatus(ar, m_Status);
}

void CMessObjektQualitaetsfaktor::Serialize(CArchive& ar)
{
    // GetObjectSchema is valid while loading and resets the stored number when read, so it is
    // called once and before any field.
    if (ar.IsLoading())
        PruefeSchema(ar, ar.GetObjectSchema());
    SerializeDaten(ar);
}

/////////////////////////////////////////////////////////////////////////////
// CMessObjektStoerabstand

IMPLEMENT_SERIAL(CMessObjektStoerabstand, CMessObjekt, VERSIONABLE_SCHEMA | 4)

CMessObjektStoerabstand::CMessObjektStoerabstand(DWORD dwID) : CMessObjekt(dwID)
{
    InitWerte(); // the capture is empty from its constructor
}

CMessObjektStoerabstand::~CMessObjektStoerabstand()
{}

// Resets the capture as well; the constructor calls InitWerte instead, as m_CANDaten already
// starts empty.
void CMessObjektStoerabstand::Init()
{
    InitWerte();
    m_CANDaten.Reset();
}

void CMessObjektStoerabstand::InitWerte()
{
    m_nTyp = MESSART_STOERABSTAND;
    m_ZeitMin = m_ZeitAktuell = m_ZeitMax = _STRUCT_ZEITSTEMPEL{};
    // Both arrays hold two triples of minimum, current and maximum. In m_anWerte1, 0 to 2 are the
    // quality in percent and 3 to 5 the disturbance distance in millivolts; in m_anWerte2, 0 to 2
    // are the rising and 3 to 5 the falling edge.
    for (int i = 0; i < 6; i++)
        m_anWerte1[i] = m_anWerte2[i] = MESSWERT_KEINWERT;
    memset(&m_Status, 0, sizeof(m_Status));
}

// The raw status and the capture in m_CANDaten are kept; Init clears those too.
void CMessObjektStoerabstand::ClearMesswerte()
{
    m_ZeitMin = m_ZeitAktuell = m_ZeitMax = _STRUCT_ZEITSTEMPEL{};
    for (int i = 0; i < 6; i++)
        m_anWerte1[i] = m_anWerte2[i] = MESSWERT_KEINWERT;
}

void CMessObjektStoerabstand::ClearExtremwerte()
{
    // Indexes 1 and 4, the current values, are left out on purpose of this reset, as are the
    // times.
    m_anWerte1[0] = m_anWerte1[2] = m_anWerte1[3] = m_anWerte1[5] = MESSWERT_KEINWERT;
    m_anWerte2[0] = m_anWerte2[2] = m_anWerte2[3] = m_anWerte2[5] = MESSWERT_KEINWERT;
}

void CMessObjektStoerabstand::SetStoerabstandDaten(const _STRUCT_M2_READDATA& data)
{
    // A timeout marks the four current values and leaves the extremes untouched, since Extremwerte
    // runs in the other branch.
    if (data.wStatus == 1) {
        m_ZeitAktuell = _STRUCT_ZEITSTEMPEL{};
        m_anWerte1[1] = m_anWerte1[4] = m_anWerte2[1] = m_anWerte2[4] = MESSWERT_TIMEOUT;
        memset(&m_Status, 0, sizeof(m_Status));
    } else {
        m_ZeitAktuell = data.Zeit;
        m_anWerte1[1] = QualitaetswertAusStatus(data.Status);
        m_anWerte1[4] = StoerspannungsabstandAusStatus(data.Status);
        m_anWerte2[1] = FlankeSteigendAusStatus(data.Status);
        m_anWerte2[4] = FlankeFallendAusStatus(data.Status);
        m_Status = data.Status;
        // The quality alone records times, so m_ZeitMin and m_ZeitMax tell when quality was lowest
        // and highest, not when the other three values were.
        Extremwerte(m_anWerte1[1], m_anWerte1[0], m_anWerte1[2], &m_ZeitAktuell, &m_ZeitMin, &m_ZeitMax);
        Extremwerte(m_anWerte1[4], m_anWerte1[3], m_anWerte1[5], NULL, NULL, NULL);
        Extremwerte(m_anWerte2[1], m_anWerte2[0], m_anWerte2[2], NULL, NULL, NULL);
        Extremwerte(m_anWerte2[4], m_anWerte2[3], m_anWerte2[5], NULL, NULL, NULL);
    }
    // Runs for timeouts as well, so the capture follows each reply.
    m_CANDaten.SetFromM2(data);
}

void CMessObjektStoerabstand::Kopieren(const CMessObjektStoerabstand& other)
{
    m_ZeitMin = other.m_ZeitMin;
    m_ZeitAktuell = other.m_ZeitAktuell;
    m_ZeitMax = other.m_ZeitMax;
    memcpy(m_anWerte1, other.m_anWerte1, sizeof(m_anWerte1));
    memcpy(m_anWerte2, other.m_anWerte2, sizeof(m_anWerte2));
    m_Status = other.m_Status;
    // The capture goes through its own Copy, as the fields above do not cover it.
    m_CANDaten.Copy(other.m_CANDaten);
}

BOOL CMessObjektStoerabstand::IsQualitaetswertKritisch() const
{
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL || !pDaten->IsAutomatischeBewertung())
        return FALSE;
    return IsWert(m_anWerte1[0]) && m_anWerte1[0] < pDaten->GetKritQualitaetswert();
}

BOOL CMessObjektStoerabstand::IsStoerspannungsabstandKritisch() const
{
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL || !pDaten->IsAutomatischeBewertung())
        return FALSE;
    // A small distance is bad, so the minimum at index 3 is compared, in millivolts like the
    // limit.
    return IsWert(m_anWerte1[3]) && m_anWerte1[3] < pDaten->GetKritStoerspannungsabstand();
}

BOOL CMessObjektStoerabstand::IsFlankeSteigendKritisch() const
{
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL || !pDaten->IsAutomatischeBewertung())
        return FALSE;
    // For edges a large value is bad, so the maximum at index 2 must exceed the limit; a value
    // equal to the limit still passes.
    return IsWert(m_anWerte2[2]) && m_anWerte2[2] > pDaten->GetKritFlankeSteigend();
}

BOOL CMessObjektStoerabstand::IsFlankeFallendKritisch() const
{
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL || !pDaten->IsAutomatischeBewertung())
        return FALSE;
    return IsWert(m_anWerte2[5]) && m_anWerte2[5] > pDaten->GetKritFlankeFallend();
}

CStringEx CMessObjektStoerabstand::GetBewertungText() const
{
    const CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL || !pDaten->IsAutomatischeBewertung())
        return CStringEx("-");
    const CStringEx strTO(750u), strNG(751u);
    CStringEx str;
    // The quality result sets the first text. Timeout and missing value come before the critical
    // test because that one judges the recorded minimum.
    if (m_anWerte1[1] == MESSWERT_TIMEOUT)
        str = strTO;
    else if (m_anWerte1[1] == MESSWERT_KEINWERT)
        str = strNG;
    else if (IsQualitaetswertKritisch())
        str = CStringEx(782u);
    // A timeout or missing value of the distance replaces whatever the quality left in str.
    if (m_anWerte1[4] == MESSWERT_TIMEOUT)
        str = strTO;
    else if (m_anWerte1[4] == MESSWERT_KEINWERT)
        str = strNG;
    else if (str != strNG && str != strTO) {
        auto anhaengen = [&str](UINT nID) {
            if (!str.IsEmpty())
                str += ", ";
            str += CStringEx(nID);
        };
        if (IsStoerspannungsabstandKritisch())
            anhaengen(752);
        if (IsFlankeSteigendKritisch())
            anhaengen(753);
        if (IsFlankeFallendKritisch())
            anhaengen(754);
    }
    // Still empty means that no check found anything to report.
    if (str.IsEmpty())
        str = CStringEx(755u);
    return str;
}

// The schema matters to m_CANDaten alone; the fields before it are read alike for each schema. New
// fields here would shift the capture data in existing files.
void CMessObjektStoerabstand::SerializeDaten(CArchive& ar, UINT nSchema)
{
    CMessObjekt::Serialize(ar);
    SerializeZeitstempel(ar, m_ZeitMin);
    SerializeZeitstempel(ar, m_ZeitAktuell);
    SerializeZeitstempel(ar, m_ZeitMax);
    for (int i = 0; i < 6; i++) {
        if (ar.IsStoring())
            ar << m_anWerte1[i];
        else
            ar >> m_anWerte1[i];
    }
    for (int i = 0; i < 6; i++) {
        if (ar.IsStoring())
            ar << m_anWerte2[i];
        else
            ar >> m_anWerte2[i];
    }
    SerializeMessstatus(ar, m_Status);
    m_CANDaten.Serialize(ar, nSchema);
}

void CMessObjektStoerabstand::Serialize(CArchive& ar)
{
    // Used for storing and equal to the number in IMPLEMENT_SERIAL above; both must change
    // together. Loading replaces it with the schema from the file.
    UINT nSchema = 4;
    if (ar.IsLoading()) {
        nSchema = ar.GetObjectSchema();
        PruefeSchema(ar, nSchema);
    }
    SerializeDaten(ar, nSchema);
}

/////////////////////////////////////////////////////////////////////////////
// CMessObjektAlle

CObject* PASCAL CMessObjektAlle::CreateObject()
{
    // The combined object contains several CMessObjekt bases, so a direct conversion to CObject is
    // ambiguous. The quality part is the agreed path, and operator>> and AsAlle go back the same
    // way.
    return static_cast<CMessObjektQualitaetsfaktor*>(new CMessObjektAlle);
}
extern AFX_CLASSINIT _init_CMessObjektAlle;
// Spells out what IMPLEMENT_SERIAL would generate, because the CreateObject of that macro would
// need the ambiguous conversion. The AFX_CLASSINIT object registers the class, so that an archive
// can find it by name.
IMPLEMENT_RUNTIMECLASS(CMessObjektAlle, CMessObjektQualitaetsfaktor, VERSIONABLE_SCHEMA | 4,
                       CMessObjektAlle::CreateObject, &_init_CMessObjektAlle)
AFX_CLASSINIT _init_CMessObjektAlle(RUNTIME_CLASS(CMessObjektAlle));
CArchive& AFXAPI operator>>(CArchive& ar, CMessObjektAlle*& pOb)
{
    // Undoes the path of CreateObject: first down to the quality part, then to the whole object.
    // Casting in one step would be ambiguous.
    pOb = static_cast<CMessObjektAlle*>(
        static_cast<CMessObjektQualitaetsfaktor*>(ar.ReadObject(RUNTIME_CLASS(CMessObjektAlle))));
    return ar;
}

CMessObjektAlle::CMessObjektAlle(DWORD dwID)
    : CMessObjektQualitaetsfaktor(dwID), CMessObjektStoerabstand(dwID), CMessObjektOnlinetrigger(dwID)
{
    // Each part has its own type field. Only that of the quality part is changed, and AsAlle
    // recognizes the combined object by it.
    CMessObjektQualitaetsfaktor::m_nTyp = MESSART_STANDARD;
}

CMessObjektAlle::~CMessObjektAlle()
{}

void CMessObjektAlle::Serialize(CArchive& ar)
{
    // Nothing is stored; the object starts empty after loading.
    if (ar.IsLoading())
        PruefeSchema(ar, ar.GetObjectSchema());
}

void CMessObjektAlle::Init()
{
    // Resets the quality part and then restores the type that this call overwrites. The other two
    // parts are reset through InitTyp.
    CMessObjektQualitaetsfaktor::Init();
    CMessObjektQualitaetsfaktor::m_nTyp = MESSART_STANDARD;
}

void CMessObjektAlle::ClearMesswerte()
{
    // Affects the quality part; ClearMesswerteTyp reaches the others.
    CMessObjektQualitaetsfaktor::ClearMesswerte();
}

void CMessObjektAlle::ClearExtremwerte()
{
    CMessObjektQualitaetsfaktor::ClearExtremwerte();
}

// This and the next three methods pass each kind of reply to the part that handles it, leaving the
// other parts unchanged.
void CMessObjektAlle::SetTriggerDaten(const _STRUCT_M5B_READDATA& data)
{
    CMessObjektOnlinetrigger::SetTriggerDaten(data);
}

void CMessObjektAlle::AddLoggerDaten(const _STRUCT_M5A_READDATA& data)
{
    CMessObjektOnlinetrigger::AddLoggerDaten(data);
}

void CMessObjektAlle::SetQualitaetsfaktorDaten(const _STRUCT_M3_READDATA& data)
{
    CMessObjektQualitaetsfaktor::SetQualitaetsfaktorDaten(data);
}

void CMessObjektAlle::SetStoerabstandDaten(const _STRUCT_M2_READDATA& data)
{
    CMessObjektStoerabstand::SetStoerabstandDaten(data);
}

// Clears the part named by nArt; other values, MESSART_STANDARD included, do nothing.
void CMessObjektAlle::ClearMesswerteTyp(int nArt)
{
    switch (nArt) {
        case MESSART_QUALITAETSFAKTOR: CMessObjektQualitaetsfaktor::ClearMesswerte(); break;
        case MESSART_STOERABSTAND: CMessObjektStoerabstand::ClearMesswerte(); break;
        case MESSART_ONLINETRIGGER: CMessObjektOnlinetrigger::ClearMesswerte(); break;
        default: break;
    }
}

void CMessObjektAlle::ClearExtremwerteTyp(int nArt)
{
    switch (nArt) {
        case MESSART_QUALITAETSFAKTOR: CMessObjektQualitaetsfaktor::ClearExtremwerte(); break;
        case MESSART_STOERABSTAND: CMessObjektStoerabstand::ClearExtremwerte(); break;
        case MESSART_ONLINETRIGGER: CMessObjektOnlinetrigger::ClearExtremwerte(); break;
        default: break;
    }
}

void CMessObjektAlle::InitTyp(int nArt)
{
    // Selects one part for a full reset, including its type, and leaves the others as they are.
    switch (nArt) {
        case MESSART_QUALITAETSFAKTOR:
            CMessObjektQualitaetsfaktor::Init();
            // The quality part carries the standard object's own type.
            CMessObjektQualitaetsfaktor::m_nTyp = MESSART_STANDARD;
            break;
        case MESSART_STOERABSTAND: CMessObjektStoerabstand::Init(); break;
        case MESSART_ONLINETRIGGER: CMessObjektOnlinetrigger::Init(); break;
        default: break;
    }
}

CMessObjektAlle* AsAlle(CMessObjekt* p)
{
    // The type and the runtime class are both tested because static_cast checks nothing at run
    // time. The cast below expects p to point to the quality part, whose type is MESSART_STANDARD.
    if (p == NULL || p->GetTyp() != MESSART_STANDARD || !p->IsKindOf(RUNTIME_CLASS(CMessObjektAlle)))
        return NULL;
    return static_cast<CMessObjektAlle*>(static_cast<CMessObjektQualitaetsfaktor*>(p));
}

CMessObjektQualitaetsfaktor* AsQualitaetsfaktor(CMessObjekt* p)
{
    // The combined object is tried first, since its type is MESSART_STANDARD and would fail the
    // comparison below. NULL or another kind of object gives NULL, which callers must expect.
    if (CMessObjektAlle* pAlle = AsAlle(p))
        return pAlle->GetQualitaetsfaktor();
    return p != NULL && p->GetTyp() == MESSART_QUALITAETSFAKTOR ? static_cast<CMessObjektQualitaetsfaktor*>(p) : NULL;
}

CMessObjektStoerabstand* AsStoerabstand(CMessObjekt* p)
{
    // Goes through the combined object because a cast from its CMessObjekt pointer straight to
    // this part would give a wrong address.
    if (CMessObjektAlle* pAlle = AsAlle(p))
        return pAlle->GetStoerabstand();
    return p != NULL && p->GetTyp() == MESSART_STOERABSTAND ? static_cast<CMessObjektStoerabstand*>(p) : NULL;
}

CMessObjektOnlinetrigger* AsOnlinetrigger(CMessObjekt* p)
{
    if (CMessObjektAlle* pAlle = AsAlle(p))
        return pAlle->GetOnlinetrigger();
    return p != NULL && p->GetTyp() == MESSART_ONLINETRIGGER ? static_cast<CMessObjektOnlinetrigger*>(p) : NULL;
}

/////////////////////////////////////////////////////////////////////////////
// CMessObjekteListe

IMPLEMENT_SERIAL(CMessObjekteListe, CObArray, 0)

CMessObjekteListe::CMessObjekteListe()
{}

CMessObjekteListe::~CMessObjekteListe()
{
    // The list owns its objects, and the CObArray destructor would free just the pointers.
    DeleteAll();
}

void CMessObjekteListe::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); i++)
        delete GetAt(i);
    // Drops the deleted pointers, so a second call finds an empty list.
    RemoveAll();
}

void CMessObjekteListe::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Writes the count and then each object, the layout that the loading branch reads by hand.
        CObArray::Serialize(ar);
        return;
    }
    // Each object is kept as soon as it is read, so a failing load leaves
    // nothing behind unowned.
    DeleteAll();
    DWORD_PTR nCount = ar.ReadCount();
    for (DWORD_PTR i = 0; i < nCount; i++) {
        CObject* pOb = LeseEigenesObjekt(ar, RUNTIME_CLASS(CMessObjekt));
        // A NULL entry is skipped, so the list can end up shorter than nCount and later objects
        // move up.
        if (pOb != NULL)
            Add(pOb);
    }
}
