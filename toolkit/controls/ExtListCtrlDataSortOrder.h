// Sort description of a list: columns with directions, the first entry is the
// primary key. Shared by the header (sort arrows) and the list (row order).
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CExtListCtrlDataSortOrder : public CObject
{
    DECLARE_SERIAL(CExtListCtrlDataSortOrder)
public:
    struct COLUMN_INFO
    {
        int m_nColNo;
        bool m_bAscending;
        COLUMN_INFO(int nColNo = -1, bool bAscending = true) : m_nColNo(nColNo), m_bAscending(bAscending) {}
        void Serialize(CArchive& ar);
        bool operator==(const COLUMN_INFO& other) const
        {
            return m_nColNo == other.m_nColNo && m_bAscending == other.m_bAscending;
        }
        bool operator!=(const COLUMN_INFO& other) const { return !(*this == other); }
        // By column, then descending before ascending.
        bool operator<(const COLUMN_INFO& other) const
        {
            if (m_nColNo != other.m_nColNo)
                return m_nColNo < other.m_nColNo;
            return !m_bAscending && other.m_bAscending;
        }
    };

    CArray<COLUMN_INFO, const COLUMN_INFO&> m_arrItems;

    CExtListCtrlDataSortOrder() {}
    CExtListCtrlDataSortOrder(const CExtListCtrlDataSortOrder& other) : CObject() { *this = other; }
    CExtListCtrlDataSortOrder& operator=(const CExtListCtrlDataSortOrder& other);
    bool operator==(const CExtListCtrlDataSortOrder& other) const;

    bool IsEmpty() const { return m_arrItems.GetSize() == 0; }
    void Empty() { m_arrItems.RemoveAll(); }
    int GetCount() const { return (int)m_arrItems.GetSize(); }
    int FindColumn(int nColNo) const;
    void Update(const CExtListCtrlDataSortOrder& other, bool bInvert);
    void Serialize(CArchive& ar) override;
};
