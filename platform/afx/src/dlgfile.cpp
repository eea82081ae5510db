// Common dialogs: file open/save and printing.
#include <afxdlgs.h>

/////////////////////////////////////////////////////////////////////////////
// CCommonDialog

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd)
{
    // The pointer is only stored; GetOwnerHwnd turns it into a window handle when the dialog is
    // about to run.
    m_pParentWnd = pParentWnd;
}

// Finds the window the system dialog will be modal to: the given parent, or else the main window,
// then upward past child windows.
HWND CCommonDialog::GetOwnerHwnd() const
{
    HWND hWnd = m_pParentWnd->GetSafeHwnd();
    if (hWnd == nullptr)
        hWnd = AfxGetMainWnd()->GetSafeHwnd();
    // An owner has to be a top-level window, so a view inside a frame yields the frame. The test
    // for null ends the climb when a child has no parent.
    while (hWnd != nullptr && (::GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return hWnd;
}

namespace {

// Centers on the window's owner; without an owner the choice of reference window is left to
// CenterWindow.
void CenterOnOwner(HWND hWnd)
{
    HWND hWndOwner = ::GetWindow(hWnd, GW_OWNER);
    CWnd::FromHandle(hWnd)->CenterWindow(hWndOwner != nullptr ? CWnd::FromHandle(hWndOwner) : nullptr);
}

} // namespace

// Runs from AfxPrintDialogHook at WM_INITDIALOG. It attaches this object to the system's dialog,
// so that from here on its messages reach the message map. The value returned becomes the hook's
// answer, where TRUE lets the system set the focus.
BOOL CCommonDialog::HookInitDialog(HWND hWnd)
{
    // An object holds one window at a time. While the print dialog is attached, a setup dialog
    // opened from it arrives here with the same object and is centered without being attached.
    if (m_hWnd != nullptr) {
        // A dialog the first one opens (the setup dialog of the print dialog).
        CenterOnOwner(hWnd);
        return TRUE;
    }
    if (!SubclassWindow(hWnd))
        return TRUE;
    BOOL bResult = OnInitDialog();
    // Centering comes after OnInitDialog, so a size changed there is taken into account.
    CenterOnOwner(hWnd);
    return bResult;
}

// The system owns this dialog and closes it in its own procedure. Default passes the current
// message on to it; ending the dialog in any other way would skip the step where the system writes
// the user's choices back.
void CCommonDialog::OnOK()
{
    // When the data exchange fails, the message goes no further and the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    Default();
}

// As in OnOK, the system's procedure does the closing, but no data is taken from the controls.
void CCommonDialog::OnCancel()
{
    Default();
}

// Serves as print hook and as setup hook. At WM_INITDIALOG lParam points to the PRINTDLG, whose
// lCustData holds the CPrintDialog put there by its constructor and again by DoModal. Returning 0
// lets the dialog process the message itself.
UINT_PTR CALLBACK AfxPrintDialogHook(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // Later messages reach the object through its subclassing before the dialog's own
    // procedure calls this hook; the hook leaves them to that procedure.
    if (message != WM_INITDIALOG || lParam == 0)
        return 0;
    auto* pDlg = reinterpret_cast<CCommonDialog*>(reinterpret_cast<const PRINTDLG*>(lParam)->lCustData);
    return pDlg != nullptr ? pDlg->HookInitDialog(hWnd) : TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CFileDialog

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {

// Room for many names when several files may be chosen.
const DWORD FILE_BUFFER_SIZE = _MAX_PATH;
// Counted in characters, not bytes, as nMaxFile is. The buffer takes the folder and the names
// together.
const DWORD MULTI_FILE_BUFFER_SIZE = 64 * 1024;

} // namespace

// Fills m_ofn with pointers into members of this object: the title array, the file buffer, the
// extension and the filter. Those members must therefore stay put and unchanged until the system
// dialog has returned.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    memset(&m_ofn, 0, sizeof(m_ofn));
    m_szFileTitle[0] = 0;
    m_ofn.lStructSize = sizeof(m_ofn);
    // The Explorer style separates several names with null characters, the layout GetNextPathName
    // reads.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle) / sizeof(TCHAR);
    m_ofn.hInstance = AfxGetResourceHandle();

    DWORD nSize = (dwFlags & OFN_ALLOWMULTISELECT) ? MULTI_FILE_BUFFER_SIZE : FILE_BUFFER_SIZE;
    m_pszFile = new TCHAR[nSize];
    // A zeroed buffer means no suggested name, and it lets GetStartPosition return null before a
    // dialog has run.
    memset(m_pszFile, 0, nSize * sizeof(TCHAR));
    if (lpszFileName != nullptr)
        lstrcpyn(m_pszFile, lpszFileName, (int)nSize);
    m_ofn.lpstrFile = m_pszFile;
    m_ofn.nMaxFile = nSize;

    if (lpszDefExt != nullptr) {
        // The extension is copied first because m_ofn keeps a bare pointer, and the caller's
        // string may be gone by the time of DoModal.
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFilter != nullptr) {
        // "Text|*.txt|All|*.*||" becomes "Text\0*.txt\0All\0*.*\0\0".
        m_strFilter = lpszFilter;
        // The list must end in two nulls. "Text|*.txt" gets one bar here and a second below,
        // giving "Text\0*.txt\0\0"; a filter that already ends in a bar gets just the second.
        if (m_strFilter.Right(1) != _T("|"))
            m_strFilter += _T("|");
        m_strFilter += _T("|");
        int nLen = m_strFilter.GetLength();
        LPTSTR p = m_strFilter.GetBuffer(nLen);
        for (int i = 0; i < nLen; i++) {
            if (p[i] == '|')
                p[i] = 0;
        }
        // The length is passed explicitly, since measuring the string would stop at the first of
        // the nulls just written.
        m_strFilter.ReleaseBuffer(nLen);
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog()
{
    delete[] m_pszFile;
}

// Returns IDOK or IDCANCEL. Cancelling and failing both give IDCANCEL; CommDlgExtendedError is
// zero for a plain cancel, so only a failure is traced.
INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = GetOwnerHwnd();
    // The system dialog is modal to its owner itself.
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    if (!bResult && ::CommDlgExtendedError() != 0)
        TRACE("CFileDialog: the system dialog failed (error 0x%X).\n", ::CommDlgExtendedError());
    return bResult ? IDOK : IDCANCEL;
}

// With several files allowed this is the first one chosen, joined with its folder by
// GetNextPathName. The other names need the loop from GetStartPosition.
CString CFileDialog::GetPathName() const
{
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
        POSITION pos = GetStartPosition();
        return pos != nullptr ? GetNextPathName(pos) : CString();
    }
    return CString(m_ofn.lpstrFile);
}

// Takes what follows the last separator of either kind. With no separator nSlash is -1, and Mid(0)
// returns the whole path.
CString CFileDialog::GetFileName() const
{
    CString strPath = GetPathName();
    int nSlash = max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return strPath.Mid(nSlash + 1);
}

// The part after the last dot, without the dot: "a.tar.gz" gives "gz", and a name without a dot
// gives an empty string.
CString CFileDialog::GetFileExt() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    return nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

// The name up to its last dot: "a.tar.gz" gives "a.tar". It is worked out from the path and does
// not use m_szFileTitle.
CString CFileDialog::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    return nDot < 0 ? strName : strName.Left(nDot);
}

// Several files: "folder\0name1\0name2\0\0"; one file: "path\0".
POSITION CFileDialog::GetStartPosition() const
{
    if (m_ofn.lpstrFile == nullptr || m_ofn.lpstrFile[0] == 0)
        return nullptr;
    // A position is a plain pointer into the file buffer, so it holds only until the buffer is
    // filled again.
    return (POSITION)m_ofn.lpstrFile;
}

// Returns the path at pos and moves pos to the next name, or to null after the last. For
// "C:\Dir\0a.txt\0b.txt\0\0" the first call skips the folder (6 characters and its null) to offset
// 7, returns "C:\Dir\a.txt" and sets pos to 7 + 5 + 1 = 13. The second returns "C:\Dir\b.txt",
// finds a null at 19 and sets pos to null.
CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    LPCTSTR lpsz = (LPCTSTR)pos;
    LPCTSTR lpszFile = m_ofn.lpstrFile;
    LPCTSTR lpszEnd = lpszFile + m_ofn.nMaxFile;
    // A null position or one outside the buffer ends the loop with an empty string.
    if (lpsz == nullptr || lpsz < lpszFile || lpsz >= lpszEnd) {
        pos = nullptr;
        return CString();
    }
    // Lengths are bounded by the buffer, whatever the dialog left in it.
    auto boundedLen = [&](LPCTSTR p) {
        size_t n = 0;
        while (p + n < lpszEnd && p[n] != 0)
            ++n;
        return n;
    };
    size_t nFirst = boundedLen(lpszFile);
    LPCTSTR lpszSecond = lpszFile + nFirst + 1;
    // The flag alone does not prove a list: when one file is chosen the buffer holds a single full
    // path, and the character after its null is null too.
    bool bMulti = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && lpszSecond < lpszEnd && *lpszSecond != 0;
    if (!bMulti) {
        pos = nullptr;
        return CString(lpszFile, (int)nFirst);
    }
    if (lpsz == lpszFile)
        lpsz = lpszSecond; // the first name after the folder
    size_t nLen = boundedLen(lpsz);
    CString strPath(lpszFile, (int)nFirst);
    // A root folder such as "C:\" already ends in a backslash, so none is added.
    if (strPath.Right(1) != _T("\\"))
        strPath += _T("\\");
    strPath += CString(lpsz, (int)nLen);
    LPCTSTR lpszNext = lpsz + nLen + 1;
    pos = (lpszNext < lpszEnd && *lpszNext != 0) ? (POSITION)lpszNext : nullptr;
    return strPath;
}

