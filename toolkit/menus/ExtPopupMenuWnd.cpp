// Popup menu object, its items and how a menu is built from a platform menu,
// the recent-file list and the MDI window list; the command-UI update.
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/core/ExtThreadState.h"

#include <afxpriv.h>

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuResource.h"
#include "toolkit/paint/ExtPaintManager.h"

// Keeps a popup menu as an array of item records, where a record may own a further menu, so that
// menus form a tree. The building and inserting methods fill records, take ordinary command texts
// from the profile of the receiving window, and measure them. SyncItems then works out which
// records are displayed and the content size, so it has to follow changes to texts, flags or the
// array. UpdateCmdUI later routes the commands and writes the answers back into the records. The
// settings are static, while the list of live menus is kept per thread and maintained by the
// constructor and destructor.
IMPLEMENT_DYNCREATE(CExtPopupMenuWnd, CExtPopupBaseWnd)

thread_local CList<CExtPopupMenuWnd*, CExtPopupMenuWnd*>& g_listPopupMenus =
    ExtThreadObject(new CList<CExtPopupMenuWnd*, CExtPopupMenuWnd*>);

bool CExtPopupMenuWnd::g_bHideRarelyUsed = true;
bool CExtPopupMenuWnd::g_bExpandOnHover = true;
bool CExtPopupMenuWnd::g_bAnimateExpanding = true;
bool CExtPopupMenuWnd::g_bPlaceInWorkArea = true;
bool CExtPopupMenuWnd::g_bScrollAccel = false;
int CExtPopupMenuWnd::g_nScrollAccelPeriod = 500;
int CExtPopupMenuWnd::g_nScrollAccelPercent = 50;
int CExtPopupMenuWnd::g_nScrollStepMax = 400;
int CExtPopupMenuWnd::g_nAutoExpandDelay = 4000;
bool CExtPopupMenuWnd::g_bLargeIcons = false;
// Read by UpdateAccessChar: when on, a text without an ampersand gets its first character as
// access character.
bool CExtPopupMenuWnd::g_bAccessCharFromFirst = false;
bool CExtPopupMenuWnd::g_bMruFullPathInMenu = false;
bool CExtPopupMenuWnd::g_bMruFullPathInTips = false;
// Chooses how UpdateMdiWindowsMenu marks the active window: a check mark when true, a radio mark
// when false.
bool CExtPopupMenuWnd::g_bMdiListCheckMark = false;
bool CExtPopupMenuWnd::g_bShadeRarelyUsed = true;
bool CExtPopupMenuWnd::g_bFocusDisabledItems = false;
bool CExtPopupMenuWnd::g_bItemContextHelp = false;
bool CExtPopupMenuWnd::g_bItemTips = true;
bool CExtPopupMenuWnd::g_bEatClicksOutside = true;
bool CExtPopupMenuWnd::g_bIdleWhileTracking = false;
bool CExtPopupMenuWnd::g_bNoSizing = false;
int CExtPopupMenuWnd::g_nSubMenuOpenDelay = 300;
int CExtPopupMenuWnd::g_nSubMenuCloseDelay = 300;
int CExtPopupMenuWnd::g_nItemTipStyle = 0;
int CExtPopupMenuWnd::g_nPaletteItemTipStyle = 4;
int CExtPopupMenuWnd::g_nTearOffTipStyle = 6;
// The constructor copies this value and the period below into the new menu, so a change reaches
// menus created afterwards and leaves existing ones as they are.
int CExtPopupMenuWnd::g_nFadeOutSteps = 8;
int CExtPopupMenuWnd::g_nFadeOutPeriod = 20;
// These hooks start as NULL, so a caller has to test the pointer before calling, as
// TellBarsMenuCloses does.
bool (*CExtPopupMenuWnd::g_pfnIsBarMenuTracking)() = NULL;
void (*CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking)() = NULL;
void (*CExtPopupMenuWnd::g_pfnBroadcastBeforeBarMenuTracking)() = NULL;

// Calls at most one hook: the direct one while a bar menu is being tracked, otherwise the
// broadcasting one. If the chosen hook is not installed, nothing happens; the other one is not
// tried instead.
void CExtPopupMenuWnd::TellBarsMenuCloses()
{
    if (IsBarMenuTracking()) {
        if (g_pfnBeforeBarMenuTracking != NULL)
            g_pfnBeforeBarMenuTracking();
    } else if (g_pfnBroadcastBeforeBarMenuTracking != NULL) {
        g_pfnBroadcastBeforeBarMenuTracking();
    }
}
void (*CExtPopupMenuWnd::g_pfnShowCommandStatusText)(CWnd* pWnd, UINT nCmdID) = NULL;
bool (*CExtPopupMenuWnd::g_pfnIsFrameInHelpMode)(CWnd* pWnd) = NULL;
bool (*CExtPopupMenuWnd::g_pfnIsBarDragging)() = NULL;
bool (*CExtPopupMenuWnd::g_pfnIsOnTrackingMenuButton)(POINT ptScreen) = NULL;
void (*CExtPopupMenuWnd::g_pfnForgetTrackingMenuButton)() = NULL;

EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPrepareMenu, 10)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel, 11)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPrepareDesktopBk, 12)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPopupNext, 13)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPopupPrev, 14)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded, 15)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgNotifyMenuClosed, 16)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPopupDrawItem, 17)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea, 18)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPopupDrawBackground, 19)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgItemCoveringNotification, 27)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgInstantiatePopupMenu, 30)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery, 26)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation, 25)

namespace {

// The profile depends on the window, so the same command id can resolve to different commands for
// different receivers.
LPCTSTR ProfileOf(HWND hWnd)
{
    return g_CmdManager->GetProfileNameForWindow(hWnd);
}

CExtCmdItem* CommandOf(HWND hWnd, UINT nCmdID)
{
    // A null or destroyed window yields NULL before the command manager is asked. Callers read
    // NULL as "no command": ItemInsert then fails, while SyncItems leaves the item displayed.
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    return g_CmdManager->GetCommand(ProfileOf(hWnd), nCmdID);
}

// The command of the profile, allocated when it does not exist yet.
CExtCmdItem* CommandOrNew(LPCTSTR lpszProfile, UINT nCmdID)
{
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(lpszProfile, nCmdID);
    if (pCmd == NULL)
        pCmd = g_CmdManager->AllocateCommand(lpszProfile, nCmdID);
    return pCmd;
}

// A string resource through the resource manager, else the English text.
CString LoadToolkitString(UINT nId, LPCTSTR lpszEnglish)
{
    CString s;
    // A resource that loads but is empty counts as missing, so format strings taken from here do
    // not end up blank.
    if (!g_ResourceManager->LoadResourceString(s, nId) || s.IsEmpty())
        s = lpszEnglish;
    return s;
}

} // namespace

// Callers may change the icon they get: one per UI thread (the CAN monitors
// build menus on their own threads).
CExtCmdIcon& ExtEmptyCmdIcon()
{
    static thread_local CExtCmdIcon& s_icon = ExtThreadObject(new CExtCmdIcon);
    // Emptied on each call because an earlier caller may have changed it. Calls on one thread
    // return the same object, so a reference kept from before is emptied as well.
    s_icon.Empty();
    return s_icon;
}

/////////////////////////////////////////////////////////////////////////////
// MENUITEMDATA

CExtPopupMenuWnd::MENUITEMDATA::MENUITEMDATA(CExtPopupMenuWnd* pOwner)
    : m_pPopup(NULL), m_nIndex(-100), m_nCmdID(0), m_nWidth(0),
      m_nHeight(0), m_rcCache0{0, 0, 0, 0}, m_rcCache1{0, 0, 0, 0}, m_nLeftAreaWidth(0), m_nMarginLeft(-1),
      m_nMarginTop(-1), m_nMarginRight(-1), m_nMarginBottom(-1), m_nDisplayFlags(0), m_nStateFlags(SF_ENABLED),
      m_nKindFlags(0), m_pCbBeforeCommand(NULL), m_pCbClick(NULL), m_cAccessChar(0), m_hWndCmdReceiver(NULL),
      m_pInplaceEdit(NULL), m_pInplaceValue(NULL), m_pCbInplaceValidate(NULL), m_pCbInplaceCommit(NULL),
      m_pCbInplaceKey(NULL), m_lParamInplaceCookie(0), m_nInplaceEditWidth(0), m_nInplaceFlags(0x01), m_pOwner(pOwner)
{}

// Separators are never enabled. An item with a sub-menu ignores the enabled bits and depends on
// DF_NO_SUBMENU alone; for the rest SF_ALWAYS_ENABLED wins over a cleared SF_ENABLED.
bool CExtPopupMenuWnd::MENUITEMDATA::IsEnabled() const
{
    if (IsSeparator())
        return false;
    if (IsPopup())
        return (m_nDisplayFlags & DF_NO_SUBMENU) == 0;
    return (m_nStateFlags & (SF_ALWAYS_ENABLED | SF_ENABLED)) != 0;
}

// Returns the previous SF_ENABLED bit, not the result of IsEnabled, so the two can differ for a
// sub-menu item or one with SF_ALWAYS_ENABLED. A separator is left alone and reports false.
bool CExtPopupMenuWnd::MENUITEMDATA::Enable(bool bOn)
{
    if (IsSeparator())
        return false;
    bool bWas = (m_nStateFlags & SF_ENABLED) != 0;
    m_nStateFlags = (BYTE)(bOn ? (m_nStateFlags | SF_ENABLED) : (m_nStateFlags & ~SF_ENABLED));
    return bWas;
}

