// The monitor frames on an emulated tester: the bus LED of both frames and
// the transmit view's send buttons follow the controller's status bits as the
// model polls them; the status pane's texts and icons for a refused
// transmission, an overrun and a running trigger.
#include <afxpriv.h>

#include "CANMonitorTestUtil.h"
#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorRxView.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorTxMessageListe.h"
#include "canmonitor/CANMonitorTxView.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/afx/testing/afxtest.h"
#include "platform/usbio/UsbEmu.h"
#include "widgets/ListCtrlEx.h"

#include <memory>
#include <string>
#include <vector>

namespace {

template <class Done>
bool Pump(Done done, DWORD dwMs = 10000)
{
    return afxtest::PumpUntilTranslated(done, dwMs);
}

// The model's window partner: what the main frame forwards to the monitor
// frames (status and cyclic-slot changes) goes to both frames here.
class CForwardingHost : public CVELKModellHost
{
public:
    HWND GetMainWnd() override { return hMain; }
    HWND hMain = NULL;
};

// The icon of a frame's status pane, null when none shows.
HICON StatusIcon(CCANMonitorFrame* pFrame)
{
    return (HICON)::SendMessage(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_STATUS_BAR), SB_GETICON, 0, 0);
}

std::vector<HWND> s_Frames;

LRESULT CALLBACK ForwardProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_USER_VELKSTATUSCHANGED || nMsg == WM_USER_VELKCANMONITORINFOCHANGED) {
        for (HWND h : s_Frames)
            if (::IsWindow(h))
                ::SendMessageA(h, nMsg, wParam, lParam);
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// Both monitor frames, each with its document, on one emulated tester that
// the model polls.
class FramesOnTester : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cmtest::UseLanguageStrings();
        UsbIoSetBackend(CUsbEmuBus::Get());
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ForwardProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "VelkTestForward";
        ::RegisterClassA(&wc);
        host.hMain = ::CreateWindowA("VelkTestForward", "main", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
        ASSERT_NE(host.hMain, nullptr);
        pOldModel = g_pVELKModell;
        pModel = std::make_unique<CVELKModell>();
        g_pVELKModell = pModel.get();
        pModel->SetHost(&host);
        ASSERT_EQ(0u, pModel->Initialize(host.hMain));
        pTester = std::make_unique<CEmuTester>();
        pTester->Plug();
        ASSERT_TRUE(Pump([&] { return pModel->IsConnected() != FALSE; }));

        pTxDoc = new CCANMonitorTxDoc;
        pTxDoc->m_bAutoDelete = FALSE;
        for (DWORD nID : {0x123u, 0x456u}) {
            _STRUCT_CANTX_ENTRY e;
            CANTxInitEntry(e, pTxDoc->m_pDaten->m_pListe->GetNextEntryID());
            e.nID = nID;
            e.nDLC = 1;
            pTxDoc->m_pDaten->m_pListe->InsertEntry(pTxDoc->m_pDaten->m_pListe->GetCount(), e);
        }
        pTx = new CCANMonitorTxFrameWnd;
        ASSERT_TRUE(Load(pTx, IDR_CANMONITOR_TX, RUNTIME_CLASS(CCANMonitorTxView), pTxDoc));
        pTxView = static_cast<CCANMonitorTxView*>(pTx->GetActiveView());
        ASSERT_NE(pTxView, nullptr);

        pRxDoc = new CCANMonitorRxDoc;
        pRxDoc->m_bAutoDelete = FALSE;
        pRx = new CCANMonitorRxFrameWnd;
        ASSERT_TRUE(Load(pRx, IDR_CANMONITOR_RX, RUNTIME_CLASS(CCANMonitorRxView), pRxDoc));
        s_Frames = {pTx->m_hWnd, pRx->m_hWnd};
    }
    void TearDown() override
    {
        s_Frames.clear();
        for (CFrameWnd* p : {static_cast<CFrameWnd*>(pTx), static_cast<CFrameWnd*>(pRx)})
            if (p != nullptr && p->GetSafeHwnd() != NULL)
                p->DestroyWindow();
        delete pTxDoc;
        delete pRxDoc;
        afxtest::PumpFor(20);
        g_pVELKModell = pOldModel;
        if (pModel != nullptr)
            pModel->ShutdownAllMessThreads();
        pModel.reset();
        pTester.reset();
        if (host.hMain != NULL)
            ::DestroyWindow(host.hMain);
        UsbIoSetBackend(NULL);
    }
    static bool Load(CFrameWnd* pFrame, UINT nResource, CRuntimeClass* pView, CDocument* pDoc)
    {
        CCreateContext context;
        context.m_pNewViewClass = pView;
        context.m_pCurrentDoc = pDoc;
        if (!pFrame->LoadFrame(nResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
            return false;
        pFrame->InitialUpdateFrame(pDoc, FALSE);
        pFrame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        pFrame->SetActiveView(static_cast<CView*>(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE)));
        return true;
    }
    bool SendButtonsEnabled()
    {
        CButton* pButton = pTxView->GetListCtrlEx().GetColumnButton(0);
        return pButton != nullptr && pButton->GetSafeHwnd() != NULL && pButton->IsWindowEnabled();
    }
    // The text the status pane shows while the pointer rests on the LED.
    static std::string LEDText(CCANMonitorFrame* pFrame, UINT nLED)
    {
        pFrame->SendMessage(WM_SETMESSAGESTRING, nLED, 0);
        return (LPCSTR)pFrame->GetStatusText();
    }

    CForwardingHost host;
    CVELKModell* pOldModel = nullptr;
    std::unique_ptr<CVELKModell> pModel;
    std::unique_ptr<CEmuTester> pTester;
    CCANMonitorTxDoc* pTxDoc = nullptr;
    CCANMonitorRxDoc* pRxDoc = nullptr;
    CCANMonitorTxFrameWnd* pTx = nullptr;
    CCANMonitorRxFrameWnd* pRx = nullptr;
    CCANMonitorTxView* pTxView = nullptr;
};

} // namespace

