// The skinned non-client frame under a test theme that skins frames: client
// area, hit tests, painting, caption buttons, system commands and the frame's
// own move and size loops driven by posted mouse input.
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "NcFrameTestSkin.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace NcSkinTest;

const COLORREF CLR_ACTIVE = RGB(0, 0, 200), CLR_INACTIVE = RGB(128, 128, 128);
const COLORREF CLR_STATE[4] = {RGB(0, 0, 0), RGB(0, 160, 0), RGB(255, 255, 0), RGB(255, 0, 0)};

// The test skin painted in solid colours, with all hit rectangles.
class CSkinPM : public CSkinLayoutPM
{
public:
    mutable int m_nRegions = 0;
    mutable int m_nPaints = 0;
    mutable int m_arrLastStates[4] = {-1, -1, -1, -1}; // help, minimize, maximize, close
    HRGN NcFrame_GenerateSkinFrameRegion(const RECT& rc, const CObject*, LPARAM) const override
    {
        ++m_nRegions;
        return ::CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
    }
    RECT NcFrame_GetHtRect(RECT& rc, UINT nHT, bool, bool, bool, const CExtCmdIcon*, const CObject* pFrame,
                           const MINMAXINFO*, LPARAM) const override
    {
        SIZE sz = FrameSize(pFrame);
        int w = sz.cx, h = sz.cy;
        switch (nHT) {
            case HTTOPLEFT: ::SetRect(&rc, 0, 0, B, B); break;
            case HTTOPRIGHT: ::SetRect(&rc, w - B, 0, w, B); break;
            case HTBOTTOMLEFT: ::SetRect(&rc, 0, h - B, B, h); break;
            case HTBOTTOMRIGHT: ::SetRect(&rc, w - B, h - B, w, h); break;
            case HTTOP: ::SetRect(&rc, B, 0, w - B, B); break;
            case HTBOTTOM: ::SetRect(&rc, B, h - B, w - B, h); break;
            case HTLEFT: ::SetRect(&rc, 0, B, B, h - B); break;
            case HTRIGHT: ::SetRect(&rc, w - B, B, w, h - B); break;
            case HTSYSMENU: ::SetRect(&rc, B + 2, B + 4, B + 18, B + 20); break;
            case HTCAPTION: ::SetRect(&rc, B, B, w - B, B + CAP); break;
            default: ::SetRectEmpty(&rc); break;
        }
        return rc;
    }
    void NcFrame_Paint(CDC& dc, const CExtCmdIcon*, LPCTSTR, UINT, const RECT& rcFrame, const RECT&, const RECT&,
                       const RECT&, const RECT&, const RECT& rcMin, const RECT& rcMax, const RECT& rcClose,
                       bool bActive, bool, bool, int nHelp, int nMin, int nMax, int nClose, const CObject*,
                       LPARAM) const override
    {
        ++m_nPaints;
        HDC hDC = dc.GetSafeHdc();
        Fill(hDC, rcFrame, bActive ? CLR_ACTIVE : CLR_INACTIVE);
        const RECT* arr[3] = {&rcMin, &rcMax, &rcClose};
        int states[3] = {nMin, nMax, nClose};
        for (int i = 0; i < 3; ++i)
            if (states[i] > 0)
                Fill(hDC, *arr[i], CLR_STATE[states[i]]);
        m_arrLastStates[0] = nHelp;
        m_arrLastStates[1] = nMin;
        m_arrLastStates[2] = nMax;
        m_arrLastStates[3] = nClose;
    }
    static void Fill(HDC hDC, const RECT& rc, COLORREF clr)
    {
        HBRUSH hBrush = ::CreateSolidBrush(clr);
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
};

// The mouse position the frames see: scripted, so that the global cursor of a
// display shared with other test programs plays no part.
POINT g_ptCursor = {-1000, -1000};
void FakeCursor(int x, int y)
{
    g_ptCursor.x = x;
    g_ptCursor.y = y;
}

// A top-level window with the template; counts the drag notifications.
class CTestFrameWnd : public CExtNCW<CWnd>
{
public:
    int m_nEnter = 0, m_nExit = 0;
    int m_nSize = 0;
    int m_nPreTranslated = 0; // WM_USER + 7 seen by PreTranslateMessage
    WPARAM m_nLastSizeType = 0;
    bool m_bShiftMoving = false;
    bool Create(DWORD dwStyle, const RECT& rc)
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), _T("Skinned"), dwStyle, rc,
                        NULL, 0)
               != FALSE;
    }
    bool GetNcFrameCursorPos(POINT& pt) const override
    {
        pt = g_ptCursor;
        return true;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_USER + 7)
            ++m_nPreTranslated;
        return CExtNCW<CWnd>::PreTranslateMessage(pMsg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE) {
            ++m_nSize;
            m_nLastSizeType = wParam;
        }
        if (message == WM_ENTERSIZEMOVE)
            ++m_nEnter;
        else if (message == WM_EXITSIZEMOVE)
            ++m_nExit;
        else if (message == WM_MOVING && m_bShiftMoving) {
            // A handler that changes the rectangle gets it applied.
            RECT* pRect = (RECT*)lParam;
            ::OffsetRect(pRect, 0, 7);
            return TRUE;
        }
        return CExtNCW<CWnd>::WindowProc(message, wParam, lParam);
    }
};

class CTestDialog : public CExtNCW<CExtResizableDialog>
{
public:
    CTestDialog() : CExtNCW<CExtResizableDialog>(700, (CWnd*)NULL) {}
    bool GetNcFrameCursorPos(POINT& pt) const override
    {
        pt = g_ptCursor;
        return true;
    }
};

class SkinnedFrame : public SkinFixture
{
protected:
    CSkinPM* m_pPM = NULL;
    void SetUp() override
    {
        // The desktop may be composed or not; each test says which.
        SkinFixture::SetUp();
        m_pPM = new CSkinPM;
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(m_pPM));
    }
    void TearDown() override
    {
        SkinFixture::TearDown();
        FakeCursor(-1000, -1000);
    }
    static LRESULT HitTestAt(HWND hWnd, int x, int y)
    {
        POINT pt = ScreenPoint(hWnd, x, y);
        FakeCursor(pt.x, pt.y);
        return ::SendMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }
    static COLORREF FramePixel(HWND hWnd, int x, int y)
    {
        HDC hDC = ::GetWindowDC(hWnd);
        COLORREF clr = ::GetPixel(hDC, x, y);
        ::ReleaseDC(hWnd, hDC);
        return clr;
    }
};

