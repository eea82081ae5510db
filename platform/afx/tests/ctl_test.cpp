// Standard control wrappers and menus on real windows.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "dlg_test_res.h"
#include "platform/afx/testing/afxtest.h"

namespace {

using afxtest::ParentWnd;

TEST(Controls, ButtonStaticEdit)
{
    ParentWnd parent;
    CButton check;
    // The literal is split because a hex escape takes in all hex digits that follow. Unsplit, the
    // "fe" of "fen" would become part of \xFC.
    ASSERT_TRUE(check.Create(_T("Pr\xFC"
                                "fen"),
                             WS_VISIBLE | BS_AUTO3STATE, CRect(0, 0, 80, 20), &parent.wnd, 101));
    EXPECT_EQ(CWnd::FromHandlePermanent(check.m_hWnd), &check);
    EXPECT_EQ(check.GetDlgCtrlID(), 101);
    EXPECT_EQ(check.GetButtonStyle() & 0x0F, (UINT)BS_AUTO3STATE);
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    check.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(check.GetCheck(), BST_INDETERMINATE);
    // Asks the parent by control id, which must agree with the state read through the object.
    EXPECT_EQ(parent.wnd.IsDlgButtonChecked(101), (UINT)BST_INDETERMINATE);
    CString strCaption;
    check.GetWindowText(strCaption);
    EXPECT_STREQ(strCaption, "Pr\xFC"
                             "fen");

    CStatic label;
    ASSERT_TRUE(label.Create(_T("Label"), WS_VISIBLE | SS_LEFT, CRect(0, 30, 80, 50), &parent.wnd));
    // The id was left out of Create, so the label gets the default for statics, and it comes back
    // as 0xFFFF rather than -1.
    EXPECT_EQ(label.GetDlgCtrlID(), 0xFFFF);
    EXPECT_EQ(label.GetBitmap(), nullptr);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 60, 200, 160), &parent.wnd, 102));
    edit.SetWindowText(_T("erste\r\nzweite Zeile\r\ndritte"));
    EXPECT_EQ(edit.GetLineCount(), 3);
    EXPECT_EQ(edit.LineIndex(1), 7);
    // LineLength takes a character index, not a line number. 7 lies in "zweite Zeile", which has
    // 12 characters.
    EXPECT_EQ(edit.LineLength(7), 12);
    EXPECT_EQ(edit.LineFromChar(8), 1);
    TCHAR szLine[32] = {};
    // The edit control does not terminate the text it copies, so the string is built from the
    // returned length.
    int nLen = edit.GetLine(1, szLine, 31);
    EXPECT_EQ(nLen, 12);
    EXPECT_STREQ(CString(szLine, nLen), "zweite Zeile");
    TCHAR szShort[6] = {};
    EXPECT_EQ(edit.GetLine(1, szShort, 5), 5); // cut to the buffer
    EXPECT_EQ(CString(szShort, 5), CString("zweit"));
    // The end of a selection is exclusive: 0 to 5 covers the five characters of "erste", which
    // ReplaceSel then swaps.
    edit.SetSel(0, 5);
    int nStart = -1, nEnd = -1;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 0);
    EXPECT_EQ(nEnd, 5);
    edit.ReplaceSel(_T("ERSTE"));
    CString strText;
    edit.GetWindowText(strText);
    EXPECT_EQ(strText.Left(5), CString("ERSTE"));
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
    // The limit applies to what a user types. It does not cut the 27 characters already there.
    edit.SetLimitText(10);
    EXPECT_EQ(edit.GetLimitText(), 10u);
    EXPECT_TRUE(edit.SetReadOnly(TRUE));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
}

