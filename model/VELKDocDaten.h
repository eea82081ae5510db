// The content of one project: segment settings, tables, node list and
// measurement list; one subclass per CAN type.
#pragma once

#include <afx.h>
#include "base/CanTyp.h"
#include "base/DynamicArray.h"
#include "base/StringEx.h"
#include "records/MessTypes.h"
#include "model/VerdrahtungstestTabelle.h"

// Holds everything a CAN measuring project stores: segment settings, pass criteria, choice tables,
// trigger and wiring-test data, and pointers to the node and measurement lists. Callers work
// through a base-class pointer from CreateDocDaten; the subclass behind it supplies its own
// defaults and node-list columns through virtual overrides, while loading, saving, filling and the
// plain accessors stay in the base. The packed records keep a fixed byte layout that is checked
// when compiling. Baud rate, timeout and resolution choices sit in arrays, and the selected baud
// rate is kept as a position in its array.
class CDocument;
class CMessungenListe;
class CTeilnehmerListe;
class CSepComboBox;
class CListCtrlEx;
class CGdiPlusBitmapResource;
class CImageList;
class CWnd;
namespace Gdiplus {
class Bitmap;
}

// The CAN-type logo: the picture of a program resource of kind "WMF", loaded
// on first use (VELKDocDatenControls.cpp).
class CCanTypLogo
{
public:
    // Nothing is loaded here: the NULL pointer marks a logo without a picture yet, so creating a
    // document costs no resource access.
    CCanTypLogo() : m_pBild(NULL), m_nID(0) {}
    ~CCanTypLogo();
    // The picture of resource nID, NULL when it cannot be loaded.
    Gdiplus::Bitmap* Get(UINT nID);

private:
    // Raw pointer that goes with the destructor above. A member-wise copy would leave two logos
    // pointing to one picture, which is why copying is deleted; this also keeps the document class
    // that contains a logo from being copied.
    CGdiPlusBitmapResource* m_pBild;
    UINT m_nID;
    CCanTypLogo(const CCanTypLogo&) = delete;
    void operator=(const CCanTypLogo&) = delete;
};
struct STRUCT_M4_ANTWORT;
struct _STRUCT_IMPULSANALYSE;

// One row of the baud-rate table. Headings are rows as well, so a row number counts them, and code
// that divides by the rate must skip rows with 0. The text members are CStrings, so rows have to
// be copied by assignment, not as raw bytes.
struct _STRUCT_BAUDRATE_ENTRY
{
    CString strText;
    int nBaudrate;     // bit/s, 0 for a heading
    // 40 digits make 20 bytes, the same size as the five DWORDs of _STRUCT_BAUDRATE_REGISTER, at
    // eight digits per DWORD.
    CString strTiming; // 40 hexadecimal digits
    WORD wParameter;
    // Shortest bit time for this rate. In these units 1 Mbit/s is 64 and 500 kbit/s, with 2 us per
    // bit, is 128. A WORD ends at 65535, just under 1024 us, so rates below about 1 kbit/s cannot
    // be expressed.
    WORD wBitzeitMin; // 1/64 us
    WORD wBitzeitMax;
};

#pragma pack(push, 1)
// Binary form of the timing with its parameter word. Without the packing the compiler would pad
// the trailing WORD and the size would be 24 instead of 22.
struct _STRUCT_BAUDRATE_REGISTER
{
    DWORD adwRegister[5];
    WORD wParameter;
};

// Four WORDs, seven BYTEs and a last WORD give 8 + 7 + 2 = 17 bytes. Packing puts wAufloesung at
// the odd offset 15; default alignment would move it to 16 and shift what a byte-wise reader finds
// there.
struct _STRUCT_ONLINETRIGGER_PARAMETER
{
    WORD wCanTyp;
    WORD wMessKonfiguration;
    WORD wADCSamplesVorlauf;
    WORD wQualitaetSchwelle;
    // A one-byte threshold holds 0 to 255, while the criteria in the document are ints. A larger
    // value would lose its upper bits on assignment: 300 becomes 44.
    BYTE bStoerabstandSchwelle;
    BYTE bFlankeSteigend;
    BYTE bFlankeFallend;
    BYTE bEinzelmessung;
    BYTE bCANControllerStoppen;
    BYTE bTriggerout;
    BYTE bKanalMaske;
    WORD wAufloesung;
};

