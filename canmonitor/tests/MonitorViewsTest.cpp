// The monitor views. Transmit, in its monitor frame: the header items' tips,
// the number editor of the identifier column and the masked editor of the data
// column in both radixes, real input on the header, the rows and the cells,
// the popup menus, the frame's status prompts. Receive: clicks while frames
// arrive, the header items' tips, the find dialog; in its monitor frame, the
// column item of the view mode in the menu bar's menu and the header menu.
#include <afxpriv.h>

#include "CANMonitorTestUtil.h"
#include "platform/afx/testing/GdiCount.h"
#include "platform/afx/testing/RealInput.h"
#include "base/StringEx.h"
#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorRxView.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorTxMessageListe.h"
#include "canmonitor/CANMonitorTxView.h"
#include "device/UsbIoThread.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "platform/afx/testing/WindowDriver.h"
#include "platform/afx/testing/afxtest.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/tests/MenuTestUtil.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "widgets/ListCtrlEx.h"

#include <intrin.h>
#include <string>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The header tips of columns 0 to 10 as the two builds show them.
const char* const kTipsDe[11] = {
    "Senden der Nachricht",
    "Benutzerdefinierte Nachrichtenbeschreibung",
    "Auswahl des ID-Typs\nstandard: 11-Bit-Identifier\nextended: 29-Bit-Identifier",
    "Nachrichten-Identifier",
    "Benutzerdefinierter Identifier-Name",
    "1: Nachricht als Remote-Frame senden",
    "Anzahl Datenbytes der Nachricht",
    "Datenbytes der Nachricht",
    "einfach: einmaliges Senden der Nachricht\nmehrfach: wiederholtes Senden der Nachricht",
    "Zykluszeit f\xFCr wiederholtes Senden in ms",
    "Anzahl Nachrichten f\xFCr wiederholtes Senden.\n0: andauerndes Senden",
};
const char* const kTipsEn[11] = {
    "Transmit message",
    "User-defined message description",
    "Selection of the ID type\nstandard: 11 identifier bits\nextended: 29 identifier bits",
    "Message identifier",
    "User-defined name of the identifier",
    "1: Send message as remote frame",
    "Number of bytes of data",
    "Data bytes of the message",
    "one-time: sends the message ones\nrepeated: sends the message repeatedly",
    "Cycle time for repeated transmission in ms",
    "Number of messages for repeated transmission\n0: Send message continuously",
};

const char* Tip(int nCol)
{
    return cmtest::IsGerman() ? kTipsDe[nCol] : kTipsEn[nCol];
}

// Pumps as the monitor thread does: each message passes the windows'
// PreTranslateMessage first.
template <class Done>
bool Pump(Done done, DWORD dwMs = 5000)
{
    return afxtest::PumpUntilTranslated(done, dwMs);
}

void PumpFor(DWORD dwMs)
{
    Pump([] { return false; }, dwMs);
}

bool MoveTo(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    return Pump([pt] {
        POINT now = {};
        return ::GetCursorPos(&now) && now.x == pt.x && now.y == pt.y;
    });
}

// A press and its release in one go: the list tracks a pressed button in a
// loop of its own, which would wait for a release sent afterwards.
void Click(POINT pt, DWORD dwDown = MOUSEEVENTF_LEFTDOWN, DWORD dwUp = MOUSEEVENTF_LEFTUP)
{
    MoveTo(pt);
    PumpFor(40);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = dwDown;
    in[1].mi.dwFlags = dwUp;
    ::SendInput(2, in, sizeof(INPUT));
    PumpFor(80);
}

void Type(WORD vk)
{
    realinput::SendKey(vk);
    PumpFor(60);
}

// Both clicks in one go: on a loaded machine two separate clicks can come
// farther apart than the double-click time.
void DoubleClick(POINT pt)
{
    MoveTo(pt);
    PumpFor(40);
    INPUT in[4] = {};
    for (int i = 0; i < 4; i++) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    ::SendInput(4, in, sizeof(INPUT));
    PumpFor(80);
}

CString WindowText(CWnd* pWnd)
{
    CString s;
    pWnd->GetWindowText(s);
    return s;
}

// A transmit document with two entries shown in the transmit monitor's frame.
class TxView : public ::testing::Test
{
protected:
    CCANMonitorTxDoc* pDoc = nullptr;
    CFrameWnd* pFrame = nullptr;
    CCANMonitorTxView* pView = nullptr;

    void Open(BOOL bVisible)
    {
        cmtest::UseLanguageStrings();
        pDoc = new CCANMonitorTxDoc;
        pDoc->m_bAutoDelete = FALSE;
        CCANMonitorTxMessageListe* pListe = Liste();
        _STRUCT_CANTX_ENTRY e;
        CANTxInitEntry(e, pListe->GetNextEntryID());
        e.nID = 0x123;
        e.nDLC = 3;
        e.abData[0] = 0x01;
        e.abData[1] = 0x02;
        e.abData[2] = 0x0A;
        pListe->InsertEntry(0, e);
        CANTxInitEntry(e, pListe->GetNextEntryID());
        e.nIDType = 1;
        e.nID = 0x1ABCDEF;
        e.nDLC = 8;
        for (int i = 0; i < 8; i++)
            e.abData[i] = (BYTE)(0xF8 + i);
        pListe->InsertEntry(1, e);
        pFrame = new CCANMonitorTxFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CCANMonitorTxView);
        context.m_pCurrentDoc = pDoc;
        ASSERT_TRUE(pFrame->LoadFrame(IDR_CANMONITOR_TX, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context));
        pFrame->SetWindowPos(NULL, 40, 40, 1060, 380, SWP_NOZORDER | SWP_NOACTIVATE);
        pView = static_cast<CCANMonitorTxView*>(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        ASSERT_NE(pView, nullptr);
        pFrame->InitialUpdateFrame(pDoc, bVisible);
        if (!bVisible)
            pFrame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        ASSERT_EQ(List().GetItemCount(), 2);
    }
    void TearDown() override
    {
        if (pFrame != nullptr)
            pFrame->DestroyWindow();
        delete pDoc;
        PumpFor(20);
    }
    CListCtrlEx& List() { return pView->GetListCtrlEx(); }
    CCANMonitorTxMessageListe* Liste() { return pDoc->m_pDaten->m_pListe; }
    // The text a numeric editor shows for a value within a field width.
    static CString Shown(CEditReplace* p, int nLimit, DWORD dwValue)
    {
        p->SetLimitText(nLimit);
        p->SetMin(0);
        p->SetMax(0xFFFFFFFF);
        p->SetValue(dwValue, FALSE);
        return WindowText(p);
    }
    // The data cell of a row double-clicked: its masked editor, shown with
    // the focus (null when it did not open).
    CEditMasked* OpenDataEditor(int nRow)
    {
        CRect rc;
        List().GetSubItemRect(nRow, 7, LVIR_LABEL, rc);
        POINT pt = {rc.left + 30, rc.CenterPoint().y};
        List().ClientToScreen(&pt);
        DoubleClick(pt);
        CEditMasked* pData = List().GetColumnMaskedEdit(7);
        return Pump([&] { return pData->IsWindowVisible() && ::GetFocus() == pData->m_hWnd; }) ? pData : nullptr;
    }
    POINT HeaderPoint(int nCol)
    {
        CRect rc;
        List().QueryHeaderCtrl().GetItemRect(nCol, rc);
        POINT pt = {rc.left + rc.Width() / 2, rc.CenterPoint().y};
        List().QueryHeaderCtrl().ClientToScreen(&pt);
        return pt;
    }
};

} // namespace

// The transmit frame's status prompts: the idle text says whether a tester
// is there and whether a transmission pends, the LED shows its own text, and
// a command's prompt stays visible while a transmission pends.
TEST_F(TxView, StatusPromptsFollowTheTesterThePendingTransmissionAndTheLED)
{
    Open(TRUE);
    auto* pTx = static_cast<CCANMonitorTxFrameWnd*>(pFrame);
    const bool de = cmtest::IsGerman();
    const CString strNoTester = de ? "Kein Ondrafix vorhanden" : "No Ondrafix found";
    const CString strReady = de ? "Bereit" : "Ready";
    const CString strInactive = de ? "CAN-Monitor inaktiv" : "CAN Monitor inactive";
    const CString strNew = de ? "Neue Botschaft anfügen" : "Add a new message";
    struct CASE
    {
        BOOL bConnected, bPending;
        UINT nID;
        CString strShown;
    };
    const CASE cases[] = {
        {FALSE, FALSE, AFX_IDS_IDLEMESSAGE, strNoTester},
        {TRUE, FALSE, AFX_IDS_IDLEMESSAGE, strReady},
        {TRUE, TRUE, AFX_IDS_IDLEMESSAGE, "Transmit Pending"},
        {TRUE, TRUE, ID_CANTX_LED, strInactive},
        {FALSE, FALSE, ID_CANTX_LED, strInactive},
        {TRUE, TRUE, 32911, strNew},
        {FALSE, FALSE, AFX_IDS_IDLEMESSAGE, strNoTester},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nID << " connected " << c.bConnected << " pending " << c.bPending);
        pTx->SetLEDState(IDI_CANMON_LED_INACTIVE);
        pDoc->m_bConnected = c.bConnected;
        pDoc->m_bTransmitPending = c.bPending;
        pFrame->SendMessage(WM_SETMESSAGESTRING, c.nID, 0);
        EXPECT_STREQ(pTx->GetStatusText(), c.strShown);
    }
    pDoc->m_bConnected = FALSE;
    pDoc->m_bTransmitPending = FALSE;
}

