// Run-time classes, dynamic creation and exceptions.
#include <afx.h>
#include <gtest/gtest.h>

// Tests the run-time class records behind the DECLARE_ and IMPLEMENT_ macros, then how exceptions
// are thrown, described and freed. The small class tree covers dynamic-only, creatable and
// serializable classes, and later tests compare, look up and create them through CRuntimeClass.
// Exceptions travel as pointers, so whoever catches one must delete it or pass it on. The last
// test counts destructions in g_nDeleted, which it must set back to zero before each of its parts.
class CObjTestAnimal : public CObject
{
    DECLARE_DYNAMIC(CObjTestAnimal)
protected:
    CObjTestAnimal() = default;
};
// This macro registers no creation function, so creating the class by name yields null.
IMPLEMENT_DYNAMIC(CObjTestAnimal, CObject)

class CObjTestDog : public CObjTestAnimal
{
    DECLARE_DYNCREATE(CObjTestDog)
public:
    // CreateObject builds the object without arguments, so the class needs a default constructor.
    CObjTestDog() = default;
};
IMPLEMENT_DYNCREATE(CObjTestDog, CObjTestAnimal)

class CObjTestPuppy : public CObjTestDog
{
    DECLARE_SERIAL(CObjTestPuppy)
public:
    CObjTestPuppy() = default;
};
// The schema word holds the number 3 together with the VERSIONABLE_SCHEMA flag bit; the record
// keeps both, so a comparison with plain 3 would fail.
IMPLEMENT_SERIAL(CObjTestPuppy, CObjTestDog, VERSIONABLE_SCHEMA | 3)

class CObjTestCat : public CObjTestAnimal
{
    DECLARE_SERIAL(CObjTestCat)
public:
    CObjTestCat() = default;
};
// The base is the animal, not the dog, which puts this class on a side branch for the negative
// IsKindOf checks.
IMPLEMENT_SERIAL(CObjTestCat, CObjTestAnimal, 1)

TEST(ObjectRuntimeClass, RecordsOfTheMacros)
{
    CRuntimeClass* pPuppy = RUNTIME_CLASS(CObjTestPuppy);
    EXPECT_STREQ(pPuppy->m_lpszClassName, "CObjTestPuppy");
    // The record stores the size as an int; the cast avoids comparing signed with unsigned.
    EXPECT_EQ(pPuppy->m_nObjectSize, (int)sizeof(CObjTestPuppy));
    EXPECT_EQ(pPuppy->m_wSchema, VERSIONABLE_SCHEMA | 3);
    EXPECT_EQ(pPuppy->m_pBaseClass, RUNTIME_CLASS(CObjTestDog));
    EXPECT_NE(pPuppy->m_pfnCreateObject, nullptr);

    // 0xFFFF marks a class without a schema, which is what DYNCREATE leaves and what makes
    // IsSerializable return false.
    EXPECT_EQ(RUNTIME_CLASS(CObjTestDog)->m_wSchema, 0xFFFFu);
    EXPECT_EQ(RUNTIME_CLASS(CObjTestAnimal)->m_pfnCreateObject, nullptr);
    // CObject is the root: its null base pointer is where a walk up the chain ends.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_EQ(CObjTestPuppy::GetThisClass(), pPuppy);
}

TEST(ObjectRuntimeClass, IsKindOfFollowsTheBaseChain)
{
    CObjTestPuppy puppy;
    CObjTestCat cat;
    // Going through a CObject pointer shows that the class comes from the virtual GetRuntimeClass
    // and not from the static type.
    const CObject* pOb = &puppy;
    EXPECT_EQ(pOb->GetRuntimeClass(), RUNTIME_CLASS(CObjTestPuppy));
    EXPECT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CObjTestPuppy)));
    EXPECT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CObjTestDog)));
    EXPECT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CObjTestAnimal)));
    EXPECT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(pOb->IsKindOf(RUNTIME_CLASS(CObjTestCat)));
    EXPECT_FALSE(cat.IsKindOf(RUNTIME_CLASS(CObjTestDog)));
    EXPECT_TRUE(RUNTIME_CLASS(CObjTestPuppy)->IsDerivedFrom(RUNTIME_CLASS(CObjTestAnimal)));
    // Derivation runs one way only: a base is not derived from its own subclass.
    EXPECT_FALSE(RUNTIME_CLASS(CObjTestAnimal)->IsDerivedFrom(RUNTIME_CLASS(CObjTestPuppy)));

    EXPECT_TRUE(puppy.IsSerializable());
    EXPECT_TRUE(cat.IsSerializable());
    CObjTestDog dog;
    EXPECT_FALSE(dog.IsSerializable());

    CObject* pAny = &puppy;
    // The checked cast follows the object's run-time class: a puppy passes as a dog, while a
    // sibling class or a null pointer gives null.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CObjTestDog, pAny), &puppy);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CObjTestCat, pAny), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CObjTestCat, (CObject*)nullptr), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CObjTestAnimal, pAny), static_cast<CObjTestAnimal*>(&puppy));
}

