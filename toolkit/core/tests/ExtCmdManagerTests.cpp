// Command items, profiles, the command manager, usage persistence and
// filling profiles from menu and tool-bar resources.
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtRegistry.h"
#include "toolkit/core/ExtResourceManager.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <thread>

namespace {

void UseTestResources()
{
    // A handle that is already set stays. Otherwise the string, menu and tool-bar lookups are
    // pointed at the test program itself, which GetModuleHandle(NULL) returns.
    if (AfxGetResourceHandle() == NULL)
        AfxSetResourceHandle(::GetModuleHandle(NULL));
}

CExtCmdIcon* SolidIcon(COLORREF clr)
{
    CExtCmdIcon* p = new CExtCmdIcon;
    p->m_bmpNormal.CreateSolidColor(clr, SIZE{4, 4});
    return p;
}

} // namespace

TEST(ExtCmdItem, StateFlags)
{
    CExtCmdItem item(100);
    EXPECT_TRUE(item.IsEnabled());
    item.SetEnabled(false);
    EXPECT_EQ(1u, item.m_dwStateFlags);
    item.SetChecked(true);
    item.SetRadio(true);
    EXPECT_FALSE(item.IsChecked());
    EXPECT_TRUE(item.IsRadio());
    item.SetIndeterminate(true);
    // Bit 0x1 is set while the item is disabled, and 0x8 is indeterminate. Turning that on has
    // cleared the radio bit, just as radio cleared checked before it. SetChecked(false) then drops
    // 0x8 as well and leaves 0x1.
    EXPECT_EQ(0x9u, item.m_dwStateFlags);
    item.SetChecked(false);
    EXPECT_EQ(0x1u, item.m_dwStateFlags);
    item.SetStateBit(0x80000000u, true);
    EXPECT_TRUE(item.TestStateBit(0x80000000u));

    // 0xF060 is SC_CLOSE, a Windows system command. The item is basic without any flag being set,
    // and SetNoUsageCount(true) has no effect that the test function would report.
    CExtCmdItem sys(0xF060);
    EXPECT_TRUE(sys.IsBasic());
    EXPECT_FALSE(sys.IsNoUsageCount());
    sys.SetNoUsageCount(true);
    EXPECT_FALSE(sys.IsNoUsageCount());
}

// Each further state bit has its own accessor pair: the setter touches only its
// bit and returns the new flag word, the test reports it, and a copy keeps it.
TEST(ExtCmdItem, FurtherStateBitsHaveTheirOwnAccessors)
{
    struct Case
    {
        UINT (CExtCmdItem::*set)(bool);
        bool (CExtCmdItem::*test)() const;
        DWORD mask;
        bool ex;
    };
    const Case cases[] = {
        {&CExtCmdItem::SetStateBit7, &CExtCmdItem::IsStateBit7, 0x80, false},
        {&CExtCmdItem::SetStateBit8, &CExtCmdItem::IsStateBit8, 0x100, false},
        {&CExtCmdItem::SetStateBit9, &CExtCmdItem::IsStateBit9, 0x200, false},
        {&CExtCmdItem::SetStateBit14, &CExtCmdItem::IsStateBit14, 0x4000, false},
        {&CExtCmdItem::SetStateBit15, &CExtCmdItem::IsStateBit15, 0x8000, false},
        {&CExtCmdItem::SetStateBit16, &CExtCmdItem::IsStateBit16, 0x10000, false},
        {&CExtCmdItem::SetStateBit17, &CExtCmdItem::IsStateBit17, 0x20000, false},
        {&CExtCmdItem::SetStateBit18, &CExtCmdItem::IsStateBit18, 0x40000, false},
        {&CExtCmdItem::SetStateBit19, &CExtCmdItem::IsStateBit19, 0x80000, false},
        {&CExtCmdItem::SetStateBit20, &CExtCmdItem::IsStateBit20, 0x100000, false},
        {&CExtCmdItem::SetStateBit21, &CExtCmdItem::IsStateBit21, 0x200000, false},
        {&CExtCmdItem::SetStateBit29, &CExtCmdItem::IsStateBit29, 0x20000000, false},
        {&CExtCmdItem::SetStateBit30, &CExtCmdItem::IsStateBit30, 0x40000000, false},
        {&CExtCmdItem::SetStateBit31, &CExtCmdItem::IsStateBit31, 0x80000000, false},
        {&CExtCmdItem::SetExStateBit0, &CExtCmdItem::IsExStateBit0, 0x1, true},
    };
    for (const Case& c : cases) {
        CExtCmdItem item(100);
        item.SetEnabled(false);
        // Bits that already stand in both words, 0x1 in the state word and 0x10 in the extended
        // one, show whether a setter disturbs more than its own bit. Both words are compared,
        // because the extended bit 0 shares the mask 0x1 with the disabled bit.
        item.m_dwExStateFlags = 0x10;
        const DWORD dwState = item.m_dwStateFlags, dwEx = item.m_dwExStateFlags;
        EXPECT_FALSE((item.*c.test)()) << std::hex << c.mask;
        const UINT nReturned = (item.*c.set)(true);
        EXPECT_TRUE((item.*c.test)()) << std::hex << c.mask;
        EXPECT_EQ(c.ex ? dwEx | c.mask : dwEx, item.m_dwExStateFlags) << std::hex << c.mask;
        EXPECT_EQ(c.ex ? dwState : dwState | c.mask, item.m_dwStateFlags) << std::hex << c.mask;
        EXPECT_EQ(c.ex ? item.m_dwExStateFlags : item.m_dwStateFlags, nReturned) << std::hex << c.mask;
        CExtCmdItem copy;
        copy.AssignFrom(item);
        EXPECT_TRUE((copy.*c.test)()) << std::hex << c.mask;
        (item.*c.set)(false);
        EXPECT_FALSE((item.*c.test)()) << std::hex << c.mask;
        EXPECT_EQ(dwState, item.m_dwStateFlags) << std::hex << c.mask;
        EXPECT_EQ(dwEx, item.m_dwExStateFlags) << std::hex << c.mask;
    }
}

