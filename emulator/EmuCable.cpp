// Cable model of the emulated tester.
#include "EmuCable.h"

#include <cmath>
#include <string.h>

namespace {

const int KNOTEN = 2 * EMU_LEITUNGEN; // near ends 0-4, far ends 5-9

// Stamps a resistor into the conductance matrix: its conductance is added to both diagonal entries
// and subtracted from the two that couple a and b, so parallel resistors add up over repeated
// calls.
void Verbinde(double g[KNOTEN][KNOTEN], int a, int b, double dOhm)
{
    // The floor of 1e-6 ohm keeps a cable of length 0 from dividing by zero.
    double s = 1.0 / (dOhm < 1e-6 ? 1e-6 : dOhm);
    g[a][a] += s;
    g[b][b] += s;
    g[a][b] -= s;
    g[b][a] -= s;
}

} // namespace

CEmuCable::CEmuCable()
    : m_dLaenge(100.0), m_dOhmProMeter(0.07), m_dTerminierung(120.0), m_eFernende(EMU_FERNENDE_OFFEN),
      m_bTerminierungAnfang(FALSE)
{
    LoescheFehler();
}

void CEmuCable::FolgeSchritt(BYTE bSchritt, BYTE bSchaltgruppe)
{
    // No member sets the flag again once SetFernende or SetTerminierungAnfang has cleared it, so
    // wiring set by hand stays.
    if (!m_bAutomatisch)
        return;
    m_eFernende = bSchaltgruppe == 4   ? EMU_FERNENDE_KURZSCHLUSSSTECKER
                  : bSchaltgruppe == 2 ? EMU_FERNENDE_TERMINIERUNG
                                       : EMU_FERNENDE_OFFEN;
    m_bTerminierungAnfang = bSchaltgruppe == 2 && bSchritt >= 30;
}

void CEmuCable::LoescheFehler()
{
    memset(m_adKurzschluss, 0, sizeof(m_adKurzschluss));
    for (int i = 0; i < EMU_LEITUNGEN; i++) {
        m_abOffen[i] = FALSE;
        m_anFern[i] = i;
    }
}

void CEmuCable::SetKurzschluss(int a, int b, double dOhm)
{
    // Widerstand reads only entries with i < j, so both are written to make the order of a and b
    // irrelevant. 0 ohms removes the short.
    m_adKurzschluss[a][b] = dOhm;
    m_adKurzschluss[b][a] = dOhm;
}

void CEmuCable::SetUnterbrechung(int nLeitung, BOOL bOffen)
{
    m_abOffen[nLeitung] = bOffen;
}

void CEmuCable::SetVertauscht(int a, int b)
{
    int t = m_anFern[a];
    m_anFern[a] = m_anFern[b];
    m_anFern[b] = t;
}

