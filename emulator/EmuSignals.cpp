// Measurement answers of the emulated tester.
#include "EmuSignals.h"

#include <string.h>

namespace {

// Builds the answer blocks of the emulated tester from a list of simulated nodes, with no state
// kept between calls. Readable signal values become a node's 21-byte record, and that same record
// later supplies the reported status, the limits check and the shape of the sampled wave. For a
// captured frame the generator fills the block first; the record is then copied in and the samples
// are bent to its levels and edges. Logger and trigger blocks both judge nodes against the parsed
// start record, so they agree on which channels are in error.
const int SAMPLES = 10240;
// In a one-byte field 255 means "no value", so the encoder stops real values at 254. The word
// 0xFFFF does the same for the quality, whose encoded values end at 1024.
const BYTE KEIN_BYTE = 255;
const WORD KEIN_WORD = 0xFFFF;

int Begrenze(int n, int nMin, int nMax)
{
    return n < nMin ? nMin : (n > nMax ? nMax : n);
}

WORD Qualitaet(const BYTE* pStatus)
{
    WORD w;
    memcpy(&w, pStatus + 10, 2);
    return w;
}

// The generator draws recessive 240 and dominant 16. The tester sees the
// node's levels: each bit level inside its band of the status record, and
// edges that take the record's rise and fall times.
void FormeSamples(BYTE* pSamples, const BYTE* pStatus)
{
    int domU = pStatus[4], domO = pStatus[5], rezU = pStatus[6], rezO = pStatus[7];
    // Bands that overlap or are out of order fall back to the generator's two levels. A record of
    // zeros lands here, because 0 < 0 fails. Afterwards hi >= lo holds, so the modulus below is at
    // least 1.
    if (!(domU <= domO && domO < rezU && rezU <= rezO)) {
        domU = domO = 16;
        rezU = rezO = 240;
    }
    // The edge value is used directly as a number of samples: 6 gives a ramp of six samples. A
    // missing value gives no ramp, and longer ones are cut to 63.
    const int nSteigend = pStatus[19] == KEIN_BYTE ? 0 : (pStatus[19] > 63 ? 63 : pStatus[19]);
    const int nFallend = pStatus[20] == KEIN_BYTE ? 0 : (pStatus[20] > 63 ? 63 : pStatus[20]);
    // The edge search below needs the two-level wave, which the first loop overwrites in pSamples.
    std::vector<BYTE> roh(pSamples, pSamples + SAMPLES);
    for (int i = 0; i < SAMPLES; i++) {
        const bool bRez = roh[i] >= 128;
        const int lo = bRez ? rezU : domU, hi = bRez ? rezO : domO;
        // Hashing the index gives repeatable noise from 0 to 4095, so equal input gives equal
        // samples. For i = 1, h is 2531; in the band 20..50 that is 2531 % 31 = 20, so the sample
        // becomes 40.
        const unsigned h = ((unsigned)i * 2654435761u) >> 20;
        pSamples[i] = (BYTE)(lo + (int)(h % (unsigned)(hi - lo + 1)));
    }
    const int domMitte = (domU + domO) / 2, rezMitte = (rezU + rezO) / 2;
    for (int i = 0; i < SAMPLES; i++) {
        // The buffer is treated as a ring: sample 0 is compared with the last one, and a ramp may
        // run over the end.
        if (roh[i] == roh[(i + SAMPLES - 1) % SAMPLES])
            continue;
        const bool bRez = roh[i] >= 128;
        const int nLaenge = bRez ? nSteigend : nFallend;
        const int von = bRez ? domMitte : rezMitte, nach = bRez ? rezMitte : domMitte;
        for (int j = 0; j < nLaenge; j++) {
            const int k = (i + j) % SAMPLES;
            // The level changes again before the ramp is complete; going on would spoil the next
            // bit.
            if (roh[k] != roh[i])
                break;
            // Dividing by nLaenge + 1 keeps the ramp strictly between the two band centres. From
            // 35 to 215 in six samples it starts at 60 and ends at 189.
            pSamples[k] = (BYTE)(von + (nach - von) * (j + 1) / (nLaenge + 1));
        }
    }
}

void Gruppe(BYTE* p, BYTE bSteigend, BYTE bFallend, BYTE bStoerabstand, WORD wQualitaet)
{
    p[0] = bSteigend;
    p[1] = bFallend;
    p[2] = bStoerabstand;
    memcpy(p + 3, &wQualitaet, 2);
}

} // namespace

