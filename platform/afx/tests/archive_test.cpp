// Object archive: byte-exact checks against hand-written streams.
#include <afx.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using afxtest::ArchiveCause;
using Bytes = std::vector<BYTE>;

// Joins the parts in the order given, so an expected stream can be written as header bytes, class
// name and data side by side and still compare as one flat vector.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Gives the characters without the terminating zero, since names and text in the streams carry
// none. strlen stops at the first zero, so a literal with an embedded zero would be cut short
// there.
Bytes Text(const char* s)
{
    return Bytes(s, s + strlen(s));
}

// Reads the whole file from its start, wherever the position was, and leaves the position at the
// end. A caller that wants to load from the same file afterwards has to seek back first, as
// LargeBlocksPassTheSmallBuffer does.
Bytes Contents(CFile& f)
{
    Bytes v((size_t)f.GetLength());
    f.SeekToBegin();
    // An empty vector may give a null data pointer, so an empty file skips the read.
    if (!v.empty()) {
        EXPECT_EQ(f.Read(v.data(), (UINT)v.size()), v.size());
    }
    return v;
}

// Runs the storing code on a memory file and returns the bytes.
Bytes Store(const std::function<void(CArchive&)>& fn)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    fn(ar);
    // The archive buffers what it is given. Without this Close, Contents could read the file
    // before the last bytes have reached it.
    ar.Close();
    return Contents(file);
}

// Runs the loading code on the bytes.
void Load(const Bytes& bytes, const std::function<void(CArchive&)>& fn)
{
    // CMemFile takes a non-const buffer and works directly on it, so the const input is copied
    // first. The copy is declared before the file and the archive and therefore outlives both.
    Bytes copy = bytes;
    CMemFile file(copy.empty() ? nullptr : copy.data(), (UINT)copy.size());
    CArchive ar(&file, CArchive::load);
    fn(ar);
    ar.Close();
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Serialisable test classes

class CArTestNode : public CObject
{
    DECLARE_SERIAL(CArTestNode)
public:
    // The archive creates an object with the default constructor and then fills it through
    // Serialize, so each class loaded here needs one.
    CArTestNode() = default;
    LONG m_value = 0;
    CArTestNode* m_pNext = nullptr;
    // Storing or loading m_pNext goes back through the archive's object operators, so a chain of
    // nodes is handled by recursion. A node met again is written as an index, which also ends a
    // cycle.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value << m_pNext;
        else
            ar >> m_value >> m_pNext;
    }
};
// The last argument is the schema number. It is the word after the 0xFFFF tag in a class record,
// so changing it breaks the hand-written streams that name CArTestNode.
IMPLEMENT_SERIAL(CArTestNode, CObject, 1)

class CArTestPair : public CObject
{
    DECLARE_SERIAL(CArTestPair)
public:
    CArTestPair() = default;
    // The three pointers are not owned: two of them may name the same node, and a destructor that
    // deleted them would free it twice. Whoever loads a pair deletes the distinct nodes.
    CArTestNode* m_pFirst = nullptr;
    CArTestNode* m_pSecond = nullptr;
    CArTestNode* m_pThird = nullptr;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_pFirst << m_pSecond << m_pThird;
        else
            ar >> m_pFirst >> m_pSecond >> m_pThird;
    }
};
IMPLEMENT_SERIAL(CArTestPair, CObject, 1)

// Records the schema the archive hands to Serialize.
class CArTestVersioned : public CObject
{
    DECLARE_SERIAL(CArTestVersioned)
public:
    CArTestVersioned() = default;
    UINT m_nSchemaSeen = 0;
    // Holds the result of a second GetObjectSchema call in the same Serialize. The first call uses
    // the schema up, so this one is expected to be (UINT)-1.
    UINT m_nSchemaSecondCall = 0;
    BYTE m_data = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_data;
        } else {
            m_nSchemaSeen = ar.GetObjectSchema();
            m_nSchemaSecondCall = ar.GetObjectSchema();
            ar >> m_data;
        }
    }
};
// VERSIONABLE_SCHEMA lets a stream with another schema number reach Serialize instead of failing
// with badSchema. Only the 4 is written to a stream.
IMPLEMENT_SERIAL(CArTestVersioned, CObject, VERSIONABLE_SCHEMA | 4)

