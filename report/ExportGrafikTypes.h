// Image file types of the graphics export with the type chosen last.
#pragma once

#include <afx.h>
#include <afxtempl.h>

struct _STRUCT_EXPORT_GRAFIK_TYP
{
    CString strBeschreibung;
    CString strErweiterung; // ".bmp"
};

class CExportGrafikTypes : public CArray<_STRUCT_EXPORT_GRAFIK_TYP, const _STRUCT_EXPORT_GRAFIK_TYP&>
{
public:
    // One entry of the list (declared beside the class, which is an array of it).
    typedef ::_STRUCT_EXPORT_GRAFIK_TYP _STRUCT_EXPORT_GRAFIK_TYP;

    // Built from the filter text of string nID ("description|pattern|..."),
    // the current type from "Options"/"GrafikExportTyp" (default: the first).
    explicit CExportGrafikTypes(UINT nID);
    // Builds from a filter text directly.
    explicit CExportGrafikTypes(const CString& strFilter, BOOL bProfil);
    ~CExportGrafikTypes();

    int GetCount() const { return static_cast<int>(GetSize()); }
    _STRUCT_EXPORT_GRAFIK_TYP GetAt(int nIndex) const;
    int GetCurrentIndex() const;
    void SetCurrent(int nIndex);
    CString GetCurrent() const { return m_strAktuell; }
    CString GetFilter() const { return m_strFilter; }

    // The application's list, which the export sheet offers; set by the
    // application object while it holds the list.
    static CExportGrafikTypes* g_pAppTypen;

protected:
    void Baue(const CString& strFilter);

    CString m_strAktuell;
    CString m_strFilter;
    BOOL m_bProfil;
};
