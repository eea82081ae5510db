// Saving and loading a dock state: streams written by hand, and what the bars are told at the end of a load.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/tests/DockTestUtil.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace DockTest;

namespace {

// A fixed bar that counts the refreshes it is asked for.
class CCountingFixedBar : public CFixedBar
{
public:
    int m_nNcRedraws = 0, m_nFrameLayouts = 0;
    void RedrawNcArea() override
    {
        ++m_nNcRedraws;
        CFixedBar::RedrawNcArea();
    }
    void RecalcParentFrameLayout() override
    {
        ++m_nFrameLayouts;
        CFixedBar::RecalcParentFrameLayout();
    }
};

std::vector<BYTE> Saved(CFrameWnd& frame)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(CExtControlBar::SerializeBarState(ar, &frame, NULL, true, true));
        ar.Close();
    }
    std::vector<BYTE> v((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(v.data(), (UINT)v.size());
    return v;
}

bool Loaded(CFrameWnd& frame, std::vector<BYTE> v, bool bFixed = true, bool bResizable = true)
{
    CMemFile file(v.data(), (UINT)v.size());
    CArchive ar(&file, CArchive::load);
    const bool b = CExtControlBar::SerializeBarState(ar, &frame, NULL, bFixed, bResizable);
    ar.Close();
    return b;
}

} // namespace

// At the end of a load every fixed-mode bar refreshes its non-client area
// when it is visible and its floating frame's layout when it floats.
TEST(DockStateLoad, FixedModeBarsRefreshTheirFrameAndNonClientAreaAtTheEnd)
{
    CDockFixture f(true);
    CCountingFixedBar docked, floating;
    ASSERT_TRUE(f.CreateBar(docked, 4211, _T("Angedockt")) && f.CreateBar(floating, 4212, _T("Schwimmend")));
    f.frame.DockControlBar(&docked, AFX_IDW_DOCKBAR_TOP);
    f.frame.DockControlBar(&floating, AFX_IDW_DOCKBAR_TOP);
    f.Layout();
    floating.FloatControlBar(f.ClientScreen().left + 80, f.ClientScreen().top + 90, CBRS_ALIGN_TOP);
    f.Layout();
    ASSERT_TRUE(floating.IsFloating());
    std::vector<BYTE> state = Saved(f.frame);
    docked.m_nNcRedraws = docked.m_nFrameLayouts = 0;
    floating.m_nNcRedraws = floating.m_nFrameLayouts = 0;
    ASSERT_TRUE(Loaded(f.frame, state));
    EXPECT_GE(docked.m_nNcRedraws, 1);
    EXPECT_EQ(docked.m_nFrameLayouts, 0);
    EXPECT_GE(floating.m_nNcRedraws, 1);
    EXPECT_GE(floating.m_nFrameLayouts, 1);
    EXPECT_TRUE(floating.IsFloating());
}

