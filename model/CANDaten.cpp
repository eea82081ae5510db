#include "model/CANDaten.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include "base/StringEx.h"
#include <cstdlib>
#include <cstring>
#include <intrin.h>

IMPLEMENT_SERIAL(CCANDaten, CObject, VERSIONABLE_SCHEMA | 4)

namespace {

const BYTE PEGEL_REZESSIV = 240;
const BYTE PEGEL_DOMINANT = 16;

const COLORREF FARBE_ID = RGB(159, 239, 80);
const COLORREF FARBE_DLC = RGB(80, 168, 239);
const COLORREF FARBE_RTR = RGB(80, 80, 239);
const COLORREF FARBE_DATEN = RGB(184, 80, 239);
const COLORREF FARBE_CRC = RGB(239, 180, 80);
const COLORREF FARBE_ACK = RGB(80, 239, 80);
const COLORREF FARBE_NACK = RGB(239, 224, 80);
const COLORREF FARBE_FLAG = RGB(239, 80, 80);
const COLORREF FARBE_PASSIVFLAG = RGB(239, 128, 80);
const COLORREF FARBE_SENDER = RGB(255, 255, 255);

int Bit(const BYTE* pab, int i)
{
    return (pab[i / 8] >> (7 - i % 8)) & 1;
}

// Fills one of the sample arrays. A string store: the arrays are cleared for
// every capture made or read, and the C runtime's memset (Wine's among them)
// is several times slower at this size.
void FuelleSamples(BYTE* p, BYTE b)
{
    __stosb(p, b, CANDATEN_SAMPLES);
}

DWORD Feld(const BYTE* pU, int nVon, int nBis)
{
    DWORD dw = 0;
    for (int i = nVon; i <= nBis; i++)
        dw = (dw << 1) | pU[i];
    return dw;
}

void Kopiere29(char* pszZiel, LPCSTR pszQuelle)
{
    strncpy(pszZiel, pszQuelle != NULL ? pszQuelle : "", 29);
    pszZiel[29] = '\0';
}

// The decoded arrays of a capture that has none: zeros.
const BYTE s_abKeineKurven[3 * CANDATEN_SAMPLES] = {};

BOOL IstNull(const BYTE* pab, int n)
{
    BYTE b = 0;
    for (int i = 0; i < n; i++)
        b |= pab[i];
    return b == 0;
}

} // namespace

const BYTE CCANDatenSamples::s_abNull[CANDATEN_SAMPLES] = {};

BYTE* CCANDatenSamples::Schreiben()
{
    if (m_p == NULL) {
        m_p = new BYTE[CANDATEN_SAMPLES];
        FuelleSamples(m_p, 0);
    }
    return m_p;
}

void CCANDatenSamples::Leeren()
{
    delete[] m_p;
    m_p = NULL;
}

void CCANDatenSamples::Setzen(const BYTE* pab)
{
    if (pab == m_p)
        return;
    if (IstNull(pab, CANDATEN_SAMPLES)) {
        Leeren();
        return;
    }
    if (m_p == NULL)
        m_p = new BYTE[CANDATEN_SAMPLES];
    memcpy(m_p, pab, CANDATEN_SAMPLES);
}

CCANDaten::CCANDaten()
    : m_abAnzeige(this, KURVE_ANZEIGE), m_abIdeal(this, KURVE_IDEAL), m_abAusgerichtet(this, KURVE_AUSGERICHTET),
      m_pKurven(NULL), m_bKurven(FALSE)
{
    Reset();
}

CCANDaten::~CCANDaten()
{
    delete[] m_pKurven;
}

const BYTE* CCANDaten::GetKurven() const
{
    if (m_pKurven == NULL) {
        if (!m_bKurven)
            return s_abKeineKurven;
        // Decoding the unchanged capture again sets every decoded field
        // to the value it holds; the arrays are what is new.
        BYTE* pab = new BYTE[3 * CANDATEN_SAMPLES];
        const_cast<CCANDaten*>(this)->DecodeIn(pab);
        m_pKurven = pab;
    }
    return m_pKurven;
}

