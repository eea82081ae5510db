// What the tester-selection dialog decides, without its window: the rows of
// the connected testers with their in-use marks, the selection, and the
// answers to plugging and unplugging (open the only tester, close the
// removed open one, ask the user when there are several).
#pragma once

#include "USBBasic.h"

#include <afxstr.h>

class CVELKModell;

// A descriptor string of a tester in the program's code page.
CStringA DeviceTextA(LPCWSTR psz);

enum DEVICESELECT_ACTION
{
    DEVICESELECT_NONE = 0, // the dialog stays as it is
    DEVICESELECT_CLOSE,    // hide the dialog
    DEVICESELECT_SHOW,     // show the dialog so that the user picks a tester
};

class CDeviceSelect
{
public:
    explicit CDeviceSelect(CVELKModell* pModel) : m_pModel(pModel), m_nSelection(-1) {}

    // Copies the model's tester list (the rows).
    void Refresh();
    int GetCount() const { return m_Testers.GetSize(); }
    USB_DEVICE_INFO GetTester(int i) const { return m_Testers.GetAt(i); }
    // "Serien-Nr.: " and the serial number; a tester in use gets "  (In Verwendung)".
    CStringA GetRowText(int i);
    int GetSelection() const { return m_nSelection; }

    // The user picked a row: opens that tester unless it is in use or already
    // open; returns the selection afterwards (-1 none). A tester that looks in
    // use is looked at again on the model window's timer (OnLookTimer) and
    // opened by it once it is free, so the caller does not wait.
    int Select(int nRow);
    // One more look at the tester picked while in use.
    void OnLookTimer();
    // TRUE while a tester picked in use is still being looked at.
    BOOL IsLookPending() const { return m_nLooksLeft > 0; }
    // Before the dialog is shown: the selection becomes the open tester's row.
    void PrepareShow();

    DEVICESELECT_ACTION OnDeviceConnected(const USB_DEVICE_INFO* pInfo);
    DEVICESELECT_ACTION OnDeviceRemoved(const USB_DEVICE_INFO* pInfo);

    // TRUE when the tester is open in this or another program (the driver
    // counts more than the probe's own handle), or when it cannot be found.
    static BOOL IsDeviceInUse(const GUID& guid, const USB_DEVICE_INFO& info);

private:
    void StopLooking();
    // Row of the tester with that path (case-insensitive); -1 none.
    int IndexOf(LPCSTR pszDevicePath) const;

    CVELKModell* m_pModel;
    int m_nSelection;
    CDynamicArray<USB_DEVICE_INFO> m_Testers;
    // The tester picked while in use and the looks left at it.
    USB_DEVICE_INFO m_Looked;
    int m_nLooksLeft = 0;
};
