// The skinned themes: classes, the skin sets of the variants and their colours.
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintResource.h"

#include <algorithm>

// Builds the skinned themes out of tables. A Make function fills a SkinSet with bitmap resource
// numbers, metrics and colours for one variant; the variant's constructor hands it to LoadSkinSet,
// which loads the bitmaps and copies the rest into the members the painting code reads. Colours
// travel separately: each InitTranslatedColors first runs the common one and then lays the
// variant's index table over the shared colour map, so that order must stay. In high contrast many
// of the queries step aside for the base class or return a neutral value. The dark variants also
// choose light text for controls that bring no colour of their own.
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_Impl, CExtPaintManagerOffice2003, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_R1, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 7))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_R2_LunaBlue, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 8))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_R2_Obsidian, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 9))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_R2_Silver, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 10))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_R3_LunaBlue, CExtPaintManagerOffice2007_R2_LunaBlue, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 11))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_R3_Obsidian, CExtPaintManagerOffice2007_R2_Obsidian, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 12))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_R3_Silver, CExtPaintManagerOffice2007_R2_Silver, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 13))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_Blue, CExtPaintManagerOffice2007_R3_LunaBlue, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 14))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_Black, CExtPaintManagerOffice2007_R3_Obsidian, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 15))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2007_Silver, CExtPaintManagerOffice2007_R3_Silver, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 16))
IMPLEMENT_SERIAL(CExtPaintManagerOffice2010_Impl, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2010_R1, CExtPaintManagerOffice2010_Impl, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 17))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2010_R2_Blue, CExtPaintManagerOffice2010_Impl, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 18))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2010_R2_Silver, CExtPaintManagerOffice2010_Impl, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 19))
IMPLEMENT_SERIAL_PRIORITY(CExtPaintManagerOffice2010_R2_Black, CExtPaintManagerOffice2010_Impl, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_PAINT_MANAGER_CLASSES, 20))

CRuntimeClass* const* ExtGetSkinnedThemeClasses(int& nCount)
{
    // Static, because the caller receives a pointer into the array. The entries stand in the order
    // of the class priorities 7 to 20 above, and the two _Impl classes are left out since they
    // carry no skin set.
    static CRuntimeClass* const s_classes[] = {
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R1),          RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian), RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue), RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver),   RUNTIME_CLASS(CExtPaintManagerOffice2007_Blue),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_Black),       RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver),
        RUNTIME_CLASS(CExtPaintManagerOffice2010_R1),          RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue),
        RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Silver),   RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black),
    };
    // Taken from the array itself, 14 at present, so a class added to the list is counted without
    // another edit.
    nCount = (int)(sizeof(s_classes) / sizeof(s_classes[0]));
    return s_classes;
}

/////////////////////////////////////////////////////////////////////////////
// Skin sets

namespace {

// Colour from its red, green and blue parts as the tables write them.
constexpr int C(int r, int g, int b)
{
    // RGB puts red in the lowest byte: C(255, 231, 162) is 0x00A2E7FF. The top byte stays zero, so
    // a colour is never negative as an int, which leaves the negative values free for the two
    // markers below. The hexadecimal colours in the skin sets have the same blue, green, red
    // order.
    return (int)RGB(r, g, b);
}

// Colour table entries that are not colours: the skin's OS theme base colour,
// or the table entry another index already maps to.
constexpr int SKIN_BASE = -1;
// Marks a row that takes over the map entry of another index. The other index must already be in
// the map when the row is read, so a row for it in the same table has to come first.
constexpr int SameAs(int nIndex)
{
    // Negated to tell it from a colour: SameAs(3001) is -3001. Index 1 cannot be referred to this
    // way, as -1 already means SKIN_BASE.
    return -nIndex;
}

// One ordinary scroll bar record: strip and its part height, gripper (0: none),
// four glyphs (first, first disabled, second, second disabled), two tracks.
struct ScrollStrip
{
    // Bitmap resource holding the bar's parts one above the other, each rowHeight pixels high.
    UINT strip;
    int rowHeight;
    // Passed on to the strip loader together with the strip. The long form of the loader also gets
    // a gripper part height of 8.
    UINT gripper;
    // The order matters: LoadSkinSet passes the four numbers to the loader by position.
    UINT glyphs[4];
    UINT tracks[2];
};

} // namespace

// Plain data describing one variant. The Make functions start from a zeroed set, so a bitmap
// number left out is 0 and Load passes over it. A colour left out, however, is 0, which is black
// and not "no colour"; that has to be written as NONE.
struct CExtPaintManagerOffice2007_Impl::SkinSet
{
    // Two frame bitmaps, paired by index with captionText. The first number also tells LoadSkinSet
    // which release it deals with, in three separate tests, so renumbering a frame resource means
    // checking those tests as well.
    UINT frame[2];
    UINT captionBk[4]; // hover, close hover, pressed, close pressed
    // Preparation letters for LoadSkinBitmap: K makes the key colour transparent, G removes the
    // colour, P multiplies the colours by alpha, F marks them as already multiplied. An empty
    // string leaves the bitmap as loaded. It must not be a null pointer, because it is searched
    // with strchr.
    const char* captionBkPrep;
    bool greyCaption; // the caption backgrounds and glyphs are made grey
    UINT glyphs[5];   // help, close, maximize, restore, minimize
    const char* helpPrep;
    const char* glyphPrep;
    // 0 where the variant has no such bitmap, as in the first 2010 variant.
    UINT clientHeader;
    UINT statusMain, statusPane, statusSeparator;
    UINT check, radio;
    // menuItemPrep applies to the first four; the fifth is loaded without preparation.
    UINT menuItem[5];
    const char* menuItemPrep;
    UINT menuCheck[2];
    UINT combo;
    const char* comboPrep;
    // Three bitmaps of stacked parts. LoadSkinSet stores them in the even slots of its array and
    // makes a turned copy of each for the odd slot that follows.
    UINT pushButton[3];
    UINT menuBorder, menuBorderBand;
    // All 0 in the first 2007 release. The last two are loaded with a transparent key colour, the
    // first two as they are.
    UINT menuResize[4];
    UINT menuCaption;
    UINT sizeGrip;
    const char* sizeGripPrep;
    // metrics and colours
    bool dialogBk;
    COLORREF captionText[2];
    RECT captionBkPadding;
    SIZE glyphSize;
    // One entry per glyph, in the order of the glyphs array. The values differ between the
    // releases, so they have to be changed together with the glyph bitmaps.
    int glyphState[5];
    // The first is the theme's base colour, reported by GetOsThemeBaseColor and put wherever a
    // colour table says SKIN_BASE; the second is only reported.
    COLORREF osThemeBase[2];
    COLORREF barColors[5];
    COLORREF barGlyphIdle;
    COLORREF clientBk[3];
    bool headerAtTop;
    RECT statusPadding;
    COLORREF statusText[2];
    COLORREF menuGutter[2];
    bool menuPadding2010;
    // Besides being copied whole, the first and the last entry become colours 2011 and 2012 when a
    // colour table is installed, unless they are NONE.
    COLORREF comboFrame[4];
    COLORREF headerGradient[2];
    // NONE for Silver and Obsidian of the second release, which then report no scroll bar colour.
    COLORREF scrollBarSkin;
    // Entries 0, 2 and 4 are the part heights of the three push button bitmaps, and LoadSkinSet
    // divides by them to find the number of parts.
    int pushMetrics[6];
    COLORREF menuText, menuCaptionText;
    COLORREF tipBottom;
    RECT menuBorderBandPadding;
    // scroll bars
    UINT zoom[3];
    // Handed to the zoom loaders in this order, for each of the four sides alike.
    COLORREF zoomColors[4];
    int zoomForm;          // 0 three rows, 1 thirds, 2 rows reordered
    bool stripEx;          // the 2007 R2 form: gripper strips with a row height of 8
    ScrollStrip strips[4]; // horizontal first, vertical first, horizontal second, vertical second
    // Greys the resting arrows of the second pair of strips only; under the mouse they keep their
    // colour.
    bool greyArrowsSecondForm;
    COLORREF dropDownArrow[2];
    // Replaces the splitter background colour; NONE leaves the inherited value alone.
    COLORREF overrideColor;
    bool skinEveryMenu;
};

