/*
 * Keeps the list of CAN messages to transmit, builds the device's transmit records from its
 * entries and stores it in the monitor's file. The setters of message values answer TRUE only when
 * something changed; an invalid index gives FALSE. Entries with the same identifier and identifier
 * type share one name, which SetIDName, SetID and SetIDType keep up. Device slots arrive through
 * SetDeviceSlot and are not saved. CCANMonitorTxDocDaten wraps the list as the object the document
 * stores.
 */
#include <afx.h>
#include "canmonitor/CANMonitorTxMessageListe.h"
#include "canmonitor/CANMonitorUtil.h"
#include "model/MessObjekt.h"
#include "device/VELKModell.h"

// The 3 has to stay in step with SCHEMA_CURRENT. VERSIONABLE_SCHEMA lets MFC pass objects with
// older numbers to Serialize instead of refusing them.
IMPLEMENT_SERIAL(CCANMonitorTxMessageListe, CObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CCANMonitorTxDocDaten, CObject, VERSIONABLE_SCHEMA | 3)

namespace {

const LPCTSTR PROFILE_SECTION = "CANMonitor";
const LPCTSTR PROFILE_IDHEX = "CANMonitorTxCANIDHex";
const LPCTSTR PROFILE_DATAHEX = "CANMonitorTxDataHex";
const UINT SCHEMA_CURRENT = 3;

BOOL SameIdentifier(const _STRUCT_CANTX_ENTRY& a, const _STRUCT_CANTX_ENTRY& b)
{
    return a.nID == b.nID && a.nIDType == b.nIDType;
}

} // namespace

