// CExtCmdIcon and CExtImageList.
#include "toolkit/core/ExtCmdIcon.h"
#include <afxgdiscope.h>

// These three hooks are static, so one setting serves all icons, and each may stay NULL. Without
// the first, GenerateDisabledState greys the normal bitmap itself. Without the second,
// CreateMarkIcon fails for the real marks but can still make an empty icon. Without the third, the
// default mark colour is COLOR_BTNTEXT.
CExtCmdIcon::PFN_BuildDisabledImage CExtCmdIcon::g_pfnBuildDisabledImage = NULL;
CExtCmdIcon::PFN_PaintMark CExtCmdIcon::g_pfnPaintMark = NULL;
CExtCmdIcon::PFN_GetMarkColor CExtCmdIcon::g_pfnGetMarkColor = NULL;

CExtCmdIcon::CExtCmdIcon() : m_dwFlags(0)
{}

CExtCmdIcon::CExtCmdIcon(const CExtCmdIcon& other) : m_dwFlags(0)
{
    AssignFromOther(other);
}

CExtCmdIcon& CExtCmdIcon::operator=(const CExtCmdIcon& other)
{
    AssignFromOther(other);
    return *this;
}

CExtCmdIcon::~CExtCmdIcon()
{
    CExtCmdIcon::Empty();
}

// Makes this icon a copy of the other, taking a state bitmap only when its flag bit is set (1
// disabled, 2 and 4 the other two). An unflagged bitmap is merely derived, so it is left behind
// and the copy starts without it.
void CExtCmdIcon::AssignFromOther(const CExtCmdIcon& other)
{
    // Self-assignment has to stop here, because the Empty call below would wipe the source before
    // it is read.
    if (&other == this)
        return;
    Empty();
    m_dwFlags = other.m_dwFlags;
    m_bmpNormal = other.m_bmpNormal;
    if (m_dwFlags & 1)
        m_bmpDisabled = other.m_bmpDisabled;
    if (m_dwFlags & 2)
        m_bmpState2 = other.m_bmpState2;
    if (m_dwFlags & 4)
        m_bmpState3 = other.m_bmpState3;
    OnContentChanged();
}

// With bKeepIcon false the icon handle passes to this method, which destroys it once the bitmap
// has been read. A NULL handle just leaves the icon empty.
void CExtCmdIcon::AssignFromHICON(HICON hIcon, bool bKeepIcon, bool bNoImageList)
{
    Empty();
    if (hIcon == NULL)
        return;
    m_bmpNormal.AssignFromHICON(hIcon, bNoImageList);
    if (!bKeepIcon)
        ::DestroyIcon(hIcon);
    OnContentChanged();
}

void CExtCmdIcon::AssignFromHBITMAP(HBITMAP hBitmap, COLORREF clrTransparent, const RECT* pPart, bool bKeepBitmap)
{
    Empty();
    if (hBitmap == NULL)
        return;
    bool bLoaded = m_bmpNormal.AssignFromHBITMAP(hBitmap, pPart, false, false);
    // COLORREF(-1) means no transparent colour. Otherwise the bitmap is first made 32-bit, and the
    // colour is keyed out only if that conversion succeeded.
    if (bLoaded && clrTransparent != COLORREF(-1) && m_bmpNormal.Make32(false))
        m_bmpNormal.MakeColorTransparent(clrTransparent, 0, 0, NULL);
    // the handle is handed over: it is released whether or not it could be read
    if (!bKeepBitmap)
        ::DeleteObject(hBitmap);
    OnContentChanged();
}

bool CExtCmdIcon::IsEmpty() const
{
    return m_bmpNormal.IsEmpty();
}

void CExtCmdIcon::Empty()
{
    m_dwFlags = 0;
    m_bmpNormal.Empty();
    m_bmpDisabled.Empty();
    m_bmpState2.Empty();
    m_bmpState3.Empty();
    OnContentChanged();
}

// The flags go first in the archive because they tell the loader which state bitmaps follow the
// normal one. Both branches must keep the same order, or the reads fall out of step with the
// stored data.
void CExtCmdIcon::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_dwFlags;
        m_bmpNormal.Serialize(ar);
        if (m_dwFlags & 1)
            m_bmpDisabled.Serialize(ar);
        if (m_dwFlags & 2)
            m_bmpState2.Serialize(ar);
        if (m_dwFlags & 4)
            m_bmpState3.Serialize(ar);
    } else {
        Empty();
        DWORD dw = 0;
        ar >> dw;
        m_dwFlags = dw;
        m_bmpNormal.Serialize(ar);
        if (m_dwFlags & 1)
            m_bmpDisabled.Serialize(ar);
        if (m_dwFlags & 2)
            m_bmpState2.Serialize(ar);
        if (m_dwFlags & 4)
            m_bmpState3.Serialize(ar);
        OnContentChanged();
    }
}

