// Command protocol and command set of the tester (members of the device model).
#include "VELKModell.h"
#include "platform/usbio/LockCs.h"

// Both pipes are bound before either status is looked at. The first error wins, the reply pipe's
// status counts only when the command pipe bound well, and any error closes whatever did open, so
// the caller never keeps half a pair.
DWORD CVELKModell::OpenCommandPipes(int nNumber, void* list, const GUID* pGuid)
{
    // Bit 7 of a USB endpoint address gives the direction: 0x02 carries data to the tester, 0x81
    // from it.
    DWORD dwStatus = m_CommandPipe.BindPipe(nNumber, 0x02, list, pGuid, TRUE);
    DWORD dwReply = m_ReplyPipe.BindPipe(nNumber, 0x81, list, pGuid, TRUE);
    if (dwStatus == 0)
        dwStatus = dwReply;
    if (dwStatus != 0)
        CloseCommandPipes();
    return dwStatus;
}

void CVELKModell::CloseCommandPipes()
{
    // Waits for a command still running, because VELKKommando holds the same lock over its whole
    // exchange.
    CLockCs lock(&m_csKommando);
    // Each pipe is tested on its own, so this also works after a half-failed open or when called
    // twice.
    if (m_CommandPipe.IsOpen()) {
        m_CommandPipe.UnbindPipe();
        m_CommandPipe.Close();
    }
    if (m_ReplyPipe.IsOpen()) {
        m_ReplyPipe.UnbindPipe();
        m_ReplyPipe.Close();
    }
    // The next tester opened may have another packet size; 0 makes LearnMaxPacketSize ask again.
    m_wMaxPacketSize = 0;
}

void CVELKModell::PrintDebug(LPCSTR pszFormat, ...)
{
    if (m_pfnLog == NULL)
        return;
    // Longer text is cut to 1023 characters plus the terminator by vsnprintf.
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    m_pfnLog(szText, m_pLogContext);
}

void CVELKModell::PrintUsbError(DWORD dwCode)
{
    if (dwCode == 0)
        return;
    char szText[256];
    CUSBBasic::GetErrorText(szText, sizeof(szText), dwCode);
    PrintDebug("%s\r\n", szText);
}

// Adds the data as 16-bit words, low byte first, and lets the sum wrap at 65536. An odd last byte
// counts as the low half of a word: 01 02 03 gives 0x0201 + 0x0003 = 0x0204.
WORD CVELKModell::CalcChecksum(const BYTE* pData, DWORD dwCount)
{
    WORD sum = 0;
    for (DWORD i = 0; i < dwCount; i++) {
        WORD w = pData[i];
        if (i + 1 < dwCount)
            w |= (WORD)(pData[i + 1] << 8);
        sum = (WORD)(sum + w);
    }
    return sum;
}

// The packet size of the command endpoint, learned once per opened tester
// (testers may differ: 64 bytes at full speed, 512 at high speed). Until the
// driver has told it, every write asks again.
BOOL CVELKModell::LearnMaxPacketSize()
{
    if (m_wMaxPacketSize != 0)
        return TRUE;
    BYTE info[USBIO_CONFIG_INFO_SIZE];
    if (m_CommandPipe.GetConfigurationInfo(info) != 0)
        return FALSE;
    DWORD nPipes;
    memcpy(&nPipes, info + 4, 4);
    // The count comes from the driver, so the loop is also capped at the number of entries the
    // buffer has room for.
    for (DWORD i = 0; i < nPipes && i < USBIO_CONFIG_INFO_MAX_PIPES; i++) {
        // Entries are 16 bytes apart; the code takes the packet size from offset 8 and the
        // endpoint address from offset 10.
        const BYTE* e = info + USBIO_CONFIG_INFO_PIPES + 16 * i;
        if (e[10] == 0x02) {
            memcpy(&m_wMaxPacketSize, e + 8, 2);
            break;
        }
    }
    return m_wMaxPacketSize != 0;
}

