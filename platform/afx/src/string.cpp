// CString: storage, copy-on-write and the string operations.
#include <afxbase.h>
#include <afxstr.h>
#include <limits.h>
#include <utility>

// Implements a byte string whose text sits in a heap block behind a header with a reference count,
// a length and a capacity. Copies share the block until one of them writes: PrepareWrite makes the
// characters private first, and SetLength then records the new length and terminator. A negative
// count marks a locked buffer, which is copied rather than shared. Operations that build new text
// do so in a temporary and hand it over with Take, so arguments may point into the string being
// changed. Empty strings without a buffer point at this static block, which is never counted,
// written or freed.
CStringNilData afxStringNilData = {{-1, 0, 0, 0}, {}};

namespace {

// Longest text a CString may hold; keeps every size computation inside int.
constexpr int kMaxLength = INT_MAX - 64;

inline CStringData* NilData() noexcept
{
    return &afxStringNilData.header;
}

const char kWhitespace[] = " \t\n\v\f\r";

// NUL is ruled out first because strchr would match it against the terminator of the set. An
// embedded NUL in the text therefore never counts as a member.
inline bool InSet(const char* set, char ch) noexcept
{
    return ch != '\0' && strchr(set, ch) != nullptr;
}

// Null counts as an empty string here, so callers that must refuse null test for it themselves.
// The limit is checked while the length is still a size_t, before the cast to int could cut it.
inline int SafeLength(const char* psz) noexcept
{
    if (psz == nullptr)
        return 0;
    size_t n = strlen(psz);
    if (n > static_cast<size_t>(kMaxLength))
        AfxThrowMemoryException();
    return static_cast<int>(n);
}

// Case mapping of the 256 characters of the ANSI code page, through Unicode;
// a character whose counterpart is not in the code page stays as it is.
struct CaseTables
{
    unsigned char upper[256];
    unsigned char lower[256];

    // Both tables start as the identity, so NUL and bytes that do not convert to exactly one
    // UTF-16 unit map to themselves. For 'a', i is 97 and the result is upper[97] = 65 and
    // lower[97] = 97.
    CaseTables()
    {
        for (int i = 0; i < 256; ++i) {
            upper[i] = lower[i] = static_cast<unsigned char>(i);
            char ch = static_cast<char>(i);
            WCHAR wch;
            if (i == 0 || MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wch, 1) != 1)
                continue;
            upper[i] = Map(wch, true, static_cast<unsigned char>(i));
            lower[i] = Map(wch, false, static_cast<unsigned char>(i));
        }
    }

    static unsigned char Map(WCHAR wch, bool toUpper, unsigned char fallback)
    {
        WCHAR mapped = wch;
        if (toUpper)
            CharUpperBuffW(&mapped, 1);
        else
            CharLowerBuffW(&mapped, 1);
        if (mapped == wch)
            return fallback;
        char out;
        BOOL usedDefault = FALSE;
        // WC_NO_BEST_FIT_CHARS stops the conversion from picking a merely similar character, and
        // usedDefault reports that the default character was substituted. Either way out of the
        // test keeps the original byte.
        if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &mapped, 1, &out, 1, nullptr, &usedDefault) != 1
            || usedDefault)
            return fallback;
        return static_cast<unsigned char>(out);
    }
};

// The tables are built on the first call and kept. The language makes the initialization of a
// local static run once even if several threads arrive together.
const CaseTables& Cases()
{
    static const CaseTables tables;
    return tables;
}

// Finds sub (nSub > 0 characters) in [p, p + n); embedded NULs are text.
const char* FindBytes(const char* p, int n, const char* sub, int nSub) noexcept
{
    if (nSub > n)
        return nullptr;
    // Last position where sub can still start. With n = 5 and nSub = 2 it is p + 3, so the memcmp
    // below cannot read past the text.
    const char* last = p + (n - nSub);
    for (const char* q = p; q <= last; ++q) {
        // Jumps to the next candidate by its first character. The + 1 includes last itself in the
        // search.
        q = static_cast<const char*>(memchr(q, sub[0], static_cast<size_t>(last - q) + 1));
        if (q == nullptr)
            return nullptr;
        if (memcmp(q, sub, static_cast<size_t>(nSub)) == 0)
            return q;
    }
    return nullptr;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Storage

CStringData* CString::AllocData(int nAllocLength)
{
    if (nAllocLength < 0 || nAllocLength > kMaxLength)
        AfxThrowMemoryException();
    // Room for the characters and the terminator, rounded up to 16 bytes.
    size_t bytes = (static_cast<size_t>(nAllocLength) + 1 + 15) & ~static_cast<size_t>(15);
    // The zeroed memory also supplies the terminator: several callers copy just the characters and
    // set nDataLength without writing a NUL.
    void* p = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(CStringData) + bytes);
    if (p == nullptr)
        AfxThrowMemoryException();
    CStringData* pData = static_cast<CStringData*>(p);
    pData->nRefs = 1;
    pData->nDataLength = 0;
    pData->nAllocLength = static_cast<int>(bytes - 1);
    return pData;
}

// Gives up one reference and frees the block with the last one. Callers that still need text from
// the block must copy it before this call.
void CString::Release(CStringData* pData) noexcept
{
    // The nil block is static storage, so it must not reach HeapFree.
    if (pData == NilData())
        return;
    // A locked buffer (-1) has a single owner: the decrement reaches -2.
    if (InterlockedDecrement(&pData->nRefs) <= 0)
        HeapFree(GetProcessHeap(), 0, pData);
}

