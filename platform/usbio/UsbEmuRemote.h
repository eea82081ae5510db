// Backend that reaches the emulated testers of a server process over a local
// named pipe, so that several programs see the same testers and the driver's
// handle count counts all of them.
#pragma once

#include "UsbIoBackend.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class CUsbEmuRemote : public CUsbIoBackend
{
public:
    CUsbEmuRemote();
    ~CUsbEmuRemote() override;

    // Connects to the server's pipe, waiting up to dwTimeout ms for it.
    BOOL Connect(LPCSTR pszPipe, DWORD dwTimeout);
    void Disconnect();
    BOOL IsConnected() const { return m_hPipe != INVALID_HANDLE_VALUE; }

    // Tester control of the server (tests and tools).
    DWORD PlugTesters(LPCSTR pszList);
    DWORD UnplugTester(LPCSTR pszSerial);
    int GetHandleCount(LPCSTR pszSerial);

    void* CreateInterfaceList(const GUID& guid) override;
    void DestroyInterfaceList(void* list) override;
    DWORD GetInterfacePath(void* list, const GUID& guid, int nNumber, char* pszPath, DWORD cchPath,
                           DWORD* pcchNeeded) override;
    HANDLE OpenDevice(LPCSTR pszPath) override;
    void CloseDevice(HANDLE h) override;
    BOOL IoControl(HANDLE h, DWORD dwCode, const void* pIn, DWORD dwInSize, void* pOut, DWORD dwOutSize,
                   OVERLAPPED* pOv) override;
    BOOL Read(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv) override;
    BOOL Write(HANDLE h, const void* pBuffer, DWORD dwSize, OVERLAPPED* pOv) override;
    BOOL GetResult(HANDLE h, OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait) override;
    BOOL CancelIo(HANDLE h) override;
    // Plugging and unplugging in the server reach these windows as WM_DEVICECHANGE,
    // sent from a thread of this backend (never from the pipe's receiver, so a
    // window may call the server while it handles the message).
    BOOL AddNotifyWindow(HWND hWnd, const GUID& guid) override;
    void RemoveNotifyWindow(HWND hWnd) override;

private:
    struct PENDING_READ
    {
        OVERLAPPED* pOv;
        void* pBuffer;
        DWORD dwSize;
        HANDLE hHeld; // the event, held until the read completes
    };

    // One request and its answer; FALSE when the connection is gone.
    BOOL Transact(DWORD dwType, UINT64 qwHandle, DWORD dwCode, DWORD dwSize, const void* pPayload, DWORD dwPayload,
                  DWORD* pdwStatus, DWORD* pdwBytes, std::vector<BYTE>* pData, UINT64* pqwHandle = NULL);
    void FailAllPending();
    // The server died or stopped answering: every call and read fails from
    // now on, and the windows hear of each open tester's removal.
    void ConnectionLost();
    BOOL IsLost() const { return ::InterlockedCompareExchange(const_cast<LONG*>(&m_bLost), 0, 0) != 0; }
    static DWORD WINAPI ReceiverThread(void* p);
    static DWORD WINAPI NotifierThread(void* p);
    void StopNotifier();

    HANDLE m_hPipe;
    HANDLE m_hReceiver;
    CRITICAL_SECTION m_csSend;
    CRITICAL_SECTION m_cs;
    DWORD m_dwNextId;
    struct WAITER;
    std::map<DWORD, WAITER*> m_Calls;
    std::map<DWORD, PENDING_READ> m_Reads;
    // Device path of each open handle, for the removals of a lost connection.
    std::map<UINT64, std::string> m_OpenPaths;
    LONG m_bLost;
    LONG m_bClosing;
    std::vector<std::pair<HWND, GUID>> m_NotifyWindows;
    std::deque<std::pair<WPARAM, std::string>> m_Events;
    HANDLE m_hEventsReady;
    HANDLE m_hNotifierStop;
    HANDLE m_hNotifier;
};
