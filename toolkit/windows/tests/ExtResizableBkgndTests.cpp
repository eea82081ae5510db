// Themed background of the window-state layer: dialog surface, colour
// messages, printing and the size gripper, under a test theme.
#include "toolkit/windows/ExtResizable.h"
#include <afxgdiscope.h>
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/core/ExtThreadState.h"
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/DibCanvas.h"
#include "toolkit/controls/ExtEdit.h"

#include <gtest/gtest.h>

namespace {

const COLORREF CLR_THEME = RGB(255, 0, 255), CLR_FACE = RGB(10, 20, 30), CLR_GRIP = RGB(0, 200, 0);
// The right part of a split background.
const COLORREF CLR_THEME_RIGHT = RGB(0, 255, 255);

void Fill(HDC hDC, const RECT& rc, COLORREF clr)
{
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    ::FillRect(hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

class CBkgndPM : public CExtPaintManager
{
public:
    bool m_bThemed = true;
    int m_nBkgnd = 0, m_nDone = 0, m_nGrip = 0;
    int m_nSplitX = 0;           // from here on the background is m_clrRight (0: not split)
    bool m_bSplitAtHalf = false; // split in the middle of the window instead
    COLORREF m_clrRight = CLR_THEME_RIGHT;
    HWND m_hWndCounted = NULL; // the window whose backgrounds m_nBkgndCounted counts
    int m_nBkgndCounted = 0;
    bool IsDialogBkgndThemed(CObject*, LPARAM) override { return m_bThemed; }
    bool PaintDockerBkgndOrFill(bool, CDC& dc, CWnd* pWnd, LPARAM) override
    {
        ++m_nBkgnd;
        if (pWnd->GetSafeHwnd() == m_hWndCounted)
            ++m_nBkgndCounted;
        RECT rc;
        ::GetClientRect(pWnd->GetSafeHwnd(), &rc);
        Fill(dc.GetSafeHdc(), rc, CLR_THEME);
        const int nSplitX = m_bSplitAtHalf ? rc.right / 2 : m_nSplitX;
        if (nSplitX > 0) {
            rc.left = nSplitX;
            Fill(dc.GetSafeHdc(), rc, m_clrRight);
        }
        return true;
    }
    void OnPaintPassDone(CObject*, LPARAM) override { ++m_nDone; }
    COLORREF GetColor(int nIndex, CObject* pHelper, LPARAM lParam) override
    {
        return nIndex == 1000 ? CLR_FACE : CExtPaintManager::GetColor(nIndex, pHelper, lParam);
    }
    void GetResizingGripperSize(SIZE& size, CObject*, LPARAM) const override
    {
        size.cx = 20;
        size.cy = 20;
    }
    void PaintResizingGripper(CDC& dc, const RECT& rc, CObject*, LPARAM) override
    {
        ++m_nGrip;
        Fill(dc.GetSafeHdc(), rc, CLR_GRIP);
    }
};

COLORREF ClientPixel(HWND hWnd, int x, int y)
{
    HDC hDC = ::GetDC(hWnd);
    COLORREF clr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return clr;
}

void Redraw(HWND hWnd)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    afxtest::PumpFor(50);
}

COLORREF BrushColor(LRESULT lBrush)
{
    LOGBRUSH lb = {};
    ::GetObject((HBRUSH)lBrush, sizeof(lb), &lb);
    return lb.lbColor;
}

// A dialog with its own paint handler, drawing a red square in a free spot.
class CPaintingDialog : public CExtResizableDialog
{
public:
    int m_nPaints = 0;
    CRect m_rcPaint;
    void OnPaint()
    {
        CPaintDC dc(this);
        ++m_nPaints;
        m_rcPaint = dc.m_ps.rcPaint;
        Fill(dc.GetSafeHdc(), CRect(20, 145, 30, 155), RGB(255, 0, 0));
    }
    DECLARE_MESSAGE_MAP()
};

class ThemedBackground : public ::testing::Test
{
protected:
    CBkgndPM* m_pPM = NULL;
    void SetUp() override
    {
        m_pPM = new CBkgndPM;
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(m_pPM));
    }
    void TearDown() override { g_PaintManager.InstallPaintManager(new CExtPaintManagerXP); }
};

} // namespace

