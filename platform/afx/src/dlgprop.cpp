// Property sheets and pages.
#include <afxdlgs.h>

#ifndef ID_HELP
// Used when the included headers do not define it; OnNotify sends it as a command for PSN_HELP.
#define ID_HELP 0xE146 // the framework's help command
#endif

/////////////////////////////////////////////////////////////////////////////
// Page creation: the system creates the page dialogs; each is attached to its
// CPropertyPage through the creation hook, so its messages reach its map.

UINT CALLBACK AfxPropPageCallback(HWND, UINT message, LPPROPSHEETPAGE pPropPage)
{
    switch (message) {
    // The answer decides whether the page is made: TRUE lets the system go on, 0 stops it.
    // Exceptions end here because they must not travel through the system code that made this
    // call.
    case PSPCB_CREATE:
        try {
            auto* pPage = reinterpret_cast<CPropertyPage*>(pPropPage->lParam);
            AFX_THREAD_STATE* pState = AfxGetThreadState();
            // The page dialog is the next window made on this thread.
            if (pPage != nullptr && pPage->m_hWnd == nullptr && pState->m_pWndInit == nullptr)
                AfxHookWindowCreate(pPage);
        } catch (CException* e) {
            e->Delete();
            return 0;
        } catch (...) {
            return 0;
        }
        return TRUE;
    case PSPCB_RELEASE:
        // A page whose dialog was never made leaves no hook behind for the thread's next window.
        AfxUnhookWindowCreate();
        return 0;
    default:
        return 0;
    }
}

