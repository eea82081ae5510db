// Wrappers of the graphics device interface: drawing objects (CGdiObject and
// its kinds) and device contexts (CDC, CPaintDC, CClientDC, CWindowDC).
//
// Like windows, GDI handles have per-thread maps: objects that own their
// handle are permanent entries (Attach/Detach); FromHandle makes temporary
// wrappers for foreign handles, which live until DeleteTempMap (the thread's
// idle time). SelectObject returns such a temporary for the old object unless
// a permanent wrapper owns it.
#pragma once

#include <afx.h>
#include <afxtypes.h>

// Puts C++ classes over GDI handles, so that drawing tools and device contexts are created,
// selected and given back through objects. A tool's Create call hands the handle it got from
// Windows to Attach; a pointer to the tool then goes to CDC::SelectObject, and the DC's drawing
// calls work with it. Many CDC members are inline forwards to the API function of the same name,
// while calls that change DC state are mostly declared here and defined elsewhere, because two
// handles can be involved. The window DC classes take their DC in the constructor and return it in
// the destructor, so the scope of the object is the time the DC is held. A tool must outlive its
// selection: select the old object back before the tool is destroyed.
class CWnd;
class CDC;
class CBitmap;

/////////////////////////////////////////////////////////////////////////////
// CGdiObject

class CGdiObject : public CObject
{
    DECLARE_DYNCREATE(CGdiObject)
public:
    // NULL means that no GDI object is held. The inline members pass this value to the API
    // unchecked, so calls on an empty wrapper reach Windows with a NULL handle and come back with
    // the API's failure value.
    HGDIOBJ m_hObject;

    CGdiObject() : m_hObject(NULL) {}
    virtual ~CGdiObject();

    operator HGDIOBJ() const { return GetSafeHandle(); }
    HGDIOBJ GetSafeHandle() const;

    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();

    BOOL DeleteObject(); // deletes the handle (if any) and detaches it
    // Returns the number of bytes written, or 0 on failure. With lpObject NULL the API returns the
    // size of the buffer that is needed instead.
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }
    UINT GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }
    // The test comes first, so a wrapper that already holds a handle returns FALSE and keeps it.
    // Stock objects belong to the system and are shared, so this attaches an existing handle and
    // creates nothing.
    BOOL CreateStockObject(int nIndex) { return m_hObject == NULL && Attach(::GetStockObject(nIndex)); }
    // Matters for palettes: it makes the next RealizePalette map the palette from scratch, as if
    // it had not been realized before. For a brush the API does nothing.
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
    // Compares handles, not contents: two pens made with the same style, width and colour are
    // unequal, while two empty wrappers are equal.
    BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
    BOOL operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }

private:
    // Copying is barred because two wrappers would then hold one handle, and the first to be
    // destroyed would delete it under the other.
    CGdiObject(const CGdiObject&) = delete;
    void operator=(const CGdiObject&) = delete;
};

/////////////////////////////////////////////////////////////////////////////
// CPen

class CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)
public:
    // The static_cast makes no run-time check, so the caller must pass the handle of a pen; the
    // same holds for FromHandle of the other kinds.
    static CPen* PASCAL FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }

    CPen() {}
    // The constructors that create report failure by an exception; to get a BOOL instead, use the
    // default constructor and then CreatePen.
    CPen(int nPenStyle, int nWidth, COLORREF crColor); // throws CResourceException
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = NULL);
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
    {
        // The handle, or NULL if the API failed, goes straight to Attach, whose result becomes the
        // result of the call. The other inline Create functions of the drawing objects follow the
        // same pattern. Width 0 gives a pen one pixel wide whatever the mapping mode, and dashed
        // or dotted styles need a width of at most 1.
        return Attach(::CreatePen(nPenStyle, nWidth, crColor));
    }
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                   const DWORD* lpStyle = NULL)
    {
        // Makes a cosmetic or geometric pen. nStyleCount and lpStyle describe dash and gap lengths
        // and apply to PS_USERSTYLE; for other styles they must stay 0 and NULL, which are the
        // defaults. A cosmetic pen must have width 1.
        return Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
    }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }

    operator HPEN() const { return (HPEN)(GetSafeHandle()); }
    int GetLogPen(LOGPEN* pLogPen) { return ::GetObject(m_hObject, sizeof(LOGPEN), pLogPen); }
    // For pens made by the LOGBRUSH form of CreatePen, which GetObject describes with an
    // EXTLOGPEN; pens made from a plain COLORREF are described by a LOGPEN, so use GetLogPen for
    // them.
    int GetExtLogPen(EXTLOGPEN* pLogPen) { return ::GetObject(m_hObject, sizeof(EXTLOGPEN), pLogPen); }
};

