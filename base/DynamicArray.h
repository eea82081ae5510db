// CDynamicArray: a small table addressed by index, kept as a doubly linked
// list of heap nodes. Every access walks from the first node, so it suits the
// short tables of the program only.
//
// The layout (vtable, first node, count; node = previous, element, next) is
// shared with the optional baud-rate library, which exports such an array.
#pragma once

#include <afxbase.h>

template <class TYPE>
class CDynamicArray
{
protected:
    struct CNode
    {
        CNode* pPrev;
        TYPE data;
        CNode* pNext;
    };

public:
    CDynamicArray() : m_pFirst(NULL), m_nCount(0) {}

    CDynamicArray(const CDynamicArray& src) : m_pFirst(NULL), m_nCount(0) { AppendFrom(src); }

    virtual ~CDynamicArray() { RemoveAll(); }

    CDynamicArray& operator=(const CDynamicArray& src)
    {
        if (this != &src) {
            RemoveAll();
            AppendFrom(src);
        }
        return *this;
    }

    int GetSize() const { return m_nCount; }

    // Appends a copy of the element; returns its index, or -1 when the array
    // is full or no node could be allocated (the array is then unchanged).
    int Add(TYPE newElement)
    {
        if (m_nCount >= 0x7FFFFFFF)
            return -1;
        CNode* pNode = new (std::nothrow) CNode{NULL, newElement, NULL};
        if (pNode == NULL)
            return -1;
        if (m_pFirst == NULL) {
            m_pFirst = pNode;
        } else {
            CNode* pLast = m_pFirst;
            while (pLast->pNext != NULL)
                pLast = pLast->pNext;
            pLast->pNext = pNode;
            pNode->pPrev = pLast;
        }
        return m_nCount++;
    }

    // A copy of element n; an index out of range gives the first element.
    // The array must not be empty.
    TYPE GetAt(int nIndex) const
    {
        ASSERT(m_pFirst != NULL);
        if (m_pFirst == NULL)
            return TYPE();
        const CNode* pNode = FindNode(nIndex);
        return pNode != NULL ? pNode->data : m_pFirst->data;
    }

    TYPE operator[](int nIndex) const { return GetAt(nIndex); }

    // Overwrites element n; returns n, or -1 for an index out of range.
    int SetAt(int nIndex, TYPE newElement)
    {
        CNode* pNode = FindNode(nIndex);
        if (pNode == NULL)
            return -1;
        pNode->data = newElement;
        return nIndex;
    }

    // Unlinks and destroys element n; returns n, or -1 for an index out of range.
    int RemoveAt(int nIndex)
    {
        CNode* pNode = FindNode(nIndex);
        if (pNode == NULL)
            return -1;
        if (pNode->pPrev != NULL)
            pNode->pPrev->pNext = pNode->pNext;
        else
            m_pFirst = pNode->pNext;
        if (pNode->pNext != NULL)
            pNode->pNext->pPrev = pNode->pPrev;
        delete pNode;
        m_nCount--;
        return nIndex;
    }

    BOOL RemoveAll()
    {
        CNode* pNode = m_pFirst;
        while (pNode != NULL) {
            CNode* pNext = pNode->pNext;
            delete pNode;
            pNode = pNext;
        }
        m_pFirst = NULL;
        m_nCount = 0;
        return TRUE;
    }

protected:
    CNode* FindNode(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return NULL;
        CNode* pNode = m_pFirst;
        while (nIndex-- > 0 && pNode != NULL)
            pNode = pNode->pNext;
        return pNode;
    }

    void AppendFrom(const CDynamicArray& src)
    {
        for (const CNode* pNode = src.m_pFirst; pNode != NULL; pNode = pNode->pNext)
            Add(pNode->data);
    }

    CNode* m_pFirst;
    int m_nCount;
};
