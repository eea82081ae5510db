// The program options.
#include "app/shell/ProgOptions.h"
#include "app/shell/OptionsSheets.h"

#include "base/StringEx.h"
#include "app/shell/MainFrm.h"
#include "app/shell/VELKApp.h"

static const char s_szOptions[] = "Options";

CPropertyPageProgOptions1::CPropertyPageProgOptions1()
    : CTreeExtResizablePropertyPage(IDD_VELK_PROGOPTIONS1), m_bToolTips(0), m_bResetAnswers(0), m_bCanTypDlg(0),
      m_bStoerabstand(0), m_bSpitzeSpitze(0), m_bTriggerout(0), m_bTelegramme(0), m_bNurGueltige(0)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CPropertyPageProgOptions1::OnInitDialog()
{
    const _STRUCT_OPTIONS& o = VELKGetApp()->m_Options;
    m_bToolTips = o.nEnableToolTips;
    m_bCanTypDlg = o.nShowCANTypeSelectDlg;
    m_bStoerabstand = o.nShowDisturbanceFreeVoltageRange;
    m_bSpitzeSpitze = o.nShowPeakToPeakVoltage;
    m_bTriggerout = o.nTriggeroutInRunningMeasurement;
    m_bTelegramme = o.nShowTelegramTraffic;
    m_bNurGueltige = o.nMeasureValidTelegramsOnly;
    BOOL bKeine = CMainFrame::EnumDoNotAskAgainAnswers() == 0;
    m_bResetAnswers = bKeine;
    CTreeExtResizablePropertyPage::OnInitDialog();
    for (int i = 0; i < 4; ++i)
        m_aHeadings[i].SubclassDlgItem(1082 + i, this);
    m_btnResetAnswers.SubclassDlgItem(1043, this);
    m_btnResetAnswers.EnableWindow(!bKeine);
    SetModified(FALSE);
    return TRUE;
}

BOOL CPropertyPageProgOptions1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The start-up question's box is taken on OK without enabling Apply.
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != 1239)
        SetModified();
    return CTreeExtResizablePropertyPage::OnCommand(wParam, lParam);
}

void CPropertyPageProgOptions1::DoDataExchange(CDataExchange* pDX)
{
    CTreeExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, 1042, m_bToolTips);
    DDX_Check(pDX, 1043, m_bResetAnswers);
    DDX_Check(pDX, 1239, m_bCanTypDlg);
    DDX_Check(pDX, 1044, m_bStoerabstand);
    DDX_Check(pDX, 1045, m_bSpitzeSpitze);
    DDX_Check(pDX, 1048, m_bTriggerout);
    DDX_Check(pDX, 1049, m_bTelegramme);
    DDX_Check(pDX, 1050, m_bNurGueltige);
}

BOOL CPropertyPageProgOptions1::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    CVELKApp* pApp = VELKGetApp();
    _STRUCT_OPTIONS& o = pApp->m_Options;
    o.nEnableToolTips = m_bToolTips;
    o.nShowCANTypeSelectDlg = m_bCanTypDlg;
    o.nShowDisturbanceFreeVoltageRange = m_bStoerabstand;
    o.nShowPeakToPeakVoltage = m_bSpitzeSpitze;
    o.nTriggeroutInRunningMeasurement = m_bTriggerout;
    o.nShowTelegramTraffic = m_bTelegramme;
    o.nMeasureValidTelegramsOnly = m_bNurGueltige;
    if (m_bResetAnswers && GetDlgItem(1043) != NULL && GetDlgItem(1043)->IsWindowEnabled())
        CMainFrame::ResetDoNotAskAgainAnswers();
    if (pApp->m_ToolTip.GetSafeHwnd() != NULL)
        pApp->m_ToolTip.Activate(o.nEnableToolTips != 0);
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
    return CTreeExtResizablePropertyPage::OnApply();
}

static const char* const s_aszKontakt[7] = {"Contact_Company", "Contact_Name",  "Contact_Street", "Contact_Town",
                                            "Contact_Country", "Contact_Phone", "Contact_EMail"};

static CString* KontaktFeld(_STRUCT_OPTIONS& o, int i)
{
    CString* felder[7] = {&o.strContactCompany, &o.strContactName,  &o.strContactStreet, &o.strContactTown,
                          &o.strContactCountry, &o.strContactPhone, &o.strContactEMail};
    return felder[i];
}

CPropertyPageProgOptions2::CPropertyPageProgOptions2() : CTreeExtResizablePropertyPage(IDD_VELK_PROGOPTIONS2)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CPropertyPageProgOptions2::OnInitDialog()
{
    for (int i = 0; i < 7; ++i)
        m_astrKontakt[i] = *KontaktFeld(VELKGetApp()->m_Options, i);
    BOOL bResult = CTreeExtResizablePropertyPage::OnInitDialog();
    SetModified(FALSE);
    return bResult;
}

BOOL CPropertyPageProgOptions2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_CHANGE)
        SetModified();
    return CTreeExtResizablePropertyPage::OnCommand(wParam, lParam);
}

void CPropertyPageProgOptions2::DoDataExchange(CDataExchange* pDX)
{
    CTreeExtResizablePropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < 7; ++i)
        DDX_Text(pDX, 1044 + i, m_astrKontakt[i]);
    DDV_MaxChars(pDX, m_astrKontakt[6], 100);
}