// Also run before each entry is loaded, so a value the file's format lacks keeps its default:
// nCount stays 0 for schemas 1 and 2.
void CANTxInitEntry(_STRUCT_CANTX_ENTRY& entry, DWORD nEntryID)
{
    entry.nEntryID = nEntryID;
    entry.strIDName.Empty();
    entry.strDescription.Empty();
    entry.nMode = 0;
    entry.nCycleTime = 500;
    entry.nCount = 0;
    entry.nDeviceSlot = CANTX_SLOT_NONE;
    entry.nIDType = 0;
    entry.nID = 0;
    entry.bRTR = 0;
    entry.nDLC = 0;
    memset(entry.abData, 0, sizeof(entry.abData));
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorTxMessageListe

CCANMonitorTxMessageListe::CCANMonitorTxMessageListe() : m_bOlderVersion(FALSE)
{
    // The number bases are a setting of the program, not of the file: read from the profile here,
    // written back by the destructor and left out of Serialize.
    m_bIDHex = canmon::ReadProfileInt(PROFILE_SECTION, PROFILE_IDHEX, 1);
    m_bDataHex = canmon::ReadProfileInt(PROFILE_SECTION, PROFILE_DATAHEX, 1);
}

CCANMonitorTxMessageListe::~CCANMonitorTxMessageListe()
{
    canmon::StoreProfileInt(PROFILE_SECTION, PROFILE_IDHEX, m_bIDHex);
    canmon::StoreProfileInt(PROFILE_SECTION, PROFILE_DATAHEX, m_bDataHex);
}

BOOL CCANMonitorTxMessageListe::GetEntry(int nIndex, _STRUCT_CANTX_ENTRY& entry) const
{
    if (!IsValid(nIndex))
        return FALSE;
    entry = m_aEntries[(size_t)nIndex];
    return TRUE;
}

void CCANMonitorTxMessageListe::InsertEntry(int nIndex, const _STRUCT_CANTX_ENTRY& entry)
{
    _STRUCT_CANTX_ENTRY_INTERN element;
    static_cast<_STRUCT_CANTX_ENTRY&>(element) = entry;
    // With 3 entries, index 1 inserts before the second one, while 3 or the loader's -1 appends.
    if (nIndex < 0 || nIndex >= GetCount())
        m_aEntries.push_back(element);
    else
        m_aEntries.insert(m_aEntries.begin() + nIndex, element);
}

BOOL CCANMonitorTxMessageListe::RemoveEntry(int nIndex)
{
    if (!IsValid(nIndex))
        return FALSE;
    m_aEntries.erase(m_aEntries.begin() + nIndex);
    return TRUE;
}

void CCANMonitorTxMessageListe::RemoveAll()
{
    while (!m_aEntries.empty())
        RemoveEntry(0);
}

DWORD CCANMonitorTxMessageListe::GetNextEntryID() const
{
    // IDs 1, 2 and 5 give 6, so gaps are not filled; an empty list gives 1.
    DWORD nMax = 0;
    for (const _STRUCT_CANTX_ENTRY_INTERN& e : m_aEntries)
        nMax = std::max(nMax, e.nEntryID);
    return nMax + 1;
}

BOOL CCANMonitorTxMessageListe::SetDescription(int nIndex, LPCTSTR lpsz)
{
    if (!IsValid(nIndex) || lpsz == nullptr)
        return FALSE;
    return canmon::SetIfChanged(m_aEntries[(size_t)nIndex].strDescription, CString(lpsz));
}

// Mode, RTR and DLC outside their ranges are refused: the file loader refuses
// them too, so a list holding one could be saved but never opened again.
BOOL CCANMonitorTxMessageListe::SetMode(int nIndex, int nMode)
{
    if (!IsValid(nIndex) || (nMode != 0 && nMode != 1))
        return FALSE;
    return canmon::SetIfChanged(m_aEntries[(size_t)nIndex].nMode, nMode);
}

BOOL CCANMonitorTxMessageListe::SetCycleTime(int nIndex, WORD nCycleTime)
{
    if (!IsValid(nIndex))
        return FALSE;
    return canmon::SetIfChanged(m_aEntries[(size_t)nIndex].nCycleTime, nCycleTime);
}

BOOL CCANMonitorTxMessageListe::SetCount(int nIndex, WORD nCount)
{
    if (!IsValid(nIndex))
        return FALSE;
    return canmon::SetIfChanged(m_aEntries[(size_t)nIndex].nCount, nCount);
}

BOOL CCANMonitorTxMessageListe::SetRTR(int nIndex, int bRTR)
{
    if (!IsValid(nIndex) || (bRTR != 0 && bRTR != 1))
        return FALSE;
    return canmon::SetIfChanged(m_aEntries[(size_t)nIndex].bRTR, bRTR);
}

BOOL CCANMonitorTxMessageListe::SetDLC(int nIndex, BYTE nDLC)
{
    if (!IsValid(nIndex) || nDLC > 8)
        return FALSE;
    return canmon::SetIfChanged(m_aEntries[(size_t)nIndex].nDLC, nDLC);
}

BOOL CCANMonitorTxMessageListe::SetData(int nIndex, BYTE nDLC, const BYTE* pData)
{
    if (!IsValid(nIndex) || nDLC > 8 || (nDLC > 0 && pData == nullptr))
        return FALSE;
    _STRUCT_CANTX_ENTRY_INTERN& e = m_aEntries[(size_t)nIndex];
    // Only the first nDLC bytes are compared and written. Going from 8 bytes to 2 leaves bytes 2
    // to 7 in abData, and a later SetDLC brings them back.
    BOOL bChanged = e.nDLC != nDLC;
    if (nDLC > 0 && memcmp(e.abData, pData, nDLC) != 0) {
        memcpy(e.abData, pData, nDLC);
        bChanged = TRUE;
    }
    e.nDLC = nDLC;
    return bChanged;
}

// Called after the identifier of entry nIndex has changed, since the old name belongs to the old
// identifier. With 0x100 "A" and 0x200 "B", moving the first to 0x200 names it "B"; moving it to
// an unused 0x300 empties its name.
void CCANMonitorTxMessageListe::ApplySharedName(size_t nIndex)
{
    _STRUCT_CANTX_ENTRY_INTERN& e = m_aEntries[nIndex];
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        if (i != nIndex && SameIdentifier(m_aEntries[i], e)) {
            e.strIDName = m_aEntries[i].strIDName;
            return;
        }
    }
    e.strIDName.Empty();
}

BOOL CCANMonitorTxMessageListe::SetIDName(int nIndex, LPCTSTR lpsz)
{
    if (!IsValid(nIndex) || lpsz == nullptr || m_aEntries[(size_t)nIndex].strIDName == lpsz)
        return FALSE;
    const CString strName(lpsz);
    const _STRUCT_CANTX_ENTRY key = m_aEntries[(size_t)nIndex];
    for (_STRUCT_CANTX_ENTRY_INTERN& e : m_aEntries) {
        if (SameIdentifier(e, key))
            e.strIDName = strName;
    }
    return TRUE;
}

