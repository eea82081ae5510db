// The list control with in-place editors, check boxes, cell buttons and drag
// reordering, on a real list window under a recording parent.
#include "WidgetTestUtil.h"
#include "widgets/ListCtrlEx.h"
#include "platform/afx/testing/DibCanvas.h"

#include <algorithm>

namespace {

// Control id of the list in every test here. The list's own notifications reach the parent with
// this value as wParam, so the tests that send or look for a WM_NOTIFY by hand compare against it.
const UINT ID_LISTE = 601;

// GoogleTest builds a new fixture object for each test, so no rows, marks or recorded messages
// carry over. The list is declared after the parent and is therefore destroyed first, while its
// parent window still exists.
struct ListFixture : ::testing::Test
{
    CTestParent parent;
    CListCtrlEx list;

    // A failed assertion here keeps the test body from running, so the tests can use both windows
    // without checking them. No columns are made yet, because the button and mask tests need a
    // column 0 of another kind.
    void SetUp() override
    {
        ASSERT_TRUE(parent.Erzeugen());
        // LVS_EDITLABELS is passed although the control works with its own editors. The first test
        // expects the style to be gone after creation, so it has to be asked for here.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS,
                                CRect(10, 10, 470, 300), &parent, ID_LISTE));
    }
    // Gives the column numbers that the tests rely on: 0 plain edit, 1 drop-down, 2 numeric
    // editor, 3 no editor. The drop-down entries are added in a fixed order, so "standard" is
    // entry 0 and "extended" entry 1.
    void Spalten()
    {
        EXPECT_EQ(list.InsertColumn(0, "Bezeichnung", LVCFMT_LEFT, 150, -1, CListCtrlEx::EDITOR_EDIT), 0);
        EXPECT_EQ(list.InsertColumn(1, "ID-Typ", LVCFMT_CENTER, 80, -1, CListCtrlEx::EDITOR_COMBO), 1);
        EXPECT_EQ(list.InsertColumn(2, "CAN-ID (hex)", LVCFMT_RIGHT, 80, -1, CListCtrlEx::EDITOR_REPLACE), 2);
        EXPECT_EQ(list.InsertColumn(3, "Info", LVCFMT_LEFT, 80, -1, CListCtrlEx::EDITOR_KEINER), 3);
        list.GetColumnComboBox(1)->AddString("standard");
        list.GetColumnComboBox(1)->AddString("extended");
    }
    // Fills an empty list from row 0. Column 1 gets a text that is an entry of its drop-down,
    // column 2 stays empty. Called on a list with rows, it would put the new ones in front of
    // them.
    void Zeilen(std::initializer_list<const char*> namen)
    {
        int i = 0;
        for (const char* p : namen) {
            list.InsertItem(i, p);
            list.SetItemText(i, 1, "standard");
            list.SetItemText(i, 3, "-");
            i++;
        }
    }
    // Centre of a cell in client coordinates of the list. LVIR_LABEL matters for column 0: the
    // bounds of sub-item 0 cover the whole row, and their centre would lie in some other column.
    CPoint Zelle(int nItem, int nCol)
    {
        CRect rc;
        list.GetSubItemRect(nItem, nCol, LVIR_LABEL, rc);
        return rc.CenterPoint();
    }
    // A double click as the message loop hands it on: through the list's pre-translation first.
    void Doppelklick(CPoint pt)
    {
        MSG msg = {};
        msg.hwnd = list.m_hWnd;
        msg.message = WM_LBUTTONDBLCLK;
        msg.wParam = MK_LBUTTON;
        // The message carries client coordinates in lParam but screen coordinates in pt. Both have
        // to name the same cell, because the list looks up the cell to edit from pt.
        msg.lParam = MAKELPARAM(pt.x, pt.y);
        msg.pt = pt;
        list.ClientToScreen(&msg.pt);
        // Sent on only if the pre-translation did not consume it, as a message loop would do.
        if (!list.PreTranslateMessage(&msg))
            list.SendMessage(msg.message, msg.wParam, msg.lParam);
    }
    // Left click at a client point. The list view handles a button press in a loop of its own that
    // waits for the release or a drag, so the release is posted before the press is sent. The
    // other way round the press would find no release waiting. Pumping afterwards delivers what
    // the click itself posted.
    void Klick(CPoint pt)
    {
        list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        CTestParent::Pumpen(2);
    }
    // Runs a key press through the list's pre-translation only and returns whether it was
    // consumed. The key is not dispatched afterwards, so an effect seen after this call comes from
    // the pre-translation. hWnd is the window with the key, either the list or an open editor.
    BOOL Taste(HWND hWnd, UINT vk)
    {
        MSG msg = {};
        msg.hwnd = hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        msg.lParam = 1;
        ::GetCursorPos(&msg.pt);
        return list.PreTranslateMessage(&msg);
    }
    // Row order as the texts of column 0, which the drag tests compare as a whole.
    std::vector<std::string> Spalte0()
    {
        std::vector<std::string> v;
        for (int i = 0; i < list.GetItemCount(); i++)
            v.push_back((LPCTSTR)list.GetItemText(i, 0));
        return v;
    }
};

} // namespace

namespace {

// The clicks (WM_NOTIFY, NM_CLICK) a window receives, before anything handles
// them, while the spy lives.
struct CKlickSpion
{
    struct Klick
    {
        WPARAM wParam;
        int nItem;
        int nSubItem;
    };
    std::vector<Klick> aKlicks;
    HWND hZiel;
    HHOOK hHook;
    // A hook procedure is a plain static function without a user pointer, so it finds the living
    // spy through this variable. That allows one spy at a time: a second one would take over the
    // pointer and clear it when it ends.
    static CKlickSpion* s_pAktiv;

    explicit CKlickSpion(HWND h) : hZiel(h)
    {
        s_pAktiv = this;
        // WH_CALLWNDPROC shows sent messages before the window procedure gets them, so a click is
        // seen even if it is later reflected to the list. No module handle is needed for a hook on
        // the program's own thread.
        hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, Haken, NULL, ::GetCurrentThreadId());
    }
    ~CKlickSpion()
    {
        ::UnhookWindowsHookEx(hHook);
        s_pAktiv = nullptr;
    }
    // Records matching clicks and passes everything on, so the spy changes nothing in the
    // handling.
    static LRESULT CALLBACK Haken(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
        // The order of the tests matters: lParam points to an NMHDR only in a WM_NOTIFY, so the
        // message is checked before the code is read through it.
        if (nCode == HC_ACTION && s_pAktiv != nullptr && p->hwnd == s_pAktiv->hZiel && p->message == WM_NOTIFY
            && ((const NMHDR*)p->lParam)->code == (UINT)NM_CLICK) {
            const NMITEMACTIVATE* pKlick = (const NMITEMACTIVATE*)p->lParam;
            // The values are copied out, since the notification structure belongs to the sender
            // and need not outlive the call.
            s_pAktiv->aKlicks.push_back({p->wParam, pKlick->iItem, pKlick->iSubItem});
        }
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
};
CKlickSpion* CKlickSpion::s_pAktiv = nullptr;

} // namespace

