// Core of the application framework: run-time class information, objects,
// exceptions, files, times and the object archive.
#pragma once

#include <afxbase.h>
#include <afxstr.h>
#include <time.h>

// windows.h maps GetCurrentTime to GetTickCount; CTime needs the name.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

// Declares an object framework built around run-time class records. A class that uses the
// IMPLEMENT_* macros gets a static CRuntimeClass, linked to its base's record and registered at
// start-up through an AFX_CLASSINIT; checked casts, IsKindOf and the archive's class look-up rely
// on these records. CArchive moves values and object graphs to and from a CFile, which may be a
// disk file, a block of memory or a C runtime stream. Failures travel as CException pointers, and
// the TRY/CATCH macros tie a caught exception to a scope that releases it.
class CObject;
class CRuntimeClass;
class CArchive;
class CFile;
class CDumpContext;
class CDocument;
struct AFX_CLASSINIT;

// Iteration position used by the collections.
struct POSITION_TAG
{};
typedef POSITION_TAG* POSITION;
// Differs from NULL, so "before the first element" can be told apart from "no position". It points
// at no element and must not be dereferenced.
#define BEFORE_START_POSITION ((POSITION)-1L)

/////////////////////////////////////////////////////////////////////////////
// Run-time class information

// Set in a serial schema: the archive passes a different stored schema to the
// object's Serialize (see CArchive::GetObjectSchema) instead of refusing it.
#define VERSIONABLE_SCHEMA (0x80000000)

// Must stay an aggregate: IMPLEMENT_RUNTIMECLASS fills it with a brace list in member order.
// Adding a constructor, a virtual function or a data member in the middle breaks or shifts that
// list for every class using the macro.
class CRuntimeClass
{
public:
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serialisable
    // nullptr for classes set up with IMPLEMENT_DYNAMIC; the DYNCREATE and SERIAL macros store the
    // class's own static CreateObject here.
    CObject*(PASCAL* m_pfnCreateObject)();
    // One pointer, so the record knows a single base. With multiple inheritance only the base
    // named in the macro counts for IsDerivedFrom.
    CRuntimeClass* m_pBaseClass;

    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Registered classes (every class named in an IMPLEMENT_* macro whose
    // object file is linked), searched by class name.
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    static CRuntimeClass* PASCAL FromName(LPCWSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCWSTR lpszClassName);

    // Class record of the archive: WORD schema, WORD name length, name.
    void Store(CArchive& ar) const;
    // Counterpart of Store. The schema found in the stream is handed back through pwSchemaNum, so
    // the caller can compare it with m_wSchema of the linked class.
    static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);

    // The macro sets this to nullptr; the link is made when the class registers, not when the
    // record is initialised.
    CRuntimeClass* m_pNextClass; // registration chain
    const AFX_CLASSINIT* m_pClassInit;
};

// Registers a run-time class at static initialisation.
struct AFX_CLASSINIT
{
    // The object exists for the side effect of its constructor. IMPLEMENT_* defines one per class
    // at namespace scope, so registration happens before main for object files that are linked in.
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};
void AFXAPI AfxClassInit(CRuntimeClass* pNewClass);

// Pastes the name to reach the static member: RUNTIME_CLASS(CFile) becomes &CFile::classCFile. A
// class without its own DECLARE_* macro has no member of that name and fails to compile here.
#define RUNTIME_CLASS(class_name) ((CRuntimeClass*)(&class_name::class##class_name))

// Leaves the access level at public, so members written after the macro are public until the next
// access specifier. The override on GetRuntimeClass requires a base that already has this virtual
// function, normally CObject or a class derived from it.
#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static CRuntimeClass class##class_name;                                                                            \
    static CRuntimeClass* PASCAL GetThisClass();                                                                       \
    virtual CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* PASCAL CreateObject();

// Declares only the typed extraction operator. Storing needs none, because a pointer to a derived
// class converts to const CObject* and uses the general operator<<.
#define DECLARE_SERIAL(class_name)                                                                                     \
    DECLARE_DYNCREATE(class_name)                                                                                      \
    friend CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb);

// The initialiser consists of constants and addresses, so the record is complete before any static
// constructor runs and the AFX_CLASSINIT object can register it whatever the link order. The
// next-class link starts as nullptr. GetRuntimeClass returns the record of the most derived class
// that uses the macros; a class that omits them is reported as its nearest base that has them.
#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew, class_init)                               \
    CRuntimeClass class_name::class##class_name = {                                                                    \
        #class_name, sizeof(class class_name), wSchema, pfnNew, RUNTIME_CLASS(base_class_name), nullptr, class_init};  \
    CRuntimeClass* PASCAL class_name::GetThisClass()                                                                   \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }                                                                                                                  \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

