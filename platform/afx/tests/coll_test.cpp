/*
 * Checks MFC's arrays, lists and maps, their class templates and typed pointer wrappers, and the
 * exact bytes they write to an archive. Store and Load run an object's Serialize over a memory
 * file, so the archive tests can compare bytes and feed in hand-made or cut-off data. Contents and
 * ContentsBackwards turn a collection into a vector that one assertion can compare. Tracked counts
 * its instances in a static shared by the tests, so a test that counts sets it to zero first.
 * CCollItem is the serialisable element, and its class name is part of the expected bytes.
 */
#include <afx.h>
#include <afxcoll.h>
#include <afxtempl.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using afxtest::ArchiveCause;
using afxtest::Throws;

typedef std::vector<BYTE> Bytes;

Bytes Store(CObject& ob)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ob.Serialize(ar);
        // Close flushes the archive's buffer into the file; before that, the length read below
        // could be too small.
        ar.Close();
    }
    // Read before Detach, which leaves the file empty.
    UINT n = (UINT)file.GetLength();
    // After Detach the caller owns the block. CMemFile allocates with the malloc family, hence the
    // free() once the bytes are copied.
    BYTE* p = file.Detach();
    Bytes bytes(p, p + n);
    free(p);
    return bytes;
}

// Takes the bytes by value because CMemFile needs a writable buffer and works on it in place. The
// parameter outlives the file and the archive. Exceptions from Serialize pass through to the
// caller, which the tests with short data rely on.
void Load(CObject& ob, Bytes bytes)
{
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    ob.Serialize(ar);
    ar.Close();
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Leaves out the terminating zero, since the archive writes a class name as a length followed by
// its characters.
Bytes Text(const char* s)
{
    return Bytes(s, s + strlen(s));
}

// Widens each element to DWORD, so word and double-word arrays can be compared with the same
// vector type.
template <class ARRAY>
std::vector<DWORD> Contents(const ARRAY& a)
{
    std::vector<DWORD> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back((DWORD)a[i]);
    return v;
}

std::vector<std::string> Contents(const CStringList& list)
{
    std::vector<std::string> v;
    // GetNext returns the element at pos and advances pos itself, so the loop has no step of its
    // own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        v.push_back((LPCTSTR)list.GetNext(pos));
    return v;
}

// Follows the backward links. Used beside Contents, it shows that an insertion or removal joined
// the nodes in both directions.
std::vector<std::string> ContentsBackwards(const CStringList& list)
{
    std::vector<std::string> v;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        v.push_back((LPCTSTR)list.GetPrev(pos));
    return v;
}

class CDWordArrayProbe : public CDWordArray
{
public:
    // Exposes the protected capacity: the slots in the allocated block, which may be more than
    // GetSize reports.
    INT_PTR MaxSize() const { return m_nMaxSize; }
};

// Counts live instances to catch missing or double construction/destruction.
struct Tracked
{
    static int live;
    int v;
    // The value -1 marks an element made by default construction, unlike the values from 0 up that
    // the tests store.
    Tracked() : v(-1) { ++live; }
    Tracked(int x) : v(x) { ++live; }
    Tracked(const Tracked& o) : v(o.v) { ++live; }
    ~Tracked() { --live; }
    // Assignment creates no instance, so the count stays as it is.
    Tracked& operator=(const Tracked& o) = default;
    bool operator==(const Tracked& o) const { return v == o.v; }
};
int Tracked::live = 0;

} // namespace

// Serialisable element used by the object collection tests.
class CCollItem : public CObject
{
    DECLARE_SERIAL(CCollItem)
public:
    // Reading an object from an archive first creates it with this constructor and then calls
    // Serialize.
    CCollItem() = default;
    explicit CCollItem(WORD w) : m_w(w) {}
    void Serialize(CArchive& ar) override
    {
        // Stores two bytes and nothing else, low byte first: 0x1234 becomes 34 12 in the expected
        // data.
        if (ar.IsStoring())
            ar << m_w;
        else
            ar >> m_w;
    }
    WORD m_w = 0;
};
// The schema number 1 is written with the class name when the class first appears in an archive;
// changing either breaks the byte lists below.
IMPLEMENT_SERIAL(CCollItem, CObject, 1)

/////////////////////////////////////////////////////////////////////////////
// Arrays

TEST(CollArray, SetSizeKeepsContentsAndZeroesNewElements)
{
    CDWordArray a;
    a.SetSize(3);
    EXPECT_EQ(Contents(a), (std::vector<DWORD>{0, 0, 0}));
    a[0] = 7;
    a[1] = 8;
    a[2] = 9;
    // The second argument sets the grow-by amount. The three old values survive the larger size
    // and the new slots read as zero.
    a.SetSize(6, 2);
    EXPECT_EQ(Contents(a), (std::vector<DWORD>{7, 8, 9, 0, 0, 0}));
    // Shrinking and growing again must not bring back the old values.
    a.SetSize(1);
    a.SetSize(3);
    EXPECT_EQ(Contents(a), (std::vector<DWORD>{7, 0, 0}));
    EXPECT_EQ(a.GetUpperBound(), 2);
    EXPECT_EQ(a.GetCount(), 3);
    // Size 0 also releases the block, so GetData returns null.
    a.SetSize(0);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.SetSize(-1); }));
}

