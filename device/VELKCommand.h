// The tester's command protocol and command set: framed request/reply
// exchanges on the command pipe (0x02) and the reply pipe (0x81), one member
// function per command, and the serial-number vendor requests.
#pragma once

#include "DeviceBase.h"

#include "UsbIo.h"

#define VELK_FRAME_SIZE 10332
#define VELK_MAX_PAYLOAD 10324
#define VELK_FRAME_HEADER 8

#pragma pack(push, 1)
struct _STRUCT_KOMMANDO
{
    WORD wChecksum;
    WORD wLength;
    WORD wLengthComplement;
    BYTE bCode;
    BYTE bFlag;
    BYTE Data[VELK_MAX_PAYLOAD];
};
#pragma pack(pop)
static_assert(sizeof(_STRUCT_KOMMANDO) == VELK_FRAME_SIZE, "frame layout");

struct _STRUCT_VERSION
{
    std::string strFirmware;
    WORD wFirmware;
    std::string strFpga;
    WORD wFpga;
    std::string strVersion;
};

// Command codes.
enum
{
    VELK_CMD_RESET_CONTROLLER = 0x01,
    VELK_CMD_READ_STATUS = 0x02,
    VELK_CMD_WRITE_DEVICE_TIME = 0x04,
    VELK_CMD_WRITE_MEMORY = 0x05,
    VELK_CMD_COPY_MEMORY = 0x06,
    VELK_CMD_READ_VERSION = 0x07,
    VELK_CMD_SET_BAUDRATE = 0x08,
    VELK_CMD_READ_DEBUG_LEVEL = 0x0A,
    VELK_CMD_WRITE_DEBUG_LEVEL = 0x0B,
    VELK_CMD_SET_ERROR_FRAME_COUNTER = 0x0C,
    VELK_CMD_SET_BUSAUSLASTUNG = 0x0D,
    VELK_CMD_GET_CAN_TYPES = 0x0E,
    VELK_CMD_SET_CAN_TYPES = 0x0F,
    VELK_CMD_STOP_M0 = 0x10,
    VELK_CMD_START_M0 = 0x11,
    VELK_CMD_READ_M0 = 0x12,
    VELK_CMD_START_M1 = 0x13,
    VELK_CMD_STOP_M1 = 0x14,
    VELK_CMD_READ_M1 = 0x15,
    VELK_CMD_START_M2 = 0x16,
    VELK_CMD_STOP_M2 = 0x17,
    VELK_CMD_READ_M2 = 0x18,
    VELK_CMD_START_M3 = 0x19,
    VELK_CMD_STOP_M3 = 0x1A,
    VELK_CMD_READ_M3 = 0x1B,
    VELK_CMD_START_M4 = 0x1C,
    VELK_CMD_STOP_M4 = 0x1D,
    VELK_CMD_READ_M4 = 0x1E,
    VELK_CMD_START_M5 = 0x1F,
    VELK_CMD_STOP_M5_ON_NEXT_TRIGGER = 0x21,
    VELK_CMD_STOP_M5 = 0x22,
    VELK_CMD_READ_M5A = 0x23,
    VELK_CMD_READ_M5B = 0x24,
    VELK_CMD_START_M6 = 0x25,
    VELK_CMD_STOP_M6 = 0x26,
    VELK_CMD_READ_M6 = 0x27,
    VELK_CMD_START_P0 = 0x80,
    VELK_CMD_STOP_P0 = 0x81,
    VELK_CMD_READ_P0 = 0x82,
    VELK_CMD_CAN_SET_CONFIGURATION = 0xF0,
    VELK_CMD_CAN_SEND_MESSAGE = 0xF1,
    VELK_CMD_CAN_ADD_CYCLIC = 0xF2,
    VELK_CMD_CAN_REMOVE_CYCLIC = 0xF3,
};

// Reply and payload sizes of the blocks carried by the commands.
#define VELK_STATUS_SIZE 37
#define VELK_VERSION_SIZE 24
#define VELK_CANTYPES_SIZE 16
#define VELK_MEMORY_BLOCK_SIZE 1030
#define VELK_MEMORY_DATA_MAX 1024
#define VELK_TRANSMIT_SIZE 21
#define VELK_M5A_SIZE 1018

// Where the link's log lines go (the program log); NULL discards them.
typedef void (*VELKLOGPROC)(LPCSTR pszText, void* pContext);

class CVELKCommandSet
{
public:
    CVELKCommandSet();
    virtual ~CVELKCommandSet();

    void SetLogProc(VELKLOGPROC pfn, void* pContext)
    {
        m_pfnLog = pfn;
        m_pLogContext = pContext;
    }
    // The device handle for the vendor requests (default: the command pipe).
    void SetControlDevice(CUsbIo* pDevice) { m_pControl = pDevice; }

    // Binds the command pipe to 0x02 and the reply pipe to 0x81 of a tester
    // whose configuration is set; 0 or the first failure's code.
    DWORD OpenCommandPipes(int nNumber, void* list, const GUID* pGuid);
    // Unbinds and closes both; the packet size is learned again for the next tester.
    void CloseCommandPipes();
    CUsbIoPipe& CommandPipe() { return m_CommandPipe; }
    CUsbIoPipe& ReplyPipe() { return m_ReplyPipe; }
    CRITICAL_SECTION* GetCommandLock() { return &m_csKommando; }

