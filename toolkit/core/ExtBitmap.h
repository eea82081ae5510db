// The toolkit's own image object: a DIB in one owned heap block, with BMP
// stream reading and writing, 32-bit conversion, premultiplied alpha, scaling
// filters, transformations, colour operations and drawing.
#pragma once

#include <afx.h>
#include <afxtempl.h>

// Keeps an image as one heap block reached through a single pointer, m_pImageBuffer, and lets
// callers fill, change, export and draw it. Pixels come in from BMP streams, resources, icons, GDI
// bitmaps or the clipboard, and go out as streams, new GDI objects or drawing on a device context.
// The static block helpers work on a bare header pointer and touch no object, while the members
// act on the block that the object holds. A derived class adds a GDI bitmap for repeated blending
// and overrides the hooks through which it can learn that the image was replaced or changed.
class CExtPaintManager;

// Colour-space helpers (hue, lightness and saturation from 0 to 1).
void RGB2HLS(COLORREF clr, double* pHue, double* pSaturation, double* pLightness);
// The arguments here run hue, lightness, saturation, but RGB2HLS returns hue, saturation,
// lightness. All are doubles, so a swapped pair compiles without a warning; pass the values by
// name, not by position.
COLORREF HLS2RGB(double fHue, double fLightness, double fSaturation);
COLORREF HLS_Adjust(COLORREF clr, double dHue, double dLightness, double dSaturation);
// The weight is a percentage here and an alpha value in BlendColorsAlpha. Both are plain ints, so
// the compiler can't catch a mix-up: 50 is half on this scale but only about a fifth (50 / 255) on
// the other.
COLORREF BlendColorsPercent(COLORREF clrA, COLORREF clrB, int nPercent);
COLORREF BlendColorsAlpha(COLORREF clrA, COLORREF clrB, int nAlpha);

class CExtBitmap
{
public:
    // Kernel of the scaling filters.
    class Filter
    {
    public:
        // Kinds travel through the constructor, GetKind and SetKind as plain int, so the compiler
        // also accepts numbers outside 0 to 12.
        enum e_kind_t
        {
            box = 0,
            linear = 1,
            bilinear = 2,
            hermite = 3,
            sinc = 4,
            catmull_rom = 5,
            b_spline = 6,
            blackman = 7,
            lanczos = 8,
            quadratic = 9,
            gaussian = 10,
            hamming = 11,
            bicubic = 12
        };
        Filter(int nKind = box, const double* pParams = NULL, int nCount = 0);
        virtual ~Filter();
        // Scale takes its filter by reference, so a derived class can supply its own curve by
        // overriding this together with the radius methods.
        virtual double GetKernelValue(double x) const;
        virtual int GetKind() const;
        virtual void SetKind(int nKind);
        virtual double GetRadius() const;
        virtual void SetRadius(double fRadius);
        virtual void ResetRadius();
        virtual bool IsRadiusUsed() const;
        virtual int GetParamCount() const;
        virtual double GetParam(int nIndex) const;
        virtual void SetParam(int nIndex, double fValue);
        virtual const char* GetName() const;

    protected:
        int m_nKind;
        double m_fRadius;
        // Ten slots, so valid parameter indexes run from 0 to 9.
        double m_arrParams[10];
    };

    CExtBitmap();
    // The object owns its block, so a copy needs a block of its own. A plain memberwise copy would
    // leave two objects holding, and later freeing, the same memory.
    CExtBitmap(const CExtBitmap& other);
    CExtBitmap& operator=(const CExtBitmap& other);
    // Virtual so that deleting a CExtBitmapCache through a CExtBitmap pointer also runs the
    // derived destructor.
    virtual ~CExtBitmap();

