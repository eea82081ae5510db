/*
 * Draws a static control through a memory DC: background first, then its own bitmap, or else the
 * icon of an SS_ICON static or the text. WM_PAINT, WM_PRINT and WM_PRINTCLIENT lead to PaintLabel,
 * which reads the window style on each call and hands over to PaintBackground, PaintImage or
 * PaintText. For text types the caption lives in m_sText: WM_SETTEXT writes it and WM_GETTEXT
 * answers from it, loading it from the base control if nothing was cached since subclassing. Tips
 * start from WM_MOUSEMOVE, which a static receives only with SS_NOTIFY, a style matched to the tip
 * text while subclassing.
 */
#include "toolkit/controls/ExtLabel.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtLabel, CStatic)

bool CExtLabel::g_bDefaultSyncNotify = true;

// The -1 colours leave the choice to the paint manager, and image mode 0 is IMAGE_NATURAL. No
// window exists yet, so the window style is dealt with later, in PreSubclassWindow.
CExtLabel::CExtLabel()
    : m_nTipShape(4), m_nLabelFlags(0), m_nFontFlags(0), m_clrTextNormal((COLORREF)-1), m_clrTextDisabled((COLORREF)-1),
      m_clrBackground((COLORREF)-1), m_nTextFlags(0), m_nImageMode(0)
{
    ::SetRectEmpty(&m_rcTextMargins);
    // The class-wide default is read once, here, so a change affects labels built afterwards and
    // not existing ones.
    if (g_bDefaultSyncNotify)
        m_nLabelFlags |= LABEL_SYNC_NOTIFY;
    InstallBridge();
}

CExtLabel::~CExtLabel()
{
    UninstallBridge();
}

CExtPaintManager* CExtLabel::LabelPaintManager()
{
    return GetBridgePaintManager();
}

// Styles outside this list, such as SS_ICON, keep their text in the base control, and the text
// messages go there untouched. Needs a live window, since the type is read from its style.
bool CExtLabel::IsTextType() const
{
    switch (::GetWindowLong(m_hWnd, GWL_STYLE) & SS_TYPEMASK) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: return true;
        default: return false;
    }
}

// Passing (COLORREF)-1 gives the background back to the theme. Without a window the colour is just
// kept for the first paint.
void CExtLabel::SetBkColor(COLORREF clr)
{
    m_clrBackground = clr;
    if (GetSafeHwnd() != NULL)
        Invalidate(TRUE);
}

// Returns the former mode so that a caller can restore it. Unlike SetBitmap it requests no
// repaint, so a visible label shows the new mode at its next paint.
int CExtLabel::SetImageMode(int nMode)
{
    int nOld = m_nImageMode;
    m_nImageMode = nMode;
    return nOld;
}

// Emptying the image counts as success; false comes only from a failed copy. The repaint is
// requested either way.
bool CExtLabel::SetBitmap(const CExtBitmap* pBitmap)
{
    bool bResult = true;
    if (pBitmap == NULL || pBitmap->IsEmpty())
        m_bitmap.Empty();
    else
        bResult = m_bitmap.AssignFromOther(*pBitmap);
    if (GetSafeHwnd() != NULL)
        Invalidate(TRUE);
    return bResult;
}

CExtPopupMenuTipWnd* CExtLabel::GetTipWnd()
{
    return m_nTipShape != 0 ? g_PopupMenuSite.GetTipWnd() : NULL;
}

void CExtLabel::ShowTip(CExtPopupMenuTipWnd* pTipWnd, const RECT& rcWnd)
{
    if (pTipWnd == NULL || m_sToolTipText.IsEmpty())
        return;
    pTipWnd->SetText((LPCTSTR)m_sToolTipText);
    pTipWnd->SetShape(m_nTipShape);
    pTipWnd->Show(this, rcWnd, false, NULL);
}

// Drops the cached flag because the object may now be attached to another window, whose caption
// has to be read afresh. With LABEL_SYNC_NOTIFY, SS_NOTIFY is then matched to the tip text:
// without that style a static lets the mouse through to its parent and WM_MOUSEMOVE doesn't
// arrive. The match is made only here, so set the tip text before subclassing, or change the style
// yourself.
void CExtLabel::PreSubclassWindow()
{
    m_nTextFlags &= ~TEXT_CACHED;
    CStatic::PreSubclassWindow();
    if ((m_nLabelFlags & LABEL_SYNC_NOTIFY) != 0) {
        if (!m_sToolTipText.IsEmpty())
            ModifyStyle(0, SS_NOTIFY);
        else
            ModifyStyle(SS_NOTIFY, 0);
    }
}