TEST(ExtCmdItem, ResourceStrings)
{
    UseTestResources();
    struct Case
    {
        UINT id;
        bool ok;
        const char* desc;
        const char* tip;
    };
    const Case cases[] = {
        {1001, true, "Open a file", "Open"},
        {1002, true, "First line\nsecond line", "Tip"},
        {1003, true, "Just a description", ""},
        {4711, false, "", ""},
        {0, false, "", ""},
    };
    for (const Case& c : cases) {
        CExtCmdItem item(c.id);
        // The old tip must go in each case, also when the string is missing (4711) or the id is 0.
        // Item 1002 shows that a description may contain a line break itself, with the tip still
        // split off.
        item.m_sTipTool = _T("old");
        EXPECT_EQ(c.ok, item.LoadResourceStrings()) << c.id;
        EXPECT_STREQ(c.desc, (LPCTSTR)item.m_sTipStatus) << c.id;
        EXPECT_STREQ(c.tip, (LPCTSTR)item.m_sTipTool) << c.id;
    }
}

TEST(ExtCmdProfile, IconsAreRenumbered)
{
    CExtCmdProfile prof(_T("p"));
    for (UINT id : {10u, 11u, 12u}) {
        ASSERT_TRUE(prof.SetupCmd(CExtCmdItem(id)));
        ASSERT_TRUE(prof.SetCmdIcon(id, SolidIcon(RGB(id, 0, 0)), true));
    }
    // The index is a position in the profile's icon list, so it changes when an earlier icon goes.
    // Removing command 10 moves 11 from 1 to 0 and 12 from 2 to 1; the red value, set to the
    // command id, proves that 12 still finds its own icon.
    EXPECT_EQ(0, prof.GetCmd(10)->m_nIconIdx);
    bool bRemoved = false;
    EXPECT_TRUE(prof.RemoveCmd(10, &bRemoved));
    EXPECT_TRUE(bRemoved);
    EXPECT_EQ(0, prof.GetCmd(11)->m_nIconIdx);
    EXPECT_EQ(1, prof.GetCmd(12)->m_nIconIdx);
    EXPECT_EQ(RGB(12, 0, 0), prof.GetCmdIcon(12)->m_bmpNormal.GetPixelColor(0, 0));
    // Removing an unknown id counts as success, and only bRemoved tells that nothing was there. Id
    // 0 is refused outright.
    EXPECT_TRUE(prof.RemoveCmd(999, &bRemoved));
    EXPECT_FALSE(bRemoved);
    EXPECT_FALSE(prof.RemoveCmd(0));
    // removing an icon by passing none
    EXPECT_TRUE(prof.SetCmdIcon(11, NULL));
    EXPECT_EQ(-1, prof.GetCmd(11)->m_nIconIdx);
    EXPECT_EQ(0, prof.GetCmd(12)->m_nIconIdx);
    EXPECT_FALSE(prof.SetCmdIcon(55, SolidIcon(0), true));
}

