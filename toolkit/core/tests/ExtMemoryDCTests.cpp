// The double-buffering device context: buffering, initialisation and copy-back.
#include <gtest/gtest.h>
#include <cstdlib>
#include <afxwin.h>
#include "toolkit/core/ExtMemoryDC.h"

namespace {

// A 24-bit memory bitmap as drawing target, read back pixel by pixel.
struct MdcTarget
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    MdcTarget(int cx, int cy, COLORREF clr)
    {
        HDC hScreen = ::GetDC(NULL);
        dc.Attach(::CreateCompatibleDC(hScreen));
        // Made compatible with the screen, not with the new memory DC: that one starts with a
        // monochrome bitmap and would yield a monochrome target.
        bmp.Attach(::CreateCompatibleBitmap(hScreen, cx, cy));
        ::ReleaseDC(NULL, hScreen);
        pOld = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, cx, cy, clr);
    }
    // Members are destroyed in reverse order, bmp before dc, and GDI doesn't delete a bitmap that
    // is still selected. So the old one goes back in first.
    ~MdcTarget() { dc.SelectObject(pOld); }
};

// Three different colours, so a pixel tells where it came from: the buffer's fill, the target's
// earlier content or drawing done through the buffer.
const COLORREF kBack = RGB(10, 20, 30);
const COLORREF kPaper = RGB(200, 100, 50);
const COLORREF kInk = RGB(0, 0, 255);

} // namespace

TEST(ExtMemoryDC, InitialisationOfTheBufferPerFlag)
{
    struct Case
    {
        int flags;
        COLORREF inside; // untouched pixel of the rectangle after the copy-back
    };
    // 0x21 copies the target's pixels in (and wins over 0x02), 3 fills with the background colour.
    // 0x10 keeps device coordinates, and a rectangle away from the origin still lands in the buffer.
    const Case cases[] = {
        {0x21, kPaper},
        {0x23, kPaper},
        {0x03, kBack},
        {0x13, kBack},
    };
    for (const Case& c : cases) {
        MdcTarget t(60, 40, kPaper);
        t.dc.SetBkColor(kBack);
        {
            // The inner block matters: the copy-back happens when this object is destroyed, and
            // the checks on the target follow after it.
            CExtMemoryDC mdc(&t.dc, CRect(10, 5, 50, 35), c.flags);
            ASSERT_TRUE(mdc.IsBuffering());
            EXPECT_NE(mdc.GetSafeHdc(), t.dc.GetSafeHdc());
            mdc.FillSolidRect(CRect(12, 7, 16, 11), kInk); // drawn in the target's coordinates
            // Nothing reaches the target before the flush.
            EXPECT_EQ(t.dc.GetPixel(13, 8), kPaper) << c.flags;
        }
        EXPECT_EQ(t.dc.GetPixel(13, 8), kInk) << c.flags;
        EXPECT_EQ(t.dc.GetPixel(30, 20), c.inside) << c.flags;
        // Right and bottom edges are exclusive: (49, 34) is the last pixel inside the rectangle,
        // and x = 50 is already outside.
        EXPECT_EQ(t.dc.GetPixel(49, 34), c.inside) << c.flags;
        EXPECT_EQ(t.dc.GetPixel(5, 5), kPaper) << c.flags; // outside the rectangle
        EXPECT_EQ(t.dc.GetPixel(50, 20), kPaper) << c.flags;
    }
}

TEST(ExtMemoryDC, WithoutBufferFlagSharesTheTargetHandles)
{
    MdcTarget t(40, 40, kPaper);
    {
        // With no flags the object is a second face of the same DC, so drawing needs no copy-back.
        CExtMemoryDC mdc(&t.dc, CRect(0, 0, 40, 40), 0);
        EXPECT_FALSE(mdc.IsBuffering());
        EXPECT_EQ(mdc.m_hDC, t.dc.m_hDC);
        EXPECT_EQ(mdc.m_hAttribDC, t.dc.m_hAttribDC);
        mdc.FillSolidRect(CRect(0, 0, 5, 5), kInk);
        EXPECT_EQ(t.dc.GetPixel(2, 2), kInk); // immediately on the target
    }
    // The shared DC was not deleted by the object.
    EXPECT_EQ(t.dc.GetPixel(2, 2), kInk);
    // GetObjectType returns 0 for a handle that is no longer valid.
    EXPECT_NE(::GetObjectType(t.dc.m_hDC), 0u);
}

