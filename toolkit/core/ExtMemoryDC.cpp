// Double-buffering device context of the toolkit controls.
#include "toolkit/core/ExtMemoryDC.h"

CExtMemoryDC::CExtMemoryDC(CDC* pDC, const RECT* pRect, int nFlags)
    : m_pOldBitmap(NULL), m_pDC(NULL), m_rect(0, 0, 0, 0), m_bMemDC(false), m_pDibBits(NULL)
{
    if (pDC != NULL && pDC->GetSafeHdc() != NULL)
        InitBuffer(pDC, pRect, nFlags);
}

// The flush copies the buffer to the target, so the target DC must outlive this object. It also
// clears shared handles, which the base destructor would otherwise delete.
CExtMemoryDC::~CExtMemoryDC()
{
    FlushBuffer(true);
    if (m_bitmap.GetSafeHandle() != NULL)
        m_bitmap.DeleteObject();
    // The base class deletes the memory DC.
}

void CExtMemoryDC::InitBuffer(CDC* pDC, const RECT* pRect, int nFlags)
{
    // A second initialisation first finishes the previous one.
    if (m_pDC != NULL)
        FlushBuffer(true);
    // After the flush, a handle left here is this object's own memory DC, because direct mode has
    // just cleared its shared one.
    if (m_hDC != NULL)
        DeleteDC();
    if (m_bitmap.GetSafeHandle() != NULL)
        m_bitmap.DeleteObject();
    if (pDC == NULL || pDC->GetSafeHdc() == NULL)
        return;

    m_pDC = pDC;
    m_pOldBitmap = NULL;
    m_pDibBits = NULL;
    // Without MDCOPT_TO_MEMORY nothing is buffered, whatever the other flags say. With it, a
    // printing DC is still drawn directly unless MDCOPT_FORCE_MEMORY_FOR_PRINTING is set.
    if ((nFlags & MDCOPT_TO_MEMORY) == 0)
        m_bMemDC = false;
    else if ((nFlags & MDCOPT_FORCE_MEMORY_FOR_PRINTING) != 0)
        m_bMemDC = true;
    else
        m_bMemDC = !pDC->IsPrinting();

    if (pRect != NULL)
        m_rect = *pRect;
    else
        pDC->GetClipBox(&m_rect);

    if (!m_bMemDC) {
        // Draw straight into the target through its own handles.
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        return;
    }

    HDC hCompat = ((nFlags & MDCOPT_FORCE_MEMORY_FOR_PRINTING) != 0) ? NULL : pDC->GetSafeHdc();
    // From here on a failing step returns with m_pOldBitmap still NULL, and FlushBuffer then
    // copies nothing.
    if (!Attach(::CreateCompatibleDC(hCompat)))
        return;

    DWORD dwLayout = ::GetLayout(pDC->GetSafeHdc());
    if (dwLayout == GDI_ERROR)
        dwLayout = 0;
    const bool bKeepDevice = (nFlags & MDCOPT_NO_COPY_OPT) != 0;
    const bool bRTL = (dwLayout & LAYOUT_RTL) != 0;
    // The bitmap is sized in device units, so the rectangle is converted for that and turned back
    // to logical units further down. The swap for a mirrored layout is repeated there and so
    // cancels out.
    if (!bKeepDevice) {
        ::SetLayout(m_hDC, dwLayout);
        if (bRTL)
            std::swap(m_rect.left, m_rect.right);
        pDC->LPtoDP(&m_rect);
    }

    // The sides can be negative: an unconverted rectangle with top 0 and bottom -50 gives cy = 50.
    int cx = m_rect.Width(), cy = m_rect.Height();
    if (cx < 0)
        cx = -cx;
    if (cy < 0)
        cy = -cy;
    BOOL bBitmap = FALSE;
    if ((nFlags & MDCOPT_FORCE_BLACK_AND_WHITE) != 0)
        bBitmap = m_bitmap.CreateBitmap(cx, cy, 1, 1, NULL);
    else if ((nFlags & MDCOPT_FORCE_DIB) != 0) {
        BITMAPINFOHEADER bih;
        ::ZeroMemory(&bih, sizeof(bih));
        bih.biSize = sizeof(BITMAPINFOHEADER);
        bih.biWidth = m_rect.right - m_rect.left;
        if ((nFlags & MDCOPT_RTL_COMPATIBILITY) != 0)
            bih.biWidth = -bih.biWidth;
        bih.biHeight = m_rect.bottom - m_rect.top;
        if ((nFlags & MDCOPT_DIB_NEGATIVE_HEIGHT) != 0)
            bih.biHeight = -bih.biHeight;
        bih.biPlanes = 1;
        bih.biBitCount = 32;
        bih.biCompression = BI_RGB;
        bih.biSizeImage = (DWORD)(cx * cy);
        void* pBits = NULL;
        HBITMAP hDib = ::CreateDIBSection(pDC->GetSafeHdc(), (const BITMAPINFO*)&bih, DIB_RGB_COLORS, &pBits, NULL, 0);
        if (hDib == NULL || pBits == NULL) {
            if (hDib != NULL)
                ::DeleteObject(hDib);
            return;
        }
        m_bitmap.Attach(hDib);
        m_pDibBits = pBits;
        bBitmap = TRUE;
    } else if ((nFlags & MDCOPT_FORCE_MEMORY_FOR_PRINTING) != 0) {
        // The memory DC is screen-compatible: it takes no colour bitmap of another format, as the printer's may be.
        HDC hScreen = ::GetDC(NULL);
        bBitmap = m_bitmap.Attach(::CreateCompatibleBitmap(hScreen, cx, cy));
        ::ReleaseDC(NULL, hScreen);
    } else
        bBitmap = m_bitmap.CreateCompatibleBitmap(pDC, cx, cy);
    if (!bBitmap)
        return;
    m_pOldBitmap = SelectObject(&m_bitmap);

    if (!bKeepDevice) {
        int nMapMode = pDC->GetMapMode();
        SetMapMode(nMapMode);
        if (nMapMode == MM_ISOTROPIC || nMapMode == MM_ANISOTROPIC) {
            CSize szWnd = pDC->GetWindowExt(), szVp = pDC->GetViewportExt();
            // For MM_ISOTROPIC the window extent has to be set before the viewport extent, as GDI
            // adjusts the latter to keep the units square.
            SetWindowExt(szWnd.cx, szWnd.cy);
            SetViewportExt(szVp.cx, szVp.cy);
        }
        if (bRTL)
            std::swap(m_rect.left, m_rect.right);
        pDC->DPtoLP(&m_rect);
        // Maps the rectangle's corner to pixel (0, 0), so callers draw with the target's own
        // coordinates. In MM_TEXT, (100, 50, 300, 150) gives a 200 by 100 bitmap, and a point
        // drawn at (100, 50) lands on its first pixel.
        SetWindowOrg(m_rect.left, m_rect.top);
    } else
        // Device coordinates kept, yet the buffer starts at the rectangle: without this origin
        // a rectangle away from (0, 0) would fall outside the bitmap and be lost.
        SetWindowOrg(m_rect.left, m_rect.top);

    if ((nFlags & MDCOPT_FILL_BITS) != 0)
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top, SRCCOPY);
    else if ((nFlags & MDCOPT_FILL_SURFACE) != 0)
        FillSolidRect(&m_rect, pDC->GetBkColor());
}

// Resets the state at the end, so a second call returns at once; the memory DC and the bitmap stay
// until the next InitBuffer or the destructor. With bCopyBack false, buffered drawing is
// discarded.
void CExtMemoryDC::FlushBuffer(bool bCopyBack)
{
    if (m_pDC == NULL)
        return;
    if (m_bMemDC) {
        if (m_hDC != NULL) {
            if (bCopyBack && m_pOldBitmap != NULL)
                m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                              SRCCOPY);
            // GDI does not delete a bitmap that is selected into a DC, so the original one goes
            // back first.
            if (m_pOldBitmap != NULL)
                SelectObject(m_pOldBitmap);
        }
    } else {
        // Shared handles belong to the target: drop them, never release them.
        m_hDC = NULL;
        m_hAttribDC = NULL;
        m_bPrinting = FALSE;
    }
    m_pDC = NULL;
    m_pOldBitmap = NULL;
    m_rect.SetRectEmpty();
    m_bMemDC = false;
    m_pDibBits = NULL;
}
