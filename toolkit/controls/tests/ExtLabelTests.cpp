// The themed label on real windows: its own copy of the text, DrawText flags
// by style, colours, font attributes, image modes, background painting through
// the theme and printing with children.
#include "toolkit/controls/ExtLabel.h"

#include <gtest/gtest.h>
#include <string>

#include "ExtLabelEditTestUtil.h"
#include "toolkit/paint/tests/MnemonicInkTestUtil.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

using namespace lbltest;

namespace {

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// A label that remembers what it was asked to draw.
class CProbeLabel : public CExtLabel
{
public:
    UINT m_nFlags = 0;
    int m_nTextCalls = 0;
    std::string m_text;
    bool m_bEnabled = true;
    void PaintText(CDC* pDC, const RECT& rc, LPCTSTR lpszText, UINT nFlags, bool bEnabled) override
    {
        m_nFlags = nFlags;
        m_nTextCalls++;
        m_text = lpszText;
        m_bEnabled = bEnabled;
        CExtLabel::PaintText(pDC, rc, lpszText, nFlags, bEnabled);
    }
};

// A recording theme whose dialog backgrounds count as themed.
class CThemedRecorder : public CExtPaintManagerRecorder
{
public:
    bool IsDialogBkgndThemed(CObject*, LPARAM) override { return true; }
};

HWND CreateStatic(HWND hParent, LPCTSTR text, DWORD dwStyle, int cx = 120, int cy = 30)
{
    return ::CreateWindowEx(0, _T("STATIC"), text, WS_CHILD | WS_VISIBLE | dwStyle, 0, 0, cx, cy, hParent,
                            (HMENU)(INT_PTR)1401, ::GetModuleHandle(NULL), NULL);
}

std::string WindowText(HWND h)
{
    char sz[256] = {};
    ::GetWindowText(h, sz, 255);
    return sz;
}

// A two-colour image: the left half red, the right half blue.
CExtBitmap HalfImage(int cx, int cy)
{
    CExtBitmap bmp;
    bmp.CreateSolidColor(kRed, CSize(cx, cy));
    for (int y = 0; y < cy; y++)
        for (int x = cx / 2; x < cx; x++)
            bmp.SetPixelColor(x, y, kBlue, 255);
    return bmp;
}

} // namespace

TEST(ExtLabel, KeepsItsOwnTextAndReadsThePlatformTextOnce)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    HWND h = CreateStatic(parent.wnd.m_hWnd, _T("vorher"), SS_LEFT);
    CExtLabel label;
    ASSERT_TRUE(label.SubclassWindow(h));
    // Subclassed after its text was set: the first request reads the platform text.
    EXPECT_EQ(WindowText(h), "vorher");
    EXPECT_EQ(::GetWindowTextLength(h), 6);
    // A new text stays in the label; the platform window keeps the old one.
    ::SetWindowText(h, _T("Messung läuft"));
    EXPECT_EQ(WindowText(h), "Messung läuft");
    char sz[32] = {};
    ::DefWindowProc(h, WM_GETTEXT, 31, (LPARAM)sz);
    EXPECT_STREQ(sz, "vorher");
    // A short buffer gets what fits, zero-terminated; the answer is the count copied,
    // so a caller reads no further than what it got.
    char small[6];
    memset(small, 'x', sizeof(small));
    EXPECT_EQ(::SendMessage(h, WM_GETTEXT, 5, (LPARAM)small), 4);
    EXPECT_STREQ(small, "Mess");
    EXPECT_EQ(small[5], 'x');
    EXPECT_EQ(::SendMessage(h, WM_GETTEXT, 0, (LPARAM)small), 0);
    EXPECT_EQ(::SendMessage(h, WM_GETTEXT, 32, (LPARAM)sz), 13);
    label.UnsubclassWindow();
    ::DestroyWindow(h);
}

TEST(ExtLabel, NonTextTypesLeaveTheTextToThePlatform)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    HWND h = CreateStatic(parent.wnd.m_hWnd, _T("rahmen"), SS_ETCHEDFRAME);
    CExtLabel label;
    ASSERT_TRUE(label.SubclassWindow(h));
    EXPECT_EQ(WindowText(h), "rahmen");
    // No copy is kept: a text changed behind the label's back is read from the window.
    ::DefWindowProc(h, WM_SETTEXT, 0, (LPARAM) _T("neu"));
    EXPECT_EQ(WindowText(h), "neu");
    label.UnsubclassWindow();
    ::DestroyWindow(h);
}

