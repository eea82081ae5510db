// The trigger page's conversions: the data pattern between the edit's text and
// the trigger block in both formats, and the identifier edit per format and type;
// the filter page's mask and value edits and its move buttons.
#include "CANMonitorTestUtil.h"
#include "canmonitor/CANMonitorRxDocOptions.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorThreads.h"
#include "base/StringEx.h"
#include <afxwin.h>
#include <string.h>

namespace {

const BYTE W = CANRX_WILDCARD;

struct Pattern
{
    BYTE ab[8];
    BYTE nBytes;
};

// A hidden top-level window for the edits.
struct CParent : CWnd
{
    BOOL Erzeugen()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "trigger", WS_POPUP, CRect(0, 0, 400, 100), nullptr, 0);
    }
    ~CParent() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }
};

CString WindowText(CWnd& w)
{
    CString s;
    w.GetWindowText(s);
    return s;
}

} // namespace

TEST(TriggerPattern, FormatTable)
{
    const struct
    {
        Pattern p;
        BOOL bHex;
        const char* pszText;
    } cases[] = {
        {{{0x12, W, W, W, W, W, W, W}, 1}, TRUE, "12 XX XX XX XX XX XX XX"},
        {{{0x12, W, W, W, W, W, W, W}, 1}, FALSE, "018 XXX XXX XXX XXX XXX XXX XXX"},
        {{{0x00, 0xFF, 0x0A, 0x80, 1, 2, 3, 4}, 8}, TRUE, "00 FF 0A 80 01 02 03 04"},
        {{{0x00, 0xFF, 0x0A, 0x80, 1, 2, 3, 4}, 8}, FALSE, "000 255 010 128 001 002 003 004"},
        // Wildcards between given bytes; the count of given bytes runs out.
        {{{W, 0x34, W, 0x56, 0x78, W, W, W}, 2}, TRUE, "XX 34 XX 56 XX XX XX XX"},
        {{{1, 2, 3, 4, 5, 6, 7, 8}, 0}, TRUE, "XX XX XX XX XX XX XX XX"},
        {{{W, W, W, W, W, W, W, W}, 8}, FALSE, "XXX XXX XXX XXX XXX XXX XXX XXX"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CCANMonitorRxDocOptions3::FormatPattern(c.p.ab, c.p.nBytes, c.bHex), c.pszText) << c.pszText;
}

TEST(TriggerPattern, ParseTable)
{
    const struct
    {
        const char* pszText;
        BOOL bHex;
        BOOL bValid;
        Pattern p;
    } cases[] = {
        {"12 XX XX XX XX XX XX XX", TRUE, TRUE, {{0x12, W, W, W, W, W, W, W}, 1}},
        {"018 XXX XXX XXX XXX XXX XXX XXX", FALSE, TRUE, {{0x12, W, W, W, W, W, W, W}, 1}},
        {"XX A5 XX 00 XX XX XX FF", TRUE, TRUE, {{W, 0xA5, W, 0x00, W, W, W, 0xFF}, 3}},
        {"XX XX XX XX XX XX XX XX", TRUE, TRUE, {{W, W, W, W, W, W, W, W}, 0}},
        // Decimal groups 256 to 999 keep their value modulo 256.
        {"255 256 300 999 000 XXX XXX XXX", FALSE, TRUE, {{255, 0, 44, 231, 0, W, W, W}, 5}},
        // A group that mixes 'X' with digits is a wildcard, and the pattern invalid.
        {"1X XX XX XX XX XX XX XX", TRUE, FALSE, {{W, W, W, W, W, W, W, W}, 0}},
        {"001 X2X 003 XXX XXX XXX XXX XXX", FALSE, FALSE, {{1, W, 3, W, W, W, W, W}, 2}},
        {"12 34 56 78 9A BC DE FX", TRUE, FALSE, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, W}, 7}},
    };
    for (const auto& c : cases) {
        BYTE ab[8];
        memset(ab, 0xEE, sizeof(ab));
        BYTE nBytes = 0xEE;
        EXPECT_EQ(CCANMonitorRxDocOptions3::ParsePattern(c.pszText, c.bHex, ab, nBytes), c.bValid) << c.pszText;
        EXPECT_EQ(nBytes, c.p.nBytes) << c.pszText;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(ab[i], c.p.ab[i]) << c.pszText << " byte " << i;
    }
}

