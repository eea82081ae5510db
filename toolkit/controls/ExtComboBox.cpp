/*
 * Draws a themed combo box and keeps one record per item, holding its cells and enabled state, in
 * step with the native list by handling the CB_ messages. The edit and the list window are
 * subclassed, and painting and arrow keys consult the records. Typing leads from CBN_EDITUPDATE to
 * a posted completion and, if that option is set, to a filter popup whose entries point at the
 * combo's records. The combo owns the records, so those pointers must be cleared before a record
 * is deleted. The derived class at the end paints the face and follows the pointer with a timer.
 */
#include "toolkit/controls/ExtComboBox.h"

#include "toolkit/controls/ExtBarToolHitTest.h"

#include <afxgdiscope.h>

#include <windowsx.h>
#undef SubclassWindow

#include <functional>

#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtComboEditCtrlHook, CExtEditBase)
IMPLEMENT_DYNCREATE(CExtComboBoxBase, CComboBox)
IMPLEMENT_DYNCREATE(CExtComboBox, CExtComboBoxBase)

namespace {

// Private message that the drop-down list posts to itself to come back from the off-screen
// position its WM_PRINT handling gave it.
const UINT kMsgMoveBack = WM_USER + 555;
// Id of the timer that polls for hover; CExtComboBox offers other timer ids to the animation.
const UINT kTimerHot = 1;

CExtPaintManager* PM()
{
    return g_PaintManager.GetPaintManager();
}

// The value (COLORREF)-1 stands for no custom colour in this code, and an object that is not a
// combo gets it too.
COLORREF ComboBkColorHook(CObject* pSource)
{
    CExtComboBoxBase* pCB = DYNAMIC_DOWNCAST(CExtComboBoxBase, pSource);
    return pCB != NULL ? pCB->GetBkColor() : (COLORREF)-1;
}

// The theme asks the combo for its custom background through this hook.
struct InstallComboHook
{
    // The static instance below sets the pointer during static initialisation, before the program
    // runs its own start-up code.
    InstallComboHook() { CExtPaintManager::g_pfnGetComboBkColor = ComboBkColorHook; }
} g_installComboHook;

void FillRectColor(CDC& dc, const RECT& rc, COLORREF clr)
{
    dc.FillSolidRect(&rc, clr);
}

// Record arrays that follow a list: a record at the index the list answered, or removed with its item.
template <class T>
void InsertRecordAt(CArray<T*, T*>& arr, LRESULT nIndex, T* pRecord)
{
    // An index at or past the end appends, so the array gets no gaps. A sorted list that answers 1
    // for a third item pushes the old record 1 up to 2, just as it moved its own items.
    if (nIndex >= arr.GetSize())
        arr.Add(pRecord);
    else
        arr.InsertAt((INT_PTR)nIndex, pRecord);
}

template <class T>
void DeleteRecordAt(CArray<T*, T*>& arr, WPARAM nIndex)
{
    // The array owns its records, so the record is deleted before its slot closes and the later
    // ones move down by one. An index past the end is ignored.
    if ((INT_PTR)nIndex < arr.GetSize()) {
        delete arr[(INT_PTR)nIndex];
        arr.RemoveAt((INT_PTR)nIndex);
    }
}

// Paints the visible items of a list box (from its top index, up to nCount) into the DC through
// drawItem, in the window colour and the combo's font.
void PaintListItems(HWND hWndList, CDC& dc, const RECT& rcClient, int nCount, CExtComboBoxBase* pCB, CObject* pHelper,
                    const std::function<void(DRAWITEMSTRUCT&)>& drawItem)
{
    dc.FillSolidRect(&rcClient, PM()->GetColor(COLOR_WINDOW, pHelper));
    HFONT hFont = pCB->GetComboFont();
    CScopedSelect selFont(dc.GetSafeHdc(), hFont != NULL ? hFont : PM()->GetNormalFont(pHelper));
    const int nCur = (int)::SendMessage(hWndList, LB_GETCURSEL, 0, 0);
    // Starts at the first visible row and stops at the first one below the client area, so a long
    // list costs no more to paint than the rows on show.
    for (int i = (int)::SendMessage(hWndList, LB_GETTOPINDEX, 0, 0); i < nCount; i++) {
        RECT rc;
        ::SendMessage(hWndList, LB_GETITEMRECT, i, (LPARAM)&rc);
        if (rc.top > rcClient.bottom)
            break;
        // The structure is zeroed, so itemData stays 0 unless the callback fills it in, as the
        // drop-down list's callback does.
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = (UINT)::GetDlgCtrlID(hWndList);
        dis.itemID = (UINT)i;
        dis.itemAction = ODA_DRAWENTIRE;
        // LB_GETSEL answers LB_ERR, which is -1, on failure. Testing for greater than 0 keeps such
        // a row from being drawn as selected.
        dis.itemState =
            ((int)::SendMessage(hWndList, LB_GETSEL, i, 0) > 0 ? ODS_SELECTED : 0) | (i == nCur ? ODS_FOCUS : 0);
        dis.hwndItem = hWndList;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = rc;
        drawItem(dis);
    }
}

void FocusRect(CDC& dc, const RECT& rc)
{
    // The dotted pattern depends on the colours in the DC, so they are fixed to white and black
    // for the call and then put back.
    COLORREF clrText = dc.SetTextColor(RGB(255, 255, 255)), clrBk = dc.SetBkColor(RGB(0, 0, 0));
    dc.DrawFocusRect(&rc);
    dc.SetTextColor(clrText);
    dc.SetBkColor(clrBk);
}

} // namespace

// ---- item records ----

CExtComboBoxBase::LB_ITEM::~LB_ITEM()
{
    // A record owns its cells, and deleting the record frees them.
    for (INT_PTR i = 0; i < m_arrCells.GetSize(); i++)
        delete m_arrCells[i];
}

// The record keeps ownership of the new cell; the returned pointer lets the caller set further
// attributes such as colours.
CExtComboBoxBase::LB_ITEM::CELL* CExtComboBoxBase::LB_ITEM::AddCell(LPCTSTR lpszText)
{
    CELL* pCell = new CELL(lpszText);
    m_arrCells.Add(pCell);
    return pCell;
}

// ---- edit part ----

COLORREF CExtComboEditCtrlHook::GetBkColor() const
{
    CExtComboBoxBase* pCB = GetComboBox();
    return pCB != NULL ? pCB->GetBkColor() : CExtEditBase::GetBkColor();
}

COLORREF CExtComboEditCtrlHook::GetTextColor() const
{
    CExtComboBoxBase* pCB = GetComboBox();
    return pCB != NULL ? pCB->GetTextColor() : CExtEditBase::GetTextColor();
}

INT_PTR CExtComboEditCtrlHook::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // A combo in a tool bar: the bar's tip shows over the edit too, in the edit's own tooltip control.
    HWND hWndCombo = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    // The hit test is const but has to update the tooltip control, hence the cast for the
    // callback.
    CExtComboEditCtrlHook* pThis = const_cast<CExtComboEditCtrlHook*>(this);
    INT_PTR nResult = ExtBarToolHitTest(m_hWnd, hWndCombo != NULL ? ::GetParent(hWndCombo) : NULL, point, pTI,
                                        m_wndToolTip, [pThis](LPCTSTR lpszText) {
                                            pThis->SetToolTipText(lpszText, true);
                                            pThis->ActivateToolTip(true);
                                        });
    // An answer of -2 passes the question on to the base class; other answers are final.
    return nResult != -2 ? nResult : CExtEditBase::OnToolHitTest(point, pTI);
}

// Goes by the edit's parent window and gives NULL when the edit has no window or the parent is not
// attached to a combo object of this library, so callers have to test the result.
CExtComboBoxBase* CExtComboEditCtrlHook::GetComboBox() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hWndParent = ::GetParent(m_hWnd);
    return DYNAMIC_DOWNCAST(CExtComboBoxBase, CWnd::FromHandlePermanent(hWndParent));
}

LRESULT CExtComboEditCtrlHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Clipboard and undo operations are never followed by a completion.
    bool bNoCompletion = (message == WM_COMMAND && LOWORD(wParam) >= 0xE120 && LOWORD(wParam) <= 0xE12C)
                         || message == WM_CUT || message == WM_COPY || message == WM_PASTE || message == WM_CLEAR
                         || message == WM_UNDO;
    // With the option off, the next CBN_EDITUPDATE posts MSG_COMPLETE with 0 and OnComplete keeps
    // the text as typed. A later key other than Delete or Backspace turns it on again in
    // PreTranslateMessage.
    if (bNoCompletion) {
        CExtComboBoxBase* pCB = GetComboBox();
        if (pCB != NULL)
            pCB->m_nOptions &= ~CExtComboBoxBase::ECBO_COMPLETE_NEXT;
    }
    if (message == WM_CONTEXTMENU && (m_nEditFlags & EEF_COMMANDS) != 0) {
        CExtComboBoxBase* pCB = GetComboBox();
        if (pCB == NULL)
            return 0;
        if ((pCB->m_nOptions & CExtComboBoxBase::ECBO_EDIT_CONTEXT_MENU) != 0)
            m_nEditFlags |= EEF_COMMANDS;
        else
            m_nEditFlags &= ~EEF_COMMANDS;
        SetFocus();
        LRESULT lResult = CExtEditBase::WindowProc(message, wParam, lParam);
        if (::IsWindow(pCB->m_hWnd))
            pCB->RedrawWindow(NULL, NULL,
                              RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
        return lResult;
    }
    return CExtEditBase::WindowProc(message, wParam, lParam);
}

// ---- combo box base ----

CExtComboBoxBase::CExtComboBoxBase()
    : CExtHookSpy(0), CExtAnimationSingleton(true, 0, 5, 40, NULL),
      m_nOptions(ECBO_AUTO_COMPLETE | ECBO_EDIT_CONTEXT_MENU | ECBO_COMPLETE_NEXT), m_hWndPopupList(NULL),
      m_pPopupList(NULL), m_clrBackground((COLORREF)-1), m_clrBrush((COLORREF)-1), m_clrText((COLORREF)-1),
      m_pAutoCompleteList(NULL), m_nAutoCompleteWidth(-1), m_nAutoCompleteHeight(-1)
{
    // Makes the framework call OnToolHitTest for this window.
    EnableToolTips(TRUE);
}

CExtComboBoxBase::~CExtComboBoxBase()
{
    // Off the hooks before the members go: no hook call may reach a half-destroyed combo.
    Unregister();
    RemoveAllRecords();
    // The list window may outlive the combo object. Clearing its back pointer makes its
    // HasLiveCombo fail, so it stops calling into the combo.
    if (m_pPopupList != NULL && m_pPopupList->m_hWnd != NULL
        && CWnd::FromHandlePermanent(m_pPopupList->m_hWnd) == m_pPopupList)
        m_pPopupList->m_pCB = NULL;
    m_pPopupList = NULL;
    if (m_pAutoCompleteList != NULL) {
        // The filter popup belongs to the combo. Its window is destroyed while the object is still
        // complete; left to the delete, it would go down inside the base destructor, when the
        // overrides no longer apply.
        if (m_pAutoCompleteList->m_hWnd != NULL)
            m_pAutoCompleteList->DestroyWindow();
        delete m_pAutoCompleteList;
        m_pAutoCompleteList = NULL;
    }
}

// References from the filter popup are dropped first, since its entries hold plain pointers to the
// records deleted here.
void CExtComboBoxBase::RemoveAllRecords()
{
    DropListReferences(NULL);
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

// Clears the pointers to one record, or to all records when pRecord is NULL. The popup's rows
// stay, but ItemRecord then gives NULL for them and they are neither drawn nor chosen.
void CExtComboBoxBase::DropListReferences(const LB_ITEM* pRecord)
{
    if (m_pAutoCompleteList == NULL)
        return;
    CArray<CExtComboBoxFilterPopupListBox::LB_ITEM*, CExtComboBoxFilterPopupListBox::LB_ITEM*>& arr =
        m_pAutoCompleteList->m_arrItems;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (pRecord == NULL || arr[i]->m_pComboItem == pRecord)
            arr[i]->m_pComboItem = NULL;
}

// Compares addresses without reading through the pointer, and gives -1 for NULL or for a record
// that is no longer in the list.
int CExtComboBoxBase::FindItemRecord(const void* pRecord) const
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
        if (m_arrItems[i] == pRecord)
            return (int)i;
    return -1;
}

