/*
 * Checks the object arrays in three respects: the exact bytes CExObArray writes to and reads from
 * an MFC archive, the progress bar it moves meanwhile, and the order and comparisons of
 * CSortableObArray's sort. The archive tests go through Store and Load, which run one object
 * through a memory file, and compare with byte sequences written by hand. The arrays do not own
 * their elements, so each test keeps them elsewhere or deletes them through ArrayHolder::Clear.
 * The progress bar is reached through the global g_pLoadSaveDlg, which a test sets and the fixture
 * clears again.
 */
#include "base/ObArrays.h"

#include <afxwin.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A small serialisable element: class name "CTestItem", schema 1, one DWORD.
class CTestItem : public CObject
{
    DECLARE_SERIAL(CTestItem)
public:
    // The default argument makes this the default constructor too, which the archive needs to
    // create an element before it reads it.
    CTestItem(DWORD dw = 0) : m_dwValue(dw) {}
    void Serialize(CArchive& ar) override
    {
        // Nothing but the DWORD is written, so an element adds exactly four bytes after its tag.
        if (ar.IsStoring())
            ar << m_dwValue;
        else
            ar >> m_dwValue;
    }
    DWORD m_dwValue;
};
// Registers the class under its name, by which the archive finds it when loading. The 1 is the
// schema that appears in c_itemClass.
IMPLEMENT_SERIAL(CTestItem, CObject, 1)

namespace {

typedef std::vector<BYTE> Bytes;

Bytes Store(const CObject* pObject)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << pObject;
        // The archive buffers its output; only after Close does the file hold every byte and
        // report its full length.
        ar.Close();
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Reads one object from the bytes; an archive exception is reported through
// pnCause and pstrFileName (cause -1: none thrown).
CObject* Load(const Bytes& bytes, int* pnCause = NULL, std::string* pstrFileName = NULL, const char* pszFileName = "")
{
    // The memory file works directly on the buffer it is given and wants it writable, so it gets a
    // copy of the constant bytes.
    Bytes copy(bytes);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CObject* pObject = NULL;
    if (pnCause)
        *pnCause = -1;
    try {
        CArchive ar(&file, CArchive::load);
        // A memory file has no path; the name set here is the one a thrown exception is expected
        // to carry.
        ar.m_strFileName = pszFileName;
        ar >> pObject;
        ar.Close();
    } catch (CArchiveException* e) {
        if (pnCause)
            *pnCause = e->m_cause;
        if (pstrFileName)
            *pstrFileName = e->m_strFileName.GetString();
        // MFC exceptions are released with Delete, which knows whether the object was allocated.
        e->Delete();
        pObject = NULL;
    }
    return pObject;
}

// Owns the array's elements (the array itself does not).
struct ArrayHolder
{
    std::unique_ptr<CExObArray> pArray{new CExObArray};
    // Runs before the members are destroyed, so the array is still there when its elements are
    // deleted.
    ~ArrayHolder() { Clear(pArray.get()); }
    static void Clear(CObArray* pArray)
    {
        std::vector<CObject*> seen;
        for (INT_PTR i = 0; i < pArray->GetSize(); i++) {
            CObject* p = pArray->GetAt(i);
            // The same object may stand in several slots, as in the loading test, and must be
            // deleted once only. Empty slots are skipped.
            if (p && std::find(seen.begin(), seen.end(), p) == seen.end()) {
                seen.push_back(p);
                delete p;
            }
        }
        pArray->RemoveAll();
    }
};

// Stream bytes: class record "CExObArray", schema 4 (class index 1, array
// object index 2), then the array's count and elements.
const Bytes c_arrayHead = {0xFF, 0xFF, 0x04, 0x00, 0x0A, 0x00, 'C', 'E', 'x', 'O', 'b', 'A', 'r', 'r', 'a', 'y'};
// First CTestItem: new class record, schema 1 (class index 3, object index 4).
const Bytes c_itemClass = {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C', 'T', 'e', 's', 't', 'I', 't', 'e', 'm'};

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& b : parts)
        all.insert(all.end(), b.begin(), b.end());
    return all;
}

