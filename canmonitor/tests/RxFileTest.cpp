// The ".cmr" receive log against hand-written files.
#include "CANMonitorTestUtil.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorThreads.h"
#include <memory>

using namespace cmtest;
typedef CCANMonitorRxMessageListe Store;

namespace {

std::unique_ptr<CCANMonitorRxDocDaten> Load(const Bytes& bytes)
{
    return LoadAs<CCANMonitorRxDocDaten>(bytes);
}

void PutDword(Bytes& b, size_t nOffset, DWORD dw)
{
    memcpy(&b[nOffset], &dw, 4);
}

// Offsets in the hand-written files.
const size_t STORE_BODY = 27 + 31;
const size_t NSCROLL = STORE_BODY + 8;

} // namespace

TEST(RxFile, NewDocumentIsTheEmptyGoldenFile)
{
    const Bytes golden = ReadHexFile("rx_new.cmr.hex");
    ASSERT_EQ(golden.size(), 2230u);
    CCANMonitorRxDocDaten daten;
    EXPECT_EQ(StoreObject(&daten), golden);

    auto loaded = Load(golden);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->IsOlderVersion());
    EXPECT_EQ(loaded->m_pListe->GetScrollCount(), 0);
    EXPECT_EQ(loaded->m_pListe->GetMaxCount(), 1000u);
    EXPECT_EQ(StoreObject(loaded.get()), golden);
}

TEST(RxFile, FramesFileLoadsAndSavesBackByteExact)
{
    const Bytes golden = ReadHexFile("rx_frames.cmr.hex");
    auto d = Load(golden);
    ASSERT_TRUE(d);
    Store& s = *d->m_pListe;
    ASSERT_EQ(s.GetScrollCount(), 4);
    ASSERT_EQ(s.GetOverwriteCount(), 3);
    Store::_STRUCT_CANRX_ENTRY_SCROLL e;
    s.GetScrollEntry(2, &e);
    EXPECT_EQ(e.nNumber, 1u);
    EXPECT_TRUE(e.bExtended);
    EXPECT_EQ(e.nID, 0x1FFFFFFFu);
    EXPECT_TRUE(e.bRTR);
    EXPECT_EQ(e.nDLC, 4);
    EXPECT_EQ(e.Zeit.wMillisekunden, 100);
    s.GetScrollEntry(1, &e);
    EXPECT_TRUE(e.bOverrun);
    EXPECT_EQ(e.Delta.nSekunden, -1700000001);
    EXPECT_EQ(s.GetNextNumber(), 3u);
    EXPECT_EQ(s.GetMaxCount(), 5000u);
    Store::_STRUCT_CANRX_TRIGGER t;
    s.GetTrigger(&t);
    EXPECT_TRUE(t.bEnable);
    EXPECT_EQ(t.nMode, 3u);
    EXPECT_EQ(t.nAction, 1u);
    EXPECT_EQ(t.nPostCount, 7u);
    EXPECT_EQ(t.nID, 0x123u);
    EXPECT_EQ(t.abPattern[0], 0x12);
    EXPECT_EQ(t.abPattern[7], 0x58);
    EXPECT_EQ(s.GetTriggerIndex(), -1); // the fired state is not stored
    EXPECT_TRUE(d->m_bFilterActive);
    EXPECT_TRUE(d->m_bTriggerApplied);
    EXPECT_EQ(d->m_Config.bFilter1, 1);
    EXPECT_EQ(d->m_Config.wMask1, 0x700);
    EXPECT_EQ(d->m_Config.wValue1, 0x100);
    EXPECT_EQ(d->m_Config.wMask2, 0x7FF);
    EXPECT_EQ(d->m_Config.abAccept[0xFF], 0);
    EXPECT_EQ(d->m_Config.abAccept[0x100], 1);
    EXPECT_FALSE(d->IsOlderVersion());

    EXPECT_EQ(StoreObject(d.get()), golden);

    // The running number continues after loading.
    const Bytes r = Record(1700000002, 0, FALSE, FALSE, 0, 0x7FF);
    s.AddMessage(r.data(), nullptr);
    s.GetScrollEntry(4, &e);
    EXPECT_EQ(e.nNumber, 3u);
}

