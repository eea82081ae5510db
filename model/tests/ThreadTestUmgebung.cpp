/*
 * Runs the device model against an emulated tester and plays the windows that receive its
 * messages. Messages posted by the model reach FensterProc, which records them by window role;
 * result blocks for the document window go on to Nimm, which copies them, stores them in the
 * project data, returns them to the pool and signals the model. A test can hold blocks back and
 * release them later with Freigeben. The state is static because the window procedure has no
 * access to the fixture, so one test runs at a time and SetUp clears it. Tests call Oeffne after
 * SetUp to plug in the tester.
 */
#include "ThreadTestUmgebung.h"

#include "TestUtil.h"
#include "device/VELKMessages.h"
#include "emulator/EmuSignals.h"
#include "model/MessObjekt.h"
#include "model/MessThreads.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include "platform/usbio/UsbEmu.h"
#include "platform/afx/testing/afxtest.h"

#include <mutex>

std::vector<GEPOSTET> ThreadTest::s_Doc, ThreadTest::s_Main, ThreadTest::s_View;
bool ThreadTest::s_bHalten = false;
UINT ThreadTest::s_nHaltenNur = 0;
std::vector<MSG> ThreadTest::s_Gehalten;

namespace {

// Guards s_Log, which is written from LogProc while the test thread may be reading it in
// WarteAufLog.
std::mutex s_LogMutex;
std::string s_Log;
// Lets the static Nimm reach the pool and the event; valid from SetUp until TearDown resets the
// model.
CVELKModell* s_pModell = NULL;

void LogProc(LPCSTR pszText, void*)
{
    std::lock_guard<std::mutex> lock(s_LogMutex);
    s_Log += pszText;
}

bool IstErgebnis(UINT nMsg)
{
    // These four messages carry a pool block that the receiver has to give back; Nimm relies on
    // this selection.
    return nMsg == WM_USER_FROMMESSTHREAD_NEWM2READDATA || nMsg == WM_USER_FROMMESSTHREAD_NEWM3READDATA
           || nMsg == WM_USER_FROMMESSTHREAD_NEWM5AREADDATA || nMsg == WM_USER_FROMMESSTHREAD_NEWM5BREADDATA;
}

LRESULT CALLBACK FensterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registered window messages start at 0xC000; lower ones are ordinary window messages and get
    // the default handling.
    if (message >= 0xC000) {
        // The property is set after the window is created, so it's still missing for messages sent
        // during creation; the role is then empty.
        const char* pszRolle = (const char*)::GetPropA(hWnd, "rolle");
        const std::string rolle = pszRolle != NULL ? pszRolle : "";
        if (rolle == "doc" && IstErgebnis(message)) {
            // A held block stays allocated in the pool and the model isn't signalled until
            // Freigeben passes it to Nimm. With s_nHaltenNur at 0, all four result messages are
            // held.
            if (ThreadTest::s_bHalten && (ThreadTest::s_nHaltenNur == 0 || ThreadTest::s_nHaltenNur == message)) {
                MSG m = {};
                m.message = message;
                m.wParam = wParam;
                m.lParam = lParam;
                ThreadTest::s_Gehalten.push_back(m);
            } else {
                ThreadTest::Nimm(message, wParam, lParam);
            }
            return 0;
        }
        // The block stays empty here, as just the parameters are recorded. Other messages to the
        // document window are dropped.
        GEPOSTET g{message, wParam, lParam, {}};
        if (rolle == "main")
            ThreadTest::s_Main.push_back(g);
        else if (rolle == "view")
            ThreadTest::s_View.push_back(g);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

HWND Fenster(const char* pszRolle)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FensterProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    // The class is registered again for each window; later calls fail because it exists, and that
    // does no harm.
    wc.lpszClassName = "thread-test-window";
    ::RegisterClassA(&wc);
    HWND h =
        ::CreateWindowExA(0, "thread-test-window", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ::SetPropA(h, "rolle", (HANDLE)pszRolle);
    return h;
}

EMU_SIGNAL Signal(int q, int s, int r, int f)
{
    EMU_SIGNAL sig;
    sig.nQualitaet = q;
    sig.nStoerabstand = s;
    sig.nFlankeSteigend = r;
    sig.nFlankeFallend = f;
    return sig;
}

} // namespace

// The third identifier has bit 31 set and so is an extended one. SetUp and FuenfKnoten both use
// this order, so an index means the same node in the project and on the emulated bus.
const DWORD ThreadTest::s_adwIDs[5] = {0x181, 0x182, 0x80012345, 0x2A0, 0x7FF};

int CThreadHost::GetSelectedNodeIndex()
{
    CVELKDocDaten* p = GetAktuelleDocDaten();
    return p != NULL ? p->GetTeilnehmerListe()->GetSelIndex() : -1;
}

VELKTHREADPROC CThreadHost::GetThreadProc(VELK_MESSTHREAD kind)
{
    return VELKGetMessThreadProc(kind);
}

std::vector<EMU_NODE> ThreadTest::FuenfKnoten()
{
    static const BYTE daten[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // Qualities of 95, 88, 72, 45 and 99: with a limit of 60, just the fourth node, 0x2A0, falls
    // below.
    return {EmuMakeNode(s_adwIDs[0], Signal(95, 2000, 6, 4), 2, daten),
            EmuMakeNode(s_adwIDs[1], Signal(88, 1500, 8, 7), 8, daten),
            EmuMakeNode(s_adwIDs[2], Signal(72, 900, 12, 10), 4, daten),
            EmuMakeNode(s_adwIDs[3], Signal(45, 300, 20, 18), 1, daten),
            EmuMakeNode(s_adwIDs[4], Signal(99, 3000, 3, 3), 0, daten)};
}

void ThreadTest::SetUp()
{
    // The emulated bus has to be in place before the model is initialized further down.
    UsbIoSetBackend(CUsbEmuBus::Get());
    s_Doc.clear();
    s_Main.clear();
    s_View.clear();
    s_Gehalten.clear();
    s_bHalten = false;
    s_nHaltenNur = 0;
    {
        std::lock_guard<std::mutex> lock(s_LogMutex);
        s_Log.clear();
    }
    host.hMain = Fenster("main");
    host.hView = Fenster("view");
    host.hDoc = Fenster("doc");

    pDaten = new CVELKDocDatenCAN;
    for (DWORD id : s_adwIDs)
        ASSERT_TRUE(pDaten->AddTeilnehmer(-1, &id));
    SetzeDocDaten(pDaten);

    pModell = std::make_unique<CVELKModell>();
    s_pModell = pModell.get();
    g_pVELKModell = pModell.get();
    // The host goes in before Initialize, with its windows already created and the project data
    // installed, so the model can ask for them from the start.
    pModell->SetHost(&host);
    pModell->SetLogProc(LogProc, NULL);
    ASSERT_EQ(0u, pModell->Initialize(host.hMain));
}

void ThreadTest::Oeffne(const std::vector<EMU_NODE>& nodes, DWORD dwHoldMs)
{
    EMU_TESTER_CONFIG c;
    c.nodes = nodes;
    c.dwHoldMs = dwHoldMs;
    pTester = std::make_unique<CEmuTester>(c);
    pTester->Plug();
    // Checked before any message is pumped, so plugging in has to connect the model directly. A
    // failed ASSERT leaves just this helper, not the calling test.
    ASSERT_TRUE(pModell->IsConnected());
    Pumpe(50);
}

void ThreadTest::TearDown()
{
    // The order matters: the threads end first, then held blocks and messages still queued are
    // taken while the pool exists, and only then does the model go. The project data is
    // uninstalled before it's deleted, and the USB backend is removed last, after the tester.
    pModell->ShutdownAllMessThreads();
    Freigeben();
    Pumpe(20);
    pModell.reset();
    s_pModell = NULL;
    g_pVELKModell = NULL;
    pTester.reset();
    SetzeDocDaten(NULL);
    delete pDaten;
    ::DestroyWindow(host.hMain);
    ::DestroyWindow(host.hView);
    ::DestroyWindow(host.hDoc);
    UsbIoSetBackend(NULL);
}

void ThreadTest::Nimm(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CVELKModell* m = s_pModell;
    // The M5 messages carry the block in wParam; the M2 and M3 messages carry it in lParam and the
    // node index in wParam.
    void* pBlock = (nMsg == WM_USER_FROMMESSTHREAD_NEWM5AREADDATA || nMsg == WM_USER_FROMMESSTHREAD_NEWM5BREADDATA)
                       ? (void*)wParam
                       : (void*)lParam;
    const DWORD dwSize = m->Pool().GetBlockSize(pBlock);
    // The bytes are copied now because the block goes back to the pool below, and tests look at it
    // later.
    GEPOSTET g{nMsg, wParam, lParam, std::vector<BYTE>((BYTE*)pBlock, (BYTE*)pBlock + dwSize)};
    s_Doc.push_back(g);
    CVELKDocDaten* pDaten = GetAktuelleDocDaten();
    CTeilnehmerListe* pListe = pDaten != NULL ? pDaten->GetTeilnehmerListe() : NULL;
    if (pListe != NULL && dwSize != 0) {
        if (nMsg == WM_USER_FROMMESSTHREAD_NEWM3READDATA || nMsg == WM_USER_FROMMESSTHREAD_NEWM2READDATA) {
            CTeilnehmer* pNode = pListe->GetTeilnehmer((INT_PTR)wParam);
            // Quality results go to view 1 and signal-to-noise results to view 3; the trigger
            // results below go to view 4 of the pseudo node.
            CMessObjekt* pObj =
                pNode != NULL ? pNode->GetMessObjekt(nMsg == WM_USER_FROMMESSTHREAD_NEWM3READDATA ? 1 : 3) : NULL;
            if (pObj != NULL && nMsg == WM_USER_FROMMESSTHREAD_NEWM3READDATA)
                pObj->SetQualitaetsfaktorDaten(*(const _STRUCT_M3_READDATA*)pBlock);
            else if (pObj != NULL)
                pObj->SetStoerabstandDaten(*(const _STRUCT_M2_READDATA*)pBlock);
        } else if (CMessObjekt* pObj = pListe->GetOnlineTriggerMessObjekt(4)) {
            if (nMsg == WM_USER_FROMMESSTHREAD_NEWM5AREADDATA)
                pObj->AddLoggerDaten(*(const _STRUCT_M5A_READDATA*)pBlock);
            else
                pObj->SetTriggerDaten(*(const _STRUCT_M5B_READDATA*)pBlock);
        }
    }
    // Freed before the event is set, so a thread woken by it finds the block back in the pool.
    // Both happen even if no object took the data.
    m->Pool().Free(pBlock);
    ::SetEvent(m->GetResultTakenEvent());
}

void ThreadTest::Freigeben()
{
    std::vector<MSG> v;
    // Empties the list and ends holding before the blocks are taken, in the order they arrived.
    v.swap(s_Gehalten);
    s_bHalten = false;
    for (const MSG& m : v)
        Nimm(m.message, m.wParam, m.lParam);
}

bool ThreadTest::PumpUntil(const std::function<bool()>& f, DWORD dwMax)
{
    return afxtest::PumpUntil(f, dwMax);
}

void ThreadTest::Pumpe(DWORD dwMs)
{
    const ULONGLONG qwEnde = ::GetTickCount64() + dwMs;
    // The condition is the clock itself; the extra second keeps the limit from ending the wait
    // first.
    PumpUntil([&] { return ::GetTickCount64() >= qwEnde; }, dwMs + 1000);
}

bool ThreadTest::WarteAufLog(const std::string& s, DWORD dwMax)
{
    const ULONGLONG qwEnde = ::GetTickCount64() + dwMax;
    // The text is looked for before the time is checked, so one already logged is found even with
    // dwMax 0. No messages are dispatched meanwhile, so work that depends on the message loop
    // makes no progress here.
    while (Log().find(s) == std::string::npos) {
        if (::GetTickCount64() >= qwEnde)
            return false;
        ::Sleep(5);
    }
    return true;
}

std::string ThreadTest::Log()
{
    std::lock_guard<std::mutex> lock(s_LogMutex);
    return s_Log;
}

void ThreadTest::LeereLog()
{
    std::lock_guard<std::mutex> lock(s_LogMutex);
    s_Log.clear();
}

std::vector<std::string> ThreadTest::Zeilen(const char* pszThread)
{
    std::vector<std::string> v;
    const std::string log = Log();
    const std::string prefix = std::string(pszThread);
    size_t pos = 0;
    while (pos < log.size()) {
        size_t e = log.find("\r\n", pos);
        // A last line without a line end still counts; pos then lies past the end and the loop
        // stops.
        if (e == std::string::npos)
            e = log.size();
        std::string line = log.substr(pos, e - pos);
        // Compares the start of the line, so a longer thread name beginning with this text matches
        // too.
        if (line.compare(0, prefix.size(), prefix) == 0)
            v.push_back(line);
        pos = e + 2;
    }
    return v;
}

int ThreadTest::Anzahl(const std::vector<GEPOSTET>& v, UINT nMsg, int nWParam)
{
    int n = 0;
    // Each match adds 1; a negative nWParam accepts any wParam.
    for (const GEPOSTET& g : v)
        n += g.nMsg == nMsg && (nWParam < 0 || g.wParam == (WPARAM)nWParam);
    return n;
}

std::vector<std::vector<BYTE>> ThreadTest::Frames(BYTE code)
{
    std::vector<std::vector<BYTE>> v;
    // The command code is byte 6 and the payload starts at byte 8. The size check keeps that start
    // within the frame; a frame of exactly 8 bytes gives an empty payload.
    for (const auto& f : pTester->GetFrames())
        if (f.size() >= 8 && f[6] == code)
            v.emplace_back(f.begin() + 8, f.end());
    return v;
}

namespace {
DWORD WINAPI AbortThread(LPVOID p)
{
    (*(const std::function<void()>*)p)();
    return 0;
}
} // namespace

bool ThreadTest::AbortEndet(const std::function<void()>& f, DWORD dwMax)
{
    // The thread gets the address of the caller's function object, not a copy. This thread
    // dispatches no messages while it waits, so f can't count on a reply from the test windows.
    HANDLE h = ::CreateThread(NULL, 0, AbortThread, (LPVOID)&f, 0, NULL);
    if (h == NULL)
        return false;
    const bool ok = ::WaitForSingleObject(h, dwMax) == WAIT_OBJECT_0;
    if (!ok)
        ::WaitForSingleObject(h, INFINITE); // the function refers to our frame
    ::CloseHandle(h);
    return ok;
}
