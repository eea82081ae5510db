// The application's profile (registry and INI file), the recent-file list
// and the command line.
#include <afxwin.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "doc_test_res.h"

#include <string>
#include <vector>

namespace {

// An application made the way WinMain makes it.
class CProfileApp : public CWinApp
{
public:
    // The name given here becomes m_pszProfileName and, once a registry key is set, the last part
    // of the path in kAppKey; the two have to change together.
    CProfileApp() : CWinApp(_T("VelkProfilTest"))
    {
        // A writable array, because AfxWinInit takes a non-const string and a literal could not be
        // passed to it.
        char szCmd[] = "";
        AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_HIDE);
    }
};

// Reads a value past the application's own profile functions, so that a test sees the stored form.
// A null value name reads the key's default value. The result holds the raw bytes, so a text
// includes its closing zero and the expected strings must count it. A missing key and a missing
// value give different markers; without the key *pType stays untouched.
std::string RegString(HKEY hRoot, const char* key, const char* value, DWORD* pType = nullptr)
{
    HKEY h;
    if (::RegOpenKeyEx(hRoot, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return "<no key>";
    char buf[512] = {};
    // One byte less than the buffer, so the last one stays zero. A value of more than 511 bytes
    // makes the query fail and is reported as "<no value>".
    DWORD n = sizeof(buf) - 1, type = 0;
    LONG r = ::RegQueryValueEx(h, value, nullptr, &type, (LPBYTE)buf, &n);
    ::RegCloseKey(h);
    if (pType != nullptr)
        *pType = type;
    if (r != ERROR_SUCCESS)
        return "<no value>";
    // Built with the length from the query: binary data may begin with a zero byte, where a plain
    // C string would end.
    return std::string(buf, n);
}

// Company key plus application name, as SetRegistryKey and the constructor of CProfileApp combine
// them.
const char kAppKey[] = "Software\\VelkTestFirma\\VelkProfilTest";

// Run at the start and the end of the registry tests, so that what an aborted run left behind
// cannot stand in for a default. The results are ignored: there may be nothing to delete.
void DeleteTestKeys()
{
    ::RegDeleteTree(HKEY_CURRENT_USER, "Software\\VelkTestFirma");
    ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\VelkTestFirma");
}

// The recent-file list of nSize names as a new application reads it (from
// the test's registry key, or from the INI file given).
std::vector<std::string> ReadRecentFiles(int nSize, const std::string& ini = "")
{
    // A new object for each call, so that the names can only come from the storage and not from a
    // list still in memory.
    CProfileApp app;
    // SetRegistryKey switches the profile functions to the registry. Without it they take
    // m_pszProfileName as the path of an INI file.
    if (ini.empty()) {
        app.SetRegistryKey("VelkTestFirma");
    } else {
        // The application keeps this string on the C heap and releases it with free, so the
        // replacement has to come from _strdup. The cast removes the const that free does not
        // accept.
        free((void*)app.m_pszProfileName);
        app.m_pszProfileName = _strdup(ini.c_str());
    }
    app.LoadStdProfileSettings(nSize);
    std::vector<std::string> names;
    // Returns unused slots too, as empty strings: the expected vectors always have nSize elements.
    for (int i = 0; i < nSize; ++i)
        names.push_back((LPCSTR)(*app.m_pRecentFileList)[i]);
    return names;
}

} // namespace

// Each type is written through the application, then read back twice: raw through RegString for
// the stored type and bytes, and through the matching Get function.
TEST(AppProfile, RegistryValuesHaveTheirTypesAndRoundTrip)
{
    DeleteTestKeys();
    CProfileApp app;
    // The overload that takes a string resource; the check below shows which company name the
    // resource holds.
    app.SetRegistryKey(IDS_TEST_REGKEY);
    EXPECT_STREQ(app.m_pszRegistryKey, "VelkTestFirma");
    EXPECT_STREQ(app.m_pszProfileName, "VelkProfilTest");

    // Nothing is stored yet, so the default comes back. The function returns UINT, hence the casts
    // of the negative numbers.
    EXPECT_EQ(app.GetProfileInt("Einstellungen", "Zahl", -7), (UINT)-7);
    EXPECT_TRUE(app.WriteProfileInt("Einstellungen", "Zahl", -2));
    // The default differs from the stored number, so a failed read cannot pass for a good one.
    EXPECT_EQ(app.GetProfileInt("Einstellungen", "Zahl", 0), (UINT)-2);
    DWORD type = 0;
    std::string raw = RegString(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Einstellungen").c_str(), "Zahl", &type);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    // -2 is 0xFFFFFFFE, stored with the low byte first: FE FF FF FF.
    EXPECT_EQ(raw, std::string("\xFE\xFF\xFF\xFF", 4));

    EXPECT_TRUE(app.WriteProfileString("Einstellungen", "Name", "Größe"));
    EXPECT_EQ(app.GetProfileString("Einstellungen", "Name"), CString("Größe"));
    raw = RegString(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Einstellungen").c_str(), "Name", &type);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    // Six bytes: five characters in the Windows code page and the closing zero. The literal is
    // split because the hex escape would otherwise take the following 'e' as another digit.
    EXPECT_EQ(raw, std::string("Gr\xF6\xDF"
                               "e\0",
                               6));
    // A value of another type is not a string.
    EXPECT_EQ(app.GetProfileString("Einstellungen", "Zahl", "vorgabe"), CString("vorgabe"));

    // Starts with a zero and contains 0xFF, so that a read that stops at a zero or treats bytes as
    // text would show.
    BYTE data[] = {0x00, 0x01, 0xAB, 0xFF, 0x10};
    EXPECT_TRUE(app.WriteProfileBinary("Einstellungen", "Daten", data, sizeof(data)));
    raw = RegString(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Einstellungen").c_str(), "Daten", &type);
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    EXPECT_EQ(raw, std::string("\x00\x01\xAB\xFF\x10", 5));
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("Einstellungen", "Daten", &pData, &nBytes));
    EXPECT_EQ(std::string((char*)pData, nBytes), std::string((char*)data, sizeof(data)));
    // GetProfileBinary allocates the buffer with new[], and the caller owns it.
    delete[] pData;
    // "Name" still holds a text here, which is no binary value. The call must also reset pData,
    // which points to the buffer just deleted.
    EXPECT_FALSE(app.GetProfileBinary("Einstellungen", "Name", &pData, &nBytes));
    EXPECT_EQ(pData, nullptr);

    // Deleting an entry, then the whole section.
    EXPECT_TRUE(app.WriteProfileString("Einstellungen", "Name", nullptr));
    EXPECT_EQ(app.GetProfileString("Einstellungen", "Name", "weg"), CString("weg"));
    // A null entry name removes the whole section, so the number written above is gone too and the
    // next read gives its default 3.
    EXPECT_TRUE(app.WriteProfileString("Einstellungen", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("Einstellungen", "Zahl", 3), 3u);
    DeleteTestKeys();
}

TEST(AppProfile, IniFileKeepsBinaryAsLetters)
{
    char szTemp[MAX_PATH];
    ::GetTempPath(MAX_PATH, szTemp);
    // A full path, because the profile functions of Windows look for a bare file name in the
    // Windows folder.
    std::string ini = std::string(szTemp) + "velk_profile_test.ini";
    ::DeleteFile(ini.c_str());
    CProfileApp app;
    // No SetRegistryKey in this test: with the profile name replaced by a path, the same calls go
    // to the INI file.
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _strdup(ini.c_str());

    BYTE data[] = {0x00, 0x1F, 0xA5};
    ASSERT_TRUE(app.WriteProfileBinary("Abschnitt", "Bin", data, sizeof(data)));
    ASSERT_TRUE(app.WriteProfileInt("Abschnitt", "Zahl", 42));
    ::WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str()); // flush
    // Low nibble first, each as 'A' + value.
    char buf[64] = {};
    ::GetPrivateProfileString("Abschnitt", "Bin", "", buf, sizeof(buf), ini.c_str());
    // 00 gives "AA"; 1F gives 'P' (15) then 'B' (1); A5 gives 'F' (5) then 'K' (10).
    EXPECT_STREQ(buf, "AAPBFK");
    EXPECT_EQ(app.GetProfileInt("Abschnitt", "Zahl", 0), 42u);
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("Abschnitt", "Bin", &pData, &nBytes));
    EXPECT_EQ(std::string((char*)pData, nBytes), std::string("\x00\x1F\xA5", 3));
    delete[] pData;

    // Text that WriteProfileBinary did not write is refused, not guessed at.
    for (const char* bad : {"AAP", "AAZZ", "aabb"}) {
        // "AAP" has an odd number of letters, 'Z' would be 25 and so no nibble, and lower-case
        // letters lie outside 'A' to 'P'.
        SCOPED_TRACE(bad);
        ::WritePrivateProfileString("Abschnitt", "Bin", bad, ini.c_str());
        EXPECT_FALSE(app.GetProfileBinary("Abschnitt", "Bin", &pData, &nBytes));
        // Both outputs must be reset on failure: before the first round pData still holds the
        // deleted buffer's address and nBytes is 3.
        EXPECT_EQ(pData, nullptr);
        EXPECT_EQ(nBytes, 0u);
    }
    ::WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str());
    ::DeleteFile(ini.c_str());
}

TEST(AppRecentFiles, AddMovesToFrontAndTheListIsStored)
{
    DeleteTestKeys();
    {
        CProfileApp app;
        app.SetRegistryKey("VelkTestFirma");
        app.LoadStdProfileSettings(3);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        CRecentFileList& list = *app.m_pRecentFileList;
        EXPECT_EQ(list.GetSize(), 3);
        // With three slots the list becomes eins; zwei, eins; drei, zwei, eins; then EINS, drei,
        // zwei, as names are compared without regard to case; and finally vier, EINS, drei.
        for (const char* p :
             {"C:\\a\\eins.vtm", "C:\\a\\zwei.vtm", "C:\\a\\drei.vtm", "c:\\A\\EINS.vtm", "C:\\a\\vier.vtm"})
            app.AddToRecentFileList(p);
        // eins moved up (and kept the new spelling); zwei dropped out.
        EXPECT_EQ(list[0], CString("C:\\a\\vier.vtm"));
        EXPECT_EQ(list[1], CString("c:\\A\\EINS.vtm"));
        EXPECT_EQ(list[2], CString("C:\\a\\drei.vtm"));
        // Removing an entry moves the later ones up and leaves the last slot empty.
        list.Remove(1);
        EXPECT_EQ(list[1], CString("C:\\a\\drei.vtm"));
        EXPECT_TRUE(list[2].IsEmpty());
        EXPECT_EQ(app.ExitInstance(), 0); // saves the list
    }
    std::string section = std::string(kAppKey) + "\\Recent File List";
    // 13 characters and the closing zero.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, section.c_str(), "File1"), std::string("C:\\a\\vier.vtm\0", 14));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, section.c_str(), "File2"), std::string("C:\\a\\drei.vtm\0", 14));
    // The empty third slot is not written as an empty text; it has no value at all.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, section.c_str(), "File3"), "<no value>");

    // Read back, with a gap in the stored entries closed.
    HKEY h;
    // Deleting File1 and adding File3 leaves File2 and File3, so the new list must move both up by
    // one and end with an empty slot.
    ASSERT_EQ(::RegOpenKeyEx(HKEY_CURRENT_USER, section.c_str(), 0, KEY_WRITE, &h), ERROR_SUCCESS);
    ::RegDeleteValue(h, "File1");
    ::RegSetValueEx(h, "File3", 0, REG_SZ, (const BYTE*)"D:\\x.vtm", 9);
    ::RegCloseKey(h);
    EXPECT_EQ(ReadRecentFiles(3), (std::vector<std::string>{"C:\\a\\drei.vtm", "D:\\x.vtm", ""}));
    DeleteTestKeys();
}

// The list reads its entries as the profile's string reads do: text values
// (REG_SZ, REG_EXPAND_SZ unexpanded, also without a closing zero) are names,
// a value of another type is none; from an INI file as from the registry.
TEST(AppRecentFiles, EntriesAreReadAsProfileStrings)
{
    DeleteTestKeys();
    // The section is written directly, since the profile's write functions could not produce these
    // odd entries.
    const std::string section = std::string(kAppKey) + "\\Recent File List";
    HKEY h;
    ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, section.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    const DWORD dwZahl = 5;
    ::RegSetValueEx(h, "File1", 0, REG_DWORD, (const BYTE*)&dwZahl, sizeof(dwZahl));
    ::RegSetValueEx(h, "File2", 0, REG_SZ, (const BYTE*)"C:\\a.vtm", 8); // no closing zero
    ::RegSetValueEx(h, "File3", 0, REG_EXPAND_SZ, (const BYTE*)"%TEMP%\\b.vtm", 13);
    ::RegSetValueEx(h, "File4", 0, REG_BINARY, (const BYTE*)"C:\\c.vtm", 9);
    ::RegCloseKey(h);
    // File1 (a number) and File4 (binary, though its bytes would make a good path) are skipped;
    // File2 and File3 move up to the first two slots.
    EXPECT_EQ(ReadRecentFiles(4), (std::vector<std::string>{"C:\\a.vtm", "%TEMP%\\b.vtm", "", ""}));
    {
        CProfileApp app;
        app.SetRegistryKey("VelkTestFirma");
        // The default "-" tells a refused value from one read as an empty text.
        for (const char* pszEntry : {"File1", "File4"})
            EXPECT_EQ(app.GetProfileString("Recent File List", pszEntry, "-"), CString("-")) << pszEntry;
    }
    DeleteTestKeys();

    char szTemp[MAX_PATH];
    ::GetTempPath(MAX_PATH, szTemp);
    const std::string ini = std::string(szTemp) + "velk_recent_test.ini";
    ::DeleteFile(ini.c_str());
    ::WritePrivateProfileString("Recent File List", "File2", "D:\\x.vtm", ini.c_str());
    ::WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str()); // flush
    // File1 is missing in the INI file, so File2 takes the first slot, as with the registry.
    EXPECT_EQ(ReadRecentFiles(2, ini), (std::vector<std::string>{"D:\\x.vtm", ""}));
    ::DeleteFile(ini.c_str());
}