// Switching the format shows the same pattern in the other base and reads it
// back unchanged, also through the real masked edit with its prompt characters.
TEST(TriggerPattern, ConversionBetweenHexAndDecimalThroughTheEdit)
{
    CParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    CEditMasked edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_UPPERCASE, CRect(0, 0, 300, 20), &parent, 1273));
    edit.SetInsertMode(FALSE);
    const Pattern patterns[] = {
        {{0x12, W, W, W, W, W, W, W}, 1},
        {{W, 0xFF, 0x00, W, 0x7F, 0x80, W, 0x01}, 5},
        {{0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x23, 0x45, 0x67}, 8},
    };
    for (const Pattern& p : patterns) {
        for (BOOL bHex : {TRUE, FALSE}) {
            edit.SetPromptChar('X');
            edit.SetMask(bHex ? "HH HH HH HH HH HH HH HH" : "### ### ### ### ### ### ### ###");
            const CString strText = CCANMonitorRxDocOptions3::FormatPattern(p.ab, p.nBytes, bHex);
            edit.SetInputText(strText, 0, TRUE);
            edit.SetPromptChar('x');
            EXPECT_STREQ(WindowText(edit), strText);
            BYTE ab[8], nBytes = 0;
            EXPECT_TRUE(CCANMonitorRxDocOptions3::ParsePattern(WindowText(edit), bHex, ab, nBytes)) << strText;
            EXPECT_EQ(nBytes, p.nBytes) << strText;
            EXPECT_EQ(memcmp(ab, p.ab, 8), 0) << strText;
        }
    }
}

TEST(TriggerIDEdit, FormatAndTypeTable)
{
    CParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    const struct
    {
        BOOL bHex;
        BOOL bExtended;
        DWORD nID;
        const char* pszText;
        UINT nLimit;
    } cases[] = {
        // Hexadecimal in groups of two; standard identifiers without fill.
        {TRUE, FALSE, 0x7FF, "7 FF", 3},
        {TRUE, FALSE, 0x12, "12", 3},
        {FALSE, FALSE, 2047, "2047", 4},
        {FALSE, FALSE, 5, "5", 4},
        {TRUE, TRUE, 0x1FFFFFFF, "1F FF FF FF", 8},
        // Extended decimal: zero-filled, in groups of three.
        {FALSE, TRUE, 0x1FFFFFFF, "536 870 911", 9},
        {FALSE, TRUE, 5, "000 000 005", 9},
        {FALSE, TRUE, 1234567, "001 234 567", 9},
    };
    for (const auto& c : cases) {
        CEditReplace edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_UPPERCASE, CRect(0, 0, 200, 20), &parent, 1271));
        CCANMonitorRxDocOptions3::SetupIDEdit(edit, c.bHex, c.bExtended, c.nID);
        EXPECT_STREQ(WindowText(edit), c.pszText) << c.pszText;
        EXPECT_EQ(edit.GetLimitText(), c.nLimit) << c.pszText;
        EXPECT_EQ(edit.GetValue(), c.nID) << c.pszText;
        EXPECT_EQ(edit.GetRadix(), c.bHex ? 16 : 10) << c.pszText;
        edit.DestroyWindow();
    }
}