/////////////////////////////////////////////////////////////////////////////
// CBrush

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
public:
    static CBrush* PASCAL FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }

    CBrush() {}
    // Marked explicit because COLORREF is a plain integer type; without it any number passed where
    // a CBrush is expected would quietly turn into a solid brush.
    explicit CBrush(COLORREF crColor);    // solid; throws CResourceException
    CBrush(int nIndex, COLORREF crColor); // hatched
    explicit CBrush(CBitmap* pBitmap);    // pattern

    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    // GDI builds the brush from the bitmap's contents, so the bitmap can be deleted afterwards
    // without harm to the brush.
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // lpPackedDIB points to a BITMAPINFO followed directly in memory by the pixel bits. nUsage
    // tells whether its colour table holds RGB values (DIB_RGB_COLORS) or palette indexes
    // (DIB_PAL_COLORS).
    BOOL CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage)
    {
        return Attach(::CreateDIBPatternBrushPt(lpPackedDIB, nUsage));
    }
    // The brush returned by GetSysColorBrush is owned and shared by the system; it is not a new
    // object of this wrapper, unlike those of the other Create calls.
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

    operator HBRUSH() const { return (HBRUSH)(GetSafeHandle()); }
    int GetLogBrush(LOGBRUSH* pLogBrush) { return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush); }
};

/////////////////////////////////////////////////////////////////////////////
// CFont

class CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* PASCAL FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }

    CFont() {}
    // Success does not mean that the requested face exists: GDI picks the closest installed font
    // when the LOGFONT is selected into a DC. Use CDC::GetTextFace after selecting to see what was
    // chosen.
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }
    // A negative nHeight asks for a character height, a positive one for a cell height that
    // includes internal leading, and 0 for a default size.
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
    {
        return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                   nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
    }
    // nPointSize in tenths of a point; the height is converted for pDC (screen if NULL).
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
    // Here lfHeight carries the size in tenths of a point instead of logical units. For example,
    // 90 means 9 points, which on a device with 96 dots per inch is 90 * 96 / 720 = 12 pixels.
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = NULL);

    operator HFONT() const { return (HFONT)(GetSafeHandle()); }
    int GetLogFont(LOGFONT* pLogFont) { return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont); }
};

