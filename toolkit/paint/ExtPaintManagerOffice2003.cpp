// The Office 2003 and Visual Studio 2005/2008 looks: colour schemes and the
// gradient backgrounds of dialogs and docked bars.
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

// Fills tables of numbered colours for a family of looks and paints dialogs, dock areas and tool
// bars with gradients made from them. InitTranslatedColors runs the base class first and then
// overwrites entries, so a derived look keeps what it does not replace, and later steps read
// colours that earlier ones stored. A number leads through m_mapColorTranslate to a colour index,
// and GetColor gives the colour to the painters. Bars and dock areas meet in PaintGradientBkgnd,
// dialogs in PaintDialogBkgnd. High contrast goes to the XP look in most painters.
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2003, CExtPaintManagerXP, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 2))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2003NoThemes, CExtPaintManagerOffice2003, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 3))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerStudio2005, CExtPaintManagerOffice2003, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 4))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerStudio2008, CExtPaintManagerStudio2005, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 5))

namespace {

COLORREF Hls(COLORREF clr, double h, double l, double s)
{
    return HLS_Adjust(clr, h, l, s);
}

// Red moved 40 % and green 20 % towards white.
COLORREF WarmTowardsWhite(COLORREF clr)
{
    // RGB(131, 175, 235) becomes RGB(181, 191, 235): 40 % of 124 is rounded to 50 and 20 % of 80
    // is 16. Blue stays as it is.
    const int r = GetRValue(clr), g = GetGValue(clr), b = GetBValue(clr);
    return RGB(r + ::MulDiv(255 - r, 40, 100), g + ::MulDiv(255 - g, 20, 100), b);
}

// Fractions are cut off and nothing is limited, so the factors have to stay between 0 and 1. Even
// 0.999 takes one off: RGB(131, 175, 235) with 0.999, 0.995 and 0.995 gives RGB(130, 174, 233).
COLORREF ScaleChannels(COLORREF clr, double r, double g, double b)
{
    return RGB((int)(GetRValue(clr) * r), (int)(GetGValue(clr) * g), (int)(GetBValue(clr) * b));
}

// Fixed colour sets of the system's colour schemes: blue, olive and silver.
enum
{
    // The values are positions in SchemeColor_t::m_clr, so they have to keep the order of the
    // table columns.
    SCHEME_BLUE = 0,
    SCHEME_OLIVE = 1,
    SCHEME_SILVER = 2
};
int SchemeOfLevel(int nLevel)
{
    // Levels 2 and 3 have sets of their own; level 1 and levels 4 to 6 all use blue.
    return nLevel == 2 ? SCHEME_OLIVE : nLevel == 3 ? SCHEME_SILVER : SCHEME_BLUE;
}

// One row of a table: a colour number and its colour in each of the three schemes.
struct SchemeColor_t
{
    int m_nIndex;
    COLORREF m_clr[3];
};
// 3039 to 3041 are the stops of the background gradient and 3042 the line along a bar. 3043 and
// 3044 serve the tool bar buttons, 3015 to 3017 the two-colour background, and 2008 the frame of a
// button on a vertical bar.
const SchemeColor_t g_arrOffice2003Fixed[] = {
    {3039, {RGB(221, 236, 254), RGB(244, 247, 222), RGB(243, 244, 250)}},
    {3040, {RGB(202, 225, 252), RGB(206, 220, 167), RGB(225, 226, 236)}},
    {3041, {RGB(110, 155, 216), RGB(177, 192, 139), RGB(134, 130, 166)}},
    {3042, {RGB(59, 97, 156), RGB(96, 128, 88), RGB(124, 124, 148)}},
    {3043, {RGB(227, 239, 255), RGB(237, 239, 214), RGB(231, 233, 241)}},
    {3044, {RGB(123, 164, 224), RGB(181, 196, 143), RGB(172, 170, 194)}},
    {3015, {RGB(227, 239, 255), RGB(255, 255, 237), RGB(249, 249, 255)}},
    {3016, {RGB(202, 225, 252), RGB(206, 219, 167), RGB(225, 226, 236)}},
    {3017, {RGB(135, 173, 228), RGB(184, 199, 146), RGB(159, 157, 185)}},
    {3018, {RGB(203, 221, 246), RGB(230, 230, 209), RGB(215, 215, 226)}},
    {3019, {RGB(161, 196, 248), RGB(186, 200, 143), RGB(184, 185, 202)}},
    {3020, {RGB(121, 161, 220), RGB(164, 180, 120), RGB(128, 126, 158)}},
    {2008, {RGB(0, 45, 150), RGB(117, 141, 94), RGB(124, 124, 148)}},
};
// 1021 to 1030 of the Office 2003 sets; 1025/1026 alias 1023/1024, 1030 and
// 1029 alias 1027 and 1028.
const SchemeColor_t g_arrOffice2003Fixed1021[] = {
    {1021, {RGB(221, 236, 254), RGB(243, 242, 231), RGB(238, 238, 244)}},
    {1022, {RGB(74, 122, 201), RGB(190, 198, 152), RGB(177, 176, 195)}},
    {1023, {RGB(0, 45, 134), RGB(90, 107, 70), RGB(92, 91, 121)}},
    {1024, {RGB(0, 45, 134), RGB(90, 107, 70), RGB(92, 91, 121)}},
    {1027, {RGB(196, 219, 249), RGB(210, 223, 174), RGB(207, 207, 222)}},
    {1028, {RGB(101, 143, 224), RGB(161, 176, 128), RGB(169, 168, 191)}},
};
// Only the first colour of a row is given; the other two are zero, which is black.
// InitTranslatedColors of the 2005 look therefore reads m_clr[0] whatever the scheme.
const SchemeColor_t g_arrStudio2005Fixed[] = {
    {3039, {RGB(250, 249, 245)}}, {3040, {RGB(235, 231, 224)}}, {3041, {RGB(180, 182, 153)}},
    {3042, {RGB(163, 163, 124)}}, {3015, {RGB(252, 252, 249)}}, {3016, {RGB(246, 244, 236)}},
    {3017, {RGB(186, 186, 160)}}, {3018, {RGB(245, 245, 241)}}, {3019, {RGB(222, 222, 209)}},
    {3020, {RGB(165, 165, 127)}}, {2008, {RGB(138, 134, 122)}}, {3043, {RGB(251, 251, 249)}},
    {3044, {RGB(247, 245, 239)}},
};

} // namespace

// ---- Office 2003 ----

CExtPaintManagerOffice2003::CExtPaintManagerOffice2003() : m_nIdxClrBarLine(-1)
{
    m_nXpStyleFlags = 0x04;
    // Left, middle and right are 3015, 3016 and 3017, and for the rarely used items 3018, 3019 and
    // 3020. The assignments stand in another order, so check the names when changing one.
    m_nIdxClrMlaNormLeft = 3015;
    m_nIdxClrMlaNormRight = 3017;
    m_nIdxClrMlaNormMiddle = 3016;
    m_nIdxClrMlaRarelyLeft = 3018;
    m_nIdxClrMlaRarelyRight = 3020;
    m_nIdxClrMlaRarelyMiddle = 3019;
    for (int i = 0; i < 4; ++i)
        m_arrExpandGlyphs[i] = g_arrExpandGlyphsOffice2003[i];
}
CExtPaintManagerOffice2003::~CExtPaintManagerOffice2003()
{}

UINT CExtPaintManagerOffice2003::GetThemeNameStringId() const
{
    return 29752;
}

// The system's colours are used only with a themed application, known taskband colours and a level
// from 1 to 6. In high contrast the XP look decides.
bool CExtPaintManagerOffice2003::UsesOsColorsOffice2003() const
{
    if (IsHighContrast())
        return CExtPaintManagerXP::IsUsingOsThemeColors();
    const int nLevel = GetOsVisualStyleLevel();
    return g_PaintManager.m_UxTheme.IsAppThemed() && g_PaintManager.HasTaskbandColors() && nLevel >= 1 && nLevel <= 6;
}
bool CExtPaintManagerOffice2003::IsUsingOsThemeColors() const
{
    return UsesOsColorsOffice2003();
}

