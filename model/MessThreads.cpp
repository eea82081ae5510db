// The measurement threads: state machines over the tester's measurement
// modes; every result goes to the document as a pool block.
#include "model/MessThreads.h"

#include "device/VELKMessages.h"
#include "model/ModelHooks.h"
#include "records/MessTypes.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"

#include <stdarg.h>
#include <stddef.h>

// The result blocks are the tester's reply payloads byte for byte.
static_assert(sizeof(_STRUCT_M3_READDATA) == 35 && offsetof(_STRUCT_M3_READDATA, Zeit) == 8
              && offsetof(_STRUCT_M3_READDATA, Status) == 14);
// The tester's reply is read straight into the structure. A changed field or packing would shift
// all later values unnoticed; here it stops the build.
static_assert(sizeof(_STRUCT_M2_READDATA) == 10324 && offsetof(_STRUCT_M2_READDATA, wMessKonfiguration) == 2
              && offsetof(_STRUCT_M2_READDATA, wStartOffset) == 8 && offsetof(_STRUCT_M2_READDATA, Zeit) == 10
              && offsetof(_STRUCT_M2_READDATA, Status) == 16 && offsetof(_STRUCT_M2_READDATA, bFrameArt) == 37
              && offsetof(_STRUCT_M2_READDATA, wBitAnzahl) == 38 && offsetof(_STRUCT_M2_READDATA, abBits) == 40
              && offsetof(_STRUCT_M2_READDATA, abStuffBits) == 60 && offsetof(_STRUCT_M2_READDATA, wRingErster) == 80
              && offsetof(_STRUCT_M2_READDATA, wRingEnde) == 82 && offsetof(_STRUCT_M2_READDATA, abSamples) == 84);
// 1018 bytes less the 18 before abStatus leave room for 1000 status bytes in one block.
static_assert(sizeof(_STRUCT_M5A_READDATA) == 1018 && offsetof(_STRUCT_M5A_READDATA, abAktuell) == 1
              && offsetof(_STRUCT_M5A_READDATA, abBest) == 6 && offsetof(_STRUCT_M5A_READDATA, abSchlechtest) == 11
              && offsetof(_STRUCT_M5A_READDATA, wAnzahl) == 16 && offsetof(_STRUCT_M5A_READDATA, abStatus) == 18);
static_assert(sizeof(_STRUCT_M5B_READDATA) == 10314 && offsetof(_STRUCT_M5B_READDATA, wStartOffset) == 2
              && offsetof(_STRUCT_M5B_READDATA, Status) == 4 && offsetof(_STRUCT_M5B_READDATA, bTriggerKanaele) == 25
              && offsetof(_STRUCT_M5B_READDATA, bFrameArt) == 26 && offsetof(_STRUCT_M5B_READDATA, bFlagPosition) == 27
              && offsetof(_STRUCT_M5B_READDATA, wBitAnzahl) == 28 && offsetof(_STRUCT_M5B_READDATA, abBits) == 30
              && offsetof(_STRUCT_M5B_READDATA, abStuffBits) == 50 && offsetof(_STRUCT_M5B_READDATA, wRingErster) == 70
              && offsetof(_STRUCT_M5B_READDATA, wRingEnde) == 72 && offsetof(_STRUCT_M5B_READDATA, abSamples) == 74);
// Sent to the tester as raw bytes, so it must not contain padding.
static_assert(sizeof(_STRUCT_ONLINETRIGGER_PARAMETER) == 17);

