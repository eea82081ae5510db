/*
 * Keeps the measurements in a vector and finds them by id, with the standard measurement (id 0)
 * placed at index 0 by Init and by loading. Sorting and saving rely on that place: the comparison
 * holds it in front, and Serialize writes from index 1. Beside the entries there are a current id
 * and a standard-data flag per view, a sort key and a date. SetAktuelleMessungID also passes a new
 * current id on to the document's Teilnehmer list, whereas clearing and loading set the ids
 * directly. Adding only appends; the order changes in Sortieren.
 */
#include "model/MessungenListe.h"
#include "model/MessObjekt.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include "base/StringEx.h"

// VERSIONABLE_SCHEMA lets Serialize look at the stored schema number itself; without it MFC
// rejects any number other than 4 before the data is read.
IMPLEMENT_SERIAL(CMessungenListe, CObject, VERSIONABLE_SCHEMA | 4)

CMessungenListe::CMessungenListe()
{
    Init();
}

CMessungenListe::~CMessungenListe()
{}

// Built once per program run from the string resources.
_STRUCT_MESSUNG_INTERN CMessungenListe::GetStandardmessung()
{
    static const _STRUCT_MESSUNG_INTERN s_Standard = [] {
        _STRUCT_MESSUNG_INTERN messung;
        messung.dwID = 0;
        messung.nArt = MESSART_STANDARD;
        messung.strKommentar = CStringEx(436u);
        messung.strMessort = CStringEx(437u);
        messung.Zeit = _STRUCT_ZEITSTEMPEL{};
        return messung;
    }();
    // Returned by value, so a caller can change its copy without touching the shared original.
    return s_Standard;
}

void CMessungenListe::Init()
{
    m_nSortierung = 6;
    m_Datum = _STRUCT_ZEITSTEMPEL{};
    // RemoveAll drops the standard measurement too, so it must be added again straight away, as
    // the first entry.
    RemoveAll();
    AddMessung(GetStandardmessung());
    for (int i = 0; i < ANZAHL_ANSICHTEN; i++) {
        m_adwAktuell[i] = 0;
        m_abStandardDaten[i] = FALSE;
    }
}

void CMessungenListe::RemoveAll()
{
    m_Eintraege.clear();
    for (int i = 0; i < ANZAHL_ANSICHTEN; i++)
        m_adwAktuell[i] = 0;
}

// Appends without checking the id or sorting, and returns the new entry's index. With a duplicate
// id, FindIndex would find only the first.
int CMessungenListe::AddMessung(_STRUCT_MESSUNG_INTERN messung)
{
    m_Eintraege.push_back(messung);
    return GetCount() - 1;
}

int CMessungenListe::FindIndex(DWORD dwID) const
{
    for (int i = 0; i < GetCount(); i++)
        if (m_Eintraege[i].dwID == dwID)
            return i;
    return -1;
}

BOOL CMessungenListe::RemoveMessung(DWORD dwID)
{
    const int i = FindIndex(dwID);
    if (i < 0)
        return FALSE;
    m_Eintraege.erase(m_Eintraege.begin() + i);
    for (int j = 0; j < ANZAHL_ANSICHTEN; j++) {
        if (m_adwAktuell[j] != dwID)
            continue;
        // The first view moves to the entry that slid into the gap, or to the last one; the other
        // views fall back to id 0. With ids 0, 3, 5, removing 3 selects 5, and removing 5 selects
        // 3.
        DWORD dwNeu = 0;
        if (j == 0 && GetCount() > 0)
            dwNeu = m_Eintraege[i < GetCount() ? i : GetCount() - 1].dwID;
        SetAktuelleMessungID(j, dwNeu);
    }
    return TRUE;
}

BOOL CMessungenListe::GetMessungAt(int nIndex, _STRUCT_MESSUNG_INTERN& messung) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    messung = m_Eintraege[nIndex];
    return TRUE;
}