TEST(CollArray, GrowthFollowsGrowBy)
{
    // The sizes are applied in order to one array, and the capacity is compared after the last
    // one.
    struct Case
    {
        INT_PTR growBy; // -1: leave the default
        std::vector<INT_PTR> sizes;
        INT_PTR expectedMax;
    };
    // Without a grow-by amount, the growth is an eighth of the old size, held between 4 and 1024:
    // 100 / 8 gives 12, so 100 becomes 112; 10000 / 8 gives 1250, so only 1024 are added. With
    // grow-by 3, size 2 takes 3 slots and size 4 then takes 3 + 3 = 6. Size 20 is beyond 6 + 3 and
    // gets exactly 20.
    const Case cases[] = {
        {10, {0, 1}, 10}, // first block holds grow-by slots
        {-1, {1}, 1},
        {-1, {1, 2}, 5}, // default: at least 4 more
        {-1, {1, 2, 6}, 9},
        {-1, {100, 101}, 112},       // default: an eighth more
        {-1, {10000, 10001}, 11024}, // default: at most 1024 more
        {3, {2, 4}, 6},
        {3, {2, 4, 20}, 20}, // a larger request is taken as it is
        {-1, {10, 3}, 10},   // shrinking keeps the block
    };
    for (const Case& c : cases) {
        CDWordArrayProbe a;
        // The grow-by amount goes in with the first size only; -1 leaves it unchanged from then
        // on.
        for (size_t i = 0; i < c.sizes.size(); ++i)
            a.SetSize(c.sizes[i], i == 0 ? c.growBy : -1);
        EXPECT_EQ(a.MaxSize(), c.expectedMax) << "grow-by " << c.growBy << ", last size " << c.sizes.back();
        EXPECT_EQ(a.GetSize(), c.sizes.back());
    }
    CDWordArrayProbe a;
    a.SetSize(10);
    a.SetSize(3);
    // Shrinking to 3 left ten slots allocated; FreeExtra cuts the block to the elements in use.
    a.FreeExtra();
    EXPECT_EQ(a.MaxSize(), 3);
    EXPECT_EQ(Contents(a), (std::vector<DWORD>{0, 0, 0}));
}

TEST(CollArray, InsertAndRemoveRanges)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and build
        // what they need themselves.
        void (*op)(CDWordArray&);
        std::vector<DWORD> expected;
    };
    // Each case starts from 0 to 5. Inserting two at index 8 extends the six elements to ten and
    // fills the gap at 6 and 7 with zeroes. Inserting the array into itself must use its six
    // original values although the insertion moves them. Removing nothing at index 6, just past
    // the end, is allowed.
    const Case cases[] = {
        {"insert 3 in the middle", [](CDWordArray& a) { a.InsertAt(2, 99, 3); }, {0, 1, 99, 99, 99, 2, 3, 4, 5}},
        {"insert at the front", [](CDWordArray& a) { a.InsertAt(0, 42); }, {42, 0, 1, 2, 3, 4, 5}},
        {"insert at the end", [](CDWordArray& a) { a.InsertAt(6, 42); }, {0, 1, 2, 3, 4, 5, 42}},
        {"insert past the end", [](CDWordArray& a) { a.InsertAt(8, 7, 2); }, {0, 1, 2, 3, 4, 5, 0, 0, 7, 7}},
        {"remove 3 in the middle", [](CDWordArray& a) { a.RemoveAt(1, 3); }, {0, 4, 5}},
        {"remove the last", [](CDWordArray& a) { a.RemoveAt(5); }, {0, 1, 2, 3, 4}},
        {"remove all", [](CDWordArray& a) { a.RemoveAt(0, 6); }, {}},
        {"remove none", [](CDWordArray& a) { a.RemoveAt(6, 0); }, {0, 1, 2, 3, 4, 5}},
        {"insert an array",
         [](CDWordArray& a) {
             CDWordArray b;
             b.Add(10);
             b.Add(11);
             a.InsertAt(1, &b);
         },
         {0, 10, 11, 1, 2, 3, 4, 5}},
        {"insert itself", [](CDWordArray& a) { a.InsertAt(2, &a); }, {0, 1, 0, 1, 2, 3, 4, 5, 2, 3, 4, 5}},
        {"set and grow", [](CDWordArray& a) { a.SetAtGrow(7, 3); }, {0, 1, 2, 3, 4, 5, 0, 3}},
    };
    for (const Case& c : cases) {
        CDWordArray a;
        for (DWORD i = 0; i < 6; ++i)
            EXPECT_EQ(a.Add(i), (INT_PTR)i);
        c.op(a);
        EXPECT_EQ(Contents(a), c.expected) << c.name;
    }

    CDWordArray a;
    a.SetSize(4);
    // Index 3 is valid in an array of four, but two elements from there would reach past the end.
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.RemoveAt(3, 2); }));
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.RemoveAt(-1); }));
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.RemoveAt(0, -1); }));
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.InsertAt(-1, 5); }));
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.GetAt(4); }));
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.SetAt(-1, 0); }));
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.ElementAt(4) = 1; }));
    // None of the refused calls above may have changed the size.
    EXPECT_EQ(a.GetSize(), 4);
}