/////////////////////////////////////////////////////////////////////////////
// CBitmap

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap)
    {
        return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
    }

    CBitmap() {}
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    // MAKEINTRESOURCE packs the number into a string pointer, so both ways of naming a resource
    // end in the string overload.
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    // A NULL instance makes ::LoadBitmap look among the predefined system bitmaps (the OBM_
    // values), not among the resources of a module.
    BOOL LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmap(NULL, MAKEINTRESOURCE(nIDBitmap))); }
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
    // The bitmap takes the colour format of pDC. A fresh memory DC holds a one-by-one monochrome
    // bitmap, so passing one gives a monochrome result; pass the window or screen DC to get
    // colour.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);

    operator HBITMAP() const { return (HBITMAP)(GetSafeHandle()); }
    int GetBitmap(BITMAP* pBitMap) { return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap); }
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits)
    {
        return ::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
    }
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
    {
        return ::GetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
    }
    // Sets a nominal size in units of 0.1 mm and returns the previous one. It does not change the
    // pixel size of the bitmap, which GetBitmap reports.
    CSize SetBitmapDimension(int nWidth, int nHeight)
    {
        SIZE size;
        // VERIFY, unlike ASSERT, still evaluates its argument in release builds. The call both
        // sets the value and fills size, so it would vanish from a release build under ASSERT. The
        // other VERIFY calls in these classes depend on this too.
        VERIFY(::SetBitmapDimensionEx((HBITMAP)m_hObject, nWidth, nHeight, &size));
        return size;
    }
    CSize GetBitmapDimension() const
    {
        SIZE size;
        VERIFY(::GetBitmapDimensionEx((HBITMAP)m_hObject, &size));
        return size;
    }
};

/////////////////////////////////////////////////////////////////////////////
// CPalette

class CPalette : public CGdiObject
{
    DECLARE_DYNAMIC(CPalette)
public:
    static CPalette* PASCAL FromHandle(HPALETTE hPalette)
    {
        return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
    }

    CPalette() {}
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
    BOOL CreateHalftonePalette(CDC* pDC);

    operator HPALETTE() const { return (HPALETTE)(GetSafeHandle()); }
    int GetEntryCount()
    {
        // For a palette GetObject delivers one WORD with the number of entries, so the variable
        // must have that type. The initial 0 is what the caller gets if the call fails.
        WORD nEntries = 0;
        ::GetObject(m_hObject, sizeof(WORD), &nEntries);
        return (int)nEntries;
    }
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
    {
        return ::GetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
    }
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
    {
        return ::SetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
    }
    // Changes entries that were created with the PC_RESERVED flag and leaves the others as they
    // are. The new colours show at once, without a repaint, if the palette is selected and
    // realized.
    void AnimatePalette(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
    {
        ::AnimatePalette((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
    }
    UINT GetNearestPaletteIndex(COLORREF crColor) const
    {
        return ::GetNearestPaletteIndex((HPALETTE)m_hObject, crColor);
    }
    // When the palette grows, the added entries are black with no flags; when it shrinks, the
    // entries that remain keep their values.
    BOOL ResizePalette(UINT nNumEntries) { return ::ResizePalette((HPALETTE)m_hObject, nNumEntries); }
};

/////////////////////////////////////////////////////////////////////////////
// CRgn

class CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* PASCAL FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }

    CRgn() {}
    operator HRGN() const { return (HRGN)(GetSafeHandle()); }

    // The right and bottom edges are outside the region: CreateRectRgn(0, 0, 10, 10) contains the
    // point (9, 9) but not (10, 10).
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }
    BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode)
    {
        return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
    }
    // lpPoints holds the polygons one after another and lpPolyCounts the number of points in each.
    // With counts {3, 4} and nCount 2, the first three points form a triangle and the next four a
    // quadrilateral, so seven points are read.
    BOOL CreatePolyPolygonRgn(LPPOINT lpPoints, LPINT lpPolyCounts, int nCount, int nPolyFillMode)
    {
        return Attach(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
    }
    // x3 and y3 are the full width and height of the ellipse that rounds the corners, so 10 and 10
    // give a corner radius of 5.
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
    {
        return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
    }
    // nCount is the size of pRgnData in bytes, not a number of rectangles. A NULL lpXForm means
    // that no transformation is applied. The data can come from GetRegionData.
    BOOL CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData)
    {
        return Attach(::ExtCreateRegion(lpXForm, nCount, pRgnData));
    }

    // Changes the existing region in place and creates none, so the wrapper must already hold a
    // region, for instance from CreateRectRgn(0, 0, 0, 0).
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
    void SetRectRgn(LPCRECT lpRect)
    {
        ::SetRectRgn((HRGN)m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    // Writes the result into the region already held here, so create one first, even an empty one.
    // This object may also be one of the sources. For RGN_DIFF the order counts: the result is
    // pRgn1 without pRgn2. Returns the region type, or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
    {
        return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->GetSafeHandle(), (HRGN)pRgn2->GetSafeHandle(), nCombineMode);
    }
    int CopyRgn(const CRgn* pRgnSrc)
    {
        // RGN_COPY takes the first source and ignores the second, hence the NULL. The destination
        // must exist here too.
        return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->GetSafeHandle(), NULL, RGN_COPY);
    }
    BOOL EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->GetSafeHandle()); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
    int OffsetRgn(POINT point) { return ::OffsetRgn((HRGN)m_hObject, point.x, point.y); }
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT point) const { return ::PtInRegion((HRGN)m_hObject, point.x, point.y); }
    BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
    // Call it first with lpRgnData NULL to get the number of bytes needed, then again with a
    // buffer of that size. With a buffer that is too small the API returns 0.
    int GetRegionData(LPRGNDATA lpRgnData, int nCount) const
    {
        return (int)::GetRegionData((HRGN)m_hObject, nCount, lpRgnData);
    }
};

