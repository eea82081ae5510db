// The program options: general options, the tester's contact data and the
// e-mail notification, as pages of a tree property sheet.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "app/shell/OptionsPage.h"
#include "widgets/GroupLine.h"

#define IDD_VELK_PROGOPTIONS1 199
#define IDD_VELK_PROGOPTIONS2 201
#define IDD_VELK_PROGOPTIONS3 262
#define IDS_VELK_PROGOPTIONS 450

struct _STRUCT_OPTIONS;
// The tester's contact text of the options by its option name
// ("Contact_Company" ... "Contact_EMail"); NULL for another name.
CString* KontaktOption(_STRUCT_OPTIONS& o, LPCSTR pszName);

class CPropertyPageProgOptions1 : public COptionsPage
{
public:
    CPropertyPageProgOptions1();
    BOOL m_bToolTips, m_bResetAnswers, m_bCanTypDlg, m_bStoerabstand, m_bSpitzeSpitze, m_bTriggerout, m_bTelegramme,
        m_bNurGueltige;

protected:
    void LoadValues() override;
    void InitControls() override;
    BOOL StoreValues() override;
    BOOL IsUserChange(WPARAM wParam) const override;
    void DoDataExchange(CDataExchange* pDX) override;

    CGroupLine m_aHeadings[4];
    CButton m_btnResetAnswers;
};

class CPropertyPageProgOptions2 : public COptionsPage
{
public:
    CPropertyPageProgOptions2();
    CString m_astrKontakt[7];

protected:
    void LoadValues() override;
    BOOL StoreValues() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPropertyPageProgOptions3 : public COptionsPage
{
public:
    CPropertyPageProgOptions3();
    CString m_strServer, m_strUser, m_strPassword, m_strSource, m_strDestination, m_strSubject;
    BOOL m_bAuthentication;

protected:
    void LoadValues() override;
    void InitControls() override;
    BOOL StoreValues() override;
    BOOL IsUserChange(WPARAM wParam) const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void EnableLogin();

    CGroupLine m_aHeadings[3];
};

class CTreePropSheetProgOptions : public COptionsSheet
{
public:
    CTreePropSheetProgOptions(CWnd* pParent, UINT nSelectPage);

    CPropertyPageProgOptions1 m_Page1;
    CPropertyPageProgOptions2 m_Page2;
    CPropertyPageProgOptions3 m_Page3;
};
