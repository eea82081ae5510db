// The project's panes and dialogs as real windows: the node list pane, the
// measurement list pane, the take-over dialog and both scan dialogs against
// the emulated tester.
#include "TestUtil.h"
#include "platform/afx/testing/GdiCount.h"
#include <afxgdiscope.h>
#include "base/CanTyp.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "model/DialogHilfen.h"
#include "widgets/ButtonTheme.h"
#include "model/MessungUebernehmenDlg.h"
#include "model/MessungenListe.h"
#include "model/MessungenListeDlg.h"
#include "model/ModelDialogsResource.h"
#include "model/ScanDlg.h"
#include "model/Teilnehmer.h"
#include "model/TeilnehmerListeDlg.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/RealInput.h"
#include "platform/usbio/UsbEmu.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <intrin.h>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace dialoge {

// Stands in for the program's application object. Message boxes raised by the code under test end
// up in meldungen instead of on the screen, and each is answered with IDOK at once. A refused
// input therefore can't block a test, and the test can check the text afterwards.
class CDialogTestApp : public CWinApp
{
public:
    CDialogTestApp() : CWinApp(_T("VELK Dialog Test")) {}
    std::vector<std::string> meldungen;
    // Ignores the box type and help ID. A question asked this way also gets IDOK, so a test that
    // needs a different answer has to drive a real window, as MitDialog does.
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        meldungen.push_back(lpszPrompt);
        return IDOK;
    }
};

// Reads a window's text with at most 1023 characters; anything longer is cut off. The buffer
// starts out empty, so a handle that yields no text gives "" and not stray bytes.
std::string Text(HWND hWnd)
{
    char sz[1024] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

// What a thread timer does with the first visible window of this thread that
// the finder accepts; runs once.
std::function<bool(HWND)> g_Finder;
// Takes the window the finder accepted. AktionsTimer calls it from inside the modal window's own
// message loop, so it runs while f of MitDialog is still waiting.
std::function<void(HWND)> g_Aktion;
// Set as soon as the window was found. Tests assert it after MitDialog, because otherwise a dialog
// that never opened would leave the result variables at their start values without saying why.
BOOL g_bErledigt = FALSE;

// Callback for EnumThreadWindows, which passes the thread's top-level windows. Hidden windows are
// skipped before the finder is asked. The first hit goes into the HWND behind lParam, and FALSE
// ends the search there; without a hit that HWND keeps the NULL the caller gave it.
BOOL CALLBACK Finde(HWND hWnd, LPARAM lParam)
{
    if (::IsWindowVisible(hWnd) && g_Finder(hWnd)) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The timer belongs to no window, so it fires in whichever loop dispatches this thread's messages,
// including a modal dialog's. While no window matches, it returns with the timer still running and
// looks again at the next tick.
void CALLBACK AktionsTimer(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hWnd = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), Finde, reinterpret_cast<LPARAM>(&hWnd));
    if (hWnd == NULL)
        return;
    ::KillTimer(NULL, idEvent);
    // By now the timer is stopped, and it has to be before the action starts. Actions may pump
    // messages themselves, as TippeEcht does, and a live timer would then enter the same action a
    // second time.
    g_bErledigt = TRUE;
    g_Aktion(hWnd);
}

// Runs f (which shows a modal window) while the action waits for the window.
template <class F>
void MitDialog(std::function<bool(HWND)> finder, std::function<void(HWND)> aktion, F f)
{
    g_Finder = std::move(finder);
    g_Aktion = std::move(aktion);
    g_bErledigt = FALSE;
    // Without a window the ID passed in is ignored and the system assigns one, so the returned
    // value is what must be kept for stopping the timer. The globals above are filled first
    // because the first tick may read them at once.
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 20, AktionsTimer);
    // Blocks until the modal window closes. Stopping the timer afterwards matters when no window
    // matched; after a normal run AktionsTimer has already stopped it and the call has no effect.
    f();
    ::KillTimer(NULL, nTimer);
}

// Recognises a dialog by a control it owns, which works in both program languages, unlike
// MitTitel. The ID is captured by value because the returned function is used long after this call
// has ended.
std::function<bool(HWND)> MitControl(int nID)
{
    return [nID](HWND h) { return ::GetDlgItem(h, nID) != NULL; };
}

std::function<bool(HWND)> MitTitel(const char* pszTitel)
{
    // Copied into a string which the lambda then owns, so the finder doesn't depend on how long
    // the caller's text lives.
    std::string strTitel = pszTitel;
    return [strTitel](HWND h) { return Text(h) == strTitel; };
}

// Sends the notification a button would send, without touching the button. It returns after the
// command has been handled, and it moves neither focus nor radio checks; tests that look at those
// use KlickeEcht instead.
void Klick(HWND hDlg, int nID)
{
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nID));
}

// A document with project data of the type, and a parent window for the panes.
class PaneTest : public ::testing::Test
{
protected:
    // Declared before parent, so it is constructed first and destroyed last, and the application
    // object exists for the whole life of the window object.
    CDialogTestApp app;
    CVELKDoc* pDoc = nullptr;
    CWnd parent;

    // Prepares what every test here needs, in this order: the application, the parent window, then
    // a document with data. An ASSERT that fails ends the function early; pDoc is then still
    // nullptr and the delete in TearDown does nothing.
    void SetUp() override
    {
        char szCmd[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmd, SW_SHOWNOACTIVATE));
        SetzeDocDaten(NULL);
        // The parent must be visible because IsWindowVisible looks at all ancestors too. Under a
        // hidden parent, each check that an editor or button is showing would fail.
        ASSERT_TRUE(
            parent.CreateEx(0, AfxRegisterWndClass(0), "pane", WS_POPUP | WS_VISIBLE, 0, 0, 520, 560, NULL, NULL));
        pDoc = new CVELKDoc;
        pDoc->CreateDocDaten(CANTYP_CAN);
    }
    void TearDown() override
    {
        // The window goes first, so anything still a child of it is destroyed while the document
        // exists.
        parent.DestroyWindow();
        delete pDoc;
    }
    // Fetches the data through the document on every call and keeps no pointer, as do the two
    // accessors below. Tests may call CreateDocDaten again, as NodeListButtonsFollowTheCanType
    // does, and then still reach the current data.
    CVELKDocDaten* Daten() { return pDoc->GetDocDaten(); }
    CTeilnehmerListe* Teilnehmer() { return Daten()->GetTeilnehmerListe(); }
    CMessungenListe* Messungen() { return Daten()->GetMessungenListe(); }
};

// Brings a pane up in a fixed order: create the window, register it with the document, fill it,
// show it. If the window can't be created, nothing is registered and FALSE comes back, which the
// tests turn into an immediate stop with ASSERT_TRUE.
template <class TPane>
BOOL Erzeuge(TPane& pane, CWnd* pParent, CVELKDoc* pDoc)
{
    if (!pane.Create(TPane::IDD, pParent))
        return FALSE;
    pDoc->AddDialog(&pane);
    pane.OnInitialUpdate();
    pane.ShowWindow(SW_SHOW);
    return TRUE;
}

HWND Item(CWnd& pane, int nID)
{
    return ::GetDlgItem(pane.m_hWnd, nID);
}

// Typed text: replaces the edit's content as the keyboard does (with EN_CHANGE).
void Tippe(HWND hEdit, const char* pszText)
{
    ::SendMessage(hEdit, EM_SETSEL, 0, -1);
    ::SendMessage(hEdit, EM_REPLACESEL, TRUE, (LPARAM)pszText);
}

// Sends the key straight to the list, so the list needs no keyboard focus and no character message
// follows. The key-up carries the two top bits that Windows sets for a key that was down and is
// now released.
void Taste(CListCtrlEx& liste, UINT vk)
{
    ::SendMessage(liste.m_hWnd, WM_KEYDOWN, vk, 0);
    ::SendMessage(liste.m_hWnd, WM_KEYUP, vk, 0xC0000000);
}

} // namespace dialoge

using namespace dialoge;

