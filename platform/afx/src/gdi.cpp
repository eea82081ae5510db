// Drawing objects, device contexts and their per-thread handle maps.
#include <afxwin.h>

#include "gdimaps.h"

/////////////////////////////////////////////////////////////////////////////
// Handle maps

namespace {

// Given to the handle map as its maker of temporary wrappers. Extended pens are CPen objects too,
// and a kind not listed gets a plain CGdiObject.
CObject* NewTempGdiObject(HANDLE h)
{
    // A wrapper of the object's own kind, so casts of FromHandle are sound.
    CGdiObject* p;
    switch (::GetObjectType((HGDIOBJ)h)) {
        case OBJ_PEN:
        case OBJ_EXTPEN: p = new CPen; break;
        case OBJ_BRUSH: p = new CBrush; break;
        case OBJ_FONT: p = new CFont; break;
        case OBJ_BITMAP: p = new CBitmap; break;
        case OBJ_PAL: p = new CPalette; break;
        case OBJ_REGION: p = new CRgn; break;
        default: p = new CGdiObject; break;
    }
    p->m_hObject = (HGDIOBJ)h;
    return p;
}

// The handle is cleared first because ~CGdiObject calls DeleteObject, which would otherwise
// destroy a GDI object that someone else still uses.
void DeleteTempGdiObject(CObject* pObject)
{
    CGdiObject* p = static_cast<CGdiObject*>(pObject);
    p->m_hObject = nullptr; // the handle is not ours
    delete p;
}

// Output and attribute DC are the same handle in a temporary wrapper, so the m_hDC != m_hAttribDC
// tests throughout CDC skip their extra call.
CObject* NewTempDC(HANDLE h)
{
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = (HDC)h;
    return p;
}

// With m_hDC null ~CDC has nothing to delete, and the DC stays with whoever obtained it.
void DeleteTempDC(CObject* pObject)
{
    CDC* p = static_cast<CDC*>(pObject);
    p->m_hDC = p->m_hAttribDC = nullptr;
    delete p;
}

// Its address is passed to the attach, detach and cleanup helpers, so that they can reach the map
// themselves. With bCreate FALSE the result is null if this thread has no such map yet.
CHandleMap* MapHGDIOBJ(BOOL bCreate)
{
    return AfxGetUiHandleMap(afxMapHGDIOBJ, bCreate, &NewTempGdiObject, &DeleteTempGdiObject);
}

CHandleMap* MapHDC(BOOL bCreate)
{
    return AfxGetUiHandleMap(afxMapHDC, bCreate, &NewTempDC, &DeleteTempDC);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// The maps live in fiber-local storage: its callback frees them on the
// ending thread itself, after all its code has run.

namespace {

// One block per fiber, which means per thread where no fibers are used, with a slot for each map
// kind. A slot stays null until its map is first asked for with bCreate set.
struct UiMaps
{
    CHandleMap* maps[afxMapKinds] = {};
};

// The signature is the one FlsAlloc requires for its callback. Slots whose map was never created
// are null, which delete accepts.
void WINAPI FreeUiMaps(void* pData)
{
    auto* pMaps = static_cast<UiMaps*>(pData);
    if (pMaps == nullptr)
        return;
    for (CHandleMap*& pMap : pMaps->maps) {
        delete pMap;
        pMap = nullptr;
    }
    delete pMaps;
}

// The local static allocates one slot for the whole process at first use, and once only even if
// threads race for it. A failed allocation is remembered as well, so each later AfxGetUiHandleMap
// call throws again.
DWORD UiMapSlot()
{
    static const DWORD s_slot = ::FlsAlloc(&FreeUiMaps);
    return s_slot;
}

} // namespace

// Builds two levels on demand: the thread's UiMaps block and the map of the wanted kind within it.
// With bCreate FALSE nothing is allocated and the result may be null. The two function pointers
// count only when a map is created, so a kind must be requested with the same pair each time.
CHandleMap* AFXAPI AfxGetUiHandleMap(AfxUiMapKind nKind, BOOL bCreate, CHandleMap::PFN_NEWTEMP pfnNewTemp,
                                     CHandleMap::PFN_DELETETEMP pfnDeleteTemp)
{
    DWORD slot = UiMapSlot();
    if (slot == FLS_OUT_OF_INDEXES)
        AfxThrowMemoryException();
    // FlsGetValue sets the last error to 0 when it succeeds. Saving it lets a caller wrap a handle
    // first and still read the error of an earlier system call.
    DWORD dwLastError = ::GetLastError();
    auto* pMaps = static_cast<UiMaps*>(::FlsGetValue(slot));
    ::SetLastError(dwLastError);
    if (pMaps == nullptr) {
        if (!bCreate)
            return nullptr;
        pMaps = new UiMaps;
        ::FlsSetValue(slot, pMaps);
    }
    // A reference to the slot, so the assignment below stores the new map for later calls.
    CHandleMap*& pMap = pMaps->maps[nKind];
    if (pMap == nullptr && bCreate)
        pMap = new CHandleMap(pfnNewTemp, pfnDeleteTemp);
    return pMap;
}

/////////////////////////////////////////////////////////////////////////////
// CGdiObject

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject()
{
    // A wrapper with a handle destroys the GDI object along with itself. A handle that has to
    // outlive it must be taken out with Detach first.
    DeleteObject();
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    // Called through null pointers by design; hide 'this' from the optimiser.
    const CGdiObject* p = this;
    __asm__("" : "+r"(p));
    return p == nullptr ? nullptr : p->m_hObject;
}

// Gives the object attached to this handle or else a temporary wrapper. A temporary one does not
// own the handle and may vanish at the next DeleteTempMap, so the pointer must not be stored
// beyond the current message.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return static_cast<CGdiObject*>(MapHGDIOBJ(TRUE)->FromHandle(hObject));
}

void PASCAL CGdiObject::DeleteTempMap()
{
    AfxDeleteTempHandles(&MapHGDIOBJ);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    return AfxAttachHandle(&MapHGDIOBJ, m_hObject, hObject, this);
}

HGDIOBJ CGdiObject::Detach()
{
    return AfxDetachHandle(&MapHGDIOBJ, m_hObject, this);
}

// Detach comes first, so the map holds no entry for a handle value that GDI may reuse as soon as
// the object is deleted. With nothing attached the result is FALSE, and a second call does no
// harm. The object should first be selected out of any DC, as GDI will not delete a pen or brush
// in use.
BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    return ::DeleteObject(Detach());
}