// Checks the control right after creation, which editor each column owns, and what the getters
// return for a wrong or missing column.
TEST_F(ListFixture, SetUpOfTheControlAndItsEditors)
{
    Spalten();
    EXPECT_EQ(list.GetExtendedStyle(), (DWORD)LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetStyle() & LVS_EDITLABELS, 0u);
    ASSERT_NE(list.GetColumnEdit(0), nullptr);
    // These ids are what the editors put into their WM_COMMAND. The drop-down test builds such
    // messages with 32838, so a changed id has to be changed there as well.
    EXPECT_EQ(list.GetColumnEdit(0)->GetDlgCtrlID(), 32835);
    EXPECT_EQ(list.GetColumnComboBox(1)->GetDlgCtrlID(), 32838);
    ASSERT_NE(list.GetColumnReplaceEdit(2), nullptr);
    EXPECT_EQ(list.GetColumnReplaceEdit(2)->GetDlgCtrlID(), 32836);
    DWORD dwStil = list.GetColumnReplaceEdit(2)->GetStyle();
    EXPECT_TRUE(dwStil & WS_BORDER);
    EXPECT_TRUE(dwStil & ES_UPPERCASE);
    EXPECT_TRUE(dwStil & ES_RIGHT);
    // The drop-down editor as its table gives it: a drop-down list whose list has no scroll bar style
    // (the combo box hands that style on to its list).
    EXPECT_EQ(list.GetColumnComboBox(1)->GetStyle() & 0x3, (DWORD)CBS_DROPDOWNLIST);
    // The size field must be set before the call, otherwise GetComboBoxInfo fails. The drop-down
    // list is a window of its own, and its style can only be read through the handle returned
    // here.
    COMBOBOXINFO cbi = {sizeof(cbi)};
    ASSERT_TRUE(::GetComboBoxInfo(list.GetColumnComboBox(1)->m_hWnd, &cbi));
    EXPECT_EQ(::GetWindowLong(cbi.hwndList, GWL_STYLE) & WS_VSCROLL, 0);
    // A getter returns null if the column exists but has another kind of editor, and also, as the
    // next lines show, for a negative column or one past the end.
    EXPECT_EQ(list.GetColumnReplaceEdit(0), nullptr);
    EXPECT_EQ(list.GetColumnComboBox(3), nullptr);
    EXPECT_EQ(list.GetColumnButton(-1), nullptr);
    EXPECT_EQ(list.GetColumnEdit(9), nullptr);
    // Editors exist from the moment their column is inserted but stay hidden until a cell is
    // edited. The tests therefore take WS_VISIBLE as the sign of an open editor.
    EXPECT_FALSE(list.GetColumnEdit(0)->GetStyle() & WS_VISIBLE);
    // Deleting a column deletes its editor and moves the later settings down.
    EXPECT_TRUE(list.DeleteColumn(0));
    // Of four settings three remain. The drop-down moves from column 1 to 0 and the numeric editor
    // from 2 to 1, so pointers stay with their column while the numbers change.
    EXPECT_EQ(list.GetColumnSettingsCount(), 3);
    EXPECT_NE(list.GetColumnComboBox(0), nullptr);
    EXPECT_NE(list.GetColumnReplaceEdit(1), nullptr);
}

// The parent is asked before an editor opens, and only when the cell has one. The double click
// itself is reported in all cases.
TEST_F(ListFixture, DoubleClickAsksTheParentOnlyForEditableCells)
{
    Spalten();
    Zeilen({"Motor", "Licht"});
    // A non-zero answer to LVN_BEGINLABELEDIT refuses the edit, zero allows it.
    parent.m_nBeginAntwort = 1;
    Doppelklick(Zelle(1, 3)); // a column without editor
    CRect rc;
    list.GetItemRect(1, &rc, LVIR_BOUNDS);
    // The point lies 60 pixels below the last row and so hits no item.
    Doppelklick(CPoint(40, rc.bottom + 60)); // empty space
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)LVN_BEGINLABELEDIT), 0);
    // Both double clicks were told to the parent although neither led to a question.
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)NM_DBLCLK), 2);

    Doppelklick(Zelle(1, 0));
    ASSERT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)LVN_BEGINLABELEDIT), 1);
    const Nachricht* p = parent.Letzte(WM_NOTIFY, (UINT)LVN_BEGINLABELEDIT);
    // The list puts the notification code into wParam here and not its control id. A parent that
    // tells controls apart by wParam would not recognise this message.
    EXPECT_EQ(p->wParam, (WPARAM)(INT_PTR)LVN_BEGINLABELEDIT);
    EXPECT_EQ(p->nItem, 1);
    EXPECT_EQ(p->nSubItem, 0);
    EXPECT_EQ(p->strText, "Licht");
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)NM_DBLCLK), 3);
    // The parent refused: no editor.
    EXPECT_FALSE(list.GetColumnEdit(0)->GetStyle() & WS_VISIBLE);

    // Now the parent agrees, so the same path ends with the editor visible, focused and tied to
    // row 0, column 2.
    parent.m_nBeginAntwort = 0;
    Doppelklick(Zelle(0, 2));
    CEditReplace* pEdit = list.GetColumnReplaceEdit(2);
    EXPECT_TRUE(pEdit->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(::GetFocus(), pEdit->m_hWnd);
    EXPECT_EQ(list.GetEditItem(), 0);
    EXPECT_EQ(list.GetEditColumn(), 2);
}

// The cell of a double click is the one under the point of the last message
// that passed the list's pre-translation.
TEST_F(ListFixture, DoubleClickEditsTheCellOfTheLastPreTranslatedPoint)
{
    Spalten();
    Zeilen({"Motor", "Licht"});
    parent.m_nBeginAntwort = 1;
    MSG msg = {};
    msg.hwnd = list.m_hWnd;
    // A mere mouse move is enough to store the point. It names cell (1, 0), which has an editor.
    msg.message = WM_MOUSEMOVE;
    msg.pt = Zelle(1, 0);
    list.ClientToScreen(&msg.pt);
    list.PreTranslateMessage(&msg);
    const CPoint pt = Zelle(0, 3);
    // Sent directly, past the pre-translation, with a point in cell (0, 3), which has no editor.
    // If the list went by lParam, no question would come at all. The question for (1, 0) shows
    // that the stored point decides.
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ASSERT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)LVN_BEGINLABELEDIT), 1);
    const Nachricht* p = parent.Letzte(WM_NOTIFY, (UINT)LVN_BEGINLABELEDIT);
    EXPECT_EQ(p->nItem, 1);
    EXPECT_EQ(p->nSubItem, 0);
}

