// One captured CAN frame: the tester's sample ring with the frame's raw bits
// and stuff flags, and the decoded picture of it for the oscilloscope.
#pragma once

#include <afx.h>
#include "records/MessTypes.h"

const int CANDATEN_SAMPLES = 10240;
const int CANDATEN_BITS = 160;
const int CANDATEN_MAX_STUFFMARKEN = 29;
const int CANDATEN_SEGMENTE = 19;

enum
{
    SEGMENT_ID = 0,
    SEGMENT_IDX = 1,
    SEGMENT_DLC = 2,
    SEGMENT_RTR = 3,
    SEGMENT_DATEN0 = 4,
    SEGMENT_CRC = 12,
    SEGMENT_ACK = 13,
    SEGMENT_NACK = 14,
    SEGMENT_FLAG = 15,
    SEGMENT_NODEID = 16,
    SEGMENT_MACID = 17,
    SEGMENT_SOURCEADRESSE = 18
};

class CCANDaten : public CObject
{
    DECLARE_SERIAL(CCANDaten)

public:
    struct _STRUCT_STUFFMARKE
    {
        int bValid;
        WORD wBit;
        WORD wBitEnde;
        WORD wStartSample;
        WORD wEndSample;
    };

    struct _STRUCT_SEGMENT
    {
        int bValid;
        COLORREF crFarbe;
        char szLabel[30];
        char szText[30];
        WORD wStartBit;
        WORD wEndBit;
        WORD wStartSample;
        WORD wEndSample;
    };

    CCANDaten();
    ~CCANDaten() override;

    void Reset();
    void Copy(const CCANDaten& other);
    void SetFromM2(const _STRUCT_M2_READDATA& data);
    void SetFromM5B(const _STRUCT_M5B_READDATA& data);
    void Decode();
    static int GetProtocol(WORD wMessKonfiguration, BYTE bFrameArt);

    void Serialize(CArchive& ar) override;
    // Form of an embedded capture whose schema is its owner's.
    void Serialize(CArchive& ar, UINT nSchema);

    // Decoded part.
    int m_bAlignFehler;
    WORD m_wSampleAnzahl;
    WORD m_wFrameStartSample;
    WORD m_wDLCStartSample;
    WORD m_wFrameEndSample;
    WORD m_wCRCEndSample;
    BYTE m_abAnzeige[CANDATEN_SAMPLES];
    BYTE m_abIdeal[CANDATEN_SAMPLES];
    BYTE m_abAusgerichtet[CANDATEN_SAMPLES];
    BYTE m_bStuffMarken;
    _STRUCT_STUFFMARKE m_StuffMarken[30];
    _STRUCT_SEGMENT m_Segmente[CANDATEN_SEGMENTE];

    // Captured part.
    int m_bValid;
    BYTE m_bFlagArt;
    int m_nProtokoll;
    WORD m_wFlagPosition;
    WORD m_wBitAnzahl;
    WORD m_wErrorFlagStart;
    WORD m_wErrorFlagLaenge;
    WORD m_wStartOffset;
    WORD m_wRingErster;
    WORD m_wRingEnde;
    BYTE m_abBits[20];
    BYTE m_abStuffBits[20];
    BYTE m_abSamples[CANDATEN_SAMPLES];
    BYTE m_abStuffAnzahl[CANDATEN_BITS];

private:
    void ResetDecoded();
    // The steps of Decode.
    void DecodeErrorFlag(const BYTE* A, int p0);
    void DestuffBits(const BYTE* A, const BYTE* B, int p0, BYTE* U);
    void DecodeFields(const BYTE* U, const BYTE* B, int p0);
    int CopySampleWindow(int& nSampleCount);
    void BuildIdealWaveform(const BYTE* A, int p0, int e);
    void AlignEdges(int e, int m);
    void AddSegment(int nIndex, int nStart, int nEnde, COLORREF cr, LPCSTR pszLabel, LPCSTR pszText);
    void AddSegmentRaw(int nIndex, int nRawStart, int nRawEnde, COLORREF cr, LPCSTR pszLabel);
};
