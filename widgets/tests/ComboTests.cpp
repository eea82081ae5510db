// The separator combo box and the check combo box on real windows.
#include "WidgetTestUtil.h"
#include "widgets/SepComboBox.h"

#include "platform/afx/testing/RealInput.h"

namespace {

struct SepFixture : ::testing::Test
{
    CTestParent parent;
    CSepComboBox combo;
    void SetUp() override
    {
        ASSERT_TRUE(parent.Erzeugen());
        ASSERT_TRUE(
            combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                         CRect(10, 10, 300, 200), &parent, 701));
    }
    HWND ListBox()
    {
        COMBOBOXINFO cbi = {};
        combo.GetComboBoxInfo(&cbi);
        return cbi.hwndList;
    }
};

} // namespace

TEST_F(SepFixture, ItemInformationIsMadeOnFirstUse)
{
    EXPECT_EQ(combo.GetColumnCount(), 1);
    EXPECT_EQ(combo.GetColumnWidth(0), 50);
    combo.AddString("Motor");
    combo.AddString("Licht");
    EXPECT_EQ(combo.FindItemInfo(0), nullptr);
    EXPECT_EQ(combo.GetItemValue(0), 0);
    EXPECT_NE(combo.FindItemInfo(0), nullptr); // asking created it
    EXPECT_EQ(combo.GetItemValue(-1), 0);
    EXPECT_EQ(combo.GetItemInfo(5), nullptr);
    combo.SetItemValue(1, -7);
    EXPECT_EQ(combo.GetItemValue(1), -7);
    combo.SetItemValue(9, 3); // no such item: nothing
    combo.SetItemDisabled(1, TRUE);
    EXPECT_TRUE(combo.IsItemDisabled(1));
    EXPECT_FALSE(combo.IsItemDisabled(0));
    combo.AddItemColumn(1, 1, "extended", DT_SINGLELINE);
    combo.AddItemColumn(1, 2, "7 FF", DT_RIGHT);
    ASSERT_EQ(combo.GetItemInfo(1)->arrSpalten.GetSize(), 2);
    EXPECT_STREQ(combo.GetItemInfo(1)->arrSpalten[1], "7 FF");
    EXPECT_EQ(combo.GetItemInfo(1)->arrFormate[1], (DWORD)DT_RIGHT);

    combo.SetColumnCount(3);
    EXPECT_EQ(combo.GetColumnWidth(2), 50);
    combo.SetColumnWidth(1, 53);
    combo.SetColumnWidth(3, 99); // beyond the count: ignored
    combo.SetColumnWidth(-1, 99);
    EXPECT_EQ(combo.GetColumnWidth(1), 53);
    EXPECT_EQ(combo.GetColumnCount(), 3);
    // Deleting an item frees its information.
    EXPECT_EQ(combo.DeleteString(1), 1);
    EXPECT_EQ(combo.GetItemValue(0), 0);
}

