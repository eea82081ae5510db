// Bar buttons: style, size, painting through the theme, hover and clicks,
// drop-down menus and command delivery.
#include "toolkit/toolbars/ExtToolControlBar.h"
#include "toolkit/toolbars/ExtBarColorButton.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/toolbars/ExtBarButtonPaint.h"

// Carries one bar button from layout to painting to the command or menu it sets off. Text, icon
// and tip are looked up by the effective command id in the profile of the bar's window, so a
// button on a bar without a window has none of them. The pointer drives the rest: OnHover lights
// the button, OnClick opens a menu on press or delivers the command on release, and hover and
// press changes may fade between two captured looks. Menu state is shared by all bars through
// static members of CExtToolControlBar. Menus and sent messages can destroy the bar, so its window
// handle is tested after them.
IMPLEMENT_DYNCREATE(CExtBarButton, CObject)

CExtPaintManager* ExtBarPaintManager(CExtToolControlBar* pBar)
{
    // The bar's own theme wins and the global getter is the fallback. With neither the result is
    // NULL, which callers must test for.
    CExtPaintManager* pPM = pBar != NULL ? pBar->GetBridgePaintManager() : NULL;
    if (pPM == NULL && CExtPmBridge::g_pfnGetPaintManager != NULL)
        pPM = CExtPmBridge::g_pfnGetPaintManager();
    return pPM;
}

int ExtBarRowGap(CExtToolControlBar* pBar)
{
    CExtPaintManager* pPM = ExtBarPaintManager(pBar);
    return pPM != NULL ? pPM->GetToolBarGripperWidth(pBar) : 0;
}

CExtCmdIcon* ExtBarPaintIcon(const CExtBarButton& btn, CExtCmdIcon* pIcon, CExtCmdIcon& iconLarge)
{
    if (pIcon == NULL || !btn.IsLargeIcon() || pIcon->IsEmpty())
        return pIcon;
    // The caller owns iconLarge, and the returned pointer is good only while that object lives. A
    // 16x16 icon comes back as a 32x32 copy; the source icon stays as it was.
    CSize sz = pIcon->GetSize();
    iconLarge = *pIcon;
    iconLarge.Scale(CSize(sz.cx * 2, sz.cy * 2));
    return &iconLarge;
}

// Reads data.horizontal, so the record must already hold its orientation when this is called.
void ExtBarPaintLayout(const CExtBarButton& btn, CExtPaintManager::PushButtonPaintData_t& data)
{
    bool bHorz = data.horizontal;
    data.iconAlign = btn.GetIconAlignment(bHorz);
    data.textAlign = btn.GetTextAlignment(bHorz);
    data.iconMargins = btn.GetIconMargins(bHorz);
    data.textMargins = btn.GetTextMargins(bHorz);
    data.drawTextFlags = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

namespace {

// A margin rectangle with a negative side stands for the default 2 on every side.
CRect MarginsOrDefault(const CRect& rc)
{
    // One negative side discards the other three as well: (4, 4, -1, 4) becomes (2, 2, 2, 2).
    if (rc.left < 0 || rc.top < 0 || rc.right < 0 || rc.bottom < 0)
        return CRect(2, 2, 2, 2);
    return rc;
}

} // namespace

// CalculateLayout adds these margins to the size, 2 in each direction, and PaintCompound hands the
// same ones to the theme as face margins. The two must agree, or the face would not fit its cell.
CRect CExtBarButton::GetMarginsOuter(bool) const
{
    return CRect(1, 1, 1, 1);
}

// A negative member stands for the default 9, which CalculateLayout reads as centred both ways (9
// & 3 is 1, 9 & 0x1C is 8).
int CExtBarButton::GetTextAlignment(bool) const
{
    return m_nTextAlignment >= 0 ? m_nTextAlignment : 9;
}

int CExtBarButton::GetIconAlignment(bool) const
{
    // The default depends on the text. With text it is 8, whose low two bits are 0, so
    // CalculateLayout puts icon and text side by side; without text it is 9 and the icon is
    // centred alone.
    return m_nIconAlignment >= 0 ? m_nIconAlignment : (GetText().IsEmpty() ? 9 : 8);
}

CRect CExtBarButton::GetTextMargins(bool) const
{
    return MarginsOrDefault(m_rcTextMargins);
}

CRect CExtBarButton::GetIconMargins(bool) const
{
    return MarginsOrDefault(m_rcIconMargins);
}

// A negative width means no limit and a single line; zero or more makes CalculateLayout break the
// text into lines within that width.
int CExtBarButton::GetMaxTextWidth(bool) const
{
    return m_nMaxTextWidth;
}

namespace {

CExtPaintManager* PmOfBar(CExtToolControlBar* pBar)
{
    return ExtBarPaintManager(pBar);
}

bool AnyPopupTracking()
{
    return CExtPopupMenuWnd::IsMenuTracking();
}

} // namespace

// The -1 values in alignments, margins and text width mean "not set" and make the getters return
// their defaults.
CExtBarButton::CExtBarButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle)
    : m_pBar(pBar), m_pParentButton(NULL), m_nCmdID(nCmdID), m_nEffectiveCmdID(nCmdID), m_nStyle(nStyle), m_size(0, 0),
      m_rc(0, 0, 0, 0), m_nFlagsA(FA_VISIBLE), m_nFlagsB(0), m_nFlagsC(0x01), m_nIconAlignment(-1),
      m_nTextAlignment(-1), m_rcIconMargins(-1, -1, -1, -1), m_rcTextMargins(-1, -1, -1, -1), m_nMaxTextWidth(-1),
      m_pCtrl(NULL), m_hMenu(NULL)
{
    SetAnimationSite(pBar);
    // The id decides the separator bit whatever nStyle held: 0 sets it, another id clears it.
    SetCmdID(nCmdID, false, false);
}

CExtBarButton::~CExtBarButton()
{
    SetAnimationSite(NULL);
    // The menu is destroyed only when SetMenu was told to take it over, and only while the handle
    // is still a live menu.
    if ((m_nFlagsB & FB_DESTROY_MENU) != 0 && m_hMenu != NULL && ::IsMenu(m_hMenu))
        ::DestroyMenu(m_hMenu);
    m_hMenu = NULL;
    // Children are unlinked but not deleted, so whoever created them still has to free them.
    ChildButtonRemove(0, -1, false);
    // Destroys the control's window; the control object itself is deleted too unless it was set
    // with bKeepObject.
    CtrlSet(NULL, true);
}

bool CExtBarButton::CanRepositionCtrl() const
{
    return m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL && !m_pBar->IsCtrlRepositionLocked();
}

// Brings the hosted control in line with the button's place, visibility, enabled state and check
// state. Setters that change one of these call it afterwards; it does nothing without a live
// control window or while the bar has repositioning locked.
void CExtBarButton::RepositionCtrl()
{
    if (!CanRepositionCtrl() || m_pCtrl == NULL || m_pCtrl->GetSafeHwnd() == NULL)
        return;
    bool bVert = (m_nFlagsA & FA_VERTICAL) != 0;
    bool bShow = IsVisible() && (GetStyle() & TBBS_HIDDEN) == 0 && (!bVert || IsCtrlVisibleVertically());
    if (bShow) {
        CRect rcCtrl;
        m_pCtrl->GetWindowRect(&rcCtrl);
        // m_rc is in bar client coordinates, so the control's screen rectangle has to be converted
        // before the two are compared.
        m_pBar->ScreenToClient(&rcCtrl);
        CRect rcNew(m_rc.TopLeft(), rcCtrl.Size());
        // The control keeps its size and is centred across the bar. On a horizontal bar, a control
        // 22 high in a button 30 high moves down by 4.
        if (bVert)
            rcNew.OffsetRect((m_rc.Width() - rcCtrl.Width()) / 2, 0);
        else
            rcNew.OffsetRect(0, (m_rc.Height() - rcCtrl.Height()) / 2);
        if (rcNew != rcCtrl)
            m_pCtrl->MoveWindow(&rcNew, FALSE);
    }
    m_pCtrl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    m_pCtrl->EnableWindow(IsEnabled());
    // A control that is itself a check or push button mirrors the state: 0 unchecked, 1 checked, 2
    // indeterminate.
    if (m_pCtrl->IsKindOf(RUNTIME_CLASS(CButton)))
        m_pCtrl->SendMessage(BM_SETCHECK, IsPressed() ? 1 : (IsIndeterminate() ? 2 : 0));
}

