// The info bar's texts show in one line in both resource builds' fonts, and
// its fields stay within the width of its template (the frame does not grow).
#include <afxwin.h>
#include <afxgdiscope.h>
#include "platform/afx/testing/afxtest.h"
#include "app/shell/InfoBar.h"
#include "app/shell/ShellResource.h"
#include "base/NumberText.h"
#include "base/StringEx.h"

#include <string>
#include <utility>
#include <vector>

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

// The text fields the dialog fits to their texts, each with the field below
// it that takes the same width.
struct FittedField
{
    UINT nID, nBelowID;
    std::vector<CString> texts;
};

std::vector<FittedField> FittedFields()
{
    CString strUndefiniert;
    strUndefiniert.Format(CStringEx(IDS_VELK_BUS_UNDEFINIERT), (LPCSTR)LocalizeDecimalPoint("-32.77 V"));
    return {
        {IDC_VELK_INFO_SPANNUNG_TEXT, IDC_VELK_INFO_SPANNUNG, {CStringEx(IDS_VELK_INFOBAR_SPANNUNG)}},
        {IDC_VELK_INFO_EF_TEXT, 0, {CStringEx(IDS_VELK_INFOBAR_ERRORFRAMES)}},
        {IDC_VELK_INFO_ZUSTAND,
         0,
         {CStringEx(IDS_VELK_BUS_PEGELWECHSEL), CStringEx(IDS_VELK_BUS_REZESSIV), CStringEx(IDS_VELK_BUS_DOMINANT),
          strUndefiniert}},
    };
}

// The info bar's dialog in a hidden parent window; both go with the object.
struct InfoBarInParent
{
    CWnd parent;
    CVELKDialogBarDlg dlg;
    // With pTip the dialog registers its tools there.
    bool Create(CToolTipCtrl* pTip = nullptr)
    {
        if (!parent.CreateEx(0, AfxRegisterWndClass(0), "info bar", WS_POPUP, 0, 0, 1000, 60, NULL, NULL))
            return false;
        if (pTip != nullptr)
            dlg.m_pToolTip = pTip;
        return dlg.Create(IDD_VELK_INFOBAR, &parent) != FALSE;
    }
    ~InfoBarInParent()
    {
        if (dlg.GetSafeHwnd() != NULL)
            dlg.DestroyWindow();
        if (parent.GetSafeHwnd() != NULL)
            parent.DestroyWindow();
    }
};

} // namespace

TEST(InfoBar, LabelAndBusStateTextsFitInOneLineWithinTheTemplatesWidth)
{
    InfoBarInParent bar;
    ASSERT_TRUE(bar.Create());
    CVELKDialogBarDlg& dlg = bar.dlg;
    CRect rcTemplate(0, 0, 522, 19);
    dlg.MapDialogRect(&rcTemplate);
    CRect rcDlg;
    dlg.GetWindowRect(&rcDlg);
    EXPECT_EQ(rcDlg.Width(), rcTemplate.Width());
    EXPECT_LE(ChildRect(dlg, IDC_VELK_INFO_LED).right, rcTemplate.Width());

    for (const FittedField& f : FittedFields()) {
        SCOPED_TRACE(f.nID);
        EXPECT_LE(WidestLine(dlg, f.texts), ChildRect(dlg, f.nID).Width());
    }
    // The value below the label is as wide as the label.
    EXPECT_EQ(ChildRect(dlg, IDC_VELK_INFO_SPANNUNG).Width(), ChildRect(dlg, IDC_VELK_INFO_SPANNUNG_TEXT).Width());
}