// Static-initialisation priority of an object (101 first .. 65535; objects
// without one follow all that have one, in link order). Destruction at exit
// runs in reverse order of construction.
#define AFX_INIT_PRIORITY(nPriority) __attribute__((init_priority(nPriority)))

// The _PRIORITY variants register the class at the given priority, for
// libraries whose classes must join the class list in a fixed order across
// object files.
#define IMPLEMENT_DYNAMIC_EX_(class_name, base_class_name, init_attr)                                                  \
    extern AFX_CLASSINIT _init_##class_name;                                                                           \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr, &_init_##class_name)                          \
    AFX_CLASSINIT _init_##class_name init_attr(RUNTIME_CLASS(class_name));

// The class needs a default constructor and must not be abstract, since CreateObject runs "new
// class_name". The extern line is needed because the record takes the address of the _init_ object
// before that object is defined. Schema 0xFFFF marks the class as not serialisable even though it
// can be created by name.
#define IMPLEMENT_DYNCREATE_EX_(class_name, base_class_name, init_attr)                                                \
    CObject* PASCAL class_name::CreateObject()                                                                         \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    extern AFX_CLASSINIT _init_##class_name;                                                                           \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject, &_init_##class_name)         \
    AFX_CLASSINIT _init_##class_name init_attr(RUNTIME_CLASS(class_name));

// Like the DYNCREATE form, but with a real schema number and a typed operator>>. That operator
// names the expected class to ReadObject before the cast, so the cast down from CObject* depends
// on ReadObject's check. Raise wSchema when the stored layout changes; OR in VERSIONABLE_SCHEMA if
// Serialize is to handle older layouts itself.
#define IMPLEMENT_SERIAL_EX_(class_name, base_class_name, wSchema, init_attr)                                          \
    CObject* PASCAL class_name::CreateObject()                                                                         \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    extern AFX_CLASSINIT _init_##class_name;                                                                           \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject, &_init_##class_name)        \
    AFX_CLASSINIT _init_##class_name init_attr(RUNTIME_CLASS(class_name));                                             \
    CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb)                                                        \
    {                                                                                                                  \
        pOb = (class_name*)ar.ReadObject(RUNTIME_CLASS(class_name));                                                   \
        return ar;                                                                                                     \
    }

// The trailing comma passes an empty init_attr, so the _init_ object gets no priority attribute
// and registers in ordinary static-initialisation order.
#define IMPLEMENT_DYNAMIC(class_name, base_class_name) IMPLEMENT_DYNAMIC_EX_(class_name, base_class_name, )
#define IMPLEMENT_DYNCREATE(class_name, base_class_name) IMPLEMENT_DYNCREATE_EX_(class_name, base_class_name, )
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                         \
    IMPLEMENT_SERIAL_EX_(class_name, base_class_name, wSchema, )
// Gives only the registering object a priority. The class record itself is initialised statically
// and needs none.
#define IMPLEMENT_DYNAMIC_PRIORITY(class_name, base_class_name, nPriority)                                             \
    IMPLEMENT_DYNAMIC_EX_(class_name, base_class_name, AFX_INIT_PRIORITY(nPriority))
#define IMPLEMENT_DYNCREATE_PRIORITY(class_name, base_class_name, nPriority)                                           \
    IMPLEMENT_DYNCREATE_EX_(class_name, base_class_name, AFX_INIT_PRIORITY(nPriority))
#define IMPLEMENT_SERIAL_PRIORITY(class_name, base_class_name, wSchema, nPriority)                                     \
    IMPLEMENT_SERIAL_EX_(class_name, base_class_name, wSchema, AFX_INIT_PRIORITY(nPriority))

/////////////////////////////////////////////////////////////////////////////
// CObject

class CObject
{
public:
    // The root of the run-time type queries: IsKindOf and IsSerializable have to start from this
    // virtual call to see the actual class rather than the static type of the pointer.
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();

    // Decided by the class's schema: classes set up with the DYNAMIC or DYNCREATE macros carry
    // 0xFFFF and do not qualify.
    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    static CRuntimeClass classCObject;
    // Written out by hand, since DECLARE_DYNAMIC would mark GetRuntimeClass as override and
    // CObject has no base to override.
    static CRuntimeClass* PASCAL GetThisClass();

protected:
    CObject();

private:
    // Deleting the copy operations also removes the implicit ones of derived classes. A class that
    // wants to be copied must define its own copy constructor and assignment.
    CObject(const CObject&) = delete;
    void operator=(const CObject&) = delete;
};