namespace {

using SkinSet = CExtPaintManagerOffice2007_Impl::SkinSet;

// Marks "no colour". Its top byte is set, so it cannot be confused with anything RGB produces.
const COLORREF NONE = (COLORREF)-1;

// Colour tables: (index, colour); the theme installs them after its base
// colours.
const int g_colors2007R1[][2] = {{1017, C(141, 141, 141)},
                                 {1032, C(140, 140, 140)},
                                 {1033, C(140, 140, 140)},
                                 {2004, C(83, 96, 125)},
                                 {2005, C(83, 96, 125)},
                                 {2008, C(83, 96, 125)},
                                 {3001, SKIN_BASE},
                                 {3000, SameAs(3001)},
                                 {3002, C(255, 255, 255)},
                                 {3003, C(130, 135, 146)},
                                 {3004, C(178, 183, 191)},
                                 {3005, C(76, 83, 92)},
                                 {3010, C(255, 255, 255)},
                                 {3011, C(130, 135, 146)},
                                 {3015, C(239, 239, 239)},
                                 {3016, C(239, 239, 239)},
                                 {3017, C(239, 239, 239)},
                                 {3018, C(242, 242, 242)},
                                 {3019, C(224, 224, 224)},
                                 {3020, C(186, 186, 186)},
                                 {3021, C(255, 247, 206)},
                                 {3022, C(255, 219, 115)},
                                 {3023, C(255, 150, 57)},
                                 {3024, C(255, 186, 90)},
                                 {3025, C(255, 150, 57)},
                                 {3026, C(255, 186, 90)},
                                 {3037, C(242, 242, 242)},
                                 {3038, C(186, 186, 186)},
                                 {3039, C(242, 242, 242)},
                                 {3040, C(224, 224, 224)},
                                 {3041, C(186, 186, 186)},
                                 {3042, C(83, 96, 125)},
                                 {3043, C(239, 239, 239)},
                                 {3044, C(239, 239, 239)},
                                 {0, 0}};
// The row for 3000 stands after the one for 3001 because it refers to it. As in the other tables,
// the row with index 0 ends the list; without it InstallColorTable would read past the array.
const int g_colorsLunaBlue[][2] = {{1001, C(255, 231, 162)}, {1017, C(141, 141, 141)},
                                   {1032, C(101, 147, 207)}, {1033, C(101, 147, 207)},
                                   {2004, C(255, 189, 105)}, {2005, C(255, 189, 105)},
                                   {2008, C(101, 147, 207)}, {2009, C(194, 220, 255)},
                                   {2010, C(194, 220, 255)}, {3001, C(191, 219, 255)},
                                   {3000, SameAs(3001)},     {3002, C(255, 255, 255)},
                                   {3003, C(111, 157, 217)}, {3004, C(215, 232, 255)},
                                   {3005, C(111, 157, 217)}, {3010, C(255, 255, 255)},
                                   {3011, C(154, 198, 255)}, {3015, C(233, 238, 238)},
                                   {3016, C(233, 238, 238)}, {3017, C(233, 238, 238)},
                                   {3018, C(215, 227, 234)}, {3019, C(215, 227, 234)},
                                   {3020, C(215, 227, 234)}, {3021, C(255, 245, 204)},
                                   {3022, C(255, 219, 117)}, {3023, C(255, 245, 204)},
                                   {3024, C(255, 219, 117)}, {3025, C(252, 151, 61)},
                                   {3026, C(255, 184, 94)},  {3037, C(231, 239, 255)},
                                   {3038, C(140, 182, 239)}, {3039, C(227, 239, 255)},
                                   {3040, C(227, 239, 255)}, {3041, C(167, 205, 255)},
                                   {3042, C(111, 157, 217)}, {3043, C(227, 239, 254)},
                                   {3044, C(131, 176, 236)}, {0, 0}};
// Here 3000 and 3001 are two different colours, so neither row refers to the other and their order
// is free.
const int g_colorsSilver[][2] = {{1001, C(255, 238, 194)}, {1017, C(141, 141, 141)},
                                 {1032, C(169, 177, 184)}, {1033, C(169, 177, 184)},
                                 {2004, C(255, 189, 105)}, {2005, C(255, 189, 105)},
                                 {2008, C(124, 124, 148)}, {2009, C(219, 218, 228)},
                                 {2010, C(219, 218, 228)}, {3000, C(243, 243, 247)},
                                 {3001, C(215, 215, 229)}, {3002, C(255, 255, 255)},
                                 {3003, C(84, 84, 117)},   {3004, C(179, 178, 200)},
                                 {3005, C(118, 116, 146)}, {3010, C(255, 255, 255)},
                                 {3011, C(110, 109, 143)}, {3015, C(239, 239, 239)},
                                 {3016, C(239, 239, 239)}, {3017, C(239, 239, 239)},
                                 {3018, C(215, 215, 226)}, {3019, C(184, 185, 202)},
                                 {3020, C(128, 126, 158)}, {3021, C(255, 245, 204)},
                                 {3022, C(255, 219, 117)}, {3023, C(255, 245, 204)},
                                 {3024, C(255, 219, 117)}, {3025, C(252, 151, 61)},
                                 {3026, C(255, 184, 94)},  {3037, C(249, 249, 255)},
                                 {3038, C(159, 157, 185)}, {3039, C(243, 244, 250)},
                                 {3040, C(225, 226, 236)}, {3041, C(134, 130, 166)},
                                 {3042, C(124, 124, 148)}, {3043, C(232, 233, 241)},
                                 {3044, C(172, 170, 194)}, {0, 0}};
// Colour 3001, a grey of 83, equals the splitter background 0x535353 that Make2007R2 sets for this
// variant; a change to one probably belongs in the other too.
const int g_colorsObsidian[][2] = {{1001, C(255, 231, 162)}, {1017, C(141, 141, 141)},
                                   {1032, C(132, 132, 132)}, {1033, C(132, 132, 132)},
                                   {2004, C(255, 189, 105)}, {2005, C(255, 189, 105)},
                                   {2008, C(145, 153, 164)}, {2009, C(115, 130, 140)},
                                   {2010, C(115, 130, 140)}, {3001, C(83, 83, 83)},
                                   {3000, SameAs(3001)},     {3002, C(255, 255, 255)},
                                   {3003, C(55, 60, 67)},    {3004, C(178, 183, 191)},
                                   {3005, C(76, 83, 92)},    {3010, C(221, 224, 227)},
                                   {3011, C(145, 153, 164)}, {3015, C(239, 239, 239)},
                                   {3016, C(239, 239, 239)}, {3017, C(239, 239, 239)},
                                   {3018, C(210, 213, 218)}, {3019, C(187, 192, 199)},
                                   {3020, C(197, 201, 207)}, {3021, C(255, 245, 204)},
                                   {3022, C(255, 219, 117)}, {3023, C(255, 245, 204)},
                                   {3024, C(255, 219, 117)}, {3025, C(252, 151, 61)},
                                   {3026, C(255, 184, 94)},  {3037, C(148, 154, 165)},
                                   {3038, C(99, 109, 123)},  {3039, C(205, 208, 213)},
                                   {3040, C(187, 192, 198)}, {3041, C(138, 147, 157)},
                                   {3042, C(76, 83, 92)},    {3043, C(145, 153, 164)},
                                   {3044, C(97, 106, 118)},  {0, 0}};

// The 2010 tables differ only in a few entries; the common part first.
#define VELK_COLORS_2010_COMMON                                                                                        \
    {1001, C(220, 226, 232)}, {1017, C(141, 141, 141)}, {1032, C(169, 177, 184)}, {1033, C(169, 169, 169)},            \
        {2004, C(255, 189, 105)}, {2005, C(255, 189, 105)}, {2008, C(167, 171, 176)}, {2009, C(219, 218, 228)},        \
        {2010, C(219, 218, 228)}, {3002, C(255, 255, 255)}, {3015, C(255, 255, 255)}, {3016, C(255, 255, 255)},        \
        {3017, C(255, 255, 255)}, {3018, C(230, 230, 230)}, {3019, C(230, 230, 230)}, {3020, C(230, 230, 230)},        \
        {3021, C(255, 245, 204)}, {3022, C(255, 219, 117)}, {3023, C(255, 245, 204)}, {3024, C(255, 219, 117)},        \
        {3025, C(252, 151, 61)}, {3026, C(255, 184, 94)}, {3037, C(249, 249, 255)}, {3038, C(159, 157, 185)},          \
        {3043, C(232, 233, 241)}, {3044, C(172, 170, 194)}, {1015, C(57, 60, 63)}, {1016, SameAs(1015)},               \
        {1018, SameAs(1015)},                                                                                          \
    {                                                                                                                  \
        1019, SameAs(1015)                                                                                             \
    }
// The common rows define 1015 before 1016, 1018 and 1019 refer to it, so those four indexes share
// one map entry. The rows that follow hold what sets this variant apart, and the closing zero row
// belongs to each table, not to the common part.
const int g_colors2010R1[][2] = {VELK_COLORS_2010_COMMON,
                                 {3000, C(243, 243, 247)},
                                 {3001, C(215, 215, 229)},
                                 {3003, C(144, 144, 144)},
                                 {3004, C(209, 213, 219)},
                                 {3005, C(181, 184, 191)},
                                 {3010, C(255, 255, 255)},
                                 {3011, C(170, 170, 170)},
                                 {3039, C(235, 237, 240)},
                                 {3040, C(232, 234, 236)},
                                 {3041, C(222, 224, 226)},
                                 {3042, C(181, 184, 191)},
                                 {0, 0}};
// None of the rows below the common part repeats an index from it. A repeated index would be
// allowed, the later row winning, because the rows are written into the map in order.
const int g_colors2010Blue[][2] = {VELK_COLORS_2010_COMMON,
                                   {3000, C(237, 245, 253)},
                                   {3001, C(216, 228, 242)},
                                   {3003, C(139, 160, 188)},
                                   {3004, C(216, 228, 242)},
                                   {3005, C(139, 160, 188)},
                                   {3010, C(255, 255, 255)},
                                   {3011, C(139, 160, 188)},
                                   {3039, C(237, 245, 253)},
                                   {3040, C(216, 229, 244)},
                                   {3041, C(216, 228, 242)},
                                   {3042, C(139, 160, 188)},
                                   {0, 0}};
const int g_colors2010Silver[][2] = {VELK_COLORS_2010_COMMON,
                                     {3000, C(255, 255, 255)},
                                     {3001, C(234, 237, 241)},
                                     {3003, C(139, 144, 151)},
                                     {3004, C(238, 240, 243)},
                                     {3005, C(139, 144, 151)},
                                     {3010, C(255, 255, 255)},
                                     {3011, C(139, 144, 151)},
                                     {3039, C(255, 255, 255)},
                                     {3040, C(251, 250, 250)},
                                     {3041, C(238, 240, 243)},
                                     {3042, C(139, 144, 151)},
                                     {0, 0}};
// The greys from 78 to 189 replace the light values of the other 2010 tables at the same indexes,
// while the button gradients 3021 to 3026 come from the common part and stay light.
const int g_colors2010Black[][2] = {VELK_COLORS_2010_COMMON,
                                    {3000, C(189, 189, 189)},
                                    {3001, C(145, 145, 145)},
                                    {3003, C(78, 78, 78)},
                                    {3004, C(145, 145, 145)},
                                    {3005, C(78, 78, 78)},
                                    {3010, C(188, 188, 188)},
                                    {3011, C(78, 78, 78)},
                                    {3039, C(188, 188, 188)},
                                    {3040, C(188, 188, 188)},
                                    {3041, C(145, 145, 145)},
                                    {3042, C(78, 78, 78)},
                                    {0, 0}};
#undef VELK_COLORS_2010_COMMON

const RECT R0 = {0, 0, 0, 0};
const RECT R3 = {3, 3, 3, 3};
const RECT R4 = {4, 4, 4, 4};

// The first 2007 release. It has no bitmaps for the menu resize strip and none of its own for the
// close button's background; those numbers stay 0.
SkinSet Make2007R1()
{
    SkinSet s{};
    // 29330 is the number LoadSkinSet tests for: it gives this variant multiplied frame bitmaps
    // and, alone among the variants, a false last argument to the zoom loader.
    s.frame[0] = 29330, s.frame[1] = 29334;
    // Slots 1 and 3, the close button's own backgrounds, are left 0 and so not loaded.
    s.captionBk[0] = 29020, s.captionBk[2] = 29023, s.captionBkPrep = "KP";
    s.glyphs[0] = 29582, s.glyphs[1] = 29008, s.glyphs[2] = 29011, s.glyphs[3] = 29017, s.glyphs[4] = 29014;
    s.helpPrep = s.glyphPrep = "P";
    // LoadSkinSet compares with exactly this number to decide that the header has to be multiplied
    // by alpha, so a new number here needs the same change there.
    s.clientHeader = 29320;
    s.statusMain = 29454, s.statusPane = 29450, s.statusSeparator = 29458;
    s.check = 29259, s.radio = 29086;
    s.menuItem[0] = 29550, s.menuItem[1] = 29551, s.menuItem[2] = 29552, s.menuItem[3] = 29553;
    s.menuItem[4] = 29558, s.menuItemPrep = "";
    s.menuCheck[0] = 29045, s.menuCheck[1] = 29047;
    s.combo = 29052, s.comboPrep = "";
    s.pushButton[0] = 29096, s.pushButton[1] = 29094, s.pushButton[2] = 29095;
    s.menuBorder = 29200, s.menuBorderBand = 29430;
    s.menuCaption = 29279, s.sizeGrip = 29247, s.sizeGripPrep = "K";
    s.dialogBk = true;
    s.captionText[0] = 0x454545, s.captionText[1] = 0xA3A3A3;
    s.captionBkPadding = R3;
    s.glyphSize = {21, 21};
    int gs[5] = {3, 0, 0, 1, 2};
    memcpy(s.glyphState, gs, sizeof(gs));
    // Blue, green, red order: 0xEAC19C is red 156, green 193, blue 234. The first value also
    // supplies colours 3001 and 3000 of this variant's table.
    s.osThemeBase[0] = 0xCDCDCD, s.osThemeBase[1] = 0xEAC19C;
    COLORREF bc[5] = {0x7D6053, 0x7D6053, 0x333333, 0x333333, 0xFFFFFF};
    memcpy(s.barColors, bc, sizeof(bc));
    s.barGlyphIdle = 0xFFFFFF;
    s.clientBk[0] = 0xC6B4AC, s.clientBk[1] = 0x987D71, s.clientBk[2] = 0xA68D84;
    s.statusPadding = {0, 2, 0, 1};
    s.statusText[0] = 0x808080, s.statusText[1] = 0;
    s.menuGutter[0] = 0xE1E1E1, s.menuGutter[1] = 0xFFFFFF;
    COLORREF cf[4] = {0xC6BBB1, 0xC6A894, 0xC6A894, 0xC6BBB1};
    memcpy(s.comboFrame, cf, sizeof(cf));
    s.headerGradient[0] = 0xFDFDFD, s.headerGradient[1] = 0xDCD7D4;
    s.scrollBarSkin = 0x8A7972;
    // Parts 22 pixels high in each of the three push button bitmaps.
    int pm[6] = {22, 22, 22, 22, 22, 9};
    memcpy(s.pushMetrics, pm, sizeof(pm));
    s.menuText = 0x800000, s.menuCaptionText = 0x800000;
    s.tipBottom = 0xF0E5E5;
    s.menuBorderBandPadding = {8, 8, 8, 26};
    s.zoom[0] = 29253, s.zoom[1] = 29256, s.zoom[2] = 29250;
    COLORREF zc[4] = {0xECE2DE, 0xCBAFA3, 0xE7DAD5, 0xD7C2B9};
    memcpy(s.zoomColors, zc, sizeof(zc));
    s.zoomForm = 0;
    // The four records share their glyphs. The first pair and the second differ only in the two
    // track bitmaps, 29082 and 29083 against 29084 and 29085.
    s.strips[0] = {29076, 17, 29074, {29081, 29080, 29079, 29078}, {29082, 29083}};
    s.strips[1] = {29077, 17, 29075, {29081, 29080, 29079, 29078}, {29082, 29083}};
    s.strips[2] = {29076, 17, 29074, {29081, 29080, 29079, 29078}, {29084, 29085}};
    s.strips[3] = {29077, 17, 29075, {29081, 29080, 29079, 29078}, {29084, 29085}};
    s.dropDownArrow[0] = 0, s.dropDownArrow[1] = RGB(141, 141, 141);
    s.overrideColor = NONE;
    return s;
}

// Luna Blue, Silver and Obsidian share the second release's layout.
SkinSet Make2007R2(int nColor /* 0 blue, 1 silver, 2 obsidian */)
{
    SkinSet s{};
    // The rows follow nColor: blue, silver, obsidian. The resource numbers run blue, obsidian,
    // silver instead, so the last two rows look swapped; the same holds for the header, status and
    // border band tables below.
    static const UINT frames[3][2] = {{29331, 29335}, {29333, 29337}, {29332, 29336}};
    s.frame[0] = frames[nColor][0], s.frame[1] = frames[nColor][1];
    bool bObsidian = nColor == 2;
    // Silver takes Blue's caption bitmaps, here and for the glyphs, and gets its look from
    // greyCaption. Only the hover and pressed slots are filled; the close button has no background
    // of its own.
    s.captionBk[0] = bObsidian ? 29019 : 29018;
    s.captionBk[2] = bObsidian ? 29022 : 29021;
    s.captionBkPrep = "";
    // Makes LoadSkinSet add the letter G when it loads the caption backgrounds and all five
    // glyphs.
    s.greyCaption = nColor == 1;
    s.glyphs[0] = bObsidian ? 29581 : 29580;
    s.glyphs[1] = bObsidian ? 29007 : 29006;
    s.glyphs[2] = bObsidian ? 29010 : 29009;
    s.glyphs[3] = bObsidian ? 29016 : 29015;
    s.glyphs[4] = bObsidian ? 29013 : 29012;
    s.helpPrep = s.glyphPrep = "";
    static const UINT headers[3] = {29321, 29323, 29322};
    s.clientHeader = headers[nColor];
    static const UINT status[3][3] = {{29455, 29451, 29459}, {29457, 29453, 29461}, {29456, 29452, 29460}};
    s.statusMain = status[nColor][0], s.statusPane = status[nColor][1], s.statusSeparator = status[nColor][2];
    // Blue has bitmaps of its own, while Silver and Obsidian share one. The same split returns for
    // the combo button, the push buttons, the menu resize strip, the menu caption and the size
    // grip.
    s.check = nColor == 0 ? 29260 : 29261;
    s.radio = 29087;
    s.menuItem[0] = 29554, s.menuItem[1] = 29555, s.menuItem[2] = 29556, s.menuItem[3] = 29557;
    s.menuItem[4] = 29558, s.menuItemPrep = "F";
    s.menuCheck[0] = 29046, s.menuCheck[1] = 29048;
    s.combo = nColor == 0 ? 29053 : 29054, s.comboPrep = "";
    s.pushButton[0] = nColor == 0 ? 29099 : 29102;
    s.pushButton[1] = nColor == 0 ? 29097 : 29100;
    s.pushButton[2] = nColor == 0 ? 29098 : 29101;
    s.menuBorder = 29201;
    static const UINT bands[3] = {29431, 29433, 29432};
    s.menuBorderBand = bands[nColor];
    if (nColor == 0) {
        s.menuResize[0] = 29262, s.menuResize[1] = 29263, s.menuResize[2] = 29264, s.menuResize[3] = 29265;
    } else {
        s.menuResize[0] = 29266, s.menuResize[1] = 29267, s.menuResize[2] = 29268, s.menuResize[3] = 29269;
    }
    s.menuCaption = nColor == 0 ? 29280 : 29281;
    s.sizeGrip = nColor == 0 ? 29248 : 29249, s.sizeGripPrep = "F";
    static const COLORREF capText[3][2] = {{0xAA6A3E, 0x797069}, {0x6A625C, 0x797069}, {0xFFFFFF, 0xB7B7B7}};
    s.captionText[0] = capText[nColor][0], s.captionText[1] = capText[nColor][1];
    s.captionBkPadding = R3;
    s.glyphSize = {17, 16};
    // These are the values the constructor starts with. The first and third differ from the 2007
    // R1 set, whose glyph bitmaps have other numbers and another size.
    int gs[5] = {3, 0, 4, 1, 2};
    memcpy(s.glyphState, gs, sizeof(gs));
    // For Blue, 0xFFDBBF is red 191, green 219, blue 255, the same colour as 3001 in
    // g_colorsLunaBlue and as the scroll bar colour below.
    static const COLORREF base[3][2] = {{0xFFDBBF, 0x5BC8FF}, {0xFBF7F4, 0x8CE3FF}, {0xBDAEAD, 0x8CE3FF}};
    s.osThemeBase[0] = base[nColor][0], s.osThemeBase[1] = base[nColor][1];
    static const COLORREF bars[3][5] = {{0xA56531, 0xA56531, 0x934A15, 0x934A15, 0xFFFFFF},
                                        {0x99797A, 0x99797A, 0x5C534C, 0x5C534C, 0xFFFFFF},
                                        {0x423C31, 0x5A514A, 0, 0, 0xFFFFFF}};
    memcpy(s.barColors, bars[nColor], sizeof(s.barColors));
    // Black glyphs for Silver and white ones for the other two; this goes into the seventh of the
    // eight bar button glyph colours.
    s.barGlyphIdle = nColor == 1 ? 0 : 0xFFFFFF;
    static const COLORREF client[3][3] = {
        {0xD6AA88, 0xB07D56, 0xCD9165}, {0xD3CBC8, 0xD3CBC8, 0xD3CBC8}, {0x484848, 0x2D2D2D, 0x0A0A0A}};
    memcpy(s.clientBk, client[nColor], sizeof(s.clientBk));
    s.headerAtTop = true;
    s.statusPadding = bObsidian ? RECT{0, 2, 0, 1} : RECT{0, 1, 0, 1};
    static const COLORREF st[3][2] = {{0x808080, 0}, {0x808080, 0x202020}, {0x808080, 0xFFFFFF}};
    s.statusText[0] = st[nColor][0], s.statusText[1] = st[nColor][1];
    s.menuGutter[0] = 0xC5C5C5, s.menuGutter[1] = 0xF5F5F5;
    static const COLORREF combo[3][4] = {{0xDEC1AB, 0xE1C7B3, 0xE1C7B3, 0xDEC1AB},
                                         {0xB8B1A9, 0xB8B1A9, 0xB8B1A9, 0xB8B1A9},
                                         {0x898989, 0x898989, 0x898989, 0x898989}};
    memcpy(s.comboFrame, combo[nColor], sizeof(s.comboFrame));
    s.headerGradient[0] = nColor == 0 ? 0xFFFDFC : 0xFDFDFD;
    s.headerGradient[1] = nColor == 0 ? 0xFFDEC5 : 0xDCD7D4;
    // With NONE, GetScrollBarSkinColor reports no colour for Silver and Obsidian.
    s.scrollBarSkin = nColor == 0 ? 0xFFDBBF : NONE;
    int pm[6] = {22, 20, 22, 23, 22, 10};
    memcpy(s.pushMetrics, pm, sizeof(pm));
    s.menuText = nColor == 0 ? 0x5A1414 : 0;
    s.menuCaptionText = 0x5A1414;
    s.tipBottom = 0xF0DBCC;
    s.menuBorderBandPadding = {6, 12, 6, 29};
    // One set of zoom bitmaps for Blue, and one that Silver and Obsidian share together with its
    // colours.
    if (nColor == 0) {
        s.zoom[0] = 29254, s.zoom[1] = 29257, s.zoom[2] = 29251;
        COLORREF zc[4] = {0xECE2DE, 0xC29674, 0xE6C8B3, 0xD3A47F};
        memcpy(s.zoomColors, zc, sizeof(zc));
    } else {
        s.zoom[0] = 29255, s.zoom[1] = 29258, s.zoom[2] = 29252;
        COLORREF zc[4] = {0xCCCCCC, 0x252525, 0x979594, 0x474544};
        memcpy(s.zoomColors, zc, sizeof(zc));
    }
    s.zoomForm = 0;
    // Selects the long strip loader, which takes a part height for the gripper bitmaps as well.
    s.stripEx = true;
    // The first pair of strips and the second use the same bitmaps; what sets them apart is the
    // tracks. t1 and t2 belong to the first pair and are shared by Silver and Obsidian, whereas t3
    // and t4 differ for each of the three colours.
    UINT hs = nColor == 0 ? 29055 : 29057, vs = nColor == 0 ? 29056 : 29058;
    UINT t1 = nColor == 0 ? 29065 : 29070, t2 = nColor == 0 ? 29067 : 29071;
    UINT t3 = nColor == 0 ? 29068 : (nColor == 1 ? 29480 : 29072);
    UINT t4 = nColor == 0 ? 29069 : (nColor == 1 ? 29481 : 29073);
    // Parts are 15 pixels high in the horizontal strip and 21 in the vertical one. A wrong height
    // would cut every part after the first at the wrong place.
    s.strips[0] = {hs, 15, 29059, {29064, 29063, 29062, 29061}, {t1, t2}};
    s.strips[1] = {vs, 21, 29060, {29064, 29063, 29062, 29061}, {t1, t2}};
    s.strips[2] = {hs, 15, 29059, {29064, 29063, 29062, 29061}, {t3, t4}};
    s.strips[3] = {vs, 21, 29060, {29064, 29063, 29062, 29061}, {t3, t4}};
    s.greyArrowsSecondForm = bObsidian;
    s.dropDownArrow[0] = nColor == 1 ? 0x5C534C : 0;
    s.dropDownArrow[1] = RGB(141, 141, 141);
    // Only Obsidian replaces the splitter background; for the others NONE keeps LoadSkinSet from
    // touching it.
    s.overrideColor = bObsidian ? 0x535353 : NONE;
    return s;
}

// Fills the set for the four 2010 variants. Most values come from small tables whose rows follow
// nColor, so another variant needs a row in each of them, a case in the strip switch and a look at
// each comparison with nColor.
SkinSet Make2010(int nColor /* 0 R1, 1 blue, 2 silver, 3 black */)
{
    SkinSet s{};
    // The row order is R1, blue, silver, black, while the numbers from 28012 on begin with black.
    // Sort by nColor, not by resource number.
    static const UINT frames[4][2] = {{29900, 29901}, {28013, 28016}, {28014, 28017}, {28012, 28015}};
    // The columns are hover, close hover, pressed, close pressed. Unlike the 2007 sets all four
    // are filled, so the close button gets backgrounds of its own.
    static const UINT caps[4][4] = {{29902, 29904, 29903, 29905},
                                    {28001, 28004, 28007, 28010},
                                    {28002, 28005, 28008, 28011},
                                    {28000, 28003, 28006, 28009}};
    // The columns are help, close, maximize, restore, minimize. The help glyph 29906 serves all
    // four variants.
    static const UINT glyphs[4][5] = {{29906, 29910, 29909, 29908, 29907},
                                      {29906, 28185, 28188, 28194, 28191},
                                      {29906, 28186, 28189, 28195, 28192},
                                      {29906, 28184, 28187, 28193, 28190}};
    s.frame[0] = frames[nColor][0], s.frame[1] = frames[nColor][1];
    memcpy(s.captionBk, caps[nColor], sizeof(s.captionBk));
    s.captionBkPrep = "KP";
    memcpy(s.glyphs, glyphs[nColor], sizeof(s.glyphs));
    // The help glyph still has to be multiplied by its alpha, while the other four are only marked
    // as multiplied. Using P for those would multiply them a second time and darken their soft
    // edges.
    s.helpPrep = "P", s.glyphPrep = "F";
    // The 0 for R1 means no header bitmap; LoadSkinSet checks for it before loading.
    static const UINT headers[4] = {0, 28181, 28182, 28183};
    s.clientHeader = headers[nColor];
    // The columns are main, pane and separator.
    static const UINT status[4][3] = {
        {29912, 29911, 29913}, {28071, 28068, 28074}, {28072, 28069, 28075}, {28070, 28067, 28073}};
    s.statusMain = status[nColor][0], s.statusPane = status[nColor][1], s.statusSeparator = status[nColor][2];
    s.check = 29935, s.radio = 29936;
    s.menuItem[0] = 29944, s.menuItem[1] = 29945, s.menuItem[2] = 29946, s.menuItem[3] = 29947;
    s.menuItem[4] = 29943, s.menuItemPrep = "";
    s.menuCheck[0] = 29941, s.menuCheck[1] = 29942;
    static const UINT combos[4] = {29948, 28082, 28083, 28084};
    s.combo = combos[nColor], s.comboPrep = "F";
    s.pushButton[0] = 29951, s.pushButton[1] = 29949, s.pushButton[2] = 29950;
    static const UINT borders[4][2] = {{29939, 29990}, {28175, 28213}, {28177, 28214}, {28179, 28215}};
    s.menuBorder = borders[nColor][0], s.menuBorderBand = borders[nColor][1];
    // The menu resize bitmaps are those of the second 2007 release: Blue's for blue, and the set
    // shared by Silver and Obsidian for the rest.
    if (nColor == 1) {
        s.menuResize[0] = 29262, s.menuResize[1] = 29263, s.menuResize[2] = 29264, s.menuResize[3] = 29265;
    } else {
        s.menuResize[0] = 29266, s.menuResize[1] = 29267, s.menuResize[2] = 29268, s.menuResize[3] = 29269;
    }
    static const UINT captions[4] = {29940, 28176, 28178, 28180};
    s.menuCaption = captions[nColor];
    static const UINT grips[4] = {29984, 28172, 28173, 28174};
    s.sizeGrip = grips[nColor], s.sizeGripPrep = "K";
    s.dialogBk = true;
    s.captionText[0] = nColor == 3 ? 0xDCDCDC : 0x454545;
    s.captionText[1] = nColor == 3 ? 0xC8C8C8 : 0xA3A3A3;
    s.captionBkPadding = R4;
    s.glyphSize = {13, 12};
    // Compared with the second 2007 release, the values for help and maximize have changed places.
    int gs[5] = {4, 0, 3, 1, 2};
    memcpy(s.glyphState, gs, sizeof(gs));
    static const COLORREF base[4] = {0xCDCDCD, 0xEBD3C0, 0xEEEBE9, 0xBCBCBC};
    s.osThemeBase[0] = base[nColor], s.osThemeBase[1] = 0x8CE3FF;
    COLORREF bc[5] = {0x7D6053, 0x7D6053, 0x333333, 0x333333, 0xFFFFFF};
    memcpy(s.barColors, bc, sizeof(bc));
    s.barGlyphIdle = 0xFFFFFF;
    // No colours for the client area, unlike the 2007 sets, which fill all three. Zero would have
    // meant black.
    s.clientBk[0] = s.clientBk[1] = s.clientBk[2] = NONE;
    s.statusPadding = nColor == 0 ? RECT{2, 2, 2, 2} : RECT{0, 2, 0, 1};
    static const COLORREF st[4][2] = {{0x808080, 0}, {0x958E88, 0x421E23}, {0x999591, 0x433B33}, {0xAAAAAA, 0xE2E2E2}};
    s.statusText[0] = st[nColor][0], s.statusText[1] = st[nColor][1];
    s.menuGutter[0] = 0xE7E4E2, s.menuGutter[1] = 0xF5F5F5;
    // Switches to the taller menu item paddings in LoadSkinSet; the 2007 sets keep those of the
    // constructor.
    s.menuPadding2010 = true;
    if (nColor == 0) {
        COLORREF cf[4] = {0xD9D6D4, 0xB4B4B4, 0xD9D6D4, 0xEBE7E4};
        memcpy(s.comboFrame, cf, sizeof(cf));
    } else {
        COLORREF cf[4] = {0xD9D6D4, 0xA4A4A4, 0xA4A4A4, 0xEBE7E4};
        memcpy(s.comboFrame, cf, sizeof(cf));
    }
    s.headerGradient[0] = 0xFDFDFD, s.headerGradient[1] = 0xDCD7D4;
    s.scrollBarSkin = 0x8A7972;
    // The push button parts are 43 pixels high, against 22 in the 2007 sets. The last entry stays
    // 9, as in the first release.
    int pm[6] = {43, 43, 43, 43, 43, 9};
    memcpy(s.pushMetrics, pm, sizeof(pm));
    s.menuText = s.menuCaptionText = 0x3F3C39;
    s.tipBottom = 0xF0E5E5;
    s.menuBorderBandPadding = {6, 6, 6, 29};
    static const UINT zoom[4][3] = {
        {29915, 29914, 29916}, {28085, 28086, 28087}, {28088, 28089, 28090}, {28091, 28092, 28093}};
    static const COLORREF zc[4][4] = {{0xCCCCCC, 0x252525, 0xCCCCCC, 0x252525},
                                      {0xF7EADE, 0xB89C8A, 0xF7EADE, 0xB89C8A},
                                      {0xFFFFFF, 0xB0A69D, 0xFFFFFF, 0xB0A69D},
                                      {0x575757, 0x262626, 0x575757, 0x262626}};
    memcpy(s.zoom, zoom[nColor], sizeof(s.zoom));
    memcpy(s.zoomColors, zc[nColor], sizeof(s.zoomColors));
    // Black's zoom bitmaps go through the loader for reordered rows, the other three through the
    // one for thirds.
    s.zoomForm = nColor == 3 ? 2 : 1;
    // Each record lists strip, part height, gripper, glyphs and tracks. Unlike the 2007 sets, the
    // first and second pair have different strip bitmaps. Several gripper and glyph numbers are
    // shared between variants, so replacing one of these resources can change more than one theme.
    switch (nColor) {
        case 0:
            s.strips[0] = {29927, 15, 29923, {29920, 29919, 29918, 29917}, {29922, 29926}};
            s.strips[1] = {29929, 17, 29924, {29920, 29919, 29918, 29917}, {29922, 29926}};
            s.strips[2] = {29928, 15, 29923, {29920, 29919, 29918, 29917}, {29921, 29925}};
            s.strips[3] = {29930, 17, 29924, {29920, 29919, 29918, 29917}, {29921, 29925}};
            break;
        case 1:
            s.strips[0] = {28104, 16, 28212, {28210, 28209, 28208, 28207}, {28099, 28103}};
            s.strips[1] = {28106, 17, 28211, {28210, 28209, 28208, 28207}, {28099, 28103}};
            s.strips[2] = {28105, 16, 28100, {28097, 28096, 28095, 28094}, {28098, 28102}};
            s.strips[3] = {28107, 17, 28101, {28097, 28096, 28095, 28094}, {28098, 28102}};
            break;
        case 2:
            s.strips[0] = {28118, 16, 28212, {28210, 28209, 28208, 28207}, {28113, 28117}};
            s.strips[1] = {28120, 17, 28211, {28111, 28110, 28109, 28108}, {28113, 28117}};
            s.strips[2] = {28119, 16, 28114, {28111, 28110, 28109, 28108}, {28112, 28116}};
            s.strips[3] = {28121, 17, 28115, {28111, 28110, 28109, 28108}, {28112, 28116}};
            break;
        default:
            s.strips[0] = {28132, 16, 28212, {28210, 28209, 28208, 28207}, {28127, 28131}};
            s.strips[1] = {28134, 17, 28211, {29920, 29919, 29918, 29917}, {28127, 28131}};
            s.strips[2] = {28133, 16, 28128, {28125, 28124, 28123, 28122}, {28126, 28130}};
            s.strips[3] = {28135, 17, 28129, {28125, 28124, 28123, 28122}, {28126, 28130}};
            break;
    }
    s.dropDownArrow[0] = 0, s.dropDownArrow[1] = RGB(141, 141, 141);
    s.overrideColor = NONE;
    // Sets the lowest bit of m_nSkinMenuFlags; for the 2007 sets that byte is 0.
    s.skinEveryMenu = true;
    return s;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtPaintManagerOffice2007_Impl

CExtPaintManagerOffice2007_Impl::CExtPaintManagerOffice2007_Impl()
    : m_nSkinMenuFlags(0), m_clrScrollBarSkin(NONE), m_dScrollBarSkinLightness(-0.5), m_nDialogBkFlags(0),
      m_rcCaptionButtonBkPadding(R3), m_nGlyphWidth(17), m_nGlyphHeight(16), m_nClientBkFlags(0),
      m_clrClientBkSolid(NONE), m_rcStatusPadding(R0), m_nComboButtonWidth(15), m_nComboButtonHeight(19),
      m_rcComboButtonPadding(R3), m_clrMenuText(NONE), m_rcMenuBorderPadding(R3), m_rcMenuBorders({1, 1, 1, 1}),
      m_clrMenuCaptionText(0), m_rcMenuCaptionPadding(R0), m_rcTipFramePadding(R3), m_rcTipMargins({1, 1, 1, 1}),
      m_clrTipText(0x404040), m_nCornerCutFlags(1), m_rcMenuBorderBandPadding(R0), m_nMissingSkins(0)
{
    // Clears the lowest font flag inherited from the base class and keeps the others.
    m_nFontFlags &= ~1;
    // Magenta is the key colour LoadSkinSet passes for the frame bitmaps; pixels of exactly this
    // colour become transparent.
    m_clrFrameKey[0] = m_clrFrameKey[1] = RGB(255, 0, 255);
    m_rcFramePadding[0] = m_rcFramePadding[1] = R0;
    m_nCaptionHeight[0] = m_nCaptionHeight[1] = 0;
    m_clrCaptionText[0] = m_clrCaptionText[1] = NONE;
    // Starting values until LoadSkinSet copies those of the variant over them.
    static const int glyphState[5] = {3, 0, 4, 1, 2};
    memcpy(m_nGlyphState, glyphState, sizeof(m_nGlyphState));
    m_clrOsThemeBase[0] = 0, m_clrOsThemeBase[1] = 0xFFFFFF;
    static const COLORREF bars[5] = {0, NONE, 0, 0xFFFFFF, 0xFFFFFF};
    memcpy(m_clrBarColors, bars, sizeof(bars));
    m_clrBarButtonGlyph[0] = m_clrBarButtonGlyph[1] = 0xA0A0A0;
    // The first two entries are grey and the remaining six start black. LoadSkinSet later changes
    // only entry 6.
    for (int i = 2; i < 8; i++)
        m_clrBarButtonGlyph[i] = 0;
    m_clrClientBk[0] = m_clrClientBk[1] = m_clrClientBk[2] = NONE;
    m_clrStatusPaneText[0] = 0x808080, m_clrStatusPaneText[1] = 0;
    m_clrMenuGutter[0] = m_clrMenuGutter[1] = NONE;
    m_sizeMenuCheckFrame[0] = {16, 16}, m_sizeMenuCheckFrame[1] = {20, 20};
    m_nMenuItemPartHeight[0] = 22, m_nMenuItemPartHeight[1] = 44;
    // Start values for the four menu item paddings. LoadSkinSet replaces them for the 2010
    // variants only, so these are what the 2007 themes use.
    m_rcMenuItemPadding[0] = {3, 2, 3, 2}, m_rcMenuItemPadding[1] = {1, 2, 3, 2};
    m_rcMenuItemPadding[2] = {3, 2, 3, 2}, m_rcMenuItemPadding[3] = {1, 2, 3, 2};
    for (int i = 0; i < 4; i++)
        m_clrComboFrame[i] = NONE;
    // This object owns the eight records and the destructor deletes them. They must exist before
    // LoadSkinSet runs, which calls them without a check. Records 0 to 3 are the zoom bars for
    // left, top, right and bottom; 4 to 7 are the ordinary bars.
    for (int i = 0; i < 8; i++)
        m_pScrollBarSkin[i] = new SCROLLBARSKINDATA;
    m_clrHeaderGradient[0] = m_clrHeaderGradient[1] = NONE;
    static const int push[6] = {22, 22, 22, 22, 22, 9};
    memcpy(m_nPushButtonMetric, push, sizeof(push));
    for (int i = 0; i < 4; i++)
        m_rcPushButtonPadding[i] = R3;
    m_rcMenuResizePadding[0] = m_rcMenuResizePadding[1] = R0;
    m_clrTipGradient[0] = 0xFFFFFF, m_clrTipGradient[1] = 0xF0DBCC;
    // The tip frame and the progress bar bitmaps are the same for all variants, which is why they
    // are loaded here and not from the skin set. A failed load already counts in m_nMissingSkins.
    Load(m_bmpTipFrame, 29238, "KP");
    // The vertical form is the horizontal one turned by 270 degrees: one part of 182 by 8 pixels.
    // It is made only after a successful load, so it stays empty together with its source.
    if (Load(m_bmpProgressBar[0], 29515))
        m_bmpProgressBar[1].CreateRotated(m_bmpProgressBar[0], 270, 1, 182, 8, true, false);
    // The track works the same way, with one part of 90 by 12 pixels.
    if (Load(m_bmpProgressTrack[0], 29516))
        m_bmpProgressTrack[1].CreateRotated(m_bmpProgressTrack[0], 270, 1, 90, 12, true, false);
}

CExtPaintManagerOffice2007_Impl::~CExtPaintManagerOffice2007_Impl()
{
    // Releases the records created in the constructor. LoadSkinSet fills them in place and does
    // not replace the pointers.
    for (int i = 0; i < 8; i++)
        delete m_pScrollBarSkin[i];
}

// Loads one bitmap and prepares it as the letters in lpszPrep ask. On any failure it returns false
// and leaves the bitmap empty, so drawing code can test the bitmap itself. lpszPrep may be empty
// but not null.
bool CExtPaintManagerOffice2007_Impl::LoadSkinBitmap(CExtBitmap& bmp, UINT nId, LPCSTR lpszPrep, COLORREF clrKey)
{
    // Drops the earlier content first, so a failed load cannot leave an old picture in place.
    bmp.Empty();
    if (!bmp.LoadBitmapResource(MAKEINTRESOURCE(nId), RT_BITMAP, NULL, true) || bmp.IsEmpty()) {
        bmp.Empty();
        return false;
    }
    SIZE size = bmp.GetSize();
    // The preparation steps work on an alpha channel, so anything other than 32 bits per pixel is
    // refused and treated like a failed load.
    if (size.cx < 1 || size.cy < 1 || bmp.GetBPP() != 32) {
        bmp.Empty();
        return false;
    }
    // The key colour has to go first. Both greying and multiplying change the pixel values, after
    // which the key colour would no longer be found.
    bool bKey = strchr(lpszPrep, 'K') != NULL;
    if (bKey)
        bmp.MakeColorTransparent(clrKey);
    // Takes all saturation away (-1.0). It runs before the multiplication so that it works on the
    // plain colours.
    if (strchr(lpszPrep, 'G') != NULL)
        bmp.AdjustHLS(RGB(255, 0, 255), 0, 0.0, 0.0, -1.0);
    // P wins when both letters are given. P does the multiplication; F only sets the flag, for
    // pictures stored with multiplied colours. Blending with per-pixel alpha in Windows expects
    // multiplied colours, so the wrong letter shows as bright or dark fringes.
    if (strchr(lpszPrep, 'P') != NULL) {
        bmp.PreMultiplyColors(true);
    } else if (strchr(lpszPrep, 'F') != NULL) {
        bmp.SetPreMultipliedFlag(true);
    }
    return true;
}

// Loads a bitmap and keeps count of failures. The number 0 means that the variant has none: the
// result is false, but nothing is counted and the bitmap keeps what it held.
bool CExtPaintManagerOffice2007_Impl::Load(CExtBitmap& bmp, UINT nId, LPCSTR lpszPrep, COLORREF clrKey)
{
    if (nId == 0)
        return false;
    if (LoadSkinBitmap(bmp, nId, lpszPrep, clrKey))
        return true;
    // A failed load does not stop the theme from being built; it is counted, traced in debug
    // builds, and the bitmap stays empty.
    m_nMissingSkins++;
    TRACE("skin bitmap %u did not load\n", nId);
    return false;
}

// Turns a skin set into the object's state. It is meant for a freshly constructed object: bitmaps
// numbered 0, the menu paddings and the splitter colour are left alone where the set has nothing
// for them, so a second call with another set would keep remains of the first.
void CExtPaintManagerOffice2007_Impl::LoadSkinSet(const SkinSet& s)
{
    m_nSkinMenuFlags = (BYTE)(s.skinEveryMenu ? 1 : 0);
    m_clrScrollBarSkin = s.scrollBarSkin;
    for (int i = 0; i < 2; i++) {
        // The choice depends on the first frame number for both bitmaps. The second 2007 release
        // (29331 to 29333) gets the key colour only; the first release and the 2010 variants are
        // also multiplied. 29334, the second frame of the first release, lies inside the range
        // too, but 29330 is what gets tested, so it is still multiplied.
        Load(m_bmpFrame[i], s.frame[i], (s.frame[0] >= 29331 && s.frame[0] <= 29337) ? "K" : "KP", m_clrFrameKey[i]);
        m_rcFramePadding[i] = {3, 4, 3, 2};
        m_nCaptionHeight[i] = 26;
        m_clrCaptionText[i] = s.captionText[i];
    }
    m_nDialogBkFlags = (BYTE)(s.dialogBk ? 1 : 0);
    // Appended to the letters of the caption bitmaps. For Silver the base string is empty, so the
    // result is just "G".
    CString strGrey = s.greyCaption ? "G" : "";
    for (int i = 0; i < 4; i++)
        if (s.captionBk[i] != 0)
            Load(m_bmpCaptionButtonBk[i], s.captionBk[i], CString(s.captionBkPrep) + strGrey);
    m_rcCaptionButtonBkPadding = s.captionBkPadding;
    m_nGlyphWidth = s.glyphSize.cx, m_nGlyphHeight = s.glyphSize.cy;
    // Glyph 0, help, has a preparation string of its own; the other four share one.
    for (int i = 0; i < 5; i++)
        Load(m_bmpGlyph[i], s.glyphs[i], CString(i == 0 ? s.helpPrep : s.glyphPrep) + strGrey);
    memcpy(m_nGlyphState, s.glyphState, sizeof(m_nGlyphState));
    m_clrOsThemeBase[0] = s.osThemeBase[0], m_clrOsThemeBase[1] = s.osThemeBase[1];
    memcpy(m_clrBarColors, s.barColors, sizeof(m_clrBarColors));
    // Entry 6 is the only bar button glyph colour that varies with the skin; the rest keep the
    // constructor's values.
    m_clrBarButtonGlyph[6] = s.barGlyphIdle;
    memcpy(m_clrClientBk, s.clientBk, sizeof(m_clrClientBk));
    // The header of the first 2007 release is the one that needs multiplying by alpha; the others
    // are used as loaded.
    if (s.clientHeader != 0)
        Load(m_bmpClientHeader, s.clientHeader, s.clientHeader == 29320 ? "P" : "");
    m_nClientBkFlags = (BYTE)(s.headerAtTop ? 1 : 0);
    m_rcStatusPadding = s.statusPadding;
    Load(m_bmpStatusMain, s.statusMain);
    Load(m_bmpStatusPane, s.statusPane);
    Load(m_bmpStatusSeparator, s.statusSeparator);
    m_clrStatusPaneText[0] = s.statusText[0], m_clrStatusPaneText[1] = s.statusText[1];
    Load(m_bmpCheckBox, s.check);
    Load(m_bmpRadio, s.radio);
    m_clrMenuGutter[0] = s.menuGutter[0], m_clrMenuGutter[1] = s.menuGutter[1];
    // The fifth menu bitmap is outside the preparation string, so it stays as loaded even where
    // the first four are marked as multiplied.
    for (int i = 0; i < 5; i++)
        Load(m_bmpMenuItem[i], s.menuItem[i], i < 4 ? s.menuItemPrep : "");
    for (int i = 0; i < 2; i++)
        Load(m_bmpMenuCheckFrame[i], s.menuCheck[i]);
    // Larger bottom margins of 16 and 10 pixels instead of 2, and a top margin of 3. These margins
    // are the parts of the bitmap that keep their size when it is stretched, so they have to suit
    // the bitmaps.
    if (s.menuPadding2010) {
        m_rcMenuItemPadding[0] = {3, 3, 3, 16}, m_rcMenuItemPadding[1] = {1, 3, 3, 16};
        m_rcMenuItemPadding[2] = {3, 3, 3, 10}, m_rcMenuItemPadding[3] = {1, 3, 3, 10};
    }
    Load(m_bmpComboButton, s.combo, s.comboPrep);
    memcpy(m_clrComboFrame, s.comboFrame, sizeof(m_clrComboFrame));
    // Scroll bars: zoom records left, top, right, bottom, then the ordinary ones.
    static const UINT sides[4] = {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_RIGHT,
                                  AFX_IDW_DOCKBAR_BOTTOM};
    // False only for the first 2007 release; each of the three zoom loaders receives it as the
    // last argument.
    bool bFlag = s.frame[0] != 29330;
    // The same three bitmaps and four colours fill all four zoom records; the side passed along is
    // what differs. GetScrollBarSkin relies on the order left, top, right, bottom.
    for (int i = 0; i < 4; i++) {
        const COLORREF* c = s.zoomColors;
        switch (s.zoomForm) {
            case 0:
                m_pScrollBarSkin[i]->LoadZoomSkin(s.zoom[0], s.zoom[1], s.zoom[2], c[0], c[1], c[2], c[3], sides[i],
                                                  bFlag);
                break;
            case 1:
                m_pScrollBarSkin[i]->LoadZoomSkinThirds(s.zoom[0], s.zoom[1], s.zoom[2], c[0], c[1], c[2], c[3],
                                                        sides[i], bFlag);
                break;
            default:
                m_pScrollBarSkin[i]->LoadZoomSkinRows(s.zoom[0], s.zoom[1], s.zoom[2], c[0], c[1], c[2], c[3], sides[i],
                                                      bFlag);
                break;
        }
    }
    // True for frame numbers 29000 to 29899. The upper bound keeps out the first 2010 variant with
    // 29900, the lower bound the other three, whose frames start at 28012.
    bool b2007 = s.frame[0] < 29900 && s.frame[0] >= 29000;
    for (int i = 0; i < 4; i++) {
        const ScrollStrip& st = s.strips[i];
        // The strips alternate: even ones are horizontal, odd ones vertical. GetScrollBarSkin
        // depends on the same order.
        bool bHorz = (i % 2) == 0;
        // Five pixels at each end along the bar and three across it, hence the swap between the
        // two directions.
        RECT rcStrip = bHorz ? RECT{5, 3, 5, 3} : RECT{3, 5, 3, 5};
        // The 2007 tracks have borders across the bar only, the 2010 ones on all four sides.
        RECT rcTrack = !b2007 ? RECT{2, 2, 2, 2} : (bHorz ? RECT{0, 2, 0, 2} : RECT{2, 0, 2, 0});
        RECT rcGlyph = {1, 1, 1, 1};
        // The ordinary bars follow the four zoom records, so strip 0 goes into record 4 and strip
        // 3 into record 7.
        SCROLLBARSKINDATA* pSkin = m_pScrollBarSkin[4 + i];
        // Both forms take the same data, except that the long one also gets the gripper part
        // height 8, placed right after the gripper.
        if (s.stripEx)
            pSkin->LoadStripSkinEx(st.strip, st.rowHeight, st.gripper, 8, rcStrip, NONE, NONE, st.glyphs[0],
                                   st.glyphs[1], st.glyphs[2], st.glyphs[3], bHorz, st.tracks[0], st.tracks[1], rcTrack,
                                   rcGlyph);
        else
            pSkin->LoadStripSkin(st.strip, st.rowHeight, st.gripper, rcStrip, NONE, NONE, st.glyphs[0], st.glyphs[1],
                                 st.glyphs[2], st.glyphs[3], bHorz, st.tracks[0], st.tracks[1], rcTrack, rcGlyph);
        // Obsidian's second pair of strips: the arrows are greyed at rest and regain their colour
        // as soon as the mouse is over the bar or the arrow.
        if (s.greyArrowsSecondForm && i >= 2) {
            for (int nPart = SCROLLBARSKINDATA::PART_GLYPH_FIRST; nPart <= SCROLLBARSKINDATA::PART_GLYPH_SECOND;
                 nPart++) {
                // A reference, not a copy: the adjustment at the end of the loop changes the
                // record itself. The two hover states therefore have to take their copies first,
                // or they would turn grey as well.
                CExtBitmapCache& normal = pSkin->Part(SCROLLBARSKINDATA::STATE_NORMAL, nPart);
                pSkin->Part(SCROLLBARSKINDATA::STATE_BAR_HOVER, nPart).AssignFromOther(normal);
                pSkin->Part(SCROLLBARSKINDATA::STATE_HOT, nPart).AssignFromOther(normal);
                normal.AdjustHLS((COLORREF)-1, 0, 0.0, 0.75, -1.0);
            }
        }
    }
    m_clrHeaderGradient[0] = s.headerGradient[0], m_clrHeaderGradient[1] = s.headerGradient[1];
    memcpy(m_nPushButtonMetric, s.pushMetrics, sizeof(m_nPushButtonMetric));
    // Source i goes into slot 2i and its turned copy into slot 2i + 1, so slots 0, 2 and 4 come
    // from files and 1, 3 and 5 are derived.
    for (int i = 0; i < 3; i++) {
        // Without the source there is nothing to turn, so both slots stay empty and the next
        // bitmap is tried.
        if (!Load(m_bmpPushButton[i * 2], s.pushButton[i]))
            continue;
        SIZE size = m_bmpPushButton[i * 2].GetSize();
        // The part height for this bitmap, which is metric 2i. The metrics must already have been
        // copied, as happens just before the loop.
        int nRow = i == 0 ? m_nPushButtonMetric[0] : (i == 1 ? m_nPushButtonMetric[2] : m_nPushButtonMetric[4]);
        // The number of parts is the bitmap height divided by the part height: a bitmap 110 pixels
        // high with parts of 22 gives 5. Each part is turned by 90 degrees on its own. max keeps a
        // part height of 0 from causing a division by zero.
        m_bmpPushButton[i * 2 + 1].CreateRotated(m_bmpPushButton[i * 2], 90, size.cy / max(1, nRow), size.cx, nRow,
                                                 false, true);
    }
    m_clrMenuText = s.menuText;
    Load(m_bmpMenuBorder, s.menuBorder, "K");
    // The first two are loaded as they are, the last two with the key colour made transparent. The
    // first 2007 release has none of them.
    for (int i = 0; i < 4; i++)
        if (s.menuResize[i] != 0)
            Load(m_bmpMenuResize[i], s.menuResize[i], i >= 2 ? "K" : "");
    m_clrMenuCaptionText = s.menuCaptionText;
    Load(m_bmpMenuCaption, s.menuCaption);
    m_rcMenuCaptionPadding = {0, 2, 0, 2};
    m_clrTipGradient[1] = s.tipBottom;
    m_rcMenuBorderBandPadding = s.menuBorderBandPadding;
    Load(m_bmpMenuBorderBand, s.menuBorderBand, "K");
    Load(m_bmpSizeGrip, s.sizeGrip, s.sizeGripPrep);
    m_clrDropDownArrowEnabled = s.dropDownArrow[0], m_clrDropDownArrowDisabled = s.dropDownArrow[1];
    // Left alone for the variants without an override, so the value set by the base class remains.
    if (s.overrideColor != NONE)
        m_clrForceSplitterBk = s.overrideColor;
}

// The skins count as using the system's colours even though theirs are fixed; only high contrast
// leaves the answer to the base class.
bool CExtPaintManagerOffice2007_Impl::IsUsingOsThemeColors() const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::IsUsingOsThemeColors();
    return true;
}

// Buttons and scroll bars get the button timing on Windows 2000 or later; everything else gets the
// default one. The classes are compared by name, so renaming one of them would silently change its
// animation. The returned pointer refers to a global object and must not be freed.
const CExtAnimationParameters* CExtPaintManagerOffice2007_Impl::GetAnimationParameters(int nKind, CObject* pHelper,
                                                                                       const void* p1,
                                                                                       LPARAM lParam) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::GetAnimationParameters(nKind, pHelper, p1, lParam);
    if (g_PaintManager.IsWin2000OrLater()
        && (ExtPaintIsKindOf(pHelper, "CExtButton") || ExtPaintIsKindOf(pHelper, "CExtScrollBar")))
        return &g_DefAnimationParametersButton;
    return &g_DefAnimationParameters;
}