TEST_F(TxView, HeaderTipsAndEditorFormatsInBothRadixes)
{
    Open(FALSE);
    CExtHeaderCtrl& header = List().QueryHeaderCtrl();
    const struct
    {
        BOOL bIDHex, bDataHex;
        const char* pszID0; // cells of the identifier column (decimal: the editor's
                            // text without leading zeros)
        const char* pszID1;
        const char* pszIDField; // the editor with width 10 and value 1234567 (0x12D687)
        const char* pszData0;   // cells of the data column
        const char* pszData1;
        const char* pszEmptyData; // the masked editor without input
        BOOL bLettersTaken;
    } cases[] = {
        {TRUE, TRUE, "1 23", "01 AB CD EF", "00 12 D6 87", "01 02 0A               ", "F8 F9 FA FB FC FD FE FF",
         "__ __ __ __ __ __ __ __", TRUE},
        {FALSE, FALSE, " 291", "28 036 591", "0 001 234 567", "001 002 010                    ",
         "248 249 250 251 252 253 254 255", "___ ___ ___ ___ ___ ___ ___ ___", FALSE},
        {TRUE, FALSE, "1 23", "01 AB CD EF", "00 12 D6 87", "001 002 010                    ",
         "248 249 250 251 252 253 254 255", "___ ___ ___ ___ ___ ___ ___ ___", FALSE},
        {FALSE, TRUE, " 291", "28 036 591", "0 001 234 567", "01 02 0A               ", "F8 F9 FA FB FC FD FE FF",
         "__ __ __ __ __ __ __ __", TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszID0) + " / " + c.pszData0);
        // The commands switch the radixes (and build the columns again).
        if (Liste()->IsIDHex() != c.bIDHex)
            pView->SendMessage(WM_COMMAND, 32961);
        if (Liste()->IsDataHex() != c.bDataHex)
            pView->SendMessage(WM_COMMAND, 32962);
        ASSERT_EQ(Liste()->IsIDHex(), c.bIDHex);
        ASSERT_EQ(Liste()->IsDataHex(), c.bDataHex);
        ASSERT_EQ(header.GetItemCount(), 11);
        for (int i = 0; i < 11; i++)
            EXPECT_STREQ(header.GetItemExtendedData(i).m_strTipTextItem, Tip(i)) << "column " << i;

        EXPECT_STREQ(List().GetItemText(0, 3), c.pszID0);
        EXPECT_STREQ(List().GetItemText(1, 3), c.pszID1);
        EXPECT_STREQ(List().GetItemText(0, 7), c.pszData0);
        EXPECT_STREQ(List().GetItemText(1, 7), c.pszData1);

        // Identifier editor: radix, groups, separator, fill and fixed width.
        CEditReplace* pID = List().GetColumnReplaceEdit(3);
        ASSERT_NE(pID, nullptr);
        EXPECT_EQ(pID->GetRadix(), c.bIDHex ? 16 : 10);
        EXPECT_STREQ(Shown(pID, 10, 1234567), c.pszIDField);
        pID->SetText("12a4", FALSE); // letters are no decimal digits
        EXPECT_STREQ(WindowText(pID), c.bIDHex ? "12 A4" : "124");
        // Cycle time and count stay decimal with a variable width.
        for (int nCol : {9, 10}) {
            CEditReplace* p = List().GetColumnReplaceEdit(nCol);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetRadix(), 10);
            EXPECT_STREQ(Shown(p, 5, 42), "42");
        }

        // Data editor: mask, prompt, overwrite mode and upper case.
        CEditMasked* pData = List().GetColumnMaskedEdit(7);
        ASSERT_NE(pData, nullptr);
        EXPECT_EQ(pData->GetPromptChar(), '_');
        EXPECT_FALSE(pData->GetInsertMode());
        EXPECT_NE(pData->GetStyle() & ES_UPPERCASE, 0u);
        pData->SetInputText("", 0, TRUE);
        EXPECT_STREQ(WindowText(pData), c.pszEmptyData);
        EXPECT_EQ(pData->SetInputText("ab", 0, FALSE), c.bLettersTaken);
    }
    // Sorting by header clicks is off, fitting on a divider double-click sizes
    // to cells and heading, and the header shows tips.
    EXPECT_FALSE(List().m_bSortEnabled);
    EXPECT_FALSE(List().m_bSortEnabledMultiple);
    EXPECT_TRUE(List().m_bColumnAutoSizingByData);
    EXPECT_TRUE(List().m_bColumnAutoSizingByHeader);
    EXPECT_TRUE(header.m_bShowTipsOverHeader);
}

TEST_F(TxView, HoveredHeaderShowsItsTipAndTheDataColumnTakesUpperCaseHexDigits)
{
    Open(TRUE);
    ASSERT_TRUE(Liste()->IsDataHex());
    ::SetForegroundWindow(pFrame->m_hWnd);
    ASSERT_TRUE(Pump([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }));
    PumpFor(100);

    auto tipShows = [](const char* pszText) {
        CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.GetTipWnd();
        return pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible() && pTip->GetText() == pszText;
    };
    for (int nCol : {3, 7, 10}) {
        ASSERT_TRUE(MoveTo(HeaderPoint(nCol)));
        EXPECT_TRUE(Pump([&] { return tipShows(Tip(nCol)); })) << "column " << nCol;
    }
    if (const char* pszShot = getenv("VELK_TXVIEW_SHOT"))
        afxtest::SaveScreenBmp(CRect(0, 0, 1200, 400), 1200, 400, pszShot);

    // A double-click on the data cell opens the masked editor on its bytes.
    CEditMasked* pData = OpenDataEditor(0);
    ASSERT_NE(pData, nullptr);
    EXPECT_STREQ(WindowText(pData), "01 02 0A __ __ __ __ __");
    // Overwriting from the first digit: lower-case letters become upper case,
    // the blank between the bytes is skipped, a non-hex letter is refused.
    for (WORD vk : {'A', 'B', 'C', 'G', 'D'})
        Type(vk);
    EXPECT_TRUE(Pump([&] { return WindowText(pData) == "AB CD 0A __ __ __ __ __"; }, 2000)) << WindowText(pData);
    Type('0');
    Type('F');
    EXPECT_TRUE(Pump([&] { return WindowText(pData) == "AB CD 0F __ __ __ __ __"; }, 2000)) << WindowText(pData);
    // Return ends the edit: the entry takes the bytes, the cell shows them.
    Type(VK_RETURN);
    ASSERT_TRUE(Pump([&] { return !pData->IsWindowVisible(); }));
    _STRUCT_CANTX_ENTRY e;
    ASSERT_TRUE(Liste()->GetEntry(0, e));
    EXPECT_EQ(e.nDLC, 3);
    EXPECT_EQ(e.abData[0], 0xAB);
    EXPECT_EQ(e.abData[1], 0xCD);
    EXPECT_EQ(e.abData[2], 0x0F);
    EXPECT_STREQ(List().GetItemText(0, 7), "AB CD 0F               ");
    EXPECT_TRUE(pDoc->IsModified());
}

// Data bytes in decimal: each number typed or given is one byte, a number
// above 255 becomes 255, and the count of numbers becomes the DLC.
// A choice in the RTR or DLC column writes the data cell again, even when
// the value stays; a remote frame shows no data.
TEST_F(TxView, AChosenRTROrDLCWritesTheDataCellAgain)
{
    Open(FALSE);
    auto endEdit = [&](int nCol, int nSel) {
        List().GetColumnComboBox(nCol)->SetCurSel(nSel);
        char szText[16] = "x";
        NMLVDISPINFOA info = {};
        info.hdr.hwndFrom = List().m_hWnd;
        info.hdr.idFrom = List().GetDlgCtrlID();
        info.hdr.code = LVN_ENDLABELEDIT;
        info.item.iItem = 0;
        info.item.iSubItem = nCol;
        info.item.pszText = szText;
        info.item.cchTextMax = sizeof(szText);
        return pView->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
    };
    _STRUCT_CANTX_ENTRY e;
    ASSERT_TRUE(Liste()->GetEntry(0, e));
    const CString strData = List().GetItemText(0, 7);
    ASSERT_FALSE(strData.IsEmpty());
    List().SetItemText(0, 7, "stale");
    EXPECT_EQ(endEdit(6, 3), 0);
    EXPECT_FALSE(pDoc->IsModified()) << "DLC unchanged";
    EXPECT_STREQ(List().GetItemText(0, 7), strData);
    List().SetItemText(0, 7, "stale");
    EXPECT_EQ(endEdit(5, 0), 0);
    EXPECT_STREQ(List().GetItemText(0, 7), strData);
    EXPECT_EQ(endEdit(5, 1), 0);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_STREQ(List().GetItemText(0, 7), "");
}

TEST_F(TxView, DecimalDataTakesOneBytePerNumberAndTheirCountAsTheDLC)
{
    Open(TRUE);
    pView->SendMessage(WM_COMMAND, 32962);
    ASSERT_FALSE(Liste()->IsDataHex());
    ::SetForegroundWindow(pFrame->m_hWnd);
    ASSERT_TRUE(Pump([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }));
    PumpFor(100);
    // The cell: the bytes as three digits each, padded to the eight bytes' width.
    auto cell = [](std::vector<int> bytes) {
        CString str;
        for (size_t i = 0; i < bytes.size(); i++)
            str.AppendFormat(i == 0 ? "%03d" : " %03d", bytes[i]);
        while (str.GetLength() < 31)
            str += ' ';
        return str;
    };
    auto entry = [&](int nRow) {
        _STRUCT_CANTX_ENTRY e;
        EXPECT_TRUE(Liste()->GetEntry(nRow, e));
        return std::vector<int>(e.abData, e.abData + e.nDLC);
    };

    // Typed over the first byte of the first entry: 300 is 255, the other
    // two bytes stay.
    CEditMasked* pData = OpenDataEditor(0);
    ASSERT_NE(pData, nullptr);
    EXPECT_STREQ(WindowText(pData), "001 002 010 ___ ___ ___ ___ ___");
    for (WORD vk : {'3', '0', '0'})
        Type(vk);
    EXPECT_TRUE(Pump([&] { return WindowText(pData) == "300 002 010 ___ ___ ___ ___ ___"; }, 2000))
        << WindowText(pData);
    Type(VK_RETURN);
    ASSERT_TRUE(Pump([&] { return !pData->IsWindowVisible(); }));
    EXPECT_EQ(entry(0), (std::vector<int>{255, 2, 10}));
    EXPECT_STREQ(List().GetItemText(0, 7), cell({255, 2, 10}));

    // The texts an edit of the second entry (eight bytes) may end with.
    const struct
    {
        const char* pszText;
        std::vector<int> bytes;
    } cases[] = {
        {"1 2 3", {1, 2, 3}},
        {"001 002 003 ___ ___ ___ ___ ___", {1, 2, 3}},
        {"300", {255}},
        {"255 0 17 34 51 68 85 999", {255, 0, 17, 34, 51, 68, 85, 255}},
        {"___ ___ ___ ___ ___ ___ ___ ___", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszText);
        char sz[64] = "";
        lstrcpynA(sz, c.pszText, sizeof(sz));
        NMLVDISPINFOA info = {};
        info.hdr.hwndFrom = List().m_hWnd;
        info.hdr.idFrom = (UINT_PTR)List().GetDlgCtrlID();
        info.hdr.code = LVN_ENDLABELEDIT;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = 1;
        info.item.iSubItem = 7;
        info.item.pszText = sz;
        info.item.cchTextMax = sizeof(sz);
        EXPECT_EQ(pView->SendMessage(WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info), 0);
        EXPECT_EQ(entry(1), c.bytes);
        EXPECT_STREQ(List().GetItemText(1, 7), cell(c.bytes));
        // The editor's text becomes the cell's.
        EXPECT_STREQ(sz, cell(c.bytes));
    }
}

namespace {

struct MenuItem
{
    UINT nID;
    bool bChecked;
    bool bGrayed;
    bool operator==(const MenuItem& o) const { return nID == o.nID && bChecked == o.bChecked && bGrayed == o.bGrayed; }
};

// The toolkit popup menu that tracks now and shows on screen, else null.
CExtPopupMenuWnd* ShownMenu()
{
    CExtPopupMenuWnd* p = g_PopupMenuSite.GetTopMenu();
    return p != nullptr && p->GetSafeHwnd() != NULL && p->IsWindowVisible() ? p : nullptr;
}

std::vector<MenuItem> ItemsOf(CExtPopupMenuWnd* p)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < p->ItemGetCount(); i++)
        items.push_back({p->ItemGetCmdID(i), p->ItemGetInfo(i).IsChecked(), !p->ItemIsEnabled(i)});
    return items;
}