// Runs the whole commit path once for each answer the parent can give to LVN_ENDLABELEDIT: open
// the editor, type, press Return, then compare cell and editor.
TEST_F(ListFixture, ReturnCommitsAndTheParentsAnswerDecides)
{
    Spalten();
    Zeilen({"Motor", "Licht"});
    // Each case holds the parent's answer, a text the parent puts in place of the typed one (empty
    // for none), the text expected in the cell, and whether the editor is open afterwards.
    const struct
    {
        LRESULT nAntwort;
        const char* pszErsatz;
        const char* pszZelle;
        bool bWiederOffen;
    } faelle[] = {
        {0, "", "Pumpe", false},
        {0, "Rad", "Rad", false}, // the parent changed the text in place
        {1, "", "Motor", false},  // old text back
        {2, "", "Pumpe", true},   // edit again
    };
    for (const auto& f : faelle) {
        // Every case starts from the same cell text, since the case before may have left "Pumpe"
        // or "Rad" in it.
        list.SetItemText(0, 0, "Motor");
        parent.m_nEndAntwort = f.nAntwort;
        parent.m_strErsatz = f.pszErsatz;
        CEdit* pEdit = list.EditCellEdit(0, 0);
        ASSERT_NE(pEdit, nullptr);
        ASSERT_TRUE(pEdit->GetStyle() & WS_VISIBLE);
        CString s;
        pEdit->GetWindowText(s);
        EXPECT_STREQ(s, "Motor");
        int a, b;
        pEdit->GetSel(a, b);
        // The editor opens with the whole text selected, 0 to 5 for the five letters of "Motor",
        // so that typing replaces it.
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 5);
        pEdit->SetWindowText("Pumpe");
        // The parent's record grows over all cases, so only the difference shows that Return sent
        // exactly one message.
        int nVorher = parent.Anzahl(WM_NOTIFY, (UINT)LVN_ENDLABELEDIT);
        // Return commits inside the pre-translation but is not reported as consumed. The message
        // loop would still dispatch it to the editor.
        EXPECT_FALSE(Taste(pEdit->m_hWnd, VK_RETURN));
        ASSERT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)LVN_ENDLABELEDIT), nVorher + 1);
        const Nachricht* p = parent.Letzte(WM_NOTIFY, (UINT)LVN_ENDLABELEDIT);
        EXPECT_EQ(p->wParam, (WPARAM)(INT_PTR)LVN_ENDLABELEDIT);
        EXPECT_EQ(p->strText, "Pumpe");
        EXPECT_EQ(p->nItem, 0);
        EXPECT_EQ(p->nSubItem, 0);
        // With answer 2 the cell already shows "Pumpe" while the editor is still open, so the
        // refused text is written to the cell before the edit goes on.
        EXPECT_STREQ(list.GetItemText(0, 0), f.pszZelle) << f.nAntwort;
        EXPECT_EQ((pEdit->GetStyle() & WS_VISIBLE) != 0, f.bWiederOffen) << f.nAntwort;
        if (f.bWiederOffen) {
            pEdit->GetWindowText(s);
            EXPECT_STREQ(s, "Pumpe");
            pEdit->GetSel(a, b);
            // Opened again after a refusal, the editor selects nothing and puts the caret behind
            // the five letters, so the next key adds to the text instead of replacing it.
            EXPECT_EQ(a, 5);
            EXPECT_EQ(b, 5);
            // The editor of this case is still open and is closed here, so that the test does not
            // end in the middle of an edit.
            list.HideEditors(TRUE);
        }
    }
}

// Two ways to leave an editor without a commit: the cell keeps its text and the parent gets no end
// message.
TEST_F(ListFixture, EscapeAndScrollingCancel)
{
    Spalten();
    Zeilen({"Motor", "Licht"});
    CEdit* pEdit = list.EditCellEdit(1, 0);
    pEdit->SetWindowText("Neu");
    Taste(pEdit->m_hWnd, VK_ESCAPE);
    EXPECT_FALSE(pEdit->GetStyle() & WS_VISIBLE);
    EXPECT_STREQ(list.GetItemText(1, 0), "Licht");
    list.EditCellEdit(1, 0);
    // The two rows fit into the window, so nothing can scroll here. The scroll message alone
    // closes the editor.
    list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_FALSE(pEdit->GetStyle() & WS_VISIBLE);
    // Zero for both edits together, so a parent cannot count on an end message for every edit it
    // allowed.
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)LVN_ENDLABELEDIT), 0);
    EXPECT_STREQ(list.GetItemText(1, 0), "Licht");
}

