// CStdioFile: buffered file of the C runtime, text or binary.
#include <afx.h>
#include <fcntl.h>
#include <io.h>
#include <errno.h>

// Layers a C runtime stream over the handle that CFile::Open creates. Open wraps the handle in a
// descriptor and the descriptor in a FILE, after which closing the stream also closes the handle.
// Therefore m_hFile is reset whenever the stream is given up, so that the CFile code does not
// close it a second time. Data passes through the stream buffer, so length queries and resizing
// flush it before using the handle.
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

LONG LastCrtOsError()
{
    // Some runtime failures set only errno and leave _doserrno at 0. The general code keeps such a
    // failure from being reported as error 0.
    LONG err = (LONG)_doserrno;
    return err != 0 ? err : (LONG)ERROR_GEN_FAILURE;
}

} // namespace

CStdioFile::CStdioFile() : m_pStream(nullptr)
{}

// The stream stays the caller's as far as the destructor and Abort are concerned, but an explicit
// Close does close it.
CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream)
{
    ENSURE(pOpenStream != nullptr);
    m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
    m_bCloseOnDelete = FALSE;
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// The base destructor runs after this one, so m_hFile must be cleared here or it could close the
// handle again.
CStdioFile::~CStdioFile()
{
    if (m_pStream != nullptr && m_bCloseOnDelete)
        fclose(m_pStream);
    if (m_pStream != nullptr)
        m_hFile = hFileNull; // the stream owns the handle
    m_pStream = nullptr;
}

// Opens in text mode unless typeBinary is given. The sharing, creation and caching flags are
// handled by CFile::Open.
BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException)
{
    m_pStream = nullptr;
    if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pException))
        return FALSE;

    // The handle is open (and truncated or created) already; the mode only
    // tells the runtime which directions and which translation to use.
    char szMode[4];
    int nMode = 0;
    int nFlags = 0;
    // Builds the mode string and the matching descriptor flags together. modeReadWrite with
    // typeBinary gives "r+b", which with its terminator fills szMode exactly.
    switch (nOpenFlags & 3) {
        case modeRead:
            szMode[nMode++] = 'r';
            nFlags = _O_RDONLY;
            break;
        case modeWrite:
            // _fdopen does not truncate for "w", so contents kept by modeNoTruncate survive.
            szMode[nMode++] = 'w';
            nFlags = _O_WRONLY;
            break;
        default:
            szMode[nMode++] = 'r';
            szMode[nMode++] = '+';
            nFlags = _O_RDWR;
            break;
    }
    if (nOpenFlags & typeBinary) {
        szMode[nMode++] = 'b';
        nFlags |= _O_BINARY;
    } else {
        szMode[nMode++] = 't';
        nFlags |= _O_TEXT;
    }
    szMode[nMode] = '\0';

    auto fail = [&](LONG err) {
        // Closes the handle if m_hFile still holds it and clears the stored name.
        CFile::Abort();
        if (pException != nullptr) {
            pException->m_lOsError = err;
            pException->m_cause = CFileException::OsErrorToException(err);
            pException->m_strFileName = lpszFileName;
        }
        return FALSE;
    };

    // On success the descriptor owns the handle. On failure the handle still belongs to this
    // object, and fail closes it through CFile::Abort.
    int nHandle = _open_osfhandle((intptr_t)m_hFile, nFlags);
    if (nHandle == -1)
        return fail(LastCrtOsError());
    m_pStream = _fdopen(nHandle, szMode);
    if (m_pStream == nullptr) {
        LONG err = LastCrtOsError();
        _close(nHandle); // closes m_hFile as well
        // Without this reset, fail would close the same handle again.
        m_hFile = hFileNull;
        return fail(err);
    }
    return TRUE;
}

// A short count means the end of the file. In text mode the count is taken after CR LF pairs have
// become single newlines. On a read-write stream the C runtime needs a Seek or Flush between
// writing and reading.
UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    ASSERT(m_pStream != nullptr);
    if (nCount == 0)
        return 0;
    ENSURE(lpBuf != nullptr);
    size_t nRead = fread(lpBuf, 1, nCount, m_pStream);
    if (ferror(m_pStream)) {
        // The error flag is sticky; left set, it would make the next successful read throw too.
        clearerr(m_pStream);
        AfxThrowFileException(CFileException::genericException, LastCrtOsError(), m_strFileName);
    }
    return (UINT)nRead;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    ASSERT(m_pStream != nullptr);
    if (nCount == 0)
        return;
    ENSURE(lpBuf != nullptr);
    // Success may only mean that the data reached the stream buffer; a full disk can show up as
    // late as Flush or Close.
    if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount) {
        clearerr(m_pStream);
        LONG err = LastCrtOsError();
        AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
    }
}