// (COLORREF)-1 stands for no tint; it comes back in high contrast and when there is no base colour
// from the system theme.
COLORREF CExtPaintManagerOffice2003::GetShadowTintColor()
{
    COLORREF clrBase;
    if (!IsHighContrast() && IsUsingOsThemeColors() && GetOsThemeBaseColor(&clrBase, NULL))
        return Hls(clrBase, 0, -0.6, 0.5);
    return (COLORREF)-1;
}
COLORREF CExtPaintManagerOffice2003::GetScrollBarSkinColor()
{
    return IsHighContrast() ? (COLORREF)-1 : GetColor(15);
}
double CExtPaintManagerOffice2003::GetScrollBarSkinLightness()
{
    return IsHighContrast() ? 0.0 : -0.5;
}

// Gives the base and the accent colour from which the tables are derived. False leaves both
// targets untouched, and either pointer may be NULL. With both NULL it only tells whether such
// colours are in use.
bool CExtPaintManagerOffice2003::GetOsThemeBaseColor(COLORREF* pBase, COLORREF* pSecond) const
{
    if (!IsUsingOsThemeColors())
        return false;
    if (pBase == NULL && pSecond == NULL)
        return true;
    const int nLevel = GetOsVisualStyleLevel();
    COLORREF clrBase, clrSecond;
    // These levels have a fixed pair of colours; the others take theirs from the taskband.
    if (nLevel >= 4 && nLevel <= 6) {
        clrBase = RGB(131, 175, 235);
        clrSecond = RGB(255, 200, 91);
    } else {
        // Taskband colours: 0 edge light, 2 edge shadow, 5 fill hint, 6 accent hint.
        const COLORREF* t = g_PaintManager.m_clrTaskband;
        // hA and sA only take values that are not needed. The base keeps the hue and saturation of
        // the fill and takes its lightness midway between the two edges: 0.9 and 0.5 give 0.7.
        double hFill, sFill, lFill, hA, sA, lLight, lShadow;
        RGB2HLS(t[5], &hFill, &sFill, &lFill);
        RGB2HLS(t[0], &hA, &sA, &lLight);
        RGB2HLS(t[2], &hA, &sA, &lShadow);
        clrBase = HLS2RGB(hFill, (lLight + lShadow) / 2.0, sFill);
        clrSecond = Hls(t[6], 0.01, 0, 0);
    }
    if (pBase != NULL)
        *pBase = clrBase;
    if (pSecond != NULL)
        *pSecond = clrSecond;
    return true;
}

