// Builds what the tester captures of one CAN frame: the frame's raw bits with
// stuff bits and CRC, the stuff flags and the sample ring (64 samples per bit),
// as M2 and M5B result blocks. Used by the tests and the emulated tester.
#pragma once

#include <afx.h>
#include <vector>
#include "records/MessTypes.h"

struct CANFRAME_PARAMETER
{
    DWORD dwID = 0;
    BOOL bExtended = FALSE;
    BOOL bRemote = FALSE;
    BYTE bDLC = 0;
    BYTE abDaten[8] = {};
    BOOL bAckDominant = TRUE;
    int nLeerlaufBits = 1; // recessive bits before the SOF
    // Flag after the frame: 0 none, else bit 0 active error, bit 1 passive
    // error, bit 2 overload; six bits of its level from nFlagPosition (raw
    // bits counted from the SOF) replace what was there.
    BYTE bFlagArt = 0;
    int nFlagPosition = 0;
    WORD wStartOffset = 200; // display sample of the frame start
    WORD wRingErster = 3000; // ring position shown at the start offset
    int nVerzoegerung = 0;   // samples the signal lags the bit grid
    int nRauschen = 0;       // +- amplitude of a fixed noise pattern
};

class CCANFrameGenerator
{
public:
    explicit CCANFrameGenerator(const CANFRAME_PARAMETER& param);

    // De-stuffed bits from the SOF to the end of frame.
    const std::vector<BYTE>& GetBits() const { return m_Bits; }
    // Raw bits from the first idle bit, with stuff flags.
    const std::vector<BYTE>& GetRohBits() const { return m_Roh; }
    const std::vector<BYTE>& GetStuffFlags() const { return m_Stuff; }
    WORD GetCRC() const { return m_wCRC; }
    int GetStuffAnzahl() const;

    // wMessKonfiguration: the configuration word the tester echoes.
    void FillM2(_STRUCT_M2_READDATA& data, WORD wMessKonfiguration, BYTE bFrameArt) const;
    void FillM5B(_STRUCT_M5B_READDATA& data, WORD wMessKonfiguration, BYTE bFrameArt) const;

    static WORD BerechneCRC(const std::vector<BYTE>& bits);

private:
    void FillCommon(BYTE* pabBits, BYTE* pabStuff, BYTE* pabSamples, WORD& wBitAnzahl, WORD& wStartOffset,
                    WORD& wRingErster, WORD& wRingEnde) const;

    CANFRAME_PARAMETER m_Param;
    std::vector<BYTE> m_Bits;
    std::vector<BYTE> m_Roh;
    std::vector<BYTE> m_Stuff;
    WORD m_wCRC;
};
