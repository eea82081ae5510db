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

std::string HexUpper(const std::string& s)
{
    std::string out = Hex(s);
    for (char& c : out)
        c = (char)toupper((unsigned char)c);
    return out;
}

} // namespace

// Expected cipher bytes: RC4 with the 16-byte MD5 of the pass phrase
// "{7A94C06E-58F2-47b1-B3D8-61E2C94A5F07}" as key, computed independently of
// the system's provider; the key stream begins 88 7e 25 fd 13 1b 22 49.
// Crypt enciphers the text with its terminating zero and reads the result up
// to the first zero byte.
TEST(Crypt, CipherOfTheTextAndItsZero)
{
    CCrypt crypt;
    struct Case
    {
        std::string sClear;
        const char* pszCipher;
    } cases[] = {
        {"Geheim123", "cf1b4d987a76137bd045"}, // the last byte is the cipher of the zero
        {"", "88"},                            // an empty text gives one character
        {"ab%d", "e91c"},                      // '%' meets the key byte 0x25: the result ends there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sClear);
        EXPECT_EQ(Hex(Str(crypt.Crypt(Bytes(c.sClear)))), c.pszCipher);
    }
    EXPECT_EQ(Str(crypt.Crypt(crypt.Crypt("Geheim123"))), "Geheim123");
    EXPECT_EQ(Str(crypt.Crypt(crypt.Crypt(""))), "");
}

// The text and its zero must fit the 1024-byte buffer; a longer one gives
// an empty result.
TEST(Crypt, TextLongerThanTheBufferGivesNothing)
{
    CCrypt crypt;
    CString sFits(std::string(1023, 'a').c_str());
    CString sCipher = crypt.Crypt(sFits);
    ASSERT_FALSE(sCipher.IsEmpty());
    EXPECT_EQ((unsigned char)sCipher[0], 'a' ^ 0x88);
    EXPECT_EQ(Str(crypt.Crypt(CString(std::string(1024, 'a').c_str()))), "");
}

// The pass phrase is the program's own, not a setting.
TEST(Crypt, PassPhraseIsFixed)
{
    CWinApp app("VelkCryptTest");
    app.SetRegistryKey("VelkCryptTest");
    app.WriteProfileString("Options", "EMailNotification_PassPhrase", "other phrase");
    EXPECT_EQ(Hex(Str(CCrypt().Crypt("Geheim123"))), "cf1b4d987a76137bd045");
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\VelkCryptTest");
}

// A password is stored protected by the system for the user, in hexadecimal
// digits: no byte of the clear text or of the program's own cipher shows.
TEST(Crypt, StoredFormIsProtectedForTheUser)
{
    CCrypt crypt;
    struct Case
    {
        const char* pszClear;
    } cases[] = {{"x"}, {"ab%d"}, {"Geheim123"}, {"p\xE4ss w\xF6rd !\"$%&/()=?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszClear);
        const CString sStored = crypt.EncryptForStorage(c.pszClear);
        ASSERT_EQ(Str(sStored.Left(6)), "DPAPI:");
        const std::string sDigits = Str(sStored.Mid(6));
        EXPECT_GT(sDigits.size(), 2 * strlen(c.pszClear));
        EXPECT_EQ(sDigits.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        if (strlen(c.pszClear) >= 8) { // a shorter pattern may occur in any blob by chance
            EXPECT_EQ(sDigits.find(HexUpper(Str(crypt.Crypt(c.pszClear)))), std::string::npos);
            EXPECT_EQ(sDigits.find(HexUpper(c.pszClear)), std::string::npos);
        }
        CString sClear;
        ASSERT_TRUE(crypt.DecryptFromStorage(sStored, sClear));
        EXPECT_EQ(Str(sClear), c.pszClear);
    }
    EXPECT_EQ(Str(crypt.EncryptForStorage("")), "DPAPI:");
    CString sClear("old");
    ASSERT_TRUE(crypt.DecryptFromStorage("DPAPI:", sClear));
    EXPECT_EQ(Str(sClear), "");
}

// The hexadecimal RC4 form of earlier builds is still read, also where the
// cipher holds a zero byte.
TEST(Crypt, ReadsTheHexadecimalCipherForm)
{
    CCrypt crypt;
    // the third key-stream byte is 0x25: "ab%d" has a zero in its cipher
    CString sClear;
    ASSERT_TRUE(crypt.DecryptFromStorage("RC4:E91C0099", sClear));
    EXPECT_EQ(Str(sClear), "ab%d");
    ASSERT_TRUE(crypt.DecryptFromStorage("RC4:" + CString(HexUpper("\xcf\x1b\x4d\x98\x7a\x76\x13\x7b\xd0").c_str()), sClear));
    EXPECT_EQ(Str(sClear), "Geheim123");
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
    // a protected value that was altered, or not protected at all
    CString sStored = crypt.EncryptForStorage("Geheim123");
    sStored.SetAt(sStored.GetLength() - 1, sStored[sStored.GetLength() - 1] == '0' ? '1' : '0');
    sClear = "old";
    EXPECT_FALSE(crypt.DecryptFromStorage(sStored, sClear));
    EXPECT_EQ(Str(sClear), "");
    EXPECT_FALSE(crypt.DecryptFromStorage("DPAPI:0011", sClear));
    EXPECT_FALSE(crypt.DecryptFromStorage("DPAPI:ABC", sClear));
}
