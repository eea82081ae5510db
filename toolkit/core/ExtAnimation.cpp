/*
 * Cross-fades parts of a window between two captured pictures. A client holds the old and the new
 * picture, its rectangle and step; a site holds the list of clients and the window timers, and the
 * two point at each other until one of them leaves. StartAnimation makes the last picture the old
 * one, captures the new look and asks the site for a timer, which clients of equal step time
 * share. A hook on the site window hands timer messages to OnAnimationTimer; it advances the
 * clients and invalidates them, and PaintAnimationStep draws the blend for that step.
 */
#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/core/ExtMemoryDC.h"
#include <afxgdiscope.h>
#include "toolkit/core/ExtPlacement.h"

#include <afxwin.h>

const CExtAnimationParameters g_DefAnimationParameters EXT_GLOBAL_ORDER(EXT_GP_ANIMATION_PARAMETERS, 0)(0, 0);
const CExtAnimationParameters g_DefAnimationParameters5 EXT_GLOBAL_ORDER(EXT_GP_ANIMATION_PARAMETERS, 0)(5, 40);
const CExtAnimationParameters g_DefAnimationParameters6 EXT_GLOBAL_ORDER(EXT_GP_ANIMATION_PARAMETERS, 0)(6, 40);
const CExtAnimationParameters g_DefAnimationParametersButton EXT_GLOBAL_ORDER(EXT_GP_ANIMATION_PARAMETERS, 0)(7, 40);
const CExtAnimationParameters g_DefAnimationParametersSlow EXT_GLOBAL_ORDER(EXT_GP_ANIMATION_PARAMETERS, 0)(4, 80);

