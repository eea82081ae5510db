// The saved arrangement of a frame's bars (CDockState).
#include <afxwin.h>
#include <afxext.h>

// Carries the arrangement of a frame's control bars between the live windows and the application's
// profile. Saving goes from GetDockState, which makes one CControlBarInfo per bar, to SaveState,
// which writes a section per bar and a summary with the count. Loading runs LoadState and then
// SetDockState, which docks, floats and shows the bars again. The CDockState owns the info objects
// it lists and deletes them in Clear. Bars are matched by control ID alone, so a bar must keep its
// ID from one run to the next to be found.
IMPLEMENT_DYNAMIC(CDockState, CObject)

CDockState::CDockState() : m_sizeScreen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN))
{}

CDockState::~CDockState()
{
    Clear();
}

void CDockState::Clear()
{
    // The array holds plain pointers, so each info object has to be deleted before the entries are
    // dropped.
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

void CDockState::SaveState(LPCTSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    CString strSection;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
        strSection.Format("%s-Bar%d", lpszProfileName, (int)i);
        // A null entry name deletes the whole section. Otherwise a "Bars" entry left by a dock bar
        // that had this number before would make LoadState take another bar for a dock bar.
        pApp->WriteProfileString((LPCTSTR)strSection, nullptr, nullptr); // no stale entries
        pApp->WriteProfileInt((LPCTSTR)strSection, "BarID", (int)pInfo->m_nBarID);
        pApp->WriteProfileInt((LPCTSTR)strSection, "Visible", pInfo->m_bVisible ? 1 : 0);
        pApp->WriteProfileInt((LPCTSTR)strSection, "Horz", pInfo->m_bHorz ? 1 : 0);
        pApp->WriteProfileInt((LPCTSTR)strSection, "Floating", pInfo->m_bFloating ? 1 : 0);
        pApp->WriteProfileInt((LPCTSTR)strSection, "XPos", pInfo->m_pointPos.x);
        pApp->WriteProfileInt((LPCTSTR)strSection, "YPos", pInfo->m_pointPos.y);
        if (pInfo->m_bDockBar) {
            pApp->WriteProfileInt((LPCTSTR)strSection, "Bars", (int)pInfo->m_arrBarID.GetSize());
            for (INT_PTR j = 0; j < pInfo->m_arrBarID.GetSize(); ++j) {
                CString strEntry;
                strEntry.Format("Bar#%d", (int)j);
                pApp->WriteProfileInt((LPCTSTR)strSection, (LPCTSTR)strEntry, (int)pInfo->m_arrBarID[j]);
            }
        }
    }
    // The count limits what LoadState reads, so sections with higher numbers left from a longer
    // list are not read.
    strSection.Format("%s-Summary", lpszProfileName);
    pApp->WriteProfileInt((LPCTSTR)strSection, "Bars", (int)m_arrBarInfo.GetSize());
    pApp->WriteProfileInt((LPCTSTR)strSection, "ScreenCX", m_sizeScreen.cx);
    pApp->WriteProfileInt((LPCTSTR)strSection, "ScreenCY", m_sizeScreen.cy);
}

void CDockState::LoadState(LPCTSTR lpszProfileName)
{
    Clear();
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    CString strSection;
    strSection.Format("%s-Summary", lpszProfileName);
    int nBars = (int)pApp->GetProfileInt((LPCTSTR)strSection, "Bars", 0);
    if (nBars < 0 || nBars > 256)
        nBars = 0; // not written by SaveState
    m_sizeScreen.cx = (int)pApp->GetProfileInt((LPCTSTR)strSection, "ScreenCX", ::GetSystemMetrics(SM_CXSCREEN));
    m_sizeScreen.cy = (int)pApp->GetProfileInt((LPCTSTR)strSection, "ScreenCY", ::GetSystemMetrics(SM_CYSCREEN));
    for (int i = 0; i < nBars; ++i) {
        strSection.Format("%s-Bar%d", lpszProfileName, i);
        UINT nID = pApp->GetProfileInt((LPCTSTR)strSection, "BarID", 0);
        // A missing section reads as ID 0 and is skipped, as is an ID above 16 bits; the remaining
        // bars still load.
        if (nID == 0 || nID > 0xFFFF)
            continue;
        auto* pInfo = new CControlBarInfo;
        pInfo->m_nBarID = nID;
        pInfo->m_bVisible = pApp->GetProfileInt((LPCTSTR)strSection, "Visible", 1) != 0;
        pInfo->m_bHorz = pApp->GetProfileInt((LPCTSTR)strSection, "Horz", 1) != 0;
        pInfo->m_bFloating = pApp->GetProfileInt((LPCTSTR)strSection, "Floating", 0) != 0;
        pInfo->m_pointPos.x = (int)pApp->GetProfileInt((LPCTSTR)strSection, "XPos", (UINT)-1);
        pInfo->m_pointPos.y = (int)pApp->GetProfileInt((LPCTSTR)strSection, "YPos", (UINT)-1);
        // The default of -1 marks a bar that is not a dock bar, while 0 is a dock bar with nothing
        // docked.
        int nDocked = (int)pApp->GetProfileInt((LPCTSTR)strSection, "Bars", (UINT)-1);
        pInfo->m_bDockBar = nDocked >= 0 && nDocked <= 256;
        for (int j = 0; pInfo->m_bDockBar && j < nDocked; ++j) {
            CString strEntry;
            strEntry.Format("Bar#%d", j);
            UINT nBarID = pApp->GetProfileInt((LPCTSTR)strSection, (LPCTSTR)strEntry, 0);
            // An ID out of range becomes 0, which SetDockState takes as a row break, so the
            // entries after it are still used.
            pInfo->m_arrBarID.Add(nBarID <= 0xFFFF ? nBarID : 0);
        }
        m_arrBarInfo.Add(pInfo);
    }
}

