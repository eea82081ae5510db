// Intel HEX reader, FPGA file converter and the two download machines.
#include "FirmwareUpdate.h"
#include "ServiceResource.h"
#include "base/HexZiffern.h"

namespace {

// One download block: logged, then written to the device.
BOOL SchreibeBlock(CServiceGeraet* pGeraet, CUpdateAnzeige* pAnzeige, DWORD dwAdresse, const BYTE* pDaten,
                   DWORD dwBlock)
{
    // The WORD cast below holds because SchreibeNaechstenBlock passes at most UPDATE_BLOCK (1024)
    // bytes. The device's result goes back unchanged and decides whether the download continues.
    CString s;
    s.Format("VELKWriteMemory at 0x%X Length: 0x%X \r\n", (unsigned)dwAdresse, (unsigned)dwBlock);
    pAnzeige->Log(s);
    return pGeraet->VELKWriteMemory(dwAdresse, pDaten, (WORD)dwBlock);
}

struct DATENSATZ
{
    DWORD dwAdresse;
    const STRUCT_HEXRECORD* pRecord;
};

// Walks the records of a text; calls f for each data record with its
// absolute address (segment x 16 + address, at most 0x10FFEF). Only data and
// extended segment address records count; end-of-file, linear address and
// every other type are skipped, so data above 1 MB cannot be placed.
// Returns HEX_OK or the error and the record's number.
template <class F>
int DurchlaufeRecords(const char* pszText, int nLength, int* pnRecord, F f)
{
    // A length of zero or less gives an empty text, which has no records and so ends with HEX_OK;
    // callers must detect missing data themselves. Text before the first ':' is ignored.
    std::string text(pszText, pszText + (nLength > 0 ? nLength : 0));
    DWORD dwBasis = 0;
    int nRecord = 0;
    size_t pos = text.find(':');
    while (pos != std::string::npos) {
        size_t next = text.find(':', pos + 1);
        // A record reaches up to the next ':' and so still carries its line end. ParseHexRecord
        // reads only the digits its length byte announces, so the rest does no harm.
        std::string satz = text.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        nRecord++;
        // Set before parsing, so that after an error it holds the number of the failing record,
        // counted from 1.
        if (pnRecord != NULL)
            *pnRecord = nRecord;
        STRUCT_HEXRECORD r;
        int nErr = CHexToBinLib::ParseHexRecord(satz.c_str(), r);
        if (nErr != CHexToBinLib::HEX_OK)
            return nErr;
        if (r.bType == 0) {
            f(dwBasis + r.wAddress, r);
        } else if (r.bType == 2) {
            // The base is built from exactly two data bytes; another length makes the whole text
            // invalid.
            if (r.bLength != 2)
                return CHexToBinLib::HEX_UNGUELTIG;
            // Data 12 34 give segment 0x1234 and base 0x12340. The base applies to the data
            // records that follow, until the next record of type 2.
            dwBasis = ((DWORD)r.Data[0] << 8 | r.Data[1]) << 4;
        }
        pos = next;
    }
    return CHexToBinLib::HEX_OK;
}

} // namespace

// Layout in digit pairs: length, address (2), type, data, checksum. "02001000ABCD76" is two bytes
// AB CD for address 0x0010; 02+00+10+00+AB+CD+76 is 0x200 in hexadecimal, whose low byte 0 makes
// the record valid.
int CHexToBinLib::ParseHexRecord(const char* pszRecord, STRUCT_HEXRECORD& record)
{
    memset(&record, 0, sizeof(record));
    size_t n = strlen(pszRecord);
    // Ten digits are the shortest record: length, two address bytes, type and checksum without
    // data.
    if (n < 10)
        return HEX_UNGUELTIG;
    int b[4];
    for (int i = 0; i < 4; i++) {
        b[i] = HexPaar(pszRecord + 2 * i);
        if (b[i] < 0)
            return HEX_UNGUELTIG;
    }
    record.bLength = (BYTE)b[0];
    record.wAddress = (WORD)(b[1] << 8 | b[2]);
    record.bType = (BYTE)b[3];
    // Checked before the loop below so that it cannot read past the text. Data has 255 bytes, the
    // largest value of the length byte, so it needs no check of its own.
    if (n < (size_t)(2 * (5 + record.bLength)))
        return HEX_UNGUELTIG;
    BYTE sum = (BYTE)(b[0] + b[1] + b[2] + b[3]);
    // Runs one pair beyond the data: at i == bLength it reads the checksum, which is added to the
    // sum but not stored.
    for (int i = 0; i <= record.bLength; i++) {
        int v = HexPaar(pszRecord + 8 + 2 * i);
        if (v < 0)
            return HEX_UNGUELTIG;
        if (i < record.bLength)
            record.Data[i] = (BYTE)v;
        sum = (BYTE)(sum + v);
    }
    return sum == 0 ? HEX_OK : HEX_PRUEFSUMME;
}