BOOL CPropertyPageProgOptions2::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    CVELKApp* pApp = VELKGetApp();
    for (int i = 0; i < 7; ++i) {
        *KontaktFeld(pApp->m_Options, i) = m_astrKontakt[i];
        pApp->WriteProfileString(s_szOptions, s_aszKontakt[i], m_astrKontakt[i]);
    }
    return CTreeExtResizablePropertyPage::OnApply();
}

CPropertyPageProgOptions3::CPropertyPageProgOptions3()
    : CTreeExtResizablePropertyPage(IDD_VELK_PROGOPTIONS3), m_bAuthentication(FALSE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CPropertyPageProgOptions3::OnInitDialog()
{
    const _STRUCT_OPTIONS& o = VELKGetApp()->m_Options;
    m_strServer = o.strSMTPServerHostname;
    m_bAuthentication = o.nUseAuthentication;
    m_strUser = o.strUsername;
    m_strPassword = o.strPassword;
    m_strSource = o.strAddressSource;
    m_strDestination = o.strAddressDestination;
    m_strSubject = o.strSubject;
    CTreeExtResizablePropertyPage::OnInitDialog();
    for (int i = 0; i < 3; ++i)
        m_aHeadings[i].SubclassDlgItem(1208 + i, this);
    EnableLogin();
    // Filling the edits is no change of the user's.
    SetModified(FALSE);
    return TRUE;
}

void CPropertyPageProgOptions3::EnableLogin()
{
    BOOL bOn = IsDlgButtonChecked(1205) == BST_CHECKED;
    for (int nID : {1211, 1212, 1206, 1207})
        if (CWnd* pWnd = GetDlgItem(nID))
            pWnd->EnableWindow(bOn);
}

BOOL CPropertyPageProgOptions3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 1205 && HIWORD(wParam) == BN_CLICKED) {
        EnableLogin();
        SetModified();
    } else if (LOWORD(wParam) == 1203 && HIWORD(wParam) == BN_CLICKED) {
        // The test mail uses and stores what the page shows.
        if (OnApply()) {
            CString strLog;
            HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
            VELKGetApp()->SendTestMail(strLog);
            ::SetCursor(hOld);
            SetDlgItemText(1214, strLog);
        }
        return TRUE;
    } else if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) != 1214) {
        SetModified();
    }
    return CTreeExtResizablePropertyPage::OnCommand(wParam, lParam);
}

void CPropertyPageProgOptions3::DoDataExchange(CDataExchange* pDX)
{
    CTreeExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1199, m_strServer);
    DDX_Text(pDX, 1200, m_strDestination);
    DDX_Text(pDX, 1201, m_strSource);
    DDX_Text(pDX, 1202, m_strSubject);
    DDX_Text(pDX, 1206, m_strUser);
    DDX_Text(pDX, 1207, m_strPassword);
    DDX_Check(pDX, 1205, m_bAuthentication);
}

BOOL CPropertyPageProgOptions3::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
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
    return CTreeExtResizablePropertyPage::OnApply();
}

CString LoadOptionsText(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

void SetOptionsTreeImages(CTreePropSheet& sheet, UINT nDefaultIcon)
{
    CImageList images;
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    HICON hIcon = (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nDefaultIcon), IMAGE_ICON, 16, 16, 0);
    images.Add(hIcon);
    images.Add(hIcon);
    if (hIcon != NULL)
        ::DestroyIcon(hIcon);
    sheet.SetTreeDefaultImages(&images);
    sheet.SetTreeViewMode(TRUE, TRUE, TRUE);
}

void SetOptionsEmptyPageText(CTreePropSheet& sheet, UINT nText)
{
    sheet.SetEmptyPageTextFormat(DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    CString strText;
    strText.Format("\n%s", (LPCTSTR)LoadOptionsText(nText));
    sheet.SetEmptyPageText(strText);
}

CTreePropSheetProgOptions::CTreePropSheetProgOptions(CWnd* pParent, UINT nSelectPage)
    : CTreePropSheet(LoadOptionsText(IDS_VELK_PROGOPTIONS), pParent, nSelectPage)
{
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&m_Page1);
    AddPage(&m_Page2);
    AddPage(&m_Page3);
    SetOptionsTreeImages(*this, 250);
    SetPageIconById(&m_Page1, 254);
    SetPageIconById(&m_Page2, 251);
    SetPageIconById(&m_Page3, 299);
}

CTreePropSheetProgOptions::~CTreePropSheetProgOptions()
{
    m_Page3.DestroyWindow();
    m_Page2.DestroyWindow();
    m_Page1.DestroyWindow();
}

BOOL CTreePropSheetProgOptions::OnInitDialog()
{
    BOOL bResult = CTreePropSheet::OnInitDialog();
    SetOptionsEmptyPageText(*this, IDS_VELK_PROGOPTIONS);
    return bResult;
}

void VELKShowProgOptions(CWnd* pParent, UINT nSelectPage)
{
    CTreePropSheetProgOptions sheet(pParent, nSelectPage);
    sheet.SetTreeWidth(190);
    sheet.DoModal();
}
