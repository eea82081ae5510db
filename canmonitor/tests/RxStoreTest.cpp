// Receive store: entries, numbering, time differences, the full list, the
// per-identifier list and the trigger.
#include "CANMonitorTestUtil.h"
#include "canmonitor/CANMonitorRxMessageListe.h"
#include <deque>
#include <random>

using namespace cmtest;
// Feeds 19-byte records into a receive store and checks the two lists it keeps: the chronological
// one, which drops its oldest entry when full, and the one with a row per identifier. One
// AddMessage call fills both and also runs the trigger if a stop flag is passed. Frame builds a
// record, Add hands it over, and GetScroll and GetRow copy entries back for the checks. Numbers,
// time differences and the trigger countdown all depend on the frames added before, so the order
// of the Add calls matters.
typedef CCANMonitorRxMessageListe Store;
typedef Store::_STRUCT_CANRX_ENTRY_SCROLL Scroll;
typedef Store::_STRUCT_CANRX_ENTRY_OVERWRITE Row;
typedef Store::_STRUCT_CANRX_TRIGGER Trigger;

namespace {

// Returns the row the record got in the chronological list. With the default null pStop the
// trigger is not evaluated, so trigger tests must pass a flag.
int Add(Store& s, const Bytes& r, BOOL* pStop = nullptr)
{
    return s.AddMessage(r.data(), pStop);
}

// The DLC stays 8 however few data bytes are given; a test that depends on the DLC has to pass it.
Bytes Frame(DWORD nID, int nSek = 1000, WORD wMs = 0, std::initializer_list<BYTE> data = {}, BOOL bExt = FALSE,
            BOOL bRTR = FALSE, BYTE nDLC = 8)
{
    return Record(nSek, wMs, bExt, bRTR, nDLC, nID, data);
}

// A record of 19 zero bytes is stored as an overrun marker, not as a frame with identifier 0.
const Bytes kOverrun(19, 0);

Scroll GetScroll(const Store& s, int n)
{
    Scroll e;
    // EXPECT and not ASSERT, because the fatal gtest macros only work in functions returning void.
    EXPECT_TRUE(s.GetScrollEntry(n, &e)) << n;
    return e;
}

Row GetRow(const Store& s, int n)
{
    Row r;
    EXPECT_TRUE(s.GetOverwriteEntry(n, &r)) << n;
    return r;
}

} // namespace

