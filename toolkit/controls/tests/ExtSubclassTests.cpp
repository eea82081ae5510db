// Subclassing the children of a dialog made from a template: the right
// toolkit class per window class and button type, objects that live exactly as
// long as their windows, and group boxes moved behind the other controls.
#include "toolkit/controls/ExtSubclass.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "ExtLabelEditRes.h"
#include "ExtLabelEditTestUtil.h"
#include "toolkit/windows/tests/TestUtil.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/controls/ExtCheckBox.h"
#include "toolkit/controls/ExtComboBox.h"
#include "toolkit/controls/ExtGroupBox.h"
#include "toolkit/controls/ExtEdit.h"
#include "toolkit/controls/ExtLabel.h"
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/windows/ExtResizable.h"

using namespace lbltest;

namespace {

struct DialogFixture
{
    CDialog dlg;
    // EXPECT, because an ASSERT returns from the function and gtest does not allow that in a
    // constructor.
    DialogFixture() { EXPECT_TRUE(dlg.Create(IDD_LE_SUBCLASS, NULL)); }
    ~DialogFixture()
    {
        if (dlg.GetSafeHwnd() != NULL)
            dlg.DestroyWindow();
    }
    HWND Item(UINT nID) const { return ::GetDlgItem(dlg.m_hWnd, nID); }
    // Answers NULL for a window without a lasting object and makes no temporary one, so a result
    // other than NULL means that the child is subclassed.
    CWnd* Object(UINT nID) const { return CWnd::FromHandlePermanent(Item(nID)); }
};

// GW_CHILD gives the topmost child, so the front of the list is the top of the order and the back
// is the bottom.
std::vector<HWND> ZOrder(HWND hParent)
{
    std::vector<HWND> v;
    for (HWND h = ::GetWindow(hParent, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        v.push_back(h);
    return v;
}

} // namespace

TEST(ExtSubclass, ChildrenBecomeToolkitControlsByClass)
{
    // Declared before the dialog, so it is destroyed after it: the controls can still sign off
    // from the theme when their windows go.
    ThemeScope<CExtPaintManager> theme;
    DialogFixture f;
    SubclassChildControls(f.dlg.m_hWnd);
    struct Case
    {
        UINT nID;
        CRuntimeClass* pClass; // null: stays a platform control
    } cases[] = {
        {IDC_LE_LABEL, RUNTIME_CLASS(CExtLabel)},
        {IDC_LE_ICON, RUNTIME_CLASS(CExtLabel)},
        {IDC_LE_EDIT, RUNTIME_CLASS(CExtEdit)},
        {IDC_LE_BOUND_EDIT, RUNTIME_CLASS(CExtEdit)},
        {IDC_LE_SCROLLBAR, RUNTIME_CLASS(CExtScrollBar)},
        {IDC_LE_PUSH, RUNTIME_CLASS(CExtButton)},
        {IDC_LE_DEFPUSH, RUNTIME_CLASS(CExtButton)},
        {IDC_LE_CHECK, RUNTIME_CLASS(CExtCheckBox)},
        {IDC_LE_AUTOCHECK, RUNTIME_CLASS(CExtCheckBox)},
        {IDC_LE_3STATE, RUNTIME_CLASS(CExtCheckBox)},
        {IDC_LE_RADIO, RUNTIME_CLASS(CExtRadioButton)},
        {IDC_LE_AUTORADIO, RUNTIME_CLASS(CExtRadioButton)},
        {IDC_LE_GROUP_A, RUNTIME_CLASS(CExtGroupBox)},
        {IDC_LE_COMBO, RUNTIME_CLASS(CExtComboBox)},
        {IDC_LE_OWNERDRAW, NULL},
        {IDC_LE_PUSHBOX, NULL},
    };
    for (const Case& c : cases) {
        CWnd* p = f.Object(c.nID);
        if (c.pClass == NULL) {
            EXPECT_TRUE(p == NULL) << c.nID;
            continue;
        }
        ASSERT_TRUE(p != NULL) << c.nID;
        // The self-deleting variants answer their base's runtime class.
        EXPECT_EQ(p->GetRuntimeClass(), c.pClass) << c.nID;
        EXPECT_EQ(p->m_hWnd, f.Item(c.nID));
    }
    // The label keeps the template's text.
    char sz[32] = {};
    ::GetWindowText(f.Item(IDC_LE_LABEL), sz, 31);
    // Subclassing replaces the window procedure and not the window, so text set by the template
    // survives.
    EXPECT_STREQ(sz, "Bezeichnung");
}

// A child that already has an object is passed over, be it the caller's own or one from an earlier
// call.
TEST(ExtSubclass, ExistingObjectsAreKeptAndASecondCallChangesNothing)
{
    ThemeScope<CExtPaintManager> theme;
    DialogFixture f;
    CEdit bound;
    ASSERT_TRUE(bound.SubclassDlgItem(IDC_LE_BOUND_EDIT, &f.dlg));
    SubclassChildControls(f.dlg.m_hWnd);
    EXPECT_EQ(f.Object(IDC_LE_BOUND_EDIT), &bound);
    CWnd* pLabel = f.Object(IDC_LE_LABEL);
    int nBridges = g_PaintManager.GetBridgeCount();
    SubclassChildControls(f.dlg.m_hWnd);
    EXPECT_EQ(f.Object(IDC_LE_LABEL), pLabel);
    // A second object for a label would register once more and raise the count.
    EXPECT_EQ(g_PaintManager.GetBridgeCount(), nBridges);
    // The edit object is destroyed before the dialog. Detached first, it leaves its window to the
    // dialog instead of taking it along.
    bound.UnsubclassWindow();
}

TEST(ExtSubclass, ObjectsAreDeletedWithTheirWindows)
{
    ThemeScope<CExtPaintManager> theme;
    // Taken after the theme is set up, so the difference is due to the controls alone.
    int nBefore = g_PaintManager.GetBridgeCount();
    {
        DialogFixture f;
        SubclassChildControls(f.dlg.m_hWnd);
        // Labels and edits register with the theme owner.
        EXPECT_GT(g_PaintManager.GetBridgeCount(), nBefore);
    }
    EXPECT_EQ(g_PaintManager.GetBridgeCount(), nBefore);
}

// The groups go to the bottom one after the other, so the one met later ends lowest. A second pass
// moves them again in the same order, which gives the same result.
TEST(ExtSubclass, GroupBoxesMoveToTheBottomInTheOrderMet)
{
    ThemeScope<CExtPaintManager> theme;
    DialogFixture f;
    std::vector<HWND> before = ZOrder(f.dlg.m_hWnd);
    // Group A starts at the top, so the move is bound to show.
    ASSERT_EQ(before.front(), f.Item(IDC_LE_GROUP_A));
    SubclassChildControls(f.dlg.m_hWnd);
    std::vector<HWND> after = ZOrder(f.dlg.m_hWnd);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[after.size() - 2], f.Item(IDC_LE_GROUP_A));
    EXPECT_EQ(after[after.size() - 1], f.Item(IDC_LE_GROUP_B));
    // The others keep their order.
    std::vector<HWND> rest;
    for (HWND h : before)
        if (h != f.Item(IDC_LE_GROUP_A) && h != f.Item(IDC_LE_GROUP_B))
            rest.push_back(h);
    EXPECT_EQ(std::vector<HWND>(after.begin(), after.end() - 2), rest);
    // Again: the pass repeats and keeps the order.
    SubclassChildControls(f.dlg.m_hWnd);
    EXPECT_EQ(ZOrder(f.dlg.m_hWnd), after);
}

// While set, every allocation of a label object's size or more fails (this test
// program's own operator new).
static thread_local bool t_bFailLargeAllocations = false;

// Replaces the global operator for this whole program. With the flag down it works as usual; the
// flag is per thread, so other threads keep their memory.
void* operator new(std::size_t n)
{
    if (t_bFailLargeAllocations && n >= sizeof(CExtLabel))
        throw std::bad_alloc();
    // malloc may answer NULL for 0 bytes, while operator new has to return a valid pointer, so one
    // byte is asked for.
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == NULL)
        throw std::bad_alloc();
    return p;
}

