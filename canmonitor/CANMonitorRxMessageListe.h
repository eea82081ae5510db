// The receive store of the CAN monitor: every received frame in a chronological
// list (a ring buffer, so a full list never moves its contents) and one row per
// identifier (with a hash index), the trigger, the cell texts of the receive
// view, the search, the CSV export and the ".cmr" serialisation of the store.
#pragma once

#include <afx.h>
#include <commctrl.h>
#include <vector>
#include "records/MessTypes.h"

// Device CAN record as the receive store reads it (at most 19 bytes): int32
// seconds, uint16 milliseconds, frame information, identifier in the CAN
// controller's receive-buffer layout (2 or 4 bytes), up to 8 data bytes.
const int CANRX_RECORD_MAXSIZE = 19;
const BYTE CANRX_FRAMEINFO_EXTENDED = 0x80;
const BYTE CANRX_FRAMEINFO_RTR = 0x40;
const BYTE CANRX_FRAMEINFO_OVERRUN = 0x20;
const BYTE CANRX_FRAMEINFO_DLC = 0x0F;

// Trigger modes and actions.
const DWORD CANRX_TRIGGER_ID = 2;
const DWORD CANRX_TRIGGER_DATA = 3;
const DWORD CANRX_TRIGGERACTION_STOPRECEIVE = 0;
const DWORD CANRX_TRIGGERACTION_STOPCONTROLLER = 1;

// Pattern byte that matches any data byte (the character 'X').
const BYTE CANRX_WILDCARD = 0x58;

const DWORD CANRX_MAXCOUNT_DEFAULT = 1000;
const DWORD CANRX_MAXCOUNT_LIMIT = 999999;
const int CANRX_OVERWRITE_MAXROWS = 2048;

// Search request of the receive view's find commands.
struct _STRUCT_CANRX_SEARCH
{
    int bFound;
    int bFromSelection;
    int nSearchIn; // 2 = identifier, 3 = data pattern
    int bIDHex;
    int bDataHex;
    int bUpwards;
    int bExtended;
    DWORD nID;
    BYTE nFixedBytes;
    BYTE abPattern[8];
};

class CCANMonitorRxMessageListe : public CObject
{
    DECLARE_SERIAL(CCANMonitorRxMessageListe)

public:
#pragma pack(push, 1)
    // One received frame or one overrun marker (41 bytes, also the file layout).
    struct _STRUCT_CANRX_ENTRY_SCROLL
    {
        DWORD nNumber;
        _STRUCT_ZEITSTEMPEL Zeit;
        _STRUCT_ZEITSTEMPEL Delta; // {-1, 0xFFFF}: first entry of the list
        BOOL bOverrun;
        BOOL bExtended;
        DWORD nID;
        BOOL bRTR;
        BYTE nDLC;
        BYTE abData[8];
    };

    // One row of the per-identifier list (29 bytes, also the file layout).
    struct _STRUCT_CANRX_ENTRY_OVERWRITE
    {
        DWORD nCount;
        BOOL bOverrun;
        BOOL bExtended;
        DWORD nID;
        BOOL bRTR;
        BYTE nDLC;
        BYTE abData[8];
    };

    // Trigger settings (33 bytes, also the file layout).
    struct _STRUCT_CANRX_TRIGGER
    {
        BOOL bEnable;
        DWORD nMode;
        DWORD nAction;
        DWORD nPostCount;
        BOOL bExtended;
        DWORD nID;
        BYTE nPatternBytes;
        BYTE abPattern[8];
    };
#pragma pack(pop)

    // Chronological list: a ring of entries. Row 0 is the oldest entry;
    // removing it and appending a new one moves nothing.
    class CScrollRing
    {
    public:
        CScrollRing() = default;
        ~CScrollRing();
        CScrollRing(const CScrollRing&) = delete;
        CScrollRing& operator=(const CScrollRing&) = delete;

        int GetSize() const { return m_nCount; }
        int GetCapacity() const { return m_nCapacity; }
        const _STRUCT_CANRX_ENTRY_SCROLL& operator[](int nRow) const
        {
            int n = m_nHead + nRow;
            if (n >= m_nCapacity)
                n -= m_nCapacity;
            return m_pData[n];
        }
        const _STRUCT_CANRX_ENTRY_SCROLL& GetLast() const { return (*this)[m_nCount - 1]; }

        // Room for one more entry, growing the ring up to nLimit entries (at
        // least one more than now). FALSE when the ring is full and cannot grow.
        BOOL MakeRoom(DWORD nLimit);
        // Appends; room must have been made. Returns the new row.
        int Add(const _STRUCT_CANRX_ENTRY_SCROLL& entry);
        void RemoveHead();
        void RemoveAll(); // also frees the memory

    private:
        BOOL Grow(int nNewCapacity);

        _STRUCT_CANRX_ENTRY_SCROLL* m_pData = nullptr;
        int m_nCapacity = 0;
        int m_nHead = 0;
        int m_nCount = 0;
    };

