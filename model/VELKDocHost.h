// The device model's view of the project document: its hidden window, the
// project settings a measurement needs and the preparation of a measurement.
// The application derives from it for the main-window parts.
#pragma once

#include "device/VELKModell.h"

class CVELKDoc;

class CVELKDocHost : public CVELKModellHost
{
public:
    CVELKDocHost();
    ~CVELKDocHost() override;

    // The document the model works with; installs the model hooks of the
    // document (project data, converted flag). NULL removes them.
    void SetDocument(CVELKDoc* pDoc);
    CVELKDoc* GetDocument() override { return m_pDoc; }

    HWND GetDocumentWnd() override;
    BOOL HasProjectData() override;
    BOOL GetBaudrateRegister(BYTE* pRegister22) override;
    DWORD GetBaudrate() override;
    int GetCanTyp() override;
    BOOL IsCanTypeChosen() override;
    int GetSelectedNodeIndex() override;
    // Current measurement, test date, cleared values and the views' update.
    void PrepareMeasurement(int nKind, int nView) override;
    VELKTHREADPROC GetThreadProc(VELK_MESSTHREAD kind) override;

protected:
    CVELKDoc* m_pDoc;
};