// Runs in one of three ways: with 8 bits per pixel or less only 3014 is added, with system theme
// colours all is derived from the base and accent colour, and otherwise from the colours already
// in the table.
void CExtPaintManagerOffice2003::InitTranslatedColors()
{
    // An earlier run may have set these to numbers that belong to another colour scheme, so they
    // go back to none before the tables are filled again.
    m_nIdxClrBtnHoverLeft = m_nIdxClrBtnHoverRight = m_nIdxClrBtnPressedLeft = m_nIdxClrBtnPressedRight =
        m_nIdxClrBtnHovPresLeft = m_nIdxClrBtnHovPresRight = -1;
    m_nIdxClrBarLine = -1;
    g_PaintManager.InitUserExApi();
    CExtPaintManagerXP::InitTranslatedColors();
    // Sys ties a number directly to a system colour index. Put stores a new colour and ties the
    // number to the index it gets.
    auto Sys = [this](int nKey, int nSys) { m_mapColorTranslate.SetAt(nKey, nSys); };
    auto Put = [this](int nKey, COLORREF clr) { m_mapColorTranslate.SetAt(nKey, InstallColor(clr)); };
    // Copies the index that the other number has at this moment, so it has to run after that one
    // is set, and a later change there is not followed. A number without an entry gives
    // COLOR_BTNFACE.
    auto Same = [this](int nKey, int nOther) {
        int n = COLOR_BTNFACE;
        m_mapColorTranslate.Lookup(nOther, n);
        m_mapColorTranslate.SetAt(nKey, n);
    };
    if (GetDisplayBitsPerPixel() <= 8) {
        Put(3014, GetColor(16));
        return;
    }
    COLORREF B, A;
    // From here B is the base and A the accent colour; nearly all entries of this branch are
    // shades of these two.
    if (IsUsingOsThemeColors() && GetOsThemeBaseColor(&B, &A)) {
        const int nLevel = GetOsVisualStyleLevel();
        const COLORREF u1 = Hls(B, 0, 0.95, -0.05);
        const COLORREF o = Hls(WarmTowardsWhite(u1), 0, 0.06, 0.05);
        const COLORREF t = Hls(B, 0, 0.5, 0);
        const COLORREF q = ScaleChannels(B, 0.999, 0.995, 0.995);
        const COLORREF f = Hls(B, 0, 0.2, 0);
        const COLORREF v = Hls(A, 0.02, 0.6, 0.45);
        const COLORREF w = Hls(A, 0, -0.3, 0.45);
        const COLORREF k = Hls(Hls(Hls(B, 0, 0.2, 0), 0, -0.25, 0.1), 0, -0.5, 0);
        const COLORREF s = Hls(B, 0, -0.25, 0);
        const COLORREF G = ScaleChannels(B, 0.857, 0.857, 0.857);
        Put(1000, f);
        Put(1001, v);
        Sys(1002, COLOR_BTNFACE);
        // Stored once and shared by twelve numbers, 1003 to 1014, instead of twelve equal colours.
        const int nS = InstallColor(s);
        for (int n = 1003; n <= 1014; ++n)
            m_mapColorTranslate.SetAt(n, nS);
        Sys(1015, COLOR_WINDOWTEXT);
        Sys(1016, COLOR_WINDOWTEXT);
        Sys(1017, COLOR_GRAYTEXT);
        Sys(2007, COLOR_BTNTEXT);
        const int nBlack = InstallColor(RGB(0, 0, 0));
        m_mapColorTranslate.SetAt(1018, nBlack);
        m_mapColorTranslate.SetAt(1019, nBlack);
        Sys(1020, COLOR_GRAYTEXT);
        Sys(2011, COLOR_BTNFACE);
        Put(2012, G);
        Put(2000, f);
        Put(2001, o);
        Put(2002, G);
        Put(2003, w);
        const int nK = InstallColor(k);
        m_mapColorTranslate.SetAt(2004, nK);
        m_mapColorTranslate.SetAt(2005, nK);
        Put(2006, q);
        Put(2010, t);
        // 3001 and 3000 are the two ends of the dialog gradient, from the leading edge on. The
        // silver level 3 has its own pair of adjustments.
        Put(3000, nLevel == 3 ? Hls(B, 0, 0.845, 0.1) : Hls(B, 0, 0.43, 0));
        Put(3001, nLevel == 3 ? Hls(B, 0, 0.45, 0.1) : Hls(B, 0.02, 0.07, 0));
        Put(3010, Hls(B, 0, 0.98, 0));
        Put(3011, Hls(B, 0, -0.45, 0));
        Put(3003, Hls(B, 0, -0.6, 0));
        Put(3002, Hls(B, 0, 0.95, 0));
        Put(3004, Hls(B, 0, -0.1, 0));
        Put(3005, Hls(B, 0, -0.6, 0));
        Put(3006, Hls(A, 0, 0.85, 0));
        Put(3007, Hls(A, 0, -0.05, 0));
        Put(3008, Hls(A, 0, 0.3, 0));
        Put(3009, Hls(A, 0, -0.3, 0));
        Put(3012, Hls(B, 0, 0.97, 0));
        Put(3013, Hls(B, 0, -0.97, 0));
        Sys(3014, COLOR_3DSHADOW);
        const int nScheme = SchemeOfLevel(nLevel);
        // Here the shades of B give way to fixed colours per scheme. The loop has to run before
        // InstallOsButtonColors, which reads 3015 and 3017 back.
        for (const SchemeColor_t& e : g_arrOffice2003Fixed)
            Put(e.m_nIndex, e.m_clr[nScheme]);
        Put(3021, Hls(A, 0.05, 0.75, 0));
        Put(3022, Hls(A, -0.05, -0.02, 0));
        Put(3023, Hls(A, 0.02, 0.4, 0));
        Put(3024, Hls(A, -0.07, -0.31, 0));
        Put(3025, Hls(A, -0.07, -0.31, 0));
        Put(3026, Hls(A, 0.02, 0.4, 0));
        InstallOsButtonColors(B);
        // A number other than -1 makes PaintBarFace draw the line along a bar.
        m_nIdxClrBarLine = 3042;
        // Stored under the system index itself instead of a new one, so numbers tied to that
        // index, such as 1002 and 2011, take the new colour as well.
        InstallColor(B, COLOR_BTNFACE);
        InstallColor(Hls(B, 0, 0.45, 0.1), COLOR_3DLIGHT);
        InstallColor(Hls(B, 0, 0.75, 0), COLOR_BTNHIGHLIGHT);
        InstallColor(Hls(B, 0, -0.45, 0.1), COLOR_3DSHADOW);
        InstallColor(Hls(B, 0, -0.75, 0), COLOR_3DDKSHADOW);
        for (const SchemeColor_t& e : g_arrOffice2003Fixed1021)
            Put(e.m_nIndex, e.m_clr[nScheme]);
        // Has to follow the loop above, which sets the four numbers that are copied.
        Same(1025, 1023);
        Same(1026, 1024);
        Same(1030, 1027);
        Same(1029, 1028);
        return;
    }
    // From here on there are no system theme colours, and the table is built from itself. Low
    // numbers are system colour indices: 5 window, 15 button face, 16 button shadow, 20 button
    // highlight, 22 light 3D edge.
    auto C = [this](int n) { return GetColor(n); };
    Put(3000, BlendColorsPercent(C(15), C(5), 222));
    Sys(3001, COLOR_BTNFACE);
    Put(3010, RGB(255, 255, 255));
    Put(3011, Hls(C(5), 0, -0.36, -0.8));
    Put(3003, Hls(C(16), 0, 0.2, 0));
    Sys(3002, COLOR_WINDOW);
    Put(3004, Hls(C(16), 0, 0.7, 0.1));
    Put(3005, Hls(C(16), 0, -0.05, 0));
    // One stored colour serves 3006 and 3007, and the next one 3008 and 3009, so each of these
    // pairs has two equal ends.
    const int n3006 = InstallColor(Hls(C(2003), 0, 0.3, 0));
    m_mapColorTranslate.SetAt(3006, n3006);
    m_mapColorTranslate.SetAt(3007, n3006);
    const int n3008 = InstallColor(Hls(C(2003), 0, 0.6, 0));
    m_mapColorTranslate.SetAt(3008, n3008);
    m_mapColorTranslate.SetAt(3009, n3008);
    Sys(3012, COLOR_WINDOW);
    Sys(3013, COLOR_BTNTEXT);
    Sys(3014, COLOR_3DSHADOW);
    Put(3015, C(2001));
    Put(3016, Hls(C(2000), 0, 0.4, 0));
    // Has to stand before 3019, 3020 and 3044, which are made from it.
    Put(3017, Hls(C(2000), 0, -0.04, 0));
    Put(3018, BlendColorsPercent(C(5), C(2000), 500));
    Put(3019, Hls(C(3017), 0, 0.3, 0));
    Put(3020, Hls(C(3017), 0, -0.04, 0));
    Same(3043, 3015);
    Same(3044, 3017);
    // 3021 to 3024 all get the same colour, and 3025 and 3026 share another, so between these
    // pairs there is no gradient.
    for (int n = 3021; n <= 3024; ++n)
        Put(n, C(1001));
    Put(3025, C(2003));
    Put(3026, C(2003));
    Put(3027, C(16));
    Put(3028, C(22));
    Put(3029, C(16));
    Put(3030, C(20));
    Put(3031, C(22));
    Same(3032, 3030);
    Same(3033, 3031);
    Same(3034, 3027);
    Put(3035, C(20));
    Put(3036, C(22));
    Put(3037, C(2001));
    Put(3038, BlendColorsPercent(C(5), C(15), 550));
    Put(1021, BlendColorsPercent(C(15), C(5), 50));
    Put(1022, C(15));
    for (int n = 1023; n <= 1026; ++n)
        Sys(n, COLOR_WINDOWTEXT);
    Put(1027, BlendColorsPercent(C(15), C(5), 39));
    Put(1029, BlendColorsPercent(C(15), C(5), 70));
    Same(1028, 1029);
    Same(1030, 1027);
}

// Adds the button colours that belong to the base colour B and turns on the numbers for hovered
// and pressed buttons. Both the Office 2003 and the Studio 2005 tables call it, after 3015 and
// 3017 are in place.
void CExtPaintManagerOffice2003::InstallOsButtonColors(COLORREF B)
{
    auto Put = [this](int nKey, COLORREF clr) { m_mapColorTranslate.SetAt(nKey, InstallColor(clr)); };
    auto Same = [this](int nKey, int nOther) {
        int n = COLOR_BTNFACE;
        m_mapColorTranslate.Lookup(nOther, n);
        m_mapColorTranslate.SetAt(nKey, n);
    };
    Put(3027, Hls(B, 0.1, -0.55, 0));
    Put(3028, Hls(B, 0.02, -0.23, -0.25));
    Put(3029, Hls(B, 0.05, -0.6, 0));
    Put(3030, Hls(B, 0, 0.45, 0));
    Put(3031, B);
    Same(3032, 3030);
    Same(3033, 3031);
    Same(3034, 3027);
    Put(3035, Hls(B, 0, 0.55, 0.2));
    Put(3036, Hls(B, 0, -0.13, -0.15));
    // Stores the colours as they are now. The Studio 2008 look changes 3015 and 3017 later on, and
    // 3037 and 3038 keep the earlier ones.
    Put(3037, GetColor(3015));
    Put(3038, GetColor(3017));
    // InitTranslatedColors sets these six to -1 at its start, so they stay at none wherever this
    // method is not called.
    m_nIdxClrBtnHoverLeft = 3021;
    m_nIdxClrBtnHoverRight = 3022;
    m_nIdxClrBtnPressedLeft = 3023;
    m_nIdxClrBtnPressedRight = 3024;
    m_nIdxClrBtnHovPresLeft = 3025;
    m_nIdxClrBtnHovPresRight = 3026;
}

void CExtPaintManagerOffice2003::GetToolBarButtonOffset(SIZE& size, bool bHorz) const
{
    // Both members are set on each call, so the caller need not clear them. Only horizontal bars
    // outside high contrast get the shift by one pixel up.
    size.cx = 0;
    size.cy = (bHorz && !IsHighContrast()) ? -1 : 0;
}

bool CExtPaintManagerOffice2003::IsDialogBkgndThemed(CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerXP::IsDialogBkgndThemed(pHelper, lParam);
    // PaintDockerBkgndOrFill asks this before it fills anything, so with 8 bits or less it only
    // tries the parent's background.
    return GetDisplayBitsPerPixel() > 8;
}

