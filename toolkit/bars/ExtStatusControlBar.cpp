// The toolkit's status bar (see ExtStatusControlBar.h).
#include "toolkit/bars/ExtStatusControlBar.h"
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtUxTheme.h"

#include <afxgdiscope.h>
#include <windowsx.h>

// Runs a status bar whose panes can carry icons, child controls, tip texts and colours, and paints
// it through the paint manager or on top of the native control. Pane extras and controls are keyed
// by pane ID, not by index, so they stay with their pane when RebuildPanes shifts the indexes.
// Adding or removing a pane rebuilds the whole pane array, with bit 1 of m_nFlags keeping WM_PAINT
// from drawing meanwhile. WindowProc routes painting and printing to DoPaint, which refreshes the
// colours and pane texts before it draws. GetPaneRect supplies the geometry shared by painting,
// hit testing and control placement.
IMPLEMENT_DYNAMIC(CExtStatusControlBar, CStatusBar)

CExtStatusControlBar::CExtStatusControlBar()
    : m_nFlags(0), m_nTipStyle(4), m_nOptions(THEMED | NO_DISABLED_TEXT), m_dwDefaultDrawTextFlags(36),
      m_clrBack((COLORREF)-1), m_clrText((COLORREF)-1), m_clrTextDisabled((COLORREF)-1)
{
    // The table size has to be set while the map is still empty, so this comes before a pane can
    // store data.
    m_mapPaneExtData.InitHashTable(10);
    InstallBridge();
}

CExtStatusControlBar::~CExtStatusControlBar()
{
    UninstallBridge();
    // Also covers a bar whose window was never created and so got no PostNcDestroy. After a
    // PostNcDestroy the list is empty and this does nothing.
    RemoveAllPaneControls();
    // These are the copies made by RebuildPanes. An icon passed to SetPaneIcon isn't in the list
    // and stays the caller's to destroy.
    for (INT_PTR i = 0; i < m_arrOwnedIcons.GetSize(); ++i)
        ::DestroyIcon(m_arrOwnedIcons[i]);
    m_arrOwnedIcons.RemoveAll();
}

/////////////////////////////////////////////////////////////////////////////
// Panes

bool CExtStatusControlBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // The platform allocates the panes; their texts come through the
    // toolkit's resource manager.
    CStatusBar::SetIndicators(NULL, nIDCount);
    // Besides an empty request, this catches a failed allocation, where the pane count differs
    // from the one asked for.
    if (m_nCount != nIDCount || nIDCount <= 0)
        return false;
    bool bResult = true;
    for (int i = 0; i < m_nCount; ++i) {
        AFX_STATUSPANE& pane = m_pPanes[i];
        // A null ID array is accepted: the panes then get ID 0 and are treated as separators
        // below.
        pane.nID = lpIDArray != NULL ? lpIDArray[i] : 0;
        pane.nStyle = SBPS_NORMAL;
        pane.nFlags |= SBPF_UPDATE;
        if (pane.nID != 0) {
            CString str;
            // A missing string isn't an error: the pane gets an empty text and the width of that.
            if (!g_ResourceManager->LoadResourceString(str, pane.nID))
                str.Empty();
            pane.cxText = TextWidth(str);
            // FALSE just marks the text as pending. The UpdateAllPanes call at the end sends the
            // texts after the pane widths are known.
            if (!SetPaneText(i, str, FALSE)) {
                bResult = false;
                break;
            }
        } else {
            // A pane without an ID has no text to measure, so it takes a quarter of the screen
            // width, e.g. 480 of 1920 pixels. The first such pane also stretches and loses its
            // border, the usual place for messages.
            pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
            if (i == 0)
                pane.nStyle |= SBPS_NOBORDERS | SBPS_STRETCH;
        }
    }
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

void CExtStatusControlBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    CStatusBar::SetPaneInfo(nIndex, nID, nStyle, cxWidth);
    // The control in a pane follows the pane's state: SBPS_DISABLED in the new style disables its
    // window, and its absence enables it. The lookup uses the new nID, after the base class has
    // stored it.
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); ++i) {
        _STATUSBAR_PANE_CTRL_* p = m_arrPaneControls[i];
        if (p->m_nID != nID || !::IsWindow(p->m_hWnd))
            continue;
        ::EnableWindow(p->m_hWnd, (nStyle & SBPS_DISABLED) == 0);
        Invalidate();
        UpdateWindow();
    }
}

// Changes the width by a round trip through the pane's description, so ID, style and text are
// written back as they were.
void CExtStatusControlBar::SetPaneWidth(int nIndex, int cxWidth)
{
    _STATUSBAR_PANE_ pane;
    if (!GetPaneDesc(nIndex, pane))
        return;
    pane.cxText = cxWidth;
    SetPaneDesc(nIndex, pane);
}

// Copies the pane's fields out and leaves the argument untouched when the index is out of range.
bool CExtStatusControlBar::GetPaneDesc(int nIndex, _STATUSBAR_PANE_& pane) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return false;
    pane.nID = m_pPanes[nIndex].nID;
    pane.cxText = m_pPanes[nIndex].cxText;
    pane.nStyle = m_pPanes[nIndex].nStyle;
    pane.nFlags = m_pPanes[nIndex].nFlags;
    pane.strText = m_pPanes[nIndex].strText;
    return true;
}

