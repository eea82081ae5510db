// Control bars on real windows: creation, the bar list, state queries, row
// layout in a frame, non-client parts, painting through a recording theme,
// caption buttons and mouse resizing.
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtControlBarResource.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/tests/DockTestUtil.h"
#include "toolkit/core/ExtThreadState.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManagerRecorder.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/DisplayRunLock.h"
#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "platform/afx/testing/afxtest.h"

namespace {

// The language runs share one display with each other and with the other GUI test programs.
::testing::Environment* const g_pDisplayLock = ::testing::AddGlobalTestEnvironment(new CDisplayRunLock);

// A tip window that follows a scripted cursor.
class CScriptedCursorTip : public CExtPopupMenuTipWnd
{
public:
    // Starts far outside the area where the tests put their frames, so the tip finds no button
    // under the cursor until a test scripts a position.
    POINT m_ptCursor = {-1000, -1000};
    bool GetTipCursorPos(POINT& pt) override
    {
        pt = m_ptCursor;
        return true;
    }
};

// A theme that records, and keeps the last caption and caption-button records.
class CBarRecorder : public CExtPaintManagerRecorder
{
public:
    // A copy of the last caption record. Tests set its Source to NULL before an action and look at
    // it afterwards: if it is the bar again, the caption was painted in between.
    CExtPaintManager::BarCaptionPaintData_t m_lastCaption{
        NULL, CRect(0, 0, 0, 0), CRect(0, 0, 0, 0), false, false, false, false, NULL, false};
    // A string of its own, so that the caption text can still be compared after the paint call has
    // returned.
    CString m_strLastCaption;
    BYTE m_nLastButtonFlags = 0;
    int m_nLastButtonGlyph = 0;
    // Counts caption paints that carry the flash highlight; the flashing test reads it as the
    // number of times the caption lit up.
    int m_nHighlightPaints = 0;
    void PaintGripper(CDC& dc, BarCaptionPaintData_t& data) override
    {
        // The base class records the call first, so Count() and Last() know about it; the copies
        // below are taken after that and hold the record as the base class left it.
        CExtPaintManagerRecorder::PaintGripper(dc, data);
        m_lastCaption = data;
        m_strLastCaption = data.Text;
        if (data.Has2(BarCaptionPaintData_t::FLASH_HIGHLIGHT))
            ++m_nHighlightPaints;
    }
    void PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data) override
    {
        CExtPaintManagerRecorder::PaintNcAreaButton(dc, data);
        m_nLastButtonFlags = data.flags;
        m_nLastButtonGlyph = data.glyph;
        // The corner is converted to device units while the DC still has the mapping of this
        // paint. The logical rectangle alone would not tell where the button landed when the DC's
        // origin has been moved.
        CPoint pt(data.rect.left, data.rect.top);
        dc.LPtoDP(&pt);
        m_ptLastButtonDevice = pt;
    }
    CPoint m_ptLastButtonDevice; // the last button's top-left corner in device units
};

// Installs a recording theme for one test and the base theme afterwards.
class CThemeScope
{
public:
    // Handed to g_PaintManager when the scope starts and not deleted here. Don't use it after the
    // scope has ended, because the destructor installs another theme in its place.
    CBarRecorder* m_pPM;
    // Tests declare the scope before their frame fixture. C++ destroys locals in reverse order, so
    // the bars and the frame are gone before the recording theme is replaced.
    CThemeScope() : m_pPM(new CBarRecorder) { g_PaintManager.InstallPaintManager(m_pPM); }
    ~CThemeScope() { g_PaintManager.InstallPaintManager(new CExtPaintManager); }
};

// A frame that answers the bars' focus query.
class CTestFrame : public CFrameWnd
{
public:
    // The answer given to each focus query; 1 lets the focus change, 0 refuses it.
    int m_nFocusAnswer = 1;
    int m_nFocusQueries = 0;
    // The query travels as a pointer in wParam and is answered through m_nResult. The message's
    // own return value stays 0 and does not carry the decision.
    LRESULT OnQueryFocus(WPARAM wParam, LPARAM)
    {
        ++m_nFocusQueries;
        reinterpret_cast<CExtControlBar::FocusChangingQueryData*>(wParam)->m_nResult = m_nFocusAnswer;
        return 0;
    }
    // CFrameWnd deletes itself at this point. The test frames are locals or members of a fixture,
    // so that deletion has to be suppressed here.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_REGISTERED_MESSAGE(CExtControlBar::g_nMsgQueryFocusChangingEnabled, OnQueryFocus)
END_MESSAGE_MAP()

// A bar whose splitters show in the platform's dock bars too, so that the
// neighbours of a row can be resized with the mouse.
class CSplitterBar : public CExtControlBar
{
public:
    // Chooses between the two ways of resizing: true applies each step to the bars at once, false
    // moves an outline and applies the result at the end.
    bool m_bLive = false;
    // Turns on the splitter at the bottom edge, by which the thickness of the row is changed. It
    // is off by default, so that width tests have the side splitter alone.
    bool m_bRowResizer = false;
    int m_nHelpAnswer = -1;
    // The splitter at the right trades width with the next bar, so the last bar of a row has none.
    // With a and b in one row, a shows it and b does not.
    void GetNcSplitterVisibility(bool* pbLeft, bool* pbTop, bool* pbRight, bool* pbBottom) override
    {
        *pbLeft = false;
        *pbTop = false;
        *pbRight = !IsLastInRow(true);
        *pbBottom = m_bRowResizer;
    }
    bool IsShowContentWhenRowRecalcing() const override { return m_bLive; }
    bool IsShowContentWhenRowResizing() const override { return m_bLive; }
    int HelpHitTest(CPoint) override { return m_nHelpAnswer; }
};

// Mixes window style bits with CBRS_ bits. Create separates them: the CBRS_ part ends up in the
// bar style, and the low 16 bits of the window style come out empty.
const DWORD BAR_STYLE = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS;

// A docking frame for one test. Tests declare it ahead of their bars, so the bar objects are
// destroyed first, while the frame window still exists; its own destructor then destroys the
// window. Call Layout() after adding bars and before measuring them.
struct FrameFixture
{
    CTestFrame frame;
    FrameFixture(int cx = 640, int cy = 480)
    {
        // The size is added to the origin: the default 640 by 480 gives the rectangle (40, 40,
        // 680, 520). This is the outer size, so the length left for the bars is smaller.
        EXPECT_TRUE(frame.Create(NULL, _T("Leisten"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 40 + cx, 40 + cy)));
        frame.EnableDocking(CBRS_ALIGN_ANY);
    }
    ~FrameFixture()
    {
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
    }
    // The cast is unchecked. It holds for the dock bar IDs that EnableDocking has created bars
    // for; for an ID the frame does not know the result is NULL.
    CDockBar* DockBar(UINT nID) { return static_cast<CDockBar*>(frame.GetControlBar(nID)); }
    // Creates, enables docking and docks, in that order. With bSameRow the bar joins the last row
    // of the side, otherwise the frame docks it in a row of its own, so the order of the calls
    // decides the order in the dock bar.
    bool AddBar(CExtControlBar& bar, UINT nID, LPCTSTR lpszTitle, UINT nSide = AFX_IDW_DOCKBAR_TOP,
                bool bSameRow = false)
    {
        if (!bar.Create(lpszTitle, &frame, nID, BAR_STYLE))
            return false;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        if (bSameRow)
            DockBar(nSide)->DockControlBarInLastRow(&bar);
        else
            frame.DockControlBar(&bar, nSide);
        return true;
    }
    // The second pass starts from the sizes the first one left behind. The pending messages are
    // handled last, so window rectangles read after this call are settled.
    void Layout()
    {
        frame.RecalcLayout();
        frame.RecalcLayout();
        afxtest::PumpPending();
    }
};

using DockTest::CreatePlainHost;
using DockTest::WndRect;

// Gives the client area relative to the window's own top-left corner, the same coordinates that
// GetNcGripperRect() and the splitter rectangles use, so they can be compared directly. A bar
// without borders and with a caption of height T gives a top of T + 1.
CRect ClientInWindow(CWnd& wnd)
{
    CRect rcWnd = WndRect(wnd), rc;
    wnd.GetClientRect(&rc);
    wnd.ClientToScreen(&rc);
    rc.OffsetRect(-rcWnd.left, -rcWnd.top);
    return rc;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Creation and the bar list

TEST(ControlBar, CreateSetsClassStylesAndTitle)
{
    FrameFixture f;
    CExtControlBar bar;
    // The title has two lines on purpose: only the part before the line feed may become the window
    // text.
    ASSERT_TRUE(bar.Create(_T("Meldungen\nzweite Zeile"), &f.frame, 3001,
                           WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS));
    TCHAR szClass[64] = {};
    ::GetClassName(bar.m_hWnd, szClass, 63);
    EXPECT_STREQ(szClass, EXT_CONTROL_BAR_WND_CLASS);
    WNDCLASS wc = {};
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), EXT_CONTROL_BAR_WND_CLASS, &wc));
    EXPECT_EQ(wc.style, (UINT)(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS));
    // With no class brush the system does not fill the background itself, which leaves it to the
    // bar's own painting.
    EXPECT_TRUE(wc.hbrBackground == NULL);
    // The bar style keeps the CBRS_ bits, the window style the rest.
    EXPECT_EQ(bar.GetBarStyle(), (DWORD)(CBRS_TOP & 0xFFFF) | CBRS_GRIPPER | CBRS_TOOLTIPS);
    EXPECT_EQ(bar.GetStyle() & 0xFFFF, 0u);
    // WS_CLIPSIBLINGS was not passed above; Create adds it.
    EXPECT_NE(bar.GetStyle() & WS_CLIPSIBLINGS, 0u);
    CString strTitle;
    bar.GetWindowText(strTitle);
    EXPECT_STREQ((LPCTSTR)strTitle, _T("Meldungen"));
    EXPECT_EQ(bar.GetDlgCtrlID(), 3001);
    EXPECT_FALSE(bar.IsStandalone());
    EXPECT_EQ(bar.m_pDockSite, &f.frame);
    // Defaults of the data model.
    EXPECT_EQ(bar.m_nOptionBits & 0x4F, 0x49);
    EXPECT_EQ(bar.m_sizeHorzDock, CSize(200, 150));
    EXPECT_EQ(bar.m_sizeVertDock, CSize(150, 200));
    EXPECT_EQ(bar.m_sizeFloating, CSize(200, 200));
    EXPECT_EQ(bar.m_nBlinkTimerId, 99);
    EXPECT_EQ(bar.GetMinimalFloatingSize(), CSize(80, 60));
    // The themes find the bar through its paint interface.
    IExtPaintBar* pPaintBar = ExtPaintGetBar(bar.m_hWnd);
    // The cast matters: the interface is a base of the bar, and its address inside the object can
    // differ from the address of the bar itself.
    ASSERT_EQ(pPaintBar, static_cast<IExtPaintBar*>(&bar));
    EXPECT_EQ(pPaintBar->PaintBar_GetKind(), (int)IExtPaintBar::PB_CONTROL_BAR);
    EXPECT_EQ(pPaintBar->PaintBar_GetDockSite(), f.frame.m_hWnd);
    EXPECT_EQ(pPaintBar->PaintBar_GetBarStyle(), bar.GetBarStyle());
}

// With a NULL title the bar loads the string whose ID is its own control ID. 3002 has one and its
// first line is taken; 3003 has none, and the bar is still created, with an empty title.
TEST(ControlBar, TitleComesFromTheStringTableUpToTheLineFeed)
{
    FrameFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(bar.Create(NULL, &f.frame, 3002, BAR_STYLE));
    CString strTitle;
    bar.GetWindowText(strTitle);
    EXPECT_STREQ((LPCTSTR)strTitle, _T("Kanalliste"));
    CExtControlBar bar2;
    ASSERT_TRUE(bar2.Create(NULL, &f.frame, 3003, BAR_STYLE)); // no such string
    bar2.GetWindowText(strTitle);
    EXPECT_TRUE(strTitle.IsEmpty());
}

// Bars enter the list at the end when constructed, before they have a window, and leave it when
// destroyed. Deleting the first of two closes the gap, so the second moves down to index nBefore.
TEST(ControlBar, LiveBarListFollowsConstructionAndDestruction)
{
    // Taken as a baseline, so the test does not depend on the list being empty when it starts.
    INT_PTR nBefore = CExtControlBar::g_arrLiveBars.GetSize();
    auto* pA = new CExtControlBar;
    auto* pB = new CExtControlBar;
    ASSERT_EQ(CExtControlBar::g_arrLiveBars.GetSize(), nBefore + 2);
    EXPECT_EQ(CExtControlBar::g_arrLiveBars[nBefore], pA);
    EXPECT_EQ(CExtControlBar::g_arrLiveBars[nBefore + 1], pB);
    delete pA;
    ASSERT_EQ(CExtControlBar::g_arrLiveBars.GetSize(), nBefore + 1);
    EXPECT_EQ(CExtControlBar::g_arrLiveBars[nBefore], pB);
    delete pB;
    EXPECT_EQ(CExtControlBar::g_arrLiveBars.GetSize(), nBefore);
}