// Runs ahead of the variant's table. The base fills the map, then four fixed colours replace its
// entries 3006 to 3009. None of the variant tables contains these four indexes, so they are the
// same in every skin.
void CExtPaintManagerOffice2007_Impl::InitTranslatedColors()
{
    CExtPaintManagerOffice2007Base::InitTranslatedColors();
    static const int fixed[][2] = {
        {3006, C(255, 251, 214)}, {3007, C(255, 195, 115)}, {3008, C(255, 219, 148)}, {3009, C(255, 150, 82)}};
    for (const auto& e : fixed)
        m_mapColorTranslate.SetAt(e[0], InstallColor((COLORREF)e[1]));
}

// Writes a table into the colour map. Each row ends up as a map entry number, not as a colour. In
// the 2007 R1 table, the row for 3001 holds SKIN_BASE and installs 0xCDCDCD; the next row, 3000,
// holds -3001 and so receives the entry just stored for 3001.
void CExtPaintManagerOffice2007_Impl::InstallColorTable(const int (*pTable)[2])
{
    // The row with index 0 ends the table, so 0 cannot serve as a colour index here.
    for (const int(*p)[2] = pTable; (*p)[0] != 0; p++) {
        const int nValue = (*p)[1];
        // The fallback for a reference to an index that is not in the map: the lookup then leaves
        // nEntry as it is, and the button face colour is used.
        int nEntry = COLOR_BTNFACE;
        // This test has to come before the general one for negative values, or -1 would be looked
        // up as a reference to index 1.
        if (nValue == SKIN_BASE)
            nEntry = InstallColor(m_clrOsThemeBase[0]);
        else if (nValue < 0)
            m_mapColorTranslate.Lookup(-nValue, nEntry);
        else
            nEntry = InstallColor((COLORREF)nValue);
        m_mapColorTranslate.SetAt((*p)[0], nEntry);
    }
    // The combo frame colours come from the skin set, so they need LoadSkinSet to have run. They
    // are written after the table and would replace rows for 2011 and 2012 if a table had them.
    if (m_clrComboFrame[0] != NONE)
        m_mapColorTranslate.SetAt(2011, InstallColor(m_clrComboFrame[0]));
    if (m_clrComboFrame[3] != NONE)
        m_mapColorTranslate.SetAt(2012, InstallColor(m_clrComboFrame[3]));
}

