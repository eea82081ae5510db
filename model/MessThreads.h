// The measurement threads: one node (mode M2), all nodes (M3), the online
// trigger's logger (M5) and the import of an observation file.
#pragma once

#include <afx.h>
#include "device/VELKModell.h"

// The thread procedure of a measurement kind (NULL for an unknown kind).
VELKTHREADPROC VELKGetMessThreadProc(VELK_MESSTHREAD kind);

// The argument of the first three is the device model (NULL: the program's
// model); the import's is the file name, it uses the program's model.
UINT ThreadProc_EinTeilnehmer(LPVOID pParam);
UINT ThreadProc_AlleTeilnehmer(LPVOID pParam);
UINT ThreadProc_Logger(LPVOID pParam);
UINT ThreadProc_Import(LPVOID pParam);

// Waits until one of nCount events is signalled or dwMilliseconds pass
// (INFINITE: no limit). 0..nCount-1 the index of the event, WAIT_TIMEOUT
// (258) on time-out, anything else a failure.
DWORD WaitForEvents(DWORD dwMilliseconds, int nCount, ...);

// What became of a result block handed to the document.
enum VELK_UEBERGABE
{
    VELK_UEBERGABE_GENOMMEN = 0, // the document has taken this block
    VELK_UEBERGABE_STOPP,        // the thread was told to stop while waiting
    VELK_UEBERGABE_FEHLER        // the post failed; the block went back to the pool
};

// Posts a pool block to the document and waits until the document has taken
// this very block (a signal of the shared result-taken event left over from
// another block does not count), watching the stop event throughout. A block
// that cannot be posted is returned to the pool and logged, nothing is waited for.
VELK_UEBERGABE VELKUebergibBlock(CVELKModell* pModell, LPCSTR pszThread, HANDLE hStop, UINT nMsg, WPARAM wParam,
                                 LPARAM lParam, void* pBlock);

// A log line of a thread: its name, " ---> " and the text, CR LF; with
// bNeueZeile an extra CR LF first.
void VELKThreadLog(CVELKModell* pModell, LPCSTR pszThread, LPCSTR pszText, BOOL bNeueZeile = FALSE);