// An item without a record counts as selectable; an index out of range, or a combo without a
// window, does not.
bool CExtComboBoxBase::IsItemSelectable(int n) const
{
    if (n < 0 || m_hWnd == NULL || n >= GetCount())
        return false;
    LB_ITEM* pItem = GetItemRecord(n);
    return pItem == NULL || pItem->IsEnabled();
}

bool CExtComboBoxBase::EnableItem(int n, bool bEnable)
{
    LB_ITEM* pItem = GetItemRecord(n);
    if (pItem == NULL)
        return false;
    pItem->Enable(bEnable);
    if (m_hWnd != NULL)
        Invalidate();
    return true;
}

// Widths are stored as given and adjusted on reading in GetColumnWidth, where 0 hides the column.
bool CExtComboBoxBase::SetColumnWidth(int nColumn, int nWidth)
{
    if (nColumn < 0)
        return false;
    m_mapColumnWidths.SetAt(nColumn, nWidth);
    return true;
}

// Answers the index of the new cell, or -1 if the item has no record. An item added through
// CB_ADDSTRING already has cell 0 with its own text, so the first cell added here gets index 1.
int CExtComboBoxBase::AddCell(int nItem, LPCTSTR lpszText, COLORREF clrText, COLORREF clrBack)
{
    LB_ITEM* pItem = GetItemRecord(nItem);
    if (pItem == NULL)
        return -1;
    LB_ITEM::CELL* pCell = pItem->AddCell(lpszText);
    pCell->m_clrText = clrText;
    pCell->m_clrBack = clrBack;
    return pItem->GetCellCount() - 1;
}

// A column without a stored width, or with one below 25, counts as 25 wide. Only 0 is let through,
// because it means hidden. So 10 becomes 25, 60 stays 60 and 0 stays 0.
int CExtComboBoxBase::GetColumnWidth(int nColumn) const
{
    long nWidth = -1;
    if (!m_mapColumnWidths.Lookup(nColumn, nWidth))
        nWidth = -1;
    if (nWidth != 0 && nWidth < 25)
        nWidth = 25;
    return (int)nWidth;
}

// Searches from nFrom in steps of nStep and gives -1 when it runs off either end. With five items,
// 3 disabled and 2 current, the Down key asks for (3, 1) and gets 4. Starting outside the range is
// allowed and gives -1 at once, so callers can pass nCur + 1 or nCur - 1 unchecked.
int CExtComboBoxBase::FindSelectable(int nFrom, int nStep) const
{
    const int nCount = GetCount();
    for (int i = nFrom; i >= 0 && i < nCount; i += nStep)
        if (IsItemSelectable(i))
            return i;
    return -1;
}

// Tries the combo's own font, then the parent's, then two stock fonts. The result belongs to
// someone else or is a stock object, so callers must not delete it.
HFONT CExtComboBoxBase::GetComboFont() const
{
    HFONT hFont = m_hWnd != NULL ? (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0) : NULL;
    if (hFont == NULL && m_hWnd != NULL && ::GetParent(m_hWnd) != NULL)
        hFont = (HFONT)::SendMessage(::GetParent(m_hWnd), WM_GETFONT, 0, 0);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
    return hFont;
}

// The message is sent, not posted, so the parent's handler has finished by the time this returns.
void CExtComboBoxBase::NotifyParent(UINT nCode)
{
    HWND hWndParent = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    if (hWndParent != NULL)
        ::SendMessage(hWndParent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

// Reached from both PreSubclassWindow and WM_CREATE; the flag lets the hook registration happen
// once.
bool CExtComboBoxBase::InitializeCombo()
{
    if ((m_nOptions & ECBO_INITIALIZED) != 0)
        return true;
    EnsureEditHooked();
    Register(EHSEF_PRE_SECOND | EHSEF_WND_PROC_IN | EHSEF_KEYBOARD, false);
    m_nOptions |= ECBO_INITIALIZED;
    return true;
}

void CExtComboBoxBase::EnsureEditHooked()
{
    if (m_wndEdit.m_hWnd != NULL || m_hWnd == NULL)
        return;
    // The class name is compared without regard to case, since the system registers the control as
    // "Edit". The context menu flag is set before the window is attached.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        TCHAR szClass[16] = _T("");
        ::GetClassName(h, szClass, 15);
        if (lstrcmpi(szClass, _T("edit")) != 0)
            continue;
        if ((m_nOptions & ECBO_EDIT_CONTEXT_MENU) != 0)
            m_wndEdit.m_nEditFlags |= CExtEditBase::EEF_COMMANDS;
        else
            m_wndEdit.m_nEditFlags &= ~CExtEditBase::EEF_COMMANDS;
        if (CWnd::FromHandlePermanent(h) == NULL) // a window has one permanent object
            m_wndEdit.SubclassWindow(h);
        break;
    }
}

// The low two style bits hold the kind of combo. A drop-down list has no edit, so it gives NULL;
// for the other kinds the edit is attached here if that has not happened yet.
CWnd* CExtComboBoxBase::GetEditCtrl()
{
    if (m_hWnd == NULL || (GetStyle() & 3) == CBS_DROPDOWNLIST)
        return NULL;
    EnsureEditHooked();
    return m_wndEdit.m_hWnd != NULL ? &m_wndEdit : NULL;
}

// The control starts inactive, so no tip shows until SetToolTipText or ActivateToolTip turns it
// on.
void CExtComboBoxBase::EnsureToolTip()
{
    if (m_wndToolTip.m_hWnd == NULL && m_hWnd != NULL) {
        m_wndToolTip.Create(this, 0);
        m_wndToolTip.Activate(FALSE);
    }
}

void CExtComboBoxBase::ActivateToolTip(bool bActivate)
{
    if (m_wndToolTip.m_hWnd != NULL && m_wndToolTip.GetToolCount() > 0)
        m_wndToolTip.Activate(bActivate);
}

void CExtComboBoxBase::SetToolTipText(LPCTSTR lpszText, bool bActivate)
{
    if (lpszText == NULL || *lpszText == 0)
        return;
    EnsureToolTip();
    if (m_wndToolTip.m_hWnd == NULL)
        return;
    // The single tool, with id 1, is registered on first use with the client area as its
    // rectangle. Later calls replace its text.
    if (m_wndToolTip.GetToolCount() == 0) {
        RECT rc;
        GetClientRect(&rc);
        m_wndToolTip.AddTool(this, lpszText, &rc, 1);
    }
    CancelToolTips();
    m_wndToolTip.UpdateTipText(lpszText, this, 1);
    // A width of -1 sets no limit and keeps the tip on one line. Line breaks take effect only with
    // a finite width, so text containing a carriage return gets one measured for it.
    m_wndToolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, -1);
    if (_tcschr(lpszText, _T('\r')) != NULL)
        m_wndToolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, GetTipMaxWidth(lpszText));
    m_wndToolTip.Activate(bActivate);
}

void CExtComboBoxBase::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    CExtAnimationSingleton::OnPaintManagerChanged(pPM);
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    // Only a change to the paint manager this control is bridged to matters. The frame is
    // recalculated because a new theme may use other non-client sizes.
    if (pPM == GetBridgePaintManager()) {
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

CExtComboBoxPopupListBox* CExtComboBoxBase::CreatePopupListBox()
{
    // The list's scroll bar in the theme, laid out as soon as it is attached.
    CExtNCSB<CExtComboBoxPopupListBox>* pList = new CExtNCSB<CExtComboBoxPopupListBox>(false, false);
    if (m_hWnd != NULL && (GetStyle() & 3) == CBS_SIMPLE) {
        // The list of a simple combo: its non-client area is computed and painted here.
        pList->m_nNcsbBorderLeft = pList->m_nNcsbBorderTop = 0;
        pList->m_nNcsbBorderRight = pList->m_nNcsbBorderBottom = 0;
    }
    return pList;
}

// With NULL this answers the list attached so far. With a handle it attaches that window on the
// first call, and later answers NULL for a different handle, so one combo works with one list
// window.
CExtComboBoxPopupListBox* CExtComboBoxBase::GetPopupListBox(HWND hWndList)
{
    if (m_hWnd == NULL)
        return NULL;
    if (m_pPopupList != NULL) {
        if (hWndList == NULL)
            return m_pPopupList;
        if (hWndList != m_pPopupList->m_hWnd)
            return NULL;
        m_hWndPopupList = hWndList;
        return m_pPopupList;
    }
    if (hWndList == NULL || !::IsWindow(hWndList))
        return NULL;
    CExtComboBoxPopupListBox* pList = NULL;
    try {
        pList = CreatePopupListBox();
        // Both members are set before subclassing, because the list's PreSubclassWindow reads
        // m_hWndCB to find out whether the combo is a simple one.
        pList->m_pCB = this;
        pList->m_hWndCB = m_hWnd;
        // Until this succeeds the object is owned here and has to be deleted on failure.
        // Afterwards the list deletes itself in PostNcDestroy, and the combo must not delete it.
        if (!pList->SubclassWindow(hWndList)) {
            delete pList;
            return NULL;
        }
    } catch (CException* e) {
        e->Delete();
        delete pList;
        return NULL;
    } catch (...) {
        delete pList;
        return NULL;
    }
    // From here on the combo holds a plain pointer, which the list clears when its window goes.
    // The frame change that follows makes the window compute its non-client area again, now
    // through the new window procedure.
    m_pPopupList = pList;
    m_hWndPopupList = hWndList;
    ::SetWindowPos(hWndList, NULL, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    return pList;
}

void CExtComboBoxBase::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    InitializeCombo();
    // A simple combo has its list as a child window from the start, so it is attached at once. The
    // list of the other kinds is attached when it first sends WM_CTLCOLORLISTBOX.
    if ((GetStyle() & 3) == CBS_SIMPLE)
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            TCHAR szClass[16] = _T("");
            ::GetClassName(h, szClass, 15);
            if (lstrcmpi(szClass, _T("combolbox")) == 0) {
                GetPopupListBox(h);
                break;
            }
        }
    // Keeps the combo's own painting off its edit and list. Windows caches style data, so
    // SWP_FRAMECHANGED is needed for the change to take effect.
    if ((GetStyle() & WS_CLIPCHILDREN) == 0) {
        ModifyStyle(0, WS_CLIPCHILDREN);
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    ResetAnimationToClientRect();
}

INT_PTR CExtComboBoxBase::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // In a tool bar the bar's tip for the combo shows in the combo's own tooltip control.
    CExtComboBoxBase* pThis = const_cast<CExtComboBoxBase*>(this);
    INT_PTR nResult =
        ExtBarToolHitTest(m_hWnd, ::GetParent(m_hWnd), point, pTI, m_wndToolTip, [pThis](LPCTSTR lpszText) {
            pThis->SetToolTipText(lpszText, true);
            pThis->ActivateToolTip(true);
        });
    return nResult != -2 ? nResult : CComboBox::OnToolHitTest(point, pTI);
}

// The window is gone but the object may live on, so the list is told to forget the combo and both
// references to it are cleared, as in the destructor.
void CExtComboBoxBase::PostNcDestroy()
{
    if (m_pPopupList != NULL && m_pPopupList->m_hWnd != NULL
        && CWnd::FromHandlePermanent(m_pPopupList->m_hWnd) == m_pPopupList)
        m_pPopupList->m_pCB = NULL;
    m_pPopupList = NULL;
    m_hWndPopupList = NULL;
    CComboBox::PostNcDestroy();
}

// ---- painting and measuring of items ----

