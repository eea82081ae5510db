// Small-object pool: freed blocks come back for their own size only; large
// sizes and objects of pooled classes round-trip through the right path.
#include <afx.h>
#include <afxpool.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class CKlein : public CObject
{
public:
    DECLARE_POOL_ALLOC()
    BYTE ab[40];
};

// Larger than the base: the virtual destructor hands its own size to delete.
class CGroesser : public CKlein
{
public:
    BYTE abMehr[100];
};

class CGross : public CKlein
{
public:
    BYTE abViel[AFX_POOL_MAX_BLOCK];
};

TEST(Pool, AFreedBlockServesTheNextAllocationOfItsSizeClassOnly)
{
    struct Fall
    {
        size_t nFrei, nNeu;
        bool bGleich;
    };
    const Fall faelle[] = {
        {40, 40, true}, {40, 48, true},   {33, 48, true},    {48, 49, false},
        {16, 1, true},  {256, 256, true}, {255, 240, false},
    };
    for (const Fall& f : faelle) {
        void* p = AfxPoolAlloc(f.nFrei);
        AfxPoolFree(p, f.nFrei);
        void* q = AfxPoolAlloc(f.nNeu);
        EXPECT_EQ(p == q, f.bGleich) << f.nFrei << " then " << f.nNeu;
        AfxPoolFree(q, f.nNeu);
    }
}

TEST(Pool, BlocksAreAlignedWritableAndDistinct)
{
    std::vector<BYTE*> v;
    // More than one chunk of each size.
    for (int i = 0; i < 5000; i++) {
        const size_t n = 1 + (size_t)i % AFX_POOL_MAX_BLOCK;
        BYTE* p = (BYTE*)AfxPoolAlloc(n);
        EXPECT_EQ((UINT_PTR)p % 16, 0u);
        memset(p, (BYTE)i, n);
        v.push_back(p);
    }
    for (int i = 0; i < 5000; i++) {
        const size_t n = 1 + (size_t)i % AFX_POOL_MAX_BLOCK;
        ASSERT_EQ(v[i][0], (BYTE)i);
        ASSERT_EQ(v[i][n - 1], (BYTE)i);
        AfxPoolFree(v[i], n);
    }
}

TEST(Pool, ObjectsOfPooledClassesAreFreedWithTheirOwnSize)
{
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
    memset(static_cast<CGross*>(pGross)->abViel, 1, AFX_POOL_MAX_BLOCK);
    delete pGross;
}

TEST(Pool, ThreadsAllocatingAtOnceGetDistinctBlocks)
{
    const int nThreads = 4, nBlocks = 20000;
    std::vector<std::vector<int*>> bloecke(nThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; t++)
        threads.emplace_back([&bloecke, t] {
            for (int i = 0; i < nBlocks; i++) {
                int* p = (int*)AfxPoolAlloc(sizeof(int) * 4);
                p[0] = t;
                p[3] = i;
                bloecke[t].push_back(p);
                if (i % 3 == 0) {
                    AfxPoolFree(bloecke[t].back(), sizeof(int) * 4);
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
            AfxPoolFree(p, sizeof(int) * 4);
        }
    }
}

} // namespace
