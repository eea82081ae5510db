// The form views of the project: a form view that the toolkit's print
// preview can print, the show/hide hook that refreshes a view when it comes,
// and the base of the five views with what they share (document updates,
// measurement commands, the take-over of the standard measurement).
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>

#include <functional>
#include <map>
#include <vector>

class CToolTipCtrl;

#include "toolkit/preview/ExtPPVW.h"
#include "widgets/ButtonTheme.h"
#include "widgets/SepComboBox.h"

class CVELKDoc;
class CVELKDocDaten;
class CSpinButtonCtrl;

class CPruefprotokoll;

// A form view on the toolkit's printable scroll view: the dialog template
// made the view's window, as the platform's form view does it.
class CExtFormViewPPVW : public CExtPPVW<CScrollView>
{
    DECLARE_DYNAMIC(CExtFormViewPPVW)

protected:
    explicit CExtFormViewPPVW(UINT nIDTemplate);

public:
    ~CExtFormViewPPVW() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Control-site information of the template's hosted controls.
    virtual BOOL SetOccDialogInfo(void* pOccDialogInfo);
    virtual void* GetOccDialogInfo();
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override;
    void OnDraw(CDC* pDC) override;
    // Opens the toolkit's print preview in the frame in place of the view.
    virtual void OnFilePrintPreview();

    // The preview hooks of the printable part: the view hides while the
    // preview shows and comes back as the frame's active view when it closes.
    void OnPpvEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPpvBeginPreview(bool bPreview) override;
    void ClosePrintPreview(CDC* pPreviewDC, CPrintInfo* pInfo, LPARAM l1, LPARAM l2, CExtPPVW_HostWnd* pHost) override;

    LPCTSTR m_lpszTemplateName;
    CCreateContext* m_pCreateContext;
    HWND m_hWndFocus;
    void* m_pOccDialogInfo;
    // The template's window size (the scroll sizes).
    CSize m_sizeTemplate;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

class CFormViewEx : public CExtFormViewPPVW
{
    DECLARE_DYNAMIC(CFormViewEx)

protected:
    explicit CFormViewEx(UINT nIDTemplate);

public:
    // Shows or hides the view; a view that comes is brought up to date with
    // the panes inside it.
    virtual void ShowView(int nCmdShow);
};

// A picture as a scaled mapping of the paint resamples it, kept premultiplied
// over nothing: while picture and mapping stay, a paint only blends it.
struct GRAFIK_SKALIERT
{
    HBITMAP hBitmap = NULL;
    void* pBits = NULL;
    CSize size;
    // Map mode, window and viewport extents and origins it was made under.
    int anAbbildung[9] = {};
    // Number of the picture it shows (0: none).
    UINT nBild = 0;
    // Opaque inside rcDeckend and fully transparent outside: the blend is a copy.
    bool bDeckend = false;
    CRect rcDeckend;
    // The pixels of picture nQuelle, to know a rebuilt picture as the same.
    std::vector<DWORD> aQuelle;
    UINT nQuelle = 0;
    // When it was last used (the one used longest ago is replaced).
    UINT nBenutzt = 0;
    GRAFIK_SKALIERT() = default;
    GRAFIK_SKALIERT(const GRAFIK_SKALIERT&) = delete;
    GRAFIK_SKALIERT& operator=(const GRAFIK_SKALIERT&) = delete;
    ~GRAFIK_SKALIERT()
    {
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
    }
};

// One graphic of a view: its rectangle in client coordinates and its
// cached picture, built anew at the next paint after every invalidation.
struct GRAFIK_FLAECHE
{
    CRect rc;
    // The picture for the paint's graphics; NULL when outdated.
    Gdiplus::CachedBitmap* pCache = NULL;
    // Number of the picture in pCache when this view built it, else 0.
    UINT nBild = 0;
    // Two resampled pictures, as a blinking graphic shows them in turn.
    GRAFIK_SKALIERT aSkaliert[2];
    // What the screen showed under the rectangle before the graphic was first
    // drawn (only for graphics that ask for it); dropped with the colours.
    Gdiplus::Bitmap* pHintergrund = NULL;
    // The snapshot as drawn into a fresh bitmap of cx x cy, kept with it.
    std::vector<DWORD> aHintergrundPixel;
    CSize sizeHintergrundPixel;
    // The snapshot's pixels with the graphic's unchanging part drawn over them,
    // and what that part depends on (empty: not drawn).
    std::vector<DWORD> aGrundPixel;
    CString strGrund;
    GRAFIK_FLAECHE() = default;
    GRAFIK_FLAECHE(const GRAFIK_FLAECHE&) = delete;
    GRAFIK_FLAECHE& operator=(const GRAFIK_FLAECHE&) = delete;
    ~GRAFIK_FLAECHE()
    {
        LoescheCache();
        delete pHintergrund;
    }
    void LoescheCache()
    {
        delete pCache;
        pCache = NULL;
        nBild = 0;
    }
};

// Installs the test record's and the export sheet's graphics hooks
// (g_pfnDruckGrafik, g_pfnDruckGrafikZurueck, g_pfnExportVorschau, g_pfnExportGrafik,
// g_pfnExportOsziGrafikenAlleTeilnehmer): they draw and save through the
// views of the document they are given. Called when the first view is made.
void InstallViewGrafikHooks();

// The application's general tool-tip control, for the tools a view registers
// over a field's rectangle of its own window. Installed by the application at
// start-up (app/shell/ViewsHinweis.cpp); NULL, or a NULL result: the views
// register no such tools.
extern CToolTipCtrl* (*g_pfnViewToolTip)();

// Pops the application's general and hint tool tips, so that no tip of the
// previous view stays on screen when a view is activated. Installed by the
// application at start-up; NULL: nothing.
extern void (*g_pfnViewPopToolTips)();

// Tools of the view window over the rectangles of its labels and value fields
// (pairs of control id and string id; the control id is the tool id).
void SetzeFeldToolTips(CWnd* pView, const UINT (*pPaare)[2], int nPaare);

class CVELKFormViewEx : public CFormViewEx
{
    DECLARE_DYNAMIC(CVELKFormViewEx)

protected:
    explicit CVELKFormViewEx(UINT nIDTemplate);

public:
    ~CVELKFormViewEx() override;

