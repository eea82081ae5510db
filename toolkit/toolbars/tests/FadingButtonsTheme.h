// A theme whose bar buttons fade in three steps; everything else does not fade.
#pragma once

#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/toolbars/ExtToolControlBar.h"

class CFadingButtonsTheme : public CExtPaintManager
{
public:
    const CExtAnimationParameters* GetAnimationParameters(int, CObject* pHelper, const void*, LPARAM) const override
    {
        static const CExtAnimationParameters s_params(3, 30);
        if (pHelper != NULL && pHelper->IsKindOf(RUNTIME_CLASS(CExtBarButton)))
            return &s_params;
        return &g_DefAnimationParameters;
    }
};