TEST(ExtMemoryDC, PrintingTargetIsDrawnDirectlyUnlessForced)
{
    MdcTarget t(40, 40, kPaper);
    // Set by hand, so the memory target passes for a printing one.
    t.dc.m_bPrinting = TRUE;
    {
        CExtMemoryDC mdc(&t.dc, CRect(0, 0, 40, 40), 0x03);
        EXPECT_FALSE(mdc.IsBuffering());
        EXPECT_EQ(mdc.m_hDC, t.dc.m_hDC);
        EXPECT_TRUE(mdc.IsPrinting());
        mdc.FillSolidRect(CRect(0, 0, 5, 5), kInk);
        EXPECT_EQ(t.dc.GetPixel(2, 2), kInk);
    }
    EXPECT_EQ(t.dc.GetPixel(20, 20), kPaper); // no fill was copied over the page
    {
        // 0x103 is the 0x03 from above plus 0x100, which forces the buffer even while printing.
        CExtMemoryDC mdc(&t.dc, CRect(0, 0, 40, 40), 0x103);
        EXPECT_TRUE(mdc.IsBuffering());
        EXPECT_NE(mdc.m_hDC, t.dc.m_hDC);
        mdc.FillSolidRect(CRect(30, 30, 35, 35), kInk);
        EXPECT_EQ(t.dc.GetPixel(32, 32), kPaper);
    }
    EXPECT_EQ(t.dc.GetPixel(32, 32), kInk);
    t.dc.m_bPrinting = FALSE;
}

TEST(ExtMemoryDC, NullRectangleBuffersExactlyTheClipBox)
{
    MdcTarget t(50, 50, kPaper);
    t.dc.SetBkColor(kBack);
    CRgn rgn;
    rgn.CreateRectRgn(10, 12, 30, 33);
    t.dc.SelectClipRgn(&rgn);
    {
        CExtMemoryDC mdc(&t.dc, NULL, 0x03);
        // The clip box spans 10 to 30 and 12 to 33, so the bitmap must be 20 by 21 pixels.
        EXPECT_EQ(mdc.GetRect(), CRect(10, 12, 30, 33));
        BITMAP bm = {};
        mdc.GetBufferBitmap().GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, 20);
        EXPECT_EQ(bm.bmHeight, 21);
    }
    // The clipping goes first, because GetPixel gives no colour for points outside the clip
    // region.
    t.dc.SelectClipRgn(NULL);
    EXPECT_EQ(t.dc.GetPixel(10, 12), kBack);
    EXPECT_EQ(t.dc.GetPixel(29, 32), kBack);
    EXPECT_EQ(t.dc.GetPixel(9, 12), kPaper);
    EXPECT_EQ(t.dc.GetPixel(30, 20), kPaper);
    EXPECT_EQ(t.dc.GetPixel(20, 33), kPaper);
}

TEST(ExtMemoryDC, FlushWithoutCopyLeavesTargetUntouched)
{
    MdcTarget t(40, 40, kPaper);
    t.dc.SetBkColor(kBack);
    {
        CExtMemoryDC mdc(&t.dc, CRect(0, 0, 40, 40), 0x03);
        // Fills the whole buffer, so even a partial copy would show on the target.
        mdc.FillSolidRect(CRect(0, 0, 40, 40), kInk);
        mdc.FlushBuffer(false);
        // The flush also lets go of the target, so the destructor at the end of the block has
        // nothing left to copy.
        EXPECT_EQ(mdc.GetTargetDC(), nullptr);
        EXPECT_FALSE(mdc.IsBuffering());
        EXPECT_TRUE(mdc.GetRect().IsRectEmpty());
    }
    EXPECT_EQ(t.dc.GetPixel(20, 20), kPaper);
    EXPECT_EQ(t.dc.GetPixel(0, 0), kPaper);
}

