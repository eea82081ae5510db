// What the two panes share: the context menu built from resource strings
// (text and accelerator split at the tab) and the hand-over of key messages to
// the main window, so that the frame's accelerators work in a pane.
#pragma once

#include <afxwin.h>

struct PANE_MENU_ITEM
{
    UINT nTextID;       // 0: separator
    UINT nCmdID;
    UINT nIconID;       // 0: none
    BOOL bEnabled;
};

// Shows the toolkit popup menu at the screen point; the commands go to pWnd.
void ZeigePaneMenu(CWnd* pWnd, CPoint ptBildschirm, const PANE_MENU_ITEM* pItems, int nItems);
// TRUE when the main window took the key message.
BOOL TastenAnHauptfenster(CWnd* pPane, MSG* pMsg);
// A 16 x 16 icon of the program's resources (shared, not to be destroyed).
HICON LadePaneIcon(UINT nID);
