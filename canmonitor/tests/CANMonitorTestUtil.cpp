/*
 * Supplies tests with fixture files, message records, archived objects and resource strings in the
 * wanted language. DataPath resolves a name for ReadDataFile, whose text ReadHexFile turns into
 * bytes. StoreObject and LoadObject are the two directions of MFC serialization through memory.
 * The environment variables VELK_TEST_DATA and VELK_LANG choose the data directory and the
 * language.
 */
#include "CANMonitorTestUtil.h"
#include <fstream>
#include <sstream>

namespace cmtest {

std::string DataPath(const char* pszName)
{
    // The default is a relative path, so without the variable the tests must start in the
    // directory that contains canmonitor.
    const char* pszDir = getenv("VELK_TEST_DATA");
    std::string strDir = pszDir != nullptr ? pszDir : "canmonitor/tests/data";
    // Wine passes the Unix path; drive Z: reaches it.
    if (!strDir.empty() && strDir[0] == '/')
        strDir = "Z:" + strDir;
    return strDir + "/" + pszName;
}

std::string ReadDataFile(const char* pszName)
{
    std::ifstream in(DataPath(pszName), std::ios::binary);
    // EXPECT_TRUE records the failure but carries on, so a missing file also yields an empty
    // string.
    EXPECT_TRUE(in.good()) << pszName;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads hex pairs, text in double quotes, single characters in single quotes, and comments from #
// to the end of the line. A *n after a pair or a single character repeats it: 0A*3 'X'*2 "ab"
// gives 0A 0A 0A 58 58 61 62.
Bytes ReadHexFile(const char* pszName)
{
    const std::string text = ReadDataFile(pszName);
    Bytes out;
    size_t i = 0;
    // Returns the count and moves j past it; without a star it returns 1 and leaves j alone.
    auto repeat = [&](size_t& j) -> long {
        if (j < text.size() && text[j] == '*') {
            ++j;
            size_t k = j;
            while (k < text.size() && isdigit((unsigned char)text[k]))
                ++k;
            long n = strtol(text.substr(j, k - j).c_str(), nullptr, 10);
            j = k;
            return n;
        }
        return 1;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (isspace((unsigned char)c)) {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '"') {
            size_t j = text.find('"', i + 1);
            for (size_t k = i + 1; k < j; ++k)
                out.push_back((BYTE)text[k]);
            i = j + 1;
        } else if (c == '\'') {
            const BYTE b = (BYTE)text[i + 1];
            size_t j = i + 3;
            long n = repeat(j);
            out.insert(out.end(), (size_t)n, b);
            i = j;
        } else {
            // Two characters are taken at a time, so a byte needs both digits, as in 0A.
            const BYTE b = (BYTE)strtol(text.substr(i, 2).c_str(), nullptr, 16);
            size_t j = i + 2;
            long n = repeat(j);
            out.insert(out.end(), (size_t)n, b);
            i = j;
        }
    }
    return out;
}

Bytes StoreObject(CObject* pOb)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pOb);
        // Closing flushes the archive's buffer into the file; the length read below would
        // otherwise be too small.
        ar.Close();
    }
    const UINT n = (UINT)file.GetLength();
    Bytes out(n);
    file.SeekToBegin();
    if (n > 0)
        file.Read(out.data(), n);
    return out;
}

CObject* LoadObject(const Bytes& bytes, CRuntimeClass* pClass)
{
    // The file works directly on this buffer, so the copy is declared first and thus outlives both
    // file and archive.
    Bytes copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), (UINT)copy.size());
    // Must precede the archive, which takes its file name from the file when constructed.
    file.SetFilePath("C:\\test\\doc.cmr");
    // With bNoFlushOnDelete the destructor doesn't close the archive, so an exception from
    // ReadObject can pass on undisturbed. The caller owns the object returned.
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    return ar.ReadObject(pClass);
}

// Positions without a value hold 'X', and values past the eighth are dropped: {0x12, 0x34} gives
// 12 34 and six times 58.
void FillPattern(BYTE (&abPattern)[8], std::initializer_list<BYTE> pattern)
{
    memset(abPattern, 'X', sizeof(abPattern));
    size_t i = 0;
    for (BYTE b : pattern) {
        if (i < sizeof(abPattern))
            abPattern[i++] = b;
    }
}

Bytes Record(int nSekunden, WORD wMs, BOOL bExtended, BOOL bRTR, BYTE nDLC, DWORD nID, std::initializer_list<BYTE> data,
             BOOL bOverrunBit)
{
    // 19 bytes hold the longest header, 11, plus eight data bytes; unused ones stay zero. nDLC is
    // independent of the number of data bytes given.
    Bytes r(19, 0);
    memcpy(&r[0], &nSekunden, 4);
    r[4] = (BYTE)wMs;
    r[5] = (BYTE)(wMs >> 8);
    // An extended remote frame of length 8 gives 0x80 | 0x40 | 8 = 0xC8.
    r[6] = (BYTE)((bExtended ? 0x80 : 0) | (bRTR ? 0x40 : 0) | (bOverrunBit ? 0x20 : 0) | (nDLC & 0x0F));
    size_t nData;
    if (bExtended) {
        // Left-aligned, high byte first: 0x12345678 << 3 = 0x91A2B3C0.
        const DWORD v = nID << 3;
        r[7] = (BYTE)(v >> 24);
        r[8] = (BYTE)(v >> 16);
        r[9] = (BYTE)(v >> 8);
        r[10] = (BYTE)v;
        nData = 11;
    } else {
        // 0x123 << 5 = 0x2460, stored as 24 60.
        const DWORD v = nID << 5;
        r[7] = (BYTE)(v >> 8);
        r[8] = (BYTE)v;
        nData = 9;
    }
    for (BYTE b : data)
        r[nData++] = b;
    return r;
}

bool IsGerman()
{
    const char* psz = getenv("VELK_LANG");
    return psz != nullptr && strcmp(psz, "de") == 0;
}

void UseLanguageStrings()
{
    // Static and never freed, so the resource handle set below stays valid between calls.
    static HINSTANCE s_hDe = nullptr;
    static HINSTANCE s_hEn = nullptr;
    if (s_hDe == nullptr) {
        char sz[MAX_PATH];
        ::GetModuleFileNameA(nullptr, sz, MAX_PATH);
        std::string strDir(sz);
        // Keeps the path up to its last separator, so the libraries are found beside the program
        // whatever the working directory.
        strDir = strDir.substr(0, strDir.find_last_of("\\/") + 1);
        s_hDe = ::LoadLibraryA((strDir + "canmonitor_tests_de.dll").c_str());
        s_hEn = ::LoadLibraryA((strDir + "canmonitor_tests_en.dll").c_str());
    }
    // ASSERT_NE leaves the function on failure, so the resource handle is only switched when both
    // libraries are loaded.
    ASSERT_NE(s_hDe, nullptr);
    ASSERT_NE(s_hEn, nullptr);
    AfxSetResourceHandle(IsGerman() ? s_hDe : s_hEn);
}

} // namespace cmtest