// Diagnostic output (debugger output window).
class CDumpContext
{
public:
    CDumpContext& operator<<(LPCSTR lpsz);
    CDumpContext& operator<<(LPCWSTR lpsz);
    CDumpContext& operator<<(const void* lp);
    // Chosen over the const void* overload for pointers to CObject classes, because a conversion
    // to a base pointer ranks above one to void*. The class must be fully defined at the call;
    // with only a forward declaration the address overload is picked.
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob);
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(UINT u);
    CDumpContext& operator<<(LONG l);
    CDumpContext& operator<<(DWORD dw);
    CDumpContext& operator<<(LONGLONG n);
    CDumpContext& operator<<(ULONGLONG n);
    CDumpContext& operator<<(double d);
    CDumpContext& operator<<(const CString& str);
    // The depth is just a stored number that Dump implementations may consult; by MFC convention a
    // value above 0 asks containers to list their elements as well.
    int GetDepth() const { return m_nDepth; }
    void SetDepth(int nNewDepth) { m_nDepth = nNewDepth; }
    void Flush() {}

private:
    int m_nDepth = 0;
};
extern CDumpContext afxDump;

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine);
CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
CObject* AFXAPI AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject);

#ifdef _DEBUG
// In release builds the argument disappears without being evaluated, so it must not have side
// effects. The same goes for ASSERT_KINDOF.
#define ASSERT_VALID(pOb) (::AfxAssertValidObject(pOb, __FILE__, __LINE__))
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
// Debug builds pass the pointer through a function that has the class record to check against.
// Release builds use the bare static_cast, so a wrong type goes unnoticed there; use
// DYNAMIC_DOWNCAST when the type is really in question.
#define STATIC_DOWNCAST(class_name, object)                                                                            \
    (static_cast<class_name*>(AfxStaticDownCast(RUNTIME_CLASS(class_name), object)))
#else
#define ASSERT_VALID(pOb) ((void)0)
#define ASSERT_KINDOF(class_name, object) ((void)0)
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
#endif
// Checks against the class records in both builds and needs no C++ RTTI. A mismatch gives NULL, so
// test the result. The static_cast does not compile for a class that inherits CObject virtually.
#define DYNAMIC_DOWNCAST(class_name, object)                                                                           \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))

/////////////////////////////////////////////////////////////////////////////
// Exceptions. Thrown as pointers ("throw new CFileException(...)"), caught
// as "catch (CException* e)" and released with e->Delete().

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    CException();
    explicit CException(BOOL bAutoDelete);
    virtual ~CException();

    // Use this in place of the delete operator: preallocated exceptions have m_bAutoDelete FALSE
    // and must survive, and the catching code cannot tell which kind it holds.
    void Delete(); // deletes the exception when it was allocated with new

    // The caller owns the buffer and passes its size in characters, not bytes. Each override has
    // to repeat the NULL default, because default arguments follow the static type of the pointer,
    // not the actual object.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

// Exception without data; preallocated instances are thrown by the
// AfxThrowXxx functions (m_bAutoDelete FALSE).
class CSimpleException : public CException
{
    DECLARE_DYNAMIC(CSimpleException)
public:
    CSimpleException();
    explicit CSimpleException(BOOL bAutoDelete);
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

protected:
    // The derived classes below replace only this text and inherit GetErrorMessage, so a further
    // data-free exception needs no buffer handling of its own.
    virtual LPCTSTR GetMessageText() const;
};

class CMemoryException : public CSimpleException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    explicit CMemoryException(BOOL bAutoDelete);

protected:
    virtual LPCTSTR GetMessageText() const override;
};

class CNotSupportedException : public CSimpleException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException();
    explicit CNotSupportedException(BOOL bAutoDelete);

protected:
    virtual LPCTSTR GetMessageText() const override;
};

class CInvalidArgException : public CSimpleException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException();
    explicit CInvalidArgException(BOOL bAutoDelete);

protected:
    virtual LPCTSTR GetMessageText() const override;
};

class CResourceException : public CSimpleException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException();
    explicit CResourceException(BOOL bAutoDelete);

protected:
    virtual LPCTSTR GetMessageText() const override;
};