void CExtBarButton::SetBar(CExtToolControlBar* pBar)
{
    m_pBar = pBar;
    SetAnimationSite(pBar);
    for (int i = 0; i < ChildButtonGetCount(); ++i)
        m_arrChildren[i]->SetBar(pBar);
}

bool CExtBarButton::IsLargeIcon() const
{
    return !IsSeparator() && m_pBar != NULL && m_pBar->GetLargeIconsOption();
}

bool CExtBarButton::IsToolTipEnabled() const
{
    return !IsSeparator() && m_pBar != NULL && m_pBar->GetToolTipsOption();
}

bool CExtBarButton::IsShortcutKeyInToolTip() const
{
    return !IsSeparator() && m_pBar != NULL && m_pBar->GetShortcutInTipsOption();
}

// With bEffectiveOnly the button's own id stays and only the id used for text, icon and delivery
// changes; an auto-change button takes over a menu choice this way.
void CExtBarButton::SetCmdID(UINT nCmdID, bool bEffectiveOnly, bool bRedraw)
{
    // Compared before the assignment below, which would make the two ids equal and hide the
    // change.
    bool bRedrawDue = bRedraw && nCmdID != m_nEffectiveCmdID;
    m_nEffectiveCmdID = nCmdID;
    if (!bEffectiveOnly) {
        m_nCmdID = nCmdID;
        // Keeps the rule that an own id of 0 and the separator style go together.
        if (nCmdID == 0)
            m_nStyle |= TBBS_SEPARATOR;
        else
            m_nStyle &= ~(UINT)TBBS_SEPARATOR;
    }
    if (bRedrawDue && m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL) {
        m_pBar->Invalidate(TRUE);
        // Another command can bring another text or icon and so another size, which a repaint
        // alone would not make room for.
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(m_pBar->GetParentFrame());
        if (pFrame != NULL)
            pFrame->RecalcLayout();
        else
            m_pBar->RequestFrameLayout();
    }
}

void CExtBarButton::SetSeparatedDropDown(bool bOn)
{
    BYTE n = (BYTE)(bOn ? (m_nFlagsB | FB_SEPARATED_DD) : (m_nFlagsB & ~FB_SEPARATED_DD));
    if (n == m_nFlagsB)
        return;
    m_nFlagsB = n;
    RepositionCtrl();
}

void CExtBarButton::SetAutoChangeCmdID(bool bOn)
{
    BYTE n = (BYTE)(bOn ? (m_nFlagsB | FB_AUTO_CHANGE) : (m_nFlagsB & ~FB_AUTO_CHANGE));
    if (n == m_nFlagsB)
        return;
    m_nFlagsB = n;
    RepositionCtrl();
}

bool CExtBarButton::IsNoRotateVerticalLayout() const
{
    // Panel mode overrides the button's own flag.
    if (m_pBar != NULL && m_pBar->IsPanelMode())
        return true;
    return (m_nFlagsB & FB_NO_ROTATE) != 0;
}

void CExtBarButton::SetNoRotateVerticalLayout(bool bOn)
{
    m_nFlagsB = (BYTE)(bOn ? (m_nFlagsB | FB_NO_ROTATE) : (m_nFlagsB & ~FB_NO_ROTATE));
}

void CExtBarButton::SetCtrlVisibleVertically(bool bOn)
{
    m_nFlagsB = (BYTE)(bOn ? (m_nFlagsB | FB_CTRL_VERT) : (m_nFlagsB & ~FB_CTRL_VERT));
    RepositionCtrl();
}

// Gives up the old control and takes the new one. bKeepObject speaks for the new control only: its
// window will still be destroyed later, but the C++ object is left to its owner.
void CExtBarButton::CtrlSet(CWnd* pCtrl, bool bKeepObject)
{
    if (m_pCtrl != NULL) {
        CWnd* pOld = m_pCtrl;
        // Read now, because the flag is overwritten for the new control at the end.
        bool bKeepOld = (m_nFlagsA & FA_KEEP_CTRL) != 0;
        // Cleared before the window goes, so that a message arriving during DestroyWindow finds no
        // control to work on.
        m_pCtrl = NULL;
        if (pOld->GetSafeHwnd() != NULL)
            pOld->DestroyWindow();
        if (!bKeepOld)
            delete pOld;
    }
    m_pCtrl = pCtrl;
    m_nFlagsA = (BYTE)(bKeepObject ? (m_nFlagsA | FA_KEEP_CTRL) : (m_nFlagsA & ~FA_KEEP_CTRL));
}

// Hands the control back with its window intact; after this the button neither moves nor destroys
// it.
CWnd* CExtBarButton::CtrlDetach()
{
    CWnd* p = m_pCtrl;
    m_pCtrl = NULL;
    return p;
}

void CExtBarButton::SetStyle(UINT nStyle)
{
    UINT nOld = m_nStyle;
    // IsPressed is asked once under the old style and once under the new, so the new style is put
    // in for a moment and then taken out. The old style must be back before the capture below, or
    // the fade would start from the new look.
    bool bPushedBefore = (nOld & TBBS_PRESSED) != 0 || IsPressed();
    m_nStyle = nStyle;
    bool bPushedAfter = (nStyle & TBBS_PRESSED) != 0 || IsPressed();
    m_nStyle = nOld;
    // A press fades only from a look the hover fade has captured.
    int nEvent = bPushedAfter ? 2 : 3;
    bool bFade = false;
    if (bPushedBefore != bPushedAfter) {
        if (CExtAnimationSite* pSite = AnimationSiteFor(nEvent)) {
            pSite->StopClientAnimation(this);
            if (!AreAnimationFramesEmpty()) {
                SetAnimationRect(&m_rc);
                // The first call, with false, captures the old look. The second, after the style
                // has changed, supplies the new look and starts the timer.
                bFade = StartWindowAnimation(false, nEvent);
            }
        }
    }
    m_nStyle = nStyle;
    // Once the button is neither pressed nor hovered, the mark that the pointer is on the arrow
    // part has no meaning left.
    if ((nStyle & TBBS_PRESSED) == 0 && !IsHover())
        m_nFlagsB &= (BYTE)~FB_ON_DD;
    OnStyleChanged();
    // The reverse of the rule in SetCmdID: a button turned into a separator loses both ids, and
    // clearing the style later does not bring them back.
    if ((nStyle & TBBS_SEPARATOR) != 0)
        m_nCmdID = m_nEffectiveCmdID = 0;
    RepositionCtrl();
    if (bFade)
        StartWindowAnimation(true, nEvent);
}

void CExtBarButton::ModifyStyle(UINT nAdd, UINT nRemove)
{
    // Removal is applied last, so a bit named in both arguments ends up cleared.
    SetStyle((GetStyle() | nAdd) & ~nRemove);
}

void CExtBarButton::SetPushed(bool bOn)
{
    m_nFlagsB = (BYTE)(bOn ? (m_nFlagsB | FB_PUSHED) : (m_nFlagsB & ~FB_PUSHED));
}

void CExtBarButton::SetVertical(bool bOn)
{
    m_nFlagsA = (BYTE)(bOn ? (m_nFlagsA | FA_VERTICAL) : (m_nFlagsA & ~FA_VERTICAL));
}

// The kinds 0 to 2 are the lowest three bits of m_nFlagsA; kind 2 tests the value 4. The range
// check keeps other numbers from reaching the flags that share the byte.
bool CExtBarButton::IsWrap(int nKind) const
{
    if (nKind < 0 || nKind > 2)
        return false;
    return (m_nFlagsA & (1 << nKind)) != 0;
}

