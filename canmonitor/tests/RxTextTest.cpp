// Receive store: cell texts of the receive view, the search and the CSV export.
#include "CANMonitorTestUtil.h"
#include "canmonitor/CANMonitorRxMessageListe.h"

using namespace cmtest;
// Feeds raw receive records into a message store and compares the texts it returns with literal
// strings and with reference CSV files. Records enter through AddMessage and are read back as cell
// texts, list-view display info, search results or an exported file. The store keeps its
// chronological and its per-identifier list side by side, and the view mode only selects which one
// is read, so tests may fill first and switch later. Many expectations exist in a German and an
// English form, chosen by IsGerman().
typedef CCANMonitorRxMessageListe Store;

namespace {

// Googletest builds a new fixture for each test, so stored messages and changed settings never
// reach the next one.
class RxText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseLanguageStrings();
        s.SetViewMode(0);
        s.SetTimeStampRelativ(FALSE);
        s.SetCANIDHex(TRUE);
        s.SetDataHex(TRUE);
    }

    void Add(const Bytes& r) { s.AddMessage(r.data(), nullptr); }

    // The store used by the CSV files: standard, overrun, extended remote, standard.
    void FillCsvStore()
    {
        Add(Record(1700000000, 250, FALSE, FALSE, 2, 0x7FF, {1, 2, 3, 4, 5, 6, 7, 8}));
        // Nineteen zero bytes are the overrun marker. It takes a row but no message number, so the
        // frame after it is number 1 although it sits in row 2.
        Add(Bytes(19, 0));
        Add(Record(1700000001, 100, TRUE, TRUE, 4, 0x1FFFFFFF, {0x41, 0x0A, 0, 0, 0, 0, 0, 0xFF}));
        // This frame is 50 ms older than the one before it, although it arrives later.
        Add(Record(1700000001, 50, FALSE, FALSE, 8, 0x123, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}));
    }

    CString Cell(int nItem, int nSub) { return s.GetCellText(nItem, nSub); }

    // Exports to a temporary file and returns its exact bytes. The checks inside are non-fatal
    // because ASSERT macros cannot be used in a function that returns a value; a file that cannot
    // be opened gives an empty string.
    std::string Export()
    {
        char szDir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, szDir);
        std::string path = std::string(szDir) + "canmonitor_export_test.csv";
        EXPECT_TRUE(s.ExportCSV(path.c_str()));
        // Binary mode keeps the CR LF pairs, which the callers compare.
        FILE* f = fopen(path.c_str(), "rb");
        std::string out;
        if (f != nullptr) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
                out.append(buf, n);
            fclose(f);
        }
        ::DeleteFileA(path.c_str());
        return out;
    }

    Store s;
};

} // namespace

TEST_F(RxText, IdentifierTexts)
{
    // Hex identifiers are padded to three or eight digits and grouped in pairs from the right.
    // Decimal ones are padded only when extended, to nine digits in groups of three: 1234 becomes
    // "000 001 234".
    struct Case
    {
        BOOL bHex;
        BOOL bExt;
        DWORD nID;
        const char* pszText;
    } cases[] = {
        {TRUE, FALSE, 0x7FF, "7 FF"},
        {TRUE, FALSE, 0x123, "1 23"},
        {TRUE, FALSE, 0x005, "0 05"},
        {TRUE, TRUE, 0x1FFFFFFF, "1F FF FF FF"},
        {TRUE, TRUE, 0xABC, "00 00 0A BC"},
        {FALSE, FALSE, 0x7FF, "2047"},
        {FALSE, FALSE, 5, "5"},
        {FALSE, TRUE, 0x1FFFFFFF, "536 870 911"},
        {FALSE, TRUE, 5, "000 000 005"},
        {FALSE, TRUE, 1234, "000 001 234"},
        {TRUE, FALSE, 0x800, "7 FF"}, // clamped to the type's highest identifier
    };
    for (const Case& c : cases) {
        s.SetCANIDHex(c.bHex);
        EXPECT_STREQ(s.FormatID(c.bExt, c.nID), c.pszText) << c.nID;
    }
    // The second argument picks the layout: 0 gives plain digits, 1 pads to the width of the
    // maximum and groups by three, so 7 with maximum 99999 becomes "00 007". The value 2 gives an
    // empty text.
    EXPECT_STREQ(s.FormatNumber(1234, 0, 0x1FFFFFFF), "1234");
    EXPECT_STREQ(s.FormatNumber(1234, 2, 0x1FFFFFFF), "");
    EXPECT_STREQ(s.FormatNumber(7, 1, 99999), "00 007");
}

