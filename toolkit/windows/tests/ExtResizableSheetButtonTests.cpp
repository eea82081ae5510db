// The push buttons of a resizable property sheet are toolkit buttons.
#include "toolkit/windows/ExtResizableSheet.h"
#include "toolkit/paint/ExtPaintManagerRecorder.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"

namespace {

// Counts the cancel notifications the page gets, which shows that a click on the sheet's Cancel
// button went all the way through to its pages.
class CRecordingPage : public CExtResizablePropertyPage
{
public:
    int m_nCancel = 0;
    explicit CRecordingPage(UINT nID) : CExtResizablePropertyPage(nID) {}
    void OnCancel() override
    {
        m_nCancel++;
        CExtResizablePropertyPage::OnCancel();
    }
};

// Swaps the global paint manager for a recorder while in scope, then installs a fresh default one.
// pPM must not be used after that.
struct RecorderTheme
{
    CExtPaintManagerRecorder* pPM;
    RecorderTheme() : pPM(new CExtPaintManagerRecorder) { g_PaintManager.InstallPaintManager(pPM); }
    ~RecorderTheme() { g_PaintManager.InstallPaintManager(new CExtPaintManager); }
};

// Returns NULL unless a CExtButton object is permanently attached to the control. GetDlgItem alone
// would wrap a plain system button in a temporary CWnd, so the permanent map is asked.
CExtButton* SheetButton(CPropertySheet& sheet, UINT nId)
{
    CWnd* pWnd = sheet.GetDlgItem(nId);
    if (pWnd == NULL)
        return NULL;
    return DYNAMIC_DOWNCAST(CExtButton, CWnd::FromHandlePermanent(pWnd->m_hWnd));
}

} // namespace

TEST(ResizableSheetButtons, PushButtonsBecomeToolkitButtons)
{
    // Declared first and so destructed last: the recorder stays installed until the sheet and
    // pages are gone.
    RecorderTheme theme;
    CRecordingPage p1(720), p2(730);
    CExtResizablePropertySheet sheet(_T("Einstellungen"));
    sheet.AddPage(&p1);
    sheet.AddPage(&p2);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); }, 5000));
    const UINT ids[] = {IDOK, IDCANCEL, 0x3021 /* apply */};
    for (UINT nId : ids) {
        CExtButton* pButton = SheetButton(sheet, nId);
        ASSERT_NE(pButton, nullptr) << nId;
        EXPECT_TRUE(pButton->IsKindOf(RUNTIME_CLASS(CExtButton)));
        // The low four bits hold the button type, so other style flags do not disturb the
        // comparison.
        EXPECT_EQ(pButton->GetStyle() & 0x0F, (DWORD)BS_OWNERDRAW) << nId;
        // Painted by the theme.
        theme.pPM->Clear();
        ::RedrawWindow(pButton->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // RDW_UPDATENOW paints before RedrawWindow returns, so the call is already recorded; the
        // helper check ties it to this button.
        const CExtPaintManagerRecorder::Call* pCall = theme.pPM->Last("PaintPushButton");
        ASSERT_NE(pCall, nullptr) << nId;
        EXPECT_EQ(pCall->m_pHelper, (CObject*)pButton);
    }
    EXPECT_TRUE(SheetButton(sheet, IDOK)->IsDefaultButton(true));
    EXPECT_FALSE(SheetButton(sheet, 0x3021)->IsButtonEnabled()); // Apply starts disabled
    p1.SetModified(TRUE);
    afxtest::PumpFor(50);
    EXPECT_TRUE(SheetButton(sheet, 0x3021)->IsButtonEnabled());

    // A mouse click on Cancel reaches the sheet as the button's command.
    CExtButton* pCancel = SheetButton(sheet, IDCANCEL);
    ::SetForegroundWindow(sheet.m_hWnd);
    CRect rc;
    pCancel->GetWindowRect(&rc);
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    // Mouse messages take client coordinates, unlike the cursor position: a 75 by 23 button gives
    // (37, 11).
    POINT pt = {rc.Width() / 2, rc.Height() / 2};
    pCancel->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    pCancel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    pCancel->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    afxtest::PumpUntil([&] { return p1.m_nCancel > 0; }, 2000);
    // Exactly one, so a click handled twice fails too.
    EXPECT_EQ(p1.m_nCancel, 1);
    ::SetCursorPos(2, 2);
    // Cancel may already have destroyed the modeless sheet.
    if (::IsWindow(sheet.m_hWnd))
        sheet.DestroyWindow();
    // The hook buttons went with their windows (they delete themselves).
    afxtest::PumpFor(30);
}
