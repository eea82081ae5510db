// Soak of the optimised program, driven from outside as a user would, on a
// tester of the emulator process (VELK.exe of the language in VELK_LANG).
//
// Short form: cycles of: start the program with a transmit list (both CAN
// monitors open), start the controller, stream CAN records at the bus maximum
// (21,277 frames/s) for a few seconds while the cyclic entry is sent, save the
// receive log, close the program with the monitors open. Counts abnormal
// exits (exit code not 0, the crash handler's box or dump, no end in time)
// and prints the time per cycle.
//
// Long form: the receive monitor open under the stream for the given minutes;
// prints frames lost (those that never reach the store), the backlog's peak
// (frames sent and not yet stored; the part of it the tester holds), pool
// refusals, and the program's private bytes, handles and GDI objects at start
// and at end. They are read from outside: the
// process's counters through the system, the program's own counters (buffer
// pool, receive frame) from its memory at the addresses of VELK.exe's symbol
// table, with the layout of this build's headers.
//
// Stress form: cycles of: start the program with a transmit list (both CAN
// monitors open), then rounds of: stream, close both monitors by their menu
// commands while the stream runs, open them again; at the end the program is
// closed with the monitors open under the stream. Every exit code is checked;
// a dump the crash handler wrote is kept per cycle and its exception read.
//
//   app_shell_soak [cycles] [seconds of stream]   (default 3 cycles of 3 s)
//   app_shell_soak long [minutes]                 (default 10)
//   app_shell_soak stress [cycles] [rounds]       (default 20 cycles of 3 rounds)
// Exit code 0 when every cycle ended normally and nothing was lost.
#include "../tests/ProgramMonitor.h"

#include "app/shell/VELKApp.h"
#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxMessageListe.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"

#include <dbghelp.h>
#include <psapi.h>
#include <winternl.h>

#include <cstddef>
#include <cstdio>
#include <map>

using namespace programtest;

namespace {

const DWORD kBusRate = 21277; // frames/s of a 1 Mbit/s bus
const char* const kSerial = "71301-00/12345";

// A file of this run in the temporary folder.
std::string OwnTempPath(const char* pszName, const char* pszExt)
{
    return TempPath(pszName) + "-" + std::to_string(::GetCurrentProcessId()) + pszExt;
}

double Seconds(ULONGLONG t0)
{
    return (::GetTickCount64() - t0) / 1000.0;
}

/////////////////////////////////////////////////////////////////////////////
// The emulator process with the stream commands

struct CSoakEmulator : CEmulatorProcess
{
    // A pipe of its own, so that soaks may run side by side.
    CSoakEmulator() { m_strPipe = "\\\\.\\pipe\\velk-emulator-soak-" + std::to_string(::GetCurrentProcessId()); }
    void Stream(DWORD dwRate, DWORD dwCount)
    {
        Send("stream " + std::string(kSerial) + " " + std::to_string(dwRate) + " " + std::to_string(dwCount));
    }
    // Records of the last stream sent so far; -1 when the emulator does not answer.
    long long Streamed() { return Count("streamed"); }
    // Frames sent once or cyclically that the tester has sent back as
    // received records since it was made; -1 when the emulator does not answer.
    long long Echoed() { return Count("echoed"); }
    // CAN records the tester holds for reads the program has not yet made
    // (a real tester's buffer would be full long before); -1 without an answer.
    long long Queued() { return Count("queued"); }
    // The number the emulator writes for the command.
    long long Count(const char* pszCommand)
    {
        const std::string strFile = OwnTempPath("velk-soak-count", ".txt");
        ::DeleteFileA(strFile.c_str());
        Send(pszCommand + std::string(" ") + kSerial + " " + strFile);
        std::vector<unsigned char> b;
        if (!afxtest::PumpUntil(
                [&] {
                    b = ReadFile(strFile);
                    return !b.empty() && b.back() == '\n';
                },
                10000))
            return -1;
        ::DeleteFileA(strFile.c_str());
        return atoll(std::string(b.begin(), b.end()).c_str());
    }
};

/////////////////////////////////////////////////////////////////////////////
// The program's process read from outside

class CProcessProbe
{
public:
    void Attach(HANDLE hProcess, const std::string& strExe)
    {
        m_hProcess = hProcess;
        m_pImage = 0;
        PROCESS_BASIC_INFORMATION pbi = {};
        ULONG n = 0;
        if (::NtQueryInformationProcess(hProcess, ProcessBasicInformation, &pbi, sizeof(pbi), &n) == 0) {
            m_pPeb = (ULONG_PTR)pbi.PebBaseAddress;
            Read(m_pPeb + 0x10, &m_pImage, sizeof(m_pImage)); // PEB.ImageBaseAddress
        }
        if (m_Symbols.empty())
            m_Symbols = ReadSymbols(strExe, {"theApp", "g_pVELKModell"});
    }
    bool HasSymbols() const { return m_Symbols.size() == 2 && m_pImage != 0; }

    // PrivateUsage where the system fills it in; Wine leaves it 0, there the
    // committed private regions of the address space are added up.
    SIZE_T PrivateBytes()
    {
        PROCESS_MEMORY_COUNTERS_EX pmc = {};
        pmc.cb = sizeof(pmc);
        if (::GetProcessMemoryInfo(m_hProcess, (PROCESS_MEMORY_COUNTERS*)&pmc, sizeof(pmc)) && pmc.PrivateUsage != 0)
            return pmc.PrivateUsage;
        SIZE_T n = 0;
        MEMORY_BASIC_INFORMATION mbi;
        for (const char* p = NULL; ::VirtualQueryEx(m_hProcess, p, &mbi, sizeof(mbi)) == sizeof(mbi);
             p = (const char*)mbi.BaseAddress + mbi.RegionSize) {
            if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE)
                n += mbi.RegionSize;
            if (mbi.RegionSize == 0)
                break;
        }
        return n;
    }
    // GetProcessHandleCount where the system has it; where it answers 0
    // (Wine), the process's entries in the system's handle list are counted.
    DWORD Handles()
    {
        DWORD n = 0;
        if (::GetProcessHandleCount(m_hProcess, &n) && n != 0)
            return n;
        return CountSystemHandles();
    }
    // GetGuiResources where the system has it; Wine has none (it answers 0),
    // there the live entries of the process's GDI handle table are counted.
    DWORD GdiObjects(bool* pbFromTable = NULL)
    {
        DWORD n = ::GetGuiResources(m_hProcess, GR_GDIOBJECTS);
        if (pbFromTable != NULL)
            *pbFromTable = n == 0;
        return n != 0 ? n : CountGdiTable();
    }