void CCANDaten::ResetDecoded()
{
    m_bAlignFehler = FALSE;
    m_wSampleAnzahl = 0;
    m_wFrameStartSample = 0;
    m_wDLCStartSample = 0;
    m_wFrameEndSample = 0;
    m_wCRCEndSample = 0;
    delete[] m_pKurven;
    m_pKurven = NULL;
    m_bKurven = FALSE;
    m_bStuffMarken = 0;
    memset(m_StuffMarken, 0, sizeof(m_StuffMarken));
    memset(m_Segmente, 0, sizeof(m_Segmente));
}

void CCANDaten::Reset()
{
    ResetDecoded();
    m_bValid = FALSE;
    m_bFlagArt = 0;
    m_nProtokoll = 0;
    m_wFlagPosition = 0;
    m_wBitAnzahl = 0;
    m_wErrorFlagStart = 0;
    m_wErrorFlagLaenge = 0;
    m_wStartOffset = 0;
    m_wRingErster = 0;
    m_wRingEnde = 0;
    memset(m_abBits, 0, sizeof(m_abBits));
    memset(m_abStuffBits, 0, sizeof(m_abStuffBits));
    m_abSamples.Leeren();
    memset(m_abStuffAnzahl, 0, sizeof(m_abStuffAnzahl));
}

void CCANDaten::Copy(const CCANDaten& other)
{
    if (&other == this)
        return;
    m_bAlignFehler = other.m_bAlignFehler;
    m_wSampleAnzahl = other.m_wSampleAnzahl;
    m_wFrameStartSample = other.m_wFrameStartSample;
    m_wDLCStartSample = other.m_wDLCStartSample;
    m_wFrameEndSample = other.m_wFrameEndSample;
    m_wCRCEndSample = other.m_wCRCEndSample;
    // Arrays not yet made are made from the copied capture when read.
    m_bKurven = other.m_bKurven;
    if (other.m_pKurven != NULL) {
        if (m_pKurven == NULL)
            m_pKurven = new BYTE[3 * CANDATEN_SAMPLES];
        memcpy(m_pKurven, other.m_pKurven, 3 * CANDATEN_SAMPLES);
    } else {
        delete[] m_pKurven;
        m_pKurven = NULL;
    }
    m_bStuffMarken = other.m_bStuffMarken;
    memcpy(m_StuffMarken, other.m_StuffMarken, sizeof(m_StuffMarken));
    memcpy(m_Segmente, other.m_Segmente, sizeof(m_Segmente));
    m_bValid = other.m_bValid;
    m_bFlagArt = other.m_bFlagArt;
    m_nProtokoll = other.m_nProtokoll;
    m_wFlagPosition = other.m_wFlagPosition;
    m_wBitAnzahl = other.m_wBitAnzahl;
    m_wErrorFlagStart = other.m_wErrorFlagStart;
    m_wErrorFlagLaenge = other.m_wErrorFlagLaenge;
    m_wStartOffset = other.m_wStartOffset;
    m_wRingErster = other.m_wRingErster;
    m_wRingEnde = other.m_wRingEnde;
    memcpy(m_abBits, other.m_abBits, sizeof(m_abBits));
    memcpy(m_abStuffBits, other.m_abStuffBits, sizeof(m_abStuffBits));
    if (other.m_abSamples.IsLeer())
        m_abSamples.Leeren();
    else
        m_abSamples.Setzen(other.m_abSamples.Daten());
}

int CCANDaten::GetProtocol(WORD wMessKonfiguration, BYTE bFrameArt)
{
    switch (CVELKDocDaten::GetCanTypFromCode(wMessKonfiguration)) {
        case CANTYP_CANOPEN: return 4;
        case CANTYP_J1939: return 20;
        case CANTYP_DEVICENET: return (bFrameArt == 3 || bFrameArt == 6 || bFrameArt == 21) ? bFrameArt : 0;
        default: return 0;
    }
}

