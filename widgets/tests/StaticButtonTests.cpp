// Static with picture and hyperlink, group line, themed button, progress
// text, debug edit, menu item strings and the folder browser.
#include "WidgetTestRes.h"
#include "WidgetTestUtil.h"
#include "platform/afx/testing/DibCanvas.h"
#include "platform/afx/testing/TextContrast.h"
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"
#include "widgets/ButtonTheme.h"
#include "widgets/FolderBrowser.h"
#include "widgets/GroupLine.h"
#include "widgets/ProgressCtrlEx.h"
#include "widgets/StaticPlus.h"
#include "widgets/TreePropSheet.h"
#include "widgets/UxThemeDLL.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <algorithm>

#include <functional>
#include <memory>
#include <shlobj.h>

namespace {

bool WidgetsThemeActive()
{
    return g_UxTheme.IsVisualStyles() != FALSE;
}

// Sends a real key press and release to whichever window has the focus, then pumps so that the
// press is handled before the caller checks its effect. Both events go in one SendInput call,
// which keeps other input from coming between them.
void Taste(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    CTestParent::Pumpen(10);
}

// The addresses handed to OeffneZumTest, in order. The tests clear it before they use it.
std::vector<std::string> g_geoeffnet;
// Takes the place of the real opening through CHyperLink::g_pfnOpenURL: it notes the address and
// starts nothing. The result 42 lets a test see that GotoURL passes the opener's value back. The
// pointer must be set to NULL again at the end of a test.
INT_PTR OeffneZumTest(LPCTSTR lpszURL, int)
{
    g_geoeffnet.push_back(lpszURL);
    return 42;
}

// The colour of image n of the test's check box skin (data/skin-check.bmp).
COLORREF SkinCheckColor(int n)
{
    // Gives a distinct colour for the images 0 to 11: n = 1 is (30, 188, 42), n = 10 is (210, 80,
    // 87). Red grows by 20 per image and would pass 255 from n = 13 on.
    return RGB(20 * n + 10, 200 - 12 * n, 37 + 5 * n);
}

// The pixels of what paint draws into a memory bitmap of cx x cy over clrBk.
std::vector<COLORREF> PaintIntoMemory(int cx, int cy, COLORREF clrBk, const std::function<void(CDC&)>& paint)
{
    CClientDC dcScreen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&dcScreen);
    CBitmap bmp;
    // Made for the screen DC, since a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours.
    bmp.CreateCompatibleBitmap(&dcScreen, cx, cy);
    CBitmap* pOld = dc.SelectObject(&bmp);
    // Pixels that paint leaves alone keep this known colour, so a caller can tell them from drawn
    // ones.
    dc.FillSolidRect(0, 0, cx, cy, clrBk);
    paint(dc);
    std::vector<COLORREF> px;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            px.push_back(dc.GetPixel(x, y));
    // bmp is destroyed before dc, and a bitmap still selected into a DC cannot be deleted, so the
    // old one goes back first.
    dc.SelectObject(pOld);
    return px;
}

// The check box painted over a known background.
struct CheckShot
{
    std::vector<COLORREF> px;
    int Count(COLORREF clr) const { return (int)std::count(px.begin(), px.end(), clr); }
};
CheckShot PaintCheck(CSkinCheckBox& check)
{
    // The background (1, 2, 3) is none of the skin's colours, so a count of a skin colour contains
    // only pixels the check box drew. The size is that of the control in the test.
    return CheckShot{PaintIntoMemory(150, 20, RGB(1, 2, 3), [&](CDC& dc) { check.PaintButton(dc, false, false); })};
}

} // namespace

TEST(SkinCheckBox, PaintsTheSkinImageOfItsStateInEveryTheme)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    CSkinCheckBox check;
    // The three-state style is needed for the BST_INDETERMINATE case below.
    ASSERT_TRUE(check.Create(_T("Start"), WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, CRect(0, 0, 150, 20), &parent, 501));
    // Without a skin the theme's own box: none of the skin's colours.
    CheckShot plain = PaintCheck(check);
    for (int n = 0; n < 12; n++)
        EXPECT_EQ(plain.Count(SkinCheckColor(n)), 0) << n;
    check.SetSkinBitmap(IDB_SKIN_CHECK);
    struct Case
    {
        CRuntimeClass* pTheme;
        int nCheck;
        bool bEnabled;
        int nImage; // check state, plus 9 when disabled
    };
    // The image number is the check state, with 9 added for a disabled box: checked and disabled
    // is 1 + 9 = 10. The last two rows repeat the rule under Office themes.
    const Case cases[] = {
        {RUNTIME_CLASS(CExtPaintManager), BST_UNCHECKED, true, 0},
        {RUNTIME_CLASS(CExtPaintManager), BST_CHECKED, true, 1},
        {RUNTIME_CLASS(CExtPaintManager), BST_INDETERMINATE, true, 2},
        {RUNTIME_CLASS(CExtPaintManager), BST_CHECKED, false, 10},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), BST_CHECKED, true, 1},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue), BST_UNCHECKED, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pTheme->m_lpszClassName << " image " << c.nImage);
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(c.pTheme));
        check.SetCheck(c.nCheck);
        check.EnableWindow(c.bEnabled);
        // The skin image is 13 x 13 with one transparent corner pixel, which makes 168 pixels in
        // the state's colour.
        CheckShot shot = PaintCheck(check);
        // The whole image but its transparent corner, and no other image.
        EXPECT_EQ(shot.Count(SkinCheckColor(c.nImage)), 13 * 13 - 1);
        for (int n = 0; n < 12; n++) {
            if (n != c.nImage) {
                EXPECT_EQ(shot.Count(SkinCheckColor(n)), 0) << n;
            }
        }
        // Magenta in the result would mean that the corner was copied instead of being left out.
        EXPECT_EQ(shot.Count(RGB(255, 0, 255)), 0);
    }
    // The paint manager is global, so the default one is put back for the tests that follow.
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(StringExPopMenu, ItemAndShortcutTexts)
{
    struct Fall
    {
        const char* pszText;
        const char* pszItem;
        const char* pszAccel;
    };
    // The item text ends at the first tab and the shortcut begins after the last one, so "X\tY\tZ"
    // gives "X" and "Z" and drops the middle. Without a tab the shortcut is empty.
    const Fall faelle[] = {
        {"Menu\tCtrl+M", "Menu", "Ctrl+M"},
        {"Nur Text", "Nur Text", ""},
        {"X\tY\tZ", "X", "Z"},
        {"\tF5", "", "F5"},
        {"", "", ""},
    };
    for (const Fall& f : faelle) {
        CStringExPopMenu str(f.pszText);
        EXPECT_STREQ(str.GetItemText(), f.pszItem) << f.pszText;
        EXPECT_STREQ(str.GetAccelText(), f.pszAccel) << f.pszText;
    }
    EXPECT_STREQ(CStringExPopMenu::CStringExPopMenuFromId(594), CStringEx(594));
}