// Draws the gradient over a fixed width and continues in its last colour. With a width of 1000 the
// gradient takes 0 to 686 and plain colour 3000 the rest; when mirrored it takes 314 to 1000. A
// narrower area gets the full range of colours squeezed into its own width.
bool CExtPaintManagerOffice2003::PaintDialogBkgnd(bool bClient, CDC& dc, const RECT& rc, const RECT& rcExtra,
                                                  LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintDialogBkgnd(bClient, dc, rc, rcExtra, lParam);
    const COLORREF a = GetColor(3001, NULL, lParam), b = GetColor(3000, NULL, lParam);
    if (a == b) {
        dc.FillSolidRect(&rc, a);
        return true;
    }
    enum
    {
        GRADIENT_WIDTH = 686
    };
    // The direction is read from the DC, as no window is passed in.
    const bool bRTL = (::GetLayout(dc.GetSafeHdc()) & LAYOUT_RTL) != 0;
    RECT rcGradient = rc, rcRest = rc;
    if (rc.right - rc.left > GRADIENT_WIDTH) {
        if (bRTL) {
            rcGradient.left = rc.right - GRADIENT_WIDTH;
            rcRest.right = rcGradient.left;
        } else {
            rcGradient.right = rc.left + GRADIENT_WIDTH;
            rcRest.left = rcGradient.right;
        }
    } else {
        // An empty rest, so that the fill below is skipped.
        rcRest.right = rcRest.left;
    }
    // The colours change places together with the side, so that b is the one that meets the rest
    // in both directions.
    PaintGradientRect(dc, rcGradient, bRTL ? b : a, bRTL ? a : b, false, 64);
    if (rcRest.left < rcRest.right) {
        // With 16 bits or less the rest goes through the gradient painter with b at both ends, so
        // its colour is made in the same way as the gradient's end and no edge shows.
        if (GetDisplayBitsPerPixel() > 16)
            dc.FillSolidRect(&rcRest, b);
        else
            PaintGradientRect(dc, rcRest, b, b, false, 64);
    }
    return true;
}

// Each dot: a square of colour 3002 with a lighter one of colour 3003 one
// pixel up and left on top of it; the bottom-right lighter square ends at the
// rectangle's corner.
void CExtPaintManagerOffice2003::PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data)
{
    // Only the panes of a status bar are drawn here; all other kinds of border come from the XP
    // look.
    if (data.Kind != ControlBarBordersPaintData_t::STATUS_PANE || IsHighContrast()) {
        CExtPaintManagerXP::PaintControlBarBorders(dc, data);
        return;
    }
    if (::IsRectEmpty(&data.Rect))
        return;
    // One colour for both pairs of edges gives a flat frame one pixel wide instead of a raised or
    // sunken one.
    COLORREF clr = GetColor(3014, data.Bar, data.LParam);
    dc.Draw3dRect(&data.Rect, clr, clr);
}

void CExtPaintManagerOffice2003::PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast() || GetDisplayBitsPerPixel() <= 8) {
        CExtPaintManagerXP::PaintResizingGripper(dc, rc, pHelper, lParam);
        return;
    }
    if (rc.left >= rc.right || rc.top >= rc.bottom || !dc.RectVisible(&rc))
        return;
    const COLORREF clrDark = GetColor(3002, pHelper, lParam), clrLight = GetColor(3003, pHelper, lParam);
    // The columns run from right to left with 3, 2 and 1 dots, six in all, and form a triangle in
    // the corner. With right and bottom at 100 the first column starts at x 98 with rows at 98, 94
    // and 90, and the last dot is at x 90.
    for (int nColumn = 0; nColumn < 3; ++nColumn)
        for (int nRow = 0; nRow < 3 - nColumn; ++nRow) {
            const int x = rc.right - 2 - 4 * nColumn, y = rc.bottom - 2 - 4 * nRow;
            // This square has to go first: the second one covers a quarter of it and leaves an
            // edge of three pixels. A dot is 3 pixels wide in all, so the step of 4 leaves one
            // pixel between dots.
            dc.FillSolidRect(x + 1, y + 1, 2, 2, clrDark);
            dc.FillSolidRect(x, y, 2, 2, clrLight);
        }
}

// Tries one source after the other: the parent's background, the bar or dock area the window
// belongs to, and last the dialog background. False means that nothing was painted.
bool CExtPaintManagerOffice2003::PaintDockerBkgndOrFill(bool bClient, CDC& dc, CWnd* pWnd, LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintDockerBkgndOrFill(bClient, dc, pWnd, lParam);
    if (PaintDockerParentBkgnd(bClient, dc, pWnd, lParam))
        return true;
    if (!IsDialogBkgndThemed(pWnd, lParam))
        return false;
    RECT rc;
    if (!GetDockerFillRect(bClient, pWnd, rc))
        return false;
    const HWND hWnd = pWnd->GetSafeHwnd();
    DockerBkgndSource_t src;
    // Without a bar to take part in, the window gets the dialog gradient over its own area.
    if (!FindDockerBkgndSource(hWnd, src))
        return PaintDialogBkgnd(bClient, dc, rc, rc, lParam);
    // True means that the bar's parts have painted the background already.
    if (ExtPaintBarBackgroundParts(hWnd, bClient, dc))
        return true;
    // The gradient is laid over the whole bar, not over this window, so that the window shows just
    // its slice and no seam appears. If the window starts 40 pixels right of the bar, rcBar.left
    // becomes -40.
    RECT rcBar;
    ::GetClientRect(src.m_hWndBar, &rcBar);
    ::MapWindowPoints(src.m_hWndBar, NULL, (POINT*)&rcBar, 2);
    if (bClient) {
        ::MapWindowPoints(NULL, hWnd, (POINT*)&rcBar, 2);
    } else {
        // Outside the client area the origin is the window's top left corner, so the screen
        // position is taken off instead of mapping to client coordinates.
        RECT rcWnd;
        ::GetWindowRect(hWnd, &rcWnd);
        ::OffsetRect(&rcBar, -rcWnd.left, -rcWnd.top);
    }
    // A floating bar has no frame edge to blend into, so it runs between the two dialog colours,
    // 3001 and 3000.
    if (src.m_bFloating) {
        COLORREF a = GetColor(3001, pWnd, lParam), b = GetColor(3000, pWnd, lParam);
        if ((::GetLayout(dc.GetSafeHdc()) & LAYOUT_RTL) != 0)
            std::swap(a, b);
        PaintGradientRect(dc, rcBar, a, b, true);
    } else {
        PaintGradientBkgnd(dc, rcBar.left, rcBar.top, rcBar.right, rcBar.bottom, src.m_bVertical, pWnd, lParam);
    }
    return true;
}

// The frame's client area in the client coordinates of one of its children.
static bool FrameClientIn(HWND hWnd, RECT& rc)
{
    // Climbs from the parent until a window that is no child is found, or a child that is itself a
    // frame, such as an MDI child. Without a parent the answer is false.
    HWND hFrame = ::GetParent(hWnd);
    while (hFrame != NULL && (::GetWindowLong(hFrame, GWL_STYLE) & WS_CHILD) != 0) {
        // The permanent lookup finds only windows that already have a C++ object and creates no
        // temporary one, so foreign windows on the way are passed over.
        CWnd* pWnd = CWnd::FromHandlePermanent(hFrame);
        if (pWnd != NULL && pWnd->IsFrameWnd())
            break;
        hFrame = ::GetParent(hFrame);
    }
    if (hFrame == NULL)
        return false;
    ::GetClientRect(hFrame, &rc);
    ::MapWindowPoints(hFrame, hWnd, (POINT*)&rc, 2);
    // An empty client area, as in a minimized frame, also answers false, and the callers then
    // paint nothing.
    return rc.left < rc.right && rc.top < rc.bottom;
}