namespace dialoge {

// An item of a pane's context menu as the user sees it.
struct MENUPUNKT
{
    // 0 marks a separator. RechtsKlick leaves its three flags false, so a separator is expected as
    // {0, "", false, false, false}.
    UINT nID;
    std::string strText; // before the tab
    bool bKuerzel;       // a shortcut text after the tab
    bool bAktiv;
    bool bIcon;
    // Compares all five members, which is what lets EXPECT_EQ compare whole menus, order included.
    bool operator==(const MENUPUNKT&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MENUPUNKT. Without it a failed menu comparison would show raw bytes.
void PrintTo(const MENUPUNKT& p, std::ostream* os)
{
    *os << "{" << p.nID << " \"" << p.strText << "\" " << p.bKuerzel << p.bAktiv << p.bIcon << "}";
}

// A right click on the list at the row (-1: below the rows) as the list
// reports it: the items of the context menu that opens (none: empty). The
// menu stays open.
std::vector<MENUPUNKT> RechtsKlick(CWnd& pane, CListCtrlEx& liste, int nZeile)
{
    CRect rc;
    CPoint pt;
    if (nZeile >= 0) {
        // The notification built below doesn't change the selection, so the row is selected first,
        // as a real click would do. The row commands, such as delete, then act on the clicked row.
        liste.SelectItem(nZeile, TRUE);
        liste.GetItemRect(nZeile, &rc, LVIR_LABEL);
        pt = rc.CenterPoint();
    } else {
        liste.GetClientRect(&rc);
        // Five pixels above the lower edge of the list. This lies below the rows only as long as
        // the rows don't fill the list.
        pt = CPoint(rc.left + 20, rc.bottom - 5);
    }
    // The notification is put together by hand and sent to the pane, which is the list's parent.
    // iItem of -1 says that no row was hit; ptAction gives the place in the list's client
    // coordinates.
    NMITEMACTIVATE nm = {};
    nm.hdr.hwndFrom = liste.m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)liste.GetDlgCtrlID();
    nm.hdr.code = NM_RCLICK;
    nm.iItem = nZeile;
    nm.ptAction = pt;
    ::SendMessage(pane.m_hWnd, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    std::vector<MENUPUNKT> punkte;
    // Read directly after the send, so the menu must already be open when the pane's handler
    // returns. With no menu open pMenu is NULL, the loop doesn't run and the result is empty.
    CExtPopupMenuWnd* pMenu = g_PopupMenuSite.GetTopMenu();
    for (int i = 0; pMenu != NULL && i < pMenu->ItemGetCount(); i++) {
        // Enabled state and icon are asked for real items only; a separator gets false for both
        // whatever the menu would answer.
        bool bTrenner = pMenu->ItemGetCmdID(i) == 0;
        punkte.push_back({pMenu->ItemGetCmdID(i), (LPCTSTR)pMenu->ItemGetText(i), !pMenu->ItemGetAccelText(i).IsEmpty(),
                          !bTrenner && pMenu->ItemIsEnabled(i), !bTrenner && !pMenu->ItemGetIcon(i).IsEmpty()});
    }
    return punkte;
}

// Chooses an item of the open menu with the keyboard, as the menu's keyboard
// hook gets the keys once the menu has opened, and handles the posted command
// until it has done what it does.
void Waehle(int nPos, const std::function<bool()>& erledigt)
{
    // Waits in steps of 10 ms, at most 1000 of them, until no menu is animated and the menu that
    // takes the input, if there is one, has finished opening. When the limit is reached it goes on
    // anyway, and the checks below decide.
    for (int i = 0; i < 1000; i++) {
        CExtPopupMenuWnd* pInput = g_PopupMenuSite.GetInputMenu();
        if (g_PopupMenuSite.GetAnimatedMenu() == NULL && (pInput == NULL || pInput->IsAnimationFinished()))
            break;
        afxtest::PumpFor(10);
    }
    CExtPopupMenuWnd* pMenu = g_PopupMenuSite.GetTopMenu();
    // Leaves this helper only; the calling test continues. That is why callers check the effect
    // again after Waehle.
    ASSERT_NE(nullptr, pMenu);
    // The position counts from 0 and includes separators. In the measurement menu rename is
    // therefore 3: show, separator, delete, rename.
    pMenu->ItemFocusSet(nPos, false, true);
    CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, VK_RETURN, 1);
    // The command arrives as a posted message after the menu has closed, so an empty menu site
    // alone isn't enough. The wait ends when the menu is gone and the caller's condition holds as
    // well.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return g_PopupMenuSite.IsEmpty() && erledigt(); }));
}

// German is assumed unless VELK_LANG is exactly "en"; an unset variable or another value counts as
// German. The menu tests compare texts only when this returns true.
bool Deutsch()
{
    const char* psz = getenv("VELK_LANG");
    return psz == NULL || strcmp(psz, "en") != 0;
}

} // namespace dialoge

/////////////////////////////////////////////////////////////////////////////
// Node list pane

TEST_F(PaneTest, NodeListAddsRenamesAndDeletesNodes)
{
    // Walks one pane through the life of its nodes: three are added, the middle one is renamed,
    // the last one is deleted, then all. After each step both the project data and the list
    // control are checked, since the pane has to keep the two in agreement.
    CTeilnehmerListeDlg pane(&parent);
    ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
    CListCtrlEx& liste = pane.GetListe();
    EXPECT_EQ(3, liste.GetHeaderCtrl()->GetItemCount());
    EXPECT_TRUE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_NEU)));
    EXPECT_FALSE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_LOESCHEN)));

    // New twice (button), then Insert on the list.
    ::SendMessage(Item(pane, IDC_TEILNEHMERLISTE_NEU), BM_CLICK, 0, 0);
    // Gets an open cell editor out of the way before the next command. TRUE is the closing used
    // for that; the rename loop below passes FALSE, which takes the typed text over and can raise
    // a message.
    pane.GetListe().HideEditors(TRUE);
    ::SendMessage(Item(pane, IDC_TEILNEHMERLISTE_NEU), BM_CLICK, 0, 0);
    pane.GetListe().HideEditors(TRUE);
    Taste(liste, VK_INSERT);
    liste.HideEditors(TRUE);
    ASSERT_EQ(3, Teilnehmer()->GetSize());
    EXPECT_EQ(3, liste.GetItemCount());
    EXPECT_TRUE(pDoc->IsModified());

    // Rename through the name cell's editor: refused characters stay out.
    liste.SelectItem(1, TRUE);
    // Row 1 of three has a neighbour on both sides, so up and down must both be enabled. The last
    // row is checked after the delete further down, where the down button is off.
    EXPECT_EQ(1, Teilnehmer()->GetSelIndex());
    EXPECT_TRUE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_LOESCHEN)));
    EXPECT_TRUE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_HOCH)));
    EXPECT_TRUE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_RUNTER)));
    // The refused cases are compared with this name. That works because the accepted case is the
    // last in the table; a case added behind it would meet a changed name.
    CString strAlt = Teilnehmer()->GetTeilnehmer(1)->GetDisplayName();
    struct Fall
    {
        // The text typed into the cell. For refused texts pszMeldung is the beginning of the
        // expected message, since the full one goes on with the list of allowed characters; the
        // accepted text has nullptr and must raise none.
        const char* pszName;
        BOOL bAngenommen;
        const char* pszMeldung;
    } faelle[] = {
        {"Motor/1", FALSE, "Die eingegebene Bezeichnung enth\xE4lt ung\xFCltige Zeichen."},
        {"", FALSE, "Bitte geben Sie eine Bezeichnung f\xFCr den Teilnehmer ein."},
        {"Motor\tA", FALSE, "Die eingegebene Bezeichnung"},
        {"Motor-1 (\xC4\xDC\xD6 \xB0\xA7 #~@)", TRUE, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pszName);
        // Emptied for each case, so that the one message counted below belongs to this text.
        app.meldungen.clear();
        Taste(liste, VK_F2);
        CEdit* pEdit = liste.GetColumnEdit(0);
        ASSERT_NE(pEdit, nullptr);
        ASSERT_TRUE(pEdit->IsWindowVisible());
        // Put in as a whole and not key by key, so what is tested is the check made when the
        // editor closes.
        pEdit->SetWindowText(f.pszName);
        liste.HideEditors(FALSE);
        if (f.bAngenommen) {
            EXPECT_TRUE(app.meldungen.empty());
            // The editor opens again only on the first node still new (row 0).
            EXPECT_TRUE(!pEdit->IsWindowVisible() || liste.GetEditItem() == 0);
            liste.HideEditors(TRUE);
            EXPECT_STREQ(f.pszName, Teilnehmer()->GetTeilnehmer(1)->GetName());
            EXPECT_STREQ(f.pszName, liste.GetItemText(1, 0));
        } else {
            ASSERT_EQ(1u, app.meldungen.size());
            // Position 0 means the message starts with the expected text; what follows it is left
            // open.
            EXPECT_EQ(0u, app.meldungen[0].find(f.pszMeldung));
            // The cell stays in edit mode with the refused text; the node keeps its name.
            EXPECT_TRUE(pEdit->IsWindowVisible());
            EXPECT_STREQ(strAlt, Teilnehmer()->GetTeilnehmer(1)->GetDisplayName());
            liste.HideEditors(TRUE);
        }
    }
    // The message lists the allowed characters.
    EXPECT_NE(std::string::npos, std::string(CStringEx(IDS_TEILNEHMER_NAME_UNGUELTIG)).find("%s"));

    // Delete the last row: the new last row is selected; then the rest.
    liste.SelectItem(2, TRUE);
    // Deleting row 2 of three leaves rows 0 and 1, so the selection has to move to index 1 in the
    // data and in the list alike.
    Taste(liste, VK_DELETE);
    ASSERT_EQ(2, Teilnehmer()->GetSize());
    EXPECT_EQ(1, Teilnehmer()->GetSelIndex());
    EXPECT_EQ(1, liste.GetSelectedItem());
    EXPECT_FALSE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_RUNTER)));
    ::SendMessage(pane.m_hWnd, WM_COMMAND, ID_TEILNEHMER_ALLE_LOESCHEN, 0);
    EXPECT_EQ(0, Teilnehmer()->GetSize());
    EXPECT_EQ(0, liste.GetItemCount());
    EXPECT_FALSE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_LOESCHEN)));
    // Commands on an empty selection do nothing.
    Taste(liste, VK_DELETE);
    ::SendMessage(Item(pane, IDC_TEILNEHMERLISTE_HOCH), BM_CLICK, 0, 0);
    EXPECT_EQ(0, Teilnehmer()->GetSize());
}

// A selection cleared elsewhere (the one-node view's prompt item) clears the
// pane's row with the next update; the row-bound buttons follow.
TEST_F(PaneTest, NodeListFollowsASelectionClearedElsewhere)
{
    CTeilnehmerListeDlg pane(&parent);
    ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
    CListCtrlEx& liste = pane.GetListe();
    for (int i = 0; i < 3; i++) {
        ::SendMessage(Item(pane, IDC_TEILNEHMERLISTE_NEU), BM_CLICK, 0, 0);
        liste.HideEditors(TRUE);
    }
    liste.SelectItem(1, TRUE);
    ASSERT_EQ(1, Teilnehmer()->GetSelIndex());
    ASSERT_TRUE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_LOESCHEN)));

    // Changes the project data only. The pane learns of it through UpdateAllDialogs, and that is
    // the step under test: the list must drop its row and must not write its old selection back
    // into the data.
    ASSERT_TRUE(Teilnehmer()->SetSelIndex(-1));
    pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
    EXPECT_EQ(-1, liste.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(-1, Teilnehmer()->GetSelIndex());
    EXPECT_FALSE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_LOESCHEN)));
    EXPECT_FALSE(::IsWindowEnabled(Item(pane, IDC_TEILNEHMERLISTE_UMBENENNEN)));
    // Delete on the list now does nothing.
    Taste(liste, VK_DELETE);
    EXPECT_EQ(3, Teilnehmer()->GetSize());

    // The same path the other way: a selection made in the data reaches the list.
    ASSERT_TRUE(Teilnehmer()->SetSelIndex(2));
    pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
    EXPECT_EQ(2, liste.GetSelectedItem());
}

TEST_F(PaneTest, NodeListContextMenuOffersTheCommandsOfTheClickedPlace)
{
    CTeilnehmerListeDlg pane(&parent);
    ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
    CListCtrlEx& liste = pane.GetListe();
    // Without a tester the node scan is offered but disabled.
    const std::vector<MENUPUNKT> aussen = {{1021, "Teilnehmerscan", false, false, true},
                                           {1063, "Teilnehmer einf\xFCgen", true, true, true},
                                           {1150, "Alle Teilnehmer l\xF6schen", false, true, true}};
    // The row menu is built from the items of the empty area, so the shared entries are written
    // once. Delete sits at position 2 and rename at 4, which are the numbers given to Waehle
    // below.
    const std::vector<MENUPUNKT> aufZeile = {
        aussen[0],
        aussen[1],
        {1064, "Teilnehmer l\xF6schen", true, true, true},
        aussen[2],
        {1065, "Umbenennen", true, true, true},
        {1069, "ID-Typ \xE4ndern", true, true, true},
        {1068, "ID \xE4ndern", true, true, true},
    };
    // Takes its list by value and clears the texts in the copy, leaving IDs, order, shortcut,
    // enabled state and icon to be compared.
    auto ohneTexte = [](std::vector<MENUPUNKT> v) {
        for (MENUPUNKT& p : v)
            p.strText.clear();
        return v;
    };
    // With English resources the German texts can't match, so both sides are stripped of them
    // first. The braceless branches work because each EXPECT_EQ is a single statement.
    auto pruefe = [&](const std::vector<MENUPUNKT>& ist, const std::vector<MENUPUNKT>& soll) {
        if (Deutsch())
            EXPECT_EQ(soll, ist);
        else
            EXPECT_EQ(ohneTexte(soll), ohneTexte(ist));
    };

    // Below the rows of an empty list: insert.
    pruefe(RechtsKlick(pane, liste, -1), aussen);
    Waehle(1, [&] { return Teilnehmer()->GetSize() == 1; });
    liste.HideEditors(TRUE);
    ASSERT_EQ(1, Teilnehmer()->GetSize());
    EXPECT_TRUE(pDoc->IsModified());
    // On the row: rename opens the name's editor, delete removes the node.
    pruefe(RechtsKlick(pane, liste, 0), aufZeile);
    // The editor may not exist before it is first opened, so the condition tests for nullptr
    // before it asks whether the editor is visible. Waehle repeats it until it holds.
    Waehle(4, [&] { return liste.GetColumnEdit(0) != nullptr && liste.GetColumnEdit(0)->IsWindowVisible(); });
    CEdit* pEdit = liste.GetColumnEdit(0);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_TRUE(pEdit->IsWindowVisible());
    liste.HideEditors(TRUE);
    // Choosing an item closed the menu, so it is opened again. Its items were compared above and
    // are not looked at here.
    RechtsKlick(pane, liste, 0);
    Waehle(2, [&] { return Teilnehmer()->GetSize() == 0; });
    EXPECT_EQ(0, Teilnehmer()->GetSize());
    EXPECT_EQ(0, liste.GetItemCount());
}