namespace {

const char* const STATE_HEADER = "Lumbra (v. 1.4.2.0) control bar state";

// The stream up to the platform's dock state: options, reserved words,
// header, versions and the placement text.
void StreamHead(Bytes& b, DWORD dwOptions, const char* pszPlacement)
{
    b.U32(dwOptions);
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.Str(STATE_HEADER);
    b.U32(0x01040200);
    b.U32(0x00000104);
    for (int i = 0; i < 3; ++i)
        b.U32(0);
    b.Str(pszPlacement);
}

// The platform's dock state of version 2 at the current screen size, with
// nEntries entries following.
void DockStateHead(Bytes& b, WORD nEntries)
{
    b.U32(2);
    b.Pt(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    b.U16(nEntries);
}

// The entry of an outer dock bar naming its bars (0 a row break).
void DockBarEntry(Bytes& b, DWORD nID, bool bHorz, std::initializer_list<DWORD> ids)
{
    b.U32(nID);
    b.U32(1);
    b.U32(0);
    b.U32(bHorz ? 1 : 0);
    b.Pt(-1, -1);
    b.U32(32767);
    b.U32(0);
    b.U16((WORD)ids.size());
    for (DWORD id : ids)
        b.U32(id);
}

// The four outer dock bars in the order the frame made them; the top one
// names the given bars.
void OuterDockBarEntries(Bytes& b, std::initializer_list<DWORD> top)
{
    DockBarEntry(b, AFX_IDW_DOCKBAR_TOP, true, top);
    DockBarEntry(b, AFX_IDW_DOCKBAR_BOTTOM, true, {});
    DockBarEntry(b, AFX_IDW_DOCKBAR_LEFT, false, {});
    DockBarEntry(b, AFX_IDW_DOCKBAR_RIGHT, false, {});
}

// The entry of a bar that is no dock bar; with an MRU dock rectangle also
// its MRU values (left side, floating style 0x2000).
void BarEntry(Bytes& b, DWORD nID, bool bFloating, POINT pt, DWORD nMRUWidth = 32767, const RECT* prcMRUDock = nullptr,
              POINT ptMRUFloat = {0, 0})
{
    b.U32(nID);
    b.U32(1); // visible
    b.U32(bFloating ? 1 : 0);
    b.U32(1); // horizontal
    b.Pt(pt.x, pt.y);
    b.U32(nMRUWidth);
    b.U32(prcMRUDock != nullptr ? 1 : 0);
    if (prcMRUDock != nullptr) {
        b.U32(AFX_IDW_DOCKBAR_LEFT);
        b.Rc(*prcMRUDock);
        b.U32(0x2000);
        b.Pt(ptMRUFloat.x, ptMRUFloat.y);
    }
    b.U16(0);
}

// An outer item without a row position.
void OuterItem(Bytes& b, DWORD dwFlags, DWORD nID, POINT pt, SIZE horz, SIZE vert, SIZE flt)
{
    b.U32(dwFlags);
    b.U32(nID);
    b.Pt(pt.x, pt.y);
    b.Pt(horz.cx, horz.cy);
    b.Pt(vert.cx, vert.cy);
    b.Pt(flt.cx, flt.cy);
    b.U32(1); // empty row position
}

const DWORD DOCKED_LEFT_STYLE = CBRS_ALIGN_LEFT | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS;

// A bar record up to its count of children, with no MRU values.
void BarRecord(Bytes& b, DWORD nID, DWORD nDockBarID, DWORD nCircle, DWORD dwFlags, POINT ptFloating,
               const RECT& rcFrame, DWORD dwFrameStyle, const RECT& rcBar, SIZE horz, SIZE vert, SIZE flt,
               DWORD dwBarStyle = DOCKED_LEFT_STYLE)
{
    b.U32(nID);
    b.U32(nDockBarID);
    b.U32(nCircle);
    b.U32(32767); // MRU width
    b.U32(dwBarStyle);
    b.U32(dwFlags);
    b.U32(0); // MRU floating style
    b.Pt(ptFloating.x, ptFloating.y);
    b.Pt(0, 0);              // MRU floating position
    b.Rc(CRect(0, 0, 0, 0)); // MRU dock rectangle
    b.Rc(rcFrame);
    b.U32(dwFrameStyle);
    b.U32(0); // saved extent
    b.Rc(rcBar);
    b.Pt(horz.cx, horz.cy);
    b.Pt(vert.cx, vert.cy);
    b.Pt(flt.cx, flt.cy);
}

const RECT NO_FRAME = {0, 0, 200, 200};

// The record of a visible simple bar in a container (nSide the side of the
// container's dock bar), its sizes those of its rectangle, with no children.
void ChildRecord(Bytes& b, DWORD nID, DWORD nSide, const RECT& rcBar)
{
    const CSize size = CRect(rcBar).Size();
    BarRecord(b, nID, nSide, 0, 0x91, CPoint(0, 0), NO_FRAME, WS_CHILD, rcBar, size, size, size);
    b.U32(0);
}

// A stream of the resizable bars only: the four outer dock bars empty, no
// outer items, nRecords bar records to follow.
void ResizableBarsHead(Bytes& b, DWORD nRecords)
{
    StreamHead(b, 2, "30,30,730,550,1,0");
    DockStateHead(b, 4);
    OuterDockBarEntries(b, {});
    b.U32(0);
    b.U32(nRecords);
}

bool Visible(CControlBar& bar)
{
    return bar.IsVisible() != FALSE;
}

} // namespace

// A bar that floats alone is kept like a tool bar: by its platform entry
// and its outer item, not by a bar record; a floating tool bar's floating
// size and MRU width are those of its floating frame.
TEST(DockStateSave, FloatingBarsAreKeptByTheirEntriesAndOuterItems)
{
    CDockFixture f;
    CFixedBar tool, floatingTool;
    CExtControlBar bar;
    ASSERT_TRUE(f.CreateBar(tool, 4301, _T("Werkzeuge")) && f.CreateBar(bar, 4302, _T("Knoten"))
                && f.CreateBar(floatingTool, 4303, _T("Schwimmend")));
    f.frame.DockControlBar(&tool, AFX_IDW_DOCKBAR_TOP);
    bar.FloatControlBar(400, 300);
    floatingTool.FloatControlBar(460, 380);
    f.Layout();
    ASSERT_TRUE(bar.IsFloating() && floatingTool.IsFloating());
    int nBar = 0;
    for (CExtControlBar* p : {static_cast<CExtControlBar*>(&tool), &bar, static_cast<CExtControlBar*>(&floatingTool)}) {
        ++nBar;
        p->m_ptFloatingAt = CPoint(10 * nBar, 20 * nBar);
        p->m_sizeHorzDock = CSize(400, 90);
        p->m_sizeVertDock = CSize(150, 300);
        p->m_sizeFloating = CSize(210, 160);
        p->m_nMRUWidth = 77;
        p->m_pDockContext->m_uMRUDockID = AFX_IDW_DOCKBAR_LEFT;
        p->m_pDockContext->m_rectMRUDockPos = CRect(1, 2, 3, 4);
        p->m_pDockContext->m_dwMRUFloatStyle = 0x2000;
        p->m_pDockContext->m_ptMRUFloatPos = CPoint(5, 6);
    }
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    ::GetWindowPlacement(f.frame.m_hWnd, &wp);
    char szPlacement[80];
    sprintf(szPlacement, "%d,%d,%d,%d,%d,%d", (int)wp.rcNormalPosition.left, (int)wp.rcNormalPosition.top,
            (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom, (int)wp.showCmd, (int)wp.flags);
    CRect rcTool = WndRect(tool);
    f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP)->ScreenToClient(&rcTool);
    // The floating tool bar's frame is larger than the bar by its borders and caption.
    const CSize sizeFrameOverBar = WndRect(*floatingTool.GetParentFrame()).Size() - WndRect(floatingTool).Size();
    ASSERT_GT(sizeFrameOverBar.cy, 0);
    const CSize sizeGrown = CSize(210, 160) + sizeFrameOverBar;
    std::vector<BYTE> v = Saved(f.frame);

    Bytes b;
    StreamHead(b, 3, szPlacement);
    DockStateHead(b, 7);
    OuterDockBarEntries(b, {4301});
    const struct
    {
        DWORD nID;
        bool bFloating;
        CPoint pt;
        DWORD nMRUWidth;
    } entries[] = {{4301, false, rcTool.TopLeft(), 77},
                   {4302, true, CPoint(400, 300), 77},
                   {4303, true, CPoint(460, 380), (DWORD)sizeGrown.cx}};
    const CRect rcMRUDock(1, 2, 3, 4);
    for (const auto& e : entries)
        BarEntry(b, e.nID, e.bFloating, e.pt, e.nMRUWidth, &rcMRUDock, CPoint(5, 6));
    b.U32(3); // outer items
    OuterItem(b, 2, 4301, CPoint(10, 20), CSize(400, 90), CSize(150, 300), CSize(210, 160));
    OuterItem(b, 3, 4302, CPoint(400, 300), CSize(400, 90), CSize(150, 300), CSize(210, 160));
    OuterItem(b, 3, 4303, CPoint(460, 380), CSize(400, 90), CSize(150, 300), sizeGrown);
    b.U32(0); // no bar records
    ASSERT_EQ(v.size(), b.v.size());
    for (size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(v[i], b.v[i]) << "byte " << i;
}

namespace {

// Tool bars 4311 and 4312, a bar 4313 that floats and two bars 4314 and 4315
// in a container at the left; bars 4316 and 4317 are not in the stream.
struct LoadFrame
{
    CDockFixture f;
    CFixedBar one, two;
    CExtControlBar floating, upper, lower, docked, away;

    bool Build()
    {
        if (!f.CreateBar(one, 4311, _T("Eins")) || !f.CreateBar(two, 4312, _T("Zwei"))
            || !f.AddBar(floating, 4313, _T("Schwimmend"), AFX_IDW_DOCKBAR_RIGHT)
            || !f.AddBar(upper, 4314, _T("Oben"), AFX_IDW_DOCKBAR_TOP)
            || !f.AddBar(lower, 4315, _T("Unten"), AFX_IDW_DOCKBAR_LEFT)
            || !f.AddBar(docked, 4316, _T("Angedockt"), AFX_IDW_DOCKBAR_BOTTOM) || !f.CreateBar(away, 4317, _T("Fort")))
            return false;
        f.frame.DockControlBar(&one, AFX_IDW_DOCKBAR_TOP);
        f.frame.DockControlBar(&two, AFX_IDW_DOCKBAR_TOP);
        away.FloatControlBar(380, 260);
        f.Layout();
        return away.IsFloating() && Visible(docked) && Visible(away);
    }
};

std::vector<BYTE> StreamOfLoadFrame()
{
    Bytes b;
    StreamHead(b, 3, "30,30,730,550,1,0");
    DockStateHead(b, 7);
    OuterDockBarEntries(b, {4312, 0, 4311}); // the second tool bar above the first
    BarEntry(b, 4311, false, CPoint(0, 0));
    BarEntry(b, 4312, false, CPoint(0, 0));
    BarEntry(b, 4313, true, CPoint(420, 310));
    b.U32(3);
    OuterItem(b, 2, 4311, CPoint(0, 0), CSize(120, 28), CSize(28, 120), CSize(120, 28));
    OuterItem(b, 2, 4312, CPoint(0, 0), CSize(120, 28), CSize(28, 120), CSize(120, 28));
    OuterItem(b, 3, 4313, CPoint(420, 310), CSize(300, 120), CSize(180, 260), CSize(180, 140));
    b.U32(1);
    // A container in the first inner circle at the left holding the two
    // bars in one column.
    BarRecord(b, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_LEFT, 1, 0x12, CPoint(0, 0), NO_FRAME, WS_CHILD,
              CRect(0, 0, 200, 400), CSize(200, 200), CSize(200, 400), CSize(200, 200));
    b.U32(2);
    ChildRecord(b, 4314, AFX_IDW_DOCKBAR_LEFT, CRect(0, 0, 200, 200));
    ChildRecord(b, 4315, AFX_IDW_DOCKBAR_LEFT, CRect(0, 200, 200, 400));
    return b.v;
}

} // namespace

TEST(DockStateLoad, StreamWrittenByHandPlacesEveryBarAndHidesTheOthers)
{
    LoadFrame l;
    ASSERT_TRUE(l.Build());
    const std::vector<BYTE> state = StreamOfLoadFrame();
    // Cut anywhere, the stream changes nothing.
    const CRect rcAway = WndRect(*l.away.GetParentFrame()), rcDocked = WndRect(l.docked);
    for (size_t nCut : {(size_t)60, state.size() / 2, state.size() - 200, state.size() - 1}) {
        std::vector<BYTE> cut(state.begin(), state.begin() + nCut);
        EXPECT_FALSE(Loaded(l.f.frame, cut)) << nCut;
        l.f.Layout();
        EXPECT_TRUE(l.away.IsFloating() && Visible(l.away)) << nCut;
        EXPECT_EQ(WndRect(*l.away.GetParentFrame()), rcAway) << nCut;
        EXPECT_TRUE(Visible(l.docked)) << nCut;
        EXPECT_EQ(WndRect(l.docked), rcDocked) << nCut;
        EXPECT_FALSE(l.floating.IsFloating()) << nCut;
    }

    ASSERT_TRUE(Loaded(l.f.frame, state));
    l.f.Layout();
    Pump();
    // The tool bars in two rows at the top, the second one above.
    EXPECT_TRUE(l.one.m_pDockBar == l.f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_TRUE(l.two.m_pDockBar == l.one.m_pDockBar);
    EXPECT_LE(WndRect(l.two).bottom, WndRect(l.one).top);
    // The bar of the floating item floats where the item says.
    ASSERT_TRUE(l.floating.IsFloating());
    EXPECT_TRUE(Visible(l.floating));
    EXPECT_EQ(WndRect(*l.floating.GetParentFrame()).TopLeft(), CPoint(420, 310));
    // The container made again at the left, the two bars one above the other.
    CExtDynControlBar* pDyn = l.upper.GetParentDynControlBar();
    ASSERT_TRUE(pDyn != NULL);
    EXPECT_EQ(l.lower.GetParentDynControlBar(), pDyn);
    EXPECT_TRUE(pDyn->IsDockedAtLeft());
    EXPECT_TRUE(Visible(l.upper) && Visible(l.lower));
    EXPECT_LE(WndRect(l.upper).bottom, WndRect(l.lower).top);
    // The bars the stream does not name are out of sight; the one that
    // floated is docked again.
    EXPECT_FALSE(Visible(l.docked));
    EXPECT_FALSE(Visible(l.away));
    EXPECT_FALSE(l.away.IsFloating());
}

// A stream of an earlier build kept a bar floating alone as a bar record of
// the floating frames' dock bar, with no outer item: it loads, and the bar
// floats again where it was.
TEST(DockStateLoad, EarlierStreamOfAFloatingBarStillLoads)
{
    CDockFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4321, _T("Knoten"), AFX_IDW_DOCKBAR_LEFT));
    f.Layout();
    Bytes b;
    StreamHead(b, 3, "30,30,730,550,1,0");
    DockStateHead(b, 4);
    OuterDockBarEntries(b, {});
    b.U32(0); // no outer items
    b.U32(1);
    BarRecord(b, 4321, AFX_IDW_DOCKBAR_FLOAT, 0, 0x11, CPoint(430, 320), NO_FRAME, WS_CHILD, CRect(0, 0, 190, 150),
              CSize(200, 150), CSize(150, 200), CSize(190, 150),
              CBRS_ALIGN_TOP | CBRS_FLOATING | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS);
    b.U32(0);
    ASSERT_TRUE(Loaded(f.frame, b.v));
    f.Layout();
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_TRUE(Visible(bar));
    EXPECT_EQ(WndRect(*bar.GetParentFrame()).TopLeft(), CPoint(430, 320));
    // Saved again, the bar is kept by its outer item and no record.
    std::vector<BYTE> again = Saved(f.frame);
    Bytes item;
    item.U32(3); // floating, visible
    item.U32(4321);
    item.Pt(430, 320);
    EXPECT_TRUE(std::search(again.begin(), again.end(), item.v.begin(), item.v.end()) != again.end());
    ASSERT_GE(again.size(), 4u);
    EXPECT_EQ(std::vector<BYTE>(again.end() - 4, again.end()), std::vector<BYTE>(4, 0)); // no records
}

// A floating container's frame is made with the style stored for it.
TEST(DockStateLoad, FloatingContainerFrameTakesTheStoredStyle)
{
    CDockFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 4331, _T("A"), AFX_IDW_DOCKBAR_LEFT) && f.AddBar(b, 4332, _T("B"), AFX_IDW_DOCKBAR_LEFT));
    f.Layout();
    Bytes s;
    ResizableBarsHead(s, 1);
    // Its frame's style aligns the frame's dock bar to the left.
    const DWORD dwFrameStyle = WS_POPUP | WS_VISIBLE | CBRS_ALIGN_LEFT;
    BarRecord(s, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_FLOAT, 0, 0x32, CPoint(300, 200), CRect(300, 200, 560, 460),
              dwFrameStyle, CRect(0, 0, 240, 220), CSize(240, 220), CSize(240, 220), CSize(240, 220));
    s.U32(2);
    ChildRecord(s, 4331, AFX_IDW_DOCKBAR_TOP, CRect(0, 0, 120, 220));
    ChildRecord(s, 4332, AFX_IDW_DOCKBAR_TOP, CRect(120, 0, 240, 220));
    ASSERT_TRUE(Loaded(f.frame, s.v, false, true));
    f.Layout();
    CExtDynControlBar* pDyn = a.GetParentDynControlBar();
    ASSERT_TRUE(pDyn != NULL && pDyn->IsFloating());
    CMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pDyn->GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    EXPECT_EQ(pMini->m_wndDockBar.m_dwStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_LEFT);
}