TEST(StaticPlus, TextImageScalingAndEnabling)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(520, 360, TRUE));
    CStaticPlus plus;
    ASSERT_TRUE(plus.Create(_T("Anfang"), WS_CHILD | WS_VISIBLE, CRect(10, 10, 58, 42), &parent, 100));
    EXPECT_STREQ(plus.GetText(), _T("Anfang")); // taken from the window text
    plus.SetText(_T("Status"));
    EXPECT_STREQ(plus.GetText(), _T("Status"));
    EXPECT_TRUE(plus.GetImageRect().IsRectEmpty()); // no image yet

    // A 16 x 16 picture in a 48 x 32 control: scaled to 32 x 32.
    Gdiplus::Bitmap bild(16, 16, PixelFormat32bppARGB);
    // The control allows a factor of 48 / 16 = 3 across and 32 / 16 = 2 down. The smaller one is
    // used for both directions, which keeps the proportions.
    plus.SetImage(&bild);
    afxtest::ExpectRect(plus.GetImageRect(), 0, 0, 32, 32);
    // Right aligned, the scaled picture starts at 48 - 32 = 16.
    plus.ModifyStyle(0, SS_RIGHTJUST);
    afxtest::ExpectRect(plus.GetImageRect(), 16, 0, 48, 32);
    plus.ModifyStyle(SS_RIGHTJUST, 0);
    // Without scaling the picture keeps its 16 x 16 pixels and sits at the top left again.
    plus.SetScaleToFit(FALSE);
    afxtest::ExpectRect(plus.GetImageRect(), 0, 0, 16, 16);
    // The style centres the picture vertically, (32 - 16) / 2 = 8, and here leaves its left edge
    // at 0.
    plus.ModifyStyle(0, SS_CENTERIMAGE);
    afxtest::ExpectRect(plus.GetImageRect(), 0, 8, 16, 24);

    // Painting builds the cached layer; a change drops it.
    plus.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(plus.HasCachedBitmap());
    plus.SetText(_T("Status")); // the same text: nothing happens
    EXPECT_TRUE(plus.HasCachedBitmap());
    plus.SetText(_T("Neu"));
    EXPECT_FALSE(plus.HasCachedBitmap());

    // Disabled without a disabled picture: no picture.
    EXPECT_NE(plus.EnableWindow(TRUE), FALSE); // already enabled
    // The result follows the requested state, not the previous one as with the Win32 function:
    // FALSE for disabling and nonzero for enabling, whatever the control was before. The calls
    // below repeat both cases.
    EXPECT_EQ(plus.EnableWindow(FALSE), FALSE);
    EXPECT_FALSE(plus.IsWindowEnabled());
    EXPECT_TRUE(plus.GetImageRect().IsRectEmpty());
    EXPECT_EQ(plus.EnableWindow(FALSE), FALSE);
    EXPECT_NE(plus.EnableWindow(TRUE), FALSE);
    EXPECT_FALSE(plus.LoadImage(4711, _T("PNG"))); // no such resource
    // The control was enabled again above; while disabled it would report an empty picture
    // rectangle even after a successful load.
    EXPECT_TRUE(plus.LoadImage(900, _T("PNG")));
    EXPECT_FALSE(plus.GetImageRect().IsRectEmpty());
}

// A label's text wraps at words as the system's static does (left, centred
// and right aligned); a label without word wrap or with an ellipsis keeps one line.
TEST(StaticPlus, LabelTextWrapsAtWordsAsTheSystemStatic)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(520, 360, TRUE));
    // The words are measured in the same font that the labels get below, otherwise the computed
    // rectangle would not force the wrap.
    CFont* pFont = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    CSize szWort, szBeide;
    {
        CClientDC dc(&parent);
        CFont* pOld = dc.SelectObject(pFont);
        szWort = dc.GetTextExtent(_T("WWWWW"));
        szBeide = dc.GetTextExtent(_T("WWWWW WWWWW"));
        dc.SelectObject(pOld);
    }
    // One word fits the width, both do not; room for two lines and a free strip below.
    const CRect rc(20, 20, 20 + szWort.cx + 6, 20 + 2 * szWort.cy + 4);
    // Guards the set-up: if both words fitted the width, no label would need to wrap and the rows
    // below would prove nothing.
    ASSERT_LT(rc.Width(), szBeide.cx);
    const struct
    {
        DWORD dwStyle;
        bool bWrap;
    } faelle[] = {
        {SS_LEFT, true},
        {SS_CENTER, true},
        {SS_RIGHT, true},
        {SS_LEFTNOWORDWRAP, false},
        {SS_LEFT | SS_ENDELLIPSIS, false},
    };
    for (const auto& f : faelle) {
        CStaticPlus plus;
        ASSERT_TRUE(plus.Create(_T("WWWWW WWWWW"), WS_CHILD | WS_VISIBLE | f.dwStyle, rc, &parent, 100));
        plus.SetFont(pFont);
        plus.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // Captured only after neither the parent nor the label has anything left to paint, so the
        // picture is not a half-drawn one.
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !parent.GetUpdateRect(NULL) && !plus.GetUpdateRect(NULL); }));
        afxtest::DibCanvas shot(rc.Width(), rc.Height());
        afxtest::CaptureClient(parent, rc, shot);
        // Ink in the second line's rows, against the free strip's colour.
        const COLORREF clrFrei = shot.At(rc.Width() - 1, rc.Height() - 1);
        int nTinte = 0;
        // These rows belong to the second line alone. With a text height of 13 they are 14 to 25
        // of a 30-pixel label, and the reference colour comes from the free strip below them.
        for (int y = szWort.cy + 1; y < 2 * szWort.cy; y++)
            for (int x = 0; x < rc.Width(); x++)
                nTinte += shot.At(x, y) != clrFrei;
        // Ink in the second line has to be there exactly for the styles that wrap.
        EXPECT_EQ(nTinte > 0, f.bWrap) << std::hex << f.dwStyle << std::dec << ": " << nTinte;
        plus.DestroyWindow();
    }
}

namespace {

// Whether the Windows directory's help program carries the link cursor (resource 106).
bool HelpProgramHasHandCursor()
{
    TCHAR szDir[MAX_PATH + 1] = _T("");
    if (::GetWindowsDirectory(szDir, MAX_PATH) == 0)
        return false;
    // Loaded as a data file, the program is mapped for its resources and none of its code runs.
    HMODULE hModule = ::LoadLibraryEx(CString(szDir) + _T("\\winhlp32.exe"), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == NULL)
        return false;
    // LoadCursor looks for a cursor group under the id, so the group is what has to exist. The
    // answer is kept in a variable because the module is released before the return.
    bool bFound = ::FindResource(hModule, MAKEINTRESOURCE(106), RT_GROUP_CURSOR) != NULL;
    ::FreeLibrary(hModule);
    return bFound;
}

} // namespace

TEST(HyperLink, OpensOnlyWebAndMailAddressesItsProgramNamed)
{
    CHyperLink::g_pfnOpenURL = OeffneZumTest;
    g_geoeffnet.clear();
    EXPECT_EQ(CHyperLink::GotoURL(_T("https://www.ondrafix.example/"), SW_SHOW), 42);
    EXPECT_EQ(CHyperLink::GotoURL(_T("mailto:service@ondrafix.example"), SW_SHOW), 42);
    // A local path, a file address, a command line, a web address with a quote and a blank in it,
    // and an empty text. Each is turned down with SE_ERR_ACCESSDENIED.
    const LPCTSTR verboten[] = {_T("C:\\windows\\notepad.exe"), _T("file:///C:/x.htm"), _T("cmd /c dir"),
                                _T("http://a\" -x"), _T("")};
    for (LPCTSTR p : verboten)
        EXPECT_EQ(CHyperLink::GotoURL(p, SW_SHOW), (INT_PTR)SE_ERR_ACCESSDENIED) << p;
    // Still the two addresses from above: the rejected ones did not get as far as the opener.
    EXPECT_EQ(g_geoeffnet.size(), 2u);
    CHyperLink::g_pfnOpenURL = NULL;
}

