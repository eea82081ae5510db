// The branding library's queries with their fallbacks.
#include "base/LogoDLL.h"

#include "base/VersionInfo.h"

#include <new>

static CLogoDLL* s_pLogoDLL = NULL;

CLogoDLL& VELKLogoDLL()
{
    static CLogoDLL s_Ohne("");
    return s_pLogoDLL != NULL ? *s_pLogoDLL : s_Ohne;
}

void VELKSetLogoDLL(CLogoDLL* pLogoDLL)
{
    s_pLogoDLL = pLogoDLL;
}

CLogoDLL::CLogoDLL(LPCSTR pszFileName) : CDynamicDLL(pszFileName), m_nDefaultCanTyp(CANTYP_CAN)
{
    m_daCanTypen.Add(CANTYP_CAN);
}

CLogoDLL::~CLogoDLL()
{}

BOOL CLogoDLL::Load()
{
    BOOL bResult = CDynamicDLL::Load();
    if (bResult) {
        char szProgramm[MAX_PATH];
        DWORD n = ::GetModuleFileNameA(NULL, szProgramm, MAX_PATH);
        DWORD dwTranslation = 0;
        if (n > 0 && n < MAX_PATH) {
            CVersionInfo info(szProgramm);
            dwTranslation = info.m_dwTranslation;
        }
        SetLanguage(dwTranslation == 0x040704E4 ? 0 : 1);
    }
    return bResult;
}

// Calls the export of that name with no arguments, or gives the fallback.
template <class R>
static R Rufe(const CLogoDLL* pDLL, LPCSTR pszName, R fallback)
{
    typedef R(__cdecl * PFN)();
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(pDLL->GetExport(pszName)));
    return pfn != NULL ? pfn() : fallback;
}

Gdiplus::Image* CLogoDLL::GetSplashScreenBitmap() const
{
    return Rufe<Gdiplus::Image*>(this, "GetSplashScreenBitmap", NULL);
}

Gdiplus::Font* CLogoDLL::GetSplashScreenFont() const
{
    return Rufe<Gdiplus::Font*>(this, "GetSplashScreenFont", NULL);
}

Gdiplus::Color CLogoDLL::GetSplashScreenColor() const
{
    return Rufe<Gdiplus::Color>(this, "GetSplashScreenColor", Gdiplus::Color(255, 0, 0, 0));
}

Gdiplus::RectF CLogoDLL::GetSplashScreenStatusRect() const
{
    return Rufe<Gdiplus::RectF>(this, "GetSplashScreenStatusRect", Gdiplus::RectF(0, 0, 0, 0));
}

Gdiplus::Image* CLogoDLL::GetLogoBitmapMainFrame() const
{
    return Rufe<Gdiplus::Image*>(this, "GetLogoBitmapMainFrame", NULL);
}

Gdiplus::Image* CLogoDLL::GetLogoBitmapAboutDlg() const
{
    return Rufe<Gdiplus::Image*>(this, "GetLogoBitmapAboutDlg", NULL);
}

Gdiplus::Image* CLogoDLL::GetLogoBitmapPrintDoc() const
{
    return Rufe<Gdiplus::Image*>(this, "GetLogoBitmapPrintDoc", NULL);
}

int CLogoDLL::SetLanguage(int nLanguage) const
{
    typedef int(__cdecl * PFN)(int);
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(GetExport("SetLanguage")));
    return pfn != NULL ? pfn(nLanguage) : 0;
}

// Calls a text export. The library builds its string in the storage given
// here with its own copy of the string class: its empty text is the library's
// own static block, which the program's string class would free. So the
// program takes a copy of the characters and destroys the library's object
// only when it holds characters (a block on the process heap both share).
static CString RufeText(const CLogoDLL* pDLL, LPCSTR pszName)
{
    typedef CString(__cdecl * PFN)();
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(pDLL->GetExport(pszName)));
    if (pfn == NULL)
        return CString();
    alignas(CString) unsigned char abErgebnis[sizeof(CString)];
    CString* pErgebnis = new (abErgebnis) CString(pfn());
    CString strText((LPCSTR)*pErgebnis, pErgebnis->GetLength());
    if (pErgebnis->GetLength() > 0)
        pErgebnis->~CString();
    return strText;
}

CString CLogoDLL::GetHerstellerText() const
{
    return RufeText(this, "GetHerstellerText");
}

CString CLogoDLL::GetFirmenAnschrift() const
{
    return RufeText(this, "GetFirmenAnschrift");
}

CString CLogoDLL::GetInternetAdresse() const
{
    return RufeText(this, "GetInternetAdresse");
}

CString CLogoDLL::GetEMailAdresse() const
{
    return RufeText(this, "GetEMailAdresse");
}

const CDynamicArray<CLogoDLL::_ENUM_CANTYP>* CLogoDLL::GetAvailableCanTyps() const
{
    const CDynamicArray<_ENUM_CANTYP>* p = Rufe<const CDynamicArray<_ENUM_CANTYP>*>(this, "GetAvailableCanTyps", NULL);
    return p != NULL ? p : &m_daCanTypen;
}

int CLogoDLL::GetDefaultCanTyp() const
{
    return Rufe<int>(this, "GetDefaultCanTyp", m_nDefaultCanTyp);
}
