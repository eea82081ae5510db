/*
 * Gives the model tests their input and output: it turns hand-written byte notation into bytes,
 * moves objects through archives in memory or on disk, and reads and writes whole files. It also
 * connects the model's hooks to a project data pointer and a conversion counter, both kept as
 * globals here. SetzeDocDaten has to run before code under test asks for the project data. Small
 * helpers build an emulated segment and turn bytes or a sort order into text for comparison.
 */
#include "TestUtil.h"
#include "emulator/EmuTester.h"
#include "model/ModelHooks.h"
#include "widgets/ListCtrlEx.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

int g_nKonvertiert = 0;
// Not owned: whoever installs the data also deletes it, after installing NULL.
static CVELKDocDaten* s_pDaten = NULL;

static CVELKDocDaten* GetDaten()
{
    return s_pDaten;
}
static void Konvertiert(CDocument*)
{
    g_nKonvertiert++;
}

void SetzeDocDaten(CVELKDocDaten* pDaten)
{
    s_pDaten = pDaten;
    // The hooks stay in place when NULL is installed; GetDaten then returns NULL. The conversion
    // counter isn't reset here, so a test that counts has to set it to zero or compare with an
    // earlier value.
    g_ModelHooks.pfnGetDocDaten = GetDaten;
    g_ModelHooks.pfnSetKonvertiert = Konvertiert;
}

static std::string DatenPfad(const char* pszName)
{
    const char* pszDir = getenv("VELK_TEST_DATA");
    std::string strDir = pszDir != NULL ? pszDir : "";
    // An unset variable and an empty one are treated alike.
    if (strDir.empty())
        strDir = "model/tests/data"; // run by hand from the source folder
    return strDir + "/" + pszName;
}

static long long Zahl(const std::string& s)
{
    // Base 0 takes the base from the prefix: 0x10 is 16, but a leading zero means octal, so 010 is
    // 8.
    return strtoll(s.c_str(), NULL, 0);
}

std::vector<BYTE> LadeBytes(const char* pszName)
{
    std::ifstream in(DatenPfad(pszName), std::ios::binary);
    // A missing file marks the test as failed but doesn't stop it; the result is then empty.
    EXPECT_TRUE(in.good()) << "missing " << pszName;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<BYTE> bytes;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isspace(static_cast<unsigned char>(c))) {
            i++;
        } else if (c == '#') {
            // A # opens a comment just where a token could start; inside a token it's an ordinary
            // character.
            while (i < text.size() && text[i] != '\n')
                i++;
        } else if (c == '"') {
            size_t j = text.find('"', i + 1);
            for (size_t k = i + 1; k < j; k++)
                bytes.push_back(static_cast<BYTE>(text[k]));
            i = j + 1;
        } else {
            size_t j = i;
            while (j < text.size() && !isspace(static_cast<unsigned char>(text[j])))
                j++;
            const std::string tok = text.substr(i, j - i);
            i = j;
            if (tok.rfind("w:", 0) == 0) {
                const unsigned v = static_cast<unsigned>(Zahl(tok.substr(2)));
                // Low byte first: w:0x1234 gives 34 12.
                bytes.push_back(static_cast<BYTE>(v));
                bytes.push_back(static_cast<BYTE>(v >> 8));
            } else if (tok.rfind("d:", 0) == 0) {
                const unsigned v = static_cast<unsigned>(Zahl(tok.substr(2)));
                // The cast wraps negative numbers, so d:-1 gives FF four times.
                for (int k = 0; k < 4; k++)
                    bytes.push_back(static_cast<BYTE>(v >> (8 * k)));
            } else if (tok.rfind("f:", 0) == 0) {
                const double d = strtod(tok.c_str() + 2, NULL);
                BYTE ab[8];
                memcpy(ab, &d, 8);
                bytes.insert(bytes.end(), ab, ab + 8);
            } else {
                // The byte is hexadecimal but the count is decimal: 00*21 gives 21 zero bytes.
                // Without a star, substr takes the whole token and the count is 1.
                const size_t stern = tok.find('*');
                const BYTE b = static_cast<BYTE>(strtoul(tok.substr(0, stern).c_str(), NULL, 16));
                const long n = stern == std::string::npos ? 1 : strtol(tok.c_str() + stern + 1, NULL, 10);
                bytes.insert(bytes.end(), static_cast<size_t>(n), b);
            }
        }
    }
    return bytes;
}

