// The colour popup menu: the 40 named colours in a grid, the default and
// custom buttons, preview and final notifications, keyboard navigation.
#include "toolkit/menus/ExtPopupColorMenuWnd.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/core/ExtGlobals.h"
#include <afxgdiscope.h>

#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuResource.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtSoundPlayer.h"
#include "toolkit/paint/ExtPaintManager.h"

// Runs a popup menu whose body is a grid of colour cells with an optional button above and below
// it. SyncItems measures the content, CreateMenuWindow and RecalcPlacement have PlaceButtons store
// the button rectangles, and cell rectangles are computed on demand from GridOrigin. The shared
// state is m_nCurrent, a cell index or a negative IDX code: mouse and keyboard handlers set it,
// PaintItems draws from it and NotifyColor posts the colour it stands for. ChooseCurrent turns it
// into a result code that ends tracking, and ResultToColor decodes that code for the caller.
// Measuring, placing and painting repeat the same distances and must change together.
IMPLEMENT_DYNCREATE(CExtPopupColorMenuWnd, CExtPopupMenuWnd)

EXT_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged, 31)
EXT_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, 32)
EXT_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyCustColor, 33)
int CExtPopupMenuWnd::g_nColorItemTipStyle = 4;

namespace {

// An empty resource string counts as missing, so a button does not end up without text because of
// a blank translation.
CString LoadOr(UINT nId, LPCTSTR lpszFallback)
{
    CString s;
    if (!g_ResourceManager->LoadResourceString(s, nId) || s.IsEmpty())
        s = lpszFallback;
    return s;
}

// The menu's own paint manager wins over the one from the global hook. The result can still be
// NULL, so the layout code carries fallback sizes and PaintItems draws nothing.
CExtPaintManager* PmOfMenu(CExtPopupMenuWnd* p)
{
    CExtPaintManager* pPM = p->GetBridgePaintManager();
    if (pPM == NULL && CExtPmBridge::g_pfnGetPaintManager != NULL)
        pPM = CExtPmBridge::g_pfnGetPaintManager();
    return pPM;
}

// Vertical room beside a button, added unscaled by both SyncItems and GridOrigin; ButtonHeight
// scales it by DPI and uses it as padding around the text.
const int BUTTON_GAP = 6;

} // namespace

// The initial colour of -1 stands for none: FindColor compares the whole value, so it matches no
// ordinary RGB entry and no cell starts marked.
CExtPopupColorMenuWnd::CExtPopupColorMenuWnd()
    : m_hWndNotify(NULL), m_lParamCookie(0), m_pClrResult(NULL), m_clrDefault(0),
      m_clrInitial((COLORREF)-1), m_rcDefaultButton{0, 0, 0, 0}, m_rcCustomButton{0, 0, 0, 0}, m_nCurrent(IDX_NONE),
      m_nInitialIndex(-1), m_nColumns(8), m_sizeCell{16, 16}, m_sizeCellSpacing{2, 2},
      m_nColorOptions(CMO_DEFAULT_BUTTON | CMO_CUSTOM_BUTTON), m_bNotifying(false)
{
    m_sBtnTextDefault = LoadOr(IDS_EXT_COLOR_BTN_DEFAULT, _T("Default Color"));
    m_sBtnTextCustom = LoadOr(IDS_EXT_COLOR_BTN_CUSTOM, _T("Custom Color ..."));
    // The table entries are copied to the heap because RemoveAllColors deletes whatever the array
    // holds. An entry handed to AddColor must likewise come from new, and the menu owns it from
    // then on.
    for (const CExtColorTableEntry& c : g_arrColorTable)
        m_arrColors.Add(new COLORREF_TABLE_ENTRY(c));
}

CExtPopupColorMenuWnd::~CExtPopupColorMenuWnd()
{
    RemoveAllColors();
}

// The destructor calls this too, and at that point C++ runs this version even if a derived class
// overrides it.
void CExtPopupColorMenuWnd::RemoveAllColors()
{
    for (int i = 0; i < m_arrColors.GetSize(); ++i)
        delete m_arrColors[i];
    m_arrColors.RemoveAll();
}

