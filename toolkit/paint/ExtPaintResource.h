// Resource numbers of the paint managers: theme display names and the two
// small bitmaps every theme loads when it is built.
#pragma once

// Numbers the theme names in one consecutive run and the arrow bitmaps in a separate one. The same
// numbers must be used by the resource script and by the code that loads them, so a renumbering
// needs both rebuilt.
#define IDS_EXT_PM_NAME_OFFICE2000              29750
#define IDS_EXT_PM_NAME_XP                      29751
#define IDS_EXT_PM_NAME_OFFICE2003              29752
#define IDS_EXT_PM_NAME_OFFICE2003_NO_THEMES    29753
#define IDS_EXT_PM_NAME_STUDIO2005              29754
#define IDS_EXT_PM_NAME_STUDIO2008              29755
#define IDS_EXT_PM_NAME_NATIVE_XP               29756
#define IDS_EXT_PM_NAME_OFFICE2007_R1           29757
#define IDS_EXT_PM_NAME_OFFICE2007_R2_LUNA_BLUE 29758
#define IDS_EXT_PM_NAME_OFFICE2007_R2_OBSIDIAN  29759
#define IDS_EXT_PM_NAME_OFFICE2007_R2_SILVER    29760
#define IDS_EXT_PM_NAME_OFFICE2007_R3_LUNA_BLUE 29761
#define IDS_EXT_PM_NAME_OFFICE2007_R3_OBSIDIAN  29762
#define IDS_EXT_PM_NAME_OFFICE2007_R3_SILVER    29763
#define IDS_EXT_PM_NAME_OFFICE2010_R1           29764
#define IDS_EXT_PM_NAME_OFFICE2010_R2_BLUE      29765
#define IDS_EXT_PM_NAME_OFFICE2010_R2_SILVER    29766
#define IDS_EXT_PM_NAME_OFFICE2010_R2_BLACK     29767
#define IDS_EXT_PM_NAME_STUDIO2010              29768
// Win32 stores strings in blocks of 16 IDs, so the names span two blocks: 29744 to 29759 and 29760
// to 29775.
#define IDS_EXT_PM_NAME_SKIN                    29769
#define IDS_EXT_PM_NAME_SKIN_FROM_XML           29770
#define IDS_EXT_PM_NAME_SKIN_FROM_SKIN_FILE     29771

// 14 x 9, 24 bits per pixel.
#define IDB_EXT_PM_ARROW_DOWN                   30590
#define IDB_EXT_PM_ARROW_UP                     30591