/////////////////////////////////////////////////////////////////////////////
// The frame's side

void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        auto* pInfo = new CControlBarInfo;
        pInfo->m_nBarID = (UINT)pBar->GetDlgCtrlID();
        pInfo->m_bVisible = pBar->IsVisible();
        pInfo->m_bFloating = pBar->IsFloating();
        pInfo->m_bHorz = (pBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        pInfo->m_bDockBar = pBar->IsKindOf(RUNTIME_CLASS(CDockBar));
        if (pInfo->m_bFloating) {
            // Where its floating frame is.
            RECT rc;
            ::GetWindowRect(pBar->GetParentOwner()->GetSafeHwnd(), &rc);
            pInfo->m_pointPos = CPoint(rc.left, rc.top);
        }
        if (pInfo->m_bDockBar) {
            auto* pDock = static_cast<CDockBar*>(pBar);
            // Entry 0 is skipped because SetDockState starts with a new row anyway. Further on, an
            // entry without a bar is written as 0 and marks a row break.
            for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); ++i) {
                // Places kept for floating bars are not saved: the bar is
                // saved as floating.
                if (CDockBar::IsPlaceHolder(pDock->m_arrBars[i]))
                    continue;
                CControlBar* p = pDock->GetDockedBar(i);
                pInfo->m_arrBarID.Add(p != nullptr ? (DWORD)p->GetDlgCtrlID() : 0);
            }
        }
        state.m_arrBarInfo.Add(pInfo);
    }
}

void CFrameWnd::SetDockState(const CDockState& state)
{
    // Docked bars, side by side and row by row as saved.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (!pInfo->m_bDockBar)
            continue;
        CControlBar* pBar = GetControlBar(pInfo->m_nBarID);
        if (pBar == nullptr || !pBar->IsKindOf(RUNTIME_CLASS(CDockBar)))
            continue;
        // Example: the IDs 5, 6, 0, 7 dock 5 in a new row, 6 beside it in that row, and 7 in a
        // second row, since the 0 has set bNewRow again.
        BOOL bNewRow = TRUE;
        for (INT_PTR j = 0; j < pInfo->m_arrBarID.GetSize(); ++j) {
            UINT nBarID = pInfo->m_arrBarID[j];
            if (nBarID == 0) {
                bNewRow = TRUE;
                continue;
            }
            CControlBar* pDocked = GetControlBar(nBarID);
            if (pDocked == nullptr || pDocked == pBar || pDocked->IsKindOf(RUNTIME_CLASS(CDockBar)))
                continue; // a bar this program no longer has
            auto* pDock = static_cast<CDockBar*>(pBar);
            if (bNewRow)
                pDock->DockControlBar(pDocked);
            else
                pDock->DockControlBarInLastRow(pDocked);
            // Cleared only after a bar was really docked, so when the first bar of a row is
            // missing the next one opens the row.
            bNewRow = FALSE;
        }
    }
    // Floating bars, then visibility.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        CControlBar* pBar = GetControlBar(pInfo->m_nBarID);
        if (pBar == nullptr || pInfo->m_bDockBar)
            continue;
        if (pInfo->m_bFloating && pBar->m_dwDockStyle != 0) {
            CPoint pt = pInfo->m_pointPos;
            // A position off a smaller screen is brought back onto it.
            int cxScreen = ::GetSystemMetrics(SM_CXSCREEN), cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
            // On a screen 1920 wide an x of 1900 is kept and 1901 becomes 0, so a strip of at
            // least 20 pixels stays in reach.
            if (pt.x < 0 || pt.x > cxScreen - 20)
                pt.x = 0;
            if (pt.y < 0 || pt.y > cyScreen - 20)
                pt.y = 0;
            // The side stands for the orientation: top gives a horizontal floating bar, left a
            // vertical one.
            FloatControlBar(pBar, pt, pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
        }
        // The last argument puts off the layout, so one DelayRecalcLayout after the loop serves
        // all the bars.
        ShowControlBar(pBar, pInfo->m_bVisible, TRUE);
    }
    DelayRecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CDockState state;
    state.LoadState(lpszProfileName);
    SetDockState(state);
}
