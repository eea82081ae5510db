/*
 * Sets up a tool-bar button without animation and takes the disabled style off it on command
 * updates.
 */
#include "toolkit/preview/ExtBarLabelButton.h"

IMPLEMENT_DYNCREATE(CExtBarLabelButton, CExtBarButton)

CExtBarLabelButton::CExtBarLabelButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle)
    : CExtBarButton(pBar, nCmdID, nStyle)
{
    EnableAnimation(false);
}

CExtBarLabelButton::~CExtBarLabelButton()
{}

void CExtBarLabelButton::OnUpdateCmdUI(CWnd*, bool, int nIndex)
{
    // A label has no command handler: it only stays enabled.
    if (m_pBar == NULL || (GetStyle() & TBBS_DISABLED) == 0)
        return;
    // The index may belong to another button; then the style changes only on this object.
    if (m_pBar->GetButton(nIndex) == this)
        m_pBar->SetButtonStyle(nIndex, GetStyle() & ~TBBS_DISABLED);
    else
        ModifyStyle(0, TBBS_DISABLED);
}
