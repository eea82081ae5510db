// Captured frames: the decoder on generated captures and on corrupt ones.
#include "TestUtil.h"
#include "model/CANDaten.h"
#include "records/CANFrameGenerator.h"
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Raw bit (counted from the SOF) of de-stuffed bit k, from the generator's lists.
int RohBit(const CCANFrameGenerator& g, int nLeerlauf, int k)
{
    const std::vector<BYTE>& stuff = g.GetStuffFlags();
    int n = -1;
    for (size_t i = nLeerlauf; i < stuff.size(); i++) {
        if (!stuff[i] && ++n == k)
            return static_cast<int>(i) - nLeerlauf;
    }
    return -1;
}

std::unique_ptr<CCANDaten> Dekodiere(const CANFRAME_PARAMETER& p, WORD wKonfig, BYTE bFrameArt, bool bM5B = false)
{
    CCANFrameGenerator g(p);
    std::unique_ptr<CCANDaten> pDaten(new CCANDaten);
    if (bM5B) {
        std::unique_ptr<_STRUCT_M5B_READDATA> pBlock(new _STRUCT_M5B_READDATA);
        g.FillM5B(*pBlock, wKonfig, bFrameArt);
        pDaten->SetFromM5B(*pBlock);
    } else {
        std::unique_ptr<_STRUCT_M2_READDATA> pBlock(new _STRUCT_M2_READDATA);
        g.FillM2(*pBlock, wKonfig, bFrameArt);
        pDaten->SetFromM2(*pBlock);
    }
    return pDaten;
}

// Frame 0x2A5 with data 5A, its signal lagging by nVerzoegerung samples, with noise.
CANFRAME_PARAMETER VerzoegerterFrame(int nVerzoegerung)
{
    CANFRAME_PARAMETER p;
    p.dwID = 0x2A5;
    p.bDLC = 1;
    p.abDaten[0] = 0x5A;
    p.nVerzoegerung = nVerzoegerung;
    p.nRauschen = 6;
    return p;
}

// The three decoded arrays one after the other.
std::vector<BYTE> Kurven(const CCANDaten& d)
{
    std::vector<BYTE> v;
    for (const CCANDatenKurve* k : {&d.m_abAnzeige, &d.m_abIdeal, &d.m_abAusgerichtet})
        v.insert(v.end(), k->Daten(), k->Daten() + CANDATEN_SAMPLES);
    return v;
}

std::string Label(const CCANDaten& d, int i)
{
    return d.m_Segmente[i].bValid ? d.m_Segmente[i].szLabel : "<none>";
}

std::string Text(const CCANDaten& d, int i)
{
    return d.m_Segmente[i].szText;
}

} // namespace

TEST(CANFrameGenerator, CrcOfAKnownFrame)
{
    // Standard frame 0x123, DLC 2, 12 34; CRC-15 computed by hand with
    // polynomial 0x4599 over SOF..data.
    CANFRAME_PARAMETER p;
    p.dwID = 0x123;
    p.bDLC = 2;
    p.abDaten[0] = 0x12;
    p.abDaten[1] = 0x34;
    CCANFrameGenerator g(p);
    std::vector<BYTE> bits(g.GetBits().begin(), g.GetBits().begin() + 35);
    // Dividing the message followed by 15 zero bits leaves zero when the CRC is appended.
    WORD wRest = CCANFrameGenerator::BerechneCRC(bits);
    EXPECT_EQ(wRest, g.GetCRC());
    std::vector<BYTE> mitCRC(g.GetBits().begin(), g.GetBits().begin() + 50);
    EXPECT_EQ(CCANFrameGenerator::BerechneCRC(mitCRC), 0);
    // No six equal bits in a row between SOF and CRC end of the raw stream.
    const std::vector<BYTE>& roh = g.GetRohBits();
    int nLauf = 0;
    for (size_t i = 1; i < roh.size() - 13; i++) {
        nLauf = (roh[i] == roh[i - 1]) ? nLauf + 1 : 1;
        EXPECT_LT(nLauf, 6) << i;
    }
}