TEST_F(SepFixture, ArrowKeysSkipDisabledItems)
{
    for (const char* p : {"A", "B", "C", "D", "E"})
        combo.AddString(p);
    combo.SetItemDisabled(1, TRUE);
    combo.SetItemDisabled(3, TRUE);
    combo.SetItemDisabled(4, TRUE);
    combo.ShowDropDown(TRUE);
    CTestParent::Pumpen();
    ASSERT_NE(combo.GetInnerListBox().m_hWnd, nullptr); // subclassed when it was coloured
    HWND hList = ListBox();
    ::SendMessage(hList, LB_SETCURSEL, 0, 0);
    ::SendMessage(hList, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(::SendMessage(hList, LB_GETCURSEL, 0, 0), 2); // B skipped
    ::SendMessage(hList, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(::SendMessage(hList, LB_GETCURSEL, 0, 0), 4); // two disabled in a row: stops on the second
    ::SendMessage(hList, LB_SETCURSEL, 2, 0);
    ::SendMessage(hList, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(::SendMessage(hList, LB_GETCURSEL, 0, 0), 0);
    ::SendMessage(hList, LB_SETCURSEL, 1, 0);
    ::SendMessage(hList, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(::SendMessage(hList, LB_GETCURSEL, 0, 0), 0);
    // A click on a disabled item is swallowed.
    RECT rc;
    ::SendMessage(hList, LB_GETITEMRECT, 3, (LPARAM)&rc);
    ::SendMessage(hList, LB_SETCURSEL, 0, 0);
    ::SendMessage(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 5, rc.top + 3));
    EXPECT_EQ(::SendMessage(hList, LB_GETCURSEL, 0, 0), 0);
    combo.ShowDropDown(FALSE);
    CTestParent::Pumpen();
}

TEST_F(SepFixture, DestroyingTheComboFreesEverything)
{
    combo.AddString("A");
    combo.SetItemBold(0, TRUE);
    combo.SetItemTextColor(0, RGB(1, 2, 3));
    combo.ShowDropDown(TRUE);
    CTestParent::Pumpen();
    combo.ShowDropDown(FALSE);
    combo.DestroyWindow();
    EXPECT_EQ(combo.GetInnerListBox().m_hWnd, nullptr);
}

TEST(CheckComboBox, SummaryOfTheTickedItems)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    CCheckComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                     CRect(10, 10, 300, 200), &parent, 702));
    EXPECT_EQ(combo.AddString("X"), 0);
    EXPECT_EQ(combo.AddString("Z"), 1);
    EXPECT_EQ(combo.InsertString(1, "Y"), 1);
    EXPECT_EQ(combo.GetItemData(1), 0u);
    combo.SetSeparator(" + ");
    combo.SetItemData(0, 1);
    combo.SetItemData(2, 1);
    const struct
    {
        int nMode;
        const char* pszVorher;
        const char* pszErgebnis;
    } faelle[] = {
        {1, "", "X + Z"},
        {2, "", "5"},
        {1, "Kanal", "Kanal + X + Z"},
    };
    for (const auto& f : faelle) {
        combo.SetTextMode(f.nMode);
        CString s = f.pszVorher;
        combo.GetWindowTextOfChecks(s);
        EXPECT_STREQ(s, f.pszErgebnis);
    }
    combo.SetTextMode(1);
    combo.SetItemCheckedText(2, "Zett");
    CString s;
    combo.GetWindowTextOfChecks(s);
    EXPECT_STREQ(s, "X + Zett");
    EXPECT_EQ(combo.DeleteString(0), 2);
    s.Empty();
    combo.GetWindowTextOfChecks(s);
    EXPECT_STREQ(s, "Zett");

    // Ticking in the open list: the list stays open, the parent hears of every tick.
    combo.ShowDropDown(TRUE);
    CTestParent::Pumpen();
    ASSERT_NE(combo.GetInnerListBox().m_hWnd, nullptr);
    COMBOBOXINFO cbi = {};
    combo.GetComboBoxInfo(&cbi);
    RECT rc;
    ::SendMessage(cbi.hwndList, LB_GETITEMRECT, 0, (LPARAM)&rc);
    parent.m_arr.clear();
    for (int i = 0; i < 2; i++) {
        ::SendMessage(cbi.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 20, rc.top + 3));
        ::SendMessage(cbi.hwndList, WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 20, rc.top + 3));
        EXPECT_EQ(combo.GetItemData(0), i == 0 ? 1u : 0u);
    }
    EXPECT_EQ(parent.Anzahl(WM_COMMAND, CBN_SELCHANGE), 2);
    EXPECT_TRUE(combo.GetDroppedState());
    combo.ShowDropDown(FALSE);
    CTestParent::Pumpen();
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

