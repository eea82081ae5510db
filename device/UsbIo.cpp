// Device handles, pipes and transfer buffers.
#include "UsbIo.h"
#include "platform/usbio/LockCs.h"

namespace {

// Turns handle, pipe and transfer operations into calls on the backend from UsbIoGetBackend, with
// 0 as the success status. The ways to open a device meet in OpenChecked, which takes the handle,
// creates the event for control requests and reads the driver information. Control requests then
// go through SendIoControl, one at a time under the handle's lock. Reads and writes instead carry
// their own OVERLAPPED and event in a CUsbIoBuffer: StartTransfer launches them and WaitTransfer
// collects the result. The pool cuts such buffers out of one memory block and keeps the free ones
// in a linked list.
struct ERROR_ROW
{
    DWORD dwCode;
    LPCSTR pszText;
};

// FindErrorText scans this from the top, so rows may stand in any order, but a second row with the
// same code would never be found.
const ERROR_ROW g_ErrorTable[] = {
    {0x00000000, "No error."},
    {0xE0000001, "HC Error: Wrong CRC."},
    {0xE0000002, "HC Error: Wrong bit stuffing."},
    {0xE0000003, "HC Error: Data toggle mismatch."},
    {0xE0000004, "HC Error: stall PID."},
    {0xE0000005, "HC Error: Device not responding."},
    {0xE0000006, "HC Error: PID check failed."},
    {0xE0000007, "HC Error: Unexpected PID."},
    {0xE0000008, "HC Error: Data Overrun."},
    {0xE0000009, "HC Error: Data Underrun."},
    {0xE000000A, "HC Error: Reserved1."},
    {0xE000000B, "HC Error: Reserved2."},
    {0xE000000C, "HC Error: Buffer Overrun."},
    {0xE000000D, "HC Error: Buffer Underrun."},
    {0xE000000F, "HC Error: Not accessed."},
    {0xE0000010, "HC Error: FIFO error."},
    {0xE0000011, "HC Error: XACT error."},
    {0xE0000012, "HC Error: Babble detected."},
    {0xE0000013, "HC Error: Data buffer error."},
    {0xE0000030, "USBD Error: Endpoint halted."},
    {0xE0000100, "USBD Error: No system memory."},
    {0xE0000200, "USBD Error: Invalid URB function."},
    {0xE0000300, "USBD Error: Invalid parameter."},
    {0xE0000400, "USBD Error: Busy."},
    {0xE0000500, "USBD Error: Request failed."},
    {0xE0000600, "USBD Error: Invalid pipe handle."},
    {0xE0000700, "USBD Error: No bandwidth available."},
    {0xE0000800, "USBD Error: Internal HC error."},
    {0xE0000900, "USBD Error: Short transfer."},
    {0xE0000A00, "USBD Error: Bad start frame."},
    {0xE0000B00, "USBD Error: Isochronous request failed."},
    {0xE0000C00, "USBD Error: Frame control owned."},
    {0xE0000D00, "USBD Error: Frame control not owned."},
    {0xE0000E00, "USBD Error: Not supported."},
    {0xE0000F00, "USBD Error: Invalid configuration descriptor."},
    {0xE8001000, "USBD Error: Insufficient resources."},
    {0xE0002000, "USBD Error: Set configuration failed."},
    {0xE0003000, "USBD Error: Buffer too small."},
    {0xE0004000, "USBD Error: Interface not found."},
    {0xE0005000, "USBD Error: Invalid pipe flags."},
    {0xE0006000, "USBD Error: Timeout."},
    {0xE0007000, "USBD Error: Device gone."},
    {0xE0008000, "USBD Error: Status not mapped."},
    {0xE0010000, "USBD Error: cancelled."},
    {0xE0020000, "USBD Error: ISO not accessed by hardware."},
    {0xE0030000, "USBD Error: ISO TD error."},
    {0xE0040000, "USBD Error: ISO NA late USB port."},
    {0xE0050000, "USBD Error: ISO not accessed, submitted too late."},
    {0xE0001000, "Operation failed."},
    {0xE0001001, "Input buffer too small."},
    {0xE0001002, "Output buffer too small."},
    {0xE0001003, "Out of memory."},
    {0xE0001004, "There are pending requests."},
    {0xE0001005, "USB device is already configured."},
    {0xE0001006, "USB device is not configured."},
    {0xE0001007, "There are open pipes."},
    {0xE0001008, "Either handle or pipe is already bound."},
    {0xE0001009, "Handle is not bound to a pipe."},
    {0xE000100A, "Device is removed."},
    {0xE000100B, "Control code is not supported."},
    {0xE000100C, "The request has been timed out."},
    {0xE000100D, "Invalid recipient."},
    {0xE000100E, "Invalid pipe type or invalid request type."},
    {0xE000100F, "Invalid I/O control code."},
    {0xE0001010, "Invalid direction of read/write operation."},
    {0xE0001011, "Too much ISO packets."},
    {0xE0001012, "Request pool empty."},
    {0xE0001013, "Pipe not found."},
    {0xE0001014, "Invalid ISO packet."},
    {0xE0001015, "Out of address space. Not enough system resources."},
    {0xE0001016, "Interface not found."},
    {0xE0001017, "Invalid device state (stopped or power down)."},
    {0xE0001018, "Invalid parameter."},
    {0xE000101A, "Power state not allowed. Set to D0 first."},
    {0xE000101B, "Device powered down."},
    {0xE000101C, "API Version does not match."},
    {0xE000101D, "Set configuration failed."},
    {0xE000101F, "Invalid process."},
    {0xE0001020, "The device is acquired by another process for exclusive use."},
    {0xE0001021, "A different process has opened the device."},
    {0xE0001100, "Device not found or acquired for exclusive use."},
    {0xE0001102, "Device not open."},
    {0xE0001104, "No such device instance."},
    {0xE0001105, "An invalid parameter was passed."},
    {0xE0001107, "The handle is already opened."},
};

// Starts a read or write of a buffer; TRUE when it finished at once or is pending.
BOOL StartTransfer(HANDLE hDevice, CUsbIoBuffer* pBuf, BOOL bWrite)
{
    // Cleared before anything can fail, so a reused buffer does not show the count of its previous
    // transfer.
    pBuf->BytesTransferred = 0;
    if (hDevice == NULL) {
        // The code goes into Status because the BOOL result cannot carry it; WaitTransfer then
        // returns it without waiting.
        pBuf->Status = USBIO_ERR_DEVICE_NOT_OPEN;
        return FALSE;
    }
    CUsbIoBackend* pBackend = UsbIoGetBackend();
    BOOL bDone = bWrite ? pBackend->Write(hDevice, pBuf->Buffer(), pBuf->NumberOfBytesToTransfer, &pBuf->Overlapped)
                        : pBackend->Read(hDevice, pBuf->Buffer(), pBuf->NumberOfBytesToTransfer, &pBuf->Overlapped);
    // Finished at once: the count is fetched without waiting, and Status 0 tells WaitTransfer that
    // nothing is left to collect.
    if (bDone) {
        DWORD n = 0;
        pBackend->GetResult(hDevice, &pBuf->Overlapped, &n, FALSE);
        pBuf->BytesTransferred = n;
        pBuf->Status = 0;
        return TRUE;
    }
    // ERROR_IO_PENDING kept in Status is the mark WaitTransfer looks for; another code is a final
    // failure. The error must be read before another platform call can replace it.
    pBuf->Status = ::GetLastError();
    return pBuf->Status == ERROR_IO_PENDING;
}

// Waits for a started transfer; one that times out is cancelled and waited
// for to its end. dwSize gets the bytes transferred.
DWORD FinishBlocking(CUsbIoPipe& pipe, CUsbIoBuffer& buf, DWORD& dwSize, DWORD dwTimeout)
{
    DWORD dwStatus = pipe.WaitTransfer(&buf, dwTimeout);
    // The OVERLAPPED lives in a buffer object on the caller's stack, and the data memory belongs
    // to the caller's caller. Returning while the transfer still runs would let it write into
    // memory no longer meant for it, hence the second wait without a limit. The cancel names only
    // the handle, so it is not confined to this one transfer.
    if (dwStatus == USBIO_ERR_TIMEOUT) {
        pipe.CancelPendingIo();
        pipe.WaitTransfer(&buf, INFINITE);
    }
    // After a timeout this is the count from the second wait, so bytes moved before the cancel are
    // reported although the status stays USBIO_ERR_TIMEOUT.
    dwSize = buf.BytesTransferred;
    return dwStatus;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// USB_DEVICE_INFO

USB_DEVICE_INFO& USB_DEVICE_INFO::operator=(const USB_DEVICE_INFO& src)
{
    if (this == &src)
        return *this;
    // At most 511 characters are taken, leaving byte 511 for the terminator even if the source has
    // none. Bytes behind the terminator keep their former content, so two equal records may still
    // differ under memcmp.
    size_t n = strnlen(src.szDevicePath, sizeof(szDevicePath) - 1);
    memcpy(szDevicePath, src.szDevicePath, n);
    szDevicePath[n] = '\0';
    dwDeviceNumber = src.dwDeviceNumber;
    memcpy(szProduct, src.szProduct, sizeof(szProduct));
    memcpy(szManufacturer, src.szManufacturer, sizeof(szManufacturer));
    memcpy(szSerialNumber, src.szSerialNumber, sizeof(szSerialNumber));
    return *this;
}

/////////////////////////////////////////////////////////////////////////////
// CUsbIoBuffer

void CUsbIoBuffer::Init()
{
    NumberOfBytesToTransfer = 0;
    BytesTransferred = 0;
    Status = 0;
    Next = NULL;
    OperationFinished = FALSE;
    memset(&Overlapped, 0, sizeof(Overlapped));
    // Manual-reset, so the event stays signaled after the wait in WaitTransfer and the result call
    // after it can still see it. Creation can fail and leave NULL, which
    // CUsbIoBufferPool::Allocate tests for.
    Overlapped.hEvent = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    m_pBuffer = NULL;
    m_dwSize = 0;
    m_bOwnsBuffer = FALSE;
}

CUsbIoBuffer::CUsbIoBuffer()
{
    Init();
}

CUsbIoBuffer::CUsbIoBuffer(void* pBuffer, DWORD dwSize)
{
    // Init leaves m_bOwnsBuffer FALSE, so the destructor does not free the foreign memory; the
    // caller must keep it alive while a transfer uses it.
    Init();
    m_pBuffer = pBuffer;
    m_dwSize = dwSize;
}

CUsbIoBuffer::CUsbIoBuffer(DWORD dwSize)
{
    Init();
    // malloc(0) may return NULL, which would look like a lack of memory, so one byte is requested
    // while the recorded size stays 0.
    m_pBuffer = malloc(dwSize > 0 ? dwSize : 1);
    // On failure the object still exists, with a NULL buffer and size 0; callers detect it through
    // Buffer() or Size().
    m_dwSize = m_pBuffer != NULL ? dwSize : 0;
    m_bOwnsBuffer = m_pBuffer != NULL;
}

// A transfer still pending on this object must have ended first, since its OVERLAPPED and event
// disappear here.
CUsbIoBuffer::~CUsbIoBuffer()
{
    if (Overlapped.hEvent != NULL)
        ::CloseHandle(Overlapped.hEvent);
    if (m_bOwnsBuffer)
        free(m_pBuffer);
}

/////////////////////////////////////////////////////////////////////////////
// CUsbIo

CUsbIo::CUsbIo() : m_hDevice(NULL), m_pszDetailPath(NULL), m_wApiVersion(0), m_dwDriverFlags(0)
{
    memset(&m_Overlapped, 0, sizeof(m_Overlapped));
    ::InitializeCriticalSection(&m_cs);
}

CUsbIo::~CUsbIo()
{
    Close();
    ::DeleteCriticalSection(&m_cs);
}

void* CUsbIo::BuildInterfaceList(const GUID* pGuid)
{
    if (pGuid == NULL)
        return NULL;
    // The caller owns the returned list and gives it back through FreeInterfaceList.
    return UsbIoGetBackend()->CreateInterfaceList(*pGuid);
}

void CUsbIo::FreeInterfaceList(void* list)
{
    if (list != NULL)
        UsbIoGetBackend()->DestroyInterfaceList(list);
}

// Asks the backend twice: first without a buffer to learn the length, then with one of exactly
// that length. The path is stored only after the second call succeeds, so after a failure past the
// parameter check GetDevicePath returns NULL.
DWORD CUsbIo::QueryInterfaceDetail(int nNumber, void* list, const GUID* pGuid)
{
    if (list == NULL || pGuid == NULL)
        return USBIO_ERR_INVALID_FUNCTION_PARAM;
    // Pointers obtained earlier from GetDevicePath become invalid here, as they do in Close.
    free(m_pszDetailPath);
    m_pszDetailPath = NULL;
    CUsbIoBackend* pBackend = UsbIoGetBackend();
    DWORD dwNeeded = 0;
    DWORD dwStatus = pBackend->GetInterfacePath(list, *pGuid, nNumber, NULL, 0, &dwNeeded);
    // The size probe may report either success or a too small buffer; both mean that dwNeeded can
    // be used.
    if (dwStatus != 0 && dwStatus != ERROR_INSUFFICIENT_BUFFER)
        return dwStatus;
    if (dwNeeded == 0)
        return USBIO_ERR_FAILED;
    char* psz = (char*)malloc(dwNeeded);
    if (psz == NULL)
        return USBIO_ERR_NO_MEMORY;
    dwStatus = pBackend->GetInterfacePath(list, *pGuid, nNumber, psz, dwNeeded, &dwNeeded);
    if (dwStatus != 0) {
        free(psz);
        return dwStatus;
    }
    m_pszDetailPath = psz;
    return 0;
}

// The main program checks the driver interface only when asked and then takes
// minor versions above 0x30; the tray companion always checks and takes 0x30 too.
const int kMinApiMinor = 0x31;
const int kMinApiMinorTray = 0x30;

DWORD CUsbIo::Open(int nNumber, void* list, const GUID* pGuid, BOOL bCheckApi)
{
    // -1 switches the version test off, because OpenChecked compares only when the minimum is 0 or
    // more.
    return OpenNumber(nNumber, list, pGuid, bCheckApi ? kMinApiMinor : -1);
}

DWORD CUsbIo::OpenDevice(int nNumber, void* list, const GUID* pGuid)
{
    return OpenNumber(nNumber, list, pGuid, kMinApiMinorTray);
}

DWORD CUsbIo::OpenNumber(int nNumber, void* list, const GUID* pGuid, int nMinApiMinor)
{
    // OpenChecked tests this too, but by then QueryInterfaceDetail would have replaced the path
    // stored for the device that is open.
    if (m_hDevice != NULL)
        return USBIO_ERR_DEVICE_ALREADY_OPENED;
    if (list != NULL) {
        DWORD dwStatus = QueryInterfaceDetail(nNumber, list, pGuid);
        if (dwStatus != 0)
            return dwStatus;
        return OpenChecked(m_pszDetailPath, nMinApiMinor);
    }
    // The fixed text takes 16 characters and an int at most 11, so 28 bytes with the terminator
    // fit easily. Number 3 gives \\.\USBIO_Device3.
    char szPath[64];
    snprintf(szPath, sizeof(szPath), "\\\\.\\USBIO_Device%d", nNumber);
    return OpenChecked(szPath, nMinApiMinor);
}

DWORD CUsbIo::OpenPath(LPCSTR pszPath, BOOL bCheckApi)
{
    return OpenChecked(pszPath, bCheckApi ? kMinApiMinor : -1);
}

// pszPath may be m_pszDetailPath, which Close frees, so it must not be used after a Close in here.
DWORD CUsbIo::OpenChecked(LPCSTR pszPath, int nMinApiMinor)
{
    if (m_hDevice != NULL)
        return USBIO_ERR_DEVICE_ALREADY_OPENED;
    HANDLE h = UsbIoGetBackend()->OpenDevice(pszPath);
    // NULL counts as a failure as well, since a NULL m_hDevice means closed throughout this class.
    if (h == INVALID_HANDLE_VALUE || h == NULL) {
        DWORD err = ::GetLastError();
        // The two platform codes for a missing path become one driver code; others pass through
        // unchanged, so callers can receive codes of both kinds.
        return (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) ? USBIO_ERR_DEVICE_NOT_FOUND : err;
    }
    // Stored before the driver query because SendIoControl refuses to work without a handle, and
    // so that Close can release it if a later step fails.
    m_hDevice = h;
    // All control requests of this handle share this one event, starting with GetDriverInfo below.
    m_Overlapped.hEvent = ::CreateEvent(NULL, FALSE, FALSE, NULL);
    if (m_Overlapped.hEvent == NULL) {
        Close();
        return USBIO_ERR_NO_MEMORY;
    }
    BYTE info[USBIO_DRIVER_INFO_SIZE];
    DWORD dwStatus = GetDriverInfo(info);
    if (dwStatus == 0) {
        // The version occupies the first two bytes, low byte first: 31 02 reads as 0x0231, major 2
        // and minor 0x31. The flag word starts at byte 8.
        memcpy(&m_wApiVersion, info, 2);
        DWORD dwFlags;
        memcpy(&dwFlags, info + 8, 4);
        m_dwDriverFlags = dwFlags & 0x130;
        // Version 0x0230 fails for Open with checking, since 0x30 is below 0x31, but passes for
        // OpenDevice, whose minimum is 0x30. Version 0x0300 fails for both because the major must
        // be exactly 2.
        if (nMinApiMinor >= 0 && (HIBYTE(m_wApiVersion) != 2 || LOBYTE(m_wApiVersion) < nMinApiMinor))
            dwStatus = USBIO_ERR_VERSION_MISMATCH;
    }
    // An open that fails leaves the object closed and ready for another attempt. Close does not
    // reset m_wApiVersion, so a rejected version can still be read through GetApiVersion.
    if (dwStatus != 0)
        Close();
    return dwStatus;
}

// Can be called repeatedly, as each resource is cleared once released. It does not take m_cs, so
// the caller must see to it that no request or transfer is still using the handle.
void CUsbIo::Close()
{
    if (m_hDevice != NULL)
        UsbIoGetBackend()->CloseDevice(m_hDevice);
    m_hDevice = NULL;
    if (m_Overlapped.hEvent != NULL)
        ::CloseHandle(m_Overlapped.hEvent);
    memset(&m_Overlapped, 0, sizeof(m_Overlapped));
    free(m_pszDetailPath);
    m_pszDetailPath = NULL;
}

// Returns 0 or the platform or driver code, and waits without a time limit when the request is
// pending.
DWORD CUsbIo::SendIoControl(DWORD dwCode, const void* pIn, DWORD dwInSize, void* pOut, DWORD dwOutSize,
                            DWORD* pdwReturned)
{
    if (m_hDevice == NULL)
        return USBIO_ERR_DEVICE_NOT_OPEN;
    // Held until the request has ended, because m_Overlapped and its event can serve only one
    // request at a time. A slow request therefore delays other threads that use the same object.
    CLockCs lock(&m_cs);
    CUsbIoBackend* pBackend = UsbIoGetBackend();
    DWORD dwStatus = 0, dwReturned = 0;
    if (pBackend->IoControl(m_hDevice, dwCode, pIn, dwInSize, pOut, dwOutSize, &m_Overlapped)) {
        pBackend->GetResult(m_hDevice, &m_Overlapped, &dwReturned, FALSE);
    } else {
        dwStatus = ::GetLastError();
        if (dwStatus == ERROR_IO_PENDING)
            dwStatus = pBackend->GetResult(m_hDevice, &m_Overlapped, &dwReturned, TRUE) ? 0 : ::GetLastError();
    }
    if (pdwReturned != NULL)
        *pdwReturned = dwReturned;
    return dwStatus;
}

// Takes no lock on purpose of the wait in SendIoControl: a caller is not held up behind a request
// that is still pending.
void CUsbIo::CancelPendingIo()
{
    if (m_hDevice != NULL)
        UsbIoGetBackend()->CancelIo(m_hDevice);
}

DWORD CUsbIo::GetDescriptor(void* pBuffer, DWORD& dwSize, DWORD dwRecipient, BYTE type, BYTE index, WORD language)
{
    // Eight bytes are filled: recipient at 0, type at 4, index at 5 and language at 6. memcpy
    // places the wider values without relying on alignment.
    BYTE req[USBIO_DESCRIPTOR_REQUEST_SIZE];
    memcpy(req, &dwRecipient, 4);
    req[4] = type;
    req[5] = index;
    memcpy(req + 6, &language, 2);
    DWORD dwReturned = 0;
    DWORD dwStatus = SendIoControl(IOCTL_USBIO_GET_DESCRIPTOR, req, sizeof(req), pBuffer, dwSize, &dwReturned);
    // dwSize goes in as the capacity and comes back as the bytes received, 0 after a failure.
    dwSize = dwStatus == 0 ? dwReturned : 0;
    return dwStatus;
}

DWORD CUsbIo::ReadDeviceDescriptor(BYTE* pDescriptor18)
{
    DWORD dwSize = 18;
    // Type 1 is the device descriptor in the USB standard; index and language are left at 0 for
    // it.
    return GetDescriptor(pDescriptor18, dwSize, USBIO_RECIPIENT_DEVICE, 1, 0, 0);
}

DWORD CUsbIo::ReadStringDescriptor(void* pBuffer, DWORD& dwCount, BYTE index, WORD language)
{
    return GetDescriptor(pBuffer, dwCount, USBIO_RECIPIENT_DEVICE, 3, index, language);
}

DWORD CUsbIo::SetConfiguration(DWORD dwMaxTransferSize)
{
    // With a maximum transfer size of 4096 the first twelve bytes become 01 00 01 00 00 00 00 00
    // 00 10 00 00; whatever follows stays zero.
    BYTE req[USBIO_SET_CONFIGURATION_SIZE];
    memset(req, 0, sizeof(req));
    WORD wConfig = 1, wInterfaces = 1;
    memcpy(req, &wConfig, 2);
    memcpy(req + 2, &wInterfaces, 2);
    // interface 0, alternate setting 0, then the maximum transfer size
    memcpy(req + 8, &dwMaxTransferSize, 4);
    return SendIoControl(IOCTL_USBIO_SET_CONFIGURATION, req, sizeof(req), NULL, 0);
}

DWORD CUsbIo::UnconfigureDevice()
{
    return SendIoControl(IOCTL_USBIO_UNCONFIGURE_DEVICE, NULL, 0, NULL, 0);
}

DWORD CUsbIo::VendorOutRequest(BYTE request, WORD value, WORD index, const void* pData, DWORD& dwSize)
{
    // Flags, type and recipient fill bytes 0 to 11, the request code goes to 13, value to 14 and
    // index to 16. Byte 12 keeps the zero from memset.
    BYTE req[USBIO_VENDOR_REQUEST_SIZE];
    memset(req, 0, sizeof(req));
    DWORD dwFlags = USBIO_SHORT_TRANSFER_OK, dwType = USBIO_REQUEST_TYPE_VENDOR, dwRecipient = USBIO_RECIPIENT_DEVICE;
    memcpy(req, &dwFlags, 4);
    memcpy(req + 4, &dwType, 4);
    memcpy(req + 8, &dwRecipient, 4);
    req[13] = request;
    memcpy(req + 14, &value, 2);
    memcpy(req + 16, &index, 2);
    DWORD dwReturned = 0;
    // The payload travels in the output buffer argument although it goes to the device, which is
    // why const is cast away. The request block alone is the input.
    DWORD dwStatus =
        SendIoControl(IOCTL_USBIO_CLASS_OR_VENDOR_OUT_REQUEST, req, sizeof(req), (void*)pData, dwSize, &dwReturned);
    dwSize = dwStatus == 0 ? dwReturned : 0;
    return dwStatus;
}

DWORD CUsbIo::GetConfigurationInfo(BYTE* pInfo)
{
    // Bytes that the driver does not fill read as zero instead of old memory. The caller must
    // supply the full USBIO_CONFIG_INFO_SIZE bytes; GetDeviceInfo and GetDriverInfo work the same
    // way with their own sizes.
    memset(pInfo, 0, USBIO_CONFIG_INFO_SIZE);
    return SendIoControl(IOCTL_USBIO_GET_CONFIGURATION_INFO, NULL, 0, pInfo, USBIO_CONFIG_INFO_SIZE);
}

DWORD CUsbIo::GetDeviceInfo(BYTE* pInfo)
{
    memset(pInfo, 0, USBIO_DEVICE_INFO_SIZE);
    return SendIoControl(IOCTL_USBIO_GET_DEVICE_INFO, NULL, 0, pInfo, USBIO_DEVICE_INFO_SIZE);
}

DWORD CUsbIo::GetStringText(BYTE index, WCHAR* pszOut, DWORD cchOut)
{
    // Without room for even the terminator nothing can be written, so this comes before pszOut is
    // touched.
    if (cchOut == 0)
        return USBIO_ERR_INVALID_PARAMETER;
    pszOut[0] = 0;
    BYTE str[256];
    DWORD dwSize = sizeof(str);
    DWORD st = GetDescriptor(str, dwSize, 0, 3, index, 0);
    if (st != 0)
        return st;
    // The length byte counts the bytes of the descriptor, header included;
    // never more than were received.
    DWORD len = std::min<DWORD>(str[0], dwSize);
    // A length of 10 gives (10 - 2) / 2 = 4 characters; with cchOut 4 only 3 are copied and the
    // terminator takes the last place. The test for 2 keeps the unsigned subtraction from wrapping
    // on an empty or one-byte reply.
    DWORD chars = std::min<DWORD>(len >= 2 ? (len - 2) / 2 : 0, cchOut - 1);
    memcpy(pszOut, str + 2, chars * sizeof(WCHAR));
    pszOut[chars] = 0;
    return 0;
}

DWORD CUsbIo::GetDriverInfo(BYTE* pInfo)
{
    memset(pInfo, 0, USBIO_DRIVER_INFO_SIZE);
    return SendIoControl(IOCTL_USBIO_GET_DRIVER_INFO, NULL, 0, pInfo, USBIO_DRIVER_INFO_SIZE);
}

LPCSTR CUsbIo::FindErrorText(DWORD dwCode)
{
    for (const ERROR_ROW& row : g_ErrorTable)
        if (row.dwCode == dwCode)
            return row.pszText;
    return NULL;
}

LPCSTR CUsbIo::GetErrorText(LPSTR pszBuffer, DWORD dwLength, DWORD dwCode)
{
    if (pszBuffer == NULL || dwLength == 0)
        return pszBuffer;
    LPCSTR pszText = FindErrorText(dwCode);
    // Any code missing from the table gets this text, not just platform codes.
    if (pszText == NULL)
        pszText = "Windows system error code.";
    // 0xE0001102 gives "Error code 0xE0001102: Device not open."; a short buffer cuts the text but
    // still ends it with a terminator.
    snprintf(pszBuffer, dwLength, "Error code 0x%08X: %s", (unsigned)dwCode, pszText);
    return pszBuffer;
}

/////////////////////////////////////////////////////////////////////////////
// CUsbIoPipe

DWORD CUsbIoPipe::BindPipe(int nNumber, BYTE endpoint, void* list, const GUID* pGuid, BOOL bCheckApi)
{
    // On a handle already open the number, list, GUID and version check are ignored and only the
    // endpoint is bound.
    if (m_hDevice == NULL) {
        DWORD dwStatus = Open(nNumber, list, pGuid, bCheckApi);
        if (dwStatus != 0)
            return dwStatus;
    }
    // A failed bind leaves the handle open, so a retry skips the open and the caller remains
    // responsible for Close.
    return SendIoControl(IOCTL_USBIO_BIND_PIPE, &endpoint, 1, NULL, 0);
}

// Releases the endpoint but keeps the handle, so BindPipe can bind again without reopening.
DWORD CUsbIoPipe::UnbindPipe()
{
    return SendIoControl(IOCTL_USBIO_UNBIND_PIPE, NULL, 0, NULL, 0);
}

DWORD CUsbIoPipe::ResetPipe()
{
    return SendIoControl(IOCTL_USBIO_RESET_PIPE, NULL, 0, NULL, 0);
}

DWORD CUsbIoPipe::AbortTransfers()
{
    return SendIoControl(IOCTL_USBIO_ABORT_PIPE, NULL, 0, NULL, 0);
}

// The caller sets NumberOfBytesToTransfer first, since the constructors leave it at 0, and keeps
// the buffer alive until WaitTransfer reports an end. FALSE means the start failed and Status
// holds the reason.
BOOL CUsbIoPipe::StartRead(CUsbIoBuffer* pBuf)
{
    return StartTransfer(m_hDevice, pBuf, FALSE);
}

BOOL CUsbIoPipe::StartWrite(CUsbIoBuffer* pBuf)
{
    return StartTransfer(m_hDevice, pBuf, TRUE);
}

DWORD CUsbIoPipe::WaitTransfer(CUsbIoBuffer* pBuf, DWORD dwTimeout)
{
    // Finished and failed transfers return their stored status, so waiting again on the same
    // buffer does no harm.
    if (pBuf->Status != ERROR_IO_PENDING)
        return pBuf->Status;
    // A transfer already done needs no wait.
    DWORD dwWait = HasOverlappedIoCompleted(&pBuf->Overlapped)
                       ? WAIT_OBJECT_0
                       : ::WaitForSingleObject(pBuf->Overlapped.hEvent, dwTimeout);
    // Status stays ERROR_IO_PENDING here: the transfer is still running and a later call can
    // collect it.
    if (dwWait == WAIT_TIMEOUT)
        return USBIO_ERR_TIMEOUT;
    DWORD n = 0;
    pBuf->Status = UsbIoGetBackend()->GetResult(m_hDevice, &pBuf->Overlapped, &n, TRUE) ? 0 : ::GetLastError();
    // Stored on failure too, which lets FinishBlocking report the part moved before a cancel.
    pBuf->BytesTransferred = n;
    return pBuf->Status;
}

DWORD CUsbIoPipe::ReadBlocking(void* pBuffer, DWORD& dwSize, DWORD dwTimeout)
{
    CUsbIoBuffer buf(pBuffer, dwSize);
    buf.NumberOfBytesToTransfer = dwSize;
    // The result can be ignored because a failed start is recorded in buf.Status, which the wait
    // returns at once.
    StartRead(&buf);
    return FinishBlocking(*this, buf, dwSize, dwTimeout);
}

DWORD CUsbIoPipe::WriteBlocking(const void* pBuffer, DWORD& dwSize, DWORD dwTimeout)
{
    // The cast only satisfies the shared constructor; the memory is used as the source of the
    // write.
    CUsbIoBuffer buf((void*)pBuffer, dwSize);
    buf.NumberOfBytesToTransfer = dwSize;
    StartWrite(&buf);
    return FinishBlocking(*this, buf, dwSize, dwTimeout);
}

/////////////////////////////////////////////////////////////////////////////
// CUsbIoBufferPool

CUsbIoBufferPool::CUsbIoBufferPool() : m_pHead(NULL), m_nFree(0), m_ppDescriptors(NULL), m_nCount(0), m_pBlock(NULL)
{
    ::InitializeCriticalSection(&m_cs);
}

CUsbIoBufferPool::~CUsbIoBufferPool()
{
    Release();
    ::DeleteCriticalSection(&m_cs);
}

BOOL CUsbIoBufferPool::Allocate(DWORD dwSize, int nCount)
{
    CLockCs lock(&m_cs);
    // One allocation at a time: a pool in use must go through Release before it can be sized anew.
    if (m_ppDescriptors != NULL || m_pBlock != NULL || nCount <= 0)
        return FALSE;
    m_pBlock = (BYTE*)malloc((size_t)dwSize * (size_t)nCount);
    m_ppDescriptors = new (std::nothrow) CUsbIoBuffer*[nCount];
    // Both results are tested together, since free and delete[] accept NULL and whichever
    // allocation succeeded is undone.
    if (m_pBlock == NULL || m_ppDescriptors == NULL) {
        free(m_pBlock);
        delete[] m_ppDescriptors;
        m_pBlock = NULL;
        m_ppDescriptors = NULL;
        return FALSE;
    }
    for (int i = 0; i < nCount; i++) {
        // Buffer i begins at i * dwSize: with 4096 bytes each, number 2 starts at 8192. The
        // descriptors do not own their slices; the block is freed as a whole.
        CUsbIoBuffer* p = new (std::nothrow) CUsbIoBuffer(m_pBlock + (size_t)i * dwSize, dwSize);
        m_ppDescriptors[i] = p;
        if (p == NULL || p->Overlapped.hEvent == NULL) {
            // Counts the current entry as well, so Release also deletes a descriptor that exists
            // but has no event; a NULL entry is harmless to delete.
            m_nCount = i + 1;
            Release(); // the critical section is re-entered by this thread
            return FALSE;
        }
    }
    m_nCount = nCount;
    // Pushing from the last to the first leaves buffer 0 at the head, so Take hands them out in
    // block order at first.
    for (int i = nCount - 1; i >= 0; i--) {
        m_ppDescriptors[i]->Next = m_pHead;
        m_pHead = m_ppDescriptors[i];
    }
    ::InterlockedExchange(&m_nFree, nCount);
    return TRUE;
}

// Does not wait: an empty pool gives NULL. The free count changes through interlocked calls
// because GetFreeCount reads it without the lock.
CUsbIoBuffer* CUsbIoBufferPool::Take()
{
    CLockCs lock(&m_cs);
    CUsbIoBuffer* p = m_pHead;
    if (p != NULL) {
        m_pHead = p->Next;
        p->Next = NULL;
        ::InterlockedDecrement(&m_nFree);
    }
    return p;
}

// The buffer goes to the head and is the next one taken. Nothing checks where it came from, so
// return only buffers of this pool, once each and with no transfer pending; a second return would
// link the list into a loop.
void CUsbIoBufferPool::Return(CUsbIoBuffer* pBuf)
{
    if (pBuf == NULL)
        return;
    CLockCs lock(&m_cs);
    pBuf->Next = m_pHead;
    m_pHead = pBuf;
    ::InterlockedIncrement(&m_nFree);
}

void CUsbIoBufferPool::Release()
{
    CLockCs lock(&m_cs);
    if (m_ppDescriptors != NULL) {
        // Goes through the descriptor array rather than the free list, so buffers still taken are
        // deleted too. Their transfers must have ended, and pointers to them are invalid
        // afterwards.
        for (int i = 0; i < m_nCount; i++)
            delete m_ppDescriptors[i];
        delete[] m_ppDescriptors;
    }
    free(m_pBlock);
    m_ppDescriptors = NULL;
    m_pBlock = NULL;
    m_pHead = NULL;
    m_nCount = 0;
    ::InterlockedExchange(&m_nFree, 0);
}
