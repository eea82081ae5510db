#include "base/NumberText.h"

#include <afx.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumberText, RoundToStepRoundsHalfAwayFromZeroToMultiplesOfTheStep)
{
    struct Case
    {
        double x;
        UINT nDigits, nSteps;
        int nExpected;
    } cases[] = {
        // quarters of a hundredth: 123.4 -> 125, symmetric below zero
        {1.234, 2, 4, 125},
        {-1.234, 2, 4, -125},
        {1.2, 2, 4, 125},
        {1.1, 2, 4, 100},
        // tenths; a half goes away from zero
        {1.125, 1, 10, 11},
        {0.5, 0, 1, 1},
        {-0.5, 0, 1, -1},
        // steps of 5 thousandths
        {2.4749, 3, 200, 2475},
        {2.4724, 3, 200, 2470},
        {0.0, 2, 20, 0},
        // f = (int)33.3 = 33: ten steps
        {3.3333, 2, 3, 330},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToStep(c.x, c.nDigits, c.nSteps), c.nExpected) << c.x << " " << c.nDigits << " " << c.nSteps;
}

std::string Localized(const char* psz)
{
    return (LPCSTR)LocalizeDecimalPoint(psz);
}

TEST(NumberText, LocalizeDecimalPointUsesTheUsersSeparatorAndACommaWhenItIsLonger)
{
    char szOld[8] = {};
    ASSERT_NE(::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, szOld, sizeof(szOld)), 0);
    ASSERT_EQ(strlen(szOld), 1u);
    std::string strSep(szOld);
    EXPECT_EQ(Localized("1.25 V"), "1" + strSep + "25 V");
    EXPECT_EQ(Localized("1.2.3"), "1" + strSep + "2" + strSep + "3");
    EXPECT_EQ(Localized("250 m"), "250 m");
    EXPECT_EQ(Localized(""), "");

    // A separator of two characters: the comma stands in. The setting is
    // put back at once.
    ASSERT_TRUE(::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, "::"));
    std::string strLong = Localized("1.25");
    char szNow[8] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, szNow, sizeof(szNow));
    ::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, szOld);
    EXPECT_STREQ(szNow, "::");
    EXPECT_EQ(strLong, "1,25");
}

} // namespace
