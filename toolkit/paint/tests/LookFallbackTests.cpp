// The Office 2003 and Office 2007/2010 themes in high contrast and on a
// display of 8 bits per pixel: every overriding operation is run on the theme
// and compared, pixel by pixel or value by value, with the plain operation it
// falls back to (the XP or the base one) run on the same theme, so that both
// use the same colours.
#include "PaintTestUtil.h"

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <iterator>
#include <span>

namespace {

// A popup menu over a live window, tracked with the skinned look, resizable
// both ways and with a bottom band: every skinned branch would be taken.
class CLookMenuWnd : public CWnd, public IExtPaintPopupMenu
{
public:
    // Handed out unchanged by PaintMenu_GetTrackFlags, whatever its bool argument is. Dropping a
    // bit may turn a skinned branch off, and the comparisons below would then no longer reach it.
    DWORD flags = 0x00100000 | 0x00200000 | 0x04000000;
    bool PaintMenu_IsRightToLeft() const override { return false; }
    DWORD PaintMenu_GetTrackFlags(bool) const override { return flags; }
    bool PaintMenu_IsDefaultCombinedAreaPainter() const override { return true; }
    // The same 24 that Item() and the separator row pass and that the hooks row adds to RC.left.
    // Change them together, so that a painter sees one column width wherever it takes it from.
    int PaintMenu_GetLastItemIconColumnWidth() const override { return 24; }
};

// Owns the window; the menu object only borrows its handle between Attach and Detach. The
// constructor must create the window first, and the destructor undoes both steps in reverse order.
struct LookMenuWindow
{
    HWND hWnd;
    CLookMenuWnd menu;
    LookMenuWindow()
    {
        // Without WS_VISIBLE the window is not shown, and without a border its client area is the
        // full 150 x 100. The "dialog client background" row uses a canvas of just that size.
        hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 150, 100, NULL, NULL, NULL, NULL);
        menu.Attach(hWnd);
    }
    ~LookMenuWindow()
    {
        // Detach comes first because Attach does not subclass the window, so its destruction would
        // not clear the handle in the object. The CWnd destructor, which runs after this body,
        // would then try to destroy the window a second time.
        menu.Detach();
        ::DestroyWindow(hWnd);
    }
};

// These two aliases serve the qualified calls below. pm.XP::F() runs that class's own body on the
// theme object, while pm.F() goes to the theme's override. Virtual calls made inside the plain
// body still reach the theme, which is why both runs see the same colours.
typedef CExtPaintManager PM;
typedef CExtPaintManagerXP XP;
const int W = 96, H = 40;

// One operation: its result as pixels of a canvas or as values. bPlain runs
// the operation the theme falls back to, called past the theme's override.
struct Op
{
    // Shown in the failure trace and also the key for FindOp, so a renamed row must be renamed in
    // the tests that look it up. Names must be unique over all three tables, since the first match
    // wins.
    const char* name;
    // A plain function pointer, so the lambdas in the tables must not capture anything. The theme
    // arrives as XP&, which means that each tested theme must derive from that class and that its
    // overrides are reached by virtual dispatch.
    std::vector<DWORD> (*run)(XP& pm, CLookMenuWnd& menu, bool bPlain);
};

// Runs the paint function once on a new canvas and returns its pixels. Since no canvas is shared
// between the two runs of a row, what one run has painted cannot hide a difference in the other.
template <class F>
std::vector<DWORD> Pixels(F paint)
{
    // The odd background colour marks untouched pixels. If only one of the two runs paints a
    // place, that place differs, unless it is painted in exactly this colour.
    CTestCanvas c(W, H, RGB(1, 2, 3));
    paint(c.dc());
    return c.Pixels();
}

// Packs answers that are not pixels into the same form, so that ExpectPlain can compare both kinds
// alike. Bools become 0 or 1, and a negative long wraps, -1 becoming 0xFFFFFFFF, the same way in
// both runs.
std::vector<DWORD> Values(std::initializer_list<long> v)
{
    return std::vector<DWORD>(v.begin(), v.end());
}

// With W = 96 and H = 40 this is {2, 3, 93, 36}, or 91 x 33 pixels. The margins on all four sides
// make painting outside the rectangle show up in the comparison too.
const RECT RC = {2, 3, W - 3, H - 4};