void CCANDaten::SetFromM2(const _STRUCT_M2_READDATA& data)
{
    if (data.wStatus == 1) {
        Reset();
        return;
    }
    m_bValid = TRUE;
    m_wBitAnzahl = data.wBitAnzahl;
    m_wStartOffset = data.wStartOffset;
    m_wRingErster = data.wRingErster;
    m_wRingEnde = data.wRingEnde;
    m_nProtokoll = GetProtocol(data.wMessKonfiguration, data.bFrameArt);
    m_bFlagArt = 0;
    m_wFlagPosition = 0;
    memcpy(m_abBits, data.abBits, sizeof(m_abBits));
    memcpy(m_abStuffBits, data.abStuffBits, sizeof(m_abStuffBits));
    m_abSamples.Setzen(data.abSamples);
    Decode();
}

void CCANDaten::SetFromM5B(const _STRUCT_M5B_READDATA& data)
{
    m_bValid = TRUE;
    m_wBitAnzahl = data.wBitAnzahl;
    m_wStartOffset = data.wStartOffset;
    m_wRingErster = data.wRingErster;
    m_wRingEnde = data.wRingEnde;
    m_nProtokoll = GetProtocol(data.wMessKonfiguration, data.bFrameArt);
    m_wFlagPosition = data.bFlagPosition;
    m_bFlagArt = data.bTriggerKanaele;
    memcpy(m_abBits, data.abBits, sizeof(m_abBits));
    memcpy(m_abStuffBits, data.abStuffBits, sizeof(m_abStuffBits));
    m_abSamples.Setzen(data.abSamples);
    Decode();
}

void CCANDaten::AddSegment(int nIndex, int nStart, int nEnde, COLORREF cr, LPCSTR pszLabel, LPCSTR pszText)
{
    if (nStart < 0 || nEnde + 1 >= CANDATEN_BITS || nStart > nEnde)
        return;
    const int nRawStart = nStart + m_abStuffAnzahl[nStart];
    const int nRawEnde = nEnde + m_abStuffAnzahl[nEnde + 1] + 1;
    if (m_wErrorFlagLaenge != 0 && nRawEnde > m_wErrorFlagStart)
        return;
    STRUCT_SEGMENT& seg = m_Segmente[nIndex];
    seg.bValid = TRUE;
    seg.crFarbe = cr;
    Kopiere29(seg.szLabel, pszLabel);
    Kopiere29(seg.szText, pszText);
    seg.wStartBit = static_cast<WORD>(nRawStart);
    seg.wEndBit = static_cast<WORD>(nRawEnde);
}

void CCANDaten::AddSegmentRaw(int nIndex, int nRawStart, int nRawEnde, COLORREF cr, LPCSTR pszLabel)
{
    STRUCT_SEGMENT& seg = m_Segmente[nIndex];
    seg.bValid = TRUE;
    seg.crFarbe = cr;
    Kopiere29(seg.szLabel, pszLabel);
    Kopiere29(seg.szText, "");
    seg.wStartBit = static_cast<WORD>(nRawStart);
    seg.wEndBit = static_cast<WORD>(nRawEnde);
}

void CCANDaten::Decode()
{
    if (!m_bValid)
        return;
    m_bKurven = TRUE;
    if (m_pKurven != NULL) {
        DecodeIn(m_pKurven);
    } else {
        // Arrays nobody has read yet: made again when first read.
        BYTE abKurven[3 * CANDATEN_SAMPLES];
        DecodeIn(abKurven);
    }
}

