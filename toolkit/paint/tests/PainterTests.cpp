/*
 * Draws with the paint managers onto small in-memory canvases and checks single pixels, pixel
 * counts, return values and recorded calls. A test puts a manager in place through ScopedTheme or
 * the global g_PaintManager, paints into a CTestCanvas and compares the pixels with colours read
 * from the same manager, so the expectations follow the theme. A canvas made without a colour
 * starts as RGB(1, 2, 3), and finding that value again means the pixel was not painted. Tests that
 * install a manager in g_PaintManager end by installing a plain CExtPaintManager, because later
 * tests share that global. Window-based tests use small fake windows that answer the painters'
 * questions, and their handles must be destroyed or detached before the CWnd objects go away.
 */
#include "PaintTestUtil.h"

#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtCmdManager.h"

#include <afxgdiscope.h>
#include <functional>
#include <set>

TEST(PaintPainters, SizeGripLines)
{
    // The 16 x 16 rectangle fills the canvas, so the corner the grip grows from is the canvas
    // corner and the coordinates below can be read as distances from it.
    ScopedTheme<CExtPaintManager> pm;
    CTestCanvas c(16, 16);
    RECT rc = {0, 0, 16, 16};
    pm->PaintResizingGripper(c.dc(), rc, NULL);
    const COLORREF D = pm->GetColor(COLOR_3DSHADOW), L = pm->GetColor(COLOR_WINDOW);
    // If both theme colours were equal, the dark and light checks below could not tell one line
    // from another, so the test stops here.
    ASSERT_NE(D, L);
    // group 0 from the corner: dark (14,15)-(16,13), dark (13,15)-(16,12), light (12,15)-(16,11)
    EXPECT_EQ(c.At(14, 15), D);
    // GDI lines leave out their end point: the line (14,15)-(16,13) inks (14,15) and (15,14) only,
    // which is 2 pixels. The next lines ink 3 and 4.
    EXPECT_EQ(c.At(15, 14), D);
    EXPECT_EQ(c.At(13, 15), D);
    EXPECT_EQ(c.At(14, 14), D);
    EXPECT_EQ(c.At(15, 13), D);
    EXPECT_EQ(c.At(12, 15), L);
    EXPECT_EQ(c.At(13, 14), L);
    EXPECT_EQ(c.At(15, 12), L);
    // group 1 starts 4 pixels further left and ends 4 pixels higher
    EXPECT_EQ(c.At(10, 15), D);
    EXPECT_EQ(c.At(15, 10), D);
    EXPECT_EQ(c.At(8, 15), L);
    EXPECT_EQ(c.At(15, 8), L);
    // group 2
    EXPECT_EQ(c.At(6, 15), D);
    EXPECT_EQ(c.At(4, 15), L);
    EXPECT_EQ(c.At(15, 4), L);
    // The longest line begins at x = 4 in the bottom row, so x = 3 is still canvas. The corner
    // pixel (15,15) stays bare as well, because the shortest line starts one pixel to its left.
    EXPECT_EQ(c.At(3, 15), RGB(1, 2, 3));
    EXPECT_EQ(c.At(15, 15), RGB(1, 2, 3));
    EXPECT_EQ(c.At(0, 0), RGB(1, 2, 3));
    // Group 0 has lines of 2, 3 and 4 pixels. Group 1 adds 4 pixels to each of its 3 lines and
    // group 2 adds 8, which is 3 * 4 + 3 * 8 = 36 = 3 * 3 * 4. The total is 27 + 36 = 63, so a
    // stray or missing pixel fails even where no single pixel is checked.
    EXPECT_EQ(c.Count(D) + c.Count(L), 3 * (2 + 3 + 4) + 3 * 3 * 4);
    // inverted rectangle: nothing
    CTestCanvas c2(16, 16);
    RECT inv = {16, 16, 0, 0};
    pm->PaintResizingGripper(c2.dc(), inv, NULL);
    // All 16 * 16 = 256 pixels must keep the canvas colour, since an inverted rectangle has no
    // area to paint.
    EXPECT_EQ(c2.Count(RGB(1, 2, 3)), 256);
}

