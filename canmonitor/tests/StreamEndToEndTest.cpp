// The whole road of received CAN frames: an emulated tester streams records on
// 0x83, the CAN-frame reader cuts them into 19-byte pool blocks and posts them
// (as the application object forwards them) to a receiving window on a thread
// of its own, which appends each to the receive store as the receive frame
// window does and returns the block. The sender is paced by the receiver only.
#include <afx.h>
#include <gtest/gtest.h>

#include "canmonitor/CANMonitorRxMessageListe.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

typedef CCANMonitorRxMessageListe Store;
typedef Store::_STRUCT_CANRX_ENTRY_SCROLL Scroll;
typedef Store::_STRUCT_CANRX_ENTRY_OVERWRITE Row;
typedef Store::_STRUCT_CANRX_TRIGGER Trigger;

namespace {

const char* const kMessageName = "WM_USER_CANMESSAGE_RECEIVED-{EB2A7BAB-4ECF-47fb-B4E7-C01DBF390EC5}";

const DWORD kTotal = 20000; // records streamed per run
const DWORD kBatch = 400;   // records per USB transfer
const DWORD kAhead = 2000;  // records the sender may be ahead of the window
const int kKeys = 251;      // distinct identifiers of the stream

/////////////////////////////////////////////////////////////////////////////
// The stream: record i of a fixed pattern

struct Frame
{
    BOOL bExtended;
    DWORD nID;
    BOOL bRTR;
    BOOL bOverrunBit;
    BYTE nDLC;
    BYTE abData[8]; // zero beyond the bytes on the wire
    int nSekunden;
    WORD wMs;
};

// Identifier of key k: the extremes of both types, one number as standard
// and as extended identifier, then a spread of both types.
void KeyID(int k, BOOL& bExtended, DWORD& nID)
{
    switch (k) {
        case 0:
            bExtended = FALSE;
            nID = 0;
            return;
        case 1:
            bExtended = TRUE;
            nID = 0x1FFFFFFF;
            return;
        case 2:
            bExtended = FALSE;
            nID = 0x7FF;
            return;
        case 3:
            bExtended = FALSE;
            nID = 0x123;
            return;
        case 4:
            bExtended = TRUE;
            nID = 0x123;
            return;
    }
    bExtended = k % 3 == 0;
    nID = bExtended ? ((DWORD)k * 0x00F0F0F1u) & 0x1FFFFFFF : (DWORD)k * 8 + 1;
}

Frame Pattern(DWORD i)
{
    Frame f = {};
    KeyID((int)(i % kKeys), f.bExtended, f.nID);
    f.bRTR = i % 7 == 3;
    f.bOverrunBit = i % 1000 == 999;
    f.nDLC = i % 13 == 5 ? 15 : (BYTE)(i % 9);
    const int d = f.bRTR ? 0 : std::min<int>(f.nDLC, 8);
    for (int j = 0; j < d; ++j)
        f.abData[j] = (BYTE)(i * 7 + j * 31 + 1);
    // 37 ms apart, from 1000 s on
    const DWORD nMs = 1000000 + i * 37;
    f.nSekunden = (int)(nMs / 1000);
    f.wMs = (WORD)(nMs % 1000);
    return f;
}

// The record as the tester streams it: little-endian time, frame information,
// identifier left-aligned big-endian (controller receive-buffer layout), data.
int Encode(const Frame& f, BYTE* p)
{
    const DWORD s = (DWORD)f.nSekunden;
    p[0] = (BYTE)s;
    p[1] = (BYTE)(s >> 8);
    p[2] = (BYTE)(s >> 16);
    p[3] = (BYTE)(s >> 24);
    p[4] = (BYTE)f.wMs;
    p[5] = (BYTE)(f.wMs >> 8);
    p[6] = (BYTE)((f.bExtended ? 0x80 : 0) | (f.bRTR ? 0x40 : 0) | (f.bOverrunBit ? 0x20 : 0) | f.nDLC);
    int n = 7;
    if (f.bExtended) {
        const DWORD v = f.nID << 3;
        p[n++] = (BYTE)(v >> 24);
        p[n++] = (BYTE)(v >> 16);
        p[n++] = (BYTE)(v >> 8);
        p[n++] = (BYTE)v;
    } else {
        const DWORD v = f.nID << 5;
        p[n++] = (BYTE)(v >> 8);
        p[n++] = (BYTE)v;
    }
    const int d = f.bRTR ? 0 : std::min<int>(f.nDLC, 8);
    for (int j = 0; j < d; ++j)
        p[n++] = f.abData[j];
    return n;
}

/////////////////////////////////////////////////////////////////////////////
// The receiving window

// Stands in for the receive frame window: a window on a thread of its own
// that takes the registered message, appends the block to the store and
// returns it to the pool.
class CRxWindow
{
public:
    CRxWindow(CThreadBufferPool* pPool, Store* pStore) : m_pPool(pPool), m_pStore(pStore)
    {
        m_nMessage = RegisterWindowMessageA(kMessageName);
        m_hReady = CreateEvent(NULL, TRUE, FALSE, NULL);
        m_hThread = CreateThread(NULL, 0, ThreadProc, this, 0, NULL);
        WaitForSingleObject(m_hReady, INFINITE);
    }

