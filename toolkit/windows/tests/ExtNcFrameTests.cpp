// The non-client window template over a resizable dialog and a plain window.
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

TEST(NcWindow, DialogKeepsItsLimitsAndSystemFrame)
{
    CExtNCW<CExtResizableDialog> dlg(700, (CWnd*)NULL);
    ASSERT_TRUE(dlg.Create(700, NULL));
    EXPECT_FALSE(dlg.IsNcFrameSkinned());
    EXPECT_EQ(dlg.GetNcFrameWindowHandle(), dlg.m_hWnd);
    CRect rcWnd;
    dlg.GetWindowRect(&rcWnd);
    // Shrinking stops at the initial size, for the window and for the frame's own query.
    dlg.SetWindowPos(NULL, 0, 0, rcWnd.Width() - 80, rcWnd.Height() - 50, SWP_NOMOVE | SWP_NOZORDER);
    CRect rc;
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), rcWnd.Size());
    MINMAXINFO mmi = {};
    EXPECT_TRUE(static_cast<CExtNcFrameImpl&>(dlg).ComputeMaximizedInfo(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, rcWnd.Width());
    WINDOWPLACEMENT wp;
    EXPECT_TRUE(dlg.NcFrameQuery(&wp));
    EXPECT_FALSE(dlg.NcFrameQuery(NULL));
    // The delayed theme-change request is taken by the frame and redraws the window.
    EXPECT_EQ(dlg.SendMessage(CExtNcFrameImpl::GetPaintManagerChangedMessage()), 0);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    dlg.DestroyWindow();
}

TEST(NcWindow, PlainWindowHasNoAnchorLimits)
{
    CExtNCW<CWnd> wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), NULL, 0));
    MINMAXINFO mmi = {};
    EXPECT_FALSE(wnd.ComputeMaximizedInfo(&mmi));
    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 0, 0), 0);
    wnd.DestroyWindow();
}

TEST(NcWindow, FindFrameAnswersOnlyItsOwnThread)
{
    CExtNCW<CWnd> wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), NULL, 0));
    UINT nMsg = CExtNcFrameImpl::GetFindNcFrameMessage();
    CExtNcFrameImpl* pFound = NULL;
    wnd.SendMessage(nMsg, (WPARAM)&pFound, 0);
    EXPECT_EQ(pFound, static_cast<CExtNcFrameImpl*>(&wnd));
    // A pointer handed in from another thread is not written through.
    CExtNcFrameImpl* pForeign = NULL;
    HWND hWnd = wnd.m_hWnd;
    std::atomic<bool> bDone(false);
    std::thread t([&] {
        ::SendMessage(hWnd, nMsg, (WPARAM)&pForeign, 0);
        bDone = true;
    });
    // The cross-thread send is delivered while this thread waits for messages.
    afxtest::PumpUntil([&] { return bDone.load(); }, 5000);
    t.join();
    EXPECT_EQ(pForeign, (CExtNcFrameImpl*)NULL);
    wnd.DestroyWindow();
}

namespace {
// A frame (no window yet, so the switching thread calls its theme listener in
// place) whose theme handler holds the switching thread until the frame's own
// thread has started to delete it.
class CHeldFrame : public CExtNCW<CWnd>
{
public:
    HANDLE hInside = NULL, hDeleting = NULL;
    ~CHeldFrame() override { ::SetEvent(hDeleting); }
    void OnNcFramePaintManagerChanged(CExtPaintManager*, bool bAfter) override
    {
        if (bAfter)
            return;
        ::SetEvent(hInside);
        ::WaitForSingleObject(hDeleting, 10000);
        // Time for a deletion that does not wait for this call to run on.
        ::Sleep(200);
    }
};
} // namespace

// A frame deleted on its own thread while the main thread is inside its theme
// listener's call: the frame stays whole until the call has ended (else the
// call goes on into a half-deleted frame and faults).
TEST(NcWindow, AFrameDeletedOnItsThreadWaitsForAThemeCallOfAnotherThread)
{
    HANDLE hInside = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    HANDLE hDeleting = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    HANDLE hReady = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    std::thread t([&] {
        CHeldFrame* pFrame = new CHeldFrame;
        pFrame->hInside = hInside;
        pFrame->hDeleting = hDeleting;
        ::SetEvent(hReady);
        ::WaitForSingleObject(hInside, INFINITE);
        delete pFrame;
    });
    ::WaitForSingleObject(hReady, INFINITE);
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
    t.join();
    EXPECT_EQ(::WaitForSingleObject(hDeleting, 0), WAIT_OBJECT_0);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    ::CloseHandle(hInside);
    ::CloseHandle(hDeleting);
    ::CloseHandle(hReady);
}

