/*
 * Lets the tool bar around a control answer the control's tooltip hit test: the question is
 * restated in the bar's coordinates, asked through the bar's own OnToolHitTest, and the caller's
 * structure is then restored, without any text left in it.
 */
#include "toolkit/controls/ExtBarToolHitTest.h"

#include "toolkit/paint/ExtPaintBarInfo.h"

INT_PTR ExtBarToolHitTest(HWND hWndCtrl, HWND hWndBar, CPoint point, TOOLINFO* pTI, const CToolTipCtrl& tipOwn,
                          const std::function<void(LPCTSTR)>& showText)
{
    IExtPaintBar* pPaintBar = hWndBar != NULL ? ExtPaintGetBar(hWndBar) : NULL;
    CWnd* pBar = pPaintBar != NULL && pPaintBar->PaintBar_IsToolBar() ? CWnd::FromHandlePermanent(hWndBar) : NULL;
    if (pBar == NULL)
        return -2;
    POINT pt = point;
    ::MapWindowPoints(hWndCtrl, hWndBar, &pt, 1);
    RECT rcTool = {0, 0, 0, 0};
    HWND hWndTool = NULL;
    if (pTI != NULL) {
        rcTool = pTI->rect;
        hWndTool = pTI->hwnd;
        ::MapWindowPoints(hWndCtrl, hWndBar, (POINT*)&pTI->rect, 2);
        pTI->hwnd = hWndBar;
    }
    const INT_PTR nHit = pBar->OnToolHitTest(CPoint(pt), pTI);
    if (pTI == NULL)
        return -1;
    pTI->rect = rcTool;
    pTI->hwnd = hWndTool;
    if (pTI->lpszText != NULL && pTI->lpszText != LPSTR_TEXTCALLBACK) {
        // showText must copy what it wants to keep, because the buffer is freed as soon as it
        // returns.
        if (nHit != -1 && (tipOwn.GetSafeHwnd() == NULL || !::IsWindowVisible(tipOwn.GetSafeHwnd())))
            showText(pTI->lpszText);
        free(pTI->lpszText);
    }
    pTI->lpszText = NULL;
    return -1;
}