// Solves the cable as a resistor network. At the default 100 m and 0.07 ohm/m a line has 7 ohms,
// so a 120 ohm far-end termination gives 7 + 120 + 7 = 134 ohms between CAN_H and CAN_L.
double CEmuCable::Widerstand(int a, int b) const
{
    if (a == b)
        return 0.0;
    double g[KNOTEN][KNOTEN] = {};
    double dLeitung = m_dLaenge * m_dOhmProMeter;
    for (int i = 0; i < EMU_LEITUNGEN; i++) {
        if (!m_abOffen[i])
            Verbinde(g, i, EMU_LEITUNGEN + m_anFern[i], dLeitung);
        for (int j = i + 1; j < EMU_LEITUNGEN; j++)
            if (m_adKurzschluss[i][j] > 0.0)
                Verbinde(g, i, j, m_adKurzschluss[i][j]);
    }
    if (m_bTerminierungAnfang)
        Verbinde(g, EMU_LEITUNG_CAN_H, EMU_LEITUNG_CAN_L, m_dTerminierung);
    if (m_eFernende == EMU_FERNENDE_KURZSCHLUSSSTECKER) {
        for (int i = 1; i < EMU_LEITUNGEN; i++)
            Verbinde(g, EMU_LEITUNGEN, EMU_LEITUNGEN + i, 0.001);
    } else if (m_eFernende == EMU_FERNENDE_TERMINIERUNG) {
        Verbinde(g, EMU_LEITUNGEN + EMU_LEITUNG_CAN_H, EMU_LEITUNGEN + EMU_LEITUNG_CAN_L, m_dTerminierung);
    }
    // Every node leaks 1 TOhm to b so that floating parts stay solvable; a
    // unit current into a gives the voltage at a = the resistance a-b.
    for (int i = 0; i < KNOTEN; i++)
        g[i][i] += 1e-12;
    // Leaving out b's row and column makes b the 0 V reference.
    int idx[KNOTEN];
    int n = 0;
    for (int i = 0; i < KNOTEN; i++)
        if (i != b)
            idx[n++] = i;
    double m[KNOTEN][KNOTEN + 1];
    for (int r = 0; r < n; r++) {
        for (int c = 0; c < n; c++)
            m[r][c] = g[idx[r]][idx[c]];
        m[r][n] = idx[r] == a ? 1.0 : 0.0;
    }
    // Gauss-Jordan elimination with the largest remaining pivot. It clears entries above and below
    // the diagonal, so row r ends up holding the voltage of node idx[r] without back substitution,
    // whatever rows were swapped.
    for (int c = 0; c < n; c++) {
        int p = c;
        for (int r = c + 1; r < n; r++)
            if (fabs(m[r][c]) > fabs(m[p][c]))
                p = r;
        for (int k = 0; k <= n; k++) {
            double t = m[c][k];
            m[c][k] = m[p][k];
            m[p][k] = t;
        }
        for (int r = 0; r < n; r++) {
            if (r == c || m[r][c] == 0.0)
                continue;
            double f = m[r][c] / m[c][c];
            for (int k = c; k <= n; k++)
                m[r][k] -= f * m[c][k];
        }
    }
    for (int r = 0; r < n; r++)
        if (idx[r] == a)
            return m[r][n] / m[r][r];
    return 1e12;
}

DWORD CEmuCable::MesseWiderstand(WORD wSchaltcode) const
{
    int a = -1, b = -1;
    for (int i = 0; i < EMU_LEITUNGEN; i++) {
        // 0x41 selects CAN_H (0x01) and CAN_L (0x40); with several bits of a group set, the
        // highest wins.
        if (wSchaltcode & (1u << i))
            a = i;
        if (wSchaltcode & (0x20u << i))
            b = i;
    }
    if (a < 0 || b < 0)
        return EMU_OHNE_WERT;
    double dMax = (wSchaltcode & 0x2000) ? 100.0 : 1000.0;
    double r = Widerstand(a, b);
    // The end of the range already counts as over range: 134 ohms reads 134000 in the 1000 ohm
    // range, but EMU_OHNE_WERT with 0x2000.
    if (r >= dMax)
        return EMU_OHNE_WERT;
    return (DWORD)(r * 1000.0 + 0.5);
}

void CEmuCable::BildeM4(BYTE bStartPegel, BYTE bReflexionsPegel, BYTE* p) const
{
    // A step of a quarter height at the start of the pulse and the full
    // height where the reflection from the far end comes back, one sample
    // per 2 m of cable; the counter counts half metres plus the 3 of the
    // tester's own path.
    const WORD n = 1000;
    const int nStart = 200;
    memset(p, 0, EMU_M4_SIZE);
    p[0] = bStartPegel;
    p[1] = bReflexionsPegel;
    double dZaehler = floor(2.0 * m_dLaenge + 3.0 + 0.5);
    // 100 m gives 203. A count outside 0 to 0x3FFF is sent as 0x8000.
    WORD wZaehler = dZaehler > 0x3FFF || dZaehler < 0 ? 0x8000 : (WORD)dZaehler;
    memcpy(p + 2, &wZaehler, 2);
    memcpy(p + 4, &n, 2);
    // For 100 m this is 251: samples 0 to 199 hold 20, 200 to 250 hold 70, the rest 220.
    int nReflexion = nStart + (int)floor((m_dLaenge + 1.5) / 2.0 + 0.5);
    for (int i = 0; i < n; i++) {
        BYTE b = 20;
        if (i >= nReflexion)
            b = 220;
        else if (i >= nStart)
            b = 70;
        p[6 + i] = b;
    }
}
