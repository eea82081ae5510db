// Measurement objects: the results of one measurement of one node, the
// converters of the tester's status record and the text formatters.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include "base/NumberText.h"
#include "platform/pool/BlockPool.h"
#include "base/StringEx.h"
#include "model/CANDaten.h"
#include "records/MessTypes.h"

/////////////////////////////////////////////////////////////////////////////
// Status record converters

int QualitaetswertAusStatus(const _STRUCT_MESSSTATUS& status);
// The converters take the status record as the tester delivers it and return plain numbers, so
// formatters and value texts work on an int and do not depend on the record's fields.
int StoerspannungsabstandAusStatus(const _STRUCT_MESSSTATUS& status);
int FlankeSteigendAusStatus(const _STRUCT_MESSSTATUS& status);
int FlankeFallendAusStatus(const _STRUCT_MESSSTATUS& status);
_STRUCT_MESSSTATUS StatusAusQualitaetswert(double dProzent);
_STRUCT_MESSSTATUS StatusAusStoerspannungsabstand(double dMillivolt);
_STRUCT_MESSSTATUS StatusAusFlanke(int nFlanke);

/////////////////////////////////////////////////////////////////////////////
// Text formatters and time functions

CString FormatProzent(int nWert, BOOL bEinheit);
CString FormatSpannung(int nMillivolt, BOOL bEinheit);
CString FormatBitzeit64(int nWert, BOOL bEinheit);
// Date and time of day of a time stamp; "-" for an empty one (all zero). A time
// that has no local date (e.g. seconds before 1970) gives an empty date and a
// made-up time of day, or "-" too with DashWithoutLocalTime (the CAN monitor's
// export, whose cells must not show a made-up time).
enum class EmptyTimeText
{
    DashWhenZero,
    DashWithoutLocalTime
};
CString FormatDatum(const _STRUCT_ZEITSTEMPEL& zeit, EmptyTimeText dash = EmptyTimeText::DashWhenZero);
CString FormatUhrzeit(const _STRUCT_ZEITSTEMPEL& zeit, BOOL bMillisekunden,
                      EmptyTimeText dash = EmptyTimeText::DashWhenZero);
CString FormatDatumUhrzeit(const _STRUCT_ZEITSTEMPEL& zeit, BOOL bMillisekunden);
CString FormatProzentZeitstempel(int nWert, const _STRUCT_ZEITSTEMPEL& zeit, BOOL bMillisekunden);
CStringEx FormatTage(UINT nTage);
CStringEx FormatDauer(ULONGLONG ullMillisekunden, BOOL bMillisekunden);
CStringEx FormatDauerZeitstempel(const _STRUCT_ZEITSTEMPEL& dauer);
BOOL ZeitstempelToSystemTime(const _STRUCT_ZEITSTEMPEL& zeit, SYSTEMTIME& st);
_STRUCT_ZEITSTEMPEL GetAktuellerZeitstempel();

// Works in both directions: the archive's own mode decides whether the time is written or read, so
// a caller uses one line for storing and loading. SerializeMessstatus is used the same way.
void SerializeZeitstempel(CArchive& ar, _STRUCT_ZEITSTEMPEL& zeit);
void SerializeMessstatus(CArchive& ar, _STRUCT_MESSSTATUS& status);

// Bytes read exactly, else the end-of-file archive exception.
void ArchivLesen(CArchive& ar, void* pBuffer, UINT nBytes);

/////////////////////////////////////////////////////////////////////////////
// CMessObjekt

class CMessObjekt : public CObject
{
    // An MFC archive first creates the object without arguments and then calls Serialize, so a
    // class declared this way must keep a constructor that can be called with none.
    DECLARE_SERIAL(CMessObjekt)
    // A project holds a measurement object per node and measurement: many
    // small objects, read and freed together.
    DECLARE_POOL_ALLOC()

public:
    // The default argument makes this the default constructor that DECLARE_SERIAL needs. explicit
    // keeps a bare number from turning into a measurement object by accident.
    explicit CMessObjekt(DWORD dwID = 0);
    ~CMessObjekt() override;

