// The toolkit's owner-drawn popup menu: its items, layout, painting,
// placement, and the process-wide menu site that tracks one menu chain at a
// time through thread hooks.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <afxgdi.h>
#include <afxctl.h>

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/menus/ExtPopupBaseWnd.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

class CExtCmdItem;
class CExtPaintManager;
class CExtPopupMenuWnd;
class CExtPopupMenuSite;
class CExtPopupMenuTipWnd;

class CExtPopupMenuWnd : public CExtPopupBaseWnd, public IExtPaintPopupMenu
{
    DECLARE_DYNCREATE(CExtPopupMenuWnd)
public:
    class CInPlaceEditWnd;
    struct MENUITEMDATA;

    // The guard held while an item-focus notification runs.
    typedef CExtPopupItemFocusTracker ItemFocusTracker_t;
    typedef CExtPopupExpandRects ExpandEffectRects_t;
    typedef bool (*PFN_BEFORE_COMMAND)(CExtPopupMenuWnd* pPopup, MENUITEMDATA* pItem);
    typedef void (*PFN_CLICK)(CExtPopupMenuWnd* pPopup, MENUITEMDATA* pItem);
    // Callbacks of an edit item's field: the validator accepts or refuses a change
    // (current, proposed); the commit takes the text (null: it goes into the item's
    // value); the message callback sees every message of the field first (true:
    // handled, with *pResult).
    typedef bool (*PFN_INPLACE_VALIDATE)(CInPlaceEditWnd* pEdit, LPARAM lCookie, const CString& sCurrent,
                                         const CString& sProposed);
    typedef void (*PFN_INPLACE_COMMIT)(CInPlaceEditWnd* pEdit, LPARAM lCookie, const CString& sText);
    typedef bool (*PFN_INPLACE_MESSAGE)(LRESULT* pResult, UINT message, WPARAM wParam, LPARAM lParam,
                                        CInPlaceEditWnd* pEdit, LPARAM lCookie);

    // Track flags (TrackPopupMenu).
    enum e_track_flags_t : DWORD
    {
        TPMX_ALIGN_MASK = 0x0000000F,
        TPMX_RIGHTALIGN = 1,
        TPMX_CENTERALIGN = 2,
        TPMX_LEFTALIGN = 3,
        TPMX_BOTTOMALIGN = 4,
        TPMX_VCENTERALIGN = 5,
        TPMX_TOPALIGN = 6,
        TPMX_COMBINE_ANY = 0x00000010,
        TPMX_COMBINE_DEFAULT = 0x00000020,
        TPMX_COMBINE_MASK = 0x00000030,
        TPMX_SELECT_ANY = 0x00000040,
        TPMX_DO_MESSAGE_LOOP = 0x00000080,
        TPMX_NO_HIDE_RARELY = 0x00000100,
        TPMX_NO_WM_COMMAND = 0x00000200,
        TPMX_NO_CMD_UI = 0x00000400,
        TPMX_OWNERDRAW_FIXED = 0x00000800,
        TPMX_NO_SHADOWS = 0x00001000,
        TPMX_HELP_MODE = 0x00002000,
        TPMX_HOSTED = 0x00004000,
        TPMX_FORCE_NO_ANIMATION = 0x00008000,
        TPMX_PALETTE = 0x00010000,
        TPMX_PALETTE_BKGND = 0x00020000,
        TPMX_TEAROFF = 0x00040000,
        TPMX_NO_SITE = 0x00080000,
        TPMX_FADE_OUT = 0x00100000,
        TPMX_FOOTER = 0x00200000,
        TPMX_FOOTER_BUTTON1 = 0x00400000,
        TPMX_FOOTER_BUTTON2 = 0x00800000,
        TPMX_CANCELLED = 0x01000000,
        TPMX_NO_ANIMATION = 0x02000000,
        TPMX_RESIZABLE = 0x04000000,
        TPMX_RESIZABLE_V = 0x08000000,
        TPMX_NO_ACCEL_TEXT = 0x20000000,
        TPMX_PASS_BUSY_CLICKS = 0x40000000,
    };
    // m_nMenuFlags
    enum : BYTE
    {
        MF_TOP = 0x01,
        MF_SCROLLING = 0x02,
        MF_HIDDEN_ITEMS = 0x04,
        MF_EXPANDED = 0x08,
        MF_COVERED = 0x10,
        MF_DELAYED_CLOSE = 0x20,
    };
    // Service-area codes of HitTest and GetItemRect.
    enum : int
    {
        IDX_NOTHING = -1,
        IDX_SCROLL_UP = -2,
        IDX_SCROLL_DOWN = -3,
        IDX_EXPAND = -4,
        IDX_TEAROFF = -5,
        IDX_FOOTER1 = -6,
        IDX_FOOTER2 = -7,
    };
    // Navigation codes of FindNavigationTarget.
    enum : int
    {
        NAV_FIRST_OR_EXPAND = -100,
        NAV_CURRENT = -101,
        NAV_NEXT = -102,
        NAV_PREV = -103,
        NAV_PALETTE_DOWN = -104,
        NAV_PALETTE_UP = -105,
        NAV_PAGE_UP = -106,
        NAV_PAGE_DOWN = -107,
    };
    // Timers.
    enum : UINT
    {
        ID_TIMER_DELAYED_CLOSE = 664,
        ID_TIMER_DELAYED_OPEN = 667,
        ID_TIMER_SCROLL = 668,
        ID_TIMER_EXPAND_HOVER = 670,
        ID_TIMER_FADE_OUT = 674,
        ID_TIMER_AUTO_EXPAND = 675,
    };