std::vector<DWORD> ItemValues(const CObArray& a)
{
    std::vector<DWORD> v;
    for (INT_PTR i = 0; i < a.GetSize(); i++) {
        CTestItem* p = DYNAMIC_DOWNCAST(CTestItem, a.GetAt(i));
        // An empty slot or an object of another class shows as this marker, so the comparison
        // fails instead of the test crashing.
        v.push_back(p ? p->m_dwValue : 0xDEADBEEF);
    }
    return v;
}

} // namespace

TEST(ExObArray, ClassNameAndSchema)
{
    CRuntimeClass* pClass = RUNTIME_CLASS(CExObArray);
    EXPECT_STREQ(pClass->m_lpszClassName, "CExObArray");
    // The flag makes the archive hand a differing schema to Serialize instead of rejecting it
    // itself. It lies above the low 16 bits, so the stream holds just 04 00.
    EXPECT_EQ(pClass->m_wSchema, VERSIONABLE_SCHEMA | 4u);
    std::unique_ptr<CObject> p(CRuntimeClass::CreateObject("CExObArray"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CSortableObArray)));
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObArray)));
}

TEST(ExObArray, StoredBytes)
{
    // In the stream the values appear with the low byte first. The archive numbers classes and
    // objects in one sequence: 1 the array class, 2 the array, 3 CTestItem, 4 the first item. The
    // second item therefore starts with 0x8003, the class bit plus class index 3, in place of a
    // full class record.
    CTestItem a(0x11223344), b(0xAABBCCDD);
    struct Case
    {
        const char* pszName;
        std::vector<CObject*> elements;
        Bytes expected;
    } cases[] = {
        {"empty", {}, Cat({c_arrayHead, {0x00, 0x00}})},
        {"two items",
         {&a, &b},
         Cat({c_arrayHead, {0x02, 0x00}, c_itemClass, {0x44, 0x33, 0x22, 0x11}, {0x03, 0x80, 0xDD, 0xCC, 0xBB, 0xAA}})},
        // A NULL slot is the null tag; a repeated object is a reference to
        // its index (4).
        {"null and repeat",
         {&b, NULL, &b},
         Cat({c_arrayHead, {0x03, 0x00}, c_itemClass, {0xDD, 0xCC, 0xBB, 0xAA}, {0x00, 0x00}, {0x04, 0x00}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CExObArray array;
        for (CObject* p : c.elements)
            array.Add(p);
        EXPECT_EQ(Store(&array), c.expected);
        array.RemoveAll();
    }
}

TEST(ExObArray, LoadsHandWrittenBytes)
{
    for (BYTE nSchema : {0x04, 0x03, 0x00}) {
        SCOPED_TRACE(nSchema);
        Bytes head = c_arrayHead;
        head[2] = nSchema; // older schemas load the same way
        Bytes bytes = Cat({head,
                           {0x04, 0x00},
                           c_itemClass,
                           {0x44, 0x33, 0x22, 0x11},
                           {0x03, 0x80, 0xDD, 0xCC, 0xBB, 0xAA},
                           {0x00, 0x00},
                           {0x04, 0x00}});
        // Starts at a value other than -1, so that the -1 checked below must come from Load.
        int nCause = 0;
        std::unique_ptr<CObject> pObject(Load(bytes, &nCause));
        EXPECT_EQ(nCause, -1);
        CExObArray* pArray = DYNAMIC_DOWNCAST(CExObArray, pObject.get());
        ASSERT_NE(pArray, nullptr);
        ASSERT_EQ(pArray->GetSize(), 4);
        EXPECT_EQ(pArray->GetAt(2), nullptr);
        // The reference to index 4 must yield the very same object, not a second one with an equal
        // value.
        EXPECT_EQ(pArray->GetAt(3), pArray->GetAt(0));
        // The empty slot and the repeated one get items of their own, so that four different
        // values can be compared. The first item is still held by slot 0 and is not lost.
        pArray->SetAt(2, new CTestItem(7));
        pArray->SetAt(3, new CTestItem(8));
        EXPECT_EQ(ItemValues(*pArray), (std::vector<DWORD>{0x11223344, 0xAABBCCDD, 7, 8}));
        // Deletes the elements while the array still exists; pObject then frees the array alone.
        ArrayHolder::Clear(pArray);
    }
}

TEST(ExObArray, NewerSchemaFailsBeforeAnyElementIsRead)
{
    // Schema 5, then a count and an element of a class nobody knows: reading
    // that element would fail with another cause.
    Bytes bytes = Cat({c_arrayHead, {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00, 'C', 'N', 'i', 'x'}});
    // Byte 2 is the low byte of the schema in the array's class record.
    bytes[2] = 0x05;
    int nCause = 0;
    std::string strFileName;
    CObject* pObject = Load(bytes, &nCause, &strFileName, "C:\\Projekte\\Anlage 1.velk");
    EXPECT_EQ(pObject, nullptr);
    EXPECT_EQ(nCause, CArchiveException::badSchema);
    EXPECT_EQ(strFileName, "C:\\Projekte\\Anlage 1.velk");

    // The same bytes with schema 4 reach the element and fail there.
    bytes[2] = 0x04;
    Load(bytes, &nCause);
    EXPECT_EQ(nCause, CArchiveException::badClass);
}

TEST(ExObArray, SchemaIsCheckedWhenSerializedDirectly)
{
    // Called without an object record (as a derived class does after taking
    // the schema itself): no schema is known and the array loads.
    Bytes bytes = Cat({{0x01, 0x00}, c_itemClass, {0x01, 0x00, 0x00, 0x00}});
    Bytes copy(bytes);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CExObArray array;
    {
        CArchive ar(&file, CArchive::load);
        // Without an object record the data starts at once with the count.
        array.Serialize(ar);
    }
    EXPECT_EQ(ItemValues(array), (std::vector<DWORD>{1}));
    ArrayHolder::Clear(&array);
}

TEST(ExObArray, LoadingFillsTheSlotsAndLeavesFormerObjectsAlone)
{
    // The array held five objects that its owner still owns.
    CTestItem former[5];
    CExObArray array;
    for (CTestItem& item : former)
        array.Add(&item);
    // A count of 2, one item with the value 10 and a null tag: the array has to shrink from five
    // slots to two.
    Bytes bytes = Cat({{0x02, 0x00}, c_itemClass, {0x0A, 0x00, 0x00, 0x00}, {0x00, 0x00}});
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    {
        CArchive ar(&file, CArchive::load);
        array.Serialize(ar);
    }
    ASSERT_EQ(array.GetSize(), 2);
    EXPECT_EQ(array.GetAt(1), nullptr);
    CTestItem* pItem = DYNAMIC_DOWNCAST(CTestItem, array.GetAt(0));
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->m_dwValue, 10u);
    // The former objects live on the stack, so loading may neither delete them nor put one back
    // into a slot.
    EXPECT_TRUE(std::none_of(std::begin(former), std::end(former), [&](CTestItem& item) { return &item == pItem; }));
    ArrayHolder::Clear(&array);
}

TEST(ExObArray, CorruptDataGivesAnArchiveError)
{
    // 43 bytes: 16 for the class record, 2 for the count, 19 for the first item with its class
    // record and 6 for the second. Cutting at 17 leaves half of the count; taking off 6 removes
    // exactly the second item, although the count still says 2.
    const Bytes complete =
        Cat({c_arrayHead, {0x02, 0x00}, c_itemClass, {0x44, 0x33, 0x22, 0x11}, {0x03, 0x80, 0xDD, 0xCC, 0xBB, 0xAA}});
    // A count word of FFFF announces a 32-bit count, and FFFFFFFF there a 64-bit one. The huge
    // count is 0x7FFFFFFE, which an int still holds, so the load has to fail on the missing data
    // and not on the number. The next one is 0x80000000, one more than an int holds, and is
    // refused as a count. The bad reference names index 9 where only 1 and 2 have been given out.
    struct Case
    {
        const char* pszName;
        Bytes bytes;
        int nCause;
    } cases[] = {
        {"cut in the count", Bytes(complete.begin(), complete.begin() + 17), CArchiveException::endOfFile},
        {"cut in the last element", Bytes(complete.begin(), complete.end() - 1), CArchiveException::endOfFile},
        {"cut before the last element", Bytes(complete.begin(), complete.end() - 6), CArchiveException::endOfFile},
        // A count far beyond the data.
        {"huge count", Cat({c_arrayHead, {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F}, c_itemClass, {1, 0, 0, 0}}),
         CArchiveException::endOfFile},
        {"count beyond an int", Cat({c_arrayHead, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0, 0, 0, 0}}),
         CArchiveException::genericException},
        // Reference to an object index that does not exist.
        {"bad reference", Cat({c_arrayHead, {0x01, 0x00, 0x09, 0x00}}), CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        int nCause = 0;
        CObject* pObject = Load(c.bytes, &nCause);
        EXPECT_EQ(pObject, nullptr);
        EXPECT_EQ(nCause, c.nCause);
    }
}

TEST(ExObArray, RoundTrip)
{
    ArrayHolder holder;
    for (DWORD dw : {5u, 0u, 0xFFFFFFFFu, 12345u})
        holder.pArray->Add(new CTestItem(dw));
    Bytes bytes = Store(holder.pArray.get());
    std::unique_ptr<CObject> pObject(Load(bytes));
    CExObArray* pLoaded = DYNAMIC_DOWNCAST(CExObArray, pObject.get());
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(ItemValues(*pLoaded), (std::vector<DWORD>{5, 0, 0xFFFFFFFF, 12345}));
    // Storing the loaded array again must give the same bytes, which covers the whole record and
    // not only the values.
    EXPECT_EQ(Store(pLoaded), bytes);
    ArrayHolder::Clear(pLoaded);
}

namespace {

class LoadSaveProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The progress bar's window class has to be registered before a window of it can be
        // created.
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_PROGRESS_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        // Stands in for the load/save dialog: a window with the progress bar
        // as control 1031.
        m_hDlg = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 60, NULL, NULL, GetModuleHandle(NULL), NULL);
        ASSERT_NE(m_hDlg, nullptr);
        m_hBar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 20, 250, 20, m_hDlg,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(LOADSAVE_PROGRESS_ID)),
                                 GetModuleHandle(NULL), NULL);
        ASSERT_NE(m_hBar, nullptr);
        SendMessage(m_hBar, PBM_SETSTEP, 1, 0);
        // Lets the array code reach the plain window through a CWnd, as it would a dialog. The
        // object has to be detached again, because a CWnd that still holds a handle destroys the
        // window in its destructor.
        m_dlg.Attach(m_hDlg);
        for (DWORD dw : {1u, 2u, 3u})
            m_items.pArray->Add(new CTestItem(dw));
    }
    void TearDown() override
    {
        // Comes first, so that no later test can send progress to a window that is about to go.
        g_pLoadSaveDlg = NULL;
        m_dlg.Detach();
        // One test destroys the window itself. The bar is a child window and goes with it.
        if (IsWindow(m_hDlg))
            DestroyWindow(m_hDlg);
    }

    int Pos() const { return static_cast<int>(SendMessage(m_hBar, PBM_GETPOS, 0, 0)); }
    PBRANGE Range() const
    {
        // The -1 values remain if the bar does not answer, so a missing reply cannot pass for a
        // range.
        PBRANGE range = {-1, -1};
        SendMessage(m_hBar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        return range;
    }

    HWND m_hDlg = NULL;
    HWND m_hBar = NULL;
    CWnd m_dlg;
    ArrayHolder m_items;
};

} // namespace