TEST(CANDaten, StandardDataFrame)
{
    CANFRAME_PARAMETER p;
    p.dwID = 0x123;
    p.bDLC = 2;
    p.abDaten[0] = 0x12;
    p.abDaten[1] = 0x34;
    auto d = Dekodiere(p, 0x00, 0);
    CCANFrameGenerator g(p);
    EXPECT_EQ(Label(*d, SEGMENT_ID), "ID");
    EXPECT_EQ(Text(*d, SEGMENT_ID), "1 23");
    EXPECT_EQ(Label(*d, SEGMENT_DLC), "DLC");
    EXPECT_EQ(Text(*d, SEGMENT_DLC), "2");
    EXPECT_EQ(Label(*d, 4), "D0");
    EXPECT_EQ(Text(*d, 4), "12");
    EXPECT_EQ(Label(*d, 5), "D1");
    EXPECT_EQ(Text(*d, 5), "34");
    EXPECT_EQ(Label(*d, 6), "<none>");
    char sz[8];
    snprintf(sz, sizeof(sz), "%04X", g.GetCRC());
    EXPECT_EQ(Text(*d, SEGMENT_CRC), sz);
    EXPECT_EQ(Label(*d, SEGMENT_ACK), "ACK");
    EXPECT_EQ(Label(*d, SEGMENT_NACK), "<none>");
    EXPECT_EQ(Label(*d, SEGMENT_RTR), "<none>");
    EXPECT_EQ(Label(*d, SEGMENT_IDX), "<none>");
    EXPECT_EQ(d->m_Segmente[SEGMENT_ID].crFarbe, RGB(159, 239, 80));
    // Raw positions follow the stuff bits; samples are 64 per raw bit from the start.
    EXPECT_EQ(d->m_Segmente[SEGMENT_DLC].wStartBit, RohBit(g, 1, 15));
    EXPECT_EQ(d->m_Segmente[SEGMENT_CRC].wStartBit, RohBit(g, 1, 35));
    const int e = p.wStartOffset - 2;
    EXPECT_EQ(d->m_Segmente[SEGMENT_DLC].wStartSample, e + 64 * RohBit(g, 1, 15));
    EXPECT_EQ(d->m_wFrameStartSample, p.wStartOffset);
    EXPECT_EQ(d->m_wDLCStartSample, d->m_Segmente[SEGMENT_DLC].wStartSample);
    EXPECT_EQ(d->m_bStuffMarken, g.GetStuffAnzahl());
    EXPECT_FALSE(d->m_bAlignFehler);
    EXPECT_EQ(d->m_wSampleAnzahl, 10240);
    // The display rotates the ring so that the ring's first sample sits at the start offset.
    EXPECT_EQ(d->m_abAnzeige[e], 16);
    EXPECT_EQ(d->m_abAnzeige[e - 1], 240);
}

