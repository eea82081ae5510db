/*
 * Shows a view's pages as a print preview inside its own window and prints them, in both cases by
 * playing one metafile for each page. ExtPPVW_RouteCommand turns the print commands into
 * OpenPrintPreview, which creates a host: inside a container window for a preview, or with no
 * window at all for a print that goes straight on to DoPrint. ClosePrintPreview undoes what
 * opening did to the parent window, so each way out has to end there while m_pWndHost is set. The
 * bits in m_nPpvOptions tell the parts whether a preview is open or a job is running. Cancelling
 * travels apart from them, through the static g_bUserAbort, from the progress dialog to the abort
 * procedure.
 */
#include "toolkit/preview/ExtPPVW.h"

#include <afxdlgs.h>

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/windows/ExtMsgBox.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/preview/ExtBarLabelButton.h"
#include "toolkit/preview/ExtPPVWToolBar.h"
#include "toolkit/toolbars/ExtMenuControlBar.h"

// Static because the abort procedure receives nothing but a device context and a code, with no way
// to find the object that prints. All printables therefore share the one flag: a new progress
// dialog clears it and that dialog's cancel sets it.
bool CExtPPVW_Printable::g_bUserAbort = false;

namespace {

// Keeps the progress dialog alive during a job by pumping the waiting messages, and answers FALSE
// to stop the job. GDI calls it through SetAbortProc, and DoPrint calls it directly after each
// page. The flag is tested before each message, so a cancel handled by the pump ends the loop at
// once.
BOOL CALLBACK PpvAbortProc(HDC, int)
{
    MSG msg;
    // PM_NOREMOVE leaves the message in the queue, because AfxPumpMessage fetches it again itself.
    // Removing it here would lose it and leave the pump waiting for the next one.
    while (!CExtPPVW_Printable::g_bUserAbort && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        if (!AfxPumpMessage()) {
            // The pump took the quit message: it goes back for the message loop, or the program would not end.
            ::PostQuitMessage((int)AfxGetThreadState()->m_msgCur.wParam);
            return FALSE;
        }
    }
    return CExtPPVW_Printable::g_bUserAbort ? FALSE : TRUE;
}

// The menu bar's question: a preview container of this thread, open, is a child of the window.
bool IsPreviewShownIn(HWND hWnd)
{
    for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // FromHandlePermanent gives NULL for a window that has no lasting MFC object in this
        // thread, and the downcast passes NULL through, so foreign children are simply skipped.
        // Flag bit 0 is set at the end of OpenPrintPreview, so a container still being set up does
        // not count.
        auto* pContainer = DYNAMIC_DOWNCAST(CExtPPVW_ContainerWnd, CWnd::FromHandlePermanent(h));
        if (pContainer != NULL && pContainer->m_pWndHost != NULL && (pContainer->m_nContainerFlags & 1) != 0)
            return true;
    }
    return false;
}

// An id without a string resource gives an empty string, as the failure of LoadString is not
// passed on.
CString LoadText(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

} // namespace

// ---- printing dialog ----

CExtPPVW_Printable::_PrintingDialog::_PrintingDialog(CWnd* pParent)
{
    // The window may fail to come into being. The object is still usable then: DoPrint tests
    // m_hWnd before it touches the dialog and prints without showing progress.
    Create(IDD_EXT_PPVW_PRINTING, pParent);
    if (m_hWnd != NULL) {
        ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            TCHAR szClass[16] = {0};
            ::GetClassName(h, szClass, 15);
            CWnd* pControl = NULL;
            // Compared without regard to case, since the system registers these classes as
            // "Static" and "Button". Controls of other classes keep pControl at NULL and stay as
            // the template made them.
            if (lstrcmpi(szClass, _T("STATIC")) == 0)
                pControl = new _DynamicLabel;
            else if (lstrcmpi(szClass, _T("BUTTON")) == 0)
                pControl = new _DynamicButton;
            if (pControl != NULL && !pControl->SubclassWindow(h))
                delete pControl;
        }
    }
    // Clears a cancel left over from an earlier job. DoPrint creates the dialog before StartDoc,
    // so the first question to the abort procedure already sees the fresh value.
    CExtPPVW_Printable::g_bUserAbort = false;
}

CExtPPVW_Printable::_PrintingDialog::~_PrintingDialog()
{
    // Destroyed here, while this class is still whole; in a base destructor the window's last
    // messages would no longer reach the overrides of this class.
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CExtPPVW_Printable::_PrintingDialog::OnInitDialog()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pszAppName != NULL)
        SetWindowText(pApp->m_pszAppName);
    CenterWindow();
    ShowSizeGripper(false);
    return CExtNCW<CExtResizableDialog>::OnInitDialog();
}

// Only raises the flag as far as the job is concerned. The job itself stops when the abort
// procedure is next asked, at the latest after the current page; DoPrint then deletes this object.
void CExtPPVW_Printable::_PrintingDialog::OnCancel()
{
    CExtPPVW_Printable::g_bUserAbort = true;
    CExtNCW<CExtResizableDialog>::OnCancel();
}

// ---- printable core ----

CExtPPVW_Printable::CExtPPVW_Printable()
    : m_pWndContainer(NULL), m_pWndHost(NULL), m_nHiddenBars(0), m_dwRemovedStyles(0),
      m_nPpvOptions(PPV_ALLOWED | PPV_TOGGLE), m_bLastJobCompleted(false)
{
    // The object's address makes the name differ between printables that live at the same time, so
    // each has a command profile of its own. The destructor removes the profile by this same
    // string, so it must not change in between.
    m_strPpvCommandProfileName.Format(_T("CExtPPVW_Printable::m_strPpvCommandProfileName = %p"), (void*)this);
    ::SetRect(&m_rcPageMargins, 1000, 1000, 1000, 1000);
    g_CmdManager->SetupProfile(m_strPpvCommandProfileName);
    // Each printable stores the same function here, so it does not matter which is constructed
    // last or destroyed first.
    CExtMenuControlBar::g_pfnIsPreviewShownIn = IsPreviewShownIn;
}

