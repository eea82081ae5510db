// The colour popup menu under Wine: the grid, navigation, and a colour
// chosen with the real pointer or keyboard reaching the caller (black
// included, which stays apart from "nothing chosen").
#include "toolkit/menus/ExtPopupColorMenuWnd.h"
#include "toolkit/menus/ExtSoundPlayer.h"

#include "toolkit/paint/ExtPaintManager.h"

#include "toolkit/menus/ExtPopupMenuResource.h"
#include "toolkit/core/ExtGlobals.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"

#include <vector>

namespace {

// Exercises a colour popup menu in two ways: several tests call a menu object that is never shown,
// the others open one through ColorFixture. The fixture creates a receiver window, a menu that
// writes its outcome into nResult and clrResult, and Track() to open it. Input then comes from
// SendInput, cursor moves or direct calls, and each step pumps messages until a condition holds. A
// test must call Track() before it clicks or types, and reads the fixture's results and the
// receiver's log once the menu has closed.
int X0()
{
    const char* p = getenv("VELK_LANG");
    // An unset variable counts like every language other than "en". The receiver is 300 wide, so
    // the two positions give 20 to 320 and 440 to 740, which do not overlap.
    return (p != NULL && strcmp(p, "en") == 0) ? 440 : 20;
}

// Stays open when another program takes the activation.
class CStayOpenColorMenu : public CExtPopupColorMenuWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message arrives for gaining as well as losing the activation; both end here and the
        // base class sees neither.
        if (message == WM_ACTIVATEAPP)
            return 0;
        return CExtPopupColorMenuWnd::WindowProc(message, wParam, lParam);
    }
};

class CColorReceiver : public CWnd
{
public:
    // Message and wParam in order of arrival. For the final colour notification wParam is the bare
    // colour, without the flag that a menu result carries.
    std::vector<std::pair<UINT, WPARAM>> m_log;
    // Stays 0 for a chosen colour, because Track() asks the menu for no WM_COMMAND.
    int m_nCommands = 0;
    bool Create()
    {
        return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)),
                        _T("Farben"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, X0(), 500, 300, 200, NULL, 0)
               != FALSE;
    }
    int Count(UINT nMsg) const
    {
        int n = 0;
        for (auto& e : m_log)
            n += e.first == nMsg ? 1 : 0;
        return n;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Logged messages are still handed to CWnd below, so recording changes nothing in how they
        // are handled.
        if (message == CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged
            || message == CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally
            || message == CExtPopupColorMenuWnd::g_nMsgNotifyCustColor)
            m_log.push_back(std::make_pair(message, wParam));
        if (message == WM_COMMAND)
            ++m_nCommands;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Types the key and waits until done() tells that the menu took it; then until the
// menu's keyboard hook takes the next key (it drops keys that follow too closely).
template <class Done>
bool SendKey(WORD vk, Done done)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    // The throttle is waited for only after done() held; if done() fails for 5 seconds, the result
    // is false at once. Without the second wait the key of the next call could be dropped.
    return afxtest::PumpUntil(done, 5000) && afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsKeyThrottled(); });
}

bool MenuClosed()
{
    return !CExtPopupMenuWnd::IsMenuTracking();
}

