// Nodes and the node list.
#include "TestUtil.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include <gtest/gtest.h>

// Checks node identifiers (range, text form, match with raw identifiers), the stepping of the
// pre-trigger value, and the node list's numbering, selection, sorting and per-view measurement
// objects. The first three tests work on bare node objects. The list tests build a local document
// data object and install it with SetzeDocDaten before adding nodes, then install NULL at the end
// so that the hook doesn't keep a pointer to a dead local. Many setters return whether the stored
// state changed, so the order of calls within a test matters.
TEST(Teilnehmer, IdentifierTextsAndClamps)
{
    CTeilnehmerCAN can(FALSE);
    const struct
    {
        int nIDTyp;
        DWORD dwSetze;
        DWORD dwID;
        const char* pszText;
    } faelle[] = {
        {-1, 5, 0, "0"},
        {0, 0x7FF, 0x7FF, "7 FF"},
        {0, 0x123, 0x123, "1 23"},
        {0, 0x5000, 0x7FF, "7 FF"},
        {1, 0x1FFFFFFF, 0x1FFFFFFF, "1F FF FF FF"},
        {1, 0x123, 0x123, "00 00 01 23"},
    };
    // The rows share one node, so each starts from the type and identifier the row before left.
    // Type -1 gives identifier 0 whatever is set; in type 0 the value 0x5000 is cut to 0x7FF, the
    // largest 11-bit identifier.
    for (const auto& f : faelle) {
        can.SetIDTyp(f.nIDTyp);
        can.SetID(f.dwSetze);
        EXPECT_EQ(can.GetID(), f.dwID);
        EXPECT_EQ(can.GetIDText(), f.pszText);
    }
    can.SetIDTyp(1);
    can.SetID(0x12345);
    // Changing the type clamps the stored identifier at once, without another SetID: 0x12345 fits
    // type 1 but becomes 0x7FF here. The second call finds type 0 already set and returns FALSE.
    EXPECT_TRUE(can.SetIDTyp(0));
    EXPECT_EQ(can.GetID(), 0x7FFu);
    EXPECT_FALSE(can.SetIDTyp(0));
    EXPECT_EQ(can.GetIDTypText(), "standard");

    CTeilnehmerCANopen co(FALSE);
    EXPECT_EQ(co.GetID(), 1u);
    EXPECT_TRUE(co.SetID(0)); // no lower clamp
    EXPECT_EQ(co.GetID(), 0u);
    co.SetID(200);
    EXPECT_EQ(co.GetID(), 127u);
    co.SetID(5);
    // Without a name of its own, the node shows a default text with its identifier in brackets;
    // SetName replaces the whole text.
    EXPECT_EQ(co.GetDisplayName(), "Neuer CANopen Teilnehmer (5)");
    EXPECT_TRUE(co.SetName("Pumpe"));
    EXPECT_EQ(co.GetDisplayName(), "Pumpe");
    EXPECT_EQ(co.GetIDTypText(), "");

    CTeilnehmerCAN c2(FALSE);
    c2.SetID(0x123);
    EXPECT_EQ(c2.GetDisplayName(), "Neuer CAN Teilnehmer (1 23)");
    CTeilnehmerJ1939 j(FALSE);
    // The upper limit depends on the node kind: 300 becomes 253 here, and 64 becomes 63 for the
    // DeviceNet node below.
    j.SetID(300);
    EXPECT_EQ(j.GetIDText(), "253");
    CTeilnehmerDeviceNet dn(FALSE);
    dn.SetID(64);
    EXPECT_EQ(dn.GetIDText(), "63");
}

TEST(Teilnehmer, RawIdentifiers)
{
    CTeilnehmerCAN ext(FALSE), std11(FALSE);
    ext.SetIDTyp(1);
    ext.SetID(0x123);
    std11.SetID(0x123);
    // Bit 31 of a raw identifier marks the extended form. Both nodes hold 0x123, yet 0x80000123
    // matches just the one with type 1; the other matches plain 0x123.
    EXPECT_TRUE(ext.IsValidRawID(0x80000123));
    EXPECT_TRUE(ext.MatchesRawID(0x80000123));
    EXPECT_FALSE(std11.MatchesRawID(0x80000123));
    EXPECT_TRUE(std11.MatchesRawID(0x123));
    EXPECT_FALSE(std11.IsValidRawID(0x800));
    CTeilnehmerJ1939 j(FALSE);
    j.SetID(0x12);
    EXPECT_TRUE(j.MatchesRawID(0x80000012));
    // This kind needs bit 31, so 0x12 alone is refused. 0x800000FE has the bit, but its 254 lies
    // one above the limit of 253.
    EXPECT_FALSE(j.IsValidRawID(0x12));
    EXPECT_FALSE(j.IsValidRawID(0x800000FE));
    CTeilnehmerCANopen co(FALSE);
    co.SetID(5);
    EXPECT_TRUE(co.MatchesRawID(5));
    EXPECT_FALSE(co.IsValidRawID(0x80000005));
    EXPECT_FALSE(co.IsValidRawID(128));
    CTeilnehmerOnlineTriggerDummy dummy(FALSE);
    EXPECT_FALSE(dummy.IsValidRawID(0));
    EXPECT_EQ(dummy.GetName(), "TeilnehmerOnlineTriggerDummy");
}