// Tries the label's own font, its parent's, the default GUI stock font and the system stock font,
// in that order. The handle still belongs to whoever supplied it, so callers must not delete it;
// PaintText works on a copy of its LOGFONT.
HFONT CExtLabel::GetLabelFont()
{
    HFONT hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    if (hFont == NULL) {
        HWND hParent = ::GetParent(m_hWnd);
        if (hParent != NULL)
            hFont = (HFONT)::SendMessage(hParent, WM_GETFONT, 0, 0);
    }
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
    return hFont;
}

// The label's own colour wins, then the paint manager's control text colour, then a colour from
// the paint manager's palette. Without a paint manager the system colours serve.
COLORREF CExtLabel::GetTextColor(bool bEnabled)
{
    COLORREF clr = GetTextColorCustom(bEnabled);
    if (clr != (COLORREF)-1)
        return clr;
    CExtPaintManager* pPM = LabelPaintManager();
    if (pPM == NULL)
        return ::GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    CWindowDC dcScreen(NULL);
    clr = pPM->GetControlTextColor(&dcScreen, bEnabled, false, false, false, this);
    if (clr == (COLORREF)-1)
        clr = pPM->GetColor(bEnabled ? COLOR_BTNTEXT : 1017, this);
    return clr;
}

// A custom colour skips the theme altogether. Otherwise the themed dialog background is tried, and
// a plain theme colour fills the area when the dialog isn't themed or the paint call reports
// false.
void CExtLabel::PaintBackground(CDC* pDC, const RECT& rc)
{
    if (m_clrBackground != (COLORREF)-1) {
        pDC->FillSolidRect(&rc, m_clrBackground);
        return;
    }
    CExtPaintManager* pPM = LabelPaintManager();
    if (pPM == NULL) {
        pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_3DFACE));
        return;
    }
    bool bPainted = false;
    if (pPM->IsDialogBkgndThemed(this)) {
        // ExcludeChildAreas narrows the clip region of the DC. Saving and restoring around it
        // keeps that from reaching the image or text drawn afterwards.
        int nSaved = pDC->SaveDC();
        CExtPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd, CExtPaintManager::IsTransparentChildControl);
        bPainted = pPM->PaintDockerBkgndOrFill(true, *pDC, this);
        pDC->RestoreDC(nSaved);
    }
    if (!bPainted) {
        COLORREF clr = pPM->GetColor(1000, this);
        if (clr != (COLORREF)-1)
            pDC->FillSolidRect(&rc, clr);
    }
}

// Bold only raises the weight: 400 becomes 700, 900 stays 900, and without the flag the weight is
// left alone. The other three attributes are overwritten both ways, so an italic base font turns
// upright unless FONT_ITALIC is set.
void CExtLabel::ApplyFontFlags(LOGFONT& lf, BYTE nFontFlags)
{
    if ((nFontFlags & FONT_BOLD) != 0 && lf.lfWeight <= FW_BOLD)
        lf.lfWeight = FW_BOLD;
    lf.lfItalic = (nFontFlags & FONT_ITALIC) != 0 ? TRUE : FALSE;
    lf.lfUnderline = (nFontFlags & FONT_UNDERLINE) != 0 ? TRUE : FALSE;
    lf.lfStrikeOut = (nFontFlags & FONT_STRIKEOUT) != 0 ? TRUE : FALSE;
}

