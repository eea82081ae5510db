// The window snapper: a window moved with the real pointer snaps to the
// work area's edge; sizing snaps to another registered window.
#include "WidgetTestUtil.h"
#include "widgets/Snapper.h"
#include "platform/afx/testing/RealInput.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class CSnapWnd : public CWnd
{
public:
    CSnapper* m_pSnapper = NULL;
    int m_nSnapped = 0;

    BOOL Erzeugen(CSnapper* pSnapper, const CRect& rc, LPCTSTR lpszTitle)
    {
        m_pSnapper = pSnapper;
        if (!CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)), lpszTitle,
                      WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE, rc.left, rc.top, rc.Width(),
                      rc.Height(), NULL, NULL))
            return FALSE;
        pSnapper->AddWindow(this);
        return TRUE;
    }
    ~CSnapWnd() override
    {
        if (m_hWnd != NULL) {
            m_pSnapper->RemoveWindow(this);
            DestroyWindow();
        }
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_pSnapper != NULL && m_pSnapper->ProcessMessage(this, message, wParam, (RECT*)lParam)) {
            m_nSnapped++;
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CRect WorkArea(HWND h)
{
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfo(::MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
    return CRect(mi.rcWork);
}

// A move of the window by (dx, dy) as the system's move loop runs it while
// the real pointer goes there: WM_ENTERSIZEMOVE, WM_MOVING with the
// proposed rectangle at each pointer position (the message position being
// the pointer's), the window placed where WM_MOVING leaves the rectangle,
// WM_EXITSIZEMOVE, as a loop that proposes each rectangle from the start.
void Ziehe(CWnd& wnd, int dx, int dy)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    CPoint pt(rc.left + 60, rc.top + 10);
    auto zeigerNach = [](CPoint p) {
        ::SetCursorPos(p.x, p.y);
        afxtest::PumpUntil(
            [p] {
                POINT ptNow = {};
                return ::GetCursorPos(&ptNow) && ptNow.x == p.x && ptNow.y == p.y;
            },
            2000);
        // The message position of the next retrieved message is the pointer's.
        MSG msg;
        ::PostThreadMessage(::GetCurrentThreadId(), WM_NULL, 0, 0);
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    };
    zeigerNach(pt);
    wnd.SendMessage(WM_ENTERSIZEMOVE);
    for (int nSchritt = 1; nSchritt <= 2; nSchritt++) {
        CPoint d(dx * nSchritt / 2, dy * nSchritt / 2);
        zeigerNach(pt + d);
        CRect rcNeu(rc);
        rcNeu.OffsetRect(d);
        wnd.SendMessage(WM_MOVING, WMSZ_TOP, (LPARAM)&rcNeu);
        wnd.SetWindowPos(NULL, rcNeu.left, rcNeu.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    wnd.SendMessage(WM_EXITSIZEMOVE);
    CTestParent::Pumpen(2);
}

} // namespace

TEST(Snapper, DraggedWindowSnapsToTheWorkAreaEdgeWithinTheDistance)
{
    CSnapper snapper(10);
    EXPECT_EQ(snapper.GetDistance(), 10);
    struct Fall
    {
        int nAbstand;  // left edge from the work area's left edge after the drag
        int nErwartet; // where it ends up
    };
    const Fall faelle[] = {{8, 0}, {10, 0}, {11, 11}, {40, 40}, {-7, 0}};
    for (const Fall& f : faelle) {
        CSnapWnd wnd;
        ASSERT_TRUE(wnd.Erzeugen(&snapper, CRect(200, 150, 500, 350), _T("Snapper")));
        CTestParent::Pumpen(5);
        CRect rcWork = WorkArea(wnd.m_hWnd), rc;
        wnd.GetWindowRect(&rc);
        Ziehe(wnd, rcWork.left + f.nAbstand - rc.left, 30);
        CRect rcNeu;
        wnd.GetWindowRect(&rcNeu);
        EXPECT_EQ(rcNeu.left, rcWork.left + f.nErwartet) << f.nAbstand;
        EXPECT_EQ(rcNeu.top, rc.top + 30) << f.nAbstand;
        EXPECT_EQ(rcNeu.Size(), rc.Size());
        EXPECT_EQ(wnd.m_nSnapped > 0, f.nErwartet != f.nAbstand) << f.nAbstand;
    }
    ::SetCursorPos(2, 2);
}

TEST(Snapper, SizingSnapsOnlyTheMovingEdgeToAnotherWindow)
{
    CSnapper snapper(10);
    CSnapWnd links, rechts;
    ASSERT_TRUE(links.Erzeugen(&snapper, CRect(100, 100, 300, 300), _T("links")));
    ASSERT_TRUE(rechts.Erzeugen(&snapper, CRect(400, 500, 600, 700), _T("rechts")));
    EXPECT_EQ(snapper.GetWindowCount(), 2);
    // The right edge of the left window is sized to 6 pixels before the other's
    // left edge (they do not overlap vertically): it snaps, the left edge stays.
    CRect rc(100, 100, 394, 300);
    EXPECT_TRUE(snapper.ProcessMessage(&links, WM_SIZING, WMSZ_RIGHT, &rc));
    afxtest::ExpectRect(rc, 100, 100, 400, 300);
    // 11 pixels away: unchanged.
    rc = CRect(100, 100, 389, 300);
    EXPECT_FALSE(snapper.ProcessMessage(&links, WM_SIZING, WMSZ_RIGHT, &rc));
    afxtest::ExpectRect(rc, 100, 100, 389, 300);
    // A hidden window's edges do not count.
    rechts.ShowWindow(SW_HIDE);
    rc = CRect(100, 100, 394, 300);
    EXPECT_FALSE(snapper.ProcessMessage(&links, WM_SIZING, WMSZ_RIGHT, &rc));
    rechts.ShowWindow(SW_SHOWNA);
    // A move started from the keyboard does not snap until it ends.
    snapper.ProcessMessage(&links, WM_SYSCOMMAND, SC_MOVE, NULL);
    EXPECT_FALSE(snapper.IsSnapEnabled());
    rc = CRect(100, 100, 394, 300);
    EXPECT_FALSE(snapper.ProcessMessage(&links, WM_SIZING, WMSZ_RIGHT, &rc));
    snapper.ProcessMessage(&links, WM_EXITSIZEMOVE, 0, NULL);
    EXPECT_TRUE(snapper.IsSnapEnabled());
    // A mouse drag's system command carries extra low bits: no keyboard mode.
    snapper.ProcessMessage(&links, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, NULL);
    EXPECT_TRUE(snapper.IsSnapEnabled());
    snapper.RemoveWindow(&rechts);
    EXPECT_EQ(snapper.GetWindowCount(), 1);
    snapper.AddWindow(&rechts);
}

namespace {

// A snapping window that keeps what each WM_MOVING brought: the rectangle the
// system proposed, the message position, and the rectangle it went back with.
class CMovingLog : public CSnapWnd
{
public:
    struct Moving
    {
        CRect rcProposed;
        CPoint ptMessage;
        CRect rcResult;
        bool bShift;
    };
    std::vector<Moving> m_arr;
    std::atomic<bool> m_bEntered{false};
    bool m_bShiftAtEnter = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERSIZEMOVE) {
            m_bShiftAtEnter = ::GetAsyncKeyState(VK_SHIFT) < 0;
            m_bEntered = true;
        }
        if (message != WM_MOVING)
            return CSnapWnd::WindowProc(message, wParam, lParam);
        Moving m;
        m.rcProposed = *(RECT*)lParam;
        DWORD dwPos = ::GetMessagePos();
        m.ptMessage = CPoint((short)LOWORD(dwPos), (short)HIWORD(dwPos));
        m.bShift = ::GetAsyncKeyState(VK_SHIFT) < 0;
        LRESULT r = CSnapWnd::WindowProc(message, wParam, lParam);
        m.rcResult = *(RECT*)lParam;
        m_arr.push_back(m);
        return r;
    }
};

// The system's own move loop, run by the real pointer pressed on the caption
// nGriff pixels right of its left edge and moved step by step from another
// thread (Shift held for the first nShiftSteps steps): the moves it brought,
// as text.
std::string RealDrag(CMovingLog& wnd, const std::vector<int>& schritte, size_t nShiftSteps = 0, int nGriff = 60)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    const POINT ptPress = {rc.left + nGriff, rc.top + ::GetSystemMetrics(SM_CYCAPTION) / 2 + 2};
    if (!realinput::MoveTo(ptPress))
        return "the pointer did not get to the caption";
    // Active before Shift goes down: a window that the press activates takes
    // the keys' state from the display, which knows nothing of a sent Shift.
    // The display tells the new focus some time after the activation and
    // then resets the keys it knows as down (a sent Shift is not among them):
    // the activation is let settle, and Shift pressed again until it stays.
    if (nShiftSteps > 0) {
        realinput::Front(wnd.m_hWnd);
        afxtest::PumpUntil([] { return false; }, 300);
    }
    std::atomic<bool> bDone(false);
    std::thread mover([&] {
        for (int nTry = 0; nShiftSteps > 0 && nTry < 5; nTry++) {
            realinput::Key(VK_SHIFT, false);
            for (int t = 0; t < 200 && ::GetAsyncKeyState(VK_SHIFT) >= 0; t++)
                ::Sleep(10);
            ::Sleep(200);
            if (::GetAsyncKeyState(VK_SHIFT) < 0)
                break;
        }
        realinput::SendButton(MOUSEEVENTF_LEFTDOWN);
        ::Sleep(100);
        // Shift is let go only once the move loop has begun with it.
        for (int t = 0; nShiftSteps > 0 && t < 500 && !wnd.m_bEntered; t++)
            ::Sleep(10);
        POINT pt = ptPress;
        for (size_t i = 0; i < schritte.size(); i++) {
            if (i == nShiftSteps && nShiftSteps > 0)
                realinput::Key(VK_SHIFT, true);
            pt.x += schritte[i];
            realinput::MoveAbsolute(pt);
            ::Sleep(60);
        }
        if (nShiftSteps >= schritte.size() && nShiftSteps > 0)
            realinput::Key(VK_SHIFT, true);
        ::Sleep(200);
        realinput::SendButton(MOUSEEVENTF_LEFTUP);
        bDone = true;
    });
    // The move loop runs inside this pump, until the button comes up.
    afxtest::PumpUntil([&] { return bDone.load(); }, 20000);
    mover.join();
    CTestParent::Pumpen(5);
    CRect rcWork;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
    std::string strLog;
    for (const CMovingLog::Moving& m : wnd.m_arr)
        strLog += " [pointer " + std::to_string(m.ptMessage.x - ptPress.x) + (m.bShift ? " with Shift" : "")
                  + ": proposed " + std::to_string(m.rcProposed.left - rcWork.left) + ","
                  + std::to_string(m.rcProposed.top - rcWork.top) + ", result "
                  + std::to_string(m.rcResult.left - rcWork.left) + "," + std::to_string(m.rcResult.top - rcWork.top)
                  + "]";
    return strLog;
}

} // namespace