TEST(PaintPainters, SliderChannelIsFaceWithShadowFrame)
{
    ScopedTheme<CExtPaintManager> pm;
    CTestCanvas c(20, 10);
    // The rectangle is half-open: right 18 and bottom 8 are excluded, so the last painted pixel is
    // (17,7), and (18,8) must still be canvas. The frame is one pixel wide, which puts the face
    // colour at (3,3) and (16,6).
    RECT rc = {2, 2, 18, 8};
    EXPECT_TRUE(pm->PaintSliderChannel(c.dc(), rc, true, true, NULL));
    const COLORREF F = pm->GetColor(1000), S = pm->GetColor(1009);
    EXPECT_EQ(c.At(2, 2), S);
    EXPECT_EQ(c.At(17, 7), S);
    EXPECT_EQ(c.At(10, 2), S);
    EXPECT_EQ(c.At(2, 5), S);
    EXPECT_EQ(c.At(3, 3), F);
    EXPECT_EQ(c.At(16, 6), F);
    EXPECT_EQ(c.At(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(c.At(18, 8), RGB(1, 2, 3));
    ::IntersectClipRect(c.hdc(), 0, 0, 1, 1);
    // The clip now leaves only pixel (0,0), while the channel starts at (2,2). Nothing of it can
    // show, and the painter reports that by answering false. The clip stays on this canvas, so
    // pixel checks belong before it.
    EXPECT_FALSE(pm->PaintSliderChannel(c.dc(), rc, true, true, NULL));
}

TEST(PaintPainters, EtchedGroupBoxFrame)
{
    ScopedTheme<CExtPaintManager> pm;
    // With visual styles active the frame is not the two-colour etched one, so the pixel positions
    // below hold only for the unthemed drawing.
    if (g_PaintManager.m_UxTheme.IsControlsThemingActive(true))
        GTEST_SKIP();
    CTestCanvas c(20, 20);
    RECT rc = {0, 0, 20, 20};
    EXPECT_TRUE(pm->PaintGroupBoxFrame(c.dc(), rc));
    // Two one-pixel frames are offset by one: colour 1032 runs along rows and columns 0 and 18,
    // the window colour along 1 and 19. This is why (0,0) and (18,10) are dark while (1,1) and
    // (19,10) are light, and why (10,10) in the middle is untouched.
    const COLORREF F = pm->GetColor(1032), W = pm->GetColor(COLOR_WINDOW);
    EXPECT_EQ(c.At(0, 0), F);
    EXPECT_EQ(c.At(10, 0), F);
    EXPECT_EQ(c.At(0, 10), F);
    EXPECT_EQ(c.At(19, 10), W);
    EXPECT_EQ(c.At(10, 19), W);
    EXPECT_EQ(c.At(1, 1), W);
    EXPECT_EQ(c.At(10, 1), W);
    EXPECT_EQ(c.At(18, 10), F);
    EXPECT_EQ(c.At(10, 18), F);
    EXPECT_EQ(c.At(10, 10), RGB(1, 2, 3));
    // An explicit colour replaces the dark one. The second call draws over the first on the same
    // canvas, so (0,0) has to change from colour 1032 to this value.
    EXPECT_TRUE(pm->PaintGroupBoxFrame(c.dc(), rc, RGB(9, 9, 9)));
    EXPECT_EQ(c.At(0, 0), RGB(9, 9, 9));
}

TEST(PaintPainters, GroupBoxLabelIsDrawnAndAnswersFalse)
{
    ScopedTheme<CExtPaintManager> pm;
    CTestCanvas c(80, 20, RGB(255, 255, 255));
    RECT rc = {0, 0, 80, 20};
    // The answer is false even though the text was drawn, so a caller must not read false as
    // "nothing painted".
    EXPECT_FALSE(
        pm->PaintGroupBoxLabel(c.dc(), _T("Label"), RGB(255, 0, 0), NULL, DT_SINGLELINE | DT_LEFT, true, rc, NULL));
    // The count is a loose lower bound because the shape of the glyphs depends on the font and its
    // rendering. Pure red pixels are enough to show that the requested colour was used.
    EXPECT_GT(c.Count(RGB(255, 0, 0)), 5);
    // A new device context starts in OPAQUE mode, so this catches a painter that switches to
    // transparent text and does not switch back.
    EXPECT_EQ(::GetBkMode(c.hdc()), OPAQUE);
    CTestCanvas c2(80, 20, RGB(255, 255, 255));
    EXPECT_FALSE(pm->PaintGroupBoxLabel(c2.dc(), _T(""), RGB(255, 0, 0), NULL, DT_SINGLELINE, true, rc, NULL));
    EXPECT_EQ(c2.Count(RGB(255, 255, 255)), 80 * 20);
    // default colours: button text, grey text when disabled
    CTestCanvas c3(80, 20, RGB(1, 2, 3));
    // The value -1 asks for the manager's own colour. The label is disabled here, so that colour
    // is 1017, and it is checked only without visual styles, where the theme does not supply its
    // own text colour.
    pm->PaintGroupBoxLabel(c3.dc(), _T("Label"), (COLORREF)-1, NULL, DT_SINGLELINE, false, rc, NULL);
    if (!g_PaintManager.m_UxTheme.IsControlsThemingActive(true)) {
        EXPECT_GT(c3.Count(pm->GetColor(1017)), 5);
    }
}

TEST(PaintPainters, ClassicStatusAndToolBarQueries)
{
    ScopedTheme<CExtPaintManager> pm;
    CTestCanvas c(20, 20);
    RECT rc = {0, 0, 20, 20};
    EXPECT_FALSE(pm->StatusBar_HidePaneBorders(NULL));
    // False from the status bar painters means that the manager did not draw and the caller has
    // to. The untouched pixel count further down backs up that answer for the four calls that
    // follow.
    EXPECT_FALSE(pm->StatusBar_PaintBkgnd(c.dc(), rc, NULL));
    EXPECT_FALSE(pm->StatusBar_PaintPaneBkgnd(c.dc(), 0, rc, NULL));
    EXPECT_FALSE(pm->StatusBar_PaintPaneContent(c.dc(), 0, rc, 0, NULL, _T("x"), 0, (COLORREF)-1, NULL));
    EXPECT_FALSE(pm->StatusBar_PaintSeparator(c.dc(), 0, rc, rc, NULL));
    RECT rcB;
    int w = 0, h = 0;
    // On false the borders and sizes carry no answer, so rcB, w and h are not read afterwards.
    EXPECT_FALSE(pm->ToolBar_GetBorders(rcB, w, h, NULL));
    EXPECT_TRUE(pm->ToolBar_GetFont(true, NULL) == NULL);
    // All 20 * 20 = 400 pixels are still canvas, so the painters called so far answered false
    // without drawing first.
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 400);
    SIZE s;
    pm->GetResizingGripperSize(s);
    EXPECT_EQ(s.cx, 16);
    EXPECT_EQ(s.cy, 16);
    EXPECT_EQ(pm->GetPushedOffset().cx, 1);
    EXPECT_EQ(pm->GetFocusRectMargins().cx, 6);
    EXPECT_EQ(pm->GetHeaderSortArrowWidth(0, 1), 15);
    EXPECT_EQ(pm->GetMenuTipShadowSize(), 3);
    EXPECT_EQ(pm->GetPopupMenuShadowSize(), 4);
    EXPECT_FALSE(pm->PaintSliderTicks(c.dc(), rc, true, true, NULL));
}

// A window that paints the background for children that ask for it.
namespace {
// Shared between the test and the window procedure, which has no other way to learn what the test
// wants. Set it before the painter is called, as the request is answered during that call.
int g_nReceiverMode = 0; // 0 does not answer, 1 paints, 2 stops
LRESULT CALLBACK ReceiverProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // In mode 0 the request falls through to DefWindowProc like an unknown message, which stands
    // for a window that knows nothing of the protocol.
    if (m == CExtPaintManager::g_nMsgPaintInheritedBackground && g_nReceiverMode != 0) {
        // The request travels as a pointer in wParam, and the answer goes back through its
        // m_nFlags. The return value is 0 in both answering modes, so the sender can tell them
        // apart by the flags alone.
        auto* req = (CExtPaintManager::InheritedBackgroundRequest*)w;
        if (g_nReceiverMode == 1) {
            RECT rc = {0, 0, 10, 10};
            req->m_pDC->FillSolidRect(&rc, RGB(0, 200, 0));
            req->m_nFlags |= CExtPaintManager::InheritedBackgroundRequest::PAINTED;
        } else {
            req->m_nFlags |= CExtPaintManager::InheritedBackgroundRequest::STOP;
        }
        return 0;
    }
    return ::DefWindowProc(h, m, w, l);
}
} // namespace

