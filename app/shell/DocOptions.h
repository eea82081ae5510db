// The properties of the open project: the customer's contact data and a free
// remark, as pages of a tree property sheet. The values live in the project
// document.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "app/shell/OptionsPage.h"
#include "model/VELKDocDaten.h"

class CVELKDoc;

#define IDD_VELK_DOCOPTIONS1 241
#define IDD_VELK_DOCOPTIONS2 243
#define IDS_VELK_DOCOPTIONS_TITEL 451
#define IDS_VELK_DOCOPTIONS 452

class CPropertyPageDocOptions1 : public COptionsPage
{
public:
    CPropertyPageDocOptions1();

    CVELKDoc* m_pDoc;
    _STRUCT_KUNDENDATEN m_Kundendaten;

protected:
    void LoadValues() override;
    BOOL StoreValues() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPropertyPageDocOptions2 : public COptionsPage
{
public:
    CPropertyPageDocOptions2();

    CVELKDoc* m_pDoc;
    CString m_strBemerkungen;

protected:
    void LoadValues() override;
    BOOL StoreValues() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CTreePropSheetDocOptions : public COptionsSheet
{
public:
    CTreePropSheetDocOptions(CWnd* pParent, UINT nSelectPage);
    BOOL OnInitDialog() override;

    CPropertyPageDocOptions1 m_Page1;
    CPropertyPageDocOptions2 m_Page2;
};
