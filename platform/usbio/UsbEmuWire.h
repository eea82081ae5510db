// Messages between the emulated-tester server process and its clients over
// a local named pipe: a fixed header, then dwPayload bytes.
#pragma once

#include <windows.h>

#include <vector>

#define VELK_EMULATOR_PIPE "\\\\.\\pipe\\velk-emulator"

enum
{
    EMUWIRE_LIST = 1,     // payload GUID -> payload: NUL-separated paths
    EMUWIRE_OPEN,         // payload path -> qwHandle, dwStatus
    EMUWIRE_CLOSE,        // qwHandle
    EMUWIRE_IOCTL,        // qwHandle, dwCode, dwSize (output size), payload input -> dwStatus, dwBytes, payload output
    EMUWIRE_WRITE,        // qwHandle, payload -> dwStatus, dwBytes
    EMUWIRE_READ,         // qwHandle, dwSize, dwThread; no answer until EMUWIRE_READ_DONE with the same id
    EMUWIRE_READ_DONE,    // dwStatus, dwBytes, payload data
    EMUWIRE_CANCEL,       // qwHandle, dwThread
    EMUWIRE_PLUG,         // payload tester list ("serial@512;...") -> dwStatus
    EMUWIRE_UNPLUG,       // payload serial -> dwStatus
    EMUWIRE_HANDLE_COUNT, // payload serial -> dwBytes: open handles
    EMUWIRE_NOTIFY,       // server to every client, unasked: dwCode DBT_DEVICEARRIVAL or
                          // DBT_DEVICEREMOVECOMPLETE, payload the device path
};

#pragma pack(push, 1)
struct EMU_WIRE
{
    DWORD dwType;
    DWORD dwId;
    UINT64 qwHandle;
    DWORD dwCode;
    DWORD dwStatus;
    DWORD dwBytes;
    DWORD dwSize;
    DWORD dwThread;
    DWORD dwPayload;
};
#pragma pack(pop)

// Whole-message I/O on an overlapped pipe handle; FALSE when the pipe broke.
BOOL EmuWireSend(HANDLE hPipe, const EMU_WIRE& msg, const void* pPayload, DWORD dwTimeout = INFINITE);
BOOL EmuWireReceive(HANDLE hPipe, EMU_WIRE& msg, std::vector<BYTE>& payload);
