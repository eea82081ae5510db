// Collection class templates: CArray, CList, CMap and the typed wrappers of
// the pointer collections (CTypedPtrArray, CTypedPtrList, CTypedPtrMap).
#pragma once

#include <afx.h>
#include <afxcoll.h>

#include <type_traits>

/////////////////////////////////////////////////////////////////////////////
// Element helpers; specialise them for element types that need it.

// Stores or loads nCount elements. Plain types go as their raw bytes; other
// types need a specialisation (without one the archive operation is refused).
template <class TYPE>
inline void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    // The branch is picked at compile time, so a type with its own copy logic never reaches the
    // raw byte path.
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
        // A negative count must stop here: cast to size_t below, it would become a huge byte
        // count.
        if (nCount < 0)
            AfxThrowInvalidArgException();
        BYTE* p = (BYTE*)(void*)pElements;
        size_t nLeft = (size_t)nCount * sizeof(TYPE);
        // The archive calls take a UINT length, so large blocks go in pieces of at most 0x40000000
        // bytes: 0x50000000 bytes go as 0x40000000, then 0x10000000. With no elements the loop
        // doesn't run and the pointer is never used.
        while (nLeft > 0) {
            UINT n = nLeft > 0x40000000u ? 0x40000000u : (UINT)nLeft;
            if (ar.IsStoring())
                ar.Write(p, n);
            else if (ar.Read(p, n) != n)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            p += n;
            nLeft -= n;
        }
    } else {
        (void)ar;
        (void)pElements;
        (void)nCount;
        // Refused at run time, not by a static_assert: the collections' Serialize is virtual and
        // is normally instantiated with the class, so a compile-time error would rule out
        // collections that are never serialised.
        AfxThrowNotSupportedException();
    }
}

// A CString refers to its text through a pointer, so each string goes through the archive
// operators, not as raw bytes. A count of zero or less does nothing here.
template <>
inline void AFXAPI SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring())
            ar << pElements[i];
        else
            ar >> pElements[i];
    }
}

// Needs an operator== between the two types; plain pointers therefore compare by address. A
// specialisation used for map keys must agree with HashKey: keys that compare equal must hash
// equal.
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Hash of a map key. Pointers and integers hash by value; strings by their
// characters (CString, LPCSTR, LPCWSTR keys).
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key)
{
    // Reference and const are stripped so that a const int& key takes the same branch as an int.
    typedef std::remove_cvref_t<ARG_KEY> K;
    if constexpr (std::is_pointer_v<K>) {
        // The low four bits vary little between aligned addresses, so they are dropped: 0x1230
        // hashes to 0x123.
        return (UINT)(((UINT_PTR)key) >> 4);
    } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        // Folds the upper half into the lower so that 64-bit keys differing only in their high
        // bits still differ: 0x100000005 gives 5 ^ 1 = 4. Small non-negative values hash to
        // themselves; an int of -1 is sign-extended and gives 0.
        ULONGLONG v = (ULONGLONG)key;
        return (UINT)(v ^ (v >> 32));
    } else {
        // The condition depends on K, so it fails only when this branch is instantiated for an
        // unsupported key type.
        static_assert(sizeof(K) == 0, "HashKey needs a specialisation for this key type");
        return 0;
    }
}

// Each step computes hash * 33 + character, wrapping as unsigned arithmetic: "ab" gives 97 * 33 +
// 98 = 3299. The BYTE cast keeps characters above 127 from being sign-extended. Null and the empty
// string both hash to 0.
template <>
inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key)
{
    UINT nHash = 0;
    if (key != nullptr) {
        while (*key)
            nHash = (nHash << 5) + nHash + (BYTE)*key++;
    }
    return nHash;
}

// Without this one, an LPSTR key would match the general template and hash by address instead of
// by text.
template <>
inline UINT AFXAPI HashKey<LPSTR>(LPSTR key)
{
    return HashKey<LPCSTR>(key);
}

// Same formula over wide characters, so pure ASCII text hashes as its narrow form does.
template <>
inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key)
{
    UINT nHash = 0;
    if (key != nullptr) {
        while (*key)
            nHash = (nHash << 5) + nHash + (WORD)*key++;
    }
    return nHash;
}

// Forwards to the LPCSTR hash, so a CString and a plain string with the same text land on the same
// value.
template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key)
{
    return HashKey<LPCSTR>((LPCSTR)key);
}

// Needed besides the const CString& form because CAfxHashKeyTraits names ARG_KEY explicitly, and
// the two are distinct template arguments.
template <>
inline UINT AFXAPI HashKey<CString>(CString key)
{
    return HashKey<LPCSTR>((LPCSTR)key);
}

// Hands CompareElements to the list and map bases as a type, so a specialisation for an element
// type takes effect without changing the containers.
struct CAfxCompareElementsTraits
{
    template <class T, class A>
    static BOOL Compare(const T* pElement1, const A* pElement2)
    {
        return CompareElements(pElement1, pElement2);
    }
};

// Every key is hashed as ARG_KEY, whatever type is passed in. With KEY CString and ARG_KEY LPCSTR,
// a stored key and a lookup key thus get the same hash.
template <class ARG_KEY>
struct CAfxHashKeyTraits : CAfxCompareElementsTraits
{
    template <class K>
    static UINT Hash(const K& key)
    {
        return HashKey<ARG_KEY>(key);
    }
};

