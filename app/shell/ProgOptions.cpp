// The program options.
#include "app/shell/ProgOptions.h"
#include "app/shell/OptionsSheets.h"

#include "base/StringEx.h"
#include "app/shell/MainFrm.h"
#include "app/shell/VELKApp.h"

static const char s_szOptions[] = "Options";

CPropertyPageProgOptions1::CPropertyPageProgOptions1()
    : COptionsPage(IDD_VELK_PROGOPTIONS1), m_bToolTips(0), m_bResetAnswers(0), m_bCanTypDlg(0), m_bStoerabstand(0),
      m_bSpitzeSpitze(0), m_bTriggerout(0), m_bTelegramme(0), m_bNurGueltige(0)
{}

void CPropertyPageProgOptions1::LoadValues()
{
    const _STRUCT_OPTIONS& o = VELKGetApp()->m_Options;
    m_bToolTips = o.nEnableToolTips;
    m_bCanTypDlg = o.nShowCANTypeSelectDlg;
    m_bStoerabstand = o.nShowDisturbanceFreeVoltageRange;
    m_bSpitzeSpitze = o.nShowPeakToPeakVoltage;
    m_bTriggerout = o.nTriggeroutInRunningMeasurement;
    m_bTelegramme = o.nShowTelegramTraffic;
    m_bNurGueltige = o.nMeasureValidTelegramsOnly;
    m_bResetAnswers = CMainFrame::EnumDoNotAskAgainAnswers() == 0;
}

void CPropertyPageProgOptions1::InitControls()
{
    for (int i = 0; i < 4; ++i)
        m_aHeadings[i].SubclassDlgItem(1082 + i, this);
    m_btnResetAnswers.SubclassDlgItem(1043, this);
    // Nothing to reset: the box shows checked and stays off.
    m_btnResetAnswers.EnableWindow(!m_bResetAnswers);
}

BOOL CPropertyPageProgOptions1::IsUserChange(WPARAM wParam) const
{
    // The start-up question's box is taken on OK without enabling Apply.
    return HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != 1239;
}

void CPropertyPageProgOptions1::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, 1042, m_bToolTips);
    DDX_Check(pDX, 1043, m_bResetAnswers);
    DDX_Check(pDX, 1239, m_bCanTypDlg);
    DDX_Check(pDX, 1044, m_bStoerabstand);
    DDX_Check(pDX, 1045, m_bSpitzeSpitze);
    DDX_Check(pDX, 1048, m_bTriggerout);
    DDX_Check(pDX, 1049, m_bTelegramme);
    DDX_Check(pDX, 1050, m_bNurGueltige);
}

BOOL CPropertyPageProgOptions1::StoreValues()
{
    CVELKApp* pApp = VELKGetApp();
    _STRUCT_OPTIONS& o = pApp->m_Options;
    o.nEnableToolTips = m_bToolTips;
    o.nShowCANTypeSelectDlg = m_bCanTypDlg;
    o.nShowDisturbanceFreeVoltageRange = m_bStoerabstand;
    o.nShowPeakToPeakVoltage = m_bSpitzeSpitze;
    o.nTriggeroutInRunningMeasurement = m_bTriggerout;
    o.nShowTelegramTraffic = m_bTelegramme;
    o.nMeasureValidTelegramsOnly = m_bNurGueltige;
    if (m_bResetAnswers)
        CMainFrame::ResetDoNotAskAgainAnswers();
    if (pApp->m_ToolTip.GetSafeHwnd() != NULL)
        pApp->m_ToolTip.Activate(o.nEnableToolTips != 0);
    CExtToolControlBar::g_bShowToolTips = o.nEnableToolTips != 0;
    pApp->WriteProfileInt(s_szOptions, "EnableToolTips", o.nEnableToolTips);
    pApp->WriteProfileInt(s_szOptions, "ShowCANTypeSelectDlg", o.nShowCANTypeSelectDlg);
    pApp->WriteProfileInt(s_szOptions, "ShowDisturbanceFreeVoltageRange", o.nShowDisturbanceFreeVoltageRange);
    pApp->WriteProfileInt(s_szOptions, "ShowPeakToPeakVoltage", o.nShowPeakToPeakVoltage);
    pApp->WriteProfileInt(s_szOptions, "TriggeroutInRunningMeasurement", o.nTriggeroutInRunningMeasurement);
    pApp->WriteProfileInt(s_szOptions, "ShowTelegramTraffic", o.nShowTelegramTraffic);
    pApp->WriteProfileInt(s_szOptions, "MeasureValidTelegramsOnly", o.nMeasureValidTelegramsOnly);
    if (CFrameWnd* pFrame = static_cast<CFrameWnd*>(pApp->m_pMainWnd))
        if (CDocument* pDoc = pFrame->GetActiveDocument())
            pDoc->UpdateAllViews(NULL);
    return TRUE;
}

static const char* const s_aszKontakt[7] = {"Contact_Company", "Contact_Name",  "Contact_Street", "Contact_Town",
                                            "Contact_Country", "Contact_Phone", "Contact_EMail"};

