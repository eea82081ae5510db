/*
 * Exercises the linked array template through its public calls: adding, reading, overwriting,
 * removing and copying, with the results at the edges of the index range. Most tests fill an array
 * with numbered entries and compare the values read back by index, which checks order and count
 * together. A counting element type shows that copies are destroyed, and a derived class reaches
 * the size limit.
 */
#include "base/DynamicArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Entry
{
    int nValue;
    char szName[8];
};

Entry MakeEntry(int nValue)
{
    Entry e{};
    e.nValue = nValue;
    // The name field has 8 bytes, so numbers of up to six digits leave room for the terminating
    // zero.
    _snprintf(e.szName, sizeof(e.szName), "e%d", nValue);
    return e;
}

// Counts live instances, to see that every element copy is destroyed.
struct Counted
{
    static int s_nLive;
    int nValue;
    Counted(int n = 0) : nValue(n) { ++s_nLive; }
    Counted(const Counted& o) : nValue(o.nValue) { ++s_nLive; }
    // Assignment creates no instance, so the live count stays as it is.
    Counted& operator=(const Counted&) = default;
    ~Counted() { --s_nLive; }
};
int Counted::s_nLive = 0;

std::vector<int> Values(const CDynamicArray<Entry>& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetSize(); i++)
        v.push_back(a.GetAt(i).nValue);
    return v;
}

// Appends to what the array already holds; it does not clear it first.
CDynamicArray<Entry>& Fill(CDynamicArray<Entry>& a, std::initializer_list<int> values)
{
    for (int n : values)
        a.Add(MakeEntry(n));
    return a;
}

// Gives the test access to the count, to reach the size limit without
// allocating two billion nodes.
class CLimitArray : public CDynamicArray<int>
{
public:
    // Changes the number only and adds no node, so the true count has to be put back before the
    // elements are used again.
    void ForceCount(int n) { m_nCount = n; }
};

} // namespace

TEST(DynamicArray, AddReturnsConsecutiveIndicesAndCopiesTheElement)
{
    CDynamicArray<Entry> a;
    EXPECT_EQ(a.GetSize(), 0);
    Entry e = MakeEntry(7);
    EXPECT_EQ(a.Add(e), 0);
    e.nValue = 99; // the array holds its own copy
    EXPECT_EQ(a.Add(MakeEntry(8)), 1);
    EXPECT_EQ(a.Add(MakeEntry(9)), 2);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{7, 8, 9}));
    EXPECT_STREQ(a[1].szName, "e8");
    EXPECT_EQ(a[2].nValue, 9);
}

TEST(DynamicArray, OutOfRangeIndexReadsTheFirstElement)
{
    CDynamicArray<Entry> a;
    Fill(a, {10, 20, 30});
    // Index 3 is the first one past the end. The first element's 10 differs from the last one's
    // 30, so a clamp to the nearest end would show.
    for (int n : {3, 4, -1, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(a.GetAt(n).nValue, 10);
        EXPECT_EQ(a[n].nValue, 10);
    }
}

TEST(DynamicArray, SetAtOverwritesOnlyInsideTheRange)
{
    CDynamicArray<Entry> a;
    Fill(a, {1, 2, 3});
    EXPECT_EQ(a.SetAt(2, MakeEntry(33)), 2);
    EXPECT_EQ(a.SetAt(0, MakeEntry(11)), 0);
    // Unlike reading, writing outside the range does not fall back to the first element.
    EXPECT_EQ(a.SetAt(3, MakeEntry(44)), -1);
    EXPECT_EQ(a.SetAt(-1, MakeEntry(55)), -1);
    EXPECT_EQ(Values(a), (std::vector<int>{11, 2, 33}));
}

// RemoveAt returns the index it removed, or -1 when there was none. Later elements move down:
// removing index 1 twice from 1, 2, 3, 4 takes out 2 and then 3 and leaves 1, 4. The fifth removal
// at index 0 meets an empty array.
TEST(DynamicArray, RemoveAtRelinksTheNeighbours)
{
    struct Case
    {
        std::vector<int> removals;
        std::vector<int> results;
        std::vector<int> remaining;
    } cases[] = {
        {{0}, {0}, {2, 3, 4}},             // the second becomes the first
        {{3}, {3}, {1, 2, 3}},             // the last
        {{1}, {1}, {1, 3, 4}},             // a middle one
        {{4, -1}, {-1, -1}, {1, 2, 3, 4}}, // out of range: nothing changes
        {{1, 1}, {1, 1}, {1, 4}},
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, -1}, {}},
    };
    for (const Case& c : cases) {
        CDynamicArray<Entry> a;
        Fill(a, {1, 2, 3, 4});
        std::vector<int> results;
        for (int n : c.removals)
            results.push_back(a.RemoveAt(n));
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(Values(a), c.remaining);
        EXPECT_EQ(a.GetSize(), static_cast<int>(c.remaining.size()));
        // Links in both directions still hold: append and read back.
        int nNew = a.Add(MakeEntry(100));
        EXPECT_EQ(nNew, static_cast<int>(c.remaining.size()));
        EXPECT_EQ(a.GetAt(nNew).nValue, 100);
    }
}