// Sends header and payload only, not the whole frame structure. A USB transfer ends with a packet
// shorter than the maximum, so a size that is an exact multiple needs an empty packet behind it:
// with 64-byte packets, 128 bytes need one, while 100 bytes end with a packet of 36.
DWORD CVELKModell::WriteRequest(_STRUCT_KOMMANDO* pFrame, DWORD dwTimeout)
{
    // The result is not needed here: a failure leaves the size at 0, which the test after the
    // write checks.
    LearnMaxPacketSize();
    DWORD dwSize = VELK_FRAME_HEADER + pFrame->wLength;
    DWORD dwStatus = m_CommandPipe.WriteBlocking(pFrame, dwSize, dwTimeout);
    // Without a known packet size no zero-length packet is sent.
    if (dwStatus == 0 && m_wMaxPacketSize != 0 && dwSize % m_wMaxPacketSize == 0) {
        DWORD dwZero = 0;
        BYTE dummy = 0;
        // The status of the empty packet replaces that of the data, so the request counts as sent
        // only when both went out.
        dwStatus = m_CommandPipe.WriteBlocking(&dummy, dwZero, dwTimeout);
    }
    return dwStatus;
}

DWORD CVELKModell::ReadReply(_STRUCT_KOMMANDO* pFrame, DWORD dwTimeout, DWORD* pdwBytes)
{
    DWORD dwSize = VELK_FRAME_SIZE;
    DWORD dwStatus = m_ReplyPipe.ReadBlocking(pFrame, dwSize, dwTimeout);
    // An empty read, such as a zero-length packet ending an earlier transfer, is skipped once.
    // ReadBlocking changes dwSize, so it is set again first, and the second read gets the full
    // timeout anew.
    if (dwSize == 0) {
        dwSize = VELK_FRAME_SIZE;
        dwStatus = m_ReplyPipe.ReadBlocking(pFrame, dwSize, dwTimeout);
    }
    if (pdwBytes != NULL)
        *pdwBytes = dwSize;
    return dwStatus;
}

// One exchange with the tester: completes the frame, sends it and reads the reply until one passes
// the length and checksum tests or the attempts run out. It does not insist that the reply's code
// matches the request; Command checks that afterwards.
DWORD CVELKModell::VELKKommando(_STRUCT_KOMMANDO* pRequest, _STRUCT_KOMMANDO* pReply, DWORD dwTimeout, BYTE attempts)
{
    // A length beyond the frame's payload would checksum and send bytes past the end of the frame.
    if (pRequest == NULL || pRequest->wLength > VELK_MAX_PAYLOAD)
        return USBIO_ERR_INVALID_PARAMETER;
    // Held over all attempts, so that no other thread's command can slip in between a request and
    // its reply. Other callers wait for as long as the retries last.
    CLockCs lock(&m_csKommando);
    // The complement lets the receiver check the length by itself: a length of 0x0006 travels with
    // 0xFFF9.
    pRequest->wLengthComplement = (WORD)(pRequest->wLength ^ 0xFFFF);
    // Starts at bCode and covers two bytes more than the payload length, so a payload of 6 is
    // summed over 8 bytes. The reply is checked the same way.
    pRequest->wChecksum = CalcChecksum(&pRequest->bCode, pRequest->wLength + 2u);
    // 0 also means one attempt, but without the message about a missing answer.
    int nAttempts = attempts == 0 ? 1 : attempts;
    // Every attempt sends the request again, so the tester may receive a command twice when only
    // its reply was lost.
    for (int nAttempt = 0; nAttempt < nAttempts; nAttempt++) {
        DWORD dwStatus = WriteRequest(pRequest, dwTimeout);
        // Without a reply buffer the first write decides, whatever number of attempts was asked
        // for.
        if (pReply == NULL)
            return dwStatus;
        if (dwStatus != 0)
            continue;
        DWORD dwBytes = 0;
        dwStatus = ReadReply(pReply, dwTimeout, &dwBytes);
        // A different code may belong to a late reply to an earlier command, so one more read is
        // made for the right one. The code is compared only if enough bytes arrived.
        if (dwStatus == 0 && dwBytes >= VELK_FRAME_HEADER - 1 && pReply->bCode != pRequest->bCode)
            dwStatus = ReadReply(pReply, dwTimeout, &dwBytes);
        if (dwStatus != 0) {
            if (attempts != 0) {
                PrintDebug("VELKKommando: %u Keine Anwort -> Nochmal\r\n", (unsigned)pRequest->bCode);
                PrintUsbError(dwStatus);
            }
            // A stalled endpoint refuses transfers until its halt is cleared. Both pipes are
            // emptied and reset, also after the last attempt, so that the next command can use
            // them.
            if (dwStatus == USBIO_ERR_STALL_PID) {
                PrintDebug("ResetPipe\r\n");
                for (CUsbIoPipe* pPipe : {&m_CommandPipe, &m_ReplyPipe}) {
                    pPipe->CancelPendingIo();
                    pPipe->AbortTransfers();
                    pPipe->ResetPipe();
                }
            }
            continue;
        }
        // The declared length is trusted only as far as the bytes received.
        if (dwBytes < VELK_FRAME_HEADER || pReply->wLength != (WORD)(pReply->wLengthComplement ^ 0xFFFF)
            || pReply->wLength > VELK_MAX_PAYLOAD || VELK_FRAME_HEADER + (DWORD)pReply->wLength > dwBytes) {
            PrintDebug("VELKKommando: Length-Fehler -> Nochmal\r\n");
            continue;
        }
        // The length test above must come first: it keeps this sum within the bytes received.
        if (pReply->wChecksum == CalcChecksum(&pReply->bCode, pReply->wLength + 2u))
            return 0;
        PrintDebug("VELKKommando: CRC-Fehler -> Nochmal\r\n");
    }
    // The causes of the single failures are not kept; with a reply expected, used-up attempts end
    // in this code.
    return USBIO_ERR_TIMEOUT;
}

