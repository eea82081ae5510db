/*
 * Paints a group box in place of the native button drawing. WindowProc routes WM_PAINT and the
 * print messages to PaintBox, which cuts away covering siblings, fills the background in a memory
 * DC, lays out caption and frame, and calls PaintFrame before PaintCaption. Colours set on the
 * object win over those of the paint manager, without which nothing is drawn. A painting also
 * records the caption and frame rectangles for later queries.
 */
#include "toolkit/controls/ExtGroupBox.h"

#include <afxgdiscope.h>

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtGroupBox, CButton)

CExtGroupBox::CExtGroupBox()
    : m_nCaptionAlign(0), m_nFrameStyle(0), m_nCaptionBarHeight(18), m_clrBackground((COLORREF)-1),
      m_clrTextNormal((COLORREF)-1), m_clrTextDisabled((COLORREF)-1), m_clrFrameNormal((COLORREF)-1),
      m_clrFrameDisabled((COLORREF)-1)
{
    ::SetRectEmpty(&m_rcLastCaption);
    ::SetRectEmpty(&m_rcLastFrame);
    InstallBridge(true);
}

CExtGroupBox::~CExtGroupBox()
{
    UninstallBridge();
}

void CExtGroupBox::PreSubclassWindow()
{
    // The handle is already attached here, for created and subclassed windows alike. The styles
    // keep the box, which fills its whole client area, from painting over its children and the
    // siblings above it.
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    CButton::PreSubclassWindow();
}

// The first font found wins: the box's own, the parent's, then two stock fonts. WM_GETFONT answers
// NULL for a window using the system font, hence the fallbacks. Callers must not delete the
// handle.
HFONT CExtGroupBox::GetBoxFont()
{
    HFONT hFont = m_hWnd != NULL ? (HFONT)SendMessage(WM_GETFONT) : NULL;
    if (hFont == NULL && m_hWnd != NULL && GetParent() != NULL)
        hFont = (HFONT)GetParent()->SendMessage(WM_GETFONT);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
    return hFont;
}

int CExtGroupBox::CaptionAlign() const
{
    if (m_nCaptionAlign != CA_FROM_STYLE)
        return m_nCaptionAlign;
    DWORD dwStyle = GetStyle();
    // BS_CENTER is BS_LEFT and BS_RIGHT together (0x300 = 0x100 | 0x200), so it needs the full
    // mask compare and must be tested before BS_RIGHT; otherwise a centred caption would count as
    // right-aligned.
    if ((dwStyle & BS_CENTER) == BS_CENTER)
        return CA_CENTER;
    if ((dwStyle & BS_RIGHT) != 0)
        return CA_RIGHT;
    return CA_LEFT;
}

void CExtGroupBox::PaintCaption(CDC* pDC, const RECT& rcCaption, LPCTSTR lpszText, UINT nDrawTextFlags, bool bEnabled)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM != NULL)
        pPM->PaintGroupBoxLabel(*pDC, lpszText, GetTextColor(bEnabled), GetBoxFont(), nDrawTextFlags, bEnabled,
                                rcCaption, this);
}