namespace {

// Both state machines share these states: STATE_TIMEOUT occurs only when measuring nodes,
// STATE_READM5B only in the logger.
enum
{
    STATE_START,
    STATE_WAIT_MEASUREMENT,
    STATE_READ,
    STATE_READM5B,
    STATE_TIMEOUT,
    STATE_STOP,
    STATE_THREAD_EXIT
};

// Indexes of the model's state events (tester states 0, 5, 6, 7, 8, 11, 12).
enum
{
    EVENT_IDLE = 0,
    EVENT_M2_MISST = 1,
    EVENT_M2_FERTIG = 2,
    EVENT_M3_MISST = 3,
    EVENT_M3_FERTIG = 4,
    EVENT_M5_MISST = 5,
    EVENT_M5_TRIGGER = 6
};

// Milliseconds the tester gets to reach the expected state after a start or stop command.
const DWORD START_STOP_TIMEOUT = 5000;
// While a block is with the document the thread looks again at this interval
// whether its block was taken, in case another thread took the shared signal.
const DWORD UEBERGABE_NACHSEHEN = 500;

const char s_szAlle[] = "ThreadProc_AlleTeilnehmer";
const char s_szEin[] = "ThreadProc_EinTeilnehmer";
const char s_szLogger[] = "ThreadProc_Logger";

CVELKModell* ModellAus(LPVOID pParam)
{
    // The thread parameter is optional; without it the application's global model is used.
    return pParam != NULL ? (CVELKModell*)pParam : g_pVELKModell;
}

// The thread's frame: the model, its name and stop event, and the project.
struct CMessThread
{
    // Model, document and list may each be NULL afterwards. The thread procedures check the model
    // first, because everything but Log goes through it.
    CMessThread(LPVOID pParam, VELK_MESSTHREAD kind, LPCSTR pszName)
        : m(ModellAus(pParam)), pszName(pszName), hStop(NULL), pDaten(NULL), pListe(NULL)
    {
        if (m != NULL) {
            hStop = m->GetStopEvent(kind);
            // A signal left over from a block of an earlier thread is not ours.
            ::ResetEvent(m->GetResultTakenEvent());
        }
        pDaten = GetAktuelleDocDaten();
        pListe = pDaten != NULL ? pDaten->GetTeilnehmerListe() : NULL;
    }
    void Log(LPCSTR pszText, BOOL bNeueZeile = FALSE) { VELKThreadLog(m, pszName, pszText, bNeueZeile); }
    HANDLE State(int i) { return m->GetStateEvent(i); }
    // Takes a block of the pool; NULL is logged.
    BYTE* Block(DWORD dwSize)
    {
        BYTE* p = (BYTE*)m->Pool().Get(dwSize);
        if (p == NULL)
            Log("Error ThreadBufferPool.Get()");
        return p;
    }
    // A block with the tester's reply of a read command; NULL (logged, the
    // block returned) when there is no block or the read fails.
    BYTE* Lies(DWORD dwSize, BOOL (CVELKModell::*pfnRead)(BYTE*), LPCSTR pszFehler)
    {
        // On success the caller owns the block and must either hand it over or return it to the
        // pool.
        BYTE* p = Block(dwSize);
        if (p != NULL && !(m->*pfnRead)(p)) {
            Log(pszFehler);
            m->Pool().Free(p);
            p = NULL;
        }
        return p;
    }
    // The block is passed once more beside the message parameters because its place differs: the
    // node measurement sends it in lParam, the logger in wParam.
    VELK_UEBERGABE Uebergib(UINT nMsg, WPARAM wParam, LPARAM lParam, void* pBlock)
    {
        return VELKUebergibBlock(m, pszName, hStop, nMsg, wParam, lParam, pBlock);
    }
    int AktiveTeilnehmer() const
    {
        int n = 0;
        if (pListe != NULL)
            for (INT_PTR i = 0; i < pListe->GetSize(); i++)
                if (pListe->GetTeilnehmer(i)->IsAktiv())
                    n++;
        return n;
    }

    // None of these pointers and handles is owned; the frame releases nothing when it goes out of
    // scope.
    CVELKModell* m;
    LPCSTR pszName;
    HANDLE hStop;
    CVELKDocDaten* pDaten;
    CTeilnehmerListe* pListe;
};

void PutWord(BYTE* p, WORD w)
{
    // Copied as bytes, since the target inside a command block need not be aligned.
    memcpy(p, &w, 2);
}
void PutDword(BYTE* p, DWORD dw)
{
    memcpy(p, &dw, 4);
}

// The next state after the tester reached idle at the end of a node's pass
// through the active nodes: the next node, in continuous mode again the first.
int NaechsterTeilnehmer(CVELKModell* m, int& i, int n)
{
    // With three active nodes, i goes from 2 to 3 and the pass is over: run mode 2 begins again at
    // 0, any other mode ends the thread.
    i++;
    if (i < n)
        return STATE_START;
    if (m->GetRunMode() == 2) {
        i = 0;
        return STATE_START;
    }
    return STATE_THREAD_EXIT;
}

} // namespace

