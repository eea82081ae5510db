// Measurement machine of the wiring test.
#include "VerdrahtungstestAblauf.h"

// Runs the wiring test as a state machine driven by the wizard's timer. States 1 and 2 start a
// measurement and wait for its end, 3 moves to the next table row and 5 evaluates a finished
// group. States 4 and 6 end on the next instruction page or the result page, 0 is idle and 7
// cancels. m_Daten carries the record from group to group, while m_aGruppe holds one copy per
// measurement of the current group. StartMessung has to run before OnTimer has a measurement to
// work on. The history keeps its newest step in front and is never empty, since it begins with
// step 0.
CVerdrahtungstestAblauf::CVerdrahtungstestAblauf(CServiceGeraet* pGeraet, CVerdrahtungstestUmgebung* pUmgebung,
                                                 const BYTE* pRegister22, CVerdrahtungstestAdapter* pAdapter)
    : m_pGeraet(pGeraet), m_pUmgebung(pUmgebung), m_pAdapter(pAdapter), m_bTimer(FALSE), m_nZustand(0), m_wSchritt(0),
      m_nSeite(0)
{
    memcpy(m_Register, pRegister22, sizeof(m_Register));
    m_Schritt = g_aVerdrahtungsSchritte[0];
    m_Daten = VerdrahtungstestLeer();
    memset(&m_Impuls, 0, sizeof(m_Impuls));
    m_Impuls.bNaechsterStartPegel = IMPULS_START_PEGEL;
    m_Impuls.bNaechsterReflexionsPegel = IMPULS_REFLEXIONS_PEGEL;
    m_aHistorie.Add(0);
}

// Takes over the stored record and derives the page from the current step. When the sheet opens on
// the results, the page is not activated, because that would select the step's instruction page
// instead.
void CVerdrahtungstestAblauf::Init(const _STRUCT_VERDRAHTUNGSTEST_DATEN& gespeichert, BOOL bErgebnis)
{
    m_Daten = gespeichert;
    SetzeSeite();
    if (!bErgebnis)
        m_pUmgebung->AktiviereSeite(m_nSeite);
    OeffneAdapter();
}

void CVerdrahtungstestAblauf::SetzeSeite()
{
    m_nSeite = (int)CVerdrahtungstestTabelle::GetSchritt(m_wSchritt).dwSeite;
}

// Open applies the mode the adapter had stored, then SetAdapterModus sets that of the current
// step. A failed open is not reported; the adapter still remembers the mode.
void CVerdrahtungstestAblauf::OeffneAdapter()
{
    if (m_pAdapter != NULL) {
        m_pAdapter->Open(TRUE);
        SetAdapterModus();
    }
}

void CVerdrahtungstestAblauf::SetAdapterModus()
{
    if (m_pAdapter != NULL)
        m_pAdapter->SetMode(CVerdrahtungstestTabelle::GetSchritt(m_wSchritt).dwAdapterModus);
}

void CVerdrahtungstestAblauf::Log(LPCTSTR psz)
{
    if (m_pUmgebung->HatDebugFenster())
        m_pUmgebung->DebugAusgabe(psz);
}

// Begins one group. Next calls it for the first group of a page, state 5 for a further group that
// needs no new adapter setting.
void CVerdrahtungstestAblauf::StartMessung()
{
    // A call from state 5 finds the timer still running.
    if (m_bTimer) {
        m_pUmgebung->StoppeTimer();
        m_bTimer = FALSE;
    }
    // BewerteGruppe reads the whole array, so the results of the previous group must be gone.
    m_aGruppe.RemoveAll();
    BOOL bVersorgung = FALSE, bSchirm = FALSE;
    m_pUmgebung->GetOptionen(bVersorgung, bSchirm);
    // The line-break rule skips the supply lines and the shield by these two flags, so they are
    // set before the group is measured.
    m_Daten.adw3[VT_VERSORGUNG_GEMESSEN] = bVersorgung ? 1 : 0;
    m_Daten.adw3[VT_SCHIRM_GEMESSEN] = bSchirm ? 1 : 0;
    // The first pulse of a group uses the default levels; later ones use those the previous
    // analysis left in m_Impuls.
    m_Impuls.bNaechsterStartPegel = IMPULS_START_PEGEL;
    m_Impuls.bNaechsterReflexionsPegel = IMPULS_REFLEXIONS_PEGEL;
    m_pUmgebung->StarteTimer();
    m_bTimer = TRUE;
    m_nZustand = 1;
    m_pUmgebung->StarteFortschritt(CVerdrahtungstestTabelle::GetSchritteBisAdapterwechsel(m_wSchritt));
}