BEGIN_MESSAGE_MAP(CPaintingDialog, CExtResizableDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(ThemedBackground, OwnPaintHandlerDrawsOverTheBackground)
{
    CPaintingDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.ShowWindow(SW_SHOWNA);
    Redraw(dlg.m_hWnd);
    EXPECT_GT(dlg.m_nPaints, 0);
    // The handler still gets the area to paint, after the theme's background.
    EXPECT_FALSE(dlg.m_rcPaint.IsRectEmpty());
    EXPECT_EQ(ClientPixel(dlg.m_hWnd, 3, 3), CLR_THEME);
    EXPECT_EQ(ClientPixel(dlg.m_hWnd, 25, 150), RGB(255, 0, 0));
    EXPECT_EQ(ClientPixel(dlg.m_hWnd, 35, 150), CLR_THEME);
    dlg.DestroyWindow();
}

TEST_F(ThemedBackground, DialogSurfaceChildrenAndGripper)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.SetWindowPos(NULL, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    Redraw(dlg.m_hWnd);
    EXPECT_GT(m_pPM->m_nBkgnd, 0);
    EXPECT_GT(m_pPM->m_nDone, 0);
    EXPECT_EQ(ClientPixel(dlg.m_hWnd, 3, 3), CLR_THEME);
    // The edit keeps its own look: children are left out of the background.
    CRect rcEdit;
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, 701), &rcEdit);
    dlg.ScreenToClient(&rcEdit);
    EXPECT_NE(ClientPixel(dlg.m_hWnd, rcEdit.CenterPoint().x, rcEdit.CenterPoint().y), CLR_THEME);

    // The gripper has the theme's size and glyph.
    HWND hGrip = dlg.GetGripperHwnd();
    ASSERT_TRUE(hGrip != NULL);
    CRect rcGrip, rcClient;
    ::GetWindowRect(hGrip, &rcGrip);
    EXPECT_EQ(rcGrip.Size(), CSize(20, 20));
    dlg.GetClientRect(&rcClient);
    dlg.ScreenToClient(&rcGrip);
    EXPECT_EQ(rcGrip.BottomRight(), rcClient.BottomRight());
    EXPECT_GT(m_pPM->m_nGrip, 0);
    EXPECT_EQ(ClientPixel(hGrip, 18, 18), CLR_GRIP);
    EXPECT_EQ(::SendMessage(hGrip, WM_NCHITTEST, 0, 0), HTBOTTOMRIGHT);
    EXPECT_EQ(::SendMessage(hGrip, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATEANDEAT);

    // An own colour replaces the theme's background.
    dlg.m_clrBackground = RGB(0, 128, 0);
    int nBkgnd = m_pPM->m_nBkgnd;
    Redraw(dlg.m_hWnd);
    EXPECT_EQ(ClientPixel(dlg.m_hWnd, 3, 3), RGB(0, 128, 0));
    EXPECT_EQ(m_pPM->m_nBkgnd - nBkgnd, 1); // only the gripper asked the theme

    // A maximized parent: the gripper neither sizes nor draws its glyph.
    dlg.m_clrBackground = (COLORREF)-1;
    dlg.ShowWindow(SW_MAXIMIZE);
    afxtest::PumpFor(50);
    EXPECT_EQ(::SendMessage(hGrip, WM_NCHITTEST, 0, 0), HTNOWHERE);
    int nGrip = m_pPM->m_nGrip;
    HDC hMem = ::CreateCompatibleDC(NULL);
    HBITMAP hBmp = ::CreateCompatibleBitmap(::GetDC(NULL), 20, 20);
    {
        CScopedSelect sel(hMem, hBmp);
        ::SendMessage(hGrip, WM_PRINTCLIENT, (WPARAM)hMem, PRF_CLIENT);
        EXPECT_EQ(m_pPM->m_nGrip, nGrip);
    }
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    dlg.DestroyWindow();
}