SIZE CExtCmdIcon::GetSize() const
{
    return m_bmpNormal.GetSize();
}

// Only drops the derived bitmaps. GetStateBitmap builds the disabled one again when a paint next
// needs it, using the paint manager passed at that time.
void CExtCmdIcon::OnGlobalPaintManagerChanged()
{
    ClearDerivedStates();
}

// A clear bit marks a bitmap as derived and disposable. Bitmaps whose bit is set belong to the
// icon's own content and survive.
void CExtCmdIcon::ClearDerivedStates()
{
    if (!(m_dwFlags & 1))
        m_bmpDisabled.Empty();
    if (!(m_dwFlags & 2))
        m_bmpState2.Empty();
    if (!(m_dwFlags & 4))
        m_bmpState3.Empty();
}

void CExtCmdIcon::OnContentChanged()
{}

void CExtCmdIcon::GenerateDisabledState(CExtPaintManager* pPM)
{
    if (IsEmpty() || (m_dwFlags & 1) != 0)
        return;
    // Once the hook is called its answer is final: if it returns false, the built-in greying below
    // is not tried.
    if (pPM != NULL && g_pfnBuildDisabledImage != NULL) {
        if (g_pfnBuildDisabledImage(pPM, this))
            OnContentChanged();
        return;
    }
    m_bmpDisabled = m_bmpNormal;
    // The copy is made 32-bit before AdjustAlpha, since fading needs an alpha channel to work on.
    m_bmpDisabled.Make32(false);
    m_bmpDisabled.MakeGrayscale(::GetSysColor(COLOR_BTNFACE), NULL);
    m_bmpDisabled.AdjustAlpha(-0.5, NULL);
    OnContentChanged();
}

// The default disabled bitmap has the current COLOR_BTNFACE baked into its pixels, so the setting,
// display and theme handlers all come here to rebuild it.
void CExtCmdIcon::RegenerateStates(CExtPaintManager* pPM)
{
    ClearDerivedStates();
    GenerateDisabledState(pPM);
}

void CExtCmdIcon::OnSettingChange(CExtPaintManager* pPM, WPARAM, LPARAM)
{
    RegenerateStates(pPM);
}
void CExtCmdIcon::OnDisplayChange(CExtPaintManager* pPM, int, int, int)
{
    RegenerateStates(pPM);
}
void CExtCmdIcon::OnThemeChanged(CExtPaintManager* pPM, WPARAM, LPARAM)
{
    RegenerateStates(pPM);
}

bool CExtCmdIcon::Scale(const SIZE& size)
{
    if (IsEmpty() || size.cx < 1 || size.cy < 1)
        return false;
    SIZE sz = GetSize();
    if (sz.cx == size.cx && sz.cy == size.cy)
        return true;
    // All the non-empty bitmaps are resized together, because Paint uses the normal bitmap's size
    // as the source rectangle for whichever state it draws.
    CExtBitmap* arr[4] = {&m_bmpNormal, &m_bmpDisabled, &m_bmpState2, &m_bmpState3};
    for (CExtBitmap* p : arr)
        if (!p->IsEmpty() && !p->Scale(size.cx, size.cy))
            return false;
    OnContentChanged();
    return true;
}

bool CExtCmdIcon::AssignScaled(const CExtCmdIcon& other, const SIZE& size)
{
    if (other.IsEmpty() || size.cx <= 0 || size.cy <= 0)
        return false;
    Empty();
    AssignFromOther(other);
    return Scale(size);
}

HICON CExtCmdIcon::ExtractHICON(bool bMapSysColors, COLORREF clrTransparent) const
{
    return IsEmpty() ? NULL : m_bmpNormal.CreateHICON(bMapSysColors, clrTransparent);
}

// Returns a reference to a member, so it is valid only as long as the icon lives and its content
// can change with the next assignment. States other than 1 to 3 give the normal bitmap, which also
// stands in when the requested one is still empty after the attempt to generate it.
CExtBitmap& CExtCmdIcon::GetStateBitmap(int nState, CExtPaintManager* pPM)
{
    CExtBitmap* p = NULL;
    switch (nState) {
        case 1: p = &m_bmpDisabled; break;
        case 2: p = &m_bmpState2; break;
        case 3: p = &m_bmpState3; break;
        default: return m_bmpNormal;
    }
    if (p->IsEmpty() && !m_bmpNormal.IsEmpty())
        GenerateDisabledState(pPM);
    return p->IsEmpty() ? m_bmpNormal : *p;
}