void CExtComboBoxBase::DrawItem(LPDRAWITEMSTRUCT pDIS)
{
    // An item id of -1 arrives when there is nothing to show, for example in an empty combo, and
    // is turned away here by the signed test.
    if (!HasStrings() || pDIS == NULL || (int)pDIS->itemID < 0 || (int)pDIS->itemID >= GetCount())
        return;
    CExtPaintManager* pPM = PM();
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    const int nItem = (int)pDIS->itemID;
    const bool bEnabled = IsWindowEnabled() != FALSE;
    if ((pDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        // The part of the combo that shows the selection uses the combo's custom background if
        // there is one. Rows of the list keep the theme's window colour.
        COLORREF clr = ((pDIS->itemState & ODS_COMBOBOXEDIT) != 0 && GetBkColor() != (COLORREF)-1)
                           ? GetBkColor()
                           : pPM->GetColor(bEnabled ? COLOR_WINDOW : COLOR_3DFACE, this);
        RECT rc = pDIS->rcItem;
        if (nItem == GetCount() - 1) {
            RECT rcClient;
            GetClientRect(&rcClient);
            if (rc.bottom < rcClient.bottom)
                rc.bottom = rcClient.bottom;
        }
        FillRectColor(*pDC, rc, clr);
    }
    // Items with a record are drawn cell by cell. The plain text code below serves items without
    // one.
    LB_ITEM* pItem = GetItemRecord(nItem);
    if (pItem != NULL) {
        PaintListItem(*pDC, pDIS->rcItem, GetItemMargins(nItem), pDIS->itemState, pItem);
        return;
    }
    const bool bSelected = (pDIS->itemState & ODS_SELECTED) != 0;
    if (bSelected)
        FillRectColor(*pDC, pDIS->rcItem, pPM->GetColor(COLOR_HIGHLIGHT, this));
    CString strText;
    GetLBText(nItem, strText);
    if (!strText.IsEmpty()) {
        int nOldMode = pDC->SetBkMode(TRANSPARENT);
        COLORREF clrOld = pDC->SetTextColor(pPM->GetColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT, this));
        HFONT hFont = GetComboFont();
        CScopedSelect selFont(pDC->GetSafeHdc(), hFont != NULL ? hFont : pPM->GetNormalFont(this));
        RECT rc = pDIS->rcItem;
        rc.left += 2;
        rc.right -= 2;
        UINT nFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        if (strText.Find(_T('\t')) >= 0)
            nFlags |= DT_EXPANDTABS;
        pDC->DrawText(strText, &rc, nFlags);
        pDC->SetTextColor(clrOld);
        pDC->SetBkMode(nOldMode);
    }
    if (bSelected)
        FocusRect(*pDC, pDIS->rcItem);
}

// Paints the cells of a record left to right inside the margins. Both the combo and the filter
// popup draw through it, which is why the DC, rectangle and state come in as parameters.
void CExtComboBoxBase::PaintListItem(CDC& dc, const RECT& rcItem, CSize sizeMargins, UINT nState, const LB_ITEM* pItem)
{
    if (!HasStrings() || pItem == NULL)
        return;
    CExtPaintManager* pPM = PM();
    // An item counts as active when it is enabled itself and the combo is not both closed and
    // disabled. Inactive items get neither the highlight nor the focus rectangle.
    const bool bListClosed = GetDroppedState() == FALSE;
    bool bActive = !(bListClosed && !IsWindowEnabled());
    if (bActive)
        bActive = pItem->IsEnabled();
    const bool bSelected = (nState & ODS_SELECTED) != 0;
    if (bSelected && bActive)
        FillRectColor(dc, rcItem, pPM->GetColor(COLOR_HIGHLIGHT, this));
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    RECT rcText = rcItem;
    rcText.left += sizeMargins.cx;
    rcText.right -= sizeMargins.cx;
    rcText.top += sizeMargins.cy;
    rcText.bottom -= sizeMargins.cy;
    HFONT hFont = GetComboFont();
    {
        CScopedSelect selFont(dc.GetSafeHdc(), hFont != NULL ? hFont : pPM->GetNormalFont(this));
        int x = rcText.left;
        const int nCells = pItem->GetCellCount();
        for (int i = 0; i < nCells; i++) {
            const LB_ITEM::CELL* pCell = pItem->GetCell(i);
            // Width 0 hides the column without taking up any space, so the next cell starts at the
            // same x.
            const int w = GetColumnWidth(i);
            if (w == 0 || pCell == NULL)
                continue;
            // The last cell runs to the right edge whatever its column width. With widths 60 and
            // 40 and text from 2 to 200, the cells cover 2 to 62 and 62 to 200. An item with one
            // cell therefore has the whole row even if no width was set.
            RECT rcCell = {x, rcText.top, (i < nCells - 1 && w > 0) ? x + w : rcText.right, rcText.bottom};
            COLORREF clrBack =
                ((nState & ODS_COMBOBOXEDIT) != 0 && GetBkColor() != (COLORREF)-1) ? GetBkColor() : pCell->m_clrBack;
            // The fill runs from this cell to the right edge of the row, so later cells without a
            // colour of their own keep this one. On a highlighted row it is left out, as it would
            // cover the highlight.
            if (clrBack != (COLORREF)-1 && !(bSelected && bActive)) {
                RECT rcFill = {x, rcText.top, rcText.right, rcText.bottom};
                FillRectColor(dc, rcFill, clrBack);
            }
            if (!pCell->m_strText.IsEmpty()) {
                // The cell's own colour wins unless the row is selected, then the combo's custom
                // text colour, then the theme's colour for the state.
                COLORREF clr;
                if (!bSelected && pCell->m_clrText != (COLORREF)-1)
                    clr = pCell->m_clrText;
                else if (GetTextColor() != (COLORREF)-1)
                    clr = GetTextColor();
                else
                    clr = pPM->GetColor((bSelected && bActive) ? COLOR_HIGHLIGHTTEXT
                                                               : (bActive ? COLOR_BTNTEXT : COLOR_GRAYTEXT),
                                        this);
                COLORREF clrOld = dc.SetTextColor(clr);
                UINT nFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
                if (pCell->m_strText.Find(_T('\t')) >= 0)
                    nFlags |= DT_EXPANDTABS;
                dc.DrawText(pCell->m_strText, &rcCell, nFlags);
                dc.SetTextColor(clrOld);
            }
            if (w > 0)
                x += w;
        }
    }
    dc.SetBkMode(nOldMode);
    if (bSelected && bActive)
        FocusRect(dc, rcItem);
}

void CExtComboBoxBase::MeasureItem(LPMEASUREITEMSTRUCT pMIS)
{
    if (pMIS == NULL || !HasStrings())
        return;
    pMIS->itemWidth = pMIS->itemHeight = 16;
    if ((int)pMIS->itemID < 0)
        return;
    if ((int)pMIS->itemID < GetCount())
        MeasureListItem(pMIS);
}

// Adds up the cell widths plus one spacing for each cell that has text, takes the tallest cell
// with a minimum height of 16, and puts the margins round it. With cells 40 and 30 wide and 13
// high, spacing 5 and margins 2 by 1, the item is 40 + 5 + 30 + 5 + 4 = 84 wide and 16 + 2 = 18
// high.
void CExtComboBoxBase::MeasureListItem(LPMEASUREITEMSTRUCT pMIS)
{
    if (pMIS == NULL || !HasStrings())
        return;
    // Stays as the answer when the index is out of range, or when an item without a record has no
    // text.
    pMIS->itemWidth = pMIS->itemHeight = 16;
    const int nItem = (int)pMIS->itemID;
    if (nItem < 0 || nItem >= GetCount())
        return;
    CExtPaintManager* pPM = PM();
    HFONT hFont = GetComboFont();
    if (hFont == NULL)
        hFont = pPM->GetNormalFont(this);
    // A screen DC is enough, as it is used only to measure text.
    CWindowDC dc(NULL);
    int cx = 0, cy = 0;
    LB_ITEM* pItem = GetItemRecord(nItem);
    if (pItem != NULL) {
        for (int i = 0; i < pItem->GetCellCount(); i++) {
            const CString& s = pItem->GetCell(i)->m_strText;
            if (s.IsEmpty())
                continue;
            UINT nFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CALCRECT;
            if (s.Find(_T('\t')) >= 0)
                nFlags |= DT_EXPANDTABS;
            RECT rc = CExtPaintManager::CalcTextRect(dc, s, hFont, nFlags);
            cx += (rc.right - rc.left) + GetCellSpacing().cx;
            cy = max(cy, (int)(rc.bottom - rc.top));
        }
    } else {
        CString s;
        GetLBText(nItem, s);
        if (s.IsEmpty())
            return;
        RECT rc = CExtPaintManager::CalcTextRect(dc, s, hFont, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        cx = rc.right - rc.left;
        cy = rc.bottom - rc.top;
    }
    CSize szMargins = GetItemMargins(nItem);
    pMIS->itemWidth = (UINT)(cx + 2 * szMargins.cx);
    pMIS->itemHeight = (UINT)(max(16, cy) + 2 * szMargins.cy);
}

int CExtComboBoxBase::CompareItem(LPCOMPAREITEMSTRUCT pCIS)
{
    if (pCIS == NULL || (int)pCIS->itemID1 < 0 || (int)pCIS->itemID2 < 0)
        return 0;
    LPCTSTR s1 = (LPCTSTR)pCIS->itemData1, s2 = (LPCTSTR)pCIS->itemData2;
    return lstrcmpA(s1 != NULL ? s1 : "", s2 != NULL ? s2 : "");
}

// ---- text, keys and notifications ----

LRESULT CExtComboBoxBase::OnComplete(bool bReplace)
{
    // Start and end come packed into two 16-bit halves. They are read before the text is replaced
    // below, which would move the selection.
    DWORD dwSel = GetEditSel();
    int nStart = (int)(short)LOWORD(dwSel), nEnd = (int)(short)HIWORD(dwSel);
    CString strText;
    GetWindowText(strText);
    const int L = strText.GetLength();
    // CB_FINDSTRING looks for an item that begins with the text and ignores case. When case
    // matters the loop below goes on from that hit until a prefix matches exactly, and answers -1
    // if there is none.
    int i = (int)SendMessage(CB_FINDSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)strText);
    if ((m_nOptions & ECBO_AUTO_COMPLETE_CASE) != 0 && i >= 0) {
        int nFound = -1;
        for (int k = i; k < GetCount(); k++) {
            CString s;
            GetLBText(k, s);
            if (s.GetLength() < L)
                continue;
            if (s.Left(L) == strText) {
                nFound = k;
                break;
            }
        }
        i = nFound;
    }
    // Redrawing is off while text and selection change, so the steps in between do not flicker.
    CWnd* pEdit = GetEditCtrl();
    if (pEdit != NULL)
        pEdit->SetRedraw(FALSE);
    const int nOldSel = GetCurSel();
    // The open list follows the typing: the match is selected in it, or it scrolls to the top when
    // nothing matches.
    if (m_pPopupList != NULL && m_pPopupList->m_hWnd != NULL) {
        if (m_pPopupList->SendMessage(LB_SETCURSEL, (WPARAM)i) == LB_ERR)
            m_pPopupList->SendMessage(LB_SETTOPINDEX, 0);
    }
    if (i >= 0) {
        CString s;
        // Without bReplace the typed text is written back unchanged. That is what lets Backspace
        // shorten the text instead of having the completion put the removed part back.
        if (bReplace)
            GetLBText(i, s);
        else
            s = strText;
        SetWindowText(s);
    } else {
        SetWindowText(strText);
        if (nOldSel >= 0)
            SendMessage(CB_SETCURSEL, nOldSel);
    }
    // With the caret at the end, the completed part becomes the selection, so the next key
    // overwrites it: "ab" completed to "abc" selects from 2 to the end, which is "c". A caret
    // inside the text, such as 1 in "ab", stays where it was.
    const bool bOldValid = nStart >= 0 && nEnd >= 0;
    if (bOldValid && nEnd < L)
        SetEditSel(nStart, nEnd);
    else
        SetEditSel(L, -1);
    if (pEdit != NULL) {
        pEdit->SetRedraw(TRUE);
        pEdit->Invalidate();
        pEdit->UpdateWindow();
    }
    return 0;
}

