// The program options: general options, the tester's contact data and the
// e-mail notification. A property sheet of the platform stands in for the
// tree sheet of the widgets until that exists; pages, controls and values
// are those of the tree sheet.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#define IDD_VELK_PROGOPTIONS1   199
#define IDD_VELK_PROGOPTIONS2   201
#define IDD_VELK_PROGOPTIONS3   262
#define IDS_VELK_PROGOPTIONS    450

class CPropertyPageProgOptions1 : public CPropertyPage
{
public:
    CPropertyPageProgOptions1();
    BOOL m_bToolTips, m_bResetAnswers, m_bCanTypDlg, m_bStoerabstand, m_bSpitzeSpitze, m_bTriggerout,
        m_bTelegramme, m_bNurGueltige;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
};

class CPropertyPageProgOptions2 : public CPropertyPage
{
public:
    CPropertyPageProgOptions2();
    CString m_astrKontakt[7];

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
};

class CPropertyPageProgOptions3 : public CPropertyPage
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
};

class CTreePropSheetProgOptions : public CPropertySheet
{
public:
    CTreePropSheetProgOptions(CWnd* pParent, UINT nSelectPage);

    CPropertyPageProgOptions1 m_Page1;
    CPropertyPageProgOptions2 m_Page2;
    CPropertyPageProgOptions3 m_Page3;
};
