// Reading the list a document's data owns: a list that fails half-way is not left behind.
#include "CANMonitorTestUtil.h"
#include "canmonitor/CANMonitorUtil.h"
#include <afxwin.h>
#include <afxcmn.h>

using namespace cmtest;

namespace {

// A list with a live count; its body is one int32.
class CCountedList : public CObject
{
    DECLARE_SERIAL(CCountedList)
public:
    CCountedList() { ++s_nLive; }
    ~CCountedList() override { --s_nLive; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
            ar >> m_nValue;
    }
    int m_nValue = 0;
    static int s_nLive;
};

int CCountedList::s_nLive = 0;

} // namespace

IMPLEMENT_SERIAL(CCountedList, CObject, 1)

namespace {

// New-class record: tag 0xFFFF, schema 1, name length 12, "CCountedList".
Bytes ListRecord()
{
    Bytes b = {0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00};
    for (char c : std::string("CCountedList"))
        b.push_back((BYTE)c);
    return b;
}

int Read(Bytes b, CCountedList*& p)
{
    CMemFile file(b.data(), (UINT)b.size());
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    return ArchiveCause([&] { canmon::ReadOwnedList(ar, p); });
}

} // namespace

TEST(OwnedList, ReplacesTheListAndCleansUpAFailedOne)
{
    CCountedList* p = new CCountedList;
    Bytes b = ListRecord();
    b.insert(b.end(), {0x2A, 0x00, 0x00, 0x00});
    EXPECT_EQ(Read(b, p), -1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nValue, 42);
    EXPECT_EQ(CCountedList::s_nLive, 1); // the old list deleted

    // Body cut: the partly read list is deleted, an empty one takes its place.
    b.resize(b.size() - 2);
    EXPECT_EQ(Read(b, p), CArchiveException::endOfFile);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nValue, 0);
    EXPECT_EQ(CCountedList::s_nLive, 1);

    // No list in the file (null object): refused, an empty one in place.
    EXPECT_EQ(Read(Bytes{0x00, 0x00}, p), CArchiveException::badClass);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CCountedList::s_nLive, 1);
    delete p;
}