// Runs steps from a thread timer while a drag loop of the window runs.
struct DragScript
{
    static std::vector<std::function<void()>>* s_pSteps;
    static size_t s_nNext;
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_pSteps != NULL && s_nNext < s_pSteps->size())
            (*s_pSteps)[s_nNext++]();
    }
    // Presses the button at pt with the hit code and runs the steps; answers when the loop ended.
    static void Run(HWND hWnd, UINT nHT, POINT pt, std::vector<std::function<void()>>& steps)
    {
        s_pSteps = &steps;
        s_nNext = 0;
        UINT_PTR nTimer = ::SetTimer(NULL, 0, 10, OnTimer);
        FakeCursor(pt.x, pt.y);
        ::SendMessage(hWnd, WM_NCLBUTTONDOWN, nHT, MAKELPARAM(pt.x, pt.y));
        ::KillTimer(NULL, nTimer);
        s_pSteps = NULL;
        // The input that ended the loop stays queued for the window.
        afxtest::PumpFor(20);
    }
};
std::vector<std::function<void()>>* DragScript::s_pSteps = NULL;
size_t DragScript::s_nNext = 0;

void MoveCursorAndPost(HWND hWnd, POINT pt)
{
    FakeCursor(pt.x, pt.y);
    POINT ptClient = pt;
    ::ScreenToClient(hWnd, &ptClient);
    ::PostMessage(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
}

} // namespace

TEST_F(SkinnedFrame, ClientAreaHitTestsAndPainting)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    HWND h = wnd.m_hWnd;
    afxtest::PumpFor(50);
    EXPECT_TRUE(wnd.IsNcFrameSkinned());
    CRect rcClient;
    wnd.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), CSize(300 - 2 * B, 200 - 2 * B - CAP));
    CRect rcScreenClient = rcClient;
    wnd.ClientToScreen(&rcScreenClient);
    EXPECT_EQ(rcScreenClient.TopLeft(), CPoint(100 + B, 100 + B + CAP));
    // Layout code asks the window for its outside through the virtual call.
    CRect rcOutside(0, 0, 100, 50);
    static_cast<CWnd&>(wnd).CalcWindowRect(&rcOutside);
    EXPECT_EQ(rcOutside, CRect(-B, -B - CAP, 100 + B, 50 + B));

    struct Case
    {
        int x, y;
        LRESULT nHT;
    } cases[] = {
        {150, 15, HTCAPTION},
        {1, 100, HTLEFT},
        {298, 100, HTRIGHT},
        {150, 1, HTTOP},
        {150, 198, HTBOTTOM},
        {1, 1, HTTOPLEFT},
        {298, 198, HTBOTTOMRIGHT},
        {1, 198, HTBOTTOMLEFT},
        {298, 1, HTTOPRIGHT},
        {10, 15, HTSYSMENU},
        {150, 100, HTCLIENT},
        // Caption buttons answer the caption, so that the system never draws its own.
        {300 - B - 2 - BTN / 2, 15, HTCAPTION},
    };
    for (const Case& k : cases)
        EXPECT_EQ(HitTestAt(h, k.x, k.y), k.nHT) << k.x << "," << k.y;
    // From the first hit test on the system has no caption to paint.
    EXPECT_EQ(wnd.GetStyle() & WS_CAPTION, 0u);

    // The mouse over the close button makes it hot; leaving the window ends that.
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    EXPECT_EQ(wnd.GetHoveredButton(), (UINT)SC_CLOSE);
    EXPECT_EQ(::GetCapture(), h);
    FakeCursor(20, 20);
    wnd.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(wnd.GetHoveredButton(), 0u);
    EXPECT_NE(::GetCapture(), h);
    wnd.SetActiveWindow();
    ::RedrawWindow(h, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    afxtest::PumpFor(50);
    EXPECT_GT(m_pPM->m_nPaints, 0);
    EXPECT_GT(m_pPM->m_nRegions, 0);
    EXPECT_EQ(FramePixel(h, 150, 2), wnd.IsNcFrameActive() ? CLR_ACTIVE : CLR_INACTIVE);
    EXPECT_EQ(FramePixel(h, 300 - B - 2 - BTN / 2, 15), CLR_STATE[1]);
    // Activation repaints the frame in the active or inactive look (sent here, so that
    // another program on the same display cannot take part).
    wnd.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(wnd.IsNcFrameActive());
    EXPECT_EQ(FramePixel(h, 150, 2), CLR_INACTIVE);
    wnd.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(wnd.IsNcFrameActive());
    EXPECT_EQ(FramePixel(h, 150, 2), CLR_ACTIVE);
    // No help button in this skin; minimize, maximize and close are normal.
    EXPECT_EQ(m_pPM->m_arrLastStates[0], 0);
    EXPECT_EQ(m_pPM->m_arrLastStates[3], 1);

    // The text is set without the system painting a caption; the caption bits stay as they were.
    DWORD dwCaption = wnd.GetStyle() & WS_CAPTION;
    wnd.SetWindowText(_T("Neuer Titel"));
    CString s;
    wnd.GetWindowText(s);
    EXPECT_STREQ((LPCTSTR)s, "Neuer Titel");
    EXPECT_EQ(wnd.GetStyle() & WS_CAPTION, dwCaption);
    wnd.DestroyWindow();
}