// Reports the skin's own base colours in place of the system's. Either pointer may be null, and
// the result is true in every case, high contrast included.
bool CExtPaintManagerOffice2007_Impl::GetOsThemeBaseColor(COLORREF* pBase, COLORREF* pSecond) const
{
    if (pBase != NULL)
        *pBase = m_clrOsThemeBase[0];
    if (pSecond != NULL)
        *pSecond = m_clrOsThemeBase[1];
    return true;
}

COLORREF CExtPaintManagerOffice2007_Impl::GetShadowTintColor()
{
    return NONE;
}

// A square of 13 pixels, scaled separately for the horizontal (0) and vertical (1) resolution.
SIZE CExtPaintManagerOffice2007_Impl::GetCheckButtonBoxSize(CDC& dc, CheckRadioPaintData_t& data) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::GetCheckButtonBoxSize(dc, data);
    return SIZE{ScaleByDpi(13, 0), ScaleByDpi(13, 1)};
}

// Uses the check box size, so both kinds of button line up when they stand in one column.
SIZE CExtPaintManagerOffice2007_Impl::GetRadioButtonBoxSize(CDC& dc, CheckRadioPaintData_t& data) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::GetRadioButtonBoxSize(dc, data);
    return GetCheckButtonBoxSize(dc, data);
}

