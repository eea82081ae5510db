// A visible parent window that records what its child controls send it and
// answers the label-edit notifications as a test asks.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxcmn.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/afx/testing/afxtest.h"
#include "widgets/WidgetMessages.h"

struct Nachricht
{
    UINT nMsg; // WM_NOTIFY, WM_COMMAND or a registered message
    WPARAM wParam;
    UINT nCode; // notification code (WM_NOTIFY) or command code (WM_COMMAND)
    int nItem;
    int nSubItem;
    std::string strText;
    LPARAM lParam;
};

class CTestParent : public CWnd
{
public:
    std::vector<Nachricht> m_arr;
    LRESULT m_nBeginAntwort = 0;
    LRESULT m_nEndAntwort = 0;
    // Text the parent writes into the end-edit record when answering 0 ("" = leave).
    std::string m_strErsatz;
    BOOL m_bValidierenFalsch = FALSE;
    int m_nValidierenCaret = 0;

    // A hidden window never becomes the foreground window, so test programs
    // running beside this one on the same display cannot take its focus away.
    // bSichtbar: shown and brought to the front (for a screenshot).
    BOOL Erzeugen(int cx = 520, int cy = 360, BOOL bSichtbar = FALSE)
    {
        if (!CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                      _T("widgets"), WS_POPUP | WS_CAPTION | (bSichtbar ? WS_VISIBLE : 0), 10, 10, cx, cy, NULL, NULL))
            return FALSE;
        if (bSichtbar)
            ::SetForegroundWindow(m_hWnd);
        Pumpen();
        return TRUE;
    }
    ~CTestParent() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }

    int Anzahl(UINT nMsg, UINT nCode) const
    {
        int n = 0;
        for (const Nachricht& m : m_arr)
            if (m.nMsg == nMsg && m.nCode == nCode)
                n++;
        return n;
    }
    const Nachricht* Letzte(UINT nMsg, UINT nCode) const
    {
        for (auto it = m_arr.rbegin(); it != m_arr.rend(); ++it)
            if (it->nMsg == nMsg && it->nCode == nCode)
                return &*it;
        return nullptr;
    }

    static void Pumpen(int nRunden = 5)
    {
        for (int i = 0; i < nRunden; i++) {
            MSG msg;
            while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
                if (!CWnd::WalkPreTranslateTree(NULL, &msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessage(&msg);
                }
            }
            ::Sleep(10);
        }
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            NMHDR* pHdr = (NMHDR*)lParam;
            // What the child handles itself (reflected) the parent does not see.
            LRESULT lReflektiert = 0;
            if (pHdr->code != (UINT)LVN_BEGINLABELEDIT && pHdr->code != (UINT)LVN_ENDLABELEDIT
                && CWnd::FromHandlePermanent(pHdr->hwndFrom) != NULL
                && CWnd::ReflectLastMsg(pHdr->hwndFrom, &lReflektiert))
                return lReflektiert;
            Nachricht n = {message, wParam, pHdr->code, -1, -1, "", lParam};
            if (pHdr->code == (UINT)LVN_BEGINLABELEDIT || pHdr->code == (UINT)LVN_ENDLABELEDIT) {
                NMLVDISPINFO* p = (NMLVDISPINFO*)lParam;
                n.nItem = p->item.iItem;
                n.nSubItem = p->item.iSubItem;
                n.strText = p->item.pszText != NULL ? p->item.pszText : "";
                m_arr.push_back(n);
                if (pHdr->code == (UINT)LVN_BEGINLABELEDIT)
                    return m_nBeginAntwort;
                if (m_nEndAntwort == 0 && !m_strErsatz.empty() && p->item.pszText != NULL
                    && (int)m_strErsatz.size() < p->item.cchTextMax)
                    strcpy(p->item.pszText, m_strErsatz.c_str());
                return m_nEndAntwort;
            }
            if (pHdr->code == NM_CLICK || pHdr->code == NM_DBLCLK) {
                NMITEMACTIVATE* p = (NMITEMACTIVATE*)lParam;
                n.nItem = p->iItem;
                n.nSubItem = p->iSubItem;
            }
            if (pHdr->code == WM_CEDITMASKED_VALIDATE && m_bValidierenFalsch) {
                struct V
                {
                    NMHDR hdr;
                    BOOL bGueltig;
                    BOOL bEigene;
                    int nCaret;
                };
                V* pV = (V*)lParam;
                pV->bGueltig = FALSE;
                pV->nCaret = m_nValidierenCaret;
            }
            m_arr.push_back(n);
            return 0;
        } else if (message == WM_COMMAND && lParam != 0) {
            if (CWnd::FromHandlePermanent((HWND)lParam) != NULL && CWnd::ReflectLastMsg((HWND)lParam))
                return 0;
            Nachricht n = {message, wParam, HIWORD(wParam), LOWORD(wParam), -1, "", lParam};
            m_arr.push_back(n);
            return 0;
        } else if (message == WM_CLISTCTRLEX_MOVEITEM || message == WM_LVN_CLISTCTRLEX_BUTTONCLICKED) {
            Nachricht n = {message, wParam, 0, (int)wParam, (int)lParam, "", lParam};
            m_arr.push_back(n);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A real left click at a screen point, once the pointer is there, the target
// window under it and its top-level window in front.
inline void RealKlick(POINT pt, HWND hZiel)
{
    ::SetForegroundWindow(::GetAncestor(hZiel, GA_ROOT));
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpUntil(
        [pt, hZiel] {
            POINT ptNow = {};
            return ::GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y && ::WindowFromPoint(pt) == hZiel
                   && ::GetForegroundWindow() == ::GetAncestor(hZiel, GA_ROOT);
        },
        2000);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
    CTestParent::Pumpen(10);
}

// The same at the middle of the window.
inline void RealKlickMitte(HWND hZiel)
{
    RECT rc;
    ::GetWindowRect(hZiel, &rc);
    RealKlick(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, hZiel);
}

// Saves the window's screen picture as a 24-bit BMP (for review by eye).
bool SpeichereFensterBild(HWND hWnd, const std::string& path);
