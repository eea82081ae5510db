// The theme switcher tool bar: one button per theme the program has, the
// current theme checked, a choice installs the theme.
#include "toolkit/toolbars/ExtThemeSwitcherToolBar.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <gtest/gtest.h>
#include <map>
#include "platform/afx/testing/afxtest.h"

namespace {

const UINT NAME_OFFICE2000 = 29750, NAME_LUNA_BLUE = 29758, NAME_2010_BLUE = 29765, NAME_R3_BLUE = 29761;

// A frame that lives on the stack (the platform's frame deletes itself).
class CStackFrame : public CFrameWnd
{
protected:
    void PostNcDestroy() override {}
};

struct SwitcherFixture
{
    CStackFrame frame;
    CExtThemeSwitcherToolControlBar bar;
    SwitcherFixture()
    {
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
        EXPECT_TRUE(frame.Create(NULL, _T("Themen"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 300)));
        EXPECT_TRUE(bar.Create(NULL, &frame, 59397, 0x4640283C));
        afxtest::PumpPending();
    }
    ~SwitcherFixture()
    {
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
    }
    // The index of the button of a theme's display-name id, -1 when none.
    int ButtonOf(UINT nNameId)
    {
        for (int i = 0; i < bar.GetButtonsCount(); i++) {
            CExtBarButton* p = bar.GetButton(i);
            if (!p->IsSeparator() && bar.GetThemeItemID(p->GetCmdID(false)) == nNameId)
                return i;
        }
        return -1;
    }
    UINT CommandOf(UINT nNameId)
    {
        CExtBarButton* p = bar.GetButton(ButtonOf(nNameId));
        return p != NULL ? p->GetCmdID(false) : 0;
    }
};

// A popup menu built from a platform menu with these commands; the
// placeholder has an empty text, as in the main frame's theme button's menu.
CExtPopupMenuWnd* PopupMenuOf(HWND hWndOwner, UINT nMarker, std::initializer_list<UINT> commands)
{
    HMENU hMenu = ::CreatePopupMenu();
    for (UINT nCmd : commands)
        ::AppendMenu(hMenu, MF_STRING, nCmd, nCmd == nMarker ? _T("") : _T("Anderes"));
    CMenu menu;
    menu.Attach(hMenu);
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    EXPECT_TRUE(pPopup->UpdateFromMenu(hWndOwner, &menu, false, true, false));
    menu.Detach();
    ::DestroyMenu(hMenu);
    return pPopup;
}

TEST(ThemeSwitcher, OneButtonPerThemeWithoutTheThirdReleaseAndTheCurrentThemeChecked)
{
    SwitcherFixture f;
    ASSERT_TRUE(f.bar.ThemeSwitcherInit(0, 1));
    // 15 themes, two separators (and the bar's chevron at the end).
    int nButtons = 0, nSeparators = 0;
    for (int i = 0; i < f.bar.GetButtonsCount(); i++) {
        CExtBarButton* p = f.bar.GetButton(i);
        if (p->IsSeparator())
            nSeparators++;
        else if (f.bar.GetThemeItemID(p->GetCmdID(false)) != 0)
            nButtons++;
    }
    EXPECT_EQ(nButtons, 15);
    EXPECT_EQ(nSeparators, 2);
    EXPECT_EQ(f.ButtonOf(NAME_R3_BLUE), -1);
    // 24-pixel icons on the buttons.
    CExtBarButton* pLuna = f.bar.GetButton(f.ButtonOf(NAME_LUNA_BLUE));
    ASSERT_NE(pLuna, (CExtBarButton*)NULL);
    CExtCmdIcon* pIcon = g_CmdManager->GetCommandIcon(f.bar.GetProfileName(), pLuna->GetCmdID(false));
    ASSERT_NE(pIcon, (CExtCmdIcon*)NULL);
    EXPECT_EQ(pIcon->GetSize().cx, 24);
    EXPECT_EQ(f.bar.FindCheckedThemeButton(), f.bar.GetButton(f.ButtonOf(NAME_OFFICE2000)));
}

namespace {

// A resource manager that names the themes by their string id.
class CNamingResourceManager : public CExtResourceManager
{
public:
    bool LoadResourceString(CString& str, UINT nId, WORD* pOutLang = NULL, HINSTANCE* pOutInst = NULL) override
    {
        if (nId < NAME_OFFICE2000 || nId > 29767)
            return CExtResourceManager::LoadResourceString(str, nId, pOutLang, pOutInst);
        str.Format(_T("  Thema\t%u \r"), nId);
        return true;
    }
};

} // namespace

// The themes' display names come through the resource manager as command
// strings: the description, and the menu and tip text.
TEST(ThemeSwitcher, DisplayNamesComeThroughTheResourceManager)
{
    // The language build's resource manager settings come back afterwards.
    const WORD nLang = g_ResourceManager->GetLanguage();
    const bool bLookup = g_ResourceManager->IsLanguageLookupEnabled();
    g_ResourceManager.InstallResourceManager(new CNamingResourceManager);
    {
        SwitcherFixture f;
        ASSERT_TRUE(f.bar.ThemeSwitcherInit(0, 1));
        for (UINT nNameId : {NAME_OFFICE2000, NAME_LUNA_BLUE, NAME_2010_BLUE}) {
            CExtBarButton* pButton = f.bar.GetButton(f.ButtonOf(nNameId));
            ASSERT_NE(pButton, (CExtBarButton*)NULL) << nNameId;
            CExtCmdItem* pCmd = g_CmdManager->GetCommand(f.bar.GetProfileName(), pButton->GetCmdID(false));
            ASSERT_NE(pCmd, (CExtCmdItem*)NULL) << nNameId;
            CString strName;
            strName.Format(_T("Thema %u"), nNameId);
            EXPECT_EQ(pCmd->m_sTipStatus, strName);
            EXPECT_EQ(pCmd->m_sMenuText, strName);
            EXPECT_EQ(pCmd->m_sTipTool, strName);
        }
    }
    g_ResourceManager.InstallResourceManager(NULL);
    g_ResourceManager->SetLanguage(nLang);
    g_ResourceManager->EnableLanguageLookup(bLookup);
}

TEST(ThemeSwitcher, ChoosingAThemeInstallsItOnceAndChecksItsButton)
{
    SwitcherFixture f;
    ASSERT_TRUE(f.bar.ThemeSwitcherInit(0, 1));
    CExtBarButton* pLuna = f.bar.GetButton(f.ButtonOf(NAME_LUNA_BLUE));
    ASSERT_NE(pLuna, (CExtBarButton*)NULL);
    // The menu item's command (16-pixel set) reaches the bar like a button.
    UINT nMenuCmd = f.bar.MapToMenuIconSet(pLuna->GetCmdID(false));
    ASSERT_NE(nMenuCmd, 0u);
    EXPECT_NE(nMenuCmd, pLuna->GetCmdID(false));
    f.bar.SendMessage(WM_COMMAND, nMenuCmd);
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    EXPECT_EQ(pPM->GetThemeNameStringId(), NAME_LUNA_BLUE);
    EXPECT_EQ(f.bar.FindCheckedThemeButton(), pLuna);
    // The current theme again: nothing is installed.
    EXPECT_FALSE(f.bar.OnThemeSelected(pLuna));
    EXPECT_EQ(g_PaintManager.GetPaintManager(), pPM);
    // The button's own command does the same.
    f.bar.SendMessage(WM_COMMAND, f.CommandOf(NAME_2010_BLUE));
    EXPECT_EQ(g_PaintManager->GetThemeNameStringId(), NAME_2010_BLUE);
    EXPECT_EQ(f.bar.FindCheckedThemeButton(), f.bar.GetButton(f.ButtonOf(NAME_2010_BLUE)));
}

// The themes' commands are allocated in the bar's own profile counting down
// from 0xFFFE: the 16-pixel set first, then the 24- and the 32-pixel set,
// each in resource order without the third release's items. Either set's
// command maps to the same item of the other.
TEST(ThemeSwitcher, CommandsAreCountedDownFromTheTopInResourceOrder)
{
    SwitcherFixture f;
    ASSERT_TRUE(f.bar.ThemeSwitcherInit(0, 1));
    const UINT nOffered[] = {29750, 29751, 29752, 29753, 29754, 29755, 29756, 29757,
                             29758, 29759, 29760, 29764, 29765, 29766, 29767};
    const UINT nCount = sizeof(nOffered) / sizeof(nOffered[0]);
    for (UINT k = 0; k < nCount; k++) {
        SCOPED_TRACE(nOffered[k]);
        const UINT nMenu = 0xFFFE - k, nButton = 0xFFFE - nCount - k, nLarge = 0xFFFE - 2 * nCount - k;
        EXPECT_EQ(f.CommandOf(nOffered[k]), nButton);
        for (UINT nCmd : {nMenu, nButton, nLarge}) {
            EXPECT_EQ(f.bar.GetThemeItemID(nCmd), nOffered[k]) << nCmd;
            EXPECT_EQ(f.bar.MapToMenuIconSet(nCmd), nMenu) << nCmd;
            EXPECT_EQ(f.bar.MapToButtonIconSet(nCmd), nButton) << nCmd;
        }
        CExtCmdIcon* pIcon = g_CmdManager->GetCommandIcon(f.bar.GetProfileName(), nLarge);
        ASSERT_NE(pIcon, (CExtCmdIcon*)NULL);
        EXPECT_EQ(pIcon->GetSize().cx, 32);
    }
    EXPECT_EQ(g_CmdManager->GetCommand(f.bar.GetProfileName(), 0xFFFE - 3 * nCount), (CExtCmdItem*)NULL);
}

// The bar's commands are the only ids it maps and takes: a theme's
// display-name id installs nothing, and the tool bar's queries are the tool
// bar's, by the buttons' commands.
TEST(ThemeSwitcher, ADisplayNameIdIsNoCommandOfTheBar)
{
    SwitcherFixture f;
    ASSERT_TRUE(f.bar.ThemeSwitcherInit(0, 1));
    for (UINT nNameId : {NAME_OFFICE2000, NAME_LUNA_BLUE, NAME_2010_BLUE}) {
        EXPECT_EQ(f.bar.MapToButtonIconSet(nNameId), 0u) << nNameId;
        EXPECT_EQ(f.bar.MapToMenuIconSet(nNameId), 0u) << nNameId;
    }
    EXPECT_EQ(f.bar.MapToButtonIconSet(0), 0u);
    EXPECT_EQ(f.bar.MapToMenuIconSet((UINT)-5), 0u);
    f.bar.SendMessage(WM_COMMAND, NAME_LUNA_BLUE);
    EXPECT_EQ(g_PaintManager->GetThemeNameStringId(), NAME_OFFICE2000);
    EXPECT_EQ(f.bar.SendMessage(TB_COMMANDTOINDEX, NAME_LUNA_BLUE), -1);
    EXPECT_EQ(f.bar.SendMessage(TB_COMMANDTOINDEX, f.CommandOf(NAME_LUNA_BLUE)), f.ButtonOf(NAME_LUNA_BLUE));
    // The tool bar has no answer of its own to this one, checked or not.
    EXPECT_EQ(f.bar.SendMessage(TB_ISBUTTONCHECKED, f.CommandOf(NAME_OFFICE2000)), 0);
}

} // namespace