namespace {

// The dialog procedure of the pages: AfxDlgProc, which also attaches a page
// whose creation the hook did not see.
INT_PTR CALLBACK PropPageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs when the creation hook missed the page. The attaching has to happen before AfxDlgProc
    // is called, so that the page object already receives this WM_INITDIALOG.
    if (message == WM_INITDIALOG && CWnd::FromHandlePermanent(hWnd) == nullptr) {
        auto* psp = reinterpret_cast<LPPROPSHEETPAGE>(lParam);
        // The callback address shows that CommonConstruct filled the structure, which makes lParam
        // a CPropertyPage. Pages built any other way are passed on as they are.
        if (psp != nullptr && psp->pfnCallback == AfxPropPageCallback) {
            auto* pPage = reinterpret_cast<CPropertyPage*>(psp->lParam);
            AFX_THREAD_STATE* pState = AfxGetThreadState();
            // The page is no longer waiting for a window. Left set, the hook would attach it to
            // the next window this thread makes.
            if (pState->m_pWndInit == pPage)
                pState->m_pWndInit = nullptr;
            if (pPage->m_hWnd == nullptr)
                pPage->SubclassWindow(hWnd);
        }
    }
    return AfxDlgProc(hWnd, message, wParam, lParam);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CPropertyPage

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage()
{
    CommonConstruct(nullptr, 0);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD)
{
    CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption, DWORD)
{
    CommonConstruct(lpszTemplateName, nIDCaption);
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    CommonConstruct(lpszTemplateName, nIDCaption);
}

// Shared by the constructors and both Construct methods. It fills m_psp, the description from
// which the sheet later creates the page; BuildPropPageArray and AddPage copy it.
void CPropertyPage::CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    memset(&m_psp, 0, sizeof(m_psp));
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_USECALLBACK;
    m_psp.pszTemplate = lpszTemplateName;
    m_psp.pfnDlgProc = PropPageDlgProc;
    m_psp.pfnCallback = AfxPropPageCallback;
    // This is how the callback and the dialog procedure find the object again, so the page must
    // stay at the same address while a sheet uses it.
    m_psp.lParam = (LPARAM)this;
    // The template may live in a resource module other than the program's own, so the module that
    // holds it is looked up.
    if (lpszTemplateName != nullptr)
        m_psp.hInstance = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    m_lpszTemplateName = lpszTemplateName;
    // A template given by number also supplies the help ID; a template given by name leaves that
    // ID alone.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    // With no caption ID, or no such string, PSP_USETITLE stays off and the system takes the title
    // from the dialog template.
    if (nIDCaption != 0 && m_strCaption.LoadString(nIDCaption)) {
        // pszTitle points into m_strCaption. Code that changes the caption later must set this
        // pointer again.
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    m_bFirstSetActive = TRUE;
}

CPropertyPage::~CPropertyPage()
{}

// Looks only among windows that have a lasting object, so the cast is made on a real
// CPropertySheet. Returns null when the parent is something else.
CPropertySheet* CPropertyPage::GetParentSheet() const
{
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
        return static_cast<CPropertySheet*>(pParent);
    return nullptr;
}

// Tells the sheet that changes were made which Cancel cannot take back; the system then disables
// Cancel and renames OK to Close.
void CPropertyPage::CancelToClose()
{
    ::SendMessage(::GetParent(m_hWnd), PSM_CANCELTOCLOSE, 0, 0);
}

// Marks this page as changed or unchanged. The sheet keeps Apply enabled while at least one page
// is marked.
void CPropertyPage::SetModified(BOOL bChanged)
{
    HWND hWndSheet = ::GetParent(m_hWnd);
    if (hWndSheet == nullptr)
        return;
    ::SendMessage(hWndSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

// The sheet forwards the message to its pages in turn and stops at the first nonzero answer, which
// is returned here.
LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(::GetParent(m_hWnd), PSM_QUERYSIBLINGS, wParam, lParam);
}

// Later activations reload the controls from the members, so a page shows values that another page
// has changed meanwhile. Returning FALSE refuses the activation; OnNotify reports it as -1.
BOOL CPropertyPage::OnSetActive()
{
    // OnInitDialog has filled the controls for the first activation.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// Moves the controls into the members and checks them. When that fails, OnNotify reports a nonzero
// result and the page stays active.
BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

// The members are already filled: the system sends PSN_KILLACTIVE to the active page before
// PSN_APPLY. OnOK is therefore the place for a derived page to act on its data. Returning FALSE
// keeps the sheet open.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

// Reached through PSN_RESET when the user cancels; a derived page can undo its work in OnCancel.
void CPropertyPage::OnReset()
{
    OnCancel();
}

void CPropertyPage::OnOK()
{
    // The sheet ends; a page does not end a dialog of its own.
}

// Does nothing, as with OnOK: CDialog's version would end a dialog, and the page is not one that
// was started by itself.
void CPropertyPage::OnCancel()
{}

// TRUE permits the cancel. OnNotify inverts the value, because the system reads a nonzero answer
// as a refusal.
BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

// OnNotify passes this value on unchanged: 0 moves to the neighbouring page, -1 stays, and the
// resource ID of a page jumps to that page. OnWizardNext follows the same rule.
LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    // The system sends no PSN_KILLACTIVE before finishing: keep the last page's data.
    return UpdateData(TRUE);
}

// Turns the sheet's PSN_ notifications into calls of the virtual methods above and translates
// their answers. The codes are unsigned and count down from PSN_FIRST, so those greater than
// PSN_FIRST or less than PSN_LAST belong to others and go to CDialog.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // Only the sheet's notifications to this page.
    if (pNMHDR == nullptr || pNMHDR->code > PSN_FIRST || pNMHDR->code < PSN_LAST)
        return CDialog::OnNotify(wParam, lParam, pResult);

    LRESULT lResult = 0;
    switch (pNMHDR->code) {
        // The handlers say TRUE for "go on", while the system mostly expects 0 for that, hence the
        // inversions. Back and Next already use the system's values.
        case PSN_SETACTIVE: lResult = OnSetActive() ? 0 : -1; break;
        case PSN_KILLACTIVE: lResult = !OnKillActive(); break;
        // PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open and leaves the current page in front.
        case PSN_APPLY: lResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; break;
        case PSN_RESET: OnReset(); break;
        case PSN_QUERYCANCEL: lResult = !OnQueryCancel(); break;
        case PSN_WIZNEXT: lResult = OnWizardNext(); break;
        case PSN_WIZBACK: lResult = OnWizardBack(); break;
        case PSN_WIZFINISH: lResult = !OnWizardFinish(); break;
        case PSN_HELP: ::SendMessage(m_hWnd, WM_COMMAND, ID_HELP, 0); break;
        default: return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // How the sheet ends is the result of its DoModal.
    if (CPropertySheet* pSheet = GetParentSheet()) {
        // Only an accepted step is recorded. The Apply button sends PSN_APPLY too, so IDOK may be
        // stored while the sheet stays open; a later PSN_RESET replaces it with IDCANCEL.
        if (pNMHDR->code == PSN_APPLY && lResult == PSNRET_NOERROR)
            pSheet->m_nModalResult = IDOK;
        else if (pNMHDR->code == PSN_WIZFINISH && lResult == 0)
            pSheet->m_nModalResult = ID_WIZFINISH;
        else if (pNMHDR->code == PSN_RESET)
            pSheet->m_nModalResult = IDCANCEL;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    // The dialog manager of the page also reads the result from here.
    ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, lResult);
    // TRUE marks the notification as handled, which is what makes the dialog manager use the value
    // stored in DWLP_MSGRESULT.
    return TRUE;
}

// Calls CWnd's version and so passes over CDialog's own key handling; otherwise page and sheet
// could both act on the same key.
BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // The sheet handles the dialog keys for all pages.
    return CWnd::PreTranslateMessage(pMsg);
}

/////////////////////////////////////////////////////////////////////////////
// CPropertySheet

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// Head of an extended dialog template.
struct DlgTemplateExHead
{
    // These fields overlay a template in memory, so their order and sizes must stay exactly as
    // they are.
    WORD dlgVer;
    WORD signature; // 0xFFFF
    DWORD helpID;
    DWORD exStyle;
    DWORD style;
};

} // namespace

