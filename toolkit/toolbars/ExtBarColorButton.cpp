/*
 * Gives a tool bar a button that holds a colour, shows it in a generated icon and offers a popup
 * menu to pick another. A changed colour goes through UpdateIcon, which stores a new icon under
 * the button's command in the bar's profile. TrackButtonMenu builds the popup with NewColorPopup,
 * runs it in its own loop and hands the result to TakeResult, which sets the colour before
 * OnDeliverCmd reports it. PutToPopupMenu uses the same builder to offer the colours as a submenu.
 * Each popup takes its settings from the button when built, so later changes show only in the next
 * one.
 */
#include "toolkit/toolbars/ExtBarColorButton.h"
#include "toolkit/toolbars/ExtToolBarResource.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupColorMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <afxgdiscope.h>

IMPLEMENT_DYNCREATE(CExtBarColorButton, CExtBarButton)

CExtBarColorButton::CExtBarColorButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle, COLORREF clrDefault,
                                       COLORREF clrSelected, LPARAM lParamCookie, bool bShowDefaultButton,
                                       bool bShowCustomButton, LPCTSTR lpszDefaultButtonText,
                                       LPCTSTR lpszCustomButtonText, int nIconKind)
    : CExtBarButton(pBar, nCmdID, nStyle), m_clrDefault(clrDefault), m_clrSelected(clrSelected),
      m_lParamCookie(lParamCookie), m_nColorFlags((BYTE)((bShowDefaultButton ? CBF_DEFAULT_BUTTON : 0)
                                                         | (bShowCustomButton ? CBF_CUSTOM_BUTTON : 0))),
      m_sBtnTextDefault(lpszDefaultButtonText != NULL ? lpszDefaultButtonText : _T("")),
      m_sBtnTextCustom(lpszCustomButtonText != NULL ? lpszCustomButtonText : _T("")), m_nIconKind(nIconKind)
{
    // Runs last because the icon is drawn from the members set above. During construction an
    // override of OnGenerateIcon in a derived class is not reached.
    UpdateIcon();
}

CExtBarColorButton::~CExtBarColorButton()
{}

// Does nothing until the bar has a window, because the profile is found by its handle. A colour
// set earlier is only remembered and needs a later call to show.
void CExtBarColorButton::UpdateIcon()
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return;
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(m_pBar->m_hWnd);
    if (lpszProfile == NULL)
        return;
    CExtCmdIcon icon;
    OnGenerateIcon(icon);
    g_CmdManager->SetCommandIconCopy(lpszProfile, GetCmdID(true), icon);
    RedrawButton();
}

// Changes the field and the icon but notifies nobody; TakeResult calls OnDeliverCmd itself.
// Setting the colour already held costs no redraw.
void CExtBarColorButton::SetColor(COLORREF clr, bool bSelected)
{
    COLORREF& clrField = bSelected ? m_clrSelected : m_clrDefault;
    if (clrField == clr)
        return;
    clrField = clr;
    UpdateIcon();
}

void CExtBarColorButton::SetDefaultColorBtnVisible(bool bOn)
{
    m_nColorFlags = (BYTE)(bOn ? (m_nColorFlags | CBF_DEFAULT_BUTTON) : (m_nColorFlags & ~CBF_DEFAULT_BUTTON));
}

void CExtBarColorButton::SetCustomColorBtnVisible(bool bOn)
{
    m_nColorFlags = (BYTE)(bOn ? (m_nColorFlags | CBF_CUSTOM_BUTTON) : (m_nColorFlags & ~CBF_CUSTOM_BUTTON));
}

