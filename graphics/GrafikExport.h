// Saving a drawn graphic as an image file (PNG, BMP or JPEG by the path's
// extension) with the GDI+ encoder for "image/png", "image/bmp", "image/jpeg".
#pragma once

#include <afx.h>
#include <functional>
#include <objidl.h>
#include <gdiplus.h>

// A file name from the user's free text: characters a file name cannot hold
// (path separators, ':', '*', '?', '"', '<', '>', '|', control characters)
// become '_', trailing dots and blanks go, reserved device names and "."
// or ".." get a '_' in front, so the name never leaves its folder.
CString MakeGrafikDateiname(const CString& strText);
// strOrdner + sanitised name + extension (".png", ".bmp", ".jpg").
CString MakeGrafikPfad(const CString& strOrdner, const CString& strName, const CString& strExt);
// Index of the installed image encoder with the MIME type (its class
// identifier copied out); -1 when there is none or the list cannot be read.
int GetEncoderClsid(LPCWSTR pszMimeType, CLSID* pClsid);
// Encoder CLSID for "image/" + bmp/jpeg/png, chosen by the path's extension
// ".bmp", ".jpg" or ".png" exactly as written; FALSE for any other extension
// (".PNG" and ".jpeg" too).
BOOL GetGrafikEncoder(const CString& strPfad, CLSID* pClsid);
// Draws (cx x cy, white background) with pfnDraw into a 32-bit ARGB bitmap
// and saves it to strPfad, written to a temporary file beside it first, so a
// failure leaves no half-written file. With bPngDurchsichtig a PNG keeps the
// transparent background. FALSE on failure.
BOOL SaveGrafikBild(const CString& strPfad, int cx, int cy, const std::function<void(Gdiplus::Graphics&)>& pfnDraw,
                    BOOL bPngDurchsichtig = FALSE);
