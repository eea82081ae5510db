// Stand-in for the five measurement views until the views library exists:
// a fixed-size view that shows its title and, while a tester is connected,
// the tester's name, and that starts and stops the logger measurement.
#pragma once

#include <afxwin.h>

#define VELK_VIEW_CX 900
#define VELK_VIEW_CY 420

class CVELKShellView : public CView
{
    DECLARE_DYNCREATE(CVELKShellView)

public:
    CVELKShellView();

    // The dialog template id the view stands for (130, 149, 151, 153, 155).
    UINT GetTemplateId() const { return m_nTemplateId; }
    void SetTemplateId(UINT nId) { m_nTemplateId = nId; }
    // The frame fits itself to this size (client size of the view).
    CSize GetFixedSize() const { return CSize(VELK_VIEW_CX, VELK_VIEW_CY); }

protected:
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    afx_msg void OnStartEinzel();
    afx_msg void OnStartDauer();
    afx_msg void OnStopp();
    afx_msg void OnAbbruch();
    afx_msg void OnUpdateStartEinzel(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStartDauer(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStopp(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAbbruch(CCmdUI* pCmdUI);
    afx_msg LRESULT OnStatusChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMessungBeendet(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    UINT m_nTemplateId;

    DECLARE_MESSAGE_MAP()
};

// The class the document template names for the first view.
class CVELKView1 : public CVELKShellView
{
    DECLARE_DYNCREATE(CVELKView1)
};