// The LED shows the first state that fits (bus off before warning before
// OK; inactive whenever the controller stands, whatever else the tester
// reports), and the send buttons can be pressed only while the controller
// runs without bus off: also after the view rebuilds its columns.
TEST_F(FramesOnTester, LEDAndSendButtonsFollowTheControllerStatusBits)
{
    const bool de = cmtest::IsGerman();
    const std::string strOK = de ? "Bus Status OK" : "Bus status OK";
    const std::string strWarning = de ? "Bus Status Warning" : "Bus status warning";
    const std::string strOff = de ? "Bus Off" : "Bus off";
    const std::string strInactive = de ? "CAN-Monitor inaktiv" : "CAN Monitor inactive";
    const std::string strNoTester = de ? "Kein Ondrafix vorhanden" : "No Ondrafix found";
    const BYTE kBusOff = 0x02, kWarning = 0x04;
    struct STEP
    {
        const char* pszWhat;
        int nRun;    // 1 start the controller, -1 stop it, 0 leave it
        BYTE nFlags; // bits beside "running" that the tester reports
        UINT nLED;
        const std::string* pText;
        bool bSend;
    };
    const STEP steps[] = {
        {"stopped", 0, 0, IDI_CANMON_LED_INACTIVE, &strInactive, false},
        {"stopped with warning and bus off", 0, kBusOff | kWarning, IDI_CANMON_LED_INACTIVE, &strInactive, false},
        {"running with warning and bus off", 1, kBusOff | kWarning, IDI_CANMON_LED_BUSOFF, &strOff, false},
        {"running with warning", 0, kWarning, IDI_CANMON_LED_WARNING, &strWarning, true},
        {"running", 0, 0, IDI_CANMON_LED_OK, &strOK, true},
        {"running with bus off", 0, kBusOff, IDI_CANMON_LED_BUSOFF, &strOff, false},
        {"running again", 0, 0, IDI_CANMON_LED_OK, &strOK, true},
        {"running with bus off again", 0, kBusOff, IDI_CANMON_LED_BUSOFF, &strOff, false},
        {"stopped with bus off", -1, kBusOff, IDI_CANMON_LED_INACTIVE, &strInactive, false},
    };
    for (const STEP& s : steps) {
        SCOPED_TRACE(s.pszWhat);
        pTester->SetCanControllerFlags(s.nFlags);
        if (s.nRun != 0)
            pTx->SendMessage(WM_COMMAND, s.nRun > 0 ? ID_CANTX_START : ID_CANTX_STOP);
        EXPECT_TRUE(Pump([&] {
            return pTx->GetLEDState() == s.nLED && pRx->GetLEDState() == s.nLED
                   && (pTester->IsCanControllerActive() != FALSE) == (pTxDoc->m_bControllerActive != FALSE);
        })) << pTx->GetLEDState()
            << " " << pRx->GetLEDState();
        EXPECT_EQ(SendButtonsEnabled(), s.bSend);
        EXPECT_EQ(LEDText(pTx, ID_CANTX_LED), *s.pText);
        EXPECT_EQ(LEDText(pRx, ID_CANRX_LED), *s.pText);
        // Rebuilt columns (a radix switch) keep the buttons as they are.
        pTx->SendMessage(WM_COMMAND, ID_CANTX_ID_HEX);
        EXPECT_EQ(SendButtonsEnabled(), s.bSend) << "after the radix switch";
        pTx->SendMessage(WM_COMMAND, ID_CANTX_ID_HEX);
        EXPECT_EQ(SendButtonsEnabled(), s.bSend) << "after the radix switch back";
    }

    // A transmission that pends: its text and icon in the status pane until it is sent.
    const std::string strReady = de ? "Bereit" : "Ready";
    for (BYTE nFlags : {BYTE(0x10), BYTE(0)}) {
        SCOPED_TRACE(nFlags);
        pTester->SetCanControllerFlags(nFlags);
        EXPECT_TRUE(Pump([&] { return (pTxDoc->m_bTransmitPending != FALSE) == (nFlags != 0); }));
        EXPECT_EQ(std::string(pTx->GetStatusText()), nFlags != 0 ? "Transmit Pending" : strReady);
        EXPECT_EQ(pTx->m_wndStatusBar.SendMessage(SB_GETICON, 0, 0) != 0, nFlags != 0);
        EXPECT_EQ(pTx->GetLEDState(), (UINT)IDI_CANMON_LED_INACTIVE);
    }

    // The tester gone: no tester, whatever it reported last.
    pTester->Unplug();
    EXPECT_TRUE(Pump([&] {
        return pTx->GetLEDState() == IDI_CANMON_LED_NOTESTER && pRx->GetLEDState() == IDI_CANMON_LED_NOTESTER;
    }));
    EXPECT_FALSE(SendButtonsEnabled());
    EXPECT_EQ(std::string(pTx->GetStatusText()), strNoTester);
    EXPECT_EQ(LEDText(pTx, ID_CANTX_LED), strNoTester);
    pTx->SendMessage(WM_COMMAND, ID_CANTX_ID_HEX);
    EXPECT_FALSE(SendButtonsEnabled());
}

