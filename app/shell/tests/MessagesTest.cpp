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
