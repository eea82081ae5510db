// The content of a push button, shared by the themes' push button painters.
#pragma once

#include "toolkit/paint/ExtPaintManager.h"

// Takes the face margins off rcContent, places the icon and draws the text.
// rcFocus receives the focus rectangle (already deflated by 2); the answer
// says whether the focus is to be drawn.
bool PaintPushButtonIconAndText(CExtPaintManager& pm, CDC& dc, CExtPaintManager::PushButtonPaintData_t& data,
                                const RECT& rcContent, RECT& rcFocus);
