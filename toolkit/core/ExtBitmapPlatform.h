// Platform facts CExtBitmap asks itself, with an override so that the ways
// of older platforms can be run on a newer one.
#pragma once

// Icons are built by hand on Windows 9x and on the NT family before 5.0.
// nOverride: -1 asks the platform (the default), 0 or 1 answers for it.
void ExtBitmapOverrideHandMadeIcons(int nOverride);