// The writer fed through AddMessage gives the hand-written bytes.
TEST(RxFile, RecordedFramesGiveTheGoldenFile)
{
    CCANMonitorRxDocDaten d;
    Store& s = *d.m_pListe;
    const Bytes frames[] = {
        Record(1700000000, 250, FALSE, FALSE, 8, 0x7FF, {1, 2, 3, 4, 5, 6, 7, 8}),
        Bytes(19, 0),
        Record(1700000001, 100, TRUE, TRUE, 4, 0x1FFFFFFF),
        Record(1700000001, 50, FALSE, FALSE, 2, 0x7FF, {0xAA, 0xBB}),
    };
    for (const Bytes& f : frames)
        s.AddMessage(f.data(), nullptr);
    s.SetMaxCount(5000);
    Store::_STRUCT_CANRX_TRIGGER t;
    memset(&t, 0, sizeof(t));
    t.bEnable = 1;
    t.nMode = 3;
    t.nAction = 1;
    t.nPostCount = 7;
    t.nID = 0x123;
    t.nPatternBytes = 1;
    memset(t.abPattern, 0x58, 8);
    t.abPattern[0] = 0x12;
    s.SetTrigger(&t);
    d.m_bFilterActive = TRUE;
    d.m_bTriggerApplied = TRUE;
    d.m_Config.bFilter1 = 1;
    d.m_Config.wMask1 = 0x700;
    d.m_Config.wValue1 = 0x100;
    d.m_Config.wMask2 = 0x7FF;
    d.m_Config.wValue2 = 0x7FF;
    CANControllerBuildAcceptTable(d.m_Config);
    EXPECT_EQ(StoreObject(&d), ReadHexFile("rx_frames.cmr.hex"));
}

TEST(RxFile, SchemaOneLoadsWithDefaultsAndMarksOlder)
{
    auto d = Load(ReadHexFile("rx_schema1.cmr.hex"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->IsOlderVersion());
    EXPECT_EQ(d->m_pListe->GetScrollCount(), 1);
    EXPECT_EQ(d->m_pListe->GetOverwriteCount(), 1);
    EXPECT_EQ(d->m_pListe->GetNextNumber(), 1u);
    EXPECT_EQ(d->m_pListe->GetMaxCount(), 1000u);
    Store::_STRUCT_CANRX_TRIGGER t;
    d->m_pListe->GetTrigger(&t);
    EXPECT_FALSE(t.bEnable);
    EXPECT_EQ(t.nMode, 2u);
    EXPECT_FALSE(d->m_bFilterActive);
    EXPECT_FALSE(d->m_bTriggerApplied);
    EXPECT_EQ(d->m_Config.wMask1, 0x700); // the configuration itself is read

    // Saved again it is a schema-2 file.
    const Bytes saved = StoreObject(d.get());
    EXPECT_EQ(saved[2], 2);
    EXPECT_EQ(saved[29], 2);
    auto again = Load(saved);
    EXPECT_FALSE(again->IsOlderVersion());
}

// The data object's tail follows the store's schema, read just before it: a
// schema-1 store ends the file after the configuration, whatever the data
// object's own schema says.
TEST(RxFile, TailFollowsTheSchemaOfTheStore)
{
    Bytes b = ReadHexFile("rx_schema1.cmr.hex");
    ASSERT_EQ(b[2], 1);
    b[2] = 2; // data object schema 2, store schema 1
    auto d = Load(b);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->IsOlderVersion());
    EXPECT_EQ(d->m_pListe->GetScrollCount(), 1);
    EXPECT_FALSE(d->m_bFilterActive);
    EXPECT_EQ(d->m_Config.wMask1, 0x700);
}

// A loaded per-identifier list may hold one key twice: the first row counts on.
TEST(RxFile, DuplicateRowKeysCountIntoTheFirstRow)
{
    Bytes b = ReadHexFile("rx_frames.cmr.hex");
    const size_t nRow2 = NSCROLL + 4 + 4 * 41 + 4 + 4 + 2 * 29;
    PutDword(b, nRow2 + 8, 0);      // bExtended
    PutDword(b, nRow2 + 12, 0x7FF); // nID: now the key of row 0
    auto d = Load(b);
    const Bytes r = Record(1700000002, 0, FALSE, FALSE, 1, 0x7FF, {0x55});
    d->m_pListe->AddMessage(r.data(), nullptr);
    Store::_STRUCT_CANRX_ENTRY_OVERWRITE row;
    d->m_pListe->GetOverwriteEntry(0, &row);
    EXPECT_EQ(row.nCount, 3u);
    EXPECT_EQ(row.abData[0], 0x55);
    d->m_pListe->GetOverwriteEntry(2, &row);
    EXPECT_EQ(row.nCount, 1u);
}

