// The measurement machine of the wiring-test wizard: walks the step table,
// starts one measurement per step on the tester, waits for its end on the
// wizard's 20 ms timer, evaluates each finished group into the result record
// and moves between the pages. The wizard sheet owns it and gives it the
// window side through CVerdrahtungstestUmgebung.
#pragma once

#include "model/Impulsanalyse.h"
#include "ServiceGeraet.h"
#include "VerdrahtungstestAdapter.h"
#include "VerdrahtungstestDaten.h"

#define VERDRAHTUNGSTEST_TIMER_ID 256
#define VERDRAHTUNGSTEST_TIMER_MS 20
#define VERDRAHTUNGSTEST_SEITEN 5 // four instruction pages and the result page
#define VERDRAHTUNGSTEST_ZUSTAND_M4_FERTIG 10
#define VERDRAHTUNGSTEST_ZUSTAND_M6_FERTIG 14

// What the machine asks of the wizard's windows.
class CVerdrahtungstestUmgebung
{
public:
    virtual ~CVerdrahtungstestUmgebung() {}
    // The two options of page 1 (supply lines and shield measured).
    virtual void GetOptionen(BOOL& bVersorgung, BOOL& bSchirm) = 0;
    virtual void StarteTimer() {}
    virtual void StoppeTimer() {}
    virtual void AktiviereSeite(int /*nSeite*/) {}
    // Back and Next on or off.
    virtual void SetzeKnoepfe(BOOL /*bAktiv*/) {}
    virtual void StarteFortschritt(int /*nSchritte*/) {}
    virtual void SchritteFortschritt() {}
    virtual void VerbergeFortschritt() {}
    // Presses the wizard's Cancel button.
    virtual void Abbrechen() {}
    // Log lines are written only while the debug window exists.
    virtual BOOL HatDebugFenster() { return FALSE; }
    virtual void DebugAusgabe(LPCTSTR /*pszText*/) {}
    virtual void ZeigeImpuls(const _STRUCT_IMPULSANALYSE& /*analyse*/) {}
    // The project data's snapshots of the record by step: Next stores one,
    // Back reads it. Without project data nothing is kept.
    virtual void SetSchnappschuss(WORD /*wSchritt*/, const _STRUCT_VERDRAHTUNGSTEST_DATEN& /*daten*/) {}
    virtual _STRUCT_VERDRAHTUNGSTEST_DATEN GetSchnappschuss(WORD /*wSchritt*/) { return VerdrahtungstestLeer(); }
};

class CVerdrahtungstestAblauf
{
public:
    // register22: the pulse-measurement timing entry of the project (index -3);
    // pAdapter: the adapter in service mode, else NULL (not owned).
    CVerdrahtungstestAblauf(CServiceGeraet* pGeraet, CVerdrahtungstestUmgebung* pUmgebung, const BYTE* pRegister22,
                            CVerdrahtungstestAdapter* pAdapter);

    // When the sheet is set up: the stored record; bErgebnis TRUE when the
    // sheet opens on the result page.
    void Init(const _STRUCT_VERDRAHTUNGSTEST_DATEN& gespeichert, BOOL bErgebnis);
    // The stored record, before the sheet shows its first page.
    void SetDaten(const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten) { m_Daten = daten; }
    // The current page: the current step's.
    void SetzeSeite();
    // Opens the adapter (if any) and sets the current step's mode.
    void OeffneAdapter();
    void StartMessung();
    void OnWizardNext();
    // The page to show after Back.
    int OnWizardBack();
    // The record Finish stores in the project.
    const _STRUCT_VERDRAHTUNGSTEST_DATEN& GetDaten() const { return m_Daten; }
    void OnTimer();
    void OnDestroy();

    int GetZustand() const { return m_nZustand; }
    WORD GetSchritt() const { return m_wSchritt; }
    int GetSeite() const { return m_nSeite; }
    const CArray<WORD>& GetHistorie() const { return m_aHistorie; }
    const _STRUCT_IMPULSANALYSE& GetImpuls() const { return m_Impuls; }

private:
    void Log(LPCTSTR psz);
    void SetAdapterModus();
    BOOL StoppeMessungen();

    CServiceGeraet* m_pGeraet;
    CVerdrahtungstestUmgebung* m_pUmgebung;
    CVerdrahtungstestAdapter* m_pAdapter;
    BYTE m_Register[22];
    BOOL m_bTimer;
    int m_nZustand;
    WORD m_wSchritt;
    int m_nSeite;
    CArray<WORD> m_aHistorie;
    _STRUCT_VERDRAHTUNGSTEST_SCHRITT m_Schritt;
    _STRUCT_VERDRAHTUNGSTEST_DATEN m_Daten;
    CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN> m_aGruppe;
    _STRUCT_IMPULSANALYSE m_Impuls;
};
