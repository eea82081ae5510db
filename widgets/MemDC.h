// Off-screen device contexts: the picture is drawn into a bitmap and copied
// to the target when the object goes out of scope; a printing target is
// drawn to directly.
#pragma once

#include <afx.h>
#include <afxwin.h>

class CMemDC : public CDC
{
public:
    explicit CMemDC(CDC* pDC);
    ~CMemDC() override;

    CMemDC* operator->() { return this; }
    operator CMemDC*() { return this; }

private:
    CBitmap m_bitmap;
    CFont* m_pOldFont;
    CBitmap* m_pOldBitmap;
    CDC* m_pDC;
    CRect m_rect;
    BOOL m_bMemDC;
};

class CMemoryDC : public CDC
{
public:
    // rcDevice: where the picture goes on the target; rcLogical: the
    // coordinate range the caller draws in; pBackground: window whose screen
    // content becomes the background (NULL: the button-face colour).
    CMemoryDC(CDC* pDC, const CRect& rcDevice, const CRect& rcLogical, int nMapMode, CWnd* pBackground);
    ~CMemoryDC() override;

    // The coordinate system the constructor sets up, on any device context.
    static void SetMapping(HDC hDC, const CRect& rcDevice, const CRect& rcLogical, int nMapMode);

private:
    void KopiereHintergrund(CWnd* pBackground, const CRect& rcFlaeche, CPoint ptFenster);

    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap;
    CDC* m_pDC;
    CRect m_rcDevice;
    BOOL m_bMemDC;
};
