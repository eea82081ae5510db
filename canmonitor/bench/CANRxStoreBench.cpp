// Append rate of the receive store on a full list, against a plain baseline
// (a std::deque that pushes the same entry and pops its front) in the same run.
// Usage: canmonitor_bench [frames]   (default 10,000,000 per measurement)
#include <afx.h>
#include <chrono>
#include <deque>
#include <memory>
#include <stdio.h>
#include <vector>
#include "canmonitor/CANMonitorRxMessageListe.h"

typedef CCANMonitorRxMessageListe Store;

namespace {

const double BUS_FRAMES_PER_SECOND = 21277.0; // 1 Mbit/s, shortest frames
// Multiplied by the bus rate in main: 50 x 21277 = 1,063,850 frames/s, or about 940 ns per
// appended frame.
const double REQUIRED_FACTOR = 50.0;

// A mix of 300 standard and extended identifiers with changing data, like a busy bus.
std::vector<std::vector<BYTE>> MakeRecords(size_t n)
{
    std::vector<std::vector<BYTE>> records(n, std::vector<BYTE>(CANRX_RECORD_MAXSIZE, 0));
    for (size_t i = 0; i < n; ++i) {
        std::vector<BYTE>& r = records[i];
        // A thousand records share one second and differ in the milliseconds: record 2500 gets
        // second 1700000002 and 500 ms, stored low byte first as F4 01.
        const int nSek = 1700000000 + (int)(i / 1000);
        memcpy(&r[0], &nSek, 4);
        r[4] = (BYTE)(i % 1000);
        r[5] = (BYTE)((i % 1000) >> 8);
        const bool bExt = (i % 7) == 0;
        // 37 and 300 have no common factor, so 300 successive records visit each value from 0 to
        // 299 once, in scattered order.
        const DWORD nID = (DWORD)((i * 37) % 300);
        // Bit 7 marks an extended identifier and the low four bits hold the data length, giving
        // 0x88 or 0x08.
        r[6] = (BYTE)((bExt ? 0x80 : 0) | 8);
        size_t d;
        if (bExt) {
            // The 29 bits are left-aligned in four bytes, high byte first: 0x10001 << 3 = 0x80008
            // is stored as 00 08 00 08. The data then starts at byte 11.
            const DWORD v = (nID + 0x10000) << 3;
            r[7] = (BYTE)(v >> 24);
            r[8] = (BYTE)(v >> 16);
            r[9] = (BYTE)(v >> 8);
            r[10] = (BYTE)v;
            d = 11;
        } else {
            // The 11 bits are left-aligned in two bytes: record 1 has identifier 0x25, and 0x25 <<
            // 5 = 0x4A0 is stored as 04 A0. The data then starts at byte 9.
            const DWORD v = nID << 5;
            r[7] = (BYTE)(v >> 8);
            r[8] = (BYTE)v;
            d = 9;
        }
        for (int k = 0; k < 8; ++k)
            r[d + (size_t)k] = (BYTE)(i + (size_t)k);
    }
    return records;
}

// Heap bytes in use, counted by the operators new and delete of this program.
long long g_nHeapBytes = 0;

SIZE_T HeapBytes()
{
    return (SIZE_T)g_nHeapBytes;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
    // The steady clock doesn't jump when the system time is set, so a long run can't be distorted
    // by it.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Result
{
    double dStoreRate;
    double dBaselineRate;
    // Heap growth while the list is filled, divided by the number of entries, so the container's
    // own overhead is included.
    double dBytesPerFrame;
    double dBaselineBytesPerFrame;
};

// Both halves run alike: fill to nMaxCount, read the heap growth, then time nFrames further
// appends. Filling stays outside the timed part, so the rates describe a list that is already
// full. nMaxCount must be above 0, because it is a divisor and the baseline pops before it pushes.
Result Measure(DWORD nMaxCount, size_t nFrames, const std::vector<std::vector<BYTE>>& records)
{
    Result res = {};
    const size_t nRec = records.size();

    // Receive store, filled to its maximum first.
    const SIZE_T nBefore = HeapBytes();
    // Allocated with new after the first heap reading, so the store object itself counts toward
    // its bytes per frame.
    std::unique_ptr<Store> pStore(new Store);
    pStore->SetMaxCount(nMaxCount);
    for (size_t i = 0; i < nMaxCount; ++i)
        pStore->AddMessage(records[i % nRec].data(), nullptr);
    const SIZE_T nAfter = HeapBytes();
    res.dBytesPerFrame = (double)(nAfter - nBefore) / nMaxCount;

    BOOL bStop = FALSE;
    auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < nFrames; ++i)
        pStore->AddMessage(records[i % nRec].data(), &bStop);
    res.dStoreRate = nFrames / Seconds(t0);
    // The length must still be the maximum after the timed appends, which shows that old entries
    // made room for new ones.
    if (pStore->GetScrollCount() != (int)nMaxCount)
        printf("store length wrong: %d\n", pStore->GetScrollCount());
    // Freed before the heap is read for the baseline; freed later, its bytes would be subtracted
    // from the deque's figure.
    pStore.reset();

    // Baseline: the decoded entry pushed into a deque that drops its front.
    const SIZE_T nBeforeDq = HeapBytes();
    std::deque<Store::_STRUCT_CANRX_ENTRY_SCROLL> dq;
    Store::_STRUCT_CANRX_ENTRY_SCROLL e;
    memset(&e, 0, sizeof(e));
    for (size_t i = 0; i < nMaxCount; ++i)
        dq.push_back(e);
    res.dBaselineBytesPerFrame = (double)(HeapBytes() - nBeforeDq) / nMaxCount;
    t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < nFrames; ++i) {
        const BYTE* r = records[i % nRec].data();
        // The first six bytes of a record are the four of the seconds and the two of the
        // milliseconds.
        memcpy(&e.Zeit, r, 6);
        e.nNumber = (DWORD)i;
        memcpy(e.abData, r + 9, 8);
        // Removing first keeps the deque from growing past nMaxCount.
        dq.pop_front();
        dq.push_back(e);
    }
    res.dBaselineRate = nFrames / Seconds(t0);
    if (dq.size() != nMaxCount)
        printf("baseline length wrong\n");
    return res;
}

} // namespace