TEST(HyperLink, ClickAndSpaceFollowTheLink)
{
    CHyperLink::g_pfnOpenURL = OeffneZumTest;
    g_geoeffnet.clear();
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(520, 360, TRUE));
    CHyperLink vorher;
    vorher.SetLinkText(_T("gibt es nicht")); // no window yet: nothing happens
    EXPECT_STREQ(vorher.GetText(), _T(""));

    CHyperLink link;
    // Set before the window is attached, because taking over a static with an empty text makes the
    // address its text.
    link.SetURL(_T("http://www.ondrafix.example/"));
    // Without SS_NOTIFY a static reports itself as transparent to the mouse and a click would go
    // to the parent.
    HWND hStatic = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE | SS_NOTIFY, 20, 20, 200, 20,
                                  parent.m_hWnd, (HMENU)200, NULL, NULL);
    ::SendMessage(hStatic, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
    // The static already has its font here, so the link can derive the underlined one from it and
    // fit the window to the text.
    ASSERT_TRUE(link.SubclassWindow(hStatic));
    // An empty text shows the address; the font is underlined; the window fits the text.
    EXPECT_STREQ(link.GetText(), _T("http://www.ondrafix.example/"));
    LOGFONT lf = {};
    link.GetFont()->GetLogFont(&lf);
    EXPECT_TRUE(lf.lfUnderline);
    CRect rc;
    link.GetWindowRect(&rc);
    EXPECT_LT(rc.Width(), 200);
    // The hand is the help program's cursor 106; without it the link keeps the platform's cursor.
    EXPECT_EQ(CHyperLink::GetHandCursor() != NULL, HelpProgramHasHandCursor());
    // A nonzero answer means the link has set the cursor itself; zero lets the default handling
    // choose it.
    EXPECT_EQ(link.SendMessage(WM_SETCURSOR, (WPARAM)link.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) != 0,
              HelpProgramHasHandCursor());
    EXPECT_EQ(link.GetLinkColor(), CHyperLink::g_clrLink);

    RealKlickMitte(link.m_hWnd);
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(g_geoeffnet.size(), 1u);
    EXPECT_EQ(g_geoeffnet[0], "http://www.ondrafix.example/");
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(::GetFocus(), link.m_hWnd); // a click takes the focus
    EXPECT_TRUE(link.IsActive());
    // The link is visited and active at once, and the active colour wins. The visited colour
    // appears further down, after the focus has moved to the parent.
    EXPECT_EQ(link.GetLinkColor(), CHyperLink::g_clrActive);
    // The key goes to the window with the focus, so this relies on the click above having given it
    // to the link.
    Taste(VK_SPACE);
    EXPECT_EQ(g_geoeffnet.size(), 2u);
    parent.SetFocus();
    CTestParent::Pumpen(3);
    EXPECT_FALSE(link.IsActive());
    EXPECT_EQ(link.GetLinkColor(), CHyperLink::g_clrVisited);
    ::SetCursorPos(2, 2);
    CHyperLink::g_pfnOpenURL = NULL;
}

TEST(GroupLine, LinesBesideTheTextByAlignment)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(520, 360, TRUE));
    struct Fall
    {
        DWORD dwStyle;
        // Where the text starts, how many lines there are, and the start and end of the first and
        // second line. The last two are 0 and unchecked when there is one line.
        int nTextLeft, nLines, x1a, x2a, x1b, x2b;
    };
    // Client 200 wide, text 60 x 14: gap 7.
    const Fall faelle[] = {
        {SS_LEFT, 0, 1, 67, 200, 0, 0},
        {SS_RIGHT, 140, 1, 0, 133, 0, 0},
        {SS_CENTER, 70, 2, 0, 63, 137, 200},
    };
    // Left: the line starts at 60 + 7 = 67. Right: the text starts at 200 - 60 = 140 and the line
    // ends at 133. Centred: the text starts at (200 - 60) / 2 = 70, so the lines end at 63 and
    // start again at 70 + 60 + 7 = 137.
    for (const Fall& f : faelle) {
        CGroupLine line;
        ASSERT_TRUE(line.Create(_T("Kopf"), WS_CHILD | WS_VISIBLE | f.dwStyle, CRect(0, 0, 200, 20), &parent, 300));
        // The text size is passed in, so the expected numbers do not depend on the installed
        // fonts. The alignment comes from the window's style.
        CGroupLine::Layout l = line.ComputeLayout(CRect(0, 0, 200, 20), CSize(60, 14));
        EXPECT_EQ(l.rcText.left, f.nTextLeft) << f.dwStyle;
        // Half the text height of 14, not half the client height, which would be 10.
        EXPECT_EQ(l.nLineY, 7);
        ASSERT_EQ(l.nLines, f.nLines);
        EXPECT_EQ(l.x1[0], f.x1a);
        EXPECT_EQ(l.x2[0], f.x2a);
        if (f.nLines == 2) {
            EXPECT_EQ(l.x1[1], f.x1b);
            EXPECT_EQ(l.x2[1], f.x2b);
        }
        // The look is settled by the first paint and kept.
        EXPECT_EQ(line.GetResolvedLook(), 0);
        line.UpdateWindow();
        line.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        // Checked after two paints: the first one settles the look, the second has to leave it as
        // it is.
        EXPECT_EQ(line.GetResolvedLook(), WidgetsThemeActive() ? CGroupLine::LOOK_THEMED : CGroupLine::LOOK_CLASSIC);
        line.DestroyWindow();
    }
    // A text wider than the control leaves no line (the line's end lies before its start).
    CGroupLine wide;
    // For left-aligned text the line would start at 60 + 7 = 67 but end at 50. Whoever draws from
    // the layout has to skip a line whose start lies behind its end.
    CGroupLine::Layout l = wide.ComputeLayout(CRect(0, 0, 50, 20), CSize(60, 14));
    EXPECT_GT(l.x1[0], l.x2[0]);
}

TEST(ButtonTheme, DefaultButtonCodesStyleAndEnter)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(520, 360, TRUE));
    HWND hButton = ::CreateWindow(_T("BUTTON"), _T("Los"), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 20,
                                  20, 100, 26, parent.m_hWnd, (HMENU)400, NULL, NULL);
    CButtonTheme btn;
    ASSERT_TRUE(btn.SubclassWindow(hButton));
    EXPECT_TRUE(btn.IsPushButton());
    EXPECT_TRUE(btn.IsDefaultButton());
    // The type bits hold a single button type, so owner-drawn replaces "default push button"
    // there. The button has to remember separately that it is the default one.
    EXPECT_EQ(btn.GetStyle() & BS_TYPEMASK, (DWORD)BS_OWNERDRAW);
    UINT nCode = (UINT)btn.SendMessage(WM_GETDLGCODE);
    EXPECT_NE(nCode & DLGC_DEFPUSHBUTTON, 0u);
    // Asking for all keys is what brings Enter to the button instead of to the dialog.
    EXPECT_NE(nCode & DLGC_WANTALLKEYS, 0u);
    // Tab is left to the dialog.
    MSG msgTab = {};
    msgTab.message = WM_KEYDOWN;
    msgTab.wParam = VK_TAB;
    // For a pending key the message carries the MSG in lParam. With Tab in it the button gives up
    // its claim to all keys, so the dialog can move the focus.
    nCode = (UINT)btn.SendMessage(WM_GETDLGCODE, VK_TAB, (LPARAM)&msgTab);
    EXPECT_EQ(nCode & DLGC_WANTALLKEYS, 0u);
    // The dialog making another button default: still owner-drawn.
    btn.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(btn.IsDefaultButton());
    // BM_SETSTYLE would normally overwrite the type bits and end the owner drawing. The button
    // takes over the default state alone and keeps its type.
    EXPECT_EQ(btn.GetStyle() & BS_TYPEMASK, (DWORD)BS_OWNERDRAW);
    // A dialog finds its push buttons, default or not, by these codes, so an owner-drawn button
    // has to report them itself.
    EXPECT_NE((UINT)btn.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON, 0u);
    btn.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(btn.IsDefaultButton());

    // Enter on the focused button clicks at once and shows it pressed until the key goes up.
    ::SetForegroundWindow(parent.m_hWnd);
    // SendInput reaches the foreground window, so the key is sent only after the parent has come
    // to the front or two seconds have passed.
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == parent.m_hWnd; }, 2000);
    btn.SetFocus();
    // The parent's record is emptied, so the counts below contain just the messages caused by the
    // key.
    parent.m_arr.clear();
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_RETURN;
    ::SendInput(1, &in, sizeof(INPUT));
    CTestParent::Pumpen(5);
    // The click comes with the key going down. The same count is checked again after the key is
    // up, because the release must not add a second click.
    EXPECT_EQ(parent.Anzahl(WM_COMMAND, BN_CLICKED), 1);
    EXPECT_NE(btn.GetState() & BST_PUSHED, 0u);
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(INPUT));
    CTestParent::Pumpen(5);
    EXPECT_EQ(btn.GetState() & BST_PUSHED, 0u);
    EXPECT_EQ(parent.Anzahl(WM_COMMAND, BN_CLICKED), 1);

    // A real click: one notification.
    parent.m_arr.clear();
    RealKlickMitte(btn.m_hWnd);
    EXPECT_EQ(parent.Anzahl(WM_COMMAND, BN_CLICKED), 1);
    ::SetCursorPos(2, 2);
}