    // Ends the window's thread; the store is the caller's again afterwards.
    ~CRxWindow()
    {
        PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        CloseHandle(m_hReady);
    }

    UINT GetMessageId() const { return m_nMessage; }
    LONG GetCount() { return InterlockedCompareExchange(&m_nCount, 0, 0); }

    // Waits until n blocks have been handled (the limit only guards against a hang).
    bool WaitFor(LONG n, DWORD dwLimitMs = 120000)
    {
        const ULONGLONG t0 = GetTickCount64();
        while (GetCount() < n) {
            if (GetTickCount64() - t0 > dwLimitMs)
                return false;
            Sleep(1);
        }
        return true;
    }

    // As the application object posts to the receive frame: fails without a window.
    static BOOL PostToFrame(UINT nMessage, WPARAM wParam, LPARAM lParam, void* pContext)
    {
        CRxWindow* pThis = (CRxWindow*)pContext;
        if (pThis == nullptr || pThis->m_hWnd == NULL)
            return FALSE;
        return PostMessageA(pThis->m_hWnd, nMessage, wParam, lParam);
    }

    // Set on the window's thread; read after it ended.
    bool m_bPaused = false;
    LONG m_nStopAt = -1;     // number of the record that completed the trigger
    int m_nMaxBlocksOut = 0; // most pool blocks out seen by the window
    DWORD m_dwThreadId = 0;
    std::set<DWORD> m_Threads; // threads the blocks were handled on

private:
    void OnRecord(const BYTE* pRecord)
    {
        m_Threads.insert(GetCurrentThreadId());
        m_nMaxBlocksOut = std::max(m_nMaxBlocksOut, m_pPool->GetBlocksOut());
        if (!m_bPaused) {
            if (pRecord[6] & CANRX_FRAMEINFO_OVERRUN) {
                const BYTE abMarker[CANRX_RECORD_MAXSIZE] = {};
                m_pStore->AddMessage(abMarker, nullptr);
            }
            BOOL bStop = FALSE;
            m_pStore->AddMessage(pRecord, &bStop);
            Trigger t;
            m_pStore->GetTrigger(&t);
            if (t.bEnable && bStop) {
                m_bPaused = true;
                m_nStopAt = GetCount();
            }
        }
        InterlockedIncrement(&m_nCount);
    }