// The drop-down commits on the notifications of its combo box and not on Return. The test follows
// one normal choice and one cell whose text is not in the list.
TEST_F(ListFixture, DropDownEditor)
{
    Spalten();
    Zeilen({"Motor", "Licht"});
    list.SetItemText(1, 1, "extended");
    parent.m_nBeginAntwort = 0;
    Doppelklick(Zelle(1, 1));
    CComboBox* pCombo = list.GetColumnComboBox(1);
    ASSERT_TRUE(pCombo->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(pCombo->GetCurSel(), 1);
    // The list is dropped down at once, so the double click that opens the editor also shows the
    // choices.
    EXPECT_TRUE(pCombo->GetDroppedState());
    pCombo->SetCurSel(0);
    // SetCurSel changes the selection without sending CBN_SELCHANGE, so the notification is sent
    // by hand to the list, which is the parent of the combo box.
    list.SendMessage(WM_COMMAND, MAKEWPARAM(32838, CBN_SELCHANGE), (LPARAM)pCombo->m_hWnd);
    EXPECT_FALSE(pCombo->GetStyle() & WS_VISIBLE);
    EXPECT_STREQ(list.GetItemText(1, 1), "standard");
    EXPECT_EQ(parent.Letzte(WM_NOTIFY, (UINT)LVN_ENDLABELEDIT)->strText, "standard");
    CTestParent::Pumpen();

    // A cell text that is no entry: nothing selected; committing takes entry 0.
    list.SetItemText(0, 1, "?");
    parent.m_nEndAntwort = 2; // refused: for the drop-down the new text stays
    Doppelklick(Zelle(0, 1));
    ASSERT_TRUE(pCombo->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(pCombo->GetCurSel(), -1);
    // A cancelled choice goes through the commit as well. As nothing is selected (-1), entry 0 is
    // chosen first, and "?" becomes "standard".
    list.SendMessage(WM_COMMAND, MAKEWPARAM(32838, CBN_SELENDCANCEL), (LPARAM)pCombo->m_hWnd);
    EXPECT_EQ(pCombo->GetCurSel(), 0);
    EXPECT_STREQ(list.GetItemText(0, 1), "standard");
    EXPECT_FALSE(pCombo->GetStyle() & WS_VISIBLE);
    CTestParent::Pumpen();
}

// The disabled state blocks editing even when the edit is started by a direct call and not by a
// double click. Row 0 serves as the counter-check.
TEST_F(ListFixture, DisabledRowsAreNotEdited)
{
    Spalten();
    Zeilen({"Motor", "Licht"});
    // The disabled state is kept in the item state of the list view itself, so the ordinary
    // GetItemState reads it back.
    list.SetItemStateQuiet(1, CListCtrlEx::LVIS_DISABLED, CListCtrlEx::LVIS_DISABLED);
    ASSERT_EQ(list.GetItemState(1, CListCtrlEx::LVIS_DISABLED), (UINT)CListCtrlEx::LVIS_DISABLED);
    list.EditCellEdit(1, 0);
    EXPECT_FALSE(list.GetColumnEdit(0)->GetStyle() & WS_VISIBLE);
    list.EditCellEdit(0, 0);
    EXPECT_TRUE(list.GetColumnEdit(0)->GetStyle() & WS_VISIBLE);
    list.HideEditors(TRUE);
}

// A numeric cell holds only text, while mode, width and range belong to the editor and to what was
// set for the row. The test follows a value from number to text and back, in hexadecimal and in
// decimal.
TEST_F(ListFixture, NumericCells)
{
    Spalten();
    Zeilen({"Motor"});
    CEditReplace* pEdit = list.GetColumnReplaceEdit(2);
    pEdit->SetMode(CEditReplace::MODE_HEX, FALSE);
    // The arguments after row and column are value, minimum and maximum. The maximum gives the
    // width: 0x7FF has three hex digits, and 0x123 is written as "1 23", grouped in pairs from the
    // right.
    EXPECT_TRUE(list.SetColumnReplaceRange(0, 2, 0x123, 0, 0x7FF));
    EXPECT_STREQ(list.GetItemText(0, 2), "1 23");
    DWORD dw = 0;
    EXPECT_TRUE(list.GetCellReplaceValue(0, 2, dw));
    EXPECT_EQ(dw, 0x123u);
    // Column 0 has no numeric editor, so both reading and setting fail there.
    EXPECT_FALSE(list.GetCellReplaceValue(0, 0, dw));
    EXPECT_FALSE(list.SetColumnReplaceRange(0, 0, 1, 0, 9));
    pEdit->SetMode(CEditReplace::MODE_DEZ, FALSE);
    EXPECT_TRUE(list.SetColumnReplaceRange(0, 2, 5, 1, 127));
    EXPECT_STREQ(list.GetItemText(0, 2), "5");
    // A value outside the range is moved to its limit and not refused: 0 with a minimum of 1
    // becomes 1, and the call still succeeds.
    EXPECT_TRUE(list.SetColumnReplaceRange(0, 2, 0, 1, 127));
    EXPECT_STREQ(list.GetItemText(0, 2), "1");

    // The editor is shared by the rows: a cell is read with its whole width
    // and range even when another row configured the editor last.
    pEdit->SetMode(CEditReplace::MODE_HEX, FALSE);
    list.InsertItem(1, "Licht");
    // 0x1FFFFFFF needs eight digits, so 0x1234567 gets a leading zero, "01 23 45 67". Row 1 has
    // three digits, and 0x12 becomes "0 12". Read with the three digits of row 1, the value of row
    // 0 would be cut short.
    EXPECT_TRUE(list.SetColumnReplaceRange(0, 2, 0x1234567, 0, 0x1FFFFFFF));
    EXPECT_TRUE(list.SetColumnReplaceRange(1, 2, 0x12, 0, 0x7FF));
    EXPECT_STREQ(list.GetItemText(0, 2), "01 23 45 67");
    EXPECT_STREQ(list.GetItemText(1, 2), "0 12");
    EXPECT_TRUE(list.GetCellReplaceValue(0, 2, dw));
    EXPECT_EQ(dw, 0x1234567u);
    EXPECT_TRUE(list.GetCellReplaceValue(1, 2, dw));
    EXPECT_EQ(dw, 0x12u);
    // Three digits and the maximum 0x7FF are the settings of row 1, the row configured last and
    // also read last.
    EXPECT_EQ(pEdit->GetLimitText(), 3u);
    EXPECT_EQ(pEdit->GetMax(), 0x7FFu);
    // Back to one row, decimal mode and the range 1 to 127. The value 0 is raised to 1 again,
    // which is the text the editor opens with.
    list.DeleteItem(1);
    pEdit->SetMode(CEditReplace::MODE_DEZ, FALSE);
    EXPECT_TRUE(list.SetColumnReplaceRange(0, 2, 0, 1, 127));

    // Editing the cell: typing over the first digit, Return commits.
    EXPECT_EQ(list.EditCellReplace(0, 2), pEdit);
    ASSERT_TRUE(pEdit->GetStyle() & WS_VISIBLE);
    CString s;
    pEdit->GetWindowText(s);
    EXPECT_STREQ(s, "1");
    // With the single digit selected, '2' takes its place and '7' is added behind it, giving 27,
    // which lies within 1 to 127.
    pEdit->SetSel(0, 1);
    pEdit->SendMessage(WM_CHAR, '2', 1);
    pEdit->SendMessage(WM_CHAR, '7', 1);
    pEdit->GetWindowText(s);
    EXPECT_STREQ(s, "27");
    Taste(pEdit->m_hWnd, VK_RETURN);
    EXPECT_STREQ(list.GetItemText(0, 2), "27");
    // Read back in decimal mode, so the text "27" means 27 and not 0x27.
    EXPECT_TRUE(list.GetCellReplaceValue(0, 2, dw));
    EXPECT_EQ(dw, 27u);
}

// Covers the check boxes, the selection and the Space key, and for each the question whether the
// parent is told. Changes made by code are quiet unless asked otherwise, changes made by the user
// are told.
TEST_F(ListFixture, ChecksSelectionAndSpace)
{
    Spalten();
    Zeilen({"Motor", "Licht", "Pumpe"});
    // Without check boxes a click at the left edge changes nothing but is told.
    Klick(CPoint(8, Zelle(0, 0).y));
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_CHECKCHANGE), 1);
    EXPECT_FALSE(list.GetCheck(0));
    // While check boxes are switched off SetCheck has no effect, so the state cannot appear later
    // when they are switched on.
    list.SetCheck(0, TRUE);
    EXPECT_FALSE(list.GetCheck(0));

    list.EnableCheckBoxes();
    EXPECT_TRUE(list.IsCheckBoxesEnabled());
    list.SetCheck(1, TRUE);
    EXPECT_TRUE(list.GetCheck(1));
    list.SetCheck(1, 2); // only exactly 1 checks
    EXPECT_FALSE(list.GetCheck(1));
    Klick(CPoint(8, Zelle(0, 0).y));
    EXPECT_TRUE(list.GetCheck(0));
    // One message from the click before the boxes were enabled and one from this click. The
    // SetCheck calls in between sent none.
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_CHECKCHANGE), 2);

    parent.m_arr.clear();
    // The second argument decides whether the parent is told: FALSE selects silently, TRUE further
    // down sends one message.
    list.SelectItem(2, FALSE);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 0);
    EXPECT_EQ(list.GetSelectedItem(), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // The parent's own record does not show this click, because it goes back to the list before it
    // is recorded. The spy has to look at the parent window from outside.
    CKlickSpion spion(parent.m_hWnd);
    EXPECT_TRUE(Taste(list.m_hWnd, VK_SPACE));
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_CHECKCHANGE), 1);
    // The parent's window gets the click of that row, which comes back to the
    // list as its own click.
    ASSERT_EQ(spion.aKlicks.size(), 1u);
    EXPECT_EQ(spion.aKlicks[0].wParam, (WPARAM)ID_LISTE);
    EXPECT_EQ(spion.aKlicks[0].nItem, 2);
    EXPECT_EQ(spion.aKlicks[0].nSubItem, 0);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)NM_CLICK), 0);
    // While an editor is open Space goes to the editor.
    list.EditCellEdit(0, 0);
    // Not consumed, so the message loop would deliver the space to the editor as a character. The
    // check of row 2 stays as it was.
    EXPECT_FALSE(Taste(list.GetColumnEdit(0)->m_hWnd, VK_SPACE));
    EXPECT_TRUE(list.GetCheck(2));
    list.HideEditors(TRUE);

    parent.m_arr.clear();
    list.SelectItem(1, TRUE);
    // Exactly one message, although row 2 loses the selection and row 1 gains it.
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 1);
    EXPECT_EQ(list.GetSelectedItem(), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // A selection change from outside the control is told too.
    parent.m_arr.clear();
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // One call can raise more than one item change in the list view, so only a lower bound is
    // asked for.
    EXPECT_GE(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 1);
    const Nachricht* pSel = parent.Letzte(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE);
    EXPECT_EQ(pSel->wParam, (WPARAM)WM_LVN_CLISTCTRLEX_SELCHANGE);
}

