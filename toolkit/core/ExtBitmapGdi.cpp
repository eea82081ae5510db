// CExtBitmap and GDI: bitmap and icon handles, clipboard, drawing, alpha
// blending, nine-part skins and skin regions; CExtBitmapCache.
#include "toolkit/core/ExtBitmap.h"
#include "toolkit/core/ExtBitmapPlatform.h"
#include <afxgdiscope.h>

#include <commctrl.h>

namespace {

// While this is false, stat_GetAlphaBlendFunction returns NULL and the blending methods take the
// manual path.
bool g_bPlatformAlphaBlend = true;

// Masks in the order red, green, blue, alpha, matching pixels stored in memory as blue, green,
// red, alpha.
const DWORD g_masks32[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};

bool IsRtl(HDC hDC)
{
    // GDI_ERROR has all its bits set and would pass the first test, so the second one keeps a
    // failed call from counting as a mirrored context.
    return (::GetLayout(hDC) & LAYOUT_RTL) != 0 && ::GetLayout(hDC) != GDI_ERROR;
}

inline bool NonEmpty(const RECT& r)
{
    return r.left < r.right && r.top < r.bottom;
}

// HALFTONE stretching is asked for only on the NT family.
int NinePartStretchMode(bool bHalftone)
{
    // The top bit of GetVersion is set on the Windows 9x family, where COLORONCOLOR is used even
    // if halftone was asked for.
    return bHalftone && (::GetVersion() & 0x80000000) == 0 ? HALFTONE : COLORONCOLOR;
}

// A negative value lets HandMadeIcons decide by the Windows version. 0 forces the answer no and a
// positive value forces yes.
int g_nHandMadeIcons = -1;

// A colour as a 32-bit DIB pixel.
inline DWORD ToDib(COLORREF c)
{
    // A COLORREF holds red in its low byte, a DIB pixel holds blue there. RGB(255, 0, 0) is
    // 0x0000FF and becomes 0xFF0000. The top byte stays 0, which matters where whole pixels are
    // compared.
    return (DWORD)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}

// Windows 9x, or the NT family before 5.0.
bool HandMadeIcons()
{
    if (g_nHandMadeIcons >= 0)
        return g_nHandMadeIcons != 0;
    DWORD dwVersion = ::GetVersion();
    // The low byte of the low word is the major version.
    return (dwVersion & 0x80000000) != 0 || LOBYTE(LOWORD(dwVersion)) < 5;
}

// An icon from a 32-bit bottom-up DIB section: pixels of the transparent colour turn black and stay out of the
// mask; the hot spot is (cx, cy).
HICON HandMadeIcon(HBITMAP hColor, DWORD* pBits, int cx, int cy, DWORD dwTransparent)
{
    // CreateBitmap wants mask rows padded to 16 bits: a width of 16 takes 2 bytes and 17 takes 4.
    const int nStride = ((cx + 15) / 16) * 2;
    CArray<BYTE, BYTE> mask;
    mask.SetSize((INT_PTR)nStride * cy);
    // The mask starts as all ones, meaning transparent, and the loop clears the bit of each pixel
    // to be shown.
    memset(mask.GetData(), 0xFF, (size_t)mask.GetSize());
    for (int y = 0; y < cy; ++y) {
        // The section stores its bottom row first and the mask its top row first, so the row index
        // is turned round for the colour bits alone.
        DWORD* row = pBits + (size_t)(cy - 1 - y) * cx;
        BYTE* maskRow = mask.GetData() + (size_t)y * nStride;
        for (int x = 0; x < cx; ++x) {
            // The top byte is ignored in the comparison. A transparent pixel must become black,
            // because where the mask bit is 1 the colour is combined with the screen by exclusive
            // or, and 0 leaves the screen as it is. For a shown pixel at x = 10, bit 0x20 of mask
            // byte 1 is cleared.
            if ((row[x] & 0x00FFFFFF) == dwTransparent)
                row[x] = 0;
            else
                maskRow[x / 8] &= (BYTE) ~(0x80 >> (x % 8));
        }
    }
    ::GdiFlush();
    HBITMAP hMask = ::CreateBitmap(cx, cy, 1, 1, mask.GetData());
    if (hMask == NULL)
        return NULL;
    ICONINFO ii = {TRUE, (DWORD)cx, (DWORD)cy, hMask, hColor};
    // CreateIconIndirect copies both bitmaps, so the mask can be deleted right after it and hColor
    // stays with the caller.
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hMask);
    return hIcon;
}

} // namespace

void ExtBitmapOverrideHandMadeIcons(int nOverride)
{
    // Passing a negative number ends the override and brings the version test back.
    g_nHandMadeIcons = nOverride;
}

// The paint layer binds the same function for its owner; this layer lies below it and binds its own.
CExtBitmap::PFN_AlphaBlend CExtBitmap::stat_GetAlphaBlendFunction()
{
    // The library is loaded and searched once, on the first call, and stays loaded because the
    // pointer is kept. The switch is read on each call, so it can be changed at run time. NULL
    // tells callers to blend by hand.
    static PFN_AlphaBlend s_pfn = []() -> PFN_AlphaBlend {
        HMODULE h = ::LoadLibraryA("msimg32.dll");
        return h ? reinterpret_cast<PFN_AlphaBlend>(reinterpret_cast<void (*)()>(::GetProcAddress(h, "AlphaBlend")))
                 : NULL;
    }();
    return g_bPlatformAlphaBlend ? s_pfn : NULL;
}

void CExtBitmap::stat_EnablePlatformAlphaBlend(bool bEnable)
{
    g_bPlatformAlphaBlend = bEnable;
}

HBITMAP CExtBitmap::stat_CreateDIBSection32(HDC hDC, int cx, int cy, void** ppBits)
{
    BITMAPINFOHEADER bih;
    memset(&bih, 0, sizeof(bih));
    bih.biSize = sizeof(bih);
    bih.biWidth = cx;
    // A positive height makes the section bottom-up: its first row in memory is the lowest one.
    // Code that walks the bits, such as HandMadeIcon, depends on this.
    bih.biHeight = cy;
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = (DWORD)(cx * cy);
    void* pBits = NULL;
    HBITMAP h = ::CreateDIBSection(hDC, (BITMAPINFO*)&bih, DIB_RGB_COLORS, &pBits, NULL, 0);
    // The bits belong to the section and go away when the returned bitmap is deleted. On failure
    // the caller gets NULL for both.
    if (ppBits != NULL)
        *ppBits = h != NULL ? pBits : NULL;
    return h;
}

HBITMAP CExtBitmap::stat_CloneBitmap(HBITMAP hBitmap, const RECT* pPart, void** ppBits)
{
    if (ppBits != NULL)
        *ppBits = NULL;
    BITMAP bm;
    if (hBitmap == NULL || ::GetObject(hBitmap, sizeof(bm), &bm) == 0)
        return NULL;
    RECT rc = {0, 0, bm.bmWidth, bm.bmHeight};
    if (pPart != NULL) {
        // A part that reaches outside the bitmap is refused, not cut down.
        if (pPart->left < 0 || pPart->top < 0 || pPart->right > bm.bmWidth || pPart->bottom > bm.bmHeight)
            return NULL;
        rc = *pPart;
    }
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0)
        return NULL;
    HDC hScreen = ::GetDC(NULL);
    // A caller that asks for the bits gets a 32-bit section whose pixels it can edit. Otherwise
    // the copy takes the format of the screen.
    HBITMAP hCopy =
        ppBits != NULL ? stat_CreateDIBSection32(hScreen, cx, cy, ppBits) : ::CreateCompatibleBitmap(hScreen, cx, cy);
    if (hCopy != NULL) {
        HDC hSrc = ::CreateCompatibleDC(hScreen), hDst = ::CreateCompatibleDC(hScreen);
        if (hSrc != NULL && hDst != NULL) {
            // The selections live in this inner block so that they end before the contexts are
            // deleted below.
            CScopedSelect selSrc(hSrc, hBitmap), selDst(hDst, hCopy);
            ::BitBlt(hDst, 0, 0, cx, cy, hSrc, rc.left, rc.top, SRCCOPY);
        }
        if (hSrc != NULL)
            ::DeleteDC(hSrc);
        if (hDst != NULL)
            ::DeleteDC(hDst);
        ::GdiFlush();
    }
    ::ReleaseDC(NULL, hScreen);
    return hCopy;
}