void CVerdrahtungstestAblauf::OnWizardNext()
{
    // Taken before the measurements change the record, under the step that OnWizardBack looks up
    // later.
    m_pUmgebung->SetSchnappschuss(m_wSchritt, m_Daten);
    StartMessung();
}

int CVerdrahtungstestAblauf::OnWizardBack()
{
    // The front entry is the step reached, the one behind it the start of the page before. With a
    // history of 8, 0 Back removes 8 and returns to step 0; a lone entry stays.
    if (m_aHistorie.GetSize() > 1)
        m_aHistorie.RemoveAt(0);
    m_wSchritt = m_aHistorie[0];
    m_nSeite = (int)CVerdrahtungstestTabelle::GetSchritt(m_wSchritt).dwSeite;
    m_Daten = m_pUmgebung->GetSchnappschuss(m_wSchritt);
    m_pUmgebung->AktiviereSeite(m_nSeite);
    SetAdapterModus();
    return m_nSeite;
}

// Both stops are sent, also when the first fails.
BOOL CVerdrahtungstestAblauf::StoppeMessungen()
{
    // Two locals are needed because && on the calls themselves would skip the second stop after a
    // failed first one.
    const BOOL bM6 = m_pGeraet->VELKStopM6();
    const BOOL bM4 = m_pGeraet->VELKStopM4();
    return bM6 && bM4;
}

