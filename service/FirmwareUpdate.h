// Firmware update (Intel HEX) and FPGA update: the file converters and the
// download machines that the two progress dialogs drive from their timers.
#pragma once

#include <afx.h>
#include <string>
#include <vector>

#include "ServiceGeraet.h"

#pragma pack(push, 1)
struct STRUCT_HEXRECORD
{
    BYTE bLength;
    WORD wAddress;
    BYTE bType;
    BYTE Data[255];
};
#pragma pack(pop)

class CHexToBinLib
{
public:
    virtual ~CHexToBinLib() {}

    enum
    {
        HEX_OK = 0,
        HEX_PRUEFSUMME = 1, // checksum error
        HEX_UNGUELTIG = 2,  // not hexadecimal, or shorter than its length says
    };
    // One record (the text after its ':'); HEX_OK or the error.
    static int ParseHexRecord(const char* pszRecord, STRUCT_HEXRECORD& record);
    // Highest end address of the data records (record types 0 and 2), or 0
    // when a record is corrupt; with pOut (filled with 0xFF first) the data
    // that fit are placed.
    static DWORD HexToBin(const char* pszText, int nLength, BYTE* pOut, DWORD dwOutSize);
    // The image of a whole file; FALSE with a reason for the log when a record
    // is corrupt, when there are no data or when the image exceeds dwMax bytes.
    static BOOL Konvertiere(const char* pszText, int nLength, DWORD dwMax, std::vector<BYTE>& image,
                            CString& strFehler);
};

// The FPGA file: hexadecimal digit pairs, one byte each; image = "FPGA", DWORD N, N bytes.
#define FPGA_MAGIC 0x41475046u
#define FPGA_MAX_DATEN 229376u
#define FPGA_ADRESSBASIS 0x78000u
BOOL FpgaKonvertiere(const char* pszText, size_t nLength, std::vector<BYTE>& image, CString& strFehler);

// Staging area, program area and largest image of the firmware (the program
// area's size: a larger image would be copied over the staging area).
#define FW_STAGING_ADRESSE 0x60000u
#define FW_PROGRAMM_ADRESSE 0x40000u
#define FW_MAX_GROESSE 0x20000u
#define UPDATE_BLOCK 1024u
#define UPDATE_TIMER_ID 256
#define UPDATE_TIMER_MS 100
#define UPDATE_NEUSTART_MS 3000

// What the progress dialog shows; the texts come from the string ids.
class CUpdateAnzeige
{
public:
    virtual ~CUpdateAnzeige() {}
    virtual void ZeigePfad() {}
    // Status line: the string with up to two numbers formatted into it; with
    // pszLogEnde the same text followed by it also goes to the log.
    virtual void Status(UINT /*nID*/, DWORD /*a*/ = 0, DWORD /*b*/ = 0, LPCTSTR /*pszLogEnde*/ = NULL) {}
    virtual void Log(LPCTSTR /*pszText*/) {}
    // The string to the log (with a line end) and as an error message box.
    virtual void Fehler(UINT /*nID*/) {}
    virtual void FortschrittBereich(int /*nMax*/) {}
    virtual void FortschrittSchritt() {}
    virtual void TimerNeu(UINT /*nMillisekunden*/) {}
    virtual void TimerStopp() {}
    // Ends the dialog with IDOK.
    virtual void Ende() {}
};

// Reads a whole file (at most dwMax bytes); FALSE when it cannot be opened or read or is longer.
BOOL LeseDatei(LPCTSTR pszPfad, DWORD dwMax, std::vector<char>& text, BOOL* pbZuGross = NULL);

// What the firmware and the FPGA download share: the image written block by block.
class CUpdateDownload
{
public:
    int GetZustand() const { return m_nZustand; }

protected:
    CUpdateDownload(CServiceGeraet* pGeraet, CUpdateAnzeige* pAnzeige, LPCTSTR pszPfad);
    // Writes the next block of the image's first dwGroesse bytes to dwAdresse
    // (the device address of the current position); afterwards the state is
    // nZustandFertig when all is written, 5 after a failed write (nIDFehler shown).
    void SchreibeNaechstenBlock(DWORD dwGroesse, DWORD dwAdresse, UINT nIDStatus, UINT nIDFehler, int nZustandFertig);

    CServiceGeraet* m_pGeraet;
    CUpdateAnzeige* m_pAnzeige;
    CString m_strPfad;
    int m_nZustand;
    std::vector<BYTE> m_Image;
    DWORD m_dwPosition;
    DWORD m_dwBlock;
};

class CFirmwareUpdate : public CUpdateDownload
{
public:
    CFirmwareUpdate(CServiceGeraet* pGeraet, CUpdateAnzeige* pAnzeige, LPCTSTR pszPfad);
    // At dialog start: the controller configuration {1, 1, 0...} when connected.
    void Init();
    void OnTimer();

private:
    DWORD m_dwStart;
    DWORD m_dwGroesse;
};

class CFpgaUpdate : public CUpdateDownload
{
public:
    CFpgaUpdate(CServiceGeraet* pGeraet, CUpdateAnzeige* pAnzeige, LPCTSTR pszPfad);
    void OnTimer();
};
