// Emulated tester: the device side of the USB link (descriptors, driver
// information, vendor requests, command frames on 0x02 with replies on 0x81,
// the status block and its measurement states, CAN records on 0x83 and debug
// text on 0x85) over a simulated bus segment, with fault injection for tests.
#pragma once

#include "platform/usbio/UsbEmu.h"
#include "EmuCable.h"

#include <deque>
#include <map>

#include <string>
#include <vector>

struct EMU_NODE
{
    DWORD dwRawId;       // bit 31: extended identifier
    BYTE MessStatus[21]; // the node's measurement values as the tester reports them
    BYTE bDLC = 0;       // the data frame the node sends
    BYTE abData[8] = {};
    bool bKeinErgebnis = false; // its M2/M3 measurement never completes (the node's time-out)
};

struct EMU_TESTER_CONFIG
{
    std::string strSerial = "71301-00/12345";
    std::string strProduct = "Ondrafix";
    std::string strManufacturer = "Emulated tester";
    WORD wMaxPacketSize = 64; // endpoint 0x02
    WORD wApiVersion = 0x0231;
    WORD wFirmware = 0x0214;
    WORD wFpga = 0x0141;
    std::string strVersionText = "VELK tester emu";
    DWORD dwHoldMs = 600;     // how long a measurement state is held at least
    DWORD dwBitrate = 500000; // the simulated bus segment
    BYTE bBusLoadPercent = 20;
    // The bus state byte of the status block (1 dominant, 2 recessive, 3
    // traffic, 4 undefined); -1: traffic when the segment has nodes, else recessive.
    int nBusState = -1;
    std::vector<EMU_NODE> nodes;
};

enum EMU_FAULT
{
    EMU_FAULT_NO_REPLY = 1, // the frame is taken but not answered
    EMU_FAULT_STALL,        // the reply pipe stalls (0xE0000004)
    EMU_FAULT_STALE_REPLY,  // a reply with another code comes before the right one
    EMU_FAULT_BAD_LENGTH,   // length complement of length + 1
    EMU_FAULT_BAD_CHECKSUM,
    EMU_FAULT_ZERO_LENGTH_READ,  // an empty transfer comes before the reply
    EMU_FAULT_WRITE_FAILS,       // the write itself fails (0xE0000005)
    EMU_FAULT_UNPLUG,            // the tester is pulled when the frame arrives
    EMU_FAULT_UNPLUG_UNANSWERED, // the frame is not answered; the tester is pulled from
                                 // another thread meanwhile, as a cable pulled by hand
};

// One device CAN record (7 + 2 or 4 + d bytes) into pOut (19 bytes); returns its length.
int EmuMakeCanRecord(DWORD dwSeconds, WORD wMilliseconds, BOOL bExtended, BOOL bRemote, BYTE dlc, DWORD dwId,
                     const BYTE* pData, BYTE* pOut);
WORD EmuChecksum(const BYTE* pData, DWORD dwCount);

class CEmuTester : public CUsbEmuDevice
{
public:
    explicit CEmuTester(const EMU_TESTER_CONFIG& config = EMU_TESTER_CONFIG());
    ~CEmuTester() override;

    // Plugs the tester into the process's emulated bus / pulls it out.
    void Plug();
    void Unplug();
    BOOL IsPlugged();

    // Fault injection: the next nCount command frames (of a code, or any for 0) get the fault.
    void InjectFault(EMU_FAULT fault, int nCount = 1, BYTE code = 0);
    // The next reply to a code carries exactly these payload bytes.
    void OverrideReply(BYTE code, const std::vector<BYTE>& payload);
    void ClearFaults();

    // What arrived: every complete request frame, and the length of every write.
    std::vector<std::vector<BYTE>> GetFrames();
    std::vector<DWORD> GetWriteLengths();
    void ClearLog();
    int GetBadFrameCount();

    // Status and state of the tester.
    BYTE GetState();
    void SetErrorBits(WORD w);
    std::string GetSerial();
    BYTE GetDebugLevel();
    std::vector<BYTE> GetCanTypes();