/////////////////////////////////////////////////////////////////////////////
// CPrintDialog

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pd(m_pdActual)
{
    // m_pd is a reference bound to m_pdActual, so clearing and filling one does the same to the
    // other.
    memset(&m_pdActual, 0, sizeof(m_pdActual));
    m_pd.lStructSize = sizeof(m_pdActual);
    // The hook flags make the system use the two hook pointers below; without them the dialogs
    // would never be attached to this object.
    m_pd.Flags = dwFlags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    m_pd.lpfnPrintHook = AfxPrintDialogHook;
    m_pd.lpfnSetupHook = AfxPrintDialogHook;
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    // Setup only chooses a printer, so a device context is requested just for the full print
    // dialog.
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    m_pd.nCopies = 1;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 1;
    m_pd.nMinPage = 1;
    // The largest value the WORD field holds. A document that knows its page count can lower it
    // before DoModal.
    m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog()
{
    // The DC is the caller's; the device handles were made for this object.
    if (m_pd.hDevMode != nullptr)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != nullptr)
        ::GlobalFree(m_pd.hDevNames);
}

// Runs the print or setup dialog, with AfxPrintDialogHook attaching this object while it is open.
// After IDOK the choices are in m_pd, where the Get methods read them.
INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = GetOwnerHwnd();
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    BOOL bResult = ::PrintDlg(&m_pd);
    if (!bResult && ::CommDlgExtendedError() != 0)
        TRACE("CPrintDialog: the system dialog failed (error 0x%X).\n", ::CommDlgExtendedError());
    // Its window went with WM_NCDESTROY; a dialog that never got that far leaves none attached.
    if (m_hWnd != nullptr)
        UnsubclassWindow();
    return bResult ? IDOK : IDCANCEL;
}

