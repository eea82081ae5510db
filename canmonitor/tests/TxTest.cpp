// Transmit list: editing rules, the transmit record and the ".cmt" file.
#include "CANMonitorTestUtil.h"
#include "canmonitor/CANMonitorTxMessageListe.h"
#include "device/VELKModell.h"
#include <memory>

using namespace cmtest;
// Exercises the transmit list on its own, then its 21-byte device record, then loading and storing
// the document that owns it. Entries are built by a helper, edited through setters that return
// whether anything changed, and read back as copies. The file tests load hex dumps of three schema
// versions, compare fields and stored bytes, and then damage the same dumps at computed offsets.
// One test replaces the global model pointer while it runs and puts it back at the end.
typedef CCANMonitorTxMessageListe Liste;

namespace {

std::unique_ptr<CCANMonitorTxDocDaten> Load(const Bytes& bytes)
{
    return LoadAs<CCANMonitorTxDocDaten>(bytes);
}

// CANTxInitEntry fills in the defaults first, so a test states only the fields it cares about and
// the rest keep values such as cycle time 500 and slot 255.
_STRUCT_CANTX_ENTRY Entry(DWORD nEntryID, int nIDType, DWORD nID, LPCTSTR pszName = "")
{
    _STRUCT_CANTX_ENTRY e;
    CANTxInitEntry(e, nEntryID);
    e.nIDType = nIDType;
    e.nID = nID;
    e.strIDName = pszName;
    return e;
}

CString Name(const Liste& l, int n)
{
    _STRUCT_CANTX_ENTRY e;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a CString.
    EXPECT_TRUE(l.GetEntry(n, e));
    return e.strIDName;
}

// Copies the whole object representation, so a comparison with a byte table also checks the
// record's size and field order.
Bytes RecordBytes(const STRUCT_CANTX_RECORD& r)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&r);
    return Bytes(p, p + sizeof(r));
}

} // namespace

TEST(TxList, NewEntryDefaultsAndIds)
{
    Liste l;
    EXPECT_EQ(l.GetNextEntryID(), 1u);
    _STRUCT_CANTX_ENTRY e;
    CANTxInitEntry(e, l.GetNextEntryID());
    EXPECT_EQ(e.nCycleTime, 500);
    EXPECT_EQ(e.nDeviceSlot, 255);
    EXPECT_EQ(e.nMode, 0);
    l.InsertEntry(-1, Entry(4, 0, 1));
    l.InsertEntry(-1, Entry(9, 0, 2));
    l.InsertEntry(1, Entry(2, 0, 3));  // before element 1
    l.InsertEntry(99, Entry(5, 0, 4)); // appended
    EXPECT_EQ(l.GetCount(), 4);
    l.GetEntry(1, e);
    EXPECT_EQ(e.nEntryID, 2u);
    l.GetEntry(3, e);
    EXPECT_EQ(e.nEntryID, 5u);
    // The next id is the highest one in use plus one: with 4, 2, 9 and 5 in the list it is 10.
    // Once 9 is removed the highest is 5, so the next is 6 and freed ids can come back.
    EXPECT_EQ(l.GetNextEntryID(), 10u);
    EXPECT_TRUE(l.RemoveEntry(2)); // the one with id 9
    EXPECT_EQ(l.GetNextEntryID(), 6u);
    // Three entries are left, so index 3 is just past the end.
    EXPECT_FALSE(l.RemoveEntry(3));
    EXPECT_FALSE(l.GetEntry(-1, e));
    l.RemoveAll();
    EXPECT_EQ(l.GetCount(), 0);
}

