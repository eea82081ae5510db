// The scroll bars' small glyph images: four pictures kept in the program's
// data, loaded into a glyph skin and coloured by the current theme. The same
// theme recipes turn a command icon's image into its disabled look.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"

#include "toolkit/core/ExtCmdIcon.h"

namespace {

// One character a pixel: '.' the background (magenta in the small pictures,
// white in the light ones), the others shades of the glyph.
struct GlyphPicture
{
    int nSize;
    const char* rows[11];
};

COLORREF PixelColor(char c, bool bLight)
{
    switch (c) {
        case '#': return RGB(0x40, 0x40, 0x40);
        case '+': return RGB(0x80, 0x80, 0x80);
        case '-': return RGB(0xC0, 0xC0, 0xC0);
        case 'o': return RGB(0xE8, 0xE8, 0xE8);
        default: return bLight ? RGB(0xFF, 0xFF, 0xFF) : RGB(0xFF, 0x00, 0xFF);
    }
}

// Light pictures (11 x 11): a rounded button face and a round one.
const GlyphPicture g_light[2] = {
    {11,
     {"-+++++++++-", "+ooooooooo+", "+o-------o+", "+o-------o+", "+o-------o+", "+o-------o+", "+o-------o+",
      "+o-------o+", "+o-------o+", "+ooooooooo+", "-+++++++++-"}},
    {11,
     {"...-+++-...", ".-+ooooo+-.", ".+o-----o+.", "-o-------o-", "+o-------o+", "+o-------o+", "+o-------o+",
      "-o-------o-", ".+o-----o+.", ".-+ooooo+-.", "...-+++-..."}},
};

// Small pictures (9 x 9): an arrow and a gripper of dots.
const GlyphPicture g_small[2] = {
    {9,
     {".........", "....#....", "...###...", "..#####..", ".#######.", "....#....", "....#....", "....#....",
      "........."}},
    {9,
     {".........", ".##.##.##", ".#+.#+.#+", ".........", ".##.##.##", ".#+.#+.#+", ".........", ".##.##.##",
      ".#+.#+.#+"}},
};

bool LoadPicture(CExtBitmap& bmp, const GlyphPicture& pic, bool bLight)
{
    if (!bmp.CreateEmpty(pic.nSize, pic.nSize, 24))
        return false;
    for (int y = 0; y < pic.nSize; ++y)
        for (int x = 0; x < pic.nSize; ++x)
            bmp.SetPixelColor(x, y, PixelColor(pic.rows[y][x], bLight));
    return true;
}

// The prepared copy: the source in 32 bits, or false when there is nothing to prepare.
bool StartPreparing(CExtPaintManager::CExtScrollBarSkin* pSkin)
{
    if (pSkin == NULL || (pSkin->m_dwFlags & CExtPaintManager::CExtScrollBarSkin::LOCKED) != 0)
        return false;
    pSkin->m_bmpPrepared.Empty();
    if (pSkin->m_bmpSource.IsEmpty())
        return true;
    pSkin->m_bmpPrepared.AssignFromOther(pSkin->m_bmpSource);
    pSkin->m_bmpPrepared.Make32();
    return true;
}

} // namespace

bool CExtPaintManager::LoadScrollBarSkin(CExtScrollBarSkin* pSkin, bool bAlternative, bool bLight)
{
    if (pSkin == NULL)
        return false;
    pSkin->Empty();
    CExtBitmap& bmp = pSkin->m_bmpSource;
    const GlyphPicture& pic = bLight ? g_light[bAlternative ? 1 : 0] : g_small[bAlternative ? 1 : 0];
    if (!LoadPicture(bmp, pic, bLight) || !bmp.Make32())
        return false;
    if (bLight) {
        // The corners shade the background a little.
        const int n = pic.nSize - 1;
        const POINT corners[4] = {{0, 0}, {n, 0}, {0, n}, {n, n}};
        for (const POINT& pt : corners)
            bmp.SetPixelColor(pt.x, pt.y, RGB(0, 0, 0), 32);
    } else {
        bmp.MakeColorTransparent(RGB(0xFF, 0x00, 0xFF));
    }
    return true;
}