// Makes the characters this object's own and able to hold nMinAllocLength
// characters; the text is kept.
void CString::PrepareWrite(int nMinAllocLength)
{
    if (nMinAllocLength < 0)
        AfxThrowInvalidArgException();
    CStringData* pOld = GetData();
    // The nil block counts as shared, which forces a real allocation before anything is written. A
    // locked buffer has a negative count and so counts as the object's own.
    bool shared = pOld == NilData() || pOld->nRefs > 1;
    if (!shared && nMinAllocLength <= pOld->nAllocLength)
        return;
    int nLength = pOld->nDataLength;
    if (shared) {
        // The larger of the two lengths is used so that a small request, such as GetBuffer(2) on a
        // text of ten characters, does not cut the text.
        CStringData* pNew = AllocData(std::max(nMinAllocLength, nLength));
        memcpy(pNew->data(), m_pchData, static_cast<size_t>(nLength) + 1);
        pNew->nDataLength = nLength;
        m_pchData = pNew->data();
        Release(pOld);
        return;
    }
    if (nMinAllocLength > kMaxLength)
        AfxThrowMemoryException();
    size_t bytes = (static_cast<size_t>(nMinAllocLength) + 1 + 15) & ~static_cast<size_t>(15);
    // The header moves with the block, so the count, the length and a lock survive. The address
    // may change, which makes pointers fetched earlier stale. If the call fails, the old block is
    // still valid and the string is unchanged.
    void* p = HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, pOld, sizeof(CStringData) + bytes);
    if (p == nullptr)
        AfxThrowMemoryException();
    CStringData* pNew = static_cast<CStringData*>(p);
    pNew->nAllocLength = static_cast<int>(bytes - 1);
    m_pchData = pNew->data();
}

// Only on characters of this object's own (after PrepareWrite).
void CString::SetLength(int nLength)
{
    CStringData* pData = GetData();
    if (nLength < 0 || nLength > pData->nAllocLength)
        AfxThrowInvalidArgException();
    // With the nil block, length 0 is already in place; returning avoids a write to storage shared
    // by other strings.
    if (pData == NilData())
        return;
    pData->nDataLength = nLength;
    m_pchData[nLength] = '\0';
}

// Replaces this object's characters by those of stringSrc, which is left empty.
// A locked buffer stays where it is.
void CString::Take(CString& stringSrc)
{
    CStringData* pData = GetData();
    // Swapping would replace the buffer whose address the holder of the lock relies on, so the
    // text is copied into it instead. AssignCopy moves to a bigger block if the text does not fit,
    // and carries the lock over.
    if (pData != NilData() && pData->nRefs < 0) {
        AssignCopy(stringSrc.m_pchData, stringSrc.GetLength());
        stringSrc.Empty();
        return;
    }
    std::swap(m_pchData, stringSrc.m_pchData);
    // After the swap stringSrc holds the former text of this object, so emptying it drops that
    // reference.
    stringSrc.Empty();
}

// pch may point into this object's own characters.
void CString::AssignCopy(const char* pch, int nLength)
{
    if (nLength < 0 || (nLength > 0 && pch == nullptr))
        AfxThrowInvalidArgException();
    if (nLength == 0) {
        Empty();
        return;
    }
    CStringData* pOld = GetData();
    bool own = pOld != NilData() && pOld->nRefs <= 1;
    if (own && nLength <= pOld->nAllocLength) {
        // TrimLeft passes a pointer into this same buffer, so the ranges can overlap and memcpy
        // would not do.
        memmove(m_pchData, pch, static_cast<size_t>(nLength));
        SetLength(nLength);
        return;
    }
    CStringData* pNew = AllocData(nLength);
    memcpy(pNew->data(), pch, static_cast<size_t>(nLength));
    pNew->nDataLength = nLength;
    // The replacement block stays locked if the old one was.
    if (own && pOld->nRefs < 0)
        pNew->nRefs = -1;
    m_pchData = pNew->data();
    // Must come after the copy, because pch may point into the block released here.
    Release(pOld);
}

// pch may point into this object's own characters.
void CString::Append(const char* pch, int nLength)
{
    if (nLength <= 0)
        return;
    int nOld = GetLength();
    // Written as a subtraction because nOld + nLength could overflow an int.
    if (nLength > kMaxLength - nOld)
        AfxThrowMemoryException();
    int nNew = nOld + nLength;
    CStringData* pOld = GetData();
    bool own = pOld != NilData() && pOld->nRefs <= 1;
    if (own && nNew <= pOld->nAllocLength) {
        memmove(m_pchData + nOld, pch, static_cast<size_t>(nLength));
        SetLength(nNew);
        return;
    }
    int nAlloc = nNew;
    if (own) {
        // Growing by half keeps repeated appends from reallocating each time. With capacity 15 and
        // a new length of 16, nGrown is 22 and AllocData rounds that up to a capacity of 31.
        // Shared or nil text gets just the length needed, since it may not be appended to again.
        int nGrown = pOld->nAllocLength + pOld->nAllocLength / 2;
        nAlloc = std::max(nNew, std::min(nGrown, kMaxLength));
    }
    CStringData* pNew = AllocData(nAlloc);
    memcpy(pNew->data(), m_pchData, static_cast<size_t>(nOld));
    memcpy(pNew->data() + nOld, pch, static_cast<size_t>(nLength));
    pNew->nDataLength = nNew;
    if (own && pOld->nRefs < 0)
        pNew->nRefs = -1;
    m_pchData = pNew->data();
    Release(pOld);
}

// This object becomes p1 followed by p2 (both may be its own characters).
void CString::Concat(const char* p1, int n1, const char* p2, int n2)
{
    if (n1 > kMaxLength - n2)
        AfxThrowMemoryException();
    CString result;
    if (n1 + n2 > 0) {
        CStringData* pNew = AllocData(n1 + n2);
        memcpy(pNew->data(), p1, static_cast<size_t>(n1));
        memcpy(pNew->data() + n1, p2, static_cast<size_t>(n2));
        pNew->nDataLength = n1 + n2;
        result.m_pchData = pNew->data();
    }
    Take(result);
}