TEST(CollArray, CopyAndAppend)
{
    CWordArray a, b;
    a.Add(1);
    a.Add(2);
    b.Add(3);
    // Append returns the index of the first element added, which is the old size.
    EXPECT_EQ(a.Append(b), 2);
    EXPECT_EQ(Contents(a), (std::vector<DWORD>{1, 2, 3}));
    b.Copy(a);
    EXPECT_EQ(Contents(b), (std::vector<DWORD>{1, 2, 3}));
    // Copying an array onto itself has to leave it alone; releasing the old block first would lose
    // the source.
    b.Copy(b);
    EXPECT_EQ(Contents(b), (std::vector<DWORD>{1, 2, 3}));
    CWordArray empty;
    b.Copy(empty);
    EXPECT_TRUE(b.IsEmpty());
    // Appending an array to itself is refused, unlike inserting it into itself above, and its
    // three elements stay.
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.Append(a); }));
    EXPECT_EQ(a.GetSize(), 3);
}

TEST(CollArray, StringArrayHoldsCopies)
{
    CStringArray a;
    CString s = "one";
    a.Add(s);
    s = "changed";
    a.Add("two");
    // Puts two copies between "one" and "two", so "two" moves from index 1 to 3. After the first
    // three are removed it is at index 0.
    a.InsertAt(1, "between", 2);
    a.SetAt(0, "first");
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_STREQ(a[0], "first");
    EXPECT_STREQ(a[1], "between");
    EXPECT_STREQ(a[2], "between");
    EXPECT_STREQ(a.GetAt(3), "two");
    a.RemoveAt(0, 3);
    EXPECT_STREQ(a[0], "two");
}

TEST(CollArray, ObAndPtrArraysStorePointers)
{
    // Both items live on the stack: the arrays keep the pointers and must not delete them.
    CCollItem x(1), y(2);
    CObArray obs;
    obs.Add(&x);
    // Index 2 is one beyond the next free slot, so the gap at index 1 is filled with null.
    obs.SetAtGrow(2, &y);
    EXPECT_EQ(obs[0], &x);
    EXPECT_EQ(obs[1], nullptr);
    EXPECT_EQ(obs[2], &y);
    EXPECT_TRUE(obs.IsKindOf(RUNTIME_CLASS(CObArray)));
    EXPECT_TRUE(obs.IsSerializable());

    CPtrArray ptrs;
    int i = 0;
    ptrs.Add(&i);
    // The cast selects the overload for one pointer; a bare nullptr would fit the one taking a
    // CPtrArray* just as well.
    ptrs.InsertAt(0, (void*)nullptr);
    EXPECT_EQ(ptrs[1], &i);
    // An address has no meaning in another run, so the pointer array does not offer serialisation.
    EXPECT_FALSE(ptrs.IsSerializable());
    CUIntArray uints;
    uints.Add(5);
    EXPECT_FALSE(uints.IsSerializable());
    EXPECT_EQ(uints[0], 5u);

    CTypedPtrArray<CObArray, CCollItem*> typed;
    typed.Add(&x);
    typed.Add(&y);
    CCollItem* p = typed[1];
    EXPECT_EQ(p->m_w, 2);
    // ElementAt returns a reference into the array, so the assignment replaces the stored pointer.
    typed.ElementAt(0) = &y;
    EXPECT_EQ(typed.GetAt(0), &y);
}

/////////////////////////////////////////////////////////////////////////////
// Class templates

TEST(CollTemplate, ArrayConstructsAndDestroysElements)
{
    Tracked::live = 0;
    {
        CArray<Tracked> a;
        a.SetSize(3);
        EXPECT_EQ(Tracked::live, 3);
        EXPECT_EQ(a[2].v, -1);
        // Each temporary dies after its Add, leaving 3 + 100 instances. The block is reallocated
        // on the way, and that must neither duplicate nor drop one.
        for (int i = 0; i < 100; ++i)
            a.Add(Tracked(i));
        EXPECT_EQ(Tracked::live, 103);
        // The order is now one -1, four times 500, two more -1 and then 0, 1, 2 and so on.
        a.InsertAt(1, Tracked(500), 4);
        EXPECT_EQ(Tracked::live, 107);
        EXPECT_EQ(a[1].v, 500);
        EXPECT_EQ(a[4].v, 500);
        EXPECT_EQ(a[5].v, -1);
        // Removes that first stretch of seven and the values 0, 1 and 2, so 3 comes to the front
        // and 107 - 10 = 97 remain.
        a.RemoveAt(0, 10);
        EXPECT_EQ(Tracked::live, 97);
        EXPECT_EQ(a[0].v, 3);
        a.SetSize(2);
        EXPECT_EQ(Tracked::live, 2);
        a.FreeExtra();
        EXPECT_EQ(a[1].v, 4);
        CArray<Tracked> b;
        b.Copy(a);
        b.Append(a);
        // Two elements in a, and four in b: two from Copy and two from Append.
        EXPECT_EQ(Tracked::live, 6);
    }
    // Both arrays have left their scope, so an instance still counted here was never destroyed,
    // and a negative count means one was destroyed twice.
    EXPECT_EQ(Tracked::live, 0);
}

