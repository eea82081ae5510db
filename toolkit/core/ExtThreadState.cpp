// Objects the toolkit keeps for each UI thread.
#include "toolkit/core/ExtThreadState.h"

#include <afxpriv.h>

#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<void*, void (*)(void*)>> ThreadObjects;

// A plain pointer: nothing of it runs at the thread's end by itself.
thread_local ThreadObjects* t_pObjects = NULL;
LONG s_nLive = 0;

void AFXAPI FreeOnThreadEnd()
{
    ExtFreeThreadObjects();
}

const BOOL s_bHooked = AfxAddThreadEndHook(&FreeOnThreadEnd);

} // namespace

void ExtAdoptThreadObject(void* pObject, void (*pfnDelete)(void*))
{
    if (pObject == NULL)
        return;
    if (t_pObjects == NULL)
        t_pObjects = new ThreadObjects;
    t_pObjects->emplace_back(pObject, pfnDelete);
    ::InterlockedIncrement(&s_nLive);
}

void ExtFreeThreadObjects()
{
    ASSERT(s_bHooked);
    ThreadObjects* pObjects = t_pObjects;
    if (pObjects == NULL)
        return;
    // An object's destructor may still reach another of the thread's
    // objects: each goes only after the ones made later.
    while (!pObjects->empty()) {
        std::pair<void*, void (*)(void*)> last = pObjects->back();
        pObjects->pop_back();
        last.second(last.first);
        ::InterlockedDecrement(&s_nLive);
    }
    t_pObjects = NULL;
    delete pObjects;
}

LONG ExtLiveThreadObjects()
{
    return ::InterlockedCompareExchange(&s_nLive, 0, 0);
}
