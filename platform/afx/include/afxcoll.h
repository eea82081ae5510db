// Collection classes: arrays, lists and maps of pointers, objects, strings
// and integers. The shared machinery (CAfxArrayT, CAfxListT, CAfxMapT) is
// also the base of the class templates in afxtempl.h.
#pragma once

#include <afx.h>

#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#ifndef BEFORE_START_POSITION
// Marks a map traversal that has not started. It differs from null, which means the traversal has
// ended, and from the address of an association.
#define BEFORE_START_POSITION ((POSITION)-1L)
#endif

// Element comparison and key hashing of the non-template collections.
struct CAfxEqualTraits
{
    // The stored element is the left operand, so its operator== decides. A and T may differ, which
    // lets a container compare against its argument type without converting first.
    template <class T, class A>
    static BOOL Compare(const T* pElement1, const A* pElement2)
    {
        return *pElement1 == *pElement2;
    }
};

// Lets maps with CString keys be searched by a plain LPCTSTR, so a lookup need not build a
// CString. Hash and Compare must agree: keys that compare equal have to produce the same hash.
struct CAfxStringKeyTraits : CAfxEqualTraits
{
    // Multiplies the running hash by 33 and adds the low byte of each character. For "ab" that is
    // 97, then 97 * 33 + 98 = 3299, which falls in bucket 1 of 17. A null key hashes to 0, the
    // same as an empty string.
    static UINT Hash(LPCTSTR key)
    {
        UINT nHash = 0;
        if (key != nullptr) {
            while (*key)
                nHash = (nHash << 5) + nHash + (BYTE)*key++;
        }
        return nHash;
    }
    // Hides the inherited Compare for string keys. A null search key is treated as an empty
    // string, matching Hash, which gives 0 for both.
    template <class T>
    static BOOL Compare(const T* pKey, const LPCTSTR* pSearch)
    {
        return *pKey == (*pSearch ? *pSearch : _T(""));
    }
};

struct CAfxValueKeyTraits : CAfxEqualTraits
{
    // Drops the low four bits, which are usually zero in the addresses of aligned blocks and would
    // crowd the entries into few buckets. Address 0x1230 gives 0x123 = 291, bucket 2 of 17.
    static UINT Hash(const void* key) { return (UINT)(((UINT_PTR)key) >> 4); }
    // A WORD is its own hash, so two different keys cannot share a hash value, though they can
    // still share a bucket: 3 and 20 both land in bucket 3 of 17.
    static UINT Hash(WORD key) { return key; }
};

// Throws when an allocation size does not fit.
inline void AfxCollCheckCount(INT_PTR nCount, size_t nElementSize)
{
    // A negative count is a caller error and is reported differently from a count that is merely
    // too large. This test must come first, because the cast below would turn a negative count
    // into a huge one.
    if (nCount < 0)
        AfxThrowInvalidArgException();
    // Dividing the limit avoids the overflow that multiplying count by size could cause. The bound
    // is PTRDIFF_MAX, so pointer differences within the block stay representable.
    if ((size_t)nCount > (size_t)PTRDIFF_MAX / (nElementSize ? nElementSize : 1))
        AfxThrowMemoryException();
}

/////////////////////////////////////////////////////////////////////////////
// Arrays

template <class TYPE, class ARG_TYPE>
class CAfxArrayT : public CObject
{
public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    CAfxArrayT() noexcept : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    // Runs element destructors and releases the storage. Objects that pointer elements refer to
    // are not deleted; they stay with their owner.
    ~CAfxArrayT() override { FreeData(); }
    CAfxArrayT(const CAfxArrayT&) = delete;
    CAfxArrayT& operator=(const CAfxArrayT&) = delete;

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    // Yields -1 for an empty array, so a loop running up to and including this bound does nothing.
    INT_PTR GetUpperBound() const { return m_nSize - 1; }

