// The hint tip's own record of its title.
#include "app/shell/HintToolTip.h"

#include <algorithm>

// Keeps a copy of the tip's title and icon as they are set, and fills them in when the control
// answers TTM_GETTITLE with an empty title. Setting goes to the control first; only a title it
// accepts is recorded, as wide text whichever of the two messages brought it. Other messages pass
// through unchanged.
LRESULT CHintToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TTM_SETTITLEA || message == TTM_SETTITLEW) {
        const LRESULT lResult = CToolTipCtrl::WindowProc(message, wParam, lParam);
        if (lResult == 0)
            return lResult;
        m_nTitleIcon = lParam != 0 ? static_cast<UINT>(wParam) : TTI_NONE;
        m_strTitle.clear();
        if (lParam != 0 && message == TTM_SETTITLEW) {
            m_strTitle = reinterpret_cast<LPCWSTR>(lParam);
        } else if (lParam != 0) {
            const LPCSTR psz = reinterpret_cast<LPCSTR>(lParam);
            const int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
            // The count includes the terminating zero: "Hint" gives 5 and four characters are
            // kept; 1 is an empty title and 0 a failed conversion.
            if (n > 1) {
                m_strTitle.resize(n - 1);
                ::MultiByteToWideChar(CP_ACP, 0, psz, -1, &m_strTitle[0], n);
            }
        }
        return lResult;
    }
    if (message == TTM_GETTITLE) {
        auto* pGet = reinterpret_cast<TTGETTITLE*>(lParam);
        if (pGet == nullptr || pGet->pszTitle == nullptr || pGet->cch == 0)
            return CToolTipCtrl::WindowProc(message, wParam, lParam);
        // Emptied first, so that a buffer the control leaves untouched reads as no answer.
        pGet->pszTitle[0] = L'\0';
        const LRESULT lResult = CToolTipCtrl::WindowProc(message, wParam, lParam);
        if (pGet->pszTitle[0] == L'\0' && !m_strTitle.empty()) {
            // One place is kept for the zero: with cch 4, "Hint" is returned as "Hin".
            const size_t n = std::min<size_t>(m_strTitle.size(), pGet->cch - 1);
            m_strTitle.copy(pGet->pszTitle, n);
            pGet->pszTitle[n] = L'\0';
            pGet->uTitleBitmap = m_nTitleIcon;
        }
        return lResult;
    }
    return CToolTipCtrl::WindowProc(message, wParam, lParam);
}