TEST_F(PaneTest, NodeListMovesNodesAndSortsByHeader)
{
    // The nodes exist before the pane does, so the rows come from the pane's first update and not
    // from its buttons. They are named TA, TB and TC.
    for (int i = 0; i < 3; i++) {
        Daten()->AddTeilnehmer(-1);
        Teilnehmer()->GetTeilnehmer(i)->SetName(CString("T") + char('A' + i));
    }
    CTeilnehmerListeDlg pane(&parent);
    ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
    CListCtrlEx& liste = pane.GetListe();
    // Writes each position as data name = list text. "TA=TA TC=TC TB=TB " therefore shows in one
    // string that the order is right and that the list shows the same order as the data.
    auto Reihe = [&]() {
        std::string s;
        for (int i = 0; i < Teilnehmer()->GetSize(); i++)
            s += std::string(Teilnehmer()->GetTeilnehmer(i)->GetName()) + "=" + std::string(liste.GetItemText(i, 0))
                 + " ";
        return s;
    };
    // Down on the second-to-last row: the node lands on the last row, still selected.
    liste.SelectItem(1, TRUE);
    ::SendMessage(Item(pane, IDC_TEILNEHMERLISTE_RUNTER), BM_CLICK, 0, 0);
    // TA TB TC with row 1 moved down gives TA TC TB, and the moved node is now at row 2. From
    // there, two moves up bring TB to row 0: TA TB TC, then TB TA TC.
    EXPECT_EQ("TA=TA TC=TC TB=TB ", Reihe());
    EXPECT_EQ(2, liste.GetSelectedItem());
    ::SendMessage(Item(pane, IDC_TEILNEHMERLISTE_HOCH), BM_CLICK, 0, 0);
    ::SendMessage(Item(pane, IDC_TEILNEHMERLISTE_HOCH), BM_CLICK, 0, 0);
    EXPECT_EQ("TB=TB TA=TA TC=TC ", Reihe());
    EXPECT_EQ(0, liste.GetSelectedItem());
    // Dragged from row 0 before row 3 (the end).
    ::SendMessage(pane.m_hWnd, WM_CLISTCTRLEX_MOVEITEM, 0, 3);
    // The first parameter is the dragged row, the second the row it is dropped in front of. Row 0
    // before 3 turns TB TA TC into TA TC TB, so the moved node ends at index 2, not 3. With three
    // rows, 3 is the largest valid target.
    EXPECT_EQ("TA=TA TC=TC TB=TB ", Reihe());
    EXPECT_EQ(2, Teilnehmer()->GetSelIndex());
    // Out of range: nothing.
    ::SendMessage(pane.m_hWnd, WM_CLISTCTRLEX_MOVEITEM, 0, 4);
    EXPECT_EQ("TA=TA TC=TC TB=TB ", Reihe());

    // Name header twice: key 1, then 2; the identifier header: 5.
    HWND hHeader = liste.GetHeaderCtrl()->m_hWnd;
    // Simulates a header click by sending the header's notification to its parent, the list. The
    // column index is all that varies.
    auto Kopf = [&](int nSpalte) {
        NMHEADERA nm = {};
        nm.hdr.hwndFrom = hHeader;
        nm.hdr.idFrom = 0;
        nm.hdr.code = HDN_ITEMCLICKA;
        nm.iItem = nSpalte;
        ::SendMessage(liste.m_hWnd, WM_NOTIFY, 0, (LPARAM)&nm);
    };
    Kopf(0);
    // In these checks column c gives key 2c+1 on the first click and 2c+2 on the second: column 0
    // gives 1, then 2, and column 2 gives 5. Key 0 stands for the order made by hand.
    EXPECT_EQ(1, Teilnehmer()->GetSortierung());
    EXPECT_EQ("TA=TA TB=TB TC=TC ", Reihe());
    Kopf(0);
    EXPECT_EQ(2, Teilnehmer()->GetSortierung());
    EXPECT_EQ("TC=TC TB=TB TA=TA ", Reihe());
    Kopf(2);
    EXPECT_EQ(5, Teilnehmer()->GetSortierung());
    // A move makes the user's order count again.
    ::SendMessage(pane.m_hWnd, WM_CLISTCTRLEX_MOVEITEM, 2, 0);
    EXPECT_EQ(0, Teilnehmer()->GetSortierung());
}

TEST_F(PaneTest, NodeListButtonsFollowTheCanType)
{
    struct Fall
    {
        // Each row is one bus type. bIDTyp says whether the button for the identifier kind is
        // shown, which holds for plain CAN alone, and pszID is the caption of the button beside
        // it.
        int nTyp;
        BOOL bIDTyp;
        const char* pszID;
    } faelle[] = {
        {CANTYP_CAN, TRUE, "&ID"},
        {CANTYP_CANOPEN, FALSE, "&ID"},
        {CANTYP_DEVICENET, FALSE, "&ID"},
        {CANTYP_J1939, FALSE, "&SA"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nTyp);
        // Replaces the project data for each type. The pane is local to the loop body, so the pane
        // of the previous type is gone before this runs.
        pDoc->CreateDocDaten(f.nTyp);
        Daten()->AddTeilnehmer(-1);
        CTeilnehmerListeDlg pane(&parent);
        ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
        HWND hIDTyp = Item(pane, IDC_TEILNEHMERLISTE_IDTYP), hID = Item(pane, IDC_TEILNEHMERLISTE_ID);
        EXPECT_EQ(f.bIDTyp, ::IsWindowVisible(hIDTyp));
        EXPECT_EQ(f.pszID, Text(hID));
        RECT rcIDTyp, rcID;
        ::GetWindowRect(hIDTyp, &rcIDTyp);
        ::GetWindowRect(hID, &rcID);
        // Where the first button is hidden, the identifier button takes its place and both left
        // edges are equal. Where it is shown, the identifier button stands to its right.
        EXPECT_EQ(f.bIDTyp, rcID.left > rcIDTyp.left);
        EXPECT_EQ(!f.bIDTyp, rcID.left == rcIDTyp.left);
        // The identifier editor takes the type's limits.
        pane.GetListe().SelectItem(0, TRUE);
        ::SendMessage(hID, BM_CLICK, 0, 0);
        // The place of the identifier column depends on the type, so the list column is asked from
        // the data and not written as a fixed number.
        CEditReplace* pEdit = pane.GetListe().GetColumnReplaceEdit(Daten()->GetTeilnehmerListSpalte(2));
        ASSERT_NE(pEdit, nullptr);
        EXPECT_TRUE(pEdit->IsWindowVisible());
        // The limits are taken from the node itself, so the test checks that editor and node agree
        // and needs no table of limits per type.
        EXPECT_EQ(Teilnehmer()->GetTeilnehmer(0)->GetMaxID(), pEdit->GetMax());
        EXPECT_EQ(Teilnehmer()->GetTeilnehmer(0)->GetMinID(), pEdit->GetMin());
        pane.GetListe().HideEditors(TRUE);
    }
}

TEST_F(PaneTest, NodeListDetachesFromTheDocumentWhenDestroyed)
{
    {
        // The inner block ends the life of the pane object before the count is checked. The
        // document must by then no longer hold a pointer to it.
        CTeilnehmerListeDlg pane(&parent);
        ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
        EXPECT_EQ(1, pDoc->GetDialogCount());
        // A node added elsewhere reaches the pane with the document's update.
        Daten()->AddTeilnehmer(-1);
        // Adding to the data alone doesn't fill the list; the row appears with this update, which
        // also shows that the pane was registered.
        pDoc->UpdateAllDialogs(NULL, 1, NULL, FALSE);
        EXPECT_EQ(1, pane.GetListe().GetItemCount());
        pane.DestroyWindow();
    }
    EXPECT_EQ(0, pDoc->GetDialogCount());
}

namespace {
// Collects pairs of control ID and text ID. It is a global because the lambda set as the hook
// captures nothing.
std::vector<std::pair<int, UINT>> g_Tips;
} // namespace

TEST_F(PaneTest, PanesGiveTheirControlsToolTips)
{
    g_Tips.clear();
    // Has to be set before the panes are created, because they report their tips while they come
    // up. It is reset after the block, otherwise panes of later tests would go on writing here.
    g_pfnPaneToolTip = [](CWnd* pWnd, UINT nText) { g_Tips.push_back({pWnd->GetDlgCtrlID(), nText}); };
    {
        CTeilnehmerListeDlg knoten(&parent);
        ASSERT_TRUE(Erzeuge(knoten, &parent, pDoc));
        CMessungenListeDlg messungen(&parent);
        ASSERT_TRUE(Erzeuge(messungen, &parent, pDoc));
    }
    g_pfnPaneToolTip = NULL;
    // The order counts: first the seven buttons of the node pane, then the four entries of the
    // measurement pane. IDs 1064 and 1065 occur in both, each time with a different text, so the
    // comparison can't be made by ID alone.
    const std::vector<std::pair<int, UINT>> erwartet = {
        {1063, 634}, {1064, 635}, {1065, 625}, {1069, 633}, {1068, 626}, {1066, 627},
        {1067, 628}, {1061, 609}, {1064, 613}, {1065, 612}, {1062, 624},
    };
    EXPECT_EQ(erwartet, g_Tips);
    // The texts exist in the program's strings.
    for (const auto& t : erwartet)
        EXPECT_FALSE(CStringEx(t.second).IsEmpty()) << t.second;
}

/////////////////////////////////////////////////////////////////////////////
// Measurement list pane

namespace {

// Stores a measurement as the program would hold it: a fresh ID, the list entry, then the objects
// for the nodes. Nodes must be added before if they are to be part of it. Each time stamp is the
// base value plus the ID, so measurements lie one second apart and sorting by date has no ties.
DWORD Messung(CVELKDocDaten* pDaten, int nArt, const char* pszOrt, const char* pszKommentar)
{
    CMessungenListe* pListe = pDaten->GetMessungenListe();
    DWORD dwID = pListe->GetNeueMessungID();
    _STRUCT_MESSUNG_INTERN m{dwID, nArt, pszKommentar, pszOrt, _STRUCT_ZEITSTEMPEL{1700000000 + (int)dwID, 0}};
    pListe->AddMessung(m);
    pDaten->GetTeilnehmerListe()->CreateMessObjekte(dwID, nArt);
    return dwID;
}

// The view numbers passed to the pane's switch hook. Tests clear it before they set the hook.
std::vector<UINT> g_Ansichten;

} // namespace

