/*
 * Checks that CVersionInfo reads the translation and the twelve texts of a file's version
 * resource, and that it comes back empty when there is nothing usable. Texts flattens an object
 * into a vector, so each test compares the twelve fields in one step with an expected list or
 * c_empty. The resources read are those of the test program itself and of two DLLs that must lie
 * in its directory.
 */
#include "base/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string ModuleDir()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string s(szPath);
    // Keeps the trailing separator. With no separator found, npos + 1 wraps to 0 and the result is
    // empty.
    return s.substr(0, s.find_last_of("\\/") + 1);
}

std::string OwnPath()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szPath, MAX_PATH);
    return szPath;
}

// The twelve texts in the order of the version resource's keys.
std::vector<std::string> Texts(const CVersionInfo& v)
{
    return {
        v.m_strComments.GetString(),        v.m_strCompanyName.GetString(),      v.m_strFileDescription.GetString(),
        v.m_strFileVersion.GetString(),     v.m_strInternalName.GetString(),     v.m_strLegalCopyright.GetString(),
        v.m_strLegalTrademarks.GetString(), v.m_strOriginalFilename.GetString(), v.m_strPrivateBuild.GetString(),
        v.m_strProductName.GetString(),     v.m_strProductVersion.GetString(),   v.m_strSpecialBuild.GetString(),
    };
}

const std::vector<std::string> c_empty(12);

} // namespace

TEST(VersionInfo, ReadsTheGermanResourceOfTheProgram)
{
    CVersionInfo v(OwnPath().c_str());
    EXPECT_EQ(v.m_dwTranslation, 0x040704E4u);
    // The literals are split after the escape because a hex escape takes in the hex digits that
    // follow: the f of "ftechnik" would become part of it.
    const std::vector<std::string> expected = {
        "Testprogramm der Hilfsklassen",
        "Pr\xFC"
        "ftechnik M\xFC"
        "ller",
        "Ondrafix Bediensoftware Tests",
        "1.8.3.42",
        "base_tests",
        "\xA9 2026 Pr\xFC"
        "ftechnik M\xFC"
        "ller",
        "Ondrafix\xAE",
        "base_tests.exe",
        "intern",
        "Ondrafix",
        "1.8",
        "Testaufbau",
    };
    EXPECT_EQ(Texts(v), expected);
}

TEST(VersionInfo, MissingKeysStayEmpty)
{
    // One English translation in code page 1200 (key "040904B0") with three keys.
    std::string path = ModuleDir() + "base_tests_partial.dll";
    CVersionInfo v(path.c_str());
    EXPECT_EQ(v.m_dwTranslation, 0x040904B0u);
    std::vector<std::string> expected(12);
    expected[1] = "Partial Inc";
    expected[3] = "3.1.0.7";
    expected[11] = "nightly";
    EXPECT_EQ(Texts(v), expected);
}

TEST(VersionInfo, TwoTranslationsGiveNothing)
{
    std::string path = ModuleDir() + "base_tests_twolang.dll";
    // Without this check a missing DLL would pass too, since it also gives translation 0 and empty
    // texts.
    ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    CVersionInfo v(path.c_str());
    EXPECT_EQ(v.m_dwTranslation, 0u);
    EXPECT_EQ(Texts(v), c_empty);
}

TEST(VersionInfo, FilesWithoutVersionResourceGiveNothing)
{
    char szDir[MAX_PATH] = {}, szFile[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, szDir);
    ASSERT_NE(GetTempFileNameA(szDir, "vi", 0, szFile), 0u);
    HANDLE h = CreateFileA(szFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD dwWritten = 0;
    WriteFile(h, "MZ not really a program", 23, &dwWritten, NULL);
    CloseHandle(h);

    const std::string missing = std::string(szDir) + "velk-no-such-file.exe";
    // A file without resource, a missing file, an empty path and a null path share one loop; the
    // casts give the list a single element type.
    for (const char* psz : {static_cast<const char*>(szFile), missing.c_str(), "", static_cast<const char*>(NULL)}) {
        SCOPED_TRACE(psz ? psz : "(null)");
        CVersionInfo v(psz);
        EXPECT_EQ(v.m_dwTranslation, 0u);
        EXPECT_EQ(Texts(v), c_empty);
    }
    DeleteFileA(szFile);
}