DWORD CHexToBinLib::HexToBin(const char* pszText, int nLength, BYTE* pOut, DWORD dwOutSize)
{
    // Without pOut only the end address is determined, so a caller can ask for the size first.
    if (pOut != NULL)
        memset(pOut, 0xFF, dwOutSize);
    DWORD dwEnde = 0;
    int nErr = DurchlaufeRecords(pszText, nLength, NULL, [&](DWORD a, const STRUCT_HEXRECORD& r) {
        const ULONGLONG e = (ULONGLONG)a + r.bLength;
        if (e > dwEnde)
            dwEnde = (DWORD)e;
        // A record that does not fit completely is left out, yet it still raises dwEnde. A result
        // above dwOutSize therefore tells the caller that data are missing from the buffer.
        if (pOut != NULL && e <= dwOutSize)
            memcpy(pOut + a, r.Data, r.bLength);
    });
    return nErr == HEX_OK ? dwEnde : 0;
}

// Works in two passes: the first checks the records and finds the address range, the second fills
// a buffer of that size. image is cleared first and assigned only at the end, so it stays empty on
// failure.
BOOL CHexToBinLib::Konvertiere(const char* pszText, int nLength, DWORD dwMax, std::vector<BYTE>& image,
                               CString& strFehler)
{
    image.clear();
    ULONGLONG qwMin = ~0ull, qwEnde = 0;
    int nRecord = 0;
    int nErr = DurchlaufeRecords(pszText, nLength, &nRecord, [&](DWORD a, const STRUCT_HEXRECORD& r) {
        // An empty record would stretch the range without supplying data.
        if (r.bLength == 0)
            return;
        qwMin = std::min<ULONGLONG>(qwMin, a);
        qwEnde = std::max<ULONGLONG>(qwEnde, (ULONGLONG)a + r.bLength);
    });
    if (nErr == HEX_PRUEFSUMME) {
        // The literal is split because the "f" would otherwise be read as a further digit of the
        // hexadecimal escape.
        strFehler.Format("Pr\xFC"
                         "fsummenfehler in Datensatz %d",
                         nRecord);
        return FALSE;
    }
    if (nErr != HEX_OK) {
        strFehler.Format("Ung\xFCltiger Datensatz %d", nRecord);
        return FALSE;
    }
    // A non-empty record ends at address 1 or higher, so 0 means there was none.
    if (qwEnde == 0) {
        strFehler = "Keine Daten";
        return FALSE;
    }
    // Rounds the end up to an even address: 0x103 becomes 0x104, and the added byte stays 0xFF.
    qwEnde = (qwEnde + 1) & ~1ull;
    // Limits the allocation below. One byte above dwMax passes, since rounding may have added it;
    // the exact check comes after trimming.
    if (qwEnde - qwMin > (ULONGLONG)dwMax + 1) {
        strFehler.Format("Abbild zu gro\xDF (%.0f Byte)", (double)(qwEnde - qwMin));
        return FALSE;
    }
    // Gaps between records keep the value 0xFF. Where records overlap, the later one in the file
    // wins.
    std::vector<BYTE> voll((size_t)(qwEnde - qwMin), 0xFF);
    DurchlaufeRecords(pszText, nLength, NULL, [&](DWORD a, const STRUCT_HEXRECORD& r) {
        if (r.bLength > 0 && a >= qwMin && (ULONGLONG)a + r.bLength <= qwEnde)
            memcpy(voll.data() + (size_t)(a - qwMin), r.Data, r.bLength);
    });
    // Leading 0xFF bytes are dropped and the start address is not returned. Data FF FF 12 at 0x100
    // become FF FF 12 FF after rounding and leave the image 12 FF.
    size_t nStart = 0;
    while (nStart < voll.size() && voll[nStart] == 0xFF)
        nStart++;
    if (nStart == voll.size()) {
        strFehler = "Keine Daten";
        return FALSE;
    }
    if (voll.size() - nStart > dwMax) {
        strFehler.Format("Abbild zu gro\xDF (%u Byte)", (unsigned)(voll.size() - nStart));
        return FALSE;
    }
    image.assign(voll.begin() + nStart, voll.end());
    return TRUE;
}