TEST(Teilnehmer, PreTriggerClamp)
{
    CTeilnehmerCAN t(FALSE);
    const struct
    {
        WORD wEin, wAus;
        BOOL bGeaendert;
    } faelle[] = {{10, 64, TRUE},   {600, 642, TRUE},   {577, 577, TRUE},
                  {707, 707, TRUE}, {9000, 7616, TRUE}, {7616, 7616, FALSE}};
    // The setter writes the adjusted value back through the pointer: 600 lies between the steps
    // 577 and 642 and goes up to 642, although 577 is nearer. The result tells whether the stored
    // value changed, not whether the input was corrected: 577 passes unaltered and gives TRUE,
    // while the last row gives FALSE because 9000 had already stored 7616. The row order therefore
    // matters.
    for (const auto& f : faelle) {
        WORD w = f.wEin;
        EXPECT_EQ(t.SetADCSamplesVorlauf(&w), f.bGeaendert) << f.wEin;
        EXPECT_EQ(w, f.wAus);
        EXPECT_EQ(t.GetADCSamplesVorlauf(), f.wAus);
    }
}

TEST(TeilnehmerListe, ActiveNumbersSelectionAndSorting)
{
    CVELKDocDatenCAN d;
    SetzeDocDaten(&d);
    const DWORD ids[] = {0x300, 0x100, 0x200};
    for (DWORD id : ids)
        d.AddTeilnehmer(-1, &id);
    CTeilnehmerListe* p = d.GetTeilnehmerListe();
    p->GetTeilnehmer(1)->SetAktiv(FALSE);
    // Active numbers skip inactive nodes: with node 1 off, index 2 has active number 1. An
    // inactive node and an index past the end both give -1. FindAktivenTeilnehmer goes the other
    // way, from active number to index.
    EXPECT_EQ(p->GetAktivNummer(2), 1);
    EXPECT_EQ(p->GetAktivNummer(1), -1);
    EXPECT_EQ(p->GetAktivNummer(7), -1);
    EXPECT_EQ(p->FindAktivenTeilnehmer(1), 2);
    EXPECT_EQ(p->FindAktivenTeilnehmer(2), -1);

    EXPECT_TRUE(p->SetSelIndex(0)); // node 0x300
    EXPECT_FALSE(p->SetSelIndex(0));
    EXPECT_FALSE(p->SetSelIndex(3));
    EXPECT_FALSE(p->SetSelIndex(-2));
    // Order 5 sorts by ascending identifier and order 6 by descending. The selection stays with
    // the node, not the index: 0x300 moves from index 0 to 2 and back again.
    EXPECT_TRUE(p->SetSortierung(5));
    EXPECT_EQ(p->GetTeilnehmer(0)->GetID(), 0x100u);
    EXPECT_EQ(p->GetTeilnehmer(2)->GetID(), 0x300u);
    EXPECT_EQ(p->GetSelIndex(), 2);
    EXPECT_FALSE(p->SetSortierung(5));
    EXPECT_TRUE(p->SetSortierung(6));
    EXPECT_EQ(p->GetTeilnehmer(0)->GetID(), 0x300u);
    EXPECT_EQ(p->GetSelIndex(), 0);
    // A selection past the end follows the removal of nodes.
    p->SetSelIndex(2);
    d.DeleteTeilnehmer(2);
    d.DeleteTeilnehmer(1);
    EXPECT_EQ(p->GetSelIndex(), 0);
    d.DeleteTeilnehmer(0);
    EXPECT_EQ(p->GetSelIndex(), -1);
    SetzeDocDaten(NULL);
}

