// Scroll bar skins: the part lookup with its fallback to lower states, the
// loaders that cut strips into parts and states, and the skinned painter.
#include "PaintTestUtil.h"

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/paint/ExtPaintManagerScrollBar.h"

typedef CExtPaintManager::SCROLLBARSKINDATA SKIN;
typedef CExtPaintManager::PAINTSCROLLBARDATA SBD;

namespace {

const COLORREF NONE = (COLORREF)-1;

// Test bitmaps (paint_tests.rc): rows of 3 pixels in these colours, the first
// pixel of each row white.
const UINT ID_ROWS4 = 31990, ID_ROWS3 = 31991, ID_ROWS2 = 31992, ID_GLYPH = 31993, ID_PAGE = 31994;
const COLORREF ROW[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
const COLORREF WHITE = RGB(255, 255, 255);

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The colour in the middle of a part's bitmap.
COLORREF Middle(const CExtBitmap& bmp, BYTE* pAlpha = NULL)
{
    const SIZE size = bmp.GetSize();
    return bmp.GetPixelColor(size.cx / 2, size.cy / 2, pAlpha);
}

bool IsGrey(COLORREF clr)
{
    return clr != NONE && GetRValue(clr) == GetGValue(clr) && GetGValue(clr) == GetBValue(clr);
}

// The one white pixel of a bitmap, (-1, -1) when there is none or several.
POINT WhitePixel(const CExtBitmap& bmp)
{
    POINT pt = {-1, -1};
    int n = 0;
    const SIZE size = bmp.GetSize();
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++)
            if (bmp.GetPixelColor(x, y) == WHITE)
                pt = {x, y}, n++;
    return n == 1 ? pt : POINT{-1, -1};
}

} // namespace

// The colour of the highest state that has one, down to the state whose
// bitmap answers; -1 when none of them has a colour, whatever the caller's
// variable held before. The bitmap and margins are those of the first state
// (going down) that has a bitmap.
TEST(ScrollBarSkin, PartColourComesFromTheHighestStateThatHasOne)
{
    const COLORREF X = RGB(1, 2, 3), Y = RGB(4, 5, 6), Z = RGB(7, 8, 9);
    const struct
    {
        COLORREF colours[5]; // states 0 to 4
        int nState;
        COLORREF expected;
    } cases[] = {
        {{NONE, NONE, NONE, NONE, NONE}, 4, NONE}, {{NONE, NONE, NONE, NONE, NONE}, 2, NONE},
        {{NONE, NONE, NONE, X, NONE}, 4, X},       {{NONE, NONE, Y, X, NONE}, 4, X},
        {{NONE, NONE, Y, X, NONE}, 2, Y},          {{NONE, NONE, Y, NONE, Z}, 4, Z},
        {{NONE, NONE, Y, NONE, NONE}, 4, Y},       {{NONE, Z, NONE, NONE, NONE}, 4, NONE},
        {{Z, NONE, NONE, NONE, NONE}, 1, Z},       {{NONE, NONE, NONE, NONE, NONE}, 1, NONE},
    };
    const RECT rcMargins = {1, 2, 3, 4};
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(i);
        SKIN skin;
        // Only state 2 of the first button has a bitmap.
        ASSERT_TRUE(skin.Part(2, SKIN::PART_BUTTON_FIRST).CreateSolidColor(RGB(9, 9, 9), SIZE{5, 4}));
        skin.Padding(2, SKIN::PART_BUTTON_FIRST) = rcMargins;
        for (int s = 0; s < 5; s++)
            skin.m_arrPartColor[SKIN::PART_BUTTON_FIRST + 9 * s] = cases[i].colours[s];
        COLORREF clr = RGB(0x12, 0x34, 0x56);
        RECT rc = {9, 9, 9, 9};
        const CExtBitmap& bmp = skin.GetPart(cases[i].nState, SKIN::PART_BUTTON_FIRST, rc, &clr);
        EXPECT_EQ(clr, cases[i].expected);
        if (cases[i].nState >= 2) {
            EXPECT_EQ(&bmp, &skin.Part(2, SKIN::PART_BUTTON_FIRST));
            EXPECT_TRUE(SameRect(rc, rcMargins));
        } else {
            EXPECT_TRUE(bmp.IsEmpty());
            EXPECT_TRUE(::IsRectEmpty(&rc));
        }
        // The colour is given out only when asked for.
        EXPECT_EQ(&skin.GetPart(cases[i].nState, SKIN::PART_BUTTON_FIRST, rc), &bmp);
    }
}