// The check images become the small images when check boxes are switched
// on, and are made anew in the new colours; a list without check boxes shows
// no images.
TEST_F(ListFixture, CheckImagesComeWithTheCheckBoxes)
{
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), nullptr);
    list.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), nullptr);
    list.EnableCheckBoxes();
    CImageList* pBilder = list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(pBilder, nullptr);
    EXPECT_EQ(pBilder->GetImageCount(), 2);
    list.SendMessage(WM_SYSCOLORCHANGE);
    // The image list is fetched again and the earlier pointer is not used any more, because the
    // colour change replaces the images.
    ASSERT_NE(list.GetImageList(LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->GetImageCount(), 2);
}

// Marks are kept by row number, so each deletion has to drop the mark of the deleted row and move
// the marks behind it up by one.
TEST_F(ListFixture, MarksFollowDeletedRows)
{
    Spalten();
    Zeilen({"A", "B", "C", "D"});
    list.SetItemMarked(1, TRUE);
    list.SetItemMarked(3, TRUE);
    // Marking a row twice counts once. A second entry for row 3 would leave a mark behind when the
    // rows move.
    list.SetItemMarked(3, TRUE);
    // Marks on 1 and 3: deleting row 2 turns them into 1 and 2. Deleting row 1 then removes its
    // mark, and the other one becomes 1.
    EXPECT_TRUE(list.DeleteItem(2));
    EXPECT_TRUE(list.IsItemMarked(1));
    EXPECT_TRUE(list.IsItemMarked(2));
    EXPECT_FALSE(list.IsItemMarked(3));
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_TRUE(list.IsItemMarked(1));
    EXPECT_FALSE(list.IsItemMarked(2));
    list.DeleteAllItemsAndChecks();
    EXPECT_FALSE(list.IsItemMarked(1));
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListFixture, HeaderClickGoesToTheParent)
{
    Spalten();
    // The header is a child of the list and sends its notifications there, so the click is built
    // by hand and sent to the list.
    NMHEADER nm = {};
    nm.hdr.hwndFrom = list.GetHeaderCtrl()->m_hWnd;
    nm.hdr.idFrom = 0;
    nm.hdr.code = HDN_ITEMCLICKA;
    nm.iItem = 2;
    list.SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
    const Nachricht* p = nullptr;
    // The header's message came with wParam 0. The copy for the parent must carry the list's id,
    // by which the parent can tell which list was clicked.
    for (const Nachricht& n : parent.m_arr)
        if (n.nMsg == WM_NOTIFY && n.nCode == HDN_ITEMCLICKA && n.wParam == ID_LISTE)
            p = &n;
    ASSERT_NE(p, nullptr);
}

// In a button column a click presses the button, marks the row and posts a message to the parent.
// It neither opens an editor nor counts as a check-box click.
TEST_F(ListFixture, CellButtons)
{
    ASSERT_EQ(list.InsertColumn(0, "Aktion", LVCFMT_CENTER, 90, -1, CListCtrlEx::EDITOR_BUTTON), 0);
    list.InsertColumn(1, "Name", LVCFMT_LEFT, 120, -1, CListCtrlEx::EDITOR_EDIT);
    for (int i = 0; i < 3; i++) {
        list.InsertItem(i, "Senden");
        list.SetItemText(i, 1, "x");
    }
    parent.m_nBeginAntwort = 0;
    Doppelklick(Zelle(1, 0)); // a button column starts no edit
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)LVN_BEGINLABELEDIT), 0);

    Klick(Zelle(1, 0));
    // The button message is posted and not sent, so it arrives only when messages are pumped.
    CTestParent::Pumpen();
    EXPECT_TRUE(list.IsItemMarked(1));
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_CHECKCHANGE), 0);
    // The click on the button is posted to the parent with the row.
    ASSERT_EQ(parent.Anzahl(WM_LVN_CLISTCTRLEX_BUTTONCLICKED, 0), 1);
    EXPECT_EQ(parent.Letzte(WM_LVN_CLISTCTRLEX_BUTTONCLICKED, 0)->nItem, 1);
    // After the click the button must not stay pressed, as one button window serves all rows of
    // the column.
    EXPECT_FALSE(list.GetColumnButton(0)->GetState() & BST_PUSHED);

    // A disabled button column forgets all marks when it is drawn.
    list.GetColumnButton(0)->EnableWindow(FALSE);
    {
        // The inner block draws the list into a bitmap and frees the drawing objects at its end.
        // The marks are dropped while drawing, so disabling the button alone would not yet show
        // it.
        CClientDC dcList(&list);
        CDC dc;
        dc.CreateCompatibleDC(&dcList);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&dcList, 400, 200);
        CBitmap* pAlt = dc.SelectObject(&bmp);
        // WM_PRINTCLIENT makes the list draw at once, without waiting for a WM_PAINT that might
        // not come for a covered window.
        list.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.m_hDC, PRF_CLIENT | PRF_ERASEBKGND);
        // The old bitmap goes back in before the new one is destroyed, because GDI does not delete
        // a bitmap that is still selected into a device context.
        dc.SelectObject(pAlt);
    }
    EXPECT_FALSE(list.IsItemMarked(1));
    Klick(Zelle(2, 0));
    EXPECT_FALSE(list.IsItemMarked(2));
}

// A cell button writes its caption in the list's own font, centred on one
// line in the button less 3 pixels on every side.
TEST_F(ListFixture, CellButtonCaptionIsInTheListFont)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New"));
    // Set before the row is inserted and measured. The assertion on the cell height below makes
    // sure that the rows have grown with the 24 pixel font.
    list.SetFont(&font);
    ASSERT_EQ(list.InsertColumn(0, "Aktion", LVCFMT_CENTER, 140, -1, CListCtrlEx::EDITOR_BUTTON), 0);
    list.InsertItem(0, "HI");
    CRect rcClient, rc;
    list.GetClientRect(&rcClient);
    list.GetSubItemRect(0, 0, LVIR_LABEL, rc);
    ASSERT_GE(rc.Height(), 24);
    afxtest::DibCanvas canvas(rcClient.Width(), rcClient.Height());
    canvas.Print(list.m_hWnd);
    // The caption's ink inside the button's frame.
    const COLORREF clrText = ::GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF;
    // Starts as an inside-out rectangle: the first text pixel sets all four sides. If none is
    // found, left stays greater than right, which the assertion after the loop reports as no
    // caption.
    CRect rcInk(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    // Two pixels on each side are left out, so that the button's frame is not counted as text.
    for (int y = rc.top + 2; y < rc.bottom - 2; y++)
        for (int x = rc.left + 2; x < rc.right - 2; x++)
            if (canvas.At(x, y) == clrText) {
                rcInk.left = std::min<LONG>(rcInk.left, x);
                rcInk.top = std::min<LONG>(rcInk.top, y);
                // Right and bottom are one past the last pixel, as in any CRect, so width and
                // height come out without adding one.
                rcInk.right = std::max<LONG>(rcInk.right, x + 1);
                rcInk.bottom = std::max<LONG>(rcInk.bottom, y + 1);
            }
    ASSERT_LT(rcInk.left, rcInk.right) << "no caption drawn";
    // Capitals of the 24 pixel font are far taller than those of the dialog font.
    EXPECT_GE(rcInk.Height(), 14) << rcInk.top << ".." << rcInk.bottom;
    EXPECT_GE(rcInk.Width(), 20) << rcInk.left << ".." << rcInk.right;
    // Left plus right is twice the centre. A difference of 4 therefore allows the caption to be 2
    // pixels off.
    EXPECT_LE(std::abs((rcInk.left + rcInk.right) - (rc.left + rc.right)), 4) << "not centred";
}

