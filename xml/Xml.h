// Small XML component: an in-memory tree read from XML text and written back as XML text.
// Narrow strings (bytes of the source text, in practice UTF-8), no exceptions, plain heap structures.
// Element names, attribute names and values and text contents are held in escaped form.
#pragma once

#include <cstddef>
#include <cstdio>
#include <new>

typedef unsigned char XMLBYTE;

class CXmlElement;
class CXmlDocument;

// Deepest element nesting the reader accepts (one recursion level per element, on the
// thread's stack); a deeper text stops with load status 2.
const int XML_MAX_DEPTH = 256;

// Load kinds
const int XML_LOAD_FILE = 0;   // narrow file name
const int XML_LOAD_MEMORY = 1; // zero-terminated text in memory
const int XML_LOAD_FILE_W = 7; // wide file name

// Output kinds
const int XML_SAVE_FILE = 0;   // file, UTF-8
const int XML_SAVE_MEMORY = 1; // appended to the zero-terminated text in a caller's buffer
const int XML_SAVE_NONE = 2;
const int XML_SAVE_FILE_UTF16 = 3; // file, UTF-16 little-endian with byte-order mark

// Load status
const int XML_STATUS_LOADED = 0;
const int XML_STATUS_REPAIRED = 1;
const int XML_STATUS_NO_END = 2;

// Optional byte transformation applied to a file's bytes when loading and to the text when saving.
class CXmlTransform
{
public:
    virtual ~CXmlTransform() {}
    // Both return the number of bytes written to pTarget (at most nTargetSize).
    virtual int Encode(const XMLBYTE* pSource, int nSourceLen, int nReserved1, XMLBYTE* pTarget, int nTargetSize,
                       int nReserved2) = 0;
    virtual int Decode(const XMLBYTE* pSource, int nSourceLen, int nReserved1, XMLBYTE* pTarget, int nTargetSize,
                       int nReserved2) = 0;
};

// Slot storage of the arrays below, from the tree's block pool; nBytes is the same for both calls.
void* XmlAllocSlots(size_t nBytes);
void XmlFreeSlots(void* p, size_t nBytes);

// Heap array of owned pointers with a count and a capacity: INITIAL slots from the start, grown
// by STEP when an add finds no room; only the first count slots are defined. The capacity is the
// array's own number; the storage behind it follows the count, from the tree's block pool (which
// throws std::bad_alloc as operator new does): a single entry lives in the array object, more in
// slots of 4, 8, 16, ... entries, so that the many small arrays of a tree take no more than they hold.
template <class T, int INITIAL, int STEP>
class CXmlArray
{
public:
    CXmlArray() : m_pOne(nullptr), m_nCount(0), m_nCapacity(INITIAL) {}
    ~CXmlArray() { FreeSlots(); }
    CXmlArray(const CXmlArray&) = delete;
    CXmlArray& operator=(const CXmlArray&) = delete;

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    T** GetData() const { return m_nCount > 1 ? m_ppSlots : const_cast<T**>(&m_pOne); }
    T* GetAt(int i) const { return (i >= 0 && i < m_nCount) ? GetData()[i] : nullptr; }
    void SetAt(int i, T* p)
    {
        if (i >= 0 && i < m_nCount)
            GetData()[i] = p;
    }
    // Makes room for n more entries: nothing when capacity minus count is at least n, else the
    // capacity grows once by the step, whatever n is (every add asks for one).
    void Reserve(int n)
    {
        if (m_nCapacity - m_nCount >= n)
            return;
        m_nCapacity += STEP;
    }
    int Add(T* p)
    {
        Reserve(1);
        if (m_nCount == 0)
            m_pOne = p;
        else {
            if (SlotsFor(m_nCount + 1) != SlotsFor(m_nCount)) {
                T** pNew = (T**)XmlAllocSlots(SlotsFor(m_nCount + 1) * sizeof(T*));
                T** pOld = GetData();
                for (int i = 0; i < m_nCount; i++)
                    pNew[i] = pOld[i];
                FreeSlots();
                m_ppSlots = pNew;
            }
            m_ppSlots[m_nCount] = p;
        }
        return ++m_nCount;
    }
    // Removes all entries without destroying them; the capacity stays.
    void Clear()
    {
        FreeSlots();
        m_pOne = nullptr;
        m_nCount = 0;
    }
    // Destroys every entry from the last to the first, emptying its slot.
    void DeleteAll()
    {
        T** pData = GetData();
        for (int i = m_nCount - 1; i >= 0; i--) {
            delete pData[i];
            pData[i] = nullptr;
        }
        Clear();
    }

private:
    // Slots the storage of n entries has: none up to one entry (it lives in the object), else the
    // next power of two from 4.
    static size_t SlotsFor(int n)
    {
        if (n <= 1)
            return 0;
        size_t nSlots = 4;
        while (nSlots < (size_t)n)
            nSlots *= 2;
        return nSlots;
    }
    void FreeSlots()
    {
        if (m_nCount > 1)
            XmlFreeSlots(m_ppSlots, SlotsFor(m_nCount) * sizeof(T*));
    }
    union
    {
        T* m_pOne;     // the entry while there is at most one
        T** m_ppSlots; // the slots while there are more
    };
    int m_nCount;
    int m_nCapacity;
};