// Writes back ID, width, style and text, but not nFlags, which holds the platform's own update
// state for the pane.
bool CExtStatusControlBar::SetPaneDesc(int nIndex, const _STATUSBAR_PANE_& pane)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return false;
    m_pPanes[nIndex].nID = pane.nID;
    m_pPanes[nIndex].cxText = pane.cxText;
    m_pPanes[nIndex].nStyle = pane.nStyle;
    // SetPaneText skips a text equal to the stored one. Emptying it first makes the text below
    // count as a change and reach the control.
    m_pPanes[nIndex].strText.Empty();
    UpdateAllPanes(TRUE, FALSE);
    SetPaneText(nIndex, pane.strText, TRUE);
    return true;
}

// The control itself stores the icons, so without a window there is none to return.
HICON CExtStatusControlBar::GetPaneIcon(int nIndex) const
{
    if (m_hWnd == NULL || nIndex < 0 || nIndex >= m_nCount)
        return NULL;
    return (HICON)::SendMessage(m_hWnd, SB_GETICON, (WPARAM)nIndex, 0);
}

void CExtStatusControlBar::SetPaneIcon(int nIndex, HICON hIcon)
{
    if (m_hWnd != NULL && nIndex >= 0 && nIndex < m_nCount)
        ::SendMessage(m_hWnd, SB_SETICON, (WPARAM)nIndex, (LPARAM)hIcon);
}

// Shows a copied icon and records it as owned by the bar, which destroys it at the next rebuild or
// in the destructor. A null handle clears the pane's icon and isn't recorded.
void CExtStatusControlBar::AdoptIcon(int nIndex, HICON hCopy)
{
    SetPaneIcon(nIndex, hCopy);
    if (hCopy != NULL)
        m_arrOwnedIcons.Add(hCopy);
}

// Rebuilds the panes with new ids: every old pane (but nSkipOld) keeps its
// description and a copy of its icon; the new pane at nNewIndex keeps what
// SetIndicators gave it.
void CExtStatusControlBar::RebuildPanes(const CArray<UINT, UINT>& arrIDs, int nNewIndex, int nSkipOld)
{
    const int nOld = m_nCount;
    // Descriptions and icons must be read out before SetIndicators, which replaces the pane array
    // they come from.
    CArray<_STATUSBAR_PANE_, const _STATUSBAR_PANE_&> descs;
    CArray<HICON, HICON> icons;
    descs.SetSize(nOld);
    icons.SetSize(nOld);
    for (int i = 0; i < nOld; ++i) {
        GetPaneDesc(i, descs[i]);
        HICON hIcon = GetPaneIcon(i);
        // After a rebuild a pane shows a copy, so GetPaneIcon returns another handle than the one
        // the caller once set. The caller's original is not destroyed here.
        icons[i] = (hIcon != NULL && i != nSkipOld) ? ::CopyIcon(hIcon) : NULL;
    }
    if (nSkipOld >= 0)
        SetPaneIcon(nSkipOld, NULL);
    // The copies replace the icons this bar copied before: those are freed
    // here, so that rebuilding panes again and again keeps one icon per pane.
    CArray<HICON, HICON> arrFormer;
    arrFormer.Copy(m_arrOwnedIcons);
    m_arrOwnedIcons.RemoveAll();
    // Stops DoPaint while the panes are half built. The bit is left set on return: AddPane and
    // RemovePane clear it.
    m_nFlags |= 1;
    SetIndicators(arrIDs.GetData(), (int)arrIDs.GetSize());
    int nNew = 0;
    for (int i = 0; i < nOld; ++i) {
        if (i == nSkipOld)
            continue;
        // Leaves a gap for the added pane. With three old panes and nNewIndex 1, old pane 0 goes
        // to 0, old 1 to 2 and old 2 to 3. For an append nNewIndex is 3, the loop never reaches
        // it, and the old panes keep their places.
        if (nNew == nNewIndex)
            ++nNew;
        SetPaneDesc(nNew, descs[i]);
        AdoptIcon(nNew, icons[i]);
        ++nNew;
    }
    // The control keeps icons by position, so the new pane could otherwise show the icon of the
    // pane that stood there before.
    if (nNewIndex >= 0)
        SetPaneIcon(nNewIndex, NULL);
    // Destroyed last, when the panes already show the new copies and the control no longer draws
    // with the old handles.
    for (INT_PTR i = 0; i < arrFormer.GetSize(); ++i)
        ::DestroyIcon(arrFormer[i]);
}

// Inserts a pane before nIndex, or appends it when nIndex equals the pane count. An ID that is
// already present is refused, because extras and controls are found by ID.
bool CExtStatusControlBar::AddPane(UINT nID, int nIndex)
{
    if (nIndex < 0 || nIndex > m_nCount || CommandToIndex(nID) >= 0)
        return false;
    CArray<UINT, UINT> arrIDs;
    for (int i = 0; i < m_nCount; ++i)
        arrIDs.Add(m_pPanes[i].nID);
    arrIDs.InsertAt(nIndex, nID);
    m_nFlags |= 1;
    RebuildPanes(arrIDs, nIndex, -1);
    // Must be cleared before RepositionPaneControls, which repaints at once: with the bit set,
    // WM_PAINT would validate the bar without drawing it.
    m_nFlags &= (BYTE)~1;
    RepositionPaneControls(true);
    return true;
}