void CExtBarColorButton::OnGenerateIcon(CExtCmdIcon& icon)
{
    icon.Empty();
    COLORREF clr = m_clrSelected;
    // (COLORREF)-1 stands for no colour and gets a blank 16 x 16 picture. RGB() cannot produce it,
    // since its top byte is always 0.
    if (clr == (COLORREF)-1) {
        icon.CreateEmpty(NULL, (COLORREF)-1, 16, 16);
        return;
    }
    HICON hIcon = NULL;
    switch (m_nIconKind) {
        case ICON_FRAME: hIcon = CExtPaintManager::CreateColorFrameIcon(clr); break;
        case ICON_LETTER: {
            LOGFONT lf;
            memset(&lf, 0, sizeof(lf));
            CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
            HFONT hBase = pPM != NULL ? pPM->GetFont(CExtPaintManager::FONT_NORMAL) : NULL;
            if (hBase == NULL || ::GetObject(hBase, sizeof(lf), &lf) == 0)
                lf.lfHeight = -11;
            lstrcpyn(lf.lfFaceName, _T("Times New Roman"), LF_FACESIZE);
            // A negative height asks for a character height, and the scaling keeps the sign: the
            // fallback -11 becomes -33 / 2 = -16, as integer division cuts toward zero.
            lf.lfHeight = lf.lfHeight * 3 / 2;
            lf.lfWeight = 900;
            CScopedGdiObject<HFONT> font(::CreateFontIndirect(&lf));
            hIcon = CExtPaintManager::CreateColorLetterIcon(clr, font.Get());
            break;
        }
        case ICON_TEXT_BITMAP:
        case ICON_FILL_BITMAP: {
            // The picture with its magenta see-through, the colour in a bar under it.
            CExtBitmap& bmp = icon.m_bmpNormal;
            UINT nID = m_nIconKind == ICON_TEXT_BITMAP ? IDB_EXT_COLOR_BUTTON_TEXT : IDB_EXT_COLOR_BUTTON_FILL;
            // bmp is the icon's own bitmap, so a failure halfway must empty the icon again.
            if (!bmp.LoadBitmapResource(MAKEINTRESOURCE(nID), RT_BITMAP, NULL, true) || !bmp.Make32()) {
                icon.Empty();
                return;
            }
            bmp.MakeColorTransparent(RGB(255, 0, 255));
            // Fills rows 12 to 15 and columns 1 to 14, 56 opaque pixels. This has to follow the
            // magenta step, or a chosen colour of RGB(255, 0, 255) would turn see-through as well.
            for (int y = 12; y <= 15; ++y)
                for (int x = 1; x <= 14; ++x)
                    bmp.SetPixelColor(x, y, clr, 255);
            // The pixels were changed directly in the bitmap, so the icon has to be told.
            icon.OnContentChanged();
            return;
        }
        default: hIcon = CExtPaintManager::CreateColorIcon(clr); break;
    }
    // If no icon could be created, the caller gets the icon as emptied on entry.
    if (hIcon != NULL)
        icon.AssignFromHICON(hIcon, false);
}

// The caller owns the returned popup until a menu takes it. With a null hWndCreateFor the menu is
// not created here, which is how PutToPopupMenu asks for a submenu.
CExtPopupColorMenuWnd* CExtBarColorButton::NewColorPopup(HWND hWndCreateFor)
{
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::InstantiatePopupMenu(m_pBar != NULL ? m_pBar->GetSafeHwnd() : NULL,
                                                                     RUNTIME_CLASS(CExtPopupColorMenuWnd), NULL, this);
    CExtPopupColorMenuWnd* pPopup = DYNAMIC_DOWNCAST(CExtPopupColorMenuWnd, pMenu);
    if (pPopup == NULL) {
        // A receiver that answered with a menu of another kind: the button needs a colour menu.
        delete pMenu;
        pPopup = new CExtPopupColorMenuWnd;
    }
    if (hWndCreateFor != NULL && !pPopup->CreatePopupMenu(hWndCreateFor)) {
        delete pPopup;
        return NULL;
    }
    pPopup->m_lParamCookie = m_lParamCookie;
    pPopup->m_nColorOptions = (BYTE)((IsDefaultColorBtnVisible() ? CExtPopupColorMenuWnd::CMO_DEFAULT_BUTTON : 0)
                                     | (IsCustomColorBtnVisible() ? CExtPopupColorMenuWnd::CMO_CUSTOM_BUTTON : 0));
    pPopup->m_clrDefault = m_clrDefault;
    pPopup->m_clrInitial = m_clrSelected;
    // Empty texts are not copied, so the popup keeps its own wording for those buttons.
    if (!m_sBtnTextDefault.IsEmpty())
        pPopup->m_sBtnTextDefault = m_sBtnTextDefault;
    if (!m_sBtnTextCustom.IsEmpty())
        pPopup->m_sBtnTextCustom = m_sBtnTextCustom;
    return pPopup;
}