TEST(DynamicArray, RemovingTheLastElementLeavesAnArrayThatStartsAtZeroAgain)
{
    CDynamicArray<Entry> a;
    Fill(a, {5});
    EXPECT_EQ(a.RemoveAt(0), 0);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.Add(MakeEntry(6)), 0);
    EXPECT_EQ(a.GetAt(0).nValue, 6);
}

TEST(DynamicArray, RemoveAllAlwaysReturnsTrue)
{
    CDynamicArray<Entry> a;
    EXPECT_TRUE(a.RemoveAll());
    Fill(a, {1, 2});
    EXPECT_TRUE(a.RemoveAll());
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.Add(MakeEntry(3)), 0);
}

TEST(DynamicArray, AssignmentReplacesWithCopies)
{
    CDynamicArray<Entry> a, b;
    Fill(a, {1, 2, 3});
    Fill(b, {9, 8});
    b = a;
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3}));
    a.SetAt(0, MakeEntry(100));
    a.RemoveAt(2);
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3}));
    // Assigning an array to itself must not empty the source before it is copied.
    b = b;
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3}));
    CDynamicArray<Entry> c(b);
    b.RemoveAll();
    EXPECT_EQ(Values(c), (std::vector<int>{1, 2, 3}));
    b = CDynamicArray<Entry>();
    EXPECT_EQ(b.GetSize(), 0);
}

TEST(DynamicArray, ElementsAreDestroyedWithTheirNodes)
{
    ASSERT_EQ(Counted::s_nLive, 0);
    {
        CDynamicArray<Counted> a;
        for (int i = 0; i < 5; i++)
            a.Add(Counted(i));
        // The temporaries passed to Add are gone at the end of their statements, so exactly the
        // five stored copies remain.
        EXPECT_EQ(Counted::s_nLive, 5);
        a.RemoveAt(2);
        EXPECT_EQ(Counted::s_nLive, 4);
        CDynamicArray<Counted> b;
        b = a;
        // Four elements in each array; clearing b must leave a's four alone.
        EXPECT_EQ(Counted::s_nLive, 8);
        b.RemoveAll();
        EXPECT_EQ(Counted::s_nLive, 4);
        // Without the element 2 the values are 0, 1, 3, 4, so index 2 reads 3.
        EXPECT_EQ(a.GetAt(2).nValue, 3);
    }
    EXPECT_EQ(Counted::s_nLive, 0);
}

TEST(DynamicArray, AddFailsAtTheSizeLimitAndLeavesTheArrayUnchanged)
{
    CLimitArray a;
    a.Add(1);
    a.ForceCount(0x7FFFFFFF);
    // One more element would take the count past the largest int, so Add refuses it.
    EXPECT_EQ(a.Add(2), -1);
    EXPECT_EQ(a.GetSize(), 0x7FFFFFFF);
    // Back to the one real node; the next Add then gets index 1, which shows that the refused one
    // left nothing behind.
    a.ForceCount(1);
    EXPECT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a.Add(3), 1);
    EXPECT_EQ(a.GetAt(1), 3);
}

TEST(DynamicArray, ReadingAnEmptyArrayAssertsAndGivesADefaultElement)
{
    // Static, so that the lambda can reach it without a capture and still convert to the plain
    // function pointer the handler needs.
    static int s_nAsserts;
    s_nAsserts = 0;
    AFX_ASSERT_HANDLER old = AfxSetAssertHandler([](const char*, int, const char*) { ++s_nAsserts; });
    CDynamicArray<Entry> a;
    Entry e = a.GetAt(0);
    AfxSetAssertHandler(old);
    EXPECT_EQ(e.nValue, 0);
    EXPECT_STREQ(e.szName, "");
#ifdef _DEBUG
    // The assertion exists in debug builds only; the default element is returned in both kinds.
    EXPECT_EQ(s_nAsserts, 1);
#endif
}