// Has to match the malloc above; free accepts NULL, as delete requires.
void operator delete(void* p) noexcept
{
    std::free(p);
}

// The sized form, which the compiler may choose when the type is known, must free in the same way.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// A control object that cannot be allocated skips its child; the others go on.
TEST(ExtSubclass, FailedAllocationSkipsTheChild)
{
    ThemeScope<CExtPaintManager> theme;
    DialogFixture f;
    bool bThrown = false;
    t_bFailLargeAllocations = true;
    try {
        SubclassChildControls(f.dlg.m_hWnd);
    } catch (...) {
        bThrown = true;
    }
    // Cleared outside the try block, so it is down on both paths before the test library needs
    // memory again.
    t_bFailLargeAllocations = false;
    EXPECT_FALSE(bThrown);
    EXPECT_TRUE(f.Object(IDC_LE_LABEL) == NULL);
    // With memory back, a further call picks up the children that were skipped.
    SubclassChildControls(f.dlg.m_hWnd);
    EXPECT_TRUE(f.Object(IDC_LE_LABEL) != NULL);
}

TEST(ExtSubclass, NullOrDeadHandleDoesNothing)
{
    SubclassChildControls(NULL);
    afxtest::ParentWnd parent;
    // Copied first, because the object forgets its handle when the window is destroyed.
    HWND h = parent.wnd.m_hWnd;
    parent.wnd.DestroyWindow();
    SubclassChildControls(h);
    SUCCEED();
}