    static DWORD WINAPI ThreadProc(void* p)
    {
        CRxWindow* pThis = (CRxWindow*)p;
        pThis->m_dwThreadId = GetCurrentThreadId();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "VelkTestRxFrame";
        RegisterClassA(&wc);
        pThis->m_hWnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        SetWindowLongPtrA(pThis->m_hWnd, GWLP_USERDATA, (LONG_PTR)pThis);
        SetEvent(pThis->m_hReady);
        MSG msg;
        while (::GetMessageA(&msg, NULL, 0, 0) > 0)
            DispatchMessageA(&msg);
        return 0;
    }

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        CRxWindow* pThis = (CRxWindow*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
        if (pThis != nullptr && nMsg == pThis->m_nMessage) {
            // A block of one or more records, returned once.
            const BYTE* p = (const BYTE*)wParam;
            for (DWORD i = 0; i < VELKCanRecordCount(lParam); i++)
                pThis->OnRecord(p + VELK_CANRECORD_SIZE * i);
            pThis->m_pPool->Free((void*)wParam);
            return 0;
        }
        switch (nMsg) {
            case WM_CLOSE: DestroyWindow(hWnd); return 0;
            case WM_DESTROY: PostQuitMessage(0); return 0;
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }

    CThreadBufferPool* m_pPool;
    Store* m_pStore;
    UINT m_nMessage = 0;
    HANDLE m_hThread = NULL;
    HANDLE m_hReady = NULL;
    HWND m_hWnd = NULL;
    volatile LONG m_nCount = 0;
};

/////////////////////////////////////////////////////////////////////////////
// Expected store contents

// One entry of the chronological list: record i, or the marker before it.
struct Expected
{
    bool bMarker;
    DWORD i;
};

// Entries the window adds for records 0..nLast.
std::vector<Expected> ExpectedEntries(DWORD nLast)
{
    std::vector<Expected> v;
    for (DWORD i = 0; i <= nLast; ++i) {
        if (Pattern(i).bOverrunBit)
            v.push_back({true, i});
        v.push_back({false, i});
    }
    return v;
}

// Reception time of an entry as the store keeps it (a marker has time zero).
void EntryTime(const Expected& e, int& nSek, int& nMs)
{
    if (e.bMarker) {
        nSek = 0;
        nMs = 0;
        return;
    }
    const Frame f = Pattern(e.i);
    nSek = f.nSekunden;
    nMs = f.wMs;
}

// Checks row nRow of the store against entry nPos of the full sequence.
void CheckScrollRow(const Store& s, int nRow, const std::vector<Expected>& seq, size_t nPos)
{
    Scroll e;
    ASSERT_TRUE(s.GetScrollEntry(nRow, &e)) << nRow;
    const Expected& x = seq[nPos];
    if (x.bMarker) {
        Scroll zero = {};
        zero.bOverrun = TRUE;
        zero.Delta = e.Delta;
        ASSERT_EQ(0, memcmp(&zero, &e, sizeof(e))) << "marker row " << nRow << " before record " << x.i;
    } else {
        const Frame f = Pattern(x.i);
        ASSERT_EQ(x.i, e.nNumber) << "row " << nRow;
        ASSERT_FALSE(e.bOverrun) << "row " << nRow;
        ASSERT_EQ(f.bExtended, e.bExtended) << "record " << x.i;
        ASSERT_EQ(f.nID, e.nID) << "record " << x.i;
        ASSERT_EQ(f.bRTR, e.bRTR) << "record " << x.i;
        ASSERT_EQ(f.nDLC, e.nDLC) << "record " << x.i;
        ASSERT_EQ(0, memcmp(f.abData, e.abData, 8)) << "record " << x.i;
        ASSERT_EQ(f.nSekunden, e.Zeit.nSekunden) << "record " << x.i;
        ASSERT_EQ(f.wMs, e.Zeit.wMillisekunden) << "record " << x.i;
    }
    // Difference to the entry added before, with one second borrowed when
    // the milliseconds went down; the very first entry has none.
    if (nPos == 0) {
        ASSERT_EQ(-1, e.Delta.nSekunden);
        ASSERT_EQ(0xFFFF, e.Delta.wMillisekunden);
        return;
    }
    int nSek, nMs, nPrevSek, nPrevMs;
    EntryTime(x, nSek, nMs);
    EntryTime(seq[nPos - 1], nPrevSek, nPrevMs);
    const int nDiff = (nSek * 1000 + nMs) - (nPrevSek * 1000 + nPrevMs);
    const int nExpSek = nDiff >= 0 ? nDiff / 1000 : -((-nDiff + 999) / 1000);
    ASSERT_EQ(nExpSek, e.Delta.nSekunden) << "row " << nRow;
    ASSERT_EQ(nDiff - nExpSek * 1000, (int)e.Delta.wMillisekunden) << "row " << nRow;
}

// Per-identifier rows for a sequence: first appearance order, count, latest frame.
std::vector<Row> ExpectedRows(const std::vector<Expected>& seq)
{
    std::vector<Row> rows;
    for (const Expected& x : seq) {
        Row r = {};
        r.nCount = 1;
        if (x.bMarker) {
            r.bOverrun = TRUE;
        } else {
            const Frame f = Pattern(x.i);
            r.bExtended = f.bExtended;
            r.nID = f.nID;
            r.bRTR = f.bRTR;
            r.nDLC = f.nDLC;
            memcpy(r.abData, f.abData, 8);
        }
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& o) {
            return o.bOverrun == r.bOverrun && o.bExtended == r.bExtended && o.nID == r.nID;
        });
        if (it == rows.end()) {
            rows.push_back(r);
        } else {
            r.nCount = it->nCount + 1;
            *it = r;
        }
    }
    return rows;
}