void CExtBarButton::SetWrap(int nKind, bool bOn)
{
    if (nKind < 0 || nKind > 2)
        return;
    BYTE nBit = (BYTE)(1 << nKind);
    m_nFlagsA = (BYTE)(bOn ? (m_nFlagsA | nBit) : (m_nFlagsA & ~nBit));
}

bool CExtBarButton::IsHoverWhenDisabled() const
{
    return m_pBar != NULL && m_pBar->OnQueryHoverWhenDisabled(this);
}

// The state is pushed down to the children, so a child hidden on its own becomes visible again
// when its parent is shown.
void CExtBarButton::SetVisible(bool bOn)
{
    m_nFlagsA = (BYTE)(bOn ? (m_nFlagsA | FA_VISIBLE) : (m_nFlagsA & ~FA_VISIBLE));
    RepositionCtrl();
    for (int i = 0; i < ChildButtonGetCount(); ++i)
        m_arrChildren[i]->SetVisible(bOn);
}

void CExtBarButton::SetHover(bool bOn)
{
    // A change during a running fade takes effect without a fade of its own.
    int nEvent = bOn ? 0 : 1;
    bool bFade = false;
    if (bOn != IsHover() && !IsAnimationInProgress(GetAnimationType())) {
        if (CExtAnimationSite* pSite = AnimationSiteFor(nEvent)) {
            pSite->StopClientAnimation(this);
            // Frames of an earlier fade are dropped first, then the old look is captured while the
            // hover flag still has its old value.
            ClearAnimationFrames();
            SetAnimationRect(&m_rc);
            bFade = StartWindowAnimation(false, nEvent);
        }
    }
    m_nFlagsA = (BYTE)(bOn ? (m_nFlagsA | FA_HOVER) : (m_nFlagsA & ~FA_HOVER));
    OnStyleChanged();
    // Runs only if the first capture succeeded, since a fade needs both ends.
    if (bFade)
        StartWindowAnimation(true, nEvent);
    RepositionCtrl();
}

// Decides whether this event may fade at all. NULL tells SetHover and SetStyle to change at once:
// no visible bar window, a hidden or empty button, animation switched off, or no steps for the
// event. The events are 0 for hover on, 1 for hover off, 2 for pressed and 3 for released.
CExtAnimationSite* CExtBarButton::AnimationSiteFor(int nEvent)
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || !m_pBar->IsWindowVisible() || !IsVisible()
        || (GetStyle() & TBBS_HIDDEN) != 0 || m_rc.IsRectEmpty() || !IsAnimationEnabled()
        || !m_pBar->AreAnimationsEnabled())
        return NULL;
    if (GetAnimationSite() == NULL)
        SetAnimationSite(m_pBar);
    if (GetAnimationStepCount(nEvent) <= 0)
        return NULL;
    return GetAnimationSite();
}

const CExtAnimationParameters* CExtBarButton::GetAnimationParameters(int nType)
{
    // Without a theme nothing paints, so nothing fades either.
    CExtPaintManager* pPM = PmOfBar(m_pBar);
    return pPM != NULL ? pPM->GetAnimationParameters(nType, this, this, 0) : &g_DefAnimationParameters;
}

bool CExtBarButton::StartAnimation(CDC* pDC, const RECT* pRect, bool bStartTimer, int nType)
{
    if (pDC != NULL && pDC->GetSafeHdc() != NULL && m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL) {
        // The frame must hold the complete picture, so the bar's background goes down before the
        // button and its parents. Children are left out here because PaintAnimationStep draws them
        // over each frame.
        m_pBar->PaintBarBackground(*pDC);
        PaintCompound(*pDC, true, false, false);
    }
    return CExtAnimationClient::StartAnimation(pDC, pRect, bStartTimer, nType);
}

// Returns true when a fade frame was drawn, which makes PaintCompound stop there; false means the
// button has to be painted in the normal way.
bool CExtBarButton::PaintAnimationStep(CDC* pDC)
{
    if (GetAnimationSite() == NULL && m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL)
        SetAnimationSite(m_pBar);
    if (!CExtAnimationClient::PaintAnimationStep(pDC))
        return false;
    PaintChildren(*pDC, false);
    return true;
}

// The profile is found by window handle, so NULL is the normal answer until the bar has a window
// whose profile is known. Callers treat it as a button without text, tip or command.
CExtCmdItem* CExtBarButton::GetCmdItem() const
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || !CExtCmdManager::IsValidCommandId(m_nEffectiveCmdID))
        return NULL;
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(m_pBar->m_hWnd);
    if (lpszProfile == NULL)
        return NULL;
    return g_CmdManager->GetCommand(lpszProfile, m_nEffectiveCmdID);
}

CString CExtBarButton::GetText() const
{
    if (IsSeparator())
        return CString();
    CExtCmdItem* pCmd = GetCmdItem();
    if (pCmd == NULL)
        return CString();
    CString s = pCmd->m_sToolbarText;
    // The part from a tab on is dropped: "Open\tCtrl+O" shows as "Open".
    int nTab = s.Find(_T('\t'));
    if (nTab >= 0)
        s = s.Left(nTab);
    return s;
}

void CExtBarButton::SetLayoutRect(CDC&, const RECT& rc)
{
    SetRect(rc);
}

void CExtBarButton::SetRect(const RECT& rc)
{
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL)
        SetAnimationSite(m_pBar);
    // Captured frames belong to the old rectangle and would be drawn at the wrong place or size
    // after a move.
    ClearAnimationFrames();
    SetAnimationRect(&rc);
    m_rc = rc;
    if (m_pCtrl != NULL)
        RepositionCtrl();
}

// The arrow strip lies at the far end of the button: at the bottom on a vertical bar, at the left
// in a mirrored layout, otherwise at the right. With an extent of 13, a button from 0 to 60 has
// its arrow from 47 to 60.
CRect CExtBarButton::RectDropDown() const
{
    CRect rc = m_rc;
    bool bHorz = IsNoRotateVerticalLayout() || m_pBar == NULL || !m_pBar->IsDockedVertically();
    bool bRTL = false;
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL) {
        bRTL = (m_pBar->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
        // A bar outside a dock bar may not carry the mirrored style itself, so its parent is asked
        // as well.
        if (!bRTL && m_pBar->GetSafeDockBar() == NULL && m_pBar->GetParent() != NULL)
            bRTL = (m_pBar->GetParent()->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    }
    if (!bHorz)
        rc.top = rc.bottom - DropDownExtent(true);
    else if (bRTL)
        rc.right = rc.left + DropDownExtent(false);
    else
        rc.left = rc.right - DropDownExtent(false);
    return rc;
}

CRect CExtBarButton::RectWithoutDropDown() const
{
    CRect rc = m_rc;
    if (IsSeparatedDropDown())
        rc.right = RectDropDown().left;
    return rc;
}

// The arrow glyph plus 6 pixels of room: a glyph 7 wide takes 13. CalculateLayout reserves this
// extent and RectDropDown cuts it off again, so both must use this one method.
int CExtBarButton::DropDownExtent(bool bVertical)
{
    const GlyphPattern_t& g = ExtGetMenuGlyph(bVertical ? 6 : 0);
    return (bVertical ? g.GetHeight() : g.GetWidth()) + 6;
}

// Only a separated arrow is a target of its own; on other buttons the whole face acts as one.
bool CExtBarButton::IsPointOnDropDown(CPoint point) const
{
    return IsSeparatedDropDown() && RectDropDown().PtInRect(point);
}

void CExtBarButton::SetMenu(HMENU hMenu, bool bPopup, bool bAutoDestroy)
{
    // The same menu set again is kept: destroyed, the button would hold a dead handle.
    if ((m_nFlagsB & FB_DESTROY_MENU) != 0 && m_hMenu != NULL && m_hMenu != hMenu && ::IsMenu(m_hMenu))
        ::DestroyMenu(m_hMenu);
    m_hMenu = hMenu;
    if (hMenu == NULL)
        return;
    // The menu's commands are made known to the profile of the bar's window; without a window or a
    // profile this step is left out.
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL) {
        LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(m_pBar->m_hWnd);
        if (lpszProfile != NULL)
            g_CmdManager->UpdateFromMenu(lpszProfile, hMenu);
    }
    m_nFlagsA = (BYTE)(bPopup ? (m_nFlagsA | FA_MENU_POPUP) : (m_nFlagsA & ~FA_MENU_POPUP));
    // A button that gets a menu is enabled, whatever the state of its command was.
    ModifyStyle(0, TBBS_DISABLED);
    // Set last, because the test at the top needs the ownership flag of the menu being replaced.
    m_nFlagsB = (BYTE)(bAutoDestroy ? (m_nFlagsB | FB_DESTROY_MENU) : (m_nFlagsB & ~FB_DESTROY_MENU));
}

