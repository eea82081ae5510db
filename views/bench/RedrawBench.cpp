// Redraw of the all-nodes view with 128 active nodes (the bar chart built
// afresh each time, as after every new result, here with the same picture)
// beside a plain BitBlt of the view's size in the same run; then the same
// with another picture each round.
#include <afxwin.h>

#include <stdio.h>

#include "platform/afx/testing/BenchClock.h"
#include "device/VELKModell.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "model/Teilnehmer.h"
#include "device/VELKMessages.h"
#include "views/VELKViews.h"
#include "views/ViewsResource.h"

namespace {

class CBenchFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CBenchFrame)
};
IMPLEMENT_DYNCREATE(CBenchFrame, CFrameWnd)

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("VELK Views Bench")) {}
    BOOL InitInstance() override;
};

CBenchApp theApp;

BOOL CBenchApp::InitInstance()
{
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, NULL);
    CVELKModell modell;
    g_pVELKModell = &modell;
    CSingleDocTemplate* pTemplate =
        new CSingleDocTemplate(0, RUNTIME_CLASS(CVELKDoc), RUNTIME_CLASS(CBenchFrame), RUNTIME_CLASS(CVELKView2));
    AddDocTemplate(pTemplate);
    pTemplate->OpenDocumentFile(NULL);
    auto* pFrame = static_cast<CFrameWnd*>(m_pMainWnd);
    auto* pView = static_cast<CVELKView2*>(pFrame->GetActiveView());
    POSITION pos = pTemplate->GetFirstDocPosition();
    auto* pDoc = static_cast<CVELKDoc*>(pTemplate->GetNextDoc(pos));
    for (int i = 0; i < 128; i++)
        pDoc->GetDocDaten()->AddTeilnehmer(-1);
    CSize size = pView->GetFixedSize();
    pFrame->SetWindowPos(NULL, 0, 0, size.cx + 40, size.cy + 80, SWP_NOZORDER);
    pFrame->ShowWindow(SW_SHOW);
    pDoc->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    pView->UpdateWindow();

    const int nRunden = 200;
    double t0 = BenchNow();
    for (int i = 0; i < nRunden; i++) {
        pView->SendMessage(WM_USER_BALKENGRAFIK_INVALIDATE, 0, 0);
        pView->Invalidate(FALSE);
        pView->UpdateWindow();
    }
    double tView = (BenchNow() - t0) / nRunden;

    // Each round another picture: the selection moves on along the page's 24
    // nodes and the view is updated, as after a new result.
    CTeilnehmerListe* pListe = pDoc->GetDocDaten()->GetTeilnehmerListe();
    t0 = BenchNow();
    for (int i = 0; i < nRunden; i++) {
        pListe->SetSelIndex(i % 24);
        pDoc->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
        pView->Invalidate(FALSE);
        pView->UpdateWindow();
    }
    double tNeu = (BenchNow() - t0) / nRunden;
    pListe->SetSelIndex(-1);

    CRect rc;
    pView->GetClientRect(&rc);
    CClientDC dc(pView);
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = dcMem.SelectObject(&bmp);
    dcMem.BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
    t0 = BenchNow();
    for (int i = 0; i < nRunden; i++) {
        dc.BitBlt(0, 0, rc.Width(), rc.Height(), &dcMem, 0, 0, SRCCOPY);
        ::GdiFlush();
    }
    double tBlt = (BenchNow() - t0) / nRunden;
    dcMem.SelectObject(pOld);

    printf("all-nodes view, 128 nodes, %d x %d: redraw %.3f ms, BitBlt %.3f ms, ratio %.1f\n", rc.Width(), rc.Height(),
           tView * 1000.0, tBlt * 1000.0, tBlt > 0 ? tView / tBlt : 0.0);
    printf("  with another picture each round (selection moved, view updated): %.3f ms, ratio %.1f\n", tNeu * 1000.0,
           tBlt > 0 ? tNeu / tBlt : 0.0);
    pFrame->DestroyWindow();
    g_pVELKModell = NULL;
    Gdiplus::GdiplusShutdown(token);
    return FALSE;
}

} // namespace
