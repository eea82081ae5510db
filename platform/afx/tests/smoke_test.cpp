/*
 * Checks the process environment: resource module, code page 1252, locale and visual styles.
 */
#include <afxbase.h>
#include <gtest/gtest.h>

TEST(Module, ResourceHandleDefaultsToProgram)
{
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr));
    EXPECT_EQ(GetACP(), 1252u);
}

TEST(Module, LocaleFollowsTheRunLanguage)
{
    const char* lang = getenv("VELK_LANG");
    if (!lang)
        GTEST_SKIP() << "not run through the test wrapper";
    EXPECT_EQ(PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())),
              strcmp(lang, "de") == 0 ? LANG_GERMAN : LANG_ENGLISH);
}

TEST(Module, VisualStylesAreOffInTheTestPrefix)
{
    HMODULE ux = LoadLibraryA("uxtheme.dll");
    ASSERT_NE(ux, nullptr);
    // The detour through a plain function pointer type avoids the compiler's warning about casting
    // between unrelated function types.
    auto isThemeActive =
        reinterpret_cast<BOOL(WINAPI*)()>(reinterpret_cast<void (*)()>(GetProcAddress(ux, "IsThemeActive")));
    ASSERT_NE(isThemeActive, nullptr);
    EXPECT_FALSE(isThemeActive());
    FreeLibrary(ux);
}
