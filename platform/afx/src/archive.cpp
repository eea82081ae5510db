// CArchive: buffered object stream in MFC's byte format.
#include <afx.h>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

// The largest store table of an archive that has ended, kept for the next:
// saving a large project again then maps no fresh pages (which costs more
// than filling the table). Small tables are not kept.
const size_t nMinSpareBytes = 64 * 1024;
// Guards the two variables below, which change together: no table goes with size 0. They are
// shared by all archives of the program, which may run in different threads.
SRWLOCK g_spareLock = SRWLOCK_INIT;
void* g_pSpare = nullptr;
size_t g_nSpareBytes = 0;

// The kept table when it has at least nMinBytes (its size in nBytes), or NULL.
void* TakeSpare(size_t nMinBytes, size_t& nBytes)
{
    void* p = nullptr;
    AcquireSRWLockExclusive(&g_spareLock);
    if (g_pSpare != nullptr && g_nSpareBytes >= nMinBytes) {
        p = g_pSpare;
        nBytes = g_nSpareBytes;
        // Emptied while the lock is held, so that two archives cannot get the same table. The
        // caller now owns it.
        g_pSpare = nullptr;
        g_nSpareBytes = 0;
    }
    ReleaseSRWLockExclusive(&g_spareLock);
    return p;
}

// Keeps p or the table kept already, the larger; frees the other.
void KeepSpare(void* p, size_t nBytes)
{
    if (nBytes < nMinSpareBytes) {
        ::operator delete(p);
        return;
    }
    AcquireSRWLockExclusive(&g_spareLock);
    // After the swap, p is the smaller table, or null if none was kept. It is freed after the lock
    // is released, and deleting null does nothing.
    if (nBytes > g_nSpareBytes) {
        std::swap(p, g_pSpare);
        std::swap(nBytes, g_nSpareBytes);
    }
    ReleaseSRWLockExclusive(&g_spareLock);
    ::operator delete(p);
}

// Pointer -> index of the classes and objects stored, NULL's index 0 not
// kept: open addressing in a power-of-two table at most half full, so a
// project of many objects costs no allocation per object.
class CStoreMap
{
public:
    CStoreMap() = default;
    // A copy would share m_pSlots, and both destructors would hand over the same table.
    CStoreMap(const CStoreMap&) = delete;
    void operator=(const CStoreMap&) = delete;
    ~CStoreMap()
    {
        if (m_pSlots != nullptr)
            KeepSpare(m_pSlots, m_nSize * sizeof(Slot));
    }

    // The index of p, or FALSE when p was not stored.
    BOOL Lookup(const void* p, DWORD& nIndex) const
    {
        if (m_pSlots == nullptr)
            return FALSE;
        // Linear probing: a collision moves on to the next slot and wraps round at the end. Set
        // keeps at least half of the slots free, so the search for an absent pointer ends at an
        // empty one.
        for (size_t i = Hash(p);; i = (i + 1) & m_nMask) {
            const Slot& slot = m_pSlots[i];
            if (slot.p == p) {
                nIndex = slot.nIndex;
                return TRUE;
            }
            if (slot.p == nullptr)
                return FALSE;
        }
    }

    // Enters p (not NULL) or gives it a new index.
    void Set(const void* p, DWORD nIndex)
    {
        // Checked before the entry goes in. The first call finds size 0 and makes 256 slots; with
        // 128 entries, 129 * 2 is over 256 and the table doubles to 512.
        if ((m_nCount + 1) * 2 > m_nSize)
            Grow();
        if (Put(p, nIndex))
            ++m_nCount;
    }

private:
    // A null p marks a free slot, so a cleared table is an empty one.
    struct Slot
    {
        const void* p;
        DWORD nIndex;
    };

    size_t Hash(const void* p) const
    {
        // Fibonacci hashing: objects lie a fixed distance apart, so the low
        // bits alone would cluster.
        return (size_t)(((UINT_PTR)p * 0x9E3779B97F4A7C15ull) >> m_nShift) & m_nMask;
    }

    // TRUE when p is new.
    BOOL Put(const void* p, DWORD nIndex)
    {
        size_t i = Hash(p);
        while (m_pSlots[i].p != nullptr && m_pSlots[i].p != p)
            i = (i + 1) & m_nMask;
        // Must be noted before the slot is overwritten; Set counts only new pointers.
        const BOOL bNeu = m_pSlots[i].p == nullptr;
        m_pSlots[i] = {p, nIndex};
        return bNeu;
    }