    // Streams: records on 0x83 (one transfer, whole records), text on 0x85.
    void QueueCanTransfer(const BYTE* pRecords, DWORD dwLen);
    void SendDebugText(const char* pszText);
    // Paced stream of nCount records (0: until stopped) at dwRate records/s.
    void StartCanStream(DWORD dwRate, DWORD dwCount);
    void StopCanStream();
    DWORD GetStreamedCount();
    // CAN records queued on 0x83 that no read has taken yet.
    DWORD GetQueuedCanRecords();
    // The record number i of the stream pattern.
    static int MakePatternRecord(DWORD i, BYTE* pOut);
    // The CAN controller of the monitors: runs after a start order; frames
    // sent once or cyclically come back as received records when the
    // acceptance filter lets them through.
    BOOL IsCanControllerActive();
    // Bits the controller's status byte reports beside "running" (bit 0):
    // 0x02 bus off, 0x04 error warning, 0x10 transmit pending.
    void SetCanControllerFlags(BYTE nFlags);
    // The repeated transmissions the controller runs now.
    int GetCyclicCount();
    // Frames sent once or cyclically that have come back as received records
    // since the tester was made.
    DWORD GetEchoedCount();
    // The bus state byte (-1: from the nodes) and the bus load in percent.
    void SetBus(int nState, BYTE bLoadPercent);
    // While held, a node scan runs but reports no node (the scan waits).
    void HoldScan(bool bHold);
    // While refused, the serial-number vendor request fails (a stall) and the
    // tester keeps its serial number.
    void RefuseSerialNumber(bool bRefuse);
    // The error frames of the status block: active and passive totals and per
    // second. Each error-frame counter command sets the totals back to 0 and
    // is counted.
    void SetErrorFrames(double dActive, double dPassive, WORD wActivePerSecond, WORD wPassivePerSecond);
    int GetErrorFrameCounterCommands();

    // Wiring test, service functions and relay test: the cable behind the
    // tester, the memory written and copied, controller resets, relay word.
    struct EMU_COPY
    {
        DWORD dwSource;
        DWORD dwDestination;
        DWORD dwLength;
        BYTE flag;
    };
    CEmuCable& Cable() { return m_Cable; }
    std::vector<BYTE> ReadMemory(DWORD dwAddress, DWORD dwLen); // 0xFF where nothing was written
    BOOL IsMemoryWritten(DWORD dwAddress);                      // anything in the address's 4 KiB page
    std::vector<EMU_COPY> GetCopies();
    int GetControllerResets();
    WORD GetRelayWord();

    // CUsbEmuDevice
    DWORD GetDescriptor(BYTE type, BYTE index, WORD language, BYTE* pOut, DWORD* pdwLen) override;
    DWORD ControlOut(DWORD dwType, DWORD dwRecipient, BYTE request, WORD value, WORD index, const BYTE* pData,
                     DWORD* pdwLen) override;
    WORD GetMaxPacketSize(BYTE endpoint) override;
    WORD GetApiVersion() override;
    DWORD BulkOut(BYTE endpoint, const BYTE* pData, DWORD dwLen) override;
    void OnConfigured(BOOL bConfigured) override;
    void OnResetPipe(BYTE endpoint) override;
    // How often a pipe of an endpoint was reset.
    int GetResetCount(BYTE endpoint);

private:
    struct FAULT
    {
        EMU_FAULT fault;
        BYTE code;
    };

    void ProcessFrame(const std::vector<BYTE>& frame);
    BOOL HandleCommand(BYTE code, const BYTE* p, WORD n, std::vector<BYTE>& reply);
    void SendReply(BYTE code, const std::vector<BYTE>& payload, EMU_FAULT fault);
    void UpdateState();
    void SetState(BYTE state, BYTE next = 0xFF);
    void BuildStatus(BYTE* p);
    // Measurement answers (M2, M3, M5).
    void StartMessung(const BYTE* p, bool bMitVorlauf);
    const EMU_NODE* GetMessNode();
    // The result state a started measurement of the node reaches, 0xFF never.
    BYTE Ergebniszustand(BYTE result);
    // A result of the measured node was read: measuring goes on (state
    // running, then result), with the next node in turn when cycling.
    void MessResultRead(BYTE running, BYTE result);
    // Reply r to a result read (M2, M3): the node's block of type Block, filled by
    // fill(node, seconds, milliseconds, block), once the state is result (then
    // measuring goes on from running), else the time-out block (node NULL).
    template <class Block, class Fill>
    void ReadResultBlock(std::vector<BYTE>& r, BYTE running, BYTE result, Fill fill);
    bool IsM5Trigger();
    void GetDeviceTime(DWORD& dwSeconds, WORD& wMilliseconds);
    static DWORD WINAPI StreamThread(void* p);

