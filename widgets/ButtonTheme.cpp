/*
 * Turns a push button into an owner-drawn one that paints its own background, icon, caption and
 * focus mark, and gives a check box a bitmap skin. PreSubclassWindow notes the original button
 * type and then switches to owner draw, so later questions about the type are answered from
 * members instead of the window style. Mouse, key and theme messages change flags such as hover or
 * pending theme and mostly invalidate, and DrawItem turns those flags into a picture on the next
 * paint. The theme handle is opened there, not at creation. CSkinCheckBox stands apart and
 * replaces the box glyph of its base class.
 */
#include "widgets/ButtonTheme.h"

#include <afxgdiscope.h>

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "widgets/MemDC.h"
#include "widgets/UxThemeDLL.h"

BEGIN_MESSAGE_MAP(CButtonTheme, CButton)
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// DrawState's disabled look takes the image's shape from a monochrome copy in
// which the pixels of the white background stay background. Wine makes that
// copy of a 32-bit icon with its alpha byte in the comparison, so no pixel
// matches white and the icon greys to a solid block. The icon therefore goes
// over white into a 24-bit bitmap first and only that reaches the copy.
BOOL CALLBACK DrawIconOverWhite(HDC hDC, LPARAM lData, WPARAM, int cx, int cy)
{
    BITMAPINFO bi = {};
    // The negative height makes the rows run top-down, and 24 bits leave no room for an alpha
    // byte.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    CScopedGdiObject<HBITMAP> bmp(::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &pBits, NULL, 0));
    CScopedCreatedDC dcMem(::CreateCompatibleDC(hDC));
    // Returning FALSE tells DrawState that the image could not be drawn.
    if (bmp.Get() == NULL || dcMem.Get() == NULL)
        return FALSE;
    // Declared last and therefore destroyed first, before the DC and the bitmap: GDI does not
    // delete a bitmap that is still selected into a DC.
    CScopedSelect sel(dcMem.Get(), bmp.Get());
    ::PatBlt(dcMem.Get(), 0, 0, cx, cy, WHITENESS);
    ::DrawIconEx(dcMem.Get(), 0, 0, (HICON)lData, cx, cy, 0, NULL, DI_NORMAL);
    ::SetBkColor(dcMem.Get(), RGB(255, 255, 255));
    // When hDC is monochrome, GDI turns source pixels equal to the source DC's background colour
    // into white and all others into black. That colour must therefore match the white laid down
    // by PatBlt.
    return ::BitBlt(hDC, 0, 0, cx, cy, dcMem.Get(), 0, 0, SRCCOPY);
}

} // namespace

// The type 15 matches none of the types OnGetDlgCode tests, so it is neutral until
// PreSubclassWindow stores the real one. The theme starts as pending so that the first DrawItem
// opens it.
CButtonTheme::CButtonTheme()
    : m_bPushButton(FALSE), m_bDefault(FALSE), m_nInitialType(15), m_bThemePending(TRUE), m_bHover(FALSE),
      m_hTheme(NULL), m_hIcon(NULL), m_nIconAlign(ICON_LEFT), m_bCheck(FALSE), m_bCheckMode(FALSE),
      m_bMouseDown(FALSE), m_bPressedByKey(FALSE), m_bThemeAllowed(TRUE), m_bToolbarStyle(FALSE)
{}

CButtonTheme::~CButtonTheme()
{
    if (m_hTheme != NULL)
        g_UxTheme.CloseThemeData(m_hTheme);
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
}

