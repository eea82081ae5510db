// Device handles, pipes and transfer buffers of the USB driver interface.
#pragma once

#include "DeviceBase.h"
#include "platform/usbio/UsbIoBackend.h"
#include "platform/usbio/UsbIoDefs.h"

// One enumerated tester (2052 bytes).
#pragma pack(push, 1)
struct USB_DEVICE_INFO
{
    char szDevicePath[512];
    WCHAR szProduct[256];
    WCHAR szManufacturer[256];
    WCHAR szSerialNumber[256];
    DWORD dwDeviceNumber;

    USB_DEVICE_INFO() { memset(this, 0, sizeof(*this)); }
    USB_DEVICE_INFO(const USB_DEVICE_INFO& src)
    {
        memset(this, 0, sizeof(*this));
        *this = src;
    }
    USB_DEVICE_INFO& operator=(const USB_DEVICE_INFO& src);
};
#pragma pack(pop)
static_assert(sizeof(USB_DEVICE_INFO) == 2052, "USB_DEVICE_INFO layout");

// One transfer buffer descriptor.
class CUsbIoBuffer
{
public:
    CUsbIoBuffer();
    CUsbIoBuffer(void* pBuffer, DWORD dwSize); // over a foreign buffer
    explicit CUsbIoBuffer(DWORD dwSize);       // with a buffer of its own
    virtual ~CUsbIoBuffer();

    void* Buffer() const { return m_pBuffer; }
    DWORD Size() const { return m_dwSize; }
    void SetBuffer(void* pBuffer, DWORD dwSize)
    {
        m_pBuffer = pBuffer;
        m_dwSize = dwSize;
    }

    DWORD NumberOfBytesToTransfer;
    DWORD BytesTransferred;
    DWORD Status;
    CUsbIoBuffer* Next;
    BOOL OperationFinished;
    OVERLAPPED Overlapped;

private:
    void Init();
    void* m_pBuffer;
    DWORD m_dwSize;
    BOOL m_bOwnsBuffer;

    CUsbIoBuffer(const CUsbIoBuffer&) = delete;
    CUsbIoBuffer& operator=(const CUsbIoBuffer&) = delete;
};

// One open handle to a device.
class CUsbIo
{
public:
    CUsbIo();
    virtual ~CUsbIo();

    static void* BuildInterfaceList(const GUID* pGuid);
    static void FreeInterfaceList(void* list);

    DWORD QueryInterfaceDetail(int nNumber, void* list, const GUID* pGuid);
    LPCSTR GetDevicePath() const { return m_pszDetailPath; }

    DWORD Open(int nNumber, void* list, const GUID* pGuid, BOOL bCheckApi = TRUE);
    DWORD OpenPath(LPCSTR pszPath, BOOL bCheckApi = TRUE);
    void Close();

    // The same operations under the names the tray companion uses; its open
    // always checks the driver interface (2, minor 0x30 and above).
    static void* BuildDeviceList(const GUID* pGuid) { return BuildInterfaceList(pGuid); }
    static void FreeDeviceList(void* list) { FreeInterfaceList(list); }
    DWORD QueryDeviceDetails(int nNumber, void* list, const GUID* pGuid)
    {
        return QueryInterfaceDetail(nNumber, list, pGuid);
    }
    DWORD OpenDevice(int nNumber, void* list, const GUID* pGuid);
    void CloseDevice() { Close(); }
    // The 18-byte device descriptor.
    DWORD ReadDeviceDescriptor(BYTE* pDescriptor18);
    // A string descriptor; dwCount goes in as the output length and comes
    // back as the bytes returned.
    DWORD ReadStringDescriptor(void* pBuffer, DWORD& dwCount, BYTE index, WORD language);
    BOOL IsOpen() const { return m_hDevice != NULL; }
    HANDLE GetHandle() const { return m_hDevice; }

    DWORD SendIoControl(DWORD dwCode, const void* pIn, DWORD dwInSize, void* pOut, DWORD dwOutSize,
                        DWORD* pdwReturned = NULL);
    void CancelPendingIo();

    // Driver requests used by the link.
    DWORD GetDescriptor(void* pBuffer, DWORD& dwSize, DWORD dwRecipient, BYTE type, BYTE index, WORD language);
    // The text of a string descriptor (language 0, at most 256 bytes read),
    // cut after its length byte's count; empty on failure.
    DWORD GetStringText(BYTE index, WCHAR* pszOut, DWORD cchOut);
    DWORD SetConfiguration(DWORD dwMaxTransferSize);
    DWORD UnconfigureDevice();
    DWORD VendorOutRequest(BYTE request, WORD value, WORD index, const void* pData, DWORD& dwSize);
    DWORD GetConfigurationInfo(BYTE* pInfo776);
    DWORD GetDeviceInfo(BYTE* pInfo16);
    DWORD GetDriverInfo(BYTE* pInfo12);
    WORD GetApiVersion() const { return m_wApiVersion; }
    // Bits 4, 5 and 8 of the driver information's flag word, kept at the open.
    DWORD GetDriverFlags() const { return m_dwDriverFlags; }

    // Error text of a driver or platform code: "Error code 0x%08X: %s".
    static LPCSTR GetErrorText(LPSTR pszBuffer, DWORD dwLength, DWORD dwCode);
    // The table text of a code, or NULL when the code is not in the table.
    static LPCSTR FindErrorText(DWORD dwCode);

protected:
    HANDLE m_hDevice;
    OVERLAPPED m_Overlapped;
    CRITICAL_SECTION m_cs;
    char* m_pszDetailPath;
    WORD m_wApiVersion;
    DWORD m_dwDriverFlags;

private:
    // The path of interface nNumber of the list, or of "\\.\USBIO_Device%d" without a list.
    DWORD OpenNumber(int nNumber, void* list, const GUID* pGuid, int nMinApiMinor);
    // nMinApiMinor: lowest minor version of driver interface 2 taken; -1 takes any.
    DWORD OpenChecked(LPCSTR pszPath, int nMinApiMinor);

    CUsbIo(const CUsbIo&) = delete;
    CUsbIo& operator=(const CUsbIo&) = delete;
};

// A device handle bound to one endpoint.
class CUsbIoPipe : public CUsbIo
{
public:
    DWORD BindPipe(int nNumber, BYTE endpoint, void* list, const GUID* pGuid, BOOL bCheckApi = TRUE);
    DWORD UnbindPipe();
    DWORD ResetPipe();
    DWORD AbortTransfers();

    BOOL StartRead(CUsbIoBuffer* pBuf);
    BOOL StartWrite(CUsbIoBuffer* pBuf);
    DWORD WaitTransfer(CUsbIoBuffer* pBuf, DWORD dwTimeout);
    DWORD ReadBlocking(void* pBuffer, DWORD& dwSize, DWORD dwTimeout);
    DWORD WriteBlocking(const void* pBuffer, DWORD& dwSize, DWORD dwTimeout);
};

// A fixed set of transfer buffers.
class CUsbIoBufferPool
{
public:
    CUsbIoBufferPool();
    virtual ~CUsbIoBufferPool();

    BOOL Allocate(DWORD dwSize, int nCount);
    CUsbIoBuffer* Take();
    void Return(CUsbIoBuffer* pBuf);
    void Release();
    LONG GetFreeCount() const { return m_nFree; }
    int GetCount() const { return m_nCount; }

private:
    CUsbIoBuffer* m_pHead;
    volatile LONG m_nFree;
    CUsbIoBuffer** m_ppDescriptors;
    int m_nCount;
    BYTE* m_pBlock;
    CRITICAL_SECTION m_cs;
};