// The store's per-identifier list is exactly the rows expected for the sequence.
void CheckOverwriteRows(const Store& s, const std::vector<Expected>& seq)
{
    const std::vector<Row> rows = ExpectedRows(seq);
    ASSERT_EQ((int)rows.size(), s.GetOverwriteCount());
    for (int k = 0; k < (int)rows.size(); ++k) {
        Row r;
        ASSERT_TRUE(s.GetOverwriteEntry(k, &r));
        EXPECT_EQ(0, memcmp(&rows[(size_t)k], &r, sizeof(r))) << "row " << k;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Fixture: a tester on the emulated bus with the link's pipes bound

class StreamEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UsbIoSetBackend(CUsbEmuBus::Get());
        tester.Plug();
        void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
        ASSERT_EQ(0u, device.Open(CUsbEmuBus::Get()->GetDeviceCount() - 1, list, &USBIO_IID_VELK));
        ASSERT_EQ(0u, device.SetConfiguration(12351));
        ASSERT_EQ(0u, link.OpenPipes(CUsbEmuBus::Get()->GetDeviceCount() - 1, list, &USBIO_IID_VELK));
        CUsbIo::FreeInterfaceList(list);
    }

    void TearDown() override
    {
        link.StopCANMessageThread();
        link.ClosePipes();
        device.UnconfigureDevice();
        device.Close();
        tester.Unplug();
    }

    // Streams records 0..kTotal-1 into the store through a receiving window;
    // returns once every block has been handled and the window has ended.
    void Stream(Store& store, LONG* pStopAt = nullptr)
    {
        CRxWindow* pWnd = new CRxWindow(&link.Pool(), &store);
        VELK_READER_TARGET t;
        t.pPool = &link.Pool();
        t.nMessage = pWnd->GetMessageId();
        t.pfnPost = CRxWindow::PostToFrame;
        t.pContext = pWnd;
        link.CANReader().SetTarget(t);
        link.StartCANMessageThread();

        std::vector<BYTE> transfer;
        DWORD nSent = 0;
        bool bOk = true;
        while (bOk && nSent < kTotal) {
            // never more than kAhead records ahead of the window
            bOk = pWnd->WaitFor(nSent > kAhead ? (LONG)(nSent - kAhead) : 0);
            transfer.clear();
            for (DWORD k = 0; k < kBatch && nSent < kTotal; ++k, ++nSent) {
                BYTE rec[CANRX_RECORD_MAXSIZE];
                const int n = Encode(Pattern(nSent), rec);
                transfer.insert(transfer.end(), rec, rec + n);
            }
            tester.QueueCanTransfer(transfer.data(), (DWORD)transfer.size());
        }
        bOk = bOk && pWnd->WaitFor((LONG)kTotal);
        const LONG nHandled = pWnd->GetCount();
        link.StopCANMessageThread();
        const DWORD dwWindowThread = pWnd->m_dwThreadId;
        const int nMaxOut = pWnd->m_nMaxBlocksOut;
        const std::set<DWORD> threads = pWnd->m_Threads;
        if (pStopAt != nullptr)
            *pStopAt = pWnd->m_nStopAt;
        delete pWnd;

        // nothing lost, nothing cut, every block back in the pool
        EXPECT_TRUE(bOk) << "the window got " << nHandled << " of " << kTotal << " blocks";
        EXPECT_EQ((LONG)kTotal, nHandled);
            EXPECT_EQ(0u, link.Pool().GetBytesOut());
        EXPECT_EQ(0, link.Pool().GetBlocksOut());
        // all handled on the window's own thread, with the pool never near its budget
        EXPECT_EQ(std::set<DWORD>{dwWindowThread}, threads);
        EXPECT_NE(GetCurrentThreadId(), dwWindowThread);
        EXPECT_LE(nMaxOut, (int)(kAhead + kBatch));
    }

    CEmuTester tester;
    CVELKModell link;
    CUsbIo& device = link; // the model is the tester's USB device
};

} // namespace