// A picture of the subclassed dialog for review; only with VELK_SHOT_DIR.
TEST(ExtSubclass, Screenshot)
{
    std::string path = ShotPath("subclassed-dialog.bmp");
    if (path.empty())
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    ThemeScope<CExtPaintManagerXP> theme;
    DialogFixture f;
    SubclassChildControls(f.dlg.m_hWnd);
    CExtEdit* pEdit = DYNAMIC_DOWNCAST(CExtEdit, f.Object(IDC_LE_BOUND_EDIT));
    ASSERT_TRUE(pEdit != NULL);
    pEdit->m_sCueText = _T("Wert eingeben");
    ::SetDlgItemText(f.dlg.m_hWnd, IDC_LE_EDIT, _T("500 kBit/s"));
    // Topmost, so that no ordinary window covers the picture; the zero size is ignored because of
    // SWP_NOSIZE.
    f.dlg.SetWindowPos(&CWnd::wndTopMost, 30, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_TRUE(SaveWindowShot(f.dlg.m_hWnd, path));
}

TEST(ExtSubclass, ResizableDialogWithTheOptionSubclassesOnInit)
{
    ThemeScope<CExtPaintManager> theme;
    for (bool bOption : {true, false}) {
        CExtResizableDialog dlg;
        // The option must be set before Create, since the dialog is initialised inside that call.
        if (bOption)
            dlg.m_nWsState |= CExtResizableDialog::EWS_SUBCLASS;
        ASSERT_TRUE(dlg.Create(IDD_LE_SUBCLASS, NULL));
        CWnd* pLabel = CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_LE_LABEL));
        CWnd* pPush = CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_LE_PUSH));
        if (bOption) {
            ASSERT_TRUE(pLabel != NULL);
            EXPECT_TRUE(pLabel->IsKindOf(RUNTIME_CLASS(CExtLabel)));
            ASSERT_TRUE(pPush != NULL);
            EXPECT_TRUE(pPush->IsKindOf(RUNTIME_CLASS(CExtButton)));
            // The size gripper of the dialog stays a window of its own kind.
            HWND hGrip = dlg.GetGripperHwnd();
            ASSERT_TRUE(hGrip != NULL);
            EXPECT_EQ(CWnd::FromHandlePermanent(hGrip), (CWnd*)&dlg.m_wndGripper);
        } else {
            EXPECT_TRUE(pLabel == NULL);
            EXPECT_TRUE(pPush == NULL);
        }
        dlg.DestroyWindow();
    }
}
