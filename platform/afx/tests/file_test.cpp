// CFile, CMemFile, CStdioFile and CTime.
#include <afx.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

#include <string>
#include <vector>

namespace {

using afxtest::CauseOf;

// Fresh folder below the temp path, removed with its files afterwards.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmp[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof(tmp), tmp), 0u);
        char name[64];
        // The process id keeps test runs that execute side by side out of each other's folder.
        _snprintf(name, sizeof(name), "afx_file_test_%lu", GetCurrentProcessId());
        m_dir = CString(tmp) + name;
        CreateDirectoryA(m_dir, nullptr);
    }

    // Removes plain files only, so a test must not leave subfolders behind: RemoveDirectory works
    // on an empty folder alone.
    void TearDown() override
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(m_dir + "\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileA(m_dir + "\\" + fd.cFileName);
            } while (FindNextFileA(h, &fd));
            // The search handle has to be closed first, since an open one can keep the folder from
            // being removed.
            FindClose(h);
        }
        RemoveDirectoryA(m_dir);
    }

    CString Path(LPCSTR name) const { return m_dir + "\\" + name; }

    // The file is closed by the destructor, so the data can be reopened as soon as this returns.
    void WriteRaw(LPCSTR name, const std::string& data)
    {
        CFile f(Path(name), CFile::modeCreate | CFile::modeWrite);
        f.Write(data.data(), (UINT)data.size());
    }

    // Returns the bytes as they are on disk, without translating line ends, which lets the text
    // mode tests see each "\r\n". Opening fails while another handle still holds the file for
    // writing without sharing reads.
    std::string ReadRaw(LPCSTR name)
    {
        CFile f(Path(name), CFile::modeRead | CFile::shareDenyNone);
        std::string data((size_t)f.GetLength(), '\0');
        if (!data.empty()) {
            EXPECT_EQ(f.Read(&data[0], (UINT)data.size()), data.size());
        }
        return data;
    }

    CString m_dir;
};

} // namespace

TEST_F(FileTest, WriteReadSeekAndLength)
{
    CFile f;
    CFileException e;
    ASSERT_TRUE(f.Open(Path("a.bin"), CFile::modeCreate | CFile::modeReadWrite, &e));
    EXPECT_NE(f.m_hFile, CFile::hFileNull);
    f.Write("0123456789", 10);
    EXPECT_EQ(f.GetLength(), 10u);
    EXPECT_EQ(f.GetPosition(), 10u);
    EXPECT_EQ(f.Seek(3, CFile::begin), 3u);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_STREQ(buf, "3456");
    // The read covered offsets 3 to 6 and left the position at 7, so two back gives 5.
    EXPECT_EQ(f.Seek(-2, CFile::current), 5u);
    EXPECT_EQ(f.Seek(-1, CFile::end), 9u);
    // One byte remains after offset 9. A short read is reported by its count, and at the end of
    // the file the count is 0 rather than an exception.
    EXPECT_EQ(f.Read(buf, 8), 1u);
    EXPECT_EQ(f.Read(buf, 8), 0u);
    f.SeekToBegin();
    EXPECT_EQ(f.GetPosition(), 0u);
    EXPECT_EQ(f.SeekToEnd(), 10u);
    f.SetLength(4);
    EXPECT_EQ(f.GetLength(), 4u);
    f.Flush();
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    EXPECT_EQ(ReadRaw("a.bin"), "0123");

    // Seeking before the start fails.
    CFile g(Path("a.bin"), CFile::modeRead);
    EXPECT_EQ(CauseOf<CFileException>([&] { g.Seek(-1, CFile::begin); }), CFileException::badSeek);
}