TEST(CANDaten, FrameKindsAndProtocols)
{
    struct Fall
    {
        const char* pszName;
        DWORD dwID;
        BOOL bExt, bRemote;
        BYTE bDLC;
        WORD wKonfig;
        BYTE bFrameArt;
        int nSegment;
        const char* pszLabel;
        const char* pszText;
    };
    const Fall faelle[] = {
        {"remote", 0x7FF, FALSE, TRUE, 8, 0, 0, SEGMENT_RTR, "RTR", ""},
        {"extended", 0x1ABCDEF, TRUE, FALSE, 1, 0, 0, SEGMENT_IDX, "IDx", ""},
        {"j1939", 0x18FEF112, TRUE, FALSE, 8, 0x07, 0, SEGMENT_SOURCEADRESSE, "Source-\nadresse", "18"},
        {"j1939 clamp", 0x18FEF1FF, TRUE, FALSE, 0, 0x07, 0, SEGMENT_SOURCEADRESSE, "Source-\nadresse", "253"},
        {"canopen", 0x185, FALSE, FALSE, 2, 0x01, 0, SEGMENT_NODEID, "Node-ID", "5"},
        {"devicenet 6", 0x5A5, FALSE, FALSE, 1, 0x02, 6, SEGMENT_MACID, "MAC-ID", "37"},
        {"devicenet 3", 0x5A5, FALSE, FALSE, 1, 0x02, 3, SEGMENT_MACID, "MAC-ID", "52"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pszName);
        CANFRAME_PARAMETER p;
        p.dwID = f.dwID;
        p.bExtended = f.bExt;
        p.bRemote = f.bRemote;
        p.bDLC = f.bDLC;
        for (int i = 0; i < 8; i++)
            p.abDaten[i] = static_cast<BYTE>(0x11 * i);
        auto d = Dekodiere(p, f.wKonfig, f.bFrameArt);
        EXPECT_EQ(Label(*d, f.nSegment), f.pszLabel);
        EXPECT_EQ(Text(*d, f.nSegment), f.pszText);
        if (f.bRemote) {
            EXPECT_EQ(Label(*d, 4), "<none>");
        }
        if (f.bExt) {
            EXPECT_EQ(Label(*d, SEGMENT_ID), "ID");
            EXPECT_EQ(Text(*d, SEGMENT_ID), "");
        }
        EXPECT_EQ(Label(*d, SEGMENT_ACK), "ACK");
    }
    // 0x5A5 = 101 1010 0101: bits 6..11 of the de-stuffed frame are 100101 = 37,
    // bits 3..8 are 110100 = 52.
}

TEST(CANDaten, RecessiveAckAndNoSof)
{
    CANFRAME_PARAMETER p;
    p.dwID = 0x55;
    p.bAckDominant = FALSE;
    auto d = Dekodiere(p, 0, 0);
    EXPECT_EQ(Label(*d, SEGMENT_NACK), "\nnACK");
    EXPECT_EQ(Label(*d, SEGMENT_ACK), "<none>");

    std::unique_ptr<_STRUCT_M2_READDATA> pBlock(new _STRUCT_M2_READDATA());
    memset(pBlock->abBits, 0xFF, 20);
    pBlock->wBitAnzahl = 100;
    memset(pBlock->abSamples, 240, sizeof(pBlock->abSamples));
    CCANDaten leer;
    leer.SetFromM2(*pBlock);
    EXPECT_TRUE(leer.m_bValid);
    for (int i = 0; i < CANDATEN_SEGMENTE; i++)
        EXPECT_FALSE(leer.m_Segmente[i].bValid) << i;
    EXPECT_EQ(leer.m_abAnzeige[500], 240);
}

TEST(CANDaten, StuffBitsAtTheEdgesAndTheMarkLimit)
{
    // Identifier 0 and zero data: a stuff bit right after SOF and four zeros.
    CANFRAME_PARAMETER p;
    p.dwID = 0;
    p.bExtended = TRUE;
    p.bDLC = 8;
    p.nLeerlaufBits = 0;
    CCANFrameGenerator g(p);
    EXPECT_EQ(g.GetStuffFlags()[5], 1);
    auto d = Dekodiere(p, 0, 0);
    EXPECT_EQ(d->m_bStuffMarken, g.GetStuffAnzahl());
    EXPECT_EQ(d->m_StuffMarken[0].wBit, 5);
    EXPECT_EQ(d->m_StuffMarken[0].wStartSample, p.wStartOffset - 2 + 5 * 64);
    EXPECT_EQ(d->m_StuffMarken[0].wEndSample, p.wStartOffset - 2 + 6 * 64);
    EXPECT_EQ(Text(*d, 11), "00");
    EXPECT_EQ(Text(*d, SEGMENT_DLC), "8");

    // 0x7FF: recessive run right after the SOF.
    CANFRAME_PARAMETER q;
    q.dwID = 0x7FF;
    q.bDLC = 1;
    q.abDaten[0] = 0xFF;
    CCANFrameGenerator g2(q);
    auto d2 = Dekodiere(q, 0, 0);
    EXPECT_EQ(Text(*d2, SEGMENT_ID), "7 FF");
    EXPECT_EQ(Text(*d2, 4), "FF");
    EXPECT_EQ(d2->m_bStuffMarken, g2.GetStuffAnzahl());

    // A capture claiming 40 stuff bits gets marks for the first 29 only.
    std::unique_ptr<_STRUCT_M2_READDATA> pBlock(new _STRUCT_M2_READDATA);
    g2.FillM2(*pBlock, 0, 0);
    memset(pBlock->abStuffBits, 0xFF, 5);
    CCANDaten viele;
    viele.SetFromM2(*pBlock);
    EXPECT_EQ(viele.m_bStuffMarken, 29);
    EXPECT_EQ(viele.m_StuffMarken[28].wBit, 28);
}