    // Allocates before it changes any member, so a failed allocation leaves the old table in use.
    void Grow()
    {
        Slot* pOld = m_pSlots;
        const size_t nOld = m_nSize;
        size_t nSize = nOld == 0 ? 256 : nOld * 2;
        size_t nBytes = 0;
        // Smaller tables are not kept, so asking for one would only cost the lock. With slots of
        // 16 bytes this applies from 4096 slots on.
        Slot* pNew = nSize * sizeof(Slot) >= nMinSpareBytes ? (Slot*)TakeSpare(nSize * sizeof(Slot), nBytes) : nullptr;
        if (pNew != nullptr) {
            // All of the kept table (its sizes are powers of two).
            while (nSize * 2 * sizeof(Slot) <= nBytes)
                nSize *= 2;
        } else {
            nBytes = nSize * sizeof(Slot);
            pNew = (Slot*)::operator new(nBytes);
        }
        // Needed for both sources: a kept table still holds the entries of an earlier archive, and
        // new memory is not cleared.
        memset(pNew, 0, nSize * sizeof(Slot));
        m_pSlots = pNew;
        m_nSize = nSize;
        m_nMask = nSize - 1;
        // Ends as 64 minus the base-2 logarithm of the size. For 256 slots the loop runs 8 times
        // and leaves 56, so Hash uses the top 8 bits of the product.
        m_nShift = 64;
        for (size_t n = nSize; n > 1; n >>= 1)
            --m_nShift;
        // Entries must be placed anew, since their slots depend on the shift and mask set above.
        // Put is used instead of Set because m_nCount already includes them.
        for (size_t i = 0; i < nOld; i++)
            if (pOld[i].p != nullptr)
                Put(pOld[i].p, pOld[i].nIndex);
        if (pOld != nullptr)
            KeepSpare(pOld, nOld * sizeof(Slot));
    }

    // m_nSize is 0 or a power of two and m_nMask is m_nSize - 1, which lets the probing wrap with
    // a bit operation.
    Slot* m_pSlots = nullptr;
    size_t m_nSize = 0;
    size_t m_nCount = 0;
    size_t m_nMask = 0;
    int m_nShift = 64;
};

} // namespace

// Tables of one archive: pointer -> index when storing; index -> class or
// object when loading (index 0 is NULL), a class with its stored schema.
struct AFX_ARCHIVE_MAPS
{
    // One position in the load table. bClass tells whether p is a CRuntimeClass or a CObject and
    // must be checked before p is cast, since the index comes from the file.
    struct Entry
    {
        void* p;
        bool bClass;
        UINT nSchema; // classes only
    };
    CStoreMap storeMap;
    // The position in the array is the index in the file, so entries are only appended. While
    // loading, its size equals m_nMapCount.
    std::vector<Entry> loadArray;
};

namespace {

const UINT nMinBufSize = 128;
const UINT nChunkSize = 64 * 1024;

// Reads a value stored as type Stored and converts it to T.
template <class Stored, class T>
CArchive& ReadAs(CArchive& ar, T& value)
{
    // Read into a local first, so that value stays unchanged when the archive throws.
    Stored v;
    ar >> v;
    value = static_cast<T>(v);
    return ar;
}

} // namespace

// The file is used but not owned. A buffer from the caller is taken only if it has at least
// nMinBufSize bytes, and it must then outlive the archive; otherwise the archive allocates its
// own.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(nullptr), m_nMode(nMode), m_pFile(pFile), m_nObjectSchema((UINT)-1), m_bUserBuf(FALSE), m_nBufSize(0),
      m_lpBufStart(nullptr), m_lpBufCur(nullptr), m_lpBufMax(nullptr), m_nMapCount(0), m_pMaps(nullptr)
{
    ENSURE(pFile != nullptr);
    m_strFileName = pFile->GetFilePath();

    if (lpBuf != nullptr && nBufSize >= (int)nMinBufSize) {
        m_lpBufStart = (BYTE*)lpBuf;
        m_nBufSize = nBufSize;
        m_bUserBuf = TRUE;
    } else {
        m_nBufSize = std::max(nBufSize, (int)nMinBufSize);
        m_lpBufStart = new BYTE[m_nBufSize];
    }
    m_lpBufCur = m_lpBufStart;
    // Storing: free space up to m_lpBufMax. Loading: unread bytes up to m_lpBufMax.
    m_lpBufMax = IsStoring() ? m_lpBufStart + m_nBufSize : m_lpBufStart;
}