// Escapes pszText into pOut (at most nOutSize bytes with the terminator); returns the escaped length.
// With pOut null it only counts.
int XmlEscape(const char* pszText, char* pOut, size_t nOutSize);
// Decodes the stored form pszText into pOut (at most nOutSize bytes with the terminator); returns the
// decoded length. With pOut null it returns the stored length, which is never less than the decoded one.
int XmlDecode(const char* pszText, char* pOut, size_t nOutSize);

// A byte range of text, taken as it stands.
struct CXmlRange
{
    const char* p;
    size_t n;
};

// Text node: comments, text contents and CDATA sections share this layout.
class CXmlNode
{
public:
    CXmlNode(CXmlElement* pParent, int nPosition, const char* pszText);
    CXmlNode(CXmlElement* pParent, int nPosition, CXmlRange text);
    virtual ~CXmlNode();
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    // A node of class T whose text shares one pool block with the node (the block's tail after it).
    template <class T>
    static T* CreateWithText(CXmlElement* pParent, int nPosition, const char* pText, size_t nLen)
    {
        static_assert(sizeof(T) == sizeof(CXmlNode), "a node's block size follows from the node");
        const size_t nTail = nLen >= 0xFFFFFFFFu ? 0 : nLen + 1;
        void* pMem = CXmlNode::operator new(sizeof(T) + nTail);
        T* p = ::new (pMem) T(pParent, nPosition, CXmlRange{nullptr, 0});
        p->m_nTail = (unsigned)nTail;
        p->SetStored(pText, nLen);
        return p;
    }
    static void* operator new(size_t n);
    // Gives the block back with the size it was made with: the node's and its text's. Classes derived
    // from CXmlNode add no members, so that this size follows from the node itself.
    static void operator delete(CXmlNode* p, std::destroying_delete_t);
    // Only for a constructor that fails in a new-expression.
    static void operator delete(void* p, size_t n);

    CXmlElement* GetParent() const { return m_pParent; }
    void SetParent(CXmlElement* p) { m_pParent = p; }
    int GetPosition() const { return m_nPosition; }
    void SetPosition(int n) { m_nPosition = n; }
    const char* GetRawText() const { return m_pszText; }

protected:
    void SetStored(const char* pszText);
    void SetStored(const char* pText, size_t nLen);
    bool IsOwnStorage(const char* p) const;
    char* Tail() const { return (char*)this + sizeof(CXmlNode); }
    CXmlElement* m_pParent;
    char* m_pszText; // the block's tail (m_nTail bytes after the node) when the text fits, else a heap copy
    int m_nPosition;
    unsigned m_nTail;
};

class CXmlComment : public CXmlNode
{
public:
    CXmlComment(CXmlElement* pParent, int nPosition, const char* pszText) : CXmlNode(pParent, nPosition, pszText) {}
    CXmlComment(CXmlElement* pParent, int nPosition, CXmlRange text) : CXmlNode(pParent, nPosition, text) {}
    const char* GetText() const { return m_pszText; }
};

class CXmlCData : public CXmlNode
{
public:
    CXmlCData(CXmlElement* pParent, int nPosition, const char* pszText) : CXmlNode(pParent, nPosition, pszText) {}
    CXmlCData(CXmlElement* pParent, int nPosition, CXmlRange text) : CXmlNode(pParent, nPosition, text) {}
    const char* GetText() const { return m_pszText; }
};

