// Off-screen device contexts and the GDI+ bitmap holders.
#include "WidgetTestUtil.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/MemDC.h"

#include <memory>
#include <vector>

namespace {

// A 24-bit memory bitmap as drawing target, read back pixel by pixel.
struct Ziel
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pAlt = nullptr;
    Ziel(int cx, int cy, COLORREF clr)
    {
        CDC screen;
        screen.Attach(::GetDC(NULL));
        dc.CreateCompatibleDC(&screen);
        bmp.CreateCompatibleBitmap(&screen, cx, cy);
        ::ReleaseDC(NULL, screen.Detach());
        pAlt = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, cx, cy, clr);
    }
    ~Ziel() { dc.SelectObject(pAlt); }
};

// The pixels of a context's cx x cy top left corner, row by row.
std::vector<DWORD> Pixel(CDC& dc, int cx, int cy)
{
    std::vector<DWORD> a((size_t)cx * cy);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = NULL;
    HDC hdc = ::CreateCompatibleDC(dc.m_hDC);
    HBITMAP hbm = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hAlt = ::SelectObject(hdc, hbm);
    ::BitBlt(hdc, 0, 0, cx, cy, dc.m_hDC, 0, 0, SRCCOPY);
    ::GdiFlush();
    memcpy(a.data(), pBits, a.size() * sizeof(DWORD));
    ::SelectObject(hdc, hAlt);
    ::DeleteObject(hbm);
    ::DeleteDC(hdc);
    return a;
}

// Where a memory context goes on its target, what its caller draws in, and how.
struct AbbildungsFall
{
    CRect rcDevice, rcLogical;
    int nMapMode;
};

// The views' isotropic mappings, mappings whose logical range differs from
// the device's, and areas whose logical corner lies away from the origin.
const AbbildungsFall aFaelle[] = {
    {CRect(10, 5, 780, 281), CRect(10, 5, 780, 281), MM_ISOTROPIC},
    {CRect(0, 0, 381, 91), CRect(0, 0, 381, 91), MM_ISOTROPIC},
    {CRect(266, 223, 774, 284), CRect(266, 223, 774, 284), MM_ISOTROPIC},
    {CRect(3, 4, 203, 54), CRect(0, 0, 1000, 180), MM_ISOTROPIC},
    {CRect(0, 0, 300, 200), CRect(600, 200, 900, 400), MM_ISOTROPIC},
    {CRect(3, 4, 203, 154), CRect(0, 0, 400, 150), MM_ANISOTROPIC},
    {CRect(3, 4, 203, 154), CRect(20, 30, 420, 180), MM_ANISOTROPIC},
    {CRect(3, 4, 203, 154), CRect(20, 30, 120, 80), MM_ANISOTROPIC},
    {CRect(0, 0, 700, 100), CRect(0, 0, 700, 100), MM_TEXT},
    {CRect(10, 5, 50, 35), CRect(0, 0, 40, 30), MM_TEXT},
    {CRect(10, 5, 70, 45), CRect(700, 250, 740, 280), MM_TEXT},
};

} // namespace