// Waits until one of the given events is signalled. If several are, Windows reports the lowest
// index; callers pass the stop event first so that a stop wins over a result. Each further
// argument must be a HANDLE.
DWORD WaitForEvents(DWORD dwMilliseconds, int nCount, ...)
{
    HANDLE ah[MAXIMUM_WAIT_OBJECTS];
    // A count outside 1..64 would be no valid wait and would overrun the array.
    if (nCount <= 0 || nCount > MAXIMUM_WAIT_OBJECTS)
        return WAIT_FAILED;
    va_list args;
    va_start(args, nCount);
    for (int i = 0; i < nCount; i++)
        ah[i] = va_arg(args, HANDLE);
    va_end(args);
    return ::WaitForMultipleObjects((DWORD)nCount, ah, FALSE, dwMilliseconds);
}

void VELKThreadLog(CVELKModell* pModell, LPCSTR pszThread, LPCSTR pszText, BOOL bNeueZeile)
{
    // Name and text are passed as arguments and not as the format, so a percent sign in them is
    // printed as it is.
    if (pModell != NULL)
        pModell->PrintDebug("%s%s ---> %s\r\n", bNeueZeile ? "\r\n" : "", pszThread, pszText);
}

// Passes a pool block to the document and waits until it has been returned to the pool. If posting
// fails the block is freed here; after a successful post it belongs to the document, and the
// caller must not touch it whatever the result is.
VELK_UEBERGABE VELKUebergibBlock(CVELKModell* m, LPCSTR pszThread, HANDLE hStop, UINT nMsg, WPARAM wParam,
                                 LPARAM lParam, void* pBlock)
{
    // Must be read before posting: from then on the document can return the block at any moment.
    const DWORD dwSize = m->Pool().GetBlockSize(pBlock);
    if (!m->PostToDocument(nMsg, wParam, lParam)) {
        m->Pool().Free(pBlock);
        VELKThreadLog(m, pszThread, "Error PostMessage");
        return VELK_UEBERGABE_FEHLER;
    }
    for (;;) {
        DWORD r = WaitForEvents(UEBERGABE_NACHSEHEN, 2, hStop, m->GetResultTakenEvent());
        // The message may still be in the queue, so the block is not freed on a stop; doing so
        // would leave the receiver with a dead pointer.
        if (r == WAIT_OBJECT_0)
            return VELK_UEBERGABE_STOPP;
        if (r != WAIT_OBJECT_0 + 1 && r != WAIT_TIMEOUT)
            return VELK_UEBERGABE_STOPP; // the events are gone: nothing more to wait for
        // The document returns the block before it signals; a block still out
        // with its size means the signal was for another block.
        if (m->Pool().GetBlockSize(pBlock) != dwSize)
            return VELK_UEBERGABE_GENOMMEN;
    }
}

