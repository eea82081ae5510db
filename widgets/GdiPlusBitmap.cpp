#include "widgets/GdiPlusBitmap.h"

#include <shlwapi.h>
#include <wincodec.h>

namespace {

// Starts GDI+ when the program is loaded and shuts it down at exit.
class CGdiPlusStart
{
public:
    CGdiPlusStart() : m_nToken(0)
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&m_nToken, &input, NULL) != Gdiplus::Ok)
            m_nToken = 0;
    }
    ~CGdiPlusStart()
    {
        if (m_nToken != 0)
            Gdiplus::GdiplusShutdown(m_nToken);
    }

private:
    ULONG_PTR m_nToken;
};

CGdiPlusStart g_GdiPlusStart;

// A class object of the system's imaging components, asked for once and kept
// for the process: GDI+ looks up the image decoders, the metadata reader of
// each chunk and the format converters in the registry at every picture it
// decodes.
IClassFactory* CodecClass(REFCLSID clsid)
{
    HMODULE hCodecs = ::LoadLibraryA("windowscodecs.dll");
    if (hCodecs == NULL)
        return NULL;
    typedef HRESULT(WINAPI * PFNGETCLASSOBJECT)(REFCLSID, REFIID, void**);
    auto pfn = reinterpret_cast<PFNGETCLASSOBJECT>(
        reinterpret_cast<void (*)()>(::GetProcAddress(hCodecs, "DllGetClassObject")));
    IClassFactory* pClass = NULL;
    if (pfn == NULL || FAILED(pfn(clsid, IID_IClassFactory, (void**)&pClass)))
        return NULL;
    return pClass;
}

IClassFactory* PngDecoderClass()
{
    static IClassFactory* const s_pClass = CodecClass(CLSID_WICPngDecoder);
    return s_pClass;
}

IClassFactory* FormatConverterClass()
{
    static IClassFactory* const s_pClass = CodecClass(CLSID_WICDefaultFormatConverter);
    return s_pClass;
}

template <class T> struct CReleaser
{
    T* p = NULL;
    ~CReleaser()
    {
        if (p != NULL)
            p->Release();
    }
};

} // namespace

Gdiplus::Bitmap* DecodePng(const void* pData, DWORD nSize)
{
    static const BYTE s_aSignatur[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (nSize < sizeof(s_aSignatur) || memcmp(pData, s_aSignatur, sizeof(s_aSignatur)) != 0)
        return NULL;
    IClassFactory* pClass = PngDecoderClass();
    if (pClass == NULL)
        return NULL;
    CReleaser<IStream> stream;
    stream.p = ::SHCreateMemStream(static_cast<const BYTE*>(pData), nSize);
    CReleaser<IWICBitmapDecoder> decoder;
    CReleaser<IWICBitmapFrameDecode> frame;
    if (stream.p == NULL || FAILED(pClass->CreateInstance(NULL, IID_IWICBitmapDecoder, (void**)&decoder.p))
        || FAILED(decoder.p->Initialize(stream.p, WICDecodeMetadataCacheOnDemand))
        || FAILED(decoder.p->GetFrame(0, &frame.p)))
        return NULL;
    WICPixelFormatGUID format;
    UINT cx = 0, cy = 0;
    double dpiX = 0, dpiY = 0;
    if (FAILED(frame.p->GetPixelFormat(&format)) || FAILED(frame.p->GetSize(&cx, &cy)) || cx == 0 || cy == 0
        || FAILED(frame.p->GetResolution(&dpiX, &dpiY)))
        return NULL;
    // GDI+ keeps 24-bit colour and converts the other kinds of the program's
    // pictures (16 bits a channel, palette, grey) to 32-bit colour with alpha
    // with the system's converter; any other kind is left to GDI+.
    Gdiplus::PixelFormat nFormat = PixelFormat32bppARGB;
    IWICBitmapSource* pQuelle = frame.p;
    CReleaser<IWICFormatConverter> converter;
    if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        nFormat = PixelFormat24bppRGB;
    else if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
        const bool bBekannt = IsEqualGUID(format, GUID_WICPixelFormat64bppRGBA)
                              || IsEqualGUID(format, GUID_WICPixelFormat48bppRGB)
                              || IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)
                              || IsEqualGUID(format, GUID_WICPixelFormat8bppGray);
        IClassFactory* pConverterClass = bBekannt ? FormatConverterClass() : NULL;
        if (pConverterClass == NULL
            || FAILED(pConverterClass->CreateInstance(NULL, IID_IWICFormatConverter, (void**)&converter.p))
            || FAILED(converter.p->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, NULL,
                                              0.0, WICBitmapPaletteTypeMedianCut)))
            return NULL;
        pQuelle = converter.p;
    }
    Gdiplus::Bitmap* pBitmap = new Gdiplus::Bitmap((INT)cx, (INT)cy, nFormat);
    Gdiplus::Rect rc(0, 0, (INT)cx, (INT)cy);
    Gdiplus::BitmapData data;
    bool bOk = pBitmap->GetLastStatus() == Gdiplus::Ok
               && pBitmap->LockBits(&rc, Gdiplus::ImageLockModeWrite, nFormat, &data) == Gdiplus::Ok;
    if (bOk) {
        bOk = SUCCEEDED(pQuelle->CopyPixels(NULL, (UINT)data.Stride, (UINT)data.Stride * cy, (BYTE*)data.Scan0));
        pBitmap->UnlockBits(&data);
    }
    if (bOk)
        bOk = pBitmap->SetResolution((Gdiplus::REAL)dpiX, (Gdiplus::REAL)dpiY) == Gdiplus::Ok;
    if (!bOk) {
        delete pBitmap;
        return NULL;
    }
    return pBitmap;
}