TEST(ButtonTheme, IconLayout)
{
    CButtonTheme btn;
    CRect rcText;
    CPoint ptIcon;
    // Icon alone: centred.
    btn.ComputeLayout(CRect(0, 0, 100, 30), FALSE, CSize(16, 16), rcText, ptIcon);
    // Centred both ways: (100 - 16) / 2 = 42 and (30 - 16) / 2 = 7.
    EXPECT_EQ(ptIcon, CPoint(42, 7));
    // Icon left of the text: q = 4, text from 24 to 96.
    btn.ComputeLayout(CRect(0, 0, 100, 30), TRUE, CSize(16, 16), rcText, ptIcon);
    EXPECT_EQ(ptIcon, CPoint(4, 7));
    // The margin of 4, the icon's 16 pixels and a gap of 4 make 24; on the right the margin leaves
    // 100 - 4 = 96.
    EXPECT_EQ(rcText.left, 24);
    EXPECT_EQ(rcText.right, 96);
    // Alignment 2: right of the text.
    btn.SetIcon(NULL, CButtonTheme::ICON_RIGHT);
    btn.ComputeLayout(CRect(0, 0, 100, 30), TRUE, CSize(16, 16), rcText, ptIcon);
    // The icon ends at the right margin, 100 - 4 - 16 = 80. The text rectangle runs from the left
    // margin up to the icon's edge.
    EXPECT_EQ(ptIcon, CPoint(80, 7));
    EXPECT_EQ(rcText.left, 4);
    EXPECT_EQ(rcText.right, 80);
}

namespace {

// A 16 x 16 icon of 32 bits with alpha: a transparent margin of 2 pixels, a
// dark frame, an opaque white inside and a blue block of 4 x 4 in its middle.
HICON MakeFramedIcon()
{
    DWORD* pBits = nullptr;
    HBITMAP hColor = afxtest::MakeDib32(16, 16, &pBits);
    BYTE abMask[16 * 2] = {}; // rows of one word, bit set = transparent
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Pixels 2 to 13 in both directions, 12 x 12 in all. The shape is symmetric, so it
            // looks the same whichever way the bitmap's rows run.
            bool bInside = x >= 2 && x < 14 && y >= 2 && y < 14;
            bool bFrame = bInside && (x == 2 || x == 13 || y == 2 || y == 13);
            bool bBlock = x >= 6 && x < 10 && y >= 6 && y < 10;
            // The top byte is the alpha value: 0 outside and 0xFF inside. 0xFF285ABE is red 0x28,
            // green 0x5A and blue 0xBE, which the tests read back as RGB(0x28, 0x5A, 0xBE).
            pBits[y * 16 + x] = !bInside ? 0 : bFrame ? 0xFF5A5A5A : bBlock ? 0xFF285ABE : 0xFFFFFFFF;
            // The leftmost pixel is the highest bit of its byte: x = 1 sets 0x40 in the row's
            // first byte, x = 14 sets 0x02 in the second.
            if (!bInside)
                abMask[y * 2 + x / 8] |= (BYTE)(0x80 >> (x % 8));
        }
    HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, abMask);
    ICONINFO ii = {TRUE, 0, 0, hMask, hColor};
    // The system copies both bitmaps into the icon, so they are deleted right after. The icon
    // itself belongs to the caller, which here passes it on to a button.
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hMask);
    ::DeleteObject(hColor);
    return hIcon;
}

} // namespace

TEST(ButtonTheme, DisabledIconGreysItsShapeNotItsSquare)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(300, 120, TRUE));
    HWND hButton = ::CreateWindow(_T("BUTTON"), _T("ID"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 100, 26,
                                  parent.m_hWnd, (HMENU)401, NULL, NULL);
    CButtonTheme btn;
    ASSERT_TRUE(btn.SubclassWindow(hButton));
    btn.SetIcon(MakeFramedIcon(), CButtonTheme::ICON_LEFT);
    CRect rcText;
    CPoint ptIcon;
    // The same layout the button uses tells where the icon's pixels lie in its window: at (4, 5),
    // since (26 - 16) / 2 = 5.
    btn.ComputeLayout(CRect(0, 0, 100, 26), TRUE, CSize(16, 16), rcText, ptIcon);
    // Read back from the button's own window once painted.
    auto pixels = [&](BOOL bEnable) {
        btn.EnableWindow(bEnable);
        btn.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CTestParent::Pumpen();
        std::vector<COLORREF> px;
        HDC hDC = ::GetDC(btn.m_hWnd);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                px.push_back(::GetPixel(hDC, ptIcon.x + x, ptIcon.y + y));
        ::ReleaseDC(btn.m_hWnd, hDC);
        return px;
    };
    // The pixels were collected row by row, 16 to a row, and x and y count from the icon's corner.
    auto at = [](const std::vector<COLORREF>& px, int x, int y) { return px[y * 16 + x]; };

    const std::vector<COLORREF> enabled = pixels(TRUE);
    // Pixel (4, 4) lies in the white area between the frame at 2 and the block that starts at 6.
    EXPECT_EQ(at(enabled, 4, 4), RGB(255, 255, 255));
    EXPECT_EQ(at(enabled, 7, 7), RGB(0x28, 0x5A, 0xBE));

    const std::vector<COLORREF> disabled = pixels(FALSE);
    const COLORREF clrBack = at(disabled, 0, 0); // the button's face beside the icon
    const COLORREF clrShadow = ::GetSysColor(COLOR_3DSHADOW);
    // If the two colours were equal, the checks below could not tell a grey shape from the bare
    // face.
    ASSERT_NE(clrBack, clrShadow);
    // Frame and block in the shadow colour, the white inside as the button's face.
    for (CPoint pt : {CPoint(2, 2), CPoint(13, 8), CPoint(8, 13), CPoint(7, 7), CPoint(9, 9)})
        EXPECT_EQ(at(disabled, pt.x, pt.y), clrShadow) << pt.x << "," << pt.y;
    // Points from the white inside. A version that greys the whole opaque square would show the
    // shadow colour here.
    for (CPoint pt : {CPoint(4, 4), CPoint(11, 4), CPoint(4, 11), CPoint(11, 11), CPoint(5, 8)})
        EXPECT_EQ(at(disabled, pt.x, pt.y), clrBack) << pt.x << "," << pt.y;
}

namespace {

// A bar derived from the text bar with a paint handler of its own.
class CEigeneMalung : public CProgressCtrlEx
{
public:
    int nGemalt = 0;

protected:
    afx_msg void OnPaint()
    {
        // Constructing the paint DC validates the window. Without it the area would stay invalid
        // and WM_PAINT would come again and again.
        CPaintDC dc(this);
        nGemalt++;
    }
    DECLARE_MESSAGE_MAP()
};

// OnPaint is not virtual in MFC; this map entry is what puts it ahead of the base class's handler.
BEGIN_MESSAGE_MAP(CEigeneMalung, CProgressCtrlEx)
ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

// The text bar paints through its message map, so a bar derived from it takes
// the painting over with its own handler.
TEST(ProgressCtrlEx, DerivedBarPaintsThroughItsOwnHandler)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(300, 100, TRUE));
    CEigeneMalung bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 500));
    bar.SetWindowText(_T("Timeout 20 s"));
    // Creating the bar and setting its text may already have painted it, so the count starts anew
    // here.
    bar.nGemalt = 0;
    // RDW_UPDATENOW has WM_PAINT handled before the call returns, so the count can be checked
    // without pumping.
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(bar.nGemalt, 1);
}