BOOL CMessungenListe::GetMessungByID(DWORD dwID, _STRUCT_MESSUNG_INTERN& messung) const
{
    // An unknown id gives index -1, which GetMessungAt turns down, leaving the caller's structure
    // untouched.
    return GetMessungAt(FindIndex(dwID), messung);
}

CString CMessungenListe::GetMessort(DWORD dwID) const
{
    const int i = FindIndex(dwID);
    return i < 0 ? CString() : m_Eintraege[i].strMessort;
}

// TRUE means the text really changed; an unknown id or an equal text gives FALSE.
BOOL CMessungenListe::SetMessort(DWORD dwID, LPCTSTR pszText)
{
    const int i = FindIndex(dwID);
    if (i < 0 || m_Eintraege[i].strMessort == pszText)
        return FALSE;
    m_Eintraege[i].strMessort = pszText;
    return TRUE;
}

BOOL CMessungenListe::SetKommentar(DWORD dwID, LPCTSTR pszText)
{
    const int i = FindIndex(dwID);
    if (i < 0 || m_Eintraege[i].strKommentar == pszText)
        return FALSE;
    m_Eintraege[i].strKommentar = pszText;
    return TRUE;
}

void CMessungenListe::SetZeitJetzt(DWORD dwID)
{
    const int i = FindIndex(dwID);
    if (i >= 0)
        m_Eintraege[i].Zeit = GetAktuellerZeitstempel();
}

// One above the highest id: 0, 3, 7 gives 8. Gaps are not refilled, but the highest id is given
// out again once its entry is removed. An empty list gives 1, so 0 stays with the standard
// measurement.
DWORD CMessungenListe::GetNeueMessungID() const
{
    DWORD dwMax = 0;
    for (const auto& e : m_Eintraege)
        if (e.dwID > dwMax)
            dwMax = e.dwID;
    return dwMax + 1;
}

BOOL CMessungenListe::SetAktuelleMessungID(int nAnsicht, DWORD dwID)
{
    if (nAnsicht < 0 || nAnsicht >= ANZAHL_ANSICHTEN || FindIndex(dwID) < 0)
        return FALSE;
    // Stored before the document data is looked up, so the id is kept even when the call then
    // returns FALSE.
    m_adwAktuell[nAnsicht] = dwID;
    CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    if (pDaten == NULL)
        return FALSE;
    pDaten->GetTeilnehmerListe()->SetAktuelleMessung(nAnsicht, dwID);
    return TRUE;
}

DWORD CMessungenListe::GetAktuelleMessungID(int nAnsicht) const
{
    return (nAnsicht >= 0 && nAnsicht < ANZAHL_ANSICHTEN) ? m_adwAktuell[nAnsicht] : 0;
}

// Key 0 is remembered but leaves the order as it is. Otherwise the result tells whether any
// entries were swapped.
BOOL CMessungenListe::SetSortierung(int nSortierung)
{
    m_nSortierung = nSortierung;
    if (nSortierung == 0)
        return FALSE;
    return Sortieren();
}

int CMessungenListe::CompareMessungen(const _STRUCT_MESSUNG_INTERN& a, const _STRUCT_MESSUNG_INTERN& b, int k)
{
    // Sortieren passes the earlier entry as b, so a positive result leaves the standard
    // measurement in front. The test is one-sided and relies on that entry starting at index 0.
    if (b.dwID == 0)
        return 1;
    int n = 0;
    switch (k) {
        case 1: n = a.nArt - b.nArt; break;
        case 2: n = b.nArt - a.nArt; break;
        case 3: n = ::lstrcmpA(a.strMessort, b.strMessort); break;
        case 4: n = -::lstrcmpA(a.strMessort, b.strMessort); break;
        case 5:
            // The unsigned difference avoids signed overflow and orders correctly while the times
            // are less than 2^31 seconds apart. Key 5 puts the oldest first, key 6 the newest:
            // there a = 100 and b = 160 give 60, so the older a stays behind.
            n = static_cast<int>(static_cast<DWORD>(a.Zeit.nSekunden) - static_cast<DWORD>(b.Zeit.nSekunden));
            break;
        case 6:
            n = static_cast<int>(static_cast<DWORD>(b.Zeit.nSekunden) - static_cast<DWORD>(a.Zeit.nSekunden));
            break;
        default: break;
    }
    // Equal kinds or locations are ordered newest first. Key 6 is outside 1 to 4, so this recurses
    // only once.
    if (n == 0 && k >= 1 && k <= 4)
        return CompareMessungen(a, b, 6);
    return n;
}