// Takes ownership of hIcon: the button destroys it on the next SetIcon or in its destructor, so
// the caller must not destroy it or hand in a shared icon. NULL removes the icon. Before the
// window exists the icon is only stored.
void CButtonTheme::SetIcon(HICON hIcon, int nAlign)
{
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
    m_hIcon = hIcon;
    m_nIconAlign = nAlign;
    if (GetSafeHwnd() != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CButtonTheme::SetIconResource(UINT nIconId, int nAlign)
{
    // Loaded without LR_SHARED, so the handle belongs to this button and may be destroyed by it.
    // The zero sizes without LR_DEFAULTSIZE keep the size of the resource. Id 0 and a failed load
    // both end in SetIcon(NULL), which clears the icon.
    HICON hIcon = nIconId != 0 ? (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconId), IMAGE_ICON, 0, 0,
                                                     LR_DEFAULTCOLOR)
                               : NULL;
    SetIcon(hIcon, nAlign);
}

BOOL CButtonTheme::IsThemeUsable() const
{
    // An open handle is not enough: visual styles can be switched off while it is held, so they
    // are asked for on each call.
    return m_hTheme != NULL && m_bThemeAllowed && g_UxTheme.IsVisualStyles();
}

void CButtonTheme::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The type must be read before ModifyStyle below overwrites it with BS_OWNERDRAW. A default
    // push button sets both flags and is stored as type 0, while an automatic radio button sets
    // neither and keeps its own type for OnGetDlgCode.
    UINT nType = GetStyle() & BS_TYPEMASK;
    m_nInitialType = (int)nType;
    if (nType == BS_DEFPUSHBUTTON) {
        m_bPushButton = TRUE;
        m_bDefault = TRUE;
        m_nInitialType = 0;
    } else if (nType == BS_PUSHBUTTON)
        m_bPushButton = TRUE;
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
}

// Dialogs send BM_SETSTYLE when the default button changes. Passing the type through would end
// owner drawing, so it is kept in m_bDefault and replaced: BS_DEFPUSHBUTTON sets the flag, yet the
// control receives BS_OWNERDRAW. Types other than the two push button ones leave the flag alone.
LRESULT CButtonTheme::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    UINT nType = (UINT)wParam & BS_TYPEMASK;
    if (nType == BS_DEFPUSHBUTTON)
        m_bDefault = TRUE;
    else if (nType == BS_PUSHBUTTON)
        m_bDefault = FALSE;
    return DefWindowProc(BM_SETSTYLE, (wParam & ~(WPARAM)BS_TYPEMASK) | BS_OWNERDRAW, lParam);
}

LRESULT CButtonTheme::OnGetDlgCode(WPARAM wParam, LPARAM lParam)
{
    // Reaches the override below, which gives 0 for a Tab key press and DLGC_WANTALLKEYS
    // otherwise. The owner-draw style hides the button kind from the dialog, so the kind is added
    // here from the stored type. A group box replaces the code instead of adding to it.
    LRESULT nCode = DefWindowProc(WM_GETDLGCODE, wParam, lParam);
    if (m_nInitialType == BS_RADIOBUTTON || m_nInitialType == BS_AUTORADIOBUTTON)
        nCode |= DLGC_RADIOBUTTON;
    else if (m_nInitialType == BS_GROUPBOX)
        nCode = DLGC_STATIC;
    if (m_bPushButton)
        nCode |= m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
    return nCode;
}

void CButtonTheme::OnMouseMove(UINT nFlags, CPoint point)
{
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    CRect rc;
    GetWindowRect(&rc);
    BOOL bInside = rc.PtInRect(ptScreen);
    // Acts only when the pointer crosses the edge, so moves within the button cause no repaint.
    // Capture is what lets the move that leaves the button still arrive here; without it the hover
    // look would stay on.
    if (bInside != m_bHover) {
        m_bHover = bInside;
        if (bInside)
            SetCapture();
        else if (::GetCapture() == m_hWnd)
            ReleaseCapture();
        Invalidate();
    }
    CButton::OnMouseMove(nFlags, point);
}

BOOL CButtonTheme::OnEraseBkgnd(CDC*)
{
    // Claims the erase as done, since DrawItem fills the whole item itself; erasing first would
    // make the button flicker.
    return TRUE;
}

void CButtonTheme::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    m_bHover = FALSE;
    Invalidate();
}

