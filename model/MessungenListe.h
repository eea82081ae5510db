// The project's list of measurements: one header per measurement, the
// measurement each view shows, the sort order and the test date.
#pragma once

#include <afx.h>
#include <vector>
#include "records/MessTypes.h"

// GetMessungAt and GetMessungByID fill a struct of the caller's, so changing it does not touch the
// list; edits go through the setters.
struct _STRUCT_MESSUNG_INTERN
{
    // 0 belongs to the standard measurement, which the list pane greys out and gives a fixed
    // comment.
    DWORD dwID;
    // Serves the list pane as image index and, from 1 to 3, as index into its table of views.
    int nArt;
    CString strKommentar;
    CString strMessort;
    _STRUCT_ZEITSTEMPEL Zeit;
};

class CMessungenListe : public CObject
{
    DECLARE_SERIAL(CMessungenListe)

public:
    CMessungenListe();
    ~CMessungenListe() override;

    void Serialize(CArchive& ar) override;

    void Init();
    void RemoveAll();
    int AddMessung(_STRUCT_MESSUNG_INTERN messung);
    BOOL RemoveMessung(DWORD dwID);
    int GetCount() const { return static_cast<int>(m_Eintraege.size()); }
    BOOL GetMessungAt(int nIndex, _STRUCT_MESSUNG_INTERN& messung) const;
    BOOL GetMessungByID(DWORD dwID, _STRUCT_MESSUNG_INTERN& messung) const;
    CString GetMessort(DWORD dwID) const;
    BOOL SetMessort(DWORD dwID, LPCTSTR pszText);
    BOOL SetKommentar(DWORD dwID, LPCTSTR pszText);
    void SetZeitJetzt(DWORD dwID);
    DWORD GetNeueMessungID() const;
    BOOL SetAktuelleMessungID(int nAnsicht, DWORD dwID);
    DWORD GetAktuelleMessungID(int nAnsicht) const;
    BOOL SetSortierung(int nSortierung);
    int GetSortierung() const { return m_nSortierung; }
    BOOL Sortieren();
    void SetDatum();
    const _STRUCT_ZEITSTEMPEL& GetDatum() const { return m_Datum; }
    CString GetDatumText() const;
    void SetStandardmessungDaten(int nAnsicht, BOOL bDaten);
    BOOL HasStandardmessungDaten(int nAnsicht) const;

    static _STRUCT_MESSUNG_INTERN GetStandardmessung();
    static int CompareMessungen(const _STRUCT_MESSUNG_INTERN& a, const _STRUCT_MESSUNG_INTERN& b, int nSortierung);

private:
    int FindIndex(DWORD dwID) const;

    std::vector<_STRUCT_MESSUNG_INTERN> m_Eintraege;
    // The list pane uses 1 to 6, two keys per column: 1 and 2 Typ, 3 and 4 Messort, 5 and 6 Datum;
    // it sets 0 when a rename may break the order.
    int m_nSortierung;
    // One ID per view; the list pane keeps its own selection in slot 0.
    DWORD m_adwAktuell[ANZAHL_ANSICHTEN];
    BOOL m_abStandardDaten[ANZAHL_ANSICHTEN];
    _STRUCT_ZEITSTEMPEL m_Datum;
};