TEST(ExtCmdProfile, AllocateSetupAndFlags)
{
    CExtCmdProfile prof;
    // Id 0 asks for a free id; they are handed out downwards from 0xFFFE. Naming an id that is
    // already taken gives a null pointer.
    CExtCmdItem* p = prof.AllocateCmd(0);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0xFFFEu, p->m_nCmdId);
    EXPECT_EQ(0xFFFDu, prof.AllocateCmd(0)->m_nCmdId);
    EXPECT_EQ(nullptr, prof.AllocateCmd(0xFFFE));

    CExtCmdItem a(5);
    a.m_sMenuText = _T("Menu");
    a.m_sToolbarText = _T("Bar");
    bool bAdded = false;
    ASSERT_TRUE(prof.SetupCmd(a, false, &bAdded));
    EXPECT_TRUE(bAdded);
    EXPECT_EQ(&prof, prof.GetCmd(5)->m_pProfile);
    CExtCmdItem b(5);
    b.m_sToolbarText = _T("Other");
    b.m_sAccelText = _T("Ctrl+X");
    // The item exists, so the call merges. Without the overwrite argument the missing accelerator
    // is filled in and "Bar" stays. With it "Other" replaces "Bar", but the empty menu text of b
    // does not wipe out "Menu".
    prof.SetupCmd(b, false, &bAdded);
    EXPECT_FALSE(bAdded);
    EXPECT_STREQ(_T("Bar"), (LPCTSTR)prof.GetCmd(5)->m_sToolbarText); // not filled in
    EXPECT_STREQ(_T("Ctrl+X"), (LPCTSTR)prof.GetCmd(5)->m_sAccelText);
    prof.SetupCmd(b, true);
    EXPECT_STREQ(_T("Other"), (LPCTSTR)prof.GetCmd(5)->m_sToolbarText);
    EXPECT_STREQ(_T("Menu"), (LPCTSTR)prof.GetCmd(5)->GetTextForDisplay());
    EXPECT_FALSE(prof.SetupCmd(CExtCmdItem(0)));

    prof.GetCmd(5)->SetTemporary(true);
    prof.RemoveCmdsByFlags(CExtCmdItem::STATE_TEMPORARY, 0);
    EXPECT_FALSE(prof.IsCmdRegistered(5));
    EXPECT_TRUE(prof.IsCmdRegistered(0xFFFE));

    // The list ends at 0. The unregistered 777 makes the result false, yet 0xFFFE is marked as
    // basic all the same. 0xF060 keeps a flag word of 0, since its id alone makes it basic.
    UINT basics[] = {0xFFFE, 0xF060, 777, 0};
    prof.SetupCmd(CExtCmdItem(0xF060));
    EXPECT_FALSE(prof.SetBasicCommands(basics));
    EXPECT_TRUE(prof.GetCmd(0xFFFE)->IsBasic());
    EXPECT_EQ(0u, prof.GetCmd(0xF060)->m_dwStateFlags);
}

TEST(ExtCmdProfile, UsageStatistics)
{
    CExtCmdProfile prof;
    prof.SetupCmd(CExtCmdItem(1));
    prof.SetupCmd(CExtCmdItem(2));
    CExtCmdItem* p1 = prof.GetCmd(1);
    CExtCmdItem* p2 = prof.GetCmd(2);
    // Each use counts for the command and for the profile's total: 19 + 1 = 20, so the second
    // command has 1 * 100 / 20 = 5 percent.
    for (int i = 0; i < 19; ++i)
        p1->IncrementUsageCount();
    p2->IncrementUsageCount();
    EXPECT_EQ(20u, prof.m_nTotalTickCount);
    EXPECT_EQ(5u, p2->GetUsagePercent());
    EXPECT_TRUE(p2->IsRarelyUsed());
    EXPECT_FALSE(p1->IsRarelyUsed());
    p2->SetProfileRarelyPercent(300);
    EXPECT_EQ(100u, prof.m_nRarelyPercent);
    // Close to overflow, the counters are halved after the increment: the total goes from
    // 0xFFFFFFFD to 0xFFFFFFFE and then to 0x7FFFFFFF. The first command goes from 19 to 20 and
    // then to 10, the second from 1 to 0.
    prof.m_nTotalTickCount = 0xFFFFFFFDu;
    p1->IncrementUsageCount();
    EXPECT_EQ(0x7FFFFFFFu, prof.m_nTotalTickCount);
    EXPECT_EQ(10u, p1->GetUsageCount());
    EXPECT_EQ(0u, p2->GetUsageCount());
}

TEST(ExtCmdProfile, AssignFromCopiesItemsAndIcons)
{
    CExtCmdProfile a(_T("a"));
    a.SetupCmd(CExtCmdItem(7));
    a.SetCmdIcon(7, SolidIcon(RGB(1, 2, 3)), true);
    a.m_nTotalTickCount = 9;
    CExtCmdProfile b(a);
    EXPECT_STREQ(_T("a"), (LPCTSTR)b.m_sName);
    EXPECT_EQ(9u, b.m_nTotalTickCount);
    ASSERT_NE(nullptr, b.GetCmd(7));
    // The back pointer must name the new profile; a plain copy of the item would still refer to a.
    // The icon has to be a separate object for the same reason.
    EXPECT_EQ(&b, b.GetCmd(7)->m_pProfile);
    ASSERT_NE(nullptr, b.GetCmdIcon(7));
    EXPECT_NE(a.GetCmdIcon(7), b.GetCmdIcon(7));
}