// Common path of the commands below: builds the frame, runs the exchange and accepts a reply only
// with the same code, flag 1 and the expected length. On FALSE pReply is left untouched.
BOOL CVELKModell::Command(LPCSTR pszLogName, BYTE code, const void* pPayload, WORD wPayload, void* pReply, WORD wReply,
                          DWORD dwTimeout, BYTE attempts, UINT nFlags, WORD* pwReplyLength)
{
    BOOL bLog = (nFlags & CMD_SILENT) == 0;
    if (bLog)
        PrintDebug("%s ... ", pszLogName);
    _STRUCT_KOMMANDO request, reply;
    request.bCode = code;
    request.bFlag = 1;
    request.wLength = wPayload;
    if (wPayload > 0)
        memcpy(request.Data, pPayload, wPayload);
    BOOL bNoReply = (nFlags & CMD_NO_REPLY) != 0;
    reply.wLength = 0;
    DWORD dwResult = VELKKommando(&request, bNoReply ? NULL : &reply, dwTimeout, attempts);
    if (dwResult != 0) {
        if (bLog)
            PrintUsbError(dwResult);
        return FALSE;
    }
    if (bNoReply) {
        if (bLog)
            PrintDebug("OK\r\n");
        return TRUE;
    }
    // Set before the reply is judged, so the caller sees the tester's length even when the result
    // is FALSE. With CMD_ANY_LENGTH it may exceed wReply.
    if (pwReplyLength != NULL)
        *pwReplyLength = reply.wLength;
    BOOL bLengthOk = (nFlags & CMD_ANY_LENGTH) != 0 || reply.wLength == wReply;
    if (reply.bCode == code && reply.bFlag == 1 && bLengthOk) {
        if ((nFlags & CMD_ANY_LENGTH) != 0) {
            // The caller's buffer is always defined in full: a reply of 40 bytes for a buffer of
            // 100 leaves 60 zeros, and a longer one is cut to 100.
            memset(pReply, 0, wReply);
            memcpy(pReply, reply.Data, std::min<WORD>(reply.wLength, wReply));
        } else if (wReply > 0) {
            memcpy(pReply, reply.Data, wReply);
        }
        if (bLog)
            PrintDebug("OK\r\n");
        return TRUE;
    }
    if (bLog) {
        // Only the log text differs here; an empty reply still returns FALSE, and the caller may
        // ask again later.
        if ((nFlags & CMD_EMPTY_NOT_READY) != 0 && reply.bCode == code && reply.bFlag == 1 && reply.wLength == 0)
            PrintDebug("Noch nicht fertig mit messen\r\n");
        else
            PrintDebug("Antwort fehlerhaft\r\n");
    }
    return FALSE;
}

BOOL CVELKModell::VELKResetController()
{
    // TRUE says only that the request was written.
    return Command("VELKResetController", VELK_CMD_RESET_CONTROLLER, NULL, 0, NULL, 0, 500, 1, CMD_NO_REPLY);
}

BOOL CVELKModell::ReadStatus(BYTE* pStatus)
{
    // One short try without Command's log lines. CMD_SILENT does not reach VELKKommando, whose own
    // messages can still appear.
    return Command("ReadStatus", VELK_CMD_READ_STATUS, NULL, 0, pStatus, VELK_STATUS_SIZE, 50, 0, CMD_SILENT);
}

