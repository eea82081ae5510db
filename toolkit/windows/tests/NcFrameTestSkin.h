// The test theme and fixture base shared by the skinned-frame tests: a theme
// that skins every frame with 4-pixel borders and a 24-pixel caption (icon at
// the left, minimize, maximize and close buttons at the right).
#pragma once

#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>

namespace NcSkinTest {

const int B = 4;    // border width of the test skin
const int CAP = 24; // caption height of the test skin
const int BTN = 20; // caption button size

// Size of the frame's window (0 x 0 without one).
inline SIZE FrameSize(const CObject* pFrame)
{
    RECT rc = {0, 0, 0, 0};
    const CWnd* pWnd = static_cast<const CWnd*>(pFrame);
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        ::GetWindowRect(pWnd->GetSafeHwnd(), &rc);
    SIZE sz = {rc.right - rc.left, rc.bottom - rc.top};
    return sz;
}

// The skin's metrics and caption layout; painting and hit rectangles are the
// derived test themes' own.
class CSkinLayoutPM : public CExtPaintManager
{
public:
    bool NcFrame_IsSkinned(const CObject* pFrame, LPARAM) const override
    {
        return pFrame != NULL && static_cast<const CWnd*>(pFrame)->GetSafeHwnd() != NULL;
    }
    int NcFrame_GetCaptionHeight(bool, const CObject*, LPARAM) const override { return CAP; }
    int NcFrame_GetFrameBorders(RECT& rc, RECT& rcWithCaption, const CObject*, LPARAM) const override
    {
        ::SetRect(&rc, B, B, B, B);
        rcWithCaption = rc;
        rcWithCaption.top += CAP;
        return CAP;
    }
    void NcFrame_CalcLayout(const CExtCmdIcon*, LPCTSTR, int, RECT& rcIcon, RECT& rcText, RECT& rcHelp, RECT& rcMin,
                            RECT& rcMax, RECT& rcClose, const CObject* pFrame, const MINMAXINFO*, LPARAM) const override
    {
        SIZE sz = FrameSize(pFrame);
        int y = B + (CAP - BTN) / 2;
        ::SetRect(&rcIcon, B + 2, y, B + 18, y + 16);
        ::SetRect(&rcClose, sz.cx - B - 2 - BTN, y, sz.cx - B - 2, y + BTN);
        rcMax = rcClose;
        ::OffsetRect(&rcMax, -(BTN + 2), 0);
        rcMin = rcMax;
        ::OffsetRect(&rcMin, -(BTN + 2), 0);
        ::SetRectEmpty(&rcHelp);
        ::SetRect(&rcText, rcIcon.right + 4, B, rcMin.left - 4, B + CAP);
    }
};

// Fixture base: the desktop counts as not composed (the theme draws the frame
// only without the composed caption); TearDown restores that and the default theme.
class SkinFixture : public ::testing::Test
{
protected:
    bool (*m_pfnSavedComposition)() = NULL;
    static bool CompositionOff() { return false; }
    static bool CompositionOn() { return true; }
    void SetUp() override
    {
        m_pfnSavedComposition = CExtPmBridge::g_pfnIsCompositionEnabled;
        CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOff;
    }
    void TearDown() override
    {
        g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
        CExtPmBridge::g_pfnIsCompositionEnabled = m_pfnSavedComposition;
    }
    // A point given relative to the window's top left corner, on the screen.
    static POINT ScreenPoint(HWND hWnd, int x, int y)
    {
        RECT rc;
        ::GetWindowRect(hWnd, &rc);
        POINT pt = {rc.left + x, rc.top + y};
        return pt;
    }
};

} // namespace NcSkinTest
