// The text of a menu item in the themes: the underline of its "&" letter
// stands under that letter as drawn, whatever the text before it.
#include "PaintTestUtil.h"
#include "MnemonicInkTestUtil.h"
#include "platform/afx/testing/afxtest.h"

#include "toolkit/paint/ExtPaintManagerOffice2007.h"

namespace {

typedef CExtPaintManager::MenuItemPaintData_t Item;

// Paints one plain item with the given text, left to right, into the canvas.
void PaintItem(CExtPaintManager& pm, const std::string& text, afxtest::DibCanvas& canvas, bool bEnabled)
{
    const RECT rc = {0, 0, canvas.cx, canvas.cy};
    Item d(NULL, rc, rc, 24, text.c_str(), _T(""), NULL, false, false, false, false, false, bEnabled, false, false,
           false, 0, NULL);
    CDC dc;
    dc.Attach(canvas.hDC);
    pm.PaintMenuItemFull(dc, d);
    dc.Detach();
}

template <class PM>
void ExpectUnderlinesUnderTheirLetters(bool bEnabled)
{
    ScopedTheme<PM> pm;
    for (const std::string& caption : mnemonictest::Captions()) {
        mnemonictest::Mnemonic m =
            mnemonictest::FindMnemonic(caption, 260, 22, [&](const std::string& text, afxtest::DibCanvas& c) {
                PaintItem(*pm.p, text, c, bEnabled);
            });
        EXPECT_TRUE(mnemonictest::UnderTheLetter(m)) << mnemonictest::Describe(caption, m);
    }
}

} // namespace

TEST(PaintMenuItemText, UnderlineStandsUnderItsLetterInTheClassicTheme)
{
    ExpectUnderlinesUnderTheirLetters<CExtPaintManager>(true);
    // Disabled text goes through the state-drawing call, embossed.
    ExpectUnderlinesUnderTheirLetters<CExtPaintManager>(false);
}

TEST(PaintMenuItemText, UnderlineStandsUnderItsLetterInTheXpFamily)
{
    ExpectUnderlinesUnderTheirLetters<CExtPaintManagerXP>(true);
    ExpectUnderlinesUnderTheirLetters<CExtPaintManagerXP>(false);
    ExpectUnderlinesUnderTheirLetters<CExtPaintManagerOffice2007_R2_LunaBlue>(true);
}

// The platform's static control, with the fix installed: its underline too
// stands under the letter; a text without an access key or with SS_NOPREFIX
// is the platform's own paint.
TEST(PlatformStaticText, UnderlineStandsUnderItsLetter)
{
    ASSERT_TRUE(CExtPaintManager::FixPlatformStaticMnemonics());
    afxtest::ParentWnd parent;
    CFont font;
    font.CreatePointFont(80, _T("Tahoma"));
    auto create = [&](LPCTSTR text, DWORD dwStyle) {
        HWND h = ::CreateWindowEx(0, _T("STATIC"), text, WS_CHILD | WS_VISIBLE | dwStyle, 0, 0, 200, 20,
                                  parent.wnd.m_hWnd, (HMENU)(INT_PTR)1148, ::GetModuleHandle(NULL), NULL);
        ::SendMessage(h, WM_SETFONT, (WPARAM)font.GetSafeHandle(), FALSE);
        return h;
    };
    for (DWORD dwStyle : {(DWORD)SS_LEFT, (DWORD)(SS_LEFT | SS_CENTERIMAGE), (DWORD)SS_LEFTNOWORDWRAP}) {
        HWND h = create(_T(""), dwStyle);
        mnemonictest::ExpectWindowUnderlinesUnderTheirLetters(h, 200, 20, "style " + std::to_string(dwStyle));
        ::DestroyWindow(h);
    }
    // SS_NOPREFIX shows the "&" itself: more ink than the text without it.
    HWND hNoPrefix = create(_T("Bezeichnun&g:"), SS_LEFT | SS_NOPREFIX);
    HWND hPlain = create(_T("Bezeichnung:"), SS_LEFT);
    afxtest::DibCanvas a(200, 20), b(200, 20);
    a.Print(hNoPrefix);
    b.Print(hPlain);
    mnemonictest::Ink ink = mnemonictest::Difference(a, b);
    EXPECT_GE(ink.nLeft, 0);
    // A disabled static draws its text in the grey-text colour over the parent's brush.
    ::EnableWindow(hPlain, FALSE);
    ::SetWindowText(hPlain, _T("&Land:"));
    afxtest::DibCanvas d(200, 20);
    d.Print(hPlain);
    bool bGrey = false;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 200; x++)
            bGrey = bGrey || d.At(x, y) == ::GetSysColor(COLOR_GRAYTEXT);
    EXPECT_TRUE(bGrey);
    ::DestroyWindow(hNoPrefix);
    ::DestroyWindow(hPlain);
}