// Adds no newline of its own. In text mode each newline in the string is written as CR LF.
void CStdioFile::WriteString(LPCTSTR lpsz)
{
    ASSERT(m_pStream != nullptr);
    ENSURE(lpsz != nullptr);
    if (fputs(lpsz, m_pStream) == EOF) {
        clearerr(m_pStream);
        AfxThrowFileException(CFileException::diskFull, LastCrtOsError(), m_strFileName);
    }
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    ASSERT(m_pStream != nullptr);
    ENSURE(lpsz != nullptr && nMax > 0);
    // fgets stores at most nMax - 1 characters plus the terminator and keeps the newline. The
    // limit is clamped because fgets takes an int. A null result without an error means the end of
    // the file.
    LPTSTR lpszResult = fgets(lpsz, (int)std::min<UINT>(nMax, INT_MAX), m_pStream);
    if (lpszResult == nullptr && ferror(m_pStream)) {
        clearerr(m_pStream);
        AfxThrowFileException(CFileException::genericException, LastCrtOsError(), m_strFileName);
    }
    return lpszResult;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    ASSERT(m_pStream != nullptr);
    rString.Empty();
    char buffer[256];
    // Tells an empty line (TRUE, empty string) from the end of the file (FALSE). A last line
    // without a newline still returns TRUE.
    BOOL bAny = FALSE;
    for (;;) {
        // Long lines arrive in pieces of up to 255 characters: a 600-character line takes three
        // calls of 255, 255 and 90 plus the newline, which is dropped.
        if (fgets(buffer, sizeof(buffer), m_pStream) == nullptr) {
            if (ferror(m_pStream)) {
                clearerr(m_pStream);
                AfxThrowFileException(CFileException::genericException, LastCrtOsError(), m_strFileName);
            }
            break;
        }
        bAny = TRUE;
        size_t n = strlen(buffer);
        if (n > 0 && buffer[n - 1] == '\n') {
            buffer[n - 1] = '\0';
            rString += buffer;
            break;
        }
        rString += buffer;
    }
    return bAny;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    ASSERT(m_pStream != nullptr);
    // Values of nFrom other than begin and end are treated as current.
    int origin = nFrom == begin ? SEEK_SET : nFrom == end ? SEEK_END : SEEK_CUR;
    if (_fseeki64(m_pStream, lOff, origin) != 0)
        AfxThrowFileException(CFileException::badSeek, LastCrtOsError(), m_strFileName);
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    ASSERT(m_pStream != nullptr);
    __int64 pos = _ftelli64(m_pStream);
    if (pos < 0)
        AfxThrowFileException(CFileException::invalidFile, LastCrtOsError(), m_strFileName);
    return (ULONGLONG)pos;
}

ULONGLONG CStdioFile::GetLength() const
{
    ASSERT(m_pStream != nullptr);
    // The system knows only the bytes already handed to it, so pending output must be flushed
    // before asking for the size.
    if (fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, LastCrtOsError(), m_strFileName);
    return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    ASSERT(m_pStream != nullptr);
    if (fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, LastCrtOsError(), m_strFileName);
    // Resizing moves the position, so it is saved and then restored within the new length: from
    // position 100, a new length of 40 leaves 40, while 500 leaves 100.
    ULONGLONG pos = GetPosition();
    CFile::SetLength(dwNewLen);
    Seek((LONGLONG)std::min(pos, dwNewLen), begin);
}

// Hands the buffered data to the system but does not call CFile::Flush, so FlushFileBuffers is not
// requested.
void CStdioFile::Flush()
{
    if (m_pStream != nullptr && fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, LastCrtOsError(), m_strFileName);
}

void CStdioFile::Close()
{
    int nErr = 0;
    LONG err = 0;
    if (m_pStream != nullptr) {
        // fclose writes out the remaining buffer, so this may be where a write error first
        // appears. The exception is thrown only after the object has been reset.
        nErr = fclose(m_pStream);
        if (nErr != 0)
            err = LastCrtOsError();
        m_hFile = hFileNull; // closed with the stream
    }
    m_pStream = nullptr;
    CString name = m_strFileName;
    CFile::Abort();
    if (nErr != 0)
        AfxThrowFileException(CFileException::diskFull, err, name);
}

// An owned stream is closed with the result ignored; an attached one is left open and merely
// dropped. Without a stream, CFile::Abort handles the handle itself.
void CStdioFile::Abort()
{
    if (m_pStream != nullptr && m_bCloseOnDelete)
        fclose(m_pStream);
    if (m_pStream != nullptr)
        m_hFile = hFileNull;
    m_pStream = nullptr;
    CFile::Abort();
}
