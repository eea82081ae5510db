// Resizable property page and property sheet.
#pragma once

#include "toolkit/core/ExtResizable.h"

// A page that asks its CExtResizablePropertySheet to arrange it when it is initialised, shown or
// moved.
class CExtResizablePropertyPage : public CExtWA<CExtWS<CExtAPPG<CExtResPP>, 0x12D>>, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtResizablePropertyPage)
public:
    CExtResizablePropertyPage();
    CExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    LPCTSTR GetWindowKindText() const { return _T("Dialog"); }
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
};

class CExtResizablePropertySheet : public CExtWA<CExtWS<CExtAPSH<CExtResPS>, 0x12D>>, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtResizablePropertySheet)
public:
    CExtResizablePropertySheet();
    CExtResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    LPCTSTR GetWindowKindText() const { return _T("Dialog"); }

    // Last step of SetupSheet. An override runs with IsSheetSetUp already true and should call
    // this version to get the gripper and the saved placement.
    virtual void FinishSheetSetup();
    virtual void OnSheetLayoutChanged() {}
    // pPage matters only in wizards or without a tab control; NULL then means the active page.
    void ArrangeActivePage(CPropertyPage* pPage = NULL);
    bool IsSheetSetUp() const { return (m_nSetupFlags & 1) != 0; }
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The page posts itself the same number; they do not clash, as each window handles its own.
    enum { WM_SHEET_SETUP = WM_USER + 10 };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetupSheet();
    void AnchorPageTo(HWND hPage, const CRect& rc);
    // Bit 1 is set by SetupSheet and cleared when the window is destroyed.
    BYTE m_nSetupFlags;
};