TEST(MemoryDC, ButtonFaceWhereNothingIsDrawnAndTheCopyAtTheEnd)
{
    Ziel ziel(60, 40, RGB(1, 2, 3));
    {
        CMemoryDC mem(&ziel.dc, CRect(10, 5, 50, 35), CRect(0, 0, 40, 30), MM_TEXT, NULL);
        // Nothing reaches the target before the end of the paint.
        EXPECT_EQ(ziel.dc.GetPixel(20, 20), RGB(1, 2, 3));
        // The logical y axis runs from the bottom edge: y = 30 is the top row.
        mem.FillSolidRect(CRect(0, 0, 10, 10), RGB(255, 0, 0));
    }
    EXPECT_EQ(ziel.dc.GetPixel(5, 5), RGB(1, 2, 3)); // outside the device rectangle
    EXPECT_EQ(ziel.dc.GetPixel(30, 10), ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    EXPECT_EQ(ziel.dc.GetPixel(49, 34), ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    EXPECT_EQ(ziel.dc.GetPixel(11, 6), RGB(255, 0, 0)); // logical (0..10, 0..10) at the top left
}

// The memory context's coordinate system is the one the same calls give a
// plain context compatible with the target (an isotropic mapping adjusts the
// viewport by the screen's size in millimetres), and so is the picture.
TEST(MemoryDC, MapsAndCopiesAsThePlainCallsDo)
{
    for (const AbbildungsFall& f : aFaelle) {
        SCOPED_TRACE(f.rcDevice.Width() * 10000 + f.rcLogical.Width());
        const CRect rcRot(f.rcLogical.Width() / 3, f.rcLogical.Height() / 4, f.rcLogical.Width() - 1,
                          f.rcLogical.Height() / 2);
        Ziel ziel(800, 300, RGB(1, 2, 3)), bezug(800, 300, RGB(1, 2, 3));
        SIZE aExt[2][2] = {};
        POINT aOrg[2][2] = {};
        {
            CMemoryDC mem(&ziel.dc, f.rcDevice, f.rcLogical, f.nMapMode, NULL);
            ::GetWindowExtEx(mem.m_hDC, &aExt[0][0]);
            ::GetViewportExtEx(mem.m_hDC, &aExt[0][1]);
            ::GetWindowOrgEx(mem.m_hDC, &aOrg[0][0]);
            ::GetViewportOrgEx(mem.m_hDC, &aOrg[0][1]);
            mem.FillSolidRect(rcRot, RGB(255, 0, 0));
        }
        HDC hdc = ::CreateCompatibleDC(bezug.dc.m_hDC);
        HBITMAP hbm = ::CreateCompatibleBitmap(bezug.dc.m_hDC, f.rcDevice.Width(), f.rcDevice.Height());
        HGDIOBJ hAlt = ::SelectObject(hdc, hbm);
        ::SetMapMode(hdc, f.nMapMode);
        ::SetWindowExtEx(hdc, f.rcLogical.Width(), f.rcLogical.Height(), NULL);
        ::SetWindowOrgEx(hdc, 0, f.rcLogical.Height(), NULL);
        ::SetViewportExtEx(hdc, f.rcDevice.Width(), f.rcDevice.Height(), NULL);
        ::SetViewportOrgEx(hdc, 0, f.rcDevice.Height(), NULL);
        ::GetWindowExtEx(hdc, &aExt[1][0]);
        ::GetViewportExtEx(hdc, &aExt[1][1]);
        ::GetWindowOrgEx(hdc, &aOrg[1][0]);
        ::GetViewportOrgEx(hdc, &aOrg[1][1]);
        RECT rcAlle = {0, 0, f.rcLogical.Width(), f.rcLogical.Height()};
        HBRUSH hFlaeche = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)), hRot = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(hdc, &rcAlle, hFlaeche);
        ::FillRect(hdc, &rcRot, hRot);
        ::DeleteObject(hFlaeche);
        ::DeleteObject(hRot);
        ::SetWindowExtEx(hdc, f.rcDevice.Width(), f.rcDevice.Height(), NULL);
        ::SetWindowOrgEx(hdc, 0, f.rcDevice.Height(), NULL);
        ::BitBlt(bezug.dc.m_hDC, f.rcDevice.left, f.rcDevice.top, f.rcDevice.Width(), f.rcDevice.Height(), hdc, 0, 0,
                 SRCCOPY);
        ::SelectObject(hdc, hAlt);
        ::DeleteObject(hbm);
        ::DeleteDC(hdc);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(CSize(aExt[0][i]), CSize(aExt[1][i])) << i;
            EXPECT_EQ(CPoint(aOrg[0][i]), CPoint(aOrg[1][i])) << i;
        }
        if (f.rcDevice.Width() == 770)
            EXPECT_NE(aExt[0][1].cx, 770) << "the screen's millimetres adjust no isotropic viewport here";
        EXPECT_EQ(Pixel(ziel.dc, 800, 300), Pixel(bezug.dc, 800, 300));
    }
}