// Builds the item that the menu item rows share, with RC for both of its rectangles. Only the
// source, the selected and checked states and the extra layout bits vary from row to row.
PM::MenuItemPaintData_t Item(CObject* pSource, bool bSelected, bool bChecked, BYTE nFlags2)
{
    PM::MenuItemPaintData_t d(pSource, RC, RC, 24, _T("Item"), _T("Ctrl+I"), NULL, true, bSelected, bChecked, false,
                              false, true, false, false, false, 0, NULL);
    // Added with OR after construction, so that bits the constructor has set stay set.
    d.Flags2 |= nFlags2;
    return d;
}

// The corner rounding row must stay last, because the test at 8 bits per pixel cuts off the final
// row by position. Add new rows above it.
const Op g_menuOps[] = {
    {"expand item, hovered",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintMenuExpandItem(dc, RC, false, true, &m)
                    : pm.PaintMenuExpandItem(dc, RC, false, true, &m);
         });
     }},
    {"expand item, pressed",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintMenuExpandItem(dc, RC, true, true, &m)
                    : pm.PaintMenuExpandItem(dc, RC, true, true, &m);
         });
     }},
    {"joined border below the area",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         // The two rectangles share one row of pixels: the area ends at 20, exclusive, so its last
         // row is 19, which is the menu's first. That is where the menu hangs below its button.
         const RECT a = {4, 4, 30, 20}, mr = {4, 19, W - 4, H - 2};
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintJoinedMenuBorder(dc, a, mr, 1, &m) : pm.PaintJoinedMenuBorder(dc, a, mr, 1, &m);
         });
     }},
    {"joined border right of the area",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         // The same overlap turned sideways: the area's last column is 29, and the menu begins at
         // x 29.
         const RECT a = {4, 4, 30, 20}, mr = {29, 4, W - 4, H - 2};
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintJoinedMenuBorder(dc, a, mr, 4, &m) : pm.PaintJoinedMenuBorder(dc, a, mr, 4, &m);
         });
     }},
    {"corner rounding",
     [](XP& pm, CLookMenuWnd&, bool bPlain) {
         // Starts from -1 so that a call which leaves the size unset gives another result than one
         // which sets it to zero.
         SIZE s = {-1, -1};
         bPlain ? pm.PM::GetCornerRoundingSize(s) : pm.GetCornerRoundingSize(s);
         return Values({s.cx, s.cy});
     }},
};