    // Slot order of the virtual operations is part of the class's design.
    virtual bool AssignFromHICON(HICON hIcon, bool bNoImageList = false);
    virtual bool AssignFromOther(const CExtBitmap& other, bool bThrow = false);
    virtual void Empty();
    virtual bool IsEmpty() const;
    // Follows the MFC pattern of one method for both directions, so fields must be read in the
    // order they are written. The class does not derive from CObject, so owners call this
    // directly.
    virtual void Serialize(CArchive& ar);
    virtual bool CopyToClipboard(HWND hWnd = NULL, bool bDib = true, bool bOwnFormat = true) const;
    virtual bool PasteFromClipboard(HWND hWnd = NULL, bool bDib = true, bool bOwnFormat = true);
    virtual bool CanCopyToClipboard(bool bDib = true, bool bOwnFormat = true) const;
    virtual bool CanPasteFromClipboard(HWND hWnd = NULL, bool bDib = true, bool bOwnFormat = true) const;
    virtual UINT GetClipboardFormat() const;
    virtual CString GetClipboardFormatName() const;
    virtual bool Flip(bool bHorizontal, bool bVertical, const RECT* pRect = NULL);
    // The filter is a non-const reference, so pass a named Filter object rather than a temporary.
    virtual bool Scale(int cx, int cy, Filter& filter);
    virtual bool CreateHBITMAPOnUnusedColor(HBITMAP* pBitmap, COLORREF* pBackground,
                                            CArray<COLORREF, COLORREF>* pColors = NULL, void** ppBits = NULL) const;
    // COLORREF(-1) is 0xFFFFFFFF. A real colour has a zero high byte (white is 0x00FFFFFF), so the
    // default can't clash with one. The class has no field for the icon, so the caller must keep
    // it and release it with DestroyIcon.
    virtual HICON CreateHICON(bool bMapSysColors = false, COLORREF clrTransparent = COLORREF(-1)) const;
    virtual bool CanPreMultiplyInPlace() const;
    // Premultiplying scales each colour channel by alpha / 255: a red of 200 at alpha 128 becomes
    // about 100. Going back is lossy in 8 bits: 200 at alpha 10 rounds to 8, which returns as 204,
    // and at alpha 0 the colour is gone. Avoid needless round trips.
    virtual void PreMultiplyColors(bool bPreMultiply = true);
    virtual bool IsPreMultiplied() const;
    // Straight and premultiplied pixels have the same layout, so the values alone don't tell which
    // they are. Keep the flag in step with the pixels, or blending applies alpha twice or not at
    // all.
    virtual void SetPreMultipliedFlag(bool bPreMultiplied);
    virtual int DrawNative(HDC hDC, int xDst, int yDst, int cxDst, int cyDst, int xSrc, int ySrc, int cxSrc, int cySrc,
                           DWORD dwRop = SRCCOPY) const;
    virtual int Draw(HDC hDC, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                     DWORD dwRop = SRCCOPY) const;
    virtual bool DrawSkinParts(HDC hDC, const RECT& rcDst, const RECT& rcSrc, const RECT& rcPadding,
                               int nDstExtraHeight, int nSrcExtraHeight, bool bDrawCenter, bool bHalftone,
                               DWORD dwRop = SRCCOPY) const;
    virtual bool DrawSkinPartsTiled(HDC hDC, const RECT& rcDst, const RECT& rcSrc, const RECT& rcPadding, int nMode,
                                    bool bDrawCenter, bool bHalftone, DWORD dwRop = SRCCOPY) const;
    // Not const, unlike Draw, so an override may change the object while it blends, for example to
    // build a cached bitmap.
    virtual int AlphaBlend(HDC hDC, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                           BYTE nAlpha = 255);
    virtual bool AlphaBlendSkinParts(HDC hDC, const RECT& rcDst, const RECT& rcSrc, const RECT& rcPadding, int nMode,
                                     bool bDrawCenter, bool bHalftone, BYTE nAlpha = 255);
    // The array parameter is really a pointer, so the compiler does not check that the caller
    // supplies four bytes.
    virtual bool GetPixel(int x, int y, BYTE rgba[4]) const;
    virtual bool SetPixel(int x, int y, const BYTE rgba[4], bool bRed = true, bool bGreen = true, bool bBlue = true,
                          bool bAlpha = true);
    virtual void OnLoad();
    virtual void OnContentChanged();

