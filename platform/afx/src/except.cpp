// Exception classes, their messages and the TRY/CATCH support.
#include <afx.h>

// Provides exceptions that are thrown by pointer, turns their causes into readable text and keeps
// track of them across nested TRY blocks. The throw helpers either hand out a static object, which
// Delete leaves alive, or allocate a file or archive exception that the catcher releases through
// Delete. GetErrorMessage supplies the text, and ReportError shows it in a message box. Each
// thread has its own chain of AFX_EXCEPTION_LINK objects, innermost first. Delete removes an
// exception from that chain before freeing it, so that no link of the thread frees it again.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Innermost TRY block of the thread.
thread_local AFX_EXCEPTION_LINK* t_pLinkTop = nullptr;

// Shared last step of the message methods. The help context is zeroed even when there is no
// buffer, in which case FALSE is returned. Text that is too long is cut to nMaxError - 1
// characters plus the terminator and still counts as success.
BOOL CopyMessage(LPCTSTR text, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    lstrcpynA(lpszError, text, (int)std::min<UINT>(nMaxError, INT_MAX));
    return TRUE;
}

// Puts the file name (or "an unnamed file") in place of %1.
BOOL FormatFileMessage(LPCTSTR pattern, const CString& strFileName, LPTSTR lpszError, UINT nMaxError,
                       PUINT pnHelpContext)
{
    LPCTSTR name = strFileName.IsEmpty() ? "an unnamed file" : (LPCTSTR)strFileName;
    CString text;
    for (LPCTSTR p = pattern; *p != '\0'; ++p) {
        // Reading p[1] is valid because p[0] is not the terminator, so p[1] is at worst the
        // terminator itself. The extra increment skips the '1': "%1 was not found." with the name
        // "a.txt" becomes "a.txt was not found."
        if (p[0] == '%' && p[1] == '1') {
            text += name;
            ++p;
        } else {
            text += *p;
        }
    }
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CException

CException::CException() : m_bAutoDelete(TRUE)
{}
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete)
{}
CException::~CException() = default;

// Catchers must call this instead of using delete, since it spares objects built with
// m_bAutoDelete FALSE. The links are cleared first, while the pointer is still valid; otherwise a
// link's destructor could later call Delete on freed memory. After the call the object may no
// longer exist.
void CException::Delete()
{
    AfxForgetException(this);
    if (m_bAutoDelete > 0)
        delete this;
}

// The base class has no text: it empties the buffer, zeroes the help context and returns FALSE,
// which makes ReportError turn to its fallback messages.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError != 0)
        *lpszError = '\0';
    return FALSE;
}

// Takes the exception's own text first, then the string resource nMessageID, then a fixed
// sentence. An nMessageID of 0 means that the caller offers no resource. Returns the result of
// MessageBoxA, that is, the button chosen.
int CException::ReportError(UINT nType, UINT nMessageID)
{
    char text[512];
    if (!GetErrorMessage(text, sizeof(text), nullptr)) {
        if (nMessageID == 0 || LoadStringA(AfxGetResourceHandle(), nMessageID, text, sizeof(text)) <= 0)
            lstrcpynA(text, "No error message is available.", sizeof(text));
    }
    char caption[MAX_PATH] = "";
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    // GetModuleFileNameA returns the buffer size when the path was cut off, so that case is
    // rejected and the caption stays empty. Otherwise "C:\bin\app.exe" gives the caption "app".
    if (n > 0 && n < sizeof(path)) {
        LPCSTR name = strrchr(path, '\\');
        name = name ? name + 1 : path;
        lstrcpynA(caption, name, sizeof(caption));
        if (char* dot = strrchr(caption, '.'))
            *dot = '\0';
    }
    return MessageBoxA(GetActiveWindow(), text, caption, nType);
}

/////////////////////////////////////////////////////////////////////////////
// Simple exceptions

CSimpleException::CSimpleException() = default;
CSimpleException::CSimpleException(BOOL bAutoDelete) : CException(bAutoDelete)
{}

