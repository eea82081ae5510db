/*
 * Builds a synthetic CAN frame and writes it into tester records as packed bits and as oversampled
 * signal levels. The constructor does the encoding once: it lays out the fields, adds the CRC,
 * inserts stuff bits and optionally overlays a flag. The result is two parallel vectors, m_Roh
 * with the bus levels (0 dominant, 1 recessive) and m_Stuff marking the stuff bits, which must
 * stay equal in length. The fill methods only read them, so one generator can fill several
 * records.
 */
#include "records/CANFrameGenerator.h"
#include <cstring>

namespace {
// Appends the lowest nBits of dwWert, highest bit first as CAN sends them: value 5 in 4 bits gives
// 0, 1, 0, 1.
void Anhaengen(std::vector<BYTE>& bits, DWORD dwWert, int nBits)
{
    for (int i = nBits - 1; i >= 0; i--)
        bits.push_back(static_cast<BYTE>((dwWert >> i) & 1));
}
const int RING = 10240;
// 160 bits fill the 20-byte bit arrays exactly, and at 64 samples per bit they also fill the ring:
// 160 * 64 = 10240.
const int ROH_MAX = 160;
} // namespace

// Bitwise CAN CRC-15 with start value 0, run over the unstuffed bits. A single 1 gives 0x4599; a 0
// after it shifts that to 0x0B32 and, as the top bit was set, XORs it to 0x4EAB.
WORD CCANFrameGenerator::BerechneCRC(const std::vector<BYTE>& bits)
{
    WORD crc = 0;
    for (BYTE b : bits) {
        const int nNext = b ^ ((crc >> 14) & 1);
        crc = static_cast<WORD>((crc << 1) & 0x7FFF);
        if (nNext)
            crc ^= 0x4599;
    }
    return crc;
}

CCANFrameGenerator::CCANFrameGenerator(const CANFRAME_PARAMETER& param) : m_Param(param), m_wCRC(0)
{
    // Fields from the SOF to the end of the data field.
    std::vector<BYTE> f;
    f.push_back(0);
    if (!param.bExtended) {
        Anhaengen(f, param.dwID & 0x7FF, 11);
        f.push_back(param.bRemote ? 1 : 0); // RTR
        f.push_back(0);                     // IDE
        f.push_back(0);                     // r0
    } else {
        // The upper 11 of the 29 ID bits go first, the lower 18 after SRR and IDE: 0x12345678
        // splits into 0x48D and 0x5678.
        Anhaengen(f, (param.dwID >> 18) & 0x7FF, 11);
        f.push_back(1); // SRR
        f.push_back(1); // IDE
        Anhaengen(f, param.dwID & 0x3FFFF, 18);
        f.push_back(param.bRemote ? 1 : 0); // RTR
        f.push_back(0);                     // r1
        f.push_back(0);                     // r0
    }
    Anhaengen(f, param.bDLC & 0x0F, 4);
    // A DLC above 8 is sent as given but carries 8 bytes: 12 goes out as 1100. A remote frame
    // keeps its DLC and has no data.
    const int n = param.bRemote ? 0 : (param.bDLC < 8 ? param.bDLC : 8);
    for (int i = 0; i < n; i++)
        Anhaengen(f, param.abDaten[i], 8);
    // Must run before the CRC itself is appended, since it covers SOF to data only.
    m_wCRC = BerechneCRC(f);
    Anhaengen(f, m_wCRC, 15);
    const size_t nGestopft = f.size(); // stuffing covers SOF..CRC
    f.push_back(1);                    // CRC delimiter
    f.push_back(param.bAckDominant ? 0 : 1);
    f.push_back(1); // ACK delimiter
    for (int i = 0; i < 7; i++)
        f.push_back(1); // end of frame
    m_Bits = f;

    for (int i = 0; i < param.nLeerlaufBits; i++) {
        m_Roh.push_back(1);
        m_Stuff.push_back(0);
    }
    int nLauf = 0;
    // 2 equals neither bit level, so the SOF starts a new run of length 1.
    BYTE bLetzter = 2;
    for (size_t i = 0; i < f.size(); i++) {
        m_Roh.push_back(f[i]);
        m_Stuff.push_back(0);
        // The delimiters, ACK and end of frame are copied unstuffed; otherwise the seven recessive
        // end bits would get a stuff bit.
        if (i >= nGestopft)
            continue;
        nLauf = (f[i] == bLetzter) ? nLauf + 1 : 1;
        bLetzter = f[i];
        if (nLauf == 5 && i + 1 <= nGestopft) {
            const BYTE bStuff = static_cast<BYTE>(1 - f[i]);
            m_Roh.push_back(bStuff);
            m_Stuff.push_back(1);
            // The stuff bit counts as the first bit of the next run: after 00000 and the inserted
            // 1, four more 1s already call for a stuffed 0.
            bLetzter = bStuff;
            nLauf = 1;
        }
    }
    // Interframe space
    for (int i = 0; i < 3; i++) {
        m_Roh.push_back(1);
        m_Stuff.push_back(0);
    }
    if (param.bFlagArt != 0) {
        // Bit 0 or bit 2 of bFlagArt makes the flag dominant; any other nonzero value makes it
        // recessive.
        const BYTE bPegel = (param.bFlagArt & 0x05) ? 0 : 1;
        for (int i = 0; i < 6; i++) {
            // The flag position counts from the SOF in raw bits, stuff bits included.
            const size_t k = static_cast<size_t>(param.nLeerlaufBits + param.nFlagPosition + i);
            if (k >= m_Roh.size()) {
                m_Roh.resize(k + 1, 1);
                m_Stuff.resize(k + 1, 0);
            }
            m_Roh[k] = bPegel;
            // An overwritten stuff bit loses its mark, so GetStuffAnzahl no longer counts it.
            m_Stuff[k] = 0;
        }
        // The tester keeps recording after the flag.
        const size_t nEnde = static_cast<size_t>(param.nLeerlaufBits + param.nFlagPosition + 6 + 8);
        if (m_Roh.size() < nEnde) {
            m_Roh.resize(nEnde, 1);
            m_Stuff.resize(nEnde, 0);
        }
    }
}

