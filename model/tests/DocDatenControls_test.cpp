// The project data fills real controls: the node list's columns per CAN type,
// the node choice, the measurement choice, the time-out and resolution
// choices, the measurement-kind controls and the CAN-type logo.
#include "TestUtil.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/SepComboBox.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bit 31 of a node identifier marks it as extended. EXT | 0x123 is listed as "extended" with "00
// 00 01 23", while plain 0x123 is "standard" with "1 23"; the bit itself never appears in the
// expected cell text.
const DWORD EXT = 0x80000000;

// Googletest builds a new fixture for every test, so the windows carry nothing over from one test
// to the next. Static state of CVELKDocDaten outlives the fixture and has to be reset by hand in
// TearDown.
class Controls : public ::testing::Test
{
protected:
    CWnd parent;
    CListCtrlEx list;
    CSepComboBox combo;

    void SetUp() override
    {
        SetzeDocDaten(NULL);
        // The popup is created without WS_VISIBLE and is never shown. Tests therefore read the
        // WS_VISIBLE style bit of a child, because IsWindowVisible would also ask the hidden
        // parent. A failed assertion here ends SetUp, and googletest then skips the test body.
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "controls", WS_POPUP, 0, 0, 600, 400, NULL, NULL));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 420, 200), &parent, 1061));
        // CBS_HASSTRINGS makes the owner-drawn box keep its item texts, which Text() reads back.
        // The variable style lets items have a height of their own, apart from the selection
        // field.
        ASSERT_TRUE(
            combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                         CRect(0, 210, 300, 400), &parent, 1062));
    }
    void TearDown() override
    {
        // The image list is held by a static pointer, and MeasurementChoice sets it to a local
        // CImageList that is gone once the test body ends. Without this reset the next test would
        // start with a dangling pointer.
        CVELKDocDaten::SetMessartImageList(NULL);
        // Destroying the parent also destroys its child windows, so the list, the combo box and
        // the controls created by single tests need no separate clean-up.
        parent.DestroyWindow();
    }

    // Returns an empty string if the column does not exist, because the buffer starts empty.
    // Headings longer than 99 characters would be cut.
    std::string Ueberschrift(int nCol)
    {
        char sz[100] = "";
        LVCOLUMN col = {};
        col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        col.pszText = sz;
        col.cchTextMax = sizeof(sz);
        list.GetColumn(nCol, &col);
        return sz;
    }
    int Ausrichtung(int nCol)
    {
        LVCOLUMN col = {};
        col.mask = LVCF_FMT;
        list.GetColumn(nCol, &col);
        // The format also carries bits for images and sort arrows; the mask leaves only left,
        // right or centre. A missing column yields 0, which equals LVCFMT_LEFT, so check the
        // column count before relying on this.
        return col.fmt & LVCFMT_JUSTIFYMASK;
    }
    // Editor kind of a column as InsertColumn takes it.
    int Editor(int nCol)
    {
        // The three getters are asked in turn and the first one that returns a control decides; a
        // column without any of them has no editor.
        if (list.GetColumnEdit(nCol) != NULL)
            return CListCtrlEx::EDITOR_EDIT;
        if (list.GetColumnReplaceEdit(nCol) != NULL)
            return CListCtrlEx::EDITOR_REPLACE;
        if (list.GetColumnComboBox(nCol) != NULL)
            return CListCtrlEx::EDITOR_COMBO;
        return CListCtrlEx::EDITOR_KEINER;
    }
    // What the platform answers for a selection field set to 15 pixels.
    int Feldhoehe15()
    {
        CComboBox ref;
        ref.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent,
                   1099);
        // Index -1 addresses the selection field, not an item. The system may adjust the requested
        // height, so tests compare with this reference box of the same style instead of a literal
        // 15.
        ref.SetItemHeight(-1, 15);
        int n = ref.GetItemHeight(-1);
        ref.DestroyWindow();
        return n;
    }
    std::string Text(int nItem)
    {
        CString s;
        combo.GetLBText(nItem, s);
        return (LPCTSTR)s;
    }
    // Returns the texts of the additional columns only; the main text comes from Text(). An item
    // without an ITEMINFO gives an empty vector, just like an item without additional columns.
    std::vector<std::string> Spalten(int nItem)
    {
        std::vector<std::string> v;
        CSepComboBox::ITEMINFO* p = combo.FindItemInfo(nItem);
        if (p != NULL)
            for (int i = 0; i < p->arrSpalten.GetSize(); i++)
                v.push_back((LPCTSTR)p->arrSpalten[i]);
        return v;
    }
};

