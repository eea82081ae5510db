// The creatable theme classes of the toolkit, in the order a theme list shows them.
#pragma once

#include <afx.h>

// The run-time classes of every theme that can be created by name; the
// owner's state loader calls it so that each class is linked in and found
// by its stored name.
const CRuntimeClass* const* ExtPaintGetThemeClasses(int& nCount);