TEST(AppRecentFiles, DisplayNamesAreShortened)
{
    const struct
    {
        const char* path;
        // Ends with a backslash, as its whole length is passed on. A file directly in this folder
        // loses the folder; one in a subfolder keeps its full path.
        const char* curDir;
        // The longest display name in characters. "C:\...\2024\Lauf1.vtm" has 21; with
        // "Messungen\" it would have 31, too long for 30 but right for 34, where "VELK\" would
        // make it 36.
        int maxLen;
        // Decides what happens when even the bare file name is too long: TRUE gives the name in
        // full, FALSE an empty text.
        BOOL bAtLeastName;
        const char* expected;
    } cases[] = {
        {"C:\\Daten\\a.vtm", nullptr, 30, TRUE, "C:\\Daten\\a.vtm"}, // fits
        {"C:\\Programme\\VELK\\Messungen\\2024\\Lauf1.vtm", nullptr, 30, TRUE, "C:\\...\\2024\\Lauf1.vtm"},
        {"C:\\Programme\\VELK\\Messungen\\2024\\Lauf1.vtm", nullptr, 34, TRUE, "C:\\...\\Messungen\\2024\\Lauf1.vtm"},
        {"\\\\server\\freigabe\\ordner\\unter\\datei.vtm", nullptr, 32, TRUE, "\\\\server\\freigabe\\...\\datei.vtm"},
        {"C:\\sehr\\langer\\pfad\\eine_sehr_lange_datei.vtm", nullptr, 25, TRUE, "eine_sehr_lange_datei.vtm"},
        {"C:\\x\\eine_noch_viel_laengere_datei.vtm", nullptr, 10, TRUE, "eine_noch_viel_laengere_datei.vtm"},
        {"C:\\x\\eine_noch_viel_laengere_datei.vtm", nullptr, 10, FALSE, ""},
        {"C:\\Arbeit\\messung.vtm", "C:\\Arbeit\\", 30, TRUE, "messung.vtm"}, // current folder
        {"C:\\Arbeit\\unter\\messung.vtm", "C:\\Arbeit\\", 30, TRUE, "C:\\Arbeit\\unter\\messung.vtm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CRecentFileList list(0, "s", "F%d", 1, c.maxLen);
        // Set in the slot directly instead of through Add, so that the shortening starts from
        // exactly the text in the table.
        list[0] = c.path;
        CString name;
        // Must succeed for the row with the empty result as well: a name that does not fit is no
        // failure, unlike an empty slot.
        ASSERT_TRUE(list.GetDisplayName(name, 0, c.curDir, c.curDir ? (int)strlen(c.curDir) : 0, c.bAtLeastName));
        EXPECT_EQ(std::string((LPCTSTR)name), c.expected);
    }
    CRecentFileList empty(0, "s", "F%d", 2);
    CString name;
    // Index 0 is an empty slot and index 5 lies beyond the two slots; both give FALSE.
    EXPECT_FALSE(empty.GetDisplayName(name, 0, nullptr, 0));
    EXPECT_FALSE(empty.GetDisplayName(name, 5, nullptr, 0));
}

TEST(AppCommandLine, ParsedLikeTheRuntimeAndMappedToShellCommands)
{
    const struct
    {
        // The command line as WinMain gets it, without the program's name. In the row with 2n
        // backslashes, two before a quote become one and the quote still opens a quoted part, so
        // the blank belongs to the file name; the "d" is a second argument and does not replace
        // the file.
        const char* cmdLine;
        int nShellCommand;
        const char* file;
        const char* printer;
        const char* driver;
        const char* port;
        BOOL bEmbedded;
    } cases[] = {
        {"", CCommandLineInfo::FileNew, "", "", "", "", FALSE},
        {"messung.vtm", CCommandLineInfo::FileOpen, "messung.vtm", "", "", "", FALSE},
        {"\"C:\\Mit Leer\\a b.vtm\"", CCommandLineInfo::FileOpen, "C:\\Mit Leer\\a b.vtm", "", "", "", FALSE},
        {"/p x.vtm", CCommandLineInfo::FilePrint, "x.vtm", "", "", "", FALSE},
        {"-pt x.vtm \"Drucker 1\" winspool LPT1:", CCommandLineInfo::FilePrintTo, "x.vtm", "Drucker 1", "winspool",
         "LPT1:", FALSE},
        {"/Unregister", CCommandLineInfo::AppUnregister, "", "", "", "", FALSE},
        {"/Embedding", CCommandLineInfo::FileNew, "", "", "", "", TRUE},
        {"a\\\\\"b c\" d", CCommandLineInfo::FileOpen, "a\\b c", "", "", "", FALSE}, // 2n backslashes
        {"\"a\\\"b\"", CCommandLineInfo::FileOpen, "a\"b", "", "", "", FALSE},       // escaped quote
        {"\"a\"\"b\"", CCommandLineInfo::FileOpen, "a\"b", "", "", "", FALSE},       // doubled quote
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmdLine);
        CProfileApp app;
        std::string cmd = c.cmdLine;
        // Puts the row's text in place of the test program's own command line. The string cmd owns
        // the buffer and has to live through the parsing.
        app.m_lpCmdLine = cmd.data();
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.nShellCommand);
        EXPECT_EQ(std::string((LPCTSTR)info.m_strFileName), c.file);
        EXPECT_EQ(std::string((LPCTSTR)info.m_strPrinterName), c.printer);
        EXPECT_EQ(std::string((LPCTSTR)info.m_strDriverName), c.driver);
        EXPECT_EQ(std::string((LPCTSTR)info.m_strPortName), c.port);
        EXPECT_EQ(info.m_bRunEmbedded, c.bEmbedded);
        // The splash screen is off only for the row that runs embedded.
        EXPECT_EQ(info.m_bShowSplash, !c.bEmbedded || *c.cmdLine == 0);
        // cmd is destroyed before app, so the application must not keep a pointer into it.
        app.m_lpCmdLine = nullptr;
    }
}

