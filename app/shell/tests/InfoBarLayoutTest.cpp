// The info bar's texts show in one line in both resource builds' fonts, and
// its fields stay within the width of its template (the frame does not grow).
#include <afxwin.h>
#include <afxgdiscope.h>
#include "platform/afx/testing/afxtest.h"
#include "app/shell/InfoBar.h"
#include "app/shell/ShellResource.h"
#include "base/NumberText.h"
#include "base/StringEx.h"

namespace {

// The widest line of the texts in the dialog's font.
int WidestLine(CWnd& dlg, const std::vector<CString>& texts)
{
    CClientDC dc(&dlg);
    CScopedSelect selFont(dc.GetSafeHdc(), dlg.GetFont()->GetSafeHandle());
    int cx = 0;
    for (CString str : texts) {
        str.Remove('\r');
        int nStart = 0;
        while (nStart <= str.GetLength()) {
            int n = str.Find('\n', nStart);
            CString strLine = n < 0 ? str.Mid(nStart) : str.Mid(nStart, n - nStart);
            cx = max(cx, (int)dc.GetTextExtent(strLine).cx);
            if (n < 0)
                break;
            nStart = n + 1;
        }
    }
    return cx;
}

CRect ChildRect(CWnd& dlg, UINT nID)
{
    CRect rc;
    dlg.GetDlgItem(nID)->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    return rc;
}

// A tool's whole text (the ANSI message gives at most 80 characters).
CString ToolText(CToolTipCtrl& tip, CWnd* pWnd, UINT nID)
{
    WCHAR szText[1024] = L"";
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = pWnd->GetSafeHwnd();
    ti.uId = nID;
    ti.lpszText = szText;
    ::SendMessageW(tip.GetSafeHwnd(), TTM_GETTEXTW, 1024, (LPARAM)&ti);
    char szAnsi[1024] = "";
    ::WideCharToMultiByte(CP_ACP, 0, szText, -1, szAnsi, sizeof(szAnsi), NULL, NULL);
    return CString(szAnsi);
}

} // namespace

TEST(InfoBar, LabelAndBusStateTextsFitInOneLineWithinTheTemplatesWidth)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "info bar", WS_POPUP, 0, 0, 1000, 60, NULL, NULL));
    CVELKDialogBarDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_VELK_INFOBAR, &parent));
    CRect rcTemplate(0, 0, 522, 19);
    dlg.MapDialogRect(&rcTemplate);
    CRect rcDlg;
    dlg.GetWindowRect(&rcDlg);
    EXPECT_EQ(rcDlg.Width(), rcTemplate.Width());
    EXPECT_LE(ChildRect(dlg, IDC_VELK_INFO_LED).right, rcTemplate.Width());

    CString strUndefiniert;
    strUndefiniert.Format(CStringEx(IDS_VELK_BUS_UNDEFINIERT), (LPCSTR)LocalizeDecimalPoint("-32.77 V"));
    struct Case
    {
        UINT nID;
        std::vector<CString> texts;
    };
    const Case cases[] = {
        {IDC_VELK_INFO_SPANNUNG_TEXT, {CStringEx(IDS_VELK_INFOBAR_SPANNUNG)}},
        {IDC_VELK_INFO_EF_TEXT, {CStringEx(IDS_VELK_INFOBAR_ERRORFRAMES)}},
        {IDC_VELK_INFO_ZUSTAND,
         {CStringEx(IDS_VELK_BUS_PEGELWECHSEL), CStringEx(IDS_VELK_BUS_REZESSIV), CStringEx(IDS_VELK_BUS_DOMINANT),
          strUndefiniert}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        EXPECT_LE(WidestLine(dlg, c.texts), ChildRect(dlg, c.nID).Width());
    }
    // The value below the label is as wide as the label.
    EXPECT_EQ(ChildRect(dlg, IDC_VELK_INFO_SPANNUNG).Width(), ChildRect(dlg, IDC_VELK_INFO_SPANNUNG_TEXT).Width());
    dlg.DestroyWindow();
    parent.DestroyWindow();
}