// Moves the selection while the list is closed, passing over disabled items. Page Up acts like
// Home and Page Down like End. The keys listed count as handled even when the selection cannot
// move, so the native control does not select a disabled item with them.
bool CExtComboBoxBase::OnClosedKeyDown(UINT nKey)
{
    const int nCur = GetCurSel(), nCount = GetCount();
    int nNew = -1;
    switch (nKey) {
        case VK_PRIOR:
        case VK_HOME: nNew = FindSelectable(0, 1); break;
        case VK_NEXT:
        case VK_END: nNew = FindSelectable(nCount - 1, -1); break;
        case VK_LEFT:
        case VK_UP: nNew = nCur < 0 ? FindSelectable(nCount - 1, -1) : FindSelectable(nCur - 1, -1); break;
        case VK_RIGHT:
        case VK_DOWN: nNew = nCur < 0 ? FindSelectable(0, 1) : FindSelectable(nCur + 1, 1); break;
        default: return false;
    }
    if (nNew >= 0 && nNew != nCur) {
        SetCurSel(nNew);
        // With ECBO_NOTIFY_PROGRAMMATIC set, the CB_SETCURSEL handler has already told the parent.
        // Without this test it would be told twice.
        if (GetCurSel() != nCur && (m_nOptions & ECBO_NOTIFY_PROGRAMMATIC) == 0 && GetParent() != NULL) {
            NotifyParent(CBN_SELENDOK);
            NotifyParent(CBN_SELCHANGE);
        }
    }
    return true;
}

