// CExtCmdItem, CExtCmdProfile, CExtToolBarResourceLoader and CExtCmdManager.
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtRegistry.h"
#include "toolkit/core/ExtResourceManager.h"

#include <commctrl.h>
#include <vector>

// While this hook is NULL, IsSource accepts notifications from whatever window they come from.
CExtCmdManager::PFN_IsNotificationSource CExtCmdManager::g_pfnIsNotificationSource = NULL;
// While this hook is NULL, GetProfileNameForWindow climbs by plain parent windows alone.
CExtCmdManager::PFN_GetBarFrame CExtCmdManager::g_pfnGetBarFrame = NULL;

namespace {

// The profile's usage total is halved as soon as it reaches this value, one below the largest
// UINT, so the next increment cannot wrap it to 0.
const UINT g_nUsageLimit = 0xFFFFFFFEu;

// Ids in this range go out as WM_SYSCOMMAND instead of WM_COMMAND. The range also lies inside
// IsSystemCommandRange, so these commands count as basic as well.
bool IsWindowSystemCommand(UINT nCmdId)
{
    return nCmdId >= 0xF000 && nCmdId <= 0xF1EF;
}

// The string comes in by value, so trimming leaves the caller's text as it was. The default trim
// removes tabs and line breaks as well as blanks, and the parsers below depend on that.
CString TrimmedText(CString s)
{
    s.TrimLeft();
    s.TrimRight();
    return s;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtCmdItem

bool CExtCmdItem::IsSystemCommandRange(UINT n)
{
    // Both ends of each range belong to it. An id in here is basic whatever its flags say, is left
    // out of usage counting, and is enabled by DoUpdateCmdUI without asking a handler.
    return (n >= 0xE110 && n <= 0xE11F) || (n >= 0xE210 && n <= 0xE21F) || (n >= 0xF000 && n <= 0xF1EF)
           || (n >= 0xFF00 && n <= 0xFF09);
}

// An item can live without a profile, as the temporaries passed to SetupCmd do. Its usage total
// and rarely-used limit then read as 0 and it has no icon. An icon index of -1 means no icon;
// other values index the profile's icon array.
CExtCmdItem::CExtCmdItem(UINT nCmdId)
    : m_pProfile(NULL), m_nCmdId(nCmdId), m_nIconIdx(-1), m_dwStateFlags(0), m_dwExStateFlags(0), m_nLParamUserData(0),
      m_nUsageTickCount(0)
{}

// Delegating first gives the plain members defined values; AssignFrom then overwrites them, the id
// included.
CExtCmdItem::CExtCmdItem(const CExtCmdItem& other) : CExtCmdItem(0xFFFFFFFF)
{
    AssignFrom(other);
}

CExtCmdItem& CExtCmdItem::operator=(const CExtCmdItem& other)
{
    AssignFrom(other);
    return *this;
}

CExtCmdItem::~CExtCmdItem()
{}

// Copies the profile pointer and the icon index as they are, without registering the copy
// anywhere. A profile that takes the copy in must set m_pProfile to itself, as SetupCmd and
// CExtCmdProfile::AssignFrom do.
void CExtCmdItem::AssignFrom(const CExtCmdItem& o)
{
    if (&o == this)
        return;
    m_pProfile = o.m_pProfile;
    m_nCmdId = o.m_nCmdId;
    m_dwStateFlags = o.m_dwStateFlags;
    m_dwExStateFlags = o.m_dwExStateFlags;
    m_nIconIdx = o.m_nIconIdx;
    m_sMenuText = o.m_sMenuText;
    m_sToolbarText = o.m_sToolbarText;
    m_sTipTool = o.m_sTipTool;
    m_sTipStatus = o.m_sTipStatus;
    m_sAccelText = o.m_sAccelText;
    m_nLParamUserData = o.m_nLParamUserData;
    m_nUsageTickCount = o.m_nUsageTickCount;
}

// Merges with the source winning: a text or icon index that the source has replaces the one here,
// and an empty one changes nothing, so this method cannot clear a text. Id, profile, state flags,
// user data and usage count stay as they are.
void CExtCmdItem::UpdateFrom(const CExtCmdItem* p)
{
    if (p == NULL || p == this)
        return;
    if (p->m_nIconIdx >= 0)
        m_nIconIdx = p->m_nIconIdx;
    if (!p->m_sMenuText.IsEmpty())
        m_sMenuText = p->m_sMenuText;
    if (!p->m_sToolbarText.IsEmpty())
        m_sToolbarText = p->m_sToolbarText;
    if (!p->m_sTipTool.IsEmpty())
        m_sTipTool = p->m_sTipTool;
    if (!p->m_sTipStatus.IsEmpty())
        m_sTipStatus = p->m_sTipStatus;
    if (!p->m_sAccelText.IsEmpty())
        m_sAccelText = p->m_sAccelText;
}

// Merges with this item winning: icon index, menu text, both tips and accelerator text are taken
// from the source only where they are unset here. SetupCmd uses it for a known command when
// bReplace is false.
void CExtCmdItem::FillMissing(const CExtCmdItem* p)
{
    if (p == NULL || p == this)
        return;
    if (m_nIconIdx < 0)
        m_nIconIdx = p->m_nIconIdx;
    if (m_sMenuText.IsEmpty())
        m_sMenuText = p->m_sMenuText;
    if (m_sTipTool.IsEmpty())
        m_sTipTool = p->m_sTipTool;
    if (m_sTipStatus.IsEmpty())
        m_sTipStatus = p->m_sTipStatus;
    if (m_sAccelText.IsEmpty())
        m_sAccelText = p->m_sAccelText;
}

// Halves the total and the count of each command in the profile together, so their proportions
// stay nearly the same. Odd counts round down, 5 becoming 2, so the counts may add up to less than
// the total afterwards.
void CExtCmdItem::CheckUsageOverflow()
{
    CExtCmdProfile* p = m_pProfile;
    if (p == NULL || p->m_nTotalTickCount < g_nUsageLimit)
        return;
    p->m_nTotalTickCount /= 2;
    POSITION pos = p->m_cmds.GetStartPosition();
    // Only the items behind the pointers change, not the map, so the position stays valid during
    // the walk.
    while (pos != NULL) {
        UINT id;
        CExtCmdItem* pItem;
        p->m_cmds.GetNextAssoc(pos, id, pItem);
        pItem->m_nUsageTickCount /= 2;
    }
}

void CExtCmdItem::ResetTips()
{
    m_sTipTool.Empty();
    m_sTipStatus.Empty();
}

// Splits a menu caption at its first tab: "&Open...\tCtrl+O" gives the menu text "&Open..." and
// the accelerator text "Ctrl+O". A caption without a tab leaves the accelerator text untouched,
// and NULL is treated as an empty caption.
void CExtCmdItem::AnalyzeMenuText(LPCTSTR lpszText)
{
    CString s = lpszText != NULL ? lpszText : _T("");
    s.Remove(_T('\n'));
    s.Remove(_T('\r'));
    // This trim also removes a tab at either end, so "Open\t" has no tab left to split at and
    // becomes menu text alone.
    s = TrimmedText(s);
    int nTab = s.Find(_T('\t'));
    if (nTab >= 0) {
        m_sMenuText = TrimmedText(s.Left(nTab));
        m_sAccelText = TrimmedText(s.Mid(nTab + 1));
    } else {
        m_sMenuText = s;
    }
}

// Splits the command's string resource at its last line break: "Opens a file\nOpen" gives the
// status text "Opens a file" and the tool tip "Open". Both tips are cleared first, so after a
// failed load they are empty rather than stale.
bool CExtCmdItem::LoadResourceStrings()
{
    ResetTips();
    // The signed cast refuses 0 and also ids from 0x80000000 up, which turn negative. The
    // profile's methods apply the same rule to ids.
    if ((int)m_nCmdId <= 0)
        return false;
    CString s;
    if (!g_ResourceManager->LoadResourceString(s, m_nCmdId))
        return false;
    s.Replace(_T('\t'), _T(' '));
    s.Remove(_T('\r'));
    // Trimming before the search drops a trailing line break, so "Save\n" yields a status text
    // only and not an empty tool tip part.
    s = TrimmedText(s);
    if (s.IsEmpty())
        return false;
    // Searching from the end lets the status text have several lines: "a\nb\nc" gives the tip "c"
    // and the status "a\nb".
    int n = s.ReverseFind(_T('\n'));
    if (n >= 0) {
        m_sTipTool = TrimmedText(s.Mid(n + 1));
        m_sTipStatus = TrimmedText(s.Left(n));
    } else {
        m_sTipStatus = s;
    }
    return true;
}

// Sets or clears the bits of the mask together, leaves the others alone and returns the whole flag
// word after the change, not the earlier state.
UINT CExtCmdItem::SetStateBit(UINT nMask, bool bOn)
{
    if (bOn)
        m_dwStateFlags |= nMask;
    else
        m_dwStateFlags &= ~nMask;
    return m_dwStateFlags;
}

// Works on the second flag word, the one RemoveCmdsByFlags compares with its E mask.
UINT CExtCmdItem::SetExStateBit0(bool bOn)
{
    if (bOn)
        m_dwExStateFlags |= 1;
    else
        m_dwExStateFlags &= ~1u;
    return m_dwExStateFlags;
}

bool CExtCmdItem::IsExStateBit0() const
{
    return (m_dwExStateFlags & 1) != 0;
}

// The numbered accessors from here on share m_dwStateFlags with the STATE_ masks. They use bits 7
// to 9, 14 to 21 and 29 to 31, so check a new flag against these positions.
UINT CExtCmdItem::SetStateBit7(bool bOn)
{
    return SetStateBit(1u << 7, bOn);
}
bool CExtCmdItem::IsStateBit7() const
{
    return TestStateBit(1u << 7);
}

UINT CExtCmdItem::SetStateBit8(bool bOn)
{
    return SetStateBit(1u << 8, bOn);
}
bool CExtCmdItem::IsStateBit8() const
{
    return TestStateBit(1u << 8);
}

UINT CExtCmdItem::SetStateBit9(bool bOn)
{
    return SetStateBit(1u << 9, bOn);
}
bool CExtCmdItem::IsStateBit9() const
{
    return TestStateBit(1u << 9);
}

UINT CExtCmdItem::SetStateBit14(bool bOn)
{
    return SetStateBit(1u << 14, bOn);
}
bool CExtCmdItem::IsStateBit14() const
{
    return TestStateBit(1u << 14);
}

UINT CExtCmdItem::SetStateBit29(bool bOn)
{
    return SetStateBit(1u << 29, bOn);
}
bool CExtCmdItem::IsStateBit29() const
{
    return TestStateBit(1u << 29);
}

UINT CExtCmdItem::SetStateBit30(bool bOn)
{
    return SetStateBit(1u << 30, bOn);
}
bool CExtCmdItem::IsStateBit30() const
{
    return TestStateBit(1u << 30);
}

UINT CExtCmdItem::SetStateBit31(bool bOn)
{
    // The literal has to be unsigned: bit 31 is the sign bit of an int, and shifting a signed 1
    // into it would overflow.
    return SetStateBit(1u << 31, bOn);
}
bool CExtCmdItem::IsStateBit31() const
{
    return TestStateBit(1u << 31);
}

UINT CExtCmdItem::SetStateBit15(bool bOn)
{
    return SetStateBit(1u << 15, bOn);
}
bool CExtCmdItem::IsStateBit15() const
{
    return TestStateBit(1u << 15);
}

UINT CExtCmdItem::SetStateBit16(bool bOn)
{
    return SetStateBit(1u << 16, bOn);
}
bool CExtCmdItem::IsStateBit16() const
{
    return TestStateBit(1u << 16);
}

UINT CExtCmdItem::SetStateBit17(bool bOn)
{
    return SetStateBit(1u << 17, bOn);
}
bool CExtCmdItem::IsStateBit17() const
{
    return TestStateBit(1u << 17);
}

UINT CExtCmdItem::SetStateBit18(bool bOn)
{
    return SetStateBit(1u << 18, bOn);
}
bool CExtCmdItem::IsStateBit18() const
{
    return TestStateBit(1u << 18);
}

UINT CExtCmdItem::SetStateBit19(bool bOn)
{
    return SetStateBit(1u << 19, bOn);
}
bool CExtCmdItem::IsStateBit19() const
{
    return TestStateBit(1u << 19);
}

UINT CExtCmdItem::SetStateBit20(bool bOn)
{
    return SetStateBit(1u << 20, bOn);
}
bool CExtCmdItem::IsStateBit20() const
{
    return TestStateBit(1u << 20);
}

UINT CExtCmdItem::SetStateBit21(bool bOn)
{
    return SetStateBit(1u << 21, bOn);
}
bool CExtCmdItem::IsStateBit21() const
{
    return TestStateBit(1u << 21);
}

// Changes the flag only. For an id in the system ranges IsBasic stays true even after a call with
// false.
UINT CExtCmdItem::SetBasic(bool bOn)
{
    return SetStateBit(STATE_BASICCMDPROP, bOn);
}

bool CExtCmdItem::IsBasic() const
{
    return IsSystemCommandRange(m_nCmdId) || (m_dwStateFlags & STATE_BASICCMDPROP) != 0;
}

// A command is rare when its share of the profile's uses is below the profile's limit. With the
// initial limit of 10, a command with 5 of 100 uses is rare and one with 10 of 100 is not. In a
// profile without any uses the share is 0, so non-basic commands are rare; without a profile the
// limit is 0 and nothing is.
bool CExtCmdItem::IsRarelyUsed() const
{
    if (IsBasic())
        return false;
    return GetUsagePercent() < GetProfileRarelyPercent();
}

UINT CExtCmdItem::SetNoUsageCount(bool bOn)
{
    return SetStateBit(STATE_NO_USAGE_COUNT, bOn);
}

// Answers false for system ids although those are not counted either. Callers that want to know
// whether uses are counted must test IsBasic too, as IncrementUsageCount does.
bool CExtCmdItem::IsNoUsageCount() const
{
    if (IsSystemCommandRange(m_nCmdId))
        return false;
    return (m_dwStateFlags & STATE_NO_USAGE_COUNT) != 0;
}

// The stored flag means disabled, hence the inversion; an item with no flags set is enabled.
UINT CExtCmdItem::SetEnabled(bool bOn)
{
    return SetStateBit(STATE_DISABLED, !bOn);
}
bool CExtCmdItem::IsEnabled() const
{
    return (m_dwStateFlags & STATE_DISABLED) == 0;
}

// Check, radio and indeterminate marks exclude one another, so the three bits are cleared before
// one is set. Passing false therefore leaves no mark at all, even if the item had a radio mark.
// SetRadio and SetIndeterminate work the same way.
UINT CExtCmdItem::SetChecked(bool bOn)
{
    m_dwStateFlags &= ~(STATE_CHECK | STATE_RADIO | STATE_INDETERMINATE);
    return SetStateBit(STATE_CHECK, bOn);
}
bool CExtCmdItem::IsChecked() const
{
    return (m_dwStateFlags & STATE_CHECK) != 0;
}

UINT CExtCmdItem::SetRadio(bool bOn)
{
    m_dwStateFlags &= ~(STATE_CHECK | STATE_RADIO | STATE_INDETERMINATE);
    return SetStateBit(STATE_RADIO, bOn);
}
bool CExtCmdItem::IsRadio() const
{
    return (m_dwStateFlags & STATE_RADIO) != 0;
}

// Shows the mark as a radio mark, with the same bits as SetRadio, so IsRadio reports it.
void CExtCmdItem::SetActiveWindowMark(bool bOn)
{
    m_dwStateFlags &= ~(STATE_CHECK | STATE_RADIO | STATE_INDETERMINATE);
    if (bOn)
        m_dwStateFlags |= STATE_RADIO;
}

UINT CExtCmdItem::SetIndeterminate(bool bOn)
{
    m_dwStateFlags &= ~(STATE_CHECK | STATE_RADIO | STATE_INDETERMINATE);
    return SetStateBit(STATE_INDETERMINATE, bOn);
}
bool CExtCmdItem::IsIndeterminate() const
{
    return (m_dwStateFlags & STATE_INDETERMINATE) != 0;
}

// A temporary command is counted like others, but IsUsagePersistent keeps its count out of the
// saved state.
UINT CExtCmdItem::SetTemporary(bool bOn)
{
    return SetStateBit(STATE_TEMPORARY, bOn);
}
bool CExtCmdItem::IsTemporary() const
{
    return (m_dwStateFlags & STATE_TEMPORARY) != 0;
}

// Counts a use and hands the command to the window as a message. The id is copied into locals
// before the call and no member is read after it, so a handler run by SendMessage may remove this
// command. A NULL window is refused before anything is counted.
bool CExtCmdItem::Deliver(HWND hWnd, bool bSend)
{
    if (hWnd == NULL)
        return false;
    // The use is counted before delivery and stays counted if posting fails.
    IncrementUsageCount();
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    if (IsWindowSystemCommand(m_nCmdId)) {
        // The zeros remain as the position if the cursor cannot be read.
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        nMsg = WM_SYSCOMMAND;
        wParam = m_nCmdId;
        // WM_SYSCOMMAND carries the cursor position in lParam. The casts keep the low 16 bits, so
        // a negative coordinate on a monitor left of the primary one survives as a signed word: -5
        // becomes 0xFFFB.
        lParam = MAKELPARAM((WORD)pt.x, (WORD)pt.y);
    } else {
        nMsg = WM_COMMAND;
        // For ids up to 0xFFFF the high word is 0, which together with a zero lParam is the form
        // of a menu choice.
        wParam = m_nCmdId;
        lParam = 0;
    }
    // The two results differ in meaning. A sent message returns whether the window procedure
    // answered non-zero, so false does not prove that it was not delivered; a posted one returns
    // only whether it was queued.
    if (bSend)
        return ::SendMessage(hWnd, nMsg, wParam, lParam) != 0;
    return ::PostMessage(hWnd, nMsg, wParam, lParam) != FALSE;
}

bool CExtCmdItem::DeliverToWindow(CWnd* pWnd, bool bSend)
{
    return pWnd != NULL && Deliver(pWnd->m_hWnd, bSend);
}

// Lets the target's update handlers set this item's state: the CExtCmdItemUI passed along writes
// Enable, SetCheck, SetRadio and SetText straight into the item. Ids in the system ranges are
// enabled without asking, so they need no target.
bool CExtCmdItem::DoUpdateCmdUI(CCmdTarget* pTarget, UINT nIndex)
{
    CExtCmdItemUI ui(this, 0);
    ui.m_nIndex = nIndex;
    if (IsSystemCommandRange(m_nCmdId)) {
        ui.Enable(TRUE);
        return true;
    }
    if (pTarget == NULL)
        return false;
    // TRUE makes MFC disable the command when the target has no handler for it.
    return ui.DoUpdate(pTarget, TRUE) != FALSE;
}

/////////////////////////////////////////////////////////////////////////////
// CExtCmdItemUI

CExtCmdItemUI::CExtCmdItemUI(CExtCmdItem* pCmd, UINT nIndexMax) : m_pCmd(pCmd)
{
    // A NULL item is accepted; the id is then 0 and the setters below have nothing to write to.
    m_nID = pCmd ? pCmd->m_nCmdId : 0;
    m_nIndexMax = nIndexMax;
    m_pOther = NULL;
}

void CExtCmdItemUI::Enable(BOOL bOn)
{
    // CCmdUI::DoUpdate disables a command without a handler only while this flag is unset. This
    // override does not call the base method, so it has to set the flag itself, or an explicit
    // enable could be undone.
    m_bEnableChanged = TRUE;
    if (m_pCmd)
        m_pCmd->SetEnabled(bOn != FALSE);
}

void CExtCmdItemUI::SetCheck(int nCheck)
{
    if (m_pCmd == NULL)
        return;
    // 0 and 1 clear or set the check mark; other values, such as MFC's 2, give the indeterminate
    // mark.
    if (nCheck == 0 || nCheck == 1)
        m_pCmd->SetChecked(nCheck != 0);
    else
        m_pCmd->SetIndeterminate(true);
}

void CExtCmdItemUI::SetRadio(BOOL bOn)
{
    if (m_pCmd)
        m_pCmd->SetRadio(bOn != FALSE);
}

void CExtCmdItemUI::SetText(LPCTSTR lpszText)
{
    // The text is stored whole. Unlike AnalyzeMenuText this does not split off an accelerator
    // after a tab, and the accelerator text stays unchanged.
    if (m_pCmd)
        m_pCmd->m_sMenuText = lpszText ? lpszText : _T("");
}

bool CExtCmdItem::DeliverToOwner(HWND hWnd, bool bSend)
{
    if (hWnd == NULL)
        return false;
    // Popups have an owner, while child windows have none and fall back to their parent. If there
    // is neither, Deliver gets NULL and returns false without counting a use.
    HWND hTarget = ::GetWindow(hWnd, GW_OWNER);
    if (hTarget == NULL)
        hTarget = ::GetParent(hWnd);
    return Deliver(hTarget, bSend);
}

UINT CExtCmdItem::GetUsageCount() const
{
    return m_nUsageTickCount;
}

// A whole percentage, rounded down: 3 uses out of 40 give 300 / 40 = 7. A total of 0, or no
// profile, gives 0 and avoids the division.
UINT CExtCmdItem::GetUsagePercent() const
{
    UINT nTotal = GetProfileTotalUsage();
    if (nTotal == 0)
        return 0;
    return (UINT)(m_nUsageTickCount * 100u) / nTotal;
}

// Raises the item's count and the profile's total together, since GetUsagePercent divides one by
// the other. An item without a profile counts for itself only.
void CExtCmdItem::IncrementUsageCount()
{
    if (IsBasic() || IsNoUsageCount())
        return;
    ++m_nUsageTickCount;
    if (m_pProfile != NULL)
        ++m_pProfile->m_nTotalTickCount;
    // Must come after both increments, so that the new total is the one tested and this use is
    // halved with the rest.
    CheckUsageOverflow();
}

// Clears the item's own count and leaves the profile's total alone; ResetUsageStatistics clears
// that after visiting the items.
void CExtCmdItem::ResetUsageCount()
{
    if (IsBasic())
        return;
    if (!IsNoUsageCount())
        m_nUsageTickCount = 0;
}

UINT CExtCmdItem::GetProfileTotalUsage() const
{
    return m_pProfile ? m_pProfile->m_nTotalTickCount : 0;
}
UINT CExtCmdItem::GetProfileRarelyPercent() const
{
    return m_pProfile ? m_pProfile->m_nRarelyPercent : 0;
}

// The limit belongs to the profile, so setting it through one item changes it for the whole
// profile. Values above 100 become 100, and without a profile the call does nothing.
void CExtCmdItem::SetProfileRarelyPercent(UINT nPercent)
{
    if (m_pProfile != NULL)
        m_pProfile->m_nRarelyPercent = nPercent > 100 ? 100 : nPercent;
}

// Ends the enclosing method early when there is no icon and declares pIcon there, so it fits only
// void methods and should be their last statement. The icon is looked up by command id through the
// profile, which also checks the index against the icon array.
#define EXT_ITEM_ICON(call)                                                                                            \
    if (m_pProfile == NULL || m_nIconIdx < 0)                                                                          \
        return;                                                                                                        \
    CExtCmdIcon* pIcon = m_pProfile->GetCmdIcon(m_nCmdId);                                                             \
    if (pIcon != NULL)                                                                                                 \
        pIcon->call;

void CExtCmdItem::OnGlobalPaintManagerChanged()
{
    EXT_ITEM_ICON(OnGlobalPaintManagerChanged())
}
// The icon has no colour-change method of its own; its disabled image is regenerated instead.
void CExtCmdItem::OnSysColorChange(CExtPaintManager* pPM)
{
    EXT_ITEM_ICON(GenerateDisabledState(pPM))
}
void CExtCmdItem::OnSettingChange(CExtPaintManager* pPM, UINT uFlags, LPCTSTR lpszSection)
{
    EXT_ITEM_ICON(OnSettingChange(pPM, uFlags, (LPARAM)lpszSection))
}
void CExtCmdItem::OnDisplayChange(CExtPaintManager* pPM, int nDepthBPP, int cx, int cy)
{
    EXT_ITEM_ICON(OnDisplayChange(pPM, nDepthBPP, cx, cy))
}
void CExtCmdItem::OnThemeChanged(CExtPaintManager* pPM, WPARAM wParam,
                                 LPARAM lParam){EXT_ITEM_ICON(OnThemeChanged(pPM, wParam, lParam))}

// Picks the first text that is not empty: menu text, then tool tip, then toolbar text. The text
// comes back as stored, including any mnemonic ampersand.
CString CExtCmdItem::GetTextForDisplay() const
{
    if (!m_sMenuText.IsEmpty())
        return m_sMenuText;
    if (!m_sTipTool.IsEmpty())
        return m_sTipTool;
    return m_sToolbarText;
}

// A tip repeats the display text, so a menu text takes precedence over the loaded tool tip here
// too.
CString CExtCmdItem::GetTipTextForDisplay() const
{
    return GetTextForDisplay();
}
CString CExtCmdItem::GetDescription() const
{
    return m_sTipStatus;
}

// Decides which counts SerializeState writes. Counts of 0 are left out, so a saved state lists
// only commands that have been used.
bool CExtCmdItem::IsUsagePersistent() const
{
    return !IsBasic() && !IsNoUsageCount() && !IsTemporary() && !IsWindowSystemCommand(m_nCmdId)
           && m_nUsageTickCount != 0;
}

/////////////////////////////////////////////////////////////////////////////
// CExtCmdProfile

CExtCmdProfile::CExtCmdProfile(LPCTSTR lpszName)
    : m_sName(lpszName ? lpszName : _T("")), m_nRarelyPercent(10), m_nTotalTickCount(0), m_nLParamUserData(0)
{
    // The table size has to be set while the map is still empty. 211 is a prime, which spreads the
    // ids over the buckets. The copy constructor gets this too, by delegating to this constructor
    // before it copies.
    m_cmds.InitHashTable(211);
}

CExtCmdProfile::CExtCmdProfile(const CExtCmdProfile& other) : CExtCmdProfile()
{
    AssignFrom(other);
}

CExtCmdProfile& CExtCmdProfile::operator=(const CExtCmdProfile& other)
{
    AssignFrom(other);
    return *this;
}

CExtCmdProfile::~CExtCmdProfile()
{
    RemoveAllCmds();
}

// The profile owns its items and icons through raw pointers, so both are deleted here, and
// pointers obtained from GetCmd or GetCmdIcon die with them. Name, limit and usage total are kept.
void CExtCmdProfile::RemoveAllCmds()
{
    for (INT_PTR i = 0; i < m_icons.GetSize(); ++i)
        delete m_icons[i];
    m_icons.RemoveAll();
    POSITION pos = m_cmds.GetStartPosition();
    while (pos != NULL) {
        UINT id;
        CExtCmdItem* p;
        // GetNextAssoc has already moved on when the item is deleted, and the map's own entries
        // stay until RemoveAll below, so the walk is not disturbed.
        m_cmds.GetNextAssoc(pos, id, p);
        delete p;
    }
    m_cmds.RemoveAll();
}

// The copy still points to the source's profile; the caller must set m_pProfile before registering
// it.
CExtCmdItem* CExtCmdProfile::CreateItemCopy(const CExtCmdItem* pItem)
{
    CExtCmdItem* p = new CExtCmdItem;
    p->AssignFrom(*pItem);
    return p;
}

// Registers a copy of the item, or merges it into the command that already has this id. Both cases
// return true, and *pbWasAddedNew tells them apart. The caller keeps its own item.
bool CExtCmdProfile::SetupCmd(const CExtCmdItem& item, bool bReplace, bool* pbWasAddedNew)
{
    if (pbWasAddedNew)
        *pbWasAddedNew = false;
    if ((int)item.m_nCmdId <= 0)
        return false;
    CExtCmdItem* pExisting = NULL;
    // For a known id bReplace decides who wins: with true the new texts replace the old ones, with
    // false they only fill gaps. State flags and usage count of the registered command survive
    // either way.
    if (m_cmds.Lookup(item.m_nCmdId, pExisting)) {
        if (bReplace)
            pExisting->UpdateFrom(&item);
        else
            pExisting->FillMissing(&item);
        return true;
    }
    CExtCmdItem* p = CreateItemCopy(&item);
    p->m_pProfile = this;
    // an index beyond this profile's icon array would name another command's icon once icons are added
    if (p->m_nIconIdx >= (int)m_icons.GetSize())
        p->m_nIconIdx = -1;
    m_cmds.SetAt(item.m_nCmdId, p);
    if (pbWasAddedNew)
        *pbWasAddedNew = true;
    return true;
}

// Deletes one icon and closes the gap, so higher indices move down by one: after removing icon 2,
// a command that used icon 4 uses icon 3. A command still holding the removed index would be moved
// too, so the caller must take it out of the map first or reset its index afterwards.
void CExtCmdProfile::RemoveIconAt(int nIdx)
{
    if (nIdx < 0 || nIdx >= (int)m_icons.GetSize())
        return;
    delete m_icons[nIdx];
    m_icons.RemoveAt(nIdx);
    POSITION pos = m_cmds.GetStartPosition();
    while (pos != NULL) {
        UINT id;
        CExtCmdItem* p;
        m_cmds.GetNextAssoc(pos, id, p);
        if (p->m_nIconIdx >= nIdx)
            --p->m_nIconIdx;
    }
}

// An unknown id counts as success with *pbWasRemoved false; only an id that is not positive
// returns false.
bool CExtCmdProfile::RemoveCmd(UINT nCmdId, bool* pbWasRemoved)
{
    if (pbWasRemoved)
        *pbWasRemoved = false;
    if ((int)nCmdId <= 0)
        return false;
    CExtCmdItem* p = NULL;
    if (!m_cmds.Lookup(nCmdId, p))
        return true;
    // The index is saved because the item is deleted next. The item must also leave the map before
    // RemoveIconAt runs, since that walks the map and would touch the deleted item.
    int nIcon = p->m_nIconIdx;
    delete p;
    m_cmds.RemoveKey(nCmdId);
    if (pbWasRemoved)
        *pbWasRemoved = true;
    if (nIcon >= 0)
        RemoveIconAt(nIcon);
    return true;
}

// Removes commands that have at least one bit of S in their state flags or of E in their extended
// flags; two zero masks match nothing. bAllS and bAllE demand the full mask: with S 6 and E 0, a
// command with flags 2 is removed when bAllS is false and stays when it is true.
bool CExtCmdProfile::RemoveCmdsByFlags(DWORD S, DWORD E, bool bAllS, bool bAllE)
{
    std::vector<UINT> ids;
    POSITION pos = m_cmds.GetStartPosition();
    while (pos != NULL) {
        UINT id;
        CExtCmdItem* p;
        m_cmds.GetNextAssoc(pos, id, p);
        if ((p->m_dwStateFlags & S) == 0 && (p->m_dwExStateFlags & E) == 0)
            continue;
        if (bAllS && (p->m_dwStateFlags & S) != S)
            continue;
        if (bAllE && (p->m_dwExStateFlags & E) != E)
            continue;
        ids.push_back(id);
    }
    // The ids are collected first because RemoveCmd takes keys out of the map, which would upset
    // the walk above.
    for (UINT id : ids)
        RemoveCmd(id);
    return true;
}

// Creates an empty command. A given id must still be free; 0 asks for the highest free id from
// 0xFFFE down. NULL means that the id is taken, none is free, or SetupCmd refused it.
CExtCmdItem* CExtCmdProfile::AllocateCmd(UINT nCmdId)
{
    if (nCmdId != 0) {
        if (IsCmdRegistered(nCmdId))
            return NULL;
    } else {
        // The loop ends at 1, which keeps the unsigned counter from wrapping. If 0xFFFE and 0xFFFD
        // are taken, the result is 0xFFFC.
        for (UINT id = 0xFFFE; id >= 1; --id)
            if (!IsCmdRegistered(id)) {
                nCmdId = id;
                break;
            }
        if (nCmdId == 0)
            return NULL;
    }
    CExtCmdItem item(nCmdId);
    if (!SetupCmd(item))
        return NULL;
    // The local item was only a template; the caller gets the profile's own copy.
    return GetCmd(nCmdId);
}

// The item stays the property of the profile, and the pointer holds until the command is removed.
CExtCmdItem* CExtCmdProfile::GetCmd(UINT nCmdId)
{
    CExtCmdItem* p = NULL;
    return m_cmds.Lookup(nCmdId, p) ? p : NULL;
}

bool CExtCmdProfile::IsCmdRegistered(UINT nCmdId) const
{
    CExtCmdItem* p = NULL;
    return m_cmds.Lookup(nCmdId, p) != FALSE;
}

// Gives a command its icon, or removes the icon when pIcon is NULL or empty. With bTake the
// profile takes over pIcon in every outcome, failures included, so the caller must not use or
// delete it afterwards. Without bTake the icon is copied.
bool CExtCmdProfile::SetCmdIcon(UINT nCmdId, CExtCmdIcon* pIcon, bool bTake)
{
    if (pIcon != NULL && pIcon->IsEmpty()) {
        if (bTake)
            delete pIcon;
        pIcon = NULL;
    }
    CExtCmdItem* p = ((int)nCmdId > 0) ? GetCmd(nCmdId) : NULL;
    if (p == NULL) {
        // An empty icon was released above and is NULL by now, so this delete does nothing in that
        // case.
        if (bTake)
            delete pIcon;
        return false;
    }
    if (pIcon != NULL) {
        // An index outside the array is treated like no icon, and the new one is appended.
        if (p->m_nIconIdx < 0 || p->m_nIconIdx >= (int)m_icons.GetSize()) {
            CExtCmdIcon* pNew = bTake ? pIcon : new CExtCmdIcon(*pIcon);
            if (pNew->IsEmpty()) {
                delete pNew;
                return false;
            }
            p->m_nIconIdx = (int)m_icons.Add(pNew);
        } else if (bTake) {
            // Here the icon object itself is exchanged, so pointers from an earlier GetCmdIcon
            // become invalid. The copying branch below keeps the object and changes only its
            // contents.
            delete m_icons[p->m_nIconIdx];
            m_icons[p->m_nIconIdx] = pIcon;
        } else {
            m_icons[p->m_nIconIdx]->AssignFromOther(*pIcon);
        }
    } else if (p->m_nIconIdx >= 0) {
        int n = p->m_nIconIdx;
        RemoveIconAt(n);
        // RemoveIconAt has moved this command's index down with the others, to n - 1, where
        // another command's icon may be. It has to be reset after that call.
        p->m_nIconIdx = -1;
    }
    return true;
}

// NULL stands for an unknown command as well as for one without an icon. The icon remains owned by
// the profile.
CExtCmdIcon* CExtCmdProfile::GetCmdIcon(UINT nCmdId)
{
    CExtCmdItem* p = GetCmd(nCmdId);
    if (p == NULL || p->m_nIconIdx < 0 || p->m_nIconIdx >= (int)m_icons.GetSize())
        return NULL;
    return m_icons[p->m_nIconIdx];
}

// The id list ends with a 0. Unknown commands and window system commands are skipped and make the
// result false, while the rest of the list is still processed.
bool CExtCmdProfile::SetBasicCommands(const UINT* pIds, bool bOn)
{
    if (pIds == NULL)
        return false;
    bool bAll = true;
    for (; *pIds != 0; ++pIds) {
        CExtCmdItem* p = GetCmd(*pIds);
        if (p == NULL || IsWindowSystemCommand(*pIds)) {
            bAll = false;
            continue;
        }
        p->SetBasic(bOn);
    }
    return bAll;
}

// Calls one method on each registered item. That method must not add or remove commands, since the
// map is being walked. The macro declares its own variables, so it fits once into a scope.
#define EXT_PROFILE_ALL(call)                                                                                          \
    POSITION pos = m_cmds.GetStartPosition();                                                                          \
    while (pos != NULL) {                                                                                              \
        UINT id;                                                                                                       \
        CExtCmdItem* p;                                                                                                \
        m_cmds.GetNextAssoc(pos, id, p);                                                                               \
        p->call;                                                                                                       \
    }

void CExtCmdProfile::OnGlobalPaintManagerChanged()
{
    EXT_PROFILE_ALL(OnGlobalPaintManagerChanged())
}
void CExtCmdProfile::OnSysColorChange(CExtPaintManager* pPM)
{
    EXT_PROFILE_ALL(OnSysColorChange(pPM))
}
void CExtCmdProfile::OnSettingChange(CExtPaintManager* pPM, UINT uFlags, LPCTSTR lpszSection)
{
    EXT_PROFILE_ALL(OnSettingChange(pPM, uFlags, lpszSection))
}
void CExtCmdProfile::OnDisplayChange(CExtPaintManager* pPM, int nDepthBPP, int cx, int cy)
{
    EXT_PROFILE_ALL(OnDisplayChange(pPM, nDepthBPP, cx, cy))
}
void CExtCmdProfile::OnThemeChanged(CExtPaintManager* pPM, WPARAM wParam, LPARAM lParam)
{
    EXT_PROFILE_ALL(OnThemeChanged(pPM, wParam, lParam))
}

// The items clear only their own counts. The total must go to 0 as well, or later percentages
// would be measured against uses that are no longer counted.
void CExtCmdProfile::ResetUsageStatistics()
{
    EXT_PROFILE_ALL(ResetUsageCount())
    m_nTotalTickCount = 0;
}

// Makes a deep copy: items and icons are duplicated, so neither profile depends on the other
// afterwards.
void CExtCmdProfile::AssignFrom(const CExtCmdProfile& other)
{
    // Without this test a self-assignment would delete the commands it is about to copy.
    if (&other == this)
        return;
    m_sName = other.m_sName;
    m_nRarelyPercent = other.m_nRarelyPercent;
    m_nTotalTickCount = other.m_nTotalTickCount;
    m_nLParamUserData = other.m_nLParamUserData;
    RemoveAllCmds();
    POSITION pos = other.m_cmds.GetStartPosition();
    while (pos != NULL) {
        UINT id;
        CExtCmdItem* p;
        other.m_cmds.GetNextAssoc(pos, id, p);
        CExtCmdItem* pCopy = CreateItemCopy(p);
        // The copied item still names the source profile, and its icon lookups and usage counts
        // would go there.
        pCopy->m_pProfile = this;
        m_cmds.SetAt(id, pCopy);
    }
    // The icons are copied in the same order and none is skipped, so the indices in the copied
    // items remain right.
    for (INT_PTR i = 0; i < other.m_icons.GetSize(); ++i)
        m_icons.Add(new CExtCmdIcon(*other.m_icons[i]));
}

/////////////////////////////////////////////////////////////////////////////
// Usage persistence

bool CExtCmdProfile::SerializeState(CArchive& ar, bool bThrow)
{
    // The stream holds DWORDs: four zeros, the total, pairs of id and count, and a closing 0. A
    // total of 12 with command 101 used 12 times is stored as 0, 0, 0, 0, 12, 101, 12, 0. The
    // terminator cannot clash with a command, because SetupCmd refuses id 0.
    try {
        if (ar.IsStoring()) {
            DWORD dwZero = 0;
            for (int i = 0; i < 4; ++i)
                ar << dwZero;
            ar << (DWORD)m_nTotalTickCount;
            POSITION pos = m_cmds.GetStartPosition();
            while (pos != NULL) {
                UINT id;
                CExtCmdItem* p;
                m_cmds.GetNextAssoc(pos, id, p);
                if (!p->IsUsagePersistent())
                    continue;
                ar << (DWORD)p->m_nCmdId;
                ar << (DWORD)p->m_nUsageTickCount;
            }
            ar << dwZero;
        } else {
            DWORD dw;
            // The four leading values are read only to get past them; their content is not
            // checked.
            for (int i = 0; i < 4; ++i)
                ar >> dw;
            ar >> dw;
            m_nTotalTickCount = dw;
            // Commands missing from the stream keep the counts they have; nothing is reset before
            // loading.
            for (;;) {
                DWORD id = 0, count = 0;
                ar >> id;
                if (id == 0)
                    break;
                // The count is read before the command is looked up, so an unknown id does not
                // shift the pairs that follow.
                ar >> count;
                CExtCmdItem* p = GetCmd(id);
                // A command may have become basic or uncounted since the state was saved; its
                // stored count is then dropped.
                if (p != NULL && !p->IsBasic() && !p->IsNoUsageCount() && !IsWindowSystemCommand(id))
                    p->m_nUsageTickCount = count;
            }
        }
        return true;
    } catch (CException* e) {
        // A plain throw passes on the same exception object. When it is swallowed instead, MFC
        // requires Delete. Values read before the error stay in the profile.
        if (bThrow)
            throw;
        e->Delete();
        return false;
    }
}

bool CExtCmdProfile::SaveLoadStateToRegistry(LPCTSTR lpszCompany, LPCTSTR lpszProduct, bool bSave, HKEY hRootKey,
                                             bool bThrow)
{
    try {
        // The profile's name goes into the path, both for saving and for loading.
        CString strPath = BuildStateRegistryPath(_T("CommandManager"), m_sName, lpszCompany, lpszProduct);
        CMemFile file(1024);
        if (bSave) {
            {
                // The archive buffers its output, so it is flushed and closed in its own block
                // before the memory file is handed on. Passing true lets a write error reach the
                // outer handler instead of being reduced to false here.
                CArchive ar(&file, CArchive::store, 4096);
                if (!SerializeState(ar, true))
                    return false;
                ar.Flush();
                ar.Close();
            }
            // Writing has left the file position at the end of the data.
            file.SeekToBegin();
            return RegistryArchiverStore(file, strPath, hRootKey, bThrow);
        }
        // The stored bytes are brought into the memory file first; if that fails, the profile is
        // not touched.
        if (!RegistryArchiverLoad(file, strPath, hRootKey, bThrow))
            return false;
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        return SerializeState(ar, bThrow);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Filling from menus and tool bars

bool CExtCmdProfile::UpdateFromMenu(HMENU hMenu, bool bReplace, bool bRecursive, bool bLoadTips)
{
    // Registers the commands of a menu with caption and accelerator text. Separators, popup
    // entries and items that cannot be read are passed over without making the call fail; only an
    // invalid menu does.
    if (hMenu == NULL || !::IsMenu(hMenu))
        return false;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        TCHAR szText[1025];
        // The buffer is emptied for each entry, so an item without a string gets an empty caption
        // and not leftovers.
        szText[0] = 0;
        MENUITEMINFO mii;
        memset(&mii, 0, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        mii.dwTypeData = szText;
        mii.cch = 1024;
        if (!::GetMenuItemInfo(hMenu, (UINT)i, TRUE, &mii))
            continue;
        szText[1024] = 0;
        if (mii.fType & MFT_SEPARATOR)
            continue;
        if (mii.hSubMenu != NULL) {
            if (bRecursive)
                UpdateFromMenu(mii.hSubMenu, bReplace, true, true);
            continue;
        }
        // Entries without a usable id are skipped here, by the same signed test that SetupCmd
        // makes.
        if ((int)mii.wID <= 0)
            continue;
        CExtCmdItem item(mii.wID);
        item.AnalyzeMenuText(szText);
        if (bLoadTips)
            item.LoadResourceStrings();
        // The tips were put beside the caption in the same item, so one call merges both. With
        // bReplace false, a command that already has a menu text keeps it.
        SetupCmd(item, bReplace);
    }
    return true;
}

bool CExtCmdProfile::UpdateFromMenuResource(UINT nMenuId, bool bReplace, bool bLoadTips)
{
    HMENU hMenu = NULL;
    if (!g_ResourceManager->LoadResourceMenu(&hMenu, nMenuId))
        return false;
    // The captions are copied into strings during this call, so the menu can be destroyed right
    // after it.
    bool b = UpdateFromMenu(hMenu, bReplace, true, bLoadTips);
    ::DestroyMenu(hMenu);
    return b;
}

bool CExtCmdProfile::UpdateFromToolBarResource(LPCTSTR lpszResource, UINT** ppIds, INT* pnCount, bool bReplace,
                                               bool bLoadTips, COLORREF clrTransparent)
{
    // The outputs are cleared before anything can fail. On success *ppIds is an array from new[]
    // that the caller must release with delete[].
    if (ppIds)
        *ppIds = NULL;
    if (pnCount)
        *pnCount = 0;
    HRSRC hRsrcBar = NULL, hRsrcBmp = NULL;
    // The tool bar and its bitmap are two resources under one name, and both must be found. They
    // may come from different modules, which is why each has its own instance handle.
    HINSTANCE hBar = g_ResourceManager->FindResourceInstance(MAKEINTRESOURCE(241), lpszResource, NULL, &hRsrcBar);
    HINSTANCE hBmp = g_ResourceManager->FindResourceInstance(RT_BITMAP, lpszResource, NULL, &hRsrcBmp);
    if (hBar == NULL || hBmp == NULL || hRsrcBar == NULL || hRsrcBmp == NULL)
        return false;
    CExtToolBarResourceLoader loader(hBar, hRsrcBar, hBmp, hRsrcBmp, clrTransparent);
    if (loader.IsEmpty())
        return false;
    // The loop runs over buttons, not items, because the bitmap has no picture for a separator.
    for (int i = 0; i < loader.GetButtonCount(); ++i) {
        CExtCmdIcon* pIcon = new CExtCmdIcon;
        UINT id = loader.ExtractButtonIcon(i, *pIcon);
        if (id != 0 && !pIcon->IsEmpty()) {
            CExtCmdItem item(id);
            if (bLoadTips)
                item.LoadResourceStrings();
            if (SetupCmd(item, bReplace)) {
                // SetCmdIcon now owns the icon, and the continue keeps it away from the delete
                // below, which serves only icons that were not handed over.
                SetCmdIcon(id, pIcon, true);
                continue;
            }
        }
        delete pIcon;
    }
    // This list covers the items, so separators appear in it as 0 in their places.
    loader.GetItemIDs(ppIds, pnCount);
    return true;
}

bool CExtCmdProfile::UpdateFromToolBar(HWND hWndToolBar, bool bReplace, bool bLoadTips)
{
    // Reads texts and pictures from a live tool bar control. The messages carry pointers to local
    // structures, so the control must belong to this process. A bar without an image list is
    // refused as a whole, even if its buttons have texts.
    if (hWndToolBar == NULL || !::IsWindow(hWndToolBar))
        return false;
    HIMAGELIST hImageList = (HIMAGELIST)::SendMessage(hWndToolBar, TB_GETIMAGELIST, 0, 0);
    if (hImageList == NULL)
        return false;
    const int nCount = (int)::SendMessage(hWndToolBar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i) {
        TBBUTTON tbb;
        memset(&tbb, 0, sizeof(tbb));
        if (!::SendMessage(hWndToolBar, TB_GETBUTTON, i, (LPARAM)&tbb) || tbb.idCommand == 0)
            continue;
        // The image and text as the control keeps them; the button record's image when it does not answer.
        TCHAR szText[1024 + 1] = _T("");
        TBBUTTONINFO tbi;
        memset(&tbi, 0, sizeof(tbi));
        tbi.cbSize = sizeof(tbi);
        // TBIF_BYINDEX makes the control take wParam as a button position; without it the value
        // would be read as a command id.
        tbi.dwMask = TBIF_BYINDEX | TBIF_IMAGE | TBIF_TEXT;
        tbi.pszText = szText;
        tbi.cchText = 1024;
        int nImage = tbb.iBitmap;
        if (::SendMessage(hWndToolBar, TB_GETBUTTONINFO, i, (LPARAM)&tbi) >= 0)
            nImage = tbi.iImage;
        else
            szText[0] = 0;
        szText[1024] = 0;
        CExtCmdItem item((UINT)tbb.idCommand);
        item.m_sToolbarText = szText;
        if (bLoadTips)
            item.LoadResourceStrings();
        // A button with a negative image index has no picture in the list; its command is
        // registered all the same.
        if (!SetupCmd(item, bReplace) || nImage < 0)
            continue;
        CExtCmdItem* pCmd = GetCmd((UINT)tbb.idCommand);
        // An icon the command already has is kept, even when bReplace is true.
        if (pCmd == NULL || pCmd->m_nIconIdx >= 0)
            continue;
        HICON hIcon = ::ImageList_GetIcon(hImageList, nImage, ILD_NORMAL);
        if (hIcon == NULL)
            continue;
        CExtCmdIcon* pIcon = new CExtCmdIcon;
        pIcon->AssignFromHICON(hIcon, false, false);
        pCmd->m_nIconIdx = (int)m_icons.Add(pIcon);
    }
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// CExtToolBarResourceLoader

CExtToolBarResourceLoader::CExtToolBarResourceLoader(HINSTANCE hInstToolBar, HRSRC hRsrcToolBar, HINSTANCE hInstBitmap,
                                                     HRSRC hRsrcBitmap, COLORREF clrTransparent)
    : m_pItems(NULL), m_pButtons(NULL), m_nItemCount(0), m_nButtonCount(0), m_clrTransparent(clrTransparent),
      m_cxButton(0), m_cyButton(0), m_nVersion(0)
{
    // Each early return in this constructor leaves both id arrays NULL and both counts 0.
    if (!m_bitmap.LoadFromResourceHandle(hInstBitmap, hRsrcBitmap, false, false) || !m_bitmap.Make32(false))
        return;
    CExtResourceManager::CExtResourceMemoryBuffer buffer;
    if (!buffer.LoadFrom(hInstToolBar, hRsrcToolBar))
        return;
    // every count is checked against the resource's real size
    const BYTE* p = buffer.GetBuffer();
    DWORD nSize = buffer.GetSize();
    if (nSize < 8)
        return;
    // Reads a little-endian 16-bit value byte by byte, so the bytes 10 00 give 16. It does not
    // check the offset; the size tests before each use have to cover it.
    auto word = [&](DWORD off) { return (WORD)(p[off] | (p[off + 1] << 8)); };
    m_nVersion = word(0);
    m_cxButton = word(2);
    m_cyButton = word(4);
    int nItems = word(6);
    // Four header words take 8 bytes and each item 2 more, so 5 items need at least 18 bytes. The
    // test must precede the loop, which trusts the count.
    if (8u + 2u * (DWORD)nItems > nSize || m_cxButton <= 0 || m_cyButton <= 0)
        return;
    // The counts are at most 65535, and the extra element keeps the arrays from having length 0.
    m_pItems = new UINT[(size_t)nItems + 1];
    m_pButtons = new UINT[(size_t)nItems + 1];
    m_nItemCount = nItems;
    for (int i = 0; i < nItems; ++i) {
        // One array keeps the bar's layout, the other only real buttons. Ids 101, 0, 102 give the
        // items 101, 0, 102 and the buttons 101, 102, so that a button's number matches its
        // picture in the bitmap.
        UINT id = word(8 + 2 * (DWORD)i);
        m_pItems[i] = id;
        if (id != 0)
            m_pButtons[m_nButtonCount++] = id;
    }
}

CExtToolBarResourceLoader::~CExtToolBarResourceLoader()
{
    delete[] m_pItems;
    delete[] m_pButtons;
}

// 0 means a separator as well as an index out of range; GetItemCount tells where the list ends.
UINT CExtToolBarResourceLoader::GetItemId(int i) const
{
    return (IsEmpty() || i < 0 || i >= m_nItemCount) ? 0 : m_pItems[i];
}

// Hands out a copy that the caller must free with delete[]. No end mark is written, so the count
// is needed to read it.
void CExtToolBarResourceLoader::GetItemIDs(UINT** ppIds, INT* pnCount) const
{
    if (pnCount)
        *pnCount = GetItemCount();
    if (ppIds == NULL)
        return;
    *ppIds = NULL;
    if (IsEmpty())
        return;
    *ppIds = new UINT[(size_t)m_nItemCount + 1];
    memcpy(*ppIds, m_pItems, sizeof(UINT) * (size_t)m_nItemCount);
}

// Cuts button i out of the bitmap strip and returns its command id. With 16-pixel buttons, button
// 2 has left edge 32 and right edge 48. The icon is emptied first, so it is empty whenever an
// early return gives 0.
UINT CExtToolBarResourceLoader::ExtractButtonIcon(int i, CExtCmdIcon& icon) const
{
    icon.Empty();
    if (IsEmpty() || i < 0 || i >= m_nButtonCount)
        return 0;
    RECT rc = {i * m_cxButton, 0, (i + 1) * m_cxButton, m_cyButton};
    icon.m_bmpNormal.CopyFromRect(m_bitmap, &rc, false);
    if (icon.m_bmpNormal.IsEmpty())
        return 0;
    if (m_clrTransparent != COLORREF(-1))
        icon.m_bmpNormal.MakeColorTransparent(m_clrTransparent, 0, 0, NULL);
    // The bitmap member was filled directly, past the icon's own methods, so the icon has to be
    // told that its content changed.
    icon.OnContentChanged();
    return m_pButtons[i];
}

/////////////////////////////////////////////////////////////////////////////
// CExtCmdManager

namespace {
// Holds the manager's lock for the length of a scope, early returns included. Methods holding it
// call others that take it again, as SetupProfile does with AttachWindowToProfile, so the lock
// must stay re-entrant.
struct CLock
{
    CExtCmdManager& m;
    explicit CLock(CExtCmdManager& mgr) : m(mgr) { m.Lock(); }
    ~CLock() { m.Unlock(); }
};
} // namespace

CExtCmdManager::CExtCmdManagerAutoPtr::CExtCmdManagerAutoPtr() : m_pManager(new CExtCmdManager)
{}

CExtCmdManager::CExtCmdManagerAutoPtr::~CExtCmdManagerAutoPtr()
{
    delete m_pManager;
    m_pManager = NULL;
}

// This change is passed on unconditionally; it has no source window to test.
void CExtCmdManager::CExtCmdManagerAutoPtr::OnGlobalPaintManagerChanged()
{
    m_pManager->OnGlobalPaintManagerChanged();
}

// Windows sends such changes to the top-level windows one by one. The hook can pick the window
// whose message counts, so that the icons are not updated once per window.
static bool IsSource(HWND hWnd)
{
    return CExtCmdManager::g_pfnIsNotificationSource == NULL || CExtCmdManager::g_pfnIsNotificationSource(hWnd);
}

void CExtCmdManager::CExtCmdManagerAutoPtr::OnSysColorChange(CExtPaintManager* pPM, HWND hWndSource)
{
    if (IsSource(hWndSource))
        m_pManager->OnSysColorChange(pPM);
}

void CExtCmdManager::CExtCmdManagerAutoPtr::OnSettingChange(CExtPaintManager* pPM, HWND hWndSource, UINT uFlags,
                                                            LPCTSTR lpszSection)
{
    if (IsSource(hWndSource))
        m_pManager->OnSettingChange(pPM, uFlags, lpszSection);
}

void CExtCmdManager::CExtCmdManagerAutoPtr::OnDisplayChange(CExtPaintManager* pPM, HWND hWndSource, int nDepthBPP,
                                                            int cx, int cy)
{
    if (IsSource(hWndSource))
        m_pManager->OnDisplayChange(pPM, nDepthBPP, cx, cy);
}

void CExtCmdManager::CExtCmdManagerAutoPtr::OnThemeChanged(CExtPaintManager* pPM, HWND hWndSource, WPARAM wParam,
                                                           LPARAM lParam)
{
    if (IsSource(hWndSource))
        m_pManager->OnThemeChanged(pPM, wParam, lParam);
}

CExtCmdManager::CExtCmdManager()
{
    ::InitializeCriticalSection(&m_cs);
    m_profiles.InitHashTable(17);
    // A NULL profile name means this profile, so it exists from the start. It can be removed like
    // others, and SetupProfile creates it anew.
    m_profiles.SetAt(_T("default"), new CExtCmdProfile(_T("default")));
}

// The profiles go under the lock: another thread still at work on one (a
// monitor frame closing late) finishes first, and finds none afterwards.
CExtCmdManager::~CExtCmdManager()
{
    {
        // The guard has an inner block of its own because it must release the lock before the
        // critical section is deleted.
        CLock lock(*this);
        POSITION pos = m_profiles.GetStartPosition();
        while (pos != NULL) {
            CString name;
            void* p;
            m_profiles.GetNextAssoc(pos, name, p);
            // The map stores untyped pointers; without the cast the profile's destructor would not
            // run.
            delete (CExtCmdProfile*)p;
        }
        m_profiles.RemoveAll();
        m_windows.RemoveAll();
    }
    ::DeleteCriticalSection(&m_cs);
}

// Takes no lock itself; its callers hold it. NULL means the default profile unless bNullIsDefault
// is false. An empty name is looked up as it is, while SetupProfile turns it into the default
// name.
CExtCmdProfile* CExtCmdManager::FindProfile(LPCTSTR lpszName, bool bNullIsDefault)
{
    if (lpszName == NULL) {
        if (!bNullIsDefault)
            return NULL;
        lpszName = _T("default");
    }
    void* p = NULL;
    return m_profiles.Lookup(lpszName, p) ? (CExtCmdProfile*)p : NULL;
}

bool CExtCmdManager::SetupProfile(LPCTSTR lpszName, HWND hWnd)
{
    CLock lock(*this);
    if (lpszName == NULL || *lpszName == 0)
        lpszName = _T("default");
    // An existing profile is kept with its commands, so the call can be repeated.
    if (FindProfile(lpszName) == NULL)
        m_profiles.SetAt(lpszName, new CExtCmdProfile(lpszName));
    if (hWnd != NULL)
        return AttachWindowToProfile(lpszName, hWnd);
    return true;
}

// The lock covers the search only. Whoever goes on using the profile while another thread might
// remove it has to hold the lock meanwhile.
CExtCmdProfile* CExtCmdManager::GetProfile(LPCTSTR lpszName)
{
    CLock lock(*this);
    return FindProfile(lpszName);
}

bool CExtCmdManager::AttachWindowToProfile(LPCTSTR lpszName, HWND hWnd)
{
    CLock lock(*this);
    CExtCmdProfile* pProfile = FindProfile(lpszName);
    if (hWnd == NULL || pProfile == NULL)
        return false;
    CExtCmdProfile* pOld = NULL;
    // A window that is already attached keeps its profile, and the call still returns true. To
    // move a window, detach it first.
    if (!m_windows.Lookup(hWnd, pOld))
        m_windows.SetAt(hWnd, pProfile);
    return true;
}

// Climbs from the window upwards until one is attached to a profile, so the nearest one wins. The
// result points into the profile's own name and is valid only as long as the profile lives.
LPCTSTR CExtCmdManager::GetProfileNameForWindow(HWND hWnd)
{
    CLock lock(*this);
    // The limit ends the climb should the hook ever lead it round in a circle.
    for (int nGuard = 0; hWnd != NULL && nGuard < 1000; ++nGuard) {
        CExtCmdProfile* p = NULL;
        if (m_windows.Lookup(hWnd, p))
            return p->m_sName;
        // For a popup window GetParent returns the owner, so the climb also leaves owned popups.
        HWND hParent = ::GetParent(hWnd);
        if (hParent == NULL)
            return NULL;
        // The hook may name a frame to continue from in place of the parent; otherwise the climb
        // goes on at the parent.
        HWND hFrame = g_pfnGetBarFrame ? g_pfnGetBarFrame(hParent) : NULL;
        hWnd = hFrame != NULL ? hFrame : hParent;
    }
    return NULL;
}

// Gathers the windows first and removes them in a second pass, since removing keys would disturb
// the walk. The profile itself stays, and the caller must hold the lock.
int CExtCmdManager::DetachProfileWindowsImpl(CExtCmdProfile* pProfile)
{
    CList<HWND, HWND> list;
    POSITION pos = m_windows.GetStartPosition();
    while (pos != NULL) {
        HWND h;
        CExtCmdProfile* p;
        m_windows.GetNextAssoc(pos, h, p);
        if (p == pProfile)
            list.AddTail(h);
    }
    int n = 0;
    for (pos = list.GetHeadPosition(); pos != NULL;) {
        m_windows.RemoveKey(list.GetNext(pos));
        ++n;
    }
    return n;
}

bool CExtCmdManager::DetachWindow(HWND hWnd, bool bDeleteOrphanedProfile, bool* pbProfileDeleted)
{
    CLock lock(*this);
    if (pbProfileDeleted)
        *pbProfileDeleted = false;
    if (hWnd == NULL)
        return false;
    CExtCmdProfile* pProfile = NULL;
    if (!m_windows.Lookup(hWnd, pProfile))
        return false;
    // The window leaves the map before the scan below, so a match there means that another window
    // still uses the profile.
    m_windows.RemoveKey(hWnd);
    if (bDeleteOrphanedProfile) {
        bool bOther = false;
        POSITION pos = m_windows.GetStartPosition();
        while (pos != NULL && !bOther) {
            HWND h;
            CExtCmdProfile* p;
            m_windows.GetNextAssoc(pos, h, p);
            bOther = p == pProfile;
        }
        if (!bOther) {
            // The key is read from the profile, so it must be removed before the delete. This
            // relies on m_sName being the name under which the profile is stored.
            m_profiles.RemoveKey(pProfile->m_sName);
            delete pProfile;
            if (pbProfileDeleted)
                *pbProfileDeleted = true;
        }
    }
    return true;
}

int CExtCmdManager::DetachProfileWindows(LPCTSTR lpszName)
{
    CLock lock(*this);
    // Here NULL means the default profile, but an empty name means none.
    if (lpszName != NULL && *lpszName == 0)
        return 0;
    CExtCmdProfile* p = FindProfile(lpszName);
    return p ? DetachProfileWindowsImpl(p) : 0;
}

bool CExtCmdManager::RemoveProfile(LPCTSTR lpszName, bool bDetachWindows)
{
    CLock lock(*this);
    if (lpszName != NULL && *lpszName == 0)
        return false;
    CExtCmdProfile* pProfile = FindProfile(lpszName);
    if (pProfile == NULL)
        return false;
    bool bHasWindows = false;
    POSITION pos = m_windows.GetStartPosition();
    while (pos != NULL && !bHasWindows) {
        HWND h;
        CExtCmdProfile* p;
        m_windows.GetNextAssoc(pos, h, p);
        bHasWindows = p == pProfile;
    }
    // A profile in use is removed only if the caller allows its windows to be detached.
    if (bHasWindows && !bDetachWindows)
        return false;
    // The windows go first, or the window map would keep pointers to a deleted profile.
    DetachProfileWindowsImpl(pProfile);
    m_profiles.RemoveKey(pProfile->m_sName);
    delete pProfile;
    return true;
}

// Like most command methods of the manager, this takes the lock, resolves the name and leaves the
// work to the profile. An unknown name returns false, which is why the output is cleared here
// already.
bool CExtCmdManager::SetupCommand(LPCTSTR lpszName, const CExtCmdItem& item, bool bReplace, bool* pbWasAddedNew)
{
    CLock lock(*this);
    if (pbWasAddedNew)
        *pbWasAddedNew = false;
    CExtCmdProfile* p = FindProfile(lpszName);
    return p != NULL && p->SetupCmd(item, bReplace, pbWasAddedNew);
}

bool CExtCmdManager::RemoveCommand(LPCTSTR lpszName, UINT nCmdId, bool* pbWasRemoved)
{
    CLock lock(*this);
    if (pbWasRemoved)
        *pbWasRemoved = false;
    CExtCmdProfile* p = FindProfile(lpszName);
    return p != NULL && p->RemoveCmd(nCmdId, pbWasRemoved);
}

bool CExtCmdManager::RemoveCommandsByFlags(LPCTSTR lpszName, DWORD dwMask, DWORD dwExMask, bool bAllBits,
                                           bool bAllExBits)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    if (p == NULL)
        return false;
    // The result says only that the profile exists, not that a command was removed.
    p->RemoveCmdsByFlags(dwMask, dwExMask, bAllBits, bAllExBits);
    return true;
}

CExtCmdItem* CExtCmdManager::AllocateCommand(LPCTSTR lpszName, UINT nCmdId)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    return p ? p->AllocateCmd(nCmdId) : NULL;
}

CExtCmdItem* CExtCmdManager::GetCommand(LPCTSTR lpszName, UINT nCmdId)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    return p ? p->GetCmd(nCmdId) : NULL;
}

bool CExtCmdManager::SetCommandIcon(LPCTSTR lpszName, UINT nCmdId, CExtCmdIcon* pIcon, bool bTakeOwnership)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    if (p == NULL) {
        // Keeps SetCmdIcon's promise when there is no profile to call: an icon handed over is
        // released in failure too.
        if (bTakeOwnership)
            delete pIcon;
        return false;
    }
    return p->SetCmdIcon(nCmdId, pIcon, bTakeOwnership);
}

bool CExtCmdManager::SetCommandIconCopy(LPCTSTR lpszName, UINT nCmdId, const CExtCmdIcon& icon)
{
    // The const_cast is sound because without ownership SetCmdIcon only reads the icon and copies
    // it. An empty icon is passed as NULL and so removes the command's present one.
    return SetCommandIcon(lpszName, nCmdId, icon.IsEmpty() ? NULL : const_cast<CExtCmdIcon*>(&icon), false);
}

CExtCmdIcon* CExtCmdManager::GetCommandIcon(LPCTSTR lpszName, UINT nCmdId)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    return p ? p->GetCmdIcon(nCmdId) : NULL;
}

