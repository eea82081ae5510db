// Owner-drawn menu with side strip.
#include "tray/MenuEx.h"
#include "tray/TrayResource.h"

#include <algorithm>

namespace {

// Recent-file and object-verb items keep the system's drawing.
bool IsSystemDrawnCommand(UINT nID)
{
    // Both ranges include their ends. An item opening a submenu has the id 0xFFFFFFFF, lies
    // outside them and is converted.
    return (nID >= 0xE110 && nID <= 0xE11F) || (nID >= 0xE210 && nID <= 0xE21F);
}

// Separator height the strip's height is computed with.
const int kSeparatorHeight = 10;

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CMenuImageList

CMenuImageList::CMenuImageList() : m_hResource(NULL), m_nHeight(0), m_nWidth(0), m_pData(NULL)
{}

// Members are assigned after the size checks, so a resource that is absent or too short leaves the
// object as it was.
BOOL CMenuImageList::Load(UINT nID)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(nID), MAKEINTRESOURCEA(241)); // RT_TOOLBAR
    if (hRsrc == NULL)
        return FALSE;
    HGLOBAL hRes = ::LoadResource(hInst, hRsrc);
    if (hRes == NULL)
        return FALSE;
    // Four WORDs of header take 8 bytes, so the ids start at pData[4]; a bar of 16 entries needs 8
    // + 2 * 16 = 40 bytes.
    const WORD* pData = (const WORD*)::LockResource(hRes);
    if (pData == NULL || ::SizeofResource(hInst, hRsrc) < 8)
        return FALSE;
    // version, width, height, count, then one command id per item
    if (::SizeofResource(hInst, hRsrc) < (DWORD)(8 + 2 * pData[3]))
        return FALSE;
    m_hResource = hRes;
    m_pData = pData;
    m_nWidth = pData[1];
    m_nHeight = pData[2];
    m_ImageList.Create(nID, m_nWidth, 1, RGB(192, 192, 192));
    return TRUE;
}

// Clearing m_pData makes the image sizes read 0 and every command lookup give -1.
void CMenuImageList::Release()
{
    m_ImageList.DeleteImageList();
    m_hResource = NULL;
    m_pData = NULL;
}

// Separators have entries in the id table but no picture in the bitmap, so they are subtracted
// from the index. With the ids 100, 0, 200, command 200 is found at i = 2 after one separator and
// gives image 1. Command 0 is refused because it would stand for a separator.
int CMenuImageList::CommandToImage(UINT nCommand) const
{
    if (m_pData == NULL || nCommand == 0)
        return -1;
    int nSeparators = 0;
    for (int i = 0; i < m_pData[3]; i++) {
        WORD id = m_pData[4 + i];
        if (id == 0)
            nSeparators++;
        else if (id == nCommand)
            return i - nSeparators;
    }
    return -1;
}

void CMenuImageList::Draw(CDC* pDC, int nImage, int x, int y)
{
    ImageList_Draw(m_ImageList.GetSafeHandle(), nImage, pDC->GetSafeHdc(), x, y, ILD_NORMAL);
}

/////////////////////////////////////////////////////////////////////////////
// CMenuEx

CMenuEx::CMenuEx() : m_nMargin(1), m_nSideWidth(0), m_nSideHeight(0), m_nMenuHeight(0), m_nCuttingHeight(0)
{}

// The records are reachable just through the item data, so they are freed before DestroyMenu
// discards the items. The loop visits the same first-level popups that LoadOwnerDraw converts.
CMenuEx::~CMenuEx()
{
    if (m_hMenu != NULL) {
        int n = ::GetMenuItemCount(m_hMenu);
        for (int i = 0; i < n; i++) {
            HMENU hPopup = ::GetSubMenu(m_hMenu, i);
            if (hPopup != NULL)
                FreeItemData(CMenu::FromHandle(hPopup));
        }
    }
    m_bmpSide.DeleteObject();
    m_bmpRadioDot.DeleteObject();
    m_Images.Release();
    DestroyMenu();
}

