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
