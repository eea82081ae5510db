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

// Every element steps the bar, but the bar is drawn only when its filled part
// grows by a pixel column, at most once a frame, and at the end of the range:
// a bar that repaints at each step (as the toolkit's does) took a project of
// 20,000 nodes more than a minute to load under Wine. Between drawings the
// bar's redraw is off, so the steps only move its position.
const ULONGLONG c_ullFrameMs = 30;

struct ProgressPainting
{
    HWND hDlg = NULL;
    HWND hBar = NULL;
    int nPos = 0;
    int nStep = 0;
    int nUpper = 0;
    int nWidth = 0;
    int nColumn = 0; // filled columns when the bar was last drawn
    ULONGLONG ullDrawn = 0;
    bool bRedrawOff = false;
};
ProgressPainting s_painting;

int FilledColumns(int nPos)
{
    return s_painting.nUpper > 0 ? ::MulDiv(s_painting.nWidth, nPos, s_painting.nUpper) : 0;
}

void SetRedraw(HWND hBar, bool bOn)
{
    ::SendMessage(hBar, WM_SETREDRAW, bOn ? TRUE : FALSE, 0);
    s_painting.bRedrawOff = !bOn;
}

// Redraw back on for a bar that a former range left off (an aborted load).
void EndPainting()
{
    if (s_painting.bRedrawOff && ::IsWindow(s_painting.hBar))
        SetRedraw(s_painting.hBar, true);
    s_painting = ProgressPainting();
}

} // namespace

void CExObArray::SetProgressRange(INT_PTR nCount)
{
    EndPainting();
    HWND hBar = LoadSaveProgressBar();
    if (hBar == NULL)
        return;
    s_painting.hDlg = g_pLoadSaveDlg->GetSafeHwnd();
    s_painting.hBar = hBar;
    s_painting.nUpper = static_cast<int>(std::min<INT_PTR>(nCount, INT_MAX));
    ::SendMessage(hBar, PBM_SETRANGE32, 0, static_cast<LPARAM>(s_painting.nUpper));
    s_painting.nPos = static_cast<int>(::SendMessage(hBar, PBM_GETPOS, 0, 0));
    s_painting.nStep = static_cast<int>(::SendMessage(hBar, PBM_GETSTEP, 0, 0));
    RECT rc = {};
    ::GetClientRect(hBar, &rc);
    s_painting.nWidth = rc.right - rc.left;
    s_painting.nColumn = FilledColumns(s_painting.nPos);
    s_painting.ullDrawn = ::GetTickCount64();
}

void CExObArray::StepProgress()
{
    CWnd* pDlg = g_pLoadSaveDlg;
    if (pDlg == NULL)
        return;
    // The bar of the range's dialog is taken as it was (asking the dialog for
    // its child costs a round trip to the window server at each step).
    HWND hDlg = pDlg->GetSafeHwnd();
    HWND hBar = hDlg != NULL && hDlg == s_painting.hDlg && ::IsWindow(s_painting.hBar) ? s_painting.hBar
                                                                                       : LoadSaveProgressBar();
    if (hBar == NULL)
        return;
    if (hBar != s_painting.hBar) {
        // Stepped without a range of its own: every step is drawn.
        ::SendMessage(hBar, PBM_STEPIT, 0, 0);
        return;
    }
    if (!s_painting.bRedrawOff)
        SetRedraw(hBar, false);
    // Straight to the bar's window procedure: the thread's call hooks (the
    // dialog's focus watch) cost more than the step itself under Wine, once
    // for every element.
    const WNDPROC pfnBar = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hBar, GWLP_WNDPROC));
    const int nOld = static_cast<int>(::CallWindowProc(pfnBar, hBar, PBM_STEPIT, 0, 0));
    s_painting.nPos = nOld + s_painting.nStep;
    const int nColumn = FilledColumns(s_painting.nPos);
    const ULONGLONG ullNow = ::GetTickCount64();
    const bool bEnd = s_painting.nPos >= s_painting.nUpper;
    if (!bEnd && (nColumn == s_painting.nColumn || ullNow - s_painting.ullDrawn < c_ullFrameMs))
        return;
    SetRedraw(hBar, true);
    ::RedrawWindow(hBar, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    s_painting.nColumn = nColumn;
    s_painting.ullDrawn = ullNow;
}