COLORREF CExtPaintManagerOffice2007_Impl::GetScrollBarSkinColor()
{
    return IsHighContrast() ? NONE : m_clrScrollBarSkin;
}

double CExtPaintManagerOffice2007_Impl::GetScrollBarSkinLightness()
{
    return IsHighContrast() ? 0.0 : m_dScrollBarSkinLightness;
}

// Picks one of the eight records. A zoom bar chooses by its kind, any other bar by brightness and
// direction. The record still belongs to this object. In high contrast the result is null, and the
// caller has to be ready for that.
const CExtPaintManager::SCROLLBARSKINDATA* CExtPaintManagerOffice2007_Impl::GetScrollBarSkin(bool bHorz, CObject* pBar,
                                                                                             LPARAM, bool bLight)
{
    if (IsHighContrast())
        return NULL;
    // Gives null for a null bar or one without this interface; such a bar is treated as an
    // ordinary one.
    IExtPaintScrollBar* pSB = dynamic_cast<IExtPaintScrollBar*>(pBar);
    if (pSB != NULL && pSB->PaintScrollBar_IsZoom()) {
        // The kinds 0, 1, 2 and 3 stand for top, bottom, left and right, whereas the records are
        // stored as left, top, right, bottom; hence the order 1, 3, 0, 2. An unknown kind falls
        // back to the top or left record.
        switch (pSB->PaintScrollBar_GetKind()) {
            case 0: return m_pScrollBarSkin[1];
            case 1: return m_pScrollBarSkin[3];
            case 2: return m_pScrollBarSkin[0];
            case 3: return m_pScrollBarSkin[2];
            default: return bHorz ? m_pScrollBarSkin[1] : m_pScrollBarSkin[0];
        }
    }
    // Light bars use records 4 and 5, the others 6 and 7, with the horizontal one first in each
    // pair. A vertical bar that is not light gives 4 + 2 + 1 = 7.
    return m_pScrollBarSkin[4 + (bLight ? 0 : 2) + (bHorz ? 0 : 1)];
}

