// The wiring-test wizard: four instruction pages and the result page on a
// sheet that runs the measurement machine (CVerdrahtungstestAblauf) from its
// 20 ms timer against the device model's tester.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"
#include "toolkit/controls/ExtProgressWnd.h"
#include "graphics/KabelGrafik.h"

#include "ServiceGeraet.h"
#include "ServiceResource.h"
#include "VerdrahtungstestAblauf.h"
#include "VerdrahtungstestAdapter.h"

class CVELKDoc;
class CPropertySheetVerdrahtungstest;
class CVerdrahtungstestDebugDlg;

// The application's selected connector (its options member, read from the
// profile at start); installed by the application. NULL: the result page
// reads and writes the profile value alone.
extern int* (*g_pfnGewaehlterStecker)();
// The application's selected connector, else the profile's; 0 when it is
// not in the connector table.
int VerdrahtungstestGewaehlterStecker();

// The tester of the device model (g_pVELKModell), for the wizard and the service dialogs.
class CServiceGeraetModell : public CServiceGeraetLink
{
public:
    CServiceGeraetModell();
    BOOL IsConnected() override;
};

// Pages 1 to 4: heading, picture of the step and the progress of the phase.
class CPropertyPageVerdrahtungstest : public CThemedPropertyPage
{
public:
    CPropertyPageVerdrahtungstest(UINT nIDTemplate, UINT nBild);
    CExtProgressWnd* GetFortschritt() { return m_wndFortschritt.GetSafeHwnd() != NULL ? &m_wndFortschritt : NULL; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    CPropertySheetVerdrahtungstest* GetSheet() const;

    CStaticCaption m_wndUeberschrift;
    CStaticPlus m_wndBild;
    CExtProgressWnd m_wndFortschritt;
    UINT m_nBild;
};

class CPropertyPageVerdrahtungstest1 : public CPropertyPageVerdrahtungstest
{
public:
    CPropertyPageVerdrahtungstest1() : CPropertyPageVerdrahtungstest(IDD_VERDRAHTUNGSTEST1, 309) {}

protected:
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CPropertyPageVerdrahtungstest2 : public CPropertyPageVerdrahtungstest
{
public:
    CPropertyPageVerdrahtungstest2() : CPropertyPageVerdrahtungstest(IDD_VERDRAHTUNGSTEST2, 311) {}
};

class CPropertyPageVerdrahtungstest3 : public CPropertyPageVerdrahtungstest
{
public:
    CPropertyPageVerdrahtungstest3() : CPropertyPageVerdrahtungstest(IDD_VERDRAHTUNGSTEST3, 312) {}
};

class CPropertyPageVerdrahtungstest4 : public CPropertyPageVerdrahtungstest
{
public:
    CPropertyPageVerdrahtungstest4() : CPropertyPageVerdrahtungstest(IDD_VERDRAHTUNGSTEST4, 310) {}
};

// The result record as texts, the connector choice and the cable graphic,
// painted by the page in the rectangle of the hidden frame control 1228.
class CPropertyPageVerdrahtungstestResult : public CThemedPropertyPage
{
public:
    CPropertyPageVerdrahtungstestResult();
    ~CPropertyPageVerdrahtungstestResult() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CPropertySheetVerdrahtungstest* GetSheet() const;
    // Hands the record, the document and the drawing rectangle to the graphic.
    void SetzeGrafik();
    void InvalidateGrafik();

    void OnPaint();
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    CStaticCaption m_wndUeberschrift;
    CComboBox m_wndStecker;
    CRect m_rcGrafik;
    CKabelGrafik m_Kabel;
    Gdiplus::CachedBitmap* m_pGrafikBitmap; // NULL: to be built on the next paint
    _STRUCT_VERDRAHTUNGSTEST_DATEN m_Daten;
};

class CPropertySheetVerdrahtungstest : public CExtNCW<CExtResizablePropertySheet>, public CVerdrahtungstestUmgebung
{
public:
    CPropertySheetVerdrahtungstest(CVELKDoc* pDoc, LPCTSTR pszCaption, CWnd* pParent, UINT nErsteSeite);
    ~CPropertySheetVerdrahtungstest() override;

    CVELKDoc* GetDoc() const { return m_pDoc; }
    // A test run: the model's wiring-test-running flag, which the view's test
    // button sets for the run; the stored results are shown without it.
    BOOL IsMessung() const;
    const _STRUCT_VERDRAHTUNGSTEST_DATEN& GetDaten() const { return m_Ablauf.GetDaten(); }
    CVerdrahtungstestAblauf& GetAblauf() { return m_Ablauf; }
    // Wizard buttons of the pages.
    void WizardNext();
    void WizardBack();
    BOOL WizardFinish();

    // CVerdrahtungstestUmgebung
    void GetOptionen(BOOL& bVersorgung, BOOL& bSchirm) override;
    void StarteTimer() override;
    void StoppeTimer() override;
    void AktiviereSeite(int nSeite) override;
    void SetzeKnoepfe(BOOL bAktiv) override;
    void StarteFortschritt(int nSchritte) override;
    void SchritteFortschritt() override;
    void VerbergeFortschritt() override;
    void Abbrechen() override;
    BOOL HatDebugFenster() override;
    void DebugAusgabe(LPCTSTR pszText) override;
    void ZeigeImpuls(const _STRUCT_IMPULSANALYSE& analyse) override;
    void SetSchnappschuss(WORD wSchritt, const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten) override;
    _STRUCT_VERDRAHTUNGSTEST_DATEN GetSchnappschuss(WORD wSchritt) override;

    CPropertyPageVerdrahtungstest1 m_Seite1;
    CPropertyPageVerdrahtungstest2 m_Seite2;
    CPropertyPageVerdrahtungstest3 m_Seite3;
    CPropertyPageVerdrahtungstest4 m_Seite4;
    CPropertyPageVerdrahtungstestResult m_SeiteErgebnis;

protected:
    BOOL OnInitDialog() override;
    CExtProgressWnd* Fortschritt();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CVELKDoc* m_pDoc;
    UINT_PTR m_nTimer;
    CServiceGeraetModell m_Geraet;
    CVerdrahtungstestAdapter* m_pAdapter;
    CVerdrahtungstestDebugDlg* m_pDebug;
    CVerdrahtungstestAblauf m_Ablauf;
};

// Runs the wizard for the project: from its first page for a test run
// (bMessung), else on the result page to show the stored results.
INT_PTR RunVerdrahtungstest(CVELKDoc* pDoc, CWnd* pParent, BOOL bMessung);
