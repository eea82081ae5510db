// XML reader: lenient, in-place parser of the whole text, one recursion level per element.
#include "xml/Xml.h"

#include <emmintrin.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

namespace {

// Files larger than this are not read: the transform takes its lengths as int.
const long long MAX_FILE_SIZE = INT_MAX - 32;

const char DEFAULT_DECLARATION[] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// First c or zero byte from p on. Reads whole aligned 16-byte blocks, which never cross a page, so it
// may look at bytes after the terminator of its block.
__attribute__((no_sanitize_address)) const char* FindCharOrEnd(const char* p, char c)
{
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i vz = _mm_setzero_si128();
    const uintptr_t nMis = (uintptr_t)p & 15;
    const char* pBlock = p - nMis;
    __m128i x = _mm_load_si128((const __m128i*)pBlock);
    unsigned m = (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, vc), _mm_cmpeq_epi8(x, vz)));
    m &= ~0u << nMis;
    while (!m) {
        pBlock += 16;
        x = _mm_load_si128((const __m128i*)pBlock);
        m = (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, vc), _mm_cmpeq_epi8(x, vz)));
    }
    return pBlock + __builtin_ctz(m);
}

// First c in [p, pEnd); nullptr when there is none. Reads whole aligned 16-byte blocks as above.
__attribute__((no_sanitize_address)) char* FindChar(const char* p, const char* pEnd, char c)
{
    if (p >= pEnd)
        return nullptr;
    const __m128i vc = _mm_set1_epi8(c);
    const uintptr_t nMis = (uintptr_t)p & 15;
    const char* pBlock = p - nMis;
    unsigned m = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128((const __m128i*)pBlock), vc));
    m &= ~0u << nMis;
    while (!m) {
        pBlock += 16;
        if (pBlock >= pEnd)
            return nullptr;
        m = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128((const __m128i*)pBlock), vc));
    }
    const char* r = pBlock + __builtin_ctz(m);
    return r < pEnd ? const_cast<char*>(r) : nullptr;
}

// First "]]>" that ends before pEnd; nullptr when there is none.
char* FindCDataEnd(const char* p, const char* pEnd)
{
    while (char* q = FindChar(p, pEnd, ']')) {
        if (pEnd - q < 3)
            return nullptr;
        if (q[1] == ']' && q[2] == '>')
            return q;
        p = q + 1;
    }
    return nullptr;
}

// The text at p begins with the zero-terminated pszPrefix.
inline bool StartsWith(const char* p, const char* pszPrefix)
{
    for (; *pszPrefix; p++, pszPrefix++)
        if (*p != *pszPrefix)
            return false;
    return true;
}

// Where the scan of a start tag ends: the start tag's "<" and the position after its end tag, as
// offsets from the start of the scan that met them (the end 0 while unknown).
struct CXmlSpan
{
    uint32_t nStart;
    uint32_t nEnd;
};

// Scans longer than this record no spans.
const size_t MAX_SPANS_TEXT = 0xFFFFFFF0u;

} // namespace

// Loading state shared by the levels of one parse. The text is only read, never written: a level's
// text ends at a limit (its end tag's "<", or the terminator of the whole text), which no scan passes.
struct CXmlLoader
{
    CXmlDocument* pDoc;
    CXmlHeader* pHeader;
    bool bElementMet;

    // ends of the tags met by the last full scan, and the first one not yet passed
    std::deque<CXmlSpan> aSpans{};
    char* pSpansBase = nullptr; // the start of that scan
    size_t nSpan = 0;

    // pLimit: where the level's text ends (its end tag, or the end of the whole text at the top)
    CXmlElement* ParseLevel(CXmlElement* pParent, char* pszText, int nDepth, char* pLimit);
    // XmlFindElementEnd, using the ends an earlier scan found where they still hold
    char* FindEnd(char* pStart, const char* pLimit);

    void SetStatus(int n)
    {
        if (pDoc)
            pDoc->m_nStatus = n;
    }

    static void Load(CXmlDocument* pDoc, const void* pSource, int nKind, CXmlTransform* pTransform);
};