    // All growth and shrinkage by count goes through here, except RemoveAt. A nGrowBy of -1 keeps
    // the current growth step and 0 selects the automatic one. Size 0 releases the storage, while
    // any other reduction keeps the capacity. Growth beyond the capacity moves the elements, so
    // pointers and references to them become invalid.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        AfxCollCheckCount(nNewSize, sizeof(TYPE));
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        if (nNewSize == 0) {
            FreeData();
        } else if (m_pData == nullptr) {
            // The first allocation is at least one growth step: size 3 with a step of 16 allocates
            // 16 slots, of which 3 are constructed.
            INT_PTR nAlloc = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
            TYPE* pNew = Allocate(nAlloc);
            ConstructElements(pNew, nNewSize);
            m_pData = pNew;
            m_nSize = nNewSize;
            m_nMaxSize = nAlloc;
        } else if (nNewSize <= m_nMaxSize) {
            // Within the capacity nothing moves. Slots from m_nSize up to m_nMaxSize are raw
            // memory, so elements are constructed when they enter the size and destroyed when they
            // leave it.
            if (nNewSize > m_nSize)
                ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
            else if (nNewSize < m_nSize)
                DestroyElements(m_pData + nNewSize, m_nSize - nNewSize);
            m_nSize = nNewSize;
        } else {
            INT_PTR nGrow = m_nGrowBy;
            // The automatic step is an eighth of the size, held between 4 and 1024. Size 8 gives
            // 4, size 100 gives 12 and size 10000 gives 1024.
            if (nGrow == 0) {
                nGrow = m_nSize / 8;
                nGrow = nGrow < 4 ? 4 : (nGrow > 1024 ? 1024 : nGrow);
            }
            // Takes the larger of the request and one step beyond the capacity. With size and
            // capacity 100, asking for 101 allocates 112, while asking for 500 allocates exactly
            // 500.
            INT_PTR nNewMax = nNewSize < m_nMaxSize + nGrow ? m_nMaxSize + nGrow : nNewSize;
            AfxCollCheckCount(nNewMax, sizeof(TYPE));
            TYPE* pNew = Allocate(nNewMax);
            // Relocate also ends the lifetime of the old elements, so the old block is then
            // deallocated without destroying them again. The members change last, so a failed
            // allocation leaves the array as it was.
            Relocate(pNew, m_pData, m_nSize);
            ConstructElements(pNew + m_nSize, nNewSize - m_nSize);
            Deallocate(m_pData, m_nMaxSize);
            m_pData = pNew;
            m_nSize = nNewSize;
            m_nMaxSize = nNewMax;
        }
    }

    // Shrinks the capacity to the size by moving the elements to a new block, which invalidates
    // pointers to them. An array with capacity but no elements ends up with no block at all.
    void FreeExtra()
    {
        if (m_nSize == m_nMaxSize)
            return;
        TYPE* pNew = nullptr;
        if (m_nSize != 0) {
            pNew = Allocate(m_nSize);
            Relocate(pNew, m_pData, m_nSize);
        }
        Deallocate(m_pData, m_nMaxSize);
        m_pData = pNew;
        m_nMaxSize = m_nSize;
    }

    // Releases the storage as well as the elements, but keeps the growth step for later use.
    void RemoveAll() { SetSize(0, -1); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
    // Replaces an existing element and throws if nIndex is outside the size; SetAtGrow is the
    // variant that extends the array.
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[CheckIndex(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    // Null while no storage is allocated. The pointer holds until an operation reallocates or
    // frees the block, such as a growing SetSize, FreeExtra or RemoveAll.
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    // Stores at nIndex, growing the array when needed. Elements skipped between the old end and
    // nIndex are default ones: index 5 on a size of 2 creates elements 2 to 4 as well.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        if (nIndex >= m_nSize) {
            if constexpr (kMayAlias) {
                // The argument may be a reference into this array, as in a.Add(a[0]). Growing
                // could free the block it refers to, so the value is copied out before SetSize
                // runs.
                if (Aliases(newElement)) {
                    TYPE copy(newElement);
                    SetSize(nIndex + 1, -1);
                    m_pData[nIndex] = std::move(copy);
                    return;
                }
            }
            SetSize(nIndex + 1, -1);
        }
        m_pData[nIndex] = newElement;
    }

    // Appends through SetAtGrow and returns the index of the new element, which is the size before
    // the call.
    INT_PTR Add(ARG_TYPE newElement)
    {
        INT_PTR nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }

    INT_PTR Append(const CAfxArrayT& src)
    {
        // Appending an array to itself is refused: the loop bound src.m_nSize would already have
        // doubled after SetSize, and the writes would run past the end.
        if (this == &src)
            AfxThrowInvalidArgException();
        INT_PTR nOldSize = m_nSize;
        SetSize(m_nSize + src.m_nSize, -1);
        for (INT_PTR i = 0; i < src.m_nSize; ++i)
            m_pData[nOldSize + i] = src.m_pData[i];
        return nOldSize;
    }

    // Makes this array the same size as src and assigns element by element. For pointer arrays
    // both then refer to the same objects. An empty src releases this array's storage.
    void Copy(const CAfxArrayT& src)
    {
        if (this == &src)
            return;
        SetSize(src.m_nSize, -1);
        for (INT_PTR i = 0; i < src.m_nSize; ++i)
            m_pData[i] = src.m_pData[i];
    }

    // Inserts nCount copies of one value. InsertGap checks the arguments, so a negative index or a
    // count below 1 throws before an element changes.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if constexpr (kMayAlias) {
            // A copy is needed here even when the capacity suffices, because opening the gap
            // shifts elements and resets slots, so the reference could end up naming a different
            // value.
            if (Aliases(newElement)) {
                TYPE copy(newElement);
                InsertGap(nIndex, nCount);
                for (INT_PTR i = 0; i < nCount; ++i)
                    m_pData[nIndex + i] = copy;
                return;
            }
        }
        InsertGap(nIndex, nCount);
        for (INT_PTR i = 0; i < nCount; ++i)
            m_pData[nIndex + i] = newElement;
    }

    // Inserts the whole of another array at nStartIndex, which may lie past the end.
    void InsertAt(INT_PTR nStartIndex, const CAfxArrayT* pNewArray)
    {
        if (pNewArray == nullptr || nStartIndex < 0)
            AfxThrowInvalidArgException();
        INT_PTR nCount = pNewArray->m_nSize;
        // Must return before InsertGap, which rejects a count of zero.
        if (nCount == 0)
            return;
        // When an array is inserted into itself, opening the gap would disturb the source, so its
        // elements are first copied to a temporary vector.
        if (pNewArray == this) {
            std::vector<TYPE> copy(m_pData, m_pData + m_nSize);
            InsertGap(nStartIndex, nCount);
            for (INT_PTR i = 0; i < nCount; ++i)
                m_pData[nStartIndex + i] = copy[(size_t)i];
            return;
        }
        InsertGap(nStartIndex, nCount);
        for (INT_PTR i = 0; i < nCount; ++i)
            m_pData[nStartIndex + i] = pNewArray->m_pData[i];
    }

    // Removes nCount elements and closes the gap. The capacity is kept, even when the array
    // becomes empty.
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // Comparing nCount with m_nSize - nIndex avoids overflow in nIndex + nCount. An index
        // equal to the size passes only with a count of zero.
        if (nIndex < 0 || nCount < 0 || nIndex > m_nSize || nCount > m_nSize - nIndex)
            AfxThrowInvalidArgException();
        if (nCount == 0)
            return;
        // Moves the tail down, then destroys the surplus slots at the end. Removing 2 at index 1
        // from a, b, c, d, e leaves a, d, e and destroys slots 3 and 4.
        std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
        DestroyElements(m_pData + m_nSize - nCount, nCount);
        m_nSize -= nCount;
    }

