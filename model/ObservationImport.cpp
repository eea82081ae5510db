// Observation files of the Lorvanta bus monitor and the import thread.
#include "model/ObservationImport.h"

#include "device/VELKMessages.h"
#include "model/MessObjekt.h"
#include "model/MessThreads.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include "xml/Xml.h"

#include <new>
#include <stdio.h>
#include <stdlib.h>

namespace {

const char s_szImport[] = "ThreadProc_Import";
// Room for the terminator is included, so a returned length of TEXTPUFFER or more means the text
// did not fit.
const int TEXTPUFFER = OBSERVATION_MAX_TEXT + 1;

// The position in these tables is the index under which Lesen stores a value, and the OBS_
// constants read it back, so both orders must agree.
const char* const s_apszKrit[4] = {"critQualityLevel", "critDisturbanceFreeVoltageRange", "critRisingEdge",
                                   "critFallingEdge"};
const char* const s_apszGruppe[3] = {"currentvalues", "bestvalues", "worstvalues"};
const char* const s_apszPraefix[3] = {"cur", "best", "worst"};
const char* const s_apszWert[4] = {"QualityLevel", "DisturbanceFreeVoltageRange", "RisingEdge", "FallingEdge"};

// A whole decimal number (blanks around it allowed) within nMin..nMax.
BOOL LeseZahl(const char* psz, long long nMin, long long nMax, long long& n)
{
    while (*psz == ' ' || *psz == '\t')
        psz++;
    const BOOL bMinus = *psz == '-';
    if (bMinus || *psz == '+')
        psz++;
    // A lone sign or an empty text ends here.
    if (*psz < '0' || *psz > '9')
        return FALSE;
    long long v = 0;
    while (*psz >= '0' && *psz <= '9') {
        v = v * 10 + (*psz++ - '0');
        // Tested after each digit, so v never exceeds 42949672959 and cannot overflow however long
        // the run of digits is.
        if (v > 0xFFFFFFFFLL)
            return FALSE;
    }
    while (*psz == ' ' || *psz == '\t')
        psz++;
    // Refuses texts such as 12a or 12.5 instead of taking the 12.
    if (*psz != 0)
        return FALSE;
    n = bMinus ? -v : v;
    return n >= nMin && n <= nMax;
}

// The attribute of that name; its decoded value into szWert. Returns 1 when
// found, 0 when absent, -1 when the value does not fit the buffer.
int LeseAttribut(const CXmlElement* pElement, const char* pszName, char (&szWert)[TEXTPUFFER])
{
    for (int i = 0; i < pElement->GetAttributeCount(); i++) {
        const CXmlAttribute* pAttr = pElement->GetAttributes()[i];
        char szName[TEXTPUFFER];
        if (pAttr == nullptr || pAttr->GetName(szName, 0, sizeof(szName)) >= TEXTPUFFER)
            continue; // a name this long is none of ours
        if (strcmp(szName, pszName) != 0)
            continue;
        return pAttr->GetValue(szWert, 0, sizeof(szWert)) >= TEXTPUFFER ? -1 : 1;
    }
    return 0;
}

// A numeric attribute; FALSE with strFehler when present but unusable.
BOOL LeseZahlAttribut(const CXmlElement* pElement, const char* pszName, long long nMin, long long nMax, long long& n,
                      BOOL& bGefunden, CString& strFehler)
{
    char sz[TEXTPUFFER];
    bGefunden = FALSE;
    const int r = LeseAttribut(pElement, pszName, sz);
    // A missing attribute is no error: n keeps its old value, so the caller must look at bGefunden
    // before using it.
    if (r == 0)
        return TRUE;
    if (r < 0) {
        strFehler.Format("Wert von \"%s\" zu lang", pszName);
        return FALSE;
    }
    if (!LeseZahl(sz, nMin, nMax, n)) {
        strFehler.Format("Wert von \"%s\" ungültig: \"%s\"", pszName, sz);
        return FALSE;
    }
    bGefunden = TRUE;
    return TRUE;
}

const CXmlElement* Kind(const CXmlElement* pElement, const char* pszName)
{
    const int i = pElement->FindChild(pszName);
    return i >= 0 ? pElement->GetChildren()[i] : nullptr;
}

// Length of a file, or (DWORD)-1 when it cannot be opened.
DWORD Dateilaenge(LPCSTR pszDatei)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(pszDatei, GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return (DWORD)-1;
    // A length of 4 GB or more does not fit the result; this second value differs from not found,
    // so Lesen goes on to test it against the size limit.
    if (data.nFileSizeHigh != 0)
        return (DWORD)-2;
    return data.nFileSizeLow;
}

// A value group of the block (rising edge, falling edge, voltage-range byte,
// quality WORD) from the file's values; "none" stays none.
void WerteGruppe(const int* pnWerte, BYTE* pab)
{
    const _STRUCT_MESSSTATUS q = StatusAusQualitaetswert(pnWerte[OBS_QUALITAET]);
    const _STRUCT_MESSSTATUS s = StatusAusStoerspannungsabstand(pnWerte[OBS_STOERABSTAND]);
    const _STRUCT_MESSSTATUS r = StatusAusFlanke(pnWerte[OBS_FLANKE_STEIGEND]);
    const _STRUCT_MESSSTATUS f = StatusAusFlanke(pnWerte[OBS_FLANKE_FALLEND]);
    pab[0] = r.bFlankeSteigend;
    pab[1] = f.bFlankeFallend;
    pab[2] = s.bStoerabstand;
    // Low byte first: a wQualitaet of 300, 0x012C, becomes 0x2C and 0x01.
    pab[3] = (BYTE)(q.wQualitaet & 0xFF);
    pab[4] = (BYTE)(q.wQualitaet >> 8);
}

} // namespace