// A constructor cannot return a result, so failure becomes an exception. Callers who prefer a
// FALSE to test can default-construct the object and call CreatePen themselves. The other
// constructors that create an object work the same way.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (!CreatePen(nPenStyle, nWidth, crColor))
        AfxThrowResourceException();
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    if (!CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle))
        AfxThrowResourceException();
}

CBrush::CBrush(COLORREF crColor)
{
    if (!CreateSolidBrush(crColor))
        AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    if (!CreateHatchBrush(nIndex, crColor))
        AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap)
{
    if (!CreatePatternBrush(pBitmap))
        AfxThrowResourceException();
}

// GDI keeps its own copy of the pattern, so the bitmap may be deleted while the brush lives on.
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

// The size is in tenths of a point, so 90 means 9 points. It is put into lfHeight unconverted,
// because CreatePointFontIndirect expects it there. The face name is cut to LF_FACESIZE - 1
// characters.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    lstrcpyn(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

// Without a DC the screen's is borrowed for its resolution and given back before the font is
// created. The caller's LOGFONT is not changed, as the work is done on a copy.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    HDC hDC = pDC != nullptr ? pDC->m_hAttribDC : ::GetDC(nullptr);
    // lfHeight in tenths of a point: to device units, then to logical units.
    LOGFONT lf = *lpLogFont;
    POINT pt;
    // 720 is 72 points to the inch times ten. For 10 points at 96 dots per inch, MulDiv(96, 100,
    // 720) gives 13, and in MM_TEXT lfHeight ends as -13.
    pt.y = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720);
    pt.x = 0;
    ::DPtoLP(hDC, &pt, 1);
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &ptOrg, 1);
    // Subtracting the converted origin removes the DC's window and viewport offsets, so that a
    // length is left and not a position. The negative sign asks GDI for that character height
    // instead of the cell height.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (pDC == nullptr)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    return Attach(::LoadBitmap(hInst, lpszResourceName));
}

// The format follows what is selected in the DC passed in. A new memory DC holds a monochrome
// bitmap and gives a monochrome result, so for colour pass the window's or screen's DC.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    return Attach(::CreateHalftonePalette(pDC->GetSafeHdc()));
}

/////////////////////////////////////////////////////////////////////////////
// CDC

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr), m_bPrinting(FALSE)
{}