/////////////////////////////////////////////////////////////////////////////
// From platform objects

bool CExtBitmap::AssignFromHBITMAP(HBITMAP hBitmap, const RECT* pPart, bool bThrow, bool bKeepAlpha)
{
    // The old image is dropped first, so a failure leaves the object empty.
    Empty();
    BITMAP bm;
    if (hBitmap == NULL || ::GetObject(hBitmap, sizeof(bm), &bm) == 0 || bm.bmWidth < 1 || bm.bmHeight < 1) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    // A true part is handled by reading the whole bitmap into a second image and cutting the part
    // out with CopyFromRect. A rectangle equal to the full size goes straight on.
    if (pPart != NULL
        && !(pPart->left == 0 && pPart->top == 0 && pPart->right == bm.bmWidth && pPart->bottom == bm.bmHeight)) {
        if (pPart->left < 0 || pPart->top < 0 || pPart->right > bm.bmWidth || pPart->bottom > bm.bmHeight
            || !NonEmpty(*pPart)) {
            if (bThrow)
                AfxThrowUserException();
            return false;
        }
        CExtBitmap whole;
        if (!whole.AssignFromHBITMAP(hBitmap, NULL, bThrow, bKeepAlpha))
            return false;
        return CopyFromRect(whole, pPart, bThrow);
    }
    int bpp = bm.bmBitsPixel * bm.bmPlanes;
    // Any other depth is read as 32 bits, and GetDIBits does the conversion.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        bpp = 32;
    BITMAPINFOHEADER* p = stat_AllocImage(bm.bmWidth, bm.bmHeight, bpp, bpp == 32 ? g_masks32 : NULL, 0);
    if (p == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    // GetDIBits fills the header and colour table behind the header.
    struct
    {
        // GetDIBits writes the colour table right behind the header, so the local header needs
        // room for the 256 entries that 8 bits can use.
        BITMAPINFOHEADER h;
        RGBQUAD pal[256];
    } bi;
    memset(&bi, 0, sizeof(bi));
    bi.h = *p;
    // 0 stands for the full table of the depth, such as 16 entries for 4 bits.
    bi.h.biClrUsed = 0;
    HDC hDC = ::GetDC(NULL);
    int n = ::GetDIBits(hDC, hBitmap, 0, (UINT)bm.bmHeight, stat_Bits(p), (BITMAPINFO*)&bi, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hDC);
    // No scan lines copied means failure. The new image is not yet attached to the object, so it
    // has to be freed here.
    if (n == 0) {
        stat_FreeImage(p);
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    // The table belongs right behind the 40-byte header. At 4 bits that is 16 entries or 64 bytes.
    if (bpp <= 8)
        memcpy((BYTE*)p + 40, bi.pal, sizeof(RGBQUAD) * (1u << bpp));
    // GDI drawing generally leaves the fourth byte without a useful alpha, often 0, which would
    // make the image invisible when blended. Setting 255 makes it opaque, unless the caller knows
    // that the alpha is real.
    if (bpp == 32 && !bKeepAlpha) {
        BYTE* px = stat_Bits(p);
        size_t cnt = (size_t)bm.bmWidth * bm.bmHeight;
        for (size_t i = 0; i < cnt; ++i)
            px[i * 4 + 3] = 255;
    }
    m_pImageBuffer = p;
    OnLoad();
    return true;
}

bool CExtBitmap::AssignFromHICON(HICON hIcon, bool bNoImageList)
{
    Empty();
    // No icon is a valid request for an empty image and returns true. The other ways to end up
    // empty return false.
    if (hIcon == NULL)
        return true;
    ICONINFO ii;
    if (!::GetIconInfo(hIcon, &ii))
        return false;
    // The hot spot of an icon lies at its centre, so twice its position gives the size. The cast
    // keeps the low 8 bits, which turns 256 into 0. The colour bitmap replaces this guess when
    // there is one.
    int cx = (BYTE)(ii.xHotspot * 2), cy = (BYTE)(ii.yHotspot * 2);
    BITMAP bm;
    HBITMAP hRef = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
    // A one-bit bitmap is not trusted for the size, because the mask of a monochrome icon holds
    // two images one above the other and is twice as high as the icon.
    if (hRef && ::GetObject(hRef, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0 && bm.bmBitsPixel > 1) {
        cx = bm.bmWidth;
        cy = bm.bmHeight;
    }
    // First attempt: a 32-bit image list takes the icon, and its bitmap is read back with the
    // alpha kept. If this yields nothing, the object is empty and the mask route below takes over.
    if (!bNoImageList && cx > 0 && cy > 0) {
        HIMAGELIST hList = ImageList_Create(cx, cy, ILC_COLOR32, 1, 1);
        if (hList != NULL) {
            if (ImageList_AddIcon(hList, hIcon) >= 0) {
                IMAGEINFO info;
                if (ImageList_GetImageInfo(hList, 0, &info)
                    && AssignFromHBITMAP(info.hbmImage, &info.rcImage, false, true)) {
                    // Icons without an alpha channel can come back with alpha 0 in each pixel.
                    // Such a result would be invisible, so it is thrown away and the alpha is
                    // taken from the mask. One pixel above 0 is enough to keep the image, and the
                    // search stops there.
                    bool bAnyAlpha = false;
                    SIZE sz = GetSize();
                    BYTE rgba[4];
                    for (int y = 0; y < sz.cy && !bAnyAlpha; ++y)
                        for (int x = 0; x < sz.cx; ++x)
                            if (GetPixel(x, y, rgba) && rgba[3] != 0) {
                                bAnyAlpha = true;
                                break;
                            }
                    if (!bAnyAlpha)
                        Empty();
                } else {
                    Empty();
                }
            }
            ImageList_Destroy(hList);
        }
    }
    if (IsEmpty()) {
        // Second attempt: the colours come from the colour bitmap and the alpha from the mask.
        // Both are brought to 32 bits first.
        if (ii.hbmColor != NULL) {
            if (AssignFromHBITMAP(ii.hbmColor, NULL, false, false) && Make32(false)) {
                if (ii.hbmMask != NULL) {
                    CExtBitmap mask;
                    if (mask.AssignFromHBITMAP(ii.hbmMask, NULL, false, false) && mask.Make32(false)) {
                        SIZE sz = GetSize();
                        BYTE rgba[4];
                        for (int y = 0; y < sz.cy; ++y)
                            for (int x = 0; x < sz.cx; ++x) {
                                // A black mask pixel means that the icon covers the screen there,
                                // so it becomes alpha 255. Other values become 0.
                                COLORREF m = mask.GetPixelColor(x, y);
                                rgba[3] = (m == 0) ? 255 : 0;
                                SetPixel(x, y, rgba, false, false, false, true);
                            }
                    } else {
                        Empty();
                    }
                }
            } else {
                Empty();
            }
        } else if (ii.hbmMask != NULL && cx > 0 && cy > 0) {
            // An icon without a colour bitmap is monochrome. The rectangle takes the upper of the
            // two images stored in its mask.
            RECT rc = {0, 0, cx, cy};
            if (!AssignFromHBITMAP(ii.hbmMask, &rc, false, false))
                Empty();
        }
    }
    // GetIconInfo creates both bitmaps for the caller, so they must be deleted here, whichever
    // route was taken.
    if (ii.hbmColor)
        ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask)
        ::DeleteObject(ii.hbmMask);
    if (!IsEmpty())
        OnLoad();
    return !IsEmpty();
}

bool CExtBitmap::CaptureFromDC(HDC hDC, const RECT& rc, bool bThrow)
{
    Empty();
    if (hDC == NULL || !NonEmpty(rc)) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // The screen area is first copied into a section of its own, which AssignFromHBITMAP can then
    // read.
    HBITMAP hSection = stat_CreateDIBSection32(hDC, cx, cy, NULL);
    HDC hMem = hSection ? ::CreateCompatibleDC(hDC) : NULL;
    bool bOk = false;
    if (hMem != NULL) {
        {
            // The selection has to end before AssignFromHBITMAP runs, because GetDIBits requires a
            // bitmap that is not selected into a context.
            CScopedSelect sel(hMem, hSection);
            ::BitBlt(hMem, 0, 0, cx, cy, hDC, rc.left, rc.top, SRCCOPY);
        }
        // Exceptions are turned off for this call, so the context and the section are released
        // before the throw below. The captured pixels come out opaque.
        bOk = AssignFromHBITMAP(hSection, NULL, false, false);
    }
    if (hMem)
        ::DeleteDC(hMem);
    if (hSection)
        ::DeleteObject(hSection);
    if (!bOk && bThrow)
        AfxThrowUserException();
    return bOk;
}

/////////////////////////////////////////////////////////////////////////////
// To platform objects

HBITMAP CExtBitmap::CreateHBITMAP(HDC hDC, bool bDDB) const
{
    if (IsEmpty() || hDC == NULL)
        return NULL;
    // CreateDIBitmap makes a device-dependent bitmap and fills it from this image in one step. The
    // other path makes a 32-bit section and draws into it.
    if (bDDB)
        return ::CreateDIBitmap(hDC, m_pImageBuffer, CBM_INIT, GetDibBits(), (BITMAPINFO*)m_pImageBuffer,
                                DIB_RGB_COLORS);
    SIZE sz = GetSize();
    // Colours used and important stay 0: the section's header has no colour table behind it, and a count would
    // make the platform read one.
    HBITMAP h = stat_CreateDIBSection32(hDC, sz.cx, sz.cy, NULL);
    if (h == NULL)
        return NULL;
    HDC hMem = ::CreateCompatibleDC(hDC);
    if (hMem == NULL) {
        ::DeleteObject(h);
        return NULL;
    }
    {
        CScopedSelect sel(hMem, h);
        // Drawing lets GDI convert images of other depths to the section's 32 bits. The caller
        // owns the bitmap returned.
        Draw(hMem, 0, 0, sz.cx, sz.cy, SRCCOPY);
    }
    ::DeleteDC(hMem);
    return h;
}

HBITMAP CExtBitmap::CreateHBITMAP(bool bDDB) const
{
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    // A failed context is passed on as NULL, which the other overload answers with NULL.
    HBITMAP h = CreateHBITMAP(hMem, bDDB);
    if (hMem)
        ::DeleteDC(hMem);
    return h;
}

HBITMAP CExtBitmap::CreateHBITMAPOnColor(HDC hDC, void** ppBits, COLORREF clrBackground) const
{
    if (ppBits != NULL)
        *ppBits = NULL;
    if (IsEmpty() || hDC == NULL)
        return NULL;
    SIZE sz = GetSize();
    void* pBits = NULL;
    HBITMAP h = stat_CreateDIBSection32(hDC, sz.cx, sz.cy, &pBits);
    if (h == NULL)
        return NULL;
    HDC hMem = ::CreateCompatibleDC(hDC);
    if (hMem == NULL) {
        ::DeleteObject(h);
        return NULL;
    }
    {
        CScopedSelect sel(hMem, h);
        // With an opaque background and no text, ExtTextOut simply fills the rectangle.
        // COLORREF(-1) skips the fill and blends onto the section as it was created.
        if (clrBackground != COLORREF(-1)) {
            RECT rc = {0, 0, sz.cx, sz.cy};
            COLORREF clrOld = ::SetBkColor(hMem, clrBackground);
            ::ExtTextOut(hMem, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
            ::SetBkColor(hMem, clrOld);
        }
        // Blending premultiplies the image in place, as any blend of it does; the caller's object stays the one
        // that draws (a cached bitmap blends through its cache).
        const_cast<CExtBitmap*>(this)->AlphaBlend(hMem, 0, 0, sz.cx, sz.cy, 0, 0, sz.cx, sz.cy, 255);
    }
    ::DeleteDC(hMem);
    ::GdiFlush();
    // The pointer is handed out after the flush, so the caller finds the drawing finished in the
    // bits. It lasts as long as the bitmap does.
    if (ppBits != NULL)
        *ppBits = pBits;
    return h;
}

HBITMAP CExtBitmap::CreateHBITMAPOnColor(void** ppBits, COLORREF clrBackground) const
{
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    HBITMAP h = CreateHBITMAPOnColor(hMem, ppBits, clrBackground);
    if (hMem)
        ::DeleteDC(hMem);
    return h;
}

bool CExtBitmap::CreateHBITMAPOnUnusedColor(HBITMAP* pBitmap, COLORREF* pBackground,
                                            CArray<COLORREF, COLORREF>* pColors, void** ppBits) const
{
    if (IsEmpty())
        return false;
    CMap<COLORREF, COLORREF, DWORD, DWORD> map;
    // The counts serve as a set of used colours, so that the background chosen below can be told
    // apart from the image's own.
    GetColorCounts(map);
    const COLORREF arrCandidates[3] = {RGB(255, 0, 255), RGB(0, 255, 0), RGB(192, 192, 192)};
    COLORREF clrBk = COLORREF(-1);
    DWORD n;
    // The three usual key colours are tried first, in this order, and the first one missing from
    // the image wins.
    for (COLORREF c : arrCandidates)
        if (!map.Lookup(c, n)) {
            clrBk = c;
            break;
        }
    if (clrBk == COLORREF(-1)) {
        // If the image uses all three, the values from 0x000001 up are tried. Black and white lie
        // outside this range and are not chosen.
        for (COLORREF c = 0x000001; c <= 0xFFFFFD; ++c)
            if (!map.Lookup(c, n)) {
                clrBk = c;
                break;
            }
        if (clrBk == COLORREF(-1))
            return false;
    }
    HBITMAP h = CreateHBITMAPOnColor(ppBits, clrBk);
    if (h == NULL)
        return false;
    // A caller that wants just the colour may pass NULL here, and the bitmap is then deleted at
    // once.
    if (pBitmap != NULL)
        *pBitmap = h;
    else
        ::DeleteObject(h);
    if (pBackground != NULL)
        *pBackground = clrBk;
    // The list starts with the background at index 0. An equal entry is removed first so that it
    // does not appear twice.
    if (pColors != NULL) {
        GetColorList(*pColors);
        for (INT_PTR i = 0; i < pColors->GetSize(); ++i)
            if ((*pColors)[i] == clrBk) {
                pColors->RemoveAt(i);
                break;
            }
        pColors->InsertAt(0, clrBk);
    }
    return true;
}

HICON CExtBitmap::CreateHICON(bool bMapSysColors, COLORREF clrTransparent) const
{
    if (IsEmpty())
        return NULL;
    // COLORREF(-1) stands for magenta as the transparent colour.
    if (clrTransparent == COLORREF(-1))
        clrTransparent = RGB(255, 0, 255);
    SIZE sz = GetSize();
    HBITMAP hSection = CreateHBITMAP(false);
    if (hSection == NULL)
        return NULL;
    HICON hIcon = NULL;
    HIMAGELIST hList = ImageList_Create(sz.cx, sz.cy, ILC_COLOR32 | ILC_MASK, 0, 1);
    void* pBits = NULL;
    // The copy is asked for with its bits, because the colour mapping and HandMadeIcon change
    // pixels in place.
    HBITMAP hCopy = stat_CloneBitmap(hSection, NULL, &pBits);
    if (hCopy != NULL && pBits != NULL && bMapSysColors) {
        // Pairs of a standard grey and the system colour that takes its place, so the icon follows
        // the user's colour scheme.
        struct
        {
            COLORREF std;
            int sys;
        } rows[3] = {{RGB(128, 128, 128), COLOR_BTNSHADOW},
                     {RGB(192, 192, 192), COLOR_BTNFACE},
                     {RGB(223, 223, 223), COLOR_3DLIGHT}};
        DWORD dwStd[3], dwSys[3];
        int nRows = 0;
        for (auto& r : rows) {
            COLORREF sys = ::GetSysColor(r.sys);
            // A row is left out if its grey is the transparent colour, since replacing it would
            // make the background visible, or if the system colour is the same and nothing would
            // change.
            if (r.std == clrTransparent || sys == r.std)
                continue;
            dwStd[nRows] = ToDib(r.std), dwSys[nRows] = ToDib(sys);
            ++nRows;
        }
        // One replacement per pixel: a system colour that equals another
        // row's standard colour is not replaced again.
        DWORD* px = (DWORD*)pBits;
        DWORD dwT = ToDib(clrTransparent);
        size_t cnt = (size_t)sz.cx * sz.cy;
        for (size_t i = 0; i < cnt && nRows > 0; ++i) {
            // Transparent pixels must keep their exact value, as the mask is made from it
            // afterwards.
            if (px[i] == dwT)
                continue;
            for (int k = 0; k < nRows; ++k)
                if (px[i] == dwStd[k]) {
                    px[i] = dwSys[k];
                    break;
                }
        }
    }
    if (hCopy != NULL && pBits != NULL && HandMadeIcons())
        hIcon = HandMadeIcon(hCopy, (DWORD*)pBits, sz.cx, sz.cy, ToDib(clrTransparent));
    // The usual route, also taken when the hand-made icon failed. ImageList_AddMasked builds the
    // mask from the pixels of the transparent colour. The icon returned is a separate object for
    // the caller to destroy.
    if (hIcon == NULL && hList != NULL && hCopy != NULL) {
        if (ImageList_AddMasked(hList, hCopy, clrTransparent) >= 0)
            hIcon = ImageList_GetIcon(hList, 0, ILD_NORMAL);
    }
    if (hList)
        ImageList_Destroy(hList);
    if (hCopy)
        ::DeleteObject(hCopy);
    ::DeleteObject(hSection);
    return hIcon;
}

// Builds a packed DIB, the layout that CF_DIB expects: header, colour table, then pixels in one
// movable block. GetDIBits runs twice, first for the image size and then for the data.
HGLOBAL CExtBitmap::stat_HBITMAPtoHGLOBAL(HBITMAP hBitmap, HPALETTE hPalette)
{
    BITMAP bm;
    if (hBitmap == NULL || ::GetObject(hBitmap, sizeof(bm), &bm) == 0)
        return NULL;
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    if (hMem == NULL)
        return NULL;
    // Without a palette the stock one is used. It is selected before the GetDIBits calls, which
    // take the colours of a palette bitmap from the context.
    if (hPalette == NULL)
        hPalette = (HPALETTE)::GetStockObject(DEFAULT_PALETTE);
    HPALETTE hOldPal = ::SelectPalette(hMem, hPalette, FALSE);
    ::RealizePalette(hMem);
    BITMAPINFOHEADER bih;
    memset(&bih, 0, sizeof(bih));
    bih.biSize = sizeof(bih);
    bih.biWidth = bm.bmWidth;
    bih.biHeight = bm.bmHeight;
    bih.biPlanes = 1;
    bih.biBitCount = (WORD)(bm.bmPlanes * bm.bmBitsPixel);
    bih.biCompression = BI_RGB;
    // Above 8 bits the block has no colour table and the pixels follow the header directly.
    DWORD nColors = bih.biBitCount <= 8 ? (1u << bih.biBitCount) : 0;
    struct
    {
        BITMAPINFOHEADER h;
        RGBQUAD pal[256];
    } bi;
    memset(&bi, 0, sizeof(bi));
    bi.h = bih;
    ::GetDIBits(hMem, hBitmap, 0, (UINT)bm.bmHeight, NULL, (BITMAPINFO*)&bi, DIB_RGB_COLORS);
    DWORD nImage = bi.h.biSizeImage;
    // Some drivers leave the size at 0, so it is worked out here with rows padded to 4 bytes. A
    // 24-bit row of 5 pixels has 120 bits, padded to 128, or 16 bytes.
    if (nImage == 0)
        nImage = ((bih.biBitCount * (DWORD)bm.bmWidth + 31) & ~31u) / 8 * (DWORD)bm.bmHeight;
    // The first call may have set another compression, which would call for colour masks behind
    // the header. The block has no room for them, so plain RGB is asked for again.
    bi.h.biCompression = BI_RGB;
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(bih) + nColors * 4 + nImage);
    BYTE* p = hGlobal ? (BYTE*)::GlobalLock(hGlobal) : NULL;
    bool bOk = false;
    if (p != NULL) {
        memcpy(p, &bi.h, sizeof(bih));
        // The pixels go behind the space kept for the table. GetDIBits fills the table itself,
        // behind the header at the start of the block.
        bOk = ::GetDIBits(hMem, hBitmap, 0, (UINT)bm.bmHeight, p + sizeof(bih) + nColors * 4, (BITMAPINFO*)p,
                          DIB_RGB_COLORS)
              != 0;
        ::GlobalUnlock(hGlobal);
    }
    ::SelectPalette(hMem, hOldPal, FALSE);
    ::DeleteDC(hMem);
    // A block whose pixels could not be read is freed, so the result is either complete or NULL. A
    // complete one belongs to the caller.
    if (!bOk && hGlobal) {
        ::GlobalFree(hGlobal);
        hGlobal = NULL;
    }
    return hGlobal;
}

/////////////////////////////////////////////////////////////////////////////
// Clipboard

CString CExtBitmap::GetClipboardFormatName() const
{
    // Windows gives the same format number to each program that registers this name. Changing it
    // cuts off exchange with programs that use the old one.
    return CString(_T("Lumbra-ExtBitmap"));
}

UINT CExtBitmap::GetClipboardFormat() const
{
    // The number is kept after the first registration and shared by all objects that use this
    // method. 0 means that there is no private format, and callers test for it.
    static UINT s_nFormat = 0;
    if (s_nFormat == 0) {
        CString s = GetClipboardFormatName();
        if (s.IsEmpty())
            return 0;
        s_nFormat = ::RegisterClipboardFormat(s);
    }
    return s_nFormat;
}

bool CExtBitmap::CanCopyToClipboard(bool bDib, bool bOwnFormat) const
{
    if ((!bDib && !bOwnFormat) || IsEmpty())
        return false;
    return bDib || (bOwnFormat && GetClipboardFormat() != 0);
}

bool CExtBitmap::CanPasteFromClipboard(HWND hWnd, bool bDib, bool bOwnFormat) const
{
    if (!bDib && !bOwnFormat)
        return false;
    // Without a window the desktop window opens the clipboard. Once open, it has to be closed on
    // each way out, or other programs cannot use it.
    if (!::OpenClipboard(hWnd ? hWnd : ::GetDesktopWindow()))
        return false;
    UINT nFmt = GetClipboardFormat();
    // Windows converts between CF_BITMAP and CF_DIB, so either one is enough.
    bool b = (bOwnFormat && nFmt != 0 && ::IsClipboardFormatAvailable(nFmt))
             || (bDib && (::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB)));
    ::CloseClipboard();
    return b;
}

bool CExtBitmap::CopyToClipboard(HWND hWnd, bool bDib, bool bOwnFormat) const
{
    if (!bDib && !bOwnFormat)
        return false;
    // The clipboard gets straight colours. The work is done on a copy, which leaves this image
    // ready for blending, and the inner call does not enter this branch again because the copy's
    // flag is cleared.
    if (IsPreMultiplied()) {
        CExtBitmap copy(*this);
        if (copy.IsEmpty())
            return false;
        copy.PreMultiplyColors(false);
        copy.SetPreMultipliedFlag(false);
        return copy.CopyToClipboard(hWnd, bDib, bOwnFormat);
    }
    // Nothing to copy: emptying the clipboard for it would lose what the user keeps there.
    if (IsEmpty())
        return false;
    if (!::OpenClipboard(hWnd ? hWnd : ::GetDesktopWindow()))
        return false;
    // Emptying also makes the window the clipboard's owner, so it must come before the data is
    // set.
    if (!::EmptyClipboard()) {
        ::CloseClipboard();
        return false;
    }
    // One format placed is enough for success, so a failure with the private format still leaves
    // the DIB to be tried.
    bool bPlaced = false;
    UINT nFmt = GetClipboardFormat();
    if (bOwnFormat && nFmt != 0) {
        try {
            // The class library has no shared memory file: the stream is stored in memory and copied into a
            // shareable block.
            CMemFile file(4096);
            {
                // The archive buffers its output. It has to be closed before the file's length is
                // taken, or the end of the data would be missing.
                CArchive ar(&file, CArchive::store, 4096);
                const_cast<CExtBitmap*>(this)->Serialize(ar);
                ar.Close();
            }
            UINT nLen = (UINT)file.GetLength();
            HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, nLen);
            BYTE* p = h ? (BYTE*)::GlobalLock(h) : NULL;
            if (p != NULL) {
                file.SeekToBegin();
                file.Read(p, nLen);
                ::GlobalUnlock(h);
                // Once SetClipboardData succeeds, the system owns the block and it must not be
                // freed here. On failure it still belongs to this method.
                if (::SetClipboardData(nFmt, h) != NULL)
                    bPlaced = true;
                else
                    ::GlobalFree(h);
            } else if (h) {
                ::GlobalFree(h);
            }
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (bDib) {
        HBITMAP hBmp = NULL;
        COLORREF clrBk = 0;
        // A DIB reader may ignore alpha, so the image is blended onto a colour that it does not
        // contain itself.
        if (CreateHBITMAPOnUnusedColor(&hBmp, &clrBk, NULL, NULL)) {
            HGLOBAL h = stat_HBITMAPtoHGLOBAL(hBmp, NULL);
            if (h != NULL) {
                if (::SetClipboardData(CF_DIB, h) != NULL)
                    bPlaced = true;
                else
                    ::GlobalFree(h);
            }
            ::DeleteObject(hBmp);
        }
    }
    ::CloseClipboard();
    return bPlaced;
}

bool CExtBitmap::PasteFromClipboard(HWND hWnd, bool bDib, bool bOwnFormat)
{
    // The old image is gone even if nothing can be pasted.
    Empty();
    if (!bDib && !bOwnFormat)
        return false;
    if (!::OpenClipboard(hWnd ? hWnd : ::GetDesktopWindow()))
        return false;
    bool bOk = false;
    UINT nFmt = GetClipboardFormat();
    // The private format is tried first because it stores the image itself, whereas the bitmap
    // route below brings it back opaque.
    if (bOwnFormat && nFmt != 0 && ::IsClipboardFormatAvailable(nFmt)) {
        HGLOBAL h = ::GetClipboardData(nFmt);
        // data of another process: read no further than the block's real size
        SIZE_T nSize = h ? ::GlobalSize(h) : 0;
        const BYTE* p = (h && nSize) ? (const BYTE*)::GlobalLock(h) : NULL;
        if (p != NULL) {
            try {
                // A memory file over the clipboard's block (the class library has no shared memory file).
                CMemFile file(const_cast<BYTE*>(p), (UINT)std::min<SIZE_T>(nSize, 0x7FFFFFFF), 0);
                // The flag keeps the archive's destructor from flushing if an exception leaves
                // this block.
                CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
                Serialize(ar);
                bOk = !IsEmpty();
            } catch (CException* e) {
                e->Delete();
                // An exception can come in the middle of loading, so what was read so far is
                // dropped. The bitmap formats are then tried.
                Empty();
            }
            ::GlobalUnlock(h);
        }
        if (bOk) {
            ::CloseClipboard();
            return true;
        }
    }
    if (bDib && (::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB))) {
        // CF_BITMAP is asked for even when CF_DIB was found, since Windows makes the one from the
        // other. The handle stays with the clipboard and is not deleted.
        HBITMAP hBmp = (HBITMAP)::GetClipboardData(CF_BITMAP);
        if (hBmp != NULL)
            bOk = AssignFromHBITMAP(hBmp, NULL, false, false) && !IsEmpty();
    }
    ::CloseClipboard();
    return bOk;
}

/////////////////////////////////////////////////////////////////////////////
// Drawing

int CExtBitmap::DrawNative(HDC hDC, int xDst, int yDst, int cxDst, int cyDst, int xSrc, int ySrc, int cxSrc, int cySrc,
                           DWORD dwRop) const
{
    if (IsEmpty() || hDC == NULL)
        return -1;
    // Source coordinates go to GDI as they are, and for a bottom-up DIB they count from the lowest
    // row. Draw does the conversion for callers that count from the top.
    return ::StretchDIBits(hDC, xDst, yDst, cxDst, cyDst, xSrc, ySrc, cxSrc, cySrc, GetDibBits(),
                           (const BITMAPINFO*)m_pImageBuffer, DIB_RGB_COLORS, dwRop);
}

int CExtBitmap::Draw(HDC hDC, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD dwRop) const
{
    if (IsEmpty() || hDC == NULL)
        return -1;
    int H = GetSize().cy;
    ::OffsetWindowOrgEx(hDC, -x, -y, NULL);
    // The window origin was moved so that the target's corner is (0, 0), and it is moved back
    // afterwards. Both heights are negative, so the two reversals cancel out and the image is not
    // turned over. With cy = 16 the target starts at row 15 and runs up.
    int n = DrawNative(hDC, 0, cy - 1, cx, -cy, xSrc, H - ySrc + 1, cxSrc, -cySrc, dwRop);
    ::OffsetWindowOrgEx(hDC, x, y, NULL);
    return n;
}

int CExtBitmap::Draw(HDC hDC, int x, int y, int cx, int cy, DWORD dwRop) const
{
    SIZE sz = GetSize();
    return Draw(hDC, x, y, cx, cy, 0, 0, sz.cx, sz.cy, dwRop);
}

int CExtBitmap::DrawRect(HDC hDC, const RECT& d, const RECT& s, DWORD dwRop) const
{
    // Rectangles are turned into position and size. The right and bottom edges lie outside the
    // area, so 10 to 30 means 20 pixels.
    return Draw(hDC, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                s.bottom - s.top, dwRop);
}

int CExtBitmap::DrawToRect(HDC hDC, const RECT& d, DWORD dwRop) const
{
    return Draw(hDC, d.left, d.top, d.right - d.left, d.bottom - d.top, dwRop);
}

int CExtBitmap::AlphaBlend(HDC hDC, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, BYTE nAlpha)
{
    if (IsEmpty() || hDC == NULL)
        return -1;
    // An image without alpha is simply copied. nAlpha has no effect then, and the result is that
    // of Draw, not 0.
    if (GetBPP() != 32 || GetAlphaMask() == 0)
        return Draw(hDC, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, SRCCOPY);
    PFN_AlphaBlend pfn = stat_GetAlphaBlendFunction();
    // A mirrored context goes to the manual blend unless bit 2 is set in the image's flags.
    if (pfn != NULL && ((GetFlags() & 2) != 0 || !IsRtl(hDC))) {
        CExtBitmap copy;
        CExtBitmap* pUse = this;
        // The platform function expects colours already multiplied by their alpha. If the image
        // allows it, this is done in place once and later calls skip the step. Otherwise a 32-bit
        // copy is prepared for this call alone.
        if (!IsPreMultiplied()) {
            if (CanPreMultiplyInPlace()) {
                SetPreMultipliedFlag(true);
                PreMultiplyColors(true);
            } else {
                copy = *this;
                if (copy.IsEmpty() || !copy.Make32(false))
                    return -1;
                copy.SetPreMultipliedFlag(true);
                copy.PreMultiplyColors(true);
                pUse = &copy;
            }
        }
        HBITMAP hSection = pUse->CreateHBITMAP(hDC, false);
        HDC hMem = hSection ? ::CreateCompatibleDC(hDC) : NULL;
        bool bOk = false;
        if (hMem != NULL) {
            {
                CScopedSelect sel(hMem, hSection);
                // nAlpha scales the whole image on top of the alpha in each pixel; 255 leaves the
                // latter as it is.
                BLENDFUNCTION bf = {AC_SRC_OVER, 0, nAlpha, AC_SRC_ALPHA};
                bOk = pfn(hDC, x, y, cx, cy, hMem, xSrc, ySrc, cxSrc, cySrc, bf) != FALSE;
            }
            ::DeleteDC(hMem);
        }
        if (hSection)
            ::DeleteObject(hSection);
        // If the platform call fails, control goes on to the manual blend.
        if (bOk)
            return 0;
    }
    // Manual blend.
    if (cx <= 0 || cy <= 0)
        return -1;
    void *pDstBits = NULL, *pSrcBits = NULL;
    HDC hDst = ::CreateCompatibleDC(hDC), hSrc = ::CreateCompatibleDC(hDC);
    // Both sections have the target's size. One takes a copy of what is on the target and the
    // other the image already stretched, so the loop can pair the pixels one to one.
    HBITMAP hbDst = stat_CreateDIBSection32(hDC, cx, cy, &pDstBits);
    HBITMAP hbSrc = stat_CreateDIBSection32(hDC, cx, cy, &pSrcBits);
    int nRet = -1;
    if (hDst && hSrc && hbDst && hbSrc && pDstBits && pSrcBits) {
        // These selections end with the block, before the bitmaps and contexts are deleted below.
        CScopedSelect selDst(hDst, hbDst), selSrc(hSrc, hbSrc);
        int m0 = ::SetStretchBltMode(hDC, COLORONCOLOR), m1 = ::SetStretchBltMode(hDst, COLORONCOLOR),
            m2 = ::SetStretchBltMode(hSrc, COLORONCOLOR);
        ::StretchBlt(hDst, 0, 0, cx, cy, hDC, x, y, cx, cy, SRCCOPY);
        Draw(hSrc, 0, 0, cx, cy, xSrc, ySrc, cxSrc, cySrc, SRCCOPY);
        ::GdiFlush();
        // Asked here and not at the start, because the attempt above may have premultiplied the
        // image in place.
        bool bPre = IsPreMultiplied();
        BYTE* d = (BYTE*)pDstBits;
        const BYTE* s = (const BYTE*)pSrcBits;
        size_t cnt = (size_t)cx * cy;
        for (size_t i = 0; i < cnt; ++i, d += 4, s += 4) {
            int sc[3] = {s[0], s[1], s[2]}, A = s[3];
            // Straight colours are multiplied by the combined alpha here. Premultiplied ones
            // already contain their own alpha, so they are scaled by nAlpha alone, together with
            // A.
            if (!bPre) {
                if (nAlpha != 255)
                    A = ::MulDiv(A, nAlpha, 255);
                for (int& c : sc)
                    c = ::MulDiv(c, A, 255);
            } else if (nAlpha != 255) {
                for (int& c : sc)
                    c = ::MulDiv(c, nAlpha, 255);
                A = ::MulDiv(A, nAlpha, 255);
            }
            // Source plus the share of the target that shows through. A straight 200 with alpha
            // 128 over 100 gives 100 + 50 = 150.
            for (int k = 0; k < 3; ++k)
                d[k] = (BYTE)(sc[k] + ::MulDiv(255 - A, d[k], 255));
            d[3] = 0;
        }
        ::StretchBlt(hDC, x, y, cx, cy, hDst, 0, 0, cx, cy, SRCCOPY);
        ::SetStretchBltMode(hDC, m0);
        ::SetStretchBltMode(hDst, m1);
        ::SetStretchBltMode(hSrc, m2);
        nRet = 0;
    }
    if (hbDst)
        ::DeleteObject(hbDst);
    if (hbSrc)
        ::DeleteObject(hbSrc);
    if (hDst)
        ::DeleteDC(hDst);
    if (hSrc)
        ::DeleteDC(hSrc);
    return nRet;
}

int CExtBitmap::AlphaBlend(HDC hDC, int x, int y, int cx, int cy, BYTE nAlpha)
{
    SIZE sz = GetSize();
    return AlphaBlend(hDC, x, y, cx, cy, 0, 0, sz.cx, sz.cy, nAlpha);
}

int CExtBitmap::AlphaBlendRect(HDC hDC, const RECT& d, const RECT& s, BYTE nAlpha)
{
    return AlphaBlend(hDC, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                      s.bottom - s.top, nAlpha);
}

int CExtBitmap::AlphaBlendToRect(HDC hDC, const RECT& d, BYTE nAlpha)
{
    return AlphaBlend(hDC, d.left, d.top, d.right - d.left, d.bottom - d.top, nAlpha);
}

/////////////////////////////////////////////////////////////////////////////
// Nine-part drawing

bool CExtBitmap::DrawSkinParts(HDC hDC, const RECT& D, const RECT& S, const RECT& P, int a, int b, bool bDrawCenter,
                               bool bHalftone, DWORD dwRop) const
{
    if (IsEmpty() || hDC == NULL)
        return false;
    // The mode belongs to the caller's context, so the old one is kept and put back at the end.
    int nOldMode = ::SetStretchBltMode(hDC, NinePartStretchMode(bHalftone));
    // A target smaller than its padding gives reversed rectangles, which are left out here and not
    // drawn mirrored.
    auto part = [&](RECT d, RECT s) {
        if (NonEmpty(d) && NonEmpty(s))
            DrawRect(hDC, d, s, dwRop);
    };
    // a is the height of an extra band below the top padding in the target, and b its height in
    // the source. With P.top = 4, a = 10 and b = 6, target rows 4 to 14 are filled from source
    // rows 4 to 10.
    if (P.top > 0 || a > 0) {
        part({D.left + P.left, D.top, D.right - P.right, D.top + P.top + a},
             {S.left + P.left, S.top, S.right - P.right, S.top + P.top + b});
        // The corner keeps its padding size and is not stretched. The band beside it is a separate
        // piece, so that a change of a does not distort the corner.
        if (P.left > 0) {
            part({D.left, D.top, D.left + P.left, D.top + P.top}, {S.left, S.top, S.left + P.left, S.top + P.top});
            if (a > 0)
                part({D.left, D.top + P.top, D.left + P.left, D.top + P.top + a},
                     {S.left, S.top + P.top, S.left + P.left, S.top + P.top + b});
        }
        if (P.right > 0) {
            part({D.right - P.right, D.top, D.right, D.top + P.top},
                 {S.right - P.right, S.top, S.right, S.top + P.top});
            if (a > 0)
                part({D.right - P.right, D.top + P.top, D.right, D.top + P.top + a},
                     {S.right - P.right, S.top + P.top, S.right, S.top + P.top + b});
        }
    }
    if (P.bottom > 0)
        part({D.left + P.left, D.bottom - P.bottom, D.right - P.right, D.bottom},
             {S.left + P.left, S.bottom - P.bottom, S.right - P.right, S.bottom});
    // The sides start below the band, in the target by a and in the source by b, so they neither
    // cover it nor leave a gap.
    if (P.left > 0) {
        part({D.left, D.top + P.top + a, D.left + P.left, D.bottom - P.bottom},
             {S.left, S.top + P.top + b, S.left + P.left, S.bottom - P.bottom});
        if (P.bottom > 0)
            part({D.left, D.bottom - P.bottom, D.left + P.left, D.bottom},
                 {S.left, S.bottom - P.bottom, S.left + P.left, S.bottom});
    }
    if (P.right > 0) {
        part({D.right - P.right, D.top + P.top + a, D.right, D.bottom - P.bottom},
             {S.right - P.right, S.top + P.top + b, S.right, S.bottom - P.bottom});
        if (P.bottom > 0)
            part({D.right - P.right, D.bottom - P.bottom, D.right, D.bottom},
                 {S.right - P.right, S.bottom - P.bottom, S.right, S.bottom});
    }
    if (bDrawCenter)
        part({D.left + P.left, D.top + P.top + a, D.right - P.right, D.bottom - P.bottom},
             {S.left + P.left, S.top + P.top + b, S.right - P.right, S.bottom - P.bottom});
    ::SetStretchBltMode(hDC, nOldMode);
    return true;
}

bool CExtBitmap::DrawSkinParts(HDC hDC, const RECT& rcDst, const RECT& rcPadding, int a, int b, bool bDrawCenter,
                               bool bHalftone, DWORD dwRop) const
{
    if (IsEmpty() || hDC == NULL)
        return false;
    SIZE sz = GetSize();
    RECT s = {0, 0, sz.cx, sz.cy};
    return DrawSkinParts(hDC, rcDst, s, rcPadding, a, b, bDrawCenter, bHalftone, dwRop);
}

namespace {

// Draws the nine parts in one of the modes 1 to 5 through a part painter.
template <class PAINT>
bool NinePartsTiled(HDC hDC, const RECT& D, const RECT& S, const RECT& P, int nMode, bool bDrawCenter, PAINT paint)
{
    // Mode 0 draws nothing and still counts as success.
    if (nMode == 0)
        return true;
    // Mode 1 centres the source at its own size and ignores the padding. A source 20 wide in a
    // target from 0 to 100 starts at 40. It may stick out of a smaller target.
    if (nMode == 1) {
        int w = S.right - S.left, h = S.bottom - S.top;
        int l = D.left + ((D.right - D.left) - w) / 2, t = D.top + ((D.bottom - D.top) - h) / 2;
        paint(RECT{l, t, l + w, t + h}, S);
        return true;
    }
    if (nMode < 2 || nMode > 5)
        return false;
    auto visible = [&](const RECT& r) { return ::RectVisible(hDC, &r) != FALSE; };
    auto stretch = [&](const RECT& d, const RECT& s) {
        if (NonEmpty(d) && NonEmpty(s) && visible(d))
            paint(d, s);
    };
    auto tile = [&](const RECT& d, const RECT& s, bool bHorz, bool bVert) {
        // Besides saving work, this test keeps the loops below from running forever: an empty
        // source would give a step of 0.
        if (!NonEmpty(d) || !NonEmpty(s) || !visible(d))
            return;
        // In a direction that is not tiled, one step covers the whole target, so the source is
        // stretched that way.
        int tw = bHorz ? s.right - s.left : d.right - d.left;
        int th = bVert ? s.bottom - s.top : d.bottom - d.top;
        for (int y = d.top; y < d.bottom; y += th) {
            // The last tile is cut at the target's edge, and its source is cut by the same amount
            // so that it is not squeezed. Tiles of 20 fill a width of 50 with 20, 20 and 10.
            int hh = std::min(th, (int)d.bottom - y);
            for (int x = d.left; x < d.right; x += tw) {
                int ww = std::min(tw, (int)d.right - x);
                RECT rd = {x, y, x + ww, y + hh};
                RECT rs = s;
                if (bHorz)
                    rs.right = s.left + ww;
                if (bVert)
                    rs.bottom = s.top + hh;
                paint(rd, rs);
            }
        }
    };
    // Mode 2 stretches in both directions, 3 tiles from left to right, 4 from top to bottom, and 5
    // does both.
    bool bTileH = nMode == 3 || nMode == 5, bTileV = nMode == 4 || nMode == 5;
    RECT dTop = {D.left + P.left, D.top, D.right - P.right, D.top + P.top};
    RECT sTop = {S.left + P.left, S.top, S.right - P.right, S.top + P.top};
    RECT dBot = {D.left + P.left, D.bottom - P.bottom, D.right - P.right, D.bottom};
    RECT sBot = {S.left + P.left, S.bottom - P.bottom, S.right - P.right, S.bottom};
    RECT dLeft = {D.left, D.top + P.top, D.left + P.left, D.bottom - P.bottom};
    RECT sLeft = {S.left, S.top + P.top, S.left + P.left, S.bottom - P.bottom};
    RECT dRight = {D.right - P.right, D.top + P.top, D.right, D.bottom - P.bottom};
    RECT sRight = {S.right - P.right, S.top + P.top, S.right, S.bottom - P.bottom};
    RECT dCen = {D.left + P.left, D.top + P.top, D.right - P.right, D.bottom - P.bottom};
    RECT sCen = {S.left + P.left, S.top + P.top, S.right - P.right, S.bottom - P.bottom};
    // A corner is drawn if both paddings that form it are above 0. Source and target have the same
    // size, so it is not scaled in any mode.
    if (P.left > 0 && P.top > 0)
        stretch({D.left, D.top, D.left + P.left, D.top + P.top}, {S.left, S.top, S.left + P.left, S.top + P.top});
    if (P.right > 0 && P.top > 0)
        stretch({D.right - P.right, D.top, D.right, D.top + P.top}, {S.right - P.right, S.top, S.right, S.top + P.top});
    if (P.left > 0 && P.bottom > 0)
        stretch({D.left, D.bottom - P.bottom, D.left + P.left, D.bottom},
                {S.left, S.bottom - P.bottom, S.left + P.left, S.bottom});
    if (P.right > 0 && P.bottom > 0)
        stretch({D.right - P.right, D.bottom - P.bottom, D.right, D.bottom},
                {S.right - P.right, S.bottom - P.bottom, S.right, S.bottom});
    if (P.top > 0) {
        if (bTileH)
            tile(dTop, sTop, true, false);
        else
            stretch(dTop, sTop);
    }
    if (P.bottom > 0) {
        if (bTileH)
            tile(dBot, sBot, true, false);
        else
            stretch(dBot, sBot);
    }
    if (P.left > 0) {
        if (bTileV)
            tile(dLeft, sLeft, false, true);
        else
            stretch(dLeft, sLeft);
    }
    if (P.right > 0) {
        if (bTileV)
            tile(dRight, sRight, false, true);
        else
            stretch(dRight, sRight);
    }
    // The centre tiles in each direction that the mode names and stretches in the other, so its
    // pattern stays in step with the edges beside it.
    if (bDrawCenter) {
        if (bTileH || bTileV)
            tile(dCen, sCen, bTileH, bTileV);
        else
            stretch(dCen, sCen);
    }
    return true;
}

} // namespace

bool CExtBitmap::DrawSkinPartsTiled(HDC hDC, const RECT& D, const RECT& S, const RECT& P, int nMode, bool bDrawCenter,
                                    bool bHalftone, DWORD dwRop) const
{
    if (IsEmpty() || hDC == NULL)
        return false;
    // The mode affects the stretched pieces, and it is restored even when NinePartsTiled refuses
    // nMode.
    int nOldMode = ::SetStretchBltMode(hDC, NinePartStretchMode(bHalftone));
    bool b = NinePartsTiled(hDC, D, S, P, nMode, bDrawCenter,
                            [&](const RECT& d, const RECT& s) { DrawRect(hDC, d, s, dwRop); });
    ::SetStretchBltMode(hDC, nOldMode);
    return b;
}

bool CExtBitmap::DrawSkinPartsTiled(HDC hDC, const RECT& D, const RECT& P, int nMode, bool bDrawCenter, bool bHalftone,
                                    DWORD dwRop) const
{
    SIZE sz = GetSize();
    RECT s = {0, 0, sz.cx, sz.cy};
    return DrawSkinPartsTiled(hDC, D, s, P, nMode, bDrawCenter, bHalftone, dwRop);
}

bool CExtBitmap::AlphaBlendSkinParts(HDC hDC, const RECT& D, const RECT& S, const RECT& P, int nMode, bool bDrawCenter,
                                     bool bHalftone, BYTE nAlpha)
{
    if (IsEmpty() || hDC == NULL)
        return false;
    bool bStretch = nMode >= 2 && nMode <= 5;
    // Modes 0 and 1 do not scale, so the context's stretch mode is left alone for them.
    int nOldMode = bStretch ? ::SetStretchBltMode(hDC, NinePartStretchMode(bHalftone)) : 0;
    // The painter blends each piece on its own. This method is not const because the first blend
    // may premultiply the image.
    bool b = NinePartsTiled(hDC, D, S, P, nMode, bDrawCenter,
                            [&](const RECT& d, const RECT& s) { AlphaBlendRect(hDC, d, s, nAlpha); });
    if (bStretch)
        ::SetStretchBltMode(hDC, nOldMode);
    return b;
}

bool CExtBitmap::AlphaBlendSkinParts(HDC hDC, const RECT& D, const RECT& P, int nMode, bool bDrawCenter, bool bHalftone,
                                     BYTE nAlpha)
{
    SIZE sz = GetSize();
    RECT s = {0, 0, sz.cx, sz.cy};
    return AlphaBlendSkinParts(hDC, D, s, P, nMode, bDrawCenter, bHalftone, nAlpha);
}

/////////////////////////////////////////////////////////////////////////////
// Skin regions

HRGN CExtBitmap::CreateCornerRgn(bool bMirror, const RECT& D, const RECT& S, const RECT& C, bool bLeft, bool bTop,
                                 BYTE nAlphaMin, BYTE nAlphaMax) const
{
    if (IsEmpty())
        return NULL;
    // C gives the corner sizes: left and right are widths, top and bottom are heights. A size of 0
    // means that there is no corner and gives NULL.
    int w = bLeft ? C.left : C.right, h = bTop ? C.top : C.bottom;
    if (w <= 0 || h <= 0)
        return NULL;
    int sx0 = bLeft ? S.left : S.right - w, sy0 = bTop ? S.top : S.bottom - h;
    int dx0 = bLeft ? D.left : D.right - w, dy0 = bTop ? D.top : D.bottom - h;
    HRGN hRgn = NULL;
    BYTE rgba[4];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels whose alpha lies from nAlphaMin to nAlphaMax, both included, become part of
            // the region. The rest are passed over.
            if (!GetPixel(sx0 + x, sy0 + y, rgba) || rgba[3] < nAlphaMin || rgba[3] > nAlphaMax)
                continue;
            int tx = dx0 + x;
            // Mirrors the column within the corner's own cell. With dx0 = 10 and w = 4, column 10
            // becomes 13 and 13 becomes 10.
            if (bMirror)
                tx = (dx0 + w) + dx0 - tx - 1;
            int ty = dy0 + y;
            HRGN hPix = ::CreateRectRgn(tx, ty, tx + 1, ty + 1);
            if (hPix == NULL) {
                if (hRgn)
                    ::DeleteObject(hRgn);
                return NULL;
            }
            // The first matching pixel's region becomes the result, and later ones are merged into
            // it and deleted. If nothing matched, NULL is returned, the same as on failure.
            if (hRgn == NULL) {
                hRgn = hPix;
                continue;
            }
            int r = ::CombineRgn(hRgn, hRgn, hPix, RGN_OR);
            ::DeleteObject(hPix);
            if (r == ERROR) {
                ::DeleteObject(hRgn);
                return NULL;
            }
        }
    return hRgn;
}