TEST(CANDaten, ActiveErrorFlagHidesFieldsBehindIt)
{
    CANFRAME_PARAMETER p;
    p.dwID = 0x123;
    p.bDLC = 2;
    p.abDaten[0] = 0x12;
    p.abDaten[1] = 0x34;
    CCANFrameGenerator g0(p);
    p.bFlagArt = 0x01;
    p.nFlagPosition = RohBit(g0, 1, 35); // where the CRC starts
    auto d = Dekodiere(p, 0, 0, true);
    EXPECT_EQ(d->m_wErrorFlagStart, p.nFlagPosition);
    EXPECT_EQ(d->m_wErrorFlagLaenge, 6);
    EXPECT_EQ(Label(*d, SEGMENT_FLAG), "\n\nActive Error Flag");
    EXPECT_EQ(d->m_Segmente[SEGMENT_FLAG].wStartBit, p.nFlagPosition);
    EXPECT_EQ(d->m_Segmente[SEGMENT_FLAG].wEndBit, p.nFlagPosition + 6);
    EXPECT_EQ(d->m_Segmente[SEGMENT_FLAG].crFarbe, RGB(239, 80, 80));
    EXPECT_EQ(Label(*d, SEGMENT_CRC), "<none>");
    EXPECT_EQ(Label(*d, SEGMENT_DLC), "DLC");
    for (int i = 0; i < d->m_bStuffMarken; i++)
        EXPECT_LT(d->m_StuffMarken[i].wBit, p.nFlagPosition);

    // Passive flag: six recessive bits.
    CANFRAME_PARAMETER q = p;
    q.bFlagArt = 0x02;
    auto dq = Dekodiere(q, 0, 0, true);
    EXPECT_EQ(Label(*dq, SEGMENT_FLAG), "\n\nPassive Error Flag");
    EXPECT_EQ(dq->m_Segmente[SEGMENT_FLAG].crFarbe, RGB(239, 128, 80));

    // Overload flag right after the end of frame.
    CANFRAME_PARAMETER o;
    o.dwID = 0x321;
    o.bFlagArt = 0x04;
    CCANFrameGenerator go(o);
    o.nFlagPosition = static_cast<int>(go.GetRohBits().size()) - 1 - 3; // first bit after the EOF
    auto dovl = Dekodiere(o, 0, 0, true);
    EXPECT_EQ(Label(*dovl, SEGMENT_FLAG), "\n\nOver-\nload\nFlag");

    // No flag where the tester expects one: nothing found.
    CANFRAME_PARAMETER n = p;
    n.bFlagArt = 0;
    CCANFrameGenerator gn(n);
    std::unique_ptr<_STRUCT_M5B_READDATA> pBlock(new _STRUCT_M5B_READDATA);
    gn.FillM5B(*pBlock, 0, 0);
    pBlock->bTriggerKanaele = 0x01;
    pBlock->bFlagPosition = 3;
    CCANDaten dn;
    dn.SetFromM5B(*pBlock);
    EXPECT_EQ(dn.m_wErrorFlagLaenge, 0);
    EXPECT_EQ(Label(dn, SEGMENT_CRC), "CRC");
}