// Result record of the wiring test. The single WORD at offset 48 puts adw5 at 50 and d at 70, both
// off their natural alignment, so take copies of these members rather than ordinary pointers to
// them.
struct _STRUCT_VERDRAHTUNGSTEST_DATEN
{
    DWORD bDurchgefuehrt;
    DWORD bFehler;
    DWORD adw3[3];
    DWORD adw7[7];
    WORD w;
    DWORD adw5[5];
    double d;
};
#pragma pack(pop)
// These checks stop the build when a member is added, removed or retyped, or when the packing is
// lost. Change a number here only together with everything that reads or writes the record as
// bytes.
static_assert(sizeof(_STRUCT_BAUDRATE_REGISTER) == 22);
static_assert(sizeof(_STRUCT_ONLINETRIGGER_PARAMETER) == 17);
static_assert(sizeof(_STRUCT_VERDRAHTUNGSTEST_DATEN) == 78);

struct _STRUCT_KUNDENDATEN
{
    CString strFirma;
    CString strStrasse;
    CString strOrt;
    CString strLand;
};

struct _STRUCT_VERSIONEN
{
    WORD wSeriennummer;
    WORD wFirmware;
    WORD wFPGA;
};

// Made up of DWORDs only, so there is no padding: 16 + 10 values take 104 bytes. The CSV record
// below follows the same pattern with 12 + 7 values, or 76 bytes.
struct _STRUCT_DRUCKEINSTELLUNGEN
{
    DWORD adwSchalter[16];
    DWORD adwUebernehmen[10];
};

struct _STRUCT_CSVEXPORTEINSTELLUNGEN
{
    DWORD adwSchalter[12];
    DWORD adwUebernehmen[7];
};

struct _STRUCT_GRAFIKEXPORTEINSTELLUNGEN
{
    DWORD adw[5];
};

struct _STRUCT_ERRORFRAME_WERTE
{
    double dSummeA;
    double dSummeB;
    // The order is fixed by position, with A before B in each pair: index 0 is the minimum of A, 3
    // the current B, 5 the maximum of B. A WORD counter ends at 65535.
    WORD awZaehler[6]; // min A, min B, current A, current B, max A, max B
};

struct _STRUCT_MESSUNG_UEBERNEHMEN
{
    DWORD dwModus; // 0 new measurement, 1 existing
    CString strName;
    DWORD dwMessungID;
};

// Device settings used by the baud-rate scan.
extern const _STRUCT_BAUDRATE_ENTRY g_BaudrateScanEntry;

class CVELKDocDaten : public CObject
{
    // MFC needs a default constructor and a matching IMPLEMENT_SERIAL in a source file for this.
    // Objects stored through a pointer are written with their class name, so renaming a class
    // makes such archives unreadable.
    DECLARE_SERIAL(CVELKDocDaten)

public:
    struct _STRUCT_TIMEOUT_ENTRY
    {
        CString strText;
        int nTimeout;
    };
    struct _STRUCT_RESOLUTION_ENTRY
    {
        CString strText;
        WORD wAufloesung;
        WORD wIntervall;
    };

    CVELKDocDaten();
    // Virtual through CObject, so deleting a project through the base pointer that CreateDocDaten
    // returns also runs the subclass destructor.
    ~CVELKDocDaten() override;

    void Serialize(CArchive& ar) override;
    // Each subclass overrides this. A call made inside the base constructor still reaches the base
    // version, because the subclass part does not exist at that time.
    virtual void ResetDefaults();

