// Turns the standard controls of a dialog into toolkit controls in one pass.
#pragma once

#include <afxwin.h>

// Walks the dialog's direct children and attaches a self-deleting toolkit
// control object, chosen by window class (and button type), to every child
// that has no permanent window object yet; group boxes are then moved to the
// bottom of the Z order, in the order met. Nothing happens for a null handle
// or one that is not a window.
void SubclassChildControls(HWND hWndDialog);