    // Queries.
    SIZE GetSize() const;
    int GetBPP() const;
    DWORD GetAlphaMask() const;
    DWORD GetFlags() const;
    void SetFlags(DWORD dwFlags);
    // Hands out the object's own pointer, not a copy. Don't free it, and don't keep it across
    // calls that may replace the image.
    const BITMAPINFOHEADER* GetDibInfoHeader() const { return m_pImageBuffer; }
    const BYTE* GetDibBits() const;
    void GetMasks(DWORD masks[4]) const;

    COLORREF GetPixelColor(int x, int y, BYTE* pAlpha = NULL) const;
    // The default alpha of -1 lies outside 0 to 255, so it can be told apart from each real alpha,
    // including 0.
    bool SetPixelColor(int x, int y, COLORREF clr, int nAlpha = -1);

    bool Make32(bool bThrow = false);
    bool CreateSolidColor(COLORREF clr, const SIZE& size, BYTE nAlpha = 255, bool bThrow = false);
    // Builds an empty (zero) image of the given layout; masks may be null.
    bool CreateEmpty(int cx, int cy, int nBPP, const DWORD* pMasks = NULL, DWORD dwFlags = 0, bool bThrow = false);

    // Streams.
    bool LoadFromArchive(CArchive& ar, bool bMake32 = false, bool bThrow = false, bool bNoFileHeader = false);
    bool LoadFromFile(CFile* pFile, bool bMake32 = false, bool bThrow = false, bool bNoFileHeader = false);
    bool LoadFromMemory(const BYTE* pData, UINT nSize, bool bMake32 = false, bool bThrow = false,
                        bool bNoFileHeader = false);
    bool LoadFromResourceHandle(HINSTANCE hInst, HRSRC hRsrc, bool bMake32 = false, bool bThrow = false);
    // An RT_BITMAP resource stores a DIB without the BITMAPFILEHEADER that starts a BMP file, the
    // layout for which the stream loaders have bNoFileHeader.
    bool LoadBitmapResource(LPCTSTR lpszName, LPCTSTR lpszType = RT_BITMAP, HINSTANCE hInst = NULL,
                            bool bMake32 = false, bool bThrow = false);
    // Writes a BMP stream (with file header); RLE8 for 8-bit images when bRLE.
    bool SaveBMP(CArchive& ar, bool bThrow = true, bool bRLE = true) const;

    // Scaling with the Box filter of radius 0.5.
    bool Scale(int cx, int cy);

    // Transformations and colour operations.
    bool FlipHorizontal(const RECT* pRect = NULL) { return Flip(true, false, pRect); }
    bool CreateRotated(const CExtBitmap& source, int nAngle, int nCount, int cxTile, int cyTile, bool bSourceHorizontal,
                       bool bTargetHorizontal);
    bool CopyFromRect(const CExtBitmap& source, const RECT* pRect, bool bThrow = false);
    void MakeGrayscale(COLORREF clrTint = COLORREF(-1), const RECT* pRect = NULL);
    bool Colorize(COLORREF clrKey, COLORREF clrTarget, const RECT* pRect = NULL);
    // The tolerance is a COLORREF, so it can carry a separate amount for each channel, as in
    // RGB(8, 8, 16).
    bool AdjustHLS(COLORREF clrKey, COLORREF clrKeyTolerance, double dHue, double dLightness, double dSaturation,
                   const RECT* pRect = NULL);
    bool AdjustAlpha(double dDelta, const RECT* pRect = NULL);
    void MakeColorTransparent(COLORREF clr, COLORREF clrTolerance = 0, BYTE nAlpha = 0, const RECT* pRect = NULL);
    void RecolorRectMask(const RECT* pRect, BYTE nAlpha, COLORREF clrA = COLORREF(-1), COLORREF clrB = COLORREF(-1));
    int GetColorCounts(CMap<COLORREF, COLORREF, DWORD, DWORD>& map) const;
    int GetColorList(CArray<COLORREF, COLORREF>& arr) const;