protected:
    // Storage for m_nMaxSize elements, or null when nothing is allocated. Only the first m_nSize
    // slots hold constructed elements.
    TYPE* m_pData;
    INT_PTR m_nSize;
    // Must match the count passed to Allocate, since Deallocate needs the same number.
    INT_PTR m_nMaxSize;
    // Minimum number of slots added on reallocation; 0 selects the automatic step in SetSize.
    INT_PTR m_nGrowBy;

    // Shared bounds check of the element accessors. It returns the index so that it can be used
    // directly inside a subscript.
    INT_PTR CheckIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            AfxThrowInvalidArgException();
        return nIndex;
    }

    // Opens nCount default elements at nIndex (past the end: grows to it).
    void InsertGap(INT_PTR nIndex, INT_PTR nCount)
    {
        // The last test keeps nIndex + nCount from overflowing. A zero count is rejected too, so
        // callers that allow one must return earlier.
        if (nIndex < 0 || nCount <= 0 || nIndex > PTRDIFF_MAX - nCount)
            AfxThrowInvalidArgException();
        // At or past the end nothing needs shifting: size 5, index 8 and count 2 give a size of
        // 10, with slots 5 to 9 all default.
        if (nIndex >= m_nSize) {
            SetSize(nIndex + nCount, -1);
            return;
        }
        if (m_nSize > PTRDIFF_MAX - nCount)
            AfxThrowMemoryException();
        INT_PTR nOldSize = m_nSize;
        SetSize(m_nSize + nCount, -1);
        // Shifts from the back because source and destination overlap. With size 5, index 2 and
        // count 3, elements 2 to 4 go to slots 5 to 7.
        std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
        // The vacated slots still hold old or moved-from values, so each is reset to a default
        // element.
        for (INT_PTR i = 0; i < nCount; ++i)
            m_pData[nIndex + i] = TYPE();
    }

    // Whether the argument refers to an element of this array (which a
    // reallocation would invalidate).
    static constexpr bool kMayAlias =
        std::is_reference_v<ARG_TYPE> && std::is_same_v<std::remove_cvref_t<ARG_TYPE>, TYPE>;
    // Tests the address against the whole capacity. std::less is used because the built-in < gives
    // no guaranteed order for pointers into unrelated objects.
    bool Aliases(const TYPE& value) const
    {
        const TYPE* p = std::addressof(value);
        std::less<const TYPE*> less;
        return m_pData != nullptr && !less(p, m_pData) && less(p, m_pData + m_nMaxSize);
    }

    // Returns raw memory with no constructed elements, and turns the standard library's allocation
    // exceptions into the MFC memory exception that callers expect.
    static TYPE* Allocate(INT_PTR nCount)
    {
        try {
            return std::allocator<TYPE>().allocate((size_t)nCount);
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        } catch (const std::length_error&) {
            AfxThrowMemoryException();
        }
    }
    static void Deallocate(TYPE* p, INT_PTR nCount)
    {
        if (p != nullptr)
            std::allocator<TYPE>().deallocate(p, (size_t)nCount);
    }
    // New elements start zero-filled, then are default-constructed.
    static void ConstructElements(TYPE* p, INT_PTR nCount)
    {
        memset((void*)p, 0, (size_t)nCount * sizeof(TYPE));
        if constexpr (!std::is_trivially_default_constructible_v<TYPE>) {
            for (INT_PTR i = 0; i < nCount; ++i)
                ::new ((void*)(p + i)) TYPE;
        }
    }
    static void DestroyElements(TYPE* p, INT_PTR nCount)
    {
        if constexpr (!std::is_trivially_destructible_v<TYPE>) {
            for (INT_PTR i = 0; i < nCount; ++i)
                p[i].~TYPE();
        } else {
            (void)p;
            (void)nCount;
        }
    }
    // Moves nCount elements into raw memory at pDest and leaves pSrc as raw memory. Callers must
    // afterwards release pSrc without destroying its elements. The blocks must not overlap.
    static void Relocate(TYPE* pDest, TYPE* pSrc, INT_PTR nCount)
    {
        // Trivially copyable types can be moved bytewise; others, such as CString, need their move
        // constructor and destructor.
        if constexpr (std::is_trivially_copyable_v<TYPE>) {
            if (nCount > 0)
                memcpy((void*)pDest, (const void*)pSrc, (size_t)nCount * sizeof(TYPE));
        } else {
            for (INT_PTR i = 0; i < nCount; ++i) {
                ::new ((void*)(pDest + i)) TYPE(std::move(pSrc[i]));
                pSrc[i].~TYPE();
            }
        }
    }
    // Elements are destroyed before their block is released. Resetting the members makes a second
    // call harmless; m_nGrowBy is kept.
    void FreeData()
    {
        if (m_pData != nullptr) {
            DestroyElements(m_pData, m_nSize);
            Deallocate(m_pData, m_nMaxSize);
        }
        m_pData = nullptr;
        m_nSize = 0;
        m_nMaxSize = 0;
    }

    // Reads nCount fixed-size elements stored as raw bytes, growing the array
    // as the data arrives so that a corrupt count ends at the end of the data.
    void ReadRawElements(CArchive& ar, INT_PTR nCount)
    {
        // The chunk is counted in elements, not bytes. A count of 150000 is read as 65536, 65536
        // and 18928.
        const INT_PTR nChunk = 0x10000;
        SetSize(0, -1);
        for (INT_PTR nDone = 0; nDone < nCount;) {
            INT_PTR n = nCount - nDone < nChunk ? nCount - nDone : nChunk;
            SetSize(nDone + n, -1);
            UINT nBytes = (UINT)(n * (INT_PTR)sizeof(TYPE));
            // A short read ends the load with an end-of-file exception. The array then keeps the
            // size that includes the incomplete chunk.
            if (ar.Read(m_pData + nDone, nBytes) != nBytes)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            nDone += n;
        }
    }
    // Writes the elements in their memory layout, in the same chunks as ReadRawElements. This
    // suits only element types whose bytes are their full value.
    void WriteRawElements(CArchive& ar) const
    {
        const INT_PTR nChunk = 0x10000;
        for (INT_PTR nDone = 0; nDone < m_nSize;) {
            INT_PTR n = m_nSize - nDone < nChunk ? m_nSize - nDone : nChunk;
            ar.Write(m_pData + nDone, (UINT)(n * (INT_PTR)sizeof(TYPE)));
            nDone += n;
        }
    }
    // Stores the count and the raw elements, or loads them in place of the contents.
    void SerializeRawElements(CArchive& ar);
};