int CCANFrameGenerator::GetStuffAnzahl() const
{
    int n = 0;
    for (BYTE b : m_Stuff)
        n += b;
    return n;
}

void CCANFrameGenerator::FillCommon(BYTE* pabBits, BYTE* pabStuff, BYTE* pabSamples, WORD& wBitAnzahl,
                                    WORD& wStartOffset, WORD& wRingErster, WORD& wRingEnde) const
{
    // Bits past the end of the frame read as recessive and unstuffed. Bits are packed highest
    // first: bit 10 is mask 0x20 of byte 1.
    memset(pabBits, 0xFF, 20);
    memset(pabStuff, 0, 20);
    const int nRoh = static_cast<int>(m_Roh.size()) < ROH_MAX ? static_cast<int>(m_Roh.size()) : ROH_MAX;
    for (int i = 0; i < nRoh; i++) {
        if (!m_Roh[i])
            pabBits[i / 8] = static_cast<BYTE>(pabBits[i / 8] & ~(0x80 >> (i % 8)));
        if (m_Stuff[i])
            pabStuff[i / 8] = static_cast<BYTE>(pabStuff[i / 8] | (0x80 >> (i % 8)));
    }
    const int nSOF = m_Param.nLeerlaufBits;
    // Leaves out the leading idle bits but includes stuff bits and the interframe space.
    wBitAnzahl = static_cast<WORD>(nRoh - nSOF);
    wStartOffset = m_Param.wStartOffset;
    wRingErster = m_Param.wRingErster;
    // The tester's ring: recessive level, the frame's bits from the SOF,
    // which lies two samples before the start offset.
    const int nSOFSample = m_Param.wRingErster - 2 + m_Param.nVerzoegerung;
    const int nLaenge = (nRoh - nSOF) * 64;
    // Wraps around the ring: start 10000 with 50 bits gives 13200, stored as 2960.
    wRingEnde = static_cast<WORD>((m_Param.wRingErster + nLaenge) % RING);
    for (int i = 0; i < RING; i++) {
        int nPegel = 240;
        // Distance from the SOF sample, wrapped to 0..RING-1. The second modulo is needed because
        // % keeps the sign: with the SOF at 98, sample 0 gives -98 and becomes 10142.
        const int x = ((i - nSOFSample) % RING + RING) % RING;
        if (x < nLaenge)
            nPegel = m_Roh[nSOF + x / 64] ? 240 : 16;
        // Repeatable pseudo-noise computed from the index, within plus or minus nRauschen; the
        // clamp below keeps a sum such as 260 from wrapping in the BYTE.
        if (m_Param.nRauschen > 0)
            nPegel += (i * 7919 % (2 * m_Param.nRauschen + 1)) - m_Param.nRauschen;
        pabSamples[i] = static_cast<BYTE>(nPegel < 0 ? 0 : (nPegel > 255 ? 255 : nPegel));
    }
}

void CCANFrameGenerator::FillM2(_STRUCT_M2_READDATA& data, WORD wMessKonfiguration, BYTE bFrameArt) const
{
    memset(&data, 0, sizeof(data));
    data.wMessKonfiguration = wMessKonfiguration;
    data.bFrameArt = bFrameArt;
    FillCommon(data.abBits, data.abStuffBits, data.abSamples, data.wBitAnzahl, data.wStartOffset, data.wRingErster,
               data.wRingEnde);
}

void CCANFrameGenerator::FillM5B(_STRUCT_M5B_READDATA& data, WORD wMessKonfiguration, BYTE bFrameArt) const
{
    // Clears the record first, so fields not set here stay zero; FillCommon then has to follow.
    memset(&data, 0, sizeof(data));
    data.wMessKonfiguration = wMessKonfiguration;
    data.bFrameArt = bFrameArt;
    data.bTriggerKanaele = m_Param.bFlagArt;
    data.bFlagPosition = static_cast<BYTE>(m_Param.nFlagPosition);
    FillCommon(data.abBits, data.abStuffBits, data.abSamples, data.wBitAnzahl, data.wStartOffset, data.wRingErster,
               data.wRingEnde);
}