// At PSCB_PRECREATE lParam is the dialog template of the sheet, still in memory and writable. A
// sheet opened with Create gets its own styles written into it; a modal sheet keeps the system's.
int CALLBACK AfxPropSheetCallback(HWND, UINT message, LPARAM lParam)
{
    if (message == PSCB_PRECREATE) {
        // The sheet being created is the window of the creation hook.
        CWnd* pWnd = AfxGetThreadState()->m_pWndInit;
        // The waiting window can be of another class, so the type is tested before the cast.
        if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
            return 0;
        auto* pSheet = static_cast<CPropertySheet*>(pWnd);
        // DoModal sets m_bModeless to FALSE and the style to -1, so its sheets leave here with the
        // template untouched.
        if (!pSheet->m_bModeless || pSheet->m_dwCreateStyle == (DWORD)-1)
            return 0;
        // The template's style is replaced by the one given to Create.
        auto* pTemplate = reinterpret_cast<DLGTEMPLATE*>(lParam);
        DWORD* pStyle;
        DWORD* pExStyle;
        auto* pHeadEx = reinterpret_cast<DlgTemplateExHead*>(pTemplate);
        // Tells the two template forms apart. In the extended form the second WORD is 0xFFFF; in
        // the plain form the upper half of the style is in that place. The style fields sit at
        // different offsets in the two.
        if (pHeadEx->signature == 0xFFFF) {
            pStyle = &pHeadEx->style;
            pExStyle = &pHeadEx->exStyle;
        } else {
            pStyle = &pTemplate->style;
            pExStyle = &pTemplate->dwExtendedStyle;
        }
        // These bits describe the template itself and must survive. DS_SETFONT, for one, says that
        // font data follows in the template; without it the system would misread what comes next.
        DWORD dwKeep = *pStyle & (DS_SETFONT | DS_3DLOOK | DS_CONTROL | DS_MODALFRAME);
        *pStyle = pSheet->m_dwCreateStyle | dwKeep;
        *pExStyle = pSheet->m_dwCreateExStyle;
    }
    return 0;
}

// Brings a new sheet to its starting state without a window or pages. The style value -1 means
// that no style was given.
void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    memset(&m_psh, 0, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    // PSH_PROPSHEETPAGE says that the pages come as an array of structures rather than handles;
    // PSH_USECALLBACK makes the system call AfxPropSheetCallback.
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    m_psh.pfnCallback = AfxPropSheetCallback;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
    m_bModeless = FALSE;
    m_dwCreateStyle = (DWORD)-1;
    m_dwCreateExStyle = 0;
    m_pPageArray = nullptr;
}