// Clears zeit first, so a failure leaves 0 and not an older time. Milliseconds are not in the text
// and stay 0.
BOOL ObservationZeitLesen(LPCSTR pszText, _STRUCT_ZEITSTEMPEL& zeit)
{
    zeit.nSekunden = 0;
    zeit.wMillisekunden = 0;
    int j, mo, d, h, mi, s;
    if (pszText == NULL || sscanf(pszText, "%d/%d/%d-%d:%d:%d", &j, &mo, &d, &h, &mi, &s) != 6)
        return FALSE;
    // With 2037 as the last year the seconds fit a signed 32-bit number, whose range ends in
    // January 2038.
    if (j < 1970 || j > 2037 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0
        || s > 59)
        return FALSE;
    SYSTEMTIME st = {};
    st.wYear = (WORD)j;
    st.wMonth = (WORD)mo;
    st.wDay = (WORD)d;
    st.wHour = (WORD)h;
    st.wMinute = (WORD)mi;
    st.wSecond = (WORD)s;
    FILETIME ft;
    // Catches days the range test lets through, such as 30 February.
    if (!::SystemTimeToFileTime(&st, &ft))
        return FALSE;
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    const ULONGLONG ullEpoche = 116444736000000000ULL; // 1970-01-01 in 100 ns since 1601
    // From 100 ns steps to seconds: 1970/1/2-0:0:0 lies 864000000000 steps after the epoch and
    // gives 86400.
    zeit.nSekunden = (int)((u.QuadPart - ullEpoche) / 10000000ULL);
    return TRUE;
}

CObservationDatei::CObservationDatei()
{
    for (int k = 0; k < OBSERVATION_KANAELE; k++) {
        m_apszKanal[k] = NULL;
        m_adwLaenge[k] = 0;
    }
    // The pointers must be NULL before this, as Leeren writes into every buffer it finds.
    Leeren();
}

CObservationDatei::~CObservationDatei()
{
    for (char* p : m_apszKanal)
        delete[] p;
}

// Back to an empty state for the next Lesen. The channel buffers stay allocated and are only cut
// to empty text, so Lesen can use them again.
void CObservationDatei::Leeren()
{
    m_wAufloesung = 0;
    m_dwSlots = 0;
    m_Start.nSekunden = 0;
    m_Start.wMillisekunden = 0;
    for (int& n : m_anKrit)
        n = MESSWERT_KEINWERT;
    for (auto& gruppe : m_anWerte)
        for (int& n : gruppe)
            n = MESSWERT_KEINWERT;
    m_bSlotwerte = FALSE;
    for (int k = 0; k < OBSERVATION_KANAELE; k++) {
        if (m_apszKanal[k] != NULL)
            m_apszKanal[k][0] = 0;
        m_adwLaenge[k] = 0;
    }
    m_Hinweise.RemoveAll();
}

