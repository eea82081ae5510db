// A picture of the widgets for review by eye; runs only when VELK_SHOT_DIR
// names a folder for the bitmap.
#include "WidgetTestUtil.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/SepComboBox.h"

// Repaints the window, its frame and its children at once, gives pending messages a short run and
// then hands over the window's rectangle in screen coordinates. The window should therefore be in
// front and unobscured when this is called.
bool SpeichereFensterBild(HWND hWnd, const std::string& path)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CTestParent::Pumpen(20);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    // The width is the window's own and the height is 160 more: a window from 100 to 400 gives 460
    // rows. Callers without an open list get the strip below the window as well.
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top + 160; // room for an open drop-down list
    return afxtest::SaveScreenBmp(rc, cx, cy, path);
}

TEST(Screenshot, ListAndCombos)
{
    // Checked before use, because the std::string built from it further down must not be given a
    // null pointer.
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
        // The ids count up as 0x120, 0x131, 0x142 and 0x153. The upper limit follows the type in
        // column 1: 0x7FF for 11-bit standard ids, 0x1FFFFFFF for the 29-bit extended id in the
        // last row.
        list.SetColumnReplaceRange(i, 2, 0x120 + i * 0x11, 0, i == 3 ? 0x1FFFFFFF : 0x7FF);
    }
    list.SetItemStateQuiet(2, CListCtrlEx::LVIS_DISABLED, CListCtrlEx::LVIS_DISABLED);
    list.SelectItem(0, FALSE);
    list.SetSortMarker(0, TRUE);
    // Opens the replace editor in the last row's id column; the loop above has already given that
    // cell its range.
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
    // The height of a drop-down combo's rectangle includes its opened list, so this rectangle may
    // reach down behind the next combo, which starts at 60.
    ASSERT_TRUE(
        checks.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                      CRect(390, 10, 545, 200), &parent, 803));
    for (const char* p : {"Error Frame", "Overload", "Qualit\xE4t", "Flanken"})
        checks.AddString(p);
    checks.SetItemData(0, 1);
    checks.SetItemData(2, 1);
    checks.SetCurSel(0);

    CSepComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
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
    // Without CBS_SORT the entries stay in the order they were added: 0 is "alle", 1 "Motor", 2
    // "Licht", 3 "Pumpe". Thus "Licht" is disabled, "Motor" bold and "Pumpe" blue.
    combo.SetItemDisabled(2, TRUE);
    combo.SetItemBold(1, TRUE);
    combo.SetItemTextColor(3, RGB(0, 0, 160));
    // The focus comes first, because a combo closes its open list when it loses the focus.
    combo.SetFocus();
    combo.ShowDropDown(TRUE);

    std::string path = std::string(pszDir) + "/widgets.bmp";
    // A path such as /tmp/widgets.bmp becomes Z:/tmp/widgets.bmp and so names its drive.
    if (path[0] == '/')
        path = "Z:" + path;
    EXPECT_TRUE(SpeichereFensterBild(parent.m_hWnd, path));
    combo.ShowDropDown(FALSE);
    CTestParent::Pumpen();
}

#include "WidgetTestRes.h"
#include "widgets/ButtonTheme.h"
#include "widgets/GroupLine.h"
#include "widgets/ProgressCtrlEx.h"
#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"
#include "widgets/TreePropSheet.h"

