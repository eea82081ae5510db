// The picture of a command: a main image and up to three state images, the
// disabled one derived on demand.
#pragma once

#include "toolkit/core/ExtBitmap.h"

#include <afxcmn.h>
#include <commctrl.h>

class CExtCmdIcon
{
public:
    // The theme's builder of disabled images; installed by the global paint-manager
    // owner. Without it (or without a paint manager) the default recipe is used.
    typedef bool (*PFN_BuildDisabledImage)(CExtPaintManager* pPM, CExtCmdIcon* pIcon);
    static PFN_BuildDisabledImage g_pfnBuildDisabledImage;

    // The theme's painters of the small marks (0 check mark, 1 indeterminate
    // mark, 2 radio dot) and its default mark colour; installed by the
    // paint-manager layer. Without a painter no mark icon can be made.
    typedef void (*PFN_PaintMark)(int nKind, HDC hDC, int x, int y, COLORREF clr);
    typedef COLORREF (*PFN_GetMarkColor)(CExtPaintManager* pPM);
    static PFN_PaintMark g_pfnPaintMark;
    static PFN_GetMarkColor g_pfnGetMarkColor;

    enum
    {
        DERIVED_STATE_MASK = 0x07
    };

    CExtCmdIcon();
    CExtCmdIcon(const CExtCmdIcon& other);
    CExtCmdIcon& operator=(const CExtCmdIcon& other);
    virtual ~CExtCmdIcon();

    virtual void AssignFromOther(const CExtCmdIcon& other);
    virtual void AssignFromHICON(HICON hIcon, bool bKeepIcon, bool bNoImageList = false);
    virtual void AssignFromHBITMAP(HBITMAP hBitmap, COLORREF clrTransparent = COLORREF(-1), const RECT* pPart = NULL,
                                   bool bKeepBitmap = false);
    virtual bool IsEmpty() const;
    virtual void Empty();
    virtual void Serialize(CArchive& ar);
    virtual SIZE GetSize() const;
    virtual void OnGlobalPaintManagerChanged();
    virtual void ClearDerivedStates();
    virtual void OnContentChanged();
    virtual void GenerateDisabledState(CExtPaintManager* pPM);
    virtual void RegenerateStates(CExtPaintManager* pPM);
    virtual void OnSettingChange(CExtPaintManager* pPM, WPARAM wParam, LPARAM lParam);
    virtual void OnDisplayChange(CExtPaintManager* pPM, int nBPP, int cx, int cy);
    virtual void OnThemeChanged(CExtPaintManager* pPM, WPARAM wParam, LPARAM lParam);
    virtual bool Scale(const SIZE& size);
    virtual bool AssignScaled(const CExtCmdIcon& other, const SIZE& size);
    virtual bool CreateCheckMark(CExtPaintManager* pPM, COLORREF clrMark, COLORREF clrBk, int cx, int cy);
    virtual bool CreateIndeterminateMark(CExtPaintManager* pPM, COLORREF clrMark, COLORREF clrBk, int cx, int cy);
    virtual bool CreateRadioDot(CExtPaintManager* pPM, COLORREF clrMark, COLORREF clrBk, int cx, int cy);
    virtual bool CreateEmpty(CExtPaintManager* pPM, COLORREF clr, int cx, int cy);
    virtual HICON ExtractHICON(bool bMapSysColors = false, COLORREF clrTransparent = COLORREF(-1)) const;
    virtual CExtBitmap& GetStateBitmap(int nState, CExtPaintManager* pPM);
    virtual void Paint(CExtPaintManager* pPM, HDC hDC, int x, int y, int cx = -1, int cy = -1, int nState = 0,
                       BYTE nAlpha = 255);
    virtual void PaintEmbossed(CExtPaintManager* pPM, HDC hDC, COLORREF clr, int x, int y, int cx = -1, int cy = -1,
                               BYTE nAlpha = 255);
    virtual void PaintShadow(CExtPaintManager* pPM, HDC hDC, COLORREF clr, int x, int y, int cx = -1, int cy = -1,
                             BYTE nAlpha = 255);
    virtual void PaintTinted(CExtPaintManager* pPM, HDC hDC, COLORREF clr, int x, int y, int cx = -1, int cy = -1,
                             BYTE nAlpha = 255);
    virtual bool CreateHBITMAPOnUnusedColor(HBITMAP* pBitmap, COLORREF* pBackground,
                                            CArray<COLORREF, COLORREF>* pColors = NULL, void** ppBits = NULL) const;

    void PaintRect(CExtPaintManager* pPM, HDC hDC, const RECT& rc, int nState = 0, BYTE nAlpha = 255);

    CExtBitmap m_bmpNormal;

protected:
    bool CreateMarkIcon(int nKind, CExtPaintManager* pPM, COLORREF clrMark, COLORREF clrBk, int cx, int cy);

public:
    CExtBitmap m_bmpDisabled;
    CExtBitmap m_bmpState2;
    CExtBitmap m_bmpState3;
    DWORD m_dwFlags;
};

// Image list loaded from a bitmap resource in one step: image width cx, the
// bitmap's height, one image per cx columns. A failed load leaves it empty.
class CExtImageList : public CImageList
{
public:
    CExtImageList(UINT nBitmapId, COLORREF clrMask, int cx, HINSTANCE hInst = NULL, UINT nColorFlags = ILC_COLOR24,
                  UINT nOtherFlags = ILC_MASK);
    virtual ~CExtImageList();
    int GetImageCount() const { return GetSafeHandle() != NULL ? CImageList::GetImageCount() : 0; }

private:
    CExtImageList(const CExtImageList&) = delete;
    void operator=(const CExtImageList&) = delete;
};
