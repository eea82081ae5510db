// The pane on the "Messungen" tab of the segment configuration view: every
// measurement with its kind, location and date, its comment, and the commands
// to show, rename and delete one. The view creates it as a child
// (Create(IDD, parent)) and attaches it to the document (CDocumentEx::AddDialog).
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include "model/DocumentEx.h"
#include "model/ModelDialogsResource.h"
#include "widgets/ButtonTheme.h"
#include "widgets/ListCtrlEx.h"

class CVELKDoc;
class CVELKDocDaten;
class CMessungenListe;

class CMessungenListeDlg : public CDialogEx
{
public:
    enum
    {
        IDD = IDD_MESSUNGENLISTE
    };

    explicit CMessungenListeDlg(CWnd* pParent = NULL);
    ~CMessungenListeDlg() override;

    // Pane hooks.
    void OnUpdate(CWnd* pSender, LPARAM lHint, CObject* pHint) override;
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CListCtrlEx& GetListe() { return m_wndListe; }

    void FillListe();
    void SelectMessung(DWORD dwID);
    void UpdateKommentar();
    void UpdateButtons();

    // Asks the main frame to show a view (id 149, 151, 153); installed by the
    // application, NULL: the measurement becomes current without a switch.
    static void (*g_pfnSwitchView)(UINT nViewID);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    CVELKDoc* GetVELKDoc() const;
    CMessungenListe* GetMessungen() const;
    // Document modified when bModified, then views and panes updated.
    void Aktualisiere(BOOL bModified, CWnd* pSender, DWORD dwFlags);

    afx_msg BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg LRESULT OnSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMessungAnzeigen();
    afx_msg void OnMessungLoeschen();
    afx_msg void OnChangeKommentar();
    afx_msg void OnMessortUmbenennen();
    void OnHeaderItemClick(int nSpalte);
    LRESULT OnEndLabelEdit(NMLVDISPINFO* pInfo);
    void OnRClick(NMITEMACTIVATE* pInfo);
    void OnDblClick(NMITEMACTIVATE* pInfo);
    void OnKeyDown(WORD wVKey);

    CListCtrlEx m_wndListe;
    CButtonTheme m_btnLoeschen;
    CButtonTheme m_btnUmbenennen;
    CEdit m_wndKommentar;
    BOOL m_bFuelle;

    DECLARE_MESSAGE_MAP()
};