// May throw, because the last buffered bytes are written here if Close was not called. The
// exception is held back until the buffer and the tables are released.
CArchive::~CArchive() noexcept(false)
{
    CException* pError = nullptr;
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            pError = e;
        }
    }
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
    m_lpBufStart = nullptr;
    delete m_pMaps;
    m_pMaps = nullptr;
    if (pError != nullptr) {
        // A second exception during stack unwinding would end the program, so in that case the new
        // one is dropped.
        if (std::uncaught_exceptions() > 0)
            pError->Delete();
        else
            throw pError;
    }
}

// Gives the schema once: the call resets it, and a second call returns (UINT)-1 until a class sets
// it again.
UINT CArchive::GetObjectSchema()
{
    UINT nResult = m_nObjectSchema;
    m_nObjectSchema = (UINT)-1;
    return nResult;
}

// The file is checked first, so that a closed archive is reported as such and not as a wrong
// direction.
void CArchive::EnsureLoading() const
{
    if (m_pFile == nullptr)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::EnsureStoring() const
{
    if (m_pFile == nullptr)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

/////////////////////////////////////////////////////////////////////////////
// Buffer

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsStoring()) {
        UINT nCount = (UINT)(m_lpBufCur - m_lpBufStart);
        // Reset before writing: if Write throws, a later Flush or Close finds nothing left and
        // does not write the same bytes again.
        m_lpBufCur = m_lpBufStart;
        if (nCount != 0)
            m_pFile->Write(m_lpBufStart, nCount);
    } else {
        // Give the unread bytes back to the file.
        LONGLONG nUnread = m_lpBufMax - m_lpBufCur;
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
        // If 4096 bytes were read and 100 used, the file goes back by 3996. Whoever uses the file
        // directly then continues where the archive stopped.
        if (nUnread != 0)
            m_pFile->Seek(-nUnread, CFile::current);
    }
}

void CArchive::Close()
{
    if (m_pFile == nullptr)
        return;
    try {
        Flush();
    } catch (...) {
        // The archive counts as closed even after a failed Flush, so the destructor does not try
        // again.
        m_pFile = nullptr;
        throw;
    }
    m_pFile = nullptr;
}

// Drops buffered data without touching the file. As m_pFile is null afterwards, Close and the
// destructor write nothing.
void CArchive::Abort()
{
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = IsStoring() ? m_lpBufStart + m_nBufSize : m_lpBufStart;
    m_pFile = nullptr;
}

