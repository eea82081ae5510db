// Cable model of the emulated tester's wiring test: a five-line cable from
// the tester to the far end of the segment, with its length, line resistance,
// far-end wiring, terminations and injected faults per line pair. It answers
// the resistance measurement (M6), the pulse measurement (M4) and gives the
// values of the relay test (P0).
#pragma once

#include <windows.h>

enum
{
    EMU_LEITUNG_CAN_H = 0,
    EMU_LEITUNG_CAN_L,
    EMU_LEITUNG_CAN_SHLD,
    EMU_LEITUNG_CAN_VPLUS,
    EMU_LEITUNG_CAN_VMINUS,
    EMU_LEITUNGEN
};

enum EMU_FERNENDE
{
    EMU_FERNENDE_OFFEN = 0,          // nothing at the far end
    EMU_FERNENDE_KURZSCHLUSSSTECKER, // all five lines tied together
    EMU_FERNENDE_TERMINIERUNG,       // termination between CAN_H and CAN_L
};

#define EMU_M4_SIZE 4102
#define EMU_OHNE_WERT 0xFFFFFFFFu

class CEmuCable
{
public:
    CEmuCable();

    // Wiring.
    void SetLaenge(double dMeter) { m_dLaenge = dMeter; }
    double GetLaenge() const { return m_dLaenge; }
    void SetOhmProMeter(double d) { m_dOhmProMeter = d; }
    // Setting the far end or the beginning's termination by hand ends the
    // automatic wiring, in which the far end follows the resistance steps as
    // a user following the wizard's pages would wire it (switch group 0: open,
    // 4: shorting plug, 2: termination at the end, from step 30 also at the beginning).
    void SetFernende(EMU_FERNENDE e)
    {
        m_eFernende = e;
        m_bAutomatisch = FALSE;
    }
    void SetTerminierungAnfang(BOOL b)
    {
        m_bTerminierungAnfang = b;
        m_bAutomatisch = FALSE;
    }
    void FolgeSchritt(BYTE bSchritt, BYTE bSchaltgruppe);
    void SetTerminierung(double dOhm) { m_dTerminierung = dOhm; }
    // Faults: a short between two lines at the tester's end, a broken line,
    // two lines swapped at the far end.
    void SetKurzschluss(int a, int b, double dOhm);
    void SetUnterbrechung(int nLeitung, BOOL bOffen = TRUE);
    void SetVertauscht(int a, int b);
    void LoescheFehler();

    // Resistance in milliohms between the two lines that a switch code
    // selects (bits 0x01-0x10 and 0x20-0x200), over range: 0xFFFFFFFF.
    // 0x2000 selects the 100 ohm range, else the 1000 ohm range.
    DWORD MesseWiderstand(WORD wSchaltcode) const;
    // Between two lines (ohms, a very large value when there is no path).
    double Widerstand(int a, int b) const;
    // The 4102-byte M4 reply for the two levels of the start.
    void BildeM4(BYTE bStartPegel, BYTE bReflexionsPegel, BYTE* pReply) const;

    // Relay test values (P0).
    DWORD m_dwP0Milliohm = 120000;
    WORD m_awP0Millivolt[3] = {2500, 2500, 24000};

private:
    double m_dLaenge;
    double m_dOhmProMeter;
    double m_dTerminierung;
    EMU_FERNENDE m_eFernende;
    BOOL m_bTerminierungAnfang;
    BOOL m_bAutomatisch = TRUE;
    double m_adKurzschluss[EMU_LEITUNGEN][EMU_LEITUNGEN]; // 0: none
    BOOL m_abOffen[EMU_LEITUNGEN];
    int m_anFern[EMU_LEITUNGEN]; // far-end terminal of each line
};