// Receives messages without a map entry, and those that mapped handlers pass on. Cases that break
// go on to the base class, while those that return keep the message from it.
LRESULT CButtonTheme::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_GETDLGCODE: {
            const MSG* pMsg = (const MSG*)lParam;
            if (pMsg != NULL && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB)
                return 0; // Tab stays with the dialog
            return DLGC_WANTALLKEYS;
        }
        case WM_LBUTTONDOWN:
            // DrawItem reads this flag to show a check-mode button in its other state while the
            // mouse is held outside it.
            m_bMouseDown = TRUE;
            if (m_bCheckMode)
                Invalidate();
            break;
        // The second press of a fast double click arrives as this message instead of
        // WM_LBUTTONDOWN. The pressed look is set by hand and m_bPressedByKey, despite its name,
        // makes the coming release end it and send the click. Returning 0 keeps the base class
        // from handling the double click as well.
        case WM_LBUTTONDBLCLK:
            if (m_bCheckMode)
                CButton::DefWindowProc(BM_SETSTATE, m_bCheck, 0);
            else {
                CButton::DefWindowProc(BM_SETSTATE, TRUE, 0);
                m_bPressedByKey = TRUE;
            }
            return 0;
        case WM_LBUTTONUP: {
            m_bMouseDown = FALSE;
            if (m_bPressedByKey) {
                CButton::DefWindowProc(BM_SETSTATE, FALSE, 0);
                m_bPressedByKey = FALSE;
                GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
            }
            if (m_bCheckMode) {
                // The casts to short keep the sign, as coordinates under capture can be negative:
                // a low word of 0xFFFB means x = -5, not 65531.
                CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
                ClientToScreen(&pt);
                CRect rc;
                GetWindowRect(&rc);
                // A release outside ends the flipped look DrawItem was showing, so a repaint is
                // needed; m_bMouseDown is already FALSE by then.
                if (!rc.PtInRect(pt))
                    Invalidate();
            }
            break;
        }
        case WM_CHAR:
            // WM_CHAR carries characters, not key codes, but the space and carriage return
            // characters have the same values as these two constants. Enter sends its click at
            // once.
            if (wParam == VK_SPACE || wParam == VK_RETURN) {
                if (m_bCheckMode)
                    Invalidate();
                else {
                    CButton::DefWindowProc(BM_SETSTATE, TRUE, 0);
                    m_bPressedByKey = TRUE;
                }
                if (wParam == VK_RETURN)
                    GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
            }
            break;
        case WM_KEYUP:
            // The pressed look of Enter ends with its key: no mouse release
            // follows it that would end it, so the button would stay drawn pressed.
            if (wParam == VK_RETURN && m_bPressedByKey && !m_bCheckMode) {
                CButton::DefWindowProc(BM_SETSTATE, FALSE, 0);
                m_bPressedByKey = FALSE;
            }
            break;
        case WM_THEMECHANGED:
            if (IsThemeUsable()) {
                // Clearing the handle after closing keeps DrawItem from closing it again, and the
                // pending flag makes it open one for the new theme at the next paint.
                g_UxTheme.CloseThemeData(m_hTheme);
                m_hTheme = NULL;
                m_bThemePending = TRUE;
            }
            break;
        default: break;
    }
    return CButton::DefWindowProc(message, wParam, lParam);
}

CSize CButtonTheme::GetIconSize() const
{
    // This size stands when there is no icon, when the query fails, or when the icon has no colour
    // bitmap, as with a monochrome one.
    CSize sz(16, 16);
    ICONINFO ii = {};
    if (m_hIcon != NULL && ::GetIconInfo(m_hIcon, &ii)) {
        BITMAP bm = {};
        if (ii.hbmColor != NULL && ::GetObject(ii.hbmColor, sizeof(bm), &bm) != 0)
            sz = CSize(bm.bmWidth, bm.bmHeight);
        // GetIconInfo creates both bitmaps for the caller. DrawItem comes here on each paint with
        // an icon, so keeping them would use up GDI handles.
        if (ii.hbmColor != NULL)
            ::DeleteObject(ii.hbmColor);
        if (ii.hbmMask != NULL)
            ::DeleteObject(ii.hbmMask);
    }
    return sz;
}

void CButtonTheme::ComputeLayout(const CRect& rcItem, BOOL bHasText, CSize sizeIcon, CRect& rcText,
                                 CPoint& ptIcon) const
{
    rcText = rcItem;
    // A quarter of the icon width serves as the margin. With a 16 pixel icon on the left, q is 4:
    // the icon covers 4 to 20, the text starts at (48 + 1) / 2 = 24 and ends 4 before the right
    // edge. On the right, the icon starts 20 before that edge and the text stops there.
    int q = sizeIcon.cx / 4;
    ptIcon.y = rcItem.top + (rcItem.Height() - sizeIcon.cy) / 2;
    if (!bHasText)
        ptIcon.x = rcItem.left + (int)((rcItem.Width() - sizeIcon.cx + 0.5) / 2);
    else if (m_nIconAlign == ICON_RIGHT) {
        rcText.left = rcItem.left + q;
        rcText.right = rcItem.right - sizeIcon.cx - q;
        ptIcon.x = rcItem.right - sizeIcon.cx - q;
    } else {
        rcText.left = rcItem.left + (3 * sizeIcon.cx + 1) / 2;
        rcText.right = rcItem.left + rcItem.Width() - q;
        ptIcon.x = rcItem.left + q;
    }
}