/////////////////////////////////////////////////////////////////////////////
// CDC
//
// Output goes to m_hDC, attribute queries to m_hAttribDC; attribute changes
// go to both. Normally the two are the same handle (a print preview DC sets
// them apart).

class CDC : public CObject
{
    DECLARE_DYNCREATE(CDC)
public:
    HDC m_hDC;
    HDC m_hAttribDC;
    BOOL m_bPrinting;

    CDC();
    virtual ~CDC(); // deletes a DC that it still owns

    operator HDC() const { return GetSafeHdc(); }
    HDC GetSafeHdc() const;
    CWnd* GetWindow() const;

    static CDC* PASCAL FromHandle(HDC hDC);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC hDC);
    virtual HDC Detach();

    // The four Set and Release functions change one field each and do nothing else: they neither
    // close the old handle nor go through Attach and Detach. After a call the two handles can
    // differ, and whoever opened them must still close them.
    virtual void SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
    virtual void SetOutputDC(HDC hDC) { m_hDC = hDC; }
    virtual void ReleaseAttribDC() { m_hAttribDC = NULL; }
    virtual void ReleaseOutputDC() { m_hDC = NULL; }
    BOOL IsPrinting() const { return m_bPrinting; }

    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
    {
        return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
    }
    // An information context answers queries such as GetDeviceCaps at less cost than a full DC,
    // but cannot be drawn on.
    BOOL CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
    {
        return Attach(::CreateIC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
    }
    // The new memory DC starts with a one-by-one monochrome bitmap, so select a bitmap of the
    // wanted size before drawing. When the source handle is NULL, Windows makes the DC compatible
    // with the screen.
    BOOL CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC->GetSafeHdc())); }
    BOOL DeleteDC();

    // Device state
    virtual int SaveDC();
    // A positive nSavedDC is a value returned by SaveDC, a negative one counts back from the
    // current state, so -1 restores the latest. States saved after the restored one are discarded.
    virtual BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }
    UINT SetBoundsRect(LPCRECT lpRectBounds, UINT flags) { return ::SetBoundsRect(m_hDC, lpRectBounds, flags); }
    UINT GetBoundsRect(LPRECT lpRectBounds, UINT flags) { return ::GetBoundsRect(m_hAttribDC, lpRectBounds, flags); }
    // Windows refuses this between StartPage and EndPage, so change paper or orientation between
    // pages.
    BOOL ResetDC(const DEVMODE* lpDevMode);

    // Drawing tools
    CPoint GetBrushOrg() const
    {
        POINT pt;
        VERIFY(::GetBrushOrgEx(m_hDC, &pt));
        return pt;
    }
    // Returns the old origin. The new one applies to brushes selected afterwards, so set it before
    // selecting a pattern or hatched brush that has to line up with earlier output.
    CPoint SetBrushOrg(int x, int y)
    {
        POINT pt;
        VERIFY(::SetBrushOrgEx(m_hDC, x, y, &pt));
        return pt;
    }
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }

    virtual CGdiObject* SelectStockObject(int nIndex);
    // The overload follows the static type of the pointer, and each returns the former object in
    // the same type so that it can be selected back. The font version is virtual, so a derived DC
    // can step in when a font is selected.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    // Bitmaps can be selected into memory DCs only, and into one DC at a time; select the old
    // bitmap back before using this one with another DC.
    CBitmap* SelectObject(CBitmap* pBitmap);
    int SelectObject(CRgn* pRgn); // region type, or ERROR
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject); // the raw handle; either kind goes to both DCs
    // Palettes need this call because ::SelectObject does not accept them. Selecting alone does
    // not change the device colours; RealizePalette must follow.
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    void UpdateColors() { ::UpdateColors(m_hDC); }

    // The GetCurrent functions ask m_hDC, not the attribute DC, so they report the tools that the
    // drawing calls will really use.
    CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
    CPalette* GetCurrentPalette() const { return CPalette::FromHandle((HPALETTE)::GetCurrentObject(m_hDC, OBJ_PAL)); }
    CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
    CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

    // Colour and colour palette
    COLORREF GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hAttribDC, crColor); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    virtual COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    int SetPolyFillMode(int nPolyFillMode);
    int SetROP2(int nDrawMode);
    int SetStretchBltMode(int nStretchMode);
    virtual COLORREF SetTextColor(COLORREF crColor);

    // Coordinates
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    CPoint GetViewportOrg() const
    {
        POINT pt;
        VERIFY(::GetViewportOrgEx(m_hAttribDC, &pt));
        return pt;
    }
    virtual int SetMapMode(int nMapMode);
    // The int version is the virtual one, and the POINT overload forwards to it. An override in a
    // derived class therefore catches both forms when they are called through a CDC pointer.
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const
    {
        SIZE size;
        VERIFY(::GetViewportExtEx(m_hAttribDC, &size));
        return size;
    }
    // Extents have an effect in MM_ISOTROPIC and MM_ANISOTROPIC; the fixed mapping modes ignore
    // them. In MM_ISOTROPIC set the window extent first, since Windows shrinks the viewport to
    // keep the units square: a 100 by 100 window with a requested 200 by 100 viewport ends up with
    // 100 by 100.
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    // Multiplies each extent by its numerator and then divides by its denominator: a width of 100
    // with xNum 3 and xDenom 2 becomes 150.
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const
    {
        POINT pt;
        VERIFY(::GetWindowOrgEx(m_hAttribDC, &pt));
        return pt;
    }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CSize GetWindowExt() const
    {
        SIZE size;
        VERIFY(::GetWindowExtEx(m_hAttribDC, &size));
        return size;
    }
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);

    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { VERIFY(::DPtoLP(m_hAttribDC, lpPoints, nCount)); }
    // A RECT has the layout of two POINTs, (left, top) and (right, bottom), so it is converted as
    // an array of two. With a viewport extent twice the window extent and origins at 0, the device
    // rectangle (10, 20, 30, 40) becomes (5, 10, 15, 20). In modes whose y axis points up, top can
    // come out greater than bottom, so normalize the rectangle before testing points against it.
    void DPtoLP(LPRECT lpRect) const { VERIFY(::DPtoLP(m_hAttribDC, (LPPOINT)lpRect, 2)); }
    void DPtoLP(LPSIZE lpSize) const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { VERIFY(::LPtoDP(m_hAttribDC, lpPoints, nCount)); }
    void LPtoDP(LPRECT lpRect) const { VERIFY(::LPtoDP(m_hAttribDC, (LPPOINT)lpRect, 2)); }
    void LPtoDP(LPSIZE lpSize) const;
    // Conversions to and from 0.01 mm (for sizes).
    void DPtoHIMETRIC(LPSIZE lpSize) const;
    void HIMETRICtoDP(LPSIZE lpSize) const;
    void LPtoHIMETRIC(LPSIZE lpSize) const;
    void HIMETRICtoLP(LPSIZE lpSize) const;

    // Regions and clipping
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush)
    {
        return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle());
    }
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
    {
        return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight);
    }
    BOOL InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }

    // These visibility queries use m_hDC although they only read, because clipping belongs to the
    // surface that receives the output. They are virtual, so a derived DC can answer in its own
    // way.
    virtual int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    virtual BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }
    // GDI keeps a copy of the region, so pRgn can be changed or deleted afterwards. The region is
    // taken in device units, not logical ones.
    int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect)
    {
        return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int ExcludeUpdateRgn(CWnd* pWnd);
    // This can only make the clip area smaller. To get the former area back, bracket the work with
    // SaveDC and RestoreDC.
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect)
    {
        return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }

    // Lines
    CPoint GetCurrentPosition() const
    {
        POINT pt;
        VERIFY(::GetCurrentPositionEx(m_hAttribDC, &pt));
        return pt;
    }
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    // ptStart and ptEnd need not lie on the ellipse: they define rays from its centre, and the arc
    // runs between the points where these rays cut it. Equal points give the full ellipse.
    BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
    {
        return ::Arc(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y, ptEnd.x,
                     ptEnd.y);
    }
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
    {
        return ::PolyPolyline(m_hDC, lpPoints, lpPolyPoints, nCount);
    }
    // nCount must be one more than a multiple of three: the first curve takes four points and each
    // further one three, so two curves need 7.
    BOOL PolyBezier(const POINT* lpPoints, int nCount) { return ::PolyBezier(m_hDC, lpPoints, nCount); }
    // Starts at the current position and moves it to the last point, whereas Polyline does
    // neither.
    BOOL PolylineTo(const POINT* lpPoints, int nCount) { return ::PolylineTo(m_hDC, lpPoints, nCount); }

    // Simple drawing
    void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    // Inverts the pixels, so a second call with the same rectangle restores the picture.
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
    {
        return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
    }
    // The caller supplies the state flags (DSS_) and the function adds the image type. hBrush is
    // used with DSS_MONO and ignored for other states. A size of 0 by 0 makes Windows take the
    // size of the image.
    BOOL DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = NULL)
    {
        return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hBitmap, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_BITMAP);
    }
    BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush = NULL)
    {
        return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hIcon, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_ICON);
    }
    // With bPrefixText an ampersand underlines the next character instead of being drawn. An
    // nTextLen of 0 means that lpszText is null-terminated and Windows measures it.
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText = TRUE, int nTextLen = 0,
                   HBRUSH hBrush = NULL)
    {
        return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)lpszText, (WPARAM)nTextLen, pt.x, pt.y, size.cx, size.cy,
                           nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
    }

    // Ellipses and polygons
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    // Drawn by XOR, so calling it again with the same rectangle removes the focus mark.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT lpRect) { return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
    {
        return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
    }
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT lpRect)
    {
        return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
    {
        return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
    }
    // point gives the width and height of the corner ellipse, not its radii.
    BOOL RoundRect(LPCRECT lpRect, POINT point)
    {
        return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
    }

    // Bitmaps
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
    {
        return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
    }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
    }
    // The destination and source sizes may differ. The scaling method is that of the destination
    // DC, so call SetStretchBltMode on this object, not on pSrcDC. Sizes of opposite sign mirror
    // the picture.
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop)
    {
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight,
                            dwRop);
    }
    // maskBitmap must be monochrome. dwRop holds two raster operations, combined with MAKEROP4:
    // the foreground one applies where the mask is 1, the background one where it is 0.
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap, int xMask,
                 int yMask, DWORD dwRop)
    {
        return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, (HBITMAP)maskBitmap.m_hObject,
                         xMask, yMask, dwRop);
    }
    // Returns CLR_INVALID for a point outside the clip area.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
    // Cheaper than SetPixel because it does not report the colour that was actually set.
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
    BOOL SetPixelV(POINT point, COLORREF crColor) { return ::SetPixelV(m_hDC, point.x, point.y, crColor); }
    BOOL FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
    // FLOODFILLBORDER fills outwards until it meets crColor, as FloodFill does; FLOODFILLSURFACE
    // fills the connected area that has the colour crColor.
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType)
    {
        return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType);
    }

    // Text
    virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    // The CString overloads of the text functions pass the stored length and forward to the
    // pointer version. Where that one is virtual, an override serves both; a derived class that
    // declares just one of them hides the other unless it adds a using declaration.
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, (LPCTSTR)str, str.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                            LPINT lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
    {
        return ExtTextOut(x, y, nOptions, lpRect, (LPCTSTR)str, (UINT)str.GetLength(), lpDxWidths);
    }
    virtual CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                                LPINT lpnTabStopPositions, int nTabOrigin);
    CSize TabbedTextOut(int x, int y, const CString& str, int nTabPositions, LPINT lpnTabStopPositions, int nTabOrigin)
    {
        return TabbedTextOut(x, y, (LPCTSTR)str, str.GetLength(), nTabPositions, lpnTabStopPositions, nTabOrigin);
    }
    // With DT_CALCRECT nothing is drawn; lpRect is adjusted to the size the text needs. Call it
    // that way first to lay text out, then again to draw.
    virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
    {
        return DrawText((LPCTSTR)str, str.GetLength(), lpRect, nFormat);
    }
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent((LPCTSTR)str, str.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent((LPCTSTR)str, str.GetLength()); }
    CSize GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const
    {
        // The API packs the size into one DWORD with the width in the low word and the height in
        // the high word, which CSize takes apart: 0x00100050 gives cx 80 and cy 16.
        return (CSize)(DWORD)::GetTabbedTextExtent(m_hAttribDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
    }
    CSize GetTabbedTextExtent(const CString& str, int nTabPositions, LPINT lpnTabStopPositions) const
    {
        return GetTabbedTextExtent((LPCTSTR)str, str.GetLength(), nTabPositions, lpnTabStopPositions);
    }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
    UINT SetTextAlign(UINT nFlags);
    int GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFace(m_hAttribDC, nCount, lpszFacename); }
    int GetTextFace(CString& rString) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hAttribDC, lpMetrics); }
    // Measures the font on the output DC, while GetTextMetrics uses the attribute DC. The results
    // can differ once the two handles are set apart.
    BOOL GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }
    // Spreads nBreakExtra over nBreakCount break characters in the text output that follows. Call
    // it with 0, 0 before starting a new line, since GDI carries a rounding error from one call to
    // the next.
    int SetTextJustification(int nBreakExtra, int nBreakCount);
    int GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }
    int SetTextCharacterExtra(int nCharExtra);
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const
    {
        return ::GetCharWidth(m_hAttribDC, nFirstChar, nLastChar, lpBuffer);
    }
    // With lpfnOutput NULL Windows draws by TextOut and takes lpData as a pointer to the string;
    // otherwise lpData is passed to the callback untouched.
    BOOL GrayString(CBrush* pBrush, BOOL(CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x,
                    int y, int nWidth, int nHeight)
    {
        return ::GrayString(m_hDC, (HBRUSH)pBrush->GetSafeHandle(), (GRAYSTRINGPROC)lpfnOutput, lpData, nCount, x, y,
                            nWidth, nHeight);
    }

    // Scrolling
    BOOL ScrollDC(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* pRgnUpdate, LPRECT lpRectUpdate)
    {
        // The region in pRgnUpdate must already exist, as GDI writes the uncovered area into it.
        // That area is not invalidated, so the caller has to repaint it.
        return ::ScrollDC(m_hDC, dx, dy, lpRectScroll, lpRectClip, (HRGN)pRgnUpdate->GetSafeHandle(), lpRectUpdate);
    }

    // Printing
    int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
    {
        return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
    }
    // A print job runs StartDoc, then StartPage and EndPage around each page, then EndDoc, or
    // AbortDoc to drop the job. A result of 0 or less from StartDoc means failure, and no page
    // should follow it.
    int StartDoc(LPDOCINFO lpDocInfo) { return ::StartDoc(m_hDC, lpDocInfo); }
    int StartDoc(LPCTSTR lpszDocName);
    int StartPage() { return ::StartPage(m_hDC); }
    int EndPage() { return ::EndPage(m_hDC); }
    // Install the procedure before StartDoc. It returns FALSE to cancel the job and TRUE to go on.
    int SetAbortProc(BOOL(CALLBACK* lpfn)(HDC, int)) { return ::SetAbortProc(m_hDC, (ABORTPROC)lpfn); }
    int AbortDoc() { return ::AbortDoc(m_hDC); }
    int EndDoc() { return ::EndDoc(m_hDC); }

    // Paths
    BOOL BeginPath() { return ::BeginPath(m_hDC); }
    // Drawing calls between BeginPath and EndPath are recorded and do not appear. The path can be
    // filled, stroked or used for clipping only after this call.
    BOOL EndPath() { return ::EndPath(m_hDC); }
    BOOL FillPath() { return ::FillPath(m_hDC); }
    BOOL StrokePath() { return ::StrokePath(m_hDC); }
    // Does both in one step because FillPath and StrokePath each discard the path when done;
    // calling one after the other would leave the second without a path.
    BOOL StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
    BOOL SelectClipPath(int nMode) { return ::SelectClipPath(m_hDC, nMode); }

protected:
    // The wrapper of a handle that SelectObject returned.
    static CGdiObject* PASCAL SelectGdiObject(HDC hDC, HGDIOBJ h);

private:
    // As with CGdiObject, a copy would leave two objects responsible for closing one DC.
    CDC(const CDC&) = delete;
    void operator=(const CDC&) = delete;
};