namespace {

// What tells the one-node (M2) and the all-nodes (M3) measurement apart.
struct KNOTENMODUS
{
    VELK_MESSTHREAD kind;
    LPCSTR pszName;
    BOOL bAuswahl; // a selected node is measured alone
    // The commands of both modes have the same signatures, so KnotenMessung can call them through
    // these pointers and needs no branches of its own.
    BOOL (CVELKModell::*pfnStart)(const BYTE*);
    BOOL (CVELKModell::*pfnRead)(BYTE*);
    BOOL (CVELKModell::*pfnStop)();
    // Indexes for CMessThread::State, not tester state numbers.
    int nEventMisst;
    int nEventFertig;
    // Size of the block taken from the pool; it must be that of the structure which pfnRead fills.
    DWORD dwBlock;
    UINT nMsg;
    LPCSTR pszRead;
    LPCSTR pszStartFehler;
    BOOL bStartFehlerNeueZeile;
    LPCSTR pszReadFehler;
    LPCSTR pszStopFehler;
};

// The measurement of nodes one at a time: start, wait for the tester's
// result state, read (or the time-out block), hand over, stop, next node.
UINT KnotenMessung(LPVOID pParam, const KNOTENMODUS& modus)
{
    CMessThread t(pParam, modus.kind, modus.pszName);
    CVELKModell* m = t.m;
    if (m == NULL)
        return 0;
    // Sent only once there is a model. Every way out after this point passes the matching end
    // message behind the loop.
    m->PostToActiveView(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);

    // Without a selected node every active node in turn.
    const int sel = modus.bAuswahl && t.pListe != NULL ? t.pListe->GetSelIndex() : -1;
    // Counted once: a node activated during the run does not lengthen the pass.
    const int n = t.AktiveTeilnehmer();
    // i counts through the active nodes, while nIndex is the place in the whole list, which the
    // result message carries to the document.
    int i = 0;
    int nIndex = -1;
    // With nothing to measure the loop is still entered, so that the exit state stops the tester
    // and resets the run mode.
    int state = sel == -1 && n == 0 ? STATE_THREAD_EXIT : STATE_START;
    // Each turn handles one state. STATE_THREAD_EXIT ends the loop by setting the run mode to 0.
    while (m->GetRunMode() != 0) {
        DWORD r;
        switch (state) {
            case STATE_START: {
                t.Log("STATE_START", TRUE);
                m->PostToMainWnd(WM_USER_MAINFRAME_PROGRESSTIMEOUT_SETVISIBLE, 1, 0);
                if (sel == -1) {
                    nIndex = t.pListe->FindAktivenTeilnehmer(i);
                    m->SetMeasuredNodeIndex(i);
                } else {
                    nIndex = sel;
                    m->SetMeasuredNodeIndex(t.pListe->GetAktivNummer(sel));
                }
                CTeilnehmer* pNode = t.pListe->GetTeilnehmer(nIndex);
                // The list is asked again at every start, so a node that is no longer there ends
                // the run instead of being used.
                if (pNode == NULL) {
                    t.Log("Teilnehmer nicht vorhanden - Ende", TRUE);
                    state = STATE_THREAD_EXIT;
                    break;
                }
                // CAN type, configuration word, identifier (, pre-trigger samples).
                BYTE param[10];
                WORD wKonfiguration;
                t.pDaten->GetMessKonfiguration(wKonfiguration, pNode->GetIDTyp(), sel != -1);
                // The fields lie at offsets 0, 2, 4 and 8 and fill the ten bytes: 2 + 2 + 4 + 2.
                // Both start commands get the same block.
                PutWord(param, (WORD)t.pDaten->GetCanTyp());
                PutWord(param + 2, wKonfiguration);
                PutDword(param + 4, pNode->GetID());
                PutWord(param + 8, pNode->GetADCSamplesVorlauf());
                if (!(m->*modus.pfnStart)(param)) {
                    t.Log(modus.pszStartFehler, modus.bStartFehlerNeueZeile);
                    state = STATE_THREAD_EXIT;
                    break;
                }
                // A quick tester may have finished before its measuring state is noticed. Waiting
                // for both events lets the thread go straight to reading then.
                r = WaitForEvents(START_STOP_TIMEOUT, 3, t.hStop, t.State(modus.nEventMisst),
                                  t.State(modus.nEventFertig));
                // A stop request and five seconds of silence end the run alike.
                if (r == WAIT_OBJECT_0 || r == WAIT_TIMEOUT)
                    state = STATE_THREAD_EXIT;
                else if (r == WAIT_OBJECT_0 + 1)
                    state = STATE_WAIT_MEASUREMENT;
                else if (r == WAIT_OBJECT_0 + 2)
                    state = STATE_READ;
                break;
            }
            case STATE_WAIT_MEASUREMENT:
                t.Log("STATE_WAIT_MEASUREMENT");
                // How long to wait for a result is the project's setting, unlike the fixed time
                // for start and stop.
                r = WaitForEvents(t.pDaten->GetTimeout(), 2, t.hStop, t.State(modus.nEventFertig));
                if (r == WAIT_OBJECT_0)
                    state = STATE_THREAD_EXIT;
                else if (r == WAIT_OBJECT_0 + 1)
                    state = STATE_READ;
                else if (r == WAIT_TIMEOUT)
                    state = STATE_TIMEOUT;
                break;
            // A time-out is handled like a result: the document receives a block for the node
            // either way. Only the origin of the contents differs.
            case STATE_READ:
            case STATE_TIMEOUT: {
                const BOOL bTimeout = state == STATE_TIMEOUT;
                t.Log(bTimeout ? "STATE_TIMEOUT" : modus.pszRead);
                // After a time-out there is nothing to read, so an empty block is taken without
                // asking the tester.
                BYTE* p = bTimeout ? t.Block(modus.dwBlock) : t.Lies(modus.dwBlock, modus.pfnRead, modus.pszReadFehler);
                if (p == NULL) {
                    state = STATE_THREAD_EXIT;
                    break;
                }
                if (bTimeout) {
                    // All zero except a 1 in the first word, and sent in full size with the usual
                    // message, so the receiver needs no second path for a node without a result.
                    memset(p, 0, modus.dwBlock);
                    PutWord(p, 1);
                }
                // Whatever comes back, the thread no longer owns the block, so no branch frees it.
                if (t.Uebergib(modus.nMsg, (WPARAM)nIndex, (LPARAM)p, p) == VELK_UEBERGABE_GENOMMEN)
                    state = STATE_STOP;
                else
                    state = STATE_THREAD_EXIT;
                break;
            }
            // Runs after a time-out too: the tester has to be idle before it can be started for
            // the next node.
            case STATE_STOP:
                t.Log("STATE_STOP");
                if (!(m->*modus.pfnStop)()) {
                    t.Log(modus.pszStopFehler);
                    state = STATE_THREAD_EXIT;
                    break;
                }
                r = WaitForEvents(START_STOP_TIMEOUT, 2, t.hStop, t.State(EVENT_IDLE));
                if (r == WAIT_OBJECT_0 || r == WAIT_TIMEOUT)
                    state = STATE_THREAD_EXIT;
                else if (r == WAIT_OBJECT_0 + 1) {
                    // With all nodes the pass moves on; a node chosen alone is repeated in run
                    // mode 2 and otherwise measured once.
                    if (sel == -1)
                        state = NaechsterTeilnehmer(m, i, n);
                    else
                        state = m->GetRunMode() == 2 ? STATE_START : STATE_THREAD_EXIT;
                }
                break;
            // Takes STATE_THREAD_EXIT. The result of the stop command is ignored because the run
            // ends in any case; errors in earlier states lead here too, so the tester is not left
            // measuring.
            default:
                t.Log("STATE_THREAD_EXIT");
                (m->*modus.pfnStop)();
                m->SetMeasuredNodeIndex(-1);
                m->SetRunMode(0);
                break;
        }
    }
    // Tells the view about the end and hides the progress display that STATE_START switched on.
    m->PostToActiveView(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 0, 0);
    m->PostToMainWnd(WM_USER_MAINFRAME_PROGRESSTIMEOUT_SETVISIBLE, 0, 0);
    t.Log("Ende");
    return 0;
}

} // namespace