void CCANDaten::DecodeIn(BYTE* pabKurven)
{
    BYTE* const pAnzeige = pabKurven + KURVE_ANZEIGE * CANDATEN_SAMPLES;
    BYTE* const pIdeal = pabKurven + KURVE_IDEAL * CANDATEN_SAMPLES;
    BYTE* const pAusgerichtet = pabKurven + KURVE_AUSGERICHTET * CANDATEN_SAMPLES;

    m_bAlignFehler = FALSE;
    m_wFrameStartSample = m_wDLCStartSample = m_wFrameEndSample = m_wCRCEndSample = 0;
    FuelleSamples(pAnzeige, 0);
    FuelleSamples(pIdeal, PEGEL_REZESSIV);
    FuelleSamples(pAusgerichtet, PEGEL_REZESSIV);

    // Bus levels (A) and stuff-bit marks (B) one per byte.
    BYTE A[CANDATEN_BITS], B[CANDATEN_BITS];
    for (int i = 0; i < CANDATEN_BITS; i++) {
        A[i] = static_cast<BYTE>(Bit(m_abBits, i));
        B[i] = static_cast<BYTE>(Bit(m_abStuffBits, i));
    }

    // Start of frame: the first dominant bit.
    int p0 = 0;
    while (p0 < CANDATEN_BITS && A[p0] != 0)
        p0++;

    FindeErrorFlag(A, p0);
    BYTE U[CANDATEN_BITS];
    Entstopfe(A, B, p0, U);
    memset(m_Segmente, 0, sizeof(m_Segmente));
    if (p0 < CANDATEN_BITS)
        DecodeFelder(U, B, p0);

    // The shown samples: the ring from its first sample, the start offset before it.
    const int e0 = m_wStartOffset;
    const int nFirst = m_wRingErster & 0x3FFF;
    const int nEnd = (m_wRingEnde & 0x3FFF) % CANDATEN_SAMPLES;
    const int m = ((nEnd - nFirst) % CANDATEN_SAMPLES + CANDATEN_SAMPLES) % CANDATEN_SAMPLES;
    const int u = (((nFirst - e0) % CANDATEN_SAMPLES) + CANDATEN_SAMPLES) % CANDATEN_SAMPLES;
    const BYTE* const pSamples = m_abSamples.Daten();
    memcpy(pAnzeige, pSamples + u, CANDATEN_SAMPLES - u);
    memcpy(pAnzeige + (CANDATEN_SAMPLES - u), pSamples, u);
    const int e = e0 - 2;

    ZeichneIdeal(pIdeal, A, p0, e);
    memcpy(pAusgerichtet, pIdeal, CANDATEN_SAMPLES);
    RichteAus(pAusgerichtet, pAnzeige, e, m);

    m_wFrameStartSample = static_cast<WORD>(e + 2);
    m_wDLCStartSample = m_Segmente[SEGMENT_DLC].wStartSample;
    m_wFrameEndSample = static_cast<WORD>(e + m);
    m_wCRCEndSample = m_Segmente[SEGMENT_CRC].wEndSample != 0 ? m_Segmente[SEGMENT_CRC].wEndSample : m_wFrameEndSample;
    m_wSampleAnzahl = CANDATEN_SAMPLES;
}

void CCANDaten::FindeErrorFlag(const BYTE* A, int p0)
{
    // Six equal bits at the flag position after the frame: active and
    // overload flags are dominant, passive ones recessive.
    m_wErrorFlagStart = 0;
    m_wErrorFlagLaenge = 0;
    if ((m_bFlagArt & 0x07) == 0)
        return;
    const BYTE bPegel = (m_bFlagArt & 0x05) ? 0 : 1;
    int n = 0;
    for (int i = p0 + m_wFlagPosition; i < CANDATEN_BITS && n < 6 && A[i] == bPegel; i++)
        n++;
    if (n == 6) {
        m_wErrorFlagStart = m_wFlagPosition;
        m_wErrorFlagLaenge = 6;
    }
}

void CCANDaten::Entstopfe(const BYTE* A, const BYTE* B, int p0, BYTE* U)
{
    // U gets the bits without stuff bits (recessive beyond the end);
    // m_abStuffAnzahl the stuff bits before each of them; every stuff bit
    // before the error flag gets a mark.
    const BOOL bFlag = m_wErrorFlagLaenge != 0;
    m_bStuffMarken = 0;
    memset(m_StuffMarken, 0, sizeof(m_StuffMarken));
    memset(m_abStuffAnzahl, 0, sizeof(m_abStuffAnzahl));
    memset(U, 1, CANDATEN_BITS);
    int k = 0, s = 0;
    for (int i = p0; i < CANDATEN_BITS; i++) {
        if (B[i]) {
            s++;
            m_abStuffAnzahl[k] = static_cast<BYTE>(s);
            const int nRaw = i - p0;
            if (m_bStuffMarken < CANDATEN_MAX_STUFFMARKEN && (!bFlag || nRaw < m_wErrorFlagStart)) {
                STRUCT_STUFFMARKE& mk = m_StuffMarken[m_bStuffMarken++];
                mk.bValid = TRUE;
                mk.wBit = static_cast<WORD>(nRaw);
                mk.wBitEnde = static_cast<WORD>(nRaw + 1);
            }
        } else {
            m_abStuffAnzahl[k] = static_cast<BYTE>(s);
            U[k] = A[i];
            k++;
        }
    }
}