class CArTestLeaf : public CObject
{
    // There is no Serialize override, so a leaf adds no data of its own. After the first one, a
    // leaf costs just the two bytes of its class reference, which keeps the sizes in the large
    // graph tests easy to compute.
    DECLARE_SERIAL(CArTestLeaf)
public:
    CArTestLeaf() = default;
};
IMPLEMENT_SERIAL(CArTestLeaf, CObject, 2)

class CArTestDynamic : public CObject
{
    // Dynamic creation without serialisation: the class can be created by its runtime class but
    // cannot be stored, and a stream that names it is refused.
    DECLARE_DYNCREATE(CArTestDynamic)
public:
    CArTestDynamic() = default;
};
IMPLEMENT_DYNCREATE(CArTestDynamic, CObject)

// Owns its child; counts the living instances.
class CArTestOwner : public CObject
{
    DECLARE_SERIAL(CArTestOwner)
public:
    // Shared by all instances and never reset, so a test that compares it with a fixed number
    // relies on earlier owners having been deleted.
    static int s_nLiving;
    CArTestOwner() { ++s_nLiving; }
    // Deleting the outermost owner frees the whole chain, because each child deletes its own child
    // in turn. A child must therefore have just one owner.
    ~CArTestOwner() override
    {
        delete m_pChild;
        --s_nLiving;
    }
    LONG m_value = 0;
    CArTestOwner* m_pChild = nullptr;
    // Loading takes the child before the value. A stream cut inside the outer value thus fails
    // while the outer object already holds a finished child, which is the case
    // HalfReadObjectsAreFreedWhenTheLoadFails needs.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value << m_pChild;
        else
            ar >> m_pChild >> m_value;
    }
};
IMPLEMENT_SERIAL(CArTestOwner, CObject, 1)
int CArTestOwner::s_nLiving = 0;

/////////////////////////////////////////////////////////////////////////////
// Object graph

namespace {

// Pair(first = n1, second = n1, third = n2), n1 = 0x11223344 -> NULL,
// n2 = 0x55 -> n1. Indices: 1 class CArTestPair, 2 the pair, 3 class
// CArTestNode, 4 n1, 5 n2.
const Bytes kGraph = Concat({
    {0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00},
    Text("CArTestPair"),
    {0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00},
    Text("CArTestNode"),
    {0x44, 0x33, 0x22, 0x11}, // n1.m_value
    {0x00, 0x00},             // n1.m_pNext = NULL
    {0x04, 0x00},             // second: reference to n1
    {0x03, 0x80},             // third: class reference 0x8000 | 3
    {0x55, 0x00, 0x00, 0x00}, // n2.m_value
    {0x04, 0x00},             // n2.m_pNext: reference to n1
});

} // namespace

// The first pointer writes n1 in full, with its class record, before the second is looked at, so
// the second is just the index 4. The third needs a new object of a known class: the class
// reference 0x8003, then its data. The objects can live on the stack because storing takes no
// ownership.
TEST(ArchiveObjects, StoresGraphWithSharedReferenceAndClassReference)
{
    CArTestNode n1, n2;
    n1.m_value = 0x11223344;
    n2.m_value = 0x55;
    n2.m_pNext = &n1;
    CArTestPair pair;
    pair.m_pFirst = &n1;
    pair.m_pSecond = &n1;
    pair.m_pThird = &n2;
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &pair; }), kGraph);
}

TEST(ArchiveObjects, LoadsGraphWithSharedReference)
{
    CObject* pOb = nullptr;
    Load(kGraph, [&](CArchive& ar) { ar >> pOb; });
    ASSERT_NE(pOb, nullptr);
    // The static_cast below is only valid for a pair, so a wrong class has to stop the test here.
    ASSERT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CArTestPair)));
    auto* pPair = static_cast<CArTestPair*>(pOb);
    ASSERT_NE(pPair->m_pFirst, nullptr);
    EXPECT_EQ(pPair->m_pFirst, pPair->m_pSecond);
    EXPECT_EQ(pPair->m_pFirst->m_value, 0x11223344);
    EXPECT_EQ(pPair->m_pFirst->m_pNext, nullptr);
    ASSERT_NE(pPair->m_pThird, nullptr);
    EXPECT_NE(pPair->m_pThird, pPair->m_pFirst);
    EXPECT_EQ(pPair->m_pThird->m_value, 0x55);
    EXPECT_EQ(pPair->m_pThird->m_pNext, pPair->m_pFirst);
    // m_pSecond and m_pThird->m_pNext are the same node as m_pFirst. The graph holds three
    // objects, so there are three deletes.
    delete pPair->m_pFirst;
    delete pPair->m_pThird;
    delete pPair;
}

