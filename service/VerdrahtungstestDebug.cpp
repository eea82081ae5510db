// Wiring-test debug window data.
#include "VerdrahtungstestDebug.h"

#include <cfloat>

namespace {

// Prepares the pulse plot and the log text of the debug window without touching a window. Setze
// rebuilds the texts, markers and four curves from one analysis, and HaengeLogAn keeps the growing
// log near its limit.
CString Laenge(const char* pszFormat, double d)
{
    // A length without value is shown as "-", not as a number of 309 digits.
    CString s;
    if (d == DBL_MAX) {
        CString strFormat(pszFormat);
        // Keeps the label in front of the number, so "Grob: %.0f m" becomes "Grob: - m".
        int n = strFormat.Find('%');
        s = strFormat.Left(n) + "- m";
    } else {
        s.Format(pszFormat, d);
    }
    return s;
}

} // namespace

void CImpulsDarstellung::Setze(const _STRUCT_IMPULSANALYSE& a, int nPosition)
{
    if (nPosition < 0)
        nPosition = 0;
    m_strGrob = Laenge("Grob: %.0f m", a.dGrob);
    m_strFein = Laenge("Fein: %.1f m", a.dFein);
    m_strErgebnis = Laenge("MW  : %.1f m", a.dErgebnis);
    m_nMarkeY[0] = 255 - a.bStartPegel;
    m_nMarkeY[1] = 255 - a.bReflexionsGrenze;
    // Becomes negative when the slider has moved past the marked sample.
    m_nMarkeX[0] = a.wStartIndex - nPosition;
    m_nMarkeX[1] = a.wReflexionsIndex - nPosition;
    m_aModell.clear();
    m_aSamples.clear();
    m_aGeglaettet.clear();
    m_aSteigung.clear();
    // Limits the count to the size of the sample block. A position at or beyond it leaves the
    // curves empty.
    int n = a.wSamples > IMPULS_MAX_SAMPLES ? IMPULS_MAX_SAMPLES : a.wSamples;
    for (int i = nPosition; i < n; i++) {
        LONG x = i - nPosition;
        m_aModell.push_back(POINT{x, 255 - a.abModell[i]});
        m_aSamples.push_back(POINT{x, 255 - a.abSamples[i]});
        m_aGeglaettet.push_back(POINT{x, 255 - a.abGeglaettet[i]});
        m_aSteigung.push_back(POINT{x, 255 - a.anSteigung[i]});
    }
}

int HaengeLogAn(CString& strLog, LPCTSTR pszNeu, int nLimit)
{
    int nWeg = 0;
    // With a limit of 30000 trimming starts at 27952 characters, and a log of 28000 shrinks to
    // 19808 before the new text is added.
    if (strLog.GetLength() >= nLimit - 2048) {
        nWeg = strLog.GetLength() < 8192 ? strLog.GetLength() : 8192;
        strLog.Delete(0, nWeg);
    }
    strLog += pszNeu;
    return nWeg;
}
