// The hint tip's title as it reads back in this process.
#include <afxwin.h>
#include <afxcmn.h>
#include "platform/afx/testing/afxtest.h"
#include "app/shell/HintToolTip.h"

#include <string>

namespace {

std::wstring Title(CHintToolTip& tip, UINT cch, UINT* pnIcon = nullptr)
{
    WCHAR wsz[100] = L"x";
    TTGETTITLE get = {sizeof(get), 99, cch, wsz};
    tip.SendMessage(TTM_GETTITLE, 0, (LPARAM)&get);
    if (pnIcon != nullptr)
        *pnIcon = get.uTitleBitmap;
    return wsz;
}

// The title reads back as it was set, an ANSI one in the code page; cut to
// the caller's buffer; empty once it is taken away.
TEST(HintToolTip, TitleReadsBackAsItWasSet)
{
    CHintToolTip tip;
    ASSERT_TRUE(tip.Create(NULL, TTS_ALWAYSTIP));
    const struct
    {
        BOOL bWide;
        UINT nIcon;
        const void* pTitle;
        const wchar_t* pwszErwartet;
    } faelle[] = {{FALSE, TTI_INFO, "Kritischer Qualit\xE4tswert", L"Kritischer Qualit\x00E4tswert"},
                  {TRUE, TTI_WARNING, L"Timeout", L"Timeout"},
                  {FALSE, TTI_INFO, "Hinweis", L"Hinweis"}};
    for (const auto& f : faelle) {
        tip.SendMessage(f.bWide ? TTM_SETTITLEW : TTM_SETTITLEA, f.nIcon, (LPARAM)f.pTitle);
        UINT nIcon = 0;
        EXPECT_EQ(Title(tip, 100, &nIcon), f.pwszErwartet);
        EXPECT_EQ(nIcon, f.nIcon);
        EXPECT_EQ(Title(tip, 5), std::wstring(f.pwszErwartet).substr(0, 4));
    }
    tip.SendMessage(TTM_SETTITLEA, TTI_NONE, 0);
    EXPECT_EQ(Title(tip, 100), L"");
    tip.DestroyWindow();
}

} // namespace