BOOL CObservationDatei::IsAktiv(int k, DWORD p) const
{
    // Past the end of a channel's text the slot counts as inactive, so channels may differ in
    // length. Within it, any character but 0 is active.
    return k >= 0 && k < OBSERVATION_KANAELE && p < m_adwLaenge[k] && m_apszKanal[k][p] != '0';
}

// Works through size, XML, header values, critical values, value groups and slot texts in that
// order. Any failure returns FALSE with the reason in strFehler and may leave values already read;
// m_bSlotwerte turns TRUE only once everything is in.
BOOL CObservationDatei::Lesen(LPCSTR pszDatei, CString& strFehler)
{
    Leeren();
    strFehler.Empty();
    const DWORD dwLaenge = Dateilaenge(pszDatei);
    if (dwLaenge == (DWORD)-1) {
        strFehler.Format("Datei \"%s\" nicht gefunden", pszDatei != NULL ? pszDatei : "");
        return FALSE;
    }
    if (dwLaenge > OBSERVATION_MAX_DATEI) {
        strFehler.Format("Datei \"%s\" zu groß für eine Observation-Datei", pszDatei);
        return FALSE;
    }
    CXmlDocument doc(pszDatei, XML_LOAD_FILE, nullptr, 0);
    const CXmlElement* pRoot = doc.GetRoot();
    if (!doc.IsValid() || doc.GetLoadStatus() != XML_STATUS_LOADED || pRoot == nullptr) {
        strFehler.Format("Datei \"%s\" ist keine vollständige XML-Datei", pszDatei);
        return FALSE;
    }

    long long n;
    BOOL bGefunden;
    if (!LeseZahlAttribut(pRoot, "obsResolution", 0, 0xFFFF, n, bGefunden, strFehler))
        return FALSE;
    if (bGefunden)
        m_wAufloesung = (WORD)n;
    // The whole DWORD range is allowed here so that a number over the slot limit gets its own
    // message below.
    if (!LeseZahlAttribut(pRoot, "obsNumberOfSlots", 0, 0xFFFFFFFFLL, n, bGefunden, strFehler))
        return FALSE;
    if (bGefunden) {
        if (n > OBSERVATION_MAX_SLOTS) {
            strFehler.Format("Zu viele Slots: %lld (höchstens %lu)", n, (unsigned long)OBSERVATION_MAX_SLOTS);
            return FALSE;
        }
        m_dwSlots = (DWORD)n;
    }
    char sz[TEXTPUFFER];
    const int r = LeseAttribut(pRoot, "obsStartDateTimeUTC", sz);
    if (r < 0) {
        strFehler = "Wert von \"obsStartDateTimeUTC\" zu lang";
        return FALSE;
    }
    // An unreadable start time does not stop the import; m_Start is then 0.
    if (r > 0)
        ObservationZeitLesen(sz, m_Start);

    if (const CXmlElement* pKrit = Kind(pRoot, "criticalvalues")) {
        for (int i = 0; i < 4; i++) {
            if (!LeseZahlAttribut(pKrit, s_apszKrit[i], -1, 65535, n, bGefunden, strFehler))
                return FALSE;
            // -1 in the file means no value, and the entry keeps the MESSWERT_KEINWERT from
            // Leeren.
            if (bGefunden && n >= 0)
                m_anKrit[i] = (int)n;
        }
    }
    // Quality in percent, voltage range in mV, edges in 1/64 bit time; -1 none.
    // The converters limit quality and voltage range to what the logger record
    // holds; an edge is stored as its low byte, so a larger one is refused.
    static const long long s_anMax[4] = {0x7FFFFFFE, 0x7FFFFFFE, 255, 255};
    for (int g = 0; g < 3; g++) {
        const CXmlElement* pGruppe = Kind(pRoot, s_apszGruppe[g]);
        if (pGruppe == nullptr)
            continue;
        for (int i = 0; i < 4; i++) {
            // Group and value tables combine to the attribute name: g = 1 and i = 2 give
            // bestRisingEdge in the element bestvalues.
            CString strName = CString(s_apszPraefix[g]) + s_apszWert[i];
            if (!LeseZahlAttribut(pGruppe, strName, -1, s_anMax[i], n, bGefunden, strFehler))
                return FALSE;
            if (bGefunden && n >= 0)
                m_anWerte[g][i] = (int)n;
        }
    }

    const CXmlElement* pSlots = Kind(pRoot, "slotvalues");
    // Channels are told apart by position alone, child 0 being channel 1, so a missing one would
    // shift the rest; hence the exact count.
    if (pSlots == nullptr || pSlots->GetChildCount() != OBSERVATION_KANAELE) {
        strFehler = "Die Datei enthält nicht die acht Slottexte";
        return FALSE;
    }
    if (m_dwSlots == 0) {
        strFehler = "Die Datei enthält keine Slots";
        return FALSE;
    }
    for (int k = 0; k < OBSERVATION_KANAELE; k++) {
        if (m_apszKanal[k] == NULL) {
            m_apszKanal[k] = new (std::nothrow) char[OBSERVATION_MAX_SLOTS + 1];
            if (m_apszKanal[k] == NULL) {
                strFehler = "Zu wenig Speicher für die Slottexte";
                return FALSE;
            }
        }
        m_apszKanal[k][0] = 0;
        const CXmlElement* pKanal = pSlots->GetChildren()[k];
        // An empty channel keeps length 0, which IsAktiv reads as inactive throughout.
        if (pKanal == nullptr || pKanal->GetContentCount() == 0 || pKanal->GetContents()[0] == nullptr)
            continue;
        const int nText = pKanal->GetContents()[0]->GetText(m_apszKanal[k], 0, OBSERVATION_MAX_SLOTS + 1);
        m_adwLaenge[k] = (DWORD)strlen(m_apszKanal[k]);
        if (nText > (int)OBSERVATION_MAX_SLOTS) {
            CString s;
            s.Format("Slottext von Kanal %d auf %lu Zeichen gekürzt", k + 1, (unsigned long)OBSERVATION_MAX_SLOTS);
            m_Hinweise.Add(s);
        }
    }
    m_bSlotwerte = TRUE;
    return TRUE;
}