BOOL CCANMonitorTxMessageListe::SetID(int nIndex, DWORD nID)
{
    if (!IsValid(nIndex))
        return FALSE;
    _STRUCT_CANTX_ENTRY_INTERN& e = m_aEntries[(size_t)nIndex];
    const DWORD nNew = std::min(nID, canmon::GetMaxID(e.nIDType));
    if (nNew == e.nID)
        return FALSE;
    e.nID = nNew;
    ApplySharedName((size_t)nIndex);
    return TRUE;
}

BOOL CCANMonitorTxMessageListe::SetIDType(int nIndex, int nIDType)
{
    if (!IsValid(nIndex) || (nIDType != 0 && nIDType != 1))
        return FALSE;
    _STRUCT_CANTX_ENTRY_INTERN& e = m_aEntries[(size_t)nIndex];
    if (e.nIDType == nIDType)
        return FALSE;
    e.nIDType = nIDType;
    // The ID is capped to the new type's limit before the name lookup, which compares both values.
    // Switching the type back does not restore a capped ID.
    e.nID = std::min(e.nID, canmon::GetMaxID(nIDType));
    ApplySharedName((size_t)nIndex);
    return TRUE;
}

BOOL CCANMonitorTxMessageListe::SetIDHex(BOOL b)
{
    return canmon::SetIfChanged(m_bIDHex, b);
}

BOOL CCANMonitorTxMessageListe::SetDataHex(BOOL b)
{
    return canmon::SetIfChanged(m_bDataHex, b);
}

WORD CCANMonitorTxMessageListe::GetCyclicSlotMask()
{
    if (g_pVELKModell == nullptr)
        return 0;
    const BYTE* p = g_pVELKModell->GetCanMonitorInfo();
    // Bit n stands for slot n, low byte first: p[1] = 0x05 and p[2] = 0x80 give 0x8005, slots 0, 2
    // and 15. A first byte of 255 yields no slots.
    return p[0] == 255 ? 0 : (WORD)(p[1] | (p[2] << 8));
}

BOOL CCANMonitorTxMessageListe::IsCyclicActive(int nIndex) const
{
    if (!IsValid(nIndex))
        return FALSE;
    const BYTE nSlot = m_aEntries[(size_t)nIndex].nDeviceSlot;
    // The mask has 16 bits; the range test comes first, so a larger slot number never reaches the
    // shift.
    return nSlot <= 15 && (GetCyclicSlotMask() & (1u << nSlot)) != 0;
}

void CCANMonitorTxMessageListe::SetDeviceSlot(const STRUCT_CANTX_CYCLIC_REPLY* pReply)
{
    if (pReply == nullptr)
        return;
    // Matched by entry ID, not by index, because rows may have moved since the request. An ID no
    // longer in the list is ignored.
    for (_STRUCT_CANTX_ENTRY_INTERN& e : m_aEntries) {
        if (e.nEntryID == pReply->nEntryID) {
            e.nDeviceSlot = pReply->nSlot;
            return;
        }
    }
}

BOOL CCANMonitorTxMessageListe::ClearDeviceSlot(int nIndex)
{
    if (!IsValid(nIndex))
        return FALSE;
    m_aEntries[(size_t)nIndex].nDeviceSlot = CANTX_SLOT_NONE;
    return TRUE;
}

CString CCANMonitorTxMessageListe::FormatData(const _STRUCT_CANTX_ENTRY& entry) const
{
    CString str;
    const int n = std::min<int>(entry.nDLC, 8);
    // Bytes 10 and 255 become "0A FF" or "010 255".
    for (int i = 0; i < n; ++i)
        str.AppendFormat(m_bDataHex ? "%02X " : "%03d ", (int)entry.abData[i]);
    str.TrimRight(' ');
    return str;
}

STRUCT_CANTX_RECORD CCANMonitorTxMessageListe::MakeTransmitRecord(const _STRUCT_CANTX_ENTRY& entry)
{
    STRUCT_CANTX_RECORD record;
    memset(&record, 0, sizeof(record));
    record.nEntryID = entry.nEntryID;
    record.nCycleTime = entry.nMode == 1 ? entry.nCycleTime : 0;
    record.nCount = entry.nCount;
    const BOOL bExtended = entry.nIDType == 1;
    // Bit 7 marks an extended frame, bit 6 a remote frame, and the low four bits hold the length:
    // standard, RTR and DLC 2 give 0x42.
    record.bFrameInfo = (BYTE)((bExtended ? 0x80 : 0) | (entry.bRTR ? 0x40 : 0) | (entry.nDLC & 0x0F));
    if (bExtended) {
        // The 29 ID bits are left-aligned in four bytes: 0x12345678 becomes 91 A2 B3 C0, and the
        // data follows from byte 4.
        const DWORD dw = (entry.nID & 0x1FFFFFFF) << 3;
        record.abFrame[0] = (BYTE)(dw >> 24);
        record.abFrame[1] = (BYTE)(dw >> 16);
        record.abFrame[2] = (BYTE)(dw >> 8);
        record.abFrame[3] = (BYTE)dw;
        memcpy(record.abFrame + 4, entry.abData, 8);
    } else {
        // The 11 ID bits are left-aligned in two bytes: 0x123 becomes 24 60. The data follows from
        // byte 2, and what lies behind it stays 0 from the memset.
        const DWORD nID = entry.nID & 0x7FF;
        record.abFrame[0] = (BYTE)(nID >> 3);
        record.abFrame[1] = (BYTE)((nID & 0x07) << 5);
        memcpy(record.abFrame + 2, entry.abData, 8);
    }
    return record;
}