TEST(TxList, SharedIdentifierNames)
{
    Liste l;
    l.InsertEntry(-1, Entry(1, 0, 0x123, "Alt"));
    l.InsertEntry(-1, Entry(2, 0, 0x123, "Alt"));
    l.InsertEntry(-1, Entry(3, 1, 0x123, "Ext"));
    l.InsertEntry(-1, Entry(4, 0, 0x200, "Zwei"));

    // A name belongs to the pair of type and identifier, so naming entry 0 also renames entry 1.
    // Entry 2 has the same number but is extended, and is left alone.
    EXPECT_TRUE(l.SetIDName(0, "Motor"));
    EXPECT_FALSE(l.SetIDName(0, "Motor"));
    EXPECT_STREQ(Name(l, 1), "Motor");
    EXPECT_STREQ(Name(l, 2), "Ext"); // extended keeps its name

    EXPECT_TRUE(l.SetID(3, 0x123)); // takes the name of the first entry with 0x123
    EXPECT_STREQ(Name(l, 3), "Motor");
    EXPECT_FALSE(l.SetID(3, 0x123));
    EXPECT_TRUE(l.SetID(3, 0x321)); // nobody else has it: empty
    EXPECT_STREQ(Name(l, 3), "");

    EXPECT_TRUE(l.SetIDType(2, 0)); // extended 0x123 becomes standard 0x123
    EXPECT_STREQ(Name(l, 2), "Motor");
    EXPECT_FALSE(l.SetIDType(2, 0));
    EXPECT_FALSE(l.SetIDType(2, 5));
}

TEST(TxList, IdentifierClampAndSetters)
{
    Liste l;
    // The identifier fits 29 bits but not 11, so the change to standard type has to cut it to
    // 0x7FF rather than leave an invalid pair.
    l.InsertEntry(-1, Entry(1, 1, 0x12345678));
    EXPECT_TRUE(l.SetIDType(0, 0));
    _STRUCT_CANTX_ENTRY e;
    l.GetEntry(0, e);
    EXPECT_EQ(e.nID, 0x7FFu);
    EXPECT_FALSE(l.SetID(0, 0x900)); // clamped to 0x7FF: no change
    EXPECT_TRUE(l.SetIDType(0, 1));
    EXPECT_TRUE(l.SetID(0, 0xFFFFFFFF));
    l.GetEntry(0, e);
    EXPECT_EQ(e.nID, 0x1FFFFFFFu);

    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const BYTE four[4] = {9, 9, 9, 9};
    EXPECT_TRUE(l.SetData(0, 8, eight));
    EXPECT_FALSE(l.SetData(0, 8, eight));
    EXPECT_TRUE(l.SetData(0, 4, four));
    l.GetEntry(0, e);
    EXPECT_EQ(e.nDLC, 4);
    // Only the first four bytes are overwritten; 5 to 8 remain from the earlier call although the
    // DLC is now 4.
    EXPECT_EQ(Bytes(e.abData, e.abData + 8), (Bytes{9, 9, 9, 9, 5, 6, 7, 8}));
    EXPECT_FALSE(l.SetData(0, 9, eight));

    EXPECT_TRUE(l.SetCycleTime(0, 10));
    EXPECT_FALSE(l.SetCycleTime(0, 10));
    EXPECT_TRUE(l.SetCount(0, 65535));
    EXPECT_TRUE(l.SetMode(0, 1));
    EXPECT_TRUE(l.SetRTR(0, 1));
    EXPECT_TRUE(l.SetDLC(0, 0));
    EXPECT_TRUE(l.SetDescription(0, "Text"));
    EXPECT_FALSE(l.SetDescription(0, "Text"));
    EXPECT_FALSE(l.SetMode(5, 1));

    EXPECT_FALSE(l.SetIDHex(l.IsIDHex()));
    EXPECT_TRUE(l.SetIDHex(!l.IsIDHex()));
    EXPECT_FALSE(l.SetDataHex(l.IsDataHex()));
    EXPECT_TRUE(l.SetDataHex(!l.IsDataHex()));
}