TEST(ExtLabel, DrawTextFlagsFollowTheStaticStyle)
{
    ThemeScope<CExtPaintManager> theme;
    struct Case
    {
        DWORD dwStyle;
        LPCTSTR text;
        UINT nFlags;
    } cases[] = {
        {SS_LEFT, _T("a"), DT_LEFT | DT_WORDBREAK},
        {SS_CENTER, _T("a"), DT_CENTER | DT_WORDBREAK},
        {SS_RIGHT, _T("a\tb"), DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK},
        {SS_SIMPLE, _T("a"), DT_LEFT | DT_SINGLELINE},
        {SS_LEFT | SS_CENTERIMAGE, _T("a"), DT_LEFT | DT_SINGLELINE | DT_VCENTER},
        {SS_LEFT | SS_ENDELLIPSIS, _T("a"), DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS},
        {SS_LEFT | SS_PATHELLIPSIS, _T("a"), DT_LEFT | DT_SINGLELINE | DT_PATH_ELLIPSIS},
        {SS_CENTER | SS_WORDELLIPSIS, _T("a"), DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS},
        {SS_LEFTNOWORDWRAP, _T("a"), DT_LEFT},
        {SS_LEFT | SS_NOPREFIX, _T("&a"), DT_LEFT | DT_WORDBREAK | DT_NOPREFIX},
        {SS_SIMPLE | SS_NOPREFIX, _T("a"), DT_LEFT | DT_SINGLELINE | DT_NOPREFIX},
    };
    afxtest::ParentWnd parent;
    for (const Case& c : cases) {
        HWND h = CreateStatic(parent.wnd.m_hWnd, c.text, c.dwStyle);
        CProbeLabel label;
        ASSERT_TRUE(label.SubclassWindow(h));
        PrintTarget t(120, 30);
        t.Print(h);
        EXPECT_EQ(label.m_nTextCalls, 1) << std::hex << c.dwStyle;
        EXPECT_EQ(label.m_nFlags, c.nFlags) << std::hex << c.dwStyle;
        label.UnsubclassWindow();
        ::DestroyWindow(h);
    }
}

TEST(ExtLabel, ColoursOfTextAndBackground)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    HWND h = CreateStatic(parent.wnd.m_hWnd, _T("WWWWWW"), SS_LEFT, 120, 30);
    CProbeLabel label;
    ASSERT_TRUE(label.SubclassWindow(h));
    // Theme colours: button text, disabled text 1017.
    EXPECT_EQ(label.GetTextColor(true), theme.pPM->GetColor(COLOR_BTNTEXT));
    EXPECT_EQ(label.GetTextColor(false), theme.pPM->GetColor(1017));
    label.m_clrTextNormal = RGB(0, 128, 0);
    label.m_clrTextDisabled = RGB(128, 0, 128);
    EXPECT_EQ(label.GetTextColor(true), RGB(0, 128, 0));
    EXPECT_EQ(label.GetTextColorCustom(false), RGB(128, 0, 128));
    label.SetBkColor(RGB(255, 255, 0));
    EXPECT_EQ(label.GetBkColor(), RGB(255, 255, 0));
    {
        PrintTarget t(120, 30);
        t.Print(h);
        EXPECT_EQ(t.At(119, 29), RGB(255, 255, 0));
        EXPECT_GT(t.Count(RGB(0, 128, 0), CRect(0, 0, 120, 30)), 10);
        EXPECT_EQ(t.Count(RGB(128, 0, 128), CRect(0, 0, 120, 30)), 0);
    }
    // A disabled label draws with the disabled colour.
    ::EnableWindow(h, FALSE);
    {
        PrintTarget t(120, 30);
        t.Print(h);
        EXPECT_FALSE(label.m_bEnabled);
        EXPECT_GT(t.Count(RGB(128, 0, 128), CRect(0, 0, 120, 30)), 10);
        EXPECT_EQ(t.Count(RGB(0, 128, 0), CRect(0, 0, 120, 30)), 0);
    }
    // Text margins shrink the text rectangle: nothing drawn in the left 60 pixels.
    ::EnableWindow(h, TRUE);
    label.m_rcTextMargins = CRect(60, 0, 0, 0);
    {
        PrintTarget t(120, 30);
        t.Print(h);
        EXPECT_EQ(t.Count(RGB(0, 128, 0), CRect(0, 0, 60, 30)), 0);
        EXPECT_GT(t.Count(RGB(0, 128, 0), CRect(60, 0, 120, 30)), 10);
    }
    label.UnsubclassWindow();
    ::DestroyWindow(h);
}

