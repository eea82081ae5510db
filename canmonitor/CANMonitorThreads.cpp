/*
 * Runs the transmit and the receive monitor as two single-document MFC applications inside one
 * process, each on a UI thread with its own document manager. InitInstance builds the template
 * that GetKind describes, opens or creates the document and then publishes the frame's handle in
 * m_hWndFrame and s_ahFrame; ExitInstance takes both back. Other threads reach a monitor through
 * these handles by messages, and Close ends the thread and deletes its object. Each document owns
 * one data object, which loading a file replaces.
 */
#include <afx.h>
#include <afxwin.h>
#include <shlwapi.h>

#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorRxView.h"
#include "canmonitor/CANMonitorTxMessageListe.h"
#include "canmonitor/CANMonitorTxView.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "base/StringEx.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"

CString* (*g_pfnCANMonitorLastPath)(BOOL bReceive) = NULL;

/////////////////////////////////////////////////////////////////////////////
// CWinThreadEx

IMPLEMENT_DYNCREATE(CWinThreadEx, CWinThread)

BEGIN_MESSAGE_MAP(CWinThreadEx, CWinThread)
END_MESSAGE_MAP()

CWinThreadEx::CWinThreadEx() : m_pDocManager(NULL), m_hWndFrame(NULL)
{}

BOOL CWinThreadEx::CanCloseFrame()
{
    HWND hWnd = m_hWndFrame;
    return hWnd == NULL || ::SendMessageA(hWnd, WM_USER_CANMONITOR_CANCLOSEFRAME, 0, 0) != 0;
}

CWinThreadEx::~CWinThreadEx()
{
    delete m_pDocManager;
}

BOOL CWinThreadEx::InitInstance()
{
    m_pDocManager = new CDocManagerEx;
    return m_pDocManager != NULL;
}

int CWinThreadEx::ExitInstance()
{
    // The manager deletes the templates added to it, so no template pointer may be used after
    // this. The NULL makes GetDocument answer NULL from here on and keeps the destructor from
    // deleting twice.
    delete m_pDocManager;
    m_pDocManager = NULL;
    return CWinThread::ExitInstance();
}

void CWinThreadEx::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Argument 0 is the program itself. A leading '-' or '/' is cut off and reported as the flag,
    // so "/n" reaches ParseParam as "n" with bFlag TRUE.
    for (int i = 1; i < __argc; i++) {
        LPCSTR pszParam = __argv[i];
        BOOL bFlag = FALSE;
        if (pszParam[0] == '-' || pszParam[0] == '/') {
            bFlag = TRUE;
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, i == __argc - 1);
    }
}

BOOL CWinThreadEx::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            if (!OnCmdMsg(ID_FILE_NEW, 0, NULL, NULL) && m_pDocManager != NULL)
                m_pDocManager->OnFileNew();
            return m_pMainWnd != NULL;
        case CCommandLineInfo::FileOpen:
            return m_pDocManager != NULL && m_pDocManager->OpenDocumentFile(rCmdInfo.m_strFileName, TRUE) != NULL;
        default: return FALSE;
    }
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorThread

IMPLEMENT_DYNAMIC(CCANMonitorThread, CWinThreadEx)

volatile HWND CCANMonitorThread::s_ahFrame[2] = {NULL, NULL};

// The application owns the object from the start and deletes it in Close,
// also when the thread failed to start (an auto-deleted object would leave
// the application a dangling pointer).
CCANMonitorThread::CCANMonitorThread()
{
    m_bAutoDelete = FALSE;
}

BOOL CCANMonitorThread::IsReceive() const
{
    return GetKind().nTemplateId == IDR_CANMONITOR_RX;
}

BOOL CCANMonitorThread::PostToMonitorFrame(BOOL bReceive, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Index 0 is the transmit frame, 1 the receive frame. The handle is read once for both test
    // and post: it may become NULL meanwhile, and a post to NULL would land in the caller's own
    // queue.
    HWND hWnd = s_ahFrame[bReceive ? 1 : 0];
    return hWnd != NULL && ::PostMessageA(hWnd, message, wParam, lParam);
}