void EmuEncodeSignal(const EMU_SIGNAL& s, BYTE* p)
{
    memset(p, 0, 21);
    p[4] = s.bDominantUnten;
    p[5] = s.bDominantOben;
    p[6] = s.bRezessivUnten;
    p[7] = s.bRezessivOben;
    // 100 percent is 1024 raw, rounded to nearest: 95 percent gives 972.8 and is stored as 973.
    const WORD q = s.nQualitaet < 0 ? KEIN_WORD : (WORD)Begrenze((int)(s.nQualitaet * 1024.0 / 100.0 + 0.5), 0, 1024);
    memcpy(p + 10, &q, 2);
    // 4000 mV corresponds to 256 raw, so 2000 mV becomes 128. 4000 mV itself is held at 254 to
    // stay clear of the "no value" mark.
    p[18] = s.nStoerabstand < 0 ? KEIN_BYTE : (BYTE)Begrenze((int)(s.nStoerabstand * 256.0 / 4000.0 + 0.5), 0, 254);
    p[19] = s.nFlankeSteigend < 0 ? KEIN_BYTE : (BYTE)Begrenze(s.nFlankeSteigend, 0, 254);
    p[20] = s.nFlankeFallend < 0 ? KEIN_BYTE : (BYTE)Begrenze(s.nFlankeFallend, 0, 254);
}

EMU_NODE EmuMakeNode(DWORD dwRawId, const EMU_SIGNAL& signal, BYTE bDLC, const BYTE* pData)
{
    EMU_NODE node = {dwRawId, {}};
    EmuEncodeSignal(signal, node.MessStatus);
    // A DLC of 9 to 15 is kept as it is, but at most 8 data bytes are copied. pData must hold the
    // smaller of bDLC and 8 bytes.
    node.bDLC = (BYTE)(bDLC & 0x0F);
    if (pData != NULL)
        memcpy(node.abData, pData, bDLC < 8 ? bDLC : 8);
    return node;
}

int EmuCanTyp(WORD wCanTyp, WORD wKonfiguration)
{
    if (wCanTyp >= 1 && wCanTyp <= 4)
        return wCanTyp;
    // The low two bits 0..3 stand for types 1..4: a configuration word of 6 has 2 there and gives
    // type 3.
    return (wKonfiguration & 3) + 1;
}

CANFRAME_PARAMETER EmuNodeFrame(const EMU_NODE& node, int nCanTyp, BYTE* pbFrameArt)
{
    CANFRAME_PARAMETER p;
    const DWORD dwWert = node.dwRawId & 0x1FFFFFFF;
    BYTE bArt = 0;
    switch (nCanTyp) {
        case 2: // CANopen: the node's first transmit PDO
            p.dwID = 0x180 + (dwWert & 0x7F);
            break;
        case 3: // DeviceNet: group 2 message 3, MAC ID in identifier bits 8..3
            // MAC ID 5 gives 0x400 | 0x28 | 3 = 0x42B.
            p.dwID = 0x400 | ((dwWert & 0x3F) << 3) | 3;
            bArt = 3;
            break;
        case 4: // J1939: priority 6, PGN 0xFEF1, the node's source address
            p.dwID = 0x18FEF100 | (dwWert & 0xFF);
            p.bExtended = TRUE;
            break;
        default:
            p.bExtended = (node.dwRawId & 0x80000000) != 0;
            p.dwID = p.bExtended ? dwWert : (dwWert & 0x7FF);
            break;
    }
    p.bDLC = (BYTE)(node.bDLC & 0x0F);
    memcpy(p.abDaten, node.abData, 8);
    if (pbFrameArt != NULL)
        *pbFrameArt = bArt;
    return p;
}