CExtPPVW_Printable::~CExtPPVW_Printable()
{
    g_CmdManager->RemoveProfile(m_strPpvCommandProfileName, true);
}

bool CExtPPVW_Printable::IsPrinterAvailable()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return false;
    // Device names already held by the application settle the question without asking for the
    // defaults. Otherwise GetPrinterDeviceDefaults looks up the default printer; the handles it
    // puts into pd still belong to the application, so nothing is freed here.
    if (pApp->m_hDevNames != NULL)
        return true;
    PRINTDLG pd = {};
    pd.lStructSize = sizeof(pd);
    bool bResult = pApp->GetPrinterDeviceDefaults(&pd) != FALSE;
    return bResult;
}

bool CExtPPVW_Printable::CanPreview()
{
    return (m_nPpvOptions & PPV_ALLOWED) != 0 && IsPrinterAvailable();
}

// Makes sure that the print information has a printer context. One that is already there is kept;
// otherwise the application's default printer supplies the device handles and a new context. The
// page cache is emptied first in either case, even when the method then fails.
bool CExtPPVW_Printable::PreparePrinting(CPrintInfo* pInfo)
{
    ClearCache();
    if (pInfo == NULL)
        return false;
    if (pInfo->m_pd.hDC != NULL)
        return true;
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return false;
    PRINTDLG pd = {};
    pd.lStructSize = sizeof(pd);
    if (!pApp->GetPrinterDeviceDefaults(&pd))
        return false;
    // These are the application's own handles, not copies, so whoever holds the print information
    // must not free them.
    pInfo->m_pd.hDevMode = pd.hDevMode;
    pInfo->m_pd.hDevNames = pd.hDevNames;
    pInfo->m_pd.hDC = pApp->CreatePrinterDC();
    return pInfo->m_pd.hDC != NULL;
}

// Maps a job of two passes to 0 to 100 percent, each pass taking one half. Position 3 of 10 gives
// 15 in pass 0 and 65 in a later pass. Phases other than 2, and positions outside 0 to nRange - 1,
// give a flat 50, which also keeps a range of zero away from the division.
double CExtPPVW_Printable::GetProgressPercent(int nPass, int nPhase, int nPage, int nPageCount, LPARAM, int nPos,
                                              int nRange, LPARAM, LPARAM)
{
    if (nPhase != 2)
        return 50.0;
    // A negative range means that no position is known, so the page number stands in for it: page
    // 4 of 8 in pass 0 gives 25 percent.
    if (nRange < 0 && nPageCount > 0) {
        nPos = nPage;
        nRange = nPageCount;
    }
    if (nPos >= 0 && nPos < nRange)
        return nPos * 50.0 / nRange + (nPass > 0 ? 50.0 : 0.0);
    return 50.0;
}

// Adds the computed percentage to the caller's values and hands them all to OnProgress, whose
// answer is returned unchanged.
bool CExtPPVW_Printable::UpdateProgress(int nPass, int nPhase, int nPage, int nPageCount, LPARAM l5, int nPos,
                                        int nRange, LPARAM l8, LPARAM l9)
{
    double d = GetProgressPercent(nPass, nPhase, nPage, nPageCount, l5, nPos, nRange, l8, l9);
    return OnProgress(nPass, nPhase, nPage, nPageCount, l5, nPos, nRange, l8, l9, d);
}

// Draws one page for both the preview and the printer. The page's metafile is fetched, played into
// the drawing rectangle less the margins, and released. A missing context, an empty document or a
// missing metafile leaves the page blank without reporting an error.
void CExtPPVW_Printable::OnPpvPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == NULL || pInfo == NULL || GetPageCount() <= 0)
        return;
    // Metafiles are counted from zero and pages from the document's first page: with a minimum
    // page of 1, current page 3 asks for metafile 2.
    const int nPage = (int)pInfo->m_nCurPage - (int)pInfo->GetMinPage();
    HANDLE h = GetPageMetafile(nPage);
    if (h == NULL)
        return;
    RECT rc = pInfo->m_rectDraw;
    // The drawing rectangle is in the target's own units already: scaled once more by printer
    // over screen resolution the page would be drawn several times too large, off the paper.
    // The margins in hundredths of a millimetre, taken off in the target's units.
    POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    // The margins are taken off in device pixels, where dots per inch apply, and the result is
    // turned back into logical units. This way the mapping mode set by the view does not matter.
    pDC->LPtoDP(pts, 2);
    const int nDpiX = pDC->GetDeviceCaps(LOGPIXELSX), nDpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    // An inch is 2540 hundredths of a millimetre. The default margin of 1000, which is 10 mm,
    // becomes 1000 * 600 / 2540, rounded to 236 pixels, on a 600 dpi printer.
    pts[0].x += ::MulDiv(m_rcPageMargins.left, nDpiX, 2540);
    pts[0].y += ::MulDiv(m_rcPageMargins.top, nDpiY, 2540);
    pts[1].x -= ::MulDiv(m_rcPageMargins.right, nDpiX, 2540);
    pts[1].y -= ::MulDiv(m_rcPageMargins.bottom, nDpiY, 2540);
    pDC->DPtoLP(pts, 2);
    RECT rcTarget = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    // Bit 0 of the kind tells what type the handle has, and the cast must agree with it. Only the
    // enhanced call takes the target rectangle; an old-style metafile is placed by its own records
    // and the context's mapping.
    if ((m_nMetafileKind & 1) != 0)
        ::PlayEnhMetaFile(pDC->GetSafeHdc(), (HENHMETAFILE)h, &rcTarget);
    else
        ::PlayMetaFile(pDC->GetSafeHdc(), (HMETAFILE)h);
    // Gives back what GetPageMetafile handed out; h must not be used after this.
    ReleasePageMetafile(nPage);
    // Dotted margin lines across the whole drawing rectangle. They need a host that has a window,
    // so a print started without a preview gets none on its paper.
    if ((m_nPpvOptions & PPV_MARGINS) != 0 && m_pWndHost != NULL && m_pWndHost->GetSafeHwnd() != NULL) {
        CPen pen(PS_DOT, 1, ::GetSysColor(COLOR_WINDOWFRAME));
        CPen* pOld = pDC->SelectObject(&pen);
        const RECT& r = pInfo->m_rectDraw;
        int xl = rcTarget.left, xr = rcTarget.right, yt = rcTarget.top, yb = rcTarget.bottom;
        pDC->MoveTo(xl, r.top);
        pDC->LineTo(xl, r.bottom);
        pDC->MoveTo(xr, r.top);
        pDC->LineTo(xr, r.bottom);
        pDC->MoveTo(r.left, yt);
        pDC->LineTo(r.right, yt);
        pDC->MoveTo(r.left, yb);
        pDC->LineTo(r.right, yb);
        // The pen must be out of the context before its destructor deletes the GDI object at the
        // end of this block.
        pDC->SelectObject(pOld);
    }
}