// A new project already holds one measurement, the standard one in row 0. It can't be deleted or
// renamed, and its comment field shows string 436 read-only. The buttons and the keys have to
// respect that separately, so both are tried.
TEST_F(PaneTest, MeasurementListWithOnlyTheStandardMeasurement)
{
    CMessungenListeDlg pane(&parent);
    ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
    CListCtrlEx& liste = pane.GetListe();
    ASSERT_EQ(1, liste.GetItemCount());
    EXPECT_EQ(0, liste.GetSelectedItem());
    EXPECT_FALSE(::IsWindowEnabled(Item(pane, IDC_MESSUNGENLISTE_LOESCHEN)));
    EXPECT_FALSE(::IsWindowEnabled(Item(pane, IDC_MESSUNGENLISTE_UMBENENNEN)));
    HWND hKommentar = Item(pane, IDC_MESSUNGENLISTE_KOMMENTAR);
    EXPECT_EQ(std::string(CStringEx(436u)), Text(hKommentar));
    EXPECT_TRUE(::GetWindowLong(hKommentar, GWL_STYLE) & ES_READONLY);
    // Cleared here so that the last check of the test sees only what the two keys did.
    pDoc->SetModifiedFlag(FALSE);
    Taste(liste, VK_DELETE);
    Taste(liste, VK_F2);
    EXPECT_EQ(1, liste.GetItemCount());
    EXPECT_EQ(1, Messungen()->GetCount());
    // The editor is made on demand. Both no editor and a hidden one mean that F2 opened nothing.
    CEdit* pEdit = liste.GetColumnEdit(1);
    EXPECT_TRUE(pEdit == NULL || !pEdit->IsWindowVisible());
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(PaneTest, MeasurementListContextMenuOnlyOnStoredMeasurements)
{
    DWORD dw1 = Messung(Daten(), 1, "Halle B", "erste");
    CMessungenListeDlg pane(&parent);
    ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
    CListCtrlEx& liste = pane.GetListe();
    ASSERT_EQ(2, liste.GetItemCount());
    // Not on the standard measurement, not below the rows.
    EXPECT_TRUE(RechtsKlick(pane, liste, 0).empty());
    EXPECT_TRUE(RechtsKlick(pane, liste, -1).empty());
    // The separator counts as an item, which is why rename is chosen with position 3 below.
    std::vector<MENUPUNKT> soll = {{1328, "Messung anzeigen", true, true, false},
                                   {0, "", false, false, false},
                                   {1064, "Messung l\xF6schen", true, true, true},
                                   {1065, "Messort umbenennen", true, true, true}};
    std::vector<MENUPUNKT> ist = RechtsKlick(pane, liste, 1);
    // With English resources the texts are blanked on both sides, and the rest of the items is
    // still compared.
    if (!Deutsch())
        for (auto* v : {&soll, &ist})
            for (MENUPUNKT& p : *v)
                p.strText.clear();
    EXPECT_EQ(soll, ist);
    // Show switches to the measurement's view; rename opens the location's editor.
    g_Ansichten.clear();
    // Takes the place of the program's view switch for this test. It is set back to NULL below so
    // that later tests don't record into the list.
    CMessungenListeDlg::g_pfnSwitchView = [](UINT n) { g_Ansichten.push_back(n); };
    Waehle(0, [] { return !g_Ansichten.empty(); });
    EXPECT_EQ(std::vector<UINT>{149}, g_Ansichten);
    // Slot 1 is the current measurement of the view that is switched to. Slot 0 is a different
    // one: it follows the row selected in the pane, as the sorting test checks.
    EXPECT_EQ(dw1, Messungen()->GetAktuelleMessungID(1));
    CMessungenListeDlg::g_pfnSwitchView = NULL;
    RechtsKlick(pane, liste, 1);
    Waehle(3, [&] { return liste.GetColumnEdit(1) != nullptr && liste.GetColumnEdit(1)->IsWindowVisible(); });
    CEdit* pEdit = liste.GetColumnEdit(1);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_TRUE(pEdit->IsWindowVisible());
    liste.HideEditors(TRUE);
}

// An update selects the current measurement's row and scrolls to it only
// when another row was selected: a list the user scrolled stays where it is.
TEST_F(PaneTest, MeasurementListScrollsOnlyToANewlySelectedRow)
{
    DWORD dwLetzte = 0;
    for (int i = 0; i < 40; i++)
        dwLetzte = Messung(Daten(), 1, "Halle", "");
    // Without sorting the rows stay in the order they were added, so the last measurement is the
    // last row: 40 measurements and the standard one make 41 rows, the last with index 40.
    Messungen()->SetSortierung(0);
    CMessungenListeDlg pane(&parent);
    ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
    CListCtrlEx& liste = pane.GetListe();
    ASSERT_EQ(41, liste.GetItemCount());
    ASSERT_EQ(0, liste.GetSelectedItem());
    // Makes sure that the list can't show everything, for otherwise row 40 would be visible
    // without any scrolling and the test would prove nothing.
    ASSERT_LT(liste.GetCountPerPage(), 30);

    // Scrolls by pixels. How many rows that makes depends on the row height, so the test reads the
    // top row afterwards and only requires that it moved.
    liste.Scroll(CSize(0, 20 * 16));
    const int nOben = liste.GetTopIndex();
    ASSERT_GT(nOben, 0);
    pane.OnUpdate(NULL, 0, NULL);
    EXPECT_EQ(0, liste.GetSelectedItem());
    EXPECT_EQ(nOben, liste.GetTopIndex()) << "the selected row is the current one: no scrolling";

    liste.EnsureVisible(0, FALSE);
    ASSERT_EQ(0, liste.GetTopIndex());
    // Changes the data without telling the pane, so the following update is the one that has to
    // notice the new row and scroll to it.
    Messungen()->SetAktuelleMessungID(0, dwLetzte);
    ASSERT_EQ(dwLetzte, Messungen()->GetAktuelleMessungID(0));
    pane.OnUpdate(NULL, 0, NULL);
    EXPECT_EQ(40, liste.GetSelectedItem());
    // Top row plus rows per page is the first index behind the visible part; above 40 means that
    // row 40 is in view.
    EXPECT_GT(liste.GetTopIndex() + liste.GetCountPerPage(), 40) << "a newly selected row is scrolled into view";
}

TEST_F(PaneTest, MeasurementListSortsRenamesShowsAndDeletes)
{
    DWORD dw1 = Messung(Daten(), 1, "Halle B", "erste");
    DWORD dw2 = Messung(Daten(), 2, "Halle A", "zweite");
    CMessungenListeDlg pane(&parent);
    ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
    CListCtrlEx& liste = pane.GetListe();
    ASSERT_EQ(3, liste.GetItemCount());
    HWND hKommentar = Item(pane, IDC_MESSUNGENLISTE_KOMMENTAR);

    // Select the first stored measurement: comment editable, buttons on.
    liste.SelectItem(1, TRUE);
    EXPECT_EQ(dw1, Messungen()->GetAktuelleMessungID(0));
    EXPECT_EQ("erste", Text(hKommentar));
    EXPECT_FALSE(::GetWindowLong(hKommentar, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(::IsWindowEnabled(Item(pane, IDC_MESSUNGENLISTE_LOESCHEN)));
    // The comment is stored with every change of the text, so it is already in the measurement
    // here, with the focus still unmoved.
    Tippe(hKommentar, "neu");
    _STRUCT_MESSUNG_INTERN m;
    ASSERT_TRUE(Messungen()->GetMessungByID(dw1, m));
    EXPECT_STREQ("neu", m.strKommentar);

    // "Messort" header twice: 3 then 4; the row order follows.
    HWND hHeader = liste.GetHeaderCtrl()->m_hWnd;
    // The same simulated header click as in the node list test: a notification from the header to
    // the list.
    auto Kopf = [&](int nSpalte) {
        NMHEADERA nm = {};
        nm.hdr.hwndFrom = hHeader;
        nm.hdr.code = HDN_ITEMCLICKA;
        nm.iItem = nSpalte;
        ::SendMessage(liste.m_hWnd, WM_NOTIFY, 0, (LPARAM)&nm);
    };
    // The header draws the arrow of the sort column (new measurements sort by date, newest first).
    ASSERT_EQ(6, Messungen()->GetSortierung());
    EXPECT_EQ("2 down", SortPfeil(liste));
    Kopf(1);
    EXPECT_EQ(3, Messungen()->GetSortierung());
    // Row 0 is the standard measurement, which sorting leaves on top, so the sorted ones start at
    // row 1. Ascending puts Halle A, dw2, there; the second click turns the order round and brings
    // dw1.
    EXPECT_EQ(dw2, (DWORD)liste.GetItemData(1));
    EXPECT_EQ("1 up", SortPfeil(liste));
    Kopf(1);
    EXPECT_EQ(4, Messungen()->GetSortierung());
    EXPECT_EQ(dw1, (DWORD)liste.GetItemData(1));
    EXPECT_EQ("1 down", SortPfeil(liste));
    Kopf(2);
    EXPECT_EQ("2 up", SortPfeil(liste));
    // Column 2 was clicked in between, so column 1 starts again with ascending; it takes two
    // clicks to get back to key 4.
    Kopf(1);
    Kopf(1);
    ASSERT_EQ(4, Messungen()->GetSortierung());

    // Rename the location while sorted by it: key 0, the row stays.
    int r = liste.GetSelectedItem();
    // The selection has followed dw1 through all the sorting. The row is kept in r because it must
    // be the same after the rename.
    ASSERT_EQ(dw1, (DWORD)liste.GetItemData(r));
    Taste(liste, VK_F2);
    CEdit* pEdit = liste.GetColumnEdit(1);
    ASSERT_NE(pEdit, nullptr);
    ASSERT_TRUE(pEdit->IsWindowVisible());
    pEdit->SetWindowText("Halle Z");
    liste.HideEditors(FALSE);
    EXPECT_STREQ("Halle Z", Messungen()->GetMessort(dw1));
    // A new name under an active sort would make the row jump away from the user. Key 0 keeps the
    // present order, and the header then shows no arrow.
    EXPECT_EQ(0, Messungen()->GetSortierung());
    EXPECT_EQ(dw1, (DWORD)liste.GetItemData(r));
    EXPECT_EQ("none", SortPfeil(liste));

    // Double click: in the date column nothing, in the type column the view switch.
    g_Ansichten.clear();
    CMessungenListeDlg::g_pfnSwitchView = [](UINT n) { g_Ansichten.push_back(n); };
    RECT rcItem;
    liste.GetItemRect(r, &rcItem, LVIR_BOUNDS);
    // The middle of the row, so only the x position decides the column: 300 lies in the date
    // column, 10 in the type column.
    int y = (rcItem.top + rcItem.bottom) / 2;
    ::SendMessage(liste.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, y));
    EXPECT_TRUE(g_Ansichten.empty());
    ::SendMessage(liste.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, y));
    ASSERT_EQ(1u, g_Ansichten.size());
    EXPECT_EQ(149u, g_Ansichten[0]);
    EXPECT_EQ(dw1, Messungen()->GetAktuelleMessungID(1));
    CMessungenListeDlg::g_pfnSwitchView = NULL;

    // Delete: No keeps it, Yes removes it and its objects.
    for (int nAntwort : {IDNO, IDYES}) {
        // No comes first, since the second round needs the measurement to be still there.
        // MitDialog waits for the question by its title and answers with the button of this round.
        MitDialog(
            MitTitel("Hinweis: Messung l\xF6schen"), [nAntwort](HWND h) { Klick(h, nAntwort); },
            [&]() { Taste(liste, VK_DELETE); });
        EXPECT_TRUE(g_bErledigt);
        // Three are the standard measurement and the two stored ones; after Yes two are left.
        EXPECT_EQ(nAntwort == IDYES ? 2 : 3, Messungen()->GetCount());
        EXPECT_EQ(nAntwort == IDYES ? 2 : 3, liste.GetItemCount());
    }
    EXPECT_FALSE(Messungen()->GetMessungByID(dw1, m));
    // The node's object was made by CreateMessObjekte in Messung. It has to go together with the
    // list entry, or it would be left without a measurement.
    EXPECT_EQ(nullptr, Teilnehmer()->GetOnlineTriggerTeilnehmer()->GetMessObjektByID(dw1));
}

/////////////////////////////////////////////////////////////////////////////
// Take-over dialog

class UebernehmenTest : public PaneTest
{
protected:
    std::unique_ptr<CVELKModell> pModell;
    // Tells the model which document is current. It is a member of the test, so it outlives the
    // model, which TearDown deletes first.
    class CHost : public CVELKModellHost
    {
    public:
        CVELKDoc* pDoc = nullptr;
        CVELKDoc* GetDocument() override { return pDoc; }
    } host;

    void SetUp() override
    {
        // The base creates the document, so it must run before the host is given its pointer.
        // TearDown goes the opposite way.
        PaneTest::SetUp();
        host.pDoc = pDoc;
        pModell.reset(new CVELKModell);
        pModell->SetHost(&host);
        g_pVELKModell = pModell.get();
        Daten()->AddTeilnehmer(-1);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the model is deleted, so nothing can reach the
        // model through it during the deletion or afterwards.
        g_pVELKModell = NULL;
        pModell.reset();
        PaneTest::TearDown();
    }
};

// The user's pointer on a control of the dialog: a radio button on its box,
// anything else in its middle; waits until the click has been handled.
void KlickeEcht(HWND hDlg, int nID)
{
    // Works in screen coordinates with the real pointer, so the dialog has to be visible and
    // uncovered. Unlike Klick, this moves the focus and sets radio checks the way a user's click
    // does.
    HWND hControl = ::GetDlgItem(hDlg, nID);
    RECT rc;
    ::GetWindowRect(hControl, &rc);
    // The control is asked for its kind. A radio button is hit 6 pixels from its left edge, where
    // the box is, because the control can be much wider than its text.
    const bool bRadio = (::SendMessage(hControl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
    realinput::Click(POINT{bRadio ? rc.left + 6 : (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

// Text typed on the keyboard into the control that has the focus.
void TippeEcht(const char* pszText)
{
    realinput::TypeChars(pszText);
    // The condition is never true, so this pumps for its full time limit and gives the typed keys
    // time to arrive in the control.
    afxtest::PumpUntil([] { return false; }, 60);
}

bool Gesetzt(HWND hDlg, int nID)
{
    return ::SendMessage(::GetDlgItem(hDlg, nID), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// What the dialog shows of its two modes.
struct MODUSBILD
{
    // One snapshot of the dialog's two modes. Comparing it as a whole also catches both buttons
    // being checked, or controls of the mode that isn't chosen staying enabled.
    bool bNeu, bVorhanden;                         // the radio buttons' checks
    bool bTextNeu, bOrt, bTextVorhanden, bMessung; // enabled
    bool operator==(const MODUSBILD&) const = default;
};

void PrintTo(const MODUSBILD& b, std::ostream* os)
{
    *os << "{checked " << b.bNeu << b.bVorhanden << ", enabled " << b.bTextNeu << b.bOrt << b.bTextVorhanden
        << b.bMessung << "}";
}

MODUSBILD Modusbild(HWND h)
{
    // Turns the BOOL into a bool, since braces would not allow the narrowing conversion in the
    // initialiser below.
    auto an = [h](int nID) { return ::IsWindowEnabled(::GetDlgItem(h, nID)) != FALSE; };
    return MODUSBILD{Gesetzt(h, IDC_UEBERNEHMEN_NEU),    Gesetzt(h, IDC_UEBERNEHMEN_VORHANDEN),
                     an(IDC_UEBERNEHMEN_TEXT_NEU),       an(IDC_UEBERNEHMEN_MESSORT),
                     an(IDC_UEBERNEHMEN_TEXT_VORHANDEN), an(IDC_UEBERNEHMEN_MESSUNG)};
}

// In the order of the members: the two checks, then the enabled states of explanation and location
// for a new measurement, and of explanation and choice for an existing one.
const MODUSBILD g_ModusNeu{true, false, true, true, false, false};
const MODUSBILD g_ModusVorhanden{false, true, false, false, true, true};

TEST_F(UebernehmenTest, NewMeasurementAtATypedLocation)
{
    Messung(Daten(), MESSART_QUALITAETSFAKTOR, "Halle 1", "alt");
    // The action only collects values, and the checks follow after the dialog has closed. A
    // failing ASSERT inside the action would leave just the lambda, and the dialog would stay open
    // with nobody to close it.
    std::string strUhr, strKommentarVorhanden, strKommentarNeu;
    MODUSBILD bildVorhanden{}, bildNeu{};
    BOOL bVorhandenAn = TRUE;
    BOOL bOK = FALSE;
    MitDialog(
        MitControl(IDC_UEBERNEHMEN_RAHMEN),
        [&](HWND h) {
            strUhr = Text(::GetDlgItem(h, IDC_UEBERNEHMEN_UHR));
            bVorhandenAn = ::IsWindowEnabled(::GetDlgItem(h, IDC_UEBERNEHMEN_VORHANDEN));
            KlickeEcht(h, IDC_UEBERNEHMEN_MESSORT);
            TippeEcht("Schrank 4");
            KlickeEcht(h, IDC_UEBERNEHMEN_KOMMENTAR);
            TippeEcht("neu gemessen");
            // The other mode and back keeps the typed comment.
            KlickeEcht(h, IDC_UEBERNEHMEN_VORHANDEN);
            bildVorhanden = Modusbild(h);
            strKommentarVorhanden = Text(::GetDlgItem(h, IDC_UEBERNEHMEN_KOMMENTAR));
            KlickeEcht(h, IDC_UEBERNEHMEN_NEU);
            bildNeu = Modusbild(h);
            strKommentarNeu = Text(::GetDlgItem(h, IDC_UEBERNEHMEN_KOMMENTAR));
            KlickeEcht(h, IDOK);
        },
        [&]() { bOK = Daten()->StandardmessungUebernehmen(MESSART_QUALITAETSFAKTOR, 1); });
    ASSERT_TRUE(g_bErledigt);
    EXPECT_EQ(g_ModusVorhanden, bildVorhanden);
    EXPECT_EQ("alt", strKommentarVorhanden);
    EXPECT_EQ(g_ModusNeu, bildNeu);
    EXPECT_EQ("neu gemessen", strKommentarNeu);
    EXPECT_TRUE(bOK);
    EXPECT_TRUE(bVorhandenAn);
    // Only the first ten characters are compared, so a clock that has moved on in the later part
    // of the text does no harm.
    EXPECT_EQ(std::string(FormatDatumUhrzeit(GetAktuellerZeitstempel(), FALSE)).substr(0, 10), strUhr.substr(0, 10));
    ASSERT_EQ(3, Messungen()->GetCount());
    DWORD dwNeu = Messungen()->GetAktuelleMessungID(1);
    // The stored measurement got ID 1, so the new one has 2. It also becomes the current one of
    // slot 1, which was passed to the call.
    EXPECT_EQ(2u, dwNeu);
    _STRUCT_MESSUNG_INTERN m;
    ASSERT_TRUE(Messungen()->GetMessungByID(dwNeu, m));
    EXPECT_STREQ("Schrank 4", m.strMessort);
    EXPECT_STREQ("neu gemessen", m.strKommentar);
    EXPECT_EQ(MESSART_QUALITAETSFAKTOR, m.nArt);
    // The choice is remembered as the dialog left it: its location text is
    // only read by the dialog, never changed.
    EXPECT_STREQ("", Daten()->GetMessungUebernehmen().strName);
    // Mode 0 is a new measurement and mode 1 an existing one, as the next test shows.
    EXPECT_EQ(0u, Daten()->GetMessungUebernehmen().dwModus);
}

// The existing measurement chosen with the pointer: the dialog shows that
// mode alone, and OK takes the values over into that measurement with its
// comment as edited; no new measurement is made.
TEST_F(UebernehmenTest, TakeOverIntoAnExistingMeasurement)
{
    Messung(Daten(), MESSART_QUALITAETSFAKTOR, "Halle 1", "alt");
    // The first ID given out in a fresh project, the one Messung returned above.
    const DWORD dwAlt = 1;
    MODUSBILD bild{};
    BOOL bOK = FALSE;
    MitDialog(
        MitControl(IDC_UEBERNEHMEN_RAHMEN),
        [&](HWND h) {
            KlickeEcht(h, IDC_UEBERNEHMEN_VORHANDEN);
            bild = Modusbild(h);
            KlickeEcht(h, IDC_UEBERNEHMEN_KOMMENTAR);
            TippeEcht("X");
            KlickeEcht(h, IDOK);
        },
        [&]() { bOK = Daten()->StandardmessungUebernehmen(MESSART_QUALITAETSFAKTOR, 1); });
    ASSERT_TRUE(g_bErledigt);
    EXPECT_EQ(g_ModusVorhanden, bild);
    EXPECT_TRUE(bOK);
    // The standard measurement and the existing one: nothing was added.
    EXPECT_EQ(2, Messungen()->GetCount());
    EXPECT_EQ(dwAlt, Messungen()->GetAktuelleMessungID(1));
    _STRUCT_MESSUNG_INTERN m;
    ASSERT_TRUE(Messungen()->GetMessungByID(dwAlt, m));
    EXPECT_STREQ("Halle 1", m.strMessort);
    EXPECT_EQ(1u, Daten()->GetMessungUebernehmen().dwModus);
    EXPECT_EQ(dwAlt, Daten()->GetMessungUebernehmen().dwMessungID);
    // The click put the caret behind the stored comment.
    EXPECT_NE(std::string(m.strKommentar).find('X'), std::string::npos) << m.strKommentar;
    EXPECT_EQ(0, std::string(m.strKommentar).find("alt")) << m.strKommentar;
}

TEST_F(UebernehmenTest, CancelChangesNothingAndAnEmptyKindOffersOnlyANewMeasurement)
{
    Messung(Daten(), MESSART_QUALITAETSFAKTOR, "Halle 1", "alt");
    BOOL bVorhandenAn = TRUE, bNeuGesetzt = FALSE;
    // Starts with the opposite of the expected answer, so the FALSE checked below must come from
    // the call. The two flags above are set up in the same way.
    BOOL bOK = TRUE;
    MitDialog(
        MitControl(IDC_UEBERNEHMEN_RAHMEN),
        [&](HWND h) {
            bVorhandenAn = ::IsWindowEnabled(::GetDlgItem(h, IDC_UEBERNEHMEN_VORHANDEN));
            bNeuGesetzt = ::SendMessage(::GetDlgItem(h, IDC_UEBERNEHMEN_NEU), BM_GETCHECK, 0, 0) == BST_CHECKED;
            // The location combo offers the stored locations.
            EXPECT_EQ(1, ::SendMessage(::GetDlgItem(h, IDC_UEBERNEHMEN_MESSORT), CB_GETCOUNT, 0, 0));
            ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
        },
        [&]() { bOK = Daten()->StandardmessungUebernehmen(MESSART_STOERABSTAND, 3); });
    // The stored measurement is of another kind than the one taken over here. For this kind there
    // is none to choose, so the second mode is disabled and the first one is set.
    ASSERT_TRUE(g_bErledigt);
    EXPECT_FALSE(bOK);
    EXPECT_FALSE(bVorhandenAn);
    EXPECT_TRUE(bNeuGesetzt);
    EXPECT_EQ(2, Messungen()->GetCount());
    EXPECT_EQ(0u, Messungen()->GetAktuelleMessungID(3));
}

// Locations that differ in case only are two locations: each is offered, and
// the remembered one is chosen by its exact text.
TEST_F(UebernehmenTest, LocationsDifferingInCaseAreOfferedApart)
{
    // Halle a is stored under two kinds, but the combo must offer it once. Together with Halle A
    // this gives two entries, not three.
    Messung(Daten(), MESSART_QUALITAETSFAKTOR, "Halle a", "");
    Messung(Daten(), MESSART_STOERABSTAND, "Halle a", "");
    _STRUCT_MESSUNG_UEBERNEHMEN wahl{0, "Halle A", 0};
    // This overload takes the choice directly and shows no dialog. It stores a measurement at
    // Halle A and leaves that name as the remembered choice, which the dialog opened below has to
    // find again.
    ASSERT_TRUE(Daten()->StandardmessungUebernehmen(wahl, "Halle A", "", MESSART_QUALITAETSFAKTOR, 1));
    std::vector<std::string> orte;
    std::string strGewaehlt;
    MitDialog(
        MitControl(IDC_UEBERNEHMEN_RAHMEN),
        [&](HWND h) {
            HWND hOrt = ::GetDlgItem(h, IDC_UEBERNEHMEN_MESSORT);
            char sz[64];
            for (int i = 0; i < (int)::SendMessage(hOrt, CB_GETCOUNT, 0, 0); i++) {
                ::SendMessage(hOrt, CB_GETLBTEXT, i, (LPARAM)sz);
                orte.push_back(sz);
            }
            int nSel = (int)::SendMessage(hOrt, CB_GETCURSEL, 0, 0);
            if (nSel >= 0 && ::SendMessage(hOrt, CB_GETLBTEXT, nSel, (LPARAM)sz) != CB_ERR)
                strGewaehlt = sz;
            ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
        },
        [&]() { Daten()->StandardmessungUebernehmen(MESSART_QUALITAETSFAKTOR, 1); });
    ASSERT_TRUE(g_bErledigt);
    // The order in the combo isn't part of the test, so the names are sorted; capital letters come
    // before small ones.
    std::sort(orte.begin(), orte.end());
    EXPECT_EQ((std::vector<std::string>{"Halle A", "Halle a"}), orte);
    EXPECT_EQ("Halle A", strGewaehlt);
}

// Choosing a mode by clicking its button: a new measurement takes the focus
// to the location; the existing measurement leaves it on the button.
TEST_F(UebernehmenTest, ClickedModeMovesTheFocusOnlyForANewMeasurement)
{
    Messung(Daten(), MESSART_QUALITAETSFAKTOR, "Halle 1", "eins");
    BOOL bStartImOrt = FALSE, bNeuImOrt = FALSE, bMessungAn = FALSE;
    bool bNeuGeloescht = false, bVorhandenGeloescht = false;
    HWND hVorhanden = NULL, hFokusVorhanden = NULL;
    MitDialog(
        MitControl(IDC_UEBERNEHMEN_RAHMEN),
        [&](HWND h) {
            HWND hOrt = ::GetDlgItem(h, IDC_UEBERNEHMEN_MESSORT);
            // The focus may be in the combo itself or in its edit field, which is a child window,
            // and both count as being in the location.
            auto ImOrt = [hOrt] { return ::GetFocus() == hOrt || ::IsChild(hOrt, ::GetFocus()); };
            // Waits after the click until the button reports its check. The focus is read only
            // then, when the dialog has handled the change of mode.
            auto Klicke = [h](int nID) {
                KlickeEcht(h, nID);
                HWND hKnopf = ::GetDlgItem(h, nID);
                afxtest::PumpUntil([hKnopf] { return ::SendMessage(hKnopf, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000);
            };
            hVorhanden = ::GetDlgItem(h, IDC_UEBERNEHMEN_VORHANDEN);
            bStartImOrt = ImOrt();
            Klicke(IDC_UEBERNEHMEN_VORHANDEN);
            bNeuGeloescht = !Gesetzt(h, IDC_UEBERNEHMEN_NEU);
            bMessungAn = ::IsWindowEnabled(::GetDlgItem(h, IDC_UEBERNEHMEN_MESSUNG));
            hFokusVorhanden = ::GetFocus();
            Klicke(IDC_UEBERNEHMEN_NEU);
            bVorhandenGeloescht = !Gesetzt(h, IDC_UEBERNEHMEN_VORHANDEN);
            bNeuImOrt = ImOrt();
            ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
        },
        [&]() { Daten()->StandardmessungUebernehmen(MESSART_QUALITAETSFAKTOR, 1); });
    ASSERT_TRUE(g_bErledigt);
    EXPECT_TRUE(bStartImOrt);
    EXPECT_TRUE(bNeuGeloescht);
    EXPECT_TRUE(bVorhandenGeloescht);
    EXPECT_TRUE(bMessungAn);
    // The button that was clicked keeps the focus. The location has lost it, though it had it at
    // the start.
    EXPECT_EQ(hVorhanden, hFokusVorhanden);
    EXPECT_TRUE(bNeuImOrt);
}

// The two explanations are the program's own labels (the system's static
// would not take the looks' text colours).
TEST_F(UebernehmenTest, ExplanationsAreTheProgramsLabels)
{
    bool abPlus[2] = {};
    std::string strNeu;
    MitDialog(
        MitControl(IDC_UEBERNEHMEN_RAHMEN),
        [&](HWND h) {
            // The permanent handle map knows only windows with an attached C++ object. A plain
            // system static gives NULL there, and the cast keeps NULL, so the flag stays false for
            // it.
            const int ids[2] = {IDC_UEBERNEHMEN_TEXT_NEU, IDC_UEBERNEHMEN_TEXT_VORHANDEN};
            for (int i = 0; i < 2; i++)
                abPlus[i] = DYNAMIC_DOWNCAST(CStaticPlus, CWnd::FromHandlePermanent(::GetDlgItem(h, ids[i]))) != NULL;
            if (auto* p = DYNAMIC_DOWNCAST(CStaticPlus, CWnd::FromHandlePermanent(::GetDlgItem(h, ids[0]))))
                strNeu = (LPCSTR)p->GetText();
            ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
        },
        [&]() { Daten()->StandardmessungUebernehmen(MESSART_QUALITAETSFAKTOR, 1); });
    ASSERT_TRUE(g_bErledigt);
    EXPECT_TRUE(abPlus[0]);
    EXPECT_TRUE(abPlus[1]);
    EXPECT_NE(std::string::npos, strNeu.find("\n\n")) << strNeu; // the label keeps the template's text
}

// Opening and closing the dialog leaves no GDI object behind (its small
// icon, made from the shared image list, is the dialog's to destroy).
TEST_F(UebernehmenTest, OpeningAndClosingLeavesNoGdiObjects)
{
    // Gives the dialog a shared image list to take its icon from; without images that path would
    // not be used. The list is local, so the pointer is taken back at the end, before it goes out
    // of scope.
    CImageList bilder;
    ASSERT_TRUE(bilder.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1));
    HICON hIcon = ::LoadIcon(NULL, IDI_INFORMATION);
    for (int i = 0; i < 4; i++)
        bilder.Add(hIcon);
    CVELKDocDaten::SetMessartImageList(&bilder);
    auto oeffneUndSchliesse = [&]() {
        MitDialog(
            MitControl(IDC_UEBERNEHMEN_RAHMEN), [&](HWND h) { ::PostMessage(h, WM_COMMAND, IDCANCEL, 0); },
            [&]() { Daten()->StandardmessungUebernehmen(MESSART_QUALITAETSFAKTOR, 1); });
        return g_bErledigt;
    };
    // Once first: what the dialog's classes keep for the process is made.
    ASSERT_TRUE(oeffneUndSchliesse());
    // Taken after the first opening, so objects that are made once and kept don't count. A count
    // of zero would make the comparison below meaningless, so it is ruled out.
    const DWORD nVorher = afxtest::GdiObjectCount();
    ASSERT_NE(0u, nVorher);
    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(oeffneUndSchliesse()) << i;
    // After five more rounds the count must be the same; a single object lost per opening would
    // show up as a difference of five.
    EXPECT_EQ(nVorher, afxtest::GdiObjectCount());
    CVELKDocDaten::SetMessartImageList(NULL);
}

TEST_F(UebernehmenTest, IntoAnExistingMeasurementWithItsComment)
{
    Messung(Daten(), MESSART_QUALITAETSFAKTOR, "Halle 1", "eins");
    DWORD dw2 = Messung(Daten(), MESSART_QUALITAETSFAKTOR, "Halle 2", "zwei");
    _STRUCT_MESSUNG_UEBERNEHMEN wahl{1, "", dw2};
    // Takes over once without the dialog, so that mode and measurement are remembered. The dialog
    // then has to open with the existing measurement preset and its comment in the field.
    ASSERT_TRUE(Daten()->StandardmessungUebernehmen(wahl, "", "zwei", MESSART_QUALITAETSFAKTOR, 1));
    BOOL bOK = FALSE;
    MitDialog(
        MitControl(IDC_UEBERNEHMEN_RAHMEN),
        [&](HWND h) {
            EXPECT_EQ(BST_CHECKED, ::SendMessage(::GetDlgItem(h, IDC_UEBERNEHMEN_VORHANDEN), BM_GETCHECK, 0, 0));
            EXPECT_TRUE(::IsChild(h, ::GetFocus())) << "a control has the focus";
            EXPECT_EQ("zwei", Text(::GetDlgItem(h, IDC_UEBERNEHMEN_KOMMENTAR)));
            // Replaces the whole comment, so the stored text is exactly this one. The pointer test
            // above instead types into the existing text.
            Tippe(::GetDlgItem(h, IDC_UEBERNEHMEN_KOMMENTAR), "zwei, wiederholt");
            ::PostMessage(h, WM_COMMAND, IDOK, 0);
        },
        [&]() { bOK = Daten()->StandardmessungUebernehmen(MESSART_QUALITAETSFAKTOR, 1); });
    ASSERT_TRUE(g_bErledigt);
    EXPECT_TRUE(bOK);
    EXPECT_EQ(3, Messungen()->GetCount());
    _STRUCT_MESSUNG_INTERN m;
    ASSERT_TRUE(Messungen()->GetMessungByID(dw2, m));
    EXPECT_STREQ("zwei, wiederholt", m.strKommentar);
    EXPECT_STREQ("Halle 2", m.strMessort);
}

/////////////////////////////////////////////////////////////////////////////
// Scan dialogs against the emulated tester

namespace {

// The model that PollTimer keeps going while a scan runs. NULL outside the tests, so a late tick
// would do nothing.
CVELKModell* g_pPollModell = nullptr;

// Runs the scan dialogs with a real model on an emulated USB bus. The dialogs wait for reports
// that arrive only when the model is polled, so the tests have to run them through MitScan, which
// does the polling.
class ScanDlgTest : public PaneTest
{
protected:
    std::unique_ptr<CVELKModell> pModell;
    HWND hMain = NULL;

    void SetUp() override
    {
        PaneTest::SetUp();
        // Set before the model is created, so that the model sees the emulated bus from the
        // beginning.
        UsbIoSetBackend(CUsbEmuBus::Get());
        hMain = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        pModell = std::make_unique<CVELKModell>();
        g_pPollModell = pModell.get();
        g_pVELKModell = pModell.get();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the pointers are cleared first, then the model goes, and after it
        // the window and the bus it was working with.
        g_pPollModell = nullptr;
        g_pVELKModell = NULL;
        pModell.reset();
        ::DestroyWindow(hMain);
        UsbIoSetBackend(NULL);
        PaneTest::TearDown();
    }
    static EMU_TESTER_CONFIG Segment(DWORD dwBitrate, std::vector<DWORD> ids) { return EmuSegment(dwBitrate, ids); }
    // A scan whose first state is checked while it runs: the tester holds each
    // state long enough that a loaded machine's first poll still finds it running.
    static EMU_TESTER_CONFIG LangsamesSegment(DWORD dwBitrate, std::vector<DWORD> ids)
    {
        EMU_TESTER_CONFIG c = EmuSegment(dwBitrate, ids);
        // Replaces the hold time that EmuSegment chose; the rest of the configuration stays as it
        // is.
        c.dwHoldMs = 1500;
        return c;
    }
};

// The frame's status poll while a scan dialog runs, and the step that acts
// on the dialog when its condition holds.
std::function<bool(HWND)> g_ScanBedingung;
// Also marks whether the step is still open: PollTimer empties it when it runs the step or gives
// up, and an empty one is not tried again.
std::function<void(HWND)> g_ScanAktion;
HWND g_hScanDlg = NULL;
// Tick count in milliseconds after which a step that hasn't run is given up.
ULONGLONG g_nScanEnde = 0;
BOOL g_bScanZeitAus = FALSE;

// Each tick first lets the model read the tester, then looks for the scan dialog, then checks the
// deadline, and last tries the condition. The polling goes on after the step has run, because the
// dialog may still need reports until it closes.
void CALLBACK PollTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pPollModell != nullptr)
        g_pPollModell->OnStatusTimer();
    HWND hWnd = NULL;
    // Uses the same finder variable as MitDialog and overwrites it at each tick, so the two
    // helpers can't be nested.
    g_Finder = MitControl(IDC_SCAN_ANIMATION);
    ::EnumThreadWindows(::GetCurrentThreadId(), Finde, reinterpret_cast<LPARAM>(&hWnd));
    if (hWnd == NULL)
        return;
    g_hScanDlg = hWnd;
    // A scan that never gets there ends instead of hanging the test.
    if (g_ScanAktion && ::GetTickCount64() > g_nScanEnde) {
        g_ScanAktion = nullptr;
        g_bScanZeitAus = TRUE;
        ::PostMessage(hWnd, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (g_ScanAktion && g_ScanBedingung(hWnd)) {
        // Copied and emptied before the call. The action may pump messages, as Bild does for a
        // picture, and the next tick would otherwise start it again.
        auto aktion = g_ScanAktion;
        g_ScanAktion = nullptr;
        aktion(hWnd);
    }
}

template <class F>
void MitScan(std::function<bool(HWND)> bedingung, std::function<void(HWND)> aktion, F f)
{
    g_ScanBedingung = std::move(bedingung);
    g_ScanAktion = std::move(aktion);
    g_hScanDlg = NULL;
    g_bScanZeitAus = FALSE;
    // Ten seconds from now. With a tick every 30 ms, the condition gets some three hundred tries
    // on a machine that keeps up.
    g_nScanEnde = ::GetTickCount64() + 10000;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, PollTimer);
    f();
    ::KillTimer(NULL, nTimer);
    // Tells a scan that ran into the deadline apart from one that was cancelled by its test, since
    // both end the dialog with IDCANCEL.
    EXPECT_FALSE(g_bScanZeitAus);
}

} // namespace

TEST_F(ScanDlgTest, NodeScanRunsToTheEndAndAddsTheSegmentsNodes)
{
    // The second identifier has its top bit set, which marks it as extended. The node gets the
    // value without that bit: 0x98FF0011 becomes 0x18FF0011.
    CEmuTester tester(Segment(250000, {0x100, 0x98FF0011}));
    tester.Plug();
    ASSERT_EQ(0u, pModell->Initialize(hMain));
    std::string strStatus, strAnzahl;
    BOOL bAnimation = FALSE;
    INT_PTR nErgebnis = 0;
    CTeilnehmerScanDlg dlg(&parent, NULL, pDoc);
    MitScan([](HWND h) { return Text(::GetDlgItem(h, IDC_SCAN_ANZAHL)).find(":  2") != std::string::npos; },
            [&](HWND h) {
                strStatus = Text(::GetDlgItem(h, IDC_SCAN_STATUS));
                strAnzahl = Text(::GetDlgItem(h, IDC_SCAN_ANZAHL));
                bAnimation = ::IsWindowVisible(dlg.GetAnimation().m_hWnd);
                Klick(h, IDCANCEL);
            },
            [&]() { nErgebnis = dlg.DoModal(); });
    // Cancel is the way to end this scan, not to undo it: the two nodes found so far stay in the
    // project and the document counts as modified.
    EXPECT_EQ(IDCANCEL, nErgebnis);
    EXPECT_EQ("Anzahl Teilnehmer Gesamt :  2", strStatus);
    EXPECT_EQ("Anzahl Teilnehmer Neu       :  2", strAnzahl);
    EXPECT_TRUE(bAnimation);
    ASSERT_EQ(2, Teilnehmer()->GetSize());
    EXPECT_EQ(0x100u, Teilnehmer()->GetTeilnehmer(0)->GetID());
    EXPECT_EQ(0x18FF0011u, Teilnehmer()->GetTeilnehmer(1)->GetID());
    EXPECT_TRUE(pDoc->IsModified());
    // The stop command went out.
    EXPECT_EQ(0x14, tester.GetFrames().back()[6]);
    EXPECT_EQ(0, tester.GetState());
    tester.Unplug();
}

// Cancel clicked as soon as the scan has started: the click is queued before
// the first tick of the scan timer can be (timer messages come last), so no
// report is ever read, however slowly the test runs.
class CSofortAbgebrochenerScanDlg : public CTeilnehmerScanDlg
{
public:
    using CTeilnehmerScanDlg::CTeilnehmerScanDlg;
    // The status text as it stood when the dialog had just been set up. It is kept here because
    // the window is gone by the time DoModal returns.
    std::string m_strStatus;

protected:
    BOOL OnInitDialog() override
    {
        // The base starts the scan, so its text can be read after this call and not before.
        BOOL bResult = CTeilnehmerScanDlg::OnInitDialog();
        m_strStatus = Text(::GetDlgItem(m_hWnd, IDC_SCAN_STATUS));
        PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, IDCANCEL));
        return bResult;
    }
};

TEST_F(ScanDlgTest, NodeScanCancelledAtOnceLeavesTheProjectAsItWas)
{
    CEmuTester tester(Segment(250000, {0x100}));
    tester.Plug();
    ASSERT_EQ(0u, pModell->Initialize(hMain));
    CSofortAbgebrochenerScanDlg dlg(&parent, NULL, pDoc);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ("Scanne...", dlg.m_strStatus);
    EXPECT_EQ(0, Teilnehmer()->GetSize());
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(0x14, tester.GetFrames().back()[6]);
    EXPECT_EQ(0, tester.GetState());
    // Without a tester the dialog ends at once.
    tester.Unplug();
    // The model notices the missing tester at this poll; pulling the plug alone doesn't tell it.
    pModell->OnStatusTimer();
    CTeilnehmerScanDlg ohne(&parent, NULL, pDoc);
    EXPECT_EQ(IDCANCEL, ohne.DoModal());
}

namespace dialoge {

// What the thread sends to animation controls: the control tells neither which
// frame it shows nor (under Wine) whether it plays.
std::vector<std::pair<UINT, LPARAM>> g_AnimationBefehle;

// Hook for messages sent to windows of this thread, called before the window gets them. The class
// name is checked too, because the two message numbers lie in the range that each window class
// uses for itself. For a stop the parameter is recorded as 0.
LRESULT CALLBACK AnimationBefehle(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    char sz[32] = "";
    if (nCode == HC_ACTION && (p->message == ACM_PLAY || p->message == ACM_STOP)
        && ::GetClassNameA(p->hwnd, sz, sizeof(sz)) && strcmp(sz, ANIMATE_CLASSA) == 0)
        g_AnimationBefehle.push_back({p->message, p->message == ACM_PLAY ? p->lParam : 0});
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

} // namespace dialoge

TEST_F(ScanDlgTest, BaudrateScanFindsTheRateAndMakesOKTheDefault)
{
    g_AnimationBefehle.clear();
    // Installed before the dialog exists, so the first play command is recorded as well. It
    // watches this thread only and is removed after the scan.
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, AnimationBefehle, NULL, ::GetCurrentThreadId());
    std::vector<std::pair<UINT, LPARAM>> befehle;
    CEmuTester tester(LangsamesSegment(250000, {0x100}));
    tester.Plug();
    ASSERT_EQ(0u, pModell->Initialize(hMain));
    // Start values opposite to the expected ones, so each must really be set during the scan.
    BOOL bOKVorher = TRUE, bOKNachher = FALSE, bOKDefault = FALSE;
    std::string strText;
    CBaudratenScanDlg dlg(&parent, NULL, pDoc);
    MitScan(
        [&](HWND h) {
            // The condition has a second use: while the text still says that the scan is running,
            // each tick notes whether OK is enabled. The slow segment makes sure that at least one
            // tick falls into this time.
            if (Text(::GetDlgItem(h, IDC_SCAN_ERGEBNIS)) == "Scanne...")
                bOKVorher = ::IsWindowEnabled(::GetDlgItem(h, IDOK));
            return ::IsWindowEnabled(::GetDlgItem(h, IDOK)) != FALSE;
        },
        [&](HWND h) {
            strText = Text(::GetDlgItem(h, IDC_SCAN_ERGEBNIS));
            // Copied while the result is shown, since closing the dialog could send further
            // commands and the last two entries would no longer be the ones meant.
            befehle = g_AnimationBefehle;
            bOKNachher = ::GetFocus() == ::GetDlgItem(h, IDOK);
            // Three things have to agree: the dialog's default ID, the default look of OK, and
            // Cancel having lost that look. If only the ID changed, two buttons would appear as
            // the default.
            bOKDefault = LOWORD(::SendMessage(h, DM_GETDEFID, 0, 0)) == IDOK
                         && (::SendDlgItemMessage(h, IDOK, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                         && (::SendDlgItemMessage(h, IDCANCEL, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
            // Enter takes the default button.
            ::PostMessage(h, WM_COMMAND, IDOK, 0);
        },
        [&]() { EXPECT_EQ(IDOK, dlg.DoModal()); });
    ::UnhookWindowsHookEx(hHook);
    EXPECT_FALSE(bOKVorher);
    EXPECT_TRUE(bOKNachher);
    EXPECT_TRUE(bOKDefault);
    // The animation played from the start, then stood still on frame 5 with the result.
    ASSERT_GE(befehle.size(), 3u);
    // From frame 0 to 0xFFFF, which means the last frame, so the whole clip is played. The final
    // command goes from 5 to 5 and therefore shows a single still frame; the stop comes directly
    // before it.
    EXPECT_EQ(std::make_pair((UINT)ACM_PLAY, (LPARAM)MAKELPARAM(0, 0xFFFF)), befehle[0]);
    EXPECT_EQ((UINT)ACM_STOP, befehle[befehle.size() - 2].first);
    EXPECT_EQ(std::make_pair((UINT)ACM_PLAY, (LPARAM)MAKELPARAM(5, 5)), befehle.back());
    EXPECT_EQ(250000, dlg.GetBaudrate());
    EXPECT_NE(std::string::npos, strText.find("250"));
    EXPECT_EQ(0x10, tester.GetFrames().back()[6]);
    tester.Unplug();
}

TEST_F(ScanDlgTest, BaudrateScanCancelledMidwayChangesNothing)
{
    CEmuTester tester(LangsamesSegment(250000, {0x100}));
    tester.Plug();
    ASSERT_EQ(0u, pModell->Initialize(hMain));
    // Noted before the scan so that the unchanged bit rate of the project can be checked
    // afterwards.
    int nIndex = Daten()->GetBaudrateIndex();
    // Enter before a result does not end the scan; Cancel does.
    CBaudratenScanDlg dlg(&parent, NULL, pDoc);
    BOOL bNochOffen = FALSE;
    // True at the first tick that finds the dialog, so the step comes while the slow scan is still
    // in its first states.
    MitScan([](HWND) { return true; },
            [&](HWND h) {
                ::SendMessage(h, WM_COMMAND, IDOK, 0);
                // Read after the send has returned, when OK has been handled and refused. Without
                // a result the dialog must still be there.
                bNochOffen = ::IsWindowVisible(h);
                Klick(h, IDCANCEL);
            },
            [&]() { EXPECT_EQ(IDCANCEL, dlg.DoModal()); });
    EXPECT_TRUE(bNochOffen);
    // 0 stands for no rate found.
    EXPECT_EQ(0, dlg.GetBaudrate());
    EXPECT_EQ(nIndex, Daten()->GetBaudrateIndex());
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(0x10, tester.GetFrames().back()[6]);
    tester.Unplug();
}

/////////////////////////////////////////////////////////////////////////////
// Pictures of every dialog for review by eye, in the German and the English
// program's resources; runs only when VELK_SHOT_DIR names a folder.

#include "model/DokumentenAuswahlDlg.h"
#include "model/LoadSaveDlg.h"

namespace {

std::string g_strShotDatei;

// Redraws the window with all its children and pumps for a moment before the screen is copied. The
// picture comes from the screen, so whatever covers the window would be in it. Returns whether the
// file was written.
bool Bild(HWND hWnd, const std::string& strName)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    afxtest::PumpFor(150);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return afxtest::SaveScreenBmp(rc, rc.right - rc.left, rc.bottom - rc.top, strName);
}

} // namespace

TEST_F(ScanDlgTest, ScreenshotsOfTheDialogs)
{
    const char* pszDir = getenv("VELK_SHOT_DIR");
    if (pszDir == NULL)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    CEmuTester tester(Segment(250000, {0x100, 0x98FF0011}));
    tester.Plug();
    ASSERT_EQ(0u, pModell->Initialize(hMain));
    // The fixture has no host of its own, so one is made here for the take-over dialog, in the
    // same form as in UebernehmenTest.
    class CHost : public CVELKModellHost
    {
    public:
        CVELKDoc* pDoc = nullptr;
        CVELKDoc* GetDocument() override { return pDoc; }
    } host;
    host.pDoc = pDoc;
    pModell->SetHost(&host);
    HINSTANCE hAlt = AfxGetResourceHandle();
    for (const char* pszLang : {"de", "en"}) {
        // The folder named by VELK_EXE_DIR must contain one subfolder per language, so the German
        // program is looked for as de\\VELK.exe below it.
        std::string strExe =
            std::string(getenv("VELK_EXE_DIR") != NULL ? getenv("VELK_EXE_DIR") : "") + "\\" + pszLang + "\\VELK.exe";
        // Loaded as data, so its dialogs and strings can be used without running any of its code.
        // The handle must stay loaded until the old resource handle is set back at the end of the
        // round.
        HMODULE hRes = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(hRes, nullptr) << strExe;
        AfxSetResourceHandle(hRes);
        std::string strBasis = std::string(pszDir) + "\\" + pszLang + "_";
        // Fresh data for each language, so the nodes and measurements of the first round don't
        // pile up in the second.
        pDoc->CreateDocDaten(CANTYP_CAN);
        for (int i = 0; i < 3; i++)
            Daten()->AddTeilnehmer(-1);
        Teilnehmer()->GetTeilnehmer(0)->SetName("Motorsteuerung");
        Teilnehmer()->GetTeilnehmer(1)->SetName("Licht vorne");
        Teilnehmer()->GetTeilnehmer(2)->SetName("Tankgeber");
        Messung(Daten(), MESSART_QUALITAETSFAKTOR, "Halle 1", "erste Messung");
        Messung(Daten(), MESSART_STOERABSTAND, "Schrank 4", "");
        {
            CTeilnehmerListeDlg pane(&parent);
            ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
            pane.GetListe().SelectItem(1, TRUE);
            parent.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
            // Only width and height of the pane are used. The parent gets exactly this size, so
            // the picture shows the pane without an empty border.
            CRect rc;
            pane.GetWindowRect(&rc);
            parent.SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER);
            EXPECT_TRUE(Bild(parent.m_hWnd, strBasis + "teilnehmerliste.bmp"));
            pane.DestroyWindow();
        }
        {
            CMessungenListeDlg pane(&parent);
            ASSERT_TRUE(Erzeuge(pane, &parent, pDoc));
            pane.GetListe().SelectItem(1, TRUE);
            EXPECT_TRUE(Bild(parent.m_hWnd, strBasis + "messungenliste.bmp"));
            pane.DestroyWindow();
        }
        MitDialog(
            MitControl(IDC_UEBERNEHMEN_RAHMEN),
            [&](HWND h) {
                Bild(h, strBasis + "uebernehmen.bmp");
                ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
            },
            [&]() { Daten()->StandardmessungUebernehmen(MESSART_QUALITAETSFAKTOR, 1); });
        {
            CTeilnehmerScanDlg dlg(&parent, NULL, pDoc);
            MitScan([](HWND h) { return Text(::GetDlgItem(h, IDC_SCAN_ANZAHL)).find("2") != std::string::npos; },
                    [&](HWND h) {
                        // Bild pumps messages while the scan goes on. PollTimer has already
                        // emptied its step by then, so no second picture is started.
                        Bild(h, strBasis + "teilnehmerscan.bmp");
                        Klick(h, IDCANCEL);
                    },
                    [&]() { dlg.DoModal(); });
        }
        {
            CBaudratenScanDlg dlg(&parent, NULL, pDoc);
            MitScan([](HWND h) { return ::IsWindowEnabled(::GetDlgItem(h, IDOK)) != FALSE; },
                    [&](HWND h) {
                        Bild(h, strBasis + "baudratenscan.bmp");
                        // Cancelled although a rate was found, so that the project keeps its
                        // settings.
                        Klick(h, IDCANCEL);
                    },
                    [&]() { dlg.DoModal(); });
        }
        {
            // Four types offered and no tester: four rows.
            tester.Unplug();
            // Lets the model see that the tester is gone before the selection dialog is opened.
            // Further down it is plugged in and polled again, since the next language starts with
            // a scan.
            pModell->OnStatusTimer();
            CDokumentenAuswahlDlg dlg(&parent);
            for (int n : {CANTYP_CAN, CANTYP_CANOPEN, CANTYP_DEVICENET, CANTYP_J1939})
                dlg.m_daCanTypen.Add(static_cast<CLogoDLL::_ENUM_CANTYP>(n));
            // One of the four offered types other than the first, so the picture shows a selection
            // that was given and not merely the top row.
            dlg.m_nCanTyp = CANTYP_CANOPEN;
            MitDialog(
                MitControl(1239),
                [&](HWND h) {
                    Bild(h, strBasis + "cantyp.bmp");
                    ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
                },
                [&]() { dlg.DoModal(); });
            tester.Plug();
            pModell->OnStatusTimer();
        }
        {
            // Needs no DoModal: the window is there once the object is made, and the picture is
            // taken directly, without MitDialog. The bar stands at 25 of 40, somewhat past the
            // middle.
            CLoadSaveDlg dlg(CStringEx(226u), &parent);
            dlg.GetProgress().SetRange32(0, 40);
            dlg.GetProgress().SetPos(25);
            EXPECT_TRUE(Bild(dlg.m_hWnd, strBasis + "loadsave.bmp"));
        }
        // Set back before the library is freed, so the application doesn't look for resources in a
        // module that is no longer loaded.
        AfxSetResourceHandle(hAlt);
        ::FreeLibrary(hRes);
    }
    tester.Unplug();
}