// Derives the sizes of a zoom bar's buttons and thumb from the loaded bitmaps, so they follow the
// skin. High contrast, other helpers and a call that asks for nothing go to the base class. Each
// pointer may be null on its own.
bool CExtPaintManagerOffice2007_Impl::GetRibbonBitmapMetrics(int* pButtonHeightOuter, int* pButtonWidthOuter,
                                                             int* pButtonWidth, int* pButtonHeight, int* pThumbWidth,
                                                             int* pThumbHeight, CObject* pHelper, LPARAM lParam)
{
    IExtPaintScrollBar* pSB = dynamic_cast<IExtPaintScrollBar*>(pHelper);
    // The same order as the values array below; the two are matched by position.
    int* const outs[6] = {pButtonHeightOuter, pButtonWidthOuter, pButtonWidth, pButtonHeight, pThumbWidth, pThumbHeight};
    if (IsHighContrast() || pSB == NULL || !pSB->PaintScrollBar_IsZoom()
        || std::all_of(outs, outs + 6, [](int* p) { return p == NULL; }))
        return CExtPaintManagerOffice2007Base::GetRibbonBitmapMetrics(pButtonHeightOuter, pButtonWidthOuter,
                                                                      pButtonWidth, pButtonHeight, pThumbWidth,
                                                                      pThumbHeight, pHelper, lParam);
    // The top-side zoom record: the second button and the thumb, hovered.
    RECT rc;
    // The size of the bitmap part is what counts; the rectangle that GetPart also fills in is not
    // used.
    const SIZE a = m_pScrollBarSkin[1]->GetPart(2, 2, rc).GetSize();
    const SIZE b = m_pScrollBarSkin[1]->GetPart(2, 3, rc).GetSize();
    // The outer sizes are the button's plus 2 pixels. For a button part 20 wide and 21 high the
    // results are outer height 23, outer width 22, width 20 and height 21. The thumb size is
    // passed on unchanged.
    const struct
    {
        LONG value;
        int extra;
    } values[6] = {{a.cy, 2}, {a.cx, 2}, {a.cx, 0}, {a.cy, 0}, {b.cx, 0}, {b.cy, 0}};
    for (int i = 0; i < 6; i++) {
        if (outs[i] == NULL)
            continue;
        // An empty part means that the skin did not load. Outputs handled before this point have
        // already been written, so after false the caller should use none of them. A bad size that
        // nobody asked for does no harm.
        if (values[i].value < 1)
            return false;
        *outs[i] = (int)values[i].value + values[i].extra;
    }
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Variants

CExtPaintManagerOffice2007_R1::CExtPaintManagerOffice2007_R1()
{
    // The base constructor has finished by now, so the scroll bar records exist and the defaults
    // are in place for the set to overwrite.
    LoadSkinSet(Make2007R1());
}

UINT CExtPaintManagerOffice2007_R1::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2007_R1;
}