TEST_F(ThemedBackground, UnthemedWindowsAskTheThemeNothing)
{
    m_pPM->m_bThemed = false;
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.ShowWindow(SW_SHOWNA);
    Redraw(dlg.m_hWnd);
    EXPECT_EQ(m_pPM->m_nBkgnd, 0);
    EXPECT_NE(ClientPixel(dlg.m_hWnd, 3, 3), CLR_THEME);
    dlg.DestroyWindow();
}

TEST_F(ThemedBackground, ColourMessages)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    HWND hStatic =
        ::CreateWindowEx(0, "Static", "Text", WS_CHILD | WS_VISIBLE, 5, 5, 40, 12, dlg.m_hWnd, (HMENU)777, NULL, NULL);
    HDC hDC = ::GetDC(dlg.m_hWnd);
    EXPECT_EQ(BrushColor(dlg.SendMessage(WM_CTLCOLORDLG, (WPARAM)hDC, (LPARAM)dlg.m_hWnd)), CLR_FACE);
    ::SetBkMode(hDC, OPAQUE);
    // A static gets the painted background as a pattern, not the face colour.
    LOGBRUSH lb = {};
    ::GetObject((HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hStatic), sizeof(lb), &lb);
    EXPECT_TRUE(lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_DIBPATTERN) << lb.lbStyle;
    EXPECT_EQ(::GetBkMode(hDC), TRANSPARENT);
    // Without a themed background the face colour answers.
    m_pPM->m_bThemed = false;
    dlg.Invalidate();
    dlg.UpdateWindow();
    EXPECT_EQ(BrushColor(dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hStatic)), CLR_FACE);
    m_pPM->m_bThemed = true;
    // A read-only edit also asks with WM_CTLCOLORSTATIC: it keeps the system's answer.
    HWND hEdit = ::GetDlgItem(dlg.m_hWnd, 701);
    LRESULT lEdit = dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hEdit);
    EXPECT_NE(BrushColor(lEdit), CLR_FACE);
    ::ReleaseDC(dlg.m_hWnd, hDC);

    // An embedded (child) dialog lets statics show the theme's background through.
    CExtResizableDialog child;
    ASSERT_TRUE(child.Create(710, &dlg));
    HWND hChildStatic = ::CreateWindowEx(0, "Static", "Text", WS_CHILD | WS_VISIBLE, 5, 5, 40, 12, child.m_hWnd,
                                         (HMENU)778, NULL, NULL);
    hDC = ::GetDC(child.m_hWnd);
    EXPECT_EQ(child.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hChildStatic),
              (LRESULT)::GetStockObject(NULL_BRUSH));
    ::ReleaseDC(child.m_hWnd, hDC);
    child.DestroyWindow();
    dlg.DestroyWindow();
}

TEST_F(ThemedBackground, PrintingPaintsTheBackgroundAroundChildren)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    CRect rcClient;
    dlg.GetClientRect(&rcClient);
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rcClient.Width(), rcClient.Height());
    ::ReleaseDC(NULL, hScreen);
    {
        CScopedSelect sel(hMem, hBmp);
        CRect rcEdit;
        ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, 701), &rcEdit);
        dlg.ScreenToClient(&rcEdit);
        struct Case
        {
            LPARAM lFlags;
            bool bEditPrinted;
        } cases[] = {
            {PRF_CLIENT, false},
            {PRF_CLIENT | PRF_CHILDREN, true},
        };
        for (const Case& k : cases) {
            Fill(hMem, rcClient, RGB(0, 0, 0));
            EXPECT_EQ(dlg.SendMessage(WM_PRINTCLIENT, (WPARAM)hMem, k.lFlags), 1);
            EXPECT_EQ(::GetPixel(hMem, 3, 3), CLR_THEME);
            COLORREF clrEdit = ::GetPixel(hMem, rcEdit.CenterPoint().x, rcEdit.CenterPoint().y);
            EXPECT_NE(clrEdit, CLR_THEME) << k.lFlags;
            EXPECT_EQ(clrEdit != RGB(0, 0, 0), k.bEditPrinted) << k.lFlags;
        }
    }
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    dlg.DestroyWindow();
}