// With a window as background the memory context starts from the window's
// screen content as a pattern brush of the bitmap's size fills the mapped
// area with it: pixel for pixel, under the views' isotropic mapping, a mapping
// whose logical range differs from the device's, and areas reaching past the
// window's client area or lying partly outside the bitmap.
TEST(MemoryDC, WindowBackgroundIsTheWindowsContentAsItsPatternFillsTheArea)
{
    CTestParent fenster;
    ASSERT_TRUE(fenster.Erzeugen(820, 330, TRUE));
    CRect rcClient;
    fenster.GetClientRect(&rcClient);
    // A picture of varied pixels on the window.
    {
        std::vector<DWORD> aBild((size_t)rcClient.Width() * rcClient.Height());
        for (size_t i = 0; i < aBild.size(); i++)
            aBild[i] = (DWORD)((i * 2654435761u) >> 8) & 0xFFFFFF;
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), rcClient.Width(), -rcClient.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        CClientDC dc(&fenster);
        ::SetDIBitsToDevice(dc.m_hDC, 0, 0, rcClient.Width(), rcClient.Height(), 0, 0, 0, rcClient.Height(),
                            aBild.data(), &bi, DIB_RGB_COLORS);
        ::GdiFlush();
    }
    for (const AbbildungsFall& f : aFaelle) {
        SCOPED_TRACE(::testing::Message() << "mode " << f.nMapMode << " device " << f.rcDevice.left << "," << f.rcDevice.top
                                          << " " << f.rcDevice.Width() << " x " << f.rcDevice.Height() << " logical "
                                          << f.rcLogical.left << "," << f.rcLogical.top << " " << f.rcLogical.Width()
                                          << " x " << f.rcLogical.Height());
        Ziel ziel(800, 300, RGB(1, 2, 3)), bezug(800, 300, RGB(1, 2, 3));
        {
            CMemoryDC mem(&ziel.dc, f.rcDevice, f.rcLogical, f.nMapMode, &fenster);
        }
        // The window's content at rcLogical's corner as a pattern brush over the area.
        const int cx = f.rcDevice.Width(), cy = f.rcDevice.Height();
        HDC hWndDC = ::GetDC(fenster.m_hWnd);
        HDC hKopie = ::CreateCompatibleDC(hWndDC);
        HBITMAP hKopieBmp = ::CreateCompatibleBitmap(hWndDC, cx, cy);
        HGDIOBJ hKopieAlt = ::SelectObject(hKopie, hKopieBmp);
        ::BitBlt(hKopie, 0, 0, cx, cy, hWndDC, f.rcLogical.left, f.rcLogical.top, SRCCOPY);
        ::SelectObject(hKopie, hKopieAlt);
        ::DeleteDC(hKopie);
        HBRUSH hMuster = ::CreatePatternBrush(hKopieBmp);
        ::ReleaseDC(fenster.m_hWnd, hWndDC);
        HDC hdc = ::CreateCompatibleDC(bezug.dc.m_hDC);
        HBITMAP hbm = ::CreateCompatibleBitmap(bezug.dc.m_hDC, cx, cy);
        HGDIOBJ hAlt = ::SelectObject(hdc, hbm);
        CMemoryDC::SetMapping(hdc, f.rcDevice, f.rcLogical, f.nMapMode);
        RECT rcAlle = {0, 0, f.rcLogical.Width(), f.rcLogical.Height()};
        ::FillRect(hdc, &rcAlle, hMuster);
        ::DeleteObject(hMuster);
        ::DeleteObject(hKopieBmp);
        ::SetWindowExtEx(hdc, cx, cy, NULL);
        ::SetWindowOrgEx(hdc, 0, cy, NULL);
        ::BitBlt(bezug.dc.m_hDC, f.rcDevice.left, f.rcDevice.top, cx, cy, hdc, 0, 0, SRCCOPY);
        ::SelectObject(hdc, hAlt);
        ::DeleteObject(hbm);
        ::DeleteDC(hdc);
        const std::vector<DWORD> aZiel = Pixel(ziel.dc, 800, 300), aBezug = Pixel(bezug.dc, 800, 300);
        int nAnders = 0;
        for (size_t i = 0; i < aZiel.size(); i++)
            nAnders += aZiel[i] != aBezug[i];
        EXPECT_EQ(nAnders, 0);
        EXPECT_NE(aZiel[(size_t)(f.rcDevice.top + 1) * 800 + f.rcDevice.left + 1], RGB(1, 2, 3));
    }
}

TEST(MemoryDC, PrintingTargetIsDrawnDirectly)
{
    Ziel ziel(40, 40, RGB(0, 0, 0));
    ziel.dc.m_bPrinting = TRUE;
    {
        CMemoryDC mem(&ziel.dc, CRect(0, 0, 40, 40), CRect(0, 0, 40, 40), MM_TEXT, NULL);
        EXPECT_EQ(mem.m_hDC, ziel.dc.m_hDC);
        mem.FillSolidRect(CRect(0, 0, 5, 5), RGB(0, 255, 0));
        EXPECT_EQ(ziel.dc.GetPixel(2, 2), RGB(0, 255, 0));
        CMemDC mem2(&ziel.dc);
        EXPECT_EQ(mem2.m_hDC, ziel.dc.m_hDC);
    }
    // Nothing was copied over the target at the end.
    EXPECT_EQ(ziel.dc.GetPixel(20, 20), RGB(0, 0, 0));
    EXPECT_EQ(ziel.dc.GetPixel(2, 2), RGB(0, 255, 0));
    ziel.dc.m_bPrinting = FALSE;
}

