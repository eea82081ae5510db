/*
 * Checks the synchronisation classes by taking and releasing them, often from a second thread,
 * since critical sections and mutexes let their owner enter again. Events are tested directly,
 * while CSingleLock and CMultiLock wrap the objects and release what they hold when they are
 * destroyed. Waits with a time-out of 0 only ask for the present state; waits that should succeed
 * get a long bound, so a fault ends in a failure rather than a hang. Threads are joined before
 * their results are read.
 */
#include <afx.h>
#include <afxmt.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

#include <atomic>
#include <thread>

namespace {

using afxtest::Throws;

// Generous bound for waits that are expected to succeed.
const DWORD kLongWait = 20000;

} // namespace

TEST(MtEvent, SignalsBetweenThreads)
{
    CEvent request;           // auto reset
    CEvent done(FALSE, TRUE); // manual reset
    std::atomic<int> stage{0};
    std::thread worker([&] {
        if (request.Lock(kLongWait)) {
            stage = 1;
            done.SetEvent();
        }
    });
    // Cannot succeed yet: the worker sets this event only after it has received the request, which
    // is sent on the next line.
    EXPECT_FALSE(done.Lock(0));
    EXPECT_TRUE(request.SetEvent());
    EXPECT_TRUE(done.Lock(kLongWait));
    worker.join();
    EXPECT_EQ(stage.load(), 1);
    // The worker consumed the auto-reset signal; the manual one stays set.
    EXPECT_FALSE(request.Lock(0));
    EXPECT_TRUE(done.Lock(0));
    EXPECT_TRUE(done.Lock(0));
    EXPECT_TRUE(done.ResetEvent());
    EXPECT_FALSE(done.Lock(0));
    // An event has nothing to give back, so Unlock just reports success and does not signal it.
    EXPECT_TRUE(done.Unlock());
}

TEST(MtEvent, InitialStatePulseAndNames)
{
    CEvent set(TRUE, TRUE);
    EXPECT_TRUE(set.Lock(0));
    EXPECT_TRUE(set.Lock(0));

    CEvent pulsed(FALSE, TRUE);
    EXPECT_TRUE(pulsed.PulseEvent()); // nobody waits: nothing stays signalled
    EXPECT_FALSE(pulsed.Lock(0));

    // Two events of one name are the same kernel object.
    CEvent a(FALSE, TRUE, _T("VelkMtTestEvent"));
    CEvent b(FALSE, TRUE, _T("VelkMtTestEvent"));
    // Both start unsignalled; setting one and seeing it through the other shows that the name
    // joins them.
    EXPECT_FALSE(b.Lock(0));
    a.SetEvent();
    EXPECT_TRUE(b.Lock(0));
    EXPECT_NE((HANDLE)a, (HANDLE)NULL);
    EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(CSyncObject)));
}

TEST(MtLock, SingleLockOnCriticalSection)
{
    CCriticalSection cs;
    // Asks from another thread because the owner of a critical section can always enter it again,
    // which would hide that it is held.
    auto otherThreadCanEnter = [&] {
        BOOL entered = FALSE;
        std::thread t([&] {
            entered = TryEnterCriticalSection(cs);
            if (entered)
                LeaveCriticalSection(cs);
        });
        t.join();
        return entered != FALSE;
    };
    {
        CSingleLock lock(&cs);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock());
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(otherThreadCanEnter());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(otherThreadCanEnter());
        EXPECT_TRUE(lock.Lock(100)); // the time-out of a critical section is ignored
        EXPECT_FALSE(otherThreadCanEnter());
    }
    // Destroying the lock released the section.
    EXPECT_TRUE(otherThreadCanEnter());

    // Counting under the lock from two threads loses no increment.
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            CSingleLock lock(&cs, TRUE);
            // Read and write are kept apart on purpose: without the lock both threads could read
            // the same value and lose a step. Two threads with 20000 rounds each must give 40000.
            long v = counter;
            counter = v + 1;
        }
    };
    std::thread t1(work), t2(work);
    t1.join();
    t2.join();
    EXPECT_EQ(counter, 40000);
}