TEST(Controls, ListAndComboBoxes)
{
    ParentWnd parent;
    CListBox list;
    // Without LBS_SORT the items keep the order in which they are put in, and the indexes below
    // depend on that.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent.wnd, 201));
    EXPECT_EQ(list.AddString(_T("eins")), 0);
    EXPECT_EQ(list.AddString(_T("zwei")), 1);
    // Inserting at 0 moves the others down, giving null, eins, zwei, so index 2 is now "zwei".
    EXPECT_EQ(list.InsertString(0, _T("null")), 0);
    EXPECT_EQ(list.GetCount(), 3);
    CString str;
    list.GetText(2, str);
    EXPECT_STREQ(str, "zwei");
    list.GetText(7, str);
    EXPECT_TRUE(str.IsEmpty());                         // no such item
    EXPECT_EQ(list.FindStringExact(-1, _T("EINS")), 1); // case-insensitive
    int nData = 5;
    list.SetItemDataPtr(1, &nData);
    EXPECT_EQ(list.GetItemDataPtr(1), &nData);
    // Both ends of the range count, so 0 to 2 selects three items. Taking out 1 to 1 then leaves 0
    // and 2.
    list.SelItemRange(TRUE, 0, 2);
    EXPECT_EQ(list.GetSelCount(), 3);
    list.SelItemRange(FALSE, 1, 1);
    int sel[3] = {};
    ASSERT_EQ(list.GetSelItems(3, sel), 2);
    EXPECT_EQ(sel[0], 0);
    EXPECT_EQ(sel[1], 2);
    // DeleteString returns how many items remain, here 2 of 3.
    EXPECT_EQ(list.DeleteString(0), 2);

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 110, 100, 200), &parent.wnd, 202));
    combo.AddString(_T("rot"));
    combo.AddString(_T("gr\xFCn"));
    EXPECT_EQ(combo.GetCount(), 2);
    // Adding strings selects nothing, so there is no current item yet.
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // SelectString matches by prefix, so "gr" finds the second entry, and it also makes that entry
    // current.
    EXPECT_EQ(combo.SelectString(-1, _T("gr")), 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    combo.GetLBText(1, str);
    EXPECT_STREQ(str, "gr\xFCn");
    combo.SetItemData(0, 0x1234);
    EXPECT_EQ(combo.GetItemData(0), (DWORD_PTR)0x1234);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(0, 210, 200, 226), &parent.wnd, 203));
    SCROLLINFO si = {};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 20;
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollPos(), 20);
    // With a page of 10 the last reachable position is 99 - 10 + 1 = 90. The range read back below
    // still ends at 99.
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    bar.SetScrollPos(500);
    EXPECT_EQ(bar.GetScrollPos(), 90); // clamped by the control
    int nMin = -1, nMax = -1;
    bar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(nMin, 0);
    EXPECT_EQ(nMax, 99);
}

TEST(Controls, MenusAndTheirHandleMap)
{
    // Kept outside the block so that the handle can be tested after the menu object is destroyed.
    HMENU hPopup;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        hPopup = menu.m_hMenu;
        // FromHandle returns the permanent object when the handle has one, and makes a temporary
        // one otherwise.
        EXPECT_EQ(CMenu::FromHandle(hPopup), &menu);
        EXPECT_EQ(CMenu::FromHandlePermanent(hPopup), &menu);
        ASSERT_TRUE(menu.AppendMenu(MF_STRING, 10,
                                    _T("&\xD6"
                                       "ffnen...\tStrg+O")));
        ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
        CMenu sub;
        ASSERT_TRUE(sub.CreatePopupMenu());
        sub.AppendMenu(MF_STRING, 20, _T("Unter"));
        // Detach also takes the handle out of the permanent map. Without it, the destructor of sub
        // would destroy a menu the parent still uses, and the permanent lookup below would find
        // sub.
        HMENU hSub = sub.Detach(); // now owned by the parent menu
        ASSERT_TRUE(menu.AppendMenu(MF_POPUP, (UINT_PTR)hSub, _T("Mehr")));
        EXPECT_EQ(menu.GetMenuItemCount(), 3u);
        EXPECT_EQ(menu.GetMenuItemID(0), 10u);
        EXPECT_EQ(menu.GetMenuItemID(2), (UINT)-1); // a popup

        CString str;
        // The length counts the ampersand and the tab: 1 + 6 + 3 + 1 + 6 = 17.
        EXPECT_EQ(menu.GetMenuString(10, str, MF_BYCOMMAND), 17);
        EXPECT_STREQ(str, "&\xD6"
                          "ffnen...\tStrg+O");
        // Looked up by position, counting from 0 with the separator included, because a popup item
        // has no command id.
        menu.GetMenuString(2, str, MF_BYPOSITION);
        EXPECT_STREQ(str, "Mehr");

        menu.CheckMenuItem(10, MF_BYCOMMAND | MF_CHECKED);
        menu.EnableMenuItem(10, MF_BYCOMMAND | MF_GRAYED);
        UINT nState = menu.GetMenuState(10, MF_BYCOMMAND);
        EXPECT_TRUE(nState & MF_CHECKED);
        EXPECT_TRUE(nState & MF_GRAYED);

        // The submenu has no permanent object: a temporary one.
        CMenu* pSub = menu.GetSubMenu(2);
        ASSERT_NE(pSub, nullptr);
        EXPECT_EQ(pSub->m_hMenu, hSub);
        EXPECT_EQ(CMenu::FromHandlePermanent(hSub), nullptr);
        EXPECT_EQ(pSub->GetMenuItemID(0), 20u);
        // This deletes the object behind pSub, so the pointer must not be used from here on.
        CMenu::DeleteTempMap();
        EXPECT_TRUE(::IsMenu(hSub)); // a temporary object does not destroy its menu
    }
    EXPECT_FALSE(::IsMenu(hPopup)); // the owner did
    EXPECT_EQ(CMenu::FromHandlePermanent(hPopup), nullptr);
}