// Suits DCs that were created and may be deleted. DCs borrowed from a window must be released
// instead, so CPaintDC, CClientDC and CWindowDC do that in their own destructors, which run first
// and leave m_hDC null.
CDC::~CDC()
{
    if (m_hDC != nullptr)
        ::DeleteDC(Detach());
}

// Accepts a null object like CGdiObject::GetSafeHandle; the asm statement keeps the compiler from
// assuming a non-null this and dropping the test.
HDC CDC::GetSafeHdc() const
{
    const CDC* p = this;
    __asm__("" : "+r"(p));
    return p == nullptr ? nullptr : p->m_hDC;
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    return static_cast<CDC*>(MapHDC(TRUE)->FromHandle(hDC));
}

void PASCAL CDC::DeleteTempMap()
{
    AfxDeleteTempHandles(&MapHDC);
}

// m_hDC receives the drawing and m_hAttribDC answers the queries. After Attach both are the same
// DC; a later SetAttribDC can separate them, for example to measure for a printer while drawing on
// the screen. No attribute DC may be set when this is called.
BOOL CDC::Attach(HDC hDC)
{
    ASSERT(m_hAttribDC == nullptr);
    if (!AfxAttachHandle(&MapHDC, m_hDC, hDC, this))
        return FALSE;
    SetAttribDC(m_hDC);
    return TRUE;
}

// Removes the map entry and clears both members, but frees nothing. The caller must give the
// returned handle back in the way it was obtained: DeleteDC, ReleaseDC or EndPaint. A separate
// attribute DC is only let go and not returned.
HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    AfxUnmapHandle(&MapHDC, hDC, this);
    ReleaseAttribDC();
    ReleaseOutputDC();
    return hDC;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::ResetDC(const DEVMODE* lpDevMode)
{
    return ::ResetDC(m_hAttribDC, lpDevMode) != nullptr;
}

// With a single DC the result is its save level. Separate DCs may stand at different levels, say 3
// and 1, so -1 is returned, which tells RestoreDC to undo the latest save on each.
int CDC::SaveDC()
{
    int nRet = 0;
    if (m_hAttribDC != nullptr)
        nRet = ::SaveDC(m_hAttribDC);
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0)
        nRet = -1; // the two cannot be restored to one level by number
    return nRet;
}

// With separate DCs the output DC is restored first; if that fails, the attribute DC is left as it
// is and the result is FALSE.
BOOL CDC::RestoreDC(int nSavedDC)
{
    BOOL bRetVal = TRUE;
    if (m_hDC != m_hAttribDC)
        bRetVal = ::RestoreDC(m_hDC, nSavedDC);
    if (m_hAttribDC != nullptr)
        bRetVal = bRetVal && ::RestoreDC(m_hAttribDC, nSavedDC);
    return bRetVal;
}

CGdiObject* PASCAL CDC::SelectGdiObject(HDC hDC, HGDIOBJ h)
{
    return CGdiObject::FromHandle(::SelectObject(hDC, h));
}

// The shared step behind the typed overloads. Separate DCs both get the object, so that measuring
// agrees with drawing, and the old object returned is the attribute DC's if there is one.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    HGDIOBJ hOld = nullptr;
    if (m_hDC != m_hAttribDC)
        hOld = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC != nullptr)
        hOld = ::SelectObject(m_hAttribDC, hObject);
    return hOld;
}

// A null pointer selects nothing, so the current object stays in place. The result may be a
// temporary wrapper and is meant for selecting back within the same message.
CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    return CGdiObject::FromHandle(SelectObject(pObject->m_hObject));
}

// The cast holds because GDI returns the previous object of the same kind and NewTempGdiObject
// wraps it in the matching class. The brush, font and bitmap overloads rest on the same rule.
CPen* CDC::SelectObject(CPen* pPen)
{
    return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pPen)));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(pBrush)));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(pFont)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(pBitmap)));
}

int CDC::SelectObject(CRgn* pRgn)
{
    // Selecting a region sets the clipping region; the result is its type.
    int nRetVal = GDI_ERROR;
    // The general overload cannot serve here, because it would pass the returned region type to
    // FromHandle as if it were a handle.
    HGDIOBJ hRgn = pRgn->GetSafeHandle();
    if (m_hDC != m_hAttribDC)
        nRetVal = (int)(INT_PTR)::SelectObject(m_hDC, hRgn);
    if (m_hAttribDC != nullptr)
        nRetVal = (int)(INT_PTR)::SelectObject(m_hAttribDC, hRgn);
    return nRetVal;
}