bool CExtStatusControlBar::RemovePane(UINT nID, bool bRefresh)
{
    int nIndex = CommandToIndex(nID);
    if (nIndex < 0)
        return false;
    // The extras go with the pane, so a later pane with the same ID starts without its tip,
    // colours and flags.
    m_mapPaneExtData.RemoveKey(nID);
    CArray<UINT, UINT> arrIDs;
    for (int i = 0; i < m_nCount; ++i)
        if (i != nIndex)
            arrIDs.Add(m_pPanes[i].nID);
    m_nFlags |= 1;
    RebuildPanes(arrIDs, -1, nIndex);
    RemovePaneControl(nID);
    if (bRefresh)
        RepositionPaneControls(true);
    m_nFlags &= (BYTE)~1;
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Pane controls

bool CExtStatusControlBar::AddPaneControl(CWnd* pWnd, UINT nID, bool bAutoDestroy)
{
    return AddPaneControl(pWnd->GetSafeHwnd(), nID, bAutoDestroy);
}

// Ties a window to the pane with this ID and places it there. It fails when no pane has the ID.
// With bAutoDestroy the bar destroys the window on removal; otherwise the window is just hidden
// and stays the caller's.
bool CExtStatusControlBar::AddPaneControl(HWND hWnd, UINT nID, bool bAutoDestroy)
{
    if (CommandToIndex(nID) < 0)
        return false;
    // A pane holds one control: the former one is hidden, and destroyed if it was added with
    // bAutoDestroy.
    RemovePaneControl(nID);
    _STATUSBAR_PANE_CTRL_* p = new _STATUSBAR_PANE_CTRL_;
    p->m_hWnd = hWnd;
    p->m_nID = nID;
    p->m_bAutoDestroy = bAutoDestroy;
    m_arrPaneControls.Add(p);
    RepositionPaneControls(true);
    return true;
}

bool CExtStatusControlBar::RemovePaneControl(UINT nID)
{
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); ++i) {
        _STATUSBAR_PANE_CTRL_* p = m_arrPaneControls[i];
        if (p->m_nID != nID)
            continue;
        if (::IsWindow(p->m_hWnd)) {
            ::ShowWindow(p->m_hWnd, SW_HIDE);
            if (p->m_bAutoDestroy) {
                // A window with a permanent MFC object is destroyed through that object, so an
                // overridden DestroyWindow runs. Others go straight to the platform.
                if (CWnd* pWnd = CWnd::FromHandlePermanent(p->m_hWnd))
                    pWnd->DestroyWindow();
                else
                    ::DestroyWindow(p->m_hWnd);
            }
        }
        // The record is freed even when its window is already gone. Returning right after RemoveAt
        // keeps the loop from going on with shifted indexes.
        delete p;
        m_arrPaneControls.RemoveAt(i);
        return true;
    }
    return false;
}

void CExtStatusControlBar::RemoveAllPaneControls()
{
    // RemovePaneControl shrinks the array, so the IDs are collected first rather than walking the
    // array while it changes.
    CArray<UINT, UINT> arrIDs;
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); ++i)
        arrIDs.Add(m_arrPaneControls[i]->m_nID);
    for (INT_PTR i = 0; i < arrIDs.GetSize(); ++i)
        RemovePaneControl(arrIDs[i]);
}

HWND CExtStatusControlBar::GetPaneControl(UINT nID) const
{
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); ++i)
        if (m_arrPaneControls[i]->m_nID == nID)
            return m_arrPaneControls[i]->m_hWnd;
    return NULL;
}

// Maps a control's window back to the index of its pane. The result is -1 for an unknown window,
// and also when the pane of a known one no longer exists.
int CExtStatusControlBar::PaintStatus_GetControlPane(HWND hWnd) const
{
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); ++i)
        if (m_arrPaneControls[i]->m_hWnd == hWnd)
            return CommandToIndex(m_arrPaneControls[i]->m_nID);
    return -1;
}

CRect CExtStatusControlBar::GetPaneRect(int nIndex) const
{
    CRect rc(0, 0, 0, 0);
    GetItemRect(nIndex, &rc);
    // The last pane's rectangle is computed here instead of taken from the control. Stretching, it
    // runs to the client edge less the size grip: with a client width of 400, an edge of 2 and a
    // small icon of 16 it ends at 382. Otherwise its width is three edges plus the text width,
    // e.g. 3 * 2 + 100 = 106.
    if (nIndex == m_nCount - 1 && m_nCount > 0) {
        const int e = ::GetSystemMetrics(SM_CXEDGE);
        if ((m_pPanes[nIndex].nStyle & SBPS_STRETCH) != 0) {
            CRect rcClient;
            GetClientRect(&rcClient);
            rc.right = rcClient.right;
            if ((GetStyle() & SBARS_SIZEGRIP) != 0)
                rc.right -= e + ::GetSystemMetrics(SM_CXSMICON);
        } else {
            rc.right = rc.left + 3 * e + m_pPanes[nIndex].cxText;
        }
    }
    return rc;
}

// Moves the controls onto their panes in one deferred batch. It has to run after a change of pane
// layout, bar size or border setting, since the controls don't follow by themselves.
void CExtStatusControlBar::RepositionPaneControls(bool bRedraw)
{
    if (m_hWnd == NULL)
        return;
    const int e = ::GetSystemMetrics(SM_CXEDGE);
    HDWP hDWP = ::BeginDeferWindowPos((int)m_arrPaneControls.GetSize() + 1);
    for (INT_PTR i = 0; i < m_arrPaneControls.GetSize(); ++i) {
        _STATUSBAR_PANE_CTRL_* p = m_arrPaneControls[i];
        int nIndex = CommandToIndex(p->m_nID);
        // Controls whose pane or window is gone keep their record but are not moved.
        if (nIndex < 0 || !::IsWindow(p->m_hWnd))
            continue;
        CRect rc = GetPaneRect(nIndex);
        // A borderless pane gives its control more height. With an edge of 2, a pane 100 by 20
        // leaves 96 by 18 without borders and 96 by 16 with them.
        if ((m_pPanes[nIndex].nStyle & SBPS_NOBORDERS) != 0 || HasNoPaneBorders())
            rc.DeflateRect(e, 1);
        else
            rc.DeflateRect(e, e);
        // DeferWindowPos may return a different handle, or NULL on failure, so the result replaces
        // the old one and NULL ends the batch.
        if (hDWP != NULL)
            hDWP = ::DeferWindowPos(hDWP, p->m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(), 0x334);
    }
    if (hDWP != NULL)
        ::EndDeferWindowPos(hDWP);
    if (bRedraw) {
        Invalidate();
        UpdateWindow();
    }
}

