/*
 * Runs a node scan or a baud-rate scan against the tester, driven by a periodic timer. Start sends
 * the scan's start command and then sets the timer; each tick checks the connection and the tester
 * state before Lies fetches a result, and the returned bits tell the dialog what to do. The base
 * class holds this sequence, while the two scans supply the commands, the decoding and the texts.
 * Stop must end every run, because the destructor sends no stop command.
 */
#include "model/Scan.h"

#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "model/VELKDocDaten.h"

#include <cstring>

/////////////////////////////////////////////////////////////////////////////
// CScanGeraetModell

CVELKModell* CScanGeraetModell::Modell() const
{
    // Resolved on each call, so a scan without its own model follows the global pointer even if
    // that is set or cleared later.
    return m_pModell != NULL ? m_pModell : g_pVELKModell;
}

BOOL CScanGeraetModell::IsConnected()
{
    return Modell() != NULL && Modell()->IsConnected();
}

BYTE CScanGeraetModell::GetGeraeteStatus()
{
    // Without a model the state is 0, which neither scan waits for, so such a tick reads nothing.
    return Modell() != NULL ? Modell()->GetStatus()[2] : 0;
}

BOOL CScanGeraetModell::VELKStartM0(const BYTE* p)
{
    return Modell() != NULL && Modell()->VELKStartM0(p);
}
BOOL CScanGeraetModell::VELKReadM0(BYTE* p)
{
    return Modell() != NULL && Modell()->VELKReadM0(p);
}
BOOL CScanGeraetModell::VELKStopM0()
{
    return Modell() != NULL && Modell()->VELKStopM0();
}
BOOL CScanGeraetModell::VELKStartM1(const BYTE* p)
{
    return Modell() != NULL && Modell()->VELKStartM1(p);
}
BOOL CScanGeraetModell::VELKReadM1(BYTE* p)
{
    return Modell() != NULL && Modell()->VELKReadM1(p);
}
BOOL CScanGeraetModell::VELKStopM1()
{
    return Modell() != NULL && Modell()->VELKStopM1();
}

/////////////////////////////////////////////////////////////////////////////
// CScanBasis

CScanBasis::CScanBasis(CScanGeraet* pGeraet, CScanTimer* pTimer, BYTE bZustand)
    : m_pGeraet(pGeraet), m_pTimer(pTimer), m_pDaten(NULL), m_bZustand(bZustand), m_bTimer(FALSE)
{}

CScanBasis::~CScanBasis()
{
    // Just the timer is released here: SendeStop is virtual and the derived part is already
    // destroyed at this point.
    if (m_bTimer)
        m_pTimer->StopTimer(SCAN_TIMER_ID);
}

BOOL CScanBasis::Start(CVELKDocDaten* pDaten)
{
    // Stored before the checks because SendeStart reads the CAN type and timing through m_pDaten.
    m_pDaten = pDaten;
    if (!m_pGeraet->IsConnected() || pDaten == NULL || !SendeStart())
        return FALSE;
    StartText();
    // Without its timer the scan would never be read: the dialog ends (and stops the tester).
    m_bTimer = m_pTimer->StartTimer(SCAN_TIMER_ID, SCAN_TIMER_MS);
    return m_bTimer;
}

UINT CScanBasis::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != SCAN_TIMER_ID)
        return SCAN_NICHTS;
    // Tested before the state, since the state is merely the last one stored and may outlive the
    // connection.
    if (!m_pGeraet->IsConnected())
        return SCAN_BEENDEN;
    if (m_pGeraet->GetGeraeteStatus() != m_bZustand)
        return SCAN_NICHTS;
    return Lies();
}

// Also right after a failed Start: the stop command goes out regardless, while m_bTimer keeps the
// timer from being stopped twice.
void CScanBasis::Stop()
{
    SendeStop();
    if (m_bTimer) {
        m_pTimer->StopTimer(SCAN_TIMER_ID);
        m_bTimer = FALSE;
    }
}

