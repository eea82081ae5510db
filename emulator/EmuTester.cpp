// Emulated tester.
#include "EmuTester.h"
#include "EmuSignals.h"
#include "platform/usbio/UsbIoDefs.h"

#include <string.h>

namespace {

// Plays the device side of a USB tester. Host writes arrive in BulkOut, are gathered into frames,
// checked by ProcessFrame, carried out by HandleCommand and answered by SendReply through the
// bus's input queue. Measurements are a small state machine without a timer: a state is set with a
// successor and a due time, and the change happens when somebody next asks. Test-side calls and
// the stream and cyclic threads share the object under the bus lock, while the callbacks made by
// the bus take no lock themselves. Injected faults and overridden replies wait in lists and are
// used up one by one.
class CBusLock
{
public:
    // Holding the lock for a scope releases it on each return path. It must be re-entrant:
    // CyclicThread holds it while LoopBack reaches QueueCanRecords, which takes it again.
    explicit CBusLock(CUsbEmuBus* p) : m_p(p) { m_p->Lock(); }
    ~CBusLock() { m_p->Unlock(); }

private:
    CUsbEmuBus* m_p;
};

// Request payload length of every command code the tester knows; -1: unknown code.
int RequestLength(BYTE code)
{
    // ProcessFrame drops a frame whose payload differs from this length. HandleCommand relies on
    // that and reads fixed offsets of the payload without checking, so a new command needs its
    // exact length here.
    switch (code) {
        case 0x01:
        case 0x02:
        case 0x07:
        case 0x0A:
        case 0x0E:
        case 0x10:
        case 0x12:
        case 0x14:
        case 0x15:
        case 0x17:
        case 0x18:
        case 0x1A:
        case 0x1B:
        case 0x1D:
        case 0x1E:
        case 0x21:
        case 0x22:
        case 0x23:
        case 0x24:
        case 0x26:
        case 0x27:
        case 0x81:
        case 0x82: return 0;
        case 0x04: return 6;
        // 4 bytes address, 2 bytes length and a data area of 1024 bytes that is sent in full even
        // for a shorter write.
        case 0x05: return 1030;
        case 0x06: return 13;
        case 0x08: return 22;
        case 0x0B: return 1;
        case 0x0C:
        case 0x0D:
        case 0x80: return 2;
        case 0x0F: return 16;
        case 0x11:
        case 0x1C: return 24;
        case 0x13: return 4;
        case 0x16: return 10;
        case 0x19: return 8;
        case 0x1F: return 17;
        case 0x25: return 35;
        case 0xF0: return 2061;
        case 0xF1:
        case 0xF2:
        case 0xF3: return 21;
        // A payload length is never negative, so -1 matches no frame and an unknown code counts as
        // a bad frame.
        default: return -1;
    }
}

// The vector must already reach to at + 2; nothing is resized here.
void PutWord(std::vector<BYTE>& v, size_t at, WORD w)
{
    memcpy(v.data() + at, &w, 2);
}

void PutDword(std::vector<BYTE>& v, size_t at, DWORD d)
{
    memcpy(v.data() + at, &d, 4);
}

} // namespace

WORD EmuChecksum(const BYTE* pData, DWORD dwCount)
{
    WORD sum = 0;
    // The index moves by one byte, not by two, so the added words overlap, and the last byte
    // counts alone. The bytes 01 02 03 give 0x0201 + 0x0302 + 0x0003 = 0x0506. The sum wraps at 16
    // bits.
    for (DWORD i = 0; i < dwCount; i++)
        sum = (WORD)(sum + (pData[i] | (i + 1 < dwCount ? pData[i + 1] << 8 : 0)));
    return sum;
}

int EmuMakeCanRecord(DWORD dwSeconds, WORD wMilliseconds, BOOL bExtended, BOOL bRemote, BYTE dlc, DWORD dwId,
                     const BYTE* pData, BYTE* pOut)
{
    // pOut needs room for up to 19 bytes: 7 of header, 4 of extended identifier and 8 of data. The
    // return value is the length used.
    memcpy(pOut, &dwSeconds, 4);
    memcpy(pOut + 4, &wMilliseconds, 2);
    pOut[6] = (BYTE)((bExtended ? 0x80 : 0) | (bRemote ? 0x40 : 0) | (dlc & 0x0F));
    // Identifier in the CAN controller's layout: big-endian, a standard
    // identifier shifted left by 5, an extended one by 3.
    int n = 7;
    if (bExtended) {
        // 0x18FEF100 becomes 0xC7F78800, sent as C7 F7 88 00.
        DWORD v = (dwId & 0x1FFFFFFF) << 3;
        pOut[n++] = (BYTE)(v >> 24);
        pOut[n++] = (BYTE)(v >> 16);
        pOut[n++] = (BYTE)(v >> 8);
        pOut[n++] = (BYTE)v;
    } else {
        // 0x123 becomes 0x2460, sent as 24 60. LoopBack undoes this shift when it looks up the
        // filter table.
        WORD v = (WORD)((dwId & 0x7FF) << 5);
        pOut[n++] = (BYTE)(v >> 8);
        pOut[n++] = (BYTE)v;
    }
    // A remote frame keeps its DLC in the info byte but carries no data. A DLC of 15 also stays as
    // it is, with 8 data bytes behind it.
    int d = bRemote ? 0 : std::min<int>(dlc & 0x0F, 8);
    if (d > 0)
        memcpy(pOut + n, pData, d);
    return n + d;
}

CEmuTester::CEmuTester(const EMU_TESTER_CONFIG& config) : m_Config(config), m_pBus(CUsbEmuBus::Get())
{
    memset(m_CanTypes, 0xFF, sizeof(m_CanTypes));
    for (int i = 1; i <= 4; i++)
        m_CanTypes[i] = 0;
    memset(m_SerialBlock, 0, sizeof(m_SerialBlock));
    // At most 15 characters are taken, so the 16-byte block still ends with a zero.
    memcpy(m_SerialBlock, m_Config.strSerial.c_str(), std::min<size_t>(m_Config.strSerial.size(), 15));
    memset(m_Baud, 0, sizeof(m_Baud));
}

