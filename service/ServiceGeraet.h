// The tester as the wiring test and the service functions see it: the
// commands they send and the tester's state byte. The device model offers
// the same calls; CServiceGeraetLink runs them over a command set.
#pragma once

#include <afx.h>
#include <string>

class CVELKModell;

class CServiceGeraet
{
public:
    virtual ~CServiceGeraet() {}

    virtual BOOL IsConnected() = 0;
    // The tester's operating state as last reported (byte 2 of the status);
    // the wiring test resets it to 0 after it has seen a finished pulse.
    virtual BYTE GetGeraeteStatus() = 0;
    virtual void SetGeraeteStatus(BYTE b) = 0;

    virtual BOOL VELKStartM4(const BYTE* pParam24) = 0;
    virtual BOOL VELKReadM4(BYTE* pAntwort4102) = 0;
    virtual BOOL VELKStopM4() = 0;
    virtual BOOL VELKStartM6(const BYTE* pParam35) = 0;
    virtual BOOL VELKReadM6(DWORD* pdwMilliohm) = 0;
    virtual BOOL VELKStopM6() = 0;

    virtual BOOL VELKWriteMemory(DWORD dwAdresse, const BYTE* pDaten, WORD wLaenge) = 0;
    virtual BOOL VELKCopyMemory(DWORD dwQuelle, DWORD dwZiel, DWORD dwLaenge, BYTE bFlag) = 0;
    virtual BOOL VELKResetController() = 0;
    virtual BOOL VELKCANControllerSetConfiguration(const BYTE* pBlock2061) = 0;

    virtual BOOL VELKStartP0(const BYTE* pRelais2) = 0;
    virtual BOOL VELKStopP0() = 0;
    virtual BOOL VELKReadP0(BYTE* pAntwort10) = 0;

    virtual BOOL VELKSetCanTypes(const BYTE* pBlock16) = 0;
    virtual BOOL ReadSerialNumber(std::string& strSerial) = 0;
    virtual BOOL WriteSerialNumber(LPCSTR pszSerial) = 0;
};

// Over a command set whose pipes are bound. The state byte is read from the
// tester's status block whenever it is asked for; a reset to 0 holds until
// the tester reports another state than the one that was reset.
class CServiceGeraetLink : public CServiceGeraet
{
public:
    explicit CServiceGeraetLink(CVELKModell& link) : m_Link(link) {}

    void SetConnected(BOOL b) { m_bConnected = b; }

    BOOL IsConnected() override { return m_bConnected; }
    BYTE GetGeraeteStatus() override;
    void SetGeraeteStatus(BYTE b) override;
    BOOL VELKStartM4(const BYTE* p) override;
    BOOL VELKReadM4(BYTE* p) override;
    BOOL VELKStopM4() override;
    BOOL VELKStartM6(const BYTE* p) override;
    BOOL VELKReadM6(DWORD* pdw) override;
    BOOL VELKStopM6() override;
    BOOL VELKWriteMemory(DWORD a, const BYTE* p, WORD n) override;
    BOOL VELKCopyMemory(DWORD s, DWORD d, DWORD n, BYTE f) override;
    BOOL VELKResetController() override;
    BOOL VELKCANControllerSetConfiguration(const BYTE* p) override;
    BOOL VELKStartP0(const BYTE* p) override;
    BOOL VELKStopP0() override;
    BOOL VELKReadP0(BYTE* p) override;
    BOOL VELKSetCanTypes(const BYTE* p) override;
    BOOL ReadSerialNumber(std::string& s) override;
    BOOL WriteSerialNumber(LPCSTR psz) override;

private:
    CVELKModell& m_Link;
    BOOL m_bConnected = TRUE;
    int m_nZurueckgesetzt = -1; // the state that was reset to 0, -1 none
};
