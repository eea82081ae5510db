// The project document: owns the project data, keeps the update flags of its
// views and panes, and takes the measurement results on its hidden window.
#pragma once

#include <afxwin.h>
#include "base/DynamicArray.h"
#include "model/DocumentEx.h"

#include <vector>

class CVELKDocDaten;
class CMessObjekt;
class CTeilnehmer;

#define VELKDOC_WNDCLASS "CVELKDOC-B41822BF-F553-47d6-ABDF-82893D8CECAE"

// Update flags a view or pane asks for with ClearUpdateFlags.
#define VELKDOC_UPDATE_TEILNEHMERLISTE 0x0001 // node list of the one-node view
#define VELKDOC_UPDATE_MESSUNGENLISTE 0x0002  // measurement lists

// The test record of a print job under way: the view that begins the job
// makes it (pRessourcen), sets the flag and the release function; the
// document's EndPrinting releases it, also from the destructor when the job
// never ended.
struct _STRUCT_DRUCKLAYOUT
{
    _STRUCT_DRUCKLAYOUT() : bRessourcenAngelegt(FALSE), pfnFreigeben(NULL), pRessourcen(NULL) {}

    BOOL bRessourcenAngelegt;
    // Deletes the print fonts, brushes and pen (set by the printing).
    void (*pfnFreigeben)(_STRUCT_DRUCKLAYOUT* pLayout);
    void* pRessourcen;
};

struct _STRUCT_UPDATE_HINT
{
    HWND hWnd;
    DWORD dwFlags;
};

class CVELKDoc : public CDocumentEx
{
    DECLARE_DYNCREATE(CVELKDoc)

public:
    CVELKDoc();
    ~CVELKDoc() override;

    // The hidden message window, created once with the main window as parent.
    BOOL CreateMessageWindow(CWnd* pParent);
    HWND GetMessageWindow() const { return m_hMessageWnd; }

    CVELKDocDaten* GetDocDaten() const { return m_pDocDaten; }
    // Replaces the project data by a new object of the CAN type (1..4);
    // another value leaves the document without project data.
    void CreateDocDaten(int nCanTyp);

    BOOL IsKonvertiert() const { return m_bKonvertiert; }
    void SetKonvertiert(BOOL b = TRUE) { m_bKonvertiert = b; }
    BOOL IsCanTypGewaehlt() const { return m_bCanTypGewaehlt; }

    // Window that gets the bus information after the document (the info bar).
    void SetBusInfoEmpfaenger(HWND hWnd) { m_hBusInfoWnd = hWnd; }

    // Test-and-clear of a window's update flags.
    BOOL ClearUpdateFlags(CWnd* pWnd, DWORD dwFlags);
    DWORD GetUpdateFlags(CWnd* pWnd) const;

    // Content questions of the views, the printing and the export.
    BOOL HasMessungen() const;
    BOOL HasAktiveTeilnehmer() const;
    BOOL IsAutomatischeBewertung() const;
    BOOL IsVerdrahtungstestDurchgefuehrt() const;
    void SetAusgabeAuswahl(int nMessungID, int nTeilnehmer);
    int GetAusgabeMessungID() const { return m_nAusgabeMessungID; }
    int GetAusgabeTeilnehmer() const { return m_nAusgabeTeilnehmer; }
    BOOL PreparePrinting() const { return TRUE; }
    // CSV export of the output measurement into a file; lives with the
    // export in the report library (programs that call it link it).
    BOOL ExportCSV(CString strDatei);
    BOOL HasQualitaetswertDaten(BOOL bAktuelleAnsicht) const;
    BOOL HasStoerabstandDaten() const;
    BOOL HasStoerabstandDatenEinTeilnehmer(BOOL bAktuelleAnsicht) const;
    BOOL HasOnlineTriggerDaten(BOOL bAktuelleAnsicht) const;
    BOOL CanExportQualitaetswert(BOOL bAktuelleAnsicht) const { return HasQualitaetswertDaten(bAktuelleAnsicht); }
    BOOL CanExportOnlineTrigger(BOOL bAktuelleAnsicht) const { return HasOnlineTriggerDaten(bAktuelleAnsicht); }

    // HTML bodies of the test mail and of the online trigger's notification
    // (both show the inline picture "cid:IMAGE_1").
    CString GetTestMailHtml() const;
    CString GetTriggerMailHtml() const;

    // Printing of the test record: the document's part.
    _STRUCT_DRUCKLAYOUT& GetDruckLayout() { return m_DruckLayout; }
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The two print pictures ("WMF" 253, 254); NULL when the program has none.
    HENHMETAFILE GetDruckBild(int i) const { return (i == 0 || i == 1) ? m_ahDruckBild[i] : NULL; }

    // Document overrides.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    void SetTitle(LPCTSTR lpszTitle) override;
    void OnChangedViewList() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
    void Serialize(CArchive& ar) override;
    void OnChangedDialogList() override;

    virtual void UpdateAllViewsEx(CView* pSender, DWORD dwFlags, CObject* pHint, BOOL bNurSichtbare);
    virtual void UpdateAllDialogs(CWnd* pSender, DWORD dwFlags, CObject* pHint, BOOL bNurSichtbare);

    // The handlers of the hidden window (also called directly by tests).
    LRESULT OnMessageNewM3ReadData(WPARAM wParam, LPARAM lParam);
    LRESULT OnMessageNewM2ReadData(WPARAM wParam, LPARAM lParam);
    LRESULT OnMessageNewM5AReadData(WPARAM wParam, LPARAM lParam);
    LRESULT OnMessageNewM5BReadData(WPARAM wParam, LPARAM lParam);
    LRESULT OnMessageBusInfoChanged(WPARAM wParam, LPARAM lParam);

protected:
    static LRESULT CALLBACK MessageWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Stores a result block into its target and hands the block back (always).
    void NimmBlock(int nArt, int nTeilnehmer, void* pBlock, BOOL bUpdate);
    CString FormatStringRes(UINT nID) const;
    static void AbgleichListe(CDynamicArray<_STRUCT_UPDATE_HINT>& liste, const std::vector<HWND>& fenster);
    void CreateDefaultDocDaten();
    CMessObjekt* Objekt(CTeilnehmer* pTeilnehmer, int nAnsicht) const;
    BOOL AktiverTeilnehmerMit(BOOL (*pfnTest)(CMessObjekt*), int nAnsicht) const;

    HWND m_hMessageWnd;
    CVELKDocDaten* m_pDocDaten;
    BOOL m_bKonvertiert;
    _STRUCT_DRUCKLAYOUT m_DruckLayout;
    int m_nAusgabeMessungID;
    int m_nAusgabeTeilnehmer;
    CDynamicArray<_STRUCT_UPDATE_HINT> m_daViewUpdate;
    CDynamicArray<_STRUCT_UPDATE_HINT> m_daDialogUpdate;
    HENHMETAFILE m_ahDruckBild[2];
    BOOL m_bCanTypGewaehlt;
    HWND m_hBusInfoWnd;
    BOOL m_bLadeFehler; // a load failed and the recovery made an empty project
    CString m_strTitelVorher;

    DECLARE_MESSAGE_MAP()
};

// Loads a "WMF" resource (placeable or plain Windows metafile) as an enhanced
// metafile; NULL when the resource does not exist or is malformed.
HENHMETAFILE VELKLadeWMFResource(UINT nID);
