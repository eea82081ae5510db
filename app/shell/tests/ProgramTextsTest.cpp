// The program's own texts in the resources of VELK.exe of each language:
// strings, menu items and dialog texts, read from the built program.
#include "ProgramHarness.h"

#include <map>

using namespace programtest;

namespace {

// A text of one language, NULL where the other language's text is the one checked.
struct TEXT_FALL
{
    // The kind picks the branch in Text() and so the meaning of nId and nTeil. A new kind needs
    // its own case there, or the row is checked against an empty string.
    enum Art
    {
        // nId is the string's id itself; Text() does not look at nTeil here, and the rows leave it
        // 0.
        STRING,
        MENU,   // nTeil: the command id in menu nId
        DIALOG, // nTeil: the control id in template nId, 0 the caption
        KLASSE  // nTeil: the control id in template nId; the text is its window class (any case)
    } art;
    UINT nId;
    UINT nTeil;
    // Must be set in a KLASSE row for either language, because Text() compares the class name with
    // this field and not with pszEn.
    const char* pszDe;
    // In a KLASSE row it has to be spelled exactly like pszDe, since a match makes Text() return
    // the pszDe spelling.
    const char* pszEn;
};

// The expected texts are compared byte for byte, so ampersands, tabs, double blanks and line
// breaks count. In the command strings the part before "\n" is the prompt for the status bar and
// the part after it the short tool tip, as MFC splits them.
const TEXT_FALL g_aTexte[] = {
    {TEXT_FALL::STRING, 132, 0, "Menüleiste", "Menubar"},
    {TEXT_FALL::STRING, 133, 0, "Symbolleiste", "Toolbar"},
    {TEXT_FALL::STRING, 154, 0, "Kein Ondrafix vorhanden", "No Ondrafix found"},
    {TEXT_FALL::STRING, 506, 0, "Ondrafix - E-Mail Benachrichtigung", "Ondrafix - E-mail notification"},
    {TEXT_FALL::STRING, 159, 0, "Serien-Nr.: ", NULL},
    {TEXT_FALL::STRING, 508, 0, "(In Verwendung)", NULL},
    {TEXT_FALL::STRING, 57643, 0, "Macht den letzten Vorgang rückgängig.\nRückgängig", NULL},
    {TEXT_FALL::STRING, 61705, 0, "Befehl fehlgeschlagen.", NULL},
    {TEXT_FALL::STRING, 142, 0, "VELK-Handbuch.pdf", NULL},
    {TEXT_FALL::STRING, 145, 0, "VELK-Handbuch", NULL},
    {TEXT_FALL::STRING, 853, 0, "Lorvanta (*.xml)|*.xml|", "Lorvanta (*.xml)|*.xml|"},
    {TEXT_FALL::STRING, 597, 0, "Es sind ungespeicherte Messdaten vorhanden.\n\nMöchten Sie das Programm trotzdem beenden?",
     NULL},
    {TEXT_FALL::STRING, 598, 0, "Hinweis: Ungespeicherte Messdaten", NULL},
    {TEXT_FALL::STRING, 203, 0, "Hinweis", "Note"},
    {TEXT_FALL::STRING, 207, 0,
     "Das aktuelle Dokument wurde mit einer früheren\nProgrammversion erstellt. Wenn Sie dieses Dokument\njetzt "
     "speichern, kann es nur noch mit der aktuellen\nProgrammversion geöffnet werden.\n\nMöchten Sie dieses Dokument "
     "jetzt speichern?",
     "The current document was created using an earlier\nprogram version. If you save this document now,\nit can only "
     "be opened using the current program version.\n\nDo you want to save this document now?"},
    {TEXT_FALL::MENU, 101, 32958, "E&xportieren...", NULL},
    {TEXT_FALL::MENU, 101, 32969, "Sei&tenansicht...", NULL},
    {TEXT_FALL::MENU, 101, 32971, "&Drucken...\tStrg+P", NULL},
    {TEXT_FALL::MENU, 101, 32850, "Prüfungsdialog 0 öffnen...\tStrg+Alt+P", "Open Test Dialog...\tCtrl+Alt+P"},
    {TEXT_FALL::STRING, 32850, 0, "Öffnet den Prüfungsdialog 0.\nPrüfungsdialog 0", "Open test dialog 0.\nTest Dialog 0"},
    {TEXT_FALL::STRING, 480, 0, "Nicht gemessen", "Not measured"},
    {TEXT_FALL::STRING, 30045, 0, "Optionen für Leisten", "Toolbar Options"},
    {TEXT_FALL::STRING, 61186, 0, "Minimiert das Fenster.", "Reduce the window."},
    {TEXT_FALL::STRING, 61187, 0, "Maximiert das Fenster.", "Enlarge the window."},
    {TEXT_FALL::STRING, 61190, 0, "Schließt das aktive Fenster und fordert zum Speichern des Dokuments auf.",
     "Close the active window and prompts to save the documents."},
    {TEXT_FALL::STRING, 61202, 0, "Stellt die ursprüngliche Fenstergröße wieder her.",
     "Restore the window to normal size."},
    {TEXT_FALL::STRING, 57669, 0, "Zeigt Hilfe zu angeklickten Schaltflächen, Menüs und Fenstern an.\nHilfe",
     "Opens the help function.\nHelp Topics"},
    {TEXT_FALL::DIALOG, 157, 0, "Angeschlossene Ondrafix", NULL},
    {TEXT_FALL::DIALOG, 157, 1304, "Bitte wählen Sie einen Ondrafix aus:", NULL},
    {TEXT_FALL::DIALOG, 157, 1, "Schließen", NULL},
    {TEXT_FALL::DIALOG, 138, 0, "Ondrafix - Debugfenster", "Ondrafix - Debugging Window"},
    {TEXT_FALL::DIALOG, 138, 1021, "PC-Programm", "PC Program"},
    {TEXT_FALL::DIALOG, 138, 1022, "Ondrafix", "Ondrafix"},
    {TEXT_FALL::KLASSE, 138, 1320, "Lumbra-ControlBar", "Lumbra-ControlBar"},
    {TEXT_FALL::DIALOG, 130, 1128, "&Verdrahtungstest", "&Wiring Test"},
    {TEXT_FALL::DIALOG, 130, 1130, "Ergebnisse an&zeigen", "S&how results"},
    {TEXT_FALL::DIALOG, 155, 1000, "Ansicht 5", NULL},
    {TEXT_FALL::DIALOG, 147, 1033, "  Aktiv-Error Frames:\r\nPassiv-Error Frames:",
     "  Active error frames:\r\nPassive error frames:"},
    {TEXT_FALL::DIALOG, 147, 1035, "CAN-Versorgungsspannung:", "CAN supply voltage:"},
    // The theme list: its command and the themes' names (English in both builds).
    {TEXT_FALL::STRING, 29999, 0, "Verändert die Darstellung der grafischen Oberfläche.\nDarstellung",
     "<<< Lumbra Themes List >>>"},
    {TEXT_FALL::STRING, 29750, 0, "Office 2000", "Office 2000"},
    {TEXT_FALL::STRING, 29751, 0, "Office XP / Visual Studio .NET", "Office XP / Visual Studio .NET"},
    {TEXT_FALL::STRING, 29752, 0, "Office 2003", "Office 2003"},
    {TEXT_FALL::STRING, 29753, 0, "Office 2003 (without Windows XP theme colors)",
     "Office 2003 (without Windows XP theme colors)"},
    {TEXT_FALL::STRING, 29754, 0, "Visual Studio 2005", "Visual Studio 2005"},
    {TEXT_FALL::STRING, 29755, 0, "Visual Studio 2008", "Visual Studio 2008"},
    {TEXT_FALL::STRING, 29756, 0, "Native Windows XP / Vista / 7", "Native Windows XP / Vista / 7"},
    {TEXT_FALL::STRING, 29757, 0, "Office 2007 (Release 1)", "Office 2007 (Release 1)"},
    {TEXT_FALL::STRING, 29758, 0, "Office 2007 (Release 2) Luna-Blue", "Office 2007 (Release 2) Luna-Blue"},
    {TEXT_FALL::STRING, 29759, 0, "Office 2007 (Release 2) Obsidian", "Office 2007 (Release 2) Obsidian"},
    {TEXT_FALL::STRING, 29760, 0, "Office 2007 (Release 2) Silver", "Office 2007 (Release 2) Silver"},
    {TEXT_FALL::STRING, 29761, 0, "Office 2007 (Release 3) Luna-Blue", "Office 2007 (Release 3) Luna-Blue"},
    {TEXT_FALL::STRING, 29762, 0, "Office 2007 (Release 3) Obsidian", "Office 2007 (Release 3) Obsidian"},
    {TEXT_FALL::STRING, 29763, 0, "Office 2007 (Release 3) Silver", "Office 2007 (Release 3) Silver"},
    {TEXT_FALL::STRING, 29764, 0, "Office 2010 (Release 1)", "Office 2010 (Release 1)"},
    {TEXT_FALL::STRING, 29765, 0, "Office 2010 (Release 2) Blue", "Office 2010 (Release 2) Blue"},
    {TEXT_FALL::STRING, 29766, 0, "Office 2010 (Release 2) Silver", "Office 2010 (Release 2) Silver"},
    {TEXT_FALL::STRING, 29767, 0, "Office 2010 (Release 2) Black", "Office 2010 (Release 2) Black"},
};

// Takes the length from n and not from a terminator, so it can convert a piece in the middle of a
// template. The code page is fixed at 1252, which keeps the umlauts the same whatever the
// machine's own code page is.
std::string Ansi(const WCHAR* psz, size_t n)
{
    // WideCharToMultiByte treats a length of 0 as an error, so an empty field is answered before
    // the call.
    if (n == 0)
        return std::string();
    std::string s(n * 2, '\0');
    int k = ::WideCharToMultiByte(1252, 0, psz, (int)n, &s[0], (int)s.size(), NULL, NULL);
    // Cuts the buffer to the bytes really written; a failed conversion returns 0 and gives an
    // empty string.
    s.resize(k > 0 ? k : 0);
    return s;
}

// Reads a name-or-number field of a dialog template; the name as text ("#n"
// for a number).
const WORD* NameOderNummer(const WORD* p, std::string* pstr)
{
    // The word 0xFFFF announces a number in the word after it: FFFF 0082 becomes "#130", and
    // reading goes on two words later.
    if (*p == 0xFFFF) {
        *pstr = "#" + std::to_string(p[1]);
        return p + 2;
    }
    // Otherwise the field is UTF-16 text up to a zero word. An empty field is just that zero: the
    // loop does not run, the text is empty and the pointer still moves on by one word.
    const WORD* pStart = p;
    while (*p != 0)
        ++p;
    *pstr = Ansi(reinterpret_cast<const WCHAR*>(pStart), p - pStart);
    return p + 1;
}

// Caption (nControl 0) or a control's text or class of an extended dialog template.
std::string DialogText(HMODULE hMod, UINT nId, UINT nControl, bool bKlasse)
{
    // Walks the raw template in memory, so no window is created and no window class has to be
    // registered. Failures come back as a text in angle brackets, which then shows up as the
    // actual value in the failed comparison.
    HRSRC hRes = ::FindResourceA(hMod, MAKEINTRESOURCEA(nId), (LPCSTR)RT_DIALOG);
    // The locked memory belongs to the module and is not freed here; it stays readable until the
    // caller's FreeLibrary.
    const BYTE* pBase = hRes != NULL ? (const BYTE*)::LockResource(::LoadResource(hMod, hRes)) : NULL;
    if (pBase == NULL)
        return "<no template>";
    const WORD* p = reinterpret_cast<const WORD*>(pBase);
    // An extended template begins with version 1 and the signature 0xFFFF. The older format has
    // other offsets, so the fixed positions below would read wrong fields from it.
    if (p[0] != 1 || p[1] != 0xFFFF)
        return "<not an extended template>";
    // Version and signature (2 bytes each), help id and extended style (4 each) come first, which
    // puts the style at 12. The item count follows at 16, then four 2-byte position and size
    // values from 18, so the variable part starts at 26.
    const DWORD dwStyle = *reinterpret_cast<const DWORD*>(pBase + 12);
    const WORD nItems = *reinterpret_cast<const WORD*>(pBase + 16);
    p = reinterpret_cast<const WORD*>(pBase + 26);
    std::string strMenu, strKlasse, strTitel;
    // Menu, class and title have variable lengths, so each must be read to find where the next one
    // starts, even where its value is not wanted.
    p = NameOderNummer(p, &strMenu);
    p = NameOderNummer(p, &strKlasse);
    p = NameOderNummer(p, &strTitel);
    // The caption is complete at this point. Because 0 stands for it, a control whose id is 0
    // cannot be asked for.
    if (nControl == 0)
        return strTitel;
    // The font block exists only with a font style. Left unskipped, its bytes would be taken for
    // the first control. Its fixed part is three words, as italic and charset share one.
    if (dwStyle & (DS_SETFONT | DS_SHELLFONT)) {
        std::string strFont;
        p = NameOderNummer(p + 3, &strFont); // size, weight, italic and charset
    }
    for (WORD i = 0; i < nItems; i++) {
        // Each item starts on a 4-byte boundary, while the fields before it may end on any even
        // address. An address ending in 0x1E is rounded up to 0x20, and one already at 0x20 stays.
        p = reinterpret_cast<const WORD*>(((reinterpret_cast<UINT_PTR>(p) + 3) & ~(UINT_PTR)3));
        // Help id, extended style and style take 12 bytes and the four position values 8, so the
        // id lies 20 bytes or 10 words in. It is 4 bytes long, which puts the class field at word
        // 12.
        const DWORD dwId = *reinterpret_cast<const DWORD*>(p + 10);
        std::string strText;
        // Reuses the variable that held the dialog's own class; from here on it is the control's.
        // Predefined classes appear as numbers, such as "#128" for a button.
        p = NameOderNummer(p + 12, &strKlasse);
        p = NameOderNummer(p, &strText);
        const WORD nExtra = *p++;
        // The count of creation data is in bytes, not words, hence the step through a BYTE
        // pointer. An odd count is put right by the rounding at the top of the loop.
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + nExtra);
        // The first match in template order wins, so of several controls sharing an id only the
        // first can be checked.
        if (dwId == nControl)
            return bKlasse ? strKlasse : strText;
    }
    return "<no control>";
}