TEST(TxList, SlotsAndDataText)
{
    Liste l;
    l.InsertEntry(-1, Entry(1, 0, 1));
    l.InsertEntry(-1, Entry(2, 0, 2));
    // Entry id 2, slot 3: the entry at index 1 gets the slot whose bit in the mask is 1 << 3 =
    // 0x0008.
    const STRUCT_CANTX_CYCLIC_REPLY reply = {2, 3};
    l.SetDeviceSlot(&reply);

    // The running slots come from the model's copy of the tester's status
    // (bytes 34..36: monitor state, then the 16-bit slot mask).
    CVELKModell model;
    // The list reads the running slots through this global, so it must point to the local model
    // during the checks and be restored before that model goes out of scope.
    CVELKModell* pOldModel = g_pVELKModell;
    g_pVELKModell = &model;
    // Builds a zeroed status block with just the monitor state and the slot mask, low byte first,
    // and hands it to the model. A failed ASSERT in here leaves only the lambda, not the test.
    auto status = [&](BYTE nState, WORD wMask) {
        BYTE* pBlock = (BYTE*)model.Pool().Get(VELK_STATUS_SIZE);
        ASSERT_NE(pBlock, nullptr);
        memset(pBlock, 0, VELK_STATUS_SIZE);
        pBlock[34] = nState;
        pBlock[35] = LOBYTE(wMask);
        pBlock[36] = HIBYTE(wMask);
        model.OnStatusChanged(pBlock);
    };
    status(0, 0x0000);
    EXPECT_FALSE(l.IsCyclicActive(1));
    status(0, 0x0008);
    EXPECT_TRUE(l.IsCyclicActive(1));
    status(255, 0x0008); // no monitor state: nothing runs
    EXPECT_FALSE(l.IsCyclicActive(1));
    status(0, 0xFFFF);
    EXPECT_FALSE(l.IsCyclicActive(0)); // no slot
    // No entry has id 77, so this reply must leave the list as it is; entry 1 still has a slot to
    // clear afterwards. The mask is still 0xFFFF then, so the inactive result comes from the
    // cleared slot.
    const STRUCT_CANTX_CYCLIC_REPLY unknown = {77, 1};
    l.SetDeviceSlot(&unknown);
    EXPECT_TRUE(l.ClearDeviceSlot(1));
    EXPECT_FALSE(l.IsCyclicActive(1));
    g_pVELKModell = pOldModel;

    _STRUCT_CANTX_ENTRY e = Entry(1, 0, 1);
    e.nDLC = 3;
    e.abData[0] = 0x0A;
    e.abData[1] = 0x1B;
    e.abData[2] = 0xFF;
    l.SetDataHex(TRUE);
    EXPECT_STREQ(l.FormatData(e), "0A 1B FF");
    l.SetDataHex(FALSE);
    EXPECT_STREQ(l.FormatData(e), "010 027 255");
    e.nDLC = 0;
    EXPECT_STREQ(l.FormatData(e), "");
}

TEST(TxRecord, BytesFromTheTable)
{
    struct Case
    {
        const char* pszName;
        _STRUCT_CANTX_ENTRY e;
        Bytes expected;
    };
    // Multi-byte numbers go out low byte first, but the identifier is left-aligned with its high
    // byte first: 0x123 << 5 = 0x2460 gives 24 60. A standard identifier takes two bytes, so the
    // data follows at once and two zero bytes fill the end. All eight data bytes are copied even
    // though the DLC is 2.
    _STRUCT_CANTX_ENTRY a = Entry(0x01020304, 0, 0x123);
    a.nMode = 0;
    a.nCycleTime = 500; // not sent for a one-time entry
    a.nCount = 0x0506;
    a.nDLC = 2;
    for (int i = 0; i < 8; ++i)
        a.abData[i] = (BYTE)(0xA0 + i);
    // The byte before the identifier combines 0x80 for extended, 0x40 for remote and the DLC: 0x80
    // + 0x40 + 8 = 0xC8. The 29-bit identifier is shifted left by 3 and takes four bytes, here FF
    // FF FF F8.
    _STRUCT_CANTX_ENTRY b = Entry(7, 1, 0x1FFFFFFF);
    b.nMode = 1;
    b.nCycleTime = 1000;
    b.bRTR = 1;
    b.nDLC = 8;
    for (int i = 0; i < 8; ++i)
        b.abData[i] = (BYTE)(i + 1);
    // A small identifier shows the shift clearly: 5 << 3 = 0x28 in the last of the four bytes.
    _STRUCT_CANTX_ENTRY c = Entry(1, 1, 0x00000005);
    c.nMode = 1;
    c.nCycleTime = 10;
    c.nCount = 3;
    const Case cases[] = {
        {"standard 0x123", a, {0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x06, 0x05, 0x02, 0x24, 0x60,
                               0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0x00, 0x00}},
        {"extended remote", b, {0x07, 0,    0, 0, 0xE8, 0x03, 0x00, 0x00, 0xC8, 0xFF, 0xFF,
                                0xFF, 0xF8, 1, 2, 3,    4,    5,    6,    7,    8}},
        {"extended 5", c, {0x01, 0,    0, 0, 0x0A, 0x00, 0x03, 0x00, 0x80, 0x00, 0x00,
                           0x00, 0x28, 0, 0, 0,    0,    0,    0,    0,    0}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RecordBytes(Liste::MakeTransmitRecord(k.e)), k.expected) << k.pszName;
}

TEST(TxFile, SchemaThreeLoadsAndSavesBackByteExact)
{
    const Bytes golden = ReadHexFile("tx_schema3.cmt.hex");
    auto d = Load(golden);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->IsOlderVersion());
    const Liste& l = *d->m_pListe;
    ASSERT_EQ(l.GetCount(), 4);
    _STRUCT_CANTX_ENTRY e;
    l.GetEntry(0, e);
    EXPECT_EQ(e.strIDName.GetLength(), 0);
    // The string lengths sit at the limits of MFC's CString archive format: up to 254 the length
    // is one byte, from 255 a 16-bit length follows a marker, and from 65534 a 32-bit one.
    EXPECT_EQ(e.strDescription.GetLength(), 254);
    EXPECT_EQ(e.nCycleTime, 500);
    EXPECT_EQ(e.nID, 0x123u);
    EXPECT_EQ(e.nDLC, 3);
    EXPECT_EQ(e.nDeviceSlot, 255);
    l.GetEntry(1, e);
    EXPECT_EQ(e.strIDName.GetLength(), 255);
    EXPECT_EQ(e.nMode, 1);
    EXPECT_EQ(e.nCount, 65535);
    EXPECT_EQ(e.nIDType, 1);
    EXPECT_EQ(e.nID, 0x1FFFFFFFu);
    EXPECT_EQ(e.bRTR, 1);
    l.GetEntry(2, e);
    EXPECT_EQ(e.nEntryID, 7u);
    EXPECT_STREQ(e.strIDName, "Motor");
    EXPECT_EQ(e.strDescription.GetLength(), 65534);
    EXPECT_EQ(e.strDescription[65533], 'D');
    EXPECT_EQ(e.nCycleTime, 60000);
    EXPECT_EQ(e.nCount, 3);
    l.GetEntry(3, e);
    EXPECT_STREQ(e.strIDName, "\xE4\xF6\xFC");

    // Storing must reproduce the file exactly, so any change to field order, width or string
    // encoding shows up here.
    EXPECT_EQ(StoreObject(d.get()), golden);
}