TEST(ProgressCtrlEx, TextInWhiteOverTheBar)
{
    if (WidgetsThemeActive())
        GTEST_SKIP() << "visual styles draw the text with the theme";
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    CProgressCtrlEx bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 500));
    bar.SetPos(50);
    auto weisse = [&](LPCTSTR lpszText) {
        bar.SetWindowText(lpszText);
        // Draws the text alone over dark blue, without the bar, so that white pixels can come from
        // nothing but the text.
        std::vector<COLORREF> px = PaintIntoMemory(200, 20, RGB(0, 0, 128), [&](CDC& dc) { bar.PaintText(&dc); });
        return (int)std::count(px.begin(), px.end(), RGB(255, 255, 255));
    };
    EXPECT_EQ(weisse(_T("")), 0);
    int n = weisse(_T("50 %"));
    EXPECT_GT(n, 10);
    // The upper limit is a quarter of the area, 1000 of 4000 pixels. It tells written text from a
    // white filled rectangle.
    EXPECT_LT(n, 200 * 20 / 4);
}

// The shown bar's text, read back from its window: white over the bar and
// over its empty part alike, whatever the position and the theme's colours.
TEST(ProgressCtrlEx, TextIsWhiteOverTheBarAndItsEmptyPart)
{
    if (WidgetsThemeActive())
        GTEST_SKIP() << "visual styles draw the text with the theme";
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(300, 100, TRUE));
    CProgressCtrlEx bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 210, 30), &parent, 500));
    bar.SetWindowText(_T("Timeout 20 s"));
    // The colour that text would have if it were drawn in the system's button text colour. No
    // pixel may show it.
    const COLORREF clrText = ::GetSysColor(COLOR_BTNTEXT);
    struct Case
    {
        int nPos;
        // At position 0 there is no bar to write on and at 100 no empty area, so white is expected
        // on one side only; at 50 the text crosses the border.
        bool bOnBar, bOnEmpty; // white text pixels expected there
    } cases[] = {{0, false, true}, {50, true, true}, {100, true, false}};
    for (const Case& k : cases) {
        bar.SetPos(k.nPos);
        bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        // Fetched after the position is set, as it divides the pixels into those on the bar and
        // those beside it.
        const RECT rcBar = bar.GetClientBarRect();
        int nWhiteOnEmpty = 0, nWhiteOnBar = 0, nDark = 0;
        CClientDC dc(&bar);
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 200; x++) {
                const COLORREF clr = dc.GetPixel(x, y);
                const bool bOnBar = ::PtInRect(&rcBar, CPoint(x, y)) != FALSE;
                if (clr == RGB(255, 255, 255))
                    ++(bOnBar ? nWhiteOnBar : nWhiteOnEmpty);
                else if (clr == clrText)
                    ++nDark;
            }
        EXPECT_EQ(nDark, 0) << k.nPos;
        // More than 10 white pixels count as text, so a few stray ones do not decide the result.
        EXPECT_EQ(nWhiteOnBar > 10, k.bOnBar) << k.nPos << ": " << nWhiteOnBar;
        EXPECT_EQ(nWhiteOnEmpty > 10, k.bOnEmpty) << k.nPos << ": " << nWhiteOnEmpty;
    }
}

namespace {

// The map functions are protected in MFC; deriving from the edit makes them reachable for the
// test. The struct declares no map of its own, so Karte still returns that of CEditDebug.
struct EditDebugKarte : CEditDebug
{
    const AFX_MSGMAP* Karte() const { return GetMessageMap(); }
    static const AFX_MSGMAP* EditKarte() { return CEdit::GetThisMessageMap(); }
};

} // namespace

// The debug edit has a message map of its own, with no entries, on the edit's.
TEST(EditDebug, OwnEmptyMessageMap)
{
    EditDebugKarte edit;
    const AFX_MSGMAP* pKarte = edit.Karte();
    ASSERT_NE(pKarte, nullptr);
    EXPECT_NE(pKarte, EditDebugKarte::EditKarte());
    // The chain has to lead straight to the edit's map, otherwise the edit's own handlers would be
    // lost.
    EXPECT_EQ(pKarte->pfnGetBaseMap(), EditDebugKarte::EditKarte());
    // The end mark as first entry means that the map is empty.
    EXPECT_EQ(pKarte->lpEntries[0].nSig, (UINT_PTR)AfxSig_end);
}

TEST(EditDebug, TellsTheParentItsScrollPosition)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    std::vector<std::pair<WPARAM, LPARAM>> meldungen;
    CEditDebug edit;
    // Multi-line and 60 pixels high, so the 40 lines filled in below do not fit and the edit can
    // scroll.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 200, 60),
                            &parent, 600));
    CString str;
    for (int i = 0; i < 40; i++)
        str.AppendFormat(_T("Zeile %d\r\n"), i);
    edit.SetWindowText(str);
    // The parent records the registered message.
    class CRecorder : public CWnd
    {
    public:
        std::vector<std::pair<WPARAM, LPARAM>>* p = NULL;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
        {
            if (m == WM_USER_SCROLLUPDATE)
                p->push_back({w, l});
            return CWnd::WindowProc(m, w, l);
        }
    };
    CRecorder rec;
    rec.p = &meldungen;
    ASSERT_TRUE(rec.CreateEx(0, AfxRegisterWndClass(0), _T("rec"), WS_POPUP, 0, 0, 300, 100, NULL, NULL));
    // Moved to the recorder after the text is set, so filling it leaves no entry. The edit has to
    // notify its present parent, not the one it was created with.
    edit.SetParent(&rec);
    edit.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    edit.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    edit.SendMessage(WM_KEYDOWN, VK_HOME);
    edit.SendMessage(WM_CHAR, 'x'); // no message for characters
    ASSERT_EQ(meldungen.size(), 3u);
    // The first parameter is the address of the edit's C++ object, not its window handle; the
    // second is the scroll position after the change.
    EXPECT_EQ(meldungen[0].first, (WPARAM)&edit);
    EXPECT_EQ(meldungen[0].second, 1);
    EXPECT_EQ(meldungen[1].second, 2);
    EXPECT_EQ(meldungen[2].second, (LPARAM)edit.GetScrollPos(SB_VERT));
    // The edit is now a child of the recorder, so it is destroyed first and by its own object.
    edit.DestroyWindow();
    rec.DestroyWindow();
}

namespace {

// Three export types, the second one current.
class CTestTypes : public IFolderBrowserTypes
{
public:
    int m_nCurrent = 1;
    int GetCount() const override { return 3; }
    CString GetName(int nIndex) const override
    {
        const LPCTSTR names[] = {_T("PNG"), _T("BMP"), _T("JPEG")};
        return nIndex >= 0 && nIndex < 3 ? names[nIndex] : _T("");
    }
    int GetCurrentIndex() const override { return m_nCurrent; }
    void SetCurrent(int nIndex) override
    {
        // An index outside 0 to 2 is ignored and the current type stays.
        if (nIndex >= 0 && nIndex < 3)
            m_nCurrent = nIndex;
    }
};

// What to do with the folder dialog once it is open. BrowseTimer runs it once and empties it.
std::function<void(HWND)> g_fnDialog;

// Browse() does not return while its dialog is open, so the test acts from this timer, which the
// dialog's own message loop dispatches. It looks for a visible window of the thread that has the
// type combo and hands it to g_fnDialog.
void CALLBACK BrowseTimer(HWND, UINT, UINT_PTR nId, DWORD)
{
    HWND hFound = NULL;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            // The lambda captures nothing, as it has to convert to a plain callback; the window
            // found goes out through the LPARAM. FALSE ends the enumeration.
            if (::IsWindowVisible(h) && ::GetDlgItem(h, CFolderBrowser::IDC_TYPE_COMBO) != NULL) {
                *(HWND*)l = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&hFound);
    // The dialog is not open yet: the timer keeps running and the next tick looks again.
    if (hFound == NULL || !g_fnDialog)
        return;
    ::KillTimer(NULL, nId);
    // Copied and emptied before the call, because the function pumps messages itself. A tick
    // already waiting then finds g_fnDialog empty and does not run it a second time.
    auto f = g_fnDialog;
    g_fnDialog = nullptr;
    f(hFound);
}

} // namespace

