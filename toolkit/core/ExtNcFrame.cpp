/*
 * Connects a window frame to theme changes: a bridge registered with the paint-manager owner calls
 * the frame before and after the default redraw, and the registered window message triggers the
 * same sequence.
 */
#include "toolkit/core/ExtNcFrame.h"

CExtPmBridgeNC::CExtPmBridgeNC(CExtNcFrameImpl* pFrame) : m_pNcFrameImpl(pFrame)
{
    InstallBridge(true);
}

CExtPmBridgeNC::~CExtPmBridgeNC()
{
    UninstallBridge();
}

HWND CExtPmBridgeNC::GetBridgeWindow() const
{
    return m_pNcFrameImpl != NULL ? m_pNcFrameImpl->GetNcFrameWindowHandle() : NULL;
}

void CExtPmBridgeNC::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    if (m_pNcFrameImpl == NULL)
        return;
    m_pNcFrameImpl->OnNcFramePaintManagerChanged(pPM, false);
    CExtPmBridge::OnPaintManagerChanged(pPM);
    m_pNcFrameImpl->OnNcFramePaintManagerChanged(pPM, true);
}

CExtNcFrameImpl::CExtNcFrameImpl()
{
    // The bridge registers itself while it is constructed without a frame; until this line its
    // theme callback returns at once.
    m_BridgeNC.m_pNcFrameImpl = this;
}

CExtNcFrameImpl::~CExtNcFrameImpl()
{
    // Members are destroyed after this body, when the derived window part is gone, so the bridge
    // must no longer call the frame's virtual methods.
    m_BridgeNC.m_pNcFrameImpl = NULL;
}

UINT CExtNcFrameImpl::GetPaintManagerChangedMessage()
{
    static const UINT nMsg =
        ::RegisterWindowMessage(_T("CExtPaintManager::CExtPaintManagerAutoPtr::m_nMsgPaintManagerChanged"));
    return nMsg;
}

bool CExtNcFrameImpl::PreFilterRegisteredMessage(LRESULT& lResult, UINT message, WPARAM, LPARAM)
{
    if (message != GetPaintManagerChangedMessage())
        return false;
    // A delayed rebuild request: run the theme change for this frame now.
    m_BridgeNC.OnPaintManagerChanged(m_BridgeNC.GetBridgePaintManager());
    lResult = 0;
    return true;
}

bool CExtNcFrameImpl::GetNcFramePlacement(WINDOWPLACEMENT* pWP) const
{
    return GetWindowPlacementSafe(GetNcFrameWindowHandle(), pWP);
}