// A CAN monitor frame makes and destroys its bars on its own UI thread while
// the main thread works with its own: each thread's list holds its bars only.
TEST(ControlBar, LiveBarListBelongsToTheThread)
{
    // The list of the main thread before the test; the other thread's list is expected to begin
    // empty, whatever this number is.
    const INT_PTR nBefore = CExtControlBar::g_arrLiveBars.GetSize();
    CExtControlBar* pOtherBar = NULL;
    INT_PTR nOther = -1, nOtherAfter = -1;
    // Both events are manual-reset and start unsignalled. hMade says that the other thread's bar
    // exists, hRelease lets it be deleted.
    HANDLE hMade = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    HANDLE hRelease = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    std::thread other([&] {
        // The bar stays alive between the two events. The main thread looks at its own list in
        // that time, when a list shared by both threads would have to show both bars.
        pOtherBar = new CExtControlBar;
        nOther = CExtControlBar::g_arrLiveBars.GetSize();
        ::SetEvent(hMade);
        ::WaitForSingleObject(hRelease, 10000);
        delete pOtherBar;
        nOtherAfter = CExtControlBar::g_arrLiveBars.GetSize();
    });
    // The wait is bounded, so a thread that never gets to its bar makes the test fail instead of
    // hanging it.
    EXPECT_EQ(::WaitForSingleObject(hMade, 10000), WAIT_OBJECT_0);
    auto* pMine = new CExtControlBar;
    INT_PTR nMine = CExtControlBar::g_arrLiveBars.GetSize();
    bool bOtherListed = false;
    // Compares addresses only. The other thread's bar is not touched from here, as it belongs to
    // that thread.
    for (INT_PTR i = 0; i < CExtControlBar::g_arrLiveBars.GetSize(); ++i)
        bOtherListed = bOtherListed || CExtControlBar::g_arrLiveBars[i] == pOtherBar;
    ::SetEvent(hRelease);
    // The join has to come before nOtherAfter is read, since the thread writes it after it has
    // been released.
    other.join();
    delete pMine;
    ::CloseHandle(hMade);
    ::CloseHandle(hRelease);
    // Exactly 1, not nBefore + 1: the new thread counts from an empty list. After the deletion it
    // is back at 0.
    EXPECT_EQ(nOther, 1);
    EXPECT_EQ(nOtherAfter, 0);
    EXPECT_EQ(nMine, nBefore + 1);
    EXPECT_FALSE(bOtherListed);
    EXPECT_EQ(CExtControlBar::g_arrLiveBars.GetSize(), nBefore);
}

namespace {
// The thread whose end a test watches, and the access faults seen on it.
volatile DWORD g_dwWatchedThread = 0;
// Increased from inside the exception handler, on the faulting thread, and read by the main thread
// once the watched threads have ended.
volatile LONG g_nWatchedFaults = 0;
// A vectored handler sees the exceptions of every thread in the process, so it counts access
// violations of the watched thread alone. It answers that the search goes on, which leaves the
// normal handling of the fault as it is.
LONG CALLBACK CountWatchedFaults(EXCEPTION_POINTERS* pInfo)
{
    if (pInfo->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION
        && ::GetCurrentThreadId() == g_dwWatchedThread)
        ::InterlockedIncrement(&g_nWatchedFaults);
    return EXCEPTION_CONTINUE_SEARCH;
}
} // namespace

// A CAN monitor thread that made bars (and so its drag records) and a menu
// ends: what the toolkit kept for it goes with it, without a fault on the way
// out (such a fault, swallowed by the thread's end, left the program unable
// to end at all).
TEST(ControlBar, AnEndedUiThreadFreesItsBarStateWithoutAFault)
{
    // The number of per-thread objects alive before the rounds. Each round has to come back to it
    // exactly, so something left behind by one thread shows in the round that left it.
    const LONG nBefore = ExtLiveThreadObjects();
    // The 1 puts this handler in front of the others, so a fault is counted even if something
    // later in the chain swallows it.
    PVOID pHandler = ::AddVectoredExceptionHandler(1, CountWatchedFaults);
    ASSERT_TRUE(pHandler != NULL);
    for (int nRound = 0; nRound < 3; ++nRound) {
        LONG nWhileRunning = 0;
        // Started suspended, because the automatic deletion must be turned off and the thread ID
        // noted before any of its code runs. Started at once, the thread could end and delete its
        // object before either was done.
        CWinThread* pThread = AfxBeginThread(
            [](LPVOID p) -> UINT {
                // Constructing and destroying a bar is enough to create the thread's bar state.
                // The lines after it touch the drag records, the frame map, a menu and the command
                // icon, so that each kind of state exists when the thread ends.
                delete new CExtControlBar;
                CExtControlBar::g_dragRecords[0].Reset(true);
                CExtControlBar::g_mapSerializingFrames.SetAt(NULL, 1);
                delete new CExtPopupMenuWnd;
                ExtEmptyCmdIcon();
                *static_cast<LONG*>(p) = ExtLiveThreadObjects();
                return 0;
            },
            &nWhileRunning, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(pThread, nullptr);
        // Keeps the thread object, and with it the handle, valid for the wait below; the test
        // deletes it afterwards.
        pThread->m_bAutoDelete = FALSE;
        g_dwWatchedThread = pThread->m_nThreadID;
        pThread->ResumeThread();
        EXPECT_EQ(::WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
        delete pThread;
        // Makes sure that the thread did add objects, at least five. Without this the return to
        // the baseline would also hold for a thread that had created nothing.
        EXPECT_GE(nWhileRunning, nBefore + 5);
        EXPECT_EQ(ExtLiveThreadObjects(), nBefore) << "round " << nRound;
    }
    ::RemoveVectoredExceptionHandler(pHandler);
    // Thread IDs are reused by the system, so the watch ends together with the handler.
    g_dwWatchedThread = 0;
    EXPECT_EQ(g_nWatchedFaults, 0);
}

// RegisterWindowMessage gives the same number for the same string throughout a session.
// Registering the name again is therefore a way to check which name a message was registered with.
TEST(ControlBar, RegisteredMessagesCarryTheirNames)
{
    EXPECT_EQ(CExtControlBar::g_nMsgQueryFocusChangingEnabled,
              ::RegisterWindowMessage(_T("CExtControlBar::g_nMsgQueryFocusChangingEnabled")));
    EXPECT_EQ(CExtControlBar::g_nMsgCustomNcAreaQuery,
              ::RegisterWindowMessage(_T("CExtControlBar::g_nMsgCustomNcAreaQuery")));
    EXPECT_EQ(CExtControlBar::g_nMsgDrawTrackedArea,
              ::RegisterWindowMessage(_T("CExtControlBar::g_nMsgDrawTrackedArea")));
    // Registration answers 0 on failure, so this checks that it succeeded, without fixing the
    // name.
    EXPECT_NE(CExtControlBar::g_nMsgConstructPopupMenu, 0u);
}

/////////////////////////////////////////////////////////////////////////////
// Standalone bars

TEST(ControlBar, StandaloneBarInAPlainWindow)
{
    // The host is a plain window and no frame, which is what makes the bar a standalone one: it
    // has no dock bar and no dock site.
    CWnd host;
    ASSERT_TRUE(CreatePlainHost(host));
    CExtControlBar bar;
    ASSERT_TRUE(bar.Create(_T("Allein"), &host, 3010, BAR_STYLE));
    EXPECT_TRUE(bar.IsStandalone());
    EXPECT_EQ(bar.GetBarStyle(), BAR_STYLE & CBRS_ALL);
    EXPECT_TRUE(bar.IsDocked());
    EXPECT_FALSE(bar.IsFloating());
    // There is no dock bar to ask, and the bar was created with CBRS_TOP; it answers as a bar
    // docked at the top and hence horizontally.
    EXPECT_TRUE(bar.IsDockedAtTop());
    EXPECT_TRUE(bar.IsDockedHorizontally());
    EXPECT_FALSE(bar.IsDockedAtLeft());
    // The answer is the ID of the floating dock bar although IsFloating() is false. For a
    // standalone bar this ID must not be read as a sign that the bar floats.
    EXPECT_EQ(bar.GetSafeDockBarDlgCtrlID(), (UINT)AFX_IDW_DOCKBAR_FLOAT);
    EXPECT_TRUE(bar.GetDockSiteFrame() == NULL);

    // A caption at the top: the client area loses its height and one more pixel.
    bar.SetWindowPos(NULL, 10, 10, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    afxtest::PumpPending();
    CRect rcClient = ClientInWindow(bar);
    int T = bar.GetCaptionHeightAtTop();
    EXPECT_EQ(T, ::GetSystemMetrics(SM_CYSMCAPTION) + 1);
    // The caption spans the full width of 200. With a caption height T of 24, for example, the
    // client area runs from 25 to 120 and is 95 pixels high.
    EXPECT_EQ(bar.GetNcGripperRect(), CRect(0, 0, 200, T));
    EXPECT_EQ(rcClient, CRect(0, T + 1, 200, 120));
    EXPECT_TRUE(bar.GetNcRowResizerRect().IsRectEmpty());
    EXPECT_TRUE(bar.GetNcNextSplitterRect().IsRectEmpty());

    // WM_CLOSE does not close (or hide) a bar.
    bar.SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(bar.m_hWnd));
    EXPECT_NE(bar.GetStyle() & WS_VISIBLE, 0u);
    EXPECT_NE(bar.m_nOptionBits & 0x10, 0);
    // Destroying the host takes the bar's window with it, so both C++ objects go out of scope
    // without a window.
    host.DestroyWindow();
}

/////////////////////////////////////////////////////////////////////////////
// Frame bars

TEST(ControlBar, CollectFrameBarsFilters)
{
    // Two bars in the frame, on different sides, and a standalone bar in another window that no
    // filter for this frame may report.
    FrameFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 3011, _T("A")));
    ASSERT_TRUE(f.AddBar(b, 3012, _T("B"), AFX_IDW_DOCKBAR_LEFT));
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), _T("Host"), WS_POPUP, CRect(0, 0, 100, 100), NULL, 0));
    CExtControlBar standalone;
    ASSERT_TRUE(standalone.Create(_T("S"), &host, 3013, BAR_STYLE));
    f.Layout();

    CArray<CControlBar*, CControlBar*> arr;
    // All twelve filter bits are set and no bar is excluded, so this gives every toolkit bar of
    // the frame. The array is emptied by each call; the tests below reuse it without clearing it.
    CExtControlBar::CollectFrameBars(NULL, &f.frame, arr, 0xFFF);
    ASSERT_EQ(arr.GetSize(), 2);
    EXPECT_EQ(arr[0], &a); // creation order
    EXPECT_EQ(arr[1], &b);
    // Filters lacking a kind, a visibility or a window-visibility bit give nothing.
    for (DWORD dwFilter : {0xFF8u, 0xCFFu, 0x3FFu}) {
        // The filter falls into groups, and each must have a matching bit. 0xFF8 lacks bits 0 to
        // 2, 0xCFF lacks bits 8 and 9, 0x3FF lacks bits 10 and 11; one empty group is enough to
        // reject both bars.
        CExtControlBar::CollectFrameBars(NULL, &f.frame, arr, dwFilter);
        EXPECT_EQ(arr.GetSize(), 0) << std::hex << dwFilter;
    }
    // Top side only, resizable not minimised, visible.
    CExtControlBar::CollectFrameBars(NULL, &f.frame, arr, 0x004 | 0x008 | 0x100 | 0x400);
    // The filter has one bit from each group and 0x008 as its only side, so b, docked at the left,
    // drops out.
    ASSERT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr[0], &a);
    // Excluding a bar.
    CExtControlBar::CollectFrameBars(&a, &f.frame, arr, 0xFFF);
    ASSERT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr[0], &b);
    // First hit at a point: bit 15 yields at most one bar.
    CRect rcB = WndRect(b);
    // 0x857C is 0x8000, 0x400, 0x100 and 0x07C together. The point is in screen coordinates and
    // lies in the middle of b, so a is not hit.
    CExtControlBar::CollectFrameBars(NULL, &f.frame, arr, 0x857C, rcB.CenterPoint());
    ASSERT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr[0], &b);
    // Hidden bars pass only with bit 9.
    f.frame.ShowControlBar(&a, FALSE, FALSE);
    // 0x5FF has bit 8 but not bit 9, so the hidden bar a is left out while b still passes.
    CExtControlBar::CollectFrameBars(NULL, &f.frame, arr, 0x5FF);
    ASSERT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr[0], &b);

    EXPECT_TRUE(a.IsDockedAtTop());
    EXPECT_EQ(a.GetSafeDockBarDlgCtrlID(), (UINT)AFX_IDW_DOCKBAR_TOP);
    EXPECT_TRUE(b.IsDockedAtLeft());
    EXPECT_TRUE(b.IsDockedVertically());
    host.DestroyWindow();
}