// The themes' greyed looks of a 32-bit image.
namespace {

void MakeBaseGreyLook(CExtBitmap& bmp)
{
    bmp.MakeGrayscale();
    bmp.AdjustAlpha(-0.75);
}

void MakeXPGreyLook(CExtPaintManager& pm, CExtBitmap& bmp)
{
    bmp.MakeColorTransparent(RGB(0xFF, 0xFF, 0xFF), RGB(0x20, 0x20, 0x20));
    bmp.AdjustHLS(COLORREF(-1), 0, 0.0, -1.0, -1.0);
    bmp.MakeGrayscale(pm.GetColor(2001));
    bmp.AdjustHLS(COLORREF(-1), 0, 0.0, 0.5, 0.0);
    bmp.AdjustAlpha(-0.5);
}

void MakeOffice2003GreyLook(CExtPaintManager& pm, CExtBitmap& bmp)
{
    COLORREF clr = pm.GetScrollBarSkinColor();
    if (clr == COLORREF(-1)) {
        bmp.MakeGrayscale(pm.GetColor(COLOR_3DFACE));
        bmp.AdjustAlpha(-0.7);
        return;
    }
    double dHue = 0.0, dSaturation = 0.0;
    RGB2HLS(clr, &dHue, &dSaturation, NULL);
    bmp.MakeGrayscale(HLS2RGB(dHue, 0.3, dSaturation));
    bmp.AdjustAlpha(pm.GetScrollBarSkinLightness());
}

// The Office 2003 family's disabled icon: grey in the look's own grey-text
// colour, its alpha lowered as the glyph skins lower theirs. (The glyph skins'
// tint, the skin colour's hue and saturation, makes a saturated picture of an
// icon in the Luna Blue looks that reads as enabled.)
void MakeOffice2003DisabledLook(CExtPaintManager& pm, CExtBitmap& bmp)
{
    bmp.MakeGrayscale(pm.GetColor(1017));
    bmp.AdjustAlpha(pm.GetScrollBarSkinColor() == COLORREF(-1) ? -0.7 : pm.GetScrollBarSkinLightness());
}

// The icon's disabled image: a 32-bit copy of its main image in the look;
// false when the icon keeps a disabled image of its own.
template <class Look>
bool BuildDisabledImage(CExtCmdIcon* pIcon, Look look)
{
    if (pIcon == NULL || (pIcon->m_dwFlags & 1) != 0)
        return false;
    pIcon->m_bmpDisabled = pIcon->m_bmpNormal;
    pIcon->m_bmpDisabled.Make32(false);
    look(pIcon->m_bmpDisabled);
    return true;
}

} // namespace

bool CExtPaintManager::InitScrollBarSkin(CExtScrollBarSkin* pSkin)
{
    if (!StartPreparing(pSkin))
        return false;
    MakeBaseGreyLook(pSkin->m_bmpPrepared);
    return true;
}

bool CExtPaintManagerXP::InitScrollBarSkin(CExtScrollBarSkin* pSkin)
{
    if (!StartPreparing(pSkin))
        return false;
    MakeXPGreyLook(*this, pSkin->m_bmpPrepared);
    return true;
}

bool CExtPaintManagerOffice2003::InitScrollBarSkin(CExtScrollBarSkin* pSkin)
{
    if (!StartPreparing(pSkin))
        return false;
    MakeOffice2003GreyLook(*this, pSkin->m_bmpPrepared);
    return true;
}

// Not one of the theme's overridable operations: the look follows the
// theme's class (the native theme takes the base look).
bool CExtPaintManager::BuildIconDisabledImage(CExtCmdIcon* pIcon)
{
    if (IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003)))
        return BuildDisabledImage(pIcon, [this](CExtBitmap& bmp) { MakeOffice2003DisabledLook(*this, bmp); });
    if (IsKindOf(RUNTIME_CLASS(CExtPaintManagerXP)))
        return BuildDisabledImage(pIcon, [this](CExtBitmap& bmp) { MakeXPGreyLook(*this, bmp); });
    return BuildDisabledImage(pIcon, MakeBaseGreyLook);
}