BOOL FpgaKonvertiere(const char* pszText, size_t nLength, std::vector<BYTE>& image, CString& strFehler)
{
    image.clear();
    // Line ends and blanks after the digits are allowed, nothing else: a
    // stray or missing digit would shift every later byte of the image that
    // the tester loads into its FPGA.
    while (nLength > 0
           && (pszText[nLength - 1] == '\r' || pszText[nLength - 1] == '\n' || pszText[nLength - 1] == ' '
               || pszText[nLength - 1] == '\t' || pszText[nLength - 1] == 0x1A))
        nLength--;
    if (nLength == 0) {
        strFehler = "Keine Daten";
        return FALSE;
    }
    if (nLength % 2 != 0) {
        strFehler.Format("Ungerade Anzahl Ziffern (%u)", (unsigned)nLength);
        return FALSE;
    }
    DWORD n = (DWORD)(nLength / 2);
    if (n > FPGA_MAX_DATEN) {
        strFehler.Format("Datei zu gro\xDF (%u Byte)", (unsigned)n);
        return FALSE;
    }
    // Eight header bytes precede the data, and n does not count them. "A1B2" gives ten bytes:
    // "FPGA", 02 00 00 00, A1 B2.
    image.resize(8 + n);
    DWORD dwMagic = FPGA_MAGIC;
    memcpy(image.data(), &dwMagic, 4);
    memcpy(image.data() + 4, &n, 4);
    for (DWORD k = 0; k < n; k++) {
        int v = HexPaar(pszText + 2 * k);
        if (v < 0) {
            image.clear();
            // The position counts from 1 and names the first digit of the bad pair: k = 3 reports
            // 7.
            strFehler.Format("Keine Hexadezimalziffer an Stelle %u", (unsigned)(2 * k + 1));
            return FALSE;
        }
        image[8 + k] = (BYTE)v;
    }
    return TRUE;
}