void CExtCmdIcon::Paint(CExtPaintManager* pPM, HDC hDC, int x, int y, int cx, int cy, int nState, BYTE nAlpha)
{
    // State 4 draws nothing, and neither does a zero width or height. A negative extent means the
    // icon's own: a 16x16 icon painted with cx = -1 and cy = 32 comes out 16 wide and 32 high.
    if (nState == 4 || hDC == NULL || IsEmpty() || cx == 0 || cy == 0)
        return;
    SIZE sz = GetSize();
    if (cx < 0)
        cx = sz.cx;
    if (cy < 0)
        cy = sz.cy;
    CExtBitmap& bmp = GetStateBitmap(nState, pPM);
    if (!bmp.IsEmpty())
        bmp.AlphaBlend(hDC, x, y, cx, cy, 0, 0, sz.cx, sz.cy, nAlpha);
}

void CExtCmdIcon::PaintRect(CExtPaintManager* pPM, HDC hDC, const RECT& rc, int nState, BYTE nAlpha)
{
    Paint(pPM, hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, nState, nAlpha);
}

bool CExtCmdIcon::CreateCheckMark(CExtPaintManager* pPM, COLORREF clrMark, COLORREF clrBk, int cx, int cy)
{
    return CreateMarkIcon(0, pPM, clrMark, clrBk, cx, cy);
}

bool CExtCmdIcon::CreateIndeterminateMark(CExtPaintManager* pPM, COLORREF clrMark, COLORREF clrBk, int cx, int cy)
{
    return CreateMarkIcon(1, pPM, clrMark, clrBk, cx, cy);
}

bool CExtCmdIcon::CreateRadioDot(CExtPaintManager* pPM, COLORREF clrMark, COLORREF clrBk, int cx, int cy)
{
    return CreateMarkIcon(2, pPM, clrMark, clrBk, cx, cy);
}

bool CExtCmdIcon::CreateEmpty(CExtPaintManager* pPM, COLORREF clr, int cx, int cy)
{
    return CreateMarkIcon(-1, pPM, clr, clr, cx, cy);
}