// A stream saved on a screen of another size: the positions and rectangles
// of its entries follow the screen; a tool bar takes its entry's MRU
// floating position as its floating position.
TEST(DockStateLoad, EntriesFollowTheScreenSizeOfTheSave)
{
    CDockFixture f;
    CFixedBar tool;
    ASSERT_TRUE(f.CreateBar(tool, 4341, _T("Werkzeuge")));
    f.frame.DockControlBar(&tool, AFX_IDW_DOCKBAR_TOP);
    f.Layout();
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    Bytes b;
    StreamHead(b, 1, "30,30,730,550,1,0");
    b.U32(2);
    b.Pt(cx / 2, cy / 2); // half the screen of now
    b.U16(5);
    OuterDockBarEntries(b, {4341});
    const CRect rcMRUDock(10, 20, 30, 40);
    BarEntry(b, 4341, false, CPoint(0, 0), 32767, &rcMRUDock, CPoint(50, 60));
    b.U32(1);
    OuterItem(b, 2, 4341, CPoint(0, 0), CSize(120, 28), CSize(28, 120), CSize(120, 28));
    ASSERT_TRUE(Loaded(f.frame, b.v, true, false));
    auto scaled = [&](int x, int y) { return CPoint(MulDiv(x, cx, cx / 2), MulDiv(y, cy, cy / 2)); };
    EXPECT_EQ(tool.m_pDockContext->m_rectMRUDockPos, CRect(scaled(10, 20), scaled(30, 40)));
    EXPECT_EQ(tool.m_pDockContext->m_ptMRUFloatPos, scaled(50, 60));
    EXPECT_EQ(tool.m_ptFloatingAt, scaled(50, 60));
    EXPECT_EQ(tool.m_pDockContext->m_uMRUDockID, (UINT)AFX_IDW_DOCKBAR_LEFT);
}