CSize CExtPopupColorMenuWnd::GetGridSize() const
{
    int n = GetColorCount();
    int nCols = max(1, GetColumnCount());
    // Rounds up so that a partly filled row counts: 10 colours in 8 columns give (10 + 7) / 8 = 2
    // rows. With no colours there are 0 rows.
    int nRows = (n + nCols - 1) / nCols;
    // A single row shrinks to its cells, so 5 colours give a grid of 5 by 1 and not 8 by 1. The
    // column count never drops to 0 here, which GetCellRect and HitNavigation rely on when they
    // divide by it.
    if (nRows == 1)
        nCols = n;
    return CSize(nCols, nRows);
}

// Returns NULL for an index outside the array, which includes the negative button codes that
// m_nCurrent can hold. GetColor and GetColorName turn that into -1 and an empty string.
CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY* CExtPopupColorMenuWnd::GetEntry(int nIndex) const
{
    return (nIndex >= 0 && nIndex < GetColorCount()) ? m_arrColors[nIndex] : NULL;
}

COLORREF CExtPopupColorMenuWnd::GetColor(int nIndex) const
{
    COLORREF_TABLE_ENTRY* p = GetEntry(nIndex);
    return p != NULL ? p->m_clr : (COLORREF)-1;
}

CString CExtPopupColorMenuWnd::GetColorName(int nIndex) const
{
    COLORREF_TABLE_ENTRY* p = GetEntry(nIndex);
    return p != NULL ? p->GetName() : CString();
}

// With duplicate colours the first entry wins, so the later one is never marked as the initial
// cell.
int CExtPopupColorMenuWnd::FindColor(COLORREF clr) const
{
    for (int i = 0; i < GetColorCount(); ++i)
        if (m_arrColors[i]->m_clr == clr)
            return i;
    return -1;
}