// A strip of four rows: the second row gives the thumb of state 1 and both
// buttons of state 2, the third and fourth rows all three of states 3 and 4,
// with the button margins; state 1 buttons stay empty. The gripper picture
// goes to states 1, 3 and 4, the glyphs to parts 6 and 7 of states 1 and 0
// (turned when horizontal), the pressed page picture to both page parts of
// state 4 without margins. Every colour is the given one but the pressed
// pages'.
TEST(ScrollBarSkin, StripLoaderCutsRowsIntoStates)
{
    const RECT rcButton = {1, 2, 1, 2}, rcBk = {0, 2, 0, 2}, rcContent = {1, 1, 2, 2};
    const COLORREF clr = RGB(11, 12, 13), clrPage = RGB(21, 22, 23);
    for (bool bHorz : {true, false}) {
        SCOPED_TRACE(bHorz);
        SKIN skin;
        EXPECT_TRUE(skin.LoadStripSkin(ID_ROWS4, 3, ID_GLYPH, rcButton, clr, clrPage, ID_GLYPH, ID_GLYPH, ID_GLYPH,
                                       ID_GLYPH, bHorz, ID_PAGE, ID_PAGE, rcBk, rcContent));
        const struct
        {
            int state, part;
            COLORREF row; // NONE: empty
        } parts[] = {
            {1, SKIN::PART_THUMB, ROW[1]},          {1, SKIN::PART_BUTTON_FIRST, NONE},
            {1, SKIN::PART_BUTTON_SECOND, NONE},    {2, SKIN::PART_BUTTON_FIRST, ROW[1]},
            {2, SKIN::PART_BUTTON_SECOND, ROW[1]},  {2, SKIN::PART_THUMB, NONE},
            {3, SKIN::PART_BUTTON_FIRST, ROW[2]},   {3, SKIN::PART_BUTTON_SECOND, ROW[2]},
            {3, SKIN::PART_THUMB, ROW[2]},          {4, SKIN::PART_BUTTON_FIRST, ROW[3]},
            {4, SKIN::PART_BUTTON_SECOND, ROW[3]},  {4, SKIN::PART_THUMB, ROW[3]},
            {0, SKIN::PART_THUMB, NONE},            {0, SKIN::PART_BUTTON_FIRST, NONE},
        };
        for (const auto& p : parts) {
            SCOPED_TRACE(testing::Message() << "state " << p.state << " part " << p.part);
            CExtBitmap& bmp = skin.Part(p.state, p.part);
            if (p.row == NONE) {
                EXPECT_TRUE(bmp.IsEmpty());
                continue;
            }
            EXPECT_EQ(bmp.GetSize().cx, 4);
            EXPECT_EQ(bmp.GetSize().cy, 3);
            EXPECT_EQ(Middle(bmp), p.row);
            EXPECT_EQ(bmp.GetPixelColor(0, 0), WHITE);
            EXPECT_TRUE(SameRect(skin.Padding(p.state, p.part), rcButton));
        }
        for (int s = 0; s < 5; s++)
            EXPECT_EQ(skin.Part(s, SKIN::PART_GRIPPER).IsEmpty(), s == 0 || s == 2) << s;
        EXPECT_EQ(skin.Part(3, SKIN::PART_GRIPPER).GetSize().cx, 3);
        for (int s = 0; s < 5; s++)
            for (int nPart : {(int)SKIN::PART_GLYPH_FIRST, (int)SKIN::PART_GLYPH_SECOND}) {
                CExtBitmap& glyph = skin.Part(s, nPart);
                EXPECT_EQ(glyph.IsEmpty(), s > 1) << s << " " << nPart;
                if (s <= 1) {
                    EXPECT_EQ(glyph.GetSize().cx, bHorz ? 2 : 3);
                    EXPECT_EQ(glyph.GetSize().cy, bHorz ? 3 : 2);
                    EXPECT_FALSE(glyph.IsPreMultiplied());
                }
            }
        EXPECT_EQ(skin.m_bmpBk.GetSize().cx, 2);
        for (int nPart : {(int)SKIN::PART_PAGE_BEFORE, (int)SKIN::PART_PAGE_AFTER}) {
            EXPECT_EQ(Middle(skin.Part(4, nPart)), RGB(90, 80, 70));
            EXPECT_TRUE(::IsRectEmpty(&skin.Padding(4, nPart)));
            EXPECT_TRUE(skin.Part(3, nPart).IsEmpty());
        }
        for (int c = 0; c < 45; c++) {
            const bool bPressedPage = c == 4 + 9 * 4 || c == 5 + 9 * 4;
            EXPECT_EQ(skin.m_arrPartColor[c], bPressedPage ? clrPage : clr) << c;
        }
        EXPECT_TRUE(SameRect(skin.m_rcBkPadding, rcBk));
        EXPECT_TRUE(SameRect(skin.m_rcContentPadding, rcContent));
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(skin.m_arrTrackColors[i], NONE);
    }
}

