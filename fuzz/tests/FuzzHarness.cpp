/*
 * Feeds seeds and their mutations to a driver's load function and judges each input by its
 * outcome, the heap it took and left, and whether a snapshot stayed the same. The memory figures
 * come from replaced allocation functions that keep two shared counters, live bytes and peak,
 * which Run reads before and after an input. Run also publishes the current input and its start
 * time in globals, so that the fault handler and the watchdog thread can save the input before
 * they end the process. Load and Store supply the archive round trip for drivers whose inputs are
 * serialized objects.
 */
#include "FuzzHarness.h"

#include <afx.h>
#include <gtest/gtest.h>

#include "platform/pool/BlockPool.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <new>
#include <sstream>

// Every allocation of the program is counted, whether through operator new or the C heap (the
// test program is linked with malloc, calloc, realloc and free wrapped): live bytes and the highest
// level since the last mark.
extern "C" {
// With the linker's wrap option a call to malloc lands in __wrap_malloc, and __real_malloc names
// the library's own function. The wrappers must call the __real_ names, or they would call
// themselves without end.
void* __real_malloc(size_t n);
void* __real_calloc(size_t n, size_t size);
void* __real_realloc(void* p, size_t n);
void __real_free(void* p);
}

namespace {

// Signed: the C library may hand out blocks it allocated itself, which are freed through the
// wrapper without having been counted in.
std::atomic<long long> g_nLive{0};
// Run sets this to the live level before an input, so the difference afterwards is what that input
// took at its highest.
std::atomic<long long> g_nPeak{0};
// A single request above this is not served: it alone would break any input's limit.
const size_t MAX_SINGLE = (size_t)1 << 30;
// A refused request allocates nothing and so leaves no trace in the peak; this flag tells Run
// about it.
std::atomic<bool> g_bHuge{false};

// Safe to call from several threads at once. A failed exchange reloads peak, so the loop ends as
// soon as this thread has stored its level or another has stored a higher one.
void Count(long long n)
{
    const long long now = g_nLive += n;
    long long peak = g_nPeak.load();
    while (now > peak && !g_nPeak.compare_exchange_weak(peak, now)) {
    }
}

// Does not count anything itself: malloc here is the wrapped one, and counting again would double
// the figure.
void* Allocate(size_t n)
{
    if (n > MAX_SINGLE) {
        g_bHuge = true;
        throw std::bad_alloc();
    }
    // operator new must return a usable pointer even for zero bytes, while malloc(0) may return
    // null.
    void* p = malloc(n ? n : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

extern "C" {

// Counts the size the heap reports for the block, not the size asked for, because __wrap_free can
// learn only the former. Both sides then add and subtract the same number.
void* __wrap_malloc(size_t n)
{
    void* p = __real_malloc(n);
    if (p != nullptr)
        Count((long long)_msize(p));
    return p;
}

void* __wrap_calloc(size_t n, size_t size)
{
    void* p = __real_calloc(n, size);
    if (p != nullptr)
        Count((long long)_msize(p));
    return p;
}

void* __wrap_realloc(void* p, size_t n)
{
    // The old size has to be read first, since p may no longer be valid after the call. If a
    // request for more than zero bytes fails, the old block lives on and the count stays as it is.
    const long long nOld = p != nullptr ? (long long)_msize(p) : 0;
    void* q = __real_realloc(p, n);
    if (q != nullptr)
        Count((long long)_msize(q) - nOld);
    else if (n == 0)
        Count(-nOld); // freed
    return q;
}

void __wrap_free(void* p)
{
    if (p == nullptr)
        return;
    // The size must be taken before the block is released.
    g_nLive -= (long long)_msize(p);
    __real_free(p);
}

} // extern "C"

void* operator new(size_t n)
{
    return Allocate(n);
}
void* operator new[](size_t n)
{
    return Allocate(n);
}
// The exception must not leave a noexcept function, so it becomes a null pointer. g_bHuge stays
// set, and Run still reports an oversized request made this way.
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept
{
    return operator new(n, t);
}
// All forms of delete end in the wrapped free, the counterpart of the malloc in Allocate, so the
// bytes are taken off the count there.
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete[](void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    free(p);
}

namespace fuzz {

namespace {

// The heap the program has in use: counted allocations, with the block pools' chunks replaced by
// the pools' blocks that are out (a pool keeps chunks for the next file; those are no leak).
long long HeapInUse()
{
    // For example, a pool holding a 64 KiB chunk with one 4 KiB block out counts as 4 KiB.
    const CBlockPool::CTotals pools = CBlockPool::GetTotals();
    return g_nLive.load() - (long long)pools.nChunkBytes + (long long)pools.nBlockBytes;
}

// The input under test, for the crash handler and the watchdog.
const std::string* volatile g_pCurrent = nullptr;
const char* volatile g_pszName = "";
std::atomic<ULONGLONG> g_nStart{0}; // tick count when the current input began; 0 between inputs
// Set by Run from VELK_FUZZ_HANG_MS.
DWORD g_nHangMs = 10000;

// The name depends only on the kind of finding and the driver, as in fuzz-leak-cmr.bin, and a
// later finding of the same kind overwrites it. Run therefore keeps just the first of most kinds.
void Keep(const char* pszWhat, const char* pszName, const std::string& input)
{
    char szFile[MAX_PATH];
    snprintf(szFile, sizeof szFile, "fuzz-%s-%s.bin", pszWhat, pszName);
    if (FILE* f = fopen(szFile, "wb")) {
        fwrite(input.data(), 1, input.size(), f);
        fclose(f);
    }
    fprintf(stderr, "%s: %s, input kept in %s (%u bytes)\n", pszName, pszWhat, szFile, (unsigned)input.size());
    fflush(stderr);
}

// Saves the input that was running, if there was one, and ends the process with exit code 2.
LONG WINAPI OnFault(EXCEPTION_POINTERS* p)
{
    const std::string* pInput = g_pCurrent;
    fprintf(stderr, "%s: fault 0x%08lX\n", g_pszName, (unsigned long)p->ExceptionRecord->ExceptionCode);
    if (pInput != nullptr)
        Keep("crash", g_pszName, *pInput);
    // TerminateProcess does not flush the C streams, so buffered test output would be lost without
    // this.
    fflush(stdout);
    ::TerminateProcess(::GetCurrentProcess(), 2);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Looks every 200 ms, so a hang is noticed up to that much after the limit. It cannot stop the
// stuck thread alone, so it saves the input and ends the whole process with exit code 3.
DWORD WINAPI Watchdog(LPVOID)
{
    for (;;) {
        ::Sleep(200);
        // Read once into a local: Run may set g_nStart to 0 between the two tests, and the
        // difference would then be the whole system uptime.
        ULONGLONG start = g_nStart;
        if (start != 0 && ::GetTickCount64() - start > g_nHangMs) {
            const std::string* pInput = g_pCurrent;
            if (pInput != nullptr)
                Keep("hang", g_pszName, *pInput);
            fflush(stdout);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
    }
}

// An unset or empty variable gives def; text that is no number gives 0.
unsigned long EnvNumber(const char* name, unsigned long def)
{
    const char* v = getenv(name);
    return v && *v ? strtoul(v, nullptr, 10) : def;
}

std::string SourcePath(const char* pszPath)
{
    return std::string(VELK_SOURCE_ROOT) + "/" + pszPath;
}

} // namespace

// A missing file fails the test but does not end it; the caller gets an empty string.
std::string ReadSourceFile(const char* pszPath)
{
    std::ifstream in(SourcePath(pszPath), std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing " << pszPath;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Turns a readable description into bytes. Tokens are separated by white space: 00*16 is sixteen
// zero bytes, 'A*3 is AAA, w: and d: write a number in two or four bytes, f: writes a double, a
// quoted text stands for itself, and # starts a comment up to the end of the line.
std::string ReadByteFile(const char* pszPath)
{
    const std::string text = ReadSourceFile(pszPath);
    std::string out;
    // The count after the star, or 1 without one. The search starts at the given position so that
    // a star which is itself the character is passed over: '**3 means three stars.
    auto repeat = [](const std::string& tok, size_t at) -> long {
        size_t star = tok.find('*', at);
        return star == std::string::npos ? 1 : strtol(tok.c_str() + star + 1, nullptr, 10);
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isspace((unsigned char)c))
            i++;
        else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                i++;
        } else if (c == '"') {
            size_t j = text.find('"', i + 1);
            out.append(text, i + 1, j - i - 1);
            i = j + 1;
        } else {
            size_t j = i;
            while (j < text.size() && !isspace((unsigned char)text[j]))
                j++;
            const std::string tok = text.substr(i, j - i);
            i = j;
            unsigned long v = 0;
            // White space ends a token, so a lone apostrophe stands for a blank.
            if (tok[0] == '\'')
                out.append((size_t)repeat(tok, 2), tok.size() > 1 ? tok[1] : ' ');
            else if (tok.rfind("w:", 0) == 0 || tok.rfind("d:", 0) == 0) {
                // Base 0 accepts decimal, 0x and negative numbers. The low byte goes first:
                // w:0x1234 gives 34 12, and w:-2 gives FE FF.
                v = (unsigned long)strtoll(tok.c_str() + 2, nullptr, 0);
                for (int k = 0; k < (tok[0] == 'w' ? 2 : 4); k++)
                    out += (char)(v >> (8 * k));
            } else if (tok.rfind("f:", 0) == 0) {
                double d = strtod(tok.c_str() + 2, nullptr);
                out.append((const char*)&d, 8);
            } else
                out.append((size_t)repeat(tok, 0), (char)strtoul(tok.substr(0, 2).c_str(), nullptr, 16));
        }
    }
    return out;
}

std::string Store(const CObject* pOb)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pOb);
        // The archive buffers its output; until it is closed, the file's length and content may be
        // incomplete.
        ar.Close();
    }
    std::string out((size_t)file.GetLength(), '\0');
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), (UINT)out.size());
    return out;
}

namespace {

// Reads from a copy, as CMemFile wants a writable buffer and the input must stay unchanged for the
// second run and for Keep. Exceptions of the archive pass to the caller.
CObject* ReadObject(const std::string& bytes, CRuntimeClass* pClass)
{
    std::string copy(bytes);
    CMemFile file(copy.empty() ? nullptr : (BYTE*)copy.data(), (UINT)copy.size());
    file.SetFilePath("C:\\fuzz\\input");
    // When ReadObject throws, the archive is destroyed without Close; the flag keeps its
    // destructor from flushing then.
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    CObject* pOb = ar.ReadObject(pClass);
    ar.Close();
    return pOb;
}

} // namespace

// An accepted object belongs to the caller if ppOb is given, and is deleted here otherwise. On
// REFUSED, *ppOb is not touched.
Outcome Load(const std::string& bytes, CRuntimeClass* pClass, CObject** ppOb)
{
    CObject* pOb = nullptr;
    try {
        pOb = ReadObject(bytes, pClass);
    } catch (CException* e) {
        e->Delete();
        return REFUSED;
    }
    // An archive can validly hold a null object, which gives no exception but nothing to test
    // either.
    if (pOb == nullptr)
        return REFUSED;
    EXPECT_TRUE(pOb->IsKindOf(pClass));
    const std::string again = Store(pOb);
    try {
        // This checks that the written bytes can be read, not that both objects are equal.
        delete ReadObject(again, pClass);
    } catch (CException* e) {
        e->Delete();
        ADD_FAILURE() << pClass->m_lpszClassName << ": what was written does not read back";
    }
    if (ppOb != nullptr)
        *ppOb = pOb;
    else
        delete pOb;
    return ACCEPTED;
}

// driver.seeds must hold at least one entry, even for a replay, because a seed is picked before
// the replay input takes its place.
Result Run(const Driver& driver)
{
    // Several tests of one program call Run, but one fault handler and one watchdog serve the
    // whole process. Closing the thread's handle does not stop the thread.
    static bool s_bStarted = false;
    if (!s_bStarted) {
        s_bStarted = true;
        ::SetUnhandledExceptionFilter(OnFault);
        ::CloseHandle(::CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    }
    g_nHangMs = (DWORD)EnvNumber("VELK_FUZZ_HANG_MS", 10000);
    g_pszName = driver.pszName;

    Result r;
    // VELK_FUZZ_REPLAY names a kept input: it alone is run (once, or as often as asked).
    std::string replay;
    const char* pszReplay = getenv("VELK_FUZZ_REPLAY");
    if (pszReplay != nullptr && *pszReplay != '\0') {
        std::ifstream in(pszReplay, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        replay = text.str();
    }
    const bool bReplay = pszReplay != nullptr && *pszReplay != '\0';
    const unsigned long nIterations = EnvNumber("VELK_FUZZ_ITERATIONS", bReplay ? 1 : driver.nDefaultIterations);
    // The same number with the same seeds gives the same series of inputs, so a run can be
    // repeated.
    Rng rng(EnvNumber("VELK_FUZZ_SEED", 20261213));
    const std::string before = driver.snapshot ? driver.snapshot() : std::string();
    if (driver.flush)
        driver.flush();
    LARGE_INTEGER f, t0, t1;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t0);
    for (unsigned long i = 0; i < nIterations; i++) {
        // every input is a mutation of a seed; one in sixteen is the seed itself
        const std::string& seed = driver.seeds[rng.Below(driver.seeds.size())];
        const std::string input = bReplay         ? replay
                                  : (i % 16) == 0 ? seed
                                                  : Mutate(seed, driver.seeds, rng, driver.tokens);
        g_pCurrent = &input;
        // Two baselines are needed: leaks are measured without the chunks the pools keep, the peak
        // with them. The input already exists here and counts in neither.
        const long long nInUse = HeapInUse();
        const long long nBase = g_nLive;
        g_nPeak = nBase;
        g_bHuge = false;
        g_nStart = ::GetTickCount64();
        // A CException that escapes from load leaves this value in place, so it counts as a
        // refusal.
        Outcome o = REFUSED;
        bool bCrash = false;
        try {
            o = driver.load(input);
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
            // Includes the std::bad_alloc of Allocate if the driver lets it through.
            bCrash = true;
        }
        g_nStart = 0;
        if (driver.flush)
            driver.flush();
        // Taken after the flush, so what the driver releases there is not counted as left behind.
        long long nLeft = HeapInUse() - nInUse;
        r.nInputs++;
        // Also true for a check that failed before the loop, such as a missing seed file; the run
        // then ends after its first input.
        if (::testing::Test::HasFailure()) {
            // a check of the driver failed on this input: keep it and stop
            Keep("failure", driver.pszName, input);
            g_pCurrent = nullptr;
            break;
        }
        // An input that crashed is not loaded again; its first figure stands.
        if (nLeft > 0 && !bCrash) {
            // Memory taken on a first use (a table filled once, a buffer of the driver grown to a
            // new size) is taken once; a leak repeats: the same input again must leave nothing.
            const long long nAgain = HeapInUse();
            g_nStart = ::GetTickCount64();
            try {
                driver.load(input);
            } catch (CException* e) {
                e->Delete();
            } catch (...) {
            }
            g_nStart = 0;
            if (driver.flush)
                driver.flush();
            nLeft = HeapInUse() - nAgain;
        }
        if (nLeft > 0) {
            // what the input left allocated: a half-read object, a buffer of an error path
            if (r.nLeaks++ == 0) {
                fprintf(stderr, "%s: %lld bytes left allocated by input %lu\n", driver.pszName, nLeft, i);
                Keep("leak", driver.pszName, input);
            }
            r.nLeakedBytes += (size_t)nLeft;
        }
        // If the input was loaded twice, the peak covers both runs.
        const size_t nExtra = (size_t)(g_nPeak - nBase);
        if (nExtra > r.nPeakExtra)
            r.nPeakExtra = nExtra;
        // The limit grows with the input: with 1000 bytes fixed and 10 per byte, an input of 50
        // bytes may take 1500.
        if (g_bHuge || nExtra > driver.nMemoryFixed + driver.nMemoryPerByte * input.size()) {
            if (r.nOverMemory++ == 0)
                Keep("memory", driver.pszName, input);
        }
        if (bCrash) {
            if (r.nCrashes++ == 0)
                Keep("crash", driver.pszName, input);
        } else if (o == ACCEPTED)
            r.nAccepted++;
        else {
            r.nRefused++;
            // Compares after the 1st, 17th, 33rd refusal and so on, rather than storing the whole
            // document each time.
            if (driver.snapshot && (r.nRefused % 16) == 1 && driver.snapshot() != before) {
                if (r.nChanged++ == 0)
                    Keep("changed", driver.pszName, input);
            }
        }
        // The string dies at the end of this pass, and the handlers must not find a pointer to it
        // afterwards.
        g_pCurrent = nullptr;
        if (nIterations >= 200000 && (i + 1) % 50000 == 0) {
            ::QueryPerformanceCounter(&t1);
            const double d = (double)(t1.QuadPart - t0.QuadPart) / (double)f.QuadPart;
            printf("%s: %lu inputs so far, %.0f/s, crashes %lu, refusals %lu\n", driver.pszName, r.nInputs,
                   r.nInputs / d, r.nCrashes, r.nRefused);
            fflush(stdout);
        }
    }
    // Catches changes by accepted inputs and by refusals that were not compared, though it cannot
    // tell which input made them.
    if (driver.snapshot && driver.snapshot() != before)
        r.nChanged++;
    ::QueryPerformanceCounter(&t1);
    r.dSeconds = (double)(t1.QuadPart - t0.QuadPart) / (double)f.QuadPart;
    printf("%s: %lu inputs, %.0f/s, crashes %lu, hangs %lu, refusals %lu, accepted %lu, over memory %lu, "
           "changed document %lu, leaks %lu (%u bytes), most memory of one input %u KiB\n",
           driver.pszName, r.nInputs, r.dSeconds > 0 ? r.nInputs / r.dSeconds : 0.0, r.nCrashes, r.nHangs, r.nRefused,
           r.nAccepted, r.nOverMemory, r.nChanged, r.nLeaks, (unsigned)r.nLeakedBytes, (unsigned)(r.nPeakExtra >> 10));
    fflush(stdout);
    // Checked after the summary is printed, and without stopping, so one run reports all kinds of
    // findings.
    EXPECT_EQ(0u, r.nCrashes) << driver.pszName;
    EXPECT_EQ(0u, r.nOverMemory) << driver.pszName;
    EXPECT_EQ(0u, r.nChanged) << driver.pszName;
    EXPECT_EQ(0u, r.nLeaks) << driver.pszName << ": inputs that left memory allocated";
    return r;
}

} // namespace fuzz