// Takes the main window of the current thread, which need not be that of the application when the
// view runs in a thread of its own.
CWnd* CExtPPVW_Printable::GetMainWindow()
{
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL ? pThread->m_pMainWnd : NULL;
}

void CExtPPVW_Printable::GetDocumentTitle(CString& strTitle)
{
    strTitle.Empty();
    CWnd* pParent = GetPreviewParent();
    if (pParent != NULL && pParent->GetSafeHwnd() != NULL)
        pParent->GetWindowText(strTitle);
}

void CExtPPVW_Printable::ShowPrintError(UINT nStringId)
{
    CWnd* pParent = GetPreviewParent();
    ShowToolkitMessageBox(pParent != NULL ? pParent->GetSafeHwnd() : NULL, nStringId);
}

int CExtPPVW_Printable::PpvStartPage(CDC* pDC)
{
    return ::StartPage(pDC->GetSafeHdc());
}

int CExtPPVW_Printable::PpvEndPage(CDC* pDC)
{
    return ::EndPage(pDC->GetSafeHdc());
}

INT_PTR CExtPPVW_Printable::PpvPrintDialogModal(CPrintDialog& dlg)
{
    return dlg.DoModal();
}

// Shows the print dialog on a copy of the job's data and writes it back on OK only. After a
// cancel, P still has its old printer context and settings, and the answer is false.
bool CExtPPVW_Printable::RunPrintDialog(CPrintInfo* P)
{
    // The framework's hook for the print and the setup dialog comes with the dialog object.
    CPrintDialog dlg(FALSE, 0, GetPreviewParent());
    PRINTDLG& pd = dlg.m_pd;
    const PRINTDLG pdHooks = pd;
    // Copying the whole structure overwrites what the dialog's constructor set up, hence the hooks
    // and their data saved above are put back one by one.
    pd = P->m_pd;
    pd.lStructSize = sizeof(pd);
    pd.hInstance = AfxGetInstanceHandle();
    pd.lpfnPrintHook = pdHooks.lpfnPrintHook;
    pd.lpfnSetupHook = pdHooks.lpfnSetupHook;
    pd.lCustData = pdHooks.lCustData;
    // The flags are replaced, not added to, so choices carried in P, such as printing to a file,
    // do not reach the dialog. PD_RETURNDC asks for a new context, which is why hDC is cleared
    // before the call.
    pd.Flags = PD_NOSELECTION | PD_COLLATE | PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_USEDEVMODECOPIES
               | PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE;
    pd.hDC = NULL;
    const INT_PTR nResult = PpvPrintDialogModal(dlg);
    if (nResult == IDOK) {
        // The printer context the dialog did not give back goes, also when it gave none: the print
        // information's copy of the dialog's data forgets it. The host's context is the one given.
        if (P->m_pd.hDC != NULL && pd.hDC != P->m_pd.hDC) {
            // The host may own the old context too. It is detached first so that the context is
            // deleted once, and the preview's attribute context is moved to the new one because
            // the old handle is dead.
            CExtPPVW_HostWnd* pHost = m_pWndHost;
            if (pHost->m_dcPrinter.GetSafeHdc() == P->m_pd.hDC)
                pHost->m_dcPrinter.Detach();
            ::DeleteDC(P->m_pd.hDC);
            if (pd.hDC != NULL) {
                pHost->m_dcPrinter.Attach(pd.hDC);
                if (pHost->m_pPreviewDC != NULL)
                    pHost->m_pPreviewDC->SetAttribDC(pd.hDC);
            }
        }
        P->m_pd = pd;
    }
    // The device handles stay with the print information, not with the dialog object.
    pd.hDevMode = pd.hDevNames = NULL;
    return nResult == IDOK;
}

void CExtPPVW_Printable::FailedStart()
{
    // The job counts as running until the failure is shown and the preview is closed.
    ShowPrintError(IDS_EXT_PPVW_FAILED_START);
    if (m_pWndHost != NULL)
        m_pWndHost->ClosePreview();
    m_nPpvOptions &= ~PPV_PRINTING;
}