    // Printing hooks of every view: the printed output is the test record of
    // the document, in the platform's printing loop and in the toolkit's
    // preview and print job alike.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    bool PreparePrinting(CPrintInfo* pInfo) override;
    void OnPpvBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPpvPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPpvPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    // The platform's print ids reach the view's own print and preview
    // commands while no preview is open.
    BOOL OnPpvCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The document's test record of the print job under way, NULL without one.
    CPruefprotokoll* GetPruefprotokoll();

    UINT GetTemplateId() const { return m_nTemplateId; }
    // The frame fits itself to this size (the template's window size).
    CSize GetFixedSize() const;

    CVELKDoc* GetVELKDoc() const;
    // Brings the view's graphics back to the user's choice of measurement and
    // node after a drawing for the test record or the export chose others.
    void GrafikenAuffrischen()
    {
        if (GetSafeHwnd() != NULL)
            OnUpdate(NULL, 0, NULL);
    }
    CVELKDocDaten* GetDocDaten() const;
    // A control of the view by its id (NULL: none), looked up once: each
    // GetDlgItem asks the system for the view's children.
    CWnd* FindControl(int nId);
    // Writes a control's text only when it differs (no flicker at every update).
    void SetControlText(int nId, const CString& strText);

protected:
    // The view index of the test record and the measurement list (0, 1, 3, 4; -1 none).
    virtual int GetAnsicht() const { return -1; }
    // The kind of standard measurement the view takes over (1 all nodes, 2 one
    // node, 3 online trigger); 0: the view has no measurement list and no
    // take-over button.
    virtual int GetUebernehmenArt() const { return 0; }
    // Whether a start command can run now (called only when nothing runs).
    virtual BOOL CanStart() { return FALSE; }
    // The model's four measurement-command flags while nothing runs and this
    // is the active view: both starts as CanStart says, stop and abort off.
    // The update handlers of the commands read the flags.
    void UpdateMessungCommands();
    virtual void OnStartEinzel() {}
    virtual void OnStartDauer() {}
    virtual void OnStopp() {}
    virtual void OnAbbruch() {}

public:
    // TRUE when the main frame shows the trigger symbol for this view.
    virtual BOOL HatTriggerSymbol() { return FALSE; }

protected:
    // Marks the document modified and updates every view and pane.
    void DocGeaendert(DWORD dwHint = 0);
    // The view is the frame's active view (or there is no main window).
    BOOL IsAktiveAnsicht();
    BOOL IsMessungAktiv() const;
    // At least one node of the project is active.
    BOOL HasAktiveTeilnehmer() const;
    // Takes a hidden placeholder control's rectangle in client coordinates.
    CRect PlatzhalterRect(int nId);
    // The four limits of the evaluation (quality value, noise margin, rising
    // and falling edge): texts into the value fields from nIdWert0 on and
    // positions of the four up-down controls; a step of limit i by nDelta
    // (the project data clamps it), the document updated on a change.
    void ZeigeKritWerte(int nIdWert0, CSpinButtonCtrl* aSpin);
    void AendereKrit(int i, NMHDR* pNMHDR, LRESULT* pResult);
    static void InitKritSpins(CSpinButtonCtrl* aSpin);
    // Paints a graphic through a memory context over its rectangle (the
    // view's screen content behind it when bHintergrund, else the button
    // face) and its cached picture (built by fnDraw on demand in a 32-bit
    // ARGB bitmap; drawn once more with a fresh cache when drawing fails). With bSchnappschuss the
    // picture starts from the screen content that was under the rectangle
    // when it was first drawn, taken then: a graphic with transparent parts
    // that change (blinking bars) thus never shows its own earlier picture
    // through them. fnGrund, when given, draws first what stays the same while
    // strGrund does: with the snapshot its picture is kept and drawn once.
    void ZeichneFlaeche(CDC* pDC, GRAFIK_FLAECHE& f, BOOL bHintergrund,
                        const std::function<void(Gdiplus::Graphics&)>& fnDraw, BOOL bSchnappschuss = FALSE,
                        const std::function<void(Gdiplus::Graphics&)>& fnGrund = nullptr,
                        const CString& strGrund = CString());
    // Drops the cached picture and invalidates the rectangle without erasing.
    void InvalidateFlaeche(GRAFIK_FLAECHE& f);
    // Drops the snapshot; the rectangle is erased and drawn again, so the
    // next one shows the background in the new colours.
    void VergissHintergrund(GRAFIK_FLAECHE& f);
    // Selects the first item whose value is nWert (only when not selected yet).
    static void SelectByValue(CSepComboBox& combo, int nWert);
    // Take-over button of the standard measurement (enabled exactly when it can
    // run); on the change to enabled the user is asked whether to take over now.
    void UpdateUebernehmenButton(CWnd& button, int nArt);
    void UpdateUebernehmenButton() { UpdateUebernehmenButton(m_btnUebernehmen, GetUebernehmenArt()); }
    void StandardmessungUebernehmen(int nArt);
    // First update of a view with a measurement list: the list prepared, the
    // take-over button's icon.
    void InitMessungAuswahl();
    // The measurement chosen in the list becomes the current one of the slot.
    void WaehleMessung(CSepComboBox& combo, int nAnsicht);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnPrepareDC(CDC*, CPrintInfo* = NULL) override {}
    void OnDraw(CDC* pDC) override;

    // The print and preview commands: the record's settings first (not while
    // Shift is held), then printing or the preview.
    afx_msg void OnCmdFilePrint();
    afx_msg void OnCmdFilePrintPreview();
    BOOL PruefprotokollEinstellungen();

    afx_msg LRESULT OnUebernehmenFrage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnStandardmessungUebernehmen();
    afx_msg void OnMessungChange();
    afx_msg void OnCmdStartEinzel();
    afx_msg void OnCmdStartDauer();
    afx_msg void OnCmdStopp();
    afx_msg void OnCmdAbbruch();
    afx_msg void OnUpdateStartEinzel(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStartDauer(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStopp(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAbbruch(CCmdUI* pCmdUI);

    UINT m_nTemplateId;
    // The measurement list and the take-over button of views 2, 3 and 4.
    CSepComboBox m_cbMessung;
    CButtonTheme m_btnUebernehmen;
    // TRUE until the first update has prepared the view.
    BOOL m_bInit;
    BOOL m_bUebernehmenAktiv;
    int m_nUebernehmenArt;
    std::map<int, HWND> m_mapControls; // of FindControl

    DECLARE_MESSAGE_MAP()
};