// Follows a size through the three sources a bar has: the two docked sizes, the floating size and
// the length of the dock bar. Fixed layout reads the docked sizes, dynamic layout writes or
// answers the floating size unless a docking mode is given.
TEST(ControlBar, FixedAndDynamicLayoutSizes)
{
    FrameFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3020, _T("Bar")));
    f.Layout();
    // Fixed layout: the docked sizes, raised to the minimal ones.
    bar.m_sizeHorzDock = CSize(1, 1);
    // The size of 1 by 1 is below the minimum, so it is raised. The raised size is also stored
    // back, as the check of m_sizeHorzDock shows, so a call that only asks can change the bar.
    CSize size = bar.CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(size, CSize(bar.GetMinimalWidth(), bar.GetMinimalHeight()));
    EXPECT_EQ(bar.m_sizeHorzDock, size);
    bar.m_sizeVertDock = CSize(170, 210);
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, FALSE), CSize(170, 210));
    // When stretched, the length is replaced by 32767 and the thickness is kept: the width for a
    // horizontal bar, the height for a vertical one.
    EXPECT_EQ(bar.CalcSizeForState(true, true), CSize(32767, size.cy));
    EXPECT_EQ(bar.CalcSizeForState(false, true), CSize(170, 32767));
    // Without a docking mode the floating size is set and answered.
    EXPECT_EQ(bar.CalcDynamicLayout(130, LM_HORZ | LM_COMMIT), CSize(130, 200));
    // LM_LENGTHY makes the given length the height. The width of 130 set by the previous call
    // stays, so the floating size goes from (130, 200) to (130, 90).
    EXPECT_EQ(bar.CalcDynamicLayout(90, LM_HORZ | LM_LENGTHY | LM_MRUWIDTH), CSize(130, 90));
    // Docked with a negative length: a single bar takes the dock bar's length.
    bar.m_sizeHorzDock = CSize(100, 120);
    CDockBar* pDock = f.DockBar(AFX_IDW_DOCKBAR_TOP);
    int nAvail = CExtControlBar::GetDockBarAvailableLength(pDock, true);
    // The bar is set to a width of 100, so the dock bar must be clearly longer. Otherwise the
    // check below could not tell the dock bar's length from the bar's own.
    ASSERT_GT(nAvail, 300);
    // A length of -1 asks for the bar's size in its row. As the only bar there it gets the whole
    // available length instead of its stored 100, and keeps its thickness of 120.
    size = bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(size, CSize(nAvail, 120));
    f.Layout();
    EXPECT_EQ(WndRect(bar).Width(), nAvail);
    EXPECT_EQ(WndRect(bar).Height(), 120);
}

// The first resizable bar of a row does the layout for all of them: it writes the lengths and the
// thickness into the docked sizes of its neighbours too. The sum of the lengths must equal the
// length of the dock bar exactly, and the thickness becomes the largest in the row.
TEST(ControlBar, RowLayoutSharesTheLengthAndEqualisesTheThickness)
{
    FrameFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 3021, _T("A")));
    ASSERT_TRUE(f.AddBar(b, 3022, _T("B"), AFX_IDW_DOCKBAR_TOP, true));
    f.Layout();
    CDockBar* pDock = f.DockBar(AFX_IDW_DOCKBAR_TOP);
    int nAvail = CExtControlBar::GetDockBarAvailableLength(pDock, true);
    EXPECT_TRUE(a.IsFirstInRow(false));
    EXPECT_FALSE(b.IsFirstInRow(false));
    EXPECT_TRUE(b.IsLastInRow(true));

    struct Case
    {
        // The widths asked for and the thicknesses of both bars. The three rows cover two bars
        // that are too wide, a bar that cannot give way, and two bars that leave space over.
        int a, b, thickA, thickB;
    } cases[] = {
        {400, 400, 150, 80},                // both shrink, one pixel at a time
        {a.GetMinimalWidth(), 700, 90, 60}, // only the one above its minimum shrinks
        {100, 100, 70, 70},                 // both grow
    };
    for (const Case& c : cases) {
        // The sizes are written straight into the docked sizes, so that each case starts from a
        // row that does not fit, whatever the last case left.
        a.m_sizeHorzDock = CSize(c.a, c.thickA);
        b.m_sizeHorzDock = CSize(c.b, c.thickB);
        // The first resizable bar of the row lays the row out.
        b.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        // A call on the second bar must not lay the row out; if each bar did so, the row would be
        // changed several times in one frame layout.
        EXPECT_EQ(b.m_sizeHorzDock.cx, c.b) << "not the first bar";
        a.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        // In the first case 400 + 400 is more than a frame 640 wide can hold, so the row shrinks;
        // in the last 100 + 100 is less and the row grows. No pixel may be lost in either
        // direction.
        EXPECT_EQ(a.m_sizeHorzDock.cx + b.m_sizeHorzDock.cx, nAvail) << c.a << "/" << c.b;
        // The thicker bar wins: 150 and 80 give 150 for both, 90 and 60 give 90.
        EXPECT_EQ(a.m_sizeHorzDock.cy, max(c.thickA, c.thickB));
        EXPECT_EQ(b.m_sizeHorzDock.cy, max(c.thickA, c.thickB));
        if (c.a == a.GetMinimalWidth()) {
            // The bar that is already at its minimum keeps it, so the whole shortage comes out of
            // the other bar's 700.
            EXPECT_EQ(a.m_sizeHorzDock.cx, a.GetMinimalWidth());
        } else if (c.a == c.b) {
            // The change is handed out pixel by pixel between equal bars. An odd amount leaves one
            // of them a single pixel ahead.
            EXPECT_LE(abs(a.m_sizeHorzDock.cx - b.m_sizeHorzDock.cx), 1);
        }
    }
    f.Layout();
    CRect rcA = WndRect(a), rcB = WndRect(b);
    // The stored sizes must also arrive in the windows: the bars stand edge to edge, at the same
    // top, without a gap or an overlap.
    EXPECT_EQ(rcA.right, rcB.left);
    EXPECT_EQ(rcA.top, rcB.top);
    EXPECT_EQ(rcA.Width() + rcB.Width(), nAvail);
}

// When a fixed bar takes more than the whole length, shrinking its neighbour cannot help. The
// layout then puts a row end in front of the neighbour, so the structure of the dock bar changes
// and not just its sizes.
TEST(ControlBar, RowThatDoesNotFitIsBroken)
{
    FrameFixture f;
    CExtControlBar wide, b;
    wide.m_bFixedSize = 1; // a fixed bar as wide as it is
    ASSERT_TRUE(f.AddBar(wide, 3023, _T("W")));
    ASSERT_TRUE(f.AddBar(b, 3024, _T("B"), AFX_IDW_DOCKBAR_TOP, true));
    f.Layout();
    CDockBar* pDock = f.DockBar(AFX_IDW_DOCKBAR_TOP);
    int nAvail = CExtControlBar::GetDockBarAvailableLength(pDock, true);
    // Makes the fixed bar 50 pixels longer than its dock bar, which leaves nothing for b.
    wide.SetWindowPos(NULL, 0, 0, nAvail + 50, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A NULL entry in m_arrBars ends a row, so counting them shows whether a row was split.
    int nRowEnds = 0;
    for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); ++i)
        nRowEnds += pDock->m_arrBars[i] == NULL;
    // b is the first resizable bar of the row, the fixed one before it not counting, so this call
    // lays the row out and breaks it.
    b.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    int nRowEndsAfter = 0;
    for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); ++i)
        nRowEndsAfter += pDock->m_arrBars[i] == NULL;
    EXPECT_EQ(nRowEndsAfter, nRowEnds + 1);
    // The bar now stands alone in its row.
    EXPECT_EQ(pDock->m_arrBars[pDock->FindBar(&b) - 1], (void*)NULL);
    EXPECT_TRUE(b.IsSingleInRow(false, true));
}

/////////////////////////////////////////////////////////////////////////////
// Non-client parts, hit tests and painting

namespace {

// A bar that shows no splitters wherever it docks.
class CNoSplitterBar : public CExtControlBar
{
public:
    // Without splitters the client area reaches the right and bottom edges of the window, so the
    // expected rectangles in the test below depend on the caption alone.
    void GetNcSplitterVisibility(bool* pbLeft, bool* pbTop, bool* pbRight, bool* pbBottom) override
    {
        *pbLeft = *pbTop = *pbRight = *pbBottom = false;
    }
};

} // namespace

// The caption and the client area share the window between them. Option bit 0 decides whether a
// horizontally docked bar has its caption at the top or a gripper at the left, and one pixel
// separates either from the client area.
TEST(ControlBar, NonClientPartsOfDockedBars)
{
    FrameFixture f;
    CNoSplitterBar top, left;
    ASSERT_TRUE(f.AddBar(top, 3030, _T("Oben")));
    ASSERT_TRUE(f.AddBar(left, 3031, _T("Links"), AFX_IDW_DOCKBAR_LEFT));
    f.Layout();
    int T = top.GetCaptionHeightAtTop(), G = top.GetGripperWidthAtLeft();
    // Caption at the top (option bit 0); no splitters.
    CRect rcWnd = WndRect(top);
    EXPECT_EQ(top.GetNcGripperRect(), CRect(0, 0, rcWnd.Width(), T));
    EXPECT_EQ(ClientInWindow(top), CRect(0, T + 1, rcWnd.Width(), rcWnd.Height()));
    EXPECT_TRUE(top.GetNcRowResizerRect().IsRectEmpty());
    // The minimal height is what the caption and one separator need.
    EXPECT_EQ(top.GetMinimalHeight(), top.GetSeparatorHeight() + T);
    // Docked at the left the caption stays at the top.
    rcWnd = WndRect(left);
    EXPECT_EQ(left.GetNcGripperRect(), CRect(0, 0, rcWnd.Width(), T));
    // Without option bit 0 a horizontally docked bar has its gripper at the left.
    top.m_nOptionBits &= ~0x01;
    // The option bit was changed directly in the field, so the non-client area has to be
    // recalculated before its rectangles mean anything.
    top.RecalcNcArea();
    rcWnd = WndRect(top);
    EXPECT_EQ(top.GetNcGripperRect(), CRect(0, 0, G, rcWnd.Height()));
    EXPECT_EQ(ClientInWindow(top), CRect(G + 1, 0, rcWnd.Width(), rcWnd.Height()));
    // Both start with the opposite of what is expected, so the checks would fail if the call left
    // them unwritten.
    bool bTop = true, bText = false;
    EXPECT_TRUE(top.IsBarWithGripper(&bTop, &bText));
    EXPECT_FALSE(bTop);
    EXPECT_TRUE(bText);
    // The buttons stand at the top of a gripper at the left; its text runs
    // below them.
    CExtBarNcAreaButton* pClose = top.GetNcAreaButton(0);
    ASSERT_TRUE(pClose != NULL && pClose->OnQueryVisibility());
    CRect rcText = top.GetNcGripperRect();
    // Trims the rectangle in place, so it has to go in as the full gripper. For a button whose
    // bottom is at 20 the text would start at 21 and keep the gripper's full width.
    top.AdjustCaptionTextRect(rcText);
    EXPECT_EQ(rcText, CRect(0, pClose->GetRect().bottom + 1, G, rcWnd.Height()));
    // Without CBRS_GRIPPER there is no caption.
    left.SetBarStyle(left.GetBarStyle() & ~CBRS_GRIPPER);
    // Changing the bar style does not replace this call; after it the client area covers the whole
    // window.
    left.RecalcNcArea();
    EXPECT_FALSE(left.IsBarWithGripper());
    EXPECT_TRUE(left.GetNcGripperRect().IsRectEmpty());
    EXPECT_EQ(ClientInWindow(left), CRect(CPoint(0, 0), WndRect(left).Size()));
}

// Checks the painting by what the theme was asked for, without looking at pixels. The rectangles
// passed to the theme are relative to the window, the same as those from the hit test side, so
// both can be compared.
TEST(ControlBar, PaintsFrameCaptionAndCloseButtonThroughTheTheme)
{
    CThemeScope theme;
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3040, _T("Meldungen")));
    f.Layout();
    // Layout and showing the frame have painted already; clearing now leaves just the calls of the
    // next message.
    theme.m_pPM->Clear();
    // A wParam of 1 stands for the whole window, so nothing is clipped away and all parts are
    // painted.
    bar.SendMessage(WM_NCPAINT, 1);
    const CExtPaintManagerRecorder::Call* pFrame = theme.m_pPM->Last("PaintDockBarClientArea");
    ASSERT_TRUE(pFrame != NULL);
    EXPECT_EQ(pFrame->m_pHelper, &bar);
    EXPECT_EQ(CRect(pFrame->m_rc), ClientInWindow(bar));
    const CExtPaintManagerRecorder::Call* pCaption = theme.m_pPM->Last("PaintGripper");
    ASSERT_TRUE(pCaption != NULL);
    EXPECT_EQ(pCaption->m_pHelper, &bar);
    CRect rcCaption = bar.GetNcGripperRect();
    // The theme gets the caption less 2 pixels at each end: for a bar 600 wide, from 2 to 598. The
    // height is not reduced.
    rcCaption.DeflateRect(2, 0);
    EXPECT_EQ(CRect(pCaption->m_rc), rcCaption);
    EXPECT_STREQ((LPCTSTR)theme.m_pPM->m_strLastCaption, _T("Meldungen"));
    EXPECT_TRUE(theme.m_pPM->m_lastCaption.Has(CExtPaintManager::BarCaptionPaintData_t::RESIZABLE));
    EXPECT_FALSE(theme.m_pPM->m_lastCaption.Has(CExtPaintManager::BarCaptionPaintData_t::SIDE_GRIPPER));
    // The text ends one pixel before the close button.
    CExtBarNcAreaButton* pClose = bar.GetNcAreaButton(0);
    ASSERT_TRUE(pClose != NULL);
    EXPECT_EQ(theme.m_pPM->m_lastCaption.TextRect.right, pClose->GetRect().left - 1);
    // Only the close button of a resizable docked bar is painted.
    EXPECT_EQ(theme.m_pPM->Count("PaintNcAreaButton"), 1);
    EXPECT_EQ(theme.m_pPM->Last("PaintNcAreaButton")->m_pHelper, pClose);
    EXPECT_EQ(theme.m_pPM->m_nLastButtonGlyph, 1);
    EXPECT_TRUE((theme.m_pPM->m_nLastButtonFlags & CExtPaintManager::NcAreaButtonPaintData_t::ENABLED) != 0);
    EXPECT_TRUE((theme.m_pPM->m_nLastButtonFlags & CExtPaintManager::NcAreaButtonPaintData_t::BAR_RESIZABLE) != 0);
    // The client background goes through the theme too.
    theme.m_pPM->Clear();
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GE(theme.m_pPM->Count("PaintControlBkgndIfTransparent"), 1);
    // Painted into a popup menu's owner area (given in screen coordinates),
    // the button lands there in the menu window's client area.
    CRect rcFrame;
    f.frame.GetClientRect(&rcFrame);
    f.frame.ClientToScreen(&rcFrame);
    // The owner rectangle has the size of the button and begins 30 to the right of and 20 below
    // the frame's client origin, in screen coordinates.
    const CRect rcOwner(rcFrame.left + 30, rcFrame.top + 20, rcFrame.left + 30 + pClose->GetRect().Width(),
                        rcFrame.top + 20 + pClose->GetRect().Height());
    CClientDC dcFrame(&f.frame);
    theme.m_pPM->Clear();
    // The call converts the screen rectangle to the client area of the window passed in, which is
    // why the button's corner is expected at (30, 20) in device units and not at its place in the
    // bar.
    pClose->PaintIntoDC(dcFrame, &f.frame, rcOwner);
    EXPECT_EQ(theme.m_pPM->Count("PaintNcAreaButton"), 1);
    EXPECT_EQ(theme.m_pPM->m_ptLastButtonDevice, CPoint(30, 20));
}