BOOL CMenuEx::LoadMenu(UINT nIDResource, HWND hWnd)
{
    // Has to come before LoadOwnerDraw, which stores each item's image index. A failed load is
    // tolerated: the items then get index -1 and are drawn without images.
    m_Images.Load(nIDResource);
    if (!LoadOwnerDraw(nIDResource))
        return FALSE;
    if (hWnd != NULL) {
        // SetMenu does not destroy the menu it replaces, so the old handle is fetched first and
        // destroyed afterwards.
        HMENU hOld = ::GetMenu(hWnd);
        ::SetMenu(hWnd, m_hMenu);
        if (hOld != NULL)
            ::DestroyMenu(hOld);
    }
    CreateRadioDotBitmap();
    return TRUE;
}

// Converts the items of each first-level popup; the entries of the menu bar itself stay drawn by
// the system.
BOOL CMenuEx::LoadOwnerDraw(UINT nIDResource)
{
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    if (hMenu == NULL || !Attach(hMenu))
        return FALSE;
    int n = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < n; i++) {
        HMENU hPopup = ::GetSubMenu(m_hMenu, i);
        if (hPopup != NULL)
            ConvertToOwnerDraw(CMenu::FromHandle(hPopup));
    }
    return TRUE;
}

void CMenuEx::ConvertToOwnerDraw(CMenu* pPopup)
{
    HMENU hPopup = pPopup->GetSafeHmenu();
    int n = ::GetMenuItemCount(hPopup);
    for (int i = 0; i < n; i++) {
        UINT nID = ::GetMenuItemID(hPopup, i);
        if (IsSystemDrawnCommand(nID) || (::GetMenuState(hPopup, i, MF_BYPOSITION) & MF_SEPARATOR))
            continue;
        // A second record would overwrite the pointer to the first one and leak it, so repeated
        // conversion skips such items.
        if (GetItemRecord(hPopup, i) != NULL)
            continue; // converted before
        // The text is fetched while the item is still a string item; from then on drawing and
        // measuring use the record's copy. At most 255 characters are kept.
        char szText[256] = "";
        ::GetMenuStringA(hPopup, i, szText, sizeof(szText), MF_BYPOSITION);
        auto* pItem = new MENUEXITEM;
        pItem->strText = szText;
        pItem->nImage = m_Images.CommandToImage(nID);
        pItem->bRadio = FALSE;
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_TYPE | MIIM_DATA;
        mii.fType = MFT_OWNERDRAW;
        mii.dwItemData = (ULONG_PTR)pItem;
        // On failure no item refers to the record, so it is deleted here.
        if (!::SetMenuItemInfoA(hPopup, i, TRUE, &mii))
            delete pItem;
    }
}

// Returns NULL for an item that is not owner-drawn, since its data need not be a MENUEXITEM
// pointer.
MENUEXITEM* CMenuEx::GetItemRecord(HMENU hPopup, UINT nPosition)
{
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_DATA | MIIM_FTYPE;
    if (!::GetMenuItemInfoA(hPopup, nPosition, TRUE, &mii) || !(mii.fType & MFT_OWNERDRAW))
        return NULL;
    return (MENUEXITEM*)mii.dwItemData;
}

// The item data is zeroed before the record is deleted, so a later measure or draw request finds
// NULL and returns. A second call finds no records and does nothing.
void CMenuEx::FreeItemData(CMenu* pPopup)
{
    HMENU hPopup = pPopup->GetSafeHmenu();
    int n = ::GetMenuItemCount(hPopup);
    for (int i = 0; i < n; i++) {
        if (::GetMenuState(hPopup, i, MF_BYPOSITION) & MF_SEPARATOR)
            continue;
        MENUEXITEM* pItem = GetItemRecord(hPopup, i);
        if (pItem == NULL)
            continue;
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_DATA;
        mii.dwItemData = 0;
        ::SetMenuItemInfoA(hPopup, i, TRUE, &mii);
        delete pItem;
    }
}