    EMU_TESTER_CONFIG m_Config;
    CUsbEmuBus* m_pBus;
    std::vector<BYTE> m_Rx;
    std::vector<std::vector<BYTE>> m_Frames;
    std::vector<DWORD> m_Writes;
    std::vector<FAULT> m_Faults;
    std::vector<std::pair<BYTE, std::vector<BYTE>>> m_Overrides;
    int m_nBadFrames = 0;

    BYTE m_State = 0;
    BYTE m_NextState = 0xFF;
    ULONGLONG m_qwNextAt = 0;
    ULONGLONG m_qwM6Ready = 0;
    BYTE m_Trigger = 0;
    WORD m_wErrorBits = 0;
    BYTE m_DebugLevel = 2;
    BYTE m_CanTypes[16];
    BYTE m_SerialBlock[16];
    size_t m_nNextNode = 0;
    bool m_bScanHeld = false;
    bool m_bSerialRefused = false;
    DWORD m_dwDeviceSeconds = 0;
    ULONGLONG m_qwDeviceTimeAt = 0; // tick count when the device time was written
    // Running measurement of one node (M2, M3): its index, -1 none; with
    // bMessReihum the segment's nodes in turn.
    int m_nMessNode = -1;
    bool m_bMessReihum = false;
    int m_nMessCanTyp = 1;
    WORD m_wMessKonfiguration = 0;
    WORD m_wMessVorlauf = 0;
    BYTE m_M5Start[17] = {};
    ULONGLONG m_qwM5Slot = 0; // start of the next logger slot not yet read
    size_t m_nM5Aktuell = 0;
    BYTE m_Baud[22];
    BYTE m_NextSlot = 0;
    int m_nResets[256] = {};

    void WriteMemory(DWORD dwAddress, const BYTE* pData, DWORD dwLen);
    std::vector<BYTE> ReadMemoryLocked(DWORD dwAddress, DWORD dwLen);
    CEmuCable m_Cable;
    std::map<DWORD, std::vector<BYTE>> m_Memory;
    std::vector<EMU_COPY> m_Copies;
    int m_nControllerResets = 0;
    double m_adErrorFrames[2] = {0.0, 0.0};
    WORD m_awErrorFramesPerSecond[2] = {0, 0};
    int m_nErrorFrameCounterCommands = 0;
    WORD m_wRelais = 0;
    BYTE m_M4Levels[2] = {0, 0};
    WORD m_wM6Code = 0;

    // CAN controller of the monitors.
    struct CYCLIC
    {
        BYTE transmit[21]; // transmit record
        WORD wCycle;
        WORD wLeft; // 0: continuous
        ULONGLONG qwDue;
    };
    void CanControllerOrder(const BYTE* p);
    void LoopBack(const BYTE* pTransmit);
    static DWORD WINAPI CyclicThread(void* p);
    bool m_bCanActive = false;
    BYTE m_nCanFlags = 0;
    BYTE m_CanConfig[2059] = {};
    CYCLIC m_Cyclic[16] = {};
    bool m_abCyclicUsed[16] = {};
    HANDLE m_hCyclic = NULL;
    volatile LONG m_bStopCyclic = 0;
    volatile LONG m_nEchoed = 0;

    HANDLE m_hStream = NULL;
    HANDLE m_hUnplug = NULL;
    static DWORD WINAPI UnplugThread(void* p);
    volatile LONG m_bStopStream = 0;
    volatile LONG m_nStreamed = 0;
    // Records of each transfer queued on 0x83, oldest first (under the bus lock;
    // only the last GetQueuedIn of them are still queued).
    std::deque<DWORD> m_QueuedCanRecords;
    // The last transfer queued on 0x83 holds stream records (others are never joined).
    bool m_bLastQueuedStream = false;
    void TrimQueuedCanRecords();
    // Records on 0x83; a stream's join the stream's last transfer while no read has taken it.
    void QueueCanRecords(const BYTE* pRecords, DWORD dwLen, bool bStream);
    // The largest transfer of the stream: the program's read buffer.
    static const DWORD kStreamTransferMax = 12351;
    DWORD m_dwStreamRate = 0;
    DWORD m_dwStreamCount = 0;
};