// A click in a button column below the last row is no check-box click, as
// on the rows above it.
TEST_F(ListFixture, ClickBelowTheRowsOfAButtonColumnTogglesNoCheck)
{
    ASSERT_EQ(list.InsertColumn(0, "Aktion", LVCFMT_CENTER, 90, -1, CListCtrlEx::EDITOR_BUTTON), 0);
    list.InsertColumn(1, "Name", LVCFMT_LEFT, 120, -1, CListCtrlEx::EDITOR_EDIT);
    list.InsertItem(0, "Senden");
    CRect rc;
    list.GetItemRect(0, &rc, LVIR_BOUNDS);
    // Asks the list view itself what it reports 40 pixels below the only row. The item must be -1,
    // while the column depends on the control.
    LVHITTESTINFO hti = {};
    hti.pt = CPoint(8, rc.bottom + 40);
    list.SubItemHitTest(&hti);
    ASSERT_EQ(hti.iItem, -1);
    // Only when the control names column 0 together with item -1 can the click be mistaken for one
    // on the button column. Otherwise there is nothing to check here.
    if (hti.iSubItem != 0)
        GTEST_SKIP() << "the list names no column below its rows";
    parent.m_arr.clear();
    Klick(hti.pt);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_CHECKCHANGE), 0);
    // The row number -1 of the hit test must not end up among the marks.
    EXPECT_FALSE(list.IsItemMarked(-1));
}

// Item changes and clicks stay with the list: the parent hears of a change
// through the list's selection message only. Double clicks reach it too.
TEST_F(ListFixture, ItemChangesAreNotPassedOnToTheParent)
{
    Spalten();
    Zeilen({"A", "B", "C"});
    parent.m_arr.clear();
    // Column 3 has neither check box nor editor, so this is a plain click that selects the row.
    Klick(Zelle(1, 3));
    EXPECT_EQ(list.GetSelectedItem(), 1);
    EXPECT_GE(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 1);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)LVN_ITEMCHANGED), 0);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)NM_CLICK), 0);
    Doppelklick(Zelle(1, 3));
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)NM_DBLCLK), 1);
}

// With check boxes on and no editor open Space always belongs to the list,
// also when no row is selected.
TEST_F(ListFixture, SpaceWithoutSelectedRowIsConsumed)
{
    Spalten();
    Zeilen({"A", "B"});
    list.EnableCheckBoxes();
    list.SelectItem(-1, FALSE);
    // Row 1 has the focus but is not selected. Taking the focused row instead of the selected one
    // would check it here.
    list.SetItemStateQuiet(1, LVIS_FOCUSED, LVIS_FOCUSED);
    ASSERT_EQ(list.GetSelectedCount(), 0u);
    parent.m_arr.clear();
    // Consumed although nothing happens, so the list view does not get the key and cannot act on
    // the focused row.
    EXPECT_TRUE(Taste(list.m_hWnd, VK_SPACE));
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_CHECKCHANGE), 0);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)NM_CLICK), 0);
}

namespace {

// One drag: the row taken up, the row under the pointer at the release, and what is expected.
// nDrop is the row in front of which the dragged one is put, counted before it is taken out.
struct DragFall
{
    int nQuelle;
    int nHover; // -1: no row hovered; 5: the empty row after the last
    bool bMeldung;
    int nDrop;
    std::vector<std::string> ergebnis;
};

} // namespace

TEST_F(ListFixture, DraggingRowsMovesThemAndTellsTheParent)
{
    Spalten();
    // Row 1 dropped on 4 lands in front of "E" and gives A C D B E. Row 0 dropped on the empty row
    // 5 goes to the end. Dropped on itself, or released without any move, the order stays and the
    // parent hears nothing.
    const DragFall faelle[] = {
        {3, 1, true, 1, {"A", "D", "B", "C", "E"}},   {1, 4, true, 4, {"A", "C", "D", "B", "E"}},
        {0, 5, true, 5, {"B", "C", "D", "E", "A"}},   {2, 2, false, 0, {"A", "B", "C", "D", "E"}},
        {2, -1, false, 0, {"A", "B", "C", "D", "E"}},
    };
    for (const DragFall& f : faelle) {
        list.DeleteAllItemsAndChecks();
        Zeilen({"A", "B", "C", "D", "E"});
        list.SetItemMarked(f.nQuelle, TRUE);
        parent.m_arr.clear();
        // Takes the place of the list view's own start of a drag. Such a notification goes to the
        // parent window, from where it comes back to the list, so it is sent to the parent and not
        // to the list.
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = list.m_hWnd;
        nm.hdr.idFrom = ID_LISTE;
        nm.hdr.code = LVN_BEGINDRAG;
        nm.iItem = f.nQuelle;
        nm.ptAction = Zelle(f.nQuelle, 0);
        parent.SendMessage(WM_NOTIFY, ID_LISTE, (LPARAM)&nm);
        ASSERT_TRUE(list.IsDragging());
        EXPECT_EQ(list.GetItemCount(), 6); // the empty row to drop after the last
        // The item data tells the extra row from real ones. It exists only during the drag, and
        // code that walks the rows meanwhile has to expect it.
        EXPECT_EQ(list.GetItemData(5), (DWORD_PTR)CListCtrlEx::DRAG_SENTINEL);
        CPoint pt = f.nHover >= 0 ? Zelle(f.nHover, 0) : Zelle(f.nQuelle, 0);
        if (f.nHover >= 0)
            list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        // The release ends the drag, removes the empty row and moves the dragged row if a target
        // was hovered.
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        EXPECT_FALSE(list.IsDragging());
        EXPECT_EQ(list.GetItemCount(), 5);
        EXPECT_EQ(Spalte0(), f.ergebnis) << f.nQuelle << " -> " << f.nHover;
        ASSERT_EQ(parent.Anzahl(WM_CLISTCTRLEX_MOVEITEM, 0), f.bMeldung ? 1 : 0);
        if (f.bMeldung) {
            const Nachricht* p = parent.Letzte(WM_CLISTCTRLEX_MOVEITEM, 0);
            EXPECT_EQ(p->nItem, f.nQuelle);
            EXPECT_EQ(p->nSubItem, f.nDrop);
            // Taking out the source moves the rows behind it up by one. From 1 to 4 the row ends
            // at 3, from 3 to 1 it ends at 1.
            int nZiel = f.nDrop > f.nQuelle ? f.nDrop - 1 : f.nDrop;
            EXPECT_EQ(list.GetSelectedItem(), nZiel);
            EXPECT_TRUE(list.IsItemMarked(nZiel)); // the mark moved with its row
            EXPECT_STREQ(list.GetItemText(nZiel, 1), "standard");
        }
        list.SetItemMarked(f.nQuelle, FALSE);
    }
}