TEST(TxFile, OlderSchemasLoadWithCountZero)
{
    auto d2 = Load(ReadHexFile("tx_schema2.cmt.hex"));
    ASSERT_TRUE(d2);
    EXPECT_TRUE(d2->IsOlderVersion());
    ASSERT_EQ(d2->m_pListe->GetCount(), 3);
    _STRUCT_CANTX_ENTRY e;
    d2->m_pListe->GetEntry(0, e);
    EXPECT_STREQ(e.strIDName, "Abc");
    EXPECT_EQ(e.nCycleTime, 100);
    EXPECT_EQ(e.nCount, 0);
    d2->m_pListe->GetEntry(1, e);
    EXPECT_STREQ(e.strDescription, "de");
    EXPECT_EQ(e.nID, 0x12345678u);
    EXPECT_EQ(e.nDLC, 8);
    d2->m_pListe->GetEntry(2, e);
    EXPECT_EQ(e.strIDName.GetLength(), 255);
    EXPECT_EQ(e.strDescription.GetLength(), 65534);
    EXPECT_EQ(e.strDescription[0], 'R');
    EXPECT_EQ(e.nCycleTime, 10);
    EXPECT_EQ(e.nID, 0x7FFu);
    EXPECT_EQ(e.nCount, 0);

    auto d1 = Load(ReadHexFile("tx_schema1.cmt.hex"));
    ASSERT_TRUE(d1);
    EXPECT_TRUE(d1->IsOlderVersion());
    ASSERT_EQ(d1->m_pListe->GetCount(), 2);
    d1->m_pListe->GetEntry(0, e);
    EXPECT_EQ(e.nEntryID, 9u);
    EXPECT_EQ(e.nCycleTime, 1000);
    EXPECT_EQ(e.nID, 0x7Fu);
    EXPECT_EQ(e.bRTR, 1);
    d1->m_pListe->GetEntry(1, e);
    EXPECT_EQ(e.strIDName.GetLength(), 254);
    EXPECT_EQ(e.strDescription.GetLength(), 0);
    EXPECT_EQ(e.nDLC, 1);
    EXPECT_EQ(e.abData[0], 0x5A);

    // Saved again it is schema 3 with the count field, and reads back equal.
    const Bytes saved = StoreObject(d2.get());
    EXPECT_EQ(saved[2], 3);
    // The document's class header takes 27 bytes: tag, schema and name length at two bytes each,
    // then 21 name characters. Another 36 bytes lie before the list's own header, whose schema is
    // again at offset 2.
    EXPECT_EQ(saved[27 + 36 + 2], 3);
    auto again = Load(saved);
    EXPECT_FALSE(again->IsOlderVersion());
    again->m_pListe->GetEntry(1, e);
    EXPECT_EQ(e.nID, 0x12345678u);
}