int EmuFindNode(const std::vector<EMU_NODE>& nodes, WORD wKonfiguration, DWORD dwID)
{
    const bool bExtended = (wKonfiguration & 0x04) != 0;
    for (size_t i = 0; i < nodes.size(); i++) {
        // A standard and an extended node with the same number are different nodes. dwID is
        // compared without masking, so it must come without the bit 31 flag; of duplicates the
        // first wins.
        if ((nodes[i].dwRawId & 0x1FFFFFFF) == dwID && ((nodes[i].dwRawId & 0x80000000) != 0) == bExtended)
            return (int)i;
    }
    return -1;
}

void EmuFillM3(const EMU_NODE* pNode, DWORD dwSekunden, WORD wMillisekunden, _STRUCT_M3_READDATA& d)
{
    memset(&d, 0, sizeof(d));
    if (pNode == NULL) {
        d.wStatus = 1;
        return;
    }
    d.Zeit.nSekunden = (int)dwSekunden;
    d.Zeit.wMillisekunden = wMillisekunden;
    memcpy(&d.Status, pNode->MessStatus, 21);
}

void EmuFillM2(const EMU_NODE* pNode, int nCanTyp, WORD wKonfiguration, WORD wVorlauf, DWORD dwSekunden,
               WORD wMillisekunden, _STRUCT_M2_READDATA& d)
{
    if (pNode == NULL) {
        memset(&d, 0, sizeof(d));
        d.wStatus = 1;
        return;
    }
    BYTE bArt = 0;
    CANFRAME_PARAMETER p = EmuNodeFrame(*pNode, nCanTyp, &bArt);
    // The frame start is kept inside the sample buffer: 0 becomes 2, and anything above 10000
    // becomes 10000.
    p.wStartOffset = (WORD)Begrenze(wVorlauf, 2, SAMPLES - 240);
    CCANFrameGenerator g(p);
    // This has to come before the lines below: FormeSamples reshapes the wave already present in
    // abSamples.
    g.FillM2(d, wKonfiguration, bArt);
    d.Zeit.nSekunden = (int)dwSekunden;
    d.Zeit.wMillisekunden = wMillisekunden;
    memcpy(&d.Status, pNode->MessStatus, 21);
    FormeSamples(d.abSamples, pNode->MessStatus);
}

EMU_M5_START EmuParseM5Start(const BYTE* p)
{
    // Bytes 11 to 13 are not taken over. CEmuTester reads byte 11 itself, as the switch between
    // single and continuous recording.
    EMU_M5_START s;
    memcpy(&s.wCanTyp, p, 2);
    memcpy(&s.wKonfiguration, p + 2, 2);
    memcpy(&s.wVorlauf, p + 4, 2);
    memcpy(&s.wQualitaetSchwelle, p + 6, 2);
    s.bStoerabstandSchwelle = p[8];
    s.bFlankeSteigend = p[9];
    s.bFlankeFallend = p[10];
    s.bKanalMaske = p[14];
    memcpy(&s.wAufloesung, p + 15, 2);
    return s;
}

// A value exactly on its limit is no error, and a missing value raises none. The channel mask is
// not applied here; callers do that.
BYTE EmuFehlerKanaele(const BYTE* pStatus, const EMU_M5_START& s)
{
    BYTE b = 0;
    const WORD q = Qualitaet(pStatus);
    if (q != KEIN_WORD && q < s.wQualitaetSchwelle)
        b |= 0x10;
    if (pStatus[18] != KEIN_BYTE && pStatus[18] < s.bStoerabstandSchwelle)
        b |= 0x20;
    if (pStatus[19] != KEIN_BYTE && pStatus[19] > s.bFlankeSteigend)
        b |= 0x40;
    if (pStatus[20] != KEIN_BYTE && pStatus[20] > s.bFlankeFallend)
        b |= 0x80;
    return b;
}