TEST(ExtLabel, FontAttributes)
{
    struct Case
    {
        LONG nWeight;
        BYTE nFlags;
        LONG nExpectWeight;
        bool bItalic, bUnderline, bStrike;
    } cases[] = {
        {400, CExtLabel::FONT_BOLD, 700, false, false, false},
        {800, CExtLabel::FONT_BOLD, 800, false, false, false},
        {700, CExtLabel::FONT_BOLD, 700, false, false, false},
        {400, 0, 400, false, false, false},
        {400, CExtLabel::FONT_ITALIC | CExtLabel::FONT_STRIKEOUT, 400, true, false, true},
        {300, CExtLabel::FONT_UNDERLINE | CExtLabel::FONT_BOLD, 700, false, true, false},
    };
    for (const Case& c : cases) {
        LOGFONT lf = {};
        lf.lfWeight = c.nWeight;
        lf.lfItalic = TRUE; // cleared when the flag is not set
        CExtLabel::ApplyFontFlags(lf, c.nFlags);
        EXPECT_EQ(lf.lfWeight, c.nExpectWeight);
        EXPECT_EQ(lf.lfItalic != 0, c.bItalic);
        EXPECT_EQ(lf.lfUnderline != 0, c.bUnderline);
        EXPECT_EQ(lf.lfStrikeOut != 0, c.bStrike);
    }
}

TEST(ExtLabel, LabelFontFallsBackToTheParentsFont)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    HWND h = CreateStatic(parent.wnd.m_hWnd, _T("x"), SS_LEFT);
    CExtLabel label;
    ASSERT_TRUE(label.SubclassWindow(h));
    // Neither the label nor a plain popup parent has a font: the stock GUI font.
    EXPECT_EQ(label.GetLabelFont(), (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    HFONT hFont = ::CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, _T("Arial"));
    ::SendMessage(h, WM_SETFONT, (WPARAM)hFont, FALSE);
    EXPECT_EQ(label.GetLabelFont(), hFont);
    label.UnsubclassWindow();
    ::DestroyWindow(h);
    ::DeleteObject(hFont);
}

TEST(ExtLabel, ImageModes)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    struct Case
    {
        const char* name;
        int nMode;
        DWORD dwStyle;
        int cxLabel, cyLabel, cxImage, cyImage;
        // Sample points and the colour expected there.
        std::vector<std::pair<POINT, COLORREF>> samples;
    } cases[] = {
        // Natural size at the top-left.
        {"natural",
         0,
         SS_LEFT,
         25,
         25,
         10,
         10,
         {{{2, 2}, kRed}, {{7, 7}, kBlue}, {{12, 2}, kWhite}, {{2, 12}, kWhite}}},
        // SS_CENTER moves it to the horizontal centre (x 7 to 16), SS_CENTERIMAGE to the vertical centre.
        {"centred",
         0,
         SS_CENTER | SS_CENTERIMAGE,
         25,
         25,
         10,
         10,
         {{{5, 12}, kWhite},
          {{8, 12}, kRed},
          {{13, 12}, kBlue},
          {{18, 12}, kWhite},
          {{8, 4}, kWhite},
          {{8, 20}, kWhite}}},
        {"right", 0, SS_RIGHT, 25, 25, 10, 10, {{{14, 2}, kWhite}, {{16, 2}, kRed}, {{24, 2}, kBlue}}},
        // Tile: three copies each way, the third cut to 5 pixels (red only).
        {"tile",
         1,
         SS_LEFT,
         25,
         25,
         10,
         10,
         {{{2, 2}, kRed}, {{7, 2}, kBlue}, {{12, 2}, kRed}, {{17, 12}, kBlue}, {{22, 22}, kRed}, {{24, 24}, kRed}}},
        // Stretch: the image covers the label.
        {"stretch", 2, SS_LEFT, 25, 25, 10, 10, {{{1, 1}, kRed}, {{9, 23}, kRed}, {{16, 1}, kBlue}, {{24, 24}, kBlue}}},
        // Fit: the 20 x 10 image keeps its size in a 20 x 40 label; the rest is background.
        {"fit", 3, SS_LEFT, 20, 40, 20, 10, {{{2, 2}, kRed}, {{17, 7}, kBlue}, {{5, 20}, kWhite}, {{15, 35}, kWhite}}},
        // Fill: scaled by 4 to 80 x 40 and centred: the middle of the image shows, cut alike on both sides.
        {"fill", 4, SS_LEFT, 20, 40, 20, 10, {{{1, 5}, kRed}, {{8, 35}, kRed}, {{11, 5}, kBlue}, {{18, 35}, kBlue}}},
    };
    for (const Case& c : cases) {
        HWND h = CreateStatic(parent.wnd.m_hWnd, _T(""), c.dwStyle, c.cxLabel, c.cyLabel);
        CExtLabel label;
        ASSERT_TRUE(label.SubclassWindow(h));
        label.SetBkColor(kWhite);
        CExtBitmap bmp = HalfImage(c.cxImage, c.cyImage);
        EXPECT_TRUE(label.SetBitmap(&bmp));
        EXPECT_EQ(label.SetImageMode(c.nMode), 0);
        EXPECT_EQ(label.GetImageMode(), c.nMode);
        PrintTarget t(c.cxLabel, c.cyLabel);
        t.Print(h);
        for (auto& s : c.samples)
            EXPECT_EQ(t.At(s.first.x, s.first.y), s.second) << c.name << " at " << s.first.x << "," << s.first.y;
        label.UnsubclassWindow();
        ::DestroyWindow(h);
    }
}