void CExtBarButton::SetAppendMdiWindowsMenu(bool bOn)
{
    m_nFlagsB = (BYTE)(bOn ? (m_nFlagsB | FB_MDI_LIST) : (m_nFlagsB & ~FB_MDI_LIST));
}

// CalculateLayout reserves room for the arrow under the same conditions; change them together, or
// an arrow would be drawn without space.
bool CExtBarButton::IsDropDownArrowShown(bool) const
{
    return m_pBar != NULL && IsAbleToTrackMenu(false) && !m_pBar->IsMenuBarMode();
}

bool CExtBarButton::IsAbleToTrackMenu(bool) const
{
    return m_hMenu != NULL;
}

CExtCmdIcon* CExtBarButton::GetIconPtr() const
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || !CExtCmdManager::IsValidCommandId(m_nEffectiveCmdID))
        return NULL;
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(m_pBar->m_hWnd);
    if (lpszProfile == NULL)
        return NULL;
    return g_CmdManager->GetCommandIcon(lpszProfile, m_nEffectiveCmdID);
}

// Gives an empty icon in place of NULL, so that PutToPopupMenu can pass the result on untested.
CExtCmdIcon* CExtBarButton::GetIconSafe() const
{
    CExtCmdIcon* p = GetIconPtr();
    return p != NULL ? p : &ExtEmptyCmdIcon();
}

CWnd* CExtBarButton::GetCmdTargetWnd() const
{
    return m_pBar != NULL ? m_pBar->GetCmdTarget() : NULL;
}

// Says how the face is drawn, not how the bar lies: panel mode and the no-rotate flag keep it
// horizontal on a side-docked bar.
bool CExtBarButton::IsHorizontalAppearance() const
{
    if (m_pBar == NULL)
        return true;
    if ((m_pBar->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 || m_pBar->IsPanelMode())
        return true;
    return IsNoRotateVerticalLayout();
}

bool CExtBarButton::IsVisibleInDC(CDC& dc) const
{
    return IsVisible() && (GetStyle() & TBBS_HIDDEN) == 0 && dc.RectVisible(&m_rc);
}

// Measures along and across the bar, so one calculation serves both directions: along is the width
// on a horizontal bar and the height on a vertical one. sizePreCalc acts as a minimum for ordinary
// buttons. The order is content, outer margins, theme adjustment, arrow, then the theme's extra
// size.
CSize CExtBarButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    m_size = sizePreCalc;
    bool bLaidVert = (m_nFlagsA & FA_VERTICAL) != 0;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && (!bLaidVert || IsCtrlVisibleVertically())) {
        CRect rc;
        m_pCtrl->GetWindowRect(&rc);
        // A hosted control decides the width; the height is at least what the bar passed in. Text,
        // icon and arrow do not count here.
        m_size = CSize(rc.Width(), max((int)rc.Height(), (int)sizePreCalc.cy));
        return m_size;
    }
    bool bVert = !bHorz && !IsNoRotateVerticalLayout();
    CExtPaintManager* pPM = PmOfBar(m_pBar);
    // A separator takes 6 pixels along the bar and keeps the passed size across it.
    if (IsSeparator()) {
        if (bVert)
            m_size.cy = 6;
        else
            m_size.cx = 6;
    } else {
        // Without a command there is nothing to measure, so the passed size is returned without
        // arrow or theme extras.
        if (GetCmdItem() == NULL)
            return m_size;
        int nAlong = 0, nAcross = 0;
        int nIconAlong = 0, nIconAcross = 0, nTextAlong = 0, nTextAcross = 0;
        CRect rcIM = GetIconMargins(bHorz), rcTM = GetTextMargins(bHorz);
        const int nMaxTextWidth = GetMaxTextWidth(bHorz);
        CExtCmdIcon* pIcon = GetIconPtr();
        if (pIcon != NULL && !pIcon->IsEmpty()) {
            CSize szIcon = pIcon->GetSize();
            // Must match the doubling in ExtBarPaintIcon, or the painted icon would not fit.
            if (IsLargeIcon())
                szIcon = CSize(szIcon.cx * 2, szIcon.cy * 2);
            if (bVert) {
                nIconAlong = szIcon.cy + rcIM.top + rcIM.bottom;
                nIconAcross = szIcon.cx + rcIM.left + rcIM.right;
            } else {
                nIconAlong = szIcon.cx + rcIM.left + rcIM.right;
                nIconAcross = szIcon.cy + rcIM.top + rcIM.bottom;
            }
        }
        CString sText = GetText();
        if (!sText.IsEmpty()) {
            CFont* pFont = m_pBar != NULL ? m_pBar->GetBarFont(bVert) : NULL;
            CFont* pOld = pFont != NULL ? dc.SelectObject(pFont) : NULL;
            // With DT_CALCRECT and word breaks, the width given here is the limit and DrawText
            // finds the height. On a single line it finds both.
            CRect rcText(0, 0, nMaxTextWidth >= 0 ? nMaxTextWidth : 0, 0);
            UINT nFlags = DT_CALCRECT | (nMaxTextWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
            dc.DrawText(sText, &rcText, nFlags);
            if (pOld != NULL)
                dc.SelectObject(pOld);
            // Text on a vertical bar runs along the bar, so its measured width counts towards the
            // button's height and the top and bottom margins go with it.
            nTextAlong = rcText.Width() + (bVert ? rcTM.top + rcTM.bottom : rcTM.left + rcTM.right);
            nTextAcross = rcText.Height() + (bVert ? rcTM.left + rcTM.right : rcTM.top + rcTM.bottom);
        }
        int nIconAlign = GetIconAlignment(bHorz);
        // Side by side: lengths add up and the larger thickness counts. A 16-pixel icon with
        // margins of 2 takes 20, a 40-pixel text takes 44, so the button needs 64 along the bar,
        // and 66 with the outer margins.
        if ((nIconAlign & 3) != 1) {
            nAlong = nTextAlong + nIconAlong;
            nAcross = max(nTextAcross, nIconAcross);
        } else if ((nIconAlign & 0x1C) != 8) {
            // Stacked: the longer of the two decides the length, and the thicknesses add up.
            nAlong = max(nTextAlong, nIconAlong);
            nAcross = nTextAcross + nIconAcross;
        } else {
            // Icon and text both centred (an icon alone): the larger counts. Taken as
            // nothing, a large icon would be cut to the size the bar passed in.
            nAlong = max(nTextAlong, nIconAlong);
            nAcross = max(nTextAcross, nIconAcross);
        }
        // Menu bar items get 10 more pixels along the bar, so neighbouring captions stand apart.
        if (m_pBar != NULL && m_pBar->IsMenuBarMode())
            nAlong += 10;
        const CRect rcOM = GetMarginsOuter(bHorz);
        const int nOuterX = (int)(rcOM.left + rcOM.right), nOuterY = (int)(rcOM.top + rcOM.bottom);
        if (bVert) {
            m_size.cx = max((int)m_size.cx, nAcross + nOuterX);
            m_size.cy = max((int)m_size.cy, nAlong + nOuterY);
        } else {
            m_size.cx = max((int)m_size.cx, nAlong + nOuterX);
            m_size.cy = max((int)m_size.cy, nAcross + nOuterY);
        }
        if (pPM != NULL) {
            SIZE sz = m_size;
            pPM->AdjustToolBarButtonSize(this, sz);
            m_size = sz;
        }
    }
    // Added after the theme's adjustment, so the arrow gets its full extent on top of the adjusted
    // face.
    if (IsAbleToTrackMenu(false) && m_pBar != NULL && !m_pBar->IsMenuBarMode()) {
        if (bVert)
            m_size.cy += DropDownExtent(true);
        else
            m_size.cx += DropDownExtent(false);
    }
    if (pPM != NULL) {
        SIZE szExtra = {0, 0};
        pPM->GetToolBarButtonExtraSize(szExtra, this);
        // Along the bar the theme's extra is added; across the bar it is only a lower limit.
        if (bVert) {
            m_size.cx = max((int)m_size.cx, (int)szExtra.cx);
            m_size.cy += szExtra.cy;
        } else {
            m_size.cx += szExtra.cx;
            m_size.cy = max((int)m_size.cy, (int)szExtra.cy);
        }
    }
    return m_size;
}