// Fills one block from slot *pdwPos on and moves the position past the slots taken. The last slot
// always travels alone in a final block: 2500 slots give blocks of 1000, 1000, 499 and 1, and only
// that last one, holding slot 2499, comes with *pbLetzter set. Returns the number of slots, 0 when
// the position is already at the end.
int CObservationDatei::FuelleBlock(DWORD* pdwPos, _STRUCT_M5A_READDATA& block, BOOL* pbLetzter) const
{
    DWORD p = *pdwPos;
    memset(&block, 0, sizeof(block));
    const BOOL bLetzter = p + 1 >= m_dwSlots;
    *pbLetzter = bLetzter;
    if (p >= m_dwSlots)
        return 0;
    WerteGruppe(m_anWerte[OBS_AKTUELL], block.abAktuell);
    WerteGruppe(m_anWerte[OBS_BEST], block.abBest);
    WerteGruppe(m_anWerte[OBS_SCHLECHTEST], block.abSchlechtest);
    WORD nAnzahl = 0;
    auto Abtasten = [&]() {
        BYTE b = 0;
        for (int k = 0; k < OBSERVATION_KANAELE; k++)
            if (IsAktiv(k, p))
                b = (BYTE)(b | (1 << k));
        // One byte per slot, bit k for channel k + 1: channels 1 and 3 active give 0x05.
        block.abStatus[nAnzahl++] = b;
        p++;
    };
    if (!bLetzter) {
        while (nAnzahl < 1000 && p + 1 < m_dwSlots)
            Abtasten();
    } else {
        Abtasten();
    }
    block.wAnzahl = nAnzahl;
    // Alarm flags and value texts come from the final block alone.
    block.bTelegrammverkehr = bLetzter && m_anWerte[OBS_AKTUELL][OBS_QUALITAET] != MESSWERT_KEINWERT ? 1 : 0;
    *pdwPos = p;
    return nAnzahl;
}