// Stores the text whole, without looking for a tab, and leaves m_sAccelText as it is. NULL counts
// as an empty text. The access character is derived again because it depends on the text.
void CExtPopupMenuWnd::MENUITEMDATA::SetText(LPCTSTR lpszText)
{
    if (IsSeparator())
        return;
    m_sText = lpszText != NULL ? lpszText : _T("");
    UpdateAccessChar();
}

// Splits at the first tab: "Open\tCtrl+O" gives the text "Open" and the accelerator text "Ctrl+O".
// Without a tab the accelerator text already stored is kept, which lets BuildItems set the
// command's accelerator first.
void CExtPopupMenuWnd::MENUITEMDATA::SetTextSplit(LPCTSTR lpszText)
{
    CString s = lpszText != NULL ? lpszText : _T("");
    int nTab = s.Find(_T('\t'));
    if (nTab >= 0) {
        m_sText = s.Left(nTab);
        m_sAccelText = s.Mid(nTab + 1);
    } else
        m_sText = s;
    UpdateAccessChar();
}

// Must run after each change of m_sText, since ItemFindByAccessChar compares the stored character
// and not the text. "E&xit" gives X; the character is upper-cased so that the search is
// independent of case.
void CExtPopupMenuWnd::MENUITEMDATA::UpdateAccessChar()
{
    m_cAccessChar = 0;
    int nPos = m_sText.Find(_T('&'));
    if (nPos >= 0) {
        if (nPos + 1 < m_sText.GetLength()) {
            TCHAR sz[2] = {m_sText[nPos + 1], 0};
            ::CharUpper(sz);
            m_cAccessChar = (BYTE)sz[0];
        }
        // An ampersand settles the matter even at the end of the text, where the character stays
        // 0; the first-character fallback below is for texts without one.
        return;
    }
    if (g_bAccessCharFromFirst && !m_sText.IsEmpty()) {
        TCHAR sz[2] = {m_sText[0], 0};
        ::CharUpper(sz);
        m_cAccessChar = (BYTE)sz[0];
    }
}

// Tries the sources in order: the item's own tip, a resource string for the ids in the table, then
// the status tip of the command. Separators and sub-menu items have no tip.
CString CExtPopupMenuWnd::MENUITEMDATA::GetTipText() const
{
    if (IsSeparator() || IsPopup())
        return CString();
    if (!m_sTipText.IsEmpty())
        return m_sTipText;
    CExtCmdItem* pCmd = GetCmdItem();
    // Pairs a command id with the id of its string resource: command 0xF060, for example, loads
    // string 0xEF06.
    static const UINT s_arrSys[][2] = {{0xF000, 0xEF00}, {0xF010, 0xEF01}, {0xF020, 0xEF02},
                                       {0xF030, 0xEF03}, {0xF040, 0xEF04}, {0xF050, 0xEF05},
                                       {0xF060, 0xEF06}, {0xF120, 0xEF12}, {0xF130, 0xEF13}};
    for (const auto& e : s_arrSys) {
        if (e[0] != m_nCmdID)
            continue;
        CString s;
        if (g_ResourceManager->LoadResourceString(s, e[1]) && !s.IsEmpty()) {
            // The string may hold further text after a line feed; just the part before it is used
            // as the tip.
            int nLF = s.Find(_T('\n'));
            if (nLF >= 0)
                s = s.Left(nLF);
            return s;
        }
        // The id was found but its string could not be loaded or was empty, so the search ends and
        // the command's status tip is used.
        break;
    }
    return pCmd != NULL ? pCmd->m_sTipStatus : CString();
}

// m_pInplaceValue points to a string held elsewhere, which must outlive the item. With flag bit
// 0x02 set the item's own buffer is returned in place of that value, but a null pointer still
// gives an empty text.
CString CExtPopupMenuWnd::MENUITEMDATA::GetInplaceText() const
{
    if (m_pInplaceValue == NULL)
        return CString();
    if ((m_nInplaceFlags & 0x02) != 0)
        return m_sInplaceBuffer;
    return *m_pInplaceValue;
}

CExtCmdItem* CExtPopupMenuWnd::MENUITEMDATA::GetCmdItem() const
{
    // Specific items carry their own texts and state, so they have no command to look up, even if
    // their id matches one.
    if (IsSeparator() || IsPopup() || IsSpecific())
        return NULL;
    HWND hWnd = m_hWndCmdReceiver;
    // While the owning menu has TPMX_FADE_OUT set and still has a window, the profile is looked up
    // through that window instead of the command receiver.
    if (m_pOwner != NULL && (m_pOwner->m_dwTrackFlags & TPMX_FADE_OUT) != 0 && m_pOwner->GetSafeHwnd() != NULL)
        hWnd = m_pOwner->GetSafeHwnd();
    return CommandOf(hWnd, m_nCmdID);
}

// The item's own icon comes first, then the icon of its command. NULL means there is nothing to
// draw; an empty icon of the command manager is turned into NULL too, so callers need a single
// test.
CExtCmdIcon* CExtPopupMenuWnd::MENUITEMDATA::GetIcon()
{
    if (!m_icon.IsEmpty())
        return &m_icon;
    // A specific item keeps its own texts, but without an icon of its own it shows its command's (the theme
    // list's items take the icons of the switcher's menu icon set this way).
    if (IsSeparator() || IsPopup() || m_hWndCmdReceiver == NULL)
        return NULL;
    CExtCmdIcon* pIcon = g_CmdManager->GetCommandIcon(ProfileOf(m_hWndCmdReceiver), m_nCmdID);
    return (pIcon != NULL && !pIcon->IsEmpty()) ? pIcon : NULL;
}

/////////////////////////////////////////////////////////////////////////////
// CExtPopupMenuCmdUI

CExtPopupMenuWnd::CExtPopupMenuCmdUI::CExtPopupMenuCmdUI(HWND hWndCmdReceiver, CExtPopupMenuWnd* pPopup)
    : m_hWndCmdReceiver(hWndCmdReceiver), m_pPopup(pPopup), m_pItem(NULL)
{}

void CExtPopupMenuWnd::CExtPopupMenuCmdUI::Enable(BOOL bOn)
{
    // Set before the early returns on purpose: DoUpdate reads this flag to learn whether a handler
    // has decided the state, and otherwise enables or disables the item by itself.
    m_bEnableChanged = TRUE;
    if (m_pItem == NULL || m_pItem->IsSeparator())
        return;
    if (m_pItem->IsPopup())
        return;
    // An item marked SF_ALWAYS_ENABLED keeps its enabled bit even when the handler asks to disable
    // it.
    bool b = bOn || (m_pItem->m_nStateFlags & MENUITEMDATA::SF_ALWAYS_ENABLED) != 0;
    m_pItem->Enable(b);
}

void CExtPopupMenuWnd::CExtPopupMenuCmdUI::SetCheck(int nCheck)
{
    if (m_pItem == NULL || m_pItem->IsPopup() || m_pItem->IsSeparator())
        return;
    BYTE& f = m_pItem->m_nStateFlags;
    // A value of 0 clears both bits, 1 sets SF_CHECKED alone, and 2 sets SF_CHECKED together with
    // SF_INDETERMINATE. Going from 2 to 1 therefore also removes the indeterminate bit.
    f = (BYTE)(nCheck != 0 ? (f | MENUITEMDATA::SF_CHECKED) : (f & ~MENUITEMDATA::SF_CHECKED));
    f = (BYTE)(nCheck > 1 ? (f | MENUITEMDATA::SF_INDETERMINATE) : (f & ~MENUITEMDATA::SF_INDETERMINATE));
}

void CExtPopupMenuWnd::CExtPopupMenuCmdUI::SetRadio(BOOL bOn)
{
    if (m_pItem == NULL || m_pItem->IsPopup() || m_pItem->IsSeparator())
        return;
    BYTE& f = m_pItem->m_nStateFlags;
    f = (BYTE)(bOn ? (f | MENUITEMDATA::SF_RADIO) : (f & ~MENUITEMDATA::SF_RADIO));
}

void CExtPopupMenuWnd::CExtPopupMenuCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pItem == NULL || m_pItem->IsPopup() || m_pItem->IsSeparator())
        return;
    m_pItem->SetText(lpszText);
    // Measuring computes the left area for this item alone, while SyncItems has widened it to
    // match the other items. If it was 30 and measures as 22 with a width of 122, the lines below
    // restore 30 and make the width 130, so the texts stay aligned.
    int nLeft = m_pItem->m_nLeftAreaWidth;
    m_pItem->MeasureItem(m_pPopup != NULL ? m_pPopup->GetBridgePaintManager() : NULL);
    if (m_pItem->m_nLeftAreaWidth < nLeft) {
        m_pItem->m_nWidth += nLeft - m_pItem->m_nLeftAreaWidth;
        m_pItem->m_nLeftAreaWidth = nLeft;
    }
}

/////////////////////////////////////////////////////////////////////////////
// CExtPopupMenuWnd: construction

CExtPopupMenuWnd::CExtPopupMenuWnd()
    : m_nScrollStep(5), m_nScrollAccelCounter(0), m_nCurIndex(-1), m_nDelayedOpenIndex(-1), m_nLastMouseIndex(-1),
      m_nMenuFlags(0), m_nExpandHoverTime(0), m_dwTrackFlags(0), m_hWndCmdReceiver(NULL), m_nScrollPos(0),
      m_pWndParentMenu(NULL), m_rcScrollUp{0, 0, 0, 0}, m_rcScrollDown{0, 0, 0, 0}, m_rcExpand{0, 0, 0, 0},
      m_rcTearOff{0, 0, 0, 0}, m_rcFooterButton1{0, 0, 0, 0}, m_rcFooterButton2{0, 0, 0, 0}, m_nScrollSpeed(0),
      m_nLeftAreaExtra(0), m_nOpenFlags(0), m_ptOpenCursor{-32767, -32767}, m_hWndBarNotify(NULL),
      m_nChainFlags(0), m_rcMenuArea{0, 0, 0, 0}, m_nShadowFlags(0), m_sizeCaption{0, 0},
      m_nResizeFlags(0), m_sizeMin{10, 10}, m_sizeMax{32767, 32767}, m_nFadeFlags(0), m_nFadeStep(0),
      m_nFadeSteps(g_nFadeOutSteps), m_nFadePeriod(g_nFadeOutPeriod), m_bOpenedWithButton(false),
      m_bTopMenuAnimOnce(false), m_bOwnerRectGiven(false)
{
    // Registers the object itself, not its window: a menu is in the list from construction to
    // destruction, whether or not it has been opened.
    g_listPopupMenus.AddTail(this);
}

