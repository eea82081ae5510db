#include "base/ObArrays.h"

#include <afxwin.h>
#include <commctrl.h>

#include <climits>

CWnd* g_pLoadSaveDlg = NULL;

IMPLEMENT_DYNAMIC(CSortableObArray, CObArray)

CSortableObArray::CSortableObArray()
{}

CSortableObArray::~CSortableObArray()
{}

BOOL CSortableObArray::Sort(PFNOBARRAYCOMPARE pfnCompare, DWORD_PTR dwUser)
{
    ASSERT(pfnCompare != NULL);
    const INT_PTR nCount = GetSize();
    if (pfnCompare == NULL || nCount < 2)
        return FALSE;

    INT_PTR h = 1;
    while (h <= nCount)
        h = 3 * h + 1;

    BOOL bExchanged = FALSE;
    CObject** pData = GetData();
    while (h > 2) {
        h /= 3;
        for (INT_PTR i = h; i < nCount; i++) {
            for (INT_PTR j = i - h; j >= 0; j -= h) {
                if (pfnCompare(pData[j + h], pData[j], dwUser) >= 0)
                    break;
                CObject* pTemp = pData[j];
                pData[j] = pData[j + h];
                pData[j + h] = pTemp;
                bExchanged = TRUE;
            }
        }
    }
    return bExchanged;
}

IMPLEMENT_SERIAL(CExObArray, CSortableObArray, VERSIONABLE_SCHEMA | 4)

CExObArray::CExObArray()
{}

CExObArray::~CExObArray()
{}

void CExObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const INT_PTR nCount = GetSize();
        SetProgressRange(nCount);
        ar.WriteCount(static_cast<DWORD_PTR>(nCount));
        for (INT_PTR i = 0; i < nCount; i++) {
            ar << GetAt(i);
            StepProgress();
        }
    } else {
        // (UINT)-1: no schema known for this object (serialised directly or
        // the schema already taken by a derived class).
        const UINT nSchema = ar.GetObjectSchema();
        if (nSchema != static_cast<UINT>(-1) && nSchema > 4)
            AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);

        const DWORD_PTR nCount = ar.ReadCount();
        if (nCount > static_cast<DWORD_PTR>(INT_MAX))
            AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        // Slots are filled as the objects arrive, so a corrupt count ends in
        // an archive error at the end of the data instead of a huge allocation.
        if (GetSize() > static_cast<INT_PTR>(nCount))
            SetSize(static_cast<INT_PTR>(nCount));
        SetProgressRange(static_cast<INT_PTR>(nCount));
        for (INT_PTR i = 0; i < static_cast<INT_PTR>(nCount); i++) {
            CObject* pObject = NULL;
            ar >> pObject;
            SetAtGrow(i, pObject);
            StepProgress();
        }
    }
}

static HWND LoadSaveProgressBar()
{
    CWnd* pDlg = g_pLoadSaveDlg;
    if (pDlg == NULL)
        return NULL;
    HWND hDlg = pDlg->GetSafeHwnd();
    if (hDlg == NULL || !::IsWindow(hDlg))
        return NULL;
    return ::GetDlgItem(hDlg, LOADSAVE_PROGRESS_ID);
}

void CExObArray::SetProgressRange(INT_PTR nCount)
{
    HWND hBar = LoadSaveProgressBar();
    if (hBar != NULL)
        ::SendMessage(hBar, PBM_SETRANGE32, 0, static_cast<LPARAM>(std::min<INT_PTR>(nCount, INT_MAX)));
}

void CExObArray::StepProgress()
{
    HWND hBar = LoadSaveProgressBar();
    if (hBar != NULL)
        ::SendMessage(hBar, PBM_STEPIT, 0, 0);
}
