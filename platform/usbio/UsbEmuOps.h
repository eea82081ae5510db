// Pieces shared by the two emulated backends (in-process bus and server
// client): the OVERLAPPED bookkeeping and the list of interface paths.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// OVERLAPPED::Internal of an operation still running (STATUS_PENDING).
const ULONG_PTR USBEMU_PENDING = 0x103;

// Marks an operation as running and resets its event.
void UsbEmuStartOp(OVERLAPPED* pOv);
// Stores the result of an operation that ends within its call and sets its
// event; FALSE when it has none.
BOOL UsbEmuSetResult(OVERLAPPED* pOv, DWORD dwStatus, DWORD dwBytes);
// A reference of the emulation's own to the event of an operation that stays
// pending (NULL when it has none), taken while the caller is in its call.
HANDLE UsbEmuHoldEvent(OVERLAPPED* pOv);
// Stores the result of a pending operation, then sets and closes the event
// held for it; FALSE when it has none. A waiter may free the OVERLAPPED and
// close its event as soon as it sees the status, so neither is used after it.
BOOL UsbEmuSetHeldResult(OVERLAPPED* pOv, HANDLE hHeld, DWORD dwStatus, DWORD dwBytes);
// TRUE for status 0, else FALSE with the status as last error.
BOOL UsbEmuStatusResult(DWORD dwStatus);
// GetOverlappedResult of an emulated operation: with bWait it waits on the
// event in steps of dwWaitMs until the operation has completed.
BOOL UsbEmuGetResult(OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait, DWORD dwWaitMs);

// Interface list: the device paths, in list order.
typedef std::vector<std::string> USBEMU_PATH_LIST;
void UsbEmuDestroyPathList(void* list);
DWORD UsbEmuGetPath(void* list, int nNumber, char* pszPath, DWORD cchPath, DWORD* pcchNeeded);

// Sends the device-change broadcast of one device path (class: the tester's
// interface) to each window that still exists; waits for each to handle it.
void UsbEmuSendDeviceChange(const std::vector<HWND>& windows, WPARAM event, const std::string& path);
