// The program options: general options, the tester's contact data and the
// e-mail notification, as pages of a tree property sheet.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "widgets/GroupLine.h"
#include "widgets/TreePropSheet.h"

#define IDD_VELK_PROGOPTIONS1 199
#define IDD_VELK_PROGOPTIONS2 201
#define IDD_VELK_PROGOPTIONS3 262
#define IDS_VELK_PROGOPTIONS 450

class CPropertyPageProgOptions1 : public CTreeExtResizablePropertyPage
{
public:
    CPropertyPageProgOptions1();
    BOOL m_bToolTips, m_bResetAnswers, m_bCanTypDlg, m_bStoerabstand, m_bSpitzeSpitze, m_bTriggerout, m_bTelegramme,
        m_bNurGueltige;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CGroupLine m_aHeadings[4];
    CButton m_btnResetAnswers;
};

class CPropertyPageProgOptions2 : public CTreeExtResizablePropertyPage
{
public:
    CPropertyPageProgOptions2();
    CString m_astrKontakt[7];

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CPropertyPageProgOptions3 : public CTreeExtResizablePropertyPage
{
public:
    CPropertyPageProgOptions3();
    CString m_strServer, m_strUser, m_strPassword, m_strSource, m_strDestination, m_strSubject;
    BOOL m_bAuthentication;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void EnableLogin();

    CGroupLine m_aHeadings[3];
};

class CTreePropSheetProgOptions : public CTreePropSheet
{
public:
    CTreePropSheetProgOptions(CWnd* pParent, UINT nSelectPage);
    ~CTreePropSheetProgOptions() override;
    BOOL OnInitDialog() override;

    CPropertyPageProgOptions1 m_Page1;
    CPropertyPageProgOptions2 m_Page2;
    CPropertyPageProgOptions3 m_Page3;
};

// Shared set-up of the options sheets: both tree images of the sheet from one
// icon with the tree view mode, and the text for a node without page.
CString LoadOptionsText(UINT nID);
void SetOptionsTreeImages(CTreePropSheet& sheet, UINT nDefaultIcon);
void SetOptionsEmptyPageText(CTreePropSheet& sheet, UINT nText);