// Operations that fall back in high contrast only.
const Op g_contrastOps[] = {
    {"tear-off strip, hovered",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintMenuTearOffButton(dc, RC, true, false, &m)
                    : pm.PaintMenuTearOffButton(dc, RC, true, false, &m);
         });
     }},
    {"popup menu border",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels(
             [&](CDC& dc) { bPlain ? pm.XP::PaintPopupMenuBorder(dc, RC, &m) : pm.PaintPopupMenuBorder(dc, RC, &m); });
     }},
    {"popup menu border widths",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         // The -1 in each side tells a border width that was never written from a width of 0.
         RECT r = {-1, -1, -1, -1};
         bPlain ? pm.XP::GetPopupMenuBorders(r, &m) : pm.GetPopupMenuBorders(r, &m);
         return Values({r.left, r.top, r.right, r.bottom});
     }},
    {"menu item, selected and checked",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             // The data is built inside the paint function, so each run gets its own item and
             // cannot see what the other did to it.
             PM::MenuItemPaintData_t d = Item(&m, true, true, 0);
             bPlain ? pm.XP::PaintMenuItemFull(dc, d) : pm.PaintMenuItemFull(dc, d);
         });
     }},
    {"menu item with a check box across its height",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             PM::MenuItemPaintData_t d =
                 Item(&m, false, true, PM::MenuItemPaintData_t::ICON_LAYOUT_A | PM::MenuItemPaintData_t::ICON_LAYOUT_B);
             bPlain ? pm.XP::PaintMenuItemIcon(dc, d) : pm.PaintMenuItemIcon(dc, d);
         });
     }},
    {"menu item hooks: skin, selection, check frames, gutter",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         // All five hooks paint on one canvas, so later ones cover earlier ones. Both branches
         // must therefore keep the same order of calls, or a difference would come from the order
         // and not from the theme.
         std::vector<DWORD> v = Pixels([&](CDC& dc) {
             PM::MenuItemPaintData_t d = Item(&m, true, true, 0);
             // The two parts meet at x 26: the icon part is {2, 3, 26, 36} and the rest is {26, 3,
             // 93, 36}.
             const RECT rcIcon = {RC.left, RC.top, RC.left + 24, RC.bottom},
                        rcRest = {RC.left + 24, RC.top, RC.right, RC.bottom};
             if (bPlain) {
                 pm.XP::PaintMenuItemSkin(dc, d, RC);
                 pm.XP::PaintMenuItemSelection(dc, d, RC);
                 pm.XP::PaintMenuItemCheckFrame(dc, d, rcIcon, 0);
                 pm.XP::PaintMenuItemCheckFrame(dc, d, rcRest, 1);
                 pm.XP::PaintMenuItemGutterLine(dc, d, rcIcon, rcRest);
             } else {
                 pm.PaintMenuItemSkin(dc, d, RC);
                 pm.PaintMenuItemSelection(dc, d, RC);
                 pm.PaintMenuItemCheckFrame(dc, d, rcIcon, 0);
                 pm.PaintMenuItemCheckFrame(dc, d, rcRest, 1);
                 pm.PaintMenuItemGutterLine(dc, d, rcIcon, rcRest);
             }
         });
         // This second canvas is only a target for the calls whose return values are wanted; its
         // pixels are not compared. The three results are appended behind the pixels, so a hook
         // that paints the same but answers differently still fails.
         CTestCanvas c(W, H);
         PM::MenuItemPaintData_t d = Item(&m, true, true, 0);
         const RECT rcIcon = {RC.left, RC.top, RC.left + 24, RC.bottom};
         v.push_back(bPlain ? pm.XP::PaintMenuItemSkin(c.dc(), d, RC) : pm.PaintMenuItemSkin(c.dc(), d, RC));
         v.push_back(bPlain ? pm.XP::PaintMenuItemSelection(c.dc(), d, RC) : pm.PaintMenuItemSelection(c.dc(), d, RC));
         v.push_back(bPlain ? pm.XP::PaintMenuItemCheckFrame(c.dc(), d, rcIcon, 1)
                            : pm.PaintMenuItemCheckFrame(c.dc(), d, rcIcon, 1));
         return v;
     }},
    {"menu separator",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintMenuItemSeparator(dc, RC, 24, false, false, &m)
                    : pm.PaintMenuItemSeparator(dc, RC, 24, false, false, &m);
         });
     }},
    {"scroll arrow, hovered",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintMenuScrollArrowButton(dc, true, false, false, RC, &m)
                    : pm.PaintMenuScrollArrowButton(dc, true, false, false, RC, &m);
         });
     }},
    {"menu caption band",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             bPlain ? pm.PM::PaintDockingCaptionText(dc, RC, _T("Caption"), &m)
                    : pm.PaintDockingCaptionText(dc, RC, _T("Caption"), &m);
         });
     }},
    {"menu resize grip",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         // The call takes the height before the width, while the values are appended as width,
         // then height. Both runs do the same, so the order matters only when reading a reported
         // index.
         int cy = 0, cx = 0;
         bPlain ? pm.PM::GetMenuResizeGripSize(cy, cx, &m) : pm.GetMenuResizeGripSize(cy, cx, &m);
         std::vector<DWORD> v = Pixels([&](CDC& dc) {
             PM::MenuResizeGripPaintData_t d(&dc, RC, &m);
             bPlain ? pm.PM::PaintMenuResizeGripArea(d) : pm.PaintMenuResizeGripArea(d);
         });
         v.push_back(cx);
         v.push_back(cy);
         return v;
     }},
    {"joined menus and the chevron's menu",
     [](XP& pm, CLookMenuWnd&, bool bPlain) {
         // Asks only about a menu without a source. The answers for the other kinds of source are
         // checked by the JoinedMenu test at the end.
         if (bPlain)
             return Values({pm.XP::IsMenuCombinedWithExcludeArea(NULL), pm.XP::IsExpandMenuCombinable()});
         return Values({pm.IsMenuCombinedWithExcludeArea(NULL), pm.IsExpandMenuCombinable()});
     }},
    {"edit frame",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             PM::ControlFramePaintData_t d(&m, RC, true, true, true, true, false);
             bPlain ? pm.XP::PaintEditFrame(dc, d) : pm.PaintEditFrame(dc, d);
         });
     }},
    {"dialog background",
     [](XP& pm, CLookMenuWnd&, bool bPlain) {
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintDialogBkgnd(true, dc, RC, RC) : pm.PaintDialogBkgnd(true, dc, RC, RC);
         });
     }},
    {"docker background or fill",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             bPlain ? pm.XP::PaintDockerBkgndOrFill(true, dc, &m) : pm.PaintDockerBkgndOrFill(true, dc, &m);
         });
     }},
    {"bar row background",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels(
             [&](CDC& dc) { bPlain ? pm.XP::PaintDockerBkgnd(dc, &m, 0, RC) : pm.PaintDockerBkgnd(dc, &m, 0, RC); });
     }},
    {"control background",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             // Two painters share this canvas. The first covers RC, the second only the inner {12,
             // 8, 83, 31}, so the ring between them still shows the first one's work and both get
             // compared.
             bPlain ? pm.XP::PaintControlBkgndIfTransparent(dc, RC, &m) : pm.PaintControlBkgndIfTransparent(dc, RC, &m);
             RECT r = {RC.left + 10, RC.top + 5, RC.right - 10, RC.bottom - 5};
             bPlain ? pm.XP::PaintControlBkgnd(dc, r, &m) : pm.PaintControlBkgnd(dc, r, &m);
         });
     }},
    {"size grip",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels(
             [&](CDC& dc) { bPlain ? pm.PM::PaintResizingGripper(dc, RC, &m) : pm.PaintResizingGripper(dc, RC, &m); });
     }},
    {"dialog themed, tool bar button offset",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         // The -5 would come back as 0xFFFFFFFB if the call left a member alone. The offset must
         // be fetched in its own statement before the values are gathered, as the list reads s.
         SIZE s = {-5, -5};
         bPlain ? pm.XP::GetToolBarButtonOffset(s, true) : pm.GetToolBarButtonOffset(s, true);
         return Values({bPlain ? pm.XP::IsDialogBkgndThemed(&m) : pm.IsDialogBkgndThemed(&m), s.cx, s.cy});
     }},
};