void CExtGroupBox::PaintFrame(CDC* pDC, const RECT& rcFrame, bool bEnabled)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        return;
    COLORREF clrFrame = GetFrameColor(bEnabled);
    COLORREF clr = clrFrame != (COLORREF)-1 ? clrFrame : pPM->GetColor(1032, this);
    RECT rc = rcFrame;
    switch (m_nFrameStyle) {
        // The theme painter gets clrFrame unresolved, -1 included; the other styles use clr, where
        // theme colour 1032 has replaced -1.
        case FS_THEMED: pPM->PaintGroupBoxFrame(*pDC, rc, clrFrame, this); break;
        case FS_ETCHED: {
            COLORREF clr5 = pPM->GetColor(5, this);
            pDC->Draw3dRect(&rc, clr, clr5);
            ::InflateRect(&rc, -1, -1);
            // Swapping the two colours of the outer rectangle makes the pair of lines read as a
            // groove.
            pDC->Draw3dRect(&rc, clr5, clr);
            break;
        }
        case FS_ROUNDED: {
            CPen pen(PS_SOLID, 1, clr);
            CScopedSelect selPen(pDC->GetSafeHdc(), pen.GetSafeHandle());
            CScopedSelect selBrush(pDC->GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
            pDC->RoundRect(&rc, CPoint(10, 10));
            break;
        }
        case FS_FLAT: pDC->Draw3dRect(&rc, clr, clr); break;
        case FS_CAPTION_BAR: {
            // This style borders the whole client area instead of rcFrame, whose top PaintBox has
            // moved down by 6.
            RECT rcClient;
            GetClientRect(&rcClient);
            pDC->Draw3dRect(&rcClient, clr, clr);
            RECT rcBar = rcClient;
            rcBar.bottom = rcBar.top + m_nCaptionBarHeight;
            pDC->FillSolidRect(&rcBar, clr);
            CString strText;
            GetWindowText(strText);
            if (strText.IsEmpty())
                break;
            int nAlign = CaptionAlign();
            UINT nFlags = (nAlign == CA_RIGHT ? DT_RIGHT : (nAlign == CA_CENTER ? DT_CENTER : DT_LEFT)) | DT_VCENTER
                          | DT_END_ELLIPSIS;
            if (strText.Find(_T('\t')) >= 0)
                nFlags |= DT_EXPANDTABS;
            LOGFONT lf = {};
            ::GetObject(GetBoxFont(), sizeof(lf), &lf);
            lf.lfWeight = 700;
            CFont fontBold;
            fontBold.CreateFontIndirect(&lf);
            int nOldMode = pDC->SetBkMode(TRANSPARENT);
            COLORREF clrText = GetTextColor(bEnabled);
            if (clrText == (COLORREF)-1)
                clrText = pPM->GetColor(5, this);
            COLORREF clrOld = pDC->SetTextColor(clrText);
            CScopedSelect selFont(pDC->GetSafeHdc(), fontBold.GetSafeHandle());
            RECT rcMeasure = CExtPaintManager::CalcTextRect(*pDC, strText, (HFONT)fontBold.GetSafeHandle(),
                                                            DT_SINGLELINE | DT_CALCRECT);
            // The top is computed because DT_VCENTER works only with DT_SINGLELINE, which nFlags
            // lacks: an 18 pixel bar and text 14 high give (18 - 14) / 2 = 2.
            RECT rcText = {5, (m_nCaptionBarHeight - (rcMeasure.bottom - rcMeasure.top)) / 2, rcFrame.right - 4,
                           rcFrame.bottom};
            pDC->DrawText(strText, &rcText, nFlags);
            // This is the layout rectangle, reaching down to the frame's bottom, not the tight
            // bounds of the text.
            m_rcLastCaption = rcText;
            pDC->SetTextColor(clrOld);
            pDC->SetBkMode(nOldMode);
            break;
        }
        default: break;
    }
}