TEST(ArchiveObjects, NullObjectIsWordZero)
{
    EXPECT_EQ(Store([](CArchive& ar) { ar << (CObject*)nullptr; }), (Bytes{0x00, 0x00}));
    // Starts as a non-null value that is never dereferenced, so the null check proves that the
    // load wrote the pointer.
    CObject* pOb = reinterpret_cast<CObject*>(1);
    Load({0x00, 0x00}, [&](CArchive& ar) { ar >> pOb; });
    EXPECT_EQ(pOb, nullptr);
}

TEST(ArchiveObjects, EveryTruncationOfTheGraphIsEndOfFile)
{
    // The bound leaves out the full length, which would load without error. The cuts run from the
    // empty stream to one byte short, so each field is broken at every position.
    for (size_t n = 0; n < kGraph.size(); ++n) {
        Bytes cut(kGraph.begin(), kGraph.begin() + n);
        CObject* pOb = nullptr;
        EXPECT_EQ(ArchiveCause([&] { Load(cut, [&](CArchive& ar) { ar >> pOb; }); }), CArchiveException::endOfFile)
            << "cut at " << n;
    }
}

// A load that fails leaves no half-read object behind: the outer object and
// the child it already holds are freed with it, at every cut.
TEST(ArchiveObjects, HalfReadObjectsAreFreedWhenTheLoadFails)
{
    // The class takes index 1 and the outer object index 2. The record is 30 bytes long: the class
    // record ends at 18, the child's tag at 20, its null child at 22, its value at 26 and the
    // outer value at 30. From a cut at 26 onwards the child is complete and only the outer value
    // is missing.
    const Bytes whole = Concat({
        {0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00},
        Text("CArTestOwner"),
        {0x01, 0x80},             // child: class reference 0x8000 | 1
        {0x00, 0x00},             // child's child = NULL
        {0x22, 0x00, 0x00, 0x00}, // child's value
        {0x11, 0x00, 0x00, 0x00}, // outer value
    });
    CObject* pOb = nullptr;
    Load(whole, [&](CArchive& ar) { ar >> pOb; });
    ASSERT_NE(pOb, nullptr);
    EXPECT_EQ(CArTestOwner::s_nLiving, 2);
    EXPECT_EQ(static_cast<CArTestOwner*>(pOb)->m_pChild->m_value, 0x22);
    delete pOb;
    // The loop compares against zero after each cut, so a leftover here would make every later
    // count wrong. That is why this is an ASSERT.
    ASSERT_EQ(CArTestOwner::s_nLiving, 0);
    for (size_t n = 0; n < whole.size(); ++n) {
        Bytes cut(whole.begin(), whole.begin() + n);
        pOb = nullptr;
        EXPECT_EQ(ArchiveCause([&] { Load(cut, [&](CArchive& ar) { ar >> pOb; }); }), CArchiveException::endOfFile)
            << "cut at " << n;
        // The caller's pointer must stay null after a failed load, since the object it would name
        // has been freed.
        EXPECT_EQ(pOb, nullptr);
        EXPECT_EQ(CArTestOwner::s_nLiving, 0) << "cut at " << n;
    }
}

TEST(ArchiveObjects, StoredSchemaOfVersionableClassReachesSerialize)
{
    // Stored with schema 2, the class is at 4 | VERSIONABLE_SCHEMA. The
    // second object refers to the class and gets the same stored schema.
    Bytes bytes = Concat({
        {0xFF, 0xFF, 0x02, 0x00, 0x10, 0x00},
        Text("CArTestVersioned"),
        {0x7A},
        {0x01, 0x80},
        {0x7B},
    });
    // With typed pointers the archive also checks the class of each object. Both reads share one
    // archive because the stored schema belongs to the class record, which the second object only
    // refers to by 0x8001.
    CArTestVersioned* p1 = nullptr;
    CArTestVersioned* p2 = nullptr;
    Load(bytes, [&](CArchive& ar) { ar >> p1 >> p2; });
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p1->m_nSchemaSeen, 2u);
    EXPECT_EQ(p1->m_nSchemaSecondCall, (UINT)-1); // valid once
    EXPECT_EQ(p1->m_data, 0x7A);
    EXPECT_EQ(p2->m_nSchemaSeen, 2u);
    EXPECT_EQ(p2->m_data, 0x7B);
    delete p1;
    delete p2;

    // Stored: the low WORD of the schema, without the versionable flag.
    CArTestVersioned v;
    v.m_data = 1;
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &v; }),
              Concat({{0xFF, 0xFF, 0x04, 0x00, 0x10, 0x00}, Text("CArTestVersioned"), {0x01}}));
}

