// Loading a dock state: what the fixed-mode bars are told at the end.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/tests/DockTestUtil.h"

#include <gtest/gtest.h>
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

bool Loaded(CFrameWnd& frame, std::vector<BYTE> v)
{
    CMemFile file(v.data(), (UINT)v.size());
    CArchive ar(&file, CArchive::load);
    const bool b = CExtControlBar::SerializeBarState(ar, &frame, NULL, true, true);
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