TEST(PaintPainters, InheritedBackgroundWalk)
{
    WNDCLASS wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = _T("VelkPaintReceiver");
    ::RegisterClass(&wc);
    // Three nested windows are built: the receiver on top, then two STATIC controls. The middle
    // one does not answer, so the request has to pass it to reach the receiver, which makes this a
    // test of the walk and not just of the direct parent.
    HWND hTop = ::CreateWindow(_T("VelkPaintReceiver"), _T(""), WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    HWND hMid = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD, 0, 0, 50, 50, hTop, NULL, NULL, NULL);
    HWND hChild = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 10, hMid, NULL, NULL, NULL);
    CWnd wnd;
    // Attach makes the CWnd a wrapper for a window created with the plain API. It has to be
    // detached again before the window tree is destroyed below.
    wnd.Attach(hChild);
    ScopedTheme<CExtPaintManager> pm;
    CTestCanvas c(10, 10);
    RECT rc = {0, 0, 10, 10};
    g_nReceiverMode = 1;
    EXPECT_FALSE(pm->PaintDockerParentBkgnd(true, c.dc(), &wnd)); // flag clear
    pm->SetDockerBkgndEnabled(true);
    EXPECT_TRUE(pm->PaintDockerParentBkgnd(true, c.dc(), &wnd));
    EXPECT_EQ(c.At(5, 5), RGB(0, 200, 0));
    // The canvas is reset so that the green found next must come from PaintControlBkgnd and cannot
    // be left over from the call before.
    c.Fill(RGB(1, 2, 3));
    pm->PaintControlBkgnd(c.dc(), rc, &wnd);
    EXPECT_EQ(c.At(5, 5), RGB(0, 200, 0));
    // In mode 2 the receiver ends the walk without painting. The docker painter then answers
    // false, and the control painter falls back to colour 1000, which replaces the green still on
    // the canvas.
    g_nReceiverMode = 2;
    EXPECT_FALSE(pm->PaintDockerParentBkgnd(true, c.dc(), &wnd));
    pm->PaintControlBkgnd(c.dc(), rc, &wnd);
    EXPECT_EQ(c.At(5, 5), pm->GetColor(1000));
    g_nReceiverMode = 0;
    c.Fill(RGB(1, 2, 3));
    // With no answer from any parent, this variant fills the area itself and answers true, unlike
    // PaintDockerParentBkgnd, which leaves the fallback to its caller.
    EXPECT_TRUE(pm->PaintDockerBkgndOrFill(true, c.dc(), &wnd));
    EXPECT_EQ(c.At(9, 9), pm->GetColor(1000));
    EXPECT_TRUE(pm->PaintDialogClientBkgnd(c.dc(), &wnd));
    EXPECT_EQ(c.At(0, 0), pm->GetColor(COLOR_BTNFACE));
    EXPECT_TRUE(pm->IsDialogBkgndThemed());
    // Detach comes first because a CWnd that still holds a handle destroys that window in its
    // destructor. Destroying hTop then takes both child windows with it.
    wnd.Detach();
    ::DestroyWindow(hTop);
}

