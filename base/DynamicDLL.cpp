// Loading and freeing of the optional libraries.
#include "base/DynamicDLL.h"

CDynamicDLL::CDynamicDLL(LPCSTR pszFileName)
    : m_nState(STATE_NOT_LOADED), m_strFileName(pszFileName != NULL ? pszFileName : ""), m_hInstance(NULL)
{}

CDynamicDLL::~CDynamicDLL()
{
    CDynamicDLL::Free();
}

CString CDynamicDLL::GetProgrammPfad(LPCSTR pszFileName)
{
    char szPfad[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(NULL, szPfad, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return CString();
    char* pName = strrchr(szPfad, '\\');
    if (pName == NULL)
        return CString();
    pName[1] = 0;
    CString strPfad(szPfad);
    return strPfad + pszFileName;
}

BOOL CDynamicDLL::Load()
{
    Free();
    // Only a plain file name in the program's folder: a library of that name
    // in the current or another folder of the search path is never loaded.
    HINSTANCE hInstance = NULL;
    if (!m_strFileName.IsEmpty() && m_strFileName.FindOneOf("\\/:") < 0) {
        CString strPfad = GetProgrammPfad((LPCTSTR)m_strFileName);
        if (!strPfad.IsEmpty() && ::GetFileAttributesA((LPCTSTR)strPfad) != INVALID_FILE_ATTRIBUTES) {
            UINT nAlt = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
            hInstance = ::LoadLibraryExA((LPCTSTR)strPfad, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
            ::SetErrorMode(nAlt);
        }
    }
    if (hInstance == NULL) {
        m_nState = STATE_FAILED;
        return FALSE;
    }
    m_hInstance = hInstance;
    m_nState = STATE_LOADED;
    return TRUE;
}

void CDynamicDLL::Free()
{
    if (m_hInstance == NULL)
        return;
    ::FreeLibrary(m_hInstance);
    m_hInstance = NULL;
    m_nState = STATE_NOT_LOADED;
}

FARPROC CDynamicDLL::GetExport(LPCSTR pszName) const
{
    return m_hInstance != NULL ? ::GetProcAddress(m_hInstance, pszName) : NULL;
}

/////////////////////////////////////////////////////////////////////////////
// CAdditionalBaudratesDLL

CAdditionalBaudratesDLL::CAdditionalBaudratesDLL(LPCSTR pszFileName) : CDynamicDLL(pszFileName)
{}

CAdditionalBaudratesDLL::~CAdditionalBaudratesDLL()
{}

const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* CAdditionalBaudratesDLL::GetAdditionalBaudrates() const
{
    // A data export: the address is that of the array object.
    FARPROC p = GetExport("m_daAdditionalBaudrates");
    return reinterpret_cast<const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>*>(reinterpret_cast<uintptr_t>(p));
}
