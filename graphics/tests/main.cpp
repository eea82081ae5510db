// The tests' texts follow the locale of the run (VELK_LANG), as the program's own build does.
#include <afx.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* p = getenv("VELK_LANG");
    LANGID lang = p != NULL && strcmp(p, "en") == 0 ? MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)
                                                    : MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    ::SetThreadUILanguage(lang);
    ::SetThreadLocale(MAKELCID(lang, SORT_DEFAULT));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