// Every painter leaves the device context as it found it.
TEST(PaintPainters, PaintersRestoreTheDc)
{
    ScopedTheme<CExtPaintManager> pm;
    // This second manager is not installed anywhere, so the test calls the font and colour setup
    // itself before any painter needs them.
    CExtPaintManagerNativeXP native;
    native.InitFonts();
    native.InitTranslatedColors();
    CTestCanvas c(64, 64);
    HDC h = c.hdc();
    // Objects other than the DC's own, so that a painter that keeps one is seen.
    CScopedGdiObject<HPEN> hPen(::CreatePen(PS_DOT, 1, RGB(1, 1, 1)));
    CScopedGdiObject<HBRUSH> hBrush(::CreateSolidBrush(RGB(2, 2, 2)));
    // These selections are declared after the pen and brush, so they are destroyed first. GDI
    // objects should not be deleted while they are still selected into a device context.
    CScopedSelect pen(h, hPen), brush(h, hBrush), font(h, ::GetStockObject(ANSI_FIXED_FONT));
    ::SetTextColor(h, RGB(3, 3, 3));
    ::SetBkColor(h, RGB(4, 4, 4));
    ::SetBkMode(h, OPAQUE);
    ::SetROP2(h, R2_XORPEN);
    ::MoveToEx(h, 7, 9, NULL);
    // The colours, modes and pen position set just above differ from the defaults of a new device
    // context. A painter that resets to defaults, instead of restoring what it found, is therefore
    // caught too.
    RECT rc = {4, 4, 60, 40};
    const COLORREF colors[4] = {0, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    static const UINT bits[] = {1, 2, 3, 0};
    const GlyphPattern_t glyph(2, 2, 4, bits);
    // The table pairs a label for failure messages with a call. The lambdas capture the canvas and
    // rectangle by reference, so these must outlive the table. Entries that call static functions
    // ignore the manager they receive; "text rect" takes just its font from it.
    std::vector<std::pair<const char*, std::function<void(CExtPaintManager*)>>> painters = {
        {"gripper", [&](CExtPaintManager* p) { p->PaintResizingGripper(c.dc(), rc, NULL); }},
        {"channel", [&](CExtPaintManager* p) { p->PaintSliderChannel(c.dc(), rc, true, true, NULL); }},
        {"thumb",
         [&](CExtPaintManager* p) { p->PaintSliderThumb(c.dc(), rc, true, 0, 0, true, true, false, false, NULL); }},
        {"frame", [&](CExtPaintManager* p) { p->PaintGroupBoxFrame(c.dc(), rc); }},
        {"frame colour", [&](CExtPaintManager* p) { p->PaintGroupBoxFrame(c.dc(), rc, RGB(5, 5, 5)); }},
        {"label",
         [&](CExtPaintManager* p) {
             p->PaintGroupBoxLabel(c.dc(), _T("Text"), (COLORREF)-1, p->GetNormalFont(), DT_SINGLELINE, true, rc, NULL);
         }},
        {"control bkgnd", [&](CExtPaintManager* p) { p->PaintControlBkgnd(c.dc(), rc, NULL); }},
        {"if transparent", [&](CExtPaintManager* p) { p->PaintControlBkgndIfTransparent(c.dc(), rc, NULL); }},
        {"dialog", [&](CExtPaintManager* p) { p->PaintDialogBkgnd(true, c.dc(), rc, rc); }},
        {"separator", [&](CExtPaintManager* p) { p->PaintSeparator(c.dc(), rc, true, false, NULL); }},
        {"control frame", [&](CExtPaintManager* p) { p->PaintControlFrame(c.dc(), rc, NULL); }},
        {"glyph", [&](CExtPaintManager* p) { p->PaintGlyphCentered(c.dc(), rc, glyph, colors); }},
        {"status", [&](CExtPaintManager* p) { p->StatusBar_PaintBkgnd(c.dc(), rc, NULL); }},
        {"gradient", [&](CExtPaintManager*) { CExtPaintManager::PaintGradientRect(c.dc(), rc, 0, 0xFFFFFF, true); }},
        {"two step",
         [&](CExtPaintManager*) {
             CExtPaintManager::PaintGradientRectTwoStep(c.dc(), rc, 0, 0xFF, 0xFFFFFF, false, 5, 11);
         }},
        {"check", [&](CExtPaintManager*) { PaintCheckMark(c.dc(), 5, 5, RGB(0, 0, 0)); }},
        {"radio", [&](CExtPaintManager*) { PaintRadioDot(c.dc(), 5, 5, RGB(0, 0, 0)); }},
        {"indeterminate", [&](CExtPaintManager*) { PaintIndeterminateMark(c.dc(), 5, 5, RGB(0, 0, 0)); }},
        {"text rect",
         [&](CExtPaintManager* p) { CExtPaintManager::CalcTextRect(c.dc(), _T("x\ty"), p->GetNormalFont(), 0); }},
    };
    // The cast gives both entries the same pointer type, which the braced list needs for its
    // element type to be deduced.
    for (CExtPaintManager* p : {pm.p, (CExtPaintManager*)&native}) {
        for (auto& e : painters) {
            // The snapshot is taken anew before each call. If one painter leaves something
            // changed, the next one is compared with that changed state, so only the painter at
            // fault is reported.
            DcState before = DcState::Of(h);
            e.second(p);
            EXPECT_TRUE(before == DcState::Of(h)) << e.first;
        }
    }
}

// Whole painters against images made once under the pinned Wine prefix
// (visual styles off, classic colours).
TEST(PaintPainters, GoldenImages)
{
    ScopedTheme<CExtPaintManager> pm;
    if (g_PaintManager.m_UxTheme.IsControlsThemingActive(true))
        GTEST_SKIP() << "golden images are made without visual styles";
    // With the system gradient function set to NULL, the gradient is drawn without it and the
    // image does not depend on that function's rounding. The pointer is global, so it is put back
    // before the comparison.
    FARPROC saved = g_PaintManager.m_pfnGradientFill;
    g_PaintManager.m_pfnGradientFill = NULL;
    CTestCanvas c(96, 64, RGB(255, 255, 255));
    RECT rcGrip = {76, 44, 92, 60};
    pm->PaintResizingGripper(c.dc(), rcGrip, NULL);
    RECT rcChannel = {4, 4, 60, 10};
    pm->PaintSliderChannel(c.dc(), rcChannel, true, true, NULL);
    // The order of calls is part of the image. The thumb covers columns 20 to 29 of the channel,
    // and the gradient drawn last covers the group box frame in columns 64 to 69, rows 20 to 39.
    // Moving a call changes the pixels compared.
    RECT rcThumb = {20, 2, 30, 14};
    pm->PaintSliderThumb(c.dc(), rcThumb, true, false, true, true, false, false, false, NULL);
    RECT rcBox = {4, 20, 70, 60};
    pm->PaintGroupBoxFrame(c.dc(), rcBox);
    RECT rcGradient = {64, 4, 92, 40};
    CExtPaintManager::PaintGradientRectTwoStep(c.dc(), rcGradient, RGB(221, 236, 254), RGB(202, 225, 252),
                                               RGB(110, 155, 216), true, 5, 11);
    g_PaintManager.m_pfnGradientFill = saved;
    ExpectGolden(c, "painters_classic.bin");
}

#include "toolkit/paint/ExtPaintManagerRecorder.h"

TEST(PaintPainters, RecorderNotesPaintersWithoutDrawing)
{
    CExtPaintManagerRecorder* rec = new CExtPaintManagerRecorder;
    // The recorder stands in for the theme: calls through g_PaintManager end up in rec. The
    // pointer is used only until the last line installs another manager.
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(rec));
    CTestCanvas c(20, 20);
    RECT rc = {1, 2, 3, 4};
    g_PaintManager->PaintResizingGripper(c.dc(), rc, NULL);
    // From here on the recorder's painters answer false, which lets a test play a theme that
    // declines to draw.
    rec->m_bAnswer = false;
    EXPECT_FALSE(g_PaintManager->StatusBar_PaintBkgnd(c.dc(), rc, NULL));
    EXPECT_EQ(rec->Count("PaintResizingGripper"), 1);
    EXPECT_EQ(rec->Count("StatusBar_PaintBkgnd"), 1);
    // This is an ASSERT because the next line dereferences the record; a null result has to end
    // the test here.
    ASSERT_TRUE(rec->Last("PaintResizingGripper") != NULL);
    EXPECT_TRUE(::EqualRect(&rec->Last("PaintResizingGripper")->m_rc, &rc));
    // The whole canvas is unchanged, so the recorder noted both calls without passing them on to a
    // real painter.
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 400);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(PaintPainters, MarkHooksOfTheCommandIcons)
{
    ASSERT_TRUE(CExtCmdIcon::g_pfnPaintMark != NULL);
    CTestCanvas c(12, 12, RGB(255, 255, 255));
    // The mark is placed at (2,1), and the two pixels checked lie at offsets (0,2) and (6,0) from
    // there. The count of 14 then excludes ink anywhere else on the canvas.
    CExtCmdIcon::g_pfnPaintMark(0, c.hdc(), 2, 1, RGB(0, 0, 0));
    EXPECT_EQ(c.At(2, 3), RGB(0, 0, 0));
    EXPECT_EQ(c.At(8, 1), RGB(0, 0, 0));
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 14);
    ASSERT_TRUE(CExtCmdManager::g_pfnIsNotificationSource != NULL);
    // A null source counts as a notification source, so callers of the hook need no null check of
    // their own.
    EXPECT_TRUE(CExtCmdManager::g_pfnIsNotificationSource(NULL));
}

namespace {
COLORREF BrushColor(HBRUSH h)
{
    // Zeroed first, so a handle that GetObject rejects gives colour 0 and not whatever was on the
    // stack. The result is meaningful for solid brushes, whose colour is held in lbColor.
    LOGBRUSH lb = {};
    ::GetObject(h, sizeof(lb), &lb);
    return lb.lbColor;
}

// Ink of a sort arrow: the pixels of its rectangle that are not the
// canvas, row by row (first and last inked row widths) and their colours.
struct ArrowInk
{
    int firstRowWidth = 0, lastRowWidth = 0, total = 0;
    std::set<COLORREF> colors;
};
// Anything that differs from clrCanvas counts as ink. A caller must therefore pass the colour
// actually behind the arrow, which is the fill colour when the face is pressed, and the rectangle
// must lie inside the canvas.
ArrowInk ReadArrow(const CTestCanvas& c, const RECT& rc, COLORREF clrCanvas)
{
    ArrowInk ink;
    for (int y = rc.top; y < rc.bottom; y++) {
        int n = 0;
        for (int x = rc.left; x < rc.right; x++)
            if (c.At(x, y) != clrCanvas) {
                ++n;
                ink.colors.insert(c.At(x, y));
            }
        if (n > 0) {
            // A total of 0 marks the first inked row, so this test has to run before the row is
            // added to the total. Rows of 1, 3, 5 and 7 pixels give first 1, last 7 and total 16;
            // with no ink all three stay 0 and the colour set is empty.
            if (ink.total == 0)
                ink.firstRowWidth = n;
            ink.lastRowWidth = n;
        }
        ink.total += n;
    }
    return ink;
}
} // namespace

