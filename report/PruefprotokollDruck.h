// The test record through the toolkit's printing loop and print preview: a
// printable whose pages are the record's pages, shown over a parent window.
#pragma once

#include "report/Pruefprotokoll.h"
#include "toolkit/preview/ExtPPVW.h"

class CPruefprotokollDruck : public CExtPPVW_Printable
{
public:
    // pParent: the window the preview covers and the print dialogs belong to.
    CPruefprotokollDruck(CVELKDoc* pDoc, CWnd* pParent);
    ~CPruefprotokollDruck() override;

    // Prints every page; with bDialog the print dialog comes first. TRUE when
    // the job ran through all its pages.
    BOOL Drucken(BOOL bDialog);
    // Opens the preview over the parent: one page for a one-page record,
    // otherwise two side by side. The tool bar offers neither page margins
    // nor the six- and eight-page layouts.
    BOOL Vorschau();
    // The view the preview stands in for: hidden while the preview is open
    // (the preview takes its place in the parent frame), shown and made the
    // frame's active view again when it closes.
    void SetVerdeckteAnsicht(CView* pView) { m_pAnsicht = pView; }

    CPruefprotokoll& GetProtokoll() { return *m_pProtokoll; }

    CWnd* GetPreviewParent() override { return m_pParent; }
    bool PreparePrinting(CPrintInfo* pInfo) override;
    void OnPpvBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPpvPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPpvEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void GetDocumentTitle(CString& strTitle) override;
    void ClosePrintPreview(CDC* pPreviewDC, CPrintInfo* pInfo, LPARAM l1, LPARAM l2, CExtPPVW_HostWnd* pHost) override;

protected:
    // A test replaces the record to catch the paper message.
    explicit CPruefprotokollDruck(CWnd* pParent, CPruefprotokoll* pProtokoll, CVELKDoc* pDoc);

    CVELKDoc* m_pDoc;
    CWnd* m_pParent;
    CPruefprotokoll* m_pProtokoll;
    CView* m_pAnsicht = NULL;
};
