// Combo box faces, in-place edit and combo pictures and menu item marks of
// the themes, painted into memory bitmaps over real control windows.
#include "PaintTestUtil.h"

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

namespace {

typedef CExtPaintManager::ComboButtonPaintData_t ComboData;
typedef CExtPaintManager::ControlFrameExPaintData_t FrameExData;

const COLORREF BG = RGB(1, 2, 3);
const RECT RC = {10, 10, 130, 32}; // a combo face 120 x 22

// A drop-down combo box window as the combo painters' source.
struct ComboWindow
{
    HWND hWnd;
    CComboBox combo;
    ComboWindow()
    {
        hWnd =
            ::CreateWindow(_T("COMBOBOX"), _T(""), WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 140, 120, NULL, NULL, NULL, NULL);
        combo.Attach(hWnd);
    }
    ~ComboWindow()
    {
        combo.Detach();
        ::DestroyWindow(hWnd);
    }
};

// A popup menu as the combo painters see it, with its track flags.
class CTrackedMenu : public CObject, public IExtPaintPopupMenu
{
public:
    DWORD flags = 0;
    bool PaintMenu_IsRightToLeft() const override { return false; }
    DWORD PaintMenu_GetTrackFlags(bool) const override { return flags; }
};

COLORREF DarkFace(CExtPaintManager& pm, CDC& dc)
{
    return dc.GetNearestColor(CExtPaintManager::AdjustColorHLS(pm.GetColor(1000), 0, -0.1, 0));
}

// XP: a popup menu's in-place combo has no outer ring; its frame lies on the
// rectangle's edge. Other sources keep the outer ring.
TEST(ComboFaces, XpPopupSourceHasNoOuterRing)
{
    ScopedTheme<CExtPaintManagerXP> pm;
    CTrackedMenu menu;
    CTestCanvas popup(140, 40, BG), plain(140, 40, BG);
    ComboData d1(&menu, RC, false, false, true, false);
    pm->PaintComboBox(popup.dc(), d1);
    ComboData d2(NULL, RC, false, false, true, false);
    pm->PaintComboBox(plain.dc(), d2);
    EXPECT_EQ(pm->GetColor(2001), popup.At(RC.left, 20));
    EXPECT_EQ(DarkFace(*pm.p, plain.dc()), plain.At(RC.left, 20));
    EXPECT_EQ(pm->GetColor(2001), plain.At(RC.left + 1, 20));
}

// Office 2003: an enabled combo box blends into the dialog: its edit border is
// cleaned in the window colour inside the darkened outer ring; hovered the
// inner ring shows colour 2004. Custom colours keep the XP face.
TEST(ComboFaces, Office2003BlendsAnEnabledComboBox)
{
    ScopedTheme<CExtPaintManagerOffice2003> pm;
    ComboWindow w;
    for (int nCase = 0; nCase < 3; nCase++) {
        SCOPED_TRACE(nCase);
        CTestCanvas c(140, 40, BG);
        ComboData d(&w.combo, RC, nCase == 1, false, true, false);
        if (nCase == 2)
            d.ColorOuter = RGB(200, 0, 0);
        pm->PaintComboBox(c.dc(), d);
        const COLORREF inner = c.At(RC.left + 1, 20), outer = c.At(RC.left, 20);
        switch (nCase) {
            case 0:
                EXPECT_EQ(pm->GetColor(COLOR_WINDOW), inner);
                EXPECT_EQ(DarkFace(*pm.p, c.dc()), outer);
                EXPECT_EQ(BG, c.At(40, 20)); // the edit area is left alone
                break;
            case 1: EXPECT_EQ(pm->GetColor(2004), inner); break;
            default:
                EXPECT_EQ(pm->GetColor(2001), inner);
                EXPECT_EQ(RGB(200, 0, 0), outer);
                break;
        }
    }
}

// With the button at the left edge the arrow stands in the left button part.
TEST(ComboFaces, ButtonAtLeftInTheBlendedFace)
{
    ScopedTheme<CExtPaintManagerOffice2003> pm;
    ComboWindow w;
    const COLORREF clrArrow = pm->GetColor(18);
    for (bool bLeft : {false, true}) {
        CTestCanvas c(140, 40, BG);
        ComboData d(&w.combo, RC, false, false, true, bLeft);
        pm->PaintComboBox(c.dc(), d);
        const int wBtn = pm->GetDropDownButtonWidth(&w.combo);
        int nLeft = 0, nRight = 0;
        for (int y = RC.top; y < RC.bottom; y++)
            for (int x = 0; x < wBtn; x++) {
                nLeft += c.At(RC.left + 1 + x, y) == clrArrow;
                nRight += c.At(RC.right - 2 - x, y) == clrArrow;
            }
        EXPECT_EQ(bLeft, nLeft > 0) << bLeft;
        EXPECT_EQ(!bLeft, nRight > 0) << bLeft;
    }
}

// Office 2007: a disabled combo shows row 3 of the button strip and its inner
// ring takes the fourth combo frame colour; a plain (not skin-tracked) popup
// menu's combo is the Office 2003 face.
TEST(ComboFaces, Office2007DisabledComboTakesTheFourthState)
{
    ScopedTheme<CExtPaintManagerOffice2007_R2_LunaBlue> pm;
    ASSERT_FALSE(pm->m_bmpComboButton.IsEmpty());
    ASSERT_NE(pm->m_clrComboFrame[3], (COLORREF)-1);
    ComboWindow w;
    CTestCanvas c(140, 40, BG);
    ComboData d(&w.combo, RC, false, false, false, false);
    pm->PaintComboBox(c.dc(), d);
    EXPECT_EQ(pm->m_clrComboFrame[3], c.At(RC.left + 1, 20));
    EXPECT_EQ(pm->m_clrComboFrame[3], c.At(RC.right - 2, RC.bottom - 2));
    // The button part: the strip's fourth row stretched into it.
    CTestCanvas row(140, 40, BG);
    const int wBtn = pm->GetDropDownButtonWidth(&w.combo);
    RECT rcBtn = {RC.right - 1 - wBtn, RC.top + 1, RC.right - 1, RC.bottom - 1};
    RECT rcSrc3 = {0, 3 * pm->m_nComboButtonHeight, pm->m_bmpComboButton.GetSize().cx, 4 * pm->m_nComboButtonHeight};
    pm->m_bmpComboButton.AlphaBlendSkinParts(row.hdc(), rcBtn, rcSrc3, pm->m_rcComboButtonPadding, 2, true, false);
    // Inside the button's edge, which the inner ring paints over.
    for (int y = rcBtn.top + 1; y < rcBtn.bottom - 1; y++)
        for (int x = rcBtn.left + 1; x < rcBtn.right - 1; x++)
            ASSERT_EQ(row.At(x, y), c.At(x, y)) << x << "," << y;

    CTrackedMenu menu;
    CTestCanvas m2007(140, 40, BG), m2003(140, 40, BG);
    ComboData dm(&menu, RC, true, false, true, false);
    pm->PaintComboBox(m2007.dc(), dm);
    pm->CExtPaintManagerOffice2003::PaintComboBox(m2003.dc(), dm);
    EXPECT_EQ(m2003.Pixels(), m2007.Pixels());
}

// The in-place pictures draw their frame, fill and text (no caller in the
// program; the picture is the operation's whole effect).
TEST(ControlFrameEx, BaseDisabledEditAndXpHoveredEdit)
{
    const RECT rcItem = {14, 12, 126, 30};
    {
        ScopedTheme<CExtPaintManager> pm;
        CTestCanvas c(140, 40, BG);
        FrameExData d(NULL, DT_SINGLELINE | DT_VCENTER, _T("Wert"), RC, rcItem, false, false, false, false);
        pm->PaintControlFrameEx(c.dc(), d);
        EXPECT_EQ(pm->GetColor(COLOR_WINDOW), c.At(RC.left + 1, 20));      // ctl deflated by 1, framed in colour 5
        EXPECT_EQ(BG, c.At(RC.left, 20));                                  // the outer ring stays
        EXPECT_EQ(pm->GetColor(COLOR_3DFACE), c.At(rcItem.right - 2, 20)); // the item filled in colour 15
        EXPECT_EQ(BG, c.At(rcItem.right - 2, rcItem.top));                 // deflated vertically by 1
        // The text from 5 pixels inside the item on; nothing but the fill before it.
        const COLORREF K = pm->GetColor(COLOR_3DFACE);
        int nText = 0;
        for (int y = rcItem.top + 1; y < rcItem.bottom - 1; y++)
            for (int x = rcItem.left; x < rcItem.right - 4; x++) {
                if (x < rcItem.left + 5)
                    ASSERT_EQ(K, c.At(x, y)) << x << "," << y;
                else
                    nText += c.At(x, y) != K;
            }
        EXPECT_GT(nText, 0);
    }
    {
        ScopedTheme<CExtPaintManagerXP> pm;
        CTestCanvas c(140, 40, BG);
        FrameExData d(NULL, DT_SINGLELINE | DT_VCENTER, _T("Wert"), RC, rcItem, false, true, false, true);
        pm->PaintControlFrameEx(c.dc(), d);
        EXPECT_EQ(pm->GetColor(2004), c.At(rcItem.left - 1, 20)); // the item grown by 1 and framed
        EXPECT_EQ(::GetSysColor(COLOR_WINDOW), c.At(rcItem.left, 20));
        EXPECT_EQ(BG, c.At(rcItem.left - 2, 20));
        int nText = 0;
        for (int y = rcItem.top; y < rcItem.bottom; y++)
            for (int x = rcItem.left + 5; x < rcItem.right; x++)
                nText += c.At(x, y) != ::GetSysColor(COLOR_WINDOW);
        EXPECT_GT(nText, 0);
    }
}

// XP family combo picture: hovered, the button part lies right of the item,
// the whole framed in colour 2004; Office 2007 takes the base button width.
TEST(ControlFrameEx, XpHoveredComboFramesItemAndButton)
{
    const RECT rcItem = {14, 12, 100, 30};
    {
        ScopedTheme<CExtPaintManagerXP> pm;
        CTestCanvas c(140, 40, BG);
        FrameExData d(NULL, DT_SINGLELINE, _T(""), RC, rcItem, true, true, false, true);
        pm->PaintControlFrameEx(c.dc(), d);
        const int w = pm->GetDropDownButtonWidth();
        EXPECT_EQ(pm->GetColor(2004), c.At(rcItem.right + 1 + w - 1, 20));
        EXPECT_EQ(BG, c.At(rcItem.right + 1 + w, 20));
    }
    {
        ScopedTheme<CExtPaintManagerOffice2007_R2_LunaBlue> pm;
        CTestCanvas c(140, 40, BG);
        FrameExData d(NULL, DT_SINGLELINE, _T(""), RC, rcItem, true, true, false, true);
        pm->PaintControlFrameEx(c.dc(), d);
        const int w = pm->CExtPaintManager::GetDropDownButtonWidth();
        EXPECT_EQ(pm->GetColor(2004), c.At(rcItem.right + 1 + w - 1, 20));
        EXPECT_EQ(BG, c.At(rcItem.right + 1 + w, 20));
    }
}

// The mark of a checked item without icon: the check mark when checked (also
// with the radio flag), the radio dot when only radio-checked.
TEST(MenuItemMarks, CheckedWinsOverRadio)
{
    ScopedTheme<CExtPaintManager> pm;
    const RECT rcItem = {0, 0, 150, 20};
    const COLORREF clrMark = pm->GetColor(1018);
    for (int nCase = 0; nCase < 2; nCase++) {
        CTestCanvas c(160, 24, BG);
        CExtPaintManager::MenuItemPaintData_t d(NULL, rcItem, rcItem, 24, _T("Item"), _T(""), NULL, false, false,
                                                nCase == 0, true, false, true, false, false, false, 0, NULL);
        pm->PaintMenuItemIcon(c.dc(), d);
        RECT box = CExtPaintManager::CalcMenuItemIconBox(d, false);
        const int x = (box.left + box.right) / 2 - 3, y = (box.top + box.bottom) / 2 - 3;
        // The tick's top-right end; the dot leaves this corner empty.
        EXPECT_EQ(nCase == 0, c.At(x + 6, y) == clrMark) << nCase;
    }
}

// A check box laid across the item's height in a skin-tracked menu is the
// skin's alone: no plain check mark over it.
TEST(MenuItemMarks, SkinnedCheckBoxAcrossTheItemHasNoPlainMark)
{
    ScopedTheme<CExtPaintManagerOffice2007_R2_LunaBlue> pm;
    CTrackedMenu menu;
    menu.flags = 0x00100000;
    const RECT rcItem = {0, 0, 150, 22};
    CTestCanvas skinned(160, 24, BG), skinOnly(160, 24, BG);
    CExtPaintManager::MenuItemPaintData_t d(&menu, rcItem, rcItem, 40, _T("Item"), _T(""), NULL, false, false, true,
                                            false, false, true, false, false, false, 0, NULL);
    d.Flags2 |=
        CExtPaintManager::MenuItemPaintData_t::ICON_LAYOUT_A | CExtPaintManager::MenuItemPaintData_t::ICON_LAYOUT_B;
    pm->PaintMenuItemIcon(skinned.dc(), d);
    const RECT rcBox = {1, 1, 21, 21};
    ASSERT_TRUE(pm->PaintMenuItemCheckFrame(skinOnly.dc(), d, rcBox, 0));
    // Left of the checked icon box's frame (from x 18 on).
    for (int y = rcBox.top; y < rcBox.bottom; y++)
        for (int x = rcBox.left; x < 18; x++)
            ASSERT_EQ(skinOnly.At(x, y), skinned.At(x, y)) << x << "," << y;
}

// A window that notes the viewport origin its WM_PRINT came with.
POINT g_ptPrinted = {-1000, -1000};
HWND g_hWndNoted = NULL;
LRESULT CALLBACK NoteProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_PRINT && hWnd == g_hWndNoted)
        ::GetViewportOrgEx((HDC)wParam, &g_ptPrinted);
    if (nMsg == WM_PRINT)
        return 0;
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// Printing with the non-client area places a grandchild by its window origin
// inside a bordered child: its viewport origin is its place in the top window.
TEST(PrintChildWindows, GrandchildOfABorderedChildWithTheNonClientArea)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = NoteProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = _T("VelkPrintNote");
    ::RegisterClass(&wc);
    HWND hTop = ::CreateWindow(_T("VelkPrintNote"), _T(""), WS_POPUP | WS_BORDER | WS_THICKFRAME, 50, 50, 300, 200,
                               NULL, NULL, wc.hInstance, NULL);
    HWND hChild = ::CreateWindow(_T("VelkPrintNote"), _T(""), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_THICKFRAME, 20, 30,
                                 200, 120, hTop, NULL, wc.hInstance, NULL);
    HWND hGrand = ::CreateWindow(_T("VelkPrintNote"), _T(""), WS_CHILD | WS_VISIBLE | WS_BORDER, 7, 9, 50, 40, hChild,
                                 NULL, wc.hInstance, NULL);
    ASSERT_TRUE(hGrand != NULL);
    RECT rcTop, rcGrand;
    ::GetWindowRect(hTop, &rcTop);
    ::GetWindowRect(hGrand, &rcGrand);
    CTestCanvas c(300, 200, BG);
    g_hWndNoted = hGrand;
    CExtPaintManager::PrintChildWindows(hTop, WM_PRINT, c.hdc(), PRF_NONCLIENT | PRF_CLIENT, true);
    EXPECT_EQ(rcGrand.left - rcTop.left, g_ptPrinted.x);
    EXPECT_EQ(rcGrand.top - rcTop.top, g_ptPrinted.y);
    g_hWndNoted = NULL;
    ::DestroyWindow(hTop);
}

} // namespace