TEST(ObjectRuntimeClass, FromNameFindsEveryLinkedClass)
{
    // Library classes and the test's own classes are found through the same lookup, so both kinds
    // are listed.
    const char* names[] = {
        "CObject",        "CObjTestAnimal",    "CObjTestDog",      "CObjTestPuppy", "CObjTestCat", "CException",
        "CFileException", "CArchiveException", "CMemoryException", "CFile",         "CMemFile",    "CStdioFile",
    };
    for (const char* name : names) {
        CRuntimeClass* pClass = CRuntimeClass::FromName(name);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(pClass, nullptr) << name;
        EXPECT_STREQ(pClass->m_lpszClassName, name);
    }
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestPuppy"), RUNTIME_CLASS(CObjTestPuppy));
    // The wide overload must lead to the same record as the narrow one.
    EXPECT_EQ(CRuntimeClass::FromName(L"CObjTestCat"), RUNTIME_CLASS(CObjTestCat));
    // Names match exactly: another letter case, a mere prefix and the empty string all find
    // nothing.
    EXPECT_EQ(CRuntimeClass::FromName("cobjtestcat"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObjTest"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(""), nullptr);
    // The cast picks the narrow overload; a bare nullptr would fit the wide one equally well.
    EXPECT_EQ(CRuntimeClass::FromName((LPCSTR) nullptr), nullptr);
}

TEST(ObjectRuntimeClass, CreateObjectByName)
{
    CObject* pOb = CRuntimeClass::CreateObject("CObjTestPuppy");
    ASSERT_NE(pOb, nullptr);
    EXPECT_EQ(pOb->GetRuntimeClass(), RUNTIME_CLASS(CObjTestPuppy));
    // Deleting through CObject is right here because its destructor is virtual.
    delete pOb;

    pOb = RUNTIME_CLASS(CObjTestDog)->CreateObject();
    ASSERT_NE(pOb, nullptr);
    EXPECT_EQ(pOb->GetRuntimeClass(), RUNTIME_CLASS(CObjTestDog));
    delete pOb;

    // Only dynamic: no creation function.
    EXPECT_EQ(CRuntimeClass::CreateObject("CObjTestAnimal"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
}

/////////////////////////////////////////////////////////////////////////////
// Exceptions

namespace {

// Counts destructions of heap exceptions.
int g_nDeleted = 0;

// Declares no run-time class of its own, so GetRuntimeClass reports the one inherited from
// CException.
class CObjTestException : public CException
{
public:
    CObjTestException() = default;
    ~CObjTestException() override { ++g_nDeleted; }
};

} // namespace

TEST(ObjectExceptions, ThrownAsPointersAndCaughtByBase)
{
    try {
        AfxThrowArchiveException(CArchiveException::badSchema, "C:\\data\\a.velk");
    } catch (CException* e) {
        // Stops the test before the static_cast below if the object is of another class.
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
        auto* pArchive = static_cast<CArchiveException*>(e);
        EXPECT_EQ(pArchive->m_cause, CArchiveException::badSchema);
        EXPECT_STREQ((LPCTSTR)pArchive->m_strFileName, "C:\\data\\a.velk");
        e->Delete();
    }

    try {
        // The cause and the system error are stored separately, so the handler checks both.
        AfxThrowFileException(CFileException::sharingViolation, ERROR_SHARING_VIOLATION, "x.txt");
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
        EXPECT_EQ(e->m_lOsError, (LONG)ERROR_SHARING_VIOLATION);
        EXPECT_STREQ((LPCTSTR)e->m_strFileName, "x.txt");
        e->Delete();
    }

    // Preallocated exceptions survive Delete and can be thrown again.
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
            e->Delete();
        }
    }
    // The flag proves that the handler ran; without it the test would also pass if ENSURE threw
    // nothing.
    bool bInvalidArg = false;
    try {
        ENSURE(1 == 2);
    } catch (CInvalidArgException* e) {
        bInvalidArg = true;
        e->Delete();
    }
    EXPECT_TRUE(bInvalidArg);
}

TEST(ObjectExceptions, CauseValues)
{
    // The numbers belong to their class: endOfFile is 14 here but 3 in CArchiveException, so
    // causes of the two classes must not be mixed.
    EXPECT_EQ(CFileException::none, 0);
    EXPECT_EQ(CFileException::genericException, 1);
    EXPECT_EQ(CFileException::fileNotFound, 2);
    EXPECT_EQ(CFileException::badPath, 3);
    EXPECT_EQ(CFileException::tooManyOpenFiles, 4);
    EXPECT_EQ(CFileException::accessDenied, 5);
    EXPECT_EQ(CFileException::invalidFile, 6);
    EXPECT_EQ(CFileException::removeCurrentDir, 7);
    EXPECT_EQ(CFileException::directoryFull, 8);
    EXPECT_EQ(CFileException::badSeek, 9);
    EXPECT_EQ(CFileException::hardIO, 10);
    EXPECT_EQ(CFileException::sharingViolation, 11);
    EXPECT_EQ(CFileException::lockViolation, 12);
    EXPECT_EQ(CFileException::diskFull, 13);
    EXPECT_EQ(CFileException::endOfFile, 14);

    EXPECT_EQ(CArchiveException::none, 0);
    EXPECT_EQ(CArchiveException::genericException, 1);
    EXPECT_EQ(CArchiveException::readOnly, 2);
    EXPECT_EQ(CArchiveException::endOfFile, 3);
    EXPECT_EQ(CArchiveException::writeOnly, 4);
    EXPECT_EQ(CArchiveException::badIndex, 5);
    EXPECT_EQ(CArchiveException::badClass, 6);
    EXPECT_EQ(CArchiveException::badSchema, 7);
}

TEST(ObjectExceptions, OsErrorsMapToCauses)
{
    struct Case
    {
        DWORD err;
        int cause;
    };
    // Several system errors can share a cause: ERROR_PATH_NOT_FOUND and ERROR_INVALID_NAME both
    // become badPath. Running out of memory has no file cause of its own and becomes
    // genericException.
    const Case cases[] = {
        {NO_ERROR, CFileException::none},
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_INVALID_NAME, CFileException::badPath},
        {ERROR_DIR_NOT_EMPTY, CFileException::removeCurrentDir},
        {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException((LONG)c.err), c.cause) << c.err;
}

TEST(ObjectExceptions, MessagesNameTheFile)
{
    char text[256];
    CFileException fe(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "C:\\x\\y.velk");
    // Starts at a value other than 0, so the check below proves that GetErrorMessage wrote it.
    UINT nHelp = 99;
    ASSERT_TRUE(fe.GetErrorMessage(text, sizeof(text), &nHelp));
    EXPECT_STREQ(text, "C:\\x\\y.velk was not found.");
    EXPECT_EQ(nHelp, 0u);

    CArchiveException ae(CArchiveException::badSchema, "p.velk");
    ASSERT_TRUE(ae.GetErrorMessage(text, sizeof(text)));
    EXPECT_STREQ(text, "p.velk contains an incorrect schema.");

    // Without a file name the message speaks of "an unnamed file".
    CArchiveException unnamed(CArchiveException::endOfFile);
    ASSERT_TRUE(unnamed.GetErrorMessage(text, sizeof(text)));
    EXPECT_STREQ(text, "An attempt was made to access an unnamed file past its end.");

    // Truncated to the buffer.
    ASSERT_TRUE(ae.GetErrorMessage(text, 6));
    // A size of 6 leaves room for five characters and the terminating null, so "p.velk" loses its
    // last letter.
    EXPECT_STREQ(text, "p.vel");

    // FALSE turns automatic deletion off, as the object lives on the stack.
    CMemoryException me(FALSE);
    ASSERT_TRUE(me.GetErrorMessage(text, sizeof(text)));
    EXPECT_STREQ(text, "Out of memory.");

    CUserException ue(FALSE);
    // A user exception carries no message of its own, so the call reports failure.
    EXPECT_FALSE(ue.GetErrorMessage(text, sizeof(text)));
}

TEST(ObjectExceptions, CatchMacrosDeleteTheException)
{
    g_nDeleted = 0;
    bool bCaught = false;
    TRY
    {
        THROW(new CObjTestException);
    }
    CATCH(CException, e)
    {
        bCaught = e != nullptr;
    }
    // The macros free the exception when this block closes, so the count is read only afterwards.
    END_CATCH
    EXPECT_TRUE(bCaught);
    EXPECT_EQ(g_nDeleted, 1);

    // Deleting in the handler does not delete twice.
    g_nDeleted = 0;
    TRY
    {
        THROW(new CObjTestException);
    }
    CATCH_ALL(e)
    {
        DELETE_EXCEPTION(e);
    }
    END_CATCH_ALL
    EXPECT_EQ(g_nDeleted, 1);

    // THROW_LAST hands the exception on to the outer handler.
    g_nDeleted = 0;
    CException* pOuter = nullptr;
    try {
        TRY
        {
            THROW(new CObjTestException);
        }
        // The thrown object is no CFileException, so control must pass this handler and reach the
        // AND_CATCH.
        CATCH(CFileException, e)
        {
            ADD_FAILURE() << "wrong handler";
        }
        AND_CATCH(CException, e)
        {
            THROW_LAST();
        }
        END_CATCH
    } catch (CException* e) {
        // The pointer stays valid after the handler because C++ destroys only the thrown pointer,
        // not the object; the explicit Delete below frees it.
        pOuter = e;
    }
    ASSERT_NE(pOuter, nullptr);
    // Still zero: the inner macros must not free an exception that is on its way out, or pOuter
    // would dangle.
    EXPECT_EQ(g_nDeleted, 0);
    pOuter->Delete();
    EXPECT_EQ(g_nDeleted, 1);
}
