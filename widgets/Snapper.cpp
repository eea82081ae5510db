#include "widgets/Snapper.h"

namespace {

// An edge without candidate yet.
const int NOSNAP = 0x40000000;

} // namespace

CSnapper::CSnapper(int nDistance)
    : m_nDistance(nDistance), m_bKeyboard(FALSE), m_pWnd(NULL), m_nStartX(0), m_nStartY(0), m_rcStart(0, 0, 0, 0),
      m_bChanged(FALSE)
{
}

CSnapper::~CSnapper()
{
}

void CSnapper::AddWindow(CWnd* pWnd)
{
    m_arrWnd.Add(pWnd);
}

void CSnapper::RemoveWindow(CWnd* pWnd)
{
    for (int i = 0; i < m_arrWnd.GetSize(); i++)
        if (m_arrWnd[i] == pWnd)
        {
            m_arrWnd.RemoveAt(i);
            return;
        }
}

BOOL CSnapper::IsSnapEnabled()
{
    return !m_bKeyboard && ::GetAsyncKeyState(VK_SHIFT) >= 0;
}

BOOL CSnapper::ProcessMessage(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    m_bChanged = FALSE;
    switch (message)
    {
    case WM_SYSCOMMAND:
        // Exactly these two come from the keyboard or the system menu; a mouse
        // drag sends them with extra low bits.
        if (wParam == SC_MOVE || wParam == SC_SIZE)
            m_bKeyboard = TRUE;
        break;
    case WM_SIZING:
        if (IsSnapEnabled())
            OnSizing(pWnd, (RECT*)lParam);
        break;
    case WM_MOVING:
        if (IsSnapEnabled())
            OnMoving(pWnd, (RECT*)lParam);
        break;
    case WM_ENTERSIZEMOVE:
        if (IsSnapEnabled())
            OnEnterSizeMove(pWnd);
        break;
    case WM_EXITSIZEMOVE:
        OnExitSizeMove();
        break;
    default:
        break;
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
    m_nStartX = (short)LOWORD(dwPos);
    m_nStartY = (short)HIWORD(dwPos);
    m_rcStart = NormalRect(pWnd);
}

void CSnapper::OnExitSizeMove()
{
    m_bKeyboard = FALSE;
    m_pWnd = NULL;
}

void CSnapper::OnMoving(CWnd* pWnd, RECT* pRect)
{
    DWORD dwPos = ::GetMessagePos();
    int x = (short)LOWORD(dwPos), y = (short)HIWORD(dwPos);
    if (x != m_nStartX || y != m_nStartY)
    {
        // From the start, so that a snapped window follows the pointer again.
        int cx = pRect->right - pRect->left, cy = pRect->bottom - pRect->top;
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
    si.nLeft = si.rcCurrent.left - si.rcProposed.left;
    si.nTop = si.rcCurrent.top - si.rcProposed.top;
    si.nRight = si.rcCurrent.right - si.rcProposed.right;
    si.nBottom = si.rcCurrent.bottom - si.rcProposed.bottom;
    si.rcBest.left = si.rcProposed.left + NOSNAP;
    si.rcBest.top = si.rcProposed.top + NOSNAP;
    si.rcBest.right = si.rcProposed.right + NOSNAP;
    si.rcBest.bottom = si.rcProposed.bottom + NOSNAP;

    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    if (::GetMonitorInfo(::MonitorFromWindow(pWnd->GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &mi))
    {
        SnapX(si, mi.rcWork.left);
        SnapX(si, mi.rcWork.right);
        SnapY(si, mi.rcWork.top);
        SnapY(si, mi.rcWork.bottom);
    }
    for (int i = 0; i < m_arrWnd.GetSize(); i++)
    {
        CWnd* pOther = m_arrWnd[i];
        if (pOther == pWnd || pOther->GetSafeHwnd() == NULL || !pOther->IsWindowVisible())
            continue;
        CRect rc = NormalRect(pOther);
        SnapY(si, rc.top);
        SnapY(si, rc.bottom);
        SnapX(si, rc.left);
        SnapX(si, rc.right);
    }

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

// One candidate line for the left and right edges (SnapY: top and bottom).
void CSnapper::SnapX(SnapInfo& si, int x)
{
    if (si.nLeft == 0 && si.nRight == 0)
        return;
    int dl = si.nLeft != 0 ? si.rcProposed.left - x : NOSNAP;
    int dr = si.nRight != 0 ? si.rcProposed.right - x : NOSNAP;
    if (si.nLeft != si.nRight)
    {
        // Sizing: each moving edge on its own.
        if (IsCloser(dl, si.rcBest.left - si.rcProposed.left))
            si.rcBest.left = x;
        else if (IsCloser(dr, si.rcBest.right - si.rcProposed.right))
            si.rcBest.right = x;
        return;
    }
    // Moving: the closer edge snaps and takes the whole rectangle along.
    if (IsCloser(dl, dr))
        dr = NOSNAP;
    else if (IsCloser(dr, dl))
        dl = NOSNAP;
    if (IsCloser(dl, si.rcBest.left - si.rcProposed.left))
    {
        si.rcBest.left = x;
        si.rcBest.right = si.rcProposed.right + x - si.rcProposed.left;
    }
    else if (IsCloser(dr, si.rcProposed.right - si.rcBest.right))
    {
        si.rcBest.right = x;
        si.rcBest.left = x + si.rcProposed.left - si.rcProposed.right;
    }
}

void CSnapper::SnapY(SnapInfo& si, int y)
{
    if (si.nTop == 0 && si.nBottom == 0)
        return;
    int dt = si.nTop != 0 ? si.rcProposed.top - y : NOSNAP;
    int db = si.nBottom != 0 ? si.rcProposed.bottom - y : NOSNAP;
    if (si.nTop != si.nBottom)
    {
        if (IsCloser(dt, si.rcBest.top - si.rcProposed.top))
            si.rcBest.top = y;
        else if (IsCloser(db, si.rcBest.bottom - si.rcProposed.bottom))
            si.rcBest.bottom = y;
        return;
    }
    if (IsCloser(dt, db))
        db = NOSNAP;
    else if (IsCloser(db, dt))
        dt = NOSNAP;
    if (IsCloser(dt, si.rcBest.top - si.rcProposed.top))
    {
        si.rcBest.top = y;
        si.rcBest.bottom = si.rcProposed.bottom + y - si.rcProposed.top;
    }
    else if (IsCloser(db, si.rcProposed.bottom - si.rcBest.bottom))
    {
        si.rcBest.bottom = y;
        si.rcBest.top = y + si.rcProposed.top - si.rcProposed.bottom;
    }
}
