// What the wiring-test debug window shows, without the window: the plot of
// the last pulse analysis from a slider position, and the log's trimming.
#pragma once

#include <afx.h>
#include <vector>
#include "model/Impulsanalyse.h"

class CImpulsDarstellung
{
public:
    // Plot of the block from the first sample nPosition on (x = index - position, y = 255 - value).
    void Setze(const _STRUCT_IMPULSANALYSE& a, int nPosition);

    std::vector<POINT> m_aModell;
    std::vector<POINT> m_aSamples;
    std::vector<POINT> m_aGeglaettet;
    std::vector<POINT> m_aSteigung;
    CString m_strGrob;         // "Grob: %.0f m"
    CString m_strFein;         // "Fein: %.1f m"
    CString m_strErgebnis;     // "MW  : %.1f m"
    int m_nMarkeY[2] = {0, 0}; // 255 - start level, 255 - reflection cap
    int m_nMarkeX[2] = {0, 0}; // start index and reflection index, less the position

    // Slider range: 0 to 4096 - plot width.
    static int SchiebeBereich(int nPlotBreite)
    {
        return nPlotBreite >= IMPULS_MAX_SAMPLES ? 0 : IMPULS_MAX_SAMPLES - nPlotBreite;
    }
};

// The log text after appending: when the text has reached the limit less
// 2048 characters, its first 8192 characters go first. Returns the number of
// characters removed from the front.
int HaengeLogAn(CString& strLog, LPCTSTR pszNeu, int nLimit);