// Reads an element count and checks it is usable as an index.
INT_PTR AFXAPI AfxCollReadCount(CArchive& ar);

template <class TYPE, class ARG_TYPE>
void CAfxArrayT<TYPE, ARG_TYPE>::SerializeRawElements(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The count precedes the data, because loading needs it before it can size the reads.
        ar.WriteCount((DWORD_PTR)m_nSize);
        WriteRawElements(ar);
    } else {
        // The stored count is checked by AfxCollReadCount before ReadRawElements uses it. Existing
        // elements are dropped even if the stored count is zero.
        ReadRawElements(ar, AfxCollReadCount(ar));
    }
}

// Holds the pointers only. Removing elements or destroying the array does not delete the objects,
// so the caller must do that first where it owns them.
class CObArray : public CAfxArrayT<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
public:
    CObArray() noexcept {}
    void Serialize(CArchive& ar) override;
};

class CPtrArray : public CAfxArrayT<void*, void*>
{
    // Gives run-time class information without serialization support, since bare addresses have no
    // meaning once written to an archive.
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray() noexcept {}
};

class CByteArray : public CAfxArrayT<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
public:
    CByteArray() noexcept {}
    void Serialize(CArchive& ar) override;
};

class CWordArray : public CAfxArrayT<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
public:
    CWordArray() noexcept {}
    void Serialize(CArchive& ar) override;
};

class CDWordArray : public CAfxArrayT<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
public:
    CDWordArray() noexcept {}
    void Serialize(CArchive& ar) override;
};

class CUIntArray : public CAfxArrayT<UINT, UINT>
{
    DECLARE_DYNAMIC(CUIntArray)
public:
    CUIntArray() noexcept {}
};

// Takes its argument by reference to the element type, so the alias checks in SetAtGrow and
// InsertAt are compiled in. In the arrays above, which take arguments by value, they are compiled
// out.
class CStringArray : public CAfxArrayT<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
public:
    CStringArray() noexcept {}
    void Serialize(CArchive& ar) override;
};

/////////////////////////////////////////////////////////////////////////////
// Lists