char* XmlReadFile(const void* pName, CXmlTransform* pTransform, bool bWide)
{
    if (!pName)
        return nullptr;
    FILE* f = bWide ? _wfopen((const wchar_t*)pName, L"rb") : fopen((const char*)pName, "rb");
    if (!f)
        return nullptr;
    long long nSize = -1;
    if (_fseeki64(f, 0, SEEK_END) == 0)
        nSize = _ftelli64(f);
    if (nSize < 0 || nSize > MAX_FILE_SIZE || _fseeki64(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return nullptr;
    }
    size_t nAlloc = (size_t)nSize + 32;
    char* pBuf = new (std::nothrow) char[nAlloc]();
    if (!pBuf) {
        fclose(f);
        return nullptr;
    }
    // the bytes actually read count, whatever the size said
    size_t n = fread(pBuf, 1, (size_t)nSize, f);
    fclose(f);

    if (pTransform) {
        char* pOut = new (std::nothrow) char[nAlloc]();
        if (!pOut) {
            delete[] pBuf;
            return nullptr;
        }
        int r = pTransform->Decode((const XMLBYTE*)pBuf, (int)n, 0, (XMLBYTE*)pOut, (int)nSize, 0);
        if (r < 0)
            r = 0;
        if ((size_t)r > (size_t)nSize)
            r = (int)nSize;
        delete[] pBuf;
        pBuf = pOut;
        n = (size_t)r;
        memset(pBuf + n, 0, nAlloc - n);
    }

    if (n >= 2 && (XMLBYTE)pBuf[0] == 0xFF && (XMLBYTE)pBuf[1] == 0xFE) {
        // UTF-16 little-endian up to its first zero code unit, mark included
        size_t nUnits = 0;
        while (nUnits < n / 2 && (pBuf[2 * nUnits] || pBuf[2 * nUnits + 1]))
            nUnits++;
        char* pUtf8 = new (std::nothrow) char[n * 4 + 32]();
        if (!pUtf8) {
            delete[] pBuf;
            return nullptr;
        }
        XmlUtf16ToUtf8((const XMLBYTE*)pBuf, nUnits, pUtf8);
        delete[] pBuf;
        pBuf = pUtf8;
    }
    return pBuf;
}

namespace {

// The scan of XmlFindElementEnd over the text up to pLimit. With pSpans, each tag the scan meets that
// opens a level or closes itself is recorded with the end its own scan would find (nullptr while
// unknown), in text order.
char* FindElementEnd(char* pStart, const char* pLimit, std::deque<CXmlSpan>* pSpans)
{
    if (!pStart)
        return nullptr;
    int nDepth = 0;
    // indices into pSpans of the levels open; as many as nDepth
    std::vector<size_t> aOpen;
    char* p = pStart;
    for (;;) {
        char* pLt = FindChar(p, pLimit, '<');
        if (!pLt)
            return nullptr;
        if (pLt[1] == '/') {
            char* pGt = FindChar(pLt, pLimit, '>');
            if (!pGt)
                return nullptr;
            if (pSpans && !aOpen.empty()) {
                (*pSpans)[aOpen.back()].nEnd = (uint32_t)(pGt + 1 - pStart);
                aOpen.pop_back();
            }
            if (nDepth == 1)
                return pGt + 1;
            nDepth--;
            p = pGt + 1;
            continue;
        }
        bool bComment = StartsWith(pLt, "<!--") || pLt[1] == '?';
        bool bCData = StartsWith(pLt, "<![CDATA[");
        char* q;
        char cEnd = 0;
        if (bCData) {
            char* e = FindCDataEnd(pLt, pLimit);
            if (!e)
                return nullptr;
            q = e + 2;
            cEnd = '>';
        } else {
            // The quote state starts afresh with each tag: carried over from tag to tag, a lone
            // double quote in a comment or text (<r><!-- 5" --><b/></r>) would hide the "/" of every
            // later empty tag, and a well-formed file would never find its end.
            bool bQuote = false;
            for (q = pLt + 1; q < pLimit; q++) {
                if (*q == '"')
                    bQuote = !bQuote;
                else if (*q == '/' && !bQuote && !bComment) {
                    cEnd = '/';
                    break;
                } else if (*q == '>') {
                    cEnd = '>';
                    break;
                }
            }
            if (q == pLimit)
                return nullptr;
        }
        if (!bCData && (cEnd == '/' || bComment)) {
            if (pSpans)
                pSpans->push_back(CXmlSpan{(uint32_t)(pLt - pStart), (uint32_t)(q + 1 - pStart)});
            if (nDepth == 0)
                return q + 1;
        } else if (bCData) {
            if (pSpans)
                pSpans->push_back(CXmlSpan{(uint32_t)(pLt - pStart), (uint32_t)(q + 1 - pStart)});
            if (nDepth == 0)
                return q + 1;
        } else {
            nDepth++;
            if (pSpans) {
                aOpen.push_back(pSpans->size());
                pSpans->push_back(CXmlSpan{(uint32_t)(pLt - pStart), 0});
            }
        }
        p = q + 1;
    }
}

} // namespace

char* XmlFindElementEnd(char* pStart)
{
    return pStart ? FindElementEnd(pStart, pStart + strlen(pStart), nullptr) : nullptr;
}

char* CXmlLoader::FindEnd(char* pStart, const char* pLimit)
{
    // A scan from a tag that an earlier scan met ends where that scan saw it end: it meets the same
    // tags. That holds while no terminator was put before that end since (the levels' end tags).
    while (nSpan < aSpans.size() && pSpansBase + aSpans[nSpan].nStart < pStart)
        nSpan++;
    if (nSpan < aSpans.size() && pSpansBase + aSpans[nSpan].nStart == pStart && aSpans[nSpan].nEnd
        && pSpansBase + aSpans[nSpan].nEnd <= pLimit)
        return pSpansBase + aSpans[nSpan].nEnd;
    aSpans.clear();
    nSpan = 0;
    pSpansBase = pStart;
    return FindElementEnd(pStart, pLimit, (size_t)(pLimit - pStart) <= MAX_SPANS_TEXT ? &aSpans : nullptr);
}

namespace {

// Adds the text [b, e), trimmed, to pParent.
void AddText(CXmlElement* pParent, const char* b, const char* e, int nPosition)
{
    if (!pParent)
        return;
    while (b < e && (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r'))
        b++;
    while (e > b && (e[-1] == '\t' || e[-1] == '\r' || e[-1] == '\n' || e[-1] == ' '))
        e--;
    if (e == b)
        return;
    pParent->AddContent(CXmlNode::CreateWithText<CXmlContent>(pParent, nPosition, b, (size_t)(e - b)), nPosition);
}

} // namespace

void XmlAddText(CXmlElement* pParent, const char* pszText, int nPosition)
{
    if (pszText)
        AddText(pParent, pszText, pszText + strlen(pszText), nPosition);
}

CXmlElement* CXmlLoader::ParseLevel(CXmlElement* pParent, char* pszText, int nDepth, char* pLimit)
{
    CXmlElement* pResult = nullptr;
    bool bResultAttached = false;
    const bool bTop = (pParent == nullptr);
    char* p = pszText;
    auto position = [&]() { return pParent ? pParent->GetChildCount() : 0; };

    for (;;) {
        char* pLt = FindChar(p, pLimit, '<');
        if (!pLt) {
            AddText(pParent, p, pLimit, position());
            break;
        }
        if (pLt > p)
            AddText(pParent, p, pLt, position());

        char* pGt;
        if (StartsWith(pLt, "<![CDATA")) {
            char* e = FindCDataEnd(pLt, pLimit);
            pGt = e ? e + 2 : nullptr;
        } else
            pGt = FindChar(pLt, pLimit, '>');
        if (!pGt)
            break;
        const long long nTagLen = pGt - pLt + 1;

        if ((pLt[1] == '!' && pLt[2] == '-' && pLt[3] == '-') || pLt[1] == '?') {
            // comment or processing instruction: from the fifth byte to before the last two before ">"
            const size_t n = nTagLen > 7 ? (size_t)(nTagLen - 7) : 0;
            if (pParent)
                pParent->AddComment(CXmlNode::CreateWithText<CXmlComment>(pParent, position(), pLt + 4, n), position());
            else if (pHeader)
                pHeader->AddComment(CXmlNode::CreateWithText<CXmlComment>(nullptr, bElementMet ? 1 : 0, pLt + 4, n),
                                    bElementMet ? 1 : 0);
        } else if (nTagLen - 2 > 8 && StartsWith(pLt + 1, "![CDATA[")) {
            const size_t n = nTagLen > 12 ? (size_t)(nTagLen - 12) : 0;
            if (pParent)
                pParent->AddCData(CXmlNode::CreateWithText<CXmlCData>(pParent, position(), pLt + 9, n), position());
        } else if (pLt[1] == '/') {
            if (pParent && pResult && !bResultAttached) {
                pParent->AddChild(pResult);
                bResultAttached = true;
            }
        } else {
            if (bTop)
                bElementMet = true;
            char* pEndTag = nullptr;
            char* pEnd = nullptr;
            bool bEmpty = (pGt[-1] == '/');
            if (!bEmpty) {
                pEnd = FindEnd(pLt, pLimit);
                if (!pEnd) {
                    SetStatus(XML_STATUS_NO_END);
                    break;
                }
                // the end tag's "<": the last "<" before the end
                for (char* q = pEnd - 1; q > pGt; q--) {
                    if (*q == '<') {
                        pEndTag = q;
                        break;
                    }
                }
                // An end found inside the start tag itself (an unquoted "/" in it) leaves no content.
                // The element is taken as empty and the level goes on: ending the level here would
                // drop the rest of the parent's text while the load still reports success.
                if (!pEndTag)
                    bEmpty = true;
            }
            if (bEmpty) {
                CXmlElement* pNew = CXmlElement::Create(pParent, pLt + 1, pGt);
                if (pParent) {
                    pParent->AddChild(pNew);
                    if (!pResult) {
                        pResult = pNew;
                        bResultAttached = true;
                    }
                } else if (!pResult)
                    pResult = pNew;
                else
                    delete pNew;
            } else {
                if (nDepth >= XML_MAX_DEPTH) {
                    SetStatus(XML_STATUS_NO_END);
                    break;
                }
                CXmlElement* pNew = CXmlElement::Create(pParent, pLt, pGt + 1);
                if (pResult && !bResultAttached)
                    delete pResult;
                pResult = pNew;
                bResultAttached = false;
                ParseLevel(pNew, pGt + 1, nDepth + 1, pEndTag);
                p = pEndTag;
                continue;
            }
        }
        p = pGt + 1;
    }
    // an element of an inner level that never met its end tag belongs to nobody: append it
    if (pParent && pResult && !bResultAttached)
        pParent->AddChild(pResult);
    return pResult;
}

CXmlElement* XmlParse(CXmlHeader* pHeader, CXmlElement* pParent, char* pszText, CXmlDocument* pDoc)
{
    if (!pszText)
        return nullptr;
    CXmlLoader loader{pDoc, pHeader, false};
    return loader.ParseLevel(pParent, pszText, pParent ? pParent->GetDepth() + 1 : 0, pszText + strlen(pszText));
}

void CXmlLoader::Load(CXmlDocument* pDoc, const void* pSource, int nKind, CXmlTransform* pTransform)
{
    // The parse only reads the text, so a text in memory is parsed where it stands.
    char* pText = nullptr;
    char* pOwnText = nullptr;
    if (nKind == XML_LOAD_FILE || nKind == XML_LOAD_FILE_W) {
        bool bWide = (nKind == XML_LOAD_FILE_W);
        pDoc->SetSourceName(pSource, bWide);
        pText = pOwnText = XmlReadFile(pSource, pTransform, bWide);
    } else if (nKind == XML_LOAD_MEMORY && pSource && *(const char*)pSource)
        pText = const_cast<char*>((const char*)pSource);
    if (!pText) {
        pDoc->m_pRoot = new CXmlElement(nullptr, "root");
        return;
    }

    char* pBody = pText;
    char* pDeclEnd = strstr(pText, "?>");
    pDoc->m_pHeader = new CXmlHeader("");
    if (pDeclEnd) {
        pDoc->m_pHeader->SetDeclarationText(pText, (size_t)(pDeclEnd + 2 - pText));
        pBody = pDeclEnd + 2;
    } else {
        pDoc->FreeSourceName();
        pDoc->m_nStatus = XML_STATUS_REPAIRED;
        pDoc->m_pHeader->SetDeclarationText(DEFAULT_DECLARATION, sizeof DEFAULT_DECLARATION - 1);
    }
    if (pTransform)
        pDoc->FreeSourceName();

    char* pLt = strchr(pBody, '<');
    if (pLt) {
        CXmlLoader loader{pDoc, pDoc->m_pHeader, false};
        pDoc->m_pRoot = loader.ParseLevel(nullptr, pLt, 0, const_cast<char*>(FindCharOrEnd(pLt, 0)));
    } else {
        pDoc->FreeSourceName();
        pDoc->m_nStatus = XML_STATUS_REPAIRED;
        pDoc->m_pRoot = new CXmlElement(nullptr, "root");
    }
    delete[] pOwnText;
}

int CXmlDocument::Load(const void* pSource, int nKind, CXmlTransform* pTransform, int /*nReserved*/)
{
    Close();
    m_nStatus = XML_STATUS_LOADED;
    m_bWideName = 0;
    CXmlLoader::Load(this, pSource, nKind, pTransform);
    return 1;
}