// The dock bars along the frame's edges show one continuous dialog background.
void CExtPaintManagerOffice2003::PaintControlBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    // Looked up by name, so this code needs no header for that class. When the class is not
    // registered the result is NULL and the XP look paints.
    CRuntimeClass* pOuter = CRuntimeClass::FromName("CExtDockOuterBar");
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
    if (IsHighContrast() || pOuter == NULL || pWnd == NULL || !pWnd->IsKindOf(pOuter) || pWnd->GetSafeHwnd() == NULL
        || GetDisplayBitsPerPixel() <= 8) {
        CExtPaintManagerXP::PaintControlBkgnd(dc, rc, pHelper, lParam);
        return;
    }
    RECT rcArea;
    if (!FrameClientIn(pWnd->GetSafeHwnd(), rcArea) || !dc.RectVisible(&rcArea))
        return;
    // The area is that of the frame in the bar's own coordinates. Each bar thereby shows its part
    // of one picture, whatever its position.
    if (!PaintDockerParentBkgnd(true, dc, pHelper, lParam))
        PaintDialogBkgnd(true, dc, rcArea, rc, lParam);
}

// The frame (or the frame above the window) has an outer dock bar at its top.
static bool HasOuterTopDockBar(CWnd* pOwner)
{
    // An owner that is itself a frame is used as it is; for others the frame above is taken. A
    // missing owner stays NULL and answers false below.
    CWnd* pFrame = pOwner == NULL || pOwner->IsFrameWnd() ? pOwner : (CWnd*)pOwner->GetParentFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return false;
    CRuntimeClass* pOuter = CRuntimeClass::FromName("CExtDockOuterBar");
    CWnd* pTop = CWnd::FromHandlePermanent(::GetDlgItem(pFrame->GetSafeHwnd(), AFX_IDW_DOCKBAR_TOP));
    return pOuter != NULL && pTop != NULL && pTop->IsKindOf(pOuter);
}

// A tool bar shows the frame's background behind it and its own gradient face.
void CExtPaintManagerOffice2003::PaintControlBkgndIfTransparent(CDC& dc, const RECT& rc, CObject* pHelper,
                                                                LPARAM lParam)
{
    // Paints two layers: the frame's background over the whole bar, then for docked or forced tool
    // bars a face with round corners on top. The first layer stays visible at the corners, so the
    // order cannot be changed.
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
    IExtPaintBar* pBar = ExtPaintGetBar(pHelper);
    // All calls through pBar below depend on this flag, which also makes sure that the bar has a
    // window.
    const bool bToolBar = pBar != NULL && pBar->PaintBar_IsToolBar() && pWnd != NULL && pWnd->GetSafeHwnd() != NULL;
    // -1 matches no kind, so a helper that is no tool bar also leaves bMenuOrPanel false.
    const int nKind = bToolBar ? pBar->PaintBar_GetKind() : -1;
    const bool bForce = bToolBar && (pBar->PaintBar_GetOptions() & IExtPaintBar::PB_OPT_FORCE_ROW_BKGND) != 0;
    const bool bDocked = bToolBar && pBar->PaintBar_GetDockBar() != NULL && !pBar->PaintBar_IsFloating();
    const bool bMenuOrPanel = nKind == IExtPaintBar::PB_MENU_BAR || nKind == IExtPaintBar::PB_PANEL_BAR;
    // A bar without a dock site takes part when its owner frame docks along
    // an outer dock bar at the top (or with option bit 2).
    const bool bTakesPart =
        bToolBar
        && (bMenuOrPanel || bForce
            || (pBar->PaintBar_GetDockSite() != NULL ? bDocked : HasOuterTopDockBar(pWnd->GetOwner())));
    // A bar that takes no part first tries the background of its dock area, and only if that
    // paints nothing does the XP look take over.
    if (IsHighContrast() || !bTakesPart || GetDisplayBitsPerPixel() <= 8) {
        if (pWnd != NULL && !IsHighContrast() && IsDialogBkgndThemed(pHelper, lParam)
            && PaintDockerBkgndOrFill(true, dc, pWnd, lParam))
            return;
        CExtPaintManagerXP::PaintControlBkgndIfTransparent(dc, rc, pHelper, lParam);
        return;
    }
    const HWND hWnd = pWnd->GetSafeHwnd();
    RECT rcArea;
    if (!FrameClientIn(hWnd, rcArea) || !dc.RectVisible(&rcArea))
        return;
    // The frame's background behind the bar.
    PaintDockerBkgndOrFill(true, dc, pWnd, lParam);
    // Menu and panel bars show just the frame's background, without a face of their own. The same
    // holds for a bar that is not docked unless its option asks for the face.
    if (bMenuOrPanel || (!bDocked && !bForce))
        return;
    RECT rcBar;
    ::GetClientRect(hWnd, &rcBar);
    const bool bVertBar = pBar->PaintBar_IsDockedVertically();
    // Rounded corners of the theme's size (larger on Windows 9x); the corners
    // at the gripper's edge stay square.
    SIZE sizeCorner;
    // The size is a radius here: it is doubled for the region below, which expects the full width
    // and height of the corner ellipse.
    GetCornerRoundingSize(sizeCorner);
    if ((g_PaintManager.m_nOsFlagsA & 0x02) != 0) {
        // A corner of 2 becomes 5, while 0 stays square and anything above 4 is left alone. Width
        // and height are treated apart.
        if (sizeCorner.cx >= 1 && sizeCorner.cx <= 4)
            sizeCorner.cx += 3;
        if (sizeCorner.cy >= 1 && sizeCorner.cy <= 4)
            sizeCorner.cy += 3;
    }
    // One pixel is added at the right and bottom because the region leaves out its last column and
    // row.
    HRGN hRgn = ::CreateRoundRectRgn(rcBar.left, rcBar.top, rcBar.right + 1, rcBar.bottom + 1, 2 * sizeCorner.cx,
                                     2 * sizeCorner.cy);
    if ((pBar->PaintBar_GetBarStyle() & CBRS_GRIPPER) != 0 && bDocked) {
        // A plain strip joined to the region fills out the round corners next to the gripper. It
        // is at the top of a vertical bar, else at the left, and 2 pixels longer than the corner:
        // a corner of 5 gives a strip of 7.
        RECT rcSquare = rcBar;
        if (bVertBar)
            rcSquare.bottom = rcSquare.top + sizeCorner.cy + 2;
        else
            rcSquare.right = rcSquare.left + sizeCorner.cx + 2;
        HRGN hSquare = ::CreateRectRgnIndirect(&rcSquare);
        ::CombineRgn(hRgn, hRgn, hSquare, RGN_OR);
        ::DeleteObject(hSquare);
    }
    // Saved before the clipping is narrowed, so that RestoreDC brings back the former clip region.
    // The new region is only intersected with it, and can be deleted at once because the DC keeps
    // its own copy.
    const int nSaved = dc.SaveDC();
    ::ExtSelectClipRgn(dc.GetSafeHdc(), hRgn, RGN_AND);
    ::DeleteObject(hRgn);
    PaintBarFace(dc, rcBar, bVertBar, pHelper, lParam);
    dc.RestoreDC(nSaved);
}

void CExtPaintManagerOffice2003::PaintDockerBkgnd(CDC& dc, CObject* pHelper, LPARAM, const RECT& rc)
{
    // In high contrast nothing is painted here, so the area keeps what is already on it.
    if (IsHighContrast())
        return;
    PaintGradientBkgnd(dc, rc.left, rc.top, rc.right, rc.bottom, true, pHelper);
}