// Fetches the actual text for one row. A missing resource gives a marker in angle brackets instead
// of an error, so the test reports it with the row's ids and carries on.
std::string Text(HMODULE hMod, const TEXT_FALL& f)
{
    char sz[1024] = "";
    switch (f.art) {
        case TEXT_FALL::STRING:
            // LoadStringA returns 0 for a missing string, so an empty text cannot be told from a
            // missing one. Texts of 1024 characters or more would be cut to fit the buffer.
            return ::LoadStringA(hMod, f.nId, sz, sizeof(sz)) > 0 ? sz : "<no string>";
        case TEXT_FALL::MENU: {
            HMENU hMenu = ::LoadMenuA(hMod, MAKEINTRESOURCEA(f.nId));
            if (hMenu == NULL)
                return "<no menu>";
            // By command, the search also goes down into the submenus, so a row names just the top
            // menu's id. The text is copied into sz, which is why the menu can be destroyed before
            // the result is used.
            const int n = ::GetMenuStringA(hMenu, f.nTeil, sz, sizeof(sz), MF_BYCOMMAND);
            ::DestroyMenu(hMenu);
            return n > 0 ? sz : "<no item>";
        }
        case TEXT_FALL::DIALOG: return DialogText(hMod, f.nId, f.nTeil, false);
        case TEXT_FALL::KLASSE: {
            // The resource compiler keeps class names in capitals; windows
            // take them in any case.
            std::string s = DialogText(hMod, f.nId, f.nTeil, true);
            // On a match the spelling of the table is returned, so LUMBRA-CONTROLBAR passes the
            // exact comparison in the test. On a mismatch the real class name is returned and
            // appears in the message.
            return _stricmp(s.c_str(), f.pszDe) == 0 ? f.pszDe : s;
        }
    }
    return std::string();
}

} // namespace