void CVerdrahtungstestAblauf::OnTimer()
{
    if (!m_pGeraet->IsConnected()) {
        m_nZustand = 7;
        m_pUmgebung->Abbrechen();
    }
    switch (m_nZustand) {
        case 0: break;
        case 1: {
            m_pUmgebung->SetzeKnoepfe(FALSE);
            m_Schritt = CVerdrahtungstestTabelle::GetSchritt(m_wSchritt);
            BOOL bOk;
            if (m_Schritt.dwArt == SCHRITTART_LEITUNGSLAENGE) {
                // The timing entry fills bytes 0 to 21, the two levels bytes 22 and 23.
                BYTE p[24];
                memcpy(p, m_Register, 22);
                p[22] = m_Impuls.bNaechsterStartPegel;
                p[23] = m_Impuls.bNaechsterReflexionsPegel;
                bOk = m_pGeraet->VELKStartM4(p);
            } else {
                // The table row is sent as raw bytes, so its memory layout is part of the command.
                bOk = m_pGeraet->VELKStartM6((const BYTE*)&m_Schritt);
            }
            m_nZustand = bOk ? 2 : 7;
            break;
        }
        case 2: {
            BOOL bFertig = FALSE;
            if (m_Schritt.dwArt == SCHRITTART_LEITUNGSLAENGE) {
                if (m_pGeraet->GetGeraeteStatus() != VERDRAHTUNGSTEST_ZUSTAND_M4_FERTIG)
                    break;
                // Reset here so that the next pulse does not take this finished status for its
                // own.
                m_pGeraet->SetGeraeteStatus(0);
                STRUCT_M4_ANTWORT antwort;
                if (!m_pGeraet->VELKReadM4((BYTE*)&antwort)) {
                    m_nZustand = 7;
                    break;
                }
                m_Impuls = CImpulsanalyse::AnalysiereImpuls(antwort);
                if (m_pUmgebung->HatDebugFenster()) {
                    CString s;
                    s.Format("Messung % 2u %s : HispeedCounter = %u, Grob: %s, Fein: %s\r\n",
                             (unsigned)m_Schritt.bSchritt, m_Schritt.szText,
                             (unsigned)(antwort.wHispeedCounter & 0x3FFF),
                             (LPCTSTR)FormatLeitungslaenge(m_Impuls.dGrob, TRUE),
                             (LPCTSTR)FormatLeitungslaenge(m_Impuls.dFein, TRUE));
                    Log(s);
                    m_pUmgebung->ZeigeImpuls(m_Impuls);
                }
                m_Daten.d = m_Impuls.dErgebnis;
                bFertig = TRUE;
            } else {
                DWORD dwWert = 0;
                // A failed read stays in state 2 and is tried again on the next tick, whereas a
                // failed pulse read ends the test.
                if (m_pGeraet->GetGeraeteStatus() != VERDRAHTUNGSTEST_ZUSTAND_M6_FERTIG
                    || !m_pGeraet->VELKReadM6(&dwWert))
                    break;
                if (m_pUmgebung->HatDebugFenster()) {
                    CString s;
                    s.Format("Messung % 2u %s : R[Ohm] = %s\r\n", (unsigned)m_Schritt.bSchritt, m_Schritt.szText,
                             (LPCTSTR)FormatWiderstand(dwWert, TRUE));
                    Log(s);
                }
                m_Daten.adw5[VT_MESSWERT] = dwWert;
                bFertig = TRUE;
            }
            if (bFertig) {
                m_Daten.bDurchgefuehrt = 1;
                m_Daten.bFehler = 0;
                m_Daten.adw3[VT_FEHLERKLASSE] = m_Schritt.dwBewertung;
                // The copy in the group names its step, from which BewerteGruppe finds the row's
                // lines and threshold.
                m_Daten.w = m_wSchritt;
                m_pUmgebung->SchritteFortschritt();
                m_aGruppe.Add(m_Daten);
                m_nZustand = 3;
            }
            break;
        }
        case 3:
            // Counting first means that state 5 sees the first step after the group, and the
            // group's last row is one before it.
            m_wSchritt++;
            m_nZustand = CVerdrahtungstestTabelle::IsSteckerWechsel(m_wSchritt) ? 5 : 1;
            break;
        case 4:
            // The literal is split because the c of the next letters would otherwise be read as a
            // further hex digit of \xE4.
            Log("******** N\xE4"
                "chste Seite ********\r\n");
            if (!StoppeMessungen()) {
                m_nZustand = 7;
                break;
            }
            m_aHistorie.InsertAt(0, m_wSchritt);
            m_pUmgebung->AktiviereSeite(m_nSeite);
            m_pUmgebung->SetzeKnoepfe(TRUE);
            m_pUmgebung->VerbergeFortschritt();
            m_pUmgebung->StoppeTimer();
            m_bTimer = FALSE;
            SetAdapterModus();
            m_nZustand = 0;
            break;
        case 5: {
            CString strLog;
            BewerteGruppe(m_Daten, m_aGruppe, CVerdrahtungstestTabelle::GetSchritt((WORD)(m_wSchritt - 1)), m_wSchritt,
                          m_pUmgebung->HatDebugFenster() ? &strLog : NULL);
            if (!strLog.IsEmpty())
                Log(strLog);
            int nSeite = m_nSeite;
            // An error goes straight to the result page, whatever groups remain.
            if (m_Daten.bFehler) {
                m_aHistorie.InsertAt(0, m_wSchritt);
                m_nZustand = 6;
            } else if (CVerdrahtungstestTabelle::GetAdapterWechsel(m_wSchritt, &nSeite)) {
                m_nSeite = nSeite;
                m_Daten.w = 0xFFFF;
                if (m_wSchritt >= VERDRAHTUNGSTEST_SCHRITTE) {
                    m_aHistorie.InsertAt(0, m_wSchritt);
                    m_nZustand = 6;
                } else {
                    m_nZustand = 4;
                }
            } else {
                Log("-------------------------------\r\n");
                StartMessung();
            }
            break;
        }
        case 6:
            m_pUmgebung->VerbergeFortschritt();
            Log("********* Ergebnisse *********\r\n");
            // The timer is stopped only after both stops succeeded, because state 7 needs one more
            // tick to cancel.
            if (!StoppeMessungen()) {
                m_nZustand = 7;
                break;
            }
            m_nZustand = 0;
            m_pUmgebung->StoppeTimer();
            m_bTimer = FALSE;
            m_nSeite = VERDRAHTUNGSTEST_SEITEN - 1;
            m_pUmgebung->AktiviereSeite(m_nSeite);
            break;
        default:
            m_pUmgebung->StoppeTimer();
            m_bTimer = FALSE;
            m_pUmgebung->Abbrechen();
            break;
    }
}

void CVerdrahtungstestAblauf::OnDestroy()
{
    // The timer goes first so that no further tick is requested while the device and adapter are
    // shut down.
    if (m_bTimer) {
        m_pUmgebung->StoppeTimer();
        m_bTimer = FALSE;
    }
    if (m_pGeraet->IsConnected()) {
        m_pGeraet->VELKStopM6();
        m_pGeraet->VELKStopM4();
    }
    if (m_pAdapter != NULL)
        m_pAdapter->Open(FALSE);
}