// A change of the connection takes over the connected state and clears the
// controller's; the pending transmission is the tester's word and stays until
// the tester reports otherwise.
TEST_F(FramesOnTester, AConnectionChangeKeepsThePendingTransmission)
{
    pTester->SetCanControllerFlags(0x10);
    ASSERT_TRUE(Pump([&] { return pTxDoc->m_bTransmitPending != FALSE; }));
    pTester->Unplug();
    ASSERT_TRUE(Pump([&] { return pTx->GetLEDState() == IDI_CANMON_LED_NOTESTER; }));
    EXPECT_FALSE(pTxDoc->m_bConnected);
    EXPECT_FALSE(pTxDoc->m_bControllerActive);
    EXPECT_TRUE(pTxDoc->m_bTransmitPending);
    EXPECT_EQ(std::string(pTx->GetStatusText()), cmtest::IsGerman() ? "Kein Ondrafix vorhanden" : "No Ondrafix found");
    EXPECT_EQ(StatusIcon(pTx), (HICON)NULL);
}

// The tester refused a one-time transmission (its buffer full): the transmit
// frame's status pane says so with its icon; an accepted one changes nothing.
TEST_F(FramesOnTester, ARefusedTransmissionShowsTheBufferFullMessage)
{
    const std::string strFull = cmtest::IsGerman() ? "Fehler beim Senden der CAN-Botschaft - Puffer voll."
                                                   : "Error while sending the CAN message - Buffer overrun.";
    ASSERT_TRUE(Pump([&] { return pTx->GetLEDState() == IDI_CANMON_LED_INACTIVE; }));
    const std::string strBefore = (LPCSTR)pTx->GetStatusText();
    ASSERT_NE(strBefore, strFull);
    ASSERT_EQ(StatusIcon(pTx), (HICON)NULL);
    pTx->SendMessage(WM_USER_CANCONTROLLER_SEND_CANMESSAGE_RETURN, 1, 0);
    EXPECT_EQ(std::string(pTx->GetStatusText()), strBefore);
    EXPECT_EQ(StatusIcon(pTx), (HICON)NULL);
    pTx->SendMessage(WM_USER_CANCONTROLLER_SEND_CANMESSAGE_RETURN, 0, 0);
    EXPECT_EQ(std::string(pTx->GetStatusText()), strFull);
    EXPECT_NE(StatusIcon(pTx), (HICON)NULL);
}