// The result wraps the object that was selected before, not the stock object. Stock objects belong
// to the system and need no deletion.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    if (hObject == nullptr)
        return nullptr;
    return CGdiObject::FromHandle(SelectObject(hObject));
}

// GDI does not take palettes through SelectObject, hence the separate call. It goes to the output
// DC only.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
}

// An attribute is set on the output DC (if separate) and on the attribute
// DC; the old value is the attribute DC's.
#define VELK_SET_BOTH(call_out, call_attr, type, initial)                                                              \
    type old = initial;                                                                                                \
    if (m_hDC != m_hAttribDC)                                                                                          \
        old = call_out;                                                                                                \
    if (m_hAttribDC != nullptr)                                                                                        \
        old = call_attr;                                                                                               \
    return old

// With no DC attached neither call is made and the result is CLR_INVALID, the value GDI itself
// uses for failure. The setters below differ only in that initial value and in the GDI call.
COLORREF CDC::SetBkColor(COLORREF crColor)
{
    VELK_SET_BOTH(::SetBkColor(m_hDC, crColor), ::SetBkColor(m_hAttribDC, crColor), COLORREF, CLR_INVALID);
}

int CDC::SetBkMode(int nBkMode)
{
    VELK_SET_BOTH(::SetBkMode(m_hDC, nBkMode), ::SetBkMode(m_hAttribDC, nBkMode), int, 0);
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    VELK_SET_BOTH(::SetPolyFillMode(m_hDC, nPolyFillMode), ::SetPolyFillMode(m_hAttribDC, nPolyFillMode), int, 0);
}

int CDC::SetROP2(int nDrawMode)
{
    VELK_SET_BOTH(::SetROP2(m_hDC, nDrawMode), ::SetROP2(m_hAttribDC, nDrawMode), int, 0);
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    VELK_SET_BOTH(::SetStretchBltMode(m_hDC, nStretchMode), ::SetStretchBltMode(m_hAttribDC, nStretchMode), int, 0);
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    VELK_SET_BOTH(::SetTextColor(m_hDC, crColor), ::SetTextColor(m_hAttribDC, crColor), COLORREF, CLR_INVALID);
}

int CDC::SetMapMode(int nMapMode)
{
    VELK_SET_BOTH(::SetMapMode(m_hDC, nMapMode), ::SetMapMode(m_hAttribDC, nMapMode), int, 0);
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    VELK_SET_BOTH(::SetTextAlign(m_hDC, nFlags), ::SetTextAlign(m_hAttribDC, nFlags), UINT, GDI_ERROR);
}

int CDC::SetTextJustification(int nBreakExtra, int nBreakCount)
{
    VELK_SET_BOTH(::SetTextJustification(m_hDC, nBreakExtra, nBreakCount),
                  ::SetTextJustification(m_hAttribDC, nBreakExtra, nBreakCount), int, 0);
}

// 0x80000000 is what the GDI call returns on failure; 0 would not do, being an ordinary spacing.
int CDC::SetTextCharacterExtra(int nCharExtra)
{
    VELK_SET_BOTH(::SetTextCharacterExtra(m_hDC, nCharExtra), ::SetTextCharacterExtra(m_hAttribDC, nCharExtra), int,
                  0x80000000);
}

#undef VELK_SET_BOTH

// Like the other mapping functions below, this changes both DCs alike, so that coordinates mean
// the same in each. The second call overwrites pt, which makes the attribute DC's old origin the
// result.
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT pt = {};
    // VERIFY still evaluates its argument in release builds, where ASSERT drops it, so the origin
    // is set there too.
    if (m_hDC != m_hAttribDC)
        VERIFY(::SetViewportOrgEx(m_hDC, x, y, &pt));
    if (m_hAttribDC != nullptr)
        VERIFY(::SetViewportOrgEx(m_hAttribDC, x, y, &pt));
    return pt;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT pt = {};
    if (m_hDC != m_hAttribDC)
        VERIFY(::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt));
    if (m_hAttribDC != nullptr)
        VERIFY(::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &pt));
    return pt;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE size = {};
    if (m_hDC != m_hAttribDC)
        VERIFY(::SetViewportExtEx(m_hDC, cx, cy, &size));
    if (m_hAttribDC != nullptr)
        VERIFY(::SetViewportExtEx(m_hAttribDC, cx, cy, &size));
    return size;
}