/////////////////////////////////////////////////////////////////////////////
// Construction and assignment

CString::CString(const CString& stringSrc) : m_pchData(afxStringNilData.chars)
{
    CStringData* pData = stringSrc.GetData();
    if (pData == NilData())
        return;
    if (pData->nRefs < 0) {
        AssignCopy(stringSrc.m_pchData, pData->nDataLength);
        return;
    }
    InterlockedIncrement(&pData->nRefs);
    m_pchData = stringSrc.m_pchData;
}

// A pointer value that is really a small integer, as made by MAKEINTRESOURCE, is a string table ID
// and must be tested before anything reads through it. Null gives an empty string.
CString::CString(LPCSTR lpsz) : m_pchData(afxStringNilData.chars)
{
    if (lpsz != nullptr && IS_INTRESOURCE(lpsz)) {
        LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(lpsz)));
        return;
    }
    AssignCopy(lpsz, SafeLength(lpsz));
}

CString::CString(LPCWSTR lpsz) : m_pchData(afxStringNilData.chars)
{
    if (lpsz != nullptr && IS_INTRESOURCE(lpsz)) {
        LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(lpsz)));
        return;
    }
    *this = lpsz;
}

CString::CString(const unsigned char* psz) : m_pchData(afxStringNilData.chars)
{
    *this = psz;
}

// Takes exactly nLength characters, so NULs among them are kept as text.
CString::CString(LPCSTR lpch, int nLength) : m_pchData(afxStringNilData.chars)
{
    AssignCopy(lpch, nLength);
}

CString::CString(char ch, int nRepeat) : m_pchData(afxStringNilData.chars)
{
    if (nRepeat < 0)
        AfxThrowInvalidArgException();
    if (nRepeat > 0) {
        CStringData* pData = AllocData(nRepeat);
        memset(pData->data(), static_cast<unsigned char>(ch), static_cast<size_t>(nRepeat));
        pData->nDataLength = nRepeat;
        m_pchData = pData->data();
    }
}

// Shares the block when neither side is locked, and copies otherwise: a locked source must not be
// shared, and a locked target must keep its buffer.
CString& CString::operator=(const CString& stringSrc)
{
    // Covers self-assignment as well as two strings that already share a block or are both nil.
    if (m_pchData == stringSrc.m_pchData)
        return *this;
    CStringData* pSrc = stringSrc.GetData();
    CStringData* pOld = GetData();
    if (pSrc == NilData() || pSrc->nRefs < 0 || (pOld != NilData() && pOld->nRefs < 0)) {
        AssignCopy(stringSrc.m_pchData, pSrc->nDataLength);
        return *this;
    }
    // The new reference is taken before the old one is released.
    InterlockedIncrement(&pSrc->nRefs);
    m_pchData = stringSrc.m_pchData;
    Release(pOld);
    return *this;
}

// Takes over the block without touching its count and leaves the source pointing at the nil block.
// A locked target goes through the copying assignment instead.
CString& CString::operator=(CString&& stringSrc) noexcept
{
    if (this != &stringSrc) {
        CStringData* pOld = GetData();
        if (pOld != NilData() && pOld->nRefs < 0) {
            // Keep the locked buffer; the text fits or the copy may throw.
            *this = static_cast<const CString&>(stringSrc);
            return *this;
        }
        m_pchData = stringSrc.m_pchData;
        stringSrc.m_pchData = afxStringNilData.chars;
        Release(pOld);
    }
    return *this;
}

CString& CString::operator=(LPCSTR lpsz)
{
    AssignCopy(lpsz, SafeLength(lpsz));
    return *this;
}

// Converts in two passes: the first call measures, the second writes into a temporary of that
// size. Null and empty input end early, since a zero result from the conversion is treated as an
// error.
CString& CString::operator=(LPCWSTR lpsz)
{
    size_t nWide = lpsz != nullptr ? wcslen(lpsz) : 0;
    if (nWide == 0) {
        Empty();
        return *this;
    }
    if (nWide > static_cast<size_t>(kMaxLength))
        AfxThrowMemoryException();
    int nLength = WideCharToMultiByte(CP_ACP, 0, lpsz, static_cast<int>(nWide), nullptr, 0, nullptr, nullptr);
    if (nLength <= 0)
        AfxThrowInvalidArgException();
    CString result;
    result.PrepareWrite(nLength);
    WideCharToMultiByte(CP_ACP, 0, lpsz, static_cast<int>(nWide), result.m_pchData, nLength, nullptr, nullptr);
    // Given an explicit input length, the conversion writes no terminator, so SetLength supplies
    // it.
    result.SetLength(nLength);
    Take(result);
    return *this;
}

CString& CString::operator=(const unsigned char* psz)
{
    return *this = reinterpret_cast<LPCSTR>(psz);
}

// The length is always 1, so assigning '\0' gives a string of one NUL character, not an empty one.
CString& CString::operator=(char ch)
{
    AssignCopy(&ch, 1);
    return *this;
}

CString& CString::operator=(wchar_t ch)
{
    wchar_t text[2] = {ch, 0};
    // As wide text, a NUL would read as an empty string; going through the char overload keeps it
    // as one character.
    if (ch == 0)
        return *this = '\0';
    return *this = static_cast<LPCWSTR>(text);
}

// Adding a string to itself works, because Append copies from the old block before releasing it.
CString& CString::operator+=(const CString& string)
{
    Append(string.m_pchData, string.GetLength());
    return *this;
}