/////////////////////////////////////////////////////////////////////////////
// Usage persistence

TEST(ExtCmdPersistence, StreamBytes)
{
    CExtCmdProfile prof(_T("p"));
    std::vector<BYTE> v = StoreToBytes([&](CArchive& ar) { prof.SerializeState(ar, true); });
    // Layout of the stream: 16 zero bytes, the total count, pairs of command id and use count, and
    // an id of 0 as the end mark. Without commands that makes 16 + 4 + 4 = 24 bytes.
    EXPECT_EQ(std::vector<BYTE>(24, 0), v);

    prof.SetupCmd(CExtCmdItem(0x1234));
    prof.SetupCmd(CExtCmdItem(0x55));
    prof.GetCmd(0x55)->SetBasic();
    prof.GetCmd(0x1234)->IncrementUsageCount();
    prof.GetCmd(0x1234)->IncrementUsageCount();
    v = StoreToBytes([&](CArchive& ar) { prof.SerializeState(ar, true); });
    // The basic command 0x55 does not appear. What remains is the total of 2, the pair 0x1234 and
    // 2, and the end mark.
    std::vector<BYTE> expect(16, 0);
    PutLE(expect, 2, 4);
    PutLE(expect, 0x1234, 4);
    PutLE(expect, 2, 4);
    PutLE(expect, 0, 4);
    EXPECT_EQ(expect, v);
}

TEST(ExtCmdPersistence, LoadRules)
{
    std::vector<BYTE> v(16, 0);
    PutLE(v, 50, 4);
    // Pairs of id and count. 10 takes its 7; 11 is basic by now and 0xF060 basic by its id, so
    // their counts are not taken over; 999 is not in the profile and is passed over without
    // failing the load.
    for (DWORD x : {10u, 7u, 11u, 8u, 999u, 5u, 0xF060u, 3u})
        PutLE(v, x, 4);
    PutLE(v, 0, 4);
    CExtCmdProfile prof;
    prof.SetupCmd(CExtCmdItem(10));
    prof.SetupCmd(CExtCmdItem(11));
    prof.SetupCmd(CExtCmdItem(12));
    prof.SetupCmd(CExtCmdItem(0xF060));
    prof.GetCmd(11)->SetBasic();
    prof.GetCmd(12)->m_nUsageTickCount = 4;
    CMemFile f(v.data(), (UINT)v.size());
    CArchive ar(&f, CArchive::load);
    EXPECT_TRUE(prof.SerializeState(ar));
    EXPECT_EQ(50u, prof.m_nTotalTickCount);
    EXPECT_EQ(7u, prof.GetCmd(10)->m_nUsageTickCount);
    EXPECT_EQ(0u, prof.GetCmd(11)->m_nUsageTickCount); // became basic
    EXPECT_EQ(4u, prof.GetCmd(12)->m_nUsageTickCount); // not in the stream
    EXPECT_EQ(0u, prof.GetCmd(0xF060)->m_nUsageTickCount);

    // truncated: the last count is missing
    std::vector<BYTE> cut(v.begin(), v.begin() + 20 + 4);
    // The cut data holds the 20 bytes up to and including the total, plus one id of 4 bytes whose
    // count is missing. The load must report false although this profile has no commands to fill.
    CExtCmdProfile prof2;
    CMemFile f2(cut.data(), (UINT)cut.size());
    CArchive ar2(&f2, CArchive::load);
    EXPECT_FALSE(prof2.SerializeState(ar2));
}