/////////////////////////////////////////////////////////////////////////////
// Device contexts of a window. The constructors throw CResourceException
// when no DC can be had.

class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    // Use it while handling WM_PAINT. BeginPaint validates the update region; a handler that never
    // does so keeps receiving WM_PAINT.
    explicit CPaintDC(CWnd* pWnd); // BeginPaint; EndPaint in the destructor
    virtual ~CPaintDC();

    // Filled by BeginPaint and needed again by EndPaint, so its contents must stay unchanged while
    // the object lives. rcPaint is the area that needs painting, which lets the caller skip the
    // rest.
    PAINTSTRUCT m_ps;

protected:
    // EndPaint needs the window as well as m_ps, so the handle is kept here for the destructor.
    HWND m_hWnd;
};

// Draws in the client area with the origin at its upper left corner. A DC from GetDC must go back
// through ReleaseDC, not DeleteDC, and on the thread that obtained it, so create and destroy the
// object on one thread. The destructor here runs before that of CDC, which is what lets it return
// the DC first.
class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd); // GetDC (screen for NULL); ReleaseDC in the destructor
    virtual ~CClientDC();

protected:
    // Kept because ReleaseDC takes the window together with the DC; NULL stands for the screen.
    HWND m_hWnd;
};

// Covers the whole window, including caption, borders and scroll bars, with the origin at the
// window's upper left corner. Client coordinates therefore do not fit here without an offset. The
// rules for giving back a CClientDC apply here as well.
class CWindowDC : public CDC
{
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd); // GetWindowDC (screen for NULL); ReleaseDC in the destructor
    virtual ~CWindowDC();

protected:
    HWND m_hWnd;
};
