/*
 * Paints a progress bar's window text over the bar and has an edit control report its scroll
 * position to its parent. On each WM_PAINT the toolkit bar draws first and PaintText then writes
 * the text on top, through the theme when visual styles are on and with plain GDI calls otherwise.
 * The edit lets its base class handle a message before it reports, so the parent receives the
 * position that results from it.
 */
#include "widgets/ProgressCtrlEx.h"

#include <afxgdiscope.h>

#include "widgets/WidgetMessages.h"
#include "widgets/UxThemeDLL.h"

IMPLEMENT_DYNAMIC(CProgressCtrlEx, CExtProgressWnd)

CProgressCtrlEx::CProgressCtrlEx()
{}

CProgressCtrlEx::~CProgressCtrlEx()
{}

BEGIN_MESSAGE_MAP(CProgressCtrlEx, CProgressCtrlExBase)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CProgressCtrlEx::OnPaint()
{
    CProgressCtrlExBase::OnPaint();
    // A window DC from GetDC is not clipped to the update region, so the whole text is drawn even
    // if only part of the bar was invalid.
    CDC* pDC = GetDC();
    PaintText(pDC);
    ReleaseDC(pDC);
}

void CProgressCtrlEx::PaintText(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CString strText;
    GetWindowText(strText);
    CWnd* pParent = GetParent();
    // The parent's font wins; the control's own font is used only without a parent or when the
    // parent has none set.
    CFont* pFont = pParent != NULL && pParent->GetFont() != NULL ? pParent->GetFont() : GetFont();
    CScopedSelect selFont(pDC->GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
    const UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    CUxThemeDLL& theme = g_UxTheme;
    HTHEME hTheme = theme.OpenThemeData(m_hWnd, L"PROGRESS");
    if (hTheme != NULL && theme.IsVisualStyles())
        theme.DrawThemeText(hTheme, pDC->GetSafeHdc(), PP_CHUNK, 0, CThemeText(strText), -1, nFormat, 0, &rc);
    else {
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF clrOld = pDC->SetTextColor(RGB(255, 255, 255));
        pDC->DrawText(strText, &rc, nFormat);
        pDC->SetTextColor(clrOld);
        pDC->SetBkMode(nOldMode);
    }
    // The handle may be open although the plain branch drew the text, so closing depends on the
    // handle alone.
    if (hTheme != NULL)
        theme.CloseThemeData(hTheme);
}

/////////////////////////////////////////////////////////////////////////////

BEGIN_MESSAGE_MAP(CEditDebug, CEdit)
END_MESSAGE_MAP()

CEditDebug::CEditDebug()
{}

CEditDebug::~CEditDebug()
{}

LRESULT CEditDebug::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = CEdit::WindowProc(message, wParam, lParam);
    // Handling the message can destroy the window, hence the handle test before the parent is
    // looked up.
    if ((message == WM_KEYDOWN || message == WM_VSCROLL || message == WM_MOUSEWHEEL) && m_hWnd != NULL) {
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->SendMessage(WM_USER_SCROLLUPDATE, (WPARAM)this, (LPARAM)GetScrollPos(SB_VERT));
    }
    return lResult;
}
