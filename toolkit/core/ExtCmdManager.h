// Command items, command profiles and the process-wide command manager.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>
#include "toolkit/core/ExtCmdIcon.h"

class CExtCmdProfile;
class CExtCmdManager;

// One command's record: its texts, its state bits and its usage counter. The profile stores items
// by pointer under their id, so code that has fetched an item changes the shared record itself,
// not a copy of it.
class CExtCmdItem
{
public:
    // Each value is a single bit, so states combine with OR: disabled plus checked is 0x1 | 0x2 =
    // 0x3. The first bit is negative: a flag word of zero describes an enabled, unchecked command.
    enum : UINT
    {
        STATE_DISABLED = 0x00000001,
        STATE_CHECK = 0x00000002,
        STATE_RADIO = 0x00000004,
        STATE_INDETERMINATE = 0x00000008,
        STATE_BASICCMDPROP = 0x00000010,
        STATE_NO_USAGE_COUNT = 0x00000020,
        STATE_TEMPORARY = 0x00000040,
    };

    // The default id is -1 when read as an int, so CExtCmdManager::IsValidCommandId rejects it
    // until a real id is set. The constructor is explicit so that a bare number does not silently
    // turn into an item where one is expected.
    explicit CExtCmdItem(UINT nCmdId = 0xFFFFFFFF);
    CExtCmdItem(const CExtCmdItem& other);
    CExtCmdItem& operator=(const CExtCmdItem& other);

    virtual void AssignFrom(const CExtCmdItem& other);
    virtual void UpdateFrom(const CExtCmdItem* pOther);
    virtual void CheckUsageOverflow();
    virtual ~CExtCmdItem();
    virtual void ResetTips();
    virtual bool LoadResourceStrings();
    // Takes a menu string: line breaks dropped, trimmed, the part after the
    // first tab becoming the accelerator text.
    void AnalyzeMenuText(LPCTSTR lpszText);
    virtual void FillMissing(const CExtCmdItem* pOther);

    virtual UINT SetBasic(bool bOn = true);
    virtual bool IsBasic() const;
    virtual bool IsRarelyUsed() const;
    virtual UINT SetNoUsageCount(bool bOn = true);
    virtual bool IsNoUsageCount() const;
    virtual UINT SetEnabled(bool bOn = true);
    virtual bool IsEnabled() const;
    virtual UINT SetChecked(bool bOn = true);
    virtual bool IsChecked() const;
    virtual UINT SetRadio(bool bOn = true);
    virtual bool IsRadio() const;
    // The check kind of the active window of the MDI window list.
    void SetActiveWindowMark(bool bOn);
    virtual UINT SetIndeterminate(bool bOn = true);
    virtual bool IsIndeterminate() const;
    virtual UINT SetTemporary(bool bOn = true);
    virtual bool IsTemporary() const;
    // Further state bits, one accessor pair per bit: stored and copied only.
    virtual UINT SetStateBit7(bool bOn = true);
    virtual bool IsStateBit7() const;
    virtual UINT SetStateBit8(bool bOn = true);
    virtual bool IsStateBit8() const;
    virtual UINT SetStateBit9(bool bOn = true);
    virtual bool IsStateBit9() const;
    virtual UINT SetStateBit14(bool bOn = true);
    virtual bool IsStateBit14() const;
    virtual UINT SetStateBit29(bool bOn = true);
    virtual bool IsStateBit29() const;
    virtual UINT SetStateBit30(bool bOn = true);
    virtual bool IsStateBit30() const;
    virtual UINT SetStateBit31(bool bOn = true);
    virtual bool IsStateBit31() const;
    virtual UINT SetStateBit15(bool bOn = true);
    virtual bool IsStateBit15() const;
    virtual UINT SetStateBit16(bool bOn = true);
    virtual bool IsStateBit16() const;
    virtual UINT SetStateBit17(bool bOn = true);
    virtual bool IsStateBit17() const;
    virtual UINT SetStateBit18(bool bOn = true);
    virtual bool IsStateBit18() const;
    virtual UINT SetStateBit19(bool bOn = true);
    virtual bool IsStateBit19() const;
    virtual UINT SetStateBit20(bool bOn = true);
    virtual bool IsStateBit20() const;
    virtual UINT SetStateBit21(bool bOn = true);
    virtual bool IsStateBit21() const;
    virtual UINT SetExStateBit0(bool bOn = true);
    virtual bool IsExStateBit0() const;
    // Takes a mask, not a bit number: bit 7 is passed as 0x80.
    UINT SetStateBit(UINT nMask, bool bOn);
    // True when at least one bit of the mask is set, not only when all of them are: with flags 0x2
    // and mask 0x6 the result is 0x2, hence true. It reads m_dwStateFlags only, so bits of
    // m_dwExStateFlags can't be tested here.
    bool TestStateBit(UINT nMask) const { return (m_dwStateFlags & nMask) != 0; }