// Reverses the encoding made by ChooseCurrent. On false, clr keeps its old value.
bool CExtPopupColorMenuWnd::ResultToColor(UINT nResult, COLORREF clrDefault, COLORREF& clr)
{
    // The special codes must be tested by value before the flag: RESULT_DEFAULT is 0xFFFFFFFD and
    // RESULT_CUSTOM is 0xFFFFFFFE, so both have the flag bit set and would otherwise pass for a
    // white-like colour.
    if (nResult == RESULT_DEFAULT) {
        clr = clrDefault;
        return true;
    }
    if (nResult == 0 || nResult == RESULT_CUSTOM || (nResult & RESULT_COLOR_FLAG) == 0)
        return false;
    // Strips the flag byte: 0x010000FF becomes 0x000000FF, which is pure red, and 0x01000000
    // becomes black.
    clr = nResult & 0x00FFFFFF;
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Layout

int CExtPopupColorMenuWnd::ButtonHeight(CDC& dc, const CString& sText, int* pWidth) const
{
    CExtPaintManager* pPM = PmOfMenu(const_cast<CExtPopupColorMenuWnd*>(this));
    CString s = sText;
    // The mnemonic mark is not drawn as a character, so it must not add to the measured width.
    s.Remove(_T('&'));
    HFONT hFont = pPM != NULL ? pPM->GetFont(CExtPaintManager::FONT_NORMAL) : NULL;
    CSize sz;
    {
        CScopedSelect font(dc, hFont);
        sz = dc.GetTextExtent(s);
    }
    int nScale6 = pPM != NULL ? pPM->ScaleByDpi(BUTTON_GAP) : BUTTON_GAP;
    int nScale22 = pPM != NULL ? pPM->ScaleByDpi(22) : 22;
    if (pWidth != NULL)
        *pWidth = sz.cx + nScale6;
    // The minimum keeps buttons with a small font usable: at unscaled sizes a text 13 high needs
    // 19 and gets 22, while one 20 high gets 26.
    return max((int)sz.cy + nScale6, nScale22);
}

// Computes the content size that the menu window is built around. The heights added here have to
// cover what GridOrigin and PlaceButtons later use.
void CExtPopupColorMenuWnd::SyncItems()
{
    CExtPaintManager* pPM = PmOfMenu(this);
    CSize grid = GetGridSize();
    // The spacing lies on both sides of a cell, so a 16 pixel cell with spacing 2 has a pitch of
    // 20; 40 colours in 8 columns then take 160 by 100.
    int nPitchX = m_sizeCell.cx + 2 * m_sizeCellSpacing.cx, nPitchY = m_sizeCell.cy + 2 * m_sizeCellSpacing.cy;
    int cx = grid.cx * nPitchX, cy = grid.cy * nPitchY;
    // The screen's device context is enough for measuring text, so this does not depend on a menu
    // window.
    CWindowDC dc(NULL);
    int nSep = pPM != NULL ? pPM->GetMenuSeparatorHeight() : 3;
    if ((m_nColorOptions & CMO_DEFAULT_BUTTON) != 0) {
        int w = 0;
        int h = ButtonHeight(dc, m_sBtnTextDefault, &w);
        // The 6 extra pixels match the inset of 3 on each side that PlaceButtons applies.
        cx = max(cx, w + 6);
        cy += h + nSep + BUTTON_GAP;
    }
    if ((m_nColorOptions & CMO_CUSTOM_BUTTON) != 0) {
        int w = 0;
        int h = ButtonHeight(dc, m_sBtnTextCustom, &w);
        cx = max(cx, w + 6);
        // PlaceButtons uses nSep + 3 above the custom button, so of the nSep + 7 added here 4
        // pixels remain below it.
        cy += h + nSep + BUTTON_GAP + 1;
    }
    m_nContentWidth = cx;
    m_nContentHeight = cy;
    m_nMenuFlags &= ~MF_HIDDEN_ITEMS;
}

// Gives the top left corner of cell 0 in client coordinates. The base class getters are not const,
// hence the cast.
CPoint CExtPopupColorMenuWnd::GridOrigin() const
{
    CExtPopupColorMenuWnd* pThis = const_cast<CExtPopupColorMenuWnd*>(this);
    RECT b = pThis->GetMenuBorders();
    int t = pThis->IsTearOffEnabled() ? pThis->GetTearOffBarHeight() : 0;
    CPoint pt(m_rcMenuArea.left + b.left + m_nLeftAreaExtra, m_rcMenuArea.top + b.top + t);
    if ((m_nColorOptions & CMO_DEFAULT_BUTTON) != 0) {
        CExtPaintManager* pPM = PmOfMenu(pThis);
        CWindowDC dc(NULL);
        // The same sum that SyncItems adds for the default button. It covers 3 pixels above the
        // button, the button, 1 pixel, the separator and 2 pixels before the first cell.
        pt.y +=
            ButtonHeight(dc, m_sBtnTextDefault, NULL) + (pPM != NULL ? pPM->GetMenuSeparatorHeight() : 3) + BUTTON_GAP;
    }
    return pt;
}

// The rectangle includes the spacing, so neighbouring cells touch and the mouse finds no dead
// strip between them.
CRect CExtPopupColorMenuWnd::GetCellRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetColorCount())
        return CRect(0, 0, 0, 0);
    CSize grid = GetGridSize();
    int nPitchX = m_sizeCell.cx + 2 * m_sizeCellSpacing.cx, nPitchY = m_sizeCell.cy + 2 * m_sizeCellSpacing.cy;
    CPoint o = GridOrigin();
    // With 8 columns and a pitch of 20, index 10 is column 2 of row 1 and starts 40 to the right
    // of and 20 below the origin.
    int x = o.x + (nIndex % grid.cx) * nPitchX, y = o.y + (nIndex / grid.cx) * nPitchY;
    return CRect(x, y, x + nPitchX, y + nPitchY);
}

// Takes client coordinates and returns a value that can go straight into m_nCurrent: a cell index,
// a button code or IDX_NONE.
int CExtPopupColorMenuWnd::HitTestColor(CPoint pt) const
{
    if ((m_nColorOptions & CMO_DEFAULT_BUTTON) != 0 && ::PtInRect(&m_rcDefaultButton, pt))
        return IDX_DEFAULT_BUTTON;
    if ((m_nColorOptions & CMO_CUSTOM_BUTTON) != 0 && ::PtInRect(&m_rcCustomButton, pt))
        return IDX_CUSTOM_BUTTON;
    for (int i = 0; i < GetColorCount(); ++i)
        if (GetCellRect(i).PtInRect(pt))
            return i;
    return IDX_NONE;
}