void CExtLabel::PaintText(CDC* pDC, const RECT& rc, LPCTSTR lpszText, UINT nDrawTextFlags, bool bEnabled)
{
    if (lpszText == NULL || *lpszText == 0)
        return;
    LOGFONT lf;
    memset(&lf, 0, sizeof(lf));
    ::GetObject(GetLabelFont(), sizeof(lf), &lf);
    ApplyFontFlags(lf, m_nFontFlags);
    // A font is made for each call from the label font plus the flags. If that fails, the text is
    // drawn with the font already selected in the DC.
    HFONT hFont = ::CreateFontIndirect(&lf);
    int nSaved = pDC->SaveDC();
    if (hFont != NULL)
        ::SelectObject(pDC->GetSafeHdc(), hFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetTextColor(bEnabled));
    RECT rcText = {rc.left + m_rcTextMargins.left, rc.top + m_rcTextMargins.top, rc.right - m_rcTextMargins.right,
                   rc.bottom - m_rcTextMargins.bottom};
    CExtPaintManager::DrawTextWithMnemonic(pDC->GetSafeHdc(), lpszText, -1, &rcText, nDrawTextFlags);
    // This has to come before DeleteObject: it deselects the font, and a font must not be deleted
    // while it is selected into a DC.
    pDC->RestoreDC(nSaved);
    if (hFont != NULL)
        ::DeleteObject(hFont);
}

