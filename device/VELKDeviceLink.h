// The tester's link as the device model uses it: the command set, the two
// reader pipes with their threads and the pool that carries blocks between
// threads and windows.
#pragma once

#include "VELKCommand.h"
#include "UsbIoThread.h"

#define VELK_POOL_BUDGET 102400
#define VELK_CAN_BUFFER_SIZE 12351
#define VELK_CAN_BUFFER_COUNT 100
#define VELK_CAN_BATCH_DELAY 5 // ms
#define VELK_DEBUG_BUFFER_SIZE 4096
#define VELK_DEBUG_BUFFER_COUNT 10

class CVELKDeviceLink : public CVELKCommandSet
{
public:
    CVELKDeviceLink();
    ~CVELKDeviceLink() override;

    // Binds the four pipes (0x02, 0x81, 0x83, 0x85) of a configured tester;
    // all four are tried, the first failure's code is returned and then none stays bound.
    DWORD OpenPipes(int nNumber, void* list, const GUID* pGuid, DWORD* pdwStatus4 = NULL);
    void ClosePipes();

    void StartCANMessageThread();
    void StopCANMessageThread();
    void StartDebugThread();
    void StopDebugThread();

    CThreadBufferPool& Pool() { return m_Pool; }
    CVELKReaderCANMessage& CANReader() { return m_CANReader; }
    CVELKReaderDebug& DebugReader() { return m_DebugReader; }

private:
    CThreadBufferPool m_Pool;
    CVELKReaderCANMessage m_CANReader;
    CVELKReaderDebug m_DebugReader;
};