// Signals an operation the user cancelled; the user has been told already.
class CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
public:
    // Unlike its siblings this class supplies no message text. Handlers should end the operation
    // quietly and not report it a second time.
    CUserException();
    explicit CUserException(BOOL bAutoDelete);
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        // Numbered from 0 in the order written, so fileNotFound is 2 and endOfFile is 14. Insert
        // new causes at the end if the numbers are used anywhere outside the code.
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    // The default of -1 for lOsError means that no system error was recorded; 0 would read as
    // ERROR_SUCCESS.
    CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszArchiveName = NULL);

    // Throws a file exception for a system error code. Since it is [[noreturn]], code placed after
    // the call is unreachable and the compiler asks for no return value there.
    [[noreturn]] static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
    [[noreturn]] static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);
    // Reduces the many system codes to the causes above; m_lOsError keeps the precise code for
    // messages. ErrnoToException does the same for C runtime errors, whose numbers form a
    // different set and must not be mixed with these.
    static int PASCAL OsErrorToException(LONG lOsError);
    static int PASCAL ErrnoToException(int nErrno);

    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        // Some names recur from CFileException with other values: endOfFile is 3 here but 14
        // there, and 3 there means badPath. Check the exception's class before interpreting
        // m_cause.
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = NULL);

    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowResourceException();

// TRY/CATCH macros. An exception caught by CATCH is deleted at END_CATCH
// unless it is thrown on with THROW_LAST (or deleted in the handler).
struct AFX_EXCEPTION_LINK
{
    // Constructor and destructor bracket a TRY block. Copying is deleted because two links holding
    // the same pointer would both try to release the exception.
    AFX_EXCEPTION_LINK();
    ~AFX_EXCEPTION_LINK();
    AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
    void operator=(const AFX_EXCEPTION_LINK&) = delete;
    // The enclosing link, so nested TRY blocks form a stack that must be left in reverse order.
    // Scope nesting guarantees this as long as links live only as local variables.
    AFX_EXCEPTION_LINK* m_pLinkPrev;
    CException* m_pException;
};
void AFXAPI AfxThrowLastCleanup();
void AFXAPI AfxForgetException(CException* pException);

// A template so that the static type survives: throw must see CFileException*, not CException*, or
// a handler for CFileException would not match. The pointer is first taken out of any link that
// holds it; otherwise leaving the current handler would delete the exception while it is on its
// way up.
template <class T>
inline T* AfxPrepareThrow(T* pException)
{
    AfxForgetException(pException);
    return pException;
}

// Opens two blocks. The outer one holds the link, which keeps it visible in the handlers; the
// inner one is the try body, whose variables the handlers cannot see. A TRY without its END_ macro
// therefore leaves unbalanced braces.
#define TRY                                                                                                            \
    {                                                                                                                  \
        AFX_EXCEPTION_LINK _afxExceptionLink;                                                                          \
        try {
// C++ selects the handler by the pointer type that was thrown; the ASSERT checks the run-time
// class as well. Storing e in the link hands over its release, which happens when the link's
// destructor runs at the outer brace.
#define CATCH(class_name, e)                                                                                           \
    }                                                                                                                  \
    catch (class_name * e)                                                                                             \
    {                                                                                                                  \
        ASSERT(e->IsKindOf(RUNTIME_CLASS(class_name)));                                                                \
        _afxExceptionLink.m_pException = e;
// Handlers are tried from top to bottom, so a derived class has to come before its base. After a
// CATCH for CException, an AND_CATCH for CFileException would not be reached.
#define AND_CATCH(class_name, e)                                                                                       \
    }                                                                                                                  \
    catch (class_name * e)                                                                                             \
    {                                                                                                                  \
        ASSERT(e->IsKindOf(RUNTIME_CLASS(class_name)));                                                                \
        _afxExceptionLink.m_pException = e;
#define END_CATCH                                                                                                      \
    }                                                                                                                  \
    }
// Catches pointers to CException and classes derived from it. Other C++ exceptions, such as
// std::bad_alloc, pass through.
#define CATCH_ALL(e)                                                                                                   \
    }                                                                                                                  \
    catch (CException * e)                                                                                             \
    {                                                                                                                  \
        _afxExceptionLink.m_pException = e;
#define AND_CATCH_ALL(e)                                                                                               \
    }                                                                                                                  \
    catch (CException * e)                                                                                             \
    {                                                                                                                  \
        _afxExceptionLink.m_pException = e;
#define END_CATCH_ALL                                                                                                  \
    }                                                                                                                  \
    }