TEST(CollTemplate, ArrayOfStrings)
{
    CArray<CString, const CString&> a;
    a.Add(CString("alpha"));
    // Adding an element of the array itself while it grows.
    for (int i = 0; i < 40; ++i)
        a.Add(a[i]);
    EXPECT_EQ(a.GetSize(), 41);
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        EXPECT_STREQ(a[i], "alpha") << i;
    a.SetAt(1, CString("beta"));
    // The argument refers to an element that the insertion itself shifts from index 1 to 3, so its
    // value has to be taken before the move.
    a.InsertAt(0, a[1], 2);
    EXPECT_STREQ(a[0], "beta");
    EXPECT_STREQ(a[1], "beta");
    EXPECT_STREQ(a[2], "alpha");
    EXPECT_STREQ(a[3], "beta");
    a.SetSize(50);
    EXPECT_TRUE(a[49].IsEmpty());
    a.RemoveAt(0, 3);
    EXPECT_STREQ(a[0], "beta");
    // Elements are stored as CString but passed as LPCTSTR, so each call converts and copies the
    // text.
    CArray<CString, LPCTSTR> b;
    b.Add("x");
    b.SetAtGrow(3, "y");
    EXPECT_TRUE(b[2].IsEmpty());
    EXPECT_STREQ(b[3], "y");
}

TEST(CollTemplate, ListFindsWithCompareElements)
{
    CList<int, int> list;
    for (int i = 0; i < 5; ++i)
        list.AddTail(i * 10);
    POSITION pos = list.Find(30);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(list.GetAt(pos), 30);
    // The search starts after the given position, so the match at pos is not found again.
    EXPECT_EQ(list.Find(30, pos), nullptr);
    EXPECT_EQ(list.Find(31), nullptr);

    // Strings must be compared by content here: the argument is a pointer to a literal, never the
    // address of the stored text.
    CList<CString, LPCTSTR> names;
    names.AddTail("a");
    names.AddTail("b");
    names.AddTail("a");
    POSITION first = names.Find("a");
    POSITION second = names.Find("a", first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(names.FindIndex(2), second);
}

TEST(CollTemplate, MapWithCollidingKeys)
{
    CMap<int, int, CString, LPCTSTR> map;
    map.InitHashTable(7);
    // Multiples of 7 share one bucket.
    for (int i = 0; i < 30; ++i)
        map[i * 7] = CString((char)('a' + i % 26), 1);
    // A negative key has to hash to a valid bucket too. It brings the count from 30 to 31.
    map.SetAt(-7, "neg");
    EXPECT_EQ(map.GetCount(), 31);
    CString value;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(map.Lookup(i * 7, value)) << i;
        EXPECT_EQ(value, CString((char)('a' + i % 26), 1));
    }
    EXPECT_FALSE(map.Lookup(8, value));
    // Removes the 15 keys with even i, leaving 31 - 15 = 16, and makes the map unlink nodes
    // between others that stay.
    for (int i = 0; i < 30; i += 2)
        EXPECT_TRUE(map.RemoveKey(i * 7));
    EXPECT_FALSE(map.RemoveKey(0));
    EXPECT_EQ(map.GetCount(), 16);
    std::set<int> keys;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        int key;
        map.GetNextAssoc(pos, key, value);
        // insert reports false for a key already in the set, so this catches a walk that visits an
        // association twice.
        EXPECT_TRUE(keys.insert(key).second);
    }
    // The survivors are -7 and the 15 multiples with odd i. A set is used because the order of the
    // walk is not fixed.
    std::set<int> expected{-7};
    for (int i = 1; i < 30; i += 2)
        expected.insert(i * 7);
    EXPECT_EQ(keys, expected);

    const CMap<int, int, CString, LPCTSTR>::CPair* pair = map.PLookup(-7);
    ASSERT_NE(pair, nullptr);
    EXPECT_STREQ(pair->value, "neg");
    int pairs = 0;
    for (pair = map.PGetFirstAssoc(); pair != nullptr; pair = map.PGetNextAssoc(pair))
        ++pairs;
    EXPECT_EQ(pairs, 16);

    CMap<CString, LPCTSTR, int, int> byName;
    byName["x"] = 1;
    byName["y"] = 2;
    // The index operator returns a reference to the value already stored, so 1 becomes 11 and no
    // third entry appears.
    byName["x"] += 10;
    int n = 0;
    EXPECT_TRUE(byName.Lookup("x", n));
    EXPECT_EQ(n, 11);
    EXPECT_EQ(byName.GetCount(), 2);

    CMap<void*, void*, Tracked, const Tracked&> objects;
    Tracked::live = 0;
    // The index operator creates the value and the assignment fills it; the temporary is gone by
    // the time the count is taken. The addresses of n and value serve only as two different keys.
    objects[&n] = Tracked(4);
    objects.SetAt(&value, Tracked(5));
    // Exactly one instance for each entry: slots that the map holds in reserve must not contain
    // constructed values.
    EXPECT_EQ(Tracked::live, 2);
    objects.RemoveKey(&n);
    EXPECT_EQ(Tracked::live, 1);
    objects.RemoveAll();
    EXPECT_EQ(Tracked::live, 0);
}