// Expected state of one list column, compared field by field with what Ueberschrift, Ausrichtung,
// GetColumnWidth and Editor report.
struct Spalte
{
    const char* pszUeberschrift;
    int nAusrichtung;
    int nBreite;
    int nEditor;
};

// Everything expected of one CAN type, for the node list as well as for the node choice. A new CAN
// type needs a row in c_Layouts to be covered by the two layout tests.
struct Layout
{
    int nTyp;
    std::vector<Spalte> spalten;
    // Expected answers of GetTeilnehmerListSpalte for 0 to 2: the column of the name, of the ID
    // type and of the identifier. -1 means that the type has no such column, as in {0, -1, 1},
    // where the identifier moves up to column 1.
    int anListSpalten[3];
    int nRadix;
    // Must not exceed the size of auswahlBreiten, because the layout test uses it as the loop
    // limit when indexing that vector.
    int nAuswahlSpalten;
    std::vector<int> auswahlBreiten;
    int anAuswahlSpalten[3];
};

// The list widths add up to 350 in each row, for example 195 + 75 + 80 for CAN and 267 + 83 for
// CANopen. The choice widths add up to 326: 160 + 53 + 63 + 50 or 213 + 63 + 50. Changing one
// width alone breaks that total.
const Layout c_Layouts[] = {
    {CANTYP_CAN,
     {{"Bezeichnung", LVCFMT_LEFT, 195, CListCtrlEx::EDITOR_EDIT},
      {"ID-Typ", LVCFMT_CENTER, 75, CListCtrlEx::EDITOR_COMBO},
      {"CAN-ID (hex)", LVCFMT_RIGHT, 80, CListCtrlEx::EDITOR_REPLACE}},
     {0, 1, 2},
     16,
     4,
     {160, 53, 63, 50},
     {0, 1, 2}},
    {CANTYP_CANOPEN,
     {{"Bezeichnung", LVCFMT_LEFT, 267, CListCtrlEx::EDITOR_EDIT},
      {"Node-ID (dez)", LVCFMT_RIGHT, 83, CListCtrlEx::EDITOR_REPLACE}},
     {0, -1, 1},
     10,
     3,
     {213, 63, 50},
     {0, -1, 1}},
    {CANTYP_DEVICENET,
     {{"Bezeichnung", LVCFMT_LEFT, 270, CListCtrlEx::EDITOR_EDIT},
      {"MAC-ID (dez)", LVCFMT_RIGHT, 80, CListCtrlEx::EDITOR_REPLACE}},
     {0, -1, 1},
     10,
     3,
     {213, 63, 50},
     {0, -1, 1}},
    {CANTYP_J1939,
     {{"Bezeichnung", LVCFMT_LEFT, 235, CListCtrlEx::EDITOR_EDIT},
      {"Sourceadresse (dez)", LVCFMT_RIGHT, 115, CListCtrlEx::EDITOR_REPLACE}},
     {0, -1, 1},
     10,
     3,
     {213, 63, 50},
     {0, -1, 1}},
};

} // namespace