template <class TYPE, class ARG_TYPE, class TRAITS = CAfxEqualTraits>
class CAfxListT : public CObject
{
protected:
    // A POSITION of the list is the address of one of these nodes. Nodes do not move, so a
    // position stays valid until its own element is removed, whatever happens to its neighbours.
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    explicit CAfxListT(INT_PTR nBlockSize = 10)
        : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0), m_nBlockSize(nBlockSize)
    {}
    // Frees the nodes and destroys their data; objects that pointer elements refer to are left
    // alone.
    ~CAfxListT() override { RemoveAll(); }
    CAfxListT(const CAfxListT&) = delete;
    CAfxListT& operator=(const CAfxListT&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Throws on an empty list instead of returning a reference to nothing. The reference is valid
    // as long as the node exists.
    TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

    TYPE RemoveHead()
    {
        CNode* pOld = NonEmpty(m_pNodeHead);
        // The value is moved out first because Unlink deletes the node that holds it.
        TYPE value(std::move(pOld->data));
        Unlink(pOld);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* pOld = NonEmpty(m_pNodeTail);
        TYPE value(std::move(pOld->data));
        Unlink(pOld);
        return value;
    }

    // The element is copied into a complete node before linking, so a failed allocation leaves the
    // list unchanged.
    POSITION AddHead(ARG_TYPE newElement) { return (POSITION)Link(NewNode(newElement), nullptr, m_pNodeHead); }
    POSITION AddTail(ARG_TYPE newElement) { return (POSITION)Link(NewNode(newElement), m_pNodeTail, nullptr); }

    // Adds the elements of another list (in their order) before the head.
    void AddHead(const CAfxListT* pNewList)
    {
        if (pNewList == nullptr)
            AfxThrowInvalidArgException();
        // The count is fixed before the loop so that a list can be added to itself. New nodes then
        // appear on the path being walked, and the count ends the walk after the original
        // elements.
        INT_PTR n = pNewList->m_nCount;
        CNode* pNode = pNewList->m_pNodeTail;
        CNode* pFirst = m_pNodeHead;
        // Walks the source backwards and puts each copy in front of the last. Adding a, b, c to x,
        // y links c, then b, then a, giving a, b, c, x, y.
        for (; n > 0; --n, pNode = pNode->pPrev)
            pFirst = Link(NewNode(pNode->data), nullptr, pFirst);
    }
    // Adds the elements of another list (in their order) after the tail.
    void AddTail(const CAfxListT* pNewList)
    {
        if (pNewList == nullptr)
            AfxThrowInvalidArgException();
        // Taken before the loop for the same reason as in AddHead: when a list is added to itself,
        // the tail keeps moving away and a null test would not end the loop.
        INT_PTR n = pNewList->m_nCount;
        CNode* pNode = pNewList->m_pNodeHead;
        for (; n > 0; --n, pNode = pNode->pNext)
            Link(NewNode(pNode->data), m_pNodeTail, nullptr);
    }

    void RemoveAll()
    {
        CNode* pNode = m_pNodeHead;
        while (pNode != nullptr) {
            // The successor is read before the node is deleted, as the link is gone afterwards.
            CNode* pNext = pNode->pNext;
            delete pNode;
            pNode = pNext;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }

    // Returns the element at rPosition and advances rPosition first, to null after the last
    // element. Because the position has already moved on, the element just returned can be removed
    // without breaking the loop.
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* pNode = NodeAt(rPosition);
        rPosition = (POSITION)pNode->pNext;
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* pNode = NodeAt(rPosition);
        rPosition = (POSITION)pNode->pNext;
        return pNode->data;
    }
    // Mirror of GetNext: start from GetTailPosition, and the position becomes null after the head.
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = NodeAt(rPosition);
        rPosition = (POSITION)pNode->pPrev;
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* pNode = NodeAt(rPosition);
        rPosition = (POSITION)pNode->pPrev;
        return pNode->data;
    }

    TYPE& GetAt(POSITION position) { return NodeAt(position)->data; }
    const TYPE& GetAt(POSITION position) const { return NodeAt(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { NodeAt(pos)->data = newElement; }
    // The position is invalid afterwards; fetch the following one before the call if it is needed.
    void RemoveAt(POSITION position) { Unlink(NodeAt(position)); }

    // A null position means the head here and the tail in InsertAfter, so both also work on an
    // empty list.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddHead(newElement);
        CNode* pOld = NodeAt(position);
        return (POSITION)Link(NewNode(newElement), pOld->pPrev, pOld);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddTail(newElement);
        CNode* pOld = NodeAt(position);
        return (POSITION)Link(NewNode(newElement), pOld, pOld->pNext);
    }

    // Walks from the head, so the cost grows with nIndex. An index outside the list gives null and
    // does not throw.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* pNode = m_pNodeHead;
        while (nIndex-- > 0)
            pNode = pNode->pNext;
        return (POSITION)pNode;
    }

    // The search begins after startAfter, not at it, so passing the last result back finds the
    // next match. Null starts at the head, and a null result means no match.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        CNode* pNode = startAfter == nullptr ? m_pNodeHead : NodeAt(startAfter)->pNext;
        for (; pNode != nullptr; pNode = pNode->pNext) {
            if (TRAITS::Compare(&pNode->data, &searchValue))
                return (POSITION)pNode;
        }
        return nullptr;
    }