void CExtBarButton::PaintParentChain(CDC& dc)
{
    CArray<CExtBarButton*, CExtBarButton*> chain;
    // Inserting at the front turns the walk upwards into an order from the outermost parent down,
    // so that inner buttons are painted over outer ones. Each parent is painted without its own
    // chain or children, which keeps the calls from recursing.
    for (CExtBarButton* p = m_pParentButton; p != NULL; p = p->m_pParentButton)
        chain.InsertAt(0, p);
    for (int i = 0; i < chain.GetSize(); ++i)
        chain[i]->PaintCompound(dc, false, false, false);
}

// With bOwnChildren false, each child also paints its own children, so the whole subtree is drawn.
void CExtBarButton::PaintChildren(CDC& dc, bool bOwnChildren)
{
    for (int i = 0; i < ChildButtonGetCount(); ++i) {
        CExtBarButton* p = m_arrChildren[i];
        if (p->IsVisible() && (p->GetStyle() & TBBS_HIDDEN) == 0)
            p->PaintCompound(dc, false, !bOwnChildren, false);
    }
}

COLORREF CExtBarButton::GetPaintColor(CDC& dc)
{
    return m_pBar != NULL ? m_pBar->OnQueryButtonPaintColor(dc, this) : (COLORREF)-1;
}

void CExtBarButton::PaintCompound(CDC& dc, bool bParentChain, bool bChildren, bool)
{
    // While a fade runs, its frame is the whole picture and the normal painting is skipped.
    if (!IsVisibleInDC(dc) || PaintAnimationStep(&dc))
        return;
    if (bParentChain)
        PaintParentChain(dc);
    bool bLaidVert = (m_nFlagsA & FA_VERTICAL) != 0;
    // The control's window draws itself in the button's place.
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && (!bLaidVert || IsCtrlVisibleVertically()))
        return;
    if (m_rc.IsRectEmpty())
        return;
    CExtPaintManager* pPM = PmOfBar(m_pBar);
    if (pPM == NULL)
        return;
    bool bPushed = IsPressed();
    bool bEnabled = !IsDisabled();
    bool bIndeterminate = IsIndeterminate();
    bool bHover = IsHover() || (!IsHover() && IsPushed());
    // While a menu is open the pointer belongs to the menu, so no button lights up under it.
    if (AnyPopupTracking() || CExtToolControlBar::g_bMenuTracking)
        bHover = false;
    CString sText = GetText();
    // Declared here because pIcon may point into it until the theme has painted.
    CExtCmdIcon iconLarge;
    CExtCmdIcon* pIcon = ExtBarPaintIcon(*this, GetIconPtr(), iconLarge);
    bool bDropDown = IsDropDownArrowShown(false);
    bool bHorz = IsHorizontalAppearance();
    CFont* pFont = m_pBar != NULL ? m_pBar->GetBarFont(!bHorz) : NULL;
    CExtPaintManager::PushButtonPaintData_t data(this, bHorz, m_rc, sText, pIcon, true, bHover, bPushed, bIndeterminate,
                                                 bEnabled, (m_nFlagsC & 1) != 0, false, false, 0,
                                                 pFont != NULL ? (HFONT)pFont->GetSafeHandle() : NULL, bDropDown, 0,
                                                 !bEnabled || (!bHover && !bPushed));
    data.faceMargins = GetMarginsOuter(bHorz);
    ExtBarPaintLayout(*this, data);
    // The same test made CalculateLayout measure with word breaks, so the painted text has to wrap
    // too.
    if (GetMaxTextWidth(bHorz) >= 0)
        data.multiLine = true;
    data.checked = (GetStyle() & TBBS_CHECKED) != 0;
    data.backgroundColor = GetPaintColor(dc);
    if (IsSeparatedDropDown()) {
        // The record has no hot state of the part of its own: only its press shows.
        data.splitDropDown = true;
        data.dropDownPushed = (m_nFlagsB & FB_ON_DD) != 0 && bPushed;
    }
    // The index test comes first because a negative index means that this bar has no menu open.
    if (CExtToolControlBar::g_bMenuTracking && m_pBar != NULL && m_pBar->GetMenuTrackingButton() >= 0
        && m_pBar->GetButton(m_pBar->GetMenuTrackingButton()) == this) {
        CExtPopupMenuWnd* pTop = g_PopupMenuSite.GetTopMenu();
        // The look of a button whose menu is open: no face of its own.
        if (pTop != NULL && pTop->GetSafeHwnd() != NULL && pTop->IsWindowVisible()) {
            data.hover = false;
            data.pushed = false;
            data.checked = false;
            data.dropDownPushed = false;
            data.transparentBackground = true;
        }
    }
    pPM->PaintPushButton(dc, data);
    if (bChildren)
        PaintChildren(dc, false);
}

bool CExtBarButton::IsMenuSwitchAllowed() const
{
    return m_pBar != NULL && m_pBar->OnQueryMenuSwitch(this);
}

CExtPopupMenuWnd* CExtBarButton::CreatePopupMenuObject()
{
    HWND hWnd = m_pBar != NULL ? m_pBar->GetSafeHwnd() : NULL;
    return CExtPopupMenuWnd::InstantiatePopupMenu(hWnd, RUNTIME_CLASS(CExtPopupMenuWnd), NULL, this);
}