std::vector<BYTE> Speichere(CObject* pOb)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << pOb;
        // Closing flushes the archive's buffer into the file; the length taken below would
        // otherwise miss bytes.
        ar.Close();
    }
    const UINT n = static_cast<UINT>(file.GetLength());
    std::vector<BYTE> bytes(n);
    file.SeekToBegin();
    file.Read(bytes.data(), n);
    return bytes;
}

CObject* Lade(const std::vector<BYTE>& bytes, CRuntimeClass* pClass)
{
    // Empty input raises the same kind of exception as an archive that ends too early, so callers
    // handle one case.
    if (bytes.empty())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    // CMemFile wants a writable buffer and uses it in place, so the copy has to outlive the
    // archive. The caller owns the returned object.
    std::vector<BYTE> kopie(bytes);
    CMemFile file(kopie.data(), static_cast<UINT>(kopie.size()));
    CArchive ar(&file, CArchive::load);
    CObject* pOb = ar.ReadObject(pClass);
    ar.Close();
    return pOb;
}

CObject* LadeDatei(const std::vector<BYTE>& bytes, CRuntimeClass* pClass, CString* pPfad)
{
    char szTemp[MAX_PATH], szPfad[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    ::GetTempFileNameA(szTemp, "vlk", 0, szPfad);
    {
        CFile file(szPfad, CFile::modeCreate | CFile::modeWrite);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    // Set before loading, so the caller knows the path even if the load throws. The file itself is
    // gone in either case when the function ends.
    if (pPfad != NULL)
        *pPfad = szPfad;
    CObject* pOb = NULL;
    // The archive and file are destroyed before the handler runs, so the file is closed when it's
    // deleted there.
    try {
        CFile file(szPfad, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        pOb = ar.ReadObject(pClass);
        ar.Close();
    } catch (...) {
        ::DeleteFileA(szPfad);
        throw;
    }
    ::DeleteFileA(szPfad);
    return pOb;
}

std::string Hex(const std::vector<BYTE>& bytes)
{
    std::string s;
    char sz[4];
    for (size_t i = 0; i < bytes.size(); i++) {
        snprintf(sz, sizeof(sz), "%02X", bytes[i]);
        // Sixteen bytes to a line; the last byte is followed by a separator too.
        s += sz;
        s += (i % 16 == 15) ? '\n' : ' ';
    }
    return s;
}

std::string TempPfad(const char* pszName)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    // The process ID keeps test processes running side by side out of each other's files. The
    // folder may already exist, so the result of creating it isn't checked.
    std::string dir = std::string(szTemp) + "velk_doc_" + std::to_string(::GetCurrentProcessId()) + "\\";
    ::CreateDirectoryA(dir.c_str(), NULL);
    return dir + pszName;
}

std::vector<BYTE> LiesDatei(const std::string& path)
{
    std::vector<BYTE> bytes;
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    BYTE buf[4096];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with zero bytes, which ends the loop.
    while (::ReadFile(h, buf, sizeof(buf), &n, NULL) && n > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    ::CloseHandle(h);
    return bytes;
}

void SchreibeDatei(const std::string& path, const std::vector<BYTE>& bytes)
{
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL);
    ::CloseHandle(h);
}

EMU_TESTER_CONFIG EmuSegment(DWORD dwBitrate, const std::vector<DWORD>& ids)
{
    EMU_TESTER_CONFIG c;
    c.dwBitrate = dwBitrate;
    c.dwHoldMs = 50;
    for (DWORD id : ids) {
        EMU_NODE n = {};
        n.dwRawId = id;
        c.nodes.push_back(n);
    }
    return c;
}

std::string SortPfeil(CListCtrlEx& list)
{
    // Reads the order held by the header, not the order of the rows, so it shows what the user
    // sees as the arrow.
    const CExtListCtrlDataSortOrder& order = static_cast<CExtListCtrl&>(list).GetHeaderCtrl().SortOrder();
    if (order.IsEmpty())
        return "none";
    std::string s;
    for (int i = 0; i < order.GetCount(); i++) {
        if (!s.empty())
            s += ", ";
        s += std::to_string(order.m_arrItems[i].m_nColNo) + (order.m_arrItems[i].m_bAscending ? " up" : " down");
    }
    return s;
}