void CCANMonitorTxMessageListe::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);

    if (ar.IsStoring()) {
        ar << (DWORD)m_aEntries.size();
        for (const _STRUCT_CANTX_ENTRY_INTERN& e : m_aEntries) {
            ar << e.nEntryID << e.strIDName << e.strDescription;
            ar << e.nMode << e.nCycleTime << e.nCount;
            ar << e.nIDType << e.nID << e.bRTR << e.nDLC;
            ar.Write(e.abData, sizeof(e.abData));
        }
        // Two reserved values, which the loader skips from schema 2 on.
        ar << (DWORD)0 << (DWORD)0;
        return;
    }

    // CArchive gives out the schema once per object and then forgets it, so it is kept in a
    // variable.
    const UINT nSchema = ar.GetObjectSchema();
    PruefeSchema(ar, nSchema, SCHEMA_CURRENT);
    RemoveAll();
    m_bOlderVersion = nSchema < SCHEMA_CURRENT;

    // Entries are read one by one, so a hostile count ends at the end of the
    // data instead of in a huge allocation.
    DWORD nEntries;
    ar >> nEntries;
    for (DWORD n = 0; n < nEntries; ++n) {
        _STRUCT_CANTX_ENTRY e;
        CANTxInitEntry(e, 0);
        ar >> e.nEntryID >> e.strIDName >> e.strDescription;
        ar >> e.nMode >> e.nCycleTime;
        if (nSchema >= 3)
            ar >> e.nCount;
        ar >> e.nIDType >> e.nID >> e.bRTR >> e.nDLC;
        ArchivLesen(ar, e.abData, sizeof(e.abData));
        // Values this program never writes would reach the tester as garbage.
        if ((e.nMode != 0 && e.nMode != 1) || (e.nIDType != 0 && e.nIDType != 1) || e.nID > canmon::GetMaxID(e.nIDType)
            || (e.bRTR != 0 && e.bRTR != 1) || e.nDLC > 8)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        InsertEntry(-1, e);
    }
    if (nSchema >= 2) {
        DWORD dwReserved;
        ar >> dwReserved >> dwReserved;
    }
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorTxDocDaten

CCANMonitorTxDocDaten::CCANMonitorTxDocDaten() : m_pListe(new CCANMonitorTxMessageListe), m_bOlderVersion(FALSE)
{
    CANTxInitEntry(m_Entry, 1);
}

CCANMonitorTxDocDaten::~CCANMonitorTxDocDaten()
{
    delete m_pListe;
}

void CCANMonitorTxDocDaten::Reset()
{
    if (m_pListe != nullptr)
        m_pListe->RemoveAll();
}

void CCANMonitorTxDocDaten::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);

    if (ar.IsStoring()) {
        // Nine reserved values precede the list. Writer and reader must agree on their number, or
        // the list is read from the wrong place.
        for (int i = 0; i < 9; ++i)
            ar << (DWORD)0;
        ar << m_pListe;
        return;
    }

    const UINT nSchema = ar.GetObjectSchema();
    PruefeSchema(ar, nSchema, SCHEMA_CURRENT);
    Reset();
    m_bOlderVersion = FALSE;

    DWORD dwReserved;
    for (int i = 0; i < 9; ++i)
        ar >> dwReserved;

    // The object always keeps a list, even when reading fails.
    canmon::ReadOwnedList(ar, m_pListe);
    // SerializeDaten passes this flag on to the document, which asks before saving over an older
    // file.
    if (m_pListe->IsOlderVersion())
        m_bOlderVersion = TRUE;
}