namespace {

// Draws one item of the combo into a bitmap filled with white and reads it back.
struct ItemBild
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pAlt = nullptr;
    int cx, cy;
    ItemBild(int w, int h) : cx(w), cy(h)
    {
        CDC screen;
        screen.Attach(::GetDC(NULL));
        dc.CreateCompatibleDC(&screen);
        bmp.CreateCompatibleBitmap(&screen, w, h);
        ::ReleaseDC(NULL, screen.Detach());
        pAlt = dc.SelectObject(&bmp);
        ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    }
    ~ItemBild() { dc.SelectObject(pAlt); }
    void Zeichne(CComboBox& combo, int nItem, UINT nState = 0)
    {
        dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
        dc.SetBkColor(RGB(255, 255, 255));
        dc.SetTextColor(RGB(0, 0, 0));
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = (UINT)nItem;
        dis.itemState = nState;
        dis.hwndItem = combo.m_hWnd;
        dis.hDC = dc.m_hDC;
        dis.rcItem = CRect(0, 0, cx, cy);
        dis.itemData = nItem >= 0 ? combo.GetItemData(nItem) : 0;
        combo.DrawItem(&dis);
    }
    int Zaehle(COLORREF c)
    {
        int n = 0;
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                if (dc.GetPixel(x, y) == c)
                    n++;
        return n;
    }
};

const COLORREF LINIE = RGB(192, 192, 192);

} // namespace

TEST_F(SepFixture, ColumnAndSeparatorLines)
{
    combo.AddString("alle");
    combo.AddString("Motor");
    combo.AddString("Licht");
    combo.AddItemColumn(1, 1, "std", DT_SINGLELINE | DT_VCENTER);
    combo.AddItemColumn(1, 2, "1 23", DT_SINGLELINE | DT_VCENTER);
    ItemBild bild(200, 16);

    // One column: no lines at all, even beside a separator.
    combo.SetItemSeparator(0, TRUE);
    bild.Zeichne(combo, 1);
    EXPECT_EQ(bild.Zaehle(LINIE), 0);

    // Three columns: vertical lines after column 0 (x = 1 + 70) and column 1
    // (x = 1 + 70 + 40) over the text rectangle (y 1..14), and the line of the
    // separator item above at the top of the text rectangle.
    combo.SetColumnCount(3);
    combo.SetColumnWidth(0, 70);
    combo.SetColumnWidth(1, 40);
    bild.Zeichne(combo, 1);
    for (int y = 2; y < 14; y++) {
        EXPECT_EQ(bild.dc.GetPixel(71, y), LINIE) << y;
        EXPECT_EQ(bild.dc.GetPixel(111, y), LINIE) << y;
    }
    EXPECT_EQ(bild.dc.GetPixel(150, 1), LINIE);
    EXPECT_NE(bild.dc.GetPixel(150, 14), LINIE);
    // The separator item itself and a disabled item are drawn as one text.
    bild.Zeichne(combo, 0);
    EXPECT_EQ(bild.Zaehle(LINIE), 0);
}

