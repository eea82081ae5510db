// String numbers of the toolkit message box: button captions and the
// captions of the "do not ask again" check box.
#pragma once

#define IDS_EXT_MBB_OK 30742
#define IDS_EXT_MBB_CANCEL 30743
#define IDS_EXT_MBB_ABORT 30744
#define IDS_EXT_MBB_RETRY 30745
#define IDS_EXT_MBB_IGNORE 30746
#define IDS_EXT_MBB_IGNORE_ALL 30747
#define IDS_EXT_MBB_YES 30748
#define IDS_EXT_MBB_YES_TO_ALL 30749
#define IDS_EXT_MBB_NO 30750
#define IDS_EXT_MBB_NO_TO_ALL 30751
#define IDS_EXT_MBB_CONTINUE 30752
#define IDS_EXT_MBB_SKIP 30753
#define IDS_EXT_MBB_SKIP_ALL 30754
#define IDS_EXT_MBB_HELP 30755
#define IDS_EXT_MBB_DO_NOT_DISPLAY_AGAIN 30756
#define IDS_EXT_MBB_DO_NOT_ASK_AGAIN 30757
#define IDS_EXT_MBB_COPY 30758