// Makes at least nBytesNeeded (at most the buffer size) unread bytes
// available; throws endOfFile when the file has fewer.
void CArchive::FillBuffer(UINT nBytesNeeded)
{
    ASSERT(nBytesNeeded <= (UINT)m_nBufSize);
    UINT nAvail = (UINT)(m_lpBufMax - m_lpBufCur);
    if (nAvail >= nBytesNeeded)
        return;
    // Moves the unread rest to the front to make room behind it. With a buffer of 128 bytes, 3
    // unread and 8 needed, the 3 are moved and up to 125 are read after them.
    if (nAvail != 0 && m_lpBufCur != m_lpBufStart)
        memmove(m_lpBufStart, m_lpBufCur, nAvail);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nAvail;
    // Repeated because one Read may deliver less than was asked for.
    while (nAvail < nBytesNeeded) {
        UINT nRead = m_pFile->Read(m_lpBufMax, (UINT)m_nBufSize - nAvail);
        if (nRead == 0)
            break;
        m_lpBufMax += nRead;
        nAvail += nRead;
    }
    if (nAvail < nBytesNeeded)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

// Shows the next byte without using it up; the caller advances m_lpBufCur. The end of the file
// gives FALSE instead of an exception, which lets the ReadString functions end normally.
BOOL CArchive::PeekByte(BYTE& by)
{
    if (m_lpBufCur == m_lpBufMax) {
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
        UINT nRead = m_pFile->Read(m_lpBufStart, (UINT)m_nBufSize);
        m_lpBufMax = m_lpBufStart + nRead;
        if (nRead == 0)
            return FALSE;
    }
    by = *m_lpBufCur;
    return TRUE;
}

// A full buffer is flushed only when another byte has to go in, so data can stay buffered until
// Flush or Close.
void CArchive::PutBytes(const void* p, UINT n)
{
    EnsureStoring();
    const BYTE* src = (const BYTE*)p;
    while (n != 0) {
        if (m_lpBufCur == m_lpBufMax)
            Flush();
        UINT nCopy = std::min(n, (UINT)(m_lpBufMax - m_lpBufCur));
        memcpy(m_lpBufCur, src, nCopy);
        m_lpBufCur += nCopy;
        src += nCopy;
        n -= nCopy;
    }
}

void CArchive::GetBytes(void* p, UINT n)
{
    // The common case first: a loading archive with the bytes in its buffer (a
    // closed or aborted one has an empty buffer and fails below).
    if (IsLoading() && (UINT)(m_lpBufMax - m_lpBufCur) >= n) {
        memcpy(p, m_lpBufCur, n);
        m_lpBufCur += n;
        return;
    }
    EnsureLoading();
    if ((UINT)(m_lpBufMax - m_lpBufCur) < n) {
        // FillBuffer cannot provide more than the buffer holds, so longer requests go through
        // Read. A short count becomes an exception there as well.
        if (n > (UINT)m_nBufSize) {
            if (Read(p, n) != n)
                AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
            return;
        }
        FillBuffer(n);
    }
    memcpy(p, m_lpBufCur, n);
    m_lpBufCur += n;
}

// Returns the number of bytes delivered, which is smaller than nMax only at the end of the file.
// It takes the buffered bytes first, then reads large parts directly, and fetches the remainder
// through the buffer.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    EnsureLoading();
    if (nMax == 0)
        return 0;
    ENSURE(lpBuf != nullptr);
    BYTE* dst = (BYTE*)lpBuf;
    UINT nLeft = nMax;

    UINT nCopy = std::min(nLeft, (UINT)(m_lpBufMax - m_lpBufCur));
    memcpy(dst, m_lpBufCur, nCopy);
    m_lpBufCur += nCopy;
    dst += nCopy;
    nLeft -= nCopy;

    // Large blocks go straight from the file.
    while (nLeft >= (UINT)m_nBufSize) {
        // The buffer is used up when this is reached, so the file position is exactly the next
        // byte wanted.
        UINT nRead = m_pFile->Read(dst, nLeft);
        if (nRead == 0)
            return nMax - nLeft;
        dst += nRead;
        nLeft -= nRead;
    }
    while (nLeft != 0) {
        m_lpBufCur = m_lpBufStart;
        UINT nRead = m_pFile->Read(m_lpBufStart, (UINT)m_nBufSize);
        // Also set when nothing was read, which leaves the buffer empty instead of showing old
        // bytes.
        m_lpBufMax = m_lpBufStart + nRead;
        if (nRead == 0)
            break;
        nCopy = std::min(nLeft, nRead);
        memcpy(dst, m_lpBufCur, nCopy);
        m_lpBufCur += nCopy;
        dst += nCopy;
        nLeft -= nCopy;
    }
    return nMax - nLeft;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    EnsureStoring();
    if (nMax == 0)
        return;
    ENSURE(lpBuf != nullptr);
    if (nMax >= (UINT)m_nBufSize) {
        // Earlier bytes must reach the file before the large block that bypasses the buffer.
        Flush();
        m_pFile->Write(lpBuf, nMax);
        return;
    }
    PutBytes(lpBuf, nMax);
}

/////////////////////////////////////////////////////////////////////////////
// Values (little endian, raw IEEE for floating point)

CArchive& CArchive::operator<<(BYTE by)
{
    PutBytes(&by, sizeof(by));
    return *this;
}
CArchive& CArchive::operator<<(WORD w)
{
    PutBytes(&w, sizeof(w));
    return *this;
}
CArchive& CArchive::operator<<(LONG l)
{
    PutBytes(&l, sizeof(l));
    return *this;
}
CArchive& CArchive::operator<<(DWORD dw)
{
    PutBytes(&dw, sizeof(dw));
    return *this;
}
CArchive& CArchive::operator<<(float f)
{
    PutBytes(&f, sizeof(f));
    return *this;
}
CArchive& CArchive::operator<<(double d)
{
    PutBytes(&d, sizeof(d));
    return *this;
}
CArchive& CArchive::operator<<(LONGLONG dwdw)
{
    PutBytes(&dwdw, sizeof(dwdw));
    return *this;
}
CArchive& CArchive::operator<<(ULONGLONG dwdw)
{
    PutBytes(&dwdw, sizeof(dwdw));
    return *this;
}
// Here and in the operators below, the value is stored through a type of fixed width: int and
// unsigned as 4 bytes, short and wchar_t as 2, char and bool as 1. The matching >> operators must
// name the same stored type, or the data after the value is read from the wrong place.
CArchive& CArchive::operator<<(int i)
{
    return *this << (LONG)i;
}
CArchive& CArchive::operator<<(unsigned u)
{
    return *this << (LONG)u;
}
CArchive& CArchive::operator<<(short w)
{
    return *this << (WORD)w;
}
CArchive& CArchive::operator<<(char ch)
{
    return *this << (BYTE)ch;
}
CArchive& CArchive::operator<<(wchar_t ch)
{
    return *this << (WORD)ch;
}
CArchive& CArchive::operator<<(bool b)
{
    return *this << (BYTE)(b ? 1 : 0);
}