TEST_F(SepFixture, DisabledItemsAndPrompt)
{
    combo.AddString("Motor");
    combo.AddString("Licht");
    combo.SetColumnCount(2);
    combo.SetItemDisabled(1, TRUE);
    combo.SetItemTextColor(1, RGB(0, 0, 160));
    ItemBild bild(120, 16);
    bild.Zeichne(combo, 1);
    EXPECT_EQ(bild.Zaehle(LINIE), 0);                                   // no column lines
    EXPECT_GT(bild.Zaehle(::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF), 0); // button-face background
    // The disabled item keeps its own text colour.
    EXPECT_GT(bild.Zaehle(RGB(0, 0, 160)), 0);
    EXPECT_EQ(bild.Zaehle(::GetSysColor(COLOR_GRAYTEXT) & 0xFFFFFF), 0);
    // Selected (the selection field of a focused combo), it shows the selection colours.
    bild.Zeichne(combo, 1, ODS_SELECTED);
    EXPECT_GT(bild.Zaehle(::GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF), 0);
    EXPECT_EQ(bild.Zaehle(::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF), 0);
    // In a disabled combo the text is grey.
    combo.EnableWindow(FALSE);
    bild.Zeichne(combo, 1);
    EXPECT_GT(bild.Zaehle(::GetSysColor(COLOR_GRAYTEXT) & 0xFFFFFF), 0);
    EXPECT_EQ(bild.Zaehle(RGB(0, 0, 160)), 0);
    combo.EnableWindow(TRUE);
    combo.SetItemTextColor(1, RGB(0, 0, 0));
    // No current item: the prompt in grey, no background painted.
    combo.SetPromptText("Bitte w\xE4hlen...");
    parent.SetFocus();
    bild.Zeichne(combo, -1);
    EXPECT_GT(bild.Zaehle(RGB(128, 128, 128)), 0);
    EXPECT_EQ(bild.Zaehle(RGB(0, 0, 0)), 0);
    // Bold and coloured text.
    combo.SetItemTextColor(0, RGB(0, 0, 160));
    bild.Zeichne(combo, 0);
    int nDuenn = bild.Zaehle(RGB(0, 0, 160));
    EXPECT_GT(nDuenn, 0);
    combo.SetItemBold(0, TRUE);
    bild.Zeichne(combo, 0);
    EXPECT_GT(bild.Zaehle(RGB(0, 0, 160)), nDuenn);
}

// A date too long for its column ends with a whole "..." inside the column,
// not with its last digits or dots cut off at the column's edge: the last
// pixel column stays free, and right of the last digit come only the dots'
// few pixels.
TEST_F(SepFixture, LongColumnTextEndsWithAWholeEllipsisInsideItsColumn)
{
    combo.AddString("Messung");
    combo.AddItemColumn(0, 1, "15.12.2026 23:27:58", DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    combo.SetColumnCount(2);
    combo.SetColumnWidth(0, 40);
    for (int nBreite = 80; nBreite <= 100; nBreite += 2) {
        // Column 1's text runs from 1 + 40 + 1 + 2 to the text rectangle's right edge, cx - 1.
        ItemBild bild(1 + 40 + nBreite + 1, 16);
        bild.Zeichne(combo, 0);
        const int x0 = 44, x1 = bild.cx - 1;
        auto dunkelIn = [&](int x, int yVon, int yBis) {
            int n = 0;
            for (int y = yVon; y < yBis; y++) {
                const COLORREF c = bild.dc.GetPixel(x, y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
            }
            return n;
        };
        auto dunkel = [&](int x) { return dunkelIn(x, 0, bild.cy); };
        EXPECT_EQ(dunkel(x1 - 1), 0) << nBreite;
        int xEnde = x1 - 1;
        while (xEnde > x0 && dunkel(xEnde) == 0)
            xEnde--;
        // The dots sit on the baseline: the lowest rows with text pixels.
        int yBasis = 0;
        for (int y = 0; y < bild.cy; y++)
            for (int x = x0; x < x1; x++) {
                const COLORREF c = bild.dc.GetPixel(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128)
                    yBasis = y;
            }
        // From the right: runs of columns dark only on the baseline, up to the
        // first column with pixels above it (the last digit or colon).
        int nPunkte = 0;
        bool bImPunkt = false;
        for (int x = xEnde; x > x0 && dunkelIn(x, 0, yBasis - 1) == 0; x--) {
            const bool bDunkel = dunkelIn(x, yBasis - 1, bild.cy) > 0;
            if (bDunkel && !bImPunkt)
                nPunkte++;
            bImPunkt = bDunkel;
        }
        EXPECT_EQ(nPunkte, 3) << nBreite;
    }
}

TEST_F(SepFixture, IconsTurnGreyInADisabledCombo)
{
    CImageList bilder;
    bilder.Create(16, 16, ILC_COLOR24, 1, 1);
    ItemBild rot(16, 16);
    rot.dc.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 0));
    rot.dc.SelectObject(rot.pAlt);
    bilder.Add(&rot.bmp, (CBitmap*)nullptr);
    rot.pAlt = rot.dc.SelectObject(&rot.bmp);
    combo.SetImageList(&bilder);
    combo.AddString("Motor");
    combo.SetItemIcon(0, 0);
    ItemBild bild(120, 18);
    bild.Zeichne(combo, 0);
    EXPECT_EQ(bild.dc.GetPixel(8, 8), RGB(255, 0, 0));
    combo.EnableWindow(FALSE);
    bild.Zeichne(combo, 0);
    // 0.299 * 255 + 30 = 106.2: all three channels 106.
    EXPECT_EQ(bild.dc.GetPixel(8, 8), RGB(106, 106, 106));
    combo.SetImageList(nullptr);
}