BOOL LeseDatei(LPCTSTR pszPfad, DWORD dwMax, std::vector<char>& text, BOOL* pbZuGross)
{
    text.clear();
    if (pbZuGross != NULL)
        *pbZuGross = FALSE;
    HANDLE h = ::CreateFileA(pszPfad, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    BOOL bOk = ::GetFileSizeEx(h, &size);
    // Checking the size before reading bounds the allocation and keeps the DWORD cast below exact.
    if (bOk && size.QuadPart > (LONGLONG)dwMax) {
        if (pbZuGross != NULL)
            *pbZuGross = TRUE;
        bOk = FALSE;
    }
    if (bOk) {
        text.resize((size_t)size.QuadPart);
        DWORD dwRead = 0;
        // An empty file is a success with empty text, left to the converters to refuse; a short
        // read is a failure.
        bOk = text.empty() || (::ReadFile(h, text.data(), (DWORD)text.size(), &dwRead, NULL) && dwRead == text.size());
    }
    ::CloseHandle(h);
    if (!bOk)
        text.clear();
    return bOk;
}

/////////////////////////////////////////////////////////////////////////////
// CFirmwareUpdate

#define FW_MAX_DATEI (8u * 1024 * 1024)

// Both pointers are kept without ownership, so device and display must outlive this object.
CUpdateDownload::CUpdateDownload(CServiceGeraet* pGeraet, CUpdateAnzeige* pAnzeige, LPCTSTR pszPfad)
    : m_pGeraet(pGeraet), m_pAnzeige(pAnzeige), m_strPfad(pszPfad), m_nZustand(0), m_dwPosition(0),
      m_dwBlock(UPDATE_BLOCK)
{}

void CUpdateDownload::SchreibeNaechstenBlock(DWORD dwGroesse, DWORD dwAdresse, UINT nIDStatus, UINT nIDFehler,
                                             int nZustandFertig)
{
    // The last block is shorter: 2500 bytes go out as 1024, 1024 and 452. The position must be
    // below dwGroesse, or the unsigned difference wraps. As m_dwBlock only shrinks here, state 1
    // resets it for each run.
    m_dwBlock = std::min(m_dwBlock, dwGroesse - m_dwPosition);
    m_pAnzeige->Status(nIDStatus, m_dwPosition + m_dwBlock, dwGroesse);
    if (!SchreibeBlock(m_pGeraet, m_pAnzeige, dwAdresse, m_Image.data() + m_dwPosition, m_dwBlock)) {
        m_pAnzeige->Fehler(nIDFehler);
        m_nZustand = 5;
        return;
    }
    m_pAnzeige->FortschrittSchritt();
    // Advances by a full block even after a short one, which takes the position past the end and
    // finishes the download.
    m_dwPosition += UPDATE_BLOCK;
    if (m_dwPosition >= dwGroesse)
        m_nZustand = nZustandFertig;
}

CFirmwareUpdate::CFirmwareUpdate(CServiceGeraet* pGeraet, CUpdateAnzeige* pAnzeige, LPCTSTR pszPfad)
    : CUpdateDownload(pGeraet, pAnzeige, pszPfad), m_dwStart(0), m_dwGroesse(0)
{}

void CFirmwareUpdate::Init()
{
    if (m_pGeraet->IsConnected()) {
        BYTE block[2061] = {};
        block[0] = 1;
        block[1] = 1;
        m_pGeraet->VELKCANControllerSetConfiguration(block);
    }
}

// Each call performs one step of the sequence 0, 1, 2, 3, 4, 5, with state 2 repeated once per
// block. Errors jump to 5, so success and failure share the same cleanup.
void CFirmwareUpdate::OnTimer()
{
    switch (m_nZustand) {
        case 0:
            m_pAnzeige->ZeigePfad();
            m_nZustand = 1;
            break;
        case 1: {
            m_pAnzeige->Status(IDS_FW_KONVERTIEREN, 0, 0, "\r\n");
            std::vector<char> text;
            BOOL bZuGross = FALSE;
            if (!LeseDatei(m_strPfad, FW_MAX_DATEI, text, &bZuGross)) {
                if (bZuGross)
                    m_pAnzeige->Log("Datei zu gro\xDF\r\n");
                m_pAnzeige->Fehler(IDS_FW_FEHLER_KONVERTIEREN);
                m_nZustand = 5;
                break;
            }
            // A file that gives no whole image is refused: writing an empty or
            // cut image and restarting the tester would report a failed update
            // as done.
            CString strFehler;
            if (!CHexToBinLib::Konvertiere(text.data(), (int)text.size(), FW_MAX_GROESSE, m_Image, strFehler)) {
                m_pAnzeige->Log(strFehler + "\r\n");
                m_pAnzeige->Fehler(IDS_FW_FEHLER_KONVERTIEREN);
                m_nZustand = 5;
                break;
            }
            // Konvertiere succeeds only with a non-empty image, which state 2 relies on.
            m_dwGroesse = (DWORD)m_Image.size();
            // The 3 stands for the copy, restart and end steps: 2048 bytes give 5.
            m_pAnzeige->FortschrittBereich((int)(m_dwGroesse / UPDATE_BLOCK) + 3);
            m_dwPosition = 0;
            m_dwBlock = UPDATE_BLOCK;
            m_nZustand = 2;
            break;
        }
        case 2:
            // Blocks go to the staging area only; the program area is not written until state 3,
            // after the last block has succeeded.
            SchreibeNaechstenBlock(m_dwGroesse, FW_STAGING_ADRESSE + m_dwPosition, IDS_FW_DOWNLOAD,
                                   IDS_FW_FEHLER_DOWNLOAD, 3);
            break;
        case 3:
            m_pAnzeige->Status(IDS_FW_UMKOPIEREN, m_dwGroesse, 0, "\r\n");
            if (m_pGeraet->VELKCopyMemory(FW_STAGING_ADRESSE, FW_PROGRAMM_ADRESSE, m_dwGroesse, 1)) {
                m_pAnzeige->FortschrittSchritt();
                m_nZustand = 4;
            } else {
                m_pAnzeige->Fehler(IDS_FW_FEHLER_UMKOPIEREN);
                m_nZustand = 5;
            }
            break;
        case 4:
            m_pAnzeige->Status(IDS_FW_NEUSTART, 0, 0, "\r\n\r\n\r\n");
            // No device command is sent here; the longer interval just holds the dialog open
            // before state 5 closes it.
            m_pAnzeige->TimerNeu(UPDATE_NEUSTART_MS);
            m_pAnzeige->FortschrittSchritt();
            m_nZustand = 5;
            break;
        default:
            m_pAnzeige->FortschrittSchritt();
            m_Image.clear();
            // The timer is stopped and the state reset before Ende, which closes the dialog.
            m_pAnzeige->TimerStopp();
            m_nZustand = 0;
            m_pAnzeige->Ende();
            break;
    }
}

/////////////////////////////////////////////////////////////////////////////
// CFpgaUpdate

CFpgaUpdate::CFpgaUpdate(CServiceGeraet* pGeraet, CUpdateAnzeige* pAnzeige, LPCTSTR pszPfad)
    : CUpdateDownload(pGeraet, pAnzeige, pszPfad)
{}

// Same pattern as the firmware download, but state 3 is absent because nothing is copied
// afterwards.
void CFpgaUpdate::OnTimer()
{
    switch (m_nZustand) {
        case 0:
            m_pAnzeige->ZeigePfad();
            m_nZustand = 1;
            break;
        case 1: {
            std::vector<char> text;
            BOOL bZuGross = FALSE;
            // Two digits per byte, plus 1024 characters of room for trailing line ends and blanks.
            if (!LeseDatei(m_strPfad, 2 * FPGA_MAX_DATEN + 1024, text, &bZuGross)) {
                if (bZuGross) {
                    m_pAnzeige->Log("Datei zu gro\xDF\r\n");
                    m_pAnzeige->Fehler(IDS_FPGA_DATEI_FEHLERHAFT);
                } else {
                    m_pAnzeige->Fehler(IDS_FPGA_FEHLER_OEFFNEN);
                }
                m_nZustand = 5;
                break;
            }
            CString strFehler;
            if (!FpgaKonvertiere(text.data(), text.size(), m_Image, strFehler)) {
                m_pAnzeige->Log(strFehler + "\r\n");
                m_pAnzeige->Fehler(IDS_FPGA_DATEI_FEHLERHAFT);
                m_nZustand = 5;
                break;
            }
            // The 1 covers a short last block: 2500 bytes give 3. Restart and end do not move the
            // bar.
            m_pAnzeige->FortschrittBereich((int)(m_Image.size() / UPDATE_BLOCK) + 1);
            m_dwPosition = 0;
            m_dwBlock = UPDATE_BLOCK;
            m_nZustand = 2;
            break;
        }
        case 2:
            // The unsigned subtraction wraps on purpose of the address form: position 0 gives
            // 0xFFF88000, position 1024 gives 0xFFF88400. The size includes the eight header
            // bytes.
            SchreibeNaechstenBlock((DWORD)m_Image.size(), m_dwPosition - FPGA_ADRESSBASIS, IDS_FPGA_DOWNLOAD,
                                   IDS_FPGA_FEHLER_DOWNLOAD, 4);
            break;
        case 4:
            // Reached only after the last block was written; a failed write goes to state 5
            // without this reset.
            m_pGeraet->VELKResetController();
            m_pAnzeige->Status(IDS_FPGA_NEUSTART, 0, 0, "\r\n");
            m_pAnzeige->TimerNeu(UPDATE_NEUSTART_MS);
            m_nZustand = 5;
            break;
        case 5:
            m_Image.clear();
            m_pAnzeige->TimerStopp();
            m_nZustand = 0;
            m_pAnzeige->Ende();
            break;
        default: break;
    }
}