// One malformed stream, the label printed when its check fails, and the CArchiveException cause
// expected from it.
struct BadStreamCase
{
    const char* name;
    Bytes bytes;
    int cause;
};

TEST(ArchiveObjects, MalformedStreamsAreRefused)
{
    // A tag of 0x7FFF announces a 32-bit index, whose top bit marks a class: 00 00 01 00 is object
    // index 0x10000 and 00 00 01 80 is class index 0x10000. The length 0xFFF0 must give badClass
    // although just one character follows, so it has to be refused before the name is read, which
    // would end as endOfFile.
    const BadStreamCase cases[] = {
        {"schema mismatch", Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Text("CArTestNode"), {0, 0, 0, 0, 0, 0}}),
         CArchiveException::badSchema},
        {"unknown class", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00}, Text("CNoSuch")}), CArchiveException::badClass},
        {"not serialisable class", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0x00}, Text("CArTestDynamic")}),
         CArchiveException::badClass},
        {"undefined object index", {0x09, 0x00}, CArchiveException::badIndex},
        {"undefined class index", {0x05, 0x80}, CArchiveException::badIndex},
        {"class index 0", {0x00, 0x80}, CArchiveException::badIndex},
        {"big undefined object index", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
        {"big undefined class index", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x80}, CArchiveException::badIndex},
        // A reference to index 1, which holds a class, not an object.
        {"object reference to a class",
         Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Text("CArTestLeaf"), {0x01, 0x00}}),
         CArchiveException::badIndex},
        // A class reference to index 2, which holds an object.
        {"class reference to an object",
         Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Text("CArTestLeaf"), {0x02, 0x80}}),
         CArchiveException::badIndex},
        {"huge class name length", {0xFF, 0xFF, 0x01, 0x00, 0xF0, 0xFF, 'C'}, CArchiveException::badClass},
    };
    for (const BadStreamCase& c : cases) {
        EXPECT_EQ(ArchiveCause([&] {
                      // Two objects are read because the cases that mix up classes and objects
                      // begin with a valid leaf, filling index 1 with the class and 2 with the
                      // leaf. Their bad tag is met by the second read. The other streams already
                      // fail in the first.
                      Load(c.bytes, [](CArchive& ar) {
                          CObject* p1 = nullptr;
                          CObject* p2 = nullptr;
                          ar >> p1 >> p2;
                      });
                  }),
                  c.cause)
            << c.name;
    }
}

TEST(ArchiveObjects, UnexpectedClassIsBadClass)
{
    // A leaf where a node is requested.
    Bytes bytes = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Text("CArTestLeaf")});
    EXPECT_EQ(ArchiveCause([&] {
                  Load(bytes, [](CArchive& ar) {
                      // The pointer type supplies the class that is asked for. The leaf record is
                      // valid in itself and would load through a CObject pointer, so only this
                      // type makes it fail.
                      CArTestNode* p = nullptr;
                      ar >> p;
                  });
              }),
              CArchiveException::badClass);
}

TEST(ArchiveObjects, ExceptionsCarryTheFilePath)
{
    char dir[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof(dir), dir), 0u);
    CString path = CString(dir) + "afx_archive_test.bin";
    // Schema 9 does not match the class's schema 1. The load fails at the class record, so no
    // object data is needed after the name.
    Bytes bytes = Concat({{0xFF, 0xFF, 0x09, 0x00, 0x0B, 0x00}, Text("CArTestNode")});
    {
        // The inner block closes the file, so the bytes are on disk and the file is free before it
        // is opened for reading.
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        f.Write(bytes.data(), (UINT)bytes.size());
    }
    CString fileName;
    CString filePath;
    EXPECT_EQ(ArchiveCause(
                  [&] {
                      CFile f(path, CFile::modeRead);
                      filePath = f.GetFilePath();
                      // Declared after the file, so when the exception unwinds, the archive is
                      // destroyed first and still has a living file to work with.
                      CArchive ar(&f, CArchive::load);
                      EXPECT_EQ(ar.m_strFileName, filePath);
                      CObject* p = nullptr;
                      ar >> p;
                  },
                  &fileName),
              CArchiveException::badSchema);
    // Without this check two empty strings would pass the comparison below.
    EXPECT_FALSE(fileName.IsEmpty());
    EXPECT_EQ(fileName, filePath);
    CFile::Remove(path);
}

