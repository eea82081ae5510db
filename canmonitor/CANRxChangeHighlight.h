// Change highlighting of the per-identifier list: for each drawn row the texts
// of the data and ASCII columns when first drawn and a mask of the non-blank
// characters that have changed since. The receive view draws from it.
#pragma once

#include <afx.h>
#include <vector>
#include "canmonitor/CANMonitorRxMessageListe.h"

struct _STRUCT_CUSTOM_DRAW
{
    int nItem;        // row of the per-identifier list
    CString strData;  // data column when last drawn
    DWORD nMaskData;  // bit k: the k-th non-blank character has changed
    CString strAscii; // ASCII column when last drawn
    DWORD nMaskAscii;

    _STRUCT_CUSTOM_DRAW() : nItem(0), nMaskData(0), nMaskAscii(0) {}
};

// Character positions of the k-th non-blank character of a cell text.
extern const int g_aHighlightPosHexData[16]; // "%02X " per byte: 3i, 3i+1
extern const int g_aHighlightPosDecData[24]; // "%03d " per byte: 4i, 4i+1, 4i+2
extern const int g_aHighlightPosAscii[8];    // 0..7

// Marks in nMask every non-blank character of strNew that differs from strOld
// (or lies beyond it); bits already set stay set.
void UpdateChangeMask(const CString& strOld, const CString& strNew, DWORD& nMask);

// The rows a highlight is drawn for: not the overrun row, not remote frames.
BOOL IsHighlightRow(const CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_OVERWRITE& row);

class CCANRxChangeHighlight
{
public:
    // First record of the row, or null.
    _STRUCT_CUSTOM_DRAW* Find(int nItem);
    // A row drawn for the first time is only recorded (result FALSE); a row
    // drawn before gets its masks updated and its texts replaced (TRUE).
    BOOL Track(int nItem, const CString& strData, const CString& strAscii);
    // Only the data column (or only the ASCII column) of a known row.
    void UpdateData(_STRUCT_CUSTOM_DRAW& record, const CString& strData);
    void UpdateAscii(_STRUCT_CUSTOM_DRAW& record, const CString& strAscii);
    void RemoveAll() { m_arr.clear(); }
    int GetSize() const { return (int)m_arr.size(); }

private:
    std::vector<_STRUCT_CUSTOM_DRAW> m_arr;
};
