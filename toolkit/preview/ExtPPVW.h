// Print preview and printing of views: the page metafile cache, the
// printable core with the printing loop, the page host window with page
// layouts, view modes and zoom, the container window, and the template that
// makes a view printable.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>
#include <afxpriv.h>

#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/controls/ExtLabel.h"
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/preview/ExtPPVWResource.h"

class CExtPPVW_HostWnd;
class CExtPPVW_ContainerWnd;
class CPrintDialog;

class CExtPPVW_MetafileCache
{
public:
    CExtPPVW_MetafileCache();
    virtual ~CExtPPVW_MetafileCache();
    virtual bool IsRecording() const { return (m_nCacheFlags & 2) != 0; }
    virtual bool IsCacheOnDisk() const { return (m_nCacheFlags & 1) != 0; }
    virtual void SetCacheOnDisk(bool bOnDisk);
    virtual void ClearCache();
    virtual int GetPageCount() const;
    virtual HANDLE GetPageMetafile(int nPage);
    virtual bool ReleasePageMetafile(int nPage);
    virtual bool BeginRecording(int nPageCount);
    virtual bool SetPageMetafile(int nPage, HANDLE hMetafile, LPCTSTR lpszFileName);
    virtual void EndRecording(bool bKeep);

    BYTE m_nCacheFlags;
    CArray<HANDLE, HANDLE> m_arrPageMetafiles;
    CStringArray m_arrPageFiles;
    CMap<int, int, int, int> m_mapUseCount;
    CMap<int, int, HANDLE, HANDLE> m_mapLoaded;
    BYTE m_nMetafileKind; // bit 0: enhanced metafiles
protected:
    void DeleteMetafile(HANDLE h) const;
};

class CExtPPVW_Printable : public CExtPPVW_MetafileCache
{
public:
    enum e_options_t
    {
        PPV_ALLOWED = 0x01,
        PPV_TOGGLE = 0x02,
        PPV_MARGINS = 0x04,
        PPV_OPEN = 0x08,
        PPV_DIALOG_FROM_VIEW = 0x10,
        PPV_DIALOG_FROM_PREVIEW = 0x20,
        PPV_PRINTING = 0x40,
    };
    CExtPPVW_Printable();
    ~CExtPPVW_Printable() override;

    CString m_strPpvCommandProfileName;
    CExtPPVW_ContainerWnd* m_pWndContainer;
    CExtPPVW_HostWnd* m_pWndHost;
    BYTE m_nHiddenBars;
    DWORD m_dwRemovedStyles;
    BYTE m_nPpvOptions;
    RECT m_rcPageMargins; // hundredths of a millimetre

    virtual bool IsPreviewOpen() const { return m_pWndHost != NULL; }
    virtual bool IsPrinterAvailable();
    virtual bool CanPreview();
    virtual bool PreparePrinting(CPrintInfo* pInfo);
    // A hook for derived views, without default behaviour.
    virtual void OnPpvPrintingHook() {}
    virtual double GetProgressPercent(int nPass, int nPhase, int nPage, int nPageCount, LPARAM l5, int nPos, int nRange,
                                      LPARAM l8, LPARAM l9);
    virtual bool UpdateProgress(int nPass, int nPhase, int nPage, int nPageCount, LPARAM l5, int nPos, int nRange,
                                LPARAM l8, LPARAM l9);
    virtual bool OnProgress(int, int, int, int, LPARAM, int, int, LPARAM, LPARAM, double) { return true; }
    // A hook for derived views, without default behaviour.
    virtual void OnPpvProgressHook(LPARAM) {}
    virtual void OnPpvBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnPpvPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPpvEndPrinting(CDC*, CPrintInfo*) { ClearCache(); }
    virtual void OnPpvBeginPreview(bool) {}
    virtual void ClosePrintPreview(CDC* pPreviewDC, CPrintInfo* pInfo, LPARAM l1, LPARAM l2, CExtPPVW_HostWnd* pHost);
    virtual void OnPpvPrepareDC(CDC*, CPrintInfo*) {}
    virtual CWnd* GetPreviewParent() = 0;
    virtual CWnd* GetMainWindow();
    virtual void GetDocumentTitle(CString& strTitle);
    virtual void UpdatePageScrollBar();
    virtual bool OpenPrintPreview(bool bPreview, bool bDirect, CRuntimeClass* pHostClass = NULL);
    // The printer the command line names for a print-to run: its device context in hDC (null
    // without such a command); false when it cannot be opened.
    bool CommandLinePrinterDC(HDC& hDC);
    void ShowParentScrollBarCtrls(CWnd* pParent, bool bShow);
    void ReleaseHost(CExtPPVW_HostWnd* pHost);
    virtual bool DoPrint(bool bShowPrintDialog);
    virtual bool RefreshPreview();
    virtual void CreatePreviewToolBar();
    // Shows a print error over the preview parent (the toolkit message box).
    virtual void ShowPrintError(UINT nStringId);
    // Page start and end of the print job; a result below zero is a failure.
    virtual int PpvStartPage(CDC* pDC);
    virtual int PpvEndPage(CDC* pDC);
    // Runs the print dialog DoPrint has filled in; IDOK or another answer.
    virtual INT_PTR PpvPrintDialogModal(CPrintDialog& dlg);

