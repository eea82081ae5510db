/*
 * Keeps received CAN messages in two forms at once: a ring of single entries in arrival order, and
 * a table with one row per identifier that counts repeats. AddMessage decodes a raw record, puts
 * it in the ring, passes the same entry to the table and then works the trigger, which can ask the
 * caller to stop. The view mode picks which form GetItemCount, GetCellText, FindItem and the CSV
 * export work on, so a row number only has meaning together with it. Display settings live in the
 * profile; contents, maximum and trigger go through Serialize.
 */
#include <afx.h>
#include "canmonitor/CANMonitorRxMessageListe.h"
#include "canmonitor/CANMonitorStrings.h"
#include "canmonitor/CANMonitorUtil.h"
#include "model/MessObjekt.h"
#include <climits>

// VERSIONABLE_SCHEMA lets the archive hand over objects with another schema number instead of
// refusing them, so that Serialize can read schema 1 itself. The number here and SCHEMA_CURRENT
// have to be raised together.
IMPLEMENT_SERIAL(CCANMonitorRxMessageListe, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

// The section and key names are where users' saved settings are found; a renamed key falls back to
// the default given in the constructor.
const LPCTSTR PROFILE_SECTION = "CANMonitor";
const LPCTSTR PROFILE_VIEWMODE = "CANMonitorRxViewMode";
const LPCTSTR PROFILE_TIMESTAMPRELATIV = "CANMonitorRxTimeStampRelativ";
const LPCTSTR PROFILE_CANIDHEX = "CANMonitorRxCANIDHex";
const LPCTSTR PROFILE_DATAHEX = "CANMonitorRxDataHex";

const UINT SCHEMA_CURRENT = 2;
const int RING_MIN_GROWTH = 1024;
const int INDEX_MIN_SLOTS = 4096; // twice the row limit of the per-identifier list

CString LoadText(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CScrollRing

CCANMonitorRxMessageListe::CScrollRing::~CScrollRing()
{
    delete[] m_pData;
}

// Moves the entries into a larger block and straightens them so that the oldest is at index 0.
// With capacity 4, head 3 and count 4, one entry is copied from slot 3 and then three from slots 0
// to 2. If the allocation fails, the old block and its contents stay as they were.
BOOL CCANMonitorRxMessageListe::CScrollRing::Grow(int nNewCapacity)
{
    _STRUCT_CANRX_ENTRY_SCROLL* pNew = new (std::nothrow) _STRUCT_CANRX_ENTRY_SCROLL[(size_t)nNewCapacity];
    if (pNew == nullptr)
        return FALSE;
    // The old contents in row order, oldest first.
    const int nFirstPart = std::min(m_nCount, m_nCapacity - m_nHead);
    if (nFirstPart > 0)
        memcpy(pNew, m_pData + m_nHead, (size_t)nFirstPart * sizeof(_STRUCT_CANRX_ENTRY_SCROLL));
    if (m_nCount > nFirstPart)
        memcpy(pNew + nFirstPart, m_pData, (size_t)(m_nCount - nFirstPart) * sizeof(_STRUCT_CANRX_ENTRY_SCROLL));
    delete[] m_pData;
    m_pData = pNew;
    m_nCapacity = nNewCapacity;
    m_nHead = 0;
    return TRUE;
}

// Makes sure that one more entry fits; FALSE means that the ring can't grow, with its contents
// unchanged. For a limit of 3000 the capacity goes 1024, 2048, 3000.
BOOL CCANMonitorRxMessageListe::CScrollRing::MakeRoom(DWORD nLimit)
{
    if (m_nCount < m_nCapacity)
        return TRUE;
    // Keeps the size of the block in bytes within the range of an int.
    const LONGLONG nMaxEntries = INT_MAX / (LONGLONG)sizeof(_STRUCT_CANRX_ENTRY_SCROLL);
    if (m_nCount >= nMaxEntries)
        return FALSE;
    // Doubling, but never beyond the limit, so a full list holds exactly its maximum.
    LONGLONG nNew = std::max<LONGLONG>((LONGLONG)m_nCapacity * 2, RING_MIN_GROWTH);
    // The count plus one wins when the limit is not above the present count, so a successful call
    // gives room for at least one entry whatever the limit.
    nNew = std::min<LONGLONG>(nNew, std::max<LONGLONG>((LONGLONG)nLimit, (LONGLONG)m_nCount + 1));
    nNew = std::min(nNew, nMaxEntries);
    return Grow((int)nNew);
}

// Needs a free slot, which the caller gets from MakeRoom or RemoveHead. Head and count are both
// below the capacity, so one subtraction is enough to wrap: capacity 1024, head 1000 and count 100
// give slot 76. The result is the row number, counted from the oldest entry.
int CCANMonitorRxMessageListe::CScrollRing::Add(const _STRUCT_CANRX_ENTRY_SCROLL& entry)
{
    ASSERT(m_nCount < m_nCapacity);
    int n = m_nHead + m_nCount;
    if (n >= m_nCapacity)
        n -= m_nCapacity;
    m_pData[n] = entry;
    return m_nCount++;
}

// Only the head moves, so no entry is copied and the block keeps its size. Every remaining row
// number drops by one, which is why AddMessage shifts the trigger row along.
void CCANMonitorRxMessageListe::CScrollRing::RemoveHead()
{
    if (m_nCount == 0)
        return;
    if (++m_nHead == m_nCapacity)
        m_nHead = 0;
    --m_nCount;
}

void CCANMonitorRxMessageListe::CScrollRing::RemoveAll()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nCapacity = 0;
    m_nHead = 0;
    m_nCount = 0;
}

/////////////////////////////////////////////////////////////////////////////
// COverwriteList

DWORD CCANMonitorRxMessageListe::COverwriteList::Hash(BOOL bOverrun, BOOL bExtended, DWORD nID)
{
    // The three key parts are mixed into one number. The shifts bring the high bits down, because
    // the callers mask off everything but the low bits.
    DWORD h = nID * 0x9E3779B1u;
    h ^= (DWORD)bExtended * 0x85EBCA6Bu;
    h ^= (DWORD)bOverrun * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

// Walks on from the hashed slot until the key or an empty slot turns up. The loop ends because Add
// keeps at least half the slots empty. Single rows are never taken out, so an empty slot proves
// that the key is absent.
int CCANMonitorRxMessageListe::COverwriteList::Find(BOOL bOverrun, BOOL bExtended, DWORD nID) const
{
    if (m_aSlots.empty())
        return -1;
    const size_t nMask = m_aSlots.size() - 1;
    for (size_t i = Hash(bOverrun, bExtended, nID) & nMask;; i = (i + 1) & nMask) {
        const int nRow = m_aSlots[i];
        if (nRow < 0)
            return -1;
        const _STRUCT_CANRX_ENTRY_OVERWRITE& row = m_aRows[(size_t)nRow];
        if (row.nID == nID && row.bExtended == bExtended && row.bOverrun == bOverrun)
            return nRow;
    }
}

// Rebuilds the index from the rows. The slot count must be a power of two, as the mask is the
// count minus one, and larger than the number of rows, or the search for an empty slot would not
// end.
void CCANMonitorRxMessageListe::COverwriteList::Rehash(size_t nSlots)
{
    m_aSlots.assign(nSlots, -1);
    const size_t nMask = nSlots - 1;
    for (size_t nRow = 0; nRow < m_aRows.size(); ++nRow) {
        const _STRUCT_CANRX_ENTRY_OVERWRITE& row = m_aRows[nRow];
        for (size_t i = Hash(row.bOverrun, row.bExtended, row.nID) & nMask;; i = (i + 1) & nMask) {
            const int nOther = m_aSlots[i];
            if (nOther < 0) {
                m_aSlots[i] = (int)nRow;
                break;
            }
            const _STRUCT_CANRX_ENTRY_OVERWRITE& other = m_aRows[(size_t)nOther];
            if (other.nID == row.nID && other.bExtended == row.bExtended && other.bOverrun == row.bOverrun)
                break; // an earlier row has this key: it stays the one found
        }
    }
}

// Appends without asking whether the key exists; UpdateOverwriteList calls Find first, while
// loading takes rows as they come. A repeated key keeps its row, but the index goes on pointing to
// the earlier one.
int CCANMonitorRxMessageListe::COverwriteList::Add(const _STRUCT_CANRX_ENTRY_OVERWRITE& row)
{
    const int nRow = (int)m_aRows.size();
    m_aRows.push_back(row);
    // At least two slots per row are kept. Row 2049 needs 4098, so the table goes from 4096 to
    // 8192. Rehash then enters the new row too, as it is already in m_aRows.
    if (m_aSlots.size() < m_aRows.size() * 2) {
        size_t nSlots = std::max<size_t>(m_aSlots.size(), INDEX_MIN_SLOTS);
        while (nSlots < m_aRows.size() * 2)
            nSlots *= 2;
        Rehash(nSlots);
        return nRow;
    }
    const size_t nMask = m_aSlots.size() - 1;
    for (size_t i = Hash(row.bOverrun, row.bExtended, row.nID) & nMask;; i = (i + 1) & nMask) {
        const int nOther = m_aSlots[i];
        if (nOther < 0) {
            m_aSlots[i] = nRow;
            break;
        }
        const _STRUCT_CANRX_ENTRY_OVERWRITE& other = m_aRows[(size_t)nOther];
        if (other.nID == row.nID && other.bExtended == row.bExtended && other.bOverrun == row.bOverrun)
            break;
    }
    return nRow;
}

void CCANMonitorRxMessageListe::COverwriteList::RemoveAll()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<_STRUCT_CANRX_ENTRY_OVERWRITE>().swap(m_aRows);
    std::vector<int>().swap(m_aSlots);
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorRxMessageListe

CCANMonitorRxMessageListe::CCANMonitorRxMessageListe()
    : m_nViewMode(0), m_bTimeStampRelativ(FALSE), m_bCANIDHex(TRUE), m_bDataHex(TRUE), m_Trigger(), m_nTriggerIndex(-1),
      m_nPostTriggerCount(-1), m_nMaxCount(CANRX_MAXCOUNT_DEFAULT), m_nNextNumber(0), m_bOlderVersion(FALSE)
{
    // The four display settings come from the profile and are left alone by Reset, so loading a
    // document doesn't change them. The destructor writes them back.
    m_nViewMode = canmon::ReadProfileInt(PROFILE_SECTION, PROFILE_VIEWMODE, 0);
    m_bTimeStampRelativ = canmon::ReadProfileInt(PROFILE_SECTION, PROFILE_TIMESTAMPRELATIV, 0);
    m_bCANIDHex = canmon::ReadProfileInt(PROFILE_SECTION, PROFILE_CANIDHEX, 1);
    m_bDataHex = canmon::ReadProfileInt(PROFILE_SECTION, PROFILE_DATAHEX, 1);
    Reset();
}

CCANMonitorRxMessageListe::~CCANMonitorRxMessageListe()
{
    Clear();
    canmon::StoreProfileInt(PROFILE_SECTION, PROFILE_VIEWMODE, m_nViewMode);
    canmon::StoreProfileInt(PROFILE_SECTION, PROFILE_TIMESTAMPRELATIV, m_bTimeStampRelativ);
    canmon::StoreProfileInt(PROFILE_SECTION, PROFILE_CANIDHEX, m_bCANIDHex);
    canmon::StoreProfileInt(PROFILE_SECTION, PROFILE_DATAHEX, m_bDataHex);
}

// Empties both forms and restarts the numbering together, so they keep describing the same
// messages. Trigger row and post count are not touched; Reset sets those as well.
void CCANMonitorRxMessageListe::Clear()
{
    m_aScroll.RemoveAll();
    m_aOverwrite.RemoveAll();
    m_nNextNumber = 0;
}

void CCANMonitorRxMessageListe::Reset()
{
    Clear();
    m_nMaxCount = CANRX_MAXCOUNT_DEFAULT;
    memset(&m_Trigger, 0, sizeof(m_Trigger));
    m_Trigger.nMode = CANRX_TRIGGER_ID;
    m_nTriggerIndex = -1;
    m_nPostTriggerCount = -1;
}

// Decodes one raw record and returns its row in the ring. An extended record is read up to byte
// 18, a standard one up to byte 16. pStop is only ever set to TRUE, so the caller has to preset
// it; with a null pStop the trigger is not evaluated at all.
int CCANMonitorRxMessageListe::AddMessage(const BYTE* pRecord, BOOL* pStop)
{
    ENSURE(pRecord != nullptr);

    _STRUCT_CANRX_ENTRY_SCROLL entry;
    memset(&entry, 0, sizeof(entry));
    // Four zero bytes in place of the seconds mark an overrun. Such an entry takes no running
    // number, and its identifier and data stay zero.
    if (pRecord[0] == 0 && pRecord[1] == 0 && pRecord[2] == 0 && pRecord[3] == 0) {
        entry.bOverrun = TRUE;
    } else {
        // The number counts messages and not rows, so it keeps rising when old entries drop out of
        // the ring.
        entry.nNumber = m_nNextNumber++;
        memcpy(&entry.Zeit.nSekunden, pRecord, 4);
        memcpy(&entry.Zeit.wMillisekunden, pRecord + 4, 2);
        const BYTE byInfo = pRecord[6];
        entry.bExtended = (byInfo & CANRX_FRAMEINFO_EXTENDED) ? TRUE : FALSE;
        entry.bRTR = (byInfo & CANRX_FRAMEINFO_RTR) ? TRUE : FALSE;
        entry.nDLC = byInfo & CANRX_FRAMEINFO_DLC;
        if (entry.bExtended) {
            const DWORD dw =
                ((DWORD)pRecord[7] << 24) | ((DWORD)pRecord[8] << 16) | ((DWORD)pRecord[9] << 8) | pRecord[10];
            // The 29 identifier bits are left-aligned in four bytes, high byte first, with three
            // other bits below them: 00 00 08 08 gives 0x101.
            entry.nID = (dw >> 3) & 0x1FFFFFFF;
            memcpy(entry.abData, pRecord + 11, 8);
        } else {
            const DWORD w = ((DWORD)pRecord[7] << 8) | pRecord[8];
            // Here the 11 bits stand above five others in two bytes: 24 60 gives 0x123. The data
            // follows two bytes earlier than in an extended record.
            entry.nID = (w >> 5) & 0x7FF;
            memcpy(entry.abData, pRecord + 9, 8);
        }
    }

    // A full list drops its oldest entry; so does a list that cannot grow.
    BOOL bRemoveOldest = m_aScroll.GetSize() > 0 && (DWORD)m_aScroll.GetSize() >= m_nMaxCount;
    if (!bRemoveOldest && !m_aScroll.MakeRoom(m_nMaxCount)) {
        // With nothing to drop there is no slot to reuse, so this is the one case that ends in an
        // exception.
        if (m_aScroll.GetSize() == 0)
            AfxThrowMemoryException();
        bRemoveOldest = TRUE;
    }
    if (bRemoveOldest) {
        m_aScroll.RemoveHead();
        // The mark follows its entry down. When the trigger entry itself is dropped from row 0,
        // the index becomes -1 and a later message can trigger again.
        if (m_nTriggerIndex != -1)
            --m_nTriggerIndex;
    }

    // Tested after the removal, since with a maximum of 1 the list is empty again here. The first
    // entry has no predecessor and gets -1 and 0xFFFF as its mark.
    if (m_aScroll.GetSize() == 0) {
        entry.Delta.nSekunden = -1;
        entry.Delta.wMillisekunden = 0xFFFF;
    } else {
        const _STRUCT_CANRX_ENTRY_SCROLL& last = m_aScroll.GetLast();
        DWORD nSek = (DWORD)entry.Zeit.nSekunden - (DWORD)last.Zeit.nSekunden;
        // Borrows a second when the milliseconds run backwards: from 3 s 900 ms to 5 s 100 ms the
        // seconds give 2, less 1, and 100 + 1000 - 900 leaves 1 s 200 ms.
        if (entry.Zeit.wMillisekunden < last.Zeit.wMillisekunden) {
            nSek -= 1;
            entry.Delta.wMillisekunden = (WORD)(entry.Zeit.wMillisekunden + 1000 - last.Zeit.wMillisekunden);
        } else {
            entry.Delta.wMillisekunden = (WORD)(entry.Zeit.wMillisekunden - last.Zeit.wMillisekunden);
        }
        entry.Delta.nSekunden = (int)nSek;
    }

    const int nRow = m_aScroll.Add(entry);
    UpdateOverwriteList(entry);

    if (pStop != nullptr && m_Trigger.bEnable) {
        // The trigger entry itself uses up the first step of the count. With nPostCount 2 the
        // count goes 2, 1, 0 and the stop comes with the second entry after the trigger; with 0 it
        // comes with the trigger entry.
        if (m_nTriggerIndex == -1 && IsTriggerMatch(entry)) {
            m_nTriggerIndex = nRow;
            m_nPostTriggerCount = (int)m_Trigger.nPostCount;
        }
        if (m_nTriggerIndex != -1) {
            if (m_nPostTriggerCount == 0)
                *pStop = TRUE;
            // The count runs on below zero if messages keep coming after the stop; the test keeps
            // it from overflowing.
            if (m_nPostTriggerCount > INT_MIN)
                --m_nPostTriggerCount;
        }
    }
    return nRow;
}

// Overruns share one row, because their identifier is 0 and bOverrun is part of the key. A known
// key keeps its row and shows the latest data.
void CCANMonitorRxMessageListe::UpdateOverwriteList(const _STRUCT_CANRX_ENTRY_SCROLL& entry)
{
    const int nRow = m_aOverwrite.Find(entry.bOverrun, entry.bExtended, entry.nID);
    if (nRow >= 0) {
        _STRUCT_CANRX_ENTRY_OVERWRITE& row = m_aOverwrite[nRow];
        ++row.nCount;
        row.bRTR = entry.bRTR;
        row.nDLC = entry.nDLC;
        memcpy(row.abData, entry.abData, sizeof(row.abData));
        return;
    }
    // Once the table is full, new identifiers are left out, while known ones go on counting. They
    // still stand in the ring.
    if (m_aOverwrite.GetSize() >= CANRX_OVERWRITE_MAXROWS)
        return;
    _STRUCT_CANRX_ENTRY_OVERWRITE row;
    row.nCount = 1;
    row.bOverrun = entry.bOverrun;
    row.bExtended = entry.bExtended;
    row.nID = entry.nID;
    row.bRTR = entry.bRTR;
    row.nDLC = entry.nDLC;
    memcpy(row.abData, entry.abData, sizeof(row.abData));
    m_aOverwrite.Add(row);
}

// A data pattern is compared over all eight bytes, without regard to nDLC. A pattern of wildcards
// only matches at once.
BOOL CCANMonitorRxMessageListe::IsTriggerMatch(const _STRUCT_CANRX_ENTRY_SCROLL& entry) const
{
    switch (m_Trigger.nMode) {
        case CANRX_TRIGGER_ID: return entry.bExtended == m_Trigger.bExtended && entry.nID == m_Trigger.nID;
        case CANRX_TRIGGER_DATA:
            for (int i = 0; i < 8; ++i) {
                if (m_Trigger.abPattern[i] != CANRX_WILDCARD && m_Trigger.abPattern[i] != entry.abData[i])
                    return FALSE;
            }
            return TRUE;
        default: return FALSE;
    }
}

void CCANMonitorRxMessageListe::GetTrigger(_STRUCT_CANRX_TRIGGER* pTrigger) const
{
    if (pTrigger != nullptr)
        *pTrigger = m_Trigger;
}

// Compares raw bytes, so a changed pattern counts as a change even in identifier mode. A running
// trigger is not reset here; that is up to RearmTrigger.
BOOL CCANMonitorRxMessageListe::SetTrigger(const _STRUCT_CANRX_TRIGGER* pTrigger)
{
    if (pTrigger == nullptr || memcmp(pTrigger, &m_Trigger, sizeof(m_Trigger)) == 0)
        return FALSE;
    m_Trigger = *pTrigger;
    return TRUE;
}

// A post count of -1 means either that nothing has triggered yet or that the stop has just been
// given; in both cases the next match may trigger afresh. While a count is still running, say at
// 5, the trigger row stays and counting goes on, unless bForce is set.
void CCANMonitorRxMessageListe::RearmTrigger(BOOL bForce)
{
    if (bForce)
        m_nPostTriggerCount = -1;
    if (m_nPostTriggerCount == -1)
        m_nTriggerIndex = -1;
}

// Rows already held are not touched; the new maximum takes effect with the next AddMessage.
BOOL CCANMonitorRxMessageListe::SetMaxCount(DWORD nMaxCount)
{
    return canmon::SetIfChanged(m_nMaxCount, nMaxCount);
}

BOOL CCANMonitorRxMessageListe::SetViewMode(int nViewMode)
{
    return canmon::SetIfChanged(m_nViewMode, nViewMode);
}

BOOL CCANMonitorRxMessageListe::SetTimeStampRelativ(BOOL b)
{
    return canmon::SetIfChanged(m_bTimeStampRelativ, b);
}

// The result tells whether the value differed. The find dialog uses it, as it does that of
// SetDataHex, to decide whether the display has to be refreshed.
BOOL CCANMonitorRxMessageListe::SetCANIDHex(BOOL b)
{
    return canmon::SetIfChanged(m_bCANIDHex, b);
}

BOOL CCANMonitorRxMessageListe::SetDataHex(BOOL b)
{
    return canmon::SetIfChanged(m_bDataHex, b);
}

BOOL CCANMonitorRxMessageListe::GetScrollEntry(int n, _STRUCT_CANRX_ENTRY_SCROLL* pEntry) const
{
    if (pEntry == nullptr || n < 0 || n >= m_aScroll.GetSize())
        return FALSE;
    *pEntry = m_aScroll[n];
    return TRUE;
}

BOOL CCANMonitorRxMessageListe::GetOverwriteEntry(int n, _STRUCT_CANRX_ENTRY_OVERWRITE* pEntry) const
{
    if (pEntry == nullptr || n < 0 || n >= m_aOverwrite.GetSize())
        return FALSE;
    *pEntry = m_aOverwrite[n];
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Cell texts and search

int CCANMonitorRxMessageListe::GetItemCount() const
{
    switch (m_nViewMode) {
        case 0: return m_aScroll.GetSize();
        case 1: return m_aOverwrite.GetSize();
        default: return -1;
    }
}

// Mode 0 gives the plain number. Mode 1 pads with zeros to the width of nHighest and groups by
// thousands: with nine digits 1234567 becomes "001 234 567". Other modes give an empty text.
CString CCANMonitorRxMessageListe::FormatNumber(DWORD nValue, int nMode, DWORD nHighest) const
{
    CString str;
    if (nMode == 0) {
        str.Format("%u", (UINT)nValue);
    } else if (nMode == 1) {
        const UINT nWidth = canmon::GetDigitCount(nHighest, 10);
        CString strFormat;
        strFormat.Format("%%0%uu", nWidth);
        str.Format(strFormat, (UINT)nValue);
        const int nBlanks = (str.GetLength() - 1) / 3;
        // Works from the right; the i already inserted blanks have lengthened the text and are
        // subtracted again.
        for (int i = 0; i < nBlanks; ++i)
            str.Insert(str.GetLength() - 3 * (i + 1) - i, ' ');
    }
    return str;
}

// An identifier above the maximum of its type is shown as that maximum. Hexadecimal digits are
// paired from the right, so three digits give "1 23". In decimal the type doubles as the mode of
// FormatNumber, so only extended identifiers are padded and grouped.
CString CCANMonitorRxMessageListe::FormatID(BOOL bExtended, DWORD nID) const
{
    const int nType = bExtended ? 1 : 0;
    const DWORD nMax = canmon::GetMaxID(nType);
    if (nID > nMax)
        nID = nMax;
    if (!m_bCANIDHex)
        return FormatNumber(nID, nType, nMax);
    CString str;
    str.Format("%0*X", (int)canmon::GetDigitCount(nMax, 16), (UINT)nID);
    for (int i = str.GetLength() - 2; i > 0; i -= 2)
        str.Insert(i, ' ');
    return str;
}

CString CCANMonitorRxMessageListe::FormatData(BOOL bRTR, BYTE nDLC, const BYTE* pData) const
{
    CString str;
    if (bRTR) {
        str.Format(LoadText(IDS_CANMON_REMOTEFRAME), (UINT)nDLC);
        return str;
    }
    // The length comes straight from the frame info, so it is capped at the eight bytes an entry
    // holds.
    const int n = std::min<int>(nDLC, 8);
    for (int i = 0; i < n; ++i)
        str.AppendFormat(m_bDataHex ? "%02X " : "%03d ", (int)pData[i]);
    str.TrimRight(' ');
    return str;
}

CString CCANMonitorRxMessageListe::FormatDataAscii(BYTE nDLC, const BYTE* pData) const
{
    char sz[9] = {};
    const int n = std::min<int>(nDLC, 8);
    // Control characters, the zero byte among them, become dots, so the text isn't cut short when
    // it is used as a C string.
    for (int i = 0; i < n; ++i)
        sz[i] = pData[i] < 0x20 ? '.' : (char)pData[i];
    CString str(sz, n);
    str.TrimRight(' ');
    return str;
}

// Column 0 is the running number in view mode 0, but the row index in mode 1. An overrun shows its
// text in the data column and a dash in the others. Rows or columns out of range give an empty
// text.
CString CCANMonitorRxMessageListe::GetCellText(int nItem, int nSubItem) const
{
    if (nSubItem < 0 || nSubItem > 4)
        return CString();
    if (m_nViewMode == 0) {
        if (nItem < 0 || nItem >= m_aScroll.GetSize())
            return CString();
        const _STRUCT_CANRX_ENTRY_SCROLL& e = m_aScroll[nItem];
        if (e.bOverrun)
            return nSubItem == 3 ? LoadText(IDS_CANMON_OVERRUN) : CString("-");
        CString str;
        switch (nSubItem) {
            case 0: str.Format("%d", (int)e.nNumber); return str;
            case 1: return m_bTimeStampRelativ ? FormatDauerZeitstempel(e.Delta) : FormatDatumUhrzeit(e.Zeit, TRUE);
            case 2: return FormatID(e.bExtended, e.nID);
            case 3: return FormatData(e.bRTR, e.nDLC, e.abData);
            default: return e.bRTR ? CString() : FormatDataAscii(e.nDLC, e.abData);
        }
    }
    if (m_nViewMode == 1) {
        if (nItem < 0 || nItem >= m_aOverwrite.GetSize())
            return CString();
        const _STRUCT_CANRX_ENTRY_OVERWRITE& r = m_aOverwrite[nItem];
        CString str;
        switch (nSubItem) {
            case 0: str.Format("%d", nItem); return str;
            case 1: str.Format("%d", (int)r.nCount); return str;
            case 2: return r.bOverrun ? CString("-") : FormatID(r.bExtended, r.nID);
            case 3: return r.bOverrun ? LoadText(IDS_CANMON_OVERRUN) : FormatData(r.bRTR, r.nDLC, r.abData);
            default:
                if (r.bOverrun)
                    return CString("-");
                return r.bRTR ? CString() : FormatDataAscii(r.nDLC, r.abData);
        }
    }
    return CString();
}

void CCANMonitorRxMessageListe::GetDispInfo(NMLVDISPINFOA* pDispInfo) const
{
    if (pDispInfo == nullptr)
        return;
    LVITEMA& item = pDispInfo->item;
    if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
        const CString str = GetCellText(item.iItem, item.iSubItem);
        // cchTextMax includes the terminating zero, so a buffer of 10 takes nine characters and
        // longer text is cut.
        const int n = std::min(str.GetLength(), item.cchTextMax - 1);
        memcpy(item.pszText, (LPCTSTR)str, (size_t)n);
        item.pszText[n] = '\0';
    }
    if ((item.mask & LVIF_IMAGE) && item.iItem == m_nTriggerIndex)
        item.iImage = 0;
}

// The search request travels as a pointer in lParam, so it must stay valid during the call. The
// search wraps round the ends and returns -1 when no row matches.
int CCANMonitorRxMessageListe::FindItem(const NMLVFINDITEMA* pFindInfo) const
{
    if (pFindInfo == nullptr || !(pFindInfo->lvfi.flags & LVFI_PARAM) || pFindInfo->lvfi.lParam == 0)
        return -1;
    const _STRUCT_CANRX_SEARCH& search = *reinterpret_cast<const _STRUCT_CANRX_SEARCH*>(pFindInfo->lvfi.lParam);

    const int nSize = GetItemCount();
    if (nSize <= 0)
        return -1;
    // iStart is taken as the row after the current one. With 11, the downward search begins at row
    // 11 and the upward one at row 9, so row 10 is passed over at first. Values beyond either end
    // wrap to the other.
    int nFirst = search.bUpwards == 1 ? pFindInfo->iStart - 2 : pFindInfo->iStart;
    if (nFirst >= nSize)
        nFirst = 0;
    if (nFirst < 0)
        nFirst = nSize - 1;

    // Overruns hold zeros and no message, so they are left out before anything is compared;
    // otherwise a search for identifier 0 would find them.
    auto matches = [&](BOOL bOverrun, BOOL bExtended, DWORD nID, const BYTE* pData) -> BOOL {
        if (bOverrun)
            return FALSE;
        if (search.nSearchIn == 2)
            return bExtended == search.bExtended && nID == search.nID;
        if (search.nSearchIn == 3) {
            for (int i = 0; i < 8; ++i) {
                if (search.abPattern[i] != CANRX_WILDCARD && search.abPattern[i] != pData[i])
                    return FALSE;
            }
            return TRUE;
        }
        return FALSE;
    };

    int nRow = nFirst;
    // Every row is tried at most once, the last being the one before nFirst in the search
    // direction. The wrap is what brings nRow back to nFirst and ends the loop.
    do {
        BOOL bMatch;
        if (m_nViewMode == 0) {
            const _STRUCT_CANRX_ENTRY_SCROLL& e = m_aScroll[nRow];
            bMatch = matches(e.bOverrun, e.bExtended, e.nID, e.abData);
        } else {
            const _STRUCT_CANRX_ENTRY_OVERWRITE& r = m_aOverwrite[nRow];
            bMatch = matches(r.bOverrun, r.bExtended, r.nID, r.abData);
        }
        if (bMatch)
            return nRow;
        if (search.bUpwards == 0)
            nRow = nRow + 1 >= nSize ? 0 : nRow + 1;
        else if (search.bUpwards == 1)
            nRow = nRow == 0 ? nSize - 1 : nRow - 1;
        else
            return -1;
    } while (nRow != nFirst);
    return -1;
}

/////////////////////////////////////////////////////////////////////////////
// CSV export

void CCANMonitorRxMessageListe::WriteString(LPCTSTR lpsz)
{
    if (lpsz != nullptr)
        m_fileCSV.Write(lpsz, (UINT)strlen(lpsz));
}

// Failure shows in two ways: FALSE when the file can't be opened or closed, and an exception
// passed on when writing the lines fails. The file is a member so that WriteString can reach it,
// and one still open is dropped first.
BOOL CCANMonitorRxMessageListe::ExportCSV(LPCTSTR lpszPath)
{
    if (m_fileCSV.m_hFile != CFile::hFileNull)
        m_fileCSV.Abort();
    if (!m_fileCSV.Open(lpszPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive))
        return FALSE;

    try {
        WriteCSVLines();
    } catch (CException*) {
        // No half-written export stays behind.
        m_fileCSV.Abort();
        ::DeleteFileA(lpszPath);
        throw;
    }

    try {
        // Closing can still throw, for example when the system can't complete the file, so it has
        // its own handler.
        m_fileCSV.Close();
    } catch (CFileException* e) {
        e->Delete();
        m_fileCSV.Abort();
        return FALSE;
    }
    return TRUE;
}

// Identifiers and data are written in both radices, whatever the display shows. The eight
// semicolons after the hexadecimal title carry the decimal title over the eight byte columns to
// the ninth. Titles, second heading line and rows have to keep the same column count.
void CCANMonitorRxMessageListe::WriteCSVLines()
{
    CString str;
    if (m_nViewMode == 0) {
        str.Format(
            "%s;%s;;%s;%s;%s;;;;;;;;%s\r\n", (LPCTSTR)LoadText(IDS_CANMON_NR),
            (LPCTSTR)LoadText(m_bTimeStampRelativ ? IDS_CANMON_ZEITSTEMPEL_RELATIV : IDS_CANMON_ZEITSTEMPEL_ABSOLUT),
            (LPCTSTR)LoadText(IDS_CANMON_CANID_HEX), (LPCTSTR)LoadText(IDS_CANMON_CANID_DEZ),
            (LPCTSTR)LoadText(IDS_CANMON_DATA_HEX), (LPCTSTR)LoadText(IDS_CANMON_DATA_DEZ));
        WriteString(str);
        str.Format(";%s;%s;;;1.Byte;2.Byte;3.Byte;4.Byte;5.Byte;6.Byte;7.Byte;8.Byte;1.Byte;2.Byte;3.Byte;4.Byte;5."
                   "Byte;6.Byte;7.Byte;8.Byte\r\n",
                   (LPCTSTR)LoadText(IDS_CANMON_DATUM), (LPCTSTR)LoadText(IDS_CANMON_ZEIT));
        WriteString(str);
        const CString strOverrun = LoadText(IDS_CANMON_OVERRUN);
        for (int i = 0; i < m_aScroll.GetSize(); ++i) {
            const _STRUCT_CANRX_ENTRY_SCROLL& e = m_aScroll[i];
            if (e.bOverrun) {
                // Five dashes put the overrun text into the first data column; in the other view
                // two are enough, as number and count are filled in.
                str.Format("-;-;-;-;-;%s\r\n", (LPCTSTR)strOverrun);
            } else {
                const BYTE* d = e.abData;
                str.Format("%d;%s;%s;%X;%u;%02X;%02X;%02X;%02X;%02X;%02X;%02X;%02X;%03d;%03d;%03d;%03d;%03d;%03d;%03d;%"
                           "03d\r\n",
                           (int)e.nNumber, (LPCTSTR)FormatDatum(e.Zeit, EmptyTimeText::DashWithoutLocalTime),
                           (LPCTSTR)FormatUhrzeit(e.Zeit, TRUE, EmptyTimeText::DashWithoutLocalTime), (UINT)e.nID,
                           (UINT)e.nID, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[0], d[1], d[2], d[3], d[4],
                           d[5], d[6], d[7]);
            }
            WriteString(str);
        }
    } else if (m_nViewMode == 1) {
        str.Format("%s;%s;%s;%s;%s;;;;;;;;%s\r\n", (LPCTSTR)LoadText(IDS_CANMON_NR),
                   (LPCTSTR)LoadText(IDS_CANMON_ANZAHL), (LPCTSTR)LoadText(IDS_CANMON_CANID_HEX),
                   (LPCTSTR)LoadText(IDS_CANMON_CANID_DEZ), (LPCTSTR)LoadText(IDS_CANMON_DATA_HEX),
                   (LPCTSTR)LoadText(IDS_CANMON_DATA_DEZ));
        WriteString(str);
        WriteString(";;;;1.Byte;2.Byte;3.Byte;4.Byte;5.Byte;6.Byte;7.Byte;8.Byte;1.Byte;2.Byte;3.Byte;4.Byte;5.Byte;6."
                    "Byte;7.Byte;8.Byte\r\n");
        const CString strOverrun = LoadText(IDS_CANMON_OVERRUN);
        for (int i = 0; i < m_aOverwrite.GetSize(); ++i) {
            const _STRUCT_CANRX_ENTRY_OVERWRITE& r = m_aOverwrite[i];
            if (r.bOverrun) {
                str.Format("%d;%d;-;-;%s\r\n", i, (int)r.nCount, (LPCTSTR)strOverrun);
            } else {
                const BYTE* d = r.abData;
                str.Format(
                    "%d;%d;%X;%u;%02X;%02X;%02X;%02X;%02X;%02X;%02X;%02X;%03d;%03d;%03d;%03d;%03d;%03d;%03d;%03d\r\n",
                    i, (int)r.nCount, (UINT)r.nID, (UINT)r.nID, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[0],
                    d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
            }
            WriteString(str);
        }
    }
}

/////////////////////////////////////////////////////////////////////////////
// Serialisation

void CCANMonitorRxMessageListe::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);

    if (ar.IsStoring()) {
        ar << (int)0 << (int)0;
        ar << (int)m_aScroll.GetSize();
        for (int i = 0; i < m_aScroll.GetSize(); ++i)
            ar.Write(&m_aScroll[i], sizeof(_STRUCT_CANRX_ENTRY_SCROLL));
        ar << m_nNextNumber;
        ar << (int)m_aOverwrite.GetSize();
        for (int i = 0; i < m_aOverwrite.GetSize(); ++i)
            ar.Write(&m_aOverwrite[i], sizeof(_STRUCT_CANRX_ENTRY_OVERWRITE));
        ar << (int)0 << (int)0;
        ar << m_nMaxCount;
        ar.Write(&m_Trigger, sizeof(m_Trigger));
        return;
    }

    // The archive gives out the schema only once per object, so it is kept for the test further
    // down.
    const UINT nSchema = ar.GetObjectSchema();
    PruefeSchema(ar, nSchema, SCHEMA_CURRENT);
    // Loading replaces the contents. It also sets the maximum and trigger that a schema 1 file
    // doesn't bring along.
    Reset();
    m_bOlderVersion = FALSE;

    int nReserved;
    ar >> nReserved >> nReserved;

    // Counts are checked against the data actually present: entries are read in
    // blocks and the list grows with them, so a hostile count ends in the
    // end-of-file exception instead of a huge allocation.
    int nScroll;
    ar >> nScroll;
    if (nScroll < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    {
        const int nBlock = 4096;
        std::vector<_STRUCT_CANRX_ENTRY_SCROLL> aBlock((size_t)std::min(nScroll, nBlock));
        for (int nDone = 0; nDone < nScroll;) {
            // With 10000 entries the blocks are 4096, 4096 and 1808.
            const int n = std::min(nScroll - nDone, nBlock);
            ArchivLesen(ar, aBlock.data(), (UINT)n * sizeof(_STRUCT_CANRX_ENTRY_SCROLL));
            for (int i = 0; i < n; ++i) {
                // The stored maximum comes later in the file, so the entry count serves as the
                // limit; the ring ends up no larger than the entries need.
                if (!m_aScroll.MakeRoom((DWORD)nScroll))
                    AfxThrowMemoryException();
                m_aScroll.Add(aBlock[(size_t)i]);
            }
            nDone += n;
        }
    }
    ar >> m_nNextNumber;

    int nOverwrite;
    ar >> nOverwrite;
    if (nOverwrite < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    for (int i = 0; i < nOverwrite; ++i) {
        _STRUCT_CANRX_ENTRY_OVERWRITE row;
        ArchivLesen(ar, &row, sizeof(row));
        // The hash index isn't stored; adding row by row builds it again.
        m_aOverwrite.Add(row);
    }

    // Schema 1 ends after the rows, and reading on would take bytes that belong to the next
    // object.
    if (nSchema < 2) {
        m_bOlderVersion = TRUE;
        return;
    }
    ar >> nReserved >> nReserved;
    ar >> m_nMaxCount;
    // The pages keep the maximum within 1000..999999; a stored 0 would leave
    // room for no entry at all.
    if (m_nMaxCount == 0)
        m_nMaxCount = CANRX_MAXCOUNT_DEFAULT;
    ArchivLesen(ar, &m_Trigger, sizeof(m_Trigger));
}