TEST(ExtLabel, SetBitmapWithNullOrEmptyClearsTheImage)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    HWND h = CreateStatic(parent.wnd.m_hWnd, _T("Text"), SS_LEFT, 40, 20);
    CProbeLabel label;
    ASSERT_TRUE(label.SubclassWindow(h));
    CExtBitmap bmp = HalfImage(4, 4);
    EXPECT_TRUE(label.SetBitmap(&bmp));
    EXPECT_FALSE(label.GetLabelBitmap().IsEmpty());
    PrintTarget t1(40, 20);
    t1.Print(h);
    EXPECT_EQ(label.m_nTextCalls, 0); // an image replaces the text
    CExtBitmap empty;
    EXPECT_TRUE(label.SetBitmap(&empty));
    EXPECT_TRUE(label.GetLabelBitmap().IsEmpty());
    label.SetBitmap(&bmp);
    EXPECT_TRUE(label.SetBitmap(NULL));
    EXPECT_TRUE(label.GetLabelBitmap().IsEmpty());
    PrintTarget t2(40, 20);
    t2.Print(h);
    EXPECT_EQ(label.m_nTextCalls, 1);
    label.UnsubclassWindow();
    ::DestroyWindow(h);
}

TEST(ExtLabel, IconDrawnCentredWithCenterImage)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    HWND h = CreateStatic(parent.wnd.m_hWnd, NULL, SS_ICON | SS_CENTERIMAGE, 64, 64);
    ::SetWindowPos(h, NULL, 0, 0, 64, 64, SWP_NOZORDER | SWP_NOMOVE);
    // A 16 x 16 icon, all red.
    BYTE andMask[16 * 16 / 8] = {};
    DWORD color[16 * 16];
    for (DWORD& d : color)
        d = 0xFFFF0000;
    HBITMAP hColor = ::CreateBitmap(16, 16, 1, 32, color);
    HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, andMask);
    ICONINFO ii = {TRUE, 0, 0, hMask, hColor};
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::SendMessage(h, STM_SETICON, (WPARAM)hIcon, 0);
    ::SetWindowPos(h, NULL, 0, 0, 64, 64, SWP_NOZORDER | SWP_NOMOVE);
    CExtLabel label;
    ASSERT_TRUE(label.SubclassWindow(h));
    label.SetBkColor(kWhite);
    PrintTarget t(64, 64);
    t.Print(h);
    EXPECT_EQ(t.At(32, 32), kRed);
    EXPECT_EQ(t.At(25, 25), kRed);
    EXPECT_EQ(t.At(5, 5), kWhite);
    EXPECT_EQ(t.At(60, 60), kWhite);
    label.UnsubclassWindow();
    ::DestroyWindow(h);
    ::DestroyIcon(hIcon);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
}