    // The device model's buffer pool: requests refused; -1 unreadable.
    long PoolRefusals()
    {
        const CThreadBufferPool* p = ReadModelPart<CThreadBufferPool>([](CVELKModell* m) { return &m->Pool(); });
        return p != NULL ? p->GetRefusedCount() : -1;
    }
    // Frames the receive monitor stored since its thread began; -1 unreadable.
    long RxStored()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        ULONG_PTR pThread = 0, pFrame = 0;
        LONG n = -1;
        if (!HasSymbols() || !Read(Address("theApp") + offsetof(CVELKApp, m_pRxMonitor), &pThread, sizeof(pThread))
            || pThread == 0 || !Read(pThread + offsetof(CWinThread, m_pMainWnd), &pFrame, sizeof(pFrame))
            || pFrame == 0 || !Read(pFrame + offsetof(CCANMonitorRxFrameWnd, m_nStored), &n, sizeof(n)))
            return -1;
#pragma GCC diagnostic pop
        return n;
    }

private:
    bool Read(ULONG_PTR pAddress, void* pOut, size_t cb)
    {
        SIZE_T nRead = 0;
        return ::ReadProcessMemory(m_hProcess, (LPCVOID)pAddress, pOut, cb, &nRead) && nRead == cb;
    }
    ULONG_PTR Address(const char* pszName) { return m_pImage + m_Symbols[pszName]; }

    // A member object of the device model, copied out of the process; its
    // offset is taken from this build's headers (the model is never made here).
    template <class T, class F>
    const T* ReadModelPart(F part)
    {
        alignas(CVELKModell) static char model[sizeof(CVELKModell)];
        alignas(T) static char copy[sizeof(T)];
        const size_t nOffset = (size_t)((const char*)part(reinterpret_cast<CVELKModell*>(model)) - model);
        ULONG_PTR pModel = 0;
        if (!HasSymbols() || !Read(Address("g_pVELKModell"), &pModel, sizeof(pModel)) || pModel == 0
            || !Read(pModel + nOffset, copy, sizeof(copy)))
            return NULL;
        return reinterpret_cast<const T*>(copy);
    }

    DWORD CountSystemHandles()
    {
        // SystemHandleInformation: a count, then entries of owner id, type,
        // flags, handle, object and access.
        struct ENTRY
        {
            ULONG nOwnerPid;
            BYTE nType, nFlags;
            USHORT nHandle;
            void* pObject;
            ULONG nAccess;
        };
        const ULONG kSystemHandleInformation = 16;
        const NTSTATUS kLengthMismatch = (NTSTATUS)0xC0000004;
        std::vector<unsigned char> buf(1 << 20);
        NTSTATUS st;
        ULONG n = 0;
        while ((st = ::NtQuerySystemInformation((SYSTEM_INFORMATION_CLASS)kSystemHandleInformation, buf.data(),
                                                (ULONG)buf.size(), &n))
                   == kLengthMismatch
               && buf.size() < (64u << 20))
            buf.resize(std::max<size_t>(buf.size() * 2, n));
        if (st != 0)
            return 0;
        const DWORD dwPid = ::GetProcessId(m_hProcess);
        const ULONG nCount = *(const ULONG*)buf.data();
        const ENTRY* p = (const ENTRY*)(buf.data() + sizeof(void*));
        DWORD nOwn = 0;
        for (ULONG i = 0; i < nCount && (const unsigned char*)(p + i + 1) <= buf.data() + buf.size(); i++)
            nOwn += p[i].nOwnerPid == dwPid;
        return nOwn;
    }

    // Wine's GDI handle table (PEB.GdiSharedHandleTable): 65536 entries of
    // 24 bytes; an entry in use has a type (byte 14) other than 0.
    DWORD CountGdiTable()
    {
        ULONG_PTR pTable = 0;
        if (m_pPeb == 0 || !Read(m_pPeb + 0xF8, &pTable, sizeof(pTable)) || pTable == 0)
            return 0;
        const size_t kEntries = 0x10000, kEntry = 24;
        std::vector<unsigned char> table(kEntries * kEntry);
        if (!Read(pTable, table.data(), table.size()))
            return 0;
        DWORD n = 0;
        for (size_t i = 0; i < kEntries; i++)
            n += table[i * kEntry + 14] != 0;
        return n;
    }

    // Image-relative addresses of the named symbols in the file's COFF symbol table.
    static std::map<std::string, ULONG_PTR> ReadSymbols(const std::string& strExe,
                                                        const std::vector<std::string>& names)
    {
        std::map<std::string, ULONG_PTR> found;
        const std::vector<unsigned char> f = ReadFile(strExe);
        if (f.size() < sizeof(IMAGE_DOS_HEADER))
            return found;
        const auto* dos = (const IMAGE_DOS_HEADER*)f.data();
        if ((size_t)dos->e_lfanew + sizeof(IMAGE_NT_HEADERS64) > f.size())
            return found;
        const auto* nt = (const IMAGE_NT_HEADERS64*)(f.data() + dos->e_lfanew);
        const IMAGE_FILE_HEADER& fh = nt->FileHeader;
        const auto* sections =
            (const IMAGE_SECTION_HEADER*)((const unsigned char*)&nt->OptionalHeader + fh.SizeOfOptionalHeader);
        const size_t nSymbols = fh.NumberOfSymbols;
        const size_t nStrings = fh.PointerToSymbolTable + nSymbols * IMAGE_SIZEOF_SYMBOL;
        if (fh.PointerToSymbolTable == 0 || nStrings > f.size())
            return found;
        for (size_t i = 0; i < nSymbols; i++) {
            const auto* s = (const IMAGE_SYMBOL*)(f.data() + fh.PointerToSymbolTable + i * IMAGE_SIZEOF_SYMBOL);
            std::string strName;
            if (s->N.Name.Short != 0)
                strName.assign((const char*)s->N.ShortName, strnlen((const char*)s->N.ShortName, 8));
            else if (nStrings + s->N.Name.Long < f.size())
                strName = (const char*)f.data() + nStrings + s->N.Name.Long;
            if (s->SectionNumber > 0 && s->SectionNumber <= fh.NumberOfSections
                && std::find(names.begin(), names.end(), strName) != names.end())
                found[strName] = sections[s->SectionNumber - 1].VirtualAddress + s->Value;
            i += s->NumberOfAuxSymbols;
        }
        return found;
    }

    HANDLE m_hProcess = NULL;
    ULONG_PTR m_pPeb = 0;
    ULONG_PTR m_pImage = 0;
    std::map<std::string, ULONG_PTR> m_Symbols;
};