CPropertySheet::CPropertySheet()
{
    CommonConstruct(nullptr, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption.LoadString(nIDCaption);
    // The structure points into m_strCaption, so the two must be changed together, as SetTitle
    // does.
    m_psh.pszCaption = m_strCaption;
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption;
    m_psh.pszCaption = m_strCaption;
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption.LoadString(nIDCaption);
    m_psh.pszCaption = m_strCaption;
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption;
    m_psh.pszCaption = m_strCaption;
}

// The window goes before the page array. In a destructor virtual calls no longer reach a derived
// class, so a class with its own cleanup for the window should destroy it earlier.
CPropertySheet::~CPropertySheet()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete[] m_pPageArray;
}

// Rebuilds the array the system reads, from the pages added so far; Create and DoModal call it
// just before PropertySheet. The entries are copies of m_psp, but their strings still belong to
// the page objects, so the pages must outlive the call.
void CPropertySheet::BuildPropPageArray()
{
    delete[] m_pPageArray;
    m_pPageArray = nullptr;
    int nPages = (int)m_pages.GetSize();
    if (nPages > 0) {
        m_pPageArray = new PROPSHEETPAGE[nPages];
        for (int i = 0; i < nPages; i++) {
            auto* pPage = static_cast<CPropertyPage*>(m_pages[i]);
            m_pPageArray[i] = pPage->m_psp;
            PROPSHEETPAGE& psp = m_pPageArray[i];
            psp.dwSize = sizeof(PROPSHEETPAGE);
            // Titles of the pages of a wizard with header (PSH_WIZARD97).
            if (!pPage->m_strHeaderTitle.IsEmpty()) {
                // Set on the copy only: m_psp of the page keeps its flags, and changed header
                // titles are picked up at the next build.
                psp.pszHeaderTitle = pPage->m_strHeaderTitle;
                psp.dwFlags |= PSP_USEHEADERTITLE;
            }
            if (!pPage->m_strHeaderSubTitle.IsEmpty()) {
                psp.pszHeaderSubTitle = pPage->m_strHeaderSubTitle;
                psp.dwFlags |= PSP_USEHEADERSUBTITLE;
            }
        }
    }
    m_psh.ppsp = m_pPageArray;
    m_psh.nPages = (UINT)nPages;
    m_psh.dwFlags |= PSH_PROPSHEETPAGE;
}

// With a window the tab control is asked, since it shows what the sheet really contains; otherwise
// the list of added pages is counted.
int CPropertySheet::GetPageCount() const
{
    if (m_hWnd == nullptr)
        return (int)m_pages.GetSize();
    CTabCtrl* pTab = GetTabControl();
    return pTab != nullptr ? pTab->GetItemCount() : (int)m_pages.GetSize();
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return nullptr;
    return static_cast<CPropertyPage*>(m_pages[nPage]);
}

// Returns -1 for a page that is not in this sheet; RemovePage and SetActivePage rely on that.
int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < m_pages.GetSize(); i++) {
        if (m_pages[i] == pPage)
            return i;
    }
    return -1;
}

// Before the window exists this is the page it will start with. With a window it is the current
// page, or -1 when the sheet has none left after OK or Cancel.
int CPropertySheet::GetActiveIndex() const
{
    if (m_hWnd == nullptr)
        return (int)m_psh.nStartPage;
    HWND hWndPage = (HWND)::SendMessage(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
    if (hWndPage == nullptr)
        return -1;
    return (int)::SendMessage(m_hWnd, PSM_HWNDTOINDEX, (WPARAM)hWndPage, 0);
}

// Finds the page object through its window handle. Null is returned when the current page has no
// CPropertyPage attached.
CPropertyPage* CPropertySheet::GetActivePage() const
{
    if (m_hWnd == nullptr)
        return GetPage((int)m_psh.nStartPage);
    HWND hWndPage = (HWND)::SendMessage(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
    CWnd* pWnd = CWnd::FromHandlePermanent(hWndPage);
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CPropertyPage)))
        return static_cast<CPropertyPage*>(pWnd);
    return nullptr;
}