// The bar's own option wins. The paint manager is asked just for a themed bar, so an unthemed one
// keeps its borders unless the option is set.
bool CExtStatusControlBar::HasNoPaneBorders() const
{
    if ((m_nOptions & NO_PANE_BORDERS) != 0)
        return true;
    return (m_nOptions & THEMED) != 0
           && g_PaintManager->StatusBar_HidePaneBorders(const_cast<CExtStatusControlBar*>(this));
}

void CExtStatusControlBar::SetNoPaneBorders(bool bSet)
{
    m_nOptions = (BYTE)(bSet ? (m_nOptions | NO_PANE_BORDERS) : (m_nOptions & ~NO_PANE_BORDERS));
    // The border setting changes the insets of the pane controls, so they are placed again and the
    // bar is repainted.
    RepositionPaneControls(true);
}

/////////////////////////////////////////////////////////////////////////////
// Per-pane data

void CExtStatusControlBar::SetPaneDrawTextFlags(int nIndex, DWORD dwFlags)
{
    UINT nID = GetItemID(nIndex);
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    _ED_ ed;
    bool bFound = m_mapPaneExtData.Lookup(nID, ed) != FALSE;
    // Without a stored entry the flags are saved even if they equal the value a fresh _ED_ starts
    // with.
    if (bFound && ed.m_dwDrawTextFlags == dwFlags)
        return;
    ed.m_dwDrawTextFlags = dwFlags;
    m_mapPaneExtData.SetAt(nID, ed);
    if (m_hWnd != NULL)
        Invalidate();
}

// The bar-wide default applies just to panes without an entry. Once a pane has one, even if
// created by a tip text or a colour, the flags in that entry are returned.
DWORD CExtStatusControlBar::GetPaneDrawTextFlags(int nIndex) const
{
    _ED_ ed;
    if (nIndex >= 0 && nIndex < m_nCount && m_mapPaneExtData.Lookup(GetItemID(nIndex), ed))
        return ed.m_dwDrawTextFlags;
    return m_dwDefaultDrawTextFlags;
}

void CExtStatusControlBar::SetPaneTipText(int nIndex, LPCTSTR lpszText)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    _ED_ ed;
    // The result of Lookup is ignored on purpose: if nothing is found, ed keeps its initial values
    // and becomes the pane's new entry. Panes that share an ID, such as several with ID 0, share
    // the entry too.
    m_mapPaneExtData.Lookup(GetItemID(nIndex), ed);
    ed.m_strTipText = lpszText != NULL ? lpszText : _T("");
    m_mapPaneExtData.SetAt(GetItemID(nIndex), ed);
}

CString CExtStatusControlBar::GetPaneTipText(int nIndex) const
{
    _ED_ ed;
    if (nIndex >= 0 && nIndex < m_nCount && m_mapPaneExtData.Lookup(GetItemID(nIndex), ed))
        return ed.m_strTipText;
    return CString();
}

// Stores one of two colours, for the enabled or the disabled state. The value (COLORREF)-1 means
// no colour of its own, and PaintPane then falls back to the bar's.
void CExtStatusControlBar::SetPaneTextColor(int nIndex, bool bEnabled, COLORREF clr)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    _ED_ ed;
    m_mapPaneExtData.Lookup(GetItemID(nIndex), ed);
    (bEnabled ? ed.m_clrTextEnabled : ed.m_clrTextDisabled) = clr;
    m_mapPaneExtData.SetAt(GetItemID(nIndex), ed);
    if (m_hWnd != NULL)
        Invalidate();
}

COLORREF CExtStatusControlBar::GetPaneTextColor(int nIndex, bool bEnabled) const
{
    _ED_ ed;
    if (nIndex >= 0 && nIndex < m_nCount && m_mapPaneExtData.Lookup(GetItemID(nIndex), ed))
        return bEnabled ? ed.m_clrTextEnabled : ed.m_clrTextDisabled;
    return (COLORREF)-1;
}

void CExtStatusControlBar::SetPaneBkColor(int nIndex, COLORREF clr)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    _ED_ ed;
    m_mapPaneExtData.Lookup(GetItemID(nIndex), ed);
    ed.m_clrBack = clr;
    m_mapPaneExtData.SetAt(GetItemID(nIndex), ed);
    if (m_hWnd != NULL)
        Invalidate();
}

COLORREF CExtStatusControlBar::GetPaneBkColor(int nIndex) const
{
    _ED_ ed;
    if (nIndex >= 0 && nIndex < m_nCount && m_mapPaneExtData.Lookup(GetItemID(nIndex), ed))
        return ed.m_clrBack;
    return (COLORREF)-1;
}

// A stored non-zero kind wins. Otherwise a pane with ID 0 counts as kind 1 and others as kind 2,
// which is also the answer for an index out of range.
int CExtStatusControlBar::GetPaneKind(int nIndex) const
{
    _ED_ ed;
    if (nIndex >= 0 && nIndex < m_nCount && m_mapPaneExtData.Lookup(GetItemID(nIndex), ed) && ed.m_nKind != 0)
        return ed.m_nKind;
    return (nIndex >= 0 && nIndex < m_nCount && GetItemID(nIndex) == 0) ? 1 : 2;
}