// Ends a TRY without a handler of its own: a CException is swallowed and released, and execution
// goes on after the block.
#define END_TRY                                                                                                        \
    }                                                                                                                  \
    catch (CException * e)                                                                                             \
    {                                                                                                                  \
        _afxExceptionLink.m_pException = e;                                                                            \
    }                                                                                                                  \
    }
// The operand is prepared before the throw starts, which makes THROW(e) usable inside a CATCH
// block for the exception just caught. It throws with the declared type of e; THROW_LAST keeps the
// original type.
#define THROW(e) throw AfxPrepareThrow(e)
// The comma runs the clean-up first, then the bare throw passes the same exception on. It is valid
// only while an exception is being handled; elsewhere a bare throw ends in std::terminate.
#define THROW_LAST() (AfxThrowLastCleanup(), throw)
// Accepts NULL but evaluates e twice, so pass a plain variable. The variable is not reset and must
// not be used afterwards. The do/while form makes the macro a single statement that is usable in
// an if/else.
#define DELETE_EXCEPTION(e)                                                                                            \
    do {                                                                                                               \
        if (e) {                                                                                                       \
            (e)->Delete();                                                                                             \
        }                                                                                                              \
    } while (0)

/////////////////////////////////////////////////////////////////////////////
// CTime / CTimeSpan (seconds since 1970, local time for the components)

