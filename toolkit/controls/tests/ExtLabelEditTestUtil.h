// Helpers of the label, edit and subclassing tests.
#pragma once

#include <afxwin.h>

#include <array>
#include <vector>

#include "platform/afx/testing/DibCanvas.h"
#include "platform/afx/testing/afxtest.h"
#include "toolkit/paint/ExtPaintManagerRecorder.h"

namespace lbltest {

// A 32-bit top-down DIB section that a window prints itself into.
using PrintTarget = afxtest::DibCanvas;

// A rectangle as a comparable value (left, top, right, bottom).
inline std::array<LONG, 4> R(const RECT& rc)
{
    return {rc.left, rc.top, rc.right, rc.bottom};
}
inline std::array<LONG, 4> R(LONG l, LONG t, LONG r, LONG b)
{
    return {l, t, r, b};
}

// Installs a fresh theme for one test; afterwards a theme of the class installed before (else the default).
template <class PM>
struct ThemeScope
{
    PM* pPM;
    CRuntimeClass* pPrevClass;
    ThemeScope() : pPM(new PM), pPrevClass(g_PaintManager.IsInstalled() ? g_PaintManager->GetRuntimeClass() : NULL)
    {
        g_PaintManager.InstallPaintManager(pPM);
    }
    ~ThemeScope()
    {
        if (pPrevClass == NULL || !g_PaintManager.InstallPaintManagerClass(pPrevClass))
            g_PaintManager.InstallPaintManager(NULL);
    }
};

} // namespace lbltest