/////////////////////////////////////////////////////////////////////////////
// The receive log of a cycle against what was sent

typedef CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_SCROLL RxRow;

// The rows of the scrolling list in a saved receive log (".cmr": the data
// object, then the store with two reserved ints, the row count and the rows).
std::vector<RxRow> ReadRxLog(const std::string& strCmr)
{
    std::vector<RxRow> rows;
    const std::vector<unsigned char> b = ReadFile(strCmr);
    static const char szClass[] = "CCANMonitorRxMessageListe";
    auto it = std::search(b.begin(), b.end(), szClass, szClass + sizeof(szClass) - 1);
    if (it == b.end())
        return rows;
    size_t at = (size_t)(it - b.begin()) + sizeof(szClass) - 1 + 2 * sizeof(int);
    int n = 0;
    if (at + sizeof(n) > b.size())
        return rows;
    memcpy(&n, b.data() + at, sizeof(n));
    at += sizeof(n);
    for (int i = 0; i < n && at + sizeof(RxRow) <= b.size(); i++, at += sizeof(RxRow)) {
        RxRow r;
        memcpy(&r, b.data() + at, sizeof(r));
        rows.push_back(r);
    }
    return rows;
}

// A device record (padded to 19 bytes, as the reader hands it on) as the
// receive store reads it.
RxRow RowOfRecord(const BYTE* pRecord)
{
    RxRow r = {};
    memcpy(&r.Zeit.nSekunden, pRecord, 4);
    memcpy(&r.Zeit.wMillisekunden, pRecord + 4, 2);
    r.bExtended = (pRecord[6] & CANRX_FRAMEINFO_EXTENDED) != 0;
    r.bRTR = (pRecord[6] & CANRX_FRAMEINFO_RTR) != 0;
    r.nDLC = pRecord[6] & CANRX_FRAMEINFO_DLC;
    if (r.bExtended) {
        r.nID = ((((DWORD)pRecord[7] << 24) | ((DWORD)pRecord[8] << 16) | ((DWORD)pRecord[9] << 8) | pRecord[10]) >> 3)
                & 0x1FFFFFFF;
        memcpy(r.abData, pRecord + 11, 8);
    } else {
        r.nID = ((((DWORD)pRecord[7] << 8) | pRecord[8]) >> 5) & 0x7FF;
        memcpy(r.abData, pRecord + 9, 8);
    }
    return r;
}

bool SameFrame(const RxRow& a, const RxRow& b)
{
    return !a.bOverrun && !b.bOverrun && a.bExtended == b.bExtended && a.nID == b.nID && a.bRTR == b.bRTR
           && a.nDLC == b.nDLC && memcmp(a.abData, b.abData, sizeof(a.abData)) == 0;
}

std::string RowText(const RxRow& r)
{
    char sz[128];
    int n = snprintf(sz, sizeof(sz), "#%lu %d.%03u s %s %lX%s [%u]", (unsigned long)r.nNumber, r.Zeit.nSekunden,
                     (unsigned)r.Zeit.wMillisekunden, r.bExtended ? "ext" : "std", (unsigned long)r.nID,
                     r.bRTR ? " RTR" : "", (unsigned)r.nDLC);
    for (int i = 0; i < std::min<int>(r.nDLC, 8) && !r.bRTR && n < (int)sizeof(sz) - 4; i++)
        n += snprintf(sz + n, sizeof(sz) - n, " %02X", r.abData[i]);
    return r.bOverrun ? "overrun" : sz;
}

// The frames of a receive log by their origin: the stream's records (record i
// stamped 1 + i/1000 s and i%1000 ms by the emulator), the probe of the first
// transmit row (0x123: 0A 1B FF) and the cyclic entry (0x456: 01 02), both
// echoed with the tester's clock; the rest, and stream records stored more
// than once or not at all.
struct RxLogCount
{
    long nRows = 0, nStream = 0, nStreamTwice = 0, nStreamMissing = 0, nProbe = 0, nCyclic = 0, nOther = 0;
    std::vector<std::string> examples; // the first rows that are not as sent once
};

RxLogCount CountRxLog(const std::vector<RxRow>& rows, long long nStreamed)
{
    RxLogCount c;
    std::vector<unsigned char> seen((size_t)std::max(nStreamed, 0LL));
    // Time, frame information, identifier (shifted left by 5), data.
    static const BYTE kProbe[CANRX_RECORD_MAXSIZE] = {0, 0, 0, 0, 0, 0, 0x03, 0x24, 0x60, 0x0A, 0x1B, 0xFF};
    static const BYTE kCyclic[CANRX_RECORD_MAXSIZE] = {0, 0, 0, 0, 0, 0, 0x02, 0x8A, 0xC0, 0x01, 0x02};
    const RxRow probe = RowOfRecord(kProbe), cyclic = RowOfRecord(kCyclic);
    auto example = [&](const char* pszWhat, const RxRow& r) {
        if (c.examples.size() < 8)
            c.examples.push_back(std::string(pszWhat) + " " + RowText(r));
    };
    for (const RxRow& r : rows) {
        c.nRows++;
        const long long i = (long long)(r.Zeit.nSekunden - 1) * 1000 + r.Zeit.wMillisekunden;
        if (!r.bOverrun && r.Zeit.nSekunden >= 1 && r.Zeit.wMillisekunden < 1000 && i < nStreamed) {
            BYTE rec[CANRX_RECORD_MAXSIZE] = {};
            CEmuTester::MakePatternRecord((DWORD)i, rec);
            if (SameFrame(r, RowOfRecord(rec))) {
                c.nStream++;
                if (seen[(size_t)i]++ != 0) {
                    c.nStreamTwice++;
                    example("stream record stored again:", r);
                }
                continue;
            }
        }
        if (SameFrame(r, probe)) {
            c.nProbe++;
        } else if (SameFrame(r, cyclic)) {
            c.nCyclic++;
            if (c.nCyclic > 5)
                example("cyclic frame beyond the 5th:", r);
        } else {
            c.nOther++;
            example("not sent:", r);
        }
    }
    for (unsigned char n : seen)
        c.nStreamMissing += n == 0;
    return c;
}