// The fitted fields' places follow from the template's: each text field
// widens to its widest line (with a pixel of room on each side), the fields
// right of it move along, and the bus-load bar gives the room back (at most
// half its width), the fields right of it moving back.
TEST(InfoBar, FittedFieldsMoveTheFieldsRightOfThem)
{
    InfoBarInParent bar;
    ASSERT_TRUE(bar.Create());
    CVELKDialogBarDlg& dlg = bar.dlg;
    CRect rcUnits(0, 0, 4, 8);
    dlg.MapDialogRect(&rcUnits);
    // Template 147 in dialog units: id, x, y, width, height.
    const int aTemplate[][5] = {
        {IDC_VELK_INFO_CANTYP, 2, 0, 57, 19},
        {IDC_VELK_INFO_SEPARATOR1, 62, 2, 1, 19},
        {IDC_VELK_INFO_BUSLAST_SCHALTER, 66, 0, 22, 20},
        {IDC_VELK_INFO_BUSLAST, 93, 3, 64, 16},
        {IDC_VELK_INFO_SEPARATOR1 + 1, 162, 2, 1, 19},
        {IDC_VELK_INFO_EF_SCHALTER, 168, 0, 22, 20},
        {IDC_VELK_INFO_EF_TEXT, 194, 2, 72, 19},
        {IDC_VELK_INFO_ERRORFRAMES, 267, 2, 38, 19},
        {IDC_VELK_INFO_SEPARATOR1 + 2, 310, 2, 1, 19},
        {IDC_VELK_INFO_SPANNUNG_TEXT, 316, 2, 89, 8},
        {IDC_VELK_INFO_SPANNUNG, 316, 10, 89, 8},
        {IDC_VELK_INFO_SEPARATOR1 + 3, 410, 2, 1, 19},
        {IDC_VELK_INFO_ZUSTAND, 416, 2, 76, 19},
        {IDC_VELK_INFO_LED, 498, 0, 21, 19},
    };
    std::vector<std::pair<UINT, CRect>> expected;
    for (const auto& t : aTemplate) {
        const int x = MulDiv(t[1], rcUnits.right, 4), y = MulDiv(t[2], rcUnits.bottom, 8);
        expected.push_back(
            {(UINT)t[0], CRect(x, y, x + MulDiv(t[3], rcUnits.right, 4), y + MulDiv(t[4], rcUnits.bottom, 8))});
    }
    auto place = [&](UINT nID) {
        for (const auto& e : expected)
            if (e.first == nID)
                return e.second;
        return CRect(0, 0, 0, 0);
    };
    auto widen = [&](UINT nID, UINT nBelowID, int cx) {
        const CRect rcField = place(nID);
        for (auto& [nChild, rc] : expected) {
            if (nChild == nID || nChild == nBelowID)
                rc.right += cx;
            else if (rc.left >= rcField.right)
                rc.OffsetRect(cx, 0);
        }
    };
    int cxMore = 0;
    for (const FittedField& f : FittedFields()) {
        const int cx = WidestLine(dlg, f.texts) + 2 - place(f.nID).Width();
        if (cx > 0) {
            widen(f.nID, f.nBelowID, cx);
            cxMore += cx;
        }
    }
    widen(IDC_VELK_INFO_BUSLAST, 0, -min(cxMore, place(IDC_VELK_INFO_BUSLAST).Width() / 2));
    // (An etched separator's width is the system's: its place is compared.)
    auto text = [](const CRect& rc) {
        return std::to_string(rc.left) + "," + std::to_string(rc.top) + " " + std::to_string(rc.right) + ","
               + std::to_string(rc.bottom);
    };
    for (const auto& [nID, rc] : expected) {
        const CRect rcChild = ChildRect(dlg, nID);
        const bool bSeparator = nID >= IDC_VELK_INFO_SEPARATOR1 && nID < IDC_VELK_INFO_SEPARATOR1 + 4;
        EXPECT_EQ(bSeparator ? text(CRect(rcChild.TopLeft(), rcChild.TopLeft())) : text(rcChild),
                  bSeparator ? text(CRect(rc.TopLeft(), rc.TopLeft())) : text(rc))
            << nID << " (widened by " << cxMore << ")";
    }
}

// Each field has a tool on the tip control with its text: the dialog's tools
// cover their fields' rectangles, the bus-load bar's tool is the bar's own.
TEST(InfoBar, EveryFieldRegistersItsTipOnTheToolTip)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(NULL, TTS_ALWAYSTIP));
    InfoBarInParent bar;
    ASSERT_TRUE(bar.Create(&tip));
    CVELKDialogBarDlg& dlg = bar.dlg;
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
}

// The dialog names its own class at run time (IsKindOf and the dynamic
// casts of the framework go by it).
TEST(InfoBar, DialogNamesItsClass)
{
    InfoBarInParent bar;
    ASSERT_TRUE(bar.Create());
    CRuntimeClass* pClass = bar.dlg.GetRuntimeClass();
    ASSERT_NE(pClass, nullptr);
    EXPECT_STREQ(pClass->m_lpszClassName, "CVELKDialogBarDlg");
    EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CExtResizableDialog)));
}