// Each item's text, with its accelerator text after a tab when it has one.
std::vector<std::string> TextsOf(CExtPopupMenuWnd* p)
{
    std::vector<std::string> texts;
    for (int i = 0; i < p->ItemGetCount(); i++) {
        CString str = p->ItemGetText(i);
        if (!p->ItemGetAccelText(i).IsEmpty())
            str += "\t" + p->ItemGetAccelText(i);
        texts.push_back((LPCTSTR)str);
    }
    return texts;
}

// The screen point in the middle of a menu item.
POINT ItemPoint(CExtPopupMenuWnd* p, int nItem)
{
    RECT rc = {};
    p->GetItemRect(nItem, rc);
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    p->ClientToScreen(&pt);
    return pt;
}

// Saves the screen while a menu shows, when VELK_CANMON_MENU_SHOT names a
// file prefix (the picture goes to <prefix><name>.bmp).
void ShotOfMenu(const char* pszName)
{
    if (const char* pszPrefix = getenv("VELK_CANMON_MENU_SHOT"))
        afxtest::SaveScreenBmp(CRect(0, 0, 1200, 500), 1200, 500, std::string(pszPrefix) + pszName + ".bmp");
}

// A right click at the point (real input); the toolkit popup menu it opens
// stays open (null when none opened).
CExtPopupMenuWnd* RightClick(POINT pt)
{
    // The click before is no first click of a double click.
    PumpFor((DWORD)::GetDoubleClickTime() + 100);
    Click(pt, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    // Items are read and clicked once the menu has finished opening: before
    // that it ignores keys and clicks.
    Pump([] { return ShownMenu() != nullptr && menutest::IsOpened(); });
    return ShownMenu();
}

void CloseMenu()
{
    Type(VK_ESCAPE);
    EXPECT_TRUE(Pump([] { return !CExtPopupMenuWnd::IsMenuTracking() && ShownMenu() == nullptr; }, 3000));
}

// The items of the menu a right click at the point opens, closed with Escape.
std::vector<MenuItem> RightClickMenu(POINT pt)
{
    std::vector<MenuItem> items;
    if (CExtPopupMenuWnd* p = RightClick(pt)) {
        items = ItemsOf(p);
        CloseMenu();
    }
    return items;
}

} // namespace

TEST_F(TxView, KeysRightClicksAndAHeaderDividerAsTheUserGivesThem)
{
    Open(TRUE);
    ::SetForegroundWindow(pFrame->m_hWnd);
    ASSERT_TRUE(Pump([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }));
    PumpFor(100);
    auto cell = [&](int nRow, int nCol) {
        CRect rc;
        List().GetSubItemRect(nRow, nCol, LVIR_LABEL, rc);
        POINT pt = {rc.left + 10, rc.CenterPoint().y};
        List().ClientToScreen(&pt);
        return pt;
    };

    // Over the header: the "Spalten" items, checked while their column shows
    // (column 4 starts hidden); over the list: New, and Delete on a row only.
    const std::vector<MenuItem> columns = {
        {33007, true, false}, {33005, true, false}, {33006, true, false}, {33008, false, false}, {33009, true, false},
        {33010, true, false}, {33011, true, false}, {33001, true, false}, {33002, true, false},  {33003, true, false}};
    EXPECT_EQ(RightClickMenu(HeaderPoint(3)), columns);
    // (away from the header item's tip, which may still show below it)
    EXPECT_EQ(RightClickMenu(cell(1, 8)), (std::vector<MenuItem>{{32911, false, false}, {32912, false, false}}));
    POINT ptBelow = cell(1, 8);
    ptBelow.y += 80;
    EXPECT_EQ(RightClickMenu(ptBelow), (std::vector<MenuItem>{{32911, false, false}, {32912, false, true}}));

    // Insert appends an entry, Delete removes the selected one.
    List().SetFocus();
    Type(VK_INSERT);
    EXPECT_TRUE(Pump([&] { return Liste()->GetCount() == 3 && List().GetItemCount() == 3; }));
    Click(cell(0, 5));
    ASSERT_TRUE(Pump([&] { return List().GetSelectedItem() == 0; }));
    Type(VK_DELETE);
    ASSERT_TRUE(Pump([&] { return Liste()->GetCount() == 2 && List().GetItemCount() == 2; }));
    _STRUCT_CANTX_ENTRY e;
    ASSERT_TRUE(Liste()->GetEntry(0, e));
    EXPECT_EQ(e.nID, 0x1ABCDEFu);

    // Pressing a header divider ends an open edit and keeps its text.
    PumpFor((DWORD)::GetDoubleClickTime() + 100);
    DoubleClick(cell(0, 1));
    CEdit* pEdit = List().GetColumnEdit(1);
    ASSERT_TRUE(Pump([&] { return pEdit->IsWindowVisible() && ::GetFocus() == pEdit->m_hWnd; }));
    Type('Q');
    Type('7');
    Type('8');
    // Delete inside the editor deletes a character, not the entry.
    Type(VK_LEFT);
    Type(VK_DELETE);
    EXPECT_TRUE(Pump([&] { return WindowText(pEdit) == "q7"; }, 2000)) << WindowText(pEdit);
    EXPECT_EQ(Liste()->GetCount(), 2);
    CRect rc;
    List().QueryHeaderCtrl().GetItemRect(1, rc);
    POINT ptDivider = {rc.right - 1, rc.CenterPoint().y};
    List().QueryHeaderCtrl().ClientToScreen(&ptDivider);
    Click(ptDivider);
    EXPECT_TRUE(Pump([&] { return !pEdit->IsWindowVisible(); }, 2000));
    ASSERT_TRUE(Liste()->GetEntry(0, e));
    EXPECT_STREQ(e.strDescription, "q7");
    EXPECT_STREQ(List().GetItemText(0, 1), "q7");
}

TEST_F(TxView, PopupMenusCarryTheFrameMenuTextsAndTheChosenCommandReachesTheView)
{
    Open(TRUE);
    ::SetForegroundWindow(pFrame->m_hWnd);
    ASSERT_TRUE(Pump([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }));
    PumpFor(100);
    ASSERT_EQ(List().GetColumnWidth(4), 0);

    // Over the header: the "Spalten" items with the menu's texts; a click on
    // "ID-Name" shows the hidden column.
    CExtPopupMenuWnd* p = RightClick(HeaderPoint(2));
    ASSERT_NE(p, nullptr);
    const std::vector<std::string> columnsDe = {"Beschreibung", "ID-Typ", "CAN-ID", "ID-Name",    "RTR",
                                                "DLC",          "Daten",  "Zyklus", "Zykluszeit", "Anzahl"};
    const std::vector<std::string> columnsEn = {"Description", "ID Type", "CAN ID", "ID Name",    "RTR",
                                                "DLC",         "Data",    "Cycle",  "Cycle Time", "Count"};
    EXPECT_EQ(TextsOf(p), cmtest::IsGerman() ? columnsDe : columnsEn);
    ShotOfMenu("tx_header");
    Click(ItemPoint(p, 3));
    EXPECT_TRUE(Pump([&] { return List().GetColumnWidth(4) > 0 && !CExtPopupMenuWnd::IsMenuTracking(); }));
    // The same item now checked; chosen with the keyboard it hides the column again.
    p = RightClick(HeaderPoint(2));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->ItemGetCount(), 10);
    EXPECT_TRUE(p->ItemGetInfo(3).IsChecked());
    for (int i = 0; i < 4; i++)
        Type(VK_DOWN);
    Type(VK_RETURN);
    EXPECT_TRUE(Pump([&] { return List().GetColumnWidth(4) == 0 && !CExtPopupMenuWnd::IsMenuTracking(); }));

    // Over a row: New and Delete with the accelerator texts; New chosen with
    // the keyboard appends an entry, Delete clicked removes the row.
    CRect rc;
    List().GetSubItemRect(1, 8, LVIR_LABEL, rc);
    POINT ptRow = {rc.left + 10, rc.CenterPoint().y};
    List().ClientToScreen(&ptRow);
    p = RightClick(ptRow);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(TextsOf(p), cmtest::IsGerman() ? (std::vector<std::string>{"&Neu\tEinfg", "&L\xF6schen\tEntf"})
                                             : (std::vector<std::string>{"&New\tIns", "&Delete\tDel"}));
    ShotOfMenu("tx_rows");
    Type(VK_DOWN);
    Type(VK_RETURN);
    EXPECT_TRUE(Pump([&] { return Liste()->GetCount() == 3 && List().GetItemCount() == 3; }));
    p = RightClick(ptRow);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(ItemsOf(p), (std::vector<MenuItem>{{32911, false, false}, {32912, false, false}}));
    Click(ItemPoint(p, 1));
    EXPECT_TRUE(Pump([&] { return Liste()->GetCount() == 2 && List().GetItemCount() == 2; }));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

namespace {

// The items of the receive frame's "Spalten" submenu: id and text.
std::vector<std::pair<UINT, std::string>> ColumnsMenuOf(CCANMonitorRxFrameWnd* pFrame)
{
    std::vector<std::pair<UINT, std::string>> items;
    CMenu* pMenu = pFrame->GetColumnsMenu();
    for (int i = 0; pMenu != nullptr && i < (int)pMenu->GetMenuItemCount(); i++) {
        CString str;
        pMenu->GetMenuString(i, str, MF_BYPOSITION);
        items.push_back({pMenu->GetMenuItemID(i), (LPCTSTR)str});
    }
    return items;
}

// The five column items of a view mode as the frame's menu and the header menu show them.
std::vector<std::pair<UINT, std::string>> ColumnItemsOfMode(int nMode)
{
    const bool de = cmtest::IsGerman();
    return {{33022, de ? "Nr" : "No"},
            nMode == 1 ? std::pair<UINT, std::string>{33027, de ? "Anzahl" : "Count"}
                       : std::pair<UINT, std::string>{33023, de ? "Zeitstempel" : "Time Stamp"},
            {33024, de ? "CAN-ID" : "CAN ID"},
            {33025, de ? "Daten" : "Data"},
            {33026, de ? "Daten (ASCII)" : "Data (ASCII)"}};
}

} // namespace