    // One item.
    struct MENUITEMDATA
    {
        enum : BYTE
        {
            DF_FOCUSED = 0x01,
            DF_DISPLAYED = 0x02,
            DF_ALWAYS = 0x04,
            DF_NO_LEFT_AREA = 0x10,
            DF_COLUMN_BREAK = 0x20,
            DF_DEFAULT = 0x40,
            DF_NO_SUBMENU = 0x80
        };
        enum : BYTE
        {
            SF_ALWAYS_ENABLED = 0x01,
            SF_APPEARANCE_2 = 0x02,
            SF_APPEARANCE_4 = 0x04,
            SF_APPEARANCE_8 = 0x08,
            SF_CHECKED = 0x10,
            SF_RADIO = 0x20,
            SF_ENABLED = 0x40,
            SF_INDETERMINATE = 0x80
        };
        enum : BYTE
        {
            KF_CHECK_AREA = 0x01,
            KF_SPECIFIC = 0x02,
            KF_EMPTY_TEXT = 0x04,
            KF_ENTER_DEFAULT = 0x08
        };

        CExtPopupMenuWnd* m_pPopup;
        int m_nIndex;
        UINT m_nCmdID;
        CString m_sText;
        CString m_sAccelText;
        CString m_sTipText;
        CString m_sExtText;
        CExtCmdIcon m_icon;
        int m_nWidth, m_nHeight;
        RECT m_rcCache0, m_rcCache1;
        int m_nLeftAreaWidth;
        int m_nMarginLeft, m_nMarginTop, m_nMarginRight, m_nMarginBottom;
        BYTE m_nDisplayFlags;
        BYTE m_nStateFlags;
        BYTE m_nKindFlags;
        PFN_BEFORE_COMMAND m_pCbBeforeCommand;
        PFN_CLICK m_pCbClick;
        DWORD m_cAccessChar;
        HWND m_hWndCmdReceiver;
        CInPlaceEditWnd* m_pInplaceEdit;
        CString* m_pInplaceValue;
        PFN_INPLACE_VALIDATE m_pCbInplaceValidate;
        PFN_INPLACE_COMMIT m_pCbInplaceCommit;
        PFN_INPLACE_MESSAGE m_pCbInplaceKey;
        LPARAM m_lParamInplaceCookie;
        int m_nInplaceEditWidth;
        BYTE m_nInplaceFlags;
        CString m_sInplaceBuffer;
        CExtPopupMenuWnd* m_pOwner;

        explicit MENUITEMDATA(CExtPopupMenuWnd* pOwner = NULL);
        MENUITEMDATA(const MENUITEMDATA& other) = default;
        MENUITEMDATA& operator=(const MENUITEMDATA& other) = default;

        bool IsSeparator() const { return m_nCmdID == 0; }
        bool IsPopup() const { return m_nCmdID == (UINT)-1; }
        bool IsSpecific() const { return (m_nKindFlags & KF_SPECIFIC) != 0; }
        bool IsDisplayed() const { return (m_nDisplayFlags & (DF_DISPLAYED | DF_ALWAYS)) != 0; }
        bool IsNoLeftArea() const { return (m_nDisplayFlags & DF_NO_LEFT_AREA) != 0; }
        bool IsDefault() const { return (m_nDisplayFlags & DF_DEFAULT) != 0; }
        bool IsEditItem() const { return m_pInplaceValue != NULL; }
        bool IsEnabled() const;
        bool IsChecked() const { return (m_nStateFlags & SF_CHECKED) != 0; }
        bool IsRadio() const { return (m_nStateFlags & SF_RADIO) != 0; }
        int GetMarginLeft() const { return m_nMarginLeft < 0 ? 1 : m_nMarginLeft; }
        int GetMarginTop() const { return m_nMarginTop < 0 ? 0 : m_nMarginTop; }
        int GetMarginRight() const { return m_nMarginRight < 0 ? 1 : m_nMarginRight; }
        int GetMarginBottom() const { return m_nMarginBottom < 0 ? 1 : m_nMarginBottom; }
        int GetFullHeight() const { return m_nHeight + GetMarginTop() + GetMarginBottom(); }
        int GetFullWidth() const { return m_nWidth + GetMarginLeft() + GetMarginRight(); }

        bool Enable(bool bOn);
        void SetText(LPCTSTR lpszText);
        void SetAccelText(LPCTSTR lpszText) { m_sAccelText = lpszText != NULL ? lpszText : _T(""); }
        void SetTipText(LPCTSTR lpszText) { m_sTipText = lpszText != NULL ? lpszText : _T(""); }
        void SetTextSplit(LPCTSTR lpszText);
        void UpdateAccessChar();
        CString GetTipText() const;
        CString GetInplaceText() const;
        CExtCmdItem* GetCmdItem() const;
        CExtCmdIcon* GetIcon();
        void MeasureItem(CExtPaintManager* pPM);
        // Makes the item's edit field (hidden) over the item; false when it cannot.
        bool CreateInplaceEdit(CExtPopupMenuWnd* pMenu, const RECT& rcItem);
        bool IsInplaceEditVisible() const;
        // m_nInplaceFlags
        enum : BYTE
        {
            IF_EDITABLE = 0x01,
            IF_BUFFER = 0x02,
            IF_OWN_EDIT = 0x04 // the menu made the edit object and deletes it
        };
    };

    // The in-place edit field of an edit item: a child of the menu, hidden
    // until the item is chosen; Enter commits, Esc returns to the menu.
    class CInPlaceEditWnd : public CEdit
    {
    public:
        CInPlaceEditWnd(CString* pValue, PFN_INPLACE_VALIDATE pCbValidate, PFN_INPLACE_COMMIT pCbCommit,
                        PFN_INPLACE_MESSAGE pCbMessage, LPARAM lParamCookie);
        ~CInPlaceEditWnd() override;
        virtual bool Create(CExtPopupMenuWnd* pMenu, const RECT& rc, UINT nCmdID);
        bool IsCommitted() const { return (m_nFlags & 0x01) != 0; }

        static UINT g_nMsgDeleteSelection, g_nMsgSelectAll;

