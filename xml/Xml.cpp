// XML document model: nodes, attributes, elements, header, escaping and decoding of the stored form.
#include "xml/Xml.h"
#include "xml/src/XmlDecoded.h"
#include "platform/pool/BlockPool.h"

#include <cstring>
#include <cstdio>
#include <string>

namespace {

// Nodes, attributes and elements of the trees: hundreds of thousands per document, where one heap
// call each would dominate loading.
CBlockPool s_pool;

// Copies n bytes and adds the terminator, so the source needs none of its own. The result comes
// from new[] and the caller frees it with delete[].
char* DupN(const char* psz, size_t n)
{
    char* p = new char[n + 1];
    if (n)
        memcpy(p, psz, n);
    p[n] = 0;
    return p;
}

// A null text becomes an empty string, so the result is never null.
char* Dup(const char* psz)
{
    return DupN(psz ? psz : "", psz ? strlen(psz) : 0);
}

// Escaping runs twice: the first pass has no buffer and only measures, the second fills a block of
// exactly that length plus the terminator.
char* DupEscaped(const char* psz, XMLBYTE bRaw)
{
    if (!psz)
        psz = "";
    if (bRaw)
        return Dup(psz);
    int n = XmlEscape(psz, nullptr, 0);
    char* p = new char[n + 1];
    XmlEscape(psz, p, (size_t)n + 1);
    return p;
}

// Copies the stored or decoded form of psz into pBuf (cut to nBufSize); returns the full length of
// that form, or the stored length without a buffer.
int GetStored(const char* psz, char* pBuf, XMLBYTE bRaw, size_t nBufSize)
{
    // A null text counts as empty. Without a buffer the stored length serves as an upper bound,
    // since decoding never makes a text longer: the shortest reference, such as "&#9", takes three
    // bytes and gives one.
    if (!psz)
        psz = "";
    size_t nLen = strlen(psz);
    if (!pBuf)
        return (int)nLen;
    if (!bRaw)
        return XmlDecode(psz, pBuf, nBufSize);
    // With a size of 0 nothing is written, not even a terminator; the test also keeps nBufSize - 1
    // from wrapping round.
    if (nBufSize) {
        size_t n = nLen < nBufSize - 1 ? nLen : nBufSize - 1;
        memcpy(pBuf, psz, n);
        pBuf[n] = 0;
    }
    return (int)nLen;
}

// Folds only the letters A to Z and compares the rest as unsigned bytes, so the bytes of non-ASCII
// UTF-8 characters sort after ASCII. If one text is the start of the other, the shorter comes
// first: "ab" before "ABC".
int CompareNoCase(const std::string& a, const std::string& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; i++) {
        int ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Writes one UTF-16 code unit as UTF-8 through put().
template <class F>
void PutUtf8(unsigned v, F put)
{
    // One, two or three bytes depending on the value. 0x20AC takes the last branch: 0xE0 | 2, 0x80
    // | 0x02 and 0x80 | 0x2C give E2 82 AC. A four-byte form is not made here; XmlUtf16ToUtf8
    // joins surrogate pairs itself.
    if (v < 0x80)
        put((char)v);
    else if (v < 0x800) {
        put((char)(0xC0 | (v >> 6)));
        put((char)(0x80 | (v & 0x3F)));
    } else {
        put((char)(0xE0 | (v >> 12)));
        put((char)(0x80 | ((v >> 6) & 0x3F)));
        put((char)(0x80 | (v & 0x3F)));
    }
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bounds the recursion of CXmlElement::IsIntact and the index array on the stack in GetIndexPath.
const int MAX_INTACT_DEPTH = 4 * XML_MAX_DEPTH;

// Tells text held in a member array from text on the heap; only the latter may go to delete[].
template <size_t N>
bool InBuffer(const char* p, const char (&buf)[N])
{
    return p >= buf && p < buf + N;
}

// Frees a text unless it lives in the object's own buffer.
template <size_t N>
void FreeText(char*& p, const char (&buf)[N])
{
    if (p && !InBuffer(p, buf))
        delete[] p;
    p = nullptr;
}

} // namespace

// The stored length plus one is always room enough, because decoding never lengthens a text. The
// string is then cut to the decoded length, which drops the spare bytes and the terminator.
std::string XmlDetail::Decoded(const char* psz)
{
    if (!psz)
        return std::string();
    std::string s(strlen(psz) + 1, '\0');
    int n = XmlDecode(psz, s.data(), s.size());
    s.resize((size_t)n);
    return s;
}

using XmlDetail::Decoded;

// --- escaping ---------------------------------------------------------------------------------

int XmlEscape(const char* pszText, char* pOut, size_t nOutSize)
{
    // o counts every byte of the full result, also those that no longer fit. That lets a call
    // without a buffer measure, and lets a caller see from the return value that its buffer was
    // too small.
    size_t o = 0;
    auto put = [&](const char* s, size_t n) {
        for (size_t k = 0; k < n; k++, o++)
            if (pOut && o + 1 < nOutSize)
                pOut[o] = s[k];
    };
    for (const char* p = pszText ? pszText : ""; *p; p++) {
        switch (*p) {
            case '&':
                // An "&" before "#" is passed through, so numeric references stay as they are:
                // "a&#65;<" becomes "a&#65;&lt;" and the result is 10. Other ampersands are
                // escaped, even at the start of "&amp;", which becomes "&amp;amp;". At the end of
                // the text p[1] is the terminator, so the look ahead stays inside the string.
                if (p[1] == '#')
                    put(p, 1);
                else
                    put("&amp;", 5);
                break;
            case '>': put("&gt;", 4); break;
            case '<': put("&lt;", 4); break;
            case '"': put("&quot;", 6); break;
            case '\'': put("&apos;", 6); break;
            default: put(p, 1); break;
        }
    }
    // put() leaves the last byte of the buffer free, so the terminator fits after a whole text as
    // well as after a cut one. A cut can fall in the middle of an entity.
    if (pOut && nOutSize)
        pOut[o < nOutSize ? o : nOutSize - 1] = 0;
    return (int)o;
}

// Decodes in one pass from left to right and does not look at its own output again, so "&amp;lt;"
// gives "&lt;" and not "<". With a buffer the result is the full decoded length even if the text
// was cut; without one it is the stored length, which is never smaller.
int XmlDecode(const char* pszText, char* pOut, size_t nOutSize)
{
    if (!pszText)
        pszText = "";
    if (!pOut)
        return (int)strlen(pszText);
    size_t o = 0;
    auto put = [&](char c) {
        if (o + 1 < nOutSize)
            pOut[o] = c;
        o++;
    };
    static const struct
    {
        const char* name;
        size_t len;
        char c;
    } s_aNamed[] = {
        {"&amp;", 5, '&'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'},
    };
    const char* p = pszText;
    while (*p) {
        if (*p != '&') {
            put(*p++);
            continue;
        }
        if (p[1] == '#') {
            // q stays null unless at least one digit follows. "&#;" or "&#xg" therefore falls
            // through to the named entities, matches none of them, and its "&" is copied as plain
            // text.
            const char* q = nullptr;
            unsigned v = 0;
            if ((p[2] == 'x' || p[2] == 'X') && IsHex(p[3])) {
                // every digit is read; the value is kept to its low 16 bits as it goes
                for (q = p + 3; IsHex(*q); q++) {
                    // Setting bit 0x20 turns A-F into a-f, so one subtraction covers both cases:
                    // "F" and "f" both give 15.
                    unsigned d = (*q <= '9') ? (unsigned)(*q - '0') : (unsigned)((*q | 0x20) - 'a' + 10);
                    // Masking at each digit keeps v from overflowing however many digits follow:
                    // "&#x12345;" ends as 0x2345.
                    v = ((v << 4) | d) & 0xFFFF;
                }
            } else if (p[2] >= '0' && p[2] <= '9') {
                for (q = p + 2; *q >= '0' && *q <= '9'; q++)
                    v = (v * 10 + (unsigned)(*q - '0')) & 0xFFFF;
            }
            if (q) {
                // A value of 0 writes nothing, since a zero byte would end the decoded text early.
                // The reference is still consumed.
                if (v)
                    PutUtf8(v, put);
                // the byte after the digits (the ";") is skipped, but never the terminator
                p = *q ? q + 1 : q;
                continue;
            }
        }
        bool bNamed = false;
        // The names are compared with their case and with the closing ";", so "&AMP;" and "&lt"
        // without its semicolon stay as they stand.
        for (const auto& e : s_aNamed) {
            if (strncmp(p, e.name, e.len) == 0) {
                put(e.c);
                p += e.len;
                bNamed = true;
                break;
            }
        }
        if (!bNamed)
            put(*p++);
    }
    if (nOutSize)
        pOut[o < nOutSize ? o : nOutSize - 1] = 0;
    return (int)o;
}

// Reads the units as little-endian byte pairs, so pUnits needs no alignment. pOut is neither
// checked nor terminated: the caller provides up to three bytes per unit and uses the returned
// length. A surrogate pair needs four bytes for its two units and so stays within that bound.
size_t XmlUtf16ToUtf8(const XMLBYTE* pUnits, size_t nUnits, char* pOut)
{
    size_t o = 0;
    auto put = [&](char c) { pOut[o++] = c; };
    for (size_t i = 0; i < nUnits; i++) {
        unsigned u = pUnits[2 * i] | (pUnits[2 * i + 1] << 8);
        // Only a high surrogate followed by a low one is joined. One that stands alone goes
        // through PutUtf8 like any other unit and comes out as three bytes.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < nUnits) {
            unsigned u2 = pUnits[2 * i + 2] | (pUnits[2 * i + 3] << 8);
            if (u2 >= 0xDC00 && u2 < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
                unsigned c = 0x10000 + ((u - 0xD800) << 10) + (u2 - 0xDC00);
                put((char)(0xF0 | (c >> 18)));
                put((char)(0x80 | ((c >> 12) & 0x3F)));
                put((char)(0x80 | ((c >> 6) & 0x3F)));
                put((char)(0x80 | (c & 0x3F)));
                // Steps over the low surrogate, which has been used up with the high one.
                i++;
                continue;
            }
        }
        PutUtf8(u, put);
    }
    return o;
}

// Has the form qsort expects: p1 and p2 point to array slots that hold the attribute pointers.
// Empty slots sort to the front, and names are compared decoded, so an escaped and a plain
// spelling of the same name are equal.
int XmlCompareAttributesByName(const void* p1, const void* p2)
{
    const CXmlAttribute* a = *(const CXmlAttribute* const*)p1;
    const CXmlAttribute* b = *(const CXmlAttribute* const*)p2;
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    return CompareNoCase(Decoded(a->GetRawName()), Decoded(b->GetRawName()));
}

// Works on slots holding element pointers, by the same rules as XmlCompareAttributesByName.
int XmlCompareElementsByName(const void* p1, const void* p2)
{
    const CXmlElement* a = *(const CXmlElement* const*)p1;
    const CXmlElement* b = *(const CXmlElement* const*)p2;
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    return CompareNoCase(Decoded(a->GetRawName()), Decoded(b->GetRawName()));
}

// --- nodes ------------------------------------------------------------------------------------

CXmlNode::CXmlNode(CXmlElement* pParent, int nPosition, const char* pszText)
    : m_pParent(pParent), m_pszText(nullptr), m_nPosition(nPosition), m_nTail(0)
{
    // SetStored frees the text it replaces, so m_pszText has to be null before this first call.
    SetStored(pszText);
}

CXmlNode::CXmlNode(CXmlElement* pParent, int nPosition, CXmlRange text)
    : m_pParent(pParent), m_pszText(nullptr), m_nPosition(nPosition), m_nTail(0)
{
    // A range without a pointer is stored as an empty text, and its length is ignored.
    SetStored(text.p ? text.p : "", text.p ? text.n : 0);
}

// Slot memory comes from the same pool as the nodes. The pool takes the size again on release, so
// the owner has to keep it and pass it to XmlFreeSlots.
void* XmlAllocSlots(size_t nBytes)
{
    return s_pool.Alloc(nBytes);
}

void XmlFreeSlots(void* p, size_t nBytes)
{
    s_pool.Free(p, nBytes);
}

// The destroying delete works out the block size from CXmlNode alone, whichever of these types the
// object has. A derived type that adds a member would give back the wrong size.
static_assert(sizeof(CXmlComment) == sizeof(CXmlNode) && sizeof(CXmlCData) == sizeof(CXmlNode)
                  && sizeof(CXmlContent) == sizeof(CXmlNode),
              "a node's block size follows from the node");

void* CXmlNode::operator new(size_t n)
{
    return s_pool.Alloc(n);
}

// The block may be longer than the object by m_nTail bytes. A destroying delete is entered while
// the object is still alive, so the size can be read first; it then has to run the destructor
// itself.
void CXmlNode::operator delete(CXmlNode* p, std::destroying_delete_t)
{
    if (!p)
        return;
    const size_t n = sizeof(CXmlNode) + p->m_nTail;
    p->~CXmlNode();
    s_pool.Free(p, n);
}

// Takes the size as given and runs no destructor, which suits a block whose object was never
// finished, as when a constructor throws in a new expression.
void CXmlNode::operator delete(void* p, size_t n)
{
    s_pool.Free(p, n);
}

CXmlNode::~CXmlNode()
{
    if (!IsOwnStorage(m_pszText))
        delete[] m_pszText;
}

// The tail is the m_nTail bytes behind the object in the same block. Text there goes away with the
// block and must not reach delete[]; m_nTail is 0 for a node without a tail.
bool CXmlNode::IsOwnStorage(const char* p) const
{
    return m_nTail && p >= Tail() && p < Tail() + m_nTail;
}

void CXmlNode::SetStored(const char* pszText)
{
    SetStored(pszText ? pszText : "", pszText ? strlen(pszText) : 0);
}

void CXmlNode::SetStored(const char* pText, size_t nLen)
{
    // Must come before the old text is freed, or pText would point into released memory. The copy
    // lies elsewhere, so the nested call does not enter this branch again.
    if (m_pszText && pText >= m_pszText && pText <= m_pszText + strlen(m_pszText)) {
        // the new text is part of the old one
        std::string sCopy(pText, nLen);
        SetStored(sCopy.data(), sCopy.size());
        return;
    }
    if (!IsOwnStorage(m_pszText))
        delete[] m_pszText;
    // Strictly less, because the terminator needs a byte too: a tail of 8 holds up to 7
    // characters. Longer text goes to the heap, and a later short one uses the tail again.
    char* pOwn = nLen < m_nTail ? Tail() : nullptr;
    if (pOwn) {
        if (nLen)
            memcpy(pOwn, pText, nLen);
        pOwn[nLen] = 0;
        m_pszText = pOwn;
    } else
        m_pszText = DupN(pText, nLen);
}

// The base starts with an empty text, which SetText then replaces; escaping is decided there and
// not in the base.
CXmlContent::CXmlContent(CXmlElement* pParent, int nPosition, const char* pszText, XMLBYTE bRaw)
    : CXmlNode(pParent, nPosition, CXmlRange{nullptr, 0})
{
    SetText(pszText, bRaw);
}

void CXmlContent::SetText(const char* pszText, XMLBYTE bRaw)
{
    if (bRaw || !pszText) {
        SetStored(pszText);
        return;
    }
    // SetStored makes its own copy, so the escaped text is only temporary and is freed here.
    char* p = DupEscaped(pszText, 0);
    SetStored(p);
    delete[] p;
}

int CXmlContent::GetText(char* pBuf, XMLBYTE bRaw, size_t nBufSize) const
{
    return GetStored(m_pszText, pBuf, bRaw, nBufSize);
}

// --- attributes -------------------------------------------------------------------------------

CXmlAttribute::CXmlAttribute(const char* pszName, const char* pszValue, XMLBYTE bRaw)
    : m_pszName(nullptr), m_pszValue(nullptr), m_pOwner(nullptr), m_nInline(sizeof m_szInline)
{
    // Name and value go to the heap in this form. m_nInline is set all the same, because operator
    // delete computes the block size from it.
    SetName(pszName, bRaw);
    SetValue(pszValue, bRaw);
}

CXmlAttribute::CXmlAttribute(const char* pName, size_t nNameLen, const char* pValue, size_t nValueLen)
    : CXmlAttribute(pName, nNameLen, pValue, nValueLen, sizeof m_szInline)
{}

// nInline must be the true number of bytes available from m_szInline to the end of the block, as
// both the inline test and operator delete rely on it. Name and value are taken in stored form,
// without escaping.
CXmlAttribute::CXmlAttribute(const char* pName, size_t nNameLen, const char* pValue, size_t nValueLen, unsigned nInline)
    : m_pszName(nullptr), m_pszValue(nullptr), m_pOwner(nullptr), m_nInline(nInline)
{
    // The tag parser passes everything up to "=", so in id = "7" the name arrives as "id " and
    // loses its blank here.
    while (nNameLen && pName[nNameLen - 1] == ' ')
        nNameLen--;
    // Both texts lie one behind the other, each with its terminator. Name "id" and value "7" need
    // 2 + 1 + 2 = 5 bytes, and the value starts at offset 3. If they do not fit together, both go
    // to the heap.
    if (nNameLen + nValueLen + 2 <= m_nInline) {
        m_pszName = Inline();
        m_pszValue = m_pszName + nNameLen + 1;
        memcpy(m_pszName, pName, nNameLen);
        m_pszName[nNameLen] = 0;
        if (nValueLen)
            memcpy(m_pszValue, pValue, nValueLen);
        m_pszValue[nValueLen] = 0;
    } else {
        m_pszName = DupN(pName, nNameLen);
        m_pszValue = DupN(pValue, nValueLen);
    }
}

CXmlAttribute* CXmlAttribute::Create(const char* pName, size_t nNameLen, const char* pValue, size_t nValueLen)
{
    // the reader's attributes take a block of their size (the inline area holds at least the object's own)
    const size_t nText = nNameLen + nValueLen + 2;
    // Text longer than the declared array gets a block enlarged to fit, up to the pool's limit.
    // Beyond that the object keeps its normal size and the constructor puts the texts on the heap.
    const size_t nInline = nText > sizeof m_szInline && nText <= POOL_MAX_BLOCK ? nText : sizeof m_szInline;
    void* pMem = operator new(sizeof(CXmlAttribute) - sizeof m_szInline + nInline);
    // The class's own operator new hides the global placement form, hence the "::".
    return ::new (pMem) CXmlAttribute(pName, nNameLen, pValue, nValueLen, (unsigned)nInline);
}

void* CXmlAttribute::operator new(size_t n)
{
    return s_pool.Alloc(n);
}

// The same sum as in Create, so the pool gets back the size it gave out. It has to be read before
// the destructor ends the object.
void CXmlAttribute::operator delete(CXmlAttribute* p, std::destroying_delete_t)
{
    if (!p)
        return;
    const size_t n = sizeof(CXmlAttribute) - sizeof m_szInline + p->m_nInline;
    p->~CXmlAttribute();
    s_pool.Free(p, n);
}

void CXmlAttribute::operator delete(void* p, size_t n)
{
    s_pool.Free(p, n);
}

// The area can reach past the declared end of m_szInline when Create made a larger block, so the
// limit is m_nInline and not the array's size.
bool CXmlAttribute::IsInline(const char* p) const
{
    const char* pInline = (const char*)this + offsetof(CXmlAttribute, m_szInline);
    return p >= pInline && p < pInline + m_nInline;
}

CXmlAttribute::~CXmlAttribute()
{
    FreeName();
    FreeValue();
}

// Inline text is only let go of: its bytes belong to the object's block and are not used again,
// since SetName and SetValue put their copies on the heap.
void CXmlAttribute::FreeName()
{
    if (m_pszName && !IsInline(m_pszName))
        delete[] m_pszName;
    m_pszName = nullptr;
}

void CXmlAttribute::FreeValue()
{
    if (m_pszValue && !IsInline(m_pszValue))
        delete[] m_pszValue;
    m_pszValue = nullptr;
}

// The new copy is made before the old name is freed, so pszName may point into the current name.
// Trailing blanks are cut afterwards, as in the constructor for parsed tags.
void CXmlAttribute::SetName(const char* pszName, XMLBYTE bRaw)
{
    char* pNew = DupEscaped(pszName, bRaw);
    FreeName();
    m_pszName = pNew;
    size_t n = strlen(m_pszName);
    while (n && m_pszName[n - 1] == ' ')
        m_pszName[--n] = 0;
}

// Copies before freeing, like SetName, but keeps trailing blanks, which are part of a value.
void CXmlAttribute::SetValue(const char* pszValue, XMLBYTE bRaw)
{
    char* pNew = DupEscaped(pszValue, bRaw);
    FreeValue();
    m_pszValue = pNew;
}

int CXmlAttribute::GetName(char* pBuf, XMLBYTE bRaw, size_t nBufSize) const
{
    return GetStored(m_pszName, pBuf, bRaw, nBufSize);
}

int CXmlAttribute::GetValue(char* pBuf, XMLBYTE bRaw, size_t nBufSize) const
{
    return GetStored(m_pszValue, pBuf, bRaw, nBufSize);
}

// --- header -----------------------------------------------------------------------------------

CXmlHeader::CXmlHeader(const char* pszDeclaration) : m_pszDeclaration(Dup(pszDeclaration))
{}

CXmlHeader::~CXmlHeader()
{
    m_aComments.DeleteAll();
    delete[] m_pszDeclaration;
}

// psz may point into the current declaration, since that is freed only after the copy.
void CXmlHeader::SetDeclarationText(const char* psz, size_t nLen)
{
    char* pNew = DupN(psz, nLen);
    delete[] m_pszDeclaration;
    m_pszDeclaration = pNew;
}

// The encoding name is inserted as it stands, without escaping; null gives an empty encoding
// attribute.
void CXmlHeader::SetDeclaration(const char* pszEncoding)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"";
    s += pszEncoding ? pszEncoding : "";
    s += "\" standalone=\"yes\" ?>";
    SetDeclarationText(s.data(), s.size());
}

// Comments in the header have no parent element, and IsIntact insists on that. A null pointer is
// added as well, but makes the header fail IsIntact.
int CXmlHeader::AddComment(CXmlComment* pComment, int nPosition)
{
    if (pComment) {
        pComment->SetParent(nullptr);
        pComment->SetPosition(nPosition);
    }
    return m_aComments.Add(pComment);
}

// The counts and the data pointer are checked before the loop, which would otherwise read through
// a bad array.
bool CXmlHeader::IsIntact() const
{
    if (!m_pszDeclaration)
        return false;
    if (m_aComments.GetCount() > m_aComments.GetCapacity() || (m_aComments.GetCount() && !m_aComments.GetData()))
        return false;
    for (int i = 0; i < m_aComments.GetCount(); i++) {
        const CXmlComment* p = m_aComments.GetData()[i];
        if (!p || !p->GetText() || p->GetParent())
            return false;
    }
    return true;
}

// --- elements ---------------------------------------------------------------------------------

CXmlElement::CXmlElement(CXmlElement* pParent, const char* pszTag)
    : CXmlElement(pParent, pszTag ? pszTag : "", pszTag ? pszTag + strlen(pszTag) : "")
{}

namespace {

// The end of a tag's name: a blank, "/", tab, ">", double quote or the end. *pnLt: the "<" in it.
const char* NameEnd(const char* p, const char* e, size_t* pnLt)
{
    size_t nLt = 0;
    while (p < e && *p != ' ' && *p != '/' && *p != '\t' && *p != '>' && *p != '"')
        nLt += (*p++ == '<');
    *pnLt = nLt;
    return p;
}

} // namespace

// Scans the name first, because its length decides the block size. A short name goes into
// m_szName, a longer one into a tail behind the object, and one too long for a pool block onto the
// heap; nTail is 0 in the first and last case.
CXmlElement* CXmlElement::Create(CXmlElement* pParent, const char* pTag, const char* pTagEnd)
{
    size_t nLt;
    const size_t nName = (size_t)(NameEnd(pTag, pTagEnd, &nLt) - pTag) - nLt;
    const size_t nTail = nName >= sizeof m_szName && sizeof(CXmlElement) + nName < POOL_MAX_BLOCK ? nName + 1 : 0;
    void* pMem = operator new(sizeof(CXmlElement) + nTail);
    return ::new (pMem) CXmlElement(pParent, pTag, pTagEnd, nTail);
}

// Parses the tag between pTag and pTagEnd, which needs no terminator. The new element knows its
// parent but is not in the parent's list of children; that takes a call to AddChild. nTail must be
// the number of bytes really allocated behind the object.
CXmlElement::CXmlElement(CXmlElement* pParent, const char* pTag, const char* pTagEnd, size_t nTail)
    : m_pszName(nullptr), m_pParent(pParent)
{
    const char* const e = pTagEnd;
    // name: any "<" in it is left out
    const char* pName = pTag;
    size_t nLt;
    const char* p = NameEnd(pTag, e, &nLt);
    const size_t nName = (size_t)(p - pName) - nLt;
    // nName < nTail leaves room for the terminator, since Create asks for nName + 1 bytes.
    m_pszName = nName < sizeof m_szName ? m_szName : (nName < nTail ? Tail() : new char[nName + 1]);
    {
        char* d = m_pszName;
        for (const char* q = pName; q < p; q++)
            if (*q != '<')
                *d++ = *q;
        *d = 0;
    }
    // attributes: name up to "=", value between the next two double quotes
    for (;;) {
        while (p < e && (*p == ' ' || *p == '\t'))
            p++;
        // A ">" or "/" ends the list only where a name would start. Inside a quoted value neither
        // matters, because the value is searched for its closing quote alone.
        if (p == e || *p == '>' || *p == '/')
            break;
        const char* pEq = (const char*)memchr(p, '=', (size_t)(e - p));
        // An attribute without "=" or without both quotes ends the parsing without an error; those
        // read before it are kept.
        if (!pEq)
            break;
        const char* pQ1 = (const char*)memchr(pEq + 1, '"', (size_t)(e - pEq - 1));
        if (!pQ1)
            break;
        const char* pQ2 = (const char*)memchr(pQ1 + 1, '"', (size_t)(e - pQ1 - 1));
        if (!pQ2)
            break;
        AddAttribute(CXmlAttribute::Create(p, (size_t)(pEq - p), pQ1 + 1, (size_t)(pQ2 - pQ1 - 1)));
        p = pQ2 + 1;
    }
}

void* CXmlElement::operator new(size_t n)
{
    return s_pool.Alloc(n);
}

// The tail's size is not stored but follows from the name, so a name in the tail must keep its
// place and length for as long as the element lives. It is read first because the destructor
// clears m_pszName.
void CXmlElement::operator delete(CXmlElement* p, std::destroying_delete_t)
{
    if (!p)
        return;
    const size_t n = sizeof(CXmlElement) + (p->m_pszName == p->Tail() ? strlen(p->m_pszName) + 1 : 0);
    p->~CXmlElement();
    s_pool.Free(p, n);
}

void CXmlElement::operator delete(void* p, size_t n)
{
    s_pool.Free(p, n);
}

CXmlElement::~CXmlElement()
{
    RemoveAllAttributes();
    RemoveAllChildren();
    RemoveAllComments();
    RemoveAllContents();
    RemoveAllCDatas();
    // A name in the tail is part of the block that operator delete returns. FreeText knows only
    // m_szName and would hand it to delete[].
    if (m_pszName == Tail())
        m_pszName = nullptr;
    FreeText(m_pszName, m_szName);
}

int CXmlElement::GetName(char* pBuf, XMLBYTE bRaw, size_t nBufSize) const
{
    return GetStored(m_pszName, pBuf, bRaw, nBufSize);
}

// Counts the parent links, so the root has depth 0.
int CXmlElement::GetDepth() const
{
    int n = 0;
    for (const CXmlElement* p = m_pParent; p; p = p->m_pParent)
        n++;
    return n;
}

// Compares pointers, not names. A null pChild gives -1 even if the list has empty slots.
int CXmlElement::IndexOfChild(const CXmlElement* pChild) const
{
    for (int i = 0; i < m_aChildren.GetCount(); i++)
        if (pChild && m_aChildren.GetData()[i] == pChild)
            return i;
    return -1;
}

// Returns the first child whose decoded name matches exactly, case included. Each child passed is
// decoded into a new string, so the cost grows with the number of children.
int CXmlElement::FindChild(const char* pszName) const
{
    if (!pszName)
        return -1;
    for (int i = 0; i < m_aChildren.GetCount(); i++) {
        const CXmlElement* p = m_aChildren.GetData()[i];
        if (p && Decoded(p->m_pszName) == pszName)
            return i;
    }
    return -1;
}

// Sets the parent link but does not take the child out of a former parent's list. A null pointer
// is added too and keeps its index as an empty slot.
int CXmlElement::AddChild(CXmlElement* pChild)
{
    if (pChild)
        pChild->m_pParent = this;
    return m_aChildren.Add(pChild);
}

int CXmlElement::AddAttribute(CXmlAttribute* pAttribute)
{
    if (pAttribute)
        pAttribute->SetOwner(this);
    return m_aAttributes.Add(pAttribute);
}

int CXmlElement::AddComment(CXmlComment* pComment, int nPosition)
{
    if (pComment) {
        pComment->SetParent(this);
        pComment->SetPosition(nPosition);
    }
    return m_aComments.Add(pComment);
}

int CXmlElement::AddContent(CXmlContent* pContent, int nPosition)
{
    if (pContent) {
        pContent->SetParent(this);
        pContent->SetPosition(nPosition);
    }
    return m_aContents.Add(pContent);
}

int CXmlElement::AddCData(CXmlCData* pCData, int nPosition)
{
    if (pCData) {
        pCData->SetParent(this);
        pCData->SetPosition(nPosition);
    }
    return m_aCDatas.Add(pCData);
}

// An empty slot stands for a child kept in a file, so DeleteChildFile gets its index. Deleting a
// child runs its destructor, which clears its own children in the same way, down the whole
// subtree.
void CXmlElement::RemoveAllChildren()
{
    for (int i = m_aChildren.GetCount() - 1; i >= 0; i--) {
        CXmlElement* p = m_aChildren.GetData()[i];
        if (p)
            delete p;
        else
            DeleteChildFile(i);
        // Cleared only after the delete: while the child is being destroyed, IndexOfChild still
        // finds it and index paths below it come out right.
        m_aChildren.GetData()[i] = nullptr;
    }
    m_aChildren.Clear();
}

// Collects the indexes from this element up to the root and writes them in reverse. Child 0 of the
// root's child 2 gives "2-0", and the root gives an empty string. The result is the full length
// even if the text was cut, so a call without a buffer measures.
int CXmlElement::GetIndexPath(char* pBuf, size_t nBufSize) const
{
    std::string s;
    int aIdx[MAX_INTACT_DEPTH];
    int n = 0;
    for (const CXmlElement* p = this; p->m_pParent && n < MAX_INTACT_DEPTH; p = p->m_pParent)
        aIdx[n++] = p->m_pParent->IndexOfChild(p);
    char sz[16];
    for (int k = n - 1; k >= 0; k--) {
        snprintf(sz, sizeof sz, "%i-", aIdx[k]);
        s += sz;
    }
    if (!s.empty())
        s.pop_back();
    if (pBuf && nBufSize) {
        size_t m = s.size() < nBufSize - 1 ? s.size() : nBufSize - 1;
        memcpy(pBuf, s.data(), m);
        pBuf[m] = 0;
    }
    return (int)s.size();
}

// Adds the child's index to this element's path: child 3 of "2-0" gives "2-0-3.xmltmp", child 3 of
// the root "3.xmltmp". The name depends on positions, so it changes when an element on the path
// gets another index.
int CXmlElement::GetChildFileName(int i, char* pBuf, size_t nBufSize) const
{
    int nPath = GetIndexPath(nullptr, 0);
    std::string s((size_t)nPath + 1, '\0');
    GetIndexPath(s.data(), s.size());
    s.resize((size_t)nPath);
    char sz[32];
    snprintf(sz, sizeof sz, s.empty() ? "%u" : "-%u", (unsigned)i);
    s += sz;
    s += ".xmltmp";
    if (pBuf && nBufSize) {
        size_t m = s.size() < nBufSize - 1 ? s.size() : nBufSize - 1;
        memcpy(pBuf, s.data(), m);
        pBuf[m] = 0;
    }
    return (int)s.size();
}

// An estimate from text lengths plus fixed amounts, not the real block sizes. An element "ab" with
// one attribute id="7" counts 100 + 2 + (2 + 1 + 12) = 117, plus 4 for each slot reserved in its
// arrays. Children are added recursively, and empty child slots count only as slots.
size_t CXmlElement::GetMemorySize() const
{
    size_t n = 100 + strlen(m_pszName);
    for (int i = 0; i < m_aAttributes.GetCount(); i++) {
        const CXmlAttribute* a = m_aAttributes.GetData()[i];
        if (a)
            n += strlen(a->GetRawName()) + strlen(a->GetRawValue()) + 12;
    }
    for (int i = 0; i < GetCommentCount(); i++)
        n += 12 + (GetComments()[i] ? strlen(GetComments()[i]->GetRawText()) : 0);
    for (int i = 0; i < m_aContents.GetCount(); i++)
        n += 12 + (m_aContents.GetData()[i] ? strlen(m_aContents.GetData()[i]->GetRawText()) : 0);
    for (int i = 0; i < GetCDataCount(); i++)
        n += 12 + (GetCDatas()[i] ? strlen(GetCDatas()[i]->GetRawText()) : 0);
    for (int i = 0; i < m_aChildren.GetCount(); i++)
        if (m_aChildren.GetData()[i])
            n += m_aChildren.GetData()[i]->GetMemorySize();
    n += 4
         * (size_t)(m_aChildren.GetCapacity() + m_aAttributes.GetCapacity() + m_aComments.GetCapacity()
                    + m_aCDatas.GetCapacity() + m_aContents.GetCapacity());
    return n;
}

// The depth limit also ends the recursion if the tree loops back on itself. Comments, contents and
// attributes may lack an owner but must not name another one, while a child must point to this
// element. An empty child slot makes the element fail.
bool CXmlElement::IsIntact(int nDepth) const
{
    if (nDepth > MAX_INTACT_DEPTH || !m_pszName)
        return false;
    auto arrayOk = [](const auto& a) { return a.GetCount() <= a.GetCapacity() && (a.GetCount() == 0 || a.GetData()); };
    if (!arrayOk(m_aComments) || !arrayOk(m_aContents) || !arrayOk(m_aAttributes)
        || !arrayOk(m_aChildren))
        return false;
    for (int i = 0; i < GetCommentCount(); i++) {
        const CXmlComment* p = GetComments()[i];
        if (!p || !p->GetText() || (p->GetParent() && p->GetParent() != this))
            return false;
    }
    for (int i = 0; i < m_aContents.GetCount(); i++) {
        const CXmlContent* p = m_aContents.GetData()[i];
        if (!p || !p->GetRawText() || (p->GetParent() && p->GetParent() != this))
            return false;
    }
    for (int i = 0; i < m_aAttributes.GetCount(); i++) {
        const CXmlAttribute* p = m_aAttributes.GetData()[i];
        if (!p || !p->GetRawName() || !p->GetRawValue() || (p->GetOwner() && p->GetOwner() != this))
            return false;
    }
    for (int i = 0; i < m_aChildren.GetCount(); i++) {
        const CXmlElement* p = m_aChildren.GetData()[i];
        if (!p || p->m_pParent != this || !p->IsIntact(nDepth + 1))
            return false;
    }
    return true;
}

// --- document ---------------------------------------------------------------------------------

CXmlDocument::CXmlDocument()
    : m_nStatus(0), m_nStatus2(0), m_pSourceName(nullptr), m_bWideName(0), m_pHeader(nullptr), m_pRoot(nullptr)
{}

// A constructor cannot return a result, so the caller asks IsValid afterwards whether an intact
// header and root are there.
CXmlDocument::CXmlDocument(const void* pSource, int nKind, CXmlTransform* pTransform, int nReserved) : CXmlDocument()
{
    Load(pSource, nKind, pTransform, nReserved);
}

CXmlDocument::~CXmlDocument()
{
    Close();
}

// The pointer is untyped, and m_bWideName tells which type it was allocated as. Both must change
// together, or delete[] would run with the wrong type.
void CXmlDocument::FreeSourceName()
{
    if (m_bWideName)
        delete[](wchar_t*) m_pSourceName;
    else
        delete[](char*) m_pSourceName;
    m_pSourceName = nullptr;
}

void CXmlDocument::SetSourceName(const void* p, bool bWide)
{
    // Has to run before m_bWideName is set, since it reads the flag of the old name. p must
    // therefore not be the stored name itself.
    FreeSourceName();
    m_bWideName = bWide ? 1 : 0;
    if (!p)
        return;
    if (bWide) {
        size_t n = wcslen((const wchar_t*)p);
        wchar_t* w = new wchar_t[n + 1];
        memcpy(w, p, (n + 1) * sizeof(wchar_t));
        m_pSourceName = w;
    } else
        m_pSourceName = Dup((const char*)p);
}

// The pointers are cleared after deletion, so a second call, or the destructor after a call, does
// nothing more. The load status stays as it was.
void CXmlDocument::Close()
{
    delete m_pRoot;
    m_pRoot = nullptr;
    delete m_pHeader;
    m_pHeader = nullptr;
    FreeSourceName();
}

// A document without a header or without a root is not valid, so a newly made or closed one gives
// 0.
int CXmlDocument::IsValid() const
{
    return m_pHeader && m_pHeader->IsIntact() && m_pRoot && m_pRoot->IsIntact(0) ? 1 : 0;
}

int CXmlDocument::GetLoadStatus(int* pnStatus2) const
{
    if (pnStatus2)
        *pnStatus2 = m_nStatus2;
    return m_nStatus;
}

// The caller takes over the old root and must delete it; it is null if there was none. The
// document gets an empty element named "root" in its place, so it still has a root afterwards.
CXmlElement* CXmlDocument::DetachRoot()
{
    CXmlElement* pOld = m_pRoot;
    m_pRoot = new CXmlElement(nullptr, "<root/>");
    return pOld;
}