TEST(RxFrame, TheColumnItemFollowsTheViewModeInTheFrameMenuAndTheHeaderMenu)
{
    cmtest::UseLanguageStrings();
    // The frame takes the mode it is opened with, then the keys switch it.
    for (int nStart : {0, 1}) {
        SCOPED_TRACE(nStart);
        CCANMonitorRxDoc* pDoc = new CCANMonitorRxDoc;
        pDoc->m_bAutoDelete = FALSE;
        CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
        pStore->SetViewMode(nStart);
        for (int i = 0; i < 3; i++)
            pStore->AddMessage(cmtest::Record(1, (WORD)i, FALSE, FALSE, 2, 0x100 + i, {1, 2}).data(), nullptr);
        CCANMonitorRxFrameWnd* pFrame = new CCANMonitorRxFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CCANMonitorRxView);
        context.m_pCurrentDoc = pDoc;
        ASSERT_TRUE(pFrame->LoadFrame(IDR_CANMONITOR_RX, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context));
        pFrame->SetWindowPos(NULL, 40, 40, 900, 380, SWP_NOZORDER | SWP_NOACTIVATE);
        auto* pView = static_cast<CCANMonitorRxView*>(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        ASSERT_NE(pView, nullptr);
        pFrame->InitialUpdateFrame(pDoc, TRUE);
        ::SetForegroundWindow(pFrame->m_hWnd);
        ASSERT_TRUE(Pump([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }));
        CListCtrl& list = pView->GetListCtrl();
        list.SetFocus();
        PumpFor(100);
        EXPECT_EQ(ColumnsMenuOf(pFrame), ColumnItemsOfMode(nStart));

        for (int nMode : {1 - nStart, nStart}) {
            SCOPED_TRACE(nMode);
            Type(nMode == 1 ? VK_F12 : VK_F11);
            ASSERT_TRUE(Pump([&] { return pStore->GetViewMode() == nMode; }));
            EXPECT_EQ(ColumnsMenuOf(pFrame), ColumnItemsOfMode(nMode));

            // The header menu: the same items, checked while their column shows.
            CHeaderCtrl* pHeader = list.GetHeaderCtrl();
            CRect rc;
            pHeader->GetItemRect(2, rc);
            POINT pt = rc.CenterPoint();
            pHeader->ClientToScreen(&pt);
            CExtPopupMenuWnd* p = RightClick(pt);
            ASSERT_NE(p, nullptr);
            std::vector<std::pair<UINT, std::string>> shown;
            for (int i = 0; i < p->ItemGetCount(); i++)
                shown.push_back({p->ItemGetCmdID(i), (LPCTSTR)p->ItemGetText(i)});
            EXPECT_EQ(shown, ColumnItemsOfMode(nMode));
            for (const MenuItem& item : ItemsOf(p))
                EXPECT_TRUE(item.bChecked && !item.bGrayed) << item.nID;
            ShotOfMenu(nMode == 1 ? "rx_header_overwrite" : "rx_header_scroll");
            // Column 1 hidden through its item (keyboard), shown again (click).
            Type(VK_DOWN);
            Type(VK_DOWN);
            Type(VK_RETURN);
            EXPECT_TRUE(Pump([&] { return list.GetColumnWidth(1) == 0 && !CExtPopupMenuWnd::IsMenuTracking(); }));
            p = RightClick(pt);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(p->ItemGetCount(), 5);
            EXPECT_FALSE(p->ItemGetInfo(1).IsChecked());
            Click(ItemPoint(p, 1));
            EXPECT_TRUE(Pump([&] { return list.GetColumnWidth(1) > 0 && !CExtPopupMenuWnd::IsMenuTracking(); }));
        }
        pStore->SetViewMode(0);
        pFrame->DestroyWindow();
        delete pDoc;
        PumpFor(20);
    }
}

// Reception paused (F7's command while the controller runs): a record that
// arrives is neither stored nor counted, and its block still goes back to the
// pool; after resuming the next record gets the next number. A change of the
// tester connection clears the pause.
namespace {
// The receive frame of the program's resources on pDoc, hidden; null when it
// was not created.
CCANMonitorRxFrameWnd* OpenRxFrame(CCANMonitorRxDoc* pDoc)
{
    auto* pFrame = new CCANMonitorRxFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CCANMonitorRxView);
    context.m_pCurrentDoc = pDoc;
    if (!pFrame->LoadFrame(IDR_CANMONITOR_RX, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return nullptr;
    pFrame->InitialUpdateFrame(pDoc, FALSE);
    return pFrame;
}
} // namespace

TEST(RxFrame, PausedReceptionDropsRecordsUntilResumedOrTheConnectionChanges)
{
    cmtest::UseLanguageStrings();
    const bool de = cmtest::IsGerman();
    // A model without a tester: the connection it reports is "none".
    CVELKModell model;
    CVELKModell* pOldModel = g_pVELKModell;
    g_pVELKModell = &model;
    CCANMonitorRxDoc* pDoc = new CCANMonitorRxDoc;
    pDoc->m_bAutoDelete = FALSE;
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    CCANMonitorRxFrameWnd* pFrame = OpenRxFrame(pDoc);
    ASSERT_NE(pFrame, nullptr);
    pDoc->m_bConnected = TRUE;
    pDoc->m_bControllerActive = TRUE;

    CThreadBufferPool& pool = model.Pool();
    // One record in a pool block, as the reader hands it over.
    auto receive = [&](DWORD nID, BYTE nData) {
        const cmtest::Bytes rec = cmtest::Record(1, 0, FALSE, FALSE, 1, nID, {nData});
        ASSERT_EQ(rec.size(), (size_t)VELK_CANRECORD_SIZE);
        BYTE* pBlock = (BYTE*)pool.Get(VELK_CANRECORD_SIZE);
        ASSERT_NE(pBlock, nullptr);
        memcpy(pBlock, rec.data(), rec.size());
        pFrame->OnCANMessageReceived((WPARAM)pBlock, 0);
    };
    auto pauseText = [&] {
        CExtCmdItem* pCmd = g_CmdManager->GetCommand("CCANMonitorRxFrameWnd", ID_CANRX_PAUSE);
        return pCmd != NULL ? std::string(pCmd->m_sMenuText) : std::string("<none>");
    };
    const std::string strStop = de ? "Empfang anhalten" : "Stop receiving";
    const std::string strContinue = de ? "Empfang fortsetzen" : "Continue receiving";

    receive(0x100, 1);
    ASSERT_EQ(pStore->GetScrollCount(), 1);
    EXPECT_EQ((LONG)pFrame->m_nStored, 1);
    EXPECT_EQ(pauseText(), strStop);
    pDoc->SetModifiedFlag(FALSE);

    pFrame->SendMessage(WM_COMMAND, ID_CANRX_PAUSE);
    ASSERT_TRUE(pDoc->m_bReceivePaused);
    EXPECT_EQ(pauseText(), strContinue);
    receive(0x100, 2);
    receive(0x200, 3);
    EXPECT_EQ(pStore->GetScrollCount(), 1);
    EXPECT_EQ(pStore->GetNextNumber(), 1u);
    EXPECT_EQ(pStore->GetOverwriteCount(), 1);
    CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_OVERWRITE row = {};
    ASSERT_TRUE(pStore->GetOverwriteEntry(0, &row));
    EXPECT_EQ(row.nCount, 1u);
    EXPECT_EQ(row.abData[0], 1);
    EXPECT_EQ((LONG)pFrame->m_nStored, 1);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pool.GetBlocksOut(), 0);

    // Resumed: the next record follows the last stored one without a gap.
    pFrame->SendMessage(WM_COMMAND, ID_CANRX_PAUSE);
    ASSERT_FALSE(pDoc->m_bReceivePaused);
    EXPECT_EQ(pauseText(), strStop);
    receive(0x200, 4);
    ASSERT_EQ(pStore->GetScrollCount(), 2);
    CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_SCROLL entry = {};
    ASSERT_TRUE(pStore->GetScrollEntry(1, &entry));
    EXPECT_EQ(entry.nNumber, 1u);
    EXPECT_EQ(entry.nID, 0x200u);
    EXPECT_EQ(entry.abData[0], 4);
    EXPECT_EQ((LONG)pFrame->m_nStored, 2);
    EXPECT_TRUE(pDoc->IsModified());

    // Paused again, then the tester is gone: the status change ends the pause.
    pFrame->SendMessage(WM_COMMAND, ID_CANRX_PAUSE);
    ASSERT_TRUE(pDoc->m_bReceivePaused);
    EXPECT_EQ(pauseText(), strContinue);
    pFrame->SendMessage(WM_USER_VELKSTATUSCHANGED, 0, 0);
    EXPECT_FALSE(pDoc->m_bConnected);
    EXPECT_FALSE(pDoc->m_bControllerActive);
    EXPECT_FALSE(pDoc->m_bReceivePaused);
    EXPECT_EQ(pauseText(), strStop);
    receive(0x300, 5);
    EXPECT_EQ(pStore->GetScrollCount(), 3);
    EXPECT_EQ(pool.GetBlocksOut(), 0);

    pFrame->DestroyWindow();
    delete pDoc;
    g_pVELKModell = pOldModel;
    PumpFor(20);
}

// Each store marks the document modified: every mark puts the title right,
// even one a caller has changed in between.
TEST(RxFrame, EveryModifiedMarkRenewsTheTitle)
{
    cmtest::UseLanguageStrings();
    CVELKModell model;
    CVELKModell* pOldModel = g_pVELKModell;
    g_pVELKModell = &model;
    CCANMonitorRxDoc* pDoc = new CCANMonitorRxDoc;
    pDoc->m_bAutoDelete = FALSE;
    CCANMonitorRxFrameWnd* pFrame = OpenRxFrame(pDoc);
    ASSERT_NE(pFrame, nullptr);
    auto title = [&] {
        CString s;
        pFrame->GetWindowText(s);
        return std::string(s);
    };
    pDoc->SetModifiedFlag(TRUE);
    const std::string strMarked = title();
    ASSERT_EQ(strMarked.substr(0, 1), "*");
    pFrame->SetWindowText("other");
    pDoc->SetModifiedFlag(TRUE);
    EXPECT_EQ(title(), strMarked);
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(title(), strMarked.substr(1));

    pFrame->DestroyWindow();
    delete pDoc;
    g_pVELKModell = pOldModel;
    PumpFor(20);
}

// A receive document shown in a plain frame in the foreground; the frame and
// the document go when the test ends.
class RxView : public testing::Test
{
protected:
    // nRows frames (identifiers 0x100 upwards) in a frame of the given width; the view.
    CCANMonitorRxView* Open(int nRows, int cx)
    {
        cmtest::UseLanguageStrings();
        pDoc = new CCANMonitorRxDoc;
        pDoc->m_bAutoDelete = FALSE;
        for (int i = 0; i < nRows; i++)
            pDoc->m_pDaten->m_pListe->AddMessage(cmtest::Record(1, (WORD)i, FALSE, FALSE, 2, 0x100 + i, {1, 2}).data(),
                                                 nullptr);
        pFrame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CCANMonitorRxView);
        context.m_pCurrentDoc = pDoc;
        if (!pFrame->Create(NULL, "rx", WS_OVERLAPPEDWINDOW, CRect(40, 40, 40 + cx, 330), NULL, NULL, 0, &context))
            return nullptr;
        auto* pView = static_cast<CCANMonitorRxView*>(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pView == nullptr)
            return nullptr;
        pFrame->InitialUpdateFrame(pDoc, TRUE);
        ::SetForegroundWindow(pFrame->m_hWnd);
        Pump([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; });
        return pView;
    }
    void TearDown() override
    {
        if (pFrame != nullptr && pFrame->GetSafeHwnd() != NULL)
            pFrame->DestroyWindow();
        delete pDoc;
        PumpFor(20);
    }
    // nRows frames in the overwrite list; the view, null when it did not open.
    CCANMonitorRxView* OpenOverwrite(int nRows)
    {
        CCANMonitorRxView* pView = Open(nRows, 760);
        if (pView == nullptr)
            return nullptr;
        pFrame->SendMessage(WM_COMMAND, ID_CANRX_OVERWRITE);
        return pDoc->m_pDaten->m_pListe->GetViewMode() == 1 ? pView : nullptr;
    }
    // Pixels of the highlight colour in a row's data cell, drawn anew.
    static int MarkedPixels(CCANMonitorRxView* pView, int nRow)
    {
        const COLORREF clrHighlight = g_PaintManager->GetColor(1000);
        pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CRect rc;
        pView->GetListCtrl().GetSubItemRect(nRow, 3, LVIR_LABEL, rc);
        CClientDC dc(pView);
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                n += dc.GetPixel(x, y) == clrHighlight ? 1 : 0;
        return n;
    }
    CCANMonitorRxDoc* pDoc = nullptr;
    CFrameWnd* pFrame = nullptr;
};

