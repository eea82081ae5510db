// Owner-drawn menu of the tray companion: items drawn by the menu itself
// (highlight, check mark or radio dot, optional images from a tool-bar
// resource of the menu's id, embossed grayed text) and a vertical strip at
// the left edge of the popup painted from a side bitmap.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

// The record behind each owner-drawn item; its address is the item's data.
struct MENUEXITEM
{
    CString strText; // as in the resource, with "&" mnemonics
    int nImage;      // index in the menu's images, -1 = none
    BOOL bRadio;     // a checked item shows the radio dot instead of the check mark
};

// Item images: a tool-bar resource and the bitmap of the same id.
class CMenuImageList
{
public:
    CMenuImageList();

    BOOL Load(UINT nID);
    int GetImageWidth() const { return m_pData != NULL ? m_nWidth : 0; }
    int GetImageHeight() const { return m_pData != NULL ? m_nHeight : 0; }
    int CommandToImage(UINT nCommand) const;
    void Draw(CDC* pDC, int nImage, int x, int y);
    void Release();

private:
    HGLOBAL m_hResource;
    WORD m_nHeight;
    WORD m_nWidth;
    CImageList m_ImageList;
    const WORD* m_pData;
};

class CMenuEx : public CMenu
{
public:
    CMenuEx();
    ~CMenuEx() override;

    // Loads images and menu, converts its popups, optionally puts the menu
    // into the window, makes the radio dot.
    BOOL LoadMenu(UINT nIDResource, HWND hWnd);
    BOOL LoadOwnerDraw(UINT nIDResource);
    void ConvertToOwnerDraw(CMenu* pPopup);
    void FreeItemData(CMenu* pPopup);
    // Replaces the text of the record at a position of a popup. Static with the
    // popup as argument: a popup is a plain CMenu, calling a CMenuEx member on
    // it would be undefined.
    static void SetItemText(CMenu* pPopup, UINT nPosition, LPCSTR pszText);
    // The menu takes the bitmap over; nCuttingHeight rows at its bottom are the fixed lower part.
    BOOL SetSideBitmap(HBITMAP hBitmap, int nCuttingHeight);
    static int CountSeparators(CMenu* pPopup);

    void MeasureItem(HWND hWnd, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    void CreateRadioDotBitmap();
    void DrawRadioDot(CDC* pDC, int x, int y);
    static void DrawCheckMark(CDC* pDC, int x, int y, const CRect& rcBox, UINT nState);
    static COLORREF GetCheckedBkColor();

    // Read by the owner and the tests.
    static MENUEXITEM* GetItemRecord(HMENU hPopup, UINT nPosition);
    int GetSideWidth() const { return m_nSideWidth; }
    int GetMenuHeight() const { return m_nMenuHeight; }
    // Paints the side strip for a popup of nMenuHeight pixels into pDC.
    void PaintSideStrip(CDC* pDC, int nMenuHeight);

protected:
    WORD m_nMargin;
    CMenuImageList m_Images;
    CBitmap m_bmpRadioDot;
    CBitmap m_bmpSide;
    int m_nSideWidth;
    int m_nSideHeight;
    int m_nMenuHeight;
    int m_nCuttingHeight;
};