TEST_F(Controls, NodeListColumnsOfEveryCanType)
{
    // All types share the one list, so each type after the first also has to replace the columns
    // of a different type.
    for (const Layout& l : c_Layouts) {
        std::unique_ptr<CVELKDocDaten> p(CreateDocDaten(l.nTyp));
        // A second set-up replaces the first: no columns are left over.
        p->InitTeilnehmerListCtrl(&list);
        // A stray row shows that the set-up clears the items as well as the columns.
        list.InsertItem(0, "alt");
        p->InitTeilnehmerListCtrl(&list);
        EXPECT_EQ(list.GetItemCount(), 0);
        // Fatal on purpose: with a wrong column count the loop below would query columns that do
        // not exist, and the helpers would return misleading defaults.
        ASSERT_EQ(list.GetHeaderCtrl()->GetItemCount(), (int)l.spalten.size()) << l.nTyp;
        // The control keeps its own settings per column besides the header; both counts have to
        // stay in step after a repeated set-up.
        EXPECT_EQ(list.GetColumnSettingsCount(), (int)l.spalten.size());
        for (size_t i = 0; i < l.spalten.size(); i++) {
            const Spalte& s = l.spalten[i];
            EXPECT_EQ(Ueberschrift((int)i), s.pszUeberschrift) << l.nTyp;
            EXPECT_EQ(Ausrichtung((int)i), s.nAusrichtung) << l.nTyp << " " << i;
            EXPECT_EQ(list.GetColumnWidth((int)i), s.nBreite) << l.nTyp << " " << i;
            EXPECT_EQ(Editor((int)i), s.nEditor) << l.nTyp << " " << i;
        }
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(p->GetTeilnehmerListSpalte(i), l.anListSpalten[i]) << l.nTyp << " " << i;
        // Entry 2 is the identifier column, which exists for all four types. Its editor has to use
        // the number base named in the heading, 16 for hex and 10 for dez.
        CEditReplace* pEdit = list.GetColumnReplaceEdit(l.anListSpalten[2]);
        ASSERT_NE(pEdit, nullptr);
        EXPECT_EQ(pEdit->GetRadix(), l.nRadix) << l.nTyp;
        // Dragging is checked for CAN only; the test makes no statement about the other types.
        if (l.nTyp == CANTYP_CAN) {
            EXPECT_TRUE(list.IsDragEnabled());
            EXPECT_EQ(list.GetDragTextColumn(), 0);
        }
    }
}

TEST_F(Controls, NodeChoiceLayoutOfEveryCanType)
{
    for (const Layout& l : c_Layouts) {
        std::unique_ptr<CVELKDocDaten> p(CreateDocDaten(l.nTyp));
        combo.AddString("alt");
        p->InitTeilnehmerAuswahl(&combo);
        EXPECT_EQ(combo.GetCount(), 0);
        EXPECT_EQ(combo.GetItemHeight(-1), Feldhoehe15());
        // \xE4 is the a-umlaut in the Windows-1252 code page. The escape ends there because the
        // following h is not a hex digit.
        EXPECT_STREQ(combo.GetPromptText(), "Bitte w\xE4hlen Sie einen Teilnehmer aus...");
        ASSERT_EQ(combo.GetColumnCount(), l.nAuswahlSpalten) << l.nTyp;
        for (int i = 0; i < l.nAuswahlSpalten; i++)
            EXPECT_EQ(combo.GetColumnWidth(i), l.auswahlBreiten[i]) << l.nTyp << " " << i;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(p->GetTeilnehmerAuswahlSpalte(i), l.anAuswahlSpalten[i]) << l.nTyp << " " << i;
        // Takes the column count away again so that the next type has to set it itself. Three
        // types in a row expect 3, and a count left over from the previous one would hide a
        // missing call.
        combo.SetColumnCount(1);
    }
}

