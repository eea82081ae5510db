// When a toolkit popup menu of this thread takes input: shared by the tests
// that press keys or click in menus.
#pragma once

#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/ExtPopupShadow.h"

namespace menutest {

// Whether the menus of the chain have finished opening. A menu ignores keys
// and clicks until the first tick of its opening timer, which a busy machine
// delivers late, so input sent as soon as it shows may be lost.
inline bool IsOpened()
{
    CExtPopupMenuWnd* pInput = g_PopupMenuSite.GetInputMenu();
    return g_PopupMenuSite.GetAnimatedMenu() == NULL && (pInput == NULL || pInput->IsAnimationFinished());
}

// A menu tracks, shows and takes input.
inline bool IsTrackingAndOpened()
{
    if (!CExtPopupMenuWnd::IsMenuTracking())
        return false;
    CExtPopupMenuWnd* pTop = g_PopupMenuSite.GetTopMenu();
    return pTop != NULL && pTop->GetSafeHwnd() != NULL && pTop->IsWindowVisible() && IsOpened();
}

// Sets whether the screen counts as blending layered windows (-1: look at it again), for the
// scope: tests of the shadow window take the layered way on a screen that shows it opaque.
class ScopedScreenBlends
{
public:
    explicit ScopedScreenBlends(int nBlends) : m_nSaved(CExtShadowCtrl::g_nScreenBlendsAlpha)
    {
        CExtShadowCtrl::g_nScreenBlendsAlpha = nBlends;
    }
    ~ScopedScreenBlends() { CExtShadowCtrl::g_nScreenBlendsAlpha = m_nSaved; }
    ScopedScreenBlends(const ScopedScreenBlends&) = delete;
    ScopedScreenBlends& operator=(const ScopedScreenBlends&) = delete;

private:
    int m_nSaved;
};

} // namespace menutest