// The system's own move loop, run by the real pointer pressed on the caption
// and moved step by step from another thread: the window ends where the
// pointer took it, also after it passed through the snap distance on the way.
TEST(Snapper, RealPointerDragEndsWhereThePointerWent)
{
    struct Fall
    {
        int nLeft;                 // the window's left edge from the work area's at the start
        std::vector<int> schritte; // the pointer's steps to the right (one move each)
        int nErwartet;             // the left edge from the work area's at the end
    };
    const Fall faelle[] = {
        {300, {9, 9, 9, 9, 9, 9, 9, 9}, 372},
        {40, {-10, -10, -10, -5}, 0},
        {30, {-10, -10, -5, 10, 10, 10, 10, 10}, 55},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nLeft);
        CSnapper snapper(10);
        CMovingLog wnd;
        CRect rcWork;
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
        ASSERT_TRUE(wnd.Erzeugen(&snapper, CRect(rcWork.left + f.nLeft, 300, rcWork.left + f.nLeft + 300, 500),
                                 _T("Snapper")));
        CTestParent::Pumpen(5);
        CRect rc;
        wnd.GetWindowRect(&rc);
        const std::string strLog = RealDrag(wnd, f.schritte);
        CRect rcNeu;
        wnd.GetWindowRect(&rcNeu);
        EXPECT_FALSE(wnd.m_arr.empty());
        EXPECT_EQ(rcNeu.left, rcWork.left + f.nErwartet) << strLog;
        EXPECT_EQ(rcNeu.top, rc.top) << strLog;
        EXPECT_EQ(rcNeu.Size(), rc.Size());
    }
    ::SetCursorPos(2, 2);
}