CString& CString::operator+=(LPCSTR lpsz)
{
    Append(lpsz, SafeLength(lpsz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

CString operator+(const CString& string1, const CString& string2)
{
    CString s;
    s.Concat(string1.m_pchData, string1.GetLength(), string2.m_pchData, string2.GetLength());
    return s;
}

CString operator+(const CString& string, LPCTSTR lpsz)
{
    CString s;
    s.Concat(string.m_pchData, string.GetLength(), lpsz, SafeLength(lpsz));
    return s;
}

CString operator+(LPCTSTR lpsz, const CString& string)
{
    CString s;
    s.Concat(lpsz, SafeLength(lpsz), string.m_pchData, string.GetLength());
    return s;
}

CString operator+(const CString& string, char ch)
{
    CString s;
    s.Concat(string.m_pchData, string.GetLength(), &ch, 1);
    return s;
}

CString operator+(char ch, const CString& string)
{
    CString s;
    s.Concat(&ch, 1, string.m_pchData, string.GetLength());
    return s;
}

/////////////////////////////////////////////////////////////////////////////
// Access

void CString::Empty()
{
    CStringData* pData = GetData();
    if (pData == NilData())
        return;
    if (pData->nRefs < 0) {
        SetLength(0);
        return;
    }
    m_pchData = afxStringNilData.chars;
    Release(pData);
}

char CString::GetAt(int nIndex) const
{
    // The index equal to the length is allowed and reads the terminator; SetAt refuses it, because
    // the terminator must not be overwritten.
    if (nIndex < 0 || nIndex > GetLength())
        AfxThrowInvalidArgException();
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch)
{
    if (nIndex < 0 || nIndex >= GetLength())
        AfxThrowInvalidArgException();
    // Gives this object its own copy first, so strings sharing the block do not see the change.
    PrepareWrite(0);
    m_pchData[nIndex] = ch;
}

/////////////////////////////////////////////////////////////////////////////
// Comparison

int CString::CompareBytes(const char* p1, int n1, const char* p2, int n2) noexcept
{
    int n = std::min(n1, n2);
    int r = memcmp(p1, p2, static_cast<size_t>(n));
    if (r != 0)
        return r < 0 ? -1 : 1;
    return n1 < n2 ? -1 : (n1 > n2 ? 1 : 0);
}

// The length of lpsz ends at its first NUL, while this string counts with its full length,
// embedded NULs included. Null throws, and so do the comparison operators that pass a null pointer
// on to here.
int CString::Compare(LPCTSTR lpsz) const
{
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    return CompareBytes(m_pchData, GetLength(), lpsz, SafeLength(lpsz));
}

// Folds both sides through the lower-case table byte by byte, so the order is that of the
// lower-cased byte values and not the linguistic order of the user's locale.
int CString::CompareNoCase(LPCTSTR lpsz) const
{
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    const unsigned char* lower = Cases().lower;
    const unsigned char* p1 = reinterpret_cast<const unsigned char*>(m_pchData);
    const unsigned char* p2 = reinterpret_cast<const unsigned char*>(lpsz);
    int n1 = GetLength();
    int n2 = SafeLength(lpsz);
    int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
        int c1 = lower[p1[i]];
        int c2 = lower[p2[i]];
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
    return n1 < n2 ? -1 : (n1 > n2 ? 1 : 0);
}

int CString::Collate(LPCTSTR lpsz) const
{
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    int r = CompareStringA(LOCALE_USER_DEFAULT, 0, m_pchData, GetLength(), lpsz, SafeLength(lpsz));
    // CompareStringA returns 1, 2 or 3, and subtracting CSTR_EQUAL, which is 2, turns that into
    // -1, 0 or 1. Zero means failure, and the byte comparison decides instead.
    return r != 0 ? r - CSTR_EQUAL : Compare(lpsz);
}

int CString::CollateNoCase(LPCTSTR lpsz) const
{
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_pchData, GetLength(), lpsz, SafeLength(lpsz));
    return r != 0 ? r - CSTR_EQUAL : CompareNoCase(lpsz);
}

bool operator==(const CString& s1, const CString& s2)
{
    // Strings of different length are unequal without a look at their bytes. Embedded NULs take
    // part, as both lengths are the stored ones.
    return s1.GetLength() == s2.GetLength()
           && CString::CompareBytes(s1.m_pchData, s1.GetLength(), s2.m_pchData, s2.GetLength()) == 0;
}
bool operator==(const CString& s1, LPCTSTR s2)
{
    return s1.Compare(s2) == 0;
}
bool operator==(LPCTSTR s1, const CString& s2)
{
    return s2.Compare(s1) == 0;
}
bool operator!=(const CString& s1, const CString& s2)
{
    return !(s1 == s2);
}
bool operator!=(const CString& s1, LPCTSTR s2)
{
    return s1.Compare(s2) != 0;
}
bool operator!=(LPCTSTR s1, const CString& s2)
{
    return s2.Compare(s1) != 0;
}
bool operator<(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) < 0;
}
bool operator<(const CString& s1, LPCTSTR s2)
{
    return s1.Compare(s2) < 0;
}
// With the pointer on the left the operands are swapped for Compare, so the test is mirrored: s1 <
// s2 becomes s2.Compare(s1) > 0. The other operators of this form follow the same pattern.
bool operator<(LPCTSTR s1, const CString& s2)
{
    return s2.Compare(s1) > 0;
}
bool operator>(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) > 0;
}
bool operator>(const CString& s1, LPCTSTR s2)
{
    return s1.Compare(s2) > 0;
}
bool operator>(LPCTSTR s1, const CString& s2)
{
    return s2.Compare(s1) < 0;
}
bool operator<=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) <= 0;
}
bool operator<=(const CString& s1, LPCTSTR s2)
{
    return s1.Compare(s2) <= 0;
}
bool operator<=(LPCTSTR s1, const CString& s2)
{
    return s2.Compare(s1) >= 0;
}
bool operator>=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) >= 0;
}
bool operator>=(const CString& s1, LPCTSTR s2)
{
    return s1.Compare(s2) >= 0;
}
bool operator>=(LPCTSTR s1, const CString& s2)
{
    return s2.Compare(s1) <= 0;
}