int CExtStatusControlBar::HitTestPane(CPoint ptScreen) const
{
    if (m_hWnd == NULL || m_nCount == 0)
        return -1;
    // The point must really hit the bar or one of its children: a window lying over the bar gives
    // -1 although the coordinates fall inside a pane.
    HWND h = ::WindowFromPoint(ptScreen);
    if (h != m_hWnd && !::IsChild(m_hWnd, h))
        return -1;
    CPoint pt(ptScreen);
    ScreenToClient(&pt);
    for (int i = 0; i < m_nCount; ++i)
        if (GetPaneRect(i).PtInRect(pt))
            return i;
    return -1;
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void CExtStatusControlBar::UpdateColors()
{
    COLORREF clrBack = g_PaintManager->GetColor(1000, (CObject*)this);
    // DoPaint comes through here on every paint, so the control is told about its background just
    // when the colour has changed.
    if (clrBack != m_clrBack && m_hWnd != NULL)
        ::SendMessage(m_hWnd, SB_SETBKCOLOR, 0, (LPARAM)clrBack);
    m_clrBack = clrBack;
    m_clrText = g_PaintManager->GetColor(COLOR_BTNTEXT, (CObject*)this);
    m_clrTextDisabled = g_PaintManager->GetColor(1017, (CObject*)this);
}

// The grip depends on the parent having a sizing border, and a global switch of the menu window
// class can turn it off altogether.
bool CExtStatusControlBar::IsResizingGripperAllowed() const
{
    if (CExtPopupMenuWnd::g_bNoSizing)
        return false;
    CWnd* pParent = GetParent();
    return pParent != NULL && (pParent->GetStyle() & WS_THICKFRAME) != 0;
}

bool CExtStatusControlBar::GetGripRect(CRect& rc) const
{
    CWnd* pParent = GetParent();
    if (pParent == NULL || pParent->IsZoomed() || !IsResizingGripperAllowed())
        return false;
    // The parent is asked for its size limits, with the monitor's work area and the system minimum
    // filled in as defaults in case it leaves fields unchanged.
    MINMAXINFO mmi = {};
    MonitorInfo_t info;
    CExtPaintManager::GetMonitorAreasFromHwnd(info, pParent->GetSafeHwnd());
    const CRect rcWork(info.m_rcWorkArea);
    mmi.ptMaxSize = mmi.ptMaxTrackSize = CPoint(rcWork.Width(), rcWork.Height());
    mmi.ptMinTrackSize = CPoint(::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK));
    if (pParent->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi) != 0)
        return false;
    // No grip if the parent can't grow in either direction. With minimum and maximum both 600 by
    // 400 there is none; with a maximum of 600 by 900 the height can still change and the grip
    // stays.
    if (mmi.ptMinTrackSize.x >= mmi.ptMaxTrackSize.x && mmi.ptMinTrackSize.y >= mmi.ptMaxTrackSize.y)
        return false;
    GetClientRect(&rc);
    // The strip has the width of a scroll bar and the full height of the bar. WM_NCHITTEST narrows
    // it to the bottom corner.
    rc.left = rc.right - ::GetSystemMetrics(SM_CXVSCROLL);
    return true;
}