// Without a window the index is stored as the start page and takes effect when the sheet is
// created. With one, the current page may refuse to be left, and the result then tells of it.
BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return FALSE;
    if (m_hWnd == nullptr) {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)::SendMessage(m_hWnd, PSM_SETCURSEL, (WPARAM)nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    // An unknown page gives -1, which the other overload refuses with FALSE.
    return SetActivePage(GetPageIndex(pPage));
}

// The sheet stores the pointer and does not take ownership: nothing here deletes a page, and the
// page must live as long as the sheet uses it.
void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    ASSERT(pPage != nullptr);
    m_pages.Add(pPage);
    if (m_hWnd != nullptr) {
        // A sheet that exists takes the page at once.
        PROPSHEETPAGE psp = pPage->m_psp;
        psp.dwSize = sizeof(psp);
        HPROPSHEETPAGE hPage = ::CreatePropertySheetPage(&psp);
        // Once the message succeeds the handle belongs to the sheet. On failure it is destroyed
        // here and the page taken off the list again, so list and window still agree when the
        // exception leaves.
        if (hPage == nullptr || !::SendMessage(m_hWnd, PSM_ADDPAGE, 0, (LPARAM)hPage)) {
            if (hPage != nullptr)
                ::DestroyPropertySheetPage(hPage);
            m_pages.RemoveAt(m_pages.GetSize() - 1);
            AfxThrowMemoryException();
        }
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    if (nPage >= 0)
        RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return;
    // The window is told first, while nPage still means the same page in the tabs and in m_pages.
    // The page object itself is not deleted.
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, PSM_REMOVEPAGE, (WPARAM)nPage, 0);
    m_pages.RemoveAt(nPage);
}

// Works before and after creation: the structure is kept for a sheet still to be made, and an
// existing window gets the message. Of nStyle only the PSH_PROPTITLE bit is stored, so no other
// sheet flag can be changed through it.
void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText;
    m_psh.pszCaption = m_strCaption;
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, PSM_SETTITLE, nStyle, (LPARAM)lpszText);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // FromHandle may return a temporary object, so use the pointer at once and do not keep it.
    return (CTabCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, PSM_GETTABCONTROL, 0, 0));
}

// Has an effect only while the window exists, so a wizard page usually calls it from OnSetActive.
void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, PSM_SETWIZBUTTONS, 0, dwFlags);
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText)
{
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, PSM_SETFINISHTEXT, 0, (LPARAM)lpszText);
}

// nButton is one of the PSBTN_ values. TRUE means that the message was sent, not that the button's
// action succeeded.
BOOL CPropertySheet::PressButton(int nButton)
{
    if (m_hWnd == nullptr)
        return FALSE;
    ::SendMessage(m_hWnd, PSM_PRESSBUTTON, (WPARAM)nButton, 0);
    return TRUE;
}

// For a modal sheet it only stops the loop, and DoModal then hides and destroys the window. A
// modeless sheet has no loop waiting and is destroyed here.
void CPropertySheet::EndDialog(int nEndID)
{
    EndModalLoop(nEndID);
    if (m_bModeless)
        DestroyWindow();
}