TEST_F(RxText, DataTexts)
{
    const BYTE data[8] = {0x01, 0xAB, 0x41, 0x0A, 0x20, 0xE4, 0x00, 0x20};
    EXPECT_STREQ(s.FormatData(FALSE, 2, data), "01 AB");
    EXPECT_STREQ(s.FormatData(FALSE, 0, data), "");
    // A length code of 15 still means eight data bytes.
    EXPECT_STREQ(s.FormatData(FALSE, 15, data), "01 AB 41 0A 20 E4 00 20");
    s.SetDataHex(FALSE);
    EXPECT_STREQ(s.FormatData(FALSE, 2, data), "001 171");
    EXPECT_STREQ(s.FormatData(TRUE, 4, data), IsGerman() ? "Remote Frame (L\xE4nge = 4)" : "Remote frame (length = 4)");

    EXPECT_STREQ(s.FormatDataAscii(2, data + 2), "A.");
    EXPECT_STREQ(s.FormatDataAscii(3, data + 4), " \xE4.");
    // Trailing blanks go; positions beyond eight are not read.
    EXPECT_STREQ(s.FormatDataAscii(15, data), ".\xAB"
                                              "A. \xE4.");
}

TEST_F(RxText, ScrollCells)
{
    FillCsvStore();
    const bool de = IsGerman();
    EXPECT_STREQ(Cell(0, 0), "0");
    // 1700000000 s is 19675 days plus 80000 s, that is 22:13:20 UTC, so the expected text needs a
    // local time equal to UTC.
    EXPECT_STREQ(Cell(0, 1), de ? "14.11.2023  22:13:20,250" : "11/14/2023  22:13:20.250");
    EXPECT_STREQ(Cell(0, 2), "7 FF");
    EXPECT_STREQ(Cell(0, 3), "01 02");
    EXPECT_STREQ(Cell(0, 4), "..");
    // Overrun marker.
    for (int c : {0, 1, 2, 4})
        EXPECT_STREQ(Cell(1, c), "-") << c;
    EXPECT_STREQ(Cell(1, 3), "Overrun");
    // Remote frame: data column names the length, ASCII column empty.
    EXPECT_STREQ(Cell(2, 0), "1");
    EXPECT_STREQ(Cell(2, 3), de ? "Remote Frame (L\xE4nge = 4)" : "Remote frame (length = 4)");
    EXPECT_STREQ(Cell(2, 4), "");
    EXPECT_STREQ(Cell(0, 5), "");

    s.SetTimeStampRelativ(TRUE);
    // The first entry has no predecessor to measure from.
    EXPECT_STREQ(Cell(0, 1), "-");
    // Against the marker's zero time: 19675 days and the time of day.
    EXPECT_STREQ(Cell(2, 1), de ? "19675 Tage 22:13:21,100" : "19675 Days 22:13:21.100");
    s.SetCANIDHex(FALSE);
    EXPECT_STREQ(Cell(2, 2), "536 870 911");
}

TEST_F(RxText, OverwriteCells)
{
    FillCsvStore();
    s.SetViewMode(1);
    EXPECT_EQ(s.GetItemCount(), 4);
    EXPECT_STREQ(Cell(0, 0), "0");
    EXPECT_STREQ(Cell(0, 1), "1");
    EXPECT_STREQ(Cell(0, 2), "7 FF");
    // Here the marker row shows a number in column 0, where the chronological view shows a dash.
    EXPECT_STREQ(Cell(1, 0), "1");
    EXPECT_STREQ(Cell(1, 2), "-");
    EXPECT_STREQ(Cell(1, 3), "Overrun");
    EXPECT_STREQ(Cell(1, 4), "-");
    EXPECT_STREQ(Cell(2, 4), "");
    EXPECT_STREQ(Cell(3, 4), ". 0@P`p\x80");
    s.SetViewMode(2);
    // Modes other than 0 and 1 select no list: the count is -1 and cells are empty.
    EXPECT_EQ(s.GetItemCount(), -1);
    EXPECT_STREQ(Cell(0, 0), "");
}