TEST(CANDaten, AlignmentFollowsADelayedSignal)
{
    CANFRAME_PARAMETER p = VerzoegerterFrame(5);
    CCANFrameGenerator g(p);
    auto d = Dekodiere(p, 0, 0);
    const int e = p.wStartOffset - 2;
    EXPECT_FALSE(d->m_bAlignFehler);
    EXPECT_EQ(d->m_Segmente[SEGMENT_ID].wStartSample, e + 64 + 5);
    for (int k = 0; k < 64 * 20; k += 7)
        EXPECT_EQ(d->m_abAusgerichtet[e + 5 + k], d->m_abIdeal[e + k]) << k;
    // Without delay nothing moves.
    p.nVerzoegerung = 0;
    auto d0 = Dekodiere(p, 0, 0);
    EXPECT_EQ(d0->m_Segmente[SEGMENT_ID].wStartSample, e + 64);
    EXPECT_EQ(memcmp(d0->m_abAusgerichtet, d0->m_abIdeal, CANDATEN_SAMPLES), 0);
}

TEST(CANDaten, TimeOutBlockClears)
{
    CANFRAME_PARAMETER p;
    p.dwID = 1;
    auto d = Dekodiere(p, 0, 0);
    ASSERT_TRUE(d->m_bValid);
    std::unique_ptr<_STRUCT_M2_READDATA> t(new _STRUCT_M2_READDATA());
    t->wStatus = 1;
    d->SetFromM2(*t);
    EXPECT_FALSE(d->m_bValid);
    EXPECT_FALSE(d->m_Segmente[SEGMENT_ID].bValid);
}

TEST(CANDaten, CorruptCapturesNeverCrash)
{
    std::mt19937 rng(1234);
    std::unique_ptr<_STRUCT_M5B_READDATA> pBlock(new _STRUCT_M5B_READDATA);
    BYTE* pb = reinterpret_cast<BYTE*>(pBlock.get());
    for (int n = 0; n < 300; n++) {
        for (size_t i = 0; i < 74; i++)
            pb[i] = static_cast<BYTE>(rng());
        if (n % 3 == 0) {
            pBlock->wStartOffset = 0xFFFF;
            pBlock->wBitAnzahl = 0xFFFF;
            pBlock->bFlagPosition = 0xFF;
        } else if (n % 3 == 1) {
            pBlock->wStartOffset = 0;
            pBlock->wRingErster = 0xFFFF;
            pBlock->wRingEnde = 0;
        }
        for (size_t i = 74; i < sizeof(*pBlock); i += 97)
            pb[i] = static_cast<BYTE>(rng());
        CCANDaten d;
        d.SetFromM5B(*pBlock);
        EXPECT_LE(d.m_bStuffMarken, 29);
        for (int i = 0; i < CANDATEN_SEGMENTE; i++) {
            EXPECT_LT(strlen(d.m_Segmente[i].szLabel), 30u);
            EXPECT_LT(strlen(d.m_Segmente[i].szText), 30u);
        }
    }
}

