// Registry archiver against the real registry (under a test key of
// HKEY_CURRENT_USER that is removed afterwards), checksum and path rules.
#include "toolkit/core/ExtRegistry.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

// This whole tree is deleted before and after each test, so nothing worth keeping may live under
// it.
const TCHAR g_szTestRoot[] = _T("Software\\VELK-ToolkitCoreTests");

// Store and Load go through the archiver with a memory file, while the other helpers read or
// overwrite single values with plain Win32 calls. That way the stored layout is checked without
// relying on the archiver's own reader, and damage can be done behind its back.
class RegistryArchiver : public ::testing::Test
{
public:
    CString m_strPath = CString(g_szTestRoot) + _T("\\Lumbra\\Profiles\\test\\Section");
    void SetUp() override { RegistryDeleteEntry(HKEY_CURRENT_USER, g_szTestRoot); }
    void TearDown() override
    {
        RegistryDeleteEntry(HKEY_CURRENT_USER, g_szTestRoot);
        HKEY h = NULL;
        // Opening must fail, which proves that the delete took the root along with the nested
        // keys.
        EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyEx(HKEY_CURRENT_USER, g_szTestRoot, 0, KEY_READ, &h));
    }

    // The bytes run 3, 10, 17 and so on modulo 256. As 7 is odd, no value repeats within 256
    // bytes, so swapped or misplaced neighbouring lines change the result.
    static std::vector<BYTE> Pattern(size_t n)
    {
        std::vector<BYTE> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = (BYTE)(i * 7 + 3);
        return v;
    }
    bool Store(const std::vector<BYTE>& v, bool bThrow = false)
    {
        CMemFile f(1024);
        if (!v.empty())
            f.Write(v.data(), (UINT)v.size());
        // The file is handed over with its position behind the last written byte, so the archiver
        // has to store the whole file and not just what follows the position.
        return RegistryArchiverStore(f, m_strPath, HKEY_CURRENT_USER, bThrow);
    }
    bool Load(std::vector<BYTE>& out, bool bThrow = false)
    {
        CMemFile f(1024);
        bool b = RegistryArchiverLoad(f, m_strPath, HKEY_CURRENT_USER, bThrow);
        // The output takes whatever length the file has after the call, even if loading failed, so
        // look at the result before trusting the bytes.
        out.resize((size_t)f.GetLength());
        f.SeekToBegin();
        if (!out.empty())
            f.Read(out.data(), (UINT)out.size());
        return b;
    }
    DWORD Dword(LPCTSTR sub, LPCTSTR name)
    {
        // The marker value survives a failed read, so a missing value cannot pass for an expected
        // 0.
        DWORD v = 0xDEADBEEF, size = sizeof(v), type = 0;
        CString key = m_strPath + (sub ? CString(_T("\\")) + sub : CString());
        ::RegGetValue(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &type, &v, &size);
        return v;
    }
    // Returns an empty vector if the value is missing, is not REG_BINARY or is longer than the
    // 64-byte buffer.
    std::vector<BYTE> Binary(LPCTSTR sub, LPCTSTR name)
    {
        BYTE buf[64];
        DWORD size = sizeof(buf), type = 0;
        CString key = m_strPath + _T("\\") + sub;
        if (::RegGetValue(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &type, buf, &size) != ERROR_SUCCESS
            || type != REG_BINARY)
            return {};
        return std::vector<BYTE>(buf, buf + size);
    }
    CString Text(LPCTSTR name)
    {
        // The zeroed buffer makes a missing or non-text value come back as empty text.
        TCHAR buf[256] = {0};
        DWORD size = sizeof(buf);
        ::RegGetValue(HKEY_CURRENT_USER, m_strPath, name, RRF_RT_REG_SZ, NULL, buf, &size);
        return buf;
    }
    bool KeyExists(LPCTSTR sub)
    {
        HKEY h = NULL;
        CString key = m_strPath + _T("\\") + sub;
        if (::RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(h);
        return true;
    }
    void SetText(LPCTSTR name, LPCTSTR text)
    {
        HKEY h = NULL;
        // The key is opened and not created, so a Store must have come first. A failed ASSERT
        // returns from this helper only; the calling test goes on.
        ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyEx(HKEY_CURRENT_USER, m_strPath, 0, KEY_SET_VALUE, &h));
        ::RegSetValueEx(h, name, 0, REG_SZ, (const BYTE*)text, (DWORD)(lstrlen(text) + 1));
        ::RegCloseKey(h);
    }
    // Overwrites a line value of the first block with nSize zero bytes of the type.
    void SetLine(LPCTSTR name, DWORD dwType, DWORD nSize)
    {
        HKEY h = NULL;
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegOpenKeyEx(HKEY_CURRENT_USER, m_strPath + _T("\\block_0x00000000"), 0, KEY_SET_VALUE, &h));
        // nSize may be at most 32, the length of this array.
        const BYTE zeros[32] = {};
        ::RegSetValueEx(h, name, 0, dwType, zeros, nSize);
        ::RegCloseKey(h);
    }
};

} // namespace