// The other forms of new end here and those of delete end in the plain delete, so a block is
// counted once on each side.
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    void* p = ::HeapAlloc(::GetProcessHeap(), 0, n != 0 ? n : 1);
    // The heap is asked for the block's size here and again in delete, so the same amount is added
    // and subtracted without storing it.
    if (p != nullptr)
        g_nHeapBytes += (long long)::HeapSize(::GetProcessHeap(), 0, p);
    return p;
}

void* operator new(size_t n)
{
    void* p = operator new(n, std::nothrow);
    // Plain new must throw instead of returning null, since callers don't test its result.
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* operator new[](size_t n)
{
    return operator new(n);
}

void* operator new[](size_t n, const std::nothrow_t& t) noexcept
{
    return operator new(n, t);
}

void operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    g_nHeapBytes -= (long long)::HeapSize(::GetProcessHeap(), 0, p);
    ::HeapFree(::GetProcessHeap(), 0, p);
}

void operator delete[](void* p) noexcept
{
    operator delete(p);
}

// The size passed is ignored, because the heap knows the size of its block.
void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}

void operator delete[](void* p, size_t) noexcept
{
    operator delete(p);
}

int main(int argc, char** argv)
{
    size_t nFrames = 10000000;
    if (argc > 1)
        nFrames = (size_t)strtoull(argv[1], nullptr, 10);
    // Built once before timing, so generating records costs no measured time; Measure walks
    // through the 65536 records in a circle.
    const std::vector<std::vector<BYTE>> records = MakeRecords(65536);
    const double dRequired = REQUIRED_FACTOR * BUS_FRAMES_PER_SECOND;

    printf("Receive store: %zu frames appended to a full list (entry %u bytes)\n", nFrames,
           (unsigned)sizeof(Store::_STRUCT_CANRX_ENTRY_SCROLL));
    printf("%10s %14s %10s %14s %8s %12s %12s\n", "entries", "store fr/s", "ns/frame", "deque fr/s", "ratio",
           "bytes/frame", "deque b/fr");
    bool bOk = true;
    // Time per frame for the short and the long list. Their quotient, printed at the end, stays
    // near 1.00 when an append costs the same at any length; 100 ns against 200 ns would print
    // 2.00.
    double dNs[2] = {};
    int k = 0;
    for (DWORD nMax : {DWORD(10000), DWORD(999999)}) {
        const Result r = Measure(nMax, nFrames, records);
        dNs[k++] = 1e9 / r.dStoreRate;
        printf("%10lu %14.0f %10.1f %14.0f %8.2f %12.1f %12.1f\n", (unsigned long)nMax, r.dStoreRate,
               1e9 / r.dStoreRate, r.dBaselineRate, r.dStoreRate / r.dBaselineRate, r.dBytesPerFrame,
               r.dBaselineBytesPerFrame);
        // One size below the required rate fails the whole run; the baseline ratio and the memory
        // figures are only printed.
        if (r.dStoreRate < dRequired)
            bOk = false;
    }
    printf("required: %.0f frames/s (50 x 21277); cost per frame 999999 vs 10000 entries: %.2f\n", dRequired,
           dNs[1] / dNs[0]);
    printf("%s\n", bOk ? "PASS" : "FAIL");
    // The exit code repeats the verdict, so a script can use it.
    return bOk ? 0 : 1;
}