TEST_F(Controls, NodeChoiceHoldsTheActiveNodesWithTheirIndex)
{
    CVELKDocDatenCAN d;
    d.InitTeilnehmerAuswahl(&combo);
    const DWORD ids[] = {0x123, EXT | 0x123, 0x7FF};
    // The nodes are appended in this order, so their list indices are 0, 1 and 2. The calls below
    // and the expected item values rely on that.
    for (DWORD id : ids)
        ASSERT_TRUE(d.AddTeilnehmer(-1, &id));
    d.GetTeilnehmerListe()->GetTeilnehmer(1)->SetAktiv(FALSE);
    d.GetTeilnehmerListe()->GetTeilnehmer(2)->SetName("Pumpe");

    d.FillTeilnehmerAuswahl(&combo, TRUE, "alle Teilnehmer");
    // The leading "alle Teilnehmer" item plus the two active nodes.
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(Text(0), "alle Teilnehmer");
    // -1 keeps the leading item apart from the node with index 0.
    EXPECT_EQ(combo.GetItemValue(0), -1);
    EXPECT_TRUE(combo.FindItemInfo(0)->bSeparator);
    // A node that was given no name gets one built from its CAN type and its formatted identifier,
    // here 0x123 as "1 23".
    EXPECT_EQ(Text(1), "Neuer CAN Teilnehmer (1 23)");
    EXPECT_EQ(combo.GetItemValue(1), 0);
    EXPECT_EQ(Spalten(1), (std::vector<std::string>{"standard", "1 23"}));
    EXPECT_FALSE(combo.FindItemInfo(1)->bSeparator);
    EXPECT_EQ(Text(2), "Pumpe");
    EXPECT_EQ(combo.GetItemValue(2), 2); // the node's index in the list, the inactive one skipped
    EXPECT_EQ(Spalten(2), (std::vector<std::string>{"standard", "7 FF"}));
    EXPECT_EQ(combo.GetCurSel(), -1);

    d.FillTeilnehmerAuswahl(&combo, FALSE, "alle Teilnehmer");
    // Two items and not five: filling replaces the earlier content. Without the leading item the
    // first node moves to position 0.
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetItemValue(0), 0);

    // Without active nodes the box stays empty, the prompt item too.
    for (int i = 0; i < 3; i++)
        d.GetTeilnehmerListe()->GetTeilnehmer(i)->SetAktiv(FALSE);
    d.FillTeilnehmerAuswahl(&combo, TRUE, "alle Teilnehmer");
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(Controls, NodeChoiceWithoutIdTypeColumn)
{
    CVELKDocDatenCANopen d;
    d.InitTeilnehmerAuswahl(&combo);
    DWORD id = 5;
    ASSERT_TRUE(d.AddTeilnehmer(-1, &id));
    d.FillTeilnehmerAuswahl(&combo, FALSE, NULL);
    ASSERT_EQ(combo.GetCount(), 1);
    EXPECT_EQ(Text(0), "Neuer CANopen Teilnehmer (5)");
    // CANopen has no ID type, so the identifier is the only additional column, where a CAN node
    // has two.
    EXPECT_EQ(Spalten(0), (std::vector<std::string>{"5"}));
}

