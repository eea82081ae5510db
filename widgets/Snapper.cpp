/*
 * Makes a window that is dragged or sized stick to the edges of the monitor's work area and of the
 * other windows added. ProcessMessage notes the start at WM_ENTERSIZEMOVE, changes the proposed
 * rectangle in place during WM_MOVING and WM_SIZING, and returns TRUE if snapping altered it. Snap
 * offers each edge line to SnapEdges, which records candidates in a SnapInfo, and then drops those
 * beyond m_nDistance. The object holds the state of one drag at a time, and ProcessMessage keeps
 * the lock while it works on it.
 */
#include "widgets/Snapper.h"

namespace {

// An edge without candidate yet.
const int NOSNAP = 0x40000000;

} // namespace

CSnapper* CSnapper::g_pAppSnapper = NULL;

CSnapper::CSnapper(int nDistance)
    : m_nDistance(nDistance), m_bKeyboard(FALSE), m_pWnd(NULL), m_nStartX(0), m_nStartY(0), m_rcStart(0, 0, 0, 0),
      m_bChanged(FALSE)
{
    ::InitializeCriticalSection(&m_cs);
}

CSnapper::~CSnapper()
{
    ::DeleteCriticalSection(&m_cs);
}

namespace {

// Holds the critical section for a scope, so an early return, as in the loop of RemoveWindow,
// leaves it too.
struct CSnapLock
{
    explicit CSnapLock(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~CSnapLock() { ::LeaveCriticalSection(&m_cs); }
    CRITICAL_SECTION& m_cs;
};

} // namespace

// Only the pointer is kept and Snap uses it later, so the window has to be removed before its CWnd
// is destroyed.
void CSnapper::AddWindow(CWnd* pWnd)
{
    CSnapLock lock(m_cs);
    m_arrWnd.Add(pWnd);
}

void CSnapper::RemoveWindow(CWnd* pWnd)
{
    CSnapLock lock(m_cs);
    // Takes out the first match only; a window added twice has to be removed twice.
    for (int i = 0; i < m_arrWnd.GetSize(); i++)
        if (m_arrWnd[i] == pWnd) {
            m_arrWnd.RemoveAt(i);
            return;
        }
}

BOOL CSnapper::IsSnapEnabled()
{
    // GetAsyncKeyState sets the high bit while the key is down, which makes the result negative.
    return !m_bKeyboard && ::GetAsyncKeyState(VK_SHIFT) >= 0;
}

BOOL CSnapper::ProcessMessage(CWnd* pWnd, UINT message, WPARAM wParam, RECT* lParam)
{
    // Other messages leave before the lock is taken. lParam is read as a rectangle only for
    // WM_SIZING and WM_MOVING.
    switch (message) {
        case WM_SYSCOMMAND:
        case WM_SIZING:
        case WM_MOVING:
        case WM_ENTERSIZEMOVE:
        case WM_EXITSIZEMOVE: break;
        default: return FALSE;
    }
    CSnapLock lock(m_cs);
    m_bChanged = FALSE;
    switch (message) {
        case WM_SYSCOMMAND:
            // Exactly these two come from the keyboard or the system menu; a mouse
            // drag sends them with extra low bits.
            if (wParam == SC_MOVE || wParam == SC_SIZE)
                m_bKeyboard = TRUE;
            break;
        case WM_SIZING:
            if (IsSnapEnabled())
                OnSizing(pWnd, lParam);
            break;
        case WM_MOVING:
            if (IsSnapEnabled())
                OnMoving(pWnd, lParam);
            break;
        case WM_ENTERSIZEMOVE:
            // Also with Shift held: released during the drag, snapping goes
            // on from this window's start, not from an earlier one's.
            OnEnterSizeMove(pWnd);
            break;
        case WM_EXITSIZEMOVE: OnExitSizeMove(); break;
        default: break;
    }
    return m_bChanged;
}

CRect CSnapper::NormalRect(CWnd* pWnd)
{
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    if (pWnd == NULL || !::GetWindowPlacement(pWnd->GetSafeHwnd(), &wp))
        return CRect(0, 0, 0, 0);
    return CRect(wp.rcNormalPosition);
}

void CSnapper::OnEnterSizeMove(CWnd* pWnd)
{
    if (m_pWnd != NULL)
        OnExitSizeMove();
    m_pWnd = pWnd;
    DWORD dwPos = ::GetMessagePos();
    // Left of or above the primary monitor coordinates are negative; the cast keeps the sign, so
    // 0xFFF6 is -10 and not 65526.
    m_nStartX = (short)LOWORD(dwPos);
    m_nStartY = (short)HIWORD(dwPos);
    m_rcStart = NormalRect(pWnd);
}

void CSnapper::OnExitSizeMove()
{
    // Ends with the drag, so that the next one by mouse snaps again.
    m_bKeyboard = FALSE;
    m_pWnd = NULL;
}

void CSnapper::OnMoving(CWnd* pWnd, RECT* pRect)
{
    DWORD dwPos = ::GetMessagePos();
    int x = (short)LOWORD(dwPos), y = (short)HIWORD(dwPos);
    if (x != m_nStartX || y != m_nStartY) {
        // From the start, so that a snapped window follows the pointer again.
        int cx = pRect->right - pRect->left, cy = pRect->bottom - pRect->top;
        // With a start at left 100 and the pointer gone from 500 to 530, left is 130, wherever the
        // last snap had put the window.
        pRect->left = m_rcStart.left + x - m_nStartX;
        pRect->top = m_rcStart.top + y - m_nStartY;
        pRect->right = pRect->left + cx;
        pRect->bottom = pRect->top + cy;
    }
    Snap(pWnd, pRect);
}

void CSnapper::OnSizing(CWnd* pWnd, RECT* pRect)
{
    Snap(pWnd, pRect);
}

void CSnapper::Snap(CWnd* pWnd, RECT* pRect)
{
    SnapInfo si;
    si.nDistance = m_nDistance;
    si.rcCurrent = NormalRect(pWnd);
    si.rcProposed = *pRect;
    // The differences tell the kind of drag: moved right by 8, left and right both give -8; with
    // only the right edge pulled they are 0 and -8.
    si.nLeft = si.rcCurrent.left - si.rcProposed.left;
    si.nTop = si.rcCurrent.top - si.rcProposed.top;
    si.nRight = si.rcCurrent.right - si.rcProposed.right;
    si.nBottom = si.rcCurrent.bottom - si.rcProposed.bottom;
    // An edge that no line replaces stays this far off, fails the distance test below and gets its
    // proposed value back.
    si.rcBest.left = si.rcProposed.left + NOSNAP;
    si.rcBest.top = si.rcProposed.top + NOSNAP;
    si.rcBest.right = si.rcProposed.right + NOSNAP;
    si.rcBest.bottom = si.rcProposed.bottom + NOSNAP;

    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    if (::GetMonitorInfo(::MonitorFromWindow(pWnd->GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &mi)) {
        SnapX(si, mi.rcWork.left);
        SnapX(si, mi.rcWork.right);
        SnapY(si, mi.rcWork.top);
        SnapY(si, mi.rcWork.bottom);
    }
    for (int i = 0; i < m_arrWnd.GetSize(); i++) {
        CWnd* pOther = m_arrWnd[i];
        // The dragged window can be in the list itself, and its own old edges would hold it in
        // place.
        if (pOther == pWnd || pOther->GetSafeHwnd() == NULL || !pOther->IsWindowVisible())
            continue;
        CRect rc = NormalRect(pOther);
        SnapY(si, rc.top);
        SnapY(si, rc.bottom);
        SnapX(si, rc.left);
        SnapX(si, rc.right);
    }

    // With a distance of 10 and left proposed at 107, a line at 100 is kept and one at 95 dropped.
    // In a move both edges of a pair are off by the same amount, so they are kept or dropped
    // together and the size stays.
    if (abs(si.rcBest.left - si.rcProposed.left) > si.nDistance)
        si.rcBest.left = si.rcProposed.left;
    if (abs(si.rcBest.top - si.rcProposed.top) > si.nDistance)
        si.rcBest.top = si.rcProposed.top;
    if (abs(si.rcBest.right - si.rcProposed.right) > si.nDistance)
        si.rcBest.right = si.rcProposed.right;
    if (abs(si.rcBest.bottom - si.rcProposed.bottom) > si.nDistance)
        si.rcBest.bottom = si.rcProposed.bottom;
    if (!::EqualRect(&si.rcBest, &si.rcProposed))
        m_bChanged = TRUE;
    *pRect = si.rcBest;
}

// One candidate line v for a pair of opposite edges (low: left or top,
// high: right or bottom).
void CSnapper::SnapEdges(int nDeltaLow, int nDeltaHigh, int nLow, int nHigh, LONG& nBestLow, LONG& nBestHigh, int v)
{
    // Nothing moves in this direction, such as left and right while only the height is pulled.
    if (nDeltaLow == 0 && nDeltaHigh == 0)
        return;
    // An edge that stands still gets NOSNAP in place of its distance, so it does not attract the
    // line.
    int dl = nDeltaLow != 0 ? nLow - v : NOSNAP;
    int dh = nDeltaHigh != 0 ? nHigh - v : NOSNAP;
    if (nDeltaLow != nDeltaHigh) {
        // Sizing: each moving edge on its own.
        if (IsCloser(dl, nBestLow - nLow))
            nBestLow = v;
        else if (IsCloser(dh, nBestHigh - nHigh))
            nBestHigh = v;
        return;
    }
    // Moving: the closer edge snaps and takes the whole rectangle along.
    if (IsCloser(dl, dh))
        dh = NOSNAP;
    else if (IsCloser(dh, dl))
        dl = NOSNAP;
    if (IsCloser(dl, nBestLow - nLow)) {
        // With nLow 103, nHigh 303 and v 100 the edges become 100 and 303 + 100 - 103 = 300; the
        // width of 200 is kept.
        nBestLow = v;
        nBestHigh = nHigh + v - nLow;
    } else if (IsCloser(dh, nHigh - nBestHigh)) {
        nBestHigh = v;
        nBestLow = v + nLow - nHigh;
    }
}

void CSnapper::SnapX(SnapInfo& si, int x)
{
    SnapEdges(si.nLeft, si.nRight, si.rcProposed.left, si.rcProposed.right, si.rcBest.left, si.rcBest.right, x);
}

void CSnapper::SnapY(SnapInfo& si, int y)
{
    SnapEdges(si.nTop, si.nBottom, si.rcProposed.top, si.rcProposed.bottom, si.rcBest.top, si.rcBest.bottom, y);
}