TEST(FolderBrowser, ConfirmTakesFolderAndTypeCancelChangesNothing)
{
    ::CoInitialize(NULL);
    CTestTypes types;
    CFolderBrowser::g_pExportTypes = &types;
    // Cancel runs first and has to leave type 1 current. The confirmed run changes it to 2, so in
    // the other order the check for the initially selected type would fail.
    for (bool bOk : {false, true}) {
        CFolderBrowser browser(NULL);
        browser.m_strPath = _T("vorher");
        CString strTitel, strLabel;
        // The start value -2 is neither a valid index nor CB_ERR (-1), so a timer function that
        // did not run is noticed.
        int nSel = -2, nCount = 0;
        // Captures the locals by reference, which works because it runs inside Browse() below,
        // while they are still alive.
        g_fnDialog = [&](HWND hDlg) {
            TCHAR sz[200] = _T("");
            ::GetWindowText(hDlg, sz, 199);
            strTitel = sz;
            HWND hCombo = ::GetDlgItem(hDlg, CFolderBrowser::IDC_TYPE_COMBO);
            nCount = (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0);
            nSel = (int)::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
            ::SendMessage(hCombo, CB_SETCURSEL, 2, 0);
            ::SendMessage(hDlg, BFFM_SETSELECTION, TRUE, (LPARAM) _T("C:\\"));
            // Lets the dialog take in the new folder before the button is clicked.
            CTestParent::Pumpen(5);
            RealKlickMitte(::GetDlgItem(hDlg, bOk ? IDOK : IDCANCEL));
        };
        // Started before Browse(), which returns only after the dialog has closed.
        UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, BrowseTimer);
        BOOL b = browser.Browse();
        ::KillTimer(NULL, nTimer);
        EXPECT_STREQ(strTitel, CStringEx(592));
        EXPECT_EQ(nCount, 3);
        EXPECT_EQ(nSel, 1); // the current type
        if (bOk) {
            EXPECT_TRUE(b);
            // A drive root ends in two backslashes.
            EXPECT_STREQ(browser.m_strPath, _T("C:\\\\"));
            // CB_SETCURSEL sends no selection notice to the dialog, so the browser has to read the
            // type from the combo itself when it is confirmed.
            EXPECT_EQ(types.m_nCurrent, 2);
        } else {
            EXPECT_FALSE(b);
            EXPECT_STREQ(browser.m_strPath, _T("vorher"));
            EXPECT_EQ(types.m_nCurrent, 1);
        }
    }
    // types is a local object, so the global pointer must not outlast the test.
    CFolderBrowser::g_pExportTypes = NULL;
    ::SetCursorPos(2, 2);
    ::CoUninitialize();
}

namespace {

// A dialog with two labels: one stays a plain static that the system draws, the other is taken
// over by CStaticPlus through the data exchange.
class CLabelDialog : public CExtNCW<CExtResizableDialog>
{
public:
    CLabelDialog() : CExtNCW<CExtResizableDialog>(IDD_LABELS, (CWnd*)NULL) {}
    CStaticPlus m_wndPlus;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_LABELS_PLUS, m_wndPlus);
    }
};