    // Runs the command-update routing of pTarget for this command.
    virtual bool DoUpdateCmdUI(CCmdTarget* pTarget, UINT nIndex = 0);
    virtual bool DeliverToOwner(HWND hWnd, bool bSend = false);
    virtual bool DeliverToWindow(CWnd* pWnd, bool bSend = false);
    virtual bool Deliver(HWND hWnd, bool bSend = false);

    virtual UINT GetUsageCount() const;
    virtual UINT GetUsagePercent() const;
    virtual void IncrementUsageCount();
    virtual void ResetUsageCount();
    virtual UINT GetProfileTotalUsage() const;
    virtual UINT GetProfileRarelyPercent() const;
    virtual void SetProfileRarelyPercent(UINT nPercent);

    virtual void OnGlobalPaintManagerChanged();
    virtual void OnSysColorChange(CExtPaintManager* pPM);
    virtual void OnSettingChange(CExtPaintManager* pPM, UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(CExtPaintManager* pPM, int nDepthBPP, int cx, int cy);
    virtual void OnThemeChanged(CExtPaintManager* pPM, WPARAM wParam, LPARAM lParam);

    virtual CString GetTipTextForDisplay() const;
    virtual CString GetTextForDisplay() const;
    virtual CString GetDescription() const;
    virtual bool IsUsagePersistent() const;

    // Plain back pointer: the item does not keep the profile alive, so it must not be followed
    // once the profile has been destroyed.
    CExtCmdProfile* m_pProfile;
    // The map in the profile holds its own copy of the key. Changing this field on a registered
    // item does not move its entry, and lookups by the new id would miss it.
    UINT m_nCmdId;
    // A position rather than a pointer, so it is only meaningful while the order of the icons it
    // refers to stays the same.
    int m_nIconIdx;
    DWORD m_dwStateFlags;
    // A second word for further flags; the same bit value means different things here and in
    // m_dwStateFlags, so masks for the two must not be mixed.
    DWORD m_dwExStateFlags;
    CString m_sMenuText, m_sToolbarText, m_sTipTool, m_sTipStatus, m_sAccelText;
    LPARAM m_nLParamUserData;
    UINT m_nUsageTickCount;

    static bool IsSystemCommandRange(UINT nCmdId);
};

// Lets the platform's command-update routing write into a command item.
class CExtCmdItemUI : public CCmdUI
{
public:
    CExtCmdItemUI(CExtCmdItem* pCmd, UINT nIndexMax = 0);
    // Update handlers call these methods through the CCmdUI base. They are overridden because the
    // base versions act on a menu or a control window, while here the target is a command item.
    virtual void Enable(BOOL bOn = TRUE) override;
    // The platform's check value has three states (0 off, 1 on, 2 indeterminate), while the item
    // has separate bits for checked and indeterminate.
    virtual void SetCheck(int nCheck = 1) override;
    virtual void SetRadio(BOOL bOn = TRUE) override;
    virtual void SetText(LPCTSTR lpszText) override;
    // Not owned; the item has to outlive the routing call that uses this object.
    CExtCmdItem* m_pCmd;
};

// A named set of commands with their icons. Commands sit in a map, so an id occurs at most once
// per profile; icons sit in an array of their own.
class CExtCmdProfile
{
public:
    // The map holds raw pointers and does not delete what they point to when entries are removed,
    // so removal has to deal with the items separately. Iteration order is not the order of the
    // ids.
    typedef CMap<UINT, UINT, CExtCmdItem*, CExtCmdItem*> cmd_container_t;
    // Only adds type casts to CPtrArray; like the map, it never deletes the icons it points to.
    typedef CTypedPtrArray<CPtrArray, CExtCmdIcon*> icon_container_t;

    explicit CExtCmdProfile(LPCTSTR lpszName = NULL);
    // Copying is written out because the MFC containers can't be copied by a generated
    // constructor. Copying just the pointers would leave two profiles sharing the same items.
    CExtCmdProfile(const CExtCmdProfile& other);
    CExtCmdProfile& operator=(const CExtCmdProfile& other);
    virtual ~CExtCmdProfile();