namespace {

bool IsRectNonEmpty(const RECT& rc)
{
    return rc.right > rc.left && rc.bottom > rc.top;
}

// Dispatches every pending message of one kind range; answers the number.
int DispatchPending(HWND hWnd, UINT nFirst, UINT nLast)
{
    int nCount = 0;
    MSG msg;
    while (::PeekMessage(&msg, hWnd, nFirst, nLast, PM_REMOVE)) {
        ::DispatchMessage(&msg);
        ++nCount;
    }
    return nCount;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtAnimationClient

CExtAnimationClient::CExtAnimationClient(CExtAnimationSite* pSite, bool bEnabled, bool bInNcArea, int nStep,
                                         int nStepCount, int nStepTime, const RECT* pRect)
    : m_pAcAS(pSite), m_nAcStep(nStep), m_nAcStepCount(nStepCount), m_nAcStepTime(nStepTime),
      m_nAcFlags((BYTE)((bEnabled ? 0x01 : 0) | (bInNcArea ? 0x02 : 0))), m_rcAcClient{0, 0, 0, 0}, m_nAcLockCount(0),
      m_nAcAnimationType(0)
{
    if (pRect != NULL)
        m_rcAcClient = *pRect;
    if (m_pAcAS != NULL && m_pAcAS->FindClient(this) < 0)
        m_pAcAS->AddClient(this);
}

CExtAnimationClient::~CExtAnimationClient()
{
    // Stops the timer and leaves the list without a delete, as the object is already being
    // destroyed. Without this the site would keep a dead pointer.
    if (m_pAcAS != NULL)
        m_pAcAS->RemoveClient(this, false);
    m_pAcAS = NULL;
}

void CExtAnimationClient::SetAnimationSite(CExtAnimationSite* pSite)
{
    if (pSite == m_pAcAS)
        return;
    if (m_pAcAS != NULL)
        m_pAcAS->RemoveClient(this, false);
    m_pAcAS = pSite;
    if (m_pAcAS != NULL && m_pAcAS->FindClient(this) < 0)
        m_pAcAS->AddClient(this);
}

// Stops no timer. With the frames empty the client no longer counts as in progress, and the site
// stops it at its next timer message.
void CExtAnimationClient::ClearAnimationFrames()
{
    m_bmpAcFrame[0].Empty();
    m_bmpAcFrame[1].Empty();
    SetAnimationStep(0);
}

void CExtAnimationClient::SetAnimationInNcArea(bool bInNcArea)
{
    if (bInNcArea)
        m_nAcFlags |= 0x02;
    else
        m_nAcFlags &= ~0x02;
}

void CExtAnimationClient::EnableAnimation(bool bEnable)
{
    if (bEnable)
        m_nAcFlags |= 0x01;
    else
        m_nAcFlags &= ~0x01;
}

// With a step count of 4 the steps 0 to 3 are in progress and 4 is the end. FinishAnimation relies
// on this by setting the step to the count.
bool CExtAnimationClient::IsAnimationInProgress(int nType)
{
    CExtAnimationSite* pSite = GetAnimationSite();
    if (pSite == NULL || pSite->FindClient(this) < 0 || !IsAnimationEnabled() || AreAnimationFramesEmpty())
        return false;
    RECT rc;
    GetAnimationRect(&rc);
    if (!IsRectNonEmpty(rc))
        return false;
    int nCount = GetAnimationStepCount(nType);
    return nCount != 0 && GetAnimationStep() < nCount;
}

void CExtAnimationClient::GetAnimationRect(RECT* pRect) const
{
    if (pRect != NULL)
        *pRect = m_rcAcClient;
}

void CExtAnimationClient::SetAnimationRect(const RECT* pRect)
{
    if (pRect != NULL)
        m_rcAcClient = *pRect;
    else
        ::SetRectEmpty(&m_rcAcClient);
}

bool CExtAnimationClient::StartAnimation(CDC* pDC, const RECT* pRect, bool bStartTimer, int nType)
{
    CExtAnimationSite* pSite = GetAnimationSite();
    if (pSite == NULL || pSite->FindClient(this) < 0 || !IsAnimationEnabled() || GetAnimationStepCount(nType) == 0)
        return false;
    RECT rc = {0, 0, 0, 0};
    if (pRect != NULL)
        rc = *pRect;
    CExtBitmap& bmpFrom = GetAnimationFrame(false);
    CExtBitmap& bmpTo = GetAnimationFrame(true);
    // The last target becomes the starting picture before the new look is captured. On the first
    // start there is none yet, so the source stays empty and PaintAnimationStep draws nothing. A
    // restart in mid-run begins at the previous target and not at the blend on the screen.
    bmpFrom = bmpTo;
    bmpTo.Empty();
    if (pDC != NULL && pDC->GetSafeHdc() != NULL && bmpTo.CaptureFromDC(pDC->GetSafeHdc(), rc))
        bmpTo.Make32();
    OnAnimationFrameCaptured(&bmpTo);
    SetAnimationRect(&rc);
    SetAnimationStep(0);
    if (bStartTimer) {
        pSite->StartClientAnimation(this, nType);
    } else {
        pSite->StopClientAnimation(this);
        // Not animating: the final look holds at once. A client without a timer is not stopped above, and
        // left at step 0 it would paint its first blended step until the next start.
        SetAnimationType(nType);
        FinishAnimation(nType);
    }
    return true;
}

void CExtAnimationClient::InvalidateClientArea()
{
    CExtAnimationSite* pSite = GetAnimationSite();
    if (pSite == NULL)
        return;
    HWND hWnd = pSite->GetAnimationSiteWindow();
    if (hWnd == NULL)
        return;
    RECT rc;
    GetAnimationRect(&rc);
    ::InvalidateRect(hWnd, &rc, TRUE);
}

// True means the step is dealt with, also when the area lies outside the clip region and nothing
// is drawn. False means there is no blend to show.
bool CExtAnimationClient::PaintAnimationStep(CDC* pDC)
{
    int nType = GetAnimationType();
    if (pDC == NULL || IsAnimationLocked() || !IsAnimationInProgress(nType))
        return false;
    RECT rc;
    GetAnimationRect(&rc);
    if (!pDC->RectVisible(&rc))
        return true;
    CExtBitmap& bmpFrom = GetAnimationFrame(false);
    CExtBitmap& bmpTo = GetAnimationFrame(true);
    if (bmpFrom.IsEmpty() || bmpTo.IsEmpty())
        return false;
    int nStepCount = GetAnimationStepCount(nType);
    // One is added so that the first paint already shows some of the new look. With 4 steps the
    // first gives 0.25 * 255, cut to 63, and the last, step 3, gives 255.
    double fRatio = double(GetAnimationStep() + 1) / double(nStepCount);
    if (fRatio > 1.0)
        fRatio = 1.0;
    int nAlpha = (int)(fRatio * 255.0);
    if (nAlpha > 255)
        nAlpha = 255;
    HDC hDC = pDC->GetSafeHdc();
    // 64-bit Windows is always of the NT family.
    int nOldStretch = ::SetStretchBltMode(hDC, HALFTONE);
    bool bComposition = CExtPmBridge::IsCompositionEnabled();
    DWORD dwFlagsFrom = bmpFrom.GetFlags(), dwFlagsTo = bmpTo.GetFlags();
    // The flag is set for this drawing alone and the old flags are put back, since the same
    // bitmaps serve the later steps.
    if (bComposition) {
        bmpFrom.SetFlags(dwFlagsFrom | 2);
        bmpTo.SetFlags(dwFlagsTo | 2);
    }
    bmpFrom.AlphaBlendToRect(hDC, rc, 255);
    if (nAlpha > 0)
        bmpTo.AlphaBlendToRect(hDC, rc, (BYTE)nAlpha);
    if (bComposition) {
        bmpFrom.SetFlags(dwFlagsFrom);
        bmpTo.SetFlags(dwFlagsTo);
    }
    ::SetStretchBltMode(hDC, nOldStretch);
    return true;
}

void CExtAnimationClient::ResetAnimationStep(int)
{
    SetAnimationStep(0);
}

void CExtAnimationClient::FinishAnimation(int nType)
{
    SetAnimationStep(GetAnimationStepCount(nType));
}

int CExtAnimationClient::GetAnimationStepCount(int nType)
{
    const CExtAnimationParameters* pParams = GetAnimationParameters(nType);
    return pParams != NULL ? pParams->GetStepCount() : GetAnimationParam1();
}

int CExtAnimationClient::GetAnimationStepTime(int nType)
{
    const CExtAnimationParameters* pParams = GetAnimationParameters(nType);
    return pParams != NULL ? pParams->GetStepTime() : GetAnimationParam2();
}

CExtAnimationClient::PFN_GetThemeAnimationParameters CExtAnimationClient::g_pfnGetThemeAnimationParameters = NULL;

const CExtAnimationParameters* CExtAnimationClient::GetAnimationParameters(int nType)
{
    return g_pfnGetThemeAnimationParameters != NULL ? g_pfnGetThemeAnimationParameters(nType, this) : NULL;
}

bool CExtAnimationClient::StartWindowAnimation(bool bStartTimer, int nType)
{
    CExtAnimationSite* pSite = GetAnimationSite();
    if (pSite == NULL)
        return false;
    HWND hWnd = pSite->GetAnimationSiteWindow();
    if (hWnd == NULL)
        return false;
    RECT rc;
    GetAnimationRect(&rc);
    return StartWindowAnimationDC(hWnd, &rc, bStartTimer, nType);
}

// The tests of StartAnimation are made here too, so that no DC is taken and no look painted for a
// start that would be refused.
bool CExtAnimationClient::StartWindowAnimationDC(HWND hWnd, const RECT* pRect, bool bStartTimer, int nType)
{
    CExtAnimationSite* pSite = GetAnimationSite();
    if (hWnd == NULL || !::IsWindow(hWnd) || pRect == NULL || pSite == NULL || pSite->FindClient(this) < 0
        || !IsAnimationEnabled() || GetAnimationStepCount(nType) == 0)
        return false;
    const RECT rc = *pRect;
    bool bNc = IsAnimationInNcArea();
    HDC hDC = bNc ? ::GetWindowDC(hWnd) : ::GetDC(hWnd);
    if (hDC == NULL)
        return false;
    if (bNc) {
        // Window coordinates: leave the client area out.
        RECT rcWnd, rcClient;
        ::GetWindowRect(hWnd, &rcWnd);
        ::GetClientRect(hWnd, &rcClient);
        ::MapWindowPoints(hWnd, NULL, (POINT*)&rcClient, 2);
        ::OffsetRect(&rcClient, -rcWnd.left, -rcWnd.top);
        ::ExcludeClipRect(hDC, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    }
    // Off-screen copy of the area with the window's coordinates, filled with the window DC's background
    // colour; the client paints its look into it, and it is never copied back.
    bool bResult = false;
    CDC dc;
    dc.Attach(hDC);
    {
        // The inner block ends the memory DC before the window DC is detached and released, as it
        // was made from it.
        CExtMemoryDC dcMem(&dc, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        if (dcMem.IsBuffering() && dcMem.GetSafeHdc() != NULL) {
            PaintForAnimationCapture(&dcMem, &rc, bStartTimer, nType);
            bResult = StartAnimation(&dcMem, &rc, bStartTimer, nType);
        }
        dcMem.FlushBuffer(false);
    }
    // Detached because a DC from GetDC or GetWindowDC must go back through ReleaseDC; the CDC
    // destructor would delete it.
    dc.Detach();
    ::ReleaseDC(hWnd, hDC);
    return bResult;
}

/////////////////////////////////////////////////////////////////////////////
// CExtAnimationSite::AnimationHookSink

bool CExtAnimationSite::AnimationHookSink::Attach(bool bHook)
{
    if (m_pAS == NULL)
        return false;
    HWND hWnd = m_pAS->SiteWindow();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return false;
    // Without a hook the sink keeps its site but drops out of message handling, and the site is
    // told all the same. If the hook cannot be set, the flag is taken back.
    if (bHook)
        m_nHookSinkFlags |= EHSEF_DISPATCH;
    else
        m_nHookSinkFlags &= ~EHSEF_DISPATCH;
    if (bHook && !SetupHookWndSink(hWnd, false, false)) {
        m_nHookSinkFlags &= ~EHSEF_DISPATCH;
        return false;
    }
    m_pAS->OnAnimationHookAttached();
    return true;
}

// Tells the site and changes nothing else. Both WM_DESTROY and WM_NCDESTROY lead here, so
// OnAnimationHookDetached can be called more than once for a window.
void CExtAnimationSite::AnimationHookSink::Detach()
{
    if (m_pAS != NULL)
        m_pAS->OnAnimationHookDetached();
}

void CExtAnimationSite::AnimationHookSink::SetSite(CExtAnimationSite* pAS, bool bHook)
{
    if (pAS == m_pAS)
        return;
    // The old site must be told while m_pAS still points at it. A NULL site then makes Attach
    // return at once.
    Detach();
    m_pAS = pAS;
    Attach(bHook);
}

bool CExtAnimationSite::AnimationHookSink::OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam,
                                                        LPARAM& lParam)
{
    if (m_pAS != NULL && (m_nHookSinkFlags & EHSEF_DISPATCH) != 0 && hWnd == m_pAS->SiteWindow()) {
        if (message == WM_DESTROY || message == WM_NCDESTROY) {
            Detach();
        } else if (m_pAS->OnHookAnimationMessage(lResult, hWnd, message, wParam, lParam)) {
            return true;
        }
    }
    return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// CExtAnimationSite

CExtAnimationSite::CExtAnimationSite(bool bEnabled) : m_nAsFlags(bEnabled ? 0x01 : 0), m_hWndLastKnown(NULL)
{
    m_arrClients.SetSize(0, 10);
    m_mapClientTimers.InitHashTable(17);
    m_mapPeriodTimers.InitHashTable(17);
    InstallBridge(true);
}

CExtAnimationSite::~CExtAnimationSite()
{
    // The order matters: the derived part is already gone, so the pure window query must be
    // switched off before the calls below need the window. Removing the clients stops their timers
    // and clears their back pointers, without deleting them.
    BeginSiteDestruction();
    UninstallBridge();
    DoneAnimationSite();
    RemoveClients(0, -1, false);
    m_sink.m_pAS = NULL;
}

void CExtAnimationSite::BeginSiteDestruction()
{
    // Called while the owner part is gone: the pure window query may no
    // longer be called, the last window seen stands in for it.
    m_nAsFlags |= 0x02;
}

// Remembers the last window seen, so timers can still be killed in the destructor. In that phase
// the handle is tested first, because the window may be gone.
HWND CExtAnimationSite::SiteWindow() const
{
    if ((m_nAsFlags & 0x02) != 0)
        return (m_hWndLastKnown != NULL && ::IsWindow(m_hWndLastKnown)) ? m_hWndLastKnown : NULL;
    HWND hWnd = GetAnimationSiteWindow();
    if (hWnd != NULL)
        const_cast<CExtAnimationSite*>(this)->m_hWndLastKnown = hWnd;
    return hWnd;
}

void CExtAnimationSite::InstallBridge(bool bAddTail)
{
    CExtPmBridge::InstallBridge(bAddTail);
}

void CExtAnimationSite::UninstallBridge()
{
    CExtPmBridge::UninstallBridge();
}

HWND CExtAnimationSite::GetBridgeWindow() const
{
    return SiteWindow();
}

// The pictures were painted with the old theme. Stopping invalidates a running client's area, and
// with empty frames the next start has nothing old to fade from.
void CExtAnimationSite::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    for (int i = 0; i < (int)m_arrClients.GetSize(); ++i) {
        CExtAnimationClient* pClient = m_arrClients[i];
        StopClientAnimation(pClient);
        pClient->GetAnimationFrame(false).Empty();
        pClient->GetAnimationFrame(true).Empty();
    }
    CExtPmBridge::OnPaintManagerChanged(pPM);
}

void CExtAnimationSite::EnableAnimations(bool bEnable)
{
    if (bEnable)
        m_nAsFlags |= 0x01;
    else
        m_nAsFlags &= ~0x01;
}

bool CExtAnimationSite::IsAnimationSiteActive() const
{
    return AreAnimationsEnabled() && SiteWindow() != NULL;
}

int CExtAnimationSite::GetClientCount(bool bA, bool bB) const
{
    return (bA && bB) ? (int)m_arrClients.GetSize() : 0;
}

CExtAnimationClient* CExtAnimationSite::GetClientAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_arrClients.GetSize())
        return NULL;
    return m_arrClients[nIndex];
}

// An index equal to the size appends. Refusing a client already listed keeps it from being
// advanced twice at one timer message. The client's site pointer is left to the caller.
bool CExtAnimationSite::InsertClient(int nIndex, CExtAnimationClient* pClient)
{
    if (pClient == NULL || nIndex < 0 || nIndex > (int)m_arrClients.GetSize() || FindClient(pClient) >= 0)
        return false;
    m_arrClients.InsertAt(nIndex, pClient);
    return true;
}

int CExtAnimationSite::FindClient(const CExtAnimationClient* pClient) const
{
    if (pClient == NULL)
        return -1;
    for (int i = 0; i < (int)m_arrClients.GetSize(); ++i)
        if (m_arrClients[i] == pClient)
            return i;
    return -1;
}

// A negative count removes up to the end. The index stays put because RemoveAt closes the gap: of
// five clients, index 1 and count 2 remove the second and third and answer 2.
int CExtAnimationSite::RemoveClients(int nIndex, int nCount, bool bDelete)
{
    if (nIndex < 0 || nCount == 0 || nIndex >= (int)m_arrClients.GetSize())
        return 0;
    int nRemoved = 0;
    while ((nCount < 0 || nRemoved < nCount) && nIndex < (int)m_arrClients.GetSize()) {
        CExtAnimationClient* pClient = m_arrClients[nIndex];
        m_arrClients.RemoveAt(nIndex);
        // Has to come before the delete, as stopping still calls the client. The client's
        // destructor calls RemoveClient again, but finds itself no longer listed.
        StopClientAnimation(pClient);
        ++nRemoved;
        if (bDelete) {
            delete pClient;
        } else if (pClient->m_pAcAS == this) {
            // The client outlives its place here: it must not call back a site it left.
            pClient->m_pAcAS = NULL;
        }
    }
    return nRemoved;
}

bool CExtAnimationSite::RemoveClient(CExtAnimationClient* pClient, bool bDelete)
{
    int nIndex = FindClient(pClient);
    if (nIndex < 0)
        return false;
    return RemoveClients(nIndex, 1, bDelete) == 1;
}

UINT CExtAnimationSite::GetClientTimerId(const CExtAnimationClient* pClient) const
{
    WORD nId = 0;
    if (!m_mapClientTimers.Lookup(const_cast<CExtAnimationClient*>(pClient), nId))
        return 0;
    return nId;
}

// Gives the client a timer with its step time and starts it at step 0. Clients with the same time
// share a timer: two with 40 milliseconds use one id, and the second does not restart it.
bool CExtAnimationSite::SetupClientTimer(CExtAnimationClient* pClient, int nType)
{
    if (pClient == NULL)
        return false;
    // Before SetAnimationType, because stopping finishes the client with the type that was
    // running.
    StopClientAnimation(pClient);
    pClient->SetAnimationType(nType);
    HWND hWnd = SiteWindow();
    if (hWnd == NULL)
        return false;
    WORD nPeriod = (WORD)pClient->GetAnimationStepTime(nType);
    WORD nId = 0;
    if (!m_mapPeriodTimers.Lookup(nPeriod, nId)) {
        nId = 0;
        // Takes the first id of the range that no period uses. If none is free, the client is left
        // without a timer.
        for (UINT n = GetFirstTimerId(); n <= GetLastTimerId() && nId == 0; ++n) {
            bool bUsed = false;
            for (POSITION pos = m_mapPeriodTimers.GetStartPosition(); pos != NULL && !bUsed;) {
                WORD nKey, nValue;
                m_mapPeriodTimers.GetNextAssoc(pos, nKey, nValue);
                bUsed = nValue == (WORD)n;
            }
            if (!bUsed)
                nId = (WORD)n;
        }
        if (nId == 0)
            return false;
        m_mapPeriodTimers.SetAt(nPeriod, nId);
        ::SetTimer(hWnd, nId, nPeriod, NULL);
    }
    m_mapClientTimers.SetAt(pClient, nId);
    pClient->ResetAnimationStep(nType);
    return true;
}

void CExtAnimationSite::StopClientAnimation(CExtAnimationClient* pClient)
{
    WORD nId = 0;
    if (pClient == NULL || !m_mapClientTimers.Lookup(pClient, nId))
        return;
    // Removed before the search for sharers, or the client would find itself and the timer would
    // not be killed.
    m_mapClientTimers.RemoveKey(pClient);
    RECT rc;
    pClient->GetAnimationRect(&rc);
    bool bShared = false;
    // If two clients use timer 3, stopping one keeps the timer and stopping the other kills it.
    for (POSITION pos = m_mapClientTimers.GetStartPosition(); pos != NULL && !bShared;) {
        CExtAnimationClient* pOther;
        WORD nOtherId;
        m_mapClientTimers.GetNextAssoc(pos, pOther, nOtherId);
        bShared = nOtherId == nId;
    }
    HWND hWnd = SiteWindow();
    bool bKilled = false;
    if (!bShared) {
        // The period entry that owns this timer goes (looked up by id, so a
        // step time changed meanwhile cannot leave a dead entry behind).
        for (POSITION pos = m_mapPeriodTimers.GetStartPosition(); pos != NULL;) {
            WORD nPeriod, nPeriodId;
            m_mapPeriodTimers.GetNextAssoc(pos, nPeriod, nPeriodId);
            if (nPeriodId == nId) {
                m_mapPeriodTimers.RemoveKey(nPeriod);
                break;
            }
        }
        if (hWnd != NULL) {
            ::KillTimer(hWnd, nId);
            bKilled = true;
        }
    }
    if (hWnd != NULL)
        ::InvalidateRect(hWnd, &rc, TRUE);
    // At the end step the client is no longer in progress, so the repaint asked for above shows
    // the final look without a blend.
    pClient->FinishAnimation(pClient->GetAnimationType());
    if (bKilled)
        OnAnimationTimerStopped(nId);
}

bool CExtAnimationSite::OnHookAnimationMessage(LRESULT& lResult, HWND hWnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_TIMER || hWnd != SiteWindow())
        return false;
    if (!OnAnimationTimer((UINT)wParam))
        return false;
    lResult = 0;
    return true;
}

