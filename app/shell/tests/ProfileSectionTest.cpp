// The options' section reader: each value by its type, with the default for
// a missing value, another type or no key.
#include <afxwin.h>
#include "app/shell/ProfileSection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fixture deletes this whole key before and after each test, so nothing else may keep values
// under it.
const char kKey[] = "Software\\VelkTestFirma\\ProfileSection";

// Clears what an aborted run left, so that "Fehlt" is really missing; a failed create leaves the
// handle NULL, which SetUp asserts on.
HKEY MakeKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    HKEY h = NULL;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &h, NULL);
    return h;
}

// A failed ASSERT returns from this helper alone: SetUp goes on with the next value, but gtest
// then skips the test body.
void Set(HKEY h, const char* name, DWORD type, const void* data, DWORD cb)
{
    ASSERT_EQ(::RegSetValueExA(h, name, 0, type, (const BYTE*)data, cb), ERROR_SUCCESS) << name;
}

struct ProfileSectionTest : ::testing::Test
{
    HKEY hKey = NULL;
    void SetUp() override
    {
        hKey = MakeKey();
        ASSERT_NE(hKey, nullptr);
        // Read as a signed int, 0xFFFFFFFE is -2.
        const DWORD dw = 0x12345678, dwNeg = 0xFFFFFFFE;
        const unsigned long long qw = 7;
        Set(hKey, "Dword", REG_DWORD, &dw, 4);
        Set(hKey, "Negativ", REG_DWORD, &dwNeg, 4);
        Set(hKey, "Qword", REG_QWORD, &qw, 8);
        // The same four bytes as "Dword", so only the type can tell the two apart.
        Set(hKey, "Binaer4", REG_BINARY, &dw, 4);
        Set(hKey, "Text", REG_SZ, "Gasse 1", sizeof("Gasse 1"));
        // Three bytes, without the terminator that sizeof counts in for "Text" (8 bytes): the
        // reader has to end the string itself.
        Set(hKey, "OhneNull", REG_SZ, "abc", 3);
        // Present with zero bytes: expected as "", not as the default.
        Set(hKey, "Leer", REG_SZ, "", 0);
        Set(hKey, "Erweitert", REG_EXPAND_SZ, "%TEMP%\\x", sizeof("%TEMP%\\x"));
        Set(hKey, "ZahlAlsText", REG_SZ, "12", sizeof("12"));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\VelkTestFirma");
        ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\VelkTestFirma");
    }
};

TEST_F(ProfileSectionTest, IntTakesOnlyFourByteDwords)
{
    const CProfileSection section(hKey);
    // No stored value is 99, so a 99 can only be the default.
    const struct
    {
        const char* name;
        int nExpected;
    } cases[] = {
        {"Dword", 0x12345678}, {"Negativ", -2},   {"Qword", 99},  {"Binaer4", 99},
        {"Text", 99},          {"ZahlAlsText", 99}, {"Fehlt", 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(section.Int(c.name, 99), c.nExpected) << c.name;
}

TEST_F(ProfileSectionTest, StringTakesTextValuesAsStored)
{
    const CProfileSection section(hKey);
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Text", "Gasse 1"}, {"OhneNull", "abc"}, {"Leer", ""},      {"Erweitert", "%TEMP%\\x"},
        {"Dword", "vorgabe"},  {"Binaer4", "vorgabe"}, {"Fehlt", "vorgabe"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(section.String(c.name, "vorgabe"), c.expected) << c.name;
}

TEST(ProfileSection, WithoutAKeyEveryValueIsItsDefault)
{
    const CProfileSection section(NULL);
    EXPECT_EQ(section.Int("EnableToolTips", 1), 1);
    EXPECT_STREQ(section.String("Contact_Name", "niemand"), "niemand");
}

} // namespace
