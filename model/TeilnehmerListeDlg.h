// The pane in which the user edits the project's nodes: a list with one row
// per node and the buttons above it. Lives in the segment configuration view,
// which creates it as a child (Create(IDD, parent)) and attaches it to the
// document (CDocumentEx::AddDialog).
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include "model/DocumentEx.h"
#include "model/ModelDialogsResource.h"
#include "widgets/ButtonTheme.h"
#include "widgets/ListCtrlEx.h"

class CVELKDoc;
class CVELKDocDaten;
class CTeilnehmer;

class CTeilnehmerListeDlg : public CDialogEx
{
public:
    enum
    {
        IDD = IDD_TEILNEHMERLISTE
    };

    explicit CTeilnehmerListeDlg(CWnd* pParent = NULL);
    ~CTeilnehmerListeDlg() override;

    // The allowed characters of a node name (code page 1252, blank included).
    static const char* GetErlaubteZeichen();
    // TRUE when every character of the name is allowed.
    static BOOL IsNameErlaubt(LPCTSTR pszName);

    // Pane hooks.
    void OnUpdate(CWnd* pSender, LPARAM lHint, CObject* pHint) override;
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CListCtrlEx& GetListe() { return m_wndListe; }

    // The commands of the buttons and the context menu.
    void Neu();
    void Loeschen();
    void AlleLoeschen();
    void Umbenennen();
    void IDTypAendern();
    void IDAendern();
    void Hoch();
    void Runter();
    // Moves the node at row nVon before row nNach (nNach may be the row count).
    void Verschiebe(int nVon, int nNach);
    // Ends the editing of a cell; 0 accept, 1 not handled, 2 reject and keep editing.
    LRESULT EndeBearbeitung(int nItem, int nSpalte, LPCTSTR pszText);
    void UpdateButtons();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    CVELKDoc* GetVELKDoc() const;
    CVELKDocDaten* GetDaten() const;
    CTeilnehmer* GetTeilnehmer(int nIndex) const;
    int GetAuswahl() const;
    // Document modified, then views and panes updated with the flags.
    void Geaendert(DWORD dwFlags = 1);
    void SetzeIDGrenzen(int nItem);
    void ZeigeKontextmenue(CPoint ptBildschirm, BOOL bAufZeile);

    afx_msg LRESULT OnSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCheckChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoveItem(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnNeu();
    afx_msg void OnLoeschen();
    afx_msg void OnAlleLoeschen();
    afx_msg void OnUmbenennen();
    afx_msg void OnIDTyp();
    afx_msg void OnID();
    afx_msg void OnHoch();
    afx_msg void OnRunter();
    afx_msg void OnTeilnehmerScan();

    CListCtrlEx m_wndListe;
    CButtonTheme m_btnNeu;
    CButtonTheme m_btnLoeschen;
    CButtonTheme m_btnUmbenennen;
    CButtonTheme m_btnIDTyp;
    CButtonTheme m_btnID;
    CButtonTheme m_btnHoch;
    CButtonTheme m_btnRunter;
    CRect m_rcIDTyp;
    CRect m_rcID;
    // Set while the pane itself changes the rows: the list's echoes are not the user's.
    BOOL m_bIntern;

    DECLARE_MESSAGE_MAP()
};