    // Platform objects.
    bool AssignFromHBITMAP(HBITMAP hBitmap, const RECT* pPart = NULL, bool bThrow = false, bool bKeepAlpha = false);
    bool CaptureFromDC(HDC hDC, const RECT& rc, bool bThrow = false);
    // The class has no field for the returned bitmap, so the caller must keep it and release it
    // with DeleteObject, after selecting it out of any device context.
    HBITMAP CreateHBITMAP(HDC hDC, bool bDDB = false) const;
    HBITMAP CreateHBITMAP(bool bDDB = false) const;
    HBITMAP CreateHBITMAPOnColor(HDC hDC, void** ppBits, COLORREF clrBackground) const;
    HBITMAP CreateHBITMAPOnColor(void** ppBits, COLORREF clrBackground) const;
    static HGLOBAL stat_HBITMAPtoHGLOBAL(HBITMAP hBitmap, HPALETTE hPalette = NULL);
    // A 32-bit DIB section of cx by cy (bottom-up; top-down for a negative cy); *ppBits (optional)
    // gets its pixels, null on failure.
    static HBITMAP stat_CreateDIBSection32(HDC hDC, int cx, int cy, void** ppBits);
    // A copy of pPart of the bitmap (all of it when null): a 32-bit DIB section when ppBits is given (*ppBits
    // gets its pixels), else a bitmap compatible with the screen. Null for no bitmap or an empty part or
    // one that reaches beyond the bitmap.
    static HBITMAP stat_CloneBitmap(HBITMAP hBitmap, const RECT* pPart = NULL, void** ppBits = NULL);

    // Drawing.
    int Draw(HDC hDC, int x, int y, int cx, int cy, DWORD dwRop = SRCCOPY) const;
    int DrawRect(HDC hDC, const RECT& rcDst, const RECT& rcSrc, DWORD dwRop = SRCCOPY) const;
    int DrawToRect(HDC hDC, const RECT& rcDst, DWORD dwRop = SRCCOPY) const;
    int AlphaBlend(HDC hDC, int x, int y, int cx, int cy, BYTE nAlpha = 255);
    int AlphaBlendRect(HDC hDC, const RECT& rcDst, const RECT& rcSrc, BYTE nAlpha = 255);
    int AlphaBlendToRect(HDC hDC, const RECT& rcDst, BYTE nAlpha = 255);
    bool DrawSkinParts(HDC hDC, const RECT& rcDst, const RECT& rcPadding, int nDstExtraHeight, int nSrcExtraHeight,
                       bool bDrawCenter, bool bHalftone, DWORD dwRop = SRCCOPY) const;
    bool DrawSkinPartsTiled(HDC hDC, const RECT& rcDst, const RECT& rcPadding, int nMode, bool bDrawCenter,
                            bool bHalftone, DWORD dwRop = SRCCOPY) const;
    bool AlphaBlendSkinParts(HDC hDC, const RECT& rcDst, const RECT& rcPadding, int nMode, bool bDrawCenter,
                             bool bHalftone, BYTE nAlpha = 255);
    // A region knows only inside and outside, with no partial cover, so the alpha range has to
    // decide which pixels count. The caller owns the region until it passes it to something that
    // takes it over, such as SetWindowRgn.
    HRGN CreateCornerRgn(bool bMirror, const RECT& rcDst, const RECT& rcSrc, const RECT& rcCorners, bool bLeft,
                         bool bTop, BYTE nAlphaMin, BYTE nAlphaMax) const;
    HRGN CreateSkinFrameRgn(bool bMirror, const RECT& rcDst, const RECT& rcSrc, const RECT& rcCorners, BYTE nAlphaMin,
                            BYTE nAlphaMax) const;
    HRGN CreateWholeSkinFrameRgn(bool bMirror, const RECT& rcDst, const RECT& rcCorners, BYTE nAlphaMin,
                                 BYTE nAlphaMax) const;

