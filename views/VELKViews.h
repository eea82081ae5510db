// The five views of the project: segment configuration, all nodes, one node,
// online trigger and the spare fifth view.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "views/VELKFormViewEx.h"
#include "views/ViewsHinweis.h"
#include "graphics/BalkenGrafik.h"
#include "graphics/FlankenGrafik.h"
#include "graphics/InfoGrafik.h"
#include "graphics/OnlineTriggerGrafik.h"
#include "graphics/OsziGrafik.h"
#include "graphics/StaticTriggerGrafik.h"
#include "graphics/VoltmeterGrafik.h"
#include "widgets/ButtonTheme.h"
#include "widgets/GroupLine.h"
#include "widgets/SepComboBox.h"

class CDialogEx;
class CMessungenListeDlg;
class CTeilnehmerListeDlg;
class CVELKDoc;

/////////////////////////////////////////////////////////////////////////////
// Segment configuration

class CVELKView1 : public CVELKFormViewEx
{
    DECLARE_DYNCREATE(CVELKView1)

public:
    CVELKView1();
    ~CVELKView1() override;

    CTeilnehmerListeDlg* GetTeilnehmerPane() const { return m_pTeilnehmerDlg; }
    CMessungenListeDlg* GetMessungenPane() const { return m_pMessungenDlg; }

protected:
    int GetAnsicht() const override { return 0; }
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnDraw(CDC* pDC) override;

    void InitOnce();
    void FillBaudraten();
    void ApplyBaudrate(int nIndex);
    void UpdateBewertung();
    void UpdateBuslast();
    void UpdateErrorFrames();
    void UpdateButtons();

    afx_msg LRESULT OnStatusChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBusInfoChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnNameChange();
    afx_msg void OnBaudrateChange();
    afx_msg void OnTimeoutChange();
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnVerdrahtungstest();
    afx_msg void OnErgebnisse();
    afx_msg void OnBaudratenScan();
    afx_msg void OnTeilnehmerScan();
    afx_msg void OnAutoBewertung();
    afx_msg void OnKritDelta(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBuslast();
    afx_msg void OnErrorFrames();

    CEdit m_edName;
    CSepComboBox m_cbBaudrate;
    CSepComboBox m_cbTimeout;
    CButtonTheme m_btnVerdrahtungstest;
    CButtonTheme m_btnBaudratenScan;
    CButtonTheme m_btnTeilnehmerScan;
    CButtonTheme m_btnErgebnisse;
    CButton m_chkBuslast;
    CButton m_chkErrorFrames;
    CButton m_chkAutoBewertung;
    CSpinButtonCtrl m_aSpin[4];
    CTabCtrl m_tab;
    CGroupLine m_aGruppe[4];
    CTeilnehmerListeDlg* m_pTeilnehmerDlg;
    CMessungenListeDlg* m_pMessungenDlg;

    DECLARE_MESSAGE_MAP()
};

/////////////////////////////////////////////////////////////////////////////
// All nodes

class CVELKView2 : public CVELKFormViewEx
{
    DECLARE_DYNCREATE(CVELKView2)

public:
    CVELKView2();
    ~CVELKView2() override;

    CRect GetBalkenRect() const { return m_Balken.rc; }
    CRect GetInfoRect() const { return m_Info.rc; }
    CBalkenGrafik& GetBalkenGrafik() { return m_BalkenGrafik; }
    CInfoQualitaetsfaktorGrafik& GetInfoGrafik() { return m_InfoGrafik; }

