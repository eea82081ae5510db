// Menu sounds on worker threads: one plays at a time, later requests are
// dropped while it plays; without a configured system sound nothing is heard.
#include "toolkit/menus/ExtSoundPlayer.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include <mmsystem.h>
#include <cstring>

// Turns a menu event into a system sound played on a worker thread of its own. A request passes
// through the lock, claims the ready event and hands the worker a record on its own stack. It then
// waits until the worker has copied that record, though not until the sound ends. The worker sets
// the ready event when it is done, which lets the next request in.
IMPLEMENT_DYNCREATE(CExtSoundPlayer, CObject)

LONG CExtSoundPlayer::g_nStarted = 0;

// The player first, then its event and lock (destroyed in reverse order at exit).
CExtSoundPlayer::CExtSoundPlayerAutoPtr g_SoundPlayer EXT_GLOBAL_ORDER(EXT_GP_SOUND_PLAYER, 0);

// Signalled while no worker plays.
CEvent g_evPlayerReady EXT_GLOBAL_ORDER(EXT_GP_SOUND_EVENT, 0)(TRUE, FALSE);
CCriticalSection g_csRequests EXT_GLOBAL_ORDER(EXT_GP_SOUND_LOCK, 0);

namespace {

struct SoundRequest_t
{
    // Points to an event on the requester's stack, so the worker must not touch it after
    // signalling it.
    CExtSoundPlayer::InternalSoundEventInitDone_t* m_pInitDone;
    char m_szName[1024];
    HMODULE m_hModule;
    DWORD m_dwFlags;
    HANDLE m_hThread;
    DWORD m_dwThreadId;
};

DWORD WINAPI SoundWorker(LPVOID pParam)
{
    char szName[1024];
    SoundRequest_t* pRequest = (SoundRequest_t*)pParam;
    // Copies name, module and flags before signalling, because the requester returns right after
    // the signal and its stack record goes with it.
    lstrcpynA(szName, pRequest->m_szName, 1024);
    HMODULE hModule = pRequest->m_hModule;
    DWORD dwFlags = pRequest->m_dwFlags;
    pRequest->m_pInitDone->SetEvent();
    // From here the requester's record may be gone.
    if ((dwFlags & SND_ASYNC) != 0)
        ::PlaySoundA(NULL, NULL, SND_PURGE);
    ::PlaySoundA(szName, hModule, dwFlags);
    g_evPlayerReady.SetEvent();
    return 0;
}

} // namespace

CExtSoundPlayer::CExtSoundPlayerAutoPtr::CExtSoundPlayerAutoPtr() : m_pPlayer(new CExtSoundPlayer)
{}

CExtSoundPlayer::CExtSoundPlayerAutoPtr::~CExtSoundPlayerAutoPtr()
{
    delete m_pPlayer;
    m_pPlayer = NULL;
}

void CExtSoundPlayer::PlaySound(int nKind)
{
    LPCSTR lpszAlias = NULL;
    DWORD dwFlags = 0;
    switch (nKind) {
        case MENU_POPUP:
        case MENU_POPUP_DONE:
            lpszAlias = "MenuPopup";
            dwFlags = SND_ALIAS | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC;
            break;
        case MENU_COMMAND:
            lpszAlias = "MenuCommand";
            // Without SND_ASYNC the worker stays inside PlaySoundA until the sound ends, so
            // further requests are dropped for that long.
            dwFlags = SND_ALIAS | SND_NOWAIT | SND_NODEFAULT;
            break;
        default: return;
    }
    CSingleLock lock(&g_csRequests, TRUE);
    // The zero timeout makes this a test that never blocks. Success also resets the auto-reset
    // event, so every path from here must lead to a SetEvent.
    if (::WaitForSingleObject(g_evPlayerReady.m_hObject, 0) != WAIT_OBJECT_0)
        return;
    InternalSoundEventInitDone_t evInitDone;
    SoundRequest_t request = {&evInitDone, {0}, NULL, dwFlags, NULL, 0};
    lstrcpynA(request.m_szName, lpszAlias, 1024);
    // Starts suspended so that the lower priority is in place before the worker runs.
    request.m_hThread = ::CreateThread(NULL, 0, SoundWorker, &request, CREATE_SUSPENDED, &request.m_dwThreadId);
    if (request.m_hThread == NULL) {
        // No worker exists to give the claim back; without this every later request would be
        // dropped.
        g_evPlayerReady.SetEvent();
        return;
    }
    ::InterlockedIncrement(&g_nStarted);
    ::SetThreadPriority(request.m_hThread, THREAD_PRIORITY_BELOW_NORMAL);
    ::ResumeThread(request.m_hThread);
    ::WaitForSingleObject(evInitDone.m_hObject, INFINITE);
    ::CloseHandle(request.m_hThread);
}

void ExtRequestMenuSound(int nKind)
{
    g_SoundPlayer->PlaySound(nKind);
}
