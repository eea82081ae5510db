// Double-buffering device context of the toolkit controls.
#pragma once

#include <afxwin.h>

class CExtMemoryDC : public CDC
{
public:
    enum eFlags_t
    {
        MDCOPT_TO_MEMORY = 0x001,                 // draw into an off-screen DC
        MDCOPT_FILL_SURFACE = 0x002,              // fill the buffer with the target's background colour
        MDCOPT_FORCE_BLACK_AND_WHITE = 0x004,     // monochrome buffer bitmap
        MDCOPT_FORCE_DIB = 0x008,                 // 32-bit DIB section buffer
        MDCOPT_NO_COPY_OPT = 0x010,               // keep device coordinates
        MDCOPT_FILL_BITS = 0x020,                 // copy the target's pixels into the buffer
        MDCOPT_RTL_COMPATIBILITY = 0x040,         // DIB width with inverted sign
        MDCOPT_DIB_NEGATIVE_HEIGHT = 0x080,       // DIB height with inverted sign (top-down)
        MDCOPT_FORCE_MEMORY_FOR_PRINTING = 0x100, // buffer a printing DC too, compatible with the screen
        MDCOPT_DEFAULT = MDCOPT_TO_MEMORY | MDCOPT_FILL_SURFACE,
    };

    CExtMemoryDC(CDC* pDC = NULL, const RECT* pRect = NULL, int nFlags = MDCOPT_DEFAULT);
    ~CExtMemoryDC() override;

    void InitBuffer(CDC* pDC, const RECT* pRect = NULL, int nFlags = MDCOPT_DEFAULT);
    void FlushBuffer(bool bCopyBack = true);

    // Queries.
    bool IsBuffering() const { return m_bMemDC; }
    CDC* GetTargetDC() const { return m_pDC; }
    const CRect& GetRect() const { return m_rect; }
    CBitmap& GetBufferBitmap() { return m_bitmap; }
    void* GetDibBits() const { return m_pDibBits; }

    CExtMemoryDC* operator->() { return this; }
    operator CExtMemoryDC*() { return this; }

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap;
    CDC* m_pDC;
    CRect m_rect;
    bool m_bMemDC : 1;
    void* m_pDibBits;

    CExtMemoryDC(const CExtMemoryDC&) = delete;
    CExtMemoryDC& operator=(const CExtMemoryDC&) = delete;
};