CArchive& CArchive::operator>>(BYTE& by)
{
    GetBytes(&by, sizeof(by));
    return *this;
}
CArchive& CArchive::operator>>(WORD& w)
{
    GetBytes(&w, sizeof(w));
    return *this;
}
CArchive& CArchive::operator>>(LONG& l)
{
    GetBytes(&l, sizeof(l));
    return *this;
}
CArchive& CArchive::operator>>(DWORD& dw)
{
    GetBytes(&dw, sizeof(dw));
    return *this;
}
CArchive& CArchive::operator>>(float& f)
{
    GetBytes(&f, sizeof(f));
    return *this;
}
CArchive& CArchive::operator>>(double& d)
{
    GetBytes(&d, sizeof(d));
    return *this;
}
CArchive& CArchive::operator>>(LONGLONG& dwdw)
{
    GetBytes(&dwdw, sizeof(dwdw));
    return *this;
}
CArchive& CArchive::operator>>(ULONGLONG& dwdw)
{
    GetBytes(&dwdw, sizeof(dwdw));
    return *this;
}

CArchive& CArchive::operator>>(int& i)
{
    return ReadAs<LONG>(*this, i);
}
CArchive& CArchive::operator>>(unsigned& u)
{
    return ReadAs<LONG>(*this, u);
}
CArchive& CArchive::operator>>(short& w)
{
    return ReadAs<WORD>(*this, w);
}
CArchive& CArchive::operator>>(char& ch)
{
    return ReadAs<BYTE>(*this, ch);
}
CArchive& CArchive::operator>>(wchar_t& ch)
{
    return ReadAs<WORD>(*this, ch);
}
// Writing stores 0 or 1, but any byte other than 0 is read as true.
CArchive& CArchive::operator>>(bool& b)
{
    return ReadAs<BYTE>(*this, b);
}

/////////////////////////////////////////////////////////////////////////////
// Counts

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // 0xFFFF is the mark for a longer form, so 65535 itself no longer fits the short one. 100
    // takes 2 bytes; 70000 takes the mark and a DWORD, 6 bytes in all.
    if (dwCount < 0xFFFF) {
        *this << (WORD)dwCount;
        return;
    }
    *this << (WORD)0xFFFF;
    if (dwCount < 0xFFFFFFFF) {
        *this << (DWORD)dwCount;
        return;
    }
    *this << (DWORD)0xFFFFFFFF << (ULONGLONG)dwCount;
}

// Follows the same steps as WriteCount: the highest value of one width means that the next width
// follows.
DWORD_PTR CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount;
    *this >> dwCount;
    if (dwCount != 0xFFFFFFFF)
        return dwCount;
    ULONGLONG qwCount;
    *this >> qwCount;
    return (DWORD_PTR)qwCount;
}

/////////////////////////////////////////////////////////////////////////////
// Text lines

void CArchive::WriteString(LPCTSTR lpsz)
{
    ENSURE(lpsz != nullptr);
    // Neither a length nor a closing zero is written. The caller must include the line end if
    // ReadString is to find the line again.
    Write(lpsz, (UINT)strlen(lpsz));
}

