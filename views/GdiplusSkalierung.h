// The resample GDI+ makes when it draws a picture under a scaling mapping of
// the context, done here with the same pixels.
#pragma once

#include <windows.h>

// Writes into pZiel (cxZiel x cyZiel, a cleared 32-bit top-down DIB selected
// into hdc) the premultiplied pixels that GDI+ leaves there when it draws the
// w x h ARGB picture pQuelle at (0, 0) on hdc under hdc's mapping: bilinear,
// transparent outside the picture, blended onto the cleared pixels. FALSE
// (nothing written) for a mapping that turns or shears, or a drawing that
// would reach past the DIB.
bool SkaliereWieGdiplus(HDC hdc, const DWORD* pQuelle, int w, int h, DWORD* pZiel, int cxZiel, int cyZiel);