/////////////////////////////////////////////////////////////////////////////
// Extraction

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

// Out-of-range arguments are clamped rather than refused. On "hello", Mid(3, 10) reduces nCount to
// 5 - 3 = 2 and returns "lo".
CString CString::Mid(int nFirst, int nCount) const
{
    int nLength = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst > nLength)
        nFirst = nLength;
    // Needs nFirst already clamped, so that the difference is not negative. Comparing this way
    // also avoids overflow in nFirst + nCount.
    if (nCount > nLength - nFirst)
        nCount = nLength - nFirst;
    // The whole text is returned as a copy of this string, which can share the block instead of
    // duplicating it.
    if (nFirst == 0 && nCount == nLength)
        return *this;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

// Counts from the end: Right(2) of "hello" starts at 5 - 2 = 3 and gives "lo". A negative count
// gives an empty string.
CString CString::Right(int nCount) const
{
    int nLength = GetLength();
    if (nCount < 0)
        nCount = 0;
    if (nCount >= nLength)
        return *this;
    return CString(m_pchData + nLength - nCount, nCount);
}

// Returns the leading run of characters found in the set. An embedded NUL ends the run, whereas
// SpanExcluding runs past it, since InSet denies it in both.
CString CString::SpanIncluding(LPCTSTR lpszCharSet) const
{
    if (lpszCharSet == nullptr)
        AfxThrowInvalidArgException();
    int n = 0;
    int nLength = GetLength();
    while (n < nLength && InSet(lpszCharSet, m_pchData[n]))
        ++n;
    return Left(n);
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const
{
    if (lpszCharSet == nullptr)
        AfxThrowInvalidArgException();
    int n = 0;
    int nLength = GetLength();
    while (n < nLength && !InSet(lpszCharSet, m_pchData[n]))
        ++n;
    return Left(n);
}

/////////////////////////////////////////////////////////////////////////////
// Changing the text

CString& CString::MakeUpper()
{
    if (IsEmpty())
        return *this;
    const unsigned char* upper = Cases().upper;
    PrepareWrite(0);
    // Fetched after PrepareWrite, which may have moved the text to another block.
    unsigned char* p = reinterpret_cast<unsigned char*>(m_pchData);
    for (int i = 0, n = GetLength(); i < n; ++i)
        p[i] = upper[p[i]];
    return *this;
}

CString& CString::MakeLower()
{
    if (IsEmpty())
        return *this;
    const unsigned char* lower = Cases().lower;
    PrepareWrite(0);
    unsigned char* p = reinterpret_cast<unsigned char*>(m_pchData);
    for (int i = 0, n = GetLength(); i < n; ++i)
        p[i] = lower[p[i]];
    return *this;
}

CString& CString::MakeReverse()
{
    // Fewer than two characters read the same reversed, so a shared block need not be copied.
    if (GetLength() < 2)
        return *this;
    PrepareWrite(0);
    std::reverse(m_pchData, m_pchData + GetLength());
    return *this;
}

int CString::Replace(char chOld, char chNew)
{
    if (chOld == chNew)
        return 0;
    int nLength = GetLength();
    int nCount = 0;
    for (int i = 0; i < nLength; ++i) {
        if (m_pchData[i] == chOld) {
            // The private copy is made at the first match, so a string without chOld keeps sharing
            // its block. PrepareWrite can change m_pchData, which is why the loop indexes through
            // the member and holds no pointer.
            if (nCount++ == 0)
                PrepareWrite(0);
            m_pchData[i] = chNew;
        }
    }
    return nCount;
}

// Counts the matches first so the result can be allocated once at its exact size, then copies the
// gaps and replacements into it. The pointers may refer to this string's own text, since that
// stays untouched until Take.
int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew)
{
    int nOld = SafeLength(lpszOld);
    if (nOld == 0)
        return 0;
    int nNew = SafeLength(lpszNew);
    int nLength = GetLength();
    const char* pEnd = m_pchData + nLength;

    int nCount = 0;
    // Stepping by nOld makes matches non-overlapping: "aa" occurs once in "aaa".
    for (const char* p = m_pchData; (p = FindBytes(p, static_cast<int>(pEnd - p), lpszOld, nOld)) != nullptr; p += nOld)
        ++nCount;
    if (nCount == 0)
        return 0;

    // Computed in 64 bits because the product can exceed an int. Replacing "-" by "--" in "a-b-c"
    // gives 5 + 2 * 1 = 7; a shorter replacement makes the second term negative.
    long long nResult = static_cast<long long>(nLength) + static_cast<long long>(nCount) * (nNew - nOld);
    if (nResult > kMaxLength)
        AfxThrowMemoryException();
    CString result;
    if (nResult > 0) {
        result.PrepareWrite(static_cast<int>(nResult));
        char* out = result.m_pchData;
        const char* p = m_pchData;
        const char* hit;
        while ((hit = FindBytes(p, static_cast<int>(pEnd - p), lpszOld, nOld)) != nullptr) {
            memcpy(out, p, static_cast<size_t>(hit - p));
            out += hit - p;
            memcpy(out, lpszNew, static_cast<size_t>(nNew));
            out += nNew;
            p = hit + nOld;
        }
        memcpy(out, p, static_cast<size_t>(pEnd - p));
        result.SetLength(static_cast<int>(nResult));
    }
    Take(result);
    return nCount;
}

