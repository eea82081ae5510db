// The about box.
#include "app/shell/AboutDlg.h"

#include "base/LogoDLL.h"
#include "base/StringEx.h"
#include "base/VersionInfo.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"
#include "device/VELKModell.h"

// Shows the program's version texts, the maker's texts and links, and the connected tester's
// properties and errors. OnInitDialog fills the fixed texts once, subclasses the picture and link
// controls and starts a one-second timer; each tick runs Refresh, which sets the update buttons
// and the two tester texts. The tester texts come from the global model and stand still while
// m_bUpdateLaeuft is set. OK and Cancel stop the timer, and OnDestroy takes the buttons' tools off
// the application's tip control.
BEGIN_MESSAGE_MAP(CAboutDlg, CThemedDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_COMMAND(IDC_VELK_ABOUT_FIRMWARE_UPDATE, OnFirmwareUpdate)
ON_COMMAND(IDC_VELK_ABOUT_FPGA_UPDATE, OnFpgaUpdate)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CThemedDialog(IDC_VELK_ABOUT_RAHMEN, IDD_VELK_ABOUTBOX, pParent), m_nTimer(0)
{}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CThemedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VELK_ABOUT_PRODUKT, m_Produkt);
    DDX_Control(pDX, IDC_VELK_ABOUT_COPYRIGHT, m_Copyright);
    DDX_Control(pDX, IDC_VELK_ABOUT_FIRMA, m_Firma);
    DDX_Control(pDX, IDC_VELK_ABOUT_SPECIALBUILD, m_SpecialBuild);
    DDX_Control(pDX, IDC_VELK_ABOUT_VERSION, m_Version);
    DDX_Control(pDX, IDC_VELK_ABOUT_EIGENSCHAFTEN_TEXT, m_EigenschaftenText);
    DDX_Control(pDX, IDC_VELK_ABOUT_FEHLER_TEXT, m_FehlerText);
    DDX_Control(pDX, IDC_VELK_ABOUT_FIRMWARE_UPDATE, m_btnFirmware);
    DDX_Control(pDX, IDC_VELK_ABOUT_FPGA_UPDATE, m_btnFpga);
}

BOOL CAboutDlg::OnInitDialog()
{
    CThemedDialog::OnInitDialog();
    // Without version information the five fields keep the texts of the dialog template.
    if (CVersionInfo* pVersion = VELKGetApp()->m_pVersionInfo) {
        // The window text too: it is what readers of the window get.
        auto setze = [](CStaticPlus& text, const CString& str) {
            text.SetWindowText(str);
            text.SetText(str);
        };
        setze(m_Produkt, pVersion->m_strProductName);
        setze(m_Copyright, pVersion->m_strLegalCopyright);
        setze(m_Firma, pVersion->m_strCompanyName);
        // An empty product version leaves the field alone; otherwise it would show the label with
        // no number behind it.
        if (!pVersion->m_strProductVersion.IsEmpty())
            setze(m_Version, CStringEx(IDS_VELK_VERSION) + " " + pVersion->m_strProductVersion);
        setze(m_SpecialBuild, pVersion->m_strSpecialBuild);
    }
    InitHersteller();
    RefreshTexts();
    m_FirmwareMarke.SubclassDlgItem(IDC_VELK_ABOUT_FIRMWARE_MARK, this);
    m_FpgaMarke.SubclassDlgItem(IDC_VELK_ABOUT_FPGA_MARK, this);
    for (CStaticPlus* p : {&m_FirmwareMarke, &m_FpgaMarke}) {
        p->SetScaleToFit(TRUE);
        p->LoadImage(IDB_VELK_UPDATE_MARK, "PNG", AfxGetResourceHandle());
    }
    EnableUpdateButtons();
    if (CVELKApp* pApp = VELKGetApp(); pApp != NULL && pApp->m_ToolTip.GetSafeHwnd() != NULL) {
        pApp->m_ToolTip.AddTool(GetDlgItem(IDC_VELK_ABOUT_FIRMWARE_UPDATE), CStringEx(IDS_VELK_TIP_FIRMWARE_UPDATE));
        pApp->m_ToolTip.AddTool(GetDlgItem(IDC_VELK_ABOUT_FPGA_UPDATE), CStringEx(IDS_VELK_TIP_FPGA_UPDATE));
    }
    // The first tick comes a second from now, so the texts and buttons are set directly above
    // instead of waiting for it.
    m_nTimer = SetTimer(1, 1000, NULL);
    // The focus goes to OK: in the first edit it would select the whole text.
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it to
    // the first control in the tab order.
    return FALSE;
}

