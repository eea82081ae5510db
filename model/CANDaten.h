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

class CCANDaten;

// The tester's sample ring of a capture, allocated on its first write: most
// captures (each node's standard measurement, stored ones without a frame)
// stay empty, and an empty ring reads as zeros without memory of its own.
// Reads like the array it stands for, but sizeof does not give the array's
// size: count with CANDATEN_SAMPLES (as for the decoded arrays below).
class CCANDatenSamples
{
public:
    CCANDatenSamples() : m_p(NULL) {}
    ~CCANDatenSamples() { delete[] m_p; }
    CCANDatenSamples(const CCANDatenSamples&) = delete;
    void operator=(const CCANDatenSamples&) = delete;

    BYTE operator[](int i) const { return Daten()[i]; }
    BYTE& operator[](int i) { return Schreiben()[i]; }
    operator const BYTE*() const { return Daten(); }
    operator BYTE*() { return Schreiben(); }

    // The CANDATEN_SAMPLES bytes for reading (zeros while empty).
    const BYTE* Daten() const { return m_p != NULL ? m_p : s_abNull; }
    // The bytes for writing; allocates (zeroed) when empty.
    BYTE* Schreiben();
    BOOL IsLeer() const { return m_p == NULL; }
    void Leeren();
    // Takes CANDATEN_SAMPLES bytes; all zeros leave the ring empty.
    void Setzen(const BYTE* pab);

    static const BYTE s_abNull[CANDATEN_SAMPLES];

private:
    BYTE* m_p;
};

// One of the three decoded sample arrays, read only. The arrays are made
// from the capture when one of them is first read: a loaded project decodes
// every capture for its segments, but few captures are ever drawn.
class CCANDatenKurve
{
public:
    CCANDatenKurve(const CCANDaten* pDaten, int nKurve) : m_pDaten(pDaten), m_nKurve(nKurve) {}
    CCANDatenKurve(const CCANDatenKurve&) = delete;
    void operator=(const CCANDatenKurve&) = delete;

    BYTE operator[](int i) const { return Daten()[i]; }
    operator const BYTE*() const { return Daten(); }
    // The CANDATEN_SAMPLES bytes (zeros before a capture is decoded).
    const BYTE* Daten() const;

private:
    const CCANDaten* m_pDaten;
    int m_nKurve;
};

class CCANDaten : public CObject
{
    DECLARE_SERIAL(CCANDaten)

public:
    struct STRUCT_STUFFMARKE
    {
        int bValid;
        WORD wBit;
        WORD wBitEnde;
        WORD wStartSample;
        WORD wEndSample;
    };

    struct STRUCT_SEGMENT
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
    CCANDatenKurve m_abAnzeige;      // BYTE[CANDATEN_SAMPLES]
    CCANDatenKurve m_abIdeal;        // BYTE[CANDATEN_SAMPLES]
    CCANDatenKurve m_abAusgerichtet; // BYTE[CANDATEN_SAMPLES]
    BYTE m_bStuffMarken;
    STRUCT_STUFFMARKE m_StuffMarken[30];
    STRUCT_SEGMENT m_Segmente[CANDATEN_SEGMENTE];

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
    CCANDatenSamples m_abSamples; // BYTE[CANDATEN_SAMPLES]
    BYTE m_abStuffAnzahl[CANDATEN_BITS];

private:
    friend class CCANDatenKurve;
    enum
    {
        KURVE_ANZEIGE = 0,
        KURVE_IDEAL = 1,
        KURVE_AUSGERICHTET = 2
    };

    // Decodes into pabKurven, the three arrays one after the other.
    void DecodeIn(BYTE* pabKurven);
    // Steps of DecodeIn: A the bus levels, B the stuff-bit marks, U the bits
    // without stuff bits, p0 the start of frame, e the sample of bit 0.
    void FindeErrorFlag(const BYTE* A, int p0);
    void Entstopfe(const BYTE* A, const BYTE* B, int p0, BYTE* U);
    void DecodeFelder(const BYTE* U, const BYTE* B, int p0);
    void AddSender(const BYTE* U, DWORD dwID, BOOL bExtended);
    void AddFlagSegment(int nRawFrameEnde);
    void ZeichneIdeal(BYTE* pIdeal, const BYTE* A, int p0, int e);
    void RichteAus(BYTE* pAusgerichtet, const BYTE* pAnzeige, int e, int m);
    void VerschiebeMarken(int nGrenze, int nShift);
    const BYTE* GetKurven() const;
    void ResetDecoded();
    void AddSegment(int nIndex, int nStart, int nEnde, COLORREF cr, LPCSTR pszLabel, LPCSTR pszText);
    void AddSegmentRaw(int nIndex, int nRawStart, int nRawEnde, COLORREF cr, LPCSTR pszLabel);

    // The decoded arrays once read (NULL before); they follow every later
    // Decode. m_bKurven: Decode ran on a valid capture since the last reset,
    // so the arrays are made from the capture (else they read as zeros).
    mutable BYTE* m_pKurven;
    BOOL m_bKurven;
};

inline const BYTE* CCANDatenKurve::Daten() const
{
    return m_pDaten->GetKurven() + m_nKurve * CANDATEN_SAMPLES;
}