TEST_F(RxView, ClicksSelectNoRowWhileFramesArriveAndRightClicksNever)
{
    CCANMonitorRxView* pView = Open(5, 760);
    ASSERT_NE(pView, nullptr);
    CListCtrl& list = pView->GetListCtrl();
    ASSERT_TRUE(Pump([&] { return list.GetItemCount() == 5; }));
    auto row = [&](int nRow) {
        CRect rc;
        list.GetSubItemRect(nRow, 2, LVIR_LABEL, rc);
        POINT pt = {rc.CenterPoint().x, rc.CenterPoint().y};
        list.ClientToScreen(&pt);
        return pt;
    };
    auto selected = [&] { return list.GetNextItem(-1, LVNI_SELECTED); };

    pDoc->m_bControllerActive = TRUE;
    pView->m_Search.bFromSelection = 0;
    Click(row(1));
    PumpFor(100);
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(pView->m_Search.bFromSelection, 0);
    // Paused: a click selects and the search starts from the selection again.
    pDoc->m_bReceivePaused = TRUE;
    PumpFor((DWORD)::GetDoubleClickTime() + 100);
    Click(row(1));
    EXPECT_TRUE(Pump([&] { return selected() == 1; }));
    EXPECT_EQ(pView->m_Search.bFromSelection, 1);
    PumpFor((DWORD)::GetDoubleClickTime() + 100);
    Click(row(3), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    PumpFor(100);
    EXPECT_EQ(selected(), 1);

    pDoc->m_bControllerActive = FALSE;
}

// The overwrite list marks the characters of a row's data that changed since
// the row was first drawn: the list's drawing notifications reach the view,
// which is the list itself.
TEST_F(RxView, TheOverwriteListMarksTheDataThatChanged)
{
    CCANMonitorRxView* pView = OpenOverwrite(1);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    ASSERT_NE(g_PaintManager->GetColor(1000), ::GetSysColor(COLOR_WINDOW));
    auto marked = [&] { return MarkedPixels(pView, 0); };
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(marked(), 0);
    pStore->AddMessage(cmtest::Record(1, 5, FALSE, FALSE, 2, 0x100, {1, 0x22}).data(), nullptr);
    pDoc->UpdateAllViews(NULL, 0);
    EXPECT_GT(marked(), 0);

    pStore->SetViewMode(0);
}

// Starting the controller forgets the change marks only when its order goes
// out: without a model, or with a pool that refuses the block, the command
// does nothing and the marks stay.
TEST_F(RxView, AStartOrderThatCannotGoOutKeepsTheChangeMarks)
{
    CVELKModell model;
    CVELKModell* const pOldModel = g_pVELKModell;
    struct CModelZurueck
    {
        CVELKModell* p;
        ~CModelZurueck() { g_pVELKModell = p; }
    } zurueck{pOldModel};
    CCANMonitorRxView* pView = OpenOverwrite(1);
    ASSERT_NE(pView, nullptr);
    pDoc->m_bConnected = TRUE;
    ASSERT_FALSE(pDoc->m_bControllerActive);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    auto marked = [&] { return MarkedPixels(pView, 0); };
    EXPECT_EQ(marked(), 0);
    pStore->AddMessage(cmtest::Record(1, 5, FALSE, FALSE, 2, 0x100, {1, 0x22}).data(), nullptr);
    pDoc->UpdateAllViews(NULL, 0);
    ASSERT_GT(marked(), 0);

    g_pVELKModell = nullptr;
    pFrame->SendMessage(WM_COMMAND, ID_CANRX_START);
    EXPECT_GT(marked(), 0) << "no model";

    g_pVELKModell = &model;
    CThreadBufferPool& pool = model.Pool();
    void* pAlles = pool.Get(pool.GetLimit());
    ASSERT_NE(pAlles, nullptr);
    pFrame->SendMessage(WM_COMMAND, ID_CANRX_START);
    EXPECT_EQ(pool.GetRefusedCount(), 1);
    EXPECT_GT(marked(), 0) << "pool refuses";

    pool.Free(pAlles);
    pFrame->SendMessage(WM_COMMAND, ID_CANRX_START);
    EXPECT_EQ(pool.GetBlocksOut(), 1);
    EXPECT_EQ(marked(), 0) << "order out";

    pDoc->m_bConnected = FALSE;
    pStore->SetViewMode(0);
}

// A frame without data cannot be measured for highlighting: the row keeps the
// texts it recorded before, so the next data is compared with those. Row 0
// goes through a frame without data, row 1 does not; both then carry the
// same change and show the same highlight (the last digit only).
TEST_F(RxView, AFrameWithoutDataLeavesTheRecordedTextsOfItsRow)
{
    CCANMonitorRxView* pView = OpenOverwrite(2);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    auto marked = [&](int nRow) { return MarkedPixels(pView, nRow); };
    EXPECT_EQ(marked(0) + marked(1), 0); // first drawing: recorded only
    pStore->AddMessage(cmtest::Record(1, 5, FALSE, FALSE, 0, 0x100).data(), nullptr);
    pDoc->UpdateAllViews(NULL, 0);
    EXPECT_EQ(marked(0), 0);
    pStore->AddMessage(cmtest::Record(1, 6, FALSE, FALSE, 2, 0x100, {1, 3}).data(), nullptr);
    pStore->AddMessage(cmtest::Record(1, 7, FALSE, FALSE, 2, 0x101, {1, 3}).data(), nullptr);
    pDoc->UpdateAllViews(NULL, 0);
    const int nUnveraendert = marked(1);
    EXPECT_GT(nUnveraendert, 0);
    EXPECT_EQ(marked(0), nUnveraendert);

    pStore->SetViewMode(0);
}

// A completed trigger selects the triggering row and brings the receive
// frame back from the task bar to the foreground.
TEST_F(RxView, ACompletedTriggerSelectsItsRowAndRestoresTheFrame)
{
    CCANMonitorRxView* pView = Open(0, 760);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER t;
    memset(&t, 0, sizeof(t));
    t.bEnable = TRUE;
    t.nMode = 2; // identifier
    t.nID = 0x102;
    pStore->SetTrigger(&t);
    BOOL bStop = FALSE;
    for (int i = 0; i < 5; i++)
        pStore->AddMessage(cmtest::Record(1, (WORD)i, FALSE, FALSE, 2, 0x100 + i, {1, 2}).data(), &bStop);
    ASSERT_TRUE(bStop);
    ASSERT_EQ(pStore->GetTriggerIndex(), 2);
    pFrame->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(Pump([&] { return pFrame->IsIconic() != FALSE; }));

    pDoc->UpdateAllViews(NULL, 2);
    EXPECT_TRUE(Pump([&] { return !pFrame->IsIconic() && ::GetForegroundWindow() == pFrame->m_hWnd; }));
    CListCtrl& list = pView->GetListCtrl();
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
}

// The column items of the receive frame's menus carry a status prompt and a
// tip each, as every other command of the frame.
TEST(RxFrame, TheColumnItemsHaveTheirStatusPromptAndTip)
{
    cmtest::UseLanguageStrings();
    const bool de = cmtest::IsGerman();
    const struct
    {
        UINT nID;
        const char* pszColumn;
        const char* pszTip;
    } items[] = {
        {33022, de ? "Nr" : "No", de ? "Nummer" : "No"},
        {33023, de ? "Zeitstempel" : "Time Stamp", de ? "Zeitstempel" : "Time Stamp"},
        {33027, de ? "Anzahl" : "Count", de ? "Anzahl" : "Count"},
        {33024, de ? "CAN-ID" : "CAN ID", de ? "CAN-ID" : "CAN ID"},
        {33025, de ? "Daten" : "Data", de ? "Daten" : "Data"},
        {33026, de ? "Daten (ASCII)" : "Data (ASCII)", de ? "Daten (ASCII)" : "Data (ASCII)"},
    };
    for (const auto& item : items) {
        CString str;
        ASSERT_TRUE(str.LoadString(item.nID)) << item.nID;
        const std::string strPrompt = de ? std::string("Blendet die Spalte \"") + item.pszColumn + "\" ein bzw. aus."
                                         : std::string("Show or hide the column \"") + item.pszColumn + "\".";
        EXPECT_EQ(std::string((LPCSTR)str), strPrompt + "\n" + item.pszTip) << item.nID;
    }
}

namespace {

const char* RxTip(UINT nID)
{
    const bool de = cmtest::IsGerman();
    switch (nID) {
        case 669: return de ? "Fortlaufende Nummerierung der Nachrichten" : "Consecutively numbering of messages";
        case 670:
            return de ? "Zeitstempel der Nachricht\nFormat: <Datum> <Stunde>:<Minute>:<Sekunde>,<Millisekunde>"
                      : "Time stamp of the message\nFormat: <Date> <hour>:<minute>:<second>,<millisecond>";
        case 661: return de ? "Nachrichten-Identifier" : "Message identifier";
        default: return "";
    }
}

} // namespace

// The receive list's header is the toolkit header of the view: the pointer
// resting on an item shows the item's tip; the count column of the
// overwrite list has none.
TEST_F(RxView, HoveredHeaderItemsShowTheirTipsInBothModes)
{
    CCANMonitorRxView* pView = Open(3, 860);
    ASSERT_NE(pView, nullptr);
    ASSERT_EQ(::GetForegroundWindow(), pFrame->m_hWnd);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    CListCtrl& list = pView->GetListCtrl();
    HWND hHeader = list.GetHeaderCtrl()->GetSafeHwnd();
    EXPECT_NE(dynamic_cast<CExtHeaderCtrlCANMonitorRxView*>(CWnd::FromHandlePermanent(hHeader)), nullptr);
    auto headerPoint = [&](int nItem) {
        CRect rc;
        Header_GetItemRect(hHeader, nItem, &rc);
        POINT pt = rc.CenterPoint();
        ::ClientToScreen(hHeader, &pt);
        return pt;
    };
    auto tipShown = [] {
        CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.GetTipWnd();
        return pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible() ? std::string(pTip->GetText()) : std::string();
    };
    struct HOVER
    {
        int nMode, nItem;
        UINT nTip; // 0: no tip
    };
    const HOVER hovers[] = {{0, 0, 669}, {0, 1, 670}, {0, 2, 661}, {1, 2, 661}, {1, 1, 0}};
    for (const HOVER& h : hovers) {
        SCOPED_TRACE(testing::Message() << "mode " << h.nMode << ", item " << h.nItem);
        if (pStore->SetViewMode(h.nMode))
            pDoc->UpdateAllViews(NULL, 1);
        ASSERT_TRUE(MoveTo(headerPoint(h.nItem)));
        if (h.nTip != 0)
            EXPECT_TRUE(Pump([&] { return tipShown() == RxTip(h.nTip); })) << tipShown();
        else {
            PumpFor(300);
            EXPECT_EQ(tipShown(), "");
        }
    }
    // Away from the header the tip goes.
    CRect rcList;
    list.GetWindowRect(rcList);
    ASSERT_TRUE(MoveTo(POINT{rcList.CenterPoint().x, rcList.bottom - 10}));
    ASSERT_TRUE(MoveTo(headerPoint(0)));
    ASSERT_TRUE(Pump([&] { return tipShown() == RxTip(669); }));
    ASSERT_TRUE(MoveTo(POINT{rcList.CenterPoint().x, rcList.bottom - 10}));
    EXPECT_TRUE(Pump([&] { return tipShown().empty(); }));
    pStore->SetViewMode(0);
}

// The scrolling list keeps its place while the overwrite list is shown: the
// row at the top comes back to the top; a list that stood at its end (within
// the last tenth) follows the end again, with the frames that came meanwhile.
TEST_F(RxView, TheScrollingListKeepsItsPlaceAcrossTheOverwriteList)
{
    CCANMonitorRxView* pView = Open(0, 760);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    CListCtrl& list = pView->GetListCtrl();
    // Many frames of three identifiers: the overwrite list is shorter than a page.
    auto add = [&](int nCount) {
        for (int i = 0; i < nCount; i++)
            pStore->AddMessage(cmtest::Record(1, (WORD)i, FALSE, FALSE, 2, 0x100 + i % 3, {1, 2}).data(), nullptr);
        pDoc->UpdateAllViews(NULL, 0);
    };
    add(300);
    ASSERT_EQ(list.GetItemCount(), 300);
    const int nPage = list.GetCountPerPage();
    ASSERT_GT(nPage, 3);
    ASSERT_LT(nPage, 100);
    struct CASE
    {
        const char* pszWhere;
        int nTop;   // the row scrolled to the top; -1: the end
        int nAdded; // frames that come while the overwrite list shows
    };
    const CASE cases[] = {{"scrolled up", 40, 0}, {"scrolled up, frames came", 120, 25}, {"at the end", -1, 25}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszWhere);
        const int nCount = list.GetItemCount();
        list.EnsureVisible(nCount - 1, FALSE);
        if (c.nTop >= 0)
            list.EnsureVisible(c.nTop, FALSE);
        ASSERT_EQ(list.GetTopIndex(), c.nTop >= 0 ? c.nTop : nCount - nPage);
        pFrame->SendMessage(WM_COMMAND, ID_CANRX_OVERWRITE);
        ASSERT_EQ(pStore->GetViewMode(), 1);
        ASSERT_EQ(list.GetItemCount(), 3);
        add(c.nAdded);
        pFrame->SendMessage(WM_COMMAND, ID_CANRX_SCROLL);
        ASSERT_EQ(pStore->GetViewMode(), 0);
        ASSERT_EQ(list.GetItemCount(), nCount + c.nAdded);
        if (c.nTop >= 0)
            EXPECT_EQ(list.GetTopIndex(), c.nTop);
        else
            EXPECT_EQ(list.GetTopIndex(), nCount + c.nAdded - nPage);
    }
}