TEST(CollTemplate, MapKeyKinds)
{
    enum Colour
    {
        red,
        green,
        blue
    };
    CMap<Colour, Colour, int, int> byColour;
    byColour[blue] = 3;
    byColour[red] = 1;
    int n = 0;
    EXPECT_TRUE(byColour.Lookup(blue, n));
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(byColour.Lookup(green, n));

    CMap<CString, const CString&, int, int> byString;
    byString[CString("a")] = 1;
    byString.SetAt(CString("b"), 2);
    EXPECT_TRUE(byString.Lookup(CString("b"), n));
    EXPECT_EQ(n, 2);
    // The two hashes must agree, since a map that stores CString keys may be searched with a plain
    // string; otherwise the search would look in the wrong bucket.
    EXPECT_EQ(HashKey<const CString&>(CString("key")), HashKey<LPCSTR>("key"));

    CCollItem item;
    // The constructor argument is the block size for allocating associations. The number of
    // buckets is set separately on the next line.
    CMap<CCollItem*, CCollItem*, bool, bool> flags(10);
    flags.InitHashTable(17);
    flags[&item] = true;
    bool flag = false;
    EXPECT_TRUE(flags.Lookup(&item, flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(flags.RemoveKey(&item));
    EXPECT_TRUE(flags.IsEmpty());
}

/////////////////////////////////////////////////////////////////////////////
// Lists

TEST(CollList, PositionsWalkBothWays)
{
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail("b");
    list.AddHead("a");
    // Kept across the insertions below, which must leave the position of an existing node valid.
    POSITION posC = list.AddTail("c");
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ContentsBackwards(list), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(list.GetTailPosition(), posC);

    list.InsertBefore(posC, "b2");
    list.InsertAfter(posC, "d");
    // A null position means the end of the list on that side: before null adds at the head, after
    // null at the tail.
    list.InsertBefore(nullptr, "start");
    list.InsertAfter(nullptr, "end");
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"start", "a", "b", "b2", "c", "d", "end"}));
    EXPECT_EQ(ContentsBackwards(list), (std::vector<std::string>{"end", "d", "c", "b2", "b", "a", "start"}));
    EXPECT_EQ(list.GetCount(), 7);

    list.SetAt(posC, "C");
    EXPECT_STREQ(list.GetAt(posC), "C");
    // posC is invalid from here on. The next two lines take away "start" and "end".
    list.RemoveAt(posC);
    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetTailPosition());
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "b2", "d"}));
    EXPECT_EQ(ContentsBackwards(list), (std::vector<std::string>{"d", "b2", "b", "a"}));

    EXPECT_STREQ(list.GetHead(), "a");
    EXPECT_STREQ(list.GetTail(), "d");
    EXPECT_STREQ(list.RemoveHead(), "a");
    EXPECT_STREQ(list.RemoveTail(), "d");
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"b", "b2"}));

    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.RemoveHead(); }));
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.GetTail(); }));
    // GetNext takes the position by reference, so null has to be passed in a variable.
    POSITION none = nullptr;
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.GetNext(none); }));
}

TEST(CollList, FindAndFindIndex)
{
    CStringList list;
    for (const char* s : {"x", "y", "x", "z"})
        list.AddTail(s);
    POSITION first = list.Find("x");
    // Passing the last match as the start finds the next one, at index 2; a further search from
    // there finds nothing.
    POSITION second = list.Find("x", first);
    EXPECT_EQ(first, list.FindIndex(0));
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find("x", second), nullptr);
    EXPECT_EQ(list.Find("w"), nullptr);
    // Index 4 is one past the last of four elements. Out of range on either side gives null, not
    // an exception.
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_STREQ(list.GetAt(list.FindIndex(3)), "z");
}

TEST(CollList, AddListsAtHeadAndTail)
{
    CCollItem a(1), b(2), c(3);
    CObList list, other;
    list.AddTail(&a);
    other.AddTail(&b);
    other.AddTail(&c);
    // Puts 2, 3 in front of 1 in their own order, not reversed; the next line appends the same
    // pair, giving 2, 3, 1, 2, 3.
    list.AddHead(&other);
    list.AddTail(&other);
    list.AddTail(&list); // the list's own elements, once
    std::vector<WORD> values;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        values.push_back(static_cast<CCollItem*>(list.GetNext(pos))->m_w);
    EXPECT_EQ(values, (std::vector<WORD>{2, 3, 1, 2, 3, 2, 3, 1, 2, 3}));
    // Object lists compare pointers; the first &c is at index 1.
    EXPECT_EQ(list.Find(&c), list.FindIndex(1));

    CTypedPtrList<CObList, CCollItem*> typed;
    typed.AddTail(&a);
    typed.AddHead(&b);
    CCollItem* head = typed.GetHead();
    EXPECT_EQ(head->m_w, 2);
    POSITION pos = typed.GetTailPosition();
    // GetPrev returns the element at pos and then steps back, so starting at the tail it yields
    // the tail first.
    EXPECT_EQ(typed.GetPrev(pos), &a);
    EXPECT_EQ(typed.RemoveTail(), &a);

    CTypedPtrList<CPtrList, int*> ptrs(10);
    int i = 5;
    // The typed list returns int*, so the next line changes i itself, from 5 to 6.
    ptrs.AddTail(&i);
    *ptrs.GetHead() += 1;
    EXPECT_EQ(i, 6);
}

/////////////////////////////////////////////////////////////////////////////
// Maps

TEST(CollMap, StringToStringBasics)
{
    CMapStringToString map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.SetAt("Key", "one");
    map["key"] = "two"; // keys are case-sensitive
    map["Key"] = "uno";
    EXPECT_EQ(map.GetCount(), 2);
    CString value;
    EXPECT_TRUE(map.Lookup("Key", value));
    EXPECT_STREQ(value, "uno");
    EXPECT_FALSE(map.Lookup("KEY", value));
    LPCTSTR stored = nullptr;
    // Hands out a pointer to the key held inside the map, not a copy, so it is good only while
    // that entry exists.
    EXPECT_TRUE(map.LookupKey("key", stored));
    EXPECT_STREQ(stored, "key");
    // Reading a missing key through the index operator inserts it with an empty value, which is
    // why the count is 3 afterwards.
    EXPECT_TRUE(map["new"].IsEmpty());
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey("new"));
    EXPECT_FALSE(map.RemoveKey("new"));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Lookup("Key", value));
}