// A line ends at "\n", "\r\n" or a lone "\r"; the line end is not stored.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    // Null means that no byte was read; an empty line gives an empty string. From "ab\r\ncd" the
    // calls return "ab", "cd" and then null. nMax counts the closing zero, and the rest of a
    // longer line is left for the next call.
    EnsureLoading();
    ENSURE(lpsz != nullptr && nMax > 0);
    UINT nRead = 0;
    BOOL bAny = FALSE;
    BYTE ch;
    while (nRead + 1 < nMax && PeekByte(ch)) {
        bAny = TRUE;
        ++m_lpBufCur;
        if (ch == '\n')
            break;
        if (ch == '\r') {
            if (PeekByte(ch) && ch == '\n')
                ++m_lpBufCur;
            break;
        }
        lpsz[nRead++] = (char)ch;
    }
    lpsz[nRead] = '\0';
    return bAny ? lpsz : nullptr;
}

// Has no length limit. FALSE means the end of the data, whereas an empty line returns TRUE with an
// empty string.
BOOL CArchive::ReadString(CString& rString)
{
    EnsureLoading();
    rString.Empty();
    char chunk[256];
    int nChunk = 0;
    BOOL bAny = FALSE;
    BYTE ch;
    while (PeekByte(ch)) {
        bAny = TRUE;
        ++m_lpBufCur;
        if (ch == '\n')
            break;
        if (ch == '\r') {
            if (PeekByte(ch) && ch == '\n')
                ++m_lpBufCur;
            break;
        }
        chunk[nChunk++] = (char)ch;
        // Collected in pieces of 256, so that the string does not grow with every character.
        if (nChunk == (int)sizeof(chunk)) {
            rString += CString(chunk, nChunk);
            nChunk = 0;
        }
    }
    if (nChunk != 0)
        rString += CString(chunk, nChunk);
    return bAny;
}

/////////////////////////////////////////////////////////////////////////////
// Strings

void AFXAPI AfxWriteStringLength(CArchive& ar, UINT_PTR nLength, BOOL bUnicode)
{
    if (bUnicode)
        ar << (BYTE)0xFF << (WORD)0xFFFE;
    // The length takes the shortest form that fits: 5 is one byte, while 300 is 0xFF followed by
    // the WORD 0x012C.
    if (nLength < 0xFF) {
        ar << (BYTE)nLength;
        return;
    }
    ar << (BYTE)0xFF;
    // The limit is one lower than for counts because 0xFFFE marks 16-bit characters. A length of
    // 65534 therefore already takes the DWORD form.
    if (nLength < 0xFFFE) {
        ar << (WORD)nLength;
        return;
    }
    ar << (WORD)0xFFFF;
    if (nLength < 0xFFFFFFFF) {
        ar << (DWORD)nLength;
        return;
    }
    ar << (DWORD)0xFFFFFFFF << (ULONGLONG)nLength;
}

// Returns a number of characters, not bytes; the caller multiplies by nCharSize, which is 1 or 2.
UINT_PTR AFXAPI AfxReadStringLength(CArchive& ar, int& nCharSize)
{
    nCharSize = sizeof(char);
    BYTE bLength;
    ar >> bLength;
    if (bLength < 0xFF)
        return bLength;
    WORD wLength;
    ar >> wLength;
    if (wLength == 0xFFFE) {
        // Marker of a string of 16-bit characters; the length follows.
        nCharSize = sizeof(wchar_t);
        // After the mark the length begins again with its one-byte form, as AfxWriteStringLength
        // writes it.
        ar >> bLength;
        if (bLength < 0xFF)
            return bLength;
        ar >> wLength;
    }
    if (wLength < 0xFFFF)
        return wLength;
    DWORD dwLength;
    ar >> dwLength;
    if (dwLength < 0xFFFFFFFF)
        return dwLength;
    ULONGLONG qwLength;
    ar >> qwLength;
    return (UINT_PTR)qwLength;
}

// Writes 8-bit characters without the mark. The length is stored, so zeros inside the string
// survive.
CArchive& AFXAPI operator<<(CArchive& ar, const CString& str)
{
    UINT_PTR nLength = (UINT_PTR)str.GetLength();
    AfxWriteStringLength(ar, nLength, FALSE);
    ar.Write((LPCTSTR)str, (UINT)nLength);
    return ar;
}