TEST_F(Controls, NodeListRowsOfACanProject)
{
    CVELKDocDatenCAN d;
    d.InitTeilnehmerListCtrl(&list);
    list.EnableCheckBoxes();
    // More rows than there will be nodes, so that filling has to overwrite the first ones and
    // remove the rest.
    for (int i = 0; i < 5; i++)
        list.InsertItem(i, "alt");
    const DWORD ids[] = {0x123, EXT | 0x123};
    for (DWORD id : ids)
        ASSERT_TRUE(d.AddTeilnehmer(-1, &id));
    d.GetTeilnehmerListe()->GetTeilnehmer(1)->SetAktiv(FALSE); // the extended node
    // Sort keys come in pairs, odd for ascending and even for descending: 1 and 2 sort by name, 3
    // and 4 by ID type, 5 and 6 by identifier.
    d.GetTeilnehmerListe()->SetSortierung(4);

    // Sorted by ID type descending: the extended node comes first.
    d.FillTeilnehmerListCtrl(&list);
    ASSERT_EQ(list.GetItemCount(), 2); // surplus rows deleted
    // The check box mirrors the active flag. The extended node was deactivated and now stands in
    // row 0, so the state has to follow the node and not the insertion order.
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_STREQ(list.GetItemText(0, 0), "Neuer CAN Teilnehmer (00 00 01 23)");
    EXPECT_STREQ(list.GetItemText(1, 0), "Neuer CAN Teilnehmer (1 23)");
    EXPECT_STREQ(list.GetItemText(0, 1), "extended");
    EXPECT_STREQ(list.GetItemText(1, 1), "standard");
    EXPECT_STREQ(list.GetItemText(0, 2), "00 00 01 23");
    EXPECT_STREQ(list.GetItemText(1, 2), "1 23");
    DWORD dw = 0;
    // The cell's number comes back without the extended bit, 0x123 and not EXT | 0x123, although
    // row 0 is the extended node.
    EXPECT_TRUE(list.GetCellReplaceValue(0, 2, dw));
    EXPECT_EQ(dw, 0x123u);
    // The ID-type list holds both texts, the last node's type chosen.
    CComboBox* pTypen = list.GetColumnComboBox(1);
    ASSERT_EQ(pTypen->GetCount(), 2);
    CString s;
    pTypen->GetLBText(0, s);
    EXPECT_STREQ(s, "standard");
    pTypen->GetLBText(1, s);
    EXPECT_STREQ(s, "extended");
    EXPECT_EQ(pTypen->GetCurSel(), 0);
    // Sort key 4: ID type descending, the header's only arrow.
    EXPECT_EQ(SortPfeil(list), "1 down");
    // Both nodes were added with an identifier, so filling must not open the name editor.
    EXPECT_FALSE((list.GetColumnEdit(0)->GetStyle() & WS_VISIBLE));

    // A node added without identifier is new: its name is edited at once.
    ASSERT_TRUE(d.AddTeilnehmer(-1));
    d.FillTeilnehmerListCtrl(&list);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_TRUE((list.GetColumnEdit(0)->GetStyle() & WS_VISIBLE));
    // The new node stands in the last row, and the editor opens there in the name column.
    EXPECT_EQ(list.GetEditItem(), 2);
    EXPECT_EQ(list.GetEditColumn(), 0);
    list.HideEditors(TRUE);
    // Unsorted: no marker.
    d.GetTeilnehmerListe()->SetSortierung(0);
    d.FillTeilnehmerListCtrl(&list);
    EXPECT_EQ(SortPfeil(list), "none");
}

TEST_F(Controls, NodeListRowsOfDecimalTypes)
{
    const struct
    {
        int nTyp;
        DWORD id;
        const char* pszZelle;
        // Chosen so that both sortable columns and both directions occur across the three types.
        int nSortierung;
    } faelle[] = {
        {CANTYP_CANOPEN, 5, "5", 5},
        {CANTYP_DEVICENET, 63, "63", 1},
        {CANTYP_J1939, EXT | 253, "253", 6},
    };
    for (const auto& f : faelle) {
        std::unique_ptr<CVELKDocDaten> p(CreateDocDaten(f.nTyp));
        p->InitTeilnehmerListCtrl(&list);
        DWORD id = f.id;
        ASSERT_TRUE(p->AddTeilnehmer(-1, &id)) << f.nTyp;
        p->GetTeilnehmerListe()->SetSortierung(f.nSortierung);
        p->FillTeilnehmerListCtrl(&list);
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_STREQ(list.GetItemText(0, 1), f.pszZelle) << f.nTyp;
        // These types have no ID-type column, so keys 5 and 6 put the arrow on column 1. Key 5
        // gives "1 up", key 1 gives "0 up" and key 6 gives "1 down".
        const std::string strSpalte = f.nSortierung <= 2 ? "0" : "1";
        EXPECT_EQ(SortPfeil(list), strSpalte + (f.nSortierung % 2 ? " up" : " down")) << f.nTyp;
    }
}

