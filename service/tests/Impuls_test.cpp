// Cable-length pulse analysis.
#include <gtest/gtest.h>

#include "model/Impulsanalyse.h"
#include "model/VELKDocDaten.h"

#include <cfloat>
#include <vector>

namespace {

STRUCT_M4_ANTWORT Antwort(WORD n, int start, int reflexion, WORD zaehler, BYTE low = 20, BYTE mid = 70, BYTE high = 220)
{
    STRUCT_M4_ANTWORT a;
    memset(&a, 0, sizeof(a));
    a.bStartPegel = 32;
    a.bReflexionsGrenze = 128;
    a.wHispeedCounter = zaehler;
    a.wSamples = n;
    for (int i = 0; i < n && i < IMPULS_MAX_SAMPLES; i++)
        a.abSamples[i] = i >= reflexion ? high : i >= start ? mid : low;
    return a;
}

TEST(Impulsanalyse, ReflectionSixtySamplesAfterTheStart)
{
    _STRUCT_IMPULSANALYSE a = CImpulsanalyse::AnalysiereImpuls(Antwort(1000, 200, 260, 3));
    EXPECT_EQ(0, a.bLowPegel);
    EXPECT_EQ(200, a.bHighPegel);
    // smoothed: 16 at 200, 33 at 201 (first at or above 32)
    EXPECT_EQ(201, a.wStartIndex);
    EXPECT_EQ(261, a.wReflexionsIndex);
    EXPECT_DOUBLE_EQ(118.5, a.dGrob);
    EXPECT_DOUBLE_EQ(0.0, a.dFein);
    EXPECT_DOUBLE_EQ(118.5, a.dErgebnis);
    EXPECT_EQ(50, a.bNaechsterStartPegel);
    EXPECT_EQ(128, a.bNaechsterReflexionsPegel); // smoothed 150, capped
    EXPECT_EQ(50, a.abModell[230]);
    EXPECT_EQ(200, a.abModell[261]);
    EXPECT_EQ(0, a.abModell[100]);
    EXPECT_EQ(200 - 50, a.anSteigung[262]); // smoothed[266] - smoothed[258]
}

TEST(Impulsanalyse, FlatReplyLeavesTheFineLengthToDecide)
{
    _STRUCT_IMPULSANALYSE a = CImpulsanalyse::AnalysiereImpuls(Antwort(1000, 2000, 2000, 0, 90, 90, 90));
    EXPECT_EQ(0, a.wStartIndex);
    EXPECT_EQ(0, a.wReflexionsIndex);
    EXPECT_DOUBLE_EQ(0.0, a.dGrob);
    EXPECT_DOUBLE_EQ(-1.5, a.dFein);
    EXPECT_DOUBLE_EQ(-1.5, a.dErgebnis);
}

TEST(Impulsanalyse, NoCountGivesNoFineLength)
{
    _STRUCT_IMPULSANALYSE a = CImpulsanalyse::AnalysiereImpuls(Antwort(1000, 200, 230, 0x8000));
    EXPECT_EQ(DBL_MAX, a.dFein);
    EXPECT_DOUBLE_EQ(58.5, a.dGrob);
    EXPECT_EQ(DBL_MAX, a.dErgebnis);
    a = CImpulsanalyse::AnalysiereImpuls(Antwort(1000, 200, 230, 0x4000 | 203));
    EXPECT_DOUBLE_EQ(100.0, a.dFein);
}

TEST(Impulsanalyse, ProjectDataForwardsTheAnalysis)
{
    _STRUCT_IMPULSANALYSE a = CVELKDocDaten::AnalysiereImpuls(Antwort(1000, 200, 260, 3));
    EXPECT_EQ(201, a.wStartIndex);
    EXPECT_EQ(261, a.wReflexionsIndex);
    const BYTE in[5] = {3, 6, 9, 12, 255};
    BYTE out[5] = {};
    CVELKDocDaten::GlaetteImpuls(in, 5, out);
    EXPECT_EQ((std::vector<BYTE>{3, 6, 6, 9, 92}), std::vector<BYTE>(out, out + 5));
    // The model for another position: low level before the start, a quarter
    // of high plus low up to the position, the high level from it on.
    CVELKDocDaten::BildeModell(a, 300);
    EXPECT_EQ(0, a.abModell[200]);
    EXPECT_EQ(50, a.abModell[299]);
    EXPECT_EQ(200, a.abModell[300]);
}

TEST(Impulsanalyse, SampleCountIsBounded)
{
    // The tester claims more samples than the reply holds: 4096 are used.
    STRUCT_M4_ANTWORT r = Antwort(4096, 200, 300, 100);
    r.wSamples = 0xFFFF;
    _STRUCT_IMPULSANALYSE a = CImpulsanalyse::AnalysiereImpuls(r);
    EXPECT_EQ(4096, a.wSamples);
    EXPECT_EQ(200, a.bHighPegel);
    EXPECT_DOUBLE_EQ(198.5, a.dGrob);
    // Fewer than 50 samples: no sample is summed for the high level; the low
    // level counts the missing samples as 0, and the difference wraps in 8 bits.
    a = CImpulsanalyse::AnalysiereImpuls(Antwort(40, 10, 20, 100));
    EXPECT_EQ((BYTE)(0 - 106), a.bHighPegel);
}

} // namespace