// Each extent is multiplied by the first number and divided by the second: 200 with 3 and 4
// becomes 150. None of the four factors may be 0.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE size = {};
    if (m_hDC != m_hAttribDC)
        VERIFY(::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &size));
    if (m_hAttribDC != nullptr)
        VERIFY(::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &size));
    return size;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT pt = {};
    if (m_hDC != m_hAttribDC)
        VERIFY(::SetWindowOrgEx(m_hDC, x, y, &pt));
    if (m_hAttribDC != nullptr)
        VERIFY(::SetWindowOrgEx(m_hAttribDC, x, y, &pt));
    return pt;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT pt = {};
    if (m_hDC != m_hAttribDC)
        VERIFY(::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &pt));
    if (m_hAttribDC != nullptr)
        VERIFY(::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &pt));
    return pt;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE size = {};
    if (m_hDC != m_hAttribDC)
        VERIFY(::SetWindowExtEx(m_hDC, cx, cy, &size));
    if (m_hAttribDC != nullptr)
        VERIFY(::SetWindowExtEx(m_hAttribDC, cx, cy, &size));
    return size;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE size = {};
    if (m_hDC != m_hAttribDC)
        VERIFY(::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &size));
    if (m_hAttribDC != nullptr)
        VERIFY(::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &size));
    return size;
}

// Converts a size, not a point: the origins play no part, and the absolute values keep a positive
// size positive even where the y axis runs upwards. With a window extent of 1000 over a viewport
// extent of 500, 50 device units become MulDiv(50, 1000, 500) = 100.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
}

// The reverse of DPtoLP. MulDiv rounds to the nearest unit, so a round trip may not be exact: with
// extents of 1000 and 500, 101 becomes 51 and comes back as 102.
void CDC::LPtoDP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
}

// 1 inch = 2540 HIMETRIC units.
void CDC::DPtoHIMETRIC(LPSIZE lpSize) const
{
    // The scale is the DC's resolution alone, whatever the mapping mode: at 96 pixels per inch 96
    // pixels give 2540 units and 48 give 1270.
    int cxPerInch = GetDeviceCaps(LOGPIXELSX);
    int cyPerInch = GetDeviceCaps(LOGPIXELSY);
    lpSize->cx = ::MulDiv(lpSize->cx, 2540, cxPerInch);
    lpSize->cy = ::MulDiv(lpSize->cy, 2540, cyPerInch);
}

void CDC::HIMETRICtoDP(LPSIZE lpSize) const
{
    int cxPerInch = GetDeviceCaps(LOGPIXELSX);
    int cyPerInch = GetDeviceCaps(LOGPIXELSY);
    lpSize->cx = ::MulDiv(lpSize->cx, cxPerInch, 2540);
    lpSize->cy = ::MulDiv(lpSize->cy, cyPerInch, 2540);
}

// Goes by way of whole device units, so detail finer than one pixel is lost. HIMETRICtoLP takes
// the same way back, in the opposite order.
void CDC::LPtoHIMETRIC(LPSIZE lpSize) const
{
    LPtoDP(lpSize);
    DPtoHIMETRIC(lpSize);
}

void CDC::HIMETRICtoLP(LPSIZE lpSize) const
{
    HIMETRICtoDP(lpSize);
    DPtoLP(lpSize);
}

// A null pRgn removes the clipping region, since GetSafeHandle accepts a null object. GDI works
// with a copy, so the caller keeps the region and may delete it afterwards.
int CDC::SelectClipRgn(CRgn* pRgn)
{
    int nRetVal = ERROR;
    HRGN hRgn = (HRGN)pRgn->GetSafeHandle();
    if (m_hDC != m_hAttribDC)
        nRetVal = ::SelectClipRgn(m_hDC, hRgn);
    if (m_hAttribDC != nullptr)
        nRetVal = ::SelectClipRgn(m_hAttribDC, hRgn);
    return nRetVal;
}

// nMode says how the region is combined with the present clipping, such as RGN_AND or RGN_DIFF. A
// null region is valid only with RGN_COPY, where it resets the clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    int nRetVal = ERROR;
    HRGN hRgn = (HRGN)pRgn->GetSafeHandle();
    if (m_hDC != m_hAttribDC)
        nRetVal = ::ExtSelectClipRgn(m_hDC, hRgn, nMode);
    if (m_hAttribDC != nullptr)
        nRetVal = ::ExtSelectClipRgn(m_hAttribDC, hRgn, nMode);
    return nRetVal;
}