    // Controls filled from the project (VELKDocDatenControls.cpp).
    virtual void InitTeilnehmerAuswahl(CSepComboBox* pCombo);
    virtual void InitTeilnehmerListCtrl(CListCtrlEx* pList);
    virtual void FillTeilnehmerAuswahl(CSepComboBox* pCombo, BOOL bPrompt, LPCTSTR pszPrompt);
    virtual void FillTeilnehmerListCtrl(CListCtrlEx* pList);
    virtual void UpdateMessungsartControls(CWnd* pWnd, CWnd* pBild, DWORD dwMessungID);
    virtual void InitMessungenAuswahl(CSepComboBox* pCombo);
    virtual void FillMessungenAuswahlNachArt(CSepComboBox* pCombo, int nArt, BOOL bStandard);
    virtual void FillMessungenAuswahl(CSepComboBox* pCombo, BOOL bStandard);
    virtual void EnableMessungenControls(CWnd* pWnd1, CWnd* pWnd2);
    virtual void FillTimeoutAuswahl(CSepComboBox* pCombo);
    virtual void FillAufloesungAuswahl(CSepComboBox* pCombo);
    // Columns of name, ID type and identifier (nIndex 0..2; -1 none) in the
    // node list control and in the node choice combo box.
    int GetTeilnehmerListSpalte(int nIndex) const { return nIndex >= 0 && nIndex < 3 ? m_anListSpalten[nIndex] : -1; }
    int GetTeilnehmerAuswahlSpalte(int nIndex) const
    {
        return nIndex >= 0 && nIndex < 3 ? m_anAuswahlSpalten[nIndex] : -1;
    }
    // The program-wide image list with one icon per measurement kind.
    static void SetMessartImageList(CImageList* pImageList);
    static CImageList* GetMessartImageList();

    // Hands out the stored pointer, not a copy. Changes made through it act on this project's
    // list, even when the caller holds a const document.
    CMessungenListe* GetMessungenListe() const { return m_pMessungen; }
    CTeilnehmerListe* GetTeilnehmerListe() const { return m_pTeilnehmer; }

    int GetCanTyp() const { return m_nCanTyp; }
    CString GetCanTypName() const { return m_strCanTypName; }
    // The CAN-type logo as a GDI+ picture, NULL when its resource is missing.
    Gdiplus::Bitmap* GetCanTypLogo() const { return m_CanTypLogo.Get(m_nCanTypLogo); }
    UINT GetCanTypLogoID() const { return m_nCanTypLogo; }
    CString GetSegmentname() const { return m_strSegmentname; }
    // The segment designation of the test record and the CSV export: the segment name.
    CString GetBezeichnung() const { return m_strSegmentname; }
    BOOL IsAutomatischeBewertung() const { return m_bAutomatischeBewertung; }
    int GetKritQualitaetswert() const { return m_nKritQualitaet; }
    int GetKritStoerspannungsabstand() const { return m_nKritStoerabstand; }
    int GetKritFlankeSteigend() const { return m_nKritFlankeSteigend; }
    int GetKritFlankeFallend() const { return m_nKritFlankeFallend; }
    CString GetKritQualitaetswertText() const;
    CString GetKritStoerspannungsabstandText() const;
    CString GetKritFlankeSteigendText() const;
    CString GetKritFlankeFallendText() const;
    int GetBaudrateIndex() const { return m_nBaudrateIndex; }
    DWORD GetTimeout() const { return m_dwTimeout; }
    double GetLaufzeitProMeter() const { return m_dLaufzeitProMeter; }
    CString GetBemerkungen() const { return m_strBemerkungen; }
    // This and the following record getters return copies. Editing the result leaves the project
    // unchanged until it is passed back through the matching setter.
    _STRUCT_KUNDENDATEN GetKundendaten() const { return m_Kundendaten; }
    _STRUCT_VERSIONEN GetVersionen() const { return m_Versionen; }
    _STRUCT_DRUCKEINSTELLUNGEN GetDruckEinstellungen() const { return m_Druck; }
    _STRUCT_CSVEXPORTEINSTELLUNGEN GetCSVExportEinstellungen() const { return m_CSV; }
    _STRUCT_GRAFIKEXPORTEINSTELLUNGEN GetGrafikExportEinstellungen() const { return m_Grafik; }
    _STRUCT_VERDRAHTUNGSTEST_DATEN GetVerdrahtungstestDaten() const { return m_Verdrahtung; }
    BOOL IsVergleichMitMessung() const { return m_bVergleich; }
    BOOL GetVersorgungsleitungenMessen() const { return m_bVersorgung; }
    BOOL GetSchirmleitungMessen() const { return m_bSchirm; }
    BOOL IsBusauslastungAktiv() const { return m_bBusauslastungAktiv; }
    BOOL IsErrorFrameZaehlerAktiv() const { return m_bErrorFrameAktiv; }
    // Points straight at the three bytes inside the object. The values change with later updates,
    // and the pointer must not outlive the document.
    const BYTE* GetBusauslastungWerte() const { return m_abBusauslastung; }
    _STRUCT_ERRORFRAME_WERTE GetErrorFrameWerte() const { return m_ErrorFrame; }
    WORD GetOnlineTriggerADCSamplesVorlauf() const { return m_wVorlauf; }
    BOOL GetOnlineTriggerKanal(int nKanal) const;
    WORD GetOnlineTriggerAufloesung() const { return m_wAufloesung; }
    BOOL IsCANControllerStoppenBeiTrigger() const { return m_bCANControllerStoppen; }
    BOOL IsEMailBeiTrigger() const { return m_bEMail; }
    _STRUCT_MESSUNG_UEBERNEHMEN GetMessungUebernehmen() const { return m_Uebernehmen; }
    const _STRUCT_BAUDRATE_ENTRY& GetImpulsmessungEntry() const { return m_Impulsmessung; }
    // Counts headings too, since they are rows of the same table. The pulse-measurement entry is a
    // separate member and is not included.
    int GetBaudrateCount() const { return m_daBaudraten.GetSize(); }
    int GetTimeoutCount() const { return m_daTimeouts.GetSize(); }
    int GetAufloesungCount() const { return m_daAufloesungen.GetSize(); }
    UINT GetVerdrahtungstestIcon() const;
    CStringEx GetVerdrahtungstestText() const;