protected:
    // Null together with m_pNodeTail when the list is empty. Link and Unlink keep both ends and
    // m_nCount in step.
    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    INT_PTR m_nCount;
    INT_PTR m_nBlockSize;

    // Rejects null and the map's start marker. Otherwise the value is taken as a node address, so
    // callers must pass a position of a node that still exists in this list.
    static CNode* NodeAt(POSITION position)
    {
        if (position == nullptr || position == BEFORE_START_POSITION)
            AfxThrowInvalidArgException();
        return (CNode*)position;
    }
    static CNode* NonEmpty(CNode* pNode)
    {
        if (pNode == nullptr)
            AfxThrowInvalidArgException();
        return pNode;
    }
    // Builds an unlinked node holding a copy of the value; Link then sets its neighbours.
    // Allocation failure is reported as the MFC memory exception.
    template <class A>
    static CNode* NewNode(const A& value)
    {
        CNode* pNode;
        try {
            pNode = new CNode{nullptr, nullptr, TYPE(value)};
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        return pNode;
    }
    // Links a fresh node between pPrev and pNext (either may be null at an end).
    CNode* Link(CNode* pNode, CNode* pPrev, CNode* pNext)
    {
        pNode->pPrev = pPrev;
        pNode->pNext = pNext;
        // A missing neighbour means the node becomes that end of the list. With both null, as in
        // an empty list, it becomes head and tail at once.
        if (pPrev != nullptr)
            pPrev->pNext = pNode;
        else
            m_pNodeHead = pNode;
        if (pNext != nullptr)
            pNext->pPrev = pNode;
        else
            m_pNodeTail = pNode;
        ++m_nCount;
        return pNode;
    }
    // Reconnects the neighbours, or moves the list ends, then deletes the node. Anything needed
    // from its data must be taken out before the call.
    void Unlink(CNode* pNode)
    {
        if (pNode->pPrev != nullptr)
            pNode->pPrev->pNext = pNode->pNext;
        else
            m_pNodeHead = pNode->pNext;
        if (pNode->pNext != nullptr)
            pNode->pNext->pPrev = pNode->pPrev;
        else
            m_pNodeTail = pNode->pPrev;
        --m_nCount;
        delete pNode;
    }
};

class CPtrList : public CAfxListT<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CAfxListT(nBlockSize) {}
};