class CTimeSpan
{
public:
    CTimeSpan() : m_timeSpan(0) {}
    // Not explicit, so a plain number of seconds converts by itself: "span > 60" compares with one
    // minute.
    CTimeSpan(__time64_t time) : m_timeSpan(time) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    // The GetTotalXxx functions and GetDays divide the whole span; GetHours, GetMinutes and
    // GetSeconds return what remains after the next larger unit. For 93784 seconds: 1 day, 26
    // total hours, so 26 - 24 = 2 hours; 1563 total minutes, so 1563 - 1560 = 3 minutes; 93784 -
    // 93780 = 4 seconds.
    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    LONG GetHours() const { return LONG(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return LONG(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    // Integer division truncates toward zero, so the parts of a negative span are negative or
    // zero: -90 seconds gives -1 minute and -30 seconds.
    LONG GetSeconds() const { return LONG(GetTotalSeconds() - GetTotalMinutes() * 60); }
    __time64_t GetTimeSpan() const { return m_timeSpan; }

    CTimeSpan operator+(CTimeSpan span) const { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan span) const { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan span)
    {
        m_timeSpan += span.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan span)
    {
        m_timeSpan -= span.m_timeSpan;
        return *this;
    }
    bool operator==(CTimeSpan span) const { return m_timeSpan == span.m_timeSpan; }
    bool operator!=(CTimeSpan span) const { return m_timeSpan != span.m_timeSpan; }
    bool operator<(CTimeSpan span) const { return m_timeSpan < span.m_timeSpan; }
    bool operator>(CTimeSpan span) const { return m_timeSpan > span.m_timeSpan; }
    bool operator<=(CTimeSpan span) const { return m_timeSpan <= span.m_timeSpan; }
    bool operator>=(CTimeSpan span) const { return m_timeSpan >= span.m_timeSpan; }

private:
    __time64_t m_timeSpan;
};

class CTime
{
public:
    static CTime WINAPI GetCurrentTime();

    // A default-constructed time is 0, the start of 1970 in UTC, and not the current time.
    CTime() : m_time(0) {}
    CTime(__time64_t time) : m_time(time) {}
    // The components are local time. nDST follows tm_isdst: -1 lets the C runtime decide whether
    // daylight saving applies, 0 and 1 force the answer, which matters in the hour that occurs
    // twice in autumn.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    CTime(const FILETIME& ft, int nDST = -1);

    __time64_t GetTime() const { return m_time; }
    // Fills the caller's structure, so no static buffer is shared between calls. The tm
    // conventions apply: tm_mon starts at 0 and tm_year counts from 1900, unlike GetMonth and
    // GetYear.
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // One more than tm_wday, which counts from 0 for Sunday.
    int GetDayOfWeek() const; // 1 = Sunday

    // strftime format, local time.
    CString Format(LPCTSTR pszFormat) const;
    CString FormatGmt(LPCTSTR pszFormat) const;

    // Difference of two times, while the overload below moves a time back by a span. "t - 60" does
    // not compile, because 60 converts to CTime and to CTimeSpan equally well; write "t -
    // CTimeSpan(60)".
    CTimeSpan operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
    // Adds elapsed seconds, not calendar units. One day is always 86400 seconds, so across a
    // daylight-saving change the local clock time moves by an hour.
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span)
    {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span)
    {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    bool operator==(CTime time) const { return m_time == time.m_time; }
    bool operator!=(CTime time) const { return m_time != time.m_time; }
    bool operator<(CTime time) const { return m_time < time.m_time; }
    bool operator>(CTime time) const { return m_time > time.m_time; }
    bool operator<=(CTime time) const { return m_time <= time.m_time; }
    bool operator>=(CTime time) const { return m_time >= time.m_time; }

private:
    __time64_t m_time;
};

/////////////////////////////////////////////////////////////////////////////
// Files

struct CFileStatus
{
    CTime m_ctime; // creation
    CTime m_mtime; // last write
    CTime m_atime; // last access
    ULONGLONG m_size;
    // A single byte, so it has room only for the low attribute bits; a file without special
    // attributes has 0.
    BYTE m_attribute; // CFile::Attribute bits
    BYTE m_padding;
    // Fixed size: a path including its terminator has to fit into _MAX_PATH characters.
    TCHAR m_szFullName[_MAX_PATH];
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags
    {
        // The access mode fills the two lowest bits as a number, not as flags. modeRead is 0, so
        // "flags & modeRead" is always 0; mask with 3 and compare.
        modeRead = (int)0x00000,
        modeWrite = (int)0x00001,
        modeReadWrite = (int)0x00002,
        shareCompat = (int)0x00000,
        // The share modes are also numbers within a field of their own: shareExclusive |
        // shareDenyWrite is 0x30, which is shareDenyRead. Give exactly one, and mask with 0x70
        // before comparing.
        shareExclusive = (int)0x00010,
        shareDenyWrite = (int)0x00020,
        shareDenyRead = (int)0x00030,
        shareDenyNone = (int)0x00040,
        modeNoInherit = (int)0x00080,
        modeCreate = (int)0x01000,
        // Only has an effect together with modeCreate: an existing file is then opened with its
        // contents kept, where modeCreate alone empties it.
        modeNoTruncate = (int)0x02000,
        typeText = (int)0x04000,   // CStdioFile only
        typeBinary = (int)0x08000, // CStdioFile only
        osNoBuffer = (int)0x10000,
        osWriteThrough = (int)0x20000,
        osRandomAccess = (int)0x40000,
        osSequentialScan = (int)0x80000,
    };

    enum Attribute
    {
        // Zero, the absence of all other bits, and so not the same as the Win32
        // FILE_ATTRIBUTE_NORMAL, which is 0x80. The other values match their Win32 counterparts.
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };

    enum SeekPosition
    {
        // Same numbers as FILE_BEGIN, FILE_CURRENT and FILE_END, and as SEEK_SET, SEEK_CUR and
        // SEEK_END.
        begin = 0x0,
        current = 0x1,
        end = 0x2
    };

    // Stands for "no file open". Compare m_hFile with this constant and not with NULL.
    static const HANDLE hFileNull;

    CFile();
    explicit CFile(HANDLE hFile);
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags); // throws CFileException
    virtual ~CFile();

    HANDLE m_hFile;
    // Lets the object be passed straight to Win32 calls. Ownership stays with the CFile, so the
    // receiver must not close the handle.
    operator HANDLE() const { return m_hFile; }

    virtual ULONGLONG GetPosition() const;
    BOOL GetStatus(CFileStatus& rStatus) const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    // The non-throwing way to open: failure returns FALSE and the reason goes to *pError if one is
    // given. The constructor with a file name throws instead. CStdioFile repeats the NULL default,
    // since default arguments are taken from the static type.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);

    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);

    ULONGLONG SeekToEnd();
    void SeekToBegin();

    // The offset is signed because current and end accept negative distances; the result is the
    // new position counted from the start of the file.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;

    // May return fewer bytes than requested at the end of the file, so compare the result with
    // nCount. Write has no count to return and reports failure by an exception.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);

    // Closes the file without reporting errors, for use while another failure is being handled.
    // Close, in contrast, may throw when outstanding data cannot be written.
    virtual void Abort();
    virtual void Flush();
    virtual void Close();

protected:
    // Tells the destructor whether the handle is its to close.
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

// File in memory that grows in steps of nGrowBytes (malloc/realloc).
class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Works on the caller's buffer. With nGrowBytes 0 the file has the
    // buffer's size and cannot grow; otherwise it starts empty and grows by
    // realloc (the buffer must come from malloc).
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    virtual ~CMemFile();

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Afterwards the file no longer owns the block, so the caller has to free it or it leaks.
    BYTE* Detach(); // hands the buffer to the caller (free it with free)

    virtual ULONGLONG GetPosition() const override;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    virtual void SetLength(ULONGLONG dwNewLen) override;
    virtual ULONGLONG GetLength() const override;
    virtual UINT Read(void* lpBuf, UINT nCount) override;
    virtual void Write(const void* lpBuf, UINT nCount) override;
    virtual void Abort() override;
    virtual void Flush() override;
    virtual void Close() override;

protected:
    // Alloc, Realloc and Free work on the same block and have to be overridden together. Changing
    // the allocator also changes how a buffer from Detach must be released and what kind of buffer
    // Attach may be given.
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(SIZE_T dwNewLen);

    SIZE_T m_nGrowBytes;
    SIZE_T m_nPosition;
    // Capacity of the block, whereas m_nFileSize is the part in use. The file size must not exceed
    // the capacity, so writing past the capacity needs GrowFile first.
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;
};

// File read and written through the C runtime; with typeText (the default)
// "\n" is written as "\r\n" and "\r\n" is read as "\n".
class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    explicit CStdioFile(FILE* pOpenStream);
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags); // throws CFileException
    virtual ~CStdioFile();

    // The stream has a buffer of its own on top of the file handle. Call Flush before using the
    // raw handle, or the two views of the file disagree.
    FILE* m_pStream;

    virtual void WriteString(LPCTSTR lpsz);
    // Reads up to nMax - 1 characters of one line; keeps the '\n'.
    // NULL at the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    // Reads one line without its line end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;
    virtual ULONGLONG GetPosition() const override;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    virtual void SetLength(ULONGLONG dwNewLen) override;
    // Counts bytes in the file, not characters delivered. In text mode a file holding "ab\r\n" has
    // length 4 but yields 3 characters, so a loop must stop on the result of Read or ReadString
    // and not on the length.
    virtual ULONGLONG GetLength() const override;
    virtual UINT Read(void* lpBuf, UINT nCount) override;
    virtual void Write(const void* lpBuf, UINT nCount) override;
    virtual void Abort() override;
    virtual void Flush() override;
    virtual void Close() override;
};

