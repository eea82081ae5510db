// The modal dialog with which the user takes a view's standard measurement
// over into the measurement list: as a new measurement at a location, or into
// a stored measurement of the same kind, with a comment.
#pragma once

#include <afxwin.h>
#include "model/ModelDialogsResource.h"
#include "model/VELKDocDaten.h"
#include "widgets/SepComboBox.h"
#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"

class CVELKDoc;

class CMessungUebernehmenDlg : public CThemedDialog
{
public:
    enum
    {
        IDD = IDD_MESSUNG_UEBERNEHMEN,
        UHR_TIMER = 256
    };

    CMessungUebernehmenDlg(_STRUCT_MESSUNG_UEBERNEHMEN wahl, int nArt, CWnd* pParent = NULL);
    ~CMessungUebernehmenDlg() override;

    // In: the remembered choice; out (after OK): mode and remembered id.
    _STRUCT_MESSUNG_UEBERNEHMEN m_Wahl;
    // After OK: the location and the comment.
    CString m_strMessort;
    CString m_strKommentar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CVELKDocDaten* GetDaten() const;
    void FillMessorte();
    // Both radio buttons' clicks: the mode follows the new-measurement button.
    afx_msg void UpdateModus();
    void UpdateKommentar();

    afx_msg void OnSelChangeMessung();
    afx_msg void OnChangeKommentar();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    UINT_PTR m_nTimer;
    // The window's small icon, made from the image list: the dialog owns it.
    HICON m_hIcon;
    CVELKDoc* m_pDoc;
    int m_nArt;
    CComboBox m_wndMessort;
    CSepComboBox m_wndMessung;
    CStaticPlus m_wndTextNeu;
    CStaticPlus m_wndTextVorhanden;
    CStaticPlus m_wndUhrText;
    CStaticPlus m_wndUhr;
    CStaticPlus m_wndKommentarText;
    CEdit m_wndKommentar;
    CString m_strKommentarNeu;
    CString m_strKommentarVorhanden;
    BOOL m_bFuelle;

    DECLARE_MESSAGE_MAP()
};
