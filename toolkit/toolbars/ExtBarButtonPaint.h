// Painting steps that the bar buttons share (inside the tool-bar library).
#pragma once

#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/toolbars/ExtToolControlBar.h"

// The bar's theme, else the program's; null without either.
CExtPaintManager* ExtBarPaintManager(CExtToolControlBar* pBar);
// The theme's gap between the wrapped rows (columns) of the bar; 0 without a theme.
int ExtBarRowGap(CExtToolControlBar* pBar);
// The button's icon as painted: doubled into iconLarge with large icons.
CExtCmdIcon* ExtBarPaintIcon(const CExtBarButton& btn, CExtCmdIcon* pIcon, CExtCmdIcon& iconLarge);
// The button's alignments and margins (2 on every side where not set) in a paint record.
void ExtBarPaintLayout(const CExtBarButton& btn, CExtPaintManager::PushButtonPaintData_t& data);