TEST(ProgramTexts, ResourcesHoldTheProgramsOwnTexts)
{
    const std::string strExe = BuildDir() + "\\bin\\" + Lang() + "\\VELK.exe";
    // Maps the program for reading its resources only: neither its code nor its start-up runs, and
    // the DLLs it imports are not loaded.
    HMODULE hMod = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(hMod, nullptr) << strExe;
    int nGeprueft = 0;
    for (const TEXT_FALL& f : g_aTexte) {
        // Any language other than "en" is checked against the German column.
        const char* pszSoll = Lang() == "en" ? f.pszEn : f.pszDe;
        if (pszSoll == NULL)
            continue;
        // EXPECT and not ASSERT, so one run lists every differing text.
        EXPECT_EQ(Text(hMod, f), pszSoll) << "resource " << f.nId << " / " << f.nTeil;
        nGeprueft++;
    }
    // Keeps the test from passing when nearly all rows are skipped for a language; at least 11
    // must have been compared.
    EXPECT_GT(nGeprueft, 10);
    ::FreeLibrary(hMod);
}

namespace {

// The access key of a menu text as the menus take it: the letter after the
// first single "&"; 0 for none.
char AccessKey(const std::string& strText)
{
    // Comparing i + 1 with the size keeps an empty text from wrapping below zero, and leaves out
    // an "&" at the very end, which has no letter after it.
    for (size_t i = 0; i + 1 < strText.size(); ++i) {
        if (strText[i] != '&')
            continue;
        // CharUpperA takes a single character in place of a pointer when the upper bits are zero.
        // The cast through BYTE ensures that: an umlaut is negative as a signed char and would
        // otherwise be extended into a bogus address.
        if (strText[i + 1] != '&')
            return (char)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)strText[i + 1]);
        // Steps over the second half of "&&", which stands for a visible ampersand. In "A&&B&c"
        // the pair is passed over and the result is 'C'.
        ++i;
    }
    return 0;
}