    BOOL SetSegmentname(LPCTSTR psz);
    BOOL SetBemerkungen(LPCTSTR psz);
    BOOL SetKundendaten(const _STRUCT_KUNDENDATEN& daten);
    BOOL SetAutomatischeBewertung(BOOL b);
    BOOL SetKritQualitaetswert(int n);
    BOOL SetKritStoerspannungsabstand(int n);
    BOOL SetKritFlankeSteigend(int n);
    BOOL SetKritFlankeFallend(int n);
    BOOL SetBaudrateIndex(int n);
    BOOL SetTimeout(DWORD dw);
    BOOL SetVergleichMitMessung(BOOL b);
    BOOL SetOnlineTriggerAufloesung(WORD w);
    // Takes a non-const reference, so the caller must pass a WORD variable, not a constant, and
    // should read it again after the call because the setter is able to alter it.
    BOOL SetOnlineTriggerADCSamplesVorlauf(WORD& w);
    BOOL SetOnlineTriggerKanal(WPARAM nKanal, BOOL b);
    BOOL SetCANControllerStoppenBeiTrigger(BOOL b);
    BOOL SetEMailBeiTrigger(BOOL b);
    BOOL SetVersorgungsleitungenMessen(BOOL b);
    BOOL SetSchirmleitungMessen(BOOL b);
    BOOL SetVerdrahtungstestDaten(const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten);
    // The wiring wizard's record as it stood when Next was pressed at a step
    // (0 to VERDRAHTUNGSTEST_SCHRITTE; a later step counts as the last): Back
    // starts the page from it again.
    _STRUCT_VERDRAHTUNGSTEST_DATEN GetVerdrahtungstestSchnappschuss(int nSchritt) const;
    void SetVerdrahtungstestSchnappschuss(int nSchritt, const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten);

    // Wiring test: look-ups on the step table and the cable-length pulse
    // analysis (model/VerdrahtungstestTabelle.h, model/Impulsanalyse.h).
    static int GetVerdrahtungstestSchritte();
    static BOOL GetAdapterWechsel(WORD wSchritt, int* pnSeite);
    static BOOL IsSteckerWechsel(WORD wSchritt);
    static int GetSchritteBisAdapterwechsel(WORD wSchritt);
    // Static like the two helpers below, so it has no access to a project's settings: whatever the
    // analysis uses must come in through the arguments. Callers need the full definitions of both
    // structures, which are only declared here.
    static _STRUCT_IMPULSANALYSE AnalysiereImpuls(const STRUCT_M4_ANTWORT& antwort);
    static void GlaetteImpuls(const BYTE* pIn, UINT n, BYTE* pOut);
    static void BildeModell(_STRUCT_IMPULSANALYSE& a, WORD wPosition);
    BOOL SetGrafikExportEinstellungen(const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN& daten);
    BOOL SetDruckEinstellungen(const _STRUCT_DRUCKEINSTELLUNGEN& daten);
    BOOL SetCSVExportEinstellungen(const _STRUCT_CSVEXPORTEINSTELLUNGEN& daten);
    void SetVersionen(const _STRUCT_VERSIONEN& versionen) { m_Versionen = versionen; }
    void SetBusauslastungAktiv(BOOL b);
    void SetErrorFrameZaehlerAktiv(BOOL b);