HRGN CExtBitmap::CreateSkinFrameRgn(bool bMirror, const RECT& D, const RECT& S, const RECT& C, BYTE nAlphaMin,
                                    BYTE nAlphaMax) const
{
    if (IsEmpty())
        return NULL;
    HRGN arr[4] = {CreateCornerRgn(bMirror, D, S, C, true, true, nAlphaMin, nAlphaMax),
                   CreateCornerRgn(bMirror, D, S, C, true, false, nAlphaMin, nAlphaMax),
                   CreateCornerRgn(bMirror, D, S, C, false, true, nAlphaMin, nAlphaMax),
                   CreateCornerRgn(bMirror, D, S, C, false, false, nAlphaMin, nAlphaMax)};
    // Without any corner pixel to cut away there is no frame to build, and NULL is returned
    // instead of the plain rectangle.
    if (!arr[0] && !arr[1] && !arr[2] && !arr[3])
        return NULL;
    HRGN hRgn = ::CreateRectRgnIndirect(&D);
    for (HRGN h : arr)
        if (h != NULL) {
            // The corner pixels are taken out of the full rectangle. If that fails the result
            // becomes NULL, but the loop goes on because the remaining corner regions still have
            // to be deleted.
            if (hRgn != NULL && ::CombineRgn(hRgn, hRgn, h, RGN_DIFF) == ERROR) {
                ::DeleteObject(hRgn);
                hRgn = NULL;
            }
            ::DeleteObject(h);
        }
    return hRgn;
}