BOOL CVELKModell::VELKWriteDeviceTime(DWORD dwSeconds, WORD wMilliseconds)
{
    // Seconds in bytes 0 to 3, milliseconds in 4 and 5, copied bytewise to keep structure padding
    // out of the payload.
    BYTE p[6];
    memcpy(p, &dwSeconds, 4);
    memcpy(p + 4, &wMilliseconds, 2);
    return Command("VELKWriteDeviceTime", VELK_CMD_WRITE_DEVICE_TIME, p, 6, NULL, 0);
}

BOOL CVELKModell::VELKWriteMemory(DWORD dwAddress, const BYTE* pData, WORD wCount)
{
    BYTE p[VELK_MEMORY_BLOCK_SIZE];
    memset(p, 0, sizeof(p));
    // Data beyond the maximum is not sent and raises no error, so a larger area takes several
    // calls.
    wCount = std::min<WORD>(wCount, VELK_MEMORY_DATA_MAX);
    memcpy(p, &dwAddress, 4);
    memcpy(p + 4, &wCount, 2);
    if (wCount > 0)
        memcpy(p + 6, pData, wCount);
    // The block always goes out at full size; the count in bytes 4 and 5 tells how much of it is
    // data, and the rest is zero.
    return Command("VELKWriteMemory", VELK_CMD_WRITE_MEMORY, p, sizeof(p), NULL, 0, 5000, 5);
}

BOOL CVELKModell::VELKCopyMemory(DWORD dwSource, DWORD dwDestination, DWORD dwCount, BYTE flag)
{
    BYTE p[13];
    memcpy(p, &dwSource, 4);
    memcpy(p + 4, &dwDestination, 4);
    memcpy(p + 8, &dwCount, 4);
    p[12] = flag;
    // The tester copies and restarts without answering: one write, whose status is the result.
    return Command("VELKCopyMemory", VELK_CMD_COPY_MEMORY, p, sizeof(p), NULL, 0, 500, 1, CMD_NO_REPLY);
}

// The reply holds 20 bytes of text followed by two version words. On failure the numbers become 0
// while the strings keep their old content.
BOOL CVELKModell::VELKReadVersion(_STRUCT_VERSION* pVersion)
{
    BYTE r[VELK_VERSION_SIZE];
    if (!Command("VELKReadVersion", VELK_CMD_READ_VERSION, NULL, 0, r, sizeof(r))) {
        pVersion->wFirmware = 0;
        pVersion->wFpga = 0;
        return FALSE;
    }
    char szText[21];
    memcpy(szText, r, 20);
    // The text may fill all 20 bytes without a terminator, hence the extra one.
    szText[20] = '\0';
    pVersion->strVersion = szText;
    WORD wFirmware, wFpga;
    memcpy(&wFirmware, r + 20, 2);
    memcpy(&wFpga, r + 22, 2);
    pVersion->wFirmware = wFirmware;
    char szWord[16];
    // Each byte is shown as two hex digits: 0x0112 becomes V01.12.
    snprintf(szWord, sizeof(szWord), "V%02X.%02X", HIBYTE(wFirmware), LOBYTE(wFirmware));
    pVersion->strFirmware = szWord;
    // 0xFFFF stands for no version: it is stored as 0 and shown as dashes.
    if (wFpga == 0xFFFF) {
        pVersion->wFpga = 0;
        pVersion->strFpga = "V----";
    } else {
        pVersion->wFpga = wFpga;
        snprintf(szWord, sizeof(szWord), "V%02X.%02X", HIBYTE(wFpga), LOBYTE(wFpga));
        pVersion->strFpga = szWord;
    }
    return TRUE;
}

BOOL CVELKModell::VELKSetBaudrate(const BYTE* pRegister)
{
    return Command("VELKSetBaudrate", VELK_CMD_SET_BAUDRATE, pRegister, 22, NULL, 0);
}

BOOL CVELKModell::VELKReadDebugLevel()
{
    BYTE level;
    if (!Command("VELKReadDebugLevel", VELK_CMD_READ_DEBUG_LEVEL, NULL, 0, &level, 1))
        return FALSE;
    // Changed only after a valid reply, so a failed read keeps the last known level.
    m_bDebugLevel = level;
    return TRUE;
}

BOOL CVELKModell::VELKWriteDebugLevel(BYTE level)
{
    char szName[48];
    snprintf(szName, sizeof(szName), "VELKWriteDebugLevel(%u)", (unsigned)level);
    if (!Command(szName, VELK_CMD_WRITE_DEBUG_LEVEL, &level, 1, NULL, 0))
        return FALSE;
    // The stored level follows only once the tester has confirmed the new one.
    m_bDebugLevel = level;
    return TRUE;
}