// Header items per theme: the sort arrow (upward for ascending, downward
// otherwise, none when unsorted, in the theme's colours) and the drop-down
// part with the item face: the base look raises the face and sinks a pressed
// part; the XP family fills a pressed part without a frame and keeps the
// frame on the idle face.
TEST(PaintPainters, HeaderItemSortArrowAndDropDownPartPerTheme)
{
    struct Look
    {
        const char* name;
        CExtPaintManager* (*make)();
        bool xp;
    };
    // The casts are needed because a lambda converts to a function pointer only when its return
    // type matches exactly, and these managers are of different classes.
    const Look looks[] = {
        {"base", [] { return (CExtPaintManager*)new CExtPaintManager; }, false},
        {"XP", [] { return (CExtPaintManager*)new CExtPaintManagerXP; }, true},
        {"Office 2003", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2003; }, true},
        {"Office 2007", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2007_R2_LunaBlue; }, true},
        {"Office 2010", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2010_R2_Black; }, true},
    };
    const COLORREF CANVAS = RGB(1, 2, 3);
    // The arrow spans columns 60 to 74, inside the face, and the drop-down part begins at column
    // 80. Fills of one part therefore do not disturb the checks on the other.
    const RECT rcItem = {0, 0, 100, 24}, rcButton = {80, 0, 100, 24}, rcArrow = {60, 4, 75, 20},
               rcText = {6, 2, 55, 22}, rcNone = {0, 0, 0, 0};
    // An empty icon is passed for both icon slots, so the ink in the arrow rectangle can come only
    // from the face and the arrow.
    CExtCmdIcon none;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        CExtPaintManager* pm = look.make();
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pm));
        // In high contrast a look may swap its colours and fills, and the per-theme expectations
        // below would not apply.
        ASSERT_FALSE(pm->IsHighContrast());
        // Sets up one header item and varies just the five states under test. bPressed is the
        // shared pressed state, and bButton says whether it belongs to the drop-down part or to
        // the face.
        auto paint = [&](CTestCanvas& c, bool bSorted, bool bAscending, bool bHover, bool bPressed, bool bButton) {
            CExtPaintManager::HeaderItemPaintData_t d(&c.dc(), rcItem, rcItem, rcNone, rcText, rcArrow, rcButton,
                                                      rcNone, bSorted, bAscending, 0, 1, none, none, bHover, bPressed,
                                                      bButton, NULL, NULL, DT_SINGLELINE);
            pm->PaintHeaderItem(d);
        };
        const COLORREF c16 = pm->GetColor(16), c20 = pm->GetColor(20), c21 = pm->GetColor(21);
        for (bool bAscending : {true, false}) {
            CTestCanvas c(120, 24, CANVAS);
            paint(c, true, bAscending, false, false, false);
            ArrowInk ink = ReadArrow(c, rcArrow, CANVAS);
            // A minimum amount of ink is required first, since the comparison of first and last
            // row says nothing about an arrow that is missing or only a few pixels large.
            ASSERT_GT(ink.total, 6) << bAscending;
            if (bAscending)
                EXPECT_LT(ink.firstRowWidth, ink.lastRowWidth);
            else
                EXPECT_GT(ink.firstRowWidth, ink.lastRowWidth);
            if (look.xp) {
                // The XP family draws a solid triangle in one colour with rows of 1, 3, 5 and 7
                // pixels, so the total is 16 in either direction. The base arrow may mix colour 16
                // with the highlight and shadow colours and is checked less strictly.
                EXPECT_EQ(ink.colors, std::set<COLORREF>{c16});
                EXPECT_EQ(ink.total, 1 + 3 + 5 + 7);
            } else {
                EXPECT_TRUE(ink.colors.count(c16) == 1);
                for (COLORREF clr : ink.colors)
                    EXPECT_TRUE(clr == c16 || clr == c20 || clr == c21) << std::hex << clr;
            }
        }
        {
            CTestCanvas c(120, 24, CANVAS);
            paint(c, false, true, false, false, false);
            // An unsorted item leaves the arrow rectangle bare, which also shows that an idle face
            // is not filled and the background stays visible through it.
            EXPECT_EQ(ReadArrow(c, rcArrow, CANVAS).total, 0);
        }
        // The drop-down part pressed.
        {
            CTestCanvas c(120, 24, CANVAS);
            paint(c, true, true, false, true, true);
            EXPECT_EQ(c.At(0, 0), c20);  // the face stays raised / framed
            // The middle of the face is still canvas: pressing the drop-down part must not fill
            // the face next to it.
            EXPECT_EQ(c.At(40, 12), CANVAS);
            if (look.xp) {
                const COLORREF clrFill = BrushColor(pm->GetHelperBrush(2));
                EXPECT_EQ(c.At(80, 0), clrFill); // no frame on the pressed part
                EXPECT_EQ(c.At(99, 23), clrFill);
                EXPECT_EQ(c.At(90, 12), clrFill);
            } else {
                EXPECT_EQ(c.At(80, 0), c21); // sunken
                EXPECT_EQ(c.At(99, 23), c20);
                EXPECT_EQ(c.At(90, 12), BrushColor(pm->GetHelperBrush(2)));
            }
            // The arrow keeps its normal colour here, because the pressed state belongs to the
            // drop-down part and the face under the arrow is idle.
            EXPECT_EQ(ReadArrow(c, rcArrow, CANVAS).colors.count(c16), 1u);
        }
        // The face pressed and hovered; the drop-down part idle.
        {
            CTestCanvas c(120, 24, CANVAS);
            paint(c, true, true, true, true, false);
            // A pressed face uses helper brush 6, while the pressed drop-down part above used
            // brush 2. Reading the colour from the brush keeps the check valid for every look in
            // the table.
            const COLORREF clrFill = BrushColor(pm->GetHelperBrush(6));
            if (look.xp) {
                EXPECT_EQ(c.At(0, 0), clrFill);
                // Column 79 is the last one of the face, directly before the drop-down part at
                // column 80, so the fill has to reach right up to the boundary and stop there.
                EXPECT_EQ(c.At(79, 23), clrFill);
                // The arrow turns light on the pressed face.
                ArrowInk ink = ReadArrow(c, rcArrow, clrFill);
                EXPECT_EQ(ink.colors, std::set<COLORREF>{c20});
            } else {
                EXPECT_EQ(c.At(0, 0), c21);
                EXPECT_EQ(c.At(40, 12), clrFill);
            }
            // The idle drop-down part keeps its light corner and its unfilled middle although the
            // face beside it is pressed and hovered.
            EXPECT_EQ(c.At(80, 0), c20);
            EXPECT_EQ(c.At(90, 12), CANVAS);
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

namespace {
// Allows a difference of 2 per channel, because the first and last rows of a gradient may lie a
// small step away from the exact end colours. For example 200 and 198 match, 200 and 197 do not.
// The channel bytes are promoted to int, so the differences can go negative before abs.
bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2
           && std::abs(GetBValue(a) - GetBValue(b)) <= 2;
}
} // namespace