    void Serialize(CArchive& ar) override;
    virtual void Init() {}
    // The handlers are empty here, so any block can be offered to any measurement object through a
    // CMessObjekt pointer: a class reacts to the kinds it overrides and ignores the rest.
    virtual void SetTriggerDaten(const _STRUCT_M5B_READDATA&) {}
    virtual void AddLoggerDaten(const _STRUCT_M5A_READDATA&) {}
    virtual void SetQualitaetsfaktorDaten(const _STRUCT_M3_READDATA&) {}
    virtual void SetStoerabstandDaten(const _STRUCT_M2_READDATA&) {}
    virtual void ClearMesswerteTyp(int) {}
    virtual void ClearExtremwerteTyp(int) {}

    int GetTyp() const { return m_nTyp; }
    DWORD GetID() const { return m_dwID; }

protected:
    // Set by the derived class when it initializes, for example to MESSART_ONLINETRIGGER in
    // CMessObjektOnlinetrigger::InitWerte. Code that asks GetTyp relies on it matching the real
    // class.
    int m_nTyp;
    DWORD m_dwID;
};

// One percentage kept three times, as minimum, current value and maximum, each with its own time
// stamp, plus a status record.
class CMessObjektQualitaetsfaktor : public CMessObjekt
{
    DECLARE_SERIAL(CMessObjektQualitaetsfaktor)

public:
    explicit CMessObjektQualitaetsfaktor(DWORD dwID = 0);
    ~CMessObjektQualitaetsfaktor() override;

    void Serialize(CArchive& ar) override;
    void Init() override;
    void SetQualitaetsfaktorDaten(const _STRUCT_M3_READDATA& data) override;
    // The same two functions are declared anew in each of the three kinds, not in CMessObjekt, so
    // they can be called only through a pointer to the concrete kind.
    virtual void ClearMesswerte();
    virtual void ClearExtremwerte();

    void Kopieren(const CMessObjektQualitaetsfaktor& other);
    BOOL IsQualitaetswertKritisch() const;
    CStringEx GetBewertungText() const;

    int GetQualitaetswert() const { return m_nAktuell; }
    int GetQualitaetswertMin() const { return m_nMin; }
    int GetQualitaetswertMax() const { return m_nMax; }
    CString GetMinText(BOOL bEinheit = TRUE) const { return FormatProzent(m_nMin, bEinheit); }
    CString GetAktuellText(BOOL bEinheit = TRUE) const { return FormatProzent(m_nAktuell, bEinheit); }
    CString GetMaxText(BOOL bEinheit = TRUE) const { return FormatProzent(m_nMax, bEinheit); }
    // The time stamps and the status are returned by reference into the object: they change with
    // the next measurement and must not outlive it. Copy them to keep them.
    const _STRUCT_ZEITSTEMPEL& GetZeitMin() const { return m_ZeitMin; }
    const _STRUCT_ZEITSTEMPEL& GetZeitAktuell() const { return m_ZeitAktuell; }
    const _STRUCT_ZEITSTEMPEL& GetZeitMax() const { return m_ZeitMax; }
    const _STRUCT_MESSSTATUS& GetStatus() const { return m_Status; }

protected:
    void SerializeDaten(CArchive& ar);

    int m_nMin;
    int m_nAktuell;
    int m_nMax;
    _STRUCT_ZEITSTEMPEL m_ZeitMin;
    _STRUCT_ZEITSTEMPEL m_ZeitAktuell;
    _STRUCT_ZEITSTEMPEL m_ZeitMax;
    _STRUCT_MESSSTATUS m_Status;
};

