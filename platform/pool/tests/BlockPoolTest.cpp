// Block pool: freed blocks come back for their own size only; large sizes and objects of pooled
// classes round-trip through the right path; when every block is back the chunks are kept for the
// next round up to the limit.
#include "platform/pool/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

class CBasis
{
public:
    virtual ~CBasis() {}
};

class CKlein : public CBasis
{
public:
    DECLARE_POOL_ALLOC()
    unsigned char ab[40];
};

// Larger than the base: the virtual destructor hands its own size to delete.
class CGroesser : public CKlein
{
public:
    unsigned char abMehr[100];
};

class CGross : public CKlein
{
public:
    unsigned char abViel[POOL_MAX_BLOCK];
};

TEST(BlockPool, AFreedBlockServesTheNextAllocationOfItsSizeClassOnly)
{
    struct Fall
    {
        size_t nFrei, nNeu;
        bool bGleich;
    };
    const Fall faelle[] = {
        {40, 40, true},   {40, 48, true},    {33, 48, true},   {48, 49, false},   {16, 1, true},
        {256, 256, true}, {255, 240, false}, {512, 512, true}, {511, 496, false}, {0, 16, true},
    };
    CBlockPool pool;
    // A block held throughout, so that the pool never starts a new round in between.
    void* pHalter = pool.Alloc(8);
    for (const Fall& f : faelle) {
        void* p = pool.Alloc(f.nFrei);
        pool.Free(p, f.nFrei);
        void* q = pool.Alloc(f.nNeu);
        EXPECT_EQ(p == q, f.bGleich) << f.nFrei << " then " << f.nNeu;
        pool.Free(q, f.nNeu);
    }
    pool.Free(pHalter, 8);
}

TEST(BlockPool, BlocksAreAlignedWritableAndDistinct)
{
    CBlockPool pool;
    // More than one chunk of each size, and sizes past the largest block (from the heap).
    for (int nRunde = 0; nRunde < 2; nRunde++) {
        std::vector<unsigned char*> v;
        for (int i = 0; i < 5000; i++) {
            const size_t n = 1 + (size_t)i % (POOL_MAX_BLOCK + 40);
            unsigned char* p = (unsigned char*)pool.Alloc(n);
            EXPECT_EQ((uintptr_t)p % 16, 0u);
            memset(p, (unsigned char)i, n);
            v.push_back(p);
        }
        for (int i = 0; i < 5000; i++) {
            const size_t n = 1 + (size_t)i % (POOL_MAX_BLOCK + 40);
            ASSERT_EQ(v[i][0], (unsigned char)i);
            ASSERT_EQ(v[i][n - 1], (unsigned char)i);
            pool.Free(v[i], n);
        }
    }
}

TEST(BlockPool, ObjectsOfPooledClassesAreFreedWithTheirOwnSize)
{
    CKlein* pHalter = new CKlein; // keeps the class's pool in its round
    CKlein* p = new CGroesser;
    delete p; // through the base pointer
    CGroesser* q = new CGroesser;
    EXPECT_EQ((void*)q, (void*)p);
    CKlein* pKlein = new CKlein;
    EXPECT_NE((void*)pKlein, (void*)p);
    delete q;
    delete pKlein;

    // Past the largest block: the heap, freed there too.
    CKlein* pGross = new CGross;
    memset(static_cast<CGross*>(pGross)->abViel, 1, POOL_MAX_BLOCK);
    delete pGross;
    delete pHalter;
}

TEST(BlockPool, ThreadsAllocatingAtOnceGetDistinctBlocks)
{
    static CBlockPool pool;
    const int nThreads = 4, nBlocks = 20000;
    std::vector<std::vector<int*>> bloecke(nThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; t++)
        threads.emplace_back([&bloecke, t] {
            for (int i = 0; i < nBlocks; i++) {
                int* p = (int*)pool.Alloc(sizeof(int) * 4);
                p[0] = t;
                p[3] = i;
                bloecke[t].push_back(p);
                if (i % 3 == 0) {
                    pool.Free(bloecke[t].back(), sizeof(int) * 4);
                    bloecke[t].pop_back();
                }
            }
        });
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < nThreads; t++) {
        int nLetzter = -1;
        for (int* p : bloecke[t]) {
            EXPECT_EQ(p[0], t);
            EXPECT_GT(p[3], nLetzter);
            nLetzter = p[3];
            pool.Free(p, sizeof(int) * 4);
        }
    }
}