TEST(CheckComboBox, CheckMarkInTheListAndSummaryInTheField)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    CCheckComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                     CRect(10, 10, 300, 200), &parent, 703));
    combo.AddString("X");
    combo.AddString("Y");
    combo.SetItemData(1, 1);
    ItemBild liste(100, 16);
    liste.Zeichne(combo, 0);
    int nOhne = liste.Zaehle(RGB(0, 0, 0));
    liste.Zeichne(combo, 1);
    int nMit = liste.Zaehle(RGB(0, 0, 0));
    EXPECT_GT(nMit, nOhne); // the check mark
    // Only the strip x 2..16 holds the mark: the text begins at x 20.
    liste.Zeichne(combo, 1);
    int nMarke = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 2; x < 16; x++)
            if (liste.dc.GetPixel(x, y) == RGB(0, 0, 0))
                nMarke++;
    EXPECT_GT(nMarke, 0);
    ItemBild feld(100, 20);
    feld.Zeichne(combo, 0);
    EXPECT_GT(feld.Zaehle(RGB(0, 0, 0)), 0); // the summary "Y"
    combo.SetItemData(1, 0);
    feld.Zeichne(combo, 0);
    EXPECT_EQ(feld.Zaehle(RGB(0, 0, 0)), 0); // nothing ticked: empty field
}

// Ticking with the pointer: the item the pointer moved onto, the combo's
// current item, is ticked by a click; the list stays open and the parent hears
// of every tick.
TEST(CheckComboBox, TickingWithThePointer)
{
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(520, 360, TRUE));
    CCheckComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(10, 10, 200, 200), &parent, 703));
    for (const char* p : {"X", "Y", "Z"})
        combo.AddString(p);
    combo.SetFocus();
    combo.ShowDropDown(TRUE);
    CTestParent::Pumpen();
    COMBOBOXINFO cbi = {};
    cbi.cbSize = sizeof(cbi);
    combo.GetComboBoxInfo(&cbi);
    ::SetForegroundWindow(parent.m_hWnd);
    parent.m_arr.clear();
    const struct
    {
        int nItem;
        DWORD_PTR adwData[3];
    } schritte[] = {{1, {0, 1, 0}}, {2, {0, 1, 1}}, {1, {0, 0, 1}}};
    int nSchritt = 0;
    for (const auto& k : schritte) {
        RECT rcItem;
        ::SendMessage(cbi.hwndList, LB_GETITEMRECT, k.nItem, (LPARAM)&rcItem);
        POINT pt = {rcItem.left + 30, rcItem.top + 4};
        ::ClientToScreen(cbi.hwndList, &pt);
        realinput::DragTo(pt);
        CTestParent::Pumpen();
        EXPECT_EQ(combo.GetCurSel(), k.nItem) << nSchritt;
        realinput::Button(MOUSEEVENTF_LEFTDOWN);
        realinput::Button(MOUSEEVENTF_LEFTUP);
        CTestParent::Pumpen();
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(combo.GetItemData(i), k.adwData[i]) << nSchritt << " item " << i;
        EXPECT_TRUE(combo.GetDroppedState()) << nSchritt;
        EXPECT_EQ(parent.Anzahl(WM_COMMAND, CBN_SELCHANGE), ++nSchritt);
    }
    combo.ShowDropDown(FALSE);
    CTestParent::Pumpen();
}
