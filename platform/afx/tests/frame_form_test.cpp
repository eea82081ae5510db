// A form view in an SDI frame with a menu and a status bar.
#include <afxwin.h>
#include <afxext.h>
#include <gtest/gtest.h>

#include "doc_test_res.h"
#include "platform/afx/testing/afxtest.h"

#include <gdiplus.h>

#include <cstdlib>
#include <string>

namespace formtest {

// Data behind the form: the view's DoDataExchange binds both members directly to controls, so
// their types must suit DDX_Text and DDX_Check.
class CFormDoc : public CDocument
{
    DECLARE_DYNCREATE(CFormDoc)
public:
    CString m_strName;
    int m_nActive = 0;
    // The base call comes first because it clears the document for reuse; values set before it
    // would belong to the old content. Returning FALSE makes File New give up.
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return FALSE;
        m_strName = "Prüfstand 1";
        m_nActive = 1;
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CFormDoc, CDocument)

class CTestFormView : public CFormView
{
    DECLARE_DYNCREATE(CTestFormView)
public:
    CTestFormView() : CFormView(IDD_TESTFORM) {}
    // The cast holds because the document template pairs this view with CFormDoc. A view created
    // without a creation context has no document, so no data exchange may run on one.
    CFormDoc* GetDoc() const { return static_cast<CFormDoc*>(GetDocument()); }
    // Runs in both directions: UpdateData(FALSE), which the initial update uses, copies the
    // document to the controls, and UpdateData(TRUE) copies the controls back. There is no
    // intermediate copy in the view, so saving changes the document at once.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, GetDoc()->m_strName);
        DDX_Check(pDX, IDC_ACTIVE, GetDoc()->m_nActive);
    }
};
IMPLEMENT_DYNCREATE(CTestFormView, CFormView)

class CFormFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CFormFrame)
public:
    CStatusBar m_wndStatusBar;
    // The base class creates the view here, so it has to succeed before the status bar is added.
    // Returning -1 makes Windows abandon the frame's creation.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // Pane 0 is the separator, which carries the message line that the test reads; the other
        // three follow the keyboard locks. The count passed to SetIndicators has to match this
        // array.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
            return -1;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFormFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CFormFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CFormApp : public CWinApp
{
public:
    CFormApp() : CWinApp(_T("VELK Formular")) {}
    // Answers at once instead of opening a box, so a message raised through the application cannot
    // block an unattended run.
    int DoMessageBox(LPCTSTR, UINT, UINT) override { return IDCANCEL; }
};

// Saves what the window shows as a PNG file.
bool SaveWindowPng(HWND hWnd, const std::wstring& path)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // The pixels are copied from the screen, not drawn by the window, so the window has to be
    // visible and uncovered when this runs.
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdcMem = ::CreateCompatibleDC(hdcScreen);
    HBITMAP hbm = ::CreateCompatibleBitmap(hdcScreen, cx, cy);
    // The old bitmap is kept so that it can be selected back before the DC is deleted. GDI+ needs
    // hbm to be free of any DC when it wraps it below.
    HGDIOBJ hOld = ::SelectObject(hdcMem, hbm);
    ::BitBlt(hdcMem, 0, 0, cx, cy, hdcScreen, rc.left, rc.top, SRCCOPY);
    ::SelectObject(hdcMem, hOld);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(nullptr, hdcScreen);

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    bool ok = false;
    {
        // The inner block ends this object's life before GdiplusShutdown, since GDI+ objects must
        // not outlive the library session. The wrapper does not own hbm, which is deleted
        // separately afterwards.
        Gdiplus::Bitmap bitmap(hbm, nullptr);
        const CLSID pngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        ok = bitmap.Save(path.c_str(), &pngEncoder, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    ::DeleteObject(hbm);
    return ok;
}

} // namespace formtest

using namespace formtest;

