// Change highlighting of the per-identifier list: which characters are marked.
#include "CANMonitorTestUtil.h"
#include "canmonitor/CANRxChangeHighlight.h"

TEST(ChangeHighlight, MaskTable)
{
    struct Case
    {
        const char* pszOld;
        const char* pszNew;
        DWORD nBefore;
        DWORD nAfter;
    } cases[] = {
        {"01 AB", "01 AB", 0, 0},
        {"01 AB", "01 AC", 0, 1u << 3}, // second digit of byte 1
        {"01 AB", "02 AB", 0, 1u << 1},
        {"01 AB", "01 AB 7F", 0, (1u << 4) | (1u << 5)}, // a longer DLC: the new byte
        {"01 AB", "01 AB", 1u << 2, 1u << 2},            // marks stay
        {"001 171", "001 172", 0, 1u << 5},
        {"..", "..", 0, 0}, // two non-printable bytes stay unmarked
        {"A.", "B.", 0, 1u << 0},
        {"", "12", 0, 3},
    };
    for (const Case& c : cases) {
        DWORD nMask = c.nBefore;
        UpdateChangeMask(c.pszOld, c.pszNew, nMask);
        EXPECT_EQ(nMask, c.nAfter) << c.pszOld << " -> " << c.pszNew;
    }
}

TEST(ChangeHighlight, FirstDrawingOnlyRecords)
{
    CCANRxChangeHighlight h;
    EXPECT_FALSE(h.Track(4, "01 02", ".."));
    ASSERT_NE(h.Find(4), nullptr);
    EXPECT_EQ(h.Find(4)->nMaskData, 0u);
    EXPECT_TRUE(h.Track(4, "01 03", "A."));
    EXPECT_EQ(h.Find(4)->nMaskData, 1u << 3);
    EXPECT_EQ(h.Find(4)->nMaskAscii, 1u);
    EXPECT_STREQ(h.Find(4)->strData, "01 03");
    EXPECT_TRUE(h.Track(4, "01 03", "A."));
    EXPECT_EQ(h.Find(4)->nMaskData, 1u << 3); // still marked
    EXPECT_EQ(h.Find(5), nullptr);
    h.RemoveAll();
    EXPECT_FALSE(h.Track(4, "01 04", "A.")); // after emptying: recorded anew
    EXPECT_EQ(h.Find(4)->nMaskData, 0u);

    // The k-th non-blank character sits at the tables' positions.
    const CString strHex = "01 AB 7F";
    const CString strDec = "001 171 127";
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(strHex[g_aHighlightPosHexData[k]], ' ');
    for (int k = 0; k < 9; ++k)
        EXPECT_NE(strDec[g_aHighlightPosDecData[k]], ' ');
    EXPECT_EQ(g_aHighlightPosDecData[23], 30);

    CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_OVERWRITE row;
    memset(&row, 0, sizeof(row));
    EXPECT_TRUE(IsHighlightRow(row));
    row.bRTR = TRUE;
    EXPECT_FALSE(IsHighlightRow(row));
    row.bRTR = FALSE;
    row.bOverrun = TRUE;
    EXPECT_FALSE(IsHighlightRow(row));
}