// Owns the receiver and the two result variables, whose addresses the menu keeps while it tracks.
// The fixture must therefore outlive the tracking, which its destructor ensures.
struct ColorFixture
{
    CColorReceiver wnd;
    CStayOpenColorMenu* pMenu = NULL;
    UINT nResult = 0xDEAD;
    // Not one of the 40 grid colours (FindColor gives -1 for it), so an unchanged value cannot be
    // mistaken for a chosen cell.
    COLORREF clrResult = RGB(1, 2, 3);
    ColorFixture()
    {
        // Installed before the menu exists. A test that needs another theme must install it after
        // constructing the fixture and before Track().
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
        EXPECT_TRUE(wnd.Create());
        wnd.SetForegroundWindow();
        // Keys sent with SendInput go to the foreground program, so the receiver has to be in
        // front first. A timeout is not reported here; it would show up later as a key that never
        // arrives.
        afxtest::PumpUntil([this] { return ::GetForegroundWindow() == wnd.m_hWnd; }, 2000);
        // Nothing in the fixture deletes the menu, since tracking hands it to the menu site. Once
        // it has closed, use nResult and clrResult, not pMenu.
        pMenu = new CStayOpenColorMenu;
        EXPECT_TRUE(pMenu->CreatePopupMenu(wnd.m_hWnd));
        pMenu->m_pClrResult = &clrResult;
        pMenu->m_lParamCookie = 77;
    }
    ~ColorFixture()
    {
        // The order matters: cancel, pump until the tracking is over, and only then destroy the
        // window the menu reports to.
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000);
        wnd.DestroyWindow();
    }
    bool Track(LPCRECT prcExclude = NULL, DWORD dwMoreFlags = 0)
    {
        // The real pointer waits where no menu opens.
        POINT ptPark = {::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) / 2};
        ::SetCursorPos(ptPark.x, ptPark.y);
        // A menu opening under the pointer would take it as hovering and make a cell current, so
        // the parked position must be in effect before the menu opens.
        afxtest::PumpUntil(
            [ptPark] {
                POINT p = {};
                return ::GetCursorPos(&p) && p.x == ptPark.x && p.y == ptPark.y;
            },
            1500);
        CRect rc;
        wnd.GetWindowRect(&rc);
        if (!pMenu->TrackPopupMenu(CExtPopupMenuWnd::TPMX_NO_WM_COMMAND | CExtPopupMenuWnd::TPMX_FORCE_NO_ANIMATION
                                       | dwMoreFlags,
                                   rc.left + 20, rc.top - 10, prcExclude, NULL, NULL, &nResult))
            return false;
        // True only when the window is visible and neither the menu itself nor the site is still
        // animating. Input sent earlier could be lost. False after 3 seconds.
        return afxtest::PumpUntil(
            [this] {
                return pMenu->GetSafeHwnd() != NULL && pMenu->IsWindowVisible() && pMenu->IsAnimationFinished()
                       && g_PopupMenuSite.GetAnimatedMenu() == NULL;
            },
            3000);
    }
    void ClickCell(int nIndex)
    {
        CRect rc = pMenu->GetCellRect(nIndex);
        pMenu->ClientToScreen(&rc);
        CPoint pt = rc.CenterPoint();
        ::SetCursorPos(pt.x, pt.y);
        HWND hMenu = pMenu->m_hWnd;
        afxtest::PumpUntil(
            [pt, hMenu] {
                POINT p = {};
                // The point must also belong to the menu window; otherwise the press would go to
                // whatever lies above it.
                return ::GetCursorPos(&p) && p.x == pt.x && p.y == pt.y && ::WindowFromPoint(pt) == hMenu;
            },
            1500);
        // The condition never holds, so this simply pumps for the full 60 ms. The menu handles the
        // hover in that time, before the button goes down.
        afxtest::PumpUntil([] { return false; }, 60);
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(1, &in[0], sizeof(INPUT));
        // Lets the menu handle the press before the release is sent.
        afxtest::PumpUntil([] { return false; }, 40);
        ::SendInput(1, &in[1], sizeof(INPUT));
    }
};

} // namespace

TEST(ColorMenu, FortyNamedColoursInFiveRowsOfEight)
{
    CExtPopupColorMenuWnd menu;
    EXPECT_EQ(menu.GetColorCount(), 40);
    EXPECT_EQ(menu.GetGridSize(), CSize(8, 5));
    EXPECT_EQ(menu.GetColor(0), RGB(0, 0, 0));
    EXPECT_EQ(menu.GetColor(15), RGB(102, 102, 102));
    EXPECT_EQ(menu.GetColor(23), RGB(127, 127, 127));
    EXPECT_EQ(menu.GetColor(39), RGB(255, 255, 255));
    // One past the last index: the answer is a value that is no RGB colour, not an error.
    EXPECT_EQ(menu.GetColor(40), (COLORREF)-1);
    // Index 16 is the first cell of the third row, since 16 / 8 = 2 with no remainder.
    EXPECT_EQ(menu.FindColor(RGB(255, 0, 0)), 16);
    EXPECT_EQ(menu.FindColor(RGB(1, 2, 3)), -1);
    EXPECT_EQ(menu.GetColorName(40), CString());
    EXPECT_FALSE(menu.GetColorName(0).IsEmpty());
    // The grid shows the toolkit's named colour table, entry by entry.
    for (int i = 0; i < 40; ++i) {
        const CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY* pEntry = menu.GetEntry(i);
        ASSERT_TRUE(pEntry != NULL) << i;
        // Compared by name id, colour and stored name, so a table entry that is moved or edited in
        // only one place fails at its index.
        EXPECT_EQ(pEntry->m_nNameId, g_arrColorTable[i].m_nNameId) << i;
        EXPECT_EQ(pEntry->m_clr, g_arrColorTable[i].m_clr) << i;
        EXPECT_STREQ(pEntry->m_sName, g_arrColorTable[i].m_sName) << i;
    }
}