HRGN CExtBitmap::CreateWholeSkinFrameRgn(bool bMirror, const RECT& D, const RECT& C, BYTE nAlphaMin,
                                         BYTE nAlphaMax) const
{
    if (IsEmpty())
        return NULL;
    SIZE sz = GetSize();
    RECT s = {0, 0, sz.cx, sz.cy};
    return CreateSkinFrameRgn(bMirror, D, s, C, nAlphaMin, nAlphaMax);
}

/////////////////////////////////////////////////////////////////////////////
// CExtBitmapCache

CExtBitmapCache::CExtBitmapCache() : m_hBitmapCache(NULL)
{}

CExtBitmapCache::~CExtBitmapCache()
{
    DropCache();
}

void CExtBitmapCache::DropCache()
{
    if (m_hBitmapCache != NULL) {
        ::DeleteObject(m_hBitmapCache);
        // Clearing the handle lets this be called again without deleting the bitmap twice, and it
        // tells AlphaBlend to build a new one.
        m_hBitmapCache = NULL;
    }
}

bool CExtBitmapCache::AssignFromOther(const CExtBitmap& other, bool bThrow)
{
    // The cached bitmap shows the old pixels, so it goes before the new image comes in, even if
    // the assignment then fails.
    DropCache();
    return CExtBitmap::AssignFromOther(other, bThrow);
}