// Derived classes override this to supply their fixed text. Null means there is none, and
// GetErrorMessage then falls back on the base class and returns FALSE.
LPCTSTR CSimpleException::GetMessageText() const
{
    return nullptr;
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    LPCTSTR text = GetMessageText();
    if (text == nullptr)
        return CException::GetErrorMessage(lpszError, nMaxError, pnHelpContext);
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

// The default constructor leaves m_bAutoDelete TRUE, so an object made this way must come from new
// if Delete is to be called on it. The BOOL constructor lets ThrowPreallocated pass FALSE for its
// static object.
CMemoryException::CMemoryException() = default;
CMemoryException::CMemoryException(BOOL bAutoDelete) : CSimpleException(bAutoDelete)
{}
LPCTSTR CMemoryException::GetMessageText() const
{
    return "Out of memory.";
}

CNotSupportedException::CNotSupportedException() = default;
CNotSupportedException::CNotSupportedException(BOOL bAutoDelete) : CSimpleException(bAutoDelete)
{}
LPCTSTR CNotSupportedException::GetMessageText() const
{
    return "An unsupported operation was attempted.";
}

CInvalidArgException::CInvalidArgException() = default;
CInvalidArgException::CInvalidArgException(BOOL bAutoDelete) : CSimpleException(bAutoDelete)
{}
LPCTSTR CInvalidArgException::GetMessageText() const
{
    return "Encountered an improper argument.";
}

CResourceException::CResourceException() = default;
CResourceException::CResourceException(BOOL bAutoDelete) : CSimpleException(bAutoDelete)
{}
LPCTSTR CResourceException::GetMessageText() const
{
    return "A required resource was unavailable.";
}

// This class does not override GetMessageText, so GetErrorMessage returns FALSE and ReportError
// shows the caller's nMessageID or the fixed sentence.
CUserException::CUserException() = default;
CUserException::CUserException(BOOL bAutoDelete) : CSimpleException(bAutoDelete)
{}

// The simple exceptions are thrown as preallocated objects, so that running
// out of memory can still be reported. Delete() leaves them alone.
template <class E>
[[noreturn]] static void ThrowPreallocated()
{
    // One object exists per exception class, built at the first throw and shared by all threads,
    // so it must not be used to carry details of a single failure. FALSE keeps Delete from calling
    // delete on static storage.
    static E s_exception(FALSE);
    // The thrown value is a pointer of type E*, so handlers must catch a pointer to the class or
    // to one of its bases.
    throw &s_exception;
}

[[noreturn]] void AFXAPI AfxThrowMemoryException()
{
    ThrowPreallocated<CMemoryException>();
}

[[noreturn]] void AFXAPI AfxThrowNotSupportedException()
{
    ThrowPreallocated<CNotSupportedException>();
}

[[noreturn]] void AFXAPI AfxThrowInvalidArgException()
{
    ThrowPreallocated<CInvalidArgException>();
}

[[noreturn]] void AFXAPI AfxThrowResourceException()
{
    ThrowPreallocated<CResourceException>();
}

[[noreturn]] void AFXAPI AfxThrowUserException()
{
    ThrowPreallocated<CUserException>();
}

/////////////////////////////////////////////////////////////////////////////
// CFileException

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName != nullptr ? lpszArchiveName : "")
{}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // The table is indexed by the cause, so its order must follow the values of the cause
    // enumeration; a new cause needs its text at the matching place.
    static const LPCTSTR s_texts[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %1.",
        "%1 was not found.",
        "%1 contains an invalid path.",
        "%1 could not be opened because there are too many open files.",
        "Access to %1 was denied.",
        "An invalid file handle was associated with %1.",
        "%1 could not be removed because it is the current directory.",
        "%1 could not be created because the directory is full.",
        "Seek failed on %1.",
        "A hardware I/O error was reported while accessing %1.",
        "A sharing violation occurred while accessing %1.",
        "A locking violation occurred while accessing %1.",
        "Disk full while accessing %1.",
        "An attempt was made to access %1 past its end.",
    };
    // The table has 15 entries, so causes 0 to 14 are used directly, while -1 or 15 gets the
    // generic text. m_cause itself keeps its original value.
    int cause = (m_cause >= 0 && m_cause < (int)(sizeof(s_texts) / sizeof(s_texts[0]))) ? m_cause : genericException;
    return FormatFileMessage(s_texts[cause], m_strFileName, lpszError, nMaxError, pnHelpContext);
}

// The system code is stored beside the cause derived from it, because the mapping is many-to-one
// and the exact error could not be recovered from the cause alone.
[[noreturn]] void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// _doserrno holds the system error behind the last failing C runtime call, so this must be called
// before another runtime call can replace it.
[[noreturn]] void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    AfxThrowFileException(ErrnoToException(nErrno), _doserrno, lpszFileName);
}