// Fills m_pd with the default printer. An earlier choice of printer is freed first and is lost
// even if the call fails. The flags are put back afterwards, so a later DoModal shows the dialog
// as it was set up.
BOOL CPrintDialog::GetDefaults()
{
    // The flags ask for the default printer only, without a dialog.
    DWORD dwFlags = m_pd.Flags;
    m_pd.Flags |= PD_RETURNDEFAULT;
    m_pd.Flags &= ~PD_RETURNDC;
    if (m_pd.hDevMode != nullptr || m_pd.hDevNames != nullptr) {
        // PD_RETURNDEFAULT wants both handles empty.
        if (m_pd.hDevMode != nullptr)
            ::GlobalFree(m_pd.hDevMode);
        if (m_pd.hDevNames != nullptr)
            ::GlobalFree(m_pd.hDevNames);
        m_pd.hDevMode = nullptr;
        m_pd.hDevNames = nullptr;
    }
    BOOL bResult = ::PrintDlg(&m_pd);
    m_pd.Flags = dwFlags;
    return bResult;
}

// Builds a device context from the names and settings in m_pd. Without device names it returns
// null, so DoModal or GetDefaults has to succeed first. The result is also kept in m_pd.hDC, and
// this class does not delete it.
HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDevNames == nullptr)
        return nullptr;
    CString strDriver = GetDriverName();
    CString strDevice = GetDeviceName();
    CString strPort = GetPortName();
    // A null DEVMODE makes CreateDC use the driver's default settings.
    LPDEVMODE lpDevMode = m_pd.hDevMode != nullptr ? (LPDEVMODE)::GlobalLock(m_pd.hDevMode) : nullptr;
    m_pd.hDC = ::CreateDC(strDriver, strDevice, strPort, lpDevMode);
    if (lpDevMode != nullptr)
        ::GlobalUnlock(m_pd.hDevMode);
    return m_pd.hDC;
}