// After a cancel the empty row must be gone, the order unchanged and the parent not told, even
// when the button is released later.
TEST_F(ListFixture, RightButtonOrEscapeCancelADragAndSwitchedOffDragDoesNotStart)
{
    Spalten();
    Zeilen({"A", "B", "C"});
    NMLISTVIEW nm = {};
    nm.hdr.hwndFrom = list.m_hWnd;
    nm.hdr.idFrom = ID_LISTE;
    nm.hdr.code = LVN_BEGINDRAG;
    nm.iItem = 0;
    nm.ptAction = Zelle(0, 0);
    parent.SendMessage(WM_NOTIFY, ID_LISTE, (LPARAM)&nm);
    ASSERT_TRUE(list.IsDragging());
    CPoint pt = Zelle(2, 0);
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // The same point again, now with the right button down. The button state in wParam alone ends
    // the drag.
    list.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(list.GetItemCount(), 3);
    // This release belongs to no drag any more and must not move row 0 to the row hovered before.
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(Spalte0(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(parent.Anzahl(WM_CLISTCTRLEX_MOVEITEM, 0), 0);

    // Escape held down ends the drag at the next mouse move.
    parent.SendMessage(WM_NOTIFY, ID_LISTE, (LPARAM)&nm);
    ASSERT_TRUE(list.IsDragging());
    {
        // SetKeyboardState replaces the whole table of 256 keys for this thread, so the old one is
        // saved and put back. Otherwise Escape would count as held down in the tests that follow.
        BYTE alt[256], neu[256];
        ::GetKeyboardState(alt);
        memcpy(neu, alt, sizeof(neu));
        // The high bit means that the key is down.
        neu[VK_ESCAPE] = 0x80;
        ::SetKeyboardState(neu);
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::SetKeyboardState(alt);
    }
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(list.GetItemCount(), 3);
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(Spalte0(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(parent.Anzahl(WM_CLISTCTRLEX_MOVEITEM, 0), 0);

    // With dragging switched off the same notification adds no empty row either, so the count
    // stays at 3.
    list.SetDragEnabled(FALSE);
    parent.SendMessage(WM_NOTIFY, ID_LISTE, (LPARAM)&nm);
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(list.GetItemCount(), 3);
}

namespace {

// The colours of the text of a cell as the list paints it (into a bitmap).
std::vector<COLORREF> TextFarben(CListCtrlEx& list, int nItem, int nCol)
{
    CRect rcClient;
    list.GetClientRect(&rcClient);
    CClientDC dcList(&list);
    CDC dc;
    dc.CreateCompatibleDC(&dcList);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dcList, rcClient.Width(), rcClient.Height());
    CBitmap* pAlt = dc.SelectObject(&bmp);
    // The bitmap is filled with the window colour first, so that any other colour found in the
    // cell was drawn by the list.
    dc.FillSolidRect(&rcClient, ::GetSysColor(COLOR_WINDOW));
    list.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.m_hDC, PRF_CLIENT | PRF_ERASEBKGND);
    CRect rc;
    list.GetSubItemRect(nItem, nCol, LVIR_LABEL, rc);
    std::vector<COLORREF> v;
    // Only the three colour bytes are kept, which makes the value comparable with what GetPixel
    // returns.
    COLORREF clrFenster = ::GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++) {
            COLORREF c = dc.GetPixel(x, y);
            // Each colour is taken once, in the order of its first pixel. The callers ask only
            // whether a colour occurs.
            if (c != clrFenster && std::find(v.begin(), v.end(), c) == v.end())
                v.push_back(c);
        }
    dc.SelectObject(pAlt);
    return v;
}

bool Enthaelt(const std::vector<COLORREF>& v, COLORREF c)
{
    return std::find(v.begin(), v.end(), c) != v.end();
}

} // namespace

TEST_F(ListFixture, DisabledAndUncheckedRowsAreDrawnGrey)
{
    Spalten();
    // Six wide letters per cell give many text pixels, and equal texts in all rows leave the row
    // state as the only difference.
    Zeilen({"WWWWWW", "WWWWWW", "WWWWWW"});
    list.SetItemStateQuiet(1, CListCtrlEx::LVIS_DISABLED, CListCtrlEx::LVIS_DISABLED);
    std::vector<COLORREF> normal = TextFarben(list, 0, 0);
    std::vector<COLORREF> gesperrt = TextFarben(list, 1, 0);
    EXPECT_TRUE(Enthaelt(normal, ::GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF));
    EXPECT_FALSE(Enthaelt(normal, RGB(128, 128, 128)));
    EXPECT_TRUE(Enthaelt(gesperrt, RGB(128, 128, 128)));
    EXPECT_FALSE(Enthaelt(gesperrt, ::GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF));
    // With check boxes an unchecked row is grey as well.
    list.EnableCheckBoxes();
    // Row 0 is checked, so it keeps the normal text colour although check boxes are on. Row 2 is
    // enabled but unchecked, so its grey can only come from the missing check.
    list.SetCheck(0, TRUE);
    list.SetCheck(2, FALSE);
    EXPECT_TRUE(Enthaelt(TextFarben(list, 0, 0), ::GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF));
    std::vector<COLORREF> aus = TextFarben(list, 2, 0);
    EXPECT_TRUE(Enthaelt(aus, RGB(128, 128, 128)));
    EXPECT_FALSE(Enthaelt(aus, ::GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF));
}

TEST_F(ListFixture, PureFocusLossOfARowTellsNoSecondSelectionChange)
{
    Spalten();
    Zeilen({"A", "B"});
    // Gives row 0 the focus without selecting it. The messages from this step are cleared, so that
    // the counts below start at zero.
    list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    parent.m_arr.clear();
    // Row 0 loses its focus only (it was not selected): nothing to tell.
    list.SetItemState(0, 0, LVIS_FOCUSED);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 0);
    // The change of the same row right after it is not told either.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 0);
    // Later changes are told again.
    list.SetItemState(0, 0, LVIS_SELECTED);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 1);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 2);
    // Quiet changes are never told.
    list.SetItemStateQuiet(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, WM_LVN_CLISTCTRLEX_SELCHANGE), 2);
}

// Tests scrolling by the drag timer: the pointer stays still, so without the timer no further
// mouse move would scroll the list.
TEST_F(ListFixture, DragNearTheTopEdgeScrollsUpEveryTick)
{
    Spalten();
    for (int i = 0; i < 40; i++) {
        CString s;
        s.Format("Zeile %d", i);
        list.InsertItem(i, s);
    }
    // Forty rows do not fit into the window, so showing the last one scrolls the list down and
    // leaves room to scroll up.
    list.EnsureVisible(39, FALSE);
    int nOben = list.GetTopIndex();
    ASSERT_GT(nOben, 5);
    NMLISTVIEW nm = {};
    nm.hdr.hwndFrom = list.m_hWnd;
    nm.hdr.idFrom = ID_LISTE;
    nm.hdr.code = LVN_BEGINDRAG;
    nm.iItem = 39;
    nm.ptAction = Zelle(39, 0);
    parent.SendMessage(WM_NOTIFY, ID_LISTE, (LPARAM)&nm);
    ASSERT_TRUE(list.IsDragging());
    // The cursor rests in the top zone (one row high) of the client area.
    CPoint pt(60, 3);
    // The real pointer is placed there as well, because a WM_TIMER carries no position of its own.
    CPoint ptScreen = pt;
    list.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // One line per tick of the drag timer.
    list.SendMessage(WM_TIMER, 1, 0);
    // No messages are pumped between the mouse move and this check, so the window's own timer
    // cannot add a second step.
    EXPECT_EQ(list.GetTopIndex(), nOben - 1);
    EXPECT_TRUE(list.IsDragging());
    // The timer goes on by itself until the first row is shown.
    bool bOben = afxtest::PumpUntil([&] { return list.GetTopIndex() == 0; }, 15000);
    EXPECT_TRUE(bOben) << list.GetTopIndex();
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(list.IsDragging());
    // The empty row added for the drag is gone again, wherever the row was dropped.
    EXPECT_EQ(list.GetItemCount(), 40);
}

