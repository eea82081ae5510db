// Common control wrappers on real windows.
#include <afxcmn.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

#include <vector>

namespace {

// Hides the shared type of the same name, so each test below can write `ParentWnd parent;` and get
// the same title and size. The child rectangles in these tests all stay within 500 by 400.
struct ParentWnd : afxtest::ParentWnd
{
    ParentWnd() : afxtest::ParentWnd(_T("common controls"), 500, 400) {}
};

TEST(CommonControls, ListCtrlReportView)
{
    // Declared before the control and therefore destroyed after it; the control's window is a
    // child of this one.
    ParentWnd parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200), &parent.wnd, 301));
    EXPECT_EQ(list.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 100), 0);
    // The last argument is the sub-item number. It ties column 1 to the text that SetItemText(i,
    // 1, ...) stores.
    EXPECT_EQ(list.InsertColumn(1, _T("Wert"), LVCFMT_RIGHT, 80, 1), 1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(list.GetColumnWidth(0), 100);

    for (int i = 0; i < 4; i++) {
        CString name;
        name.Format("Signal %d", i);
        // No sort style is set, so an item lands at the index asked for and the return value
        // equals i.
        EXPECT_EQ(list.InsertItem(i, name), i);
        EXPECT_TRUE(list.SetItemText(i, 1, i % 2 ? _T("ein") : _T("aus")));
        EXPECT_TRUE(list.SetItemData(i, 100 + i));
    }
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_STREQ(list.GetItemText(2, 0), "Signal 2");
    EXPECT_STREQ(list.GetItemText(3, 1), "ein");
    EXPECT_EQ(list.GetItemData(3), (DWORD_PTR)103);
    // A long text comes back whole.
    CString strLong('x', 700);
    // The control copies only what fits the caller's buffer, so 700 characters come back only if
    // GetItemText offers a buffer larger than that.
    list.SetItemText(0, 1, strLong);
    EXPECT_EQ(list.GetItemText(0, 1).GetLength(), 700);

    // The third argument is the mask: only the selected bit changes. Without LVS_SINGLESEL the
    // second call adds row 3 and keeps row 1.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    std::vector<int> selected;
    POSITION pos = list.GetFirstSelectedItemPosition();
    // GetNextSelectedItem returns the row at pos and moves pos on, to null after the last one,
    // which ends the loop.
    while (pos != nullptr)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{1, 3}));

    // Check marks exist only under LVS_EX_CHECKBOXES, so the style has to be set before SetCheck.
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_CHECKBOXES);
    list.SetCheck(2, TRUE);
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_FALSE(list.GetCheck(1));

    CRect rc;
    ASSERT_TRUE(list.GetItemRect(1, &rc, LVIR_BOUNDS));
    UINT nFlags = 0;
    EXPECT_EQ(list.HitTest(rc.CenterPoint(), &nFlags), 1);
    // Later rows move up by one: "Signal 1" goes from index 1 to 0.
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_STREQ(list.GetItemText(0, 0), "Signal 1");
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
}