void CExtBarButton::OnHover(CPoint point, bool bEnter, bool* pbHandled)
{
    if (pbHandled != NULL)
        *pbHandled = false;
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || IsOnInertBar())
        return;
    // The handler of the message below may destroy the bar, so its handle is kept in a local and
    // checked without going through m_pBar.
    HWND hWndBar = m_pBar->m_hWnd;
    CWnd* pTarget = m_pBar->GetDockSiteFrame();
    if (pTarget == NULL)
        pTarget = m_pBar->GetParent();
    if (!CExtControlBar::IsFrameInHelpMode(m_pBar) && !AnyPopupTracking() && pTarget != NULL) {
        CExtPopupMenuWnd::ItemCoveringNotification icn = {NULL, this, -1, bEnter ? 1 : 0, 0};
        pTarget->SendMessage(CExtPopupMenuWnd::g_nMsgItemCoveringNotification, (WPARAM)&icn, 0);
        // The receiver answers through the flags of the record, which lives on this stack frame;
        // the message must therefore be sent, not posted.
        if (pbHandled != NULL)
            *pbHandled = (icn.m_nFlags & CExtPopupMenuWnd::ItemCoveringNotification::COVERED) != 0;
        if (!::IsWindow(hWndBar))
            return;
    }
    if (!bEnter) {
        // While a popup is open the arrow mark stays, as it tells which part of the button opened
        // it.
        if (!AnyPopupTracking())
            m_nFlagsB &= (BYTE)~FB_ON_DD;
        CExtControlBar::ShowCommandStatusText(GetCmdTargetWnd(), AFX_IDS_IDLEMESSAGE);
        // Capture is given up only when no button of the bar is hovered. Passing from one button
        // to the next keeps it.
        if (::GetCapture() == hWndBar && m_pBar->GetHoverButton() < 0)
            ::ReleaseCapture();
        return;
    }
    // Parents light up together with the child under the pointer.
    for (CExtBarButton* p = this; p != NULL; p = p->m_pParentButton) {
        p->SetHover(true);
        p->RedrawButton(false);
    }
    if (!AnyPopupTracking())
        m_nFlagsB = (BYTE)(IsPointOnDropDown(point) ? (m_nFlagsB | FB_ON_DD) : (m_nFlagsB & ~FB_ON_DD));
    if (!CExtToolControlBar::g_bMenuTracking) {
        UINT nPrompt = m_nEffectiveCmdID;
        if (m_pBar->IsMenuBarMode() || IsKindOf(RUNTIME_CLASS(CExtBarContentExpandButton))
            || !CExtCmdManager::IsValidCommandId(nPrompt))
            nPrompt = AFX_IDS_IDLEMESSAGE;
        CExtControlBar::ShowCommandStatusText(GetCmdTargetWnd(), nPrompt);
    } else {
        // With a menu already open on a bar, moving onto this button switches to its menu,
        // provided the bar allows it.
        if (!IsMenuSwitchAllowed())
            return;
        TrackButtonMenu(point.x, point.y, false, false);
        return;
    }
    // Capture would keep the mouse messages from the visible control, so it is not taken.
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && m_pCtrl->IsWindowVisible())
        return;
    // With capture the bar keeps receiving mouse moves outside its window and can notice that the
    // pointer has left.
    if (::IsWindow(hWndBar) && ::GetCapture() != hWndBar)
        m_pBar->SetCapture();
}

void CExtBarButton::OnClick(CPoint point, bool bDown)
{
    if (m_pBar == NULL || IsOnInertBar())
        return;
    bool bOnArrow = IsPointOnDropDown(point);
    // A disabled button still reacts on its arrow if its menu may be tracked.
    if (IsDisabled() && !(CanTrackMenu() && bOnArrow))
        return;
    if (bDown) {
        // Must be read before the cancel below, which closes the menu. It lets a second press on
        // the same button close the menu instead of opening it again.
        bool bMenuOpen = CExtToolControlBar::g_pTrackingMenuButton == this && AnyPopupTracking();
        CExtToolControlBar::CancelAllMenuTracking();
        m_nFlagsB &= (BYTE)~FB_ON_DD;
        if (IsSeparatedDropDown() && bOnArrow)
            m_nFlagsB |= FB_ON_DD;
        // No menu, or a press beside a separated arrow: only the status text changes, and the
        // command waits for the release.
        if (!IsAbleToTrackMenu() || (IsSeparatedDropDown() && !bOnArrow)) {
            CExtControlBar::ShowCommandStatusText(GetCmdTargetWnd(), m_nEffectiveCmdID);
            return;
        }
        CExtToolControlBar::g_bMenuExpandedMode = false;
        if (bMenuOpen) {
            CExtToolControlBar::g_pTrackingMenuButton = NULL;
            return;
        }
        TrackButtonMenu(point.x, point.y, false, false);
        return;
    }
    CExtControlBar::ShowCommandStatusText(GetCmdTargetWnd(), AFX_IDS_IDLEMESSAGE);
    // Kept before the flag is cleared: it tells where the press began, while bOnArrow tells where
    // it ended.
    bool bWasOnArrow = (m_nFlagsB & FB_ON_DD) != 0;
    m_nFlagsB &= (BYTE)~FB_ON_DD;
    // The press has already dealt with the menu in these cases. On a separated button, a press on
    // the arrow released over the face goes on to the command.
    if ((IsAbleToTrackMenu() && !IsSeparatedDropDown()) || (bWasOnArrow && bOnArrow))
        return;
    // A visible control handles its own clicks, so no command is sent for it.
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && m_pCtrl->IsWindowVisible()) {
        if (::GetCapture() == m_pBar->GetSafeHwnd())
            m_pCtrl->SendMessage(WM_CANCELMODE);
        return;
    }
    OnDeliverCmd();
}

// The second press must not leave the menu of the first one open.
bool CExtBarButton::OnDblClick(CPoint)
{
    if (CExtToolControlBar::g_pTrackingMenuButton == this && AnyPopupTracking())
        CExtPopupMenuWnd::CancelMenuTracking();
    return false;
}

void CExtBarButton::OnDeliverCmd()
{
    // The bar may take over the delivery; a true answer ends it here.
    if (m_pBar == NULL || m_pBar->OnButtonDeliverCmd(this))
        return;
    // The button's own id is tested, but the command sent belongs to the effective id. With own id
    // 100 and 205 taken over from the menu, 205 is delivered.
    if (!CExtCmdManager::IsValidCommandId(m_nCmdID))
        return;
    CWnd* pTarget = GetCmdTargetWnd();
    if (pTarget == NULL)
        return;
    if (CExtCmdItem* pCmd = GetCmdItem())
        pCmd->Deliver(pTarget->m_hWnd, true);
}

// Besides finding the tip, this refreshes the arrow mark as the pointer moves within the button
// and copies it to the bar's flags. A result of -1 means no tip.
INT_PTR CExtBarButton::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    if (!IsToolTipEnabled())
        return -1;
    m_nFlagsB &= (BYTE)~FB_ON_DD;
    bool bOnDD = IsPointOnDropDown(point);
    if (bOnDD)
        m_nFlagsB |= FB_ON_DD;
    if (m_pBar != NULL)
        m_pBar->m_nBarFlags = (BYTE)(bOnDD ? (m_pBar->m_nBarFlags | CExtToolControlBar::TBF_DD_HOT)
                                           : (m_pBar->m_nBarFlags & ~CExtToolControlBar::TBF_DD_HOT));
    CExtCmdItem* pCmd = GetCmdItem();
    if (pCmd == NULL || pCmd->m_sTipTool.IsEmpty())
        return -1;
    if (pTI != NULL) {
        CString s = pCmd->m_sTipTool;
        // A tip "Save" with the shortcut "Ctrl+S" reads "Save (Ctrl+S)".
        if (IsShortcutKeyInToolTip() && !pCmd->m_sAccelText.IsEmpty()) {
            if (!s.IsEmpty())
                s += _T(" ");
            s += _T("(") + pCmd->m_sAccelText + _T(")");
        }
        pTI->rect = m_rc;
        pTI->uId = m_nEffectiveCmdID;
        pTI->hwnd = m_pBar->GetSafeHwnd();
        // MFC releases the tip text with free, so it must come from the C heap and not from new.
        // If the allocation fails, the callback value is passed, which MFC does not free.
        LPTSTR p = (LPTSTR)calloc(s.GetLength() + 1, sizeof(TCHAR));
        if (p != NULL)
            lstrcpy(p, s);
        pTI->lpszText = p != NULL ? p : LPSTR_TEXTCALLBACK;
    }
    return m_nEffectiveCmdID;
}

int CExtBarButton::OnHelpHitTest(CPoint point)
{
    if (IsSeparator())
        return -1;
    if (IsAbleToTrackMenu(false)) {
        if (m_pBar == NULL || !CExtControlBar::IsFrameInHelpMode(m_pBar))
            return -3;
        // In help mode the menu is opened so that the user can pick an item in it; the loop then
        // supplies the result.
        TrackButtonMenu(point.x, point.y, false, false);
        return CExtToolControlBar::HelpModeLoop(m_pBar);
    }
    return GetCmdItem() != NULL ? (int)m_nCmdID : -1;
}

