// The tester's command frames: framed request/reply exchanges on the command
// pipe (0x02) and the reply pipe (0x81); the device model carries them out.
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

// Where the model's log lines go (the program log); NULL discards them.
typedef void (*VELKLOGPROC)(LPCSTR pszText, void* pContext);