TEST_F(LoadSaveProgress, StoringStepsOncePerElement)
{
    // Stored without a dialog, as the reference for the bytes; the bar must not move.
    const Bytes without = Store(m_items.pArray.get());
    EXPECT_EQ(Pos(), 0);

    g_pLoadSaveDlg = &m_dlg;
    // Range 100 and position 50 stand for what an earlier run left behind. Storing three elements
    // has to replace both: range 0 to 3, and position 3 instead of 53.
    SendMessage(m_hBar, PBM_SETRANGE32, 0, 100);
    SendMessage(m_hBar, PBM_SETPOS, 50, 0);
    const Bytes with = Store(m_items.pArray.get());
    EXPECT_EQ(Range().iLow, 0);
    EXPECT_EQ(Range().iHigh, 3);
    EXPECT_EQ(Pos(), 3);
    // Showing the progress must not change what is written.
    EXPECT_EQ(with, without);
}

TEST_F(LoadSaveProgress, LoadingStepsOncePerElement)
{
    // Stored before the dialog is set, so that only the loading can move the bar.
    const Bytes bytes = Store(m_items.pArray.get());
    g_pLoadSaveDlg = &m_dlg;
    SendMessage(m_hBar, PBM_SETRANGE32, 0, 100);
    SendMessage(m_hBar, PBM_SETPOS, 0, 0);
    std::unique_ptr<CObject> pObject(Load(bytes));
    CExObArray* pLoaded = DYNAMIC_DOWNCAST(CExObArray, pObject.get());
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(ItemValues(*pLoaded), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(Range().iHigh, 3);
    EXPECT_EQ(Pos(), 3);
    ArrayHolder::Clear(pLoaded);
}

namespace {

// A window procedure gets no pointer of the test's own, so the counter and the original procedure
// are kept at file level.
int s_nBarUpdates = 0;
WNDPROC s_pfnBarProc = NULL;

LRESULT CALLBACK CountingBarProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // These three messages can move the bar; setting its range is not counted. Every message still
    // goes on to the original procedure, so the bar behaves as usual.
    if (nMsg == PBM_SETPOS || nMsg == PBM_STEPIT || nMsg == PBM_DELTAPOS)
        s_nBarUpdates++;
    return CallWindowProcA(s_pfnBarProc, hWnd, nMsg, wParam, lParam);
}

} // namespace

