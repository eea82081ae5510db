// Synchronisation objects over the Win32 kernel objects.
#include <afxmt.h>

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CSyncObject::CSyncObject(LPCTSTR /*pstrName*/) : m_hObject(NULL)
{}

// Closes the handle on behalf of the derived classes. CCriticalSection leaves m_hObject NULL, so
// nothing is closed for it here.
CSyncObject::~CSyncObject()
{
    if (m_hObject != NULL) {
        ::CloseHandle(m_hObject);
        m_hObject = NULL;
    }
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    DWORD dwRet = ::WaitForSingleObject(m_hObject, dwTimeout);
    // WAIT_ABANDONED means the previous owner thread ended without releasing the mutex. The caller
    // owns it now and has to unlock it, but the data it guards may be half updated.
    return dwRet == WAIT_OBJECT_0 || dwRet == WAIT_ABANDONED;
}

BOOL CSyncObject::Unlock(LONG, LPLONG)
{
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName)
{
    // Checked first, so that bad counts raise an invalid argument exception and not a resource
    // one. Initial 3 with maximum 2 throws, while initial 0 with maximum 2 is valid and makes the
    // first Lock wait.
    if (lMaxCount <= 0 || lInitialCount < 0 || lInitialCount > lMaxCount)
        AfxThrowInvalidArgException();
    m_hObject = ::CreateSemaphore(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
    if (m_hObject == NULL)
        AfxThrowResourceException();
}

BOOL CSemaphore::Unlock()
{
    return Unlock(1, NULL);
}

BOOL CSemaphore::Unlock(LONG lCount, LPLONG lprevCount)
{
    // Fails without changing the count when the maximum would be exceeded: with maximum 2 and
    // count 1, releasing 2 returns FALSE.
    return ::ReleaseSemaphore(m_hObject, lCount, lprevCount);
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName)
{
    m_hObject = ::CreateMutex(lpsaAttribute, bInitiallyOwn, lpszName);
    if (m_hObject == NULL)
        AfxThrowResourceException();
}

BOOL CMutex::Unlock()
{
    // Succeeds only on the thread that owns the mutex, and each successful wait by that thread
    // needs its own release.
    return ::ReleaseMutex(m_hObject);
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName)
{
    // CreateEvent takes the manual-reset flag before the initial state, the reverse of this
    // constructor's order. bInitiallyOwn therefore decides whether the event starts signalled.
    m_hObject = ::CreateEvent(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
    if (m_hObject == NULL)
        AfxThrowResourceException();
}

BOOL CEvent::SetEvent()
{
    return ::SetEvent(m_hObject);
}
BOOL CEvent::PulseEvent()
{
    return ::PulseEvent(m_hObject);
}
BOOL CEvent::ResetEvent()
{
    return ::ResetEvent(m_hObject);
}
// An event has no owner, so there is nothing to give back; the signalled state is left as it is.
BOOL CEvent::Unlock()
{
    return TRUE;
}

CCriticalSection::CCriticalSection() : CSyncObject(NULL)
{
    // Creates no kernel handle. m_hObject stays NULL, so this object must be locked through its
    // own Lock and never through the wait in CSyncObject.
    if (!::InitializeCriticalSectionAndSpinCount(&m_sect, 0))
        AfxThrowMemoryException();
}

CCriticalSection::~CCriticalSection()
{
    ::DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock()
{
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}

// The timeout is ignored: the call blocks until the section is entered.
BOOL CCriticalSection::Lock(DWORD /*dwTimeout*/)
{
    return Lock();
}

BOOL CCriticalSection::Unlock()
{
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(NULL), m_bAcquired(FALSE)
{
    if (pObject == NULL)
        AfxThrowInvalidArgException();
    m_hObject = pObject->m_hObject;
    if (bInitialLock)
        Lock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    // Locking twice through one lock would need two unlocks; keep the one.
    if (m_bAcquired)
        return TRUE;
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

// A failed release leaves m_bAcquired TRUE, so the call can be repeated. The result is TRUE
// whenever the lock is not held afterwards, also when it never was.
BOOL CSingleLock::Unlock()
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

/////////////////////////////////////////////////////////////////////////////

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
{
    if (ppObjects == NULL || dwCount == 0 || dwCount > MAXIMUM_WAIT_OBJECTS)
        AfxThrowInvalidArgException();
    for (DWORD i = 0; i < dwCount; ++i) {
        // Every object needs a handle to wait on (a critical section has none).
        if (ppObjects[i] == NULL || ppObjects[i]->m_hObject == NULL)
            AfxThrowInvalidArgException();
        // m_objects, m_handles and m_locked run in parallel: index i means the same object in all
        // three, and in the wait result.
        m_objects.push_back(ppObjects[i]);
        m_handles.push_back(ppObjects[i]->m_hObject);
    }
    m_locked.assign(dwCount, FALSE);
    if (bInitialLock)
        Lock();
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask)
{
    DWORD dwCount = (DWORD)m_handles.size();
    DWORD dwResult;
    if (dwWakeMask == 0)
        dwResult = ::WaitForMultipleObjects(dwCount, m_handles.data(), bWaitForAll, dwTimeOut);
    else
        dwResult = ::MsgWaitForMultipleObjects(dwCount, m_handles.data(), bWaitForAll, dwTimeOut, dwWakeMask);

    // MAXDWORD stands for "nothing acquired": a timeout, a failure or, with a wake mask, waiting
    // input. With 3 handles, result 0x81 (WAIT_ABANDONED_0 + 1) gives index 1, while result 3
    // reports input and marks nothing.
    DWORD dwIndex = MAXDWORD;
    if (dwResult < WAIT_OBJECT_0 + dwCount)
        dwIndex = dwResult - WAIT_OBJECT_0;
    else if (dwResult >= WAIT_ABANDONED_0 && dwResult < WAIT_ABANDONED_0 + dwCount)
        dwIndex = dwResult - WAIT_ABANDONED_0;
    if (dwIndex != MAXDWORD) {
        // When all objects were waited for, the index does not single one out, because every one
        // of them was obtained.
        if (bWaitForAll)
            m_locked.assign(dwCount, TRUE);
        else
            m_locked[dwIndex] = TRUE;
    }
    return dwResult;
}

BOOL CMultiLock::Unlock()
{
    for (size_t i = 0; i < m_objects.size(); ++i) {
        // Objects this lock does not hold are skipped, and one whose release fails stays marked as
        // held.
        if (m_locked[i])
            m_locked[i] = !m_objects[i]->Unlock();
    }
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    BOOL bGotOne = FALSE;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        // A release count makes sense for semaphores only; other held objects stay locked. The
        // result tells whether a held semaphore was found, not whether its release worked.
        if (m_locked[i] && m_objects[i]->IsKindOf(RUNTIME_CLASS(CSemaphore))) {
            bGotOne = TRUE;
            m_locked[i] = !m_objects[i]->Unlock(lCount, lPrevCount);
        }
    }
    return bGotOne;
}

BOOL CMultiLock::IsLocked(DWORD dwItem)
{
    if (dwItem >= m_locked.size())
        AfxThrowInvalidArgException();
    return m_locked[dwItem];
}