// The menu is first taken out of the shared places that point to it, then closed and emptied. Code
// running during the close therefore no longer finds it in the list or as the input or animated
// menu.
CExtPopupMenuWnd::~CExtPopupMenuWnd()
{
    DestroyInplaceEdits();
    POSITION pos = g_listPopupMenus.Find(this);
    if (pos != NULL)
        g_listPopupMenus.RemoveAt(pos);
    if (g_PopupMenuSite.m_pInputMenu == this)
        g_PopupMenuSite.m_pInputMenu = NULL;
    if (g_PopupMenuSite.m_pAnimatedMenu == this)
        g_PopupMenuSite.m_pAnimatedMenu = NULL;
    // Closing comes before EmptyAll because the open level still works with its items; the window
    // itself goes last.
    CloseMenuLevel(true);
    EmptyAll();
    g_PopupMenuSite.RemoveClosingMenu(this);
    if (g_PopupMenuSite.m_pTopMenu == this)
        g_PopupMenuSite.m_pTopMenu = NULL;
    // The qualified call goes straight to the CWnd version and bypasses an override in this class.
    if (m_hWnd != NULL)
        CWnd::DestroyWindow();
}

// Destroys every sub-menu and removes all records.
void CExtPopupMenuWnd::EmptyAll()
{
    // This menu owns the sub-menus in its records, and removing a record from the array is not
    // relied on to delete one. Each sub-menu is closed, emptied recursively, stripped of its
    // window and then deleted.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        CExtPopupMenuWnd* pSub = m_arrItems[i].m_pPopup;
        if (pSub == NULL)
            continue;
        // Cleared before the sub-menu is closed, so that code running during the close does not
        // reach a menu that is about to be deleted through this record.
        m_arrItems[i].m_pPopup = NULL;
        pSub->m_hWndCmdReceiver = m_hWndCmdReceiver;
        if (pSub->GetSafeHwnd() != NULL)
            pSub->CloseMenuLevel(false);
        pSub->EmptyAll();
        if (pSub->GetSafeHwnd() != NULL)
            pSub->CWnd::DestroyWindow();
        // The link to the parent is cut before the delete, so the destructor of the sub-menu
        // cannot climb back into this menu.
        pSub->m_pWndParentMenu = NULL;
        delete pSub;
    }
    m_arrItems.RemoveAll();
    // The current index would refer to a removed record, so it is reset together with the array.
    m_nCurIndex = -1;
}

CExtPopupMenuWnd* CExtPopupMenuWnd::GetTopMenu()
{
    CExtPopupMenuWnd* p = this;
    while (p->m_pWndParentMenu != NULL)
        p = p->m_pWndParentMenu;
    return p;
}

// The footer belongs to the top menu, so a sub-menu reports its flags without TPMX_FOOTER even if
// the bit is stored in it.
DWORD CExtPopupMenuWnd::GetTrackFlags() const
{
    DWORD dw = m_dwTrackFlags;
    if (!IsTopMenu())
        dw &= ~(DWORD)TPMX_FOOTER;
    return dw;
}

HWND CExtPopupMenuWnd::GetCmdReceiverHWND()
{
    return m_hWndCmdReceiver;
}

/////////////////////////////////////////////////////////////////////////////
// Building

bool CExtPopupMenuWnd::LoadMenuResource(HWND hWndCmdReceiver, UINT nResourceId, bool bPopOver, bool bNoRefToCmdMngr)
{
    HMENU hMenu = NULL;
    if (!g_ResourceManager->LoadResourceMenu(&hMenu, nResourceId))
        return false;
    CMenu menu;
    // The CMenu takes over the loaded handle. It can be destroyed right after the build because
    // the item records hold copies of the texts and ids and do not refer to the platform menu.
    menu.Attach(hMenu);
    bool bOk = UpdateFromMenu(hWndCmdReceiver, &menu, bPopOver, true, bNoRefToCmdMngr);
    menu.DestroyMenu();
    return bOk;
}

// Prepares the receiver and the commands, then leaves the records to BuildItems. The existing
// items survive a false returned from here before BuildItems is reached.
bool CExtPopupMenuWnd::UpdateFromMenu(HWND hWndCmdReceiver, CMenu* pMenu, bool bPopOver, bool bTopLevel,
                                      bool bNoRefToCmdMngr)
{
    if (pMenu == NULL || pMenu->GetSafeHmenu() == NULL || !::IsMenu(pMenu->GetSafeHmenu()))
        return false;
    // Set first because the profile is derived from it. NULL keeps the receiver that the menu
    // already has.
    if (hWndCmdReceiver != NULL)
        m_hWndCmdReceiver = hWndCmdReceiver;
    HMENU hMenu = pMenu->GetSafeHmenu();
    if (bPopOver) {
        // A menu resource usually wraps its popup in a menu bar, so the first entry's sub-menu is
        // the one to show. A first entry without a sub-menu makes the call fail.
        hMenu = ::GetSubMenu(hMenu, 0);
        if (hMenu == NULL)
            return false;
    }
    // The commands have to be in the profile before the build, since BuildItems takes the item
    // texts from there. With bNoRefToCmdMngr the profile is not touched and the items become
    // specific ones.
    if (!bNoRefToCmdMngr) {
        if (!g_CmdManager->UpdateFromMenu(ProfileOf(m_hWndCmdReceiver), hMenu, false, true, true))
            return false;
    }
    CMenu menuUse;
    menuUse.Attach(hMenu);
    bool bOk = BuildItems(&menuUse, bTopLevel, bNoRefToCmdMngr);
    // The handle still belongs to the caller. Without detaching it, the CMenu destructor would
    // destroy the caller's menu.
    menuUse.Detach();
    return bOk;
}