// However many elements, the bar is told a few dozen times a second and
// ends at the full count.
TEST_F(LoadSaveProgress, ManyElementsUpdateTheBarAFewTimesASecond)
{
    s_nBarUpdates = 0;
    s_pfnBarProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_hBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingBarProc)));
    g_pLoadSaveDlg = &m_dlg;
    SendMessage(m_hBar, PBM_SETPOS, 0, 0);
    // Cleared a second time because the PBM_SETPOS just above has already been counted.
    s_nBarUpdates = 0;
    const int nCount = 200000;
    const ULONGLONG ullStart = GetTickCount64();
    CExObArray::SetProgressRange(nCount);
    for (int i = 0; i < nCount; i++)
        CExObArray::StepProgress();
    const ULONGLONG ullDauer = GetTickCount64() - ullStart;
    g_pLoadSaveDlg = NULL;
    // Puts the original procedure back before the window is destroyed in TearDown.
    SetWindowLongPtrA(m_hBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_pfnBarProc));
    // The last steps must reach the bar even though most of them were held back, or it would stop
    // short of the end.
    EXPECT_EQ(Pos(), nCount);
    EXPECT_EQ(Range().iHigh, nCount);
    EXPECT_GE(s_nBarUpdates, 1);
    // The limit follows the measured time: a run of 100 ms allows 100 / 25 + 2 = 6 updates for the
    // 200000 steps.
    EXPECT_LE(s_nBarUpdates, static_cast<int>(ullDauer / 25) + 2) << ullDauer << " ms";
}

