/*
 * Turns a drawing callback into a picture file and builds file names from free text.
 * SaveGrafikBild chooses the encoder by the extension, lets the callback draw on a bitmap in
 * memory, saves it under a temporary name and then moves it over the target. The path helpers are
 * independent of it.
 */
#include "graphics/GrafikExport.h"

#include <cwchar>
#include <new>
#include <vector>

CString MakeGrafikDateiname(const CString& strText)
{
    CString s;
    for (int i = 0; i < strText.GetLength(); i++) {
        // Unsigned, so that characters from 128 up are kept instead of counting as negative
        // control codes.
        unsigned char c = (unsigned char)strText[i];
        if (c < 32 || strchr("\\/:*?\"<>|", c) != NULL)
            s += '_';
        else
            s += (char)c;
    }
    // The platform drops trailing dots and blanks, so "..." would name the folder itself.
    while (!s.IsEmpty() && (s[s.GetLength() - 1] == '.' || s[s.GetLength() - 1] == ' '))
        s = s.Left(s.GetLength() - 1);
    if (s.IsEmpty())
        return CString("_");
    // Device names are reserved with any extension.
    CString strStamm = s;
    // Only the part before the first dot decides, without trailing blanks and in upper case:
    // "con.txt" becomes "_con.txt", while "console" stays.
    int nPunkt = strStamm.Find('.');
    if (nPunkt >= 0)
        strStamm = strStamm.Left(nPunkt);
    strStamm.TrimRight();
    strStamm.MakeUpper();
    static const char* const s_apszGeraet[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    BOOL bGeraet = FALSE;
    for (const char* psz : s_apszGeraet)
        bGeraet = bGeraet || strStamm == psz;
    if (strStamm.GetLength() == 4 && (strStamm.Left(3) == "COM" || strStamm.Left(3) == "LPT") && strStamm[3] >= '0'
        && strStamm[3] <= '9')
        bGeraet = TRUE;
    if (bGeraet)
        s = "_" + s;
    return s;
}

// Only the name is cleaned; folder and extension are taken as they are, so strExt has to bring its
// dot. An empty folder gives a relative path.
CString MakeGrafikPfad(const CString& strOrdner, const CString& strName, const CString& strExt)
{
    CString s = strOrdner;
    if (!s.IsEmpty() && s[s.GetLength() - 1] != '\\' && s[s.GetLength() - 1] != '/')
        s += '\\';
    return s + MakeGrafikDateiname(strName) + strExt;
}

// The extension from the last dot, compared exactly: ".PNG" or ".jpeg" name no type.
static LPCWSTR MimeTyp(const CString& strPfad)
{
    const int n = strPfad.ReverseFind('.');
    if (n < 0)
        return NULL;
    const CString strExt = strPfad.Mid(n);
    if (strExt == ".png")
        return L"image/png";
    if (strExt == ".bmp")
        return L"image/bmp";
    if (strExt == ".jpg")
        return L"image/jpeg";
    return NULL;
}

// Returns the encoder's index or -1, and writes *pClsid only on success. GDI+ must be running.
int GetEncoderClsid(LPCWSTR pszMimeType, CLSID* pClsid)
{
    UINT nAnzahl = 0, nGroesse = 0;
    if (Gdiplus::GetImageEncodersSize(&nAnzahl, &nGroesse) != Gdiplus::Ok || nAnzahl == 0 || nGroesse == 0)
        return -1;
    std::vector<BYTE> puffer;
    try {
        // Sized in bytes as GDI+ reports it, not as a count of entries: the strings the entries
        // point to lie in the same block, so MimeType is valid only as long as puffer lives.
        puffer.resize(nGroesse);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Gdiplus::ImageCodecInfo* pInfo = (Gdiplus::ImageCodecInfo*)puffer.data();
    if (Gdiplus::GetImageEncoders(nAnzahl, nGroesse, pInfo) != Gdiplus::Ok)
        return -1;
    for (UINT i = 0; i < nAnzahl; i++) {
        if (pInfo[i].MimeType != NULL && wcscmp(pInfo[i].MimeType, pszMimeType) == 0) {
            *pClsid = pInfo[i].Clsid;
            return (int)i;
        }
    }
    return -1;
}

BOOL GetGrafikEncoder(const CString& strPfad, CLSID* pClsid)
{
    LPCWSTR pszMime = MimeTyp(strPfad);
    return pszMime != NULL && GetEncoderClsid(pszMime, pClsid) >= 0;
}

BOOL SaveGrafikBild(const CString& strPfad, int cx, int cy, const std::function<void(Gdiplus::Graphics&)>& pfnDraw,
                    BOOL bPngDurchsichtig)
{
    CLSID clsid;
    if (cx <= 0 || cy <= 0 || !GetGrafikEncoder(strPfad, &clsid))
        return FALSE;
    Gdiplus::Bitmap bild(cx, cy, PixelFormat32bppARGB);
    if (bild.GetLastStatus() != Gdiplus::Ok)
        return FALSE;
    {
        // The inner block ends the Graphics object before the bitmap is saved.
        Gdiplus::Graphics g(&bild);
        // A new bitmap starts fully transparent. It stays so only for PNG on request; otherwise
        // white is laid under the drawing. MimeTyp cannot return NULL here, as GetGrafikEncoder
        // has accepted the path.
        if (!bPngDurchsichtig || wcscmp(MimeTyp(strPfad), L"image/png") != 0)
            g.Clear(Gdiplus::Color(255, 255, 255, 255));
        pfnDraw(g);
    }
    // Written beside the target first, so a failing encoder leaves no half-written file.
    CString strTemp = strPfad + ".tmp";
    // Bitmap::Save takes a wide path. The length includes the terminator, and CP_ACP matches the
    // ANSI file calls below.
    int n = ::MultiByteToWideChar(CP_ACP, 0, strTemp, -1, NULL, 0);
    std::vector<WCHAR> w(n > 0 ? n : 1);
    ::MultiByteToWideChar(CP_ACP, 0, strTemp, -1, w.data(), n);
    if (bild.Save(w.data(), &clsid, NULL) != Gdiplus::Ok) {
        ::DeleteFileA(strTemp);
        return FALSE;
    }
    if (!::MoveFileExA(strTemp, strPfad, MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileA(strTemp);
        return FALSE;
    }
    return TRUE;
}