    virtual bool SetupCmd(const CExtCmdItem& item, bool bReplace = false, bool* pbWasAddedNew = NULL);
    virtual bool RemoveCmd(UINT nCmdId, bool* pbWasRemoved = NULL);
    virtual void RemoveAllCmds();
    virtual bool RemoveCmdsByFlags(DWORD dwMask, DWORD dwExMask, bool bAllBits = false, bool bAllExBits = false);
    // The default of 0 can't be mistaken for a real command, since 0 fails IsValidCommandId.
    virtual CExtCmdItem* AllocateCmd(UINT nCmdId = 0);
    virtual CExtCmdItem* GetCmd(UINT nCmdId);
    virtual bool SetCmdIcon(UINT nCmdId, CExtCmdIcon* pIcon, bool bTakeOwnership = false);
    virtual CExtCmdIcon* GetCmdIcon(UINT nCmdId);
    virtual bool IsCmdRegistered(UINT nCmdId) const;
    virtual bool UpdateFromMenuResource(UINT nMenuId, bool bReplace = true, bool bLoadTips = true);
    virtual bool UpdateFromMenu(HMENU hMenu, bool bReplace = true, bool bRecursive = true, bool bLoadTips = true);
    // The ids come back through a pointer to a pointer, so the caller doesn't need to know the
    // number of buttons beforehand. Both outputs may be left out. The default transparent colour
    // is light grey, 0xC0C0C0.
    virtual bool UpdateFromToolBarResource(LPCTSTR lpszResource, UINT** ppIds = NULL, INT* pnCount = NULL,
                                           bool bReplace = true, bool bLoadTips = true,
                                           COLORREF clrTransparent = RGB(192, 192, 192));
    // From a tool-bar control (the class library has no tool-bar class of its own: the control's window is
    // asked directly).
    virtual bool UpdateFromToolBar(HWND hWndToolBar, bool bReplace = true, bool bLoadTips = true);
    // No length is passed, so the array itself has to mark where it ends.
    virtual bool SetBasicCommands(const UINT* pIds, bool bOn = true);
    virtual bool SerializeState(CArchive& ar, bool bThrow = false);
    // One method serves both directions, chosen by bSave, so company, product and root key must be
    // the same on loading as on saving for the state to be found again.
    virtual bool SaveLoadStateToRegistry(LPCTSTR lpszCompany, LPCTSTR lpszProduct, bool bSave,
                                         HKEY hRootKey = HKEY_CURRENT_USER, bool bThrow = false);
    virtual void OnGlobalPaintManagerChanged();
    virtual void OnSysColorChange(CExtPaintManager* pPM);
    virtual void OnSettingChange(CExtPaintManager* pPM, UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(CExtPaintManager* pPM, int nDepthBPP, int cx, int cy);
    virtual void OnThemeChanged(CExtPaintManager* pPM, WPARAM wParam, LPARAM lParam);
    virtual void ResetUsageStatistics();
    virtual void AssignFrom(const CExtCmdProfile& other);
    // Virtual so that a derived profile can supply its own class of item.
    virtual CExtCmdItem* CreateItemCopy(const CExtCmdItem* pItem);

    INT_PTR GetCmdCount() const { return m_cmds.GetCount(); }
    INT_PTR GetIconCount() const { return m_icons.GetSize(); }

    // The manager's map keeps its own copy of the name as key, so assigning here does not rename
    // the profile for lookups.
    CString m_sName;
    UINT m_nRarelyPercent;
    UINT m_nTotalTickCount;
    cmd_container_t m_cmds;
    icon_container_t m_icons;
    LPARAM m_nLParamUserData;

protected:
    // Taking an element out of an array moves the later ones down: after removing position 3, the
    // icon at 5 is at 4. Icon indices kept in items have to follow, or commands would show their
    // neighbour's icon.
    void RemoveIconAt(int nIdx);
};

// Decodes a tool-bar resource (type 241) and its bitmap.
class CExtToolBarResourceLoader
{
public:
    // Each resource handle is paired with its module because a handle is valid only with the
    // module it was found in; the buttons and the bitmap may come from different modules. The
    // default colour 0xFFFFFFFF is no RGB value, unlike the light grey default of the profile's
    // loading method.
    CExtToolBarResourceLoader(HINSTANCE hInstToolBar, HRSRC hRsrcToolBar, HINSTANCE hInstBitmap, HRSRC hRsrcBitmap,
                              COLORREF clrTransparent = COLORREF(-1));
    virtual ~CExtToolBarResourceLoader();
    // A null item array is the sign that nothing was loaded. The two counts below test it first
    // and give 0, so loops over them do not run on an empty loader.
    bool IsEmpty() const { return m_pItems == NULL; }
    int GetItemCount() const { return IsEmpty() ? 0 : m_nItemCount; }
    int GetButtonCount() const { return IsEmpty() ? 0 : m_nButtonCount; }
    UINT GetItemId(int i) const;
    void GetItemIDs(UINT** ppIds, INT* pnCount) const;
    UINT ExtractButtonIcon(int i, CExtCmdIcon& icon) const;

private:
    // Items include separators, which have no image in the bitmap, so the two numberings drift
    // apart: button, button, separator, button makes 4 items but 3 buttons, and the last one is
    // item 3 but button 2.
    UINT* m_pItems;
    UINT* m_pButtons;
    int m_nItemCount, m_nButtonCount;
    COLORREF m_clrTransparent;
    CExtBitmap m_bitmap;
    int m_cxButton, m_cyButton;
    WORD m_nVersion;
    // Copying is forbidden because a memberwise copy would leave two objects holding the same raw
    // arrays.
    CExtToolBarResourceLoader(const CExtToolBarResourceLoader&) = delete;
    void operator=(const CExtToolBarResourceLoader&) = delete;
};

// Process-wide registry of command profiles and window bindings. Its
// operations are serialised by a lock so that the main thread and the
// CAN-monitor threads can use it at the same time.
class CExtCmdManager
{
public:
    // Gives the rest of the program its access to the manager through the arrow operator. That
    // access takes no lock by itself.
    class CExtCmdManagerAutoPtr
    {
    public:
        CExtCmdManagerAutoPtr();
        virtual ~CExtCmdManagerAutoPtr();
        CExtCmdManager* operator->() { return m_pManager; }
        CExtCmdManager* GetCmdManager() { return m_pManager; }
        void OnGlobalPaintManagerChanged();
        // The source window is used at this level only: the manager's own notification methods
        // have no parameter for it.
        void OnSysColorChange(CExtPaintManager* pPM, HWND hWndSource);
        void OnSettingChange(CExtPaintManager* pPM, HWND hWndSource, UINT uFlags, LPCTSTR lpszSection);
        void OnDisplayChange(CExtPaintManager* pPM, HWND hWndSource, int nDepthBPP, int cx, int cy);
        void OnThemeChanged(CExtPaintManager* pPM, HWND hWndSource, WPARAM wParam, LPARAM lParam);

