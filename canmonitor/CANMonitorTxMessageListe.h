// Transmit list of the CAN monitor (".cmt"): entries sent once or repeatedly,
// identifier rules with shared identifier names, the tester's cyclic slots,
// and the 21-byte transmit record built from an entry.
#pragma once

#include <afx.h>
#include <vector>

// An entry as handed in and out of the list.
struct _STRUCT_CANTX_ENTRY
{
    DWORD nEntryID;
    CString strIDName;
    CString strDescription;
    int nMode;        // 0 one-time, 1 repeated
    WORD nCycleTime;  // ms
    WORD nCount;      // 0 = continuous
    BYTE nDeviceSlot; // tester's cyclic slot 0..15, 255 = none (not stored)
    int nIDType;      // 0 standard, 1 extended
    DWORD nID;
    int bRTR;
    BYTE nDLC; // 0..8
    BYTE abData[8];
};

// The element of the list (same fields; the strings are owned by the element).
struct _STRUCT_CANTX_ENTRY_INTERN : _STRUCT_CANTX_ENTRY
{};

#pragma pack(push, 1)

// Payload of the send, add-cyclic and remove-cyclic requests (little-endian).
struct STRUCT_CANTX_RECORD
{
    DWORD nEntryID;
    WORD nCycleTime; // ms for a repeated entry, else 0
    WORD nCount;
    BYTE bFrameInfo;  // bit 7 extended, bit 6 RTR, bits 3..0 DLC
    BYTE abFrame[12]; // identifier in the transmit-buffer layout, then the data
};

// Reply to the cyclic commands, in a 21-byte pool block.
struct STRUCT_CANTX_CYCLIC_REPLY
{
    DWORD nEntryID;
    BYTE nSlot; // 255 after remove-cyclic
};

#pragma pack(pop)

static_assert(sizeof(STRUCT_CANTX_RECORD) == 21);
static_assert(sizeof(STRUCT_CANTX_CYCLIC_REPLY) == 5);

const BYTE CANTX_SLOT_NONE = 255;

// A new entry: mode 0, cycle time 500 ms, count 0, no slot, standard identifier 0.
void CANTxInitEntry(_STRUCT_CANTX_ENTRY& entry, DWORD nEntryID);

class CCANMonitorTxMessageListe : public CObject
{
    DECLARE_SERIAL(CCANMonitorTxMessageListe)

public:
    CCANMonitorTxMessageListe();
    ~CCANMonitorTxMessageListe() override;

    void Serialize(CArchive& ar) override;

    int GetCount() const { return (int)m_aEntries.size(); }
    BOOL GetEntry(int nIndex, _STRUCT_CANTX_ENTRY& entry) const;
    void InsertEntry(int nIndex, const _STRUCT_CANTX_ENTRY& entry);
    BOOL RemoveEntry(int nIndex);
    void RemoveAll();
    DWORD GetNextEntryID() const;

    BOOL SetDescription(int nIndex, LPCTSTR lpsz);
    BOOL SetMode(int nIndex, int nMode);
    BOOL SetCycleTime(int nIndex, WORD nCycleTime);
    BOOL SetCount(int nIndex, WORD nCount);
    BOOL SetRTR(int nIndex, int bRTR);
    BOOL SetDLC(int nIndex, BYTE nDLC);
    BOOL SetData(int nIndex, BYTE nDLC, const BYTE* pData);
    BOOL SetIDName(int nIndex, LPCTSTR lpsz);
    BOOL SetID(int nIndex, DWORD nID);
    BOOL SetIDType(int nIndex, int nIDType);

    BOOL IsIDHex() const { return m_bIDHex; }
    BOOL IsDataHex() const { return m_bDataHex; }
    BOOL SetIDHex(BOOL b);
    BOOL SetDataHex(BOOL b);

    // The entry's slot is 0..15 and that slot runs on the tester (its bit in the
    // model's 16-bit mask of running cyclic slots).
    BOOL IsCyclicActive(int nIndex) const;
    void SetDeviceSlot(const STRUCT_CANTX_CYCLIC_REPLY* pReply);
    BOOL ClearDeviceSlot(int nIndex);

    CString FormatData(const _STRUCT_CANTX_ENTRY& entry) const;
    static STRUCT_CANTX_RECORD MakeTransmitRecord(const _STRUCT_CANTX_ENTRY& entry);

    BOOL IsOlderVersion() const { return m_bOlderVersion; }

protected:
    // The model's mask of running cyclic slots; 0 without a model or while the
    // tester reports no monitor state.
    static WORD GetCyclicSlotMask();
    void ApplySharedName(size_t nIndex);
    BOOL IsValid(int nIndex) const { return nIndex >= 0 && nIndex < GetCount(); }

    std::vector<_STRUCT_CANTX_ENTRY_INTERN> m_aEntries;
    BOOL m_bIDHex;
    BOOL m_bDataHex;
    BOOL m_bOlderVersion;
};

// Data object of a transmit document.
class CCANMonitorTxDocDaten : public CObject
{
    DECLARE_SERIAL(CCANMonitorTxDocDaten)

public:
    CCANMonitorTxDocDaten();
    ~CCANMonitorTxDocDaten() override;

    void Serialize(CArchive& ar) override;
    virtual void Reset();

    BOOL IsOlderVersion() const { return m_bOlderVersion; }

    CCANMonitorTxMessageListe* m_pListe;
    _STRUCT_CANTX_ENTRY m_Entry; // entry about to be transmitted; never stored

protected:
    BOOL m_bOlderVersion;
};