class CXmlContent : public CXmlNode
{
public:
    // Stores the text escaped unless bRaw is set (then it is taken as already escaped).
    CXmlContent(CXmlElement* pParent, int nPosition, const char* pszText, XMLBYTE bRaw);
    // Stored form given as a byte range.
    CXmlContent(CXmlElement* pParent, int nPosition, CXmlRange stored) : CXmlNode(pParent, nPosition, stored) {}
    void SetText(const char* pszText, XMLBYTE bRaw);
    // As CXmlAttribute::GetValue.
    int GetText(char* pBuf, XMLBYTE bRaw, size_t nBufSize) const;
};

class CXmlAttribute
{
public:
    CXmlAttribute(const char* pszName, const char* pszValue, XMLBYTE bRaw);
    // Stored forms given as byte ranges; the name loses trailing spaces.
    CXmlAttribute(const char* pName, size_t nNameLen, const char* pValue, size_t nValueLen);
    ~CXmlAttribute();
    CXmlAttribute(const CXmlAttribute&) = delete;
    CXmlAttribute& operator=(const CXmlAttribute&) = delete;
    static void* operator new(size_t n);
    // Gives the block back with the size it was made with (see Create).
    static void operator delete(CXmlAttribute* p, std::destroying_delete_t);
    // Only for a constructor that fails in a new-expression.
    static void operator delete(void* p, size_t n);

    void SetName(const char* pszName, XMLBYTE bRaw);
    void SetValue(const char* pszValue, XMLBYTE bRaw);
    void SetOwner(CXmlElement* p) { m_pOwner = p; }
    CXmlElement* GetOwner() const { return m_pOwner; }
    // With a buffer: copies the stored (bRaw) or decoded form, cut to nBufSize - 1 bytes and
    // terminated, and returns the full length of that form. Without a buffer: the stored length.
    int GetName(char* pBuf, XMLBYTE bRaw, size_t nBufSize) const;
    int GetValue(char* pBuf, XMLBYTE bRaw, size_t nBufSize) const;
    const char* GetRawName() const { return m_pszName; }
    const char* GetRawValue() const { return m_pszValue; }

private:
    friend class CXmlElement;
    // As the constructor from byte ranges, in a block whose inline text area fits name and value.
    static CXmlAttribute* Create(const char* pName, size_t nNameLen, const char* pValue, size_t nValueLen);
    CXmlAttribute(const char* pName, size_t nNameLen, const char* pValue, size_t nValueLen, unsigned nInline);
    char* Inline() { return (char*)this + offsetof(CXmlAttribute, m_szInline); }
    bool IsInline(const char* p) const;
    void FreeName();
    void FreeValue();
    char* m_pszName; // short name and value share the inline text area, else heap copies
    char* m_pszValue;
    CXmlElement* m_pOwner;
    unsigned m_nInline; // bytes of the inline text area: m_szInline and the rest of the block after it
    char m_szInline[4]; // the object's own part of it
};

class CXmlHeader
{
public:
    explicit CXmlHeader(const char* pszDeclaration);
    ~CXmlHeader();
    CXmlHeader(const CXmlHeader&) = delete;
    CXmlHeader& operator=(const CXmlHeader&) = delete;

    const char* GetDeclaration() const { return m_pszDeclaration; }
    void SetDeclaration(const char* pszEncoding);
    int AddComment(CXmlComment* pComment, int nPosition);
    CXmlComment** GetComments() const { return m_aComments.GetData(); }
    int GetCommentCount() const { return m_aComments.GetCount(); }
    int GetCommentCapacity() const { return m_aComments.GetCapacity(); }
    void RemoveAllComments() { m_aComments.DeleteAll(); }
    // Writes the lines before (bAfterRoot 0) or after (1) the root element.
    void Write(void* pTarget, int bAfterRoot, int nKind) const;

    bool IsIntact() const;

private:
    friend class CXmlDocument;
    friend struct CXmlLoader;
    void SetDeclarationText(const char* psz, size_t nLen);
    char* m_pszDeclaration;
    CXmlArray<CXmlComment, 5, 10> m_aComments;
};