// Both DCs are clipped alike, so that clipping queries on the attribute DC match what the output
// DC will draw. The result is the type of the new region, or ERROR with no DC.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC != nullptr)
        nRetVal = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
    return nRetVal;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC != nullptr)
        nRetVal = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
    return nRetVal;
}

int CDC::OffsetClipRgn(int x, int y)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::OffsetClipRgn(m_hDC, x, y);
    if (m_hAttribDC != nullptr)
        nRetVal = ::OffsetClipRgn(m_hAttribDC, x, y);
    return nRetVal;
}

// Keeps drawing out of the parts of pWnd that are waiting to be repainted anyway.
int CDC::ExcludeUpdateRgn(CWnd* pWnd)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC)
        nRetVal = ::ExcludeUpdateRgn(m_hDC, pWnd->GetSafeHwnd());
    if (m_hAttribDC != nullptr)
        nRetVal = ::ExcludeUpdateRgn(m_hAttribDC, pWnd->GetSafeHwnd());
    return nRetVal;
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT pt = {};
    if (m_hDC != m_hAttribDC)
        VERIFY(::MoveToEx(m_hDC, x, y, &pt));
    if (m_hAttribDC != nullptr)
        VERIFY(::MoveToEx(m_hAttribDC, x, y, &pt));
    return pt;
}

BOOL CDC::LineTo(int x, int y)
{
    // Keeps the attribute DC's current position in step.
    if (m_hAttribDC != nullptr && m_hDC != m_hAttribDC)
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // An opaque ExtTextOut with no characters fills the rectangle with the background colour and
    // needs no brush. Only the output DC's colour is changed, and it is put back, so a separate
    // attribute DC is not involved.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

// The top right and bottom left corners belong to clrBottomRight. With x 10, y 10, cx 20 and cy 5,
// the top line covers columns 10 to 28 and the left line rows 10 to 13.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The width of -1 gives a rectangle from 30 back to 29 in that example, which is the last
    // column inside the edge. The bottom line does the same with its height and lands on row 14.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin)
{
    LONG l = ::TabbedTextOut(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
    // The width comes in the low word and the height in the high word, so neither can be reported
    // beyond 16 bits.
    return CSize((short)LOWORD(l), (short)HIWORD(l));
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

// Measures on the attribute DC, which is the one to use for layout. GetOutputTextExtent asks the
// output DC, and the two can differ when the DCs are separate.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {};
    VERIFY(::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &size));
    return size;
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {};
    VERIFY(::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size));
    return size;
}

// ReleaseBuffer has to follow before rString is used again, because it sets the length from the
// terminator GDI has written.
int CDC::GetTextFace(CString& rString) const
{
    int nResult = ::GetTextFace(m_hAttribDC, LF_FACESIZE, rString.GetBuffer(LF_FACESIZE));
    rString.ReleaseBuffer();
    return nResult;
}

// The zeroed fields matter: a null lpszOutput sends the job to the DC's own device and not to a
// file.
int CDC::StartDoc(LPCTSTR lpszDocName)
{
    DOCINFO di = {};
    di.cbSize = sizeof(DOCINFO);
    di.lpszDocName = lpszDocName;
    return StartDoc(&di);
}

/////////////////////////////////////////////////////////////////////////////
// Window DCs

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->GetSafeHwnd())
{
    // BeginPaint marks the window's update region as painted, so this class belongs in the
    // handling of WM_PAINT. m_ps is a member because EndPaint needs the same structure again.
    if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
        AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
    if (m_hDC != nullptr) {
        ::EndPaint(m_hWnd, &m_ps);
        // Leaves m_hDC null, so ~CDC, which runs next, does not call DeleteDC on a DC that
        // EndPaint has given back.
        Detach();
    }
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    // A null window handle gives a DC for the whole screen.
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}

CClientDC::~CClientDC()
{
    // ReleaseDC needs the same window handle that GetDC was given, which is why m_hWnd is kept.
    // Detach passes the DC on and leaves nothing for ~CDC to delete.
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    // Covers the whole window with caption and borders, with the origin at the window's top left
    // corner and not the client area's.
    if (!Attach(::GetWindowDC(m_hWnd)))
        AfxThrowResourceException();
}

CWindowDC::~CWindowDC()
{
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}
