// The tester-selection dialog: a modeless list of the connected testers by
// serial number with their in-use marks, refreshed every 500 ms while shown.
// The device model creates it hidden and hands it every plug and unplug
// report; it opens the only tester by itself, closes a removed open one and
// asks the user when there are several.
#pragma once

#include "USBBasic.h"

#include <afxwin.h>
#include <afxdialog.h>
#include <afxcmn.h>
#include <afxstr.h>

#include "toolkit/controls/ExtButton.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"

// A descriptor string of a tester in the program's code page.
CStringA DeviceTextA(LPCWSTR psz);

class CDeviceSelectDlg : public CThemedDialog
{
public:
    // Creates the dialog's window from its template, not visible.
    explicit CDeviceSelectDlg(CWnd* pParent);
    ~CDeviceSelectDlg() override;

    // Closes an open about box, selects the open tester's row, refills,
    // centres and shows the dialog.
    void ShowSelect();
    void FillList();

    void OnDeviceConnected(USB_DEVICE_INFO* pInfo);
    void OnDeviceRemoved(USB_DEVICE_INFO* pInfo);

    // TRUE when the tester is open in this or another program (the driver
    // counts more than the probe's own handle), or when it cannot be found.
    static BOOL IsDeviceInUse(const USB_DEVICE_INFO& info);

    // The selection handling of a picked row: opens that tester unless it is
    // in use or already open; returns the selection afterwards (-1 none).
    int Select(int nRow);
    int GetSelection() const { return m_nSelection; }
    int GetCount() const { return m_Testers.GetSize(); }
    USB_DEVICE_INFO GetTester(int i) const { return m_Testers.GetAt(i); }
    // "Serien-Nr.: " and the serial number; a tester in use gets "  (In Verwendung)".
    CStringA GetRowText(int i);
    // TRUE while a tester picked in use is still being looked at.
    BOOL IsLookPending() const { return m_nLooksLeft > 0; }

    CListCtrlEx m_List;
    CStaticPlus m_Caption;
    CExtButton m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    // The user picked a row (the list's selection-change notification).
    LRESULT OnSelChange();
    afx_msg LRESULT OnNachziehen(WPARAM wParam, LPARAM lParam);

    // Copies the model's tester list.
    void Refresh();
    // The selection becomes the open tester's row.
    void PrepareShow();
    // One more look at the tester picked while in use.
    void OnLookTimer();
    void StopLooking();
    // Row of the tester with that path (case-insensitive); -1 none.
    int IndexOf(LPCSTR pszDevicePath) const;

    int m_nSelection;
    CDynamicArray<USB_DEVICE_INFO> m_Testers;
    UINT_PTR m_nTimer;
    // Set while the rows are set by the program: the list reports those
    // changes as selection changes, which would otherwise open a tester the
    // user never picked.
    BOOL m_bFilling;
    // The tester picked while in use and the looks left at it (see Select).
    USB_DEVICE_INFO m_Looked;
    int m_nLooksLeft;

    DECLARE_MESSAGE_MAP()
};
