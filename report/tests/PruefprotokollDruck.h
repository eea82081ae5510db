// The test record through the toolkit's printing loop and print preview, for
// the tests: a printable whose pages are the record's pages, shown over a
// parent window (the program's views are the record's printables).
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
    // Opens the preview over the parent.
    BOOL Vorschau();

    CPruefprotokoll& GetProtokoll() { return *m_pProtokoll; }

    CWnd* GetPreviewParent() override { return m_pParent; }
    bool PreparePrinting(CPrintInfo* pInfo) override;
    void OnPpvBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPpvPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPpvEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void GetDocumentTitle(CString& strTitle) override;

protected:
    // A test replaces the record to catch the paper message.
    explicit CPruefprotokollDruck(CWnd* pParent, CPruefprotokoll* pProtokoll, CVELKDoc* pDoc);

    CVELKDoc* m_pDoc;
    CWnd* m_pParent;
    CPruefprotokoll* m_pProtokoll;
};