bool CExtAnimationSite::IsAnimationTimerId(UINT nTimerId) const
{
    for (POSITION pos = m_mapPeriodTimers.GetStartPosition(); pos != NULL;) {
        WORD nPeriod, nId;
        m_mapPeriodTimers.GetNextAssoc(pos, nPeriod, nId);
        if (nId == nTimerId)
            return true;
    }
    return false;
}

bool CExtAnimationSite::OnAnimationTimer(UINT nTimerId)
{
    if (SiteWindow() == NULL || !IsAnimationTimerId(nTimerId))
        return false;
    int nInvalidated = 0;
    // Backwards, as stopping a client calls out and the list may shrink meanwhile; the test of the
    // index covers the loss of several at once.
    for (int i = (int)m_arrClients.GetSize() - 1; i >= 0; --i) {
        if (i >= (int)m_arrClients.GetSize())
            continue;
        CExtAnimationClient* pClient = m_arrClients[i];
        WORD nId = 0;
        if (!m_mapClientTimers.Lookup(pClient, nId))
            continue;
        int nType = pClient->GetAnimationType();
        // Tested before the id, so clients that were disabled or emptied are stopped at whichever
        // animation timer comes first.
        if (!pClient->IsAnimationInProgress(nType)) {
            StopClientAnimation(pClient);
            continue;
        }
        if (nId != nTimerId)
            continue;
        // With 4 steps the first three messages repaint at 1, 2 and 3, and the fourth reaches 4
        // and stops the client.
        pClient->SetAnimationStep(pClient->GetAnimationStep() + 1);
        // The counter lets eleven clients repaint in one message; further ones are stopped and
        // jump to their end.
        if (pClient->IsAnimationInProgress(nType) && nInvalidated <= 10) {
            pClient->InvalidateClientArea();
            ++nInvalidated;
        } else {
            StopClientAnimation(pClient);
        }
    }
    return true;
}