    int GetBaudrate(int nIndex = -1) const;
    CString GetBaudrateText(int nIndex = -1, BOOL bRoh = FALSE) const;
    _STRUCT_BAUDRATE_REGISTER GetBaudrateRegister(int nIndex = -1) const;
    BOOL GetBaudrateBitzeitBereich(int nIndex, WORD& wMin, WORD& wMax) const;
    // TRUE when the stored index was not in the table and the type's default
    // was selected (after a message); the document is then marked modified.
    BOOL ValidateBaudrateIndex(CDocument* pDoc);
    CStringEx GetTimeoutText(BOOL bOhnePrefix = FALSE) const;
    CStringEx GetTimeoutMeldung() const;
    CString GetAufloesungText(WORD wAufloesung) const;
    WORD GetAufloesungIntervall() const;
    // The index goes to the array without a check in this class, here and in the two getters
    // below. Keep it between 0 and the matching count minus 1: with five entries, 0 to 4.
    _STRUCT_TIMEOUT_ENTRY GetTimeoutEntry(int nIndex) const { return m_daTimeouts.GetAt(nIndex); }
    _STRUCT_RESOLUTION_ENTRY GetAufloesungEntry(int nIndex) const { return m_daAufloesungen.GetAt(nIndex); }
    _STRUCT_BAUDRATE_ENTRY GetBaudrateEntry(int nIndex) const { return m_daBaudraten.GetAt(nIndex); }
    static CString FormatTausender(WORD wAnzahl, BOOL bProSekunde);
    static CString FormatTausenderDouble(double dAnzahl, BOOL bBegrenzen);

    void ResetBusauslastungWerte(BOOL bForce);
    void ResetErrorFrameWerte(BOOL bForce);
    BOOL UpdateBusauslastungWerte(BYTE b);
    BOOL UpdateErrorFrameWerte(double dA, double dB, DWORD dwZaehler);

    void GetMessKonfiguration(WORD& wKonfiguration, int nIDTyp, BOOL bAufrufer) const;
    void GetOnlineTriggerParameter(_STRUCT_ONLINETRIGGER_PARAMETER& param) const;
    static int GetCanTypFromCode(int nCode);

    // nIndex -1 appends; pdwRawID NULL adds a node marked new.
    BOOL AddTeilnehmer(int nIndex, const DWORD* pdwRawID = NULL);
    BOOL DeleteTeilnehmer(int nIndex);
    // Runs the take-over dialog for the view's standard measurement and applies
    // the choice; FALSE on Cancel (nothing changed).
    BOOL StandardmessungUebernehmen(int nArt, int nAnsicht);
    // Applies the take-over dialog's choice (steps after the dialog): the
    // choice is remembered as the dialog left it; a new measurement gets the
    // location and the comment entered.
    BOOL StandardmessungUebernehmen(const _STRUCT_MESSUNG_UEBERNEHMEN& wahl, LPCTSTR pszMessort, LPCTSTR pszKommentar,
                                    int nArt, int nAnsicht);

protected:
    // The arguments follow the member order of _STRUCT_BAUDRATE_ENTRY, and the two bit times come
    // last, smaller one first. Both are WORDs, so the compiler will not notice if they are
    // swapped.
    void AddBaudrate(LPCSTR pszText, int nBaudrate, LPCSTR pszTiming, WORD wParameter, WORD wMin, WORD wMax);
    void AddBaudrateStandard(int nKBit);
    void LinkAnsichten();