TEST(ExtCmdPersistence, RegistryRoundTrip)
{
    const TCHAR szCompany[] = _T("VELK-ToolkitCoreTests-Cmd");
    // The question mark tests the key name: the path opened below has Main_Frame in its place.
    CExtCmdProfile prof(_T("Main?Frame"));
    for (UINT id : {100u, 101u, 102u})
        prof.SetupCmd(CExtCmdItem(id));
    for (int i = 0; i < 5; ++i)
        prof.GetCmd(101)->IncrementUsageCount();
    prof.GetCmd(102)->IncrementUsageCount();
    ASSERT_TRUE(prof.SaveLoadStateToRegistry(szCompany, _T("Prod"), true));

    HKEY h = NULL;
    CString path = _T("Software\\VELK-ToolkitCoreTests-Cmd\\Prod\\Lumbra\\Profiles\\Main_Frame\\CommandManager");
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &h));
    DWORD size = 0, cb = 4;
    ::RegQueryValueEx(h, _T("data_size"), NULL, NULL, (BYTE*)&size, &cb);
    ::RegCloseKey(h);
    // 24 bytes of fixed parts plus 8 for each of the two used commands. Command 100 was never used
    // and is not stored.
    EXPECT_EQ(24u + 2 * 8u, size);

    // The commands have to be set up before loading, because the stream holds ids and counts and
    // does not create items.
    CExtCmdProfile back(_T("Main?Frame"));
    for (UINT id : {100u, 101u, 102u})
        back.SetupCmd(CExtCmdItem(id));
    ASSERT_TRUE(back.SaveLoadStateToRegistry(szCompany, _T("Prod"), false));
    EXPECT_EQ(6u, back.m_nTotalTickCount);
    EXPECT_EQ(5u, back.GetCmd(101)->m_nUsageTickCount);
    EXPECT_EQ(1u, back.GetCmd(102)->m_nUsageTickCount);

    // Removes the key tree that the test made under the current user. The load after it must fail,
    // as the stored state is gone.
    EXPECT_TRUE(RegistryDeleteEntry(HKEY_CURRENT_USER, _T("Software\\VELK-ToolkitCoreTests-Cmd")));
    CExtCmdProfile none(_T("Main?Frame"));
    EXPECT_FALSE(none.SaveLoadStateToRegistry(szCompany, _T("Prod"), false, HKEY_CURRENT_USER, true));
}

/////////////////////////////////////////////////////////////////////////////
// Filling from resources

TEST(ExtCmdFill, FromMenuResource)
{
    UseTestResources();
    CExtCmdProfile prof;
    ASSERT_TRUE(prof.UpdateFromMenuResource(200));
    ASSERT_NE(nullptr, prof.GetCmd(1001));
    EXPECT_STREQ(_T("&Open"), (LPCTSTR)prof.GetCmd(1001)->m_sMenuText);
    EXPECT_STREQ(_T("Ctrl+O"), (LPCTSTR)prof.GetCmd(1001)->m_sAccelText);
    EXPECT_STREQ(_T("Open"), (LPCTSTR)prof.GetCmd(1001)->m_sTipTool);
    // The menu text is split at its first tab, so a second tab stays inside the accelerator text.
    EXPECT_STREQ(_T("A\tB"), (LPCTSTR)prof.GetCmd(1002)->m_sAccelText);
    EXPECT_STREQ(_T("&Help"), (LPCTSTR)prof.GetCmd(1003)->m_sMenuText);
    EXPECT_EQ(3, prof.GetCmdCount());
    EXPECT_FALSE(prof.UpdateFromMenuResource(4242));
}

TEST(ExtCmdFill, FromToolBarResource)
{
    UseTestResources();
    CExtCmdProfile prof;
    // Registered beforehand with a menu text, to show further down that filling from a tool bar
    // keeps what the command already has.
    CExtCmdItem menuItem(1002);
    menuItem.m_sMenuText = _T("From menu");
    prof.SetupCmd(menuItem);
    // The call allocates the id array and the caller frees it with delete[]. Separators are listed
    // as id 0 and counted, so nCount is 3 for two commands.
    UINT* pIds = NULL;
    INT nCount = 0;
    ASSERT_TRUE(prof.UpdateFromToolBarResource(MAKEINTRESOURCE(400), &pIds, &nCount, false, true));
    ASSERT_EQ(3, nCount);
    EXPECT_EQ(1001u, pIds[0]);
    EXPECT_EQ(0u, pIds[1]);
    EXPECT_EQ(1002u, pIds[2]);
    delete[] pIds;
    CExtCmdIcon* p1 = prof.GetCmdIcon(1001);
    CExtCmdIcon* p2 = prof.GetCmdIcon(1002);
    ASSERT_NE(nullptr, p1);
    ASSERT_NE(nullptr, p2);
    EXPECT_EQ(4, p1->GetSize().cx);
    EXPECT_EQ(3, p1->GetSize().cy);
    BYTE a = 1;
    p1->m_bmpNormal.GetPixelColor(0, 0, &a);
    EXPECT_EQ(0, a); // silver made transparent
    EXPECT_EQ(RGB(255, 0, 0), p1->m_bmpNormal.GetPixelColor(1, 0, &a));
    EXPECT_EQ(255, a);
    EXPECT_EQ(RGB(0, 0, 255), p2->m_bmpNormal.GetPixelColor(0, 2)); // the button after the separator
    EXPECT_STREQ(_T("From menu"), (LPCTSTR)prof.GetCmd(1002)->m_sMenuText);
    EXPECT_FALSE(prof.UpdateFromToolBarResource(MAKEINTRESOURCE(401)));
}