void CCANDaten::DecodeFelder(const BYTE* U, const BYTE* B, int p0)
{
    CString strText;
    const BOOL bExtended = U[13] != 0;
    DWORD dwID;
    BOOL bRTR;
    int nDatenStart, nDLCStart;
    if (!bExtended) {
        dwID = Feld(U, 1, 11);
        AddSegment(SEGMENT_ID, 1, 11, FARBE_ID, "ID", FormatTeilnehmerID(CANTYP_CAN, 0, dwID));
        bRTR = U[12];
        if (bRTR)
            AddSegment(SEGMENT_RTR, 12, 12, FARBE_RTR, "RTR", "");
        nDLCStart = 15;
        nDatenStart = 19;
    } else {
        dwID = (Feld(U, 1, 11) << 18) | Feld(U, 14, 31);
        AddSegment(SEGMENT_ID, 1, 11, FARBE_ID, "ID", "");
        AddSegment(SEGMENT_IDX, 14, 31, FARBE_ID, "IDx", "");
        bRTR = U[32];
        if (bRTR)
            AddSegment(SEGMENT_RTR, 32, 32, FARBE_RTR, "RTR", "");
        nDLCStart = 35;
        nDatenStart = 39;
    }
    const int nDLC = static_cast<int>(Feld(U, nDLCStart, nDLCStart + 3));
    strText.Format("%X", nDLC);
    AddSegment(SEGMENT_DLC, nDLCStart, nDLCStart + 3, FARBE_DLC, "DLC", strText);
    const int n = bRTR ? 0 : (nDLC < 8 ? nDLC : 8);
    for (int j = 0; j < n; j++) {
        const int b = nDatenStart + 8 * j;
        CString strLabel;
        strLabel.Format("D%d", j);
        strText.Format("%02X", static_cast<unsigned>(Feld(U, b, b + 7)));
        AddSegment(SEGMENT_DATEN0 + j, b, b + 7, FARBE_DATEN, strLabel, strText);
    }
    const int P = nDatenStart + 8 * n;
    strText.Format("%04X", static_cast<unsigned>(Feld(U, P, P + 14)));
    AddSegment(SEGMENT_CRC, P, P + 14, FARBE_CRC, "CRC", strText);
    if (U[P + 16] == 0)
        AddSegment(SEGMENT_ACK, P + 16, P + 16, FARBE_ACK, "ACK", "");
    else
        AddSegment(SEGMENT_NACK, P + 16, P + 16, FARBE_NACK, "\nnACK", "");
    AddSender(U, dwID, bExtended);

    // End of the frame in raw bits: the stuff bits up to it counted in.
    int r = P + 25;
    for (int x = 0; x <= r && p0 + x < CANDATEN_BITS; x++)
        if (B[p0 + x])
            r++;
    AddFlagSegment(r);
}

void CCANDaten::AddSender(const BYTE* U, DWORD dwID, BOOL bExtended)
{
    if (m_nProtokoll == 4) {
        AddSegment(SEGMENT_NODEID, 5, 11, FARBE_SENDER, CStringEx(496),
                   FormatTeilnehmerID(CANTYP_CANOPEN, -1, dwID & 127));
    } else if (m_nProtokoll == 20) {
        // The source address exists in extended (29-bit) identifiers only.
        if (bExtended)
            AddSegment(SEGMENT_SOURCEADRESSE, 24, 31, FARBE_SENDER, CStringEx(553),
                       FormatTeilnehmerID(CANTYP_J1939, 1, dwID & 0xFF));
    } else if (m_nProtokoll == 3 || m_nProtokoll == 6 || m_nProtokoll == 21) {
        const int d = m_nProtokoll;
        AddSegment(SEGMENT_MACID, d, d + 5, FARBE_SENDER, CStringEx(497),
                   FormatTeilnehmerID(CANTYP_DEVICENET, -1, Feld(U, d, d + 5)));
    }
}