        PFN_INPLACE_VALIDATE m_pCbValidate;
        PFN_INPLACE_COMMIT m_pCbCommit;
        PFN_INPLACE_MESSAGE m_pCbMessage;
        LPARAM m_lParamCookie;
        CString* m_pValue;
        CString m_sTextAtStart;
        BYTE m_nFlags;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        // Runs the default handling of a key or character and undoes it when the validator refuses.
        LRESULT ChangeValidated(UINT message, WPARAM wParam, LPARAM lParam);
        bool Validate(const CString& sCurrent, const CString& sProposed);
        CExtPopupMenuWnd* GetMenu() const;
    };

    // Command-UI object that updates items before a menu is shown.
    class CExtPopupMenuCmdUI : public CCmdUI
    {
    public:
        CExtPopupMenuCmdUI(HWND hWndCmdReceiver, CExtPopupMenuWnd* pPopup);
        void Enable(BOOL bOn = TRUE) override;
        void SetCheck(int nCheck = 1) override;
        void SetRadio(BOOL bOn = TRUE) override;
        void SetText(LPCTSTR lpszText) override;
        HWND m_hWndCmdReceiver;
        CExtPopupMenuWnd* m_pPopup;
        MENUITEMDATA* m_pItem;
    };

    // One painted item.
    struct VisibleItemDefinition_t
    {
        enum : BYTE
        {
            RARELY = 0x01,
            RARELY_PREV = 0x02,
            RARELY_NEXT = 0x04,
            SEPARATOR = 0x08,
            POPUP = 0x10
        };
        int m_nIndex;
        BYTE m_nFlags;
        UINT m_nCmdID;
        RECT m_rcItem; // without margins
        RECT m_rcItemWithMargins;
        VisibleItemDefinition_t()
            : m_nIndex(-1), m_nFlags(0), m_nCmdID(0), m_rcItem{0, 0, 0, 0}, m_rcItemWithMargins{0, 0, 0, 0}
        {}
    };
    typedef CArray<VisibleItemDefinition_t, VisibleItemDefinition_t&> visible_items_t;

    // Records sent to the command receiver.
    struct PrepareMenuData
    {
        enum : BYTE
        {
            ITEMS_CHANGED = 0x01,
            CANCEL = 0x02,
            ONE_LEVEL = 0x04
        };
        BYTE m_nResult;
        CExtPopupMenuWnd* m_pPopup;
    };
    struct DrawBackgroundData
    {
        enum : BYTE
        {
            BKGND_PAINTED = 0x01,
            BORDER_PAINTED = 0x02
        };
        CDC* m_pDC;
        RECT m_rcMenu;
        BYTE m_nFlags;
        CExtPopupMenuWnd* m_pPopup;
    };
    struct DrawItemData
    {
        enum : BYTE
        {
            OFFER = 0x01,
            POPUP = 0x02,
            RARELY = 0x04,
            RARELY_PREV = 0x08,
            RARELY_NEXT = 0x10
        };
        CDC* m_pDC;
        RECT m_rcItem;
        RECT m_rcItemWithMargins;
        MENUITEMDATA* m_pItem;
        CExtPopupMenuWnd* m_pPopup;
        BYTE m_nFlags;
    };
    struct DrawLeftAreaData
    {
        CDC* m_pDC;
        RECT m_rcLeftArea;
        CExtPopupMenuWnd* m_pPopup;
    };
    struct ItemCoveringNotification
    {
        enum : BYTE
        {
            OPEN_WITH_FOCUS = 0x01,
            SELECT_FIRST = 0x02,
            COVERED = 0x04
        };
        CExtPopupMenuWnd* m_pPopup;
        void* m_pBarButton;
        int m_nItemIndex;
        int m_nKind; // 0 loses the focus, 1 gets it, 2 sub-menu scheduled to open
        BYTE m_nFlags;
    };
    struct TranslateEventData
    {
        enum : BYTE
        {
            HANDLED = 0x01,
            PASS_ON = 0x02
        };
        CExtPopupMenuWnd* m_pPopup;
        BYTE m_nFlags;
        UINT m_nKeyOrMessage;
        WPARAM m_nValue1;
        LPARAM m_nValue2;
    };
    // A footer button (track flags 0x400000, 0x800000) asked for its width (no DC)
    // or painted by the receiver (with DC), through g_nMsgRibbonFileMenuButtonQuery.
    struct FooterButtonData
    {
        enum : BYTE
        {
            HOVER = 0x01,
            PRESSED = 0x02,
            ANSWERED = 0x04
        };
        CExtPopupMenuWnd* m_pPopup;
        DWORD m_dwButtonFlag;
        CDC* m_pDC;
        int m_nWidth;
        RECT m_rcButton;
        BYTE m_nFlags;
        CExtCmdIcon* m_pIcon;
        CString m_sText;
    };
    // Sent with g_nMsgRibbonFileMenuButtonInvocation when a footer button is pressed.
    struct FooterButtonInvocation
    {
        DWORD m_dwButtonFlag;
        HWND m_hWndCmdReceiver;
        HWND m_hWndBarNotify;
        BYTE m_nFlags; // 0x01 handled
    };
    struct InstantiateRequest
    {
        CRuntimeClass* m_pClass;
        CExtPopupMenuWnd* m_pOwner;
        LPVOID m_pCookie;
        CExtPopupMenuWnd* m_pResult;
    };