namespace shelltest {
// An empty document class: the template needs a runtime class that can create its objects, which
// the two DYNCREATE macros provide.
class CShellDoc : public CDocument
{
    DECLARE_DYNCREATE(CShellDoc)
};
IMPLEMENT_DYNCREATE(CShellDoc, CDocument)
} // namespace shelltest
using shelltest::CShellDoc;

TEST(AppShell, RegistersAndUnregistersTheDocumentType)
{
    const char* kClasses = "Software\\Classes";
    ::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\Velk.TestMessung");
    ::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\.vtm");
    ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\Classes\\.vtm");
    char szExe[MAX_PATH];
    ::GetModuleFileName(nullptr, szExe, MAX_PATH);
    // Quoted, as the registered commands are, because the path may contain blanks.
    std::string exe = std::string("\"") + szExe + "\"";
    {
        CProfileApp app;
        // The extension, the type's key and its readable name come from the string resource
        // IDR_TESTDOC. The application takes over the template and deletes it.
        app.AddDocTemplate(
            new CSingleDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CShellDoc), RUNTIME_CLASS(CFrameWnd), nullptr));
        app.EnableShellOpen();
        // TRUE registers the print commands and the icon as well as the open command.
        app.RegisterShellFileTypes(TRUE);
        std::string base = std::string(kClasses) + "\\";
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, (base + ".vtm").c_str(), nullptr),
                  std::string("Velk.TestMessung\0", 17));
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, (base + "Velk.TestMessung").c_str(), nullptr),
                  std::string("VELK-Testmessung\0", 17));
        // The closing zero is added as a string of length one; appending the literal "\0" would
        // add nothing.
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, (base + "Velk.TestMessung\\shell\\open\\command").c_str(), nullptr),
                  exe + " \"%1\"" + std::string(1, '\0'));
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, (base + "Velk.TestMessung\\shell\\print\\command").c_str(), nullptr),
                  exe + " /p \"%1\"" + std::string(1, '\0'));
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, (base + "Velk.TestMessung\\DefaultIcon").c_str(), nullptr),
                  exe + ",0" + std::string(1, '\0'));
        // Seen through HKEY_CLASSES_ROOT as well (merged view, or written there).
        EXPECT_EQ(RegString(HKEY_CLASSES_ROOT, ".vtm", nullptr), std::string("Velk.TestMessung\0", 17));
        EXPECT_EQ(RegString(HKEY_CLASSES_ROOT, "Velk.TestMessung\\shell\\open\\command", nullptr),
                  exe + " \"%1\"" + std::string(1, '\0'));

        CCommandLineInfo info;
        info.m_nShellCommand = CCommandLineInfo::AppUnregister;
        EXPECT_FALSE(app.ProcessShellCommand(info)); // the program ends after it
        // Unregistering must remove the extension and the type, in the user's branch and in the
        // merged view.
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, (base + ".vtm").c_str(), nullptr), "<no key>");
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, (base + "Velk.TestMessung").c_str(), nullptr), "<no key>");
        EXPECT_EQ(RegString(HKEY_CLASSES_ROOT, ".vtm", nullptr), "<no key>");
        EXPECT_EQ(RegString(HKEY_CLASSES_ROOT, "Velk.TestMessung", nullptr), "<no key>");

        // An extension that belongs to another program is left alone.
        HKEY h;
        ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, (base + ".vtm").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h,
                                   nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueEx(h, nullptr, 0, REG_SZ, (const BYTE*)"Fremd.Typ", 10);
        ::RegCloseKey(h);
        // The type's own keys are gone at this point, so this registers them again while the
        // extension already names "Fremd.Typ".
        app.RegisterShellFileTypes(FALSE);
        EXPECT_NE(RegString(HKEY_CLASSES_ROOT, ".vtm", nullptr), std::string("Velk.TestMessung\0", 17));
        app.UnregisterShellFileTypes();
        // Neither registering nor unregistering may have changed the foreign entry: nine
        // characters and the closing zero.
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, (base + ".vtm").c_str(), nullptr), std::string("Fremd.Typ\0", 10));

        // A registration of the type that opens another program is not ours to remove.
        ASSERT_EQ(::RegCreateKeyEx(HKEY_CLASSES_ROOT, "Velk.TestMessung\\shell\\open\\command", 0, nullptr, 0,
                                   KEY_WRITE, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueEx(h, nullptr, 0, REG_SZ, (const BYTE*)"other.exe \"%1\"", 15);
        ::RegCloseKey(h);
        app.UnregisterShellFileTypes();
        // The command names other.exe instead of this program, so the unregistering must leave the
        // key as it is; the test removes it itself afterwards.
        EXPECT_EQ(RegString(HKEY_CLASSES_ROOT, "Velk.TestMessung\\shell\\open\\command", nullptr),
                  std::string("other.exe \"%1\"\0", 15));
        ::RegDeleteTree(HKEY_CLASSES_ROOT, "Velk.TestMessung");
        ::RegDeleteKey(HKEY_CLASSES_ROOT, "Velk.TestMessung");
    }
    ::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\.vtm");
    ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\Classes\\.vtm");
}