void CExtStatusControlBar::PaintBarBackground(CDC& dc, const RECT& rc)
{
    if ((m_nOptions & THEMED) != 0 && g_PaintManager->StatusBar_PaintBkgnd(dc, rc, this))
        return;
    const bool bThemed = (m_nOptions & THEMED) != 0;
    if (!bThemed || !g_PaintManager->IsDialogBkgndThemed(this) || !g_PaintManager->PaintDockerBkgndOrFill(true, dc, this))
        dc.FillSolidRect(&rc, m_clrBack != (COLORREF)-1 ? m_clrBack : ::GetSysColor(COLOR_BTNFACE));
    // The native control paints its panes, texts and icons into the given DC. This must follow the
    // fill, which would cover them.
    if (!bThemed && m_hWnd != NULL)
        DefWindowProc(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
}

// A colour set for the pane goes before the theme's background.
void CExtStatusControlBar::PaintPaneBackground(CDC& dc, int nIndex, const RECT& rc)
{
    COLORREF clr = GetPaneBkColor(nIndex);
    if (clr != (COLORREF)-1) {
        dc.FillSolidRect(&rc, clr);
        return;
    }
    g_PaintManager->StatusBar_PaintPaneBkgnd(dc, nIndex, rc, this);
}

void CExtStatusControlBar::PaintPane(CDC& dc, int nIndex, const RECT& rcPane, DWORD dwStyle, HICON hIcon,
                                     LPCTSTR lpszText, DWORD dwDrawTextFlags)
{
    const bool bThemed = (m_nOptions & THEMED) != 0;
    const bool bEnabled = (dwStyle & SBPS_DISABLED) == 0;
    CRect rc(rcPane);
    // Unthemed, the control has drawn the pane's icon and text itself.
    if (bThemed
        && !g_PaintManager->StatusBar_PaintPaneContent(dc, nIndex, rc, dwStyle, hIcon, lpszText, dwDrawTextFlags,
                                                       GetPaneTextColor(nIndex, bEnabled), this)) {
        CRect rcText(rc);
        if (hIcon != NULL) {
            int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
            ::DrawIconEx(dc.GetSafeHdc(), rc.left + 1, rc.top + (rc.Height() - cy) / 2, hIcon, cx, cy, 0, NULL,
                         DI_NORMAL);
            // With a pane starting at 10 and an icon 16 wide, the icon is drawn at 11 and the text
            // area starts at 28, then at 30 after the inset below.
            rcText.left = rc.left + 1 + cx + 1;
        }
        CString strText(lpszText != NULL ? lpszText : _T(""));
        // The text of a disabled pane is left out while NO_DISABLED_TEXT is set, as it is from the
        // constructor on.
        if (bEnabled || ((m_nOptions & NO_DISABLED_TEXT) == 0 && !strText.IsEmpty())) {
            rcText.DeflateRect(2, 0);
            // A pane too narrow for its icon and insets gets no text.
            if (!rcText.IsRectEmpty()) {
                // The pane's own colour, the disabled colour, else the one selected.
                COLORREF clr = GetPaneTextColor(nIndex, bEnabled);
                if (clr == (COLORREF)-1 && !bEnabled)
                    clr = m_clrTextDisabled;
                const COLORREF clrOld = clr != (COLORREF)-1 ? dc.SetTextColor(clr) : (COLORREF)-1;
                dc.DrawText(strText, &rcText, dwDrawTextFlags);
                // The DC is shared by the panes, so the bar's colour is put back for the next one.
                if (clrOld != (COLORREF)-1)
                    dc.SetTextColor(clrOld);
            }
        }
    }
    if (!(bThemed && HasNoPaneBorders())) {
        // The first pane goes by the BORDER_PANE0 option and its SBPS_NOBORDERS style is not
        // consulted. The others go by their style.
        bool bBorder = nIndex == 0 ? (m_nOptions & BORDER_PANE0) != 0 : (dwStyle & SBPS_NOBORDERS) == 0;
        if (bBorder) {
            CExtPaintManager::ControlBarBordersPaintData_t data(this, 2, m_dwStyle, rc);
            g_PaintManager->PaintControlBarBorders(dc, data);
        }
    }
    // The visually themed control draws its own pane edge: covered here.
    if (!bThemed && g_PaintManager.m_UxTheme.IsAppThemed()) {
        CRect rcFrame(rc);
        rcFrame.DeflateRect(1, 1);
        CBrush brush(m_clrBack != (COLORREF)-1 ? m_clrBack : ::GetSysColor(COLOR_BTNFACE));
        dc.FrameRect(&rcFrame, &brush);
    }
}

void CExtStatusControlBar::PaintPaneSeparator(CDC& dc, int nIndex, const RECT& rcBefore, const RECT& rcAfter)
{
    if (g_PaintManager->StatusBar_PaintSeparator(dc, nIndex, rcBefore, rcAfter, this))
        return;
    // Fills the gap between two neighbours, one pixel shorter at top and bottom. If one pane ends
    // at 106 and the next starts at 108, the separator is 2 wide.
    CRect rc(rcBefore.right, rcAfter.top + 1, rcAfter.left, rcAfter.bottom - 1);
    g_PaintManager->PaintSeparator(dc, rc, true, true, this);
}

void CExtStatusControlBar::PaintResizingGripper(CDC& dc, const RECT& rc)
{
    if ((m_nOptions & THEMED) == 0)
        dc.FillSolidRect(&rc, m_clrBack);
    if (!IsResizingGripperAllowed())
        return;
    CRect r(rc);
    r.OffsetRect(-1, -1);
    g_PaintManager->PaintResizingGripper(dc, r, this);
}

void CExtStatusControlBar::DoPaint(CDC* pDC)
{
    const bool bThemed = (m_nOptions & THEMED) != 0;
    // The colours must be current before the background and the texts are drawn with them.
    UpdateColors();
    CRect rcClient;
    GetClientRect(&rcClient);
    // Child areas are clipped from the target DC itself, so painting the bar doesn't draw over the
    // pane controls.
    CExtPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    CExtMemoryDC dc(pDC, &rcClient);
    // Sends pending texts to the control first, because an unthemed bar has the control draw them
    // in PaintBarBackground.
    UpdateAllPanes(FALSE, TRUE);
    PaintBarBackground(dc, rcClient);
    CRect rcGrip;
    bool bGrip = GetGripRect(rcGrip);
    int nSaved = dc.SaveDC();
    // Panes may reach under the grip. Its strip is clipped out while they are drawn and painted
    // after RestoreDC has lifted the clipping.
    if (bGrip)
        dc.ExcludeClipRect(&rcGrip);
    {
        // The enclosing block ends the life of selectFont before RestoreDC is called.
        CScopedSelect selectFont(dc.GetSafeHdc(), g_PaintManager->GetFont(CExtPaintManager::FONT_NORMAL));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_clrText);
        CRect rcPrev(0, 0, 0, 0);
        for (int i = 0; i < m_nCount; ++i) {
            CRect rc = GetPaneRect(i);
            HICON hIcon = (m_nOptions & NO_ICONS) == 0 ? GetPaneIcon(i) : NULL;
            // Unthemed, the control has drawn the panes already: a fill would cover their texts.
            if (bThemed)
                PaintPaneBackground(dc, i, rc);
            PaintPane(dc, i, rc, m_pPanes[i].nStyle, hIcon,
                      m_pPanes[i].strText.IsEmpty() ? NULL : (LPCTSTR)m_pPanes[i].strText, GetPaneDrawTextFlags(i));
            if (bThemed && HasNoPaneBorders() && i > 0)
                PaintPaneSeparator(dc, i, rcPrev, rc);
            rcPrev = rc;
        }
    }
    dc.RestoreDC(nSaved);
    if (bGrip)
        PaintResizingGripper(dc, rcGrip);
}

void CExtStatusControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    CExtPaintManager::ControlBarBordersPaintData_t data(this, 1, m_dwStyle, rect);
    g_PaintManager->PaintControlBarBorders(*pDC, data);
}

INT_PTR CExtStatusControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // MFC tooltips serve tip style 0 alone. With another style the bar shows its own tip from
    // WM_MOUSEMOVE, so the two never appear together.
    if (m_nTipStyle != 0 || CExtPopupMenuWnd::IsMenuTracking())
        return -1;
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    int nIndex = HitTestPane(ptScreen);
    if (nIndex < 0)
        return -1;
    if (pTI != NULL) {
        pTI->hwnd = m_hWnd;
        pTI->uId = GetItemID(nIndex);
        pTI->rect = GetPaneRect(nIndex);
        CString str = GetPaneTipText(nIndex);
        // MFC releases this text with free, hence the _tcsdup copy. Without a tip text, the
        // callback value makes the tooltip ask for one by notification.
        pTI->lpszText = str.IsEmpty() ? LPSTR_TEXTCALLBACK : _tcsdup(str);
    }
    return (INT_PTR)GetItemID(nIndex);
}

CWnd* CExtStatusControlBar::GetPaneTipWnd() const
{
    return m_nTipStyle != 0 ? g_PopupMenuSite.GetTipWnd() : NULL;
}

void CExtStatusControlBar::ShowPaneTip(CWnd* pTipWnd, const RECT& rcScreen, LPCTSTR lpszText)
{
    // The cast yields NULL for a null pointer as well as for another window class, so one test
    // covers both.
    CExtPopupMenuTipWnd* pTip = dynamic_cast<CExtPopupMenuTipWnd*>(pTipWnd);
    if (pTip == NULL || lpszText == NULL || *lpszText == 0)
        return;
    // Moves within the pane keep the tip that shows already.
    if (pTip->IsWindowVisible() && pTip->GetText() == lpszText && pTip->GetShape() == m_nTipStyle)
        return;
    pTip->Hide();
    pTip->SetText(lpszText);
    pTip->SetShape(m_nTipStyle);
    pTip->Show(this, rcScreen);
}

// The frame's notification source: the theme and the commands follow a
// change of colours, settings, display or visual style once per frame.
void CExtStatusControlBar::PassOnSystemChange(UINT message, WPARAM wParam, LPARAM lParam)
{
    // In each case the paint manager hears of the change before the command manager, which
    // receives pPM along with the message.
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    switch (message) {
        case WM_SYSCOLORCHANGE:
            g_PaintManager.OnSysColorChange(m_hWnd);
            g_CmdManager.OnSysColorChange(pPM, m_hWnd);
            break;
        case WM_SETTINGCHANGE:
            g_PaintManager.OnSettingChange(m_hWnd, wParam, lParam);
            g_CmdManager.OnSettingChange(pPM, m_hWnd, (UINT)wParam, (LPCTSTR)lParam);
            break;
        case WM_DISPLAYCHANGE:
            // WM_DISPLAYCHANGE packs the new size into lParam: for 1920 by 1080 the low word is
            // 1920 and the high word 1080.
            g_PaintManager.OnDisplayChange(m_hWnd, (int)wParam, (int)(short)LOWORD(lParam),
                                           (int)(short)HIWORD(lParam));
            g_CmdManager.OnDisplayChange(pPM, m_hWnd, (int)wParam, (int)(short)LOWORD(lParam),
                                         (int)(short)HIWORD(lParam));
            break;
        case WM_THEMECHANGED:
            g_PaintManager.OnThemeChanged(m_hWnd, wParam, lParam);
            g_CmdManager.OnThemeChanged(pPM, m_hWnd, wParam, lParam);
            break;
        default: break;
    }
}