// The second strip form starts with the first row, cuts its gripper strip
// row by row in step (rows 0, 1, 2 for states 1, 3, 4) and marks the glyphs
// pre-multiplied.
TEST(ScrollBarSkin, StripLoaderWithGripperRowsStartsAtTheFirstRow)
{
    const RECT rcButton = {1, 2, 1, 2}, rcEmpty = {0, 0, 0, 0};
    SKIN skin;
    EXPECT_TRUE(skin.LoadStripSkinEx(ID_ROWS4, 3, ID_ROWS3, 3, rcButton, NONE, NONE, ID_GLYPH, ID_GLYPH, ID_GLYPH,
                                     ID_GLYPH, false, ID_PAGE, ID_PAGE, rcEmpty, rcEmpty));
    EXPECT_EQ(Middle(skin.Part(1, SKIN::PART_THUMB)), ROW[0]);
    EXPECT_EQ(Middle(skin.Part(2, SKIN::PART_BUTTON_FIRST)), ROW[0]);
    EXPECT_EQ(Middle(skin.Part(3, SKIN::PART_BUTTON_SECOND)), ROW[1]);
    EXPECT_EQ(Middle(skin.Part(4, SKIN::PART_THUMB)), ROW[2]);
    EXPECT_TRUE(skin.Part(1, SKIN::PART_BUTTON_FIRST).IsEmpty());
    const int states[3] = {1, 3, 4};
    for (int k = 0; k < 3; k++) {
        CExtBitmap& gripper = skin.Part(states[k], SKIN::PART_GRIPPER);
        EXPECT_EQ(gripper.GetSize().cy, 3) << k;
        EXPECT_EQ(Middle(gripper), ROW[k]) << k;
    }
    EXPECT_TRUE(skin.Part(2, SKIN::PART_GRIPPER).IsEmpty());
    for (int s = 0; s <= 1; s++)
        for (int nPart : {(int)SKIN::PART_GLYPH_FIRST, (int)SKIN::PART_GLYPH_SECOND})
            EXPECT_TRUE(skin.Part(s, nPart).IsPreMultiplied()) << s << " " << nPart;
}