namespace {

// A menu built from a platform menu whose only item is the switcher's
// placeholder (with an empty text, as the main frame's theme button has it)
// shows the themes with their icons in its place once the switcher prepares it.
TEST(ThemeSwitcher, ThePlaceholderOfAPlatformMenuGivesWayToTheThemes)
{
    SwitcherFixture f;
    ASSERT_TRUE(f.bar.ThemeSwitcherInit(0, 1));
    CExtPopupMenuWnd* pPopup = PopupMenuOf(f.frame.m_hWnd, f.bar.GetMenuMarkerID(), {f.bar.GetMenuMarkerID()});
    ASSERT_EQ(pPopup->ItemGetCount(), 1);
    EXPECT_EQ(pPopup->ItemGetCmdID(0), f.bar.GetMenuMarkerID());
    EXPECT_TRUE(f.bar.PrepareThemeMenu(pPopup));
    int nThemes = 0;
    UINT nMarked = 0;
    for (int i = 0; i < pPopup->ItemGetCount(); i++) {
        if (!f.bar.IsThemeCommand(pPopup->ItemGetCmdID(i)))
            continue;
        nThemes++;
        // Each theme shows its 16-pixel icon though the item brings none of its own.
        const CExtCmdIcon& icon = pPopup->ItemGetIcon(i);
        EXPECT_FALSE(icon.IsEmpty()) << i;
        EXPECT_EQ(icon.GetSize().cx, 16) << i;
        EXPECT_TRUE(pPopup->ItemGetInfo(i).IsSpecific()) << i;
        // Only the current theme carries the radio mark.
        if (pPopup->ItemGetInfo(i).IsRadio() || pPopup->ItemGetInfo(i).IsChecked()) {
            EXPECT_EQ(nMarked, 0u) << i;
            nMarked = f.bar.GetThemeItemID(pPopup->ItemGetCmdID(i));
            EXPECT_TRUE(pPopup->ItemGetInfo(i).IsRadio()) << i;
        }
    }
    EXPECT_EQ(nThemes, 15);
    EXPECT_EQ(nMarked, g_PaintManager->GetThemeNameStringId());
    delete pPopup;
}

} // namespace