// Runs a whole job on the calling thread: file name, print dialog, progress dialog, then the pages
// one after another. It needs a host with print information. True means that no error occurred,
// also for a job the user cancelled; whether it ran to its end is told by m_bLastJobCompleted.
bool CExtPPVW_Printable::DoPrint(bool bShowPrintDialog)
{
    m_bLastJobCompleted = false;
    if (m_pWndHost == NULL || m_pWndHost->m_pPrintInfo == NULL)
        return false;
    CPrintInfo* P = m_pWndHost->m_pPrintInfo;
    CString strOutput;
    // Asked before anything of the job has started, so a refusal has only the preview to close.
    // PPV_PRINTING has not been set yet.
    if ((P->m_pd.Flags & PD_PRINTTOFILE) != 0 && !P->m_bDocObject) {
        CFileDialog dlg(FALSE, LoadText(IDS_EXT_PPVW_PRN_EXT), LoadText(IDS_EXT_PPVW_PRN_FILE),
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadText(IDS_EXT_PPVW_PRN_FILTER));
        CString strTitle = LoadText(IDS_EXT_PPVW_PRINT_TO_FILE);
        dlg.m_ofn.lpstrTitle = strTitle;
        if (dlg.DoModal() != IDOK) {
            m_pWndHost->ClosePreview();
            return false;
        }
        strOutput = dlg.GetPathName();
    }
    CString strTitle;
    GetDocumentTitle(strTitle);
    DOCINFO di = {};
    di.cbSize = sizeof(di);
    // DOCINFO keeps bare pointers into strTitle and strOutput. Both strings must stay alive and
    // unchanged until StartDoc has read them. An output of NULL sends the job to the printer's own
    // port.
    di.lpszDocName = strTitle;
    di.lpszOutput = strOutput.IsEmpty() ? NULL : (LPCTSTR)strOutput;
    CString strPortName;
    if (P->m_pd.hDevNames != NULL) {
        LPDEVNAMES pDN = (LPDEVNAMES)::GlobalLock(P->m_pd.hDevNames);
        if (pDN != NULL) {
            // The offsets in DEVNAMES count characters from the start of the structure, so the
            // cast comes before the addition. With two-byte characters an offset of 4 lies 8 bytes
            // in, just behind the four WORD fields. The text is copied before the memory is
            // unlocked.
            strPortName = (LPCTSTR)pDN + pDN->wOutputOffset;
            ::GlobalUnlock(P->m_pd.hDevNames);
        }
    }
    CString strPort;
    if (!strOutput.IsEmpty())
        AfxFormatString1(strPort, IDS_EXT_PPVW_TO_FILE, strOutput);
    else
        AfxFormatString1(strPort, IDS_EXT_PPVW_ON_PORT, strPortName);
    if (bShowPrintDialog && !RunPrintDialog(P))
        return false;
    // The printer chosen in the dialog.
    CString strPrinterName;
    if (P->m_pd.hDevNames != NULL) {
        LPDEVNAMES pDN = (LPDEVNAMES)::GlobalLock(P->m_pd.hDevNames);
        if (pDN != NULL) {
            strPrinterName = (LPCTSTR)pDN + pDN->wDeviceOffset;
            ::GlobalUnlock(P->m_pd.hDevNames);
        }
    }
    HDC hDC = P->m_pd.hDC;
    m_nPpvOptions |= PPV_PRINTING;
    // Without a printer context (the print dialog's OK gave none) the job cannot start; the view's
    // printing is not begun on no context. It ends as a job that failed to start.
    if (hDC == NULL && !P->m_bDocObject) {
        FailedStart();
        return false;
    }
    CDC dc;
    // A document object prints without a context of ours: for it nothing is attached here, and
    // StartDoc, EndDoc and the final Detach are skipped under the same test.
    if (!P->m_bDocObject) {
        dc.Attach(hDC);
        dc.m_bPrinting = TRUE;
    }
    OnPpvBeginPrinting(&dc, P);
    if (!P->m_bDocObject)
        ::SetAbortProc(hDC, PpvAbortProc);
    // Keeps the user out of the program while the abort procedure pumps messages; otherwise a
    // command could close the view or start another job in the middle of this one.
    CWnd* pMain = GetMainWindow();
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL)
        pMain->EnableWindow(FALSE);
    _PrintingDialog* pDlg = new _PrintingDialog(GetPreviewParent());
    if (pDlg->m_hWnd != NULL) {
        pDlg->SetDlgItemText(IDC_EXT_PPVW_DOCUMENT, strTitle);
        pDlg->SetDlgItemText(IDC_EXT_PPVW_PRINTER, strPrinterName);
        pDlg->SetDlgItemText(IDC_EXT_PPVW_PORT, strPort);
        pDlg->ShowWindow(SW_SHOW);
        pDlg->UpdateWindow();
    }
    // The common end of a started job. The main window is enabled before the dialog goes, or
    // Windows would pass the activation to another program. Detach keeps the local CDC's
    // destructor from deleting a context that belongs to the print information.
    auto finish = [&](bool bJobEnds) {
        if (pMain != NULL && ::IsWindow(pMain->GetSafeHwnd()))
            pMain->EnableWindow(TRUE);
        OnPpvEndPrinting(&dc, P);
        delete pDlg;
        if (!P->m_bDocObject)
            dc.Detach();
        if (bJobEnds)
            m_nPpvOptions &= ~PPV_PRINTING;
    };
    if (!P->m_bDocObject && ::StartDoc(hDC, &di) == -1) {
        // With false the running bit stays set, and FailedStart clears it after its message. This
        // has to come first, as it still uses P, which was reached through the host that
        // FailedStart closes.
        finish(false);
        FailedStart();
        return false;
    }
    // Both ends within the document; a last page of 0xFFFF (unknown) leaves the end to the view.
    UINT nFrom = P->GetFromPage(), nTo = P->GetToPage();
    // With pages 1 to 10, a range of 8 to 20 becomes 8 to 10 and ends at 11. A range of 5 to 3
    // prints backwards: the step is -1, the end is 2, and pages 5, 4 and 3 come out.
    nFrom = max(P->GetMinPage(), min(P->GetMaxPage(), nFrom));
    nTo = max(P->GetMinPage(), min(P->GetMaxPage(), nTo));
    const int nStep = nTo < nFrom ? -1 : 1;
    const UINT nEnd = nTo == 0xFFFF ? 0xFFFF : (UINT)((int)nTo + nStep);
    CString strPageFormat = LoadText(IDS_EXT_PPVW_PAGE_NUM);
    bool bError = false, bCancelled = false;
    P->m_bContinuePrinting = TRUE;
    for (UINT nPage = nFrom; nPage != nEnd; nPage = (UINT)((int)nPage + nStep)) {
        P->m_nCurPage = nPage;
        // Called before the page is started so that the view can end the job by clearing
        // m_bContinuePrinting. Otherwise a blank page would already have been begun when the end
        // is noticed.
        OnPpvPrepareDC(&dc, P);
        if (!P->m_bContinuePrinting)
            break;
        if (pDlg->m_hWnd != NULL) {
            CString s;
            s.Format(strPageFormat, nPage);
            pDlg->SetDlgItemText(IDC_EXT_PPVW_PAGE, s);
        }
        // The full printable area in pixels, turned into logical units under the mapping just
        // prepared. OnPpvPrint relies on these units when it takes off the margins.
        P->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(hDC, HORZRES), ::GetDeviceCaps(hDC, VERTRES));
        dc.DPtoLP(&P->m_rectDraw);
        if (PpvStartPage(&dc) < 0) {
            bError = true;
            break;
        }
        // Prepared a second time because StartPage can reset the context's attributes, the mapping
        // among them.
        OnPpvPrepareDC(&dc, P);
        OnPpvPrint(&dc, P);
        if (PpvEndPage(&dc) < 0) {
            bError = true;
            break;
        }
        // Asked here as well, so a cancel is noticed even if GDI has not called the procedure
        // during the page. A cancel during the last page still counts as one, and the document is
        // aborted.
        if (!PpvAbortProc(hDC, 0)) {
            bCancelled = true;
            break;
        }
    }
    if (!P->m_bDocObject) {
        if (bError || bCancelled)
            ::AbortDoc(hDC);
        else
            ::EndDoc(hDC);
    }
    finish(true);
    // A page that failed aborts the job; it is reported, never taken for a finished job.
    if (bError) {
        ShowPrintError(IDS_EXT_PPVW_FAILED_PAGE);
        return false;
    }
    m_bLastJobCompleted = !bCancelled;
    return true;
}

