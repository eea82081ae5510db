#include "base/Crypt.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Str(const CString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

CString Bytes(const std::string& s)
{
    return CString(s.data(), (int)s.size());
}

std::string Hex(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

// Expected cipher bytes: RC4 with the 16-byte MD5 of the pass phrase as key,
// computed independently of the system's provider.
TEST(Crypt, CipherOfTheBuiltInPassPhrase)
{
    EXPECT_STREQ(CCrypt::kDefaultPassPhrase, "{7A94C06E-58F2-47b1-B3D8-61E2C94A5F07}");
    CCrypt crypt;
    EXPECT_EQ(Hex(Str(crypt.Crypt("Geheim123"))), "cf1b4d987a76137bd0");
    EXPECT_EQ(Hex(Str(crypt.Crypt(Bytes(std::string(8, '\0'))))), "887e25fd131b2249"); // the key stream
    EXPECT_EQ(Str(crypt.Crypt(crypt.Crypt("Geheim123"))), "Geheim123");
    EXPECT_EQ(Str(crypt.Crypt("")), "");
    EXPECT_EQ(Str(CCrypt("").GetPassPhrase()), CCrypt::kDefaultPassPhrase);
}

TEST(Crypt, PassPhraseIsASetting)
{
    CCrypt crypt("other phrase");
    EXPECT_EQ(Hex(Str(crypt.Crypt("Geheim123"))), "f2d642d99207da2fe2");
    crypt.SetPassPhrase(NULL);
    EXPECT_EQ(Hex(Str(crypt.Crypt("Geheim123"))), "cf1b4d987a76137bd0");
}

TEST(Crypt, PassPhraseComesFromTheApplicationsSettings)
{
    CWinApp app("VelkCryptTest");
    app.SetRegistryKey("VelkCryptTest");
    app.WriteProfileString(CCrypt::kPassPhraseSection, CCrypt::kPassPhraseEntry, NULL);
    EXPECT_EQ(Str(CCrypt().GetPassPhrase()), CCrypt::kDefaultPassPhrase); // not set: built-in value

    app.WriteProfileString(CCrypt::kPassPhraseSection, CCrypt::kPassPhraseEntry, "other phrase");
    CCrypt crypt;
    EXPECT_EQ(Str(crypt.GetPassPhrase()), "other phrase");
    EXPECT_EQ(Hex(Str(crypt.Crypt("Geheim123"))), "f2d642d99207da2fe2");

    app.WriteProfileString(CCrypt::kPassPhraseSection, CCrypt::kPassPhraseEntry, "");
    EXPECT_EQ(Str(CCrypt().GetPassPhrase()), CCrypt::kDefaultPassPhrase); // empty: built-in value
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\VelkCryptTest");
}

TEST(Crypt, StoredFormKeepsZeroBytesOfTheCipher)
{
    CCrypt crypt;
    // the third key-stream byte is 0x25: "ab%d" has a zero in its cipher
    std::string sCipher = Str(crypt.Crypt("ab%d"));
    ASSERT_EQ(sCipher.size(), 4u);
    EXPECT_EQ(sCipher[2], '\0');

    CString sStored = crypt.EncryptForStorage("ab%d");
    EXPECT_EQ(Str(sStored), "RC4:" + std::string("E91C") + "00" + "99");
    CString sClear;
    ASSERT_TRUE(crypt.DecryptFromStorage(sStored, sClear));
    EXPECT_EQ(Str(sClear), "ab%d");

    struct Case
    {
        const char* pszClear;
    } cases[] = {{""}, {"x"}, {"Geheim123"}, {"p\xE4ss w\xF6rd !\"$%&/()=?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszClear);
        ASSERT_TRUE(crypt.DecryptFromStorage(crypt.EncryptForStorage(c.pszClear), sClear));
        EXPECT_EQ(Str(sClear), c.pszClear);
    }
    EXPECT_EQ(Str(crypt.EncryptForStorage("")), "RC4:");
}

TEST(Crypt, ReadsTheOlderStoredForm)
{
    CCrypt crypt;
    // the older form: cipher of "Geheim123" and its zero, as a zero-terminated text
    CString sOld = Bytes(std::string("\xcf\x1b\x4d\x98\x7a\x76\x13\x7b\xd0\x45", 10));
    CString sClear;
    ASSERT_TRUE(crypt.DecryptFromStorage(sOld, sClear));
    EXPECT_EQ(Str(sClear), "Geheim123");
    ASSERT_TRUE(crypt.DecryptFromStorage("", sClear));
    EXPECT_EQ(Str(sClear), "");
}

TEST(Crypt, MalformedStoredValues)
{
    CCrypt crypt;
    CString sClear("old");
    EXPECT_FALSE(crypt.DecryptFromStorage("RC4:ABC", sClear));
    EXPECT_EQ(Str(sClear), "");
    EXPECT_FALSE(crypt.DecryptFromStorage("RC4:GG", sClear));
    EXPECT_TRUE(crypt.DecryptFromStorage("RC4:", sClear));
    EXPECT_EQ(Str(sClear), "");
}