TEST_F(SkinnedFrame, CaptionButtonsHoverPressAndRelease)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    HWND h = wnd.m_hWnd;
    // The tips are the system menu's texts (known ones here, whatever the language).
    HMENU hMenu = ::GetSystemMenu(h, FALSE);
    ::ModifyMenu(hMenu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, _T("&Close\tAlt+F4"));
    ::ModifyMenu(hMenu, SC_MAXIMIZE, MF_BYCOMMAND | MF_STRING, SC_MAXIMIZE, _T("Ma&ximize"));
    ::ModifyMenu(hMenu, SC_RESTORE, MF_BYCOMMAND | MF_STRING, SC_RESTORE, _T("&Restore"));
    wnd.SetActiveWindow();
    afxtest::PumpFor(50);
    POINT ptClose = ScreenPoint(h, 300 - B - 2 - BTN / 2, 15);
    POINT ptMax = ScreenPoint(h, 300 - B - 2 - BTN - 2 - BTN / 2, 15);
    POINT ptCaption = ScreenPoint(h, 100, 15);

    FakeCursor(ptClose.x, ptClose.y);
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    EXPECT_EQ(wnd.GetHoveredButton(), (UINT)SC_CLOSE);
    EXPECT_STREQ((LPCTSTR)wnd.GetCaptionTipText(), "Close");
    EXPECT_EQ(::GetCapture(), h);
    EXPECT_EQ(m_pPM->m_arrLastStates[3], 2); // hot
    EXPECT_EQ(FramePixel(h, 300 - B - 2 - BTN / 2, 15), CLR_STATE[2]);

    FakeCursor(ptMax.x, ptMax.y);
    wnd.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(wnd.GetHoveredButton(), (UINT)SC_MAXIMIZE);
    EXPECT_STREQ((LPCTSTR)wnd.GetCaptionTipText(), "Maximize");

    // Press on close, release outside: nothing happens.
    FakeCursor(ptClose.x, ptClose.y);
    wnd.SendMessage(WM_MOUSEMOVE, 0, 0);
    wnd.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    EXPECT_EQ(wnd.GetPressedButton(), (UINT)SC_CLOSE);
    EXPECT_EQ(m_pPM->m_arrLastStates[3], 3); // pressed
    FakeCursor(ptCaption.x, ptCaption.y);
    wnd.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_EQ(wnd.GetPressedButton(), 0u);
    EXPECT_NE(::GetCapture(), h);

    // Maximize button: press and release inside maximizes, the same button then restores.
    FakeCursor(ptMax.x, ptMax.y);
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    wnd.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptMax.x, ptMax.y));
    wnd.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(wnd.IsZoomed());
    CRect rcWnd;
    wnd.GetWindowRect(&rcWnd);
    FakeCursor(rcWnd.left + rcWnd.Width() - B - 2 - BTN - 2 - BTN / 2, rcWnd.top + 15);
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    EXPECT_STREQ((LPCTSTR)wnd.GetCaptionTipText(), "Restore");
    wnd.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    wnd.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(wnd.IsZoomed());

    // Press and release inside close: the window closes.
    FakeCursor(ptClose.x, ptClose.y);
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    wnd.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    wnd.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(::IsWindow(h));
}

// The caption bits that the first hit test took away come back when another
// window takes the capture, not when the frame lets its own capture go.
TEST_F(SkinnedFrame, CaptionBitsReturnWhenAnotherWindowTakesTheCapture)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), _T("other"), WS_POPUP | WS_VISIBLE, CRect(450, 100, 550, 200),
                               NULL, 0));
    HWND h = wnd.m_hWnd;
    EXPECT_EQ(HitTestAt(h, 150, 100), HTCLIENT);
    EXPECT_EQ(wnd.GetStyle() & WS_CAPTION, 0u);
    wnd.SetCapture();
    ::ReleaseCapture();
    EXPECT_EQ(wnd.GetStyle() & WS_CAPTION, 0u);
    wnd.SetCapture();
    other.SetCapture();
    EXPECT_EQ(wnd.GetStyle() & WS_CAPTION, (DWORD)WS_CAPTION);
    ::ReleaseCapture();
    other.DestroyWindow();
    wnd.DestroyWindow();
}

TEST_F(SkinnedFrame, SystemCommandsAndDoubleClicks)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, CRect(50, 50, 350, 250)));
    // No maximize box: the command is ignored, also by double click.
    EXPECT_FALSE(wnd.IsSysCmdAvailable(SC_MAXIMIZE));
    wnd.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_FALSE(wnd.IsZoomed());
    EXPECT_FALSE(wnd.IsSysCmdAvailable(SC_MINIMIZE));
    EXPECT_TRUE(wnd.IsSysCmdAvailable(SC_CLOSE));
    wnd.ModifyStyle(0, WS_MAXIMIZEBOX);
    EXPECT_TRUE(wnd.IsSysCmdAvailable(SC_MAXIMIZE));
    wnd.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_TRUE(wnd.IsZoomed());
    EXPECT_FALSE(wnd.IsNcFrameLocked()); // the command's lock is released afterwards
    wnd.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(wnd.IsZoomed());

    // Locked frames ignore frame recalculation until the counter is back to 0.
    {
        CExtNcFrameImpl::NcLock lock(wnd);
        EXPECT_FALSE(wnd.RecalcFrame());
        int nRegions = m_pPM->m_nRegions;
        wnd.UpdateWindowRegion(NULL);
        EXPECT_EQ(m_pPM->m_nRegions, nRegions);
    }
    EXPECT_TRUE(wnd.RecalcFrame());

    // A disabled close item makes the close button unavailable.
    ::EnableMenuItem(::GetSystemMenu(wnd.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_FALSE(wnd.IsSysCmdAvailable(SC_CLOSE));
    ::EnableMenuItem(::GetSystemMenu(wnd.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);

    // Double click on the system-menu icon closes the window.
    HWND h = wnd.m_hWnd;
    wnd.SendMessage(WM_NCLBUTTONDBLCLK, HTSYSMENU, 0);
    EXPECT_FALSE(::IsWindow(h));
}

// While the frame is locked the window does not see its size and position
// change; a locked maximize lays the window out once it is done.
TEST_F(SkinnedFrame, LockedFrameKeepsSizeMessagesFromTheWindow)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 350, 250)));
    {
        CExtNcFrameImpl::NcLock lock(wnd);
        // (the window's own procedure never gets the position change, so
        // it makes no WM_SIZE of it)
        const int nSize = wnd.m_nSize;
        wnd.SetWindowPos(NULL, 60, 60, 320, 220, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(wnd.m_nSize, nSize);
        CRect rc;
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), 320); // the system still moves the window
    }
    const int nSize = wnd.m_nSize;
    wnd.SetWindowPos(NULL, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    EXPECT_GT(wnd.m_nSize, nSize);
    wnd.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(wnd.IsZoomed());
    EXPECT_FALSE(wnd.IsNcFrameLocked());
    EXPECT_EQ(wnd.m_nLastSizeType, (WPARAM)SIZE_MAXIMIZED);
    wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(wnd.m_nLastSizeType, (WPARAM)SIZE_RESTORED);
    wnd.DestroyWindow();
}