// Closes the gaps in place and returns how many characters went. Removing '-' from "a-b-" starts
// at index 1, moves 'b' there, ends with nOut = 2 and returns 4 - 2 = 2.
int CString::Remove(char chRemove)
{
    int nLength = GetLength();
    const char* first = static_cast<const char*>(memchr(m_pchData, chRemove, static_cast<size_t>(nLength)));
    if (first == nullptr)
        return 0;
    // Kept as an index because PrepareWrite may move the text and leave first pointing at the old
    // block.
    int nFirst = static_cast<int>(first - m_pchData);
    PrepareWrite(0);
    int nOut = nFirst;
    for (int i = nFirst; i < nLength; ++i) {
        if (m_pchData[i] != chRemove)
            m_pchData[nOut++] = m_pchData[i];
    }
    SetLength(nOut);
    return nLength - nOut;
}

int CString::Insert(int nIndex, char ch)
{
    char text[2] = {ch, 0};
    int nLength = GetLength();
    // A position outside the text means its start or its end.
    nIndex = std::clamp(nIndex, 0, nLength);
    CString result;
    result.Concat(m_pchData, nIndex, text, 1);
    result.Append(m_pchData + nIndex, nLength - nIndex);
    Take(result);
    return GetLength();
}

// Builds head, insertion and tail in a temporary, so pstr may point into this string. Returns the
// resulting length, which is unchanged if there is nothing to insert.
int CString::Insert(int nIndex, LPCTSTR pstr)
{
    int nInsert = SafeLength(pstr);
    int nLength = GetLength();
    if (nInsert == 0)
        return nLength;
    nIndex = std::clamp(nIndex, 0, nLength);
    CString result;
    result.Concat(m_pchData, nIndex, pstr, nInsert);
    result.Append(m_pchData + nIndex, nLength - nIndex);
    Take(result);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    int nLength = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    // For an index past the end this makes nCount negative and nothing is deleted. With length 5,
    // index 3 and count 10 it becomes 2.
    if (nCount > nLength - nIndex)
        nCount = nLength - nIndex;
    if (nCount > 0) {
        PrepareWrite(0);
        memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, static_cast<size_t>(nLength - nIndex - nCount));
        SetLength(nLength - nCount);
    }
    return GetLength();
}

CString& CString::TrimRight(LPCTSTR lpszTargets)
{
    if (lpszTargets == nullptr || *lpszTargets == '\0')
        return *this;
    int nEnd = GetLength();
    while (nEnd > 0 && InSet(lpszTargets, m_pchData[nEnd - 1]))
        --nEnd;
    // The text is made private just when there is something to cut, so an already trimmed string
    // keeps sharing its block.
    if (nEnd < GetLength()) {
        PrepareWrite(0);
        SetLength(nEnd);
    }
    return *this;
}

CString& CString::TrimLeft(LPCTSTR lpszTargets)
{
    if (lpszTargets == nullptr || *lpszTargets == '\0')
        return *this;
    int nLength = GetLength();
    int nStart = 0;
    while (nStart < nLength && InSet(lpszTargets, m_pchData[nStart]))
        ++nStart;
    // Moves the remaining text to the front of the buffer, or into a new block if this one is
    // shared.
    if (nStart > 0)
        AssignCopy(m_pchData + nStart, nLength - nStart);
    return *this;
}

CString& CString::Trim(LPCTSTR lpszTargets)
{
    // The right end goes first, so TrimLeft has fewer characters to move.
    return TrimRight(lpszTargets).TrimLeft(lpszTargets);
}

CString& CString::TrimRight(char chTarget)
{
    char set[2] = {chTarget, 0};
    return TrimRight(set);
}

CString& CString::TrimLeft(char chTarget)
{
    char set[2] = {chTarget, 0};
    return TrimLeft(set);
}

CString& CString::Trim(char chTarget)
{
    char set[2] = {chTarget, 0};
    return Trim(set);
}

CString& CString::TrimRight()
{
    return TrimRight(kWhitespace);
}
CString& CString::TrimLeft()
{
    return TrimLeft(kWhitespace);
}
CString& CString::Trim()
{
    return Trim(kWhitespace);
}

/////////////////////////////////////////////////////////////////////////////
// Searching

int CString::Find(char ch, int nStart) const
{
    int nLength = GetLength();
    if (nStart < 0 || nStart >= nLength)
        return -1;
    const void* p = memchr(m_pchData + nStart, ch, static_cast<size_t>(nLength - nStart));
    return p != nullptr ? static_cast<int>(static_cast<const char*>(p) - m_pchData) : -1;
}