// The receive monitor's find commands keep the first letter of "Find" that
// their texts are given with.
bool KeyGivenTwice(UINT nMenu, UINT nCommand)
{
    return Lang() == "en" && nMenu == 129 && (nCommand == 32937 || nCommand == 32938 || nCommand == 32946);
}

// Each item of hMenu and of its submenus whose access key an earlier sibling
// has already, as "menu n: 'Text' and 'Text'".
void CollectSharedKeys(UINT nMenu, HMENU hMenu, std::vector<std::string>& arrShared)
{
    // A new map for each call, so keys compete only within one level; the same letter in a submenu
    // and in its parent is no conflict.
    std::map<char, std::string> keys;
    const int nItems = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nItems; ++i) {
        char sz[256] = "";
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID | MIIM_FTYPE;
        mii.dwTypeData = sz;
        // Room for 255 characters and the terminator. GetMenuItemInfoA overwrites this field with
        // the text length, so it is set anew for each item.
        mii.cch = sizeof(sz);
        if (!::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &mii))
            continue;
        // Goes down before looking at the item's own key, so a submenu is checked even if its
        // title has none.
        if (mii.hSubMenu != NULL)
            CollectSharedKeys(nMenu, mii.hSubMenu, arrShared);
        const char cKey = AccessKey(sz);
        // Exempt commands are neither reported nor entered in the map, so another item may also
        // use their letter unnoticed. Titles of submenus are not exempt, as their id is not a
        // command.
        if (cKey == 0 || (mii.hSubMenu == NULL && KeyGivenTwice(nMenu, mii.wID)))
            continue;
        auto it = keys.find(cKey);
        // The first owner of a key stays in the map: three items with the same letter give two
        // entries, both naming the first.
        if (it != keys.end())
            arrShared.push_back("menu " + std::to_string(nMenu) + ": '" + it->second + "' and '" + sz + "'");
        else
            keys[cKey] = sz;
    }
}

