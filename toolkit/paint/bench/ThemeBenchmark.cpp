// Theme benchmark: constructing the skinned themes with their bitmaps and
// switching the installed theme, beside constructing the base theme.
#include "platform/afx/testing/BenchClock.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <stdio.h>

#include <functional>

namespace {

// Milliseconds per run of fn, over n runs.
double PerRun(int n, const std::function<void()>& fn)
{
    double t0 = BenchNow();
    for (int i = 0; i < n; ++i)
        fn();
    // The clock difference is scaled from seconds to milliseconds and averaged: 0.5 s over 20 runs
    // gives 25 ms.
    return (BenchNow() - t0) * 1000.0 / n;
}

} // namespace

int main()
{
    const int n = 20;
    // Measured first because every ratio below divides by it; the time covers destruction as well
    // as construction.
    const double base = PerRun(n, [] { delete new CExtPaintManager; });
    struct Case
    {
        const char* pszName;
        std::function<void()> fn;
    } cases[] = {
        {"construct Studio 2008", [] { delete new CExtPaintManagerStudio2008; }},
        {"construct Office 2007 Luna Blue", [] { delete new CExtPaintManagerOffice2007_R2_LunaBlue; }},
        {"construct Office 2010 Black", [] { delete new CExtPaintManagerOffice2010_R2_Black; }},
        {"switch XP -> Office 2010 Black",
         [] {
             // One run makes two installs, so its figure is the cost of both. From the second run
             // on, this one replaces the Office 2010 theme left by the run before.
             g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
             g_PaintManager.InstallPaintManager(new CExtPaintManagerOffice2010_R2_Black);
         }},
    };
    printf("%-34s %10s %8s\n", "what", "ms/run", "ratio");
    printf("%-34s %10.3f %8.1f\n", "construct base theme (baseline)", base, 1.0);
    for (const Case& c : cases) {
        const double ms = PerRun(n, c.fn);
        // A baseline of zero prints ratio 0.0 instead of dividing by it; 6 ms against 2 ms prints
        // 3.0.
        printf("%-34s %10.3f %8.1f\n", c.pszName, ms, base > 0 ? ms / base : 0.0);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    return 0;
}
