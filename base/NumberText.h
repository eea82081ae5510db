// Numbers as the program shows them: rounded to a step, with the user's
// decimal separator.
#pragma once

#include <afx.h>

// x in units of 10^-nDigits, rounded half away from zero to a multiple of
// f = (int)(10^nDigits / nSteps); nSteps must be at most 10^nDigits.
// RoundToStep(1.234, 2, 4) == 125.
int RoundToStep(double x, UINT nDigits, UINT nSteps);

// The text with every "." replaced by the user's decimal separator (","
// when the separator is not a single character).
CString LocalizeDecimalPoint(const CString& str);
