// Observation files of the Lorvanta bus monitor: reading them (UTF-8, UTF-8
// with byte-order mark, UTF-16LE) and turning their slots into the logger
// blocks of the online trigger.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include "records/MessTypes.h"

// One character per one-second slot of a week.
const DWORD OBSERVATION_MAX_SLOTS = 604800;
const int OBSERVATION_KANAELE = 8;
// Attribute names and values longer than this are refused.
const int OBSERVATION_MAX_TEXT = 263;
// A file larger than this cannot be an observation file (eight full slot
// texts in UTF-16 with room for the rest); it is not read.
const DWORD OBSERVATION_MAX_DATEI = 16 * 1024 * 1024;

// Groups of values: current, best, worst; in each quality level (%),
// disturbance-free voltage range (mV), rising and falling edge (1/64 bit time).
enum
{
    OBS_AKTUELL = 0,
    OBS_BEST = 1,
    OBS_SCHLECHTEST = 2
};
enum
{
    OBS_QUALITAET = 0,
    OBS_STOERABSTAND = 1,
    OBS_FLANKE_STEIGEND = 2,
    OBS_FLANKE_FALLEND = 3
};

class CObservationDatei
{
public:
    CObservationDatei();
    ~CObservationDatei();

    // Reads the file. FALSE when it cannot be used; strFehler then says why.
    // Notes on what was cut to fit (slot texts) are in GetHinweise.
    BOOL Lesen(LPCSTR pszDatei, CString& strFehler);

    WORD GetAufloesung() const { return m_wAufloesung; }
    DWORD GetSlotAnzahl() const { return m_dwSlots; }
    const _STRUCT_ZEITSTEMPEL& GetStartzeit() const { return m_Start; }
    int GetKritisch(int nWert) const { return m_anKrit[nWert]; }
    int GetWert(int nGruppe, int nWert) const { return m_anWerte[nGruppe][nWert]; }
    // TRUE when the file has the eight slot texts (and slots to read).
    BOOL HasSlotwerte() const { return m_bSlotwerte; }
    // Channel k active at slot p; a slot past the end of a text is inactive.
    BOOL IsAktiv(int k, DWORD p) const;
    const CStringArray& GetHinweise() const { return m_Hinweise; }

    // The logger block starting at slot *pdwPos (see the import thread):
    // up to 1000 slots, never the last one except alone in the final block.
    // Returns the number of samples put into the block; *pbLetzter tells the final block.
    int FuelleBlock(DWORD* pdwPos, _STRUCT_M5A_READDATA& block, BOOL* pbLetzter) const;

private:
    void Leeren();

    WORD m_wAufloesung;
    DWORD m_dwSlots;
    _STRUCT_ZEITSTEMPEL m_Start;
    int m_anKrit[4];
    int m_anWerte[3][4];
    BOOL m_bSlotwerte;
    char* m_apszKanal[OBSERVATION_KANAELE];
    DWORD m_adwLaenge[OBSERVATION_KANAELE];
    CStringArray m_Hinweise;

    CObservationDatei(const CObservationDatei&) = delete;
    CObservationDatei& operator=(const CObservationDatei&) = delete;
};

// "%d/%d/%d-%d:%d:%d" (UTC) to a time stamp; FALSE (time stamp zero) when
// the text does not hold six numbers of a valid date and time.
BOOL ObservationZeitLesen(LPCSTR pszText, _STRUCT_ZEITSTEMPEL& zeit);