BOOL CVELKModell::VELKSetErrorFrameCounter(BYTE b0, BYTE b1)
{
    BYTE p[2] = {b0, b1};
    return Command("VELKSetErrorFrameCounter()", VELK_CMD_SET_ERROR_FRAME_COUNTER, p, 2, NULL, 0);
}

BOOL CVELKModell::VELKSetBusauslastung(BYTE b0, BYTE b1)
{
    BYTE p[2] = {b0, b1};
    return Command("VELKSetBusauslastung()", VELK_CMD_SET_BUSAUSLASTUNG, p, 2, NULL, 0);
}

BOOL CVELKModell::VELKGetCanTypes(BYTE* pTable)
{
    return Command("VELKGetCanTypes", VELK_CMD_GET_CAN_TYPES, NULL, 0, pTable, VELK_CANTYPES_SIZE, 50, 1);
}

BOOL CVELKModell::VELKSetCanTypes(const BYTE* pTable)
{
    return Command("VELKSetCanTypes", VELK_CMD_SET_CAN_TYPES, pTable, VELK_CANTYPES_SIZE, NULL, 0);
}

// The start, stop and read commands from here on pass raw blocks. The number in each call is the
// size the caller's buffer must have, and a reply of another length is refused unless a flag says
// otherwise.
BOOL CVELKModell::VELKStopM0()
{
    return Command("VELKStopM0", VELK_CMD_STOP_M0, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKStartM0(const BYTE* p)
{
    return Command("VELKStartM0", VELK_CMD_START_M0, p, 24, NULL, 0);
}
BOOL CVELKModell::VELKReadM0(BYTE* r)
{
    return Command("VELKReadM0", VELK_CMD_READ_M0, NULL, 0, r, 12);
}
BOOL CVELKModell::VELKStartM1(const BYTE* p)
{
    return Command("VELKStartM1", VELK_CMD_START_M1, p, 4, NULL, 0);
}
BOOL CVELKModell::VELKStopM1()
{
    return Command("VELKStopM1", VELK_CMD_STOP_M1, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKReadM1(BYTE* r)
{
    return Command("VELKReadM1", VELK_CMD_READ_M1, NULL, 0, r, 5);
}
BOOL CVELKModell::VELKStartM2(const BYTE* p)
{
    return Command("VELKStartM2", VELK_CMD_START_M2, p, 10, NULL, 0);
}
BOOL CVELKModell::VELKStopM2()
{
    return Command("VELKStopM2", VELK_CMD_STOP_M2, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKReadM2(BYTE* r)
{
    return Command("VELKReadM2", VELK_CMD_READ_M2, NULL, 0, r, 10324, 2000, 2);
}
BOOL CVELKModell::VELKStartM3(const BYTE* p)
{
    return Command("VELKStartM3", VELK_CMD_START_M3, p, 8, NULL, 0);
}
BOOL CVELKModell::VELKStopM3()
{
    return Command("VELKStopM3", VELK_CMD_STOP_M3, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKReadM3(BYTE* r)
{
    return Command("VELKReadM3", VELK_CMD_READ_M3, NULL, 0, r, 35);
}
BOOL CVELKModell::VELKStartM4(const BYTE* p)
{
    return Command("VELKStartM4", VELK_CMD_START_M4, p, 24, NULL, 0);
}
BOOL CVELKModell::VELKStopM4()
{
    return Command("VELKStopM4", VELK_CMD_STOP_M4, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKReadM4(BYTE* r)
{
    return Command("VELKReadM4", VELK_CMD_READ_M4, NULL, 0, r, 4102);
}
BOOL CVELKModell::VELKStartM5(const BYTE* p)
{
    return Command("VELKStartM5", VELK_CMD_START_M5, p, 17, NULL, 0);
}
BOOL CVELKModell::VELKStopM5OnNextTrigger()
{
    return Command("VELKStopM5 On Next Trigger", VELK_CMD_STOP_M5_ON_NEXT_TRIGGER, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKStopM5()
{
    return Command("VELKStopM5", VELK_CMD_STOP_M5, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKReadM5A(BYTE* r)
{
    // A shorter reply is accepted and filled up with zeros; the result does not tell how many
    // bytes came.
    return Command("VELKReadM5A", VELK_CMD_READ_M5A, NULL, 0, r, VELK_M5A_SIZE, 500, 5, CMD_ANY_LENGTH);
}
BOOL CVELKModell::VELKReadM5B(BYTE* r)
{
    return Command("VELKReadM5B", VELK_CMD_READ_M5B, NULL, 0, r, 10314);
}
BOOL CVELKModell::VELKStartM6(const BYTE* p)
{
    return Command("VELKStartM6", VELK_CMD_START_M6, p, 35, NULL, 0);
}
BOOL CVELKModell::VELKStopM6()
{
    return Command("VELKStopM6", VELK_CMD_STOP_M6, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKReadM6(BYTE* r)
{
    // FALSE may just mean that the measurement is still running: the tester then answers with an
    // empty reply, and r stays as it was.
    return Command("VELKReadM6", VELK_CMD_READ_M6, NULL, 0, r, 4, 500, 5, CMD_EMPTY_NOT_READY);
}
BOOL CVELKModell::VELKStartP0(const BYTE* p)
{
    return Command("VELKStartP0", VELK_CMD_START_P0, p, 2, NULL, 0);
}
BOOL CVELKModell::VELKStopP0()
{
    return Command("VELKStopP0", VELK_CMD_STOP_P0, NULL, 0, NULL, 0);
}
BOOL CVELKModell::VELKReadP0(BYTE* r)
{
    return Command("VELKReadP0", VELK_CMD_READ_P0, NULL, 0, r, 10);
}

BOOL CVELKModell::VELKCANControllerSetConfiguration(const BYTE* p)
{
    return Command("VELKCANControllerSetConfiguration", VELK_CMD_CAN_SET_CONFIGURATION, p, 2061, NULL, 0);
}

BOOL CVELKModell::VELKCANControllerSendCANMessage(const BYTE* p)
{
    return Command("VELKCANControllerSendCANMessage", VELK_CMD_CAN_SEND_MESSAGE, p, VELK_TRANSMIT_SIZE, NULL, 0);
}

BOOL CVELKModell::VELKCANControllerAddCyclicCANMessage(const BYTE* p, BYTE* pReply5)
{
    return Command("VELKCANControllerAddCyclicCANMessage", VELK_CMD_CAN_ADD_CYCLIC, p, VELK_TRANSMIT_SIZE, pReply5, 5);
}

BOOL CVELKModell::VELKCANControllerRemoveCyclicCANMessage(const BYTE* p)
{
    return Command("VELKCANControllerRemoveCyclicCANMessage", VELK_CMD_CAN_REMOVE_CYCLIC, p, VELK_TRANSMIT_SIZE, NULL,
                   0);
}

// Uses the USB descriptors instead of the command pipes, so it does not take the command lock.
// strSerial changes only on success.
BOOL CVELKModell::ReadSerialNumber(std::string& strSerial)
{
    if (!IsOpen())
        return FALSE;
    BYTE device[18];
    DWORD dwSize = sizeof(device);
    if (GetDescriptor(device, dwSize, 0, 1, 0, 0) != 0 || dwSize < sizeof(device))
        return FALSE;
    WCHAR wsz[128];
    // Byte 16 of the standard device descriptor is the index of the serial number string, which is
    // why a short descriptor is refused above.
    if (GetStringText(device[16], wsz, 128) != 0)
        return FALSE;
    char sz[256];
    // The count includes the terminator, so an empty string still gives 1; 0 means the conversion
    // failed or did not fit.
    int n = ::WideCharToMultiByte(CP_ACP, 0, wsz, -1, sz, sizeof(sz), NULL, NULL);
    if (n <= 0)
        return FALSE;
    strSerial = sz;
    return TRUE;
}

BOOL CVELKModell::WriteSerialNumber(LPCSTR pszSerial)
{
    if (!IsOpen() || pszSerial == NULL)
        return FALSE;
    BYTE block[16];
    memset(block, 0, sizeof(block));
    // At most 15 characters are taken, so the last byte of the block stays 0.
    memcpy(block, pszSerial, strnlen(pszSerial, 15));
    DWORD dwSize = 8;
    if (VendorOutRequest(0x0F, 0x4846, 0x4853, block, dwSize) != 0)
        return FALSE;
    // The second half follows only if the first was accepted. For "12345678901" the first request
    // carries "12345678", the second "901" and five zeros.
    dwSize = 8;
    return VendorOutRequest(0x0F, 0x4846, 0x4854, block + 8, dwSize) == 0;
}