// A tool-bar control fills the profile: its texts as tool-bar texts, its images as icons, tips from the
// command strings; a separator and a control without an image list add nothing.
TEST(ExtCmdFill, FromToolBarControl)
{
    UseTestResources();
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    HWND hBar = ::CreateWindowEx(0, TOOLBARCLASSNAME, _T(""), WS_POPUP, 0, 0, 200, 30, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hBar);
    ::SendMessage(hBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    CExtCmdProfile prof;
    // The bar has neither buttons nor an image list yet, so there is nothing to fill from.
    EXPECT_FALSE(prof.UpdateFromToolBar(hBar));
    HIMAGELIST hList = ::ImageList_Create(4, 4, ILC_COLOR24, 2, 0);
    for (COLORREF clr : {RGB(255, 0, 0), RGB(0, 0, 255)}) {
        HDC hScreen = ::GetDC(NULL);
        HBITMAP h = ::CreateCompatibleBitmap(hScreen, 4, 4);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        // The old object is kept so that it can be selected back before ImageList_Add: a bitmap
        // must not be selected in a device context while it is added to a list or deleted.
        HGDIOBJ hOld = ::SelectObject(hMem, h);
        HBRUSH hBrush = ::CreateSolidBrush(clr);
        RECT rc = {0, 0, 4, 4};
        ::FillRect(hMem, &rc, hBrush);
        ::DeleteObject(hBrush);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        ::ReleaseDC(NULL, hScreen);
        ::ImageList_Add(hList, h, NULL);
        ::DeleteObject(h);
    }
    ::SendMessage(hBar, TB_SETIMAGELIST, 0, (LPARAM)hList);
    TBBUTTON buttons[3] = {};
    // The first field is the image index. Red was added first and blue second, so button 1001
    // shows image 0 and button 1003 image 1; the separator between them takes no image.
    buttons[0] = {0, 1001, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, (INT_PTR) _T("Open")};
    buttons[1] = {0, 0, 0, BTNS_SEP, {}, 0, 0};
    buttons[2] = {1, 1003, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, (INT_PTR) _T("Help")};
    ASSERT_TRUE(::SendMessage(hBar, TB_ADDBUTTONS, 3, (LPARAM)buttons));
    EXPECT_TRUE(prof.UpdateFromToolBar(hBar));
    EXPECT_EQ(2, prof.GetCmdCount());
    ASSERT_NE(nullptr, prof.GetCmd(1001));
    EXPECT_STREQ(_T("Open"), (LPCTSTR)prof.GetCmd(1001)->m_sToolbarText);
    EXPECT_STREQ(_T("Open a file"), (LPCTSTR)prof.GetCmd(1001)->m_sTipStatus);
    EXPECT_STREQ(_T("Help"), (LPCTSTR)prof.GetCmd(1003)->m_sToolbarText);
    CExtCmdIcon* p1 = prof.GetCmdIcon(1001);
    CExtCmdIcon* p3 = prof.GetCmdIcon(1003);
    ASSERT_NE(nullptr, p1);
    ASSERT_NE(nullptr, p3);
    EXPECT_EQ(RGB(255, 0, 0), p1->m_bmpNormal.GetPixelColor(1, 1));
    EXPECT_EQ(RGB(0, 0, 255), p3->m_bmpNormal.GetPixelColor(1, 1));
    ::DestroyWindow(hBar);
    ::ImageList_Destroy(hList);
}

/////////////////////////////////////////////////////////////////////////////
// Command manager

TEST(ExtCmdManager, ProfilesAndWindows)
{
    CExtCmdManager mgr;
    EXPECT_NE(nullptr, mgr.GetProfile(NULL));
    EXPECT_EQ(nullptr, mgr.GetProfile(_T("")));
    HWND hTop = ::CreateWindowEx(0, _T("STATIC"), _T("top"), WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    // The child is never bound itself. It finds the profile "frame" through its parent, so the
    // lookup has to climb the window chain.
    HWND hChild = ::CreateWindowEx(0, _T("STATIC"), _T("c"), WS_CHILD, 0, 0, 5, 5, hTop, NULL, NULL, NULL);
    HWND hOther = ::CreateWindowEx(0, _T("STATIC"), _T("o"), WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hTop && hChild && hOther);
    EXPECT_EQ(nullptr, mgr.GetProfileNameForWindow(hChild));
    ASSERT_TRUE(mgr.SetupProfile(_T("frame"), hTop));
    EXPECT_STREQ(_T("frame"), mgr.GetProfileNameForWindow(hChild));
    ASSERT_TRUE(mgr.SetupProfile(_T("second")));
    EXPECT_TRUE(mgr.AttachWindowToProfile(_T("second"), hTop)); // already bound: unchanged
    EXPECT_STREQ(_T("frame"), mgr.GetProfileNameForWindow(hTop));
    EXPECT_FALSE(mgr.AttachWindowToProfile(_T("missing"), hOther));
    mgr.AttachWindowToProfile(_T("frame"), hOther);

    EXPECT_FALSE(mgr.RemoveProfile(_T("frame"), false));
    // Starts as true so that the first call has to write false. The profile goes with its last
    // window: hOther leaves while hTop still holds it, and detaching hTop then deletes it.
    bool bDeleted = true;
    EXPECT_TRUE(mgr.DetachWindow(hOther, true, &bDeleted));
    EXPECT_FALSE(bDeleted);
    EXPECT_TRUE(mgr.DetachWindow(hTop, true, &bDeleted));
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(nullptr, mgr.GetProfile(_T("frame")));
    EXPECT_FALSE(mgr.DetachWindow(hTop));

    mgr.SetupProfile(_T("x"), hTop);
    mgr.AttachWindowToProfile(_T("x"), hOther);
    EXPECT_EQ(2, mgr.DetachProfileWindows(_T("x")));
    mgr.AttachWindowToProfile(_T("x"), hOther);
    // With true the profile is removed although a window is still bound, and the binding goes with
    // it. The same call with false was refused further up.
    EXPECT_TRUE(mgr.RemoveProfile(_T("x"), true));
    EXPECT_EQ(nullptr, mgr.GetProfileNameForWindow(hOther));

    EXPECT_TRUE(mgr.SetupCommand(NULL, CExtCmdItem(33)));
    // NULL and "default" reach the same profile.
    EXPECT_NE(nullptr, mgr.GetCommand(NULL, 33));
    EXPECT_NE(nullptr, mgr.GetCommand(_T("default"), 33));
    bool bAdded = true;
    EXPECT_FALSE(mgr.SetupCommand(_T("nope"), CExtCmdItem(33), false, &bAdded));
    EXPECT_FALSE(bAdded);
    ::DestroyWindow(hChild);
    ::DestroyWindow(hTop);
    ::DestroyWindow(hOther);
}

TEST(ExtCmdManager, DeliveryCountsAndSendsSystemCommands)
{
    HWND h = ::CreateWindowEx(0, _T("STATIC"), _T("t"), WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, h);
    CExtCmdProfile prof;
    prof.SetupCmd(CExtCmdItem(1234));
    prof.SetupCmd(CExtCmdItem(0xF060));
    EXPECT_TRUE(prof.GetCmd(1234)->Deliver(h));
    EXPECT_TRUE(prof.GetCmd(0xF060)->Deliver(h));
    // The commands are posted, not sent, so they wait in this thread's queue and come out in the
    // order of delivery.
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, h, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_COMMAND, msg.message);
    EXPECT_EQ(1234u, (UINT)msg.wParam);
    ASSERT_TRUE(::PeekMessage(&msg, h, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_SYSCOMMAND, msg.message);
    EXPECT_EQ(0xF060u, (UINT)msg.wParam);
    EXPECT_EQ(1u, prof.GetCmd(1234)->m_nUsageTickCount);
    EXPECT_EQ(0u, prof.GetCmd(0xF060)->m_nUsageTickCount);
    // A null window is turned down before the use is counted, so the count stays at 1.
    EXPECT_FALSE(prof.GetCmd(1234)->Deliver(NULL));
    EXPECT_EQ(1u, prof.GetCmd(1234)->m_nUsageTickCount);
    // A window that is gone still counts the use; the post fails.
    ::DestroyWindow(h);
    EXPECT_FALSE(prof.GetCmd(1234)->Deliver(h));
    EXPECT_EQ(2u, prof.GetCmd(1234)->m_nUsageTickCount);
    EXPECT_FALSE(prof.GetCmd(1234)->Deliver(h, true));
    EXPECT_EQ(3u, prof.GetCmd(1234)->m_nUsageTickCount);
}

TEST(ExtCmdManager, ThreeThreadsAtOnce)
{
    CExtCmdManager mgr;
    auto work = [&](int t) {
        CString name;
        name.Format(_T("thread%d"), t);
        for (int i = 0; i < 400; ++i) {
            mgr.SetupProfile(name);
            CExtCmdItem item((UINT)(1000 + i));
            mgr.SetupCommand(name, item);
            // Gives each thread its own range in the shared default profile: 5000 to 5399, 6000 to
            // 6399 and 7000 to 7399. No id occurs twice, so 3 * 400 = 1200 commands have to be
            // there at the end; a lost update would lower the count.
            mgr.SetupCommand(NULL, CExtCmdItem((UINT)(5000 + t * 1000 + i)));
            mgr.GetCommand(NULL, (UINT)(5000 + i));
            mgr.AllocateCommand(name, 0);
            if (i % 50 == 49) {
                // The thread's own profile is removed every 50 rounds, so SetupProfile at the top
                // of the loop has to create it anew while the other threads use the manager.
                mgr.RemoveProfile(name, true);
            }
        }
    };
    std::thread a(work, 0), b(work, 1), c(work, 2);
    a.join();
    b.join();
    c.join();
    CExtCmdProfile* p = mgr.GetProfile(NULL);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1200, p->GetCmdCount());
}

namespace {
// Sees the manager's lock and lets a test put a profile of its own in.
class CLockSeenManager : public CExtCmdManager
{
public:
    CRITICAL_SECTION* GetLock() { return &m_cs; }
    // Writes straight into the map. The manager owns the profile from here on and deletes it with
    // itself.
    void AddProfile(LPCTSTR lpszName, CExtCmdProfile* pProfile) { m_profiles.SetAt(lpszName, pProfile); }
};

// Whether another thread finds the lock taken right now.
bool IsLockTakenForOthers(CRITICAL_SECTION* pcs)
{
    bool bTaken = false;
    // The question has to come from a second thread, because a critical section lets its owner
    // enter again and a try on the same thread would succeed. TryEnterCriticalSection does not
    // wait, so joining the probe while this thread holds the lock cannot deadlock.
    std::thread probe([&] {
        bTaken = !::TryEnterCriticalSection(pcs);
        if (!bTaken)
            ::LeaveCriticalSection(pcs);
    });
    probe.join();
    return bTaken;
}

// Notes, as it is deleted, whether the manager's lock is taken.
class CLockProbeProfile : public CExtCmdProfile
{
public:
    CLockProbeProfile(CRITICAL_SECTION* pcs, int* pnDeleted, int* pnLocked)
        : CExtCmdProfile(_T("probe")), m_pcs(pcs), m_pnDeleted(pnDeleted), m_pnLocked(pnLocked)
    {}
    ~CLockProbeProfile() override
    {
        // The counters belong to the test and the lock to the manager; both have to be alive while
        // this destructor runs.
        ++*m_pnDeleted;
        if (IsLockTakenForOthers(m_pcs))
            ++*m_pnLocked;
    }

private:
    CRITICAL_SECTION* m_pcs;
    int* m_pnDeleted;
    int* m_pnLocked;
};
} // namespace

// A monitor thread may still work on a profile when the program's manager
// goes at exit: the profiles are deleted under the manager's lock.
TEST(ExtCmdManager, ProfilesAreDeletedUnderTheLock)
{
    int nDeleted = 0, nLocked = 0;
    CLockSeenManager* pMgr = new CLockSeenManager;
    pMgr->AddProfile(_T("probe"), new CLockProbeProfile(pMgr->GetLock(), &nDeleted, &nLocked));
    // Control before the deletion: the lock is free now, so a locked count of 1 has to come from
    // the manager's destructor taking it.
    EXPECT_FALSE(IsLockTakenForOthers(pMgr->GetLock()));
    delete pMgr;
    EXPECT_EQ(1, nDeleted);
    EXPECT_EQ(1, nLocked);
}

/////////////////////////////////////////////////////////////////////////////
// Command update routing

namespace {
class CUpdateTarget : public CCmdTarget
{
public:
    void OnUpdate500(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(2);
        pCmdUI->SetText(_T("Routed"));
    }
    void OnUpdate501(CCmdUI* pCmdUI) { pCmdUI->SetRadio(TRUE); }
    // Empty, but its map entry matters. OnUpdate501 does not call Enable, and MFC's default update
    // disables a command for which it finds no handler.
    void On501() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CUpdateTarget, CCmdTarget)
ON_UPDATE_COMMAND_UI(500, OnUpdate500)
ON_UPDATE_COMMAND_UI(501, OnUpdate501)
ON_COMMAND(501, On501)
END_MESSAGE_MAP()
} // namespace

TEST(ExtCmdItem, UpdateRouting)
{
    CUpdateTarget target;
    CExtCmdItem a(500), b(501), c(502), sys(0xF060);
    EXPECT_TRUE(a.DoUpdateCmdUI(&target));
    EXPECT_FALSE(a.IsEnabled());
    EXPECT_TRUE(a.IsIndeterminate());
    EXPECT_STREQ(_T("Routed"), (LPCTSTR)a.m_sMenuText);
    EXPECT_TRUE(b.DoUpdateCmdUI(&target));
    EXPECT_TRUE(b.IsRadio());
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_FALSE(c.DoUpdateCmdUI(&target));
    EXPECT_FALSE(c.IsEnabled()); // no handler: disabled
    sys.SetEnabled(false);
    // A system command needs no target: the update succeeds with NULL and turns the item on again.
    EXPECT_TRUE(sys.DoUpdateCmdUI(NULL));
    EXPECT_TRUE(sys.IsEnabled());
}