namespace {

// Reads nLength characters in chunks, so that a corrupt length fails with
// endOfFile at the end of the data instead of allocating its size first.
// Longer than a CString can hold: read past (endOfFile if cut), then badIndex.
void ReadChars(CArchive& ar, UINT_PTR nLength, int nCharSize, std::string& out)
{
    const bool bKeep = nLength <= (UINT_PTR)INT_MAX;
    // Counted in characters, so that a piece does not end inside one: 65536 of one byte or 32768
    // of two.
    const UINT nChunkChars = nChunkSize / (UINT)nCharSize;
    std::string scratch;
    if (!bKeep)
        scratch.resize(nChunkSize);
    out.clear();
    UINT_PTR nLeft = nLength;
    while (nLeft != 0) {
        UINT nPart = (UINT)std::min<UINT_PTR>(nLeft, nChunkChars);
        UINT nBytes = nPart * (UINT)nCharSize;
        char* dst = &scratch[0];
        if (bKeep) {
            size_t nOld = out.size();
            // Grows only by the piece about to be read, which limits what a false length can
            // allocate.
            out.resize(nOld + nBytes);
            dst = &out[nOld];
        }
        if (ar.Read(dst, nBytes) != nBytes)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        nLeft -= nPart;
    }
    // Reached only after the whole string has been read past. Data that ends early has already
    // thrown endOfFile.
    if (!bKeep)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

} // namespace

// str is assigned only after the characters have been read and converted, so it keeps its former
// value if reading fails.
CArchive& AFXAPI operator>>(CArchive& ar, CString& str)
{
    int nCharSize;
    UINT_PTR nLength = AfxReadStringLength(ar, nCharSize);
    std::string data;
    ReadChars(ar, nLength, nCharSize, data);
    if (nCharSize == 1) {
        str = CString(data.data(), (int)data.size());
        return ar;
    }

    // 16-bit characters: convert to the ANSI code page.
    if (nLength == 0) {
        // Handled apart because WideCharToMultiByte returns 0 for an empty input, which below
        // would count as a failure.
        str.Empty();
        return ar;
    }
    std::wstring wide(nLength, L'\0');
    memcpy(&wide[0], data.data(), data.size());
    // The first call only measures the result; the second one fills a string of that size.
    int nAnsi = WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)nLength, nullptr, 0, nullptr, nullptr);
    if (nAnsi <= 0)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    std::string ansi((size_t)nAnsi, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)nLength, &ansi[0], nAnsi, nullptr, nullptr);
    str = CString(ansi.data(), nAnsi);
    return ar;
}

/////////////////////////////////////////////////////////////////////////////
// Objects and classes

void CArchive::SetStoreParams(UINT, UINT)
{}

// Both size hints are ignored, as the tables grow as needed.
void CArchive::SetLoadParams(UINT)
{}

// Called before each use of the tables, so an archive of plain values does not create them.
// Numbering starts at 1 for storing and loading alike, which keeps both sides in step.
void CArchive::InitMaps()
{
    if (m_pMaps != nullptr)
        return;
    m_pMaps = new AFX_ARCHIVE_MAPS;
    // NULL has index 0 (the store map answers it without an entry).
    if (IsLoading())
        m_pMaps->loadArray.push_back({nullptr, false, 0});
    m_nMapCount = 1;
}