// Column widths through the header as the user changes them: a dragged
// divider and a double click on a divider (the list fits the column left of
// it) keep the new width in the current mode; a double click on an item fits
// that column only until the columns are built again.
TEST_F(RxView, HeaderDividerDragsAndDoubleClicksKeepTheirWidthsAnItemDoubleClickDoesNot)
{
    CCANMonitorRxView* pView = Open(3, 900);
    ASSERT_NE(pView, nullptr);
    CListCtrl& list = pView->GetListCtrl();
    CHeaderCtrl* pHeader = list.GetHeaderCtrl();
    ASSERT_TRUE(Pump([&] { return list.GetItemCount() == 3; }));
    auto divider = [&](int nCol) {
        CRect rc;
        pHeader->GetItemRect(nCol, rc);
        POINT pt = {rc.right - 1, rc.CenterPoint().y};
        pHeader->ClientToScreen(&pt);
        return pt;
    };
    auto send = [](DWORD dwFlags, POINT pt) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        in.mi.dx = (LONG)((pt.x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN));
        in.mi.dy = (LONG)((pt.y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN));
        ::SendInput(1, &in, sizeof(in));
        PumpFor(60);
    };
    // The columns built anew from the current widths: to the other mode and back.
    auto rebuild = [&] {
        pFrame->SendMessage(WM_COMMAND, ID_CANRX_OVERWRITE);
        pFrame->SendMessage(WM_COMMAND, ID_CANRX_SCROLL);
        EXPECT_EQ(pDoc->m_pDaten->m_pListe->GetViewMode(), 0);
    };
    const int kDefault[5] = {75, 210, 85, 220, 120};
    for (int i = 0; i < 5; i++)
        ASSERT_EQ(list.GetColumnWidth(i), kDefault[i]) << i;

    // Column 2 dragged 40 pixels wider.
    POINT pt = divider(2);
    MoveTo(pt);
    PumpFor(40);
    send(MOUSEEVENTF_LEFTDOWN, pt);
    for (int dx = 10; dx <= 40; dx += 10)
        send(0, POINT{pt.x + dx, pt.y});
    send(MOUSEEVENTF_LEFTUP, POINT{pt.x + 40, pt.y});
    EXPECT_EQ(list.GetColumnWidth(2), kDefault[2] + 40);
    rebuild();
    EXPECT_EQ(list.GetColumnWidth(2), kDefault[2] + 40);

    // A double click on column 3's item (the header's notification: a header
    // without sort buttons sends none of its own) fits it to its rows and to
    // the caption width the header reports, narrower than the default; built
    // anew it has its kept width.
    auto* pExtHeader = DYNAMIC_DOWNCAST(CExtHeaderCtrl, CWnd::FromHandlePermanent(pHeader->m_hWnd));
    ASSERT_NE(pExtHeader, nullptr);
    const int nCaption3 = pExtHeader->CalcItemBestSize(3).cx;
    ASSERT_GT(nCaption3, 0);
    NMHEADERW nm = {};
    nm.hdr.hwndFrom = pHeader->m_hWnd;
    nm.hdr.code = HDN_ITEMDBLCLICKW;
    nm.iItem = 3;
    pView->SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
    const int nFit3 = list.GetColumnWidth(3);
    EXPECT_LT(nFit3, kDefault[3]);
    EXPECT_GE(nFit3, nCaption3);
    rebuild();
    EXPECT_EQ(list.GetColumnWidth(3), kDefault[3]);

    // A double click on column 1's divider: the list fits column 1, which
    // keeps that width.
    PumpFor((DWORD)::GetDoubleClickTime() + 100);
    DoubleClick(divider(1));
    ASSERT_TRUE(Pump([&] { return list.GetColumnWidth(1) != kDefault[1]; }, 2000));
    const int nFitted = list.GetColumnWidth(1);
    rebuild();
    EXPECT_EQ(list.GetColumnWidth(1), nFitted);
    // The overwrite mode keeps its own widths.
    pFrame->SendMessage(WM_COMMAND, ID_CANRX_OVERWRITE);
    const int kOverwrite[5] = {50, 80, 85, 220, 120};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(list.GetColumnWidth(i), kOverwrite[i]) << i;
    pFrame->SendMessage(WM_COMMAND, ID_CANRX_SCROLL);
}

// The trigger row's image is a square as high as a row of the list in its
// font: a large stored font gives a larger image than the 16-pixel icon. The
// header shows its captions in that font.
namespace {

// A list font much larger than the default, stored as the view reads it.
void StoreLargeListFont(CWinApp& app, LPCSTR pszEntry)
{
    LOGFONTA lf = {};
    lf.lfHeight = -27;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    strcpy(lf.lfFaceName, "Courier New");
    app.WriteProfileBinary("CANMonitor", pszEntry, (LPBYTE)&lf, sizeof(lf));
}

// The row height of a report list in the font without images.
int PlainRowHeight(CWnd* pParent, CFont* pFont)
{
    CListCtrl plain;
    if (!plain.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 100), pParent, 4711))
        return 0;
    plain.SetFont(pFont);
    const int nRow = HIWORD(plain.SendMessage(LVM_GETITEMSPACING, TRUE));
    plain.DestroyWindow();
    return nRow;
}

} // namespace

TEST_F(RxView, TheTriggerImageAndTheHeaderFollowTheListFont)
{
    CWinApp app("CanMonitorViewTests");
    app.SetRegistryKey("VelkCanMonitorViewTest");
    StoreLargeListFont(app, "CANMonitorRxFont");
    CCANMonitorRxView* pView = Open(3, 760);
    ASSERT_NE(pView, nullptr);
    CListCtrl& list = pView->GetListCtrl();
    const int nRow = PlainRowHeight(pFrame, list.GetFont());
    ASSERT_GT(nRow, 20);
    CImageList* pImages = list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(pImages, nullptr);
    int cx = 0, cy = 0;
    ASSERT_TRUE(::ImageList_GetIconSize(pImages->GetSafeHandle(), &cx, &cy));
    EXPECT_EQ(cx, nRow);
    EXPECT_EQ(cy, nRow);
    EXPECT_EQ(pImages->GetImageCount(), 1);
    // The header writes its captions in the list's font too.
    EXPECT_EQ((HFONT)list.GetHeaderCtrl()->SendMessage(WM_GETFONT), (HFONT)list.SendMessage(WM_GETFONT));
    pFrame->DestroyWindow();
    pFrame = nullptr;
}

namespace {

HWND s_hCountedList;
int s_nSetCount;

LRESULT CALLBACK CountSetItemCount(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && p->hwnd == s_hCountedList && p->message == LVM_SETITEMCOUNT)
        s_nSetCount++;
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

} // namespace

// Every update sets the list's item count, also when the count stays (the
// overwrite list of one identifier under a stream).
TEST_F(RxView, EveryUpdateSetsTheItemCount)
{
    CCANMonitorRxView* pView = OpenOverwrite(1);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    s_hCountedList = pView->m_hWnd;
    s_nSetCount = 0;
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CountSetItemCount, NULL, ::GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);
    for (int i = 0; i < 3; i++) {
        pStore->AddMessage(cmtest::Record(1, (WORD)(10 + i), FALSE, FALSE, 2, 0x100, {1, (BYTE)i}).data(), nullptr);
        pDoc->UpdateAllViews(NULL, 0);
    }
    ::UnhookWindowsHookEx(hHook);
    EXPECT_EQ(pView->GetListCtrl().GetItemCount(), 1);
    EXPECT_EQ(s_nSetCount, 3);

    pStore->SetViewMode(0);
}