TEST(TeilnehmerListe, MeasurementObjectsFollowTheMeasurementList)
{
    CVELKDocDatenCAN d;
    SetzeDocDaten(&d);
    d.AddTeilnehmer(-1);
    CMessungenListe* pM = d.GetMessungenListe();
    CTeilnehmerListe* pT = d.GetTeilnehmerListe();
    pM->AddMessung(_STRUCT_MESSUNG_INTERN{1, MESSART_STOERABSTAND, "", "A", {}});
    pT->CreateMessObjekte(1, MESSART_STOERABSTAND);
    pM->AddMessung(_STRUCT_MESSUNG_INTERN{2, MESSART_ONLINETRIGGER, "", "B", {}});
    pT->CreateMessObjekte(2, MESSART_ONLINETRIGGER);
    CTeilnehmer* pN = pT->GetTeilnehmer(0);
    // The ordinary node holds the standard object with ID 0 and one for measurement 1. Measurement
    // 2 is of the online trigger kind and adds none to it, which is why view 4 shows ID 0 for this
    // node further down.
    EXPECT_EQ(pN->GetMessObjekte().GetSize(), 2);
    EXPECT_EQ(pT->GetOnlineTriggerTeilnehmer()->GetMessObjekte().GetSize(), 2);
    EXPECT_TRUE(pM->SetAktuelleMessungID(3, 1));
    EXPECT_EQ(pN->GetMessObjekt(3)->GetTyp(), MESSART_STOERABSTAND);
    EXPECT_TRUE(pM->SetAktuelleMessungID(4, 2));
    EXPECT_EQ(pT->GetOnlineTriggerMessObjekt(4)->GetTyp(), MESSART_ONLINETRIGGER);

    // A node added now gets objects for all measurements its kind carries.
    d.AddTeilnehmer(-1);
    EXPECT_EQ(pT->GetTeilnehmer(1)->GetMessObjekt(3)->GetID(), 1u);

    // Removing measurement 1: view 3 falls back to the standard object.
    pM->RemoveMessung(1);
    pT->DeleteMessObjekte(1);
    EXPECT_EQ(pN->GetMessObjekte().GetSize(), 1);
    EXPECT_EQ(pN->GetMessObjekt(3)->GetID(), 0u);
    EXPECT_EQ(pN->GetMessObjekt(4)->GetID(), 0u);
    SetzeDocDaten(NULL);
}

TEST(TeilnehmerListe, PartialResetsOfAView)
{
    CVELKDocDatenCAN d;
    SetzeDocDaten(&d);
    d.AddTeilnehmer(-1);
    d.AddTeilnehmer(-1);
    CTeilnehmerListe* pT = d.GetTeilnehmerListe();
    _STRUCT_M3_READDATA m3 = {};
    m3.Status = StatusAusQualitaetswert(70);
    for (int i = 0; i < 2; i++)
        pT->GetTeilnehmer(i)->GetMessObjekt(1)->SetQualitaetsfaktorDaten(m3);
    _STRUCT_M5A_READDATA m5 = {};
    m5.bTelegrammverkehr = 1;
    m5.wAnzahl = 1;
    m5.abStatus[0] = 1;
    pT->GetOnlineTriggerMessObjekt(4)->AddLoggerDaten(m5);

    // Clears the extremes of node 0 in view 1: its maximum goes, its current value of 70 stays,
    // and node 1 keeps both. The call with -1 below isn't limited to node 0 and clears node 1 too.
    pT->ClearExtremwerte(MESSART_QUALITAETSFAKTOR, 1, 0);
    EXPECT_EQ(AsQualitaetsfaktor(pT->GetTeilnehmer(0)->GetMessObjekt(1))->GetQualitaetswertMax(), MESSWERT_KEINWERT);
    EXPECT_EQ(AsQualitaetsfaktor(pT->GetTeilnehmer(0)->GetMessObjekt(1))->GetQualitaetswert(), 70);
    EXPECT_EQ(AsQualitaetsfaktor(pT->GetTeilnehmer(1)->GetMessObjekt(1))->GetQualitaetswertMax(), 70);
    pT->ClearMesswerte(MESSART_QUALITAETSFAKTOR, 1, -1);
    EXPECT_EQ(AsQualitaetsfaktor(pT->GetTeilnehmer(1)->GetMessObjekt(1))->GetQualitaetswert(), MESSWERT_KEINWERT);
    // Kind 3 reaches the pseudo node's recording; other kinds leave it.
    CMessObjektOnlinetrigger* pO = AsOnlinetrigger(pT->GetOnlineTriggerMessObjekt(4));
    ASSERT_NE(pO, nullptr);
    pT->ClearMesswerte(MESSART_QUALITAETSFAKTOR, 4, -1);
    EXPECT_TRUE(pO->HasMessdaten());
    // The recording belongs to the pseudo node, so node index 0 still clears it.
    pT->ClearMesswerte(MESSART_ONLINETRIGGER, 4, 0);
    EXPECT_FALSE(pO->HasMessdaten());
    EXPECT_EQ(pO->GetKanaele()->dwSlots, 0u);
    SetzeDocDaten(NULL);
}