bool CExtPopupMenuWnd::BuildItems(CMenu* pMenu, bool bTopLevel, bool bNoRefToCmdMngr)
{
    // Runs even for a NULL menu, which makes BuildItems(NULL) a way to clear the menu. That path
    // returns true without calling SyncItems, so ItemRemove calls it afterwards.
    EmptyAll();
    if (pMenu == NULL || pMenu->GetSafeHmenu() == NULL)
        return true;
    if (bTopLevel) {
        m_nMenuFlags |= MF_TOP;
        m_pWndParentMenu = NULL;
    } else
        m_nMenuFlags &= ~MF_TOP;
    HMENU hMenu = pMenu->GetSafeHmenu();
    int nCount = ::GetMenuItemCount(hMenu);
    int nMruPos = -1;
    LPCTSTR lpszProfile = ProfileOf(m_hWndCmdReceiver);
    for (int nPos = 0; nPos < nCount; nPos++) {
        UINT nId = ::GetMenuItemID(hMenu, nPos);
        // Ids 0xE110 to 0xE11F are the 16 places for recent files. They are not copied; the
        // position of the first is remembered, and the real entries are inserted there after the
        // loop.
        if (nId >= 0xE110 && nId <= 0xE11F) {
            if (nMruPos < 0)
                nMruPos = (int)m_arrItems.GetSize();
            continue;
        }
        TCHAR szText[1025] = {0};
        MENUITEMINFO mii;
        memset(&mii, 0, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = 0x3F; // state, id, sub-menu, check marks, type, data
        mii.dwTypeData = szText;
        // One less than the buffer, leaving room for the terminating zero.
        mii.cch = 1024;
        if (!::GetMenuItemInfo(hMenu, (UINT)nPos, TRUE, &mii))
            continue;
        MENUITEMDATA mi(this);
        mi.m_hWndCmdReceiver = m_hWndCmdReceiver;
        HMENU hSub = NULL;
        if ((mii.fType & MFT_SEPARATOR) == 0) {
            if ((mii.fState & MFS_DEFAULT) != 0)
                mi.m_nDisplayFlags |= MENUITEMDATA::DF_DEFAULT;
            // For bitmap and owner-drawn entries the platform returns other data in place of a
            // string, so their text is left empty.
            CString sMenuText = ((mii.fType & (MFT_BITMAP | MFT_OWNERDRAW)) == 0) ? CString(szText) : CString();
            if (mii.hSubMenu != NULL) {
                hSub = mii.hSubMenu;
                // An id of -1 marks a record that opens a sub-menu; ItemAttachNewPopup and
                // ItemInsertPopup use the same value.
                mi.m_nCmdID = (UINT)-1;
                mi.m_pPopup = InstantiatePopupMenu(m_hWndCmdReceiver, RUNTIME_CLASS(CExtPopupMenuWnd), this);
                if (mi.m_pPopup == NULL)
                    continue;
                mi.m_pPopup->m_hWndCmdReceiver = m_hWndCmdReceiver;
                mi.SetTextSplit(sMenuText);
            } else if ((int)mii.wID > 0) {
                mi.m_nCmdID = mii.wID;
                if (bNoRefToCmdMngr) {
                    // Without the command manager, the state and text come from the platform menu
                    // and are fixed here. UpdateCmdUI skips specific items, so no handler changes
                    // them later.
                    mi.m_nKindFlags |= MENUITEMDATA::KF_SPECIFIC;
                    mi.Enable((mii.fState & (MFS_GRAYED | MFS_DISABLED)) == 0);
                    if ((mii.fState & MFS_CHECKED) != 0)
                        mi.m_nStateFlags |= MENUITEMDATA::SF_CHECKED;
                    mi.SetTextSplit(sMenuText);
                } else {
                    CExtCmdItem* pCmd = g_CmdManager->GetCommand(lpszProfile, mi.m_nCmdID);
                    if (pCmd != NULL) {
                        // The text is chosen in the order of menu text, toolbar text, then the
                        // text of the platform menu. The accelerator text is set before the split,
                        // so a tab in the chosen text overrides it.
                        CString sText = pCmd->m_sMenuText;
                        if (sText.IsEmpty())
                            sText = pCmd->m_sToolbarText;
                        if (sText.IsEmpty())
                            sText = sMenuText;
                        mi.m_sAccelText = pCmd->m_sAccelText;
                        mi.SetTextSplit(sText);
                    }
                }
            }
        }
        // Neighbouring separators are merged here, which also covers two separators that had
        // nothing but recent-file places between them. A leading one is kept in the array and
        // hidden by SyncItems.
        if (mi.IsSeparator() && m_arrItems.GetSize() > 0 && m_arrItems[m_arrItems.GetSize() - 1].IsSeparator())
            continue;
        if (mi.m_pPopup != NULL) {
            CMenu menuSub;
            // The handle is borrowed from the source menu and detached again after the recursion,
            // since the source menu still owns it. The flag false clears MF_TOP in the sub-menu.
            menuSub.Attach(hSub);
            mi.m_pPopup->BuildItems(&menuSub, false, bNoRefToCmdMngr);
            menuSub.Detach();
            mi.m_pPopup->m_pWndParentMenu = this;
        }
        mi.m_nIndex = (int)m_arrItems.GetSize();
        mi.MeasureItem(GetBridgePaintManager());
        // From here on the stored record holds the sub-menu pointer, and EmptyAll or ItemRemove
        // deletes the sub-menu through it.
        m_arrItems.Add(mi);
    }
    // Recent files.
    CWinApp* pApp = AfxGetApp();
    // Recent files need commands of their own in the profile, so they are left out when the menu
    // is built without the command manager.
    if (nMruPos >= 0 && !bNoRefToCmdMngr && pApp != NULL && pApp->m_pRecentFileList != NULL) {
        CRecentFileList* pList = pApp->m_pRecentFileList;
        TCHAR szDir[MAX_PATH + 1] = {0};
        ::GetCurrentDirectory(MAX_PATH, szDir);
        int nDir = lstrlen(szDir);
        // GetDisplayName gets the directory with its closing backslash and the matching length, to
        // shorten files inside it: "C:\Work" of length 7 becomes "C:\Work\" of length 8. A root
        // such as "C:\" already ends that way. The array has one extra place for this.
        if (nDir > 0 && szDir[nDir - 1] != _T('\\')) {
            szDir[nDir++] = _T('\\');
            szDir[nDir] = 0;
        }
        int nInserted = 0;
        for (int n = 1; n <= pList->GetSize(); n++) {
            CString sName, sPath = (*pList)[n - 1];
            pList->GetDisplayName(sName, n - 1, szDir, nDir, TRUE);
            if (sName.IsEmpty() || sPath.IsEmpty())
                continue;
            UINT nId = 0xE110 + n - 1;
            CExtCmdItem* pCmd = CommandOrNew(lpszProfile, nId);
            if (pCmd == NULL)
                return false;
            // The menu and the tip have separate settings, so the menu can show the short name
            // while the tip gives the full path, or the other way round.
            CString sShow = g_bMruFullPathInMenu ? sPath : sName;
            CString sTipName = g_bMruFullPathInTips ? sPath : sName;
            // The ampersand goes before the last digit, making it the access character: file 3
            // becomes "&3 name" and file 12 becomes "1&2 name".
            if (n <= 9)
                pCmd->m_sMenuText.Format(_T("&%d %s"), n, (LPCTSTR)sShow);
            else
                pCmd->m_sMenuText.Format(_T("%d&%d %s"), n / 10, n % 10, (LPCTSTR)sShow);
            CString sToolbarFormat = LoadToolkitString(IDS_EXT_MENU_MRU_TOOLBAR_TEXT, _T("Recent file %d"));
            CString sTipFormat = LoadToolkitString(IDS_EXT_MENU_MRU_TIP_TEXT, _T("Recent file %d (\"%s\")"));
            pCmd->m_sToolbarText.Format((LPCTSTR)sToolbarFormat, n);
            pCmd->m_sTipTool.Format((LPCTSTR)sTipFormat, n, (LPCTSTR)sTipName);
            pCmd->m_sTipStatus = pCmd->m_sTipTool;
            // ItemInsert reads the text back from the command, so the command has to be filled in
            // before this call.
            if (!ItemInsert(nId, nMruPos + n - 1))
                return false;
            nInserted++;
        }
        // A separator closes the list of files and is left out when no file was inserted.
        if (nInserted > 0 && !ItemInsert(0, nMruPos + nInserted))
            return false;
    }
    SyncItems();
    return true;
}

// Lets a window supply its own menu object. The message goes to hWnd and then up through its
// parents until one sets m_pResult; otherwise the default class is created. The caller owns the
// result, which is NULL if no menu object could be created.
CExtPopupMenuWnd* CExtPopupMenuWnd::InstantiatePopupMenu(HWND hWnd, CRuntimeClass* pDefaultClass,
                                                         CExtPopupMenuWnd* pOwner, LPVOID pCookie)
{
    for (HWND h = hWnd; h != NULL && ::IsWindow(h);) {
        // The request lives on this stack frame, which works because SendMessage returns only
        // after the message has been handled. A handler must not keep its address.
        InstantiateRequest req = {pDefaultClass, pOwner, pCookie, NULL};
        ::SendMessage(h, g_nMsgInstantiatePopupMenu, (WPARAM)&req, 0);
        if (req.m_pResult != NULL)
            return req.m_pResult;
        DWORD dwStyle = (DWORD)::GetWindowLong(h, GWL_STYLE);
        if ((dwStyle & WS_CHILD) != 0) {
            h = ::GetParent(h);
            continue;
        }
        // Above the child windows the search goes on through the parent frames only. A top-level
        // window that is not a frame known to MFC in this thread ends it.
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        CFrameWnd* pFrame = pWnd != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, pWnd) : NULL;
        if (pFrame == NULL)
            break;
        CWnd* pParentFrame = pFrame->GetParentFrame();
        h = pParentFrame != NULL ? pParentFrame->GetSafeHwnd() : NULL;
    }
    if (pDefaultClass == NULL)
        pDefaultClass = RUNTIME_CLASS(CExtPopupMenuWnd);
    CObject* pObj = pDefaultClass->CreateObject();
    CExtPopupMenuWnd* pMenu = pObj != NULL ? DYNAMIC_DOWNCAST(CExtPopupMenuWnd, pObj) : NULL;
    // The class created something that is not a popup menu, so the object is deleted and NULL is
    // returned.
    if (pMenu == NULL && pObj != NULL)
        delete pObj;
    return pMenu;
}

// Makes the object a top menu and sets its receiver; it creates no window and does not remove
// items. A menu that already belongs to a parent is refused, though its current index has been
// reset by then.
bool CExtPopupMenuWnd::CreatePopupMenu(HWND hWndCmdReceiver)
{
    m_nCurIndex = -1;
    if (m_pWndParentMenu != NULL)
        return false;
    m_nMenuFlags |= MF_TOP;
    m_hWndCmdReceiver = hWndCmdReceiver;
    return true;
}

// Changes the receiver stored in the items, which command lookup and UpdateCmdUI use. The
// m_hWndCmdReceiver of the menus stays the same, so items inserted later without a receiver still
// get the old one.
void CExtPopupMenuWnd::SetCmdReceiverForItems(HWND hWndCmdReceiver, bool bOnlyThisLevel)
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if (mi.IsPopup()) {
            if (!bOnlyThisLevel && mi.m_pPopup != NULL)
                mi.m_pPopup->SetCmdReceiverForItems(hWndCmdReceiver, false);
            continue;
        }
        if (!mi.IsSeparator())
            mi.m_hWndCmdReceiver = hWndCmdReceiver;
    }
}

// Builds a platform menu from texts and ids; check marks and disabled states are not carried over.
// The caller owns the handle, and destroying it also destroys the sub-menus. Without bRecursive a
// sub-menu item gets an empty popup.
HMENU CExtPopupMenuWnd::ExportToHMENU(bool bRecursive)
{
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == NULL)
        return NULL;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if (mi.IsSeparator())
            ::AppendMenu(hMenu, MF_SEPARATOR, 0, NULL);
        else if (mi.IsPopup()) {
            // The sub-menu handle stays alive: the returned menu refers to it (no destroying after appending).
            HMENU hSub = (bRecursive && mi.m_pPopup != NULL) ? mi.m_pPopup->ExportToHMENU(true) : ::CreatePopupMenu();
            ::AppendMenu(hMenu, MF_POPUP | MF_STRING, (UINT_PTR)hSub, mi.m_sText);
        } else {
            CString s = mi.m_sText;
            if (!mi.m_sAccelText.IsEmpty())
                s += _T("\t") + mi.m_sAccelText;
            ::AppendMenu(hMenu, MF_STRING, mi.m_nCmdID, s);
        }
    }
    return hMenu;
}

/////////////////////////////////////////////////////////////////////////////
// Item access

int CExtPopupMenuWnd::ItemGetCount() const
{
    return (int)m_arrItems.GetSize();
}