void CExtBitmapCache::Empty()
{
    DropCache();
    CExtBitmap::Empty();
}

bool CExtBitmapCache::IsEmpty() const
{
    return CExtBitmap::IsEmpty();
}

void CExtBitmapCache::OnContentChanged()
{
    // The pixel-changing methods of CExtBitmap end with this call, so the next blend builds a
    // bitmap from the new pixels.
    DropCache();
}

// Keeps a premultiplied GDI bitmap of the whole image between calls, so repeated drawing skips the
// conversion. The image part, the target and nAlpha may differ from call to call, as they are
// applied while blending.
int CExtBitmapCache::AlphaBlend(HDC hDC, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                                BYTE nAlpha)
{
    if (IsEmpty() || hDC == NULL)
        return -1;
    PFN_AlphaBlend pfn = stat_GetAlphaBlendFunction();
    if (m_hBitmapCache == NULL && pfn != NULL && GetBPP() == 32 && GetAlphaMask() != 0) {
        // The handle is held in a local and stored at the end, because premultiplying in place
        // calls DropCache, which would delete a bitmap already stored.
        HBITMAP h = NULL;
        if (IsPreMultiplied()) {
            h = CreateHBITMAP(false);
        } else if (CanPreMultiplyInPlace()) {
            SetPreMultipliedFlag(true);
            PreMultiplyColors(true); // drops the (empty) cache
            h = CreateHBITMAP(false);
        } else {
            // If the image cannot be premultiplied in place, a copy is used for this one step. The
            // image keeps its straight colours and the cache holds the premultiplied ones.
            CExtBitmap copy(*this);
            copy.SetPreMultipliedFlag(true);
            copy.PreMultiplyColors(true);
            h = copy.CreateHBITMAP(false);
        }
        m_hBitmapCache = h;
    }
    // A mirrored context does not use the cache and goes to the base class, which decides there by
    // the image's flags.
    if (pfn != NULL && m_hBitmapCache != NULL && !IsRtl(hDC)) {
        HDC hScreen = ::GetDC(NULL);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        ::ReleaseDC(NULL, hScreen);
        if (hMem != NULL) {
            BOOL b;
            {
                CScopedSelect sel(hMem, m_hBitmapCache);
                BLENDFUNCTION bf = {AC_SRC_OVER, 0, nAlpha, AC_SRC_ALPHA};
                b = pfn(hDC, x, y, cx, cy, hMem, xSrc, ySrc, cxSrc, cySrc, bf);
            }
            ::DeleteDC(hMem);
            if (b)
                return 0;
        }
    }
    // Reached when there is no platform function, no cached bitmap, a mirrored context or a failed
    // blend. The base class can still blend by hand or copy an image without alpha.
    return CExtBitmap::AlphaBlend(hDC, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, nAlpha);
}