namespace {
// A window that counts its attachment and tear-down calls.
class CCountingWnd : public CWnd
{
public:
    int m_nSubclassed = 0, m_nDestroyed = 0;

protected:
    void PreSubclassWindow() override
    {
        ++m_nSubclassed;
        CWnd::PreSubclassWindow();
    }
    void PostNcDestroy() override { ++m_nDestroyed; }
};
} // namespace

// The frame's set-up and reset slots are the window's attachment and
// tear-down: called through the frame they run the window's own part too.
TEST(NcWindow, FrameSetupAndResetAreTheWindowsAttachmentAndTearDown)
{
    CExtNCW<CCountingWnd> wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), NULL, 0));
    EXPECT_EQ(wnd.m_nSubclassed, 1);
    CExtNcFrameImpl& frame = wnd;
    frame.SetupNcFrame();
    EXPECT_EQ(wnd.m_nSubclassed, 2);
    frame.ResetNcFrame();
    EXPECT_EQ(wnd.m_nDestroyed, 1);
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_nDestroyed, 2);
}

namespace {

// A dialog that deletes itself once its window is gone, as modeless tool
// windows do. Its memory becomes unreadable at the delete, so any later read
// of the object shows up as a fault the handler counts.
class CSelfDeletingDialog : public CExtNCW<CExtResizableDialog>
{
public:
    CSelfDeletingDialog() : CExtNCW<CExtResizableDialog>(700, (CWnd*)NULL) {}

    static void* s_pBlock;
    static size_t s_nBlock;
    static bool s_bDeleted;
    static LONG s_nTouched;

    static void* operator new(size_t n)
    {
        s_nBlock = n;
        s_pBlock = ::VirtualAlloc(NULL, n, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        return s_pBlock;
    }
    static void operator delete(void* p)
    {
        DWORD dwOld = 0;
        ::VirtualProtect(p, s_nBlock, PAGE_NOACCESS, &dwOld);
        s_bDeleted = true;
    }

    static LONG CALLBACK CountTouches(EXCEPTION_POINTERS* pInfo)
    {
        const EXCEPTION_RECORD* pRec = pInfo->ExceptionRecord;
        if (!s_bDeleted || pRec->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || pRec->NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        const ULONG_PTR nAddr = pRec->ExceptionInformation[1];
        const ULONG_PTR nBlock = (ULONG_PTR)s_pBlock;
        if (nAddr < nBlock || nAddr >= nBlock + s_nBlock)
            return EXCEPTION_CONTINUE_SEARCH;
        ++s_nTouched;
        DWORD dwOld = 0;
        ::VirtualProtect(s_pBlock, s_nBlock, PAGE_READWRITE, &dwOld);
        return EXCEPTION_CONTINUE_EXECUTION;
    }

protected:
    void PostNcDestroy() override { delete this; }
};

void* CSelfDeletingDialog::s_pBlock = NULL;
size_t CSelfDeletingDialog::s_nBlock = 0;
bool CSelfDeletingDialog::s_bDeleted = false;
LONG CSelfDeletingDialog::s_nTouched = 0;

} // namespace

TEST(NcWindow, SelfDeletingDialogIsNotTouchedAfterItsDestruction)
{
    PVOID hHandler = ::AddVectoredExceptionHandler(1, &CSelfDeletingDialog::CountTouches);
    ASSERT_TRUE(hHandler != NULL);
    auto* pDlg = new CSelfDeletingDialog;
    ASSERT_TRUE(pDlg->Create(700, NULL));
    ASSERT_TRUE(pDlg->AddAnchor(IDOK, CSize(100, 100)));
    HWND hWnd = pDlg->m_hWnd;
    pDlg->ShowWindow(SW_SHOW);
    afxtest::PumpPending();
    ::DestroyWindow(hWnd);
    ::RemoveVectoredExceptionHandler(hHandler);
    EXPECT_TRUE(CSelfDeletingDialog::s_bDeleted);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(0, CSelfDeletingDialog::s_nTouched);
    ::VirtualFree(CSelfDeletingDialog::s_pBlock, 0, MEM_RELEASE);
}
