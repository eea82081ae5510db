// The thread buffer pool.
#include <gtest/gtest.h>

#include "device/ThreadBufferPool.h"

#include <random>
#include <vector>

namespace {

// Without a SetLimit call the budget is zero, so even one byte is refused. The limit is inclusive:
// with 19 allowed, a 19-byte block fills it exactly and the next single byte gets null.
TEST(ThreadBufferPool, StartsWithoutBudget)
{
    CThreadBufferPool pool;
    EXPECT_EQ(nullptr, pool.Get(1));
    pool.SetLimit(19);
    void* p = pool.Get(19);
    EXPECT_NE(nullptr, p);
    EXPECT_EQ(nullptr, pool.Get(1));
    pool.Free(p);
    EXPECT_EQ(0u, pool.GetBytesOut());
}

// Ten blocks would need 103240 bytes. Nine take 92916 of the 102400, so the tenth is refused and
// 9484 bytes remain for the small block.
TEST(ThreadBufferPool, BudgetRefusesTheTenthLargeBlock)
{
    CThreadBufferPool pool;
    pool.SetLimit(102400);
    std::vector<void*> blocks;
    for (int i = 0; i < 10; i++)
        blocks.push_back(pool.Get(10324));
    for (int i = 0; i < 9; i++)
        EXPECT_NE(nullptr, blocks[i]);
    EXPECT_EQ(nullptr, blocks[9]);
    EXPECT_EQ(9u * 10324u, pool.GetBytesOut());
    // what is left still fits smaller blocks
    void* small = pool.Get(102400 - 9 * 10324);
    EXPECT_NE(nullptr, small);
    EXPECT_EQ(nullptr, pool.Get(1));
    pool.Free(small);
    pool.Free(blocks[0]);
    EXPECT_NE(nullptr, blocks[9] = pool.Get(10324));
    // blocks[0] was already freed and is freed again here, so the loop relies on Free ignoring a
    // pointer the pool no longer holds.
    for (void* p : blocks)
        pool.Free(p);
    EXPECT_EQ(0u, pool.GetBytesOut());
    EXPECT_EQ(0, pool.GetBlocksOut());
}

TEST(ThreadBufferPool, HugeRequestDoesNotWrapTheBudget)
{
    CThreadBufferPool pool;
    pool.SetLimit(102400);
    void* p = pool.Get(100);
    // With 100 bytes out, a 32-bit sum would wrap to 99 here and to 49 on the next request, and
    // both would seem to fit.
    EXPECT_EQ(nullptr, pool.Get(0xFFFFFFFF));
    EXPECT_EQ(nullptr, pool.Get(0xFFFFFFFF - 50));
    pool.Free(p);
}

TEST(ThreadBufferPool, FreeIgnoresWhatItDoesNotHold)
{
    CThreadBufferPool pool;
    pool.SetLimit(1000);
    void* p = pool.Get(37);
    void* q = pool.Get(21);
    pool.Free(p);
    // A second subtraction of 37 would take the unsigned total below zero; it must stay at the 21
    // bytes of q.
    pool.Free(p); // second time: nothing
    pool.Free(NULL);
    int local;
    pool.Free(&local); // never handed out
    EXPECT_EQ(21u, pool.GetBytesOut());
    EXPECT_EQ(1, pool.GetBlocksOut());
    pool.Free(q);
    EXPECT_EQ(0u, pool.GetBytesOut());
}

TEST(ThreadBufferPool, DestroyingFreesBlocksStillOut)
{
    auto* pool = new CThreadBufferPool;
    pool->SetLimit(102400);
    for (int i = 0; i < 100; i++)
        ASSERT_NE(nullptr, pool->Get(19));
    delete pool;
}

TEST(ThreadBufferPool, ManyBlocksInAnyOrder)
{
    CThreadBufferPool pool;
    pool.SetLimit(102400);
    // The fixed seed makes a failing run repeatable. About two rounds in three allocate, so the
    // budget fills up and refusals are exercised too.
    std::mt19937 rng(12345);
    std::vector<std::pair<void*, DWORD>> out;
    DWORD expected = 0;
    for (int round = 0; round < 20000; round++) {
        if (out.empty() || rng() % 3 != 0) {
            DWORD size = 19 + rng() % 50;
            void* p = pool.Get(size);
            if (p == NULL) {
                // A refusal is accepted only if the request really exceeds the limit; the model
                // then stays unchanged.
                EXPECT_GT(expected + size, 102400u);
                continue;
            }
            memset(p, 0xAB, size);
            out.push_back({p, size});
            expected += size;
        } else {
            size_t i = rng() % out.size();
            pool.Free(out[i].first);
            expected -= out[i].second;
            // The last entry fills the gap, which keeps removal cheap and the order of frees
            // mixed.
            out[i] = out.back();
            out.pop_back();
        }
        ASSERT_EQ(expected, pool.GetBytesOut());
        ASSERT_EQ((int)out.size(), pool.GetBlocksOut());
    }
    for (auto& b : out)
        pool.Free(b.first);
    EXPECT_EQ(0u, pool.GetBytesOut());
    EXPECT_EQ(0, pool.GetBlocksOut());
}

DWORD WINAPI Hammer(void* p)
{
    auto* pool = (CThreadBufferPool*)p;
    for (int i = 0; i < 20000; i++) {
        void* b = pool->Get(19);
        if (b != NULL)
            pool->Free(b);
    }
    return 0;
}

TEST(ThreadBufferPool, ThreadsShareOnePool)
{
    CThreadBufferPool pool;
    // Room for three blocks with four threads, each holding at most one: Get may return null, and
    // Hammer just goes on.
    pool.SetLimit(19 * 3);
    HANDLE h[4];
    for (HANDLE& x : h)
        x = CreateThread(NULL, 0, Hammer, &pool, 0, NULL);
    // The pool lives on this stack, so every thread must have ended before it is checked and
    // destroyed.
    WaitForMultipleObjects(4, h, TRUE, INFINITE);
    for (HANDLE x : h)
        CloseHandle(x);
    EXPECT_EQ(0u, pool.GetBytesOut());
}

} // namespace
