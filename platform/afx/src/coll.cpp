// Run-time classes and archive support of the non-template collections.
#include <afxcoll.h>

// The classes declared with IMPLEMENT_SERIAL can be created by an archive from a stored class
// name. The pointer collections and CUIntArray get run-time class information alone.
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

INT_PTR AFXAPI AfxCollReadCount(CArchive& ar)
{
    DWORD_PTR nCount = ar.ReadCount();
    // A larger count would turn negative in the cast below, and the loading loops would take it
    // for an empty collection. In a 32-bit build 0x80000000 exceeds 0x7FFFFFFF, so it throws.
    if (nCount > (DWORD_PTR)PTRDIFF_MAX)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    return (INT_PTR)nCount;
}

namespace {

// The element-wise formats of the sections below.
template <class TArray>
void SerializeArray(TArray& a, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)a.GetSize());
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            ar << a.GetAt(i);
        return;
    }
    INT_PTR nCount = AfxCollReadCount(ar);
    // The old elements go after the count has been read, so a count that is refused leaves the
    // array as it was.
    a.RemoveAll();
    for (INT_PTR i = 0; i < nCount; ++i) {
        typename TArray::BASE_TYPE element{};
        ar >> element;
        // The array grows with the elements that really arrive. A large count in a short archive
        // therefore ends in the archive's exception, not in one huge allocation up front; the
        // elements read so far stay in the array.
        a.Add(element);
    }
}

template <class TList>
void SerializeList(TList& list, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)list.GetCount());
        // GetNext returns the current element and moves pos on, which becomes null after the tail.
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            ar << list.GetNext(pos);
        return;
    }
    // The list is not emptied first: loading B, C into a list holding A gives A, B, C.
    for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
        typename TList::BASE_TYPE element{};
        ar >> element;
        list.AddTail(element);
    }
}

template <class TMap>
void SerializeMap(TMap& map, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)map.GetCount());
        for (auto* p = map.PGetFirstAssoc(); p != nullptr; p = map.PGetNextAssoc(p)) {
            // The key goes before the value, in the order in which the loading branch reads them.
            ar << p->key;
            ar << p->value;
        }
        return;
    }
    for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
        typename TMap::BASE_KEY key{};
        typename TMap::BASE_VALUE value{};
        ar >> key;
        ar >> value;
        // SetAt replaces the value of a key that is present already, so the map can grow by less
        // than the count. Loading {2:c, 3:d} into {1:a, 2:b} leaves three associations, with c
        // under 2.
        map.SetAt(key, value);
    }
}

// The key as stored in a string map.
template <class TMap>
BOOL LookupStoredKey(const TMap& map, LPCTSTR key, LPCTSTR& rKey)
{
    auto* pPair = map.PLookup(key);
    if (pPair == nullptr)
        return FALSE;
    // The result points into the key string held by the map, so it is good only as long as that
    // association exists. When the key is missing, rKey keeps its former value.
    rKey = (LPCTSTR)pPair->key;
    return TRUE;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Arrays: the count, then the elements. Loading replaces the contents.

void CObArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeArray(*this, ar);
}

void CByteArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    // The numeric arrays use SerializeRawElements for both directions, not the element-by-element
    // SerializeArray.
    SerializeRawElements(ar);
}

void CWordArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeRawElements(ar);
}

void CDWordArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeRawElements(ar);
}

void CStringArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeArray(*this, ar);
}

/////////////////////////////////////////////////////////////////////////////
// Lists: the count, then the elements from head to tail. Loading appends.

void CObList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeList(*this, ar);
}

void CStringList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeList(*this, ar);
}

/////////////////////////////////////////////////////////////////////////////
// Maps: the count, then key and value of each association in iteration
// order. Loading adds to (or overwrites in) the map.

void CMapWordToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeMap(*this, ar);
}

void CMapStringToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeMap(*this, ar);
}

void CMapStringToString::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    SerializeMap(*this, ar);
}

/////////////////////////////////////////////////////////////////////////////
// String maps: the stored key for a key

BOOL CMapStringToPtr::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    return LookupStoredKey(*this, key, rKey);
}

BOOL CMapStringToOb::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    return LookupStoredKey(*this, key, rKey);
}

BOOL CMapStringToString::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    return LookupStoredKey(*this, key, rKey);
}
