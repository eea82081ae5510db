// Stand-in views of the main frame.
#include "app/shell/ShellView.h"

#include "base/StringEx.h"
#include "app/shell/ShellResource.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

IMPLEMENT_DYNCREATE(CVELKShellView, CView)
IMPLEMENT_DYNCREATE(CVELKView1, CVELKShellView)

BEGIN_MESSAGE_MAP(CVELKShellView, CView)
    ON_COMMAND(ID_VELK_START_EINZEL, OnStartEinzel)
    ON_COMMAND(ID_VELK_START_EINZEL_GROSS, OnStartEinzel)
    ON_COMMAND(ID_VELK_START_DAUER, OnStartDauer)
    ON_COMMAND(ID_VELK_START_DAUER_GROSS, OnStartDauer)
    ON_COMMAND(ID_VELK_STOPP, OnStopp)
    ON_COMMAND(ID_VELK_STOPP_GROSS, OnStopp)
    ON_COMMAND(ID_VELK_ABBRUCH, OnAbbruch)
    ON_COMMAND(ID_VELK_ABBRUCH_GROSS, OnAbbruch)
    ON_UPDATE_COMMAND_UI(ID_VELK_START_EINZEL, OnUpdateStartEinzel)
    ON_UPDATE_COMMAND_UI(ID_VELK_START_EINZEL_GROSS, OnUpdateStartEinzel)
    ON_UPDATE_COMMAND_UI(ID_VELK_START_DAUER, OnUpdateStartDauer)
    ON_UPDATE_COMMAND_UI(ID_VELK_START_DAUER_GROSS, OnUpdateStartDauer)
    ON_UPDATE_COMMAND_UI(ID_VELK_STOPP, OnUpdateStopp)
    ON_UPDATE_COMMAND_UI(ID_VELK_STOPP_GROSS, OnUpdateStopp)
    ON_UPDATE_COMMAND_UI(ID_VELK_ABBRUCH, OnUpdateAbbruch)
    ON_UPDATE_COMMAND_UI(ID_VELK_ABBRUCH_GROSS, OnUpdateAbbruch)
    ON_REGISTERED_MESSAGE(WM_USER_VELKSTATUSCHANGED, OnStatusChanged)
    ON_REGISTERED_MESSAGE(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, OnMessungBeendet)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CVELKShellView::CVELKShellView()
    : m_nTemplateId(IDD_VELK_VIEW1)
{
}

static UINT TitelId(UINT nTemplateId)
{
    switch (nTemplateId) {
    case IDD_VELK_VIEW2: return IDS_VELK_TITEL_VIEW2;
    case IDD_VELK_VIEW3: return IDS_VELK_TITEL_VIEW3;
    case IDD_VELK_VIEW4: return IDS_VELK_TITEL_VIEW4;
    case IDD_VELK_VIEW5: return IDS_VELK_TITEL_VIEW5;
    default: return IDS_VELK_TITEL_VIEW1;
    }
}

BOOL CVELKShellView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CVELKShellView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(16, 16);
    int nOld = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    CString strText = CStringEx(TitelId(m_nTemplateId));
    CVELKDoc* pDoc = g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
    if (pDoc != NULL) {
        strText += "\r\n\r\n";
        strText += pDoc->GetTitle();
        if (pDoc->GetDocDaten() != NULL) {
            _STRUCT_VERSIONEN v = pDoc->GetDocDaten()->GetVersionen();
            CString s;
            s.Format("\r\n%u / %X / %X", v.wSeriennummer, v.wFirmware, v.wFPGA);
            strText += s;
        }
    }
    if (g_pVELKModell != NULL) {
        strText += "\r\n\r\n";
        strText += (LPCSTR)g_pVELKModell->GetDeviceNameText();
    }
    pDC->DrawText(strText, &rc, DT_LEFT | DT_TOP | DT_WORDBREAK);
    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOld);
}

void CVELKShellView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate();
}

LRESULT CVELKShellView::OnStatusChanged(WPARAM, LPARAM)
{
    Invalidate();
    return 0;
}

LRESULT CVELKShellView::OnMessungBeendet(WPARAM, LPARAM)
{
    Invalidate();
    return 0;
}

// The logger (online trigger) stands for the views' measurements: it runs
// on any project, also on one without nodes.
void CVELKShellView::OnStartEinzel()
{
    if (g_pVELKModell != NULL)
        g_pVELKModell->StartEinzelmessungLogger(4);
}

void CVELKShellView::OnStartDauer()
{
    if (g_pVELKModell != NULL)
        g_pVELKModell->StartDauermessungLogger(4);
}

void CVELKShellView::OnStopp()
{
    if (g_pVELKModell != NULL)
        g_pVELKModell->StopMessungLogger();
}

void CVELKShellView::OnAbbruch()
{
    if (g_pVELKModell != NULL)
        g_pVELKModell->AbortMessungLogger();
}

static void UpdateFlag(CCmdUI* pCmdUI, int nFlag)
{
    pCmdUI->Enable(g_pVELKModell != NULL && g_pVELKModell->IsConnected() && g_pVELKModell->GetEnableFlag(nFlag));
}

// A start is possible while a tester is connected and nothing runs.
static void UpdateStart(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_pVELKModell != NULL && g_pVELKModell->IsConnected() && !g_pVELKModell->IsMeasurementRunning());
}

void CVELKShellView::OnUpdateStartEinzel(CCmdUI* pCmdUI) { UpdateStart(pCmdUI); }
void CVELKShellView::OnUpdateStartDauer(CCmdUI* pCmdUI) { UpdateStart(pCmdUI); }
void CVELKShellView::OnUpdateStopp(CCmdUI* pCmdUI) { UpdateFlag(pCmdUI, 2); }
void CVELKShellView::OnUpdateAbbruch(CCmdUI* pCmdUI) { UpdateFlag(pCmdUI, 3); }