// The Office 2007/2010 painters of controls, bars and tips.
const Op g_skinOps[] = {
    {"push button, hovered",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             // The source is a popup menu, and for such a source the Office 2007 look gives the XP
             // button even without high contrast, as a later test checks. This row is thus equal
             // in both situations.
             PM::PushButtonPaintData_t d(&m, true, RC, _T("OK"), NULL, false, true, false, false, true, true, false,
                                         false, 9);
             bPlain ? pm.XP::PaintPushButton(dc, d) : pm.PaintPushButton(dc, d);
         });
     }},
    {"combo box",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             PM::ComboButtonPaintData_t d(&m, RC, true, false, true, false);
             bPlain ? pm.XP::PaintComboBox(dc, d) : pm.PaintComboBox(dc, d);
         });
     }},
    {"drop-down button width",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Values({bPlain ? pm.PM::GetDropDownButtonWidth(&m) : pm.GetDropDownButtonWidth(&m)});
     }},
    {"check box and radio button boxes",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels([&](CDC& dc) {
             // Two boxes of 16 x 16 with a gap from x 20 to x 30, so that the check box and the
             // radio button fit on one canvas without touching.
             RECT r1 = {4, 4, 20, 20}, r2 = {30, 4, 46, 20};
             PM::CheckRadioPaintData_t c(&m, 1, false, false, r1, _T(""), true, false, true, false, 0);
             PM::CheckRadioPaintData_t r(&m, 1, false, false, r2, _T(""), true, false, true, false, 0);
             // The box painters are called directly here, so the row sets the box rectangles
             // itself instead of relying on what the constructor leaves in them.
             c.boxRect = r1;
             r.boxRect = r2;
             bPlain ? pm.PM::PaintCheckButtonBox(dc, c) : pm.PaintCheckButtonBox(dc, c);
             bPlain ? pm.PM::PaintRadioButtonBox(dc, r) : pm.PaintRadioButtonBox(dc, r);
         });
     }},
    {"slider thumb, hovered",
     [](XP& pm, CLookMenuWnd&, bool bPlain) {
         return Pixels([&](CDC& dc) {
             const RECT r = {10, 4, 22, 30};
             bPlain ? pm.PM::PaintSliderThumb(dc, r, true, false, true, true, false, false, true, NULL)
                    : pm.PaintSliderThumb(dc, r, true, false, true, true, false, false, true, NULL);
         });
     }},
    {"group box frame, pane borders",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         CTestCanvas c(W, H);
         bPlain ? pm.PM::PaintGroupBoxFrame(c.dc(), RC) : pm.PaintGroupBoxFrame(c.dc(), RC);
         std::vector<DWORD> v = c.Pixels();
         // The answer goes behind the pixels as one more value, 0 or 1, so this row covers a
         // painter and a query at once.
         v.push_back(bPlain ? pm.PM::StatusBar_HidePaneBorders(&m) : pm.StatusBar_HidePaneBorders(&m));
         return v;
     }},
    {"header item background",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         return Pixels(
             [&](CDC& dc) { bPlain ? pm.PM::PaintHeaderItemBkgnd(dc, RC, &m) : pm.PaintHeaderItemBkgnd(dc, RC, &m); });
     }},
    {"status bar, tip and progress bar",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         // The canvas is needed only as a target. This row compares what the calls return, not
         // what they paint.
         CTestCanvas c(W, H);
         CDC& dc = c.dc();
         const RECT r2 = {40, 3, 60, 30};
         CExtPaintManager::ProgressPaintData_t progress(&m, RC, 30, 100, true, false, true);
         // Calls inside braces run from left to right, so both lists are filled in the same order.
         // The text colour needs its cast because a COLORREF is unsigned, and braces do not allow
         // the narrowing to long.
         if (bPlain)
             return Values({pm.PM::StatusBar_PaintBkgnd(dc, RC, &m), pm.PM::StatusBar_PaintSeparator(dc, 0, RC, r2, &m),
                            pm.PM::PaintTipBkgnd(dc, RC, false, &m), pm.PM::PaintProgressBar(dc, progress),
                            (long)pm.PM::GetTipTextColor(&m)});
         return Values({pm.StatusBar_PaintBkgnd(dc, RC, &m), pm.StatusBar_PaintSeparator(dc, 0, RC, r2, &m),
                        pm.PaintTipBkgnd(dc, RC, false, &m), pm.PaintProgressBar(dc, progress),
                        (long)pm.GetTipTextColor(&m)});
     }},
    {"dialog client background",
     [](XP& pm, CLookMenuWnd& m, bool bPlain) {
         // The painter is given a window but no rectangle, so the canvas has the size of the
         // LookMenuWindow window, not W x H.
         CTestCanvas c(150, 100, RGB(1, 2, 3));
         bPlain ? pm.PM::PaintDialogClientBkgnd(c.dc(), &m) : pm.PaintDialogClientBkgnd(c.dc(), &m);
         return c.Pixels();
     }},
};

