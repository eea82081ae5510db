// I/O control codes, status codes and fixed layouts of the USB driver
// interface that the device link talks to.
#pragma once

#include <windows.h>

// I/O controls of the driver.
#define IOCTL_USBIO_GET_DESCRIPTOR              0x80942006
#define IOCTL_USBIO_SET_CONFIGURATION           0x80942024
#define IOCTL_USBIO_UNCONFIGURE_DEVICE          0x80942028
#define IOCTL_USBIO_CLASS_OR_VENDOR_OUT_REQUEST 0x80942035
#define IOCTL_USBIO_GET_CONFIGURATION_INFO      0x80942050
#define IOCTL_USBIO_GET_DEVICE_INFO             0x80942068
#define IOCTL_USBIO_GET_DRIVER_INFO             0x8094206C
#define IOCTL_USBIO_BIND_PIPE                   0x80942078
#define IOCTL_USBIO_UNBIND_PIPE                 0x8094207C
#define IOCTL_USBIO_RESET_PIPE                  0x80942080
#define IOCTL_USBIO_ABORT_PIPE                  0x80942084

// Status codes used by the link itself (texts in the device layer's error table).
#define USBIO_ERR_SUCCESS               0x00000000
#define USBIO_ERR_STALL_PID             0xE0000004
#define USBIO_ERR_NO_MEMORY             0xE0000100
#define USBIO_ERR_CANCELED              0xE0010000
#define USBIO_ERR_FAILED                0xE0001000
#define USBIO_ERR_DEVICE_NOT_CONFIGURED 0xE0001006
#define USBIO_ERR_ALREADY_BOUND         0xE0001008
#define USBIO_ERR_NOT_BOUND             0xE0001009
#define USBIO_ERR_DEVICE_GONE           0xE000100A
#define USBIO_ERR_INVALID_IOCTL         0xE000100B
#define USBIO_ERR_TIMEOUT               0xE000100C
#define USBIO_ERR_INVALID_DIRECTION     0xE0001010
#define USBIO_ERR_PIPE_NOT_FOUND        0xE0001013
#define USBIO_ERR_INVALID_PARAMETER     0xE0001018
#define USBIO_ERR_POWER_DOWN            0xE000101B
#define USBIO_ERR_VERSION_MISMATCH      0xE000101C
#define USBIO_ERR_DEVICE_NOT_FOUND      0xE0001100
#define USBIO_ERR_DEVICE_NOT_OPEN       0xE0001102
#define USBIO_ERR_NO_SUCH_DEVICE_INSTANCE 0xE0001104
#define USBIO_ERR_INVALID_FUNCTION_PARAM  0xE0001105
#define USBIO_ERR_LOAD_SETUP_API_FAILED   0xE0001106
#define USBIO_ERR_DEVICE_ALREADY_OPENED   0xE0001107

// Fixed sizes and offsets of the driver's blocks.
#define USBIO_DESCRIPTOR_REQUEST_SIZE   8     // DWORD recipient, BYTE type, BYTE index, WORD language
#define USBIO_SET_CONFIGURATION_SIZE    260
#define USBIO_VENDOR_REQUEST_SIZE       18
#define USBIO_CONFIG_INFO_SIZE          776
#define USBIO_CONFIG_INFO_PIPES         264   // offset of the first 16-byte pipe entry
#define USBIO_CONFIG_INFO_MAX_PIPES     32
#define USBIO_DEVICE_INFO_SIZE          16
#define USBIO_DRIVER_INFO_SIZE          12

#define USBIO_SHORT_TRANSFER_OK         0x00010000
#define USBIO_REQUEST_TYPE_VENDOR       2
#define USBIO_RECIPIENT_DEVICE          0

// The interface class of the tester's driver.
// {9C38E23A-93AB-44B3-BBC8-BEC2687B0AA6}
static const GUID USBIO_IID_VELK =
    { 0x9C38E23A, 0x93AB, 0x44B3, { 0xBB, 0xC8, 0xBE, 0xC2, 0x68, 0x7B, 0x0A, 0xA6 } };