int CString::Find(LPCTSTR lpszSub, int nStart) const
{
    int nLength = GetLength();
    // Unlike the search for one character, a start equal to the length is accepted, because an
    // empty lpszSub is found right there.
    if (lpszSub == nullptr || nStart < 0 || nStart > nLength)
        return -1;
    int nSub = SafeLength(lpszSub);
    if (nSub == 0)
        return nStart;
    const char* p = FindBytes(m_pchData + nStart, nLength - nStart, lpszSub, nSub);
    return p != nullptr ? static_cast<int>(p - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const
{
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (m_pchData[i] == ch)
            return i;
    }
    return -1;
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const
{
    if (lpszCharSet == nullptr)
        return -1;
    for (int i = 0, n = GetLength(); i < n; ++i) {
        if (InSet(lpszCharSet, m_pchData[i]))
            return i;
    }
    return -1;
}

// Returns the next token and moves iStart past the delimiter that ended it; iStart becomes -1 when
// no token is left. For "a,b" and "," starting at 0 it returns "a" with iStart 2, then "b" with
// iStart 4, then an empty string with -1. Runs of delimiters are skipped, so no empty token is
// returned before the end.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const
{
    int nLength = GetLength();
    if (iStart < 0 || iStart >= nLength) {
        iStart = -1;
        return CString();
    }
    if (pszTokens == nullptr || *pszTokens == '\0') {
        // No delimiters: the rest is the last token.
        int nFrom = iStart;
        // Lies past the end, so the next call reports that there are no more tokens.
        iStart = nLength + 1;
        return Mid(nFrom);
    }
    int nFrom = iStart;
    while (nFrom < nLength && InSet(pszTokens, m_pchData[nFrom]))
        ++nFrom;
    if (nFrom >= nLength) {
        iStart = -1;
        return CString();
    }
    int nUntil = nFrom;
    while (nUntil < nLength && !InSet(pszTokens, m_pchData[nUntil]))
        ++nUntil;
    iStart = nUntil + 1;
    return Mid(nFrom, nUntil - nFrom);
}

/////////////////////////////////////////////////////////////////////////////
// Formatting

void CString::FormatV(LPCTSTR lpszFormat, va_list argList)
{
    if (lpszFormat == nullptr)
        AfxThrowInvalidArgException();
    va_list args;
    va_copy(args, argList);
    int nLength = _vscprintf(lpszFormat, args);
    va_end(args);
    if (nLength < 0)
        AfxThrowInvalidArgException();
    // Formatted into a new buffer: an argument may be this string's own text.
    CString result;
    if (nLength > 0) {
        result.PrepareWrite(nLength);
        va_copy(args, argList);
        _vsnprintf(result.m_pchData, static_cast<size_t>(nLength) + 1, lpszFormat, args);
        va_end(args);
        result.SetLength(nLength);
    }
    Take(result);
}

void CString::Format(LPCTSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(LPCTSTR lpszFormat, va_list argList)
{
    // The new part is formatted completely before this string changes, so its own text may be
    // among the arguments.
    CString text;
    text.FormatV(lpszFormat, argList);
    Append(text.m_pchData, text.GetLength());
}

void CString::AppendFormat(LPCTSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    AppendFormatV(lpszFormat, args);
    va_end(args);
}

void CString::FormatMessageV(LPCTSTR lpszFormat, va_list* pArgList)
{
    if (lpszFormat == nullptr)
        AfxThrowInvalidArgException();
    if (*lpszFormat == '\0') {
        Empty();
        return;
    }
    LPSTR pText = nullptr;
    // A return of 0 can mean an empty message as well as a failure. Clearing the error first lets
    // the value read afterwards tell the two apart.
    SetLastError(ERROR_SUCCESS);
    DWORD nLength = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, lpszFormat, 0, 0,
                                     reinterpret_cast<LPSTR>(&pText), 0, pArgList);
    // Read before LocalFree, which could change the last error.
    DWORD error = GetLastError();
    if (nLength == 0) {
        if (pText != nullptr)
            LocalFree(pText);
        if (error == ERROR_SUCCESS) {
            Empty(); // e.g. a format that is only "%0"
            return;
        }
        if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY)
            AfxThrowMemoryException();
        AfxThrowInvalidArgException();
    }
    CString result;
    // The message buffer belongs to the caller of the API, so it has to be freed even if the copy
    // throws.
    try {
        result.AssignCopy(pText, static_cast<int>(nLength));
    } catch (...) {
        LocalFree(pText);
        throw;
    }
    LocalFree(pText);
    Take(result);
}

void CString::FormatMessage(LPCTSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatMessageV(lpszFormat, &args);
    va_end(args);
}

/////////////////////////////////////////////////////////////////////////////
// Resources

// Reads the string straight from the string table, so its length is not
// limited by a buffer; the table's UTF-16 text becomes the ANSI code page.
void CString::LoadFromResource(HINSTANCE hInst, UINT nID, BOOL* pbFound)
{
    *pbFound = FALSE;
    // String tables store strings in blocks of 16 numbered from 1. For nID = 100 the block is (100
    // >> 4) + 1 = 7, and 100 & 15 = 4 strings are skipped inside it.
    HRSRC hRes = FindResourceW(hInst, MAKEINTRESOURCEW((nID >> 4) + 1), MAKEINTRESOURCEW(6) /* RT_STRING */);
    if (hRes == nullptr)
        return;
    HGLOBAL hGlobal = LoadResource(hInst, hRes);
    const WORD* pWords = hGlobal != nullptr ? static_cast<const WORD*>(LockResource(hGlobal)) : nullptr;
    if (pWords == nullptr)
        return;
    // A block holds 16 strings, each a length word and that many UTF-16 units.
    size_t nWords = SizeofResource(hInst, hRes) / sizeof(WORD);
    size_t pos = 0;
    for (UINT i = 0; i < (nID & 15); ++i) {
        if (pos >= nWords)
            return;
        // Steps over the length word and its text. The check before it, and the one after the
        // loop, keep pWords[pos] inside the resource if the lengths run past its end.
        pos += 1 + static_cast<size_t>(pWords[pos]);
    }
    if (pos >= nWords)
        return;
    int nWide = pWords[pos];
    // An empty entry is treated as not found: unused slots of a block are stored with length 0.
    if (nWide == 0 || pos + 1 + static_cast<size_t>(nWide) > nWords)
        return;
    const WCHAR* pText = reinterpret_cast<const WCHAR*>(pWords + pos + 1);
    int nLength = WideCharToMultiByte(CP_ACP, 0, pText, nWide, nullptr, 0, nullptr, nullptr);
    if (nLength <= 0)
        return;
    CString result;
    result.PrepareWrite(nLength);
    WideCharToMultiByte(CP_ACP, 0, pText, nWide, result.m_pchData, nLength, nullptr, nullptr);
    result.SetLength(nLength);
    // Reached when the whole text has been converted; the early returns above leave the present
    // text as it was.
    Take(result);
    *pbFound = TRUE;
}

BOOL CString::LoadString(UINT nID)
{
    BOOL bFound = FALSE;
    LoadFromResource(AfxGetResourceHandle(), nID, &bFound);
    // A missing string empties this object, so no earlier text remains after a failed load.
    if (!bFound)
        Empty();
    return bFound;
}

/////////////////////////////////////////////////////////////////////////////
// Direct access to the characters

LPTSTR CString::GetBuffer()
{
    PrepareWrite(0);
    return m_pchData;
}

LPTSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < 0)
        AfxThrowInvalidArgException();
    // Room for the terminator comes on top of nMinBufLength, and the present text is kept.
    PrepareWrite(nMinBufLength);
    return m_pchData;
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        AfxThrowInvalidArgException();
    PrepareWrite(nNewLength);
    int nOld = GetLength();
    // Clears the part beyond the old text, where characters of an earlier, longer text may remain.
    if (nNewLength > nOld)
        memset(m_pchData + nOld, 0, static_cast<size_t>(nNewLength - nOld));
    SetLength(nNewLength);
    return m_pchData;
}