TEST(RxStore, DecodesStandardAndExtendedRecords)
{
    Store s;
    // Standard 0x7FF: bytes 7-8 FF E0; data in bytes 9-16.
    Bytes std1 = {0x10, 0x27, 0, 0, 0x2C, 0x01, 0x05, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
    // Extended 0x1ABCDEF5 remote, DLC 15: bytes 7-10 = 0x1ABCDEF5 << 3 = D5 E6 F7 A8.
    Bytes ext1 = {0x11, 0x27, 0, 0, 0x00, 0x00, 0xCF, 0xD5, 0xE6, 0xF7, 0xA8, 9, 8, 7, 6, 5, 4, 3, 2};
    EXPECT_EQ(Add(s, std1), 0);
    EXPECT_EQ(Add(s, ext1), 1);

    Scroll a = GetScroll(s, 0);
    // The times are little-endian: 10 27 00 00 is 0x2710 = 10000 s, and 2C 01 is 0x012C = 300 ms.
    EXPECT_EQ(a.Zeit.nSekunden, 10000);
    EXPECT_EQ(a.Zeit.wMillisekunden, 300);
    EXPECT_FALSE(a.bExtended);
    EXPECT_FALSE(a.bRTR);
    EXPECT_EQ(a.nDLC, 5);
    EXPECT_EQ(a.nID, 0x7FFu);
    // All eight data bytes are kept although the DLC is 5.
    EXPECT_EQ(Bytes(a.abData, a.abData + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

    Scroll b = GetScroll(s, 1);
    // Byte 6 is 0xCF: the low four bits give DLC 15, the two top bits are the extended and remote
    // flags. The longer identifier moves the data from byte 9 to byte 11.
    EXPECT_TRUE(b.bExtended);
    EXPECT_TRUE(b.bRTR);
    EXPECT_EQ(b.nDLC, 15);
    EXPECT_EQ(b.nID, 0x1ABCDEF5u);
    EXPECT_EQ(Bytes(b.abData, b.abData + 8), (Bytes{9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(b.nNumber, 1u);
}

TEST(RxStore, NumbersAndTimeDifferences)
{
    Store s;
    Add(s, Frame(1, 11, 980));
    Add(s, kOverrun);
    Add(s, Frame(2, 12, 950));
    Add(s, Frame(3, 13, 10));

    Scroll first = GetScroll(s, 0);
    EXPECT_EQ(first.nNumber, 0u);
    // The first entry has no predecessor and gets the pair -1 and 0xFFFF. The seconds alone do not
    // tell this apart, since real differences can be negative too, as the marker below shows.
    EXPECT_EQ(first.Delta.nSekunden, -1);
    EXPECT_EQ(first.Delta.wMillisekunden, 0xFFFF);

    Scroll marker = GetScroll(s, 1);
    EXPECT_TRUE(marker.bOverrun);
    EXPECT_EQ(marker.nNumber, 0u);
    EXPECT_EQ(marker.Zeit.nSekunden, 0);
    EXPECT_EQ(marker.nID, 0u);
    // Against 11.980 from time zero: -12 s + 20 ms.
    EXPECT_EQ(marker.Delta.nSekunden, -12);
    EXPECT_EQ(marker.Delta.wMillisekunden, 20);

    Scroll after = GetScroll(s, 2);
    EXPECT_EQ(after.nNumber, 1u);         // the marker took no number
    EXPECT_EQ(after.Delta.nSekunden, 12); // against the marker's zero time
    EXPECT_EQ(after.Delta.wMillisekunden, 950);

    Scroll last = GetScroll(s, 3);
    EXPECT_EQ(last.nNumber, 2u);
    // From 12.950 to 13.010: 10 - 950 is -940 ms, so one second is borrowed, leaving 0 s and 60
    // ms.
    EXPECT_EQ(last.Delta.nSekunden, 0);
    EXPECT_EQ(last.Delta.wMillisekunden, 60);
    EXPECT_EQ(s.GetNextNumber(), 3u);

    // 11.980 -> 12.950 is 0 s 970 ms.
    Store t;
    Add(t, Frame(1, 11, 980));
    Add(t, Frame(1, 12, 950));
    EXPECT_EQ(GetScroll(t, 1).Delta.nSekunden, 0);
    EXPECT_EQ(GetScroll(t, 1).Delta.wMillisekunden, 970);
}

TEST(RxStore, FullListDropsOldestAndKeepsNumbering)
{
    Store s;
    ASSERT_EQ(s.GetMaxCount(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(Add(s, Frame(5, 100 + i)), i);
    // The list is full, so the oldest entry goes first and the new one lands in row 999 again.
    EXPECT_EQ(Add(s, Frame(5, 2000)), 999);
    EXPECT_EQ(s.GetScrollCount(), 1000);
    EXPECT_EQ(GetScroll(s, 0).nNumber, 1u);
    EXPECT_EQ(GetScroll(s, 999).nNumber, 1000u);
    // The frame before it was the last of the loop, at 100 + 999 = 1099 s.
    EXPECT_EQ(GetScroll(s, 999).Delta.nSekunden, 2000 - 1099);
    // Dropping an entry from the chronological list does not lower the count of its identifier:
    // 1000 + 1 frames.
    EXPECT_EQ(GetRow(s, 0).nCount, 1001u);

    // A smaller maximum does not shorten the list: one out, one in.
    EXPECT_TRUE(s.SetMaxCount(10));
    EXPECT_FALSE(s.SetMaxCount(10));
    Add(s, Frame(5, 3000));
    EXPECT_EQ(s.GetScrollCount(), 1000);
    EXPECT_EQ(GetScroll(s, 0).nNumber, 2u);

    // Clear keeps the maximum and restarts the numbering.
    s.Clear();
    EXPECT_EQ(s.GetScrollCount(), 0);
    EXPECT_EQ(s.GetOverwriteCount(), 0);
    EXPECT_EQ(s.GetMaxCount(), 10u);
    Add(s, Frame(5));
    EXPECT_EQ(GetScroll(s, 0).nNumber, 0u);
    EXPECT_EQ(GetScroll(s, 0).Delta.nSekunden, -1);
}

// The ring must show exactly what a plain list that removes its front would
// show, through growth, wrap-around, changes of the maximum and clearing.
TEST(RxStore, RingMatchesPlainListThroughWrapAndGrowth)
{
    Store s;
    std::deque<DWORD> model;
    // The fixed seed, used with % and no library distribution, gives the same sequence on every
    // run, so a failing step can be reproduced.
    std::mt19937 rng(12345);
    DWORD nMax = 1000;
    DWORD nNext = 0;
    for (int step = 0; step < 20000; ++step) {
        const unsigned r = rng() % 1000;
        if (r == 0) {
            // Clear keeps the maximum, so nMax stays as it is here while the numbering restarts.
            s.Clear();
            model.clear();
            nNext = 0;
        } else if (r < 4) {
            nMax = 1 + rng() % 3000;
            s.SetMaxCount(nMax);
        } else {
            // At most one entry leaves per added frame. After the maximum is lowered the model
            // therefore keeps its length, as the store does.
            if (!model.empty() && model.size() >= nMax)
                model.pop_front();
            model.push_back(nNext++);
            const int nRow = Add(s, Frame(rng() % 4000 & 0x7FF, 1 + step));
            ASSERT_EQ(nRow, (int)model.size() - 1);
        }
        ASSERT_EQ(s.GetScrollCount(), (int)model.size());
        // The whole list is compared only every 97th step, as it can hold thousands of entries;
        // the count is checked at each step.
        if (step % 97 == 0) {
            for (size_t i = 0; i < model.size(); ++i)
                ASSERT_EQ(GetScroll(s, (int)i).nNumber, model[i]) << "step " << step << " row " << i;
        }
    }
}

TEST(RxStore, OverwriteListKeysAndLimit)
{
    Store s;
    Add(s, Frame(0x123, 1, 0, {1, 2}));
    Add(s, Frame(0x123, 2, 0, {3, 4}, TRUE)); // same number, extended: own row
    Add(s, kOverrun);
    // The remote flag is not part of the key, so this frame counts into row 0.
    Add(s, Frame(0x123, 3, 0, {5, 6}, FALSE, TRUE, 2));
    Add(s, kOverrun);

    ASSERT_EQ(s.GetOverwriteCount(), 3);
    Row std1 = GetRow(s, 0);
    EXPECT_EQ(std1.nCount, 2u);
    EXPECT_EQ(std1.nID, 0x123u);
    EXPECT_FALSE(std1.bExtended);
    EXPECT_TRUE(std1.bRTR); // latest frame's remote flag, DLC and data
    EXPECT_EQ(std1.nDLC, 2);
    EXPECT_EQ(std1.abData[0], 5);
    EXPECT_TRUE(GetRow(s, 1).bExtended);
    EXPECT_EQ(GetRow(s, 1).nCount, 1u);
    // Overrun markers share one row, which sits third because the first marker came after two
    // different keys.
    EXPECT_TRUE(GetRow(s, 2).bOverrun);
    EXPECT_EQ(GetRow(s, 2).nCount, 2u);

    Store t;
    // Leaves room for all 2050 frames in the chronological list; the limit of 2048 rows applies
    // regardless.
    t.SetMaxCount(5000);
    for (DWORD id = 0; id < 2048; ++id)
        Add(t, Frame(id, 10, 0, {}, TRUE));
    EXPECT_EQ(t.GetOverwriteCount(), 2048);
    Add(t, Frame(5000, 11, 0, {}, TRUE)); // 2049th key: chronological list only
    Add(t, Frame(7, 12, 0, {9}, TRUE));   // known key still counted
    EXPECT_EQ(t.GetOverwriteCount(), 2048);
    EXPECT_EQ(t.GetScrollCount(), 2050);
    EXPECT_EQ(GetRow(t, 7).nCount, 2u);
    EXPECT_EQ(GetRow(t, 7).abData[0], 9);
    EXPECT_EQ(GetRow(t, 2047).nID, 2047u);
}

TEST(RxStore, EntryCopiesCheckTheirArguments)
{
    Store s;
    Add(s, Frame(1));
    Scroll e;
    Row r;
    EXPECT_FALSE(s.GetScrollEntry(0, nullptr));
    EXPECT_FALSE(s.GetScrollEntry(-1, &e));
    EXPECT_FALSE(s.GetScrollEntry(1, &e));
    EXPECT_FALSE(s.GetOverwriteEntry(1, &r));
    EXPECT_FALSE(s.GetOverwriteEntry(0, nullptr));
    EXPECT_TRUE(s.GetOverwriteEntry(0, &r));
}

TEST(RxStore, SettersReportChanges)
{
    Store s;
    // New values are derived from the current ones, because the starting values can come from the
    // profile.
    EXPECT_FALSE(s.SetViewMode(s.GetViewMode()));
    EXPECT_TRUE(s.SetViewMode(s.GetViewMode() == 0 ? 1 : 0));
    EXPECT_TRUE(s.SetTimeStampRelativ(!s.IsTimeStampRelativ()));
    EXPECT_FALSE(s.SetCANIDHex(s.IsCANIDHex()));
    EXPECT_TRUE(s.SetDataHex(!s.IsDataHex()));

    Trigger t;
    s.GetTrigger(&t);
    EXPECT_FALSE(t.bEnable);
    EXPECT_EQ(t.nMode, 2u);
    EXPECT_FALSE(s.SetTrigger(&t));
    EXPECT_FALSE(s.SetTrigger(nullptr));
    t.nPostCount = 4;
    EXPECT_TRUE(s.SetTrigger(&t));
}

namespace {

// nAction and nPatternBytes stay 0, so the mode 3 cases that fire do so without a pattern length.
Trigger MakeTrigger(DWORD nMode, DWORD nPost, BOOL bExt = FALSE, DWORD nID = 0,
                    std::initializer_list<BYTE> pattern = {})
{
    Trigger t;
    memset(&t, 0, sizeof(t));
    t.bEnable = TRUE;
    t.nMode = nMode;
    t.nPostCount = nPost;
    t.bExtended = bExt;
    t.nID = nID;
    FillPattern(t.abPattern, pattern);
    return t;
}

} // namespace

struct TriggerCase
{
    const char* pszName;
    Trigger trigger;
    Bytes frame;
    bool bFires;
};

TEST(RxTrigger, MatchTable)
{
    // Mode 2 compares the identifier together with the extended flag. Mode 3 compares data bytes
    // and ignores the DLC and the remote flag: in "pattern beyond DLC" the third byte 0x33 is
    // matched although the DLC is 1.
    const TriggerCase cases[] = {
        {"id standard", MakeTrigger(2, 0, FALSE, 0x123), Frame(0x123), true},
        {"id standard vs extended", MakeTrigger(2, 0, FALSE, 0x123), Frame(0x123, 1, 0, {}, TRUE), false},
        {"id extended", MakeTrigger(2, 0, TRUE, 0x1FFFFFFF), Frame(0x1FFFFFFF, 1, 0, {}, TRUE), true},
        {"id other", MakeTrigger(2, 0, FALSE, 0x123), Frame(0x124), false},
        {"pattern first byte", MakeTrigger(3, 0, FALSE, 0, {0x01}), Frame(9, 1, 0, {0x01, 0x77}), true},
        {"pattern remote frame", MakeTrigger(3, 0, FALSE, 0, {0x01}), Frame(9, 1, 0, {0x01}, FALSE, TRUE, 0), true},
        {"pattern beyond DLC", MakeTrigger(3, 0, FALSE, 0, {0x58, 0x58, 0x33}),
         Frame(9, 1, 0, {0, 0, 0x33}, FALSE, FALSE, 1), true},
        {"pattern mismatch", MakeTrigger(3, 0, FALSE, 0, {0x01, 0x02}), Frame(9, 1, 0, {0x01, 0x03}), false},
        {"0x58 is a wildcard", MakeTrigger(3, 0, FALSE, 0, {0x58}), Frame(9, 1, 0, {0x00}), true},
        {"other mode", MakeTrigger(4, 0), Frame(0), false},
        {"overrun marker as identifier 0", MakeTrigger(2, 0, FALSE, 0), kOverrun, true},
    };
    for (const TriggerCase& c : cases) {
        // A fresh store for each case, so a trigger that fires can only be at index 0.
        Store s;
        s.SetTrigger(&c.trigger);
        BOOL bStop = FALSE;
        Add(s, c.frame, &bStop);
        EXPECT_EQ(s.GetTriggerIndex() == 0, c.bFires) << c.pszName;
        EXPECT_EQ(bStop == TRUE, c.bFires) << c.pszName; // post count 0: stop at once
    }
}

TEST(RxTrigger, PostTriggerCountdownReportsOnce)
{
    Store s;
    Trigger t = MakeTrigger(2, 3, FALSE, 0x100);
    s.SetTrigger(&t);
    std::vector<int> stops;
    for (int i = 0; i < 10; ++i) {
        BOOL bStop = FALSE;
        Add(s, Frame(i == 2 || i == 4 ? 0x100 : 0x200, 1 + i), &bStop);
        if (bStop)
            stops.push_back(i);
        if (i == 2) {
            EXPECT_EQ(s.GetTriggerIndex(), 2);
            // The triggering frame already counts: 3 becomes 2 here, frame 3 gives 1, frame 4
            // gives 0, and frame 5 reaches -1, which raises the stop.
            EXPECT_EQ(s.GetPostTriggerCount(), 2);
        }
    }
    // Triggering frame 2, stop at the third frame after it; frame 4 does not re-fire.
    EXPECT_EQ(stops, std::vector<int>{5});
    EXPECT_EQ(s.GetTriggerIndex(), 2);
    // The count keeps falling after the stop, so -1 is passed only once and the stop is not
    // reported again.
    EXPECT_LT(s.GetPostTriggerCount(), -1);

    // Done: re-arming without force keeps it unless the countdown is exactly -1.
    s.RearmTrigger(FALSE);
    EXPECT_EQ(s.GetTriggerIndex(), 2);
    s.RearmTrigger(TRUE);
    EXPECT_EQ(s.GetTriggerIndex(), -1);
    EXPECT_EQ(s.GetPostTriggerCount(), -1);
    BOOL bStop = FALSE;
    Add(s, Frame(0x100, 50), &bStop);
    // Ten frames are already in the list, so the new one is row 10.
    EXPECT_EQ(s.GetTriggerIndex(), 10);
    EXPECT_FALSE(bStop);
}

TEST(RxTrigger, RearmAndRemovalFromFullList)
{
    Store s;
    Trigger t = MakeTrigger(2, 5, FALSE, 0x100);
    s.SetTrigger(&t);
    BOOL bStop = FALSE;
    Add(s, Frame(0x100), &bStop);
    Add(s, Frame(0x101), &bStop);
    // A running countdown survives a re-arm without force.
    s.RearmTrigger(FALSE);
    EXPECT_EQ(s.GetTriggerIndex(), 0);
    // 5 less one for the triggering frame and one for the frame after it.
    EXPECT_EQ(s.GetPostTriggerCount(), 3);

    // Without a stop flag the trigger is not evaluated.
    Add(s, Frame(0x102), nullptr);
    EXPECT_EQ(s.GetPostTriggerCount(), 3);

    // The trigger row leaves the front of a full list: armed again, no stop.
    s.SetMaxCount(3);
    Add(s, Frame(0x103), &bStop);
    EXPECT_EQ(s.GetTriggerIndex(), -1);
    EXPECT_FALSE(bStop);

    // Reset restores the defaults and arms the trigger.
    s.Reset();
    Trigger d;
    s.GetTrigger(&d);
    EXPECT_FALSE(d.bEnable);
    EXPECT_EQ(d.nMode, 2u);
    EXPECT_EQ(s.GetMaxCount(), 1000u);
    EXPECT_EQ(s.GetTriggerIndex(), -1);
    EXPECT_EQ(s.GetPostTriggerCount(), -1);
}

TEST(RxTrigger, DisabledTriggerNeverStops)
{
    Store s;
    // Identifier and post count 0 would stop at once; only bEnable prevents it.
    Trigger t = MakeTrigger(2, 0, FALSE, 1);
    t.bEnable = FALSE;
    s.SetTrigger(&t);
    BOOL bStop = FALSE;
    Add(s, Frame(1), &bStop);
    EXPECT_FALSE(bStop);
    EXPECT_EQ(s.GetTriggerIndex(), -1);
}

namespace {

struct StoreProbe : Store
{
    int Capacity() const { return m_aScroll.GetCapacity(); }
};

} // namespace

// A full list holds exactly its maximum: memory per entry is the entry's own 41 bytes.
TEST(RxStore, FullListAllocatesNoMoreThanItsMaximum)
{
    // 1500 and 70000 are not powers of two, so growth by plain doubling would overshoot them, for
    // example 1024 to 2048.
    for (DWORD nMax : {DWORD(1), DWORD(1000), DWORD(1500), DWORD(70000)}) {
        StoreProbe s;
        s.SetMaxCount(nMax);
        // The ten extra frames go into a full list, where each must reuse a slot instead of
        // growing the memory.
        for (DWORD i = 0; i < nMax + 10; ++i)
            Add(s, Frame(1, 1 + (int)i));
        EXPECT_EQ(s.GetScrollCount(), (int)nMax);
        EXPECT_EQ(s.Capacity(), (int)nMax) << nMax;
    }
}
