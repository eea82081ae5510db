// The about box.
#include "app/shell/AboutDlg.h"

#include "base/LogoDLL.h"
#include "base/StringEx.h"
#include "base/VersionInfo.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"
#include "device/VELKModell.h"

#include <afxgdiscope.h>
#include <algorithm>
#include <vector>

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
    if (CVersionInfo* pVersion = VELKGetApp()->m_pVersionInfo) {
        // The window text too: it is what readers of the window get.
        auto setze = [](CStaticPlus& text, const CString& str) {
            text.SetWindowText(str);
            text.SetText(str);
        };
        setze(m_Produkt, pVersion->m_strProductName);
        setze(m_Copyright, pVersion->m_strLegalCopyright);
        setze(m_Firma, pVersion->m_strCompanyName);
        if (!pVersion->m_strProductVersion.IsEmpty())
            setze(m_Version, CStringEx(IDS_VELK_VERSION) + " " + pVersion->m_strProductVersion);
        setze(m_SpecialBuild, pVersion->m_strSpecialBuild);
    }
    InitHersteller();
    m_FirmwareMarke.SubclassDlgItem(IDC_VELK_ABOUT_FIRMWARE_MARK, this);
    m_FpgaMarke.SubclassDlgItem(IDC_VELK_ABOUT_FPGA_MARK, this);
    for (CStaticPlus* p : {&m_FirmwareMarke, &m_FpgaMarke}) {
        p->SetScaleToFit(TRUE);
        p->LoadImage(IDB_VELK_UPDATE_MARK, "PNG", AfxGetResourceHandle());
    }
    Refresh();
    if (CVELKApp* pApp = VELKGetApp(); pApp != NULL && pApp->m_ToolTip.GetSafeHwnd() != NULL) {
        pApp->m_ToolTip.AddTool(GetDlgItem(IDC_VELK_ABOUT_FIRMWARE_UPDATE), CStringEx(IDS_VELK_TIP_FIRMWARE_UPDATE));
        pApp->m_ToolTip.AddTool(GetDlgItem(IDC_VELK_ABOUT_FPGA_UPDATE), CStringEx(IDS_VELK_TIP_FPGA_UPDATE));
    }
    m_nTimer = SetTimer(1, 1000, NULL);
    // The focus goes to OK: in the first edit it would select the whole text.
    GotoDlgCtrl(GetDlgItem(IDOK));
    return FALSE;
}

void CAboutDlg::OnDestroy()
{
    // The application's tip control outlives the box: its tools go with it.
    if (CVELKApp* pApp = VELKGetApp(); pApp != NULL && pApp->m_ToolTip.GetSafeHwnd() != NULL) {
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
    m_EMail.SetURL(strEMail.IsEmpty() ? CString() : "mailto:" + strEMail);
}

namespace {

// Tab stops (in the edit's quarter average character widths) that put the
// value of every "label\t..." line at one column: the labels of lines with two
// tabs end before the first stop, every other label before the second.
std::vector<int> TabStopsForLabels(CWnd* pEdit, const CString& strText)
{
    std::vector<int> stops;
    CClientDC dc(pEdit);
    CScopedSelect selFont(dc.GetSafeHdc(), (HFONT)pEdit->SendMessage(WM_GETFONT));
    const CSize sizeAlphabet = dc.GetTextExtent(CString("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int nAvg = (sizeAlphabet.cx / 26 + 1) / 2;
    if (nAvg <= 0)
        return stops;
    const int nGap = dc.GetTextExtent(CString("  ")).cx;
    int nDoppelt = 0, nEinfach = 0;
    for (int nStart = 0; nStart < strText.GetLength();) {
        int nEnde = strText.Find('\n', nStart);
        if (nEnde < 0)
            nEnde = strText.GetLength();
        const CString strZeile = strText.Mid(nStart, nEnde - nStart);
        nStart = nEnde + 1;
        const int nTab = strZeile.Find('\t');
        if (nTab < 0)
            continue;
        const int nBreite = dc.GetTextExtent(strZeile.Left(nTab)).cx + nGap;
        int& nMax = strZeile.Mid(nTab, 2) == "\t\t" ? nDoppelt : nEinfach;
        nMax = std::max(nMax, nBreite);
    }
    if (nEinfach == 0)
        return stops;
    const int nZweiter = std::max(nEinfach, nDoppelt + nGap);
    if (nDoppelt > 0)
        stops.push_back((nDoppelt * 4 + nAvg - 1) / nAvg);
    stops.push_back((nZweiter * 4 + nAvg - 1) / nAvg);
    return stops;
}

} // namespace

void CAboutDlg::SetIfChanged(UINT nID, const CString& strText)
{
    // Unchanged texts stay, so that the user's scroll position stays.
    CString strOld;
    GetDlgItemText(nID, strOld);
    if (strOld != strText)
        SetDlgItemText(nID, strText);
}

void CAboutDlg::Refresh()
{
    EnableUpdateButtons();
    if (g_pVELKModell == NULL || m_bUpdateLaeuft)
        return;
    SetIfChanged(IDC_VELK_ABOUT_FEHLER, (LPCSTR)g_pVELKModell->GetDeviceErrorText());
    const CString strEigenschaften = (LPCSTR)g_pVELKModell->GetDeviceInfoText();
    // The labels are measured in the edit's own font: fixed tab stops put the
    // values of long labels a column further on.
    if (CWnd* pEdit = GetDlgItem(IDC_VELK_ABOUT_EIGENSCHAFTEN)) {
        std::vector<int> stops = TabStopsForLabels(pEdit, strEigenschaften);
        if (stops != m_nTabStops) {
            m_nTabStops = stops;
            pEdit->SendMessage(EM_SETTABSTOPS, stops.size(), stops.empty() ? 0 : (LPARAM)stops.data());
            pEdit->Invalidate();
        }
    }
    SetIfChanged(IDC_VELK_ABOUT_EIGENSCHAFTEN, strEigenschaften);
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
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CThemedDialog::OnOK();
}

void CAboutDlg::OnCancel()
{
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CThemedDialog::OnCancel();
}