void CExtPaintManagerOffice2007_R1::InitTranslatedColors()
{
    // The common colours first: the table's rows replace entries made here, and a reference to
    // another index may need one of them.
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    InstallColorTable(g_colors2007R1);
}

CExtPaintManagerOffice2007_R2_LunaBlue::CExtPaintManagerOffice2007_R2_LunaBlue()
{
    // The R3 and Blue variants derive from this class, so this constructor gives them the same
    // skin set as well.
    LoadSkinSet(Make2007R2(0));
}

UINT CExtPaintManagerOffice2007_R2_LunaBlue::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2007_R2_LUNA_BLUE;
}

void CExtPaintManagerOffice2007_R2_LunaBlue::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    InstallColorTable(g_colorsLunaBlue);
}

CExtPaintManagerOffice2007_R2_Silver::CExtPaintManagerOffice2007_R2_Silver()
{
    // The 1 selects silver, the second row of the tables in Make2007R2.
    LoadSkinSet(Make2007R2(1));
}

UINT CExtPaintManagerOffice2007_R2_Silver::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2007_R2_SILVER;
}

void CExtPaintManagerOffice2007_R2_Silver::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    InstallColorTable(g_colorsSilver);
}

CExtPaintManagerOffice2007_R2_Obsidian::CExtPaintManagerOffice2007_R2_Obsidian()
{
    // The 2 selects obsidian, which also turns on the grey arrows and the splitter colour.
    LoadSkinSet(Make2007R2(2));
}