class CSubclassDlg : public CDialog
{
public:
    CSubclassDlg() : CDialog(IDD_DLGTEST_DDX) {}
    CEdit m_edit;
    CComboBox m_combo;
    // DDX_Control attaches each member to its control on the first pass, which runs while the
    // dialog is being initialised. On later passes the member already has a window and is left
    // alone.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_DLGTEST_TEXT, m_edit);
        DDX_Control(pDX, IDC_DLGTEST_COMBO, m_combo);
    }
};

TEST(Controls, DdxControlSubclassesOnce)
{
    CSubclassDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_DDX));
    // Fetched straight from the system, to compare with the handle the member was given.
    HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_DLGTEST_TEXT);
    EXPECT_EQ(dlg.m_edit.m_hWnd, hEdit);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), &dlg.m_edit);
    EXPECT_EQ(dlg.m_combo.GetCount(), 3); // filled from the DLGINIT data
    // A second pass leaves the objects as they are; the controls keep working.
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    dlg.m_edit.SetWindowText(_T("abc"));
    EXPECT_EQ(dlg.m_edit.GetWindowTextLength(), 3);
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_edit.m_hWnd, nullptr); // detached when its window went
}

// Draws itself: the parent reflects WM_DRAWITEM to the button object.
class COwnerButton : public CButton
{
public:
    int m_nDraws = 0;
    UINT m_nLastAction = 0;
    // Fills the whole item rectangle, so any pixel inside the button can be tested. The CDC from
    // FromHandle is temporary and does not own the handle, which belongs to the sender of the
    // message.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_nDraws++;
        m_nLastAction = lpDIS->itemAction;
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(10, 200, 30));
    }
};

TEST(Controls, OwnerDrawButtonDrawsThroughReflection)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, _T("owner draw"), WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    COwnerButton button;
    ASSERT_TRUE(button.Create(_T("B"), WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &parent, 110));
    // UpdateWindow delivers the paint message at once, so the drawing happens without a message
    // loop.
    button.Invalidate();
    button.UpdateWindow();
    // At least one, because showing the window may already have caused a draw.
    EXPECT_GE(button.m_nDraws, 1);
    EXPECT_EQ(button.m_nLastAction & ODA_DRAWENTIRE, (UINT)ODA_DRAWENTIRE);
    {
        // The block releases the DC before the window is destroyed. The point (5, 5) is in client
        // coordinates of the button, which is 50 by 30.
        CClientDC dc(&button);
        EXPECT_EQ(dc.GetPixel(5, 5), RGB(10, 200, 30));
    }
    parent.DestroyWindow();
}

} // namespace