TEST_F(SkinnedFrame, ButtonTextsFromTheSystemMenu)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 350, 250)));
    HMENU hMenu = ::GetSystemMenu(wnd.m_hWnd, FALSE);
    ::ModifyMenu(hMenu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE,
                 _T("&Schlie\xdf"
                    "en\tAlt+F4"));
    ::ModifyMenu(hMenu, SC_RESTORE, MF_BYCOMMAND | MF_STRING, SC_RESTORE, _T(""));
    ::ModifyMenu(hMenu, SC_MINIMIZE, MF_BYCOMMAND | MF_STRING, SC_MINIMIZE, _T("\tMin"));
    EXPECT_STREQ(wnd.GetCaptionButtonText(SC_CLOSE), "Schlie\xdf"
                                                     "en");
    // A tab in front is not cut; the ampersands go.
    EXPECT_STREQ(wnd.GetCaptionButtonText(SC_MINIMIZE), "\tMin");
    EXPECT_EQ(wnd.GetCaptionButtonText(0x1234), (LPCTSTR)NULL);
    wnd.ShowWindow(SW_MAXIMIZE);
    // No text in the menu: the fixed one.
    EXPECT_STREQ(wnd.GetCaptionButtonText(SC_MAXIMIZE), "Restore");
    EXPECT_STREQ(wnd.GetCaptionButtonText(SC_RESTORE), "Restore");
    wnd.DestroyWindow();
}

TEST_F(SkinnedFrame, DialogKeepsItsLimitsAndReanchorsOnMaximize)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    EXPECT_TRUE(dlg.IsNcFrameSkinned());
    dlg.AddAnchor(IDOK, CSize(100, 100));
    dlg.ShowWindow(SW_SHOW);
    afxtest::PumpFor(50);
    CRect rcWnd, rcOk;
    dlg.GetWindowRect(&rcWnd);
    // The frame asks the dialog's limits: no shrinking below the first size.
    dlg.SetWindowPos(NULL, 0, 0, rcWnd.Width() - 60, rcWnd.Height() - 40, SWP_NOMOVE | SWP_NOZORDER);
    CRect rc;
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), rcWnd.Size());
    // A maximize by system command lays the controls out again.
    dlg.ModifyStyle(0, WS_MAXIMIZEBOX);
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, IDOK), &rcOk);
    dlg.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    afxtest::PumpFor(50);
    EXPECT_TRUE(dlg.IsZoomed());
    CRect rcOkMax;
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, IDOK), &rcOkMax);
    EXPECT_GT(rcOkMax.left, rcOk.left);
    dlg.DestroyWindow();
}

// Another program on the same display may take the activation, which ends a
// drag at once (as it should): such an attempt is made again.
template <class F>
bool RunDrag(F fnAttempt)
{
    for (int nTry = 0; nTry < 20; ++nTry) {
        if (fnAttempt())
            return true;
        ::Sleep(50);
    }
    return false;
}

TEST_F(SkinnedFrame, OwnMoveLoopFollowsTheMouseAfterFivePixels)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    HWND h = wnd.m_hWnd;
    CRect rcAfterSmall, rcAfterMove;
    ASSERT_TRUE(RunDrag([&] {
        wnd.SetWindowPos(NULL, 100, 100, 300, 200, SWP_NOZORDER);
        wnd.m_nEnter = wnd.m_nExit = 0;
        wnd.SetActiveWindow();
        afxtest::PumpFor(50);
        POINT ptStart = ScreenPoint(h, 100, 15);
        std::vector<std::function<void()>> steps = {
            [&] { MoveCursorAndPost(h, CPoint(ptStart.x + 3, ptStart.y + 4)); },
            [&] {
                wnd.GetWindowRect(&rcAfterSmall);
                MoveCursorAndPost(h, CPoint(ptStart.x + 40, ptStart.y + 30));
            },
            [&] {
                wnd.GetWindowRect(&rcAfterMove);
                ::PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 1);
            },
        };
        DragScript::Run(h, HTCAPTION, ptStart, steps);
        return DragScript::s_nNext == steps.size();
    }));
    EXPECT_EQ(rcAfterSmall.TopLeft(), CPoint(100, 100)); // fewer than 5 pixels: not moved
    EXPECT_EQ(rcAfterMove.TopLeft(), CPoint(140, 130));
    CRect rcEnd;
    wnd.GetWindowRect(&rcEnd);
    EXPECT_EQ(rcEnd.TopLeft(), CPoint(140, 130)); // Escape leaves it where it was moved
    EXPECT_EQ(rcEnd.Size(), CSize(300, 200));
    EXPECT_EQ(wnd.m_nEnter, 1);
    EXPECT_EQ(wnd.m_nExit, 1);
    EXPECT_NE(::GetCapture(), h);
    EXPECT_EQ(wnd.GetNcFrameOptions() & CExtNcFrameImpl::ENCF_IN_MOVE_LOOP, 0);
    EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), THREAD_PRIORITY_NORMAL);

    // A WM_MOVING handler that changes the rectangle gets it applied (with the thread's pump of an application).
    CWinApp app(_T("VelkNcFrameSkinTest"));
    wnd.m_bShiftMoving = true;
    ASSERT_TRUE(RunDrag([&] {
        wnd.SetWindowPos(NULL, 140, 130, 300, 200, SWP_NOZORDER);
        wnd.SetActiveWindow();
        afxtest::PumpFor(50);
        POINT ptStart = ScreenPoint(h, 100, 15);
        std::vector<std::function<void()>> steps = {
            [&] { MoveCursorAndPost(h, CPoint(ptStart.x + 20, ptStart.y)); },
            [&] { ::PostMessage(h, WM_USER + 7, 0, 0); },
            [&] { ::PostMessage(h, WM_LBUTTONUP, 0, 0); },
        };
        DragScript::Run(h, HTCAPTION, ptStart, steps);
        return DragScript::s_nNext == steps.size();
    }));
    wnd.GetWindowRect(&rcEnd);
    EXPECT_EQ(rcEnd.TopLeft(), CPoint(160, 137));
    // Other messages go through the thread's pump: the window pre-translates them.
    EXPECT_EQ(wnd.m_nPreTranslated, 1);
    wnd.DestroyWindow();
}