/////////////////////////////////////////////////////////////////////////////
// CTeilnehmerScan

CTeilnehmerScan::CTeilnehmerScan(CScanGeraet* pGeraet, CScanTimer* pTimer)
    : CScanBasis(pGeraet, pTimer, SCAN_ZUSTAND_TEILNEHMERSCAN), m_nMeldungen(0), m_nHinzugefuegt(0)
{}

BOOL CTeilnehmerScan::SendeStart()
{
    // CAN type and measurement configuration (any ID type, not the caller's).
    WORD wKonfiguration = 0;
    m_pDaten->GetMessKonfiguration(wKonfiguration, -1, FALSE);
    const WORD wCanTyp = static_cast<WORD>(m_pDaten->GetCanTyp());
    // Parameter layout: CAN type in bytes 0-1, measurement configuration in bytes 2-3, both in
    // host byte order.
    BYTE abStart[4];
    memcpy(abStart, &wCanTyp, 2);
    memcpy(abStart + 2, &wKonfiguration, 2);
    return m_pGeraet->VELKStartM1(abStart);
}

void CTeilnehmerScan::StartText()
{
    m_strStatus = CStringEx(IDS_SCAN_SCANNE);
}

UINT CTeilnehmerScan::Lies()
{
    BYTE abMeldung[5] = {};
    if (!m_pGeraet->VELKReadM1(abMeldung))
        return SCAN_BEENDEN;
    // Byte 0 is zero when no report is waiting; otherwise bytes 1-4 hold the raw identifier. One
    // report at most is taken per tick.
    if (abMeldung[0] == 0)
        return SCAN_NICHTS;
    DWORD dwRawID;
    memcpy(&dwRawID, abMeldung + 1, 4);
    return Meldung(dwRawID) ? (SCAN_TEXT | SCAN_TEILNEHMER_NEU) : SCAN_TEXT;
}

void CTeilnehmerScan::SendeStop()
{
    m_pGeraet->VELKStopM1();
}

BOOL CTeilnehmerScan::Meldung(DWORD dwRawID)
{
    const BOOL bNeu = m_pDaten != NULL && m_pDaten->AddTeilnehmer(-1, &dwRawID);
    if (bNeu)
        m_nHinzugefuegt++;
    // Counts every report, also one that added no node. Three reports of which AddTeilnehmer
    // accepts one give 3 in the status text and 1 in the count text.
    m_nMeldungen++;
    m_strStatus.Format(CStringEx(IDS_SCAN_TEILNEHMER_GESAMT), m_nMeldungen);
    m_strAnzahl.Format(CStringEx(IDS_SCAN_TEILNEHMER_NEU), m_nHinzugefuegt);
    return bNeu;
}

/////////////////////////////////////////////////////////////////////////////
// CBaudratenScan

CBaudratenScan::CBaudratenScan(CScanGeraet* pGeraet, CScanTimer* pTimer)
    : CScanBasis(pGeraet, pTimer, SCAN_ZUSTAND_BAUDRATE_ERGEBNIS), m_nBaudrate(0), m_nEintrag(SCAN_KEIN_EINTRAG)
{}

BOOL CBaudratenScan::SendeStart()
{
    // CAN type and the timing of the 64 MHz scan entry.
    const WORD wCanTyp = static_cast<WORD>(m_pDaten->GetCanTyp());
    const _STRUCT_BAUDRATE_REGISTER reg = m_pDaten->GetBaudrateRegister(-2);
    BYTE abStart[24];
    memcpy(abStart, &wCanTyp, 2);
    // The register struct follows the two-byte CAN type, so it may take at most 22 bytes of the
    // buffer.
    memcpy(abStart + 2, &reg, sizeof(reg));
    return m_pGeraet->VELKStartM0(abStart);
}

void CBaudratenScan::StartText()
{
    m_strText = CStringEx(IDS_SCAN_SCANNE);
}