UINT ThreadProc_AlleTeilnehmer(LPVOID pParam)
{
    // The values are assigned by position, so they must follow the order of the fields in
    // KNOTENMODUS.
    static const KNOTENMODUS modus = {VELK_THREAD_ALLETEILNEHMER,
                                      s_szAlle,
                                      FALSE,
                                      &CVELKModell::VELKStartM3,
                                      &CVELKModell::VELKReadM3,
                                      &CVELKModell::VELKStopM3,
                                      EVENT_M3_MISST,
                                      EVENT_M3_FERTIG,
                                      sizeof(_STRUCT_M3_READDATA),
                                      WM_USER_FROMMESSTHREAD_NEWM3READDATA,
                                      "STATE_READM3READDATA",
                                      "Error StartM3",
                                      TRUE,
                                      "Error VELKReadM3",
                                      "Error VELKStopM3"};
    return KnotenMessung(pParam, modus);
}

// With bAuswahl set, a selected node is measured alone; without a selection this procedure goes
// through the active nodes as well.
UINT ThreadProc_EinTeilnehmer(LPVOID pParam)
{
    static const KNOTENMODUS modus = {VELK_THREAD_EINTEILNEHMER,
                                      s_szEin,
                                      TRUE,
                                      &CVELKModell::VELKStartM2,
                                      &CVELKModell::VELKReadM2,
                                      &CVELKModell::VELKStopM2,
                                      EVENT_M2_MISST,
                                      EVENT_M2_FERTIG,
                                      sizeof(_STRUCT_M2_READDATA),
                                      WM_USER_FROMMESSTHREAD_NEWM2READDATA,
                                      "STATE_READM2READDATA",
                                      "Error VELKStartM2",
                                      FALSE,
                                      "Error VELKReadM2",
                                      "Error VELKStopM2"};
    return KnotenMessung(pParam, modus);
}