// Four quantities in two arrays of six: each array holds two quantities with three values each,
// the second one starting at index 3.
class CMessObjektStoerabstand : public CMessObjekt
{
    DECLARE_SERIAL(CMessObjektStoerabstand)

public:
    // Indexes into the two value arrays.
    enum
    {
        // For the second quantity of an array add 3: the current interference distance is
        // m_anWerte1[3 + AKTUELL], that is element 4.
        MIN = 0,
        AKTUELL = 1,
        MAX = 2
    };

    explicit CMessObjektStoerabstand(DWORD dwID = 0);
    ~CMessObjektStoerabstand() override;

    void Serialize(CArchive& ar) override;
    void Init() override;
    void SetStoerabstandDaten(const _STRUCT_M2_READDATA& data) override;
    virtual void ClearMesswerte();
    virtual void ClearExtremwerte();

    void Kopieren(const CMessObjektStoerabstand& other);
    BOOL IsQualitaetswertKritisch() const;
    BOOL IsStoerspannungsabstandKritisch() const;
    BOOL IsFlankeSteigendKritisch() const;
    BOOL IsFlankeFallendKritisch() const;
    CStringEx GetBewertungText() const;

    // The index is not checked and must be MIN, AKTUELL or MAX. A 3 here would return the other
    // quantity's minimum, and in the getters that add 3 it would read past the array.
    int GetQualitaetswert(int i = AKTUELL) const { return m_anWerte1[i]; }
    int GetStoerspannungsabstand(int i = AKTUELL) const { return m_anWerte1[3 + i]; }
    int GetFlankeSteigend(int i = AKTUELL) const { return m_anWerte2[i]; }
    int GetFlankeFallend(int i = AKTUELL) const { return m_anWerte2[3 + i]; }
    // Element 5, the same value as GetStoerspannungsabstand(MAX).
    int GetMarginA() const { return m_anWerte1[3 + MAX]; }
    // The text getters use fixed elements: 4 is 3 + AKTUELL and 1 is AKTUELL. They must be changed
    // together with the enum or the array layout.
    CString GetStoerspannungsabstandText(BOOL bEinheit = TRUE) const { return FormatSpannung(m_anWerte1[4], bEinheit); }
    CString GetFlankeSteigendText(BOOL bEinheit = TRUE) const { return FormatBitzeit64(m_anWerte2[1], bEinheit); }
    CString GetFlankeFallendText(BOOL bEinheit = TRUE) const { return FormatBitzeit64(m_anWerte2[4], bEinheit); }
    const _STRUCT_ZEITSTEMPEL& GetZeitMin() const { return m_ZeitMin; }
    const _STRUCT_ZEITSTEMPEL& GetZeitAktuell() const { return m_ZeitAktuell; }
    const _STRUCT_ZEITSTEMPEL& GetZeitMax() const { return m_ZeitMax; }
    const _STRUCT_MESSSTATUS& GetStatus() const { return m_Status; }
    const CCANDaten& GetCANDaten() const { return m_CANDaten; }

protected:
    // Init without the capture (for a capture that is new).
    void InitWerte();
    void SerializeDaten(CArchive& ar, UINT nSchema);

    int m_anWerte1[6];
    _STRUCT_ZEITSTEMPEL m_ZeitMin;
    _STRUCT_ZEITSTEMPEL m_ZeitAktuell;
    _STRUCT_ZEITSTEMPEL m_ZeitMax;
    int m_anWerte2[6];
    CCANDaten m_CANDaten;
    _STRUCT_MESSSTATUS m_Status;
};

// Online-trigger measurement: a recording of eight trigger channels over time.
const int TRIGGERKANAELE = 8;
// Two extra places behind the eight trigger channels. They use the same structure, but during a
// recording only their transition lists are filled: 8 for the combined state of the visible
// channels, 9 for the message traffic.
const int KANAL_SUMME = 8;
const int KANAL_TELEGRAMMVERKEHR = 9;