// Opens the preview (bPreview) or prints at once through a host without a window. A host that
// already exists makes it return true with nothing changed, so a caller that wants a new job must
// close the old host first. For a preview, true means it is open; for a print, the answer is that
// of DoPrint.
bool CExtPPVW_Printable::OpenPrintPreview(bool bPreview, bool bDirect, CRuntimeClass* pHostClass)
{
    if (m_pWndHost != NULL)
        return true;
    if (!CanPreview())
        return false;
    if (bPreview)
        CExtPaintManager::PumpPaintMessagesAll(true, true, true);
    // The platform keeps no preview state of a frame: there is none to make, hand on or give back
    // to the frame when the host cannot be created.
    CWnd* pParent = GetPreviewParent();
    CWnd* pFrame = pParent != NULL ? pParent->GetParentFrame() : NULL;
    if (pFrame == NULL) {
        CWnd* pMain = GetMainWindow();
        if (pMain != NULL && pMain->IsFrameWnd())
            pFrame = pMain;
    }
    if (pHostClass == NULL)
        pHostClass = RUNTIME_CLASS(CExtPPVW_HostWnd);
    CExtPPVW_HostWnd* pHost = (CExtPPVW_HostWnd*)pHostClass->CreateObject();
    if (pHost == NULL)
        return false;
    CExtPPVW_ContainerWnd* pContainer = new CExtPPVW_ContainerWnd;
    // Set before the windows exist, so each failure below has to put it back to NULL; a pointer
    // left behind would block later calls at the test on top.
    m_pWndHost = pHost;
    if (bPreview) {
        if (pParent == NULL
            || !pContainer->Create(NULL, _T(""), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                   CRect(0, 0, 0, 0), pParent, 0xE900)) {
            delete pContainer;
            delete pHost;
            m_pWndHost = NULL;
            return false;
        }
        CCreateContext context;
        context.m_pCurrentFrame = DYNAMIC_DOWNCAST(CFrameWnd, pFrame);
        if (!pHost->Create(NULL, _T(""), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                           pContainer, 0xE900, &context)) {
            pContainer->DestroyWindow();
            m_pWndHost = NULL;
            return false;
        }
        m_pWndContainer = pContainer;
        pContainer->m_pWndHost = pHost;
        RECT rc;
        pParent->GetClientRect(&rc);
        pContainer->SetWindowPos(&CWnd::wndTop, 0, 0, rc.right, rc.bottom, SWP_NOACTIVATE);
    }
    m_nHiddenBars = 0;
    if (bPreview) {
        ShowParentScrollBarCtrls(pParent, false);
        // Only the style bits that are really set are noted, so closing gives back exactly those.
        // The member is filled before ModifyStyle, because SWP_FRAMECHANGED sends WM_NCCALCSIZE at
        // once and ExtPPVW_WindowProc decides by this value.
        m_dwRemovedStyles = pParent->GetStyle() & (WS_HSCROLL | WS_VSCROLL);
        if (m_dwRemovedStyles != 0)
            pParent->ModifyStyle(m_dwRemovedStyles, 0, SWP_FRAMECHANGED);
        g_CmdManager->AttachWindowToProfile(m_strPpvCommandProfileName, pHost->m_hWnd);
    } else {
        delete pContainer;
        pContainer = NULL;
    }
    HDC hPrinterDC = NULL;
    if (bDirect && !CommandLinePrinterDC(hPrinterDC)) {
        ShowPrintError(IDS_EXT_PPVW_FAILED_START);
        ReleaseHost(pHost);
        return false;
    }
    OnPpvBeginPreview(bPreview);
    if (!pHost->AttachPrintable(this, hPrinterDC)) {
        ReleaseHost(pHost);
        return true;
    }
    if (pHost->m_pPrintInfo != NULL)
        pHost->m_pPrintInfo->m_bDirect = bDirect;
    if (bPreview)
        CreatePreviewToolBar();
    pHost->GoToPage(pHost->m_pPrintInfo->m_nCurPage, true);
    if (!bPreview) {
        bool bResult = DoPrint((m_nPpvOptions & PPV_DIALOG_FROM_VIEW) != 0);
        if (pParent != NULL && !::IsWindow(pParent->GetSafeHwnd()))
            return false;
        // The member is tested, not pHost: DoPrint may have closed the host itself, for instance
        // when the job failed to start, and pHost would then point to a deleted object.
        if (m_pWndHost != NULL)
            ReleaseHost(m_pWndHost);
        // The job's own answer: a print that failed or was refused is not reported as done.
        return bResult;
    }
    UpdatePageScrollBar();
    m_pWndContainer->RecalcLayout();
    m_pWndContainer->SetFocus();
    // The open marks come last, when container, host and toolbar are in place. RefreshPreview and
    // IsPreviewShownIn go by them and so do not take a half-built preview for an open one.
    m_nPpvOptions |= PPV_OPEN;
    m_pWndContainer->m_nContainerFlags |= 1;
    pHost->PostMessage(WM_IDLEUPDATECMDUI, TRUE);
    return true;
}

