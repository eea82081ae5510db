// CMemFile: a file in a growing memory block.
#include <afx.h>

// Implements the CFile operations on a block of memory instead of a handle. m_nPosition,
// m_nFileSize and m_nBufferSize track the position, the logical length and the capacity; the
// length stays within the capacity, but the position may lie past the length. Write and SetLength
// call GrowFile when the capacity is too small. m_bAutoDelete records whether the file owns the
// block: it is off after Attach and on again once GrowFile has moved the data to a block of its
// own.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE)
{}

// The members must be cleared first, because Attach frees any owned block it finds in m_lpBuffer.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr), m_bAutoDelete(TRUE)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    ENSURE(lpBuffer != nullptr || nBufferSize == 0);
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // With no growth step the buffer is taken as existing contents: 100 bytes give length 100.
    // With a growth step it is only spare capacity and the length starts at 0.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

// The caller becomes responsible for the returned block. The file is left empty and can allocate a
// new block of its own.
BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return lpBuffer;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes)
{
    return (BYTE*)malloc(nBytes);
}

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    return (BYTE*)realloc(lpMem, nBytes);
}

void CMemFile::Free(BYTE* lpMem)
{
    free(lpMem);
}

// Makes the buffer at least dwNewLen bytes, in steps of m_nGrowBytes. A
// buffer of the caller is not reallocated: it is copied into a new block
// that the file owns (Detach hands it out).
void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // A growth step of 0 marks a buffer of fixed size.
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();

    // Rounds up to whole steps: with 1024 bytes, a step of 1024 and 1500 needed, (476 + 1023) /
    // 1024 = 1 step, giving 2048.
    SIZE_T nSteps = (dwNewLen - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
    if (nSteps > ((SIZE_T)-1 - m_nBufferSize) / m_nGrowBytes)
        AfxThrowMemoryException();
    SIZE_T dwNewBufferSize = m_nBufferSize + nSteps * m_nGrowBytes;

    BYTE* lpNew;
    if (m_lpBuffer == nullptr) {
        lpNew = Alloc(dwNewBufferSize);
    } else if (m_bAutoDelete) {
        // A failed realloc leaves the old block valid, and m_lpBuffer still points to it, so the
        // file survives the exception below unchanged.
        lpNew = Realloc(m_lpBuffer, dwNewBufferSize);
    } else {
        lpNew = Alloc(dwNewBufferSize);
        if (lpNew != nullptr)
            memcpy(lpNew, m_lpBuffer, m_nFileSize);
    }
    if (lpNew == nullptr)
        AfxThrowMemoryException();

    m_lpBuffer = lpNew;
    m_nBufferSize = dwNewBufferSize;
    m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > (ULONGLONG)(SIZE_T)-1)
        AfxThrowMemoryException();
    SIZE_T nNewLen = (SIZE_T)dwNewLen;
    if (nNewLen > m_nBufferSize)
        GrowFile(nNewLen);
    // Capacity past the old length may hold stale or uninitialised bytes, so it is cleared before
    // it becomes part of the file.
    if (nNewLen > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, nNewLen - m_nFileSize);
    m_nFileSize = nNewLen;
    if (m_nPosition > nNewLen)
        m_nPosition = nNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // The position test also keeps the subtraction below from wrapping when Seek has moved past
    // the end.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    ENSURE(lpBuf != nullptr);
    SIZE_T nRead = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
    memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return (UINT)nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    ENSURE(lpBuf != nullptr);
    if (m_nPosition > (SIZE_T)-1 - nCount)
        AfxThrowMemoryException();
    // With length 10, position 20 and 5 bytes to write, nEnd is 25: bytes 10 to 19 are zeroed, 20
    // to 24 copied, and the length becomes 25.
    SIZE_T nEnd = m_nPosition + nCount;
    if (nEnd > m_nBufferSize)
        GrowFile(nEnd);
    // Bytes between the old end and a position beyond it read as zero.
    if (m_nPosition > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG lNewPos;
    switch (nFrom) {
        case begin: lNewPos = lOff; break;
        case current: lNewPos = (LONGLONG)m_nPosition + lOff; break;
        case end: lNewPos = (LONGLONG)m_nFileSize + lOff; break;
        default: AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    }
    if (lNewPos < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    // A position past the end is accepted without growing anything; the next Write fills the gap.
    m_nPosition = (SIZE_T)lNewPos;
    return m_nPosition;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

void CMemFile::Flush()
{}

// Frees only an owned block; an attached one is just forgotten. The growth step is kept.
void CMemFile::Close()
{
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_bAutoDelete = TRUE;
}

void CMemFile::Abort()
{
    Close();
}