    CMessungenListe* m_pMessungen;
    CTeilnehmerListe* m_pTeilnehmer;
    int m_nCanTyp;
    CString m_strCanTypName;
    UINT m_nCanTypLogo;
    CString m_strSegmentname;
    int m_bAutomatischeBewertung;
    int m_nKritQualitaet;
    int m_nKritStoerabstand;
    int m_nKritFlankeSteigend;
    int m_nKritFlankeFallend;
    // A position in m_daBaudraten, not a rate. Inserting or reordering rows changes which rate a
    // stored index means; ValidateBaudrateIndex only notices an index that is not in the table.
    int m_nBaudrateIndex;
    CDynamicArray<_STRUCT_RESOLUTION_ENTRY> m_daAufloesungen;
    CDynamicArray<_STRUCT_BAUDRATE_ENTRY> m_daBaudraten;
    CDynamicArray<_STRUCT_TIMEOUT_ENTRY> m_daTimeouts;
    _STRUCT_KUNDENDATEN m_Kundendaten;
    CString m_strBemerkungen;
    _STRUCT_VERSIONEN m_Versionen;
    _STRUCT_DRUCKEINSTELLUNGEN m_Druck;
    _STRUCT_CSVEXPORTEINSTELLUNGEN m_CSV;
    _STRUCT_GRAFIKEXPORTEINSTELLUNGEN m_Grafik;
    int m_anListSpalten[3];
    int m_anAuswahlSpalten[3];
    DWORD m_dwTimeout;
    int m_bVergleich;
    int m_bVersorgung;
    int m_bSchirm;
    _STRUCT_VERDRAHTUNGSTEST_DATEN m_Verdrahtung;
    // One slot more than there are steps, because step 0 has its own record and the last step is a
    // valid index as well.
    _STRUCT_VERDRAHTUNGSTEST_DATEN m_aVerdrahtungSchnappschuss[VERDRAHTUNGSTEST_SCHRITTE + 1];
    _STRUCT_MESSUNG_UEBERNEHMEN m_Uebernehmen;
    _STRUCT_BAUDRATE_ENTRY m_Impulsmessung;
    double m_dLaufzeitProMeter;
    int m_bBusauslastungAktiv;
    int m_bErrorFrameAktiv;
    BYTE m_abBusauslastung[3];
    _STRUCT_ERRORFRAME_WERTE m_ErrorFrame;
    WORD m_wVorlauf;
    // Ints despite the prefix: the array takes 32 bytes, so a block operation needs sizeof and not
    // the element count 8.
    int m_abKanaele[8];
    WORD m_wAufloesung;
    int m_bCANControllerStoppen;
    int m_bEMail;
    // Mutable because GetCanTypLogo is const but may load the picture on its first call.
    mutable CCanTypLogo m_CanTypLogo;
};

// Replaces the defaults and the two column set-ups only. Serialize and the Fill methods are
// inherited, so a change to them in the base reaches all four CAN types.
class CVELKDocDatenCAN : public CVELKDocDaten
{
    DECLARE_SERIAL(CVELKDocDatenCAN)
public:
    CVELKDocDatenCAN();
    ~CVELKDocDatenCAN() override;
    void ResetDefaults() override;
    void InitTeilnehmerAuswahl(CSepComboBox* pCombo) override;
    void InitTeilnehmerListCtrl(CListCtrlEx* pList) override;
};

class CVELKDocDatenCANopen : public CVELKDocDaten
{
    DECLARE_SERIAL(CVELKDocDatenCANopen)
public:
    CVELKDocDatenCANopen();
    ~CVELKDocDatenCANopen() override;
    void ResetDefaults() override;
    void InitTeilnehmerAuswahl(CSepComboBox* pCombo) override;
    void InitTeilnehmerListCtrl(CListCtrlEx* pList) override;
};

class CVELKDocDatenDeviceNet : public CVELKDocDaten
{
    DECLARE_SERIAL(CVELKDocDatenDeviceNet)
public:
    CVELKDocDatenDeviceNet();
    ~CVELKDocDatenDeviceNet() override;
    void ResetDefaults() override;
    void InitTeilnehmerAuswahl(CSepComboBox* pCombo) override;
    void InitTeilnehmerListCtrl(CListCtrlEx* pList) override;
};

// A new virtual in the base does not force an override here, since the base is a complete class; a
// subclass that is forgotten silently keeps the base behaviour.
class CVELKDocDatenJ1939 : public CVELKDocDaten
{
    DECLARE_SERIAL(CVELKDocDatenJ1939)
public:
    CVELKDocDatenJ1939();
    ~CVELKDocDatenJ1939() override;
    void ResetDefaults() override;
    void InitTeilnehmerAuswahl(CSepComboBox* pCombo) override;
    void InitTeilnehmerListCtrl(CListCtrlEx* pList) override;
};

// Project data of the CAN type (1..4), NULL for another code.
CVELKDocDaten* CreateDocDaten(int nCanTyp);