// The flags are int because they are archived as int; another type would change the file format.
struct _STRUCT_TRIGGERKANAL
{
    int bEingeschaltet;
    int bGetriggert;
    // 1 when the channel had an error in at least one slot of the last logger block, or when its
    // bit is set in the trigger block.
    int bAlarm;
    // Only visible channels count for the overall state. After a change call SetNeubewertung, so
    // that the overall state is worked out again with the new selection.
    int bSichtbar;
    // Slot numbers counted from 1 in rising order. Even elements open an error, odd ones close it,
    // so a list of odd length ends with an error still open. 3, 7 means an error of four slots.
    CDWordArray daWechsel; // error start, error end, error start, ...
    CString strGrenzwert;
    CString strAktuell;
    CString strBest;
    CString strSchlechtest;
};

struct _STRUCT_AUFZEICHNUNG
{
    _STRUCT_ZEITSTEMPEL Startzeit;
    // Length of one slot in milliseconds; multiplied by dwSlots it gives the running time, for
    // example 100 * 50 = 5000 ms.
    WORD wAufloesung;
    DWORD dwSlots;
    // Eight trigger channels plus KANAL_SUMME and KANAL_TELEGRAMMVERKEHR. Loops over the value
    // texts stop at TRIGGERKANAELE, loops that reset or copy run to 10.
    _STRUCT_TRIGGERKANAL Kanal[10];
};

class CMessObjektOnlinetrigger : public CMessObjekt
{
    DECLARE_SERIAL(CMessObjektOnlinetrigger)

public:
    explicit CMessObjektOnlinetrigger(DWORD dwID = 0);
    ~CMessObjektOnlinetrigger() override;

    void Serialize(CArchive& ar) override;
    void Init() override;
    void SetTriggerDaten(const _STRUCT_M5B_READDATA& data) override;
    void AddLoggerDaten(const _STRUCT_M5A_READDATA& data) override;
    virtual void ClearMesswerte();
    virtual void ClearExtremwerte();
    virtual void StartAufzeichnung(const _STRUCT_ZEITSTEMPEL& start, WORD wAufloesung, BYTE bMaske, int nKritQualitaet,
                                   int nKritStoerabstand, int nKritFlankeSteigend, int nKritFlankeFallend);

    void Kopieren(const CMessObjektOnlinetrigger& other);
    // Gives direct access to the recording inside the object; nothing is copied, and a write
    // through the pointer takes effect at once.
    _STRUCT_AUFZEICHNUNG* GetKanaele() { return &m_Aufzeichnung; }
    const _STRUCT_AUFZEICHNUNG* GetKanaele() const { return &m_Aufzeichnung; }
    _STRUCT_ZEITSTEMPEL GetStartzeit() const { return m_Aufzeichnung.Startzeit; }
    ULONGLONG GetGesamtlaufzeit() const;
    _STRUCT_ZEITSTEMPEL GetEndzeit() const;
    // The result counts slots, not milliseconds: multiply it by wAufloesung for a time.
    DWORD GetFehlerdauer(int nKanal) const;
    const _STRUCT_MESSSTATUS* GetStatus() const { return &m_Status; }
    const CCANDaten& GetCANDaten() const { return m_CANDaten; }
    BOOL HasMessdaten() const { return m_bDaten; }
    // Only sets a mark. The next AddLoggerDaten works out the overall state from the last status
    // byte and the visible channels, then clears the mark.
    void SetNeubewertung() { m_bNeubewertung = 1; }
    int GetGesamtzustand() const { return m_bGesamtzustand; }

protected:
    void SerializeDaten(CArchive& ar, UINT nSchema);
    void SetWertTexte(int nGruppe, const BYTE* pabWerte);
    // Init without the capture (for a capture that is new or about to be read).
    void InitWerte();

