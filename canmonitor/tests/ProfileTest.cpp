// The display settings of both monitors live in the application's profile.
#include "CANMonitorTestUtil.h"
#include <afxwin.h>
#include "canmonitor/CANMonitorRxMessageListe.h"
#include "canmonitor/CANMonitorTxMessageListe.h"

// Presets the profile through a CWinApp, builds both stores on top of it, changes a few settings
// and reads the profile again. The scopes fix the order: the stores must be gone before the
// profile is checked, because their destructors write it, and the application must be gone before
// the last store is built.
TEST(Profile, DisplaySettingsAreReadAtConstructionAndWrittenAtDestruction)
{
    {
        CWinApp app("CanMonitorTests");
        // Puts the profile under HKEY_CURRENT_USER\Software instead of an INI file, so this has to
        // precede the first WriteProfileInt.
        app.SetRegistryKey("VelkCanMonitorTest");
        app.WriteProfileInt("CANMonitor", "CANMonitorRxViewMode", 1);
        app.WriteProfileInt("CANMonitor", "CANMonitorRxTimeStampRelativ", 1);
        app.WriteProfileInt("CANMonitor", "CANMonitorRxCANIDHex", 0);
        app.WriteProfileInt("CANMonitor", "CANMonitorRxDataHex", 1);
        app.WriteProfileInt("CANMonitor", "CANMonitorTxCANIDHex", 0);
        app.WriteProfileInt("CANMonitor", "CANMonitorTxDataHex", 0);
        {
            CCANMonitorRxMessageListe s;
            EXPECT_EQ(s.GetViewMode(), 1);
            EXPECT_TRUE(s.IsTimeStampRelativ());
            EXPECT_FALSE(s.IsCANIDHex());
            EXPECT_TRUE(s.IsDataHex());
            s.Reset(); // Reset leaves them alone
            EXPECT_EQ(s.GetViewMode(), 1);
            s.SetViewMode(0);
            s.SetDataHex(FALSE);

            CCANMonitorTxMessageListe l;
            EXPECT_FALSE(l.IsIDHex());
            EXPECT_FALSE(l.IsDataHex());
            l.SetIDHex(TRUE);
        }
        // The fallback 7 is never written, so a missing entry cannot pass for 0 or 1.
        EXPECT_EQ((int)app.GetProfileInt("CANMonitor", "CANMonitorRxViewMode", 7), 0);
        EXPECT_EQ((int)app.GetProfileInt("CANMonitor", "CANMonitorRxDataHex", 7), 0);
        EXPECT_EQ((int)app.GetProfileInt("CANMonitor", "CANMonitorRxTimeStampRelativ", 7), 1);
        EXPECT_EQ((int)app.GetProfileInt("CANMonitor", "CANMonitorTxCANIDHex", 7), 1);
        EXPECT_EQ((int)app.GetProfileInt("CANMonitor", "CANMonitorTxDataHex", 7), 0);
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\VelkCanMonitorTest");

    // Without an application object the defaults apply.
    CCANMonitorRxMessageListe s;
    EXPECT_EQ(s.GetViewMode(), 0);
    EXPECT_FALSE(s.IsTimeStampRelativ());
    EXPECT_TRUE(s.IsCANIDHex());
    EXPECT_TRUE(s.IsDataHex());
}
