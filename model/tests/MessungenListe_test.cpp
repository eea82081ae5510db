// The measurement list.
#include "TestUtil.h"
#include "model/MessungenListe.h"
#include "model/VELKDocDaten.h"
#include <gtest/gtest.h>

namespace {
// The third field stays empty and the second part of the time stays 0, so test entries differ only
// in ID, kind, place and seconds.
_STRUCT_MESSUNG_INTERN Eintrag(DWORD dwID, int nArt, const char* pszOrt, int nSekunden)
{
    return _STRUCT_MESSUNG_INTERN{dwID, nArt, "", pszOrt, {nSekunden, 0}};
}

// Collects the IDs in list order. The loop uses no count: it ends when GetMessungAt() returns
// FALSE for the first index past the end.
std::vector<DWORD> IDs(const CMessungenListe& l)
{
    std::vector<DWORD> v;
    _STRUCT_MESSUNG_INTERN m;
    for (int i = 0; l.GetMessungAt(i, m); i++)
        v.push_back(m.dwID);
    return v;
}
} // namespace

TEST(MessungenListe, NewListAndIds)
{
    CMessungenListe l;
    ASSERT_EQ(l.GetCount(), 1);
    _STRUCT_MESSUNG_INTERN m;
    ASSERT_TRUE(l.GetMessungAt(0, m));
    EXPECT_EQ(m.strMessort, "Standardmessung");
    EXPECT_EQ(l.GetSortierung(), 6);
    EXPECT_FALSE(l.GetMessungAt(1, m));
    EXPECT_FALSE(l.GetMessungAt(-1, m));
    l.AddMessung(Eintrag(1, 1, "a", 1));
    l.AddMessung(Eintrag(5, 1, "b", 1));
    l.AddMessung(Eintrag(3, 1, "c", 1));
    // The new ID is one above the highest in use, not one above the last entry or the count: IDs
    // 0, 1, 5, 3 give 6.
    EXPECT_EQ(l.GetNeueMessungID(), 6u);
    EXPECT_EQ(l.GetMessort(3), "c");
    EXPECT_EQ(l.GetMessort(4), "");
    EXPECT_TRUE(l.SetMessort(3, "d"));
    // FALSE also means "nothing changed": ID 3 already holds "d".
    EXPECT_FALSE(l.SetMessort(3, "d"));
    EXPECT_FALSE(l.SetKommentar(9, "x"));
}

TEST(MessungenListe, Sorting)
{
    CMessungenListe l;
    l.AddMessung(Eintrag(1, 2, "Halle", 100));
    l.AddMessung(Eintrag(2, 2, "Band", 300));
    l.AddMessung(Eintrag(3, 1, "Lager", 200));
    EXPECT_TRUE(l.SetSortierung(4));
    // The kinds run 1, 2, 2. The standard entry, ID 0, stays in front under each order tested
    // here.
    EXPECT_EQ(IDs(l), (std::vector<DWORD>{0, 3, 1, 2}));
    EXPECT_TRUE(l.SetSortierung(2));
    // kind descending, equal kinds newest first
    EXPECT_EQ(IDs(l), (std::vector<DWORD>{0, 2, 1, 3}));
    l.SetSortierung(5);
    // Ascending time: 100, 200, 300 seconds.
    EXPECT_EQ(IDs(l), (std::vector<DWORD>{0, 1, 3, 2}));
    // The value is stored although the call returns FALSE, so the result does not tell whether the
    // setting was taken.
    EXPECT_FALSE(l.SetSortierung(0));
    EXPECT_EQ(l.GetSortierung(), 0);
}