// Computes the cell an arrow key leads to, without changing any state. Left and right wrap within
// the row, up and down within the column.
int CExtPopupColorMenuWnd::HitNavigation(int nCurrent, UINT nKey) const
{
    int n = GetColorCount();
    if (n == 0)
        return -1;
    // From a button, or from no cell at all, any arrow key enters the grid at the first cell.
    if (nCurrent < 0 || nCurrent >= n)
        return 0;
    CSize grid = GetGridSize();
    int nCols = grid.cx, nRows = grid.cy;
    int nRow = nCurrent / nCols, nCol = nCurrent % nCols;
    // The last row can be short: with 10 colours in 8 columns, row 1 holds min(8, 10 - 8) = 2
    // cells.
    int nInRow = min(nCols, n - nRow * nCols);
    switch (nKey) {
        case VK_LEFT: return nCol > 0 ? nCurrent - 1 : nRow * nCols + nInRow - 1;
        case VK_RIGHT:
            if (nInRow <= 1)
                return nCurrent;
            return nCol + 1 < nInRow ? nCurrent + 1 : nRow * nCols;
        case VK_UP: {
            if (nRows <= 1)
                return nCurrent;
            int r = nRow > 0 ? nRow - 1 : nRows - 1;
            // Wrapping up can land beyond the end of a short last row. With 20 colours in 8
            // columns, up from cell 5 would give 2 * 8 + 5 = 21, so it steps back one row to cell
            // 13.
            if (r * nCols + nCol >= n)
                r = r - 1;
            return r * nCols + nCol;
        }
        case VK_DOWN: {
            if (nRows <= 1)
                return nCurrent;
            int r = nRow + 1;
            // Going down wraps to the top when the last row has no cell in this column: with 20
            // colours, cell 13 leads to 5 because 21 does not exist.
            if (r >= nRows || r * nCols + nCol >= n)
                r = 0;
            return r * nCols + nCol;
        }
        default: return nCurrent;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Tracking

BOOL CExtPopupColorMenuWnd::TrackPopupMenu(DWORD nFlags, int x, int y, LPCRECT prcExclude, LPVOID pCookie,
                                           PFN_PaintPopupOwnerArea pCbPaint, UINT* pResultCmdID, bool bCookieIsObject)
{
    // The choice reaches the caller through the notifications and the result
    // variables only: a colour value is no command.
    nFlags |= TPMX_NO_WM_COMMAND;
    // With the message-loop flag the menu is gone when this returns.
    return CExtPopupMenuWnd::TrackPopupMenu(nFlags, x, y, prcExclude, pCookie, pCbPaint, pResultCmdID, bCookieIsObject);
}

// Each opening, as a top menu or as a sub-menu, starts on the initial colour;
// the buttons take their places once the window and its layout are made.
bool CExtPopupColorMenuWnd::CreateMenuWindow(HWND hWndOwner)
{
    if (!CExtPopupMenuWnd::CreateMenuWindow(hWndOwner))
        return false;
    // m_clrInitial must be set before the menu opens. If the grid lacks that colour, FindColor
    // returns -1, which equals IDX_NONE.
    m_nCurrent = m_nInitialIndex = FindColor(m_clrInitial);
    PlaceButtons();
    return true;
}

// A new placement moves the menu area in the window (a combined shape): the buttons follow.
void CExtPopupColorMenuWnd::RecalcPlacement()
{
    CExtPopupMenuWnd::RecalcPlacement();
    // Without a window there is nothing to invalidate yet; CreateMenuWindow places the buttons
    // once it exists.
    if (GetSafeHwnd() != NULL)
        PlaceButtons();
}

// The grid does not scroll: the wheel is only offered to the receiver.
bool CExtPopupColorMenuWnd::OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, bool* pPassOn)
{
    return CExtPopupMenuWnd::OnMouseWheel(message, wParam, lParam, pPassOn);
}

// Sets the button rectangles that hit testing and painting share. A button that is switched off
// keeps an empty rectangle.
void CExtPopupColorMenuWnd::PlaceButtons()
{
    CExtPaintManager* pPM = PmOfMenu(this);
    CWindowDC dc(NULL);
    RECT b = GetMenuBorders();
    int t = IsTearOffEnabled() ? GetTearOffBarHeight() : 0;
    int nLeft = m_rcMenuArea.left + b.left + m_nLeftAreaExtra + 3;
    int nRight = m_rcMenuArea.right - b.right - 3;
    int nSep = pPM != NULL ? pPM->GetMenuSeparatorHeight() : 3;
    ::SetRectEmpty(&m_rcDefaultButton);
    ::SetRectEmpty(&m_rcCustomButton);
    if ((m_nColorOptions & CMO_DEFAULT_BUTTON) != 0) {
        int h = ButtonHeight(dc, m_sBtnTextDefault, NULL);
        int y0 = m_rcMenuArea.top + b.top + t + 3;
        ::SetRect(&m_rcDefaultButton, nLeft, y0, nRight, y0 + h);
    }
    if ((m_nColorOptions & CMO_CUSTOM_BUTTON) != 0) {
        int h = ButtonHeight(dc, m_sBtnTextCustom, NULL);
        // Starts from the bottom edge of the grid. The separator is painted in the gap left here,
        // from 2 pixels below the grid to 1 pixel above the button.
        int y0 = GridOrigin().y + GetGridSize().cy * (m_sizeCell.cy + 2 * m_sizeCellSpacing.cy) + nSep + 3;
        ::SetRect(&m_rcCustomButton, nLeft, y0, nRight, y0 + h);
    }
    Invalidate();
}

// Posts the current colour, as a preview or as the final choice. The final form also fills the
// caller's result variable, so m_pClrResult must still be valid when a choice is made.
void CExtPopupColorMenuWnd::NotifyColor(bool bFinal)
{
    if (m_bNotifying)
        return;
    m_bNotifying = true;
    // An explicit notification window takes precedence over the menu's command receiver.
    HWND hTarget = m_hWndNotify != NULL ? m_hWndNotify : m_hWndCmdReceiver;
    // The custom button has no colour of its own: hovering over it sends nothing, and choosing it
    // stores -2 and posts a separate message so that the receiver can ask for a colour.
    if (m_nCurrent == IDX_CUSTOM_BUTTON) {
        if (bFinal) {
            if (m_pClrResult != NULL)
                *m_pClrResult = (COLORREF)-2;
            if (hTarget != NULL && ::IsWindow(hTarget))
                ::PostMessage(hTarget, g_nMsgNotifyCustColor, 0, m_lParamCookie);
        }
        m_bNotifying = false;
        return;
    }
    // Any other negative code means the initial colour, so moving the mouse off the cells takes a
    // preview back.
    COLORREF clr =
        m_nCurrent == IDX_DEFAULT_BUTTON ? m_clrDefault : (m_nCurrent < 0 ? m_clrInitial : GetColor(m_nCurrent));
    if (bFinal && m_pClrResult != NULL)
        *m_pClrResult = clr;
    if (hTarget != NULL && ::IsWindow(hTarget))
        ::PostMessage(hTarget, bFinal ? g_nMsgNotifyColorChangedFinally : g_nMsgNotifyColorChanged, (WPARAM)clr,
                      m_lParamCookie);
    m_bNotifying = false;
}

void CExtPopupColorMenuWnd::ChooseCurrent()
{
    // Stays 0 when nothing is current. Enter then ends the menu without a notification or sound.
    UINT nResult = 0;
    if (m_nCurrent == IDX_CUSTOM_BUTTON)
        nResult = RESULT_CUSTOM;
    else if (m_nCurrent == IDX_DEFAULT_BUTTON)
        nResult = RESULT_DEFAULT;
    else if (m_nCurrent >= 0)
        nResult = (GetColor(m_nCurrent) & 0x00FFFFFF) | RESULT_COLOR_FLAG;
    if (nResult != 0) {
        // Comes before EndSequence, while the menu still holds the current index and the
        // notification target.
        NotifyColor(true);
        ExtRequestMenuSound(CExtSoundPlayer::MENU_COMMAND);
    }
    // TrackPopupMenu sets this flag for a menu it opens itself; a colour menu opened as a sub-menu
    // gets it here, so that its colour is not sent as a command.
    m_dwTrackFlags |= TPMX_NO_WM_COMMAND;
    EndSequence(nResult, NULL);
}

// The client point lies in this menu and no other window covers it there.
bool CExtPopupColorMenuWnd::IsOverSelf(CPoint pt)
{
    CPoint ptScreen(pt);
    ClientToScreen(&ptScreen);
    CRect rcClient;
    GetClientRect(&rcClient);
    return rcClient.PtInRect(pt) && ::WindowFromPoint(ptScreen) == m_hWnd;
}

bool CExtPopupColorMenuWnd::OnMouseMove(UINT message, int x, int y, bool* pPassOn)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (GetSafeHwnd() == NULL || site.IsClosing() || site.IsEmpty())
        return true;
    CPoint pt(x, y);
    if (!IsOverSelf(pt)) {
        // Over an edit child of the menu: nothing.
        CPoint ptScreen(pt);
        ClientToScreen(&ptScreen);
        HWND hWndAt = ::WindowFromPoint(ptScreen);
        if (hWndAt != NULL && ::IsChild(m_hWnd, hWndAt))
            return true;
        // The parent takes the move; when it acts on it, this level has had its turn.
        CExtPopupMenuWnd* pParent = m_pWndParentMenu;
        if (pParent == NULL || pParent->GetSafeHwnd() == NULL)
            return false;
        // Saved because the parent's handling can destroy this window; the handle is tested below
        // before the level is closed.
        HWND hWnd = m_hWnd;
        POINT ptParent = ptScreen;
        ::ScreenToClient(pParent->GetSafeHwnd(), &ptParent);
        bool bParentPass = false;
        if (!pParent->OnMouseMove(message, ptParent.x, ptParent.y, &bParentPass))
            return false;
        if (::IsWindow(hWnd))
            CloseMenuLevel(false);
        if (pPassOn != NULL)
            *pPassOn = bParentPass;
        return true;
    }
    if (IsOnTearOffBar(pt)) {
        HoverTearOffBar();
        return true;
    }
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    int nHit = HitTestColor(pt);
    // Acting on a change alone keeps mouse moves inside one cell from posting the same preview
    // again and again.
    if (nHit != m_nCurrent) {
        m_nCurrent = nHit;
        if (nHit != IDX_CUSTOM_BUTTON)
            NotifyColor(false);
        Invalidate();
    }
    // Buttons have negative codes and therefore show no tip; their text is visible anyway.
    if (nHit >= 0 && g_bItemTips && GetInputMenu() == this && IsAnimationFinished()) {
        CRect rc = GetCellRect(nHit);
        ClientToScreen(&rc);
        if (CExtPopupMenuTipWnd* pTip = GetItemTipWnd()) {
            pTip->SetShape(GetItemTipStyle());
            pTip->SetText(GetColorName(nHit));
            pTip->Show(this, rc);
        }
    } else
        HideItemTip();
    return true;
}