bool CExtCmdManager::UpdateFromMenu(LPCTSTR lpszName, HMENU hMenu, bool bReplace, bool bRecursive, bool bLoadTips)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    return p != NULL && p->UpdateFromMenu(hMenu, bReplace, bRecursive, bLoadTips);
}

bool CExtCmdManager::UpdateFromMenuResource(LPCTSTR lpszName, UINT nMenuId, bool bReplace, bool bLoadTips)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    return p != NULL && p->UpdateFromMenuResource(nMenuId, bReplace, bLoadTips);
}

bool CExtCmdManager::UpdateFromToolBar(LPCTSTR lpszName, LPCTSTR lpszResource, UINT** ppIds, INT* pnCount,
                                       bool bReplace, bool bLoadTips, COLORREF clrTransparent)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    return p != NULL && p->UpdateFromToolBarResource(lpszResource, ppIds, pnCount, bReplace, bLoadTips, clrTransparent);
}

bool CExtCmdManager::UpdateFromToolBarId(LPCTSTR lpszName, UINT nResourceId, UINT** ppIds, INT* pnCount, bool bReplace,
                                         bool bLoadTips, COLORREF clrTransparent)
{
    return UpdateFromToolBar(lpszName, MAKEINTRESOURCE(nResourceId), ppIds, pnCount, bReplace, bLoadTips,
                             clrTransparent);
}

