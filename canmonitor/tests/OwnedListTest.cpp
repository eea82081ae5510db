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

namespace {

// A monitor list's font leaves its column header in the dialog font: the
// captions were measured for the columns' default widths in that font.
TEST(ListFont, HeaderKeepsTheDialogFontWhenTheListGetsItsFont)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, CRect(0, 0, 400, 300), NULL, 0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &parent, 1));
    list.InsertColumn(0, "CAN-ID (hex)", LVCFMT_LEFT, 80);
    CFont font;
    ASSERT_TRUE(font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New"));
    canmon::SetListFont(list, font);
    ASSERT_NE(list.GetHeaderCtrl(), nullptr);
    EXPECT_EQ((HFONT)list.SendMessage(WM_GETFONT), (HFONT)font.GetSafeHandle());
    EXPECT_EQ((HFONT)list.GetHeaderCtrl()->SendMessage(WM_GETFONT), (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    parent.DestroyWindow();
}

} // namespace