void CMenuEx::SetItemText(CMenu* pPopup, UINT nPosition, LPCSTR pszText)
{
    MENUEXITEM* pItem = GetItemRecord(pPopup->GetSafeHmenu(), nPosition);
    if (pItem != NULL)
        pItem->strText = pszText;
}

// The new handle is checked before the old bitmap is deleted, so an invalid one leaves the present
// strip in place. On FALSE the menu has not taken the handle over.
BOOL CMenuEx::SetSideBitmap(HBITMAP hBitmap, int nCuttingHeight)
{
    BITMAP bm;
    if (hBitmap == NULL || ::GetObjectA(hBitmap, sizeof(bm), &bm) == 0)
        return FALSE;
    m_bmpSide.DeleteObject();
    if (!m_bmpSide.Attach(hBitmap))
        return FALSE;
    m_nSideWidth = bm.bmWidth;
    m_nSideHeight = bm.bmHeight;
    m_nCuttingHeight = nCuttingHeight;
    return TRUE;
}

int CMenuEx::CountSeparators(CMenu* pPopup)
{
    HMENU hPopup = pPopup->GetSafeHmenu();
    int n = ::GetMenuItemCount(hPopup), k = 0;
    for (int i = 0; i < n; i++)
        if (::GetMenuState(hPopup, i, MF_BYPOSITION) & MF_SEPARATOR)
            k++;
    return k;
}

// Adds the check mark or image box, the text, the margins and the strip width. With margin 1, a 15
// x 15 check mark, no images, a text of 80 x 16 and a strip of 20, the box is 16 x 16 and the item
// 16 + 80 + 2 + 20 = 118 wide and 16 + 2 = 18 high.
void CMenuEx::MeasureItem(HWND hWnd, LPMEASUREITEMSTRUCT lpMIS)
{
    if (lpMIS == NULL || lpMIS->CtlType != ODT_MENU)
        return;
    const MENUEXITEM* pItem = (const MENUEXITEM*)lpMIS->itemData;
    if (pItem == NULL)
        return;
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth); // 340: the layout every system takes
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    // The window's DC does not come with the menu font selected, so the text is measured with a
    // font made from the system metrics.
    HFONT hFont = ::CreateFontIndirectA(&ncm.lfMenuFont);
    HDC hDC = ::GetDC(hWnd);
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);
    RECT rc = {0, 0, 0, 0};
    ::DrawTextA(hDC, pItem->strText, pItem->strText.GetLength(), &rc,
                DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(hWnd, hDC);
    ::DeleteObject(hFont);

    DWORD dwCheck = ::GetMenuCheckMarkDimensions();
    int m = m_nMargin;
    int nBoxWidth = std::max<int>(LOWORD(dwCheck) + m, m_Images.GetImageWidth());
    int nBoxHeight = std::max<int>(HIWORD(dwCheck) + m, m_Images.GetImageHeight());
    lpMIS->itemHeight = std::max<int>(rc.bottom - rc.top, nBoxHeight) + 2 * m;
    lpMIS->itemWidth = nBoxWidth + (rc.right - rc.left) + 2 * m + m_nSideWidth;
}