// The background of a tool bar button (the DC's origin at the bar's client
// area): the tool bar gradient, 3043 at the top and 3044 at the bottom.
void CExtPaintManagerOffice2003::PaintToolBarBkgndGradient(CDC& dc, CObject* pBarPart, LPARAM lParam)
{
    IExtPaintBarButton* pButton = ExtPaintGetBarButton(pBarPart);
    // Anything that is no bar button is left as it is, and so are all buttons in high contrast or
    // with 8 bits per pixel or less.
    if (pButton == NULL || IsHighContrast() || GetDisplayBitsPerPixel() < 9)
        return;
    IExtPaintBar* pBar = ExtPaintGetBar(pButton->PaintButton_GetBar());
    if (pBar == NULL)
        return;
    auto C = [&](int n) { return GetColor(n, pBarPart, lParam); };
    const RECT rcButton = pButton->PaintButton_GetRect();
    const bool bVertical = pBar->PaintBar_IsDockedVertically();
    RECT R = rcButton;
    ::InflateRect(&R, -1, -1);
    // The gradient is at least 21 pixels high. On a vertical bar its height comes from the
    // button's width, so a button 30 wide and 80 high has a gradient of 30 with plain colour
    // below.
    R.bottom = R.top + max(21L, bVertical ? rcButton.right - rcButton.left : rcButton.bottom - rcButton.top);
    if (bVertical) {
        PaintGradientRect(dc, R, C(3044), C(3043), true, 256);
        // Continues in 3044, the colour at the lower end of the gradient, so that a long button
        // shows no break.
        if (R.bottom < rcButton.bottom) {
            const RECT rcRest = {rcButton.left, R.bottom, rcButton.right, rcButton.bottom};
            dc.FillSolidRect(&rcRest, C(3044));
        }
        // Buttons on a vertical bar get their frame here, last, as the rest fill above reaches to
        // the button's edges.
        if (!pButton->PaintButton_HasNoFrame()) {
            const COLORREF clrFrame = C(2008);
            dc.Draw3dRect(&rcButton, clrFrame, clrFrame);
        }
        return;
    }
    if (pBar->PaintBar_GetKind() == IExtPaintBar::PB_MENU_BAR) {
        // This fill goes one row deeper than the gradient is allowed to. The clipping set below
        // keeps the gradient off the last row, so a line of colour 2001 stays visible there.
        const RECT rcFill = {rcButton.left + 1, rcButton.top + 1, rcButton.right - 1, rcButton.bottom};
        dc.FillSolidRect(&rcFill, C(2001));
        const HDC hDC = dc.GetSafeHdc();
        ::ExcludeClipRect(hDC, R.left, rcButton.bottom - 1, R.right, R.bottom);
        PaintGradientRect(dc, R, C(3044), C(3043), true, 256);
        ::SelectClipRgn(hDC, NULL);
        return;
    }
    // One pixel is left free on each side, outside the gradient, and no frame is drawn into it
    // here.
    RECT rcFace = rcButton;
    ::InflateRect(&rcFace, -1, -1);
    PaintGradientRect(dc, rcFace, C(3044), C(3043), true, 256);
}

// Chooses the colours in three steps: the two passed in, the three stops for system theme colours,
// or 3015 and 3017. bVertical is the direction in which the colours change, not that of the bar.
void CExtPaintManagerOffice2003::PaintGradientBkgnd(CDC& dc, int nLeft, int nTop, int nRight, int nBottom,
                                                    bool bVertical, CObject* pHelper, LPARAM lParam, COLORREF clr1,
                                                    COLORREF clr2)
{
    const RECT rc = {nLeft, nTop, nRight, nBottom};
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    // Both colours have to be given; with only one of them the look's own colours are used.
    if (clr1 != (COLORREF)-1 && clr2 != (COLORREF)-1) {
        PaintGradientRect(dc, rc, clr1, clr2, bVertical);
        return;
    }
    if (IsUsingOsThemeColors()) {
        // 3039 at the top (vertical) or left, 3040 at 5/11, 3041 at the far end.
        PaintGradientRectTwoStep(dc, rc, GetColor(3039, pHelper, lParam), GetColor(3040, pHelper, lParam),
                                 GetColor(3041, pHelper, lParam), bVertical, 5, 11);
        return;
    }
    // PaintGradientRect takes the lower colour first for a vertical gradient, so the order is
    // turned round to keep 3015 at the top, as it is at the left in the other case.
    const COLORREF c15 = GetColor(3015, pHelper, lParam), c17 = GetColor(3017, pHelper, lParam);
    if (bVertical)
        PaintGradientRect(dc, rc, c17, c15, true);
    else
        PaintGradientRect(dc, rc, c15, c17, false);
}

// ---- Office 2003 without the system's theme colours ----

CExtPaintManagerOffice2003NoThemes::CExtPaintManagerOffice2003NoThemes()
{}
CExtPaintManagerOffice2003NoThemes::~CExtPaintManagerOffice2003NoThemes()
{}
UINT CExtPaintManagerOffice2003NoThemes::GetThemeNameStringId() const
{
    return 29753;
}
// This one answer sets the look apart: the inherited code then finds no base colour, fills the
// table from the ordinary system colours and paints backgrounds with two colours instead of three.
bool CExtPaintManagerOffice2003NoThemes::IsUsingOsThemeColors() const
{
    return false;
}
COLORREF CExtPaintManagerOffice2003NoThemes::GetScrollBarSkinColor()
{
    return GetColor(15);
}
double CExtPaintManagerOffice2003NoThemes::GetScrollBarSkinLightness()
{
    return -0.7;
}

// ---- Visual Studio 2005 ----

CExtPaintManagerStudio2005::CExtPaintManagerStudio2005()
{}
CExtPaintManagerStudio2005::~CExtPaintManagerStudio2005()
{}
UINT CExtPaintManagerStudio2005::GetThemeNameStringId() const
{
    return 29754;
}
COLORREF CExtPaintManagerStudio2005::GetShadowTintColor()
{
    return IsHighContrast() ? (COLORREF)-1 : CExtPaintManagerOffice2003::GetShadowTintColor();
}
COLORREF CExtPaintManagerStudio2005::GetScrollBarSkinColor()
{
    if (IsHighContrast())
        return (COLORREF)-1;
    const int nLevel = GetOsVisualStyleLevel();
    // Level 2 has a skin colour of its own and the other levels share one. Level 0, without a
    // visual style, takes the button face from the Office 2003 look.
    if (nLevel == 2)
        return RGB(164, 164, 144);
    if (nLevel != 0)
        return RGB(0, 0, 128);
    return CExtPaintManagerOffice2003::GetScrollBarSkinColor();
}
double CExtPaintManagerStudio2005::GetScrollBarSkinLightness()
{
    if (IsHighContrast())
        return 0.0;
    return GetOsVisualStyleLevel() != 0 ? -0.7 : -0.5;
}

// Lets the base class decide and fill both colours first, then replaces them for certain levels.
// Level 3 is not among them and keeps the colours derived from the taskband.
bool CExtPaintManagerStudio2005::GetOsThemeBaseColor(COLORREF* pBase, COLORREF* pSecond) const
{
    const bool bRet = CExtPaintManagerOffice2003::GetOsThemeBaseColor(pBase, pSecond);
    if (!IsUsingOsThemeColors())
        return bRet;
    const int nLevel = GetOsVisualStyleLevel();
    if (nLevel != 1 && nLevel != 2 && nLevel != 4 && nLevel != 5 && nLevel != 6)
        return bRet;
    if (pBase != NULL)
        *pBase = RGB(225, 225, 210);
    // Only the accent depends on the level: level 2 has a green one, the others a blue one. The
    // base colour is the same for all five.
    if (pSecond != NULL)
        *pSecond = nLevel == 2 ? RGB(147, 160, 112) : RGB(49, 106, 197);
    return true;
}