TEST_F(LoadSaveProgress, NothingHappensWithoutADialogWindow)
{
    const Bytes without = Store(m_items.pArray.get());
    SendMessage(m_hBar, PBM_SETRANGE32, 0, 100);
    // Position 7 and range 100 match nothing that the calls below would set, so any message
    // reaching the bar would show.
    SendMessage(m_hBar, PBM_SETPOS, 7, 0);

    // No dialog open.
    g_pLoadSaveDlg = NULL;
    CExObArray::SetProgressRange(3);
    CExObArray::StepProgress();
    EXPECT_EQ(Pos(), 7);
    EXPECT_EQ(Range().iHigh, 100);

    // A dialog object whose window is gone.
    CWnd gone;
    // A CWnd without a window: the pointer is set but its handle is NULL.
    g_pLoadSaveDlg = &gone;
    CExObArray::StepProgress();
    EXPECT_EQ(Pos(), 7);
    g_pLoadSaveDlg = &m_dlg;
    HWND hBar = m_hBar;
    // Detached first, so that the object does not notice the destruction and can take the dead
    // handle again. The handle is then not NULL but names no window, and storing still has to
    // finish with the same bytes.
    m_dlg.Detach();
    DestroyWindow(m_hDlg);
    m_dlg.Attach(m_hDlg); // stale handle
    EXPECT_EQ(Store(m_items.pArray.get()), without);
    EXPECT_FALSE(IsWindow(hBar));
}