TEST(ExtMemoryDC, LogicalCoordinatesOfTheTargetCarryOver)
{
    MdcTarget t(60, 60, kPaper);
    t.dc.SetWindowOrg(-10, -20); // logical (0,0) sits at device (10,20)
    {
        CExtMemoryDC mdc(&t.dc, CRect(0, 0, 20, 20), 0x21);
        EXPECT_EQ(mdc.GetRect(), CRect(0, 0, 20, 20));
        mdc.FillSolidRect(CRect(0, 0, 4, 4), kInk);
    }
    // From here on GetPixel takes device coordinates. The ink at logical 0 to 4 covers device x 10
    // to 14 and y 20 to 24, so (11, 21) is ink and (15, 25) is not. Ink at (1, 1) would mean the
    // origin was ignored.
    t.dc.SetWindowOrg(0, 0);
    EXPECT_EQ(t.dc.GetPixel(11, 21), kInk);
    EXPECT_EQ(t.dc.GetPixel(15, 25), kPaper);
    EXPECT_EQ(t.dc.GetPixel(1, 1), kPaper);
}

TEST(ExtMemoryDC, BitmapKindPerFlag)
{
    MdcTarget t(30, 30, kPaper);
    {
        // 0x05 gives a monochrome bitmap that is no DIB section, so there are no bits to point to.
        CExtMemoryDC mdc(&t.dc, CRect(0, 0, 16, 8), 0x05);
        BITMAP bm = {};
        mdc.GetBufferBitmap().GetBitmap(&bm);
        EXPECT_EQ(bm.bmBitsPixel, 1);
        EXPECT_EQ(mdc.GetDibBits(), nullptr);
        mdc.FlushBuffer(false);
    }
    {
        CExtMemoryDC mdc(&t.dc, CRect(0, 0, 16, 8), 0x89); // top-down 32-bit DIB
        ASSERT_NE(mdc.GetDibBits(), nullptr);
        DIBSECTION ds = {};
        // Only a DIB section fills the whole DIBSECTION structure, so the returned size also
        // proves the kind of bitmap.
        ASSERT_EQ(mdc.GetBufferBitmap().GetObject(sizeof(ds), &ds), (int)sizeof(ds));
        EXPECT_EQ(ds.dsBmih.biBitCount, 32);
        EXPECT_EQ(ds.dsBmih.biWidth, 16);
        EXPECT_EQ(std::abs(ds.dsBmih.biHeight), 8);
        // GDI may batch drawing calls, so the flush after this has to come before the memory is
        // read directly.
        mdc.SetPixelV(3, 0, RGB(1, 2, 3));
        ::GdiFlush();
        // Top-down: row 0 is first in memory; pixels are stored B, G, R, x.
        const BYTE* p = (const BYTE*)mdc.GetDibBits() + 3 * 4;
        // Pixel 3 of row 0 starts at byte 12, and the blue part of RGB(1, 2, 3) comes first.
        EXPECT_EQ(p[0], 3);
        EXPECT_EQ(p[1], 2);
        EXPECT_EQ(p[2], 1);
        mdc.FlushBuffer(false);
    }
}

TEST(ExtMemoryDC, EmptyObjectAndLateInitialisation)
{
    // Starts without a DC. InitBuffer later does the work that the constructor with arguments does
    // in the other tests.
    CExtMemoryDC mdc;
    EXPECT_EQ(mdc.GetSafeHdc(), (HDC)NULL);
    mdc.FlushBuffer(true); // nothing attached: no effect
    MdcTarget t(20, 20, kPaper);
    t.dc.SetBkColor(kBack);
    mdc.InitBuffer(&t.dc, CRect(0, 0, 10, 10), 0x03);
    EXPECT_TRUE(mdc.IsBuffering());
    // Flushed explicitly: t is declared after mdc and so destroyed before it, which means the copy
    // can't be left to mdc's destructor.
    mdc.FlushBuffer(true);
    EXPECT_EQ(t.dc.GetPixel(5, 5), kBack);
    EXPECT_EQ(t.dc.GetPixel(15, 15), kPaper);
}