void CAboutDlg::OnDestroy()
{
    // The application's tip control outlives the box: its tools go with it.
    if (CVELKApp* pApp = VELKGetApp(); pApp != NULL && pApp->m_ToolTip.GetSafeHwnd() != NULL) {
        // The tools are identified by the buttons' windows, which still exist while WM_DESTROY is
        // handled.
        pApp->m_ToolTip.DelTool(GetDlgItem(IDC_VELK_ABOUT_FIRMWARE_UPDATE));
        pApp->m_ToolTip.DelTool(GetDlgItem(IDC_VELK_ABOUT_FPGA_UPDATE));
    }
    CThemedDialog::OnDestroy();
}

// The maker's texts, links and logo from the branding library; empty texts
// and no logo without it.
void CAboutDlg::InitHersteller()
{
    const CLogoDLL& logo = VELKLogoDLL();
    const CString strInternet = logo.GetInternetAdresse(), strEMail = logo.GetEMailAdresse();
    SetDlgItemText(IDC_VELK_ABOUT_HERSTELLER, logo.GetHerstellerText());
    // The window texts first: the controls take them over when subclassed.
    SetDlgItemText(IDC_VELK_ABOUT_ANSCHRIFT, logo.GetFirmenAnschrift());
    SetDlgItemText(IDC_VELK_ABOUT_INTERNET, strInternet);
    SetDlgItemText(IDC_VELK_ABOUT_EMAIL, strEMail);
    m_Logo.SubclassDlgItem(IDC_VELK_ABOUT_LOGO, this);
    m_Anschrift.SubclassDlgItem(IDC_VELK_ABOUT_ANSCHRIFT, this);
    m_Internet.SubclassDlgItem(IDC_VELK_ABOUT_INTERNET, this);
    m_EMail.SubclassDlgItem(IDC_VELK_ABOUT_EMAIL, this);
    m_Logo.SetScaleToFit(TRUE);
    m_Logo.SetImage(logo.GetLogoBitmapAboutDlg());
    m_Internet.SetURL(strInternet);
    // An empty address gives an empty link, not a bare "mailto:" that would still look like a
    // target.
    m_EMail.SetURL(strEMail.IsEmpty() ? CString() : "mailto:" + strEMail);
}

void CAboutDlg::SetIfChanged(UINT nID, const CString& strText)
{
    // Unchanged texts stay, so that the user's scroll position stays.
    CString strOld;
    // The control itself is asked for its present text, so no second copy has to be kept in step
    // with it.
    GetDlgItemText(nID, strOld);
    if (strOld != strText)
        SetDlgItemText(nID, strText);
}

void CAboutDlg::Refresh()
{
    // The buttons are brought up to date at each tick, also during an update; only the texts below
    // are held back then.
    EnableUpdateButtons();
    RefreshTexts();
}

void CAboutDlg::RefreshTexts()
{
    // While an update runs the last texts stay on show and the model is not asked for new ones.
    if (g_pVELKModell == NULL || m_bUpdateLaeuft)
        return;
    SetIfChanged(IDC_VELK_ABOUT_FEHLER, (LPCSTR)g_pVELKModell->GetDeviceErrorText());
    SetIfChanged(IDC_VELK_ABOUT_EIGENSCHAFTEN, (LPCSTR)g_pVELKModell->GetDeviceInfoText());
}

void CAboutDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nTimer)
        Refresh();
    else
        CThemedDialog::OnTimer(nIDEvent);
}

void CAboutDlg::OnOK()
{
    // The timer stops before the base class closes the box, so no tick refreshes a closing dialog;
    // the zero marks it as stopped.
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CThemedDialog::OnOK();
}

void CAboutDlg::OnCancel()
{
    // The same order as in OnOK, for Escape and the window's close button.
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CThemedDialog::OnCancel();
}