// The names come from the string table (the tests link the German one); the
// grid order is not the order of the string numbers.
TEST(ColorMenu, NamesComeFromTheStringTable)
{
    CExtPopupColorMenuWnd menu;
    EXPECT_STREQ(menu.GetColorName(0), "Schwarz");
    // The escape stands for a u with umlaut in the single-byte Western code page. It ends before
    // the n because n is no hex digit.
    EXPECT_STREQ(menu.GetColorName(2), "Olivgr\xfcn");
    EXPECT_STREQ(menu.GetColorName(15), "Grau - 50");
    EXPECT_STREQ(menu.GetColorName(23), "Grau - 40");
    EXPECT_STREQ(menu.GetColorName(39), "Wei\xdf");
    EXPECT_STREQ(menu.m_sBtnTextDefault, "Standardfarbe");
    EXPECT_STREQ(menu.m_sBtnTextCustom, "Benutzerdefinierte Farbe ...");
    CString s;
    for (UINT nId = IDS_EXT_COLOR_NAME_FIRST; nId <= IDS_EXT_COLOR_NAME_LAST; ++nId)
        EXPECT_TRUE(s.LoadString(nId) && !s.IsEmpty()) << nId;
}

// The toolkit's colour tables are made of the menu's own entries, names and all.
TEST(ColorMenu, ColourTablesHoldTheMenusEntries)
{
    const CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY& white = g_arrColorTable[39];
    // GetName() gives the name in the linked language, while m_sName keeps the English one stored
    // in the table.
    EXPECT_STREQ(white.GetName(), "Wei\xdf");
    EXPECT_STREQ(white.m_sName, "White");
    const CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY& rose = g_arrColorTableShort[15];
    EXPECT_STREQ(rose.GetName(), "Hellrosa");
    EXPECT_EQ(rose.m_clr, RGB(255, 228, 225));
    // One table entry after the other.
    EXPECT_EQ(&g_arrColorTable[1], &g_arrColorTable[0] + 1);
}

TEST(ColorMenu, NavigationWrapsWithinRowsAndColumns)
{
    CExtPopupColorMenuWnd menu;
    // A start of -1 means no current cell. Rows hold 8 cells, so Left from 0 ends at 7 and Right
    // from 39 at 32; Up from 0 goes to the same column of the last row, 4 * 8 = 32.
    struct
    {
        int nFrom;
        UINT nKey;
        int nTo;
    } cases[] = {
        {-1, VK_RIGHT, 0}, {0, VK_LEFT, 7}, {7, VK_RIGHT, 0}, {3, VK_RIGHT, 4},   {0, VK_UP, 32},
        {32, VK_DOWN, 0},  {9, VK_UP, 1},   {9, VK_DOWN, 17}, {39, VK_RIGHT, 32},
    };
    for (auto& c : cases)
        EXPECT_EQ(menu.HitNavigation(c.nFrom, c.nKey), c.nTo) << c.nFrom << " " << c.nKey;
    // A short last row: Up from the first row skips to the row before it where the column is empty.
    menu.RemoveAllColors();
    // Ten colours fill row 0 with 0 to 7 and leave only 8 and 9 in row 1.
    for (int i = 0; i < 10; ++i)
        menu.AddColor(new CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY(0, RGB(i, i, i), _T("x")));
    EXPECT_EQ(menu.HitNavigation(5, VK_UP), 5); // rows 0 and 1, column 5 empty in row 1: stays in row 0
    EXPECT_EQ(menu.HitNavigation(1, VK_UP), 9);
    EXPECT_EQ(menu.HitNavigation(5, VK_DOWN), 5);
    // Right wraps at the last filled cell of the short row, so 9 goes back to 8.
    EXPECT_EQ(menu.HitNavigation(9, VK_RIGHT), 8);
}