    // The whole bar chart (all pages of 24 bars stacked) scaled into a target:
    // its width and height there, and the drawing at the target's corner.
    float GetBalkenGrafikBreite(float x, float y, float fBreite, float fHoehe);
    float GetBalkenGrafikHoehe(float x, float y, float fBreite, float fHoehe);
    void DrawBalkenGrafik(Gdiplus::Graphics& g, const Gdiplus::RectF& rcZiel);
    // The whole bar chart at full size: with pRect only its size goes there
    // (result FALSE); with pDC it is drawn into it (result FALSE); otherwise
    // it is saved as the image file strDatei (.bmp, .jpg or .png; a PNG keeps
    // the transparent background). TRUE when the file was written.
    BOOL ExportGrafik(const CString& strDatei, CDC* pDC, CRect* pRect);

protected:
    int GetAnsicht() const override { return 1; }
    int GetUebernehmenArt() const override { return 1; }
    BOOL CanStart() override;
    void OnStartEinzel() override;
    void OnStartDauer() override;
    void OnStopp() override;
    void OnAbbruch() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;

    void InitOnce();
    void FillListen(BOOL bNeu);
    void BindeGrafiken(int nErster);
    void InvalidateBalken();

    afx_msg LRESULT OnMessungBeginnt(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMessungBeendet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBalkenInvalidate(WPARAM wParam, LPARAM lParam);
    afx_msg void OnVergleichChange();
    afx_msg void OnVergleich();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSysColorChange();

    CSepComboBox m_cbVergleich;
    CButton m_chkVergleich;
    GRAFIK_FLAECHE m_Balken;
    GRAFIK_FLAECHE m_Info;
    CBalkenGrafik m_BalkenGrafik;
    CInfoQualitaetsfaktorGrafik m_InfoGrafik;
    UINT_PTR m_nBlinkTimer;
    CScrollBar m_sbBalken;

    DECLARE_MESSAGE_MAP()
};

/////////////////////////////////////////////////////////////////////////////
// One node

class CVELKView3 : public CVELKFormViewEx
{
    DECLARE_DYNCREATE(CVELKView3)

public:
    CVELKView3();
    ~CVELKView3() override;

    BOOL HatTriggerSymbol() override;
    COsziGrafik& GetOsziGrafik() { return m_OsziGrafik; }
    CVoltmeterGrafik& GetVoltmeterGrafik() { return m_VoltmeterGrafik; }
    CFlankenGrafik& GetFlankenGrafik() { return m_FlankenGrafik; }

    // One oscilloscope panel of the selected node and measurement (logical or
    // physical signal, with or without the grey frame) at (x, y), scaled by
    // fBreite / 640; the height is not used.
    void DrawOsziGrafik(Gdiplus::Graphics& g, float x, float y, float fBreite, float fHoehe, BOOL bLogisch,
                        BOOL bRahmen);
    // The oscilloscope panels the project's graphics-export settings choose
    // (641 x 235 for both, 641 x 113 for one), as CVELKView2::ExportGrafik.
    BOOL ExportGrafik(const CString& strDatei, CDC* pDC, CRect* pRect);
    // One oscilloscope file per active node with data of the current
    // measurement, in strOrdner, named after the document, the measurement
    // and the node, with extension strErweiterung (".png"). Node 0 is
    // selected afterwards; TRUE when every file was written.
    BOOL ExportOsziGrafikenAlleTeilnehmer(const CString& strOrdner, const CString& strErweiterung);

protected:
    int GetAnsicht() const override { return 3; }
    int GetUebernehmenArt() const override { return 2; }
    BOOL CanStart() override;
    void OnStartEinzel() override;
    void OnStartDauer() override;
    void OnStopp() override;
    void OnAbbruch() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void InitOnce();
    // Selects the node's item: with bGemessen while a measurement runs the
    // node being measured, else the project's selected node; no item: none.
    void SelectNode(BOOL bGemessen = TRUE);
    void BindeGrafiken();
    void SetOsziParameter();
    void InvalidateGrafiken();