TEST(RxFile, NewerSchemaIsRefusedNamingTheFile)
{
    for (size_t nOffset : {size_t(2), size_t(29)}) { // data object, store
        Bytes b = ReadHexFile("rx_new.cmr.hex");
        b[nOffset] = 3;
        CString strFile;
        EXPECT_EQ(ArchiveCause([&] { Load(b); }, &strFile), CArchiveException::badSchema) << nOffset;
        EXPECT_STREQ(strFile, "C:\\test\\doc.cmr");
    }
}

// Every cut of a file ends in an archive exception, never in a crash.
TEST(RxFile, EveryTruncationFailsCleanly)
{
    const Bytes golden = ReadHexFile("rx_frames.cmr.hex");
    for (size_t n = 0; n < golden.size(); ++n) {
        const Bytes cut(golden.begin(), golden.begin() + (ptrdiff_t)n);
        ASSERT_GE(ArchiveCause([&] { Load(cut); }), 0) << "cut at " << n;
    }
}

TEST(RxFile, HostileCountsAndObjectsFailCleanly)
{
    const Bytes golden = ReadHexFile("rx_new.cmr.hex");
    struct Case
    {
        const char* pszName;
        size_t nOffset;
        DWORD dwValue;
    } cases[] = {
        {"huge entry count", NSCROLL, 0x7FFFFFFF},
        {"negative entry count", NSCROLL, 0x80000000},
        {"huge row count", NSCROLL + 8, 0x7FFFFFFF},
        {"negative row count", NSCROLL + 8, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        Bytes b = golden;
        PutDword(b, c.nOffset, c.dwValue);
        EXPECT_GE(ArchiveCause([&] { Load(b); }), 0) << c.pszName;
    }

    // The store replaced by a null object, by a reference to the data object
    // itself or by the data object's class: refused.
    for (WORD wTag : {WORD(0x0000), WORD(0x0002), WORD(0x8001)}) {
        Bytes b(golden.begin(), golden.begin() + 27);
        b.push_back((BYTE)wTag);
        b.push_back((BYTE)(wTag >> 8));
        b.insert(b.end(), golden.begin() + 27 + 31, golden.end());
        EXPECT_GE(ArchiveCause([&] { Load(b); }), 0) << wTag;
    }
}

TEST(RxFile, ANullObjectInPlaceOfTheDataObjectIsRefused)
{
    // Both monitor documents: a file of a null tag, with or without more after it.
    const Bytes golden = ReadHexFile("rx_new.cmr.hex");
    for (bool bReceive : {true, false}) {
        for (size_t nMehr : {size_t(0), golden.size()}) {
            std::unique_ptr<CDocument> pDoc(bReceive ? (CDocument*)new CCANMonitorRxDoc
                                                     : (CDocument*)new CCANMonitorTxDoc);
            Bytes b = {0x00, 0x00};
            b.insert(b.end(), golden.begin(), golden.begin() + nMehr);
            CMemFile file(b.data(), (UINT)b.size());
            CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
            ar.m_strFileName = "null.cmr";
            CString strFile;
            EXPECT_EQ(ArchiveCause([&] { pDoc->Serialize(ar); }, &strFile), CArchiveException::badClass)
                << bReceive << " " << nMehr;
            EXPECT_EQ(strFile, CString("null.cmr"));
        }
    }
}

TEST(RxFile, FailedLoadLeavesAStore)
{
    // A data object that fails while reading its store still has one.
    CCANMonitorRxDocDaten d;
    Bytes b = ReadHexFile("rx_new.cmr.hex");
    b.resize(60);
    Bytes body(b.begin() + 27, b.end()); // the store's class record, cut
    CMemFile file(body.data(), (UINT)body.size());
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.SetObjectSchema(2);
    EXPECT_GE(ArchiveCause([&] { d.Serialize(ar); }), 0);
    ASSERT_NE(d.m_pListe, nullptr);
    EXPECT_EQ(d.m_pListe->GetScrollCount(), 0);
}

TEST(RxFile, MoreEntriesThanTheMaximumKeepTheirLength)
{
    CCANMonitorRxDocDaten d;
    for (int i = 0; i < 20; ++i) {
        const Bytes r = Record(1000 + i, 0, FALSE, FALSE, 0, 1);
        d.m_pListe->AddMessage(r.data(), nullptr);
    }
    Bytes b = StoreObject(&d);
    // Maximum 5 in the file: after the 20 entries (41 bytes), number, row count, one row (29), two words.
    PutDword(b, NSCROLL + 4 + 20 * 41 + 4 + 4 + 29 + 8, 5);
    auto loaded = Load(b);
    EXPECT_EQ(loaded->m_pListe->GetMaxCount(), 5u);
    EXPECT_EQ(loaded->m_pListe->GetScrollCount(), 20);
    const Bytes r = Record(2000, 0, FALSE, FALSE, 0, 1);
    loaded->m_pListe->AddMessage(r.data(), nullptr);
    EXPECT_EQ(loaded->m_pListe->GetScrollCount(), 20);
    Store::_STRUCT_CANRX_ENTRY_SCROLL e;
    loaded->m_pListe->GetScrollEntry(0, &e);
    EXPECT_EQ(e.nNumber, 1u);

    // A stored maximum of 0 falls back to the default.
    PutDword(b, NSCROLL + 4 + 20 * 41 + 4 + 4 + 29 + 8, 0);
    EXPECT_EQ(Load(b)->m_pListe->GetMaxCount(), 1000u);
}

TEST(RxConfig, AcceptanceRuleAndBlocks)
{
    _STRUCT_CANCONTROLLER_CONFIG c;
    CANControllerDefaultConfig(c);
    c.bFilter1 = 1;
    c.wMask1 = 0x700;
    c.wValue1 = 0x100;
    CANControllerBuildAcceptTable(c);
    int nAccepted = 0;
    for (int n = 0; n < 2048; ++n) {
        nAccepted += c.abAccept[n];
        EXPECT_EQ(c.abAccept[n] == 1, n >= 0x100 && n <= 0x1FF) << n;
    }
    EXPECT_EQ(nAccepted, 256);
    c.bFilter2 = 1;
    c.wMask2 = 0x7FF;
    c.wValue2 = 0x7FF;
    CANControllerBuildAcceptTable(c);
    EXPECT_EQ(c.abAccept[0x7FF], 1);
    EXPECT_EQ(c.abAccept[0x7FE], 0);
    c.bFilter1 = 0; // filter 1 off: everything, whatever filter 2 says
    CANControllerBuildAcceptTable(c);
    EXPECT_EQ(c.abAccept[0x7FE], 1);
    c.bListMode = 1; // list mode: the table is the rule
    memset(c.abAccept, 0, sizeof(c.abAccept));
    CANControllerBuildAcceptTable(c);
    EXPECT_EQ(c.abAccept[0x7FE], 0);

    // Blocks: byte 0 order, byte 1 stop flag, then bFilter1 at 2, wMask1 at 3,
    // wValue1 at 5, bFilter2 at 7, wMask2 at 8, wValue2 at 10, bListMode at 12, table at 13.
    CCANMonitorRxDocDaten d;
    d.m_Config.bFilter1 = 1;
    d.m_Config.wMask1 = 0x0123;
    d.m_Config.wValue1 = 0x0456;
    d.m_Config.bFilter2 = 1;
    d.m_Config.bListMode = 1;
    d.m_Config.abAccept[5] = 0;
    _STRUCT_CANCONTROLLER_SETCONFIG block;
    const BYTE* p = reinterpret_cast<const BYTE*>(&block);

    d.MakeSetConfig(CANCONTROLLER_ORDER_START, block);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0); // filter inactive: switches off
    EXPECT_EQ(p[3], 0x23);
    EXPECT_EQ(p[4], 0x01);
    EXPECT_EQ(p[5], 0x56);
    EXPECT_EQ(p[6], 0x04);
    EXPECT_EQ(p[7], 0);
    EXPECT_EQ(p[12], 0);
    EXPECT_EQ(p[13 + 5], 0); // the table as stored
    EXPECT_EQ(p[13 + 6], 1);
    EXPECT_EQ(d.m_Config.bFilter1, 1); // the document keeps its switches

    d.m_bFilterActive = TRUE;
    d.MakeSetConfig(CANCONTROLLER_ORDER_FILTER, block);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[7], 1);
    EXPECT_EQ(p[12], 1);

    d.MakeSetConfig(CANCONTROLLER_ORDER_STOP, block);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 1);
    for (size_t i = 2; i < sizeof(block); ++i)
        ASSERT_EQ(p[i], 0) << i;
}