TEST(ColorMenu, ResultTellsBlackFromNoChoice)
{
    COLORREF clr = RGB(9, 9, 9);
    // Black is the colour value 0 and a result of 0 means nothing was chosen. The flag tells them
    // apart: black comes back as the flag alone.
    EXPECT_FALSE(CExtPopupColorMenuWnd::ResultToColor(0, RGB(5, 5, 5), clr));
    EXPECT_TRUE(CExtPopupColorMenuWnd::ResultToColor(CExtPopupColorMenuWnd::RESULT_COLOR_FLAG, RGB(5, 5, 5), clr));
    EXPECT_EQ(clr, RGB(0, 0, 0));
    // The default button carries no colour of its own; the second argument supplies it.
    EXPECT_TRUE(CExtPopupColorMenuWnd::ResultToColor(CExtPopupColorMenuWnd::RESULT_DEFAULT, RGB(5, 5, 5), clr));
    EXPECT_EQ(clr, RGB(5, 5, 5));
    // No colour is known yet at this point, so the caller has to handle this result itself.
    EXPECT_FALSE(CExtPopupColorMenuWnd::ResultToColor(CExtPopupColorMenuWnd::RESULT_CUSTOM, RGB(5, 5, 5), clr));
}

TEST(ColorMenu, BlackChosenWithTheRealPointerReachesTheCaller)
{
    ColorFixture f;
    // The menu starts on red, so black in the results can only come from the click on cell 0.
    f.pMenu->m_clrInitial = RGB(255, 0, 0);
    ASSERT_TRUE(f.Track());
    EXPECT_EQ(f.pMenu->m_nInitialIndex, 16);
    f.ClickCell(0);
    ASSERT_TRUE(
        afxtest::PumpUntil([&f] { return f.wnd.Count(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally) == 1; }));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    COLORREF clr = RGB(9, 9, 9);
    EXPECT_TRUE(CExtPopupColorMenuWnd::ResultToColor(f.nResult, RGB(7, 7, 7), clr));
    EXPECT_EQ(clr, RGB(0, 0, 0));
    EXPECT_EQ(f.clrResult, RGB(0, 0, 0));
    // Every final notification has to carry black, not just the last one.
    for (auto& e : f.wnd.m_log)
        if (e.first == CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally)
            EXPECT_EQ(e.second, (WPARAM)RGB(0, 0, 0));
    // Hovering previewed black before the click.
    EXPECT_GE(f.wnd.Count(CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged), 1);
    EXPECT_EQ(f.wnd.m_nCommands, 0); // a colour is no command
}

TEST(ColorMenu, ACellUnderThePointerShowsItsNameInTheMenusOwnTip)
{
    ColorFixture f;
    ASSERT_TRUE(f.Track());
    CRect rc = f.pMenu->GetCellRect(5);
    f.pMenu->ClientToScreen(&rc);
    const CPoint pt = rc.CenterPoint();
    ::SetCursorPos(pt.x, pt.y);
    CExtPopupMenuTipWnd* pTip = f.pMenu->GetItemTipWnd();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return f.pMenu->IsItemTipShown(); }, 3000));
    EXPECT_STREQ((LPCTSTR)pTip->GetText(), (LPCTSTR)f.pMenu->GetColorName(5));
    EXPECT_EQ(pTip->GetShape(), CExtPopupColorMenuWnd::g_nColorItemTipStyle);
    // The tip is the menu's own window, and the tip shared through the site must stay absent or
    // hidden.
    EXPECT_EQ(::GetParent(pTip->GetSafeHwnd()), f.pMenu->GetSafeHwnd());
    CExtPopupMenuTipWnd* pShared = g_PopupMenuSite.m_pWndToolTip;
    EXPECT_FALSE(pShared != NULL && pShared->GetSafeHwnd() != NULL && pShared->IsWindowVisible());
    // Off the cells the tip goes.
    ::SetCursorPos(rc.left - 200, rc.top);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !f.pMenu->IsItemTipShown(); }, 3000));
}