// Throws on a bad index because there is no record to refer to; many of the other accessors return
// a default value instead. The reference lasts until the array changes.
CExtPopupMenuWnd::MENUITEMDATA& CExtPopupMenuWnd::ItemGetInfo(int nPos)
{
    if (nPos < 0 || nPos >= ItemGetCount())
        AfxThrowInvalidArgException();
    return m_arrItems[nPos];
}

const CExtPopupMenuWnd::MENUITEMDATA& CExtPopupMenuWnd::ItemGetInfo(int nPos) const
{
    if (nPos < 0 || nPos >= ItemGetCount())
        AfxThrowInvalidArgException();
    return m_arrItems[nPos];
}

#define EXT_BAD_INDEX(n) ((n) < 0 || (n) >= ItemGetCount())

UINT CExtPopupMenuWnd::ItemGetCmdID(int nPos) const
{
    return EXT_BAD_INDEX(nPos) ? 0 : m_arrItems[nPos].m_nCmdID;
}

// May return the thread's shared empty icon, so a caller should not keep the reference or expect a
// change to it to reach the item. ItemSetPopupIcon is the way to set one.
CExtCmdIcon& CExtPopupMenuWnd::ItemGetIcon(int nPos)
{
    if (EXT_BAD_INDEX(nPos))
        return ExtEmptyCmdIcon();
    CExtCmdIcon* p = m_arrItems[nPos].GetIcon();
    return p != NULL ? *p : ExtEmptyCmdIcon();
}

CString CExtPopupMenuWnd::ItemGetText(int nPos) const
{
    return EXT_BAD_INDEX(nPos) ? CString() : m_arrItems[nPos].m_sText;
}

CString CExtPopupMenuWnd::ItemGetAccelText(int nPos) const
{
    return EXT_BAD_INDEX(nPos) ? CString() : m_arrItems[nPos].m_sAccelText;
}

// The search begins after nStartAfter: 3 starts at index 4, and a negative value starts at 0. It
// covers this level and does not enter sub-menus.
int CExtPopupMenuWnd::ItemFindByCmdID(UINT nCmdID, int nStartAfter) const
{
    for (int i = nStartAfter < 0 ? 0 : nStartAfter + 1; i < ItemGetCount(); i++)
        if (m_arrItems[i].m_nCmdID == nCmdID)
            return i;
    return -1;
}

// An ordinary command item is refused because its icon belongs to the command manager. An empty
// icon removes the item's own, after which a specific item can fall back to its command's icon.
bool CExtPopupMenuWnd::ItemSetPopupIcon(int nPos, const CExtCmdIcon& icon)
{
    if (EXT_BAD_INDEX(nPos))
        return false;
    MENUITEMDATA& mi = m_arrItems[nPos];
    if (!mi.IsPopup() && !mi.IsSpecific())
        return false;
    if (icon.IsEmpty())
        mi.m_icon.Empty();
    else
        mi.m_icon = icon;
    mi.MeasureItem(GetBridgePaintManager());
    SyncItems();
    return true;
}

// A tab in the text also replaces the accelerator text, as SetTextSplit describes. Measuring comes
// before SyncItems because that adds up the stored widths and heights.
bool CExtPopupMenuWnd::ItemSetText(int nPos, LPCTSTR lpszText)
{
    if (EXT_BAD_INDEX(nPos) || m_arrItems[nPos].IsSeparator())
        return false;
    m_arrItems[nPos].SetTextSplit(lpszText);
    m_arrItems[nPos].MeasureItem(GetBridgePaintManager());
    SyncItems();
    return true;
}

bool CExtPopupMenuWnd::ItemSetAccelText(int nPos, LPCTSTR lpszText)
{
    if (EXT_BAD_INDEX(nPos))
        return false;
    m_arrItems[nPos].SetAccelText(lpszText);
    m_arrItems[nPos].MeasureItem(GetBridgePaintManager());
    SyncItems();
    return true;
}

int CExtPopupMenuWnd::ItemFindPopup(const CExtPopupMenuWnd* pPopup) const
{
    if (pPopup == NULL)
        return -1;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        if (m_arrItems[i].IsPopup() && m_arrItems[i].m_pPopup == pPopup)
            return (int)i;
    }
    return -1;
}

// Adds const to reach the overload below and removes it again, so the index test is written once.
// Without the cast the method would call itself.
CExtPopupMenuWnd* CExtPopupMenuWnd::ItemGetPopup(int nPos)
{
    return const_cast<CExtPopupMenuWnd*>(static_cast<const CExtPopupMenuWnd*>(this)->ItemGetPopup(nPos));
}

const CExtPopupMenuWnd* CExtPopupMenuWnd::ItemGetPopup(int nPos) const
{
    return (EXT_BAD_INDEX(nPos) || !m_arrItems[nPos].IsPopup()) ? NULL : m_arrItems[nPos].m_pPopup;
}

// Goes through ItemGetInfo and so throws on a bad index, unlike ItemIsEnabled and ItemIsDefault,
// which return false.
bool CExtPopupMenuWnd::ItemIsDisplayed(int nPos) const
{
    return ItemGetInfo(nPos).IsDisplayed();
}

void CExtPopupMenuWnd::ItemSetAlwaysDisplayed(int nPos, bool bOn)
{
    if (EXT_BAD_INDEX(nPos))
        return;
    BYTE& f = m_arrItems[nPos].m_nDisplayFlags;
    f = (BYTE)(bOn ? (f | MENUITEMDATA::DF_ALWAYS) : (f & ~MENUITEMDATA::DF_ALWAYS));
    SyncItems();
}

// Deletes the item together with the sub-menu it owns, so pointers to that sub-menu become
// invalid. A position of -1 clears the whole menu.
bool CExtPopupMenuWnd::ItemRemove(int nPos)
{
    if (nPos == -1) {
        BuildItems(NULL, IsTopMenu());
        SyncItems();
        return true;
    }
    if (EXT_BAD_INDEX(nPos))
        return false;
    CExtPopupMenuWnd* pSub = m_arrItems[nPos].m_pPopup;
    // Detached before closing for the same reason as in EmptyAll: the record must not lead to a
    // menu that is being deleted.
    m_arrItems[nPos].m_pPopup = NULL;
    if (pSub != NULL) {
        pSub->CloseMenuLevel(false);
        pSub->EmptyAll();
        if (pSub->GetSafeHwnd() != NULL)
            pSub->CWnd::DestroyWindow();
        pSub->m_pWndParentMenu = NULL;
        delete pSub;
    }
    m_arrItems.RemoveAt(nPos);
    // The items after nPos have moved down by one, so the old current index could now select a
    // different item.
    m_nCurIndex = -1;
    SyncItems();
    return true;
}

int CExtPopupMenuWnd::ItemRemoveAllSeparators()
{
    int n = 0;
    // Runs backwards so that removing an item does not shift those still to be examined.
    for (INT_PTR i = m_arrItems.GetSize() - 1; i >= 0; i--)
        if (m_arrItems[i].IsSeparator()) {
            m_arrItems.RemoveAt(i);
            n++;
        }
    if (n > 0)
        SyncItems();
    return n;
}

namespace {
void SetBit(BYTE& f, BYTE bit, bool bOn)
{
    f = (BYTE)(bOn ? (f | bit) : (f & ~bit));
}
} // namespace

bool CExtPopupMenuWnd::ItemGetColumnBreak(int nPos) const
{
    return !EXT_BAD_INDEX(nPos) && (m_arrItems[nPos].m_nDisplayFlags & MENUITEMDATA::DF_COLUMN_BREAK) != 0;
}

// Sets the flag without laying out the menu again, so a palette needs a SyncItems afterwards for
// its size to follow.
void CExtPopupMenuWnd::ItemSetColumnBreak(int nPos, bool bOn)
{
    if (!EXT_BAD_INDEX(nPos))
        SetBit(m_arrItems[nPos].m_nDisplayFlags, MENUITEMDATA::DF_COLUMN_BREAK, bOn);
}

bool CExtPopupMenuWnd::ItemGetNoLeftArea(int nPos) const
{
    return !EXT_BAD_INDEX(nPos) && m_arrItems[nPos].IsNoLeftArea();
}

void CExtPopupMenuWnd::ItemSetNoLeftArea(int nPos, bool bOn)
{
    if (EXT_BAD_INDEX(nPos) || ItemGetNoLeftArea(nPos) == bOn)
        return;
    // The item is measured again because its width depends on the left area, but the menu's
    // content size stays as it was until the next SyncItems.
    SetBit(m_arrItems[nPos].m_nDisplayFlags, MENUITEMDATA::DF_NO_LEFT_AREA, bOn);
    m_arrItems[nPos].MeasureItem(GetBridgePaintManager());
}

bool CExtPopupMenuWnd::ItemIsEnabled(int nPos) const
{
    return !EXT_BAD_INDEX(nPos) && m_arrItems[nPos].IsEnabled();
}

void CExtPopupMenuWnd::ItemEnable(int nPos, bool bOn)
{
    if (!EXT_BAD_INDEX(nPos))
        m_arrItems[nPos].Enable(bOn);
}

bool CExtPopupMenuWnd::ItemIsDefault(int nPos) const
{
    return !EXT_BAD_INDEX(nPos) && m_arrItems[nPos].IsDefault();
}

void CExtPopupMenuWnd::ItemSetDefault(int nPos, bool bOn)
{
    if (EXT_BAD_INDEX(nPos) || ItemIsDefault(nPos) == bOn)
        return;
    SetBit(m_arrItems[nPos].m_nDisplayFlags, MENUITEMDATA::DF_DEFAULT, bOn);
    m_arrItems[nPos].MeasureItem(GetBridgePaintManager());
    SyncItems();
}

