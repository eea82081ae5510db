// The platform's message box with a "do not ask again" check box under the
// message. A ticked box is remembered in the profile section
// "DoNotAskAgainMessageBox" under the caller's key; later calls with that
// key return the caller's default answer without asking.
#pragma once

#include <afx.h>
#include <afxwin.h>

class CDNAAMessageBox : public CWnd
{
public:
    enum
    {
        IDC_SEPARATOR = 111,
        IDC_DONOTASK = 666
    };
    static LPCTSTR GetSection() { return _T("DoNotAskAgainMessageBox"); }
    // Called before a box shows (not for a stored answer): the program hides
    // its tips and brings its bars up to date, so that nothing of before the
    // question stays on screen beside it. NULL: nothing.
    static void (*g_pfnBeforeShow)();

    explicit CDNAAMessageBox(CWnd* pParent);
    ~CDNAAMessageBox() override;

    // The stored answer for lpszKey, or the box's answer. A null key asks every
    // time and stores nothing.
    int DoMessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nStyle, LPCTSTR lpszKey, int nDefault);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CWnd* m_pParent;
    UINT m_nStyle;
    CStatic m_wndSeparator;
    CButton m_wndCheck;
    CString m_strInfo;
    CString m_strQuestion;
    LPCTSTR m_lpszKey;
};

int DNAAMessageBox(CWnd* pParent, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nStyle, LPCTSTR lpszKey, int nDefault);
