// The built program's resources, read from both language builds of VELK.exe
// as data: pictures that windows load by number must be there.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

struct Resource
{
    const char* pszWhat;
    LPCSTR pszType;
    UINT nID;
};

// Icons and bitmaps loaded by number at run time (a missing one shows nothing,
// without an error).
const Resource kPictures[] = {
    {"export sheet tree: CSV page", RT_GROUP_ICON, 340},
    {"export sheet tree: graphics page", RT_GROUP_ICON, 339},
    {"transmit monitor tool bar", RT_BITMAP, 128},
    {"receive monitor tool bar", RT_BITMAP, 129},
};

TEST(ResourceTable, PicturesLoadedByNumberAreInBothBuilds)
{
    for (const char* pszLang : {"de", "en"}) {
        const std::string strExe = BuildDir() + "\\bin\\" + pszLang + "\\VELK.exe";
        HMODULE hExe = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(hExe, nullptr) << strExe;
        for (const Resource& r : kPictures)
            EXPECT_NE(::FindResourceA(hExe, MAKEINTRESOURCEA(r.nID), r.pszType), nullptr)
                << pszLang << ": " << r.pszWhat << " (" << r.nID << ")";
        ::FreeLibrary(hExe);
    }
}

} // namespace
