// String resources of the CString tests.
#pragma once

#define IDS_STRTEST_HELLO 9000
#define IDS_STRTEST_UMLAUTS 9001
#define IDS_STRTEST_LONG 9002
#define IDS_STRTEST_MISSING 9005 // no string, but its block exists
#define IDS_STRTEST_OTHER 9010   // next block
#define IDS_STRTEST_NOBLOCK 9100 // block does not exist