TEST(TxFile, BadFilesFailCleanly)
{
    const Bytes golden = ReadHexFile("tx_schema2.cmt.hex");
    // Both classes carry their own schema number, so an unknown version 4 has to be refused in
    // either one.
    for (size_t nOffset : {size_t(2), size_t(27 + 36 + 2)}) {
        Bytes b = golden;
        b[nOffset] = 4;
        CString strFile;
        EXPECT_EQ(ArchiveCause([&] { Load(b); }, &strFile), CArchiveException::badSchema);
        EXPECT_STREQ(strFile, "C:\\test\\doc.cmr");
    }
    // Every cut of the small file; cuts through the long strings of the other.
    const Bytes small = ReadHexFile("tx_schema1.cmt.hex");
    for (size_t n = 0; n < small.size(); ++n) {
        const Bytes cut(small.begin(), small.begin() + (ptrdiff_t)n);
        ASSERT_GE(ArchiveCause([&] { Load(cut); }), 0) << "cut at " << n;
    }
    // Steps byte by byte through the first 200 bytes and near the end, and by 997 in between,
    // because the long strings would make every cut too slow.
    for (size_t n = 0; n < golden.size(); n += n < 200 || n + 60 > golden.size() ? 1 : 997) {
        const Bytes cut(golden.begin(), golden.begin() + (ptrdiff_t)n);
        ASSERT_GE(ArchiveCause([&] { Load(cut); }), 0) << "cut at " << n;
    }

    // 31 is the list's class header, 6 bytes plus 25 name characters. The offsets below then step
    // over the count (4), the entry id (4), "Abc" with its length byte (4) and a one-byte empty
    // description to reach the mode; the 4-byte mode and 2-byte cycle time lead to the ID type,
    // and the identifier follows that.
    const size_t nCount = 27 + 36 + 31;
    struct Case
    {
        const char* pszName;
        size_t nOffset;
        BYTE byValue;
    } cases[] = {
        {"huge count", nCount + 3, 0xFF},
        {"DLC 9", nCount + 4 + 4 + 4 + 1 + 4 + 2 + 4 + 4 + 4, 9},
        {"ID type 2", nCount + 4 + 4 + 4 + 1 + 4 + 2, 2},
        {"mode 2", nCount + 4 + 4 + 4 + 1, 2},
        {"standard identifier above 0x7FF", nCount + 4 + 4 + 4 + 1 + 4 + 2 + 4 + 1, 0x08},
    };
    for (const Case& c : cases) {
        Bytes b = golden;
        b[c.nOffset] = c.byValue;
        EXPECT_GE(ArchiveCause([&] { Load(b); }), 0) << c.pszName;
    }
}

TEST(TxFile, FailedLoadLeavesAnEmptyList)
{
    CCANMonitorTxDocDaten d;
    // The list starts with an entry, so the empty result at the end proves that a failed load also
    // drops the old content.
    d.m_pListe->InsertEntry(-1, Entry(1, 0, 1));
    Bytes b = ReadHexFile("tx_schema3.cmt.hex");
    // Leaves out the document's class header, since Serialize is called directly, and ends 9 bytes
    // after the list's header: the 4-byte count and only 5 bytes of the first entry.
    Bytes body(b.begin() + 27, b.begin() + 27 + 36 + 40);
    CMemFile file(body.data(), (UINT)body.size());
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    // Normally ReadObject sets the schema from the class header; without that header it has to be
    // given by hand.
    ar.SetObjectSchema(3);
    EXPECT_GE(ArchiveCause([&] { d.Serialize(ar); }), 0);
    ASSERT_NE(d.m_pListe, nullptr);
    EXPECT_EQ(d.m_pListe->GetCount(), 0);
}