TEST(CollMap, CollisionsInOneBucket)
{
    CMapWordToPtr map;
    map.InitHashTable(1); // every key collides
    // Supplies 200 different addresses, so each key can be checked against a value of its own.
    static int values[200];
    for (WORD k = 0; k < 200; ++k)
        map[k] = &values[k];
    EXPECT_EQ(map.GetCount(), 200);
    // Removes 0, 3, 6 up to 198, which is 67 keys, and leaves 133 in the single chain.
    for (WORD k = 0; k < 200; k += 3)
        EXPECT_TRUE(map.RemoveKey(k));
    void* p = nullptr;
    for (WORD k = 0; k < 200; ++k) {
        EXPECT_EQ(map.Lookup(k, p), k % 3 != 0) << k;
        if (k % 3 != 0) {
            EXPECT_EQ(p, &values[k]);
        }
    }
    // Redistributing the associations keeps all of them.
    map.InitHashTable(97);
    // The table was replaced while the map held 133 associations, so each had to move to its new
    // bucket.
    EXPECT_EQ(map.GetHashTableSize(), 97u);
    std::map<WORD, void*> seen;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        WORD key;
        map.GetNextAssoc(pos, key, p);
        seen[key] = p;
    }
    // A key lost from the walk would make `seen` smaller than the map's own count; the loop below
    // then checks exactly which keys are left.
    EXPECT_EQ(seen.size(), (size_t)map.GetCount());
    for (WORD k = 0; k < 200; ++k)
        EXPECT_EQ(seen.count(k), k % 3 != 0 ? 1u : 0u);
    for (const auto& kv : seen)
        EXPECT_EQ(kv.second, &values[kv.first]);
}

TEST(CollMap, PointerAndObjectMaps)
{
    CCollItem a(1), b(2);
    CMapPtrToPtr pp;
    pp[&a] = &b;
    pp.SetAt(&b, nullptr);
    // Starts as a non-null address, so the check below proves that Lookup wrote the stored null.
    // The return value alone tells a null value from a missing key.
    void* v = &a;
    EXPECT_TRUE(pp.Lookup(&b, v));
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(pp.GetCount(), 2);

    CTypedPtrMap<CMapPtrToWord, CCollItem*, WORD> pw;
    pw.SetAt(&a, 10);
    pw[&b] = 20;
    WORD w = 0;
    EXPECT_TRUE(pw.Lookup(&b, w));
    EXPECT_EQ(w, 20);
    int count = 0;
    for (POSITION pos = pw.GetStartPosition(); pos != nullptr; ++count) {
        CCollItem* key;
        pw.GetNextAssoc(pos, key, w);
        // The values were chosen as ten times m_w, so the check holds in whatever order the map is
        // walked.
        EXPECT_EQ(w, key->m_w * 10);
    }
    EXPECT_EQ(count, 2);

    CTypedPtrMap<CMapStringToOb, CString, CCollItem*> so;
    so["a"] = &a;
    so.SetAt("b", &b);
    CCollItem* found = nullptr;
    EXPECT_TRUE(so.Lookup("b", found));
    EXPECT_EQ(found, &b);
    EXPECT_TRUE(so.RemoveKey("a"));
    EXPECT_FALSE(so.Lookup("a", found));

    CMapWordToOb wo;
    wo[7] = &a;
    CObject* ob = nullptr;
    EXPECT_TRUE(wo.Lookup(7, ob));
    EXPECT_EQ(ob, &a);

    CMapStringToPtr sp;
    sp["p"] = &a;
    EXPECT_TRUE(sp.Lookup("p", v));
    EXPECT_EQ(v, &a);
}

/////////////////////////////////////////////////////////////////////////////
// Archive format

TEST(CollSerialize, DWordWordAndByteArrays)
{
    CDWordArray dw;
    dw.Add(1);
    dw.Add(0x12345678);
    dw.Add(0xFFFFFFFF);
    // A two-byte count, then four bytes for each element, low byte first: 0x12345678 becomes 78 56
    // 34 12.
    const Bytes dwBytes{0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Store(dw), dwBytes);
    CDWordArray dw2;
    // An old element that Load has to replace, not extend.
    dw2.Add(99);
    Load(dw2, dwBytes);
    EXPECT_EQ(Contents(dw2), (std::vector<DWORD>{1, 0x12345678, 0xFFFFFFFF}));

    CWordArray w;
    w.Add(0xABCD);
    w.Add(2);
    EXPECT_EQ(Store(w), (Bytes{0x02, 0x00, 0xCD, 0xAB, 0x02, 0x00}));

    CByteArray b;
    b.Add(0xE4);
    EXPECT_EQ(Store(b), (Bytes{0x01, 0x00, 0xE4}));

    CDWordArray empty;
    EXPECT_EQ(Store(empty), (Bytes{0x00, 0x00}));
    // A count of zero empties an array that held three elements.
    Load(dw2, Bytes{0x00, 0x00});
    EXPECT_TRUE(dw2.IsEmpty());
}