/////////////////////////////////////////////////////////////////////////////
// CArchive: MFC's object stream (little endian).

struct AFX_ARCHIVE_MAPS;

class CArchive
{
public:
    enum Mode
    {
        // Zero, so storing is the absence of the load bit; IsStoring tests it that way. The
        // remaining values are flags to be ORed in.
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4
    };

    // The CFile must outlive the archive, whose destructor may still write buffered data to it. A
    // buffer passed in lpBuf remains the caller's and has to live just as long.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    // Closes (flushes) the archive unless bNoFlushOnDelete was given. A flush
    // error is thrown on unless an exception is already propagating.
    ~CArchive() noexcept(false);

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    // Constant, because the stream is little endian like the platform; bNoByteSwap therefore
    // changes nothing in this answer.
    BOOL IsByteSwapping() const { return FALSE; }
    // Compares two pointers without touching the file. When loading, TRUE means that the buffered
    // bytes are used up, not that the file has ended.
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // Stored schema of the object being read; valid once (then (UINT)-1).
    UINT GetObjectSchema();
    // Since GetObjectSchema gives the value only once, a Serialize that reads it and then calls
    // its base class can put it back here for the base to read.
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    CDocument* m_pDocument;
    CString m_strFileName;

    // Raw bytes. Read returns fewer bytes at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    void Flush();
    // Finishes the archive but leaves the CFile open, so the file has to be closed separately and
    // afterwards. Abort drops the connection without throwing.
    void Close();
    void Abort();