void CCANDaten::AddFlagSegment(int nRawFrameEnde)
{
    if (m_wErrorFlagLaenge == 0 || m_wErrorFlagStart + 6 >= m_wBitAnzahl)
        return;
    const int nStart = m_wErrorFlagStart, nEnde = m_wErrorFlagStart + m_wErrorFlagLaenge;
    if (m_bFlagArt & 0x01)
        AddSegmentRaw(SEGMENT_FLAG, nStart, nEnde, FARBE_FLAG, "\n\nActive Error Flag");
    else if (m_bFlagArt & 0x02)
        AddSegmentRaw(SEGMENT_FLAG, nStart, nEnde, FARBE_PASSIVFLAG, "\n\nPassive Error Flag");
    else if ((m_bFlagArt & 0x04) && (nStart == nRawFrameEnde || nStart == nRawFrameEnde + 1))
        AddSegmentRaw(SEGMENT_FLAG, nStart, nEnde, FARBE_FLAG, "\n\nOver-\nload\nFlag");
}

void CCANDaten::ZeichneIdeal(BYTE* pIdeal, const BYTE* A, int p0, int e)
{
    // 64 samples per bit from sample e on; marks and segments get the
    // sample of their first and last bit on the way.
    int v = 0;
    for (int t = 0; t < m_wBitAnzahl && p0 + t < CANDATEN_BITS; t++) {
        const int nPos = e + v;
        for (int j = 0; j < m_bStuffMarken; j++) {
            if (m_StuffMarken[j].wBit == t)
                m_StuffMarken[j].wStartSample = static_cast<WORD>(nPos);
            if (m_StuffMarken[j].wBitEnde == t)
                m_StuffMarken[j].wEndSample = static_cast<WORD>(nPos);
        }
        for (int j = 0; j < CANDATEN_SEGMENTE; j++) {
            if (!m_Segmente[j].bValid)
                continue;
            if (m_Segmente[j].wStartBit == t)
                m_Segmente[j].wStartSample = static_cast<WORD>(nPos);
            if (m_Segmente[j].wEndBit == t)
                m_Segmente[j].wEndSample = static_cast<WORD>(nPos);
        }
        const BYTE bPegel = A[p0 + t] ? PEGEL_REZESSIV : PEGEL_DOMINANT;
        for (int n = 0; n < 64; n++, v++) {
            const int x = e + v;
            if (x >= CANDATEN_SAMPLES)
                break;
            if (x >= 0)
                pIdeal[x] = bPegel;
        }
        if (e + v >= CANDATEN_SAMPLES)
            break;
    }
}

namespace {

bool InRange(int x)
{
    return x >= 0 && x < CANDATEN_SAMPLES;
}

// Shift (-31 to 31) of the ideal waveform around edge x0 that fits the
// measured samples best: the middle of the shifts with the least absolute
// difference over 64 samples; outside that range no shift is found.
int BesteVerschiebung(const BYTE* pAusgerichtet, const BYTE* pAnzeige, int x0, BOOL& bFehler)
{
    long lMin = -1;
    int sErster = 0, sLetzter = 0;
    for (int sh = -32; sh <= 31; sh++) {
        long lSumme = 0;
        for (int n = 0; n < 64; n++) {
            const int xa = x0 - 32 + n, xd = xa + sh;
            if (InRange(xa) && InRange(xd))
                lSumme += labs(static_cast<long>(pAusgerichtet[xa]) - pAnzeige[xd]);
        }
        if (lMin < 0 || lSumme < lMin) {
            lMin = lSumme;
            sErster = sLetzter = sh;
        } else if (lSumme == lMin) {
            sLetzter = sh;
        }
    }
    const int nShift = (sErster + sLetzter) / 2;
    if (nShift <= -32 || nShift >= 32) {
        bFehler = TRUE;
        return 0;
    }
    return nShift;
}

} // namespace