    // The running tear-off of a menu: the command receiver answers
    // g_nMsgTearOff at stage 0 with the control bar that represents the
    // torn-off menu (m_hWndBar); the drag then floats that bar. While the
    // drag runs the menus' thread hooks hand it the mouse and the keys first,
    // and it hooks the frame that floats the bar.
    class TEAROFFNOTIFICATON : public CExtHookSink
    {
    public:
        enum : BYTE
        {
            TF_LEFT_START = 0x01,
            TF_HIDING = 0x02,
            TF_CANCELLED = 0x04,
            TF_FINISHED = 0x08
        };
        TEAROFFNOTIFICATON(CExtPopupMenuWnd* pMenu, POINT ptStart);
        ~TEAROFFNOTIFICATON() override;
        bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override;
        virtual bool Start();
        virtual bool RunDragLoop();
        virtual void DragStep(POINT ptCursor);
        virtual bool IsPointInStartArea(POINT ptScreen) const;
        // From the mouse and keyboard hooks while the drag runs; true eats the event.
        virtual bool OnHookMouseWheel(UINT message, const MOUSEHOOKSTRUCT* pMHS);
        virtual bool OnHookMouseMove(UINT message, const MOUSEHOOKSTRUCT* pMHS);
        virtual bool OnHookMouseClick(UINT message, const MOUSEHOOKSTRUCT* pMHS);
        virtual bool OnHookKey(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags);
        HWND m_hWndBar;
        HWND m_hWndMenu;
        HWND m_hWndHookedFrame;
        CExtPopupMenuWnd* m_pMenu;
        // Only ever a toolkit control bar (a CExtControlBar with a dock site), held
        // by its platform base: that class lives in the bars library above this one,
        // whose headers the menus may not include, and the drag loop calls members
        // of the platform base only.
        CControlBar* m_pBar;
        POINT m_ptStart;
        SIZE m_sizeTolerance;
        RECT m_rcStart;
        RECT m_rcCustomFloat;
        BYTE m_nFlags;
        int m_nStage;

    private:
        void Notify();
        // The last step of a drag ended by a button release or a key.
        void Finish();
    };

    CExtPopupMenuWnd();
    ~CExtPopupMenuWnd() override;

    // Posted by a press on the tear-off bar: the drag loop runs outside the mouse hook.
    enum : UINT
    {
        WM_EXT_START_TEAROFF = 0x0463
    };
    // Posted by a press on the sizing strip of a resizable menu (lParam: the screen point).
    enum : UINT
    {
        WM_EXT_START_RESIZE = 0x0462
    };
    // The modal resizing from the screen point (x, y) until a button is released;
    // bHeightOnly keeps the width.
    virtual void ResizeLoop(int x, int y, bool bHeightOnly);
    // After each resizing step, with the change of the menu's size.
    virtual void OnResized(int dx, int dy)
    {
        (void)dx;
        (void)dy;
    }
    RECT GetResizeStripRect();
    // The edit field of an edit item inside its rectangle (client coordinates).
    RECT GetInplaceEditRect(const MENUITEMDATA& mi, const RECT& rcItem);
    // Positions the focused edit item's field over the item, shows and focuses it.
    bool ShowInplaceEdit(int nIndex);
    // The index of the edit item whose field is hWnd (or holds it), -1 otherwise.
    int FindInplaceEditItem(HWND hWnd) const;
    // Destroys the edit fields the menu made; forgets the others.
    void DestroyInplaceEdits();
    static UINT g_nMsgCreateInplaceEdit;
    // Sent (wParam) with g_nMsgCreateInplaceEdit: the receiver may store its own edit window.
    struct InplaceEditRequest
    {
        CInPlaceEditWnd** m_ppEdit;
        CExtPopupMenuWnd* m_pPopup;
        MENUITEMDATA* m_pItem;
        CString* m_pValue;
        PFN_INPLACE_VALIDATE m_pCbValidate;
        PFN_INPLACE_COMMIT m_pCbCommit;
        PFN_INPLACE_MESSAGE m_pCbMessage;
        LPARAM m_lParamCookie;
        RECT m_rcEdit;
    };
    UINT HitTestResizeStrip(POINT ptScreen);
    // Starts dragging the menu off at its tear-off bar; true when the drag ended (not cancelled).
    virtual bool StartTearOff();
    bool IntersectsMenuChain(const RECT& rcScreen, bool bWithParents);
    // Shows the menu again after a torn-off bar covered it: shadows hidden,
    // the parent levels refreshed first, the window with its frame repainted.
    virtual void RefreshAfterTearOff();
    static UINT g_nMsgTearOff;
    static UINT g_nMsgCustomFloatPos;
    static TEAROFFNOTIFICATON* g_pRunningTearOff;

