// Geometry types, drawing objects and device contexts.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Geometry, RectPointSizeArithmetic)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.Size(), CSize(100, 50));
    // The centre is the mean of opposite edges: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    // BottomRight returns a reference into the rectangle, so the assignment changes r itself and
    // leaves its top left corner at 10,20.
    r.BottomRight() = CPoint(30, 40);
    EXPECT_EQ(r, CRect(10, 20, 30, 40));

    // Adding a point shifts both corners and keeps the size: left 10 + 5 = 15, top 20 - 5 = 15,
    // right 30 + 5 = 35, bottom 40 - 5 = 35.
    CRect moved = r + CPoint(5, -5);
    EXPECT_EQ(moved, CRect(15, 15, 35, 35));
    moved -= CSize(15, 15);
    EXPECT_EQ(moved, CRect(0, 0, 20, 20));
    // Each side has its own amount and moves outwards: left 0 - 1, top 0 - 2, right 20 + 3, bottom
    // 20 + 4. DeflateRect with the same amounts undoes it.
    moved.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(moved, CRect(-1, -2, 23, 24));
    moved.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(moved, CRect(0, 0, 20, 20));
    moved.MoveToXY(100, 200);
    EXPECT_EQ(moved, CRect(100, 200, 120, 220));

    EXPECT_EQ(CRect(0, 0, 10, 10) & CRect(5, 5, 20, 20), CRect(5, 5, 10, 10));
    EXPECT_EQ(CRect(0, 0, 10, 10) | CRect(5, 5, 20, 20), CRect(0, 0, 20, 20));
    EXPECT_TRUE((CRect(0, 0, 10, 10) & CRect(20, 20, 30, 30)).IsRectEmpty());
    // Left is greater than right and top greater than bottom; NormalizeRect swaps each pair.
    // PtInRect needs this order to find any point inside.
    CRect n(10, 10, 0, 0);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(0, 0, 10, 10));
    EXPECT_TRUE(n.PtInRect(CPoint(0, 0)));
    EXPECT_FALSE(n.PtInRect(CPoint(10, 10))); // right and bottom are outside
    EXPECT_TRUE(CRect().IsRectNull());

    // Points from message coordinates are signed.
    CPoint pt((LPARAM)MAKELONG(-3, -4));
    // MAKELONG packs each coordinate into 16 bits. Without sign extension -3 would come back as
    // 65533, which matters for mouse positions left of or above a window.
    EXPECT_EQ(pt, CPoint(-3, -4));
    EXPECT_EQ(CPoint(7, 9) - CPoint(2, 3), CSize(5, 6));
    EXPECT_EQ(CPoint(1, 1) + CSize(2, 3), CPoint(3, 4));
    EXPECT_EQ(-CSize(1, 2), CSize(-1, -2));
    // Every coordinate is multiplied before it is divided: 100 * 3 / 2 = 150 and 50 * 3 / 2 = 75.
    EXPECT_EQ(CRect(0, 0, 100, 50).MulDiv(3, 2), CRect(0, 0, 150, 75));
}

// A memory DC with a 32-bit bitmap to draw on and read back.
struct MemCanvas
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    MemCanvas(int cx, int cy)
    {
        CClientDC screen(nullptr);
        EXPECT_TRUE(dc.CreateCompatibleDC(&screen));
        // The DC starts with a one-pixel monochrome bitmap, so a real one is needed before
        // drawing. A fixed depth of 32 bits keeps exact colours, which the pixel comparisons rely
        // on. Without initial bits the content is undefined until a test fills it.
        EXPECT_TRUE(bmp.CreateBitmap(cx, cy, 1, 32, nullptr));
        pOld = dc.SelectObject(&bmp);
    }
    // GDI does not delete a bitmap that is still selected into a DC. The destructor body runs
    // before the members are destroyed, so the old bitmap is back in place by then.
    ~MemCanvas() { dc.SelectObject(pOld); }
};