// A floating tool bar that stands for a menu being torn off gets no frame
// painted around it while the tear-off runs.
TEST(ControlBar, TornOffMenuBarIsPaintedWithoutItsFrame)
{
    // The same message is sent twice, before and during a tear-off. The first round proves that
    // the floating bar normally gets its frame, so the zero in the second round is due to the
    // tear-off.
    CThemeScope theme;
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar bar;
    bar.m_bFixedSize = 1;
    ASSERT_TRUE(f.AddBar(bar, 3042, _T("Abgerissen")));
    bar.FloatControlBar(300, 300);
    afxtest::PumpPending();
    ASSERT_TRUE(bar.IsFloating());
    theme.m_pPM->Clear();
    bar.SendMessage(WM_NCPAINT, 1);
    EXPECT_GE(theme.m_pPM->Count("PaintDockBarClientArea"), 1);
    CExtPopupMenuWnd menu;
    CExtPopupMenuWnd::TEAROFFNOTIFICATON tearOff(&menu, CPoint(300, 300));
    tearOff.m_hWndBar = bar.m_hWnd;
    // The running tear-off is found through this global and matched with the bar by its window
    // handle.
    CExtPopupMenuWnd::g_pRunningTearOff = &tearOff;
    theme.m_pPM->Clear();
    bar.SendMessage(WM_NCPAINT, 1);
    EXPECT_EQ(theme.m_pPM->Count("PaintDockBarClientArea"), 0);
    // Has to be cleared while tearOff still exists, since the global points to a local object and
    // would outlive it.
    CExtPopupMenuWnd::g_pRunningTearOff = NULL;
}

// A flash runs on while messages are pumped, switching the highlight on and off.
// FlashCaptionIsInProgress reports both whether it runs and, through its argument, whether the
// caption is lit just now.
TEST(ControlBar, FlashingCaptionTogglesItsHighlightAndStops)
{
    CThemeScope theme;
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3041, _T("Blinken")));
    f.Layout();
    EXPECT_TRUE(bar.FlashCaption(3, 20, RGB(255, 255, 255), RGB(200, 0, 0)));
    // Starts as true so that the false below is known to come from the call: a flash begins with
    // the highlight off.
    bool bHighlight = true;
    EXPECT_TRUE(bar.FlashCaptionIsInProgress(&bHighlight));
    EXPECT_FALSE(bHighlight);
    // The test has to pump here, not sleep, or the flash would not advance. The time of 400 is
    // many times the step of 20, which leaves room for late timers.
    afxtest::PumpFor(400);
    EXPECT_FALSE(bar.FlashCaptionIsInProgress());
    EXPECT_GE(theme.m_pPM->m_nHighlightPaints, 3);
    EXPECT_EQ(theme.m_pPM->m_lastCaption.FlashBkColor, RGB(200, 0, 0));
    // A count of 0 stops a running flash at once.
    EXPECT_TRUE(bar.FlashCaption(50, 20));
    // Confirms that the long flash is running before it is stopped; otherwise stopping it would
    // prove nothing.
    EXPECT_TRUE(bar.FlashCaptionIsInProgress());
    EXPECT_TRUE(bar.FlashCaption(0, 20));
    EXPECT_FALSE(bar.FlashCaptionIsInProgress(&bHighlight));
    EXPECT_FALSE(bHighlight);
    CExtControlBar noWindow;
    // A bar without a window cannot flash, and says so by answering false.
    EXPECT_FALSE(noWindow.FlashCaption(3, 20));
}

// Goes through the caption buttons from their places to their hit codes. The rectangles are
// relative to the bar's window, whereas hit tests take screen coordinates, so the window's
// top-left corner is added before each test.
TEST(ControlBar, CaptionButtonsLayoutAndHitTests)
{
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3050, _T("Knopf")));
    f.Layout();
    ASSERT_EQ(bar.GetNcAreaButtonCount(), 2);
    CExtBarNcAreaButton* pClose = bar.GetNcAreaButton(0);
    CExtBarNcAreaButton* pMenu = bar.GetNcAreaButton(1);
    EXPECT_TRUE(pClose->IsKindOf(RUNTIME_CLASS(CExtBarNcAreaButtonClose)));
    EXPECT_TRUE(pMenu->IsKindOf(RUNTIME_CLASS(CExtBarNcAreaButtonMenu)));
    EXPECT_TRUE(pClose->OnQueryVisibility());
    EXPECT_FALSE(pMenu->OnQueryVisibility()); // only floating fixed-mode bars show it
    CRect rcCap = bar.GetNcGripperRect();
    // The button is a square with 4 pixels above it, 3 below it and 3 to its right. A caption 24
    // high gives a side of 17, from 4 to 21.
    int h = rcCap.Height() - 7;
    EXPECT_EQ(pClose->GetRect(), CRect(rcCap.right - 3 - h, rcCap.top + 4, rcCap.right - 3, rcCap.bottom - 3));

    CRect rcWnd = WndRect(bar);
    CPoint ptClose = pClose->GetRect().CenterPoint() + rcWnd.TopLeft();
    CExtBarNcAreaButton* pHit = NULL;
    // The call answers the hit code and the button together, and marks the button as hovered.
    // WM_NCHITTEST goes the same way and gives the same code 8, which the later tests pass on as
    // the hit code of the press.
    EXPECT_EQ(bar.HitTestNcAreaButtons(ptClose, &pHit), 8u);
    EXPECT_EQ(pHit, pClose);
    EXPECT_TRUE(pClose->IsHover());
    EXPECT_EQ(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptClose.x, ptClose.y)), 8);
    // The rest of the caption is client area for the mouse.
    CPoint ptCaption = rcCap.TopLeft() + CPoint(5, 5) + rcWnd.TopLeft();
    EXPECT_EQ(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)), HTCLIENT);
    // Testing a point off the buttons clears the hover mark again, so a hit test is not free of
    // side effects.
    EXPECT_FALSE(pClose->IsHover());
    // With the bars frozen no button is shown.
    CExtControlBar::g_bBarsFrozen = true;
    EXPECT_FALSE(pClose->OnQueryVisibility());
    EXPECT_EQ(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptClose.x, ptClose.y)), HTCLIENT);
    // A global that all bars obey; it must be reset before the rest of this test and the tests
    // that follow.
    CExtControlBar::g_bBarsFrozen = false;

    // A vertical gripper stacks the buttons from its top, as wide as it less 6.
    bar.m_nOptionBits &= ~0x01;
    bar.RecalcNcArea();
    CRect rcGrip = bar.GetNcGripperRect();
    CRect rc = pClose->GetRect();
    // The side is the gripper's width less 3 pixels at each edge: a gripper 24 wide gives a square
    // of 18 at (3, 3).
    EXPECT_EQ(rc.Width(), rcGrip.Width() - 6);
    EXPECT_EQ(rc.Height(), rc.Width());
    EXPECT_EQ(rc.top, rcGrip.top + 3);
    EXPECT_EQ(rc.left, rcGrip.left + 3);
}

// The press alone does nothing lasting. The bar captures the mouse and decides at the release, by
// where the pointer is then, whether to hide.
TEST(ControlBar, CloseButtonHidesTheBarOnlyWhenReleasedInside)
{
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3051, _T("Zu")));
    f.Layout();
    CExtBarNcAreaButton* pClose = bar.GetNcAreaButton(0);
    CRect rcWnd = WndRect(bar);
    CPoint ptClose = pClose->GetRect().CenterPoint() + rcWnd.TopLeft();
    // Released outside: the bar stays.
    bar.SendMessage(WM_NCLBUTTONDOWN, 8, MAKELPARAM(ptClose.x, ptClose.y));
    // With the capture, the release reaches the bar even when the pointer has left the button or
    // the window.
    EXPECT_EQ(::GetCapture(), bar.m_hWnd);
    // Inside the bar's window, near its bottom-left corner, and so well away from the close button
    // at the right end of the caption.
    CPoint ptOut(rcWnd.left + 5, rcWnd.bottom - 5);
    bar.ScreenToClient(&ptOut);
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptOut.x, ptOut.y));
    EXPECT_NE(bar.GetStyle() & WS_VISIBLE, 0u);
    EXPECT_NE(::GetCapture(), bar.m_hWnd);
    // Released inside: hidden.
    bar.SendMessage(WM_NCLBUTTONDOWN, 8, MAKELPARAM(ptClose.x, ptClose.y));
    CPoint ptIn(ptClose);
    // WM_NCLBUTTONDOWN carries screen coordinates, WM_LBUTTONUP client coordinates. The same point
    // therefore has to be converted between the two messages.
    bar.ScreenToClient(&ptIn);
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptIn.x, ptIn.y));
    EXPECT_EQ(bar.GetStyle() & WS_VISIBLE, 0u);
    // The tip of the close button.
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    // The tip answers the bar's own control ID, and its window is the bar, since the button has no
    // window of its own.
    EXPECT_EQ(pClose->OnToolHitTest(CPoint(0, 0), &ti), 3051);
    EXPECT_STREQ(ti.lpszText, _T("Ausblenden"));
    EXPECT_EQ(ti.hwnd, bar.m_hWnd);
    // The text was allocated for the caller, following the convention of OnToolHitTest, so it is
    // released here.
    free(ti.lpszText);
}

// A release that no caption button takes leaves the caption button state
// to the next hit test, which finds the pointer off the buttons.
TEST(ControlBar, AReleaseOffTheCaptionButtonsLeavesTheirStateToTheHitTest)
{
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3052, _T("Zu")));
    f.Layout();
    CRect rcWnd = WndRect(bar);
    CPoint ptClose = bar.GetNcAreaButton(0)->GetRect().CenterPoint() + rcWnd.TopLeft();
    bar.SendMessage(WM_NCLBUTTONDOWN, 8, MAKELPARAM(ptClose.x, ptClose.y));
    ASSERT_EQ(::GetCapture(), bar.m_hWnd);
    // The press sets bit 0x04. The checks below follow this bit through the release and the hit
    // test.
    ASSERT_NE(bar.m_nNcFlags & 0x04, 0);
    CPoint ptOut(rcWnd.left + 5, rcWnd.bottom - 5);
    // The point is needed twice: in client coordinates for the release and, unchanged, in screen
    // coordinates for the hit test.
    CPoint ptOutClient(ptOut);
    bar.ScreenToClient(&ptOutClient);
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptOutClient.x, ptOutClient.y));
    EXPECT_NE(::GetCapture(), bar.m_hWnd);
    // The release ends the capture but leaves the bit standing. It is the hit test after it that
    // clears the bit, so code that reads the bit between the two still sees the old state.
    EXPECT_NE(bar.m_nNcFlags & 0x04, 0);
    bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptOut.x, ptOut.y));
    EXPECT_EQ(bar.m_nNcFlags & 0x04, 0);
    EXPECT_NE(bar.GetStyle() & WS_VISIBLE, 0u);
}

/////////////////////////////////////////////////////////////////////////////
// Focus, help, visibility

TEST(ControlBar, FocusChangesAskTheFrame)
{
    FrameFixture f;
    CExtControlBar bar, fixed;
    fixed.m_bFixedSize = 1;
    ASSERT_TRUE(f.AddBar(bar, 3060, _T("A")));
    ASSERT_TRUE(f.AddBar(fixed, 3061, _T("F")));
    EXPECT_TRUE(bar.IsFocusChangeAllowed(bar.m_hWnd));
    // The frame may be asked more than once for one change, so the test sets no exact number.
    EXPECT_GE(f.frame.m_nFocusQueries, 1);
    f.frame.m_nFocusAnswer = 0;
    EXPECT_FALSE(bar.IsFocusChangeAllowed(bar.m_hWnd));
    f.frame.m_nFocusAnswer = 1;
    // The refusal for a fixed-mode bar must come before the question: the count of queries stays
    // where it was, although the frame would have said yes.
    int nQueries = f.frame.m_nFocusQueries;
    EXPECT_FALSE(fixed.IsFocusChangeAllowed(fixed.m_hWnd)); // fixed-mode bars never take the focus
    EXPECT_EQ(f.frame.m_nFocusQueries, nQueries);
}