    // ---- items and building ----
    // The index of the item whose sub-menu is pPopup (this level only); -1: none.
    virtual int ItemFindPopup(const CExtPopupMenuWnd* pPopup) const;
    virtual HWND GetCmdReceiverHWND();
    virtual bool LoadMenuResource(HWND hWndCmdReceiver, UINT nResourceId, bool bPopOver = true,
                                  bool bNoRefToCmdMngr = false);
    virtual HMENU ExportToHMENU(bool bRecursive = true);
    virtual bool UpdateFromMenu(HWND hWndCmdReceiver, CMenu* pMenu, bool bPopOver = true, bool bTopLevel = true,
                                bool bNoRefToCmdMngr = false);
    virtual bool UpdateMdiWindowsMenu(CWnd* pFrame = NULL);
    virtual void SetCmdReceiverForItems(HWND hWndCmdReceiver, bool bOnlyThisLevel = false);
    virtual int ItemGetCount() const;
    virtual UINT ItemGetCmdID(int nPos) const;
    virtual CExtCmdIcon& ItemGetIcon(int nPos);
    virtual CString ItemGetText(int nPos) const;
    virtual CString ItemGetAccelText(int nPos) const;
    virtual int ItemFindByCmdID(UINT nCmdID, int nStartAfter = -1) const;
    virtual bool ItemSetPopupIcon(int nPos, const CExtCmdIcon& icon);
    virtual bool ItemSetText(int nPos, LPCTSTR lpszText);
    virtual bool ItemSetAccelText(int nPos, LPCTSTR lpszText);
    virtual CExtPopupMenuWnd* ItemGetPopup(int nPos);
    virtual const CExtPopupMenuWnd* ItemGetPopup(int nPos) const;
    virtual bool ItemIsDisplayed(int nPos) const;
    virtual void ItemSetAlwaysDisplayed(int nPos, bool bOn = true);
    virtual bool ItemRemove(int nPos = -1);
    virtual int ItemRemoveAllSeparators();
    virtual bool ItemGetColumnBreak(int nPos) const;
    virtual void ItemSetColumnBreak(int nPos, bool bOn = true);
    virtual bool ItemGetNoLeftArea(int nPos) const;
    virtual void ItemSetNoLeftArea(int nPos, bool bOn = true);
    virtual bool ItemIsEnabled(int nPos) const;
    virtual void ItemEnable(int nPos, bool bOn = true);
    virtual bool ItemIsDefault(int nPos) const;
    virtual void ItemSetDefault(int nPos, bool bOn = true);
    virtual bool ItemIsEnterDefault(int nPos) const;
    virtual void ItemSetEnterDefault(int nPos, bool bOn = true);
    virtual bool ItemGetAppearanceBit(int nPos) const;
    virtual void ItemSetAppearanceBit(int nPos, bool bOn = true);
    virtual bool ItemInsert(UINT nCmdID, int nPos = -1, LPCTSTR lpszText = NULL, const CExtCmdIcon* pIcon = NULL,
                            HWND hWndCmdReceiver = NULL);
    virtual bool ItemInsertSpecific(UINT nCmdID, int nPos = -1, LPCTSTR lpszText = NULL, LPCTSTR lpszAccelText = NULL,
                                    const CExtCmdIcon* pIcon = NULL, int nCheck = 0, HWND hWndCmdReceiver = NULL);
    virtual bool ItemInsertPopup(CExtPopupMenuWnd* pPopup, int nPos = -1, LPCTSTR lpszText = NULL,
                                 const CExtCmdIcon* pIcon = NULL);
    virtual int ItemFindByAccessChar(TCHAR chrAccess, int nStartAfter = -1, bool bWrap = true,
                                     bool bDisplayedOnly = true) const;
    virtual int ItemFindByText(LPCTSTR lpszText, int nStartAfter = -1) const;
    virtual bool IsAllItemsHidden() const;
    virtual bool CreatePopupMenu(HWND hWndCmdReceiver);
    virtual bool BuildItems(CMenu* pMenu, bool bTopLevel, bool bNoRefToCmdMngr = false);
    virtual void UpdateCmdUI();
    virtual void SyncItems();
    virtual void SyncItemsPalette();
    virtual void AdjustPaletteColumnBreaks(bool bAuto, int nFirst = 0, int nLast = -1);
    virtual void ItemInsertRecord(int nPos, MENUITEMDATA& mi);

    MENUITEMDATA& ItemGetInfo(int nPos);
    const MENUITEMDATA& ItemGetInfo(int nPos) const;
    bool ItemInsertWithIcon(UINT nCmdID, int nPos, LPCTSTR lpszText, HICON hIcon, HWND hWndCmdReceiver = NULL);
    bool ItemInsertSpecificWithIcon(UINT nCmdID, int nPos, LPCTSTR lpszText, LPCTSTR lpszAccelText, HICON hIcon,
                                    int nCheck = 0, HWND hWndCmdReceiver = NULL);
    void SetLeftAreaWidth(int nWidth) { m_nLeftAreaExtra = nWidth; }
    int GetLeftAreaWidth() const { return m_nLeftAreaExtra; }
    static CExtPopupMenuWnd* InstantiatePopupMenu(HWND hWnd, CRuntimeClass* pDefaultClass,
                                                  CExtPopupMenuWnd* pOwner = NULL, LPVOID pCookie = NULL);

    // ---- layout ----
    virtual void RecalcServiceAreas();
    virtual RECT GetMenuBorders();
    virtual int HitTest(const POINT& ptClient, bool* pInEditArea = NULL, bool* pInEditButton = NULL);
    virtual int GetTearOffBarHeight();
    virtual bool IsTearOffEnabled() const { return (m_dwTrackFlags & TPMX_TEAROFF) != 0; }
    virtual bool IsPaletteMode() const { return (m_dwTrackFlags & TPMX_PALETTE) != 0; }
    virtual void GetVisibleItems(HDC hDC, visible_items_t& arr);
    virtual void GetVisibleItemsPalette(HDC hDC, visible_items_t& arr);
    virtual bool ItemIsRowEnd(int nPos) const;
    virtual void GetItemRect(int nIndex, RECT& rc, bool bWithoutMargins = true);
    virtual void GetItemRectPalette(int nIndex, RECT& rc, bool bWithoutMargins = true);
    virtual void ResetLayout();
    virtual void RecalcPlacement();
    virtual CString GetCaption() const { return m_sCaption; }
    virtual void SetCaption(LPCTSTR lpszCaption);
    virtual SIZE GetCaptionSize();
    virtual bool IsResizing() const { return (m_nResizeFlags & 1) != 0; }
    SIZE GetMinSize() const { return m_sizeMin; }
    void SetMinSize(SIZE sz) { m_sizeMin = sz; }
    SIZE GetMaxSize() const { return m_sizeMax; }
    void SetMaxSize(SIZE sz) { m_sizeMax = sz; }
    int GetCurIndex() const { return m_nCurIndex; }
    virtual DWORD GetTrackFlags() const;
    virtual void SetTrackFlags(DWORD dwFlags) { m_dwTrackFlags = dwFlags; }
    virtual bool IsFooterStyle() const { return false; }
    virtual bool IsContentWidthFixed() const { return (m_dwTrackFlags & TPMX_RESIZABLE) != 0; }
    virtual bool IsFadeMode() const;
    bool IsTopMenu() const { return (m_nMenuFlags & MF_TOP) != 0; }
    bool IsExpanded() const { return (m_nMenuFlags & MF_EXPANDED) != 0; }
    bool HasHiddenItems() const { return (m_nMenuFlags & MF_HIDDEN_ITEMS) != 0; }
    bool IsScrolling() const { return (m_nMenuFlags & MF_SCROLLING) != 0; }
    CExtPopupMenuWnd* GetParentMenu() const { return m_pWndParentMenu; }
    CExtPopupMenuWnd* GetTopMenu();
    int GetScrollPos() const { return m_nScrollPos; }
    void ClearItemCaches();