// Drives one SDI window through its whole life: File New builds document, frame and view, then
// data exchange, layout and fitting are checked on that same window. Each stage relies on the
// state the previous one left, so the order matters.
TEST(FrameForm, FormViewShowsTheDocumentInAFrameWithStatusBar)
{
    CFormApp app;
    char szCmd[] = "";
    // Does the start-up work that the framework's own WinMain would do; without it the application
    // has no instance or resource handles to load the template from.
    ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_SHOWNORMAL));
    // The application takes ownership of the template, so the test never deletes it.
    app.AddDocTemplate(new CSingleDocTemplate(IDR_FORMDOC, RUNTIME_CLASS(CFormDoc), RUNTIME_CLASS(CFormFrame),
                                              RUNTIME_CLASS(CTestFormView)));
    // With a single template registered there is no choice to offer, so the document, frame and
    // view are created directly and the frame becomes m_pMainWnd.
    app.OnFileNew();
    auto* pFrame = static_cast<CFormFrame*>(app.m_pMainWnd);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = static_cast<CTestFormView*>(pFrame->GetActiveView());
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CFormView)));
    // The frame's layout finds the window that gets the remaining space by this id, so a view with
    // another id would not be resized.
    EXPECT_EQ(pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(::GetParent(pView->m_hWnd), pFrame->m_hWnd);
    EXPECT_TRUE(pView->GetStyle() & WS_CHILD);
    EXPECT_FALSE(pView->GetStyle() & WS_CAPTION);

    // The controls show the document after the initial update.
    CString strName;
    pView->GetDlgItemText(IDC_NAME, strName);
    EXPECT_EQ(strName, CString("Prüfstand 1"));
    EXPECT_EQ(pView->IsDlgButtonChecked(IDC_ACTIVE), (UINT)BST_CHECKED);
    // Changing the controls leaves the document alone until UpdateData(TRUE) runs, which is why
    // the document is compared only after that call.
    pView->SetDlgItemText(IDC_NAME, "Prüfstand 2");
    pView->CheckDlgButton(IDC_ACTIVE, BST_UNCHECKED);
    EXPECT_TRUE(pView->UpdateData(TRUE));
    EXPECT_EQ(pView->GetDoc()->m_strName, CString("Prüfstand 2"));
    EXPECT_EQ(pView->GetDoc()->m_nActive, 0);

    // The view fills the space between the top and the status bar.
    afxtest::PumpUntil([&] { return pFrame->m_wndStatusBar.GetPaneText(0) == "Bereit"; }, 3000);
    // Checked again after the wait, so that a time-out appears as a failure with the actual text.
    EXPECT_EQ(pFrame->m_wndStatusBar.GetPaneText(0), CString("Bereit"));
    RECT rcClient, rcView, rcBar;
    pFrame->GetClientRect(&rcClient);
    pView->GetWindowRect(&rcView);
    // Window rectangles are in screen coordinates; both are converted so they can be compared with
    // the frame's client area.
    pFrame->ScreenToClient(&rcView);
    pFrame->m_wndStatusBar.GetWindowRect(&rcBar);
    pFrame->ScreenToClient(&rcBar);
    EXPECT_EQ(rcView.top, 0);
    EXPECT_EQ(rcView.bottom, rcBar.top);
    EXPECT_EQ(rcBar.bottom, rcClient.bottom);
    char szTitle[128];
    pFrame->GetWindowText(szTitle, sizeof(szTitle));
    // The document's title stands before the application name given to CFormApp. It is separate
    // from m_strName, which is only form data.
    EXPECT_STREQ(szTitle, "Prüfung - VELK Formular");

    // A form view has its form's size from its creation on, before any update.
    CTestFormView* pSecond = new CTestFormView;
    // The empty rectangle shows that the size comes from the dialog template, not from the caller.
    // The id differs from the pane's, so the frame's layout does not take this window for its
    // view.
    ASSERT_TRUE(pSecond->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), pFrame, 0x7001, NULL));
    EXPECT_EQ(pSecond->GetTotalSize(), pView->GetTotalSize());
    // A view deletes itself when its window is destroyed, so pSecond is dangling from here on.
    pSecond->DestroyWindow();

    // The frame fits the form: shrinking only keeps a side that is too short,
    // the exact fit then shows the whole form without scroll bars.
    const CSize sizeForm = pView->GetTotalSize();
    auto frameSize = [&] {
        RECT rc;
        pFrame->GetWindowRect(&rc);
        return CSize(rc.right - rc.left, rc.bottom - rc.top);
    };
    // A client rectangle starts at 0,0, so right and bottom are its size. Scroll bars are not part
    // of it, so one that appeared would make this smaller than the view's window.
    auto viewClient = [&] {
        RECT rc;
        pView->GetClientRect(&rc);
        return CSize(rc.right, rc.bottom);
    };
    auto noScrollBars = [&] { return (pView->GetStyle() & (WS_HSCROLL | WS_VSCROLL)) == 0; };
    // Both sides start larger than needed, so a shrink-only fit can reach the exact size in both
    // directions.
    pFrame->SetWindowPos(nullptr, 0, 0, sizeForm.cx + 300, sizeForm.cy + 300, SWP_NOMOVE | SWP_NOZORDER);
    pView->ResizeParentToFit(TRUE);
    EXPECT_EQ(viewClient(), sizeForm);
    EXPECT_TRUE(noScrollBars());
    // (The frame's bars and caption take more than 20 pixels: the view is too
    // low, but not squeezed to nothing.)
    pFrame->SetWindowPos(nullptr, 0, 0, sizeForm.cx + 300, sizeForm.cy + 20, SWP_NOMOVE | SWP_NOZORDER);
    // Read back from the window rather than computed, because Windows may adjust a requested size
    // to its minimum.
    const int cyShort = frameSize().cy;
    pView->ResizeParentToFit(TRUE);
    EXPECT_EQ(frameSize().cy, cyShort);
    EXPECT_LT(frameSize().cx, sizeForm.cx + 300);
    // FALSE also permits growing, so the height that was kept above now reaches the form's full
    // height.
    pView->ResizeParentToFit(FALSE);
    EXPECT_EQ(viewClient(), sizeForm);
    EXPECT_TRUE(noScrollBars());
    // The mirrored case: now the width is too short and must stay, while the height has room to
    // shrink.
    pFrame->SetWindowPos(nullptr, 0, 0, sizeForm.cx / 2, sizeForm.cy + 300, SWP_NOMOVE | SWP_NOZORDER);
    const int cxShort = frameSize().cx;
    pView->ResizeParentToFit(TRUE);
    EXPECT_EQ(frameSize().cx, cxShort);
    pView->ResizeParentToFit(FALSE);
    EXPECT_EQ(viewClient(), sizeForm);

    // The picture is optional and is taken only when the variable names a directory. The fields
    // are reset first because the steps above changed them.
    if (const char* dir = std::getenv("VELK_SCREENSHOT_DIR")) {
        pView->SetDlgItemText(IDC_NAME, "Prüfstand 1");
        pView->CheckDlgButton(IDC_ACTIVE, BST_CHECKED);
        pFrame->SetWindowPos(&CWnd::wndTop, 40, 40, 520, 260, SWP_SHOWWINDOW);
        app.OnIdle(0); // the indicators as the keyboard is
        pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        afxtest::PumpFor(500);
        std::string path = std::string(dir) + "\\frame_form.png";
        EXPECT_TRUE(SaveWindowPng(pFrame->m_hWnd, std::wstring(path.begin(), path.end())));
    }

    pFrame->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // Closing the main window posts WM_QUIT. It is removed here, or the next message loop on this
    // thread would end at once.
    while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
}