BOOL CCANMonitorThread::InitInstance()
{
    // After a FALSE from here MFC skips the message loop but still runs ExitInstance, so the
    // cleanup there has to cope with a half-built thread.
    if (!CWinThreadEx::InitInstance())
        return FALSE;
    const CANMONITOR_THREAD_KIND& kind = GetKind();
    CSingleDocTemplate* pTemplate =
        new CSingleDocTemplate(kind.nTemplateId, kind.pDocClass, kind.pFrameClass, kind.pViewClass);
    if (pTemplate == NULL)
        return FALSE;
    // From here the manager owns the template and deletes it.
    m_pDocManager->AddDocTemplate(pTemplate);
    m_pDocManager->RegisterShellFileTypes(FALSE);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        CDocument* pMatch = NULL;
        // Both monitors parse the same process command line, so the file may be meant for the
        // other one. A file this template does not take as its own turns into file new, and the
        // monitor starts empty instead of failing.
        if (pTemplate->MatchDocType(cmdInfo.m_strFileName, pMatch) != CDocTemplate::yesAttemptNative) {
            cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
            cmdInfo.m_bShowSplash = TRUE;
            cmdInfo.m_bRunEmbedded = FALSE;
            cmdInfo.m_bRunAutomated = FALSE;
        }
    }
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    CFrameWnd* pFrame = NULL;
    if (CDocument* pDoc = GetDocument()) {
        POSITION pos = pDoc->GetFirstViewPosition();
        if (CView* pView = pos != NULL ? pDoc->GetNextView(pos) : NULL)
            pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pView->GetParentFrame());
    }
    if (pFrame == NULL)
        return FALSE;
    m_pMainWnd = pFrame;
    // Records can be posted as soon as s_ahFrame is set. The reader's waiting state is therefore
    // cleared before that; afterwards it could wipe out records really on their way.
    ForgetRecordsInFlight();
    m_hWndFrame = pFrame->GetSafeHwnd();
    s_ahFrame[IsReceive() ? 1 : 0] = m_hWndFrame;
    m_bAutoDelete = FALSE;
    pFrame->DragAcceptFiles(TRUE);

    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        pFrame->SetForegroundWindow();
    } else if (g_pfnCANMonitorLastPath != NULL) {
        // A start without a file reopens the last one, if it still exists. The result is not
        // checked, so a failed opening does not end the thread.
        CString strLast = *g_pfnCANMonitorLastPath(GetKind().nTemplateId == IDR_CANMONITOR_RX);
        if (!strLast.IsEmpty() && ::PathFileExistsA(strLast))
            m_pDocManager->OpenDocumentFile(strLast, FALSE);
    }
    return TRUE;
}

int CCANMonitorThread::ExitInstance()
{
    // The handles go before the waiting state is cleared: in the reverse order a record posted in
    // between would wait for a frame that is gone.
    s_ahFrame[IsReceive() ? 1 : 0] = NULL;
    m_hWndFrame = NULL;
    ForgetRecordsInFlight();
    // The tip window of this thread's menu site goes with the thread.
    g_PopupMenuSite.DestroyTipWnd();
    return CWinThreadEx::ExitInstance();
}

void CCANMonitorThread::ForgetRecordsInFlight()
{
    // Records posted to a receive frame that is gone (or not yet there) are
    // never taken: the reader is told so, or it would keep them waiting.
    if (IsReceive() && g_pVELKModell != NULL)
        g_pVELKModell->CANReader().ResetWaiting();
}

BOOL CCANMonitorThread::PreTranslateMessage(MSG* pMsg)
{
    // A record is handed over without being dispatched, and TRUE tells the message loop that it is
    // done. One addressed to another window gets FALSE and is dispatched normally.
    if (pMsg->message == WM_USER_CANMESSAGE_RECEIVED) {
        CCANMonitorRxFrameWnd* pFrame = DYNAMIC_DOWNCAST(CCANMonitorRxFrameWnd, m_pMainWnd);
        if (pFrame == NULL || pMsg->hwnd != pFrame->GetSafeHwnd())
            return FALSE;
        pFrame->OnCANMessageReceived(pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CWinThreadEx::PreTranslateMessage(pMsg);
}

BOOL CCANMonitorThread::IsIdleMessage(MSG* pMsg)
{
    // CWinThread::Run restarts its idle work after a message for which this gives TRUE, so a
    // steady stream of records would keep triggering it.
    if (pMsg->message == WM_USER_CANMESSAGE_RECEIVED)
        return FALSE;
    return CWinThreadEx::IsIdleMessage(pMsg);
}

CDocument* CCANMonitorThread::GetDocument()
{
    if (m_pDocManager == NULL)
        return NULL;
    POSITION pos = m_pDocManager->GetFirstDocTemplatePosition();
    CDocTemplate* pTemplate = pos != NULL ? m_pDocManager->GetNextDocTemplate(pos) : NULL;
    if (pTemplate == NULL)
        return NULL;
    POSITION posDoc = pTemplate->GetFirstDocPosition();
    return posDoc != NULL ? pTemplate->GetNextDoc(posDoc) : NULL;
}

LRESULT CCANMonitorThread::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hWndFrame;
    if (hWnd == NULL)
        return -1;
    return ::SendMessageA(hWnd, message, wParam, lParam);
}

LRESULT CCANMonitorThread::PostToFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hWndFrame;
    if (hWnd == NULL)
        return -1;
    // PostMessage gives nonzero when the message was queued and 0 when not. The -1 above means no
    // frame, so compare with -1 before taking nonzero as success.
    return ::PostMessageA(hWnd, message, wParam, lParam);
}