// Sorting ------------------------------------------------------------------

namespace {

class CValue : public CObject
{
public:
    explicit CValue(int n) : m_n(n) {}
    int m_n;
};

// Goes to the comparison through the sort's user value. With pArray set, the distance between the
// compared slots is recorded as well; without it only the calls are counted.
struct SortLog
{
    CSortableObArray* pArray = NULL;
    int nCalls = 0;
    std::vector<INT_PTR> gaps; // distance between the compared slots, per call
    bool bDescending = false;
};

INT_PTR IndexOf(const CSortableObArray& a, CObject* p)
{
    for (INT_PTR i = 0; i < a.GetSize(); i++)
        if (a.GetAt(i) == p)
            return i;
    return -1;
}

int Compare(CObject* pFirst, CObject* pSecond, DWORD_PTR dwUser)
{
    SortLog* pLog = reinterpret_cast<SortLog*>(dwUser);
    pLog->nCalls++;
    // Looks up where both objects stand at this moment. This relies on the sort exchanging
    // elements in place: one held outside the array would give index -1 and spoil the recorded
    // gaps. The gaps come out positive because the object from the higher slot is passed first.
    if (pLog->pArray)
        pLog->gaps.push_back(IndexOf(*pLog->pArray, pFirst) - IndexOf(*pLog->pArray, pSecond));
    int a = static_cast<CValue*>(pFirst)->m_n, b = static_cast<CValue*>(pSecond)->m_n;
    // Swapping the two values turns the order round without a second comparison function.
    if (pLog->bDescending)
        std::swap(a, b);
    return a < b ? -1 : (a > b ? 1 : 0);
}

struct ValueArray
{
    CSortableObArray array;
    std::vector<std::unique_ptr<CValue>> values;
    explicit ValueArray(std::initializer_list<int> list)
    {
        for (int n : list) {
            values.emplace_back(new CValue(n));
            array.Add(values.back().get());
        }
    }
    // The members are destroyed in reverse order, the values before the array. Emptying the array
    // first keeps it from holding pointers to deleted objects.
    ~ValueArray() { array.RemoveAll(); }
    std::vector<int> Values() const
    {
        std::vector<int> v;
        for (INT_PTR i = 0; i < array.GetSize(); i++)
            v.push_back(static_cast<CValue*>(array.GetAt(i))->m_n);
        return v;
    }
};

} // namespace

TEST(SortableObArray, FewerThanTwoElementsNeverCompare)
{
    for (auto list : {std::initializer_list<int>{}, std::initializer_list<int>{42}}) {
        ValueArray v(list);
        SortLog log;
        // The result tells whether anything was exchanged, so it is FALSE here.
        EXPECT_FALSE(v.array.Sort(Compare, reinterpret_cast<DWORD_PTR>(&log)));
        EXPECT_EQ(log.nCalls, 0);
    }
}