namespace {

// The bar hooks its top-level frame by itself: a menu that frame prepares
// gets the theme items without the frame passing anything on, also while
// the bar sits in a child window of the frame.
TEST(ThemeSwitcher, TheFramesMenusGetTheThemesThroughTheBarsOwnHook)
{
    SwitcherFixture f;
    CWnd host;
    ASSERT_TRUE(host.Create(NULL, _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 60), &f.frame, 4000));
    CExtThemeSwitcherToolControlBar inner;
    ASSERT_TRUE(inner.Create(NULL, &host, 59398, 0x4640283C));
    afxtest::PumpPending();
    for (CExtThemeSwitcherToolControlBar* pBar : {&f.bar, &inner}) {
        ASSERT_TRUE(pBar->ThemeSwitcherInit(0, 1));
        CExtPopupMenuWnd* pPopup = PopupMenuOf(f.frame.m_hWnd, pBar->GetMenuMarkerID(), {pBar->GetMenuMarkerID()});
        CExtPopupMenuWnd::PrepareMenuData pmd = {CExtPopupMenuWnd::PrepareMenuData::ONE_LEVEL, pPopup};
        f.frame.SendMessage(CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel, (WPARAM)&pmd, (LPARAM)pPopup);
        EXPECT_NE(pmd.m_nResult & CExtPopupMenuWnd::PrepareMenuData::ITEMS_CHANGED, 0);
        int nThemes = 0;
        for (int i = 0; i < pPopup->ItemGetCount(); i++) {
            EXPECT_NE(pPopup->ItemGetCmdID(i), pBar->GetMenuMarkerID());
            nThemes += pBar->IsThemeCommand(pPopup->ItemGetCmdID(i)) ? 1 : 0;
        }
        EXPECT_EQ(nThemes, 15);
        delete pPopup;
        // The next round asks the bar inside the child window alone.
        pBar->DestroyWindow();
    }
}