BOOL CALLBACK CollectMenuId(HMODULE, LPCSTR, LPSTR lpszName, LONG_PTR lParam)
{
    // Menus with a text name carry no number in the pointer and are left out. Returning TRUE
    // afterwards keeps the enumeration going.
    if (IS_INTRESOURCE(lpszName))
        reinterpret_cast<std::vector<UINT>*>(lParam)->push_back((UINT)(UINT_PTR)lpszName);
    return TRUE;
}

} // namespace

// In every menu of the program no two items side by side share an access
// key, so that each key chooses its item at once.
TEST(ProgramTexts, SiblingMenuItemsHaveTheirOwnAccessKeys)
{
    const std::string strExe = BuildDir() + "\\bin\\" + Lang() + "\\VELK.exe";
    HMODULE hMod = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(hMod, nullptr) << strExe;
    std::vector<UINT> arrMenus;
    ::EnumResourceNamesA(hMod, (LPCSTR)RT_MENU, CollectMenuId, reinterpret_cast<LONG_PTR>(&arrMenus));
    // The main frame's, the debug window's and the two monitors' menus.
    EXPECT_GE(arrMenus.size(), 4u);
    // Gathers the conflicts of all menus before the check, so a single failure message shows them
    // together, one per line.
    std::vector<std::string> arrShared;
    for (UINT nMenu : arrMenus) {
        HMENU hMenu = ::LoadMenuA(hMod, MAKEINTRESOURCEA(nMenu));
        ASSERT_NE(hMenu, nullptr) << nMenu;
        CollectSharedKeys(nMenu, hMenu, arrShared);
        ::DestroyMenu(hMenu);
    }
    std::string strShared;
    for (const std::string& s : arrShared)
        strShared += s + "\n";
    EXPECT_TRUE(arrShared.empty()) << strShared;
    ::FreeLibrary(hMod);
}