    afx_msg LRESULT OnMessungBeginnt(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMessungBeendet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOsziInvalidate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetVorlauf(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTeilnehmerChange();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysColorChange();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    void FortschrittSchritt();

    CSepComboBox m_cbTeilnehmer;
    GRAFIK_FLAECHE m_Voltmeter;
    GRAFIK_FLAECHE m_Flanken;
    GRAFIK_FLAECHE m_Info;
    GRAFIK_FLAECHE m_Oszi;
    CVoltmeterGrafik m_VoltmeterGrafik;
    CFlankenGrafik m_FlankenGrafik;
    CInfoStoerabstandGrafik m_InfoGrafik;
    COsziGrafik m_OsziGrafik;
    // The progress window while all nodes are measured in turn, and its timer.
    CViewHinweis m_Fortschritt;
    UINT_PTR m_nFortschrittTimer;

    DECLARE_MESSAGE_MAP()
};

/////////////////////////////////////////////////////////////////////////////
// Online trigger

class CVELKView4 : public CVELKFormViewEx
{
    DECLARE_DYNCREATE(CVELKView4)

public:
    CVELKView4();
    ~CVELKView4() override;

    BOOL HatTriggerSymbol() override { return TRUE; }
    COnlineTriggerGrafik& GetOnlineTriggerGrafik() { return m_GrafikOT; }
    COsziGrafik& GetOsziGrafik() { return m_OsziGrafik; }

    // The online-trigger graphic of the selected recording at (x, y), scaled
    // to fBreite (with the grey frame when bRahmen); the height is not used.
    void DrawOnlineTriggerGrafik(Gdiplus::Graphics& g, float x, float y, float fBreite, float fHoehe, BOOL bRahmen);
    // The oscilloscope panel of the frame captured at the trigger, as in the
    // one-node view.
    void DrawOsziGrafik(Gdiplus::Graphics& g, float x, float y, float fBreite, float fHoehe, BOOL bLogisch,
                        BOOL bRahmen);
    // The online-trigger graphic and the oscilloscope panels the project's
    // graphics-export settings choose, as CVELKView2::ExportGrafik.
    BOOL ExportGrafik(const CString& strDatei, CDC* pDC, CRect* pRect);

protected:
    int GetAnsicht() const override { return 4; }
    int GetUebernehmenArt() const override { return 3; }
    BOOL CanStart() override { return TRUE; }
    void OnStartEinzel() override;
    void OnStartDauer() override;
    void OnStopp() override;
    void OnAbbruch() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void InitControlsOnce();
    void BindeGrafiken();
    void SetOsziParameter();
    void UpdateSettings();
    void EnableSettings(BOOL bEnable);
    void InvalidateGrafiken();

    afx_msg LRESULT OnMessungBeginnt(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMessungBeendet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGrafikInvalidate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOsziInvalidate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetVorlauf(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnAufloesungChange();
    afx_msg void OnKanal(UINT nID);
    afx_msg void OnCanStopp();
    afx_msg void OnEMail();
    afx_msg void OnKritDelta(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKanalMenu(UINT nID);
    afx_msg void OnSysColorChange();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // The trigger-symbol graphic as a pattern for the controls over it.
    void BaueSymbolPinsel();

    CSepComboBox m_cbAufloesung;
    GRAFIK_FLAECHE m_Symbol;
    GRAFIK_FLAECHE m_Grafik;
    GRAFIK_FLAECHE m_Oszi;
    CRect m_rcKanaele;
    CRect m_rcWertSpalte;
    CStaticTriggerGrafik m_SymbolGrafik;
    CBrush m_brSymbol;
    // Set by the first drawing: the statics take the background brush after it.
    BOOL m_bGezeichnet = FALSE;
    COnlineTriggerGrafik m_GrafikOT;
    COsziGrafik m_OsziGrafik;
    CButton m_aKanal[8];
    CButton m_chkCanStopp;
    CButton m_chkEMail;
    CStatic m_aWert[4];
    CStatic m_stAufloesung;
    // The note of an e-mail sent after a trigger event.
    CViewHinweis m_EMailHinweis;
    CSpinButtonCtrl m_aSpin[4];
    CScrollBar m_sbGrafik;

    DECLARE_MESSAGE_MAP()
};

/////////////////////////////////////////////////////////////////////////////
// The spare fifth view

class CVELKView5 : public CVELKFormViewEx
{
    DECLARE_DYNCREATE(CVELKView5)

public:
    CVELKView5();

protected:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    BOOL m_bErstesUpdate;
};
