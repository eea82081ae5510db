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

// The calling thread's map of one wrapper class (see the MapH... functions).
typedef CHandleMap* (*AFX_PFN_UIMAP)(BOOL bCreate);

// The permanent wrapper of h; nullptr for none or for a null handle.
inline CObject* AfxLookupPermanentHandle(AFX_PFN_UIMAP pfnMap, HANDLE h)
{
    CHandleMap* pMap = pfnMap(FALSE);
    if (pMap == nullptr || h == nullptr)
        return nullptr;
    return pMap->LookupPermanent(h);
}

inline void AfxDeleteTempHandles(AFX_PFN_UIMAP pfnMap)
{
    if (CHandleMap* pMap = pfnMap(FALSE))
        pMap->DeleteTemp();
}

// Makes pOwner the permanent wrapper of h, stored in hMember (which must be empty).
template <class H>
BOOL AfxAttachHandle(AFX_PFN_UIMAP pfnMap, H& hMember, H h, CObject* pOwner)
{
    ASSERT(hMember == nullptr);
    if (h == nullptr || hMember != nullptr)
        return FALSE;
    pfnMap(TRUE)->SetPermanent(hMember = h, pOwner);
    return TRUE;
}

// Takes h out of the map when pOwner is its permanent wrapper.
inline void AfxUnmapHandle(AFX_PFN_UIMAP pfnMap, HANDLE h, CObject* pOwner)
{
    if (h == nullptr)
        return;
    CHandleMap* pMap = pfnMap(FALSE);
    if (pMap != nullptr && pMap->LookupPermanent(h) == pOwner)
        pMap->RemoveHandle(h);
}

// Empties hMember and returns the handle it held.
template <class H>
H AfxDetachHandle(AFX_PFN_UIMAP pfnMap, H& hMember, CObject* pOwner)
{
    H h = hMember;
    AfxUnmapHandle(pfnMap, h, pOwner);
    hMember = nullptr;
    return h;
}