namespace {

// Builds the bitmap's name from folder, picture and language: "/tmp" and "themed" without
// VELK_LANG give "Z:/tmp/themed-xx.bmp". VELK_SHOT_DIR has to be set, which the calling test
// checks first.
std::string ShotPath(const char* pszName)
{
    const char* pszLang = getenv("VELK_LANG");
    std::string path = std::string(getenv("VELK_SHOT_DIR")) + "/" + pszName + "-" + (pszLang ? pszLang : "xx") + ".bmp";
    if (path[0] == '/')
        path = "Z:" + path;
    return path;
}

class CShotPage : public CTreeExtResizablePropertyPage
{
public:
    // Owns the characters that m_psp.pszTitle points to, so it must keep its value while the page
    // is in use.
    CString m_strTitel;
    CShotPage(UINT nID, LPCTSTR lpszTitle) : CTreeExtResizablePropertyPage(nID), m_strTitel(lpszTitle)
    {
        m_psp.pszTitle = m_strTitel;
        // Without this flag the sheet would take the caption from the dialog template and ignore
        // pszTitle.
        m_psp.dwFlags |= PSP_USETITLE;
    }
};

class CShotDialog : public CThemedDialog
{
public:
    CShotDialog() : CThemedDialog(IDC_THEMED_TAB, IDD_THEMED, NULL) {}
    CGroupLine m_wndGroup;
    CHyperLink m_wndLink;
    CButtonTheme m_wndButton;
    CSkinCheckBox m_wndCheck;
    CProgressCtrlEx m_wndProgress;
    CStaticPlus m_wndPlus;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // DDX_Control attaches the members to the template's controls in the first exchange, which
        // the base class's OnInitDialog starts. Before that the members have no window.
        CThemedDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_THEMED_GROUP, m_wndGroup);
        DDX_Control(pDX, IDC_THEMED_LINK, m_wndLink);
        DDX_Control(pDX, IDC_THEMED_BUTTON, m_wndButton);
        DDX_Control(pDX, IDC_THEMED_CHECK, m_wndCheck);
        DDX_Control(pDX, IDC_THEMED_PROGRESS, m_wndProgress);
        DDX_Control(pDX, IDC_THEMED_PLUS, m_wndPlus);
    }
    BOOL OnInitDialog() override
    {
        // The address is kept without a window and is set before the base call attaches the link.
        // SetLinkText has no effect without a window and so follows that call.
        m_wndLink.SetURL(_T("http://www.ondrafix.example/"));
        CThemedDialog::OnInitDialog();
        m_wndGroup.SetWindowText(_T("Einstellungen der Messung"));
        m_wndLink.SetLinkText(_T("www.ondrafix.example"));
        // A shared icon belongs to the system and must not be destroyed, but the button destroys
        // the icon it is given. It therefore gets a copy.
        HANDLE hShared = ::LoadImage(NULL, IDI_INFORMATION, IMAGE_ICON, 16, 16, LR_SHARED);
        m_wndButton.SetIcon((HICON)::CopyImage(hShared, IMAGE_ICON, 16, 16, 0), CButtonTheme::ICON_LEFT);
        m_wndProgress.SetRange(0, 100);
        m_wndProgress.SetPos(60);
        m_wndProgress.SetWindowText(_T("60 %"));
        m_wndPlus.SetText(_T("Status: bereit"));
        m_wndCheck.SetCheck(BST_CHECKED);
        return TRUE;
    }
};

} // namespace

TEST(Screenshot, TreeSheetAndThemedDialog)
{
    if (getenv("VELK_SHOT_DIR") == NULL)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    // The two titles beginning with "Anzeige::" share a tree node that has no page of its own. The
    // pages are declared before the sheet and so outlive it.
    CShotPage p1(IDD_SEITE_NAME, _T("Allgemein")), p2(IDD_SEITE_ZAHL, _T("Anzeige::Farben")),
        p3(IDD_SEITE_NAME, _T("Anzeige::Schriften")), p4(IDD_SEITE_ZAHL, _T("Drucken"));
    // The last argument is the zero-based start page, here "Anzeige::Farben".
    CTreePropSheet sheet(_T("Optionen"), NULL, 1);
    sheet.SetTreeViewMode(TRUE, TRUE, TRUE);
    CImageList bilder;
    bilder.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    bilder.Add(::LoadIcon(NULL, IDI_WINLOGO));
    bilder.Add(::LoadIcon(NULL, IDI_APPLICATION));
    sheet.SetTreeDefaultImages(&bilder);
    CTreePropSheet::SetPageIcon(&p1, ::LoadIcon(NULL, IDI_INFORMATION));
    sheet.SetEmptyPageText(_T("Bitte eine Seite unter \"%s\" w\xE4hlen."));
    for (CShotPage* p : {&p1, &p2, &p3, &p4})
        sheet.AddPage(p);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME));
    // The tree is used below, so the messages that finish the sheet's setup have to run first.
    afxtest::PumpUntil([&] { return sheet.IsSheetSetUp(); });
    ::SetForegroundWindow(sheet.m_hWnd);
    sheet.SetEmptyPageTextFormat(DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    sheet.GetPageTreeControl()->Expand(sheet.GetPageTreeControl()->GetRootItem(), TVE_EXPAND);
    CTestParent::Pumpen(20);
    EXPECT_TRUE(SpeichereFensterBild(sheet.m_hWnd, ShotPath("treesheet")));
    // Gone before the dialog is shown, so that the sheet cannot appear in the second picture.
    sheet.DestroyWindow();

    CShotDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_THEMED, NULL));
    dlg.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(dlg.m_hWnd);
    CTestParent::Pumpen(20);
    EXPECT_TRUE(SpeichereFensterBild(dlg.m_hWnd, ShotPath("themed")));
    dlg.DestroyWindow();
}
