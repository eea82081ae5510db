// Seconds on the performance counter: the clock of the benchmark programs.
#pragma once

#include <windows.h>

inline double BenchNow()
{
    static const LARGE_INTEGER f = [] {
        LARGE_INTEGER v;
        ::QueryPerformanceFrequency(&v);
        return v;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}
