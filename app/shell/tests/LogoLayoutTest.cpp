// Where the main frame puts the maker's logo right of its tool bar.
#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"
#include "app/shell/MainFrm.h"

TEST(LogoLayout, FillsTheRoomRightOfTheToolBarAndKeepsTheLogosProportions)
{
    struct Case
    {
        const char* pszWhat;
        CRect rcToolBar;
        CSize sizeLogo;
        CRect rcExpected;
    };
    // The frame's window rectangle in client coordinates (border and caption outside).
    const CRect rcFrame(-4, -30, 804, 600);
    const Case cases[] = {
        // 387 x 40 room: at its full width the logo would be 83 high, so it takes the whole room.
        {"narrow tool bar", CRect(0, 30, 400, 70), CSize(149, 32), CRect(406, 30, 797, 70)},
        // 91 x 40 room: 19 high at the full width, centred (21 off, 10 above and 10 below).
        {"wide tool bar", CRect(0, 30, 700, 70), CSize(149, 32), CRect(706, 40, 797, 60)},
        // 91 x 41 room: 22 off, rounded down to 11 above and 11 below.
        {"odd rest", CRect(0, 30, 700, 71), CSize(149, 32), CRect(706, 41, 797, 60)},
        {"no room", CRect(0, 30, 795, 70), CSize(149, 32), CRect(0, 0, 0, 0)},
        {"tool bar past the frame", CRect(0, 30, 900, 70), CSize(149, 32), CRect(0, 0, 0, 0)},
        {"logo without a size", CRect(0, 30, 400, 70), CSize(0, 0), CRect(406, 30, 797, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CRect rc = CMainFrame::CalcLogoRect(rcFrame, c.rcToolBar, c.sizeLogo);
        EXPECT_EQ(rc, c.rcExpected);
    }
}