// Every child record of a container is a bar docked into it, whatever dock
// bar the record names.
TEST(DockStateLoad, EveryChildRecordDocksIntoItsContainer)
{
    CDockFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 4351, _T("A"), AFX_IDW_DOCKBAR_TOP) && f.CreateBar(b, 4352, _T("B")));
    b.FloatControlBar(400, 300);
    f.Layout();
    Bytes s;
    ResizableBarsHead(s, 1);
    BarRecord(s, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_LEFT, 1, 0x12, CPoint(0, 0), NO_FRAME, WS_CHILD,
              CRect(0, 0, 200, 400), CSize(200, 200), CSize(200, 400), CSize(200, 200));
    s.U32(2);
    ChildRecord(s, 4351, AFX_IDW_DOCKBAR_LEFT, CRect(0, 0, 200, 200));
    // The second names the floating frames' dock bar.
    ChildRecord(s, 4352, AFX_IDW_DOCKBAR_FLOAT, CRect(0, 200, 200, 400));
    ASSERT_TRUE(Loaded(f.frame, s.v, false, true));
    f.Layout();
    CExtDynControlBar* pDyn = a.GetParentDynControlBar();
    ASSERT_TRUE(pDyn != NULL);
    EXPECT_TRUE(pDyn->IsDockedAtLeft());
    EXPECT_EQ(b.GetParentDynControlBar(), pDyn);
    EXPECT_FALSE(b.IsFloating());
    EXPECT_TRUE(Visible(a) && Visible(b));
    EXPECT_LE(WndRect(a).bottom, WndRect(b).top);
}