// The host closes the preview (with or without window); one that has not got
// its printable yet is closed here as it would be.
void CExtPPVW_Printable::ReleaseHost(CExtPPVW_HostWnd* pHost)
{
    if (pHost->m_pPrintable != NULL)
        pHost->ClosePreview();
    else
        ClosePrintPreview(NULL, NULL, 0, 0, pHost);
}

// Hides the parent's visible scroll-bar controls, noting them in
// m_nHiddenBars (bit 0 horizontal, bit 1 vertical), or shows the noted ones
// again and clears the bits.
void CExtPPVW_Printable::ShowParentScrollBarCtrls(CWnd* pParent, bool bShow)
{
    // SB_HORZ is 0 and SB_VERT is 1, so the bits are 1 and 2. If only the vertical bar was
    // visible, m_nHiddenBars becomes 2, and showing again leaves the horizontal bar hidden as it
    // was.
    for (int nBar = SB_HORZ; nBar <= SB_VERT; nBar++) {
        BYTE nBit = (BYTE)(1 << nBar);
        CScrollBar* pBar = pParent->GetScrollBarCtrl(nBar);
        if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
            continue;
        if (bShow) {
            if ((m_nHiddenBars & nBit) != 0)
                pBar->ShowWindow(SW_SHOW);
        } else if ((pBar->GetStyle() & WS_VISIBLE) != 0) {
            pBar->ShowWindow(SW_HIDE);
            m_nHiddenBars |= nBit;
        }
    }
    if (bShow)
        m_nHiddenBars = 0;
}

// Three results: true with NULL when the program was not started to print to a named printer, true
// with a new context when it was, and false when that context could not be created.
bool CExtPPVW_Printable::CommandLinePrinterDC(HDC& hDC)
{
    hDC = NULL;
    CWinApp* pApp = AfxGetApp();
    CCommandLineInfo* pCmd = pApp != NULL ? pApp->m_pCmdInfo : NULL;
    if (pCmd == NULL || pCmd->m_nShellCommand != CCommandLineInfo::FilePrintTo)
        return true;
    hDC = ::CreateDC(pCmd->m_strDriverName, pCmd->m_strPrinterName, pCmd->m_strPortName, NULL);
    return hDC != NULL;
}

// Takes down host and container and gives the parent its scroll bars, styles and focus back. The
// arguments are not used. It copes with a preview that was only partly set up, since each piece is
// tested on its own.
void CExtPPVW_Printable::ClosePrintPreview(CDC*, CPrintInfo*, LPARAM, LPARAM, CExtPPVW_HostWnd*)
{
    m_nPpvOptions &= ~PPV_OPEN;
    bool bHadFocus = false;
    if (m_pWndHost != NULL) {
        CExtPPVW_HostWnd* pHost = m_pWndHost;
        // The member is cleared before the window is destroyed, so that messages sent during
        // destruction find no host. It also matters further down: when the styles come back,
        // WM_NCCALCSIZE sees no host and leaves the frame to the normal handling.
        m_pWndHost = NULL;
        if (pHost->m_hWnd != NULL) {
            // Read before the destruction, as the focus has moved elsewhere afterwards.
            bHadFocus = ::GetFocus() == pHost->m_hWnd;
            pHost->DestroyWindow(); // the view deletes itself
        } else
            delete pHost;
    }
    if (m_pWndContainer != NULL) {
        CExtPPVW_ContainerWnd* pContainer = m_pWndContainer;
        m_pWndContainer = NULL;
        pContainer->m_nContainerFlags &= ~1;
        pContainer->m_pWndHost = NULL;
        if (pContainer->m_hWnd != NULL)
            pContainer->DestroyWindow();
        else
            delete pContainer;
    }
    CWnd* pParent = GetPreviewParent();
    if (pParent != NULL && pParent->GetSafeHwnd() != NULL) {
        ShowParentScrollBarCtrls(pParent, true);
        if (m_dwRemovedStyles != 0)
            pParent->ModifyStyle(0, m_dwRemovedStyles, SWP_FRAMECHANGED);
    }
    m_dwRemovedStyles = 0;
    m_nHiddenBars = 0;
    if (bHadFocus && pParent != NULL && pParent->GetSafeHwnd() != NULL)
        pParent->SetFocus();
    ClearCache();
}

