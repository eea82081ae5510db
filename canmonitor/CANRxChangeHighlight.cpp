/*
 * Compares the cell texts of a row with those of its previous drawing and collects the differences
 * as bits. Track is the entry: it looks the row up with Find, records an unknown row, and sends a
 * known one through UpdateData and UpdateAscii, which share UpdateChangeMask. The position tables
 * lead from a bit number back to a character in the cell.
 */
#include <afx.h>
#include "canmonitor/CANRxChangeHighlight.h"

const int g_aHighlightPosHexData[16] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22};
const int g_aHighlightPosDecData[24] = {0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14,
                                        16, 17, 18, 20, 21, 22, 24, 25, 26, 28, 29, 30};
const int g_aHighlightPosAscii[8] = {0, 1, 2, 3, 4, 5, 6, 7};

void UpdateChangeMask(const CString& strOld, const CString& strNew, DWORD& nMask)
{
    // i is the position in the text, k the number of non-blanks before it. Old "01 02 " and new
    // "01 12 " differ at i = 3, where k = 2, so bit 2 is set, and g_aHighlightPosHexData[2] is 3
    // again.
    int k = 0;
    for (int i = 0; i < strNew.GetLength(); ++i) {
        const char ch = strNew[i];
        // The limit on k keeps the shift within the 32 bits of the mask.
        if ((i >= strOld.GetLength() || strOld[i] != ch) && k < 32)
            nMask |= 1u << k;
        if (ch != ' ')
            ++k;
    }
}

BOOL IsHighlightRow(const CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_OVERWRITE& row)
{
    return !row.bOverrun && !row.bRTR;
}

// The pointer goes into the vector, so it is valid only until Track adds a row or RemoveAll runs.
_STRUCT_CUSTOM_DRAW* CCANRxChangeHighlight::Find(int nItem)
{
    for (_STRUCT_CUSTOM_DRAW& r : m_arr) {
        if (r.nItem == nItem)
            return &r;
    }
    return nullptr;
}

void CCANRxChangeHighlight::UpdateData(_STRUCT_CUSTOM_DRAW& record, const CString& strData)
{
    // The mask must be updated first, since it needs the old text that the next line overwrites.
    UpdateChangeMask(record.strData, strData, record.nMaskData);
    record.strData = strData;
}

void CCANRxChangeHighlight::UpdateAscii(_STRUCT_CUSTOM_DRAW& record, const CString& strAscii)
{
    UpdateChangeMask(record.strAscii, strAscii, record.nMaskAscii);
    record.strAscii = strAscii;
}

BOOL CCANRxChangeHighlight::Track(int nItem, const CString& strData, const CString& strAscii)
{
    _STRUCT_CUSTOM_DRAW* p = Find(nItem);
    if (p == nullptr) {
        _STRUCT_CUSTOM_DRAW r;
        r.nItem = nItem;
        r.strData = strData;
        r.strAscii = strAscii;
        m_arr.push_back(r);
        return FALSE;
    }
    UpdateData(*p, strData);
    UpdateAscii(*p, strAscii);
    return TRUE;
}