BOOL CCANMonitorThread::Close(BOOL bAskToSave)
{
    // A thread still starting has no frame to ask yet: wait until it has one
    // or has ended, else the wait below would never end.
    HANDLE hThread = m_hThread;
    // The zero timeout only asks whether the thread has ended. A thread that never started has a
    // NULL handle, for which the wait fails instead of timing out, and the loop ends.
    while (m_hWndFrame == NULL && ::WaitForSingleObject(hThread, 0) == WAIT_TIMEOUT) {
        // With one handle in the wait, WAIT_OBJECT_0 + 1 means a sent message has arrived;
        // PeekMessage delivers it and removes nothing from the queue. The 20 ms limit brings the
        // loop back to m_hWndFrame, whose change wakes nobody.
        if (::MsgWaitForMultipleObjects(1, &hThread, FALSE, 20, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
    // Kept from before the send, because ExitInstance clears the member. An answer of 0 is a
    // refusal only while the window still exists; a window already gone, or -1 for no frame, leads
    // on to the wait.
    HWND hWnd = m_hWndFrame;
    LRESULT lResult = SendToFrame(WM_USER_CANMONITOR_DESTROY_WND, bAskToSave ? 0 : 1, 0);
    if (lResult == 0 && hWnd != NULL && ::IsWindow(hWnd))
        return FALSE;
    // While it ends, the monitor thread may still send to windows of this
    // thread (activation of the next window, bars, boxes): those are answered
    // while waiting, or both threads would wait for each other for ever.
    while (::MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // The object must come from new, and the caller's pointer is invalid after TRUE. After FALSE
    // the monitor goes on running and the pointer stays good.
    delete this;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// The two threads

IMPLEMENT_DYNCREATE(CCANMonitorTx, CCANMonitorThread)

BEGIN_MESSAGE_MAP(CCANMonitorTx, CCANMonitorThread)
END_MESSAGE_MAP()

const CANMONITOR_THREAD_KIND& CCANMonitorTx::GetKind() const
{
    static const CANMONITOR_THREAD_KIND kind = {IDR_CANMONITOR_TX, RUNTIME_CLASS(CCANMonitorTxDoc),
                                                RUNTIME_CLASS(CCANMonitorTxFrameWnd), RUNTIME_CLASS(CCANMonitorTxView),
                                                "CANMonitorTxLastPathName"};
    return kind;
}

IMPLEMENT_DYNCREATE(CCANMonitorRx, CCANMonitorThread)

BEGIN_MESSAGE_MAP(CCANMonitorRx, CCANMonitorThread)
END_MESSAGE_MAP()

const CANMONITOR_THREAD_KIND& CCANMonitorRx::GetKind() const
{
    static const CANMONITOR_THREAD_KIND kind = {IDR_CANMONITOR_RX, RUNTIME_CLASS(CCANMonitorRxDoc),
                                                RUNTIME_CLASS(CCANMonitorRxFrameWnd), RUNTIME_CLASS(CCANMonitorRxView),
                                                "CANMonitorRxLastPathName"};
    return kind;
}

const UINT CCANMonitorRx::s_nMsgGetConfiguration =
    ::RegisterWindowMessageA("WM_USER_CANMONITOR_GETCONTROLLERCONFIGURATION-{BCDEC981-84B5-4DBD-806E-B3969D363684}");

BOOL CCANMonitorRx::QueryControllerConfiguration(_STRUCT_CANCONTROLLER_CONFIG& config)
{
    HWND hWnd = s_ahFrame[1];
    // The send returns only after the receive thread has answered, so a pointer to the caller's
    // record can be passed. A window procedure that does not know the message gives 0, hence the
    // test for exactly 1.
    return hWnd != NULL && ::SendMessageA(hWnd, s_nMsgGetConfiguration, 0, reinterpret_cast<LPARAM>(&config)) == 1;
}

BOOL CCANMonitorRx::GetControllerConfiguration(_STRUCT_CANCONTROLLER_CONFIG& config)
{
    CCANMonitorRxDoc* pDoc = static_cast<CCANMonitorRxDoc*>(GetDocument());
    if (pDoc == NULL || pDoc->m_pDaten == NULL)
        return FALSE;
    pDoc->m_pDaten->GetControllerConfiguration(config);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Documents

IMPLEMENT_DYNAMIC(CCANMonitorDoc, CDocument)

CCANMonitorDoc::CCANMonitorDoc()
    : m_bConnected(0), m_bControllerActive(0), m_bStatus3(0), m_bBusOff(0), m_bBusWarning(0), m_bOlderVersion(0)
{}

void CCANMonitorDoc::SetModifiedFlag(BOOL bModified)
{
    m_bModified = bModified;
    UpdateFrameCounts();
}

BOOL CCANMonitorDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    // A file loaded from an older format is overwritten only after a yes. Clearing the flag then
    // keeps later saves of this document from asking again.
    if (m_bOlderVersion
        && ::MessageBoxA(NULL, CStringEx(IDS_CANMON_OLDER_VERSION), CStringEx(IDS_CANMON_NOTE),
                         MB_ICONWARNING | MB_YESNO)
               != IDYES)
        return FALSE;
    m_bOlderVersion = FALSE;
    return CDocument::OnSaveDocument(lpszPathName);
}

BOOL CCANMonitorDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CWinThread* pThread = AfxGetThread();
    CWnd* pMain = pThread != NULL ? pThread->m_pMainWnd : NULL;
    if (pMain != NULL)
        pMain->SetForegroundWindow();
    CString strName = GetPathName();
    if (!strName.IsEmpty())
        strName = ::PathFindFileNameA(strName);
    else
        strName = GetTitle();
    if (strName.IsEmpty())
        strName = CStringEx(AFX_IDS_UNTITLED);
    CString strText;
    AfxFormatString1(strText, AFX_IDP_ASK_TO_SAVE, strName);
    CString strCaption;
    if (CDocTemplate* pTemplate = GetDocTemplate())
        pTemplate->GetDocString(strCaption, CDocTemplate::windowTitle);
    switch (::MessageBoxA(pMain != NULL ? pMain->GetSafeHwnd() : NULL, strText, strCaption,
                          MB_ICONQUESTION | MB_YESNOCANCEL)) {
        case IDCANCEL: return FALSE;
        case IDYES: return DoFileSave();
        default: return TRUE;
    }
}

void CCANMonitorDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
    // Loading deletes the old data object before it reads the new one, so an exception can leave
    // the document without any. In that case a fresh object is made and the views are initialised
    // again to take it up. After a failed save the existing object stays.
    if (bSaving || HasDaten())
        return;
    RecreateDaten();
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
        GetNextView(pos)->OnInitialUpdate();
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL && pThread->m_pMainWnd != NULL)
        pThread->m_pMainWnd->SendMessageToDescendants(0x364, 0, 0, TRUE, TRUE);
}

void CCANMonitorDoc::StoreLastPath(BOOL bReceive)
{
    // Runs from the destructors of the derived documents, while the CDocument part with the path
    // still lives. The string is updated along with the profile, so a monitor started again in the
    // same run finds the new path; an empty path makes InitInstance reopen nothing.
    if (g_pfnCANMonitorLastPath == NULL)
        return;
    CString* pLast = g_pfnCANMonitorLastPath(bReceive);
    *pLast = GetPathName();
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileString("CANMonitor", bReceive ? "CANMonitorRxLastPathName" : "CANMonitorTxLastPathName",
                                 *pLast);
}

namespace {

// The data object is the document's whole file; a file that cannot be read
// leaves the document without one (RecreateDaten makes a new one).
template <class TDaten>
void SerializeDaten(CArchive& ar, TDaten*& pDaten, BOOL& bOlderVersion)
{
    if (ar.IsStoring()) {
        ar.WriteObject(pDaten);
        return;
    }
    // pDaten refers to the document's own member. It becomes NULL before ReadObject, which may
    // throw, so neither the destructor nor DeleteContents meets a deleted object, and HasDaten
    // reports the loss.
    delete pDaten;
    pDaten = NULL;
    // ReadObject throws when the archive holds another class, so the cast sees only this type or
    // NULL.
    pDaten = static_cast<TDaten*>(ar.ReadObject(TDaten::GetThisClass()));
    // A file that holds a null object in place of the data object is refused
    // like any other wrong class: the views never see a document without one.
    if (pDaten == NULL)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    bOlderVersion = pDaten->IsOlderVersion();
}

template <class TDaten>
void ResetDaten(TDaten* pDaten)
{
    // MFC calls DeleteContents again after a failed load, when the object may already be NULL.
    if (pDaten != NULL)
        pDaten->Reset();
}

} // namespace

IMPLEMENT_DYNCREATE(CCANMonitorTxDoc, CCANMonitorDoc)

BEGIN_MESSAGE_MAP(CCANMonitorTxDoc, CCANMonitorDoc)
ON_COMMAND(ID_CANTX_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_CANTX_FILE_SAVEAS, OnFileSaveAs)
END_MESSAGE_MAP()

CCANMonitorTxDoc::CCANMonitorTxDoc() : m_pDaten(new CCANMonitorTxDocDaten)
{}

CCANMonitorTxDoc::~CCANMonitorTxDoc()
{
    delete m_pDaten;
    StoreLastPath(FALSE);
}

void CCANMonitorTxDoc::Serialize(CArchive& ar)
{
    SerializeDaten(ar, m_pDaten, m_bOlderVersion);
}

void CCANMonitorTxDoc::DeleteContents()
{
    // A single-document template reuses its document for the next file, so the data object is
    // emptied here and not deleted.
    ResetDaten(m_pDaten);
    CDocument::DeleteContents();
}

void CCANMonitorTxDoc::RecreateDaten()
{
    // Overwrites the pointer without deleting anything, so it may be called only while HasDaten is
    // FALSE, as ReportSaveLoadException does.
    m_pDaten = new CCANMonitorTxDocDaten;
    ResetDaten(m_pDaten);
}

IMPLEMENT_DYNCREATE(CCANMonitorRxDoc, CCANMonitorDoc)

BEGIN_MESSAGE_MAP(CCANMonitorRxDoc, CCANMonitorDoc)
ON_COMMAND(ID_CANRX_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_CANRX_FILE_SAVEAS, OnFileSaveAs)
END_MESSAGE_MAP()

CCANMonitorRxDoc::CCANMonitorRxDoc() : m_pDaten(new CCANMonitorRxDocDaten)
{}

CCANMonitorRxDoc::~CCANMonitorRxDoc()
{
    delete m_pDaten;
    StoreLastPath(TRUE);
}

void CCANMonitorRxDoc::Serialize(CArchive& ar)
{
    SerializeDaten(ar, m_pDaten, m_bOlderVersion);
}

void CCANMonitorRxDoc::DeleteContents()
{
    ResetDaten(m_pDaten);
    CDocument::DeleteContents();
}

CWnd* CCANMonitorRxDoc::GetFrame()
{
    POSITION pos = GetFirstViewPosition();
    CView* pView = pos != NULL ? GetNextView(pos) : NULL;
    return pView != NULL ? pView->GetParentFrame() : NULL;
}

void CCANMonitorRxDoc::OnDisplayFormatChanged(BOOL bDataRadixChanged)
{
    if (bDataRadixChanged)
        ForgetChangeMarks();
    if (CWnd* pFrame = GetFrame())
        pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    UpdateAllViews(NULL, 1);
    SetModifiedFlag(TRUE);
}

void CCANMonitorRxDoc::ForgetChangeMarks()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
        if (CCANMonitorRxView* pView = DYNAMIC_DOWNCAST(CCANMonitorRxView, GetNextView(pos)))
            pView->ForgetChangeMarks();
}

void CCANMonitorRxDoc::RecreateDaten()
{
    m_pDaten = new CCANMonitorRxDocDaten;
    ResetDaten(m_pDaten);
}