// A stream into the scrolling list, one update per timer tick with the frames
// of that tick: the list shows the newest row from the stream's start, however
// many frames a tick brings, until the user scrolls up; then it stays there
// while frames go on coming, and follows again once the user is back at the end.
TEST_F(RxView, TheScrollingListFollowsAStreamFromItsStartUntilTheUserScrollsUp)
{
    CCANMonitorRxView* pView = Open(0, 760);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    CListCtrl& list = pView->GetListCtrl();
    int nSent = 0;
    auto tick = [&](int nCount) {
        for (int i = 0; i < nCount; i++, nSent++)
            pStore->AddMessage(cmtest::Record(1, (WORD)nSent, FALSE, FALSE, 2, 0x100, {1, 2}).data(), nullptr);
        pDoc->UpdateAllViews(NULL, 0);
    };
    const int nPage = list.GetCountPerPage();
    ASSERT_GT(nPage, 3);
    auto newestShown = [&] { return list.GetTopIndex() + nPage >= list.GetItemCount(); };
    struct CASE
    {
        int nPerTick;
        int nTicks;
    };
    // Less than a page, a page, more than a page per tick.
    for (const CASE c : {CASE{7, 30}, CASE{nPage, 20}, CASE{3 * nPage, 10}}) {
        SCOPED_TRACE(c.nPerTick);
        pFrame->SendMessage(WM_COMMAND, ID_CANRX_CLEAR);
        ASSERT_EQ(list.GetItemCount(), 0);
        for (int t = 0; t < c.nTicks; t++) {
            tick(c.nPerTick);
            ASSERT_EQ(list.GetItemCount(), pStore->GetItemCount());
            ASSERT_TRUE(newestShown()) << "tick " << t << ": rows " << list.GetItemCount() << ", top "
                                       << list.GetTopIndex();
        }
    }
    // Scrolled up to the first rows with the Home key: they stay.
    list.SetFocus();
    ASSERT_TRUE(Pump([&] { return ::GetFocus() == list.m_hWnd; }));
    realinput::SendKey(VK_HOME);
    ASSERT_TRUE(Pump([&] { return list.GetTopIndex() == 0; }));
    for (int t = 0; t < 5; t++) {
        tick(2 * nPage);
        EXPECT_EQ(list.GetTopIndex(), 0);
    }
    // Back at the end: it follows again.
    list.EnsureVisible(list.GetItemCount() - 1, FALSE);
    for (int t = 0; t < 5; t++) {
        tick(2 * nPage);
        EXPECT_TRUE(newestShown()) << "tick " << t;
    }
}

namespace {

// The state a command's update handler gives: 1 enabled, 0 disabled, -1
// when no handler answered.
struct CEnableProbe : CCmdUI
{
    int nEnabled = -1;
    void Enable(BOOL bOn) override { nEnabled = bOn ? 1 : 0; }
};

int EnabledState(CCmdTarget* pTarget, UINT nID)
{
    CEnableProbe probe;
    probe.m_nID = nID;
    probe.DoUpdate(pTarget, FALSE);
    return probe.nEnabled;
}

} // namespace

// The CSV export is offered only when the list holds rows and no frames can
// come in while it writes (controller stopped, or the reception paused).
TEST_F(RxView, TheCsvExportIsOfferedWithRowsWhileNoFramesCome)
{
    CCANMonitorRxView* pView = Open(0, 760);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    struct CASE
    {
        int nRows;
        BOOL bActive, bPaused;
        int nOffered;
    };
    const CASE cases[] = {
        {0, FALSE, FALSE, 0}, {0, TRUE, TRUE, 0}, {3, FALSE, FALSE, 1}, {3, FALSE, TRUE, 1},
        {3, TRUE, FALSE, 0},  {3, TRUE, TRUE, 1}, {0, TRUE, FALSE, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nRows << " rows, active " << c.bActive << ", paused " << c.bPaused);
        pStore->Clear();
        for (int i = 0; i < c.nRows; i++)
            pStore->AddMessage(cmtest::Record(1, (WORD)i, FALSE, FALSE, 2, 0x100 + i, {1, 2}).data(), nullptr);
        pDoc->UpdateAllViews(NULL, 0);
        pDoc->m_bControllerActive = c.bActive;
        pDoc->m_bReceivePaused = c.bPaused;
        EXPECT_EQ(EnabledState(pView, ID_CANRX_CSV), c.nOffered);
    }
    pDoc->m_bControllerActive = FALSE;
    pDoc->m_bReceivePaused = FALSE;
}