void CGdiPlusBitmap::Empty()
{
    delete m_pBitmap;
    m_pBitmap = NULL;
}

BOOL CGdiPlusBitmapResource::LoadByName(LPCTSTR pszName, LPCTSTR pszType, HMODULE hModule)
{
    Empty();
    if (hModule == NULL)
        hModule = ::GetModuleHandle(NULL);
    HRSRC hRes = ::FindResource(hModule, pszName, pszType);
    if (hRes == NULL)
        return FALSE;
    DWORD nSize = ::SizeofResource(hModule, hRes);
    if (nSize == 0)
        return FALSE;
    HGLOBAL hData = ::LoadResource(hModule, hRes);
    const void* pData = hData != NULL ? ::LockResource(hData) : NULL;
    if (pData == NULL)
        return FALSE;
    m_pBitmap = DecodePng(pData, nSize);
    if (m_pBitmap != NULL)
        return TRUE;
    m_hBuffer = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (m_hBuffer == NULL)
        return FALSE;
    void* pBuffer = ::GlobalLock(m_hBuffer);
    if (pBuffer == NULL) {
        ::GlobalFree(m_hBuffer);
        m_hBuffer = NULL;
        return FALSE;
    }
    memcpy(pBuffer, pData, nSize);
    if (::CreateStreamOnHGlobal(m_hBuffer, FALSE, &m_pStream) != S_OK)
        return FALSE;
    m_pBitmap = Gdiplus::Bitmap::FromStream(m_pStream, FALSE);
    if (m_pBitmap != NULL && m_pBitmap->GetLastStatus() == Gdiplus::Ok)
        return TRUE;
    // A metafile (the CAN-type logos are placeable metafiles) is drawn into a
    // bitmap of its own size.
    CGdiPlusBitmap::Empty();
    LARGE_INTEGER nAnfang = {};
    m_pStream->Seek(nAnfang, STREAM_SEEK_SET, NULL);
    Gdiplus::Image* pBild = Gdiplus::Image::FromStream(m_pStream, FALSE);
    if (pBild != NULL && pBild->GetLastStatus() == Gdiplus::Ok && pBild->GetType() == Gdiplus::ImageTypeMetafile
        && pBild->GetWidth() > 0 && pBild->GetHeight() > 0) {
        m_pBitmap = new Gdiplus::Bitmap((INT)pBild->GetWidth(), (INT)pBild->GetHeight(), PixelFormat32bppARGB);
        if (m_pBitmap->GetLastStatus() == Gdiplus::Ok) {
            Gdiplus::Graphics g(m_pBitmap);
            g.Clear(Gdiplus::Color(0, 255, 255, 255));
            g.DrawImage(pBild, 0, 0, (INT)pBild->GetWidth(), (INT)pBild->GetHeight());
        }
    }
    delete pBild;
    return m_pBitmap != NULL && m_pBitmap->GetLastStatus() == Gdiplus::Ok;
}

void CGdiPlusBitmapResource::Empty()
{
    CGdiPlusBitmap::Empty();
    if (m_pStream != NULL) {
        m_pStream->Release();
        m_pStream = NULL;
    }
    if (m_hBuffer != NULL) {
        ::GlobalUnlock(m_hBuffer);
        ::GlobalFree(m_hBuffer);
        m_hBuffer = NULL;
    }
}

void DrawGdiPlusBitmap(HDC hDC, const CGdiPlusBitmap& bitmap, const RECT& rc)
{
    if (bitmap.IsEmpty())
        return;
    Gdiplus::Graphics g(hDC);
    g.DrawImage(bitmap.GetBitmap(), (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left), (INT)(rc.bottom - rc.top));
}