class CXmlElement
{
public:
    // Takes the name and the attributes out of the tag text ("<name a=\"1\">", with or without "<" and ">").
    CXmlElement(CXmlElement* pParent, const char* pszTag);
    ~CXmlElement();
    CXmlElement(const CXmlElement&) = delete;
    CXmlElement& operator=(const CXmlElement&) = delete;
    static void* operator new(size_t n);
    // Gives the block back with the size it was made with: the element's and, for an element of the
    // reader with a long name, the name's after it.
    static void operator delete(CXmlElement* p, std::destroying_delete_t);
    // Only for a constructor that fails in a new-expression.
    static void operator delete(void* p, size_t n);

    int GetName(char* pBuf, XMLBYTE bRaw, size_t nBufSize) const;
    const char* GetRawName() const { return m_pszName; }
    CXmlElement* GetParent() const { return m_pParent; }
    void SetParent(CXmlElement* p) { m_pParent = p; }
    int GetDepth() const;
    int IndexOfChild(const CXmlElement* pChild) const;
    // Index of the first child whose decoded name equals pszName byte for byte; -1 if none.
    int FindChild(const char* pszName) const;

    // A null child makes an empty slot (a child held in its temporary file).
    int AddChild(CXmlElement* pChild);
    int AddAttribute(CXmlAttribute* pAttribute);
    int AddComment(CXmlComment* pComment, int nPosition);
    int AddContent(CXmlContent* pContent, int nPosition);
    int AddCData(CXmlCData* pCData, int nPosition);

    int GetChildCount() const { return m_aChildren.GetCount(); }
    CXmlElement** GetChildren() const { return m_aChildren.GetData(); }
    int GetAttributeCount() const { return m_aAttributes.GetCount(); }
    CXmlAttribute** GetAttributes() const { return m_aAttributes.GetData(); }
    int GetCommentCount() const { return m_aComments.GetCount(); }
    CXmlComment** GetComments() const { return m_aComments.GetData(); }
    int GetContentCount() const { return m_aContents.GetCount(); }
    CXmlContent** GetContents() const { return m_aContents.GetData(); }
    int GetCDataCount() const { return m_aCDatas.GetCount(); }
    CXmlCData** GetCDatas() const { return m_aCDatas.GetData(); }
    int GetChildCapacity() const { return m_aChildren.GetCapacity(); }
    int GetContentCapacity() const { return m_aContents.GetCapacity(); }

    void RemoveAllAttributes() { m_aAttributes.DeleteAll(); }
    void RemoveAllChildren();
    void RemoveAllComments() { m_aComments.DeleteAll(); }
    void RemoveAllContents() { m_aContents.DeleteAll(); }
    void RemoveAllCDatas() { m_aCDatas.DeleteAll(); }

    // Children held in temporary files ("<index path>-<i>.xmltmp" in the current folder).
    int LoadChild(int i);
    void LoadAllChildren();
    int DeleteChildFile(int i);
    // Writes the index path into pBuf (nBufSize bytes with the terminator); returns its length.
    int GetIndexPath(char* pBuf, size_t nBufSize) const;
    // Builds the temporary file name of slot i; returns its length.
    int GetChildFileName(int i, char* pBuf, size_t nBufSize) const;
    size_t GetMemorySize() const;

    // Writes this element with its subtree, framed by the header's lines when pHeader is given.
    // nKind 1: pTarget is a CXmlMemoryTarget; 0 and 3: a FILE*.
    int Save(void* pTarget, XMLBYTE bRaw, int nKind, const CXmlHeader* pHeader, CXmlTransform* pTransform);

    bool IsIntact(int nDepth) const;

private:
    friend struct CXmlLoader;
    // As the public constructor, from the tag text [pTag, pTagEnd); a long name goes to the nTail
    // bytes after the element when they hold it.
    CXmlElement(CXmlElement* pParent, const char* pTag, const char* pTagEnd, size_t nTail = 0);
    // An element of the reader: a long name shares the element's pool block.
    static CXmlElement* Create(CXmlElement* pParent, const char* pTag, const char* pTagEnd);
    char* Tail() const { return (char*)(this + 1); }
    char* m_pszName; // m_szName for short names, the block's tail or else a heap copy
    CXmlElement* m_pParent;
    CXmlArray<CXmlElement, 20, 20> m_aChildren;
    CXmlArray<CXmlAttribute, 20, 20> m_aAttributes;
    CXmlArray<CXmlComment, 10, 10> m_aComments;
    CXmlArray<CXmlContent, 4, 4> m_aContents;
    CXmlArray<CXmlCData, 10, 10> m_aCDatas;
    char m_szName[8];
};