TEST(MtLock, MutexAndSemaphore)
{
    CMutex mutex;
    // A new thread is needed because a mutex also admits its owner again. If the lock succeeds,
    // the local CSingleLock gives it back before the thread ends.
    auto otherThreadGets = [](CSyncObject& ob) {
        BOOL got = FALSE;
        std::thread t([&] {
            CSingleLock lock(&ob);
            got = lock.Lock(0);
        });
        t.join();
        return got != FALSE;
    };
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(otherThreadGets(mutex));
    }
    EXPECT_TRUE(otherThreadGets(mutex));

    // Starts with 2 of at most 3. Locks a and b bring the count to 0, so c fails; leaving the
    // block returns it to 2. Unlock(1) then reports 2 and makes it 3, and one more is refused.
    CSemaphore sem(2, 3);
    {
        CSingleLock a(&sem, TRUE), b(&sem, TRUE);
        EXPECT_TRUE(a.IsLocked());
        EXPECT_TRUE(b.IsLocked());
        CSingleLock c(&sem);
        EXPECT_FALSE(c.Lock(0));
    }
    LONG previous = -1;
    EXPECT_TRUE(sem.Unlock(1, &previous));
    EXPECT_EQ(previous, 2);
    EXPECT_FALSE(sem.Unlock(1)); // above the maximum of 3
}

TEST(MtMultiLock, WaitAnyWithTimeout)
{
    CEvent first(FALSE, FALSE), second(FALSE, FALSE);
    CSyncObject* objects[] = {&first, &second};
    CMultiLock lock(objects, 2);
    EXPECT_EQ(lock.Lock(50, FALSE), (DWORD)WAIT_TIMEOUT);
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_FALSE(lock.IsLocked(1));

    std::thread setter([&] { second.SetEvent(); });
    // The result is WAIT_OBJECT_0 plus the index of the object that ended the wait, and only that
    // object counts as locked.
    EXPECT_EQ(lock.Lock(kLongWait, FALSE), (DWORD)(WAIT_OBJECT_0 + 1));
    setter.join();
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked(1));

    // Waiting for all needs every object.
    first.SetEvent();
    // A wait for all that times out takes nothing, so the auto-reset event first stays set and the
    // next wait needs only second.
    EXPECT_EQ(lock.Lock(50, TRUE), (DWORD)WAIT_TIMEOUT);
    second.SetEvent();
    DWORD result = lock.Lock(kLongWait, TRUE);
    EXPECT_LT(result, (DWORD)(WAIT_OBJECT_0 + 2));
    EXPECT_TRUE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { lock.IsLocked(2); }));
}

TEST(MtMultiLock, ReleasesWhatItAcquired)
{
    CSemaphore sem(1, 1);
    CMutex mutex;
    CSyncObject* objects[] = {&sem, &mutex};
    {
        CMultiLock lock(objects, 2, TRUE);
        EXPECT_TRUE(lock.IsLocked(0));
        EXPECT_TRUE(lock.IsLocked(1));
        EXPECT_EQ(WaitForSingleObject(sem, 0), (DWORD)WAIT_TIMEOUT);
        // The argument is a semaphore release count, not an index. The mutex at index 1 is
        // therefore kept.
        EXPECT_TRUE(lock.Unlock(1)); // the semaphore
        EXPECT_FALSE(lock.IsLocked(0));
        EXPECT_TRUE(lock.IsLocked(1));
        // The mutex is available too, as this thread owns it, but a wait for any takes the lowest
        // signalled index. Only the semaphore is acquired again, so the mutex still needs a single
        // release.
        EXPECT_EQ(lock.Lock(kLongWait, FALSE), (DWORD)WAIT_OBJECT_0);
    }
    // Both released by the destructor: another thread gets them at once.
    DWORD result = WAIT_FAILED;
    // Has to be another thread: this one could take the mutex even if the destructor had not
    // released it.
    std::thread t([&] {
        HANDLE handles[] = {sem, mutex};
        result = WaitForMultipleObjects(2, handles, TRUE, 0);
        if (result == WAIT_OBJECT_0) {
            ReleaseSemaphore(sem, 1, NULL);
            ReleaseMutex(mutex);
        }
    });
    t.join();
    EXPECT_EQ(result, (DWORD)WAIT_OBJECT_0);

    CCriticalSection cs;
    CSyncObject* withSection[] = {&sem, &cs};
    // A critical section has no kernel handle to wait on, so the constructor rejects the array.
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { CMultiLock bad(withSection, 2); }));
}

TEST(MtMultiLock, WakesOnMessage)
{
    CEvent never;
    CSyncObject* objects[] = {&never};
    CMultiLock lock(objects, 1);
    MSG msg;
    PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE); // gives the thread a queue
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_APP + 7, 0, 0));
    // A message is reported as one past the last object, which is WAIT_OBJECT_0 + 1 for a single
    // object. No object was acquired.
    EXPECT_EQ(lock.Lock(kLongWait, FALSE, QS_POSTMESSAGE), (DWORD)(WAIT_OBJECT_0 + 1));
    EXPECT_FALSE(lock.IsLocked(0));
    // The wait leaves the message in the queue; taking it out keeps it from later tests on this
    // thread.
    EXPECT_TRUE(PeekMessage(&msg, NULL, WM_APP + 7, WM_APP + 7, PM_REMOVE));
}
