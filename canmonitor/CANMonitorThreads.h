// The two CAN monitors as single-document applications on UI threads of their
// own: the thread base with its own document manager, the transmit and the
// receive thread, and their documents.
#pragma once

#include <afxwin.h>
#include "model/DocumentEx.h"
#include "canmonitor/CANControllerConfig.h"

class CCANMonitorTxDocDaten;
class CCANMonitorRxDocDaten;

class CWinThreadEx : public CWinThread
{
    DECLARE_DYNCREATE(CWinThreadEx)

public:
    CWinThreadEx();
    ~CWinThreadEx() override;

protected:
    DECLARE_MESSAGE_MAP()

public:
    BOOL InitInstance() override;
    int ExitInstance() override;

    // The process's command line, as the program sees it.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // TRUE when the thread has a main window afterwards (file new) or a
    // document was opened (file open); FALSE for every other command.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Application thread: the frame's answer to whether it may close, sent and
    // waited for (nonzero: yes); a thread without its frame window answers yes.
    BOOL CanCloseFrame();

    CDocManagerEx* m_pDocManager;
    // The frame window as other threads reach it (0 while there is none): they
    // read this handle, never the frame object, which its own thread deletes.
    volatile HWND m_hWndFrame;
};

// What differs between the two monitor threads.
struct CANMONITOR_THREAD_KIND
{
    UINT nTemplateId;
    CRuntimeClass* pDocClass;
    CRuntimeClass* pFrameClass;
    CRuntimeClass* pViewClass;
    LPCTSTR pszLastPathValue;
};

// Common part of the two monitor threads.
class CCANMonitorThread : public CWinThreadEx
{
    DECLARE_DYNAMIC(CCANMonitorThread)

public:
    CCANMonitorThread();

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Received records go straight to the frame and start no idle round:
    // the frame's timer brings the windows up to date.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL IsIdleMessage(MSG* pMsg) override;

    LRESULT SendToFrame(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PostToFrame(UINT message, WPARAM wParam, LPARAM lParam);
    // Any thread: posts to the frame of the running receive (or transmit)
    // monitor; FALSE when there is none. Reads only the frame's handle, never
    // the thread object, which the application thread deletes at the close.
    static BOOL PostToMonitorFrame(BOOL bReceive, UINT message, WPARAM wParam, LPARAM lParam);
    // Application thread: destroys the frame and waits for the thread's end;
    // FALSE when the user kept the window (save question cancelled). Without
    // bAskToSave the frame goes without a question and the result is TRUE.
    BOOL Close(BOOL bAskToSave = TRUE);

    // The first document of the thread's template, or null.
    CDocument* GetDocument();

protected:
    virtual const CANMONITOR_THREAD_KIND& GetKind() const = 0;
    BOOL IsReceive() const;
    void ForgetRecordsInFlight();

    static volatile HWND s_ahFrame[2];
};

class CCANMonitorTx : public CCANMonitorThread
{
    DECLARE_DYNCREATE(CCANMonitorTx)

protected:
    const CANMONITOR_THREAD_KIND& GetKind() const override;
    DECLARE_MESSAGE_MAP()
};

class CCANMonitorRx : public CCANMonitorThread
{
    DECLARE_DYNCREATE(CCANMonitorRx)

public:
    // Application thread: the receive document's configuration as sent to the
    // controller; FALSE without a document.
    BOOL GetControllerConfiguration(_STRUCT_CANCONTROLLER_CONFIG& config);
    // Any thread: the same, read on the receive monitor's own thread (asked
    // through its frame); FALSE without a receive monitor.
    static BOOL QueryControllerConfiguration(_STRUCT_CANCONTROLLER_CONFIG& config);
    // The frame's question for QueryControllerConfiguration (lParam: the record).
    static const UINT s_nMsgGetConfiguration;

protected:
    const CANMONITOR_THREAD_KIND& GetKind() const override;
    DECLARE_MESSAGE_MAP()
};

// Last-path strings of the application, read at start (installed by the
// application; NULL: the monitors remember no file).
extern CString* (*g_pfnCANMonitorLastPath)(BOOL bReceive);

// Common part of the two documents.
class CCANMonitorDoc : public CDocument
{
    DECLARE_DYNAMIC(CCANMonitorDoc)

public:
    CCANMonitorDoc();

    void SetModifiedFlag(BOOL bModified = TRUE) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    BOOL SaveModified() override;
    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;

    // The five status words (meaning per monitor, see the frames).
    BOOL m_bConnected;
    BOOL m_bControllerActive;
    BOOL m_bStatus3; // transmit: transmit pending; receive: reception paused
    BOOL m_bBusOff;
    BOOL m_bBusWarning;
    BOOL m_bOlderVersion;

protected:
    void StoreLastPath(BOOL bReceive);
    virtual BOOL HasDaten() const = 0;
    virtual void RecreateDaten() = 0;
};

class CCANMonitorTxDoc : public CCANMonitorDoc
{
    DECLARE_DYNCREATE(CCANMonitorTxDoc)

public:
    CCANMonitorTxDoc();
    ~CCANMonitorTxDoc() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;

    BOOL& m_bTransmitPending = m_bStatus3;
    CCANMonitorTxDocDaten* m_pDaten;

protected:
    BOOL HasDaten() const override { return m_pDaten != NULL; }
    void RecreateDaten() override;
    DECLARE_MESSAGE_MAP()
};

class CCANMonitorRxDoc : public CCANMonitorDoc
{
    DECLARE_DYNCREATE(CCANMonitorRxDoc)

public:
    CCANMonitorRxDoc();
    ~CCANMonitorRxDoc() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;

    // The frame of the document's view (NULL without a view).
    CWnd* GetFrame();
    // After a change of the display formats: the frame's command states, the
    // views' columns (hint 1) and the modified flag. A new data radix also
    // empties the views' change records (the texts change in every row).
    void OnDisplayFormatChanged(BOOL bDataRadixChanged);
    // Empties the change records of the views.
    void ForgetChangeMarks();

    BOOL& m_bReceivePaused = m_bStatus3;
    CCANMonitorRxDocDaten* m_pDaten;

protected:
    BOOL HasDaten() const override { return m_pDaten != NULL; }
    void RecreateDaten() override;
    DECLARE_MESSAGE_MAP()
};