TEST(MessungenListe, RemovingTheShownMeasurement)
{
    CVELKDocDatenCAN d;
    // The list belongs to the current document here, and SetAktuelleMessungID() returns TRUE; the
    // next test gets FALSE without a document.
    SetzeDocDaten(&d);
    CMessungenListe& l = *d.GetMessungenListe();
    for (DWORD id = 1; id <= 3; id++)
        l.AddMessung(Eintrag(id, 1, "x", 0));
    EXPECT_TRUE(l.SetAktuelleMessungID(0, 2));
    EXPECT_TRUE(l.SetAktuelleMessungID(1, 2));
    EXPECT_FALSE(l.SetAktuelleMessungID(1, 9));
    EXPECT_EQ(l.GetAktuelleMessungID(1), 2u);
    // IDs 0, 1, 2, 3 sit at indexes 0 to 3 and both panes show 2. Pane 0 moves to the neighbour,
    // pane 1 falls back to ID 0.
    EXPECT_TRUE(l.RemoveMessung(2));
    EXPECT_EQ(l.GetAktuelleMessungID(0), 3u); // the entry that moved to index 2
    EXPECT_EQ(l.GetAktuelleMessungID(1), 0u);
    l.SetAktuelleMessungID(0, 3);
    EXPECT_TRUE(l.RemoveMessung(3));
    EXPECT_EQ(l.GetAktuelleMessungID(0), 1u); // the new last entry
    EXPECT_FALSE(l.RemoveMessung(3));
    // d is a local, so the global pointer must be reset before it goes out of scope.
    SetzeDocDaten(NULL);
}

TEST(MessungenListe, RemovingTheShownMeasurementWithoutDocument)
{
    // A list that is no document's still moves its pane to the neighbour.
    SetzeDocDaten(NULL);
    CMessungenListe l;
    for (DWORD id = 1; id <= 3; id++)
        l.AddMessung(Eintrag(id, 1, "x", 0));
    // The result is FALSE, yet pane 0 shows ID 2 afterwards.
    EXPECT_FALSE(l.SetAktuelleMessungID(0, 2));
    EXPECT_FALSE(l.SetAktuelleMessungID(3, 2));
    EXPECT_EQ(l.GetAktuelleMessungID(0), 2u);
    EXPECT_TRUE(l.RemoveMessung(2));
    EXPECT_EQ(l.GetAktuelleMessungID(0), 3u);
    EXPECT_EQ(l.GetAktuelleMessungID(3), 0u);
}

TEST(MessungenListe, ArchiveKeepsTheStoredOrder)
{
    CMessungenListe l;
    l.AddMessung(_STRUCT_MESSUNG_INTERN{4, 2, "K", "Zeta", {0x11223344, 0x5566}});
    l.AddMessung(Eintrag(2, 1, "Alpha", 5));
    l.SetStandardmessungDaten(3, TRUE);
    const std::vector<BYTE> bytes = Speichere(&l);
    // MFC class header: the new-class tag 0xFFFF, schema 4 and the name length 15, each a WORD
    // with the low byte first.
    std::vector<BYTE> erwartet = {0xFF, 0xFF, 0x04, 0x00, 0x0F, 0x00};
    for (char c : std::string("CMessungenListe"))
        erwartet.push_back(static_cast<BYTE>(c));
    // The 6 is the sort order. Entries 4 and 2 follow in the order they were added, each text
    // behind a length byte. The time 0x11223344, 0x5566 has distinct bytes, so a swapped byte
    // order or width would show.
    const BYTE felder[] = {0, 0,   0, 0,   0,   0,   0,   0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0,
                           0, 0,   6, 0,   0,   0,   3,   0,    0,    0,    4,    0,    0,    0, 2, 0, 0, 0,
                           1, 'K', 4, 'Z', 'e', 't', 'a', 0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 2, 0, 0, 0, 1,
                           0, 0,   0, 0,   5,   'A', 'l', 'p',  'h',  'a',  5,    0,    0,    0, 0, 0};
    erwartet.insert(erwartet.end(), felder, felder + sizeof(felder));
    EXPECT_EQ(Hex(bytes), Hex(erwartet));
    std::unique_ptr<CMessungenListe> p(static_cast<CMessungenListe*>(Lade(bytes, RUNTIME_CLASS(CMessungenListe))));
    EXPECT_EQ(IDs(*p), (std::vector<DWORD>{0, 4, 2}));
    // The flag set before storing does not survive the round trip.
    EXPECT_FALSE(p->HasStandardmessungDaten(3));
}