TEST_F(Controls, MeasurementKindShowsOrHidesTheControls)
{
    CVELKDocDatenCAN d;
    CMessungenListe* pListe = d.GetMessungenListe();
    // Identifier and kind are equal here, so the cases below can be read as kinds 1 to 3.
    for (int nArt = 1; nArt <= 3; nArt++)
        pListe->AddMessung({(DWORD)nArt, nArt, "K", "Ort", {0, 0}});
    CWnd fenster, bild;
    ASSERT_TRUE(fenster.CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1));
    ASSERT_TRUE(bild.CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 2));
    const struct
    {
        // 0 is the value of the "Standardmessung" item and shows the controls although no such
        // entry is stored. Of the stored kinds only 2 does; 77 matches no entry and hides them.
        DWORD id;
        bool bZeigen;
    } faelle[] = {
        {0, true}, {1, false}, {2, true}, {3, false}, {77, false},
    };
    for (const auto& f : faelle) {
        // Start from the opposite state so that every call must change both.
        fenster.ShowWindow(f.bZeigen ? SW_HIDE : SW_SHOW);
        bild.ShowWindow(f.bZeigen ? SW_HIDE : SW_SHOW);
        bild.EnableWindow(!f.bZeigen);
        d.UpdateMessungsartControls(&fenster, &bild, f.id);
        EXPECT_EQ((fenster.GetStyle() & WS_VISIBLE) != 0, f.bZeigen) << f.id;
        EXPECT_EQ((bild.GetStyle() & WS_VISIBLE) != 0, f.bZeigen) << f.id;
        // The picture is enabled and disabled along with its visibility; for the first window only
        // the visibility is checked.
        EXPECT_EQ(bild.IsWindowEnabled() != FALSE, f.bZeigen) << f.id;
    }
}

TEST_F(Controls, MeasurementChoice)
{
    CVELKDocDatenCAN d;
    CImageList bilder;
    bilder.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1);
    // Has to be set before InitMessungenAuswahl, which hands the list on to the combo box.
    CVELKDocDaten::SetMessartImageList(&bilder);
    d.InitMessungenAuswahl(&combo);
    EXPECT_EQ(combo.GetItemHeight(-1), Feldhoehe15());
    ASSERT_EQ(combo.GetColumnCount(), 2);
    EXPECT_EQ(combo.GetColumnWidth(0), 145);
    EXPECT_EQ(combo.GetColumnWidth(1), 110);
    EXPECT_EQ(combo.GetImageList(), &bilder);
    EXPECT_STREQ(combo.GetPromptText(), "Bitte w\xE4hlen Sie eine Messung aus...");

    CMessungenListe* pListe = d.GetMessungenListe();
    // 2026-01-02 03:04:05 UTC
    pListe->AddMessung({4, 1, "", "Halle", {1767323045, 0}});
    pListe->AddMessung({2, 2, "", "Band", {0, 0}});
    pListe->AddMessung({7, 1, "", "Lager", {0, 0}});

    // Of the measurements 4, 2 and 7 only 4 and 7 are of kind 1. They keep their stored order, and
    // the item value is the measurement's identifier, not its index.
    d.FillMessungenAuswahlNachArt(&combo, 1, FALSE);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(Text(0), "Halle");
    EXPECT_EQ(combo.GetItemValue(0), 4);
    EXPECT_EQ(Text(1), "Lager");
    EXPECT_EQ(combo.GetItemValue(1), 7);
    EXPECT_EQ(combo.GetItemHeight(0), 17);
    EXPECT_EQ(combo.FindItemInfo(0)->nIcon, 1);
    EXPECT_EQ(combo.FindItemInfo(0)->clrText, ::GetSysColor(COLOR_WINDOWTEXT));
    _STRUCT_ZEITSTEMPEL zeit = {1767323045, 0};
    // The expected text comes from the same formatting function, so the test does not depend on
    // time zone or date format. The next check rules out that both sides are merely empty.
    EXPECT_EQ(Spalten(0), (std::vector<std::string>{(LPCTSTR)FormatDatumUhrzeit(zeit, FALSE)}));
    EXPECT_FALSE(Spalten(0)[0].empty());

    // TRUE puts the standard measurement in front, grey and with value 0, even when filtering by
    // kind. Only "Band" is of kind 2, hence two items.
    d.FillMessungenAuswahlNachArt(&combo, 2, TRUE);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(Text(0), "Standardmessung");
    EXPECT_EQ(combo.GetItemValue(0), 0);
    EXPECT_EQ(combo.FindItemInfo(0)->clrText, RGB(128, 128, 128));
    EXPECT_EQ(combo.FindItemInfo(0)->nIcon, 0);
    EXPECT_EQ(Text(1), "Band");

    d.FillMessungenAuswahl(&combo, FALSE);
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetItemValue(0), 4);
    EXPECT_EQ(combo.GetItemValue(1), 2);
    EXPECT_EQ(combo.GetItemValue(2), 7);
    d.FillMessungenAuswahl(&combo, TRUE);
    EXPECT_EQ(combo.GetCount(), 4);
}

