// The additional-baud-rates library: its table follows the CAN type's
// standard rows under a heading of its own; an empty table adds nothing.
#include "TestUtil.h"
#include "base/DynamicDLL.h"
#include "model/ModelHooks.h"
#include "model/VELKDocDaten.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The one link between the hook function and the running test: each test points it at a library
// object on its own stack, and Zusatz hands that library's table to the model. While it is NULL
// the hook reports no table.
CAdditionalBaudratesDLL* s_pDLL = NULL;
const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* Zusatz()
{
    return s_pDLL != NULL ? s_pDLL->GetAdditionalBaudrates() : NULL;
}

class ZusatzBaudraten : public ::testing::Test
{
protected:
    void SetUp() override { g_ModelHooks.pfnGetAdditionalBaudrates = Zusatz; }
    void TearDown() override
    {
        // The library objects are locals of the test bodies and are already destroyed here.
        // Clearing the hook and the pointer keeps a later test from reaching them, and gtest runs
        // this even after a failed ASSERT.
        g_ModelHooks.pfnGetAdditionalBaudrates = NULL;
        s_pDLL = NULL;
    }
};

} // namespace

TEST_F(ZusatzBaudraten, LibraryRowsFollowTheStandardRows)
{
    CAdditionalBaudratesDLL dll("model_tests_baud_voll.dll");
    ASSERT_TRUE(dll.Load());
    s_pDLL = &dll;
    ASSERT_NE(dll.GetAdditionalBaudrates(), nullptr);
    EXPECT_EQ(dll.GetAdditionalBaudrates()->GetSize(), 2);

    CVELKDocDatenCAN daten;
    daten.ResetDefaults();
    // 10 standard rows, one heading at index 10 and the library's 2 entries at 11 and 12 make 13.
    ASSERT_EQ(daten.GetBaudrateCount(), 13);
    EXPECT_EQ(daten.GetBaudrateEntry(10).strText, CString(" Zusätzliche Baudraten"));
    EXPECT_EQ(daten.GetBaudrateEntry(10).nBaudrate, 0);
    const struct
    {
        int nZeile;
        const char* pszText;
        int nBaud;
        const char* pszTiming;
        WORD wParam, wMin, wMax;
    } faelle[] = {
        {11, "  33,3 kBit/s", 33333, "0102030405060708091011121314151617181920", 0x0011, 100, 200},
        {12, "  83,3 kBit/s", 83333, "2122232425262728293031323334353637383940", 0x0022, 300, 400},
    };
    for (const auto& f : faelle) {
        _STRUCT_BAUDRATE_ENTRY e = daten.GetBaudrateEntry(f.nZeile);
        EXPECT_EQ(e.strText, CString(f.pszText));
        EXPECT_EQ(e.nBaudrate, f.nBaud);
        EXPECT_EQ(e.strTiming, CString(f.pszTiming));
        EXPECT_EQ(e.wParameter, f.wParam);
        EXPECT_EQ(e.wBitzeitMin, f.wMin);
        EXPECT_EQ(e.wBitzeitMax, f.wMax);
    }
    // The library's own table is left as it was.
    EXPECT_EQ(dll.GetAdditionalBaudrates()->GetSize(), 2);
}

TEST_F(ZusatzBaudraten, EmptyOrMissingLibraryAddsNoHeading)
{
    CAdditionalBaudratesDLL leer("model_tests_baud_leer.dll");
    ASSERT_TRUE(leer.Load());
    CAdditionalBaudratesDLL fehlt("VELKAdditionalBaudratesGibtEsNicht.dll");
    EXPECT_FALSE(fehlt.Load());
    EXPECT_EQ(fehlt.GetAdditionalBaudrates(), nullptr);
    CAdditionalBaudratesDLL* apDLL[] = {&leer, &fehlt};
    // Both pointers are non-NULL, so Zusatz forwards the library's own answer: an empty table from
    // the first, a NULL table from the second. Neither may add a row to the 10 standard ones, not
    // even the heading.
    for (CAdditionalBaudratesDLL* p : apDLL) {
        s_pDLL = p;
        CVELKDocDatenCAN daten;
        daten.ResetDefaults();
        EXPECT_EQ(daten.GetBaudrateCount(), 10) << (LPCTSTR)p->GetFileName();
    }
}