void EmuFillM5A(const std::vector<EMU_NODE>& nodes, const EMU_M5_START& s, size_t iAktuell, int nSlots,
                _STRUCT_M5A_READDATA& d)
{
    memset(&d, 0, sizeof(d));
    Gruppe(d.abAktuell, KEIN_BYTE, KEIN_BYTE, KEIN_BYTE, KEIN_WORD);
    Gruppe(d.abBest, KEIN_BYTE, KEIN_BYTE, KEIN_BYTE, KEIN_WORD);
    Gruppe(d.abSchlechtest, KEIN_BYTE, KEIN_BYTE, KEIN_BYTE, KEIN_WORD);
    BYTE bStatus = 0;
    if (!nodes.empty()) {
        d.bTelegrammverkehr = 1;
        // The modulo lets the caller count iAktuell up without end.
        const BYTE* a = nodes[iAktuell % nodes.size()].MessStatus;
        Gruppe(d.abAktuell, a[19], a[20], a[18], Qualitaet(a));
        // Best and worst over the values the nodes have.
        int qB = -1, qS = -1, nB = -1, nS = -1, rB = -1, rS = -1, fB = -1, fS = -1;
        // -1 means nothing seen yet, so the first value becomes both best and worst. With edges of
        // 6 and 9, where lower is better, best is 6 and worst 9.
        auto best = [](int& b, int& sch, int v, bool bHoeherBesser) {
            if (b < 0 || (bHoeherBesser ? v > b : v < b))
                b = v;
            if (sch < 0 || (bHoeherBesser ? v < sch : v > sch))
                sch = v;
        };
        for (const EMU_NODE& n : nodes) {
            const BYTE* p = n.MessStatus;
            if (Qualitaet(p) != KEIN_WORD)
                best(qB, qS, Qualitaet(p), true);
            if (p[18] != KEIN_BYTE)
                best(nB, nS, p[18], true);
            if (p[19] != KEIN_BYTE)
                best(rB, rS, p[19], false);
            if (p[20] != KEIN_BYTE)
                best(fB, fS, p[20], false);
            bStatus = (BYTE)(bStatus | EmuFehlerKanaele(p, s));
        }
        auto b8 = [](int v) { return v < 0 ? KEIN_BYTE : (BYTE)v; };
        auto w16 = [](int v) { return v < 0 ? KEIN_WORD : (WORD)v; };
        Gruppe(d.abBest, b8(rB), b8(fB), b8(nB), w16(qB));
        Gruppe(d.abSchlechtest, b8(rS), b8(fS), b8(nS), w16(qS));
    }
    bStatus &= s.bKanalMaske;
    d.wAnzahl = (WORD)Begrenze(nSlots, 0, 1000);
    // The segment does not change over time, so the slots of one answer share the same byte.
    memset(d.abStatus, bStatus, d.wAnzahl);
}

void EmuFillM5B(const std::vector<EMU_NODE>& nodes, const EMU_M5_START& s, _STRUCT_M5B_READDATA& d)
{
    const WORD wStart = (WORD)Begrenze(s.wVorlauf, 2, SAMPLES - 240);
    if (nodes.empty()) {
        // Nothing on the bus: an idle capture without values.
        memset(&d, 0, sizeof(d));
        d.wMessKonfiguration = s.wKonfiguration;
        d.wStartOffset = wStart;
        // Zeros would read as measured values, so the record is marked as having none.
        d.Status.wQualitaet = KEIN_WORD;
        d.Status.bStoerabstand = KEIN_BYTE;
        d.Status.bFlankeSteigend = KEIN_BYTE;
        d.Status.bFlankeFallend = KEIN_BYTE;
        memset(d.abBits, 0xFF, sizeof(d.abBits));
        memset(d.abSamples, 240, sizeof(d.abSamples));
        return;
    }
    // Stays 0 when no node is in error; bTriggerKanaele then comes out as 0, since it uses the
    // same test as this search.
    size_t iNode = 0;
    for (size_t i = 0; i < nodes.size(); i++) {
        if (EmuFehlerKanaele(nodes[i].MessStatus, s) & s.bKanalMaske) {
            iNode = i;
            break;
        }
    }
    const EMU_NODE& node = nodes[iNode];
    BYTE bArt = 0;
    CANFRAME_PARAMETER p = EmuNodeFrame(node, EmuCanTyp(s.wCanTyp, s.wKonfiguration), &bArt);
    p.wStartOffset = wStart;
    CCANFrameGenerator g(p);
    g.FillM5B(d, s.wKonfiguration, bArt);
    memcpy(&d.Status, node.MessStatus, 21);
    d.bTriggerKanaele = (BYTE)(EmuFehlerKanaele(node.MessStatus, s) & s.bKanalMaske);
    FormeSamples(d.abSamples, node.MessStatus);
}