// The zoom loaders: image A the second button, B the first, C the thumb, cut
// into equal rows per loader; state 2 copied to states 1 and 0, state 0 grey
// and partly transparent; the thumbs of all states turned by the dock side.
TEST(ScrollBarSkin, ZoomLoadersTakeTheirRowsPerForm)
{
    const COLORREF c1 = RGB(1, 1, 1), c2 = RGB(2, 2, 2), c3 = RGB(3, 3, 3), c4 = RGB(4, 4, 4);
    enum
    {
        GREY = -2
    };
    const struct
    {
        int form; // 0 three rows, 1 thirds, 2 rows reordered
        UINT idThumb;
        int button[3]; // row of states 2, 3, 4 (GREY: the grey of row 0)
        int thumb[3];
    } forms[] = {
        {0, ID_ROWS3, {0, 1, 2}, {0, 1, 2}},
        {1, ID_ROWS2, {GREY, 1, 1}, {GREY, 1, 1}},
        {2, ID_ROWS3, {2, 0, 1}, {0, 1, 2}},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        SKIN skin;
        // A: rows of 3 pixels; B: the four-row strip, cut into thirds of 4 pixels.
        bool bOk = false;
        if (f.form == 0)
            bOk = skin.LoadZoomSkin(ID_ROWS3, ID_ROWS4, f.idThumb, c1, c2, c3, c4, AFX_IDW_DOCKBAR_TOP, true);
        else if (f.form == 1)
            bOk = skin.LoadZoomSkinThirds(ID_ROWS3, ID_ROWS4, f.idThumb, c1, c2, c3, c4, AFX_IDW_DOCKBAR_TOP, true);
        else
            bOk = skin.LoadZoomSkinRows(ID_ROWS3, ID_ROWS4, f.idThumb, c1, c2, c3, c4, AFX_IDW_DOCKBAR_TOP, true);
        EXPECT_TRUE(bOk);
        EXPECT_EQ(skin.m_arrTrackColors[0], c1);
        EXPECT_EQ(skin.m_arrTrackColors[3], c4);
        EXPECT_EQ(skin.Part(2, SKIN::PART_BUTTON_FIRST).GetSize().cy, 4);
        EXPECT_EQ(skin.Part(2, SKIN::PART_BUTTON_SECOND).GetSize().cy, 3);
        for (int k = 0; k < 3; k++) {
            SCOPED_TRACE(k);
            const int nState = 2 + k;
            CExtBitmap& button = skin.Part(nState, SKIN::PART_BUTTON_SECOND);
            CExtBitmap& thumb = skin.Part(nState, SKIN::PART_THUMB);
            EXPECT_EQ(thumb.GetSize().cx, 4);
            EXPECT_EQ(thumb.GetSize().cy, 3);
            if (f.button[k] == GREY) {
                EXPECT_TRUE(IsGrey(Middle(button)) && Middle(button) != WHITE);
                EXPECT_TRUE(IsGrey(Middle(thumb)) && Middle(thumb) != WHITE);
            } else {
                EXPECT_EQ(Middle(button), ROW[f.button[k]]);
                EXPECT_EQ(Middle(thumb), ROW[f.thumb[k]]);
            }
        }
        for (int nPart : {(int)SKIN::PART_BUTTON_FIRST, (int)SKIN::PART_BUTTON_SECOND, (int)SKIN::PART_THUMB}) {
            SCOPED_TRACE(nPart);
            EXPECT_EQ(Middle(skin.Part(1, nPart)), Middle(skin.Part(2, nPart)));
            BYTE nAlpha = 0, nAlphaHover = 0;
            const COLORREF clrDisabled = Middle(skin.Part(0, nPart), &nAlpha);
            Middle(skin.Part(2, nPart), &nAlphaHover);
            EXPECT_TRUE(IsGrey(clrDisabled));
            EXPECT_EQ(nAlphaHover, 255);
            EXPECT_LT(nAlpha, 255);
            EXPECT_GT(nAlpha, 0);
        }
        EXPECT_TRUE(skin.Part(0, SKIN::PART_GLYPH_FIRST).IsEmpty());
    }
}