void CCANDaten::RichteAus(BYTE* pAusgerichtet, const BYTE* pAnzeige, int e, int m)
{
    // At every edge of the m samples from e on, the rest of the waveform is
    // moved by the shift that fits the measured samples best.
    BYTE bLetzter = PEGEL_REZESSIV;
    for (int i = 0; i < m;) {
        const int x0 = e + i;
        if (!InRange(x0) || pAusgerichtet[x0] == bLetzter) {
            i++;
            continue;
        }
        bLetzter = pAusgerichtet[x0];
        const int nShift = BesteVerschiebung(pAusgerichtet, pAnzeige, x0, m_bAlignFehler);
        if (nShift < 0) {
            for (int x = x0 + nShift; x <= e + m + nShift - 1; x++)
                if (InRange(x) && InRange(x - nShift))
                    pAusgerichtet[x] = pAusgerichtet[x - nShift];
        } else if (nShift > 0) {
            for (int x = e + m - 1; x >= x0 - nShift; x--)
                if (InRange(x) && InRange(x - nShift))
                    pAusgerichtet[x] = pAusgerichtet[x - nShift];
        }
        if (nShift != 0)
            VerschiebeMarken(x0 - 1, nShift);
        i += 32 + 1;
    }
}

void CCANDaten::VerschiebeMarken(int nGrenze, int nShift)
{
    auto verschiebe = [&](WORD& w) {
        if (w >= nGrenze)
            w = static_cast<WORD>(w + nShift);
    };
    for (int j = 0; j < m_bStuffMarken; j++) {
        verschiebe(m_StuffMarken[j].wStartSample);
        verschiebe(m_StuffMarken[j].wEndSample);
    }
    for (int j = 0; j < CANDATEN_SEGMENTE; j++) {
        if (!m_Segmente[j].bValid)
            continue;
        verschiebe(m_Segmente[j].wStartSample);
        verschiebe(m_Segmente[j].wEndSample);
    }
}

void CCANDaten::Serialize(CArchive& ar)
{
    Serialize(ar, ar.IsLoading() ? ar.GetObjectSchema() : 4);
}

void CCANDaten::Serialize(CArchive& ar, UINT nSchema)
{
    if (ar.IsStoring()) {
        ar << m_bValid << m_nProtokoll << m_wBitAnzahl << m_wStartOffset << m_wRingErster << m_wRingEnde;
        ar.Write(m_abBits, sizeof(m_abBits));
        ar.Write(m_abStuffBits, sizeof(m_abStuffBits));
        ar.Write(m_abSamples.Daten(), CANDATEN_SAMPLES);
        ar << m_bFlagArt << m_wFlagPosition;
        return;
    }
    PruefeSchema(ar, nSchema);
    // Everything is set below: the captured part is read (the samples whole),
    // the decoded part made by Decode or, for no valid frame, cleared. The
    // large arrays are not cleared first, which would cost more than reading.
    m_bFlagArt = 0;
    m_wFlagPosition = 0;
    m_wErrorFlagStart = 0;
    m_wErrorFlagLaenge = 0;
    memset(m_abStuffAnzahl, 0, sizeof(m_abStuffAnzahl));
    ar >> m_bValid >> m_nProtokoll >> m_wBitAnzahl >> m_wStartOffset >> m_wRingErster >> m_wRingEnde;
    auto lies = [&ar](void* p, UINT n) {
        if (ar.Read(p, n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    };
    lies(m_abBits, sizeof(m_abBits));
    lies(m_abStuffBits, sizeof(m_abStuffBits));
    BYTE abSamples[CANDATEN_SAMPLES];
    lies(abSamples, sizeof(abSamples));
    m_abSamples.Setzen(abSamples);
    if (nSchema != static_cast<UINT>(-1) && nSchema < 3) {
        SetArchivKonvertiert(ar);
    } else {
        ar >> m_bFlagArt >> m_wFlagPosition;
    }
    if (m_bValid)
        Decode();
    else
        ResetDecoded();
}