TEST(CommonControls, TreeCtrl)
{
    ParentWnd parent;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, CRect(0, 0, 200, 300),
                            &parent.wnd, 302));
    // The hex escape ends at the t, which is no hex digit. The text is compared with a narrow
    // literal below, so TCHAR is char here.
    HTREEITEM hRoot = tree.InsertItem(_T("Ger\xE4t"));
    HTREEITEM hA = tree.InsertItem(_T("Kanal A"), hRoot);
    HTREEITEM hB = tree.InsertItem(_T("Kanal B"), hRoot);
    ASSERT_NE(hRoot, nullptr);
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_EQ(tree.GetRootItem(), hRoot);
    EXPECT_EQ(tree.GetChildItem(hRoot), hA);
    EXPECT_EQ(tree.GetNextSiblingItem(hA), hB);
    EXPECT_EQ(tree.GetParentItem(hB), hRoot);
    EXPECT_TRUE(tree.ItemHasChildren(hRoot));
    EXPECT_FALSE(tree.ItemHasChildren(hA));
    EXPECT_STREQ(tree.GetItemText(hRoot), "Ger\xE4t");
    EXPECT_TRUE(tree.SetItemText(hB, _T("Kanal 2")));
    EXPECT_STREQ(tree.GetItemText(hB), "Kanal 2");
    tree.SetItemData(hA, 77);
    EXPECT_EQ(tree.GetItemData(hA), (DWORD_PTR)77);
    // Only an item with children can be expanded, so both channels are inserted first.
    EXPECT_TRUE(tree.Expand(hRoot, TVE_EXPAND));
    EXPECT_TRUE(tree.GetItemState(hRoot, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(tree.SelectItem(hB));
    EXPECT_EQ(tree.GetSelectedItem(), hB);
    CRect rc;
    // An item under a collapsed parent has no rectangle; this works because hRoot was expanded
    // above. TRUE limits the rectangle to the label.
    EXPECT_TRUE(tree.GetItemRect(hA, &rc, TRUE));
    EXPECT_EQ(tree.HitTest(rc.CenterPoint()), hA);
    EXPECT_TRUE(tree.DeleteItem(hA));
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST(CommonControls, TabSpinProgressSlider)
{
    ParentWnd parent;
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent.wnd, 303));
    EXPECT_EQ(tab.InsertItem(0, _T("Allgemein")), 0);
    EXPECT_EQ(tab.InsertItem(1, _T("Erweitert")), 1);
    EXPECT_EQ(tab.GetItemCount(), 2);
    EXPECT_EQ(tab.GetCurSel(), 0);
    // SetCurSel returns the tab selected before, here 0, the one selected since the first
    // insertion.
    EXPECT_EQ(tab.SetCurSel(1), 0);
    EXPECT_EQ(tab.GetCurSel(), 1);
    CRect rc(0, 0, 300, 200);
    tab.AdjustRect(FALSE, &rc); // display area inside the tabs
    EXPECT_GT(rc.top, 0);
    EXPECT_LT(rc.Height(), 200);
    TCITEM item = {};
    char sz[32] = {};
    item.mask = TCIF_TEXT;
    item.pszText = sz;
    // The field counts characters; sizeof gives that number only because sz is an array of char.
    item.cchTextMax = sizeof(sz);
    ASSERT_TRUE(tab.GetItem(1, &item));
    EXPECT_STREQ(sz, "Erweitert");

    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, CRect(0, 210, 60, 230), &parent.wnd, 304));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT makes the control write its position into the buddy's text, which is read
    // back below.
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(60, 210, 80, 230), &parent.wnd, 305));
    spin.SetBuddy(&buddy);
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    // Both the upper limit and the position used below exceed 16 bits. Cut to 16 bits, 70000 would
    // read back as 70000 - 65536 = 4464.
    spin.SetRange32(-5, 100000);
    int lo = 0, hi = 0;
    spin.GetRange32(lo, hi);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 100000);
    spin.SetPos(70000);
    EXPECT_EQ(spin.GetPos(), 70000);
    CString strBuddy;
    buddy.GetWindowText(strBuddy);
    // The buddy text carries a thousands separator unless UDS_NOTHOUSANDS is set. Which one
    // depends on the locale, so both "70.000" and "70,000" are reduced to the digits.
    strBuddy.Remove('.');
    strBuddy.Remove(',');
    EXPECT_STREQ(strBuddy, "70000");

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 240, 200, 260), &parent.wnd, 306));
    progress.SetRange32(0, 50);
    progress.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    progress.SetPos(10);
    progress.SetStep(5);
    EXPECT_EQ(progress.StepIt(), 10); // the old position
    EXPECT_EQ(progress.GetPos(), 15);
    // 15 + 100 = 115 lies beyond the upper limit of 50; the return value is again the position
    // before the move.
    EXPECT_EQ(progress.OffsetPos(100), 15);
    EXPECT_EQ(progress.GetPos(), 50); // clamped

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_AUTOTICKS, CRect(0, 270, 200, 300), &parent.wnd, 307));
    slider.SetRange(10, 20, TRUE);
    EXPECT_EQ(slider.GetRangeMin(), 10);
    EXPECT_EQ(slider.GetRangeMax(), 20);
    // 25 is above the maximum of 20, so the slider stops at 20.
    slider.SetPos(25);
    EXPECT_EQ(slider.GetPos(), 20);
    slider.SetPageSize(3);
    EXPECT_EQ(slider.GetPageSize(), 3);
}