// The thumbs of all five states turn with the dock side: the bottom side by
// 180 degrees, left and right by a quarter each, the one opposite the other;
// the top side not at all. The buttons do not turn.
TEST(ScrollBarSkin, ZoomThumbsTurnWithTheDockSide)
{
    const COLORREF c = RGB(1, 1, 1);
    SKIN top, bottom, left, right;
    ASSERT_TRUE(top.LoadZoomSkin(ID_ROWS3, ID_ROWS3, ID_ROWS3, c, c, c, c, AFX_IDW_DOCKBAR_TOP, true));
    ASSERT_TRUE(bottom.LoadZoomSkin(ID_ROWS3, ID_ROWS3, ID_ROWS3, c, c, c, c, AFX_IDW_DOCKBAR_BOTTOM, true));
    ASSERT_TRUE(left.LoadZoomSkin(ID_ROWS3, ID_ROWS3, ID_ROWS3, c, c, c, c, AFX_IDW_DOCKBAR_LEFT, true));
    ASSERT_TRUE(right.LoadZoomSkin(ID_ROWS3, ID_ROWS3, ID_ROWS3, c, c, c, c, AFX_IDW_DOCKBAR_RIGHT, true));
    for (int s = 1; s < 5; s++) {
        SCOPED_TRACE(s);
        POINT pt = WhitePixel(top.Part(s, SKIN::PART_THUMB));
        EXPECT_TRUE(pt.x == 0 && pt.y == 0);
        pt = WhitePixel(bottom.Part(s, SKIN::PART_THUMB));
        EXPECT_TRUE(pt.x == 3 && pt.y == 2) << pt.x << "," << pt.y;
        EXPECT_EQ(bottom.Part(s, SKIN::PART_THUMB).GetSize().cx, 4);
        for (SKIN* p : {&left, &right}) {
            EXPECT_EQ(p->Part(s, SKIN::PART_THUMB).GetSize().cx, 3);
            EXPECT_EQ(p->Part(s, SKIN::PART_THUMB).GetSize().cy, 4);
            EXPECT_EQ(p->Part(s, SKIN::PART_BUTTON_FIRST).GetSize().cx, 4);
            pt = WhitePixel(p->Part(s, SKIN::PART_BUTTON_SECOND));
            EXPECT_TRUE(pt.x == 0 && pt.y == 0);
        }
        const POINT a = WhitePixel(left.Part(s, SKIN::PART_THUMB)), b = WhitePixel(right.Part(s, SKIN::PART_THUMB));
        EXPECT_TRUE(a.x >= 0 && !(a.x == 0 && a.y == 0)) << a.x << "," << a.y;
        EXPECT_TRUE(a.x == 2 - b.x && a.y == 3 - b.y) << a.x << "," << a.y << " " << b.x << "," << b.y;
    }
    // The disabled thumb turns too (grey, so only its size tells).
    EXPECT_EQ(left.Part(0, SKIN::PART_THUMB).GetSize().cy, 4);
    EXPECT_EQ(bottom.Part(0, SKIN::PART_THUMB).GetSize().cy, 3);
}

namespace {

// An ordinary scroll bar on a real scroll bar window: 17-pixel buttons and an
// 8-pixel minimum thumb.
class CSkinTestBar : public CObject, public IExtPaintScrollBar
{
public:
    HWND hWnd = NULL;
    HWND PaintScrollBar_GetWnd() const override { return hWnd; }
    int PaintScrollBar_GetKind() const override { return 0; }
    void PaintScrollBar_GetExtents(bool, int& nButton, int& nThumb) const override
    {
        nButton = 17;
        nThumb = 8;
    }
    bool PaintScrollBar_IsZoom() const override { return false; }
};

// A 200 x 20 horizontal bar, range 0 to 99, page 10, position 45: buttons
// 0..17 and 183..200, thumb 92..109, page areas between.
struct SkinTestBar
{
    CSkinTestBar bar;
    SkinTestBar(bool bEnabled = true)
    {
        bar.hWnd = ::CreateWindow(_T("SCROLLBAR"), _T(""), WS_POPUP | SBS_HORZ, 0, 0, 200, 20, NULL, NULL, NULL, NULL);
        SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 99, 10, 45, 0};
        ::SetScrollInfo(bar.hWnd, SB_CTL, &si, FALSE);
        ::EnableWindow(bar.hWnd, bEnabled);
    }
    ~SkinTestBar() { ::DestroyWindow(bar.hWnd); }
};

// The solid colour of a part in a state.
COLORREF PartColour(int nState, int nPart)
{
    return RGB(20 + 20 * nPart, 20 + 40 * nState, 99);
}

// A skin whose track, buttons, thumb and page areas are solid 4 x 4 pictures
// of their colour in every state.
void FillSolidSkin(SKIN& skin)
{
    for (int s = 0; s < 5; s++)
        for (int nPart = 0; nPart <= SKIN::PART_PAGE_AFTER; nPart++)
            skin.Part(s, nPart).CreateSolidColor(PartColour(s, nPart), SIZE{4, 4});
}

