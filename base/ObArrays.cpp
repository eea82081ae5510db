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

namespace {

// The bar shows the count, but is told at most every few dozen milliseconds
// (and at the end of the range): a step per element repaints the bar at once
// under Wine, and a project of 20,000 nodes then loaded for more than a minute
// before its window showed. Holding the drawing back (redraw off between
// frames) is not enough: every step still costs the progress control its
// invalidation round trips to the window server, several times the loading of
// the element itself.
const ULONGLONG c_ullProgressIntervall = 30;
INT_PTR s_nProgressPos = 0;
INT_PTR s_nProgressMax = 0;
ULONGLONG s_ullProgressZuletzt = 0;

} // namespace

void CExObArray::SetProgressRange(INT_PTR nCount)
{
    HWND hBar = LoadSaveProgressBar();
    if (hBar == NULL)
        return;
    s_nProgressMax = std::min<INT_PTR>(nCount, INT_MAX);
    ::SendMessage(hBar, PBM_SETRANGE32, 0, static_cast<LPARAM>(s_nProgressMax));
    s_nProgressPos = static_cast<INT_PTR>(::SendMessage(hBar, PBM_GETPOS, 0, 0));
    s_ullProgressZuletzt = ::GetTickCount64();
}

void CExObArray::StepProgress()
{
    if (g_pLoadSaveDlg == NULL)
        return;
    s_nProgressPos++;
    const ULONGLONG ullJetzt = ::GetTickCount64();
    if (s_nProgressPos < s_nProgressMax && ullJetzt - s_ullProgressZuletzt < c_ullProgressIntervall)
        return;
    s_ullProgressZuletzt = ullJetzt;
    HWND hBar = LoadSaveProgressBar();
    if (hBar != NULL)
        ::SendMessage(hBar, PBM_SETPOS, static_cast<WPARAM>(std::min(s_nProgressPos, s_nProgressMax)), 0);
}