// With the frame printed too, the children land at their place in the window, below the caption.
TEST_F(ThemedBackground, PrintingWithTheFramePutsChildrenBelowTheCaption)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    CRect rcWnd, rcEdit;
    dlg.GetWindowRect(&rcWnd);
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, 701), &rcEdit);
    rcEdit.OffsetRect(-rcWnd.left, -rcWnd.top);
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rcWnd.Width(), rcWnd.Height());
    ::ReleaseDC(NULL, hScreen);
    {
        CScopedSelect sel(hMem, hBmp);
        Fill(hMem, CRect(0, 0, rcWnd.Width(), rcWnd.Height()), RGB(0, 0, 0));
        dlg.SendMessage(WM_PRINT, (WPARAM)hMem, PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
        const COLORREF clrEdit = ::GetPixel(hMem, rcEdit.CenterPoint().x, rcEdit.CenterPoint().y);
        EXPECT_NE(clrEdit, RGB(0, 0, 0));
        EXPECT_NE(clrEdit, CLR_THEME);
    }
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    dlg.DestroyWindow();
}

// Texts and check boxes of a dialog lie on the background the dialog paints, in its place: the theme's
// (here split in two colours) or the dialog's own colour, never a band of the face colour.
TEST_F(ThemedBackground, ControlsShowTheBackgroundTheDialogPaints)
{
    m_pPM->m_nSplitX = 60;
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    ::ShowWindow(::GetDlgItem(dlg.m_hWnd, 702), SW_HIDE);
    HWND hStatic = ::CreateWindowEx(0, "Static", "Text", WS_CHILD | WS_VISIBLE, 20, 50, 120, 16, dlg.m_hWnd, (HMENU)777,
                                    NULL, NULL);
    HWND hCheck = ::CreateWindowEx(0, "Button", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 20, 80, 120, 16,
                                   dlg.m_hWnd, (HMENU)778, NULL, NULL);
    HWND hDisabled = ::CreateWindowEx(0, "Static", "Off", WS_CHILD | WS_VISIBLE | WS_DISABLED, 20, 110, 120, 16,
                                      dlg.m_hWnd, (HMENU)779, NULL, NULL);
    HFONT hFont = (HFONT)dlg.SendMessage(WM_GETFONT);
    for (HWND h : {hStatic, hCheck, hDisabled})
        ::SendMessage(h, WM_SETFONT, (WPARAM)hFont, FALSE);
    dlg.SetWindowPos(NULL, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    struct Case
    {
        COLORREF clrOwn; // the dialog's own background colour (-1: the theme's)
        COLORREF clrLeft, clrRight;
    } cases[] = {
        {(COLORREF)-1, CLR_THEME, CLR_THEME_RIGHT},
        {RGB(0, 128, 0), RGB(0, 128, 0), RGB(0, 128, 0)},
    };
    for (const Case& k : cases) {
        dlg.m_clrBackground = k.clrOwn;
        Redraw(dlg.m_hWnd);
        for (HWND h : {hStatic, hCheck, hDisabled}) {
            // Bottom row, clear of text and box: x 30 lies left of the split, x 115 right of it.
            EXPECT_EQ(ClientPixel(h, 30, 15), k.clrLeft) << ::GetDlgCtrlID(h) << " own " << k.clrOwn;
            EXPECT_EQ(ClientPixel(h, 115, 8), k.clrRight) << ::GetDlgCtrlID(h) << " own " << k.clrOwn;
        }
    }
    dlg.DestroyWindow();
}

// The background the controls show is drawn once for the dialog and kept: a repaint draws it only for the
// dialog itself. It is drawn again when it may look otherwise: the dialog's size or the theme's colours
// changed (its own colour: see ControlsShowTheBackgroundTheDialogPaints).
TEST_F(ThemedBackground, ControlsKeepTheBackgroundTillTheDialogsSizeOrTheThemeChanges)
{
    m_pPM->m_bSplitAtHalf = true;
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    ::ShowWindow(::GetDlgItem(dlg.m_hWnd, 702), SW_HIDE);
    const int xStatic = 200, yStatic = 50; // the control's pixel (10, 8) lies at dialog x 210
    HWND hStatic = ::CreateWindowEx(0, "Static", "Text", WS_CHILD | WS_VISIBLE, xStatic, yStatic, 60, 16, dlg.m_hWnd,
                                    (HMENU)777, NULL, NULL);
    ::SendMessage(hStatic, WM_SETFONT, (WPARAM)dlg.SendMessage(WM_GETFONT), FALSE);
    dlg.SetWindowPos(NULL, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    auto expected = [&dlg, xStatic]() {
        CRect rc;
        dlg.GetClientRect(&rc);
        return xStatic + 10 < rc.Width() / 2 ? CLR_THEME : CLR_THEME_RIGHT;
    };
    Redraw(dlg.m_hWnd);
    const COLORREF clrBefore = expected();
    EXPECT_EQ(ClientPixel(hStatic, 10, 8), clrBefore);

    m_pPM->m_hWndCounted = dlg.m_hWnd;
    Redraw(dlg.m_hWnd);
    // The dialog's own erase and paint (without WS_CLIPCHILDREN it erases to its background), none for the
    // controls' brush.
    const int nOwn = (dlg.GetStyle() & WS_CLIPCHILDREN) != 0 ? 1 : 2;
    EXPECT_EQ(m_pPM->m_nBkgndCounted, nOwn);
    EXPECT_EQ(ClientPixel(hStatic, 10, 8), clrBefore);

    // Wider, the split moves past the control.
    CRect rcWnd;
    dlg.GetWindowRect(&rcWnd);
    dlg.SetWindowPos(NULL, 0, 0, rcWnd.Width() + 400, rcWnd.Height(), SWP_NOMOVE | SWP_NOZORDER);
    Redraw(dlg.m_hWnd);
    ASSERT_NE(expected(), clrBefore);
    EXPECT_EQ(ClientPixel(hStatic, 10, 8), expected());

    // The theme's colours change in place, told by the relayed system change.
    m_pPM->m_bSplitAtHalf = false;
    m_pPM->m_nSplitX = 1;
    m_pPM->m_clrRight = RGB(0, 0, 255);
    g_PaintManager.OnSysColorChange(NULL);
    Redraw(dlg.m_hWnd);
    EXPECT_EQ(ClientPixel(hStatic, 10, 8), RGB(0, 0, 255));
    dlg.DestroyWindow();
}

// An embedded dialog without WS_CLIPCHILDREN erases its surface, under its texts too, to the background it
// paints (the theme's or its own colour): a text painted between the erase and WM_PAINT keeps what the erase
// left, so the face colour would stay behind it as a band.
TEST_F(ThemedBackground, EmbeddedDialogErasesToTheBackgroundItPaints)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    CExtResizableDialog child;
    ASSERT_TRUE(child.Create(710, &dlg));
    child.ModifyStyle(WS_CLIPCHILDREN, 0);
    HWND hStatic = ::CreateWindowEx(0, "Static", "Text", WS_CHILD | WS_VISIBLE, 5, 40, 60, 16, child.m_hWnd, (HMENU)778,
                                    NULL, NULL);
    child.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    dlg.SetWindowPos(NULL, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    Redraw(dlg.m_hWnd);
    RECT rcStatic;
    ::GetWindowRect(hStatic, &rcStatic);
    ::MapWindowPoints(NULL, child.m_hWnd, (POINT*)&rcStatic, 2);
    // Bottom right of the static, clear of its text; a spot of the dialog clear of every child.
    const POINT ptText = {rcStatic.right - 2, rcStatic.bottom - 2}, ptFree = {90, 70};
    const COLORREF clrOwn = RGB(0, 128, 0);
    struct Case
    {
        COLORREF clrBackground; // the dialog's own colour (-1: the theme's)
        COLORREF clrErased;
    } cases[] = {
        {(COLORREF)-1, CLR_THEME},
        {clrOwn, clrOwn},
    };
    for (const Case& k : cases) {
        child.m_clrBackground = k.clrBackground;
        RECT rcClient;
        child.GetClientRect(&rcClient);
        HDC hDC = ::GetDC(child.m_hWnd);
        Fill(hDC, rcClient, RGB(0, 0, 0));
        {
            const int nSaved = ::SaveDC(hDC);
            EXPECT_NE(child.SendMessage(WM_ERASEBKGND, (WPARAM)hDC), 0) << k.clrBackground;
            ::RestoreDC(hDC, nSaved);
        }
        EXPECT_EQ(::GetPixel(hDC, ptText.x, ptText.y), k.clrErased) << k.clrBackground;
        EXPECT_EQ(::GetPixel(hDC, ptFree.x, ptFree.y), k.clrErased) << k.clrBackground;
        ::ReleaseDC(child.m_hWnd, hDC);
    }
    child.DestroyWindow();
    dlg.DestroyWindow();
}

// A UI thread that had a window's painted background made ends: the thread's backgrounds go
// with it through the toolkit's thread objects, their bitmap and brush deleted.
TEST(PaintedBackground, AnEndedUiThreadFreesItsPaintedBackgrounds)
{
    const LONG nBefore = ExtLiveThreadObjects();
    struct Result
    {
        LONG nLive = 0;
        HBRUSH hBrush = NULL;
    } result;
    CWinThread* pThread = AfxBeginThread(
        [](LPVOID p) -> UINT {
            Result* pResult = static_cast<Result*>(p);
            CWnd wnd;
            if (wnd.CreateEx(0, AfxRegisterWndClass(0), _T("Hintergrund"), WS_POPUP, 0, 0, 200, 100, NULL, NULL)) {
                pResult->hBrush = CExtWSBackground::GetPaintedBackgroundBrush(&wnd, RGB(10, 20, 30));
                wnd.DestroyWindow();
            }
            pResult->nLive = ExtLiveThreadObjects();
            return 0;
        },
        &result, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    EXPECT_EQ(::WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
    delete pThread;
    ASSERT_TRUE(result.hBrush != NULL);
    EXPECT_GE(result.nLive, nBefore + 1);
    EXPECT_EQ(ExtLiveThreadObjects(), nBefore);
    EXPECT_EQ(::GetObjectType(result.hBrush), 0u);
}

// The ring around an edit takes its resizable dialog's own background; a
// dialog painted by the theme gives the XP look its face colour there.
TEST(EditFrameParent, ResizableDialogsBackgroundAroundItsEdits)
{
    g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    CExtEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 90, 30), &dlg, 1234));
    const COLORREF RED = RGB(200, 10, 10);
    for (COLORREF clrDialog : {RED, (COLORREF)-1}) {
        dlg.m_clrBackground = clrDialog;
        afxtest::DibCanvas c(40, 20, RGB(1, 2, 3));
        CExtPaintManager::ControlFramePaintData_t data(&edit, CRect(2, 2, 38, 18), true, false, true, false, false);
        g_PaintManager->PaintEditFrame(*CDC::FromHandle(c.hDC), data);
        const COLORREF clrExpected = clrDialog != (COLORREF)-1 ? clrDialog : g_PaintManager->GetColor(1000);
        EXPECT_EQ(c.At(1, 10), clrExpected);
        EXPECT_EQ(c.At(20, 1), clrExpected);
    }
    edit.DestroyWindow();
    dlg.DestroyWindow();
}