CEmuTester::~CEmuTester()
{
    // The threads use this object and the bus, so they have to end before the object leaves the
    // bus. The destructor must not run under the bus lock, which those threads need to finish
    // their round.
    StopCanStream();
    if (m_hCyclic != NULL) {
        ::InterlockedExchange(&m_bStopCyclic, 1);
        ::WaitForSingleObject(m_hCyclic, INFINITE);
        ::CloseHandle(m_hCyclic);
    }
    if (m_hUnplug != NULL) {
        // The pull's thread ends once the windows told of it have answered; a
        // window of this thread answers while it waits (a test that ends the
        // tester before it has taken the pull would wait for ever otherwise).
        // Windows of other threads answer from their own loops.
        while (::MsgWaitForMultipleObjects(1, &m_hUnplug, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            // Peeking here serves to let messages sent from other threads be delivered;
            // PM_NOREMOVE leaves the queue as it is.
            MSG msg;
            ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        ::CloseHandle(m_hUnplug);
    }
    // By now no thread of this object is left that could still queue data for it.
    Unplug();
}

DWORD WINAPI CEmuTester::UnplugThread(void* p)
{
    ((CEmuTester*)p)->Unplug();
    return 0;
}

void CEmuTester::Plug()
{
    m_pBus->Plug(this);
}

void CEmuTester::Unplug()
{
    m_pBus->Unplug(this);
}

BOOL CEmuTester::IsPlugged()
{
    CBusLock lock(m_pBus);
    return GetBus() != NULL;
}

void CEmuTester::InjectFault(EMU_FAULT fault, int nCount, BYTE code)
{
    CBusLock lock(m_pBus);
    // Each entry is used up by one matching command or write, so nCount is the number of failures.
    // Code 0 matches any command.
    for (int i = 0; i < nCount; i++)
        m_Faults.push_back(FAULT{fault, code});
}

void CEmuTester::OverrideReply(BYTE code, const std::vector<BYTE>& payload)
{
    CBusLock lock(m_pBus);
    // Replaces the payload of one reply to this code. The command itself is still carried out with
    // its effects.
    m_Overrides.push_back({code, payload});
}

void CEmuTester::ClearFaults()
{
    CBusLock lock(m_pBus);
    // the storage too: a fuzz driver counts what each input leaves allocated
    decltype(m_Faults)().swap(m_Faults);
    decltype(m_Overrides)().swap(m_Overrides);
}

std::vector<std::vector<BYTE>> CEmuTester::GetFrames()
{
    CBusLock lock(m_pBus);
    // Handed out as a copy, since the bus may add frames once the lock is gone. Frames that failed
    // the checks are included.
    return m_Frames;
}

std::vector<DWORD> CEmuTester::GetWriteLengths()
{
    CBusLock lock(m_pBus);
    return m_Writes;
}

void CEmuTester::ClearLog()
{
    CBusLock lock(m_pBus);
    decltype(m_Frames)().swap(m_Frames);
    decltype(m_Writes)().swap(m_Writes);
    m_nBadFrames = 0;
}

int CEmuTester::GetBadFrameCount()
{
    CBusLock lock(m_pBus);
    return m_nBadFrames;
}

BYTE CEmuTester::GetState()
{
    CBusLock lock(m_pBus);
    // Without this a test would see the old state until the next command arrives, because no timer
    // moves it on.
    UpdateState();
    return m_State;
}

void CEmuTester::SetErrorBits(WORD w)
{
    CBusLock lock(m_pBus);
    m_wErrorBits = w;
}

std::string CEmuTester::GetSerial()
{
    CBusLock lock(m_pBus);
    return m_Config.strSerial;
}

BYTE CEmuTester::GetDebugLevel()
{
    CBusLock lock(m_pBus);
    return m_DebugLevel;
}

std::vector<BYTE> CEmuTester::GetCanTypes()
{
    CBusLock lock(m_pBus);
    return std::vector<BYTE>(m_CanTypes, m_CanTypes + 16);
}

void CEmuTester::QueueCanTransfer(const BYTE* pRecords, DWORD dwLen)
{
    // Passing false keeps these records a transfer of their own: the stream appends only to a
    // transfer it queued itself.
    QueueCanRecords(pRecords, dwLen, false);
}

void CEmuTester::QueueCanRecords(const BYTE* pRecords, DWORD dwLen, bool bStream)
{
    DWORD nRecords = 0;
    // Walks the records to count them. Seven bytes must be left to read the info byte; a last
    // record cut short after that still counts as one.
    for (DWORD pos = 0; pos + 7 <= dwLen; nRecords++) {
        const BYTE info = pRecords[pos + 6];
        // Info 0x88 means extended with 8 bytes: 7 + 4 + 8 = 19. Info 0x0F means standard with DLC
        // 15: 7 + 2 + 8 = 17.
        pos += 7 + ((info & 0x80) != 0 ? 4 : 2) + ((info & 0x40) != 0 ? 0 : std::min(info & 0x0F, 8));
    }
    CBusLock lock(m_pBus);
    // Counts of transfers already read must go first, so that back() belongs to the transfer
    // AppendIn extends.
    TrimQueuedCanRecords();
    // Records the program has not come for yet fill the next transfer as far
    // as a read takes them, as the tester's buffer does: a read then carries
    // all that waits, not one stream tick's worth.
    if (bStream && m_bLastQueuedStream && !m_QueuedCanRecords.empty()
        && m_pBus->AppendIn(this, 0x83, pRecords, dwLen, kStreamTransferMax)) {
        m_QueuedCanRecords.back() += nRecords;
        return;
    }
    m_pBus->QueueIn(this, 0x83, pRecords, dwLen);
    m_QueuedCanRecords.push_back(nRecords);
    m_bLastQueuedStream = bStream;
    TrimQueuedCanRecords();
}

void CEmuTester::TrimQueuedCanRecords()
{
    // The list mirrors the bus queue with one count per waiting transfer, oldest in front. With
    // counts 5, 7, 2 and one transfer left, 5 and 7 are dropped. A negative answer of the bus is
    // taken as an empty queue.
    const size_t nQueued = (size_t)std::max(m_pBus->GetQueuedIn(this, 0x83), 0);
    while (m_QueuedCanRecords.size() > nQueued)
        m_QueuedCanRecords.pop_front();
}

DWORD CEmuTester::GetQueuedCanRecords()
{
    CBusLock lock(m_pBus);
    TrimQueuedCanRecords();
    DWORD n = 0;
    for (DWORD nRecords : m_QueuedCanRecords)
        n += nRecords;
    return n;
}

void CEmuTester::SendDebugText(const char* pszText)
{
    // The text goes out without its terminating zero.
    m_pBus->QueueIn(this, 0x85, pszText, (DWORD)strlen(pszText));
}

int CEmuTester::MakePatternRecord(DWORD i, BYTE* pOut)
{
    // The record depends on i alone, so a receiver can build it again from its position in the
    // stream and compare. i = 5 gives an extended frame with identifier 35, time 1 s 5 ms and data
    // 15 to 22.
    BYTE data[8];
    for (int k = 0; k < 8; k++)
        data[k] = (BYTE)(i * 3 + k);
    // The four shapes vary what a parser must handle: changing lengths, extended identifiers,
    // remote frames without data, and a DLC of 15 with only 8 data bytes.
    switch (i % 4) {
        case 0:
            return EmuMakeCanRecord(1 + i / 1000, (WORD)(i % 1000), FALSE, FALSE, (BYTE)(i % 9), i & 0x7FF, data, pOut);
        case 1:
            return EmuMakeCanRecord(1 + i / 1000, (WORD)(i % 1000), TRUE, FALSE, 8, (i * 7) & 0x1FFFFFFF, data, pOut);
        case 2:
            return EmuMakeCanRecord(1 + i / 1000, (WORD)(i % 1000), TRUE, TRUE, 4, (i * 5) & 0x1FFFFFFF, data, pOut);
        default:
            return EmuMakeCanRecord(1 + i / 1000, (WORD)(i % 1000), FALSE, FALSE, 15, (i >> 2) & 0x7FF, data, pOut);
    }
}

void CEmuTester::StartCanStream(DWORD dwRate, DWORD dwCount)
{
    // A running stream is ended first: there is one thread handle, and the thread reads the fields
    // below without a lock.
    StopCanStream();
    m_bStopStream = 0;
    m_nStreamed = 0;
    // A rate of 0 becomes one record per second. A count of 0 below means the stream runs until it
    // is stopped or the tester unplugged.
    m_dwStreamRate = dwRate == 0 ? 1 : dwRate;
    m_dwStreamCount = dwCount;
    m_hStream = ::CreateThread(NULL, 0, StreamThread, this, 0, NULL);
}

void CEmuTester::StopCanStream()
{
    // Must not be called under the bus lock: the thread takes that lock in IsPlugged and
    // QueueCanRecords, and the wait below would not end.
    if (m_hStream == NULL)
        return;
    ::InterlockedExchange(&m_bStopStream, 1);
    ::WaitForSingleObject(m_hStream, INFINITE);
    ::CloseHandle(m_hStream);
    m_hStream = NULL;
}

DWORD CEmuTester::GetStreamedCount()
{
    // Exchanging 0 for 0 changes nothing and reads the counter atomically, so no bus lock is
    // needed.
    return (DWORD)::InterlockedCompareExchange(&m_nStreamed, 0, 0);
}

DWORD WINAPI CEmuTester::StreamThread(void* p)
{
    CEmuTester* pThis = (CEmuTester*)p;
    LARGE_INTEGER freq, t0, t;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&t0);
    DWORD sent = 0;
    std::vector<BYTE> transfer;
    transfer.reserve(kStreamTransferMax);
    while (!::InterlockedCompareExchange(&pThis->m_bStopStream, 0, 0)) {
        if (pThis->m_dwStreamCount != 0 && sent >= pThis->m_dwStreamCount)
            break;
        if (!pThis->IsPlugged())
            break;
        ::QueryPerformanceCounter(&t);
        // The number due comes from the whole time since the start, so late wake-ups are made good
        // and do not add up. At 1000 records per second and 25 ms, 25 are due; if 10 were sent, 15
        // follow.
        double elapsed = (double)(t.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
        DWORD due = (DWORD)(elapsed * pThis->m_dwStreamRate);
        if (pThis->m_dwStreamCount != 0)
            due = std::min(due, pThis->m_dwStreamCount);
        if (due <= sent) {
            ::Sleep(1);
            continue;
        }
        transfer.clear();
        while (sent < due) {
            BYTE rec[19];
            int n = MakePatternRecord(sent, rec);
            // The batch is sent before a record would overflow it, so no record is split over two
            // transfers.
            if (transfer.size() + n > kStreamTransferMax) {
                pThis->QueueCanRecords(transfer.data(), (DWORD)transfer.size(), true);
                transfer.clear();
            }
            transfer.insert(transfer.end(), rec, rec + n);
            sent++;
        }
        // The remainder goes out at once. The public counter follows after queuing, so it does not
        // run ahead of what was handed to the bus.
        if (!transfer.empty())
            pThis->QueueCanRecords(transfer.data(), (DWORD)transfer.size(), true);
        ::InterlockedExchange(&pThis->m_nStreamed, (LONG)sent);
    }
    return 0;
}

DWORD CEmuTester::GetDescriptor(BYTE type, BYTE index, WORD /*language*/, BYTE* pOut, DWORD* pdwLen)
{
    BYTE buf[256];
    DWORD n = 0;
    if (type == 1 && index == 0) {
        static const BYTE dev[18] = {18,   1,    0x00, 0x02, 0xFF, 0x00, 0x00, 64, 0x09,
                                     0x12, 0x07, 0x00, 0x00, 0x01, 1,    2,    3,  1};
        memcpy(buf, dev, 18);
        n = 18;
    } else if (type == 3) {
        const std::string* ps = NULL;
        if (index == 0) {
            // Index 0 is the list of language codes, not a text.
            buf[0] = 4;
            buf[1] = 3;
            buf[2] = 0x09;
            buf[3] = 0x04;
            n = 4;
        } else if (index == 1) {
            ps = &m_Config.strManufacturer;
        } else if (index == 2) {
            ps = &m_Config.strProduct;
        } else if (index == 3) {
            ps = &m_Config.strSerial;
        } else {
            return 0xE0000004; // stall: no such string
        }
        if (ps != NULL) {
            // 126 characters give 2 + 2 * 126 = 254, the largest even length that fits the
            // descriptor's length byte.
            size_t chars = std::min<size_t>(ps->size(), 126);
            buf[0] = (BYTE)(2 + 2 * chars);
            buf[1] = 3;
            for (size_t i = 0; i < chars; i++) {
                // Each byte of the string becomes one 16-bit character with a high byte of zero.
                buf[2 + 2 * i] = (BYTE)(*ps)[i];
                buf[3 + 2 * i] = 0;
            }
            n = buf[0];
        }
    } else {
        return 0xE0000004;
    }
    // A short buffer gets the beginning only. The length byte inside still tells the full size, so
    // a host can ask again with enough room.
    n = std::min(n, *pdwLen);
    memcpy(pOut, buf, n);
    *pdwLen = n;
    return 0;
}

DWORD CEmuTester::ControlOut(DWORD dwType, DWORD dwRecipient, BYTE request, WORD value, WORD index, const BYTE* pData,
                             DWORD* pdwLen)
{
    // The serial number is written in two halves, chosen by the index; anything else stalls, as
    // does a write while RefuseSerialNumber is on.
    if (dwType != USBIO_REQUEST_TYPE_VENDOR || dwRecipient != USBIO_RECIPIENT_DEVICE || request != 0x0F
        || value != 0x4846 || (index != 0x4853 && index != 0x4854) || pData == NULL || m_bSerialRefused)
        return 0xE0000004;
    DWORD n = std::min<DWORD>(*pdwLen, 8);
    // Fewer than 8 bytes leave the rest of this half as it was.
    memcpy(m_SerialBlock + (index == 0x4853 ? 0 : 8), pData, n);
    char sz[17];
    // The block may be filled to its last byte, so the copy gets a terminator of its own. The text
    // ends at the first zero, and the serial string descriptor shows it from now on.
    memcpy(sz, m_SerialBlock, 16);
    sz[16] = '\0';
    m_Config.strSerial = sz;
    *pdwLen = n;
    return 0;
}

WORD CEmuTester::GetMaxPacketSize(BYTE endpoint)
{
    switch (endpoint) {
        case 0x02: return m_Config.wMaxPacketSize;
        case 0x81:
        case 0x83:
        // The input endpoints know two sizes, whatever odd value is configured for the output
        // endpoint.
        case 0x85: return m_Config.wMaxPacketSize >= 512 ? 512 : 64;
        default: return 0;
    }
}

WORD CEmuTester::GetApiVersion()
{
    return m_Config.wApiVersion;
}

void CEmuTester::OnConfigured(BOOL bConfigured)
{
    // Drops a half-received frame; its bytes would otherwise stand in front of the first frame
    // after the next configuration.
    if (!bConfigured)
        m_Rx.clear();
}

void CEmuTester::OnResetPipe(BYTE endpoint)
{
    m_nResets[endpoint]++;
}

int CEmuTester::GetResetCount(BYTE endpoint)
{
    CBusLock lock(m_pBus);
    return m_nResets[endpoint];
}

DWORD CEmuTester::BulkOut(BYTE endpoint, const BYTE* pData, DWORD dwLen)
{
    if (endpoint != 0x02)
        return USBIO_ERR_INVALID_DIRECTION;
    // Logged before any fault is looked at, so failed and zero-length writes are in the list too.
    m_Writes.push_back(dwLen);
    if (dwLen > 0 && !m_Faults.empty()) {
        // A failing write is decided before the data are taken.
        for (auto it = m_Faults.begin(); it != m_Faults.end(); ++it) {
            // A fault for a certain code can be matched only on the first write of a frame, where
            // byte 6 is the command code. Later writes carry payload at that place.
            if (it->fault == EMU_FAULT_WRITE_FAILS
                && (it->code == 0 || (m_Rx.empty() && dwLen >= 7 && pData[6] == it->code))) {
                m_Faults.erase(it);
                return 0xE0000005;
            }
        }
    }
    m_Rx.insert(m_Rx.end(), pData, pData + dwLen);
    // A transfer ends with a short packet or a zero-length packet.
    if (dwLen == 0 || m_Config.wMaxPacketSize == 0 || dwLen % m_Config.wMaxPacketSize != 0) {
        // With 64-byte packets a write of 130 bytes ends the frame, while one of 128 waits for
        // more data or a zero-length packet. The frame is moved out first, so m_Rx is empty again
        // when the command runs.
        std::vector<BYTE> frame;
        frame.swap(m_Rx);
        if (!frame.empty())
            ProcessFrame(frame);
        // The command may have met an unplug fault, and then the write itself reports the missing
        // device.
        if (GetBus() == NULL)
            return USBIO_ERR_DEVICE_GONE;
    } else if (m_Rx.size() > 65536) {
        // Full packets without an end are not gathered beyond 64 KiB.
        m_Rx.clear();
    }
    return 0;
}

void CEmuTester::ProcessFrame(const std::vector<BYTE>& frame)
{
    m_Frames.push_back(frame);
    if (frame.size() < 8) {
        m_nBadFrames++;
        return;
    }
    WORD sum, n, comp;
    // Header: checksum at 0, payload length at 2, its complement at 4, command code at 6, the
    // constant 1 at 7, then the payload.
    memcpy(&sum, frame.data(), 2);
    memcpy(&n, frame.data() + 2, 2);
    memcpy(&comp, frame.data() + 4, 2);
    BYTE code = frame[6];
    // A length of 2 needs the complement 0xFFFD. The size is compared before the checksum is
    // formed, which keeps the sum over n + 2 bytes inside the frame.
    if (comp != (WORD)(n ^ 0xFFFF) || frame.size() != 8u + n || EmuChecksum(frame.data() + 6, n + 2u) != sum
        || frame[7] != 1 || RequestLength(code) != (int)n) {
        // A bad frame gets no reply and is only counted, so the program has to notice by its own
        // time-out.
        m_nBadFrames++;
        return;
    }
    EMU_FAULT fault = (EMU_FAULT)0;
    for (auto it = m_Faults.begin(); it != m_Faults.end(); ++it) {
        // Write faults stay in the list, because BulkOut uses them up. Of the others the oldest
        // one that fits is taken.
        if (it->fault != EMU_FAULT_WRITE_FAILS && (it->code == 0 || it->code == code)) {
            fault = it->fault;
            m_Faults.erase(it);
            break;
        }
    }
    if (fault == EMU_FAULT_UNPLUG) {
        // The pull happens inside the write: BulkOut then finds no bus and returns the device-gone
        // error.
        Unplug();
        return;
    }
    if (fault == EMU_FAULT_UNPLUG_UNANSWERED) {
        // The removal is announced from a thread of its own: the sender of
        // the frame may be the thread the model has to wait for.
        if (m_hUnplug != NULL && ::WaitForSingleObject(m_hUnplug, 0) == WAIT_OBJECT_0) {
            ::CloseHandle(m_hUnplug); // an earlier pull has ended
            m_hUnplug = NULL;
        }
        // While an earlier pull is still running no second thread is started. In either case the
        // command is neither carried out nor answered.
        if (m_hUnplug == NULL)
            m_hUnplug = ::CreateThread(NULL, 0, UnplugThread, this, 0, NULL);
        return;
    }
    std::vector<BYTE> reply;
    if (!HandleCommand(code, frame.data() + 8, n, reply))
        return; // commands without reply
    for (auto it = m_Overrides.begin(); it != m_Overrides.end(); ++it) {
        // Comes after HandleCommand, so state and memory have changed as usual and only the
        // payload differs.
        if (it->first == code) {
            reply = it->second;
            m_Overrides.erase(it);
            break;
        }
    }
    SendReply(code, reply, fault);
}

void CEmuTester::SendReply(BYTE code, const std::vector<BYTE>& payload, EMU_FAULT fault)
{
    switch (fault) {
        // The command has already taken effect; only its answer is lost.
        case EMU_FAULT_NO_REPLY: return;
        case EMU_FAULT_STALL: m_pBus->Halt(this, 0x81); return;
        case EMU_FAULT_ZERO_LENGTH_READ: m_pBus->QueueIn(this, 0x81, NULL, 0, 0); break;
        case EMU_FAULT_STALE_REPLY: {
            // A well-formed frame with a valid checksum and one payload byte, but another command
            // code. The program can tell it from the real answer, which follows, by the code
            // alone.
            BYTE stale[9] = {0, 0, 1, 0, 0xFE, 0xFF, (BYTE)(code ^ 0x40), 1, 0};
            WORD s = EmuChecksum(stale + 6, 3);
            memcpy(stale, &s, 2);
            m_pBus->QueueIn(this, 0x81, stale, sizeof(stale), 0);
            break;
        }
        default: break;
    }
    std::vector<BYTE> f(8 + payload.size());
    WORD n = (WORD)payload.size();
    PutWord(f, 2, n);
    // For the length fault the complement belongs to n + 1 while the length word stays right, so
    // the two contradict each other.
    PutWord(f, 4, fault == EMU_FAULT_BAD_LENGTH ? (WORD)((n + 1) ^ 0xFFFF) : (WORD)(n ^ 0xFFFF));
    f[6] = code;
    f[7] = 1;
    if (n > 0)
        memcpy(f.data() + 8, payload.data(), n);
    WORD sum = EmuChecksum(f.data() + 6, n + 2u);
    if (fault == EMU_FAULT_BAD_CHECKSUM)
        sum = (WORD)(sum + 1);
    // Written last, since it covers the code, the constant 1 and the payload; the length words are
    // not part of it.
    PutWord(f, 0, sum);
    m_pBus->QueueIn(this, 0x81, f.data(), (DWORD)f.size(), 0);
}

void CEmuTester::SetState(BYTE state, BYTE next)
{
    m_State = state;
    // 0xFF means no successor, and the state then stays until a command changes it. Setting a
    // state also discards a successor still waiting.
    m_NextState = next;
    m_qwNextAt = ::GetTickCount64() + m_Config.dwHoldMs;
    // Each entry into state 12 counts as one trigger, and BuildStatus reports the count in byte 3.
    if (state == 12)
        m_Trigger++;
}

void CEmuTester::UpdateState()
{
    // With a hold time of 50 ms, a state 5 that is followed by 6 becomes 6 at the first query 50
    // ms or more after it was set.
    if (m_NextState != 0xFF && ::GetTickCount64() >= m_qwNextAt)
        SetState(m_NextState);
}

void CEmuTester::BuildStatus(BYTE* p)
{
    memset(p, 0, 37);
    memcpy(p, &m_wErrorBits, 2);
    p[2] = m_State;
    p[3] = m_Trigger;
    BYTE* b = p + 4;
    // A state set by configuration or SetBus wins; a negative one means it follows from the nodes:
    // 3 when there are some, else 2. Only 3 counts as traffic below.
    const int nState = m_Config.nBusState >= 0 ? m_Config.nBusState : !m_Config.nodes.empty() ? 3 : 2;
    bool traffic = nState == 3;
    b[0] = (BYTE)nState;
    short diff = traffic ? 1900 : 0;
    WORD supply = 12000;
    memcpy(b + 2, &diff, 2);
    memcpy(b + 4, &supply, 2);
    // 500000 bit/s at 30 percent gives 150000. The product is formed in 64 bits so that a large
    // bit rate cannot overflow it.
    DWORD count = traffic ? (DWORD)((UINT64)m_Config.dwBitrate * m_Config.bBusLoadPercent / 100) : 0xFFFFFFFE;
    memcpy(b + 6, &count, 4);
    memcpy(b + 10, &m_adErrorFrames[0], 8);
    memcpy(b + 18, &m_adErrorFrames[1], 8);
    memcpy(b + 26, &m_awErrorFramesPerSecond[0], 2);
    memcpy(b + 28, &m_awErrorFramesPerSecond[1], 2);
    // bytes 34-36: CAN controller (bit 0 running, the flags the test set) and
    // the running cyclic slots
    WORD wSlots = 0;
    for (int i = 0; i < 16; i++)
        if (m_abCyclicUsed[i])
            wSlots |= (WORD)(1u << i);
    // Bit 0 comes from the controller alone; a test cannot set it through SetCanControllerFlags.
    p[34] = (BYTE)((m_bCanActive ? 1 : 0) | (m_nCanFlags & ~1));
    // One bit per slot: slots 0 and 3 in use give 0x0009.
    memcpy(p + 35, &wSlots, 2);
}

void CEmuTester::SetBus(int nState, BYTE bLoadPercent)
{
    CBusLock lock(m_pBus);
    // A negative state hands the choice back to the node list.
    m_Config.nBusState = nState;
    m_Config.bBusLoadPercent = bLoadPercent;
}

void CEmuTester::SetErrorFrames(double dActive, double dPassive, WORD wActivePerSecond, WORD wPassivePerSecond)
{
    CBusLock lock(m_pBus);
    // Command 0x0C clears these two totals but leaves the per-second values.
    m_adErrorFrames[0] = dActive;
    m_adErrorFrames[1] = dPassive;
    m_awErrorFramesPerSecond[0] = wActivePerSecond;
    m_awErrorFramesPerSecond[1] = wPassivePerSecond;
}

int CEmuTester::GetErrorFrameCounterCommands()
{
    CBusLock lock(m_pBus);
    return m_nErrorFrameCounterCommands;
}

void CEmuTester::HoldScan(bool bHold)
{
    CBusLock lock(m_pBus);
    // While held, command 0x15 reports no node and does not move on, so the scan later continues
    // with the same node.
    m_bScanHeld = bHold;
}

void CEmuTester::RefuseSerialNumber(bool bRefuse)
{
    CBusLock lock(m_pBus);
    m_bSerialRefused = bRefuse;
}

BOOL CEmuTester::IsCanControllerActive()
{
    CBusLock lock(m_pBus);
    return m_bCanActive;
}

void CEmuTester::SetCanControllerFlags(BYTE nFlags)
{
    CBusLock lock(m_pBus);
    m_nCanFlags = nFlags;
}

void CEmuTester::CanControllerOrder(const BYTE* p)
{
    // Order 2 starts, 1 stops (and ends every cyclic transmission), 0 sets the filter.
    if (p[0] == 1) {
        m_bCanActive = false;
        for (bool& b : m_abCyclicUsed)
            b = false;
        return;
    }
    // Orders 0 and 2 both bring the filter settings, so a start replaces whatever was set before.
    memcpy(m_CanConfig, p + 2, sizeof(m_CanConfig));
    if (p[0] == 2)
        m_bCanActive = true;
}

void CEmuTester::LoopBack(const BYTE* t)
{
    // A controller that is not running drops the frame without an echo; the sender still gets its
    // normal reply.
    if (!m_bCanActive)
        return;
    const bool bExtended = (t[8] & 0x80) != 0;
    const bool bRTR = (t[8] & 0x40) != 0;
    const int nDLC = std::min(t[8] & 0x0F, 8);
    // Standard identifiers pass the acceptance table while a filter is on.
    if (!bExtended && (m_CanConfig[0] == 1 || m_CanConfig[5] == 1 || m_CanConfig[10] == 1)) {
        // Undoes the shift by 5: the bytes 24 60 give 0x120 | 3 = 0x123.
        const DWORD id = ((DWORD)t[9] << 3) | (t[10] >> 5);
        // The table has one byte per standard identifier, and 1 lets it pass. The highest index is
        // 11 + 2047 = 2058, the last byte behind the two order bytes of the 2061-byte payload.
        if (m_CanConfig[11 + id] != 1)
            return;
    }
    BYTE rec[19];
    DWORD sec;
    WORD ms;
    // The echo is stamped with the tester's clock, as a received frame would be.
    GetDeviceTime(sec, ms);
    memcpy(rec, &sec, 4);
    memcpy(rec + 4, &ms, 2);
    // Keeps the extended and remote flags and the DLC, and clears bits 4 and 5.
    rec[6] = (BYTE)(t[8] & 0xCF);
    const int nLen = (bExtended ? 4 : 2) + (bRTR ? 0 : nDLC);
    memcpy(rec + 7, t + 9, nLen);
    QueueCanTransfer(rec, 7 + nLen);
    ::InterlockedIncrement(&m_nEchoed);
}

DWORD WINAPI CEmuTester::CyclicThread(void* pv)
{
    CEmuTester* pThis = (CEmuTester*)pv;
    while (!::InterlockedCompareExchange(&pThis->m_bStopCyclic, 0, 0)) {
        ::Sleep(2);
        // Taken after the sleep and released at the end of the round, so commands can change the
        // slots in between.
        CBusLock lock(pThis->m_pBus);
        const ULONGLONG now = ::GetTickCount64();
        for (int i = 0; i < 16; i++) {
            CYCLIC& c = pThis->m_Cyclic[i];
            if (!pThis->m_abCyclicUsed[i] || now < c.qwDue)
                continue;
            pThis->LoopBack(c.transmit);
            // Counted from now and not from the old due time, so a late round does not set off a
            // burst. A cycle of 0 runs as 1 ms.
            c.qwDue = now + std::max<WORD>(c.wCycle, 1);
            // A count of 0 at the start means endless. A count of 3 is echoed three times and then
            // frees the slot.
            if (c.wLeft != 0 && --c.wLeft == 0)
                pThis->m_abCyclicUsed[i] = false;
        }
    }
    return 0;
}

void CEmuTester::StartMessung(const BYTE* p, bool bMitVorlauf)
{
    // WORD CAN type, WORD configuration word, DWORD identifier (, WORD pre-trigger samples)
    WORD wCanTyp, wKonfiguration;
    DWORD dwID;
    memcpy(&wCanTyp, p, 2);
    memcpy(&wKonfiguration, p + 2, 2);
    memcpy(&dwID, p + 4, 4);
    m_wMessVorlauf = 0;
    // Only command 0x16 sends these two extra bytes; the block of 0x19 ends after the identifier.
    if (bMitVorlauf)
        memcpy(&m_wMessVorlauf, p + 8, 2);
    m_wMessKonfiguration = wKonfiguration;
    m_nMessCanTyp = EmuCanTyp(wCanTyp, wKonfiguration);
    // A block without CAN type names no node: the segment's nodes in turn.
    m_bMessReihum = wCanTyp == 0;
    // -1 stands for no node, both for an empty segment and for an identifier that is not found.
    // Such a measurement starts but gets no result.
    if (m_bMessReihum)
        m_nMessNode = m_Config.nodes.empty() ? -1 : 0;
    else
        m_nMessNode = EmuFindNode(m_Config.nodes, wKonfiguration, dwID);
}

const EMU_NODE* CEmuTester::GetMessNode()
{
    if (m_nMessNode < 0 || (size_t)m_nMessNode >= m_Config.nodes.size())
        return NULL;
    return &m_Config.nodes[m_nMessNode];
}

BYTE CEmuTester::Ergebniszustand(BYTE result)
{
    const EMU_NODE* pNode = GetMessNode();
    // 0xFF leaves the running state without a successor, so a program waiting for the result meets
    // its own time-out.
    return pNode != NULL && !pNode->bKeinErgebnis ? result : 0xFF;
}

void CEmuTester::MessResultRead(BYTE running, BYTE result)
{
    // Moves on before SetState, because Ergebniszustand judges the node measured next. Three nodes
    // come as 0, 1, 2, 0. The list is not empty here, as a result has just been read from it.
    if (m_bMessReihum)
        m_nMessNode = (m_nMessNode + 1) % (int)m_Config.nodes.size();
    SetState(running, Ergebniszustand(result));
}

bool CEmuTester::IsM5Trigger()
{
    const EMU_M5_START start = EmuParseM5Start(m_M5Start);
    for (const EMU_NODE& node : m_Config.nodes) {
        // The same test EmuFillM5B uses to pick its node, so a trigger has a matching record to
        // report.
        if (EmuFehlerKanaele(node.MessStatus, start) & start.bKanalMaske)
            return true;
    }
    return false;
}

void CEmuTester::GetDeviceTime(DWORD& dwSeconds, WORD& wMilliseconds)
{
    // The clock stands still until m_qwDeviceTimeAt is set by command 0x04. Set to 1000 s, it
    // shows 1002 s and 345 ms after 2345 ms.
    const ULONGLONG ms = m_qwDeviceTimeAt != 0 ? ::GetTickCount64() - m_qwDeviceTimeAt : 0;
    dwSeconds = m_dwDeviceSeconds + (DWORD)(ms / 1000);
    wMilliseconds = (WORD)(ms % 1000);
}

template <class Block, class Fill>
void CEmuTester::ReadResultBlock(std::vector<BYTE>& r, BYTE running, BYTE result, Fill fill)
{
    r.assign(sizeof(Block), 0);
    DWORD sec;
    WORD ms;
    GetDeviceTime(sec, ms);
    // A node is passed only once the result state is reached. Read too early, the block carries
    // the time-out status and the measurement keeps running.
    const EMU_NODE* pNode = m_State == result ? GetMessNode() : NULL;
    fill(pNode, sec, ms, *(Block*)r.data());
    // Reading a result starts the next measurement, so repeated reads deliver a series without a
    // new start command.
    if (pNode != NULL)
        MessResultRead(running, result);
}

BOOL CEmuTester::HandleCommand(BYTE code, const BYTE* p, WORD /*n*/, std::vector<BYTE>& r)
{
    // A change of state that is due must happen before the command looks at m_State.
    UpdateState();
    // An empty r with TRUE is a plain acknowledgement; FALSE sends nothing at all.
    r.clear();
    switch (code) {
        case 0x01: // reset: no reply
            SetState(0);
            m_nNextNode = 0;
            m_nControllerResets++;
            return FALSE;
        case 0x05: { // memory write: address, length (at most 1024), data
            DWORD dwAddress;
            WORD wLen;
            memcpy(&dwAddress, p, 4);
            memcpy(&wLen, p + 4, 2);
            // The payload has 1024 data bytes, so this limit also keeps the write from reading
            // past it.
            if (wLen > 1024)
                r.assign(1, 0); // refused: a reply of the wrong length
            else
                WriteMemory(dwAddress, p + 6, wLen);
            return TRUE;
        }
        case 0x06: { // memory copy: no reply, as for the reset; a copy out of range is not done
            EMU_COPY c;
            memcpy(&c.dwSource, p, 4);
            memcpy(&c.dwDestination, p + 4, 4);
            memcpy(&c.dwLength, p + 8, 4);
            c.flag = p[12];
            m_Copies.push_back(c);
            // Longer copies are recorded for GetCopies but not carried out. The source is read
            // completely before writing, so overlapping ranges come out right.
            if (c.dwLength <= 0x100000) {
                std::vector<BYTE> v = ReadMemoryLocked(c.dwSource, c.dwLength);
                WriteMemory(c.dwDestination, v.data(), c.dwLength);
            }
            return FALSE;
        }
        case 0x02:
            r.resize(37);
            BuildStatus(r.data());
            return TRUE;
        case 0x04:
            memcpy(&m_dwDeviceSeconds, p, 4);
            m_qwDeviceTimeAt = ::GetTickCount64();
            return TRUE;
        case 0x07: {
            r.assign(24, 0);
            // Cut to 19 characters, which leaves a zero in byte 19 ahead of the version words.
            memcpy(r.data(), m_Config.strVersionText.c_str(), std::min<size_t>(m_Config.strVersionText.size(), 19));
            PutWord(r, 20, m_Config.wFirmware);
            PutWord(r, 22, m_Config.wFpga);
            return TRUE;
        }
        case 0x08: memcpy(m_Baud, p, 22); return TRUE;
        case 0x0A: r.assign(1, m_DebugLevel); return TRUE;
        case 0x0B: m_DebugLevel = p[0]; return TRUE;
        case 0x0C:
            m_adErrorFrames[0] = m_adErrorFrames[1] = 0.0;
            m_nErrorFrameCounterCommands++;
            return TRUE;
        case 0x0E: r.assign(m_CanTypes, m_CanTypes + 16); return TRUE;
        case 0x0F: memcpy(m_CanTypes, p, 16); return TRUE;
        case 0x11: // baud-rate scan
            SetState(1, 2);
            return TRUE;
        case 0x10:
        case 0x14:
        case 0x17:
        case 0x1A:
        // Also drops a successor still waiting, so no result turns up after the stop.
        case 0x22: SetState(0); return TRUE;
        case 0x12: {
            r.assign(12, 0);
            // At 500000 bit/s this is 64000000 / 500000 = 128. A bit rate of 0 is replaced by 1 to
            // avoid dividing by zero.
            WORD ticks = (WORD)(64000000u / (m_Config.dwBitrate ? m_Config.dwBitrate : 1));
            for (int i = 0; i < 6; i++)
                PutWord(r, 2 * i, m_Config.nodes.empty() ? 0 : ticks);
            return TRUE;
        }
        case 0x13: // node scan
            m_nNextNode = 0;
            SetState(4);
            return TRUE;
        case 0x15:
            r.assign(5, 0);
            // One node per query. A first byte of 0 says there is none at the moment, and the scan
            // stays in state 4.
            if (m_State == 4 && !m_bScanHeld && m_nNextNode < m_Config.nodes.size()) {
                r[0] = 1;
                PutDword(r, 1, m_Config.nodes[m_nNextNode++].dwRawId);
            }
            return TRUE;
        case 0x16: // one node with its frame: a node not on the segment never gets a result
            StartMessung(p, true);
            SetState(5, Ergebniszustand(6));
            return TRUE;
        case 0x18:
            ReadResultBlock<_STRUCT_M2_READDATA>(r, 5, 6, [&](const EMU_NODE* pNode, DWORD sec, WORD ms, auto& block) {
                EmuFillM2(pNode, m_nMessCanTyp, m_wMessKonfiguration, m_wMessVorlauf, sec, ms, block);
            });
            return TRUE;
        case 0x19:
            StartMessung(p, false);
            SetState(7, Ergebniszustand(8));
            return TRUE;
        case 0x1B:
            ReadResultBlock<_STRUCT_M3_READDATA>(r, 7, 8, [](const EMU_NODE* pNode, DWORD sec, WORD ms, auto& block) {
                EmuFillM3(pNode, sec, ms, block);
            });
            return TRUE;
        case 0x1C: // pulse measurement: 22 timing bytes, start level, reflection level
            m_M4Levels[0] = p[22];
            m_M4Levels[1] = p[23];
            SetState(9, 10);
            return TRUE;
        case 0x1D:
            // Acts only on its own measurement; another one that is running is left alone.
            if (m_State == 9 || m_State == 10)
                SetState(0);
            return TRUE;
        case 0x26:
            if (m_State == 13 || m_State == 14)
                SetState(0);
            return TRUE;
        case 0x80: memcpy(&m_wRelais, p, 2); return TRUE;
        case 0x81: return TRUE;
        case 0x1E:
            r.assign(EMU_M4_SIZE, 0);
            m_Cable.BildeM4(m_M4Levels[0], m_M4Levels[1], r.data());
            return TRUE;
        case 0x1F:
            memcpy(m_M5Start, p, sizeof(m_M5Start));
            // The logger slots are counted from here; command 0x23 moves this time forward.
            m_qwM5Slot = ::GetTickCount64();
            m_nM5Aktuell = 0;
            // A single measurement triggers when a node of the segment is out of a
            // watched limit; a continuous one records until it is made single.
            SetState(11, m_M5Start[11] != 0 && IsM5Trigger() ? 12 : 0xFF);
            return TRUE;
        case 0x21:
            if (m_State == 11) {
                // Turns continuous recording into a single one, and the limits are then checked
                // with the same settings.
                m_M5Start[11] = 1;
                SetState(11, IsM5Trigger() ? 12 : 0xFF);
            }
            return TRUE;
        case 0x23: {
            // the logger slots passed since the last read (the tester keeps at most 1000)
            EMU_M5_START start = EmuParseM5Start(m_M5Start);
            const ULONGLONG ms = start.wAufloesung != 0 ? start.wAufloesung : 100;
            ULONGLONG slots = 0;
            if (m_State == 11 || m_State == 12) {
                slots = (::GetTickCount64() - m_qwM5Slot) / ms;
                if (slots > 1000)
                    slots = 1000;
                // Moves on by whole slots, so the rest is not lost: 250 ms at 100 ms per slot give
                // 2 slots, and 50 ms count towards the next read.
                m_qwM5Slot += slots * ms;
            }
            r.assign(sizeof(_STRUCT_M5A_READDATA), 0);
            EmuFillM5A(m_Config.nodes, start, m_nM5Aktuell++, (int)slots, *(_STRUCT_M5A_READDATA*)r.data());
            return TRUE;
        }
        case 0x24:
            r.assign(sizeof(_STRUCT_M5B_READDATA), 0);
            EmuFillM5B(m_Config.nodes, EmuParseM5Start(m_M5Start), *(_STRUCT_M5B_READDATA*)r.data());
            return TRUE;
        case 0x25: // resistance measurement: the switch code selects the line pair and range
            memcpy(&m_wM6Code, p + 33, 2);
            m_Cable.FolgeSchritt(p[0], p[32]);
            m_qwM6Ready = ::GetTickCount64() + m_Config.dwHoldMs;
            SetState(13, 14);
            return TRUE;
        case 0x27:
            // Until the hold time has passed the reply is empty; the program has to ask again.
            if (::GetTickCount64() >= m_qwM6Ready) {
                r.assign(4, 0);
                PutDword(r, 0, m_Cable.MesseWiderstand(m_wM6Code));
            }
            return TRUE;
        case 0x82:
            r.assign(10, 0);
            PutDword(r, 0, m_Cable.m_dwP0Milliohm);
            for (int i = 0; i < 3; i++)
                PutWord(r, 4 + 2 * i, m_Cable.m_awP0Millivolt[i]);
            return TRUE;
        case 0xF0: CanControllerOrder(p); return TRUE;
        case 0xF1: LoopBack(p); return TRUE;
        case 0xF3:
            for (int i = 0; i < 16; i++)
                if (m_abCyclicUsed[i] && memcmp(m_Cyclic[i].transmit, p, 4) == 0)
                    m_abCyclicUsed[i] = false;
            return TRUE;
        case 0xF2: {
            r.assign(5, 0);
            memcpy(r.data(), p, 4);
            // The 17th request gets slot 0 again and replaces what is still running there.
            BYTE slot = (BYTE)(m_NextSlot++ % 16);
            r[4] = slot;
            CYCLIC& c = m_Cyclic[slot];
            memcpy(c.transmit, p, sizeof(c.transmit));
            memcpy(&c.wCycle, p + 4, 2);
            memcpy(&c.wLeft, p + 6, 2);
            // Due at once, so the first frame goes out in the thread's next round and the cycle
            // counts from there.
            c.qwDue = ::GetTickCount64();
            m_abCyclicUsed[slot] = true;
            // The first cyclic request creates the thread, which then serves all slots until the
            // destructor ends it.
            if (m_hCyclic == NULL)
                m_hCyclic = ::CreateThread(NULL, 0, CyclicThread, this, 0, NULL);
            return TRUE;
        }
        default: return TRUE;
    }
}

// Memory of the tester (staging and program area of the firmware, FPGA image), in 4 KiB pages.
void CEmuTester::WriteMemory(DWORD dwAddress, const BYTE* pData, DWORD dwLen)
{
    for (DWORD i = 0; i < dwLen; i++) {
        DWORD a = dwAddress + i;
        // Address 0x1234 lies in page 0x1000 at offset 0x234. The access creates a missing page,
        // which is then filled with 0xFF, the value unwritten memory reads as.
        std::vector<BYTE>& page = m_Memory[a & ~0xFFFu];
        if (page.empty())
            page.assign(0x1000, 0xFF);
        page[a & 0xFFF] = pData[i];
    }
}

std::vector<BYTE> CEmuTester::ReadMemoryLocked(DWORD dwAddress, DWORD dwLen)
{
    std::vector<BYTE> v(dwLen, 0xFF);
    for (DWORD i = 0; i < dwLen; i++) {
        DWORD a = dwAddress + i;
        // Uses find so that reading creates no page; IsMemoryWritten depends on that. The caller
        // must hold the bus lock.
        auto it = m_Memory.find(a & ~0xFFFu);
        if (it != m_Memory.end())
            v[i] = it->second[a & 0xFFF];
    }
    return v;
}

std::vector<BYTE> CEmuTester::ReadMemory(DWORD dwAddress, DWORD dwLen)
{
    CBusLock lock(m_pBus);
    return ReadMemoryLocked(dwAddress, dwLen);
}

BOOL CEmuTester::IsMemoryWritten(DWORD dwAddress)
{
    CBusLock lock(m_pBus);
    // Answers for the whole page: a byte written at 0x1000 makes 0x1FFF count as written too.
    return m_Memory.find(dwAddress & ~0xFFFu) != m_Memory.end();
}

std::vector<CEmuTester::EMU_COPY> CEmuTester::GetCopies()
{
    CBusLock lock(m_pBus);
    return m_Copies;
}

DWORD CEmuTester::GetEchoedCount()
{
    return (DWORD)::InterlockedCompareExchange(&m_nEchoed, 0, 0);
}

int CEmuTester::GetCyclicCount()
{
    CBusLock lock(m_pBus);
    int n = 0;
    for (bool b : m_abCyclicUsed)
        n += b ? 1 : 0;
    return n;
}

int CEmuTester::GetControllerResets()
{
    CBusLock lock(m_pBus);
    return m_nControllerResets;
}

WORD CEmuTester::GetRelayWord()
{
    CBusLock lock(m_pBus);
    return m_wRelais;
}