// A typed digit that would exceed the highest identifier of the type gives the highest.
TEST(TriggerIDEdit, TypingAboveTheHighestIdentifierGivesIt)
{
    CParent parent;
    ASSERT_TRUE(parent.Erzeugen());
    for (BOOL bExtended : {FALSE, TRUE}) {
        CEditReplace edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_UPPERCASE, CRect(0, 0, 200, 20), &parent, 1271));
        CCANMonitorRxDocOptions3::SetupIDEdit(edit, FALSE, bExtended, 0);
        // Extended: the first of the nine filled digits; standard: four nines.
        edit.SetSel(0, bExtended ? 1 : -1);
        for (int i = 0; i < (bExtended ? 1 : 4); ++i)
            edit.SendMessage(WM_CHAR, '9', 1);
        EXPECT_EQ(edit.GetValue(), bExtended ? 0x1FFFFFFFu : 0x7FFu);
        EXPECT_STREQ(WindowText(edit), bExtended ? "536 870 911" : "2047");
        edit.DestroyWindow();
    }
}

// The filter page's mask and value edits take hexadecimal digits only and
// never show more than the largest standard identifier; what they show is
// what the page stores.
TEST(FilterPage, MaskAndValueEditsHoldThreeHexDigitsUpTo7FF)
{
    cmtest::UseLanguageStrings();
    CCANMonitorRxDoc* pDoc = new CCANMonitorRxDoc;
    pDoc->m_bAutoDelete = FALSE;
    {
        CCANMonitorRxDocOptions sheet(NULL, pDoc, 1);
        ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU));
        sheet.SetActivePage(&sheet.m_Page2);
        CCANMonitorRxDocOptions2& page = sheet.m_Page2;
        ASSERT_NE(page.GetSafeHwnd(), (HWND)NULL);
        struct Fall
        {
            int nID;
            const char* pszTasten;
        } faelle[] = {
            {IDC_CANMON_FLT_MASK1, "800"}, {IDC_CANMON_FLT_MASK1, "FFF"},  {IDC_CANMON_FLT_VALUE1, "G-Z"},
            {IDC_CANMON_FLT_MASK2, "7FF"}, {IDC_CANMON_FLT_VALUE2, "123"},
        };
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.pszTasten);
            CWnd* pEdit = page.GetDlgItem(f.nID);
            ASSERT_NE(pEdit, nullptr);
            pEdit->SetFocus();
            pEdit->SendMessage(EM_SETSEL, 0, 1);
            for (const char* p = f.pszTasten; *p != '\0'; ++p)
                pEdit->SendMessage(WM_CHAR, (WPARAM)(BYTE)*p, 1);
            const WORD w = f.nID == IDC_CANMON_FLT_MASK1    ? page.m_Config.wMask1
                           : f.nID == IDC_CANMON_FLT_VALUE1 ? page.m_Config.wValue1
                           : f.nID == IDC_CANMON_FLT_MASK2  ? page.m_Config.wMask2
                                                            : page.m_Config.wValue2;
            EXPECT_LE(w, 0x7FF);
            CString strShown;
            pEdit->GetWindowText(strShown);
            strShown.Remove(' ');
            EXPECT_EQ(strtoul(strShown, NULL, 16), (unsigned long)w) << (LPCSTR)strShown;
            for (const char* p = strShown; *p != '\0'; ++p)
                EXPECT_TRUE(strchr("0123456789ABCDEF", *p) != NULL) << (LPCSTR)strShown;
        }
        // The four move buttons are icon buttons.
        for (int nID : {IDC_CANMON_FLT_ACCEPT, IDC_CANMON_FLT_FILTEROUT, IDC_CANMON_FLT_FILTEROUT_ALL,
                        IDC_CANMON_FLT_ACCEPT_ALL}) {
            auto* pButton = dynamic_cast<CButtonTheme*>(CWnd::FromHandlePermanent(page.GetDlgItem(nID)->GetSafeHwnd()));
            ASSERT_NE(pButton, nullptr) << nID;
            EXPECT_NE(pButton->GetButtonIcon(), (HICON)NULL) << nID;
        }
        EXPECT_EQ(page.m_Config.wMask2, 0x7FF);
        EXPECT_EQ(page.m_Config.wValue2, 0x123);
        sheet.DestroyWindow();
    }
    delete pDoc;
}