bool CExtPopupMenuWnd::ItemIsEnterDefault(int nPos) const
{
    return !EXT_BAD_INDEX(nPos) && (m_arrItems[nPos].m_nKindFlags & MENUITEMDATA::KF_ENTER_DEFAULT) != 0;
}

void CExtPopupMenuWnd::ItemSetEnterDefault(int nPos, bool bOn)
{
    if (EXT_BAD_INDEX(nPos))
        return;
    // Turning this on also marks the item as default; turning it off leaves the default mark in
    // place.
    SetBit(m_arrItems[nPos].m_nKindFlags, MENUITEMDATA::KF_ENTER_DEFAULT, bOn);
    if (bOn)
        ItemSetDefault(nPos, true);
}

bool CExtPopupMenuWnd::ItemGetAppearanceBit(int nPos) const
{
    return !EXT_BAD_INDEX(nPos) && (m_arrItems[nPos].m_nStateFlags & MENUITEMDATA::SF_APPEARANCE_4) != 0;
}

void CExtPopupMenuWnd::ItemSetAppearanceBit(int nPos, bool bOn)
{
    if (!EXT_BAD_INDEX(nPos))
        SetBit(m_arrItems[nPos].m_nStateFlags, MENUITEMDATA::SF_APPEARANCE_4, bOn);
}

/////////////////////////////////////////////////////////////////////////////
// Insertion

void CExtPopupMenuWnd::ItemInsertRecord(int nPos, MENUITEMDATA& mi)
{
    // Stores at the end for a position out of range. The public insert methods go through
    // ItemInsertPos first, which refuses a position beyond the end, so for them this is a second
    // line of defence.
    if (nPos < 0 || nPos > ItemGetCount())
        nPos = ItemGetCount();
    mi.m_pOwner = this;
    m_arrItems.InsertAt(nPos, mi);
}

namespace {
void SyncTopOf(CExtPopupMenuWnd* pMenu)
{
    // A sub-menu is refreshed through its parent, whose SyncItems works on its sub-menus too and
    // may have to show or hide the item that opens this one. A sub-menu still without a parent is
    // skipped; BuildItems syncs it at the end.
    CExtPopupMenuWnd* pTop = pMenu->IsTopMenu() ? pMenu : pMenu->GetParentMenu();
    if (pTop != NULL)
        pTop->SyncItems();
}
} // namespace

// The insert position (-1: at the end); false when it lies beyond the end.
bool CExtPopupMenuWnd::ItemInsertPos(int& nPos) const
{
    if (nPos > ItemGetCount())
        return false;
    if (nPos < 0)
        nPos = ItemGetCount();
    return true;
}

// Makes the item open a new sub menu of this menu.
bool CExtPopupMenuWnd::ItemAttachNewPopup(MENUITEMDATA& mi, LPCTSTR lpszText)
{
    mi.m_nCmdID = (UINT)-1;
    mi.m_pPopup = InstantiatePopupMenu(mi.m_hWndCmdReceiver, RUNTIME_CLASS(CExtPopupMenuWnd), this);
    // On failure the caller drops its local record, so the menu is left unchanged.
    if (mi.m_pPopup == NULL)
        return false;
    mi.m_pPopup->m_hWndCmdReceiver = mi.m_hWndCmdReceiver;
    mi.m_pPopup->m_pWndParentMenu = this;
    mi.SetTextSplit(lpszText);
    return true;
}

// Measures the item and stores it at nPos.
bool CExtPopupMenuWnd::ItemInsertMeasured(int nPos, MENUITEMDATA& mi)
{
    mi.MeasureItem(GetBridgePaintManager());
    ItemInsertRecord(nPos, mi);
    SyncTopOf(this);
    return true;
}

// The id selects the kind of item: 0 gives a separator, -1 a new empty sub-menu, and other values
// a command. The text and icon passed in are used for the sub-menu alone, since a command brings
// its own.
bool CExtPopupMenuWnd::ItemInsert(UINT nCmdID, int nPos, LPCTSTR lpszText, const CExtCmdIcon* pIcon,
                                  HWND hWndCmdReceiver)
{
    if (!ItemInsertPos(nPos))
        return false;
    MENUITEMDATA mi(this);
    mi.m_hWndCmdReceiver = hWndCmdReceiver != NULL ? hWndCmdReceiver : m_hWndCmdReceiver;
    if (nCmdID == (UINT)-1) {
        if (!ItemAttachNewPopup(mi, lpszText))
            return false;
        if (pIcon != NULL && !pIcon->IsEmpty())
            mi.m_icon = *pIcon;
    } else if (nCmdID != 0) {
        CExtCmdItem* pCmd = CommandOf(mi.m_hWndCmdReceiver, nCmdID);
        // The command must already be in the receiver's profile. That is why the recent-file and
        // window lists allocate their commands before inserting the items.
        if (pCmd == NULL)
            return false;
        mi.m_nCmdID = nCmdID;
        mi.m_sText = pCmd->m_sMenuText;
        mi.m_sAccelText = pCmd->m_sAccelText;
        mi.UpdateAccessChar();
    }
    mi.m_nIndex = nPos;
    return ItemInsertMeasured(nPos, mi);
}

// Inserts an item that carries its own text, icon and state and is not looked up in the command
// manager for them. The id may therefore be unknown to the profile, and UpdateCmdUI leaves the
// item alone.
bool CExtPopupMenuWnd::ItemInsertSpecific(UINT nCmdID, int nPos, LPCTSTR lpszText, LPCTSTR lpszAccelText,
                                          const CExtCmdIcon* pIcon, int nCheck, HWND hWndCmdReceiver)
{
    if (!ItemInsertPos(nPos))
        return false;
    MENUITEMDATA mi(this);
    mi.m_hWndCmdReceiver = hWndCmdReceiver != NULL ? hWndCmdReceiver : m_hWndCmdReceiver;
    mi.m_nKindFlags |= MENUITEMDATA::KF_SPECIFIC;
    mi.m_nDisplayFlags |= MENUITEMDATA::DF_DISPLAYED;
    mi.m_nIndex = nPos;
    if (nCmdID == (UINT)-1) {
        if (!ItemAttachNewPopup(mi, lpszText))
            return false;
    } else if (nCmdID != 0) {
        mi.m_nCmdID = nCmdID;
        mi.m_sText = lpszText != NULL ? lpszText : _T("");
        mi.m_sAccelText = lpszAccelText != NULL ? lpszAccelText : _T("");
        mi.UpdateAccessChar();
        // The values are 1 for checked, 2 for indeterminate and 3 for a radio mark; others leave
        // the item unmarked. Indeterminate sets both bits, matching SetCheck.
        if (nCheck == 1)
            mi.m_nStateFlags |= MENUITEMDATA::SF_CHECKED;
        else if (nCheck == 2)
            mi.m_nStateFlags |= MENUITEMDATA::SF_CHECKED | MENUITEMDATA::SF_INDETERMINATE;
        else if (nCheck == 3)
            mi.m_nStateFlags |= MENUITEMDATA::SF_RADIO;
    }
    if (nCmdID != 0 && pIcon != NULL && !pIcon->IsEmpty())
        mi.m_icon = *pIcon;
    return ItemInsertMeasured(nPos, mi);
}

// Takes over pPopup on success: EmptyAll and ItemRemove delete it, so it must come from new and
// must not be inserted twice. If false is returned, the caller still owns it.
bool CExtPopupMenuWnd::ItemInsertPopup(CExtPopupMenuWnd* pPopup, int nPos, LPCTSTR lpszText, const CExtCmdIcon* pIcon)
{
    if (pPopup == NULL || !ItemInsertPos(nPos))
        return false;
    MENUITEMDATA mi(this);
    mi.m_hWndCmdReceiver = m_hWndCmdReceiver;
    mi.m_nCmdID = (UINT)-1;
    mi.m_pPopup = pPopup;
    // The menu may have been prepared as a top menu. Without this it would still count as one, and
    // GetTrackFlags, for example, would not drop the footer for it.
    pPopup->m_nMenuFlags &= ~MF_TOP;
    pPopup->m_hWndCmdReceiver = m_hWndCmdReceiver;
    pPopup->m_pWndParentMenu = this;
    mi.SetTextSplit(lpszText);
    if (pIcon != NULL && !pIcon->IsEmpty())
        mi.m_icon = *pIcon;
    mi.m_nDisplayFlags |= MENUITEMDATA::DF_DISPLAYED;
    mi.m_nIndex = nPos;
    return ItemInsertMeasured(nPos, mi);
}

// With a null handle the icon stays empty, and ItemInsert treats an empty icon like none. As
// there, the icon is used when the item opens a sub-menu.
bool CExtPopupMenuWnd::ItemInsertWithIcon(UINT nCmdID, int nPos, LPCTSTR lpszText, HICON hIcon, HWND hWndCmdReceiver)
{
    CExtCmdIcon icon;
    if (hIcon != NULL)
        icon.AssignFromHICON(hIcon, true);
    return ItemInsert(nCmdID, nPos, lpszText, &icon, hWndCmdReceiver);
}

bool CExtPopupMenuWnd::ItemInsertSpecificWithIcon(UINT nCmdID, int nPos, LPCTSTR lpszText, LPCTSTR lpszAccelText,
                                                  HICON hIcon, int nCheck, HWND hWndCmdReceiver)
{
    CExtCmdIcon icon;
    if (hIcon != NULL)
        icon.AssignFromHICON(hIcon, true);
    return ItemInsertSpecific(nCmdID, nPos, lpszText, lpszAccelText, &icon, nCheck, hWndCmdReceiver);
}

/////////////////////////////////////////////////////////////////////////////
// Searching