TEST_F(FileTest, CreateModes)
{
    WriteRaw("m.txt", "content");
    {
        // modeNoTruncate keeps an existing file's seven bytes; without it, the same open further
        // down empties the file.
        CFile f(Path("m.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(f.GetLength(), 7u);
    }
    EXPECT_EQ(ReadRaw("m.txt"), "content");
    {
        CFile f(Path("m.txt"), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 0u);
    }
    EXPECT_EQ(ReadRaw("m.txt"), "");
    {
        // The same flags still create a file that does not exist yet.
        CFile f(Path("new.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        f.Write("x", 1);
    }
    EXPECT_EQ(ReadRaw("new.txt"), "x");
}

TEST_F(FileTest, OpenFailuresReportCauseAndName)
{
    CFile f;
    CFileException e;
    CString missing = Path("missing.bin");
    EXPECT_FALSE(f.Open(missing, CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, (LONG)ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(e.m_strFileName == missing);
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);

    CFileException e2;
    // Here a folder on the way is missing, not just the file, and the cause differs accordingly.
    EXPECT_FALSE(f.Open(m_dir + "\\no\\such\\dir\\x.bin", CFile::modeCreate | CFile::modeWrite, &e2));
    EXPECT_EQ(e2.m_cause, CFileException::badPath);

    CString strName;
    // The constructor has no error argument, so it throws; CauseOf catches the exception and
    // passes on its cause and file name.
    EXPECT_EQ(CauseOf<CFileException>([&] { CFile g(missing, CFile::modeRead); }, &strName),
              CFileException::fileNotFound);
    EXPECT_TRUE(strName == missing);
}

TEST_F(FileTest, ShareModes)
{
    WriteRaw("s.bin", "abc");
    CFile first(Path("s.bin"), CFile::modeRead | CFile::shareExclusive);
    CFile second;
    CFileException e;
    EXPECT_FALSE(second.Open(Path("s.bin"), CFile::modeRead | CFile::shareDenyNone, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    // Releases the exclusive lock, without which the opens below would fail as well.
    first.Close();

    CFile reader(Path("s.bin"), CFile::modeRead | CFile::shareDenyWrite);
    CFile reader2;
    // Two readers that each deny writing get along, because neither asks for write access.
    EXPECT_TRUE(reader2.Open(Path("s.bin"), CFile::modeRead | CFile::shareDenyWrite));
    CFile writer;
    // The writer itself denies nothing, but the readers still open refuse it write access.
    EXPECT_FALSE(writer.Open(Path("s.bin"), CFile::modeWrite | CFile::shareDenyNone));
}

TEST_F(FileTest, NamesAndStatus)
{
    WriteRaw("report.final.csv", "12345");
    CFile f(Path("report.final.csv"), CFile::modeRead);
    EXPECT_TRUE(f.GetFilePath() == Path("report.final.csv"));
    EXPECT_STREQ((LPCTSTR)f.GetFileName(), "report.final.csv");
    // Only the last extension is cut off; the inner dot stays.
    EXPECT_STREQ((LPCTSTR)f.GetFileTitle(), "report.final");

    CFileStatus st;
    ASSERT_TRUE(f.GetStatus(st));
    EXPECT_EQ(st.m_size, 5u);
    EXPECT_EQ(st.m_attribute & CFile::directory, 0);
    CTimeSpan age = CTime::GetCurrentTime() - st.m_mtime;
    // Ten minutes of tolerance either way, so a clock difference between the file system and the
    // system does not fail the test.
    EXPECT_LT(age.GetTotalSeconds(), 600);
    EXPECT_GT(age.GetTotalSeconds(), -600);
    f.Close();

    CFileStatus st2;
    // The static form works from the path and needs no open file; it accepts folders too.
    ASSERT_TRUE(CFile::GetStatus(Path("report.final.csv"), st2));
    EXPECT_EQ(st2.m_size, 5u);
    EXPECT_STREQ(st2.m_szFullName, (LPCTSTR)Path("report.final.csv"));
    EXPECT_TRUE(CFile::GetStatus(m_dir, st2));
    EXPECT_NE(st2.m_attribute & CFile::directory, 0);
    EXPECT_FALSE(CFile::GetStatus(Path("none.csv"), st2));
}

TEST_F(FileTest, RenameAndRemove)
{
    WriteRaw("old.txt", "data");
    CFile::Rename(Path("old.txt"), Path("new.txt"));
    CFileStatus st;
    EXPECT_FALSE(CFile::GetStatus(Path("old.txt"), st));
    EXPECT_EQ(ReadRaw("new.txt"), "data");
    CFile::Remove(Path("new.txt"));
    EXPECT_FALSE(CFile::GetStatus(Path("new.txt"), st));

    // Removing a file that is already gone throws instead of passing silently.
    EXPECT_EQ(CauseOf<CFileException>([&] { CFile::Remove(Path("new.txt")); }), CFileException::fileNotFound);
}

TEST_F(FileTest, NamesWithUmlautsAreCreatedFoundAndListed)
{
    // Project names are often German: the name must survive the way to the
    // file system and back.
    WriteRaw("Prüfung Halle 3 – Straße.velk", "data");
    EXPECT_EQ(ReadRaw("Prüfung Halle 3 – Straße.velk"), "data");
    WIN32_FIND_DATAA fd;
    // The pattern uses only the ASCII start of the name, so the umlauts and the dash have to come
    // back from the listing itself.
    HANDLE h = FindFirstFileA(Path("Pr*"), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(fd.cFileName, "Prüfung Halle 3 – Straße.velk");
    FindClose(h);
}

/////////////////////////////////////////////////////////////////////////////
// CMemFile

TEST(FileMem, GrowsAndSeeks)
{
    // 16 is the growth step, so the first write of 100 bytes already needs several steps.
    CMemFile f(16);
    std::string data(100, 'x');
    f.Write(data.data(), (UINT)data.size());
    EXPECT_EQ(f.GetLength(), 100u);
    // Seeking past the end is allowed and does not change the length; only the write at 110
    // extends it to 111.
    EXPECT_EQ(f.Seek(10, CFile::end), 110u);
    f.Write("y", 1); // the gap reads as zeros
    EXPECT_EQ(f.GetLength(), 111u);
    f.Seek(98, CFile::begin);
    char buf[16];
    // From 98 to 111 are 13 bytes: two "x", ten zeros for the gap at 100 to 109, and the "y".
    EXPECT_EQ(f.Read(buf, sizeof(buf)), 13u);
    EXPECT_EQ(std::string(buf, 13), std::string("xx") + std::string(10, '\0') + "y");
    EXPECT_EQ(f.Read(buf, sizeof(buf)), 0u);

    f.SetLength(5);
    EXPECT_EQ(f.GetLength(), 5u);
    // The position was 111 and is pulled back to the new end.
    EXPECT_EQ(f.GetPosition(), 5u);
    // Growing again yields zeros, not the old "x" bytes that were cut off.
    f.SetLength(8);
    f.SeekToBegin();
    EXPECT_EQ(f.Read(buf, sizeof(buf)), 8u);
    EXPECT_EQ(std::string(buf, 8), std::string("xxxxx\0\0\0", 8));

    // The length is 8, so nine back from the end would be -1.
    EXPECT_EQ(CauseOf<CFileException>([&] { f.Seek(-9, CFile::end); }), CFileException::badSeek);
}

TEST(FileMem, AttachedBufferWithoutGrowthIsFixed)
{
    BYTE buffer[4] = {1, 2, 3, 4};
    // Without a growth step the buffer counts as existing contents: the length is 4 at once and
    // can never increase.
    CMemFile f(buffer, sizeof(buffer));
    EXPECT_EQ(f.GetLength(), 4u);
    BYTE b[4];
    EXPECT_EQ(f.Read(b, 4), 4u);
    EXPECT_EQ(b[3], 4);
    f.SeekToBegin();
    f.Write("\x09", 1);
    // Writes go straight into the caller's array, not into a copy.
    EXPECT_EQ(buffer[0], 9);
    f.SeekToEnd();
    bool bMemory = false;
    try {
        f.Write("z", 1);
    } catch (CMemoryException* e) {
        bMemory = true;
        // MFC exceptions are caught by pointer and must be released with Delete.
        e->Delete();
    }
    EXPECT_TRUE(bMemory);
    EXPECT_EQ(f.GetLength(), 4u);
    EXPECT_EQ(f.Detach(), buffer);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST(FileMem, AttachedBufferWithGrowthIsCopiedWhenItGrows)
{
    BYTE buffer[4] = {0, 0, 0, 0};
    CMemFile f;
    f.Attach(buffer, sizeof(buffer), 8);
    // With a growth step the array is only room to write in, so the file starts out empty.
    EXPECT_EQ(f.GetLength(), 0u);
    f.Write("ab", 2);
    EXPECT_EQ(buffer[0], 'a');
    // Two plus four bytes exceed the array's four, so the contents move to a block on the heap.
    f.Write("cdef", 4);
    EXPECT_EQ(f.GetLength(), 6u);
    BYTE* p = f.Detach();
    // Has to stop the test on failure, because free must not be given the local array.
    ASSERT_NE(p, buffer);
    EXPECT_EQ(std::string((char*)p, 6), "abcdef");
    // After Detach the block belongs to the caller.
    free(p);
}

/////////////////////////////////////////////////////////////////////////////
// CStdioFile

TEST_F(FileTest, StdioTextModeTranslatesLineEnds)
{
    {
        CStdioFile f(Path("t.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("first\n");
        f.WriteString("\n");
        f.WriteString("Grüße\nlast");
    }
    // The literal is split after \xDF because the following "e" is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(ReadRaw("t.txt"), "first\r\n\r\nGr\xFC\xDF"
                                "e\r\nlast");

    CStdioFile f(Path("t.txt"), CFile::modeRead | CFile::typeText);
    std::vector<std::string> lines;
    CString line;
    // An empty line still returns TRUE with an empty string; only the end of the file ends the
    // loop.
    while (f.ReadString(line))
        lines.push_back((LPCTSTR)line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "",
                                               "Gr\xFC\xDF"
                                               "e",
                                               "last"}));
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());

    f.SeekToBegin();
    char buf[5];
    // Five bytes hold four characters and the terminator, so "first" is split over two calls. This
    // form keeps the newline that the CString form removes.
    ASSERT_NE(f.ReadString(buf, sizeof(buf)), nullptr);
    EXPECT_STREQ(buf, "firs");
    ASSERT_NE(f.ReadString(buf, sizeof(buf)), nullptr);
    EXPECT_STREQ(buf, "t\n");
}

TEST_F(FileTest, StdioLongLinesAndBinaryMode)
{
    // Long enough that the line has to be put together piece by piece in the CString.
    std::string longLine(1000, 'q');
    WriteRaw("l.txt", longLine + "\r\nend\r\n");
    {
        CStdioFile f(Path("l.txt"), CFile::modeRead);
        CString line;
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line.GetLength(), 1000);
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_STREQ((LPCTSTR)line, "end");
        // The line end after "end" does not count as the start of another, empty line.
        EXPECT_FALSE(f.ReadString(line));
    }
    {
        // Binary mode translates nothing: three bytes plus two give a length of 5, and "\r" stays
        // at the end of the second line since only "\n" separates.
        CStdioFile f(Path("b.txt"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        f.WriteString("a\nb");
        f.Write("\r\n", 2);
        EXPECT_EQ(f.GetLength(), 5u);
        f.SeekToBegin();
        CString line;
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_STREQ((LPCTSTR)line, "a");
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_STREQ((LPCTSTR)line, "b\r");
        f.Close();
    }
    EXPECT_EQ(ReadRaw("b.txt"), "a\nb\r\n");
}

TEST_F(FileTest, StdioOpenFailure)
{
    CStdioFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(Path("missing.txt"), CFile::modeRead | CFile::typeText, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    // A failed open leaves no stream behind.
    EXPECT_EQ(f.m_pStream, nullptr);
}

/////////////////////////////////////////////////////////////////////////////
// CTime

TEST(FileTime, ComponentsAndFormat)
{
    // A leap day, so a wrong leap year rule would show in the day or month.
    CTime t(2024, 2, 29, 13, 45, 30);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 30);
    // Counting starts with Sunday as 1.
    EXPECT_EQ(t.GetDayOfWeek(), 5); // Thursday
    EXPECT_STREQ((LPCTSTR)t.Format("%d.%m.%Y %H:%M:%S"), "29.02.2024 13:45:30");

    CTime later = t + CTimeSpan(1, 2, 3, 4);
    // One day, 2 hours, 3 minutes and 4 seconds: 86400 + 7200 + 180 + 4 = 93784.
    EXPECT_EQ((later - t).GetTotalSeconds(), 93784);
    // The hours left over beyond whole days, not the total of 26.
    EXPECT_EQ(CTimeSpan(1, 2, 3, 4).GetHours(), 2);
    // Converting to the raw time value and back must not shift it, for example by a time zone
    // offset.
    EXPECT_EQ(CTime(t.GetTime()), t);

    CTime now = CTime::GetCurrentTime();
    EXPECT_GE(now.GetYear(), 2024);
}