// The bar maps its own help answer to the result of the message. 25, which is 0x19, comes back as
// 0x10000 + 0x19 = 0x10019; the two negative answers -3 and -2 become 0 and -1.
TEST(ControlBar, HelpHitTestAnswers)
{
    FrameFixture f;
    CSplitterBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3062, _T("Hilfe")));
    struct
    {
        int nAnswer;
        LRESULT lExpected;
    } cases[] = {{25, 0x10019}, {-3, 0}, {-2, -1}};
    for (const auto& c : cases) {
        bar.m_nHelpAnswer = c.nAnswer;
        EXPECT_EQ(bar.SendMessage(WM_HELPHITTEST, 0, 0), c.lExpected) << c.nAnswer;
    }
}

// The menu command of a bar and its visibility belong together: the check mark follows the
// window's visible style, and the command is disabled while the bars are frozen.
TEST(ControlBar, UpdateBarCmdUIAndToggleVisibility)
{
    FrameFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3063, _T("Sicht")));
    f.Layout();
    CCmdUI ui;
    ui.m_nID = 3063;
    CButton check;
    ASSERT_TRUE(check.Create(_T("x"), WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 0, 10, 10), &f.frame, 3064));
    // With m_pOther set, the update goes to this control instead of a menu item, so its results
    // can be read from the check box.
    ui.m_pOther = &check;
    bar.UpdateBarCmdUI(&ui, true);
    EXPECT_TRUE(check.IsWindowEnabled());
    EXPECT_EQ(check.GetCheck(), 1);
    // The last argument is the state wanted, not a request to switch over. The call answers true
    // for a bar it finds and false for an unknown ID such as 3999.
    EXPECT_TRUE(CExtControlBar::FrameToggleBarVisibility(&f.frame, 3063, false));
    EXPECT_EQ(bar.GetStyle() & WS_VISIBLE, 0u);
    bar.UpdateBarCmdUI(&ui, true);
    EXPECT_EQ(check.GetCheck(), 0);
    EXPECT_TRUE(CExtControlBar::FrameToggleBarVisibility(&f.frame, 3063, true));
    EXPECT_NE(bar.GetStyle() & WS_VISIBLE, 0u);
    EXPECT_TRUE(bar.GetShowRequestFlag());
    EXPECT_FALSE(CExtControlBar::FrameToggleBarVisibility(&f.frame, 3999, true));
    CExtControlBar::g_bBarsFrozen = true;
    bar.UpdateBarCmdUI(&ui, true);
    EXPECT_FALSE(check.IsWindowEnabled());
    CExtControlBar::g_bBarsFrozen = false;
}

/////////////////////////////////////////////////////////////////////////////
// Mouse resizing between the bars of a row

namespace {

struct RowResizeCase
{
    // Live resizing changes the bars at every step, outline resizing only when it ends. This
    // decides what a cancel can still take back.
    bool bLive;
    // Pixels the border moves; positive to the right, which widens the left bar.
    int nMove;
    bool bCancel;
};

// Plays one mouse resize of the border between two bars and compares their widths. What the left
// bar gains the right one loses, so the border moves and the row's length stays.
void RunRowResize(const RowResizeCase& c)
{
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetForegroundWindow();
    f.frame.SetActiveWindow();
    CSplitterBar a, b;
    a.m_bLive = b.m_bLive = c.bLive;
    ASSERT_TRUE(f.AddBar(a, 3070, _T("A")));
    ASSERT_TRUE(f.AddBar(b, 3071, _T("B"), AFX_IDW_DOCKBAR_TOP, true));
    f.Layout();
    // The right splitter of a exists once b follows it in the row, so a has to measure its
    // non-client area again after both are docked.
    a.RecalcNcArea();
    afxtest::PumpPending();
    CRect rcA = WndRect(a), rcB = WndRect(b);
    CRect rcSplit = a.GetNcNextSplitterRect();
    ASSERT_FALSE(rcSplit.IsRectEmpty());
    EXPECT_TRUE(b.GetNcNextSplitterRect().IsRectEmpty()); // the last bar of the row has none
    CPoint pt = rcSplit.CenterPoint() + rcA.TopLeft();
    // The splitter must report itself as a right border, since this code is what the press below
    // passes on to start the resizing.
    ASSERT_EQ(a.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTRIGHT);
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpPending();
    // Posted, not sent: the press starts a loop that takes its further messages from the queue.
    // Sent at this place, the loop would run before the move and the release below had been
    // queued.
    a.PostMessage(WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(pt.x, pt.y));
    CPoint ptTo(pt.x + c.nMove, pt.y);
    ::SetCursorPos(ptTo.x, ptTo.y);
    // The real cursor and the posted message name the same point, so a step gets the same position
    // from either. The message needs it in client coordinates.
    CPoint ptClient(ptTo);
    a.ScreenToClient(&ptClient);
    a.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    if (c.bCancel)
        a.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    else
        a.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    afxtest::PumpPending();
    EXPECT_FALSE(a.IsRowRecalcing());
    f.Layout();
    CRect rcA2 = WndRect(a), rcB2 = WndRect(b);
    // Cancelling takes back an outline, which has changed nothing so far, so the move counts as 0.
    // In live mode the steps are applied already and the full move is expected.
    int nExpected = c.bCancel && !c.bLive ? 0 : c.nMove;
    EXPECT_EQ(rcA2.Width(), rcA.Width() + nExpected) << "live " << c.bLive;
    EXPECT_EQ(rcB2.Width(), rcB.Width() - nExpected);
    EXPECT_EQ(rcA2.right, rcB2.left);
    afxtest::PumpPending();
}

} // namespace

TEST(ControlBar, RowRecalcingMovesTheBorderBetweenNeighbours)
{
    // The cases are a live move by 40 that widens a, an outline move by -30 that narrows it, and
    // an outline move by 25 that Esc cancels, after which both widths are as before.
    const RowResizeCase cases[] = {{true, 40, false}, {false, -30, false}, {false, 25, true}};
    for (const RowResizeCase& c : cases)
        RunRowResize(c);
}

/////////////////////////////////////////////////////////////////////////////
// Frame notifications

namespace {

// A frame that measures the bars' non-client area itself, records tracked
// areas and status texts, and answers bars menu events.
class CNotifyFrame : public CTestFrame
{
public:
    int m_nNcQueries = 0, m_nNcPaints = 0;
    // When false the frame leaves the request unhandled, and the bar falls back on its own
    // measures and painting.
    bool m_bHandleNc = true;
    std::vector<std::pair<int, bool>> m_tracked; // kind, erase
    std::vector<UINT> m_statusIds;
    int m_nMenuEvents = 0;
    SHORT m_nLastMenuType = -1;
    UINT m_nLastMenuMsg = 0;
    bool m_bLastAfter = false;
    bool m_bBuildMenu = false; // the frame builds the bars menu itself
    // One message serves two purposes, told apart by m_pDC: without a DC the frame is asked for
    // measures, with one it is asked to paint. The bar takes the answer as given only after
    // SetHandled().
    LRESULT OnNcQuery(WPARAM wParam, LPARAM)
    {
        auto* p = reinterpret_cast<CExtControlBar::CustomNcAreaQueryData*>(wParam);
        if (!m_bHandleNc)
            return 0;
        if (p->m_pDC == NULL) {
            ++m_nNcQueries;
            // The measures are set on the bar itself, so they stay there until the bar is measured
            // again without the frame's help.
            p->m_pBar->SetSeparatorWidth(2);
            p->m_pBar->SetSeparatorHeight(2);
            p->m_pBar->SetCaptionHeightAtTop(11);
        } else {
            ++m_nNcPaints;
        }
        p->SetHandled();
        return 0;
    }
    // Bit 0 of the flags tells erasing from drawing. The order of the entries matters to the
    // tests, since every outline drawn has to be erased again.
    LRESULT OnTracked(WPARAM wParam, LPARAM)
    {
        auto* p = reinterpret_cast<CExtControlBar::DrawTrackedAreaData*>(wParam);
        m_tracked.emplace_back(p->m_nKind, (p->m_nFlags & 1) != 0);
        return 0;
    }
    // Called before the menu is filled and again after it, told apart by bit 0 of the flags.
    // Returning 1 reports the event as handled.
    LRESULT OnMenuEvent(WPARAM wParam, LPARAM)
    {
        auto* p = reinterpret_cast<CExtControlBar::POPUP_MENU_EVENT_DATA*>(wParam);
        ++m_nMenuEvents;
        m_nLastMenuType = p->m_nHelperNotificationType;
        m_nLastMenuMsg = p->m_nMsgID;
        m_bLastAfter = (p->m_nFlags & 1) != 0;
        // Builds the menu itself: a separator pair, one item, a separator.
        if (m_bBuildMenu && !m_bLastAfter && p->m_pPopupMenuWnd != NULL) {
            // Two separators in a row, then an item and one more separator: four entries that the
            // toolkit has to reduce to two.
            p->m_pPopupMenuWnd->ItemInsert(0);
            p->m_pPopupMenuWnd->ItemInsert(0);
            p->m_pPopupMenuWnd->ItemInsertSpecific(3090, -1, _T("Eigene"), NULL, NULL, 0, m_hWnd);
            p->m_pPopupMenuWnd->ItemInsert(0);
        }
        return 1;
    }
    // Notes the ID and stops there, without the frame's own handling, so the list holds the status
    // texts in the order in which they were asked for.
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM)
    {
        m_statusIds.push_back((UINT)wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyFrame, CTestFrame)
ON_REGISTERED_MESSAGE(CExtControlBar::g_nMsgCustomNcAreaQuery, OnNcQuery)
ON_REGISTERED_MESSAGE(CExtControlBar::g_nMsgDrawTrackedArea, OnTracked)
ON_REGISTERED_MESSAGE(CExtControlBar::g_nMsgConstructPopupMenu, OnMenuEvent)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

struct NotifyFixture
{
    CNotifyFrame frame;
    NotifyFixture()
    {
        EXPECT_TRUE(frame.Create(NULL, _T("Meldungen"), WS_OVERLAPPEDWINDOW, CRect(60, 60, 700, 540)));
        frame.EnableDocking(CBRS_ALIGN_ANY);
    }
    ~NotifyFixture()
    {
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
    }
    // As in FrameFixture, but always at the top and with the same title for every bar; the tests
    // that use it tell bars apart by their objects.
    bool AddBar(CExtControlBar& bar, UINT nID, bool bSameRow = false)
    {
        if (!bar.Create(_T("Leiste"), &frame, nID, BAR_STYLE))
            return false;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        if (bSameRow)
            static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP))->DockControlBarInLastRow(&bar);
        else
            frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
        return true;
    }
    void Layout()
    {
        // Two passes and then the pending messages, so that the sizes are settled before anything
        // is measured.
        frame.RecalcLayout();
        frame.RecalcLayout();
        afxtest::PumpPending();
    }
};

} // namespace

// With the global switch on, the bar asks the dock site frame before it uses its own measures, and
// offers it the painting as well. The frame here answers with a caption height no bar would arrive
// at by itself.
TEST(ControlBar, FrameMeasuresAndPaintsTheNonClientAreaWhenAsked)
{
    NotifyFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3080));
    CExtControlBar::g_bAskFrameForNcMetrics = true;
    f.Layout();
    bar.RecalcNcArea();
    EXPECT_GT(f.frame.m_nNcQueries, 0);
    EXPECT_EQ(bar.GetCaptionHeightAtTop(), 11);
    EXPECT_EQ(bar.GetNcGripperRect().Height(), 11);
    // The frame's caption height of 11 and the one pixel that separates it from the client area
    // give 12.
    EXPECT_EQ(ClientInWindow(bar).top, 12);
    bar.SendMessage(WM_NCPAINT, 1);
    EXPECT_GT(f.frame.m_nNcPaints, 0);
    // Switching the option off is not enough to undo the measures the frame set. Recalculating
    // brings the bar back to the height it derives from the system.
    CExtControlBar::g_bAskFrameForNcMetrics = false;
    bar.RecalcNcArea();
    EXPECT_EQ(bar.GetCaptionHeightAtTop(), ::GetSystemMetrics(SM_CYSMCAPTION) + 1);
}

// The event finds its target by itself: the frame is not passed in, and is noted in
// m_pWndInitialTarget when the event is sent. The same record is sent twice, before and after the
// menu is built.
TEST(ControlBar, PopupMenuEventGoesToTheDockSiteFrame)
{
    NotifyFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3081));
    CExtControlBar::POPUP_MENU_EVENT_DATA data(2, NULL, &bar, CPoint(-1, -1), WM_RBUTTONUP, NULL);
    EXPECT_TRUE(data.IsBarsListMenuEvent());
    EXPECT_TRUE(data.NotifyTarget(false));
    EXPECT_EQ(data.m_pWndInitialTarget, &f.frame);
    EXPECT_EQ(f.frame.m_nLastMenuType, 2);
    EXPECT_FALSE(f.frame.m_bLastAfter);
    EXPECT_TRUE(data.NotifyTarget(true));
    EXPECT_TRUE(f.frame.m_bLastAfter);
    // Event types of the bars list: 0 to 6, 11 and 14.
    for (SHORT n : {0, 6, 11, 14})
        EXPECT_TRUE(CExtControlBar::POPUP_MENU_EVENT_DATA(n, NULL, &bar, CPoint(1, 1), 0, NULL).IsBarsListMenuEvent());
    for (SHORT n : {7, 10, 13})
        EXPECT_FALSE(CExtControlBar::POPUP_MENU_EVENT_DATA(n, NULL, &bar, CPoint(1, 1), 0, NULL).IsBarsListMenuEvent());
}