void CExtPPVW_Printable::UpdatePageScrollBar()
{
    // Written into the host's own vertical bar, which its themed bar follows: the scroll-bar controls the
    // host asks its container for do not exist, and waiting for them would leave the page bar without range.
    if (m_pWndHost == NULL || m_pWndHost->m_hWnd == NULL || m_pWndHost->m_nViewMode != 2
        || m_pWndHost->m_pPrintInfo == NULL)
        return;
    CPrintInfo* P = m_pWndHost->m_pPrintInfo;
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    si.nMin = (int)P->GetMinPage();
    // The last position is the one that still fills the screen: 10 pages with 2 on a screen give
    // 9, which shows pages 9 and 10. One page with 4 on a screen would give -2 and is raised to
    // nMin; the bar is then disabled but stays visible. A thumb size of 1 lets the position reach
    // nMax itself.
    si.nMax = max(si.nMin, (int)P->GetMaxPage() - m_pWndHost->m_nPagesPerScreen + 1);
    si.nPage = 1;
    si.nPos = m_pWndHost->m_nCurrentPage;
    SCROLLINFO siNow = {sizeof(siNow), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_pWndHost->m_hWnd, SB_VERT, &siNow)) {
        // No scroll information: range and position the older way.
        ::SetScrollRange(m_pWndHost->m_hWnd, SB_VERT, si.nMin, si.nMax, FALSE);
        ::SetScrollPos(m_pWndHost->m_hWnd, SB_VERT, si.nPos, TRUE);
        return;
    }
    // An unchanged bar is not written again, which spares a redraw at each call.
    if (siNow.nMin == si.nMin && siNow.nMax == si.nMax && siNow.nPage == si.nPage && siNow.nPos == si.nPos)
        return;
    ::SetScrollInfo(m_pWndHost->m_hWnd, SB_VERT, &si, TRUE);
}

bool CExtPPVW_Printable::RefreshPreview()
{
    if ((m_nPpvOptions & PPV_OPEN) == 0 || m_pWndHost == NULL || m_pWndContainer == NULL)
        return false;
    return m_pWndHost->RefreshForPrinter();
}

// Builds the preview's toolbar, once for each host: without both windows, or with a bar already
// there, it does nothing. If the window cannot be created, the host's pointer goes back to NULL
// and the preview works on without a toolbar.
void CExtPPVW_Printable::CreatePreviewToolBar()
{
    if (m_pWndHost == NULL || m_pWndHost->m_hWnd == NULL || m_pWndContainer == NULL || m_pWndContainer->m_hWnd == NULL
        || m_pWndHost->m_pToolBar != NULL)
        return;
    CExtPPVW_ToolBar* pBar = new CExtPPVW_ToolBar;
    m_pWndHost->m_pToolBar = pBar;
    pBar->m_pWndHost = m_pWndHost;
    if (!pBar->Create(_T(""), m_pWndContainer, 0xE805,
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP | CBRS_TOOLTIPS
                          | CBRS_FLYBY | CBRS_SIZE_DYNAMIC)) {
        delete pBar;
        m_pWndHost->m_pToolBar = NULL;
        return;
    }
    pBar->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    g_CmdManager->AttachWindowToProfile(m_strPpvCommandProfileName, pBar->m_hWnd);
    pBar->SetOwner(m_pWndHost);
    pBar->LoadToolBar(ID_EXT_PPVW_TOOLBAR, RGB(192, 192, 192));
    for (UINT nID : {(UINT)ID_EXT_PPVW_PRINT, (UINT)ID_EXT_PPVW_CLOSE}) {
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(m_strPpvCommandProfileName, nID);
        if (pCmd != NULL)
            pCmd->m_sToolbarText = pCmd->m_sTipTool;
    }
    // Each pair holds the id of a label and the command in front of which it is placed.
    const UINT labels[4][2] = {{ID_EXT_PPVW_PAGE_LABEL, ID_EXT_PPVW_NEXT_PAGE},
                               {ID_EXT_PPVW_PAGE_MODE_LABEL, ID_EXT_PPVW_LAYOUT_FIRST},
                               {ID_EXT_PPVW_VIEW_MODE_LABEL, ID_EXT_PPVW_FIT_WIDTH},
                               {ID_EXT_PPVW_ZOOM_LABEL, ID_EXT_PPVW_ZOOM_IN}};
    for (const UINT* l : labels) {
        // Looked up again for each pair, because an inserted label shifts the buttons behind it.
        // If the command is not on the bar, the index is negative, the insertion is not tried, and
        // the label, still ours, is deleted.
        int nPos = pBar->CommandToIndex(l[1]);
        CExtBarLabelButton* pLabel = new CExtBarLabelButton(pBar, l[0]);
        if (nPos < 0 || !pBar->InsertSpecButton(nPos, pLabel, false)) {
            delete pLabel;
            continue;
        }
        CString s;
        s.LoadString(l[0]);
        pBar->SetButtonText(l[0], s);
    }
    for (UINT nID : {(UINT)ID_EXT_PPVW_QUICK_PRINT, (UINT)ID_EXT_PPVW_PRINT_PREVIEW, (UINT)ID_EXT_PPVW_OPTIONS}) {
        int n = pBar->CommandToIndex(nID);
        if (n >= 0)
            pBar->RemoveButton(n, false);
    }
    // The slider is inserted only if the host asks for it, and the zoom level is then taken from
    // the slider's position so that both start out equal.
    if ((m_pWndHost->m_nHostOptions & CExtPPVW_HostWnd::HOST_ZOOM_SLIDER) != 0 && pBar->InsertZoomSlider())
        m_pWndHost->m_nZoomLevel = pBar->m_wndZoomBar.GetScrollPos();
}

