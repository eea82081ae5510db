// CFile: binary file on a Win32 handle.
#include <afx.h>

// Wraps one Win32 file handle for reading, writing, positioning, resizing and status queries. Open
// turns the flag word into CreateFileA arguments, and a success stores the handle, the ownership
// flag m_bCloseOnDelete and the full path that later errors and name queries use. The I/O methods
// need an open handle and turn a failed system call into a CFileException carrying the OS error.
// Close and Abort both return the object to the unopened state, but only Close reports a failure.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// A file system that does not record a given time reports zero. Zero maps to a default CTime here,
// because the normal conversion would produce a date in 1601.
CTime FileTimeToCTime(const FILETIME& ft)
{
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0)
        return CTime();
    return CTime(ft);
}

// Times, size and attributes from either kind of file information.
template <class INFO>
void SetStatusFromInfo(CFileStatus& rStatus, const INFO& info)
{
    rStatus.m_ctime = FileTimeToCTime(info.ftCreationTime);
    rStatus.m_atime = FileTimeToCTime(info.ftLastAccessTime);
    rStatus.m_mtime = FileTimeToCTime(info.ftLastWriteTime);
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined. With
    // high 1 and low 5 the size is 4294967301.
    rStatus.m_size = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    // Only the low eight attribute bits are kept. FILE_ATTRIBUTE_NORMAL is removed, so a file with
    // no other attribute reports 0.
    rStatus.m_attribute = (BYTE)(info.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
}

CString FullPath(LPCTSTR lpszFileName)
{
    char path[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(lpszFileName, sizeof(path), path, nullptr);
    // GetFullPathNameA returns 0 on failure and the required size when the buffer is too small. In
    // both cases the name is kept as the caller gave it.
    if (n == 0 || n >= sizeof(path))
        return CString(lpszFileName);
    return CString(path);
}

// Start of the last path component.
int FileNameStart(const CString& path)
{
    // Scans backwards, so the last separator wins: "C:\dir\a.txt" gives 7 and "C:a.txt" gives 2. A
    // path ending in a separator gives its own length, hence an empty name.
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        char ch = path[i];
        if (ch == '\\' || ch == '/' || ch == ':')
            return i + 1;
    }
    return 0;
}

} // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{}

// The destructor leaves a handle passed in here open, but Close and Abort do close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE)
{}

