// The service functions' tester over a command set.
#include "ServiceGeraet.h"
#include "device/VELKModell.h"

// Passes the service commands on to m_Link and adds a state byte that can be reset on this side
// without a command to the tester. SetGeraeteStatus remembers the state being reset,
// GetGeraeteStatus reports that state as 0, and starting M4 or M6 forgets it.
BYTE CServiceGeraetLink::GetGeraeteStatus()
{
    BYTE status[VELK_STATUS_SIZE];
    // A failed read gives 0xFF, but 0 while a reset holds.
    if (!m_Link.ReadStatus(status))
        return m_nZurueckgesetzt >= 0 ? 0 : 0xFF;
    if (m_nZurueckgesetzt >= 0) {
        if (status[2] == (BYTE)m_nZurueckgesetzt)
            return 0;
        // After a reset at state 3, a 3 reads as 0; once a 5 was seen, a later 3 reads as 3 again.
        m_nZurueckgesetzt = -1;
    }
    return status[2];
}

void CServiceGeraetLink::SetGeraeteStatus(BYTE b)
{
    // Values other than 0 are ignored.
    if (b == 0) {
        BYTE status[VELK_STATUS_SIZE];
        m_nZurueckgesetzt = m_Link.ReadStatus(status) ? status[2] : -1;
    }
}

BOOL CServiceGeraetLink::VELKStartM4(const BYTE* p)
{
    // Without this, a new run that reaches the same state as the last one would still read as 0.
    m_nZurueckgesetzt = -1;
    return m_Link.VELKStartM4(p);
}

BOOL CServiceGeraetLink::VELKReadM4(BYTE* p)
{
    return m_Link.VELKReadM4(p);
}
BOOL CServiceGeraetLink::VELKStopM4()
{
    return m_Link.VELKStopM4();
}

BOOL CServiceGeraetLink::VELKStartM6(const BYTE* p)
{
    m_nZurueckgesetzt = -1;
    return m_Link.VELKStartM6(p);
}

BOOL CServiceGeraetLink::VELKReadM6(DWORD* pdw)
{
    BYTE r[4];
    if (!m_Link.VELKReadM6(r))
        return FALSE;
    // The bytes are taken in memory order, low byte first on Windows: 10 27 00 00 gives 10000.
    memcpy(pdw, r, 4);
    return TRUE;
}

BOOL CServiceGeraetLink::VELKStopM6()
{
    return m_Link.VELKStopM6();
}
BOOL CServiceGeraetLink::VELKWriteMemory(DWORD a, const BYTE* p, WORD n)
{
    return m_Link.VELKWriteMemory(a, p, n);
}
BOOL CServiceGeraetLink::VELKCopyMemory(DWORD s, DWORD d, DWORD n, BYTE f)
{
    return m_Link.VELKCopyMemory(s, d, n, f);
}
BOOL CServiceGeraetLink::VELKResetController()
{
    return m_Link.VELKResetController();
}
BOOL CServiceGeraetLink::VELKCANControllerSetConfiguration(const BYTE* p)
{
    return m_Link.VELKCANControllerSetConfiguration(p);
}
BOOL CServiceGeraetLink::VELKStartP0(const BYTE* p)
{
    return m_Link.VELKStartP0(p);
}
BOOL CServiceGeraetLink::VELKStopP0()
{
    return m_Link.VELKStopP0();
}
BOOL CServiceGeraetLink::VELKReadP0(BYTE* p)
{
    return m_Link.VELKReadP0(p);
}
BOOL CServiceGeraetLink::VELKSetCanTypes(const BYTE* p)
{
    return m_Link.VELKSetCanTypes(p);
}
BOOL CServiceGeraetLink::ReadSerialNumber(std::string& s)
{
    return m_Link.ReadSerialNumber(s);
}
BOOL CServiceGeraetLink::WriteSerialNumber(LPCSTR psz)
{
    return m_Link.WriteSerialNumber(psz);
}