// With PD_USEDEVMODECOPIES the count comes from dmCopies in the DEVMODE; nCopies serves when the
// flag is clear or the settings cannot be read.
int CPrintDialog::GetCopies() const
{
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        if (m_pd.hDevMode == nullptr)
            return m_pd.nCopies;
        auto* pDevMode = (LPDEVMODE)::GlobalLock(m_pd.hDevMode);
        int nCopies = pDevMode != nullptr ? pDevMode->dmCopies : m_pd.nCopies;
        ::GlobalUnlock(m_pd.hDevMode);
        return nCopies;
    }
    return m_pd.nCopies;
}

// Hands out the block locked: the caller must call GlobalUnlock on the handle when finished with
// it.
LPDEVMODE CPrintDialog::GetDevMode() const
{
    if (m_pd.hDevMode == nullptr)
        return nullptr;
    return (LPDEVMODE)::GlobalLock(m_pd.hDevMode);
}

// Reads one string of the DEVNAMES block. nOffsetField is the byte position of the WORD field that
// holds the string's own offset.
CString CPrintDialog::DevNamesString(size_t nOffsetField) const
{
    if (m_pd.hDevNames == nullptr)
        return CString();
    auto* pDevNames = (LPDEVNAMES)::GlobalLock(m_pd.hDevNames);
    if (pDevNames == nullptr)
        return CString();
    WORD wOffset = *(const WORD*)((const BYTE*)pDevNames + nOffsetField);
    // These offsets count characters from the start of the block, so the cast comes before the
    // addition: an offset of 20 means 20 TCHARs. The copy is made while the block is still locked.
    CString str((LPCTSTR)pDevNames + wOffset);
    ::GlobalUnlock(m_pd.hDevNames);
    return str;
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesString(offsetof(DEVNAMES, wDriverOffset));
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesString(offsetof(DEVNAMES, wDeviceOffset));
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesString(offsetof(DEVNAMES, wOutputOffset));
}