// WM_PRINT and WM_PRINTCLIENT of the themed bar: its borders, its panes with
// the origin at the client area, and its child windows.
void CExtStatusControlBar::PrintThemed(CDC* pDC, UINT message, LPARAM lFlags)
{
    if (pDC == NULL)
        return;
    CRect rcWnd, rcClient;
    ExtBarImpl::GetWindowRelativeRects(this, rcWnd, rcClient);
    if ((lFlags & PRF_NONCLIENT) != 0) {
        int nSaved = pDC->SaveDC();
        // Keeps the border painting out of the client area, which the next step draws.
        pDC->ExcludeClipRect(&rcClient);
        UpdateColors();
        CExtPaintManager::ControlBarBordersPaintData_t data(this, 1, m_dwStyle, rcWnd);
        g_PaintManager->PaintControlBarBorders(*pDC, data);
        pDC->RestoreDC(nSaved);
    }
    if ((lFlags & (PRF_CLIENT | PRF_ERASEBKGND)) != 0) {
        int nSaved = pDC->SaveDC();
        // With the borders printed too, the DC's origin is the window corner. If the client area
        // starts at (2, 2), the shift lets DoPaint keep using client coordinates from 0.
        if ((lFlags & PRF_NONCLIENT) != 0)
            pDC->OffsetViewportOrg(rcClient.left, rcClient.top);
        DoPaint(pDC);
        // Besides the origin this undoes the child clipping set by DoPaint, without which the
        // child windows printed next would be cut away.
        pDC->RestoreDC(nSaved);
    }
    if ((lFlags & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildWindows(m_hWnd, message, pDC->GetSafeHdc(), lFlags, true);
}

void CExtStatusControlBar::PostNcDestroy()
{
    // Child windows of the bar are already destroyed at this point, so for them just the records
    // are freed.
    RemoveAllPaneControls();
    CStatusBar::PostNcDestroy();
}

LRESULT CExtStatusControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool bThemed = (m_nOptions & THEMED) != 0;
    switch (message) {
        case WM_CREATE: {
            LRESULT lResult = CStatusBar::WindowProc(message, wParam, lParam);
            if (lResult == -1)
                return -1;
            EnableToolTips(TRUE);
            ModifyStyle(0, WS_CLIPCHILDREN);
            SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, 0x51B);
            UpdateColors();
            return lResult;
        }
        case WM_ERASEBKGND:
            // DoPaint covers the client area from a memory DC, so erasing it first would just
            // flicker.
            if (bThemed)
                return TRUE;
            break;
        case WM_PAINT: {
            // Unthemed too: the control paints itself into the bar's
            // background (PaintBarBackground), the bar adds the pane borders.
            CPaintDC dc(this);
            // During a rebuild nothing is drawn, but the CPaintDC above still validates the update
            // region. Without it WM_PAINT would keep coming.
            if ((m_nFlags & 1) == 0)
                DoPaint(&dc);
            return 0;
        }
        case WM_SIZE: {
            LRESULT lResult = CStatusBar::WindowProc(message, wParam, lParam);
            // Must follow the base class, which lays out the panes for the new size that the
            // controls are then fitted to.
            RepositionPaneControls(true);
            return lResult;
        }
        case WM_SIZEPARENT: {
            LRESULT lResult = CStatusBar::WindowProc(message, wParam, lParam);
            RedrawWindow(NULL, NULL, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
            return lResult;
        }
        case WM_NCHITTEST: {
            // Screen coordinates can be negative on a monitor left of or above the primary one, so
            // the sign-keeping macros are needed.
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            CRect rcGrip;
            if (GetGripRect(rcGrip)) {
                CRect rcClient;
                GetClientRect(&rcClient);
                // Just the bottom right square of the grip strip resizes. For a client area of 400
                // by 22 and scroll bar metrics of 17 it spans 383 to 400 and 5 to 22.
                CRect rcSquare(rcClient.right - ::GetSystemMetrics(SM_CXVSCROLL),
                               rcClient.bottom - ::GetSystemMetrics(SM_CYVSCROLL), rcClient.right, rcClient.bottom);
                CPoint ptClient(pt);
                ScreenToClient(&ptClient);
                if (rcSquare.PtInRect(ptClient))
                    return (GetExStyle() & WS_EX_LAYOUTRTL) != 0 ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
            }
            LRESULT lResult = CStatusBar::WindowProc(message, wParam, lParam);
            // The native control may report its own grip. When the frame can't be resized, that
            // answer is turned into plain client area so that no resizing starts.
            if (!IsResizingGripperAllowed() && lResult != HTCLIENT)
                lResult = HTCLIENT;
            return lResult;
        }
        case WM_CONTEXTMENU: {
            if (CExtControlBar::IsFrameInHelpMode(this))
                return 0;
            CFrameWnd* pFrame = static_cast<CFrameWnd*>(GetParentFrame());
            // In a floating mini frame the menu belongs to the frame that owns it, so one more
            // step up is taken.
            if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
                pFrame = static_cast<CFrameWnd*>(pFrame->GetParentFrame());
            if (pFrame == NULL)
                break;
            CPoint pt;
            ::GetCursorPos(&pt);
            CExtControlBar::TrackBarsPopupMenu(pFrame, this, 3, this, WM_CONTEXTMENU, pt, m_hWnd);
            return 0;
        }
        case WM_MOUSEMOVE: {
            CWnd* pTip = GetPaneTipWnd();
            if (pTip == NULL || CExtPopupMenuWnd::IsMenuTracking())
                break;
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&pt);
            int nIndex = HitTestPane(pt);
            CString strTip = nIndex >= 0 ? GetPaneTipText(nIndex) : CString();
            if (!strTip.IsEmpty()) {
                CRect rc = GetPaneRect(nIndex);
                ClientToScreen(&rc);
                ShowPaneTip(pTip, rc, strTip);
            }
            // Leaves the switch rather than returning, so the base class still handles the mouse
            // move.
            break;
        }
        case WM_CANCELMODE:
            CExtPopupMenuWnd::CancelMenuTracking();
            CWnd::CancelToolTips(TRUE);
            break;
        case WM_NCPAINT:
            if (bThemed) {
                UpdateColors();
                CWindowDC dc(this);
                CRect rcWnd, rcClient;
                ExtBarImpl::GetWindowRelativeRects(this, rcWnd, rcClient);
                // WM_NCPAINT draws in window coordinates. The client area is clipped out because
                // WM_PAINT takes care of it.
                dc.ExcludeClipRect(&rcClient);
                CExtPaintManager::ControlBarBordersPaintData_t data(this, 1, m_dwStyle, rcWnd);
                g_PaintManager->PaintControlBarBorders(dc, data);
                return 0;
            }
            break;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
        case WM_DISPLAYCHANGE:
        case WM_THEMECHANGED: {
            // The base class and its control adapt first, then the managers, and the colours are
            // read last so that they come from the updated theme.
            LRESULT lResult = CStatusBar::WindowProc(message, wParam, lParam);
            PassOnSystemChange(message, wParam, lParam);
            if (message == WM_SYSCOLORCHANGE || message == WM_SETTINGCHANGE)
                UpdateColors();
            return lResult;
        }
        case WM_PRINT:
        case WM_PRINTCLIENT:
            if (bThemed) {
                PrintThemed(CDC::FromHandle((HDC)wParam), message, lParam);
                return 0;
            }
            break;
        default: break;
    }
    return CStatusBar::WindowProc(message, wParam, lParam);
}