// The background behind a header item per theme: a plain fill in the base and
// XP looks, a vertical gradient of colour 2001 (darker at the bottom) in the
// Office 2003 family, the skin's own top and bottom colours in Office 2007/2010.
TEST(PaintPainters, HeaderItemBackgroundPerTheme)
{
    enum Kind
    {
        FILL_1000,
        FILL_2000,
        GRADIENT_2001,
        SKIN
    };
    struct Look
    {
        const char* name;
        CExtPaintManager* (*make)();
        Kind kind;
    };
    const Look looks[] = {
        {"base", [] { return (CExtPaintManager*)new CExtPaintManager; }, FILL_1000},
        {"XP", [] { return (CExtPaintManager*)new CExtPaintManagerXP; }, FILL_2000},
        {"Office 2003", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2003; }, GRADIENT_2001},
        {"Office 2003 plain", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2003NoThemes; }, GRADIENT_2001},
        {"Studio 2005", [] { return (CExtPaintManager*)new CExtPaintManagerStudio2005; }, GRADIENT_2001},
        {"Studio 2008", [] { return (CExtPaintManager*)new CExtPaintManagerStudio2008; }, GRADIENT_2001},
        {"Office 2007", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2007_R2_LunaBlue; }, SKIN},
        {"Office 2010", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2010_R2_Black; }, SKIN},
    };
    // The rectangle is tall so that neighbouring rows differ little: a channel that changes by 119
    // from the first to the last of the 120 rows moves by about 1 per row, well within the
    // tolerance of Near.
    const RECT rc = {0, 0, 30, 120};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        CExtPaintManager* pm = look.make();
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pm));
        ASSERT_FALSE(pm->IsHighContrast());
        CTestCanvas c(30, 120, RGB(1, 2, 3));
        pm->PaintHeaderItemBkgnd(c.dc(), rc, NULL);
        COLORREF clrTop = 0, clrBottom = 0;
        switch (look.kind) {
            case FILL_1000: clrTop = clrBottom = pm->GetColor(1000); break;
            case FILL_2000: clrTop = clrBottom = pm->GetColor(2000); break;
            case GRADIENT_2001:
                // The expected ends are derived from colour 2001 by shifting its luminance: up by
                // 0.05 for the top and down by 0.25 for the bottom.
                clrTop = CExtPaintManager::AdjustColorHLS(pm->GetColor(2001), 0, 0.05, 0);
                clrBottom = CExtPaintManager::AdjustColorHLS(pm->GetColor(2001), 0, -0.25, 0);
                break;
            case SKIN: {
                // The gradient pair is a member of the skin class, so the pointer is cast down to
                // reach it. The check for NULL ends the test if a look in this group does not
                // derive from that class.
                auto* pSkin = dynamic_cast<CExtPaintManagerOffice2007_Impl*>(pm);
                ASSERT_TRUE(pSkin != NULL);
                // With equal colours the test could not notice top and bottom being exchanged.
                ASSERT_NE(pSkin->m_clrHeaderGradient[0], pSkin->m_clrHeaderGradient[1]);
                clrTop = pSkin->m_clrHeaderGradient[0];
                clrBottom = pSkin->m_clrHeaderGradient[1];
                break;
            }
        }
        EXPECT_TRUE(Near(c.At(15, 0), clrTop)) << std::hex << c.At(15, 0) << " " << clrTop;
        EXPECT_TRUE(Near(c.At(15, 119), clrBottom)) << std::hex << c.At(15, 119) << " " << clrBottom;
        EXPECT_EQ(c.At(0, 60), c.At(29, 60)); // the same across a row
        // The tolerance alone could let a nearly flat fill pass, so the gradient looks must also
        // show two different end rows.
        if (look.kind == GRADIENT_2001)
            EXPECT_NE(c.At(15, 0), c.At(15, 119));
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The Office 2003 and Studio grip: 2 x 2 dots of colour 3002 under lighter
// ones of colour 3003 one pixel up and left, 3, 2 and 1 per column.
TEST(PaintPainters, OfficeSizeGripIsATriangleOfDots)
{
    if (CExtPaintManager().IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        GTEST_SKIP() << "true-colour, not high-contrast display needed";
    for (CRuntimeClass* pClass : {RUNTIME_CLASS(CExtPaintManagerOffice2003),
                                  RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes),
                                  RUNTIME_CLASS(CExtPaintManagerStudio2005), RUNTIME_CLASS(CExtPaintManagerStudio2008)}) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        // Installing by class creates the object inside the call, so the test has to fetch the
        // pointer afterwards.
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(pClass));
        CExtPaintManager* pm = g_PaintManager.GetPaintManager();
        const COLORREF D = pm->GetColor(3002), L = pm->GetColor(3003), B = RGB(1, 2, 3);
        ASSERT_NE(D, L);
        // The canvas is larger than the rectangle on purpose. The dark squares reach x = 15 and y
        // = 15, one pixel beyond the half-open rectangle that ends at 15, and would be cut off on
        // a tight canvas.
        CTestCanvas c(18, 18);
        pm->PaintResizingGripper(c.dc(), RECT{1, 1, 15, 15}, NULL);
        // Lighter squares: bottom-right one ends at (15, 15).
        const int dots[][2] = {{13, 13}, {13, 9}, {13, 5}, {9, 13}, {9, 9}, {5, 13}};
        for (const auto& d : dots) {
            const int x = d[0], y = d[1];
            EXPECT_EQ(c.At(x, y), L) << x << "," << y;
            EXPECT_EQ(c.At(x + 1, y + 1), L) << x << "," << y;
            // For the dot at (13,13) the light square covers (13,13) to (14,14) and the dark one
            // (14,14) to (15,15). They share (14,14), where light wins, so three dark pixels
            // remain: (15,14), (14,15) and (15,15).
            EXPECT_EQ(c.At(x + 2, y + 1), D) << x << "," << y;
            EXPECT_EQ(c.At(x + 1, y + 2), D) << x << "," << y;
            EXPECT_EQ(c.At(x + 2, y + 2), D) << x << "," << y;
            EXPECT_EQ(c.At(x - 1, y - 1), B) << x << "," << y;
        }
        // Six dots give 6 * 4 = 24 light and 6 * 3 = 18 dark pixels. If the dark square were drawn
        // after the light one, these counts would turn into 18 and 24.
        EXPECT_EQ(c.Count(L), 6 * 4);
        EXPECT_EQ(c.Count(D), 6 * 3);
        // No fourth dot in the right column, no third in the middle one.
        EXPECT_EQ(c.At(13, 1), B);
        EXPECT_EQ(c.At(9, 5), B);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The slider thumb is the look's push button (no text, no icon) with the