// A view that owns nothing. It lets tables of different lengths stand in one list, and also a part
// of a table or a single row; the tables live as long as the program, so the views stay valid.
typedef std::span<const Op> OpTable;

// Every operation of the tables on theme T is compared with its plain
// fallback; a difference is reported with the operation and its first value.
template <class T>
void ExpectPlain(std::initializer_list<OpTable> tables)
{
    // One theme object and one window serve all rows, so whatever a theme keeps between calls
    // carries over from row to row. The theme is created here, so display settings must be in
    // force before ExpectPlain is called.
    ScopedTheme<T> theme;
    LookMenuWindow w;
    for (OpTable table : tables) {
        for (const Op& op : table) {
            SCOPED_TRACE(op.name);
            // The theme's own run comes first, then the plain one, each with its own canvas but on
            // the same theme object and menu.
            std::vector<DWORD> own = op.run(*theme.p, w.menu, false), plain = op.run(*theme.p, w.menu, true);
            EXPECT_EQ(own.size(), plain.size());
            // EXPECT_EQ does not stop the test, so without this the loop below could read past the
            // end of the shorter result. The next row still runs.
            if (own.size() != plain.size())
                continue;
            // Counts all differences but remembers the place of the first. With own {5, 7, 7} and
            // plain {5, 1, 2}, k = 1 raises the count from 0 to 1 and sets nFirst to 1; k = 2
            // raises it to 2 and leaves nFirst at 1.
            size_t nDiffer = 0, nFirst = 0;
            for (size_t k = 0; k < own.size(); ++k)
                if (own[k] != plain[k] && nDiffer++ == 0)
                    nFirst = k;
            // The message is put together only on failure, and a failure means that a difference
            // was found, so nFirst is a valid index even though empty results may get here. The
            // index prints in decimal, the values in hex.
            EXPECT_EQ(nDiffer, 0u) << "first difference at " << nFirst << ": " << std::hex << own[nFirst]
                                   << " instead of " << plain[nFirst];
        }
    }
}