// Each placeholder of a menu gives way to the themes: two give them twice,
// each theme item with the command of the menu icon set.
TEST(ThemeSwitcher, TwoPlaceholdersGiveTheThemesTwice)
{
    SwitcherFixture f;
    ASSERT_TRUE(f.bar.ThemeSwitcherInit(0, 1));
    const UINT nMarker = f.bar.GetMenuMarkerID();
    CExtPopupMenuWnd* pPopup = PopupMenuOf(f.frame.m_hWnd, nMarker, {nMarker, 4711, nMarker});
    CExtPopupMenuWnd::PrepareMenuData pmd = {CExtPopupMenuWnd::PrepareMenuData::ONE_LEVEL, pPopup};
    f.frame.SendMessage(CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel, (WPARAM)&pmd, (LPARAM)pPopup);
    EXPECT_NE(pmd.m_nResult & CExtPopupMenuWnd::PrepareMenuData::ITEMS_CHANGED, 0);
    std::map<UINT, int> count;
    for (int i = 0; i < pPopup->ItemGetCount(); i++) {
        const UINT nCmd = pPopup->ItemGetCmdID(i);
        EXPECT_NE(nCmd, f.bar.GetMenuMarkerID()) << i;
        if (f.bar.IsThemeCommand(nCmd)) {
            EXPECT_EQ(f.bar.MapToMenuIconSet(nCmd), nCmd) << i;
            count[nCmd]++;
        }
    }
    EXPECT_EQ(count.size(), 15u);
    for (const auto& entry : count)
        EXPECT_EQ(entry.second, 2) << entry.first;
    EXPECT_GE(pPopup->ItemFindByCmdID(4711), 0);
    delete pPopup;
}

// A button whose command installs no theme only loses its check; its
// enabled state stays as it is.
TEST(ThemeSwitcher, AButtonWithoutAThemeOnlyLosesItsCheck)
{
    SwitcherFixture f;
    ASSERT_TRUE(f.bar.ThemeSwitcherInit(0, 1));
    CExtThemeSwitcherToolButton btn(&f.bar, 4711, TBBS_CHECKED);
    f.bar.UpdateThemeButton(&btn);
    EXPECT_EQ(btn.GetStyle() & (TBBS_CHECKED | TBBS_DISABLED), 0u);
    btn.SetStyle(TBBS_CHECKED | TBBS_DISABLED);
    f.bar.UpdateThemeButton(&btn);
    EXPECT_EQ(btn.GetStyle() & (TBBS_CHECKED | TBBS_DISABLED), (UINT)TBBS_DISABLED);
    // A separator has no theme either.
    CExtThemeSwitcherToolButton sep(&f.bar, ID_SEPARATOR, TBBS_SEPARATOR | TBBS_CHECKED);
    ASSERT_TRUE(sep.IsSeparator());
    f.bar.UpdateThemeButton(&sep);
    EXPECT_EQ(sep.GetStyle() & TBBS_CHECKED, 0u);
}

} // namespace