/////////////////////////////////////////////////////////////////////////////
// One run of the program

struct CSoak : MonitorWindows
{
    CSoakEmulator emu;
    CProcessProbe probe;
    std::string strFailed;  // the step that did not complete
    std::string strCrashed; // what the crash handler showed or wrote
    ULONGLONG tStart = 0;

    std::string Exe() { return BuildDir() + "\\bin\\" + Lang() + "\\VELK.exe"; }

    bool Step(bool bDone, const std::string& strStep)
    {
        if (!bDone && strFailed.empty())
            strFailed = strStep;
        return bDone;
    }

    // The crash handler's question is answered with "save"; its box after
    // the save is read and closed.
    bool CrashBoxes()
    {
        for (HWND h : velk.Visible()) {
            const std::string strTitle = Titel(h);
            if (strTitle.rfind("Crash", 0) == 0) {
                strCrashed += "the crash handler asked to save a dump; ";
                ::PostMessageA(h, WM_COMMAND, IDOK, 0);
            } else if (!strCrashed.empty() && ::GetDlgItem(h, IDOK) != NULL && ::GetDlgItem(h, IDNO) == NULL
                       && ::GetDlgItem(h, 0xFFFF) != NULL) {
                char sz[512] = "";
                ::GetDlgItemTextA(h, 0xFFFF, sz, sizeof(sz));
                strCrashed += std::string("it said: ") + sz + "; ";
                ::PostMessageA(h, WM_COMMAND, IDOK, 0);
            }
        }
        return !strCrashed.empty();
    }

    bool Start(const std::string& strArgs)
    {
        strFailed.clear();
        strCrashed.clear();
        ::DeleteFileA(DumpPath().c_str());
        tStart = ::GetTickCount64();
        hTx = hRx = NULL;
        velk.m_WaehrendStart = [&] { CrashBoxes(); };
        ::testing::AssertionResult r = velk.Start("pipe", strArgs, emu.m_strPipe.c_str());
        velk.m_WaehrendStart = nullptr;
        if (!r) {
            strFailed = r.message();
            return false;
        }
        probe.Attach(velk.m_pi.hProcess, Exe());
        return Step(
            afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 30000),
            "the tester was not ready in 30 s");
    }

    // Closes the program and waits for its end; the exit code, or a text
    // saying why the end is abnormal ("" for a normal end).
    std::string Close(DWORD* pdwExit)
    {
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        bool bEnded = afxtest::PumpUntil(
            [&] {
                if (::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
                    return true;
                if (CrashBoxes())
                    return false;
                velk.RepostClose();
                for (HWND h : velk.Visible())
                    if (h != velk.m_hMain && ::GetDlgItem(h, IDNO) != NULL)
                        ::PostMessageA(h, WM_COMMAND, ::GetDlgItem(h, IDCANCEL) != NULL ? IDNO : IDYES, 0);
                return false;
            },
            60000);
        std::string strWhy;
        if (!bEnded) {
            strWhy = "did not end within 60 s of its close (windows: " + velk.OtherWindowsText() + ")";
            EndProcess(velk.m_pi, 99);
            *pdwExit = 99;
        } else {
            *pdwExit = velk.ExitCode();
            EndProcess(velk.m_pi, 99);
        }
        if (*pdwExit != 0 && strWhy.empty())
            strWhy = "exit code " + Hex(*pdwExit);
        KeepDump();
        if (!strCrashed.empty())
            strWhy += (strWhy.empty() ? "" : ", ") + strCrashed;
        return strWhy;
    }

    // A dump the crash handler wrote is moved aside (the handler overwrites
    // its file on every crash) and its exception is named.
    int nDumps = 0;
    void KeepDump()
    {
        const std::string strDump = DumpPath();
        if (::GetFileAttributesA(strDump.c_str()) == INVALID_FILE_ATTRIBUTES)
            return;
        const std::string strKept =
            OwnTempPath(("VELK-" + Lang() + "-crash-" + std::to_string(++nDumps)).c_str(), ".dmp");
        const std::string strFile =
            ::MoveFileExA(strDump.c_str(), strKept.c_str(), MOVEFILE_REPLACE_EXISTING) ? strKept : strDump;
        strCrashed += "crash dump written: " + strFile + " (" + DumpException(ReadFile(strFile)) + "); ";
    }
    // The exception stream of a minidump: code, address and thread.
    static std::string DumpException(const std::vector<unsigned char>& b)
    {
        if (b.size() < sizeof(MINIDUMP_HEADER) || memcmp(b.data(), "MDMP", 4) != 0)
            return "not a minidump";
        const auto* h = (const MINIDUMP_HEADER*)b.data();
        for (ULONG32 i = 0; i < h->NumberOfStreams; i++) {
            const size_t nAt = h->StreamDirectoryRva + i * sizeof(MINIDUMP_DIRECTORY);
            if (nAt + sizeof(MINIDUMP_DIRECTORY) > b.size())
                break;
            const auto* d = (const MINIDUMP_DIRECTORY*)(b.data() + nAt);
            if (d->StreamType != ExceptionStream || d->Location.Rva + sizeof(MINIDUMP_EXCEPTION_STREAM) > b.size())
                continue;
            const auto* e = (const MINIDUMP_EXCEPTION_STREAM*)(b.data() + d->Location.Rva);
            char sz[128];
            snprintf(sz, sizeof(sz), "exception 0x%lX at 0x%llX on thread %lu",
                     (unsigned long)e->ExceptionRecord.ExceptionCode,
                     (unsigned long long)e->ExceptionRecord.ExceptionAddress, (unsigned long)e->ThreadId);
            return sz;
        }
        return "minidump without an exception";
    }

    static std::string Hex(DWORD dw)
    {
        char sz[16];
        snprintf(sz, sizeof(sz), "0x%lX", (unsigned long)dw);
        return sz;
    }
    // The crash handler's dump: the temporary folder and the program's name.
    static std::string DumpPath() { return TempPath("VELK.dmp"); }

    // The lines of the program's log (the left pane of its output window,
    // shown or not) that hold the text.
    std::string ProgramLogLines(const char* pszText)
    {
        struct FIND
        {
            DWORD dwPid;
            HWND hPane;
        } find = {velk.m_pi.dwProcessId, NULL};
        ::EnumWindows(
            [](HWND h, LPARAM l) -> BOOL {
                FIND* p = reinterpret_cast<FIND*>(l);
                DWORD dwPid = 0;
                ::GetWindowThreadProcessId(h, &dwPid);
                if (dwPid != p->dwPid || ::GetDlgItem(h, 1023) == NULL || ::GetDlgItem(h, 1024) == NULL)
                    return TRUE;
                p->hPane = ::GetDlgItem(h, 1023);
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&find));
        if (find.hPane == NULL)
            return "";
        std::string strLog((size_t)SendToProgram(find.hPane, WM_GETTEXTLENGTH) + 1, '\0');
        SendToProgram(find.hPane, WM_GETTEXT, strLog.size(), (LPARAM)strLog.data());
        std::string strLines;
        for (size_t at = 0; (at = strLog.find(pszText, at)) != std::string::npos;) {
            const size_t nStart = strLog.rfind('\n', at) == std::string::npos ? 0 : strLog.rfind('\n', at) + 1;
            const size_t nEnd = std::min(strLog.find('\n', at), strLog.size());
            strLines += "    " + strLog.substr(nStart, nEnd - nStart) + "\n";
            at = nEnd;
        }
        return strLines;
    }

    // Waits until the emulator has streamed nCount frames; their number, -1
    // without an answer.
    long long WaitForStream(DWORD nCount)
    {
        long long nStreamed = 0;
        afxtest::PumpUntil(
            [&] { return CrashBoxes() || (nStreamed = emu.Streamed()) >= (long long)nCount || nStreamed < 0; },
            nCount / kBusRate * 1000 + 60000);
        return nStreamed;
    }
    // The frames the receive monitor has stored and those the tester has
    // sent back of the program's transmissions, read as a pair.
    struct Counts
    {
        long nStored = -1;
        long long nEchoed = -1;
        bool Read() const { return nStored >= 0 && nEchoed >= 0; }
    };
    // Waits until the receive monitor has stored every frame the tester sent
    // since `from`: nStreamed records of the stream and the echoes since
    // from.nEchoed (the program's transmissions, a command it repeated
    // included), or its count has stood still for dwStillMs: as long as the
    // store still grows, the frames are on their way. The echoes are
    // counted before the store: the frames come in the order they were sent,
    // so a store that holds as many holds exactly these. The pair last read.
    Counts WaitAllStored(const Counts& from, long long nStreamed, DWORD dwStillMs)
    {
        Counts now;
        long nLast = -2;
        ULONGLONG tLast = ::GetTickCount64();
        afxtest::PumpUntil(
            [&] {
                now.nEchoed = emu.Echoed();
                now.nStored = probe.RxStored();
                if (now.nStored != nLast) {
                    nLast = now.nStored;
                    tLast = ::GetTickCount64();
                }
                return !now.Read() || now.nStored - from.nStored == nStreamed + now.nEchoed - from.nEchoed
                       || ::GetTickCount64() - tLast >= dwStillMs || CrashBoxes();
            },
            INFINITE);
        return now;
    }
};