TEST(SortableObArray, TenElementsUseTheGapsFourAndOne)
{
    // Already in order: every step compares once and stops, so the calls
    // show the gaps exactly: i = 4..9 with gap 4, then i = 1..9 with gap 1.
    ValueArray v({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    SortLog log;
    log.pArray = &v.array;
    EXPECT_FALSE(v.array.Sort(Compare, reinterpret_cast<DWORD_PTR>(&log)));
    // Six comparisons for i = 4 to 9 with gap 4, then nine for i = 1 to 9 with gap 1, fifteen in
    // all.
    std::vector<INT_PTR> expected(6, 4);
    expected.insert(expected.end(), 9, 1);
    EXPECT_EQ(log.gaps, expected);

    // Reversed: still only the gaps 4 and 1, in that order.
    ValueArray r({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    SortLog logR;
    logR.pArray = &r.array;
    EXPECT_TRUE(r.array.Sort(Compare, reinterpret_cast<DWORD_PTR>(&logR)));
    EXPECT_EQ(r.Values(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_FALSE(logR.gaps.empty());
    // Splits the log at the first gap of 1: only fours may stand before it and only ones after it.
    auto firstOne = std::find(logR.gaps.begin(), logR.gaps.end(), 1);
    EXPECT_TRUE(std::all_of(logR.gaps.begin(), firstOne, [](INT_PTR g) { return g == 4; }));
    EXPECT_TRUE(std::all_of(firstOne, logR.gaps.end(), [](INT_PTR g) { return g == 1; }));
    // With gap 4, slots 4 to 7 each compare once and reach the front. The 1 from slot 8 passes the
    // 9 in slot 4's place and then the 5 in slot 0, two comparisons, and the 0 from slot 9 does
    // the same: 4 + 2 * 2 = 8.
    EXPECT_EQ(std::count(logR.gaps.begin(), logR.gaps.end(), 4), 6 + 2); // i = 8, 9 walk back twice
}

TEST(SortableObArray, SortsWithTheCallersComparison)
{
    // bExchanged is the expected return value. The row of equal values demands FALSE: elements
    // that compare as 0 must not change places.
    struct Case
    {
        std::vector<int> input;
        bool bDescending;
        std::vector<int> expected;
        BOOL bExchanged;
    } cases[] = {
        {{2, 1}, false, {1, 2}, TRUE},
        {{1, 2}, false, {1, 2}, FALSE},
        {{3, 3, 3, 3, 3}, false, {3, 3, 3, 3, 3}, FALSE},
        {{5, -3, 17, 0, 5, 99, -40, 8, 2, 2, 61, 13, 4}, false, {-40, -3, 0, 2, 2, 4, 5, 5, 8, 13, 17, 61, 99}, TRUE},
        {{5, -3, 17, 0, 5, 99, -40, 8, 2, 2, 61, 13, 4}, true, {99, 61, 17, 13, 8, 5, 5, 4, 2, 2, 0, -3, -40}, TRUE},
        {{1, 2, 3, 4}, true, {4, 3, 2, 1}, TRUE},
    };
    for (const Case& c : cases) {
        ValueArray v({});
        for (int n : c.input) {
            v.values.emplace_back(new CValue(n));
            v.array.Add(v.values.back().get());
        }
        SortLog log;
        log.bDescending = c.bDescending;
        EXPECT_EQ(v.array.Sort(Compare, reinterpret_cast<DWORD_PTR>(&log)), c.bExchanged);
        EXPECT_EQ(v.Values(), c.expected);
    }

    // A larger table in pseudo-random order.
    ValueArray big({});
    for (int i = 0; i < 500; i++) {
        // 503 is prime and does not divide 7919, so the 500 values all differ; they begin 0, 374,
        // 245, 116.
        big.values.emplace_back(new CValue((i * 7919) % 503));
        big.array.Add(big.values.back().get());
    }
    SortLog log;
    EXPECT_TRUE(big.array.Sort(Compare, reinterpret_cast<DWORD_PTR>(&log)));
    std::vector<int> values = big.Values();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.size(), 500u);
}
