// The resource manager's state streams between the owners of several modules.
#include "toolkit/core/ExtResourceManager.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
// ApplySynchronizationStream creates and deletes its objects out of the test's reach, so the
// constructor and destructor of CSyncTestOther count for it.
int g_nOthersMade = 0, g_nOthersGone = 0;
} // namespace

// A serialisable class that is no resource manager.
class CSyncTestOther : public CObject
{
    DECLARE_SERIAL(CSyncTestOther)
public:
    CSyncTestOther() { ++g_nOthersMade; }
    ~CSyncTestOther() override { ++g_nOthersGone; }
};
// Registers the class by name with schema 1, which lets an archive create it from the name found
// in a stream.
IMPLEMENT_SERIAL(CSyncTestOther, CObject, 1)

namespace {
std::vector<BYTE> StreamBytes(LPSTREAM pStream)
{
    std::vector<BYTE> v;
    STATSTG st;
    memset(&st, 0, sizeof(st));
    if (FAILED(pStream->Stat(&st, STATFLAG_NONAME)))
        return v;
    v.resize((size_t)st.cbSize.QuadPart);
    ULONG n = 0;
    // Reads from the stream's current position, so a stream that was not handed over rewound gives
    // too few bytes. The rewind afterwards leaves it ready for another reader.
    pStream->Read(v.data(), (ULONG)v.size(), &n);
    v.resize(n);
    LARGE_INTEGER li;
    li.QuadPart = 0;
    pStream->Seek(li, STREAM_SEEK_SET, NULL);
    return v;
}

// The stream owns its memory (TRUE), so the caller's Release frees both. It is rewound because
// writing leaves the position at the end.
LPSTREAM StreamOf(const std::vector<BYTE>& bytes)
{
    LPSTREAM pStream = NULL;
    if (FAILED(::CreateStreamOnHGlobal(NULL, TRUE, &pStream)))
        return NULL;
    ULONG n = 0;
    pStream->Write(bytes.data(), (ULONG)bytes.size(), &n);
    LARGE_INTEGER li;
    li.QuadPart = 0;
    pStream->Seek(li, STREAM_SEEK_SET, NULL);
    return pStream;
}

// The class reference of a class written for the first time, then its name.
std::vector<BYTE> ClassRef(const char* name)
{
    // This is how CArchive announces a new class: the tag 0xFFFF, the schema 1 and the name's
    // length, each as a 16-bit value with the low byte first. The length's high byte is fixed at
    // 0, so a name must be shorter than 256 characters.
    std::vector<BYTE> v = {0xFF, 0xFF, 0x01, 0x00, (BYTE)strlen(name), 0x00};
    v.insert(v.end(), name, name + strlen(name));
    return v;
}

typedef CExtResourceManager::CExtResourceManagerAutoPtr Owner;
} // namespace

TEST(ResourceManagerSync, StreamBytes)
{
    Owner a;
    a->EnableLanguageLookup(true);
    a->SetLanguage(0x0407);
    LPSTREAM pStream = a.CreateSynchronizationStream();
    ASSERT_TRUE(pStream != NULL);
    std::vector<BYTE> expect = ClassRef("CExtResourceManager");
    // The first four bytes carry the lookup flag, and the next four the language with its low byte
    // first: 0x0407 becomes 07 04. The last four are zero in both streams.
    const BYTE data[12] = {0x01, 0, 0, 0, 0x07, 0x04, 0, 0, 0, 0, 0, 0};
    expect.insert(expect.end(), data, data + 12);
    EXPECT_EQ(StreamBytes(pStream), expect);
    pStream->Release();

    // lookup off, language 0x0409
    Owner b;
    pStream = b.CreateSynchronizationStream();
    ASSERT_TRUE(pStream != NULL);
    std::vector<BYTE> expect2 = ClassRef("CExtResourceManager");
    const BYTE data2[12] = {0, 0, 0, 0, 0x09, 0x04, 0, 0, 0, 0, 0, 0};
    expect2.insert(expect2.end(), data2, data2 + 12);
    EXPECT_EQ(StreamBytes(pStream), expect2);
    pStream->Release();

    // on a memory block of the caller, which stays the caller's
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(hGlobal != NULL);
    pStream = a.CreateSynchronizationStream(hGlobal);
    ASSERT_TRUE(pStream != NULL);
    EXPECT_EQ(StreamBytes(pStream).size(), expect.size());
    pStream->Release();
    // The block started with size 0 and grew as the stream was written. It may be larger than the
    // data, hence "at least". Reading its size after the Release also shows that the stream did
    // not free it.
    EXPECT_GE(::GlobalSize(hGlobal), expect.size());
    ::GlobalFree(hGlobal);
}

TEST(ResourceManagerSync, ApplyingAStreamInstallsTheState)
{
    Owner a, b;
    a->EnableLanguageLookup(true);
    a->SetLanguage(0x040C);
    CExtResourceManager* pOld = b.GetResourceManager();
    LPSTREAM pStream = a.CreateSynchronizationStream();
    ASSERT_TRUE(pStream != NULL);
    b.ApplySynchronizationStream(pStream);
    pStream->Release();
    // pOld is compared by address only; it is no longer the owner's manager and must not be used.
    EXPECT_NE(b.GetResourceManager(), pOld); // a new manager was installed
    EXPECT_TRUE(b->IsLanguageLookupEnabled());
    EXPECT_EQ(b->GetLanguage(), 0x040C);
    EXPECT_FALSE(b.IsSynchronizing());
}