UINT CBaudratenScan::Lies()
{
    BYTE abErgebnis[12] = {};
    if (!m_pGeraet->VELKReadM0(abErgebnis))
        return SCAN_BEENDEN;
    WORD aw[6];
    memcpy(aw, abErgebnis, sizeof(aw));
    return Auswerten(aw);
}

void CBaudratenScan::SendeStop()
{
    m_pGeraet->VELKStopM0();
}

int CBaudratenScan::SucheEintrag(const CVELKDocDaten& daten, const WORD aw[6])
{
    // Measurements are paired 0/3, 1/4 and 2/5. The sum is formed in int, so two WORDs cannot
    // overflow, and the division truncates: 128 and 129 give 128.
    const int anMittel[3] = {(aw[3] + aw[0]) / 2, (aw[4] + aw[1]) / 2, (aw[5] + aw[2]) / 2};
    int anEintrag[3] = {SCAN_KEIN_EINTRAG, SCAN_KEIN_EINTRAG, SCAN_KEIN_EINTRAG};
    WORD wMin = 0, wMax = 0;
    for (int n = 0; daten.GetBaudrateBitzeitBereich(n, wMin, wMax); n++) {
        // A heading (no bit rate, bounds 0..0) is no baud rate: bit times
        // of 0 (nothing measured) must not select it.
        if (daten.GetBaudrate(n) == 0)
            continue;
        for (int i = 0; i < 3; i++)
            if (anMittel[i] >= wMin && anMittel[i] <= wMax)
                anEintrag[i] = n;
    }

    // Two of three votes decide. Entries 5, 5, none give 5; none, 5, none give no entry, because
    // two misses agree as well. With three different votes no comparison holds and the result
    // stays SCAN_KEIN_EINTRAG.
    int nEintrag = SCAN_KEIN_EINTRAG;
    if (anEintrag[0] == anEintrag[1])
        nEintrag = anEintrag[0];
    if (anEintrag[1] == anEintrag[2])
        nEintrag = anEintrag[1];
    if (anEintrag[0] == anEintrag[2])
        nEintrag = anEintrag[2];
    return nEintrag;
}

UINT CBaudratenScan::Auswerten(const WORD aw[6])
{
    if (m_pDaten == NULL)
        return SCAN_NICHTS;
    // Overwritten on each evaluation, whereas m_nBaudrate keeps the last rate found; check
    // IsUebernehmbar before using the rate.
    m_nEintrag = SucheEintrag(*m_pDaten, aw);
    if (m_nEintrag != SCAN_KEIN_EINTRAG) {
        m_nBaudrate = m_pDaten->GetBaudrate(m_nEintrag);
        m_strText.Format(CStringEx(IDS_SCAN_BAUDRATE_GEFUNDEN), (LPCTSTR)m_pDaten->GetBaudrateText(m_nEintrag));
        return SCAN_AUSGEWERTET | SCAN_TEXT | SCAN_UEBERNEHMEN;
    }

    // No entry: the measured rate, which cannot be taken over.
    const int nSumme = aw[0] + aw[1] + aw[2] + aw[3] + aw[4] + aw[5];
    // Also keeps the division below from running with a zero mean.
    if (nSumme == 0) {
        // Nothing was measured; there is no rate to show.
        m_strText = CStringEx(IDS_SCAN_KEINE_BITZEITEN);
    } else {
        CString strRate;
        // 64 MHz is 64000 ticks per millisecond, so dividing by the mean bit time gives kbit/s: a
        // sum of 768 is a mean of 128 ticks, shown as 500.0.
        strRate.Format("%.1f", 64000.0 / (nSumme / 6.0));
        m_strText.Format(CStringEx(IDS_SCAN_BAUDRATE_UNBEKANNT), (LPCTSTR)strRate);
    }
    return SCAN_AUSGEWERTET | SCAN_TEXT;
}
