// The export sheet: the project's results as a CSV file or a graphic file,
// or on the clipboard. Two pages: the CSV page and the graphics page.
#pragma once

#include <afxwin.h>
#include "report/ExportGrafikTypes.h"
#include "report/StaticExportGrafik.h"
#include "model/VELKDocDaten.h"
#include "toolkit/controls/ExtButton.h"
#include "widgets/GroupLine.h"
#include "widgets/SepComboBox.h"
#include "widgets/StaticPlus.h"
#include "widgets/TreePropSheet.h"

class CVELKDoc;
class CTreePropSheetExport;

#define IDC_EXPORT_KOPIEREN 1296

// The measurement views' graphics for the export sheet, kind nArt 2 (quality,
// all-nodes view), 3 (oscilloscope, one-node view) or 4 (online trigger), of
// measurement nMessungID and node nTeilnehmer (-1: the view's own). The views
// sit above this library: they install these hooks when the first view is
// made (InstallViewGrafikHooks); the selections of the views are the same
// afterwards.
//
// Draws the graphic into rect of pDC as the preview places it, over what is
// there already (nothing is cleared), with the options of the page (view 3
// logical, physical; view 4 online trigger, logical, physical). NULL: the
// preview shows its frame only.
extern void (*g_pfnExportVorschau)(CDC* pDC, int nArt, const CRect& rect, CVELKDoc* pDoc, int nMessungID,
                                   int nTeilnehmer, const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN& optionen);
// The view's ExportGrafik: with pRect only the graphic's size goes there;
// with pDC the graphic is drawn into it; otherwise it is saved as the image
// file strDatei (type by the extension). TRUE when the file was written.
// NULL: nothing is drawn or written and the result is FALSE.
extern BOOL (*g_pfnExportGrafik)(CVELKDoc* pDoc, int nArt, int nMessungID, int nTeilnehmer, const CString& strDatei,
                                 CDC* pDC, CRect* pRect);
// The one-node view's ExportOsziGrafikenAlleTeilnehmer: one oscilloscope file
// per node with data into strOrdner, with extension strErweiterung (".png");
// TRUE when every file was written. NULL: nothing is written, FALSE.
extern BOOL (*g_pfnExportOsziGrafikenAlleTeilnehmer)(CVELKDoc* pDoc, int nMessungID, const CString& strOrdner,
                                                     const CString& strErweiterung);

// The parts of an export's file name: the document's file name without folder
// and extension (its title when it has no path), and " - Messung (<location>)"
// of a measurement.
CString ExportDokumentName(CVELKDoc* pDoc);
CString ExportMessungsTeil(CVELKDoc* pDoc, int nMessungID);

class CPropertyPageExportCSV : public CTreeExtResizablePropertyPage
{
    DECLARE_DYNAMIC(CPropertyPageExportCSV)
public:
    // Works on the device model's project document.
    CPropertyPageExportCSV();
    void ApplyToSheet(CTreePropSheetExport* pSheet);
    BOOL CopyToClipboard();
    int GetMessungID() const { return m_nMessungID; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnMessungChanged();
    afx_msg void OnSchalter();
    afx_msg void OnKundendaten();
    afx_msg void OnPrueferdaten();
    void LiesEinstellungen();
    void Verfuegbarkeit();
    // The sheet's OK and copy buttons are offered.
    void EnableSheetButtons();

    CVELKDoc* m_pDoc;
    _STRUCT_CSVEXPORTEINSTELLUNGEN m_Einstellungen;
    int m_nMessungID;
    CStaticPlus m_wndMessungText;
    CSepComboBox m_comboMessung;
    CGroupLine m_wndOptionen;
    // 1055, 1058, 1056, 1059, 1064, 1065, 1060, 1073, 1074, 1075, 1180.
    CButton m_abtnSchalter[11];
    DECLARE_MESSAGE_MAP()
};

class CPropertyPageExportGrafik : public CTreeExtResizablePropertyPage
{
    DECLARE_DYNAMIC(CPropertyPageExportGrafik)
public:
    // Works on the device model's project document.
    CPropertyPageExportGrafik();
    void ApplyToSheet(CTreePropSheetExport* pSheet);
    BOOL CopyToClipboard();
    // TRUE when the oscilloscope graphic of every node is chosen.
    BOOL IsAlleTeilnehmer() const { return m_nArt == 3 && m_nTeilnehmer == -1; }
    int GetArt() const { return m_nArt; }
    int GetMessungID() const { return m_nMessungID; }
    int GetTeilnehmer() const { return m_nTeilnehmer; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnMessungChanged();
    afx_msg void OnTeilnehmerChanged();
    afx_msg void OnBereichChanged();
    void FuelleBereich();
    void UpdateVorschau();
    void SpeichereOptionen();
    void UpdateControls();

    CVELKDoc* m_pDoc;
    _STRUCT_GRAFIKEXPORTEINSTELLUNGEN m_Optionen;
    int m_nArt;
    int m_nMessungID;
    int m_nTeilnehmer;
    CSepComboBox m_comboMessung;
    CStaticPlus m_wndTeilnehmerText;
    CStaticPlus m_wndMessungText;
    CSepComboBox m_comboTeilnehmer;
    CGroupLine m_wndOptionen;
    CGroupLine m_wndVorschauLinie;
    CStatic m_wndBereichText;
    CCheckComboBox m_comboBereich;
    CStaticExportGrafik m_wndVorschau;
    DECLARE_MESSAGE_MAP()
};

// Chooses the destination of an export instead of the sheet's save or folder
// dialog (tests); FALSE: cancelled. NULL: the dialogs ask the user.
extern BOOL (*g_pfnExportZielWaehlen)(CTreePropSheetExport* pSheet, CString& strZiel);

class CTreePropSheetExport : public CTreePropSheet
{
    DECLARE_DYNAMIC(CTreePropSheetExport)
public:
    // For the device model's project document, with the application's image
    // types (CExportGrafikTypes::g_pAppTypen); nSeite -1: the tree's root item.
    CTreePropSheetExport(CWnd* pParent, int nSeite = -1);
    ~CTreePropSheetExport() override;

    // Records the view index and the selection to restore, then runs modally.
    virtual INT_PTR SetAusgabe(int nAnsicht);

    CPropertyPageExportCSV m_SeiteCSV;
    CPropertyPageExportGrafik m_SeiteGrafik;
    int m_nAnsicht;
    int m_nGespeicherteMessungID;
    int m_nGespeicherterTeilnehmer;
    int m_nExportArt;
    CString m_strDateiname;
    BOOL m_bProTeilnehmer;
    CExtButton m_btnKopieren;
    CExportGrafikTypes* m_pTypen;

    // Exports by kind into strZiel; TRUE on success.
    BOOL Exportiere(const CString& strZiel);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnOK();
    afx_msg void OnCopyToClipboard();
    // Asks for the destination, starting with the proposed name; FALSE when
    // the user cancels.
    BOOL WaehleZiel(CString& strZiel);

    CVELKDoc* m_pDoc;
    DECLARE_MESSAGE_MAP()
};