void CExtLabel::PaintImage(CDC& dc, const RECT& rc, DWORD dwStyle)
{
    SIZE sz = m_bitmap.GetSize();
    // Also keeps the scale factors below from dividing by zero.
    if (sz.cx <= 0 || sz.cy <= 0)
        return;
    bool bHalftone = g_PaintManager.IsWinNT();
    int nRcW = rc.right - rc.left, nRcH = rc.bottom - rc.top;
    switch (m_nImageMode) {
        case IMAGE_TILE:
        case IMAGE_STRETCH: {
            RECT rcPadding = {0, 0, 0, 0};
            m_bitmap.AlphaBlendSkinParts(dc.GetSafeHdc(), rc, rcPadding, m_nImageMode == IMAGE_TILE ? 5 : 2, true,
                                         bHalftone, 255);
            break;
        }
        case IMAGE_FIT:
        case IMAGE_FILL: {
            CExtMemoryDC dc2(&dc, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
            double dx = (double)nRcW / sz.cx, dy = (double)nRcH / sz.cy;
            // The smaller ratio shows the whole image, the larger one covers the whole area. A 200
            // x 100 image in a 100 x 100 label gives dx 0.5 and dy 1: fit draws 100 x 50, fill
            // draws 200 x 100.
            double d = m_nImageMode == IMAGE_FIT ? (dx < dy ? dx : dy) : (dx > dy ? dx : dy);
            int w = (int)(sz.cx * d), h = (int)(sz.cy * d);
            RECT rcDst = {rc.left, rc.top, rc.left + w, rc.top + h};
            // Fill centres the surplus, in the example by moving 50 pixels to the left, so both
            // sides are cut equally. Fit stays in the top left corner.
            if (m_nImageMode == IMAGE_FILL)
                ::OffsetRect(&rcDst, -(w - nRcW) / 2, -(h - nRcH) / 2);
            int nOldMode = dc2.SetStretchBltMode(bHalftone ? HALFTONE : COLORONCOLOR);
            m_bitmap.AlphaBlendToRect(dc2.GetSafeHdc(), rcDst, 255);
            dc2.SetStretchBltMode(nOldMode);
            break;
        }
        // IMAGE_NATURAL and unknown modes. The target takes its horizontal place from SS_CENTER or
        // SS_RIGHT and its vertical one from SS_CENTERIMAGE: 40 pixels in a width of 100 start at
        // 30 when centred and at 60 when right-aligned.
        default: {
            RECT rcDst = {rc.left, rc.top, rc.left + sz.cx, rc.top + sz.cy};
            switch (dwStyle & SS_TYPEMASK) {
                case SS_CENTER: ::OffsetRect(&rcDst, (nRcW - sz.cx) / 2, 0); break;
                case SS_RIGHT: ::OffsetRect(&rcDst, nRcW - sz.cx, 0); break;
                default: break;
            }
            if ((dwStyle & SS_CENTERIMAGE) != 0)
                ::OffsetRect(&rcDst, 0, (nRcH - sz.cy) / 2);
            RECT rcClipped;
            if (!::IntersectRect(&rcClipped, &rcDst, &rc) || !dc.RectVisible(&rcClipped))
                break;
            RECT rcSrc = {0, 0, sz.cx, sz.cy};
            int nOldMode = dc.SetStretchBltMode(bHalftone ? HALFTONE : COLORONCOLOR);
            m_bitmap.AlphaBlendRect(dc.GetSafeHdc(), rcClipped, rcSrc, 255);
            dc.SetStretchBltMode(nOldMode);
            break;
        }
    }
}

// A bitmap set with SetBitmap takes the place of both icon and text, whatever the static type.
// Drawing is clipped to rcClient, and an empty rectangle draws nothing.
void CExtLabel::PaintLabel(CDC* pDC, const RECT& rcClient)
{
    if (pDC == NULL || ::IsRectEmpty(&rcClient))
        return;
    CExtMemoryDC dc(pDC, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&rcClient);
    dc.SelectClipRgn(&rgn);
    PaintBackground(&dc, rcClient);
    DWORD dwStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
    bool bEnabled = (dwStyle & WS_DISABLED) == 0;
    if (m_bitmap.IsEmpty()) {
        if ((dwStyle & SS_TYPEMASK) == SS_ICON) {
            HICON hIcon = (HICON)::SendMessage(m_hWnd, STM_GETICON, 0, 0);
            if (hIcon != NULL) {
                CExtCmdIcon icon;
                icon.AssignFromHICON(hIcon, true);
                SIZE sz = icon.GetSize();
                int x = rcClient.left, y = rcClient.top;
                if ((dwStyle & SS_CENTERIMAGE) != 0) {
                    x += (rcClient.right - rcClient.left - sz.cx) / 2;
                    y += (rcClient.bottom - rcClient.top - sz.cy) / 2;
                }
                icon.Paint(LabelPaintManager(), dc.GetSafeHdc(), x, y, -1, -1, bEnabled ? 0 : 1);
            }
        } else {
            CString sText;
            // This call comes back to the WindowProc below, so for text types it delivers m_sText,
            // and the first paint may be what loads it.
            GetWindowText(sText);
            if (!sText.IsEmpty()) {
                DWORD dwType = dwStyle & SS_TYPEMASK;
                UINT nAlign = dwType == SS_CENTER ? DT_CENTER : dwType == SS_RIGHT ? DT_RIGHT : DT_LEFT;
                UINT nTabs = sText.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0;
                UINT nFlags = nAlign | nTabs | DT_SINGLELINE;
                bool bCenterImage = (dwStyle & SS_CENTERIMAGE) != 0;
                if (bCenterImage)
                    nFlags |= DT_VCENTER;
                if ((dwStyle & SS_ENDELLIPSIS) != 0)
                    nFlags |= DT_END_ELLIPSIS;
                if ((dwStyle & SS_PATHELLIPSIS) != 0)
                    nFlags |= DT_PATH_ELLIPSIS;
                // Plain left, centred and right-aligned text wraps over several lines. SS_SIMPLE,
                // SS_CENTERIMAGE or an ellipsis style keeps the single line, which DT_VCENTER
                // depends on.
                if (dwType != SS_SIMPLE && !bCenterImage && (dwStyle & SS_ELLIPSISMASK) == 0)
                    nFlags = nAlign | nTabs | DT_WORDBREAK;
                // With neither flag, DrawText breaks at line feeds in the text but not at the
                // right edge.
                if (dwType == SS_LEFTNOWORDWRAP)
                    nFlags &= ~(DT_SINGLELINE | DT_WORDBREAK);
                if ((dwStyle & SS_NOPREFIX) != 0)
                    nFlags |= DT_NOPREFIX;
                PaintText(&dc, rcClient, (LPCTSTR)sText, nFlags, bEnabled);
            }
        }
    } else
        PaintImage(dc, rcClient, dwStyle);
    dc.SelectClipRgn(NULL);
}

LRESULT CExtLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        // Reports the background as erased: PaintLabel draws it in one pass with the content,
        // which avoids flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_PAINT: {
            // Rectangles, frames, bitmap and owner-drawn types are left to the base class.
            // SS_LEFT, SS_CENTER, SS_RIGHT, SS_ICON, SS_SIMPLE and SS_LEFTNOWORDWRAP pass this
            // test and are drawn here.
            DWORD dwType = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE) & SS_TYPEMASK;
            if ((dwType >= SS_BLACKRECT && dwType <= SS_USERITEM)
                || (dwType >= SS_OWNERDRAW && dwType <= SS_ETCHEDFRAME))
                break;
            // Created even when the client area is empty, because BeginPaint validates the window;
            // otherwise WM_PAINT would keep coming.
            CPaintDC dcPaint(this);
            CRect rc;
            GetClientRect(&rc);
            if (!rc.IsRectEmpty())
                PaintLabel(&dcPaint, rc);
            return 0;
        }
        case WM_ENABLE: {
            LRESULT lr = CStatic::WindowProc(message, wParam, lParam);
            Invalidate(TRUE);
            UpdateWindow();
            return lr;
        }
        case WM_SETTEXT:
            if (!IsTextType())
                break;
            // The base control doesn't get the new text, so from here on m_sText holds the
            // caption, and the flag must be set along with it.
            m_sText = lParam != 0 ? (LPCTSTR)lParam : _T("");
            m_nTextFlags |= TEXT_CACHED;
            ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
            return TRUE;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            if (!IsTextType())
                break;
            // Nothing cached yet: the base class answers the caller, then the full text is fetched
            // separately, since the caller may have passed a short buffer or asked for the length
            // only.
            if ((m_nTextFlags & TEXT_CACHED) == 0) {
                LRESULT lr = CStatic::WindowProc(message, wParam, lParam);
                int nLen = (int)CStatic::WindowProc(WM_GETTEXTLENGTH, 0, 0);
                CString s;
                if (nLen > 0) {
                    LPTSTR p = s.GetBuffer(nLen + 1);
                    CStatic::WindowProc(WM_GETTEXT, (WPARAM)(nLen + 1), (LPARAM)p);
                    p[nLen] = 0;
                    s.ReleaseBuffer();
                }
                m_sText = s;
                m_nTextFlags |= TEXT_CACHED;
                return lr;
            }
            int nLen = m_sText.GetLength();
            if (message == WM_GETTEXT) {
                // The answer is what was copied, not the whole length: a caller with a
                // short buffer would otherwise read past the end of what it got.
                LPTSTR p = (LPTSTR)lParam;
                int nMax = (int)wParam;
                if (p == NULL || nMax <= 0)
                    return 0;
                // Clears as much as the caller says it has, so wParam must not exceed the real
                // buffer. This also supplies the terminating zero.
                memset(p, 0, (size_t)nMax * sizeof(TCHAR));
                // One place stays reserved for the zero: a text of 5 characters and a buffer of 4
                // give 3 copied characters.
                int nCopy = nLen < nMax - 1 ? nLen : nMax - 1;
                memcpy(p, (LPCTSTR)m_sText, (size_t)nCopy * sizeof(TCHAR));
                return nCopy;
            }
            return nLen;
        }
        // Kept from the base control, because a static may answer a change of the keyboard cues by
        // redrawing itself past PaintLabel.
        case WM_UPDATEUISTATE: return 0;
        case WM_MOUSEMOVE:
            // No tip while a menu is being tracked. The message goes on to the base class in
            // either case.
            if (m_nTipShape != 0 && !m_sToolTipText.IsEmpty() && !CExtPopupMenuWnd::IsMenuTracking()) {
                CExtPopupMenuTipWnd* pTip = GetTipWnd();
                if (pTip != NULL) {
                    CRect rcWnd;
                    GetWindowRect(&rcWnd);
                    ShowTip(pTip, rcWnd);
                }
            }
            break;
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            CDC* pDC = CDC::FromHandle((HDC)wParam);
            if (pDC == NULL)
                return 1;
            CRect rc;
            GetClientRect(&rc);
            PaintLabel(pDC, rc);
            // The children go to their place in the client area, which was painted at the DC's origin; with
            // PRF_NONCLIENT the helper counts from the frame's corner, so the origin moves back by the frame.
            POINT ptOrg = {0, 0};
            if ((lParam & PRF_NONCLIENT) != 0) {
                CRect rcWnd;
                GetWindowRect(&rcWnd);
                ClientToScreen(&rc);
                ::OffsetViewportOrgEx((HDC)wParam, rcWnd.left - rc.left, rcWnd.top - rc.top, &ptOrg);
            }
            CExtPaintManager::PrintChildWindows(m_hWnd, message, (HDC)wParam, lParam, false);
            // The DC belongs to the sender, so its origin is put back after the children are
            // drawn.
            if ((lParam & PRF_NONCLIENT) != 0)
                ::SetViewportOrgEx((HDC)wParam, ptOrg.x, ptOrg.y, NULL);
            return 1;
        }
        default: break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}