struct Totals
{
    int nCycles = 0, nAbnormal = 0, nFailed = 0;
    double dSeconds = 0, dMin = 1e9, dMax = 0;
    long long nLost = 0;
    int nRounds = 0; // monitor rounds of the stress form
};

// The end of a cycle: the program closed (or its end seen) and the time
// counted; then, after the cycle's line, what was abnormal.
struct CycleEnd
{
    DWORD dwExit = 0;
    std::string strWhy;
    double dSeconds = 0;
};
CycleEnd EndCycle(CSoak& soak, Totals& totals)
{
    CycleEnd end;
    end.strWhy = soak.velk.m_pi.hProcess != NULL ? soak.Close(&end.dwExit) : soak.strCrashed;
    end.dSeconds = Seconds(soak.tStart);
    totals.nCycles++;
    totals.dSeconds += end.dSeconds;
    totals.dMin = std::min(totals.dMin, end.dSeconds);
    totals.dMax = std::max(totals.dMax, end.dSeconds);
    return end;
}
bool ReportCycle(CSoak& soak, const CycleEnd& end, Totals& totals)
{
    if (!end.strWhy.empty()) {
        totals.nAbnormal++;
        printf("  ABNORMAL EXIT: %s\n", end.strWhy.c_str());
    }
    if (!soak.strFailed.empty()) {
        totals.nFailed++;
        printf("  step failed: %s\n", soak.strFailed.c_str());
    }
    return end.strWhy.empty() && soak.strFailed.empty();
}

// The transmit list the cycles start with, in a file of this run.
std::string WriteTransmitList(const char* pszName)
{
    const std::string strCmt = OwnTempPath(pszName, ".cmt");
    std::vector<unsigned char> b = TransmitListFile();
    std::ofstream f(strCmt, std::ios::binary);
    f.write((const char*)b.data(), (std::streamsize)b.size());
    return strCmt;
}