// The keys of the pattern are distinct, and the stream covers every kind of record.
TEST(StreamPattern, CoversTheRecordKinds)
{
    std::set<std::tuple<BOOL, DWORD>> keys;
    for (int k = 0; k < kKeys; ++k) {
        BOOL bExt;
        DWORD nID;
        KeyID(k, bExt, nID);
        EXPECT_LE(nID, bExt ? 0x1FFFFFFFu : 0x7FFu) << k;
        keys.insert({bExt, nID});
    }
    EXPECT_EQ((size_t)kKeys, keys.size());

    int nExt = 0, nRTR = 0, nOverrun = 0, nDLC15 = 0;
    std::set<int> lengths;
    for (DWORD i = 0; i < kTotal; ++i) {
        const Frame f = Pattern(i);
        BYTE rec[CANRX_RECORD_MAXSIZE];
        const int n = Encode(f, rec);
        ASSERT_EQ(VELKCanRecordLength(rec[6]), n) << i;
        lengths.insert(n);
        nExt += f.bExtended;
        nRTR += f.bRTR;
        nOverrun += f.bOverrunBit;
        nDLC15 += f.nDLC == 15;
    }
    EXPECT_GT(nExt, 0);
    EXPECT_GT(nRTR, 0);
    EXPECT_EQ(20, nOverrun);
    EXPECT_GT(nDLC15, 0);
    // standard 9..17 bytes, extended 11..19 bytes
    EXPECT_EQ((std::set<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}), lengths);

    // Two records written out by hand. Record 503: extended 0x1FFFFFFF with
    // 8 data bytes at 1018.611 s; record 1006: standard 0x7FF with data length
    // code 15 (8 bytes on the wire) at 1037.222 s.
    BYTE rec[CANRX_RECORD_MAXSIZE];
    ASSERT_EQ(19, Encode(Pattern(503), rec));
    const BYTE ext[19] = {0xFA, 0x03, 0x00, 0x00, 0x63, 0x02, 0x88, 0xFF, 0xFF, 0xFF,
                          0xF8, 0xC2, 0xE1, 0x00, 0x1F, 0x3E, 0x5D, 0x7C, 0x9B};
    EXPECT_EQ(0, memcmp(ext, rec, sizeof(ext)));
    ASSERT_EQ(17, Encode(Pattern(1006), rec));
    const BYTE std15[17] = {0x0D, 0x04, 0x00, 0x00, 0xDE, 0x00, 0x0F, 0xFF, 0xE0,
                            0x83, 0xA2, 0xC1, 0xE0, 0xFF, 0x1E, 0x3D, 0x5C};
    EXPECT_EQ(0, memcmp(std15, rec, sizeof(std15)));
}

