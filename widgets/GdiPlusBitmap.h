// GDI+ bitmaps held by the controls; CGdiPlusBitmapResource loads one from an
// image resource of a module. GDI+ runs for the whole process.
#pragma once

#include <afx.h>
#include <objidl.h>
#include <gdiplus.h>

class CGdiPlusBitmap
{
public:
    CGdiPlusBitmap() : m_pBitmap(NULL) {}
    virtual ~CGdiPlusBitmap() { Empty(); }

    void Empty();
    Gdiplus::Bitmap* GetBitmap() const { return m_pBitmap; }
    BOOL IsEmpty() const { return m_pBitmap == NULL; }
    operator Gdiplus::Bitmap*() const { return m_pBitmap; }

protected:
    Gdiplus::Bitmap* m_pBitmap;

private:
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    void operator=(const CGdiPlusBitmap&) = delete;
};

class CGdiPlusBitmapResource : public CGdiPlusBitmap
{
public:
    CGdiPlusBitmapResource() : m_hBuffer(NULL), m_pStream(NULL) {}
    ~CGdiPlusBitmapResource() override { Empty(); }

    BOOL LoadByName(LPCTSTR pszName, LPCTSTR pszType, HMODULE hModule = NULL);
    BOOL Load(UINT nID, LPCTSTR pszType, HMODULE hModule = NULL)
    {
        return LoadByName(MAKEINTRESOURCE(nID), pszType, hModule);
    }
    void Empty();
    // Takes ownership of a bitmap made elsewhere (the holder is emptied first).
    void Adopt(Gdiplus::Bitmap* pBitmap)
    {
        Empty();
        m_pBitmap = pBitmap;
    }

private:
    HGLOBAL m_hBuffer;
    IStream* m_pStream;
};


// Draws the holder's picture into the rectangle; an empty holder draws nothing.
void DrawGdiPlusBitmap(HDC hDC, const CGdiPlusBitmap& bitmap, const RECT& rc);