TEST_F(SkinnedFrame, OwnSizeLoopKeepsTheTrackLimits)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.SetWindowPos(NULL, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    HWND h = dlg.m_hWnd;
    CRect rcStart;
    dlg.GetWindowRect(&rcStart);
    dlg.m_nLimits |= CExtResizableDialog::EWA_MAX_TRACK;
    dlg.m_sizeMaxTrack = CSize(rcStart.Width() + 50, rcStart.Height() + 30);
    CRect rcShrunk, rcGrown, rcHuge;
    ASSERT_TRUE(RunDrag([&] {
        dlg.SetWindowPos(NULL, rcStart.left, rcStart.top, rcStart.Width(), rcStart.Height(), SWP_NOZORDER);
        dlg.SetActiveWindow();
        afxtest::PumpFor(50);
        POINT ptCorner = {rcStart.left + 1, rcStart.top + 1};
        std::vector<std::function<void()>> steps = {
            [&] { MoveCursorAndPost(h, CPoint(ptCorner.x + 60, ptCorner.y + 40)); },
            [&] {
                dlg.GetWindowRect(&rcShrunk);
                MoveCursorAndPost(h, CPoint(ptCorner.x - 30, ptCorner.y - 20));
            },
            [&] {
                dlg.GetWindowRect(&rcGrown);
                MoveCursorAndPost(h, CPoint(ptCorner.x - 200, ptCorner.y - 200));
            },
            [&] {
                dlg.GetWindowRect(&rcHuge);
                ::PostMessage(h, WM_RBUTTONDOWN, 0, 0);
            },
        };
        DragScript::Run(h, HTTOPLEFT, ptCorner, steps);
        return DragScript::s_nNext == steps.size();
    }));
    EXPECT_EQ(rcShrunk, rcStart); // never below the minimum
    EXPECT_EQ(rcGrown, CRect(rcStart.left - 30, rcStart.top - 20, rcStart.right, rcStart.bottom));
    EXPECT_EQ(rcHuge,
              CRect(rcStart.left - 50, rcStart.top - 30, rcStart.right, rcStart.bottom)); // nor above the maximum
    CRect rcEnd;
    dlg.GetWindowRect(&rcEnd);
    EXPECT_EQ(rcEnd, rcHuge);
    EXPECT_EQ(dlg.GetNcFrameOptions() & CExtNcFrameImpl::ENCF_IN_SIZE_LOOP, 0);
    dlg.DestroyWindow();
}

TEST_F(SkinnedFrame, SizeLoopLaysOutTheViewBeforeEachStep)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    HWND h = wnd.m_hWnd;
    CWnd view;
    ASSERT_TRUE(
        view.CreateEx(0, _T("Static"), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, AFX_IDW_PANE_FIRST));
    CRect rcView, rcClient;
    ASSERT_TRUE(RunDrag([&] {
        wnd.SetWindowPos(NULL, 100, 100, 300, 200, SWP_NOZORDER);
        wnd.SetActiveWindow();
        afxtest::PumpFor(50);
        POINT ptCorner = ScreenPoint(h, 298, 198);
        std::vector<std::function<void()>> steps = {
            [&] { MoveCursorAndPost(h, CPoint(ptCorner.x + 40, ptCorner.y + 25)); },
            [&] {
                ::GetWindowRect(view.m_hWnd, &rcView);
                wnd.GetClientRect(&rcClient);
                ::PostMessage(h, WM_LBUTTONUP, 0, 0);
            },
        };
        DragScript::Run(h, HTBOTTOMRIGHT, ptCorner, steps);
        return DragScript::s_nNext == steps.size();
    }));
    EXPECT_EQ(rcClient.Size(), CSize(340 - 2 * B, 225 - 2 * B - CAP));
    EXPECT_EQ(rcView.Size(), rcClient.Size());
    wnd.DestroyWindow();
}

TEST_F(SkinnedFrame, NativeThemeLeavesTheSystemFrame)
{
    g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    EXPECT_FALSE(wnd.IsNcFrameSkinned());
    CRect rcClient, rcExpect(0, 0, 300, 200);
    wnd.GetClientRect(&rcClient);
    ::AdjustWindowRectEx(&rcClient, wnd.GetStyle(), FALSE, wnd.GetExStyle());
    EXPECT_EQ(rcClient.Size(), rcExpect.Size());
    CRect rcOutside(0, 0, 100, 50), rcSystem(0, 0, 100, 50);
    static_cast<CWnd&>(wnd).CalcWindowRect(&rcOutside);
    ::AdjustWindowRectEx(&rcSystem, wnd.GetStyle(), FALSE, wnd.GetExStyle() & ~WS_EX_CLIENTEDGE);
    EXPECT_EQ(rcOutside, rcSystem);
    POINT pt = ScreenPoint(wnd.m_hWnd, 150, 100);
    FakeCursor(pt.x, pt.y);
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTCLIENT);
    EXPECT_NE(wnd.GetStyle() & WS_CAPTION, 0u);
    wnd.DestroyWindow();
}

// Wine reports a composed desktop but draws only its classic caption: a new
// frame asks for the skin there, with the skin's borders, region, painting
// and own loops.
TEST_F(SkinnedFrame, FrameAsksForTheSkinWhereTheSystemDrawsNoComposedCaption)
{
    ASSERT_NE(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version"), (FARPROC)NULL);
    CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOn;
    CTestFrameWnd wnd;
    EXPECT_EQ(wnd.GetNcFrameOptions() & CExtNcFrameImpl::ENCF_DWM_CAPTION, 0);
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    afxtest::PumpFor(50);
    EXPECT_TRUE(wnd.IsNcFrameSkinned());
    EXPECT_FALSE(wnd.IsDwmCaption());
    EXPECT_NE(wnd.GetNcFrameOptions() & 0x0C, 0);
    CRect rcClient;
    wnd.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), CSize(300 - 2 * B, 200 - 2 * B - CAP));
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(::GetWindowRgn(wnd.m_hWnd, hRgn), ERROR);
    ::DeleteObject(hRgn);
    const int nPaints = m_pPM->m_nPaints;
    wnd.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_GT(m_pPM->m_nPaints, nPaints);
    wnd.DestroyWindow();
}