// The filter page's "Configuration" is a heading with a line beside it, as on
// the trigger page, not a frame around the filter rows.
TEST(FilterPage, TheConfigurationHeadingIsAGroupLine)
{
    cmtest::UseLanguageStrings();
    CCANMonitorRxDoc* pDoc = new CCANMonitorRxDoc;
    pDoc->m_bAutoDelete = FALSE;
    {
        CCANMonitorRxDocOptions sheet(NULL, pDoc, 1);
        ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU));
        for (CPropertyPage* pPage : {(CPropertyPage*)&sheet.m_Page2, (CPropertyPage*)&sheet.m_Page3}) {
            sheet.SetActivePage(pPage);
            CWnd* pHeading = pPage->GetDlgItem(1301);
            ASSERT_NE(pHeading, nullptr);
            EXPECT_NE(dynamic_cast<CGroupLine*>(CWnd::FromHandlePermanent(pHeading->GetSafeHwnd())), nullptr);
            char szClass[32] = "";
            ::GetClassNameA(pHeading->GetSafeHwnd(), szClass, sizeof(szClass));
            EXPECT_STRCASEEQ(szClass, "Static");
            EXPECT_STREQ(WindowText(*pHeading), cmtest::IsGerman() ? "Konfiguration" : "Configuration");
        }
        sheet.DestroyWindow();
    }
    delete pDoc;
}

// The general page is marked modified once its maximum differs from the
// store's; typing the store's value again does not take the mark back.
TEST(GeneralPage, AChangedMaximumKeepsThePageModified)
{
    cmtest::UseLanguageStrings();
    CCANMonitorRxDoc* pDoc = new CCANMonitorRxDoc;
    pDoc->m_bAutoDelete = FALSE;
    {
        CCANMonitorRxDocOptions sheet(NULL, pDoc, -1);
        ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU));
        sheet.SetActivePage(&sheet.m_Page1);
        CWnd* pEdit = sheet.m_Page1.GetDlgItem(IDC_CANMON_OPT_MAXCOUNT);
        ASSERT_NE(pEdit, nullptr);
        const int kApplyButton = 0x3021; // the property sheet's Apply
        CWnd* pApply = sheet.GetDlgItem(kApplyButton);
        ASSERT_NE(pApply, nullptr);
        EXPECT_FALSE(pApply->IsWindowEnabled());
        struct Fall
        {
            const char* pszText;
            bool bApply;
        } faelle[] = {{"1000", false}, {"2000", true}, {"1000", true}};
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.pszText);
            pEdit->SetWindowText(f.pszText);
            EXPECT_EQ(pApply->IsWindowEnabled() != FALSE, f.bApply);
        }
        sheet.DestroyWindow();
    }
    delete pDoc;
}

// The sheet's common node shows the document note one line down, centred on
// several lines, set once the page frame exists.
TEST(OptionsSheet, TheCommonNodeShowsTheDocumentNoteCentred)
{
    cmtest::UseLanguageStrings();
    CCANMonitorRxDoc* pDoc = new CCANMonitorRxDoc;
    pDoc->m_bAutoDelete = FALSE;
    {
        CCANMonitorRxDocOptions sheet(NULL, pDoc, -1);
        ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU));
        ASSERT_NE(sheet.GetFrameControl(), nullptr);
        EXPECT_EQ(sheet.GetFrameControl()->GetMessageFormat(), (DWORD)(DT_CENTER | DT_VCENTER | DT_NOPREFIX));
        EXPECT_EQ(CString(sheet.GetEmptyPageText()), CString("\n") + CString(CStringEx(IDS_CANMON_OPTIONS_DOCUMENT)));
        sheet.DestroyWindow();
    }
    delete pDoc;
}