TEST(CANDaten, ArchiveFormIsByteExact)
{
    CCANDaten d;
    d.m_bValid = TRUE;
    d.m_nProtokoll = 20;
    d.m_wBitAnzahl = 0x0102;
    d.m_wStartOffset = 0x0304;
    d.m_wRingErster = 0x0506;
    d.m_wRingEnde = 0x0708;
    d.m_abBits[0] = 0xAA;
    d.m_abStuffBits[19] = 0x01;
    d.m_abSamples[10239] = 0x77;
    d.m_bFlagArt = 4;
    d.m_wFlagPosition = 0x0910;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        d.Serialize(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    std::vector<BYTE> erwartet = {1, 0, 0, 0, 20, 0, 0, 0, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0xAA};
    erwartet.insert(erwartet.end(), 19, 0);
    erwartet.insert(erwartet.end(), 19, 0);
    erwartet.push_back(0x01);
    erwartet.insert(erwartet.end(), 10239, 0);
    erwartet.push_back(0x77);
    erwartet.insert(erwartet.end(), {0x04, 0x10, 0x09});
    EXPECT_EQ(Hex(bytes), Hex(erwartet));
}

TEST(CANDaten, DecodedArraysReadTheSameWhenMadeLate)
{
    // A capture's decoded arrays are made when first read: read early, after
    // a copy, after a second decode or after a reset, they read as decoding
    // the capture at that time gives.
    const CANFRAME_PARAMETER p = VerzoegerterFrame(5);
    CANFRAME_PARAMETER q = VerzoegerterFrame(-3);
    q.dwID = 0x123;
    auto gelesenP = Dekodiere(p, 0, 0);
    auto gelesenQ = Dekodiere(q, 0, 0);
    const std::vector<BYTE> erwartetP = Kurven(*gelesenP), erwartetQ = Kurven(*gelesenQ);
    EXPECT_NE(erwartetP, erwartetQ);
    // The arrays also read through the pointer form.
    EXPECT_EQ(0, memcmp(static_cast<const BYTE*>(gelesenQ->m_abIdeal), erwartetQ.data() + CANDATEN_SAMPLES,
                        CANDATEN_SAMPLES));

    // Copied before anything was read; the copy's segments are the original's.
    auto d = Dekodiere(p, 0, 0);
    CCANDaten kopie;
    kopie.Copy(*d);
    EXPECT_EQ(Kurven(kopie), erwartetP);
    EXPECT_EQ(kopie.m_Segmente[SEGMENT_ID].wStartSample, gelesenP->m_Segmente[SEGMENT_ID].wStartSample);
    // Read, then decoded again with another frame: the arrays follow.
    EXPECT_EQ(Kurven(*d), erwartetP);
    CCANFrameGenerator g(q);
    std::unique_ptr<_STRUCT_M2_READDATA> pBlock(new _STRUCT_M2_READDATA);
    g.FillM2(*pBlock, 0, 0);
    d->SetFromM2(*pBlock);
    EXPECT_EQ(Kurven(*d), erwartetQ);
    kopie.Copy(*d);
    EXPECT_EQ(Kurven(kopie), erwartetQ);
    // A time-out block clears the capture: everything reads as zeros again.
    pBlock->wStatus = 1;
    d->SetFromM2(*pBlock);
    EXPECT_EQ(Kurven(*d), std::vector<BYTE>(3 * CANDATEN_SAMPLES, 0));
    EXPECT_TRUE(d->m_abSamples.IsLeer());
    EXPECT_EQ(static_cast<const CCANDaten&>(*d).m_abSamples[100], 0);

    // Stored and read back without being read first.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        kopie.Serialize(ar);
    }
    file.SeekToBegin();
    CCANDaten geladen;
    {
        CArchive ar(&file, CArchive::load);
        geladen.Serialize(ar, 4);
    }
    EXPECT_EQ(Kurven(geladen), erwartetQ);
    EXPECT_EQ(0,
              memcmp(static_cast<const BYTE*>(geladen.m_abSamples), gelesenQ->m_abSamples.Daten(), CANDATEN_SAMPLES));
}

TEST(CANDaten, EmptyCapturesReadAsZeros)
{
    // An empty capture holds no sample memory and reads as zeros; an empty
    // ring stored and read back stays empty, a ring with data does not.
    const CCANDaten leer;
    EXPECT_TRUE(leer.m_abSamples.IsLeer());
    for (int i : {0, 5000, CANDATEN_SAMPLES - 1}) {
        EXPECT_EQ(leer.m_abSamples[i], 0) << i;
        EXPECT_EQ(leer.m_abAnzeige[i], 0) << i;
        EXPECT_EQ(leer.m_abIdeal[i], 0) << i;
        EXPECT_EQ(leer.m_abAusgerichtet[i], 0) << i;
    }
    for (BYTE bLetzter : {0, 0x42}) {
        CCANDaten d;
        d.m_abSamples[CANDATEN_SAMPLES - 1] = bLetzter;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            d.Serialize(ar);
        }
        file.SeekToBegin();
        CCANDaten geladen;
        {
            CArchive ar(&file, CArchive::load);
            geladen.Serialize(ar, 4);
        }
        EXPECT_EQ(geladen.m_abSamples.IsLeer(), bLetzter == 0);
        EXPECT_EQ(static_cast<const CCANDaten&>(geladen).m_abSamples[CANDATEN_SAMPLES - 1], bLetzter);
    }
}