// The two branches of a composed and a plain desktop: with composition the
// system keeps its caption and frame, the skin only does its bookkeeping.
TEST_F(SkinnedFrame, CompositionCaptionLeavesTheSystemFrame)
{
    struct Case
    {
        bool bComposed;
    } cases[] = {{false}, {true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bComposed ? "composed" : "plain");
        CExtPmBridge::g_pfnIsCompositionEnabled = k.bComposed ? CompositionOn : CompositionOff;
        CTestFrameWnd wnd;
        // The composed caption as a system that draws one offers it.
        wnd.SetNcFrameOptions(wnd.GetNcFrameOptions() | CExtNcFrameImpl::ENCF_DWM_CAPTION);
        ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
        HWND h = wnd.m_hWnd;
        afxtest::PumpFor(50);
        EXPECT_TRUE(wnd.IsNcFrameSkinned());
        EXPECT_EQ(wnd.IsDwmCaption(), k.bComposed);
        // No own loops while the composition caption is kept; without
        // composition the first press takes them back.
        EXPECT_EQ(wnd.GetNcFrameOptions() & 0x0C, 0);
        ::SetCursorPos(700, 700);
        wnd.SendMessage(WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(700, 700));
        EXPECT_EQ(wnd.GetNcFrameOptions() & 0x0C, k.bComposed ? 0 : 0x0C);
        CRect rcClient;
        wnd.GetClientRect(&rcClient);
        if (k.bComposed) {
            CRect rcFrame = rcClient;
            ::AdjustWindowRectEx(&rcFrame, wnd.GetStyle(), FALSE, wnd.GetExStyle());
            EXPECT_EQ(rcFrame.Size(), CSize(300, 200));
        } else
            EXPECT_EQ(rcClient.Size(), CSize(300 - 2 * B, 200 - 2 * B - CAP));
        // The skin's region only without composition.
        HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(::GetWindowRgn(h, hRgn) != ERROR, !k.bComposed);
        ::DeleteObject(hRgn);
        // Hit tests and painting are the system's.
        int nPaints = m_pPM->m_nPaints;
        wnd.SendMessage(WM_NCPAINT, 1, 0);
        EXPECT_EQ(m_pPM->m_nPaints > nPaints, !k.bComposed);
        // The skin's hit test takes the caption bits away; the system's keeps them.
        HitTestAt(h, 150, 100);
        EXPECT_EQ((wnd.GetStyle() & WS_CAPTION) == WS_CAPTION, k.bComposed);
        // Maximized size: the system's own under composition.
        MINMAXINFO mmi = {};
        EXPECT_TRUE(wnd.ComputeMaximizedInfo(&mmi));
        EXPECT_EQ(mmi.ptMaxSize.x != 0, !k.bComposed);
        // The caption still follows activation.
        wnd.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_FALSE(wnd.IsNcFrameActive());
        wnd.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
        EXPECT_TRUE(wnd.IsNcFrameActive());
        wnd.DestroyWindow();
    }
}

namespace {

// An extension window sharing the caption of the frame.
class CTestExtension : public CExtNcFrameExtension
{
public:
    HWND m_hWnd = NULL;
    bool m_bInCaption = false;
    mutable int m_nPaints = 0;
    HWND NcExt_GetWindow() const override { return m_hWnd; }
    bool NcExt_IsInCaption() const override { return m_bInCaption; }
    // A 10 x 10 notch at the top-left corner is cut out of the frame.
    HRGN NcExt_CreateCutRegion(const RECT&) const override { return ::CreateRectRgn(0, 0, 10, 10); }
    // A 6 x 6 grip at the bottom-left sizes as the top-left corner.
    HRGN NcExt_CreateSizingRegion(const RECT& rcWnd) const override
    {
        return ::CreateRectRgn(0, rcWnd.bottom - 6, 6, rcWnd.bottom);
    }
    // The close button moves to the left end of the caption.
    bool NcExt_GetButtonRect(UINT nSC, RECT& rc) const override
    {
        if (nSC != SC_CLOSE)
            return false;
        ::SetRect(&rc, 40, B + 2, 40 + BTN, B + 2 + BTN);
        return true;
    }
    bool NcExt_PaintsText() const override { return true; }
    void NcExt_Paint(CDC&, const RECT&, const RECT&, const RECT&) const override { ++m_nPaints; }
};

} // namespace

TEST_F(SkinnedFrame, AttachedExtensionSharesTheCaption)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    HWND h = wnd.m_hWnd;
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &wnd, 1));
    CTestExtension ext;
    ext.m_hWnd = child.m_hWnd;
    ext.m_bInCaption = true;
    CExtNcFrameImpl* pFound = NULL;
    wnd.SendMessage(CExtNcFrameImpl::GetFindNcFrameMessage(), (WPARAM)&pFound, (LPARAM)(CExtNcFrameExtension*)&ext);
    EXPECT_EQ(pFound, static_cast<CExtNcFrameImpl*>(&wnd));
    EXPECT_EQ(wnd.GetNcFrameExtension(), &ext);
    wnd.RecalcFrame();
    afxtest::PumpFor(50);
    // The caption band belongs to the client area now.
    CRect rcClient;
    wnd.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), CSize(300 - 2 * B, 200 - 2 * B));
    // The close button is where the extension put it; the old place is caption.
    EXPECT_EQ(HitTestAt(h, 40 + BTN / 2, B + 2 + BTN / 2), HTCAPTION);
    EXPECT_EQ(CRect(wnd.GetCaptionButtonRect(SC_CLOSE)), CRect(40, B + 2, 40 + BTN, B + 2 + BTN));
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    EXPECT_EQ(wnd.GetHoveredButton(), (UINT)SC_CLOSE);
    FakeCursor(-1000, -1000);
    wnd.SendMessage(WM_MOUSEMOVE, 0, 0);
    // The extension's grip sizes as the top-left corner.
    EXPECT_EQ(HitTestAt(h, 2, 197), HTTOPLEFT);
    EXPECT_EQ(HitTestAt(h, 8, 197), HTBOTTOM);
    // The notch is cut out of the frame region.
    wnd.UpdateWindowRegion(NULL);
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(h, hRgn), ERROR);
    EXPECT_FALSE(::PtInRegion(hRgn, 5, 5));
    EXPECT_TRUE(::PtInRegion(hRgn, 15, 5));
    EXPECT_TRUE(::PtInRegion(hRgn, 5, 15));
    ::DeleteObject(hRgn);
    // It paints its parts over the frame.
    int nPaints = ext.m_nPaints;
    wnd.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_GT(ext.m_nPaints, nPaints);
    // A posted request (it may come from another process) neither writes nor attaches.
    CExtNcFrameImpl* pPosted = NULL;
    CTestExtension other;
    ::PostMessage(h, CExtNcFrameImpl::GetFindNcFrameMessage(), (WPARAM)&pPosted, (LPARAM)(CExtNcFrameExtension*)&other);
    MSG msg;
    while (::PeekMessage(&msg, h, CExtNcFrameImpl::GetFindNcFrameMessage(), CExtNcFrameImpl::GetFindNcFrameMessage(),
                         PM_NOREMOVE))
        ASSERT_TRUE(AfxPumpMessage());
    EXPECT_EQ(pPosted, (CExtNcFrameImpl*)NULL);
    EXPECT_EQ(wnd.GetNcFrameExtension(), &ext);
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.GetNcFrameExtension(), (CExtNcFrameExtension*)NULL);
}

