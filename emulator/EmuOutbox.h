// What the emulator process sends to one client, in the order a USB host
// would see it: the answers to the client's requests first, then the data of
// completed reads taken in turn from each handle (each handle is bound to an
// endpoint of its own, and a tester's endpoints do not wait for each other),
// and a device notification after the read data queued before it. An answer
// to a request on a handle (a cancel, a pipe's abort or reset) still comes
// after the reads of that handle it completed.
#pragma once

#include "platform/usbio/UsbEmuWire.h"

#include <deque>
#include <map>
#include <utility>
#include <vector>

class CEmuOutbox
{
public:
    typedef std::pair<EMU_WIRE, std::vector<BYTE>> MESSAGE;

    // qwHandle: the handle the message belongs to: a read's for its
    // completion (EMUWIRE_READ_DONE), the request's for an answer; 0 none.
    void Push(const EMU_WIRE& msg, const void* pData, DWORD dwLen, UINT64 qwHandle);
    // The next message to send; FALSE when none is queued.
    BOOL Pop(MESSAGE& out);
    BOOL IsEmpty() const;

private:
    struct QUEUED
    {
        ULONGLONG nSeq;
        UINT64 qwHandle;
        MESSAGE msg;
    };
    // Sequence number of the oldest read data queued for a handle (all
    // handles for 0); ~0 when none.
    ULONGLONG OldestRead(UINT64 qwHandle) const;
    ULONGLONG m_nNextSeq = 0;
    std::deque<QUEUED> m_Answers;
    std::map<UINT64, std::deque<QUEUED>> m_Reads;
    std::deque<QUEUED> m_Notes;
    // The handle whose read data went out last: the next turn is the one after it.
    UINT64 m_qwLastHandle = 0;
};