const POINT AT_FIRST = {8, 10}, AT_SECOND = {191, 10}, AT_THUMB = {100, 10}, AT_BEFORE = {50, 10},
            AT_AFTER = {150, 10};

} // namespace

// Each part is drawn in its state: the base state (1, or 2 while the mouse is
// over any part) unless it is the hit part of an enabled bar (3 hot, 4
// pressed); a disabled bar shows its buttons and track in state 0 whatever
// the hit area.
TEST(ScrollBarSkin, SkinnedPartsShowTheirStates)
{
    SKIN skin;
    FillSolidSkin(skin);
    CExtPaintManager pm;
    const struct
    {
        bool enabled;
        int hit;
        bool pressed;
        int first, second, thumb, before, after; // states
    } cases[] = {
        {true, -1, false, 1, 1, 1, 1, 1}, {true, -1, true, 1, 1, 1, 1, 1}, {true, 3, false, 2, 2, 3, 2, 2},
        {true, 3, true, 2, 2, 4, 2, 2},   {true, 1, true, 4, 2, 2, 2, 2},  {true, 2, false, 2, 3, 2, 2, 2},
        {true, 4, true, 2, 2, 2, 4, 2},   {true, 5, false, 2, 2, 2, 2, 3},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        SkinTestBar bar(c.enabled);
        SBD d(&bar.bar, c.pressed, c.hit);
        ASSERT_EQ(d.m_rcThumb.left, 92);
        ASSERT_EQ(d.m_rcThumb.right, 109);
        CTestCanvas canvas(200, 20);
        d.PaintSkinned(canvas.dc(), pm, skin, 255);
        EXPECT_EQ(canvas.At(AT_FIRST.x, AT_FIRST.y), PartColour(c.first, SKIN::PART_BUTTON_FIRST));
        EXPECT_EQ(canvas.At(AT_SECOND.x, AT_SECOND.y), PartColour(c.second, SKIN::PART_BUTTON_SECOND));
        EXPECT_EQ(canvas.At(AT_THUMB.x, AT_THUMB.y), PartColour(c.thumb, SKIN::PART_THUMB));
        EXPECT_EQ(canvas.At(AT_BEFORE.x, AT_BEFORE.y), PartColour(c.before, SKIN::PART_PAGE_BEFORE));
        EXPECT_EQ(canvas.At(AT_AFTER.x, AT_AFTER.y), PartColour(c.after, SKIN::PART_PAGE_AFTER));
    }
    for (int nHit : {-1, 1, 3}) {
        SCOPED_TRACE(nHit);
        SkinTestBar bar(false);
        SBD d(&bar.bar, true, nHit);
        ASSERT_TRUE(d.m_rcThumb.IsRectEmpty());
        CTestCanvas canvas(200, 20);
        d.PaintSkinned(canvas.dc(), pm, skin, 255);
        EXPECT_EQ(canvas.At(AT_FIRST.x, AT_FIRST.y), PartColour(0, SKIN::PART_BUTTON_FIRST));
        EXPECT_EQ(canvas.At(AT_SECOND.x, AT_SECOND.y), PartColour(0, SKIN::PART_BUTTON_SECOND));
        EXPECT_EQ(canvas.At(AT_THUMB.x, AT_THUMB.y), PartColour(0, SKIN::PART_TRACK));
    }
}