// A cell is filled with its colour inside the spacing around it and framed
// with the theme's dark shadow colour.
TEST(ColorMenu, CellsAreFilledInsideTheirSpacingAndFramedDark)
{
    ColorFixture f;
    ASSERT_TRUE(f.Track());
    CRect rcClient;
    f.pMenu->GetClientRect(&rcClient);
    CClientDC dcWnd(f.pMenu);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&dcWnd));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcWnd, rcClient.Width(), rcClient.Height()));
    CBitmap* pOld = dc.SelectObject(&bmp);
    // Painting into a memory bitmap keeps the pixel checks independent of anything that covers the
    // menu on the screen.
    f.pMenu->PaintContent(dc, false);
    const int nWhite = 39;
    CRect rcCell = f.pMenu->GetCellRect(nWhite);
    rcCell.DeflateRect(f.pMenu->GetCellSpacing().cx, f.pMenu->GetCellSpacing().cy);
    const COLORREF clrFrame = g_PaintManager->GetColor(COLOR_3DDKSHADOW, f.pMenu);
    EXPECT_EQ(dc.GetPixel(rcCell.left, rcCell.top), clrFrame);
    // Right and bottom lie just outside the rectangle, so the last frame pixel is at -1 and the
    // last fill pixel at -2.
    EXPECT_EQ(dc.GetPixel(rcCell.right - 1, rcCell.bottom - 1), clrFrame);
    EXPECT_EQ(dc.GetPixel(rcCell.left + 1, rcCell.top + 1), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(rcCell.right - 2, rcCell.bottom - 2), RGB(255, 255, 255));
    // The bitmap is destroyed before the device context, and GDI does not delete a bitmap that is
    // still selected.
    dc.SelectObject(pOld);
}

TEST(ColorMenu, KeyboardChoosesAndEscapeChoosesNothing)
{
    {
        ColorFixture f;
        ASSERT_TRUE(f.Track());
        // No initial colour was set here, so no cell is current and the first Right lands on cell
        // 0.
        EXPECT_EQ(f.pMenu->m_nCurrent, -1);
        ASSERT_TRUE(SendKey(VK_RIGHT, [&f] { return f.pMenu->m_nCurrent == 0; })); // first cell
        ASSERT_TRUE(SendKey(VK_RIGHT, [&f] { return f.pMenu->m_nCurrent == 1; })); // Brown
        ASSERT_TRUE(SendKey(VK_RETURN, MenuClosed));
        COLORREF clr = 0;
        EXPECT_TRUE(CExtPopupColorMenuWnd::ResultToColor(f.nResult, 0, clr));
        EXPECT_EQ(clr, RGB(165, 42, 0));
        EXPECT_EQ(f.clrResult, RGB(165, 42, 0));
    }
    {
        ColorFixture f;
        ASSERT_TRUE(f.Track());
        ASSERT_TRUE(SendKey(VK_RIGHT, [&f] { return f.pMenu->m_nCurrent == 0; }));
        ASSERT_TRUE(SendKey(VK_ESCAPE, MenuClosed));
        COLORREF clr = RGB(9, 9, 9);
        EXPECT_FALSE(CExtPopupColorMenuWnd::ResultToColor(f.nResult, 0, clr));
        EXPECT_EQ(f.clrResult, RGB(1, 2, 3)); // untouched
        EXPECT_EQ(f.wnd.Count(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally), 0);
    }
}

TEST(ColorMenu, CustomButtonAsksForTheDialogInsteadOfAColour)
{
    ColorFixture f;
    ASSERT_TRUE(f.Track());
    CRect rc(f.pMenu->m_rcCustomButton);
    ASSERT_FALSE(rc.IsRectEmpty());
    f.pMenu->ClientToScreen(&rc);
    CPoint pt = rc.CenterPoint();
    f.pMenu->ScreenToClient(&pt);
    EXPECT_EQ(f.pMenu->HitTestColor(pt), (int)CExtPopupColorMenuWnd::IDX_CUSTOM_BUTTON);
    // Makes the button current directly, so the test does not depend on the way the arrow keys
    // reach it.
    f.pMenu->m_nCurrent = CExtPopupColorMenuWnd::IDX_CUSTOM_BUTTON;
    ASSERT_TRUE(SendKey(VK_RETURN, [&f] { return f.wnd.Count(CExtPopupColorMenuWnd::g_nMsgNotifyCustColor) == 1; }));
    // The caller's colour variable receives a marker that is no RGB colour, so it must not be used
    // as one.
    EXPECT_EQ(f.clrResult, (COLORREF)-2);
    EXPECT_EQ(f.nResult, (UINT)CExtPopupColorMenuWnd::RESULT_CUSTOM);
}

