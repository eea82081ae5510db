// The colour schemes that follow the system's visual style: the native look's
// translated colours, Office 2003 and the Studio looks with the system's theme
// colours, index by index, each expected colour worked out from the scheme's
// recipe (the level and the base colours forced by the test).
#include "PaintTestUtil.h"

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <map>

namespace {

// RGB() leaves the top byte zero, so no mixed colour can equal this value. It has three uses: a
// forced base colour that was not set, the start value of results a call must fill in, and the
// expected answer of a query that has no colour to give.
const COLORREF NONE = (COLORREF)-1;

// A look that believes the system's visual style of the given level gives
// it its colours, on a true-colour screen outside high contrast.
template <class T>
class COsLook : public T
{
public:
    // Both switches are plain fields read through the overrides below. The tests set them before
    // OnSysColorChange(), because that call builds the colour table; changing them afterwards
    // would leave the old table in place.
    int nLevel = 1;
    bool bOs = true;
    bool IsUsingOsThemeColors() const override { return bOs; }
    int GetOsVisualStyleLevel() const override { return nLevel; }
    // Pinned to false so that the contrast setting of the machine running the tests cannot switch
    // the look to another recipe.
    bool IsHighContrast() const override { return false; }
};

// The same with base and second colours of the test's choice (NONE: the
// look's own).
template <class T>
class COsBaseLook : public COsLook<T>
{
public:
    // Setting base is what turns the forcing on. With base left at NONE, second is ignored; with
    // base set and second left at NONE, the caller is handed NONE as the second colour, so the two
    // are set as a pair.
    COLORREF base = NONE, second = NONE;
    bool GetOsThemeBaseColor(COLORREF* pBase, COLORREF* pSecond) const override
    {
        // Falls back to the look's own rule, which lets one test table mix forced pairs with the
        // built-in one. Either pointer may be NULL when a caller wants just one of the colours.
        if (base == NONE)
            return T::GetOsThemeBaseColor(pBase, pSecond);
        if (pBase != NULL)
            *pBase = base;
        if (pSecond != NULL)
            *pSecond = second;
        return true;
    }
};

// What a colour index must give: a colour, an alias of a system index, or
// the very entry of another index.
struct Want
{
    // VALUE compares the final colour and does not care how the look stores it. SYS and SAME
    // compare table entries instead, so a private copy of the right colour fails them.
    enum Kind
    {
        VALUE,
        SYS,
        SAME
    } kind;
    // For SYS this is the system colour index, for SAME the other scheme index; for VALUE it stays
    // 0. In the same way clr is meaningful for VALUE alone and is 0 otherwise, so code that reads
    // clr back from a scheme must pick an index written by Val().
    int n;
    COLORREF clr;
};
// Schemes are built in layers: a function takes another look's map and writes over the indexes
// that differ. The last write to an index wins, so the order of statements in the builders
// matters.
typedef std::map<int, Want> Scheme;

void Val(Scheme& m, int i, COLORREF clr)
{
    // Assignment through [] inserts or replaces the whole record, kind included. A Val() over an
    // earlier Sys() or Same() therefore leaves nothing of the alias behind.
    m[i] = {Want::VALUE, 0, clr};
}
void Vals(Scheme& m, std::initializer_list<int> indexes, COLORREF clr)
{
    for (int i : indexes)
        Val(m, i, clr);
}
void Sys(Scheme& m, int i, int nSys)
{
    m[i] = {Want::SYS, nSys, 0};
}
void Same(Scheme& m, int i, int nOther)
{
    m[i] = {Want::SAME, nOther, 0};
}

int Entry(CExtPaintManager& pm, int nIndex)
{
    // The expectation is not fatal, so after a failed lookup the function still returns. Two
    // failed lookups could then compare equal in a SAME check, but the failure has already been
    // recorded here.
    int n = -1;
    EXPECT_TRUE(pm.LookupTranslatedColor(nIndex, n)) << nIndex;
    return n;
}

void Check(CExtPaintManager& pm, const Scheme& m)
{
    // Walks the expected indexes, not the look's table. An index the look defines but the scheme
    // leaves out goes unnoticed, so a new index needs its own line in the matching builder.
    for (const auto& [nIndex, want] : m) {
        SCOPED_TRACE(nIndex);
        switch (want.kind) {
            case Want::VALUE: EXPECT_EQ(pm.GetColor(nIndex), want.clr); break;
            case Want::SYS: EXPECT_EQ(Entry(pm, nIndex), want.n); break;
            case Want::SAME: EXPECT_EQ(Entry(pm, nIndex), Entry(pm, want.n)); break;
        }
    }
}

COLORREF H(COLORREF clr, double h, double l, double s)
{
    // The order is hue, lightness, saturation, each a signed shift. Comparisons are exact to the
    // last bit of a channel, so an expected colour has to go through the same sequence of
    // adjustments as the look's, not merely an equivalent one.
    return HLS_Adjust(clr, h, l, s);
}

// n/100 of a and the rest of b (n/1000 from 100 on), rounded.
COLORREF Blend(COLORREF a, COLORREF b, int n)
{
    // The size of n selects the scale, so 100 means a tenth and not the whole. Blending 200 with
    // 100 gives 130 for n = 30, and 114 for n = 143, which is 14.3 %.
    const int d = n < 100 ? 100 : 1000;
    // Adding half the divisor before the integer division rounds to nearest. For 225 and 255 at n
    // = 50 the sum is 24000 + 50, and division by 100 gives 240; for 210 and 255 it is 23250 + 50,
    // which gives 233.
    auto ch = [&](int x, int y) { return (x * n + y * (d - n) + d / 2) / d; };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// Red 40 % and green 20 % of the way to 255.
COLORREF Warm(COLORREF c)
{
    // Moving a part of the remaining distance can never pass 255, so no clamping is needed. Red
    // 155 becomes 155 + 40 = 195, green 205 becomes 205 + 10 = 215, and blue is kept. MulDiv
    // rounds to nearest.
    return RGB(GetRValue(c) + MulDiv(255 - GetRValue(c), 40, 100), GetGValue(c) + MulDiv(255 - GetGValue(c), 20, 100),
               GetBValue(c));
}

COLORREF Scale(COLORREF c, double r, double g, double b)
{
    // The casts cut the fraction off, unlike the rounding in Blend(). RGB(225, 225, 210) scaled by
    // 0.857 gives 192.825 and 179.97, hence RGB(192, 192, 179); rounding would give 193 and 180
    // and fail the exact comparison.
    return RGB((int)(GetRValue(c) * r), (int)(GetGValue(c) * g), (int)(GetBValue(c) * b));
}

// Fixed Office 2003 sets: blue, olive, silver.
int SetOfLevel(int nLevel)
{
    // Any level other than 2 and 3 falls to column 0, so levels 1, 4, 5 and 6 share the blue set.
    return nLevel == 2 ? 1 : nLevel == 3 ? 2 : 0;
}
// These colours do not depend on the base colour, which is why they are literals here and not part
// of the recipe. 1025 and 1026 have no row because they share the entries of 1023 and 1024.
const struct
{
    int index;
    // The column order is the one SetOfLevel() returns: 0 blue, 1 olive, 2 silver.
    COLORREF clr[3];
} g_office2003Sets[] = {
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
    {1021, {RGB(221, 236, 254), RGB(243, 242, 231), RGB(238, 238, 244)}},
    {1022, {RGB(74, 122, 201), RGB(190, 198, 152), RGB(177, 176, 195)}},
    {1023, {RGB(0, 45, 134), RGB(90, 107, 70), RGB(92, 91, 121)}},
    {1024, {RGB(0, 45, 134), RGB(90, 107, 70), RGB(92, 91, 121)}},
    {1027, {RGB(196, 219, 249), RGB(210, 223, 174), RGB(207, 207, 222)}},
    {1030, {RGB(196, 219, 249), RGB(210, 223, 174), RGB(207, 207, 222)}},
    {1028, {RGB(101, 143, 224), RGB(161, 176, 128), RGB(169, 168, 191)}},
    {1029, {RGB(101, 143, 224), RGB(161, 176, 128), RGB(169, 168, 191)}},
};
COLORREF Office2003Set(int nIndex, int nLevel)
{
    // An index without a row records a test failure and yields NONE, so a mistyped index in a
    // builder shows up by number and does not silently compare against some other row.
    for (const auto& e : g_office2003Sets)
        if (e.index == nIndex)
            return e.clr[SetOfLevel(nLevel)];
    ADD_FAILURE() << nIndex;
    return NONE;
}

// Office 2003 with the system's theme colours: base B, second A, level L.
Scheme Office2003Os(int L, COLORREF B, COLORREF A)
{
    Scheme m;
    // o is made in two steps from u1: warmed first, then adjusted. k runs three adjustments in a
    // row, and since each returns whole channel values, folding them into one call could change
    // the last digit. Scale() makes q and G, so those two are truncated.
    const COLORREF u1 = H(B, 0, 0.95, -0.05), o = H(Warm(u1), 0, 0.06, 0.05), t = H(B, 0, 0.5, 0),
                   q = Scale(B, 0.999, 0.995, 0.995), f = H(B, 0, 0.2, 0), v = H(A, 0.02, 0.6, 0.45),
                   w = H(A, 0, -0.3, 0.45), k = H(H(H(B, 0, 0.2, 0), 0, -0.25, 0.1), 0, -0.5, 0),
                   s = H(B, 0, -0.25, 0), G = Scale(B, 0.857, 0.857, 0.857);
    Val(m, 1000, f);
    Val(m, 1001, v);
    Sys(m, 1002, 15);
    // All twelve indexes take the one colour s. Studio2005Os() later replaces nine of them and
    // lets 1009 to 1011 keep this value.
    for (int i = 1003; i <= 1014; i++)
        Val(m, i, s);
    Sys(m, 1015, 8);
    Sys(m, 1016, 8);
    Sys(m, 1017, 17);
    Sys(m, 2007, 18);
    Vals(m, {1018, 1019}, RGB(0, 0, 0));
    Sys(m, 1020, 17);
    Sys(m, 2011, 15);
    Val(m, 2012, G);
    Val(m, 2000, f);
    Val(m, 2001, o);
    Val(m, 2002, G);
    Val(m, 2003, w);
    Vals(m, {2004, 2005}, k);
    Val(m, 2006, q);
    Val(m, 2010, t);
    // Level 3 has its own shifts for this pair. Apart from the choice of column in
    // Office2003Set(), these two lines are the only place where the level changes the recipe.
    Val(m, 3000, L == 3 ? H(B, 0, 0.845, 0.1) : H(B, 0, 0.43, 0));
    Val(m, 3001, L == 3 ? H(B, 0, 0.45, 0.1) : H(B, 0.02, 0.07, 0));
    Val(m, 3010, H(B, 0, 0.98, 0));
    Val(m, 3011, H(B, 0, -0.45, 0));
    Val(m, 3003, H(B, 0, -0.6, 0));
    Val(m, 3002, H(B, 0, 0.95, 0));
    Val(m, 3004, H(B, 0, -0.1, 0));
    Val(m, 3005, H(B, 0, -0.6, 0));
    Val(m, 3006, H(A, 0, 0.85, 0));
    Val(m, 3007, H(A, 0, -0.05, 0));
    Val(m, 3008, H(A, 0, 0.3, 0));
    Val(m, 3009, H(A, 0, -0.3, 0));
    Val(m, 3012, H(B, 0, 0.97, 0));
    Val(m, 3013, H(B, 0, -0.97, 0));
    Sys(m, 3014, 16);
    // Taken from the fixed set whatever the base is: with the greenish base RGB(120, 140, 90) at
    // level 1, 3039 is still RGB(221, 236, 254).
    for (int i : {3039, 3040, 3041, 3042, 3043, 3044, 3015, 3016, 3017, 3018, 3019, 3020, 2008})
        Val(m, i, Office2003Set(i, L));
    Val(m, 3021, H(A, 0.05, 0.75, 0));
    Val(m, 3022, H(A, -0.05, -0.02, 0));
    Val(m, 3023, H(A, 0.02, 0.4, 0));
    Vals(m, {3024, 3025}, H(A, -0.07, -0.31, 0));
    Val(m, 3026, H(A, 0.02, 0.4, 0));
    Val(m, 3027, H(B, 0.1, -0.55, 0));
    Val(m, 3028, H(B, 0.02, -0.23, -0.25));
    Val(m, 3029, H(B, 0.05, -0.6, 0));
    Val(m, 3030, H(B, 0, 0.45, 0));
    Val(m, 3031, B);
    // Checked as shared entries: 3032 to 3034 must lead to the very table entries of 3030, 3031
    // and 3027, not to equal colours stored twice.
    Same(m, 3032, 3030);
    Same(m, 3033, 3031);
    Same(m, 3034, 3027);
    Val(m, 3035, H(B, 0, 0.55, 0.2));
    Val(m, 3036, H(B, 0, -0.13, -0.15));
    // The same colours as 3015 and 3017, but written as values. That matters for Studio 2008,
    // where 3015 and 3017 change later and these two must not follow.
    Val(m, 3037, Office2003Set(3015, L));
    Val(m, 3038, Office2003Set(3017, L));
    // The scheme also replaces five system indexes themselves. COLOR_BTNFACE is 15, the index that
    // 1002 and 2011 are expected to alias, and COLOR_3DSHADOW is 16, the alias target of 3014.
    Val(m, COLOR_BTNFACE, B);
    Val(m, COLOR_3DLIGHT, H(B, 0, 0.45, 0.1));
    Val(m, COLOR_BTNHIGHLIGHT, H(B, 0, 0.75, 0));
    Val(m, COLOR_3DSHADOW, H(B, 0, -0.45, 0.1));
    Val(m, COLOR_3DDKSHADOW, H(B, 0, -0.75, 0));
    for (int i : {1021, 1022, 1023, 1024, 1027, 1028, 1029, 1030})
        Val(m, i, Office2003Set(i, L));
    Same(m, 1025, 1023);
    Same(m, 1026, 1024);
    return m;
}

void ExpectOsButtonGradients(const CExtPaintManagerOffice2003& pm, int nBarLine)
{
    // The two arrays are matched by position, so a member and its index have to keep the same
    // slot. The bar line is a parameter because the looks differ: 3042 with the Office 2003
    // recipe, 3005 with Studio 2005's own.
    const int expected[7] = {3021, 3022, 3023, 3024, 3025, 3026, nBarLine};
    const int actual[7] = {pm.m_nIdxClrBtnHoverLeft,    pm.m_nIdxClrBtnHoverRight,  pm.m_nIdxClrBtnPressedLeft,
                           pm.m_nIdxClrBtnPressedRight, pm.m_nIdxClrBtnHovPresLeft, pm.m_nIdxClrBtnHovPresRight,
                           pm.m_nIdxClrBarLine};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(actual[i], expected[i]) << i;
}

} // namespace

// Office 2003 with the system's theme colours, at each level: the base and
// second colours the test gives, and at level 4 the look's own pair.
TEST(ColorSchemes, Office2003WithTheSystemsThemeColours)
{
    // Has to stand before OnSysColorChange(), because the look chooses its recipe by colour depth;
    // at 8 bits Office 2003 does not even have an entry for 3000.
    ScopedBitsPerPixel depth(32);
    const struct
    {
        int level;
        // Levels 1 and 2 get the same pair, so what differs between them is the fixed set, blue
        // against olive. Level 3 reaches the separate shifts for 3000 and 3001. Level 6 is given
        // by hand the pair that level 4 is expected to find on its own.
        COLORREF base, second; // NONE: the look's own
    } cases[] = {
        {1, RGB(120, 140, 90), RGB(230, 210, 80)},  {2, RGB(120, 140, 90), RGB(230, 210, 80)},
        {3, RGB(200, 180, 150), RGB(60, 90, 200)},  {4, NONE, NONE},
        {6, RGB(131, 175, 235), RGB(255, 200, 91)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        COsBaseLook<CExtPaintManagerOffice2003> pm;
        pm.nLevel = c.level;
        pm.base = c.base;
        pm.second = c.second;
        pm.OnSysColorChange();
        COLORREF B = NONE, A = NONE;
        // Fatal, because the whole expected scheme is computed from B and A; going on with NONE in
        // them would bury the cause under dozens of colour mismatches.
        ASSERT_TRUE(pm.GetOsThemeBaseColor(&B, &A));
        if (c.base == NONE) {
            EXPECT_EQ(B, RGB(131, 175, 235));
            EXPECT_EQ(A, RGB(255, 200, 91));
        }
        Check(pm, Office2003Os(c.level, B, A));
        ExpectOsButtonGradients(pm, 3042);
        EXPECT_EQ(pm.GetShadowTintColor(), H(B, 0, -0.6, 0.5));
        EXPECT_EQ(pm.GetScrollBarSkinColor(), B);
        EXPECT_EQ(pm.GetScrollBarSkinLightness(), -0.5);
    }
}

// The base colour of the levels below 4 comes from the taskband colours: the
// fill hint's hue and saturation at the mean lightness of the edge light and
// edge shadow colours; the second is the accent hint with its hue moved by
// 0.01. Levels 4 to 6 have a fixed pair; without the system's colours there
// is none.
TEST(ColorSchemes, Office2003BaseColoursFromTheTaskband)
{
    // The taskband colours sit in the global paint manager, which other tests share. They are put
    // back by the last line of the test, so the checks in between use EXPECT: a failing ASSERT
    // would return early and leave the altered colours behind.
    COLORREF saved[7];
    memcpy(saved, g_PaintManager.m_clrTaskband, sizeof(saved));
    const COLORREF light = RGB(240, 200, 160), shadow = RGB(40, 60, 20), fill = RGB(30, 120, 200),
                   accent = RGB(200, 100, 50);
    // Four slots take part: 0 the light edge, 2 the shadow edge, 5 the fill and 6 the accent. Each
    // gets a different colour, so a look that read the wrong slot would give a different result.
    g_PaintManager.m_clrTaskband[0] = light;
    g_PaintManager.m_clrTaskband[2] = shadow;
    g_PaintManager.m_clrTaskband[5] = fill;
    g_PaintManager.m_clrTaskband[6] = accent;
    // h and s only catch results that are not needed; from the two edge colours just the lightness
    // is used.
    double hFill, sFill, lFill, h, s, lLight, lShadow;
    RGB2HLS(fill, &hFill, &sFill, &lFill);
    RGB2HLS(light, &h, &s, &lLight);
    RGB2HLS(shadow, &h, &s, &lShadow);
    // Mind the argument orders: RGB2HLS() fills hue, saturation, lightness, while HLS2RGB() takes
    // hue, lightness, saturation. With lightness as half of largest plus smallest channel, the
    // edges have 200 and 40 of 255, so the base gets 120, where the fill itself has 115.
    const COLORREF base = HLS2RGB(hFill, (lLight + lShadow) / 2, sFill), second = H(accent, 0.01, 0, 0);
    COsLook<CExtPaintManagerOffice2003> pm;
    // One object serves all levels without OnSysColorChange(): the pair is worked out from the
    // level and the taskband colours at the time of the call, not kept from the last table build.
    for (int nLevel : {1, 2, 3, 4, 5, 6}) {
        pm.nLevel = nLevel;
        COLORREF B = NONE, A = NONE;
        EXPECT_TRUE(pm.GetOsThemeBaseColor(&B, &A));
        EXPECT_EQ(B, nLevel >= 4 ? RGB(131, 175, 235) : base) << nLevel;
        EXPECT_EQ(A, nLevel >= 4 ? RGB(255, 200, 91) : second) << nLevel;
    }
    pm.bOs = false;
    // A recognisable start value shows that a refused call returns false and leaves the caller's
    // variable as it was. The NULL shows that the second colour may be omitted.
    COLORREF B = RGB(1, 2, 3);
    EXPECT_FALSE(pm.GetOsThemeBaseColor(&B, NULL));
    EXPECT_EQ(B, RGB(1, 2, 3));
    memcpy(g_PaintManager.m_clrTaskband, saved, sizeof(saved));
}

namespace {

// Studio 2005 with the system's theme colours at a level other than 3.
Scheme Studio2005Os(int L)
{
    // The base is the same at all the levels handled here; the level changes the second colour,
    // olive at 2 and blue elsewhere.
    const COLORREF B = RGB(225, 225, 210), A = L == 2 ? RGB(147, 160, 112) : RGB(49, 106, 197);
    // Starting from the Office 2003 scheme with this pair covers the indexes Studio 2005 does not
    // touch, such as 3027 to 3036. What follows overwrites the rest.
    Scheme m = Office2003Os(L, B, A);
    // Here t is the warmed colour itself, without the further adjustment that the Office 2003
    // recipe applies after Warm(). v and w are two tints of the second colour.
    const COLORREF u1 = H(B, 0, 0.95, -0.05), t = Warm(u1), q = Scale(B, 0.999, 0.995, 0.995),
                   G = Scale(B, 0.857, 0.857, 0.857), v = H(A, 0, 0.7, 0), w = H(A, 0, 0.5, 0);
    Val(m, 1000, B);
    Val(m, 1001, v);
    Sys(m, 1002, 15);
    // 1009 to 1011 are left out on purpose of the list: they keep the darkened base from the
    // Office 2003 scheme.
    for (int i : {1003, 1004, 1005, 1006, 1007, 1008, 1012, 1013, 1014})
        Val(m, i, t);
    Sys(m, 1015, 8);
    Sys(m, 1016, 8);
    Sys(m, 1017, 17);
    Sys(m, 2011, 15);
    Val(m, 2012, G);
    Sys(m, 2007, 18);
    Val(m, 2000, B);
    Val(m, 2001, t);
    Val(m, 2002, G);
    Val(m, 2003, w);
    Vals(m, {2004, 2005}, A);
    Val(m, 2006, q);
    Val(m, 2010, B);
    Val(m, 3000, H(B, 0, 0.8, 0));
    Val(m, 3001, H(B, 0, 0.15, 0));
    Val(m, 3010, H(B, 0, 0.98, 0));
    Val(m, 3011, H(B, 0, -0.4, 0));
    Val(m, 3003, H(B, 0, -0.2, 0));
    Val(m, 3002, H(B, 0, 0.95, 0));
    Val(m, 3004, H(B, 0, 0.6, 0));
    Val(m, 3005, H(B, 0, -0.4, -0.4));
    Vals(m, {3006, 3007}, v);
    Vals(m, {3008, 3009}, w);
    Val(m, 3012, H(B, 0, 0.97, 0));
    Val(m, 3013, H(B, 0, -0.97, 0));
    Sys(m, 3014, 16);
    // Levels 5 and 6 replace 3004, 3005, 3000 and 3001, which were set a few lines above, so this
    // block has to come after them. Level 4 does not belong here and takes the other branch
    // together with 1 and 2.
    if (L == 5 || L == 6) {
        Val(m, 3004, RGB(236, 236, 236));
        Val(m, 3005, RGB(160, 160, 160));
        Val(m, 3000, RGB(251, 251, 251));
        Val(m, 3001, RGB(240, 240, 240));
        Val(m, 3039, RGB(251, 251, 251));
        Val(m, 3040, RGB(244, 244, 244));
        Vals(m, {3041, 3042}, RGB(242, 242, 242));
        Val(m, 3015, RGB(252, 252, 252));
        Val(m, 3016, RGB(248, 248, 248));
        Val(m, 3017, RGB(241, 241, 241));
        // In this branch the second three bands are computed from the first three, 0.1 darker; in
        // the other branch all six are literals.
        Val(m, 3018, H(RGB(252, 252, 252), 0, -0.1, 0));
        Val(m, 3019, H(RGB(248, 248, 248), 0, -0.1, 0));
        Val(m, 3020, H(RGB(241, 241, 241), 0, -0.1, 0));
        Val(m, 2008, H(B, 0, -0.5, 0));
        Val(m, 3043, H(B, 0, 0.98, 0));
        Val(m, 3044, H(B, 0, -0.2, -0.1)); // 2000 is B by now
    } else {
        Val(m, 3039, RGB(250, 249, 245));
        Val(m, 3040, RGB(235, 231, 224));
        Val(m, 3041, RGB(180, 182, 153));
        Val(m, 3042, RGB(163, 163, 124));
        Val(m, 3015, RGB(252, 252, 249));
        Val(m, 3016, RGB(246, 244, 236));
        Val(m, 3017, RGB(186, 186, 160));
        Val(m, 3018, RGB(245, 245, 241));
        Val(m, 3019, RGB(222, 222, 209));
        Val(m, 3020, RGB(165, 165, 127));
        Val(m, 2008, RGB(138, 134, 122));
        Val(m, 3043, RGB(251, 251, 249));
        Val(m, 3044, RGB(247, 245, 239));
    }
    // Left and right ends are equal, so the button gradients are flat: v for hover, w for pressed
    // and for hover while pressed.
    Vals(m, {3021, 3022}, v);
    Vals(m, {3023, 3024, 3025, 3026}, w);
    // Reads back what the branch above stored, 3015 being RGB(252, 252, 252) at level 5 and
    // RGB(252, 252, 249) at level 1. It must stay below the branches, or it would copy the Office
    // 2003 values.
    Val(m, 3037, m[3015].clr);
    Val(m, 3038, m[3017].clr);
    // The expected new values of system indexes 15 and 16. The blends for 1021 to 1030 below start
    // from these and not from the colours Windows reports.
    const COLORREF c15 = B, c16 = H(B, 0, -0.3, -0.5);
    Val(m, COLOR_BTNFACE, c15);
    Val(m, COLOR_3DLIGHT, H(B, 0, 0.1, 0));
    Val(m, COLOR_BTNHIGHLIGHT, H(B, 0, 0.95, 0));
    Val(m, COLOR_3DSHADOW, c16);
    Val(m, COLOR_3DDKSHADOW, H(B, 0, -0.7, -0.5));
    // Captions.
    if (L == 2) {
        // 4002 is close to the second colour RGB(147, 160, 112) but not equal to it at level 2; at
        // levels 1 and 4 the caption colour and the second colour do coincide.
        Val(m, 4000, RGB(204, 199, 186));
        Val(m, 4001, RGB(182, 195, 146));
        Val(m, 4002, RGB(145, 160, 117));
    } else if (L == 5 || L == 6) {
        Val(m, 4000, H(B, 0, 0.8, 0));
        Val(m, 4001, H(B, 0, 0.4, 0));
        Val(m, 4002, H(B, 0, -0.15, 0));
    } else {
        Val(m, 4000, RGB(204, 199, 186));
        Val(m, 4001, RGB(59, 128, 237));
        Val(m, 4002, RGB(49, 106, 197));
    }
    // In both cases.
    const COLORREF c5 = ::GetSysColor(COLOR_WINDOW);
    Val(m, 1021, Blend(c15, c5, 50));
    Val(m, 1022, Blend(c16, c5, 60));
    Vals(m, {1023, 1024}, ::GetSysColor(COLOR_WINDOWTEXT));
    Same(m, 1025, 1023);
    Same(m, 1026, 1024);
    Val(m, 1027, Blend(c15, c5, 39));
    Val(m, 1029, Blend(c16, c5, 60));
    // 1028 points to 1029 and 1030 to 1027, crosswise. The order of writing does not matter, since
    // Same() is resolved when Check() runs.
    Same(m, 1028, 1029);
    Same(m, 1030, 1027);
    return m;
}

} // namespace

// Studio 2005 with the system's theme colours: its own base pair for every
// level but 3, its own recipe over the Office 2003 one, its own gradient set
// and captions.
TEST(ColorSchemes, Studio2005WithTheSystemsThemeColours)
{
    ScopedBitsPerPixel depth(32);
    for (int nLevel : {1, 2, 4, 5, 6}) {
        SCOPED_TRACE(nLevel);
        COsLook<CExtPaintManagerStudio2005> pm;
        pm.nLevel = nLevel;
        pm.OnSysColorChange();
        COLORREF B = NONE, A = NONE;
        ASSERT_TRUE(pm.GetOsThemeBaseColor(&B, &A));
        // Compared with literals, because Studio2005Os() uses its own literals for the pair and
        // would otherwise not show which of the two sides had moved.
        EXPECT_EQ(B, RGB(225, 225, 210));
        EXPECT_EQ(A, nLevel == 2 ? RGB(147, 160, 112) : RGB(49, 106, 197));
        Check(pm, Studio2005Os(nLevel));
        ExpectOsButtonGradients(pm, 3005);
        // Unlike Office 2003, the scroll bar colour is not the base colour but a fixed one chosen
        // by level.
        EXPECT_EQ(pm.GetScrollBarSkinColor(), nLevel == 2 ? RGB(164, 164, 144) : RGB(0, 0, 128));
        EXPECT_EQ(pm.GetScrollBarSkinLightness(), -0.7);
        EXPECT_EQ(pm.GetShadowTintColor(), H(B, 0, -0.6, 0.5));
    }
    // Level 3 keeps the Office 2003 colours and takes the silver captions.
    COsBaseLook<CExtPaintManagerStudio2005> pm;
    pm.nLevel = 3;
    // Forcing the pair makes the expected colours independent of whatever pair the look would find
    // for level 3 by itself.
    pm.base = RGB(200, 180, 150);
    pm.second = RGB(60, 90, 200);
    pm.OnSysColorChange();
    Scheme m = Office2003Os(3, pm.base, pm.second);
    // Studio 2005 mixes these ten from the button and window colours even at level 3, so the
    // silver values of the Office 2003 scheme do not hold for them. 1022 is checked as a sample
    // below, with the shadow colour of the Office 2003 recipe as its source.
    for (int i = 1021; i <= 1030; i++)
        m.erase(i);
    Val(m, 4000, RGB(240, 240, 245));
    Val(m, 4001, RGB(211, 212, 221));
    Val(m, 4002, RGB(166, 165, 191));
    Check(pm, m);
    EXPECT_EQ(pm.GetColor(1022), Blend(H(pm.base, 0, -0.45, 0.1), ::GetSysColor(COLOR_WINDOW), 60));
    ExpectOsButtonGradients(pm, 3042);
}

// Studio 2008 over Studio 2005: per level its bands 3015 to 3020 (the second
// three darker), 5000 and 5001, and from level 5 on its own backgrounds; 1019
// the window text colour once a visual style is in use.
TEST(ColorSchemes, Studio2008WithTheSystemsThemeColours)
{
    ScopedBitsPerPixel depth(32);
    const struct
    {
        int level;
        COLORREF bands[3], c5000, c5001;
    } cases[] = {
        {1, {RGB(241, 241, 241), RGB(241, 241, 241), RGB(241, 241, 241)}, RGB(197, 194, 184), RGB(255, 255, 255)},
        {2, {RGB(247, 246, 239), RGB(242, 240, 229), RGB(233, 230, 214)}, RGB(197, 194, 184), RGB(255, 255, 255)},
        {4, {RGB(247, 246, 248), RGB(241, 240, 242), RGB(241, 240, 242)}, RGB(193, 193, 196), RGB(255, 255, 255)},
        {5, {RGB(243, 245, 248), RGB(233, 236, 250), RGB(213, 217, 231)}, RGB(170, 171, 190), RGB(252, 252, 252)},
        {6, {RGB(243, 245, 248), RGB(233, 236, 250), RGB(213, 217, 231)}, RGB(170, 171, 190), RGB(252, 252, 252)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        COsLook<CExtPaintManagerStudio2008> pm;
        pm.nLevel = c.level;
        pm.OnSysColorChange();
        Scheme m = Studio2005Os(c.level);
        // One pass writes a band and its darker partner: i = 1 sets 3016 to the second colour of
        // the row and 3019 to that colour darkened by 0.1.
        for (int i = 0; i < 3; i++) {
            Val(m, 3015 + i, c.bands[i]);
            Val(m, 3018 + i, H(c.bands[i], 0, -0.1, 0));
        }
        // 3037 and 3038 were taken before the bands changed.
        Val(m, 5000, c.c5000);
        Val(m, 5001, c.c5001);
        // Level 4 keeps the Studio 2005 backgrounds already in the scheme; from 5 on these eight
        // replace them.
        if (c.level >= 5) {
            Val(m, 3004, RGB(195, 202, 218));
            Val(m, 3005, RGB(233, 236, 250));
            Val(m, 3000, RGB(244, 247, 252));
            Val(m, 3001, RGB(233, 236, 250));
            Val(m, 3039, RGB(250, 250, 253));
            Val(m, 3040, RGB(223, 227, 241));
            Val(m, 3041, RGB(196, 203, 219));
            Val(m, 3042, RGB(181, 190, 206));
        }
        // Replaces the black value inherited from the Office 2003 scheme by an alias. Window text
        // is often black too, so comparing colours could not tell the two apart; comparing entries
        // does.
        Sys(m, 1019, COLOR_WINDOWTEXT);
        Check(pm, m);
        EXPECT_EQ(pm.GetOptionalMetric(), 28);
    }
    // Level 3: the Office 2003 silver colours with Studio 2008's bands.
    COsBaseLook<CExtPaintManagerStudio2008> pm;
    pm.nLevel = 3;
    pm.base = RGB(200, 180, 150);
    pm.second = RGB(60, 90, 200);
    pm.OnSysColorChange();
    const COLORREF bands[3] = {RGB(232, 233, 242), RGB(216, 216, 227), RGB(193, 193, 211)};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(pm.GetColor(3015 + i), bands[i]) << i;
        EXPECT_EQ(pm.GetColor(3018 + i), H(bands[i], 0, -0.1, 0)) << i;
    }
    EXPECT_EQ(pm.GetColor(5000), RGB(110, 109, 143));
    EXPECT_EQ(pm.GetColor(5001), RGB(255, 255, 255));
    // Shows that level 3 leaves the backgrounds to the Office 2003 recipe, with the shifts that
    // recipe keeps for level 3.
    EXPECT_EQ(pm.GetColor(3000), H(pm.base, 0, 0.845, 0.1));
    // Level 0: copies of the shadow and window colours.
    COsLook<CExtPaintManagerStudio2008> classic;
    // Both fields need setting, since COsLook starts at level 1 with the system's colours on.
    classic.nLevel = 0;
    classic.bOs = false;
    classic.OnSysColorChange();
    EXPECT_EQ(classic.GetColor(5000), ::GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(classic.GetColor(5001), ::GetSysColor(COLOR_WINDOW));
    // Entries below 50 are the system indexes; the native look's table has exactly 50 when nothing
    // is added. An entry of 50 or more therefore means a colour of the look's own, a copy and not
    // an alias.
    EXPECT_GE(Entry(classic, 5000), 50);
    EXPECT_GE(Entry(classic, 5001), 50);
}

// The native look with the system's theme colours installs 1021 to 1030 from
// the set of its level (2 olive, 3 silver, the others blue); without them, or
// at 256 colours, the classic aliases stay.
TEST(ColorSchemes, NativeLookTakesTheSetOfItsLevel)
{
    // Position i in each of the three arrays belongs to index 1021 + i, so the last element is
    // 1030.
    const COLORREF blue[10] = {RGB(123, 162, 231), RGB(99, 117, 214),  RGB(33, 93, 198),   RGB(66, 142, 255),
                               RGB(255, 255, 255), RGB(66, 142, 255),  RGB(255, 255, 255), RGB(0, 73, 181),
                               RGB(198, 211, 247), RGB(41, 93, 206)};
    const COLORREF olive[10] = {RGB(204, 217, 173), RGB(165, 189, 132), RGB(86, 102, 45),   RGB(114, 146, 29),
                                RGB(255, 255, 255), RGB(224, 231, 184), RGB(255, 252, 236), RGB(119, 140, 64),
                                RGB(224, 231, 184), RGB(150, 168, 103)};
    const COLORREF silver[10] = {RGB(196, 200, 212), RGB(177, 179, 200), RGB(63, 61, 61),    RGB(126, 124, 124),
                                 RGB(255, 255, 255), RGB(230, 230, 230), RGB(255, 255, 255), RGB(119, 119, 146),
                                 RGB(214, 215, 224), RGB(180, 182, 199)};
    for (int nLevel : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(nLevel);
        ScopedBitsPerPixel depth(32);
        COsLook<CExtPaintManagerNativeXP> pm;
        pm.nLevel = nLevel;
        pm.OnSysColorChange();
        const COLORREF* set = nLevel == 2 ? olive : nLevel == 3 ? silver : blue;
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(pm.GetColor(1021 + i), set[i]) << 1021 + i;
        // The neighbours on both sides of the installed range must keep their classic aliases,
        // which shows that nothing beyond 1021 to 1030 was shifted or overwritten.
        EXPECT_EQ(Entry(pm, 1000), COLOR_BTNFACE);
        EXPECT_EQ(Entry(pm, 1031), COLOR_WINDOW);
    }
    const int classic[10] = {5, 5, 8, 8, 14, 14, 15, 13, 15, 13};
    for (int nDepth : {8, 32}) {
        SCOPED_TRACE(nDepth);
        ScopedBitsPerPixel depth(nDepth);
        COsLook<CExtPaintManagerNativeXP> pm;
        // Each pass has one reason to refuse the set: at 8 bits the system's colours are on and
        // the depth forbids them, at 32 bits the depth would do but the colours are off.
        pm.bOs = nDepth == 8;
        pm.OnSysColorChange();
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(Entry(pm, 1021 + i), classic[i]) << 1021 + i;
        // No colour of its own was added to the table: falling back means plain aliases, not
        // copies of system colours.
        EXPECT_EQ(pm.GetColorTableSize(), 50);
    }
}

namespace {

// A look outside high contrast whatever the display's colours (or inside it).
template <class T, bool bHighContrast = false>
class CContrastLook : public T
{
public:
    // Only the contrast answer is overridden. Level and theme colours remain what the look itself
    // reports, so this wrapper suits looks whose expected values do not vary with them.
    bool IsHighContrast() const override { return bHighContrast; }
};

COLORREF S(int n)
{
    return ::GetSysColor(n);
}

// The classic group: every index an alias of a system colour.
Scheme Classic()
{
    Scheme m;
    // Pairs of scheme index and system index. The later schemes start from this table, so an index
    // they do not mention keeps the alias given here, as 1031 does.
    const int table[][2] = {{1000, 15}, {1001, 15}, {1002, 15}, {1003, 22}, {1004, 22}, {1005, 22}, {1006, 20},
                            {1007, 20}, {1008, 20}, {1009, 16}, {1010, 16}, {1011, 16}, {1012, 21}, {1013, 21},
                            {1014, 21}, {1015, 8},  {1016, 8},  {1017, 17}, {1018, 8},  {1019, 14}, {1020, 17},
                            {1021, 5},  {1022, 5},  {1023, 8},  {1024, 8},  {1025, 14}, {1026, 14}, {1027, 15},
                            {1029, 15}, {1028, 13}, {1030, 13}, {1031, 5},  {1032, 16}, {1033, 16}};
    for (const auto& e : table)
        Sys(m, e[0], e[1]);
    return m;
}

// The XP scheme on a screen of more (true) or fewer than 9 bits per pixel.
Scheme Xp(bool bTrueColour)
{
    Scheme m = Classic();
    const COLORREF W = S(COLOR_WINDOW), F = S(COLOR_BTNFACE), L = S(COLOR_BTNHIGHLIGHT), Sh = S(COLOR_3DSHADOW),
                   D = S(COLOR_3DDKSHADOW), T = S(COLOR_BTNTEXT), Hl = S(COLOR_HIGHLIGHT);
    // These start values are the result for few colours, where system colours are used unmixed.
    // The block below replaces them on a true-colour screen.
    COLORREF c = W, d = F, t = F, o = Sh, mm = Sh, u = Sh, l = Sh, h = T, shadow = Sh, c1016 = L;
    if (bTrueColour) {
        // 143 and 165 are thousandths. With a button face channel of 240 and a window channel of
        // 255, 14.3 % gives (34320 + 218535 + 500) / 1000 = 253.
        c = Blend(F, W, 143);
        o = Blend(F, Sh, 90);
        d = Blend(W, F, 165);
        t = Blend(Hl, W, 30);
        mm = Blend(Hl, W, 50);
        h = Hl;
        u = Blend(Sh, W, 70);
        l = Blend(Sh, W, 50);
        // Three parts shadow and one part dark shadow, with the fraction dropped: 160 and 105 give
        // 585 / 4 = 146.
        shadow = RGB((3 * GetRValue(Sh) + GetRValue(D)) / 4, (3 * GetGValue(Sh) + GetGValue(D)) / 4,
                     (3 * GetBValue(Sh) + GetBValue(D)) / 4);
        c1016 = RGB(0, 0, 0);
    }
    Val(m, 1000, d);
    Val(m, 1001, t);
    Sys(m, 1002, 15);
    for (int i = 1003; i <= 1014; i++)
        Val(m, i, shadow);
    Sys(m, 1015, 8);
    Val(m, 1016, c1016);
    Sys(m, 1017, 17);
    Sys(m, 1018, 8);
    Val(m, 1019, c1016);
    Sys(m, 1020, 17);
    Vals(m, {1021, 1022}, c);
    for (int i = 1023; i <= 1026; i++)
        Sys(m, i, 8);
    Val(m, 2000, d);
    Val(m, 2001, c);
    Val(m, 2002, u);
    Val(m, 2003, mm);
    Vals(m, {2004, 2005}, h);
    Val(m, 2006, o);
    Sys(m, 2007, 14);
    // Outside the branch, so this text blend is expected at 256 colours as well.
    Val(m, 2008, Blend(T, Sh, 20));
    Val(m, 2009, c);
    Val(m, 2010, d);
    Sys(m, 2011, 15);
    Val(m, 2012, u);
    Val(m, 2013, l);
    return m;
}

Scheme XpHighContrast()
{
    Scheme m = Classic();
    // Within 1000 to 1033 this is the one departure from the classic table: the highlight colour
    // takes the place of the button face.
    Sys(m, 1001, 13);
    for (int i : {2000, 2001, 2006, 2009, 2010, 2011})
        Sys(m, i, 15);
    for (int i : {2002, 2012, 2013})
        Sys(m, i, 16);
    Sys(m, 2003, 13);
    Sys(m, 2007, 14);
    // Fixed white and black, not aliases, so these three do not follow the system's colours.
    Vals(m, {2004, 2008}, RGB(255, 255, 255));
    Val(m, 2005, RGB(0, 0, 0));
    return m;
}

// Office 2003 without the system's theme colours, on a true-colour screen.
Scheme Office2003Classic()
{
    Scheme m = Xp(true);
    const COLORREF W = S(COLOR_WINDOW), F = S(COLOR_BTNFACE), L = S(COLOR_BTNHIGHLIGHT), Sh = S(COLOR_3DSHADOW),
                   C22 = S(COLOR_3DLIGHT);
    // These four are written by Val() in Xp(), so clr holds a real colour. If one became an alias
    // there, 0 would be read here and everything mixed from it would turn out wrong.
    const COLORREF c1001 = m[1001].clr, c2000 = m[2000].clr, c2001 = m[2001].clr, c2003 = m[2003].clr;
    // Kept in a variable because 3019 and 3020 are shifted from this result, not from 2000
    // directly.
    const COLORREF c3017 = H(c2000, 0, -0.04, 0);
    Val(m, 3000, Blend(F, W, 222));
    Sys(m, 3001, 15);
    Val(m, 3010, RGB(255, 255, 255));
    Val(m, 3011, H(W, 0, -0.36, -0.8));
    Val(m, 3003, H(Sh, 0, 0.2, 0));
    Sys(m, 3002, 5);
    Val(m, 3004, H(Sh, 0, 0.7, 0.1));
    Val(m, 3005, H(Sh, 0, -0.05, 0));
    Vals(m, {3006, 3007}, H(c2003, 0, 0.3, 0));
    Vals(m, {3008, 3009}, H(c2003, 0, 0.6, 0));
    Sys(m, 3012, 5);
    Sys(m, 3013, 18);
    Sys(m, 3014, 16);
    Val(m, 3015, c2001);
    Val(m, 3016, H(c2000, 0, 0.4, 0));
    Val(m, 3017, c3017);
    Val(m, 3018, Blend(W, c2000, 500));
    Val(m, 3019, H(c3017, 0, 0.3, 0));
    Val(m, 3020, H(c3017, 0, -0.04, 0));
    Same(m, 3043, 3015);
    Same(m, 3044, 3017);
    // These entries exist although the button gradient members stay at -1 without the system's
    // colours, as the test further down expects.
    Vals(m, {3021, 3022, 3023, 3024}, c1001);
    Vals(m, {3025, 3026}, c2003);
    Vals(m, {3027, 3029}, Sh);
    Vals(m, {3028, 3031, 3036}, C22);
    Vals(m, {3030, 3035}, L);
    Same(m, 3032, 3030);
    Same(m, 3033, 3031);
    Same(m, 3034, 3027);
    Val(m, 3037, c2001);
    Val(m, 3038, Blend(W, F, 550));
    Val(m, 1021, Blend(F, W, 50));
    Val(m, 1022, F);
    for (int i = 1023; i <= 1026; i++)
        Sys(m, i, 8);
    Val(m, 1027, Blend(F, W, 39));
    Val(m, 1029, Blend(F, W, 70));
    Same(m, 1028, 1029);
    Same(m, 1030, 1027);
    return m;
}

} // namespace

// The XP scheme on a true-colour screen, at 256 colours and in high contrast.
TEST(ColorSchemes, XpSchemeInEveryDisplayMode)
{
    {
        SCOPED_TRACE("true colour");
        ScopedBitsPerPixel depth(32);
        CContrastLook<CExtPaintManagerXP> pm;
        pm.OnSysColorChange();
        Check(pm, Xp(true));
        EXPECT_EQ(pm.m_DSS_DISABLED_style, 128u);
    }
    {
        SCOPED_TRACE("256 colours");
        ScopedBitsPerPixel depth(8);
        CContrastLook<CExtPaintManagerXP> pm;
        pm.OnSysColorChange();
        Check(pm, Xp(false));
    }
    {
        SCOPED_TRACE("high contrast");
        ScopedBitsPerPixel depth(32);
        CContrastLook<CExtPaintManagerXP, true> pm;
        pm.OnSysColorChange();
        Check(pm, XpHighContrast());
    }
}

// Office 2003 without the system's theme colours (always so for the variant
// without themes) mixes the classic colours; at 256 colours it only adds the
// shadow colour 3014 to the XP scheme.
TEST(ColorSchemes, Office2003WithoutTheSystemsThemeColours)
{
    {
        ScopedBitsPerPixel depth(32);
        COsLook<CExtPaintManagerOffice2003> pm;
        pm.bOs = false;
        pm.OnSysColorChange();
        Check(pm, Office2003Classic());
        EXPECT_EQ(pm.m_nIdxClrBtnHoverLeft, -1);
        EXPECT_EQ(pm.m_nIdxClrBtnHovPresRight, -1);
        EXPECT_EQ(pm.m_nIdxClrBarLine, -1);
        EXPECT_EQ(pm.GetShadowTintColor(), NONE);
        COLORREF B = RGB(1, 2, 3);
        EXPECT_FALSE(pm.GetOsThemeBaseColor(&B, NULL));
    }
    {
        ScopedBitsPerPixel depth(32);
        CContrastLook<CExtPaintManagerOffice2003NoThemes> pm;
        pm.OnSysColorChange();
        Check(pm, Office2003Classic());
        EXPECT_EQ(pm.GetScrollBarSkinColor(), S(COLOR_BTNFACE));
        EXPECT_EQ(pm.GetScrollBarSkinLightness(), -0.7);
    }
    {
        ScopedBitsPerPixel depth(8);
        COsLook<CExtPaintManagerOffice2003> pm;
        // The system's colours stay switched on here, so the colour depth alone makes the look
        // give up its recipe.
        pm.OnSysColorChange();
        Scheme m = Xp(false);
        Val(m, 3014, S(COLOR_3DSHADOW));
        Check(pm, m);
        // At this depth 3014 is a colour of its own beyond the 50 system entries, whereas the
        // true-colour schemes expect an alias of index 16.
        EXPECT_GE(Entry(pm, 3014), 50);
        int n = -1;
        // Asks the look directly, because Entry() would record a failure for an index that is
        // expected to be absent.
        EXPECT_FALSE(pm.LookupTranslatedColor(3000, n));
        EXPECT_EQ(pm.m_nIdxClrBtnHoverLeft, -1);
    }
}

namespace {

// The colour queries beside the table, as one look answers them.
struct Queries
{
    // Copies of the answers, so they outlive the look and the colour depth under which they were
    // asked. The initialisers in Ask() and AskAtLevel() depend on this field order.
    COLORREF skin;
    double lightness;
    COLORREF tint;
};

template <class T, bool bHighContrast = false>
Queries Ask()
{
    ScopedBitsPerPixel depth(32);
    CContrastLook<T, bHighContrast> pm;
    pm.OnSysColorChange();
    return {pm.GetScrollBarSkinColor(), pm.GetScrollBarSkinLightness(), pm.GetShadowTintColor()};
}

// The Studio looks at a level, with or without the system's theme colours.
template <class T>
Queries AskAtLevel(int nLevel, bool bOs)
{
    ScopedBitsPerPixel depth(32);
    COsLook<T> pm;
    pm.nLevel = nLevel;
    pm.bOs = bOs;
    pm.OnSysColorChange();
    return {pm.GetScrollBarSkinColor(), pm.GetScrollBarSkinLightness(), pm.GetShadowTintColor()};
}

} // namespace

// The scroll bar skin colour and lightness and the shadow tint per look: the
// Office 2003 rule, the variant without themes, the Studio looks by level, the
// Office 2007 and 2010 variants from their skins; none in high contrast.
TEST(ColorSchemes, ScrollBarSkinColourAndShadowTintPerLook)
{
    const COLORREF F = S(COLOR_BTNFACE);
    // The hexadecimal values are COLORREFs with blue in the high byte: 0x8A7972 is RGB(114, 121,
    // 138) and 0xFFDBBF is RGB(191, 219, 255). Some looks expect NONE as colour and still -0.5 as
    // lightness, so the lightness does not tell whether a skin colour exists; in high contrast it
    // is 0.
    const struct
    {
        const char* name;
        Queries got, want;
    } cases[] = {
        {"2003", AskAtLevel<CExtPaintManagerOffice2003>(0, false), {F, -0.5, NONE}},
        {"2003 hc", Ask<CExtPaintManagerOffice2003, true>(), {NONE, 0.0, NONE}},
        {"2003 no themes", Ask<CExtPaintManagerOffice2003NoThemes>(), {F, -0.7, NONE}},
        {"2005 level 0", AskAtLevel<CExtPaintManagerStudio2005>(0, false), {F, -0.5, NONE}},
        {"2005 level 2", AskAtLevel<CExtPaintManagerStudio2005>(2, true),
         {RGB(164, 164, 144), -0.7, H(RGB(225, 225, 210), 0, -0.6, 0.5)}},
        {"2008 level 5", AskAtLevel<CExtPaintManagerStudio2008>(5, true),
         {RGB(0, 0, 128), -0.7, H(RGB(225, 225, 210), 0, -0.6, 0.5)}},
        {"2005 hc", Ask<CExtPaintManagerStudio2005, true>(), {NONE, 0.0, NONE}},
        {"2007 R1", Ask<CExtPaintManagerOffice2007_R1>(), {0x8A7972, -0.5, NONE}},
        {"2007 Luna Blue", Ask<CExtPaintManagerOffice2007_R2_LunaBlue>(), {0xFFDBBF, -0.5, NONE}},
        {"2007 R3 Luna Blue", Ask<CExtPaintManagerOffice2007_R3_LunaBlue>(), {0xFFDBBF, -0.5, NONE}},
        {"2007 Silver", Ask<CExtPaintManagerOffice2007_R2_Silver>(), {NONE, -0.5, NONE}},
        {"2007 Obsidian", Ask<CExtPaintManagerOffice2007_R2_Obsidian>(), {NONE, -0.5, NONE}},
        {"2007 Black", Ask<CExtPaintManagerOffice2007_Black>(), {NONE, -0.5, NONE}},
        {"2010 R1", Ask<CExtPaintManagerOffice2010_R1>(), {0x8A7972, -0.5, NONE}},
        {"2010 Blue", Ask<CExtPaintManagerOffice2010_R2_Blue>(), {0x8A7972, -0.5, NONE}},
        {"2010 Black", Ask<CExtPaintManagerOffice2010_R2_Black>(), {0x8A7972, -0.5, NONE}},
        {"2010 hc", Ask<CExtPaintManagerOffice2010_R2_Silver, true>(), {NONE, 0.0, NONE}},
    };
    // All looks were already built and asked while the table was initialised; the loop just
    // compares, and the name says which look failed.
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.skin, c.want.skin) << c.name;
        EXPECT_EQ(c.got.lightness, c.want.lightness) << c.name;
        EXPECT_EQ(c.got.tint, c.want.tint) << c.name;
    }
}