// Records until a trigger: start, then read logger blocks at a steady interval, and after the
// trigger one last logger block and the capture. It does not start again by itself, so one thread
// run yields at most one capture.
UINT ThreadProc_Logger(LPVOID pParam)
{
    CMessThread t(pParam, VELK_THREAD_LOGGER, s_szLogger);
    CVELKModell* m = t.m;
    if (m == NULL)
        return 0;
    m->PostToActiveView(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);

    // Used as the waiting time between two logger reads, fixed for the whole run.
    const DWORD dwAufloesung = t.pDaten != NULL ? t.pDaten->GetAufloesungIntervall() : 100;
    // The run mode seen last, kept to notice when it is changed to 1 during the recording.
    int nRunMode = m->GetRunMode();
    // TRUE once the trigger was seen: the next logger block is then the last one before the
    // capture is read.
    BOOL bLetzter = FALSE;
    // Goes out with the end message. It stays 0 unless a capture has reached the document.
    WPARAM nMail = 0;
    int state = STATE_START;
    if (t.pDaten == NULL) {
        t.Log("Dokument nicht vorhanden - Ende", TRUE);
        // Through the exit state, so that the run mode is reset and the loop can end.
        state = STATE_THREAD_EXIT;
    }
    while (m->GetRunMode() != 0) {
        DWORD r;
        switch (state) {
            case STATE_START: {
                t.Log("STATE_START", TRUE);
                _STRUCT_ONLINETRIGGER_PARAMETER param;
                t.pDaten->GetOnlineTriggerParameter(param);
                if (!m->VELKStartM5((const BYTE*)&param)) {
                    t.Log("Error StartM5", TRUE);
                    state = STATE_THREAD_EXIT;
                    break;
                }
                r = WaitForEvents(START_STOP_TIMEOUT, 3, t.hStop, t.State(EVENT_M5_MISST), t.State(EVENT_M5_TRIGGER));
                if (r == WAIT_OBJECT_0 || r == WAIT_TIMEOUT)
                    state = STATE_THREAD_EXIT;
                else if (r == WAIT_OBJECT_0 + 1)
                    state = STATE_WAIT_MEASUREMENT;
                else if (r == WAIT_OBJECT_0 + 2) {
                    // Triggered before the recording was seen: the capture is ready,
                    // and the state event that announces it has been used up here.
                    state = STATE_READ;
                    bLetzter = TRUE;
                }
                break;
            }
            case STATE_WAIT_MEASUREMENT:
                t.Log("STATE_WAIT_MEASUREMENT");
                // Sends the command once: nRunMode becomes 1 as well, so the condition is false at
                // the next turn.
                if (m->GetRunMode() != nRunMode && m->GetRunMode() == 1) {
                    nRunMode = 1;
                    if (!m->VELKStopM5OnNextTrigger()) {
                        t.Log("Error VELKStopM5OnNextTrigger", TRUE);
                        state = STATE_THREAD_EXIT;
                        break;
                    }
                }
                // Running out of time is the normal case here and not an error: it sets the pace
                // at which logger blocks are fetched.
                r = WaitForEvents(dwAufloesung, 2, t.hStop, t.State(EVENT_M5_TRIGGER));
                if (r == WAIT_OBJECT_0)
                    state = STATE_THREAD_EXIT;
                else if (r == WAIT_OBJECT_0 + 1) {
                    // The slots up to the trigger are still in the tester, so a logger block is
                    // read before the capture.
                    state = STATE_READ;
                    bLetzter = TRUE;
                } else if (r == WAIT_TIMEOUT)
                    state = STATE_READ;
                break;
            case STATE_READ: {
                t.Log("STATE_READM5AREADDATA");
                BYTE* p = t.Lies(sizeof(_STRUCT_M5A_READDATA), &CVELKModell::VELKReadM5A, "Error VELKReadM5A");
                if (p == NULL) {
                    state = STATE_THREAD_EXIT;
                    break;
                }
                // A block without slots would tell the document nothing, so it goes straight back
                // to the pool.
                if (((const _STRUCT_M5A_READDATA*)p)->wAnzahl != 0) {
                    if (t.Uebergib(WM_USER_FROMMESSTHREAD_NEWM5AREADDATA, (WPARAM)p, 1, p) != VELK_UEBERGABE_GENOMMEN) {
                        state = STATE_THREAD_EXIT;
                        break;
                    }
                } else {
                    m->Pool().Free(p);
                }
                // Reached after a handover and after an empty block alike; an empty last block
                // must not hold back the capture.
                state = bLetzter ? STATE_READM5B : STATE_WAIT_MEASUREMENT;
                break;
            }
            case STATE_READM5B: {
                t.Log("STATE_READM5BREADDATA");
                BYTE* p = t.Lies(sizeof(_STRUCT_M5B_READDATA), &CVELKModell::VELKReadM5B, "Error VELKReadM5B");
                if (p == NULL) {
                    state = STATE_THREAD_EXIT;
                    break;
                }
                if (t.Uebergib(WM_USER_FROMMESSTHREAD_NEWM5BREADDATA, (WPARAM)p, 0, p) == VELK_UEBERGABE_GENOMMEN) {
                    state = STATE_STOP;
                    // Asked only after the capture was taken, so a failed handover or a stop sends
                    // no mail request.
                    nMail = (WPARAM)t.pDaten->IsEMailBeiTrigger();
                } else {
                    state = STATE_THREAD_EXIT;
                }
                break;
            }
            case STATE_STOP:
                m->PrintDebug("%s---> STATE_STOP\r\n", s_szLogger);
                if (!m->VELKStopM5()) {
                    t.Log("Error VELKStopM5");
                    state = STATE_THREAD_EXIT;
                    break;
                }
                r = WaitForEvents(START_STOP_TIMEOUT, 2, t.hStop, t.State(EVENT_IDLE));
                // A failed wait (the events are gone) ends the thread too: staying in this
                // state would repeat the stop and the failing wait for ever.
                if (r == WAIT_OBJECT_0 || r == WAIT_OBJECT_0 + 1 || r == WAIT_TIMEOUT || r == WAIT_FAILED)
                    state = STATE_THREAD_EXIT;
                break;
            // Also reached after a regular stop, so the stop command is then sent a second time
            // before the run mode goes to 0.
            default:
                t.Log("STATE_THREAD_EXIT");
                m->VELKStopM5();
                m->SetRunMode(0);
                break;
        }
    }
    // The receiver gets the mail setting in wParam, when the recording is already over.
    m->PostToActiveView(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, nMail, 0);
    t.Log("Ende");
    return 0;
}

// Maps the kind of thread to its procedure. An unknown kind gives NULL, which the caller has to
// check before starting a thread.
VELKTHREADPROC VELKGetMessThreadProc(VELK_MESSTHREAD kind)
{
    switch (kind) {
        case VELK_THREAD_EINTEILNEHMER: return ThreadProc_EinTeilnehmer;
        case VELK_THREAD_ALLETEILNEHMER: return ThreadProc_AlleTeilnehmer;
        case VELK_THREAD_LOGGER: return ThreadProc_Logger;
        case VELK_THREAD_IMPORT: return ThreadProc_Import;
        default: return NULL;
    }
}
