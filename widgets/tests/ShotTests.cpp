// A picture of the widgets for review by eye; runs only when VELK_SHOT_DIR
// names a folder for the bitmap.
#include "WidgetTestUtil.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/SepComboBox.h"

bool SpeichereFensterBild(HWND hWnd, const std::string& path)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CTestParent::Pumpen(20);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top + 160;   // room for an open drop-down list
    return afxtest::SaveScreenBmp(rc, cx, cy, path);
}

TEST(Screenshot, ListAndCombos)
{
    const char* pszDir = getenv("VELK_SHOT_DIR");
    if (pszDir == NULL)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(560, 330, TRUE));

    CListCtrlEx list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 380, 160),
                            &parent, 801));
    list.InsertColumn(0, "Bezeichnung", LVCFMT_LEFT, 160, -1, CListCtrlEx::EDITOR_EDIT);
    list.InsertColumn(1, "ID-Typ", LVCFMT_CENTER, 75, -1, CListCtrlEx::EDITOR_COMBO);
    list.InsertColumn(2, "CAN-ID (hex)", LVCFMT_RIGHT, 80, -1, CListCtrlEx::EDITOR_REPLACE);
    list.EnableCheckBoxes();
    const char* namen[] = {"Motorsteuerung", "Licht vorne", "Pumpe (gesperrt)", "Tankgeber"};
    for (int i = 0; i < 4; i++) {
        list.InsertItem(i, namen[i]);
        list.SetItemText(i, 1, i == 3 ? "extended" : "standard");
        list.SetCheck(i, i != 1);
        list.SetColumnReplaceRange(i, 2, 0x120 + i * 0x11, 0, i == 3 ? 0x1FFFFFFF : 0x7FF);
    }
    list.SetItemStateQuiet(2, CListCtrlEx::LVIS_DISABLED, CListCtrlEx::LVIS_DISABLED);
    list.SelectItem(0, FALSE);
    list.SetSortMarker(0, TRUE);
    list.EditCellReplace(3, 2);

    CListCtrlEx buttons;
    ASSERT_TRUE(buttons.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(10, 170, 380, 290), &parent, 802));
    buttons.InsertColumn(0, "Aktion", LVCFMT_CENTER, 90, -1, CListCtrlEx::EDITOR_BUTTON);
    buttons.InsertColumn(1, "Telegramm", LVCFMT_LEFT, 200, -1, CListCtrlEx::EDITOR_KEINER);
    for (int i = 0; i < 3; i++) {
        buttons.InsertItem(i, "Senden");
        buttons.SetItemText(i, 1, i == 1 ? "markiert" : "-");
    }
    buttons.SetItemMarked(1, TRUE);

    CCheckComboBox checks;
    ASSERT_TRUE(checks.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE |
                                  CBS_HASSTRINGS,
                              CRect(390, 10, 545, 200), &parent, 803));
    for (const char* p : {"Error Frame", "Overload", "Qualit\xE4t", "Flanken"})
        checks.AddString(p);
    checks.SetItemData(0, 1);
    checks.SetItemData(2, 1);
    checks.SetCurSel(0);

    CSepComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE |
                                 CBS_HASSTRINGS,
                             CRect(390, 60, 545, 260), &parent, 804));
    combo.SetColumnCount(3);
    combo.SetColumnWidth(0, 70);
    combo.SetColumnWidth(1, 40);
    combo.SetPromptText("Bitte w\xE4hlen...");
    combo.AddString("alle");
    combo.SetItemSeparator(0, TRUE);
    const char* knoten[] = {"Motor", "Licht", "Pumpe"};
    for (int i = 0; i < 3; i++) {
        int n = combo.AddString(knoten[i]);
        combo.AddItemColumn(n, 1, i == 2 ? "ext" : "std", DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        combo.AddItemColumn(n, 2, "1 23", DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    combo.SetItemDisabled(2, TRUE);
    combo.SetItemBold(1, TRUE);
    combo.SetItemTextColor(3, RGB(0, 0, 160));
    combo.SetFocus();
    combo.ShowDropDown(TRUE);

    std::string path = std::string(pszDir) + "/widgets.bmp";
    if (path[0] == '/')
        path = "Z:" + path;
    EXPECT_TRUE(SpeichereFensterBild(parent.m_hWnd, path));
    combo.ShowDropDown(FALSE);
    CTestParent::Pumpen();
}