// thumb's states; the Office 2007/2010 looks leave its background alone.
TEST(PaintPainters, SliderThumbIsTheLooksPushButton)
{
    const RECT rc = {3, 2, 17, 26};
    struct Case
    {
        CRuntimeClass* pClass;
        bool bTransparent;
    };
    const Case cases[] = {{RUNTIME_CLASS(CExtPaintManager), false},
                          {RUNTIME_CLASS(CExtPaintManagerXP), false},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2003), false},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), true},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Silver), true}};
    // The slider the thumb belongs to (the skinned looks draw the XP button for no source).
    CWnd slider;
    ASSERT_TRUE(slider.CreateEx(0, AfxRegisterWndClass(0), _T("Regler"), WS_POPUP, CRect(0, 0, 20, 28), NULL, 0));
    for (const Case& t : cases) {
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(t.pClass));
        CExtPaintManager* pm = g_PaintManager.GetPaintManager();
        const bool bHighContrast = pm->IsHighContrast();
        // State 0 is idle, 1 hovered, 2 pressed and 3 disabled, one at a time, so a difference
        // points to a single flag.
        for (int nState = 0; nState < 4; ++nState) {
            SCOPED_TRACE(testing::Message() << t.pClass->m_lpszClassName << " state " << nState);
            const bool bHover = nState == 1, bPressed = nState == 2, bEnabled = nState != 3;
            // Thumb and button are painted on separate canvases with the same starting colour, so
            // areas that a look leaves transparent compare equal as well.
            CTestCanvas thumb(20, 28), button(20, 28);
            EXPECT_TRUE(
                pm->PaintSliderThumb(thumb.dc(), rc, false, true, true, bEnabled, bPressed, false, bHover, &slider));
            CExtPaintManager::PushButtonPaintData_t d(&slider, false, rc, _T(""), NULL, false, bHover, bPressed, false,
                                                      bEnabled, false, false, false, 0);
            // In high contrast the skinned looks also paint the background, so the button is made
            // transparent only when that mode is off.
            d.transparentBackground = t.bTransparent && !bHighContrast;
            pm->PaintPushButton(button.dc(), d);
            EXPECT_EQ(thumb.Pixels(), button.Pixels());
            // Two blank canvases would also be equal. The rectangle has 14 * 24 = 336 pixels and
            // the canvas 560, so fewer than 560 - 168 = 392 may keep the canvas colour, which
            // means more than half of the thumb was painted.
            EXPECT_LT(thumb.Count(RGB(1, 2, 3)), 20 * 28 - 14 * 24 / 2);
        }
    }
    slider.DestroyWindow();
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManagerScrollBar.h"

namespace {

// A status bar window that paints its own background and holds one control
// in its second pane.
class CFakeStatusWnd : public CWnd, public IExtPaintStatusBar
{
public:
    HWND hWndControl = NULL;
    bool bOwnBackground = true;
    bool PaintStatus_HidesDisabledText() const override { return false; }
    int PaintStatus_GetPaneCount() const override { return 2; }
    int PaintStatus_GetPaneKind(int i) const override { return i == 0 ? 1 : 2; }
    RECT PaintStatus_GetPaneRect(int i) const override { return i == 0 ? RECT{0, 0, 100, 24} : RECT{102, 2, 250, 22}; }
    bool PaintStatus_PaintsOwnBackground() const override { return bOwnBackground; }
    int PaintStatus_GetControlPane(HWND hWnd) const override { return hWnd == hWndControl ? 1 : -1; }
};

// A real scroll bar window that also describes itself as a zoom bar. PaintScrollBar_GetWnd returns
// m_hWnd, so the window must be created before a painter asks for it, and the extents are 12 for
// both orientations.
class CZoomBarWnd : public CWnd, public IExtPaintScrollBar
{
public:
    HWND PaintScrollBar_GetWnd() const override { return m_hWnd; }
    int PaintScrollBar_GetKind() const override { return 0; }
    void PaintScrollBar_GetExtents(bool, int& nButton, int& nThumb) const override { nButton = nThumb = 12; }
    bool PaintScrollBar_IsZoom() const override { return true; }
};

} // namespace