    private:
        CExtCmdManager* m_pManager;
    };

    // Answers whether a window is the theme owner's notification source;
    // installed by the paint-manager layer (none: every window is).
    typedef bool (*PFN_IsNotificationSource)(HWND hWnd);
    // Static, so there is one hook for the whole process and a later installation replaces the
    // earlier one.
    static PFN_IsNotificationSource g_pfnIsNotificationSource;
    // Gives the dock-site frame of a control bar (not a dock bar), or null for
    // any other window; installed by the control bars (toolkit/bars). NULL:
    // the search goes on from a bar's parent as from any window's.
    typedef HWND (*PFN_GetBarFrame)(HWND hWndParent);
    static PFN_GetBarFrame g_pfnGetBarFrame;

    CExtCmdManager();
    virtual ~CExtCmdManager();

    // The cast makes ids from 0x80000000 up negative, so 1 to 0x7FFFFFFF pass while 0 and
    // 0xFFFFFFFF fail. System command ids such as 0xF000 pass as well; use IsSystemCommandId to
    // tell them apart.
    static bool IsValidCommandId(UINT nCmdId) { return (int)nCmdId > 0; }
    static bool IsSystemCommandId(UINT nCmdId)
    {
        // Both ends are included: 0xF1EF is in, 0xF1F0 is not, and the second range holds just ten
        // ids. Ordinary MFC ids such as ID_FILE_NEW (0xE100) lie outside.
        return (nCmdId >= 0xF000 && nCmdId <= 0xF1EF) || (nCmdId >= 0xFF00 && nCmdId <= 0xFF09);
    }

    bool SetupProfile(LPCTSTR lpszName, HWND hWnd = NULL);
    // The pointer stays usable only as long as the profile exists. When other threads may remove
    // it, hold Lock from before this call until the last use; the same goes for GetCommand and
    // GetCommandIcon.
    CExtCmdProfile* GetProfile(LPCTSTR lpszName);
    bool AttachWindowToProfile(LPCTSTR lpszName, HWND hWnd);
    // Returns a pointer to text the caller does not own; copy it if it must survive removal of the
    // profile.
    LPCTSTR GetProfileNameForWindow(HWND hWnd);
    // Several windows can share one profile, so detaching one window does not by itself mean that
    // the profile is unused.
    bool DetachWindow(HWND hWnd, bool bDeleteOrphanedProfile = false, bool* pbProfileDeleted = NULL);
    int DetachProfileWindows(LPCTSTR lpszName);
    bool RemoveProfile(LPCTSTR lpszName, bool bDetachWindows = false);

