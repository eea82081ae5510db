// Resizable property page and property sheet.
#pragma once

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/controls/ExtButton.h"

class CExtResizablePropertyPage : public CExtWA<CExtWS<CExtAPPG<CExtResPP>, 0x12D>>, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtResizablePropertyPage)
public:
    CExtResizablePropertyPage();
    CExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    virtual LPCTSTR GetWindowKindText() const { return _T("Dialog"); }
    // Paints the page's background; on a wizard-97 exterior page (no header) also the sheet's watermark.
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    BYTE m_nCmdUIBits; // bit 0: control bars update their command UI after idle messages; bit 1: update runs
};

class CExtResizablePropertySheet : public CExtWA<CExtWS<CExtAPSH<CExtResPS>, 0x12D>>, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtResizablePropertySheet)
public:
    CExtResizablePropertySheet();
    CExtResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    virtual LPCTSTR GetWindowKindText() const { return _T("Dialog"); }

    virtual void FinishSheetSetup();
    virtual void OnSheetLayoutChanged() {}
    // The header band of a wizard-97 sheet: the tiled bitmap, then the active
    // page's header title and subtitle.
    virtual void PaintWizardHeader(CDC* pDC, const RECT& rcHeader, CExtBitmap& bmpHeader);
    // A wizard-97 sheet paints its background and header band itself.
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override;
    // Header flags: wizard-97 (0x2000 of older headers, 0x01000000) and any wizard.
    enum : DWORD
    {
        SHEET_WIZARD97_FLAGS = 0x1002000,
        SHEET_WIZARD_FLAGS = 0x20 | 0x1002000,
    };
    bool IsWizard97() const { return (m_psh.dwFlags & SHEET_WIZARD97_FLAGS) != 0; }
    // The sheet's watermark bitmap (empty when none is named).
    bool LoadWatermark(CExtBitmap& bmp) const;
    void ArrangeActivePage(CPropertyPage* pPage = NULL);
    bool IsSheetSetUp() const { return (m_nSetupFlags & 1) != 0; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    enum
    {
        WM_SHEET_SETUP = WM_USER + 10
    };
    // How far the set-up moves each push button left and up: 10 and 0, or 14 and
    // 5 on Vista and later while controls are themed.
    static CSize SheetButtonShift();

    // The toolkit button that replaces each push button of the sheet; it
    // deletes itself when its window is gone.
    class CButtonInSheetHook : public CExtButton
    {
    protected:
        void PostNcDestroy() override
        {
            CExtButton::PostNcDestroy();
            delete this;
        }
    };

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy);
    void OnWindowPosChanged(WINDOWPOS* pWndPos);
    void SetupSheet();
    void AnchorPageTo(HWND hPage, const CRect& rc);
    BYTE m_nSetupFlags;
    DECLARE_MESSAGE_MAP()
};
