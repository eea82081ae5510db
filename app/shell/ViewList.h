// The main frame's five views, in the order of the view commands: dialog
// template id and run-time class. The document template creates the first,
// the frame creates the others from this one table.
#pragma once

#include <afxwin.h>

#define VELK_VIEW_COUNT 5

struct VELK_VIEW_ENTRY
{
    UINT nTemplateId;
    CRuntimeClass* pClass;
};

extern const VELK_VIEW_ENTRY g_aVELKViews[VELK_VIEW_COUNT];