void CExtBarButton::OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex)
{
    if (m_pBar == NULL)
        return;
    if (pTarget == NULL)
        pTarget = m_pBar->GetCmdTarget();
    if (pTarget == NULL || IsSeparator())
        return;
    // A menu bar button that opens a menu gets no command update, so DoUpdate cannot disable it
    // for want of a handler.
    if (m_pBar->IsMenuBarMode() && IsAbleToTrackMenu(false))
        return;
    CExtToolControlBar::CExtToolControlBarCmdUI cmdUI;
    cmdUI.m_pOther = m_pBar;
    cmdUI.m_nIndex = (UINT)nIndex;
    cmdUI.m_nIndexMax = (UINT)m_pBar->GetButtonsCount();
    // The effective id is used, so an auto-change button shows the state of the command it would
    // send.
    cmdUI.m_nID = m_nEffectiveCmdID;
    cmdUI.DoUpdate(pTarget, bDisableIfNoHandler ? TRUE : FALSE);
}

void CExtBarButton::RedrawButton(bool bUpdateNow)
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || !IsVisible() || (GetStyle() & TBBS_HIDDEN) != 0)
        return;
    int n = m_pBar->GetButtonIndex(this);
    // A button that the bar does not list has no index and is not invalidated.
    if (n >= 0)
        m_pBar->InvalidateButton(n);
    if (bUpdateNow)
        m_pBar->UpdateWindow();
}

// The popup's side follows the edge where the bar is docked. A standalone bar is asked directly,
// others through the id of their dock bar; any id other than left, right or bottom is treated like
// the top.
UINT CExtBarButton::GetTrackPopupFlags() const
{
    if (m_pBar == NULL)
        return CExtPopupMenuWnd::TPMX_BOTTOMALIGN;
    if (m_pBar->IsStandalone()) {
        if (m_pBar->IsDockedAtRight())
            return CExtPopupMenuWnd::TPMX_LEFTALIGN;
        if (!m_pBar->IsDockedAtLeft())
            return m_pBar->IsDockedAtBottom() ? CExtPopupMenuWnd::TPMX_TOPALIGN : CExtPopupMenuWnd::TPMX_BOTTOMALIGN;
        return CExtPopupMenuWnd::TPMX_RIGHTALIGN;
    }
    switch (m_pBar->GetSafeDockBarDlgCtrlID()) {
        case AFX_IDW_DOCKBAR_LEFT: return CExtPopupMenuWnd::TPMX_RIGHTALIGN;
        case AFX_IDW_DOCKBAR_RIGHT: return CExtPopupMenuWnd::TPMX_LEFTALIGN;
        case AFX_IDW_DOCKBAR_BOTTOM: return CExtPopupMenuWnd::TPMX_TOPALIGN;
        default: return CExtPopupMenuWnd::TPMX_BOTTOMALIGN;
    }
}

// A button is not its own ancestor. With bDirectOnly just the immediate parent counts.
bool CExtBarButton::IsAncestorOf(const CExtBarButton* pOther, bool bDirectOnly) const
{
    if (pOther == NULL)
        return false;
    if (pOther->m_pParentButton == this)
        return true;
    if (bDirectOnly)
        return false;
    for (const CExtBarButton* p = pOther->m_pParentButton; p != NULL; p = p->m_pParentButton)
        if (p == this)
            return true;
    return false;
}

CExtBarButton* CExtBarButton::ChildButtonGetAt(int n) const
{
    return (n >= 0 && n < ChildButtonGetCount()) ? m_arrChildren[n] : NULL;
}

bool CExtBarButton::ChildButtonSetAt(int n, CExtBarButton* p)
{
    if (p != NULL)
        p->m_pParentButton = NULL;
    if (n < 0 || n >= ChildButtonGetCount())
        return false;
    m_arrChildren[n] = p;
    if (p != NULL)
        p->m_pParentButton = this;
    return true;
}

void CExtBarButton::ChildButtonInsert(int n, CExtBarButton* p)
{
    if (p == NULL)
        return;
    p->m_pParentButton = NULL;
    // An index out of range appends instead of failing.
    if (n < 0 || n > ChildButtonGetCount())
        n = ChildButtonGetCount();
    m_arrChildren.InsertAt(n, p);
    p->m_pParentButton = this;
}

// A negative count means up to the end, and a count that is too large is cut: with 5 children, n =
// 3 and nCount = 4 remove 2. Unless bDelete is set, the removed buttons stay alive without a
// parent. The result counts the removed slots.
int CExtBarButton::ChildButtonRemove(int n, int nCount, bool bDelete)
{
    int nSize = ChildButtonGetCount();
    if (n < 0 || n >= nSize)
        return 0;
    if (nCount < 0 || n + nCount > nSize)
        nCount = nSize - n;
    for (int i = 0; i < nCount; ++i) {
        // The index stays at n, because each removal moves the next child into that place.
        CExtBarButton* p = m_arrChildren[n];
        m_arrChildren.RemoveAt(n);
        if (p == NULL)
            continue;
        p->m_pParentButton = NULL;
        if (bDelete)
            delete p;
    }
    return nCount;
}

int CExtBarButton::ChildButtonGetIndexOf(const CExtBarButton* p) const
{
    if (p == NULL)
        return -1;
    for (int i = 0; i < ChildButtonGetCount(); ++i)
        if (m_arrChildren[i] == p)
            return i;
    return -1;
}

// A button with children is passed over, as are separators and hidden buttons.
bool CExtBarButton::IsNavigable() const
{
    return IsVisible() && (GetStyle() & TBBS_HIDDEN) == 0 && !IsSeparator() && ChildButtonGetCount() == 0;
}

CWnd* CExtBarButton::PaintButton_GetBar() const
{
    return m_pBar;
}

bool CExtBarButton::PaintButton_HasNoFrame() const
{
    return IsKindOf(RUNTIME_CLASS(CExtBarColorButton)) || GetNoFrameFlag();
}

/////////////////////////////////////////////////////////////////////////////
// Button menus

UINT CExtBarButton::TrackButtonMenu(int x, int y, bool bSelectAny, bool bKeyboard)
{
    // Each path returns (UINT)-1, so the result does not tell whether a menu was opened; the
    // tracking state on the bar does.
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || IsOnInertBar())
        return (UINT)-1;
    if (IsDisabled() && !CanTrackMenu())
        return (UINT)-1;
    // A hosted control drops down by itself: it gets a message with this button, and no popup is
    // created here.
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL) {
        m_pCtrl->SendMessage(CExtToolControlBar::g_nMsgContinueTrackMenu, (WPARAM)this, bSelectAny ? 1 : 0);
        return (UINT)-1;
    }
    if (m_hMenu == NULL)
        return (UINT)-1;
    int nIndex = m_pBar->GetButtonIndex(this);
    // The menu of this button is already open, and opening it again would only close and rebuild
    // it.
    if (CExtToolControlBar::g_bMenuTracking && m_pBar->GetMenuTrackingButton() == nIndex)
        return (UINT)-1;
    if (IsSeparatedDropDown())
        m_nFlagsB |= FB_ON_DD;
    bool bWasTracking = PrepareMenuTracking();
    CExtPopupMenuWnd* pPopup = CreatePopupMenuObject();
    if (pPopup == NULL)
        return (UINT)-1;
    DWORD dwFlags = GetTrackPopupFlags() | 0x820 | (bKeyboard ? 0x8000 : 0) | (bSelectAny ? 0x40 : 0);
    pPopup->SetTrackFlags(dwFlags);
    CWnd* pTarget = GetCmdTargetWnd();
    CMenu menu;
    menu.Attach(m_hMenu);
    bool bBuilt =
        pPopup->UpdateFromMenu(pTarget != NULL ? pTarget->m_hWnd : NULL, &menu, GetMenuPopupFlag(), true, false);
    // CMenu's destructor destroys an attached handle, so it must be detached before every return
    // that follows, or the button would lose its menu.
    menu.Detach();
    if (!bBuilt) {
        // The popup has not been tracked yet, so it still belongs to this method.
        delete pPopup;
        return (UINT)-1;
    }
    if (IsAppendMdiWindowsMenu())
        pPopup->UpdateMdiWindowsMenu(pTarget);
    CExtToolControlBar::g_bMenuTracking = bWasTracking;
    if (CExtToolControlBar::g_bMenuExpandedMode)
        dwFlags |= 0x100;
    m_pBar->SetMenuTrackingButton(nIndex);
    // Taking over a chosen command makes no sense when the choice only asks for help, and it is
    // left out for a bar that sits in a popup menu.
    bool bAutoChange = IsAutoChangeCmdID() && !CExtControlBar::IsFrameInHelpMode(m_pBar)
                       && DYNAMIC_DOWNCAST(CExtPopupMenuWnd, m_pBar->GetParent()) == NULL;
    return TrackMenuCommon(pPopup, dwFlags, bAutoChange);
}