// A frame that builds the bars menu itself still gets it without doubled or
// trailing separators.
TEST(ControlBar, BarsMenuTheFrameBuildsLosesDoubledAndTrailingSeparators)
{
    NotifyFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3081));
    f.frame.m_bBuildMenu = true;
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    ASSERT_TRUE(pPopup->CreatePopupMenu(f.frame.m_hWnd));
    EXPECT_TRUE(CExtControlBar::BuildBarsPopupMenu(&f.frame, pPopup, 3, &bar, WM_CONTEXTMENU, NULL));
    // Of the two leading separators one is kept, and the one behind the item is dropped. What
    // remains is a separator with ID 0 and the item 3090.
    ASSERT_EQ(pPopup->ItemGetCount(), 2);
    EXPECT_EQ(pPopup->ItemGetCmdID(0), 0u);
    EXPECT_EQ(pPopup->ItemGetCmdID(1), 3090u);
    // The menu was built but not tracked, so the test still owns it and deletes it.
    delete pPopup;
}

// A dock bar locked for measuring leaves its rows as they are: the first bar
// of a row answers its size without laying the row out.
TEST(ControlBar, LockedDockBarIsMeasuredWithoutItsRowLaidOut)
{
    NotifyFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 3093));
    ASSERT_TRUE(f.AddBar(b, 3094, true));
    f.Layout();
    CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, a.m_pDockBar);
    ASSERT_TRUE(pDock != NULL);
    ASSERT_EQ(b.m_pDockBar, a.m_pDockBar);
    const CSize sizeA = a.m_sizeHorzDock, sizeB = b.m_sizeHorzDock;
    // Makes the row 40 pixels too long, which an ordinary layout would correct at once.
    a.m_sizeHorzDock.cx += 40;
    // The call answers the state before it, and that state is put back below. Nested locks stay
    // correct this way, which they would not if the lock were simply released.
    const bool bWasLocked = pDock->LockLayout(true);
    a.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(a.m_sizeHorzDock.cx, sizeA.cx + 40);
    EXPECT_EQ(b.m_sizeHorzDock, sizeB);
    pDock->LockLayout(bWasLocked);
    // Unlocked, the row fits its length again.
    a.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    // The surplus of 40 is gone and the sum is the old one. How it is shared between the two bars
    // is left open here.
    EXPECT_EQ(a.m_sizeHorzDock.cx + b.m_sizeHorzDock.cx, sizeA.cx + sizeB.cx);
}

// A right click on a bar's caption or in a tool bar's client area opens the
// bars menu announced with WM_RBUTTONUP; the client click shows the bar as
// the focused one while the menu is open.
TEST(ControlBar, RightClickMenusAreAnnouncedAsButtonUpAndMarkTheClickedBar)
{
    NotifyFixture f;
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetForegroundWindow();
    CExtControlBar bar;
    bar.m_bFixedSize = 1;
    ASSERT_TRUE(f.AddBar(bar, 3084));
    f.frame.m_bBuildMenu = true;
    f.Layout();
    CRect rcWnd = WndRect(bar), rcClient;
    bar.GetClientRect(&rcClient);
    bar.ClientToScreen(&rcClient);
    ::SetCursorPos(rcWnd.left + 2, rcWnd.top + 2);
    // The call returns with the menu open, so tracking it does not block the sender and the state
    // can be checked right away.
    bar.SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(rcWnd.left + 2, rcWnd.top + 2));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    // A click on the caption is announced as type 2, one in the client area as type 1. The message
    // passed along is WM_RBUTTONUP in both, though the first came as WM_NCRBUTTONUP.
    EXPECT_EQ(f.frame.m_nLastMenuType, 2);
    EXPECT_EQ(f.frame.m_nLastMenuMsg, (UINT)WM_RBUTTONUP);
    EXPECT_FALSE(bar.IsBarWithFocus());
    CExtPopupMenuWnd::CancelMenuTracking();
    // Cancelling takes effect while messages are pumped. The first menu must be gone before the
    // second click, or the checks after it could see the old one.
    afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 3000);
    CPoint pt = rcClient.CenterPoint();
    ::SetCursorPos(pt.x, pt.y);
    bar.ScreenToClient(&pt);
    bar.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(f.frame.m_nLastMenuType, 1);
    EXPECT_EQ(f.frame.m_nLastMenuMsg, (UINT)WM_RBUTTONUP);
    EXPECT_TRUE(bar.IsBarWithFocus());
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 3000);
}

// Resizing with an outline changes no bar until the end, so the frame is asked to draw a tracker
// in the meantime. Draws and erases have to match up one to one, or a line would stay on the
// screen.
TEST(ControlBar, OutlineRecalcingDrawsAndErasesItsTrackerThroughTheFrame)
{
    NotifyFixture f;
    f.frame.m_bHandleNc = false;
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetForegroundWindow();
    CSplitterBar a, b;
    ASSERT_TRUE(f.AddBar(a, 3082));
    ASSERT_TRUE(f.AddBar(b, 3083, true));
    f.Layout();
    a.RecalcNcArea();
    afxtest::PumpPending();
    CRect rcA = WndRect(a);
    CPoint pt = a.GetNcNextSplitterRect().CenterPoint() + rcA.TopLeft();
    ::SetCursorPos(pt.x, pt.y);
    // As in the other resizing tests the press is posted, so that the move and the release are
    // already queued when its loop looks for them.
    a.PostMessage(WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(pt.x, pt.y));
    ::SetCursorPos(pt.x + 20, pt.y);
    CPoint ptClient(pt.x + 20, pt.y);
    a.ScreenToClient(&ptClient);
    a.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    a.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    afxtest::PumpPending();
    // Drawn at the start, erased and drawn at the move, erased at the end.
    ASSERT_EQ(f.frame.m_tracked.size(), 4u);
    EXPECT_EQ(f.frame.m_tracked[0], std::make_pair(0, false));
    EXPECT_EQ(f.frame.m_tracked[1], std::make_pair(0, true));
    EXPECT_EQ(f.frame.m_tracked[2], std::make_pair(0, false));
    EXPECT_EQ(f.frame.m_tracked[3], std::make_pair(0, true));
}

namespace {

class CFocusCountBar : public CExtControlBar
{
public:
    int m_nFocused = 0;
    // Counts the focus messages of the bar itself. The bar passes the focus on to its first child,
    // so asking for the focused window afterwards would not show that the bar had it in between.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETFOCUS)
            ++m_nFocused;
        return CExtControlBar::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// A press on the caption might be the start of a drag, so the bar waits for what follows. A
// release without a move must leave the focus set and no trace of a drag: no tracking flags, no
// capture, no dragged bar and no status text.
TEST(ControlBar, PressAndReleaseOnTheCaptionFocusesTheFirstChildWithoutDragging)
{
    NotifyFixture f;
    f.frame.m_bHandleNc = false;
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetForegroundWindow();
    CFocusCountBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3084));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &bar, 3085));
    f.Layout();
    CRect rcWnd = WndRect(bar);
    CPoint pt = bar.GetNcGripperRect().TopLeft() + CPoint(8, 5) + rcWnd.TopLeft();
    ::SetCursorPos(pt.x, pt.y);
    CPoint ptClient(pt);
    bar.ScreenToClient(&ptClient);
    // The release is queued before the press is sent. The press does not return until its waiting
    // loop has ended, and the release is what ends that loop.
    bar.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
    EXPECT_EQ(bar.m_nTrackFlags & 0x0C, 0);
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
    EXPECT_NE(::GetCapture(), bar.m_hWnd);
    for (UINT nID : f.frame.m_statusIds)
        EXPECT_NE(nID, (UINT)IDS_EXT_BAR_DRAG_STATUS); // no drag, no drag status
    // Pressed again with the focus inside it, the bar takes the focus again.
    const int nFocused = bar.m_nFocused;
    // The number so far is not fixed, only that there was at least one. The second press is then
    // measured against it and has to add exactly one.
    EXPECT_GE(nFocused, 1);
    bar.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    EXPECT_EQ(bar.m_nFocused, nFocused + 1);
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
}

namespace {

// Sends real mouse input, which passes through the system's hit testing and button state, unlike a
// posted message. The move flag is set each time, so a press or a release happens at the given
// point.
void SendMouse(DWORD dwFlags, CPoint ptScreen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 over the width of the primary screen. At 1920 pixels, x
    // = 960 becomes 960 * 65535 / 1919, rounded 32785, and the last pixel, 1919, becomes 65535.
    in.mi.dx = MulDiv(ptScreen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(ptScreen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    ::SendInput(1, &in, sizeof(in));
}

bool g_bDraggingAtEscape = false;

// A one-shot timer: it removes itself first. It runs from inside the drag's own loop, where the
// test body cannot act, and notes whether a drag was going on at that moment.
void CALLBACK PressEscape(HWND, UINT, UINT_PTR nID, DWORD)
{
    ::KillTimer(NULL, nID);
    // NULL when no drag has begun; no key is posted then, and the test fails on the flag below
    // instead of on a side effect.
    CExtControlBar* pBar = CExtControlBar::GetDraggingBar();
    g_bDraggingAtEscape = pBar != NULL;
    if (pBar != NULL)
        pBar->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

CPoint g_ptDragTo;

// Moves the pointer a while after the press, from a timer, because the press has the bar waiting
// in its loop by then.
void CALLBACK MoveMouse(HWND, UINT, UINT_PTR nID, DWORD)
{
    ::KillTimer(NULL, nID);
    SendMouse(0, g_ptDragTo);
}

// Ends any modal loop that a failing test would leave running.
bool g_bRescued = false;

void CALLBACK Rescue(HWND, UINT, UINT_PTR nID, DWORD)
{
    ::KillTimer(NULL, nID);
    // Noted so that a test which got through only because of the rescue still fails.
    g_bRescued = true;
    if (HWND h = ::GetCapture())
        ::SendMessage(h, WM_CANCELMODE, 0, 0);
}

} // namespace

// Runs a real drag from input: the move comes after 150 ms, Esc after 500 ms and the rescue after
// 3000 ms. The bar must end where it stood, and the flags checked last prove that a drag had
// really begun.
TEST(ControlBar, EscapeCancelsADrag)
{
    NotifyFixture f;
    f.frame.m_bHandleNc = false;
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetForegroundWindow();
    // Above the windows of other programs on the display, so that the mouse reaches it.
    f.frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3086));
    f.Layout();
    CRect rcBefore = WndRect(bar);
    CPoint pt = bar.GetNcGripperRect().TopLeft() + CPoint(8, 5) + rcBefore.TopLeft();
    SendMouse(0, pt);
    afxtest::PumpFor(50);
    // Press on the caption, move past the threshold; Esc arrives while dragging.
    UINT_PTR nRescue = ::SetTimer(NULL, 0, 3000, Rescue);
    g_ptDragTo = pt + CPoint(30, 40);
    ::SetTimer(NULL, 0, 150, MoveMouse);
    ::SetTimer(NULL, 0, 500, PressEscape);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    // Set after the press but before any message is pumped. The timer callbacks run while pumping,
    // so none of them can have written the flags yet.
    g_bDraggingAtEscape = g_bRescued = false;
    DWORD dwStart = ::GetTickCount();
    afxtest::PumpFor(1500);
    // A loop that ran until the rescue would take about 3000 ms. The pumping is meant to last
    // 1500, so the limit of 2500 separates the two.
    EXPECT_LT(::GetTickCount() - dwStart, 2500u);
    // Esc ended the drag, but the button still counts as pressed for the system; it has to be
    // released for the tests that follow.
    SendMouse(MOUSEEVENTF_LEFTUP, pt + CPoint(30, 40));
    afxtest::PumpFor(50);
    ::KillTimer(NULL, nRescue);
    EXPECT_EQ(bar.m_nTrackFlags & 0x0C, 0);
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
    EXPECT_NE(::GetCapture(), bar.m_hWnd);
    f.Layout();
    EXPECT_EQ(WndRect(bar), rcBefore);
    EXPECT_TRUE(bar.IsDockedAtTop());
    // The drag showed its status text and the idle text after it.
    auto itDrag = std::find(f.frame.m_statusIds.begin(), f.frame.m_statusIds.end(), (UINT)IDS_EXT_BAR_DRAG_STATUS);
    ASSERT_TRUE(itDrag != f.frame.m_statusIds.end());
    // The search begins at the drag text, so an idle text shown before the drag does not count.
    EXPECT_TRUE(std::find(itDrag, f.frame.m_statusIds.end(), (UINT)AFX_IDS_IDLEMESSAGE) != f.frame.m_statusIds.end());
    EXPECT_TRUE(g_bDraggingAtEscape);
    EXPECT_FALSE(g_bRescued);
}

// A hidden bar remembers the width it had, and its neighbours take over the space. When shown
// again it takes that width back in equal parts: of 200 pixels each of the two gives 100, of 201
// one gives a pixel more.
TEST(ControlBar, HiddenBarGetsItsExtentBackFromItsNeighbours)
{
    NotifyFixture f;
    f.frame.m_bHandleNc = false;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar a, b, c;
    ASSERT_TRUE(f.AddBar(a, 3087));
    ASSERT_TRUE(f.AddBar(b, 3088, true));
    ASSERT_TRUE(f.AddBar(c, 3089, true));
    f.Layout();
    int nB = WndRect(b).Width();
    f.frame.ShowControlBar(&b, FALSE, FALSE);
    f.Layout();
    EXPECT_EQ(b.m_nHiddenExtent, nB);
    // Measured while b is hidden, when a and c have its space; their losses below are counted from
    // here.
    int nA = a.m_sizeHorzDock.cx, nC = c.m_sizeHorzDock.cx;
    f.frame.ShowControlBar(&b, TRUE, FALSE);
    f.Layout();
    // The remembered extent is used up once, so a later layout does not take it from the
    // neighbours again.
    EXPECT_EQ(b.m_nHiddenExtent, 0);
    // Taken evenly from the two others, never below their minimum + 1.
    EXPECT_LE(abs((nA - a.m_sizeHorzDock.cx) - (nC - c.m_sizeHorzDock.cx)), 1);
    EXPECT_GE(a.m_sizeHorzDock.cx, a.GetMinimalWidth() + 1);
    EXPECT_GE(c.m_sizeHorzDock.cx, c.GetMinimalWidth() + 1);
    EXPECT_LE(abs(WndRect(b).Width() - nB), 1);
}

// The third argument marks the start of an event and the fourth its end. Between the two, the
// event is held by every bar of the frame, so any of them can be asked what is going on.
TEST(ControlBar, LayoutEventsAreKeptUntilTheirFinalCall)
{
    NotifyFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 3090));
    ASSERT_TRUE(f.AddBar(b, 3091));
    a.NotifyLayoutEvent(&a, 3, true, false);
    EXPECT_EQ(a.GetLayoutEventInProgress(), 3);
    EXPECT_EQ(b.GetLayoutEventInProgress(), 3); // every bar of the frame hears it
    a.NotifyLayoutEvent(&a, 2, true, false);    // one at a time
    EXPECT_EQ(b.GetLayoutEventInProgress(), 3);
    // The end of an event that was not accepted has no effect: type 2 was turned away while 3 was
    // running, so its final call must not end 3.
    a.NotifyLayoutEvent(&a, 2, false, true);
    EXPECT_EQ(b.GetLayoutEventInProgress(), 3);
    a.NotifyLayoutEvent(&a, 3, false, true);
    EXPECT_EQ(a.GetLayoutEventInProgress(), 0);
    EXPECT_EQ(b.GetLayoutEventInProgress(), 0);
    EXPECT_EQ(a.m_nShownBits & 1, 1);
}

