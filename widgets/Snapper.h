// Makes top-level windows snap while the user drags or sizes them with the
// mouse: an edge that comes within the snap distance of an edge of the
// monitor's work area, or of another registered visible window, jumps onto
// it. Shift held, or a move or size from the keyboard, switches it off.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxtempl.h>

class CSnapper
{
public:
    explicit CSnapper(int nDistance);
    virtual ~CSnapper();

    void AddWindow(CWnd* pWnd);
    void RemoveWindow(CWnd* pWnd);
    int GetWindowCount() const { return (int)m_arrWnd.GetSize(); }
    int GetDistance() const { return m_nDistance; }

    // Called first by the window procedure of a registered window; TRUE when
    // the message's rectangle was changed by snapping (the window then
    // returns TRUE without its own processing). The frames of several UI
    // threads share one snapper: its calls are serialised.
    BOOL ProcessMessage(CWnd* pWnd, UINT message, WPARAM wParam, RECT* lParam);

    virtual BOOL IsSnapEnabled();

    // The program's one snapper, which its frames register with (the CAN
    // monitor frames too). Set by the application object while it lives;
    // NULL: no snapping.
    static CSnapper* g_pAppSnapper;

protected:
    void OnEnterSizeMove(CWnd* pWnd);
    void OnExitSizeMove();
    void OnMoving(CWnd* pWnd, RECT* pRect);
    void OnSizing(CWnd* pWnd, RECT* pRect);
    void Snap(CWnd* pWnd, RECT* pRect);

    // Working record of one snap computation.
    struct SnapInfo
    {
        int nDistance;
        RECT rcCurrent;
        RECT rcProposed;
        int nLeft, nTop, nRight, nBottom; // current minus proposed, per edge
        RECT rcBest;
    };
    static void SnapX(SnapInfo& si, int x);
    static void SnapY(SnapInfo& si, int y);
    static void SnapEdges(int nDeltaLow, int nDeltaHigh, int nLow, int nHigh, LONG& nBestLow, LONG& nBestHigh, int v);
    static BOOL IsCloser(int a, int b) { return abs(a) < abs(b); }
    static CRect NormalRect(CWnd* pWnd);

    int m_nDistance;
    BOOL m_bKeyboard;
    CWnd* m_pWnd;
    int m_nStartX, m_nStartY;
    CRect m_rcStart;
    BOOL m_bChanged;
    CArray<CWnd*, CWnd*> m_arrWnd;
    CRITICAL_SECTION m_cs;
};