// A zoom bar in a status bar pane shows the status bar's background and its
// pane's, painted in the status bar's coordinates; elsewhere colour 1000.
TEST(PaintPainters, ZoomBarInAStatusBarShowsTheBarsBackground)
{
    CExtPaintManagerRecorder* rec = new CExtPaintManagerRecorder;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(rec));
    CFakeStatusWnd status;
    ASSERT_TRUE(status.CreateEx(0, AfxRegisterWndClass(0), _T(""), WS_POPUP, CRect(0, 0, 300, 24), NULL, 0));
    CZoomBarWnd zoom;
    ASSERT_TRUE(zoom.Create(_T("SCROLLBAR"), _T(""), WS_CHILD | SBS_HORZ, CRect(120, 4, 220, 20), &status, 1));
    status.hWndControl = zoom.m_hWnd;
    // The canvas has the size of the zoom bar, 100 x 16, and its corner stands for (120,4) in the
    // status bar.
    CTestCanvas c(100, 16);
    CExtPaintManager::PAINTSCROLLBARDATA d(&zoom);
    d.Paint(c.dc(), *rec);
    ASSERT_EQ(rec->Count("StatusBar_PaintBkgnd"), 1);
    EXPECT_EQ(rec->Last("StatusBar_PaintBkgnd")->m_pHelper, (CObject*)&status);
    // The rectangles arrive in status bar coordinates. In the zoom bar's own coordinates the pane
    // (102,2)-(250,22) would read (-18,-2)-(130,18), so a painter that shifted the rectangle and
    // not the device context would fail here.
    EXPECT_TRUE(CRect(rec->Last("StatusBar_PaintBkgnd")->m_rc) == CRect(0, 0, 300, 24));
    ASSERT_EQ(rec->Count("StatusBar_PaintPaneBkgnd"), 1);
    EXPECT_TRUE(CRect(rec->Last("StatusBar_PaintPaneBkgnd")->m_rc) == CRect(102, 2, 250, 22));
    // The status bar painted: no fill of its own (the corner keeps the canvas).
    EXPECT_EQ(c.At(0, 0), RGB(1, 2, 3));
    // A status bar that leaves its background to the platform: colour 1000.
    status.bOwnBackground = false;
    // Clears the noted calls; otherwise the one from the first paint would still be counted below.
    rec->Clear();
    CTestCanvas c2(100, 16);
    d.Paint(c2.dc(), *rec);
    EXPECT_EQ(rec->Count("StatusBar_PaintBkgnd"), 0);
    EXPECT_EQ(c2.At(0, 0), rec->GetColor(1000));
    // The child goes first, while its CWnd still holds a valid handle. Destroying the status bar
    // would take the zoom bar window down with it.
    zoom.DestroyWindow();
    status.DestroyWindow();
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// A push button with its own face colour keeps it flat when hovered or
// pressed: the themes' gradient pairs are for their own faces only.
TEST(PaintPainters, OwnFaceColourWinsOverTheGradientInEveryState)
{
    const COLORREF FACE = RGB(10, 200, 30);
    const struct
    {
        const char* name;
        CExtPaintManager* (*make)();
    } looks[] = {
        {"Office 2003", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2003; }},
        {"Studio 2008", [] { return (CExtPaintManager*)new CExtPaintManagerStudio2008; }},
        {"Office 2007", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2007_R2_LunaBlue; }},
    };
    const struct
    {
        // The idle state is left out, since the hovered and pressed states are the ones in which a
        // look would switch to its gradient pair.
        bool bHover, bPushed;
    } states[] = {{true, false}, {false, true}, {true, true}};
    const RECT rc = {0, 0, 40, 24};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(look.make()));
        for (const auto& k : states) {
            CTestCanvas c(40, 24);
            CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T(""), NULL, true, k.bHover, k.bPushed, false,
                                                      true, false, false, false, 0, NULL, false, 0, false);
            // The own colour is set after construction, directly on the record. Leaving it out
            // would let the look choose its normal face for the state.
            d.backgroundColor = FACE;
            g_PaintManager->PaintPushButton(c.dc(), d);
            // All 40 * 24 = 960 pixels must have the face colour, so a gradient row, a border line
            // or a tinted pixel is enough to fail.
            EXPECT_EQ(c.Count(FACE), 40 * 24) << k.bHover << k.bPushed;
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The push button record's flag bytes: first byte after focusMode, second and
// third right after it, the fourth after drawTextFlags; each flag in its bit.
TEST(PaintPainters, PushButtonRecordFlagBytesAsLaidOut)
{
    typedef CExtPaintManager::PushButtonPaintData_t R;
    // The first flag byte is located from the end of focusMode, and the fourth from the end of
    // drawTextFlags, so fields added before them do not upset the test. A field put between one of
    // them and its flags does.
    const size_t nFirst = offsetof(R, focusMode) + sizeof(int);
    const size_t nFourth = offsetof(R, drawTextFlags) + sizeof(UINT);
    const struct
    {
        const char* name;
        void (*set)(R&);
        size_t nByte;
        BYTE nBit;
    } cases[] = {
        {"horizontal", [](R& r) { r.horizontal = true; }, nFirst, 0x01},
        {"flat", [](R& r) { r.flat = true; }, nFirst, 0x02},
        {"hover", [](R& r) { r.hover = true; }, nFirst, 0x04},
        {"pushed", [](R& r) { r.pushed = true; }, nFirst, 0x08},
        {"checked", [](R& r) { r.checked = true; }, nFirst, 0x10},
        {"indeterminate", [](R& r) { r.indeterminate = true; }, nFirst, 0x20},
        {"enabled", [](R& r) { r.enabled = true; }, nFirst, 0x40},
        {"drawBorder", [](R& r) { r.drawBorder = true; }, nFirst, 0x80},
        {"focused", [](R& r) { r.focused = true; }, nFirst + 1, 0x01},
        {"defaultButton", [](R& r) { r.defaultButton = true; }, nFirst + 1, 0x02},
        {"dropDown", [](R& r) { r.dropDown = true; }, nFirst + 1, 0x04},
        {"transparentBackground", [](R& r) { r.transparentBackground = true; }, nFirst + 1, 0x08},
        {"splitDropDown", [](R& r) { r.splitDropDown = true; }, nFirst + 1, 0x10},
        {"noDropDownArrow", [](R& r) { r.noDropDownArrow = true; }, nFirst + 1, 0x20},
        {"dropDownPushed", [](R& r) { r.dropDownPushed = true; }, nFirst + 1, 0x40},
        {"multiLine", [](R& r) { r.multiLine = true; }, nFirst + 2, 0x02},
        {"flatDisabledText", [](R& r) { r.flatDisabledText = true; }, nFourth, 0x01},
        {"rightToLeft", [](R& r) { r.rightToLeft = true; }, nFourth, 0x02},
        {"rtlReading", [](R& r) { r.rtlReading = true; }, nFourth, 0x04},
    };
    const RECT rc = {0, 0, 10, 10};
    for (const auto& c : cases) {
        // Both buffers are zeroed so that padding the constructor does not write is equal in the
        // two records and cancels out in the comparison. alignas is needed because a plain byte
        // array need not be aligned for R.
        alignas(R) BYTE before[sizeof(R)] = {}, after[sizeof(R)] = {};
        R* pBefore =
            new (before) R(NULL, false, rc, NULL, NULL, false, false, false, false, false, false, false, false, 0);
        // Built with the same arguments as the first record, so the flag set next is the only
        // difference. New records per case keep flags from piling up, and the flag under test must
        // start out clear or setting it would change nothing.
        R* pAfter =
            new (after) R(NULL, false, rc, NULL, NULL, false, false, false, false, false, false, false, false, 0);
        c.set(*pAfter);
        for (size_t i = 0; i < sizeof(R); ++i) {
            // XOR leaves exactly the bits that differ. For hover this is 0x04 in the first flag
            // byte and 0 in every other byte, so a flag that shares a bit or spills into a
            // neighbouring byte is caught.
            const BYTE nExpected = i == c.nByte ? c.nBit : 0;
            EXPECT_EQ(nExpected, (BYTE)(before[i] ^ after[i])) << c.name << " byte " << i;
        }
        // Placement new does not run destructors, so they are called by hand. The checks in the
        // loop are EXPECT, not ASSERT, and a failure therefore still reaches these lines.
        pBefore->~R();
        pAfter->~R();
    }
}
