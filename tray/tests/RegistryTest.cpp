// The tray's registry reader: texts of the value types and sizes it meets.
#include "tray/Registry.h"

#include <gtest/gtest.h>
#include <string>

// Writes values of several types and sizes under a scratch key of the current user, then reads
// them back through one CRegistry object that is reused for every read. The environment variable
// has to be set before the expandable value is read. Key and variable are removed at the end.
TEST(Registry, ReadsTextsUpTo200BytesAndExpandsVariables)
{
    const char* kKey = "Software\\VELK-Tray-RegistryTest";
    HKEY h;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL), ERROR_SUCCESS);
    // With the terminating null these take 200 and 201 bytes, one on each side of the reader's
    // limit.
    std::string fits(199, 'a'), tooLong(200, 'b');
    ::RegSetValueExA(h, "", 0, REG_SZ, (const BYTE*)"\"C:\\VELK\\VELK.exe\" \"%1\"", 24);
    ::RegSetValueExA(h, "fits", 0, REG_SZ, (const BYTE*)fits.c_str(), 200);
    ::RegSetValueExA(h, "long", 0, REG_SZ, (const BYTE*)tooLong.c_str(), 201);
    ::RegSetValueExA(h, "expand", 0, REG_EXPAND_SZ, (const BYTE*)"%VELK_TRAY_TEST%\\VELK.exe", 26);
    ::RegSetValueExA(h, "noend", 0, REG_BINARY, (const BYTE*)"abc", 3);
    ::RegCloseKey(h);
    ::SetEnvironmentVariableA("VELK_TRAY_TEST", "C:\\Tray");

    CRegistry reg(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.Open(HKEY_CURRENT_USER, KEY_READ, "Software\\VELK-Tray-RegistryTest-none"));
    ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, KEY_READ, kKey));
    EXPECT_EQ(reg.m_dwType, 0u);
    CString s;
    // The empty name addresses the key's default value.
    ASSERT_TRUE(reg.ReadString("", s));
    EXPECT_STREQ(s, "\"C:\\VELK\\VELK.exe\" \"%1\"");
    EXPECT_EQ(reg.m_dwType, (DWORD)REG_SZ);
    ASSERT_TRUE(reg.ReadString("fits", s));
    EXPECT_EQ(std::string((LPCSTR)s), fits);
    EXPECT_FALSE(reg.ReadString("long", s));
    ASSERT_TRUE(reg.ReadString("expand", s));
    EXPECT_STREQ(s, "C:\\Tray\\VELK.exe");
    // Stored as three bytes without a terminating null, so the reader has to end the text itself;
    // leftovers of the longer previous text would show here.
    ASSERT_TRUE(reg.ReadString("noend", s));
    EXPECT_STREQ(s, "abc");
    EXPECT_FALSE(reg.ReadString("missing", s));
    reg.Close();
    EXPECT_EQ(reg.m_hKey, (HKEY)NULL);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    ::SetEnvironmentVariableA("VELK_TRAY_TEST", NULL);
}