TEST(SoundPlayer, UnknownKindsPlayNothingAndMenuSoundsNeverBlock)
{
    // The counter is shared by the whole program, so only its change from here on is checked.
    LONG nBefore = CExtSoundPlayer::g_nStarted;
    g_SoundPlayer->PlaySound(0);
    g_SoundPlayer->PlaySound(7);
    EXPECT_EQ(CExtSoundPlayer::g_nStarted, nBefore);
    // Without a configured system sound the request returns quietly. A request while the
    // sound of an earlier menu still plays is dropped, never waited for: ask until one starts.
    EXPECT_TRUE(afxtest::PumpUntil([nBefore] {
        g_SoundPlayer->PlaySound(CExtSoundPlayer::MENU_COMMAND);
        return CExtSoundPlayer::g_nStarted >= nBefore + 1;
    }));
    g_SoundPlayer->PlaySound(CExtSoundPlayer::MENU_POPUP);
}

// On the owner button of a top colour menu a press closes the menu; its
// release goes on to the button.
TEST(ColorMenu, APressOnTheOwnerButtonClosesTheMenuItsReleaseGoesOn)
{
    ColorFixture f;
    CRect rcWnd;
    f.wnd.GetWindowRect(&rcWnd);
    const RECT rcOwner = {rcWnd.left + 10, rcWnd.top + 40, rcWnd.left + 60, rcWnd.top + 60};
    ASSERT_TRUE(f.Track(&rcOwner));
    POINT pt = {rcOwner.left + 5, rcOwner.top + 5};
    // The handler takes client coordinates of the menu. The owner button lies outside the menu,
    // yet the converted point is still valid input.
    f.pMenu->ScreenToClient(&pt);
    bool bPassOn = false;
    // The release is tried first, while the menu is open: it is not taken, is marked to be passed
    // on, and leaves the tracking running.
    EXPECT_FALSE(f.pMenu->OnMouseClick(WM_LBUTTONUP, pt.x, pt.y, &bPassOn));
    EXPECT_TRUE(bPassOn);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    bPassOn = false;
    EXPECT_TRUE(f.pMenu->OnMouseClick(WM_LBUTTONDOWN, pt.x, pt.y, &bPassOn));
    EXPECT_TRUE(afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 2000));
    EXPECT_EQ(f.wnd.Count(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally), 0);
}

namespace {
bool g_bThemeCombines = false;
// A theme whose menus combine with their owner buttons when g_bThemeCombines is set.
class CCombiningPM : public CExtPaintManager
{
public:
    bool IsMenuCombinedWithExcludeArea(CObject*) override { return g_bThemeCombines; }
};
} // namespace

// Placed again as one shape with its owner button (after a theme change), a
// colour menu's buttons keep their places in the moved menu area.
TEST(ColorMenu, ButtonsFollowTheMenuAreaWhenTheMenuIsPlacedAgain)
{
    ColorFixture f;
    g_bThemeCombines = false;
    // Replaces the theme the fixture's constructor installed; the flag is still false, so the menu
    // first opens separate from its button.
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CCombiningPM));
    CRect rcWnd;
    f.wnd.GetWindowRect(&rcWnd);
    const RECT rcOwner = {rcWnd.left + 10, rcWnd.top + 40, rcWnd.left + 60, rcWnd.top + 60};
    ASSERT_TRUE(f.Track(&rcOwner, CExtPopupMenuWnd::TPMX_BOTTOMALIGN | CExtPopupMenuWnd::TPMX_COMBINE_DEFAULT));
    ASSERT_FALSE(f.pMenu->IsCombined());
    // A copy, because placing the menu again changes the member.
    const RECT rcArea = f.pMenu->m_rcMenuArea;
    const int nDefault = f.pMenu->m_rcDefaultButton.top - rcArea.top;
    const int nCustom = f.pMenu->m_rcCustomButton.top - rcArea.top;
    g_bThemeCombines = true;
    f.pMenu->RecalcPlacement();
    g_bThemeCombines = false;
    ASSERT_TRUE(f.pMenu->IsCombined());
    // Makes sure the area really moved down. Had it stayed, the two offset checks below would hold
    // even for buttons that do not follow.
    ASSERT_GT(f.pMenu->m_rcMenuArea.top, rcArea.top);
    EXPECT_EQ(nDefault, f.pMenu->m_rcDefaultButton.top - f.pMenu->m_rcMenuArea.top);
    EXPECT_EQ(nCustom, f.pMenu->m_rcCustomButton.top - f.pMenu->m_rcMenuArea.top);
}