namespace {

// For a thread that drives a modal window of the test's thread: waits
// without pumping (the window's loop runs on the other thread).
template <class Done>
bool WaitFromDriver(Done done, DWORD dwMs = 5000)
{
    for (DWORD t = 0; t < dwMs && !done(); t += 20)
        ::Sleep(20);
    return done();
}

// The middle of a dialog control, or the point x pixels from its left edge.
POINT ControlPoint(HWND hDlg, int nID, int x = -1)
{
    RECT rc = {};
    ::GetWindowRect(::GetDlgItem(hDlg, nID), &rc);
    return POINT{x >= 0 ? rc.left + x : (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A click on the middle of a dialog control (x pixels from its left edge).
void ClickControl(HWND hDlg, int nID, int x = -1)
{
    Click(ControlPoint(hDlg, nID, x));
}

// Item nItem of a dialog's drop-down list chosen with the keyboard: a click
// opens it, the keys go to the first item and down to nItem, Enter takes it.
void ChooseComboItem(HWND hDlg, int nID, int nItem)
{
    HWND hCombo = ::GetDlgItem(hDlg, nID);
    ClickControl(hDlg, nID);
    WaitFromDriver([&] { return ::SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0) != 0; });
    realinput::SendKey(VK_HOME);
    for (int i = 0; i < nItem; i++)
        realinput::SendKey(VK_DOWN);
    realinput::SendKey(VK_RETURN);
    WaitFromDriver([&] {
        return ::SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0) == 0
               && ::SendMessageA(hCombo, CB_GETCURSEL, 0, 0) == nItem;
    });
}

bool IsChecked(HWND hDlg, int nID)
{
    return ::SendMessageA(::GetDlgItem(hDlg, nID), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

} // namespace

// The find dialog as a user works it. Find Previous before any search opens
// it upwards. A data field typed half full turns the default button off until
// the field is whole; the identifier search, which has no such field, has it
// on. A radix clicked in the dialog is the list's: its caption changes and the
// document is modified, also when the dialog is then cancelled. A search that
// finds nothing says so (201, caption 203) and leaves the selection.
TEST_F(RxView, FindDialogAsTheUserWorksIt)
{
    CCANMonitorRxView* pView = Open(6, 760);
    ASSERT_NE(pView, nullptr);
    CListCtrl& list = pView->GetListCtrl();
    ASSERT_TRUE(Pump([&] { return list.GetItemCount() == 6; }));
    pDoc->SetModifiedFlag(FALSE);
    ASSERT_TRUE(pDoc->m_pDaten->m_pListe->IsDataHex());
    std::vector<std::string> seen;
    auto note = [&](bool b, const char* pszWhat) {
        if (!b)
            seen.push_back(pszWhat);
    };
    afxtest::WindowDriver driver(::GetCurrentThreadId(), "#32770", [&](HWND hDlg) {
        HWND hOK = ::GetDlgItem(hDlg, IDOK);
        // The direction radios are set last as the dialog fills itself.
        note(WaitFromDriver([&] { return IsChecked(hDlg, 1260) || IsChecked(hDlg, 1261); }), "dialog filled");
        note(IsChecked(hDlg, 1260) && !IsChecked(hDlg, 1261), "opened upwards");
        auto searchIn = [&](int nItem) { ChooseComboItem(hDlg, 1257, nItem); };
        auto okIs = [&](bool b) { return WaitFromDriver([&] { return (::IsWindowEnabled(hOK) != FALSE) == b; }); };
        searchIn(1);
        note(WaitFromDriver([&] { return ::IsWindowVisible(::GetDlgItem(hDlg, 1258)) != FALSE; }), "data field");
        note(okIs(true), "all wildcards: on");
        ClickControl(hDlg, 1258, 3);
        realinput::SendKey('0');
        note(okIs(false), "half a field: off");
        realinput::SendKey('A');
        note(okIs(true), "whole field: on");
        realinput::SendKey('1');
        note(okIs(false), "half the next field: off");
        searchIn(0);
        note(okIs(true), "identifier search: on");
        searchIn(1);
        note(okIs(false), "back to the half field: off");
        ClickControl(hDlg, 1272);
        note(WaitFromDriver([&] { return IsChecked(hDlg, 1272) && !IsChecked(hDlg, 1271); }), "decimal");
        ClickControl(hDlg, IDCANCEL);
    });
    pView->SendMessage(WM_COMMAND, ID_CANRX_FIND_PREVIOUS);
    EXPECT_TRUE(driver.Acted());
    EXPECT_TRUE(seen.empty()) << testing::PrintToString(seen);
    // Cancelled: the request stays the view's, the radix the list's.
    EXPECT_FALSE(pDoc->m_pDaten->m_pListe->IsDataHex());
    EXPECT_TRUE(pDoc->IsModified());
    char szCaption[64] = "";
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    col.pszText = szCaption;
    col.cchTextMax = sizeof(szCaption);
    ASSERT_TRUE(list.GetColumn(3, &col));
    EXPECT_STREQ(CStringEx(IDS_CANMON_DATA_DEZ), szCaption);
    EXPECT_EQ(pView->m_Search.bFound, 0);

    // A data pattern no row holds, searched on from row 2.
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pView->m_Search.bFound = 1;
    pView->m_Search.nSearchIn = 3;
    pView->m_Search.nFixedBytes = 2;
    cmtest::FillPattern(pView->m_Search.abPattern, {1, 3});
    std::string strText, strCaption;
    afxtest::WindowDriver box(::GetCurrentThreadId(), "#32770", [&](HWND hBox) {
        char sz[256] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
        strText = sz;
        ::GetWindowTextA(hBox, sz, sizeof(sz));
        strCaption = sz;
        ClickControl(hBox, IDOK);
    });
    pView->SendMessage(WM_COMMAND, ID_CANRX_FIND_NEXT);
    EXPECT_TRUE(box.Acted());
    EXPECT_EQ(std::string(CStringEx(IDS_CANMON_DATA_NOT_FOUND)), strText);
    EXPECT_EQ(std::string(CStringEx(IDS_CANMON_NOTE)), strCaption);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), -1);
}

namespace {

// A click on a row of the list (the pointer's press and release).
void ClickRow(CListCtrl& list, int nRow)
{
    CRect rc;
    list.GetItemRect(nRow, rc, LVIR_LABEL);
    POINT pt = {rc.left + 4, rc.CenterPoint().y};
    list.ClientToScreen(&pt);
    Click(pt);
}

// A drop-down list of a dialog given the next item.
void NextComboItem(HWND hDlg, int nID)
{
    ChooseComboItem(hDlg, nID, (int)::SendMessageA(::GetDlgItem(hDlg, nID), CB_GETCURSEL, 0, 0) + 1);
}

} // namespace

// The find dialog taken from an extended row and switched to "standard" shows
// the highest standard identifier, and the search looks for that one: the
// row of 0x7FF is found, not "can not be found" for an identifier no standard
// frame has.
TEST_F(RxView, FindSwitchedFromExtendedToStandardSearchesTheIdentifierItShows)
{
    CCANMonitorRxView* pView = Open(2, 760);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    pStore->AddMessage(cmtest::Record(1, 2, TRUE, FALSE, 2, 0x12345, {1, 2}).data(), nullptr);
    pStore->AddMessage(cmtest::Record(1, 3, FALSE, FALSE, 2, 0x7FF, {1, 2}).data(), nullptr);
    pDoc->UpdateAllViews(NULL, 0);
    CListCtrl& list = pView->GetListCtrl();
    ASSERT_TRUE(Pump([&] { return list.GetItemCount() == 4; }));
    ClickRow(list, 2);
    ASSERT_TRUE(Pump([&] { return list.GetNextItem(-1, LVNI_SELECTED) == 2; }));
    std::vector<std::string> seen;
    auto note = [&](bool b, const char* pszWhat) {
        if (!b)
            seen.push_back(pszWhat);
    };
    std::string strBox;
    std::unique_ptr<afxtest::WindowDriver> box;
    const DWORD dwThread = ::GetCurrentThreadId();
    afxtest::WindowDriver driver(::GetCurrentThreadId(), "#32770", [&](HWND hDlg) {
        note(WaitFromDriver([&] { return IsChecked(hDlg, 1260) || IsChecked(hDlg, 1261); }), "dialog filled");
        note(IsChecked(hDlg, 1263), "extended from the row");
        ClickControl(hDlg, 1262);
        note(WaitFromDriver([&] { return IsChecked(hDlg, 1262); }), "standard");
        note(WaitFromDriver([&] {
                 char sz[32] = "";
                 ::GetDlgItemTextA(hDlg, 1256, sz, sizeof(sz));
                 std::string str = sz;
                 str.erase(std::remove(str.begin(), str.end(), ' '), str.end());
                 return strtoul(str.c_str(), NULL, 16) == 0x7FF;
             }),
             "7FF shown");
        ClickControl(hDlg, IDOK);
        note(WaitFromDriver([&] { return !::IsWindow(hDlg); }), "dialog closed");
        // A message box that says the identifier was not found.
        box.reset(new afxtest::WindowDriver(dwThread, "#32770", [&](HWND hBox) {
            char szText[256] = "";
            ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
            strBox = szText;
            ClickControl(hBox, IDOK);
        }));
    });
    pView->SendMessage(WM_COMMAND, ID_CANRX_FIND);
    EXPECT_TRUE(driver.Acted());
    EXPECT_TRUE(seen.empty()) << testing::PrintToString(seen);
    PumpFor(200);
    if (box != nullptr && !box->Done())
        Pump([&] { return box->Done(); }, 15000);
    EXPECT_EQ(strBox, "");
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_EQ(pView->m_Search.nID, 0x7FFu);
    EXPECT_EQ(pView->m_Search.bExtended, 0);
}

namespace {

// The overwrite list of 3 rows drawn once (their texts recorded), then the
// data radix switched by fSwitch: no row shows a change mark afterwards, in
// the new radix as before.
template <class M, class F>
void ExpectNoMarksAfterTheRadixSwitch(CCANMonitorRxDoc* pDoc, M marked, F fSwitch)
{
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    ASSERT_TRUE(pStore->IsDataHex());
    for (int nRow = 0; nRow < 3; nRow++)
        EXPECT_EQ(marked(nRow), 0) << nRow;
    fSwitch();
    EXPECT_FALSE(pStore->IsDataHex());
    for (int nRow = 0; nRow < 3; nRow++)
        EXPECT_EQ(marked(nRow), 0) << nRow;
    pStore->SetDataHex(TRUE);
    pStore->SetViewMode(0);
}

} // namespace

// The data radix switched by the find dialog's format button: the texts of
// the new radix are recorded without marks.
TEST_F(RxView, TheFindDialogsDataRadixLeavesNoChangeMarks)
{
    CCANMonitorRxView* pView = OpenOverwrite(3);
    ASSERT_NE(pView, nullptr);
    ExpectNoMarksAfterTheRadixSwitch(
        pDoc, [&](int nRow) { return MarkedPixels(pView, nRow); },
        [&] {
            afxtest::WindowDriver driver(::GetCurrentThreadId(), "#32770", [&](HWND hDlg) {
                WaitFromDriver([&] { return IsChecked(hDlg, 1260) || IsChecked(hDlg, 1261); });
                NextComboItem(hDlg, 1257);
                WaitFromDriver([&] { return ::IsWindowVisible(::GetDlgItem(hDlg, 1258)) != FALSE; });
                ClickControl(hDlg, 1272);
                WaitFromDriver([&] { return IsChecked(hDlg, 1272); });
                ClickControl(hDlg, IDCANCEL);
            });
            pView->SendMessage(WM_COMMAND, ID_CANRX_FIND);
            EXPECT_TRUE(driver.Acted());
        });
}

// The data radix switched on the trigger page of the options sheet.
TEST_F(RxView, TheTriggerPagesDataRadixLeavesNoChangeMarks)
{
    CCANMonitorRxView* pView = OpenOverwrite(3);
    ASSERT_NE(pView, nullptr);
    ExpectNoMarksAfterTheRadixSwitch(
        pDoc, [&](int nRow) { return MarkedPixels(pView, nRow); },
        [&] {
            afxtest::WindowDriver driver(::GetCurrentThreadId(), "#32770", [&](HWND hSheet) {
                HWND hPage = NULL;
                WaitFromDriver([&] {
                    hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
                    return hPage != NULL && ::GetDlgItem(hPage, 1272) != NULL;
                });
                ClickControl(hPage, 1268);
                WaitFromDriver([&] { return ::IsWindowEnabled(::GetDlgItem(hPage, 1272)) != FALSE; });
                NextComboItem(hPage, 1272);
                WaitFromDriver([&] { return ::IsWindowVisible(::GetDlgItem(hPage, 1273)) != FALSE; });
                ClickControl(hPage, 1277);
                WaitFromDriver([&] { return IsChecked(hPage, 1277); });
                ClickControl(hSheet, IDOK);
            });
            pView->SendMessage(WM_COMMAND, ID_CANRX_TRIGGER);
            EXPECT_TRUE(driver.Acted());
        });
    CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER t;
    pDoc->m_pDaten->m_pListe->GetTrigger(&t);
    t.bEnable = FALSE;
    pDoc->m_pDaten->m_pListe->SetTrigger(&t);
}

// The trigger page of an extended identifier switched to "standard": the
// applied trigger waits for the highest standard identifier the page shows.
TEST_F(RxView, TheTriggerSwitchedFromExtendedToStandardTakesTheIdentifierItShows)
{
    CCANMonitorRxView* pView = Open(1, 760);
    ASSERT_NE(pView, nullptr);
    CCANMonitorRxMessageListe* pStore = pDoc->m_pDaten->m_pListe;
    CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER t;
    pStore->GetTrigger(&t);
    t.nMode = CANRX_TRIGGER_ID;
    t.bExtended = TRUE;
    t.nID = 0x12345;
    pStore->SetTrigger(&t);
    afxtest::WindowDriver driver(::GetCurrentThreadId(), "#32770", [&](HWND hSheet) {
        HWND hPage = NULL;
        WaitFromDriver([&] {
            hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
            return hPage != NULL && ::GetDlgItem(hPage, 1262) != NULL;
        });
        ClickControl(hPage, 1268);
        WaitFromDriver([&] { return ::IsWindowEnabled(::GetDlgItem(hPage, 1262)) != FALSE; });
        ClickControl(hPage, 1262);
        WaitFromDriver([&] { return IsChecked(hPage, 1262); });
        ClickControl(hSheet, IDOK);
    });
    pView->SendMessage(WM_COMMAND, ID_CANRX_TRIGGER);
    EXPECT_TRUE(driver.Acted());
    pStore->GetTrigger(&t);
    EXPECT_TRUE(t.bEnable);
    EXPECT_FALSE(t.bExtended);
    EXPECT_EQ(t.nID, 0x7FFu);
    t.bEnable = FALSE;
    pStore->SetTrigger(&t);
}

// The row images of the transmit list are square and as high as a row of the
// list in its font, like the receive list's trigger image.
TEST_F(TxView, TheRowImagesAndTheHeaderFollowTheListFont)
{
    CWinApp app("CanMonitorViewTests");
    app.SetRegistryKey("VelkCanMonitorViewTest");
    StoreLargeListFont(app, "CANMonitorTxFont");
    Open(FALSE);
    const int nRow = PlainRowHeight(pFrame, List().GetFont());
    ASSERT_GT(nRow, 20);
    CImageList* pImages = List().GetImageList(LVSIL_SMALL);
    ASSERT_NE(pImages, nullptr);
    int cx = 0, cy = 0;
    ASSERT_TRUE(::ImageList_GetIconSize(pImages->GetSafeHandle(), &cx, &cy));
    EXPECT_EQ(cx, nRow);
    EXPECT_EQ(cy, nRow);
    EXPECT_EQ(pImages->GetImageCount(), 3);
    // The header writes its captions in the list's font too.
    EXPECT_EQ((HFONT)List().GetHeaderCtrl()->SendMessage(WM_GETFONT), (HFONT)List().SendMessage(WM_GETFONT));
    pFrame->DestroyWindow();
    pFrame = nullptr;
}

// Opening and closing the views again and again leaves no GDI or USER
// objects behind (their row images among them).
TEST(MonitorViews, OpeningThemAgainLeavesNoObjectsBehind)
{
    cmtest::UseLanguageStrings();
    auto openAndClose = [](CRuntimeClass* pDocClass, CRuntimeClass* pViewClass) {
        CDocument* pDoc = static_cast<CDocument*>(pDocClass->CreateObject());
        pDoc->m_bAutoDelete = FALSE;
        CFrameWnd* pFrame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = pViewClass;
        context.m_pCurrentDoc = pDoc;
        const BOOL bCreated =
            pFrame->Create(NULL, "views", WS_OVERLAPPEDWINDOW, CRect(40, 40, 800, 330), NULL, NULL, 0, &context);
        if (bCreated) {
            pFrame->InitialUpdateFrame(pDoc, FALSE);
            pFrame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
            pFrame->DestroyWindow();
        }
        delete pDoc;
        PumpFor(20);
        return bCreated;
    };
    auto openBoth = [&] {
        return openAndClose(RUNTIME_CLASS(CCANMonitorTxDoc), RUNTIME_CLASS(CCANMonitorTxView))
               && openAndClose(RUNTIME_CLASS(CCANMonitorRxDoc), RUNTIME_CLASS(CCANMonitorRxView));
    };
    // The first opening builds what the process keeps (fonts, brushes, classes).
    ASSERT_TRUE(openBoth());
    ASSERT_TRUE(openBoth());
    const DWORD nGdi = afxtest::GdiObjectCount(), nUser = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    ASSERT_NE(nGdi, 0u);
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(openBoth()) << i;
    EXPECT_EQ(afxtest::GdiObjectCount(), nGdi);
    EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS), nUser);
}