void CExtGroupBox::PaintBox(CDC* pDC, const RECT& rcClient)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL || ::IsRectEmpty(&rcClient))
        return;
    ::SetRectEmpty(&m_rcLastCaption);
    // The box never paints over the siblings before it (size grippers excepted).
    CWnd* pParent = GetParent();
    // GW_CHILD yields the topmost child, so the walk up to this window meets just the siblings
    // above it in the Z order. They are cut from pDC here because a DC passed in by WM_PRINT need
    // not carry the window's sibling clipping.
    if (pParent != NULL)
        for (HWND h = ::GetWindow(pParent->m_hWnd, GW_CHILD); h != NULL && h != m_hWnd;
             h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(h))
                continue;
            TCHAR szClass[64] = _T("");
            ::GetClassName(h, szClass, 63);
            if (_tcscmp(szClass, _T("Lumbra-SizeGripper")) == 0)
                continue;
            RECT rc;
            ::GetWindowRect(h, &rc);
            ScreenToClient(&rc);
            RECT rcCut;
            if (::IntersectRect(&rcCut, &rc, &rcClient))
                pDC->ExcludeClipRect(&rcCut);
        }
    CExtMemoryDC dc(pDC, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    const bool bEnabled = IsWindowEnabled() != FALSE;
    // A custom background colour wins in either case. Without one, colour 1000 fills an unthemed
    // background and is the fallback when the manager does not paint the themed one.
    if (!pPM->IsDialogBkgndThemed(this))
        dc.FillSolidRect(&rcClient, m_clrBackground != (COLORREF)-1 ? m_clrBackground : pPM->GetColor(1000, this));
    else if (m_clrBackground == (COLORREF)-1) {
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd, CExtPaintManager::IsTransparentChildControl);
        if (!pPM->PaintDockerBkgndOrFill(true, dc, this))
            dc.FillSolidRect(&rcClient, pPM->GetColor(1000, this));
    } else
        dc.FillSolidRect(&rcClient, m_clrBackground);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    CString strText;
    GetWindowText(strText);
    UINT nFlags = DT_VCENTER | DT_END_ELLIPSIS;
    if (strText.Find(_T('\t')) >= 0)
        nFlags |= DT_EXPANDTABS;
    RECT rcFrame = rcClient;
    // The caption bar style draws its text in PaintFrame, so it counts as having no caption here.
    const bool bCaption = !strText.IsEmpty() && m_nFrameStyle != FS_CAPTION_BAR;
    RECT rcCaption = {};
    if (!bCaption)
        rcFrame.top += 6;
    else {
        RECT rcArea = {rcClient.left + 9, rcClient.top, rcClient.right - 9, rcClient.bottom};
        RECT rcText = CExtPaintManager::CalcTextRect(dc, strText, GetBoxFont(), DT_SINGLELINE | DT_CALCRECT);
        int w = rcText.right - rcText.left, h = rcText.bottom - rcText.top;
        rcCaption = rcArea;
        switch (CaptionAlign()) {
            case CA_LEFT: rcCaption.right = rcCaption.left + w; break;
            case CA_RIGHT: rcCaption.left = rcCaption.right - w; break;
            case CA_CENTER:
                // In a client area 200 wide the caption area runs from 9 to 191; a text 60 wide
                // starts at 9 + (182 - 60) / 2 = 70 and ends at 130.
                rcCaption.left = rcArea.left + (rcArea.right - rcArea.left - w) / 2;
                rcCaption.right = rcCaption.left + w;
                break;
            default: break;
        }
        rcCaption.bottom = rcCaption.top + h;
        // The frame's top line runs through the middle of the caption: a height of 16 moves it
        // down by 8. The gap cut out next, 2 pixels wider on each side, keeps the line from
        // crossing the text.
        rcFrame.top += h / 2;
        RECT rcGap = rcCaption;
        ::InflateRect(&rcGap, 2, 0);
        dc.ExcludeClipRect(&rcGap);
    }
    m_rcLastFrame = rcFrame;
    PaintFrame(&dc, rcFrame, bEnabled);
    if (bCaption) {
        // The caption lies wholly inside the gap and would be clipped away if the cut stayed in
        // force.
        dc.SelectClipRgn(NULL);
        PaintCaption(&dc, rcCaption, strText, nFlags, bEnabled);
        m_rcLastCaption = rcCaption;
    }
    dc.SetBkMode(nOldMode);
}

LRESULT CExtGroupBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_ENABLE:
        case WM_SETTEXT: {
            // The base goes first so that a new text is stored before PaintBox reads it; the
            // immediate repaint then covers whatever the native procedure may have drawn.
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            Invalidate(TRUE);
            UpdateWindow();
            return lResult;
        }
        // Swallowed, so the native button procedure cannot redraw in its own look when the
        // keyboard cues change.
        case WM_UPDATEUISTATE: return 0;
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            RECT rc;
            GetClientRect(&rc);
            PaintBox(CDC::FromHandle((HDC)wParam), rc);
            return 1;
        }
        // No separate erase is needed, as PaintBox fills the background itself; this avoids
        // flicker.
        case WM_ERASEBKGND: return 0;
        case WM_PAINT: {
            CPaintDC dc(this);
            RECT rc;
            GetClientRect(&rc);
            if (!::IsRectEmpty(&rc))
                PaintBox(&dc, rc);
            return 0;
        }
        default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