bool CExtPopupColorMenuWnd::OnMouseClick(UINT message, int x, int y, bool* pPassOn)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (GetSafeHwnd() == NULL || site.IsClosing() || site.IsEmpty())
        return true;
    CPoint pt(x, y);
    // The owner button of a top colour menu: a press closes the menu, the release goes on to the button.
    CPoint ptScreen(pt);
    ClientToScreen(&ptScreen);
    if (m_pWndParentMenu == NULL && (m_nPlaceFlags & PLACE_HAS_OWNER_RECT) != 0
        && ::PtInRect(&m_rcExclude, ptScreen)) {
        if (message == WM_LBUTTONUP) {
            if (pPassOn != NULL)
                *pPassOn = true;
            return false;
        }
        CloseMenuLevel(false);
        return true;
    }
    if (!IsOverSelf(pt))
        return CExtPopupMenuWnd::OnMouseClick(message, x, y, pPassOn);
    // A choice is made when the left button is released, so one press, drag and release can pick a
    // colour.
    if (message != WM_LBUTTONUP) {
        if (IsOnTearOffBar(pt)) {
            // Posted, so the tear-off begins after this mouse handler has returned.
            PostMessage(WM_EXT_START_TEAROFF);
            return true;
        }
        return false;
    }
    int nHit = HitTestColor(pt);
    if (nHit == IDX_NONE || IsHostedMode())
        return true;
    // Set again because a click can arrive without a preceding move over the same spot.
    m_nCurrent = nHit;
    ChooseCurrent();
    return true;
}

