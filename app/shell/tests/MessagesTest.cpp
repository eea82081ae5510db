// The messages that the dialog widgets send and the device link's table
// names: one number each, and both message headers fit in one source.
#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"
#include "device/VELKMessages.h"
#include "widgets/WidgetMessages.h"

#include <cstring>

TEST(RegisteredMessages, WidgetMessagesAreTheNumbersOfTheDeviceTable)
{
    struct Case
    {
        const char* pszName;
        UINT nMessage;
    };
    const Case cases[] = {
        {"WM_CLISTCTRLEX_MOVEITEM-{D6388CA0-E558-11d4-905E-0090279A3936}", WM_CLISTCTRLEX_MOVEITEM},
        {"WM_CTREEPROPSHEET_SELECTITEM-{E003B45A-95DA-41c3-914E-92FD267739E4}", WM_CTREEPROPSHEET_SELECTITEM},
        {"WM_USER_SCROLLUPDATE-{3314C7A3-AEF9-468f-B907-CD8A59E0401C}", WM_USER_SCROLLUPDATE},
    };
    const VELK_REGISTERED_MESSAGE* pTable = VELKGetRegisteredMessages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_GE(c.nMessage, 0xC000u);
        EXPECT_EQ(c.nMessage, ::RegisterWindowMessageA(c.pszName));
        int nFound = 0;
        for (int i = 0; i < VELKGetRegisteredMessageCount(); ++i)
            if (strcmp(pTable[i].pszName, c.pszName) == 0) {
                ++nFound;
                EXPECT_EQ(pTable[i].nMessage, c.nMessage);
            }
        EXPECT_EQ(nFound, 1);
    }
}

// The numbers every source file holds come from one list that asks the system
// once per name: each must still be the system's number of its name, also for
// a name in storage of its own and for a name the list has not seen.
TEST(RegisteredMessages, EveryNumberIsTheSystemsNumberOfItsName)
{
    const VELK_REGISTERED_MESSAGE* pTable = VELKGetRegisteredMessages();
    ASSERT_EQ(50, VELKGetRegisteredMessageCount());
    for (int i = 0; i < VELKGetRegisteredMessageCount(); ++i) {
        SCOPED_TRACE(pTable[i].pszName);
        const UINT nSystem = ::RegisterWindowMessageA(pTable[i].pszName);
        EXPECT_GE(nSystem, 0xC000u);
        EXPECT_EQ(nSystem, pTable[i].nMessage);
        char szCopy[128];
        strcpy(szCopy, pTable[i].pszName);
        EXPECT_EQ(nSystem, VELKRegisterMessage(szCopy));
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pTable[j].nMessage, pTable[i].nMessage) << pTable[j].pszName;
    }
    // the file copies of the header
    const struct
    {
        UINT nCopy;
        const char* pszName;
    } copies[] = {
        {WM_USER_SHOWSTATUS, VELKMSGNAME_WM_USER_SHOWSTATUS},
        {WM_USER_VELKBUSINFOCHANGED, VELKMSGNAME_WM_USER_VELKBUSINFOCHANGED},
        {CEDITMASKED_VALIDATE, VELKMSGNAME_CEDITMASKED_VALIDATE},
    };
    for (const auto& c : copies)
        EXPECT_EQ(::RegisterWindowMessageA(c.pszName), c.nCopy) << c.pszName;

    static const char s_szNew[] = "VELK_TEST_UNLISTED-{5B0F3E51-6A7C-4C2B-9D31-0E9A8F41B7C6}";
    const UINT nNew = VELKRegisterMessage(s_szNew);
    EXPECT_GE(nNew, 0xC000u);
    EXPECT_EQ(::RegisterWindowMessageA(s_szNew), nNew);
    EXPECT_EQ(nNew, VELKRegisterMessage(s_szNew));
}