// Asked by the modal loop. The system does not destroy a modeless sheet after OK or Cancel but
// leaves it without a current page, and that is the sign to stop. By then OnNotify has stored the
// result.
BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal())
        return FALSE;
    // OK, Cancel or Finish leave the sheet without a current page.
    if (::SendMessage(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) == 0)
        return FALSE;
    return TRUE;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    // This must run first: OnInitDialog may use the tabs and the first page, which do not exist
    // before it.
    LRESULT lResult = Default(); // the system sets up the tabs and the first page
    OnInitDialog();
    // The system's answer is returned, so the value OnInitDialog gives has no effect on the focus.
    return lResult;
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Only keyboard and mouse messages are offered to the sheet; others skip the extra message and
    // are dispatched as usual.
    bool bInput = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
                  || (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    // Tab, Ctrl+Tab, Return, Escape and mnemonics of the sheet and its pages.
    return bInput && ::SendMessage(m_hWnd, PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
}

// Opens the sheet modeless and returns at once. It needs at least one page, and fails if a window
// already exists.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    ASSERT(m_hWnd == nullptr);
    if (m_hWnd != nullptr || m_pages.GetSize() == 0)
        return FALSE;
    if (dwStyle == (DWORD)-1)
        dwStyle =
            DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    // Read by AfxPropSheetCallback while PropertySheet runs, so these three members must be set
    // before that call.
    m_dwCreateStyle = dwStyle;
    m_dwCreateExStyle = dwExStyle;
    m_bModeless = TRUE;
    if (pParentWnd == nullptr)
        pParentWnd = m_pParentWnd;
    m_psh.hwndParent = pParentWnd->GetSafeHwnd();
    m_psh.dwFlags |= PSH_MODELESS;
    BuildPropPageArray();

    // The next window made on this thread is attached to this object, so the hook is set
    // immediately before PropertySheet and removed right after.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheet(&m_psh);
    if (!AfxUnhookWindowCreate()) {
        // No window was attached, so no WM_NCDESTROY will lead here. A class that deletes itself
        // in PostNcDestroy gets its chance now, and nothing of the object is used afterwards.
        PostNcDestroy();
        return FALSE;
    }
    // PropertySheet reports failure as -1 as well as null.
    if (hWnd == nullptr || hWnd == (HWND)-1)
        return FALSE;
    return m_hWnd == hWnd;
}

// Disables the owner, creates the sheet as a modeless one, runs this object's own loop, then hides
// the sheet and gives the owner back. Returns IDOK, ID_WIZFINISH, IDCANCEL or the code given to
// EndDialog, and -1 when no sheet could be shown.
INT_PTR CPropertySheet::DoModal()
{
    ASSERT(m_hWnd == nullptr);
    if (m_hWnd != nullptr || m_pages.GetSize() == 0)
        return -1; // a sheet needs at least one page

    // Owner as for dialogs: the parent's top-level window, else the main window.
    HWND hWndParent = m_pParentWnd->GetSafeHwnd();
    if (hWndParent == nullptr)
        hWndParent = AfxGetMainWnd()->GetSafeHwnd();
    while (hWndParent != nullptr && (::GetWindowLongPtr(hWndParent, GWL_STYLE) & WS_CHILD))
        hWndParent = ::GetParent(hWndParent);
    BOOL bEnableParent = FALSE;
    if (hWndParent != nullptr && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        // Remembers that the disabling was done here. An owner already disabled by an outer modal
        // dialog stays so at the end.
        bEnableParent = TRUE;
    }

    // The sheet runs modeless under this object's modal loop.
    m_psh.hwndParent = hWndParent;
    m_psh.dwFlags |= PSH_MODELESS;
    // Tells the callback to leave the template's style alone and EndDialog to leave the window to
    // this method.
    m_bModeless = FALSE;
    m_dwCreateStyle = (DWORD)-1;
    BuildPropPageArray();
    // The starting value counts when the sheet goes away without a notification that sets another.
    m_nModalResult = IDCANCEL;
    // Set before the sheet is created, because OnInitDialog may already call EndDialog. That
    // clears the flag, and the loop below is then not entered.
    m_nFlags |= WF_CONTINUEMODAL;

    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheet(&m_psh);
    BOOL bAttached = AfxUnhookWindowCreate();
    INT_PTR nResult = -1;
    if (bAttached && hWnd != nullptr && hWnd != (HWND)-1 && m_hWnd == hWnd) {
        if (m_nFlags & WF_CONTINUEMODAL)
            RunModalLoop(MLF_SHOWONIDLE);
        // OK or Finish as the kind of sheet names it; EndDialog's code as given.
        nResult = m_nModalResult;
        // Both success codes come out according to the kind of sheet: a wizard ended with
        // EndDialog(IDOK) returns ID_WIZFINISH, and an ordinary sheet returns IDOK.
        if (nResult == ID_WIZFINISH || nResult == IDOK)
            nResult = IsWizard() ? ID_WIZFINISH : IDOK;
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    } else if (!bAttached) {
        PostNcDestroy();
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);

    // The owner is enabled before the sheet is destroyed. If it were still disabled at that
    // moment, Windows would activate some other window, perhaps of another program.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != nullptr && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    if (m_hWnd != nullptr)
        DestroyWindow();
    return nResult;
}