TEST(Gdi, DrawIntoBitmapAndReadPixels)
{
    MemCanvas c(40, 30);
    CDC& dc = c.dc;
    dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));

    // A filled rectangle with a pen and a brush of our own.
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    // The previous pen and brush are kept to be selected back. The local pen and brush are
    // destroyed before the canvas, and must not be in use by its DC at that moment.
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    ASSERT_NE(pOldPen, nullptr);
    ASSERT_NE(pOldBrush, nullptr);
    EXPECT_TRUE(pOldPen->IsKindOf(RUNTIME_CLASS(CPen))); // temporary wrapper of the stock pen
    // The right and bottom edges are exclusive: the figure covers pixels 10 to 19 each way, with
    // the pen on the outermost ones and the brush inside.
    dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 0));     // border
    EXPECT_EQ(dc.GetPixel(15, 15), RGB(0, 0, 255));     // inside
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(255, 255, 255)); // outside (exclusive)
    EXPECT_EQ(dc.GetCurrentPen(), &pen);                // the permanent object
    EXPECT_EQ(dc.SelectObject(pOldPen), &pen);
    dc.SelectObject(pOldBrush);

    // Lines and the current position.
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    pOldPen = dc.SelectObject(&green);
    dc.MoveTo(0, 25);
    dc.LineTo(30, 25);
    // The current position moves to the end point although LineTo does not paint it: pixels 0 to
    // 29 are green and pixel 30 stays white.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(30, 25));
    EXPECT_EQ(dc.GetPixel(0, 25), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(29, 25), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(30, 25), RGB(255, 255, 255));
    dc.SelectObject(pOldPen);

    // Pixels, 3-D frames, regions.
    dc.SetPixelV(1, 1, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(1, 2, 3));
    // The first colour goes to the left and top edges, the second to the right and bottom ones.
    // The rectangle ends at 40,10, so its last pixel is 39,9, and the inside is left untouched.
    dc.Draw3dRect(CRect(30, 0, 40, 10), RGB(10, 10, 10), RGB(200, 200, 200));
    EXPECT_EQ(dc.GetPixel(30, 0), RGB(10, 10, 10));
    EXPECT_EQ(dc.GetPixel(39, 9), RGB(200, 200, 200));
    EXPECT_EQ(dc.GetPixel(35, 5), RGB(255, 255, 255));
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(0, 0, 5, 5));
    CBrush black(RGB(0, 0, 0));
    dc.FillRgn(&rgn, &black);
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(0, 0, 0));
    EXPECT_TRUE(rgn.PtInRegion(2, 2));
    CRect box;
    EXPECT_EQ(rgn.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 5, 5));
}

TEST(Gdi, AttributesAndMapping)
{
    MemCanvas c(10, 10);
    CDC& dc = c.dc;
    // The setters return the former value, so this also checks that a new DC starts with OPAQUE.
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    dc.SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(dc.SetTextColor(RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetTextColor(), RGB(4, 5, 6));
    // The colour and the origin set after this point belong to the saved state, so RestoreDC must
    // bring both back.
    int nSaved = dc.SaveDC();
    EXPECT_NE(nSaved, 0);
    dc.SetBkColor(RGB(9, 9, 9));
    dc.SetViewportOrg(5, 7);
    // The logical origin now lies at device point 5,7, so 0,0 converts to exactly that.
    CPoint pt(0, 0);
    dc.LPtoDP(&pt);
    EXPECT_EQ(pt, CPoint(5, 7));
    EXPECT_TRUE(dc.RestoreDC(nSaved));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_NE(dc.GetBkColor(), RGB(9, 9, 9));

    // The mode comes first because MM_TEXT ignores changes to the extents. The scale is viewport
    // over window: 100 * 50 / 100 = 50 across and 100 * 25 / 100 = 25 down, and DPtoLP reverses
    // it.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(50, 25);
    CSize size(100, 100);
    dc.LPtoDP(&size);
    EXPECT_EQ(size, CSize(50, 25));
    dc.DPtoLP(&size);
    EXPECT_EQ(size, CSize(100, 100));
}

TEST(Gdi, TextExtentAndFonts)
{
    MemCanvas c(200, 40);
    CFont font;
    // The size is given in tenths of a point, so 100 asks for a 10 point font.
    ASSERT_TRUE(font.CreatePointFont(100, _T("Arial")));
    LOGFONT lf;
    ASSERT_EQ(font.GetLogFont(&lf), (int)sizeof(LOGFONT));
    EXPECT_LT(lf.lfHeight, 0); // character height, not cell height
    CFont* pOld = c.dc.SelectObject(&font);
    CSize sizeW = c.dc.GetTextExtent(_T("WWWW"), 4);
    CSize sizeI = c.dc.GetTextExtent(CString("iiii"));
    EXPECT_GT(sizeW.cx, 0);
    EXPECT_GT(sizeW.cy, 0);
    // The extent's height belongs to the font and not to the letters, so both strings agree here
    // and match tmHeight below.
    EXPECT_EQ(sizeW.cy, sizeI.cy);
    TEXTMETRIC tm;
    ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, sizeW.cy);
    // The font is destroyed before the canvas, so it has to leave the DC first.
    c.dc.SelectObject(pOld);
}