TEST_F(RxText, DispInfoCutsTextAndMarksTriggerRow)
{
    FillCsvStore();
    char sz[4] = "xxx";
    NMLVDISPINFOA di;
    memset(&di, 0, sizeof(di));
    di.item.mask = LVIF_TEXT | LVIF_IMAGE;
    di.item.iItem = 0;
    di.item.iSubItem = 2;
    di.item.pszText = sz;
    di.item.cchTextMax = 4;
    // 7 is a sentinel: it survives unless GetDispInfo sets the image.
    di.item.iImage = 7;
    s.GetDispInfo(&di);
    EXPECT_STREQ(sz, "7 F");      // cut to the buffer, terminator included
    EXPECT_EQ(di.item.iImage, 7); // no trigger row

    CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER t;
    // Reading the current trigger first keeps the store's values in the fields not set below.
    s.GetTrigger(&t);
    t.bEnable = TRUE;
    t.nMode = 2;
    t.nID = 0x7FF;
    s.SetTrigger(&t);
    BOOL bStop = FALSE;
    const Bytes r = Record(1700000002, 0, FALSE, FALSE, 0, 0x7FF);
    const int nRow = s.AddMessage(r.data(), &bStop);
    di.item.iItem = nRow;
    di.item.iImage = 7;
    s.GetDispInfo(&di);
    EXPECT_EQ(di.item.iImage, 0);
    s.SetViewMode(1); // whatever the view mode
    di.item.iImage = 7;
    // nRow is still the row from the chronological list; in the per-identifier list the new 0x7FF
    // frame was merged into row 0.
    s.GetDispInfo(&di);
    EXPECT_EQ(di.item.iImage, 0);
}

namespace {

// Passes the search the way a list view does, with a pointer to it in lParam. Returns the row
// found or -1.
int Find(const Store& s, const _STRUCT_CANRX_SEARCH& search, int nStart, UINT nFlags = LVFI_PARAM)
{
    NMLVFINDITEMA fi;
    memset(&fi, 0, sizeof(fi));
    fi.iStart = nStart;
    fi.lvfi.flags = nFlags;
    fi.lvfi.lParam = (LPARAM)&search;
    return s.FindItem(&fi);
}

// Builds a query; without a pattern all data positions are wildcards.
_STRUCT_CANRX_SEARCH Search(int nIn, int bUp, BOOL bExt = FALSE, DWORD nID = 0,
                            std::initializer_list<BYTE> pattern = {})
{
    _STRUCT_CANRX_SEARCH q;
    memset(&q, 0, sizeof(q));
    q.nSearchIn = nIn;
    q.bUpwards = bUp;
    q.bExtended = bExt;
    q.nID = nID;
    FillPattern(q.abPattern, pattern);
    return q;
}

} // namespace

