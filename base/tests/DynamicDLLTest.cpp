// The optional libraries: loaded only from the program's folder, every query
// with its fallback, the language told to the branding library.
#include "base/DynamicDLL.h"
#include "base/LogoDLL.h"
#include "base/VersionInfo.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A real library that has to lie in the test program's own folder, since the loader looks nowhere
// else.
const char s_szTestLogo[] = "base_tests_logo.dll";

// Asks the test library for the language it holds at the moment. The result -2 means that the
// export was not found and cannot be mistaken for the languages 0 and 1 that the tests expect.
int SpracheDerBibliothek(const CDynamicDLL& dll)
{
    typedef int(__cdecl * PFN)();
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(dll.GetExport("TestGetSprache")));
    return pfn != NULL ? pfn() : -2;
}

} // namespace

// Walks through the states: construction does not load, Load leads to loaded or failed, and Free
// leads from loaded back to not loaded. After Free the handle and the exports read as NULL again.
TEST(DynamicDLL, StatesOfLoadAndFree)
{
    CDynamicDLL dll(s_szTestLogo);
    EXPECT_EQ(dll.GetState(), CDynamicDLL::STATE_NOT_LOADED);
    // Free without a library touches nothing.
    dll.Free();
    EXPECT_EQ(dll.GetState(), CDynamicDLL::STATE_NOT_LOADED);
    ASSERT_TRUE(dll.Load());
    EXPECT_EQ(dll.GetState(), CDynamicDLL::STATE_LOADED);
    EXPECT_NE(dll.GetHandle(), nullptr);
    EXPECT_NE(dll.GetExport("SetLanguage"), nullptr);
    EXPECT_EQ(dll.GetExport("GibtEsNicht"), nullptr);
    dll.Free();
    EXPECT_EQ(dll.GetState(), CDynamicDLL::STATE_NOT_LOADED);
    EXPECT_EQ(dll.GetHandle(), nullptr);
    EXPECT_EQ(dll.GetExport("SetLanguage"), nullptr);

    CDynamicDLL fehlt("VELKGibtEsNicht.dll");
    EXPECT_FALSE(fehlt.Load());
    EXPECT_EQ(fehlt.GetState(), CDynamicDLL::STATE_FAILED);
    // Free does not reset a failed load, so the failure can still be told from a library that was
    // never tried.
    fehlt.Free();
    EXPECT_EQ(fehlt.GetState(), CDynamicDLL::STATE_FAILED);
}

// A library of that name in the current folder, or a name with a path, is
// never loaded: only the program's own folder counts.
TEST(DynamicDLL, LoadsOnlyFromTheProgramFolder)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    // The process number keeps test programs that run at the same time out of each other's folder.
    std::string strDir = std::string(szTemp) + "velk_dll_" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(strDir.c_str(), NULL);
    // A valid library under a name that the test creates in this folder only. A refusal therefore
    // comes from the place and not from a damaged file.
    std::string strKopie = strDir + "\\velk_nur_hier.dll";
    ASSERT_TRUE(::CopyFileA((LPCTSTR)CDynamicDLL::GetProgrammPfad(s_szTestLogo), strKopie.c_str(), FALSE));
    char szAlt[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, szAlt);
    // The usual Windows search also covers the current folder, so a plain load by name would find
    // the copy from here on.
    ASSERT_TRUE(::SetCurrentDirectoryA(strDir.c_str()));

    // The bare name, a relative path and the full path; each has to end in the failed state.
    const char* apszNamen[] = {"velk_nur_hier.dll", ".\\velk_nur_hier.dll", strKopie.c_str()};
    for (const char* pszName : apszNamen) {
        CLogoDLL logo(pszName);
        EXPECT_FALSE(logo.Load()) << pszName;
        EXPECT_EQ(logo.GetState(), CDynamicDLL::STATE_FAILED) << pszName;
    }
    // No attempt may leave the copy mapped into the process; a mapped file could not be deleted
    // below either.
    EXPECT_EQ(::GetModuleHandleA("velk_nur_hier.dll"), nullptr);

    ::SetCurrentDirectoryA(szAlt);
    ::DeleteFileA(strKopie.c_str());
    ::RemoveDirectoryA(strDir.c_str());
}

TEST(LogoDLL, WithoutTheLibraryEveryQueryFallsBack)
{
    CLogoDLL logo("VELKLogoGibtEsNicht.dll");
    EXPECT_FALSE(logo.Load());
    EXPECT_EQ(logo.GetSplashScreenBitmap(), nullptr);
    EXPECT_EQ(logo.GetSplashScreenFont(), nullptr);
    // Opaque black: alpha 0xFF and no colour.
    EXPECT_EQ(logo.GetSplashScreenColor().GetValue(), 0xFF000000u);
    Gdiplus::RectF rc = logo.GetSplashScreenStatusRect();
    EXPECT_EQ(rc.X, 0.0f);
    EXPECT_EQ(rc.Y, 0.0f);
    EXPECT_EQ(rc.Width, 0.0f);
    EXPECT_EQ(rc.Height, 0.0f);
    EXPECT_EQ(logo.GetLogoBitmapMainFrame(), nullptr);
    EXPECT_EQ(logo.GetLogoBitmapAboutDlg(), nullptr);
    EXPECT_EQ(logo.GetLogoBitmapPrintDoc(), nullptr);
    EXPECT_EQ(logo.SetLanguage(0), 0);
    EXPECT_TRUE(logo.GetHerstellerText().IsEmpty());
    EXPECT_TRUE(logo.GetFirmenAnschrift().IsEmpty());
    EXPECT_TRUE(logo.GetInternetAdresse().IsEmpty());
    EXPECT_TRUE(logo.GetEMailAdresse().IsEmpty());
    const CDynamicArray<CLogoDLL::_ENUM_CANTYP>* pTypen = logo.GetAvailableCanTyps();
    // Even without a library the list is a real object with one entry, and that entry matches the
    // default type.
    ASSERT_NE(pTypen, nullptr);
    ASSERT_EQ(pTypen->GetSize(), 1);
    EXPECT_EQ(pTypen->GetAt(0), CANTYP_CAN);
    EXPECT_EQ(logo.GetDefaultCanTyp(), CANTYP_CAN);
    // No library set for the program: the same fallbacks.
    VELKSetLogoDLL(NULL);
    // The global accessor still gives a usable object after NULL was set.
    EXPECT_EQ(VELKLogoDLL().GetDefaultCanTyp(), CANTYP_CAN);
}

