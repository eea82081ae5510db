// What the project's panes and dialogs share: the context menu built from
// resource strings (text and accelerator split at the tab), the hand-over of
// key messages to the main window (so that the frame's accelerators work in a
// pane), the header clicks of a pane's list and the texts of labels.
#pragma once

#include <afxwin.h>

class CListCtrlEx;
class CStaticPlus;

struct PANE_MENU_ITEM
{
    UINT nTextID; // 0: separator
    UINT nCmdID;
    UINT nIconID; // 0: none
    BOOL bEnabled;
};

// Shows the toolkit popup menu at the screen point; the commands go to pWnd.
void ZeigePaneMenu(CWnd* pWnd, CPoint ptBildschirm, const PANE_MENU_ITEM* pItems, int nItems);
// TRUE when the main window took the key message.
BOOL TastenAnHauptfenster(CWnd* pPane, MSG* pMsg);
// A 16 x 16 icon of the program's resources (shared, not to be destroyed).
HICON LadePaneIcon(UINT nID);
// TRUE for the header click that the list control hands on to its parent
// (the list's id in wParam); the platform's own copy of it (id 0) is skipped,
// so that one click sorts once.
BOOL IstKopfKlick(CListCtrlEx& liste, WPARAM wParam, const NMHDR* pHdr);
// The label's text, drawn by the label and kept as its window text.
void SetzeText(CStaticPlus& label, LPCTSTR pszText);
// Adds a tool tip with the string for the control to the application's
// general tool-tip control. Installed by the application (MainFrmProjekt.cpp);
// NULL: the panes show no tool tips.
extern void (*g_pfnPaneToolTip)(CWnd* pWnd, UINT nTextID);
// The tool tips of a pane's controls: pairs of control id and string id.
void SetzeToolTips(CWnd* pPane, const UINT (*pPaare)[2], int nPaare);
