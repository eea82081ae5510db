// Screenshots of a resizable dialog and a message box for visual review.
// Runs only when VELK_SHOT_DIR names a folder for the bitmaps.
#include "toolkit/windows/ExtMsgBox.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"
#include "TestUtil.h"
#include <string>

namespace {

// Captures a resizable dialog and a message box as bitmaps and fails when a capture cannot be
// written. DoModal blocks the test while the message box is open, so the box takes its own
// picture: OnInitDialog posts a private message, and its handler saves the shot and ends the
// dialog. The path has to be set before DoModal; m_bSaved carries the outcome back to the test.
class CShotBox : public CExtMsgBox
{
public:
    std::string m_path;
    bool m_bSaved = false;
    CShotBox(LPCTSTR text, UINT nStyle) : CExtMsgBox(NULL, text, _T("VELK"), nStyle) {}
    BOOL OnInitDialog() override
    {
        BOOL b = CExtMsgBox::OnInitDialog();
        // Posted, not sent, so that the shot is taken from a later message and not inside the
        // initialisation.
        PostMessage(WM_APP + 7);
        return b;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 7) {
            afxtest::PumpFor(400);
            m_bSaved = SaveWindowShot(m_hWnd, m_path);
            EndDialog(IDCANCEL);
            return 0;
        }
        return CExtMsgBox::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(Screenshot, ResizableDialogAndMessageBox)
{
    if (ShotPath("").empty())
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.AddAnchor(702, CSize(0, 0), CSize(100, 100));
    dlg.AddAnchor(701, CSize(0, 0), CSize(100, 0));
    dlg.AddAnchor(703, CSize(100, 0));
    dlg.AddAnchor(IDOK, CSize(100, 100));
    dlg.AddAnchor(IDCANCEL, CSize(100, 100));
    ::SendDlgItemMessage(dlg.m_hWnd, 702, LB_ADDSTRING, 0, (LPARAM) "CAN 1: 500 kBit/s");
    ::SendDlgItemMessage(dlg.m_hWnd, 702, LB_ADDSTRING, 0, (LPARAM) "CAN 2: 250 kBit/s");
    dlg.SetWindowPos(NULL, 20, 20, 520, 360, SWP_NOZORDER | SWP_SHOWWINDOW);
    afxtest::PumpFor(400);
    // Grows the laid-out dialog by 20 pixels each way, so the picture shows the anchors after a
    // further resize.
    dlg.SetWindowPos(NULL, 0, 0, 540, 380, SWP_NOZORDER | SWP_NOMOVE);
    afxtest::PumpFor(400);
    EXPECT_TRUE(SaveWindowShot(dlg.m_hWnd, ShotPath("resizable-dialog.bmp")));
    dlg.DestroyWindow();

    CShotBox box(_T("Die Messung läuft noch.\nSoll sie wirklich abgebrochen werden?"),
                 MB_YESNOCANCEL | EXT_MB_DO_NOT_ASK_AGAIN | EXT_MB_NO_SOUND);
    box.m_path = ShotPath("message-box.bmp");
    box.DoModal();
    EXPECT_TRUE(box.m_bSaved);
}