    bool SetupCommand(LPCTSTR lpszName, const CExtCmdItem& item, bool bReplace = false, bool* pbWasAddedNew = NULL);
    bool RemoveCommand(LPCTSTR lpszName, UINT nCmdId, bool* pbWasRemoved = NULL);
    bool RemoveCommandsByFlags(LPCTSTR lpszName, DWORD dwMask, DWORD dwExMask, bool bAllBits = false,
                               bool bAllExBits = false);
    CExtCmdItem* AllocateCommand(LPCTSTR lpszName, UINT nCmdId = 0);
    CExtCmdItem* GetCommand(LPCTSTR lpszName, UINT nCmdId);
    bool SetCommandIcon(LPCTSTR lpszName, UINT nCmdId, CExtCmdIcon* pIcon, bool bTakeOwnership = false);
    // Takes the icon by const reference, so unlike SetCommandIcon there is no ownership to hand
    // over and the caller keeps its icon.
    bool SetCommandIconCopy(LPCTSTR lpszName, UINT nCmdId, const CExtCmdIcon& icon);
    CExtCmdIcon* GetCommandIcon(LPCTSTR lpszName, UINT nCmdId);
    bool UpdateFromMenu(LPCTSTR lpszName, HMENU hMenu, bool bReplace = true, bool bRecursive = true,
                        bool bLoadTips = true);
    bool UpdateFromMenuResource(LPCTSTR lpszName, UINT nMenuId, bool bReplace = true, bool bLoadTips = true);
    bool UpdateFromToolBar(LPCTSTR lpszName, LPCTSTR lpszResource, UINT** ppIds = NULL, INT* pnCount = NULL,
                           bool bReplace = true, bool bLoadTips = true, COLORREF clrTransparent = RGB(192, 192, 192));
    bool UpdateFromToolBarId(LPCTSTR lpszName, UINT nResourceId, UINT** ppIds = NULL, INT* pnCount = NULL,
                             bool bReplace = true, bool bLoadTips = true, COLORREF clrTransparent = RGB(192, 192, 192));

    virtual bool RemoveAllCommands(LPCTSTR lpszName);
    virtual void OnGlobalPaintManagerChanged();
    virtual void OnSysColorChange(CExtPaintManager* pPM);
    virtual void OnSettingChange(CExtPaintManager* pPM, UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(CExtPaintManager* pPM, int nDepthBPP, int cx, int cy);
    virtual void OnThemeChanged(CExtPaintManager* pPM, WPARAM wParam, LPARAM lParam);

    // The lock of the manager; callers that work on a profile's items
    // across several calls may hold it (it is recursive).
    void Lock() { ::EnterCriticalSection(&m_cs); }
    // Must be called by the locking thread once for each Lock: after two nested Locks, one Unlock
    // still keeps other threads out. Early returns and exceptions between the two calls need care,
    // since nothing releases the lock automatically.
    void Unlock() { ::LeaveCriticalSection(&m_cs); }

protected:
    // Values are untyped pointers and must be cast back to CExtCmdProfile. Keys compare
    // case-sensitively, so "Main" and "main" are two profiles.
    CMapStringToPtr m_profiles;
    // One entry per window, so a window has at most one profile. Windows can reuse a handle after
    // its window is destroyed; an entry left behind would then bind an unrelated window.
    CMap<HWND, HWND, CExtCmdProfile*, CExtCmdProfile*> m_windows;
    CRITICAL_SECTION m_cs;
    CExtCmdProfile* FindProfile(LPCTSTR lpszName, bool bNullIsDefault = true);
    int DetachProfileWindowsImpl(CExtCmdProfile* pProfile);

private:
    // A critical section can't be copied, and a second manager sharing the same profile pointers
    // would have no common lock.
    CExtCmdManager(const CExtCmdManager&) = delete;
    void operator=(const CExtCmdManager&) = delete;
};

// Constructors of globals in other source files must not rely on this object, because the order of
// initialisation between source files is not defined.
extern CExtCmdManager::CExtCmdManagerAutoPtr g_CmdManager;