TEST(ArchiveObjects, MappedObjectIsWrittenAsReference)
{
    CArTestLeaf leaf;
    EXPECT_EQ(Store([&](CArchive& ar) {
                  // Mapping gives the leaf index 1 without writing anything. The object then
                  // counts as known, so neither a class record nor data follows, just the two
                  // bytes of the reference.
                  ar.MapObject(&leaf);
                  ar << &leaf;
              }),
              (Bytes{0x01, 0x00}));

    CObject* p = nullptr;
    Load({0x01, 0x00}, [&](CArchive& ar) {
        // The loading side must map the same objects in the same order as the storing side, or the
        // index would name something else. The pointer read is the existing stack object, so it
        // must not be deleted.
        ar.MapObject(&leaf);
        ar >> p;
    });
    EXPECT_EQ(p, &leaf);
}

TEST(ArchiveObjects, ReferencesOfLargeGraphsNameTheirObjectsArchiveAfterArchive)
{
    // The same objects in archive after archive (a later one may reuse the
    // table memory of an earlier one): each stores a prefix of the leaves,
    // then refers to them backwards; leaf i has index i + 2 (1 is its class).
    std::vector<CArTestLeaf> leaves(40000);
    // The counts shrink and grow again, so entries left from a larger graph would show up as wrong
    // indices in a later one. With 40000 leaves the highest index is 40001 and needs the long
    // form. With 20000 and 300 all references stay short.
    for (int nCount : {40000, 20000, 300, 40000}) {
        Bytes bytes = Store([&](CArchive& ar) {
            for (int i = 0; i < nCount; ++i)
                ar << &leaves[i];
            for (int i = nCount - 1; i >= 0; --i)
                ar << &leaves[i];
        });
        Bytes refs;
        for (int i = nCount - 1; i >= 0; --i) {
            // For 40000 leaves the first backward reference is to leaf 39999, index 40001 or
            // 0x9C41, written as FF 7F 41 9C 00 00. From index 0x7FFE downwards two bytes are
            // enough, because 0x7FFF itself is the marker of the long form.
            const DWORD nIndex = (DWORD)i + 2;
            if (nIndex < 0x7FFF)
                refs.insert(refs.end(), {(BYTE)nIndex, (BYTE)(nIndex >> 8)});
            else
                refs.insert(refs.end(), {0xFF, 0x7F, (BYTE)nIndex, (BYTE)(nIndex >> 8), (BYTE)(nIndex >> 16), 0x00});
        }
        // The first leaf with its class record, the others with the class reference.
        ASSERT_EQ(bytes.size(), 6 + 11 + (size_t)(nCount - 1) * 2 + refs.size()) << nCount;
        EXPECT_EQ(Bytes(bytes.end() - refs.size(), bytes.end()), refs) << nCount;
    }
}

TEST(ArchiveObjects, NonSerialisableObjectCannotBeStored)
{
    CArTestDynamic dyn;
    bool bNotSupported = false;
    // The refusal is a CNotSupportedException and not an archive exception, so it is caught here
    // by hand. Framework exceptions are thrown by pointer and released with Delete.
    try {
        Store([&](CArchive& ar) { ar << &dyn; });
    } catch (CNotSupportedException* e) {
        bNotSupported = true;
        e->Delete();
    }
    EXPECT_TRUE(bNotSupported);
}