// Paints a mark on a plain background, then turns that background transparent. Kinds 0 to 2 go to
// the paint hook; -1 skips it and leaves a fully keyed-out bitmap of the requested size. The icon
// is emptied before most of the checks, so a later failure leaves it empty.
bool CExtCmdIcon::CreateMarkIcon(int nKind, CExtPaintManager* pPM, COLORREF clrMark, COLORREF clr, int cx, int cy)
{
    if (cx <= 0 || cy <= 0)
        return false;
    Empty();
    if (nKind >= 0) {
        if (g_pfnPaintMark == NULL)
            return false;
        if (clrMark == COLORREF(-1))
            clrMark = g_pfnGetMarkColor ? g_pfnGetMarkColor(pPM) : ::GetSysColor(COLOR_BTNTEXT);
        // The background must differ from the mark, or keying it out would erase the mark too.
        // Magenta is the default, and a magenta mark gets light green instead.
        if (clr == COLORREF(-1))
            clr = clrMark == RGB(255, 0, 255) ? RGB(128, 255, 128) : RGB(255, 0, 255);
    } else if (clr == COLORREF(-1)) {
        clr = RGB(255, 0, 255);
    }
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    if (hMem == NULL)
        return false;
    HBITMAP hSection = CExtBitmap::stat_CreateDIBSection32(hMem, cx, cy, NULL);
    if (hSection == NULL) {
        ::DeleteDC(hMem);
        return false;
    }
    {
        // The inner block ends the selection before the DC is deleted and the section is handed
        // on, as GDI will not delete a bitmap that is still selected into a DC.
        CScopedSelect sel(hMem, hSection);
        RECT rc = {0, 0, cx, cy};
        ::SetBkColor(hMem, clr);
        ::ExtTextOut(hMem, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
        // The mark's origin lies 3 pixels up and left of the centre: a 16x16 icon gives (5, 5).
        if (nKind >= 0)
            g_pfnPaintMark(nKind, hMem, cx / 2 - 3, cy / 2 - 3, clrMark);
    }
    ::DeleteDC(hMem);
    // Passing false for bKeepBitmap hands the section over, so it needs no release here.
    AssignFromHBITMAP(hSection, clr, NULL, false);
    return true;
}

// The icon's own size stands in for negative sizes; nothing for 0.
static bool ResolveSize(const CExtCmdIcon& icon, int& cx, int& cy)
{
    if (icon.IsEmpty() || cx == 0 || cy == 0)
        return false;
    SIZE sz = icon.GetSize();
    if (cx < 0)
        cx = sz.cx;
    if (cy < 0)
        cy = sz.cy;
    return true;
}

// The tone of the shadow and tinted paints: clr taken through the HLS model and back.
static COLORREF ThroughHLS(COLORREF clr)
{
    double h, s, l;
    RGB2HLS(clr, &h, &s, &l);
    return HLS2RGB(h, l, s);
}

void CExtCmdIcon::PaintEmbossed(CExtPaintManager*, HDC hDC, COLORREF clr, int x, int y, int cx, int cy, BYTE nAlpha)
{
    if (hDC == NULL || !ResolveSize(*this, cx, cy))
        return;
    clr = ::GetNearestColor(hDC, clr);
    SIZE sz = GetSize();
    CExtBitmap a(m_bmpNormal);
    a.AdjustHLS(COLORREF(-1), 0, 0, -0.75, 0);
    a.AdjustHLS(COLORREF(-1), 0, 0, 0.75, 0);
    a.MakeGrayscale(clr);
    CExtBitmap b(a);
    b.AdjustHLS(COLORREF(-1), 0, 0, 0.75, 0);
    // The offset copy is drawn first so that the main image, one pixel up and left, lies on top of
    // it.
    b.AlphaBlend(hDC, x + 1, y + 1, cx, cy, 0, 0, sz.cx, sz.cy, nAlpha);
    a.AlphaBlend(hDC, x, y, cx, cy, 0, 0, sz.cx, sz.cy, nAlpha);
}

void CExtCmdIcon::PaintShadow(CExtPaintManager*, HDC hDC, COLORREF clr, int x, int y, int cx, int cy, BYTE nAlpha)
{
    if (hDC == NULL || !ResolveSize(*this, cx, cy))
        return;
    SIZE sz = GetSize();
    // Works on a temporary copy, so the stored normal bitmap keeps its colours; the pixel work is
    // repeated at each paint.
    CExtBitmap a(m_bmpNormal);
    a.Make32(false);
    COLORREF t = ThroughHLS(clr);
    a.AdjustHLS(COLORREF(-1), 0, 0, -1, -1);
    a.MakeGrayscale(t);
    a.AdjustHLS(COLORREF(-1), 0, 0, 0.5, 0);
    a.AlphaBlend(hDC, x, y, cx, cy, 0, 0, sz.cx, sz.cy, nAlpha);
}

void CExtCmdIcon::PaintTinted(CExtPaintManager*, HDC hDC, COLORREF clr, int x, int y, int cx, int cy, BYTE nAlpha)
{
    if (hDC == NULL || !ResolveSize(*this, cx, cy))
        return;
    SIZE sz = GetSize();
    CExtBitmap a(m_bmpNormal);
    a.Make32(false);
    a.MakeGrayscale(ThroughHLS(clr));
    a.AlphaBlend(hDC, x, y, cx, cy, 0, 0, sz.cx, sz.cy, nAlpha);
}

bool CExtCmdIcon::CreateHBITMAPOnUnusedColor(HBITMAP* pBitmap, COLORREF* pBackground,
                                             CArray<COLORREF, COLORREF>* pColors, void** ppBits) const
{
    // An empty icon returns false before the output pointers are touched.
    return !IsEmpty() && m_bmpNormal.CreateHBITMAPOnUnusedColor(pBitmap, pBackground, pColors, ppBits);
}

/////////////////////////////////////////////////////////////////////////////
// CExtImageList

CExtImageList::CExtImageList(UINT nBitmapId, COLORREF clrMask, int cx, HINSTANCE hInst, UINT nColorFlags,
                             UINT nOtherFlags)
{
    // The module is looked up in order: the caller's, the current MFC resource module, then the
    // application instance.
    if (hInst == NULL)
        hInst = AfxGetResourceHandle();
    if (hInst == NULL)
        hInst = AfxGetInstanceHandle();
    if (hInst == NULL || cx <= 0)
        return;
    HBITMAP hBmp = (HBITMAP)::LoadImage(hInst, MAKEINTRESOURCE(nBitmapId), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    if (hBmp == NULL)
        return;
    BITMAP bm;
    // The bitmap is a horizontal strip whose height becomes the image height, and its width sets
    // the initial capacity: 160 pixels with cx = 16 gives 10 images. The list copies the pixels,
    // so the loaded bitmap can be deleted afterwards. If loading or Create fails, the object stays
    // without a list handle.
    if (::GetObject(hBmp, sizeof(bm), &bm) != 0
        && Create(cx, bm.bmHeight, nColorFlags | nOtherFlags, bm.bmWidth / cx, 0))
        ImageList_AddMasked(GetSafeHandle(), hBmp, clrMask);
    ::DeleteObject(hBmp);
}

CExtImageList::~CExtImageList()
{}
