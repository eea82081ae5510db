/*
 * Keeps an ordered list of sort keys, merges new keys into it and streams it to an archive.
 * Position carries meaning: comparison is position by position, and a merge leaves known columns
 * in their place while new ones go to the end. In the archive a count comes first, then each entry
 * writes its own fields.
 */
#include "toolkit/controls/ExtListCtrlDataSortOrder.h"
#include "toolkit/core/ExtGlobalOrder.h"

IMPLEMENT_SERIAL_PRIORITY(CExtListCtrlDataSortOrder, CObject, 0, EXT_GLOBAL_PRIORITY(EXT_GP_SORT_ORDER_CLASS, 0))

void CExtListCtrlDataSortOrder::COLUMN_INFO::Serialize(CArchive& ar)
{
    // LONG and BYTE fix the stored widths, so reading must use the same types in the same order.
    if (ar.IsStoring()) {
        ar << (LONG)m_nColNo;
        ar << (BYTE)(m_bAscending ? 1 : 0);
    } else {
        LONG nColNo = 0;
        BYTE nDir = 0;
        ar >> nColNo;
        ar >> nDir;
        m_nColNo = (int)nColNo;
        // Only the lowest bit decides the direction.
        m_bAscending = (nDir & 1) != 0;
    }
}

CExtListCtrlDataSortOrder& CExtListCtrlDataSortOrder::operator=(const CExtListCtrlDataSortOrder& other)
{
    if (this != &other)
        m_arrItems.Copy(other.m_arrItems);
    return *this;
}

bool CExtListCtrlDataSortOrder::operator==(const CExtListCtrlDataSortOrder& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    // The order of keys counts: columns 1, 2 are not equal to columns 2, 1.
    for (int i = 0; i < GetCount(); i++)
        if (m_arrItems[i] != other.m_arrItems[i])
            return false;
    return true;
}

int CExtListCtrlDataSortOrder::FindColumn(int nColNo) const
{
    for (int i = 0; i < GetCount(); i++)
        if (m_arrItems[i].m_nColNo == nColNo)
            return i;
    return -1;
}

void CExtListCtrlDataSortOrder::Update(const CExtListCtrlDataSortOrder& other, bool bInvert)
{
    // With no keys yet the other order is taken over unchanged and bInvert has no effect.
    if (IsEmpty()) {
        *this = other;
        return;
    }
    // Example with bInvert: own keys 2 up, 5 up merged with 5 up, 7 down give 2 up, 5 down, 7
    // down. Without bInvert, column 5 would take the incoming direction.
    for (int i = 0; i < other.GetCount(); i++) {
        const COLUMN_INFO& ci = other.m_arrItems[i];
        int n = FindColumn(ci.m_nColNo);
        if (n < 0) {
            m_arrItems.Add(ci);
            continue;
        }
        COLUMN_INFO& own = m_arrItems[n];
        if (bInvert)
            own.m_bAscending = !own.m_bAscending;
        else
            own.m_bAscending = ci.m_bAscending;
    }
}

void CExtListCtrlDataSortOrder::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (DWORD)GetCount();
        for (int i = 0; i < GetCount(); i++)
            m_arrItems[i].Serialize(ar);
    } else {
        // Loading appends, so the old keys must go first.
        Empty();
        DWORD nCount = 0;
        ar >> nCount;
        for (DWORD i = 0; i < nCount; i++) {
            COLUMN_INFO ci;
            ci.Serialize(ar);
            m_arrItems.Add(ci);
        }
    }
}