// The expected texts show four groups of four bytes, with the input dealt out to the groups in
// turn. For 1 to 8 the first group gets 1 and 5 and ends as 15 hex (1 * 16 + 5), the second gets 2
// and 6 and ends as 26. Three bytes leave the last group at zero.
TEST(ExtChecksum, Digests)
{
    struct Case
    {
        std::vector<BYTE> bytes;
        const char* digest;
    };
    std::vector<BYTE> ff(32, 0xFF);
    const Case cases[] = {
        {{}, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {{0x61, 0x62, 0x63}, "00 00 00 61 00 00 00 62 00 00 00 63 00 00 00 00"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "00 00 00 15 00 00 00 26 00 00 00 37 00 00 00 48"},
        {ff, "00 00 10 EF 00 00 10 EF 00 00 10 EF 00 00 10 EF"},
    };
    for (const Case& c : cases) {
        CExtIntegrityCheckSum sum;
        // For the empty case data() may be null with a length of 0, and Update has to accept that.
        sum.Update(c.bytes.data(), (UINT)c.bytes.size());
        EXPECT_STREQ(c.digest, (LPCTSTR)sum.GetDigestText());
        // the cut into calls does not matter
        CExtIntegrityCheckSum sum2;
        // With no bytes this loop does not run, so the empty case also fixes the digest of an
        // object that was never updated.
        for (BYTE b : c.bytes)
            sum2.Update(&b, 1);
        EXPECT_STREQ(c.digest, (LPCTSTR)sum2.GetDigestText());
    }
}

TEST(ExtRegistryPath, BuildAndSanitise)
{
    // The arguments are section, profile, company and product, but the path puts company and
    // product first and the section last.
    EXPECT_STREQ(_T("Software\\Co\\Prod\\Lumbra\\Profiles\\main\\CommandManager"),
                 (LPCTSTR)BuildStateRegistryPath(_T("CommandManager"), _T("main"), _T("Co"), _T("Prod")));
    // The question mark, newline, asterisk and tab in the profile name each become one underscore,
    // so the name keeps its length.
    EXPECT_STREQ(_T("Software\\Co\\Prod\\Lumbra\\Profiles\\a_b_c_d_e\\S"),
                 (LPCTSTR)BuildStateRegistryPath(_T("S"), _T("a?b\nc*d\te"), _T("Co"), _T("Prod")));
    EXPECT_EQ(0x0104u, GetToolkitVersion(true));
    EXPECT_EQ(0x01040200u, GetToolkitVersion(false));
    EXPECT_STREQ(_T("1.4.2.0"), (LPCTSTR)GetToolkitVersionString());
}

TEST_F(RegistryArchiver, LayoutOf33Bytes)
{
    // 33 bytes make two full lines of 16 and a third with a single byte, which is stored at its
    // real length without padding.
    std::vector<BYTE> v = Pattern(33);
    ASSERT_TRUE(Store(v));
    EXPECT_EQ(33u, Dword(NULL, _T("data_size")));
    EXPECT_EQ(std::vector<BYTE>(v.begin(), v.begin() + 16), Binary(_T("block_0x00000000"), _T("data_0x00000000")));
    EXPECT_EQ(std::vector<BYTE>(v.begin() + 16, v.begin() + 32), Binary(_T("block_0x00000000"), _T("data_0x00000001")));
    EXPECT_EQ(std::vector<BYTE>(1, v[32]), Binary(_T("block_0x00000000"), _T("data_0x00000002")));
    EXPECT_STREQ(_T("Lumbra registry archiver rev. 0"), (LPCTSTR)Text(_T("data_generator")));
    EXPECT_STREQ(_T("Lumbra v. 1.4.2.0"), (LPCTSTR)Text(_T("library_version")));
    EXPECT_EQ(16u, Dword(NULL, _T("data_line_size")));
    // This counts lines and not bytes: 128 lines of 16 give 2048 bytes per block.
    EXPECT_EQ(128u, Dword(NULL, _T("data_block_size")));
    EXPECT_EQ(0u, Dword(NULL, _T("data_fmt_rev")));
    CExtIntegrityCheckSum sum;
    sum.Update(v.data(), 33);
    EXPECT_STREQ((LPCTSTR)sum.GetDigestText(), (LPCTSTR)Text(_T("data_integrity")));
    std::vector<BYTE> back;
    ASSERT_TRUE(Load(back));
    EXPECT_EQ(v, back);
}

TEST_F(RegistryArchiver, BlocksOf128LinesAndNoStaleKeys)
{
    // 2049 is the smallest size that needs a second block, as 128 * 16 = 2048.
    std::vector<BYTE> v = Pattern(2049);
    ASSERT_TRUE(Store(v));
    EXPECT_EQ(std::vector<BYTE>(1, v[2048]), Binary(_T("block_0x00000001"), _T("data_0x00000080")));
    EXPECT_TRUE(Binary(_T("block_0x00000001"), _T("data_0x00000000")).empty());
    std::vector<BYTE> back;
    ASSERT_TRUE(Load(back));
    EXPECT_EQ(v, back);

    // 20 bytes need only block 0, so storing them over the longer data has to remove block 1 as
    // well.
    std::vector<BYTE> shorter = Pattern(20);
    ASSERT_TRUE(Store(shorter));
    EXPECT_FALSE(KeyExists(_T("block_0x00000001")));
    ASSERT_TRUE(Load(back));
    EXPECT_EQ(shorter, back);

    // The line after the first block's last comes from the second block.
    ASSERT_TRUE(Store(v));
    // A NULL value name deletes the whole key. data_size still says 2049, so the load must fail
    // and not return the 2048 bytes that are left.
    ASSERT_TRUE(RegistryDeleteEntry(HKEY_CURRENT_USER, m_strPath + _T("\\block_0x00000001"), NULL));
    EXPECT_FALSE(Load(back));
}

TEST_F(RegistryArchiver, EmptyStream)
{
    // Only the header values are written: a size of 0 and the digest of no bytes, with no block
    // key.
    ASSERT_TRUE(Store({}));
    EXPECT_EQ(0u, Dword(NULL, _T("data_size")));
    EXPECT_FALSE(KeyExists(_T("block_0x00000000")));
    EXPECT_STREQ(_T("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"), (LPCTSTR)Text(_T("data_integrity")));
    // Starting with one element makes sure the emptiness checked below comes from the load.
    std::vector<BYTE> back = {1};
    EXPECT_TRUE(Load(back));
    EXPECT_TRUE(back.empty());
}

TEST_F(RegistryArchiver, DamagedDataFails)
{
    struct Damage
    {
        const char* what;
        // The lambdas capture nothing, which lets them convert to this plain function pointer;
        // that is why they receive the fixture as an argument.
        void (*apply)(RegistryArchiver&);
    };
    // The damage is done to 40 bytes, stored as lines of 16, 16 and 8. The digest must match as a
    // whole and in upper case, so a longer or lower-case text fails. The 17-byte line exceeds its
    // place of 8. A size of 1000000 asks for lines that do not exist, and a size stored as text
    // has the wrong type.
    const Damage damages[] = {
        {"digit changed",
         [](RegistryArchiver& t) {
             CString s = t.Text(_T("data_integrity"));
             s.SetAt(0, s[0] == _T('0') ? _T('1') : _T('0'));
             t.SetText(_T("data_integrity"), s);
         }},
        {"lower case",
         [](RegistryArchiver& t) {
             CString s = t.Text(_T("data_integrity"));
             s.MakeLower();
             t.SetText(_T("data_integrity"), s);
         }},
        {"longer digest",
         [](RegistryArchiver& t) { t.SetText(_T("data_integrity"), t.Text(_T("data_integrity")) + _T(" 00")); }},
        {"short line", [](RegistryArchiver& t) { t.SetLine(_T("data_0x00000001"), REG_BINARY, 4); }},
        {"long line", [](RegistryArchiver& t) { t.SetLine(_T("data_0x00000002"), REG_BINARY, 17); }},
        {"line of another type", [](RegistryArchiver& t) { t.SetLine(_T("data_0x00000001"), REG_SZ, 16); }},
        {"missing line",
         [](RegistryArchiver& t) {
             RegistryDeleteEntry(HKEY_CURRENT_USER, t.m_strPath + _T("\\block_0x00000000"), _T("data_0x00000002"));
         }},
        {"size grown",
         [](RegistryArchiver& t) {
             HKEY h = NULL;
             ::RegOpenKeyEx(HKEY_CURRENT_USER, t.m_strPath, 0, KEY_SET_VALUE, &h);
             DWORD n = 1000000;
             ::RegSetValueEx(h, _T("data_size"), 0, REG_DWORD, (const BYTE*)&n, 4);
             ::RegCloseKey(h);
         }},
        {"size as text", [](RegistryArchiver& t) { t.SetText(_T("data_size"), _T("33")); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Storing afresh undoes the damage of the previous round, so each case is tested alone.
        ASSERT_TRUE(Store(Pattern(40)));
        d.apply(*this);
        std::vector<BYTE> back;
        // The same damaged data is loaded twice: without bThrow the failure is the return value,
        // with it a CUserException.
        EXPECT_FALSE(Load(back));
        bool bThrown = false;
        try {
            Load(back, true);
        } catch (CException* e) {
            bThrown = e->IsKindOf(RUNTIME_CLASS(CUserException));
            // MFC exceptions are thrown as pointers, and whoever catches one and does not rethrow
            // it has to call Delete.
            e->Delete();
        }
        EXPECT_TRUE(bThrown);
    }
}

// A stored line shorter than its place is taken with zeros for the bytes it lacks; the digest decides.
TEST_F(RegistryArchiver, ShortLineLoadsWithZerosWhenTheDigestAgrees)
{
    const std::vector<BYTE> v = Pattern(40);
    ASSERT_TRUE(Store(v));
    SetLine(_T("data_0x00000001"), REG_BINARY, 4);
    std::vector<BYTE> expect = v;
    std::fill(expect.begin() + 16, expect.begin() + 32, (BYTE)0);
    CExtIntegrityCheckSum sum;
    sum.Update(expect.data(), (UINT)expect.size());
    // Without this new digest the load would fail, as the "short line" case of the damage test
    // shows.
    SetText(_T("data_integrity"), sum.GetDigestText());
    std::vector<BYTE> back;
    EXPECT_TRUE(Load(back));
    EXPECT_EQ(back, expect);
}

TEST_F(RegistryArchiver, MissingKeyAndNoPath)
{
    std::vector<BYTE> back;
    // SetUp has removed the tree and nothing was stored, so the key itself is missing.
    EXPECT_FALSE(Load(back));
    CMemFile f;
    EXPECT_FALSE(RegistryArchiverStore(f, NULL, HKEY_CURRENT_USER, false));
    bool bThrown = false;
    try {
        // With bThrow set, a path that cannot be used is reported by an exception in place of a
        // return value.
        RegistryArchiverLoad(f, _T(""), HKEY_CURRENT_USER, true);
    } catch (CException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

TEST_F(RegistryArchiver, ReadHelpersCheckTypeAndSize)
{
    // Three bytes make a single short line, which allows the exact fit and the one-byte-short
    // buffer to be tested below.
    ASSERT_TRUE(Store(Pattern(3)));
    HKEY h = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyEx(HKEY_CURRENT_USER, m_strPath, 0, KEY_READ, &h));
    TCHAR buf[64];
    // The size is given in bytes. A NULL subkey reads from the open key itself; a name reads from
    // the key below it.
    EXPECT_TRUE(RegistryReadText(h, NULL, _T("data_generator"), buf, sizeof(buf)));
    EXPECT_STREQ(_T("Lumbra registry archiver rev. 0"), buf);
    EXPECT_FALSE(RegistryReadText(h, NULL, _T("data_generator"), buf, 10));     // too small
    EXPECT_FALSE(RegistryReadText(h, NULL, _T("data_size"), buf, sizeof(buf))); // not text
    BYTE bin[16];
    EXPECT_TRUE(RegistryReadBinary(h, _T("block_0x00000000"), _T("data_0x00000000"), bin, 3));
    EXPECT_FALSE(RegistryReadBinary(h, _T("block_0x00000000"), _T("data_0x00000000"), bin, 2));
    // The buffer size is not the point here: the value is text, so the binary reader has to refuse
    // it by type.
    EXPECT_FALSE(RegistryReadBinary(h, NULL, _T("data_generator"), bin, sizeof(bin)));
    ::RegCloseKey(h);
}