    // The platform's blending function (msimg32), bound on first use; null when missing.
    typedef BOOL(WINAPI* PFN_AlphaBlend)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    // Test the result before calling it. The platform function wants premultiplied colours when
    // per-pixel alpha is used, and it fails on negative widths or heights and on a source
    // rectangle that reaches outside the source bitmap.
    static PFN_AlphaBlend stat_GetAlphaBlendFunction();
    // Tests can switch the platform blending off to exercise the manual blend.
    static void stat_EnablePlatformAlphaBlend(bool bEnable);

    // Largest image the toolkit builds (pixels); bigger requests fail.
    static const ULONGLONG g_nMaxPixelCount = 0x4000000ULL;

protected:
    // Has no initializer here, so each constructor must set it before anything reads or frees it.
    BITMAPINFOHEADER* m_pImageBuffer;

    // Writing through this pointer notifies nothing by itself. Code that changes pixels this way
    // must see that OnContentChanged gets called, or a derived cache keeps showing the old image.
    BYTE* DibBits();
    // Block helpers: layout and allocation (null on failure).
    static BITMAPINFOHEADER* stat_AllocImage(int cx, int cy, int nBPP, const DWORD* pMasks, DWORD dwFlags);
    // Counterpart of stat_AllocImage; release blocks through here rather than with a general free
    // call.
    static void stat_FreeImage(BITMAPINFOHEADER* pHeader);
    static DWORD* stat_Prefix(const BITMAPINFOHEADER* pHeader);
    static BYTE* stat_Bits(const BITMAPINFOHEADER* pHeader);
    // DIB rows are padded to a multiple of four bytes: 3 pixels at 24 bits need 9 bytes but occupy
    // 12. Step between rows by the stride, not by width times pixel size.
    static UINT stat_Stride(int cx, int nBPP);
    // Being static, it can't reach an object's current image while it reads; the block it returns
    // has to be handed over separately, as through TakeImage.
    static BITMAPINFOHEADER* stat_LoadBMP(CArchive& ar, bool bThrow, bool bNoFileHeader);
    // Returns nothing and so can't report a failure; check the header for null before the call.
    void TakeImage(BITMAPINFOHEADER* pHeader);
    bool ClipRect(const RECT* pRect, RECT& rc) const;
    void MakeStraight();
};

// A bitmap that keeps a premultiplied DIB section for repeated blending.
class CExtBitmapCache : public CExtBitmap
{
public:
    CExtBitmapCache();
    // Virtual calls made while the base destructor runs no longer reach this class, so the cached
    // bitmap must be released here.
    virtual ~CExtBitmapCache();
    // Default arguments come from the static type of the call, not from the override that runs, so
    // keep this default equal to the base one.
    virtual bool AssignFromOther(const CExtBitmap& other, bool bThrow = false) override;
    virtual void Empty() override;
    virtual bool IsEmpty() const override;
    // Declaring this name hides the base class's shorter AlphaBlend overload; the using
    // declaration below makes it callable again on a CExtBitmapCache.
    virtual int AlphaBlend(HDC hDC, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                           BYTE nAlpha = 255) override;
    virtual void OnContentChanged() override;
    using CExtBitmap::AlphaBlend;
    // Only returns the current handle and never builds one. The object still owns it, so callers
    // must not delete it or hold on to it after the image changes.
    HBITMAP GetCachedBitmap() const { return m_hBitmapCache; }

protected:
    void DropCache();
    HBITMAP m_hBitmapCache;
};