TEST(ArchiveObjects, BigIndexesUseTheLongForm)
{
    // Index 1: class CArTestLeaf; leaves take 2 .. 0x8001. The next class
    // (CArTestVersioned) takes 0x8002, its object 0x8003; the second object
    // of that class refers to it with the big class form.
    const int nLeaves = 0x8000;
    std::vector<CArTestLeaf*> leaves;
    for (int i = 0; i < nLeaves; ++i)
        leaves.push_back(new CArTestLeaf);
    CArTestVersioned v1, v2;
    Bytes bytes = Store([&](CArchive& ar) {
        for (CArTestLeaf* p : leaves)
            ar << p;
        // Leaf k has index k + 2, so these two references sit on either side of the limit. They
        // refer to stored leaves and take no new index, which is why the next class still gets
        // 0x8002.
        ar << leaves[0x7FFC]; // index 0x7FFE: short form
        ar << leaves[0x7FFD]; // index 0x7FFF: long form
        ar << &v1 << &v2;
    });
    // The long class reference for v2 is the marker 0x7FFF followed by 0x80000000 | 0x8002, in
    // bytes 02 80 00 80. The single zero bytes are the m_data of v1 and v2.
    Bytes tail = Concat({
        {0xFE, 0x7F},
        {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},
        {0xFF, 0xFF, 0x04, 0x00, 0x10, 0x00},
        Text("CArTestVersioned"),
        {0x00},
        {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x80},
        {0x00},
    });
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - tail.size(), bytes.end()), tail);
    // First leaf: new class record, then 0x7FFF more leaves as class refs.
    EXPECT_EQ(bytes.size(), 6 + 11 + (size_t)(nLeaves - 1) * 2 + tail.size());

    // One slot for each object read: the leaves, the two references, then v1 and v2 in the last
    // two places.
    std::vector<CObject*> loaded(nLeaves + 4);
    Load(bytes, [&](CArchive& ar) {
        for (CObject*& p : loaded)
            ar >> p;
    });
    EXPECT_EQ(loaded[nLeaves], loaded[0x7FFC]);
    EXPECT_EQ(loaded[nLeaves + 1], loaded[0x7FFD]);
    ASSERT_TRUE(loaded[nLeaves + 3]->IsKindOf(RUNTIME_CLASS(CArTestVersioned)));
    EXPECT_EQ(static_cast<CArTestVersioned*>(loaded[nLeaves + 3])->m_nSchemaSeen, 4u);
    // The slots nLeaves and nLeaves + 1 repeat pointers to leaves that this loop frees, so they
    // are left out of the deletes.
    for (int i = 0; i < nLeaves; ++i)
        delete loaded[i];
    delete loaded[nLeaves + 2];
    delete loaded[nLeaves + 3];
    for (CArTestLeaf* p : leaves)
        delete p;
}

/////////////////////////////////////////////////////////////////////////////
// Strings

TEST(ArchiveStrings, LengthPrefixes)
{
    struct Case
    {
        int nLength;
        Bytes prefix;
    };
    // A length below 255 takes one byte. Up to 0xFFFD it is 0xFF and a WORD, and above that 0xFF,
    // 0xFFFF and a DWORD. 65534 already needs the DWORD because 0xFFFE in the WORD marks a wide
    // string. 70000 is 0x11170, hence 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.nLength; ++i)
            text += (char)('a' + i % 26);
        CString str(text.data(), c.nLength);
        Bytes expected = Concat({c.prefix, Bytes(text.begin(), text.end())});
        EXPECT_EQ(Store([&](CArchive& ar) { ar << str; }), expected) << c.nLength;

        // Starts with text so that the case of length 0 shows that loading replaces the old
        // content.
        CString back("old");
        Load(expected, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back.GetLength(), c.nLength);
        EXPECT_TRUE(back == str) << c.nLength;
    }
}

TEST(ArchiveStrings, AnsiBytesAreKept)
{
    // The expected bytes hold only if the compiler encodes the literal in code page 1252, one byte
    // per letter. In UTF-8 the two non-ASCII letters would take two bytes each and the length
    // would be 9 instead of 7.
    CString str("Grüße\x01\xFF");
    Bytes expected = {0x07, 'G', 'r', 0xFC, 0xDF, 'e', 0x01, 0xFF};
    EXPECT_EQ(Store([&](CArchive& ar) { ar << str; }), expected);
}

TEST(ArchiveStrings, WideStringsAreConvertedToAnsi)
{
    // Marker 0xFF 0xFFFE, then the length in characters and UTF-16 text.
    CString back;
    // The length counts characters, so 3 stands for six bytes of text. The expected result depends
    // on the ANSI code page being 1252, where U+20AC becomes 0x80.
    Load({0xFF, 0xFE, 0xFF, 0x03, 'A', 0x00, 0xE4, 0x00, 0xAC, 0x20}, [&](CArchive& ar) { ar >> back; });
    EXPECT_STREQ((LPCTSTR)back, "A\xE4\x80"); // A, a-umlaut, euro sign in code page 1252

    // After the wide marker the length uses the same steps as for a plain string: 0xFF, then the
    // WORD 0x012C, which is 300.
    Bytes longWide = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}; // 300 characters
    for (int i = 0; i < 300; ++i) {
        longWide.push_back((BYTE)('0' + i % 10));
        longWide.push_back(0);
    }
    Load(longWide, [&](CArchive& ar) { ar >> back; });
    ASSERT_EQ(back.GetLength(), 300);
    EXPECT_EQ(back[299], '9');
}

