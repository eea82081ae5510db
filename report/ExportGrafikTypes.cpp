/*
 * Splits a filter text of descriptions and patterns, separated by '|', into a list of export types
 * and remembers which one is current. Both constructors work through Baue. The choice is kept as
 * the extension and not as an index, so it can be stored in the application profile: with
 * m_bProfil set, Baue reads it and the destructor writes it back.
 */
#include "report/ExportGrafikTypes.h"

#include <afxwin.h>
#include "base/StringEx.h"

namespace {
const char PROFIL_OPTIONEN[] = "Options";
const char PROFIL_TYP[] = "GrafikExportTyp";
} // namespace

CExportGrafikTypes* CExportGrafikTypes::g_pAppTypen = NULL;

CExportGrafikTypes::CExportGrafikTypes(UINT nID) : m_bProfil(TRUE)
{
    Baue(CStringEx(nID));
}

CExportGrafikTypes::CExportGrafikTypes(const CString& strFilter, BOOL bProfil) : m_bProfil(bProfil)
{
    Baue(strFilter);
}

CExportGrafikTypes::~CExportGrafikTypes()
{
    CWinApp* pApp = AfxGetApp();
    if (m_bProfil && pApp != NULL)
        pApp->WriteProfileString(PROFIL_OPTIONEN, PROFIL_TYP, m_strAktuell);
}

// The types come from the text's first 259 characters; the filter is the whole text.
void CExportGrafikTypes::Baue(const CString& strText)
{
    m_strFilter = strText;
    const CString strFilter = strText.Left(MAX_PATH - 1);
    CStringArray teile;
    int nStart = 0;
    for (int n; (n = strFilter.Find('|', nStart)) >= 0; nStart = n + 1)
        teile.Add(strFilter.Mid(nStart, n - nStart));
    if (nStart < strFilter.GetLength())
        teile.Add(strFilter.Mid(nStart));
    // Parts are taken in pairs, and a last description without a pattern is dropped.
    for (INT_PTR i = 0; i + 1 < teile.GetSize(); i += 2) {
        // The entry for all files names no type of its own.
        if (teile[i].Find("*.*") >= 0)
            continue;
        _STRUCT_EXPORT_GRAFIK_TYP typ;
        typ.strBeschreibung = teile[i];
        // The last four characters of the pattern: "*.bmp" gives ".bmp".
        typ.strErweiterung = teile[i + 1].Right(4);
        Add(typ);
    }
    // The first type is the default if the profile holds no entry.
    const CString strStandard = GetCount() > 0 ? CArray::GetAt(0).strErweiterung : CString();
    CWinApp* pApp = AfxGetApp();
    m_strAktuell =
        (m_bProfil && pApp != NULL) ? pApp->GetProfileString(PROFIL_OPTIONEN, PROFIL_TYP, strStandard) : strStandard;
}

_STRUCT_EXPORT_GRAFIK_TYP CExportGrafikTypes::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return _STRUCT_EXPORT_GRAFIK_TYP();
    return CArray::GetAt(nIndex);
}

int CExportGrafikTypes::GetCurrentIndex() const
{
    for (int i = 0; i < GetCount(); i++)
        if (CArray::GetAt(i).strErweiterung == m_strAktuell)
            return i;
    // Reached when the list is empty or the stored extension is not in it.
    return -1;
}

void CExportGrafikTypes::SetCurrent(int nIndex)
{
    // An index out of range leaves the current choice unchanged.
    if (nIndex >= 0 && nIndex < GetCount())
        m_strAktuell = CArray::GetAt(nIndex).strErweiterung;
}