// Each field has a tool on the tip control with its text: the dialog's tools
// cover their fields' rectangles, the bus-load bar's tool is the bar's own.
TEST(InfoBar, EveryFieldRegistersItsTipOnTheToolTip)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "info bar", WS_POPUP, 0, 0, 1000, 60, NULL, NULL));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(NULL, TTS_ALWAYSTIP));
    CVELKDialogBarDlg dlg;
    dlg.m_pToolTip = &tip;
    ASSERT_TRUE(dlg.Create(IDD_VELK_INFOBAR, &parent));
    const CString strErrorFrames =
        "Fehlertelegramme gesamt\r\n  -   Aktiv-Error Frames:   -\r\n  - Passiv-Error Frames:   -\r\n\r\n"
        "Fehlertelegramme pro Sekunde\r\n  -   Aktiv-Error Frames:   -\r\n  - Passiv-Error Frames:   -\r\n\r\n"
        "Rechtsklick: Anzeige umschalten\r\nDoppelklick: Reset aller Werte";
    struct Case
    {
        UINT nID;
        const char* pszText;
    };
    const Case cases[] = {
        {IDC_VELK_INFO_CANTYP,
         "Zeigt den aktuell ausgewählten CAN-Typ an. Zum Wechseln müssen Sie ein neues Dokument erstellen."},
        {IDC_VELK_INFO_BUSLAST_SCHALTER, "Aktiviert/Deaktiviert die Aufzeichnung der Busauslastung."},
        {IDC_VELK_INFO_EF_SCHALTER, "Aktiviert/Deaktiviert die Aufzeichnung der Error Frames."},
        {IDC_VELK_INFO_ERRORFRAMES, strErrorFrames},
        {IDC_VELK_INFO_EF_TEXT, strErrorFrames},
        {IDC_VELK_INFO_SPANNUNG_TEXT, "Optionale CAN-Versorgungsspannung"},
        {IDC_VELK_INFO_SPANNUNG, "Optionale CAN-Versorgungsspannung"},
        {IDC_VELK_INFO_LED, "Busstatus-LED:\r\n\r\n"},
    };
    EXPECT_EQ(tip.GetToolCount(), 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        TOOLINFO ti;
        ASSERT_TRUE(tip.GetToolInfo(ti, &dlg, c.nID));
        EXPECT_EQ(CRect(ti.rect), ChildRect(dlg, c.nID));
        EXPECT_STREQ(ToolText(tip, &dlg, c.nID), c.pszText);
        // A point inside the field finds its tool.
        TOOLINFO hit;
        ASSERT_TRUE(tip.HitTest(&dlg, CRect(ti.rect).CenterPoint(), &hit));
        EXPECT_EQ(hit.uId, (UINT_PTR)c.nID);
    }
    CWnd* pBar = dlg.GetDlgItem(IDC_VELK_INFO_BUSLAST);
    TOOLINFO ti;
    ASSERT_TRUE(tip.GetToolInfo(ti, pBar, IDC_VELK_INFO_BUSLAST));
    CRect rcBar;
    pBar->GetClientRect(&rcBar);
    EXPECT_EQ(CRect(ti.rect), rcBar);
    EXPECT_STREQ(ToolText(tip, pBar, IDC_VELK_INFO_BUSLAST), "Zeigt die aktuelle Busauslastung an.");
    // Both switches show their pictures (off until a document says otherwise).
    EXPECT_FALSE(dlg.m_wndBuslastSchalter.GetImageRect().IsRectEmpty());
    EXPECT_FALSE(dlg.m_wndErrorFrameSchalter.GetImageRect().IsRectEmpty());
    EXPECT_STREQ(dlg.m_strLedTip, "Busstatus-LED:\r\n\r\n");
    EXPECT_STREQ(dlg.m_strErrorFrameTip, strErrorFrames);
    // The tools go with the dialog.
    dlg.DestroyWindow();
    EXPECT_EQ(tip.GetToolCount(), 0);
    tip.DestroyWindow();
    parent.DestroyWindow();
}
