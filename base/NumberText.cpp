/*
 * Rounds values to whole display steps and puts the user's decimal separator into number texts;
 * the two functions are independent and share no state.
 */
#include "base/NumberText.h"

#include <cmath>

int RoundToStep(double x, UINT nDigits, UINT nSteps)
{
    double dScale = std::pow(10.0, (double)nDigits);
    // More steps than 10^nDigits would give f = 0 and divide by zero.
    int f = nSteps != 0 ? (int)(dScale / nSteps) : 1;
    if (f < 1)
        f = 1;
    // For 1.234 with 2 digits and 4 steps, f is 25 and q is 4.936, which rounds to 5 and gives
    // 125.
    double q = x * dScale / f;
    q = q < 0 ? -std::floor(-q + 0.5) : std::floor(q + 0.5);
    return (int)q * f;
}

CString LocalizeDecimalPoint(const CString& str)
{
    char sz[2] = {};
    char cSep = ',';
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sz, sizeof(sz)) != 0 && sz[0] != '\0')
        cSep = sz[0];
    CString strResult(str);
    strResult.Replace('.', cSep);
    return strResult;
}
