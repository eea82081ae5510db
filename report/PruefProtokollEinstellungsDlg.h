// The settings of the test record before it is printed or previewed: the
// measurement and node it shows and its sections, stored in the project.
#pragma once

#include <afxwin.h>
#include "model/VELKDocDaten.h"
#include "toolkit/controls/ExtButton.h"
#include "widgets/GroupLine.h"
#include "widgets/SepComboBox.h"
#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"

class CVELKDoc;

// Opens the project's properties (bProgramm FALSE) or the program options
// (TRUE) modally on page nSeite over pParent. Installed by the program, which
// owns the sheets; NULL leaves the buttons that open them disabled.
extern void (*g_pfnOptionenZeigen)(CWnd* pParent, BOOL bProgramm, UINT nSeite);

class CPruefProtokollEinstellungsDlg : public CThemedDialog
{
public:
    explicit CPruefProtokollEinstellungsDlg(CWnd* pParent = NULL);

    // 3 without a document; with bShow the dialog's result (1 "Weiter",
    // 2 "Abbrechen"), else 1 without a dialog.
    int DoModalForDocument(CVELKDoc* pDoc, int nView, BOOL bShow);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnMessungChanged();
    afx_msg void OnTeilnehmerChanged();
    afx_msg void OnKundendaten();
    afx_msg void OnPrueferdaten();
    afx_msg void OnBemerkungen();
    afx_msg void OnSchalter();
    void Verfuegbarkeit();

    CVELKDoc* m_pDoc;
    _STRUCT_DRUCKEINSTELLUNGEN m_Einstellungen;
    int m_nAnsicht;
    int m_nMessungID;
    int m_nTeilnehmer;
    CSepComboBox m_comboMessung;
    CSepComboBox m_comboTeilnehmer;
    CStaticPlus m_wndTeilnehmer;    // 1295
    CStaticPlus m_wndMessung;       // 1307
    CStaticPlus m_wndFussnoten;     // 1308
    CStaticPlus m_wndHinweis;       // 1309
    CGroupLine m_wndDruckoptionen;  // 1085
    CGroupLine m_wndAnhaenge;       // 1083
    CExtButton m_btnWeiter;
    CExtButton m_btnAbbrechen;
    DECLARE_MESSAGE_MAP()
};