// The operation of that name in any of the tables.
const Op* FindOp(const char* pszName)
{
    // Compares the full name, case included. The returned pointer leads into the table itself, so
    // it stays valid and can start a one-row OpTable.
    for (OpTable table : {OpTable(g_menuOps), OpTable(g_contrastOps), OpTable(g_skinOps)})
        for (const Op& op : table)
            if (strcmp(op.name, pszName) == 0)
                return &op;
    // A mistyped or renamed operation ends here; callers must assert on the pointer before they
    // use it.
    return NULL;
}

} // namespace

// High contrast: the menu parts and the parts that fall back in high contrast
// only; the Office 2007/2010 looks also their painters of controls and bars.
TEST(LookFallback, Office2003DrawsTheXpLookInHighContrast)
{
    ExpectPlain<CHighContrast<CExtPaintManagerOffice2003>>({g_menuOps, g_contrastOps});
    ExpectPlain<CHighContrast<CExtPaintManagerStudio2005>>({g_menuOps, g_contrastOps});
}

TEST(LookFallback, Office2007And2010DrawTheXpLookInHighContrast)
{
    ExpectPlain<CHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue>>({g_menuOps, g_contrastOps, g_skinOps});
    ExpectPlain<CHighContrast<CExtPaintManagerOffice2010_R2_Black>>({g_menuOps, g_contrastOps, g_skinOps});
}

// At 8 bits per pixel the menu parts but the corner rounding (the last row).
TEST(LookFallback, Office2003FamilyMenuPartsAreXpAtEightBitsPerPixel)
{
    // Must stand before the ExpectPlain calls, as those create the themes, and must live until the
    // last of them is done.
    ScopedBitsPerPixel bpp(8);
    // The table has five rows, so this view holds the first four.
    const OpTable menuParts = OpTable(g_menuOps).first(std::size(g_menuOps) - 1);
    ExpectPlain<CExtPaintManagerOffice2003>({menuParts});
    ExpectPlain<CExtPaintManagerOffice2007_R2_LunaBlue>({menuParts});
}

// The size grip of the Office looks needs more than 8 bits per pixel.
TEST(LookFallback, SizeGripIsPlainAtEightBitsPerPixel)
{
    ScopedBitsPerPixel bpp(8);
    // Fetched by name because the row sits in g_contrastOps, whose other rows are not expected to
    // be plain at this colour depth.
    const Op* op = FindOp("size grip");
    ASSERT_TRUE(op != NULL);
    ExpectPlain<CExtPaintManagerOffice2003>({OpTable(op, 1)});
    ExpectPlain<CExtPaintManagerStudio2008>({OpTable(op, 1)});
    ExpectPlain<CExtPaintManagerOffice2007_R2_LunaBlue>({OpTable(op, 1)});
}

