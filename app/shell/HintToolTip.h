// The tip of the graphics' hints: a tracking tip that also answers for its
// title (TTM_GETTITLE) where the control itself leaves the question unanswered.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include <string>

class CHintToolTip : public CToolTipCtrl
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The title last set and its icon (Wine's tip control keeps them but does
    // not give them back).
    std::wstring m_strTitle;
    UINT m_nTitleIcon = TTI_NONE;
};