// Walks over the size of a, so b must be at least as large. The callers make both from the same
// rectangle.
bool SamePixels(const afxtest::DibCanvas& a, const afxtest::DibCanvas& b)
{
    for (int y = 0; y < a.cy; ++y)
        for (int x = 0; x < a.cx; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// The window's pixels of the rectangle once they differ from before.
bool CaptureChanged(CWnd& wnd, const RECT& rc, const afxtest::DibCanvas& before, afxtest::DibCanvas& shot)
{
    // Captures anew in each round until a pixel differs, so the wait does not end on a picture
    // from before the repaint. If nothing changes the wait fails, so callers have to make a
    // visible change first.
    return afxtest::PumpUntil([&] {
        afxtest::CaptureClient(wnd, rc, shot);
        return !SamePixels(shot, before);
    });
}

} // namespace

// A resizable dialog's labels, one the system draws and one the program's
// static draws, stand out from the dialog's background in every Office look:
// light text in the dark looks, dark text in the light ones.
TEST(StaticPlus, DialogLabelsAreReadableInEveryOfficeLook)
{
    struct Look
    {
        CRuntimeClass* pClass;
        bool bLightText;
        double dMinRatio;
    };
    const double dReadable = 4.5;
    // Dark and light looks take turns, so that each switch changes what the screen shows.
    const Look looks[] = {
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian), true, dReadable},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), false, dReadable},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian), true, dReadable},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Silver), false, dReadable},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_Black), true, dReadable},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue), false, dReadable},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black), true, dReadable},
    };
    CLabelDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_LABELS, NULL));
    // Topmost, so that no other window covers the labels while their pixels are captured.
    dlg.SetWindowPos(&CWnd::wndTopMost, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    dlg.UpdateWindow();
    CWnd* pPlain = dlg.GetDlgItem(IDC_LABELS_PLAIN);
    ASSERT_TRUE(pPlain != NULL);
    CWnd* labels[] = {pPlain, &dlg.m_wndPlus};
    CRect rcLabels[2];
    std::vector<std::unique_ptr<afxtest::DibCanvas>> shots;
    for (int i = 0; i < 2; ++i) {
        labels[i]->GetWindowRect(&rcLabels[i]);
        dlg.ScreenToClient(&rcLabels[i]);
        shots.push_back(std::make_unique<afxtest::DibCanvas>(rcLabels[i].Width(), rcLabels[i].Height()));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !dlg.GetUpdateRect(NULL) && !labels[i]->GetUpdateRect(NULL); }));
        // The picture before the first look is installed. In the loop, shots[i] holds what the
        // label last looked like, and the next look has to differ from it.
        afxtest::CaptureClient(dlg, rcLabels[i], *shots[i]);
    }
    for (const Look& look : looks) {
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(look.pClass));
        // The look with all its skin pictures, as in the program (a look without
        // them falls back to the Office 2003 gradients).
        auto* pSkinned = dynamic_cast<CExtPaintManagerOffice2007_Impl*>(g_PaintManager.GetPaintManager());
        // Needed before the next line uses the pointer; it is null if the installed manager is not
        // one of the Office 2007 family.
        ASSERT_TRUE(pSkinned != NULL);
        EXPECT_EQ(pSkinned->GetMissingSkinCount(), 0) << look.pClass->m_lpszClassName;
        dlg.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        for (int i = 0; i < 2; ++i) {
            const CRect& rc = rcLabels[i];
            const char* pWhich = i == 0 ? "system-drawn label" : "program's label";
            afxtest::DibCanvas shotText(rc.Width(), rc.Height()), shotBack(rc.Width(), rc.Height());
            ASSERT_TRUE(CaptureChanged(dlg, rc, *shots[i], shotText)) << look.pClass->m_lpszClassName << ": " << pWhich;
            // With the label hidden the same rectangle shows the bare background, and comparing
            // the two pictures tells the text's pixels from it.
            labels[i]->ShowWindow(SW_HIDE);
            dlg.RedrawWindow(rc, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            ASSERT_TRUE(CaptureChanged(dlg, rc, shotText, shotBack)) << look.pClass->m_lpszClassName << ": " << pWhich;
            labels[i]->ShowWindow(SW_SHOW);
            labels[i]->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            // Shown again, the label is captured as the starting picture for the next look.
            ASSERT_TRUE(CaptureChanged(dlg, rc, shotBack, *shots[i]));
            afxtest::TextContrast text = afxtest::TextContrastAgainst(shotText, shotBack);
            EXPECT_GE(text.m_dRatio, look.dMinRatio) << look.pClass->m_lpszClassName << ": " << pWhich << " "
                                          << afxtest::Hex(text.m_clrText) << " on " << afxtest::Hex(text.m_clrBack);
            // The ratio alone does not say which side is lighter, so the direction is checked
            // separately: light text in the dark looks, dark text in the others.
            EXPECT_EQ(afxtest::RelativeLuminance(text.m_clrText) > afxtest::RelativeLuminance(text.m_clrBack),
                      look.bLightText)
                << look.pClass->m_lpszClassName << ": " << pWhich;
        }
        const char* pDir = getenv("VELK_SHOT_DIR");
        // An optional by-product: the pictures are written when the variable is set and not empty,
        // and the checks above do not depend on them.
        if (pDir != NULL && *pDir != 0) {
            std::string path = std::string(pDir) + "/labels_" + look.pClass->m_lpszClassName + "_"
                               + (getenv("VELK_LANG") ? getenv("VELK_LANG") : "xx") + ".bmp";
            CRect rc;
            dlg.GetWindowRect(&rc);
            EXPECT_TRUE(afxtest::SaveScreenBmp(rc, rc.Width(), rc.Height(), path));
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    dlg.DestroyWindow();
}

namespace {

class CLightPage : public CTreeExtResizablePropertyPage
{
public:
    CLightPage() : CTreeExtResizablePropertyPage(IDD_SEITE_NAME) {}
};

} // namespace

// A tree sheet's page shows its frame's light face in every look: its labels,
// the one the system draws and the program's own, stay dark there in the
// dark Office looks too (they took the looks' light text, light on light).
TEST(StaticPlus, TreeSheetPageLabelsStayDarkOnTheLightPageInTheDarkLooks)
{
    const CRuntimeClass* looks[] = {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black),
                                    RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian),
                                    RUNTIME_CLASS(CExtPaintManagerOffice2007_Black)};
    CLightPage page;
    CTreePropSheet sheet(_T("Optionen"));
    sheet.SetTreeViewMode(TRUE, TRUE, FALSE);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME));
    // The sheet creates and shows its page while messages run, and the child controls looked up
    // below exist only after that.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return page.GetSafeHwnd() != NULL && page.IsWindowVisible(); }));
    sheet.SetWindowPos(&CWnd::wndTopMost, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    CWnd* pPlain = NULL;
    // Keeps the last child that is not the name field. This happens before the program's label is
    // created on the page, so that one cannot be picked by mistake.
    for (CWnd* p = page.GetWindow(GW_CHILD); p != NULL; p = p->GetWindow(GW_HWNDNEXT))
        if (p->GetDlgCtrlID() != IDC_SEITE_NAME)
            pPlain = p; // "Bezeichnung:"
    ASSERT_TRUE(pPlain != NULL);
    CRect rcPlain = afxtest::ChildRect(page, *pPlain);
    CStaticPlus plus;
    ASSERT_TRUE(plus.Create(_T("Messung: WWWWWW"), WS_CHILD | WS_VISIBLE, CRect(rcPlain.left, rcPlain.bottom + 20,
                                                                               rcPlain.left + 120, rcPlain.bottom + 36),
                            &page, 4711));
    // A control created in code starts with the system font; with the page's font both labels are
    // compared alike.
    plus.SetFont(page.GetFont());
    CWnd* labels[] = {pPlain, &plus};
    for (const CRuntimeClass* pLook : looks) {
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(const_cast<CRuntimeClass*>(pLook)));
        // As in the program: controls show the background their parents paint.
        g_PaintManager->SetDockerBkgndEnabled(true);
        for (CWnd* pLabel : labels) {
            const CRect rc = afxtest::ChildRect(page, *pLabel);
            const char* pWhich = pLabel == pPlain ? "system-drawn label" : "program's label";
            afxtest::DibCanvas shotText(rc.Width(), rc.Height()), shotBack(rc.Width(), rc.Height());
            sheet.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            afxtest::PumpPending();
            // Waits for the painting to finish rather than for a changed picture: the page stays
            // light in the looks tested, so two of them may give the same pixels.
            ASSERT_TRUE(afxtest::PumpUntil([&] { return !page.GetUpdateRect(NULL) && !pLabel->GetUpdateRect(NULL); }));
            afxtest::CaptureClient(page, rc, shotText);
            pLabel->ShowWindow(SW_HIDE);
            page.RedrawWindow(rc, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            // Hiding the label does change the picture, so here the wait for a difference works.
            // It also proves that the label had drawn something.
            ASSERT_TRUE(CaptureChanged(page, rc, shotText, shotBack)) << pLook->m_lpszClassName << ": " << pWhich;
            pLabel->ShowWindow(SW_SHOW);
            afxtest::TextContrast text = afxtest::TextContrastAgainst(shotText, shotBack);
            EXPECT_GE(text.m_dRatio, 4.5) << pLook->m_lpszClassName << ": " << pWhich << " "
                                          << afxtest::Hex(text.m_clrText) << " on " << afxtest::Hex(text.m_clrBack);
            EXPECT_LT(afxtest::RelativeLuminance(text.m_clrText), afxtest::RelativeLuminance(text.m_clrBack))
                << pLook->m_lpszClassName << ": " << pWhich;
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    // Destroys the page and the label on it as well, while their C++ objects still exist.
    sheet.DestroyWindow();
}

namespace {

// A themed button that counts its drawings.
class CCountingButton : public CButtonTheme
{
public:
    int m_nDrawn = 0;

protected:
    // Counts each drawing and then lets the base class do it, so the button looks as usual.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        m_nDrawn++;
        CButtonTheme::DrawItem(lpDrawItemStruct);
    }
};

// Asks for the icon's data, which fails for a destroyed handle. On success the call creates two
// new bitmaps, which have to be deleted here.
bool IconAlive(HICON hIcon)
{
    ICONINFO ii = {};
    if (!::GetIconInfo(hIcon, &ii))
        return false;
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);
    return true;
}

} // namespace