    // ---- painting ----
    void PaintContent(CDC& dc, bool bBuffered) override;
    virtual void PaintItems(CDC& dc);
    virtual void PaintItemsPalette(CDC& dc);
    virtual void PaintCaption(CDC& dc, const RECT& rcCaption);
    virtual void PaintItem(DrawItemData& data, bool bNoIcon = false, bool bNoText = false, bool bNoCheck = false,
                           bool bForceEnabled = false, bool bNoSelection = false);
    void RepaintChain(HWND hWndInsertAfter = NULL);
    void PaintButtonLikeItem(DrawItemData& data, CExtCmdIcon* pIcon, bool bNoText, bool bNoCheck, bool bForceEnabled,
                             bool bNoSelection, bool bFocused);
    static bool DefaultPaintOwnerArea(LPARAM lParam, CDC& dc, const CExtPopupBaseWnd& popup, const RECT& rcOwner,
                                      int nCombineSide);

    // ---- tracking ----
    virtual BOOL TrackPopupMenu(DWORD nFlags, int x, int y, LPCRECT prcExclude = NULL, LPVOID pCookie = NULL,
                                PFN_PaintPopupOwnerArea pCbPaint = NULL, UINT* pResultCmdID = NULL,
                                bool bCookieIsObject = false);
    // The menu's own tip window for its item tips and its tear-off bar's tip.
    virtual CExtPopupMenuTipWnd* GetItemTipWnd() { return &m_wndItemTip; }
    virtual BOOL TrackPopupMenuImpl(DWORD nFlags, int x, int y, LPCRECT prcExclude, LPVOID pCookie,
                                    PFN_PaintPopupOwnerArea pCbPaint, bool bCookieIsObject);
    virtual bool CreateMenuWindow(HWND hWndOwner);
    virtual void ResetState();
    virtual void EndSequence(UINT nCmdID = 0, HWND hWndDeliver = NULL);
    virtual void DeliverItemCommand(MENUITEMDATA& mi);
    virtual void MarkChainFinishing();
    virtual bool IsChainFinishing() const { return (m_nChainFlags & 1) != 0; }
    // An item-focus notification is running for this menu (it holds off the close fade).
    virtual bool IsFocusLocked() const
    {
        return CExtPopupItemFocusTracker::IsPopupRegistered(this) && !IsChainFinishing();
    }
    virtual void CloseMenuLevel(bool bKeepWindow);
    virtual void SetAsInputMenu();
    // Sends a footer-button record to the receiver, then, unless answered, to the bar notify window.
    void SendFooterQuery(FooterButtonData& data);
    // A press on a footer button: the receiver is told and the tracking ends.
    void InvokeFooterButton(int nCode);
    virtual CExtPopupMenuWnd* GetInputMenu();
    virtual void ReleaseInputMenu();
    virtual CExtPopupMenuSite& GetSite();
    bool IsFadeOutAllowed() override;
    bool IsRightToLeft() override;
    bool IsHostedMode() override;
    bool IsCursorFixed() override;
    void StartAnimation() override;
    void AdjustAnimationKind(int* pKind) override;
    void PaintAnimationFrame(CDC& dc) override;
    void OnAnimationFinished() override;
    bool IsPaintedShadow() override;
    bool IsLayeredShadow() override;
    CRect GetContentRect() override;
    BOOL DestroyWindow() override;