TEST(CollSerialize, CountAtWordBoundary)
{
    struct Case
    {
        // The value 0xFFFF in the two-byte count announces a four-byte count behind it. So 0xFFFE
        // is the largest that fits in two bytes, and 0xFFFF itself already needs the long form of
        // six.
        INT_PTR count;
        Bytes header;
    };
    const Case cases[] = {
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        CByteArray a;
        a.SetSize(c.count);
        // The pattern repeats only every 256 elements, so bytes shifted by a wrong header length
        // show up.
        for (INT_PTR i = 0; i < c.count; ++i)
            a[i] = (BYTE)(i * 7);
        Bytes bytes = Store(a);
        ASSERT_EQ(bytes.size(), c.header.size() + (size_t)c.count) << c.count;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.header.size()), c.header) << c.count;
        // A sample inside the data: 0x1234 * 7 is 0x7F6C, of which the byte 0x6C remains.
        EXPECT_EQ(bytes[c.header.size() + 0x1234], (BYTE)(0x1234 * 7));
        EXPECT_EQ(bytes.back(), (BYTE)((c.count - 1) * 7));
        CByteArray back;
        Load(back, bytes);
        ASSERT_EQ(back.GetSize(), c.count);
        EXPECT_EQ(memcmp(back.GetData(), a.GetData(), (size_t)c.count), 0);
    }

    // Element counts of string and object collections use the same prefix.
    CStringArray strings;
    // All the strings are empty, and each is written as a single length byte of zero, so the data
    // are 6 + 65535 bytes long.
    strings.SetSize(0xFFFF);
    Bytes bytes = Store(strings);
    ASSERT_EQ(bytes.size(), 6u + 0xFFFF);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(std::count(bytes.begin() + 6, bytes.end(), 0), 0xFFFF);
}

TEST(CollSerialize, StringArrayAndList)
{
    CStringArray a;
    a.Add("ab");
    a.Add("");
    a.Add("äx");
    // The count 3, then each string as a length byte and its characters. The length 2 and the byte
    // 0xE4 for ä hold only if the literals are compiled in a single-byte code page such as
    // Windows-1252; UTF-8 would give two bytes for that letter.
    const Bytes expected{0x03, 0x00, 0x02, 'a', 'b', 0x00, 0x02, 0xE4, 'x'};
    EXPECT_EQ(Store(a), expected);
    CStringArray back;
    back.Add("old");
    Load(back, expected);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_STREQ(back[0], "ab");
    EXPECT_STREQ(back[1], "");
    EXPECT_STREQ(back[2], "äx");

    CString longText('q', 300);
    CStringList list;
    list.AddTail("a");
    list.AddTail(longText);
    // A length that does not fit below 255 is written as 0xFF and a two-byte length: 300 is
    // 0x012C, hence 2C 01.
    const Bytes listBytes = Cat({{0x02, 0x00, 0x01, 'a', 0xFF, 0x2C, 0x01}, Bytes(300, 'q')});
    EXPECT_EQ(Store(list), listBytes);
    // Loading a list adds to its end.
    CStringList loaded;
    loaded.AddTail("first");
    Load(loaded, listBytes);
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_STREQ(loaded.GetHead(), "first");
    EXPECT_EQ(loaded.GetTail(), longText);
}

