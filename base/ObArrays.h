// Object-pointer arrays of the program: CSortableObArray sorts itself with a
// caller's comparison, CExObArray stores and loads its objects through an
// archive and steps the progress bar of the load/save dialog while doing so.
#pragma once

#include <afx.h>
#include <afxcoll.h>

class CWnd;

// Comparison for CSortableObArray::Sort: negative when pFirst must come
// before pSecond.
typedef int (*PFNOBARRAYCOMPARE)(CObject* pFirst, CObject* pSecond, DWORD_PTR dwUser);

// The array does not own the objects its slots point to.
class CSortableObArray : public CObArray
{
    DECLARE_DYNAMIC(CSortableObArray)

public:
    CSortableObArray();
    ~CSortableObArray() override;

    // Shell sort with the gaps ..., 40, 13, 4, 1. Returns TRUE when any two
    // elements were exchanged. Not stable.
    BOOL Sort(PFNOBARRAYCOMPARE pfnCompare, DWORD_PTR dwUser);
};

class CExObArray : public CSortableObArray
{
    DECLARE_SERIAL(CExObArray)

public:
    CExObArray();
    ~CExObArray() override;

    void Serialize(CArchive& ar) override;

    // Drive the progress bar of the open load/save dialog; nothing happens
    // while no such dialog exists.
    static void SetProgressRange(INT_PTR nCount);
    static void StepProgress();
};

// The load/save progress dialog that is open, or NULL. Its progress bar is
// the child control LOADSAVE_PROGRESS_ID. Set and cleared by the document
// around loading and saving.
extern CWnd* g_pLoadSaveDlg;
const int LOADSAVE_PROGRESS_ID = 1031;