bool CExtCmdManager::RemoveAllCommands(LPCTSTR lpszName)
{
    CLock lock(*this);
    CExtCmdProfile* p = FindProfile(lpszName);
    if (p == NULL)
        return false;
    // Only commands and icons go; the profile, its usage total and its attached windows remain.
    p->RemoveAllCmds();
    return true;
}

// Holds the lock for the whole walk, so no other thread that respects it can add or remove a
// profile meanwhile. A change travels from the manager to the profiles, from each to its items,
// and from an item to its icon.
#define EXT_MGR_ALL(call)                                                                                              \
    CLock lock(*this);                                                                                                 \
    POSITION pos = m_profiles.GetStartPosition();                                                                      \
    while (pos != NULL) {                                                                                              \
        CString name;                                                                                                  \
        void* p;                                                                                                       \
        m_profiles.GetNextAssoc(pos, name, p);                                                                         \
        ((CExtCmdProfile*)p)->call;                                                                                    \
    }

void CExtCmdManager::OnGlobalPaintManagerChanged()
{
    EXT_MGR_ALL(OnGlobalPaintManagerChanged())
}
void CExtCmdManager::OnSysColorChange(CExtPaintManager* pPM)
{
    EXT_MGR_ALL(OnSysColorChange(pPM))
}
void CExtCmdManager::OnSettingChange(CExtPaintManager* pPM, UINT uFlags, LPCTSTR lpszSection)
{
    EXT_MGR_ALL(OnSettingChange(pPM, uFlags, lpszSection))
}
void CExtCmdManager::OnDisplayChange(CExtPaintManager* pPM, int nDepthBPP, int cx, int cy)
{
    EXT_MGR_ALL(OnDisplayChange(pPM, nDepthBPP, cx, cy))
}
void CExtCmdManager::OnThemeChanged(CExtPaintManager* pPM, WPARAM wParam, LPARAM lParam)
{
    EXT_MGR_ALL(OnThemeChanged(pPM, wParam, lParam))
}