    // True when the last print job ran through all its pages (not cancelled, no failure).
    bool LastJobCompleted() const { return m_bLastJobCompleted; }
    static bool g_bUserAbort;

    // The job that could not start: the failure shown, the preview closed, the job ended.
    void FailedStart();

    // The modeless printing dialog with document, page, printer and port; its
    // Cancel stops the job at the next page.
    class _PrintingDialog : public CExtNCW<CExtResizableDialog>
    {
    public:
        // The toolkit label and button its texts and its button become; each
        // deletes itself when its window is gone.
        class _DynamicLabel : public CExtLabel
        {
        protected:
            void PostNcDestroy() override
            {
                CExtLabel::PostNcDestroy();
                delete this;
            }
        };
        class _DynamicButton : public CExtButton
        {
        protected:
            void PostNcDestroy() override
            {
                CExtButton::PostNcDestroy();
                delete this;
            }
        };

        explicit _PrintingDialog(CWnd* pParent);
        ~_PrintingDialog() override;
        BOOL OnInitDialog() override;
        void OnCancel() override;
    };

protected:
    bool m_bLastJobCompleted;

    // The print dialog over the print information: true for OK, with P holding its answer.
    bool RunPrintDialog(CPrintInfo* P);
};

class CExtPPVW_HostWnd : public CExtNCSB<CExtANCSB<CScrollView>>, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtPPVW_HostWnd)
public:
    struct PREVIEWPAGE
    {
        RECT rcScreen;
        SIZE sizeUnscaled;
        SIZE sizeScale;
        SIZE sizeFit;
    };
    enum
    {
        HOST_DIALOG_BKGND = 0x01,
        HOST_ZOOM_SLIDER = 0x02
    };
    static const int g_arrLayouts[7][3]; // pages, columns, rows

    CExtPPVW_HostWnd();
    ~CExtPPVW_HostWnd() override;

    CExtPPVW_Printable* m_pPrintable;
    CDC m_dcPrinter;
    CPreviewDC* m_pPreviewDC;
    CWnd* m_pToolBar;
    BYTE m_nHostOptions;
    int m_nLayout, m_nViewMode, m_nZoomLevel;
    CPrintInfo* m_pPrintInfo;
    int m_nPagesPerScreen, m_nMaxPages, m_nPagesShown, m_nCurrentPage, m_nColumns, m_nRows, m_nPageGap;
    HCURSOR m_hCursorZoom, m_hCursorZoomWrap;
    int m_nPrinterDpiX, m_nPrinterDpiY;
    PREVIEWPAGE m_pages[8];

    virtual SIZE ComputeScaleRatio(SIZE sizeDisplay, SIZE sizePage);
    virtual void ComputePageFitRatio(int nPage);
    virtual void OnPageShown(int, int) {}
    virtual void ReleasePrintState();
    virtual bool RefreshForPrinter();
    virtual void UpdateScrollBars();

    // hPrinterDC: a printer already chosen (the print info takes it), or null.
    bool AttachPrintable(CExtPPVW_Printable* pPrintable, HDC hPrinterDC = NULL);
    void GoToPage(int nPage, bool bReset);
    void SetLayoutAndZoom(int nLayout, int nViewMode, int nZoomLevel);
    void ClosePreview();
    SIZE ComputeDisplayArea();
    void ComputePageRect(int nPage, int nMode, bool bUpdateScroll);
    void ComputePageScale(int nPage);
    bool HitTestPage(POINT pt, int& nPage);
    void SetLayout(int nLayout);
    CString GetPageLabel() const;
    // Command-UI state of a preview command: enabled, checked.
    void QueryCommandState(UINT nID, bool& bEnabled, bool& bChecked);
    bool ExecuteCommand(UINT nID);

    // The parent's scroll-bar controls (the toolkit's container has none).
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnDraw(CDC* pDC) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintHost(CDC& dc, bool bPages);
    void DrawPage(CDC& dc, int i);
};

