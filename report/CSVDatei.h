// Project CSV export: the results of a project document as a text file of
// semicolon-separated rows: the measurement block and the sections that the
// document's CSV settings switch on.
#pragma once

#include <afx.h>
#include "model/VELKDocDaten.h"

class CVELKDoc;

// Indices of the CSV settings: section switches 0..11; switches 5..11 go
// with the availability flags 12..18.
enum
{
    CSV_PROJEKTDATEI = 0,
    CSV_KUNDE = 1,
    CSV_PRUEFER = 2,
    CSV_SEGMENT = 3,
    CSV_ONLINEUEBERWACHUNG = 4,
    CSV_BEWERTUNG = 5,
    CSV_VERDRAHTUNGSTEST = 6,
    CSV_TEILNEHMERLISTE = 7,
    CSV_MESSUNGENLISTE = 8,
    CSV_QUALITAETSWERT = 9,
    CSV_STOERABSTAND = 10,
    CSV_ONLINETRIGGER = 11,
    CSV_SCHALTER = 12,
    CSV_ERSTER_MIT_VERFUEGBARKEIT = CSV_BEWERTUNG,
};

class CCSVDatei
{
public:
    CCSVDatei();
    virtual ~CCSVDatei();

    // Writes the whole file: TRUE when it was written and closed. The file
    // is written beside the target under a temporary name and replaces the
    // target only when complete; otherwise nothing is left and the target
    // keeps its old content.
    BOOL Write(CString strDatei, CVELKDoc* pDoc, int nMessungID);
    // The bytes of the text (no terminator) into the open file; a file
    // exception passes to the caller.
    BOOL WriteString(const char* psz);

protected:
    BOOL SchreibeAbschnitte();
    BOOL IsAbschnitt(int nSchalter) const;
    void WriteFormat(LPCSTR pszFormat, ...) __attribute__((format(ms_printf, 2, 3)));
    void WriteTitel(UINT nTitel);
    void WriteZeile(UINT nLabel, const CString& strWert);
    void WriteEnde();

    void WriteProjektdatei();
    void WriteMessung();
    void WriteKunde();
    void WritePruefer();
    void WriteSegment();
    void WriteOnlineueberwachung();
    void WriteBewertung();
    void WriteVerdrahtungstest();
    void WriteTeilnehmerliste();
    void WriteMessungenliste();
    void WriteQualitaetswert();
    void WriteStoerabstand();
    void WriteOnlinetrigger();

    _STRUCT_CSVEXPORTEINSTELLUNGEN m_Einstellungen;
    CVELKDoc* m_pDoc;
    CFile m_Datei;
    int m_nMessungID;
};

// The result text of a wiring-test record as the export writes it: string
// 529 when passed, else the fault's first line (signal names of the
// connector chosen in the program options).
CString CSVVerdrahtungstestErgebnis(const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten, int nStecker);

// The document's CSV export into a file (what CVELKDoc::ExportCSV does):
// the measurement of the document's output selection.
BOOL VELKExportCSV(CVELKDoc* pDoc, const CString& strDatei);