// A tool tip control stands in the top-most band from its creation, above its (not top-most)
// owner, with the extended style asked for kept.
TEST(CommonControls, ToolTipIsTopMostFromItsCreation)
{
    // Pairs the extended style with the way of creation. Create takes no extended style, so its
    // only case has 0.
    struct Case
    {
        DWORD dwStyleEx;
        bool bCreateEx;
    };
    for (const Case& c : {Case{0, false}, Case{0, true}, Case{WS_EX_TOOLWINDOW, true}}) {
        SCOPED_TRACE(testing::Message() << "ex style " << c.dwStyleEx << (c.bCreateEx ? " CreateEx" : " Create"));
        ParentWnd parent;
        // The owner must not be top-most itself, or the order checked below would say nothing
        // about the tip.
        ASSERT_EQ(::GetWindowLong(parent.wnd.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        CToolTipCtrl tips;
        ASSERT_TRUE(c.bCreateEx ? tips.CreateEx(&parent.wnd, TTS_ALWAYSTIP, c.dwStyleEx)
                                : tips.Create(&parent.wnd, TTS_ALWAYSTIP));
        DWORD dwEx = (DWORD)::GetWindowLong(tips.m_hWnd, GWL_EXSTYLE);
        EXPECT_NE(dwEx & WS_EX_TOPMOST, 0u);
        EXPECT_EQ(dwEx & c.dwStyleEx, c.dwStyleEx);
        EXPECT_EQ(::GetWindow(tips.m_hWnd, GW_OWNER), parent.wnd.m_hWnd);
        bool bAboveOwner = false;
        // GW_HWNDNEXT walks down the Z order, so meeting the owner on the way proves that the tip
        // lies above it. The walk ends with NULL at the bottom.
        for (HWND h = ::GetWindow(tips.m_hWnd, GW_HWNDNEXT); h != NULL && !bAboveOwner; h = ::GetWindow(h, GW_HWNDNEXT))
            bAboveOwner = h == parent.wnd.m_hWnd;
        EXPECT_TRUE(bAboveOwner);
    }
}

TEST(CommonControls, ToolTipsImageListsAnimation)
{
    ParentWnd parent;
    CButton button;
    ASSERT_TRUE(button.Create(_T("OK"), WS_VISIBLE, CRect(10, 10, 90, 40), &parent.wnd, 401));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent.wnd, TTS_ALWAYSTIP));
    EXPECT_TRUE(tips.AddTool(&button, _T("Best\xE4tigt die Eingabe")));
    // A tool is found by its window and id together. This one is an area of the parent with id 7,
    // and the calls below pass the same pair.
    EXPECT_TRUE(tips.AddTool(&parent.wnd, _T("Bereich"), CRect(100, 100, 150, 150), 7));
    EXPECT_EQ(tips.GetToolCount(), 2);
    CString str;
    tips.GetText(str, &button);
    EXPECT_STREQ(str, "Best\xE4tigt die Eingabe");
    tips.UpdateTipText(_T("Neu"), &parent.wnd, 7);
    tips.GetText(str, &parent.wnd, 7);
    EXPECT_STREQ(str, "Neu");
    TOOLINFO ti;
    EXPECT_TRUE(tips.GetToolInfo(ti, &parent.wnd, 7));
    EXPECT_EQ(CRect(ti.rect), CRect(100, 100, 150, 150));
    TOOLINFO hit = {};
    EXPECT_TRUE(tips.HitTest(&parent.wnd, CPoint(120, 120), &hit));
    EXPECT_EQ(hit.uId, 7u);
    // Without an id this addresses the tool that covers the whole button; the area with id 7
    // remains.
    tips.DelTool(&button);
    EXPECT_EQ(tips.GetToolCount(), 1);
    tips.SetMaxTipWidth(300);
    EXPECT_EQ(tips.GetMaxTipWidth(), 300);

    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    EXPECT_EQ(CImageList::FromHandlePermanent(images.m_hImageList), &images);
    CBitmap bmp;
    // The strip is 32 pixels wide and the images are 16, so Add cuts it into two and returns the
    // index of the first.
    ASSERT_TRUE(bmp.CreateBitmap(32, 16, 1, 32, nullptr));
    EXPECT_EQ(images.Add(&bmp, RGB(255, 0, 255)), 0); // two images from one strip
    EXPECT_EQ(images.GetImageCount(), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(images.GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 16);
    CImageList copy;
    ASSERT_TRUE(copy.Create(&images));
    EXPECT_EQ(copy.GetImageCount(), 2);
    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(images.GetImageCount(), 1);

    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 200, 200, 260), &parent.wnd, 402));
    // Returns the list set before, which is null for a new tab control.
    EXPECT_EQ(tab.SetImageList(&copy), nullptr);
    EXPECT_EQ(tab.GetImageList(), &copy); // the permanent object

    // Kept because DeleteImageList clears the member, and the old handle is needed to show that
    // its map entry is gone.
    HIMAGELIST hList = images.m_hImageList;
    images.DeleteImageList();
    EXPECT_EQ(images.m_hImageList, nullptr);
    EXPECT_EQ(CImageList::FromHandlePermanent(hList), nullptr);

    CAnimateCtrl anim;
    ASSERT_TRUE(anim.Create(WS_VISIBLE | ACS_TRANSPARENT, CRect(0, 300, 100, 350), &parent.wnd, 403));
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_FALSE(anim.Open(_T("Z:\\does\\not\\exist.avi")));
    // Ends the tab control while `copy`, whose images it uses, still exists.
    tab.DestroyWindow();
}

} // namespace