// Preparing a box again leaves it as the first preparation did, whatever it
// held: no items, no text in its field, the field 15 high; a refill gives
// the measurements their height 17 again.
TEST_F(Controls, PreparingAgainEmptiesTheBoxAndKeepsItsHeights)
{
    // bEintrag and pszText work together: an item with a text is added and selected, an item
    // without text is added but left unselected, and a text without an item is typed into the edit
    // field.
    struct Fall
    {
        const char* pszName;
        DWORD dwStil;
        bool bEintrag;
        const char* pszText;
    };
    const Fall faelle[] = {
        {"list, empty", CBS_DROPDOWNLIST, false, ""},
        {"list with an item", CBS_DROPDOWNLIST, true, ""},
        {"list with a selected item", CBS_DROPDOWNLIST, true, "alt"},
        {"field, empty", CBS_DROPDOWN, false, ""},
        {"field with text only", CBS_DROPDOWN, false, "getippt"},
        {"field with an item", CBS_DROPDOWN, true, ""},
    };
    const int nFeld = Feldhoehe15();
    CVELKDocDatenCAN d;
    d.GetMessungenListe()->AddMessung({4, 1, "", "Halle", {0, 0}});
    for (const Fall& f : faelle) {
        for (int nInit = 0; nInit < 2; nInit++) {
            SCOPED_TRACE(std::string(f.pszName) + (nInit == 0 ? ", measurements" : ", nodes"));
            CSepComboBox box;
            ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | f.dwStil | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                                   CRect(0, 210, 300, 400), &parent, 1063));
            // The second round prepares a box that has already been prepared and, for
            // measurements, filled. Heights or items surviving from the first round would show up
            // here.
            for (int nRunde = 0; nRunde < 2; nRunde++) {
                if (f.bEintrag)
                    box.SetCurSel(box.AddString("alt"));
                if (f.pszText[0] != '\0' && !f.bEintrag)
                    box.SetWindowText(f.pszText);
                // The item was selected when it was added above; this takes the selection back for
                // the cases that want an unselected item.
                if (f.pszText[0] == '\0' && f.bEintrag)
                    box.SetCurSel(-1);
                if (nInit == 0)
                    d.InitMessungenAuswahl(&box);
                else
                    d.InitTeilnehmerAuswahl(&box);
                EXPECT_EQ(box.GetCount(), 0) << nRunde;
                EXPECT_EQ(box.GetWindowTextLength(), 0) << nRunde;
                EXPECT_EQ(box.GetItemHeight(-1), nFeld) << nRunde;
                if (nInit == 0) {
                    d.FillMessungenAuswahl(&box, TRUE);
                    // The standard measurement plus the single stored one.
                    ASSERT_EQ(box.GetCount(), 2) << nRunde;
                    EXPECT_EQ(box.GetItemHeight(0), 17) << nRunde;
                    EXPECT_EQ(box.GetItemHeight(1), 17) << nRunde;
                    EXPECT_EQ(box.GetItemHeight(-1), nFeld) << nRunde;
                }
            }
            box.DestroyWindow();
        }
    }
}