TEST(ArchiveStrings, CorruptLengthsFailAtTheEndOfTheData)
{
    // Each stream promises more than it holds, up to 0x7FFFFFFE characters, and must end as
    // endOfFile rather than as a failed allocation. The fourth has a 64-bit length of 0x100000000,
    // whose low half is zero, so a length cut to 32 bits would pass as an empty string. The last
    // one breaks off inside the WORD.
    const Bytes cases[] = {
        {0x05, 'a', 'b'},
        {0xFF, 0x00, 0x01, 'a'},
        {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'a', 'b'},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'a'},
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'a', 0},
        {0xFF, 0xFF},
    };
    for (const Bytes& bytes : cases) {
        EXPECT_EQ(ArchiveCause([&] {
                      Load(bytes, [](CArchive& ar) {
                          CString s;
                          ar >> s;
                      });
                  }),
                  CArchiveException::endOfFile)
            << bytes.size();
    }
}

/////////////////////////////////////////////////////////////////////////////
// Values and counts

TEST(ArchiveValues, StoresLittleEndianValues)
{
    Bytes expected = {
        0x12,                                           // BYTE
        0x56, 0x34,                                     // WORD
        0xFE, 0xFF, 0xFF, 0xFF,                         // LONG -2
        0xEF, 0xCD, 0xAB, 0x89,                         // DWORD
        0xFD, 0xFF, 0xFF, 0xFF,                         // int -3
        0x05, 0x00, 0x00, 0x00,                         // unsigned 5
        0xFC, 0xFF,                                     // short -4
        'x',                                            // char
        0x01, 0x00,                                     // bool true, false
        0x00, 0x00, 0xC0, 0x3F,                         // float 1.5
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0, // double -2.25
        0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // LONGLONG -8
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // ULONGLONG
        0xAC, 0x20,                                     // wchar_t euro sign
    };
    // The casts and suffixes select the operator and with it the width written: a plain -3 goes
    // out as a four-byte int, (short)-4 as two bytes. Each value must match the expected table in
    // type as well as in order.
    EXPECT_EQ(Store([](CArchive& ar) {
                  ar << (BYTE)0x12 << (WORD)0x3456 << (LONG)-2 << (DWORD)0x89ABCDEF << -3 << 5u << (short)-4 << 'x'
                     << true << false << 1.5f << -2.25 << (LONGLONG)-8 << (ULONGLONG)0x0102030405060708ULL << L'\x20AC';
              }),
              expected);

    BYTE by;
    WORD w;
    LONG l;
    DWORD dw;
    int i;
    unsigned u;
    short s;
    char ch;
    bool b1, b2;
    float f;
    double d;
    LONGLONG ll;
    ULONGLONG ull;
    wchar_t wc;
    Load(expected,
         [&](CArchive& ar) { ar >> by >> w >> l >> dw >> i >> u >> s >> ch >> b1 >> b2 >> f >> d >> ll >> ull >> wc; });
    EXPECT_EQ(by, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(dw, 0x89ABCDEFu);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(u, 5u);
    EXPECT_EQ(s, -4);
    EXPECT_EQ(ch, 'x');
    EXPECT_TRUE(b1);
    EXPECT_FALSE(b2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(ll, -8);
    EXPECT_EQ(ull, 0x0102030405060708ULL);
    EXPECT_EQ(wc, L'\x20AC');

    // A byte other than 0 and 1 still has to load as true.
    bool b = false;
    Load({0x07}, [&](CArchive& ar) { ar >> b; });
    EXPECT_TRUE(b);
}

TEST(ArchiveValues, CountBoundaries)
{
    struct Case
    {
        DWORD_PTR nCount;
        Bytes bytes;
    };
    // Counts up to 0xFFFE fit in a WORD. 0xFFFF is the marker for a following DWORD, so that count
    // itself already takes six bytes.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.nCount); }), c.bytes) << c.nCount;
        // Starts at 1 so that the case with count 0 cannot pass without a read.
        DWORD_PTR n = 1;
        Load(c.bytes, [&](CArchive& ar) { n = ar.ReadCount(); });
        EXPECT_EQ(n, c.nCount);
    }
    EXPECT_EQ(ArchiveCause([] {
                  Load({0xFF, 0xFF, 0x01}, [](CArchive& ar) { ar.ReadCount(); });
              }),
              CArchiveException::endOfFile);
}

TEST(ArchiveValues, WrongDirectionIsRefused)
{
    // The cause names what the archive allows: storing into a loading archive reports readOnly,
    // and loading from a storing one reports writeOnly.
    EXPECT_EQ(ArchiveCause([] { Load({0x01}, [](CArchive& ar) { ar << (BYTE)1; }); }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([] {
                  Store([](CArchive& ar) {
                      BYTE b;
                      ar >> b;
                  });
              }),
              CArchiveException::writeOnly);
}

TEST(ArchiveValues, ReadingPastTheEndIsEndOfFile)
{
    EXPECT_EQ(ArchiveCause([] {
                  Load({0x01, 0x02, 0x03}, [](CArchive& ar) {
                      DWORD d;
                      ar >> d;
                  });
              }),
              CArchiveException::endOfFile);
    // Read hands back the number of bytes it got instead of throwing at the end of the data,
    // unlike the typed operators above. A caller of Read has to compare the count itself.
    UINT nRead = 99;
    Load({0x01, 0x02, 0x03}, [&](CArchive& ar) {
        BYTE buf[8];
        nRead = ar.Read(buf, sizeof(buf));
    });
    EXPECT_EQ(nRead, 3u);
}

TEST(ArchiveValues, LargeBlocksPassTheSmallBuffer)
{
    Bytes big(10000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (BYTE)(i * 7);
    CMemFile file;
    {
        // The block is far larger than the 128-byte buffer, and the single byte before it leaves
        // the buffer partly filled. That byte must reach the file ahead of the block, and the WORD
        // after it, or the order in the file would be wrong.
        CArchive ar(&file, CArchive::store, 128);
        ar << (BYTE)0xAA;
        ar.Write(big.data(), (UINT)big.size());
        ar << (WORD)0xBBCC;
    } // the destructor flushes
    Bytes expected = Concat({{0xAA}, big, {0xCC, 0xBB}});
    EXPECT_EQ(Contents(file), expected);

    // Contents has left the position at the end of the file, where the loading archive would find
    // nothing.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    BYTE b;
    Bytes back(big.size());
    WORD w;
    ar >> b;
    EXPECT_EQ(ar.Read(back.data(), (UINT)back.size()), back.size());
    ar >> w;
    EXPECT_EQ(b, 0xAA);
    EXPECT_EQ(back, big);
    EXPECT_EQ(w, 0xBBCC);
}

TEST(ArchiveValues, FlushWhileLoadingGivesUnreadBytesBack)
{
    Bytes bytes = {1, 2, 3, 4, 5};
    CMemFile file(bytes.data(), (UINT)bytes.size());
    {
        CArchive ar(&file, CArchive::load);
        BYTE b;
        ar >> b >> b;
    }
    EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(ArchiveValues, TextLines)
{
    // CR LF, a lone LF and a lone CR each end one line. The two CR LF pairs in a row give the
    // empty line, and the last line counts although nothing ends it.
    Bytes bytes = Text("one\r\ntwo\nthree\rfour\r\n\r\nlast");
    std::vector<std::string> lines;
    Load(bytes, [&](CArchive& ar) {
        CString line;
        while (ar.ReadString(line))
            lines.push_back((LPCTSTR)line);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));

    Load(Text("abcdef\nx"), [](CArchive& ar) {
        // The size includes the terminating zero, so three characters fit at a time. "abcdef"
        // fills the buffer twice, and the line feed is still unread, so the third call returns an
        // empty line and not the end of the data. Only the fifth call returns null.
        char buf[4];
        ASSERT_NE(ar.ReadString(buf, sizeof(buf)), nullptr);
        EXPECT_STREQ(buf, "abc");
        ASSERT_NE(ar.ReadString(buf, sizeof(buf)), nullptr);
        EXPECT_STREQ(buf, "def");
        ASSERT_NE(ar.ReadString(buf, sizeof(buf)), nullptr);
        EXPECT_STREQ(buf, "");
        ASSERT_NE(ar.ReadString(buf, sizeof(buf)), nullptr);
        EXPECT_STREQ(buf, "x");
        EXPECT_EQ(ar.ReadString(buf, sizeof(buf)), nullptr);
    });

    // WriteString writes the characters alone, with no length, no terminating zero and no added
    // line end, so consecutive calls run together.
    EXPECT_EQ(Store([](CArchive& ar) {
                  ar.WriteString("ab\r\n");
                  ar.WriteString("c");
              }),
              Text("ab\r\nc"));
}