// The background picture covers the whole bar; buttons and thumb lose the
// content margins (across the bar on both sides, along it only at the bar's
// ends; the track shows beside the thumb), the page areas do not.
TEST(ScrollBarSkin, ContentMarginsTrimButtonsAndThumb)
{
    SKIN skin;
    FillSolidSkin(skin);
    const COLORREF clrBk = RGB(7, 77, 177);
    skin.m_bmpBk.CreateSolidColor(clrBk, SIZE{3, 3});
    skin.m_rcContentPadding = {2, 3, 4, 5};
    CExtPaintManager pm;
    SkinTestBar bar;
    SBD d(&bar.bar);
    CTestCanvas canvas(200, 20);
    d.PaintSkinned(canvas.dc(), pm, skin, 255);
    const COLORREF first = PartColour(1, SKIN::PART_BUTTON_FIRST), second = PartColour(1, SKIN::PART_BUTTON_SECOND),
                   thumb = PartColour(1, SKIN::PART_THUMB), before = PartColour(1, SKIN::PART_PAGE_BEFORE),
                   track = PartColour(1, SKIN::PART_TRACK);
    const struct
    {
        int x, y;
        COLORREF expected;
    } probes[] = {
        {1, 10, clrBk},    {2, 10, first},   {16, 10, first},  {8, 2, clrBk},     {8, 3, first},
        {8, 14, first},    {8, 15, clrBk},   {183, 10, second}, {195, 10, second}, {196, 10, clrBk},
        {191, 2, clrBk},   {191, 3, second}, {191, 14, second}, {191, 15, clrBk},  {92, 10, thumb},
        {108, 10, thumb},  {100, 2, track},  {100, 3, thumb},  {100, 14, thumb},   {100, 15, track},
        {50, 0, before},   {50, 19, before}, {17, 0, before},
    };
    for (const auto& p : probes)
        EXPECT_EQ(canvas.At(p.x, p.y), p.expected) << p.x << "," << p.y;
}

// Glyphs are drawn at their own size in the middle of their part, and only
// when smaller than the part less its margins; the gripper only when shorter
// than the thumb less 4.
TEST(ScrollBarSkin, GlyphsAreCentredAndSkippedWhenTooLarge)
{
    const COLORREF clrGlyph = RGB(250, 1, 2), clrGripper = RGB(3, 250, 4);
    const struct
    {
        SIZE first, second, gripper;
        bool firstShown, secondShown, gripperShown;
    } cases[] = {
        {{3, 3}, {3, 3}, {12, 2}, true, true, true},
        {{17, 3}, {16, 19}, {13, 2}, false, true, false},
        {{3, 20}, {16, 20}, {2, 2}, false, false, true},
    };
    CExtPaintManager pm;
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        SKIN skin;
        FillSolidSkin(skin);
        skin.Part(1, SKIN::PART_GLYPH_FIRST).CreateSolidColor(clrGlyph, c.first);
        skin.Part(1, SKIN::PART_GLYPH_SECOND).CreateSolidColor(clrGlyph, c.second);
        skin.Part(1, SKIN::PART_GRIPPER).CreateSolidColor(clrGripper, c.gripper);
        SkinTestBar bar;
        SBD d(&bar.bar);
        CTestCanvas canvas(200, 20);
        d.PaintSkinned(canvas.dc(), pm, skin, 255);
        // Centres: first button (8, 10), second (191, 10), thumb (100, 10).
        EXPECT_EQ(canvas.Count(clrGlyph) > 0, c.firstShown || c.secondShown);
        EXPECT_EQ(canvas.At(8, 10) == clrGlyph, c.firstShown);
        EXPECT_EQ(canvas.At(191, 10) == clrGlyph, c.secondShown);
        EXPECT_EQ(canvas.At(100, 10) == clrGripper, c.gripperShown);
        if (c.firstShown) {
            // 3 x 3 at ((17 - 3) / 2, (20 - 3) / 2).
            EXPECT_EQ(canvas.At(7, 8), clrGlyph);
            EXPECT_EQ(canvas.At(9, 10), clrGlyph);
            EXPECT_NE(canvas.At(6, 8), clrGlyph);
            EXPECT_NE(canvas.At(10, 8), clrGlyph);
            EXPECT_NE(canvas.At(7, 11), clrGlyph);
        }
        if (c.gripperShown)
            EXPECT_EQ(canvas.Count(clrGripper), c.gripper.cx * c.gripper.cy);
    }
    // A glyph not smaller than its part less the part's own margins is skipped.
    SKIN skin;
    FillSolidSkin(skin);
    skin.Part(1, SKIN::PART_GLYPH_FIRST).CreateSolidColor(clrGlyph, SIZE{3, 3});
    skin.Padding(1, SKIN::PART_GLYPH_FIRST) = {7, 0, 7, 0};
    SkinTestBar bar;
    SBD d(&bar.bar);
    CTestCanvas canvas(200, 20);
    d.PaintSkinned(canvas.dc(), pm, skin, 255);
    EXPECT_EQ(canvas.Count(clrGlyph), 0);
}
