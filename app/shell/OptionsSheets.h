// Opening the options sheets, for callers that cannot see the sheet classes
// (the widget messages and the device messages share names).
#pragma once

class CWnd;

// The program options, modal, with the given page first.
void VELKShowProgOptions(CWnd* pParent, UINT nSelectPage);
// The project's properties, modal, with the given page first.
void VELKShowDocOptions(CWnd* pParent, UINT nSelectPage);