    // ---- navigation ----
    virtual void ItemDeselect(bool bRepaint, bool bHideTip = true, bool bDelayedClose = false);
    virtual void ItemDelayedPopup(int nIndex, bool* pOpenedNow = NULL);
    virtual void ItemFocusSet(int nIndex, bool bOpenSubMenu, bool bRepaint, bool bSelectFirstInSub = false,
                              bool bKeepOtherSubMenus = false);
    virtual bool OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, bool* pPassOn);
    virtual bool OnMouseMove(UINT message, int x, int y, bool* pPassOn);
    virtual bool OnMouseClick(UINT message, int x, int y, bool* pPassOn);
    virtual bool OnKeyDown(UINT nVK, UINT nRepeat, UINT nFlags, bool* pPassOn);
    virtual bool IsSubMenuAllowed() { return true; }
    virtual bool IsPointInWindow(int x, int y);
    virtual int GetMinScrollPos();
    virtual bool StartAutoScroll(int nHitCode);
    virtual void ExpandHiddenItems();
    virtual int FindNavigationTarget(int nCode);
    int FindPaletteRowTarget(int nCur, bool bDown);
    virtual bool IsItemTipShown();
    virtual void HideItemTip();
    // The tip shape of this menu's items.
    virtual int GetItemTipStyle() const { return IsPaletteMode() ? g_nPaletteItemTipStyle : g_nItemTipStyle; }
    virtual RECT CalcWindowRect();
    virtual SIZE CalcContentSize();
    // Shows the tip of an item (or the tear-off bar's tip for IDX_TEAROFF) at its rectangle.
    void ShowItemTip(int nIndex);

    // IExtPaintPopupMenu
    bool PaintMenu_IsRightToLeft() const override;
    DWORD PaintMenu_GetTrackFlags(bool bChain) const override;
    CObject* PaintMenu_GetCombinedAreaOwner() const override;
    bool PaintMenu_IsDefaultCombinedAreaPainter() const override;
    bool HasDefaultOwnerAreaPainter() override;
    // The tool bar's painter of its tracked button inside a joined area
    // (installed by CExtToolControlBar; null: no tool bars in the program).
    static PFN_PaintPopupOwnerArea g_pfnBarOwnerAreaPainter;
    int PaintMenu_GetLastItemIconColumnWidth() const override;

    // ---- statics ----
    static bool IsMenuTracking();
    // True while the keyboard hook drops a key as following the last handled one too closely.
    static bool IsKeyThrottled();
    static CExtPopupMenuWnd* GetTrackedMenu();
    static void CancelMenuTracking();
    // After a TrackPopupMenu that answered FALSE: the menu site has deleted a menu it
    // took; one it never took is still the caller's and is deleted here.
    static void DeleteUntrackedMenu(CExtPopupMenuWnd* pPopup);
    static void PumpPendingMessages(bool bIdle = false);
    static bool IsWindowsShareVisibleAncestor(HWND hWnd, HWND hWndOther, bool bRequireEnabled = false,
                                              bool bRequireVisible = true, bool bFailWhileMenuTracks = false);

    static bool g_bHideRarelyUsed, g_bExpandOnHover, g_bAnimateExpanding, g_bPlaceInWorkArea, g_bScrollAccel;
    static int g_nScrollAccelPeriod, g_nScrollAccelPercent, g_nScrollStepMax, g_nAutoExpandDelay;
    static bool g_bLargeIcons, g_bAccessCharFromFirst, g_bMruFullPathInMenu, g_bMruFullPathInTips;
    static bool g_bMdiListCheckMark, g_bShadeRarelyUsed, g_bFocusDisabledItems, g_bItemTips, g_bEatClicksOutside;
    static bool g_bIdleWhileTracking;
    // F1 on a focused command item ends the menus and asks the application's
    // help for the command (off in this program).
    static bool g_bItemContextHelp;
    static int g_nSubMenuOpenDelay, g_nSubMenuCloseDelay, g_nItemTipStyle, g_nPaletteItemTipStyle, g_nColorItemTipStyle;
    static int g_nTearOffTipStyle, g_nFadeOutSteps, g_nFadeOutPeriod;
    // The toolkit's global no-sizing option (off): no size grip on the status bars.
    static bool g_bNoSizing;

    // Bar-layer state and services the menus use; the layers above plug them in.
    // Whether a tool bar or the menu bar of the calling UI thread tracks its
    // menus (the CAN monitor frames run threads of their own). Installed by the
    // tool bars; NULL: no bar tracks menus.
    static bool (*g_pfnIsBarMenuTracking)();
    static bool IsBarMenuTracking() { return g_pfnIsBarMenuTracking != NULL && g_pfnIsBarMenuTracking(); }
    // Before a menu tracks: the bars' OnBeforePopupMenuTracking broadcast and
    // CancelAllMenuTracking. Installed by the tool bars and the menu bar; NULL:
    // no bar to tell.
    static void (*g_pfnBeforeBarMenuTracking)();
    // The bars' OnBeforePopupMenuTracking broadcast alone, without ending their
    // menu tracking. Installed by the tool bars; NULL: no bar to tell.
    static void (*g_pfnBroadcastBeforeBarMenuTracking)();
    // A menu that closes on its own way tells the bars: the broadcast, and the
    // end of their menu tracking only while they track.
    static void TellBarsMenuCloses();
    // The frame's status text for a command (AFX_IDS_IDLEMESSAGE: the idle text),
    // pWnd a window of the frame. Installed by the control bar (toolkit/bars);
    // NULL: no control bars in the program, no status text.
    static void (*g_pfnShowCommandStatusText)(CWnd* pWnd, UINT nCmdID);
    // Whether the frame of pWnd is in context-help mode. Installed by the control
    // bar (toolkit/bars); NULL: never.
    static bool (*g_pfnIsFrameInHelpMode)(CWnd* pWnd);
    // Whether a control bar is being dragged. Installed by the control bar
    // (toolkit/bars); NULL: no control bars, none is dragged.
    static bool (*g_pfnIsBarDragging)();
    // Whether the screen point lies on the tool-bar button whose menu is open
    // (hit test of its bar); false when no button is remembered. Installed by
    // the tool bars; NULL: no tool bars.
    static bool (*g_pfnIsOnTrackingMenuButton)(POINT ptScreen);
    // Forgets the tool-bar button whose menu is open. Installed by the tool bars.
    static void (*g_pfnForgetTrackingMenuButton)();

    // Registered messages.
    static UINT g_nMsgPrepareMenu, g_nMsgPrepareOneMenuLevel, g_nMsgPrepareDesktopBk, g_nMsgPopupNext;
    static UINT g_nMsgPopupPrev, g_nMsgNotifyMenuExpanded, g_nMsgNotifyMenuClosed, g_nMsgPopupDrawItem;
    static UINT g_nMsgPopupDrawLeftArea, g_nMsgPopupDrawBackground, g_nMsgItemCoveringNotification;
    static UINT g_nMsgInstantiatePopupMenu, g_nMsgRibbonFileMenuButtonQuery, g_nMsgRibbonFileMenuButtonInvocation;

    // ---- fields, in their fixed order ----
    int m_nScrollStep;
    int m_nScrollAccelCounter;
    int m_nCurIndex;
    int m_nDelayedOpenIndex;
    int m_nLastMouseIndex;
    BYTE m_nMenuFlags;
    int m_nExpandHoverTime;
    DWORD m_dwTrackFlags;
    HWND m_hWndCmdReceiver;
    int m_nScrollPos;
    CExtPopupMenuWnd* m_pWndParentMenu;
    RECT m_rcScrollUp, m_rcScrollDown, m_rcExpand, m_rcTearOff, m_rcFooterButton1, m_rcFooterButton2;
    int m_nScrollSpeed;
    int m_nLeftAreaExtra;
    BYTE m_nOpenFlags;
    POINT m_ptOpenCursor;
    HWND m_hWndBarNotify;
    CExtPopupMenuTipWnd m_wndItemTip;
    BYTE m_nChainFlags;
    CRgn m_rgnWnd;
    RECT m_rcMenuArea;
    CArray<MENUITEMDATA, MENUITEMDATA&> m_arrItems;
    BYTE m_nShadowFlags;
    CString m_sCaption;
    SIZE m_sizeCaption;
    BYTE m_nResizeFlags;
    SIZE m_sizeMin;
    SIZE m_sizeMax;
    BYTE m_nFadeFlags;
    int m_nFadeStep;
    int m_nFadeSteps;
    int m_nFadePeriod;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void OnTimerEvent(UINT nID);
    void OnFadeOutStep();
    // Sends a translate notification; true when the receiver handled the event (*pPassOn set from it).
    bool TranslateEvent(UINT nMsg, UINT nKeyOrMessage, WPARAM w, LPARAM l, bool* pPassOn);
    // Esc or Left in a sub-menu: the parent menu takes the input again, its item focused.
    void ReturnToParentMenu();
    void SendCoveringNotification(int nIndex, int nKind, BYTE nFlags);
    // The prompt of a command in the receiver's frame status bar; hWndItem is the
    // command's own receiver when its item has one (its command profile holds it).
    void ShowStatusPrompt(UINT nCmdID, HWND hWndItem = NULL);
    void ActOnItem(int nIndex, bool bAsEnter);
    void UpdateSysCmdItems();
    void EmptyAll();
    // The starting point of a placement: the owner rectangle's placement flags,
    // the alignment of right-to-left sub-menus, then the track point.
    void PlaceFromOwnerRect();
    // The track point from the caller's point, the owner rectangle and the alignment.
    void RecalcPlacementStart();
    void RestartPlacement();
    POINT LastMouseInClient();
    // Steps shared by the item insertion calls.
    bool ItemInsertPos(int& nPos) const;
    bool ItemAttachNewPopup(MENUITEMDATA& mi, LPCTSTR lpszText);
    bool ItemInsertMeasured(int nPos, MENUITEMDATA& mi);
    // Steps shared by the mouse handlers.
    bool MouseOverSelf(POINT pt, POINT& ptScreen);
    bool TakeInputAtSubMenu(HWND hWndAt);
    bool SetCursorForPoint();
    bool IsOnTearOffBar(POINT ptClient) const;
    void HoverTearOffBar();
    void InvokeClickCallback(MENUITEMDATA& mi);
    bool OfferItemDraw(DrawItemData& di, bool bOffer, bool& bDrawn);
    bool m_bOpenedWithButton;
    bool m_bTopMenuAnimOnce;
    // The caller gave an owner rectangle (the placement flags may have dropped it since).
    bool m_bOwnerRectGiven;
};