static CString* KontaktFeld(_STRUCT_OPTIONS& o, int i)
{
    CString* felder[7] = {&o.strContactCompany, &o.strContactName,  &o.strContactStreet, &o.strContactTown,
                          &o.strContactCountry, &o.strContactPhone, &o.strContactEMail};
    return felder[i];
}

CString* KontaktOption(_STRUCT_OPTIONS& o, LPCSTR pszName)
{
    for (int i = 0; i < 7; ++i)
        if (pszName != NULL && strcmp(s_aszKontakt[i], pszName) == 0)
            return KontaktFeld(o, i);
    return NULL;
}

CPropertyPageProgOptions2::CPropertyPageProgOptions2() : COptionsPage(IDD_VELK_PROGOPTIONS2)
{}

void CPropertyPageProgOptions2::LoadValues()
{
    for (int i = 0; i < 7; ++i)
        m_astrKontakt[i] = *KontaktFeld(VELKGetApp()->m_Options, i);
}

void CPropertyPageProgOptions2::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    for (int i = 0; i < 7; ++i)
        DDX_Text(pDX, 1044 + i, m_astrKontakt[i]);
    DDV_MaxChars(pDX, m_astrKontakt[6], 100);
}

BOOL CPropertyPageProgOptions2::StoreValues()
{
    CVELKApp* pApp = VELKGetApp();
    for (int i = 0; i < 7; ++i) {
        *KontaktFeld(pApp->m_Options, i) = m_astrKontakt[i];
        pApp->WriteProfileString(s_szOptions, s_aszKontakt[i], m_astrKontakt[i]);
    }
    return TRUE;
}

CPropertyPageProgOptions3::CPropertyPageProgOptions3() : COptionsPage(IDD_VELK_PROGOPTIONS3), m_bAuthentication(FALSE)
{}

void CPropertyPageProgOptions3::LoadValues()
{
    const _STRUCT_OPTIONS& o = VELKGetApp()->m_Options;
    m_strServer = o.strSMTPServerHostname;
    m_bAuthentication = o.nUseAuthentication;
    m_strUser = o.strUsername;
    m_strPassword = o.strPassword;
    m_strSource = o.strAddressSource;
    m_strDestination = o.strAddressDestination;
    m_strSubject = o.strSubject;
}

void CPropertyPageProgOptions3::InitControls()
{
    for (int i = 0; i < 3; ++i)
        m_aHeadings[i].SubclassDlgItem(1208 + i, this);
    EnableLogin();
}

void CPropertyPageProgOptions3::EnableLogin()
{
    BOOL bOn = IsDlgButtonChecked(1205) == BST_CHECKED;
    for (int nID : {1211, 1212, 1206, 1207})
        if (CWnd* pWnd = GetDlgItem(nID))
            pWnd->EnableWindow(bOn);
}

BOOL CPropertyPageProgOptions3::IsUserChange(WPARAM wParam) const
{
    // The test mail's log (1214) is the page's own output.
    if (HIWORD(wParam) == BN_CLICKED)
        return LOWORD(wParam) == 1205;
    return HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) != 1214;
}

BOOL CPropertyPageProgOptions3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == 1205) {
        EnableLogin();
    } else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == 1203) {
        // The test mail uses and stores what the page shows.
        if (OnApply()) {
            CString strLog;
            HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
            VELKGetApp()->SendTestMail(strLog);
            ::SetCursor(hOld);
            SetDlgItemText(1214, strLog);
        }
        return TRUE;
    }
    return COptionsPage::OnCommand(wParam, lParam);
}

void CPropertyPageProgOptions3::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1199, m_strServer);
    DDX_Text(pDX, 1200, m_strDestination);
    DDX_Text(pDX, 1201, m_strSource);
    DDX_Text(pDX, 1202, m_strSubject);
    DDX_Text(pDX, 1206, m_strUser);
    DDX_Text(pDX, 1207, m_strPassword);
    DDX_Check(pDX, 1205, m_bAuthentication);
}

BOOL CPropertyPageProgOptions3::StoreValues()
{
    CVELKApp* pApp = VELKGetApp();
    _STRUCT_OPTIONS& o = pApp->m_Options;
    o.strSMTPServerHostname = m_strServer;
    o.nUseAuthentication = m_bAuthentication;
    o.strUsername = m_strUser;
    o.strPassword = m_strPassword;
    o.strAddressSource = m_strSource;
    o.strAddressDestination = m_strDestination;
    o.strSubject = m_strSubject;
    // The password goes to the registry only in the cipher's storage form.
    pApp->WriteMailOptions();
    SetModified(FALSE);
    return TRUE;
}

CTreePropSheetProgOptions::CTreePropSheetProgOptions(CWnd* pParent, UINT nSelectPage)
    : COptionsSheet(LoadOptionsText(IDS_VELK_PROGOPTIONS), pParent, nSelectPage, 250, IDS_VELK_PROGOPTIONS)
{
    AddOptionsPage(&m_Page1, 254);
    AddOptionsPage(&m_Page2, 251);
    AddOptionsPage(&m_Page3, 299);
}

void VELKShowProgOptions(CWnd* pParent, UINT nSelectPage)
{
    CTreePropSheetProgOptions sheet(pParent, nSelectPage);
    sheet.ShowModal();
}