// A drag that starts with Shift held and goes on without it, after another
// window was dragged: the window follows the pointer from its own start,
// without snapping while Shift is down.
TEST(Snapper, DragStartedWithShiftFollowsThePointerFromItsOwnStart)
{
    CSnapper snapper(10);
    CRect rcWork;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
    CMovingLog erster, zweiter;
    ASSERT_TRUE(erster.Erzeugen(&snapper, CRect(rcWork.left + 50, 100, rcWork.left + 250, 250), _T("erster")));
    ASSERT_TRUE(zweiter.Erzeugen(&snapper, CRect(rcWork.left + 400, 450, rcWork.left + 700, 650), _T("zweiter")));
    CTestParent::Pumpen(5);
    CRect rcErster;
    erster.GetWindowRect(&rcErster);
    std::string strLog = RealDrag(erster, {10, 10, 10, 10});
    CRect rc;
    erster.GetWindowRect(&rc);
    ASSERT_EQ(rc.left, rcErster.left + 40) << strLog;

    CRect rcZweiter;
    zweiter.GetWindowRect(&rcZweiter);
    // Taken at another place of its caption than the first.
    strLog = RealDrag(zweiter, {9, 9, 9, 9, 9, 9}, 3, 150);
    ASSERT_GE(zweiter.m_arr.size(), 2u);
    EXPECT_TRUE(zweiter.m_bShiftAtEnter) << strLog;
    EXPECT_FALSE(zweiter.m_arr.back().bShift) << strLog;
    zweiter.GetWindowRect(&rc);
    EXPECT_EQ(rc.left, rcZweiter.left + 54) << strLog;
    EXPECT_EQ(rc.top, rcZweiter.top) << strLog;
    EXPECT_EQ(rc.Size(), rcZweiter.Size());
    for (const CMovingLog::Moving& m : zweiter.m_arr)
        EXPECT_EQ(m.rcResult.top, rcZweiter.top) << strLog;
    ::SetCursorPos(2, 2);
}