// The one site that tracks a popup menu chain.
class CExtPopupMenuSite
{
public:
    CExtPopupMenuSite();
    virtual ~CExtPopupMenuSite();

    bool IsEmpty() const { return m_pTopMenu == NULL; }
    bool IsClosing() const { return (m_nSiteFlags & 1) != 0; }
    // The mouse hook has taken a left press and no release after it.
    bool IsLeftButtonHeld() const { return (m_nSiteFlags & SITE_LEFT_HELD) != 0; }
    CExtPopupMenuWnd* GetTopMenu() const { return m_pTopMenu; }
    CExtPopupMenuWnd* GetInputMenu() const { return m_pInputMenu; }
    void SetInputMenu(CExtPopupMenuWnd* pMenu) { m_pInputMenu = pMenu; }
    CExtPopupMenuWnd* GetAnimatedMenu() const { return m_pAnimatedMenu; }
    void SetAnimatedMenu(CExtPopupMenuWnd* pMenu) { m_pAnimatedMenu = pMenu; }
    void SetResultCmdIdPtr(UINT* p) { m_pResultCmdID = p; }
    UINT* GetResultCmdIdPtr() const { return m_pResultCmdID; }
    void SetInstance(CExtPopupMenuWnd* pMenu);
    void Done();
    void SetupHooks(bool bSet);
    bool IsTopOrFree(CExtPopupMenuWnd* pMenu) const;
    void AddClosingMenu(CExtPopupMenuWnd* pMenu) { m_mapClosingMenus.SetAt(pMenu, true); }
    void RemoveClosingMenu(CExtPopupMenuWnd* pMenu) { m_mapClosingMenus.RemoveKey(pMenu); }
    bool IsClosingMenu(CExtPopupMenuWnd* pMenu) const
    {
        bool b = false;
        return m_mapClosingMenus.Lookup(pMenu, b) != FALSE;
    }
    // Frees the closing menus whose fade has ended.
    void PurgeClosingMenus();
    CExtPopupMenuTipWnd* GetTipWnd();
    // Hides the shared tip window when it exists; destroys and deletes it.
    void HideTipWnd();
    void DestroyTipWnd();

    enum : BYTE
    {
        SITE_LEFT_HELD = 0x02
    };
    BYTE m_nSiteFlags;
    CExtPopupMenuTipWnd* m_pWndToolTip;
    CExtPopupMenuWnd* m_pTopMenu;
    CExtPopupMenuWnd* m_pInputMenu;
    CExtPopupMenuWnd* m_pAnimatedMenu;
    HHOOK m_hMouseHook, m_hKeyboardHook;
    UINT* m_pResultCmdID;
    CMap<CExtPopupMenuWnd*, CExtPopupMenuWnd*, bool, bool> m_mapClosingMenus;

    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam);
};

// An empty icon of the calling UI thread, emptied on every call (callers may
// change the icon they get).
CExtCmdIcon& ExtEmptyCmdIcon();

// The site (with its tip window and hooks) and the menu list are one per UI
// thread: windows belong to the thread that made them, and the CAN monitor
// frames run UI threads of their own. Each is made on its thread's first use
// and freed when a framework thread ends (the main thread's stay to the end
// of the process), after every window of the thread.
extern thread_local CExtPopupMenuSite& g_PopupMenuSite;
// Every live popup menu object of the thread.
extern thread_local CList<CExtPopupMenuWnd*, CExtPopupMenuWnd*>& g_listPopupMenus;