namespace {

// An MDI child of the MDI client below the test frame, subclassed by the template.
class CTestMdiChild : public CExtNCW<CWnd>
{
public:
    bool Create(HWND hWndClient, LPCTSTR lpszTitle, int x)
    {
        static ATOM s_atom = 0;
        if (s_atom == 0) {
            WNDCLASS wc = {};
            wc.lpfnWndProc = ::DefMDIChildProc;
            wc.hInstance = ::GetModuleHandle(NULL);
            wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
            wc.lpszClassName = _T("VelkTestMdiChild");
            s_atom = ::RegisterClass(&wc);
        }
        HWND hWnd = ::CreateMDIWindow(_T("VelkTestMdiChild"), lpszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 10, 150,
                                      100, hWndClient, ::GetModuleHandle(NULL), 0);
        return hWnd != NULL && SubclassWindow(hWnd);
    }
    bool GetNcFrameCursorPos(POINT& pt) const override
    {
        pt = g_ptCursor;
        return true;
    }
};

HWND CreateMdiClient(CWnd& frame)
{
    CLIENTCREATESTRUCT ccs = {NULL, 0xFF00};
    return ::CreateWindowEx(WS_EX_STATICEDGE, _T("MDICLIENT"), NULL,
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER, 0, 0, 400, 300, frame.m_hWnd,
                            (HMENU)0xE900, ::GetModuleHandle(NULL), &ccs);
}

} // namespace

TEST_F(SkinnedFrame, MdiChildrenGoThroughThePlacement)
{
    CTestFrameWnd frame;
    ASSERT_TRUE(frame.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(50, 50, 550, 450)));
    HWND hClient = CreateMdiClient(frame);
    ASSERT_NE(hClient, (HWND)NULL);
    // The MDI client of a skinned frame loses its border and keeps at most a client edge.
    frame.RecalcFrame();
    EXPECT_EQ(::GetWindowLong(hClient, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(::GetWindowLong(hClient, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), WS_EX_CLIENTEDGE);

    CTestMdiChild a, b;
    ASSERT_TRUE(a.Create(hClient, _T("A"), 10));
    ASSERT_TRUE(b.Create(hClient, _T("B"), 200));
    afxtest::PumpFor(50);
    EXPECT_TRUE(a.IsNcFrameSkinned());
    EXPECT_TRUE(a.IsMdiChildSkinned());
    EXPECT_FALSE(frame.IsMdiChildSkinned());
    // The skinned client area of a child.
    CRect rcClient;
    a.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), CSize(150 - 2 * B, 100 - 2 * B - CAP));

    // The caption shows active for the MDI client's active child only.
    ::SendMessage(hClient, WM_MDIACTIVATE, (WPARAM)a.m_hWnd, 0);
    afxtest::PumpFor(50);
    a.SendMessage(WM_NCPAINT, 1, 0);
    b.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_TRUE(a.IsNcFrameActive());
    EXPECT_FALSE(b.IsNcFrameActive());
    EXPECT_EQ(FramePixel(a.m_hWnd, 75, 2), CLR_ACTIVE);
    EXPECT_EQ(FramePixel(b.m_hWnd, 75, 2), CLR_INACTIVE);

    // Minimize, restore and maximize act through the placement; restore brings back
    // the state before the minimize.
    WINDOWPLACEMENT wp;
    memset(&wp, 0, sizeof(wp));
    wp.length = sizeof(wp);
    struct Step
    {
        UINT nSC;
        UINT nShow;
    } steps[] = {
        {SC_MINIMIZE, SW_SHOWMINIMIZED},
        {SC_RESTORE, SW_SHOWNORMAL},
        {SC_MAXIMIZE, SW_SHOWMAXIMIZED},
        {SC_MINIMIZE, SW_SHOWMINIMIZED},
        {SC_RESTORE, SW_SHOWMAXIMIZED},
        {SC_RESTORE, SW_SHOWNORMAL},
        // Minimized twice: restore still brings the window back (0: any state but minimized).
        {SC_MINIMIZE, SW_SHOWMINIMIZED},
        {SC_MINIMIZE, SW_SHOWMINIMIZED},
        {SC_RESTORE, 0},
    };
    for (const Step& s : steps) {
        a.SendMessage(WM_SYSCOMMAND, s.nSC, 0);
        ASSERT_TRUE(::GetWindowPlacement(a.m_hWnd, &wp));
        if (s.nShow == 0)
            EXPECT_NE(wp.showCmd, (UINT)SW_SHOWMINIMIZED);
        else
            EXPECT_EQ(wp.showCmd, s.nShow) << s.nSC;
        EXPECT_FALSE(a.IsNcFrameLocked());
    }
    // A maximized child has no skin region.
    a.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    afxtest::PumpFor(50);
    EXPECT_TRUE(::IsZoomed(a.m_hWnd));
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(a.m_hWnd, hRgn), ERROR);
    a.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    afxtest::PumpFor(50);
    EXPECT_NE(::GetWindowRgn(a.m_hWnd, hRgn), ERROR);
    ::DeleteObject(hRgn);

    // On a composed desktop the children keep the system's commands.
    CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOn;
    EXPECT_FALSE(a.IsMdiChildSkinned());
    CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOff;
    frame.DestroyWindow();
}

namespace {

class CPrintCountWnd : public CWnd
{
public:
    int m_nPrints = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PRINTCLIENT && (lParam & PRF_CLIENT) != 0)
            ++m_nPrints;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CGlassExtension : public CTestExtension
{
public:
    bool NcExt_WantsDwmCaption() const override { return true; }
};

} // namespace