// Every record reaches the store: the chronological list holds the whole
// stream in order with its markers, the per-identifier list counts each key.
TEST_F(StreamEndToEnd, WholeStreamReachesTheStore)
{
    Store store;
    ASSERT_TRUE(store.SetMaxCount(100000));
    Stream(store);

    const std::vector<Expected> seq = ExpectedEntries(kTotal - 1);
    ASSERT_EQ(kTotal + 20, seq.size());
    ASSERT_EQ((int)seq.size(), store.GetScrollCount());
    EXPECT_EQ(kTotal, store.GetNextNumber());
    for (size_t n = 0; n < seq.size(); ++n) {
        CheckScrollRow(store, (int)n, seq, n);
        if (HasFatalFailure())
            return;
    }

    // 20000 = 79 * 251 + 171: keys 0..170 came 80 times, the others 79; the
    // 20 markers share one row, after all keys (first marker before record 999).
    ASSERT_EQ(kKeys + 1, store.GetOverwriteCount());
    for (int k = 0; k < kKeys; ++k) {
        Row r;
        ASSERT_TRUE(store.GetOverwriteEntry(k, &r));
        const DWORD nCount = k < 171 ? 80 : 79;
        const Frame last = Pattern((DWORD)k + kKeys * (nCount - 1));
        EXPECT_EQ(nCount, r.nCount) << k;
        EXPECT_FALSE(r.bOverrun) << k;
        EXPECT_EQ(last.bExtended, r.bExtended) << k;
        EXPECT_EQ(last.nID, r.nID) << k;
        EXPECT_EQ(last.bRTR, r.bRTR) << k;
        EXPECT_EQ(last.nDLC, r.nDLC) << k;
        EXPECT_EQ(0, memcmp(last.abData, r.abData, 8)) << k;
    }
    Row marker;
    ASSERT_TRUE(store.GetOverwriteEntry(kKeys, &marker));
    EXPECT_TRUE(marker.bOverrun);
    EXPECT_EQ(20u, marker.nCount);
    EXPECT_EQ(0u, marker.nID);
    EXPECT_FALSE(marker.bExtended);

    // standard and extended 0x123 are two rows
    Row r3, r4;
    store.GetOverwriteEntry(3, &r3);
    store.GetOverwriteEntry(4, &r4);
    EXPECT_EQ(0x123u, r3.nID);
    EXPECT_EQ(0x123u, r4.nID);
    EXPECT_NE(r3.bExtended, r4.bExtended);
}

// A full list keeps the newest entries in order; the per-identifier list still counts all.
TEST_F(StreamEndToEnd, FullListKeepsTheNewest)
{
    Store store;
    ASSERT_TRUE(store.SetMaxCount(5000));
    Stream(store);

    const std::vector<Expected> seq = ExpectedEntries(kTotal - 1);
    ASSERT_EQ(5000, store.GetScrollCount());
    const size_t nFirst = seq.size() - 5000;
    for (size_t n = nFirst; n < seq.size(); ++n) {
        CheckScrollRow(store, (int)(n - nFirst), seq, n);
        if (HasFatalFailure())
            return;
    }
    CheckOverwriteRows(store, seq);
}

// A trigger on one identifier stops the list after its post-trigger frames;
// the blocks that follow are still returned but not stored.
TEST_F(StreamEndToEnd, TriggerStopsTheList)
{
    struct Case
    {
        const char* pszName;
        int nKey; // key of the triggering identifier
        DWORD nPostCount;
    };
    const Case cases[] = {
        // extended 0x123 first comes as record 4 (record 3 is standard 0x123)
        {"extended 0x123, 5000 after", 4, 5000},
        {"standard key, stop on the trigger frame", 250, 0},
        {"extended 0x1FFFFFFF, last record", 1, kTotal - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Store store;
        ASSERT_TRUE(store.SetMaxCount(100000));
        Trigger t = {};
        t.bEnable = TRUE;
        t.nMode = CANRX_TRIGGER_ID;
        t.nAction = CANRX_TRIGGERACTION_STOPRECEIVE;
        t.nPostCount = c.nPostCount;
        KeyID(c.nKey, t.bExtended, t.nID);
        ASSERT_TRUE(store.SetTrigger(&t));

        LONG nStopAt = -1;
        Stream(store, &nStopAt);
        if (HasFatalFailure())
            return;

        const DWORD nTrigger = (DWORD)c.nKey; // first occurrence of the key
        const DWORD nLast = nTrigger + c.nPostCount;
        EXPECT_EQ((LONG)nLast, nStopAt);
        const std::vector<Expected> seq = ExpectedEntries(nLast);
        ASSERT_EQ((int)seq.size(), store.GetScrollCount());
        EXPECT_EQ(nLast + 1, store.GetNextNumber());
        for (size_t n = 0; n < seq.size(); ++n) {
            CheckScrollRow(store, (int)n, seq, n);
            if (HasFatalFailure())
                return;
        }
        // the trigger row is the triggering record's row; the countdown is done
        int nTriggerRow = 0;
        while (seq[(size_t)nTriggerRow].bMarker || seq[(size_t)nTriggerRow].i != nTrigger)
            ++nTriggerRow;
        EXPECT_EQ(nTriggerRow, store.GetTriggerIndex());
        EXPECT_EQ(-1, store.GetPostTriggerCount());

        CheckOverwriteRows(store, seq);
        if (HasFatalFailure())
            return;
    }
}