TEST_F(Controls, MeasurementControlsNeedAStoredMeasurement)
{
    CVELKDocDatenCAN d;
    CWnd a, b;
    ASSERT_TRUE(a.CreateEx(0, "BUTTON", "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 3));
    ASSERT_TRUE(b.CreateEx(0, "BUTTON", "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 4));
    // Windows are created enabled, so with an empty list the call has to disable them actively.
    d.EnableMessungenControls(&a, &b);
    EXPECT_FALSE(a.IsWindowEnabled());
    EXPECT_FALSE(b.IsWindowEnabled());
    d.GetMessungenListe()->AddMessung({1, 1, "", "Halle", {0, 0}});
    d.EnableMessungenControls(&a, &b);
    EXPECT_TRUE(a.IsWindowEnabled());
    EXPECT_TRUE(b.IsWindowEnabled());
}

TEST_F(Controls, TimeoutAndResolutionChoices)
{
    CVELKDocDatenCAN d;
    d.FillTimeoutAuswahl(&combo);
    // Milliseconds in the order of the items; -1 stands for no limit and comes last.
    const int aMs[] = {1000, 2000, 5000, 10000, 20000, 30000, 60000, 120000, 300000, -1};
    ASSERT_EQ(combo.GetCount(), 10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(combo.GetItemValue(i), aMs[i]) << i;
    EXPECT_EQ(Text(0), "     1 s");
    EXPECT_EQ(Text(9), "     unendlich");
    // A new document starts with the item at index 4, which is 20000 ms.
    EXPECT_EQ(combo.GetCurSel(), 4);
    // The unsigned maximum equals the item value -1 once converted to int, so the last item,
    // "unendlich", is selected.
    d.SetTimeout((DWORD)-1);
    d.FillTimeoutAuswahl(&combo);
    EXPECT_EQ(combo.GetCurSel(), 9);

    d.FillAufloesungAuswahl(&combo);
    const int aAufl[] = {10, 100, 1000, 10000, 30000, 60000};
    // The same box held ten time-out items before; exactly six now shows that they were replaced.
    ASSERT_EQ(combo.GetCount(), 6);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(combo.GetItemValue(i), aAufl[i]) << i;
    EXPECT_EQ(Text(0), "  10 ms");
    // The preset resolution is 100 ms.
    EXPECT_EQ(combo.GetCurSel(), 1);
}

TEST_F(Controls, CanTypeLogoIsAPictureFromTheMetafileResource)
{
    // The test program holds a metafile as resource 194 (the CAN logo) only.
    CVELKDocDatenCAN can;
    EXPECT_EQ(can.GetCanTypLogoID(), 194u);
    Gdiplus::Bitmap* pLogo = can.GetCanTypLogo();
    ASSERT_NE(pLogo, nullptr);
    EXPECT_EQ(pLogo->GetWidth(), 100u);
    EXPECT_EQ(pLogo->GetHeight(), 50u);
    Gdiplus::Color c;
    // The centre of the 100 x 50 picture. A strong red without green shows that the metafile was
    // really drawn and not just an empty bitmap created.
    pLogo->GetPixel(50, 25, &c);
    EXPECT_EQ(c.GetR(), 255);
    EXPECT_EQ(c.GetG(), 0);
    // The same pointer on the second call means the document keeps the bitmap; callers must not
    // delete it.
    EXPECT_EQ(can.GetCanTypLogo(), pLogo); // loaded once

    const struct
    {
        int nTyp;
        UINT nID;
    } faelle[] = {
        {CANTYP_CANOPEN, 190},
        {CANTYP_DEVICENET, 192},
        {CANTYP_J1939, 333},
    };
    for (const auto& f : faelle) {
        std::unique_ptr<CVELKDocDaten> p(CreateDocDaten(f.nTyp));
        // The resource number is fixed per type and is available even if the picture cannot be
        // loaded, so callers have to check the pointer from GetCanTypLogo for null.
        EXPECT_EQ(p->GetCanTypLogoID(), f.nID);
        EXPECT_EQ(p->GetCanTypLogo(), nullptr); // missing resource: no picture, no failure
    }
}
