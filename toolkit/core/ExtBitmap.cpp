// CExtBitmap: image block, pixel access, 32-bit conversion, premultiplication
// and the BMP stream reader and writer.
#include "toolkit/core/ExtBitmap.h"
#include "toolkit/core/ExtResourceManager.h"

namespace {

// Masks are in the order red, green, blue. The 16-bit sets have no alpha entry, while
// stat_AllocImage copies four DWORDs, so a three-entry set has to go into a zeroed four-entry
// array before it is passed there, as stat_LoadBMP does.
const DWORD g_masks565[3] = {0xF800, 0x07E0, 0x001F};
const DWORD g_masks555[3] = {0x7C00, 0x03E0, 0x001F};
const DWORD g_masks32[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};

// Looks at the three colour masks only. The pixel code treats a 16-bit image that fails this test
// as 5-5-5, whatever its masks hold.
inline bool Is565(const DWORD* prefix)
{
    return prefix[0] == 0xF800 && prefix[1] == 0x07E0 && prefix[2] == 0x001F;
}

// Gives 2, 16 or 256 entries for 1, 4 or 8 bits per pixel, and 0 for deeper images, which have no
// colour table.
inline int PaletteCount(int nBPP)
{
    return nBPP <= 8 ? (1 << nBPP) : 0;
}

// Distance from the header to the pixels: 40 header bytes plus the colour table, rounded up to 16.
// For 32 bits per pixel 40 becomes 48, for 8 bits 40 + 1024 = 1064 becomes 1072. Since the header
// itself lies on a 16-byte boundary, the pixels do too. The gap exists only in memory, so file
// offsets must not be derived from it.
inline UINT BitsOffset(int nBPP)
{
    return (40u + (UINT)PaletteCount(nBPP) * 4u + 15u) & ~15u;
}

// Reads exactly n bytes or throws the end-of-file archive exception.
void ReadExact(CArchive& ar, void* p, UINT n)
{
    if (n != 0 && ar.Read(p, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

BYTE ReadByte(CArchive& ar)
{
    BYTE b = 0;
    ReadExact(ar, &b, 1);
    return b;
}

// Reads cy rows of stride bytes into a bottom-up image; a top-down file fills it from the last row.
void ReadRows(CArchive& ar, BYTE* bits, UINT stride, int cy, bool bTopDown)
{
    // Rows in the stream carry the same 4-byte padding as rows in memory, so a bottom-up image can
    // be read in one piece. With three top-down rows the first one read goes to row 2, the last to
    // row 0.
    if (!bTopDown)
        ReadExact(ar, bits, stride * (UINT)cy);
    else
        for (int r = cy - 1; r >= 0; --r)
            ReadExact(ar, bits + (size_t)stride * r, stride);
}

// Bytes still available to a loading archive: its buffer plus the rest of the
// file, or ~0 when the file cannot tell its length.
struct ArchiveAccess : CArchive
{
    static ULONGLONG Available(CArchive& ar)
    {
        // The buffer pointers are protected in CArchive. Naming them through the derived struct
        // yields plain CArchive member pointers, which then work on an archive that is not an
        // ArchiveAccess.
        BYTE* CArchive::*pCur = &ArchiveAccess::m_lpBufCur;
        BYTE* CArchive::*pMax = &ArchiveAccess::m_lpBufMax;
        // The archive reads ahead, so the file position already lies behind the bytes still
        // waiting in the buffer; both parts have to be added.
        ULONGLONG nBuffered = (ULONGLONG)((ar.*pMax) - (ar.*pCur));
        CFile* pFile = ar.GetFile();
        if (pFile == NULL)
            return ~0ULL;
        try {
            ULONGLONG nLen = pFile->GetLength();
            ULONGLONG nPos = pFile->GetPosition();
            return nBuffered + (nLen > nPos ? nLen - nPos : 0);
        } catch (CException* e) {
            // A file that cannot report its length must not make the load fail here. The caller's
            // size check then passes, and ReadExact still throws if the data runs out.
            e->Delete();
            return ~0ULL;
        }
    }
};

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Image block

UINT CExtBitmap::stat_Stride(int cx, int nBPP)
{
    // Bits are rounded up to bytes, then bytes to a multiple of 4: 5 pixels of 24 bits are 15
    // bytes and give 16. The product is formed in 64 bits so that a wide image does not overflow
    // it.
    return (UINT)((((ULONGLONG)cx * (UINT)nBPP + 7) / 8 + 3) & ~3ULL);
}

DWORD* CExtBitmap::stat_Prefix(const BITMAPINFOHEADER* pHeader)
{
    // The 32 bytes before the header hold the red, green, blue and alpha masks in DWORDs 0 to 3
    // and the flags in DWORD 4. This works only on headers made by stat_AllocImage.
    return (DWORD*)((BYTE*)pHeader - 32);
}

BYTE* CExtBitmap::stat_Bits(const BITMAPINFOHEADER* pHeader)
{
    return (BYTE*)pHeader + BitsOffset(pHeader->biBitCount);
}

// Makes one block out of a 32-byte prefix, header, colour table, padding and pixels, and returns
// the address of the header. The caller owns the block and must release it with stat_FreeImage,
// since the header address is not the one the allocator gave out. NULL means no pixels, too many
// pixels or no memory; this function does not throw.
BITMAPINFOHEADER* CExtBitmap::stat_AllocImage(int cx, int cy, int nBPP, const DWORD* pMasks, DWORD dwFlags)
{
    if (cx < 1 || cy < 1)
        return NULL;
    if ((ULONGLONG)cx * (ULONGLONG)cy > g_nMaxPixelCount)
        return NULL;
    switch (nBPP) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        // An unsupported depth, such as 15, silently becomes 8. Callers that need to know the real
        // depth must read it from the header.
        default: nBPP = 8; break;
    }
    ULONGLONG nStride = stat_Stride(cx, nBPP);
    ULONGLONG nTotal = 32 + BitsOffset(nBPP) + nStride * (ULONGLONG)cy;
    // Caps the whole block at 1 GiB. The sum is 64-bit, so it is tested before being narrowed to
    // size_t.
    if (nTotal > 0x40000000ULL)
        return NULL;
    // Zeroed by the allocator: large blocks come as fresh pages that are zero already.
    BYTE* pRaw = (BYTE*)calloc(1, (size_t)nTotal + 32);
    if (pRaw == NULL)
        return NULL;
    // Leaves room for one pointer before the aligned address and rounds up to 16. This moves the
    // start by at most 23 bytes with 8-byte pointers, which the 32 extra bytes allocated above
    // cover.
    BYTE* pAligned = (BYTE*)(((UINT_PTR)pRaw + sizeof(void*) + 15) & ~(UINT_PTR)15);
    ((void**)pAligned)[-1] = pRaw;
    DWORD* prefix = (DWORD*)pAligned;
    // pMasks must point to four DWORDs. With NULL the masks stay 0.
    if (pMasks != NULL)
        memcpy(prefix, pMasks, 4 * sizeof(DWORD));
    prefix[4] = dwFlags;
    BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)(pAligned + 32);
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = cx;
    // The height is always stored positive, so row 0 in memory is the bottom row of the picture.
    // The pixel access and both BMP directions rely on this.
    pHeader->biHeight = cy;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = (WORD)nBPP;
    // Stays BI_RGB even for 16-bit images with 5-6-5 masks, because the masks live in the prefix.
    // SaveBMP puts BI_BITFIELDS into its own copy of the header.
    pHeader->biCompression = BI_RGB;
    pHeader->biClrUsed = pHeader->biClrImportant = (DWORD)PaletteCount(nBPP);
    return pHeader;
}

void CExtBitmap::stat_FreeImage(BITMAPINFOHEADER* pHeader)
{
    if (pHeader == NULL)
        return;
    // Steps back over the prefix to the aligned start; the pointer that calloc returned is stored
    // just before it.
    BYTE* pAligned = (BYTE*)pHeader - 32;
    free(((void**)pAligned)[-1]);
}

// Takes ownership of pHeader and frees the old image, so pointers into the old pixels are dead
// afterwards. pHeader must not be the image already held. Does not call OnContentChanged; that is
// left to the caller.
void CExtBitmap::TakeImage(BITMAPINFOHEADER* pHeader)
{
    stat_FreeImage(m_pImageBuffer);
    m_pImageBuffer = pHeader;
}

/////////////////////////////////////////////////////////////////////////////
// Lifetime and queries

CExtBitmap::CExtBitmap() : m_pImageBuffer(NULL)
{}

// The pointer has to be NULL before the assignment, because AssignFromOther starts with Empty,
// which frees whatever it points to. A failed allocation does not throw here and leaves the new
// object empty.
CExtBitmap::CExtBitmap(const CExtBitmap& other) : m_pImageBuffer(NULL)
{
    AssignFromOther(other, false);
}

CExtBitmap& CExtBitmap::operator=(const CExtBitmap& other)
{
    AssignFromOther(other, false);
    return *this;
}

CExtBitmap::~CExtBitmap()
{
    stat_FreeImage(m_pImageBuffer);
    m_pImageBuffer = NULL;
}

// Deep copy; the two objects share no memory afterwards. An empty source gives an empty target and
// true. If the allocation fails, the old image is already gone and the target stays empty.
bool CExtBitmap::AssignFromOther(const CExtBitmap& other, bool bThrow)
{
    // Its own source: emptying first would lose the image; it stays as it is.
    if (&other == this)
        return !IsEmpty();
    Empty();
    if (other.m_pImageBuffer == NULL)
        return true;
    const BITMAPINFOHEADER* src = other.m_pImageBuffer;
    const DWORD* prefix = stat_Prefix(src);
    BITMAPINFOHEADER* dst = stat_AllocImage(src->biWidth, src->biHeight, src->biBitCount, prefix, prefix[4]);
    if (dst == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    // Everything behind the 40-byte header goes over in one copy: colour table, padding and
    // pixels. Both blocks have the same layout because they have the same size and depth. Masks
    // and flags were already passed to stat_AllocImage.
    size_t nBehind =
        BitsOffset(src->biBitCount) - 40 + (size_t)stat_Stride(src->biWidth, src->biBitCount) * src->biHeight;
    memcpy((BYTE*)dst + 40, (const BYTE*)src + 40, nBehind);
    m_pImageBuffer = dst;
    OnLoad();
    return true;
}

// Also reports a content change when there was no image before. Pointers obtained from GetDibBits
// or DibBits are invalid after this.
void CExtBitmap::Empty()
{
    stat_FreeImage(m_pImageBuffer);
    m_pImageBuffer = NULL;
    OnContentChanged();
}

bool CExtBitmap::IsEmpty() const
{
    return m_pImageBuffer == NULL;
}

void CExtBitmap::OnLoad()
{
    OnContentChanged();
}
void CExtBitmap::OnContentChanged()
{}

SIZE CExtBitmap::GetSize() const
{
    SIZE sz = {0, 0};
    if (m_pImageBuffer != NULL) {
        sz.cx = m_pImageBuffer->biWidth;
        sz.cy = m_pImageBuffer->biHeight;
    }
    return sz;
}

int CExtBitmap::GetBPP() const
{
    return m_pImageBuffer ? m_pImageBuffer->biBitCount : 0;
}
DWORD CExtBitmap::GetAlphaMask() const
{
    return m_pImageBuffer ? stat_Prefix(m_pImageBuffer)[3] : 0;
}
DWORD CExtBitmap::GetFlags() const
{
    return m_pImageBuffer ? stat_Prefix(m_pImageBuffer)[4] : 0;
}

// Replaces the whole flag word, including bit 0, which marks premultiplied colours. The pixels are
// not converted to match.
void CExtBitmap::SetFlags(DWORD dwFlags)
{
    if (m_pImageBuffer != NULL)
        stat_Prefix(m_pImageBuffer)[4] = dwFlags;
}

void CExtBitmap::GetMasks(DWORD masks[4]) const
{
    if (m_pImageBuffer == NULL)
        memset(masks, 0, 4 * sizeof(DWORD));
    else
        memcpy(masks, stat_Prefix(m_pImageBuffer), 4 * sizeof(DWORD));
}

const BYTE* CExtBitmap::GetDibBits() const
{
    return m_pImageBuffer ? stat_Bits(m_pImageBuffer) : NULL;
}
// Rows start at the bottom of the picture and are padded to 4 bytes. Writing through this pointer
// does not trigger OnContentChanged.
BYTE* CExtBitmap::DibBits()
{
    return m_pImageBuffer ? stat_Bits(m_pImageBuffer) : NULL;
}

bool CExtBitmap::CanPreMultiplyInPlace() const
{
    return true;
}

bool CExtBitmap::IsPreMultiplied() const
{
    return (GetFlags() & 1) != 0;
}

// Changes bit 0 alone and leaves the pixels as they are. The caller has to keep the flag and the
// pixel data in step, as MakeStraight does.
void CExtBitmap::SetPreMultipliedFlag(bool bPreMultiplied)
{
    if (m_pImageBuffer == NULL)
        return;
    DWORD& f = stat_Prefix(m_pImageBuffer)[4];
    f = bPreMultiplied ? (f | 1) : (f & ~1u);
}

// The flag guards against a second division: running this again on straight colours does nothing.
void CExtBitmap::MakeStraight()
{
    if (IsPreMultiplied()) {
        PreMultiplyColors(false);
        SetPreMultipliedFlag(false);
    }
}

// The old image is dropped before the new one is allocated, so a failure leaves the object empty.
// On success the pixels and the colour table are all 0.
bool CExtBitmap::CreateEmpty(int cx, int cy, int nBPP, const DWORD* pMasks, DWORD dwFlags, bool bThrow)
{
    Empty();
    BITMAPINFOHEADER* p = stat_AllocImage(cx, cy, nBPP, pMasks, dwFlags);
    if (p == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    m_pImageBuffer = p;
    OnLoad();
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Pixel access

bool CExtBitmap::GetPixel(int x, int y, BYTE rgba[4]) const
{
    // Coordinates count from the top left. Images with a colour table are refused, so callers
    // wanting pixels of those convert with Make32 first.
    const BITMAPINFOHEADER* h = m_pImageBuffer;
    if (h == NULL || x < 0 || y < 0 || x >= h->biWidth || y >= h->biHeight)
        return false;
    int bpp = h->biBitCount;
    if (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    // Turns the top-based y into a bottom-up row: in an image 3 rows high, y = 0 is row 2.
    const BYTE* row = stat_Bits(h) + (size_t)stat_Stride(h->biWidth, bpp) * (size_t)(h->biHeight - 1 - y);
    const DWORD* prefix = stat_Prefix(h);
    if (bpp == 15 || bpp == 16) {
        WORD w = (WORD)(row[x * 2] | (row[x * 2 + 1] << 8));
        if (Is565(prefix)) {
            // Scales 5 or 6 bits to the full 0 to 255 range, so that 31 gives 255; a plain shift
            // would stop at 248. For example 16 * 255 / 31 = 131.
            rgba[2] = (BYTE)((w >> 11) * 255 / 31);
            rgba[1] = (BYTE)(((w >> 5) & 0x3F) * 255 / 63);
        } else {
            rgba[2] = (BYTE)(((w >> 10) & 0x1F) * 255 / 31);
            rgba[1] = (BYTE)(((w >> 5) & 0x1F) * 255 / 31);
        }
        rgba[0] = (BYTE)((w & 0x1F) * 255 / 31);
        rgba[3] = 255;
    } else if (bpp == 24) {
        const BYTE* p = row + x * 3;
        rgba[0] = p[0];
        rgba[1] = p[1];
        rgba[2] = p[2];
        rgba[3] = 255;
    } else {
        const BYTE* p = row + x * 4;
        rgba[0] = p[0];
        rgba[1] = p[1];
        rgba[2] = p[2];
        rgba[3] = p[3];
        // Callers get straight colours even from a premultiplied image: a stored 64 with alpha 128
        // comes back as 64 * 255 / 128 = 127. Alpha 0 is left out to avoid dividing by zero, and
        // the limit of 255 catches a colour byte larger than its alpha.
        if ((prefix[4] & 1) != 0 && p[3] != 0) {
            for (int i = 0; i < 3; ++i)
                rgba[i] = (BYTE)std::min(255, p[i] * 255 / p[3]);
        }
    }
    return true;
}

bool CExtBitmap::SetPixel(int x, int y, const BYTE rgba[4], bool bRed, bool bGreen, bool bBlue, bool bAlpha)
{
    BITMAPINFOHEADER* h = m_pImageBuffer;
    if (h == NULL || x < 0 || y < 0 || x >= h->biWidth || y >= h->biHeight)
        return false;
    int bpp = h->biBitCount;
    if (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    BYTE* row = stat_Bits(h) + (size_t)stat_Stride(h->biWidth, bpp) * (size_t)(h->biHeight - 1 - y);
    const DWORD* prefix = stat_Prefix(h);
    if (bpp == 15 || bpp == 16) {
        BYTE r = bRed ? rgba[2] : 0, g = bGreen ? rgba[1] : 0, b = bBlue ? rgba[0] : 0;
        WORD w;
        // Keeps the top bits of each channel. In 5-6-5 green has 6 bits, hence the mask 0xFC and
        // the shift by 3; in 5-5-5 each channel has 5 bits and bit 15 stays 0.
        if (Is565(prefix))
            w = (WORD)(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
        else
            w = (WORD)(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
        row[x * 2] = (BYTE)w;
        row[x * 2 + 1] = (BYTE)(w >> 8);
    } else {
        BYTE* p = row + x * (bpp / 8);
        if (bBlue)
            p[0] = rgba[0];
        if (bGreen)
            p[1] = rgba[1];
        if (bRed)
            p[2] = rgba[2];
        if (bpp == 32 && bAlpha) {
            p[3] = rgba[3];
            if ((prefix[4] & 1) != 0)
                for (int i = 0; i < 3; ++i)
                    p[i] = (BYTE)(p[i] * p[3] / 255);
        }
    }
    OnContentChanged();
    return true;
}

COLORREF CExtBitmap::GetPixelColor(int x, int y, BYTE* pAlpha) const
{
    BYTE rgba[4];
    // COLORREF(-1) signals failure: no image, a point outside it, or an image with a colour table.
    // pAlpha is not written in that case.
    if (IsEmpty() || !GetPixel(x, y, rgba))
        return COLORREF(-1);
    if (pAlpha != NULL)
        *pAlpha = rgba[3];
    return RGB(rgba[2], rgba[1], rgba[0]);
}

bool CExtBitmap::SetPixelColor(int x, int y, COLORREF clr, int nAlpha)
{
    // COLORREF(-1) means no colour and a negative nAlpha means no alpha. With neither given there
    // is nothing to write.
    if (IsEmpty() || (clr == COLORREF(-1) && nAlpha < 0))
        return false;
    // Alpha above 255 is cut to 255. A negative value makes a meaningless byte here, but SetPixel
    // is then told to ignore it.
    BYTE rgba[4] = {GetBValue(clr), GetGValue(clr), GetRValue(clr), (BYTE)std::min(nAlpha, 255)};
    bool bColor = clr != COLORREF(-1);
    return SetPixel(x, y, rgba, bColor, bColor, bColor, nAlpha >= 0);
}

/////////////////////////////////////////////////////////////////////////////
// Conversions

void CExtBitmap::PreMultiplyColors(bool bPreMultiply)
{
    // Converts the pixels only and does not look at or change the premultiplied flag; that is up
    // to the caller. Images of other depths are left untouched.
    BITMAPINFOHEADER* h = m_pImageBuffer;
    if (h == NULL || h->biBitCount != 32)
        return;
    BYTE* p = stat_Bits(h);
    // At 32 bits per pixel the rows have no padding, so the pixels can be walked as one run
    // without regard to rows.
    size_t n = (size_t)h->biWidth * (size_t)h->biHeight;
    for (size_t i = 0; i < n; ++i, p += 4) {
        UINT a = p[3];
        if (bPreMultiply) {
            // The division rounds down, so going there and back loses a little: 200 with alpha 100
            // becomes 78, and 78 * 255 / 100 gives 198.
            p[0] = (BYTE)(p[0] * a / 255);
            p[1] = (BYTE)(p[1] * a / 255);
            // skip
            p[2] = (BYTE)(p[2] * a / 255);
        } else if (a != 0) {
            p[0] = (BYTE)std::min(255u, p[0] * 255u / a);
            p[1] = (BYTE)std::min(255u, p[1] * 255u / a);
            p[2] = (BYTE)std::min(255u, p[2] * 255u / a);
        }
    }
    OnContentChanged();
}

// Converts in a new block and swaps it in at the end, so a failed allocation leaves the original
// image intact. False without an exception also means that there was no image.
bool CExtBitmap::Make32(bool bThrow)
{
    BITMAPINFOHEADER* h = m_pImageBuffer;
    if (h == NULL)
        return false;
    DWORD* prefix = stat_Prefix(h);
    int bpp = h->biBitCount;
    if (bpp == 32) {
        // A 32-bit image read with explicit bit fields has no alpha mask. With the standard colour
        // masks it is only given one; the alpha bytes stay as they are. Other 32-bit images are
        // accepted unchanged.
        if (prefix[0] == 0xFF0000 && prefix[1] == 0x00FF00 && prefix[2] == 0x0000FF && prefix[3] == 0) {
            prefix[3] = 0xFF000000;
            OnContentChanged();
        }
        return true;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24)
        return false;
    int cx = h->biWidth, cy = h->biHeight;
    // The new image starts with flags 0, that is, with straight colours; since each pixel gets
    // alpha 255 below, straight and premultiplied values would be equal anyway.
    BITMAPINFOHEADER* n = stat_AllocImage(cx, cy, 32, g_masks32, 0);
    if (n == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    // The colour table directly follows the 40-byte header.
    const RGBQUAD* pal = (const RGBQUAD*)((const BYTE*)h + 40);
    UINT srcStride = stat_Stride(cx, bpp);
    const BYTE* srcBits = stat_Bits(h);
    BYTE* dstBits = stat_Bits(n);
    bool b565 = Is565(prefix);
    for (int r = 0; r < cy; ++r) {
        const BYTE* s = srcBits + (size_t)srcStride * r;
        // Four bytes per pixel need no row padding, so cx * 4 is the stride. Both images are
        // bottom-up, which lets row r go to row r.
        BYTE* d = dstBits + (size_t)cx * 4 * r;
        for (int x = 0; x < cx; ++x, d += 4) {
            BYTE b = 0, g = 0, rr = 0;
            RGBQUAD q;
            switch (bpp) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 is found in byte 1 under the
                    // mask 0x20.
                    q = pal[(s[x >> 3] & (0x80 >> (x & 7))) ? 1 : 0];
                    b = q.rgbBlue;
                    g = q.rgbGreen;
                    rr = q.rgbRed;
                    break;
                case 4:
                    // Two pixels share a byte, the even x in the high half.
                    q = pal[(x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4)];
                    b = q.rgbBlue;
                    g = q.rgbGreen;
                    rr = q.rgbRed;
                    break;
                case 8:
                    q = pal[s[x]];
                    b = q.rgbBlue;
                    g = q.rgbGreen;
                    rr = q.rgbRed;
                    break;
                case 16: {
                    WORD w = (WORD)(s[x * 2] | (s[x * 2 + 1] << 8));
                    if (b565) {
                        rr = (BYTE)((w >> 11) * 255 / 31);
                        g = (BYTE)(((w >> 5) & 0x3F) * 255 / 63);
                    } else {
                        rr = (BYTE)(((w >> 10) & 0x1F) * 255 / 31);
                        g = (BYTE)(((w >> 5) & 0x1F) * 255 / 31);
                    }
                    b = (BYTE)((w & 0x1F) * 255 / 31);
                    break;
                }
                default:
                    b = s[x * 3];
                    g = s[x * 3 + 1];
                    rr = s[x * 3 + 2];
                    break;
            }
            d[0] = b;
            d[1] = g;
            d[2] = rr;
            d[3] = 255;
        }
    }
    // Frees the source block, so h, pal and srcBits must not be used after this line.
    TakeImage(n);
    OnContentChanged();
    return true;
}

bool CExtBitmap::CreateSolidColor(COLORREF clr, const SIZE& size, BYTE nAlpha, bool bThrow)
{
    // Tested before Empty: a size without pixels answers false and keeps the old image, also with
    // bThrow set. A failed allocation further down, by contrast, leaves the object empty.
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    Empty();
    BITMAPINFOHEADER* n = stat_AllocImage(size.cx, size.cy, 32, g_masks32, 0);
    if (n == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    m_pImageBuffer = n;
    BYTE* p = stat_Bits(n);
    size_t cnt = (size_t)size.cx * (size_t)size.cy;
    for (size_t i = 0; i < cnt; ++i, p += 4) {
        // The colour is stored straight, not multiplied by nAlpha, which matches the flags of 0
        // given at allocation.
        p[0] = GetBValue(clr);
        p[1] = GetGValue(clr);
        p[2] = GetRValue(clr);
        p[3] = nAlpha;
    }
    OnLoad();
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// BMP stream reader

namespace {

// Decodes into a zeroed bottom-up image, so pixels that the codes skip keep index 0. Each write is
// limited to the row width and the row count, because the lengths come from the stream. Ends at
// the end-of-bitmap code or at pixel data beyond the last row; a stream that stops earlier throws
// from ReadExact.
void DecodeRLE8(CArchive& ar, BYTE* bits, int cx, int cy, UINT stride)
{
    int r = 0, c = 0;
    for (;;) {
        BYTE code[2];
        ReadExact(ar, code, 2);
        if (code[0] != 0) {
            if (r >= cy)
                return;
            // A run that passes the right edge is cut, not wrapped: with cx = 10 and c = 8 a run
            // of 5 writes 2 pixels.
            int n = std::min<int>(code[0], std::max(0, cx - c));
            if (n > 0)
                memset(bits + (size_t)stride * r + c, code[1], (size_t)n);
            c += n;
        } else if (code[1] == 0) {
            c = 0;
            ++r;
        } else if (code[1] == 1) {
            return;
        } else if (code[1] == 2) {
            BYTE d[2];
            ReadExact(ar, d, 2);
            // Skips to the right and upwards in the picture. Both positions are limited so that
            // later codes cannot start outside the image.
            c = std::min(c + d[0], cx);
            r = std::min(r + d[1], cy);
        } else {
            if (r >= cy)
                return;
            int e = code[1];
            BYTE run[256];
            // Literal runs are padded to an even byte count, so 5 pixels occupy 6 bytes. The whole
            // run is read even where it passes the right edge, to keep the stream in step; 256
            // bytes hold the longest one, 255 plus its padding.
            ReadExact(ar, run, (UINT)(e + (e & 1)));
            BYTE* row = bits + (size_t)stride * r;
            for (int k = 0; k < e && c + k < cx; ++k)
                row[c + k] = run[k];
            c = std::min(c + e, cx);
        }
    }
}

void DecodeRLE4(CArchive& ar, BYTE* bits, int cx, int cy, UINT stride)
{
    int r = 0;
    UINT p = 0;
    bool bHigh = true;
    const UINT pMax = stride; // positions at or beyond the stride hold no pixel
    // Writes one pixel at the current half byte and moves on. Positions past the width or the last
    // row are dropped, but the half still toggles. The value is ORed in, which relies on the image
    // having been zeroed at allocation.
    auto put = [&](BYTE nibble) {
        UINT idx = p * 2 + (bHigh ? 0 : 1);
        if (r < cy && p < pMax && idx < (UINT)cx) {
            BYTE* q = bits + (size_t)stride * r + p;
            *q |= bHigh ? (BYTE)(nibble << 4) : nibble;
        }
        if (!bHigh && p < pMax)
            ++p;
        bHigh = !bHigh;
    };
    for (;;) {
        BYTE code[2];
        ReadExact(ar, code, 2);
        if (code[0] != 0) {
            for (int k = 0; k < code[0]; ++k)
                put(bHigh ? (BYTE)(code[1] >> 4) : (BYTE)(code[1] & 0x0F));
        } else if (code[1] == 0) {
            ++r;
            if (r > cy)
                r = cy;
            p = 0;
            bHigh = true;
        } else if (code[1] == 1) {
            return;
        } else if (code[1] == 2) {
            BYTE d[2];
            ReadExact(ar, d, 2);
            p = std::min(p + d[0] / 2u, pMax);
            r = std::min(r + d[1], cy);
        } else {
            int e = code[1];
            BYTE cur = ReadByte(ar);
            for (int k = 0; k < e; ++k) {
                bool bWasLow = !bHigh;
                put(bHigh ? (BYTE)(cur >> 4) : (BYTE)(cur & 0x0F));
                // A new byte is needed after each low half, except after the last pixel, where it
                // would take a byte belonging to the padding or the next code.
                if (bWasLow && k != e - 1)
                    cur = ReadByte(ar);
            }
            // Pads the run to an even byte count: 5 or 6 pixels take 3 bytes and need one more,
            // while 3 or 4 take 2 and need none.
            if ((e % 4) == 1 || (e % 4) == 2)
                ReadByte(ar);
        }
    }
}

} // namespace

// Returns a block the caller owns. Every failure inside is thrown as an exception, so the single
// handler at the end frees a half-read image, then either passes the exception on or turns it into
// NULL. Set bNoFileHeader for data that begins directly with the BITMAPINFOHEADER.
BITMAPINFOHEADER* CExtBitmap::stat_LoadBMP(CArchive& ar, bool bThrow, bool bNoFileHeader)
{
    BITMAPINFOHEADER* pImage = NULL;
    try {
        // The file header is skipped unread; the header's size field is not looked at either.
        if (!bNoFileHeader) {
            BYTE fh[14];
            ReadExact(ar, fh, 14);
        }
        BITMAPINFOHEADER bih;
        ReadExact(ar, &bih, 40);
        int bpp = bih.biBitCount;
        LONG cx = bih.biWidth;
        LONG cyFile = bih.biHeight;
        // No block for an image without pixels, nor for one beyond the pixel limit.
        if (cx < 1 || cyFile == 0 || cyFile == LONG_MIN)
            AfxThrowUserException();
        int cy = cyFile < 0 ? -cyFile : cyFile;
        bool bTopDown = cyFile < 0;
        if ((ULONGLONG)cx * (ULONGLONG)cy > g_nMaxPixelCount)
            AfxThrowUserException();
        UINT stride = stat_Stride(cx, bpp);
        DWORD comp = bih.biCompression;

        if (bpp == 1 || bpp == 4 || bpp == 8) {
            bool bRLE8 = comp == BI_RLE8, bRLE4 = comp == BI_RLE4;
            // RLE8 codes fill a byte per pixel: on fewer bits per pixel they would write past the rows.
            // Top-down RLE data is refused.
            if ((bRLE8 && bpp != 8) || ((bRLE8 || bRLE4) && bTopDown))
                AfxThrowUserException();
            UINT nMax = 1u << bpp;
            // A colour count of 0, or one too large for the depth, means a full table. This also
            // keeps the read within the 256 entries of pal. Entries a shorter table does not
            // supply stay 0 in the image.
            UINT nPal = (bih.biClrUsed >= 1 && bih.biClrUsed <= nMax) ? bih.biClrUsed : nMax;
            RGBQUAD pal[256];
            ReadExact(ar, pal, nPal * 4);
            // Not allocated for rows the stream cannot hold (the read would fail at its end).
            if (comp == BI_RGB && (ULONGLONG)stride * cy > ArchiveAccess::Available(ar))
                AfxThrowArchiveException(CArchiveException::endOfFile);
            pImage = stat_AllocImage(cx, cy, bpp, NULL, 0);
            if (pImage == NULL)
                AfxThrowUserException();
            pImage->biXPelsPerMeter = bih.biXPelsPerMeter;
            pImage->biYPelsPerMeter = bih.biYPelsPerMeter;
            memcpy((BYTE*)pImage + 40, pal, nPal * 4);
            BYTE* bits = stat_Bits(pImage);
            if (comp == BI_RGB)
                ReadRows(ar, bits, stride, cy, bTopDown);
            else if (bRLE8)
                DecodeRLE8(ar, bits, cx, cy, stride);
            else if (bRLE4)
                DecodeRLE4(ar, bits, cx, cy, stride);
            // Any other compression leaves the pixels 0.
            return pImage;
        }
        if (bpp != 16 && bpp != 24 && bpp != 32)
            AfxThrowUserException();
        DWORD masks[4] = {0, 0, 0, 0};
        // The stream supplies three masks only, so the alpha mask stays 0 here. Make32 adds it
        // later for 32-bit images with the standard colour masks.
        if (comp == BI_BITFIELDS) {
            ReadExact(ar, masks, 12);
        } else if (bpp == 16) {
            memcpy(masks, g_masks555, sizeof(g_masks555));
        } else {
            memcpy(masks, g_masks32, 3 * sizeof(DWORD));
            if (bpp == 32)
                masks[3] = 0xFF000000;
        }
        if ((ULONGLONG)stride * cy > ArchiveAccess::Available(ar))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        pImage = stat_AllocImage(cx, cy, bpp, masks, 0);
        if (pImage == NULL)
            AfxThrowUserException();
        pImage->biXPelsPerMeter = bih.biXPelsPerMeter;
        pImage->biYPelsPerMeter = bih.biYPelsPerMeter;
        BYTE* bits = stat_Bits(pImage);
        ReadRows(ar, bits, stride, cy, bTopDown);
        return pImage;
    } catch (CException* e) {
        // pImage is still NULL if the failure came before the allocation, which stat_FreeImage
        // accepts.
        stat_FreeImage(pImage);
        if (bThrow)
            throw;
        e->Delete();
        return NULL;
    }
}

/////////////////////////////////////////////////////////////////////////////
// BMP stream writer

namespace {

void PutLE32(BYTE* p, DWORD v)
{
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
    p[3] = (BYTE)(v >> 24);
}

// Writes the pending literals in the shortest valid form. A literal run needs at least 3 pixels,
// since the counts 0, 1 and 2 after a zero byte are control codes; one or two pixels therefore go
// out as runs of length 1. An odd count gets a padding byte.
void FlushLiterals(CByteArray& out, const BYTE* lit, int n)
{
    if (n == 1) {
        out.Add(1);
        out.Add(lit[0]);
    } else if (n == 2) {
        out.Add(1);
        out.Add(lit[0]);
        out.Add(1);
        out.Add(lit[1]);
    } else if (n >= 3) {
        out.Add(0);
        out.Add((BYTE)n);
        for (int i = 0; i < n; ++i)
            out.Add(lit[i]);
        if (n & 1)
            out.Add(0);
    }
}

void EncodeRLE8Row(CByteArray& out, const BYTE* row, int cx)
{
    BYTE lit[254];
    int nLit = 0;
    auto addLit = [&](BYTE b) {
        lit[nLit++] = b;
        // A full buffer goes out at 254 rather than 255, an even count that needs no padding byte.
        if (nLit == 254) {
            out.Add(0);
            out.Add(254);
            for (int i = 0; i < 254; ++i)
                out.Add(lit[i]);
            nLit = 0;
        }
    };
    int i = 0;
    while (i < cx) {
        if (i < cx - 1 && row[i] == row[i + 1]) {
            int L = 2;
            while (i + L < cx && row[i + L] == row[i])
                ++L;
            // Only 4 or more equal pixels become a run; shorter ones join the literals. The
            // pending literals must be written first to keep the pixels in order. A length of 300
            // is split into 255 and 45.
            if (L > 3) {
                FlushLiterals(out, lit, nLit);
                nLit = 0;
                for (int left = L; left > 0;) {
                    int n = std::min(left, 255);
                    out.Add((BYTE)n);
                    out.Add(row[i]);
                    left -= n;
                }
            } else {
                for (int k = 0; k < L; ++k)
                    addLit(row[i + k]);
            }
            i += L;
        } else {
            addLit(row[i]);
            ++i;
        }
    }
    FlushLiterals(out, lit, nLit);
    // Two zero bytes end the row.
    out.Add(0);
    out.Add(0);
}

} // namespace

// Writes the pixels as they are stored. The format has no place for the premultiplied flag, so a
// caller that needs straight colours must convert first, as Serialize does. bRLE has an effect on
// 8-bit images only.
bool CExtBitmap::SaveBMP(CArchive& ar, bool bThrow, bool bRLE) const
{
    const BITMAPINFOHEADER* h = m_pImageBuffer;
    if (h == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    try {
        int bpp = h->biBitCount;
        int cx = h->biWidth, cy = h->biHeight;
        DWORD nColors = (DWORD)PaletteCount(bpp);
        bool b16 = bpp == 16;
        BYTE fh[14] = {'B', 'M'};
        PutLE32(fh + 2, (DWORD)cx * (DWORD)cy + 54 + (b16 ? 12 : 0));
        // Offset of the pixels in the file: 14 + 40 header bytes plus colour table or masks,
        // giving 1078 for 8 bits, 66 for 16 and 54 for 24 or 32. The alignment gap of the memory
        // block is not written.
        PutLE32(fh + 10, 54 + 4 * nColors + (b16 ? 12 : 0));
        ar.Write(fh, 14);
        BITMAPINFOHEADER bih = *h;
        bih.biCompression = b16 ? BI_BITFIELDS : ((bpp == 8 && bRLE) ? BI_RLE8 : BI_RGB);
        ar.Write(&bih, 40);
        // The three colour masks at the start of the prefix; BI_BITFIELDS announces them.
        if (b16)
            ar.Write(stat_Prefix(h), 12);
        if (bpp < 16)
            ar.Write((const BYTE*)h + 40, 4 * nColors);
        UINT stride = stat_Stride(cx, bpp);
        const BYTE* bits = stat_Bits(h);
        if (bpp == 8 && bRLE) {
            CByteArray out;
            out.SetSize(0, 4096);
            for (int r = 0; r < cy; ++r) {
                EncodeRLE8Row(out, bits + (size_t)stride * r, cx);
                // Hands the codes over in portions, so the buffer does not grow to the size of the
                // whole image.
                if (out.GetSize() >= 65536) {
                    ar.Write(out.GetData(), (UINT)out.GetSize());
                    out.RemoveAll();
                }
            }
            // The end-of-bitmap code. DecodeRLE8 reads on until it meets this, which leaves the
            // archive exactly behind the image for whatever follows.
            out.Add(0);
            out.Add(1);
            ar.Write(out.GetData(), (UINT)out.GetSize());
        } else {
            // Memory rows are already bottom-up and padded to 4 bytes as the file needs them, so
            // they go out in one piece.
            ar.Write(bits, stride * (UINT)cy);
        }
        return true;
    } catch (CException* e) {
        if (bThrow)
            throw;
        e->Delete();
        return false;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Serialisation and loaders

void CExtBitmap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Storing changes the object itself: a premultiplied image is straight from here on.
        // Without this the loaded copy would hold multiplied colours with the flag cleared.
        MakeStraight();
        DWORD dwEmpty = IsEmpty() ? 1 : 0;
        ar << dwEmpty;
        if (!IsEmpty())
            SaveBMP(ar, true, true);
    } else {
        Empty();
        DWORD dwEmpty = 0;
        ar >> dwEmpty;
        // An empty bitmap consists of this DWORD alone, with no image data behind it.
        if ((dwEmpty & 1) != 0)
            return;
        m_pImageBuffer = stat_LoadBMP(ar, true, false);
        OnContentChanged();
    }
}

bool CExtBitmap::LoadFromArchive(CArchive& ar, bool bMake32, bool bThrow, bool bNoFileHeader)
{
    // The old image is lost even if the load fails.
    Empty();
    BITMAPINFOHEADER* p = stat_LoadBMP(ar, bThrow, bNoFileHeader);
    if (p == NULL)
        return false;
    m_pImageBuffer = p;
    OnLoad();
    // If only the conversion fails, the image stays loaded in its original depth.
    if (bMake32)
        return Make32(bThrow);
    return true;
}

bool CExtBitmap::LoadFromFile(CFile* pFile, bool bMake32, bool bThrow, bool bNoFileHeader)
{
    if (pFile == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    // The archive reads ahead in blocks and is not flushed when destroyed, so afterwards the file
    // position need not lie directly behind the image.
    CArchive ar(pFile, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    return LoadFromArchive(ar, bMake32, bThrow, bNoFileHeader);
}

// pData must not point into this object's own image, which Empty frees before anything is read.
// The data is needed only during the call.
bool CExtBitmap::LoadFromMemory(const BYTE* pData, UINT nSize, bool bMake32, bool bThrow, bool bNoFileHeader)
{
    Empty();
    try {
        if (pData == NULL || nSize == 0)
            AfxThrowUserException();
        // A grow size of 0 attaches the caller's buffer without taking ownership. The cast only
        // satisfies the constructor; the file is just read.
        CMemFile file(const_cast<BYTE*>(pData), nSize, 0);
        // Asks for exceptions whatever bThrow says, so that failures reach the handlers below,
        // which empty the object and then apply bThrow.
        return LoadFromFile(&file, bMake32, true, bNoFileHeader);
    } catch (CException* e) {
        Empty();
        if (bThrow)
            throw;
        e->Delete();
        return false;
    } catch (...) {
        Empty();
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
}

bool CExtBitmap::LoadFromResourceHandle(HINSTANCE hInst, HRSRC hRsrc, bool bMake32, bool bThrow)
{
    Empty();
    HGLOBAL hGlobal = NULL;
    bool bResult = false;
    try {
        if (hRsrc == NULL)
            AfxThrowUserException();
        hGlobal = ::LoadResource(hInst, hRsrc);
        DWORD nSize = ::SizeofResource(hInst, hRsrc);
        const BYTE* p = hGlobal ? (const BYTE*)::LockResource(hGlobal) : NULL;
        if (p == NULL || nSize == 0)
            AfxThrowUserException();
        CMemFile file(const_cast<BYTE*>(p), nSize, 0);
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        // Bitmap resources are stored without the 14-byte file header, hence the last argument.
        bResult = LoadFromArchive(ar, bMake32, true, true);
    } catch (CException* e) {
        Empty();
        if (hGlobal)
            ::FreeResource(hGlobal);
        if (bThrow)
            throw;
        e->Delete();
        return false;
    } catch (...) {
        Empty();
        if (hGlobal)
            ::FreeResource(hGlobal);
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    if (hGlobal)
        ::FreeResource(hGlobal);
    return bResult;
}

bool CExtBitmap::LoadBitmapResource(LPCTSTR lpszName, LPCTSTR lpszType, HINSTANCE hInst, bool bMake32, bool bThrow)
{
    Empty();
    // Without a module the resource manager looks for the one that holds the resource. If there is
    // still none, FindResource is not called, because a NULL module would make it search the
    // program file.
    if (hInst == NULL)
        hInst = g_ResourceManager->FindResourceInstance(lpszType, lpszName, NULL, NULL);
    HRSRC hRsrc = hInst ? ::FindResource(hInst, lpszName, lpszType) : NULL;
    if (hRsrc == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    return LoadFromResourceHandle(hInst, hRsrc, bMake32, bThrow);
}