// Six chunks' worth of blocks, then all given back: the pool keeps as many chunks as its limit
// allows, and the next round is carved from them before the heap is asked again.
TEST(BlockPool, AllBlocksBackKeepsChunksUpToTheLimit)
{
    const size_t nProChunk = (CBlockPool::CHUNK - 16) / POOL_MAX_BLOCK;
    const size_t nBloecke = 6 * nProChunk;
    struct Fall
    {
        size_t nGrenze, nBehalten;
    };
    const Fall faelle[] = {
        {0, 0}, {2 * CBlockPool::CHUNK + 100, 2 * CBlockPool::CHUNK}, {POOL_MAX_SPARE, 6 * CBlockPool::CHUNK}};
    for (const Fall& f : faelle) {
        CBlockPool pool(f.nGrenze);
        std::vector<void*> v;
        for (size_t i = 0; i < nBloecke; i++)
            v.push_back(pool.Alloc(POOL_MAX_BLOCK));
        const std::set<void*> alt(v.begin(), v.end());
        pool.Free(v.back(), POOL_MAX_BLOCK);
        v.pop_back();
        EXPECT_EQ(0u, pool.GetSpareBytes()) << "blocks still out";
        for (void* p : v)
            pool.Free(p, POOL_MAX_BLOCK);
        EXPECT_EQ(f.nBehalten, pool.GetSpareBytes()) << f.nGrenze;

        // The next round: the kept chunks first, each block handed out once.
        std::set<void*> neu;
        size_t nWieder = 0;
        for (size_t i = 0; i < nBloecke; i++) {
            void* p = pool.Alloc(POOL_MAX_BLOCK);
            EXPECT_TRUE(neu.insert(p).second);
            memset(p, 0x5A, POOL_MAX_BLOCK);
            nWieder += alt.count(p);
        }
        EXPECT_GE(nWieder, f.nBehalten / CBlockPool::CHUNK * nProChunk);
        EXPECT_EQ(0u, pool.GetSpareBytes());
        for (void* p : neu)
            pool.Free(p, POOL_MAX_BLOCK);
    }
}

// The process-wide totals that a leak check reads: a block counts with its size class while it is
// out; a chunk counts while the pool holds it, as a spare too, and no longer once given back.
TEST(BlockPool, TotalsCountBlocksOutAndChunksHeld)
{
    struct Fall
    {
        size_t nGrenze, nGroesse, nBlock, nChunksDanach;
    };
    const Fall faelle[] = {{POOL_MAX_SPARE, 40, 48, 1}, {0, 40, 48, 0}, {POOL_MAX_SPARE, 0, 16, 1}, {0, 512, 512, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nGroesse);
        CBlockPool pool(f.nGrenze);
        const CBlockPool::CTotals vorher = CBlockPool::GetTotals();
        void* p = pool.Alloc(f.nGroesse);
        void* q = pool.Alloc(f.nGroesse);
        CBlockPool::CTotals t = CBlockPool::GetTotals();
        EXPECT_EQ(vorher.nBlockBytes + 2 * f.nBlock, t.nBlockBytes);
        EXPECT_EQ(vorher.nChunkBytes + CBlockPool::CHUNK, t.nChunkBytes);
        pool.Free(p, f.nGroesse);
        t = CBlockPool::GetTotals();
        EXPECT_EQ(vorher.nBlockBytes + f.nBlock, t.nBlockBytes) << "one block still out";
        pool.Free(q, f.nGroesse);
        t = CBlockPool::GetTotals();
        EXPECT_EQ(vorher.nBlockBytes, t.nBlockBytes);
        EXPECT_EQ(vorher.nChunkBytes + f.nChunksDanach * CBlockPool::CHUNK, t.nChunkBytes);
        // a kept chunk serves the next round without counting twice
        pool.Free(pool.Alloc(f.nGroesse), f.nGroesse);
        EXPECT_EQ(vorher.nChunkBytes + f.nChunksDanach * CBlockPool::CHUNK, CBlockPool::GetTotals().nChunkBytes);
    }
}

} // namespace