    // Per-identifier list with an index from key (overrun flag, identifier
    // type, identifier) to the first row with that key.
    class COverwriteList
    {
    public:
        int GetSize() const { return (int)m_aRows.size(); }
        const _STRUCT_CANRX_ENTRY_OVERWRITE& operator[](int nRow) const { return m_aRows[(size_t)nRow]; }
        _STRUCT_CANRX_ENTRY_OVERWRITE& operator[](int nRow) { return m_aRows[(size_t)nRow]; }
        // First row with the key, or -1.
        int Find(BOOL bOverrun, BOOL bExtended, DWORD nID) const;
        // Appends the row (no limit); returns its index.
        int Add(const _STRUCT_CANRX_ENTRY_OVERWRITE& row);
        void RemoveAll();

    private:
        static DWORD Hash(BOOL bOverrun, BOOL bExtended, DWORD nID);
        void Rehash(size_t nSlots);

        std::vector<_STRUCT_CANRX_ENTRY_OVERWRITE> m_aRows;
        std::vector<int> m_aSlots; // row index or -1; size is a power of two
    };

public:
    CCANMonitorRxMessageListe();
    ~CCANMonitorRxMessageListe() override;

    void Serialize(CArchive& ar) override;

    // Appends one device record (an all-zero time means an overrun marker) and
    // returns its row in the chronological list. With pStop the trigger is
    // evaluated; *pStop becomes TRUE when the post-trigger frames are complete.
    int AddMessage(const BYTE* pRecord, BOOL* pStop);
    void Clear();
    void Reset();

    void GetTrigger(_STRUCT_CANRX_TRIGGER* pTrigger) const;
    BOOL SetTrigger(const _STRUCT_CANRX_TRIGGER* pTrigger);
    void RearmTrigger(BOOL bForce);
    int GetTriggerIndex() const
    {
        return m_nTriggerIndex;
    }
    int GetPostTriggerCount() const
    {
        return m_nPostTriggerCount;
    }

    DWORD GetMaxCount() const
    {
        return m_nMaxCount;
    }
    BOOL SetMaxCount(DWORD nMaxCount);
    int GetViewMode() const
    {
        return m_nViewMode;
    }
    BOOL SetViewMode(int nViewMode);
    BOOL IsTimeStampRelativ() const
    {
        return m_bTimeStampRelativ;
    }
    BOOL SetTimeStampRelativ(BOOL b);
    BOOL IsCANIDHex() const
    {
        return m_bCANIDHex;
    }
    BOOL SetCANIDHex(BOOL b);
    BOOL IsDataHex() const
    {
        return m_bDataHex;
    }
    BOOL SetDataHex(BOOL b);

    BOOL GetScrollEntry(int n, _STRUCT_CANRX_ENTRY_SCROLL* pEntry) const;
    BOOL GetOverwriteEntry(int n, _STRUCT_CANRX_ENTRY_OVERWRITE* pEntry) const;
    int GetScrollCount() const
    {
        return m_aScroll.GetSize();
    }
    int GetOverwriteCount() const
    {
        return m_aOverwrite.GetSize();
    }
    DWORD GetNextNumber() const
    {
        return m_nNextNumber;
    }
    // Older schema read by the last Serialize (the document then asks before saving).
    BOOL IsOlderVersion() const
    {
        return m_bOlderVersion;
    }

    // Receive view (owner-data list).
    int GetItemCount() const;
    void GetDispInfo(NMLVDISPINFOA* pDispInfo) const;
    int FindItem(const NMLVFINDITEMA* pFindInfo) const;
    CString GetCellText(int nItem, int nSubItem) const;

    CString FormatDataAscii(BYTE nDLC, const BYTE* pData) const;
    CString FormatData(BOOL bRTR, BYTE nDLC, const BYTE* pData) const;
    CString FormatNumber(DWORD nValue, int nMode, DWORD nHighest) const;
    CString FormatID(BOOL bExtended, DWORD nID) const;

    // CSV export of the list of the current view mode.
    BOOL ExportCSV(LPCTSTR lpszPath);
    void WriteString(LPCTSTR lpsz);

protected:
    void UpdateOverwriteList(const _STRUCT_CANRX_ENTRY_SCROLL& entry);
    BOOL IsTriggerMatch(const _STRUCT_CANRX_ENTRY_SCROLL& entry) const;
    void WriteCSVLines();

    CScrollRing m_aScroll;
    COverwriteList m_aOverwrite;
    int m_nViewMode;
    BOOL m_bTimeStampRelativ;
    BOOL m_bCANIDHex;
    BOOL m_bDataHex;
    _STRUCT_CANRX_TRIGGER m_Trigger;
    int m_nTriggerIndex;
    int m_nPostTriggerCount;
    DWORD m_nMaxCount;
    DWORD m_nNextNumber;
    CFile m_fileCSV;
    BOOL m_bOlderVersion;
};

static_assert(sizeof(CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_SCROLL) == 41);
static_assert(sizeof(CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_OVERWRITE) == 29);
static_assert(sizeof(CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER) == 33);