bool CExtBarButton::IsOnInertBar() const
{
    return m_pBar != NULL && m_pBar->IsInertBar();
}

// Gives the button's index if a menu may be opened now, or -1 if the bar is inert or has no
// window, the button is disabled, or its menu is already open.
int CExtBarButton::IndexIfMenuMayOpen() const
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || IsOnInertBar() || IsDisabled())
        return -1;
    int nIndex = m_pBar->GetButtonIndex(this);
    if (CExtToolControlBar::g_bMenuTracking && m_pBar->GetMenuTrackingButton() == nIndex)
        return -1;
    return nIndex;
}

bool CExtBarButton::PrepareMenuTracking()
{
    bool bWasTracking = CExtToolControlBar::g_bMenuTracking;
    CExtToolControlBar::CancelAllMenuTracking();
    // The flag is kept across the cancel, so that switching from one menu to another still counts
    // as one tracking session.
    CExtToolControlBar::g_bMenuTracking = bWasTracking;
    // A floating bar has its own top window; that and the main frame are brought forward before
    // the menu opens.
    if (m_pBar != NULL && m_pBar->IsFloating()) {
        m_pBar->GetTopLevelParent()->SetActiveWindow();
        if (CWnd* pFrame = m_pBar->GetParentFrame())
            pFrame->BringWindowToTop();
    }
    return bWasTracking;
}

// Opens the popup under the button: posted commands normally, or, for an
// auto-change button, synchronously with the chosen id taken over.
UINT CExtBarButton::TrackMenuCommon(CExtPopupMenuWnd* pPopup, DWORD dwFlags, bool bAutoChange)
{
    // Bar, handle and index are held in locals, because the bar or this button may be gone by the
    // time the popup returns.
    CExtToolControlBar* pBar = m_pBar;
    HWND hWndBar = pBar->m_hWnd;
    int nIndex = pBar->GetButtonIndex(this);
    CRect rc = Rect();
    pBar->ClientToScreen(&rc);
    // The popup is anchored at the button's lower left corner in screen coordinates; rc is passed
    // too, so the menu knows the whole button.
    CPoint pt(rc.left, rc.bottom);
    if (!bAutoChange) {
        // Chosen commands go to the bar's window, not straight to the command target.
        pPopup->m_hWndCmdReceiver = hWndBar;
        if (IsSeparatedDropDown())
            m_nFlagsB |= FB_ON_DD;
        CExtToolControlBar::g_pTrackingMenuButton = this;
        if (pPopup->TrackPopupMenu(dwFlags, pt.x, pt.y, &rc, pBar, CExtToolControlBar::PaintTrackedButtonInMenu, NULL,
                                   true)) {
            CExtToolControlBar::g_bMenuTracking = true;
            // Ending the menu before may have forgotten this button (the
            // pointer elsewhere, a menu switched by key).
            CExtToolControlBar::g_pTrackingMenuButton = this;
            if (::IsWindow(hWndBar))
                pBar->SetMenuTrackingButton(nIndex);
        } else {
            CExtToolControlBar::g_pTrackingMenuButton = NULL;
            CExtToolControlBar::CancelAllMenuTracking();
        }
        return (UINT)-1;
    }
    CExtToolControlBar::g_bMenuTracking = true;
    CExtToolControlBar::g_pTrackingMenuButton = this;
    UINT nChosen = 0;
    // Here the call returns only when the menu has closed, with the choice in nChosen, where 0
    // means nothing was picked.
    BOOL bOk = pPopup->TrackPopupMenu(dwFlags | 0x280, pt.x, pt.y, &rc, pBar,
                                      CExtToolControlBar::PaintTrackedButtonInMenu, &nChosen, true);
    CExtToolControlBar::g_pTrackingMenuButton = NULL;
    if (!bOk) {
        if (::IsWindow(hWndBar))
            CExtToolControlBar::CancelAllMenuTracking();
        return (UINT)-1;
    }
    // Members must not be touched until the bar confirms that its window and this button are still
    // in place. Up to here only locals and static members are used.
    if (!pBar->IsButtonStillAt(hWndBar, this, nIndex))
        return (UINT)-1;
    ModifyStyle(0, TBBS_PRESSED);
    pBar->Invalidate();
    if (nChosen != 0) {
        // Only the effective id changes, so the button keeps its own id. It has to come before the
        // delivery, which sends the effective command.
        SetCmdID(nChosen, true, true);
        OnDeliverCmd();
        // The command just delivered may itself have closed the bar.
        if (::IsWindow(hWndBar))
            pBar->UpdateButtonCmdUI(nIndex);
    }
    return (UINT)-1;
}

// Adds the button to a popup in the first form that fits: what the control puts there itself, a
// submenu, a palette item with icon and check, or a plain command.
bool CExtBarButton::PutToPopupMenu(CExtPopupMenuWnd* pPopup)
{
    if (pPopup == NULL)
        return false;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL
        && m_pCtrl->SendMessage(CExtControlBar::g_nMsgPutToPopupMenu, (WPARAM)pPopup) != 0)
        return true;
    CWnd* pTarget = GetCmdTargetWnd();
    HWND hTarget = pTarget != NULL ? pTarget->m_hWnd : NULL;
    CExtCmdItem* pCmd = GetCmdItem();
    if (m_hMenu != NULL) {
        CString s;
        if (pCmd != NULL)
            s = pCmd->m_sToolbarText.IsEmpty() ? pCmd->m_sMenuText : pCmd->m_sToolbarText;
        CExtPopupMenuWnd* pSub = new CExtPopupMenuWnd;
        // A refused submenu was not taken over by the popup and has to be deleted here.
        if (!pPopup->ItemInsertPopup(pSub, -1, s, GetIconSafe())) {
            delete pSub;
            return false;
        }
        // The item was inserted at position -1, the end, so it is the last one. The submenu is
        // then filled through the popup that holds it.
        int nPos = pPopup->ItemGetCount() - 1;
        CMenu menu;
        menu.Attach(m_hMenu);
        pPopup->ItemGetPopup(nPos)->UpdateFromMenu(hTarget, &menu, GetMenuPopupFlag(), false, false);
        menu.Detach();
        if ((pPopup->GetTrackFlags() & CExtPopupMenuWnd::TPMX_PALETTE) != 0)
            pPopup->ItemGetInfo(nPos).m_nStateFlags |= CExtPopupMenuWnd::MENUITEMDATA::SF_APPEARANCE_8;
        return true;
    }
    if ((pPopup->GetTrackFlags() & CExtPopupMenuWnd::TPMX_PALETTE) != 0 && !IsSeparator()) {
        CString s = GetText();
        if (!pPopup->ItemInsertSpecific(m_nEffectiveCmdID, -1, s.IsEmpty() ? NULL : (LPCTSTR)s, NULL, GetIconSafe(),
                                        (GetStyle() & TBBS_CHECKED) != 0 ? 1 : 0, hTarget))
            return false;
        int nPos = pPopup->ItemGetCount() - 1;
        CExtPopupMenuWnd::MENUITEMDATA& mi = pPopup->ItemGetInfo(nPos);
        mi.Enable(IsEnabled());
        mi.m_nStateFlags |= CExtPopupMenuWnd::MENUITEMDATA::SF_APPEARANCE_2;
        if (pCmd != NULL)
            mi.SetTipText(pCmd->m_sTipTool);
        return true;
    }
    // A separator goes in with id 0.
    return pPopup->ItemInsert(IsSeparator() ? 0 : m_nEffectiveCmdID, -1, NULL, NULL, hTarget);
}