class CExtPPVW_ContainerWnd : public CWnd
{
    DECLARE_DYNAMIC(CExtPPVW_ContainerWnd)
public:
    CExtPPVW_ContainerWnd();
    CExtPPVW_HostWnd* m_pWndHost;
    BYTE m_nContainerFlags;
    virtual void RecalcLayout();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void PaintBackground(CDC& dc);
};

// A view class T made printable: print commands and, while a preview is
// open, all other commands of the view go to the preview windows.
template <class T>
class CExtPPVW : public T, public CExtPPVW_Printable
{
public:
    CWnd* GetPreviewParent() override { return T::GetParentFrame(); }
    void UpdatePageScrollBar() override;
    // While a preview is open its windows see the view's messages first.
    virtual BOOL OnPpvPreTranslateMessage(MSG* pMsg);
    virtual BOOL OnPpvCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual LRESULT OnPpvWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The application's print-setup command (print setup without an open preview).
    virtual void AppFilePrintSetup()
    {
        if (AfxGetApp() != NULL)
            AfxGetApp()->OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, NULL, NULL);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override { return OnPpvPreTranslateMessage(pMsg); }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        return OnPpvCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return OnPpvWindowProc(message, wParam, lParam);
    }
};

// The command ids the template routes to the preview.
// bAppPrintSetup: the caller runs the application's print setup.
bool ExtPPVW_RouteCommand(CExtPPVW_Printable* pPrintable, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo, bool& bHandled, bool& bAppPrintSetup);
LRESULT ExtPPVW_WindowProc(CExtPPVW_Printable* pPrintable, CWnd* pView, UINT message, WPARAM wParam, LPARAM lParam,
                           bool& bHandled);

template <class T>
BOOL CExtPPVW<T>::OnPpvCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    bool bHandled = false, bAppPrintSetup = false;
    BOOL bResult = ExtPPVW_RouteCommand(this, nID, nCode, pExtra, pHandlerInfo, bHandled, bAppPrintSetup);
    if (bAppPrintSetup)
        AppFilePrintSetup();
    return bHandled ? bResult : T::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

template <class T>
BOOL CExtPPVW<T>::OnPpvPreTranslateMessage(MSG* pMsg)
{
    if (m_pWndContainer != NULL && m_pWndContainer->GetSafeHwnd() != NULL && m_pWndContainer->PreTranslateMessage(pMsg))
        return TRUE;
    return T::PreTranslateMessage(pMsg);
}

template <class T>
LRESULT CExtPPVW<T>::OnPpvWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool bHandled = false;
    LRESULT lResult = ExtPPVW_WindowProc(this, this, message, wParam, lParam, bHandled);
    return bHandled ? lResult : T::WindowProc(message, wParam, lParam);
}

template <class T>
void CExtPPVW<T>::UpdatePageScrollBar()
{
    CExtPPVW_Printable::UpdatePageScrollBar();
    if (m_pWndHost != NULL)
        m_pWndHost->UpdateScrollBars();
}
