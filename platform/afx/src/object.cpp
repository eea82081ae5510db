// CObject, run-time class information and the class registry.
#include <afx.h>

namespace {

// Head of the chain of registered classes. Zero-initialised before any
// dynamic initialisation, so registration objects in any translation unit
// may run first.
CRuntimeClass* g_pFirstClass = nullptr;

} // namespace

// Pushes the class onto the front of the chain. A class already in it is left alone, as linking it
// twice would corrupt the chain: with B -> A, adding A again would give A -> B -> A and searches
// would never end.
void AFXAPI AfxClassInit(CRuntimeClass* pNewClass)
{
    if (pNewClass == nullptr)
        return;
    for (CRuntimeClass* p = g_pFirstClass; p != nullptr; p = p->m_pNextClass) {
        if (p == pNewClass)
            return;
    }
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    AfxClassInit(pNewClass);
}

/////////////////////////////////////////////////////////////////////////////
// CRuntimeClass

CObject* CRuntimeClass::CreateObject()
{
    if (m_pfnCreateObject == nullptr) {
        TRACE("Error: cannot create an object of the class %s (not DECLARE_DYNCREATE or DECLARE_SERIAL).\n",
              m_lpszClassName);
        return nullptr;
    }
    // A constructor that throws a CException or runs out of memory yields nullptr, like a class
    // that cannot be created. The caught CException must be freed through Delete; other exception
    // types pass to the caller.
    try {
        return (*m_pfnCreateObject)();
    } catch (CException* e) {
        e->Delete();
    } catch (std::bad_alloc&) {
    }
    return nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    ASSERT(pBaseClass != nullptr);
    // The walk starts at this class itself, so a class counts as derived from itself. It ends
    // after CObject, whose base is null.
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

// The comparison is exact and case-sensitive. If two classes share a name, the one registered last
// is found, as it is nearer the head.
CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    for (CRuntimeClass* p = g_pFirstClass; p != nullptr; p = p->m_pNextClass) {
        if (strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    }
    return nullptr;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    char name[256];
    // The length -1 makes the conversion include the terminator. A name that does not fit into 256
    // bytes gives 0, and the result is nullptr.
    int n = WideCharToMultiByte(CP_ACP, 0, lpszClassName, -1, name, sizeof(name), nullptr, nullptr);
    if (n <= 0)
        return nullptr;
    return FromName(name);
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass != nullptr ? pClass->CreateObject() : nullptr;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass != nullptr ? pClass->CreateObject() : nullptr;
}

// Writes the schema, the length and then the name without a terminator; Load reads them in the
// same order. For "CMenu" the length is 5 and five name bytes follow.
void CRuntimeClass::Store(CArchive& ar) const
{
    size_t nLen = strlen(m_lpszClassName);
    ASSERT(nLen < 0xFFFF);
    ar << (WORD)m_wSchema << (WORD)nLen;
    ar.Write(m_lpszClassName, (UINT)nLen);
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    // Set before the class is looked up, so the caller learns the schema even when the name turns
    // out to be unknown.
    if (pwSchemaNum != nullptr)
        *pwSchemaNum = wSchema;

    // No registered class has a longer name; reading it is enough to know.
    char szClassName[256];
    // A length of 255 still leaves room for the terminator added below; 256 is refused.
    if (nLen >= sizeof(szClassName))
        return nullptr;
    // A truncated archive throws, whereas a complete but unregistered name returns nullptr.
    if (ar.Read(szClassName, nLen) != nLen)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    szClassName[nLen] = '\0';
    return FromName(szClassName);
}

/////////////////////////////////////////////////////////////////////////////
// CObject

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr, nullptr};

namespace {
// CObject's record is written out by hand above, so it also needs its own registration for
// FromName to find it.
AFX_CLASSINIT g_initCObject(RUNTIME_CLASS(CObject));
}

CObject::CObject() = default;
CObject::~CObject() = default;

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

CRuntimeClass* PASCAL CObject::GetThisClass()
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsSerializable() const
{
    // The schema 0xFFFF marks a class without serialization, as in CObject's own record.
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

// Starts from the class that the object's GetRuntimeClass reports. A class that does not override
// it is treated as its nearest base that does.
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&)
{
    // Nothing stored for CObject itself.
}

void CObject::AssertValid() const
{}

void CObject::Dump(CDumpContext& dc) const
{
    // The cast to const void* matters: a CObject pointer would select the overload that calls
    // Dump, and the recursion would not end.
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << (const void*)this << "\n";
}

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine)
{
    if (pOb == nullptr) {
        AfxAssertFailedLine(lpszFileName, nLine, "ASSERT_VALID: NULL object");
        return;
    }
    pOb->AssertValid();
}

// Returns the pointer only if the run-time class matches, nullptr otherwise. AfxStaticDownCast
// checks with an ASSERT alone and returns the pointer either way.
CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    if (pObject != nullptr && pObject->IsKindOf(pClass))
        return pObject;
    return nullptr;
}

CObject* AFXAPI AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    ASSERT(pObject == nullptr || pObject->IsKindOf(pClass));
    UNUSED(pClass);
    return pObject;
}

/////////////////////////////////////////////////////////////////////////////
// CDumpContext

CDumpContext afxDump;

CDumpContext& CDumpContext::operator<<(LPCSTR lpsz)
{
    // A null string prints nothing, unlike a null object pointer, which prints "NULL".
    if (lpsz != nullptr)
        OutputDebugStringA(lpsz);
    return *this;
}

CDumpContext& CDumpContext::operator<<(LPCWSTR lpsz)
{
    if (lpsz != nullptr)
        OutputDebugStringW(lpsz);
    return *this;
}

namespace {

// Writes one value through a printf format.
template <class T>
CDumpContext& DumpFormatted(CDumpContext& dc, LPCSTR pszFormat, T value)
{
    // Large enough for the formats used below: a 64-bit decimal takes at most 20 characters.
    // pszFormat has to match T, since the value goes through a variable argument list.
    char text[64];
    _snprintf(text, sizeof(text), pszFormat, value);
    return dc << (LPCSTR)text;
}

} // namespace

CDumpContext& CDumpContext::operator<<(const void* lp)
{
    return DumpFormatted(*this, "$%p", lp);
}

CDumpContext& CDumpContext::operator<<(const CObject* pOb)
{
    if (pOb == nullptr)
        return *this << "NULL";
    pOb->Dump(*this);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CObject& ob)
{
    return *this << &ob;
}

CDumpContext& CDumpContext::operator<<(int n)
{
    return DumpFormatted(*this, "%d", n);
}

CDumpContext& CDumpContext::operator<<(UINT u)
{
    return DumpFormatted(*this, "%u", u);
}

CDumpContext& CDumpContext::operator<<(LONG l)
{
    // LONG is 32 bits wide on Windows, in 64-bit programs too, so the cast to int loses nothing.
    return *this << (int)l;
}

CDumpContext& CDumpContext::operator<<(DWORD dw)
{
    return *this << (UINT)dw;
}

CDumpContext& CDumpContext::operator<<(LONGLONG n)
{
    return DumpFormatted(*this, "%lld", n);
}

CDumpContext& CDumpContext::operator<<(ULONGLONG n)
{
    return DumpFormatted(*this, "%llu", n);
}

CDumpContext& CDumpContext::operator<<(double d)
{
    return DumpFormatted(*this, "%g", d);
}

CDumpContext& CDumpContext::operator<<(const CString& str)
{
    return *this << (LPCSTR)str;
}
