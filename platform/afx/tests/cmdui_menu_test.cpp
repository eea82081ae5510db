// Menu updates when a popup opens: its items, its cascading sub-menus and
// the menus that hold them.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

namespace cmduimenu {

enum : UINT
{
    ID_HANDLED = 0x8101,    // command handler only
    ID_OFF = 0x8102,        // update handler disables it
    ID_NONE = 0x8103,       // no handler at all
    ID_SUB_FIRST = 0x8104,  // first item of a cascading popup, update handler
    ID_SUB_NONE = 0x8105,   // in that popup, no handler
    ID_BARE_FIRST = 0x8106, // first item of a second popup, no handler
};

struct Seen
{
    UINT nID;
    HMENU hMenu, hSubMenu, hParentMenu;
    UINT nIndex;
};

class CMenuFrame : public CFrameWnd
{
public:
    std::vector<Seen> seen;
    BOOL bEnableSub = FALSE;

protected:
    void OnHandled() {}
    void OnUpdateOff(CCmdUI* pCmdUI)
    {
        Record(pCmdUI);
        pCmdUI->Enable(FALSE);
    }
    void OnUpdateSubFirst(CCmdUI* pCmdUI)
    {
        Record(pCmdUI);
        if (pCmdUI->m_pSubMenu != nullptr) {
            // Enable on the popup item changes nothing; the handler uses the menu itself.
            pCmdUI->Enable(FALSE);
            pCmdUI->m_pMenu->EnableMenuItem(pCmdUI->m_nIndex, MF_BYPOSITION | (bEnableSub ? MF_ENABLED : MF_GRAYED));
        } else {
            pCmdUI->SetCheck(1);
            pCmdUI->Enable(TRUE);
        }
    }
    void Record(CCmdUI* pCmdUI)
    {
        seen.push_back({pCmdUI->m_nID, pCmdUI->m_pMenu ? pCmdUI->m_pMenu->m_hMenu : nullptr,
                        pCmdUI->m_pSubMenu ? pCmdUI->m_pSubMenu->m_hMenu : nullptr,
                        pCmdUI->m_pParentMenu ? pCmdUI->m_pParentMenu->m_hMenu : nullptr, pCmdUI->m_nIndex});
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
ON_COMMAND(ID_HANDLED, OnHandled)
ON_UPDATE_COMMAND_UI(ID_OFF, OnUpdateOff)
ON_UPDATE_COMMAND_UI(ID_SUB_FIRST, OnUpdateSubFirst)
END_MESSAGE_MAP()

class CMenuTest : public ::testing::Test
{
protected:
    CWinApp app{_T("VelkCmdUiMenuTest")};
    CMenuFrame* pFrame = nullptr;
    HMENU hBar = nullptr, hFile = nullptr, hMore = nullptr, hBare = nullptr;

    void SetUp() override
    {
        hMore = ::CreatePopupMenu();
        ::AppendMenu(hMore, MF_STRING, ID_SUB_FIRST, _T("Erstes"));
        ::AppendMenu(hMore, MF_STRING, ID_SUB_NONE, _T("Ohne"));
        hBare = ::CreatePopupMenu();
        ::AppendMenu(hBare, MF_STRING, ID_BARE_FIRST, _T("Frei"));
        hFile = ::CreatePopupMenu();
        ::AppendMenu(hFile, MF_STRING, ID_HANDLED, _T("Behandelt"));
        ::AppendMenu(hFile, MF_STRING, ID_OFF, _T("Aus"));
        ::AppendMenu(hFile, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(hFile, MF_STRING, ID_NONE, _T("Keiner"));
        ::AppendMenu(hFile, MF_POPUP, (UINT_PTR)hMore, _T("Mehr"));
        ::AppendMenu(hFile, MF_POPUP, (UINT_PTR)hBare, _T("Leer"));
        hBar = ::CreateMenu();
        ::AppendMenu(hBar, MF_POPUP, (UINT_PTR)hFile, _T("&Datei"));

        pFrame = new CMenuFrame; // deleted with its window
        ASSERT_TRUE(pFrame->Create(nullptr, _T("Menu"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
        ::SetMenu(pFrame->m_hWnd, hBar);
        app.m_pMainWnd = pFrame;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        if (pFrame != nullptr)
            pFrame->DestroyWindow(); // destroys the menu bar with it
    }
    static bool Grayed(HMENU hMenu, UINT nPos) { return (::GetMenuState(hMenu, nPos, MF_BYPOSITION) & MF_GRAYED) != 0; }
};

} // namespace cmduimenu

using namespace cmduimenu;

TEST_F(CMenuTest, PopupItemsAndCascadingPopupsAreUpdated)
{
    for (BOOL bEnableSub : {FALSE, TRUE}) {
        SCOPED_TRACE(bEnableSub);
        pFrame->bEnableSub = bEnableSub;
        pFrame->seen.clear();
        pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, MAKELPARAM(0, FALSE));

        EXPECT_FALSE(Grayed(hFile, 0));           // command handler
        EXPECT_TRUE(Grayed(hFile, 1));            // update handler said so
        EXPECT_TRUE(Grayed(hFile, 3));            // no handler: disabled
        EXPECT_EQ(Grayed(hFile, 4), !bEnableSub); // the popup as its first item's handler set it
        EXPECT_FALSE(Grayed(hFile, 5));           // a popup is never disabled for want of a handler

        ASSERT_EQ(pFrame->seen.size(), 2u);
        EXPECT_EQ(pFrame->seen[0].nID, (UINT)ID_OFF);
        EXPECT_EQ(pFrame->seen[0].hMenu, hFile);
        EXPECT_EQ(pFrame->seen[0].hSubMenu, nullptr);
        EXPECT_EQ(pFrame->seen[0].hParentMenu, hBar);
        EXPECT_EQ(pFrame->seen[0].nIndex, 1u);
        EXPECT_EQ(pFrame->seen[1].nID, (UINT)ID_SUB_FIRST);
        EXPECT_EQ(pFrame->seen[1].hMenu, hFile);
        EXPECT_EQ(pFrame->seen[1].hSubMenu, hMore);
        EXPECT_EQ(pFrame->seen[1].hParentMenu, hBar);
        EXPECT_EQ(pFrame->seen[1].nIndex, 4u);
    }
    // The items of the cascading popup itself stay untouched until it opens.
    EXPECT_FALSE(Grayed(hMore, 1));
    EXPECT_EQ(::GetMenuState(hMore, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
}

TEST_F(CMenuTest, ACascadingPopupUpdatesItsItemsWhenItOpens)
{
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hMore, MAKELPARAM(4, FALSE));
    EXPECT_TRUE(Grayed(hMore, 1)); // no handler there either: disabled
    EXPECT_FALSE(Grayed(hMore, 0));
    EXPECT_NE(::GetMenuState(hMore, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
    ASSERT_EQ(pFrame->seen.size(), 1u);
    EXPECT_EQ(pFrame->seen[0].hMenu, hMore);
    EXPECT_EQ(pFrame->seen[0].hSubMenu, nullptr);
    EXPECT_EQ(pFrame->seen[0].hParentMenu, hFile); // the popup that holds it
    EXPECT_EQ(pFrame->seen[0].nIndex, 0u);

    // Without automatic disabling, items without handlers stay as they are.
    ::EnableMenuItem(hMore, 1, MF_BYPOSITION | MF_ENABLED);
    pFrame->m_bAutoMenuEnable = FALSE;
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hMore, MAKELPARAM(4, FALSE));
    EXPECT_FALSE(Grayed(hMore, 1));
}

TEST_F(CMenuTest, AContextMenuIsItsOwnParentAndTheSystemMenuIsLeftAlone)
{
    HMENU hContext = ::CreatePopupMenu();
    ::AppendMenu(hContext, MF_STRING, ID_OFF, _T("Aus"));
    ::AppendMenu(hContext, MF_STRING, ID_NONE, _T("Keiner"));
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hContext, MAKELPARAM(0, FALSE));
    ASSERT_EQ(pFrame->seen.size(), 1u);
    EXPECT_EQ(pFrame->seen[0].hParentMenu, hContext);
    EXPECT_TRUE(Grayed(hContext, 1));

    // The window menu (bSysMenu) is the system's.
    pFrame->seen.clear();
    HMENU hOther = ::CreatePopupMenu();
    ::AppendMenu(hOther, MF_STRING, ID_NONE, _T("Keiner"));
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hOther, MAKELPARAM(0, TRUE));
    EXPECT_TRUE(pFrame->seen.empty());
    EXPECT_FALSE(Grayed(hOther, 0));
    ::DestroyMenu(hOther);
    ::DestroyMenu(hContext);
}