/////////////////////////////////////////////////////////////////////////////
// CArray

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CAfxArrayT<TYPE, ARG_TYPE>
{
public:
    CArray() noexcept {}

    // The stored form is the count followed by the elements in index order. Loading replaces the
    // previous contents; if the data ends early, the exception leaves the array partly filled.
    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount((DWORD_PTR)this->m_nSize);
            SerializeElements<TYPE>(ar, this->m_pData, this->m_nSize);
            return;
        }
        // Grow while loading so that a corrupt count ends at the end of the data.
        INT_PTR nCount = AfxCollReadCount(ar);
        // Counted in elements, not bytes: a count of 40000 grows the array to 16384, 32768 and
        // then 40000.
        const INT_PTR nChunk = 0x4000;
        this->SetSize(0, -1);
        for (INT_PTR nDone = 0; nDone < nCount;) {
            INT_PTR n = nCount - nDone < nChunk ? nCount - nDone : nChunk;
            this->SetSize(nDone + n, -1);
            // m_pData is read afresh in each round because SetSize may have moved the storage.
            SerializeElements<TYPE>(ar, this->m_pData + nDone, n);
            nDone += n;
        }
    }
};

/////////////////////////////////////////////////////////////////////////////
// CList

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CAfxListT<TYPE, ARG_TYPE, CAfxCompareElementsTraits>
{
    typedef CAfxListT<TYPE, ARG_TYPE, CAfxCompareElementsTraits> CBase;

public:
    explicit CList(INT_PTR nBlockSize = 10) : CBase(nBlockSize) {}

    // Writes the count, then the elements from head to tail. Loading appends them in that order
    // and doesn't clear the list first, so a caller who wants only the stored elements must empty
    // it beforehand.
    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount((DWORD_PTR)this->m_nCount);
            for (typename CBase::CNode* pNode = this->m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
                SerializeElements<TYPE>(ar, &pNode->data, 1);
            return;
        }
        for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
            // Value-initialised so that plain types start at zero. The element joins the list only
            // after it was read completely, so a failed read adds no half-filled node.
            TYPE newData{};
            SerializeElements<TYPE>(ar, &newData, 1);
            this->AddTail(newData);
        }
    }
};

/////////////////////////////////////////////////////////////////////////////
// CMap

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CAfxMapT<KEY, ARG_KEY, VALUE, ARG_VALUE, CAfxHashKeyTraits<ARG_KEY>>
{
    typedef CAfxMapT<KEY, ARG_KEY, VALUE, ARG_VALUE, CAfxHashKeyTraits<ARG_KEY>> CBase;

public:
    explicit CMap(INT_PTR nBlockSize = 10) : CBase(nBlockSize) {}

    // Writes the count, then each key followed by its value, in the map's own walking order.
    // Loading adds to the entries already present, and a key that exists gets the loaded value.
    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount((DWORD_PTR)this->m_nCount);
            for (const typename CBase::CPair* pPair = this->PGetFirstAssoc(); pPair != nullptr;
                 pPair = this->PGetNextAssoc(pPair)) {
                // The cast is needed because SerializeElements takes one non-const pointer for
                // both directions. A specialisation must not change the element while storing: an
                // altered key would no longer match the hash it was filed under.
                SerializeElements<KEY>(ar, const_cast<KEY*>(&pPair->key), 1);
                SerializeElements<VALUE>(ar, const_cast<VALUE*>(&pPair->value), 1);
            }
            return;
        }
        for (INT_PTR nCount = AfxCollReadCount(ar); nCount > 0; --nCount) {
            KEY newKey{};
            VALUE newValue{};
            // Key before value, matching the order used when storing.
            SerializeElements<KEY>(ar, &newKey, 1);
            SerializeElements<VALUE>(ar, &newValue, 1);
            this->SetAt(newKey, newValue);
        }
    }
};

/////////////////////////////////////////////////////////////////////////////
// Typed pointer collections over CObArray/CPtrArray, CObList/CPtrList and
// the pointer maps.

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
public:
    TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
    // Returns the base's slot itself under another type, so assigning to the result changes the
    // array. TYPE must be a pointer with the same representation as the base's element; over
    // CObject*, CObject must sit at the start of the pointed-to class, since no address adjustment
    // takes place.
    TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    // Accepts only the same instantiation, which keeps arrays of other pointer types from being
    // mixed in.
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
    {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
    TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::operator[](nIndex)); }
};

// Adds only casts and stores nothing itself. The non-const accessors return a reference into the
// node, so the element can be replaced in place; the const ones return a copy of the pointer.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }

    // Returns the element at rPosition and moves rPosition on to the following one, so the
    // position no longer names the returned element.
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }

    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
};

// BASE_CLASS must supply the types BASE_KEY, BASE_ARG_KEY and BASE_VALUE, through which the
// untyped map's signatures are reached.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // When the key is missing, rValue keeps its old content, so callers must test the result or
    // preset it.
    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
    {
        typename BASE_CLASS::BASE_VALUE value;
        if (!BASE_CLASS::Lookup(key, value))
            return FALSE;
        rValue = (VALUE)value;
        return TRUE;
    }
    // Inserts the key if it is absent, as the base operator does; use Lookup to test for a key
    // without adding it.
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key)
    {
        return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key));
    }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        // The base fills references to its own types, so the results land in locals first and are
        // then converted.
        typename BASE_CLASS::BASE_KEY key;
        typename BASE_CLASS::BASE_VALUE value;
        BASE_CLASS::GetNextAssoc(rPosition, key, value);
        rKey = (KEY)key;
        rValue = (VALUE)value;
    }
};