// Folds system error codes into the much smaller set of causes that GetErrorMessage has texts for.
// Several codes may share a cause; for example, ERROR_SEEK and ERROR_NEGATIVE_SEEK both give
// badSeek. Codes not listed become genericException.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    switch ((DWORD)lOsError) {
        case NO_ERROR: return none;
        case ERROR_FILE_NOT_FOUND: return fileNotFound;
        case ERROR_PATH_NOT_FOUND: return badPath;
        case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED: return accessDenied;
        case ERROR_INVALID_HANDLE: return fileNotFound;
        case ERROR_BAD_FORMAT: return invalidFile;
        case ERROR_INVALID_ACCESS: return accessDenied;
        case ERROR_INVALID_DRIVE: return badPath;
        case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
        case ERROR_NOT_SAME_DEVICE: return badPath;
        case ERROR_NO_MORE_FILES: return fileNotFound;
        case ERROR_WRITE_PROTECT: return accessDenied;
        case ERROR_BAD_UNIT: return hardIO;
        case ERROR_NOT_READY: return hardIO;
        case ERROR_BAD_COMMAND: return hardIO;
        case ERROR_CRC: return hardIO;
        case ERROR_BAD_LENGTH: return badSeek;
        case ERROR_SEEK: return badSeek;
        case ERROR_NOT_DOS_DISK: return invalidFile;
        case ERROR_SECTOR_NOT_FOUND: return badSeek;
        case ERROR_WRITE_FAULT: return accessDenied;
        case ERROR_READ_FAULT: return badSeek;
        case ERROR_SHARING_VIOLATION: return sharingViolation;
        case ERROR_LOCK_VIOLATION: return lockViolation;
        case ERROR_WRONG_DISK: return badPath;
        case ERROR_SHARING_BUFFER_EXCEEDED: return tooManyOpenFiles;
        case ERROR_HANDLE_EOF: return endOfFile;
        case ERROR_HANDLE_DISK_FULL: return diskFull;
        case ERROR_DUP_NAME: return badPath;
        case ERROR_BAD_NETPATH: return badPath;
        case ERROR_NETWORK_BUSY: return accessDenied;
        case ERROR_DEV_NOT_EXIST: return badPath;
        case ERROR_ADAP_HDW_ERR: return hardIO;
        case ERROR_BAD_NET_RESP: return accessDenied;
        case ERROR_UNEXP_NET_ERR: return hardIO;
        case ERROR_BAD_REM_ADAP: return invalidFile;
        case ERROR_NO_SPOOL_SPACE: return directoryFull;
        case ERROR_NETNAME_DELETED: return accessDenied;
        case ERROR_NETWORK_ACCESS_DENIED: return accessDenied;
        case ERROR_BAD_DEV_TYPE: return invalidFile;
        case ERROR_BAD_NET_NAME: return badPath;
        case ERROR_TOO_MANY_NAMES: return tooManyOpenFiles;
        case ERROR_SHARING_PAUSED: return badPath;
        case ERROR_REQ_NOT_ACCEP: return accessDenied;
        case ERROR_FILE_EXISTS: return accessDenied;
        case ERROR_CANNOT_MAKE: return accessDenied;
        case ERROR_ALREADY_ASSIGNED: return badPath;
        case ERROR_INVALID_PASSWORD: return accessDenied;
        case ERROR_NET_WRITE_FAULT: return hardIO;
        case ERROR_DISK_CHANGE: return fileNotFound;
        case ERROR_DRIVE_LOCKED: return lockViolation;
        case ERROR_BUFFER_OVERFLOW: return badPath;
        case ERROR_DISK_FULL: return diskFull;
        case ERROR_NO_MORE_SEARCH_HANDLES: return tooManyOpenFiles;
        case ERROR_INVALID_TARGET_HANDLE: return invalidFile;
        case ERROR_INVALID_CATEGORY: return hardIO;
        case ERROR_INVALID_NAME: return badPath;
        case ERROR_INVALID_LEVEL: return badPath;
        case ERROR_NO_VOLUME_LABEL: return badPath;
        case ERROR_NEGATIVE_SEEK: return badSeek;
        case ERROR_SEEK_ON_DEVICE: return badSeek;
        case ERROR_DIR_NOT_ROOT: return badPath;
        case ERROR_DIR_NOT_EMPTY: return removeCurrentDir;
        case ERROR_LABEL_TOO_LONG: return badPath;
        case ERROR_BAD_PATHNAME: return badPath;
        case ERROR_LOCK_FAILED: return lockViolation;
        case ERROR_BUSY: return accessDenied;
        case ERROR_INVALID_ORDINAL: return invalidFile;
        case ERROR_ALREADY_EXISTS: return accessDenied;
        case ERROR_INVALID_EXE_SIGNATURE: return invalidFile;
        case ERROR_BAD_EXE_FORMAT: return invalidFile;
        case ERROR_FILENAME_EXCED_RANGE: return badPath;
        case ERROR_META_EXPANSION_TOO_LONG: return badPath;
        case ERROR_DIRECTORY: return badPath;
        case ERROR_OPERATION_ABORTED: return hardIO;
        case ERROR_IO_INCOMPLETE: return hardIO;
        case ERROR_IO_PENDING: return hardIO;
        case ERROR_SWAPERROR: return accessDenied;
        default: return genericException;
    }
}