int CExtPopupMenuWnd::ItemFindByAccessChar(TCHAR chrAccess, int nStartAfter, bool bWrap, bool bDisplayedOnly) const
{
    TCHAR sz[2] = {chrAccess, 0};
    ::CharUpper(sz);
    DWORD ch = (BYTE)sz[0];
    if (ch == 0)
        return -1;
    int nCount = ItemGetCount();
    auto matches = [&](int i) {
        const MENUITEMDATA& mi = m_arrItems[i];
        // Disabled items are passed over, so several items can share a character and the search
        // moves on to the next one that can be used.
        return mi.m_cAccessChar == ch && (!bDisplayedOnly || mi.IsDisplayed()) && mi.IsEnabled();
    };
    for (int i = nStartAfter < 0 ? 0 : nStartAfter + 1; i < nCount; i++)
        if (matches(i))
            return i;
    // The wrapped part stops before nStartAfter. With six items and a start of 3 the order is 4,
    // 5, 0, 1, 2; item 3 itself is not tested, so -1 can also mean that it is the sole match.
    if (bWrap)
        for (int i = 0; i < nStartAfter && i < nCount; i++)
            if (matches(i))
                return i;
    return -1;
}

// Compares the stored text exactly, including case and the ampersand. The search wraps around:
// with four items and a start of 2 it tests 3, 0 and 1 and skips 2.
int CExtPopupMenuWnd::ItemFindByText(LPCTSTR lpszText, int nStartAfter) const
{
    if (lpszText == NULL || *lpszText == 0)
        return -1;
    int nCount = ItemGetCount();
    for (int k = 1; k <= nCount; k++) {
        int i = (nStartAfter + k) % nCount;
        // The remainder is negative when nStartAfter is below -1: -3 with four items gives -2 at
        // first, which becomes index 2.
        if (i < 0)
            i += nCount;
        if (i == nStartAfter)
            continue;
        if (m_arrItems[i].m_sText == lpszText)
            return i;
    }
    return -1;
}

// Relies on the display flags of the last SyncItems, so that has to run on this menu first. A menu
// without items counts as hidden.
bool CExtPopupMenuWnd::IsAllItemsHidden() const
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        const MENUITEMDATA& mi = m_arrItems[i];
        if (mi.IsDisplayed())
            return false;
        // An item with a click callback keeps the menu visible even if it is not displayed itself.
        if (!mi.IsSeparator() && !mi.IsPopup() && mi.m_pCbClick != NULL)
            return false;
    }
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Which items are displayed

void CExtPopupMenuWnd::SyncItems()
{
    if (IsPaletteMode()) {
        SyncItemsPalette();
        return;
    }
    CExtPaintManager* pPM = GetBridgePaintManager();
    // All items that have a left area share one width, the largest needed, so that their texts
    // begin at the same place.
    int nLeft = pPM != NULL ? max(pPM->ScaleByDpi(22, 0), pPM->GetMenuLeftAreaMinimum()) : 22;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
        nLeft = max(nLeft, m_arrItems[i].m_nLeftAreaWidth);
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if (!mi.IsNoLeftArea() && mi.m_nLeftAreaWidth < nLeft) {
            // The width includes the left area and grows by the same amount: with a shared value
            // of 30, an item of 22 and width 122 becomes 30 and 130. Repeating the call adds
            // nothing because the values are then equal.
            if (!mi.IsSeparator())
                mi.m_nWidth += nLeft - mi.m_nLeftAreaWidth;
            mi.m_nLeftAreaWidth = nLeft;
        }
        ::SetRectEmpty(&mi.m_rcCache0);
        ::SetRectEmpty(&mi.m_rcCache1);
    }
    m_nMenuFlags &= ~MF_HIDDEN_ITEMS;
    m_nContentHeight = 0;
    int nWidest = 0;
    // An expanded menu, or one with TPMX_NO_HIDE_RARELY, shows rarely used commands; the separator
    // rule below still applies.
    bool bShowAll = IsExpanded() || (m_dwTrackFlags & TPMX_NO_HIDE_RARELY) != 0;
    bool bAnyDisplayed = false;
    int nLastDisplayed = -1;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        mi.m_nIndex = (int)i;
        bool bDisplay = true;
        if (bShowAll) {
            if (mi.IsPopup() && mi.m_pPopup != NULL)
                mi.m_pPopup->SyncItems();
        } else if (mi.IsPopup()) {
            if (mi.m_pPopup != NULL)
                mi.m_pPopup->SyncItems();
            // The sub-menu was synced just above, so its flags are current. An item whose sub-menu
            // has nothing to show is hidden with it, except for a specific item.
            if (!mi.IsSpecific())
                bDisplay = mi.m_pPopup == NULL || !mi.m_pPopup->IsAllItemsHidden();
        } else if (!mi.IsSeparator()) {
            CExtCmdItem* pCmd = mi.IsSpecific() ? NULL : CommandOf(mi.m_hWndCmdReceiver, mi.m_nCmdID);
            // An item with a click callback is not hidden as rarely used; neither is one without a
            // command, since there is no usage to judge by.
            if (pCmd != NULL && mi.m_pCbClick == NULL && pCmd->IsRarelyUsed())
                bDisplay = false;
        }
        // A separator is shown if the last displayed item before it is not a separator. For
        // separator, hidden A, separator, B, separator, the first two are hidden and the third is
        // shown at first, then removed after the loop as the last one.
        if (mi.IsSeparator())
            bDisplay = bAnyDisplayed && nLastDisplayed >= 0 && !m_arrItems[nLastDisplayed].IsSeparator();
        SetBit(mi.m_nDisplayFlags, MENUITEMDATA::DF_DISPLAYED, bDisplay);
        if (mi.IsDisplayed()) {
            bAnyDisplayed = true;
            nLastDisplayed = (int)i;
            m_nContentHeight += mi.GetFullHeight();
            nWidest = max(nWidest, mi.GetFullWidth());
        } else
            m_nMenuFlags |= MF_HIDDEN_ITEMS;
    }
    // An always-displayed separator stays displayed: its height stays counted.
    if (nLastDisplayed >= 0 && m_arrItems[nLastDisplayed].IsSeparator()
        && (m_arrItems[nLastDisplayed].m_nDisplayFlags & MENUITEMDATA::DF_ALWAYS) == 0) {
        m_arrItems[nLastDisplayed].m_nDisplayFlags &= ~MENUITEMDATA::DF_DISPLAYED;
        m_nContentHeight -= m_arrItems[nLastDisplayed].GetFullHeight();
    }
    // Once a resizable menu has a window, its width follows that window less the borders, so a
    // size chosen by the user is not replaced by the widest item. The minimum of 80 still applies.
    if (GetSafeHwnd() != NULL && (m_dwTrackFlags & TPMX_RESIZABLE) != 0) {
        CRect rcClient;
        GetClientRect(&rcClient);
        RECT rcB = GetMenuBorders();
        nWidest = rcClient.Width() - rcB.left - rcB.right;
    }
    m_nContentWidth = max(nWidest, 80);
}

// Lays the items out in rows instead of one column. Nothing is hidden and no item has a left area;
// the sizes are measured first and then added up row by row.
void CExtPopupMenuWnd::SyncItemsPalette()
{
    m_nMenuFlags &= ~MF_HIDDEN_ITEMS;
    CExtPaintManager* pPM = GetBridgePaintManager();
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        mi.m_nDisplayFlags |= MENUITEMDATA::DF_NO_LEFT_AREA | MENUITEMDATA::DF_DISPLAYED;
        mi.m_nIndex = (int)i;
        if (mi.m_sText.IsEmpty())
            mi.m_nKindFlags |= MENUITEMDATA::KF_EMPTY_TEXT;
        if (mi.m_nLeftAreaWidth < 0)
            mi.m_nLeftAreaWidth = 0;
        mi.MeasureItem(pPM);
        ::SetRectEmpty(&mi.m_rcCache0);
        ::SetRectEmpty(&mi.m_rcCache1);
        if (mi.IsPopup() && mi.m_pPopup != NULL)
            mi.m_pPopup->SyncItems();
    }
    int nSepHeight = pPM != NULL ? pPM->GetMenuSeparatorHeight() : 6;
    int nWidest = 0, nRow = 0, nRowHeight = 0, nHeight = 0;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if (mi.IsSeparator()) {
            // The row before a separator was already added by ItemIsRowEnd, so nRowHeight is
            // normally 0 here. With a separator height of 6 the total grows by 9.
            nHeight += nRowHeight + nSepHeight + 3;
            nWidest = max(nWidest, nRow);
            nRow = nRowHeight = 0;
            continue;
        }
        // A row is as wide as its items with 2 added for each, and as high as its tallest. Three
        // items of 20 by 16 with a break after the second form rows of 44 and 22, so the content
        // height is 16 + 16 + 3 = 35.
        nRow += mi.GetFullWidth() + 2 + (mi.IsEditItem() ? (i == 0 ? 3 : 6) : 0);
        nRowHeight = max(nRowHeight, mi.GetFullHeight());
        if (ItemIsRowEnd((int)i)) {
            nHeight += nRowHeight;
            nWidest = max(nWidest, nRow);
            nRow = nRowHeight = 0;
        }
    }
    // Adds the last row, which has no break after it; if it was already closed, both values are 0.
    nHeight += nRowHeight;
    nWidest = max(nWidest, nRow);
    RECT rcB = GetMenuBorders();
    m_nContentWidth = nWidest + rcB.left + rcB.right + 3;
    if (m_nContentWidth < 20)
        m_nContentWidth = 20;
    m_nContentHeight = nHeight + 3;
    if (m_nContentHeight < 10)
        m_nContentHeight = 10;
}