BOOL CMessungenListe::Sortieren()
{
    const int n = GetCount();
    // Shell sort with the gaps 1, 4, 13, 40 and so on. For n = 5, h grows to 13, and the passes
    // then run with 4 and 1. The loop ends after the pass with gap 1, which completes the order.
    int h = 1;
    while (h <= n)
        h = 3 * h + 1;
    BOOL bGetauscht = FALSE;
    while (h > 2) {
        h /= 3;
        for (int i = h; i < n; i++) {
            for (int j = i - h; j >= 0; j -= h) {
                if (CompareMessungen(m_Eintraege[j + h], m_Eintraege[j], m_nSortierung) >= 0)
                    break;
                std::swap(m_Eintraege[j], m_Eintraege[j + h]);
                bGetauscht = TRUE;
            }
        }
    }
    return bGetauscht;
}

void CMessungenListe::SetDatum()
{
    m_Datum = GetAktuellerZeitstempel();
}

CString CMessungenListe::GetDatumText() const
{
    return FormatDatumUhrzeit(m_Datum, FALSE);
}

void CMessungenListe::SetStandardmessungDaten(int nAnsicht, BOOL bDaten)
{
    if (nAnsicht >= 0 && nAnsicht < ANZAHL_ANSICHTEN)
        m_abStandardDaten[nAnsicht] = bDaten;
}

BOOL CMessungenListe::HasStandardmessungDaten(int nAnsicht) const
{
    return (nAnsicht >= 0 && nAnsicht < ANZAHL_ANSICHTEN) ? m_abStandardDaten[nAnsicht] : FALSE;
}

void CMessungenListe::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (int i = 0; i < ANZAHL_ANSICHTEN; i++)
            ar << m_adwAktuell[i];
        // The count includes the standard measurement, which is not written: three entries store a
        // 3 and two records. The loading loop starts at 1 to match. Date and standard-data flags
        // are not stored.
        ar << m_nSortierung << GetCount();
        for (int i = 1; i < GetCount(); i++) {
            const _STRUCT_MESSUNG_INTERN& e = m_Eintraege[i];
            ar << e.dwID << e.nArt << e.strKommentar << e.strMessort;
            ar << static_cast<DWORD>(e.Zeit.nSekunden) << e.Zeit.wMillisekunden;
        }
        return;
    }
    // GetObjectSchema yields the number only once per object and then -1, so it must not be called
    // a second time here.
    PruefeSchema(ar, ar.GetObjectSchema());
    // Has to come before the ids are read, since RemoveAll sets them to 0.
    RemoveAll();
    AddMessung(GetStandardmessung());
    for (int i = 0; i < ANZAHL_ANSICHTEN; i++)
        ar >> m_adwAktuell[i];
    int n;
    ar >> m_nSortierung >> n;
    // Entries are appended as they are read: a corrupt count runs into the
    // end of the data instead of a huge allocation.
    for (int i = 1; i < n; i++) {
        _STRUCT_MESSUNG_INTERN e;
        DWORD dwSekunden;
        ar >> e.dwID >> e.nArt >> e.strKommentar >> e.strMessort >> dwSekunden >> e.Zeit.wMillisekunden;
        e.Zeit.nSekunden = static_cast<int>(dwSekunden);
        AddMessung(e);
    }
}