TEST(ExtLabel, BackgroundThroughTheTheme)
{
    afxtest::ParentWnd parent;
    HWND h = CreateStatic(parent.wnd.m_hWnd, _T(""), SS_LEFT, 50, 20);
    CExtLabel label;
    ASSERT_TRUE(label.SubclassWindow(h));
    {
        // A themed dialog background: the theme paints behind the label.
        ThemeScope<CThemedRecorder> theme;
        PrintTarget t(50, 20);
        t.Print(h);
        ASSERT_EQ(theme.pPM->Count("PaintDockerBkgndOrFill"), 1);
        EXPECT_EQ(theme.pPM->Last("PaintDockerBkgndOrFill")->m_pHelper, &label);
        // It painted nothing: the label fills with colour 1000.
        theme.pPM->m_bAnswer = false;
        theme.pPM->Clear();
        PrintTarget t2(50, 20, RGB(7, 7, 7));
        t2.Print(h);
        EXPECT_EQ(theme.pPM->Count("PaintDockerBkgndOrFill"), 1);
        EXPECT_EQ(t2.At(25, 10), theme.pPM->GetColor(1000));
    }
    {
        // Not themed: colour 1000 without asking the theme; a custom colour wins.
        ThemeScope<CExtPaintManagerRecorder> theme;
        PrintTarget t(50, 20, RGB(7, 7, 7));
        t.Print(h);
        EXPECT_EQ(theme.pPM->Count("PaintDockerBkgndOrFill"), 0);
        EXPECT_EQ(t.At(25, 10), theme.pPM->GetColor(1000));
        label.SetBkColor(RGB(0, 255, 0));
        PrintTarget t2(50, 20);
        t2.Print(h);
        EXPECT_EQ(t2.At(25, 10), RGB(0, 255, 0));
    }
    label.UnsubclassWindow();
    ::DestroyWindow(h);
}

TEST(ExtLabel, PrintDrawsTheChildrenAtTheirPlace)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    // The label paints its client area at the DC's origin: a child lands at its place in the client area,
    // also when the label has a border and the frame is asked for.
    for (DWORD dwBorder : {(DWORD)0, (DWORD)WS_BORDER}) {
        HWND h = CreateStatic(parent.wnd.m_hWnd, _T(""), SS_LEFT | dwBorder, 60, 40);
        HWND hChild = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE | SS_LEFT, 30, 20, 10, 10, h,
                                       NULL, ::GetModuleHandle(NULL), NULL);
        CExtLabel label, child;
        ASSERT_TRUE(label.SubclassWindow(h));
        ASSERT_TRUE(child.SubclassWindow(hChild));
        label.SetBkColor(kWhite);
        child.SetBkColor(kBlue);
        // Only visible children are printed: the parent is shown.
        parent.wnd.SetWindowPos(NULL, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        for (UINT nMessage : {(UINT)WM_PRINT, (UINT)WM_PRINTCLIENT})
            for (LPARAM lFlags : {(LPARAM)(PRF_CLIENT | PRF_CHILDREN), (LPARAM)(PRF_CLIENT | PRF_NONCLIENT | PRF_CHILDREN)}) {
                SCOPED_TRACE(testing::Message() << "border " << dwBorder << " message " << nMessage << " flags "
                                                << lFlags);
                PrintTarget t(60, 40);
                EXPECT_EQ(::SendMessage(h, nMessage, (WPARAM)t.hDC, lFlags), 1);
                EXPECT_EQ(t.At(10, 10), kWhite);
                EXPECT_EQ(t.At(30, 20), kBlue);
                EXPECT_EQ(t.At(39, 29), kBlue);
                EXPECT_EQ(t.At(40, 30), kWhite);
                // The viewport is back where it was.
                POINT pt;
                ::GetViewportOrgEx(t.hDC, &pt);
                EXPECT_EQ(pt.x, 0);
                EXPECT_EQ(pt.y, 0);
            }
        child.UnsubclassWindow();
        label.UnsubclassWindow();
        ::DestroyWindow(h);
    }
}

