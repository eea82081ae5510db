// Debug window data of the wiring test.
#include <gtest/gtest.h>

#include "service/VerdrahtungstestDebug.h"

#include <cfloat>
#include <cstring>
#include <new>

namespace {

TEST(ImpulsDarstellung, PlotFromTheSliderPosition)
{
    STRUCT_M4_ANTWORT r;
    memset(&r, 0, sizeof(r));
    r.bStartPegel = 32;
    r.bReflexionsGrenze = 128;
    r.wHispeedCounter = 0x8000;
    r.wSamples = 1000;
    for (int i = 0; i < 1000; i++)
        r.abSamples[i] = i >= 260 ? 220 : i >= 200 ? 70 : 20;
    _STRUCT_IMPULSANALYSE a = CImpulsanalyse::AnalysiereImpuls(r);
    CImpulsDarstellung d;
    d.Setze(a, 100);
    EXPECT_TRUE(d.m_strGrob == "Grob: 118 m" || d.m_strGrob == "Grob: 119 m") << (LPCTSTR)d.m_strGrob; // 118.5
    EXPECT_EQ(CString("Fein: - m"), d.m_strFein);
    EXPECT_EQ(CString("MW  : 118.5 m"), d.m_strErgebnis);
    // The y values run down from 255 and the x values count from the slider position: 255 - 32 =
    // 223, 255 - 128 = 127, 201 - 100 = 101, 261 - 100 = 161.
    EXPECT_EQ(223, d.m_nMarkeY[0]);
    EXPECT_EQ(127, d.m_nMarkeY[1]);
    EXPECT_EQ(101, d.m_nMarkeX[0]);
    EXPECT_EQ(161, d.m_nMarkeX[1]);
    ASSERT_EQ(900u, d.m_aGeglaettet.size());
    EXPECT_EQ(0, d.m_aGeglaettet[0].x);
    EXPECT_EQ(255, d.m_aGeglaettet[0].y);
    EXPECT_EQ(255 - 200, d.m_aModell[899].y);
    EXPECT_EQ(255 - 50, d.m_aSamples[150].y);
    EXPECT_EQ(3096, CImpulsDarstellung::SchiebeBereich(1000));
}

// The window paints its markers before the first analysis: they start at 0
// whatever the memory held before.
TEST(ImpulsDarstellung, MarkersStartAtZero)
{
    alignas(CImpulsDarstellung) unsigned char speicher[sizeof(CImpulsDarstellung)];
    memset(speicher, 0xA5, sizeof(speicher));
    // No parentheses after the type: with them, value-initialisation could zero the members and
    // hide a missing start value. The object lies in speicher, so its destructor is called by hand
    // below.
    auto* d = new (speicher) CImpulsDarstellung;
    EXPECT_EQ(0, d->m_nMarkeY[0]);
    EXPECT_EQ(0, d->m_nMarkeY[1]);
    EXPECT_EQ(0, d->m_nMarkeX[0]);
    EXPECT_EQ(0, d->m_nMarkeX[1]);
    EXPECT_TRUE(d->m_aModell.empty());
    d->~CImpulsDarstellung();
}

TEST(DebugLog, OldestCharactersGoInOneStep)
{
    CString log(std::string(10000, 'a').c_str());
    EXPECT_EQ(0, HaengeLogAn(log, "b", 20000));
    EXPECT_EQ(10001, log.GetLength());
    // The cut comes before the limit itself is reached: 10001 characters with a limit of 12049
    // lose 8192 and keep 1809, then the new one makes 1810. The return value is the number
    // removed.
    EXPECT_EQ(8192, HaengeLogAn(log, "c", 12049));
    EXPECT_EQ(10001 - 8192 + 1, log.GetLength());
    EXPECT_EQ('c', log[log.GetLength() - 1]);
}

} // namespace