TEST_F(SkinnedFrame, ExtensionOnTheCompositionCaption)
{
    CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOn;
    CTestFrameWnd wnd;
    wnd.SetNcFrameOptions(wnd.GetNcFrameOptions() | CExtNcFrameImpl::ENCF_DWM_CAPTION);
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    CPrintCountWnd child;
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &wnd, 1));
    CGlassExtension ext;
    ext.m_hWnd = child.m_hWnd;
    EXPECT_TRUE(wnd.IsDwmCaption());
    EXPECT_FALSE(wnd.IsDwmCaptionWithExtension());
    wnd.SendMessage(CExtNcFrameImpl::GetFindNcFrameMessage(), 0, (LPARAM)(CExtNcFrameExtension*)&ext);
    EXPECT_TRUE(wnd.IsDwmCaptionWithExtension());
    // Outside the caption band the system computes the client area.
    wnd.RecalcFrame();
    CRect rcClient, rcFrame;
    wnd.GetClientRect(&rcClient);
    rcFrame = rcClient;
    ::AdjustWindowRectEx(&rcFrame, wnd.GetStyle(), FALSE, wnd.GetExStyle());
    EXPECT_EQ(rcFrame.Size(), CSize(300, 200));
    // In the band the caption belongs to the client area; only the borders stay.
    ext.m_bInCaption = true;
    wnd.RecalcFrame();
    wnd.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), CSize(300 - 2 * B, 200 - 2 * B));
    // The extension is drawn onto the caption band after the system's frame.
    int nPrints = child.m_nPrints;
    wnd.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_GT(child.m_nPrints, nPrints);
    // A hidden extension window leaves the system's caption alone.
    child.ShowWindow(SW_HIDE);
    EXPECT_FALSE(wnd.IsDwmCaptionWithExtension());
    nPrints = child.m_nPrints;
    wnd.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(child.m_nPrints, nPrints);
    wnd.DestroyWindow();
}

TEST_F(SkinnedFrame, MinimizedMdiChildHandsOverMaximizedOnComposedDesktop)
{
    CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOn;
    CTestFrameWnd frame;
    ASSERT_TRUE(frame.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(50, 50, 550, 450)));
    HWND hClient = CreateMdiClient(frame);
    ASSERT_NE(hClient, (HWND)NULL);
    CTestMdiChild a, b;
    ASSERT_TRUE(b.Create(hClient, _T("B"), 200));
    ASSERT_TRUE(a.Create(hClient, _T("A"), 10));
    // Children never take the composition caption: they stay skinned, the system commands are theirs.
    EXPECT_FALSE(a.IsDwmCaption());
    EXPECT_FALSE(a.IsMdiChildSkinned());
    ::SendMessage(hClient, WM_MDIACTIVATE, (WPARAM)a.m_hWnd, 0);
    ::SendMessage(hClient, WM_MDIMAXIMIZE, (WPARAM)a.m_hWnd, 0);
    afxtest::PumpFor(50);
    ASSERT_TRUE(::IsZoomed(a.m_hWnd));
    a.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    afxtest::PumpFor(50);
    EXPECT_TRUE(::IsIconic(a.m_hWnd));
    EXPECT_TRUE(::IsZoomed(b.m_hWnd));
    EXPECT_EQ((HWND)::SendMessage(hClient, WM_MDIGETACTIVE, 0, 0), b.m_hWnd);
    // The cover is gone.
    EXPECT_EQ(::FindWindowEx(hClient, NULL, _T("Static"), NULL), (HWND)NULL);
    EXPECT_FALSE(a.IsNcFrameLocked());
    frame.DestroyWindow();
}

// The caption stays active while a floating bar's mini frame becomes active; a press on a hovered button
// activates the window; hovering asks the window for a hit test; printing the frame with its children puts
// each child where it lies in the window.
TEST_F(SkinnedFrame, ActivationHoverAndPrintingWithChildren)
{
    CTestFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    HWND h = wnd.m_hWnd;
    wnd.SetActiveWindow();
    afxtest::PumpFor(50);

    CMiniFrameWnd* pMini = new CMiniFrameWnd; // deletes itself when destroyed
    ASSERT_TRUE(pMini->CreateEx(WS_EX_TOOLWINDOW, NULL, _T("Bar"), WS_POPUP | WS_CAPTION, CRect(500, 100, 600, 160)));
    HWND hOther = ::CreateWindowEx(0, _T("Static"), _T(""), WS_POPUP, 500, 200, 50, 50, NULL, NULL, NULL, NULL);
    const struct
    {
        HWND hWndNew;
        bool bActive;
    } cases[] = {{pMini->GetSafeHwnd(), true}, {h, true}, {hOther, false}};
    for (const auto& k : cases) {
        wnd.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
        wnd.SendMessage(WM_ACTIVATE, WA_INACTIVE, (LPARAM)k.hWndNew);
        EXPECT_EQ(wnd.IsNcFrameActive(), k.bActive) << (k.hWndNew == h ? "self" : "other");
    }
    pMini->DestroyWindow();

    // Hover: a hit test is posted to the window.
    MSG msg;
    while (::PeekMessage(&msg, h, WM_NCHITTEST, WM_NCHITTEST, PM_REMOVE)) {
    }
    POINT ptClose = ScreenPoint(h, 300 - B - 2 - BTN / 2, 15);
    FakeCursor(ptClose.x, ptClose.y);
    ::SetActiveWindow(hOther);
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    EXPECT_TRUE(::PeekMessage(&msg, h, WM_NCHITTEST, WM_NCHITTEST, PM_REMOVE));
    ASSERT_EQ(wnd.GetHoveredButton(), (UINT)SC_CLOSE);
    ASSERT_EQ(::GetCapture(), h);
    wnd.SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(::GetActiveWindow(), h);
    EXPECT_EQ(wnd.GetPressedButton(), (UINT)SC_CLOSE);
    FakeCursor(-1000, -1000);
    wnd.SendMessage(WM_LBUTTONUP, 0, 0);
    ::DestroyWindow(hOther);

    // Printing the frame with its children.
    HWND hChild = ::CreateWindowEx(0, _T("Edit"), _T(""), WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, h, NULL, NULL, NULL);
    CRect rcWnd, rcChild;
    wnd.GetWindowRect(&rcWnd);
    ::GetWindowRect(hChild, &rcChild);
    rcChild.OffsetRect(-rcWnd.left, -rcWnd.top);
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rcWnd.Width(), rcWnd.Height());
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    CSkinPM::Fill(hMem, CRect(0, 0, rcWnd.Width(), rcWnd.Height()), RGB(0, 0, 0));
    wnd.SendMessage(WM_PRINT, (WPARAM)hMem, PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
    EXPECT_NE(::GetPixel(hMem, 2, 2), RGB(0, 0, 0)); // the frame
    const COLORREF clrChild = ::GetPixel(hMem, rcChild.CenterPoint().x, rcChild.CenterPoint().y);
    EXPECT_NE(clrChild, RGB(0, 0, 0));
    EXPECT_NE(clrChild, CLR_ACTIVE);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    wnd.DestroyWindow();
}