void CButtonTheme::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CUxThemeDLL& theme = g_UxTheme;
    // Opened at paint time because the window must exist and m_bToolbarStyle picks the class. The
    // flag is cleared even when visual styles are off, so the attempt is not repeated on each
    // paint.
    if (m_bThemePending) {
        m_bThemePending = FALSE;
        if (theme.IsVisualStyles()) {
            if (m_hTheme != NULL)
                theme.CloseThemeData(m_hTheme);
            m_hTheme = theme.OpenThemeData(m_hWnd, m_bToolbarStyle ? L"Toolbar" : L"Button");
        }
    }
    CDC* pTarget = CDC::FromHandle(lpDIS->hDC);
    CMemDC dcMem(pTarget);
    CDC* pDC = &dcMem;
    CWnd* pParent = GetParent();
    CFont* pFont = pParent != NULL && pParent->GetFont() != NULL ? pParent->GetFont() : GetFont();
    CScopedSelect selFont(pDC->GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
    pDC->SetBkMode(TRANSPARENT);

    CRect rc(lpDIS->rcItem);
    BOOL bPressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    if (m_bCheckMode) {
        // In check mode the look follows m_bCheck and not ODS_SELECTED. While the mouse is held
        // and has left the button the look flips, so a checked button is drawn raised until the
        // pointer returns or the mouse is released.
        bPressed = m_bCheck;
        CPoint pt;
        ::GetCursorPos(&pt);
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        if (m_bMouseDown && !rcWnd.PtInRect(pt))
            bPressed = !bPressed;
    }
    BOOL bFocus = (lpDIS->itemState & ODS_FOCUS) != 0;
    BOOL bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    BOOL bShowFocus = (lpDIS->itemState & ODS_NOFOCUSRECT) == 0;
    BOOL bThemed = IsThemeUsable();

    if (bThemed) {
        // The later tests win: pressed beats hover, hover beats focus, and focus beats normal.
        int nState = bPressed ? PBS_PRESSED : PBS_NORMAL;
        if (nState == PBS_NORMAL && bFocus)
            nState = PBS_DEFAULTED;
        if (m_bHover && !bPressed)
            nState = PBS_HOT;
        // Comes first because a themed button can have transparent parts, such as its corners,
        // through which the parent must show.
        theme.DrawThemeParentBackground(m_hWnd, pDC->GetSafeHdc(), &rc);
        theme.DrawThemeBackground(m_hTheme, pDC->GetSafeHdc(), BP_PUSHBUTTON, nState, &rc);
    } else {
        if (bFocus && !(m_bCheckMode && bPressed)) {
            pDC->FrameRect(&rc, CBrush::FromHandle((HBRUSH)::GetStockObject(BLACK_BRUSH)));
            // The smaller rectangle is used for the rest of the face, the icon and the text, so
            // none of them covers the black frame.
            rc.DeflateRect(1, 1);
        }
        if (m_bCheckMode)
            pDC->DrawEdge(&rc, bPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
        else {
            pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
            if (bPressed)
                pDC->FrameRect(&rc, CBrush::FromHandle(::GetSysColorBrush(COLOR_BTNSHADOW)));
            else
                pDC->DrawFrameControl(&rc, DFC_BUTTON, DFCS_BUTTONPUSH | (m_bHover ? DFCS_HOT : 0));
        }
    }

    CString strText;
    GetWindowText(strText);
    // DT_VCENTER works only together with DT_SINGLELINE. Text is centred across the button only
    // without an icon; beside one it starts at the left of the area ComputeLayout leaves for it.
    UINT nFormat = DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE;
    if (m_hIcon == NULL)
        nFormat |= DT_CENTER;
    if ((lpDIS->itemState & ODS_NOACCEL) != 0)
        nFormat |= DT_HIDEPREFIX;
    CRect rcText(rc);
    if (m_hIcon != NULL) {
        CSize sizeIcon = GetIconSize();
        CPoint ptIcon;
        ComputeLayout(rc, !strText.IsEmpty(), sizeIcon, rcText, ptIcon);
        if (bPressed && !bThemed)
            ptIcon.Offset(1, 1);
        // DST_COMPLEX hands the painting to the callback, which gets the icon as lData and this
        // size as cx and cy.
        if (bDisabled)
            ::DrawState(pDC->GetSafeHdc(), NULL, DrawIconOverWhite, (LPARAM)m_hIcon, 0, ptIcon.x, ptIcon.y, sizeIcon.cx,
                        sizeIcon.cy, DST_COMPLEX | DSS_DISABLED);
        else
            ::DrawState(pDC->GetSafeHdc(), NULL, NULL, (LPARAM)m_hIcon, 0, ptIcon.x, ptIcon.y, sizeIcon.cx, sizeIcon.cy,
                        DST_ICON | DSS_NORMAL);
    }
    if (!strText.IsEmpty()) {
        if (bPressed && !bThemed)
            rcText.OffsetRect(1, 1);
        if (m_hIcon != NULL) {
            // Measured on a copy, because DT_CALCRECT changes the rectangle it is given. The text
            // area is then cut to the measured height and centred: 23 high with text 13 high gives
            // a top offset of 5.
            CRect rcMeasure(rcText);
            pDC->DrawText(strText, &rcMeasure, nFormat | DT_CALCRECT);
            int h = rcMeasure.Height();
            rcText.top = rcText.top + (rcText.Height() - h) / 2;
            rcText.bottom = rcText.top + h;
        }
        if (bThemed)
            theme.DrawThemeText(m_hTheme, pDC->GetSafeHdc(), BP_PUSHBUTTON, bDisabled ? PBS_DISABLED : PBS_NORMAL,
                                CThemeText(strText), -1, nFormat, 0, &rcText);
        else if (bDisabled) {
            // The highlight copy, one pixel down and right, must be drawn before the shadow copy,
            // which covers it and leaves an engraved edge.
            CRect rcShift(rcText);
            rcShift.OffsetRect(1, 1);
            pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
            pDC->DrawText(strText, &rcShift, nFormat);
            pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
            pDC->DrawText(strText, &rcText, nFormat);
        } else {
            pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
            pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
            pDC->DrawText(strText, &rcText, nFormat);
        }
    }
    if (bFocus && bShowFocus) {
        // Starts again from the full item, as rc may have been shrunk by the focus frame.
        CRect rcFocus(lpDIS->rcItem);
        rcFocus.DeflateRect(3, 3);
        pDC->DrawFocusRect(&rcFocus);
    }
}

/////////////////////////////////////////////////////////////////////////////

CSkinCheckBox::CSkinCheckBox() : m_nSkinBitmapId(0)
{}

CSkinCheckBox::~CSkinCheckBox()
{}

bool CSkinCheckBox::PaintBoxGlyph(CDC& dc, const RECT& rcGlyph, int nStateCode)
{
    // Without a skin bitmap the base class draws its normal glyph.
    if (m_nSkinBitmapId == 0)
        return CExtCheckBox::PaintBoxGlyph(dc, rcGlyph, nStateCode);
    // Saved so that the clip to the glyph, set next, does not outlast this call.
    int nSaved = dc.SaveDC();
    dc.IntersectClipRect(&rcGlyph);
    COLORREF clrBack = GetBkColor();
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    // The background is painted first because the skin is drawn transparently over it. A set
    // colour wins, then the themed dialog background, and a plain fill is used when the theme does
    // not apply or fails to paint.
    if (clrBack != (COLORREF)-1)
        dc.FillSolidRect(&rcGlyph, clrBack);
    else if (!(pPM->IsDialogBkgndThemed(this) && pPM->PaintDockerBkgndOrFill(true, dc, this)))
        dc.FillSolidRect(&rcGlyph, pPM->GetColor(1000, this));
    CExtImageList images(m_nSkinBitmapId, RGB(255, 0, 255), 13, AfxGetResourceHandle(), ILC_COLOR24);
    bool bDrawn = false;
    if (images.GetImageCount() > 0) {
        // A state outside 0 to 11, or beyond the images present, falls back to the first image:
        // with 6 images, state 8 draws image 0.
        int nImage = nStateCode >= 0 && nStateCode <= 11 && nStateCode < images.GetImageCount() ? nStateCode : 0;
        bDrawn = images.Draw(&dc, nImage, CPoint(rcGlyph.left, rcGlyph.top), ILD_TRANSPARENT) != FALSE;
    }
    dc.RestoreDC(nSaved);
    // False when the skin yields no images or the draw fails; the background has been painted by
    // then.
    return bDrawn;
}