// The fallbacks are real: the same operations differ from the plain ones in
// the themes' own look (the rows above do not compare equal by accident).
TEST(LookFallback, TheThemesOwnLookDiffersFromThePlainOne)
{
    ScopedTheme<CExtPaintManagerOffice2007_R2_LunaBlue> theme;
    // On such a display the theme would itself take the plain path, both runs would agree and the
    // EXPECT_NE below would fail for no fault of the theme.
    if (theme->IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        GTEST_SKIP() << "true-colour, not high-contrast display needed";
    LookMenuWindow w;
    // Each string must match a row's name exactly. The list is a selection from all three tables,
    // not every row.
    const char* const names[] = {"expand item, hovered",
                                 "joined border right of the area",
                                 "tear-off strip, hovered",
                                 "popup menu border",
                                 "menu item hooks: skin, selection, check frames, gutter",
                                 "combo box",
                                 "size grip",
                                 "slider thumb, hovered",
                                 "group box frame, pane borders"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Op* op = FindOp(name);
        ASSERT_TRUE(op != NULL);
        // One differing value is enough to pass, so for a row that joins several operations this
        // shows that at least one of them differs, not that each does.
        EXPECT_NE(op->run(*theme.p, w.menu, false), op->run(*theme.p, w.menu, true));
    }
    // A push button in a popup menu is the XP button in this look too.
    const Op* pButton = FindOp("push button, hovered");
    ASSERT_TRUE(pButton != NULL);
    EXPECT_EQ(pButton->run(*theme.p, w.menu, false), pButton->run(*theme.p, w.menu, true));
}

/////////////////////////////////////////////////////////////////////////////
// Which menus the themes join to the button that opened them, by the source
// handed to the tracking call.

// The floating frame of a bar; the themes tell it by its class name.
class CExtMiniDockFrameWnd : public CWnd
{
    // Supplies the runtime class information that holds the name "CExtMiniDockFrameWnd", so the
    // class must keep this name. Under another one it should look like any other window, for which
    // the Office 2007 themes answer 0 where they answer 1 for the frame.
    DECLARE_DYNAMIC(CExtMiniDockFrameWnd)
};
IMPLEMENT_DYNAMIC(CExtMiniDockFrameWnd, CWnd)

namespace {

class CFakeCaptionButton : public CObject, public IExtPaintNcButton
{
public:
    bool PaintNcButton_IsBarFixedMode() const override { return true; }
};

template <class T>
std::vector<int> JoinsBySource()
{
    // The bars differ only in kind, and the tool bar keeps the default one. None of the window
    // objects here is attached to a window, so the themes get only the objects to judge by.
    CFakeBar toolBar, menuBar, controlBar;
    menuBar.kind = IExtPaintBar::PB_MENU_BAR;
    controlBar.kind = IExtPaintBar::PB_CONTROL_BAR;
    CFakeCaptionButton caption;
    CFakeButton button;
    CExtMiniDockFrameWnd miniFrame;
    CLookMenuWnd menu;
    CWnd plainWindow;
    // The order fixes the meaning of the expected vectors: index 0 is no source, 1 the tool bar,
    // and so on up to 8, the plain window. A source added here shifts the entries in every
    // expectation below.
    CObject* const sources[] = {NULL,    &toolBar,   &menuBar, &controlBar, &caption,
                                &button, &miniFrame, &menu,    &plainWindow};
    T theme;
    std::vector<int> v;
    for (CObject* p : sources)
        v.push_back(theme.IsMenuCombinedWithExcludeArea(p));
    // Index 9, the only answer that does not depend on a source.
    v.push_back(theme.IsExpandMenuCombinable());
    return v;
}

} // namespace

// Sources: none, a tool bar, the menu bar, a control bar that is no tool bar,
// a bar's caption button, a bar button, a floating frame, a popup menu, any
// other window; then whether the chevron's menu asks to be joined.
TEST(JoinedMenu, WhichMenusEachThemeJoinsBySource)
{
    // With the display itself in high contrast, the ordinary themes would give the answers
    // expected at the end of this test, not those of their own look.
    if (CExtPaintManager().IsHighContrast())
        GTEST_SKIP() << "the display is in high contrast";
    const std::vector<int> never = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(JoinsBySource<CExtPaintManager>(), never);
    EXPECT_EQ(JoinsBySource<CExtPaintManagerNativeXP>(), never);
    EXPECT_EQ(JoinsBySource<CExtPaintManagerXP>(), std::vector<int>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // Joined for each source, but the chevron's menu does not ask for it.
    const std::vector<int> office2003 = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(JoinsBySource<CExtPaintManagerOffice2003>(), office2003);
    EXPECT_EQ(JoinsBySource<CExtPaintManagerOffice2003NoThemes>(), office2003);
    EXPECT_EQ(JoinsBySource<CExtPaintManagerStudio2005>(), office2003);
    EXPECT_EQ(JoinsBySource<CExtPaintManagerStudio2008>(), never);
    // Read by position, the zeros are no source, the control bar, the plain window and the
    // chevron's menu; the other six sources are joined.
    const std::vector<int> office2007 = {0, 1, 1, 0, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(JoinsBySource<CExtPaintManagerOffice2007_R1>(), office2007);
    EXPECT_EQ(JoinsBySource<CExtPaintManagerOffice2007_Black>(), office2007);
    EXPECT_EQ(JoinsBySource<CExtPaintManagerOffice2010_R2_Silver>(), office2007);
    // High contrast: the XP answers, but Studio 2008 keeps its menus apart.
    const std::vector<int> contrast = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(JoinsBySource<CHighContrast<CExtPaintManagerOffice2003>>(), contrast);
    EXPECT_EQ(JoinsBySource<CHighContrast<CExtPaintManagerOffice2007_R2_Silver>>(), contrast);
    // Only the last entry changes against the normal Studio 2008 answers: the chevron's menu takes
    // the XP answer, while the nine sources stay at 0.
    EXPECT_EQ(JoinsBySource<CHighContrast<CExtPaintManagerStudio2008>>(),
              std::vector<int>({0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}