TEST(ExtLabel, NotifyStyleFollowsTheTooltipText)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    HWND h1 = CreateStatic(parent.wnd.m_hWnd, _T("a"), SS_LEFT | SS_NOTIFY);
    HWND h2 = CreateStatic(parent.wnd.m_hWnd, _T("b"), SS_LEFT);
    HWND h3 = CreateStatic(parent.wnd.m_hWnd, _T("c"), SS_LEFT | SS_NOTIFY);
    CExtLabel a, b, c;
    b.m_sToolTipText = _T("Hinweis");
    c.m_nLabelFlags = 0; // left alone
    ASSERT_TRUE(a.SubclassWindow(h1));
    ASSERT_TRUE(b.SubclassWindow(h2));
    ASSERT_TRUE(c.SubclassWindow(h3));
    EXPECT_EQ(::GetWindowLong(h1, GWL_STYLE) & SS_NOTIFY, 0);
    EXPECT_EQ(::GetWindowLong(h2, GWL_STYLE) & SS_NOTIFY, SS_NOTIFY);
    EXPECT_EQ(::GetWindowLong(h3, GWL_STYLE) & SS_NOTIFY, SS_NOTIFY);
    EXPECT_EQ(a.m_nTipShape, 4);
    a.UnsubclassWindow();
    b.UnsubclassWindow();
    c.UnsubclassWindow();
}

TEST(ExtLabel, PaintsOnScreenThroughTheToolkit)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    parent.wnd.SetWindowPos(NULL, 10, 10, 200, 100, SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    HWND h = CreateStatic(parent.wnd.m_hWnd, _T("alt"), SS_LEFT, 200, 100);
    CProbeLabel label;
    ASSERT_TRUE(label.SubclassWindow(h));
    label.SetBkColor(RGB(0, 200, 0));
    afxtest::PumpFor(50);
    label.m_nTextCalls = 0;
    // SetWindowText redraws at once through the toolkit.
    ::SetWindowText(h, _T("neu"));
    EXPECT_GE(label.m_nTextCalls, 1);
    EXPECT_EQ(label.m_text, "neu");
    // A repaint of the window paints through the label as well.
    label.m_nTextCalls = 0;
    ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(label.m_nTextCalls, 1);
    label.UnsubclassWindow();
}

TEST(ExtLabel, TooltipOnMouseMove)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    parent.wnd.SetWindowPos(&CWnd::wndTopMost, 20, 20, 200, 80, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    HWND h = CreateStatic(parent.wnd.m_hWnd, _T("Spannung"), SS_LEFT, 120, 20);
    CExtLabel label;
    label.m_sToolTipText = _T("Versorgungsspannung in V");
    ASSERT_TRUE(label.SubclassWindow(h));
    CExtPopupMenuTipWnd* pTip = label.GetTipWnd();
    ASSERT_TRUE(pTip != NULL);
    EXPECT_EQ(pTip, g_PopupMenuSite.GetTipWnd());
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_STREQ((LPCTSTR)pTip->GetText(), "Versorgungsspannung in V");
    EXPECT_EQ(pTip->GetShape(), 4);
    g_PopupMenuSite.HideTipWnd();
    // Shape 0: no tip window and nothing shown.
    label.m_nTipShape = 0;
    EXPECT_TRUE(label.GetTipWnd() == NULL);
    pTip->SetText(_T(""));
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_STREQ((LPCTSTR)pTip->GetText(), "");
    label.UnsubclassWindow();
    ::DestroyWindow(h);
}

// The underline of the "&" letter stands under that letter as the label draws
// it: word-wrapped dialog labels and the vertically centred ones of the views.
TEST(ExtLabel, MnemonicUnderlineStandsUnderItsLetter)
{
    ThemeScope<CExtPaintManager> theme;
    afxtest::ParentWnd parent;
    CFont font;
    font.CreatePointFont(80, _T("Tahoma"));
    for (DWORD dwStyle : {(DWORD)SS_LEFT, (DWORD)(SS_LEFT | SS_CENTERIMAGE)}) {
        HWND h = CreateStatic(parent.wnd.m_hWnd, _T(""), dwStyle, 200, 20);
        ::SendMessage(h, WM_SETFONT, (WPARAM)font.GetSafeHandle(), FALSE);
        CExtLabel label;
        ASSERT_TRUE(label.SubclassWindow(h));
        mnemonictest::ExpectWindowUnderlinesUnderTheirLetters(h, 200, 20, "style " + std::to_string(dwStyle));
        label.UnsubclassWindow();
        ::DestroyWindow(h);
    }
}