// Does not own the objects: removing an element or destroying the list leaves them alive.
class CObList : public CAfxListT<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CAfxListT(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CStringList : public CAfxListT<CString, const CString&>
{
    // Loading an object from an archive creates it with its default constructor, which the default
    // argument of nBlockSize provides.
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CAfxListT(nBlockSize) {}
    void Serialize(CArchive& ar) override;

    using CAfxListT::AddHead;
    using CAfxListT::AddTail;
    using CAfxListT::Find;
    using CAfxListT::InsertAfter;
    using CAfxListT::InsertBefore;
    using CAfxListT::SetAt;
    // The overloads declared here would hide the base class versions, hence the using
    // declarations. Converting to CString selects the base version, so the call does not recurse.
    POSITION AddHead(LPCTSTR newElement) { return AddHead(CString(newElement)); }
    POSITION AddTail(LPCTSTR newElement) { return AddTail(CString(newElement)); }
    POSITION InsertBefore(POSITION position, LPCTSTR newElement) { return InsertBefore(position, CString(newElement)); }
    POSITION InsertAfter(POSITION position, LPCTSTR newElement) { return InsertAfter(position, CString(newElement)); }
    void SetAt(POSITION pos, LPCTSTR newElement) { SetAt(pos, CString(newElement)); }
    // Builds the CString once, so the walk compares string objects and does not convert for every
    // node.
    POSITION Find(LPCTSTR searchValue, POSITION startAfter = nullptr) const
    {
        return Find(CString(searchValue), startAfter);
    }
};

/////////////////////////////////////////////////////////////////////////////
// Maps (hash tables; a new association goes to the front of its bucket)

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class TRAITS>
class CAfxMapT : public CObject
{
public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    // What callers see of an association. The key is const because it determines the bucket; the
    // value may be changed in place.
    struct CPair
    {
        const KEY key;
        VALUE value;

    protected:
        // Accepts the map's argument type, so a CString key can be built from an LPCTSTR. value()
        // starts pointers at null and integers at zero.
        template <class K>
        explicit CPair(const K& keyval) : key(keyval), value()
        {}
    };

protected:
    // Adds the chain link and hash to the public pair. Deriving from CPair lets AssocOf get back
    // from the pair to the association.
    struct CAssoc : CPair
    {
        template <class K>
        explicit CAssoc(const K& keyval) : CPair(keyval), pNext(nullptr), nHashValue(0)
        {}
        CAssoc* pNext;
        // Full hash of the key, kept so that searches can skip most key comparisons, and so that
        // InitHashTable and NextAssoc find the bucket without hashing again.
        UINT nHashValue;
    };

public:
    // Starts with 17 buckets, but the table is allocated on the first insertion or by
    // InitHashTable. The bucket count does not grow by itself, so large maps should be given a
    // size.
    explicit CAfxMapT(INT_PTR nBlockSize = 10)
        : m_pHashTable(nullptr), m_nHashTableSize(17), m_nCount(0), m_nBlockSize(nBlockSize)
    {}
    ~CAfxMapT() override { RemoveAll(); }
    CAfxMapT(const CAfxMapT&) = delete;
    CAfxMapT& operator=(const CAfxMapT&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // Copies the value out and returns TRUE. On a miss rValue is left unchanged, and nothing is
    // inserted, unlike with operator[].
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nBucket, nHash;
        CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
        if (pAssoc == nullptr)
            return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }

    // Returns the stored pair itself, or null on a miss. The pointer holds until that association
    // is removed; rehashing relinks the same object.
    const CPair* PLookup(ARG_KEY key) const
    {
        UINT nBucket, nHash;
        return GetAssocAt(key, nBucket, nHash);
    }
    CPair* PLookup(ARG_KEY key)
    {
        UINT nBucket, nHash;
        return GetAssocAt(key, nBucket, nHash);
    }

    // Inserts the key with a default value if it is missing, so merely reading through this
    // operator can enlarge the map. Use Lookup or PLookup to test for a key.
    VALUE& operator[](ARG_KEY key)
    {
        UINT nBucket, nHash;
        CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
        if (pAssoc == nullptr) {
            // The table is allocated with the size that GetAssocAt has just used to compute
            // nBucket, so the bucket number remains right.
            if (m_pHashTable == nullptr)
                AllocTable(m_nHashTableSize);
            try {
                pAssoc = new CAssoc(key);
            } catch (const std::bad_alloc&) {
                AfxThrowMemoryException();
            }
            pAssoc->nHashValue = nHash;
            // The new association goes in front of the chain. It is linked only once complete, so
            // a failed allocation leaves the count and the chains unchanged.
            pAssoc->pNext = m_pHashTable[nBucket];
            m_pHashTable[nBucket] = pAssoc;
            ++m_nCount;
        }
        return pAssoc->value;
    }

    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_pHashTable == nullptr)
            return FALSE;
        UINT nHash = TRAITS::Hash(key);
        // ppAssocPrev addresses the link that leads to the current association, first the bucket
        // slot and then a pNext field. Removal is thus the same for the first entry and later
        // ones.
        CAssoc** ppAssocPrev = &m_pHashTable[nHash % m_nHashTableSize];
        for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
            if (pAssoc->nHashValue == nHash && TRAITS::Compare(&pAssoc->key, &key)) {
                *ppAssocPrev = pAssoc->pNext;
                delete pAssoc;
                --m_nCount;
                return TRUE;
            }
            ppAssocPrev = &pAssoc->pNext;
        }
        return FALSE;
    }

    // Deletes the associations and the table but keeps m_nHashTableSize, so the next insertion
    // allocates a table of the same size. Objects behind pointer values are not deleted.
    void RemoveAll()
    {
        if (m_pHashTable != nullptr) {
            for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket) {
                CAssoc* pAssoc = m_pHashTable[nBucket];
                while (pAssoc != nullptr) {
                    CAssoc* pNext = pAssoc->pNext;
                    delete pAssoc;
                    pAssoc = pNext;
                }
            }
            delete[] m_pHashTable;
            m_pHashTable = nullptr;
        }
        m_nCount = 0;
    }

    // Null for an empty map, so a loop that runs while the position is not null is skipped
    // entirely.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }

    // Copies out one association and moves the position to the next, or to null after the last.
    // The association just returned may be removed before the next call. The order follows buckets
    // and chains, not insertion.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* pAssoc = Advance(rNextPosition);
        rKey = pAssoc->key;
        rValue = pAssoc->value;
    }

    const CPair* PGetFirstAssoc() const { return FirstAssoc(); }
    CPair* PGetFirstAssoc() { return FirstAssoc(); }
    // Continues from a pair obtained from this map and returns null after the last. The pair must
    // still be in the map, because its link and hash are read.
    const CPair* PGetNextAssoc(const CPair* pAssocRet) const { return NextAssoc(AssocOf(pAssocRet)); }
    CPair* PGetNextAssoc(const CPair* pAssocRet) { return NextAssoc(AssocOf(pAssocRet)); }

    // Sets the number of buckets; existing associations are redistributed.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE)
    {
        if (hashSize == 0)
            AfxThrowInvalidArgException();
        // Without a table there is nothing to redistribute. With bAllocNow FALSE just the size is
        // recorded, and the first insertion allocates.
        if (m_pHashTable == nullptr) {
            m_nHashTableSize = hashSize;
            if (bAllocNow)
                AllocTable(hashSize);
            return;
        }
        CAssoc** pOld = m_pHashTable;
        UINT nOldSize = m_nHashTableSize;
        m_pHashTable = nullptr;
        AllocTable(hashSize);
        m_nHashTableSize = hashSize;
        // Walk old buckets from the back so that chains keep their order.
        for (UINT nBucket = nOldSize; nBucket-- > 0;) {
            // Relinking overwrites pNext, so the chain is collected before it is changed. The list
            // also allows the reverse walk below.
            std::vector<CAssoc*> chain;
            for (CAssoc* pAssoc = pOld[nBucket]; pAssoc != nullptr; pAssoc = pAssoc->pNext)
                chain.push_back(pAssoc);
            // Each association is put in front of its new bucket, so going backwards restores the
            // old order: for A then B, B is linked first and A ends up ahead of it.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                CAssoc* pAssoc = *it;
                // Uses the stored hash. Hashes 1 and 18 share bucket 1 of 17 but go to buckets 1
                // and 18 of 37. This also changes the traversal order, so do not rehash during an
                // iteration.
                UINT nNew = pAssoc->nHashValue % hashSize;
                pAssoc->pNext = m_pHashTable[nNew];
                m_pHashTable[nNew] = pAssoc;
            }
        }
        delete[] pOld;
    }

