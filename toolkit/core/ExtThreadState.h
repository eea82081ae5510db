// Objects the toolkit keeps for each UI thread (the CAN monitor frames run
// UI threads of their own).
#pragma once

#include <afx.h>

// Hands an object made for the calling thread to the thread: it is deleted
// (the newest first) when a thread the framework started ends. The main
// thread's objects stay to the end of the process, so that they outlive
// every window of it. Used as
//   thread_local CSomething& g_something = ExtThreadObject(new CSomething);
// Never a thread_local object with a destructor: with the compiler's emulated
// thread-local storage that destructor runs after the thread's storage is
// gone, faults inside the thread's end, and the process then never ends.
void ExtAdoptThreadObject(void* pObject, void (*pfnDelete)(void*));
template <class T>
T& ExtThreadObject(T* pObject)
{
    ExtAdoptThreadObject(pObject, [](void* p) { delete static_cast<T*>(p); });
    return *pObject;
}
// Deletes the calling thread's objects now (the framework's thread end).
void ExtFreeThreadObjects();
// Objects of all threads not yet deleted.
LONG ExtLiveThreadObjects();
