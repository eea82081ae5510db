// Contrast of a text against its background as the screen shows it, for
// checks that texts stay readable in every look.
#pragma once

#include <afxwin.h>
#include "platform/afx/testing/DibCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace afxtest {

inline double RelativeLuminance(COLORREF clr)
{
    auto channel = [](int v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(clr)) + 0.7152 * channel(GetGValue(clr)) + 0.0722 * channel(GetBValue(clr));
}

inline double ContrastRatio(COLORREF a, COLORREF b)
{
    double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of a window's client rectangle as the window and its children
// painted them: read from the window's own device context, which shows a
// finished paint at once, where the screen shows it only some time later.
inline void CaptureClient(CWnd& wnd, const RECT& rcClient, DibCanvas& c)
{
    HDC hWndDC = ::GetDC(wnd.GetSafeHwnd());
    ::BitBlt(c.hDC, 0, 0, c.cx, c.cy, hWndDC, rcClient.left, rcClient.top, SRCCOPY);
    ::ReleaseDC(wnd.GetSafeHwnd(), hWndDC);
    ::GdiFlush();
}

struct TextContrast
{
    double m_dRatio = 1.0;
    COLORREF m_clrText = 0, m_clrBack = 0;
};

// The text in a window's client rectangle: in each
// row of the middle half (where the glyphs are, away from the skin's edges)
// the most frequent colour is the background, and the pixel that stands out
// most from it is the text.
inline TextContrast TextContrastIn(CWnd& wnd, const RECT& rcClient)
{
    DibCanvas c(rcClient.right - rcClient.left, rcClient.bottom - rcClient.top);
    CaptureClient(wnd, rcClient, c);
    TextContrast best;
    for (int y = c.cy / 4; y < c.cy - c.cy / 4; ++y) {
        std::map<COLORREF, int> counts;
        for (int x = 0; x < c.cx; ++x)
            ++counts[c.At(x, y)];
        COLORREF clrBack = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first;
        for (int x = 0; x < c.cx; ++x) {
            double d = ContrastRatio(c.At(x, y), clrBack);
            if (d > best.m_dRatio)
                best = TextContrast{d, c.At(x, y), clrBack};
        }
    }
    return best;
}

// A text over a shaded background (gradients leave no one most frequent
// colour): each pixel of the shot with the text against the same pixel of
// a shot without it; the pixel that stands out most is the text.
inline TextContrast TextContrastAgainst(const DibCanvas& text, const DibCanvas& back)
{
    TextContrast best;
    for (int y = 0; y < text.cy && y < back.cy; ++y)
        for (int x = 0; x < text.cx && x < back.cx; ++x) {
            double d = ContrastRatio(text.At(x, y), back.At(x, y));
            if (d > best.m_dRatio)
                best = TextContrast{d, text.At(x, y), back.At(x, y)};
        }
    return best;
}

inline std::string Hex(COLORREF clr)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "#%02X%02X%02X", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return sz;
}

} // namespace afxtest