TEST_F(RxText, FindItemTable)
{
    // Rows: 0 id 0x10 {1}, 1 overrun, 2 id 0x20 ext {2}, 3 id 0x10 {1, 5}, 4 id 0x30 {9}
    Add(Record(10, 0, FALSE, FALSE, 1, 0x10, {1}));
    Add(Bytes(19, 0));
    Add(Record(11, 0, TRUE, FALSE, 1, 0x20, {2}));
    Add(Record(12, 0, FALSE, FALSE, 2, 0x10, {1, 5}));
    Add(Record(13, 0, FALSE, FALSE, 1, 0x30, {9}));

    // Downward searches begin at nStart, upward ones at nStart - 2, so with nStart one past the
    // current row both directions leave that row out at first. Start 5 upwards begins at row 3;
    // start 1 gives -1 and wraps to row 4. The pattern {0x58, 0} matches row 4 although its DLC is
    // 1, because the unused second byte is stored as zero.
    struct Case
    {
        const char* pszName;
        _STRUCT_CANRX_SEARCH q;
        int nStart;
        int nResult;
    } cases[] = {
        {"id down from 0", Search(2, 0, FALSE, 0x10), 0, 0},
        {"id down from 1", Search(2, 0, FALSE, 0x10), 1, 3},
        {"id down wraps", Search(2, 0, FALSE, 0x10), 4, 0},
        {"start past the end begins at 0", Search(2, 0, FALSE, 0x30), 9, 4},
        {"id type compared", Search(2, 0, FALSE, 0x20), 0, -1},
        {"extended id", Search(2, 0, TRUE, 0x20), 0, 2},
        {"up: start minus 2", Search(2, 1, FALSE, 0x10), 5, 3},
        {"up from row 0 wraps to last", Search(2, 1, FALSE, 0x30), 1, 4},
        {"up with negative start begins at last", Search(2, 1, FALSE, 0x10), 0, 3},
        {"all wildcards skip overrun", Search(3, 0), 1, 2},
        {"pattern ignores DLC", Search(3, 0, FALSE, 0, {1, 5}), 0, 3},
        {"pattern 0x58 in data position is a wildcard", Search(3, 0, FALSE, 0, {0x58, 0}), 4, 4},
        {"other search kind", Search(4, 0), 0, -1},
        {"other direction ends", Search(2, 7, FALSE, 0x30), 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(s, c.q, c.nStart), c.nResult) << c.pszName;

    EXPECT_EQ(Find(s, Search(2, 0, FALSE, 0x10), 0, LVFI_STRING), -1);
    s.SetViewMode(1); // rows: 0x10, overrun, 0x20 ext, 0x30
    // The second 0x10 frame shares row 0 here, which moves 0x30 from row 4 to row 3.
    EXPECT_EQ(Find(s, Search(2, 0, FALSE, 0x30), 0), 3);
    Store empty;
    EXPECT_EQ(Find(empty, Search(3, 0), 0), -1);
}

TEST_F(RxText, CsvScrollingAndOverwrite)
{
    FillCsvStore();
    const bool de = IsGerman();
    EXPECT_EQ(Export(), ReadDataFile(de ? "scroll_de.csv" : "scroll_en.csv"));

    // Relative time stamps change the heading only.
    s.SetTimeStampRelativ(TRUE);
    const std::string rel = Export();
    // Cuts out the first line with its line end. Without any line end, npos + 1 wraps to 0 and the
    // empty result fails the comparison.
    EXPECT_EQ(rel.substr(0, rel.find('\n') + 1),
              de ? "       Nr;Zeitstempel (relativ);;CAN-ID (hex);CAN-ID (dez);Daten (hex);;;;;;;;Daten (dez)\r\n"
                 : "       No;Time stamp (relative);;CAN ID (hex);CAN ID (dec);Data (hex);;;;;;;;Data (dec)\r\n");
    EXPECT_NE(rel.find(de ? "0;14.11.2023;22:13:20,250;" : "0;11/14/2023;22:13:20.250;"), std::string::npos);

    s.SetViewMode(1);
    EXPECT_EQ(Export(), ReadDataFile(de ? "overwrite_de.csv" : "overwrite_en.csv"));

    s.SetViewMode(5);
    // The export itself still reports success, as Export() checks; only the content is empty.
    EXPECT_EQ(Export(), "");
}

// Depends on the test prefixes' short date formats, set to Windows' own by
// tools/wineprefix-setup (German dd.MM.yyyy, English M/d/yyyy).
TEST_F(RxText, ShortDateAsWindowsWritesIt)
{
    Add(Record(1709640000, 0, FALSE, FALSE, 1, 0x12, {0xAB})); // 2024-03-05 12:00:00 UTC
    const bool de = IsGerman();
    EXPECT_STREQ(Cell(0, 1), de ? "05.03.2024  12:00:00,000" : "3/5/2024  12:00:00.000");
    // The leading line break ties the match to the start of a row. In the CSV the identifier is
    // unpadded, 12 in hex and 18 in decimal.
    EXPECT_NE(Export().find(de ? "\r\n0;05.03.2024;12:00:00,000;12;18;AB;" : "\r\n0;3/5/2024;12:00:00.000;12;18;AB;"),
              std::string::npos);
}

TEST_F(RxText, TimeWithoutLocalDateIsADashInCellAndCsv)
{
    // Seconds with the sign bit set (before 1970): no local date.
    Add(Record(-1, 100, FALSE, FALSE, 1, 0x12, {0xAB}));
    EXPECT_STREQ(Cell(0, 1), "-");
    // Date and time each become a dash, and the 100 ms are dropped. The 00 after AB is a byte
    // beyond the DLC of 1, which is still written.
    EXPECT_NE(Export().find("\r\n0;-;-;12;18;AB;00;"), std::string::npos);
}

TEST_F(RxText, CsvEmptyListAndFailures)
{
    const std::string text = Export();
    // An empty list still gives two line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_FALSE(s.ExportCSV("Z:\\no\\such\\folder\\x.csv"));

    // A file held open without sharing cannot be created.
    char szDir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szDir);
    const std::string path = std::string(szDir) + "canmonitor_locked.csv";
    // Share mode 0 blocks every other open while the handle lives, so it must stay open until the
    // failing export has been checked.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(s.ExportCSV(path.c_str()));
    ::CloseHandle(h);
    // The same path works once the handle is closed, which shows that the lock caused the failure.
    EXPECT_TRUE(s.ExportCSV(path.c_str()));
    ::DeleteFileA(path.c_str());
}