// A record whose overrun bit is set comes after an "Overrun" row; a running
// trigger shows its icon and counts the frames after the triggering one down
// in the status pane (none when it counts no frames), then says that the
// reception stopped, and the records after it are not stored.
TEST_F(FramesOnTester, OverrunRowAndTheTriggerCountdownInTheStatusPane)
{
    const bool de = cmtest::IsGerman();
    const std::string strReady = de ? "Bereit" : "Ready";
    const std::string strStopped = de ? "CAN-Monitor angehalten" : "CAN Monitor stopped";
    auto remaining = [de](int n, int nOf) {
        return (de ? "Telegramm-Nachlauf: " : "Remaining telegrams: ") + std::to_string(n) + "/" + std::to_string(nOf);
    };
    ASSERT_TRUE(Pump([&] { return pRx->GetLEDState() == IDI_CANMON_LED_INACTIVE; }));
    CCANMonitorRxMessageListe* pStore = pRxDoc->m_pDaten->m_pListe;
    CListCtrl& list = static_cast<CCANMonitorRxView*>(pRx->GetActiveView())->GetListCtrl();
    CThreadBufferPool& pool = pModel->Pool();
    auto receive = [&](DWORD nID, BOOL bOverrun) {
        const cmtest::Bytes rec = cmtest::Record(1, 0, FALSE, FALSE, 1, nID, {0x41}, bOverrun);
        BYTE* pBlock = (BYTE*)pool.Get(VELK_CANRECORD_SIZE);
        ASSERT_NE(pBlock, nullptr);
        memcpy(pBlock, rec.data(), rec.size());
        pRx->OnCANMessageReceived((WPARAM)pBlock, 0);
    };
    auto text = [&](int nRow, int nCol) { return std::string(list.GetItemText(nRow, nCol)); };

    receive(0x100, TRUE);
    ASSERT_TRUE(Pump([&] { return list.GetItemCount() == 2; })) << list.GetItemCount();
    EXPECT_EQ(text(0, 3), "Overrun");
    for (int nCol : {1, 2, 4})
        EXPECT_EQ(text(0, nCol), "-") << nCol;
    EXPECT_EQ(text(1, 2), "1 00");
    EXPECT_EQ(text(1, 3).find("41"), 0u) << text(1, 3);
    EXPECT_EQ(text(1, 4), "A");
    EXPECT_EQ(StatusIcon(pRx), (HICON)NULL);

    struct CASE
    {
        DWORD nPostCount;
        std::vector<std::string> shown; // after the triggering frame and each one after it
    };
    const CASE cases[] = {
        {2, {remaining(0, 2), remaining(1, 2), strStopped}},
        {0, {strStopped}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.nPostCount);
        pRx->SendMessage(WM_COMMAND, ID_CANRX_CLEAR);
        pRx->ClearTriggerStatus();
        CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER t;
        memset(&t, 0, sizeof(t));
        t.bEnable = TRUE;
        t.nMode = 2; // identifier
        t.nID = 0x102;
        t.nPostCount = c.nPostCount;
        pStore->SetTrigger(&t);
        pStore->RearmTrigger(TRUE);
        CCANMonitorRxFrameWnd::SetReceivePaused(pRxDoc, FALSE);
        receive(0x101, FALSE);
        EXPECT_EQ(std::string(pRx->GetStatusText()), strReady);
        EXPECT_EQ(StatusIcon(pRx), (HICON)NULL);
        for (size_t i = 0; i < c.shown.size(); i++) {
            receive(i == 0 ? 0x102 : 0x103, FALSE);
            EXPECT_EQ(std::string(pRx->GetStatusText()), c.shown[i]) << i;
            EXPECT_NE(StatusIcon(pRx), (HICON)NULL) << i;
        }
        EXPECT_TRUE(pRxDoc->m_bReceivePaused);
        const int nStored = pStore->GetScrollCount();
        receive(0x104, FALSE);
        EXPECT_EQ(pStore->GetScrollCount(), nStored);
        // Browsing the menus keeps the trigger's text.
        pRx->SendMessage(WM_SETMESSAGESTRING, ID_CANRX_CLEAR, 0);
        EXPECT_EQ(std::string(pRx->GetStatusText()), c.shown.back());
    }
    EXPECT_EQ(pool.GetBlocksOut(), 0);
    pStore->RearmTrigger(TRUE);
}

// The transmit frame's one status pane keeps its border; the receive frame's
// pane and bar have none.
TEST_F(FramesOnTester, OnlyTheReceiveStatusPaneIsBorderless)
{
    EXPECT_EQ(pTx->m_wndStatusBar.GetPaneStyle(0) & SBPS_NOBORDERS, 0u);
    EXPECT_FALSE(pTx->m_wndStatusBar.HasNoPaneBorders());
    EXPECT_NE(pTx->m_wndStatusBar.GetPaneStyle(0) & SBPS_STRETCH, 0u);
    EXPECT_NE(pRx->m_wndStatusBar.GetPaneStyle(0) & SBPS_NOBORDERS, 0u);
    EXPECT_TRUE(pRx->m_wndStatusBar.HasNoPaneBorders());
}