bool CExtPopupColorMenuWnd::OnKeyDown(UINT nVK, UINT nRepeat, UINT nFlags, bool* pPassOn)
{
    if (TranslateEvent(g_nMsgTranslateKeyboardEvent, nVK, (WPARAM)nRepeat, (LPARAM)nFlags, pPassOn))
        return pPassOn == NULL || !*pPassOn;
    bool bCtrl = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    bool bAlt = (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    bool bShift = (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    if (nVK == VK_TAB) {
        if (bCtrl || bAlt)
            return false;
        // Tab walks the grid like the right arrow and Shift+Tab like the left one, so it wraps
        // within the row too.
        nVK = bShift ? VK_LEFT : VK_RIGHT;
    }
    switch (nVK) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            int n = HitNavigation(m_nCurrent, nVK);
            // No movement, as in a grid with a single cell, leaves the key unhandled and posts no
            // preview.
            if (n == m_nCurrent)
                return false;
            m_nCurrent = n;
            HideItemTip();
            NotifyColor(false);
            Invalidate();
            return true;
        }
        case VK_RETURN: ChooseCurrent(); return true;
        case VK_ESCAPE:
            // The key was offered for translation above already.
            if (m_pWndParentMenu != NULL)
                ReturnToParentMenu();
            else
                EndSequence(0, NULL);
            return true;
        case VK_MENU: EndSequence(0, NULL); return true;
        default: return false;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void CExtPopupColorMenuWnd::PaintItems(CDC& dc)
{
    CExtPaintManager* pPM = PmOfMenu(this);
    if (pPM == NULL)
        return;
    auto paintButton = [&](const RECT& rc, const CString& sText, bool bHover) {
        if (::IsRectEmpty(&rc))
            return;
        CExtPaintManager::PushButtonPaintData_t data(this, true, rc, sText, NULL, true, bHover, false, false, true,
                                                     true, false, false, 1 | 8);
        pPM->PaintPushButton(dc, data);
    };
    int nSep = pPM->GetMenuSeparatorHeight();
    if ((m_nColorOptions & CMO_DEFAULT_BUTTON) != 0) {
        paintButton(m_rcDefaultButton, m_sBtnTextDefault, m_nCurrent == IDX_DEFAULT_BUTTON);
        RECT rcSep = {m_rcDefaultButton.left, m_rcDefaultButton.bottom + 1, m_rcDefaultButton.right,
                      m_rcDefaultButton.bottom + 1 + nSep};
        pPM->PaintSeparator(dc, rcSep, false, true, this);
    }
    for (int i = 0; i < GetColorCount(); ++i) {
        CRect rc = GetCellRect(i);
        // The initial cell stays pressed while the user looks at others; the hover look goes to
        // the current cell alone.
        bool bPressed = i == m_nCurrent || i == m_nInitialIndex;
        CExtPaintManager::PushButtonPaintData_t data(this, true, rc, _T(""), NULL, true, i == m_nCurrent, bPressed,
                                                     false, true, true, false, false, 0);
        pPM->PaintPushButton(dc, data);
        CRect rcColor = rc;
        // Takes the spacing off again, leaving the 16 by 16 swatch inside its 20 by 20 cell.
        rcColor.DeflateRect(m_sizeCellSpacing.cx, m_sizeCellSpacing.cy);
        dc.FillSolidRect(&rcColor, GetColor(i));
        const COLORREF clrFrame = pPM->GetColor(COLOR_3DDKSHADOW, this);
        dc.Draw3dRect(&rcColor, clrFrame, clrFrame);
    }
    if ((m_nColorOptions & CMO_CUSTOM_BUTTON) != 0) {
        RECT rcSep = {m_rcCustomButton.left, m_rcCustomButton.top - nSep - 1, m_rcCustomButton.right,
                      m_rcCustomButton.top - 1};
        pPM->PaintSeparator(dc, rcSep, false, true, this);
        paintButton(m_rcCustomButton, m_sBtnTextCustom, m_nCurrent == IDX_CUSTOM_BUTTON);
    }
}
