// The views' notice windows are the application's splash window; their
// trigger mail is the application's screenshot mail.
#include "app/shell/ViewsHinweis.h"

#include "app/shell/InfoBar.h"
#include "app/shell/MainFrm.h"
#include "app/shell/SplashScreen.h"
#include "app/shell/VELKApp.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "widgets/DNAAMessageBox.h"
#include "views/VELKFormViewEx.h"
#include "views/ViewsHinweis.h"

#include <memory>

namespace {

// GDI+ under Wine draws a CR as a box: line breaks go to the window as LF.
CString Zeilen(LPCTSTR pszText)
{
    CString str(pszText != NULL ? pszText : "");
    str.Replace("\r\n", "\n");
    return str;
}

class CSplashHinweis : public CViewHinweisFenster
{
public:
    ~CSplashHinweis() override
    {
        if (m_Splash.GetSafeHwnd() != NULL)
            m_Splash.DestroyWindow();
    }
    BOOL IsOffen() const override { return m_Splash.GetSafeHwnd() != NULL; }
    void SetText(int nItem, LPCTSTR pszText, BOOL bRedraw) override
    {
        if (IsOffen())
            m_Splash.SetText(nItem, Zeilen(pszText), bRedraw);
    }
    void Schliessen() override { m_Splash.Hide(); }

    CSplashScreen m_Splash;
};

CViewHinweisFenster* HinweisZeigen(const VIEW_HINWEIS& h)
{
    if (h.pBild == NULL)
        return NULL;
    std::unique_ptr<CSplashHinweis> pHinweis(new CSplashHinweis);
    CSplashScreen& splash = pHinweis->m_Splash;
    splash.SetFadeTimes(h.nFadeIn, h.nFadeOut, h.nSchritt);
    if (!splash.Create(h.pParent, h.nAnzeigeZeit, h.dwFlags))
        return NULL;
    splash.SetBitmap(h.pBild);
    if (h.hIcon != NULL)
        splash.SetIcon(h.hIcon);
    for (int i = 0; i < h.nTexte; i++) {
        const VIEW_HINWEIS_TEXT& t = h.pTexte[i];
        Gdiplus::Font font(L"Tahoma", t.fPixel, t.bFett ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                           Gdiplus::UnitPixel);
        splash.AddText(&font, t.rc, t.color, Zeilen(t.strText), 1);
    }
    splash.Show();
    return pHinweis.release();
}

BOOL ScreenshotMail(CString& strEmpfaenger)
{
    CVELKApp* pApp = VELKGetApp();
    if (pApp == NULL)
        return FALSE;
    strEmpfaenger = pApp->m_Options.strAddressDestination;
    return pApp->SendScreenshotMail();
}

void MonitorButtons()
{
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (pFrame != NULL && pFrame->GetInfoBar().GetDlg().GetSafeHwnd() != NULL)
        pFrame->GetInfoBar().GetDlg().UpdateMonitorButtons();
}

void InfoBarDocument()
{
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (pFrame != NULL && pFrame->GetInfoBar().GetDlg().GetSafeHwnd() != NULL)
        pFrame->GetInfoBar().GetDlg().UpdateFromDocument();
}

void InfoBarUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (pFrame != NULL)
        pFrame->GetInfoBar().OnUpdate(pSender, lHint, pHint);
}

CToolTipCtrl* ViewToolTip()
{
    CVELKApp* pApp = VELKGetApp();
    return pApp != NULL ? &pApp->m_ToolTip : NULL;
}

void PopToolTips()
{
    CVELKApp* pApp = VELKGetApp();
    if (pApp == NULL)
        return;
    for (CToolTipCtrl* pTip : {&pApp->m_ToolTip, static_cast<CToolTipCtrl*>(&pApp->m_HintToolTip)})
        if (pTip->GetSafeHwnd() != NULL)
            pTip->Pop();
    // The hint tip tracks: a pop leaves it shown, so its tracking ends too.
    if (pApp->m_HintToolTip.GetSafeHwnd() != NULL)
        pApp->m_HintToolTip.SendMessage(TTM_TRACKACTIVATE, FALSE, 0);
}

// Before a question box: no tip of the program stays over it (the platform's
// tips, the application's two, the toolkit's tip windows of the bars), and
// the bars show the state the question is about (a measurement that has just
// ended no longer shows stop).
void VorFrage()
{
    PopToolTips();
    CWnd::CancelToolTips(TRUE);
    auto& tips = CExtPopupMenuTipWnd::g_listAllTips;
    for (POSITION pos = tips.GetHeadPosition(); pos != NULL;) {
        CExtPopupMenuTipWnd* pTip = tips.GetNext(pos);
        if (pTip != NULL && pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible())
            pTip->Hide();
    }
    if (CWnd* pMain = AfxGetMainWnd())
        if (pMain->GetSafeHwnd() != NULL)
            pMain->SendMessageToDescendants(WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
}

} // namespace

void InstallViewHinweisHooks()
{
    CDNAAMessageBox::g_pfnBeforeShow = VorFrage;
    g_pfnViewHinweisZeigen = HinweisZeigen;
    g_pfnViewScreenshotMail = ScreenshotMail;
    g_pfnViewMonitorButtons = MonitorButtons;
    g_pfnViewInfoBarDocument = InfoBarDocument;
    g_pfnViewInfoBarUpdate = InfoBarUpdate;
    g_pfnViewToolTip = ViewToolTip;
    g_pfnViewPopToolTips = PopToolTips;
}
