// The text of a menu item in the themes: the underline of its "&" letter
// stands under that letter as drawn, whatever the text before it.
#include "PaintTestUtil.h"
#include "MnemonicInkTestUtil.h"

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