BOOL CExtComboBoxBase::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        switch (HIWORD(wParam)) {
            case CBN_EDITUPDATE:
                if ((m_nOptions & ECBO_AUTO_COMPLETE_LIST) != 0 && m_wndEdit.m_hWnd != NULL && !GetDroppedState()) {
                    CString s;
                    m_wndEdit.GetWindowText(s);
                    int nStart = 0, nEnd = 0;
                    m_wndEdit.GetSel(nStart, nEnd);
                    // A selected part, such as a completion not yet accepted, does not count as
                    // typed. For "abc" with "c" selected the filter looks for "ab".
                    if (nEnd > nStart)
                        s.Delete(nStart, nEnd - nStart);
                    s.TrimLeft();
                    ShowAutoCompleteList(s);
                }
                // Posted, so that the edit has finished with the key before OnComplete changes its
                // text.
                if ((m_nOptions & ECBO_AUTO_COMPLETE) != 0)
                    PostMessage(MSG_COMPLETE, (m_nOptions & ECBO_COMPLETE_NEXT) != 0 ? 1 : 0);
                break;
            case CBN_DROPDOWN: HideAutoCompleteList(); break;
            case CBN_SELENDOK: {
                DWORD dwStyle = GetStyle();
                // An owner-drawn combo without strings has no text to compare, so the check is
                // left out for it.
                if (!((dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                      && (dwStyle & CBS_HASSTRINGS) == 0)) {
                    // Keeps the text shown at this moment. The check is posted and runs once the
                    // new selection is in place; if that turns out to be a disabled item, this
                    // text is put back.
                    GetWindowText(m_strSavedText);
                    PostMessage(MSG_CHECK_SELECTION);
                }
                break;
            }
            default: break;
        }
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        if (message == WM_CTLCOLORMSGBOX || message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
            CExtPaintManager* pPM = PM();
            const bool bEnabled = IsWindowEnabled() != FALSE;
            COLORREF clrText = GetTextColor() != (COLORREF)-1 ? GetTextColor()
                                                              : pPM->GetColor(bEnabled ? COLOR_WINDOWTEXT : 1017, this);
            COLORREF clrBack = GetBkColor() != (COLORREF)-1
                                   ? GetBkColor()
                                   : pPM->GetColor(bEnabled ? COLOR_WINDOW : COLOR_3DFACE, this);
            ::SetTextColor((HDC)wParam, clrText);
            ::SetBkColor((HDC)wParam, clrBack);
            // The brush is created again only when the colour changes. The combo owns it and it
            // has to outlive this call, because the control paints with it afterwards.
            if (clrBack != m_clrBrush || m_brushBackground.GetSafeHandle() == NULL) {
                m_brushBackground.DeleteObject();
                m_brushBackground.CreateSolidBrush(clrBack);
                m_clrBrush = clrBack;
            }
            if (pResult != NULL)
                *pResult = (LRESULT)m_brushBackground.GetSafeHandle();
            return TRUE;
        }
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CExtComboBoxBase::PreTranslateMessage(MSG* pMsg)
{
    const bool bInput = (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
                        || (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST);
    // The tooltip control learns of mouse and key messages only by having them relayed. During
    // menu tracking it is left out, so no tip appears over a menu.
    if (bInput && !CExtPopupMenuWnd::IsMenuTracking()) {
        EnsureToolTip();
        if (m_wndToolTip.m_hWnd != NULL)
            m_wndToolTip.RelayEvent(pMsg);
    }
    // While the filter popup is open the focus stays in the edit, so its keys are caught here.
    // Escape closes the popup and Enter accepts.
    if (IsAutoCompleteListVisible()) {
        HWND hWndFocus = ::GetFocus();
        const bool bFocusInside = hWndFocus == m_hWnd || ::IsChild(m_hWnd, hWndFocus);
        if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN) && bFocusInside) {
            if (pMsg->wParam == VK_ESCAPE)
                HideAutoCompleteList();
            else {
                // Enter without a chosen row takes the first match.
                if (m_pAutoCompleteList->GetCount() > 0 && m_pAutoCompleteList->GetCurSel() < 0)
                    m_pAutoCompleteList->SetCurSel(0);
                CommitAutoCompleteList();
            }
            return TRUE;
        }
        if ((pMsg->message == WM_KEYDOWN
             && (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_UP || pMsg->wParam == VK_PRIOR
                 || pMsg->wParam == VK_NEXT))
            || pMsg->message == WM_MOUSEWHEEL) {
            // The message is sent on to the popup, which moves its own selection. If that changed,
            // the new row is previewed in the edit while the popup stays open.
            const int nOld = m_pAutoCompleteList->GetCurSel();
            m_pAutoCompleteList->SetRedraw(FALSE);
            m_pAutoCompleteList->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
            m_pAutoCompleteList->SetRedraw(TRUE);
            m_pAutoCompleteList->RedrawWindow(NULL, NULL,
                                              RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
            if (m_pAutoCompleteList->GetCurSel() != nOld)
                PreviewAutoCompleteList();
            return TRUE;
        }
    }
    if ((m_nOptions & ECBO_AUTO_COMPLETE) != 0) {
        if (pMsg->message == WM_SYSCHAR)
            return FALSE;
        // Records whether the next edit update may complete the text: removing characters must
        // not, since the completion would bring them straight back.
        if (pMsg->message == WM_KEYDOWN) {
            if (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_BACK)
                m_nOptions &= ~ECBO_COMPLETE_NEXT;
            else
                m_nOptions |= ECBO_COMPLETE_NEXT;
        }
    } else
        m_nOptions &= ~ECBO_COMPLETE_NEXT;
    return CComboBox::PreTranslateMessage(pMsg);
}

LRESULT CExtComboBoxBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE: {
            LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
            if (lResult != -1)
                InitializeCombo();
            return lResult;
        }
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            // The list goes first because its answer is the index, which in a sorted combo is not
            // known beforehand. The record goes to the same index, and a failed insertion adds
            // none.
            LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
            if (lResult >= 0) {
                LB_ITEM* pItem = new LB_ITEM;
                // An owner-drawn combo without strings passes item data in lParam, not text, so
                // its cell is created with NULL.
                pItem->AddCell(HasStrings() || (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0
                                   ? (LPCTSTR)lParam
                                   : NULL);
                InsertRecordAt(m_arrItems, lResult, pItem);
            }
            return lResult;
        }
        case CB_DELETESTRING: {
            LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
            if (lResult != CB_ERR) {
                // The record must still exist here, so that the popup's pointers to it can be
                // found and cleared before it is deleted.
                DropListReferences(GetItemRecord((int)wParam));
                DeleteRecordAt(m_arrItems, wParam);
            }
            return lResult;
        }
        case CB_RESETCONTENT: {
            LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
            RemoveAllRecords();
            if ((m_nOptions & ECBO_NOTIFY_PROGRAMMATIC) != 0)
                NotifyParent(CBN_SELCHANGE);
            return lResult;
        }
        case CB_SETCURSEL: {
            // The old selection is asked for first, so setting the same item again sends nothing.
            // Clearing the selection with -1 answers CB_ERR and is not reported either.
            const int nOld = (int)CComboBox::WindowProc(CB_GETCURSEL, 0, 0);
            LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
            if ((m_nOptions & ECBO_NOTIFY_PROGRAMMATIC) != 0 && lResult != CB_ERR && lResult != nOld) {
                NotifyParent(CBN_SELENDOK);
                NotifyParent(CBN_SELCHANGE);
            }
            return lResult;
        }
        case WM_SIZE: ResetAnimationToClientRect(); break;
        case WM_DESTROY:
            // The hooks come off before the records go, so no hook call runs against a window that
            // is being taken down.
            Unregister();
            RemoveAllRecords();
            break;
        case WM_ENABLE: {
            // The child stays enabled and is made read-only instead. A disabled edit draws its
            // text in the system's grey, whereas a read-only one takes the colours given in
            // OnChildNotify.
            HWND hWndChild = ::GetWindow(m_hWnd, GW_CHILD);
            if (hWndChild != NULL) {
                ::EnableWindow(hWndChild, TRUE);
                ::SendMessage(hWndChild, EM_SETREADONLY, wParam ? FALSE : TRUE, 0);
            }
            Invalidate();
            break;
        }
        case WM_CHARTOITEM: {
            LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
            // An answer of -2 tells the list that the key has been dealt with, so typing the first
            // letter of a disabled item does not select it.
            return (lResult < 0 || IsItemSelectable((int)lResult)) ? lResult : -2;
        }
        case WM_KEYDOWN:
            if (!GetDroppedState() && OnClosedKeyDown((UINT)wParam))
                return 0;
            break;
        case WM_CTLCOLORLISTBOX:
            // The drop-down list is not a child of the combo, and its first request for colours is
            // where its handle becomes known.
            if ((HWND)lParam != m_hWnd && CWnd::FromHandlePermanent((HWND)lParam) == NULL)
                GetPopupListBox((HWND)lParam);
            break;
        case WM_NOTIFY:
            // Raises the tip as it is shown, without activating it.
            if (m_wndToolTip.m_hWnd != NULL && ((NMHDR*)lParam)->hwndFrom == m_wndToolTip.m_hWnd
                && ((NMHDR*)lParam)->code == TTN_SHOW)
                m_wndToolTip.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        case MSG_CHECK_SELECTION: {
            CString s;
            GetWindowText(s);
            // The selected item is found again by its text. If it is disabled, the earlier text
            // returns and the parent gets a further CBN_SELCHANGE, so it can read the restored
            // value.
            int n = FindStringExact(-1, s);
            if (n >= 0 && !IsItemSelectable(n)) {
                SetWindowText(m_strSavedText);
                NotifyParent(CBN_SELCHANGE);
            }
            return 0;
        }
        case MSG_COMPLETE: return OnComplete(wParam != 0);
        default: break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

// ---- auto-complete list ----

bool CExtComboBoxBase::IsAutoCompleteListVisible() const
{
    return m_pAutoCompleteList != NULL && m_pAutoCompleteList->m_hWnd != NULL
           && ::IsWindowVisible(m_pAutoCompleteList->m_hWnd);
}

// Gives the existing popup if its window is alive; otherwise deletes the old object and creates
// another. The new one is not stored here, so the caller has to put it in m_pAutoCompleteList.
CExtComboBoxFilterPopupListBox* CExtComboBoxBase::GetAutoCompletePopup()
{
    if (m_pAutoCompleteList != NULL && m_pAutoCompleteList->m_hWnd != NULL && ::IsWindow(m_pAutoCompleteList->m_hWnd))
        return m_pAutoCompleteList;
    delete m_pAutoCompleteList;
    m_pAutoCompleteList = NULL;
    CExtNCSB<CExtComboBoxFilterPopupListBox>* pList = new CExtNCSB<CExtComboBoxFilterPopupListBox>(true, false);
    // Set before the window is created, since messages already arrive during creation and the
    // handlers ask HasLiveCombo.
    pList->m_pCB = this;
    pList->m_hWndCB = m_hWnd;
    if (!pList->CreateEx(WS_EX_TOPMOST | WS_EX_WINDOWEDGE, _T("LISTBOX"), _T(""),
                         WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS
                             | LBS_OWNERDRAWVARIABLE,
                         0, 0, 0, 0, m_hWnd, NULL)) {
        delete pList;
        return NULL;
    }
    pList->SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
    return pList;
}

// The size is kept before hiding, so a popup the user has resized comes back the same size.
void CExtComboBoxBase::HideAutoCompleteList()
{
    if (!IsAutoCompleteListVisible())
        return;
    RECT rc;
    m_pAutoCompleteList->GetWindowRect(&rc);
    m_nAutoCompleteWidth = rc.right - rc.left;
    m_nAutoCompleteHeight = rc.bottom - rc.top;
    m_pAutoCompleteList->SetWindowPos(NULL, 0, 0, 0, 0,
                                      SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fills the popup again from the start with the items that begin with the typed text, ignoring
// case.
void CExtComboBoxBase::OnAutoCompleteText(LPCTSTR lpszText)
{
    if (m_pAutoCompleteList == NULL || m_pAutoCompleteList->m_hWnd == NULL)
        return;
    CExtComboBoxFilterPopupListBox& list = *m_pAutoCompleteList;
    list.SetRedraw(FALSE);
    list.ResetContent();
    CString strTyped = lpszText != NULL ? lpszText : _T("");
    if (!strTyped.IsEmpty()) {
        static const LPCTSTR kPrefixes[] = {_T("http://"),    _T("http://www."), _T("ftp://"),
                                            _T("ftp://www."), _T("file://"),     _T("www.")};
        const int L = strTyped.GetLength();
        for (int i = 0; i < GetCount(); i++) {
            CString s;
            GetLBText(i, s);
            CString s2 = s;
            for (LPCTSTR p : kPrefixes) {
                int n = lstrlen(p);
                if (s2.GetLength() >= n && s2.Left(n).CompareNoCase(p) == 0)
                    s2 = s2.Mid(n);
            }
            if (s2.GetLength() >= L && s2.Left(L).CompareNoCase(strTyped) == 0) {
                // Adding the string creates an empty record in the popup's WindowProc. The row is
                // then linked to the combo's record, which supplies its cells and enabled state.
                int n = list.AddString(s);
                if (n >= 0 && n < list.m_arrItems.GetSize())
                    list.m_arrItems[n]->m_pComboItem = GetItemRecord(i);
            }
        }
    }
    list.SetRedraw(TRUE);
    list.Invalidate();
    list.UpdateWindow();
}

void CExtComboBoxBase::ShowAutoCompleteList(LPCTSTR lpszText)
{
    if (m_pAutoCompleteList == NULL || m_pAutoCompleteList->m_hWnd == NULL
        || !::IsWindow(m_pAutoCompleteList->m_hWnd)) {
        m_pAutoCompleteList = GetAutoCompletePopup();
        if (m_pAutoCompleteList == NULL)
            return;
    }
    // The rows are filled even when the popup is already open, so they follow the typing. Only the
    // placement below is skipped then.
    OnAutoCompleteText(lpszText);
    if (lpszText == NULL || *lpszText == 0 || m_pAutoCompleteList->GetCount() <= 0) {
        HideAutoCompleteList();
        return;
    }
    if (m_pAutoCompleteList->IsWindowVisible())
        return;
    RECT R;
    GetWindowRect(&R);
    CSize szMax = GetPopupListMaxSize();
    // Without a limit 150 and 100 stand in. For a combo 240 wide with no remembered size that
    // gives a width of max(240, 150) = 240 and a height of max(160, 100) = 160. A remembered size
    // takes precedence over both.
    int mx = szMax.cx <= 0 ? 150 : szMax.cx, my = szMax.cy <= 0 ? 100 : szMax.cy;
    int w = m_nAutoCompleteWidth >= 0 ? m_nAutoCompleteWidth : max((int)(R.right - R.left), mx);
    int h = m_nAutoCompleteHeight >= 0 ? m_nAutoCompleteHeight : max(::MulDiv(R.right - R.left, 2, 3), my);
    m_pAutoCompleteList->SetWindowPos(NULL, R.left, R.bottom, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

// Goes from the popup row to the combo item through the shared record, as the two lists number
// their rows differently. Nothing happens if the row has lost its record.
void CExtComboBoxBase::SelectFromAutoCompleteList(bool bKeepEditSelection)
{
    if (m_pAutoCompleteList == NULL || m_pAutoCompleteList->m_hWnd == NULL)
        return;
    int nCur = m_pAutoCompleteList->GetCurSel();
    if (nCur < 0)
        return;
    int nItem = FindItemRecord(m_pAutoCompleteList->ItemRecord(nCur));
    if (nItem < 0)
        return;
    CWnd* pEdit = GetEditCtrl();
    if (pEdit != NULL)
        pEdit->SetRedraw(FALSE);
    // Passes through this class's WindowProc, which notifies the parent if
    // ECBO_NOTIFY_PROGRAMMATIC is set.
    SendMessage(CB_SETCURSEL, nItem);
    if (!bKeepEditSelection)
        SetEditSel(-1, 0);
    if (pEdit != NULL) {
        pEdit->SetRedraw(TRUE);
        pEdit->Invalidate();
        pEdit->UpdateWindow();
    }
}

// The selection is read from the popup before it is hidden, and the parent hears CBN_SELENDOK
// last, when the combo already holds the new item.
void CExtComboBoxBase::CommitAutoCompleteList()
{
    SelectFromAutoCompleteList(true);
    HideAutoCompleteList();
    NotifyParent(CBN_SELENDOK);
}

void CExtComboBoxBase::PreviewAutoCompleteList()
{
    SelectFromAutoCompleteList(false);
}

// Watches messages to the combo, its children and its parent, and closes the filter popup when the
// focus, size, state or activation changes or a mouse button goes down. The popup is a separate
// top-level window and would otherwise be left standing.
bool CExtComboBoxBase::OnSpySecondChance(MSG* pMsg)
{
    if (pMsg == NULL || m_hWnd == NULL || !::IsWindow(m_hWnd) || !IsWindowVisible())
        return false;
    HWND h = pMsg->hwnd;
    if (h == NULL || !(h == m_hWnd || ::IsChild(m_hWnd, h) || h == ::GetParent(m_hWnd)))
        return false;
    bool bHide = false;
    switch (pMsg->message) {
        case WM_ACTIVATEAPP:
        case WM_CANCELMODE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_SYSCOMMAND:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_CLOSE:
        case WM_DESTROY:
        case WM_NCDESTROY:
        case WM_ENABLE:
        case WM_SIZE:
        case WM_NEXTDLGCTL:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: bHide = true; break;
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED: {
            WINDOWPOS* pWP = (WINDOWPOS*)pMsg->lParam;
            // Closes only for a change that both moves and resizes, that is with neither
            // SWP_NOMOVE nor SWP_NOSIZE given.
            bHide = pWP != NULL && (pWP->flags & SWP_NOSIZE) == 0 && (pWP->flags & SWP_NOMOVE) == 0;
            break;
        }
        case WM_ACTIVATE:
        // Activation messages close the popup unless they go to a child of the combo.
        case WM_MOUSEACTIVATE: bHide = !::IsChild(m_hWnd, h); break;
        default: break;
    }
    if (!bHide)
        bHide = CExtPopupMenuWnd::IsMenuTracking()
                || (CExtPopupMenuWnd::g_pfnIsBarDragging != NULL && CExtPopupMenuWnd::g_pfnIsBarDragging());
    if (!bHide)
        return false;
    HideAutoCompleteList();
    // A key the keyboard hook reports as handled would be swallowed: keys are left to their window.
    return pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP;
}

// ---- filter list ----

CExtComboBoxFilterPopupListBox::CExtComboBoxFilterPopupListBox(CExtComboBoxBase* pCB)
    : m_hWndCB(NULL), m_pCB(pCB), m_nResizeFlags(0)
{
    m_ptLast.x = m_ptLast.y = 0;
    // System cursors are shared: they are used, never destroyed.
    m_hCursorSizeWE = ::LoadCursor(NULL, IDC_SIZEWE);
    m_hCursorSizeNS = ::LoadCursor(NULL, IDC_SIZENS);
    m_hCursorSizeNWSE = ::LoadCursor(NULL, IDC_SIZENWSE);
}

CExtComboBoxFilterPopupListBox::~CExtComboBoxFilterPopupListBox()
{
    RemoveAllRecords();
}

void CExtComboBoxFilterPopupListBox::RemoveAllRecords()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

// Tells whether the combo pointer may be used. The window must exist and still be attached to that
// very object; the pointer is compared and not read through, so a stale one does no harm here.
bool CExtComboBoxFilterPopupListBox::HasLiveCombo() const
{
    return m_pCB != NULL && m_hWndCB != NULL && ::IsWindow(m_hWndCB) && CWnd::FromHandlePermanent(m_hWndCB) == m_pCB;
}

void* CExtComboBoxFilterPopupListBox::ItemRecord(int nIndex) const
{
    return (nIndex >= 0 && nIndex < m_arrItems.GetSize()) ? m_arrItems[nIndex]->m_pComboItem : NULL;
}

// Works in screen coordinates. The corner is tested first because it overlaps both edges. In a
// window ending at 300, 200 with scroll bars 17 wide, the corner covers x 283 to 299 and y 183 to
// 199; outside it only the thin strips along the bottom and right edges resize.
UINT CExtComboBoxFilterPopupListBox::HitTestPopup(CPoint ptClient) const
{
    RECT rcWnd;
    GetWindowRect(&rcWnd);
    POINT pt = ptClient;
    ClientToScreen(&pt);
    const int cxV = ::GetSystemMetrics(SM_CXVSCROLL), cyV = ::GetSystemMetrics(SM_CYVSCROLL);
    if (pt.x >= rcWnd.right - cxV && pt.x < rcWnd.right && pt.y >= rcWnd.bottom - cyV && pt.y < rcWnd.bottom)
        return HTBOTTOMRIGHT;
    if (pt.x >= rcWnd.left && pt.x < rcWnd.right && pt.y >= rcWnd.bottom - ::GetSystemMetrics(SM_CYEDGE)
        && pt.y < rcWnd.bottom)
        return HTBOTTOM;
    if (pt.y >= rcWnd.top && pt.y < rcWnd.bottom && pt.x >= rcWnd.right - ::GetSystemMetrics(SM_CXEDGE)
        && pt.x < rcWnd.right)
        return HTRIGHT;
    if (::PtInRect(&rcWnd, pt))
        return HTCLIENT;
    return HTNOWHERE;
}

void CExtComboBoxFilterPopupListBox::DrawItem(LPDRAWITEMSTRUCT pDIS)
{
    // Rows are drawn by the combo, so nothing is painted once it has gone or the row has lost its
    // record.
    if (!HasLiveCombo() || (GetStyle() & LBS_HASSTRINGS) == 0 || pDIS == NULL || (int)pDIS->itemID < 0
        || (int)pDIS->itemID >= GetCount())
        return;
    const CExtComboBoxBase::LB_ITEM* pItem = (const CExtComboBoxBase::LB_ITEM*)ItemRecord((int)pDIS->itemID);
    if (pItem == NULL)
        return;
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    if ((pDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        RECT rc = pDIS->rcItem;
        // The last row also clears the area below it, down to the end of the client area.
        if ((int)pDIS->itemID == GetCount() - 1) {
            RECT rcClient;
            GetClientRect(&rcClient);
            rc.bottom = max(rc.bottom, rcClient.bottom);
        }
        pDC->FillSolidRect(&rc, PM()->GetColor(COLOR_WINDOW, this));
    }
    m_pCB->PaintListItem(*pDC, pDIS->rcItem, m_pCB->GetItemMargins((int)pDIS->itemID), pDIS->itemState, pItem);
}

void CExtComboBoxFilterPopupListBox::MeasureItem(LPMEASUREITEMSTRUCT pMIS)
{
    if (HasLiveCombo())
        m_pCB->MeasureListItem(pMIS);
}

// Handles the left button only, given as 1. Pressing on an edge or the corner starts resizing, and
// releasing over an enabled row chooses it. True tells the caller that the message is used up.
bool CExtComboBoxFilterPopupListBox::OnPopupMouseClick(CPoint point, bool bDown, int nButton)
{
    if (nButton != 1)
        return false;
    // A release that does not end a resize. ItemFromPoint reports the nearest row even for a point
    // beside the rows, so bOutside has to be checked as well.
    if (!bDown && m_nResizeFlags == 0) {
        if (GetCount() > 0) {
            BOOL bOutside = TRUE;
            int nItem = (int)ItemFromPoint(point, bOutside);
            const CExtComboBoxBase::LB_ITEM* pItem = (const CExtComboBoxBase::LB_ITEM*)ItemRecord(nItem);
            if (!bOutside && pItem != NULL && pItem->IsEnabled()) {
                SetCurSel(nItem);
                if (HasLiveCombo())
                    m_pCB->CommitAutoCompleteList();
            }
        }
        return true;
    }
    m_nResizeFlags = 0;
    m_ptLast.x = m_ptLast.y = 0;
    if (bDown) {
        // Bit 1 stands for the width and bit 2 for the height, so the corner gives 3.
        UINT nHT = HitTestPopup(point);
        if (nHT == HTBOTTOMRIGHT)
            m_nResizeFlags = 3;
        else if (nHT == HTRIGHT)
            m_nResizeFlags = 1;
        else if (nHT == HTBOTTOM)
            m_nResizeFlags = 2;
        if (m_nResizeFlags != 0) {
            // The starting point for the movement in OnPopupMouseMove. Capture keeps the mouse
            // messages coming when the pointer leaves the window.
            m_ptLast = point;
            if (::GetCapture() != m_hWnd)
                SetCapture();
            return true;
        }
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return HitTestPopup(point) == HTCLIENT;
}

bool CExtComboBoxFilterPopupListBox::OnPopupMouseMove(CPoint point)
{
    if (CExtPopupMenuWnd::IsMenuTracking()
        || !CExtPopupMenuWnd::IsWindowsShareVisibleAncestor(m_hWnd, ::GetActiveWindow(), true, true, true))
        return false;
    RECT rcClient;
    GetClientRect(&rcClient);
    // Without a resize the selection follows the pointer. The position is compared with the last
    // one, because Windows can send WM_MOUSEMOVE without any movement, and that would undo a
    // choice just made with the keys.
    if (m_nResizeFlags == 0) {
        if (!::PtInRect(&rcClient, point))
            return true;
        if ((point.x != m_ptLast.x || point.y != m_ptLast.y) && GetCount() > 0) {
            BOOL bOutside = TRUE;
            int nItem = (int)ItemFromPoint(point, bOutside);
            if (bOutside) {
                // Past the items the list names the nearest one: hovering there scrolls on by one.
                const int nTop = GetTopIndex(), nCount = GetCount();
                if (nItem > nTop && nItem >= nCount - 2)
                    nItem = nItem + 1 < nCount ? nItem + 1 : -1;
                else if (nItem <= nTop && nTop > 0)
                    nItem--;
            }
            m_ptLast = point;
            if (nItem != GetCurSel() && nItem >= 0) {
                SetRedraw(FALSE);
                SetCurSel(nItem);
                SetRedraw(TRUE);
                RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
            }
        }
        return true;
    }
    if (!HasLiveCombo() || (point.x == m_ptLast.x && point.y == m_ptLast.y))
        return true;
    RECT rcWnd;
    GetWindowRect(&rcWnd);
    RECT rcNew = rcWnd;
    CSize szMin = m_pCB->GetPopupListMinSize(), szMax = m_pCB->GetPopupListMaxSize();
    // Each direction grows by the distance since its last accepted point: from 200 to 215 the
    // window gets 15 wider. Outside the limits the stored point stays, so the edge meets the
    // pointer again when it returns. A limit of 0 or less means no maximum.
    if ((m_nResizeFlags & 1) != 0 && point.x > szMin.cx && (szMax.cx <= 0 || point.x < szMax.cx)) {
        rcNew.right += point.x - m_ptLast.x;
        m_ptLast.x = point.x;
    }
    if ((m_nResizeFlags & 2) != 0 && point.y > szMin.cy && (szMax.cy <= 0 || point.y < szMax.cy)) {
        rcNew.bottom += point.y - m_ptLast.y;
        m_ptLast.y = point.y;
    }
    if (!::EqualRect(&rcNew, &rcWnd)) {
        SetWindowPos(NULL, 0, 0, rcNew.right - rcNew.left, rcNew.bottom - rcNew.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
        Invalidate(FALSE);
        UpdateWindow();
    }
    return true;
}

LRESULT CExtComboBoxFilterPopupListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case LB_ADDSTRING:
        case LB_ADDFILE:
        case LB_INSERTSTRING: {
            // The list answers first and the record follows at the same index, so m_arrItems[n]
            // belongs to row n. OnAutoCompleteText relies on this directly after AddString.
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            if (lResult != LB_ERR && lResult >= 0)
                InsertRecordAt(m_arrItems, lResult, new LB_ITEM);
            return lResult;
        }
        case LB_DELETESTRING: {
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            if (lResult != LB_ERR)
                DeleteRecordAt(m_arrItems, wParam);
            return lResult;
        }
        case LB_RESETCONTENT: {
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            RemoveAllRecords();
            return lResult;
        }
        case WM_NCCALCSIZE: {
            NCCALCSIZE_PARAMS* p = (NCCALCSIZE_PARAMS*)lParam;
            // Takes a strip of 14 pixels off the bottom before the list lays itself out.
            // WM_NCPAINT fills it and draws the gripper there.
            if (p != NULL)
                p->rgrc[0].bottom -= 14;
            return CListBox::WindowProc(message, wParam, lParam);
        }
        case WM_NCHITTEST: {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(&pt);
            UINT nHT = HitTestPopup(pt);
            // Edges, corner and strip are reported as client area, so pressing them arrives as
            // WM_LBUTTONDOWN and goes to OnPopupMouseClick instead of starting the system's own
            // handling.
            return nHT == HTCLIENT ? CListBox::WindowProc(message, wParam, lParam) : HTCLIENT;
        }
        case WM_SETCURSOR: {
            POINT pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            // The resizing cursors show where a press would start a resize; TRUE stops further
            // cursor handling.
            switch (HitTestPopup(pt)) {
                case HTBOTTOMRIGHT: ::SetCursor(m_hCursorSizeNWSE); return TRUE;
                case HTRIGHT: ::SetCursor(m_hCursorSizeWE); return TRUE;
                case HTBOTTOM: ::SetCursor(m_hCursorSizeNS); return TRUE;
                default: break;
            }
            break;
        }
        case WM_NCPAINT: {
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            RECT rcWnd, rcClient;
            GetWindowRect(&rcWnd);
            GetClientRect(&rcClient);
            // Both rectangles are brought to window coordinates, with the window's corner at 0, 0,
            // as CWindowDC expects.
            ClientToScreen(&rcClient);
            ::OffsetRect(&rcClient, -rcWnd.left, -rcWnd.top);
            ::OffsetRect(&rcWnd, -rcWnd.left, -rcWnd.top);
            if (!::EqualRect(&rcWnd, &rcClient)) {
                CWindowDC dc(this);
                COLORREF clr = HasLiveCombo() ? PM()->GetColor(COLOR_WINDOW, this) : ::GetSysColor(COLOR_WINDOW);
                const bool bV = (GetStyle() & WS_VSCROLL) != 0, bH = (GetStyle() & WS_HSCROLL) != 0;
                const int cxV = bV ? ::GetSystemMetrics(SM_CXVSCROLL) : 0,
                          cyH = bH ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
                if (bV && bH) {
                    RECT rcCorner = {rcClient.right, rcClient.bottom, rcClient.right + cxV, rcClient.bottom + cyH};
                    dc.FillSolidRect(&rcCorner, clr);
                }
                // The client area and the scroll bars are cut out of the clip region, so the fill
                // reaches only the rest of the frame area. The one pixel taken off all round
                // leaves the border alone.
                RECT rcKeepV = rcClient, rcKeepH = rcClient;
                rcKeepV.right += cxV;
                rcKeepH.bottom += cyH;
                dc.ExcludeClipRect(&rcKeepV);
                dc.ExcludeClipRect(&rcKeepH);
                RECT rcFill = rcWnd;
                ::InflateRect(&rcFill, -1, -1);
                dc.FillSolidRect(&rcFill, clr);
                PM()->PaintResizingGripper(dc, rcFill, this);
            }
            return lResult;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (OnPopupMouseClick(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true, 1))
                return 0;
            break;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(&pt);
            if (OnPopupMouseClick(pt, true, 1))
                return 0;
            break;
        }
        case WM_LBUTTONUP:
            if (OnPopupMouseClick(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), false, 1))
                return 0;
            break;
        case WM_NCLBUTTONUP: {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(&pt);
            if (OnPopupMouseClick(pt, false, 1))
                return 0;
            break;
        }
        case WM_MOUSEMOVE:
            if (OnPopupMouseMove(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
                return 0;
            break;
        case WM_CANCELMODE: {
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            // Ends a resize in progress. WM_CAPTURECHANGED and the application losing activation
            // are led here too, so the resizing state is reset in one place.
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
            m_nResizeFlags = 0;
            m_ptLast.x = m_ptLast.y = 0;
            Invalidate();
            UpdateWindow();
            return lResult;
        }
        case WM_CAPTURECHANGED: {
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            // Another window has taken the mouse, so the button release would not arrive here and
            // the resize has to end now.
            if (::GetCapture() != m_hWnd)
                SendMessage(WM_CANCELMODE);
            return lResult;
        }
        case WM_MOUSEACTIVATE:
            // Clicking the popup must not take the activation, and with it the focus, away from
            // the edit being typed in.
            if ((GetStyle() & WS_TABSTOP) == 0)
                return MA_NOACTIVATE;
            break;
        case WM_ACTIVATEAPP: {
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            if (!wParam)
                SendMessage(WM_CANCELMODE);
            return lResult;
        }
        case WM_KEYDOWN: {
            const int nCount = GetCount(), nCur = GetCurSel();
            // A row whose record has been cleared counts as disabled and is passed over.
            auto enabled = [&](int i) {
                const CExtComboBoxBase::LB_ITEM* p = (const CExtComboBoxBase::LB_ITEM*)ItemRecord(i);
                return p != NULL && p->IsEnabled();
            };
            auto find = [&](int nFrom, int nStep) {
                for (int i = nFrom; i >= 0 && i < nCount; i += nStep)
                    if (enabled(i))
                        return i;
                return -1;
            };
            // Here -2 means the key is not one of those handled and goes to the list, while -1
            // means no enabled row was found; the key is then used up without a change.
            int nNew = -2;
            switch (wParam) {
                case VK_PRIOR:
                case VK_HOME: nNew = find(0, 1); break;
                case VK_NEXT:
                case VK_END: nNew = find(nCount - 1, -1); break;
                case VK_LEFT:
                case VK_UP: nNew = nCur < 0 ? find(nCount - 1, -1) : find(nCur - 1, -1); break;
                case VK_RIGHT:
                case VK_DOWN: nNew = nCur < 0 ? find(0, 1) : find(nCur + 1, 1); break;
                default: break;
            }
            if (nNew == -2)
                break;
            if (nNew >= 0 && nNew != nCur)
                SetCurSel(nNew);
            return 0;
        }
        case WM_ERASEBKGND:
            if ((GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0)
                break;
            // The background is painted together with the rows through a memory DC, so erasing it
            // first would only flicker.
            return 1;
        case WM_PAINT: {
            if ((GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0)
                break;
            CPaintDC dcPaint(this);
            RECT rcClient;
            GetClientRect(&rcClient);
            CExtMemoryDC dc(&dcPaint, &rcClient);
            if (HasLiveCombo())
                PaintListItems(m_hWnd, dc, rcClient, GetCount(), m_pCB, this,
                               [this](DRAWITEMSTRUCT& dis) { SendMessage(WM_DRAWITEM, dis.CtlID, (LPARAM)&dis); });
            return 1;
        }
        case WM_DRAWITEM:
            // The items drawn by the painting above, sent to the list itself.
            if (lParam != 0 && ((LPDRAWITEMSTRUCT)lParam)->hwndItem == m_hWnd) {
                DrawItem((LPDRAWITEMSTRUCT)lParam);
                return TRUE;
            }
            break;
        default: break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// ---- drop-down list window ----

CExtComboBoxPopupListBox::CExtComboBoxPopupListBox() : m_hWndCB(NULL), m_pCB(NULL), m_nFlags(1)
{
    ::SetRectEmpty(&m_rcSaved);
}

bool CExtComboBoxPopupListBox::HasLiveCombo() const
{
    return m_pCB != NULL && m_hWndCB != NULL && ::IsWindow(m_hWndCB) && CWnd::FromHandlePermanent(m_hWndCB) == m_pCB;
}

void CExtComboBoxPopupListBox::PreSubclassWindow()
{
    // Windows of a simple combo are marked with 0x02, which WindowProc consults when laying out
    // and printing. The extra clipping styles keep neighbouring windows from painting over each
    // other.
    CWnd::PreSubclassWindow();
    if (m_hWndCB != NULL && (::GetWindowLong(m_hWndCB, GWL_STYLE) & 3) == CBS_SIMPLE)
        m_nFlags |= 0x02;
    if ((m_nFlags & 0x02) != 0)
        ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

// The object was created with new for this window and ends with it. The combo's pointers are
// cleared first, and only if they still refer to this list.
void CExtComboBoxPopupListBox::PostNcDestroy()
{
    if (m_pCB != NULL && HasLiveCombo() && m_pCB->m_pPopupList == this) {
        m_pCB->m_pPopupList = NULL;
        m_pCB->m_hWndPopupList = NULL;
    }
    CWnd::PostNcDestroy();
    delete this;
}

// Moves through the open list and keeps the combo in step. The caller must have checked that the
// combo is alive, as m_pCB is used here without a test. True means the key is used up.
bool CExtComboBoxPopupListBox::OnKeyDown(UINT nKey)
{
    CExtComboBoxBase* pCB = m_pCB;
    const int nCount = (int)SendMessage(LB_GETCOUNT);
    const int nCur = (int)SendMessage(LB_GETCURSEL);
    int nNew = -2;
    switch (nKey) {
        case VK_LEFT:
        case VK_UP: nNew = nCur < 0 ? pCB->FindSelectable(nCount - 1, -1) : pCB->FindSelectable(nCur - 1, -1); break;
        case VK_RIGHT:
        case VK_DOWN: nNew = nCur < 0 ? pCB->FindSelectable(0, 1) : pCB->FindSelectable(nCur + 1, 1); break;
        case VK_HOME: nNew = pCB->FindSelectable(0, 1); break;
        case VK_END: nNew = pCB->FindSelectable(nCount - 1, -1); break;
        case VK_PRIOR:
        case VK_NEXT: {
            if (nCount <= 0)
                return true;
            SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
            if (!::GetScrollInfo(m_hWnd, SB_VERT, &si))
                return true;
            // Worked out from the scroll position. At position 20 with a page of 8, Page Up gives
            // 12 as both top and selection. Page Down gives top 28 and selection 35, the last row
            // of the new page, or the last item if the list ends sooner.
            int nTop, nSel;
            if (nKey == VK_PRIOR)
                nTop = nSel = max(0, si.nPos - (int)si.nPage);
            else {
                nTop = si.nPos + (int)si.nPage;
                nSel = min(nCount - 1, si.nPos + 2 * (int)si.nPage - 1);
            }
            if (nTop == (int)SendMessage(LB_GETTOPINDEX) && nSel == nCur)
                return true;
            SetRedraw(FALSE);
            if (nKey == VK_PRIOR) {
                SendMessage(LB_SETTOPINDEX, nTop);
                pCB->SetCurSel(nSel);
            } else {
                // Selecting scrolls the item into view and may move the top row, so the top is set
                // afterwards.
                pCB->SetCurSel(nSel);
                pCB->SendMessage(CB_SETTOPINDEX, nTop);
                // Wine's combo leaves its list's top where the selection put it: the list is told too.
                SendMessage(LB_SETTOPINDEX, nTop);
            }
            if (pCB->GetEditCtrl() != NULL) {
                CString s;
                pCB->GetLBText(nSel, s);
                pCB->SetWindowText(s);
                pCB->SetEditSel(0, -1);
            }
            SetRedraw(TRUE);
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
            // With ECBO_NOTIFY_PROGRAMMATIC set, the SetCurSel call above has already sent the
            // notification.
            if (nSel != nCur && (pCB->m_nOptions & CExtComboBoxBase::ECBO_NOTIFY_PROGRAMMATIC) == 0)
                ::SendMessage(::GetParent(pCB->m_hWnd), WM_COMMAND, MAKEWPARAM(pCB->GetDlgCtrlID(), CBN_SELCHANGE),
                              (LPARAM)pCB->m_hWnd);
            return true;
        }
        default: return false;
    }
    if (nCount <= 0)
        return true;
    if (nNew >= 0 && nNew != nCur) {
        SetRedraw(FALSE);
        SendMessage(LB_SETCURSEL, nNew);
        if ((int)SendMessage(LB_GETCURSEL) != nCur) {
            if ((pCB->GetStyle() & 3) == CBS_DROPDOWNLIST) {
                // The combo's selection call may scroll the list, so the top row is noted and put
                // back to avoid a jump.
                int nTop = (int)SendMessage(LB_GETTOPINDEX);
                pCB->SetCurSel(nNew);
                SendMessage(LB_SETTOPINDEX, nTop);
            } else {
                // With an edit part the text is set directly and selected in full, ready to be
                // typed over.
                CString s;
                pCB->GetLBText(nNew, s);
                pCB->SetWindowText(s);
                pCB->SetEditSel(0, -1);
            }
            SetRedraw(TRUE);
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
            if ((pCB->m_nOptions & CExtComboBoxBase::ECBO_NOTIFY_PROGRAMMATIC) == 0)
                ::SendMessage(::GetParent(pCB->m_hWnd), WM_COMMAND, MAKEWPARAM(pCB->GetDlgCtrlID(), CBN_SELCHANGE),
                              (LPARAM)pCB->m_hWnd);
            return true;
        }
        SetRedraw(TRUE);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    }
    return true;
}

LRESULT CExtComboBoxPopupListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The combo may have gone while the list window still exists. Its filter sees each message
    // first and can answer it outright.
    const bool bLive = HasLiveCombo();
    if (bLive) {
        LRESULT lResult = 0;
        if (m_pCB->PreFilterPopupListMessage(&lResult, message, wParam, lParam))
            return lResult;
    }
    const bool bOwnerDraw = (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    switch (message) {
        case WM_ERASEBKGND:
            if (bOwnerDraw)
                return 1;
            break;
        case WM_PAINT:
            if (bOwnerDraw) {
                CPaintDC dcPaint(this);
                RECT rcClient;
                GetClientRect(&rcClient);
                CExtMemoryDC dc(&dcPaint, &rcClient);
                // Rows are painted here but drawn by the combo, which gets WM_DRAWITEM with the
                // item data filled in, as if the list had sent it.
                if (bLive)
                    PaintListItems(m_hWnd, dc, rcClient, m_pCB->GetCount(), m_pCB, this, [this](DRAWITEMSTRUCT& dis) {
                        dis.itemData = (ULONG_PTR)m_pCB->GetItemData((int)dis.itemID);
                        ::SendMessage(m_hWndCB, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
                    });
                return 1;
            }
            break;
        case WM_NCCALCSIZE:
            // For a simple combo the default handling decides left and right only. The proposed
            // top and bottom are put back, so the list keeps its full height, and the right side
            // gains one pixel.
            if ((m_nFlags & 0x02) != 0 && lParam != 0) {
                NCCALCSIZE_PARAMS* p = (NCCALCSIZE_PARAMS*)lParam;
                RECT rcProposed = p->rgrc[0];
                LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
                p->rgrc[0].top = rcProposed.top;
                p->rgrc[0].bottom = rcProposed.bottom;
                p->rgrc[0].right += 1;
                return lResult;
            }
            break;
        case WM_PRINT:
        case WM_PRINTCLIENT:
            // Bit 0x01 is set at construction and cleared here, so only the first print request
            // reaches this step. A drop-down list is then moved off the screen with its rectangle
            // saved, and the posted message brings it back when the queue gets to it.
            if ((m_nFlags & 0x01) != 0) {
                m_nFlags &= ~0x01;
                if ((m_nFlags & 0x02) == 0) {
                    GetWindowRect(&m_rcSaved);
                    SetWindowPos(NULL, -32000, -32000, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
                    PostMessage(kMsgMoveBack);
                }
            }
            if ((m_nFlags & 0x02) == 0)
                return 0;
            break;
        case kMsgMoveBack:
            SetWindowPos(NULL, m_rcSaved.left, m_rcSaved.top, m_rcSaved.right - m_rcSaved.left,
                         m_rcSaved.bottom - m_rcSaved.top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: {
            if (!bLive)
                break;
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT rcClient;
            GetClientRect(&rcClient);
            // Points outside the client area go to the list's own handling.
            if (!::PtInRect(&rcClient, pt))
                break;
            DWORD dw = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
            // A high word of 0 means the point lies in the client area, and the low word is the
            // item under it.
            if (HIWORD(dw) == 0 && m_pCB->IsItemSelectable((int)LOWORD(dw)))
                break;
            return 0; // disabled items are neither highlighted nor chosen
        }
        case WM_KEYDOWN:
            // The combo's key handling applies while the list is open; otherwise the list sees the
            // key itself.
            if (bLive && m_pCB->GetDroppedState() && OnKeyDown((UINT)wParam))
                return 0;
            break;
        default: break;
    }
    HWND hWnd = m_hWnd;
    LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
    if (::IsWindow(hWnd)) {
        if (HasLiveCombo())
            m_pCB->PostFilterPopupListMessage(lResult, message, wParam, lParam);
        // Showing, moving and scrolling can leave parts drawn by the native control on the screen,
        // so the window is repainted at once, with the frame too when it was shown or moved.
        if (message == WM_SHOWWINDOW || message == WM_WINDOWPOSCHANGED)
            ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
        else if (message == WM_HSCROLL || message == WM_VSCROLL)
            ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
    }
    return lResult;
}

// ---- themed combo box ----

CExtComboBox::CExtComboBox() : m_nStateFlags(0), m_nLastPaintedState(0)
{}

CExtComboBox::~CExtComboBox()
{
    // The animation site must not keep a pointer to this object, so the combo is taken off it
    // here.
    CExtAnimationSite::RemoveClient(this, false);
}

// Takes the face just painted as the closing picture of an animation that starts from the stored
// first one. On the first call there is no such picture, so the new one is stored as the start and
// nothing runs.
void CExtComboBox::CaptureFaceForAnimation(CDC& dc, const RECT& rcClient)
{
    CExtBitmap bmpEnd;
    if (!bmpEnd.CaptureFromDC(dc.GetSafeHdc(), rcClient))
        return; // no picture, no animation
    bmpEnd.Make32();
    GetAnimationFrame(true) = bmpEnd;
    CExtBitmap& bmpFrom = GetAnimationFrame(false);
    if (bmpFrom.IsEmpty()) {
        // Nothing to animate from yet.
        bmpFrom = bmpEnd;
        return;
    }
    SetAnimationRect(&rcClient);
    SetAnimationStep(0);
    StartClientAnimation(this, 0);
}

bool CExtComboBox::IsCursorInside() const
{
    POINT pt;
    ::GetCursorPos(&pt);
    RECT rc;
    GetWindowRect(&rc);
    return ::PtInRect(&rc, pt) != FALSE;
}

// The focus counts as inside when it is on the combo itself or on a child such as the edit.
bool CExtComboBox::IsFocusInside() const
{
    HWND hWndFocus = ::GetFocus();
    return hWndFocus != NULL && (hWndFocus == m_hWnd || ::IsChild(m_hWnd, hWndFocus));
}

void CExtComboBox::PaintComboFace(bool bDropped, bool bHover, CDC* pDC)
{
    if (m_hWnd == NULL)
        return;
    // If the animation has drawn its current frame into the DC, that is the face for now, and
    // painting the final one would spoil it.
    if (pDC != NULL && PaintAnimationStep(pDC))
        return;
    CExtPaintManager* pPM = PM();
    CDC* pDCPaint = pDC;
    bool bReleaseDC = false;
    // Without a DC the face goes straight to the window, and the DC fetched here has to be
    // released at the end.
    if (pDCPaint == NULL) {
        pDCPaint = GetDC();
        bReleaseDC = true;
    }
    const bool bEnabled = IsWindowEnabled() != FALSE;
    bool bIsDropped = bDropped || GetDroppedState();
    bool bIsHot = bHover;
    // A disabled combo is neither hot nor dropped, and an open menu suppresses the hot look.
    // Otherwise a combo holding the focus looks hot even with the pointer elsewhere.
    if (!bEnabled)
        bIsDropped = bIsHot = false;
    else if (CExtPopupMenuWnd::IsMenuTracking())
        bIsHot = false;
    else if (!IsCursorInside() && IsFocusInside())
        bIsHot = true;
    RECT rcClient;
    GetClientRect(&rcClient);
    const DWORD dwStyle = GetStyle();
    // The button side follows the left-scroll-bar style (right-to-left
    // layout); WS_EX_RIGHT only right-aligns the text.
    const bool bLeft = (GetExStyle() & WS_EX_LEFTSCROLLBAR) != 0;
    if ((dwStyle & 3) != CBS_SIMPLE) {
        RECT rcButton = rcClient;
        // The button takes a strip as wide as the system's scroll thumb plus 2: with a thumb of 17
        // and a client width of 200 it runs from 181 to 200.
        const int w = ::GetSystemMetrics(SM_CXHTHUMB) + 2;
        if (bLeft)
            rcButton.right = rcButton.left + w;
        else
            rcButton.left = rcButton.right - w;
        COLORREF clrBk =
            GetBkColor() != (COLORREF)-1 ? GetBkColor() : pPM->GetColor(bEnabled ? COLOR_WINDOW : COLOR_3DFACE, this);
        pDCPaint->FillSolidRect(&rcButton, clrBk);
        HWND hWndChild = ::GetWindow(m_hWnd, GW_CHILD);
        // Room for five characters and the terminator is enough: a longer class name is cut to
        // five and so cannot equal "edit".
        TCHAR szClass[6] = _T("");
        if (!bEnabled && hWndChild != NULL && ::GetClassName(hWndChild, szClass, 6) > 0
            && lstrcmpi(szClass, _T("edit")) == 0) {
            RECT rcEdit;
            ::GetWindowRect(hWndChild, &rcEdit);
            ScreenToClient(&rcEdit);
            ::InflateRect(&rcEdit, 1, 1);
            pDCPaint->Draw3dRect(&rcEdit, clrBk, clrBk);
        }
        CExtPaintManager::ComboButtonPaintData_t data(this, rcClient, bIsHot, bIsDropped, bEnabled, bLeft);
        pPM->PaintComboBox(*pDCPaint, data);
        // Packs what the face depends on into bits: 1 button held, 2 pointer inside, 4 focus
        // inside, 8 dropped. Hover with focus gives 6. An animation starts only when this value
        // differs from the last painting, so repainting the same state does not start another.
        const int nState = ((m_nStateFlags & 0x01) != 0 ? 1 : 0) | (IsCursorInside() ? 2 : 0)
                           | (IsFocusInside() ? 4 : 0) | (bDropped ? 8 : 0);
        if (nState != m_nLastPaintedState)
            CaptureFaceForAnimation(*pDCPaint, rcClient);
        m_nLastPaintedState = nState;
    } else {
        CExtComboBoxPopupListBox* pList = m_pPopupList;
        if (pList != NULL && pList->m_hWnd != NULL) {
            // In a simple combo the area round the list is filled and a frame is drawn round the
            // edit. Both windows are measured in screen coordinates and converted to the combo's
            // own.
            RECT rcList;
            pList->GetWindowRect(&rcList);
            ScreenToClient(&rcList);
            rcList.left -= 3;
            rcList.top -= 3;
            rcList.right += 3;
            rcList.bottom += 2;
            pDCPaint->FillSolidRect(&rcList, pPM->GetColor(COLOR_WINDOW, this));
        }
        if (m_wndEdit.m_hWnd != NULL) {
            RECT rcEdit;
            m_wndEdit.GetClientRect(&rcEdit);
            m_wndEdit.ClientToScreen(&rcEdit);
            ScreenToClient(&rcEdit);
            ::InflateRect(&rcEdit, 3, 3);
            HWND hWndFocus = ::GetFocus();
            // Edit and list act as one control here, so the focus in either gives the edit its
            // focused frame.
            bool bFocus = hWndFocus == m_wndEdit.m_hWnd || (pList != NULL && hWndFocus == pList->m_hWnd);
            CExtPaintManager::ControlFramePaintData_t data(&m_wndEdit, rcEdit, true, false, bEnabled, bFocus,
                                                           (m_wndEdit.GetStyle() & ES_READONLY) != 0);
            pPM->PaintEditFrame(*pDCPaint, data);
        }
    }
    if (bReleaseDC)
        ReleaseDC(pDCPaint);
}

// A themed dialog background takes precedence; the plain colour is used if the theme does not
// paint one.
void CExtComboBox::PaintSimpleBackground(CDC& dc, const RECT& rcClient)
{
    CExtPaintManager* pPM = PM();
    if (pPM->IsDialogBkgndThemed(this) && pPM->PaintDockerBkgndOrFill(true, dc, this))
        return;
    COLORREF clr = pPM->GetColor(1000, this);
    if (clr != (COLORREF)-1)
        dc.FillSolidRect(&rcClient, clr);
}

// Bit 0x02 records that the hot face is on the screen, so the steady polling paints only when
// something changes.
void CExtComboBox::OnTimerStep()
{
    CClientDC dc(this);
    if ((m_nStateFlags & 0x01) != 0) {
        // While the button is held the polling stops. A hot face is painted once more with the
        // current state, and the bit is cleared.
        KillTimer(kTimerHot);
        if ((m_nStateFlags & 0x02) != 0) {
            PaintComboFace(GetDroppedState() != FALSE, IsCursorInside(), &dc);
            m_nStateFlags &= ~0x02;
        }
        return;
    }
    if (IsCursorInside() || IsFocusInside()) {
        if ((m_nStateFlags & 0x02) == 0) {
            m_nStateFlags |= 0x02;
            PaintComboFace(GetDroppedState() != FALSE, true, &dc);
        }
        return;
    }
    // Pointer and focus have both left: the timer ends here, and the normal face is painted if the
    // hot one was showing.
    KillTimer(kTimerHot);
    if ((m_nStateFlags & 0x02) != 0) {
        PaintComboFace(false, false, &dc);
        m_nStateFlags &= ~0x02;
    }
}

BOOL CExtComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The list has closed, so the button must lose its dropped look.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP)
        Invalidate();
    return CExtComboBoxBase::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CExtComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_PAINT: {
            // The theme draws the border, so the system's edges are removed at the first painting.
            // The test keeps later paintings from changing the frame again.
            if ((GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) != 0) {
                ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME, 0);
                SetWindowPos(NULL, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
            CPaintDC dcPaint(this);
            // The edit and other children paint themselves; leaving their areas out keeps the
            // finished picture from being copied over them.
            CExtPaintManager::ExcludeChildAreas(dcPaint.GetSafeHdc(), m_hWnd);
            RECT rcClient;
            GetClientRect(&rcClient);
            CExtMemoryDC dc(&dcPaint, &rcClient);
            const DWORD dwStyle = GetStyle();
            if ((dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) {
                // Keeps the native painting of an owner-drawn combo out of the strip on the right,
                // as wide as a scroll bar. The clip is removed again before the face is painted.
                RECT rcClip = rcClient;
                rcClip.right -= ::GetSystemMetrics(SM_CXVSCROLL);
                dc.IntersectClipRect(&rcClip);
            }
            // The native control paints into the memory DC passed in wParam. The themed face goes
            // on top, and the result reaches the screen in one copy.
            CExtComboBoxBase::WindowProc(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
            dc.SelectClipRgn(NULL);
            if ((dwStyle & 3) == CBS_SIMPLE)
                PaintSimpleBackground(dc, rcClient);
            PaintComboFace(GetDroppedState() != FALSE, IsCursorInside(), &dc);
            return 0;
        }
        // WM_PAINT covers the whole client area, so erasing is reported as done to avoid flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR: {
            const MSG* pMsg = GetCurrentMessage();
            RECT rcWnd;
            GetWindowRect(&rcWnd);
            POINT ptMsg;
            if (pMsg != NULL)
                ptMsg = pMsg->pt;
            else
                ::GetCursorPos(&ptMsg);
            // A mouse move over the combo starts polling every 100 milliseconds and takes the
            // first step at once, so the hot look does not wait for the timer. The polling also
            // notices when the pointer leaves.
            if (HIWORD(lParam) == WM_MOUSEMOVE && ::PtInRect(&rcWnd, ptMsg)) {
                SetTimer(kTimerHot, 100, NULL);
                OnTimerStep();
            }
            break;
        }
        case WM_TIMER:
            if (wParam == kTimerHot) {
                OnTimerStep();
                return 0;
            }
            if (OnAnimationTimer((UINT)wParam))
                return 0;
            break;
        // Bit 0x01 is set while the left button is held; OnTimerStep and PaintComboFace read it.
        case WM_LBUTTONDOWN: m_nStateFlags |= 0x01; break;
        case WM_LBUTTONUP:
            m_nStateFlags &= ~0x01;
            Invalidate(TRUE);
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            LRESULT lResult = CExtComboBoxBase::WindowProc(message, wParam, lParam);
            // The base class runs first and its handlers may destroy the window, so the handle is
            // checked before repainting.
            if (::IsWindow(m_hWnd))
                Invalidate();
            return lResult;
        }
        default: break;
    }
    LRESULT lResult = CExtComboBoxBase::WindowProc(message, wParam, lParam);
    // Printing draws the themed face over what the native control has printed, again through a
    // memory DC.
    if ((message == WM_PRINT || message == WM_PRINTCLIENT) && m_hWnd != NULL) {
        CDC* pDC = CDC::FromHandle((HDC)wParam);
        RECT rcClient;
        GetClientRect(&rcClient);
        CExtMemoryDC dc(pDC, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
        if ((GetStyle() & 3) == CBS_SIMPLE)
            PaintSimpleBackground(dc, rcClient);
        PaintComboFace(GetDroppedState() != FALSE, IsCursorInside(), &dc);
        // The face is painted across the child windows, so they are printed after it when the
        // caller asks for them.
        if ((lParam & PRF_CHILDREN) != 0)
            CExtPaintManager::PrintChildWindows(m_hWnd, message, dc.GetSafeHdc(), lParam, false);
        return 1;
    }
    return lResult;
}