bool Cycle(CSoak& soak, int nCycle, DWORD nSeconds, const std::string& strCmt, Totals& totals)
{
    const std::string strCmr = OwnTempPath("velk-soak", ".cmr");
    ::DeleteFileA(strCmr.c_str());
    long long nLost = 0;
    bool bMeasured = false;
    std::string strDetail;
    const long long nEchoedBefore = soak.emu.Echoed();
    // A transmit list on the command line opens both monitors with the list.
    if (soak.Start("\"" + strCmt + "\"") && soak.Step(soak.WaitForFrames(), "the CAN monitors did not open")
        && soak.Step(afxtest::PumpUntil([&] { return soak.TxRows() == 2; }, 20000), "the transmit list did not show")
        && soak.Step(soak.StartController(), "the controller did not start")
        // The store keeps the whole cycle, so that the saved log can be
        // compared frame by frame with what was sent.
        && soak.Step(soak.Settings(0, IDC_CANMON_OPT_MAXCOUNT,
                                   [](HWND hPage) {
                                       SendToProgram(::GetDlgItem(hPage, IDC_CANMON_OPT_MAXCOUNT), WM_SETTEXT, 0,
                                                     (LPARAM) "999999");
                                   }),
                     "the receive store's maximum was not set")) {
        // The count before the stream: once the store holds the probe's
        // echoes (the receive thread began with the program, before the
        // controller ran).
        const CSoak::Counts start = soak.WaitAllStored(CSoak::Counts{0, nEchoedBefore}, 0, 3000);
        // The cyclic entry (5 frames, 10 ms apart) goes out during the stream.
        const DWORD nCount = kBusRate * nSeconds;
        soak.emu.Stream(kBusRate, nCount);
        soak.ClickSend(1);
        const long long nStreamed = soak.WaitForStream(nCount);
        const CSoak::Counts end = soak.WaitAllStored(start, nStreamed, 3000);
        bMeasured = nEchoedBefore >= 0 && nStreamed >= 0 && start.Read() && end.Read();
        if (bMeasured) {
            nLost = nStreamed + end.nEchoed - start.nEchoed - (end.nStored - start.nStored);
            // A command whose answer came late is sent again: the tester
            // then runs the entry twice, and the bus carries its frames twice.
            if (end.nEchoed - start.nEchoed != 5)
                strDetail += "  the tester sent " + std::to_string(end.nEchoed - start.nEchoed)
                             + " frames of the program's transmissions during the stream (5 of the cyclic entry "
                               "expected)\n"
                             + soak.ProgramLogLines("Nochmal");
        }
        soak.Step(soak.FileDialog(32873, strCmr)
                      && afxtest::PumpUntil([&] { return !ReadFile(strCmr).empty(); }, 20000),
                  "the receive log was not saved");
        if (bMeasured && nLost != 0) {
            // What the log holds against what was sent.
            const RxLogCount c = CountRxLog(ReadRxLog(strCmr), nStreamed);
            strDetail += "  receive log: " + std::to_string(c.nRows) + " rows: " + std::to_string(c.nStream)
                         + " of the stream (" + std::to_string(c.nStreamTwice) + " stored again, "
                         + std::to_string(c.nStreamMissing) + " missing), " + std::to_string(c.nProbe) + " probe, "
                         + std::to_string(c.nCyclic) + " cyclic, " + std::to_string(c.nOther) + " other\n";
            for (const std::string& str : c.examples)
                strDetail += "    " + str + "\n";
        }
    }
    const CycleEnd end = EndCycle(soak, totals);
    // The program opens the receive log it saved last when its monitor
    // opens: a log left behind would stand in the next run's monitor. One
    // whose count differs is kept under a name of the cycle.
    if (bMeasured && nLost != 0) {
        const std::string strKept =
            OwnTempPath(("velk-soak-" + Lang() + "-cycle-" + std::to_string(nCycle)).c_str(), ".cmr");
        if (::MoveFileExA(strCmr.c_str(), strKept.c_str(), MOVEFILE_REPLACE_EXISTING))
            strDetail += "  receive log kept: " + strKept + "\n";
    }
    ::DeleteFileA(strCmr.c_str());
    if (nLost > 0)
        totals.nLost += nLost;
    printf("cycle %d (%s): %.1f s, exit code %s", nCycle, Lang().c_str(), end.dSeconds, CSoak::Hex(end.dwExit).c_str());
    // A negative loss means more frames arrived than were sent: worth seeing too.
    if (bMeasured)
        printf(", frames lost %lld", nLost);
    else
        printf(", frames lost not measured");
    printf("\n%s", strDetail.c_str());
    return ReportCycle(soak, end, totals);
}

int ShortForm(CSoak& soak, int nCycles, DWORD nSeconds)
{
    const std::string strCmt = WriteTransmitList("velk-soak");
    printf("soak (%s): %d cycles of start, both CAN monitors, %lu s of stream at %lu frames/s with the cyclic list "
           "sent, log saved, close with the monitors open\n",
           Lang().c_str(), nCycles, (unsigned long)nSeconds, (unsigned long)kBusRate);
    Totals totals;
    for (int i = 1; i <= nCycles; i++)
        Cycle(soak, i, nSeconds, strCmt, totals);
    ::DeleteFileA(strCmt.c_str());
    printf("soak (%s): %d cycles, %d abnormal exits, %d cycles with a failed step, %lld frames lost; time per cycle "
           "%.1f s (%.1f to %.1f)\n",
           Lang().c_str(), totals.nCycles, totals.nAbnormal, totals.nFailed, totals.nLost,
           totals.dSeconds / std::max(totals.nCycles, 1), totals.dMin, totals.dMax);
    return totals.nAbnormal == 0 && totals.nFailed == 0 && totals.nLost == 0 ? 0 : 1;
}

struct Usage
{
    SIZE_T nPrivate;
    DWORD nHandles, nGdi;
};

Usage Measure(CProcessProbe& probe)
{
    return {probe.PrivateBytes(), probe.Handles(), probe.GdiObjects()};
}

// Processor time the process has used, user and kernel, in seconds.
double ProcessorSeconds(HANDLE hProcess)
{
    FILETIME c, e, k, u;
    if (!::GetProcessTimes(hProcess, &c, &e, &k, &u))
        return 0;
    auto s = [](const FILETIME& f) { return (((ULONGLONG)f.dwHighDateTime << 32) | f.dwLowDateTime) / 1e7; };
    return s(k) + s(u);
}

// Frames the tester has sent that the receive store does not hold yet, and
// how many of them the tester still holds for a read of the program.
struct Backlog
{
    long long nFrames = 0, nInTester = 0;
    long nStored = 0; // the store's count it was read with
    bool bRead = true; // every count answered
    int nUnread = 0;   // samples left out because a count did not answer or ran back
    long nLastStored = 0;
    std::string strOdd; // the first readings left out, for a look
    // The largest seen: the backlog, when it was and the tester's part then;
    // the tester's own largest part and when.
    long long nInTesterAtPeak = 0;
    double dAt = 0, dInTesterAt = 0;
    void Max(const Backlog& now, double dNow)
    {
        // The store's count only grows: one read lower than before is a
        // misread of the other process.
        if (!now.bRead || now.nStored < nLastStored) {
            if (nUnread++ < 3)
                strOdd += "  left out at " + std::to_string((int)dNow) + " s: stored " + std::to_string(now.nStored)
                          + " (before " + std::to_string(nLastStored) + "), in the tester "
                          + std::to_string(now.nInTester) + ", backlog " + std::to_string(now.nFrames) + "\n";
            return;
        }
        nLastStored = now.nStored;
        if (now.nFrames > nFrames) {
            nFrames = now.nFrames;
            nInTesterAtPeak = now.nInTester;
            dAt = dNow;
        }
        if (now.nInTester > nInTester) {
            nInTester = now.nInTester;
            dInTesterAt = dNow;
        }
    }
};