TEST(MemDC, DrawsInTheTargetsCoordinatesAndCopiesTheClipBox)
{
    Ziel ziel(50, 50, RGB(9, 9, 9));
    CRgn rgn;
    rgn.CreateRectRgn(10, 10, 30, 30);
    ziel.dc.SelectClipRgn(&rgn);
    {
        CMemDC mem(&ziel.dc);
        mem.FillSolidRect(CRect(0, 0, 50, 50), RGB(200, 0, 0));
        mem.FillSolidRect(CRect(12, 12, 14, 14), RGB(0, 0, 200));
        EXPECT_EQ(ziel.dc.GetPixel(20, 20), RGB(9, 9, 9));
    }
    ziel.dc.SelectClipRgn(NULL);
    EXPECT_EQ(ziel.dc.GetPixel(20, 20), RGB(200, 0, 0));
    EXPECT_EQ(ziel.dc.GetPixel(13, 13), RGB(0, 0, 200));
    EXPECT_EQ(ziel.dc.GetPixel(5, 5), RGB(9, 9, 9)); // outside the clip box
}

TEST(GdiPlusBitmap, LoadsAPngResourceAndDrawsIt)
{
    CGdiPlusBitmapResource bild;
    EXPECT_TRUE(bild.IsEmpty());
    ASSERT_TRUE(bild.Load(900, "PNG"));
    ASSERT_FALSE(bild.IsEmpty());
    EXPECT_EQ(bild.GetBitmap()->GetWidth(), 4u);
    EXPECT_EQ(bild.GetBitmap()->GetHeight(), 3u);
    Gdiplus::Color c;
    bild.GetBitmap()->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetR(), 255);
    bild.GetBitmap()->GetPixel(3, 2, &c);
    EXPECT_EQ(c.GetB(), 255);
    EXPECT_EQ(c.GetR(), 0);

    Ziel ziel(8, 6, RGB(0, 0, 0));
    DrawGdiPlusBitmap(ziel.dc.m_hDC, bild, CRect(0, 0, 4, 3));
    EXPECT_EQ(ziel.dc.GetPixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(ziel.dc.GetPixel(6, 5), RGB(0, 0, 0));

    // Loading again replaces the picture; a missing resource leaves the holder empty.
    ASSERT_TRUE(bild.Load(900, "PNG"));
    EXPECT_FALSE(bild.Load(999, "PNG"));
    EXPECT_TRUE(bild.IsEmpty());
    EXPECT_FALSE(bild.Load(900, "WMF"));
    EXPECT_TRUE(bild.IsEmpty());
    // An empty holder draws nothing.
    DrawGdiPlusBitmap(ziel.dc.m_hDC, bild, CRect(0, 0, 8, 6));
    EXPECT_EQ(ziel.dc.GetPixel(6, 5), RGB(0, 0, 0));
}

TEST(GdiPlusBitmap, EveryKindOfPngLoadsWithItsSize)
{
    // 4 x 3 RGB, 5 x 3 RGBA, RGBA and RGB of 16 bits a channel (with gamma,
    // text and resolution chunks), palette with transparency, grey.
    struct Fall
    {
        UINT nID;
        UINT cx, cy;
    };
    for (const Fall& f : {Fall{900, 4, 3}, Fall{902, 5, 3}, Fall{903, 5, 3}, Fall{904, 5, 3}, Fall{905, 5, 3},
                          Fall{906, 5, 3}}) {
        SCOPED_TRACE(f.nID);
        CGdiPlusBitmapResource bild;
        ASSERT_TRUE(bild.Load(f.nID, "PNG"));
        EXPECT_EQ(bild.GetBitmap()->GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(bild.GetBitmap()->GetWidth(), f.cx);
        EXPECT_EQ(bild.GetBitmap()->GetHeight(), f.cy);
    }
}

TEST(GdiPlusBitmap, LoadsAPlaceableMetafile)
{
    CGdiPlusBitmapResource bild;
    ASSERT_TRUE(bild.Load(901, "WMF"));
    ASSERT_FALSE(bild.IsEmpty());
    Ziel ziel(20, 10, RGB(0, 0, 0));
    DrawGdiPlusBitmap(ziel.dc.m_hDC, bild, CRect(0, 0, 20, 10));
    EXPECT_EQ(ziel.dc.GetPixel(10, 5), RGB(255, 0, 0));
}
