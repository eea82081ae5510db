// CString: the framework's ANSI string (code page of the process, char).
//
// The object holds a single pointer to its zero-terminated characters; the
// length, the capacity and a reference count sit in a CStringData header just
// before them. Copies share the characters until one of them writes
// (copy-on-write, counted with interlocked operations, so separate objects may
// live in separate threads). A string may hold embedded NUL characters.
//
// A CString cannot be handed to a printf-style function through "..." with
// this compiler: g++ passes class objects with a copy constructor by hidden
// reference, so the function would get the object's address and not its text.
// Pass (LPCTSTR)str or str.GetString(); code that passes the object itself
// is rejected (see the diagnostic pragma at the end of this file).
#pragma once

#include <afxbase.h>

struct CStringData
{
    volatile LONG nRefs; // owners; -1 while locked (LockBuffer)
    int nDataLength;     // characters, without the terminating NUL
    int nAllocLength;    // room for characters, without the terminating NUL
    int nReserved;

    char* data() noexcept { return reinterpret_cast<char*>(this + 1); }
};

// Shared representation of the empty string; never written, never freed.
struct CStringNilData
{
    CStringData header;
    char chars[16];
};
extern CStringNilData afxStringNilData;

class CString
{
public:
    // Construction
    CString() noexcept : m_pchData(afxStringNilData.chars) {}
    CString(const CString& stringSrc);
    CString(CString&& stringSrc) noexcept : m_pchData(stringSrc.m_pchData)
    {
        stringSrc.m_pchData = afxStringNilData.chars;
    }
    // A value below 0x10000 (MAKEINTRESOURCE) loads that string resource.
    CString(LPCSTR lpsz);
    CString(LPCWSTR lpsz);
    CString(const unsigned char* psz);
    // Exactly nLength characters, NUL characters included.
    CString(LPCSTR lpch, int nLength);
    CString(char ch, int nRepeat = 1);
    ~CString()
    {
        if (m_pchData != afxStringNilData.chars)
            Release(GetData());
    }

    // Attributes and access
    int GetLength() const noexcept { return GetData()->nDataLength; }
    BOOL IsEmpty() const noexcept { return GetData()->nDataLength == 0; }
    void Empty();
    char GetAt(int nIndex) const; // nIndex == GetLength() gives the NUL
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch);
    operator LPCTSTR() const noexcept { return m_pchData; }
    LPCTSTR GetString() const noexcept { return m_pchData; }

    // Assignment and concatenation
    CString& operator=(const CString& stringSrc);
    CString& operator=(CString&& stringSrc) noexcept;
    CString& operator=(LPCSTR lpsz);
    CString& operator=(LPCWSTR lpsz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(char ch);
    CString& operator=(wchar_t ch);

    CString& operator+=(const CString& string);
    CString& operator+=(LPCSTR lpsz);
    CString& operator+=(char ch);

    // Comparison: byte values (Compare), case-folded through the code page
    // (CompareNoCase), or by the user's locale (Collate, CollateNoCase).
    int Compare(LPCTSTR lpsz) const;
    int CompareNoCase(LPCTSTR lpsz) const;
    int Collate(LPCTSTR lpsz) const;
    int CollateNoCase(LPCTSTR lpsz) const;

    // Extraction; positions and counts out of range are clamped.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR lpszCharSet) const;
    CString SpanExcluding(LPCTSTR lpszCharSet) const;

    // Changing the text in place
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(char chOld, char chNew);
    int Replace(LPCTSTR lpszOld, LPCTSTR lpszNew);
    int Remove(char chRemove);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCTSTR pstr);
    int Delete(int nIndex, int nCount = 1);

    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCTSTR lpszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCTSTR lpszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCTSTR lpszTargets);

    // Searching; -1 when not found.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCTSTR lpszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCTSTR lpszCharSet) const;
    // Next token after iStart; iStart becomes -1 (and the result empty) when
    // there are no more tokens.
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    // Formatting (printf rules of the C run-time library)
    void Format(LPCTSTR lpszFormat, ...) __attribute__((format(ms_printf, 2, 3)));
    void FormatV(LPCTSTR lpszFormat, va_list argList);
    void AppendFormat(LPCTSTR lpszFormat, ...) __attribute__((format(ms_printf, 2, 3)));
    void AppendFormatV(LPCTSTR lpszFormat, va_list argList);
    // FormatMessage rules: %1, %2!d!, ...
    void FormatMessage(LPCTSTR lpszFormat, ...);
    void FormatMessageV(LPCTSTR lpszFormat, va_list* pArgList);

    // String resource of AfxGetResourceHandle(); FALSE and empty when missing.
    BOOL LoadString(UINT nID);

    // Direct access to the characters
    LPTSTR GetBuffer();
    LPTSTR GetBuffer(int nMinBufLength);
    LPTSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR LockBuffer();
    void UnlockBuffer();
    void FreeExtra();
    void Preallocate(int nLength);

    // Conversions
    BSTR AllocSysString() const;
    BSTR SetSysString(BSTR* pbstr) const;
    void AnsiToOem();
    void OemToAnsi();

    friend CString operator+(const CString& string1, const CString& string2);
    friend CString operator+(const CString& string, LPCTSTR lpsz);
    friend CString operator+(LPCTSTR lpsz, const CString& string);
    friend CString operator+(const CString& string, char ch);
    friend CString operator+(char ch, const CString& string);
    friend bool operator==(const CString& s1, const CString& s2);

private:
    CStringData* GetData() const noexcept { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    bool IsNil() const noexcept { return m_pchData == afxStringNilData.chars; }
    static void Release(CStringData* pData) noexcept;
    static CStringData* AllocData(int nAllocLength);
    static int CompareBytes(const char* p1, int n1, const char* p2, int n2) noexcept;

    void AssignCopy(const char* pch, int nLength);
    void Append(const char* pch, int nLength);
    void Concat(const char* p1, int n1, const char* p2, int n2);
    void PrepareWrite(int nMinAllocLength);
    void SetLength(int nLength);
    void Take(CString& stringSrc);
    void LoadFromResource(HINSTANCE hInst, UINT nID, BOOL* pbFound);

    LPTSTR m_pchData;
};

static_assert(sizeof(CString) == sizeof(char*), "CString is a single pointer to its characters");

typedef CString CStringA;

bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, LPCTSTR s2);
bool operator==(LPCTSTR s1, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, LPCTSTR s2);
bool operator!=(LPCTSTR s1, const CString& s2);
bool operator<(const CString& s1, const CString& s2);
bool operator<(const CString& s1, LPCTSTR s2);
bool operator<(LPCTSTR s1, const CString& s2);
bool operator>(const CString& s1, const CString& s2);
bool operator>(const CString& s1, LPCTSTR s2);
bool operator>(LPCTSTR s1, const CString& s2);
bool operator<=(const CString& s1, const CString& s2);
bool operator<=(const CString& s1, LPCTSTR s2);
bool operator<=(LPCTSTR s1, const CString& s2);
bool operator>=(const CString& s1, const CString& s2);
bool operator>=(const CString& s1, LPCTSTR s2);
bool operator>=(LPCTSTR s1, const CString& s2);

// Passing a class object through "..." (e.g. a CString to Format or TRACE)
// does not pass its text with g++; make it an error wherever strings are used.
#pragma GCC diagnostic error "-Wconditionally-supported"