TEST(CollSerialize, ObArrayWritesObjectsOnce)
{
    CCollItem* x = new CCollItem(0x1234);
    CCollItem* y = new CCollItem(0x5678);
    CObArray a;
    a.Add(x);
    a.Add(y);
    a.Add(x);
    a.Add(nullptr);
    // The archive numbers classes and objects together from 1: the class is 1, x is 2 and y is 3.
    // A repeated object is written as its number alone. A known class is its number with the top
    // bit set, so 0x8001 appears as 01 80.
    const Bytes expected = Cat({
        {0x04, 0x00},                         // count
        {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, // new class, schema 1, name length 9
        Text("CCollItem"),
        {0x34, 0x12},             // x
        {0x01, 0x80, 0x78, 0x56}, // known class 1, then y
        {0x02, 0x00},             // x again: object 2
        {0x00, 0x00},             // null
    });
    EXPECT_EQ(Store(a), expected);
    // Loading builds new objects from the bytes, so the originals are no longer needed.
    delete x;
    delete y;

    CObArray back;
    Load(back, expected);
    ASSERT_EQ(back.GetSize(), 4);
    ASSERT_NE(back[0], nullptr);
    ASSERT_TRUE(back[0]->IsKindOf(RUNTIME_CLASS(CCollItem)));
    EXPECT_EQ(static_cast<CCollItem*>(back[0])->m_w, 0x1234);
    EXPECT_EQ(static_cast<CCollItem*>(back[1])->m_w, 0x5678);
    // Both slots hold the same object again, so only back[0] and back[1] are deleted below.
    EXPECT_EQ(back[2], back[0]);
    EXPECT_EQ(back[3], nullptr);
    delete back[0];
    delete back[1];

    CObList list;
    // On the stack, since the list does not delete its elements.
    CCollItem z(7);
    list.AddTail(&z);
    list.AddTail(&z);
    EXPECT_EQ(Store(list),
              Cat({{0x02, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CCollItem"), {0x07, 0x00, 0x02, 0x00}}));
}

TEST(CollSerialize, MapsWriteKeyThenValue)
{
    CMapStringToString ss;
    ss["k"] = "value";
    // With a single entry the bytes do not depend on the order of the buckets. The test with 50
    // entries therefore compares through Lookup after a round trip.
    const Bytes ssBytes{0x01, 0x00, 0x01, 'k', 0x05, 'v', 'a', 'l', 'u', 'e'};
    EXPECT_EQ(Store(ss), ssBytes);

    CMapStringToString many;
    for (int i = 0; i < 50; ++i) {
        CString key;
        key.Format("key%d", i);
        many[key] = key + "v";
    }
    CMapStringToString copy;
    Load(copy, Store(many));
    ASSERT_EQ(copy.GetCount(), 50);
    for (int i = 0; i < 50; ++i) {
        CString key, value;
        key.Format("key%d", i);
        ASSERT_TRUE(copy.Lookup(key, value));
        EXPECT_EQ(value, key + "v");
    }

    CCollItem item(3);
    CMapWordToOb wo;
    // The key is written first, as 02 01, followed by the object with its class description.
    wo[0x0102] = &item;
    EXPECT_EQ(Store(wo),
              Cat({{0x01, 0x00, 0x02, 0x01, 0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CCollItem"), {0x03, 0x00}}));

    CMapStringToOb so;
    // A null object is written as the two-byte tag zero, with no class behind it.
    so["n"] = nullptr;
    EXPECT_EQ(Store(so), (Bytes{0x01, 0x00, 0x01, 'n', 0x00, 0x00}));
}

TEST(CollSerialize, TemplatesWriteElements)
{
    CArray<DWORD, DWORD> dw;
    dw.Add(0x01020304);
    dw.Add(5);
    const Bytes dwBytes{0x02, 0x00, 0x04, 0x03, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00};
    EXPECT_EQ(Store(dw), dwBytes);
    CArray<DWORD, DWORD> dwBack;
    Load(dwBack, dwBytes);
    EXPECT_EQ(Contents(dwBack), (std::vector<DWORD>{0x01020304, 5}));

    CArray<CString, LPCTSTR> strings;
    // The template must write the text with its length, as CStringArray does, and not the memory
    // of the CString object.
    strings.Add("hi");
    EXPECT_EQ(Store(strings), (Bytes{0x01, 0x00, 0x02, 'h', 'i'}));

    CList<WORD, WORD> words;
    words.AddTail(0x0A0B);
    // Added at the head, so 1 comes before 0x0A0B in the archive although it was added later.
    words.AddHead(1);
    const Bytes wordBytes{0x02, 0x00, 0x01, 0x00, 0x0B, 0x0A};
    EXPECT_EQ(Store(words), wordBytes);
    CList<WORD, WORD> wordsBack;
    Load(wordsBack, wordBytes);
    ASSERT_EQ(wordsBack.GetCount(), 2);
    EXPECT_EQ(wordsBack.GetHead(), 1);
    EXPECT_EQ(wordsBack.GetTail(), 0x0A0B);

    CMap<WORD, WORD, BYTE, BYTE> map;
    map[0x0201] = 0x03;
    EXPECT_EQ(Store(map), (Bytes{0x01, 0x00, 0x01, 0x02, 0x03}));

    // An element type without a byte layout of its own is refused.
    CArray<Tracked> tracked;
    // One element is needed, so that there is something to write and the refusal can occur.
    tracked.SetSize(1);
    EXPECT_TRUE(Throws<CNotSupportedException>([&] { Store(tracked); }));
}

TEST(CollSerialize, ShortDataIsEndOfFile)
{
    CDWordArray dw;
    dw.Add(5);
    // Three elements announced, two present.
    EXPECT_EQ(ArchiveCause([&] { Load(dw, Bytes{0x03, 0x00, 1, 0, 0, 0, 2, 0, 0, 0}); }), CArchiveException::endOfFile);
    // A corrupt huge count ends at the end of the data.
    EXPECT_EQ(ArchiveCause([&] {
                  // The long form announces 0x7FFFFFFF elements while four bytes follow. Reading
                  // has to fail for lack of data, not attempt to allocate that many elements
                  // first.
                  Load(dw, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0});
              }),
              CArchiveException::endOfFile);
    CStringArray sa;
    // Two strings are announced, but the data end after "a".
    EXPECT_EQ(ArchiveCause([&] { Load(sa, Bytes{0x02, 0x00, 0x01, 'a'}); }), CArchiveException::endOfFile);
    CObArray oa;
    // The class name should have nine characters and only one is there. The exact cause is left
    // open; any value from 0 up passes.
    EXPECT_GE(ArchiveCause([&] { Load(oa, Bytes{0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C'}); }), 0);
    // The array must not keep a slot for the element that could not be read.
    EXPECT_TRUE(oa.IsEmpty());
    CArray<WORD, WORD> wa;
    // Two words need four bytes and only one is present, so the data end in the middle of the
    // first element.
    EXPECT_EQ(ArchiveCause([&] { Load(wa, Bytes{0x02, 0x00, 0x01}); }), CArchiveException::endOfFile);
    CMapStringToString map;
    // A single byte is not even enough for the two-byte count.
    EXPECT_EQ(ArchiveCause([&] { Load(map, Bytes{0x01}); }), CArchiveException::endOfFile);
}