// Caller's buffer for output kind 1: text is appended to the zero-terminated text already in it.
// Output that does not fit is cut (the text stays terminated) and the save reports failure.
struct CXmlMemoryTarget
{
    char* pBuffer;
    size_t nSize;   // bytes in pBuffer, terminator included
    bool bOverflow; // set when output was cut
    size_t nUsed;   // length of the text in pBuffer; (size_t)-1: not yet measured
};

inline CXmlMemoryTarget XmlMemoryTarget(char* pBuffer, size_t nSize)
{
    return CXmlMemoryTarget{pBuffer, nSize, false, (size_t)-1};
}

class CXmlDocument
{
public:
    CXmlDocument();
    // Loads at once (see Load).
    CXmlDocument(const void* pSource, int nKind, CXmlTransform* pTransform, int nReserved);
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Kinds: XML_LOAD_FILE (narrow name), XML_LOAD_FILE_W (wide name), XML_LOAD_MEMORY (text). Always 1.
    int Load(const void* pSource, int nKind, CXmlTransform* pTransform, int nReserved);
    // Kinds 0 and 3 write a file: the name given, or with nullptr the source name; kind 1 appends to a
    // memory target. The target's type is stated by the overload, never guessed. Returns 1 when
    // written, 0 otherwise (also for a target that does not fit the kind).
    int Save(const char* pszName, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform, int nReserved);
    int Save(const wchar_t* pszName, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform, int nReserved);
    int Save(CXmlMemoryTarget* pTarget, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform, int nReserved);
    int Save(std::nullptr_t, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform, int nReserved);
    void Close();

    // TRUE when header and tree are present and consistent.
    int IsValid() const;
    int GetLoadStatus(int* pnStatus2 = nullptr) const;
    CXmlElement* GetRoot() const { return m_pRoot; }
    CXmlHeader* GetHeader() const { return m_pHeader; }
    // Puts a new element "root" in place of the root and returns the old one, which the caller owns.
    CXmlElement* DetachRoot();
    const char* GetSourceName() const { return m_bWideName ? nullptr : (const char*)m_pSourceName; }
    const wchar_t* GetSourceNameW() const { return m_bWideName ? (const wchar_t*)m_pSourceName : nullptr; }

private:
    friend struct CXmlLoader;
    void SetSourceName(const void* p, bool bWide);
    int SaveFile(const void* pName, bool bWide, XMLBYTE bRaw, int nKind, CXmlTransform* pTransform);
    void FreeSourceName();

    int m_nStatus;
    int m_nStatus2;
    void* m_pSourceName;
    XMLBYTE m_bWideName;
    CXmlHeader* m_pHeader;
    CXmlElement* m_pRoot;
};

// Reads a file into a zero-terminated byte buffer (UTF-16LE with byte-order mark converted to UTF-8);
// nullptr when it cannot be read. Free with delete[].
char* XmlReadFile(const void* pName, CXmlTransform* pTransform, bool bWide);
// Given the "<" of a start tag, the position just after the end tag that closes it, or nullptr.
char* XmlFindElementEnd(char* pStart);
// Parses one nesting level starting at a "<" and returns that level's result element.
CXmlElement* XmlParse(CXmlHeader* pHeader, CXmlElement* pParent, char* pszText, CXmlDocument* pDoc);
// Adds a trimmed text content to pParent.
void XmlAddText(CXmlElement* pParent, const char* pszText, int nPosition);
// Writes an element and its subtree at nesting level nLevel.
void XmlWriteElement(void* pTarget, CXmlElement* pElement, int nLevel, XMLBYTE bRaw, int nKind);
// Converts UTF-8 text to UTF-16LE and writes the code units.
void XmlWriteUtf16(FILE* pFile, const char* pszText);
// Three-way comparison of decoded names, ignoring case; arguments point to array slots.
int XmlCompareAttributesByName(const void* p1, const void* p2);
int XmlCompareElementsByName(const void* p1, const void* p2);
// UTF-8 from UTF-16LE code units (lone surrogates as three-byte sequences); returns bytes written.
size_t XmlUtf16ToUtf8(const XMLBYTE* pUnits, size_t nUnits, char* pOut);