// A floating container's frame that stands partly off the work area comes
// wholly onto it.
TEST(DockStateLoad, FloatingContainerFrameComesOntoTheWorkArea)
{
    CDockFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 4361, _T("A"), AFX_IDW_DOCKBAR_LEFT) && f.AddBar(b, 4362, _T("B"), AFX_IDW_DOCKBAR_LEFT));
    f.Layout();
    CRect rcWork;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
    const CRect rcStored(rcWork.left - 100, rcWork.top + 200, rcWork.left + 160, rcWork.top + 460);
    Bytes s;
    ResizableBarsHead(s, 1);
    BarRecord(s, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_FLOAT, 0, 0x32, rcStored.TopLeft(), rcStored,
              WS_POPUP | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 240, 220), CSize(240, 220), CSize(240, 220),
              CSize(240, 220));
    s.U32(2);
    ChildRecord(s, 4361, AFX_IDW_DOCKBAR_TOP, CRect(0, 0, 120, 220));
    ChildRecord(s, 4362, AFX_IDW_DOCKBAR_TOP, CRect(120, 0, 240, 220));
    ASSERT_TRUE(Loaded(f.frame, s.v, false, true));
    f.Layout();
    Pump();
    CExtDynControlBar* pDyn = a.GetParentDynControlBar();
    ASSERT_TRUE(pDyn != NULL && pDyn->IsFloating());
    const CRect rcMini = WndRect(*pDyn->GetParentFrame());
    EXPECT_EQ(rcMini.left, rcWork.left);
    EXPECT_EQ(rcMini.top, rcStored.top);
    EXPECT_LE(rcMini.right, rcWork.right);
}