TEST(Gdi, HandleMaps)
{
    // A foreign handle gets one temporary wrapper until the map is cleaned.
    HBRUSH hStock = (HBRUSH)::GetStockObject(GRAY_BRUSH);
    CBrush* p1 = CBrush::FromHandle(hStock);
    CBrush* p2 = CBrush::FromHandle(hStock);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ((HBRUSH)*p1, hStock);
    EXPECT_TRUE(p1->IsKindOf(RUNTIME_CLASS(CBrush)));
    // Destroys the temporary wrappers but not the handles they refer to. p1 and p2 are dangling
    // afterwards and only hStock may still be used.
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(::GetObjectType(hStock), (DWORD)OBJ_BRUSH); // the stock object lives on

    // An owning object is found by its handle and deletes it.
    HGDIOBJ hOwned;
    {
        // The inner block ends the pen's life, and with it the GDI object. hOwned keeps the bare
        // value so that GetObjectType can report 0 for it afterwards.
        CPen pen(PS_DASH, 1, RGB(1, 1, 1));
        hOwned = pen.m_hObject;
        EXPECT_EQ(CPen::FromHandle((HPEN)hOwned), &pen);
        LOGPEN lp;
        ASSERT_TRUE(pen.GetLogPen(&lp));
        EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
    }
    EXPECT_EQ(::GetObjectType(hOwned), 0u);

    // Detach hands the handle over.
    CBrush brush(RGB(7, 7, 7));
    // After Detach the brush neither owns the handle nor is found by it, so FromHandle makes a
    // temporary wrapper and the caller has to delete the handle.
    HGDIOBJ h = brush.Detach();
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_NE(CGdiObject::FromHandle(h), &brush);
    CGdiObject::DeleteTempMap();
    EXPECT_TRUE(::DeleteObject(h));

    CDC* pTempDC = CDC::FromHandle(::GetDC(nullptr));
    ASSERT_NE(pTempDC, nullptr);
    // The handle is saved before the map is cleaned, because pTempDC dies with the map. The
    // wrapper does not release the DC, so that is done by hand with the saved value.
    HDC hDC = pTempDC->m_hDC;
    EXPECT_EQ(CDC::FromHandle(hDC), pTempDC);
    CDC::DeleteTempMap();
    ::ReleaseDC(nullptr, hDC);
    // Safe through null pointers, as callers use them.
    CGdiObject* pNoObject = nullptr;
    CDC* pNoDC = nullptr;
    // The empty assembler statement claims to change both pointers, so the compiler cannot know
    // they are null and drop the null checks inside the two methods.
    __asm__("" : "+r"(pNoObject), "+r"(pNoDC));
    EXPECT_EQ(pNoObject->GetSafeHandle(), nullptr);
    EXPECT_EQ(pNoDC->GetSafeHdc(), nullptr);
}

TEST(Gdi, HandleMapsArePerThread)
{
    HGDIOBJ hStock = ::GetStockObject(BLACK_PEN);
    // This wrapper stays alive while the worker runs, so the worker's wrapper for the same handle
    // cannot share its address.
    CGdiObject* pMine = CGdiObject::FromHandle(hStock);
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    CGdiObject* pOther = nullptr;
    CGdiObject* pOtherPermanent = nullptr;
    std::thread worker([&] {
        pOther = CGdiObject::FromHandle(hStock);
        // Another thread's permanent object is not known here: a temporary of its own.
        pOtherPermanent = CGdiObject::FromHandle(pen.m_hObject);
        // Each thread cleans its own map, so pMine survives this. Afterwards pOther and
        // pOtherPermanent may be compared but not dereferenced.
        CGdiObject::DeleteTempMap();
        CMenu menu;
        EXPECT_TRUE(menu.CreatePopupMenu());
    });
    // Joining first makes the worker's writes to both pointers visible here.
    worker.join();
    EXPECT_NE(pOther, nullptr);
    EXPECT_NE(pOther, pMine);
    EXPECT_NE(pOtherPermanent, &pen);
    EXPECT_EQ(CGdiObject::FromHandle(pen.m_hObject), &pen);
    CGdiObject::DeleteTempMap();
}

// Paints its client area in OnPaint through CPaintDC.
class CPaintWnd : public CWnd
{
public:
    int m_nPaints = 0;
    afx_msg void OnPaint()
    {
        // CPaintDC validates the update region; without it Windows would keep sending WM_PAINT.
        CPaintDC dc(this);
        m_nPaints++;
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(0, 128, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Gdi, PaintAndClientDC)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, _T("paint"), WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
    // Sends WM_PAINT directly instead of waiting for a message loop, which this test does not
    // have. The count is checked with at least one, since the system may ask for more paints.
    wnd.UpdateWindow();
    EXPECT_GE(wnd.m_nPaints, 1);
    {
        CClientDC dc(&wnd);
        EXPECT_EQ(dc.GetWindow(), &wnd);
        EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 128, 0));
        dc.SetPixelV(3, 3, RGB(200, 0, 0));
        EXPECT_EQ(dc.GetPixel(3, 3), RGB(200, 0, 0));
    }
    {
        CWindowDC dc(&wnd);
        EXPECT_NE(dc.m_hDC, nullptr);
    }
    // The window goes before the C++ object on the stack does. Plain CWnd does not delete itself,
    // so a local variable is fine here.
    wnd.DestroyWindow();
}

} // namespace