// An icon of the resources belongs to its button: every call loads it anew
// and redraws the button, also with the id it shows already; the icon it
// replaces, and its last one when the button goes, are destroyed.
TEST(ButtonTheme, IconsOfResourcesBelongToTheirButton)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(300, 120, TRUE));
    HINSTANCE hAlt = AfxGetResourceHandle();
    // SetIconResource loads from the program's current resource module. For this test that is
    // user32.dll; the old handle is put back at the end.
    AfxSetResourceHandle(::GetModuleHandle(_T("user32.dll")));
    const UINT nIcon = 32512; // the system's sample icon
    // Makes a button whose place follows from its id: 401 lies at y = 10, 402 at 40. It is held by
    // a pointer so that the test can let the first one go early.
    auto neu = [&](int nId) {
        auto p = std::make_unique<CCountingButton>();
        HWND h = ::CreateWindow(_T("BUTTON"), _T("OK"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10 + 30 * (nId - 401),
                                100, 26, parent.m_hWnd, (HMENU)(INT_PTR)nId, NULL, NULL);
        EXPECT_TRUE(p->SubclassWindow(h));
        return p;
    };
    auto pErster = neu(401);
    pErster->SetIconResource(nIcon, CButtonTheme::ICON_LEFT);
    const HICON hErstes = pErster->GetButtonIcon();
    ASSERT_NE(hErstes, nullptr);
    CTestParent::Pumpen();
    // Taken after the pending paints have run, so a higher count later comes from the second
    // SetIconResource call. No messages are pumped in between, so that call has to redraw at once.
    const int nGemalt = pErster->m_nDrawn;
    pErster->SetIconResource(nIcon, CButtonTheme::ICON_LEFT);
    const HICON hZweites = pErster->GetButtonIcon();
    EXPECT_NE(hZweites, hErstes);
    EXPECT_TRUE(IconAlive(hZweites));
    EXPECT_FALSE(IconAlive(hErstes)) << "the replaced icon is still alive";
    EXPECT_GT(pErster->m_nDrawn, nGemalt) << "not redrawn for the same id";

    auto pZweiter = neu(402);
    pZweiter->SetIconResource(nIcon, CButtonTheme::ICON_RIGHT);
    const HICON hAnderes = pZweiter->GetButtonIcon();
    EXPECT_NE(hAnderes, hZweites);
    EXPECT_EQ(pZweiter->GetIconAlign(), CButtonTheme::ICON_RIGHT);
    pErster->DestroyWindow();
    // Both the window and the object are gone now. The second button's icon has to survive,
    // although it came from the same resource id.
    pErster.reset();
    EXPECT_FALSE(IconAlive(hZweites)) << "the icon outlives its button";
    EXPECT_TRUE(IconAlive(hAnderes));

    // Id 0 takes the icon away; an icon given by its handle is the button's as well.
    pZweiter->SetIconResource(0, CButtonTheme::ICON_RIGHT);
    EXPECT_EQ(pZweiter->GetButtonIcon(), nullptr);
    EXPECT_FALSE(IconAlive(hAnderes));
    const HICON hGegeben = MakeFramedIcon();
    pZweiter->SetIcon(hGegeben, CButtonTheme::ICON_RIGHT);
    pZweiter->SetIconResource(nIcon, CButtonTheme::ICON_RIGHT);
    // An icon passed in by handle is destroyed on replacement too, so a caller must not go on
    // using the handle.
    EXPECT_FALSE(IconAlive(hGegeben));
    EXPECT_TRUE(IconAlive(pZweiter->GetButtonIcon()));
    AfxSetResourceHandle(hAlt);
}

// A button that gets its icon while hidden shows it once it shows.
TEST(ButtonTheme, IconSetWhileHiddenShowsWithTheButton)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(300, 120));
    HWND hButton = ::CreateWindow(_T("BUTTON"), _T("ID"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 100, 26,
                                  parent.m_hWnd, (HMENU)401, NULL, NULL);
    CButtonTheme btn;
    ASSERT_TRUE(btn.SubclassWindow(hButton));
    // The button has WS_VISIBLE, but a window counts as visible only if its parents are, and the
    // parent was created hidden.
    ASSERT_FALSE(btn.IsWindowVisible());
    btn.SetIcon(MakeFramedIcon(), CButtonTheme::ICON_LEFT);
    CRect rcText;
    CPoint ptIcon;
    btn.ComputeLayout(CRect(0, 0, 100, 26), TRUE, CSize(16, 16), rcText, ptIcon);
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    // Reads one pixel of the shown button, counted from the icon's corner.
    auto pixel = [&](int x, int y) {
        HDC hDC = ::GetDC(btn.m_hWnd);
        COLORREF clr = ::GetPixel(hDC, ptIcon.x + x, ptIcon.y + y);
        ::ReleaseDC(btn.m_hWnd, hDC);
        return clr;
    };
    // The block in the icon's middle and its white inside.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return pixel(7, 7) == RGB(0x28, 0x5A, 0xBE); }))
        << std::hex << pixel(7, 7);
    EXPECT_EQ(pixel(4, 4), RGB(255, 255, 255));
}

namespace {

int g_nFrameChanges = 0;
// The button's procedure before counting began; CountFrameChanges passes every message on to it.
WNDPROC g_pfnButtonProc = NULL;

LRESULT CALLBACK CountFrameChanges(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A SetWindowPos call with SWP_FRAMECHANGED announces itself through this message, so the flag
    // is counted here and the message still passes on.
    if (nMsg == WM_WINDOWPOSCHANGING && (((WINDOWPOS*)lParam)->flags & SWP_FRAMECHANGED) != 0)
        g_nFrameChanges++;
    return ::CallWindowProc(g_pfnButtonProc, hWnd, nMsg, wParam, lParam);
}

} // namespace

// Taking a button over makes it owner-drawn with a frame change, whether it
// is visible yet or not.
TEST(ButtonTheme, SubclassingChangesTheFrameOfVisibleAndHiddenButtons)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(300, 120, TRUE));
    for (DWORD dwVisible : {(DWORD)WS_VISIBLE, 0ul}) {
        HWND hButton = ::CreateWindow(_T("BUTTON"), _T("OK"), WS_CHILD | dwVisible | BS_PUSHBUTTON, 20, 20, 100, 26,
                                      parent.m_hWnd, (HMENU)401, NULL, NULL);
        // Installed before the button is taken over, so the theme class sits on top and the
        // messages it passes down arrive here.
        g_pfnButtonProc = (WNDPROC)::SetWindowLongPtr(hButton, GWLP_WNDPROC, (LONG_PTR)CountFrameChanges);
        g_nFrameChanges = 0;
        CButtonTheme btn;
        ASSERT_TRUE(btn.SubclassWindow(hButton));
        // Exactly one: none would leave the old frame, and more would be needless repeats.
        EXPECT_EQ(g_nFrameChanges, 1) << (dwVisible != 0 ? "visible" : "hidden");
        EXPECT_EQ(btn.GetStyle() & BS_TYPEMASK, (DWORD)BS_OWNERDRAW);
        btn.DestroyWindow();
    }
}

// Leaving the button lets go of the pointer even while the left button is
// down: the press ends there, and letting go outside is no click.
TEST(ButtonTheme, LeavingReleasesTheCaptureAlsoWhilePressed)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(520, 360, TRUE));
    HWND hButton = ::CreateWindow(_T("BUTTON"), _T("Los"), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 20, 20,
                                  100, 26, parent.m_hWnd, (HMENU)401, NULL, NULL);
    CButtonTheme btn;
    ASSERT_TRUE(btn.SubclassWindow(hButton));
    CRect rc;
    btn.GetWindowRect(&rc);
    // Moves the real pointer to a screen position, together with a button change if dwTaste names
    // one; 0 is a plain move. It pumps afterwards so that the button has reacted.
    auto zeiger = [](int x, int y, DWORD dwTaste) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        // Absolute positions run over 65536 steps per screen width. Adding 65535 makes the way
        // back by truncation land on the same pixel: x = 100 on 1024 pixels gives 6463, and 6463 *
        // 1024 / 65536 is 100.98.
        in.mi.dx = (x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN);
        in.mi.dy = (y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwTaste;
        ::SendInput(1, &in, sizeof(INPUT));
        CTestParent::Pumpen(10);
    };
    ::SetForegroundWindow(parent.m_hWnd);
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == parent.m_hWnd; }, 2000);
    parent.m_arr.clear();
    zeiger(rc.CenterPoint().x, rc.CenterPoint().y, 0);
    // The pointer over the button is enough for it to take the capture, before any press.
    EXPECT_EQ(::GetCapture(), btn.m_hWnd); // hover
    zeiger(rc.CenterPoint().x, rc.CenterPoint().y, MOUSEEVENTF_LEFTDOWN);
    EXPECT_NE(btn.GetState() & BST_PUSHED, 0u);
    // 40 pixels beyond the corner with the left button still down. The pressed look and the
    // capture have to end here, not at the release.
    zeiger(rc.right + 40, rc.bottom + 40, 0);
    EXPECT_NE(::GetCapture(), btn.m_hWnd);
    EXPECT_EQ(btn.GetState() & BST_PUSHED, 0u);
    zeiger(rc.right + 40, rc.bottom + 40, MOUSEEVENTF_LEFTUP);
    // The release went to a place outside and the press had already ended, so the parent gets no
    // click.
    EXPECT_EQ(parent.Anzahl(WM_COMMAND, BN_CLICKED), 0);
    ::SetCursorPos(2, 2);
}
