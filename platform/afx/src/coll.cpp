// Run-time classes and archive support of the non-template collections.
#include <afxcoll.h>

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
    if (nCount > (DWORD_PTR)PTRDIFF_MAX)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    return (INT_PTR)nCount;
}

/////////////////////////////////////////////////////////////////////////////
// Arrays: the count, then the elements. Loading replaces the contents.

void CObArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nSize);
        for (INT_PTR i = 0; i < m_nSize; ++i)
            ar << m_pData[i];
        return;
    }
    INT_PTR nCount = AfxCollReadCount(ar);
    RemoveAll();
    for (INT_PTR i = 0; i < nCount; ++i) {
        CObject* pOb = nullptr;
        ar >> pOb;
        Add(pOb);
    }
}

void CByteArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nSize);
        WriteRawElements(ar);
    } else {
        ReadRawElements(ar, AfxCollReadCount(ar));
    }
}

void CWordArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nSize);
        WriteRawElements(ar);
    } else {
        ReadRawElements(ar, AfxCollReadCount(ar));
    }
}

void CDWordArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nSize);
        WriteRawElements(ar);
    } else {
        ReadRawElements(ar, AfxCollReadCount(ar));
    }
}

void CStringArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nSize);
        for (INT_PTR i = 0; i < m_nSize; ++i)
            ar << m_pData[i];
        return;
    }
    INT_PTR nCount = AfxCollReadCount(ar);
    RemoveAll();
    for (INT_PTR i = 0; i < nCount; ++i) {
        CString str;
        ar >> str;
        Add(str);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Lists: the count, then the elements from head to tail. Loading appends.

void CObList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
            ar << pNode->data;
        return;
    }
    for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
        CObject* pOb = nullptr;
        ar >> pOb;
        AddTail(pOb);
    }
}

void CStringList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
            ar << pNode->data;
        return;
    }
    for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
        CString str;
        ar >> str;
        AddTail(str);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Maps: the count, then key and value of each association in iteration
// order. Loading adds to (or overwrites in) the map.

void CMapWordToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (const CPair* p = PGetFirstAssoc(); p != nullptr; p = PGetNextAssoc(p)) {
            ar << (WORD)p->key;
            ar << p->value;
        }
        return;
    }
    for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
        WORD key = 0;
        CObject* pOb = nullptr;
        ar >> key;
        ar >> pOb;
        SetAt(key, pOb);
    }
}

void CMapStringToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (const CPair* p = PGetFirstAssoc(); p != nullptr; p = PGetNextAssoc(p)) {
            ar << p->key;
            ar << p->value;
        }
        return;
    }
    for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
        CString key;
        CObject* pOb = nullptr;
        ar >> key;
        ar >> pOb;
        SetAt(key, pOb);
    }
}

void CMapStringToString::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (const CPair* p = PGetFirstAssoc(); p != nullptr; p = PGetNextAssoc(p)) {
            ar << p->key;
            ar << p->value;
        }
        return;
    }
    for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
        CString key, value;
        ar >> key;
        ar >> value;
        SetAt(key, value);
    }
}

/////////////////////////////////////////////////////////////////////////////
// String maps: the stored key for a key

BOOL CMapStringToPtr::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    UINT nBucket, nHash;
    CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
    if (pAssoc == nullptr)
        return FALSE;
    rKey = (LPCTSTR)pAssoc->key;
    return TRUE;
}

BOOL CMapStringToOb::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    UINT nBucket, nHash;
    CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
    if (pAssoc == nullptr)
        return FALSE;
    rKey = (LPCTSTR)pAssoc->key;
    return TRUE;
}

BOOL CMapStringToString::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    UINT nBucket, nHash;
    CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
    if (pAssoc == nullptr)
        return FALSE;
    rKey = (LPCTSTR)pAssoc->key;
    return TRUE;
}