// A picture static made from a dialog template (its bitmap named by resource
// number) still gets its picture with the fix installed.
TEST(PlatformStaticText, PictureStaticsOfATemplateKeepTheirPicture)
{
    ASSERT_TRUE(CExtPaintManager::FixPlatformStaticMnemonics());
    // DLGTEMPLATE, no menu, default class, no title; one STATIC with SS_BITMAP titled by number 30616.
    alignas(4) WORD aTemplate[64] = {};
    DLGTEMPLATE* pDlg = (DLGTEMPLATE*)aTemplate;
    pDlg->style = WS_POPUP;
    pDlg->cdit = 1;
    pDlg->cx = 100;
    pDlg->cy = 50;
    WORD* p = (WORD*)(pDlg + 1);
    *p++ = 0; // menu
    *p++ = 0; // class
    *p++ = 0; // title
    p = (WORD*)(((ULONG_PTR)p + 3) & ~(ULONG_PTR)3);
    DLGITEMTEMPLATE* pItem = (DLGITEMTEMPLATE*)p;
    pItem->style = WS_CHILD | WS_VISIBLE | SS_BITMAP;
    pItem->cx = 50;
    pItem->cy = 30;
    pItem->id = 1096;
    p = (WORD*)(pItem + 1);
    *p++ = 0xFFFF;
    *p++ = 0x0082; // STATIC
    *p++ = 0xFFFF;
    *p++ = 30616; // the picture's resource number
    *p++ = 0;     // no creation data
    HWND hDlg = ::CreateDialogIndirectParamW(::GetModuleHandle(NULL), pDlg, NULL, NULL, 0);
    ASSERT_TRUE(hDlg != NULL);
    EXPECT_TRUE(::SendDlgItemMessage(hDlg, 1096, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0);
    ::DestroyWindow(hDlg);
}

// The platform's buttons with text, with the fix installed: the underline
// stands under its letter; apart from it the paint is the platform's paint of
// the text without its mark (the box, face, frame and disabled look), enabled
// or not, checked or not.
TEST(PlatformButtonText, UnderlineStandsUnderItsLetter)
{
    ASSERT_TRUE(CExtPaintManager::FixPlatformButtonMnemonics());
    afxtest::ParentWnd parent;
    CFont font;
    font.CreatePointFont(80, _T("Tahoma"));
    const struct
    {
        DWORD dwStyle;
        int cy;
    } kinds[] = {{BS_AUTOCHECKBOX, 16}, {BS_AUTORADIOBUTTON, 16}, {BS_PUSHBUTTON | BS_LEFT, 22}, {BS_GROUPBOX, 40}};
    for (const auto& kind : kinds) {
        const std::string what = "style " + std::to_string(kind.dwStyle);
        HWND h = ::CreateWindowEx(0, _T("BUTTON"), _T(""), WS_CHILD | WS_VISIBLE | kind.dwStyle, 0, 0, 220, kind.cy,
                                  parent.wnd.m_hWnd, (HMENU)(INT_PTR)1060, ::GetModuleHandle(NULL), NULL);
        ::SendMessage(h, WM_SETFONT, (WPARAM)font.GetSafeHandle(), FALSE);
        mnemonictest::ExpectWindowUnderlinesUnderTheirLetters(h, 220, kind.cy, what);
        for (bool bEnabled : {true, false})
            for (WPARAM nCheck : {BST_UNCHECKED, BST_CHECKED}) {
                ::EnableWindow(h, bEnabled);
                ::SendMessage(h, BM_SETCHECK, nCheck, 0);
                afxtest::DibCanvas marked(220, kind.cy), plain(220, kind.cy);
                ::SetWindowText(h, _T("Online monitorin&g"));
                marked.Print(h);
                ::SetWindowText(h, _T("Online monitoring"));
                plain.Print(h);
                // What the mark adds: one row, two where the disabled text is embossed.
                int nTop = -1, nBottom = -1;
                for (int y = 0; y < kind.cy; y++)
                    for (int x = 0; x < 220; x++)
                        if (marked.At(x, y) != plain.At(x, y)) {
                            nTop = nTop < 0 ? y : nTop;
                            nBottom = y;
                        }
                EXPECT_GE(nTop, 0) << what << " enabled " << bEnabled << " check " << nCheck;
                EXPECT_LE(nBottom - nTop, bEnabled ? 0 : 1) << what << " enabled " << bEnabled << " check " << nCheck;
            }
        ::DestroyWindow(h);
    }
}