// Read against the order the frames go: the store first, then the tester's
// queue, then what the tester has sent, so that no frame is counted stored
// that is not counted sent (the backlog read is at most the few frames sent
// meanwhile too high). The stream's count goes to *pnStreamed.
Backlog ReadBacklog(CSoak& soak, long long* pnStreamed, long nStored0, long long nEchoed0)
{
    Backlog b;
    b.nStored = soak.probe.RxStored() - nStored0;
    b.nInTester = soak.emu.Queued();
    *pnStreamed = soak.emu.Streamed();
    const long long nEchoed = soak.emu.Echoed();
    b.bRead = b.nStored + nStored0 >= 0 && b.nInTester >= 0 && *pnStreamed >= 0 && nEchoed >= 0;
    b.nFrames = *pnStreamed + nEchoed - nEchoed0 - b.nStored;
    return b;
}

int LongForm(CSoak& soak, int nMinutes)
{
    printf("soak (%s), long form: %d minutes of stream at %lu frames/s into the open receive monitor\n",
           Lang().c_str(), nMinutes, (unsigned long)kBusRate);
    if (!soak.Start("")) {
        printf("the program did not start: %s\n", soak.strFailed.c_str());
        return 1;
    }
    soak.velk.Command(32856);
    if (!soak.Step(afxtest::PumpUntil([&] { return (soak.hRx = soak.FindFrame(soak.RxTitle())) != NULL; }, 30000),
                   "the receive monitor did not open")) {
        DWORD dw = 0;
        soak.Close(&dw);
        printf("%s\n", soak.strFailed.c_str());
        return 1;
    }
    // The controller runs; the stream comes whatever it sends.
    soak.Send(soak.hRx, 32875);
    afxtest::PumpFor(2000);
    if (!soak.probe.HasSymbols())
        printf("note: VELK.exe has no symbol table here: the program's own counters cannot be read\n");
    bool bGdiTable = false;
    soak.probe.GdiObjects(&bGdiTable);
    const Usage start = Measure(soak.probe);
    const long nRefused0 = soak.probe.PoolRefusals();
    const long nStored0 = soak.probe.RxStored();
    const long long nEchoed0 = soak.emu.Echoed();
    printf("at start: private bytes %zu, handles %lu, GDI objects %lu%s\n", (size_t)start.nPrivate,
           (unsigned long)start.nHandles, (unsigned long)start.nGdi,
           bGdiTable ? " (counted in the process's GDI handle table: Wine has no GetGuiResources)" : "");
    const DWORD nTotal = kBusRate * 60 * (DWORD)nMinutes;
    const double dCpu0 = ProcessorSeconds(soak.velk.m_pi.hProcess);
    const ULONGLONG t0 = ::GetTickCount64();
    soak.emu.Stream(kBusRate, nTotal);
    // The backlog (frames the tester sent that the store does not hold yet)
    // is read every second, and where it waits: in the tester for a read of
    // the program, or else in the reads, the pipe and the program's pool
    // (these hold at most 100 transfers and the pool's budget).
    Backlog peak;
    long long nStreamed = 0;
    for (int nSecond = 1; nStreamed < (long long)nTotal && nStreamed >= 0 && !soak.CrashBoxes(); nSecond++) {
        afxtest::PumpUntil([&] { return soak.CrashBoxes() || ::GetTickCount64() - t0 >= nSecond * 1000ull; },
                           120000);
        const Backlog now = ReadBacklog(soak, &nStreamed, nStored0, nEchoed0);
        peak.Max(now, Seconds(t0));
        if (nSecond % 60 == 0 || nStreamed >= (long long)nTotal) {
            const Usage usage = Measure(soak.probe);
            printf("  %.0f s: streamed %lld, stored %ld, backlog %lld (%lld waiting in the tester), pool refusals %ld, "
                   " private bytes %zu, handles %lu, GDI objects %lu\n",
                   Seconds(t0), nStreamed, now.nStored, now.nFrames, now.nInTester,
                   soak.probe.PoolRefusals() - nRefused0,
                   (size_t)usage.nPrivate, (unsigned long)usage.nHandles, (unsigned long)usage.nGdi);
        }
        if (::WaitForSingleObject(soak.velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
            break;
    }
    const double dStream = Seconds(t0);
    const double dCpu = ProcessorSeconds(soak.velk.m_pi.hProcess) - dCpu0;
    // The rest that is on its way: as long as the store grows.
    nStreamed = soak.WaitForStream(nTotal);
    soak.WaitAllStored(CSoak::Counts{nStored0, nEchoed0}, nStreamed, 10000);
    const double s = Seconds(t0);
    const long nStored = soak.probe.RxStored() - nStored0;
    const long long nEchoed = soak.emu.Echoed() - nEchoed0;
    const long nRefused = soak.probe.PoolRefusals() - nRefused0;
    const int nRows = soak.RxRows();
    const Usage end = Measure(soak.probe);
    DWORD dwExit = 0;
    const std::string strWhy = soak.Close(&dwExit);
    // Lost: what the tester sent (the stream and any echo of the program's
    // own transmissions) that never reached the store.
    const long long nLost = nStreamed + nEchoed - nStored;
    printf("stream of %.0f s: %lld frames streamed, %lld echoed, %ld stored (the last %.0f s after the stream's end), "
           "%lld lost\n",
           dStream, nStreamed, nEchoed, nStored, s - dStream, nLost);
    printf("backlog: peak %lld frames at %.0f s (%lld of them waiting in the tester); most waiting in the tester %lld "
           "at %.0f s; %d readings of a second left out (a count did not answer or the store's ran back)\n",
           peak.nFrames, peak.dAt, peak.nInTesterAtPeak, peak.nInTester, peak.dInTesterAt, peak.nUnread);
    printf("%s", peak.strOdd.c_str());
    printf("the program's processor time during the stream: %.1f s (%.0f %% of one core)\n", dCpu,
           dStream > 0 ? 100 * dCpu / dStream : 0.0);
    printf("pool refusals: %ld\n", nRefused);
    printf("receive store at the end: %d rows (the store keeps the latest ones up to its maximum)\n", nRows);
    auto line = [](const char* pszName, long long a, long long b) {
        printf("%s: %lld at start, %lld at end (%+lld)\n", pszName, a, b, b - a);
    };
    line("private bytes", (long long)start.nPrivate, (long long)end.nPrivate);
    line("handles", start.nHandles, end.nHandles);
    line("GDI objects", start.nGdi, end.nGdi);
    printf("close: exit code %s%s%s\n", CSoak::Hex(dwExit).c_str(), strWhy.empty() ? "" : ", ABNORMAL EXIT: ",
           strWhy.c_str());
    const bool bRead = nStreamed >= 0 && nStored0 >= 0 && nRefused0 >= 0;
    return bRead && nLost == 0 && nRefused == 0 && strWhy.empty() && soak.strFailed.empty() ? 0 : 1;
}

/////////////////////////////////////////////////////////////////////////////
// Stress form

// Whether the program has ended (a crash) or the crash handler shows; the
// waits of a round stop on either.
bool Ended(CSoak& soak)
{
    return ::WaitForSingleObject(soak.velk.m_pi.hProcess, 0) == WAIT_OBJECT_0 || soak.CrashBoxes();
}

// Both monitors closed by their menu commands (their save questions answered
// "no"), then opened again by the same commands with the controller started.
bool ReopenMonitors(CSoak& soak)
{
    soak.velk.Command(32855);
    soak.velk.Command(32856);
    if (!soak.Step(afxtest::PumpUntil(
                       [&] {
                           if (Ended(soak))
                               return true;
                           for (HWND h : soak.velk.Visible())
                               if (h != soak.velk.m_hMain && ::GetDlgItem(h, IDNO) != NULL)
                                   ::PostMessageA(h, WM_COMMAND, IDNO, 0);
                           return soak.FindFrame(soak.TxTitle()) == NULL && soak.FindFrame(soak.RxTitle()) == NULL;
                       },
                       30000),
                   "the CAN monitors did not close")
        || Ended(soak))
        return false;
    soak.hTx = soak.hRx = NULL;
    soak.velk.Command(32855);
    soak.velk.Command(32856);
    if (!soak.Step(soak.WaitForFrames(), "the CAN monitors did not open again") || Ended(soak))
        return false;
    soak.Send(soak.hRx, 32875);
    return true;
}

bool StressCycle(CSoak& soak, int nCycle, int nRounds, const std::string& strCmt, Totals& totals)
{
    soak.velk.m_WaehrendStart = nullptr;
    int nDone = 0;
    if (soak.Start("\"" + strCmt + "\"") && soak.Step(soak.WaitForFrames(), "the CAN monitors did not open")
        && soak.Step(soak.StartController(), "the controller did not start")) {
        for (int r = 0; r <= nRounds && !Ended(soak); r++) {
            // A second of stream; the monitors close (or the program ends)
            // half-way through it.
            soak.emu.Stream(kBusRate, kBusRate);
            soak.ClickSend(1);
            afxtest::PumpUntil([&] { return Ended(soak); }, 500);
            if (r == nRounds || !ReopenMonitors(soak))
                break;
            nDone++;
        }
    }
    const CycleEnd end = EndCycle(soak, totals);
    totals.nRounds += nDone;
    printf("cycle %d (%s): %.1f s, %d monitor rounds, exit code %s\n", nCycle, Lang().c_str(), end.dSeconds, nDone,
           CSoak::Hex(end.dwExit).c_str());
    return ReportCycle(soak, end, totals);
}

int StressForm(CSoak& soak, int nCycles, int nRounds)
{
    const std::string strCmt = WriteTransmitList("velk-stress");
    printf("stress (%s): %d cycles of start with both CAN monitors, %d rounds of closing and opening both under "
           "the stream, close of the program with the monitors open under the stream\n",
           Lang().c_str(), nCycles, nRounds);
    Totals totals;
    for (int i = 1; i <= nCycles; i++)
        StressCycle(soak, i, nRounds, strCmt, totals);
    ::DeleteFileA(strCmt.c_str());
    printf("stress (%s): %d cycles, %d monitor rounds, %d abnormal exits, %d crash dumps, %d cycles with a failed "
           "step; time per cycle %.1f s (%.1f to %.1f)\n",
           Lang().c_str(), totals.nCycles, totals.nRounds, totals.nAbnormal, soak.nDumps, totals.nFailed,
           totals.dSeconds / std::max(totals.nCycles, 1), totals.dMin, totals.dMax);
    return totals.nAbnormal == 0 && totals.nFailed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, NULL, _IONBF, 0);
    const bool bLong = argc > 1 && strcmp(argv[1], "long") == 0;
    const bool bStress = argc > 1 && strcmp(argv[1], "stress") == 0;
    // No CAN-type question at start, no monitor reopened from the last run.
    SetOption("Options", "ShowCANTypeSelectDlg", 0);
    SetOption("CANMonitor", "TxWindowActive", 0);
    SetOption("CANMonitor", "RxWindowActive", 0);
    CSoak soak;
    // The emulator's own lines stay out of the report.
    HANDLE hOut = ::GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE hNul = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ::SetStdHandle(STD_OUTPUT_HANDLE, hNul);
    ::testing::AssertionResult r = soak.emu.Start(kSerial);
    ::SetStdHandle(STD_OUTPUT_HANDLE, hOut);
    if (!r) {
        printf("%s\n", r.message());
        return 1;
    }
    int nResult;
    if (bStress)
        nResult =
            StressForm(soak, argc > 2 ? std::max(atoi(argv[2]), 1) : 20, argc > 3 ? std::max(atoi(argv[3]), 0) : 3);
    else if (bLong)
        nResult = LongForm(soak, argc > 2 ? std::max(atoi(argv[2]), 1) : 10);
    else
        nResult = ShortForm(soak, argc > 1 ? std::max(atoi(argv[1]), 1) : 3,
                            argc > 2 ? (DWORD)std::max(atoi(argv[2]), 1) : 3);
    soak.emu.Stop();
    ::CloseHandle(hNul);
    return nResult;
}