TEST(LogoDLL, ExportsAreCalledAndMissingOnesFallBack)
{
    CLogoDLL logo(s_szTestLogo);
    ASSERT_TRUE(logo.Load());
    // The language of the program's version resource: 0 German, 1 any other.
    char szExe[MAX_PATH];
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    // The expectation comes from this program's own version resource. Load alone must have passed
    // the language on, since the test has not called SetLanguage yet. A program without the
    // resource has translation 0 and counts as the other language, 1.
    CVersionInfo info(szExe);
    EXPECT_EQ(SpracheDerBibliothek(logo), info.m_dwTranslation == 0x040704E4 ? 0 : 1);

    // Differs from the fallback CANTYP_CAN, so the answer must come from the library.
    EXPECT_EQ(logo.GetDefaultCanTyp(), CANTYP_J1939);
    const CDynamicArray<CLogoDLL::_ENUM_CANTYP>* pTypen = logo.GetAvailableCanTyps();
    ASSERT_NE(pTypen, nullptr);
    ASSERT_EQ(pTypen->GetSize(), 2);
    EXPECT_EQ(pTypen->GetAt(0), CANTYP_CANOPEN);
    EXPECT_EQ(pTypen->GetAt(1), CANTYP_J1939);
    EXPECT_EQ(logo.GetHerstellerText(), CString("Testhersteller GmbH"));
    // Alpha 0x80, red 0x11, green 0x22, blue 0x33.
    EXPECT_EQ(logo.GetSplashScreenColor().GetValue(), 0x80112233u);
    Gdiplus::RectF rc = logo.GetSplashScreenStatusRect();
    EXPECT_EQ(rc.X, 1.5f);
    EXPECT_EQ(rc.Y, 2.5f);
    EXPECT_EQ(rc.Width, 300.0f);
    EXPECT_EQ(rc.Height, 20.0f);
    // Not exported by this library.
    EXPECT_TRUE(logo.GetFirmenAnschrift().IsEmpty());
    EXPECT_EQ(logo.GetLogoBitmapPrintDoc(), nullptr);
    EXPECT_EQ(logo.SetLanguage(1), 1);
    EXPECT_EQ(SpracheDerBibliothek(logo), 1);

    VELKSetLogoDLL(&logo);
    EXPECT_EQ(VELKLogoDLL().GetDefaultCanTyp(), CANTYP_J1939);
    // Takes the local object out of the program-wide setting before it goes out of scope.
    VELKSetLogoDLL(NULL);
    logo.Free();
    // After Free the queries go back to the fallbacks instead of calling into the unloaded
    // library.
    EXPECT_EQ(logo.GetDefaultCanTyp(), CANTYP_CAN);
}

// Texts the library returns stay the library's: its empty text (its own
// static block) and its other texts are copied, never released by the
// program, and a copy outlives the library.
TEST(LogoDLL, TextsFromTheLibraryAreCopiedAndLeftToIt)
{
    CLogoDLL logo(s_szTestLogo);
    ASSERT_TRUE(logo.Load());
    typedef int(__cdecl * PFN)();
    PFN pfnRefs = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(logo.GetExport("TestLeerRefs")));
    ASSERT_NE(pfnRefs, nullptr);
    for (int i = 0; i < 3; i++) {
        CString strLeer = logo.GetEMailAdresse();
        EXPECT_TRUE(strLeer.IsEmpty());
        // Changing the copy has to give it a buffer of its own and leave the library's empty text
        // untouched.
        strLeer += "x";
        EXPECT_EQ(strLeer, CString("x"));
    }
    // Three texts were taken, changed and destroyed, and the library's count still stands at -1:
    // the program neither added nor released a reference.
    EXPECT_EQ(pfnRefs(), -1);
    // Freeing a block that belongs to the library could damage the heap without failing at once;
    // this check would notice it.
    EXPECT_TRUE(::HeapValidate(::GetProcessHeap(), 0, NULL));
    CString strHersteller = logo.GetHerstellerText();
    CString strLeer = logo.GetEMailAdresse();
    // Both texts are read after the library is unloaded, so they may not point into its memory.
    logo.Free();
    EXPECT_EQ(strHersteller, CString("Testhersteller GmbH"));
    EXPECT_TRUE(strLeer.IsEmpty());
    // Assigning drops the old empty text, which must not reach for the library's block either.
    strLeer = "y";
    EXPECT_EQ(strLeer, CString("y"));
}
