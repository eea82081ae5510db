// The theme switcher tool bar and its buttons.
#include "toolkit/toolbars/ExtThemeSwitcherToolBar.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtThemeSwitcherToolButton, CExtBarButton)
IMPLEMENT_DYNCREATE(CExtThemeSwitcherToolControlBar, CExtToolControlBar)

namespace {

// The position here is the index into m_mapIconSets. Each id names two resources, a button list
// and a bitmap, and ThemeSwitcherInit needs both.
const UINT g_nIconSetIds[3] = {29740, 29741, 29742};

// Theme of each item id (the themes' display-name ids), by class name so that
// a theme whose class a program does not link is simply not offered.
struct ThemeItem
{
    UINT nItemId;
    const char* lpszClass;
    // Such a theme is skipped while loading unless bit 0 of m_nSwitcherFlags is set, so the flag
    // has to be set before the first ThemeSwitcherInit.
    bool bRelease3;
};
const ThemeItem g_items[] = {
    {29750, "CExtPaintManager", false},
    {29751, "CExtPaintManagerXP", false},
    {29752, "CExtPaintManagerOffice2003", false},
    {29753, "CExtPaintManagerOffice2003NoThemes", false},
    {29754, "CExtPaintManagerStudio2005", false},
    {29755, "CExtPaintManagerStudio2008", false},
    {29756, "CExtPaintManagerNativeXP", false},
    {29757, "CExtPaintManagerOffice2007_R1", false},
    {29758, "CExtPaintManagerOffice2007_R2_LunaBlue", false},
    {29759, "CExtPaintManagerOffice2007_R2_Obsidian", false},
    {29760, "CExtPaintManagerOffice2007_R2_Silver", false},
    {29761, "CExtPaintManagerOffice2007_R3_LunaBlue", true},
    {29762, "CExtPaintManagerOffice2007_R3_Obsidian", true},
    {29763, "CExtPaintManagerOffice2007_R3_Silver", true},
    {29764, "CExtPaintManagerOffice2010_R1", false},
    {29765, "CExtPaintManagerOffice2010_R2_Blue", false},
    {29766, "CExtPaintManagerOffice2010_R2_Silver", false},
    {29767, "CExtPaintManagerOffice2010_R2_Black", false},
};

// NULL means that the id is not in the table. Such an item still gets a command and a button, but
// no theme class.
const ThemeItem* FindItem(UINT nItemId)
{
    for (const ThemeItem& item : g_items)
        if (item.nItemId == nItemId)
            return &item;
    return NULL;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtThemeSwitcherToolButton

CExtThemeSwitcherToolControlBar* CExtThemeSwitcherToolButton::GetSwitcher() const
{
    // NULL when the button sits on another kind of bar; the callers check for it.
    return dynamic_cast<CExtThemeSwitcherToolControlBar*>(GetBar());
}

void CExtThemeSwitcherToolButton::OnUpdateCmdUI(CWnd*, bool, int)
{
    if (CExtThemeSwitcherToolControlBar* pBar = GetSwitcher())
        pBar->UpdateThemeButton(this);
}

// The bar may handle the click itself, and a true result ends it there. Otherwise only a positive
// command id selects a theme, which leaves out separators with id 0.
void CExtThemeSwitcherToolButton::OnDeliverCmd()
{
    CExtThemeSwitcherToolControlBar* pBar = GetSwitcher();
    if (pBar == NULL || pBar->OnButtonDeliverCmd(this))
        return;
    if ((int)GetCmdID(false) > 0)
        pBar->OnThemeSelected(this);
}

bool CExtThemeSwitcherToolButton::PutToPopupMenu(CExtPopupMenuWnd* pPopup)
{
    // A hidden button adds nothing, yet this counts as success.
    if ((GetStyle() & TBBS_HIDDEN) != 0)
        return true;
    if (IsSeparator())
        return CExtBarButton::PutToPopupMenu(pPopup);
    CExtThemeSwitcherToolControlBar* pBar = GetSwitcher();
    if (pBar == NULL || pPopup == NULL)
        return false;
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(pBar->GetProfileName(), GetCmdID(false));
    bool bNoText = (pPopup->GetTrackFlags() & 0x10000) != 0;
    CString strText = (pCmd != NULL && !bNoText) ? pCmd->m_sMenuText : CString();
    // The menu item carries the command of the menu's icon set, not the button's own, so its
    // picture may come from another set. WindowProc translates it back when the item is chosen.
    UINT nMenuCmd = pBar->MapToMenuIconSet(GetCmdID(false));
    CExtCmdIcon iconEmpty;
    if (!pPopup->ItemInsertSpecific(nMenuCmd, -1, bNoText ? NULL : (LPCTSTR)strText, NULL, &iconEmpty,
                                    (GetStyle() & TBBS_CHECKED) != 0 ? 1 : 0, pBar->GetSafeHwnd()))
        return false;
    // Inserted at position -1, the item is the last one, so the count less one finds it again.
    int nPos = pPopup->ItemGetCount() - 1;
    CExtPopupMenuWnd::MENUITEMDATA& mi = pPopup->ItemGetInfo(nPos);
    mi.Enable(!IsDisabled());
    // The current theme's check shows as a radio mark; the others stay unmarked.
    // The radio flag is not set on every theme item: the menus draw a dot for
    // the radio flag alone (what a command's SetRadio sets, e.g. the debug
    // level items), so every theme would show as the current one.
    if (mi.IsChecked())
        mi.m_nStateFlags = (BYTE)((mi.m_nStateFlags & ~CExtPopupMenuWnd::MENUITEMDATA::SF_CHECKED)
                                  | CExtPopupMenuWnd::MENUITEMDATA::SF_RADIO);
    if (pCmd != NULL && !pCmd->m_sTipTool.IsEmpty())
        mi.m_sTipText = pCmd->m_sTipTool;
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// CExtThemeSwitcherToolControlBar

bool CExtThemeSwitcherToolControlBar::CFrameHookSink::OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message,
                                                                   WPARAM& wParam, LPARAM& lParam)
{
    // The frame is asked to prepare a popup level, and the bar gets the request through
    // PreTranslateMessage. The message then goes on as usual, so other handlers can prepare the
    // same popup.
    if (message == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel && m_pBar != NULL) {
        MSG msg = {hWnd, message, wParam, lParam, 0, {0, 0}};
        m_pBar->PreTranslateMessage(&msg);
    }
    return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
}

CExtThemeSwitcherToolControlBar::CExtThemeSwitcherToolControlBar()
    : m_nSwitcherFlags(0), m_nMenuMarkerID(MENU_MARKER_ID), m_mapClasses(10), m_nMenuIconSet(0), m_nButtonIconSet(1),
      m_nInitFlags(0)
{
    m_hookSink.m_pBar = this;
    // The object's address is part of the profile name, so two switcher bars in one program do not
    // share commands.
    m_strProfile.Format(_T("ThemeSwitcherToolControlBar-%p"), (void*)this);
}

CExtThemeSwitcherToolControlBar::~CExtThemeSwitcherToolControlBar()
{}

CExtBarButton* CExtThemeSwitcherToolControlBar::OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle)
{
    return new CExtThemeSwitcherToolButton(this, nCmdID, nStyle);
}

void CExtThemeSwitcherToolControlBar::PreSubclassWindow()
{
    CExtToolControlBar::PreSubclassWindow();
    g_CmdManager->SetupProfile(m_strProfile, m_hWnd);
    // With bit 0 cleared, the next ThemeSwitcherInit loads the resources and allocates the
    // commands again.
    m_nInitFlags &= ~1;
    // The frame is hooked once the window has its parents.
    PostMessage(WM_HOOK_FRAME);
}

void CExtThemeSwitcherToolControlBar::PostNcDestroy()
{
    // Hooks go first, so no frame message reaches a bar that is being emptied. The base class
    // comes last because it may delete the object.
    m_hookSink.RemoveAllWndHooks();
    m_nInitFlags &= ~1;
    m_mapClasses.RemoveAll();
    m_mapItemIds.RemoveAll();
    for (auto& map : m_mapIconSets)
        map.RemoveAll();
    m_listOrder.RemoveAll();
    g_CmdManager->RemoveProfile(m_strProfile, true);
    CExtToolControlBar::PostNcDestroy();
}

// Loads the three icon sets and creates their commands on the first successful call; later calls
// only pick the sets and rebuild the buttons. Bit 0 is set after all sets have loaded, so a call
// that fails halfway is repeated from the cleared state. It needs an existing window and returns
// false without one.
bool CExtThemeSwitcherToolControlBar::ThemeSwitcherInit(int nMenuIconSet, int nButtonIconSet)
{
    if (GetSafeHwnd() == NULL)
        return false;
    if ((m_nInitFlags & 1) == 0) {
        g_CmdManager->RemoveAllCommands(m_strProfile);
        m_mapClasses.RemoveAll();
        m_mapItemIds.RemoveAll();
        m_listOrder.RemoveAll();
        for (int i = 0; i < ICON_SET_COUNT; i++) {
            m_mapIconSets[i].RemoveAll();
            LPCTSTR lpszId = MAKEINTRESOURCE(g_nIconSetIds[i]);
            HINSTANCE hInstBar = g_ResourceManager->FindResourceInstance(MAKEINTRESOURCE(241), lpszId);
            HINSTANCE hInstBmp = g_ResourceManager->FindResourceInstance(RT_BITMAP, lpszId);
            HRSRC hBar = hInstBar != NULL ? ::FindResource(hInstBar, lpszId, MAKEINTRESOURCE(241)) : NULL;
            HRSRC hBmp = hInstBmp != NULL ? ::FindResource(hInstBmp, lpszId, RT_BITMAP) : NULL;
            if (hBar == NULL || hBmp == NULL)
                return false;
            CExtToolBarResourceLoader loader(hInstBar, hBar, hInstBmp, hBmp);
            if (loader.IsEmpty())
                return false;
            int nButton = 0;
            for (int k = 0; k < loader.GetItemCount(); k++) {
                UINT nItemId = loader.GetItemId(k);
                if (nItemId == 0) {
                    // The order is taken from the first set alone; otherwise the list would hold
                    // each separator and theme once per set.
                    if (i == 0)
                        m_listOrder.AddTail((UINT)0);
                    continue;
                }
                CExtCmdIcon icon;
                // nButton counts pictures, and separators have none: for the ids 29750, 0, 29751
                // the pictures are 0 and 1. It must advance before the checks below, or a skipped
                // item would shift the pictures of all that follow.
                loader.ExtractButtonIcon(nButton++, icon);
                if (icon.IsEmpty())
                    continue;
                const ThemeItem* pItem = FindItem(nItemId);
                if (pItem != NULL && pItem->bRelease3 && (m_nSwitcherFlags & 1) == 0)
                    continue;
                // FromName gives NULL when no class of that name is registered. The command then
                // has no entry in m_mapClasses, and OnThemeSelected refuses it.
                CRuntimeClass* pClass = pItem != NULL ? CRuntimeClass::FromName(pItem->lpszClass) : NULL;
                // A theme gets one command per set, because each command has a single icon. The
                // shared item id ties them together: m_mapItemIds leads from command to item,
                // m_mapIconSets from item to the command of a set.
                CExtCmdItem* pCmd = g_CmdManager->AllocateCommand(m_strProfile, 0);
                if (pCmd == NULL)
                    continue;
                UINT nCmdId = pCmd->m_nCmdId;
                // The display name has no line break: it is the description (the
                // status-bar prompt) as well as the menu and tip text.
                CExtCmdItem name(nItemId);
                name.LoadResourceStrings();
                pCmd->m_sTipStatus = name.m_sTipStatus;
                pCmd->m_sMenuText = pCmd->m_sTipTool = name.m_sTipStatus;
                g_CmdManager->SetCommandIcon(m_strProfile, nCmdId, new CExtCmdIcon(icon), true);
                if (pClass != NULL)
                    m_mapClasses.SetAt(nCmdId, pClass);
                m_mapItemIds.SetAt(nCmdId, nItemId);
                m_mapIconSets[i].SetAt(nItemId, nCmdId);
                if (i == 0)
                    m_listOrder.AddTail(nItemId);
            }
        }
        m_nInitFlags |= 1;
    }
    if (m_listOrder.IsEmpty())
        return false;
    // Kept within the three sets: another index would read past the maps.
    m_nMenuIconSet = max(0, min(nMenuIconSet, ICON_SET_COUNT - 1));
    m_nButtonIconSet = max(0, min(nButtonIconSet, ICON_SET_COUNT - 1));
    CArray<UINT, UINT> arrIds;
    for (POSITION pos = m_listOrder.GetHeadPosition(); pos != NULL;) {
        UINT nItemId = m_listOrder.GetNext(pos);
        // An item left out of the button set (no icon, no theme) gives 0.
        UINT nCmdId = 0;
        if (nItemId != 0)
            m_mapIconSets[m_nButtonIconSet].Lookup(nItemId, nCmdId);
        // Separators go in as 0 too, so the array keeps one entry for each item in the list.
        arrIds.Add(nCmdId);
    }
    try {
        RemoveAllButtons();
        return SetButtons(arrIds.GetData(), (int)arrIds.GetSize());
    } catch (CException* e) {
        // MFC exceptions caught by pointer must be released with Delete.
        e->Delete();
        return false;
    }
}

// Takes a command of any set and maps it to the button set first. NULL covers foreign commands,
// themes missing from the button set and themes without a class.
CRuntimeClass* CExtThemeSwitcherToolControlBar::GetThemeClass(UINT nCmdID) const
{
    CRuntimeClass* pClass = NULL;
    UINT nButtonCmd = MapToButtonIconSet(nCmdID);
    return (nButtonCmd != 0 && m_mapClasses.Lookup(nButtonCmd, pClass)) ? pClass : NULL;
}

UINT CExtThemeSwitcherToolControlBar::GetThemeItemID(UINT nCmdID) const
{
    UINT nItemId = 0;
    return m_mapItemIds.Lookup(nCmdID, nItemId) ? nItemId : 0;
}

bool CExtThemeSwitcherToolControlBar::IsThemeCommand(UINT nCmdID) const
{
    return GetThemeItemID(nCmdID) != 0;
}

// Goes from command to item id and on to the menu set's command. With menu set 0 and button set 1,
// the button command for item 29752 gives the command that set 0 holds for 29752. 0 means not a
// theme command, or no such item in that set.
UINT CExtThemeSwitcherToolControlBar::MapToMenuIconSet(UINT nCmdID) const
{
    UINT nItemId = GetThemeItemID(nCmdID), nResult = 0;
    if ((int)nCmdID <= 0 || nItemId == 0)
        return 0;
    return m_mapIconSets[m_nMenuIconSet].Lookup(nItemId, nResult) ? nResult : 0;
}

UINT CExtThemeSwitcherToolControlBar::MapToButtonIconSet(UINT nCmdID) const
{
    UINT nItemId = GetThemeItemID(nCmdID), nResult = 0;
    if ((int)nCmdID <= 0 || nItemId == 0)
        return 0;
    return m_mapIconSets[m_nButtonIconSet].Lookup(nItemId, nResult) ? nResult : 0;
}

// Installs the button's theme. False also covers the case where that theme is already current,
// which saves a needless switch.
bool CExtThemeSwitcherToolControlBar::OnThemeSelected(CExtBarButton* pButton)
{
    if (pButton == NULL)
        return false;
    UINT nCmdId = pButton->GetCmdID(false);
    CRuntimeClass* pClass = GetThemeClass(nCmdId);
    if (pClass == NULL)
        return false;
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    // The comparison works because the item ids are the themes' own name ids.
    if (pPM != NULL && pPM->GetThemeNameStringId() == GetThemeItemID(nCmdId))
        return false;
    return g_PaintManager.InstallPaintManagerClass(pClass);
}

void CExtThemeSwitcherToolControlBar::UpdateThemeButton(CExtBarButton* pButton)
{
    if (pButton == NULL)
        return;
    const UINT nStyle = pButton->GetStyle();
    const bool bEnabled = pButton->IsEnabled();
    UINT nNew = nStyle;
    UINT nCmdId = pButton->GetCmdID(false);
    if (GetThemeClass(nCmdId) != NULL) {
        CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
        // Stays 0 when the current theme has no command in the button set. No theme button has id
        // 0, so none is checked then.
        UINT nCurrent = 0;
        if (pPM != NULL)
            m_mapIconSets[m_nButtonIconSet].Lookup(pPM->GetThemeNameStringId(), nCurrent);
        if (nCurrent == nCmdId)
            nNew |= TBBS_CHECKED;
        else
            nNew &= ~TBBS_CHECKED;
    } else {
        nNew &= ~TBBS_CHECKED;
        if (!bEnabled)
            nNew |= TBBS_DISABLED;
    }
    if (nNew != nStyle)
        pButton->SetStyle(nNew);
    // Redraws on a style change and for a disabled button, but only when the button can be seen.
    if ((nNew != nStyle || !bEnabled) && (nNew & TBBS_HIDDEN) == 0 && pButton->IsVisible())
        pButton->RedrawButton(false);
}

// Brings each button up to date before reading its check, since the theme may have changed since
// the last update. The search stops at the first checked one, so buttons behind it are not
// refreshed.
CExtBarButton* CExtThemeSwitcherToolControlBar::FindCheckedThemeButton() const
{
    for (int i = 0; i < GetButtonsCount(); i++) {
        CExtBarButton* p = GetButton(i);
        if (p == NULL || p->IsSeparator())
            continue;
        const_cast<CExtThemeSwitcherToolControlBar*>(this)->UpdateThemeButton(p);
        if ((p->GetStyle() & TBBS_CHECKED) != 0)
            return p;
    }
    return NULL;
}

// Replaces each marker item in the popup with the theme items. The search starts over after each
// removal because the indexes have shifted, and it ends when no marker is left. The result tells
// whether the popup changed.
bool CExtThemeSwitcherToolControlBar::PrepareThemeMenu(CExtPopupMenuWnd* pPopup)
{
    if (pPopup == NULL || (m_nInitFlags & 1) == 0)
        return false;
    bool bChanged = false;
    for (;;) {
        int nPos = -1;
        for (int i = 0; i < pPopup->ItemGetCount(); i++)
            if (pPopup->ItemGetCmdID(i) == m_nMenuMarkerID) {
                nPos = i;
                break;
            }
        if (nPos < 0)
            break;
        pPopup->ItemRemove(nPos);
        bChanged = true;
        for (int i = 0; i < GetButtonsCount(); i++) {
            CExtBarButton* p = GetButton(i);
            if (p == NULL)
                continue;
            // Updated first, because PutToPopupMenu takes the mark from the button's style.
            UpdateThemeButton(p);
            p->PutToPopupMenu(pPopup);
        }
    }
    return bChanged;
}

BOOL CExtThemeSwitcherToolControlBar::PreTranslateMessage(MSG* pMsg)
{
    if ((m_nInitFlags & 1) != 0 && GetSafeHwnd() != NULL && pMsg != NULL
        && pMsg->message == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel && pMsg->wParam != 0) {
        CExtPopupMenuWnd::PrepareMenuData* pData = (CExtPopupMenuWnd::PrepareMenuData*)pMsg->wParam;
        // The flag in m_nResult tells the sender that the items changed. FALSE is returned even
        // so, which leaves the message to others.
        if (PrepareThemeMenu(pData->m_pPopup))
            pData->m_nResult |= CExtPopupMenuWnd::PrepareMenuData::ITEMS_CHANGED;
        return FALSE;
    }
    return CExtToolControlBar::PreTranslateMessage(pMsg);
}

LRESULT CExtThemeSwitcherToolControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HOOK_FRAME) {
        HookTopLevelFrame();
        return 0;
    }
    if (message == WM_COMMAND) {
        // A command from a menu has the menu set's id, while the buttons hold the button set's.
        // Once mapped, it finds its button and acts like a click on it. 0 means that it is no
        // theme command, and the base class gets it.
        UINT nCmdId = MapToButtonIconSet(LOWORD(wParam));
        if (nCmdId != 0) {
            for (int i = 0; i < GetButtonsCount(); i++) {
                CExtBarButton* p = GetButton(i);
                if (p != NULL && p->GetCmdID(false) == nCmdId) {
                    OnThemeSelected(p);
                    return 0;
                }
            }
        }
    }
    return CExtToolControlBar::WindowProc(message, wParam, lParam);
}

// The first window up the parent chain that is no child and no floating mini
// frame: the frame whose popup menus may hold the placeholder.
void CExtThemeSwitcherToolControlBar::HookTopLevelFrame()
{
    // A floating bar sits in a mini frame, which is no child window either. It is passed over and
    // GetParent leads on to its owner, the real frame.
    for (HWND hWnd = m_hWnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0)
            continue;
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            continue;
        // The check keeps a repeated WM_HOOK_FRAME from hooking the same frame twice.
        if (!m_hookSink.IsHookedWindow(hWnd))
            m_hookSink.SetupHookWndSink(hWnd);
        return;
    }
}
