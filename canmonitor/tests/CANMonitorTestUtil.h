// Helpers of the CAN monitor tests: hand-written golden files, archives in
// memory, device records and the string tables of the two builds.
#pragma once

#include <afx.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace cmtest {

typedef std::vector<BYTE> Bytes;

// Golden file written by hand as text: hex bytes ("FF"), repeats ("00*32"),
// quoted ASCII ("\"abc\""), ASCII repeats ("'A'*254"), "#" comments.
Bytes ReadHexFile(const char* pszName);
// A data file as it stands (CSV expectations).
std::string ReadDataFile(const char* pszName);
std::string DataPath(const char* pszName);

// The object written as the document writes it (one object with its class).
Bytes StoreObject(CObject* pOb);
// Reads one object of the class from the bytes; the archive names the file
// "C:\\test\\doc.cmr". Exceptions pass on.
CObject* LoadObject(const Bytes& bytes, CRuntimeClass* pClass);
// The same for an object of class T, owned by the result.
template <class T>
std::unique_ptr<T> LoadAs(const Bytes& bytes)
{
    return std::unique_ptr<T>(static_cast<T*>(LoadObject(bytes, T::GetThisClass())));
}

// Runs f and returns the archive exception's cause (-1 when nothing was thrown,
// -2 for another exception); the file name of the exception goes to pstrFile.
template <class F>
int ArchiveCause(F f, CString* pstrFile = nullptr)
{
    try {
        f();
    } catch (CArchiveException* e) {
        int n = e->m_cause;
        if (pstrFile != nullptr)
            *pstrFile = e->m_strFileName;
        e->Delete();
        return n;
    } catch (CException* e) {
        e->Delete();
        return -2;
    }
    return -1;
}

// Device CAN record (19 bytes) written from the record layout.
Bytes Record(int nSekunden, WORD wMs, BOOL bExtended, BOOL bRTR, BYTE nDLC, DWORD nID,
             std::initializer_list<BYTE> data = {}, BOOL bOverrunBit = FALSE);

// Eight pattern bytes of a trigger or a search: the given bytes first, the
// wildcard 'X' in the others.
void FillPattern(BYTE (&abPattern)[8], std::initializer_list<BYTE> pattern);

// Language of the run (VELK_LANG: "de" or "en").
bool IsGerman();
// Loads the string table of the run's language as the resource module.
void UseLanguageStrings();

} // namespace cmtest