// ---- command routing of the printable view ----

bool ExtPPVW_RouteCommand(CExtPPVW_Printable* p, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo,
                          bool& bHandled, bool& bAppPrintSetup)
{
    bHandled = false;
    bAppPrintSetup = false;
    // The four ids follow one another in MFC: printer setup, print, direct print, preview. Other
    // commands go to the container while there is one, and its answer is final even when it is
    // FALSE.
    if (nID < ID_FILE_PRINT_SETUP || nID > ID_FILE_PRINT_PREVIEW) {
        if (p->m_pWndContainer != NULL) {
            bHandled = true;
            return p->m_pWndContainer->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) != FALSE;
        }
        return false;
    }
    bHandled = true;
    // MFC defines CN_UPDATE_COMMAND_UI as an unsigned -1, while nCode is signed; the cast makes
    // both the same type.
    if (nCode == (int)CN_UPDATE_COMMAND_UI) {
        CCmdUI* pUI = (CCmdUI*)pExtra;
        bool bCan = p->CanPreview();
        if (pUI != NULL) {
            pUI->Enable(bCan);
            if (nID == ID_FILE_PRINT_PREVIEW)
                pUI->SetCheck(bCan && (p->m_nPpvOptions & CExtPPVW_Printable::PPV_TOGGLE) != 0 && p->IsPreviewOpen());
        }
        return true;
    }
    if (nCode != CN_COMMAND)
        return true;
    CExtPaintManager::PumpPaintMessagesAll(true, true, true);
    if (!p->CanPreview())
        return true;
    switch (nID) {
        case ID_FILE_PRINT_SETUP:
            if (p->m_pWndHost != NULL && p->m_pWndHost->m_hWnd != NULL)
                p->m_pWndHost->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
            else
                bAppPrintSetup = true;
            break;
        case ID_FILE_PRINT_PREVIEW:
            // With PPV_TOGGLE the command closes an open preview. Without it OpenPrintPreview is
            // called, which finds the existing host and leaves the preview as it is.
            if ((p->m_nPpvOptions & CExtPPVW_Printable::PPV_TOGGLE) != 0 && p->m_pWndHost != NULL
                && p->m_pWndHost->m_hWnd != NULL)
                p->m_pWndHost->ClosePreview();
            else
                p->OpenPrintPreview(true, false);
            break;
        default:
            // Print and direct print. An open preview must go first, since OpenPrintPreview
            // returns at once while a host exists and nothing would be printed.
            if (p->m_pWndHost != NULL)
                p->m_pWndHost->ClosePreview();
            p->OpenPrintPreview(false, nID == ID_FILE_PRINT_DIRECT);
            break;
    }
    return true;
}

// Lets the printable look at the view's messages first. With bHandled true the return value is the
// message's result; with false the view carries on with its own handling and the value means
// nothing.
LRESULT ExtPPVW_WindowProc(CExtPPVW_Printable* p, CWnd* pView, UINT message, WPARAM wParam, LPARAM lParam,
                           bool& bHandled)
{
    bHandled = false;
    switch (message) {
        case WM_SIZE:
            // The preview covers the parent's whole client area; the view's own handling follows.
            if (p->m_pWndContainer != NULL && p->m_pWndContainer->m_hWnd != NULL) {
                CWnd* pParent = p->m_pWndContainer->GetParent();
                if (pParent != NULL) {
                    CRect rc;
                    pParent->GetClientRect(&rc);
                    p->m_pWndContainer->MoveWindow(&rc, TRUE);
                }
                p->UpdatePageScrollBar();
            }
            return 0;
        case WM_SETFOCUS:
            if (p->m_pWndContainer != NULL && p->m_pWndContainer->m_hWnd != NULL) {
                // The container covers the view while it exists, so the keyboard belongs to it and
                // the focus is passed on.
                p->m_pWndContainer->SetFocus();
                bHandled = true;
            }
            return 0;
        case WM_SETCURSOR:
            // Only over the view itself: a child's request passed up by the
            // default handling keeps the child's own cursor (an edit's I-beam).
            if ((HWND)wParam != pView->GetSafeHwnd())
                return 0;
            ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
            bHandled = true;
            return TRUE;
        case WM_NCCALCSIZE:
            // No non-client area while the preview has taken the scroll bars away.
            bHandled = p->m_pWndHost != NULL && p->m_pWndHost->GetSafeHwnd() != NULL && p->m_dwRemovedStyles != 0;
            return 0;
        case WM_IDLEUPDATECMDUI:
            bHandled = true;
            if (p->m_pWndHost != NULL && p->m_pWndHost->GetSafeHwnd() != NULL)
                return p->m_pWndHost->SendMessage(WM_IDLEUPDATECMDUI, wParam, lParam);
            return 0;
        // While the preview is open the view's own context menu is held back, as the view lies
        // covered.
        case WM_CONTEXTMENU: bHandled = p->IsPreviewOpen(); return 0;
        default: return 0;
    }
}