namespace {

// A bar that notes its floating position and style when it is first moved
// to the rectangle it is docked at.
class CDockedAtProbeBar : public CExtControlBar
{
public:
    CRect m_rcWatched;
    bool m_bSeen = false;
    CPoint m_ptFloatingWhenDocked;
    DWORD m_dwStyleWhenDocked = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WINDOWPOSCHANGED && !m_bSeen && !m_rcWatched.IsRectEmpty()) {
            CRect rc = WndRect(*this);
            GetParent()->ScreenToClient(&rc);
            if (rc == m_rcWatched) {
                m_bSeen = true;
                m_ptFloatingWhenDocked = m_ptFloatingAt;
                m_dwStyleWhenDocked = m_dwStyle;
            }
        }
        return CExtControlBar::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// A bar is docked first and takes the stored values afterwards; the stored
// style is what it keeps.
TEST(DockStateLoad, StoredValuesFollowTheDocking)
{
    CDockFixture f;
    CDockedAtProbeBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4371, _T("Knoten"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    bar.m_ptFloatingAt = CPoint(11, 12);
    const DWORD dwBefore = bar.m_dwStyle;
    const CRect rcBar(0, 0, 170, 300);
    // Stored without gripper: a style no docking gives it.
    const DWORD dwStored = (DOCKED_LEFT_STYLE & ~CBRS_GRIPPER) | CBRS_BORDER_ANY;
    Bytes s;
    ResizableBarsHead(s, 1);
    BarRecord(s, 4371, AFX_IDW_DOCKBAR_LEFT, 1, 0x11, CPoint(430, 320), NO_FRAME, WS_CHILD, rcBar, CSize(200, 150),
              CSize(170, 300), CSize(190, 150), dwStored);
    s.U32(0);
    bar.m_rcWatched = rcBar;
    ASSERT_TRUE(Loaded(f.frame, s.v, false, true));
    ASSERT_TRUE(bar.m_bSeen);
    EXPECT_EQ(bar.m_ptFloatingWhenDocked, CPoint(11, 12));
    EXPECT_EQ(bar.m_dwStyleWhenDocked & CBRS_GRIPPER, dwBefore & CBRS_GRIPPER);
    f.Layout();
    EXPECT_TRUE(bar.IsDockedAtLeft());
    EXPECT_EQ(bar.m_ptFloatingAt, CPoint(430, 320));
    EXPECT_EQ(bar.m_dwStyle, dwStored);
}

// The frame is laid out once when the bars the state may not name are put
// aside and once when every bar has its place.
TEST(DockStateLoad, FrameIsLaidOutBeforeAndAfterTheBarsArePlaced)
{
    CDockFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4381, _T("Knoten"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    Bytes s;
    ResizableBarsHead(s, 1);
    BarRecord(s, 4381, AFX_IDW_DOCKBAR_LEFT, 1, 0x11, CPoint(0, 0), NO_FRAME, WS_CHILD, CRect(0, 0, 170, 300),
              CSize(200, 150), CSize(170, 300), CSize(190, 150));
    s.U32(0);
    f.frame.m_nLayouts = 0;
    ASSERT_TRUE(Loaded(f.frame, s.v, false, true));
    EXPECT_EQ(f.frame.m_nLayouts, 2);
    EXPECT_TRUE(bar.IsDockedAtLeft());
}