// Pulls the lower edge of a and expects both bars of the row to follow. It runs once live and once
// with an outline, and the result has to be the same.
TEST(ControlBar, RowResizingChangesTheThicknessOfTheRow)
{
    for (bool bLive : {true, false}) {
        FrameFixture f;
        f.frame.ShowWindow(SW_SHOW);
        f.frame.SetForegroundWindow();
        f.frame.SetActiveWindow();
        CSplitterBar a, b;
        a.m_bLive = b.m_bLive = bLive;
        a.m_bRowResizer = b.m_bRowResizer = true;
        ASSERT_TRUE(f.AddBar(a, 3092, _T("A")));
        ASSERT_TRUE(f.AddBar(b, 3093, _T("B"), AFX_IDW_DOCKBAR_TOP, true));
        f.Layout();
        a.RecalcNcArea();
        afxtest::PumpPending();
        CRect rcA = WndRect(a);
        CRect rcRow = a.GetNcRowResizerRect();
        ASSERT_FALSE(rcRow.IsRectEmpty());
        // The resizer is as high as a separator and lies along the bottom edge of the window,
        // inside the window rectangle.
        EXPECT_EQ(rcRow.Height(), a.GetSeparatorHeight());
        EXPECT_EQ(rcRow.bottom, rcA.Height());
        CPoint pt = rcRow.CenterPoint() + rcA.TopLeft();
        ASSERT_EQ(a.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTBOTTOM);
        int nThick = a.m_sizeHorzDock.cy;
        ::SetCursorPos(pt.x, pt.y);
        afxtest::PumpPending();
        // The start of the row's loop, posted ahead of its move and release in the same way as for
        // the side splitter.
        a.PostMessage(WM_NCLBUTTONDOWN, HTBOTTOM, MAKELPARAM(pt.x, pt.y));
        ::SetCursorPos(pt.x, pt.y + 30);
        CPoint ptClient(pt.x, pt.y + 30);
        a.ScreenToClient(&ptClient);
        a.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
        a.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
        afxtest::PumpPending();
        EXPECT_FALSE(a.IsRowResizing());
        // Every resizable bar of the row takes the new thickness.
        EXPECT_EQ(a.m_sizeHorzDock.cy, nThick + 30) << "live " << bLive;
        // The mouse touched a alone; b takes the new thickness because it stands in the same row.
        EXPECT_EQ(b.m_sizeHorzDock.cy, nThick + 30);
        f.Layout();
        EXPECT_EQ(WndRect(a).Height(), nThick + 30);
        EXPECT_EQ(WndRect(b).Height(), nThick + 30);
    }
}

namespace {

// A dock bar that notes its frame layouts ('S') and refreshes ('U').
std::string g_dockLog;

class CLoggingDockBar : public CExtDockBar
{
public:
    // The mark is written before the base class does its work, so anything that work logs would
    // come after the 'U'.
    void OnDynamicLayoutUpdate() override
    {
        g_dockLog += 'U';
        CExtDockBar::OnDynamicLayoutUpdate();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The frame sends this message to its bars each time it lays them out, so an 'S' marks the
        // start of a layout pass reaching this dock bar.
        if (message == WM_SIZEPARENT)
            g_dockLog += 'S';
        return CExtDockBar::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// A live step of row resizing or row recalcing refreshes the bar's dock bar
// after the frame's layout.
TEST(ControlBar, ALiveResizingStepRefreshesTheDockBarAfterTheLayout)
{
    for (bool bRecalc : {false, true}) {
        SCOPED_TRACE(bRecalc ? "row recalcing" : "row resizing");
        FrameFixture f;
        f.frame.ShowWindow(SW_SHOW);
        CLoggingDockBar dock;
        CSplitterBar a, b;
        ASSERT_TRUE(f.AddBar(a, 3094, _T("A")));
        // The frame's own dock bars cannot keep the log, so a logging one is created by hand with
        // the same ID, and both bars are docked in it.
        ASSERT_TRUE(dock.Create(&f.frame, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP,
                                AFX_IDW_DOCKBAR_TOP));
        ASSERT_TRUE(b.Create(_T("B"), &f.frame, 3095, BAR_STYLE));
        b.EnableDocking(CBRS_ALIGN_ANY);
        dock.DockControlBar(&a);
        dock.DockControlBarInLastRow(&b);
        a.m_bLive = b.m_bLive = true;
        a.m_bRowResizer = true;
        f.Layout();
        a.RecalcNcArea();
        afxtest::PumpPending();
        ASSERT_EQ(a.m_pDockBar, &dock);
        ASSERT_EQ(b.m_pDockBar, &dock);
        const CRect rcA = WndRect(a);
        const CRect rcSplit = bRecalc ? a.GetNcNextSplitterRect() : a.GetNcRowResizerRect();
        ASSERT_FALSE(rcSplit.IsRectEmpty());
        // 30 pixels along the direction in which the splitter moves: to the right for the border
        // between the bars, down for the edge of the row.
        const CPoint pt = rcSplit.CenterPoint() + rcA.TopLeft() + (bRecalc ? CSize(30, 0) : CSize(0, 30));
        ::SetCursorPos(pt.x, pt.y);
        a.m_nNcFlags &= (BYTE)~0x02;
        // Creating and docking the bars has filled the log; from here on it holds the one step
        // alone.
        g_dockLog.clear();
        // A single step is called directly, without the loop around it. It has no argument for the
        // position, which is why the cursor was placed beforehand.
        if (bRecalc)
            a.UpdateRowRecalcing();
        else
            a.UpdateRowResizing();
        EXPECT_NE(g_dockLog.find('S'), std::string::npos) << g_dockLog;
        // Takes what follows the last layout, which must be exactly two refreshes. A log of "SUU"
        // passes; "SUSU" does not, because one of its refreshes came before a layout.
        EXPECT_EQ(g_dockLog.substr(g_dockLog.find_last_of('S') + 1), "UU") << g_dockLog;
    }
}

// The text is asked for through a bar but shown by its frame, which gets the command ID as a
// status message. The idle ID goes the same way and brings back the normal text.
TEST(ControlBar, CommandStatusTextGoesToTheFrame)
{
    NotifyFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3094));
    CExtControlBar::ShowCommandStatusText(&bar, 3095);
    ASSERT_FALSE(f.frame.m_statusIds.empty());
    EXPECT_EQ(f.frame.m_statusIds.back(), 3095u);
    CExtControlBar::ShowCommandStatusText(&bar, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(f.frame.m_statusIds.back(), (UINT)AFX_IDS_IDLEMESSAGE);
}

TEST(ControlBar, CaptionButtonTipShowsOverTheCloseButton)
{
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOW);
    f.frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    f.frame.SetForegroundWindow();
    f.frame.SetActiveWindow();
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3096, _T("Tipp")));
    f.Layout();
    // The shared tip watches the cursor through its cursor source; this one
    // answers a scripted cursor (the real pointer belongs to the whole display).
    g_PopupMenuSite.DestroyTipWnd();
    CScriptedCursorTip* pOwnTip = new CScriptedCursorTip;
    // The shared site uses this window as its tip from now on, and DestroyTipWnd() further down
    // ends it; the pointer is not to be used after that.
    g_PopupMenuSite.m_pWndToolTip = pOwnTip;
    CWnd* pTip = bar.GetCaptionButtonTipWnd();
    ASSERT_TRUE(pTip == pOwnTip);
    // The platform's tool tips stay out while the toolkit's tip window serves.
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    // -1 means no tool at this point. Otherwise the platform's tip and the toolkit's would both
    // come up over the same button.
    EXPECT_EQ(bar.OnToolHitTest(CPoint(0, 0), &ti), -1);
    CExtBarNcAreaButton* pClose = bar.GetNcAreaButton(0);
    CPoint pt = pClose->GetRect().CenterPoint() + WndRect(bar).TopLeft();
    EXPECT_TRUE(bar.IsBarInActiveWindow());
    // Places the scripted cursor before it sends the move, because the tip checks the position by
    // its own source. It then waits up to 100 times 20 ms, which is 2 seconds, for the tip to
    // appear.
    const auto hoverClose = [&]() {
        pOwnTip->m_ptCursor = pt;
        bar.SendMessage(WM_NCMOUSEMOVE, 8, MAKELPARAM(pt.x, pt.y));
        for (int i = 0; i < 100 && !pTip->IsWindowVisible(); ++i)
            afxtest::PumpFor(20);
    };
    hoverClose();
    EXPECT_TRUE(pTip->IsWindowVisible());
    EXPECT_STREQ((LPCTSTR)pOwnTip->GetText(), _T("Ausblenden"));
    // The cursor leaving the button hides it.
    pOwnTip->m_ptCursor = CPoint(pt.x, pt.y + 200);
    // The tip notices by itself that the cursor has gone; no further mouse message is sent to the
    // bar.
    for (int i = 0; i < 100 && pTip->IsWindowVisible(); ++i)
        afxtest::PumpFor(20);
    EXPECT_FALSE(pTip->IsWindowVisible());
    // Moving or sizing the bar hides it.
    hoverClose();
    ASSERT_TRUE(pTip->IsWindowVisible());
    bar.SetWindowPos(NULL, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Checked without pumping in between: the tip has to be hidden by the time the size change
    // returns.
    EXPECT_FALSE(pTip->IsWindowVisible());
    g_PopupMenuSite.DestroyTipWnd();
    // Without hints there is no tip window for the bars.
    CExtControlBar::g_bCaptionButtonHints = false;
    EXPECT_TRUE(bar.GetCaptionButtonTipWnd() == NULL);
    // The switch is global, so it is put back for the other tests.
    CExtControlBar::g_bCaptionButtonHints = true;
}

// A bar squeezed to its minimum has no room for its content. When it gets the focus, the row is
// turned round: with a length of 600 and minimums of 40, widths of 40 and 560 become 560 and 40.
TEST(ControlBar, FocusMaximisesABarThatStandsAtItsMinimum)
{
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOW);
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 3097, _T("A")));
    ASSERT_TRUE(f.AddBar(b, 3098, _T("B"), AFX_IDW_DOCKBAR_TOP, true));
    f.Layout();
    int nAvail = CExtControlBar::GetDockBarAvailableLength(f.DockBar(AFX_IDW_DOCKBAR_TOP), true);
    a.m_sizeHorzDock.cx = a.GetMinimalWidth();
    // The rest of the length, so that the row already fits and the layout below has no reason to
    // change the two widths.
    b.m_sizeHorzDock.cx = nAvail - a.GetMinimalWidth();
    f.Layout();
    ASSERT_TRUE(a.IsMinimizedInRow());
    a.SetFocus();
    afxtest::PumpPending();
    EXPECT_FALSE(a.IsMinimizedInRow());
    EXPECT_EQ(b.m_sizeHorzDock.cx, b.GetMinimalWidth());
    EXPECT_EQ(a.m_sizeHorzDock.cx, nAvail - b.GetMinimalWidth());
    // Checks the windows too: the exchange has been laid out and not just stored.
    EXPECT_EQ(WndRect(a).Width() + WndRect(b).Width(), nAvail);
}