// Starts from the finished Office 2003 table and replaces entries. With level 3 or without system
// theme colours the large block is skipped, so only the groups from 4000 and from 1021 change.
void CExtPaintManagerStudio2005::InitTranslatedColors()
{
    CExtPaintManagerOffice2003::InitTranslatedColors();
    if (GetDisplayBitsPerPixel() <= 8)
        return;
    auto Sys = [this](int nKey, int nSys) { m_mapColorTranslate.SetAt(nKey, nSys); };
    auto Put = [this](int nKey, COLORREF clr) { m_mapColorTranslate.SetAt(nKey, InstallColor(clr)); };
    auto Same = [this](int nKey, int nOther) {
        int n = COLOR_BTNFACE;
        m_mapColorTranslate.Lookup(nOther, n);
        m_mapColorTranslate.SetAt(nKey, n);
    };
    auto C = [this](int n) { return GetColor(n); };
    const bool bOs = IsUsingOsThemeColors();
    const int nLevel = GetOsVisualStyleLevel();
    COLORREF B = 0, A = 0;
    // B and A are read again because the Office 2003 code keeps its own in local variables. Level
    // 3 is left out so that it retains the silver colours.
    if (bOs && nLevel != 3 && GetOsThemeBaseColor(&B, &A)) {
        const COLORREF u1 = Hls(B, 0, 0.95, -0.05);
        const COLORREF t = WarmTowardsWhite(u1);
        const COLORREF q = ScaleChannels(B, 0.999, 0.995, 0.995);
        const COLORREF G = ScaleChannels(B, 0.857, 0.857, 0.857);
        const COLORREF v = Hls(A, 0, 0.7, 0), w = Hls(A, 0, 0.5, 0);
        Put(1000, B);
        Put(1001, v);
        Sys(1002, COLOR_BTNFACE);
        const int nT = InstallColor(t);
        // 1009 to 1011 are not in the list and keep the colour that the Office 2003 table gave
        // them.
        for (int n : {1003, 1004, 1005, 1006, 1007, 1008, 1012, 1013, 1014})
            m_mapColorTranslate.SetAt(n, nT);
        Sys(1015, COLOR_WINDOWTEXT);
        Sys(1016, COLOR_WINDOWTEXT);
        Sys(1017, COLOR_GRAYTEXT);
        Sys(2011, COLOR_BTNFACE);
        Put(2012, G);
        Sys(2007, COLOR_BTNTEXT);
        Put(2000, B);
        Put(2001, t);
        Put(2002, G);
        Put(2003, w);
        const int nA = InstallColor(A);
        m_mapColorTranslate.SetAt(2004, nA);
        m_mapColorTranslate.SetAt(2005, nA);
        Put(2006, q);
        Put(2010, B);
        Put(3000, Hls(B, 0, 0.8, 0));
        Put(3001, Hls(B, 0, 0.15, 0));
        Put(3010, Hls(B, 0, 0.98, 0));
        Put(3011, Hls(B, 0, -0.4, 0));
        Put(3003, Hls(B, 0, -0.2, 0));
        Put(3002, Hls(B, 0, 0.95, 0));
        Put(3004, Hls(B, 0, 0.6, 0));
        Put(3005, Hls(B, 0, -0.4, -0.4));
        // v serves 3006 and 3007 and w serves 3008 and 3009, and both are used again for the
        // button colours below.
        const int nV = InstallColor(v), nW = InstallColor(w);
        m_mapColorTranslate.SetAt(3006, nV);
        m_mapColorTranslate.SetAt(3007, nV);
        m_mapColorTranslate.SetAt(3008, nW);
        m_mapColorTranslate.SetAt(3009, nW);
        Put(3012, Hls(B, 0, 0.97, 0));
        Put(3013, Hls(B, 0, -0.97, 0));
        Sys(3014, COLOR_3DSHADOW);
        // Replaces some of the shades just stored, such as 3000, 3001, 3004 and 3005, with neutral
        // greys, so this has to come after them.
        if (nLevel == 5 || nLevel == 6) {
            Put(3004, RGB(236, 236, 236));
            Put(3005, RGB(160, 160, 160));
            Put(3000, RGB(251, 251, 251));
            Put(3001, RGB(240, 240, 240));
            Put(3039, RGB(251, 251, 251));
            Put(3040, RGB(244, 244, 244));
            Put(3041, RGB(242, 242, 242));
            Put(3042, RGB(242, 242, 242));
            Put(3015, RGB(252, 252, 252));
            Put(3016, RGB(248, 248, 248));
            Put(3017, RGB(241, 241, 241));
            Put(3018, Hls(RGB(252, 252, 252), 0, -0.1, 0));
            Put(3019, Hls(RGB(248, 248, 248), 0, -0.1, 0));
            Put(3020, Hls(RGB(241, 241, 241), 0, -0.1, 0));
            Put(2008, Hls(B, 0, -0.5, 0));
            Put(3043, Hls(B, 0, 0.98, 0));
            Put(3044, Hls(C(2000), 0, -0.2, -0.1));
        } else {
            // These rows have no columns per scheme, so the first colour is taken for all
            // remaining levels.
            for (const SchemeColor_t& e : g_arrStudio2005Fixed)
                Put(e.m_nIndex, e.m_clr[0]);
        }
        // Both ends of the hover colours are equal, as are those of the pressed ones, so buttons
        // look flat here instead of graded.
        m_mapColorTranslate.SetAt(3021, nV);
        m_mapColorTranslate.SetAt(3022, nV);
        for (int n = 3023; n <= 3026; ++n)
            m_mapColorTranslate.SetAt(n, nW);
        // Called a second time after the base class, now with this look's B and its new 3015 and
        // 3017, from which 3037 and 3038 are copied.
        InstallOsButtonColors(B);
        // The line along a bar takes 3005 here in place of the 3042 set by the base class.
        m_nIdxClrBarLine = 3005;
        // Replaces the colours under the system indices once more. The blends at the end of this
        // method read 15 and 16, so these lines have to stay before them.
        InstallColor(B, COLOR_BTNFACE);
        InstallColor(Hls(B, 0, 0.1, 0), COLOR_3DLIGHT);
        InstallColor(Hls(B, 0, 0.95, 0), COLOR_BTNHIGHLIGHT);
        InstallColor(Hls(B, 0, -0.3, -0.5), COLOR_3DSHADOW);
        InstallColor(Hls(B, 0, -0.7, -0.5), COLOR_3DDKSHADOW);
    }
    if (bOs) {
        if (nLevel == 2) {
            Put(4000, RGB(204, 199, 186));
            Put(4001, RGB(182, 195, 146));
            Put(4002, RGB(145, 160, 117));
        } else if (nLevel == 3) {
            Put(4000, RGB(240, 240, 245));
            Put(4001, RGB(211, 212, 221));
            Put(4002, RGB(166, 165, 191));
        } else if (nLevel == 5 || nLevel == 6) {
            GetOsThemeBaseColor(&B, NULL);
            Put(4000, Hls(B, 0, 0.8, 0));
            Put(4001, Hls(B, 0, 0.4, 0));
            Put(4002, Hls(B, 0, -0.15, 0));
        } else {
            Put(4000, RGB(204, 199, 186));
            Put(4001, RGB(59, 128, 237));
            Put(4002, RGB(49, 106, 197));
        }
    } else {
        // Without system theme colours the numbers follow the system's captions: 4000 the inactive
        // one, 4001 and 4002 both the active one.
        Sys(4000, COLOR_INACTIVECAPTION);
        Sys(4001, COLOR_ACTIVECAPTION);
        Sys(4002, COLOR_ACTIVECAPTION);
    }
    // Overwrites what the Office 2003 table stored for 1021 to 1030, at all levels. Here 8 is the
    // window text colour.
    Put(1021, BlendColorsPercent(C(15), C(5), 50));
    Put(1022, BlendColorsPercent(C(16), C(5), 60));
    Put(1023, C(8));
    Put(1024, C(8));
    Same(1025, 1023);
    Same(1026, 1024);
    Put(1027, BlendColorsPercent(C(15), C(5), 39));
    Put(1029, BlendColorsPercent(C(16), C(5), 60));
    Same(1028, 1029);
    Same(1030, 1027);
}

