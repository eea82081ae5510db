// The optional branding library: pictures, texts and CAN types of the maker.
// Every query looks its export up afresh and falls back to a fixed value when
// the library or the export is missing.
#pragma once

#include <afx.h>
#include "base/CanTyp.h"
#include "base/DynamicArray.h"
#include "base/DynamicDLL.h"

#include <windows.h>
#include <gdiplus.h>

class CLogoDLL : public CDynamicDLL
{
public:
    typedef ::_ENUM_CANTYP _ENUM_CANTYP;

    explicit CLogoDLL(LPCSTR pszFileName = "VELKLogo.dll");
    ~CLogoDLL() override;

    // Loads the library and tells it the program's language.
    BOOL Load() override;

    Gdiplus::Image* GetSplashScreenBitmap() const;
    Gdiplus::Font* GetSplashScreenFont() const;
    Gdiplus::Color GetSplashScreenColor() const;
    Gdiplus::RectF GetSplashScreenStatusRect() const;
    Gdiplus::Image* GetLogoBitmapMainFrame() const;
    Gdiplus::Image* GetLogoBitmapAboutDlg() const;
    Gdiplus::Image* GetLogoBitmapPrintDoc() const;
    int SetLanguage(int nLanguage) const;
    CString GetHerstellerText() const;
    CString GetFirmenAnschrift() const;
    CString GetInternetAdresse() const;
    CString GetEMailAdresse() const;
    const CDynamicArray<_ENUM_CANTYP>* GetAvailableCanTyps() const;
    int GetDefaultCanTyp() const;

protected:
    CDynamicArray<_ENUM_CANTYP> m_daCanTypen;
    int m_nDefaultCanTyp;
};

// The branding library of the program (set by the application); without
// one, an unloaded library that gives every fallback.
CLogoDLL& VELKLogoDLL();
void VELKSetLogoDLL(CLogoDLL* pLogoDLL);