// A fixed-mode bar's caption keeps 1 pixel off both its ends and off the
// bar's edge it stands at, and so touches the client area, on every side,
// at the top (option bit 0) or at the left.
TEST(ControlBar, AFixedModeBarsCaptionTouchesItsClientAreaOnEverySide)
{
    // Runs eight times, for four sides with the option bit set and cleared, and compares the
    // caption with the client area, not with the window, as a fixed-mode bar has borders.
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    const UINT sides[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
    for (UINT nSide : sides) {
        for (bool bTopOption : {true, false}) {
            CExtControlBar bar;
            bar.m_bFixedSize = 1;
            ASSERT_TRUE(f.AddBar(bar, 3110, _T("Fest"), nSide));
            if (!bTopOption)
                bar.m_nOptionBits &= ~0x01;
            f.Layout();
            bar.RecalcNcArea();
            bool bCaptionAtTop = false;
            // The bar is asked where its caption is, since the option bit alone does not settle it
            // for each side.
            ASSERT_TRUE(bar.IsBarWithGripper(&bCaptionAtTop));
            CRect rcGrip = bar.GetNcGripperRect(), rcClient = ClientInWindow(bar);
            if (bCaptionAtTop) {
                // The caption ends exactly where the client area begins and is 1 pixel shorter at
                // both ends. A client area from 3 to 103 across gives a caption from 4 to 102.
                EXPECT_EQ(rcGrip, CRect(rcClient.left + 1, rcClient.top - bar.GetCaptionHeightAtTop(),
                                        rcClient.right - 1, rcClient.top))
                    << "side " << std::hex << nSide << " option " << bTopOption;
            } else {
                EXPECT_EQ(rcGrip, CRect(rcClient.left - bar.GetGripperWidthAtLeft(), rcClient.top + 1,
                                        rcClient.left, rcClient.bottom - 1))
                    << "side " << std::hex << nSide << " option " << bTopOption;
            }
            // The next round creates a bar with the same ID, so this one has to be out of the
            // frame first, and the layout without it done.
            bar.DestroyWindow();
            f.Layout();
        }
    }
}

namespace {

// A pane whose window rectangle is its client rectangle grown by 5 pixels.
class CFramedPane : public CWnd
{
public:
    // Adds a border of 5 pixels on each side, so a pane placed by this rule can be told from one
    // placed at the plain rectangle.
    void CalcWindowRect(LPRECT lpClientRect, UINT) override { ::InflateRect(lpClientRect, 5, 5); }
};

} // namespace

// The frame's bars are laid out in the rectangle given (a query answers what
// they leave of it); the pane left over is placed by its own rectangle
// calculation.
TEST(ControlBar, RepositionBarsLaysOutInTheGivenRectangleAndPlacesThePaneByItsOwnRule)
{
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 3111, _T("Oben")));
    f.Layout();
    CRect rcClient;
    f.frame.GetClientRect(&rcClient);
    const int nTop = WndRect(bar).Height();
    ASSERT_GT(nTop, 0);
    // Each edge is moved by a different amount, 10, 20, 30 and 40, so edges that were mixed up
    // would show in the result.
    CRect rcGiven(10, 20, rcClient.right - 30, rcClient.bottom - 40);
    CRect rc(rcGiven);
    // The 1 asks for a query: the bars are measured in the given rectangle and rc receives what is
    // left for the pane. The bar at the top takes its height off the top edge; the other three
    // edges stay.
    CExtControlBar::RepositionBarsInParent(&f.frame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, &rc, NULL, true);
    EXPECT_EQ(rc, CRect(rcGiven.left, rcGiven.top + nTop, rcGiven.right, rcGiven.bottom));
    // Without stretching the query answers the bars' total size.
    rc = rcGiven;
    CExtControlBar::RepositionBarsInParent(&f.frame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, &rc, NULL, false);
    // The answer is a size here, so its origin is (0, 0) and its height is that of the one bar.
    EXPECT_EQ(rc.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(rc.Height(), nTop);

    CFramedPane pane;
    ASSERT_TRUE(pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &f.frame, AFX_IDW_PANE_FIRST));
    // With 0 the windows are really placed, and without a rectangle the whole client area of the
    // frame is used.
    CExtControlBar::RepositionBarsInParent(&f.frame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 0, NULL, NULL, true);
    CRect rcPane = WndRect(pane);
    f.frame.ScreenToClient(&rcPane);
    // The pane gets the space below the bar, and its own calculation then widens that by 5 on
    // every side; hence -5 at the left and nTop - 5 at the top.
    EXPECT_EQ(rcPane, CRect(-5, nTop - 5, rcClient.right + 5, rcClient.bottom + 5));
    pane.DestroyWindow();
}

// A bar made directly in a mini frame that is not a floating frame of bars
// gives that mini frame the toolkit's dock bars; one in a floating frame
// gives them to the frame above it.
TEST(ControlBar, ABarMadeInAMiniFrameEnablesDockingThere)
{
    CTestFrame frame;
    ASSERT_TRUE(frame.Create(NULL, _T("Oben"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 600, 400)));
    // Allocated with new and not deleted below: a mini frame of this kind deletes itself when its
    // window is destroyed.
    CMiniFrameWnd* pMini = new CMiniFrameWnd;
    ASSERT_TRUE(pMini->Create(NULL, _T("Klein"), WS_POPUP | WS_CAPTION, CRect(100, 100, 400, 300), &frame));
    CExtControlBar bar;
    ASSERT_TRUE(bar.Create(_T("Innen"), pMini, 3112, BAR_STYLE));
    // Checks the class as well: the frame must have the toolkit's outer dock bars and not those of
    // the platform.
    EXPECT_TRUE(DYNAMIC_DOWNCAST(CExtDockOuterBar, pMini->GetControlBar(AFX_IDW_DOCKBAR_TOP)) != NULL);
    EXPECT_TRUE(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP) == NULL);
    bar.DestroyWindow();
    pMini->DestroyWindow();

    CMiniDockFrameWnd* pDockMini = new CMiniDockFrameWnd;
    ASSERT_TRUE(pDockMini->Create(&frame, 0));
    CExtControlBar floating;
    ASSERT_TRUE(floating.Create(_T("Schwebend"), pDockMini, 3113, BAR_STYLE));
    // The parent is now a floating frame, which itself belongs to the docking of the frame above.
    // The dock bars are therefore made one level up, and the floating frame stays without them.
    EXPECT_TRUE(DYNAMIC_DOWNCAST(CExtDockOuterBar, frame.GetControlBar(AFX_IDW_DOCKBAR_TOP)) != NULL);
    EXPECT_TRUE(pDockMini->GetControlBar(AFX_IDW_DOCKBAR_TOP) == NULL);
    // The bar is a local object, so its window is destroyed before the parent that would otherwise
    // take it along.
    floating.DestroyWindow();
    pDockMini->DestroyWindow();
    frame.DestroyWindow();
}

// Swapping moves the bar's whole row next to the other bar's row: after it
// when the bar stood before, before it otherwise, each ended by a row break.
TEST(ControlBar, SwapInRowMovesTheBarsRowPastTheOtherRow)
{
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOWNA);
    CExtControlBar a, b, c;
    ASSERT_TRUE(f.AddBar(a, 3120, _T("A")));
    ASSERT_TRUE(f.AddBar(b, 3121, _T("B"), AFX_IDW_DOCKBAR_TOP, true));
    ASSERT_TRUE(f.AddBar(c, 3122, _T("C")));
    f.Layout();
    CDockBar* pDock = f.DockBar(AFX_IDW_DOCKBAR_TOP);
    // Reads the dock bar's array, keeping the row ends and the three bars and leaving out whatever
    // else the array holds.
    auto order = [&] {
        std::vector<void*> v;
        for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); ++i)
            if (pDock->m_arrBars[i] == NULL || pDock->m_arrBars[i] == &a || pDock->m_arrBars[i] == &b
                || pDock->m_arrBars[i] == &c)
                v.push_back(pDock->m_arrBars[i]);
        return v;
    };
    // The starting order: a and b in one row, c in the next, with a NULL in front and after each
    // row.
    ASSERT_EQ(order(), (std::vector<void*>{NULL, &a, &b, NULL, &c, NULL}));
    // b names the row to move, and a goes along with it. The row stood before c's, so it lands
    // behind it.
    a.SwapInRow(&b, &c);
    EXPECT_EQ(order(), (std::vector<void*>{NULL, &c, NULL, &a, &b, NULL}));
    // Now the row stands behind c's and goes in front of it. This restores the first order, with
    // no row end lost or doubled.
    a.SwapInRow(&a, &c);
    EXPECT_EQ(order(), (std::vector<void*>{NULL, &a, &b, NULL, &c, NULL}));
}

// The idle update shows a bar whose show was delayed, then marks the caption
// focused while the focus is inside the bar (and repaints it when that
// changes).
TEST(ControlBar, IdleUpdateAppliesADelayedShowAndFollowsTheFocus)
{
    CThemeScope theme;
    FrameFixture f;
    f.frame.ShowWindow(SW_SHOW);
    CExtControlBar bar, other;
    ASSERT_TRUE(f.AddBar(bar, 3123, _T("Fokus")));
    ASSERT_TRUE(f.AddBar(other, 3124, _T("Anderer"), AFX_IDW_DOCKBAR_LEFT));
    CEdit edit, otherEdit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &bar, 1));
    ASSERT_TRUE(otherEdit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &other, 1));
    f.Layout();
    bar.ShowWindow(SW_HIDE);
    // Sets by hand the state that a delayed show leaves behind: the window hidden and the flag
    // saying that it is to be shown.
    bar.m_nStateFlags |= CControlBar::delayShow;
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_NE(bar.GetStyle() & WS_VISIBLE, 0u);
    // Both flags must be clear, or the next idle update would apply the change again.
    EXPECT_EQ(bar.m_nStateFlags & (CControlBar::delayShow | CControlBar::delayHide), 0u);
    f.Layout();

    f.frame.SetActiveWindow();
    edit.SetFocus();
    ASSERT_EQ(::GetFocus(), edit.m_hWnd);
    // Cleared so that the check after the idle update can tell a new caption paint from an old
    // one.
    theme.m_pPM->m_lastCaption.Source = NULL;
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(bar.IsBarWithFocus());
    EXPECT_TRUE(theme.m_pPM->m_lastCaption.Source == &bar);
    EXPECT_TRUE(theme.m_pPM->m_lastCaption.Has(CExtPaintManager::BarCaptionPaintData_t::ACTIVE));
    otherEdit.SetFocus();
    ASSERT_EQ(::GetFocus(), otherEdit.m_hWnd);
    // The second change, from focused to not focused, must repaint the caption as well, this time
    // without the ACTIVE mark.
    theme.m_pPM->m_lastCaption.Source = NULL;
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(bar.IsBarWithFocus());
    EXPECT_TRUE(theme.m_pPM->m_lastCaption.Source == &bar);
    EXPECT_FALSE(theme.m_pPM->m_lastCaption.Has(CExtPaintManager::BarCaptionPaintData_t::ACTIVE));
}

namespace {

// Frames that count the bars-menu events they receive.
template <class TBase>
class CMenuEventCounter : public TBase
{
public:
    int m_nEvents = 0;
    // The message number is registered at run time and so is compared as a value here. Returning 0
    // leaves the event unanswered; counting it is all these frames do.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtControlBar::g_nMsgConstructPopupMenu) {
            ++m_nEvents;
            return 0;
        }
        return TBase::WindowProc(message, wParam, lParam);
    }
    // The frames are locals of the test, so they must not delete themselves when their windows are
    // destroyed.
    void PostNcDestroy() override {}
};

} // namespace

// A menu event from a window in a plain mini frame goes to that mini frame;
// from a window in a floating frame of bars, to the frame above it.
TEST(ControlBar, AMenuEventGoesToTheWindowsFrameOrAboveAFloatingFrame)
{
    CMenuEventCounter<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create(NULL, _T("Oben"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 600, 400)));
    CMenuEventCounter<CMiniFrameWnd> mini;
    ASSERT_TRUE(mini.Create(NULL, _T("Klein"), WS_POPUP | WS_CAPTION, CRect(100, 100, 400, 300), &frame));
    CMenuEventCounter<CMiniDockFrameWnd> dockMini;
    ASSERT_TRUE(dockMini.Create(&frame, 0));
    // Both hosts have the same owner and an equal child window; the kind of the frame is the only
    // difference that can lead to another target.
    for (CFrameWnd* pHost : {static_cast<CFrameWnd*>(&mini), static_cast<CFrameWnd*>(&dockMini)}) {
        CWnd child;
        ASSERT_TRUE(child.Create(AfxRegisterWndClass(0), _T("Kind"), WS_CHILD, CRect(0, 0, 10, 10), pHost, 1));
        CExtControlBar::POPUP_MENU_EVENT_DATA data(0, NULL, &child, CPoint(1, 1), WM_CONTEXTMENU, NULL);
        data.NotifyTarget(false);
        child.DestroyWindow();
    }
    EXPECT_EQ(mini.m_nEvents, 1);
    EXPECT_EQ(dockMini.m_nEvents, 0);
    // The one event here comes from the child of the floating frame. The event of the plain mini
    // frame stopped there and was not passed up as well.
    EXPECT_EQ(frame.m_nEvents, 1);
    // The owned frames go before their owner; destroying the owner first would take their windows
    // with it.
    dockMini.DestroyWindow();
    mini.DestroyWindow();
    frame.DestroyWindow();
}