bool CExtAnimationSite::InitAnimationSite(bool bHookWindow)
{
    m_sink.Detach();
    if (SiteWindow() == NULL)
        return false;
    m_sink.m_pAS = this;
    m_sink.Attach(bHookWindow);
    return m_sink.IsHookedWindow(SiteWindow());
}

void CExtAnimationSite::DoneAnimationSite()
{
    m_sink.Detach();
}

bool CExtAnimationSite::StartClientAnimation(CExtAnimationClient* pClient, int nType)
{
    return SetupClientTimer(pClient, nType);
}

// Moves animations on without a return to the thread's main loop: timer and mouse messages are
// dispatched here, and their handlers run inside this call. Painting is pumped only if something
// was dispatched.
void CExtAnimationSite::PumpAnimationMessages()
{
    if (!AreAnimationsEnabled())
        return;
    HWND hWnd = SiteWindow();
    if (hWnd == NULL)
        return;
    int nCount = DispatchPending(hWnd, WM_TIMER, WM_TIMER);
    nCount += DispatchPending(hWnd, WM_MOUSEFIRST, 0x209);
    if (nCount == 0)
        return;
    PumpWindowPaintMessages(NULL, true, true, true);
}

/////////////////////////////////////////////////////////////////////////////
// CExtAnimationSingleton

