// Optional libraries loaded at run time: the base that loads and frees one,
// and the loader of the additional baud rates.
#pragma once

#include <afx.h>
#include "base/DynamicArray.h"

class CDynamicDLL
{
public:
    enum
    {
        STATE_LOADED = 0,
        STATE_FAILED = 1,
        STATE_NOT_LOADED = 3
    };

    explicit CDynamicDLL(LPCSTR pszFileName);
    virtual ~CDynamicDLL();

    // Loads the library from the program's own folder (full path, never
    // through the search path). TRUE when loaded; no message on failure.
    virtual BOOL Load();
    // Frees a held library; does nothing when none is held.
    virtual void Free();

    int GetState() const { return m_nState; }
    CString GetFileName() const { return m_strFileName; }
    HINSTANCE GetHandle() const { return m_hInstance; }
    // An export of the held library, looked up afresh; NULL when not loaded or missing.
    FARPROC GetExport(LPCSTR pszName) const;

    // Full path of a file in the folder of the running program.
    static CString GetProgrammPfad(LPCSTR pszFileName);

protected:
    int m_nState;
    CString m_strFileName;
    HINSTANCE m_hInstance;
};

struct _STRUCT_BAUDRATE_ENTRY;

class CAdditionalBaudratesDLL : public CDynamicDLL
{
public:
    explicit CAdditionalBaudratesDLL(LPCSTR pszFileName = "VELKAdditionalBaudrates.dll");
    ~CAdditionalBaudratesDLL() override;

    // The library's table "m_daAdditionalBaudrates" (read only), or NULL.
    const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* GetAdditionalBaudrates() const;
};