// ---- Visual Studio 2008 ----

namespace {
// The position in this list is the position in m_arrBitmaps, so the numbers are not to be sorted.
// The last one is loaded apart from the others because it depends on the system colours.
const UINT g_arrStudio2008BitmapIds[CExtPaintManagerStudio2008::STUDIO2008_BITMAP_COUNT] = {30616, 30617, 30619,
                                                                                            30618, 30620, 30621};

// One selection bitmap, magenta made transparent; empty when the resource is missing.
bool LoadStudio2008Bitmap(CExtBitmap& bmp, UINT nId, COLORREF clrRecolor = (COLORREF)-1)
{
    // Emptied first, as the last bitmap is loaded again with each change of colours, and a failure
    // then leaves no old picture behind.
    bmp.Empty();
    if (!bmp.LoadBitmapResource(MAKEINTRESOURCE(nId), RT_BITMAP, NULL, false) || !bmp.Make32()) {
        bmp.Empty();
        return false;
    }
    // Done before magenta is made transparent, since the call is given magenta as its key colour.
    if (clrRecolor != (COLORREF)-1)
        bmp.Colorize(RGB(255, 0, 255), clrRecolor);
    bmp.MakeColorTransparent(RGB(255, 0, 255));
    return true;
}
} // namespace

CExtPaintManagerStudio2008::CExtPaintManagerStudio2008()
{
    // Leaves out the last bitmap, which InitTranslatedColors loads.
    for (int i = 0; i < STUDIO2008_BITMAP_COUNT - 1; ++i)
        LoadStudio2008Bitmap(m_arrBitmaps[i], g_arrStudio2008BitmapIds[i]);
}
CExtPaintManagerStudio2008::~CExtPaintManagerStudio2008()
{
    for (int i = STUDIO2008_BITMAP_COUNT - 1; i >= 0; --i)
        m_arrBitmaps[i].Empty();
}
UINT CExtPaintManagerStudio2008::GetThemeNameStringId() const
{
    return 29755;
}
int CExtPaintManagerStudio2008::GetOptionalMetric() const
{
    return 28;
}

// Refines the finished Studio 2005 table and reloads the last bitmap. That load stands before the
// test for 8 bits, so the bitmap is there at low colour depths as well.
void CExtPaintManagerStudio2008::InitTranslatedColors()
{
    CExtPaintManagerStudio2005::InitTranslatedColors();
    // The last bitmap serves the classic look: it takes the highlight's hue there.
    const bool bHighlight =
        GetDisplayBitsPerPixel() > 8 && GetOsVisualStyleLevel() == 0 && !g_PaintManager.IsWinVistaOrLater();
    LoadStudio2008Bitmap(m_arrBitmaps[STUDIO2008_BITMAP_COUNT - 1],
                         g_arrStudio2008BitmapIds[STUDIO2008_BITMAP_COUNT - 1],
                         bHighlight ? ::GetSysColor(COLOR_HIGHLIGHT) : (COLORREF)-1);
    auto Sys = [this](int nKey, int nSys) { m_mapColorTranslate.SetAt(nKey, nSys); };
    auto Put = [this](int nKey, COLORREF clr) { m_mapColorTranslate.SetAt(nKey, InstallColor(clr)); };
    // The base class adds little at this depth, so these two are tied to system colours and
    // nothing else is changed.
    if (GetDisplayBitsPerPixel() <= 8) {
        Sys(5000, COLOR_3DSHADOW);
        Sys(5001, COLOR_WINDOW);
        return;
    }
    const int nLevel = GetOsVisualStyleLevel();
    // One colour for 3015 to 3017; 3018 to 3020 the same a little darker.
    auto Bands = [&](COLORREF c15, COLORREF c16, COLORREF c17) {
        // 3018 to 3020 are made from the values passed in, not read back from the table, so the
        // order of these lines does not matter.
        Put(3015, c15);
        Put(3016, c16);
        Put(3017, c17);
        Put(3018, Hls(c15, 0, -0.1, 0));
        Put(3019, Hls(c16, 0, -0.1, 0));
        Put(3020, Hls(c17, 0, -0.1, 0));
    };
    // Without a visual style 3015 to 3020 stay as the base class made them; only 5000 and 5001 are
    // added, from the button shadow and the window colour.
    if (nLevel == 0) {
        Put(5000, GetColor(16));
        Put(5001, GetColor(5));
    } else {
        // Per level 1 to 4 and then any other: the bands 3015 to 3017, 5000, 5001.
        static const COLORREF kLevelColors[5][5] = {
            {RGB(241, 241, 241), RGB(241, 241, 241), RGB(241, 241, 241), RGB(197, 194, 184), RGB(255, 255, 255)},
            {RGB(247, 246, 239), RGB(242, 240, 229), RGB(233, 230, 214), RGB(197, 194, 184), RGB(255, 255, 255)},
            {RGB(232, 233, 242), RGB(216, 216, 227), RGB(193, 193, 211), RGB(110, 109, 143), RGB(255, 255, 255)},
            {RGB(247, 246, 248), RGB(241, 240, 242), RGB(241, 240, 242), RGB(193, 193, 196), RGB(255, 255, 255)},
            {RGB(243, 245, 248), RGB(233, 236, 250), RGB(213, 217, 231), RGB(170, 171, 190), RGB(252, 252, 252)},
        };
        const bool bKnownLevel = nLevel >= 1 && nLevel <= 4;
        // Levels 1 to 4 use rows 0 to 3, and others such as 5 and 6 use row 4.
        const COLORREF* c = kLevelColors[bKnownLevel ? nLevel - 1 : 4];
        // Replaces the greys that the Studio 2005 table has for these levels with bluish ones.
        // Levels 1 to 4 keep their dialog and background gradients.
        if (!bKnownLevel) {
            Put(3004, RGB(195, 202, 218));
            Put(3005, RGB(233, 236, 250));
            Put(3000, RGB(244, 247, 252));
            Put(3001, RGB(233, 236, 250));
            Put(3039, RGB(250, 250, 253));
            Put(3040, RGB(223, 227, 241));
            Put(3041, RGB(196, 203, 219));
            Put(3042, RGB(181, 190, 206));
        }
        Bands(c[0], c[1], c[2]);
        Put(5000, c[3]);
        Put(5001, c[4]);
    }
    // Follows the choice made for the last bitmap: where that took the highlight's hue, the text
    // turns to the highlight text colour so that it can be read on it.
    if (nLevel != 0 || g_PaintManager.IsWinVistaOrLater())
        Sys(1019, COLOR_WINDOWTEXT);
    else
        Sys(1019, COLOR_HIGHLIGHTTEXT);
}

// Draws the gradient across the thickness of the bar, from top to bottom for a horizontal one, and
// then the line near its far edge.
void CExtPaintManagerOffice2003::PaintBarFace(CDC& dc, const RECT& rcBar, bool bVertBar, CObject* pHelper,
                                              LPARAM lParam)
{
    PaintGradientBkgnd(dc, rcBar.left, rcBar.top, rcBar.right, rcBar.bottom, !bVertBar, pHelper, lParam);
    // -1 means that the table in use has no colour for the line; this is so without system theme
    // colours and with 8 bits per pixel or less.
    if (m_nIdxClrBarLine < 0)
        return;
    // One pixel thick and one pixel in from the edge. A horizontal bar ending at 28 has it from 26
    // to 27, and a vertical one ending at 30 has it from 28 to 29.
    RECT rcLine = rcBar;
    if (bVertBar) {
        rcLine.left = rcBar.right - 2;
        rcLine.right = rcLine.left + 1;
    } else {
        rcLine.top = rcBar.bottom - 2;
        rcLine.bottom = rcLine.top + 1;
    }
    dc.FillSolidRect(&rcLine, GetColor(m_nIdxClrBarLine, pHelper, lParam));
}