// Returns (UINT)-1 on every path, even after a choice: the result is handled here through
// TakeResult and not left to the caller.
UINT CExtBarColorButton::TrackButtonMenu(int, int, bool bSelectAny, bool bKeyboard)
{
    CExtToolControlBar* pBar = m_pBar;
    int nIndex = IndexIfMenuMayOpen();
    if (nIndex < 0)
        return (UINT)-1;
    PrepareMenuTracking();
    CWnd* pTarget = GetCmdTargetWnd();
    CExtPopupColorMenuWnd* pPopup = NewColorPopup(pTarget != NULL ? pTarget->m_hWnd : pBar->m_hWnd);
    if (pPopup == NULL)
        return (UINT)-1;
    DWORD dwFlags = GetTrackPopupFlags() | 0x820;
    if (bSelectAny)
        dwFlags |= 0x40;
    if (CExtToolControlBar::g_bMenuExpandedMode)
        dwFlags |= 0x100;
    if (bKeyboard)
        dwFlags |= 0x8000;
    // The bar, its handle and the index are held in locals because the message loop below can run
    // code that destroys the bar or this button.
    HWND hWndBar = pBar->m_hWnd;
    pBar->SetMenuTrackingButton(nIndex);
    pPopup->m_hWndCmdReceiver = hWndBar;
    if (IsSeparatedDropDown())
        m_nFlagsB |= FB_ON_DD;
    CRect rc = Rect();
    pBar->ClientToScreen(&rc);
    // Tracked in its own message loop: tracked without one, the popup would
    // write the chosen colour into a result variable that no longer exists
    // and post its notification to the bar alone, so the colour would be lost.
    // So the button takes the colour and then tells the command target.
    CExtToolControlBar::g_bMenuTracking = true;
    CExtToolControlBar::g_pTrackingMenuButton = this;
    UINT nResult = (UINT)-1;
    BOOL bOk = pPopup->TrackPopupMenu(
        dwFlags | CExtPopupMenuWnd::TPMX_NO_WM_COMMAND | CExtPopupMenuWnd::TPMX_DO_MESSAGE_LOOP, rc.left, rc.bottom,
        &rc, pBar, CExtToolControlBar::PaintTrackedButtonInMenu, &nResult, true);
    CExtToolControlBar::g_pTrackingMenuButton = NULL;
    // Until the window and then the button's place in the bar are confirmed, no member of this
    // object may be touched.
    if (!::IsWindow(hWndBar))
        return (UINT)-1;
    CExtToolControlBar::CancelAllMenuTracking();
    if (!bOk || !pBar->IsButtonStillAt(hWndBar, this, nIndex))
        return (UINT)-1;
    // Comes last, since the target's handler runs inside this call and may change the bar; nothing
    // after it uses the button.
    TakeResult(nResult);
    return (UINT)-1;
}

void CExtBarColorButton::TakeResult(UINT nResult)
{
    // A custom choice leaves the colour as it is; the target only learns of the request, with the
    // cookie to tell which button sent it.
    if (nResult == CExtPopupColorMenuWnd::RESULT_CUSTOM) {
        if (CWnd* pTarget = GetCmdTargetWnd())
            pTarget->SendMessage(CExtPopupColorMenuWnd::g_nMsgNotifyCustColor, 0, m_lParamCookie);
        return;
    }
    COLORREF clr;
    if (!CExtPopupColorMenuWnd::ResultToColor(nResult, m_clrDefault, clr))
        return;
    // The colour is set first because OnDeliverCmd sends m_clrSelected. Picking the current colour
    // again changes nothing in SetColor, yet the target is still told.
    SetColor(clr, true);
    OnDeliverCmd();
}

bool CExtBarColorButton::PutToPopupMenu(CExtPopupMenuWnd* pPopup)
{
    if (pPopup == NULL)
        return false;
    CExtPopupColorMenuWnd* pColor = NewColorPopup(NULL);
    if (pColor == NULL)
        return false;
    CString sText;
    if (CExtCmdItem* pCmd = GetCmdItem())
        sText = pCmd->m_sMenuText;
    CExtCmdIcon* pIcon = GetIconPtr();
    // Once inserted, the submenu belongs to pPopup; only a refused one is deleted here.
    if (!pPopup->ItemInsertPopup(pColor, -1, sText, pIcon != NULL && !pIcon->IsEmpty() ? pIcon : NULL)) {
        delete pColor;
        return false;
    }
    // Position -1 appends, so the new item is the last: with 5 items before, the count is 6 and
    // the index 5.
    int nPos = pPopup->ItemGetCount() - 1;
    pPopup->ItemEnable(nPos, IsEnabled());
    if ((pPopup->GetTrackFlags() & CExtPopupMenuWnd::TPMX_PALETTE) != 0)
        pPopup->ItemGetInfo(nPos).m_nStateFlags |= CExtPopupMenuWnd::MENUITEMDATA::SF_APPEARANCE_8;
    return true;
}

// The bar is asked first, and a true answer ends the delivery. Otherwise the target gets the
// colour in wParam and the cookie in lParam, and SendMessage returns only after it has handled
// them.
void CExtBarColorButton::OnDeliverCmd()
{
    if (m_pBar == NULL || m_pBar->OnButtonDeliverCmd(this))
        return;
    if (CWnd* pTarget = GetCmdTargetWnd())
        pTarget->SendMessage(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, (WPARAM)m_clrSelected,
                             m_lParamCookie);
}