TEST(ResourceManagerSync, BadStreamsChangeNothing)
{
    Owner b;
    b->SetLanguage(0x0413);
    CExtResourceManager* pOld = b.GetResourceManager();
    const BYTE data[12] = {1, 0, 0, 0, 0x07, 0x04, 0, 0, 0, 0, 0, 0};
    // Each entry breaks off at a different step: before the class tag, at a class name that is not
    // registered, at an object of the wrong kind, inside the object's data and inside the class
    // name.
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"unknown class", ClassRef("CNoSuchResourceManager")});
    cases.back().bytes.insert(cases.back().bytes.end(), data, data + 12);
    cases.push_back({"not a resource manager", ClassRef("CSyncTestOther")});
    cases.back().bytes.insert(cases.back().bytes.end(), data, data + 12);
    cases.push_back({"record cut short", ClassRef("CExtResourceManager")});
    // Five of the twelve bytes cover the lookup flag but only part of the language, so a half-read
    // manager must not be installed.
    cases.back().bytes.insert(cases.back().bytes.end(), data, data + 5);
    // The length 0x13 announces the 19 characters of CExtResourceManager, but only three follow.
    cases.push_back({"class name cut short", {0xFF, 0xFF, 0x01, 0x00, 0x13, 0x00, 'C', 'E', 'x'}});
    g_nOthersMade = g_nOthersGone = 0;
    for (const Case& c : cases) {
        LPSTREAM pStream = StreamOf(c.bytes);
        ASSERT_TRUE(pStream != NULL);
        b.ApplySynchronizationStream(pStream);
        // Applying a stream does not take it over; the test still holds its own reference.
        pStream->Release();
        EXPECT_EQ(b.GetResourceManager(), pOld) << c.name;
        EXPECT_EQ(b->GetLanguage(), 0x0413) << c.name;
        // The busy state has to be cleared on the failing paths too, or it would stay set after
        // the first bad stream.
        EXPECT_FALSE(b.IsSynchronizing()) << c.name;
    }
    // The class named is made, and deleted again as it is no resource manager.
    EXPECT_EQ(g_nOthersMade, 1);
    EXPECT_EQ(g_nOthersGone, 1);
    b.ApplySynchronizationStream(NULL);
    EXPECT_EQ(b.GetResourceManager(), pOld);
}

TEST(ResourceManagerSync, PeersOfTheSameThread)
{
    Owner a, b, c;
    a->SetLanguage(0x0407);
    // registering hands the peer the state at once
    EXPECT_TRUE(a.RegisterSink(&b));
    EXPECT_EQ(b->GetLanguage(), 0x0407);
    // Registering a known sink again succeeds but adds no second entry.
    EXPECT_TRUE(a.RegisterSink(&b, true, false)); // once only
    EXPECT_EQ(a.GetSinkCount(), 1);
    EXPECT_FALSE(a.RegisterSink(&a));
    EXPECT_FALSE(a.RegisterSink(NULL));
    // a change reaches every peer, and peers pass it on
    EXPECT_TRUE(b.RegisterSink(&c, true, false));
    a->SetLanguage(0x0410);
    // c is registered with b and not with a, so it can only get the language through b.
    a.SynchronizeSinks();
    EXPECT_EQ(b->GetLanguage(), 0x0410);
    EXPECT_EQ(c->GetLanguage(), 0x0410);
    // a cycle ends
    EXPECT_TRUE(c.RegisterSink(&a, true, false));
    a->SetLanguage(0x0411);
    // The sinks now form the ring a, b, c, a. The call has to return, and a must still have its
    // own 0x0411.
    a.SynchronizeSinks();
    EXPECT_EQ(c->GetLanguage(), 0x0411);
    EXPECT_EQ(a->GetLanguage(), 0x0411);
    // NULL together with false removes all sinks, whereas NULL as a sink to add was refused above.
    // It also opens the ring again.
    EXPECT_TRUE(c.RegisterSink(NULL, false));
    EXPECT_EQ(c.GetSinkCount(), 0);
    // unregistering
    EXPECT_FALSE(a.RegisterSink(&c, false));
    EXPECT_TRUE(a.RegisterSink(&b, false));
    EXPECT_EQ(a.GetSinkCount(), 0);
    a->SetLanguage(0x0412);
    a.SynchronizeSinks();
    // b keeps the language of the last round it took part in, while a has moved on to 0x0412.
    EXPECT_EQ(b->GetLanguage(), 0x0411);

    // a sink made by another thread is refused
    Owner* pOther = NULL;
    // An owner remembers the thread that made it, so it has to be constructed inside the other
    // thread. The join makes pOther readable here.
    std::thread t([&] { pOther = new Owner; });
    t.join();
    ASSERT_TRUE(pOther != NULL);
    EXPECT_NE(pOther->GetOwnerThreadId(), a.GetOwnerThreadId());
    EXPECT_FALSE(a.RegisterSink(pOther));
    // A refused sink must not be left in the list; the test deletes it right after this.
    EXPECT_EQ(a.GetSinkCount(), 0);
    delete pOther;
}