// Reads the whole file first, then starts a recording on the online trigger measurement and feeds
// it block by block. Errors go to the log only; the return value is 0 in each case.
UINT ThreadProc_Import(LPVOID pParam)
{
    CVELKModell* m = g_pVELKModell;
    if (m == NULL)
        return 0;
    // The text is neither copied nor freed here, so it must stay valid until Lesen is done.
    LPCSTR pszDatei = (LPCSTR)pParam;
    m->PrintDebug("\r\n%s gestartet\r\n", s_szImport);
    // A signal left over from a block of an earlier thread is not ours.
    ::ResetEvent(m->GetResultTakenEvent());
    // From here on each path runs down to the end message, so the view gets a matching end for
    // every start.
    m->PostToActiveView(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);
    HANDLE hStop = m->GetStopEvent(VELK_THREAD_IMPORT);

    // A file that cannot be imported is logged with its reason: ended without
    // a word, a bad file would look like an import that found nothing.
    CObservationDatei* pDatei = new (std::nothrow) CObservationDatei;
    CString strFehler;
    if (pDatei == NULL) {
        VELKThreadLog(m, s_szImport, "Error Zu wenig Speicher");
    } else if (!pDatei->Lesen(pszDatei, strFehler)) {
        VELKThreadLog(m, s_szImport, "Error " + strFehler);
    } else {
        for (INT_PTR i = 0; i < pDatei->GetHinweise().GetSize(); i++)
            VELKThreadLog(m, s_szImport, pDatei->GetHinweise()[i]);
        CVELKDocDaten* pDaten = GetAktuelleDocDaten();
        CMessObjektOnlinetrigger* pObjekt = NULL;
        if (pDaten != NULL && pDaten->GetTeilnehmerListe() != NULL)
            pObjekt = AsOnlinetrigger(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4));
        if (pObjekt == NULL) {
            VELKThreadLog(m, s_szImport, "Error Keine Online-Trigger-Messung vorhanden");
        } else {
            // Must come before the first block, which belongs to the recording opened here with
            // the file's start time, resolution and critical values.
            pObjekt->StartAufzeichnung(pDatei->GetStartzeit(), pDatei->GetAufloesung(), 255,
                                       pDatei->GetKritisch(OBS_QUALITAET), pDatei->GetKritisch(OBS_STOERABSTAND),
                                       pDatei->GetKritisch(OBS_FLANKE_STEIGEND),
                                       pDatei->GetKritisch(OBS_FLANKE_FALLEND));
            DWORD p = 0;
            while (p < pDatei->GetSlotAnzahl()) {
                // Each pass takes a fresh block, as the previous one has been handed over and is
                // no longer this thread's to fill.
                BYTE* pBlock = (BYTE*)m->Pool().Get(sizeof(_STRUCT_M5A_READDATA));
                if (pBlock == NULL) {
                    VELKThreadLog(m, s_szImport, "Error ThreadBufferPool.Get()");
                    break;
                }
                BOOL bLetzter;
                if (pDatei->FuelleBlock(&p, *(_STRUCT_M5A_READDATA*)pBlock, &bLetzter) == 0) {
                    // Not handed over yet, so it goes back to the pool here; after
                    // VELKUebergibBlock this thread does not touch it again.
                    m->Pool().Free(pBlock);
                    break;
                }
                // Any outcome other than taken ends the import, and the remaining slots are
                // dropped.
                if (VELKUebergibBlock(m, s_szImport, hStop, WM_USER_FROMMESSTHREAD_NEWM5AREADDATA, (WPARAM)pBlock,
                                      bLetzter ? 1 : 0, pBlock)
                    != VELK_UEBERGABE_GENOMMEN)
                    break;
            }
        }
    }
    // The blocks hold copies of the values, so the file object can go even while a block is still
    // in use.
    delete pDatei;
    m->SetRunMode(0);
    m->PostToActiveView(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 0, 0);
    VELKThreadLog(m, s_szImport, "Ende");
    return 0;
}