// The counterpart of OsErrorToException for C runtime errors. Unlike that method it has no case
// for 0, so an nErrno of 0 gives genericException and not none.
int PASCAL CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
        case EPERM:
        case EACCES: return accessDenied;
        case EBADF: return invalidFile;
        case EDEADLOCK: return sharingViolation;
        case EMFILE: return tooManyOpenFiles;
        case ENOENT:
        case ENFILE: return fileNotFound;
        case ENOSPC: return diskFull;
        case EINVAL:
        case EIO: return hardIO;
        default: return genericException;
    }
}

// The exception is allocated for each throw because it carries its own cause, system code and file
// name. The handler owns it and must release it with Delete. A null file name is stored as an
// empty string, which the message shows as "an unnamed file".
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

/////////////////////////////////////////////////////////////////////////////
// CArchiveException

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName != nullptr ? lpszArchiveName : "")
{}

// Works like the file version with its own table of 8 texts, again in the order of the cause
// values: 0 to 7 are used directly and the rest get the generic text.
BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    static const LPCTSTR s_texts[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %1.",
        "An attempt was made to write to the reading %1.",
        "An attempt was made to access %1 past its end.",
        "An attempt was made to read from the writing %1.",
        "%1 has a bad format.",
        "%1 contained an unexpected object.",
        "%1 contains an incorrect schema.",
    };
    int cause = (m_cause >= 0 && m_cause < (int)(sizeof(s_texts) / sizeof(s_texts[0]))) ? m_cause : genericException;
    return FormatFileMessage(s_texts[cause], m_strFileName, lpszError, nMaxError, pnHelpContext);
}

// Allocates a new object as AfxThrowFileException does, so the same duty to call Delete falls on
// the handler.
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

/////////////////////////////////////////////////////////////////////////////
// TRY/CATCH support

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK() : m_pLinkPrev(t_pLinkTop), m_pException(nullptr)
{
    // m_pLinkPrev has already taken the old top in the initializer list, so the chain stays whole
    // when this link becomes the innermost one. Links must be destroyed in reverse order of
    // creation, as objects in nested scopes are.
    t_pLinkTop = this;
}

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK()
{
    // The link leaves the chain before the exception is released, so the walk that Delete starts
    // through AfxForgetException covers just the enclosing links.
    if (t_pLinkTop == this)
        t_pLinkTop = m_pLinkPrev;
    if (m_pException != nullptr) {
        CException* pException = m_pException;
        // The member is cleared before Delete, so this link no longer refers to the object once it
        // may have been freed.
        m_pException = nullptr;
        pException->Delete();
    }
}

// Makes the innermost link let go of its exception without deleting it. The link's destructor then
// finds null and skips Delete, so the exception survives leaving the block and can travel on to an
// outer handler.
void AFXAPI AfxThrowLastCleanup()
{
    if (t_pLinkTop != nullptr)
        t_pLinkTop->m_pException = nullptr;
}

// Clears the pointer from all links of the calling thread, not just the innermost, since nested
// blocks may hold the same exception. It frees nothing itself, and the chains of other threads are
// not searched.
void AFXAPI AfxForgetException(CException* pException)
{
    if (pException == nullptr)
        return;
    for (AFX_EXCEPTION_LINK* p = t_pLinkTop; p != nullptr; p = p->m_pLinkPrev) {
        if (p->m_pException == pException)
            p->m_pException = nullptr;
    }
}