CExtAnimationSingleton::CExtAnimationSingleton(bool bEnabled, int nStep, int nStepCount, int nStepTime,
                                               const RECT* pRect)
    : CExtAnimationSite(bEnabled), CExtAnimationClient(NULL, bEnabled, false, nStep, nStepCount, nStepTime, pRect)
{
    // The client part starts without a site and is linked here, when both bases are complete and
    // can be called.
    SetAnimationSite(this);
}

CExtAnimationSingleton::~CExtAnimationSingleton()
{
    // Unlinks the client while both bases still exist. The window query is switched off first, as
    // removal may kill a timer, and afterwards the client's destructor finds no site to call.
    BeginSiteDestruction();
    CExtAnimationSite::RemoveClient(this, false);
}

void CExtAnimationSingleton::ResetAnimationToClientRect()
{
    // First, while the old rectangle still holds, so that the area being left is invalidated.
    // Without a window the rectangle becomes empty and the client cannot count as in progress.
    StopClientAnimation(this);
    GetAnimationFrame(false).Empty();
    GetAnimationFrame(true).Empty();
    RECT rc = {0, 0, 0, 0};
    HWND hWnd = GetAnimationSiteWindow();
    if (hWnd != NULL)
        ::GetClientRect(hWnd, &rc);
    SetAnimationRect(&rc);
}