    // Text lines ("\r\n" or "\n"); WriteString adds no line end.
    void WriteString(LPCTSTR lpsz);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    // Objects and classes.
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    // Gives a number to an object the archive does not create itself, such as the document, so
    // that pointers back to it can be resolved. Storing and loading must call it at the same place
    // in the sequence, or later object numbers no longer match.
    void MapObject(const CObject* pOb);
    void WriteClass(const CRuntimeClass* pClassRef);
    // Passing a requested class makes a different class in the stream an error. pSchema and pObTag
    // are optional outputs; with pObTag the caller can also learn that the stream refers to an
    // object already read and not to a class.
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
                             DWORD* pObTag = NULL);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // Element counts: WORD, or WORD 0xFFFF + DWORD.
    DWORD_PTR ReadCount();
    // 100 is written as the 2 bytes 64 00. 70000 (0x11170) takes 6: FF FF, then 70 11 01 00. The
    // count 65535 needs the long form too, because its short form would be the marker itself.
    void WriteCount(DWORD_PTR dwCount);

    // Sizes the tables used for tracking objects; set it before the first object is stored.
    // SetLoadParams is the counterpart for loading.
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
    void SetLoadParams(UINT nGrowBy = 1024);

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(LONGLONG dwdw);
    CArchive& operator<<(ULONGLONG dwdw);
    // BOOL is an int and takes this overload, so it occupies 4 bytes, while bool takes 1. Changing
    // a member from BOOL to bool changes the file format.
    CArchive& operator<<(int i);      // 4 bytes
    CArchive& operator<<(unsigned u); // 4 bytes
    CArchive& operator<<(short w);    // 2 bytes
    CArchive& operator<<(char ch);    // 1 byte
    CArchive& operator<<(wchar_t ch); // 2 bytes
    CArchive& operator<<(bool b);     // 1 byte, 0 or 1

    // Extraction binds to a non-const reference, so the variable must have exactly one of these
    // types. Read an enum into an int and cast it afterwards, and use the same types in the same
    // order as when storing.
    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(LONGLONG& dwdw);
    CArchive& operator>>(ULONGLONG& dwdw);
    CArchive& operator>>(int& i);
    CArchive& operator>>(unsigned& u);
    CArchive& operator>>(short& w);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(wchar_t& ch);
    CArchive& operator>>(bool& b); // any non-zero byte is true

    friend CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb);
    // Knows no class narrower than CObject. For a class with DECLARE_SERIAL the typed overload is
    // the better match and passes the expected class along.
    friend CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb);
    friend CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb);

    // Tags of the object stream.
    enum : WORD
    {
        // A tag is an object number or, with bit 0x8000, a class number: class 3 gives 0x8003.
        // Number 0 is taken by the null pointer. Number 0x7FFF cannot use the short form, since
        // plain it equals wBigObjectTag and with the class bit it equals wNewClassTag; from there
        // on a DWORD follows wBigObjectTag.
        wNullTag = 0,
        wNewClassTag = 0xFFFF,
        wClassTag = 0x8000,
        wBigObjectTag = 0x7FFF
    };
    // Class bit of the DWORD form, in the role that 0x8000 plays in a WORD tag.
    static const DWORD dwBigClassTag = 0x80000000;
    // Keeps numbers well below dwBigClassTag, so the top bit stays free to mark classes.
    static const DWORD nMaxMapCount = 0x3FFFFFFE;

    CArchive(const CArchive&) = delete;
    void operator=(const CArchive&) = delete;

protected:
    void FillBuffer(UINT nAdditionalBytesNeeded);
    void CheckCount();
    void EnsureLoading() const;
    void EnsureStoring() const;
    void PutBytes(const void* p, UINT n);
    void GetBytes(void* p, UINT n);
    BOOL PeekByte(BYTE& by);
    void InitMaps();

    UINT m_nMode;
    CFile* m_pFile;
    UINT m_nObjectSchema;
    // TRUE when the buffer came from the caller, in which case the archive must not free it.
    BOOL m_bUserBuf;
    int m_nBufSize;
    BYTE* m_lpBufStart;
    // Moves between m_lpBufStart and m_lpBufMax; code that advances it must first make sure that
    // enough room or data remains.
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    // Classes and objects draw their numbers from this one counter, in stream order. Reading must
    // therefore register them in the same order as writing did.
    DWORD m_nMapCount;
    AFX_ARCHIVE_MAPS* m_pMaps;
};

CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb);
CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb);
CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb);

// CString: length prefix (see AfxWriteStringLength), then the characters.
CArchive& AFXAPI operator<<(CArchive& ar, const CString& str);
CArchive& AFXAPI operator>>(CArchive& ar, CString& str);
void AFXAPI AfxWriteStringLength(CArchive& ar, UINT_PTR nLength, BOOL bUnicode);
// nCharSize is an output: the bytes per stored character, which need not match the CString being
// filled. The characters occupy length times nCharSize bytes, so 5 characters of size 2 take 10
// bytes, and the string has to be converted if the widths differ.
UINT_PTR AFXAPI AfxReadStringLength(CArchive& ar, int& nCharSize);