protected:
    // Array of chain heads, null until allocated. Each association is in the bucket given by
    // nHashValue % m_nHashTableSize.
    CAssoc** m_pHashTable;
    // Valid, and not zero, even without a table, since GetAssocAt divides by it before looking at
    // the table.
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
    INT_PTR m_nBlockSize;

    // Common search of Lookup, PLookup and operator[]. It sets nBucket and nHash even on a miss,
    // and operator[] uses them to insert.
    template <class K>
    CAssoc* GetAssocAt(const K& key, UINT& nBucket, UINT& nHash) const
    {
        nHash = TRAITS::Hash(key);
        nBucket = nHash % m_nHashTableSize;
        if (m_pHashTable == nullptr)
            return nullptr;
        for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
            // The cheap hash comparison comes first; Compare is still needed because different
            // keys can have the same hash.
            if (pAssoc->nHashValue == nHash && TRAITS::Compare(&pAssoc->key, &key))
                return pAssoc;
        }
        return nullptr;
    }

    void AllocTable(UINT hashSize)
    {
        try {
            // The trailing parentheses set the bucket pointers to null, which the searches and
            // walks take as an empty chain.
            m_pHashTable = new CAssoc*[hashSize]();
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        m_nHashTableSize = hashSize;
    }

    CAssoc* FirstAssoc() const
    {
        if (m_pHashTable == nullptr || m_nCount == 0)
            return nullptr;
        for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket) {
            if (m_pHashTable[nBucket] != nullptr)
                return m_pHashTable[nBucket];
        }
        return nullptr;
    }
    // Follows the chain, then scans the buckets after the current one. Hash 3299 with 17 buckets
    // is in bucket 1, so the scan resumes at 2.
    CAssoc* NextAssoc(CAssoc* pAssoc) const
    {
        if (pAssoc->pNext != nullptr)
            return pAssoc->pNext;
        for (UINT nBucket = pAssoc->nHashValue % m_nHashTableSize + 1; nBucket < m_nHashTableSize; ++nBucket) {
            if (m_pHashTable[nBucket] != nullptr)
                return m_pHashTable[nBucket];
        }
        return nullptr;
    }
    // The downcast holds for pairs returned by the map, which are part of a CAssoc. A copy of a
    // CPair made by the caller must not be passed.
    static CAssoc* AssocOf(const CPair* pPair)
    {
        if (pPair == nullptr)
            AfxThrowInvalidArgException();
        return static_cast<CAssoc*>(const_cast<CPair*>(pPair));
    }
    // Returns the association at rNextPosition and moves it to the next one.
    CAssoc* Advance(POSITION& rNextPosition) const
    {
        CAssoc* pAssoc = (CAssoc*)rNextPosition;
        // The start marker is not an address, so it is replaced by the first association before it
        // can be dereferenced. Null, meaning the end or an empty map, throws.
        if (rNextPosition == BEFORE_START_POSITION)
            pAssoc = FirstAssoc();
        if (pAssoc == nullptr)
            AfxThrowInvalidArgException();
        // The next position is computed now, while the returned association still exists, so the
        // caller may remove it afterwards.
        rNextPosition = (POSITION)NextAssoc(pAssoc);
        return pAssoc;
    }
};

class CMapWordToPtr : public CAfxMapT<WORD, WORD, void*, void*, CAfxValueKeyTraits>
{
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CAfxMapT(nBlockSize) {}
    // Gives the hash the map itself uses; its remainder by GetHashTableSize() is the bucket.
    UINT HashKey(WORD key) const { return CAfxValueKeyTraits::Hash(key); }
};

// Keys are compared by address, not by what they point to. A key added through operator[] starts
// with the value 0.
class CMapPtrToWord : public CAfxMapT<void*, void*, WORD, WORD, CAfxValueKeyTraits>
{
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CAfxMapT(nBlockSize) {}
    UINT HashKey(void* key) const { return CAfxValueKeyTraits::Hash(key); }
};

class CMapPtrToPtr : public CAfxMapT<void*, void*, void*, void*, CAfxValueKeyTraits>
{
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CAfxMapT(nBlockSize) {}
    UINT HashKey(void* key) const { return CAfxValueKeyTraits::Hash(key); }
};

// Stores object pointers without owning them, so removing a key leaves the object alive.
class CMapWordToOb : public CAfxMapT<WORD, WORD, CObject*, CObject*, CAfxValueKeyTraits>
{
    DECLARE_SERIAL(CMapWordToOb)
public:
    explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CAfxMapT(nBlockSize) {}
    UINT HashKey(WORD key) const { return CAfxValueKeyTraits::Hash(key); }
    void Serialize(CArchive& ar) override;
};

// The key is stored as a CString copy, so the caller's buffer need not outlive the call. Matching
// goes through CAfxStringKeyTraits, where a null key and an empty one are the same key.
class CMapStringToPtr : public CAfxMapT<CString, LPCTSTR, void*, void*, CAfxStringKeyTraits>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CAfxMapT(nBlockSize) {}
    UINT HashKey(LPCTSTR key) const { return CAfxStringKeyTraits::Hash(key); }
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const;
};

class CMapStringToOb : public CAfxMapT<CString, LPCTSTR, CObject*, CObject*, CAfxStringKeyTraits>
{
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CAfxMapT(nBlockSize) {}
    UINT HashKey(LPCTSTR key) const { return CAfxStringKeyTraits::Hash(key); }
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const;
    void Serialize(CArchive& ar) override;
};

// Stores both strings as CString while taking LPCTSTR arguments. operator[] returns a CString
// reference, which is empty for a newly added key.
class CMapStringToString : public CAfxMapT<CString, LPCTSTR, CString, LPCTSTR, CAfxStringKeyTraits>
{
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CAfxMapT(nBlockSize) {}
    UINT HashKey(LPCTSTR key) const { return CAfxStringKeyTraits::Hash(key); }
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const;
    void Serialize(CArchive& ar) override;
};