// A masked cell stores the text with its fixed characters, but with spaces where the editor shows
// its prompt character. The test checks the change in both directions.
TEST_F(ListFixture, MaskedCells)
{
    ASSERT_EQ(list.InsertColumn(0, "Zeit", LVCFMT_LEFT, 100, -1, CListCtrlEx::EDITOR_MASKED), 0);
    CEditMasked* pEdit = list.GetColumnMaskedEdit(0);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->GetDlgCtrlID(), 32837);
    EXPECT_EQ(list.GetColumnMaskedEdit(1), nullptr);
    // Four digit places with a fixed colon. The text given to SetMaskedEditText holds digits only,
    // and "1234" becomes "12:34".
    pEdit->SetMask("##:##");
    pEdit->SetPromptChar('_');
    list.InsertItem(0, "");
    EXPECT_TRUE(list.SetMaskedEditText(0, 0, "1234"));
    EXPECT_STREQ(list.GetItemText(0, 0), "12:34");
    EXPECT_TRUE(list.SetMaskedEditText(0, 0, "1"));
    EXPECT_STREQ(list.GetItemText(0, 0), "1 :  "); // prompt characters shown as spaces
    // The list has only column 0, so there is no mask to format with and the call fails.
    EXPECT_FALSE(list.SetMaskedEditText(0, 1, "1"));

    // Editing: the cell's spaces are dropped before the text goes to the editor.
    list.BeginCellEdit(0, 0);
    ASSERT_TRUE(pEdit->GetStyle() & WS_VISIBLE);
    CString s;
    pEdit->GetWindowText(s);
    EXPECT_STREQ(s, "1_:__");
    // With the caret behind the "1", '5' fills the second place and '9' skips the colon. The
    // editor holds "15:9_", and the cell gets "15:9 " with a space for the open place.
    pEdit->SetSel(1, 1);
    pEdit->SendMessage(WM_CHAR, '5', 1);
    pEdit->SendMessage(WM_CHAR, '9', 1);
    Taste(pEdit->m_hWnd, VK_RETURN);
    EXPECT_FALSE(pEdit->GetStyle() & WS_VISIBLE);
    EXPECT_STREQ(list.GetItemText(0, 0), "15:9 ");
    EXPECT_EQ(parent.Letzte(WM_NOTIFY, (UINT)LVN_ENDLABELEDIT)->strText, "15:9 ");
}

// An open edit is committed, with its message to the parent, before the next one starts.
TEST_F(ListFixture, StartingAnotherEditKeepsTheOpenOne)
{
    Spalten();
    Zeilen({"Motor", "Licht"});
    CEdit* pEdit = list.EditCellEdit(0, 0);
    pEdit->SetWindowText("Pumpe");
    // The same edit window serves all rows of the column. If it moved on without a commit, "Pumpe"
    // would be lost when the text of row 1 is loaded.
    list.EditCellEdit(1, 0);
    EXPECT_STREQ(list.GetItemText(0, 0), "Pumpe");
    EXPECT_EQ(parent.Anzahl(WM_NOTIFY, (UINT)LVN_ENDLABELEDIT), 1);
    EXPECT_TRUE(pEdit->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(list.GetEditItem(), 1);
    CString s;
    pEdit->GetWindowText(s);
    EXPECT_STREQ(s, "Licht");
    list.HideEditors(TRUE);
}

namespace {

// The real pointer: moved to a screen point and waited for.
void ZeigerNach(CPoint pt)
{
    ::SetCursorPos(pt.x, pt.y);
    // Waits at most two seconds for the system to report the new position. The result is not
    // checked here, so a pointer that does not arrive shows up in the caller's expectations.
    afxtest::PumpUntil(
        [pt] {
            POINT ptNow = {};
            return ::GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y;
        },
        2000);
    CTestParent::Pumpen(2);
}

// Puts a button event into the system's input at the current pointer position, so the pointer has
// to be moved first. Pumping lets the windows handle it.
void Maustaste(DWORD dwFlags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    ::SendInput(1, &in, sizeof(INPUT));
    CTestParent::Pumpen(3);
}

} // namespace

// The same move as the first case of the table above, but with real input, so the list view has to
// recognise the drag and start it by itself.
TEST(ListCtrlExDrag, RowDraggedWithTheRealPointerMovesAndTellsTheParent)
{
    // Built without the fixture because this parent is created with its own size and flag. The
    // list is again declared after the parent and destroyed before it.
    CTestParent parent;
    ASSERT_TRUE(parent.Erzeugen(520, 360, TRUE));
    CListCtrlEx list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 470, 300),
                            &parent, ID_LISTE));
    list.InsertColumn(0, "Knoten", LVCFMT_LEFT, 150, -1, CListCtrlEx::EDITOR_EDIT);
    list.InsertColumn(1, "Info", LVCFMT_LEFT, 150, -1, CListCtrlEx::EDITOR_KEINER);
    const char* namen[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; i++) {
        list.InsertItem(i, namen[i]);
        list.SetItemText(i, 1, "-");
    }
    ::SetForegroundWindow(parent.m_hWnd);
    // The drag needs the test window in front, as real input goes to the window under the pointer
    // and could otherwise reach another program.
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == parent.m_hWnd; }, 2000);
    auto zeile = [&](int nItem) {
        CRect rc;
        list.GetSubItemRect(nItem, 0, LVIR_LABEL, rc);
        // The pointer functions work in screen coordinates, unlike the fixture's messages, which
        // carry client coordinates.
        list.ClientToScreen(&rc);
        return rc.CenterPoint();
    };
    // Row D (3) is taken up and let go over row B (1).
    CPoint ptStart = zeile(3), ptZiel = zeile(1);
    ZeigerNach(ptStart);
    Maustaste(MOUSEEVENTF_LEFTDOWN);
    // Moves to the target in four steps, each a quarter of the way down or up and 2 pixels to the
    // right. The list view starts a drag only after the pointer has moved some distance with the
    // button down.
    for (int i = 1; i <= 4; i++)
        ZeigerNach(CPoint(ptStart.x + 2 * i, ptStart.y + (ptZiel.y - ptStart.y) * i / 4));
    EXPECT_TRUE(list.IsDragging());
    ZeigerNach(ptZiel);
    Maustaste(MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(list.IsDragging());
    std::vector<std::string> v;
    for (int i = 0; i < list.GetItemCount(); i++)
        v.push_back((LPCTSTR)list.GetItemText(i, 0));
    EXPECT_EQ(v, (std::vector<std::string>{"A", "D", "B", "C", "E"}));
    ASSERT_EQ(parent.Anzahl(WM_CLISTCTRLEX_MOVEITEM, 0), 1);
    const Nachricht* p = parent.Letzte(WM_CLISTCTRLEX_MOVEITEM, 0);
    // Row 3 was dropped in front of row 1. As it came from further down, it also ends at index 1,
    // so no correction is needed for the selected row.
    EXPECT_EQ(p->nItem, 3);
    EXPECT_EQ(p->nSubItem, 1);
    EXPECT_EQ(list.GetSelectedItem(), 1);
    ::SetCursorPos(2, 2);
}