// Has to run before a new index is given out, so that indices stay below nMaxMapCount.
void CArchive::CheckCount()
{
    if (m_nMapCount >= nMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

// Gives an index to an object that is not itself written by WriteObject, so that later references
// to it can be stored. Storing and loading must call this at the same point of the data, or all
// following indices differ. Null is accepted and uses no index.
void CArchive::MapObject(const CObject* pOb)
{
    if (m_pFile == nullptr)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    InitMaps();
    if (pOb == nullptr)
        return;
    CheckCount();
    if (IsStoring()) {
        m_pMaps->storeMap.Set(pOb, m_nMapCount++);
    } else {
        m_pMaps->loadArray.push_back({(void*)pOb, false, 0});
        ++m_nMapCount;
    }
}

// The first use of a class writes its description, and later uses write only its index with the
// class bit: index 1 becomes 0x8001. Indices from wBigObjectTag on do not fit a WORD and follow
// that mark as a DWORD.
void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    ENSURE(pClassRef != nullptr);
    EnsureStoring();
    if (pClassRef->m_wSchema == 0xFFFF) {
        TRACE("Cannot store the class %s: it is not serialisable.\n", pClassRef->m_lpszClassName);
        AfxThrowNotSupportedException();
    }
    InitMaps();

    DWORD nClassIndex;
    if (m_pMaps->storeMap.Lookup(pClassRef, nClassIndex)) {
        if (nClassIndex < wBigObjectTag)
            *this << (WORD)(wClassTag | nClassIndex);
        else
            *this << (WORD)wBigObjectTag << (DWORD)(dwBigClassTag | nClassIndex);
        return;
    }

    *this << (WORD)wNewClassTag;
    pClassRef->Store(*this);
    CheckCount();
    m_pMaps->storeMap.Set(pClassRef, m_nMapCount++);
}

// Classes and objects share one numbering. The first object of the first class gives the class
// index 1 and the object index 2; writing the same object again stores just the WORD 2.
void CArchive::WriteObject(const CObject* pOb)
{
    EnsureStoring();
    InitMaps();

    if (pOb == nullptr) {
        *this << (WORD)wNullTag;
        return;
    }

    DWORD nObIndex;
    if (m_pMaps->storeMap.Lookup(pOb, nObIndex)) {
        if (nObIndex < wBigObjectTag)
            *this << (WORD)nObIndex;
        else
            *this << (WORD)wBigObjectTag << (DWORD)nObIndex;
        return;
    }

    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // Must come before Serialize: an object that refers back to this one then finds its index
    // instead of writing it again without end.
    m_pMaps->storeMap.Set(pOb, m_nMapCount++);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Either returns a class, after which the object's data follows, or returns null with an object
// index in *pObTag. A null pClassRefRequested accepts any class.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    EnsureLoading();
    InitMaps();

    WORD wTag;
    *this >> wTag;
    // Brings both tag widths into one form with the class bit at the top: 0x8001 becomes
    // 0x80000001, while 0x0002 stays 2. wNewClassTag also contains the class bit and is recognised
    // by wTag further down.
    DWORD obTag;
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    // An object tag where a class was expected.
    if (!(obTag & dwBigClassTag)) {
        // SerializeClass passes no pObTag, so for it an object index is an error.
        if (pObTag == nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    if (wTag == wNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        // The class must be known to the program, serialisable and able to create objects, since
        // ReadObject calls CreateObject on it.
        if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF || pClassRef->m_pfnCreateObject == nullptr)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        // A different schema is accepted only for a class marked VERSIONABLE_SCHEMA. If 2 is
        // stored and the class is at 3, loading goes on with 2, which Serialize can learn from
        // GetObjectSchema.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        CheckCount();
        m_pMaps->loadArray.push_back({pClassRef, true, nSchema});
        ++m_nMapCount;
    } else {
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        // The index comes from the file. Position 0 is NULL, and an object's position must not be
        // cast to a class.
        if (nClassIndex == 0 || nClassIndex >= m_pMaps->loadArray.size() || !m_pMaps->loadArray[nClassIndex].bClass)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        const AFX_ARCHIVE_MAPS::Entry& entry = m_pMaps->loadArray[nClassIndex];
        pClassRef = (CRuntimeClass*)entry.p;
        nSchema = entry.nSchema;
    }

    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);

    // ReadObject takes the schema itself and sets it just for Serialize. Without pSchema it is
    // left for the caller's GetObjectSchema.
    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

// Lets one Serialize function handle both directions. When loading, the class read must be
// pClassRef or derived from it.
void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

// Counterpart of WriteObject. A repeated reference returns the pointer handed out before, so
// several callers can hold the same object and it must be deleted only once.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

    if (pClassRef == nullptr) {
        // Reference to an object read before (or NULL for index 0).
        if (obTag >= m_pMaps->loadArray.size() || m_pMaps->loadArray[obTag].bClass)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        // Index 0 leads to the null entry made by InitMaps, so a stored NULL needs no branch of
        // its own.
        CObject* pOb = (CObject*)m_pMaps->loadArray[obTag].p;
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        return pOb;
    }

    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        AfxThrowMemoryException();
    CheckCount();
    // The object is entered before Serialize so that references back to it resolve, in the same
    // order as in WriteObject. The position is remembered instead of an address, because nested
    // objects can make the array move.
    const size_t nSlot = m_pMaps->loadArray.size();
    m_pMaps->loadArray.push_back({pOb, false, 0});
    ++m_nMapCount;

    // Serialize may read further objects with schemas of their own, so the outer object's value is
    // put back afterwards, also when an exception passes through.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        m_nObjectSchema = nSchemaSave;
        // Nobody outside gets the half-read object: it is freed (with what it already owns)
        // instead of being lost, and later references to its tag read as NULL.
        m_pMaps->loadArray[nSlot].p = nullptr;
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

// No class is requested, so an object of any class is accepted and the caller has to check its
// type.
CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