    int m_bGesamtzustand;
    int m_bTelegrammverkehr;
    int m_bNeubewertung;
    // The last slot's status byte with all eight bits, hidden channels included. The next slot is
    // compared with it to find the channels that changed.
    BYTE m_bLetzterStatus;
    _STRUCT_AUFZEICHNUNG m_Aufzeichnung;
    CCANDaten m_CANDaten;
    _STRUCT_MESSSTATUS m_Status;
    // Set by the first logger or trigger block, so HasMessdaten tells an object that was merely
    // created or cleared from one with results.
    int m_bDaten;
};

// The standard measurement: all kinds at once, never stored. Its CObject and
// CMessObjekt identity is its quality part (use AsMessObjekt/AsAlle).
class CMessObjektAlle : public CMessObjektQualitaetsfaktor,
                        public CMessObjektStoerabstand,
                        public CMessObjektOnlinetrigger
{
    // CMessObjekt is inherited three times and not virtually, so a plain conversion to CMessObjekt
    // or CObject is ambiguous and does not compile; that is what AsMessObjekt is for.
    DECLARE_SERIAL(CMessObjektAlle)

public:
    explicit CMessObjektAlle(DWORD dwID = 0);
    ~CMessObjektAlle() override;

    void Serialize(CArchive& ar) override;
    void Init() override;
    // An override here replaces the function in all three CMessObjekt bases. A block sent through
    // the quality part's pointer therefore arrives here and not in the empty base version.
    void SetTriggerDaten(const _STRUCT_M5B_READDATA& data) override;
    void AddLoggerDaten(const _STRUCT_M5A_READDATA& data) override;
    void SetQualitaetsfaktorDaten(const _STRUCT_M3_READDATA& data) override;
    void SetStoerabstandDaten(const _STRUCT_M2_READDATA& data) override;
    void ClearMesswerteTyp(int nArt) override;
    void ClearExtremwerteTyp(int nArt) override;
    void ClearMesswerte() override;
    void ClearExtremwerte() override;
    virtual void InitTyp(int nArt);

    // These conversions may shift the address, so pointers to two parts of one object can differ.
    // Do not compare them as raw addresses or cast them through void*.
    CMessObjektQualitaetsfaktor* GetQualitaetsfaktor() { return this; }
    CMessObjektStoerabstand* GetStoerabstand() { return this; }
    CMessObjektOnlinetrigger* GetOnlinetrigger() { return this; }

    // Without these two the names would be ambiguous between the three bases. Type and identifier
    // are those of the quality part.
    int GetTyp() const { return CMessObjektQualitaetsfaktor::GetTyp(); }
    DWORD GetID() const { return CMessObjektQualitaetsfaktor::GetID(); }
};

inline CMessObjekt* AsMessObjekt(CMessObjektAlle* p)
{
    // Chooses one of the three bases by way of the quality part. A NULL pointer stays NULL.
    return static_cast<CMessObjektQualitaetsfaktor*>(p);
}

// The standard object behind p, or NULL.
CMessObjektAlle* AsAlle(CMessObjekt* p);
// The object itself when it is of the class, else the standard object's part.
CMessObjektQualitaetsfaktor* AsQualitaetsfaktor(CMessObjekt* p);
CMessObjektStoerabstand* AsStoerabstand(CMessObjekt* p);
CMessObjektOnlinetrigger* AsOnlinetrigger(CMessObjekt* p);

// A node's measurement objects (owned by the node).
class CMessObjekteListe : public CObArray
{
    DECLARE_SERIAL(CMessObjekteListe)

public:
    CMessObjekteListe();
    ~CMessObjekteListe() override;

    void Serialize(CArchive& ar) override;

    // The cast is not checked at run time: the list may hold nothing but objects stored as
    // CMessObjekt pointers, for a CMessObjektAlle the one from AsMessObjekt.
    CMessObjekt* GetMessObjekt(INT_PTR i) const { return static_cast<CMessObjekt*>(GetAt(i)); }
    // CObArray knows only pointers: its own RemoveAll would drop them and leave the objects
    // allocated.
    void DeleteAll();
};