// Records the length after direct writing: -1 means up to the first NUL, and a length beyond the
// capacity throws from SetLength.
void CString::ReleaseBuffer(int nNewLength)
{
    CStringData* pData = GetData();
    if (pData == NilData()) {
        // No buffer was handed out.
        if (nNewLength > 0)
            AfxThrowInvalidArgException();
        return;
    }
    PrepareWrite(0);
    // Read again because PrepareWrite may have replaced the block.
    pData = GetData();
    // The search is bounded by the capacity, so a missing terminator cannot lead it out of the
    // block.
    if (nNewLength == -1)
        nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(pData->nAllocLength)));
    SetLength(nNewLength);
}

LPTSTR CString::LockBuffer()
{
    PrepareWrite(0);
    // Set after PrepareWrite, which guarantees a block that is neither nil nor shared; other
    // references would be lost if the count were overwritten.
    GetData()->nRefs = -1;
    return m_pchData;
}

void CString::UnlockBuffer()
{
    CStringData* pData = GetData();
    // The nil block is excluded because its header is common to the empty strings and must not
    // change.
    if (pData != NilData() && pData->nRefs < 0)
        pData->nRefs = 1;
}

void CString::FreeExtra()
{
    CStringData* pData = GetData();
    if (pData == NilData() || pData->nRefs < 0)
        return;
    int nLength = pData->nDataLength;
    if (nLength == 0) {
        Empty();
        return;
    }
    // Capacities come in steps of 16, so with less than 16 spare a new block would be no smaller.
    // A length of 20 in a capacity of 47 has 27 spare and shrinks to 31.
    if (pData->nAllocLength - nLength < 16)
        return;
    CString copy(m_pchData, nLength);
    Take(copy);
}

// Reserves capacity and keeps text and length. Later changes that fit need no new block as long as
// this one is not shared.
void CString::Preallocate(int nLength)
{
    if (nLength < 0)
        AfxThrowInvalidArgException();
    PrepareWrite(nLength);
}

/////////////////////////////////////////////////////////////////////////////
// Conversions

BSTR CString::AllocSysString() const
{
    // A separate measuring call gives the size in UTF-16 units, which can differ from the byte
    // count. Empty text skips the conversion and yields an allocated BSTR of length 0, which the
    // caller must free with SysFreeString.
    int nLength = GetLength();
    int nWide = nLength > 0 ? MultiByteToWideChar(CP_ACP, 0, m_pchData, nLength, nullptr, 0) : 0;
    BSTR bstr = SysAllocStringLen(nullptr, static_cast<UINT>(nWide));
    if (bstr == nullptr)
        AfxThrowMemoryException();
    if (nWide > 0)
        MultiByteToWideChar(CP_ACP, 0, m_pchData, nLength, bstr, nWide);
    bstr[nWide] = 0;
    return bstr;
}

BSTR CString::SetSysString(BSTR* pbstr) const
{
    if (pbstr == nullptr)
        AfxThrowInvalidArgException();
    int nLength = GetLength();
    int nWide = nLength > 0 ? MultiByteToWideChar(CP_ACP, 0, m_pchData, nLength, nullptr, 0) : 0;
    // Resizes the caller's BSTR and replaces the pointer in *pbstr, so copies of the old pointer
    // become invalid. The returned value is that same BSTR, not a second one to free.
    if (!SysReAllocStringLen(pbstr, nullptr, static_cast<UINT>(nWide)))
        AfxThrowMemoryException();
    if (nWide > 0)
        MultiByteToWideChar(CP_ACP, 0, m_pchData, nLength, *pbstr, nWide);
    (*pbstr)[nWide] = 0;
    return *pbstr;
}

void CString::AnsiToOem()
{
    if (IsEmpty())
        return;
    PrepareWrite(0);
    // Converts in place, which the ANSI form of this function permits as the text keeps its byte
    // length. Passing the length carries the conversion past embedded NULs.
    CharToOemBuffA(m_pchData, m_pchData, static_cast<DWORD>(GetLength()));
}

void CString::OemToAnsi()
{
    if (IsEmpty())
        return;
    PrepareWrite(0);
    OemToCharBuffA(m_pchData, m_pchData, static_cast<DWORD>(GetLength()));
}
