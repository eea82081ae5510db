// Per-thread handle maps of the drawing objects, device contexts, menus and
// image lists (internal to the library).
#pragma once

#include <afxwin.h>

enum AfxUiMapKind
{
    afxMapHGDIOBJ,
    afxMapHDC,
    afxMapHMENU,
    afxMapHIMAGELIST,
    afxMapKinds
};

// The calling thread's map of that kind; made on first use when bCreate.
// The maps of a thread are freed when the thread ends.
CHandleMap* AFXAPI AfxGetUiHandleMap(AfxUiMapKind nKind, BOOL bCreate, CHandleMap::PFN_NEWTEMP pfnNewTemp,
                                     CHandleMap::PFN_DELETETEMP pfnDeleteTemp);
