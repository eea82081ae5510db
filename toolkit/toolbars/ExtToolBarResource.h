// Resources of the toolkit's tool-bar buttons.
#pragma once

#define IDB_EXT_COLOR_BUTTON_TEXT 30770 // colour button icon kind 3: a letter over the colour bar
#define IDB_EXT_COLOR_BUTTON_FILL 30771 // colour button icon kind 4: a bucket over the colour bar

#define IDS_EXT_MDI_ACTIVE_DOCUMENT 30003 // the document button's entry in the chevron menu
#define IDS_EXT_TOOLBAR_OPTIONS 30045     // the chevron's tool tip