// Paints background, image or mark, edge, text and finally the side strip. Colours and background
// mode are changed on the way; SaveDC and RestoreDC hand the DC back as it came.
void CMenuEx::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS == NULL || lpDIS->CtlType != ODT_MENU)
        return;
    const MENUEXITEM* pItem = (const MENUEXITEM*)lpDIS->itemData;
    if (pItem == NULL)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    HDC hDC = lpDIS->hDC;
    const RECT& R = lpDIS->rcItem;
    UINT s = lpDIS->itemState;
    int m = m_nMargin;
    DWORD dwCheck = ::GetMenuCheckMarkDimensions();
    bool bImage = pItem->nImage >= 0;
    // The menu's image size, for items without an image too: every text begins at one place.
    int nImageWidth = m_Images.GetImageWidth();
    int nImageHeight = m_Images.GetImageHeight();

    int nSaved = ::SaveDC(hDC);
    int L = R.left + m_nSideWidth;
    // With a strip of 20, images 16 wide, a check mark 15 wide and margin 1, an item at x = 0 has
    // L = 20 and W = 18, so its text starts at 20 + 18 + 2 = 40.
    int W = std::max<int>(nImageWidth, LOWORD(dwCheck)) + 2 * m;
    int H = std::max<int>(nImageHeight, HIWORD(dwCheck)) + 2 * m;
    // The box is as wide as the item is high, while its height comes from the image or check mark.
    CRect A(L, R.top, L + (R.bottom - R.top), R.top + H);
    CRect B = A;
    B.DeflateRect(1, 1);

    // A disabled item under the cursor gets no highlight background.
    bool bSelected = (s & ODS_SELECTED) && !(s & ODS_DISABLED);
    bool bChecked = (s & ODS_CHECKED) != 0;
    HBRUSH hBrush;
    if (bSelected) {
        hBrush = ::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
        ::SetTextColor(hDC, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        hBrush = ::CreateSolidBrush(::GetBkColor(hDC));
    }
    ::SetBkMode(hDC, TRANSPARENT);

    // Normally the fill begins just right of the strip. A highlighted item with an image or mark
    // is filled from beyond the box, so the highlight does not run under the picture.
    RECT rcFill = {L + 2 * m, R.top - 1, R.right, R.bottom};
    if (bSelected && (bImage || bChecked))
        rcFill.left = L + W + 3 * m;
    ::FillRect(hDC, &rcFill, hBrush);

    RECT rcText = {L + W + 2 * m, R.top, R.right, R.bottom};

    int xImage = A.left + (A.Width() - nImageWidth) / 2;
    int yImage = A.top + (A.Height() - nImageHeight) / 2;
    if (bChecked && !bImage) {
        if (pItem->bRadio)
            DrawRadioDot(pDC, A.left + 2 * m, A.top + 2 * m);
        else
            DrawCheckMark(pDC, A.left + 2 * m, A.top + 2 * m, B, s);
    } else if (bImage) {
        if (bChecked) {
            HBRUSH hChecked = ::CreateSolidBrush(GetCheckedBkColor());
            ::FillRect(hDC, &B, hChecked);
            ::DeleteObject(hChecked);
        }
        m_Images.Draw(pDC, pItem->nImage, xImage, yImage);
    }

    // The sunken edge marks a checked item, but not one with a radio dot; an image that is merely
    // selected is raised instead.
    if (bChecked && !pItem->bRadio) {
        if (!bImage)
            A.DeflateRect(m, m);
        ::DrawEdge(hDC, &A, BDR_SUNKENINNER, BF_RECT);
    } else if (bImage && (s & ODS_SELECTED)) {
        ::DrawEdge(hDC, &A, BDR_RAISEDINNER, BF_RECT);
    }

    const UINT nFormat = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
    if ((s & ODS_GRAYED) && (s & ODS_SELECTED)) {
        ::SetTextColor(hDC, (COLORREF)(::GetSysColor(COLOR_GRAYTEXT) + 0x404040));
        ::DrawTextA(hDC, pItem->strText, pItem->strText.GetLength(), &rcText, nFormat);
    } else if (s & ODS_GRAYED) {
        // The light copy lies one pixel right and down and is drawn first, so the gray text on top
        // looks embossed.
        RECT rcShadow = rcText;
        ::OffsetRect(&rcShadow, 1, 1);
        ::SetTextColor(hDC, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::DrawTextA(hDC, pItem->strText, pItem->strText.GetLength(), &rcShadow, nFormat);
        ::SetTextColor(hDC, ::GetSysColor(COLOR_GRAYTEXT));
        ::DrawTextA(hDC, pItem->strText, pItem->strText.GetLength(), &rcText, nFormat);
    } else {
        ::DrawTextA(hDC, pItem->strText, pItem->strText.GetLength(), &rcText, nFormat);
    }

    // The strip is painted with the item that reaches the popup's bottom,
    // every item taken as high as this one and every separator as 10 pixels.
    HMENU hPopup = m_hMenu != NULL ? ::GetSubMenu(m_hMenu, 0) : NULL;
    if (hPopup != NULL) {
        int n = ::GetMenuItemCount(hPopup);
        int k = CountSeparators(CMenu::FromHandle(hPopup));
        // Recomputed on each item drawn, so GetMenuHeight gives 0 until the first draw.
        m_nMenuHeight = (n - k) * (R.bottom - R.top) + kSeparatorHeight * k;
        // The left side is the item's bottom plus its height, so the test holds once the bottom is
        // within one item height of the computed end. This tolerates separators that are really
        // lower than assumed. With five items of 18 and one separator the height is 100, and an
        // item from 82 to 100 gives 118.
        if (m_nSideWidth != 0 && m_nSideHeight != 0 && 2 * R.bottom - R.top >= m_nMenuHeight)
            PaintSideStrip(pDC, m_nMenuHeight);
    }

    ::RestoreDC(hDC, nSaved);
    ::DeleteObject(hBrush);
}

// For a bitmap 60 high, a cutting height of 20 and a popup of 100, the upper part is 40 rows and
// nBottom is 99. Bitmap rows 40 to 59 go to 79 to 98, row 40 is repeated from 79 up to 40, and
// rows 0 to 39 go to the top.
void CMenuEx::PaintSideStrip(CDC* pDC, int nMenuHeight)
{
    HDC hDC = pDC->GetSafeHdc();
    int m = m_nMargin;
    int w = m_nSideWidth, h = m_nSideHeight;
    // A cutting height the branding library gives outside its bitmap would make the strip
    // read rows above or below the picture: it is held to the bitmap's height.
    int nCut = std::clamp(m_nCuttingHeight, 0, h);
    // Clears the margin beside the bitmap and the last row, which the copies below leave out.
    RECT rcStrip = {0, 0, w + 2 * m, nMenuHeight};
    HBRUSH hMenuBrush = ::CreateSolidBrush(::GetSysColor(COLOR_MENU));
    ::FillRect(hDC, &rcStrip, hMenuBrush);
    ::DeleteObject(hMenuBrush);

    HDC hMem = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMem, m_bmpSide.GetSafeHandle());
    int nUpper = h - nCut;         // rows of the upper part
    int nBottom = nMenuHeight - 1; // the strip ends one row above the popup's bottom
    // The repeated row is the first of the lower part; with no lower part
    // (cutting height 0) it is the bitmap's last row, so that the strip never
    // repeats a row from outside the bitmap.
    int nRepeat = std::min(nUpper, h - 1);
    // Lower part, stretch, upper part: in a popup lower than the bitmap the
    // upper part covers the lower one.
    if (nCut > 0)
        ::BitBlt(hDC, 0, nBottom - nCut, w, nCut, hMem, 0, nUpper, SRCCOPY);
    // Runs zero times when the popup is no higher than the bitmap.
    for (int i = 0; i < nMenuHeight - h; i++)
        ::BitBlt(hDC, 0, nBottom - nCut - i, w, 1, hMem, 0, nRepeat, SRCCOPY);
    ::BitBlt(hDC, 0, 0, w, nUpper, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}

void CMenuEx::CreateRadioDotBitmap()
{
    m_bmpRadioDot.DeleteObject();
    DWORD dwCheck = ::GetMenuCheckMarkDimensions();
    // The limit of 32 x 32 keeps the data within bits: 32 rows of two words are 128 bytes.
    int w = std::min<int>(LOWORD(dwCheck), 32);
    int h = std::min<int>(HIWORD(dwCheck), 32);
    int n = (w + 15) / 16; // 16-bit words per row
    BYTE bits[128];
    memset(bits, 0xFF, sizeof(bits));
    // Lowest bit of a four-pixel row. A mark 15 wide gives n = 1 and t = 5 + 1 = 6, so bits 6 to 9
    // are cleared, which are columns 6 to 9 from the left. The cap of 12 keeps all four bits
    // inside the row's first word.
    int t = std::min((w - 4) / 2 + 16 * n - w, 12);
    static const int widths[5] = {2, 4, 4, 4, 2};
    int top = (h - 6) / 2;
    for (int r = 0; r < 5; r++) {
        int row = top + r;
        // Rows outside a very low mark are skipped, and one narrower than 4 pixels stays white.
        if (row < 0 || row >= h || w < 4)
            continue;
        int first = widths[r] == 4 ? t : t + 1;
        WORD word = 0xFFFF;
        for (int b = first; b < first + widths[r]; b++)
            word &= (WORD) ~(1u << b); // bit 15 is the leftmost pixel
        // Monochrome rows are read byte by byte from the left, so the high byte is stored first.
        BYTE* p = bits + row * n * 2;
        p[0] = HIBYTE(word);
        p[1] = LOBYTE(word);
    }
    if (w <= 0 || h <= 0 || !m_bmpRadioDot.CreateBitmap(w, h, 1, 1, bits))
        m_bmpRadioDot.LoadBitmap(IDB_TRAY_RADIO_DOT);
}

// SRCAND keeps the background where the bitmap is white and turns it black at the dot.
void CMenuEx::DrawRadioDot(CDC* pDC, int x, int y)
{
    DWORD dwCheck = ::GetMenuCheckMarkDimensions();
    HDC hMem = ::CreateCompatibleDC(pDC->GetSafeHdc());
    HGDIOBJ hOld = ::SelectObject(hMem, m_bmpRadioDot.GetSafeHandle());
    // A monochrome source takes the target's text and background colours:
    // black and white keep the dot black whatever colours the item uses.
    COLORREF crText = ::SetTextColor(pDC->GetSafeHdc(), RGB(0, 0, 0));
    COLORREF crBack = ::SetBkColor(pDC->GetSafeHdc(), RGB(255, 255, 255));
    ::BitBlt(pDC->GetSafeHdc(), x, y, LOWORD(dwCheck), HIWORD(dwCheck), hMem, 0, 0, SRCAND);
    ::SetTextColor(pDC->GetSafeHdc(), crText);
    ::SetBkColor(pDC->GetSafeHdc(), crBack);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}

void CMenuEx::DrawCheckMark(CDC* pDC, int x, int y, const CRect& rcBox, UINT nState)
{
    HDC hDC = pDC->GetSafeHdc();
    // The box is filled first because the AND copy below adds just the black pixels of the mark.
    HBRUSH hBrush = ::CreateSolidBrush((nState & ODS_SELECTED) ? GetCheckedBkColor() : ::GetSysColor(COLOR_BTNFACE));
    ::FillRect(hDC, &rcBox, hBrush);
    ::DeleteObject(hBrush);
    DWORD dwCheck = ::GetMenuCheckMarkDimensions();
    int w = LOWORD(dwCheck), h = HIWORD(dwCheck);
    HDC hMem = ::CreateCompatibleDC(hDC);
    HBITMAP hBmp = ::CreateBitmap(w, h, 1, 1, NULL);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    RECT rc = {0, 0, w, h};
    ::DrawFrameControl(hMem, &rc, DFC_MENU, DFCS_MENUCHECK);
    // As for the radio dot: the mark stays black on a highlighted item too.
    COLORREF crText = ::SetTextColor(hDC, RGB(0, 0, 0));
    COLORREF crBack = ::SetBkColor(hDC, RGB(255, 255, 255));
    ::BitBlt(hDC, x, y, w, h, hMem, 0, 0, SRCAND);
    ::SetTextColor(hDC, crText);
    ::SetBkColor(hDC, crBack);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
}

// Gives the colour halfway between button face and button highlight, per channel: 240 and 255 give
// 240 + 15 / 2 = 247. The mix uses int, so a highlight darker than the face works too.
COLORREF CMenuEx::GetCheckedBkColor()
{
    COLORREF f = ::GetSysColor(COLOR_BTNFACE), h = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    auto mix = [](int a, int b) { return a + (b - a) / 2; };
    return RGB(mix(GetRValue(f), GetRValue(h)), mix(GetGValue(f), GetGValue(h)), mix(GetBValue(f), GetBValue(h)));
}
