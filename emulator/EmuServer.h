// The emulated testers served to other processes over a local named pipe
// (see CUsbEmuRemote): every program that connects sees the same testers,
// and the handle count counts the handles of all of them.
#pragma once

#include "EmuTester.h"

#include <vector>

class CEmuServer
{
public:
    CEmuServer();
    ~CEmuServer();

    BOOL Start(LPCSTR pszPipe);
    void Stop();

    // Plugs the testers of a list as VELK_EMULATOR names them; returns how many.
    int PlugTesters(const char* pszList);
    BOOL UnplugTester(const char* pszSerial);
    // The tester of a serial number; "*" the first one.
    CEmuTester* FindTester(const char* pszSerial);

    struct CONN; // one client connection

private:
    static void OnNotify(WPARAM event, const char* pszPath);
    static DWORD WINAPI AcceptThread(void* p);
    static DWORD WINAPI ConnThread(void* p);
    static DWORD WINAPI WriterThread(void* p);
    void Serve(CONN* pConn);

    char m_szPipe[256];
    HANDLE m_hStop;
    HANDLE m_hAccept;
    CRITICAL_SECTION m_cs;
    std::vector<CONN*> m_Conns;
    std::vector<CEmuTester*> m_Testers;
};