    // Protocol.
    DWORD VELKKommando(_STRUCT_KOMMANDO* pRequest, _STRUCT_KOMMANDO* pReply, DWORD dwTimeout, BYTE attempts);
    static WORD CalcChecksum(const BYTE* pData, DWORD dwCount);
    DWORD WriteRequest(_STRUCT_KOMMANDO* pFrame, DWORD dwTimeout);
    DWORD ReadReply(_STRUCT_KOMMANDO* pFrame, DWORD dwTimeout, DWORD* pdwBytes = NULL);
    void PrintDebug(LPCSTR pszFormat, ...) __attribute__((format(ms_printf, 2, 3)));
    void PrintUsbError(DWORD dwCode);
    WORD GetMaxPacketSize() const { return m_wMaxPacketSize; }

    // Command set.
    BOOL VELKResetController();
    BOOL ReadStatus(BYTE* pStatus37);
    BOOL VELKWriteDeviceTime(DWORD dwSeconds, WORD wMilliseconds);
    BOOL VELKWriteMemory(DWORD dwAddress, const BYTE* pData, WORD wCount);
    BOOL VELKCopyMemory(DWORD dwSource, DWORD dwDestination, DWORD dwCount, BYTE flag);
    BOOL VELKReadVersion(_STRUCT_VERSION* pVersion);
    BOOL VELKSetBaudrate(const BYTE* pRegister22);
    BOOL VELKReadDebugLevel();
    BOOL VELKWriteDebugLevel(BYTE level);
    BOOL VELKSetErrorFrameCounter(BYTE b0, BYTE b1);
    BOOL VELKSetBusauslastung(BYTE b0, BYTE b1);
    BOOL VELKGetCanTypes(BYTE* pTable16);
    BOOL VELKSetCanTypes(const BYTE* pTable16);
    BOOL VELKStopM0();
    BOOL VELKStartM0(const BYTE* pParam24);
    BOOL VELKReadM0(BYTE* pResult12);
    BOOL VELKStartM1(const BYTE* pParam4);
    BOOL VELKStopM1();
    BOOL VELKReadM1(BYTE* pResult5);
    BOOL VELKStartM2(const BYTE* pParam10);
    BOOL VELKStopM2();
    BOOL VELKReadM2(BYTE* pResult10324);
    BOOL VELKStartM3(const BYTE* pParam8);
    BOOL VELKStopM3();
    BOOL VELKReadM3(BYTE* pResult35);
    BOOL VELKStartM4(const BYTE* pParam24);
    BOOL VELKStopM4();
    BOOL VELKReadM4(BYTE* pResult4102);
    BOOL VELKStartM5(const BYTE* pParam17);
    BOOL VELKStopM5OnNextTrigger();
    BOOL VELKStopM5();
    BOOL VELKReadM5A(BYTE* pResult1018);
    BOOL VELKReadM5B(BYTE* pResult10314);
    BOOL VELKStartM6(const BYTE* pParam35);
    BOOL VELKStopM6();
    BOOL VELKReadM6(BYTE* pResult4);
    BOOL VELKStartP0(const BYTE* pParam2);
    BOOL VELKStopP0();
    BOOL VELKReadP0(BYTE* pResult10);
    BOOL VELKCANControllerSetConfiguration(const BYTE* pConfig2061);
    BOOL VELKCANControllerSendCANMessage(const BYTE* pRecord21);
    BOOL VELKCANControllerAddCyclicCANMessage(const BYTE* pRecord21, BYTE* pReply5);
    BOOL VELKCANControllerRemoveCyclicCANMessage(const BYTE* pRecord21);

    // Serial number through vendor requests.
    BOOL ReadSerialNumber(std::string& strSerial);
    BOOL WriteSerialNumber(LPCSTR pszSerial);

    // 255 while no level has been read from the open tester.
    BYTE GetDebugLevel() const { return m_bDebugLevel; }
    void ForgetDebugLevel() { m_bDebugLevel = 255; }

private:
    enum
    {
        CMD_NO_REPLY = 0x01,   // write only, no read
        CMD_ANY_LENGTH = 0x02, // reply length not checked
        CMD_SILENT = 0x04,     // no log line at all
        CMD_EMPTY_NOT_READY = 0x08,
    };
    BOOL Command(LPCSTR pszLogName, BYTE code, const void* pPayload, WORD wPayload, void* pReply, WORD wReply,
                 DWORD dwTimeout = 500, BYTE attempts = 5, UINT nFlags = 0, WORD* pwReplyLength = NULL);
    BOOL LearnMaxPacketSize();

    CRITICAL_SECTION m_csKommando;
    CUsbIoPipe m_CommandPipe;
    CUsbIoPipe m_ReplyPipe;
    CUsbIo* m_pControl;
    WORD m_wMaxPacketSize;
    BOOL m_bMaxPacketSizeQueried;
    BYTE m_bDebugLevel;
    VELKLOGPROC m_pfnLog;
    void* m_pLogContext;
};
