/*
 * Loads pictures from module resources into GDI+ bitmaps and draws them. A global object keeps
 * GDI+ running from program start to exit. LoadByName copies the resource into global memory, puts
 * a stream on it and decodes from there; buffer and stream live as long as the bitmap, since GDI+
 * may read from the stream later.
 */
#include "widgets/GdiPlusBitmap.h"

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
        // Shutdown is paired with a successful start only. GDI+ objects must be deleted before it,
        // so holders have to be emptied by then.
        if (m_nToken != 0)
            Gdiplus::GdiplusShutdown(m_nToken);
    }

private:
    ULONG_PTR m_nToken;
};

CGdiPlusStart g_GdiPlusStart;

} // namespace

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
    // The stream needs movable global memory, which resource data is not, hence the copy.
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
    // FALSE leaves the buffer with this object. After a failure here or later, the next Empty
    // releases what was already made.
    if (::CreateStreamOnHGlobal(m_hBuffer, FALSE, &m_pStream) != S_OK)
        return FALSE;
    m_pBitmap = Gdiplus::Bitmap::FromStream(m_pStream, FALSE);
    if (m_pBitmap != NULL && m_pBitmap->GetLastStatus() == Gdiplus::Ok)
        return TRUE;
    // A metafile (the CAN-type logos are placeable metafiles) is drawn into a
    // bitmap of its own size: Wine's GDI+ makes no bitmap of one.
    CGdiPlusBitmap::Empty();
    // The first attempt has moved the stream position. Only the base class Empty was called above,
    // because this object's own would have released the stream as well.
    LARGE_INTEGER nAnfang = {};
    m_pStream->Seek(nAnfang, STREAM_SEEK_SET, NULL);
    Gdiplus::Image* pBild = Gdiplus::Image::FromStream(m_pStream, FALSE);
    if (pBild != NULL && pBild->GetLastStatus() == Gdiplus::Ok && pBild->GetType() == Gdiplus::ImageTypeMetafile
        && pBild->GetWidth() > 0 && pBild->GetHeight() > 0) {
        m_pBitmap = new Gdiplus::Bitmap((INT)pBild->GetWidth(), (INT)pBild->GetHeight(), PixelFormat32bppARGB);
        if (m_pBitmap->GetLastStatus() == Gdiplus::Ok) {
            Gdiplus::Graphics g(m_pBitmap);
            // Alpha 0 makes the areas the metafile does not paint transparent.
            g.Clear(Gdiplus::Color(0, 255, 255, 255));
            g.DrawImage(pBild, 0, 0, (INT)pBild->GetWidth(), (INT)pBild->GetHeight());
        }
    }
    delete pBild;
    return m_pBitmap != NULL && m_pBitmap->GetLastStatus() == Gdiplus::Ok;
}

void CGdiPlusBitmapResource::Empty()
{
    // The order matters: the bitmap may still use the stream, and the stream the buffer. Empty is
    // not virtual, so a call through the base class frees just the bitmap.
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
    // The picture is stretched to the rectangle in both directions, without keeping its
    // proportions.
    g.DrawImage(bitmap.GetBitmap(), (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left), (INT)(rc.bottom - rc.top));
}