// A row ends before a separator or at an item flagged with a column break. The last item needs
// neither, as SyncItemsPalette adds the open row after its loop.
bool CExtPopupMenuWnd::ItemIsRowEnd(int nPos) const
{
    if (EXT_BAD_INDEX(nPos))
        return false;
    if (nPos + 1 < ItemGetCount() && m_arrItems[nPos + 1].IsSeparator())
        return true;
    return (m_arrItems[nPos].m_nDisplayFlags & MENUITEMDATA::DF_COLUMN_BREAK) != 0;
}

// Clears the breaks between nFirst and nLast and, with bAuto, sets new ones to form rows of
// similar width. An nLast out of range means the last item. It does not call SyncItems, so the
// size has to be refreshed by the caller.
void CExtPopupMenuWnd::AdjustPaletteColumnBreaks(bool bAuto, int nFirst, int nLast)
{
    int nCount = ItemGetCount();
    if (!IsPaletteMode() || nCount == 0 || nFirst < 0 || nFirst >= nCount)
        return;
    if (nLast < 0 || nLast >= nCount)
        nLast = nCount - 1;
    if (nFirst >= nLast)
        return;
    for (int i = nFirst; i <= nLast; i++)
        m_arrItems[i].m_nDisplayFlags &= ~MENUITEMDATA::DF_COLUMN_BREAK;
    if (!bAuto)
        return;
    int nTotal = 0;
    for (int i = nFirst; i <= nLast; i++)
        if (!m_arrItems[i].IsSeparator())
            nTotal += m_arrItems[i].m_nWidth + 6;
    if (nTotal < 150)
        return;
    // The target is a quarter of the total width but at least 150. A total of 800 gives 200, while
    // 400 gives 150 rather than 100.
    int nLimit = max(::MulDiv(nTotal, 25, 100), 150);
    int w = 0;
    for (int i = nFirst; i <= nLast; i++) {
        if (m_arrItems[i].IsSeparator()) {
            w = 0;
            continue;
        }
        int x = m_arrItems[i].m_nWidth + 6;
        // The width is tested before the item is added, so a row may pass the limit by its last
        // item. Ten items counting 80 each, with a limit of 200, reach 240 after three, giving
        // rows of 3, 3, 3 and 1.
        if (w < nLimit)
            w += x;
        else {
            // The break belongs to the previous item, the last of its row. That item is not a
            // separator, because w is 0 after one and the branch above is taken.
            if (i > nFirst)
                m_arrItems[i - 1].m_nDisplayFlags |= MENUITEMDATA::DF_COLUMN_BREAK;
            w = x;
        }
    }
}

/////////////////////////////////////////////////////////////////////////////
// Command-UI update

void CExtPopupMenuWnd::UpdateCmdUI()
{
    if ((m_dwTrackFlags & TPMX_HELP_MODE) != 0)
        return;
    // The flag is tested on the top menu alone, which is enough when the update starts there:
    // returning here also keeps the recursion from reaching the sub-menus.
    if (IsTopMenu() && (m_dwTrackFlags & TPMX_NO_CMD_UI) != 0)
        return;
    CExtPaintManager* pPM = GetBridgePaintManager();
    bool bSync = false;
    CExtPopupMenuCmdUI cmdUI(m_hWndCmdReceiver, this);
    cmdUI.m_nIndexMax = (UINT)m_arrItems.GetSize();
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if (mi.IsSeparator() || mi.IsSpecific())
            continue;
        if (mi.IsPopup()) {
            if (mi.m_pPopup != NULL)
                mi.m_pPopup->UpdateCmdUI();
            continue;
        }
        // Such items are not routed to command handlers; the menu is synced once after the loop
        // instead.
        if (mi.m_pCbClick != NULL) {
            bSync = true;
            continue;
        }
        if (CExtCmdManager::IsSystemCommandId(mi.m_nCmdID))
            continue;
        CExtCmdItem* pCmd = CommandOf(mi.m_hWndCmdReceiver, mi.m_nCmdID);
        if (pCmd != NULL) {
            mi.m_sAccelText = pCmd->m_sAccelText;
            mi.UpdateAccessChar();
            int nLeft = mi.m_nLeftAreaWidth;
            mi.MeasureItem(pPM);
            // Measuring may shrink the left area below the shared width; it is restored as in
            // SetText, because SyncItems does not necessarily run after this loop.
            if (mi.m_nLeftAreaWidth < nLeft) {
                mi.m_nWidth += nLeft - mi.m_nLeftAreaWidth;
                mi.m_nLeftAreaWidth = nLeft;
            }
        }
        HWND hWnd = mi.m_hWndCmdReceiver;
        // Routing needs the CWnd object that MFC holds for the window in this thread. If there is
        // none, the item keeps its present state.
        CWnd* pTarget = hWnd != NULL ? CWnd::FromHandlePermanent(hWnd) : NULL;
        if (pTarget == NULL)
            continue;
        // Points into the array, so a handler called by DoUpdate must not add or remove items of
        // this menu.
        cmdUI.m_pItem = &mi;
        cmdUI.m_nID = mi.m_nCmdID;
        cmdUI.m_nIndex = (UINT)i;
        // The same object serves the whole loop, so the answers from the previous item are cleared
        // before the next one is routed.
        cmdUI.m_bEnableChanged = FALSE;
        cmdUI.m_bContinueRouting = FALSE;
        // DoUpdate calls back into Enable, SetCheck, SetRadio and SetText for this item. TRUE
        // disables a command whose state was not set and that has no handler.
        cmdUI.DoUpdate(pTarget, TRUE);
    }
    if (bSync)
        SyncItems();
}

/////////////////////////////////////////////////////////////////////////////
// MDI window list

bool CExtPopupMenuWnd::UpdateMdiWindowsMenu(CWnd* pFrame)
{
    // Appends the list to the items already there and does not remove an earlier one, so call it
    // once for a freshly built menu. Without an MDI client up the parent chain it returns false
    // and changes nothing.
    HWND hWnd = pFrame != NULL ? pFrame->GetSafeHwnd() : m_hWndCmdReceiver;
    // The MDI frame is the first window up the chain that holds an MDI client
    // (the framework has no MDI frame class to climb to).
    HWND hClient = NULL;
    for (HWND h = hWnd; h != NULL && hClient == NULL; h = ::GetParent(h))
        hClient = ::FindWindowEx(h, NULL, _T("MDIClient"), NULL);
    if (hClient == NULL)
        return false;
    LPCTSTR lpszProfile = ProfileOf(m_hWndCmdReceiver);
    if (ItemGetCount() > 0 && !m_arrItems[ItemGetCount() - 1].IsSeparator())
        if (!ItemInsert(0, -1))
            return false;
    HWND hActive = (HWND)::SendMessage(hClient, WM_MDIGETACTIVE, 0, 0);
    // A maximized window that is not visible is not in the list, so no entry is marked as active
    // then.
    if (hActive != NULL && ::IsZoomed(hActive) && !::IsWindowVisible(hActive))
        hActive = NULL;
    int n = 0;
    // The child windows have consecutive ids from 0xFF00, and the first missing id ends the loop.
    // The id also serves as the command id, so choosing an entry identifies its window.
    for (UINT nId = 0xFF00;; nId++) {
        HWND hChild = ::GetDlgItem(hClient, (int)nId);
        if (hChild == NULL)
            break;
        // Hidden windows use up an id but no number: if 0xFF01 is hidden, the window 0xFF02 is
        // shown as number 2.
        if (!::IsWindowVisible(hChild))
            continue;
        n++;
        // Nine windows are listed with the access digits 1 to 9. The tenth visible one is replaced
        // by a separator and a single entry for the complete list, and the loop ends.
        if (n == 10) {
            if (!ItemInsert(0, -1))
                return false;
            CExtCmdItem* pCmd = CommandOrNew(lpszProfile, 0xFF09);
            if (pCmd == NULL)
                return false;
            pCmd->m_sMenuText = LoadToolkitString(IDS_EXT_MENU_MORE_WINDOWS, _T("More Windows"));
            pCmd->m_sToolbarText = pCmd->m_sMenuText;
            pCmd->m_sTipTool = LoadToolkitString(IDS_EXT_MENU_MORE_WINDOWS_TIP, _T("Manage opened document windows"));
            pCmd->m_sTipStatus = pCmd->m_sTipTool;
            if (!ItemInsert(0xFF09, -1))
                return false;
            break;
        }
        TCHAR szTitle[256] = {0};
        ::GetWindowText(hChild, szTitle, 255);
        CExtCmdItem* pCmd = CommandOrNew(lpszProfile, nId);
        if (pCmd == NULL)
            return false;
        pCmd->m_sMenuText.Format(_T("&%d %s"), n, szTitle);
        pCmd->m_sToolbarText = pCmd->m_sMenuText;
        CString sDocFormat = LoadToolkitString(IDS_EXT_MENU_MDI_DOCUMENT, _T("Document \"%s\""));
        pCmd->m_sTipTool.Format((LPCTSTR)sDocFormat, szTitle);
        pCmd->m_sTipStatus = pCmd->m_sTipTool;
        bool bActive = hChild == hActive;
        // Set for inactive windows too, because the command stays in the profile and could still
        // carry the mark from an earlier list.
        pCmd->SetActiveWindowMark(bActive);
        if (!ItemInsert(nId, -1))
            return false;
        // The new item was added at the end, so it is the last record. The mark is set here
        // directly because inserting a command item does not set one.
        MENUITEMDATA& mi = m_arrItems[ItemGetCount() - 1];
        SetBit(mi.m_nStateFlags, g_bMdiListCheckMark ? MENUITEMDATA::SF_CHECKED : MENUITEMDATA::SF_RADIO, bActive);
    }
    SyncItems();
    return true;
}