// Throwing from here skips the destructor, which leaks nothing because a failed Open holds no
// handle.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException)
{
    ASSERT(m_hFile == hFileNull);
    // Text and binary flags have meaning only for CStdioFile. They are masked off below, so they
    // cannot affect the decoding.
    ASSERT((nOpenFlags & (typeText | typeBinary)) == 0 || IsKindOf(RUNTIME_CLASS(CStdioFile)));
    nOpenFlags &= ~(UINT)(typeText | typeBinary);

    m_bCloseOnDelete = FALSE;
    m_hFile = hFileNull;
    m_strFileName.Empty();

    // Shared exit for every failure: it fills the caller's exception object if there is one, and
    // returns FALSE without throwing.
    auto fail = [&](LONG lOsError) {
        if (pException != nullptr) {
            pException->m_lOsError = lOsError;
            pException->m_cause = CFileException::OsErrorToException(lOsError);
            pException->m_strFileName = lpszFileName;
        }
        return FALSE;
    };

    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return fail(ERROR_INVALID_NAME);

    DWORD dwAccess = 0;
    switch (nOpenFlags & 3) {
        case modeRead: dwAccess = GENERIC_READ; break;
        case modeWrite: dwAccess = GENERIC_WRITE; break;
        case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
        default: return fail(ERROR_INVALID_PARAMETER);
    }

    DWORD dwShareMode = 0;
    // The share mode says what other openers may do, so denying write leaves only FILE_SHARE_READ.
    // FILE_SHARE_DELETE is not granted in any mode.
    switch (nOpenFlags & 0x70) {
        case shareCompat:
        case shareExclusive: dwShareMode = 0; break;
        case shareDenyWrite: dwShareMode = FILE_SHARE_READ; break;
        case shareDenyRead: dwShareMode = FILE_SHARE_WRITE; break;
        case shareDenyNone: dwShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
        default: return fail(ERROR_INVALID_PARAMETER);
    }

    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof(sa);
    sa.lpSecurityDescriptor = nullptr;
    // Child processes can inherit the handle unless modeNoInherit is given.
    sa.bInheritHandle = (nOpenFlags & modeNoInherit) == 0;

    DWORD dwCreateFlag;
    // modeNoTruncate counts only together with modeCreate: OPEN_ALWAYS keeps existing contents,
    // while CREATE_ALWAYS empties the file. Without modeCreate the file must already exist.
    if (nOpenFlags & modeCreate)
        dwCreateFlag = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        dwCreateFlag = OPEN_EXISTING;

    DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osNoBuffer)
        dwFlags |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough)
        dwFlags |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess)
        dwFlags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan)
        dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;

    HANDLE hFile = ::CreateFileA(lpszFileName, dwAccess, dwShareMode, &sa, dwCreateFlag, dwFlags, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return fail((LONG)::GetLastError());

    // Members are set only after CreateFileA succeeds, so a failed Open leaves the object closed.
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    ASSERT(m_hFile != hFileNull);
    if (nCount == 0)
        return 0;
    ENSURE(lpBuf != nullptr);
    DWORD dwRead = 0;
    // At the end of the file ReadFile succeeds with fewer bytes or none, so a short count is a
    // normal result and not an error.
    if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, nullptr))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (UINT)dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    ASSERT(m_hFile != hFileNull);
    if (nCount == 0)
        return;
    ENSURE(lpBuf != nullptr);
    DWORD nWritten = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    // A short write that the system did not report as an error is thrown as diskFull, with -1
    // because there is no OS code to pass on.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    ASSERT(m_hFile != hFileNull);
    ASSERT(nFrom == begin || nFrom == end || nFrom == current);
    LARGE_INTEGER liOff;
    liOff.QuadPart = lOff;
    LARGE_INTEGER liNew;
    liNew.QuadPart = 0;
    // nFrom goes straight to the system, so begin, current and end must equal FILE_BEGIN,
    // FILE_CURRENT and FILE_END. Moving past the end is allowed and does not itself change the
    // file size.
    if (!::SetFilePointerEx(m_hFile, liOff, &liNew, (DWORD)nFrom))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::GetPosition() const
{
    ASSERT(m_hFile != hFileNull);
    LARGE_INTEGER liOff;
    liOff.QuadPart = 0;
    LARGE_INTEGER liNew;
    liNew.QuadPart = 0;
    // A move of zero bytes from the current position reports the position without changing it.
    if (!::SetFilePointerEx(m_hFile, liOff, &liNew, FILE_CURRENT))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::SeekToEnd()
{
    return Seek(0, end);
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

ULONGLONG CFile::GetLength() const
{
    ASSERT(m_hFile != hFileNull);
    LARGE_INTEGER liSize;
    liSize.QuadPart = 0;
    if (!::GetFileSizeEx(m_hFile, &liSize))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)liSize.QuadPart;
}

// Leaves the position at the new end of the file.
void CFile::SetLength(ULONGLONG dwNewLen)
{
    ASSERT(m_hFile != hFileNull);
    // SetEndOfFile cuts or extends the file at the current position, so the seek has to come
    // first.
    Seek((LONGLONG)dwNewLen, begin);
    if (!::SetEndOfFile(m_hFile))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (!::FlushFileBuffers(m_hFile)) {
        DWORD err = ::GetLastError();
        // A handle without write access has nothing to flush.
        if (err != ERROR_ACCESS_DENIED && err != ERROR_INVALID_HANDLE)
            CFileException::ThrowOsError((LONG)err, m_strFileName);
    }
}

void CFile::Close()
{
    BOOL bError = FALSE;
    DWORD err = 0;
    if (m_hFile != hFileNull) {
        bError = !::CloseHandle(m_hFile);
        if (bError)
            err = ::GetLastError();
    }
    // The state is reset before any throw, so the object counts as closed even when CloseHandle
    // failed. The name is copied first because the exception still needs it.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (bError)
        CFileException::ThrowOsError((LONG)err, name);
}

// Same reset as Close, but the result of CloseHandle is ignored.
void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

CString CFile::GetFileName() const
{
    return m_strFileName.Mid(FileNameStart(m_strFileName));
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot at index 0 does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // becomes "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

// Changes only the stored name used by the name getters and error reports; nothing on disk is
// renamed.
void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    m_strFileName = lpszNewName;
}

// The name is filled in before the handle is checked, so a closed file returns FALSE with the name
// set and the other fields at their defaults.
BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    lstrcpynA(rStatus.m_szFullName, m_strFileName, sizeof(rStatus.m_szFullName));
    if (m_hFile == hFileNull)
        return FALSE;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    SetStatusFromInfo(rStatus, info);
    return TRUE;
}

// Queries by name without opening the file. For a missing file it returns FALSE, though
// m_szFullName is already filled.
BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return FALSE;
    lstrcpynA(rStatus.m_szFullName, FullPath(lpszFileName), sizeof(rStatus.m_szFullName));
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data))
        return FALSE;
    SetStatusFromInfo(rStatus, data);
    return TRUE;
}

// MoveFileA fails if the new name already exists. The exception carries the old name.
void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!::MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError((LONG)::GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!::DeleteFileA(lpszFileName))
        CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
}