UINT CExtPaintManagerOffice2007_R2_Obsidian::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2007_R2_OBSIDIAN;
}

void CExtPaintManagerOffice2007_R2_Obsidian::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    InstallColorTable(g_colorsObsidian);
}

// The skin set and the colours come from the R2 class it derives from; this override gives the
// theme a name of its own.
UINT CExtPaintManagerOffice2007_R3_LunaBlue::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2007_R3_LUNA_BLUE;
}

UINT CExtPaintManagerOffice2007_R3_Obsidian::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2007_R3_OBSIDIAN;
}

UINT CExtPaintManagerOffice2007_R3_Silver::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2007_R3_SILVER;
}

CExtPaintManagerOffice2010_Impl::CExtPaintManagerOffice2010_Impl()
{}

// Goes through the virtual PaintPushButton, so a variant that overrides it, as Black does for its
// text colours, also affects these buttons.
void CExtPaintManagerOffice2010_Impl::PaintPushButtonMdiRight(CDC& dc, PushButtonPaintData_t& data)
{
    PaintPushButton(dc, data);
}

CExtPaintManagerOffice2010_R1::CExtPaintManagerOffice2010_R1()
{
    // The 0 selects the first rows in Make2010; the other variants follow with 1 for blue, 2 for
    // silver and 3 for black.
    LoadSkinSet(Make2010(0));
}

UINT CExtPaintManagerOffice2010_R1::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2010_R1;
}

void CExtPaintManagerOffice2010_R1::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    InstallColorTable(g_colors2010R1);
}

CExtPaintManagerOffice2010_R2_Blue::CExtPaintManagerOffice2010_R2_Blue()
{
    LoadSkinSet(Make2010(1));
}

UINT CExtPaintManagerOffice2010_R2_Blue::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2010_R2_BLUE;
}

void CExtPaintManagerOffice2010_R2_Blue::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    InstallColorTable(g_colors2010Blue);
}

CExtPaintManagerOffice2010_R2_Silver::CExtPaintManagerOffice2010_R2_Silver()
{
    LoadSkinSet(Make2010(2));
}

UINT CExtPaintManagerOffice2010_R2_Silver::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2010_R2_SILVER;
}

void CExtPaintManagerOffice2010_R2_Silver::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    InstallColorTable(g_colors2010Silver);
}

CExtPaintManagerOffice2010_R2_Black::CExtPaintManagerOffice2010_R2_Black()
{
    LoadSkinSet(Make2010(3));
}

UINT CExtPaintManagerOffice2010_R2_Black::GetThemeNameStringId() const
{
    return IDS_EXT_PM_NAME_OFFICE2010_R2_BLACK;
}

void CExtPaintManagerOffice2010_R2_Black::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    InstallColorTable(g_colors2010Black);
}

// Dark schemes: an idle button on the dark bars (menu bars, tool bars that
// ask for it) and one without a source gets light text unless the caller gave
// a colour; dialog push buttons and buttons in popup menus, drawn on light
// faces, keep theirs.
static void DarkSchemeButtonTextColors(CExtPaintManager::PushButtonPaintData_t& data, COLORREF clrNormal)
{
    CObject* pSource = data.source;
    // An idle button whose caller set no colour. Hovered and pressed buttons are left alone, so
    // their text colour is settled later in the painting.
    if (!data.hover && !data.pushed && !data.dropDownPushed && data.textColorNormal == (COLORREF)-1) {
        // A button without a source counts as standing on a dark face. With a source, one of the
        // two branches below has to decide for it.
        bool bLight = pSource == NULL;
        IExtPaintBarButton* pButton = ExtPaintGetBarButton(pSource);
        // Looked up by name at run time, so the result may be null; that is checked before it is
        // used.
        CRuntimeClass* pMdiRight = CRuntimeClass::FromName("CExtBarMdiRightButton");
        const bool bMdiRight = pSource != NULL && pMdiRight != NULL && pSource->IsKindOf(pMdiRight);
        // Sources that are no bar buttons, and the MDI buttons at the right of a bar, are judged
        // by the window they belong to: light text unless it is a popup or a menu bar.
        if (pSource != NULL && (pButton == NULL || bMdiRight)) {
            IExtPaintBar* pBar = ExtPaintGetBar(pSource);
            // Popup windows of any kind (menus, tips) are drawn on light faces.
            bLight = ExtPaintGetPopupMenu(pSource) == NULL && !ExtPaintIsKindOf(pSource, "CExtPopupBaseWnd")
                     && (pBar == NULL || pBar->PaintBar_GetKind() != IExtPaintBar::PB_MENU_BAR);
        } else if (pButton != NULL && pSource != g_pExtObjectPaintedIntoMenu) {
            // An ordinary bar button that is not being drawn into a menu at the moment. If no bar
            // is found the colour stays unset, which leaves the choice to the painter.
            IExtPaintBar* pBar = ExtPaintGetBar(pButton->PaintButton_GetBar());
            if (pBar != NULL) {
                const BYTE nOptions = pBar->PaintBar_GetOptions();
                // Light text on a menu bar, on a bar without a dock site that does not force the
                // row background, and on a docked bar that wants no theme frame. An ordinary
                // docked tool bar meets none of these, so its buttons keep the default colour.
                bLight = pBar->PaintBar_GetKind() == IExtPaintBar::PB_MENU_BAR
                         || (pBar->PaintBar_GetDockSite() == NULL
                             && (nOptions & IExtPaintBar::PB_OPT_FORCE_ROW_BKGND) == 0)
                         || (pBar->PaintBar_GetDockSite() != NULL
                             && (nOptions & IExtPaintBar::PB_OPT_NO_THEME_FRAME) != 0);
            }
        }
        if (bLight)
            data.textColorNormal = clrNormal;
    }
    // Independent of the state tested above: a hovered or pressed button gets its grey for
    // disabled text here too, unless the caller chose one.
    if (data.textColorDisabled == (COLORREF)-1)
        data.textColorDisabled = RGB(141, 141, 141);
}

void CExtPaintManagerOffice2007_R2_Obsidian::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    // Sources derived from the MFC class CButton are left out, so dialog push buttons keep their
    // text colour. The colours are written into the caller's data and remain there after the call.
    if (!IsHighContrast() && (data.source == NULL || !data.source->IsKindOf(RUNTIME_CLASS(CButton))))
        DarkSchemeButtonTextColors(data, RGB(255, 255, 255));
    CExtPaintManagerOffice2007_Impl::PaintPushButton(dc, data);
}

void CExtPaintManagerOffice2010_R2_Black::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    // The same rule as for Obsidian, but with a light grey of 220 in place of white.
    if (!IsHighContrast() && (data.source == NULL || !data.source->IsKindOf(RUNTIME_CLASS(CButton))))
        DarkSchemeButtonTextColors(data, RGB(220, 220, 220));
    CExtPaintManagerOffice2010_Impl::PaintPushButton(dc, data);
}

// Dark schemes: light text on buttons, check boxes and group boxes unless the
// control has a colour of its own for the state: pressed, else hovered, else
// normal (a pressed button without a pressed colour takes the normal one).
static COLORREF DarkControlTextColor(CExtPaintManager& pm, COLORREF clrEnabled, bool bEnabled, bool bHover,
                                     bool bPushed, CObject* pControl, COLORREF clrBase)
{
    // The base class's colour is used in these two cases only. For any other call the result comes
    // from the control or from the dark scheme.
    if (pm.IsHighContrast() || pControl == NULL)
        return clrBase;
    COLORREF clr = (COLORREF)-1;
    if (IExtPaintControlText* p = ExtPaintGetControlText(pControl)) {
        COLORREF clrNormal, clrHover, clrPressed, clrDisabled;
        p->PaintControl_GetTextColors(clrNormal, clrHover, clrPressed, clrDisabled);
        // A disabled control is asked for its disabled colour alone. If it has none, the grey at
        // the end applies and not its normal colour.
        if (!bEnabled)
            clr = clrDisabled;
        else {
            // Pressed comes before hovered, and only one of them is considered. A button that is
            // pressed and hovered but has no pressed colour therefore takes its normal colour, not
            // the hover one.
            if (bPushed)
                clr = clrPressed;
            else if (bHover)
                clr = clrHover;
            if (clr == (COLORREF)-1)
                clr = clrNormal;
        }
    }
    if (clr != (COLORREF)-1)
        return clr;
    // Nothing of its own: the scheme's light colour, or for a disabled control a grey of 141, the
    // same as for disabled button text above.
    return bEnabled ? clrEnabled : RGB(0x8D, 0x8D, 0x8D);
}

COLORREF CExtPaintManagerOffice2007_R2_Obsidian::GetControlTextColor(CDC* pDC, bool bEnabled, bool bFocused,
                                                                     bool bHover, bool bPushed, CObject* pControl,
                                                                     LPARAM lParam)
{
    // Asked on every call, although the answer counts only in high contrast or without a control;
    // DarkControlTextColor decides between the two.
    COLORREF clrBase = CExtPaintManagerOffice2007_Impl::GetControlTextColor(pDC, bEnabled, bFocused, bHover, bPushed,
                                                                            pControl, lParam);
    return DarkControlTextColor(*this, 0xFFFFFF, bEnabled, bHover, bPushed, pControl, clrBase);
}

COLORREF CExtPaintManagerOffice2010_R2_Black::GetControlTextColor(CDC* pDC, bool bEnabled, bool bFocused, bool bHover,
                                                                  bool bPushed, CObject* pControl, LPARAM lParam)
{
    COLORREF clrBase = CExtPaintManagerOffice2010_Impl::GetControlTextColor(pDC, bEnabled, bFocused, bHover, bPushed,
                                                                            pControl, lParam);
    // 0xDCDCDC is a grey of 220, the same as this theme's idle push button text; the two should be
    // changed together.
    return DarkControlTextColor(*this, 0xDCDCDC, bEnabled, bHover, bPushed, pControl, clrBase);
}
